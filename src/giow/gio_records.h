// The drawing database: drawing instances, record pools and links,
// position lookup and object status.
// (One part of giow/gio.h, which includes them all.)
#pragma once

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "giow/gio_types.h"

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
// Enters a record in the lookup from the entries of `near`, a listed record
// of the same type and border (a copy beside its original), where a walk
// from the band heads would put it.
void gio_rec_add_lookup_near(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                             gio_record_id near);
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
// The same, each band's sorted walk begun at the entry of `near` in that
// band; `near` has the record's own border (the original of a copy just
// made), so the walks go back from its entries.
gio_record_id gio_find_enter_rec_near(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                                      gio_record_id near, bool kids);
void gio_find_enter_list(gio_drawing_handle h, gio_record_type type);
void gio_find_enter_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                             gio_record_type kid_type);
void gio_find_delete_rec(gio_drawing_handle h, gio_record_id entry, gio_record_type type, bool kids);
void gio_find_delete_sub_list(gio_drawing_handle h, gio_record_type parent_type, gio_record_id parent,
                              gio_record_type kid_type);
void gio_find_update_record(gio_drawing_handle h, gio_record_type type, gio_record_id id);
// Brings a record and its kid texts up to date after a change of extent;
// the record's border now.
gio_rect gio_find_update_rec(gio_drawing_handle h, gio_record_type type, gio_record_id id,
                             const gio_rect* old_border);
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
// gio_find_records of the lines and arcs at a point (horizontal, vertical,
// diagonal lines, arcs, in that order).
int gio_find_lines(gio_drawing_handle h, gio_point point);
// The lines and arcs of the net at a point, in `net`: those gio_find_lines
// finds at the point, then those it finds at each end of every line met,
// in turn, until nothing new is met; in the order the found list would
// hold them, no reference made.  False, with nothing done, while a find is
// under way or the found list holds references (the walk then goes through
// the list itself).
bool gio_find_net_lines(gio_drawing_handle h, gio_point start,
                        std::vector<std::pair<gio_record_type, gio_record_id>>* net);
// The points a walk over a net has asked at, each met once.  Most nets
// have a few, so they are searched in a list (the caller's storage, used
// again from call to call), and only a net of many points goes on to a tree.
class gio_point_visits {
 public:
  gio_point_visits(std::vector<gio_point>& listed, gio_point start) : listed_(listed) {
    listed_.assign(1, start);
  }
  // True the first time `p` is asked, the start counting as asked.
  bool first_visit(gio_point p);

 private:
  static constexpr std::size_t kListed = 32;
  std::vector<gio_point>& listed_;
  std::set<std::pair<std::int32_t, std::int32_t>> many_;
};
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
