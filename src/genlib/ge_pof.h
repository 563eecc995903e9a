// Programming object files (POF) and SRAM object files (SOF) built in
// memory: the program file header, a 32-bit packet count, then packets of a
// 16-bit tag, a 32-bit length and the data, every number little-endian, and
// the CRC packet last.  The writers of the assembler and the JEDEC-to-POF
// converter lay their packets out with it and write the file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ge_pof_image {
  std::vector<std::uint8_t> bytes;

  // The program file header of file type 14 (POF) or 66 (SOF), then the
  // packet count.
  void begin(int file_type, std::uint32_t packets);
  void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
  void u16(unsigned v);
  void u32(std::uint32_t v);
  void data(const void* p, std::size_t n);
  // A packet's tag and length; its data follows.
  void packet(unsigned tag, std::uint32_t length);
  // A packet holding a text and its terminating zero byte.
  void text_packet(unsigned tag, const std::string& text);
  // The CRC packet: its tag and length, then the CRC-16/X-25 of every byte
  // before the CRC value.
  void finish();
};

// The release text the programming-file writers put after the program's
// name: its release-candidate form when the [system] setting FULL_VERSION
// is "on" (case ignored), else its release form.
const char* ge_pof_release_text();

// The CRC-16/X-25 of n bytes.
std::uint16_t ge_pof_crc(const std::uint8_t* p, std::size_t n);
