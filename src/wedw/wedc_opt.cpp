// Window-level commands: the right-button popup menus, built from fixed
// item groups on every click and torn down after the choice; the grid
// options, kept in the document's environment, its file and the ini file;
// and Find, Find Next and Replace with its confirm-each-match loop.

#include <cstring>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_search.h"
#include "hrw/hrw_query.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

constexpr const char* kUnit = "wedc_opt.cpp";
constexpr const char* kSection = "Waveform Editor";
// Zero-based positions inside the frame's Edit menu, where the shared Insert and Overwrite
// submenus sit. They are handed to GetSubMenu, so reordering the Edit menu means changing them
// too.
constexpr int kOverwritePosition = 5;
constexpr int kInsertPosition = 6;

// Filled once per click by begin_popup and passed by const reference to the group builders, so the
// enable checks made from it use the same document and file handle. The menu stays owned by the
// popup function until wed_c_opt_track_and_destroy_popup destroys it.
struct popup_ctx {
  HWND window;
  HMENU menu;
  wed_db_id db;
  sca_handle h;
};

UINT state(bool on) { return on ? MF_ENABLED : MF_GRAYED; }

void item(const popup_ctx& p, UINT id, const char* text, bool on) {
  AppendMenu(p.menu, MF_STRING | state(on), id, text);
}
void separator(const popup_ctx& p) { AppendMenu(p.menu, MF_SEPARATOR, 0, nullptr); }

// The number of entries added here matters to callers that later remove shared submenus by
// position: three without Delete, five with it, because the closing separator counts as an entry.
void common_group(const popup_ctx& p, bool with_delete) {
  item(p, 0x4201, "Cut", wed_b_menu_enable_cut(p.db, p.h) != 0);
  item(p, 0x4202, "Copy", wed_b_menu_enable_copy(p.db, p.h) != 0);
  // Whether Paste is offered depends also on the window being in text editing, so that state is
  // passed along with the document and the file.
  const int in_edit = wed_c_inst_get_state(p.window) == WED_TEXT_EDIT_STATE ? 1 : 0;
  item(p, 0x4203, "Paste", wed_b_menu_enable_paste(p.db, p.h, in_edit) != 0);
  if (!with_delete) return;
  item(p, 0x4204, "Delete", wed_b_menu_enable_delete(p.db, p.h) != 0);
  separator(p);
}

void node_group(const popup_ctx& p) {
  item(p, 0x4306, "Insert Node...", wed_b_menu_enable_insert_node(p.db, p.h) != 0);
  item(p, 0x400C, "Enter Nodes from SNF...", wed_b_menu_enable_enter_snf_nodes(p.db, p.h) != 0);
}

void group_group(const popup_ctx& p) {
  item(p, 0x4302, "Enter Group...", wed_b_menu_enable_group(p.db, p.h) != 0);
  item(p, 0x4303, "Ungroup", wed_b_menu_enable_ungroup(p.db, p.h) != 0);
}

// The design-file search is greyed in a WDF document; the floorplan search is offered for either
// file type.
void find_group(const popup_ctx& p) {
  item(p, 0x4511, "Find Node in Floorplan", true);
  item(p, 0x4503, "Find Node in Design File", wed_b_inst_get_file_type(p.db) != WED_WDF_FILE);
}

popup_ctx begin_popup(HWND window) {
  return popup_ctx{window, CreatePopupMenu(), wed_c_inst_get_db_id(window), wed_c_inst_get_scf_handle(window)};
}

// The new submenu becomes part of the popup once appended with MF_POPUP, and DestroyMenu on the
// parent destroys it as well. It therefore needs no cleanup of its own, unlike the submenus
// borrowed from the menu bar.
void assign_submenu(const popup_ctx& p) {
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 0x4401, "Pin/Location/Chip...");
  AppendMenu(sub, MF_STRING, 0x4402, "Timing Requirements...");
  AppendMenu(sub, MF_STRING, 0x4403, "Clique...");
  AppendMenu(sub, MF_STRING, 0x4404, "Logic Options...");
  AppendMenu(sub, MF_STRING, 0x4405, "Probe...");
  AppendMenu(sub, MF_STRING, 0x4406, "Connected Pins...");
  AppendMenu(p.menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "Assign");
}

void timing_submenu(const popup_ctx& p) {
  // A window outside any project hierarchy lies in no design tree.
  const std::intptr_t hid = wed_c_inst_get_hrw_id(p.window);
  const int in_tree = hid != 0 ? hrw_is_in_design_tree(reinterpret_cast<hdb_hid>(hid)) : 0;
  // One answer serves the three entries below, so they are enabled or greyed together, while the
  // "Timing Analysis" entry itself can still be opened.
  const bool on = wed_b_menu_enable_src_dest_cutoff(p.db, p.h, in_tree) != 0;
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING | state(on), 0x450A, "Source");
  AppendMenu(sub, MF_STRING | state(on), 0x450B, "Destination");
  AppendMenu(sub, MF_STRING | state(on), 0x450C, "Cutoff");
  AppendMenu(p.menu, MF_POPUP, reinterpret_cast<std::uintptr_t>(sub), "Timing Analysis");
}

void write_flag(const char* key, int on) { ge_put_app_cfg(kSection, key, on ? "ON" : "OFF"); }

// The whole waveform area, a pixel wider on each side.
void invalidate_waves(wed_dsp_inst* dsp) {
  sca_time start = 0, end = 0;
  wed_d_map_get_dsp_start_time(dsp, &start);
  wed_d_map_get_dsp_end_time(dsp, &end);
  wed_d_rect_invalid_partial_wave(dsp, 1, 0, 0, &start, &end);
}

void report_not_found(wed_db_id db_id) {
  char pattern[WED_NAME_SIZE + 1] = "";
  wed_b_find_get_pattern(db_id, pattern, sizeof pattern);
  wed_u_err_ask_user(WED_ERR_NOT_FOUND, pattern);
}

// The search leaves its result in the document's find state, and the calls after it work from
// there. On success the old selection is cleared first, then the match is selected and scrolled
// into view; on failure the selection stays as it was and the pattern is reported.
void find_and_show(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  if (wed_o_cmd_find_text(window)) {
    wed_d_sel_clear_selection(wed_c_inst_get_dsp_id(window), 0);
    wed_o_cmd_select_find_text(window);
    wed_c_opt_draw_found_text(window);
    // The found text is selected: the band shows the selection now.
    wed_d_wgt_paint_controls(window);
  } else {
    report_not_found(db_id);
  }
}

// Whether the match at (row, time) lies past the first match in the search direction.
bool beyond(int down, int row, sca_time time, int first_row, sca_time first_time) {
  // Equality counts as not beyond, so coming back to the first match itself also ends a replace
  // run. Going down from row 3, time 100: row 3 at 150 and row 4 at 0 are beyond, row 3 at 100 and
  // row 2 at 900 are not. Going up, the tests are mirrored.
  if (down) return row > first_row || (row == first_row && time > first_time);
  return row < first_row || (row == first_row && time < first_time);
}

}  // namespace

// --- Popups --------------------------------------------------------------------------------------

void wed_c_opt_add_predefined_submenu(HWND window, HMENU popup, int position, const char* text, int enable) {
  // The submenu is borrowed from the frame's menu bar, not copied: the same handle then hangs in
  // both menus. Callers must pass its position to wed_c_opt_track_and_destroy_popup, or destroying
  // the popup would destroy the menu bar's submenu too.
  HMENU top_level_menu = GetMenu(wed_mdi_frame_window);
  if (!WED_MUST(top_level_menu != NULL, kUnit)) return;
  HMENU edit = GetSubMenu(top_level_menu, ge_get_menu_index(window, 2));
  HMENU sub = edit != nullptr ? GetSubMenu(edit, position) : nullptr;
  if (sub == nullptr) return;
  AppendMenu(popup, MF_POPUP | state(enable != 0), reinterpret_cast<std::uintptr_t>(sub), text);
}

void wed_c_opt_track_and_destroy_popup(HWND window, HMENU menu, int x, int y, int shared, const int* positions) {
  // The callers give client coordinates, while TrackPopupMenu expects screen coordinates.
  POINT point{x, y};
  ClientToScreen(window, &point);
  wed_c_menu_set_menu(window);
  // This call returns when the menu has closed. Without TPM_RETURNCMD the choice reaches the
  // window as a WM_COMMAND message carrying the item id, which is why the result is not looked at
  // here.
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, window, nullptr);
  // RemoveMenu detaches a submenu without destroying it, whereas DestroyMenu takes down whatever
  // is still attached. Removal shifts the later entries up by one, so positions must be listed
  // from highest to lowest.
  for (int i = 0; i < shared; ++i) RemoveMenu(menu, static_cast<UINT>(positions[i]), MF_BYPOSITION);
  DestroyMenu(menu);
}

void wed_c_opt_name_text_popup_menu(HWND window, int x, int y) {
  const popup_ctx p = begin_popup(window);
  common_group(p, false);
  wed_c_opt_track_and_destroy_popup(window, p.menu, x, y, 0, nullptr);
}

void wed_c_opt_blank_node_or_type_popup_menu(HWND window, int x, int y) {
  const popup_ctx p = begin_popup(window);
  common_group(p, true);
  node_group(p);
  wed_c_opt_track_and_destroy_popup(window, p.menu, x, y, 0, nullptr);
}

void wed_c_opt_warea_no_select_popup_menu(HWND window, int x, int y) {
  const popup_ctx p = begin_popup(window);
  common_group(p, true);
  node_group(p);
  item(p, 0x5101, "Enter Text", true);
  // The coordinates go in by address, so the popup opens at whatever point this call leaves in x
  // and y. It has to come before the tracking call.
  wed_c_edit_text_coords(1, &x, &y);
  wed_c_opt_track_and_destroy_popup(window, p.menu, x, y, 0, nullptr);
}

void wed_c_opt_comment_text_popup_menu(HWND window, int x, int y) {
  const popup_ctx p = begin_popup(window);
  common_group(p, true);
  node_group(p);
  item(p, 0x5100, "Edit Text", true);
  wed_c_edit_text_coords(1, &x, &y);
  wed_c_opt_track_and_destroy_popup(window, p.menu, x, y, 0, nullptr);
}

void wed_c_opt_signals_popup_menu(HWND window, int x, int y) {
  const popup_ctx p = begin_popup(window);
  common_group(p, true);
  node_group(p);
  item(p, 0x4301, "Edit Node...", wed_b_find_enable_node_edit(p.db, p.h) != 0);
  separator(p);
  group_group(p);
  separator(p);
  wed_c_opt_add_predefined_submenu(window, p.menu, kOverwritePosition, "Overwrite",
                                   wed_b_menu_enable_overwrite_menu(p.db, p.h));
  separator(p);
  // This optional submenu comes after the shared Overwrite entry, so its presence or absence does
  // not shift the position removed below.
  if (wed_b_inst_get_file_type(p.db) == WED_WDF_FILE) assign_submenu(p);
  timing_submenu(p);
  separator(p);
  find_group(p);
  // Position of the Overwrite entry counted from zero: common group 0 to 4, node group 5 and 6,
  // Edit Node 7, separator 8, group entries 9 and 10, separator 11, Overwrite 12. Adding or
  // dropping an entry above it means changing this number.
  const int positions[] = {12};
  wed_c_opt_track_and_destroy_popup(window, p.menu, x, y, 1, positions);
}

void wed_c_opt_warea_popup_menu(HWND window, int x, int y) {
  const popup_ctx p = begin_popup(window);
  common_group(p, true);
  node_group(p);
  separator(p);
  wed_c_opt_add_predefined_submenu(window, p.menu, kInsertPosition, "Insert", wed_b_menu_enable_insert_menu(p.db, p.h));
  wed_c_opt_add_predefined_submenu(window, p.menu, kOverwritePosition, "Overwrite",
                                   wed_b_menu_enable_overwrite_menu(p.db, p.h));
  separator(p);
  // Aligning is enabled by the same test as Cut.
  item(p, 0x4216, "Align to Grid", wed_b_menu_enable_cut(p.db, p.h) != 0);
  item(p, 0x4217, "Repeat...", wed_b_menu_enable_repeat(p.db, p.h) != 0);
  item(p, 0x4218, "Grow/Shrink...", wed_b_menu_enable_grow_shrink(p.db, p.h) != 0);
  // After the common group (0 to 4), the node group (5 and 6) and a separator (7), Insert is at 8
  // and Overwrite at 9. Overwrite is removed first; taking 8 out first would move Overwrite down
  // to 8 and make 9 name the separator.
  const int positions[] = {9, 8};
  wed_c_opt_track_and_destroy_popup(window, p.menu, x, y, 2, positions);
}

// --- Grid options --------------------------------------------------------------------------------

void wed_c_opt_snap_grid(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  // The stored option is inverted, and any nonzero value counts as on. The result goes to three
  // places: the document's environment, the ini file and the tables saved with the document.
  // Snapping changes nothing on screen here, so no repaint follows.
  const int on = wed_b_env_get_snap_grid(db_id) ? 0 : 1;
  wed_b_env_set_snap_grid(db_id, on);
  write_flag("WED_SNAP_TO_GRID", on);
  wed_b_util_save_dsptab_envtab(db_id, wed_c_inst_get_scf_handle(window));
}

void wed_c_opt_show_grid(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const int on = wed_b_env_get_show_grid(db_id) ? 0 : 1;
  wed_b_env_set_show_grid(db_id, on);
  wed_b_util_save_dsptab_envtab(db_id, wed_c_inst_get_scf_handle(window));
  write_flag("WED_SHOW_GRID", on);
  // The grid is drawn in the waveform area, so switching it needs that area repainted, which
  // wed_c_opt_snap_grid does not do.
  invalidate_waves(wed_c_inst_get_dsp_id(window));
}

void wed_c_opt_grid_size(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  // A zero result leaves everything as it was. Otherwise the size is read back from the document's
  // environment, not taken from the dialog call.
  if (!wed_c_dlg_grid_size(window)) return;
  sca_time grid = 0;
  wed_b_env_get_grid_size(db_id, &grid);
  // The time is cut into 16-bit words, lowest first, for the 48-bit formatter. A grid of 100000
  // (0x186A0) gives 0x86A0, 0x0001 and 0; bits above the 48th are dropped.
  bm_word words[BM_TIME_WORDS] = {static_cast<bm_word>(grid & 0xFFFF), static_cast<bm_word>((grid >> 16) & 0xFFFF),
                                  static_cast<bm_word>((grid >> 32) & 0xFFFF)};
  char text[BM_TIME_TEXT_SIZE] = "";
  bm_48_to_time(text, words, 5);
  ge_put_app_cfg(kSection, "WED_GRID_SIZE", text);
  wed_b_sel_set_undo(db_id, wed_c_inst_get_scf_handle(window));
  wed_b_inst_set_last_cmd(db_id, 34);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  // With the grid hidden the waves look the same at any grid size, so just the scale below is
  // repainted.
  if (wed_b_env_get_show_grid(db_id)) invalidate_waves(dsp);
  wed_d_draw_paint(dsp, WED_PAINT_SCALE);
}

// --- Find and replace ----------------------------------------------------------------------------

void wed_c_opt_draw_found_text(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  // The kind of the last match decides how the view follows it: 0 means there is nothing to show,
  // 7 does not scroll to a row, and 4 to 6 also have a time that must be visible.
  const int kind = wed_b_find_get_last_found_type(db_id);
  if (kind == 0) return;
  bool moved = false;
  if (kind != 7 && wed_d_map_set_dsp_at_row(dsp, wed_b_find_get_last_found_row(db_id))) moved = true;
  if (kind >= 4 && kind <= 6) {
    sca_time t = 0, start = 0, end = 0;
    wed_b_find_get_last_found_time(db_id, &t);
    wed_d_map_get_dsp_start_time(dsp, &start);
    wed_d_map_get_dsp_end_time(dsp, &end);
    // A time on either edge counts as visible. With 0 to 1000 on display, a match at 1000 leaves
    // the view alone and one at 1500 moves it.
    if (t < start || t > end) {
      wed_d_map_set_dsp_at_time(dsp, &t);
      moved = true;
    }
  }
  // After scrolling, the visible rows must be repainted and both scroll bars set to the new
  // position. If the view stayed put, drawing the selection is enough.
  if (moved) {
    wed_d_rect_invalid_all(dsp, 0, wed_d_map_get_top_dsp_row(dsp), wed_d_map_get_bottom_dsp_row(dsp));
    wed_d_map_set_hscroll_bar(dsp);
    wed_d_map_set_vscroll_bar(dsp);
  } else {
    wed_d_sel_draw_sel(dsp);
  }
}

void wed_c_opt_find_text(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_b_find_get_options(db_id);
  if (!wed_c_dlg_find_text(window)) return;
  find_and_show(window);
}

void wed_c_opt_cont_find_text(HWND window, int forward) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  // The direction is saved because searching backwards flips the stored one for a single search.
  // With down at 1 and forward at 0, the search runs with 0 and the option returns to 1, so the
  // next Find Next goes the original way whether or not a match was found.
  const int down = wed_b_find_get_go_down(db_id);
  if (!forward) wed_b_find_set_go_down(db_id, down ? 0 : 1);
  find_and_show(window);
  wed_b_find_set_go_down(db_id, down);
}

void wed_c_opt_draw_replace_text(HWND window) { wed_d_sel_draw_replace_text(wed_c_inst_get_dsp_id(window)); }

// Handles the match the last search left in the find state. Returns 1 when the user ends the run
// and 0 to go on, including when this match was merely skipped.
int wed_c_opt_confirm_replace_text(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_dsp_inst* dsp = wed_c_inst_get_dsp_id(window);
  wed_d_sel_clear_selection(dsp, 0);
  wed_b_asel_clear_area(db_id);
  wed_b_sel_clear_selection(db_id);
  wed_c_opt_draw_replace_text(window);
  // Both flags start at 1, so without confirmation the match is replaced at once. With it, go_on
  // at 1 and yes at 0 skips the match, while go_on at 0 ends the run without replacing it.
  int go_on = 1, yes = 1;
  if (wed_b_find_get_confirm(db_id)) go_on = wed_c_dlg_confirm_replace(window, &yes);
  if (go_on && yes) wed_b_find_replace_text(db_id, h);
  const int kind = wed_b_find_get_last_found_type(db_id);
  const int row = wed_b_find_get_last_found_row(db_id);
  const int type = wed_b_dsp_get_dsp_type(db_id, row);
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  sca_time start = 0, end = 0;
  wed_b_inst_get_start_time(db_id, &start);
  wed_b_inst_get_end_time(db_id, &end);
  // The smallest repaint that covers the match is chosen by its kind: a scalar or group over the
  // document's whole time range, or a full row. This runs for skipped matches as well, since they
  // were drawn as marked above. Kinds not listed repaint nothing.
  switch (kind) {
    case 1: wed_d_rect_invalid_scalar(dsp, id, WED_NODE_ITEM, 0, 1, 0, 0, &start, &end, 0); break;
    case 2: wed_d_rect_invalid_group(dsp, id, 0, 1, 0, 0, &start, &end); break;
    case 4: wed_d_rect_invalid_all(dsp, 0, row, row); break;
    case 5: wed_d_rect_invalid_group(dsp, id, 1, 0, 0, 0, &start, &end); break;
    case 6: wed_d_rect_invalid_scalar(dsp, id, type, 1, 0, 0, 0, &start, &end, 0); break;
    case 7: wed_d_rect_invalid_all(dsp, 0, row, row); break;
    default: break;
  }
  // Forces the repaint now. Inside the replace loop the window would otherwise wait for its
  // WM_PAINT until messages are handled again, and earlier changes would stay unseen while the
  // loop runs.
  UpdateWindow(window);
  return go_on ? 0 : 1;
}

void wed_c_opt_replace_text(HWND window) {
  const wed_db_id db_id = wed_c_inst_get_db_id(window);
  const sca_handle h = wed_c_inst_get_scf_handle(window);
  wed_b_find_get_options(db_id);
  if (!wed_c_dlg_replace_text(window)) return;
  // The read lock is held over the whole loop and given back at the single exit at the bottom. The
  // returns above come before it is taken; code added below must not return without releasing it.
  if (!wed_request_read_scf(db_id, h, 0)) return;
  // kNotFound means the first search failed, kDone that the matches ran out, and kStopped that the
  // user ended the run, which shows no message.
  enum { kNotFound, kDone, kStopped } outcome = kNotFound;
  if (wed_o_cmd_find_text(window)) {
    // The position of the first match is kept as the end mark: the loop goes on only while a new
    // match lies past it in the search direction. Without this, a search that comes round to the
    // start, or a new text that itself contains the pattern, could keep the loop running.
    const int first_row = wed_b_find_get_last_found_row(db_id);
    sca_time first_time = 0;
    wed_b_find_get_last_found_time(db_id, &first_time);
    const int down = wed_b_find_get_go_down(db_id);
    outcome = kDone;
    bool stop = wed_c_opt_confirm_replace_text(window) != 0;
    while (!stop) {
      if (!wed_o_cmd_find_text(window)) break;
      const int row = wed_b_find_get_last_found_row(db_id);
      sca_time time = 0;
      wed_b_find_get_last_found_time(db_id, &time);
      if (!beyond(down, row, time, first_row, first_time)) break;
      stop = wed_c_opt_confirm_replace_text(window) != 0;
    }
    if (stop) outcome = kStopped;
  }
  wed_b_inst_set_last_cmd(db_id, 31);
  if (outcome == kDone) wed_u_err_ask_user(WED_ERR_NOTHING_REPLACED);
  else if (outcome == kNotFound) report_not_found(db_id);
  wed_end_request_read_scf(db_id, h, 0);
}
