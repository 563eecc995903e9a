// Inside the OrCAD exchange: the working records of an import, the bounded
// little-endian reader and the byte builder shared by the schematic and
// library formats, the library context and the per-variant routines.
//
// OrCAD files are decoded from bytes held in memory: every length, offset
// and count a file gives is checked against the bytes there, and a file that
// breaks a bound fails with status 11 naming it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "genlib/ge_uncleared.h"
#include "giow/gio_internal.h"

// ---------------------------------------------------------------------------
// Variants and tag kinds
// ---------------------------------------------------------------------------

inline constexpr int GIO_ORC_16 = -2;  // file version of the 16-bit variant
inline constexpr int GIO_ORC_32 = -1;  // file version of the 32-bit variant

enum gio_orc_tag_kind : int {
  GIO_ORC_TITLE = 0,
  GIO_ORC_SHEET = 1,
  GIO_ORC_PART = 2,
  GIO_ORC_WIRE = 3,
  GIO_ORC_BUS = 4,
  GIO_ORC_DASHED = 5,
  GIO_ORC_LABEL = 6,
  GIO_ORC_FREE_TEXT = 7,
  GIO_ORC_PORT = 8,
  GIO_ORC_POWER = 9,
  GIO_ORC_ENTRY = 10,
  GIO_ORC_JUNCTION = 11,
  GIO_ORC_OTHER = 12,
  GIO_ORC_END = 13,
};
inline constexpr int GIO_ORC_LISTS = 12;  // kinds 0 to 11 are kept

enum gio_orc_port_kind : int { GIO_ORC_PORT_INPUT = 0, GIO_ORC_PORT_OUTPUT = 1, GIO_ORC_PORT_BIDIR = 2, GIO_ORC_PORT_NONE = 3 };

inline constexpr std::size_t GIO_ORC_STRING_MAX = 255;  // a counted string's longest text
inline constexpr std::int32_t GIO_ORC_MAX_TAG = 65535;  // longest 32-bit tag body

// ---------------------------------------------------------------------------
// Coordinates: 10 file units are 16 drawing units.
// ---------------------------------------------------------------------------

// A file value in drawing units (truncated toward zero).
inline std::int32_t gio_orc_to_db(std::int32_t v) { return v * 16 / 10; }
// A drawing value in file units, rounded to nearest (half away from zero),
// so that a value read and written again keeps its file value.
inline std::int32_t gio_orc_to_file(std::int32_t v) { return (10 * v + (v < 0 ? -8 : 8)) / 16; }

// ---------------------------------------------------------------------------
// Reading: a bounded little-endian reader over bytes in memory.
// ---------------------------------------------------------------------------

class gio_orc_reader {
 public:
  // A failure names the file of `channel`; `file`, when given, becomes that
  // channel's name first (a library read into memory and closed again).
  gio_orc_reader(gio_drawing_handle h, ged_io_channel channel, std::span<const std::uint8_t> bytes,
                 const char* file = nullptr)
      : h_(h), channel_(channel), bytes_(bytes), file_(file) {}

  std::uint32_t u8() { return take(1)[0]; }
  std::uint32_t u16() {
    const std::uint8_t* b = take(2);
    return b[0] | (static_cast<std::uint32_t>(b[1]) << 8);
  }
  std::int32_t s16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint8_t* b = take(4);
    return b[0] | (static_cast<std::uint32_t>(b[1]) << 8) | (static_cast<std::uint32_t>(b[2]) << 16) |
           (static_cast<std::uint32_t>(b[3]) << 24);
  }
  // A counted string: one length byte, then that many bytes.
  std::string string() {
    std::size_t n = u8();
    const std::uint8_t* b = take(n);
    return std::string(reinterpret_cast<const char*>(b), n);
  }
  void skip(std::size_t n) { take(n); }
  // Moves to an offset from the start of the bytes; past the end fails.
  void seek(std::uint64_t pos) {
    check(pos <= bytes_.size());
    pos_ = static_cast<std::size_t>(pos);
  }
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t left() const { return bytes_.size() - pos_; }
  // Fails unless the condition holds: the file is damaged.
  void check(bool condition) const {
    if (!condition) fail();
  }
  [[noreturn]] void fail() const;
  gio_drawing_handle drawing() const { return h_; }

 private:
  const std::uint8_t* take(std::size_t n) {
    check(n <= left());
    const std::uint8_t* b = bytes_.data() + pos_;
    pos_ += n;
    return b;
  }

  gio_drawing_handle h_;
  ged_io_channel channel_;
  std::span<const std::uint8_t> bytes_;
  const char* file_;
  std::size_t pos_ = 0;
};

// Raises status 11 naming `file` through the drawing's channel (whose name
// it takes when the channel is closed).
[[noreturn]] void gio_orc_bad_file(gio_drawing_handle h, ged_io_channel channel, const char* file);

// A point read (x, y signed), converted and turned over against
// gio_dos_y_dimension.
gio_point gio_u_orc_get_point(gio_orc_reader& r);
// A size read (w, h unsigned), converted.
ged_size gio_u_orc_get_size(gio_orc_reader& r);

// ---------------------------------------------------------------------------
// Writing: bytes built in memory, then written on a channel.
// ---------------------------------------------------------------------------

class gio_orc_bytes {
 public:
  gio_orc_bytes& u8(std::uint32_t v) {
    data_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    return *this;
  }
  gio_orc_bytes& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
  gio_orc_bytes& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  gio_orc_bytes& zeros(std::size_t n) {
    data_.insert(data_.end(), n, 0);
    return *this;
  }
  gio_orc_bytes& fill(std::size_t n, std::uint8_t v) {
    data_.insert(data_.end(), n, v);
    return *this;
  }
  gio_orc_bytes& raw(std::span<const std::uint8_t> b) {
    data_.insert(data_.end(), b.begin(), b.end());
    return *this;
  }
  // A counted string, cut to 255 characters.
  gio_orc_bytes& string(std::string_view s);
  void put_u16_at(std::size_t at, std::uint32_t v) {
    data_[at] = static_cast<std::uint8_t>(v & 0xFF);
    data_[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  }
  std::size_t size() const { return data_.size(); }
  void resize(std::size_t n) { data_.resize(n); }
  const std::vector<std::uint8_t>& data() const { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

// Writes bytes on a channel; returns their number.
std::int32_t gio_orc_put(gio_drawing_handle h, ged_io_channel channel, const gio_orc_bytes& bytes);
// A value the 16-bit fields cannot hold stops the export (status 57 naming
// the channel's file).
void gio_orc_need_range(gio_drawing_handle h, ged_io_channel channel, std::int64_t value, std::int64_t low,
                        std::int64_t high);
// A counted string's text: at most 255 characters.
std::string_view gio_orc_cut(std::string_view s);
// A name in upper case, as the part names of the 32-bit part body and of the
// 16-bit part-name table are written.
std::string gio_orc_upper(std::string_view s);

// ---------------------------------------------------------------------------
// The import's working records (gio_uorc.cpp)
// ---------------------------------------------------------------------------

// One tag of the file; its group chain (tags that share a sheet file or a
// part) follows it in `group`.
struct gio_orc_tag {
  std::string name;         // sheets: the file named; parts: the OrCAD part name
  std::string mapped_name;  // parts: the name the mapping file gives
  std::int32_t mapping_index = -1;
  std::span<const std::uint8_t> data;  // the body, within the file's bytes
  std::vector<gio_orc_tag*> group;  // further tags sharing this one's symbol
};

struct gio_orc_sheet_info {
  std::int32_t sheet_height = 0;
  std::int32_t next_net_id = 0;
  std::vector<std::uint8_t> bytes;  // the file behind its header
  // Tags live here; the lists below point into it.
  std::deque<gio_orc_tag> tags;
  // One list per kind 0 to 11, in the order the steps walk them.
  std::vector<gio_orc_tag*> lists[GIO_ORC_LISTS];
};

// A reader over a tag's body (status 11 on channel 0 when a step reads past it).
gio_orc_reader gio_u_orc_tag_reader(gio_drawing_handle h, const gio_orc_tag& tag);
void gio_u_orc_enter_line(gio_drawing_handle h, gio_point p1, gio_point p2, int style, int width);
// The alternative string of a text (record type 7) when it has one, else its string.
const char* gio_u_orc_get_long_pinstub_text(gio_drawing_handle h, gio_record_id text);
// The drawing's variant: -2 or -1; any other version fails with status 42.
int gio_u_orc_variant(gio_drawing_handle h, const char* where);
// Raises an import warning (43 to 45) with string arguments.
void gio_u_orc_warning(gio_drawing_handle h, ged_status code, const char* a, const char* b = nullptr,
                       const char* c = nullptr);

// ---------------------------------------------------------------------------
// Symbols of the import (gio_uorc_sym.cpp)
// ---------------------------------------------------------------------------

void gio_u_orc_process_power(gio_drawing_handle h, gio_orc_sheet_info& info);
void gio_u_orc_process_ports(gio_drawing_handle h, gio_orc_sheet_info& info);
void gio_u_orc_process_sheets(gio_drawing_handle h, gio_orc_sheet_info& info);
void gio_u_orc_process_parts(gio_drawing_handle h, gio_orc_sheet_info& info);
void gio_u_orc_set_sheet_name(gio_drawing_handle h, ged_size size, const char* file_name);
void gio_u_orc_add_sheet_pin(gio_drawing_handle h, ged_size size, gio_point point, int pin_type, const char* name);
void gio_u_orc_symbol_instance(gio_drawing_handle h, gio_record_id body, gio_point location, int orientation,
                               std::int32_t net_id);
// Location of a part's instance from its OrCAD point (Part placement table).
gio_point gio_u_orc_adj_part_pos(gio_point p, ged_size size, const struct gio_orc_margins& m, int orientation);

// ---------------------------------------------------------------------------
// Schematic formats (gio_16orc.cpp, gio_32orc.cpp)
// ---------------------------------------------------------------------------

struct gio_orc_port_data {
  int kind = GIO_ORC_PORT_NONE;  // gio_orc_port_kind
  int orientation = 0;           // 0 or 5
  std::int32_t length = 0;       // drawing units, with the shape's lengthening
  std::string name;
};

// One tag header of the stream: the tag's kind, and where its body lies and
// how long it is.  A reader that meets the end of the bytes before a whole
// header fails with status 11.
struct gio_orc_raw_tag {
  int kind;
  std::size_t offset;  // of the body
  std::uint32_t length;
};
gio_orc_raw_tag gio_16orc_read_tag(gio_orc_reader& r);
gio_orc_raw_tag gio_32orc_read_tag(gio_orc_reader& r);

// Readers of tag bodies.  Those taking the reader by value (sheet name, part
// name) get one at the start of the tag's body and seek within it; those
// taking it by reference continue from where the caller's walk of the body
// stands (past the fields already read) and leave it after what they read.
void gio_16orc_sheet_name(gio_orc_reader r, std::string* name);
void gio_32orc_sheet_name(gio_orc_reader r, std::string* name);
void gio_16orc_sheet_graph(gio_drawing_handle h, ged_size size, gio_orc_reader& rest);
void gio_32orc_sheet_graph(gio_drawing_handle h, ged_size size, gio_orc_reader& rest);
void gio_16orc_read_port_data(gio_orc_reader& rest, gio_orc_port_data* port);
void gio_32orc_read_port_data(gio_orc_reader& rest, gio_orc_port_data* port);
int gio_16orc_part_orientation(gio_orc_reader& rest);
int gio_32orc_part_orientation(gio_orc_reader& rest);
void gio_32orc_part_name(gio_orc_reader r, std::string* name);
// Orientation code of a rotation 0-3 and mirror flag, and back.
int gio_orc_orientation(int rotation, bool mirrored);
void gio_orc_rotation(int orientation, int* rotation, bool* mirrored);

// Writers: each writes on channel 0 and returns the bytes written.
std::int32_t gio_16orc_write_sch_info(gio_drawing_handle h);
std::int32_t gio_32orc_write_sch_info(gio_drawing_handle h);
std::int32_t gio_16orc_write_tag(gio_drawing_handle h, int kind, std::int32_t length);
std::int32_t gio_32orc_write_tag(gio_drawing_handle h, int kind, std::int32_t length);
std::int32_t gio_32orc_filler(std::int32_t n);
std::int32_t gio_32orc_write_filler(gio_drawing_handle h, ged_io_channel channel, std::int32_t n);
std::int32_t gio_16orc_write_title_block(gio_drawing_handle h);
std::int32_t gio_32orc_write_title_block(gio_drawing_handle h);
std::int32_t gio_16orc_write_port(gio_drawing_handle h, gio_point location, std::int32_t length, int direction,
                                  int shape, const char* name);
std::int32_t gio_32orc_write_port(gio_drawing_handle h, gio_point location, std::int32_t length, int direction,
                                  int shape, const char* name);
std::int32_t gio_16orc_write_part(gio_drawing_handle h, gio_point location, bool mirrored, int rotation, int flag,
                                  int value4, std::uint32_t value32, const char* reference, const char* name);
std::int32_t gio_32orc_write_part(gio_drawing_handle h, gio_point location, bool mirrored, int rotation, int flag,
                                  int value4, std::uint32_t value32, const char* reference, const char* name);
// Body length of the sheet tag for the current symbol body, and its pins.
std::int32_t gio_16orc_sheet_tag_size(gio_drawing_handle h, const char* file_name, const char* second_name,
                                      int* pin_count);
std::int32_t gio_32orc_sheet_tag_size(gio_drawing_handle h, const char* file_name, const char* second_name,
                                      int* pin_count);
std::int32_t gio_16orc_write_sheet(gio_drawing_handle h, const char* file_name, const char* second_name,
                                   int pin_count);
std::int32_t gio_32orc_write_sheet(gio_drawing_handle h, const char* file_name, const char* second_name,
                                   int pin_count);

// The sheet pins of the current symbol body, shared by both sheet writers.
struct gio_orc_sheet_pin {
  gio_point point;  // drawing units, as the writer puts it
  int attr;         // 2 input, 3 output, 4 bidirectional
  std::string name;
};
std::vector<gio_orc_sheet_pin> gio_orc_sheet_pins(gio_drawing_handle h, bool stub_y);

// ---------------------------------------------------------------------------
// Libraries (gio_orc_lib.cpp for the formats, gio_lorc.cpp for the search,
// the mapping file and the part symbols)
// ---------------------------------------------------------------------------

struct gio_orc_margins {
  std::int32_t top;
  std::int32_t bottom;
  std::int32_t left;
  std::int32_t right;
};

// One library pin as the readers give it.
struct gio_orc_pin {
  std::int32_t kind = 0;  // 0 power, 2 input, 3 output, 4 bidirectional
  std::int32_t side = 0;  // 0 left, 1 bottom, 2 right, 3 top
  std::int32_t place = 0;
  std::int32_t clock = 0;
  std::int32_t dot = 0;
  std::int32_t short_pin = 0;
  std::string name;
};

// A library's layout: the variant and the ten (size, offset) pairs of the
// 32-bit area table (the 16-bit reader fills the ones it uses).
struct gio_orc_lib_context {
  int version = 0;
  std::uint32_t pairs[10][2] = {};
};

// One library read whole and parsed once for an import or export: its
// bytes, layout, prefix tables and index.
struct gio_orc_library {
  struct entry {
    std::string_view name;  // within bytes
    std::uint32_t control;  // as the index gives it
    std::uint32_t mask;
  };
  std::string path;
  // The whole file, read straight into place (growing the vector leaves
  // its bytes as they are instead of clearing them first).
  std::vector<std::uint8_t, ge_uncleared_allocator<std::uint8_t>> bytes;
  gio_orc_lib_context context;
  std::string prefixes[2][32];
  std::vector<entry> entries;
  // A hash table of the entries by name without regard to case: the hash
  // of each entry's name, the first entry of each bucket (a power of two of
  // them, kNoEntry for none) and each entry's next in its bucket, so that a
  // bucket's entries are walked in file order.
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
  std::vector<std::uint32_t> hashes;
  std::vector<std::uint32_t> bucket_first;
  std::vector<std::uint32_t> bucket_next;
};

// What the control-information reader gives for one part.
struct gio_orc_part_info {
  ged_size size{};  // drawing units, margins included
  std::int64_t vector_offset = -1;  // file offset of the vector list, -1 none
  gio_orc_margins margins{};
  std::vector<gio_orc_pin> pins;
};

// Parses a library's layout, prefix tables and index (status 11 naming the
// file when they do not fit its bytes).
void gio_16orc_read_lib_offsets(gio_drawing_handle h, gio_orc_library& lib);
void gio_32orc_read_lib_offsets(gio_drawing_handle h, gio_orc_library& lib);
// 1 with the part's control offset when the library holds `name` (plain
// name first, then under the prefixes of slots 0 to 15 or 31).
int gio_orc_find_part_in(const gio_orc_library& lib, std::string_view name, std::uint32_t* control_offset);
// The part's size, margins, vector offset and pins.
void gio_16orc_read_control_info(gio_drawing_handle h, const gio_orc_library& lib, std::uint32_t control_offset,
                                 gio_orc_part_info* part);
void gio_32orc_read_control_info(gio_drawing_handle h, const gio_orc_library& lib, std::uint32_t control_offset,
                                 gio_orc_part_info* part);
int gio_16orc_hash(std::string_view name);
int gio_32orc_hash(std::string_view name);
// Writes the library for the symbols (sorted by name), on channel 4.
void gio_16orc_write_library(gio_drawing_handle h, std::span<const gio_record_id> symbols);
void gio_32orc_write_library(gio_drawing_handle h, std::span<const gio_record_id> symbols);

// The libraries met by one import or export, read once each; cleared by the
// drivers at their start and end.
void gio_l_orc_cache_clear();
// While an import runs, its searches take USER_LIB as it stood at the start.
void gio_l_orc_hold_user_lib(bool hold);
// The library of a path read and parsed (cached), or null when the file is
// not an OrCAD library.
const gio_orc_library* gio_l_orc_load(gio_drawing_handle h, const std::string& path);

// Library search state.
struct gio_orc_search {
  std::vector<std::string> files;  // the current directory's libraries, in name order
  std::size_t next_file = 0;
  std::string directory;
  bool listed = false;
  std::size_t user_lib_pos = 0;
  bool user_lib_read = false;  // USER_LIB is read once for a search
  bool has_user_lib = false;
  std::string user_lib;
  std::string path;  // the library last returned
};
// 1 with the next library's path in search.path, 0 when every place was searched.
int gio_l_orc_next_library(gio_orc_search& search);
// The first library that holds the part, searching from the directory of
// the drawing's channel-0 file; null when none does.
const gio_orc_library* gio_l_orc_find_part(gio_drawing_handle h, const char* orcad_name, std::uint32_t* control);
// Widens or narrows the margin of a pin's side.
void gio_l_orc_adjust_spacing(const gio_orc_pin& pin, gio_orc_margins& m);

// The library mapping table.
struct gio_lmf_pin {
  std::string orcad_pin;
  std::string function_pin;
};
struct gio_lmf_entry {
  std::vector<gio_lmf_pin> pins;
  std::string orcad_name;
  std::string function_name;
};
inline constexpr int GIO_LMF_MAX = 1000;
extern std::vector<gio_lmf_entry> gio_lmf;

void gio_l_orc_register_db_functions(gio_drawing_handle h);
void gio_l_orc_free_db_functions(gio_drawing_handle h);
// Reads orcad.lmf of the program directory (from `path` when given).
void gio_l_orc_read_lmf(gio_drawing_handle h, const char* path = nullptr);
// Reads mapping entries from text (named `file` in messages).
void gio_l_orc_parse_lmf(gio_drawing_handle h, std::string_view text, const char* file);
void gio_l_orc_free_lmf(gio_drawing_handle h);
// The index of the mapping entry and its function name, or -1 and the
// OrCAD name itself.
int gio_l_orc_read_lmf_part_name(const char* orcad_name, std::string* mapped_name);
// Draws the part into the current symbol body; its size and margins out.
int gio_l_orc_part_graph(gio_drawing_handle h, gio_record_id symbol, const std::string& mapped_name,
                         int mapping_index, const gio_orc_library& lib, std::uint32_t control, ged_size* size,
                         gio_orc_margins* margins);
// Rewrites a pin name in place and resolves it to a primitive's port.
int gio_l_orc_map_pin_name(std::string& name, const std::vector<gio_lmf_pin>* mappings, std::int32_t record_type,
                           int stub_index);
// 1 when another library holds a part of the symbol's name whose pins fall on
// all of the symbol's pin stubs (its margins out).
int gio_l_orc_part_already_exists(gio_drawing_handle h, gio_record_id symbol, gio_orc_margins* margins);
void gio_l_orc_sort_symbols(gio_drawing_handle h, std::vector<gio_record_id>& symbols);

// ---------------------------------------------------------------------------
// Export (gio_worc.cpp)
// ---------------------------------------------------------------------------

extern int gio_write_16bit_orcad;
extern int gio_use_sheets;

void gio_w_orc_point_bytes(gio_drawing_handle h, gio_orc_bytes& out, gio_point point);
// Margins of a symbol body from its pin stubs (the current body).
void gio_w_orc_calculate_spacing(gio_drawing_handle h, gio_record_id symbol, gio_orc_margins* margins);
