// Working on files in the display: hit-testing under the pointer, the walk
// that applies a command to every displayed file record, selection (the
// records' selected flags are the only selection there is), area
// (rubber-band) selection, opening, closing and printing files through the
// shell, the selected names handed to the assignment dialogs and the
// floorplan locate.  Records below a collapsed node are never reached.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "hrw/ddsp/hrw_ddsp_internal.h"
#include "hrw/ddsp/hrw_dneighbours.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_nav.h"
#include "hrw/hrw_project.h"
#include "mw/mw_windows.h"

namespace {

constexpr msg_id kPrintQuestion = 0x514C0005;  // Q-76-5, the number of files
// Passed to hrw_get_full_path_name whatever buffer the caller supplied, so a buffer given to
// hrw_c_proc_get_full_pathname must hold at least 1025 bytes.
constexpr int kPathSize = 1025;

// One drag's state, shared by the displays: the fixed corner where the press landed and the last
// pointer position handled, both in logical coordinates.
POINT hrw_start_point{0, 0};
POINT hrw_prev_point{0, 0};
// Control as it stood at the press; hrw_c_area_define_end gets no key state and relies on this
// copy.
int ctrl_flag = 0;
// Tells a drag from a plain click: cleared at the press, set by the first move to a different
// logical point.
int pointer_was_moved = 0;

// --- Hit-testing ----------------------------------------------------------------------------

bool find_object(hdb_inode* node, std::int32_t x, std::int32_t y, void** hit, int* kind) {
  // The first hit wins, in the order name, button, file pictures, children. For a name or button
  // *hit is the node, for a picture or extension it is the record, so callers must look at *kind
  // before casting.
  if (hrw_d_point_in(hrw_d_name_rect(node), x, y)) {
    *hit = node;
    *kind = HRW_HIT_NAME;
    return true;
  }
  if (hrw_d_point_in(hrw_d_button_rect(node), x, y)) {
    *hit = node;
    *kind = HRW_HIT_BUTTON;
    return true;
  }
  for (hdb_hid r = hrw_d_first_record(node); r != nullptr; r = r->next_of_inode) {
    // One rectangle covers both the picture and the extension under it, split at top +
    // HRW_PIC_BMAP_HEIGHT. With top 100 and a height of 32, y = 131 would be the picture and y =
    // 132 the extension.
    const hrw_log_rect pic = hrw_d_pic_rect(r);
    if (!hrw_d_point_in(pic, x, y)) continue;
    *hit = r;
    *kind = y >= pic.top + HRW_PIC_BMAP_HEIGHT ? HRW_HIT_EXTENSION : HRW_HIT_PICTURE;
    return true;
  }
  // Tested after the node's own rectangles, so a collapsed node can still be hit itself, including
  // the button that opens it.
  if (hrw_d_collapsed(node)) return false;
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c))
    if (find_object(c, x, y, hit, kind)) return true;
  return false;
}

// --- The walk ----------------------------------------------------------------------------------

struct walk {
  std::uint16_t id;
  int command;
  // The record that stopped the walk; stays null when the walk ran to its end.
  hdb_hid found = nullptr;
};

// Two opposite corners are enough for an upright rectangle. A picture that only partly overlaps
// the area does not count as inside.
bool all_corners_in(const hrw_log_rect& area, const hrw_log_rect& r) {
  return hrw_d_point_in(area, r.left, r.top) && hrw_d_point_in(area, r.right, r.bottom);
}

// One record; true when it stops the walk.
bool apply(walk& w, hdb_hid r) {
  const bool selected = r->selected != 0;
  switch (w.command) {
    case HRW_EDIT_FIND_SELECTED: return selected;
    case HRW_EDIT_DESELECT:
      // hrw_c_sel_bmap_pic toggles the flag, so it deselects only because the record is known to
      // be selected here.
      if (selected) hrw_c_sel_bmap_pic(w.id, r);
      return false;
    case HRW_EDIT_FIND_SELECTED_OPEN: return selected && r->open != 0;
    case HRW_EDIT_FIND_SELECTED_CLOSED: return selected && r->open == 0;
    case HRW_EDIT_OPEN:
      if (selected) hrw_c_proc_open_editor(w.id, r);
      return false;
    case HRW_EDIT_CLOSE:
      if (selected && r->open != 0) hrw_c_proc_close_editor(w.id, r);
      return false;
    case HRW_EDIT_PRINT_SELECTED:
      if (selected) {
        char path[kPathSize] = "";
        hrw_c_proc_get_full_pathname(r, path);
        // The message points at the local path buffer, which is good only until this case ends.
        hrw_file_msg record{0, r, path};
        hrw_d_send_frame(HRW_QLSM_PRINT, 0, reinterpret_cast<LPARAM>(&record));
      }
      return false;
    case HRW_EDIT_SELECT_IN_AREA:
    case HRW_EDIT_DESELECT_IN_AREA: {
      const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(w.id);
      // Only the flag changes here, with no drawing; hrw_c_area_select and hrw_c_area_undefine
      // repaint the area afterwards.
      if (d != nullptr && all_corners_in(d->area, hrw_d_pic_rect(r)))
        r->selected = w.command == HRW_EDIT_SELECT_IN_AREA ? 1 : 0;
      return false;
    }
    // Returning true ends the walk at the first record, so an unknown command is reported once and
    // not again for each record.
    default: hrw_d_display_error("hrw_d_edit_traverse_tree"); return true;
  }
}

// Depth first, a node's own records before its children; a true from apply unwinds the whole
// recursion, leaving the stopping record in w.found.
bool walk_node(walk& w, hdb_inode* node) {
  for (hdb_hid r = hrw_d_first_record(node); r != nullptr; r = r->next_of_inode) {
    if (apply(w, r)) {
      w.found = r;
      return true;
    }
  }
  if (hrw_d_collapsed(node)) return false;
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c))
    if (walk_node(w, c)) return true;
  return false;
}

int count_selected(hdb_inode* node, bool sources_only) {
  int count = 0;
  // A source record is one whose extension matches the node's first record. With a.tdf, b.tdf and
  // a.rpt selected under one node, the count is 3, or 2 with sources_only.
  for (hdb_hid r = hrw_d_first_record(node); r != nullptr; r = r->next_of_inode)
    if (r->selected && (!sources_only || hrw_d_pos_source_editor(node, r))) ++count;
  if (hrw_d_collapsed(node)) return count;
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c)) count += count_selected(c, sources_only);
  return count;
}

// Every displayed node whose first file record is selected, in walk order.
void nodes_with_selected_first(hdb_inode* node, std::vector<hdb_inode*>* out) {
  const hdb_hid first = hrw_d_first_record(node);
  if (first != nullptr && first->selected) out->push_back(node);
  if (hrw_d_collapsed(node)) return;
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c)) nodes_with_selected_first(c, out);
}

// Every selected source record, in walk order.
void selected_sources(hdb_inode* node, std::vector<hdb_hid>* out) {
  for (hdb_hid r = hrw_d_first_record(node); r != nullptr; r = r->next_of_inode)
    if (r->selected && hrw_d_pos_source_editor(node, r)) out->push_back(r);
  if (hrw_d_collapsed(node)) return;
  for (hdb_inode* c = hrw_d_child(node); c != nullptr; c = hrw_d_sibling(c)) selected_sources(c, out);
}

// Shared by opening and closing. The frame answers with the record itself when the display has to
// be redrawn; with a different answer nothing is painted.
void send_file(UINT message, std::uint16_t id, hdb_hid record) {
  char path[kPathSize] = "";
  hrw_c_proc_get_full_pathname(record, path);
  hrw_file_msg file{0, record, path};
  const LRESULT answer = hrw_d_send_frame(message, 0, reinterpret_cast<LPARAM>(&file));
  if (reinterpret_cast<hdb_hid>(answer) == record) hrw_d_draw_paint(id, HRW_PAINT_ALL);
}

// Four zeros stand for "no area", which is what hrw_d_area_clear stores.
bool area_defined(const hrw_dsp_info& d) {
  return d.area.left != 0 || d.area.right != 0 || d.area.top != 0 || d.area.bottom != 0;
}

std::uint16_t window_id(HWND window) { return hrw_c_window_dsp_id(window); }

}  // namespace

// Tests the pointer position stored in the display, not one passed in, so hrw_d_map_set_ptr must
// run first to test a new position. On a miss *hit is null and *kind is 0.
int hrw_d_find_object_at_point(std::uint16_t id, void** hit, int* kind) {
  *hit = nullptr;
  *kind = 0;
  const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  hdb_inode* root = hrw_d_active_root();
  if (d == nullptr || root == nullptr) return 0;
  return find_object(root, d->ptr_log_x, d->ptr_log_y, hit, kind) ? 1 : 0;
}

// Returns 1 when a record stopped the walk and hands that record back if asked. The commands that
// act on records run to the end and return 0, so their result does not tell whether anything was
// done.
int hrw_d_edit_traverse_tree(std::uint16_t id, int command, hdb_hid* record) {
  if (record != nullptr) *record = nullptr;
  hdb_inode* root = hrw_d_active_root();
  if (root == nullptr) return 0;
  // The question is asked once, before the walk, with the count of selected files of either sort;
  // an answer other than OK prints nothing.
  if (command == HRW_EDIT_PRINT_SELECTED) {
    const int n = count_selected(root, false);
    if (msg_msg(0, kPrintQuestion, n) != MSG_ANSWER_OK) return 0;
  }
  walk w{id, command};
  const bool found = walk_node(w, root);
  if (record != nullptr) *record = w.found;
  return found ? 1 : 0;
}

// --- Selection ----------------------------------------------------------------------------------

void hrw_c_sel_bmap_pic(std::uint16_t id, hdb_hid record) {
  // A node without file records gives a null record here, so clicking its name changes nothing.
  if (record == nullptr) return;
  record->selected = record->selected ? 0 : 1;
  hrw_d_draw_bmap_pic_invert(id, record);
}

void hrw_c_sel_deselect(std::uint16_t id) { hrw_d_edit_traverse_tree(id, HRW_EDIT_DESELECT, nullptr); }

int hrw_c_sel_select_status(std::uint16_t id) { return hrw_d_edit_traverse_tree(id, HRW_EDIT_FIND_SELECTED, nullptr); }

hdb_hid hrw_c_sel_edit_id(std::uint16_t id) {
  hdb_hid found = nullptr;
  hrw_d_edit_traverse_tree(id, HRW_EDIT_FIND_SELECTED, &found);
  return found;
}

int hrw_c_sel_open_status(std::uint16_t id) {
  return hrw_d_edit_traverse_tree(id, HRW_EDIT_FIND_SELECTED_OPEN, nullptr);
}

int hrw_c_sel_close_status(std::uint16_t id) {
  return hrw_d_edit_traverse_tree(id, HRW_EDIT_FIND_SELECTED_CLOSED, nullptr);
}

void hrw_c_sel_area_select(std::uint16_t id) { hrw_d_edit_traverse_tree(id, HRW_EDIT_SELECT_IN_AREA, nullptr); }

void hrw_c_sel_area_deselect(std::uint16_t id) { hrw_d_edit_traverse_tree(id, HRW_EDIT_DESELECT_IN_AREA, nullptr); }

void hrw_c_sel_open_editor_cmd(std::uint16_t id) { hrw_d_edit_traverse_tree(id, HRW_EDIT_OPEN, nullptr); }

void hrw_c_sel_close_editor_cmd(std::uint16_t id) { hrw_d_edit_traverse_tree(id, HRW_EDIT_CLOSE, nullptr); }

// Adds to *count without resetting it, so the caller must start it at zero.
void hrw_d_edit_num_selected_source(std::uint16_t, hdb_inode* node, int source_only, int* count) {
  if (node != nullptr && count != nullptr) *count += count_selected(node, source_only != 0);
}

int hrw_c_sel_only_one(std::uint16_t id) {
  hdb_inode* root = hrw_d_active_root();
  if (root == nullptr) return 0;
  int sources = 0, all = 0;
  hrw_d_edit_num_selected_source(id, root, 1, &sources);
  hrw_d_edit_num_selected_source(id, root, 0, &all);
  // Both counts are needed: one source file selected together with one ancillary file gives
  // sources 1 but all 2, and the answer is 0.
  return sources == 1 && all == 1 ? 1 : 0;
}

int hrw_c_sel_source_selected(std::uint16_t id) {
  hdb_inode* root = hrw_d_active_root();
  int sources = 0;
  if (root != nullptr) hrw_d_edit_num_selected_source(id, root, 1, &sources);
  return sources > 0 ? 1 : 0;
}

// --- Areas ----------------------------------------------------------------------------------------

void hrw_d_area_define_start(std::uint16_t id, POINT point) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  // The fields run left, right, top, bottom; the area starts as the single point pressed.
  if (d != nullptr) d->area = hrw_log_rect{point.x, point.x, point.y, point.y};
}

void hrw_d_area_define_cont(std::uint16_t id, POINT a, POINT b) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  // Sorted so that left <= right and top <= bottom, which the hit test needs, whichever way the
  // pointer is dragged. Start (50, 40) and pointer (20, 90) give {20, 50, 40, 90}.
  if (d != nullptr) d->area = hrw_log_rect{std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

int hrw_d_area_is_defined(std::uint16_t id) {
  const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  return d != nullptr && area_defined(*d) ? 1 : 0;
}

void hrw_d_area_clear(std::uint16_t id) {
  hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d != nullptr) d->area = hrw_log_rect{0, 0, 0, 0};
}

// The area must be cleared last, because the selecting walk reads it from the display to decide
// which pictures lie inside.
void hrw_c_area_select(std::uint16_t id) {
  hrw_d_draw_paint(id, HRW_PAINT_AREA_BORDER);
  hrw_c_sel_area_select(id);
  hrw_d_draw_paint(id, HRW_PAINT_AREA);
  hrw_d_area_clear(id);
}

void hrw_c_area_undefine(std::uint16_t id) {
  hrw_d_draw_paint(id, HRW_PAINT_AREA_BORDER);
  hrw_c_sel_area_deselect(id);
  hrw_d_draw_paint(id, HRW_PAINT_AREA);
  hrw_d_area_clear(id);
}

void hrw_c_area_define_start(std::uint16_t id, POINT point, int key_state) {
  ctrl_flag = (key_state & MK_CONTROL) != 0 ? 1 : 0;
  // An area still standing from before is settled first: Control keeps its files selected,
  // otherwise they are deselected. With no area, a press without Control drops the current
  // selection.
  if (hrw_d_area_is_defined(id)) {
    if (ctrl_flag) hrw_c_area_select(id);
    else hrw_c_area_undefine(id);
  } else if (!ctrl_flag && hrw_c_sel_select_status(id)) {
    hrw_c_sel_deselect(id);
  }
  hrw_start_point = hrw_prev_point = point;
  hrw_d_area_define_start(id, point);
  pointer_was_moved = 0;
}

void hrw_c_area_define_cont(std::uint16_t id, LPARAM position) {
  hrw_d_map_set_ptr(id, position, WM_MOUSEMOVE);
  const hrw_dsp_info* d = hrw_d_inst_get_dsp_info(id);
  if (d == nullptr) return;
  const POINT pointer{d->ptr_log_x, d->ptr_log_y};
  // Moves that stay on the same logical point are ignored, so a click with no real movement
  // remains a click.
  if (pointer.x == hrw_prev_point.x && pointer.y == hrw_prev_point.y) return;
  // The border is painted once while the display still holds the old rectangle and again after the
  // change. On the first move there is no earlier border, hence the test.
  if (pointer_was_moved) hrw_d_draw_paint(id, HRW_PAINT_AREA_BORDER);
  hrw_d_area_define_cont(id, hrw_start_point, pointer);
  hrw_d_draw_paint(id, HRW_PAINT_AREA_BORDER);
  hrw_prev_point = pointer;
  pointer_was_moved = 1;
}

void hrw_c_area_define_end(std::uint16_t id) {
  // A real drag selects what it enclosed; a click on empty space without Control clears the
  // selection instead.
  if (pointer_was_moved) hrw_c_area_select(id);
  else if (!ctrl_flag) hrw_c_sel_deselect(id);
}

// --- Files ------------------------------------------------------------------------------------------

void hrw_c_proc_get_full_pathname(hdb_hid record, char* path) {
  path[0] = '\0';
  if (record == nullptr) return;
  hrw_get_full_path_name(record, path, kPathSize);
  const std::string ext = hrw_d_record_ext(record);
  // A record without an extension keeps the path as it was found; otherwise the path is taken
  // apart and rebuilt with the extension of the record's file name.
  if (ext.empty()) return;
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE];
  ge_splitpath(path, drive, dir, base, nullptr);
  ge_makepath(path, drive, dir, base, ("." + ext).c_str());
}

void hrw_c_proc_open_editor(std::uint16_t id, hdb_hid record) { send_file(HRW_QLSM_LOAD_FILE, id, record); }

void hrw_c_proc_close_editor(std::uint16_t id, hdb_hid record) { send_file(HRW_QLSM_UNLOAD_FILE, id, record); }

void hrw_c_proc_add_selection_in_dlg(HWND window) {
  const std::uint16_t id = window_id(window);
  hdb_inode* root = hrw_d_active_root();
  if (id == 0 || root == nullptr || !hrw_c_sel_select_status(id)) return;
  // Cleared before the source test, so a selection of ancillary files alone leaves the dialog with
  // an empty list and not with names from an earlier call.
  asg_clear_selected_names(0);
  if (!hrw_c_sel_source_selected(id)) return;
  std::vector<hdb_inode*> nodes;
  nodes_with_selected_first(root, &nodes);
  for (hdb_inode* node : nodes) {
    char hpath[1025] = "";
    hrw_b_inod_get_inode_hpath(hrw_d_first_record(node), hpath, 1024);
    asg_add_selected_name(hpath);
  }
}

void hrw_d_edit_fled_locate(std::uint16_t id, int mode) {
  hdb_inode* root = hrw_d_active_root();
  if (root == nullptr) return;
  // With nothing selected the locate is still sent, with a count of 0 and no names. A selection
  // without any source file sends nothing.
  if (!hrw_c_sel_select_status(id)) {
    asg_locate_node_in_fled(hrw_get_project_tree_id(), 0, nullptr, mode);
    return;
  }
  std::vector<hdb_hid> records;
  selected_sources(root, &records);
  if (records.empty()) return;
  std::vector<std::string> names;
  for (hdb_hid r : records) {
    hrw_location location{};
    location.hierarchy_node = r;
    hrw_hid_to_instance_hpath(&location);
    const std::string path = location.hierarchy_path;
    // Each name becomes a pattern for what lies below the node: "|top|alu" gives "|top|alu|*",
    // while the root "|" gives "|*" and not "||*".
    names.push_back(path == "|" ? "|*" : path + "|*");
  }
  // The pointers refer into names, so they are collected only once it is complete; a later
  // push_back could move the strings and leave them dangling.
  std::vector<const char*> list;
  for (const std::string& n : names) list.push_back(n.c_str());
  asg_locate_node_in_fled(hrw_get_project_tree_id(), static_cast<int>(list.size()), list.data(), mode);
}

void hrw_c_proc_find_fled(HWND window, int mode) {
  const std::uint16_t id = window_id(window);
  if (id != 0) hrw_d_edit_fled_locate(id, mode);
}

void hrw_c_proc_print_project(HWND window) {
  const std::uint16_t id = window_id(window);
  if (id != 0) hrw_d_edit_traverse_tree(id, HRW_EDIT_PRINT_SELECTED, nullptr);
}
