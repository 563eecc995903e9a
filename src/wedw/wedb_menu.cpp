// The rules that enable the waveform editor's commands, from the current
// selection, the document, the display table and, for a few commands, the
// clipboard, the channel file or the shell.  Each is a pure query.

#include <unistd.h>

#include "genlib/ge_filetype.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"

namespace {

// The supervisor message that asks whether a tool runs (wParam 1).
constexpr UINT kQlsmToolBusy = 1053;

// What the rules read of the current selection.
struct sel_terms {
  // The answers of the five wed_b_sel_is_ queries in the constructor: signal, wave, text, node
  // name and marker.
  bool S, W, T, N, M;
  // The kinds of row found in a signal selection (s_) and in a wave selection (w_). Rules that
  // want a single kind test the others for zero too.
  int s_node, s_machine, s_group, s_text, s_empty;
  int w_node, w_machine, w_group, w_text, w_empty;
  int count_s, count_w;

  // Takes a snapshot of the selection. Build a new one for each query, since a later change of the
  // selection does not reach it.
  sel_terms(wed_db_id db_id, sca_handle h) {
    S = wed_b_sel_is_signal(db_id, h) != 0;
    W = wed_b_sel_is_wave(db_id, h) != 0;
    T = wed_b_sel_is_text(db_id, h) != 0;
    N = wed_b_sel_is_nodename(db_id, h) != 0;
    M = wed_b_sel_is_marker(db_id, h) != 0;
    wed_b_sel_get_signal_type(db_id, h, &s_node, &s_machine, &s_group, &s_text, &s_empty);
    wed_b_sel_get_wave_type(db_id, h, &w_node, &w_machine, &w_group, &w_text, &w_empty);
    count_s = wed_b_sel_get_signal_count(db_id, h);
    count_w = wed_b_sel_get_wave_count(db_id, h);
  }
};

// Anchor object types at which paste and repeat accept clipboard kind 8 when no signal, text, node
// name or marker is selected.
bool waveform_area(int obj_type) { return obj_type == 8 || obj_type == 9 || obj_type == 10; }

// Insert node and ungroup are refused once the table has reached WED_LAST_ROW.
bool display_full(wed_db_id db_id) { return wed_b_env_get_dsp_rows(db_id) >= WED_LAST_ROW; }

bool editable(sca_handle h) { return sca_ok_to_begin_edit(h) == SCA_OK; }

}  // namespace

int wed_b_menu_enable_undo(wed_db_id db_id) {
  const int cmd = wed_b_inst_get_last_cmd(db_id);
  // The conditional operator binds more loosely than &&, so the whole test chooses between 1 and
  // 0; the rules below rely on the same. A null document reports WED_NULL_CMD as its last command.
  return cmd != 0 && cmd != 32 && cmd != 33 ? 1 : 0;
}

int wed_b_menu_enable_cut(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  return t.S || t.W || t.T || t.N ? 1 : 0;
}

// Copy follows cut by calling it, so a change to the cut rule changes both.
int wed_b_menu_enable_copy(wed_db_id db_id, sca_handle h) { return wed_b_menu_enable_cut(db_id, h); }

int wed_b_menu_enable_delete(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  // A marker can be deleted but not cut, the one difference from the cut rule.
  return t.S || t.W || t.T || t.N || t.M ? 1 : 0;
}

int wed_b_menu_enable_paste(wed_db_id db_id, sca_handle h, int edit_box_open) {
  const int kind = wed_o_cmd_get_clipboard_object(db_id, h);
  if (kind == 0) return 0;
  const sel_terms t(db_id, h);
  const bool text_anchor = wed_row_type(db_id, wed_b_inst_get_anchor_row(db_id)) == WED_TEXT_ITEM;
  // Kind 4 depends on the open edit box alone, whatever is selected.
  if (kind == 4 && edit_box_open) return 1;
  // Kind 11 needs a text row as anchor and a selection that is purely wave, here, or purely text,
  // in the next test.
  if (kind == 11 && t.W && !t.S && !t.M && !t.N && !t.T && text_anchor) return 1;
  if (kind == 11 && t.T && !t.W && !t.S && !t.M && !t.N && text_anchor) return 1;
  // A selected wave is enough for kind 8 and a selected signal for kind 2, whatever else is
  // selected.
  if (kind == 8 && t.W) return 1;
  if (kind == 2 && t.S) return 1;
  // Reached with kind 8 only if no wave is selected, so the anchor decides: type 9 allows the
  // paste, type 7 falls through to 0. Kind 2 likewise needs an anchor row other than 0 in the next
  // test.
  if (kind == 8 && !t.S && !t.T && !t.N && !t.M && waveform_area(wed_b_inst_get_anchor_obj_type(db_id))) return 1;
  if (kind == 2 && !t.W && !t.T && !t.N && !t.M && wed_b_inst_get_anchor_row(db_id) != 0) return 1;
  return 0;
}

int wed_b_menu_enable_repeat(wed_db_id db_id, sca_handle h) {
  if (wed_o_cmd_get_clipboard_object(db_id, h) != 8) return 0;
  const sel_terms t(db_id, h);
  // The same condition as the two kind 8 cases of paste; keep them in step.
  return t.W || (!t.S && !t.T && !t.N && !t.M && waveform_area(wed_b_inst_get_anchor_obj_type(db_id))) ? 1 : 0;
}

void wed_b_menu_enable_ovr_ins_count(wed_db_id db_id, sca_handle h, int* overwrite, int* insert) {
  *overwrite = *insert = 0;
  const sel_terms t(db_id, h);
  // One selected row is required, a node or a group. Three selected waves fail the first half, but
  // a single selected signal can still satisfy the second.
  if ((t.S || t.W) && ((t.count_w == 1 && (t.w_node || t.w_group)) || (t.count_s == 1 && (t.s_node || t.s_group))))
    *overwrite = *insert = 1;
  // With no signal or wave selected there is nothing to overwrite, so an anchor of type 10 enables
  // insertion alone.
  if (!t.S && !t.W && wed_b_inst_get_anchor_obj_type(db_id) == 10) *insert = 1;
}

void wed_b_menu_enable_ovr_ins_clock(wed_db_id db_id, sca_handle h, int* overwrite, int* insert) {
  *overwrite = *insert = 0;
  const sel_terms t(db_id, h);
  // Accepts nodes and nothing else, though any number of them: one group in the selection disables
  // the clock.
  if ((t.W && t.w_node && !t.w_machine && !t.w_group && !t.w_text && !t.w_empty) ||
      (t.S && t.s_node && !t.s_machine && !t.s_group && !t.s_text && !t.s_empty))
    *overwrite = *insert = 1;
}

int wed_b_menu_enable_ovr_ins_values(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  // Groups exclude the command within the same set of rows, while machine or text rows beside a
  // node do not.
  return (t.S || t.W) && ((t.w_node && !t.w_group) || (t.s_node && !t.s_group)) ? 1 : 0;
}

int wed_b_menu_enable_ovr_invert(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  // One node or group in the selection is enough; rows of other kinds do not disable the command.
  return (t.S || t.W) && (t.w_node || t.w_group || t.s_node || t.s_group) ? 1 : 0;
}

int wed_b_menu_enable_ovr_ins_group(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  return (t.S || t.W) && ((t.count_w == 1 && t.w_group) || (t.count_s == 1 && t.s_group)) ? 1 : 0;
}

int wed_b_menu_enable_ovr_ins_mach(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  // State machine values also require a document whose file type is WED_WDF_FILE.
  return (t.S || t.W) && wed_b_inst_get_file_type(db_id) == WED_WDF_FILE && (t.w_machine || t.s_machine) ? 1 : 0;
}

int wed_b_menu_enable_grow_shrink(wed_db_id db_id, sca_handle h) { return wed_b_sel_is_wave(db_id, h); }

int wed_b_menu_enable_overwrite_menu(wed_db_id db_id, sca_handle h) {
  int count_o = 0, count_i = 0, clock_o = 0, clock_i = 0;
  wed_b_menu_enable_ovr_ins_count(db_id, h, &count_o, &count_i);
  wed_b_menu_enable_ovr_ins_clock(db_id, h, &clock_o, &clock_i);
  // The menu opens if at least one of its commands is enabled. The insert halves of count and
  // clock are ignored, so insertion at an anchor alone does not open it.
  return count_o || clock_o || wed_b_menu_enable_ovr_ins_values(db_id, h) || wed_b_menu_enable_ovr_invert(db_id, h) ||
                 wed_b_menu_enable_ovr_ins_group(db_id, h) || wed_b_menu_enable_ovr_ins_mach(db_id, h)
             ? 1
             : 0;
}

int wed_b_menu_enable_insert_menu(wed_db_id db_id, sca_handle h) {
  // Insertion needs a place inside a waveform, so a selected signal or whole waveform closes the
  // menu even where the single rules below would allow a command. Invert is missing from the list,
  // as it has no insert form.
  if (wed_b_sel_is_signal(db_id, h) || wed_b_sel_is_whole_waveform(db_id, h)) return 0;
  int count_o = 0, count_i = 0, clock_o = 0, clock_i = 0;
  wed_b_menu_enable_ovr_ins_count(db_id, h, &count_o, &count_i);
  wed_b_menu_enable_ovr_ins_clock(db_id, h, &clock_o, &clock_i);
  return count_i || clock_i || wed_b_menu_enable_ovr_ins_values(db_id, h) ||
                 wed_b_menu_enable_ovr_ins_group(db_id, h) || wed_b_menu_enable_ovr_ins_mach(db_id, h)
             ? 1
             : 0;
}

int wed_b_menu_enable_group(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  return !t.s_machine && wed_b_sel_is_group(db_id, h) ? 1 : 0;
}

int wed_b_menu_enable_ungroup(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  // The selection must consist of groups alone, and the display table must still have room.
  return !display_full(db_id) && t.s_group && !t.s_node && !t.s_machine && !t.s_text && !t.s_empty ? 1 : 0;
}

int wed_b_find_enable_node_edit(wed_db_id db_id, sca_handle h) {
  const sel_terms t(db_id, h);
  return t.S && (t.s_node || t.s_machine || t.s_group) ? 1 : 0;
}

int wed_b_menu_enable_insert_node(wed_db_id db_id, sca_handle h) {
  return !display_full(db_id) && editable(h) ? 1 : 0;
}

int wed_b_menu_enable_enter_snf_nodes(wed_db_id, sca_handle h) {
  // The channel file must accept edits before the design's source file is looked at.
  if (!editable(h)) return 0;
  const char* design = ge_get_design_name();
  if (design == nullptr || design[0] == '\0') return 0;
  char path[GE_PATH_SIZE] = "";
  ge_get_src_path(path, design, ge_get_file_ext(GE_FT_SNF));
  // access with W_OK also fails when the file does not exist, so this covers both a missing and a
  // read-only file.
  return access(path, W_OK) == 0 ? 1 : 0;
}

int wed_b_menu_enable_src_dest_cutoff(wed_db_id db_id, sca_handle h, int in_design_tree) {
  if (!in_design_tree) return 0;
  const sel_terms t(db_id, h);
  if (!t.s_node && !t.s_machine && !t.s_group) return 0;
  // Asked last, so the message goes out only when the other conditions hold. An answer of 0
  // enables the command.
  return ge_send_message(ge_mdi_frame_window, kQlsmToolBusy, 1, 0) == 0 ? 1 : 0;
}
