// Programming control file (.pcf) of a generic part: its blocks, each a
// header, data-block entries, parameter records, exception entries, JEDEC
// map, column lists and silicon-ID values, decoded from an in-memory image
// with every table checked against its block and the image.  The file is
// big-endian throughout (program file header "PCF", version 14); block 0
// starts behind the 8-byte header, each further block where the previous one
// ends, and a block's table offsets count from its own start.  The
// assembler, the POF-to-JEDEC and the JEDEC-to-POF converters and the SVF
// writer all read control files through this decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 48-byte block header.
struct ge_pcf_header {
  std::uint32_t block_size;
  std::uint16_t data_count;     // data-block entries
  std::uint16_t param_count;
  std::uint16_t except_count;   // exception entries
  std::uint16_t jedec_map_count;
  std::uint16_t jedec_map_size;
  std::uint16_t sid_words;
  std::uint16_t column_list_words;
  std::uint16_t block_flags;
  std::int32_t data_offset;     // from the start of the block
  std::int32_t sid_offset;
  std::int32_t param_offset;
  std::int32_t except_offset;   // from the start of the block
  std::int32_t jedec_map_offset;
  std::int32_t column_list_offset;
  std::uint32_t next_block;
};

// One data-block entry (16 bytes in the file).
struct ge_pcf_entry {
  std::uint16_t col, row, n_cols, n_rows, mask, flags;
  std::uint32_t offset;
};

// One exception entry (12 bytes in the file).
struct ge_pcf_except {
  std::uint16_t col, row, mask, spare;
  std::int32_t address;  // bit address, -1 none
};

// Entry flags: a logical-address entry, a huge one, and the kinds that carry
// no programming data.
constexpr std::uint16_t GE_PCF_LOGICAL = 0x80;
constexpr std::uint16_t GE_PCF_HUGE_LOGICAL = 0x100;
constexpr std::uint16_t GE_PCF_NO_DATA = 0x278;

// One JEDEC map entry (12 bytes in the file): a run of `count` fuses placed
// from (col, row) under `mask`; the low half of map_word is the mapping
// kind, the high half a column-list number.
struct ge_pcf_jedec_entry {
  std::uint16_t col, row, count, mask;
  std::uint32_t map_word;
};

// One parameter record (232 bytes in the file), kept as stored; the two
// words the converters read are decoded.
constexpr std::size_t GE_PCF_PARAM_SIZE = 232;
struct ge_pcf_param {
  std::uint8_t bytes[GE_PCF_PARAM_SIZE];
  std::uint16_t word216() const { return static_cast<std::uint16_t>(bytes[216] << 8 | bytes[217]); }
  std::uint16_t flags218() const { return static_cast<std::uint16_t>(bytes[218] << 8 | bytes[219]); }
};

// One decoded block (ge_pcf_decode gives block 0).
struct ge_pcf_image {
  ge_pcf_header hdr{};
  std::vector<ge_pcf_entry> data;
  std::vector<ge_pcf_except> except;
  std::vector<ge_pcf_param> params;
  std::vector<ge_pcf_jedec_entry> jedec_map;  // jedec_map_count sets of jedec_map_size entries
  std::vector<std::uint16_t> column_lists;
  std::vector<std::uint16_t> sid_values;      // param_count x sid_words
};

// Results of ge_pcf_decode.
constexpr int GE_PCF_OK = 0;
constexpr int GE_PCF_BAD_HEADER = 1;  // not a PCF, or not version 14
constexpr int GE_PCF_SHORT = 2;       // the header or a table lies beyond the image

// Decodes block 0 of a control-file image into *out.
int ge_pcf_decode(const std::uint8_t* data, std::size_t size, ge_pcf_image* out);
// Decodes every block, in file order, into *out (emptied on failure).
int ge_pcf_decode_blocks(const std::uint8_t* data, std::size_t size, std::vector<ge_pcf_image>* out);
// Reads and decodes a control file; GE_PCF_SHORT also when it cannot be read.
int ge_pcf_read_file(const std::string& path, ge_pcf_image* out);
// Whether an entry carries data in a programming object file.
inline bool ge_pcf_has_data(const ge_pcf_entry& e) { return (e.flags & GE_PCF_NO_DATA) == 0; }
// The first fuse and the fuse count of a logical-address entry.
inline std::uint32_t ge_pcf_first_fuse(const ge_pcf_entry& e) { return std::uint32_t{e.row} << 16 | e.col; }
inline std::uint32_t ge_pcf_fuse_count(const ge_pcf_entry& e) { return std::uint32_t{e.n_rows} << 16 | e.n_cols; }
