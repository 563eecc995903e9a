// Schematic extractor internals: the net tables of one drawing.
// (One part of g2cw/g2c_internal.h, which includes them all.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "g2cw/g2c.h"
#include "giow/gio.h"
#include "msgw/msg_id.h"

// ===========================================================================
// Net tables (g2c_ndb.cpp, g2c_ncomp.cpp, g2c_nstub.cpp, g2c_nwire.cpp,
// g2c_nname.cpp, g2c_prop.cpp, g2c_umem.cpp)
// ===========================================================================

// Table kinds: the same code selects a table in the walks and its row of
// the memory table.
inline constexpr int G2C_TBL_COMP = 1;
inline constexpr int G2C_TBL_STUB = 2;
inline constexpr int G2C_TBL_HOR_BIN = 3;
inline constexpr int G2C_TBL_VER_BIN = 4;
inline constexpr int G2C_TBL_DIA_BIN = 5;
inline constexpr int G2C_TBL_WIRE = 6;
inline constexpr int G2C_TBL_NAME = 7;
inline constexpr int G2C_TBL_TEXT = 8;
inline constexpr int G2C_TBL_CTXT = 9;
inline constexpr int G2C_TBL_PROP = 10;
inline constexpr int G2C_MEM_ROWS = 11;
// No table block may grow beyond this many bytes.
inline constexpr std::size_t G2C_TABLE_LIMIT = 196608;

// Component kinds.
inline constexpr int G2C_COMP_END = 0;
inline constexpr int G2C_COMP_PIN = 1;
inline constexpr int G2C_COMP_SUBDESIGN = 2;
inline constexpr int G2C_COMP_PRIMITIVE = 3;
inline constexpr int G2C_COMP_TITLE = 4;
inline constexpr int G2C_COMP_VCC = 5;
inline constexpr int G2C_COMP_GND = 6;
inline constexpr int G2C_COMP_TRI_BUS = 8;
inline constexpr int G2C_COMP_IGNORED = 9;
inline constexpr int G2C_COMP_KINDS = 10;

// Stub kinds.
inline constexpr int G2C_STUB_END = 0;
inline constexpr int G2C_STUB_INPUT = 1;
inline constexpr int G2C_STUB_OUTPUT = 2;
inline constexpr int G2C_STUB_BIDIR = 3;
inline constexpr int G2C_STUB_CONNECTED = 4;  // a pin symbol's bidirectional pin named "2"
inline constexpr int G2C_STUB_UNUSABLE = 5;

// Wire kinds (one bit each, so that kinds test with a mask).
inline constexpr int G2C_WIRE_END = 0;
inline constexpr int G2C_WIRE_NODE = 1;          // thin line; unnamed node
inline constexpr int G2C_WIRE_BUS = 2;           // thick line; unnamed bus
inline constexpr int G2C_WIRE_NAMED_NODE = 4;    // also a wire named by a symbol-array copy
inline constexpr int G2C_WIRE_NAMED_BUS = 8;     // named bus line (during node marking)
inline constexpr int G2C_WIRE_BUS_NODE = 16;     // named bus node
inline constexpr int G2C_WIRE_STUB_BUS = 32;     // bus named by the pins on it
inline constexpr int G2C_WIRE_UNORDERED = 64;    // bus between differently named buses
inline constexpr int G2C_WIRE_BUS_KINDS = G2C_WIRE_BUS | G2C_WIRE_NAMED_BUS | G2C_WIRE_BUS_NODE;

// Wire directions.
inline constexpr int G2C_DIR_HORIZONTAL = 0;
inline constexpr int G2C_DIR_VERTICAL = 1;
inline constexpr int G2C_DIR_OTHER = 2;

// Name kinds.
inline constexpr int G2C_NM_END = 0;
inline constexpr int G2C_NM_TITLE_LAST = 13;
inline constexpr int G2C_NM_DEVICE = 11;
inline constexpr int G2C_NM_SUBDESIGN = 14;
inline constexpr int G2C_NM_PORT = 15;
inline constexpr int G2C_NM_PORT_BUS = 16;
inline constexpr int G2C_NM_PORT_BUS_MORE = 17;
inline constexpr int G2C_NM_LINE = 18;
inline constexpr int G2C_NM_LINE_BUS = 19;
inline constexpr int G2C_NM_LINE_BUS_MORE = 20;
inline constexpr int G2C_NM_LINE_MORE = 21;

struct g2c_comp_entry {
  std::int32_t kind;
  std::int32_t record_type;  // CNF record type; 0 for subdesigns and tri-state buses
  std::int32_t name;         // name id (kinds 2, 4) or text offset (kinds 1, 3, 5, 6)
  std::int32_t symbol_id;    // the symbol's net id in the drawing
  std::int32_t array_index;  // position of a symbol-array copy, counting down; 0 otherwise
  std::int32_t first_stub;
  std::int32_t stub_count;
  std::int32_t first_prop;
  std::int32_t prop_count;
};
static_assert(sizeof(g2c_comp_entry) == 36);

struct g2c_stub_entry {
  std::uint8_t kind;
  std::uint8_t visited;  // scratch mark of the checks
  std::uint16_t pad;
  std::int32_t comp_id;
  std::int32_t first_name;
  std::int32_t pin_text;       // text offset (primitives, VCC, GND) or ctxt offset (pins)
  std::int32_t record_id;      // CNF record id; 1 / -1 on VCC / GND outputs until then
  std::int32_t def_record_id;  // 1 VCC, -1 GND, 0 none
  std::int32_t wire_id;
  std::int32_t invert_flags;   // text offset of the inversion text
};
static_assert(sizeof(g2c_stub_entry) == 32);

struct g2c_point {
  std::int32_t x;
  std::int32_t y;
};

struct g2c_wire_entry {
  std::uint32_t word;  // kind 24-31, direction 20-23, end1_done 18-19, end2_done 16-17, dot2 15, dot1 14
  std::int32_t first_name;
  std::int32_t next;         // ring of the node
  std::int32_t source_stub;  // a stub driving the wire
  std::int32_t dest_stub;    // an input stub, or a second stub
  g2c_point p1;
  g2c_point p2;
};
static_assert(sizeof(g2c_wire_entry) == 36);

struct g2c_bus_range {
  std::int32_t from;
  std::int32_t to;
  std::uint8_t digits;  // digits the bit numbers are written with; 0 no range
};
static_assert(sizeof(g2c_bus_range) == 12);

struct g2c_name_entry {
  std::uint8_t kind;
  std::uint8_t count;  // entries of the name's group, from this one
  std::uint16_t pad;
  std::int32_t text;      // text offset of the (base) name
  std::int32_t ctxt;      // ctxt offset of the first bit name (netlist output)
  std::int32_t restored;  // ctxt offset of the full bus name, 0 none
  g2c_bus_range width;
  g2c_bus_range size;
  std::int32_t next_same;  // ring of names with equal text (case ignored)
  std::int32_t owner;      // component, stub or wire
  std::int32_t label;      // text offset of the name as written, 0 none
};
static_assert(sizeof(g2c_name_entry) == 52);

struct g2c_prop_entry {
  std::int32_t name;   // ctxt offset, 0 for an empty name
  std::int32_t value;  // ctxt offset, 0 until a value is set
  std::int32_t record_id;
  std::int32_t next;
};
static_assert(sizeof(g2c_prop_entry) == 16);

inline constexpr std::int32_t G2C_NULL_PROP = 0;

extern g2c_comp_entry* g2c_comp_table;
extern g2c_stub_entry* g2c_stub_table;
extern g2c_wire_entry* g2c_wire_table;
extern g2c_name_entry* g2c_name_table;
extern g2c_prop_entry* g2c_prop_table;
extern char* g2c_text_table;
extern char* g2c_ctxt_table;
extern std::int32_t g2c_comp_tbl_lst, g2c_comp_tbl_len;
extern std::int32_t g2c_stub_tbl_lst, g2c_stub_tbl_len;
extern std::int32_t g2c_wire_tbl_lst, g2c_wire_tbl_len;
extern std::int32_t g2c_name_tbl_lst, g2c_name_tbl_len;
extern std::int32_t g2c_prop_tbl_lst, g2c_prop_tbl_len;
extern std::int32_t g2c_text_tbl_lst, g2c_text_tbl_len;
extern std::int32_t g2c_ctxt_tbl_lst, g2c_ctxt_tbl_len;
extern std::int32_t g2c_comp_counter[G2C_COMP_KINDS];

// Entry access (ids are trusted).
inline g2c_comp_entry& g2c_comp(std::int32_t id) { return g2c_comp_table[id]; }
inline g2c_stub_entry& g2c_stub(std::int32_t id) { return g2c_stub_table[id]; }
inline g2c_wire_entry& g2c_wire(std::int32_t id) { return g2c_wire_table[id]; }
inline g2c_name_entry& g2c_name(std::int32_t id) { return g2c_name_table[id]; }
// A pool string; offset 0 (or a pool not yet allocated) reads as "".
inline const char* g2c_text(std::int32_t offset) { return offset > 0 && g2c_text_table ? g2c_text_table + offset : ""; }
inline const char* g2c_ctxt(std::int32_t offset) { return offset > 0 && g2c_ctxt_table ? g2c_ctxt_table + offset : ""; }

// Packed fields of a wire.
inline int g2c_wire_kind(std::int32_t w) { return static_cast<int>(g2c_wire(w).word >> 24); }
inline void g2c_wire_set_kind(std::int32_t w, int kind) {
  g2c_wire(w).word = (g2c_wire(w).word & 0x00FFFFFFu) | (static_cast<std::uint32_t>(kind & 0xFF) << 24);
}
inline int g2c_wire_direction(std::int32_t w) { return static_cast<int>((g2c_wire(w).word >> 20) & 0xF); }
inline int g2c_wire_end1_done(std::int32_t w) { return static_cast<int>((g2c_wire(w).word >> 18) & 3); }
inline int g2c_wire_end2_done(std::int32_t w) { return static_cast<int>((g2c_wire(w).word >> 16) & 3); }
inline void g2c_wire_set_end1_done(std::int32_t w, int v) {
  g2c_wire(w).word = (g2c_wire(w).word & ~(3u << 18)) | (static_cast<std::uint32_t>(v & 3) << 18);
}
inline void g2c_wire_set_end2_done(std::int32_t w, int v) {
  g2c_wire(w).word = (g2c_wire(w).word & ~(3u << 16)) | (static_cast<std::uint32_t>(v & 3) << 16);
}
inline int g2c_wire_dot1(std::int32_t w) { return static_cast<int>((g2c_wire(w).word >> 14) & 1); }
inline int g2c_wire_dot2(std::int32_t w) { return static_cast<int>((g2c_wire(w).word >> 15) & 1); }
inline void g2c_wire_set_dots(std::int32_t w, int dot1, int dot2) {
  g2c_wire(w).word = (g2c_wire(w).word & ~(3u << 14)) | (dot1 ? 1u << 14 : 0u) | (dot2 ? 1u << 15 : 0u);
}

// Start and end.
void g2c_n_db_init();
void g2c_n_db_end();
void g2c_u_mem_init();
void g2c_u_mem_end();
void g2c_u_mem_free(int row);
// Grows a row by n slots; the (possibly moved) block.  Fatal error 38 when
// the row would pass the limit or memory runs out.
void* g2c_u_mem_alloc(int row, std::int32_t n);

// Walks and lengths.
std::int32_t g2c_n_db_first_entry(int table);
std::int32_t g2c_n_db_next_entry(int table, std::int32_t id);
std::int32_t g2c_n_db_get_table_length(int table, int index);
void g2c_n_db_table_end(gio_drawing_handle h, int table);

// Components.
std::int32_t g2c_n_comp_create(int kind);
void g2c_n_comp_set_comp_type(std::int32_t comp, int kind);
std::int32_t g2c_n_comp_get_count(int kind);
std::int32_t g2c_n_comp_get_stub_count(std::int32_t comp);
std::int32_t g2c_n_comp_add_prop(std::int32_t comp, const char* name, const char* value);

// Stubs.
std::int32_t g2c_n_stub_create(int kind, std::int32_t comp);
void g2c_n_stub_set_stub_type(std::int32_t stub, int kind);
void g2c_n_stub_set_def_record_id(std::int32_t stub, int reserved);
void g2c_n_stub_set_invert_flags(std::int32_t stub, const char* text);
std::int32_t g2c_n_stub_get_invert_flags(std::int32_t stub);

// Wires.
std::int32_t g2c_n_wire_create(gio_drawing_handle h, int kind, int direction, gio_record_type line_type,
                               gio_record_id line);
std::int32_t g2c_n_wire_get_stub_id(std::int32_t wire);
std::int32_t g2c_n_wire_line_find_entry(gio_drawing_handle h, gio_record_id found_ref);

// Names.
std::int32_t g2c_n_name_create(int kind, std::int32_t owner);
void g2c_n_name_set_name(std::int32_t name, const char* text, std::size_t length);
void g2c_n_name_delete_last_name();
std::int32_t g2c_n_name_text_create(const char* text, std::size_t length);
std::int32_t g2c_n_name_ctxt_create(const char* text, std::size_t length);

// Properties.
std::int32_t g2c_prop_create(const char* name, const char* value, std::int32_t next);
void g2c_prop_set_value_id(std::int32_t prop, std::int32_t offset);
std::int32_t g2c_prop_get_value_id(std::int32_t prop);
std::int32_t g2c_prop_get_symbol_id(std::int32_t prop);
std::int32_t g2c_prop_get_next(std::int32_t prop);
void g2c_prop_set_record_id(std::int32_t prop, std::int32_t id);
std::int32_t g2c_prop_get_record_id(std::int32_t prop);
