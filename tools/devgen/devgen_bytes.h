// devgen: a big-endian byte buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devgen {

// Builds binary data by appending each number high byte first, whatever the host's own byte order.
// put16 and put32 instead overwrite bytes appended earlier and leave the size as it was.
struct Bytes {
  std::vector<unsigned char> data;
  std::size_t size() const { return data.size(); }
  void u8(unsigned v) { data.push_back(static_cast<unsigned char>(v)); }
  // Keeps the low 16 bits in two's complement: -2 is stored as FF FE, and 65537 as 00 01.
  void i16(int v) {
    u8((static_cast<unsigned>(v) >> 8) & 0xFF);
    u8(static_cast<unsigned>(v) & 0xFF);
  }
  void u32(std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) u8((v >> s) & 0xFF);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void zeros(std::size_t n) { data.insert(data.end(), n, 0); }
  // A NUL-padded text field of n bytes.
  void text(const std::string& s, std::size_t n) {
    // Text longer than n is cut, and text of n bytes or more gets no closing NUL.
    for (std::size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
  }
  void append(const Bytes& b) { data.insert(data.end(), b.data.begin(), b.data.end()); }
  // Both bytes must already exist: at + 2 may not exceed size().
  void put16(std::size_t at, int v) {
    data[at] = static_cast<unsigned char>((static_cast<unsigned>(v) >> 8) & 0xFF);
    data[at + 1] = static_cast<unsigned char>(static_cast<unsigned>(v) & 0xFF);
  }
  void put32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<unsigned char>((v >> (24 - 8 * i)) & 0xFF);
  }
  // The 8-byte program file header: extension in 6 bytes, version big-endian.
  void header(const std::string& ext, int version) {
    text(ext, 6);
    i16(version);
  }
};

}  // namespace devgen
