// The shell's file requests to a text editor window: load, unload, save and
// Save As, the modified query, close and a new hierarchy id.

#include <string>

#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "tedw/win/tedc_internal.h"

namespace {

// Paths compare letter for letter: in another letter case they name
// another file, and Save As under it must write that file.
bool same_name(const char* a, const char* b) {
  return ge_strcmp_paths(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

bool check(bool condition, int line) {
  return ted_u_err_must(condition ? 1 : 0, TED_MUST_GENERAL, __FILE__, line) != 0;
}

void show_loaded(HWND window, ted_window_record& r, int paint_type) {
  ge_set_editor_window_text(window, "Text Editor", ted_b_get_filename(r.db_id));
  ted_d_map_set_vscroll_bar(r.dsp_id);
  ted_d_map_set_hscroll_bar(r.dsp_id);
  ted_d_draw_paint(r.dsp_id, paint_type);
  ted_w_wgt_pos_paint(r.gadgets);
  if (GetFocus() == window) ted_d_text_display_cursor(r.dsp_id);
}

// Reads the path into the window's document without drawing on the way;
// the display draws again afterwards, also after a failed read, so that
// the window never stays blank.
int read_into(HWND window, ted_window_record& r, const char* path) {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  ted_d_draw_set_ok_to_draw(r.dsp_id, 0);
  const int ok = ted_b_read_file(r.db_id, path);
  ted_d_draw_set_ok_to_draw(r.dsp_id, 1);
  SetCursor(previous);
  (void)window;
  return ok;
}

}  // namespace

std::intptr_t ted_c_file_load(HWND window, std::intptr_t hrw_id, const char* path) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || !check(hrw_id != 0 && r->hrw_id == 0 && path != nullptr, __LINE__)) return 0;
  ted_io_id io = 0;
  ted_mem_id mem = 0;
  ted_err_id err = 0;
  int paint = TED_PAINT_LOAD;
  if (ted_b_exist_inst(path, &io, &mem, &err) != 0) {
    ted_c_sys_recreate_inst(window, path);
    paint = TED_PAINT_ALL;
  } else if (ge_is_untitled_name(path) != 0) {
    ted_b_set_filename_and_color_scheme(r->db_id, path);
  } else if (read_into(window, *r, path) != 1) {
    return 0;
  }
  r->hrw_id = hrw_id;
  show_loaded(window, *r, paint);
  return r->hrw_id;
}

std::intptr_t ted_c_file_unload(HWND window, std::intptr_t hrw_id, const char* path) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || !check(hrw_id == r->hrw_id && same_name(path, ted_b_get_filename(r->db_id)), __LINE__))
    return 0;
  // Typing over or inserting is the window's mode, chosen by the user: it
  // stays through the document's unload (and the load that follows when the
  // file is read again), as the status field that shows it does.
  const int overwrite = r->overwrite;
  ted_c_sys_delete_inst(window);
  ted_c_sys_create_inst(window);
  r->overwrite = overwrite;
  ted_d_draw_update_syntax_colors(r->dsp_id, 1, ted_b_get_max_lines(r->db_id));
  return hrw_id;
}

int ted_c_file_write_file(HWND window, const char* path) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  if (ted_b_get_modified_flag(r->db_id) == 0 && same_name(path, ted_b_get_filename(r->db_id))) return 1;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const int ok = ted_b_write_file(r->db_id, path);
  if (ok == 1) ted_b_set_modified_flag(r->db_id, 0);
  // Once written over, the file holds the cut lines: nothing more to lose.
  if (ok == 1 && same_name(path, ted_b_get_filename(r->db_id))) ted_b_set_lines_cut(r->db_id, 0);
  SetCursor(previous);
  return ok;
}

std::intptr_t ted_c_file_save(HWND window, std::intptr_t hrw_id, const char* path) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || path == nullptr) return 0;
  if (same_name(path, ted_b_get_filename(r->db_id))) {
    if (!check(hrw_id == r->hrw_id, __LINE__)) return 0;
    // A failed write answers 0, so that the shell reports the file unsaved.
    return ted_c_file_write_file(window, path) == 1 ? r->hrw_id : 0;
  }
  ted_io_id io = 0;
  ted_mem_id mem = 0;
  ted_err_id err = 0;
  if (!check(ted_b_exist_inst(path, &io, &mem, &err) == 0, __LINE__)) return 0;
  ted_c_text_remove_selection(window);
  ted_point caret{}, prev_free{}, free_pt{};
  ted_b_get_anchor_point(r->db_id, &caret);
  ted_b_sel_snap_cell(r->db_id, &caret);
  ted_b_set_anchor_point(r->db_id, &caret);
  ted_b_get_prev_free_point(r->db_id, &prev_free);
  ted_b_get_free_point(r->db_id, &free_pt);
  // A failed write stops here: the window keeps its document and its name.
  if (ted_c_file_write_file(window, path) != 1) return 0;
  ted_d_draw_save_inst(r->dsp_id);
  ted_c_sys_delete_inst(window);
  ted_c_sys_create_inst(window);
  ted_d_draw_copy_inst(r->dsp_id);
  const int ok = read_into(window, *r, path);
  if (ok == 1) r->hrw_id = hrw_id;
  ted_b_set_anchor_point(r->db_id, &caret);
  ted_b_set_prev_free_point(r->db_id, &prev_free);
  ted_b_set_free_point(r->db_id, &free_pt);
  ted_d_map_do_scroll(r->dsp_id, caret, 1);
  if (ok == 1) show_loaded(window, *r, TED_PAINT_LOAD);
  return r->hrw_id;
}

// The shell asks before every save (File Save, a close, a compile, the
// project's save).  A document whose read cut lines, saved over the file it
// came from, would lose the rest of those lines: the user is asked, and a No
// stops the save.  Save As under another name leaves the file as it was.
std::intptr_t ted_c_file_query_save(HWND window, const char* path) {
  constexpr int kSaveOverCutLines = 55;
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || path == nullptr) return 1;
  const std::uint32_t cut = ted_b_get_lines_cut(r->db_id);
  if (cut == 0 || ted_b_get_modified_flag(r->db_id) == 0 || !same_name(path, ted_b_get_filename(r->db_id))) return 1;
  return ted_u_err_ask_user(kSaveOverCutLines, static_cast<int>(cut), path) == MSG_ANSWER_YES ? 1 : 0;
}

LRESULT ted_c_file_modified(HWND window, std::intptr_t hrw_id, const char* path) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || !check(hrw_id == r->hrw_id && same_name(path, ted_b_get_filename(r->db_id)), __LINE__))
    return 0;
  return ted_b_get_modified_flag(r->db_id) != 0 ? LRESULT{1} << 16 : 0;
}

int ted_c_file_close(HWND window, WPARAM flag) {
  if (!check(flag == 1, __LINE__)) return 0;
  if (ted_mdi_client_window != nullptr)
    SendMessage(ted_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
  else
    DestroyWindow(window);
  return 1;
}

std::intptr_t ted_c_file_change_hrw_id(HWND window, std::intptr_t old_id, std::intptr_t new_id) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || !check(old_id == r->hrw_id, __LINE__)) return 0;
  r->hrw_id = new_id;
  return r->hrw_id;
}
