// The Edit menu of an editor window: Undo, Cut, Copy, Paste, Delete, the
// Insert and Overwrite forms, Align to Grid, Repeat, Grow or Shrink and the
// popup's Edit Text and Enter Text.  Each reads its window's document and
// file, asks a value dialog where one is needed, runs one edit operation,
// records the last command when the operation did its work, and has the
// display repaint.

#include <cstring>
#include <vector>

#include "clpw/clp.h"
#include "wedw/wedc_edit_internal.h"

namespace {

constexpr const char* kUnit = "wedc_edit";

// The window's control instance for a command; null without a file, or
// while a drag holds the mouse (a key may bring a command then): the
// command waits for the gesture, which owns the selection until it ends.
wed_ctrl_inst* ctrl_of(HWND window) {
  wed_ctrl_inst* c = wed_c_inst_get_ctrl_id(window);
  if (!WED_MUST(c != WED_NULL_INST, kUnit)) return nullptr;
  if (c->scf_handle == WED_NULL_SCF || wed_c_edit_in_gesture(c->state)) return nullptr;
  return c;
}

// One pair of coordinates for the whole module, shared by all windows. It holds the last position
// stored through wed_c_edit_text_coords until the Edit Text or Enter Text command reads it back.
int text_x = 0;
int text_y = 0;

// The edit box of the in-place edit, focused; null when there is none.
HWND focused_edit(HWND window) {
  // Cut, Copy, Paste and Undo send their message to this box directly. A null result means the
  // caller sends nothing. The focus is set only when the box does not have it yet, so an edit in
  // progress gets no needless focus change.
  HWND edit = wed_c_inst_get_edit_hwnd(window);
  if (edit == nullptr) return nullptr;
  if (GetFocus() != edit) SetFocus(edit);
  return edit;
}

// This state splits the commands in two: while it holds, Undo, Cut, Copy and Paste act on the edit
// box and leave the document operations alone.
bool editing_text(wed_ctrl_inst* c) { return c->state == WED_TEXT_EDIT_STATE; }

// The edit of a node name or of a text: what Cut and Copy act on in the edit box.
bool editing_name_or_text(wed_ctrl_inst* c) {
  // An open edit box is enough by itself. The name and text selections decide only when there is
  // no box, and focused_edit then returns null.
  return wed_b_sel_is_nodename(c->db_id, c->scf_handle) || wed_b_sel_is_text(c->db_id, c->scf_handle) ||
         wed_c_inst_get_edit_hwnd(c->window) != nullptr;
}

// Closes an insert or overwrite operation. Both tests must pass: a result of 1 that changed
// nothing is neither recorded nor painted, so the last command still names the earlier edit and
// Undo takes that one back.
void finish(wed_ctrl_inst* c, int ok, int overwrite) {
  if (ok != 1 || !wed_o_cmd_changed()) return;
  // 7 stands for an overwrite and 8 for an insert; both lie in the range 4 to 18 that
  // wed_c_edit_undo hands to wed_o_cmd_undo.
  wed_b_inst_set_last_cmd(c->db_id, overwrite ? 7 : 8);
  wed_d_draw_paint(c->dsp_id, overwrite ? WED_PAINT_OVERWRITE : WED_PAINT_INSERT);
}

// The picture of the selection for the clipboard, or null.
HBITMAP draw_picture(wed_ctrl_inst* c, wed_dsp_inst** clp) {
  *clp = nullptr;
  // Only waves and signal rows have a picture. For other selections both the result and *clp are
  // null, and the callers test clp before they destroy it.
  if (!wed_b_sel_is_wave(c->db_id, c->scf_handle) && !wed_b_sel_is_signal(c->db_id, c->scf_handle)) return nullptr;
  *clp = wed_d_clp_create_dsp_id(c->dsp_id);
  if (*clp == nullptr) return nullptr;
  if (wed_request_read_scf(c->db_id, c->scf_handle, 0)) {
    wed_d_clp_draw_bitmap(*clp);
    wed_end_request_read_scf(c->db_id, c->scf_handle, 0);
  }
  // The bitmap is a field of the clipboard display, so the caller keeps that display until the
  // copy or cut has taken the picture and destroys it afterwards.
  return (*clp)->clip_bmp;
}

}  // namespace

// A nonzero set stores the values behind the pointers; zero writes the stored pair back through
// them.
void wed_c_edit_text_coords(int set, int* x, int* y) {
  if (set) {
    text_x = *x;
    text_y = *y;
  } else {
    *x = text_x;
    *y = text_y;
  }
}

// Finds the time at which a value dialog reads its starting value. For a wave it is one unit
// before the reference cursor, so a cursor at 500 gives 499, while a cursor at 0 stays at 0 and
// never goes negative. For a signal row it is 0. With no such selection, or no usable window,
// *time is not written, so callers set it beforehand.
void wed_c_edit_get_value_time(HWND window, sca_time* time) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (wed_b_sel_is_wave(c->db_id, c->scf_handle)) {
    sca_time t = 0;
    wed_b_inst_get_ref_cursor(c->db_id, &t);
    *time = t != 0 ? t - 1 : 0;
  } else if (wed_b_sel_is_signal(c->db_id, c->scf_handle)) {
    *time = 0;
  }
}

// Repaints after Delete and Cut from what they removed. The first kind present decides: waves get
// the narrower cut paint and the cursor, even if other flags are set as well. With all four at
// zero nothing is painted.
void wed_c_edit_updt_delete(HWND window, int waves, int signals, int markers, int texts) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (waves) {
    wed_d_draw_paint(c->dsp_id, WED_PAINT_CUT);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_REF_CURSOR);
  } else if (signals) {
    // Removed rows change how far the window can scroll, so the scroll bar is set before the rows
    // are painted.
    wed_d_map_set_vscroll_bar(c->dsp_id);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
  } else if (markers || texts) {
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
  }
}

// ---------------------------------------------------------------------------
// Undo
// ---------------------------------------------------------------------------

void wed_c_edit_undo(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  const int last = wed_b_inst_get_last_cmd(db);
  // During an in-place edit Undo belongs to the edit box; the document is not touched and the last
  // command stays as it is.
  if (editing_text(c)) {
    if (HWND edit = focused_edit(window)) {
      SendMessage(edit, EM_UNDO, 0, 0);
      // A second EM_UNDO takes back the first, so the flag flips between 0 and 1 to follow which
      // of the two the box now shows. Cut and Paste in the box set it to 0 again.
      if (last == 2 || last == 5 || last == 6 || last == 38 || last == 39 || last == 40) {
        wed_b_inst_set_undo_flag(db, wed_b_inst_get_undo_flag(db) ? 0 : 1);
        wed_d_text_set_selection(window);
      }
    }
    return;
  }
  // Nothing to undo (the menu grays Undo then; a key or a command id sent
  // directly still arrives): no change and no message.
  if (last == 0 || last == 32 || last == 33) return;
  // Read before anything below clears or restores the selection; afterwards it would no longer
  // tell what the user had selected.
  const bool had_area = wed_b_sel_is_wave(db, h) || wed_b_sel_is_signal(db, h);
  // An End Time change is undone ahead of the rest because the cursor must fit the restored end.
  // If the end goes back from 2000 to 1000 with the cursor at 1500, the cursor moves to 1000.
  if (last == 1) {
    wed_o_cmd_undo(db, h);
    wed_d_map_reset_dsp(c->dsp_id);
    sca_time cursor = 0, end = 0;
    wed_b_inst_get_ref_cursor(db, &cursor);
    wed_b_inst_get_end_time(db, &end);
    if (cursor > end) wed_b_inst_set_ref_cursor(db, end);
  }
  wed_d_sel_clear_selection(c->dsp_id, 1);
  // The reference cursor is taken off the display only when no area was selected and the kept undo
  // selection holds waves or rows. This is tested before the general undo below runs.
  const wed_sel_inst* undo = db->undo_sel_id;
  if (!had_area && undo != nullptr && (undo->waveform != nullptr || undo->signal != nullptr))
    wed_d_mark_delete_ref_cursor(c->dsp_id);
  if (last == 1 || last == 3) {
    // End Time was undone above; a copy changed nothing.
  } else if (last == 2 || (last >= 4 && last <= 18) || last == 31 || (last >= 34 && last <= 40)) {
    // 38 to 40 are the edits of a text typed in place (40 a character
    // deleted): kept, they are undone like any other edit.
    wed_o_cmd_undo(db, h);
  } else {
    // A negated string literal is false, so this check always fails and carries its text as the
    // message. Codes such as 19 or 41 end here without an undo or a repaint.
    WED_MUST(!"an undoable last command", kUnit);
    return;
  }
  // 12 is what wed_c_edit_grow_shrink records. The view is moved to the selection for that code
  // alone, and if that reports 0 the whole window is painted instead.
  if (last == 12 && wed_d_map_set_dsp_at_sel(c->dsp_id))
    wed_d_draw_paint(c->dsp_id, WED_PAINT_GROW_SHRINK);
  else
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
}

// ---------------------------------------------------------------------------
// Levels, invert, group and state values
// ---------------------------------------------------------------------------

void wed_c_edit_insert_waveform(HWND window, int level) {
  if (wed_ctrl_inst* c = ctrl_of(window))
    finish(c, wed_o_cmd_insert_waveform_segment(c->db_id, c->scf_handle, static_cast<std::int16_t>(level), 0), 0);
}

void wed_c_edit_overwrite_waveform(HWND window, int level) {
  if (wed_ctrl_inst* c = ctrl_of(window))
    finish(c, wed_o_cmd_insert_waveform_segment(c->db_id, c->scf_handle, static_cast<std::int16_t>(level), 1), 1);
}

// An inversion replaces levels in place, so it is recorded and painted as an overwrite.
void wed_c_edit_overwrite_invert(HWND window) {
  if (wed_ctrl_inst* c = ctrl_of(window)) finish(c, wed_o_cmd_invert_waveform_segment(c->db_id, c->scf_handle), 1);
}

namespace {

// The first selected waveform area of the item type, else the first
// selected signal row of it: 1 and its id.
int first_of_type(wed_db_id db, sca_handle h, int type, std::uint16_t* id) {
  // Waves are searched before rows, so a matching wave wins even if a matching row is selected
  // too.
  for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db, h); w != nullptr; w = wed_b_sel_get_next_waveform(db, h, w))
    if (wed_b_sel_get_wave_dsp_type(db, h, w) == type) {
      *id = wed_b_sel_get_wave_id(db, h, w);
      return 1;
    }
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr; s = wed_b_sel_get_next_signal(db, h, s))
    if (wed_b_sel_get_signal_dsp_type(db, h, s) == type) {
      *id = wed_b_sel_get_signal_id(db, h, s);
      return 1;
    }
  // Without a match *id is left as the caller set it, so it may be used only after a result of 1.
  return 0;
}

}  // namespace

void wed_c_edit_insert_overwrite_group(HWND window, int overwrite) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  std::uint16_t id = 0;
  if (!first_of_type(db, h, WED_GROUP_ITEM, &id)) return;
  // The read stays open through the dialog and the command. Past this line there is no early
  // return, so the end call at the bottom matches it on each path.
  if (!wed_request_read_scf(db, h, 0)) return;
  const int members = wed_b_grp_get_mem_count(db, h, id);
  if (members > 0 && members <= WED_MAX_GROUP_MEMBERS) {
    // Sized for the largest group rather than for this one and filled with X, so members whose
    // value is not read show as unknown in the dialog. The dialog writes the answer into the same
    // array.
    std::vector<std::int16_t> levels(static_cast<std::size_t>(WED_MAX_GROUP_MEMBERS), WED_LEVEL_X);
    sca_time at = 0;
    wed_c_edit_get_value_time(window, &at);
    wed_b_grp_get_value_at_time(db, h, id, 0, at, levels.data());
    if (wed_c_dlg_query_group_value(window, id, levels.data(), overwrite))
      finish(c, wed_o_cmd_ins_ovr_group_segment(db, h, levels.data(), overwrite), overwrite);
  }
  wed_end_request_read_scf(db, h, 0);
}

void wed_c_edit_insert_overwrite_machine(HWND window, int overwrite) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  std::uint16_t id = 0;
  if (!first_of_type(db, h, WED_MACHINE_ITEM, &id)) return;
  if (!wed_request_read_scf(db, h, 0)) return;
  sca_time at = 0;
  wed_c_edit_get_value_time(window, &at);
  char text[WED_NAME_SIZE] = "";
  std::int16_t level = 0;
  // The dialog opens with the name of the state at that time, or X. Any other level, or a state
  // without an alias, leaves the text empty.
  if (wed_b_node_get_level_at_time(db, h, id, at, &level)) {
    char alias[WED_NAME_SIZE] = "";
    if (level >= SCA_FIRST_STATE_VALUE && sca_alias_from_node_value(h, level, alias) == SCA_OK && alias[0] != '\0')
      wed_u_gen_remove_hrw_from_alias(alias, text);
    else if (level == WED_LEVEL_X)
      std::strcpy(text, "X");
  }
  // The order matters: a cancelled dialog or an empty name never reaches the command. Any nonzero
  // result of the command counts as success here, and finish still checks that something changed.
  if (wed_c_dlg_query_mach_value(window, text, overwrite) && text[0] != '\0' &&
      wed_o_cmd_insert_machine_segment(db, h, text, overwrite) != 0)
    finish(c, 1, overwrite);
  wed_end_request_read_scf(db, h, 0);
}

// ---------------------------------------------------------------------------
// Align, grow or shrink, clock and count
// ---------------------------------------------------------------------------

void wed_c_edit_align_grid(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  int done = 0;
  // The result and done are separate answers: a successful run that found nothing to move leaves
  // done at 0, and then neither the last command nor the display changes.
  if (wed_o_cmd_align_selection_to_grid(c->db_id, c->scf_handle, &done) == 1 && done) {
    wed_b_inst_set_last_cmd(c->db_id, 10);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALIGN);
  }
}

void wed_c_edit_grow_shrink(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  sca_time start = 0, end = 0, new_start = 0, new_end = 0;
  // Without a selected wave the dialog starts from zero times.
  if (wed_b_sel_is_wave(c->db_id, c->scf_handle)) {
    wed_b_sel_get_wave_start(c->db_id, c->scf_handle, &start);
    wed_b_sel_get_wave_end(c->db_id, c->scf_handle, &end);
    // The selection may have been drawn from right to left: a start of 900 and an end of 400
    // become 400 and 900.
    wed_u_gen_sort_start_end_time(&start, &end);
  }
  if (!wed_c_dlg_grow_shrink(window, &start, &end, &new_start, &new_end)) return;
  if (wed_o_cmd_grow_shrink_selection(c->db_id, c->scf_handle, &new_start, &new_end) == 1 && wed_o_cmd_changed()) {
    wed_b_inst_set_last_cmd(c->db_id, 12);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_GROW_SHRINK);
  }
}

void wed_c_edit_insert_overwrite_count_clock(HWND window, int overwrite, int count) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle h = c->scf_handle;
  sca_time start = 0, end = 0;
  int type = 0;
  std::uint16_t id = 0;
  // The first selected item supplies the times, type and id for the dialog. When nothing is
  // selected, the anchor can stand in for it, but only for an insert.
  const bool selected = wed_b_sel_get_first_node_or_group_info(db, h, &start, &end, &type, &id) != 0;
  if (!selected) {
    const int anchor = wed_b_inst_get_anchor_obj_type(db);
    if (overwrite || (anchor != 8 && anchor != 10)) return;
    const int row = wed_b_inst_get_anchor_row(db);
    type = wed_b_dsp_get_dsp_type(db, row);
    id = wed_b_dsp_get_id(db, row);
    wed_b_inst_get_anchor_time(db, &start);
    // An anchor is a point, so both times are equal and end_mode below becomes 1.
    end = start;
  }
  std::vector<std::int16_t> start_value(WED_MAX_GROUP_MEMBERS, WED_LEVEL_0);
  std::vector<std::int16_t> end_value(WED_MAX_GROUP_MEMBERS, WED_LEVEL_0);
  int radix = 0;
  std::uint16_t members = 1;
  if (!wed_request_read_scf(db, h, 0)) return;
  bool ok = true;
  if (type == WED_NODE_ITEM) {
    ok = wed_b_node_get_level_at_time(db, h, id, start, &start_value[0]) != 0;
  } else if (type == WED_GROUP_ITEM) {
    std::vector<std::uint16_t> ids(WED_MAX_GROUP_MEMBERS, 0);
    // The group info only points at ids, so that vector has to live as long as info is used.
    scf_group_info info{};
    info.members = ids.data();
    int found = 0;
    ok = sca_get_group_info(h, id, WED_MAX_GROUP_MEMBERS, &info, &found) == SCA_OK && found &&
         info.member_count > 0;
    if (ok) {
      radix = info.display;
      members = info.member_count;
      ok = wed_b_grp_get_value_at_time(db, h, id, 0, start, start_value.data()) != 0;
      // A group with a single member is handled as that member's node. The replaced id is what
      // apply receives for a count or when nothing is selected.
      if (members == 1) {
        id = ids[0];
        type = WED_NODE_ITEM;
      }
    }
  } else {
    // Other item types, such as a state machine, are turned away before any dialog opens.
    ok = false;
  }
  // Unlike the group and machine commands, this one ends its read before the dialog, since all
  // starting values have been copied into local arrays by then.
  wed_end_request_read_scf(db, h, 0);
  if (!ok) return;
  int gray = 0;
  std::int16_t increment = 1;
  sca_time period = 0;
  const int end_mode = start == end ? 1 : 0;
  const int asked = count ? wed_c_dlg_count_value(window, &start, &end, radix, members, start_value.data(),
                                                  end_value.data(), &gray, &increment, &period, end_mode, overwrite)
                          : wed_c_dlg_clock_value(window, &start, &end, radix, members, start_value.data(),
                                                  end_value.data(), &gray, &increment, &period, end_mode, overwrite);
  if (!asked) return;
  // A count is applied with one id taken from the first item, so it accepts at most one wave area
  // and one signal row.
  if (count && (!WED_MUST(wed_b_sel_get_wave_count(db, h) <= 1, kUnit) ||
                !WED_MUST(wed_b_sel_get_signal_count(db, h) <= 1, kUnit)))
    return;
  int result = 1;
  bool changed_any = false;
  // Runs the operation for one target. After the first result other than 1 it does nothing more,
  // and the loops below stop as well. The change flag is collected after each call, so one changed
  // target among several is enough.
  auto apply = [&](std::uint16_t target) {
    if (result != 1) return;
    result = wed_o_cmd_count_value(db, target, h, &start, &end, members, start_value.data(), gray, increment,
                                   &period, overwrite);
    changed_any = changed_any || wed_o_cmd_changed();
  };
  if (!selected) {
    apply(id);
  } else {
    // A clock goes to each selected item under that item's own id, first the waves and then the
    // rows.
    for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db, h); w != nullptr && result == 1;
         w = wed_b_sel_get_next_waveform(db, h, w))
      apply(count ? id : wed_b_sel_get_wave_id(db, h, w));
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db, h); s != nullptr && result == 1;
         s = wed_b_sel_get_next_signal(db, h, s))
      apply(count ? id : wed_b_sel_get_signal_id(db, h, s));
  }
  if (result == 1 && changed_any) {
    wed_b_inst_set_last_cmd(db, overwrite ? 7 : 8);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_ALL);
  }
}

// ---------------------------------------------------------------------------
// Copy, Cut, Paste, Delete, Repeat
// ---------------------------------------------------------------------------

void wed_c_edit_copy(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (!editing_text(c)) {
    wed_dsp_inst* clp = nullptr;
    // The picture may be null, for a text selection for instance; the copy is made all the same.
    HBITMAP picture = draw_picture(c, &clp);
    const int copied = wed_o_cmd_copy(c->db_id, c->scf_handle, picture);
    if (clp != nullptr) wed_d_clp_destroy_dsp_id(clp);
    // A failed copy leaves the last command for Undo.
    if (copied != 1) return;
  } else if (editing_name_or_text(c)) {
    if (HWND edit = focused_edit(window)) {
      SendMessage(edit, WM_COPY, 0, 0);
      wed_b_inst_set_last_cmd(c->db_id, 0);
    }
  }
  // Document copies and in-place edits both arrive here. For code 3 Undo reverts nothing in the
  // document and only clears the selection and repaints.
  wed_b_inst_set_last_cmd(c->db_id, 3);
}

void wed_c_edit_delete(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  // The inversion is removed while the selection still describes what is drawn; the document's
  // selection is emptied only after the delete has used it.
  wed_d_sel_clear_selection(c->dsp_id, 1);
  int waves = 0, signals = 0, markers = 0, texts = 0;
  wed_o_cmd_delete(c->db_id, c->scf_handle, &waves, &signals, &markers, &texts);
  wed_b_sel_clear_selection(c->db_id);
  wed_c_edit_updt_delete(window, waves, signals, markers, texts);
  // A delete that deleted nothing (a busy file, a failed primitive) keeps
  // the last command, so that Undo still takes back the edit before.
  if (waves || signals || markers || texts) wed_b_inst_set_last_cmd(c->db_id, 6);
}

void wed_c_edit_cut(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (editing_text(c)) {
    if (editing_name_or_text(c)) {
      if (HWND edit = focused_edit(window)) {
        SendMessage(edit, WM_CUT, 0, 0);
        // A cut in the box is a fresh edit, so the next Undo there turns the flag to 1.
        wed_b_inst_set_undo_flag(c->db_id, 0);
      }
    }
    wed_b_sel_clear_selection(c->db_id);
    wed_b_inst_set_last_cmd(c->db_id, 2);
    return;
  }
  wed_dsp_inst* clp = nullptr;
  // Drawn before the cut, while the waves or rows are still in the file.
  HBITMAP picture = draw_picture(c, &clp);
  // The selection's inversion is taken away first, as Delete does: the
  // repaint after the cut covers only the waves it changed, not what the
  // selection inverted beside them (the value column of a narrow window).
  wed_d_sel_clear_selection(c->dsp_id, 1);
  int waves = 0, signals = 0, markers = 0, texts = 0;
  wed_o_cmd_cut(c->db_id, c->scf_handle, picture, &waves, &signals, &markers, &texts);
  wed_b_sel_clear_selection(c->db_id);
  wed_c_edit_updt_delete(window, waves, signals, markers, texts);
  if (clp != nullptr) wed_d_clp_destroy_dsp_id(clp);
  if (waves || signals || markers || texts) wed_b_inst_set_last_cmd(c->db_id, 2);
}

void wed_c_edit_paste(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  if (editing_text(c)) {
    if (HWND edit = focused_edit(window)) {
      SendMessage(edit, WM_PASTE, 0, 0);
      wed_d_text_set_selection(window);
      wed_b_inst_set_undo_flag(c->db_id, 0);
    }
    wed_d_draw_paint(c->dsp_id, WED_PAINT_REF_CURSOR);
    wed_b_inst_set_last_cmd(c->db_id, 5);
    return;
  }
  sca_time view_end = 0;
  // The paste receives the end of the visible range by pointer, next to the two values it reports
  // back.
  wed_d_map_get_dsp_end_time(c->dsp_id, &view_end);
  int at_anchor = 0, kind = 0;
  const int ok = wed_o_cmd_paste(c->db_id, c->scf_handle, &view_end, &at_anchor, &kind);
  // Kinds 8 to 10 get the narrower paste paint and all others a full one. The reference cursor is
  // painted after it even when the paste failed.
  if (ok == 1) wed_d_draw_paint(c->dsp_id, kind >= 8 && kind <= 10 ? WED_PAINT_PASTE : WED_PAINT_ALL);
  wed_d_draw_paint(c->dsp_id, WED_PAINT_REF_CURSOR);
  // A paste that pasted nothing keeps the last command for Undo.
  if (ok == 1) wed_b_inst_set_last_cmd(c->db_id, 5);
}

void wed_c_edit_repeat(HWND window) {
  wed_ctrl_inst* c = ctrl_of(window);
  if (c == nullptr) return;
  wed_db_id db = c->db_id;
  const sca_handle clp = wed_b_inst_get_clp_scf_handle(db);
  if (clp == WED_NULL_SCF || (clp_check_clipboard_status() & CLP_QLS_SCF) == 0) return;
  HANDLE block = clp_try_retrieve_data(CLP_QLS_SCF);
  // The working file is refilled from the clipboard on each Repeat, so it holds the current
  // contents rather than those of an earlier copy. This has to come before the read that follows.
  if (block == nullptr || sca_replace_scf_from_clp(clp, static_cast<HGLOBAL>(block)) != SCA_OK) return;
  if (sca_begin_read(clp) != SCA_OK) return;
  scf_info info{};
  long count = 1;
  bool asked = false;
  // A clipboard file without nodes never reaches the dialog; asked stays false and the command
  // ends after the read is closed. The same happens when the tag read below gives a nonzero word.
  if (sca_get_scf_info(clp, &info) == SCA_OK && info.node_count > 0) {
    std::uint16_t whole = 0;
    sca_read_user_tag_word(clp, 259, 0, &whole);
    if (whole == 0) asked = wed_c_dlg_repeat_count(window, &count) != 0;
  }
  sca_end_read(clp);
  if (!asked) return;
  sca_time view_end = 0;
  wed_d_map_get_dsp_end_time(c->dsp_id, &view_end);
  int at_anchor = 0;
  // The info filled during the read is passed on after the read has ended. The count comes from
  // the dialog and starts there at 1.
  if (wed_o_cmd_repeat(db, c->scf_handle, clp, info, &view_end, &at_anchor, static_cast<int>(count)) == 1) {
    wed_b_inst_set_last_cmd(db, 11);
    wed_d_draw_paint(c->dsp_id, WED_PAINT_PASTE);
  }
}

// ---------------------------------------------------------------------------
// Texts of the waveform area's popup
// ---------------------------------------------------------------------------

void wed_c_edit_edit_text(HWND window) {
  // The popup command carries no position of its own, so the text begins at the one stored earlier
  // through wed_c_edit_text_coords.
  int x = 0, y = 0;
  wed_c_edit_text_coords(0, &x, &y);
  wed_c_text_warea_begin(window, x, y, 1);
}

void wed_c_edit_enter_text(HWND window) {
  int x = 0, y = 0;
  wed_c_edit_text_coords(0, &x, &y);
  wed_c_text_warea_begin(window, x, y, 1);
}
