// The drawing database (module gio): schematic and symbol drawings held in
// memory as typed record pools with position lookup, selection and undo, and
// the graphic design (.gdf), symbol (.sym), older drawing and clipboard
// formats.
//
// A drawing is named by a 16-bit handle, a record by (handle, type, id).
// Every operation trusts its caller that records exist and have the type
// named.  Failures never come back as return codes: they resume the caller
// at the catch point registered for the drawing (gedw/ged.h).
#pragma once

#include <cstdint>

#include "gedw/ged.h"
#include "hrw/hrw_tree.h"

// ---------------------------------------------------------------------------
// Shared types
// ---------------------------------------------------------------------------

using gio_drawing_handle = std::uint16_t;  // 0: none
using gio_record_id = std::uint16_t;       // 0: none
using gio_record_type = int;
using gio_record_state = std::uint32_t;

inline constexpr gio_record_type GIO_PINSTUB = 1;
inline constexpr gio_record_type GIO_HLINE = 2;
inline constexpr gio_record_type GIO_VLINE = 3;
inline constexpr gio_record_type GIO_DLINE = 4;
inline constexpr gio_record_type GIO_ARC = 5;
inline constexpr gio_record_type GIO_CIRCLE = 6;
inline constexpr gio_record_type GIO_TEXT = 7;
inline constexpr gio_record_type GIO_SYMTEXT = 8;
inline constexpr gio_record_type GIO_ASGTEXT = 9;
inline constexpr gio_record_type GIO_PROPTEXT = 10;
inline constexpr gio_record_type GIO_LINETEXT = 11;
inline constexpr gio_record_type GIO_SYMBOL = 12;
inline constexpr gio_record_type GIO_BODY = 13;
inline constexpr gio_record_type GIO_RUBBER = 14;
inline constexpr gio_record_type GIO_HISTORY = 15;
inline constexpr gio_record_type GIO_UNDO = 16;
inline constexpr gio_record_type GIO_AREA = 17;
inline constexpr gio_record_type GIO_SELECT = 18;
inline constexpr gio_record_type GIO_FIND = 19;
inline constexpr gio_record_type GIO_SAVE = 20;
inline constexpr gio_record_type GIO_LOOKUP = 21;
inline constexpr gio_record_type GIO_VLOOKUP = 22;
inline constexpr int GIO_RECORD_TYPES = 23;        // 0 to 22
inline constexpr gio_record_type GIO_ALL_DRAWABLE = 24;  // query selector: types 1 to 12

// Editor kinds of a drawing.
inline constexpr int GIO_GRAPHIC_EDITOR = 0;
inline constexpr int GIO_SYMBOL_EDITOR = 1;

// Source types of a drawing.
inline constexpr int GIO_SOURCE_GENERATED = 1;
inline constexpr int GIO_SOURCE_EDITOR = 2;
inline constexpr int GIO_SOURCE_ORCAD = 3;
inline constexpr int GIO_SOURCE_ID_ORCAD = 10;  // source id of an OrCAD schematic

// Roles of texts (gio_text_attr_type) this module gives meaning to.
using gio_text_attr_type = int;
inline constexpr gio_text_attr_type GIO_ATTR_FREE = 0;
inline constexpr gio_text_attr_type GIO_ATTR_COMPONENT_NAME = 1;
inline constexpr gio_text_attr_type GIO_ATTR_INPUT = 2;
inline constexpr gio_text_attr_type GIO_ATTR_OUTPUT = 3;
inline constexpr gio_text_attr_type GIO_ATTR_BIDIR = 4;
inline constexpr gio_text_attr_type GIO_ATTR_PIN_NAME = 5;
inline constexpr gio_text_attr_type GIO_ATTR_NODE_NAME = 6;
inline constexpr gio_text_attr_type GIO_ATTR_SYMBOL_NAME = 19;
inline constexpr gio_text_attr_type GIO_ATTR_PROBE = 40;
inline constexpr gio_text_attr_type GIO_ATTR_NET_ID = 41;
inline constexpr gio_text_attr_type GIO_ATTR_PIN_ASSIGN = 42;
inline constexpr gio_text_attr_type GIO_ATTR_CLIQUE = 43;
inline constexpr gio_text_attr_type GIO_ATTR_LOGIC_OPTION = 44;
inline constexpr gio_text_attr_type GIO_ATTR_TIMING = 45;
inline constexpr gio_text_attr_type GIO_ATTR_UNUSED_INPUT = 46;
inline constexpr gio_text_attr_type GIO_ATTR_UNUSED_OUTPUT = 47;
inline constexpr gio_text_attr_type GIO_ATTR_UNUSED_BIDIR = 48;
inline constexpr gio_text_attr_type GIO_ATTR_BUBBLE = 49;
inline constexpr gio_text_attr_type GIO_ATTR_PARAMETERS = 50;
inline constexpr gio_text_attr_type GIO_ATTR_PARAM_NAME = 53;
inline constexpr gio_text_attr_type GIO_ATTR_PARAMETERS_GEN = 55;
inline constexpr gio_text_attr_type GIO_ATTR_MACHINE_INPUT = 56;
inline constexpr gio_text_attr_type GIO_ATTR_MACHINE_OUTPUT = 57;
inline constexpr gio_text_attr_type GIO_ATTR_MACHINE_BIDIR = 58;

// Drawing coordinates: signed units, x to the right, y upward.
struct gio_point {
  std::int32_t x;
  std::int32_t y;
};
// Smallest x, smallest y, largest x, largest y; bounds included.
struct gio_rect {
  std::int32_t x1;
  std::int32_t y1;
  std::int32_t x2;
  std::int32_t y2;
};

// ---------------------------------------------------------------------------
// Module and drawing instances (gio_db.cpp)
// ---------------------------------------------------------------------------

int gio_DllEntry();
int gio_qls_attributes(mapp_attrib_rec* record);
// Empties the drawing table and fills the per-type record data.
int gio_qls_init(HWND frame, HWND client, HINSTANCE instance);

// A new drawing of the editor kind with its error, memory and io instances;
// failures from here on resume at the catch point.  A shared drawing joins
// the open list with use count 1.
gio_drawing_handle gio_db_create_instance(int editor_kind, const ged_catch_point& point, bool shared);
// The same with instances the caller made and binds itself.
gio_drawing_handle gio_db_create_inst(int editor_kind, ged_io_id io, ged_mem_id mem, ged_err_id err, bool shared);
// A shared drawing of the kind whose file name equals the name (case
// ignored), with its instance ids; 0 when none is open.
gio_drawing_handle gio_db_exist_inst(int editor_kind, const char* file_name, ged_io_id* io, ged_mem_id* mem,
                                     ged_err_id* err);
// Destroys a drawing with its error, memory and io instances.
void gio_db_delete_instance(gio_drawing_handle h, bool shared);
// Destroys a drawing but not its three instances.
void gio_db_delete_inst(gio_drawing_handle h, bool shared);
// The instances a drawing is bound to.
ged_err_id gio_db_get_err_id(gio_drawing_handle h);
ged_mem_id gio_db_get_mem_id(gio_drawing_handle h);
ged_io_id gio_db_get_io_id(gio_drawing_handle h);
// Registers the caller's catch point for the drawing again.
void gio_db_set_catch_point(gio_drawing_handle h, const ged_catch_point& point);
int gio_db_get_editor(gio_drawing_handle h);
void gio_db_set_use_count(gio_drawing_handle h, int count);
int gio_db_get_use_count(gio_drawing_handle h);
// Deletes every live record of types 1 to 15 (kid texts with their parents
// in a graphic drawing).
void gio_db_delete_lists(gio_drawing_handle h);
// Reads only the head of a drawing file: 0 with the outputs given, or the
// status of the failure with the outputs untouched.
ged_status gio_db_get_info(const char* file_name, int* source_id, int* source_type, int* file_version);

gio_drawing_handle gio_db_set_ins_sel_point(gio_drawing_handle h, int kind, gio_point point);
int gio_db_get_ins_sel_point(gio_drawing_handle h, gio_point* point);
gio_drawing_handle gio_db_set_anchor_point(gio_drawing_handle h, gio_point first, gio_point second);
void gio_db_get_anchor_point(gio_drawing_handle h, gio_point* first, gio_point* second);
gio_drawing_handle gio_db_set_area_rect(gio_drawing_handle h, const gio_rect& area);
void gio_db_get_area_rect(gio_drawing_handle h, gio_rect* area);
// Makes a symbol current: its body's lists become the drawing's lists.
gio_drawing_handle gio_db_set_sym_mode(gio_drawing_handle h, gio_record_id symbol);
gio_record_id gio_db_get_sym_mode(gio_drawing_handle h);
gio_drawing_handle gio_db_set_unit_mode(gio_drawing_handle h, int mode);
int gio_db_get_unit_mode(gio_drawing_handle h);
gio_drawing_handle gio_db_set_modified_flag(gio_drawing_handle h, int flag);
// True when the flag is set or the insertion point kind is 3.
bool gio_db_get_modified_flag(gio_drawing_handle h);
// Stores the sheet letter and sets the sheet size of that letter.
gio_drawing_handle gio_db_set_sheet_name(gio_drawing_handle h, int letter);
int gio_db_get_sheet_name(gio_drawing_handle h);
gio_drawing_handle gio_db_set_sheet_size(gio_drawing_handle h, ged_size size);
void gio_db_get_sheet_size(gio_drawing_handle h, ged_size* size);
gio_drawing_handle gio_db_set_prev_sheet_size(gio_drawing_handle h, ged_size size);
void gio_db_get_prev_sheet_size(gio_drawing_handle h, ged_size* size);
gio_drawing_handle gio_db_set_file_version(gio_drawing_handle h, int version);
int gio_db_get_file_version(gio_drawing_handle h);
gio_drawing_handle gio_db_set_source_type(gio_drawing_handle h, int type);
int gio_db_get_source_type(gio_drawing_handle h);
gio_drawing_handle gio_db_set_source_id(gio_drawing_handle h, int id);
int gio_db_get_source_id(gio_drawing_handle h);
gio_drawing_handle gio_db_set_command_status(gio_drawing_handle h, int status);
int gio_db_get_command_status(gio_drawing_handle h);
gio_drawing_handle gio_db_set_command_type(gio_drawing_handle h, int type);
int gio_db_get_command_type(gio_drawing_handle h);
gio_drawing_handle gio_db_set_undo_command_type(gio_drawing_handle h, int type);
int gio_db_get_undo_command_type(gio_drawing_handle h);
gio_drawing_handle gio_db_set_undo_status(gio_drawing_handle h, int status);
int gio_db_get_undo_status(gio_drawing_handle h);
// The base name becomes the drawing name, the path the drawing channel's
// file name (channel 1 for the symbol editor kind, else 0).
gio_drawing_handle gio_db_set_drawing_name(gio_drawing_handle h, const char* file_name);
const char* gio_db_get_drawing_name(gio_drawing_handle h);
const char* gio_db_get_drawing_fname(gio_drawing_handle h);
// At most 38 characters; null changes nothing.
gio_drawing_handle gio_db_set_designer_name(gio_drawing_handle h, const char* name);
const char* gio_db_get_designer_name(gio_drawing_handle h);

// ---------------------------------------------------------------------------
// Record pools, lists and links (gio_rec.cpp)
// ---------------------------------------------------------------------------

// Fills the per-type record size, memory class and block.
void gio_db_init_rec_data();
// A record's storage, valid until its type's pool grows.
void* gio_rec_get_rec_ptr(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_rec_clear(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// A new record, all zero but its allocated bit, not connected.
gio_record_id gio_rec_create(gio_drawing_handle h, gio_record_type type);
// Deletes a record with everything it owns.
void gio_rec_delete(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_rec_delete_list(gio_drawing_handle h, gio_record_type type);
void gio_rec_delete_list_from(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Links a created record into its list, entering it in the lookup when asked.
void gio_rec_connect(gio_drawing_handle h, gio_record_type type, gio_record_id id, bool enter_lookup);
void gio_rec_connect_end(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_rec_connect_after(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id after);
void gio_rec_add_lookup(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_rec_disconnect(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_rec_disconnect_from_list(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Walks a list, skipping deleted records; 0 at the end.
gio_record_id gio_rec_first(gio_drawing_handle h, gio_record_type type);
gio_record_id gio_rec_next(gio_drawing_handle h, gio_record_type type, gio_record_id id);
gio_record_id gio_rec_first_kid(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                                gio_record_type kid_type);
gio_record_id gio_rec_first_kid_rec(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                                    gio_record_type kid_type);
gio_record_id gio_rec_last_kid(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                               gio_record_type kid_type);
gio_record_id gio_rec_get_parent(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                 gio_record_type* parent_type);
void gio_rec_set_parent(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type parent_type,
                        gio_record_id parent);
void gio_rec_set_sublist(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                         gio_record_type kid_type, gio_record_id first, gio_record_id last);
// A copy with copies of its kids, not connected.
gio_record_id gio_rec_duplicate(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_rec_duplicate_kids(gio_drawing_handle h, gio_record_type parent_type, gio_record_id source,
                            gio_record_id copy, gio_record_type kid_type);
// Moves a record within its list to just after another.
void gio_rec_exchange(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id after);
// The state word of a record.
gio_record_state gio_rec_get_state(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// True for a record taken from its pool (not on the free list).
bool gio_rec_is_allocated(gio_drawing_handle h, gio_record_type type, gio_record_id id);
bool gio_rec_is_connected(gio_drawing_handle h, gio_record_type type, gio_record_id id);
bool gio_rec_is_found(gio_drawing_handle h, gio_record_type type, gio_record_id id);
bool gio_rec_is_saved(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// List heads: first and last id of a type's current list.
gio_record_id gio_rec_list_first(gio_drawing_handle h, gio_record_type type);
gio_record_id gio_rec_list_last(gio_drawing_handle h, gio_record_type type);
// The next id stored in a record, deleted or not.
gio_record_id gio_rec_next_id(gio_drawing_handle h, gio_record_type type, gio_record_id id);

// ---------------------------------------------------------------------------
// Position lookup and found lists (gio_find.cpp)
// ---------------------------------------------------------------------------

void gio_find_init_inst(gio_drawing_handle h);
void gio_find_cleanup(gio_drawing_handle h);
// Rebuilds the lookup from every drawable record.
void gio_find_restart(gio_drawing_handle h);
void gio_find_enable_lookup(gio_drawing_handle h, int value);
// Enters a record in every band it spans; its last entry (0 when disabled).
gio_record_id gio_find_enter_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, bool kids);
void gio_find_enter_list(gio_drawing_handle h, gio_record_type type);
void gio_find_enter_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                             gio_record_type kid_type);
void gio_find_delete_rec(gio_drawing_handle h, gio_record_id entry, gio_record_type type, bool kids);
void gio_find_delete_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                              gio_record_type kid_type);
void gio_find_update_record(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Brings a record and its kid texts up to date after a change of extent.
void gio_find_update_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect* old_border);
void gio_find_clear_list(gio_drawing_handle h, gio_record_type type);
void gio_find_clear_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                             gio_record_type kid_type);
// 1 when the point hits the record; *stop when the point lies before it.
int gio_find_point_in_obj(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point point, int* stop);
// The first record hit (its type in *found_type), no reference made.
gio_record_id gio_find_record(gio_drawing_handle h, gio_record_type types, gio_point point,
                              gio_record_type* found_type);
// The number of records hit, each appended to the found list.
int gio_find_records(gio_drawing_handle h, gio_record_type types, gio_point point);
int gio_find_lines(gio_drawing_handle h, gio_point point);
int gio_find_obj_in_rect(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& rect,
                         bool enclosed, int* stop);
gio_record_id gio_find_record_area(gio_drawing_handle h, gio_record_type types, const gio_rect& rect, bool enclosed,
                                   gio_record_type* found_type);
int gio_find_records_area(gio_drawing_handle h, gio_record_type types, const gio_rect& rect, bool enclosed);
void gio_find_begin(gio_drawing_handle h);
void gio_find_end(gio_drawing_handle h);
void gio_find_clear_found_list(gio_drawing_handle h, gio_record_type type);
void gio_find_clear_found_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                                   gio_record_type kid_type);
void gio_find_clear_found_flag(gio_drawing_handle h, gio_record_id find_reference);

// ---------------------------------------------------------------------------
// Object borders, movement and status (gio_obj.cpp)
// ---------------------------------------------------------------------------

void gio_obj_get_border(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_rect* border);
void gio_obj_move_object(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point offset);
int gio_obj_is_selected(gio_drawing_handle h, gio_record_type type, gio_record_id id);
int gio_obj_get_select_status(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_obj_set_select_status(gio_drawing_handle h, gio_record_type type, gio_record_id id, int status);
int gio_obj_is_visible(gio_drawing_handle h, gio_record_type type, gio_record_id id);
int gio_obj_get_visible_status(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_obj_set_visible_status(gio_drawing_handle h, gio_record_type type, gio_record_id id, int status);
int gio_obj_is_active(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_obj_set_active_flag(gio_drawing_handle h, gio_record_type type, gio_record_id id, int flag);
// A point turned or mirrored by an orientation 0-7 about the rectangle.
gio_point gio_obj_trans_point(gio_point point, int orientation, const gio_rect& rect);

// ---------------------------------------------------------------------------
// Lines and rubber-band sets (gio_line.cpp); the point, dot and wire-id
// operations serve arcs too.
// ---------------------------------------------------------------------------

void gio_line_get_points(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point* first,
                         gio_point* second);
// Horizontal: smaller x first; vertical: smaller y first; others as given.
gio_drawing_handle gio_line_set_points(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point first,
                                       gio_point second);
void gio_line_get_dots(gio_drawing_handle h, gio_record_type type, gio_record_id id, int* first, int* second);
gio_drawing_handle gio_line_set_dots(gio_drawing_handle h, gio_record_type type, gio_record_id id, int first,
                                     int second);
int gio_line_get_style(gio_drawing_handle h, gio_record_type type, gio_record_id id);
gio_drawing_handle gio_line_set_style(gio_drawing_handle h, gio_record_type type, gio_record_id id, int style);
int gio_line_get_width(gio_drawing_handle h, gio_record_type type, gio_record_id id);
gio_drawing_handle gio_line_set_width(gio_drawing_handle h, gio_record_type type, gio_record_id id, int width);
std::int32_t gio_line_get_wire_id(gio_drawing_handle h, gio_record_type type, gio_record_id id);
gio_drawing_handle gio_line_set_wire_id(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                        std::int32_t value);
std::int32_t gio_line_get_node_id(gio_drawing_handle h, gio_record_type type, gio_record_id id);
gio_drawing_handle gio_line_set_node_id(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                        std::int32_t value);
// The node-id counter; with take set the counter then grows by one.
std::int32_t gio_line_get_max_node_id(gio_drawing_handle h, int take);
gio_drawing_handle gio_line_set_max_node_id(gio_drawing_handle h, std::int32_t value);
gio_record_id gio_line_get_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id);
gio_drawing_handle gio_line_set_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                               gio_record_id stub);
std::int32_t gio_line_rub_get_type(gio_drawing_handle h, gio_record_id set);
gio_drawing_handle gio_line_rub_set_type(gio_drawing_handle h, gio_record_id set, std::int32_t kind);
std::int32_t gio_line_rub_get_prev_type(gio_drawing_handle h, gio_record_id set);
gio_drawing_handle gio_line_rub_set_prev_type(gio_drawing_handle h, gio_record_id set, std::int32_t kind);
void gio_line_rub_get_points(gio_drawing_handle h, gio_record_id set, gio_point* first, gio_point* second);
gio_drawing_handle gio_line_rub_set_points(gio_drawing_handle h, gio_record_id set, gio_point first, gio_point second);
void gio_line_rub_get_dots(gio_drawing_handle h, gio_record_id set, int* first, int* second);
gio_drawing_handle gio_line_rub_set_dots(gio_drawing_handle h, gio_record_id set, int first, int second);
void gio_line_rub_get_line(gio_drawing_handle h, gio_record_id set, gio_record_type* type, gio_record_id* line,
                           int slot);
gio_drawing_handle gio_line_rub_set_line(gio_drawing_handle h, gio_record_id set, gio_record_type type,
                                         gio_record_id line, int slot);

// ---------------------------------------------------------------------------
// Arcs, circles, history, undo and references (gio_arc.cpp)
// ---------------------------------------------------------------------------

void gio_arc_get_coordinates(gio_drawing_handle h, gio_record_id id, gio_point* centre, std::int32_t* radius,
                             std::uint32_t* start, std::uint32_t* sweep);
void gio_arc_set_coordinates(gio_drawing_handle h, gio_record_id id, gio_point centre, std::int32_t radius,
                             std::uint32_t start, std::uint32_t sweep);
void gio_arc_get_points(gio_drawing_handle h, gio_record_id id, gio_point* first, gio_point* second);
void gio_arc_set_points(gio_drawing_handle h, gio_record_id id, gio_point first, gio_point second);
// The arc's exact extent (end points and axis crossings), or with
// end_points 0 the whole circle's.
void gio_arc_get_border(gio_drawing_handle h, gio_record_id id, int end_points, gio_rect* border);
void gio_circle_get_coordinates(gio_drawing_handle h, gio_record_id id, gio_point* centre, std::int32_t* radius);
void gio_circle_set_coordinates(gio_drawing_handle h, gio_record_id id, gio_point centre, std::int32_t radius);
int gio_circle_get_attr_fill(gio_drawing_handle h, gio_record_id id);
void gio_circle_set_attr_fill(gio_drawing_handle h, gio_record_id id, int fill);

void gio_his_get_save_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type* rec_type,
                          gio_record_id* rec);
void gio_his_get_object_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type* rec_type,
                            gio_record_id* rec);
void gio_his_set_save_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type rec_type,
                          gio_record_id rec);
void gio_his_set_object_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_type rec_type,
                            gio_record_id rec);
void gio_his_clear_active_flag(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_his_get_border(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_rect* first,
                        gio_rect* second);
void gio_his_set_border(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& first,
                        const gio_rect& second);
void gio_his_get_invalid_rect(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_rect* rect);
void gio_his_set_invalid_rect(gio_drawing_handle h, gio_record_type type, gio_record_id id, const gio_rect& rect);
void gio_his_get_pointer(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point* first,
                         gio_point* second);
void gio_his_set_pointer(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point first,
                         gio_point second);
std::int32_t gio_his_get_cursor_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_his_set_cursor_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id, std::int32_t offset);
// The first history entry whose saved record is the one given, or 0.
gio_record_id gio_his_search_save_rec(gio_drawing_handle h, gio_record_type rec_type, gio_record_id rec);
// Ends the current command: the history becomes the undo list.
void gio_his_move_to_undo(gio_drawing_handle h);

void gio_ref_get_obj_rec(gio_drawing_handle h, gio_record_type ref_type, gio_record_id id, gio_record_type* rec_type,
                         gio_record_id* rec);
void gio_ref_set_obj_rec(gio_drawing_handle h, gio_record_type ref_type, gio_record_id id, gio_record_type rec_type,
                         gio_record_id rec);
void gio_ref_get_selected_text_range(gio_drawing_handle h, gio_record_id id, std::int32_t* start, std::int32_t* end);
void gio_ref_set_selected_text_range(gio_drawing_handle h, gio_record_id id, std::int32_t start, std::int32_t end);
// A save reference to the record, connected; 0 when it has one already.
gio_record_id gio_ref_save_record(gio_drawing_handle h, gio_record_type rec_type, gio_record_id rec);
void gio_ref_clear_saved_flag(gio_drawing_handle h, gio_record_id save_reference);

// ---------------------------------------------------------------------------
// Texts and pin stubs (gio_text.cpp).  The record type selects the pool of
// the five text kinds 7 to 11.
// ---------------------------------------------------------------------------

inline constexpr int GIO_TEXT_MAX = 2047;      // longest text
inline constexpr int GIO_FONT_DESC_SIZE = 64;  // font description, 63 characters

gio_record_id gio_text_create(gio_drawing_handle h, gio_record_type type, gio_point start, int edit, int font,
                              int colour, int display, int zoom, gio_text_attr_type attr, int orientation,
                              const char* font_description, const char* text);
gio_point gio_text_get_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_point start);
int gio_text_get_attr_edit(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_edit(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value);
int gio_text_get_attr_font(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_font(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value);
int gio_text_get_attr_color(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_color(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value);
int gio_text_get_attr_display(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_display(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value);
int gio_text_get_attr_zoom(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_zoom(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value);
gio_text_attr_type gio_text_get_attr_type(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_type(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_text_attr_type value);
int gio_text_get_orientation(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_orientation(gio_drawing_handle h, gio_record_type type, gio_record_id id, int value);
const char* gio_text_get_attr_font_string(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_font_string(gio_drawing_handle h, gio_record_type type, gio_record_id id, const char* value);
ged_size gio_text_get_attr_size(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_attr_size(gio_drawing_handle h, gio_record_type type, gio_record_id id, ged_size size);
// The string; null for a text never given one.
const char* gio_text_get_text(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Copies at most 2047 characters; the buffer grows in powers of two.
void gio_text_set_text(gio_drawing_handle h, gio_record_type type, gio_record_id id, const char* text);
gio_record_id gio_text_get_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_pinstub_rec_id(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id stub);
const char* gio_text_get_alt_text(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_alt_text(gio_drawing_handle h, gio_record_type type, gio_record_id id, const char* text);
std::int32_t gio_text_get_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_set_offset(gio_drawing_handle h, gio_record_type type, gio_record_id id, std::int32_t offset);
hdb_hid gio_text_get_hrw_id(gio_drawing_handle h, gio_record_id id);
void gio_text_set_hrw_id(gio_drawing_handle h, gio_record_id id, hdb_hid hid);
gio_point gio_pinstub_get_loc(gio_drawing_handle h, gio_record_id stub);
void gio_pinstub_set_loc(gio_drawing_handle h, gio_record_id stub, gio_point location);
gio_record_id gio_pinstub_get_text_rec_id(gio_drawing_handle h, gio_record_id stub);
void gio_pinstub_set_text_rec_id(gio_drawing_handle h, gio_record_id stub, gio_record_id text);
void gio_text_free_text(gio_drawing_handle h, gio_record_type type, gio_record_id id);
void gio_text_free_text_list(gio_drawing_handle h, gio_record_type type, gio_record_id first);
// Copies one text's attributes, place and string into a text of another kind.
void gio_text_move_rec(gio_drawing_handle h, gio_record_type source_type, gio_record_id source,
                       gio_record_type target_type, gio_record_id target);
// 1 for a port-name text (kind 7, attribute 2-4, 46-48, 56-58).
int gio_text_is_pinstub_text(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// A pin stub for a port-name text at the location, cross-linked; else 0.
gio_record_id gio_text_create_pinstub(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                      gio_point location, bool enter_lookup);
gio_point gio_pinstub_get_abs_loc(gio_drawing_handle h, gio_record_id stub, gio_record_id symbol);
// The first body line ending at the stub (horizontal first), its type out.
gio_record_id gio_pinstub_get_vh_line(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub,
                                      gio_record_type* line_type);
ged_size gio_text_get_size(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Size of a string in a fixed font class (unit mode 1 symbol, 0 graphic).
ged_size gio_text_get_string_size(const char* text, int font, int unit_mode);
ged_size gio_text_get_stacked_str_size(const char* text, int font, int unit_mode);
gio_point gio_text_get_abs_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                       gio_record_id symbol);
gio_point gio_text_get_isp_start_point(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                       gio_record_id symbol);
int gio_text_get_abs_orientation(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id symbol);
void gio_text_get_boundary(gio_drawing_handle h, gio_record_type type, gio_record_id id, gio_record_id symbol,
                           gio_rect* boundary);
void gio_text_set_bubble_text_loc(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub, gio_record_id text);
// y of the dividing line of a combined assignment text; 0 none; -1 bad offset.
std::int32_t gio_text_resolve_combined_text(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Splits a parameter string in place into name and value entries
// (alternating); the array (free with ge_free_alloc_ptr) and *count.
char** gio_text_param_str_to_arr(char* text, int* count);

// ---------------------------------------------------------------------------
// Symbol instances, bodies and ports (gio_sym.cpp)
// ---------------------------------------------------------------------------

gio_point gio_sym_get_loc(gio_drawing_handle h, gio_record_id symbol);
void gio_sym_set_loc(gio_drawing_handle h, gio_record_id symbol, gio_point location);
void gio_sym_get_ext(gio_drawing_handle h, gio_record_id symbol, std::int32_t* left, std::int32_t* right);
void gio_sym_set_ext(gio_drawing_handle h, gio_record_id symbol, std::int32_t left, std::int32_t right);
int gio_sym_get_orientation(gio_drawing_handle h, gio_record_id symbol);
void gio_sym_set_orientation(gio_drawing_handle h, gio_record_id symbol, int orientation);
ged_size gio_sym_get_size(gio_drawing_handle h, gio_record_id symbol);
void gio_sym_set_size(gio_drawing_handle h, gio_record_id symbol, ged_size size);
gio_record_id gio_sym_get_graph_rec_id(gio_drawing_handle h, gio_record_id symbol);
// Names a body (use counts follow).
void gio_sym_set_graph_rec_id(gio_drawing_handle h, gio_record_id symbol, gio_record_id body);
// The drawing's own sheet symbol.
gio_record_id gio_sym_get_drawing_id(gio_drawing_handle h);
std::int32_t gio_sym_get_max_net_id(gio_drawing_handle h);
void gio_sym_set_max_net_id(gio_drawing_handle h, std::int32_t n);
// A point of the symbol's frame in drawing coordinates.
gio_point gio_sym_abs_point(gio_drawing_handle h, gio_record_id symbol, gio_point point);
void gio_sym_get_logical_boundary(gio_drawing_handle h, gio_record_id symbol, gio_rect* boundary);
void gio_sym_get_boundary(gio_drawing_handle h, gio_record_id symbol, gio_rect* boundary);
const char* gio_sym_get_name(gio_drawing_handle h, gio_record_id symbol);
void gio_sym_set_name(gio_drawing_handle h, gio_record_id symbol, const char* name);
// The first symbol in the list with the name (case ignored), or 0.
gio_record_id gio_sym_find_name(gio_drawing_handle h, const char* name);
// 1 primitive, 2 symbol, 3 input/output/bidir primitive (its pin name copied
// into pin_name when given, which holds 2048 characters).
int gio_sym_get_component_type(gio_drawing_handle h, gio_record_id symbol, char* pin_name);
std::int32_t gio_sym_get_net_id(gio_drawing_handle h, gio_record_id symbol);
void gio_sym_set_net_id(gio_drawing_handle h, gio_record_id symbol, std::int32_t n);
gio_record_id gio_sym_create_net_id_rec(gio_drawing_handle h, gio_record_id symbol, std::int32_t n);
void gio_sym_instantiate_ports(gio_drawing_handle h, gio_record_id symbol);
gio_record_id gio_sym_instantiate_one_port(gio_drawing_handle h, gio_record_id symbol, gio_record_id body_text);
void gio_sym_instantiate_params(gio_drawing_handle h, gio_record_id symbol);
void gio_sym_update_port_status(gio_drawing_handle h, gio_record_id symbol, gio_record_id source);
void gio_sym_update_port_bubble(gio_drawing_handle h, gio_record_id symbol, gio_record_id source);
void gio_sym_update_ports(gio_drawing_handle h, gio_record_id symbol, gio_record_id source);
void gio_sym_reset_ports(gio_drawing_handle h, gio_record_id symbol);
int gio_sym_port_is_present(gio_drawing_handle h, gio_record_id symbol, gio_record_id stub);
gio_record_id gio_sym_find_stub(gio_drawing_handle h, gio_record_type parent_type, gio_record_id symbol,
                                const char* name, const gio_point* point);
void gio_sym_update_line_pinstub_id(gio_drawing_handle h, gio_record_id symbol);
// 1 when a symbol file (which 0) or an older drawing carrying its symbol
// (which 1) exists for the name.
int gio_sym_file_exist(const char* file_name, int* source_id, int* source_type, int* which);

// ---------------------------------------------------------------------------
// Default symbols and include files (gio_symgen.cpp).  Every generator
// follows one sequence: a catch point, gio_sym_auto_gen_begin, one
// gio_sym_auto_gen_stub_rec per port in the order of its side, then
// gio_sym_auto_gen_files_w_params (or _files, or _end), which writes the
// files asked for and deletes the drawing.  After a failure the caller
// deletes the drawing (gio_db_delete_instance) when it was created.
// ---------------------------------------------------------------------------

// Source ids of the generators.
inline constexpr int GIO_GEN_ODF = 1;
inline constexpr int GIO_GEN_GRAPHIC_EDITOR = 2;
inline constexpr int GIO_GEN_TEXT_DESIGN = 3;  // also the VHDL converter
inline constexpr int GIO_GEN_WAVEFORM = 7;

// Flags of the finishing calls.
inline constexpr int GIO_GEN_SYMBOL_FILE = 1;
inline constexpr int GIO_GEN_INCLUDE_FILE = 4;

// A generated symbol drawing named after the file; failures resume at point.
gio_drawing_handle gio_sym_auto_gen_begin(const ged_catch_point& point, const char* file_name, int source_id);
// One port text of the type (2, 3, 4, 56, 57, 58) with its pin stub; 1.
int gio_sym_auto_gen_stub_rec(gio_drawing_handle h, gio_text_attr_type port_type, const char* name, gio_point point);
// Lays the symbol out, adds the parameter text (one "name=value" line per
// parameter; null or empty: none), writes the files the flags ask for and
// deletes the drawing.
void gio_sym_auto_gen_files_w_params(gio_drawing_handle h, const char* parameters, int flags);
void gio_sym_auto_gen_files(gio_drawing_handle h, int flags);
void gio_sym_auto_gen_end(gio_drawing_handle h);
// The default symbol of a schematic into a symbol drawing the caller made,
// named and will write and delete; the include file when include is set.
void gio_sym_auto_gen_token(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing, bool include);
void gio_sym_gen_inc_file(gio_drawing_handle h);
void gio_sym_auto_gen_graph(gio_drawing_handle h);
void gio_sym_position_stubs(gio_drawing_handle h, int mode);
void gio_sym_auto_gen_name(gio_drawing_handle h);
void gio_sym_stub_length(gio_drawing_handle h, int* left_count, int* right_count, int* left_longest,
                         int* right_longest);
gio_record_id gio_sym_auto_gen_line(gio_drawing_handle h, gio_record_type line_type, gio_point first,
                                    gio_point second, int width);
void gio_sym_auto_gen_conv_mc_port(gio_drawing_handle h);
void gio_sym_sort_stubs(gio_drawing_handle h);
void gio_sym_auto_gen_stubs(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing);
void gio_sym_auto_gen_param(gio_drawing_handle schematic, gio_drawing_handle symbol_drawing);

// ---------------------------------------------------------------------------
// Graphic design and symbol files (gio_read.cpp, gio_write.cpp)
// ---------------------------------------------------------------------------

// Reads the drawing's file (channel 1 for the symbol editor kind, else 0)
// into the drawing, whose records the caller deleted first.  A failure
// leaves the drawing empty.
void gio_read_drawing(gio_drawing_handle h, bool info_only);
// Reads a symbol file (or older drawing) into an existing instance's body.
void gio_read_symbol_enter(gio_drawing_handle h, gio_record_id symbol, const char* file_name);
// Writes the drawing to its file (always version 6); returns the handle.
gio_drawing_handle gio_write_drawing(gio_drawing_handle h);
// Widens a symbol for a long pin-name text and moves its location.
void gio_read_resize_pin(gio_drawing_handle h, gio_record_id symbol, gio_point start, ged_size size);

// ---------------------------------------------------------------------------
// Clipboard blocks (gio_clp.cpp)
// ---------------------------------------------------------------------------

// A drawing block of the saved list's objects and copied symbols.
HGLOBAL gio_write_clp_gdf(gio_drawing_handle h, ged_size area);
// A text block of the copied texts' strings, or null when there is none.
HGLOBAL gio_write_clp_text(gio_drawing_handle h);
// Reads a drawing block; its records go on the saved list.
void gio_read_clp_gdf(gio_drawing_handle h, HGLOBAL block, ged_size* area);
// Reads a text block as new free texts on the saved list.
void gio_read_clp_text(gio_drawing_handle h, HGLOBAL block, gio_point start, int font);

// ---------------------------------------------------------------------------
// Older drawing files (gio_rdos.cpp, gio_rgrp.cpp), read only
// ---------------------------------------------------------------------------

void gio_rdos_drawing(gio_drawing_handle h, bool info_only);
void gio_rdos_symbol_enter(gio_drawing_handle h, gio_record_id symbol);
// y flipped against the flip height.
std::int32_t gio_rdos_transform_coord(std::int32_t y);
// Turns loose node and bus names into line texts.
void gio_rdos_text_line_assoc(gio_drawing_handle h);
// Angle of an octant 0-7.
int gio_rgrp_octant_to_angle(int octant);

// ---------------------------------------------------------------------------
// OrCAD schematic exchange (gio_uorc.cpp, gio_worc.cpp): 16-bit and 32-bit
// OrCAD schematics read as drawings, parts drawn from the OrCAD libraries of
// the schematic's directory and of USER_LIB and named through orcad.lmf;
// written back with a generated library for the parts no library holds.
// ---------------------------------------------------------------------------

// Imports the OrCAD schematic open on channel 0 (file version -2 or -1);
// with info_only only the drawing's source, sheet and version are set.
void gio_u_orc_drawing(gio_drawing_handle h, bool info_only);
// Installs the receiver of the import's warnings (a null one fails, 41).
void gio_u_orc_set_orcad_warning(gio_drawing_handle h, ged_orcad_warning_proc callback);
// Writes the drawing as an OrCAD schematic, 32-bit when [system]
// GIO_WRITE_32_BIT_ORCAD is "on", with <name>.lib beside it for new parts.
void gio_w_orc_write_drawing(gio_drawing_handle h);
