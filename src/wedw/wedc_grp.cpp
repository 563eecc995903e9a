// The Node menu's Enter Group and Ungroup: selected rows combined into a
// new group (bus), the name and radix of selected groups changed, and
// group rows replaced by the rows of their member nodes.

#include <cstring>
#include <vector>

#include "genlib/ge_cfg.h"
#include "wedw/wedc_edit_internal.h"

namespace {

// Turns the selected rows into groups, edits existing groups and splits them up again. Enter Group
// looks at the kinds of rows selected and either collects member ids for a new group or opens the
// name and radix dialog for the groups already there. The commands read group records under a read
// request, change the file through the wed_o_cmd layer, and finally redraw what changed. A read
// request must be ended on every path, and the edit flag on the display instance must be cleared
// after each command.
constexpr const char* kUnit = "wedc_grp";

// The window's control instance for a command; null without a file, or
// while a drag holds the mouse (a key may bring a command then): the
// command waits for the gesture, which owns the selection until it ends.
wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (!WED_MUST(c != WED_NULL_INST, kUnit)) return nullptr;
  if (c->scf_handle == WED_NULL_SCF || wed_c_edit_in_gesture(c->state)) return nullptr;
  return c;
}

// A group's record with room for every member.
struct group_record {
  std::vector<std::uint16_t> ids = std::vector<std::uint16_t>(WED_MAX_GROUP_MEMBERS, 0);
  scf_group_info info{};
  // The info record only borrows the vector's storage, so a copied group_record would point into
  // the original's; read sets the pointer again before each call.
  group_record() { info.members = ids.data(); }
  bool read(sca_handle h, std::uint16_t id) {
    int found = 0;
    info.members = ids.data();
    // Success needs both a good status and the found flag, since the call reports a missing group
    // separately from an error.
    return sca_get_group_info(h, id, WED_MAX_GROUP_MEMBERS, &info, &found) == SCA_OK && found;
  }
};

}  // namespace

// Walks the selection in order and flattens it: a node row adds its own id, a group row adds its
// members' ids. The caller's array must hold WED_MAX_GROUP_MEMBERS entries. On a result of 0 the
// ids gathered so far remain in the array and the count, so callers must test the result before
// using them.
int wed_c_grp_get_node_ids_from_sel(wed_db_id db_id, sca_handle scf_handle, std::uint16_t* count,
                                    std::uint16_t* members) {
  *count = 0;
  int result = 1;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle);
       s != nullptr && result == 1 && *count < WED_MAX_GROUP_MEMBERS; s = wed_b_sel_get_next_signal(db_id, scf_handle, s)) {
    const int type = wed_b_sel_get_signal_dsp_type(db_id, scf_handle, s);
    const std::uint16_t id = wed_b_sel_get_signal_id(db_id, scf_handle, s);
    if (type == WED_NODE_ITEM) {
      members[(*count)++] = id;
    } else if (type == WED_GROUP_ITEM) {
      group_record g;
      // The room is checked before copying, so a group is taken whole or not at all. With a node
      // and a group of four selected, the count ends at five.
      if (g.read(scf_handle, id) && *count + g.info.member_count < WED_MAX_GROUP_MEMBERS) {
        for (int i = 0; i < g.info.member_count; ++i) members[(*count)++] = g.ids[static_cast<std::size_t>(i)];
      } else {
        result = 0;
      }
    } else {
      // A row that is neither node nor group has no member ids to give and fails the whole
      // collection, which also ends the loop.
      result = 0;
    }
  }
  return result;
}

void wed_c_grp_enter_group(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !wed_b_sel_is_signal(c->db_id, c->scf_handle)) return;
  int node = 0, machine = 0, group = 0, text = 0, empty = 0;
  wed_b_sel_get_signal_type(c->db_id, c->scf_handle, &node, &machine, &group, &text, &empty);
  // A node among the selected rows means a new group, even if groups are selected too: one node
  // plus one group are combined, whereas two groups alone go to the name and radix dialog.
  if (node || !group)
    wed_c_grp_create_group_from_multi_types(window);
  else
    wed_c_grp_change_sel_group_info(window);
  UpdateWindow(window);
  wed_d_draw_paint(c->dsp_id, WED_PAINT_REF_CURSOR);
}

void wed_c_grp_create_group_from_multi_types(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  // This vector must outlive the group record, whose members pointer refers to it until the
  // command has run.
  std::vector<std::uint16_t> members(WED_MAX_GROUP_MEMBERS, 0);
  scf_group_info group{};
  group.members = members.data();
  std::uint16_t count = 0;
  int radix = wed_u_gen_get_cfg_group_display();
  if (!wed_request_read_scf(db, h, 0)) return;
  int confirmed = 0;
  // The count test keeps members[0] valid below; the first member also decides the new group's
  // iob_type.
  if (wed_c_grp_get_node_ids_from_sel(db, h, &count, members.data()) && count > 0) {
    group.member_count = count;
    group.display = radix;
    scf_node_info first{};
    sca_get_node_info(h, members[0], &first);
    group.iob_type = first.iob_type;
    wed_b_grp_init_group_name(db, h, &group);
    confirmed = wed_c_dlg_group_name_dlg(window, group.name, first.iob_type, count, &radix, 0, 1, 0);
  }
  // The read request ends here whether the dialog was confirmed, cancelled or never shown, and
  // before the edit command starts.
  wed_end_request_read_scf(db, h, 0);
  if (!confirmed) return;
  group.display = radix;
  wed_d_inst_set_request_edit(c->dsp_id, 1);
  std::uint16_t new_id = 0;
  const int ok = wed_o_cmd_enter_group_from_multi_types(db, h, &group, &new_id);
  wed_d_inst_set_request_edit(c->dsp_id, 0);
  // The new selection is set only when the group was really made; the repaint below runs either
  // way.
  if (ok == 1) {
    wed_b_sel_set_objects(db, h);
    wed_b_sel_set_last_edit(db, h);
  }
  wed_d_draw_paint(c->dsp_id, WED_PAINT_ENTER_GROUP);
}

void wed_c_grp_change_sel_group_info(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (wed_b_sel_get_signal_count(c->db_id, c->scf_handle) == 1) {
    wed_sel_signal* s = wed_b_sel_get_first_signal(c->db_id, c->scf_handle);
    wed_c_grp_edit_group_info(window, wed_b_sel_get_signal_row(c->db_id, c->scf_handle, s));
  } else {
    wed_c_grp_change_multi_sel_group_info(window);
  }
}

void wed_c_grp_change_multi_sel_group_info(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  if (!wed_request_read_scf(db, h, 0)) return;
  std::vector<std::uint16_t> members(WED_MAX_GROUP_MEMBERS, 0);
  int initial = 0;
  wed_b_grp_set_init_info(db, h, &initial);
  // The starting radix is kept in initial so that a changed choice can be told from an untouched
  // one after the dialog.
  int radix = initial;
  char name[WED_NAME_SIZE] = "";
  std::uint16_t count = 0;
  const int collected =
      wed_b_sel_is_group(db, h) && wed_c_grp_get_node_ids_from_sel(db, h, &count, members.data()) ? 1 : 0;
  if (wed_c_dlg_group_name_dlg(window, name, 0, count, &radix, 0, collected, 1)) {
    // A typed name makes one new group from all collected members. An empty name with a new,
    // definite radix changes the display of each selected group instead; an empty name with the
    // radix unchanged or mixed does nothing.
    if (name[0] != '\0' && collected) {
      scf_group_info group{};
      group.members = members.data();
      group.member_count = count;
      scf_node_info first{};
      sca_get_node_info(h, members[0], &first);
      group.iob_type = first.iob_type;
      std::uint16_t new_id = 0;
      wed_d_inst_set_request_edit(c->dsp_id, 1);
      wed_o_cmd_enter_multi_group(db, h, &group, &new_id, name, radix);
      wed_d_inst_set_request_edit(c->dsp_id, 0);
      wed_d_map_set_vscroll_bar(c->dsp_id);
      wed_d_rect_invalid_all(c->dsp_id, 1, 0, 0);
    } else if (name[0] == '\0' && radix != initial && radix != WED_RADIX_MIXED) {
      const wed_edit_outcome r = wed_o_cmd_edit(db, h, WED_UNDO_FROM_CURRENT, 16, [&] {
        for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr; s = wed_b_sel_get_next_signal(db, h, s)) {
          if (wed_b_sel_get_signal_dsp_type(db, h, s) != WED_GROUP_ITEM) continue;
          const std::uint16_t id = wed_b_sel_get_signal_id(db, h, s);
          group_record g;
          if (!g.read(h, id)) return 0;
          // Groups already shown in the chosen radix are skipped; any failed read or set returns 0
          // and makes the edit fail as a whole.
          if (g.info.display == radix) continue;
          if (sca_set_group_display(h, id, radix) != SCA_OK) return 0;
        }
        return 1;
      });
      if (r.locked && r.status == 1) {
        for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr; s = wed_b_sel_get_next_signal(db, h, s))
          if (wed_b_sel_get_signal_dsp_type(db, h, s) == WED_GROUP_ITEM)
            wed_d_rect_invalid_group(c->dsp_id, wed_b_sel_get_signal_id(db, h, s), 1, 0, 1, 1, &c->dsp_id->start_time,
                                     &c->dsp_id->end_time);
      }
    }
  }
  // The read request stays open through the dialog and the edit, so a return added in between
  // would have to end it too.
  wed_end_request_read_scf(db, h, 0);
}

void wed_c_grp_edit_group_info(HWND window, int row) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  if (!wed_request_read_scf(db, h, 0)) return;
  const std::uint16_t id = wed_b_dsp_get_id(db, row);
  group_record g;
  int radix_changed = 0, name_changed = 0, ok = 0;
  if (g.read(h, id) && g.info.member_count > 0) {
    char name[WED_NAME_SIZE] = "";
    // The buffer starts zeroed and its last byte is never written, so a long name stays
    // terminated.
    std::strncpy(name, g.info.name, sizeof name - 1);
    int radix = g.info.display;
    // The dialog edits copies, so g.info still carries the old name and radix when the command
    // receives both.
    if (wed_c_dlg_group_name_dlg(window, name, g.info.iob_type, g.info.member_count, &radix, id, 0, 0))
      ok = wed_o_cmd_edit_group_info(db, h, row, id, &g.info, radix, &radix_changed, &name_changed, name);
  }
  wed_end_request_read_scf(db, h, 0);
  if (ok == 1) {
    sca_time start = 0, end = 0;
    wed_b_inst_get_start_time(db, &start);
    wed_b_inst_get_end_time(db, &end);
    // A rename alone passes the flags 1, 0, 0 and a radix change alone 0, 1, 1, while both
    // together pass 0, 0, 0.
    if (radix_changed && name_changed)
      wed_d_rect_invalid_group(c->dsp_id, id, 1, 0, 0, 0, &start, &end);
    else
      wed_d_rect_invalid_group(c->dsp_id, id, 1, name_changed, radix_changed, radix_changed, &start, &end);
  }
  wed_d_rect_invalid_ref_cursor(c->dsp_id);
}

void wed_c_grp_uncombine(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr || !wed_b_sel_is_signal(c->db_id, c->scf_handle)) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  wed_d_inst_set_request_edit(c->dsp_id, 1);
  wed_b_asel_clear_area(db);
  const wed_edit_outcome r = wed_o_cmd_edit(db, h, WED_UNDO_FROM_SAVED, 17, [&] {
    int result = 1;
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr && result == 1;
         s = wed_b_sel_get_next_signal(db, h, s)) {
      if (wed_b_sel_get_signal_dsp_type(db, h, s) != WED_GROUP_ITEM) continue;
      const std::uint16_t id = wed_b_sel_get_signal_id(db, h, s);
      int row = 0;
      // The row is looked up afresh for each group because earlier replacements shift the rows
      // below: a group of four replaced by its members moves them down by three. A group that no
      // longer has a row is passed over.
      if (!wed_b_dsp_find_signal(db, h, WED_GROUP_ITEM, id, &row, 1)) continue;
      group_record g;
      if (!g.read(h, id) || g.info.member_count == 0) continue;
      result = wed_b_dsp_add_grp_members_at_row(db, h, row, g.info.member_count, g.ids.data());
      if (result != 1) {
        wed_u_err_ask_user(WED_ERR_DISPLAY_FULL);
        break;
      }
      int shown = 0;
      // The group is deleted from the file only once no row shows it; while another row still
      // does, the record stays.
      if (!wed_b_dsp_find_signal(db, h, WED_GROUP_ITEM, id, &shown, 1) && sca_delete_group(h, id) != SCA_OK)
        result = 0;
    }
    // The row tables and settings are saved once, after all groups are replaced, and a failed save
    // fails the edit.
    if (result == 1 && (!wed_b_dsp_save_dsp(db, h) || !wed_b_env_save_env(db, h))) result = 0;
    if (result == 1) {
      wed_b_sel_clear_selection(db);
      wed_b_sel_set_objects(db, h);
    }
    return result;
  });
  // A failed edit may already have replaced some rows in memory, so they are reloaded under a new
  // read request.
  if (r.locked && r.status != 1 && wed_request_read_scf(db, h, 0)) {
    // The rows shown go back to those of the file.
    wed_o_cmd_reload_tables(db, h);
    wed_end_request_read_scf(db, h, 0);
  }
  wed_d_inst_set_request_edit(c->dsp_id, 0);
  wed_d_map_set_vscroll_bar(c->dsp_id);
  wed_d_rect_invalid_all(c->dsp_id, 1, 0, 0);
}
