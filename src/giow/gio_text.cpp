// Texts and pin stubs: the five text kinds (free, symbol, assignment,
// property and line texts) and the connection points of symbols.  Sizes come
// from the fixed font classes; positions of texts that belong to a turned or
// mirrored symbol are computed through the symbol's transform.

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "giow/gio_internal.h"

namespace {

constexpr int kEditShift = 15;
constexpr int kFontShift = 13;
constexpr int kColourShift = 9;
constexpr int kDisplayShift = 8;
constexpr int kZoomShift = 7;

// Character width and line height of the fixed font classes, per unit mode.
constexpr std::int32_t kCharWidth[4] = {8, 10, 12, 10};
constexpr std::int32_t kLineHeightSymbol[4] = {7, 10, 12, 10};
constexpr std::int32_t kLineHeightGraphic[4] = {8, 16, 16, 16};

std::int32_t line_height(int font, int unit_mode) {
  return unit_mode == 1 ? kLineHeightSymbol[font & 3] : kLineHeightGraphic[font & 3];
}

int get_bits(gio_drawing_handle h, gio_record_type type, gio_record_id id, int shift, int mask) {
  return (gio_text(h, type, id).attr >> shift) & mask;
}

void set_bits(gio_drawing_handle h, gio_record_type type, gio_record_id id, int shift, int mask, int value) {
  gio_text_base& t = gio_text(h, type, id);
  t.attr = static_cast<std::uint16_t>((t.attr & ~(mask << shift)) | ((value & mask) << shift));
}

gio_record_id* pinstub_field(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (type == GIO_TEXT) return &gio_rec<gio_text_rec>(h, type, id).pinstub;
  if (type == GIO_SYMTEXT) return &gio_rec<gio_symtext_rec>(h, type, id).pinstub;
  return nullptr;
}

// The alternate-text buffer and capacity of kinds 7 and 8.
bool alt_fields(gio_drawing_handle h, gio_record_type type, gio_record_id id, char*** buffer, std::uint16_t** capacity) {
  if (type == GIO_TEXT) {
    gio_text_rec& t = gio_rec<gio_text_rec>(h, type, id);
    *buffer = &t.alt;
    *capacity = &t.alt_capacity;
    return true;
  }
  if (type == GIO_SYMTEXT) {
    gio_symtext_rec& t = gio_rec<gio_symtext_rec>(h, type, id);
    *buffer = &t.alt;
    *capacity = &t.alt_capacity;
    return true;
  }
  return false;
}

std::int32_t* offset_field(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (type == GIO_ASGTEXT) return &gio_rec<gio_asgtext_rec>(h, type, id).offset;
  if (type == GIO_PROPTEXT) return &gio_rec<gio_proptext_rec>(h, type, id).offset;
  return nullptr;
}

// Copies at most 2047 characters into a buffer grown by powers of two.
void store_string(gio_drawing_handle h, char** buffer, std::uint16_t* capacity, const char* text) {
  // At most GIO_TEXT_MAX characters.  A text taken from the buffer itself
  // is no longer than its capacity, so that the buffer does not move under
  // it; it is moved within the buffer.  A buffer that grows is replaced
  // (its old content is overwritten anyway) and given back once the text
  // is copied.
  const char* source = text != nullptr ? text : "";
  const auto length = static_cast<std::uint16_t>(strnlen(source, GIO_TEXT_MAX));
  if (*buffer == nullptr || *capacity < length) {
    char* const old = *buffer;
    const std::uint16_t old_capacity = *capacity;
    *buffer = gio_text_buffer_alloc(h, length, capacity);
    std::memcpy(*buffer, source, length);
    (*buffer)[length] = '\0';
    gio_text_buffer_free(h, old, old_capacity);
    return;
  }
  std::memmove(*buffer, source, length);
  (*buffer)[length] = '\0';
}

int unit_mode_of(gio_drawing_handle h, gio_record_type type) {
  return type == GIO_SYMTEXT ? 1 : gio_db_get_unit_mode(h);
}

// Texts placed by the assignment placement rather than by their start point.
bool placed_by_assignment(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  int attr = gio_text_get_attr_type(h, type, id);
  if (type == GIO_ASGTEXT) return attr != GIO_ATTR_PROBE;
  if (type == GIO_PROPTEXT) return true;
  return type == GIO_TEXT && (attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN);
}

bool turns(int orientation) { return orientation == 1 || orientation == 3 || orientation == 6 || orientation == 7; }

// Moves a transformed start point back to the corner of smallest x and y.
gio_point corner_after_transform(gio_drawing_handle h, gio_point p, int t, int vertical, ged_size s) {
  std::int32_t w = vertical ? s.height : s.width;  // extent along x before the turn
  std::int32_t ht = vertical ? s.width : s.height;
  switch (t) {
    case 0:
    case 7: break;
    case 1: p.x -= ht; break;
    case 2: p.x -= w, p.y -= ht; break;
    case 3: p.y -= w; break;
    case 4: p.y -= ht; break;
    case 5: p.x -= w; break;
    case 6: p.x -= ht, p.y -= w; break;
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_text_get_abs_start_point: orientation above 7");
  }
  return p;
}

bool white(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

gio_record_id gio_text_symbol_of(gio_drawing_handle h, gio_record_type type, gio_record_id, gio_record_id symbol) {
  return type == GIO_LINETEXT ? gio_sym_get_drawing_id(h) : symbol;
}

// --- Fields -------------------------------------------------------------------------------

gio_record_id gio_text_create(gio_drawing_handle h, gio_record_type type, gio_point start, int edit, int font,
                              int colour, int display, int zoom, gio_text_attr_type attr, int orientation,
                              const char* font_description, const char* text) {
  // The record comes cleared from its pool: its fields are written in
  // one pass rather than through a lookup of the record per field.
  gio_record_id id = gio_rec_create(h, type);
  gio_text_base& t = gio_text(h, type, id);
  t.start = start;
  t.attr = static_cast<std::uint16_t>(((edit & 1) << kEditShift) | ((font & 3) << kFontShift) |
                                      ((colour & 15) << kColourShift) | ((display & 1) << kDisplayShift) |
                                      ((zoom & 1) << kZoomShift) | (attr & 127));
  t.orientation = static_cast<std::uint8_t>(orientation);
  ge_strncpy(t.font, font_description, GIO_FONT_DESC_SIZE);
  t.width = -1;
  t.height = -1;
  store_string(h, &t.text, &t.capacity, text);
  return id;
}

gio_record_id gio_text_make_line_text(gio_drawing_handle h, int attr, int font, gio_point start, int flags,
                                      const char* chars, std::uint16_t length) {
  const gio_record_id id = gio_rec_take(h, GIO_LINETEXT, sizeof(gio_linetext_rec));
  gio_text_base& t = gio_text(h, GIO_LINETEXT, id);
  t.start = start;
  t.attr = static_cast<std::uint16_t>(
      ((flags & 1) << kEditShift) | ((font & 3) << kFontShift) | (((flags >> 1) & 15) << kColourShift) |
      (((flags >> 5) & 1) << kDisplayShift) | (((flags >> 6) & 1) << kZoomShift) | (attr & 127));
  t.orientation = static_cast<std::uint8_t>((flags >> 7) & 7);
  t.width = -1;
  t.height = -1;
  // The buffer comes from the drawing's store, which does not move the pool.
  char* const buffer = gio_text_buffer_alloc(h, length, &t.capacity);
  std::memcpy(buffer, chars, length);
  buffer[length] = '\0';
  t.text = buffer;
  return id;
}

gio_point gio_text_get_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_text(h, type, id).start;
}
void gio_text_set_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point start) {
  gio_text(h, type, id).start = start;
}

int gio_text_get_attr_edit(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return get_bits(h, type, id, kEditShift, 1);
}
void gio_text_set_attr_edit(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value) {
  set_bits(h, type, id, kEditShift, 1, value);
}
int gio_text_get_attr_font(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return get_bits(h, type, id, kFontShift, 3);
}
void gio_text_set_attr_font(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value) {
  set_bits(h, type, id, kFontShift, 3, value);
}
int gio_text_get_attr_color(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return get_bits(h, type, id, kColourShift, 15);
}
void gio_text_set_attr_color(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value) {
  set_bits(h, type, id, kColourShift, 15, value);
}
int gio_text_get_attr_display(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return get_bits(h, type, id, kDisplayShift, 1);
}
void gio_text_set_attr_display(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value) {
  set_bits(h, type, id, kDisplayShift, 1, value);
}
int gio_text_get_attr_zoom(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return get_bits(h, type, id, kZoomShift, 1);
}
void gio_text_set_attr_zoom(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value) {
  set_bits(h, type, id, kZoomShift, 1, value);
}
gio_text_attr_type gio_text_get_attr_type(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return get_bits(h, type, id, 0, 127);
}
void gio_text_set_attr_type(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_text_attr_type value) {
  set_bits(h, type, id, 0, 127, value);
}

int gio_text_get_orientation(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_text(h, type, id).orientation;
}
void gio_text_set_orientation(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value) {
  gio_text(h, type, id).orientation = static_cast<std::uint8_t>(value);
}

const char* gio_text_get_attr_font_string(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_text(h, type, id).font;
}
void gio_text_set_attr_font_string(gio_drawing_handle h, gio_record_type type, gio_record_id id, const char* value) {
  ge_strncpy(gio_text(h, type, id).font, value, GIO_FONT_DESC_SIZE);
}

ged_size gio_text_get_attr_size(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  const gio_text_base& t = gio_text(h, type, id);
  return ged_size{t.width, t.height};
}
void gio_text_set_attr_size(gio_drawing_handle h, gio_record_type type, gio_record_id id, ged_size size) {
  gio_text(h, type, id).width = size.width;
  gio_text(h, type, id).height = size.height;
}

const char* gio_text_get_text(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_text(h, type, id).text;
}

void gio_text_set_text(gio_drawing_handle h, gio_record_type type, gio_record_id id, const char* text) {
  char* buffer = gio_text(h, type, id).text;
  std::uint16_t capacity = gio_text(h, type, id).capacity;
  store_string(h, &buffer, &capacity, text);
  gio_text(h, type, id).text = buffer;
  gio_text(h, type, id).capacity = capacity;
}

gio_record_id gio_text_get_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_record_id* field = pinstub_field(h, type, id);
  return field != nullptr ? *field : 0;
}
void gio_text_set_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id stub) {
  if (gio_record_id* field = pinstub_field(h, type, id)) *field = stub;
}

const char* gio_text_get_alt_text(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  char** buffer = nullptr;
  std::uint16_t* capacity = nullptr;
  return alt_fields(h, type, id, &buffer, &capacity) ? *buffer : nullptr;
}

void gio_text_set_alt_text(gio_drawing_handle h, gio_record_type type, gio_record_id id, const char* text) {
  char** buffer = nullptr;
  std::uint16_t* capacity = nullptr;
  if (!alt_fields(h, type, id, &buffer, &capacity)) return;
  char* b = *buffer;
  std::uint16_t c = *capacity;
  store_string(h, &b, &c, text);
  alt_fields(h, type, id, &buffer, &capacity);
  *buffer = b;
  *capacity = c;
}

std::int32_t gio_text_get_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  std::int32_t* field = offset_field(h, type, id);
  return field != nullptr ? *field : 0;
}
void gio_text_set_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id, std::int32_t offset) {
  if (std::int32_t* field = offset_field(h, type, id)) *field = offset;
}

hdb_hid gio_text_get_hrw_id(gio_drawing_handle h, gio_record_id id) {
  return gio_rec<gio_asgtext_rec>(h, GIO_ASGTEXT, id).hid;
}
void gio_text_set_hrw_id(gio_drawing_handle h, gio_record_id id, hdb_hid hid) {
  gio_rec<gio_asgtext_rec>(h, GIO_ASGTEXT, id).hid = hid;
}

gio_point gio_pinstub_get_loc(gio_drawing_handle h, gio_record_id stub) {
  return gio_rec<gio_pinstub_rec>(h, GIO_PINSTUB, stub).loc;
}
void gio_pinstub_set_loc(gio_drawing_handle h, gio_record_id stub, gio_point location) {
  gio_rec<gio_pinstub_rec>(h, GIO_PINSTUB, stub).loc = location;
}
gio_record_id gio_pinstub_get_text_rec_id(gio_drawing_handle h, gio_record_id stub) {
  return gio_rec<gio_pinstub_rec>(h, GIO_PINSTUB, stub).text;
}
void gio_pinstub_set_text_rec_id(gio_drawing_handle h, gio_record_id stub, gio_record_id text) {
  gio_rec<gio_pinstub_rec>(h, GIO_PINSTUB, stub).text = text;
}

// --- Buffers and copies -------------------------------------------------------------------

// A drawing's text buffers: blocks carved from the front, a free list per
// buffer size (8 to 2048 bytes), each free buffer holding the next one's
// address in its first bytes.  The blocks double from 8 KB to 512 KB.
struct gio_text_store {
  static constexpr int kSizes = 9;
  char* free[kSizes] = {};
  char* next = nullptr;  // the unused part of the last block
  char* end = nullptr;
  std::size_t block_bytes = 8192;
  std::vector<char*> blocks;
  long held = 0;  // bytes of the buffers handed out and not given back
};

namespace {

// Every store not yet released, of whichever drawing: the drawing table
// goes with the drawing utilities' memory when they end, so a start-up of
// this module finds here the stores of drawings an earlier one left open.
std::vector<gio_text_store*> live_stores;

void free_store(gio_text_store* store) {
  for (char*& block : store->blocks) ge_free_alloc_ptr(&block);
  delete store;
}

// The size class of a buffer whose capacity is `capacity` (size less one).
int size_class(std::uint16_t capacity) {
  return std::bit_width(static_cast<unsigned>(capacity)) - 3;  // 7 -> 0, ..., 2047 -> 8
}

char* new_block(gio_drawing_handle h, gio_text_store& store, std::size_t bytes) {
  const std::size_t size = std::max(bytes, store.block_bytes);
  store.blocks.reserve(store.blocks.size() + 1);
  auto* block = static_cast<char*>(ge_alloc_uncleared(size));
  ged_u_err_haveto(gio_inst(h).err, block != nullptr, GED_ST_OUT_OF_MEMORY);
  store.blocks.push_back(block);
  store.next = block + bytes;
  store.end = block + size;
  store.block_bytes = std::min<std::size_t>(2 * store.block_bytes, 512 * 1024);
  return block;
}

}  // namespace

char* gio_text_buffer_alloc(gio_drawing_handle h, std::uint16_t length, std::uint16_t* capacity) {
  gio_db_inst& d = gio_inst(h);
  if (d.text_store == nullptr) {
    live_stores.reserve(live_stores.size() + 1);
    d.text_store = new gio_text_store;
    live_stores.push_back(d.text_store);
  }
  gio_text_store& store = *d.text_store;
  // The smallest power of two of at least 8 bytes above the length.
  const unsigned size = std::max(8u, std::bit_ceil(static_cast<unsigned>(length) + 1));
  *capacity = static_cast<std::uint16_t>(size - 1);
  // The editor's count of bytes held in text buffers.
  store.held += size;
  ged_u_mem_count_text(static_cast<long>(size));
  char*& free = store.free[size_class(*capacity)];
  if (free != nullptr) {
    char* const buffer = free;
    std::memcpy(&free, buffer, sizeof free);
    return buffer;
  }
  if (static_cast<std::size_t>(store.end - store.next) >= size) {
    char* const buffer = store.next;
    store.next += size;
    return buffer;
  }
  return new_block(h, store, size);
}

void gio_text_buffer_free(gio_drawing_handle h, char* buffer, std::uint16_t capacity) {
  if (buffer == nullptr) return;
  gio_text_store& store = *gio_inst(h).text_store;
  store.held -= static_cast<long>(capacity) + 1;
  ged_u_mem_count_text(-(static_cast<long>(capacity) + 1));
  char*& free = store.free[size_class(capacity)];
  std::memcpy(buffer, &free, sizeof free);
  free = buffer;
}

void gio_text_store_release(gio_drawing_handle h) {
  gio_db_inst& d = gio_inst(h);
  if (d.text_store == nullptr) return;
  ged_u_mem_count_text(-d.text_store->held);
  std::erase(live_stores, d.text_store);
  free_store(d.text_store);
  d.text_store = nullptr;
}

void gio_text_release_left_stores() {
  // The utilities' count of text bytes started again with their own
  // start-up; only the memory is given back here.
  for (gio_text_store* store : live_stores) free_store(store);
  live_stores.clear();
}

void gio_text_free_text(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_text_base& t = gio_text(h, type, id);
  gio_text_buffer_free(h, t.text, t.capacity);
  t.text = nullptr;
  t.capacity = 0;
  char** buffer = nullptr;
  std::uint16_t* capacity = nullptr;
  if (!alt_fields(h, type, id, &buffer, &capacity)) return;
  gio_text_buffer_free(h, *buffer, *capacity);
  *buffer = nullptr;
  *capacity = 0;
}

void gio_text_free_text_list(gio_drawing_handle h, gio_record_type type, gio_record_id first) {
  for (gio_record_id id = first; id != 0; id = gio_rec_next_id(h, type, id)) gio_text_free_text(h, type, id);
}

void gio_text_move_rec(gio_drawing_handle h, gio_record_type source_type, gio_record_id source,
                       gio_record_type target_type, gio_record_id target) {
  const gio_text_base& s = gio_text(h, source_type, source);
  gio_text_base& t = gio_text(h, target_type, target);
  t.attr = s.attr;
  std::memcpy(t.font, s.font, sizeof t.font);
  t.width = s.width;
  t.height = s.height;
  t.start = s.start;
  t.orientation = s.orientation;
  gio_text_set_attr_color(h, target_type, target, target_type == GIO_TEXT ? 5 : 8);
  gio_text_set_text(h, target_type, target, gio_text_get_text(h, source_type, source));
}

int gio_text_is_pinstub_text(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (type != GIO_TEXT) return 0;
  int attr = gio_text_get_attr_type(h, type, id);
  return (gio_is_port_attr(attr) || (attr >= 56 && attr <= 58)) ? 1 : 0;
}

gio_record_id gio_text_create_pinstub(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                      gio_point location, bool enter_lookup) {
  if (gio_text_is_pinstub_text(h, type, id) == 0) return 0;
  gio_record_id stub = gio_rec_create(h, GIO_PINSTUB);
  gio_pinstub_set_loc(h, stub, location);
  gio_pinstub_set_text_rec_id(h, stub, id);
  gio_text_set_pinstub_rec_id(h, type, id, stub);
  gio_rec_connect(h, GIO_PINSTUB, stub, enter_lookup);
  return stub;
}

gio_point gio_pinstub_get_abs_loc(gio_drawing_handle h, gio_record_id stub, gio_record_id symbol) {
  return gio_sym_abs_point(h, symbol, gio_pinstub_get_loc(h, stub));
}

gio_record_id gio_pinstub_get_vh_line(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub,
                                      gio_record_type* line_type) {
  if (stub == 0) return 0;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    for (gio_record_id line = gio_rec_first_kid(h, GIO_SYMBOL, symbol, type); line != 0;
         line = gio_rec_next(h, type, line)) {
      if (gio_line_get_pinstub_rec_id(h, type, line) != stub) continue;
      if (line_type != nullptr) *line_type = type;
      return line;
    }
  }
  return 0;
}

// --- Sizes --------------------------------------------------------------------------------

ged_size gio_text_get_string_size(const char* text, int font, int unit_mode) {
  auto n = static_cast<std::int32_t>(text != nullptr ? std::strlen(text) : 0);
  ged_size size{kCharWidth[font & 3] * n, line_height(font, unit_mode)};
  if (unit_mode == 0) size.width = gio_floor8(size.width + 10);
  return size;
}

ged_size gio_text_get_stacked_str_size(const char* text, int font, int unit_mode) {
  std::int32_t lines = 0;
  std::int32_t longest = 0;
  if (text != nullptr && text[0] != '\0') {
    std::int32_t run = 0;
    lines = 1;
    for (const char* c = text; *c != '\0'; ++c) {
      if (*c == '\n') {
        ++lines;
        run = 0;
        continue;
      }
      if (++run > longest) longest = run;
    }
  }
  ged_size size{kCharWidth[font & 3] * longest, lines * line_height(font, unit_mode)};
  if (unit_mode == 0) size.width = gio_floor8(size.width + 10);
  return size;
}

// The box of a text from its record: the size kept with it where it has a
// font description or a fixed size, else measured from its string.
static ged_size text_size(gio_drawing_handle h, gio_record_type type, const gio_text_base& t, int unit_mode) {
  const int attr = t.attr & 127;
  const bool fixed = type == GIO_ASGTEXT || type == GIO_PROPTEXT ||
                     (type == GIO_TEXT && (attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN));
  if (t.font[0] != '\0' || fixed) {
    ged_size size{t.width, t.height};
    gio_must(h, size.width >= 0 && size.height >= 0, GED_ST_INTERNAL_DB, "gio_text_get_size: text not measured");
    if (unit_mode == 0) size = ged_size{gio_ceil8(size.width), gio_ceil8(size.height)};
    return size;
  }
  return gio_text_get_string_size(t.text, (t.attr >> kFontShift) & 3, unit_mode);
}

ged_size gio_text_get_size(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return text_size(h, type, gio_text(h, type, id), unit_mode_of(h, type));
}

// --- Placement ----------------------------------------------------------------------------

// A text's start point within its symbol, moved as its attribute places it
// (a probe off the edge it sits on, a pin name left of 8 to its column, a
// net id by the symbol's left extent) and, for an upright text, turned
// about its centre, on the grid unless the drawing uses fine units.
static gio_point placed_by_attribute(gio_point p, ged_size s, int attr, std::int32_t net_left, bool vertical,
                                     bool on_grid) {
  if (attr == GIO_ATTR_PROBE) {
    if (p.x == 0) {
      p.x -= s.width;
    } else if (p.y == 0) {
      p.y -= s.height;
    }
  } else if (attr == GIO_ATTR_PIN_NAME && p.x < 8) {
    p.x += 80 - s.width;
  } else if (attr == GIO_ATTR_NET_ID) {
    p.x -= net_left;
  }
  if (vertical) {
    p.x += (s.width - s.height) >> 1;
    p.y += (s.height - s.width) >> 1;
    if (on_grid) p = gio_point{gio_floor8(p.x), gio_floor8(p.y)};
  }
  return p;
}

gio_point gio_text_get_abs_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                       gio_record_id symbol) {
  symbol = gio_text_symbol_of(h, type, id, symbol);
  if (type == GIO_ASGTEXT && gio_obj_is_visible(h, type, id) == 2) return gio_text_get_start_point(h, type, id);
  if (placed_by_assignment(h, type, id)) return gio_text_get_isp_start_point(h, type, id, symbol);
  ged_size s = gio_text_get_size(h, type, id);
  gio_point p = gio_text_get_start_point(h, type, id);
  int attr = gio_text_get_attr_type(h, type, id);
  std::int32_t net_left = 0;
  if (attr == GIO_ATTR_NET_ID) {
    std::int32_t right = 0;
    gio_sym_get_ext(h, symbol, &net_left, &right);
  }
  int vertical = gio_text_get_orientation(h, type, id) == 1 ? 1 : 0;
  p = placed_by_attribute(p, s, attr, net_left, vertical != 0, unit_mode_of(h, type) == 0);
  p = gio_sym_abs_point(h, symbol, p);
  return corner_after_transform(h, p, gio_sym_get_orientation(h, symbol), vertical, s);
}

gio_point gio_text_get_isp_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                       gio_record_id symbol) {
  int kind = gio_text_get_attr_type(h, type, id);
  if (type == GIO_PROPTEXT || type == GIO_TEXT) kind = GIO_ATTR_TIMING;
  ged_size body = gio_sym_get_size(h, symbol);
  std::int32_t left = 0, right = 0;
  gio_sym_get_ext(h, symbol, &left, &right);
  gio_point loc = gio_sym_get_loc(h, symbol);
  int t = gio_sym_get_orientation(h, symbol);
  gio_must(h, t <= 7, GED_ST_INTERNAL_DB, "gio_text_get_isp_start_point: orientation above 7");
  std::int32_t bw = body.width + left + right;
  std::int32_t bd = body.height;
  gio_point c{loc.x - left, loc.y};
  if (turns(t)) {
    c = gio_point{gio_floor8(c.x + ((bw - bd) >> 1)), gio_floor8(c.y + ((bd - bw) >> 1))};
    std::swap(bw, bd);
  }
  ged_size s = gio_text_get_size(h, type, id);
  switch (kind) {
    case GIO_ATTR_PIN_ASSIGN:
      if (gio_sym_get_component_type(h, symbol, nullptr) == 3) {
        gio_record_id stub = gio_rec_first_kid(h, GIO_SYMBOL, symbol, GIO_PINSTUB);
        bool at_corner = stub != 0 && gio_pinstub_get_abs_loc(h, stub, symbol).x == c.x;
        c.x = at_corner ? c.x + bw : c.x - s.width;
        if (s.height > bd) c.y -= s.height - bd;
      } else {
        c = gio_point{c.x - s.width, c.y - s.height};
      }
      break;
    case GIO_ATTR_CLIQUE: c = gio_point{c.x - s.width, c.y + bd}; break;
    case GIO_ATTR_LOGIC_OPTION: c = gio_point{c.x + bw, c.y - s.height}; break;
    case GIO_ATTR_TIMING: c = gio_point{c.x + bw, c.y + bd}; break;
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_text_get_isp_start_point: unknown placement");
  }
  return c;
}

int gio_text_get_abs_orientation(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id symbol) {
  symbol = gio_text_symbol_of(h, type, id, symbol);
  bool fixed_place = (type == GIO_ASGTEXT && gio_obj_is_visible(h, type, id) == 2) || placed_by_assignment(h, type, id);
  if (fixed_place) return 0;
  int t = gio_sym_get_orientation(h, symbol);
  gio_must(h, t <= 7, GED_ST_INTERNAL_DB, "gio_text_get_abs_orientation: orientation above 7");
  int o = gio_text_get_orientation(h, type, id);
  return turns(t) ? (o == 1 ? 0 : 1) : o;
}

// The box from the text's size, absolute start point and absolute
// orientation, as gio_text_get_size, gio_text_get_abs_start_point and
// gio_text_get_abs_orientation give them, worked out in one pass over the
// record: borders are asked for many times in every edit and search, and
// the three calls each looked up the record, its size and its symbol again.
void gio_text_get_boundary(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id symbol,
                           gio_rect* boundary) {
  symbol = gio_text_symbol_of(h, type, id, symbol);
  const gio_text_base& t = gio_text(h, type, id);
  const int unit_mode = unit_mode_of(h, type);
  const ged_size s = text_size(h, type, t, unit_mode);
  gio_point p{};
  bool vertical = false;
  if (type == GIO_ASGTEXT && gio_obj_is_visible(h, type, id) == 2) {
    p = t.start;
  } else if (placed_by_assignment(h, type, id)) {
    p = gio_text_get_isp_start_point(h, type, id, symbol);
  } else {
    const int attr = t.attr & 127;
    const gio_symbol_rec& sheet = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, symbol);
    const std::int32_t net_left = attr == GIO_ATTR_NET_ID ? sheet.ext_left : 0;
    const bool own_vertical = t.orientation == 1;
    p = placed_by_attribute(t.start, s, attr, net_left, own_vertical, unit_mode == 0);
    // An unturned symbol only moves the point by its location.
    p = sheet.orientation == 0 ? gio_point{sheet.loc.x + p.x, sheet.loc.y + p.y}
                               : gio_sym_abs_point(h, symbol, p);
    const int turn = sheet.orientation;
    p = corner_after_transform(h, p, turn, own_vertical ? 1 : 0, s);
    gio_must(h, turn <= 7, GED_ST_INTERNAL_DB, "gio_text_get_abs_orientation: orientation above 7");
    vertical = (turns(turn) ? (t.orientation == 1 ? 0 : 1) : t.orientation) == 1;
  }
  gio_point q{p.x + (vertical ? s.height : s.width), p.y + (vertical ? s.width : s.height)};
  *boundary = gio_rect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// A line text's boundary as gio_text_get_boundary gives it, for a drawing
// whose own symbol stands unturned (orientation 0, the usual case): the
// text's absolute start point is its start point moved by the symbol's
// location, and its orientation its own.  The lookup rebuild takes every
// line text's boundary this way, without the general placement's calls.
// False, with the boundary untouched, when the symbol is turned.
bool gio_text_line_text_boundary(gio_drawing_handle h, gio_record_id id, gio_rect* boundary) {
  const gio_symbol_rec& sheet = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, gio_sym_get_drawing_id(h));
  if (sheet.orientation != 0) return false;
  *boundary = gio_text_line_text_box(sheet, gio_db_get_unit_mode(h), gio_text(h, GIO_LINETEXT, id), h);
  return true;
}

// A free text of an unturned symbol, lying across, keeps its start point's
// x as the left of its box unless its attribute places it by its size (a
// probe, a pin name near the edge) or by the assignment placement; a net
// id moves by the symbol's left extent only.  A text whose kept size is
// unmeasured takes the general way, which reports it.  The lookup's sort
// key of a text is this left edge, asked at every step of a sorted walk.
bool gio_text_free_text_left(gio_drawing_handle h, gio_record_id id, std::int32_t* left) {
  const gio_text_base& t = gio_text(h, GIO_TEXT, id);
  const int attr = t.attr & 127;
  if (t.orientation == 1 || attr == GIO_ATTR_PROBE || attr == GIO_ATTR_PIN_NAME ||
      attr == GIO_ATTR_PARAMETERS || attr == GIO_ATTR_PARAMETERS_GEN)
    return false;
  if (t.font[0] != '\0' && (t.width < 0 || t.height < 0)) return false;
  const gio_symbol_rec& sheet = gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, gio_db_get_sym_mode(h));
  if (sheet.orientation != 0) return false;
  *left = sheet.loc.x + t.start.x - (attr == GIO_ATTR_NET_ID ? sheet.ext_left : 0);
  return true;
}

gio_rect gio_text_line_text_box(const gio_symbol_rec& sheet, int unit_mode, const gio_text_base& t,
                                gio_drawing_handle h) {
  const ged_size s = text_size(h, GIO_LINETEXT, t, unit_mode);
  const bool vertical = t.orientation == 1;
  gio_point p = placed_by_attribute(t.start, s, t.attr & 127, sheet.ext_left, vertical, unit_mode == 0);
  p = gio_point{sheet.loc.x + p.x, sheet.loc.y + p.y};
  const gio_point q{p.x + (vertical ? s.height : s.width), p.y + (vertical ? s.width : s.height)};
  return gio_rect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

void gio_text_set_bubble_text_loc(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub, gio_record_id text) {
  gio_point s = gio_pinstub_get_loc(h, stub);
  gio_rect bounds{};
  gio_sym_get_logical_boundary(h, symbol, &bounds);
  ged_size size = gio_text_get_size(h, GIO_SYMTEXT, text);
  std::int32_t w = size.width, ht = size.height;
  const char* string = gio_text_get_text(h, GIO_SYMTEXT, text);
  bool is_long = string != nullptr && std::strlen(string) > 2;
  gio_point p{};
  int orientation = 0;
  gio_record_type line_type = 0;
  gio_record_id line = gio_pinstub_get_vh_line(h, symbol, stub, &line_type);
  if (line != 0) {
    gio_point a{}, b{};
    gio_line_get_points(h, line_type, line, &a, &b);
    gio_point e = (a.x == s.x && a.y == s.y) ? b : a;
    if (s.x == bounds.x2) {
      p = {e.x + 4, e.y - ht - 2};
    } else if (s.y == bounds.y1) {
      p = {e.x + ht - w / 2, e.y - w / 2 - ht};
      orientation = 1;
    } else if (s.y == bounds.y2) {
      p = {e.x + ht - w / 2, e.y + w / 2 - ht / 2 + 2};
      orientation = 1;
    } else {
      p = {e.x - w - 4, e.y - ht - 2};
    }
  } else if (s.x == bounds.x2) {
    p = {is_long ? s.x - 16 : s.x - w, s.y - ht - 2};
  } else if (s.y == bounds.y1) {
    p = is_long ? gio_point{s.x + ht - w / 2, s.y - w / 2 - ht / 2 + 16} : gio_point{s.x + ht - w / 2 + 1, s.y + w / 2};
    orientation = 1;
  } else if (s.y == bounds.y2) {
    p = is_long ? gio_point{s.x + ht - w / 2, s.y - 16 + (w - ht) / 2} : gio_point{s.x + ht - w / 2 + 1, s.y - w / 2 - 4};
    orientation = 1;
  } else {
    p = {is_long ? s.x + 16 - w : s.x, s.y - ht - 2};
  }
  gio_text_set_start_point(h, GIO_SYMTEXT, text, p);
  gio_text_set_orientation(h, GIO_SYMTEXT, text, orientation);
}

std::int32_t gio_text_resolve_combined_text(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  if (type != GIO_ASGTEXT) return 0;
  const char* text = gio_text_get_text(h, type, id);
  auto n = static_cast<std::int32_t>(text != nullptr ? std::strlen(text) : 0);
  std::int32_t k = gio_text_get_offset(h, type, id);
  if (n == 0 || k <= 0) return 0;
  if (k >= n) return -1;
  std::int32_t split = n - k;
  std::int32_t a = 1, m = 1;
  for (std::int32_t i = 0; i < n; ++i) {
    if (text[i] != '\n') continue;
    ++m;
    if (i + 1 < split) ++a;
  }
  gio_rect border{};
  gio_obj_get_border(h, type, id, &border);
  std::int32_t height = border.y2 - border.y1;
  return border.y1 + height * (m - a) / m;
}

char** gio_text_param_str_to_arr(char* text, int* count) {
  if (text == nullptr) return nullptr;
  *count = 0;
  char** entries = nullptr;
  char* line = text;
  while (line != nullptr) {
    char* end = std::strchr(line, '\n');
    if (end != nullptr) *end = '\0';
    char* rest = end != nullptr ? end + 1 : nullptr;
    bool has_word = false;
    for (const char* c = line; *c != '\0'; ++c) has_word = has_word || !white(*c);
    if (has_word) {
      auto* grown = static_cast<char**>(ge_realloc(entries, sizeof(char*) * static_cast<std::size_t>(*count + 2)));
      if (grown == nullptr) break;
      entries = grown;
      char* equals = std::strchr(line, '=');
      if (equals != nullptr) {
        *equals = '\0';
        entries[*count] = line;
        entries[*count + 1] = equals + 1;
      } else {
        entries[*count] = line + std::strlen(line);  // an empty name
        entries[*count + 1] = line;
      }
      *count += 2;
    }
    line = rest;
  }
  return entries;
}
