// CRC-16/X-25 and file-name extensions.
#include "genlib/ge_crc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_cpu.h"
#include "genlib/ge_string.h"

namespace {

unsigned short crc_of(const void* data, std::size_t length) {
  unsigned short crc;
  ge_crc_init(&crc);
  ge_crc_update(&crc, data, length);
  return ge_crc_get_value(&crc);
}

// The checksum as the bitwise definition gives it, to check the fast form.
unsigned short reference_crc(const std::uint8_t* data, std::size_t length) {
  std::uint16_t reg = 0xFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      bool in = (data[i] >> bit) & 1;
      bool low = reg & 1;
      reg = static_cast<std::uint16_t>(reg >> 1);
      if (in != low) reg ^= 0x8408;
    }
  }
  return static_cast<unsigned short>(reg ^ 0xFFFF);
}

// The loader's table of processor features picks the fast forms; it must give
// the answers of the compiler's own probe, or a processor without a feature
// would run its instructions (or one with it would never use them).
TEST(GeCpu, FeaturesAgreeWithTheCompilersProbe) {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  EXPECT_EQ(ge_cpu_has_avx2(), __builtin_cpu_supports("avx2") != 0);
  EXPECT_EQ(ge_cpu_has_pclmul(), __builtin_cpu_supports("pclmul") != 0);
#else
  EXPECT_FALSE(ge_cpu_has_avx2());
  EXPECT_FALSE(ge_cpu_has_pclmul());
#endif
}

TEST(GeCrc, KnownValues) {
  EXPECT_EQ(crc_of("123456789", 9), 0x906E);
  EXPECT_EQ(crc_of("", 0), 0x0000);
  std::uint8_t all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i * 7 + 3);
  for (std::size_t n : {1u, 2u, 17u, 256u}) EXPECT_EQ(crc_of(all, n), reference_crc(all, n)) << n;
}

// Runs of 64 bytes and more are folded sixteen bytes at a time: every
// length around the steps of the folding, at every offset from an aligned
// start, pieces fed one after another, and a register other than the
// initial one entering a folded run.
TEST(GeCrc, LongRunsMatchTheBitwiseDefinition) {
  std::vector<std::uint8_t> data(5000);
  std::uint32_t x = 99;
  for (std::uint8_t& b : data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 16);
  for (std::size_t offset : {0u, 1u, 3u, 8u, 15u})
    for (std::size_t n : {63u, 64u, 65u, 79u, 80u, 81u, 127u, 128u, 129u, 143u, 144u, 1000u, 4099u})
      EXPECT_EQ(crc_of(data.data() + offset, n), reference_crc(data.data() + offset, n))
          << offset << " " << n;
  unsigned short crc;
  ge_crc_init(&crc);
  ge_crc_update(&crc, data.data(), 5);
  ge_crc_update(&crc, data.data() + 5, 700);
  ge_crc_update(&crc, data.data() + 705, 64);
  ge_crc_update(&crc, data.data() + 769, 4231);
  EXPECT_EQ(ge_crc_get_value(&crc), reference_crc(data.data(), data.size()));
  const std::vector<std::uint8_t> zeros(200, 0);
  EXPECT_EQ(crc_of(zeros.data(), zeros.size()), reference_crc(zeros.data(), zeros.size()));
}

TEST(GeCrc, GetValueLeavesTheRegister) {
  unsigned short crc;
  ge_crc_init(&crc);
  EXPECT_EQ(crc, 0xFFFF);
  ge_crc_update(&crc, "12345", 5);
  unsigned short before = crc;
  ge_crc_get_value(&crc);
  EXPECT_EQ(crc, before);
  ge_crc_update(&crc, "6789", 4);  // piecewise equals whole
  EXPECT_EQ(ge_crc_get_value(&crc), 0x906E);
}

TEST(GeCrc, EndianUpdateFeedsLeastSignificantByteFirst) {
  struct Case {
    std::uint32_t value;
    int size;
    std::uint8_t bytes[4];
  } cases[] = {
      {0x1234, 2, {0x34, 0x12}},
      {0x12345678, 4, {0x78, 0x56, 0x34, 0x12}},
      {0xAB, 1, {0xAB}},
  };
  for (const Case& c : cases) {
    unsigned short a, b;
    ge_crc_init(&a);
    ge_crc_init(&b);
    ge_crc_update(&a, "x", 1);  // mixed with plain updates
    ge_crc_update(&b, "x", 1);
    if (c.size == 1) {
      std::uint8_t v = static_cast<std::uint8_t>(c.value);
      ge_crc_endian_update(&a, &v, 1);
    } else if (c.size == 2) {
      std::uint16_t v = static_cast<std::uint16_t>(c.value);
      ge_crc_endian_update(&a, &v, 2);
    } else {
      std::uint32_t v = c.value;
      ge_crc_endian_update(&a, &v, 4);
    }
    ge_crc_update(&b, c.bytes, static_cast<std::size_t>(c.size));
    EXPECT_EQ(ge_crc_get_value(&a), ge_crc_get_value(&b)) << std::hex << c.value;
  }
}

TEST(GeExtensions, AddExtReplacesOrAppends) {
  struct Case {
    const char* path;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/p/design.tdf", "rpt", "/p/design.rpt"},
      {"/p/design.tdf", ".rpt", "/p/design.rpt"},
      {"/p/design", "rpt", "/p/design.rpt"},
      {"design.tdf", "snf", "design.snf"},
      {"/p.q/design", "tdf", "/p.q/design.tdf"},
      {"/p/design.old.tdf", "acf", "/p/design.old.acf"},
  };
  for (const Case& c : cases) {
    char path[1024];
    ge_strncpy(path, c.path, sizeof path);
    EXPECT_EQ(ge_add_ext(path, c.ext), path);
    EXPECT_STREQ(path, c.expected) << c.path << " + " << c.ext;
  }
}

TEST(GeExtensions, AddDefaultExtOnlyWithoutExtension) {
  struct Case {
    const char* path;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"/p/design.tdf", "gdf", "/p/design.tdf"},
      {"/p/design", "tdf", "/p/design.tdf"},
      {"design", ".tdf", "design.tdf"},
      {"/p.q/design", "tdf", "/p.q/design.tdf"},
  };
  for (const Case& c : cases) {
    char path[1024];
    ge_strncpy(path, c.path, sizeof path);
    EXPECT_EQ(ge_add_default_ext(path, c.ext), path);
    EXPECT_STREQ(path, c.expected) << c.path << " + " << c.ext;
  }
}

TEST(GeExtensions, LongPathStaysInsideItsBuffer) {
  char path[1024];
  std::string long_path = "/" + std::string(1015, 'd') + "/name";
  ge_strncpy(path, long_path.c_str(), sizeof path);
  ge_add_ext(path, "tdf");
  EXPECT_LT(std::strlen(path), sizeof path);
}

}  // namespace
