// SOFs for the converter's tests, fuzz target and benchmark: a part table
// of look-up-table parts and configuration EPROMs, their control files
// written into a program directory, and an SOF packet writer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"

namespace l2ptest {

// name, generic, generic type, family, configuration bits (or EPROM size words)
struct PartRow {
  const char* name;
  int type, family;
  unsigned size_hi, size_lo;  // the control file's size record
};

inline const PartRow kParts[] = {
    {"LM0896J84", 34, 6, 0, 281 * 6},      // 281/37 frames
    {"LT0032J44", 32, 12, 0, 177 * 4},     // 177/24
    {"LH0044J44", 44, 12, 0, 363 * 3},     // 363/47
    {"WV1064Q100", 96, 16, 0, 334 * 5},    // 334/43
    {"WX0100Q208", 100, 16, 0, 478 * 2},   // 478/61
    {"WZ0112Q240", 112, 16, 0, 723 * 2},   // 723/92
    {"SPA", 49, 7, 0, 8 * 512},            // Spindle-a: a bit count, 512 bytes
    {"SPB", 50, 7, 2, 128},                // Spindle-b: 2 x 128 = 256 bytes
    {"SPC", 51, 7, 4, 128},
};

inline std::uint32_t config_bits(const char* part) {
  for (const PartRow& p : kParts)
    if (std::strcmp(p.name, part) == 0) return p.size_hi * 65536u + p.size_lo;
  return 0;
}

inline void be16(std::vector<std::uint8_t>* b, unsigned v) {
  b->push_back(static_cast<std::uint8_t>(v >> 8));
  b->push_back(static_cast<std::uint8_t>(v));
}
inline void be32(std::vector<std::uint8_t>* b, std::uint32_t v) {
  be16(b, v >> 16);
  be16(b, v & 0xFFFF);
}

// A control file whose first entry is the size record.
inline bool write_pcf(const std::string& path, unsigned hi, unsigned lo) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  if (ge_fwrite_header(f, GE_FT_PCF) != 0) {
    std::fclose(f);
    return false;
  }
  std::vector<std::uint8_t> b;
  be32(&b, 64);
  be16(&b, 1);
  for (int k = 0; k < 7; ++k) be16(&b, 0);
  be32(&b, 48);
  for (int k = 0; k < 5; ++k) be32(&b, 64);
  be32(&b, 0);
  for (unsigned v : {0u, 0u, lo, hi, 0u, 0x100u}) be16(&b, v);
  be32(&b, 0);
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

// The parts of an SOF; the data bits are little-endian in bit order.
struct Sof {
  std::string part;
  std::vector<std::uint8_t> data;
  std::uint32_t bits = 0;
  std::optional<std::uint32_t> opt;  // option register
  unsigned opt_bytes = 4;             // its packet's length
  std::optional<std::uint8_t> tag19;
  int devices = 1, creators = 1;
  bool zero_crc = false;
};

inline std::vector<std::uint8_t> sof_bytes(const Sof& s) {
  ge_pof_image p;
  const std::uint32_t packets = static_cast<std::uint32_t>(s.creators + s.devices) + 2 + (s.opt ? 1 : 0) + (s.tag19 ? 1 : 0);
  p.begin(GE_FT_SOF, packets);
  for (int k = 0; k < s.creators; ++k) p.text_packet(1, "test writer");
  for (int k = 0; k < s.devices; ++k) p.text_packet(2, s.part);
  p.packet(17, static_cast<std::uint32_t>(12 + s.data.size()));
  p.u32(0);
  p.u16(0);
  p.u32(s.bits);
  p.u16(0);
  p.data(s.data.data(), s.data.size());
  if (s.opt) {
    p.packet(18, s.opt_bytes);
    for (unsigned k = 0; k < s.opt_bytes; ++k) p.u8((*s.opt >> (8 * (k % 4))) & 0xFF);
  }
  if (s.tag19) {
    p.packet(19, 13);
    for (int k = 0; k < 12; ++k) p.u8(0);
    p.u8(*s.tag19);
  }
  if (s.zero_crc) {
    p.packet(8, 2);
    p.u16(0);
  } else {
    p.finish();
  }
  return p.bytes;
}

// Pseudo-random data of a part's full bit count (by default that of the
// test part table).
inline Sof random_sof(const char* part, unsigned seed, std::uint32_t bits = 0) {
  Sof s;
  s.part = part;
  s.bits = bits ? bits : config_bits(part);
  s.data.resize((s.bits + 7) / 8);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : s.data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return s;
}

// Loads the part table of kParts and writes their control files into dir,
// which becomes the program directory.
inline bool set_up_parts(const std::string& dir) {
  std::string table = std::to_string(std::size(kParts)) + "\n";
  for (const PartRow& p : kParts) {
    const std::string generic = std::string(p.name).substr(0, 6);
    table += std::string(p.name) + " " + generic + " - " + std::to_string(p.type) + " 2 " + generic +
             " 0 0 1 1 0 0 " + std::to_string(p.family) + "\n";
    if (!write_pcf(dir + "/" + generic + ".pcf", p.size_hi, p.size_lo)) return false;
  }
  if (ge_parse_part_and_family_info(table.c_str(), table.size()) != 1) return false;
  ge_set_exe_path((dir + "/quellis").c_str());
  return true;
}

}  // namespace l2ptest
