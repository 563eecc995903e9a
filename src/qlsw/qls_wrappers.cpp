// The shell's guarded window calls (a handle that is no window is a broken
// assumption, reported before the call is made), its message box, the MDI
// queries and the queries on registered tool windows.

#include <cstring>
#include <string>

#include "genlib/ge_crc.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_path.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_query.h"
#include "mw/mw_windows.h"
#include "qlsw/qls.h"
#include "qlsw/qls_internal.h"
#include "tlmw/tlm.h"

namespace {

// Puts a validity check in front of window calls and answers questions about MDI children and
// registered tool windows. Most guarded calls go through bad_window, which raises an internal
// error for a dead handle; a few quiet ones just return 0. The tool window queries follow a chain
// from the window to its iapp record, from there to the mapp record and its module type, or to the
// path in the string pool. A broken link in that chain gives null, 0 or an empty text, so the
// queries can be nested without checks in between.
constexpr msg_id kNotActivated = 0x5301002F;  // S/1/47

// True means the caller must skip its call. qls_internal_error comes back when a frame window
// exists, after asking it to close, so each wrapper still needs a neutral result to return;
// without a frame the program exits inside it.
bool bad_window(HWND window, const char* wrapper) {
  if (IsWindow(window)) return false;
  qls_internal_error("Internal Error: Invalid window handle in %s", wrapper);
  return true;
}

}  // namespace

// --- Guarded calls --------------------------------------------------------------------------

LRESULT qls_def_frame_proc(HWND frame, HWND client, UINT message, WPARAM wparam, LPARAM lparam) {
  return bad_window(frame, "qls_def_frame_proc()") ? 0 : DefFrameProc(frame, client, message, wparam, lparam);
}
BOOL qls_destroy_window(HWND window) {
  return bad_window(window, "qls_destroy_window()") ? FALSE : DestroyWindow(window);
}
void qls_draw_menu_bar(HWND frame) {
  // Leaves before the toolbar and palette are touched, since a dead frame has already led to the
  // internal error.
  if (bad_window(frame, "qls_draw_menu_bar()")) return;
  DrawMenuBar(frame);
  tlm_api_draw_toolbar(qls_get_toolbar_window());
  tlm_api_draw_tool_palette(qls_get_tool_palette_window());
  qls_enable_system_tools();
}
void qls_end_dialog(HWND dialog, int result) {
  if (!bad_window(dialog, "qls_end_dialog()")) EndDialog(dialog, result);
}
HWND qls_get_dlg_item(HWND dialog, int item) {
  return bad_window(dialog, "qls_get_dlg_item()") ? nullptr : GetDlgItem(dialog, item);
}
UINT qls_get_dlg_item_text(HWND dialog, int item, char* buffer, int size) {
  // With a bad handle the buffer is left unwritten, so a caller that reads it regardless of the
  // result must fill it beforehand. The same holds for qls_get_window_text.
  return bad_window(dialog, "qls_get_dlg_item_text()") ? 0 : GetDlgItemText(dialog, item, buffer, size);
}
HMENU qls_get_menu(HWND window) { return bad_window(window, "qls_get_menu()") ? nullptr : GetMenu(window); }
HMENU qls_get_system_menu(HWND window, BOOL revert) {
  return bad_window(window, "qls_get_system_menu()") ? nullptr : GetSystemMenu(window, revert);
}
std::intptr_t qls_get_window_long(HWND window, int index) {
  // 0 can also be a value really stored in the window, so it does not by itself signal a failure.
  return bad_window(window, "qls_get_window_long()") ? 0 : GetWindowLongPtr(window, index);
}
int qls_get_window_text(HWND window, char* buffer, int size) {
  return bad_window(window, "qls_get_window_text()") ? 0 : GetWindowText(window, buffer, size);
}
void qls_invalidate_rect(HWND window, const RECT* rect, BOOL erase) {
  if (!bad_window(window, "qls_invalidate_rect()")) InvalidateRect(window, rect, erase);
}
BOOL qls_post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return bad_window(window, "qls_post_message()") ? FALSE : PostMessage(window, message, wparam, lparam);
}
LRESULT qls_send_dlg_item_message(HWND dialog, int item, UINT message, WPARAM wparam, LPARAM lparam) {
  return bad_window(dialog, "qls_send_dlg_item_message()") ? 0
                                                             : SendDlgItemMessage(dialog, item, message, wparam, lparam);
}
void qls_set_dlg_item_text(HWND dialog, int item, const char* text) {
  if (!bad_window(dialog, "qls_set_dlg_item_text()")) SetDlgItemText(dialog, item, text);
}
HWND qls_set_focus(HWND window) { return bad_window(window, "qls_set_focus()") ? nullptr : SetFocus(window); }
BOOL qls_set_menu(HWND window, HMENU menu) { return bad_window(window, "qls_set_menu()") ? FALSE : SetMenu(window, menu); }
std::intptr_t qls_set_window_long(HWND window, int index, std::intptr_t value) {
  return bad_window(window, "qls_set_window_long()") ? 0 : SetWindowLongPtr(window, index, value);
}
BOOL qls_show_window(HWND window, int show) {
  return bad_window(window, "qls_show_window()") ? FALSE : ShowWindow(window, show);
}
void qls_update_window(HWND window) {
  if (!bad_window(window, "qls_update_window()")) UpdateWindow(window);
}
// Here a dead or null handle is an ordinary case: the answer is 0 and no error is raised.
// qls_mdi_get_active relies on this when there is no client window.
LRESULT qls_send_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return IsWindow(window) ? SendMessage(window, message, wparam, lparam) : 0;
}
// 0 means the message was not translated, so a caller goes on to handle it in the normal way.
int qls_translate_accelerator(HWND window, HACCEL table, MSG* message) {
  return IsWindow(window) ? TranslateAccelerator(window, table, message) : 0;
}
BOOL qls_translate_mdi_sys_accel(HWND client, MSG* message) {
  return IsWindow(client) ? TranslateMDISysAccel(client, message) : FALSE;
}

int qls_message_box(HWND owner, const char* text, const char* title, UINT style) {
  // A dead owner would make the box fail, so it is shown without one.
  if (!IsWindow(owner)) owner = nullptr;
  ge_rt_begin_dialog(title);
  // Keeps the low 16 bits, which hold the buttons, icon, default button and modality, and drops
  // higher flags such as MB_SETFOREGROUND: 0x10030 becomes 0x30.
  const int answer = MessageBoxA(owner, text, title, style & 0xFFFF);
  ge_rt_end_dialog(title);
  // MessageBoxA returns 0 when it could not make the box, never for a button. The caller still
  // receives that 0.
  if (answer == 0) ge_out_of_memory_or_resources();
  return answer;
}

// --- MDI --------------------------------------------------------------------------------------

int qls_mdi_get_active(HWND* window) {
  // Without a client window this yields null.
  HWND active = reinterpret_cast<HWND>(qls_send_message(qls_get_client_window(), WM_MDIGETACTIVE, 0, 0));
  if (window != nullptr) *window = active;
  // The result tells whether the active child is maximized, not whether there is one: 0 covers
  // both no child and a child of normal size. Look at *window to tell them apart.
  return active != nullptr && (GetWindowLongPtr(active, GWL_STYLE) & WS_MAXIMIZE) != 0 ? 1 : 0;
}

HWND qls_mdi_child_activate(HWND window) {
  HWND client = qls_get_client_window();
  // WM_MDIACTIVATE is meant for direct children of the client, so the parent is checked as well as
  // both handles.
  if (!IsWindow(client) || !IsWindow(window) || GetParent(window) != client) {
    qls_internal_error("Internal Error: Invalid window handle in %s", "qls_mdi_child_activate()");
    // The window comes back on failure too, so the result does not show whether the activation
    // worked.
    return window;
  }
  SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  // Activating a minimized child leaves it an icon, hence the separate restore.
  if (IsIconic(window)) SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(window), 0);
  HWND active = nullptr;
  qls_mdi_get_active(&active);
  // The client is asked again because the result of WM_MDIACTIVATE says nothing about success. A
  // refusal is an ordinary message, not an internal error.
  if (active != window) qls_error_message(kNotActivated);
  return window;
}

// --- Tool windows ----------------------------------------------------------------------------

iapp_rec* qls_window_to_iapp_rec(HWND window) { return qls_get_iapp_rec_ptr(qls_window_to_iapp_id(window)); }

mapp_rec* qls_window_to_mapp_rec(HWND window) {
  const iapp_rec* r = qls_window_to_iapp_rec(window);
  return r != nullptr ? qls_get_mapp_rec_ptr(r->mapp_id) : nullptr;
}

// Takes null and answers 0 for it, so lookups can be passed in directly and compared with a module
// type.
int qls_record_module_type(const iapp_rec* record) {
  const mapp_rec* m = record != nullptr ? qls_get_mapp_rec_ptr(record->mapp_id) : nullptr;
  return m != nullptr ? m->attributes.mapp_type : 0;
}

int qls_window_module_type(HWND window) { return qls_record_module_type(qls_window_to_iapp_rec(window)); }

// The text belongs to the string pool: do not free it, and do not keep it past
// qls_release_strings.
const char* qls_window_path(HWND window) {
  const iapp_rec* r = qls_window_to_iapp_rec(window);
  const char* path = r != nullptr ? qls_get_string(r->pathname_string_id) : nullptr;
  return path != nullptr ? path : "";
}

int qls_multiple_windows_on_file(HWND editor) {
  const iapp_rec* own = qls_window_to_iapp_rec(editor);
  // Also catches an unregistered window, whose type is 0, before own is dereferenced below.
  if (qls_record_module_type(own) != MAPP_TYPE_EDITOR) {
    qls_internal_error("Internal Error: Unexpected non-editor application in %s", "qls_multiple_windows_on_file()");
    return 0;
  }
  int windows = 0;
  qls_for_each_tool_window(false, [&](std::uint16_t, iapp_rec* r) {
    // Equal ids mean equal paths, since the pool gives one id per text, ignoring case. The count
    // is meant to include the editor itself, so a file open in one window gives 1 and the result
    // 0, and a second window makes it 2 and the result 1.
    if (qls_record_module_type(r) == MAPP_TYPE_EDITOR && r->pathname_string_id == own->pathname_string_id) ++windows;
    return true;
  });
  return windows >= 2 ? 1 : 0;
}

int qls_is_acf_in_window(HWND window) {
  if (window == nullptr || qls_window_module_type(window) != MAPP_TYPE_EDITOR) return 0;
  const char* path = qls_window_path(window);
  // The empty path of a window without a file is ruled out before the file type is asked for.
  return path[0] != '\0' && qls_get_file_type(path) == GE_FT_ACF ? 1 : 0;
}

std::uint16_t qls_acf_editor_iapp_id(std::intptr_t hierarchy_id) {
  // Starts empty so that the test below also works if no name is written.
  char path[QLS_PATH_SIZE] = "";
  hrw_get_full_path_name(hrw_get_root_id(qls_hid(hierarchy_id)), path, sizeof path);
  if (path[0] == '\0') return 0;
  ge_add_ext(path, ge_get_file_ext(GE_FT_ACF));
  // Looking up the id adds the path to the pool when it is new; no open window can then match it,
  // and the search ends with 0.
  const qls_string_id wanted = qls_get_string_id(path);
  std::uint16_t found = 0;
  qls_for_each_tool_window(false, [&](std::uint16_t id, iapp_rec* r) {
    // Editors with a hierarchy id of 0 are passed over, because qls_is_acf_editor_open returns
    // that id and uses 0 for "not open".
    if (qls_record_module_type(r) == MAPP_TYPE_EDITOR && r->pathname_string_id == wanted &&
        r->hierarchy_id != 0)
      found = id;
    // Asks for the next window only while nothing is found, so the first match is kept.
    return found == 0;
  });
  return found;
}

std::intptr_t qls_is_acf_editor_open(std::intptr_t hierarchy_id) {
  const iapp_rec* r = qls_get_iapp_rec_ptr(qls_acf_editor_iapp_id(hierarchy_id));
  // This is the id stored with the editor found, which need not equal the argument: the search
  // goes by the root of the hierarchy.
  return r != nullptr ? r->hierarchy_id : 0;
}
