// OrCAD library files of both variants: the 16-bit layout (sizes before
// each area) and the 32-bit layout (an area table of ten size and offset
// pairs); reading a library's prefix tables and index, finding a part by its
// name or under a prefix, reading a part's control block and pins; and
// writing a whole library for the symbols of a drawing.

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_string.h"
#include "giow/gio_orc_internal.h"

namespace {

constexpr int kLongPin = 48;
constexpr std::uint32_t kNone32 = 0xFFFFFFFFu;

// Up to eight bytes from `p` as a little-endian word, the rest 0; `readable`
// bytes from `p` on may be read (at least n).
std::uint64_t load_word(const char* p, std::size_t n, std::size_t readable) {
  std::uint64_t w = 0;
  if (readable >= 8) {
    std::memcpy(&w, p, 8);
    return n >= 8 ? w : w & ((std::uint64_t{1} << (8 * n)) - 1);
  }
  for (std::size_t k = 0; k < n; ++k)
    w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
  return w;
}

// The bytes of a word with the ASCII lower-case letters made upper case,
// eight at a time (other bytes, those of 128 on among them, unchanged).
std::uint64_t upper_word(std::uint64_t w) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kHigh = 0x8080808080808080ull;
  const std::uint64_t low = w & kLow7;
  const std::uint64_t from_a = low + 0x1F1F1F1F1F1F1F1Full;   // high bit: low >= 'a'
  const std::uint64_t past_z = low + 0x0505050505050505ull;   // high bit: low > 'z'
  const std::uint64_t lower = from_a & ~past_z & ~w & kHigh;  // ASCII 'a' to 'z'
  return w - (lower >> 2);
}

// A name's hash without regard to case (names are compared with
// strncasecmp, which folds ASCII letters only): its bytes folded to upper
// case and mixed a word at a time, as the index of every library is built
// from tens of thousands of names.  The hash lives in memory only.
// `readable`: the bytes from the name's start on that may be read, the name
// and what follows it in its buffer.
inline std::uint32_t name_hash(std::string_view s, std::size_t readable) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
  if (s.size() <= 8 && readable >= 8) {
    // Most part names: one word, read whole and cut to the name.
    std::uint64_t w = 0;
    std::memcpy(&w, s.data(), 8);
    if (s.size() < 8) w &= (std::uint64_t{1} << (8 * s.size())) - 1;
    if (!s.empty()) {
      h ^= upper_word(w);
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 29;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  for (std::size_t at = 0; at < s.size(); at += 8) {
    h ^= upper_word(load_word(s.data() + at, s.size() - at, readable - at));
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

gio_orc_reader lib_reader(gio_drawing_handle h, const gio_orc_library& lib) {
  return gio_orc_reader(h, GED_IO_LIBRARY, lib.bytes, lib.path.c_str());
}

// A prefix slot: a counted string of at most 7 characters in 8 bytes.
std::string read_prefix(gio_orc_reader& r, std::uint64_t at) {
  r.seek(at);
  std::size_t n = r.u8();
  r.check(n <= 7);
  r.seek(at);
  return r.string();
}

void read_prefix_tables(gio_orc_reader& r, gio_orc_library& lib, int slots) {
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < slots; ++k) lib.prefixes[t][k] = read_prefix(r, lib.context.pairs[t][1] + 8u * static_cast<unsigned>(k));
}

// Entries of `width`-byte values from pair 4, names from pair 8.  The
// index is read straight from the bytes: its whole extent is checked once,
// and each name where it lies (its length byte and its bytes within the
// file), the checks a reader would make value by value.
void read_index(gio_orc_reader& r, gio_orc_library& lib, int width) {
  const std::uint32_t count = lib.context.pairs[3][0] / (4u * static_cast<unsigned>(width));
  r.check(count <= r.size() / (4u * static_cast<unsigned>(width)));
  lib.entries.resize(count);
  lib.hashes.resize(count);
  if (count > 0) {
    r.seek(lib.context.pairs[3][1]);
    r.check(r.left() >= 4ull * static_cast<unsigned>(width) * count);
  }
  const std::uint8_t* const bytes = lib.bytes.data();
  const std::uint64_t size = lib.bytes.size();
  const std::uint8_t* at = bytes + r.pos();
  const std::uint64_t names = lib.context.pairs[7][1];
  auto value = [width](const std::uint8_t* p) -> std::uint32_t {
    if (width == 2) return p[0] | (static_cast<std::uint32_t>(p[1]) << 8);
    return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
  };
  for (std::uint32_t i = 0; i < count; ++i, at += 4 * width) {
    // The first value, the hash chain link, is passed over: the search
    // scans the index in file order.
    const std::uint64_t name_at = names + value(at + width);
    // The name's length byte and its bytes lie within the file.
    r.check(name_at < size);
    const std::uint64_t n = bytes[name_at];
    r.check(n <= size - name_at - 1);
    gio_orc_library::entry& e = lib.entries[i];
    e.name =
        std::string_view(reinterpret_cast<const char*>(bytes) + name_at + 1, static_cast<std::size_t>(n));
    e.control = value(at + 2 * width);
    e.mask = value(at + 3 * width);
    lib.hashes[i] = name_hash(e.name, static_cast<std::size_t>(size - name_at - 1));
  }
  std::size_t buckets = 1;
  while (buckets < count) buckets *= 2;
  lib.bucket_first.assign(buckets, gio_orc_library::kNoEntry);
  lib.bucket_next.assign(count, gio_orc_library::kNoEntry);
  // Entered from the last, each in front of its bucket: every bucket lists
  // its entries in file order.
  for (std::uint32_t i = count; i-- > 0;) {
    std::uint32_t& first = lib.bucket_first[lib.hashes[i] & (buckets - 1)];
    lib.bucket_next[i] = first;
    first = i;
  }
}

// The first entry named `name` whose mask shares a bit with `mask` (any
// entry of the name when mask is 0); -1 when none.
long find_suffix(const gio_orc_library& lib, std::string_view name, std::uint32_t mask) {
  if (lib.bucket_first.empty()) return -1;
  const std::uint32_t h = name_hash(name, name.size());
  for (std::uint32_t i = lib.bucket_first[h & (lib.bucket_first.size() - 1)]; i != gio_orc_library::kNoEntry;
       i = lib.bucket_next[i]) {
    if (lib.hashes[i] != h) continue;
    const gio_orc_library::entry& e = lib.entries[i];
    if (same_name(e.name, name) && (mask == 0 || (e.mask & mask) != 0)) return static_cast<long>(i);
  }
  return -1;
}

// --- Pins -------------------------------------------------------------------------------------

int kind_of(std::uint32_t code) { return code == 0 ? 2 : code == 1 ? 4 : code >= 7 ? 0 : 3; }

void skip_trailer(gio_orc_reader& r, std::uint32_t skip, bool strings) {
  if (strings) r.string();
  else r.skip(skip);
}

void read_pins(gio_orc_reader& r, int variant, std::uint64_t at, std::uint32_t count, std::uint32_t skip,
               bool strings, gio_orc_part_info* part) {
  r.seek(at);
  // Every pin record holds at least a place, flags and a name length.
  r.check(count <= r.left() / 3);
  part->margins = {16, 16, 16, 16};
  part->pins.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    gio_orc_pin pin;
    if (variant == GIO_ORC_16) {
      std::uint32_t place = r.u8();
      std::uint32_t flags = r.u8();
      pin.place = static_cast<std::int32_t>(place & 0x7F);
      pin.side = static_cast<std::int32_t>((place >> 7) + 2 * (flags & 1));
      pin.clock = (flags >> 2) & 1;
      pin.dot = (flags >> 3) & 1;
      pin.short_pin = (flags >> 4) & 1;
      pin.kind = kind_of(flags >> 5);
    } else {
      std::uint32_t kind = r.u8();
      r.check(kind <= 8);
      std::uint32_t flags = r.u8();
      pin.place = static_cast<std::int32_t>(r.u8());
      pin.kind = kind_of(kind);
      pin.side = static_cast<std::int32_t>(flags & 3);
      pin.clock = (flags >> 5) & 1;
      pin.dot = (flags >> 6) & 1;
      pin.short_pin = (flags >> 7) & 1;
    }
    pin.name = r.string();
    skip_trailer(r, skip, strings);
    gio_l_orc_adjust_spacing(pin, part->margins);
    part->pins.push_back(std::move(pin));
  }
}

void add_margins(gio_orc_part_info* part) {
  part->size.width += part->margins.left + part->margins.right;
  part->size.height += part->margins.top + part->margins.bottom;
}

// --- Writing ----------------------------------------------------------------------------------

struct lib_entry {
  std::uint32_t link;
  std::uint32_t name_offset;
  std::uint32_t control;
  std::uint32_t mask;
};

// One library being built: index, names, hash table and control area.
struct lib_build {
  int variant;
  std::vector<lib_entry> entries;
  gio_orc_bytes names;
  gio_orc_bytes control;
  std::vector<std::uint32_t> hash;
};

int side_of(gio_point p, ged_size size) {
  if (p.x == 0) return 0;
  if (p.x == size.width) return 2;
  if (p.y == 0) return 1;
  if (p.y == size.height) return 3;
  return -1;
}

int pin_kind_code(gio_drawing_handle h, int attr) {
  int code = attr == 2 || attr == 46 ? 0 : attr == 3 || attr == 47 ? 2 : attr == 4 || attr == 48 ? 1 : -1;
  gio_must(h, code >= 0, GED_ST_INTERNAL_DB, "write_control_info: pin attribute type");
  return code;
}

struct stub_pin {
  gio_point loc;
  int side;
  int kind_code;
  std::string name;
};

std::vector<stub_pin> stub_pins(gio_drawing_handle h, ged_size size) {
  std::vector<stub_pin> pins;
  for (gio_record_id s = gio_rec_first(h, GIO_PINSTUB); s != 0; s = gio_rec_next(h, GIO_PINSTUB, s)) {
    gio_point loc = gio_pinstub_get_loc(h, s);
    int side = side_of(loc, size);
    gio_must(h, side >= 0, GED_ST_INTERNAL_DB, "write_control_info: a pin stub on no side");
    gio_record_id text = gio_pinstub_get_text_rec_id(h, s);
    int kind = pin_kind_code(h, gio_text_get_attr_type(h, GIO_TEXT, text));
    pins.push_back({loc, side, kind, std::string(gio_orc_cut(gio_u_orc_get_long_pinstub_text(h, text)))});
  }
  return pins;
}

// Appends one symbol's control block; an area the variant cannot address
// stops the export.
void write_control_info(gio_drawing_handle h, lib_build& lib, gio_record_id symbol, std::int64_t limit) {
  bool v16 = lib.variant == GIO_ORC_16;
  gio_db_set_sym_mode(h, symbol);
  ged_size size = gio_sym_get_size(h, symbol);
  gio_orc_margins m{};
  gio_w_orc_calculate_spacing(h, symbol, &m);
  std::vector<stub_pin> pins = stub_pins(h, size);
  std::uint32_t length = v16 ? 11 : 37;
  int sides = 0;
  for (const stub_pin& p : pins) {
    length += static_cast<std::uint32_t>(p.name.size()) + (v16 ? 4 : 5);
    sides |= 1 << p.side;
  }
  if (!v16) length += static_cast<std::uint32_t>(gio_32orc_filler(static_cast<std::int32_t>(length)));
  std::size_t j = lib.control.size();
  gio_orc_need_range(h, GED_IO_DRAWING, static_cast<std::int64_t>(j + length + (v16 ? 2 : 4)), 0, limit);
  std::int32_t width = gio_orc_to_file(size.width - m.left - m.right);
  std::int32_t height = gio_orc_to_file(size.height - m.top - m.bottom);
  gio_orc_need_range(h, GED_IO_DRAWING, width, 0, 65535);
  gio_orc_need_range(h, GED_IO_DRAWING, height, 0, 65535);
  gio_orc_need_range(h, GED_IO_DRAWING, static_cast<std::int64_t>(pins.size()), 0, 255);
  gio_orc_bytes& b = lib.control;
  if (v16) {
    b.u16(length).u16(static_cast<std::uint32_t>(width)).u16(static_cast<std::uint32_t>(height)).u8(1);
    b.u8(static_cast<std::uint32_t>(sides << 3)).u16(static_cast<std::uint32_t>(pins.size()));
    b.u16(static_cast<std::uint32_t>(j + 13)).u8(0);
  } else {
    b.u32(length).u16(static_cast<std::uint32_t>(width)).u16(static_cast<std::uint32_t>(height));
    b.u8(static_cast<std::uint32_t>(sides)).zeros(3).u16(1).u16(static_cast<std::uint32_t>(pins.size()));
    b.u32(static_cast<std::uint32_t>(j + 41)).u32(kNone32).u32(kNone32).u32(kNone32).u8(0).u32(0).u32(0);
  }
  const std::int32_t margin_of[4] = {m.left, m.bottom, m.right, m.top};
  bool off_grid = false;
  int number = 0;
  for (const stub_pin& p : pins) {
    std::int32_t d = (p.side == 0 || p.side == 2) ? size.height - (p.loc.y + m.top) : p.loc.x - m.left;
    std::int32_t place = (d / 2) >> 3;
    gio_orc_need_range(h, GED_IO_DRAWING, place, 0, v16 ? 127 : 255);
    if (place * 16 != d) off_grid = true;
    bool short_pin = margin_of[p.side] != kLongPin;
    bool far = p.side == 2 || p.side == 3;
    bool across = p.side == 1 || p.side == 3;
    if (v16) {
      b.u8(static_cast<std::uint32_t>(place | (across ? 0x80 : 0)));
      b.u8(static_cast<std::uint32_t>((far ? 1 : 0) | (short_pin ? 16 : 0) | (p.kind_code << 5)));
    } else {
      b.u8(static_cast<std::uint32_t>(p.kind_code));
      b.u8(static_cast<std::uint32_t>(p.side | (short_pin ? 0x80 : 0)));
      b.u8(static_cast<std::uint32_t>(place));
    }
    b.string(p.name).u8(static_cast<std::uint32_t>(++number));
  }
  b.resize(j + length + (v16 ? 2 : 4));
  if (off_grid) ged_u_err_ask_user(gio_db_get_err_id(h), GED_ST_ORCAD_EXPORT, gio_sym_get_name(h, symbol));
}

// Takes the symbols in order; a 16-bit library's areas must fit 16 bits.
void build_library(gio_drawing_handle h, lib_build& lib, std::span<const gio_record_id> symbols) {
  bool v16 = lib.variant == GIO_ORC_16;
  lib.hash.assign(v16 ? 32 : 256, 0);
  lib.entries.push_back({0, 0, v16 ? 0xFFFFu : kNone32, 0});
  lib.names.u8(0);
  const std::int64_t limit = v16 ? 65535 : 0xFFFFFFFFll;
  for (gio_record_id symbol : symbols) {
    std::string name(gio_orc_cut(gio_sym_get_name(h, symbol)));
    std::uint32_t index = static_cast<std::uint32_t>(lib.entries.size());
    lib_entry e{0, static_cast<std::uint32_t>(lib.names.size()),
                static_cast<std::uint32_t>(lib.control.size() + (v16 ? 2 : 0)), 0};
    gio_orc_need_range(h, GED_IO_DRAWING, static_cast<std::int64_t>(lib.names.size() + name.size() + 1), 0, limit);
    lib.names.string(name);
    int slot = v16 ? gio_16orc_hash(name) : gio_32orc_hash(name);
    e.link = lib.hash[static_cast<std::size_t>(slot)];
    lib.hash[static_cast<std::size_t>(slot)] = index;
    write_control_info(h, lib, symbol, limit);
    lib.entries.push_back(e);
  }
  gio_orc_need_range(h, GED_IO_DRAWING, 8 * static_cast<std::int64_t>(lib.entries.size()), 0, limit);
}

// Opens channel 4 on the schematic's name with the extension "lib", which
// writes the library header.  The channel stays open until the export ends,
// so a failure later on leaves the old library in place.
void open_library(gio_drawing_handle h, int variant) {
  ged_io_id io = gio_db_get_io_id(h);
  ged_u_io_write_file_end(io, GED_IO_DRAWING);
  char name[GED_IO_NAME_SIZE];
  ge_strncpy(name, ged_u_io_get_file_name(io, GED_IO_DRAWING), sizeof name);
  ge_add_ext(name, ge_get_file_ext(GE_FT_LIB));
  ged_u_io_set_file_name(io, GED_IO_LIBRARY, name);
  std::intptr_t version = variant;
  ged_u_io_open_file(io, GED_IO_LIBRARY, GED_IO_WRITE, &version);
}

void put_entries(gio_orc_bytes& out, const lib_build& lib, bool v16) {
  for (const lib_entry& e : lib.entries) {
    if (v16) out.u16(e.link).u16(e.name_offset).u16(e.control).u16(e.mask);
    else out.u32(e.link).u32(e.name_offset).u32(e.control).u32(e.mask);
  }
}

}  // namespace

// --- Reading ----------------------------------------------------------------------------------

void gio_16orc_read_lib_offsets(gio_drawing_handle h, gio_orc_library& lib) {
  gio_orc_reader r = lib_reader(h, lib);
  gio_orc_lib_context& c = lib.context;
  r.seek(27);
  std::uint32_t index_size = r.u16();
  r.seek(29 + static_cast<std::uint64_t>(index_size));
  std::uint32_t names_size = r.u16();
  std::uint32_t names = 31 + index_size;
  std::uint32_t hash = names + names_size;
  r.seek(static_cast<std::uint64_t>(hash) + 64 + 256);
  std::uint32_t control_at = static_cast<std::uint32_t>(r.pos());
  std::uint32_t control_size = r.u16();
  r.seek(static_cast<std::uint64_t>(control_at) + 2 + control_size);
  std::uint32_t graphics_at = static_cast<std::uint32_t>(r.pos());
  std::uint32_t graphics_size = r.u16();
  c.pairs[0][0] = 128, c.pairs[0][1] = hash + 64;
  c.pairs[1][0] = 128, c.pairs[1][1] = hash + 192;
  c.pairs[2][0] = 64, c.pairs[2][1] = hash;
  c.pairs[3][0] = index_size, c.pairs[3][1] = 29;
  c.pairs[5][0] = control_size, c.pairs[5][1] = control_at;
  c.pairs[6][0] = graphics_size, c.pairs[6][1] = graphics_at;
  c.pairs[7][0] = names_size, c.pairs[7][1] = names;
  read_prefix_tables(r, lib, 16);
  read_index(r, lib, 2);
}

void gio_32orc_read_lib_offsets(gio_drawing_handle h, gio_orc_library& lib) {
  gio_orc_reader r = lib_reader(h, lib);
  r.seek(32);
  for (auto& pair : lib.context.pairs) {
    pair[0] = r.u32();
    pair[1] = r.u32();
  }
  read_prefix_tables(r, lib, 32);
  read_index(r, lib, 4);
}

int gio_orc_find_part_in(const gio_orc_library& lib, std::string_view name, std::uint32_t* control_offset) {
  long found = find_suffix(lib, name, 0);
  int slots = lib.context.version == GIO_ORC_16 ? 16 : 32;
  for (int k = 0; found < 0 && k < slots; ++k) {
    for (int t = 0; found < 0 && t < 2; ++t) {
      const std::string& prefix = lib.prefixes[t][k];
      if (prefix.empty() || name.size() < prefix.size() ||
          strncasecmp(name.data(), prefix.c_str(), prefix.size()) != 0)
        continue;
      found = find_suffix(lib, name.substr(prefix.size()), 1u << k);
    }
  }
  if (found < 0) return 0;
  *control_offset = lib.entries[static_cast<std::size_t>(found)].control;
  return 1;
}

void gio_16orc_read_control_info(gio_drawing_handle h, const gio_orc_library& lib, std::uint32_t control_offset,
                                 gio_orc_part_info* part) {
  gio_orc_reader r = lib_reader(h, lib);
  std::uint64_t area = static_cast<std::uint64_t>(lib.context.pairs[5][1]) + 2;
  r.seek(area + control_offset);
  part->size.width = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  part->size.height = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  std::uint32_t skip = r.u8() & 31;
  std::uint32_t flags = r.u8();
  std::uint32_t count = r.u16();
  std::uint32_t pin_offset = r.u16();
  part->vector_offset = -1;
  if ((flags & 6) != 0) {
    std::uint32_t g = r.u16();
    std::uint64_t graphics = lib.context.pairs[6][1];
    r.seek(graphics + g);
    std::uint32_t v = r.u16();
    part->vector_offset = static_cast<std::int64_t>(graphics + lib.context.pairs[6][0] + v + 2);
  }
  read_pins(r, GIO_ORC_16, area + pin_offset, count, skip, (flags & 0x80) != 0, part);
  add_margins(part);
}

void gio_32orc_read_control_info(gio_drawing_handle h, const gio_orc_library& lib, std::uint32_t control_offset,
                                 gio_orc_part_info* part) {
  gio_orc_reader r = lib_reader(h, lib);
  std::uint64_t area = lib.context.pairs[5][1];
  r.seek(area + control_offset + 4);
  part->size.width = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  part->size.height = gio_orc_to_db(static_cast<std::int32_t>(r.u16()));
  r.u8();
  bool strings = (r.u8() & 4) != 0;
  r.skip(2);
  std::uint32_t skip = r.u16();
  std::uint32_t count = r.u16();
  std::uint32_t pin_offset = r.u32();
  r.u32();
  std::uint32_t vectors = r.u32();
  part->vector_offset = vectors == kNone32 ? -1 : static_cast<std::int64_t>(lib.context.pairs[6][1]) + vectors;
  read_pins(r, GIO_ORC_32, area + pin_offset, count, skip, strings, part);
  add_margins(part);
}

// Characters are taken unsigned, so every hash lies within the table.
int gio_16orc_hash(std::string_view name) {
  unsigned h = 0;
  for (char c : name) h = (13 * h + static_cast<unsigned char>(c)) % 32;
  return static_cast<int>(h);
}

int gio_32orc_hash(std::string_view name) {
  unsigned h = 0;
  for (char c : name) h = (13 * h + static_cast<unsigned char>(c)) % 256;
  return static_cast<int>(h);
}

// --- Writing ----------------------------------------------------------------------------------

void gio_16orc_write_library(gio_drawing_handle h, std::span<const gio_record_id> symbols) {
  lib_build lib{GIO_ORC_16, {}, {}, {}, {}};
  build_library(h, lib, symbols);
  gio_orc_need_range(h, GED_IO_DRAWING, static_cast<std::int64_t>(lib.control.size()), 0, 65535);
  open_library(h, GIO_ORC_16);
  gio_orc_bytes out;
  out.zeros(9);
  out.put_u16_at(0, 0x0600);  // the template's 6 at offset 7, written byte-reversed with the whole block
  out.u16(static_cast<std::uint32_t>(8 * lib.entries.size()));
  put_entries(out, lib, true);
  out.u16(static_cast<std::uint32_t>(lib.names.size())).raw(lib.names.data());
  for (std::uint32_t slot : lib.hash) out.u16(slot);
  out.zeros(256);
  out.u16(static_cast<std::uint32_t>(lib.control.size())).raw(lib.control.data());
  out.u16(0).u16(0).fill(2 * lib.entries.size(), 0xFF).u16(0);
  gio_orc_put(h, GED_IO_LIBRARY, out);
  ged_u_io_write_file_end(gio_db_get_io_id(h), GED_IO_LIBRARY);
}

void gio_32orc_write_library(gio_drawing_handle h, std::span<const gio_record_id> symbols) {
  lib_build lib{GIO_ORC_32, {}, {}, {}, {}};
  build_library(h, lib, symbols);
  open_library(h, GIO_ORC_32);
  std::uint32_t e = static_cast<std::uint32_t>(lib.entries.size());
  std::uint32_t c = static_cast<std::uint32_t>(lib.control.size());
  std::uint32_t n = static_cast<std::uint32_t>(lib.names.size());
  std::uint32_t index_at = 1648;
  const std::uint32_t table[10][2] = {{256, 112},         {256, 368},          {1024, 624},     {16 * e, index_at},
                                      {0, index_at + 16 * e}, {c, index_at + 16 * e}, {0, index_at + 16 * e + c},
                                      {n, index_at + 16 * e + c}, {0, index_at + 16 * e + c + n}, {0, 0}};
  gio_orc_bytes out;
  for (const auto& pair : table) out.u32(pair[0]).u32(pair[1]);
  out.zeros(512);
  for (std::uint32_t slot : lib.hash) out.u32(slot);
  put_entries(out, lib, false);
  out.raw(lib.control.data()).raw(lib.names.data());
  gio_orc_put(h, GED_IO_LIBRARY, out);
  ged_u_io_write_file_end(gio_db_get_io_id(h), GED_IO_LIBRARY);
}
