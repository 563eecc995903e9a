// Window titles, untitled names, busy cursor, boxes and shell notices.
//
// Services every tool uses so that the tools behave alike.  In command-line
// (batch) mode nothing is shown: message boxes print "caption : text" on
// standard output and answer IDOK, modal dialogs return 0, and the busy
// cursor leaves the screen alone.
//
// The window paths reach the platform through GeWindowCalls (at the end of
// this header).  It holds the window layer's calls from the start; tests and
// hosts without a display install their own table, or none.
#pragma once

#include <cstdint>

#include "mw/mw_box.h"
#include "mw/mw_types.h"

struct TEXTMETRIC;

// Dialog procedure of the modal dialogs (the platform's DLGPROC shape).
using GeDlgProc = std::intptr_t (*)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// --- Untitled names (Untitled1, Untitled2, ...; ids are never reused) --------

// Hands out the next untitled id; at 65535 reports internal error 0x492A004A
// and returns 0 without counting on.
unsigned short ge_assign_untitled_id();

// The id the next untitled name will get (0 after the same internal error
// when the ids are used up).
unsigned short ge_query_untitled_id();

// "Untitled<n>" with a new id, in a static buffer the next call overwrites.
char* ge_generate_untitled_name();

// 1 when name is an untitled name that has been handed out ("Untitled", any
// case, then digits n with 1 <= n < next id, no drive or directory; an
// extension is allowed), else 0.
int ge_is_untitled_name(const char* name);

// --- Window titles and icons ---------------------------------------------------

// Sets the title "title - name" (an untitled name without its extension);
// 1 when set, else 0.
int ge_set_window_text(HWND window, const char* title, const char* name);

// Sets the title of an editor window showing path: "tool title - file name"
// on this platform, the tool title alone without a file.  1 when set.
int ge_set_editor_window_text(HWND window, const char* tool_title, const char* path);

// Loads the named icon only when the platform's major version is above 3;
// this platform reports 3.10, so the result is null.
HICON ge_load_window_icon(HINSTANCE instance, const char* name);

// --- Busy cursor (nesting) -----------------------------------------------------

// Begins a busy period; the outermost one shows the wait cursor.
void ge_set_hourglass();
// Ends a busy period; the outermost one restores the cursor it replaced.
void ge_unset_hourglass();
// Shows the wait cursor again while a busy period is open.
void ge_reset_hourglass();
// Non-zero: makes the cursor show (display count >= 0); 0: hides it (count
// <= 0).  Returns show.
int ge_show_cursor(int show);

// --- Boxes and modal dialogs -----------------------------------------------------

// MessageBoxA with these arguments and its answer; in batch mode prints
// "caption : text\n" on standard output and returns IDOK.
int ge_message_box(HWND owner, const char* text, const char* caption, UINT style);

// The box "Out of memory or resources", caption "Error", MB_OK | MB_ICONHAND
// | MB_SYSTEMMODAL.  Returns the box's answer.
int ge_out_of_memory_or_resources();

// Runs a modal dialog and returns its result; 0 in batch mode, and 0 after
// the out-of-memory notice when the dialog cannot be created.
int ge_dialog_box(HINSTANCE instance, const char* template_name, HWND owner, GeDlgProc procedure);
int ge_dialog_box_param(HINSTANCE instance, const char* template_name, HWND owner,
                        GeDlgProc procedure, LPARAM parameter);

// --- Dialog services -------------------------------------------------------------

// Centres the dialog on the screen (not resized, reordered, activated or
// redrawn).
void ge_dlg_center_window(HWND dialog);

// Enables or disables a button; disabling the default button first moves the
// focus and the default to fallback.  Returns 0 when the default moved, else 1.
int ge_set_enable_dlg_button(HWND dialog, int button, int enable, int fallback);

// Horizontal extent of a list box: characters x the widest character of the
// dialog's font.
void ge_dlg_add_listbox_hscroll(HWND dialog, int list_box, int characters);

// Horizontal extent of a list box: longest entry x average character width of
// metrics, plus the width of a vertical scroll bar.
void ge_add_hscroll_bar(HWND dialog, int list_box, const TEXTMETRIC* metrics);

// For a dialog's colour message: button-face background on dc, the light
// grey stock brush aligned with the dialog; returns the brush.
HBRUSH ge_set_dialog_color(HDC dc, HWND dialog);

// Shows the help of the open dialog.
void ge_process_help_in_dialog(HWND dialog);

// --- Shell notices -----------------------------------------------------------------

// Module type sent to the shell for a background task: 1 compiler -> 4,
// 2 simulator -> 5, 3 timing analyzer -> 11, 4 programmer -> 6, 5 gate
// counter -> 12, any other -> 0.
int ge_to_app_type(int task);

// Send QLSM_TASK_BEGIN (1062) / QLSM_TASK_END (1063) to the frame window
// through ge_send_message, wParam the task's module type, lParam 0.
void ge_rt_begin_background(int task);
void ge_rt_end_background(int task);

// --- Hooks that have no effect on this system (their call sites exist) -------

extern int ge_rt_initialized;  // set by ge_rt_init

void ge_rt_begin_dialog(const char* name);
void ge_rt_begin_nowait_dialog(const char* name);
void ge_rt_end_dialog(const char* name);
void ge_wait_for_no_button_down(HWND window);
void ge_rt_init();
// Called before and after the project directory changes.
void ge_write_cfg(const char* path);
int ge_read_cfg();

// --- Platform seam for the window paths ------------------------------------------
// The calls the window paths make.  The installed table is at first the
// window layer's own (ge_platform_window_calls); the dialog manager, the
// help module and the toolbar manager fill in their entries when they come.
// A null entry (or no table) behaves as on a host without a display: no
// window exists, the cursor does not change, no dialog can be created (-1),
// no icon loads, and the dialog services do nothing.
struct GeWindowCalls {
  BOOL (*IsWindow)(HWND window) = nullptr;
  // The cursor: LoadCursorA(null, IDC_WAIT), SetCursor, ShowCursor.
  HCURSOR (*LoadCursorA)(HINSTANCE instance, LPCSTR name) = nullptr;
  HCURSOR (*SetCursor)(HCURSOR cursor) = nullptr;
  int (*ShowCursor)(BOOL show) = nullptr;
  BOOL (*SetWindowTextA)(HWND window, LPCSTR text) = nullptr;
  LRESULT (*DialogBoxParamA)(HINSTANCE instance, LPCSTR template_name, HWND owner,
                             GeDlgProc procedure, LPARAM parameter) = nullptr;
  HICON (*LoadIconA)(HINSTANCE instance, LPCSTR name) = nullptr;
  BOOL (*GetWindowRect)(HWND window, RECT* rect) = nullptr;
  int (*GetSystemMetrics)(int index) = nullptr;
  BOOL (*SetWindowPos)(HWND window, HWND after, int x, int y, int cx, int cy, UINT flags) = nullptr;
  LRESULT (*SendDlgItemMessageA)(HWND dialog, int item, UINT message, WPARAM wparam, LPARAM lparam) = nullptr;
  LRESULT (*SendMessageA)(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = nullptr;
  HWND (*GetDlgItem)(HWND dialog, int item) = nullptr;
  BOOL (*EnableWindow)(HWND window, BOOL enable) = nullptr;
  HWND (*SetFocus)(HWND window) = nullptr;
  // tmMaxCharWidth of the dialog's current font (GetDC, WM_GETFONT,
  // GetTextMetrics, ReleaseDC).
  int (*DialogFontMaxCharWidth)(HWND dialog) = nullptr;
  // tmAveCharWidth of the given metrics.
  int (*TextMetricAveCharWidth)(const TEXTMETRIC* metrics) = nullptr;
  // The colour-message handling of ge_set_dialog_color.
  HBRUSH (*SetDialogColor)(HDC dc, HWND dialog) = nullptr;
  // hlp_process_help_command_in_dlg of the help module.
  void (*ProcessHelpInDialog)(HWND dialog) = nullptr;
  // tlm_api_update_status_bar of the toolbar manager (keyword shown while a
  // modal dialog runs, "" afterwards).
  const char* (*UpdateStatusBar)(const char* keyword) = nullptr;
};

// Installs the window layer's calls (null removes them); returns the previous
// table.  The table must outlive its use.
const GeWindowCalls* ge_set_window_calls(const GeWindowCalls* calls);

// The installed table, or null.
const GeWindowCalls* ge_get_window_calls();

// The table of the window layer's calls (installed at start).
const GeWindowCalls* ge_platform_window_calls();
