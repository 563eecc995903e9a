// Parts for the SVF writer's tests, fuzz target and benchmark: a part table
// with the installed Slate parts (types 114 and 127) and Basalt part (type
// 62) and a test-only Basalt part of type 63 (no silicon-ID chain); their
// control-file blocks as devgen lays them out (array, exception, silicon-ID
// and security fields, parameter records, silicon-ID values, JEDEC maps of
// kinds 0, 2, 4, 8 and 256), for variants the tests build; and POFs whose
// data packet carries the fuses.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "devgen/devgen_svf_rules.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"

namespace svftest {

// The control-file block and its tables: devgen's layout rules, which
// install the same blocks for the installed parts.
using Field = devgen::SvfField;
using MapEntry = devgen::SvfMapEntry;
using Except = devgen::SvfExcept;
using Block = devgen::SvfBlock;

inline void be16(std::vector<std::uint8_t>* b, unsigned v) {
  b->push_back(static_cast<std::uint8_t>(v >> 8));
  b->push_back(static_cast<std::uint8_t>(v));
}
inline void be32(std::vector<std::uint8_t>* b, std::uint32_t v) {
  be16(b, v >> 16);
  be16(b, v & 0xFFFF);
}

// A parameter record: the flag word at byte 218 and the word at byte 216.
inline std::vector<std::uint8_t> param(unsigned flags, unsigned word216 = 0) {
  return devgen::svf_param(flags, word216);
}

// The block's bytes (header and tables); `more` marks a following block.
inline std::vector<std::uint8_t> block_bytes(const Block& k, bool more) { return devgen::svf_block_bytes(k, more); }

inline std::vector<std::uint8_t> pcf_bytes(const std::vector<Block>& blocks) {
  std::vector<std::uint8_t> b = {'P', 'C', 'F', 0, 0, 0, 0, 14};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::vector<std::uint8_t> k = block_bytes(blocks[i], i + 1 < blocks.size());
    b.insert(b.end(), k.begin(), k.end());
  }
  return b;
}

// The entry that carries every fuse in the POF's data packet.
inline Field fuse_entry(std::uint32_t fuses) { return devgen::svf_fuse_entry(fuses); }

// ---- Slate and Basalt parts --------------------------------------------------------
inline int slate_labs(int type) { return static_cast<int>(devgen::svf_slate_labs(type)); }
inline Block slate_block(int type) { return devgen::svf_slate_block(type); }
// Every Basalt test part has the 4-row layout of type 62.
inline Block basalt_block(int) { return devgen::svf_basalt_block(); }

// The device architecture the JEDEC converters read for a test part: a
// 16-bit array, no architecture records and no JEDEC groups, so that the
// part's fuses are exactly those its data packet carries; fuse lines of 64.
inline std::vector<std::uint8_t> daf_bytes(std::uint32_t fuses) {
  std::vector<std::uint8_t> b = {'D', 'A', 'F', 0, 0, 0, 0, 14};
  auto put = [&](std::int32_t v) { be32(&b, static_cast<std::uint32_t>(v)); };
  // total_bits .. bit_mask, in the header's order.
  const std::int32_t header[35] = {15, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 0, 0, 0, 0, 16, 0, 0, 0,
                                   static_cast<std::int32_t>(fuses), 0, 0, 0, 0, 0, 0xFFFF, 0, 0, 0, 0, 0, 1, 0, 4, 15};
  for (std::int32_t v : header) put(v);
  for (int record = 0; record < 2; ++record)  // arch1 and arch2: one empty record each
    for (int k = 0; k < 15; ++k) put(0);
  for (int k = 0; k < 4 + 8 + 2 + 10 + 2 + 5; ++k) put(0);  // groups, oe pins, the per-object tables
  for (int k = 0; k < 16; ++k) put(1 << k);                  // bit_tab
  return b;
}

// ---- The part table --------------------------------------------------------------
struct PartRow {
  const char* name;
  const char* generic;
  int type, family;
  const char* ddf;  // the installed description copied under the generic name
};
// SL2114J68, SL2127J68 and BS2062J44 are installed parts; their installed
// control files hold the blocks above (a test checks it byte for byte).
inline const PartRow kParts[] = {
    {"SL2114J68", "SL2114", 114, 2, "SL2114"}, {"SL2127J68", "SL2127", 127, 2, "SL2127"},
    {"BS2062J44", "BS2062", 62, 10, "BS2062"}, {"BS2063J44", "BS2063", 63, 10, "BS1064"},
    {"LM0896J84", "LM0896", 64, 6, "LM0896"},  {"SL2064J68", "SL2064", 8, 2, "SL2064"},
};
// Parts whose installed control and architecture files are used as they are.
inline bool installed_part(const PartRow& p) { return std::string(p.generic) == p.ddf; }

inline bool is_slate(int type) { return type >= 113 && type <= 128; }
inline Block block_of(int type) { return is_slate(type) ? slate_block(type) : basalt_block(type); }

inline bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Makes `dir` the program directory: the part table of kParts, their
// control files and device descriptions (copied from `installed`, the
// build's program directory).
inline bool set_up_parts(const std::string& dir, const std::string& installed) {
  std::string table = std::to_string(std::size(kParts)) + "\n";
  for (const PartRow& p : kParts) {
    table += std::string(p.name) + " " + p.generic + " - " + std::to_string(p.type) + " 2 " + p.generic +
             " 0 0 1 1 0 0 " + std::to_string(p.family) + "\n";
    std::error_code ec;
    std::filesystem::copy_file(installed + "/" + p.ddf + ".ddf", dir + "/" + p.generic + ".ddf",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return false;
    if (installed_part(p)) {
      for (const char* ext : {".pcf", ".daf"})
        std::filesystem::copy_file(installed + "/" + p.generic + ext, dir + "/" + p.generic + ext,
                                   std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) return false;
    } else {
      const Block b = block_of(p.type);
      if (!write_file(dir + "/" + p.generic + ".pcf", pcf_bytes({b})) ||
          !write_file(dir + "/" + p.generic + ".daf", daf_bytes(b.fuse_count())))
        return false;
    }
  }
  ge_free_part_and_family_info();
  if (ge_parse_part_and_family_info(table.c_str(), table.size()) != 1) return false;
  ge_set_exe_path((dir + "/quellis").c_str());
  return true;
}

// ---- Object files ------------------------------------------------------------------
// A POF of the part: creator, device, the security packet, one tag-17
// packet of the fuses (bit n of the data is fuse n) and the CRC.
struct Pof {
  std::string part;
  std::vector<std::uint8_t> fuses;  // one bit a fuse
  std::uint32_t fuse_count = 0;
  int security = 0;
  bool data_flag = true;
  bool with_data = true;  // without: a tag-6 packet of one fuse in its place
  int devices = 1;
};

inline std::vector<std::uint8_t> pof_bytes(const Pof& p) {
  ge_pof_image f;
  f.begin(GE_FT_POF, static_cast<std::uint32_t>(p.devices + 4));
  f.text_packet(1, "svf test writer");
  for (int k = 0; k < p.devices; ++k) f.text_packet(2, p.part);
  f.packet(5, 2);
  f.u16(static_cast<unsigned>(p.security));
  if (!p.with_data) {
    f.packet(6, 9);
    for (unsigned v : {0u, 0u, 1u, 0u}) f.u16(v);
    f.u8(1);
  } else {
    f.packet(17, static_cast<std::uint32_t>(12 + p.fuses.size()));
    f.u32(0);
    f.u16(0);
    f.u32(p.fuse_count);
    f.u16(p.data_flag ? 1 : 0);
    f.data(p.fuses.data(), p.fuses.size());
  }
  f.finish();
  return f.bytes;
}

// Pseudo-random fuses of a part's full count; for Slate parts the bit that
// keeps the JTAG port usable (the 17th-last) is set.
inline Pof random_pof(const char* part, int type, unsigned seed) {
  Pof p;
  p.part = part;
  p.fuse_count = block_of(type).fuse_count();
  p.fuses.resize((p.fuse_count + 7) / 8);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : p.fuses) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  const std::uint32_t jtag = p.fuse_count - 17;
  p.fuses[jtag / 8] = static_cast<std::uint8_t>(p.fuses[jtag / 8] | (1u << (jtag % 8)));
  return p;
}

// Plays an SVF file on OpenOCD's dummy adapter; 0 when every statement
// parsed (mismatches against the dummy's TDO do not count).
inline int play_on_openocd(const std::string& svf) {
  const std::string command = "cd '" + std::filesystem::path(svf).parent_path().string() +
                              "' && openocd -c 'adapter driver dummy' -c 'jtag newtap chip tap -irlen 10' -c init "
                              "-c 'svf " + svf + " -quiet -ignore_error' -c shutdown > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace svftest
