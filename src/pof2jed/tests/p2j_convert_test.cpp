// The POF-to-JEDEC converter: its result codes on a POF built for the test
// (the packets of RG1032J44's control file, the bits of a fuse pattern),
// with the part's files copied into a program directory of the test's own;
// the fuse list's lines and the fuse checksum of a ten-fuse part; and the
// erased fuse pattern of each kind of part.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_daf.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pcf.h"
#include "genlib/ge_pof.h"
#include "pof2jed/p2j_internal.h"
#include "support/prog_file_readers.h"
#include "support/qls_testutil.h"

namespace {

// A POF of `device` with one packet per data entry of the control file,
// every data byte `fill`; `crc_delta` spoils the CRC.
std::vector<std::uint8_t> make_pof(const std::string& device, const ge_pcf_image& pcf, int n_data_bits,
                                   std::uint8_t fill, unsigned crc_delta = 0, unsigned col_delta = 0) {
  ge_pof_image pof;
  std::uint32_t count = 5;
  for (const ge_pcf_entry& e : pcf.data) count += ge_pcf_has_data(e);
  pof.begin(14, count);
  pof.text_packet(1, "test");
  pof.text_packet(2, device);
  pof.text_packet(3, "a*b\x03" "c\xE9");
  pof.packet(5, 2);
  pof.u16(1);
  for (const ge_pcf_entry& e : pcf.data) {
    if (!ge_pcf_has_data(e)) continue;
    if (e.flags & (GE_PCF_LOGICAL | GE_PCF_HUGE_LOGICAL)) {
      const std::uint32_t n = ge_pcf_fuse_count(e);
      pof.packet(17, (n + 7) / 8 + 12);
      pof.u32(ge_pcf_first_fuse(e)), pof.u16(e.n_rows), pof.u32(n), pof.u16(1);
      pof.data(std::vector<std::uint8_t>((n + 7) / 8, fill).data(), (n + 7) / 8);
    } else {
      const std::size_t n = std::size_t{e.n_cols} * e.n_rows * static_cast<std::size_t>(n_data_bits / 8);
      pof.packet(7, static_cast<std::uint32_t>(n + 12));
      for (unsigned v : {e.col + col_delta, unsigned{e.row}, unsigned{e.n_cols}, unsigned{e.n_rows}, unsigned{e.mask}, unsigned{e.flags}})
        pof.u16(v);
      pof.data(std::vector<std::uint8_t>(n, fill).data(), n);
    }
  }
  pof.finish();
  pof.bytes[pof.bytes.size() - 2] ^= static_cast<std::uint8_t>(crc_delta);
  return pof.bytes;
}

class P2jConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = dir_.file("program");
    std::filesystem::create_directory(program_);
    for (const char* f : {"partinfo.crf", "RG1032.pcf", "RG1032.daf", "RG1032.ddf", "LM0896.pcf", "LM0896.daf", "LM0896.ddf",
                          "BW0610.pcf", "BW0610.daf", "BW0610.ddf"})
      std::filesystem::copy_file(qls_test::bin_dir() + "/" + f, program_ + "/" + f);
    ge_free_part_and_family_info();
    ge_set_exe_path((program_ + "/quellis").c_str());
    ASSERT_EQ(ge_pcf_read_file(program_ + "/RG1032.pcf", &pcf_), GE_PCF_OK);
    ASSERT_EQ(ge_pcf_read_file(program_ + "/BW0610.pcf", &barrow_pcf_), GE_PCF_OK);
  }
  void TearDown() override { ge_free_part_and_family_info(); }

  int convert(const std::vector<std::uint8_t>& pof, int force = 0) {
    qls_test::write_bytes(dir_.file("chip.pof"), pof);
    std::filesystem::remove(dir_.file("chip.jed"));
    text_[0] = 0;
    return p2j_convert_pof_to_jedec(dir_.file("chip.pof").c_str(), force, text_, &checksum_);
  }

  qls_test::TempDir dir_;
  std::string program_;
  ge_pcf_image pcf_, barrow_pcf_;
  char text_[1024];
  std::int32_t checksum_ = 0;
};

TEST_F(P2jConvert, ResultCodes) {
  const std::vector<std::uint8_t> good = make_pof("RG1032J44", pcf_, 8, 0x5A);
  EXPECT_EQ(convert(good), P2J_OK);
  EXPECT_EQ(convert(make_pof("BW0610D24", barrow_pcf_, 8, 0x5A)), P2J_OK);
  EXPECT_TRUE(qls_test::file_exists(dir_.file("chip.jed")));
  // The POF itself.
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<std::uint8_t> long_packet = good;
  long_packet[14] = 0xFF;  // the creator packet's length runs past the file
  struct Case {
    const char* what;
    std::vector<std::uint8_t> pof;
    int result;
  } cases[] = {
      {"a wrong CRC", make_pof("RG1032J44", pcf_, 8, 0x5A, 1), P2J_POF_BAD},
      {"a file cut short", cut, P2J_POF_BAD},
      {"a packet past the file's end", long_packet, P2J_POF_BAD},
      {"not a POF", std::vector<std::uint8_t>(40, 'x'), P2J_POF_BAD},
      {"an array block no control entry matches", make_pof("BW0610D24", barrow_pcf_, 8, 0x5A, 0, 1), P2J_OTHER},
      {"a part without a JEDEC format", make_pof("LM0896J84", ge_pcf_image{}, 8, 0), P2J_NO_JEDEC},
      {"an unknown part", make_pof("XX9999", ge_pcf_image{}, 8, 0), P2J_NO_PCF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(convert(c.pof), c.result) << c.what;
    EXPECT_FALSE(qls_test::file_exists(dir_.file("chip.jed"))) << c.what;
  }
  EXPECT_EQ(convert(make_pof("LM0896J84", ge_pcf_image{}, 8, 0), 1), P2J_OK);  // forced
  EXPECT_EQ(p2j_convert_pof_to_jedec(dir_.file("none.pof").c_str(), 0, text_, nullptr), P2J_POF_OPEN);
  // The support files.
  struct File {
    const char* name;
    int removed, bad_header, cut;
  } files[] = {{"RG1032.pcf", P2J_NO_PCF, P2J_PCF_HEADER, P2J_PCF_READ},
               {"RG1032.daf", P2J_NO_DAF, P2J_DAF_HEADER, P2J_DAF_READ}};
  for (const File& f : files) {
    const std::string path = program_ + "/" + f.name;
    const std::vector<std::uint8_t> saved = qls_test::read_bytes(path);
    std::filesystem::remove(path);
    EXPECT_EQ(convert(good), f.removed) << f.name;
    EXPECT_EQ(std::string(text_), path);
    qls_test::write_file(path, std::string("XYZ\0\0\0\0\x0e", 8) + std::string(64, '\0'));
    EXPECT_EQ(convert(good), f.bad_header) << f.name;
    EXPECT_EQ(std::string(text_), path);
    qls_test::write_bytes(path, std::vector<std::uint8_t>(saved.begin(), saved.begin() + 20));
    EXPECT_EQ(convert(good), f.cut) << f.name;
    qls_test::write_bytes(path, saved);
  }
  // A JEDEC file that cannot be written.
  std::filesystem::create_directory(dir_.file("chip.jed.tmp"));
  EXPECT_EQ(convert(good), P2J_JED_CREATE);
}

TEST_F(P2jConvert, CommentBytesThatWouldEndOrSpoilTheFieldBecomeBlanks) {
  ASSERT_EQ(convert(make_pof("RG1032J44", pcf_, 8, 0)), P2J_OK);
  const std::string jed = qls_test::read_file(dir_.file("chip.jed"));
  EXPECT_EQ(jed.substr(1, jed.find('*') - 1), "a b c ");
}

TEST_F(P2jConvert, ErasedFusesOfEachKindOfPart) {
  // A part of 20 fuses that no group or packet sets: each keeps the erased
  // byte of its part's kind, 0xFF for generic part type 27, else 0xAA.
  for (auto [device, erased] : {std::pair{"BW0610D24", 0xFF}, std::pair{"RG1032J44", 0xAA}}) {
    daf = daf_record{};
    daf.hdr.n_jedec_bits = 20;
    daf.hdr.n_data_bits = 8;
    daf.hdr.total_bits = 64;
    p2j = p2j_state{};
    p2j.devname = device;
    ASSERT_EQ(p2j_set_jedec_array_info(), P2J_OK);
    EXPECT_EQ(p2j.jedec_array, std::vector<std::uint8_t>(3, static_cast<std::uint8_t>(erased))) << device;
  }
  p2j = p2j_state{};
  daf = daf_record{};
}

TEST(P2jWriter, TenFusesInLinesOfFourAndTheirChecksum) {
  qls_test::TempDir dir;
  daf = daf_record{};
  daf.hdr.n_jedec_bits = 10;
  daf.hdr.pt_wls = 4;
  p2j = p2j_state{};
  p2j.pof_path = dir.file("ten.pof");
  p2j.text = "";
  p2j.devname = "TEN";
  p2j.secur = 2;
  p2j.jedec_array = {0xFF, 0xFF};
  ASSERT_EQ(p2j_write_jed(), P2J_OK);
  EXPECT_EQ(p2j_fuse_checksum(), 258);
  const std::string jed = qls_test::read_file(dir.file("ten.jed"));
  const std::string body = "\x02*\r\nQF 10 *\r\nND TEN *\r\n";
  ASSERT_EQ(jed.substr(0, body.size()), body);
  const std::size_t list = jed.find("G1*\r\nL0 \r\n");
  ASSERT_NE(list, std::string::npos);
  // The fuse list, then the C field: 258 = 0x0102.
  EXPECT_EQ(jed.substr(list + 10), "1111\r\n1111\r\n11\r\n*\r\nC0102*\x03" + jed.substr(jed.size() - 6));
  EXPECT_EQ(prog_files::read_jedec(jed).error, "");
  unsigned sum = 0;
  for (std::size_t i = 0; i <= jed.find('\x03'); ++i) sum += static_cast<unsigned char>(jed[i]);
  char tail[8];
  std::snprintf(tail, sizeof tail, "%04X\r\n", sum & 0xFFFF);
  EXPECT_EQ(jed.substr(jed.size() - 6), tail);
  p2j = p2j_state{};
  daf = daf_record{};
}

// The fuse list holds fuse n as its n-th character, whatever the line
// length (lines that start within a byte of the array or on one) and
// however many fuses the array holds (the fuses past it are 0).
TEST(P2jWriter, TheFuseListHoldsEveryFuseInOrderInLinesOfAnyLength) {
  struct Case {
    int fuses, line;
    std::size_t bytes;
  } cases[] = {{64, 8, 8}, {61, 13, 8}, {70, 20, 9}, {100, 7, 10}, {47, 47, 6}, {90, 16, 4}};
  for (const Case& c : cases) {
    qls_test::TempDir dir;
    daf = daf_record{};
    daf.hdr.n_jedec_bits = c.fuses;
    daf.hdr.pt_wls = c.line;
    p2j = p2j_state{};
    p2j.pof_path = dir.file("list.pof");
    p2j.devname = "LIST";
    for (std::size_t k = 0; k < c.bytes; ++k)
      p2j.jedec_array.push_back(static_cast<std::uint8_t>(0x5A ^ (k * 0x3B)));
    ASSERT_EQ(p2j_write_jed(), P2J_OK);
    std::string want;
    for (int n = 0; n < c.fuses; ++n) {
      const std::size_t byte = static_cast<std::size_t>(n / 8);
      want += byte < c.bytes && (p2j.jedec_array[byte] >> (n % 8) & 1) ? '1' : '0';
      if ((n + 1) % c.line == 0 || n + 1 == c.fuses) want += "\r\n";
    }
    const std::string jed = qls_test::read_file(dir.file("list.jed"));
    const std::size_t list = jed.find("L0 \r\n");
    ASSERT_NE(list, std::string::npos);
    EXPECT_EQ(jed.substr(list + 5, want.size() + 1), want + "*")
        << c.fuses << " fuses in lines of " << c.line;
  }
  p2j = p2j_state{};
  daf = daf_record{};
}

// The fuse list of a 24-fuse part whose one group maps bit k to fuse k,
// with data packets over some or all of the fuses: the groups set every
// fuse first, then each packet its fuses in turn, whatever the packets'
// starts (on a byte or not) and however much of the part they cover.
TEST(P2jWriter, PacketsSetTheirFusesOverWhatTheGroupsSet) {
  struct Packet {
    std::uint32_t start, count;
    std::vector<std::uint8_t> data;
  };
  struct Case {
    const char* what;
    std::vector<Packet> packets;
  } cases[] = {
      {"no packet", {}},
      {"a packet off a byte", {{3, 5, {0x15}}}},
      {"two packets over every fuse", {{0, 16, {0x0F, 0xF0}}, {16, 8, {0x81}}}},
      {"every fuse but one", {{0, 16, {0x00, 0x00}}, {17, 7, {0x7F}}}},
      {"every fuse but the last", {{0, 23, {0x00, 0x00, 0x00}}}},
      {"overlapping, the later wins", {{0, 24, {0xFF, 0xFF, 0xFF}}, {4, 12, {0x00, 0x00}}}},
      {"a count beyond the packet's data", {{8, 40, {0xAA}}}},
      {"a packet past the last fuse", {{0, 24, {0x00, 0x00, 0x00}}, {20, 16, {0xFF, 0xFF}}}},
  };
  qls_test::TempDir dir;
  const std::vector<std::uint8_t> bits = {0x5A, 0xC3, 0x96, 0, 0, 0, 0, 0};
  std::int32_t tab[9] = {1, 2, 4, 8, 16, 32, 64, 128, 0};
  daf_bit_jed_conv groups[2] = {{}, {0, 0, 1, 1, 24, 0, 0, 1}};
  for (const Case& c : cases) {
    daf = daf_record{};
    daf.hdr.n_jedec_bits = 24;
    daf.hdr.pt_wls = 24;
    daf.hdr.n_data_bits = 8;
    daf.hdr.total_bits = 63;
    daf.hdr.bit_shift = 3;
    daf.hdr.bit_mask = 7;
    daf.hdr.n_jedec_groups = 1;
    daf.bit_tab = tab;
    daf.bit_jed_conv = groups;
    p2j = p2j_state{};
    p2j.pof_path = dir.file("p.pof");
    p2j.devname = "P";
    p2j.bit_array = bits;
    p2j.jedec_array = {0, 0, 0};
    // What each fuse must hold, fuse by fuse.
    std::vector<int> want(24);
    for (int f = 0; f < 24; ++f) want[static_cast<std::size_t>(f)] = (bits[static_cast<std::size_t>(f / 8)] >> (f % 8)) & 1;
    for (const Packet& p : c.packets) {
      const std::size_t at = p2j.pof.size();
      std::vector<std::uint8_t> head(12, 0);
      for (int k = 0; k < 4; ++k) head[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(p.start >> (8 * k));
      for (int k = 0; k < 4; ++k) head[static_cast<std::size_t>(6 + k)] = static_cast<std::uint8_t>(p.count >> (8 * k));
      p2j.pof.insert(p2j.pof.end(), head.begin(), head.end());
      p2j.pof.insert(p2j.pof.end(), p.data.begin(), p.data.end());
      p2j.packets.push_back({17, at, 12 + p.data.size()});
      for (std::uint32_t k = 0; k < p.count && k < 8 * p.data.size(); ++k)
        if (p.start + k < 24) want[p.start + k] = (p.data[k / 8] >> (k % 8)) & 1;
    }
    ASSERT_EQ(p2j_write_jed(), P2J_OK) << c.what;
    const std::string jed = qls_test::read_file(dir.file("p.jed"));
    const std::size_t list = jed.find("L0 \r\n");
    ASSERT_NE(list, std::string::npos) << c.what;
    std::string expected;
    for (int v : want) expected += v ? '1' : '0';
    EXPECT_EQ(jed.substr(list + 5, 26), expected + "\r\n") << c.what;
    EXPECT_EQ(prog_files::read_jedec(jed).error, "") << c.what;
  }
  p2j = p2j_state{};
  daf = daf_record{};
}

}  // namespace
