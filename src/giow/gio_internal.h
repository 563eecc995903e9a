// Inside the drawing database: the drawing instance, the record layouts of
// the pools, and the steps of the readers and writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "giow/gio.h"

// ---------------------------------------------------------------------------
// Records.  Every record starts with the common header; the layouts after it
// keep the order and widths of their fields.
// ---------------------------------------------------------------------------

// State word bits.
inline constexpr gio_record_state GIO_ST_SELECT_SHIFT = 30;  // 2 bits
inline constexpr gio_record_state GIO_ST_VISIBLE_SHIFT = 28; // 2 bits
inline constexpr gio_record_state GIO_ST_FOUND = 1u << 27;
inline constexpr gio_record_state GIO_ST_ACTIVE = 1u << 26;
inline constexpr gio_record_state GIO_ST_CONNECTED = 1u << 25;
inline constexpr gio_record_state GIO_ST_ALLOCATED = 1u << 24;
inline constexpr gio_record_state GIO_ST_SAVED = 1u << 23;

struct gio_rec_head {
  std::uint32_t word0;     // high 16 bits: next id; low 16 bits: lookup entry
  gio_record_state state;
};

inline gio_record_id gio_head_next(const gio_rec_head& h) { return static_cast<gio_record_id>(h.word0 >> 16); }
inline void gio_head_set_next(gio_rec_head& h, gio_record_id next) {
  h.word0 = (static_cast<std::uint32_t>(next) << 16) | (h.word0 & 0xFFFFu);
}
inline gio_record_id gio_head_lookup(const gio_rec_head& h) { return static_cast<gio_record_id>(h.word0 & 0xFFFFu); }
inline void gio_head_set_lookup(gio_rec_head& h, gio_record_id entry) { h.word0 = (h.word0 & 0xFFFF0000u) | entry; }

struct gio_pinstub_rec {
  gio_rec_head head;
  gio_point loc;
  gio_record_id text;
};

// The part lines and arcs share: points, dots and wire id.
struct gio_line_base {
  gio_rec_head head;
  std::uint8_t style;
  std::uint8_t width;
  gio_point p1;
  gio_point p2;
  std::uint8_t dot1;
  std::uint8_t dot2;
  std::int32_t wire_id;
};

struct gio_line_rec {
  gio_line_base b;
  gio_record_id first_text;
  gio_record_id last_text;
  gio_record_id pinstub;
};

struct gio_arc_rec {
  gio_line_base b;
  gio_point centre;
  std::int32_t radius;
  std::uint32_t start;
  std::uint32_t sweep;
};

struct gio_circle_rec {
  gio_rec_head head;
  gio_point centre;
  std::int32_t radius;
  std::uint8_t fill;
};

// The part the five text kinds share.
struct gio_text_base {
  gio_rec_head head;
  std::uint16_t attr;  // edit 15, font 14-13, colour 12-9, display 8, zoom 7, type 6-0
  char font[GIO_FONT_DESC_SIZE];
  std::int32_t width;
  std::int32_t height;
  gio_point start;
  std::uint8_t orientation;
  std::uint16_t capacity;
  char* text;
};

struct gio_text_rec {  // 7
  gio_text_base t;
  gio_record_id pinstub;
  std::uint16_t alt_capacity;
  char* alt;
};

struct gio_symtext_rec {  // 8
  gio_text_base t;
  gio_record_id parent;
  gio_record_id pinstub;
  std::uint16_t alt_capacity;
  char* alt;
};

struct gio_asgtext_rec {  // 9
  gio_text_base t;
  gio_record_id parent;
  std::int32_t offset;
  hdb_hid hid;
};

struct gio_proptext_rec {  // 10
  gio_text_base t;
  gio_record_id parent;
  std::int32_t offset;
};

struct gio_linetext_rec {  // 11
  gio_text_base t;
  gio_record_id parent;
  std::uint8_t parent_type;
};

struct gio_symbol_rec {  // 12
  gio_rec_head head;
  gio_record_id body;
  gio_record_id kid_first[3];  // symbol, assignment and property texts
  gio_record_id kid_last[3];
  gio_point loc;
  std::uint8_t orientation;
  std::int32_t ext_left;
  std::int32_t ext_right;
};

struct gio_body_rec {  // 13
  gio_rec_head head;
  std::int32_t width;
  std::int32_t height;
  std::int32_t use_count;
  gio_record_id name_text;
  gio_record_id first[8];  // lists of types 0 to 7 (type 0 unused)
  gio_record_id last[8];
};

struct gio_rubber_rec {  // 14
  gio_rec_head head;
  std::int32_t kind;
  std::int32_t prev_kind;
  gio_point second;
  gio_point first;
  std::uint8_t second_dot;
  std::uint8_t first_dot;
  std::int32_t line_types[5];
  gio_record_id lines[5];
};

struct gio_history_rec {  // 15 and 16
  gio_rec_head head;
  std::uint8_t saved_type;
  gio_record_id saved_id;
  std::uint8_t object_type;
  gio_record_id object_id;
  gio_rect first;
  gio_rect second;
};

struct gio_area_rec {  // 17, reserved
  gio_rec_head head;
  gio_rect rect;
};

struct gio_ref_rec {  // 18, 19, 20
  gio_rec_head head;
  std::uint8_t type;
  gio_record_id id;
  std::int32_t sel_start;
  std::int32_t sel_end;
};

struct gio_lookup_rec {  // 21 and 22
  gio_rec_head head;   // next id: the next entry of the same band
  std::uint8_t band;
  gio_record_id next_of_record;
  gio_record_id record;
};

// Records are copied as blocks of bytes.
static_assert(std::is_trivially_copyable_v<gio_text_rec> && std::is_standard_layout_v<gio_text_rec>);
static_assert(std::is_standard_layout_v<gio_line_rec> && std::is_standard_layout_v<gio_arc_rec>);
static_assert(offsetof(gio_line_rec, b) == 0 && offsetof(gio_arc_rec, b) == 0);
static_assert(offsetof(gio_symtext_rec, t) == 0 && offsetof(gio_linetext_rec, t) == 0);

// The record size of each type (types 0 to 22), known where the code is
// compiled: a record's address then takes no load of its size, and none
// again after every store through a record.
inline constexpr std::size_t gio_rec_sizes[] = {
    0,
    sizeof(gio_pinstub_rec),
    sizeof(gio_line_rec),
    sizeof(gio_line_rec),
    sizeof(gio_line_rec),
    sizeof(gio_arc_rec),
    sizeof(gio_circle_rec),
    sizeof(gio_text_rec),
    sizeof(gio_symtext_rec),
    sizeof(gio_asgtext_rec),
    sizeof(gio_proptext_rec),
    sizeof(gio_linetext_rec),
    sizeof(gio_symbol_rec),
    sizeof(gio_body_rec),
    sizeof(gio_rubber_rec),
    sizeof(gio_history_rec),
    sizeof(gio_history_rec),
    sizeof(gio_area_rec),
    sizeof(gio_ref_rec),
    sizeof(gio_ref_rec),
    sizeof(gio_ref_rec),
    sizeof(gio_lookup_rec),
    sizeof(gio_lookup_rec),
};

// ---------------------------------------------------------------------------
// The drawing instance
// ---------------------------------------------------------------------------

struct gio_list_head {
  gio_record_id first;
  gio_record_id last;
  gio_record_id free_head;
  std::int32_t capacity;
};

inline constexpr int GIO_BANDS = 128;
inline constexpr int GIO_BAND_COLUMNS = 13;  // record types 0 to 12
inline constexpr int GIO_NAME_SIZE = 256;
inline constexpr int GIO_DESIGNER_SIZE = 39;  // 38 characters and a terminator

struct gio_text_store;

struct gio_db_inst {
  std::int32_t editor_kind;
  std::int32_t use_count;
  std::int32_t ins_kind;
  gio_point ins_point;
  gio_point anchor[2];
  gio_rect area;
  std::int32_t modified;
  char sheet_letter;
  std::int32_t file_version;
  std::int32_t source_type;
  std::int32_t source_id;
  std::int32_t command_status;
  std::int32_t command_type;
  std::int32_t undo_command_type;
  std::int32_t undo_status;
  gio_record_id current_symbol;
  std::int32_t unit_mode;
  ged_size prev_sheet;
  char drawing_name[GIO_NAME_SIZE];
  gio_list_head heads[GIO_RECORD_TYPES];
  unsigned char* storage[GIO_RECORD_TYPES];
  std::int32_t max_net_id;
  gio_record_id drawing_id;
  std::int32_t max_node_id;
  gio_record_id* bands;  // GIO_BANDS rows of GIO_BAND_COLUMNS heads
  std::int32_t lookup_enabled;
  std::int32_t find_idle;
  ged_io_id io;
  ged_mem_id mem;
  ged_err_id err;
  char designer[GIO_DESIGNER_SIZE];
  std::uint16_t link;
  gio_text_store* text_store;  // every text buffer of the drawing (null until the first)
};

// The per-type record data.
extern std::size_t gio_rec_size[GIO_RECORD_TYPES];
extern int gio_rec_mem_type[GIO_RECORD_TYPES];
extern int gio_rec_block_size[GIO_RECORD_TYPES];

// The drawing table's storage (`gio_db_list`), refreshed when it grows.
extern gio_db_inst* gio_db_list;

inline gio_db_inst& gio_inst(gio_drawing_handle h) { return gio_db_list[h]; }

// Tells the lookup that the points or width of a record (of any type; only
// lines count) change: the band lists it is entered in no longer read as
// they did.
void gio_find_line_moved(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Frees a drawing's copies of its lines' band lists.
void gio_find_free_line_bands(gio_drawing_handle h);
// Drops the copies of every drawing (a start-up of the module).
void gio_find_free_all_line_bands();

// A record's storage (gio_rec_get_rec_ptr, inline for the database itself).
inline void* gio_rec_ptr(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_db_list[h].storage[type] + static_cast<std::size_t>(id) * gio_rec_sizes[type];
}

// Grows a pool's storage and capacity by its block, the new units cleared
// and not yet on its free list (the history pool's undo copy keeps pace).
void gio_rec_grow_storage(gio_drawing_handle h, gio_record_type type);

// gio_rec_create with its common case inline: a record taken from its
// pool's free list, cleared (an empty free list grows the pool there).
// `size` is the type's record size, given where the caller knows it.
inline gio_record_id gio_rec_take(gio_drawing_handle h, gio_record_type type, std::size_t size) {
  gio_db_inst& d = gio_db_list[h];
  gio_list_head& list = d.heads[type];
  const gio_record_id id = list.free_head;
  if (id == 0) return gio_rec_create(h, type);
  unsigned char* record = d.storage[type] + static_cast<std::size_t>(id) * size;
  list.free_head = static_cast<gio_record_id>(reinterpret_cast<gio_rec_head*>(record)->word0 >> 16);
  std::memset(record, 0, size);
  reinterpret_cast<gio_rec_head*>(record)->state = GIO_ST_ALLOCATED;
  return id;
}
inline gio_record_id gio_rec_take(gio_drawing_handle h, gio_record_type type) {
  return gio_rec_take(h, type, gio_rec_sizes[type]);
}

// Raising against a drawing's error instance.
inline void gio_must(gio_drawing_handle h, bool condition, ged_status status, const char* where) {
  if (!condition) ged_u_err_must_fail(gio_db_list[h].err, status, where);
}
inline void gio_haveto(gio_drawing_handle h, bool condition, ged_status status, int channel) {
  if (!condition) ged_u_err_haveto(gio_db_list[h].err, false, status, channel);
}

// A record as its layout.
template <class T>
T& gio_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return *static_cast<T*>(gio_rec_ptr(h, type, id));
}
inline gio_rec_head& gio_head(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_rec<gio_rec_head>(h, type, id);
}
inline void gio_rec_set_state_bits(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                   gio_record_state bits, bool on) {
  gio_rec_head& head = gio_head(h, type, id);
  head.state = on ? (head.state | bits) : (head.state & ~bits);
}
inline gio_text_base& gio_text(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_rec<gio_text_base>(h, type, id);
}
inline gio_line_base& gio_line_of(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_rec<gio_line_base>(h, type, id);
}
// The border of a horizontal, vertical or diagonal line: the box of its
// points, a bus (width 1) one unit wider across its direction.
inline gio_rect gio_line_border(const gio_line_base& line, gio_record_type type) {
  gio_rect r{line.p1.x < line.p2.x ? line.p1.x : line.p2.x, line.p1.y < line.p2.y ? line.p1.y : line.p2.y,
             line.p1.x < line.p2.x ? line.p2.x : line.p1.x, line.p1.y < line.p2.y ? line.p2.y : line.p1.y};
  if (line.width == 1 && type == GIO_HLINE) {
    r.y1 -= 1;
    r.y2 += 1;
  } else if (line.width == 1 && type == GIO_VLINE) {
    r.x1 -= 1;
    r.x2 += 1;
  }
  return r;
}
inline gio_rect gio_line_border(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  return gio_line_border(gio_line_of(h, type, id), type);
}

inline bool gio_is_text_type(gio_record_type type) { return type >= GIO_TEXT && type <= GIO_LINETEXT; }
inline bool gio_is_kid_text(gio_record_type type) { return type >= GIO_SYMTEXT && type <= GIO_LINETEXT; }
inline bool gio_is_port_attr(int attr) { return (attr >= 2 && attr <= 4) || (attr >= 46 && attr <= 48); }
inline bool gio_is_used_port_attr(int attr) { return attr >= 2 && attr <= 4; }

// State helpers.
int gio_state_visible(gio_record_state state);
int gio_state_select(gio_record_state state);

// Text buffers (gio_text.cpp).  Every text buffer of a drawing comes from
// its store: a buffer of a power-of-two size from 8 to 2048 bytes, its
// capacity that size less one, carved from large blocks and given back to
// a free list of its size; the store goes whole with the drawing.
// A buffer holding `length` characters and a terminator; its capacity less
// one in *capacity.
char* gio_text_buffer_alloc(gio_drawing_handle h, std::uint16_t length, std::uint16_t* capacity);
// Gives a buffer of the capacity back to the drawing's store (null: nothing).
void gio_text_buffer_free(gio_drawing_handle h, char* buffer, std::uint16_t capacity);
// Releases the drawing's store with every buffer in it.
void gio_text_store_release(gio_drawing_handle h);
// Releases every store still held: at the module's start-up, those of the
// drawings an earlier start-up left open (their table is gone with the
// drawing utilities' memory).
void gio_text_release_left_stores();

// Predecessor hints (gio_rec.cpp): where each record of a singly linked
// list was last seen following another, kept beside the pools (never in a
// record, never written), so that unlinking a record of a long list need
// not walk the list from its head.  A hint is only taken when it still
// holds: the hinted record is allocated, connected and links to the record
// (every connected record's link is its true successor, so that record is
// the predecessor in the one list that holds both); else 0, and the caller
// walks.  Stale hints are therefore harmless.
// The hints of drawing h's type t are at [h * GIO_RECORD_TYPES + t], by id.
extern std::vector<std::vector<gio_record_id>> gio_previous_hints;
inline bool gio_hinted_type(gio_record_type type) { return type != GIO_HISTORY && type != GIO_UNDO; }
// gio_hint_previous where the hints must first grow to hold the id.
void gio_hint_previous_growing(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id previous);
inline void gio_hint_previous(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id previous) {
  if (id == 0 || !gio_hinted_type(type)) return;
  const std::size_t k = static_cast<std::size_t>(h) * GIO_RECORD_TYPES + static_cast<std::size_t>(type);
  if (k < gio_previous_hints.size() && id < gio_previous_hints[k].size()) {
    gio_previous_hints[k][id] = previous;
    return;
  }
  // A hint of 0 past the hints held is what an absent hint reads as.
  if (previous != 0) gio_hint_previous_growing(h, type, id, previous);
}
gio_record_id gio_hinted_previous(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_hints_forget(gio_drawing_handle h);


// The first record from id on, along its list, that is not deleted (as
// gio_rec_first and gio_rec_next pass over deleted ones).
inline gio_record_id gio_rec_live_from(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  while (id != 0 && ((gio_head(h, type, id).state >> GIO_ST_VISIBLE_SHIFT) & 3u) == 1)
    id = gio_head_next(gio_head(h, type, id));
  return id;
}

// Links a record at the end of the drawing's list of its type, as
// connecting a line, arc or circle does.
inline void gio_rec_link_last(gio_drawing_handle h, gio_record_type type, gio_record_id id) {
  gio_list_head& list = gio_inst(h).heads[type];
  if (list.first == 0) {
    list.first = id;
    gio_hint_previous(h, type, id, 0);
  } else {
    gio_head_set_next(gio_head(h, type, list.last), id);
    gio_hint_previous(h, type, id, list.last);
  }
  list.last = id;
  gio_head_set_next(gio_head(h, type, id), 0);
}

// gio_rec_connect(h, GIO_LINETEXT, id, false) with the common case direct:
// a fresh line text whose parent line is set goes last in the line's texts
// (gio_rec.cpp).
void gio_rec_connect_line_text(gio_drawing_handle h, gio_record_id id);

// The body's list of a type for a symbol: the drawing's heads while its body
// is current, else the body record's.
gio_record_id gio_body_list_first(gio_drawing_handle h, gio_record_id body, gio_record_type type);
gio_record_id gio_body_list_last(gio_drawing_handle h, gio_record_id body, gio_record_type type);

// The symbol whose kid list a kid text belongs to (sheet symbol for line texts).
gio_record_id gio_text_symbol_of(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                 gio_record_id symbol);

// Rounding to multiples of 8.
inline std::int32_t gio_floor8(std::int32_t v) { return v & ~7; }
inline std::int32_t gio_ceil8(std::int32_t v) { return (v + 7) & ~7; }

// A symbol instance's boundary on the sheet (gio_sym_get_boundary): its
// body's box widened by the instance's extensions, turned about its centre
// to the grid for the quarter-turn orientations (the instance's record in
// hand, or by its id).
inline gio_rect gio_sym_boundary(gio_drawing_handle h, const gio_symbol_rec& s) {
  const gio_body_rec& body = gio_rec<gio_body_rec>(h, GIO_BODY, s.body);
  const std::int32_t v = body.width + s.ext_left + s.ext_right;
  const std::int32_t ht = body.height;
  const std::int32_t x0 = s.loc.x - s.ext_left;
  gio_rect r{x0, s.loc.y, x0 + v, s.loc.y + ht};
  switch (s.orientation) {
    case 0:
    case 2:
    case 4:
    case 5: break;
    case 1:
    case 3:
    case 6:
    case 7:
      r = gio_rect{gio_floor8(x0 + ((v - ht) >> 1)), gio_floor8(s.loc.y + ((ht - v) >> 1)),
                   gio_floor8(x0 + ((v + ht) >> 1)), gio_floor8(s.loc.y + ((v + ht) >> 1))};
      break;
    default: gio_must(h, false, GED_ST_INTERNAL_DB, "gio_sym_get_boundary: orientation above 7");
  }
  return gio_rect{r.x1 < r.x2 ? r.x1 : r.x2, r.y1 < r.y2 ? r.y1 : r.y2, r.x1 < r.x2 ? r.x2 : r.x1,
                  r.y1 < r.y2 ? r.y2 : r.y1};
}
inline gio_rect gio_sym_boundary(gio_drawing_handle h, gio_record_id symbol) {
  return gio_sym_boundary(h, gio_rec<gio_symbol_rec>(h, GIO_SYMBOL, symbol));
}

// A line text's boundary as gio_text_get_boundary gives it, worked out
// directly while the drawing's own symbol stands unturned; false, the
// boundary untouched, when it is turned (gio_text.cpp).
bool gio_text_line_text_boundary(gio_drawing_handle h, gio_record_id id, gio_rect* boundary);
// The same from the records at hand: the drawing's own symbol (unturned)
// and unit mode, taken once by a caller that measures many line texts.
gio_rect gio_text_line_text_box(const gio_symbol_rec& sheet, int unit_mode, const gio_text_base& text,
                                gio_drawing_handle h);
// The smallest x of a free text's boundary as gio_text_get_boundary gives
// it for the current symbol, worked out from its start point alone where
// its size cannot move it; false, `left` untouched, where the general
// boundary is needed (gio_text.cpp).
bool gio_text_free_text_left(gio_drawing_handle h, gio_record_id id, std::int32_t* left);
// A line text made as gio_text_create makes it from the fields of a text
// record read (attribute, font below 4, start point, flag word, no font
// description), its string the `length` characters at `chars`, none of
// them a terminator; not connected, no parent.
gio_record_id gio_text_make_line_text(gio_drawing_handle h, int attr, int font, gio_point start, int flags,
                                      const char* chars, std::uint16_t length);

// ---------------------------------------------------------------------------
// Record readers and writers of the drawing format (gio_read.cpp,
// gio_write.cpp), shared with the clipboard.  Each record reader reads its
// label first; each group reader is called after its label was consumed.
// ---------------------------------------------------------------------------

inline constexpr int GIO_L_INFO = 101;
inline constexpr int GIO_L_GRAPH = 102;
inline constexpr int GIO_L_SYMBOL_GROUP = 103;
inline constexpr int GIO_L_SYMTEXTS = 104;
inline constexpr int GIO_L_LINETEXTS = 105;
inline constexpr int GIO_L_SHEET_SIZE = 106;
inline constexpr int GIO_L_HLINE = 107;
inline constexpr int GIO_L_VLINE = 108;
inline constexpr int GIO_L_DLINE = 109;
inline constexpr int GIO_L_ARC = 110;
inline constexpr int GIO_L_CIRCLE = 111;
inline constexpr int GIO_L_PINSTUB = 112;
inline constexpr int GIO_L_TEXT = 113;
inline constexpr int GIO_L_SYMBOL = 114;
inline constexpr int GIO_L_SHORT_STRING = 115;
inline constexpr int GIO_L_END = 116;
inline constexpr int GIO_L_PROPTEXTS = 117;
inline constexpr int GIO_L_STRING = 118;

void gio_read_source_machine(gio_drawing_handle h, ged_io_channel channel);
void gio_read_info_rec(gio_drawing_handle h, ged_io_channel channel, bool apply);
void gio_read_graph(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_read_wh_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
gio_record_id gio_read_line_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type);
gio_record_id gio_read_arc_record(gio_drawing_handle h, ged_io_channel channel);
gio_record_id gio_read_circle_record(gio_drawing_handle h, ged_io_channel channel);
// Reads a text record of the kind; *read_kind receives the kind it became
// (a line text may become a free text).
gio_record_id gio_read_text_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type kind,
                                   gio_record_id parent, gio_record_type parent_type, bool first,
                                   gio_record_id previous, gio_record_type* read_kind = nullptr);
void gio_read_pinstub_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id text);
// Reads a string record into target (2048 bytes); false when none follows
// and it was not required.
bool gio_read_string_record(gio_drawing_handle h, ged_io_channel channel, char* target, bool required);
void gio_read_symbol_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
// Reads a line texts group; a text in it that can only be a free text ends
// the group: its id, or 0.
gio_record_id gio_read_line_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type,
                                         gio_record_id line);
void gio_read_rw_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_read_property_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_read_symbol(gio_drawing_handle h, ged_io_channel channel);

void gio_write_source_machine(gio_drawing_handle h, ged_io_channel channel);
void gio_write_info_rec(gio_drawing_handle h, ged_io_channel channel);
void gio_write_graph(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_write_wh_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_write_line_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type, gio_record_id id);
void gio_write_arc_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id id);
void gio_write_circle_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id id);
void gio_write_text_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type kind, gio_record_id id);
void gio_write_pinstub_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id stub);
void gio_write_string_record(gio_drawing_handle h, ged_io_channel channel, const char* text);
void gio_write_symbol_record(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_write_line_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_type line_type,
                                 gio_record_id line);
void gio_write_rw_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_write_property_text_records(gio_drawing_handle h, ged_io_channel channel, gio_record_id symbol);
void gio_write_symbols(gio_drawing_handle h, ged_io_channel channel, bool clipboard_only);

// Steps of the clipboard blocks (gio_clp.cpp).
void gio_write_clp_graph(gio_drawing_handle h);
void gio_write_record(gio_drawing_handle h, ged_io_channel channel, gio_record_type type, gio_record_id id);
void gio_write_clp_text_record(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_read_clp_graph(gio_drawing_handle h);

// The fixed part of a record read in one piece and taken apart field by
// field (little-endian); bytes past the end of the file read as zero.
class gio_field_reader {
 public:
  gio_field_reader(gio_drawing_handle h, ged_io_channel channel, int count);
  gio_field_reader(const gio_field_reader&) = delete;
  gio_field_reader& operator=(const gio_field_reader&) = delete;
  std::int32_t u8() { return fields_[pos_++]; }
  std::int32_t u16() {
    std::int32_t v = fields_[pos_] | (fields_[pos_ + 1] << 8);
    pos_ += 2;
    return v;
  }
  std::int32_t s16() { return static_cast<std::int16_t>(u16()); }
  gio_point point() {
    std::int32_t x = s16();
    return gio_point{x, s16()};
  }

 private:
  // The fields straight in the channel's buffer when it holds them all,
  // else in bytes_, read there (zero past a file's end).
  const unsigned char* fields_;
  unsigned char bytes_[32];
  int pos_ = 0;
};

// A record put together field by field and written in one piece; a value
// outside its field's range is refused (status 57) naming the file.
class gio_field_writer {
 public:
  // The fields are set straight into the block a drawing write gathers in,
  // when the channel gathers, else into the writer's own bytes.
  gio_field_writer(gio_drawing_handle h, ged_io_channel channel);
  gio_field_writer& u8(std::int32_t v) {
    out_[pos_++] = static_cast<unsigned char>(v & 0xFF);
    return *this;
  }
  gio_field_writer& u16(std::int32_t v) {
    gio_haveto(h_, v >= 0 && v <= 65535, GED_ST_OUT_OF_RANGE, channel_);
    return u8(v).u8(v >> 8);
  }
  gio_field_writer& s16(std::int32_t v) {
    gio_haveto(h_, v >= -32768 && v <= 32767, GED_ST_OUT_OF_RANGE, channel_);
    return u8(v).u8(v >> 8);
  }
  gio_field_writer& point(gio_point p) { return s16(p.x).s16(p.y); }
  void write();

 private:
  gio_drawing_handle h_;
  ged_io_channel channel_;
  unsigned char* out_;       // bytes_ or the gathering block's free room
  unsigned char bytes_[32];  // written from the front; pos_ bytes are set
  int pos_ = 0;
};

// Little-endian fields of the drawing format.
std::int32_t gio_read_s16(gio_drawing_handle h, ged_io_channel channel);
std::int32_t gio_read_u16(gio_drawing_handle h, ged_io_channel channel);
std::int32_t gio_read_u8(gio_drawing_handle h, ged_io_channel channel);
// A value refused (status 57) unless it lies in the field's range.
void gio_write_s16(gio_drawing_handle h, ged_io_channel channel, std::int32_t value);
void gio_write_u16(gio_drawing_handle h, ged_io_channel channel, std::int32_t value);
void gio_write_u8(gio_drawing_handle h, ged_io_channel channel, std::int32_t value);

// ---------------------------------------------------------------------------
// Older format (gio_rdos.cpp, gio_rgrp.cpp)
// ---------------------------------------------------------------------------

struct gio_dos_line {
  std::uint8_t dot1;
  std::uint8_t dot2;
  std::uint8_t style;
  std::uint8_t width;
  gio_point p1;
  gio_point p2;
};

struct gio_dos_arc {
  std::uint8_t dot1;
  std::uint8_t dot2;
  gio_point centre;
  std::int32_t radius;
  std::int32_t start_octant;
  std::int32_t octants;
};

struct gio_dos_circle {
  gio_point centre;
  std::int32_t radius;
  std::uint8_t fill;
};

struct gio_dos_text {
  std::int32_t length;
  gio_point start;
  gio_point pin;
  std::uint16_t attr;  // edit 0, font 1-2, colour 3-6, display 7, zoom 8, type 9-15
  char chars[2048];
};

// The flip height and the sheet height of the older reader.
extern std::int32_t gio_dos_y_dimension;
extern std::int32_t gio_dos_sheet_height;

void gio_rdos_enter_line_record(gio_drawing_handle h, gio_record_type line_type, const gio_dos_line& entry);
void gio_rdos_enter_arc_record(gio_drawing_handle h, const gio_dos_arc& entry);
void gio_rdos_enter_circle_record(gio_drawing_handle h, const gio_dos_circle& entry);
gio_record_id gio_rdos_enter_text_record(gio_drawing_handle h, gio_record_type kind, const gio_dos_text& entry,
                                         gio_record_id parent);
void gio_rdos_transform_text_origin(gio_drawing_handle h, gio_dos_text& entry);
void gio_rdos_update_text_coords(gio_drawing_handle h, gio_record_type kind);
gio_point gio_rdos_octant_to_point_coords(gio_drawing_handle h, gio_point centre, std::int32_t radius, int octant);

void gio_rgrp_read_symgraph_record(gio_drawing_handle h, bool enter, gio_record_id symbol, ged_io_channel channel);

// The records the found list refers to (type and id), in its order; the
// list itself is left as it is.
std::vector<std::pair<gio_record_type, gio_record_id>> gio_found_records(gio_drawing_handle h);

// The band lists of one type of lines (horizontal or vertical) copied out
// for many rectangle queries in a row, while no line of the type is added,
// moved, deleted or entered again.  A query gives the lines that
// gio_find_records_area(h, type, rect, false) would put on the found list,
// in its order, without making find references: each band's lines below the
// query's end are found by halving, and those whose extent reaches its start
// by going back along the largest end so far.
class gio_line_area_index {
 public:
  gio_line_area_index(gio_drawing_handle h, gio_record_type type);
  void find(const gio_rect& rect, std::vector<gio_record_id>* lines) const;

 private:
  struct line {
    std::int32_t key;    // the smallest x (vertical lines: y), the band list's order
    std::int32_t reach;  // the largest end along the line of this one and those before it
    gio_rect border;
    gio_record_id id;
  };
  gio_drawing_handle h_;
  gio_record_type type_;
  std::vector<line> lines_;
  std::vector<std::uint32_t> band_start_;  // GIO_BANDS + 1 offsets into lines_
  std::vector<bool> band_sorted_;          // keys never fall along the band's list
};
