// Reading SOFs and building configuration data: frames decoded bit by bit
// against a reference, the option register and PLC tables, the refusals of
// bad SOFs, and the in-memory bitstream.

#include "l2p/tests/l2p_fixture.h"

namespace {

using l2ptest::Sof;
using l2ptest::plc_count_6;
using l2ptest::World;

int bit_of(const std::vector<std::uint8_t>& b, std::int64_t n) { return (b[static_cast<std::size_t>(n >> 3)] >> (n & 7)) & 1; }

// The data bit the k-th fetch of a frame stream takes.
int expected_bit(const Sof& s, int family, int frame_bits, std::int64_t fetch) {
  std::int64_t i = static_cast<std::int64_t>(s.bits) - 1 - fetch;
  if (family == 16) i = (i / frame_bits) * frame_bits + frame_bits - 1 - (i % frame_bits);
  return (s.data[static_cast<std::size_t>(i >> 3)] >> (i & 7)) & 1;
}

// The frame CRC recomputed one bit at a time: x^8 + x^4 + 1, reflected,
// initial value 0xFF.
unsigned crc8(const std::vector<int>& bits) {
  unsigned r = 0xFF;
  for (int b : bits) {
    const unsigned feedback = (r ^ static_cast<unsigned>(b)) & 1;
    r >>= 1;
    if (feedback) r ^= 0x88;
  }
  return r;
}

class ConvertTest : public World {};

TEST_F(ConvertTest, FramesDecodeToTheDataInFetchOrderWithCrcAndStopBits) {
  struct Case { const char* part; int frame_bits, frame_bytes, r; };
  const Case cases[] = {{"LT0032J44", 177, 24, 2}, {"LM0896J84", 281, 37, 2}, {"LH0044J44", 363, 47, 4},
                        {"WV1064Q100", 334, 43, 7}, {"WX0100Q208", 478, 61, 7}, {"WZ0112Q240", 723, 92, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.part);
    const Sof s = l2ptest::random_sof(k.part, 7);
    const std::string path = put_sof("a.sof", s);
    l2p_converter c;
    ASSERT_EQ(load(&c, {path}, L2P_FORMAT_HEX), L2P_OK);
    const l2p_device* d = c.devices;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->frame_bits, k.frame_bits);
    EXPECT_EQ(d->frame_bytes, k.frame_bytes);
    const std::uint32_t frames = s.bits / static_cast<std::uint32_t>(k.frame_bits);
    const int post = d->family == 16 ? 2 : 1;
    ASSERT_EQ(d->config_size(), static_cast<std::int32_t>((frames + 1) * k.frame_bytes + post));
    std::int64_t fetch = 0;
    for (std::uint32_t f = 0; f < frames; ++f) {
      std::int64_t at = static_cast<std::int64_t>(f + 1) * k.frame_bytes * 8;
      ASSERT_EQ(bit_of(d->config_data, at++), 0) << "start bit of frame " << f;
      std::vector<int> bits;
      for (int n = 0; n < k.frame_bits; ++n, ++fetch) {
        bits.push_back(bit_of(d->config_data, at++));
        ASSERT_EQ(bits.back(), expected_bit(s, d->family, k.frame_bits, fetch)) << "frame " << f << " bit " << n;
      }
      unsigned crc = 0;
      for (int n = 0; n < 8; ++n) crc |= static_cast<unsigned>(bit_of(d->config_data, at++)) << n;
      EXPECT_EQ(crc, crc8(bits)) << "frame " << f;
      for (int n = 0; n < 8 - k.r; ++n) EXPECT_EQ(bit_of(d->config_data, at++), 1) << "stop bit " << n;
      EXPECT_EQ(at, static_cast<std::int64_t>(f + 2) * k.frame_bytes * 8);
    }
    // The postamble is ones.
    for (int b = 0; b < post; ++b) EXPECT_EQ(d->config_data[d->config_data.size() - 1 - b], 0xFF);
  }
}

TEST_F(ConvertTest, OptionSectionsByFamily) {
  // Families 6 and 12: 4-bit pattern 0110, then the option register, then
  // ones to one frame.  Family 16: 16 ones, 0x62, the register with the
  // device code, the tag-19 byte with bit 7 set, then ones.
  Sof loom = l2ptest::random_sof("LM0896J84", 1);
  loom.opt = 0x12345678;
  Sof weave = l2ptest::random_sof("WV1064Q100", 2);
  weave.opt = 0x000000F5;
  weave.tag19 = 0x11;
  l2p_converter c1, c2;
  ASSERT_EQ(load(&c1, {put_sof("l.sof", loom)}, L2P_FORMAT_SBF), L2P_OK);
  const auto& l = c1.devices->config_data;
  EXPECT_EQ(l[0] & 0x0F, 0x6);
  EXPECT_EQ((l[0] >> 4) | (l[1] << 4) | (l[2] << 12), 0x45678 & 0xFFFFF);
  for (int k = 5; k < 37; ++k) EXPECT_EQ(l[static_cast<std::size_t>(k)], 0xFF) << k;
  ASSERT_EQ(load(&c2, {put_sof("w.sof", weave)}, L2P_FORMAT_SBF), L2P_OK);
  const auto& w = c2.devices->config_data;
  EXPECT_EQ(w[0], 0xFF);
  EXPECT_EQ(w[1], 0xFF);
  EXPECT_EQ(w[2], 0x62);
  EXPECT_EQ(w[3], 0x75) << "bit 7 of the register cleared";
  EXPECT_EQ(w[4], 0x29) << "device code of type 96";
  EXPECT_EQ(w[5], 0x00);
  EXPECT_EQ(w[6], 0x91) << "tag-19 byte with bit 7 set";
  for (int k = 7; k < 43; ++k) EXPECT_EQ(w[static_cast<std::size_t>(k)], 0xFF) << k;
}

TEST_F(ConvertTest, DaisyChainOptionBitIsClearedOnlyForSequentialFiles) {
  Sof s = l2ptest::random_sof("LT0032J44", 3);
  s.opt = 0x10;
  const std::string a = put_sof("a.sof", s), b = put_sof("b.sof", s);
  struct Case { int format; bool cleared; };
  for (const Case k : {Case{L2P_FORMAT_HEX, true}, Case{L2P_FORMAT_TTF, true}, Case{L2P_FORMAT_RBF, true},
                       Case{L2P_FORMAT_POF, false}, Case{L2P_FORMAT_SBF, false}, Case{L2P_FORMAT_HEX_BITSLICE, false}}) {
    SCOPED_TRACE(k.format);
    l2p_converter c;
    ASSERT_EQ(load(&c, {a, b}, k.format), L2P_OK);
    EXPECT_EQ(c.devices->opt_reg_modified, k.cleared ? 1 : 0);
    EXPECT_EQ(c.devices->config_data[1] & 1, k.cleared ? 0 : 1) << "register bit 4 follows the 4-bit pattern";
    EXPECT_EQ(c.devices->next->opt_reg_modified, 0) << "the last device keeps its register";
  }
}

TEST_F(ConvertTest, PlcBlockEncodesTheLengthCount) {
  l2p_converter c;
  Sof loom = l2ptest::random_sof("LM0896J84", 4);
  ASSERT_EQ(load(&c, {put_sof("l.sof", loom)}, L2P_FORMAT_POF), L2P_OK);
  // Families 6 and 12: 12 + 8 ones, 0x46, the count recoded pair by pair
  // (0,1,2,3 -> 3,1,0,2), four ones.
  std::uint8_t buf[7] = {};
  std::int64_t pos = 0;
  ASSERT_EQ(l2p_make_plc_block(c.devices, buf, &pos, 0x1B /* pairs 3,2,1,0 */), L2P_OK);
  EXPECT_EQ(pos, 7);
  const std::uint64_t v = std::uint64_t{buf[0]} | std::uint64_t{buf[1]} << 8 | std::uint64_t{buf[2]} << 16 |
                          std::uint64_t{buf[3]} << 24 | std::uint64_t{buf[4]} << 32 | std::uint64_t{buf[5]} << 40 |
                          std::uint64_t{buf[6]} << 48;
  EXPECT_EQ(v & 0xFFFFF, 0xFFFFFu);
  EXPECT_EQ((v >> 20) & 0xFF, 0x46u);
  EXPECT_EQ((v >> 28) & 0xFFFFFF, 0xFFFF00u | 0xD2u) << "pairs 3,2,1,0 become 2,0,1,3; higher zero pairs give 3";
  EXPECT_EQ(v >> 52, 0xFu);
  // Family 16 in POF output: the low 25 bits of the count, most significant
  // first, then seven ones.
  l2p_converter w;
  ASSERT_EQ(load(&w, {put_sof("w.sof", l2ptest::random_sof("WV1064Q100", 5))}, L2P_FORMAT_POF), L2P_OK);
  std::uint8_t b16[4] = {};
  pos = 0;
  const std::uint32_t count = 0x1234567;
  ASSERT_EQ(l2p_make_plc_block(w.devices, b16, &pos, count), L2P_OK);
  EXPECT_EQ(pos, 4);
  for (int k = 0; k < 25; ++k) EXPECT_EQ((b16[k / 8] >> (k % 8)) & 1, static_cast<int>((count >> (24 - k)) & 1)) << k;
  for (int k = 25; k < 32; ++k) EXPECT_EQ((b16[k / 8] >> (k % 8)) & 1, 1);
  // Outside POF output family 16 has no PLC block.
  l2p_converter h;
  ASSERT_EQ(load(&h, {put_sof("w.sof", l2ptest::random_sof("WV1064Q100", 5))}, L2P_FORMAT_HEX), L2P_OK);
  EXPECT_EQ(l2p_dev_file_section_bit_count(h.devices, L2P_SECTION_PLC), 0);
}

TEST_F(ConvertTest, BadSofsAreRefusedWithTheirStatus) {
  const Sof good = l2ptest::random_sof("LM0896J84", 6);
  auto bytes_of = [](Sof s) { return l2ptest::sof_bytes(s); };
  std::vector<std::uint8_t> bad_crc = bytes_of(good);
  bad_crc[bad_crc.size() - 12] ^= 1;  // a data byte
  Sof two_devices = good;
  two_devices.devices = 2;
  Sof no_device = good;
  no_device.devices = 0;
  Sof wrong_bits = good;
  wrong_bits.bits -= 281;
  Sof unknown = good;
  unknown.part = "NOSUCHPART";
  Sof loom_tag19 = good;
  loom_tag19.tag19 = 0x11;  // a Loom part's tag-19 packet holds no byte
  Sof weave = l2ptest::random_sof("WV1064Q100", 6);
  weave.tag19 = 0x11;
  Sof odd_option = good;
  odd_option.opt = 0x123456;
  odd_option.opt_bytes = 3;
  Sof short_option = good;
  short_option.opt = 0x1234;
  short_option.opt_bytes = 2;
  Sof zero_crc = good;
  zero_crc.zero_crc = true;
  std::vector<std::uint8_t> zero_crc_bytes = bytes_of(zero_crc);
  zero_crc_bytes[zero_crc_bytes.size() - 12] ^= 1;  // a zero CRC value is not checked
  std::vector<std::uint8_t> truncated = bytes_of(good);
  truncated.resize(truncated.size() - 30);
  std::vector<std::uint8_t> long_packet = bytes_of(good);
  long_packet[14] = 0xFF;  // the creator packet's length points past the end
  long_packet[15] = 0xFF;
  std::vector<std::uint8_t> pof_header = bytes_of(good);
  {
    ge_pof_image p;
    p.begin(GE_FT_POF, 1);
    std::copy(p.bytes.begin(), p.bytes.begin() + 8, pof_header.begin());
  }
  struct Case { const char* what; std::vector<std::uint8_t> bytes; int status; };
  const Case cases[] = {
      {"good", bytes_of(good), L2P_OK},
      {"zero CRC value", zero_crc_bytes, L2P_OK},
      {"empty", {}, L2P_SOF_READ},
      {"CRC mismatch", bad_crc, L2P_SOF_CRC},
      {"two device packets", bytes_of(two_devices), L2P_SOF_BAD},
      {"no device packet", bytes_of(no_device), L2P_SOF_BAD},
      {"bit count differs from the control file", bytes_of(wrong_bits), L2P_SOF_BAD},
      {"unknown part", bytes_of(unknown), L2P_PART_UNKNOWN},
      {"truncated", truncated, L2P_SOF_BAD},
      {"packet length past the end", long_packet, L2P_SOF_BAD},
      {"not an SOF", pof_header, L2P_SOF_BAD},
      {"tag 19 of the wrong length", bytes_of(loom_tag19), L2P_SOF_BAD},
      {"tag 19 of the right length", bytes_of(weave), L2P_OK},
      {"3-byte option register", bytes_of(odd_option), L2P_SOF_BAD},
      {"2-byte option register", bytes_of(short_option), L2P_OK},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string path = put("x.sof", k.bytes);
    EXPECT_EQ(convert({path}, dir + "/x.rbf", L2P_FORMAT_RBF), k.status);
  }
  EXPECT_EQ(convert({dir + "/missing.sof"}, dir + "/x.rbf", L2P_FORMAT_RBF), L2P_SOF_READ);
  EXPECT_EQ(convert({L2P_NEW_CONFIGURATION, L2P_NEW_CONFIGURATION}, dir + "/x.rbf", L2P_FORMAT_RBF), L2P_NO_SOF);
}

TEST_F(ConvertTest, SeparatorsStartConfigurations) {
  const std::string a = put_sof("a.sof", l2ptest::random_sof("LT0032J44", 1));
  l2p_converter c;
  ASSERT_EQ(load(&c, {a, L2P_NEW_CONFIGURATION, a, a}, L2P_FORMAT_HEX), L2P_OK);
  std::vector<int> flags;
  for (l2p_device* d = c.devices; d; d = d->next) flags.push_back(d->new_configuration);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0}));
}

// --- The bitstream in memory --------------------------------------------------

std::vector<std::uint8_t> flatten(l2p_chunk* k) {
  std::vector<std::uint8_t> out;
  for (; k; k = k->next) {
    EXPECT_EQ(k->size, L2P_CHUNK_BYTES);
    out.insert(out.end(), k->data, k->data + k->size);
  }
  return out;
}

TEST_F(ConvertTest, BitstreamOfOneLoomDevice) {
  const std::string a = put_sof("a.sof", l2ptest::random_sof("LM0896J84", 8));
  const char* names[] = {a.c_str()};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 99, word = 99;
  ASSERT_EQ(l2p_generate_bitstream(names, 1, &first, &bits, &word), L2P_OK);
  EXPECT_EQ(word, 0u);
  const std::vector<std::uint8_t> stream = flatten(first);
  l2p_free_bitstream(&first);
  l2p_converter c;
  ASSERT_EQ(load(&c, {a}, L2P_FORMAT_BITSTREAM), L2P_OK);
  const std::uint32_t size = static_cast<std::uint32_t>(c.devices->config_size());
  EXPECT_EQ(bits, 8 * (7 + size));
  EXPECT_EQ(plc_count_6(stream.data()), bits);
  EXPECT_TRUE(std::equal(c.devices->config_data.begin(), c.devices->config_data.end(), stream.begin() + 7));
  EXPECT_TRUE(std::all_of(stream.begin() + 7 + size, stream.end(), [](std::uint8_t b) { return b == 0xFF; }));
}

TEST_F(ConvertTest, BitstreamOfTwoConfigurationsWithPadding) {
  const std::string a = put_sof("a.sof", l2ptest::random_sof("LT0032J44", 9));
  const std::string b = put_sof("b.sof", l2ptest::random_sof("LT0032J44", 10));
  l2p_converter c;
  ASSERT_EQ(load(&c, {a}, L2P_FORMAT_BITSTREAM), L2P_OK);
  const std::uint32_t size = static_cast<std::uint32_t>(c.devices->config_size());
  for (int pad : {0, 4}) {
    SCOPED_TRACE(pad);
    l2p_n_pad_bytes = pad;
    const char* names[] = {a.c_str(), L2P_NEW_CONFIGURATION, b.c_str()};
    l2p_chunk* first = nullptr;
    std::uint32_t bits = 0;
    ASSERT_EQ(l2p_generate_bitstream(names, 3, &first, &bits, nullptr), L2P_OK);
    const std::vector<std::uint8_t> s = flatten(first);
    l2p_free_bitstream(&first);
    const std::uint32_t one = 7 + size;
    EXPECT_EQ(bits, 8 * (2 * one + 2 * static_cast<std::uint32_t>(pad)));
    EXPECT_EQ(plc_count_6(s.data()), 8 * one) << "the first configuration's own bits";
    const std::size_t second = one + static_cast<std::size_t>(pad);
    for (std::size_t k = one; k < second; ++k) EXPECT_EQ(s[k], 0xFF);
    EXPECT_EQ(plc_count_6(s.data() + second), 8 * (one + 2 * static_cast<std::uint32_t>(pad)))
        << "padding before it and the final padding run";
  }
}

TEST_F(ConvertTest, BitstreamOfWeaveHasNoPlcAndEndsAtTheLastCrc) {
  const std::string a = put_sof("a.sof", l2ptest::random_sof("WV1064Q100", 11));
  const char* names[] = {a.c_str()};
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0;
  ASSERT_EQ(l2p_generate_bitstream(names, 1, &first, &bits, nullptr), L2P_OK);
  const std::vector<std::uint8_t> s = flatten(first);
  l2p_free_bitstream(&first);
  l2p_converter c;
  ASSERT_EQ(load(&c, {a}, L2P_FORMAT_BITSTREAM), L2P_OK);
  const std::uint32_t without_post = static_cast<std::uint32_t>(c.devices->config_size()) - 2;
  EXPECT_EQ(bits, 8 * without_post - (8 * 43 - 334 - 9));
  EXPECT_TRUE(std::equal(c.devices->config_data.begin(), c.devices->config_data.begin() + without_post, s.begin()));
}

TEST_F(ConvertTest, BitstreamPiecesNeverStraddleChunks) {
  // 723-bit frames of 92 bytes: a configuration longer than one chunk.
  const std::string a = put_sof("a.sof", l2ptest::random_sof("WZ0112Q240", 12));
  std::vector<std::string> names(320, a);
  std::vector<const char*> p;
  for (auto& n : names) p.push_back(n.c_str());
  l2p_chunk* first = nullptr;
  std::uint32_t bits = 0;
  ASSERT_EQ(l2p_generate_bitstream(p.data(), static_cast<int>(p.size()), &first, &bits, nullptr), L2P_OK);
  int chunks = 0;
  for (l2p_chunk* k = first; k; k = k->next) ++chunks;
  const std::vector<std::uint8_t> s = flatten(first);
  l2p_free_bitstream(&first);
  EXPECT_GT(chunks, 1);
  l2p_converter c;
  ASSERT_EQ(load(&c, {a}, L2P_FORMAT_BITSTREAM), L2P_OK);
  const std::vector<std::uint8_t>& dev = c.devices->config_data;
  EXPECT_TRUE(std::equal(dev.begin(), dev.end(), s.begin()));
  // The second chunk begins with a whole piece: a frame or a postamble of
  // the device layout, never the middle of one.
  const std::size_t second = L2P_CHUNK_BYTES;
  const bool starts_piece = std::equal(dev.begin() + 92, dev.begin() + 184, s.begin() + static_cast<std::ptrdiff_t>(second)) ||
                            std::equal(dev.begin() + 184, dev.begin() + 276, s.begin() + static_cast<std::ptrdiff_t>(second)) ||
                            std::equal(dev.begin(), dev.begin() + 92, s.begin() + static_cast<std::ptrdiff_t>(second)) ||
                            std::equal(dev.end() - 2, dev.end(), s.begin() + static_cast<std::ptrdiff_t>(second));
  EXPECT_TRUE(starts_piece);
}

}  // namespace
