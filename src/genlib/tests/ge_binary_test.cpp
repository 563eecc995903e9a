// Little-endian binary fields on stdio streams, and byte swapping.
#include "genlib/ge_binary.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes through a memory stream and returns the bytes written.
template <typename Fn>
Bytes write_bytes(Fn&& fn) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* fp = open_memstream(&data, &size);
  fn(fp);
  std::fclose(fp);
  Bytes out(data, data + size);
  std::free(data);
  return out;
}

// A read stream over bytes (kept alive by the caller).
std::FILE* read_stream(Bytes& bytes) {
  static std::uint8_t dummy = 0;
  return fmemopen(bytes.empty() ? &dummy : bytes.data(), bytes.size(), "rb");
}

TEST(GeBinary, WritersStoreLowByteFirst) {
  struct Case {
    int (*put)(std::FILE*, int);
    int value;
    Bytes expected;
  } cases[] = {
      {ge_put_byte, 0x1234, {0x34}},
      {ge_put_char, -1, {0xFF}},
      {ge_put_sbyte, -128, {0x80}},
      {ge_put_word, 0x1234, {0x34, 0x12}},
      {ge_put_sword, -2, {0xFE, 0xFF}},
      {ge_put_word, 0x12345678, {0x78, 0x56}},
      {ge_put_dword, 0x12345678, {0x78, 0x56, 0x34, 0x12}},
      {ge_put_sdword, -2, {0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    int result = 0;
    Bytes got = write_bytes([&](std::FILE* fp) { result = c.put(fp, c.value); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(got, c.expected) << "value " << c.value;
  }
}

TEST(GeBinary, ReadersAssembleLowByteFirstOnAnyHost) {
  struct Case {
    int (*get)(std::FILE*);
    Bytes bytes;
    int expected;
  } cases[] = {
      {ge_get_byte, {0xFE}, 254},
      {ge_get_char, {0xFE}, -2},
      {ge_get_sbyte, {0x7F}, 127},
      {ge_get_word, {0xFE, 0xFF}, 65534},
      {ge_get_sword, {0xFE, 0xFF}, -2},
      {ge_get_sword, {0x00, 0x80}, -32768},
      {ge_get_dword, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
      {ge_get_sdword, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
      // Past the end a byte counts as 0xFF.
      {ge_get_byte, {}, 255},
      {ge_get_char, {}, -1},
      {ge_get_word, {0x34}, 0xFF34},
      {ge_get_dword, {0x01, 0x02}, static_cast<int>(0xFFFF0201u)},
  };
  for (Case& c : cases) {
    std::FILE* fp = read_stream(c.bytes);
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(c.get(fp), c.expected) << "bytes " << c.bytes.size();
    std::fclose(fp);
  }
}

TEST(GeBinary, RoundTripOfMixedFields) {
  Bytes file = write_bytes([](std::FILE* fp) {
    ge_put_byte(fp, 200);
    ge_put_sword(fp, -12345);
    ge_put_word(fp, 54321);
    ge_put_dword(fp, static_cast<int>(0xDEADBEEFu));
    ge_put_char(fp, -7);
  });
  ASSERT_EQ(file.size(), 10u);
  std::FILE* fp = read_stream(file);
  EXPECT_EQ(ge_get_byte(fp), 200);
  EXPECT_EQ(ge_get_sword(fp), -12345);
  EXPECT_EQ(ge_get_word(fp), 54321);
  EXPECT_EQ(static_cast<unsigned>(ge_get_dword(fp)), 0xDEADBEEFu);
  EXPECT_EQ(ge_get_char(fp), -7);
  EXPECT_EQ(std::fgetc(fp), EOF);
  std::fclose(fp);
}

// A stream that accepts `room` bytes, then fails every write (unbuffered, so
// each byte reaches it at once).
struct LimitedSink {
  std::size_t room;
  Bytes written;
};

ssize_t limited_write(void* cookie, const char* buf, std::size_t size) {
  auto* sink = static_cast<LimitedSink*>(cookie);
  if (sink->room == 0) return -1;
  std::size_t n = std::min(size, sink->room);
  sink->written.insert(sink->written.end(), buf, buf + n);
  sink->room -= n;
  return static_cast<ssize_t>(n);
}

TEST(GeBinary, WriterStopsAtTheFirstByteThatFails) {
  LimitedSink sink{1, {}};
  cookie_io_functions_t io{nullptr, limited_write, nullptr, nullptr};
  std::FILE* fp = fopencookie(&sink, "w", io);
  ASSERT_NE(fp, nullptr);
  std::setvbuf(fp, nullptr, _IONBF, 0);
  EXPECT_EQ(ge_put_dword(fp, 0x12345678), 0);
  EXPECT_EQ(sink.written, Bytes{0x78});
  std::fclose(fp);
}

TEST(GeSwapBytes, ReversesInPlace) {
  struct Case {
    Bytes in;
    int length;
    Bytes out;
  } cases[] = {
      {{1, 2, 3, 4}, 4, {4, 3, 2, 1}}, {{1, 2, 3}, 3, {3, 2, 1}}, {{1, 2}, 2, {2, 1}},
      {{1, 2}, 1, {1, 2}},             {{1, 2}, 0, {1, 2}},
  };
  for (Case& c : cases) {
    EXPECT_EQ(ge_swap_bytes(c.in.data(), c.length), c.in.data());
    EXPECT_EQ(c.in, c.out) << "length " << c.length;
  }
  EXPECT_EQ(ge_swap_bytes(nullptr, 4), nullptr);
}

}  // namespace
