// The window instances of the text editor: the services, document and
// display of a window, rebinding a window to a document another window has
// open, activation, and a file changed on disk by someone else.

#include <strings.h>

#include <string>

#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "acf/acf.h"
#include "tedw/teds.h"
#include "tedw/win/tedc_internal.h"

HWND ted_mdi_frame_window = nullptr;
HWND ted_mdi_client_window = nullptr;
HINSTANCE ted_current_instance = nullptr;
// The active text window, or null; ted_c_sys_activate_inst keeps it up to date.
HWND ted_main_window = nullptr;
// Read by ted_c_sys_delete_inst to tell whether the window being closed is the last.
int number_of_windows = 0;

// Null both for a null window and for one whose record slot is still empty, so callers test the
// result before using it.
ted_window_record* ted_c_rec(HWND window) {
  if (window == nullptr) return nullptr;
  return reinterpret_cast<ted_window_record*>(GetWindowLongPtr(window, TED_WINDOW_RECORD_OFFSET));
}

// Waits for the frame's answer; without a frame window the result is 0, which a caller can't tell
// from an answer of 0.
LRESULT ted_c_send_frame(UINT message, WPARAM wparam, LPARAM lparam) {
  return ted_mdi_frame_window != nullptr ? SendMessage(ted_mdi_frame_window, message, wparam, lparam) : 0;
}

// The memory, error and file services come up before the document and display layers.
// ted_current_instance must be set by then, as it is passed on here.
void ted_c_sys_init() {
  ted_u_mem_init();
  ted_u_err_init();
  ted_u_io_init();
  ted_b_init();
  ted_d_draw_init();
  ted_w_wgt_init(ted_current_instance);
  ted_s_schm_set_acf_keyword_source(acf_get_all_valid_acf_keywords);
  ted_s_schm_check_for_token_file();
}

// Shuts down in the reverse of the order used by ted_c_sys_init, so that the basic services
// outlast the layers above them.
void ted_c_sys_end() {
  ted_d_draw_end();
  ted_b_end();
  ted_u_io_end();
  ted_u_err_end();
  ted_u_mem_end();
}

int ted_c_sys_get_auto_indent() {
  const char* value = ge_get_app_cfg("Text Editor", "TED_AUTO_INDENT");
  // Only "on", in upper or lower case, turns indenting on; a missing setting or any other value
  // gives 0.
  return value != nullptr && strcasecmp(value, "on") == 0 ? 1 : 0;
}

namespace {

// A display is created without its surrounding controls, so this must follow each creation of one.
void give_gadgets(ted_window_record& r) {
  const ted_wgt_windows& g = r.gadgets;
  ted_d_map_set_widgets(r.dsp_id, g.pos, g.hscroll, g.vscroll, g.gap, g.margin, g.insert);
}

// Releases a document's share; the last window deletes it with its services.
void release_document(ted_doc_id db, ted_io_id io, ted_err_id err, ted_mem_id mem) {
  // Without a document nothing is released, the three services included; a caller in that position
  // deletes them itself.
  if (db == 0) return;
  const int count = ted_b_get_use_count(db);
  // With three windows on a document the count drops to 2 and everything stays. At 1 the document
  // goes first, then the services it was created with.
  if (count > 1) {
    ted_b_set_use_count(db, count - 1);
    return;
  }
  ted_b_delete_inst(db);
  if (io != 0) ted_u_io_delete_inst(io);
  if (err != 0) ted_u_err_delete_inst(err);
  if (mem != 0) ted_u_mem_delete_inst(mem);
}

ted_dsp_id new_display(HWND window, ted_doc_id db, ted_err_id err) {
  HDC dc = GetDC(window);
  // The device context is borrowed for the creation only and handed back whether or not a display
  // came of it.
  const ted_dsp_id dsp = ted_d_draw_create_inst(window, dc, db, err);
  ReleaseDC(window, dc);
  return dsp;
}

}  // namespace

int ted_c_sys_create_inst(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return 0;
  // The first window loads the colour schemes (later ones find them loaded).
  ted_s_main_init_syntax_coloring();
  // The error service comes first because the memory and file services are created with its id; if
  // it fails, neither is tried.
  const ted_err_id err = ted_u_err_create_inst();
  const ted_mem_id mem = err != 0 ? ted_u_mem_create_inst(err) : 0;
  const ted_io_id io = err != 0 ? ted_u_io_create_inst(err) : 0;
  if (err == 0 || mem == 0 || io == 0) {
    if (io != 0) ted_u_io_delete_inst(io);
    if (mem != 0) ted_u_mem_delete_inst(mem);
    if (err != 0) ted_u_err_delete_inst(err);
    return 0;
  }
  // Error and file service refer to each other, so this half of the link can be made only once
  // both exist.
  ted_u_err_set_io_inst_id(err, io);
  const ted_doc_id db = ted_b_create_inst(io, mem, err);
  const ted_dsp_id dsp = db != 0 ? new_display(window, db, err) : 0;
  if (dsp == 0) {
    release_document(db, io, err, mem);
    // release_document returned at once if there was no document, so the services are deleted
    // here; otherwise it has already dealt with them.
    if (db == 0) {
      ted_u_io_delete_inst(io);
      ted_u_err_delete_inst(err);
      ted_u_mem_delete_inst(mem);
    }
    return 0;
  }
  // The record is filled in only after everything has been created, so a failure leaves it
  // unchanged.
  r->db_id = db;
  r->dsp_id = dsp;
  r->err_id = err;
  r->mem_id = mem;
  r->io_id = io;
  r->hrw_id = 0;
  r->state = 0;
  r->dialog_active = 0;
  r->overwrite = 0;
  r->auto_indent = ted_c_sys_get_auto_indent();
  give_gadgets(*r);
  return 1;
}

void ted_c_sys_recreate_inst(HWND window, const char* path) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  ted_io_id io = 0;
  ted_mem_id mem = 0;
  ted_err_id err = 0;
  const ted_doc_id found = ted_b_exist_inst(path, &io, &mem, &err);
  // The window keeps its document if no window has the path open, or if that document is already
  // its own.
  if (found == 0 || found == r->db_id) return;
  // Must come before the old display is deleted, since it works on that display. A non-zero insert
  // mode means the document arrives with a selection, which shows no cursor.
  if (ted_b_get_insert_mode(found) != 0) ted_d_text_destroy_cursor(r->dsp_id);
  ted_d_draw_delete_inst(r->dsp_id);
  release_document(r->db_id, r->io_id, r->err_id, r->mem_id);
  // Counts this window as a further user, so that closing one window leaves the document to the
  // others: a count of 1 becomes 2.
  ted_b_set_use_count(found, ted_b_get_use_count(found) + 1);
  r->db_id = found;
  r->io_id = io;
  r->mem_id = mem;
  r->err_id = err;
  r->dsp_id = new_display(window, found, err);
  r->dialog_active = 0;
  r->overwrite = 0;
  r->auto_indent = ted_c_sys_get_auto_indent();
  give_gadgets(*r);
}

void ted_c_sys_delete_inst(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr) return;
  // The display goes before the document it shows.
  if (r->dsp_id != 0) ted_d_draw_delete_inst(r->dsp_id);
  release_document(r->db_id, r->io_id, r->err_id, r->mem_id);
  // The last window frees the colour schemes.
  if (number_of_windows <= 1) ted_s_main_close_syntax_coloring();
  // Zeroed ids make later calls harmless: ted_c_sys_check_time and ted_c_sys_file_later return at
  // once when there is no document.
  r->db_id = 0;
  r->dsp_id = 0;
  r->err_id = 0;
  r->mem_id = 0;
  r->io_id = 0;
  r->hrw_id = 0;
  r->state = 0;
  r->dialog_active = 0;
  r->overwrite = 0;
  r->auto_indent = ted_c_sys_get_auto_indent();
}

void ted_c_sys_activate_inst(HWND window, int active) {
  if (active == 0) {
    // Cleared only if it still names this window; another window may have been activated first and
    // must not be lost.
    if (ted_main_window == window) ted_main_window = nullptr;
    return;
  }
  ted_main_window = window;
  if (GetFocus() != window) SetFocus(window);
  if (!IsIconic(window)) ted_c_sys_check_time(window);
}

void ted_c_sys_check_time(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || r->db_id == 0) return;
  const std::string name = ted_b_get_filename(r->db_id) != nullptr ? ted_b_get_filename(r->db_id) : "";
  // An untitled document has no file on disk to compare with.
  if (name.empty() || ge_is_untitled_name(name.c_str()) != 0) return;
  // Posted, not sent, so activation finishes before the user is asked anything.
  if (ted_u_io_is_file_later(name.c_str(), ted_b_get_time(r->db_id)) != 0)
    PostMessage(window, TED_WM_FILE_LATER, 0, 0);
}

void ted_c_sys_file_later(HWND window) {
  ted_window_record* r = ted_c_rec(window);
  if (r == nullptr || r->db_id == 0) return;
  std::string name = ted_b_get_filename(r->db_id) != nullptr ? ted_b_get_filename(r->db_id) : "";
  if (name.size() > 1023) name.resize(1023);
  // Kept in a local because it is needed for unloading and loading and is put back into the record
  // at the very end.
  const std::intptr_t hrw_id = r->hrw_id;
  const int count = ted_b_get_use_count(r->db_id);
  if (ted_u_err_must(count > 0, TED_MUST_GENERAL, __FILE__, __LINE__) == 0) return;
  // A document open in several windows is not reloaded; the user is only told about the change.
  if (count > 1) {
    ted_u_err_user(r->err_id, 53, name.c_str());
    return;
  }
  const int answer = ted_u_err_ask_user(52, name.c_str());
  // Answer 4 keeps the text as it is, 0 goes on to reload, and any other answer is reported as an
  // error.
  if (answer == 4) return;
  if (ted_u_err_must(answer == 0, TED_MUST_GENERAL, __FILE__, __LINE__) == 0) return;
  // Whatever interaction is running ends before the text under it changes.
  if (GetCapture() != nullptr && (GetCapture() == window || GetCapture() == r->gadgets.margin)) ReleaseCapture();
  ted_d_map_stop_scroll(r->dsp_id);
  if (r->state == 1) ted_o_text_enter_end(r->db_id);
  r->state = 0;
  ted_c_text_remove_selection(window);
  // View and caret are remembered before the unload, to be restored as far as the new text allows.
  ted_point top{}, caret{};
  ted_d_map_get_log_win_ref(r->dsp_id, &top);
  ted_b_get_anchor_point(r->db_id, &caret);
  ted_c_file_unload(window, hrw_id, name.c_str());
  if (ted_c_file_load(window, hrw_id, name.c_str()) == 0) return;
  // The record is fetched afresh, as unloading and loading have run in between.
  r = ted_c_rec(window);
  const std::int32_t lines = ted_b_get_max_lines(r->db_id);
  if (top.line > lines) top = {1, 1};
  else if (ted_b_get_max_col(r->db_id) < top.col) top.col = 1;
  if (caret.line > lines) {
    caret = {1, 1};
  } else {
    const char* text = ted_b_get_line(r->db_id, static_cast<std::uint32_t>(caret.line));
    const std::int32_t end = static_cast<std::int32_t>(text != nullptr ? std::string(text).size() : 0) + 1;
    // A caret at column 40 of a line that now has 12 characters goes to column 13, just behind the
    // text.
    if (caret.col > end) caret.col = end;
  }
  ted_d_map_set_log_win_ref(r->dsp_id, top);
  ted_b_set_anchor_point(r->db_id, &caret);
  ted_b_reset_free_point(r->db_id);
  ted_d_draw_paint(r->dsp_id, TED_PAINT_ALL);
  ted_w_wgt_pos_paint(r->gadgets);
  if (GetFocus() == window) ted_d_text_display_cursor(r->dsp_id);
  r->hrw_id = hrw_id;
}
