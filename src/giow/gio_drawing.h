// The drawing database: lines, arcs, history and undo, texts, pin
// stubs and symbol instances.
// (One part of giow/gio.h, which includes them all.)
#pragma once

#include "giow/gio_records.h"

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
// The lines and arcs node numbering goes over along a history or undo
// list, in `lines`, in its order: for each entry its object where that is
// a line or arc allocated and shown (or, for a rubber-band set allocated
// and shown, each line or arc it holds), then its saved record where that
// is a line or arc allocated and shown.
void gio_his_numbered_lines(gio_drawing_handle h, gio_record_type list,
                            std::vector<std::pair<gio_record_type, gio_record_id>>* lines);
// Each entry of a history or undo list, in its order, as its saved record
// then its object (a record whose id is 0 with type 0).
struct gio_his_records {
  gio_record_type saved_type, object_type;
  gio_record_id saved, object;
};
void gio_his_entries(gio_drawing_handle h, gio_record_type list, std::vector<gio_his_records>* entries);
// The first entry of a history or undo list, in its order, that holds the
// record (type, id): in its object field, then in its saved field, each
// naming it or, when `in_rubber_sets`, naming a rubber-band set with it in
// one of its line slots.  0 when none does; *object_field tells which
// field of the entry found holds it.
gio_record_id gio_his_find_holder(gio_drawing_handle h, gio_record_type list, gio_record_type type, gio_record_id id,
                                  bool in_rubber_sets, bool* object_field);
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
