// The file writers: Intel HEX (checked by srecord's reader), TTF against the
// RBF, SBF text, and POF sets read back packet by packet.

#include <sys/stat.h>

#include <sstream>

#include "genlib/ge_crc.h"
#include "l2p/tests/l2p_fixture.h"

namespace {

using l2ptest::Sof;
using l2ptest::World;

// Converts small generated SOF files in the fixture's directory and checks what was written by a
// second route. The RBF is the plain reference: HEX images come back through srec_cat and TTF text
// through number parsing, and both must equal it. SBF text is decoded bit by bit and compared with
// l2p_generate_bitstream, while read_pof walks the packets of a POF and recomputes its CRC. Where
// a test needs the raw configuration bytes, it loads the same SOF into a converter and reads
// config_data. The HEX tests need srec_cat and srec_info on the path.
class WritersTest : public World {
 protected:
  std::string sof(const char* name, const char* part, unsigned seed) {
    return put_sof(name, l2ptest::random_sof(part, seed));
  }
  // srec_cat's image of a HEX file from address `from` on (exit 0 expected).
  std::vector<std::uint8_t> srec_binary(const std::string& hex, std::uint32_t from, std::uint32_t to) {
    const std::string bin = hex + ".bin";
    char cmd[4096];
    // The crop end is exclusive and the negative offset moves address from to 0, so the binary
    // starts with the byte at from. With from 0xFFE2 and to 0x10000 it holds at most 30 bytes.
    std::snprintf(cmd, sizeof cmd, "srec_cat '%s' -intel -crop 0x%X 0x%X -offset -0x%X -o '%s' -binary 2>/dev/null",
                  hex.c_str(), from, to, from, bin.c_str());
    EXPECT_EQ(std::system(cmd), 0) << cmd;
    return slurp(bin);
  }
  std::vector<std::string> lines(const std::string& path) {
    std::istringstream in(slurp_text(path));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(WritersTest, HexAscendingFromZeroReadsBackAsTheRbf) {
  const std::string a = sof("a.sof", "LM0896J84", 1), b = sof("b.sof", "LM0896J84", 2);
  ASSERT_EQ(convert({a, b}, dir + "/x.rbf", L2P_FORMAT_RBF), L2P_OK);
  ASSERT_EQ(convert({a, b}, dir + "/x.hex", L2P_FORMAT_HEX), L2P_OK);
  const auto rbf = slurp(dir + "/x.rbf");
  const auto l = lines(dir + "/x.hex");
  ASSERT_GE(l.size(), 3u);
  // An extended linear address record for upper half 0000: the bytes 02, 00, 00, 04, 00, 00 add up
  // to 6, and the checksum is its two's complement, FA.
  EXPECT_EQ(l.front(), ":020000040000FA");
  EXPECT_EQ(l.back(), ":00000001FF");
  // A record has at most 255 data bytes, so the colon and two digits for each of 1 length, 2
  // address, 1 type, 255 data and 1 checksum byte give 1 + 2 * 260 = 521 characters.
  for (const auto& line : l) EXPECT_LE(line.size(), 521u);
  EXPECT_EQ(std::system(("srec_info '" + dir + "/x.hex' -intel >/dev/null 2>&1").c_str()), 0);
  EXPECT_EQ(srec_binary(dir + "/x.hex", 0, static_cast<std::uint32_t>(rbf.size())), rbf);
  // The daisy-chained first device lost no option bit here (not set), so no
  // S 75/8; the file has no carriage returns.
  EXPECT_EQ(slurp_text(dir + "/x.hex").find('\r'), std::string::npos);
}

TEST_F(WritersTest, HexDescendingFrom3FFFFPutsEachByteBelowThePrevious) {
  const std::string a = sof("a.sof", "LT0032J44", 3);
  ASSERT_EQ(convert({a}, dir + "/x.rbf", L2P_FORMAT_RBF), L2P_OK);
  ASSERT_EQ(convert({a}, dir + "/x.hex", L2P_FORMAT_HEX, 0x3FFFF, 1), L2P_OK);
  const auto rbf = slurp(dir + "/x.rbf");
  EXPECT_EQ(lines(dir + "/x.hex").front(), ":020000040003F7");
  const std::uint32_t n = static_cast<std::uint32_t>(rbf.size());
  // The first byte sits at 0x3FFFF and the last at 0x40000 - n, so the cropped image holds the
  // file backwards and is reversed before the comparison.
  auto image = srec_binary(dir + "/x.hex", 0x40000 - n, 0x40000);
  std::reverse(image.begin(), image.end());
  EXPECT_EQ(image, rbf);
}

TEST_F(WritersTest, HexSectionCrossingASegmentMovesPastAFill) {
  const std::string a = sof("a.sof", "LT0032J44", 4);
  // Start 30 bytes before 0x10000: the 7-byte PLC block and the 24-byte
  // option section don't both fit; the section moves to 0x10000.
  ASSERT_EQ(convert({a}, dir + "/x.hex", L2P_FORMAT_HEX, 0xFFE2, 0), L2P_OK);
  const auto l = lines(dir + "/x.hex");
  EXPECT_NE(std::find(l.begin(), l.end(), ":020000040001F9"), l.end());
  auto image = srec_binary(dir + "/x.hex", 0xFFE2, 0x10000);
  ASSERT_EQ(image.size(), 30u);
  // The 7 PLC bytes end at 0xFFE8, and 7 + 24 = 31 is one more than the 30 bytes left, so the
  // other 23 must be fill.
  EXPECT_TRUE(std::all_of(image.begin() + 7, image.end(), [](std::uint8_t b) { return b == 0xFF; }));
  l2p_converter c;
  ASSERT_EQ(load(&c, {a}, L2P_FORMAT_HEX), L2P_OK);
  auto next = srec_binary(dir + "/x.hex", 0x10000, 0x10000 + 24);
  EXPECT_TRUE(std::equal(next.begin(), next.end(), c.devices->config_data.begin()));
}

TEST_F(WritersTest, HexThatWouldLeaveTheAddressRangeIsRefusedAndWritesNothing) {
  const std::string a = sof("a.sof", "LT0032J44", 5);
  EXPECT_EQ(convert({a}, dir + "/down.hex", L2P_FORMAT_HEX, 10, 1), L2P_HEX_RANGE);
  EXPECT_EQ(convert({a}, dir + "/up.hex", L2P_FORMAT_HEX, 0xFFFFFFF0u, 0), L2P_HEX_RANGE);
  struct stat st;
  EXPECT_NE(stat((dir + "/down.hex").c_str(), &st), 0);
  EXPECT_NE(stat((dir + "/up.hex").c_str(), &st), 0);
}

TEST_F(WritersTest, TtfValueFormatsAndLineLengths) {
  const std::uint8_t bytes[] = {0, 128, 255};
  struct Case { int radix; bool last; const char* text; };
  // Decimal values are padded with blanks to three places. The last flag drops the final comma but
  // keeps the newline, and radix 2 copies the bytes raw, with no separator or newline.
  const Case cases[] = {{10, false, "  0,128,255,\n"}, {10, true, "  0,128,255\n"}, {8, false, "0000,0200,0377,\n"},
                        {16, false, "0x00,0x80,0xFF,\n"}, {2, false, "\x00\x80\xFF"}};
  for (const Case& k : cases) {
    std::string out;
    l2p_do_ttf_record(&out, bytes, 3, k.radix, k.last);
    EXPECT_EQ(out, std::string(k.text, k.radix == 2 ? 3 : std::strlen(k.text))) << k.radix;
  }
  std::vector<std::uint8_t> many(300, 7);
  // Without its newline a full line is 127 * 4 = 508 characters in decimal and 101 * 5 = 505 in
  // hex. The 300 values therefore split into 127, 127, 46 and 101, 101, 98.
  for (auto [radix, first] : {std::pair{10, 127u}, std::pair{16, 101u}}) {
    std::string out;
    l2p_do_ttf_record(&out, many.data(), many.size(), radix, false);
    std::istringstream in(out);
    std::vector<std::size_t> counts;
    for (std::string l; std::getline(in, l);) counts.push_back(static_cast<std::size_t>(std::count(l.begin(), l.end(), ',')));
    EXPECT_EQ(counts, (std::vector<std::size_t>{first, first, 300 - 2 * first})) << radix;
  }
}

TEST_F(WritersTest, TtfParsesBackToTheRbf) {
  const std::string a = sof("a.sof", "LH0044J44", 6), b = sof("b.sof", "LH0044J44", 7);
  l2p_n_pad_bytes = 3;
  const std::vector<std::string> names = {a, L2P_NEW_CONFIGURATION, b};
  ASSERT_EQ(convert(names, dir + "/x.rbf", L2P_FORMAT_RBF), L2P_OK);
  ASSERT_EQ(convert(names, dir + "/x.ttf", L2P_FORMAT_TTF), L2P_OK);
  const std::string text = slurp_text(dir + "/x.ttf");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text[text.size() - 2], ',') << "no comma after the file's last value";
  std::vector<std::uint8_t> parsed;
  std::istringstream in(text);
  // stoi skips leading blanks and newlines, so the padding and the line breaks after a comma need
  // no handling.
  for (std::string v; std::getline(in, v, ',');) parsed.push_back(static_cast<std::uint8_t>(std::stoi(v)));
  EXPECT_EQ(parsed, slurp(dir + "/x.rbf"));
}

TEST_F(WritersTest, BitSliceOfThreeDevicesHasTheHighBitsSet) {
  const std::string a = sof("a.sof", "LT0032J44", 8);
  ASSERT_EQ(convert({a, a, a}, dir + "/x.rbf", L2P_FORMAT_RBF_BITSLICE), L2P_OK);
  const auto rbf = slurp(dir + "/x.rbf");
  ASSERT_FALSE(rbf.empty());
  // Each output byte carries one bit per device, so three devices use bits 0 to 2 and mask 0xF8
  // covers the five idle ones.
  EXPECT_TRUE(std::all_of(rbf.begin(), rbf.end(), [](std::uint8_t b) { return (b & 0xF8) == 0xF8; }));
  // Bit 0 carries the first device's stream: its PLC block, then its data.
  l2p_converter c;
  ASSERT_EQ(load(&c, {a, a, a}, L2P_FORMAT_RBF_BITSLICE), L2P_OK);
  const auto& d = c.devices->config_data;
  // One configuration byte spreads over 8 output bytes, lowest bit first, so the 7-byte PLC block
  // fills rbf[0] to rbf[55]. For t = 9, bit 0 of rbf[65] must equal bit 1 of d[1].
  for (std::size_t t = 0; t < 8 * d.size(); ++t)
    ASSERT_EQ(rbf[56 + t] & 1, (d[t / 8] >> (t % 8)) & 1) << t;
  ASSERT_EQ(convert({a, a, a}, dir + "/x.hex", L2P_FORMAT_HEX_BITSLICE), L2P_OK);
  EXPECT_EQ(srec_binary(dir + "/x.hex", 0, static_cast<std::uint32_t>(rbf.size())), rbf);
}

TEST_F(WritersTest, SbfEncodesSixBitsACharacter) {
  const std::uint8_t ones[2] = {0xFF, 0x0F};
  char text[64];
  std::size_t len = 0;
  EXPECT_EQ(l2p_convert_to_sbf_block(ones, 12, text, sizeof text, &len), 12u);
  EXPECT_EQ(std::string(text, len), "??\n");
  // The first six bits give 1, written as 'A'; the two left over do not fill a group and each
  // become a 'j', the sign for a single 0 bit.
  const std::uint8_t one = 0x01;
  EXPECT_EQ(l2p_convert_to_sbf_block(&one, 8, text, sizeof text, &len), 8u);
  EXPECT_EQ(std::string(text, len), "Ajj\n");
  std::vector<std::uint8_t> zeros(60, 0);
  char big[256];
  l2p_convert_to_sbf_block(zeros.data(), 480, big, sizeof big, &len);
  EXPECT_EQ(std::string(big, len), std::string(60, '@') + "\n" + std::string(20, '@') + "\n");
}

TEST_F(WritersTest, SbfDecodesToTheBitstream) {
  const std::string a = sof("a.sof", "LM0896J84", 9);
  ASSERT_EQ(convert({a}, dir + "/x.sbf", L2P_FORMAT_SBF), L2P_OK);
  const char* names[] = {a.c_str()};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0;
  ASSERT_EQ(l2p_generate_bitstream(names, 1, &first, &bits, nullptr), L2P_OK);
  std::vector<int> expected;
  for (std::uint32_t k = 0; k < bits; ++k) expected.push_back((first->data[k / 8] >> (k % 8)) & 1);
  l2p_free_bitstream(&first);
  const std::string text = slurp_text(dir + "/x.sbf");
  ASSERT_EQ(text.substr(0, 6), "mpso\n\n");
  ASSERT_EQ(text.substr(text.size() - 7), "??????\n");
  std::vector<int> decoded;
  for (char ch : text.substr(6, text.size() - 13)) {
    if (ch == '\n') continue;
    // The single-bit letters must be tested first: 'j' is 0x6A and has bit 0x40 set, so the
    // six-bit step would take it for a value.
    if (ch == 'j' || ch == 'k') {
      decoded.push_back(ch == 'k');
      continue;
    }
    const int v = (ch & 0x40) ? ch - 0x40 : ch;
    for (int n = 0; n < 6; ++n) decoded.push_back((v >> n) & 1);
  }
  EXPECT_EQ(decoded, expected);
}

// --- POF sets ----------------------------------------------------------------

struct PofRead {
  std::vector<unsigned> tags;
  std::string device;
  std::vector<std::uint8_t> image;
  // Stays false when no packet with tag 8 is reached, so a file that stops short of it fails the
  // check too.
  bool crc_ok = false;
};

PofRead read_pof(const std::vector<std::uint8_t>& f) {
  PofRead r;
  if (f.size() < 12) return r;
  auto u16 = [&](std::size_t at) { return unsigned{f[at]} | unsigned{f[at + 1]} << 8; };
  auto u32 = [&](std::size_t at) { return std::uint32_t{u16(at)} | std::uint32_t{u16(at + 2)} << 16; };
  // Bytes 8 to 11 of the 12-byte file header hold the packet count, low byte first; each packet
  // then has a 2-byte tag and a 4-byte body length.
  const std::uint32_t n = u32(8);
  std::size_t at = 12;
  for (std::uint32_t p = 0; p < n && at + 6 <= f.size(); ++p) {
    const unsigned tag = u16(at);
    const std::uint32_t len = u32(at + 2);
    r.tags.push_back(tag);
    const std::uint8_t* body = f.data() + at + 6;
    if (tag == 2) r.device = reinterpret_cast<const char*>(body);
    // The image follows a 12-byte prefix in both kinds; tag 17 also has one byte after it, which
    // is left out.
    if (tag == 17) r.image.assign(body + 12, body + len - 1);
    if (tag == 7) r.image.assign(body + 12, body + len);
    if (tag == 8) {
      unsigned short crc;
      ge_crc_init(&crc);
      // The CRC covers the file from its first byte through the 6-byte header of its own packet,
      // but not the stored value. The packet must also end the file, hence the comparison of at +
      // 8 with the size.
      ge_crc_update(&crc, f.data(), at + 6);
      r.crc_ok = ge_crc_get_value(&crc) == u16(at + 6) && at + 8 == f.size();
    }
    at += 6 + len;
  }
  return r;
}

TEST_F(WritersTest, PofOfOneLoomDeviceHoldsPlcDataAndOnes) {
  const std::string a = sof("a.sof", "LM0896J84", 10);
  ASSERT_EQ(convert({a}, dir + "/x.pof", L2P_FORMAT_POF, 0, 0, "SPA"), L2P_OK);
  const PofRead r = read_pof(slurp(dir + "/x.pof"));
  EXPECT_EQ(r.tags, (std::vector<unsigned>{1, 2, 3, 17, 8}));
  EXPECT_EQ(r.device, "SPA");
  EXPECT_TRUE(r.crc_ok);
  ASSERT_EQ(r.image.size(), 512u);
  l2p_converter c;
  ASSERT_EQ(load(&c, {a}, L2P_FORMAT_POF), L2P_OK);
  const auto& d = c.devices->config_data;
  EXPECT_TRUE(std::equal(d.begin(), d.end(), r.image.begin() + 7));
  EXPECT_TRUE(std::all_of(r.image.begin() + 7 + static_cast<std::ptrdiff_t>(d.size()), r.image.end(),
                          [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(WritersTest, PofSetsSpillIntoNamedFollowers) {
  // Spindle-b holds 256 bytes: a 265-byte Loom configuration needs two.
  const std::string a = sof("a.sof", "LM0896J84", 11);
  ASSERT_EQ(convert({a}, dir + "/B.pof", L2P_FORMAT_POF, 0, 0, "SPB"), L2P_OK);
  const PofRead first = read_pof(slurp(dir + "/B.pof"));
  const PofRead second = read_pof(slurp(dir + "/B_1.pof"));
  EXPECT_EQ(first.tags, (std::vector<unsigned>{1, 2, 3, 7, 8}));
  EXPECT_TRUE(first.crc_ok);
  EXPECT_TRUE(second.crc_ok);
  ASSERT_EQ(first.image.size(), 256u);
  ASSERT_EQ(second.image.size(), 256u);
  struct stat st;
  EXPECT_NE(stat((dir + "/B_2.pof").c_str(), &st), 0);
  // 7 + 37 + 5 frames of 37 fit 229 bytes; the sixth frame would end at 266:
  // 27 bytes of ones (counted), 9 for the boundary, then the frame and the
  // postamble in B_1.
  EXPECT_TRUE(std::all_of(first.image.begin() + 229, first.image.end(), [](std::uint8_t b) { return b == 0xFF; }));
  const std::uint32_t count = l2ptest::plc_count_6(first.image.data());
  // The count is in bits: 256 + 37 + 1 = 294 bytes are 2352, and the 9 for the boundary make 2361.
  EXPECT_EQ(count, 8u * (256 + 37 + 1) + 9);
}

TEST_F(WritersTest, FailedWritesKeepTheOldFile) {
  const std::string a = sof("a.sof", "LT0032J44", 12);
  ASSERT_EQ(convert({a}, dir + "/x.ttf", L2P_FORMAT_TTF), L2P_OK);
  const std::string before = slurp_text(dir + "/x.ttf");
  EXPECT_NE(convert({a}, dir + "/nodir/x.ttf", L2P_FORMAT_TTF), L2P_OK);
  EXPECT_EQ(slurp_text(dir + "/x.ttf"), before);
}

}  // namespace
