// The records of the floorplan model: device objects and their per-type
// records, the object table, the device database with its size tables, node
// names and the name table, lines and the line table, the undo database.
//
// Ids are the addresses of the records they name and stay valid while their
// table lives.  Counts, indexes and resource pairs are 32 bits.  Everything
// a display sizes, iterates or counts with is kept with that display's
// records, so that two displays never share layout, iteration or routing
// state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aedw/aed_containers.h"
#include "mw/mw_types.h"

struct AEDS_OBJECT;
struct aed_name;
struct aed_line;
struct aed_object_table;
struct aed_ddb;
struct maf_record;

using aed_object_id = AEDS_OBJECT*;
using aed_name_id = aed_name*;
using aed_line_id = aed_line*;

inline constexpr aed_object_id AEDC_NULL_OBJECT_ID = nullptr;
inline constexpr aed_name_id AEDC_NULL_NAME_ID = nullptr;
// No position (of the unassigned array, a search, the visible lines).
inline constexpr std::uint32_t AEDC_INVALID_INDEX = 0xFFFFFFFFu;
inline constexpr std::int32_t AEDC_NULL_EQDB_ID = -1;
// A used count that could not be made.
inline constexpr std::int32_t AEDC_UNKNOWN_COUNT = -1;
// The object id of a name placed in another chip of the project (never
// dereferenced).
inline AEDS_OBJECT* const AEDC_OTHER_CHIP_OBJECT = reinterpret_cast<AEDS_OBJECT*>(~std::uintptr_t{0});

// --- Object types ---------------------------------------------------------------------------

enum aede_object_type : std::int32_t {
  AEDE_PIN_OBJECT = 1,
  AEDE_IOC_OBJECT = 2,
  AEDE_LCELL_OBJECT = 3,
  AEDE_EC_OBJECT = 4,
  AEDE_LAB_OBJECT = 5,
  AEDE_EAB_OBJECT = 6,
  AEDE_COLUMN_OBJECT = 7,
  AEDE_ROW_OBJECT = 8,
  AEDE_CHIP_OBJECT = 9,
  AEDE_ANY_COLUMN_OBJECT = 10,
  AEDE_ANY_ROW_OBJECT = 11,
  AEDE_ANY_OBJECT = 12,  // searches and comparisons: every type
};
inline constexpr int AEDC_SIZE_TABLE_ENTRIES = 14;
inline constexpr int AEDC_PACKAGE_BODY = 13;  // entry of R: the package body of the device view

// Views of the object table (the display record numbers them 2 and 1).
inline constexpr std::int32_t AEDC_LAB_VIEW = 0;
inline constexpr std::int32_t AEDC_DEVICE_VIEW = 1;

// Pin kinds and sides.
enum aede_pin_kind : std::int32_t { AEDE_PIN_NONE = 0, AEDE_PIN_INPUT = 1, AEDE_PIN_OUTPUT = 2, AEDE_PIN_BIDIR = 3 };
enum aede_side : std::int32_t { AEDE_NO_SIDE = 0, AEDE_LEFT = 1, AEDE_TOP = 2, AEDE_RIGHT = 3, AEDE_BOTTOM = 4 };

// Resource kinds: each a pair {total, used} per object.
inline constexpr int AEDE_RESOURCE_1 = 1;  // interconnect inputs, column channels, right half-row channels
inline constexpr int AEDE_RESOURCE_2 = 2;  // full-row channels
inline constexpr int AEDE_RESOURCE_4 = 4;  // left half-row channels

// Name types and flags.
enum aede_name_type : std::int32_t {
  AEDE_INPUT_NAME = 0,
  AEDE_OUTPUT_NAME = 1,
  AEDE_BIDIR_NAME = 2,
  AEDE_PIN_OR_ROWCOL_NAME = 3,
  AEDE_BURIED_NAME = 4,
  AEDE_MEMORY_NAME = 5,
  AEDE_INVALID_NAME = 6,
  AEDE_ANY_NAME = 7,
};
inline constexpr std::uint8_t AEDC_NAME_UNROUTED = 1;
inline constexpr std::uint8_t AEDC_NAME_MOVED = 8;

// Line types.
enum aede_line_type : std::int32_t {
  AEDE_NORMAL_LINE = 0,
  AEDE_ROUTING_LINE = 1,
  AEDE_CHAIN_LINE = 2,
  AEDE_EXPANDER_LINE = 3,
  AEDE_RAM_LINE = 4,
};
inline constexpr std::int32_t AEDE_OBJECT_RECORD = 1;  // geometry record of an object
inline constexpr std::int32_t AEDE_LINE_OBJECT = 2;    // geometry record of a line

// --- Sizes and geometry records -----------------------------------------------------------------

struct aed_size {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// R (drawing sizes) and H (hit-box sizes) by object type; R[13] is the
// package body of the device view.
struct aed_size_tables {
  aed_size rect[AEDC_SIZE_TABLE_ENTRIES];
  aed_size hit[AEDC_SIZE_TABLE_ENTRIES];
};

struct aed_point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The geometry record of an object: its top-left corner and the corner of
// its hit box relative to it.
struct aed_gdb_object {
  std::int32_t type = AEDE_OBJECT_RECORD;
  aed_point rect_offset;
  aed_point hit_rect_offset;
  std::int32_t object_type = 0;
};

// --- Per-type records --------------------------------------------------------------------

struct aed_chip_record {
  AEDS_OBJECT* column = nullptr;      // first column (LAB-array devices: first LAB)
  AEDS_OBJECT* row = nullptr;         // first row; none on LAB-array devices
  AEDS_OBJECT* any_column = nullptr;  // the any-column bin
  AEDS_OBJECT* any_row = nullptr;     // the any-row bin
  AEDS_OBJECT* pin = nullptr;         // the pin added last: head of the chain of all pins
  aed_object_table* table = nullptr;
  AEDS_OBJECT* chip_pin = nullptr;    // first pin whose parent is the chip
};

struct aed_pin_record {
  std::int32_t kind = AEDE_PIN_NONE;
  AEDS_OBJECT* cell = nullptr;        // its I/O cell (row/column) or logic cell (LAB array)
  std::uint32_t index = 0;            // place along its parent
  std::uint32_t routing_index = 0;    // index within its row or column in the routing architecture
  std::int32_t lab_side = AEDE_NO_SIDE;
  std::int32_t device_side = AEDE_NO_SIDE;
  AEDS_OBJECT* next_pin = nullptr;    // the pin added before it
  aed_gdb_object device_graphic;      // device-view position
  RECT text_rect{};                   // the label as last drawn
  aed_text_id label = AEDC_NULL_TEXT_ID;
};

struct aed_ioc_record {
  std::uint32_t index = 0;  // the pin's index
  aed_point bar;            // anchor of its route-information bar
  std::uint8_t display_flags = 0;
};

// Logic cells and embedded cells.
struct aed_cell_record {
  AEDS_OBJECT* pin = nullptr;  // first pin attached (LAB-array devices)
  std::uint32_t number = 0;    // from 0 within its LAB or EAB
  aed_point bars[3];
  std::uint8_t display_flags = 0;
};

// LABs and EABs.
struct aed_block_record {
  AEDS_OBJECT* row = nullptr;          // none on LAB-array devices
  AEDS_OBJECT* cell = nullptr;         // first cell
  AEDS_OBJECT* next_in_row = nullptr;  // next LAB or EAB of the same row
  std::uint32_t number = 0;
  aed_point bar;
};

// Columns and the any-column bin.
struct aed_column_record {
  AEDS_OBJECT* lab = nullptr;  // first LAB or EAB of the column
  AEDS_OBJECT* pin = nullptr;  // first pin of the column
  std::uint32_t number = 0;    // 0 for the bin
  aed_line* line = nullptr;    // its grid line
  aed_point bar;
  std::uint32_t pin_slots = 0;  // largest pin index + 1
};

// Rows and the any-row bin.
struct aed_row_record {
  AEDS_OBJECT* lab = nullptr;  // first LAB or EAB (continued through next_in_row)
  AEDS_OBJECT* pin = nullptr;
  std::uint32_t number = 0;
  aed_line* line = nullptr;
  aed_point bars[3];
  std::uint32_t pin_slots = 0;
};

// --- Objects -----------------------------------------------------------------------------

// The used count of a resource is AEDC_UNKNOWN_COUNT when it could not be made.
struct aed_resource_pair {
  std::int32_t total = 0;
  std::int32_t used = 0;
};

struct AEDS_OBJECT {
  struct {
    std::int32_t type = 0;
  } base;
  aed_text_table* text_table = nullptr;  // holds the name; none for a lookup key
  const char* text = nullptr;            // the name's text id (a key: the caller's text)
  std::uint32_t assignment_count = 0;
  aed_list_node<aed_name>* assignments = nullptr;  // assigned names, the last assigned first
  AEDS_OBJECT* parent = nullptr;
  aed_gdb_object graphic;  // LAB-view position (device-view chip: its device-view position)
  std::int32_t selected = 0;
  std::int32_t maf_index = -1;  // index in the routing architecture map, -1 none
  aed_resource_pair resources[3];  // kind 2, kind 1, kind 4
  AEDS_OBJECT* next = nullptr;     // next object of the parent's list
  std::int32_t route_info = 255;   // route-display bits of the last routing, 255 none
  union {
    aed_chip_record* chip;
    aed_pin_record* pin;
    aed_ioc_record* ioc;
    aed_cell_record* cell;
    aed_block_record* block;
    aed_column_record* column;
    aed_row_record* row;
    void* any;
  } record{nullptr};
  aed_object_table* table = nullptr;  // the table that holds the object
};

// The saved sizes of the route-information view mode (0: not saved).
struct aed_route_info_sizes {
  std::int32_t column_width = 0;
  std::int32_t lcell_width = 0;
  std::int32_t ioc_width = 0;
  std::int32_t any_column_width = 0;
  std::int32_t any_row_height = 0;
};

inline constexpr std::uint32_t AEDC_HASH_BUCKETS = 997;
inline constexpr std::uint8_t AEDC_ROUTE_INFO_VIEW = 1;   // flags: the route-information view mode is on
inline constexpr std::uint8_t AEDC_ROUTE_INFO_SETUP = 2;  // flags: its bars and routing information are set up

struct aed_object_records {
  aed_table<aed_chip_record>* chips = nullptr;
  aed_table<aed_pin_record>* pins = nullptr;
  aed_table<aed_ioc_record>* iocs = nullptr;
  aed_table<aed_cell_record>* cells = nullptr;
  aed_table<aed_block_record>* blocks = nullptr;
  aed_table<aed_column_record>* columns = nullptr;
  aed_table<aed_row_record>* rows = nullptr;
};

struct aed_object_table {
  std::int32_t owns_text_table = 0;
  aed_text_table* text_table = nullptr;  // every object name and pin label
  aed_text_id chip_name = AEDC_NULL_TEXT_ID;
  aed_text_id package_name = AEDC_NULL_TEXT_ID;
  std::uint32_t count = 0;  // objects, both chip objects included
  aed_table<AEDS_OBJECT>* objects = nullptr;
  aed_object_records records;
  aed_list_node<AEDS_OBJECT>** hash_table = nullptr;  // 997 heads; none until created
  AEDS_OBJECT* chip = nullptr;                        // the LAB-view chip
  aed_list<AEDS_OBJECT>* selected_list = nullptr;
  std::int32_t view_type = AEDC_LAB_VIEW;
  aed_size lab_view_size;
  aed_size device_view_size;
  std::int64_t find_index = -1;  // where the last text search stopped, -1 none
  AEDS_OBJECT* last_found = nullptr;
  aed_ddb* ddb = nullptr;
  std::uint8_t flags = 0;  // AEDC_ROUTE_INFO_VIEW, AEDC_ROUTE_INFO_SETUP
  // The layout state of this display's view.
  std::int32_t cur_max_length = 0;  // measured pin-label width, 0 before the first measurement
  aed_route_info_sizes saved_sizes;
  aed_list_node<aed_name>* assignment_iterator = nullptr;  // of aed_object_get_next_assignment
};

// --- Device database ------------------------------------------------------------------------

// The device counts read from the device description.
struct aed_device_info {
  std::int32_t pins_vertical = 0;    // pin positions along a vertical package side
  std::int32_t pins_horizontal = 0;  // along a horizontal side
  std::int32_t peripheral_pins = 0;  // 1: pins on the package outline, 0: grid array
  std::int32_t num_columns = 0;      // including the EAB column; 0 on LAB-array devices
  std::int32_t num_rows = 0;
  std::int32_t num_labs = 0;
  std::int32_t num_pins = 0;  // pin slots of the package
  std::int32_t lcells_per_lab = 0;
  std::int32_t eab_column = 0;  // 0 when there is none
  std::int32_t eab_bits = 0;
  std::int32_t ecs_per_eab = 0;
  std::int32_t expanders_per_lab = 0;
  std::int32_t pia_per_lab = 0;
  std::int32_t always_uses_pia = 0;
};

// The iterations of the record access layer over this database.
struct aed_db_iteration {
  aed_list<AEDS_OBJECT>* found_list = nullptr;
  aed_list_node<AEDS_OBJECT>* current_found_list_node = nullptr;
  aed_list_node<AEDS_OBJECT>* current_selected_node = nullptr;
  std::uint32_t current_object_index = 0;
};

// The routing statistics of this database: its own routing-architecture map
// and working sets.
struct aed_routing_state {
  std::unique_ptr<maf_record> maf;
  int maf_ok = 0;
  aed_d_array<aed_name*>* fan_ins = nullptr;        // a block's counted fan-ins
  aed_d_array<aed_name*>* block_names = nullptr;    // the names of one block
  aed_d_array<std::int32_t>* expanders = nullptr;   // distinct shareable expanders
  aed_routing_state();
  ~aed_routing_state();
  aed_routing_state(const aed_routing_state&) = delete;
  aed_routing_state& operator=(const aed_routing_state&) = delete;
};

struct aed_ddb {
  aed_object_table* object_table = nullptr;
  aed_device_info info;
  std::vector<AEDS_OBJECT*> columns;  // by column number; 0 the any-column bin
  std::vector<AEDS_OBJECT*> rows;     // by row number; 0 the any-row bin
  aed_size_tables sizes;              // R and H of this display
  std::uint32_t ded_pin_count = 0;    // dedicated pins of this device
  aed_db_iteration iteration;
  aed_list<AEDS_OBJECT>* resource_list = nullptr;  // objects the windows highlight as routing resources
  aed_routing_state routing;
};

// --- Names ------------------------------------------------------------------------------------

struct aed_name {
  std::int32_t type = AEDE_INVALID_NAME;  // aede_name_type
  aed_text_table* text_table = nullptr;   // none for a key or a private copy
  const char* text = nullptr;
  AEDS_OBJECT* object_id = nullptr;  // none when unassigned; AEDC_OTHER_CHIP_OBJECT in another chip
  std::uint16_t hash = 0;
  std::uint8_t flags = 0;            // AEDC_NAME_UNROUTED, AEDC_NAME_MOVED
  std::uint32_t eqn_index = 0;       // its equation in the report, 0 none
  std::uint32_t placements = 0;      // objects whose lists hold the name
  std::uint32_t mark = 0;            // scratch of a walk over many names (its entry in a side table)
  aed_line* src_line = nullptr;      // first line leaving the name
  aed_line* dest_line = nullptr;     // first line entering it
};

struct aed_unassigned_entry {
  aed_name* name = nullptr;
  std::uint8_t selection = 0;  // bit 0 the current state, then the states before
};

// A slot of the name hash: the case-folded 32-bit hash of the name's text
// beside the name, so that a probe reads the name only when the texts may
// match.  An empty slot has no name.
struct aed_name_slot {
  std::uint32_t key = 0;
  aed_name* name = nullptr;
};

struct aed_name_table {
  std::int32_t owns_text_table = 0;
  aed_text_table* text_table = nullptr;
  std::uint32_t count = 0;
  aed_table<aed_name>* names = nullptr;
  std::unique_ptr<aed_unassigned_entry[]> unassigned_array;  // none before it is created
  std::uint32_t array_size = 0;   // entries it has room for
  std::uint32_t array_index = 0;  // entries in use
  aed_name_slot* hash_table = nullptr;  // hash_slots slots, open addressing; none before it is created
  std::uint32_t hash_slots = 0;         // a power of two; the hashed names fill 70% at most
  std::uint32_t hash_used = 0;          // names in the hash
  std::uint32_t find_index = AEDC_INVALID_INDEX;  // position of the last text search
  aed_name* last_found = nullptr;
};

// --- Lines --------------------------------------------------------------------------------------

struct aed_line_routing_info {
  aed_name* source = nullptr;
  aed_name* destination = nullptr;  // none for parallel-expander and RAM lines
  std::int32_t count = 0;           // expander and RAM lines: cells spanned, RAM cells
  aed_line* next_source_line = nullptr;
  aed_line* next_destination_line = nullptr;
};

struct aed_line {
  std::int32_t type = AEDE_LINE_OBJECT;
  struct {
    std::int32_t type = AEDE_NORMAL_LINE;  // aede_line_type
    std::uint32_t index = AEDC_INVALID_INDEX;  // position in the visible array
    aed_line_routing_info* routing_info = nullptr;  // none for grid lines
  } line;
  aed_point start;  // (0, 0): no point
  aed_point end;
  std::uint8_t flags = 0;
};

struct aed_graphics_table {
  aed_table<aed_line>* line_records = nullptr;
  aed_table<aed_line_routing_info>* routing_records = nullptr;
  std::uint32_t line_count = 0;
  std::uint32_t index = 0;  // visible lines in use
  std::unique_ptr<aed_line*[]> visible_line_array;  // line_count entries once created
  std::uint32_t visible_capacity = 0;               // entries of the visible array
};

// --- Undo -----------------------------------------------------------------------------------------

// One assignment of the store that an edit wrote or took away.
struct aed_undo_assignment {
  int variable = 0;
  std::string value;
  int source = 0;
};

struct aed_undo_node {
  AEDS_OBJECT* previous_object = nullptr;  // none when the edit added the name
  AEDS_OBJECT* new_object = nullptr;       // none when the edit removed it
  aed_name* name = nullptr;
  // What the edit did to the store and the name, so that undo gives back
  // exactly the assignments it took away.
  std::vector<aed_undo_assignment> added;
  std::vector<aed_undo_assignment> removed;
  std::uint8_t flags = 0;  // the name's flags before the edit
  bool recorded = false;   // added, removed and flags are known
};

struct aed_undo_info {
  std::int32_t used = 0;
  aed_list<aed_undo_node>* entries = nullptr;  // the newest first
};

inline constexpr int AEDC_UNDO_DEPTH = 1;

struct aed_undo_db {
  std::int32_t current_index = 0;
  aed_undo_info records[AEDC_UNDO_DEPTH];
};
