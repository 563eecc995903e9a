// Parts for the SVF writer's tests, fuzz target and benchmark: a part table
// with the installed Slate parts (types 114 and 127) and Basalt part (type
// 62), a test-only Basalt part of type 63 (no silicon-ID chain), their
// programming control files laid out as the SVF algorithms address the parts (array, exception, silicon-ID
// and security fields, parameter records, silicon-ID values, JEDEC maps of
// kinds 0, 2, 4, 8 and 256), and POFs whose data packet carries the fuses.
#pragma once

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pof.h"

namespace svftest {

struct Field {
  unsigned col, row, n_cols, n_rows, mask, flags;
};
struct MapEntry {
  unsigned col, row, count, mask, kind, list;
};
struct Except {
  unsigned col, row, mask;
};

// One control-file block.
struct Block {
  std::vector<Field> fields;
  std::vector<Except> excepts;
  std::vector<std::vector<std::uint8_t>> params;  // 232 bytes each
  std::vector<MapEntry> map;
  std::vector<std::uint16_t> lists;
  std::vector<std::uint16_t> sid_values;  // params x sid_words
  unsigned sid_words = 0;

  std::uint32_t fuse_count() const {
    std::uint32_t n = 0;
    for (const MapEntry& e : map) n += e.count;
    return n;
  }
};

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
  std::vector<std::uint8_t> p(232, 0);
  p[216] = static_cast<std::uint8_t>(word216 >> 8), p[217] = static_cast<std::uint8_t>(word216);
  p[218] = static_cast<std::uint8_t>(flags >> 8), p[219] = static_cast<std::uint8_t>(flags);
  return p;
}

// The block's bytes (header and tables); `more` marks a following block.
inline std::vector<std::uint8_t> block_bytes(const Block& k, bool more) {
  std::vector<std::uint8_t> t;  // tables after the header
  const std::uint32_t data = 48;
  for (const Field& f : k.fields) {
    for (unsigned v : {f.col, f.row, f.n_cols, f.n_rows, f.mask, f.flags}) be16(&t, v);
    be32(&t, 0);
  }
  const std::uint32_t sid = data + static_cast<std::uint32_t>(t.size());
  for (std::uint16_t v : k.sid_values) be16(&t, v);
  const std::uint32_t params = data + static_cast<std::uint32_t>(t.size());
  for (const auto& p : k.params) t.insert(t.end(), p.begin(), p.end());
  const std::uint32_t excepts = data + static_cast<std::uint32_t>(t.size());
  for (const Except& x : k.excepts) {
    for (unsigned v : {x.col, x.row, x.mask, 0u}) be16(&t, v);
    be32(&t, 0xFFFFFFFFu);
  }
  const std::uint32_t map = data + static_cast<std::uint32_t>(t.size());
  for (const MapEntry& e : k.map) {
    for (unsigned v : {e.col, e.row, e.count, e.mask}) be16(&t, v);
    be32(&t, e.list << 16 | e.kind);
  }
  const std::uint32_t lists = data + static_cast<std::uint32_t>(t.size());
  for (std::uint16_t v : k.lists) be16(&t, v);
  std::vector<std::uint8_t> b;
  be32(&b, 48 + static_cast<std::uint32_t>(t.size()));
  for (std::size_t v : {k.fields.size(), k.params.size(), k.excepts.size(), std::size_t{k.map.empty() ? 0u : 1u},
                        k.map.size(), std::size_t{k.sid_words}, k.lists.size()})
    be16(&b, static_cast<unsigned>(v));
  be16(&b, 0);
  for (std::uint32_t v : {data, sid, params, excepts, map, lists}) be32(&b, v);
  be32(&b, more ? 1 : 0);
  b.insert(b.end(), t.begin(), t.end());
  return b;
}

inline std::vector<std::uint8_t> pcf_bytes(const std::vector<Block>& blocks) {
  std::vector<std::uint8_t> b = {'P', 'C', 'F', 0, 0, 0, 0, 14};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::vector<std::uint8_t> k = block_bytes(blocks[i], i + 1 < blocks.size());
    b.insert(b.end(), k.begin(), k.end());
  }
  return b;
}

// The entry that carries every fuse in the POF's data packet.
inline Field fuse_entry(std::uint32_t fuses) { return {0, 0, fuses & 0xFFFF, fuses >> 16, 0, 0x100}; }

// ---- Slate parts -----------------------------------------------------------------
inline int slate_labs(int type) { return type == 127 ? 16 : 4; }
inline unsigned slate_last_column(int type) { return type == 127 ? 336 : 272; }  // base + 235
inline unsigned slate_run(int type) { return type == 127 ? 24 : 8; }
inline unsigned slate_sid_rows(int type) { return type == 127 ? 16 : 8; }

inline Block slate_block(int type) {
  const unsigned n = static_cast<unsigned>(slate_labs(type)), labs = (1u << n) - 1, last = slate_last_column(type);
  const unsigned k = slate_run(type);
  Block b;
  b.fields = {{0, 0, 1, slate_sid_rows(type), 0x00FF, 0x010},  // silicon ID
              {1, 0, 88, 80, labs, 0x040},                     // the 80-row columns
              {89, 0, 18, 16, labs, 0x040},                    // 89..106
              {107, 0, 1, 16, 0x0001, 0x020},                  // security bit
              {128, 0, last - 127, 16, labs, 0x040},           // 128..last
              {100, 4, 1, 2, 0x0003, 0x008}};                  // exception bits of column 100
  b.excepts = {{150, 3, 0x0001}};
  b.params = {param(0x0400), param(0)};
  b.sid_words = slate_sid_rows(type);
  for (unsigned r = 0; r < 2; ++r)
    for (unsigned v = 0; v < b.sid_words; ++v) b.sid_values.push_back(static_cast<std::uint16_t>((0x35 + 17 * v + r) & 0xFF));
  // Column 1 by a bit walk, columns 2..88 run down each column.
  b.map.push_back({1, 0, 80 * n, 1u << (n - 1), 8, 0});
  for (unsigned c = 2; c <= 88; ++c)
    for (unsigned l = 0; l < n; ++l) b.map.push_back({c, 0, 80, 1u << l, c == 2 ? 64u : 0u, 0});
  // 16-row columns: runs across columns; a Slate column run (kind 4) from
  // 129 and a column list from 129 + k.
  b.lists = {2, 5, 9, 3, 1, 2, 3};  // list 0: {5, 9}, list 1: {1, 2, 3}
  for (unsigned r = 0; r < 16; ++r)
    for (unsigned l = 0; l < n; ++l) {
      const unsigned m = 1u << l;
      b.map.push_back({89, r, 18, m, 2, 0});
      b.map.push_back({128, r, 1, m, 2, 0});
      b.map.push_back({129, r, k, m, 4, 0});
      b.map.push_back({129 + k, r, 4, m, 256, 1});
      b.map.push_back({133 + k, r, last - 132 - k, m, 2, 0});
    }
  b.fields.push_back(fuse_entry(b.fuse_count()));
  return b;
}

// ---- Basalt parts ----------------------------------------------------------------
inline constexpr unsigned kBasaltMcRows = 80, kBasaltGhRows = 40, kBasaltGhioRows = 64, kBasaltPeriRows = 440;

inline bool basalt_repeat_column(unsigned c) {
  return (c >= 4869 && c <= 4874) || (c >= 8203 && c <= 8205) || (c >= 8970 && c <= 8972);
}

inline Block basalt_block(int type) {
  Block b;
  b.fields = {{8193, 0, 1, 15, 0x0001, 0x010},                      // silicon ID (read through the periphery chain)
              {1035, 0, 24, kBasaltMcRows, 0x001F, 0x040},          // MC, left side only
              {1059, 0, 114, kBasaltMcRows, 0x1F1F, 0x040},         // MC, both sides
              {1173, 0, 24, kBasaltMcRows, 0x1F00, 0x040},          // MC, right side only
              {2069, 0, 6, kBasaltGhRows, 0x000F, 0x040},           // GH, one bit a row
              {4097, 0, 790, kBasaltGhioRows, 0x0001, 0x040},       // GHIO
              {8194, 0, 789, kBasaltPeriRows, 0x0001, 0x040},       // periphery
              {8193, 20, 1, 1, 0x0001, 0x020}};                     // security bit
  b.excepts = {{4100, 5, 0x0001}};
  b.params = {param(0)};
  b.sid_words = 15;
  for (unsigned v = 0; v < 15; ++v) b.sid_values.push_back(static_cast<std::uint16_t>((0x5A + 29 * v) & 0xFF));
  (void)type;
  for (unsigned c = 1035; c <= 1196; ++c)
    for (unsigned bit = 0; bit < 13; ++bit)
      if ((c <= 1172 && bit < 5) || (c >= 1059 && bit >= 8)) b.map.push_back({c, 0, kBasaltMcRows, 1u << bit, 0, 0});
  b.map.push_back({2069, 0, 4 * kBasaltGhRows, 0x8, 8, 0});  // column 2069 by a bit walk
  for (unsigned c = 2070; c <= 2074; ++c)
    for (unsigned bit = 0; bit < 4; ++bit) b.map.push_back({c, 0, kBasaltGhRows, 1u << bit, 0, 0});
  for (unsigned c = 4097; c <= 4886; ++c)
    if (!basalt_repeat_column(c)) b.map.push_back({c, 0, kBasaltGhioRows, 1, 0, 0});
  for (unsigned c = 8194; c <= 8982; ++c)
    if (!basalt_repeat_column(c)) b.map.push_back({c, 0, kBasaltPeriRows, 1, 0, 0});
  b.fields.push_back(fuse_entry(b.fuse_count()));
  return b;
}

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
// control files hold the blocks below (a test checks it byte for byte).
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
