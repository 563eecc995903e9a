// The JEDEC-to-POF converter on short JEDEC texts for RG1032J44 (55,960
// fuses): the result codes, the checksums, the fields it reads and the POF
// it writes, read back by the POF layout alone.  The part's files are
// copied into a program directory of the test's own, so that a case can
// remove or damage one.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "j2p/j2p.h"
#include "support/qls_testutil.h"

namespace {

constexpr long kFuseCount = 101872;  // RG1032J44's fuse count
const std::string kFuses = std::to_string(kFuseCount);

unsigned le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }

struct Packet {
  unsigned tag;
  std::vector<std::uint8_t> data;
};

// The packets of a POF, checked against the packet count and the file end.
std::vector<Packet> packets(const std::vector<std::uint8_t>& b) {
  std::vector<Packet> out;
  if (b.size() < 12 || std::memcmp(b.data(), "POF\0\0\0\1\0", 8) != 0) return out;
  std::size_t at = 12;
  while (at + 6 <= b.size()) {
    const std::uint32_t n = le32(&b[at + 2]);
    if (b.size() - at - 6 < n) return {};
    out.push_back({le16(&b[at]), std::vector<std::uint8_t>(b.begin() + static_cast<long>(at + 6), b.begin() + static_cast<long>(at + 6 + n))});
    at += 6 + n;
  }
  if (at != b.size() || out.size() != le32(&b[8])) return {};
  return out;
}

// A JEDEC text of the part: design specification, fields, ETX, checksum.
std::string jedec(const std::string& fields, const std::string& design = "test design\n") {
  return "\x02" + design + "*\n" + fields + "\x03" + "0000\n";
}

std::string standard_fields(const std::string& extra = "") {
  return std::string("QF ") + kFuses + " *\nND RG1032J44 *\nG0*\nF0*\n" + extra + "L0 1011*\n";
}

// The transmission checksum of a text with LF line ends as it is once they
// are CR LF: its bytes from STX to ETX, each line feed counted with a CR.
unsigned part_sum(const std::string& s) {
  unsigned sum = 0;
  for (std::size_t i = 0; i <= s.find('\x03'); ++i) sum += static_cast<unsigned char>(s[i]) + (s[i] == '\n' ? 13 : 0);
  return sum & 0xFFFF;
}

std::string with_checksum(std::string s, unsigned value) {
  char t[8];
  std::snprintf(t, sizeof t, "%04X", value);
  return s.replace(s.find('\x03') + 1, 4, t);
}

class J2pConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = dir_.file("program");
    std::filesystem::create_directory(program_);
    for (const char* f : {"partinfo.crf", "RG1032.pcf", "RG1032.daf", "RG1032.ddf"})
      std::filesystem::copy_file(qls_test::bin_dir() + "/" + f, program_ + "/" + f);
    ge_free_part_and_family_info();
    ge_set_exe_path((program_ + "/quellis").c_str());
  }
  void TearDown() override { ge_free_part_and_family_info(); }

  int convert(const std::string& text, int skip = 0) {
    qls_test::write_file(dir_.file("chip.jed"), text);
    std::memset(buffer_, 0x55, sizeof buffer_);
    fuse_checksum_ = -1;
    return j2p_convert_jedec_to_pof(dir_.file("chip.jed").c_str(), buffer_, &fuse_checksum_, skip);
  }
  std::vector<Packet> pof() { return packets(qls_test::read_bytes(dir_.file("chip.pof"))); }

  qls_test::TempDir dir_;
  std::string program_;
  char buffer_[1024];
  std::int32_t fuse_checksum_ = -1;
};

TEST_F(J2pConvert, ResultCodesOfShortTexts) {
  const std::string fields = standard_fields();
  struct Case {
    const char* what;
    std::string text;
    int result;
  } cases[] = {
      {"a sound file", jedec(fields), J2P_OK},
      {"a leading blank", " " + jedec(fields), J2P_NO_STX},
      {"a leading line end", "\n" + jedec(fields), J2P_NO_STX},
      {"no '*' after the design specification", "\x02" "design only\n", J2P_FORMAT},
      {"a byte 0xFF in the design specification", "\x02" "de\xFFsign*\n" + fields + "\x03", J2P_FORMAT},
      {"G with a blank before its digit", jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\nG 1*\nL0 1*\n"), J2P_FORMAT},
      {"an L field past QF", jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\nL" + std::to_string(kFuseCount - 1) + " 11*\n"), J2P_FORMAT},
      {"an L address above QF", jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\nL" + std::to_string(kFuseCount + 1) + " *\n"), J2P_FORMAT},
      {"an L address at QF, closed at once", jedec(fields + "L" + kFuses + "*\n"), J2P_OK},
      {"a negative L address", jedec(fields + "L-1 1*\n"), J2P_FORMAT},
      {"a character other than 0 or 1", jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\nL0 10x1*\n"), J2P_FORMAT},
      {"fewer fuses than the part's groups read", jedec("QF 100 *\nND RG1032J44 *\nL0 1*\n"), J2P_FORMAT},
      {"vectors of more than 256 pins", jedec(fields + "QP 300*\nQV 1*\nV1 0*\n"), J2P_FORMAT},
      {"an unknown device and fuse count", jedec("QF 77 *\nND XX9999 *\nL0 1*\n"), J2P_NO_DEVICE},
      {"no device and no fuse count", jedec("G0*\nL0 1*\n"), J2P_NO_DEVICE},
      {"a device name ending in '*'", jedec("QF 77 *\nND RG1032J44*\nL0 1*\n"), J2P_NO_DEVICE},
      {"a known device without QF", jedec("ND RG1032J44 *\nL0 1*\n"), J2P_NO_FUSE_COUNT},
      {"a QF of 0", jedec("QF 0 *\nND RG1032J44 *\nL0 1*\n"), J2P_NO_FUSE_COUNT},
      {"no L field", jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\n"), J2P_NO_FUSE_LIST},
      {"a wrong transmission checksum", with_checksum(jedec(fields), 0x1234), J2P_CHECKSUM},
      {"the checksum of LF line ends", with_checksum(jedec(fields), part_sum(jedec(fields))), J2P_OK},
      {"no ETX", "\x02" "d*\n" + fields, J2P_CHECKSUM},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.text), c.result) << c.what;
}

TEST_F(J2pConvert, CrLfFilesAreCheckedByTheirOwnBytes) {
  std::string lf = jedec(standard_fields());
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  unsigned plain = 0;
  for (std::size_t i = 0; i <= crlf.find('\x03'); ++i) plain += static_cast<unsigned char>(crlf[i]);
  plain &= 0xFFFF;
  // A CR LF file checksummed by its own bytes passes; one whose checksum
  // counts a second CR at every line end does not, and the computed value
  // the caller is given is the file's own byte sum.
  EXPECT_EQ(convert(with_checksum(crlf, plain)), J2P_OK);
  ASSERT_NE(part_sum(crlf), plain);
  EXPECT_EQ(convert(with_checksum(crlf, part_sum(crlf))), J2P_CHECKSUM);
  std::int32_t stated, computed;
  std::memcpy(&stated, buffer_, 4);
  std::memcpy(&computed, buffer_ + 4, 4);
  EXPECT_EQ(stated, static_cast<std::int32_t>(part_sum(crlf)));
  EXPECT_EQ(computed, static_cast<std::int32_t>(plain));
  // The checksum test can be switched off.
  EXPECT_EQ(convert(with_checksum(crlf, 0x1234), 1), J2P_OK);
  // A file with CR LF at some line ends and LF at others counts a CR only
  // where one is missing.
  std::string mixed = lf;
  mixed.insert(mixed.find('\n'), "\r");
  EXPECT_EQ(convert(with_checksum(mixed, part_sum(lf))), J2P_OK);
}

// The C field: four hexadecimal digits, the 16-bit sum of the fuse map's
// bytes.  A sum that disagrees is reported with both values unless the
// checksum tests are off; a field that is not four digits is a bad file.
TEST_F(J2pConvert, FuseChecksumField) {
  const std::string qf = std::string("QF ") + kFuses + " *\nND RG1032J44 *\n";
  // Fuses 0, 2 and 3 set: 0x0D.  Every fuse but fuse 0 set: 12,734 bytes
  // of 0xFF less one, 0x318C41, of which 0x8C41 is kept.
  struct Case {
    const char* what;
    std::string fields;
    int skip, result;
    std::int32_t stated, computed;
  } cases[] = {
      {"a matching C field", standard_fields("C000D*\n"), 0, J2P_OK, 0, 0},
      {"lower-case digits", standard_fields("C000d*\n"), 0, J2P_OK, 0, 0},
      {"after the fuse list", standard_fields() + "C000D*\n", 0, J2P_OK, 0, 0},
      {"a sum past 16 bits", qf + "F1*\nL0 0*\nC8C41*\n", 0, J2P_OK, 0, 0},
      {"a wrong C field", standard_fields("C0001*\n"), 0, J2P_FUSE_CHECKSUM, 0x0001, 0x000D},
      {"the whole sum stated", qf + "F1*\nL0 0*\nC318C41*\n", 0, J2P_FORMAT, 0, 0},
      // 81,808,186 fuses, all but fuse 0 set: a byte sum of 0x9B6D5D9B,
      // past the 31 bits of a signed sum, of which 0x5D9B is kept.
      {"a sum past 31 bits", "QF 81808186 *\nND RG1032J44 *\nF1*\nL0 0*\nC5D9B*\n", 0, J2P_OK, 0, 0},
      {"only the first C field counts", standard_fields("C000D*\nC0001*\n"), 0, J2P_OK, 0, 0},
      {"a wrong C field, tests off", standard_fields("C0001*\n"), 1, J2P_OK, 0, 0},
      {"three digits", standard_fields("C00D*\n"), 0, J2P_FORMAT, 0, 0},
      {"no digits", standard_fields("C*\n"), 0, J2P_FORMAT, 0, 0},
      {"not hexadecimal", standard_fields("C00G0*\n"), 0, J2P_FORMAT, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(convert(jedec(c.fields), c.skip), c.result) << c.what;
    if (c.result != J2P_FUSE_CHECKSUM) continue;
    std::int32_t stated, computed;
    std::memcpy(&stated, buffer_, 4);
    std::memcpy(&computed, buffer_ + 4, 4);
    EXPECT_EQ(stated, c.stated) << c.what;
    EXPECT_EQ(computed, c.computed) << c.what;
    EXPECT_EQ(fuse_checksum_, c.computed) << c.what;
  }
  // The fuse checksum is tested before the transmission checksum.
  EXPECT_EQ(convert(with_checksum(jedec(standard_fields("C0001*\n")), 0x1234)), J2P_FUSE_CHECKSUM);
}

TEST_F(J2pConvert, TextBufferNamesWhatIsMissing) {
  EXPECT_EQ(convert(jedec("QF 77 *\nND XX9999 *\nL0 1*\n")), J2P_NO_DEVICE);
  EXPECT_STREQ(buffer_, "XX9999");
  EXPECT_EQ(convert(jedec("QF 203600 *\nL0 1*\n")), J2P_NO_DEVICE);  // a count of several parts: the table's name
  EXPECT_STREQ(buffer_, "RG1064J84");
  // Missing and damaged support files.
  struct Case {
    const char* file;
    const char* content;  // null: removed; else 8 header bytes
    int result;
  } cases[] = {{"RG1032.pcf", nullptr, J2P_NO_PCF},     {"RG1032.pcf", "XYZ\0\0\0\0\x0e", J2P_PCF_HEADER},
               {"RG1032.daf", nullptr, J2P_NO_DAF},     {"RG1032.daf", "XYZ\0\0\0\0\x0e", J2P_DAF_HEADER}};
  for (const Case& c : cases) {
    const std::string path = program_ + "/" + c.file;
    const std::vector<std::uint8_t> saved = qls_test::read_bytes(path);
    if (c.content == nullptr) std::filesystem::remove(path);
    else qls_test::write_file(path, std::string(c.content, 8) + std::string(64, '\0'));
    EXPECT_EQ(convert(jedec(standard_fields())), c.result) << c.file;
    EXPECT_EQ(std::string(buffer_), path) << c.file;
    qls_test::write_bytes(path, saved);
  }
  // Cut short behind their headers: read failures.
  for (auto [file, result] : {std::pair{"RG1032.pcf", J2P_PCF_READ}, std::pair{"RG1032.daf", J2P_DAF_READ}}) {
    const std::string path = program_ + "/" + file;
    const std::vector<std::uint8_t> saved = qls_test::read_bytes(path);
    qls_test::write_bytes(path, std::vector<std::uint8_t>(saved.begin(), saved.begin() + 20));
    EXPECT_EQ(convert(jedec(standard_fields())), result) << file;
    qls_test::write_bytes(path, saved);
  }
  EXPECT_EQ(j2p_convert_jedec_to_pof(dir_.file("none.jed").c_str(), buffer_, nullptr, 0), J2P_JED_OPEN);
}

TEST_F(J2pConvert, APofThatCannotBeWrittenIsAFailure) {
  std::filesystem::create_directory(dir_.file("chip.pof.tmp"));
  EXPECT_EQ(convert(jedec(standard_fields())), J2P_POF_CREATE);
  std::filesystem::remove(dir_.file("chip.pof.tmp"));
  std::filesystem::create_directory(dir_.file("chip.pof"));
  EXPECT_EQ(convert(jedec(standard_fields())), J2P_POF_WRITE);
}

TEST_F(J2pConvert, PofCarriesTheFileAndTheFuseMap) {
  // Fuses 0, 2, 3 set by L0, the rest 0 (F0); a later L field overrides.
  ASSERT_EQ(convert(jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\nG1*\nF0*\nL0 1011*\nL3 0*\n")), J2P_OK);
  EXPECT_EQ(fuse_checksum_, 0x05);
  const std::vector<Packet> p = pof();
  ASSERT_GE(p.size(), 5u);
  EXPECT_EQ(p[0].tag, 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p[0].data.data())).rfind("Quellis Version ", 0), 0u);
  EXPECT_EQ(p[1].tag, 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(p[1].data.data()), "RG1032J44");
  EXPECT_EQ(p[2].tag, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p[2].data.data())), "test design\n");
  EXPECT_EQ(p[3].tag, 5u);
  EXPECT_EQ(le16(p[3].data.data()), 1u);
  EXPECT_EQ(p.back().tag, 8u);
  const std::vector<std::uint8_t> b = qls_test::read_bytes(dir_.file("chip.pof"));
  unsigned crc = 0xFFFF;
  for (std::size_t i = 0; i + 2 < b.size(); ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  EXPECT_EQ(le16(p.back().data.data()), crc ^ 0xFFFF);
  for (const Packet& q : p) {
    EXPECT_NE(q.tag, 9u);
    EXPECT_NE(q.tag, 10u);
  }
  // Default state 1 sets every fuse no L field names.
  ASSERT_EQ(convert(jedec(std::string("QF ") + kFuses + " *\nND RG1032J44 *\nF1*\nL0 0*\n")), J2P_OK);
  EXPECT_EQ(fuse_checksum_, kFuseCount / 8 * 255 - 1);
}

TEST_F(J2pConvert, DeviceFromNotesAndFuseCount) {
  struct Case {
    const char* what;
    std::string fields;
    int result;
    const char* device;
  } cases[] = {
      {"N PART with a colon", std::string("QF ") + kFuses + " *\nN PART:RG1032J44 *\nL0 1*\n", J2P_OK, "RG1032J44"},
      {"N PART without a colon", std::string("QF ") + kFuses + " *\nN PARTRG1032J44 *\nL0 1*\n", J2P_OK, "RG1032J44"},
      {"an unknown ND, a known count", std::string("QF ") + kFuses + " *\nND XX9999 *\nL0 1*\n", J2P_OK, "RG1032J44"},
      {"QF in the design specification only", "ND XX9999 *\nL0 1*\n", J2P_OK, "RG1032J44"},
  };
  for (const Case& c : cases) {
    const std::string design = c.fields.rfind("QF", 0) == 0 ? "d\n" : std::string("QF ") + kFuses + "\n";
    ASSERT_EQ(convert(jedec(c.fields, design)), c.result) << c.what;
    EXPECT_STREQ(reinterpret_cast<const char*>(pof()[1].data.data()), c.device) << c.what;
  }
}

TEST_F(J2pConvert, TestVectorsAndPinNames) {
  const std::string vectors =
      "QP 10*\nQV 3*\n"
      "N@ a.b @1 *\nN@ old @2 *\nNOTE PINS X:2 Y: 3*\n"
      "V0001 1N0 XhlNN CN*\nV0002 NNNN\nNNNNNK*\nV0003 NNNNNNNNNN ZZZ*\nV0009 1111*\n";
  ASSERT_EQ(convert(jedec(standard_fields(vectors))), J2P_OK);
  const std::vector<Packet> p = pof();
  ASSERT_GE(p.size(), 7u);
  const Packet& symbols = p[p.size() - 3];
  const Packet& tests = p[p.size() - 2];
  ASSERT_EQ(symbols.tag, 9u);
  ASSERT_EQ(tests.tag, 10u);
  // Tested pins: 1 (1), 3 (0), 9 (C), 10 (K); pin 2 named but never tested.
  const std::string entries(symbols.data.begin() + 2, symbols.data.end());
  EXPECT_EQ(le16(symbols.data.data()), 4u);
  EXPECT_EQ(entries, std::string("1\0a_b\0" "3\0Y\0" "9\0pin9\0" "10\0pin10\0", 26));
  EXPECT_EQ(tests.data.size(), 4u + 3 * 5);
  EXPECT_EQ(le32(tests.data.data()), 3u);
  EXPECT_EQ(std::string(tests.data.begin() + 4, tests.data.end()), std::string("10CN\0" "NNNK\0" "NNNN\0", 15));
  // QP and QV without V fields: no vector packets.
  ASSERT_EQ(convert(jedec(standard_fields("QP 10*\nQV 3*\n"))), J2P_OK);
  for (const Packet& q : pof()) EXPECT_NE(q.tag, 10u);
}

}  // namespace
