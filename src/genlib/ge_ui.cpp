// Window titles, untitled names, busy cursor, boxes and shell notices.
#include "genlib/ge_ui.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "mw/mw_system.h"
#include "mw/mw_windows.h"

int ge_rt_initialized = 0;

namespace {

// --- State ----------------------------------------------------------------------------

unsigned short untitled_next = 1;       // the id the next untitled name gets
constexpr unsigned short kUntitledLast = 0xFFFF;  // never handed out
constexpr msg_id kUntitledIdsUsedUp = 0x492A004A;

int busy_count = 0;                  // nesting depth of busy periods
HCURSOR cursor_before_busy = nullptr;  // restored when the outermost one ends

// --- The window layer's calls -------------------------------------------------------------

LRESULT platform_send_dlg_item(HWND dialog, int item, UINT message, WPARAM wparam, LPARAM lparam) {
  return SendMessage(GetDlgItem(dialog, item), message, wparam, lparam);
}

// tmMaxCharWidth of the font the dialog uses.
int platform_dialog_font_max_char_width(HWND dialog) {
  HDC dc = GetDC(dialog);
  auto font = reinterpret_cast<HGDIOBJ>(SendMessage(dialog, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return static_cast<int>(tm.tmMaxCharWidth);
}

int platform_ave_char_width(const TEXTMETRIC* metrics) {
  return metrics ? static_cast<int>(metrics->tmAveCharWidth) : 0;
}

// A modal dialog run by the window layer's dialog manager; -1 when its
// template is missing or the dialog could not run.
LRESULT platform_dialog_box_param(HINSTANCE instance, LPCSTR template_name, HWND owner, GeDlgProc procedure,
                                  LPARAM parameter) {
  return DialogBoxParam(instance, template_name, owner, procedure, parameter);
}

// Button-face background; the light grey stock brush, aligned with the
// dialog's client origin so that its pattern joins up.
HBRUSH platform_set_dialog_color(HDC dc, HWND dialog) {
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ brush = GetStockObject(LTGRAY_BRUSH);
  UnrealizeObject(brush);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  return reinterpret_cast<HBRUSH>(brush);
}

const GeWindowCalls kPlatformCalls = {
    .IsWindow = IsWindow,
    .LoadCursorA = LoadCursor,
    .SetCursor = SetCursor,
    .ShowCursor = ShowCursor,
    .SetWindowTextA = SetWindowText,
    .DialogBoxParamA = platform_dialog_box_param,
    .LoadIconA = LoadIcon,
    .GetWindowRect = GetWindowRect,
    .GetSystemMetrics = GetSystemMetrics,
    .SetWindowPos = SetWindowPos,
    .SendDlgItemMessageA = platform_send_dlg_item,
    .SendMessageA = SendMessage,
    .GetDlgItem = GetDlgItem,
    .EnableWindow = EnableWindow,
    .SetFocus = SetFocus,
    .DialogFontMaxCharWidth = platform_dialog_font_max_char_width,
    .TextMetricAveCharWidth = platform_ave_char_width,
    .SetDialogColor = platform_set_dialog_color,
    .ProcessHelpInDialog = nullptr,  // the help module's, when it exists
    .UpdateStatusBar = nullptr,      // the toolbar manager's, when it exists
};

const GeWindowCalls* window_calls = &kPlatformCalls;

// --- Platform constants the window paths send ------------------------------------------

constexpr int kSmCxScreen = 0;
constexpr int kSmCyScreen = 1;
constexpr int kSmCxVScroll = 2;
constexpr UINT kSwpNoSize = 0x0001;
constexpr UINT kSwpNoZOrder = 0x0004;
constexpr UINT kSwpNoRedraw = 0x0008;
constexpr UINT kSwpNoActivate = 0x0010;
constexpr UINT kDmGetDefId = 0x0400;  // WM_USER
constexpr UINT kDmSetDefId = 0x0401;
constexpr WORD kDcHasDefId = 0x534B;
constexpr UINT kLbGetTextLen = 0x018A;
constexpr UINT kLbGetCount = 0x018B;
constexpr UINT kLbSetHorizontalExtent = 0x0194;

// Supervisor messages of the shell (WM_USER + 38, + 39).
constexpr UINT kQlsmTaskBegin = 1062;
constexpr UINT kQlsmTaskEnd = 1063;

// --- Helpers ------------------------------------------------------------------------------

// The platform's stock wait cursor (IDC_WAIT).
const LPCSTR kIdcWait = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(32514));

HCURSOR set_cursor(HCURSOR cursor) {
  return window_calls && window_calls->SetCursor ? window_calls->SetCursor(cursor) : nullptr;
}

HCURSOR wait_cursor() {
  return window_calls && window_calls->LoadCursorA ? window_calls->LoadCursorA(nullptr, kIdcWait) : nullptr;
}

bool platform_major_above_3() { return LOBYTE(GetVersion()) > 3; }

bool is_window(HWND window) {
  return window && window_calls && window_calls->IsWindow && window_calls->IsWindow(window);
}

bool set_text(HWND window, const char* text) {
  return window_calls && window_calls->SetWindowTextA && window_calls->SetWindowTextA(window, text);
}

// Reads the digits of an untitled id; false unless they are all decimal
// digits forming a number that fits 16 bits.
bool parse_untitled_id(const char* digits, unsigned long* id) {
  if (digits[0] == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) return false;
  errno = 0;
  *id = std::strtoul(digits, nullptr, 10);
  return errno == 0 && *id <= 0xFFFF;
}

// The part of name shown in titles: an untitled name loses its extension.
std::string shown_name(const char* name) {
  std::string shown = name;
  if (ge_is_untitled_name(name)) {
    auto dot = shown.rfind('.');
    if (dot != std::string::npos) shown.erase(dot);
  }
  return shown;
}

// File name of an editor's path: base and extension, the base alone for an
// untitled name.
std::string editor_file_name(const char* path) {
  char base[256], ext[6];
  ge_splitpath(path, nullptr, nullptr, base, ext);
  if (base[0] == '\0') return {};
  std::string file = std::string(base) + ext;
  return ge_is_untitled_name(file.c_str()) ? std::string(base) : file;
}

void update_status_bar(const char* keyword) {
  if (window_calls && window_calls->UpdateStatusBar) window_calls->UpdateStatusBar(keyword);
}

LRESULT send_dlg_item(HWND dialog, int item, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!window_calls || !window_calls->SendDlgItemMessageA) return 0;
  return window_calls->SendDlgItemMessageA(dialog, item, message, wparam, lparam);
}

}  // namespace

// --- Untitled names ----------------------------------------------------------------------

unsigned short ge_assign_untitled_id() {
  if (untitled_next == kUntitledLast) {
    ge_internal_error(kUntitledIdsUsedUp);
    return 0;
  }
  return untitled_next++;
}

unsigned short ge_query_untitled_id() {
  if (untitled_next == kUntitledLast) {
    ge_internal_error(kUntitledIdsUsedUp);
    return 0;
  }
  return untitled_next;
}

char* ge_generate_untitled_name() {
  static char name[32];
  std::snprintf(name, sizeof name, "%s%u", "Untitled", static_cast<unsigned>(ge_assign_untitled_id()));
  return name;
}

int ge_is_untitled_name(const char* name) {
  if (!name || strncasecmp(name, "Untitled", 8) != 0) return 0;
  char drive[4], dir[1025], base[256], ext[6];
  ge_splitpath(name + 8, drive, dir, base, ext);
  unsigned long id = 0;
  if (drive[0] || dir[0] || !parse_untitled_id(base, &id)) return 0;
  return id >= 1 && id < untitled_next ? 1 : 0;
}

// --- Window titles and icons -------------------------------------------------------------

int ge_set_window_text(HWND window, const char* title, const char* name) {
  if (!is_window(window)) return 0;
  set_text(window, "");
  if (!title) return 0;
  try {
    std::string text = title;
    if (name) text += " - " + shown_name(name);
    return set_text(window, text.c_str()) ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int ge_set_editor_window_text(HWND window, const char* tool_title, const char* path) {
  std::string tool = tool_title ? tool_title : "";
  std::string file = path ? editor_file_name(path) : std::string();
  std::string text = tool;
  if (!file.empty()) text = platform_major_above_3() ? file + " - " + tool : tool + " - " + file;
  return set_text(window, text.c_str()) ? 1 : 0;
}

HICON ge_load_window_icon(HINSTANCE instance, const char* name) {
  if (!platform_major_above_3() || !window_calls || !window_calls->LoadIconA) return nullptr;
  return window_calls->LoadIconA(instance, name);
}

// --- Busy cursor ----------------------------------------------------------------------------

void ge_set_hourglass() {
  if (busy_count == 0 && !ge_in_command_line_mode()) {
    cursor_before_busy = set_cursor(wait_cursor());
  }
  ++busy_count;
}

void ge_unset_hourglass() {
  if (--busy_count == 0 && !ge_in_command_line_mode()) set_cursor(cursor_before_busy);
}

void ge_reset_hourglass() {
  if (busy_count > 0 && !ge_in_command_line_mode()) set_cursor(wait_cursor());
}

int ge_show_cursor(int show) {
  if (!window_calls || !window_calls->ShowCursor) return show;
  auto show_cursor = window_calls->ShowCursor;
  if (show) {
    while (show_cursor(TRUE) < 0) {
    }
  } else {
    while (show_cursor(FALSE) > 0) {
    }
  }
  return show;
}

// --- Boxes and modal dialogs ----------------------------------------------------------------

int ge_message_box(HWND owner, const char* text, const char* caption, UINT style) {
  if (!ge_in_command_line_mode()) return MessageBoxA(owner, text, caption, style);
  std::printf("%s : %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stdout);
  return IDOK;
}

int ge_out_of_memory_or_resources() {
  return ge_message_box(nullptr, "Out of memory or resources", "Error",
                        MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
}

int ge_dialog_box(HINSTANCE instance, const char* template_name, HWND owner, GeDlgProc procedure) {
  return ge_dialog_box_param(instance, template_name, owner, procedure, 0);
}

int ge_dialog_box_param(HINSTANCE instance, const char* template_name, HWND owner,
                        GeDlgProc procedure, LPARAM parameter) {
  if (ge_in_command_line_mode()) return 0;
  ge_rt_begin_dialog(template_name);
  update_status_bar("QLS dialog box");
  LRESULT result = -1;
  if (window_calls && window_calls->DialogBoxParamA) {
    result = window_calls->DialogBoxParamA(instance, template_name, owner, procedure, parameter);
  }
  if (result == -1) {
    ge_out_of_memory_or_resources();
    result = 0;
  }
  ge_rt_end_dialog(template_name);
  update_status_bar("");
  return static_cast<int>(result);
}

// --- Dialog services ---------------------------------------------------------------------------

void ge_dlg_center_window(HWND dialog) {
  const GeWindowCalls* c = window_calls;
  if (!c || !c->GetWindowRect || !c->GetSystemMetrics || !c->SetWindowPos) return;
  RECT r{};
  if (!c->GetWindowRect(dialog, &r)) return;
  int x = std::max(0, c->GetSystemMetrics(kSmCxScreen) / 2 - (r.right - r.left) / 2);
  int y = std::max(0, c->GetSystemMetrics(kSmCyScreen) / 2 - (r.bottom - r.top) / 2);
  c->SetWindowPos(dialog, nullptr, x, y, 0, 0, kSwpNoSize | kSwpNoZOrder | kSwpNoRedraw | kSwpNoActivate);
}

int ge_set_enable_dlg_button(HWND dialog, int button, int enable, int fallback) {
  const GeWindowCalls* c = window_calls;
  if (!c || !c->SendMessageA || !c->GetDlgItem || !c->EnableWindow) return 1;
  int moved = 0;
  if (!enable) {
    auto def = static_cast<DWORD>(c->SendMessageA(dialog, kDmGetDefId, 0, 0));
    if (HIWORD(def) == kDcHasDefId && LOWORD(def) == static_cast<WORD>(button)) {
      if (c->SetFocus) c->SetFocus(c->GetDlgItem(dialog, fallback));
      c->SendMessageA(dialog, kDmSetDefId, static_cast<WPARAM>(fallback), 0);
      moved = 1;
    }
  }
  c->EnableWindow(c->GetDlgItem(dialog, button), enable ? TRUE : FALSE);
  return moved ? 0 : 1;
}

void ge_dlg_add_listbox_hscroll(HWND dialog, int list_box, int characters) {
  if (!window_calls || !window_calls->DialogFontMaxCharWidth) return;
  int width = characters * window_calls->DialogFontMaxCharWidth(dialog);
  send_dlg_item(dialog, list_box, kLbSetHorizontalExtent, static_cast<WPARAM>(width), 0);
}

void ge_add_hscroll_bar(HWND dialog, int list_box, const TEXTMETRIC* metrics) {
  const GeWindowCalls* c = window_calls;
  if (!c || !c->TextMetricAveCharWidth || !c->GetSystemMetrics) return;
  LRESULT count = send_dlg_item(dialog, list_box, kLbGetCount, 0, 0);
  LRESULT longest = 0;
  for (LRESULT i = 0; i < count; ++i) {
    longest = std::max(longest, send_dlg_item(dialog, list_box, kLbGetTextLen, static_cast<WPARAM>(i), 0));
  }
  LRESULT width = longest * c->TextMetricAveCharWidth(metrics) + c->GetSystemMetrics(kSmCxVScroll);
  send_dlg_item(dialog, list_box, kLbSetHorizontalExtent, static_cast<WPARAM>(width), 0);
}

HBRUSH ge_set_dialog_color(HDC dc, HWND dialog) {
  if (!window_calls || !window_calls->SetDialogColor) return nullptr;
  return window_calls->SetDialogColor(dc, dialog);
}

void ge_process_help_in_dialog(HWND dialog) {
  if (window_calls && window_calls->ProcessHelpInDialog) window_calls->ProcessHelpInDialog(dialog);
}

// --- Shell notices --------------------------------------------------------------------------------

int ge_to_app_type(int task) {
  switch (task) {
    case 1: return 4;   // compiler
    case 2: return 5;   // simulator
    case 3: return 11;  // timing analyzer
    case 4: return 6;   // device programmer
    case 5: return 12;  // gate counter
    default: return 0;
  }
}

void ge_rt_begin_background(int task) {
  ge_send_message(ge_mdi_frame_window, kQlsmTaskBegin, static_cast<WPARAM>(ge_to_app_type(task)), 0);
}

void ge_rt_end_background(int task) {
  ge_send_message(ge_mdi_frame_window, kQlsmTaskEnd, static_cast<WPARAM>(ge_to_app_type(task)), 0);
}

// --- Hooks without effect ----------------------------------------------------------------------------

void ge_rt_begin_dialog(const char*) {}
void ge_rt_begin_nowait_dialog(const char*) {}
void ge_rt_end_dialog(const char*) {}
void ge_wait_for_no_button_down(HWND) {}
void ge_rt_init() { ge_rt_initialized = 1; }
void ge_write_cfg(const char*) {}
int ge_read_cfg() { return 1; }

// --- Platform seam -----------------------------------------------------------------------------------

const GeWindowCalls* ge_set_window_calls(const GeWindowCalls* calls) {
  const GeWindowCalls* previous = window_calls;
  window_calls = calls;
  return previous;
}

const GeWindowCalls* ge_get_window_calls() { return window_calls; }

const GeWindowCalls* ge_platform_window_calls() { return &kPlatformCalls; }
