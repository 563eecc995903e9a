// The commands on signal rows as a whole: Insert Node, Edit Node (one
// node, several signals at once, the double-click on a signal), Sort
// Names, Enter Separator, Find Node in Floorplan or in the design file and
// Find Last Edit.  They gather what the dialogs need, hand the change to
// the document operations and ask the display for the repaint it needs.

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "asgw/asg.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_proj_find.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

// Turns a menu choice or a click on a row into a document change and a matching repaint. The
// insert and edit commands fill a node record, let a dialog work on it inside a read session, and
// close that session before the change command runs. The row's type then picks the path: empty
// rows lead to creation, node and machine rows to the node dialog, group rows to the group dialog.
// The find commands change no signals; they turn the selection into names or hierarchy paths and
// pass these on. The window handle is the key to the shared state: document id, file handle and
// display.
constexpr const char* kUnit = "wedc_node.cpp";
constexpr int kHpathSize = 2049;

// Holds read access to the file for one scope. Test ok before reading: a refused request leaves it
// false, and the destructor then ends nothing. Copying is deleted because two copies would end the
// same request twice.
struct read_session {
  read_session(wed_db_id d, sca_handle h) : db(d), handle(h), ok(wed_request_read_scf(d, h, 0) != 0) {}
  ~read_session() {
    if (ok) wed_end_request_read_scf(db, handle, 0);
  }
  read_session(const read_session&) = delete;
  read_session& operator=(const read_session&) = delete;
  wed_db_id db;
  sca_handle handle;
  bool ok;
};

// A row counts as empty under two codes, 0 and WED_EMPTY_ITEM, so callers should ask here rather
// than compare with one of them.
bool is_empty_type(int type) { return type == 0 || type == WED_EMPTY_ITEM; }

// Whether the dialog changed what it shows of a record: types and secondary inputs (and the name of one node).
bool record_changed(const scf_node_info& a, const scf_node_info& b) {
  // The node name is compared with case, the secondary names below without: "clk" to "CLK" is a
  // change in the first and none in the second.
  if (std::strcmp(a.name, b.name) != 0 || a.iob_type != b.iob_type || a.attributes != b.attributes) return true;
  // Secondary names count only for attributes 2 and 3. Testing one record is enough, since a
  // difference in attributes has already returned.
  const bool secondaries = a.attributes == 2 || a.attributes == 3;
  for (int i = 0; secondaries && i < 3; ++i)
    if (strcasecmp(a.secondary_names[i], b.secondary_names[i]) != 0) return true;
  return false;
}

// Gives the one-based place of the configured word in the list, ignoring case. A missing key and
// an unknown word both give 1, so the first word listed is the default: "reg" among INPUT,
// MACHINE, REG, COMB gives 3, "latch" gives 1.
int config_code(const char* key, std::initializer_list<const char*> words) {
  const char* value = ge_get_app_cfg("Waveform Editor", key);
  if (value == nullptr) return 1;
  int code = 1;
  for (const char* word : words) {
    if (strcasecmp(value, word) == 0) return code;
    ++code;
  }
  return 1;
}

void document_range(wed_db_id db_id, sca_time* start, sca_time* end) {
  wed_b_inst_get_start_time(db_id, start);
  wed_b_inst_get_end_time(db_id, end);
}

// Repaints every visible row showing the node in full.
void invalidate_node(wed_dsp_inst* dsp, wed_db_id db_id, std::uint16_t id, int type) {
  sca_time start = 0, end = 0;
  document_range(db_id, &start, &end);
  wed_d_rect_invalid_scalar(dsp, id, type, 1, 0, 0, 0, &start, &end, 0);
}

void rebuild_compare(wed_db_id db_id, sca_handle h) {
  // Outside compare mode this does nothing, so the edit paths can call it unconditionally.
  if (wed_b_inst_get_cmp_mode(db_id)) wed_b_cmp_match_node(db_id, h);
}

// The row of the first selected name in the file's own hierarchy order.
std::string group_member_name(sca_handle h, std::uint16_t id) {
  // Returns the node's name, or an empty string when the lookup fails; the caller takes an empty
  // name as nothing to find.
  scf_node_info info{};
  return sca_get_node_info(h, id, &info) == SCA_OK ? std::string(info.name) : std::string();
}

}  // namespace

// The word order in these lists fixes the stored codes, so reordering them changes what a new node
// gets. MACHINE and REG come out as 2 and 3, the attributes for which record_changed compares
// secondary names.
scf_node_info wed_c_node_preset_record() {
  scf_node_info record{};
  record.iob_type = config_code("WED_IO_TYPE", {"INPUT", "OUTPUT", "BURIED"});
  record.attributes = config_code("WED_NODE_TYPE", {"INPUT", "MACHINE", "REG", "COMB"});
  return record;
}

void wed_c_node_join_hpath(const char* path, const char* node_name, char* name, int size) {
  if (!WED_MUST(size > 1, kUnit)) return;
  std::string full = path;
  // The root path is itself the separator, so nothing is added to it: "|" and "clk" give "|clk",
  // while "|top" and "|q" give "|top|q", the node's own leading bar being dropped.
  if (full != "|") full += "|";
  full += node_name[0] == '|' ? node_name + 1 : node_name;
  ge_strncpy(name, full.c_str(), static_cast<unsigned>(size));
}

void wed_c_node_find_get_hpath(HWND window, std::uint16_t node_id, char* name, int size) {
  const int sizeof_hpath = size;
  if (!WED_MUST(sizeof_hpath > 1, kUnit)) return;
  // Cleared before the lookup, so a node that can't be read leaves the caller an empty string. A
  // size of 1 or less returns earlier and leaves the buffer untouched.
  name[0] = '\0';
  scf_node_info info{};
  if (sca_get_node_info(wed_c_inst_get_scf_handle(window), node_id, &info) != SCA_OK) return;
  hrw_location location{};
  location.hierarchy_node = reinterpret_cast<void*>(wed_c_inst_get_hrw_id(window));
  // Without a hierarchy node the path keeps its zeroed, empty state, and the join below falls back
  // to the root "|".
  if (location.hierarchy_node != nullptr) hrw_hid_to_hpath(&location);
  wed_c_node_join_hpath(location.hierarchy_path[0] != '\0' ? location.hierarchy_path : "|", info.name, name, size);
}

// Repaints as little as the insertion allows. A nonzero result from wed_d_map_set_dsp_at_row
// repaints all visible rows; a row that was empty is repainted alone; otherwise the rows below are
// taken too. With row 5 and bottom row 20, that is 5 to 5 for an empty row and 5 to 20 for an
// occupied one.
void wed_c_node_invalidate_new_node(wed_ctrl_inst* ctrl, int row, int previous_type) {
  if (ctrl == nullptr || ctrl->dsp_id == nullptr) return;
  wed_dsp_inst* dsp = ctrl->dsp_id;
  if (wed_d_map_set_dsp_at_row(dsp, row)) {
    wed_d_rect_invalid_all(dsp, 0, wed_d_map_get_top_dsp_row(dsp), wed_d_map_get_bottom_dsp_row(dsp));
  } else if (is_empty_type(previous_type)) {
    wed_d_rect_invalid_all(dsp, 0, row, row);
  } else {
    wed_d_rect_invalid_all(dsp, 0, row, wed_d_map_get_bottom_dsp_row(dsp));
  }
  wed_d_map_set_vscroll_bar(dsp);
}

int wed_c_node_create_new_node(HWND window, int row) {
  wed_ctrl_inst* ctrl = wed_c_inst_get_ctrl_id(window);
  if (ctrl == nullptr) return 0;
  const wed_db_id db_id = ctrl->db_id;
  const sca_handle h = ctrl->scf_handle;
  // Must be read before the insertion, because afterwards the row reports the new node's type and
  // the repaint could no longer tell whether it had been empty.
  const int previous_type = wed_b_dsp_get_dsp_type(db_id, row);
  wed_b_asel_clear_area(db_id);
  wed_c_btn_update_toolbar(window);
  scf_node_info record = wed_c_node_preset_record();
  char value[WED_NAME_SIZE] = "";
  int confirmed = 0;
  int entered = 0;
  {
    // The inner braces matter: the session lasts while the dialog is open and ends before the
    // create command below.
    const read_session session(db_id, h);
    if (!session.ok) return 0;
    if (wed_b_inst_get_file_type(db_id) == WED_WDF_FILE)
      confirmed = wed_c_dlg_create_wdf_new_node_dlg(window, 0, &record, value, 1, 1, 0);
    else
      confirmed = wed_s2s_create_scf_new_node(ctrl, 0, &record, value, row, &entered, 1, 1, 0);
  }
  // When the SCF dialog sets entered, the create command and its repaint are skipped here, yet the
  // last command is still recorded and the result is still confirmed. The WDF dialog isn't given
  // this flag, so it stays 0 there.
  if (confirmed && !entered) {
    wed_d_sel_clear_selection(ctrl->dsp_id, 0);
    if (wed_o_cmd_create_new_node(db_id, h, row, &record, value)) {
      rebuild_compare(db_id, h);
      wed_c_node_invalidate_new_node(ctrl, row, previous_type);
    }
  }
  wed_d_rect_invalid_ref_cursor(ctrl->dsp_id);
  if (confirmed) wed_b_inst_set_last_cmd(db_id, 14);
  return confirmed;
}

void wed_c_node_insert_node(HWND window, int row) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (db_id == WED_NULL_INST || h == WED_NULL_SCF) return;
  // A wave selection decides the row first, then the first selected signal; with neither, the
  // caller's row stands. The result is raised to WED_FIRST_ROW if it lies above it.
  if (wed_b_sel_is_wave(db_id, h)) {
    row = wed_b_sel_get_warea_start_row(db_id, h);
  } else if (wed_b_sel_is_signal(db_id, h)) {
    if (const wed_sel_signal* first = wed_b_sel_get_first_signal(db_id, h)) row = first->row;
  }
  if (row < WED_FIRST_ROW) row = WED_FIRST_ROW;
  wed_c_node_create_new_node(window, row);
}

void wed_c_node_edit_node_info(HWND window, int row) {
  wed_ctrl_inst* ctrl = wed_c_inst_get_ctrl_id(window);
  if (ctrl == nullptr) return;
  const wed_db_id db_id = ctrl->db_id;
  const sca_handle h = ctrl->scf_handle;
  const std::uint16_t node_id = wed_b_dsp_get_id(db_id, row);
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  scf_node_info old_record{};
  scf_node_info record{};
  char value[WED_NAME_SIZE] = "";
  int confirmed = 0;
  {
    const read_session session(db_id, h);
    if (!session.ok) return;
    if (sca_get_node_info(h, node_id, &old_record) != SCA_OK) return;
    // The dialog edits this copy, while old_record keeps the values as read, so that the edit
    // command receives both states.
    record = old_record;
    // A node that belongs to a group is passed to the dialog as not editable in this argument;
    // only a group count of 0 gives 1.
    const int editable = old_record.group_count == 0 ? 1 : 0;
    if (wed_b_inst_get_file_type(db_id) == WED_WDF_FILE) {
      // The last two arguments tell the dialog's uses apart: 1, 0 when creating, 0, 0 for one
      // existing node, 0, 1 for a selection of several.
      confirmed = wed_c_dlg_create_wdf_new_node_dlg(window, node_id, &record, value, editable, 0, 0);
    } else {
      int entered = 0;
      confirmed = wed_s2s_create_scf_new_node(ctrl, node_id, &record, value, row, &entered, editable, 0, 0);
    }
  }
  if (confirmed) {
    int changed = 0, overwritten = 0, renamed = 0;
    wed_o_cmd_edit_node_info(db_id, h, row, node_id, &old_record, &record, value, &changed, &overwritten, &renamed);
    // Any one of the three results is enough for a repaint. A cancelled dialog repaints the node
    // as well, in the branch below.
    if (changed || overwritten || renamed) invalidate_node(ctrl->dsp_id, db_id, node_id, type);
    wed_b_inst_set_last_cmd(db_id, 15);
  } else {
    invalidate_node(ctrl->dsp_id, db_id, node_id, type);
  }
  wed_d_rect_invalid_ref_cursor(ctrl->dsp_id);
  rebuild_compare(db_id, h);
}

// Chooses the action from what the row holds now. A type that is neither empty, node, machine nor
// group is ignored.
void wed_c_node_change_sel_signal(HWND window, int row) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  if (is_empty_type(type)) wed_c_node_create_new_node(window, row);
  else if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) wed_c_node_edit_node_info(window, row);
  else if (type == WED_GROUP_ITEM) wed_c_grp_edit_group_info(window, row);
}

void wed_c_node_invalid_changed_grps(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  // Opens its own session, so the caller runs it after the edit command, when the dialog's session
  // has already ended.
  const read_session session(db_id, h);
  if (!session.ok) return;
  sca_time start = 0, end = 0;
  document_range(db_id, &start, &end);
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, h); s != nullptr; s = wed_b_sel_get_next_signal(db_id, h, s))
    if (s->dsp_type == WED_GROUP_ITEM) wed_d_rect_invalid_group(wed_c_inst_get_dsp_id(window), s->id, 1, 0, 0, 0, &start, &end);
}

void wed_c_node_change_sel_signal_info(HWND window) {
  wed_ctrl_inst* ctrl = wed_c_inst_get_ctrl_id(window);
  if (ctrl == nullptr) return;
  const wed_db_id db_id = ctrl->db_id;
  const sca_handle h = ctrl->scf_handle;
  const int is_signal = wed_b_sel_is_signal(db_id, h);
  if (!WED_MUST(is_signal, kUnit)) return;
  int node = 0, machine = 0, group = 0, text = 0, empty = 0;
  wed_b_sel_get_signal_type(db_id, h, &node, &machine, &group, &text, &empty);
  // A selection of nothing but text or empty rows stops here, since it has no node to edit.
  if (!WED_MUST(node || machine || group, kUnit)) return;
  const wed_sel_signal* first = wed_b_sel_get_first_signal(db_id, h);
  // A single selected group takes the path for several signals, because its members are edited
  // together.
  const bool several = wed_b_sel_get_signal_count(db_id, h) > 1 || (first != nullptr && first->dsp_type == WED_GROUP_ITEM);
  if (several) {
    scf_node_info merged{};
    int editable = 0;
    scf_node_info record{};
    char value[WED_NAME_SIZE] = "";
    int confirmed = 0;
    {
      const read_session session(db_id, h);
      if (!session.ok) return;
      wed_b_ent_init_nodes_info(db_id, h, &merged, &editable);
      // merged stays as gathered from the selection, so the comparison after the dialog shows what
      // the user really altered.
      record = merged;
      if (wed_b_inst_get_file_type(db_id) == WED_WDF_FILE) {
        confirmed = wed_c_dlg_create_wdf_new_node_dlg(window, 0, &record, value, editable, 0, 1);
      } else {
        int entered = 0;
        confirmed = wed_s2s_create_scf_new_node(ctrl, 0, &record, value, 0, &entered, editable, 0, 1);
      }
    }
    const bool differs = record_changed(record, merged);
    // Confirming without a changed record and without a value does nothing: no command runs, and
    // undo, last edit and last command stay as they were.
    if (confirmed && (differs || value[0] != '\0')) {
      wed_o_cmd_edit_sel_multi_or_group(db_id, h, &record, &merged, value);
      wed_c_node_invalid_changed_grps(window);
      wed_b_sel_set_undo(db_id, h);
      wed_b_sel_set_last_edit(db_id, h);
      wed_b_inst_set_last_cmd(db_id, 35);
    }
  } else if (first != nullptr) {
    wed_c_node_change_sel_signal(window, first->row);
  }
  rebuild_compare(db_id, h);
}

void wed_c_node_edit_node(HWND window) { wed_c_node_change_sel_signal_info(window); }

void wed_c_node_change_signal_info(HWND window, int y) {
  wed_ctrl_inst* ctrl = wed_c_inst_get_ctrl_id(window);
  if (ctrl == nullptr || ctrl->dsp_id == nullptr) return;
  const wed_db_id db_id = ctrl->db_id;
  const sca_handle h = ctrl->scf_handle;
  const int row = wed_d_map_find_row_in_window(ctrl->dsp_id, y);
  sca_time start = 0, end = 0;
  document_range(db_id, &start, &end);
  // Builds a one-row area over the whole document time and makes it the selection, as the edit
  // commands expect one. The area has to be complete before wed_b_sel_set_objects turns it into
  // selected objects.
  wed_b_asel_clear_area(db_id);
  wed_b_asel_set_obj_type(db_id, 1);
  wed_b_asel_set_start_row(db_id, row);
  wed_b_asel_set_end_row(db_id, row);
  wed_b_asel_set_start_time(db_id, start);
  wed_b_asel_set_end_time(db_id, end);
  wed_b_sel_set_objects(db_id, h);
  wed_c_node_change_sel_signal(window, row);
  wed_b_sel_clear_selection(db_id);
  {
    const read_session session(db_id, h);
    if (session.ok) {
      // Type and id are read again after the dialog, since a row that was empty at the click may
      // now hold a node.
      const int type = wed_b_dsp_get_dsp_type(db_id, row);
      const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
      WED_MUST(type != 4, kUnit);
      if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM)
        wed_d_rect_invalid_scalar(ctrl->dsp_id, id, type, 1, 0, 0, 0, &start, &end, 0);
      else if (type == WED_GROUP_ITEM)
        wed_d_rect_invalid_group(ctrl->dsp_id, id, 1, 0, 0, 0, &start, &end);
    }
  }
  // Paints at once instead of waiting for the paint message; the read session above has ended by
  // then.
  UpdateWindow(window);
}

void wed_c_node_sort_names(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  int order = 1;
  if (!wed_c_dlg_sort_names(window, &order)) return;
  // A signal selection limits the sort to the selected names; otherwise all names are sorted.
  // Either way rows can trade places, hence the repaint of the full visible range.
  const int ok = wed_b_sel_is_signal(db_id, h) ? wed_o_cmd_sort_selected_names(db_id, h, order)
                                                : wed_o_cmd_sort_all_names(db_id, h, order);
  if (!ok) return;
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  wed_d_map_set_vscroll_bar(dsp);
  wed_d_rect_invalid_all(dsp, 0, wed_d_map_get_top_dsp_row(dsp), wed_d_map_get_bottom_dsp_row(dsp));
}

void wed_c_node_create_separator(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  sca_time time = 0;
  wed_b_inst_get_ref_cursor(db_id, &time);
  if (!wed_c_dlg_enter_separator(window, &time)) return;
  // Asked before both selections are cleared, because the answer is needed further down to decide
  // on the cursor and the value boxes.
  const int waves = wed_b_sel_is_wave(db_id, h);
  wed_d_sel_clear_selection(dsp, 0);
  wed_b_sel_clear_selection(db_id);
  if (!wed_o_cmd_create_separator(db_id, h, &time)) return;
  sca_time start = 0, end = 0;
  wed_d_map_get_dsp_start_time(dsp, &start);
  wed_d_map_get_dsp_end_time(dsp, &end);
  // Both bounds are exclusive. With 100 to 500 on display, a separator at 300 is drawn in place,
  // while one at 100 or 500 takes the branch that repositions the display.
  if (time > start && time < end) {
    wed_d_mark_draw_marker(dsp, &time, 3);
    if (waves) {
      wed_d_mark_draw_ref_cursor(dsp);
      wed_d_wgt_updt_ref_cursor_box(window, 1);
      wed_d_wgt_updt_time_value_box(window, 1);
      wed_d_wgt_updt_int_box(window, 1);
    }
  } else {
    wed_d_map_set_dsp_at_sel(dsp);
  }
}

// Counts names, not rows: two nodes and a group of eight give 10. A group that can't be read adds
// nothing, and a node selected both on its own and through a group counts twice. It opens no
// session itself; the locate command calls it inside one.
int wed_c_node_num_msgs_to_locate(wed_db_id db_id, sca_handle h) {
  int count = 0;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, h); s != nullptr; s = wed_b_sel_get_next_signal(db_id, h, s)) {
    if (s->dsp_type == WED_NODE_ITEM || s->dsp_type == WED_MACHINE_ITEM) {
      ++count;
    } else if (s->dsp_type == WED_GROUP_ITEM) {
      scf_group_info info{};
      std::uint16_t members[WED_MAX_GROUP_MEMBERS] = {};
      info.members = members;
      int found = 0;
      if (sca_get_group_info(h, s->id, WED_MAX_GROUP_MEMBERS, &info, &found) == SCA_OK && found)
        count += info.member_count;
    }
  }
  return count;
}

void wed_c_node_find_fled_locate(HWND window, int mode) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  void* hier = reinterpret_cast<void*>(wed_c_inst_get_hrw_id(window));
  const read_session session(db_id, h);
  if (!session.ok) return;
  if (!wed_b_sel_contains_selection(db_id, h)) {
    // With nothing selected the request still goes out, with a count of 0 and no list.
    asg_locate_node_in_fled(hier, 0, nullptr, mode);
    return;
  }
  std::vector<std::string> names;
  try {
    names.reserve(static_cast<std::size_t>(wed_c_node_num_msgs_to_locate(db_id, h)));
    char name[kHpathSize] = "";
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, h); s != nullptr;
         s = wed_b_sel_get_next_signal(db_id, h, s)) {
      if (s->dsp_type == WED_NODE_ITEM || s->dsp_type == WED_MACHINE_ITEM) {
        wed_c_node_find_get_hpath(window, s->id, name, sizeof name);
        names.emplace_back(name);
      } else if (s->dsp_type == WED_GROUP_ITEM) {
        scf_group_info info{};
        // Backs info.members, so it must live until the member loop is done.
        std::vector<std::uint16_t> members(WED_MAX_GROUP_MEMBERS);
        info.members = members.data();
        int found = 0;
        if (sca_get_group_info(h, s->id, WED_MAX_GROUP_MEMBERS, &info, &found) != SCA_OK || !found) continue;
        for (int m = 0; m < info.member_count; ++m) {
          wed_c_node_find_get_hpath(window, members[static_cast<std::size_t>(m)], name, sizeof name);
          names.emplace_back(name);
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory while gathering drops the request as a whole rather than sending part
    // of the names.
    return;
  }
  std::vector<const char*> list;
  // Pointers are taken only once names is complete: growing the vector could move the strings and
  // leave earlier pointers dangling. names must also outlive the call below.
  for (const std::string& n : names) list.push_back(n.c_str());
  asg_locate_node_in_fled(hier, static_cast<int>(list.size()), list.empty() ? nullptr : list.data(), mode);
}

void wed_c_node_find_node_or_symbol(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  if (!wed_b_sel_is_signal(db_id, h)) return;
  char name[WED_NAME_SIZE] = "";
  {
    const read_session session(db_id, h);
    if (!session.ok) return;
    // The first group, node or machine row in the selection supplies the name, and rows of other
    // types are passed over. A group ends the search even if its lookup fails, which leaves the
    // name empty and the command without effect.
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, h); s != nullptr;
         s = wed_b_sel_get_next_signal(db_id, h, s)) {
      if (s->dsp_type == WED_GROUP_ITEM) {
        scf_group_info info{};
        std::uint16_t members[WED_MAX_GROUP_MEMBERS] = {};
        info.members = members;
        int found = 0;
        if (sca_get_group_info(h, s->id, WED_MAX_GROUP_MEMBERS, &info, &found) == SCA_OK && found)
          ge_strncpy(name, info.name, sizeof name);
        break;
      }
      if (s->dsp_type == WED_NODE_ITEM || s->dsp_type == WED_MACHINE_ITEM) {
        ge_strncpy(name, group_member_name(h, s->id).c_str(), 33);
        break;
      }
    }
  }
  if (name[0] == '\0') return;
  hrw_location location{};
  const std::intptr_t hid = wed_c_inst_get_hrw_id(window);
  location.hierarchy_node = reinterpret_cast<void*>(hid);
  // For a zero id the path stays empty and the search is given the name alone.
  if (hid != 0) hrw_hid_to_hpath(&location);
  ge_strncpy(location.node_name, name, sizeof location.node_name);
  hrw_find_object(reinterpret_cast<hdb_hid>(hid), &location, 1);
}

void wed_c_node_find_last_edit(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  if (!wed_b_sel_is_last_edit(db_id, h)) return;
  // The old selection is invalidated while it still exists, the restored one after the display has
  // moved to it; dropping the first call would leave the old highlight on screen.
  wed_d_rect_invalid_selection(dsp);
  if (!wed_b_sel_contains_selection(db_id, h)) wed_d_rect_invalid_ref_cursor(dsp);
  wed_b_sel_restore_last_edit(db_id, h);
  wed_d_map_set_dsp_at_sel(dsp);
  wed_d_rect_invalid_selection(dsp);
}
