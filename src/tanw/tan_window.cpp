// The timing analyzer's window: module entry points, the window class, the
// child controls and their layout, the fonts, painting of the meter and the
// mode's display, and the yield that keeps the window alive during a run.
// In batch mode there is no window and every drawing step is skipped.

#include <algorithm>
#include <cstring>

#include "clrw/clr.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"
#include "tanw/tan_internal.h"

// The variables from here on are shared with the window procedure. on_create sets tan_window
// before the child controls are made, and close_window clears it before the MDI child is
// destroyed, so a null value tells the meter, the yield and the layout that there is nothing to
// work on.
HWND tan_window = nullptr;
HWND tan_mdi_frame_window = nullptr, tan_mdi_client_window = nullptr;
HINSTANCE tan_current_instance = nullptr;
HWND tan_start_button = nullptr, tan_stop_button = nullptr, tan_show_paths_button = nullptr;
HWND tan_vertical_scrollbar = nullptr, tan_horizontal_scrollbar = nullptr, tan_clock_listbox = nullptr;
// Nonzero while the clock list is dropped down; close_dropdown reads it and resets it.
int tan_clock_listbox_shown = 0;
HBRUSH tan_background_brush = nullptr;
HBITMAP tan_dial = nullptr;
HFONT tan_title_font = nullptr, tan_normal_font = nullptr;
// Measured by tan_create_fonts and left as they are by tan_delete_fonts, so the layout can still
// compute with them after the fonts are gone.
int tan_title_font_height = 0, tan_normal_font_height = 0, tan_normal_font_width = 0;
// Client coordinates, all recomputed by tan_get_client_rects. Painting, clipping and context help
// read them, so they hold good only after a layout for the current size and mode.
RECT tan_analysis_rect{}, tan_control_rect{}, tan_meter_rect{}, tan_clock_listbox_rect{};
RECT tan_start_button_rect{}, tan_stop_button_rect{}, tan_show_paths_button_rect{};
int tan_background_active = 0, tan_printing = 0, tan_reload_pending = 0, tan_first_reg_perf = 1;
// The old percentage starts at -1, which differs from the starting 0 of tan_percent_done.
int tan_percent_done = 0, tan_old_percent_done = -1, tan_meter_state = 0;

namespace {

constexpr const char* kClass = "OVANTI_PRIMARY_TIMING_ANALYZER";
// The offsets in tan_get_client_rects count on this width: the buttons start at -143, -42 and 58
// from the middle, which leaves gaps of 16 and 15 pixels and ends at 143. A wider button needs new
// offsets.
constexpr int kButtonWidth = 85;
constexpr int kButtonHeight = 24;
// Height of the strip below the display. The meter takes 8 to 49 and the buttons 57 to 81 of its
// 89 pixels. The minimum window height in WM_GETMINMAXINFO repeats the 89 as a plain number, so
// the two must change together.
constexpr int kControlStrip = 89;
// Colour indexes for clr_c_sys_get_color. The window procedure's source has its own copies of
// both, which must keep the same values or the controls and the display will differ in colour.
constexpr int kBackground = 24;
constexpr int kText = 22;

// The entry with command 0 ends the list. tan_qls_attributes hands out a pointer to this array, so
// it has to stay static. The three entries with 1 in the fourth field are the mode commands, which
// set_menus also toggles.
const tlm_tool_desc tan_buttons[] = {
    {TAN_CMD_PRINT_NOW, "fprint", "TAN File Print", 0, WM_COMMAND, TAN_CMD_PRINT_NOW, 0},
    {TAN_CMD_SAVE_AS, "fsave", "TAN File Save Analysis As...", 0, WM_COMMAND, TAN_CMD_SAVE_AS, 0},
    {TAN_CMD_FIND, "find_text", "TAN Utilities Find Text...", 0, WM_COMMAND, TAN_CMD_FIND, 0},
    {TAN_CMD_DELAY_MATRIX, "dly_matrix", "TAN Analysis Delay Matrix", 1, WM_COMMAND, TAN_CMD_DELAY_MATRIX, 0},
    {TAN_CMD_SETUP_HOLD, "set_matrix", "TAN Analysis Setup/Hold Matrix", 1, WM_COMMAND, TAN_CMD_SETUP_HOLD, 0},
    {TAN_CMD_REG_PERF, "regis_perf", "TAN Analysis Registered Performance", 1, WM_COMMAND, TAN_CMD_REG_PERF, 0},
    {0, "", "", 0, 0, 0, 0},
};

pict_info* tan_icon_info = nullptr;
DWORD tan_last_yield_time = 0;

bool matrix_mode() { return tan_analysis_mode == DELAY_MATRIX || tan_analysis_mode == SETUP_HOLD_MATRIX; }

// Makes the control at 0,0; tan_resize_window gives it its real place later. For a child window
// the menu argument carries the control's id, which comes back in the low word of WM_COMMAND's
// wparam.
HWND make_control(HWND parent, const char* cls, const char* text, DWORD style, int cx, int cy, int id) {
  return CreateWindow(cls, text, WS_CHILD | style, 0, 0, cx, cy, parent,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), tan_current_instance, nullptr);
}

// A positive height asks for the height of the character cell, not of the letters alone. Weight 0
// leaves the choice to Windows, 400 is normal. The caller owns the font.
HFONT make_font(int height, int weight) {
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    PROOF_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
}

// Height of the text "Clock: " in the normal font (the clock line's caption).
int clock_caption_width(HWND window) {
  HDC dc = window != nullptr ? GetDC(window) : nullptr;
  // Without a device context the width is estimated: 7 characters at an average width of 6 give 42
  // pixels.
  if (dc == nullptr) return static_cast<int>(std::strlen("Clock: ")) * tan_normal_font_width;
  HGDIOBJ old = tan_normal_font != nullptr ? SelectObject(dc, tan_normal_font) : nullptr;
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT draws nothing; it sets the rectangle to the size the text would take.
  DrawText(dc, "Clock: ", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(window, dc);
  return r.right - r.left;
}

// The size comes from the constants, not from the rectangle. SWP_NOZORDER makes Windows ignore the
// null window passed as the insert position.
void place_button(HWND button, const RECT& r) {
  if (button != nullptr) SetWindowPos(button, nullptr, r.left, r.top, kButtonWidth, kButtonHeight, SWP_NOZORDER);
}

// Null unless the clock list has been subclassed; tan_end_windows takes this as the sign that
// there is something to restore.
WNDPROC tan_original_clock_listbox_proc = nullptr;

// The dropped list of a combo box asks the combo box itself for its colours, so the main window's
// WM_CTLCOLORLISTBOX case does not see that request. This procedure answers it and passes the
// other messages to the original one. The returned brush still belongs to tan_background_brush;
// Windows does not delete it.
LRESULT CALLBACK clock_listbox_proc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CTLCOLORLISTBOX) {
    HDC dc = reinterpret_cast<HDC>(wparam);
    SetBkColor(dc, clr_c_sys_get_color(dc, kBackground));
    SetTextColor(dc, clr_c_sys_get_color(dc, kText));
    return reinterpret_cast<LRESULT>(tan_background_brush);
  }
  return tan_original_clock_listbox_proc != nullptr
             ? CallWindowProc(tan_original_clock_listbox_proc, list, message, wparam, lparam)
             : DefWindowProc(list, message, wparam, lparam);
}

// The meter's share of a paint; true when painting is complete.
bool paint_meter(HDC dc, const RECT* update) {
  // A minimised window shows the icon in place of the meter, and true tells tan_paint that nothing
  // else is to be drawn. Idle, the first picture is shown; during a run the picture moves on when
  // its time has come, otherwise the same picture is drawn again with the current percentage.
  if (tan_window != nullptr && IsIconic(tan_window)) {
    if (tan_icon_info == nullptr) return true;
    if (!tan_running) {
      tan_icon_info->current = 0;
      ge_draw_pict(tan_icon_info, dc);
    } else if (ge_it_is_time_for_next(tan_icon_info)) {
      ge_draw_next_pict_percent_bar(tan_icon_info, dc, tan_percent_done);
      tan_old_percent_done = tan_percent_done;
    } else {
      ge_draw_pict_percent_bar(tan_icon_info, dc, tan_percent_done);
    }
    return true;
  }
  const int checked = ge_check_meter(dc, tan_meter_state, &tan_meter_rect, tan_percent_done, tan_old_percent_done, update);
  // A nonzero result moves the old percentage up to the new one, so the next check compares
  // against what was last handled. A result of 3 alone ends the paint; with the others tan_paint
  // goes on to the mode's display.
  if (checked != 0) tan_old_percent_done = tan_percent_done;
  return checked == 3;
}

}  // namespace

// --- Module entry points -------------------------------------------------------------------------

int tan_DllEntry() { return 1; }

// The record is cleared first, so fields not named here are zero. Each copy is bounded by the size
// of its target field.
int tan_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = TAN_MODULE_ID;
  record->version = 1;
  record->module_type = MAPP_TYPE_TIMING_ANALYZER;
  record->several_copies = 0;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  ge_strncpy(record->menu_text, "Timing &Analyzer", sizeof record->menu_text);
  ge_strncpy(record->prefix, "TAN", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "tan", sizeof record->bitmap_name);
  record->toolbar_buttons = tan_buttons;
  return 1;
}

int tan_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  tan_mdi_frame_window = frame;
  tan_mdi_client_window = client;
  tan_current_instance = instance;
  // Done before the batch-mode return, so messages have their texts there too.
  tan_register_string_table();
  if (ge_in_command_line_mode()) return 1;
  tan_register_resources(instance);
  WNDCLASS existing{};
  // A class that is already registered counts as success; registering it a second time would fail
  // and return 0.
  if (GetClassInfo(instance, kClass, &existing)) return 1;
  WNDCLASS wc{};
  // The two redraw styles repaint the whole window on a size change, which the centred layout
  // needs. Without CS_DBLCLKS the double-click cases of the window procedure would never be
  // reached.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = tan_window_procedure;
  wc.cbWndExtra = static_cast<int>(sizeof(std::intptr_t)) + 1;
  wc.hInstance = instance;
  wc.hIcon = ge_load_window_icon(instance, "icon0");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  return RegisterClass(&wc) != 0 ? 1 : 0;
}

// Opens the window with a height that fits the registered performance display. The fonts and the
// dial are made here just to be measured and are made again for the window itself during
// WM_CREATE.
HWND tan_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  tan_mdi_frame_window = frame;
  tan_mdi_client_window = client;
  tan_current_instance = instance;
  tan_create_fonts(frame);
  int dial_height = 0;
  tan_dial = LoadBitmap(instance, "dial");
  tan_bitmap_dimensions(tan_dial, &dial_height, nullptr);
  // With a dial of 100, a normal font of 16 and a title font of 32 pixels this gives 100 + 150 +
  // 52, plus the caption, the frame and the control strip. Multiplying before dividing keeps the
  // eighths.
  const int height = dial_height + 75 * tan_normal_font_height / 8 + 13 * tan_title_font_height / 8 +
                     GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) +
                     2 * GetSystemMetrics(SM_CYBORDER) + kControlStrip;
  // The measuring copies must go before WM_MDICREATE is sent: tan_begin_alloc_windows loads the
  // dial into the same variable and would lose this handle.
  tan_delete_fonts();
  if (tan_dial != nullptr) DeleteObject(tan_dial);
  tan_dial = nullptr;
  MDICREATESTRUCT create{};
  create.szClass = kClass;
  create.szTitle = "Timing Analyzer";
  create.hOwner = instance;
  create.x = static_cast<int>(CW_USEDEFAULT);
  create.y = static_cast<int>(CW_USEDEFAULT);
  create.cx = 351;
  create.cy = height;
  // SendMessage returns after WM_CREATE has been handled, so on_create has already set tan_window
  // to this handle. If no window could be made, the result is null and resets it. A handle may
  // also belong to a window whose start failed and which has a WM_CLOSE waiting.
  tan_window = reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
  return tan_window;
}

// --- Fonts, controls and layout -----------------------------------------------------------------------------------

int tan_create_fonts(HWND window) {
  // Without a device context the function reports the failure and returns 0 before touching the
  // fonts, so earlier ones stay in use.
  HDC dc = window != nullptr ? GetDC(window) : nullptr;
  if (dc == nullptr) {
    tan_message(TAN_S_NO_FONTS);
    return 0;
  }
  // Old fonts are deleted first, so the function can be called again. If one of the two new fonts
  // fails, the other stays in its variable for tan_delete_fonts, and the sizes keep their former
  // values.
  tan_delete_fonts();
  tan_title_font = make_font(tan_pixels_from_point(dc, 24), 0);
  tan_normal_font = make_font(tan_pixels_from_point(dc, 12), 400);
  int ok = tan_title_font != nullptr && tan_normal_font != nullptr;
  if (ok) {
    TEXTMETRIC tm{};
    HGDIOBJ old = SelectObject(dc, tan_normal_font);
    GetTextMetrics(dc, &tm);
    tan_normal_font_height = tm.tmHeight;
    tan_normal_font_width = tm.tmAveCharWidth;
    SelectObject(dc, tan_title_font);
    GetTextMetrics(dc, &tm);
    tan_title_font_height = tm.tmHeight;
    SelectObject(dc, old);
    // The list must be given the new font, as the one it was using has just been deleted. During
    // the measuring in tan_qls_entry there is no list yet.
    if (tan_clock_listbox != nullptr) SendMessage(tan_clock_listbox, WM_SETFONT, reinterpret_cast<WPARAM>(tan_normal_font), 0);
  }
  ReleaseDC(window, dc);
  if (!ok) tan_message(TAN_S_NO_FONTS);
  return ok;
}

void tan_delete_fonts() {
  if (tan_title_font != nullptr) DeleteObject(tan_title_font);
  if (tan_normal_font != nullptr) DeleteObject(tan_normal_font);
  tan_title_font = tan_normal_font = nullptr;
}

// Computes the whole layout from the client area, the mode and the font sizes, and moves no
// window. The fonts must have been made before, since the clock list depends on their measures.
void tan_get_client_rects(HWND window) {
  RECT c{};
  GetClientRect(window, &c);
  const int sbw = GetSystemMetrics(SM_CXVSCROLL), sbh = GetSystemMetrics(SM_CYHSCROLL);
  tan_analysis_rect = c;
  // In a matrix mode the scroll bars take their share. A client area of 351 by 400 with bars of 17
  // gives a display 335 wide and 294 high, one pixel of it under the vertical bar; the strip
  // starts at 294 + 17 = 311, which is again 89 from the bottom.
  if (matrix_mode()) {
    tan_analysis_rect.right = c.right - sbw + 1;
    tan_analysis_rect.bottom = c.bottom - sbh - kControlStrip;
  } else {
    tan_analysis_rect.bottom = c.bottom - kControlStrip;
  }
  tan_control_rect = RECT{c.left, tan_analysis_rect.bottom + (matrix_mode() ? sbh : 0), c.right, c.bottom};
  // The buttons are centred: in a strip 351 wide the middle is 175, so they start at 32, 133 and
  // 233.
  const int m = tan_control_rect.left + ((tan_control_rect.right - tan_control_rect.left) >> 1);
  const int top = tan_control_rect.bottom - 32;
  tan_start_button_rect = RECT{m - 143, top, m - 143 + kButtonWidth, top + kButtonHeight};
  tan_stop_button_rect = RECT{m - 42, top, m - 42 + kButtonWidth, top + kButtonHeight};
  tan_show_paths_button_rect = RECT{m + 58, top, m + 58 + kButtonWidth, top + kButtonHeight};
  const int caption = clock_caption_width(window);
  const int fw = tan_normal_font_width, fh = tan_normal_font_height;
  // Leaves room on the left for the caption and five average characters, and the same on the right
  // to stay centred.
  tan_clock_listbox_rect.left = tan_analysis_rect.left + 5 * fw + caption;
  tan_clock_listbox_rect.right = tan_analysis_rect.right - 5 * fw - caption;
  tan_clock_listbox_rect.top = tan_analysis_rect.top + 5 * tan_title_font_height / 4 + fh / 8;
  tan_clock_listbox_rect.bottom = tan_clock_listbox_rect.top + 3 * fh / 2;
  tan_meter_rect = RECT{tan_start_button_rect.left, tan_control_rect.top + 8, tan_show_paths_button_rect.right,
                        tan_control_rect.top + 49};
}

void tan_resize_window(HWND window) {
  if (window == nullptr) return;
  tan_get_client_rects(window);
  const RECT& a = tan_analysis_rect;
  // Places just the controls the mode shows. The others keep an outdated position until
  // tan_window_mode_changed calls this function again.
  if (matrix_mode()) {
    SetWindowPos(tan_vertical_scrollbar, nullptr, a.right, a.top - 1, GetSystemMetrics(SM_CXVSCROLL),
                 a.bottom - a.top + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(tan_horizontal_scrollbar, nullptr, a.left - 1, a.bottom, a.right - a.left + 2,
                 GetSystemMetrics(SM_CYHSCROLL), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const RECT& r = tan_clock_listbox_rect;
    // The height given to a drop-down combo box includes its opened list, hence five times the
    // line: a line of 24 pixels gives 120.
    SetWindowPos(tan_clock_listbox, nullptr, r.left, r.top, r.right - r.left, 5 * (r.bottom - r.top),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  place_button(tan_start_button, tan_start_button_rect);
  place_button(tan_stop_button, tan_stop_button_rect);
  place_button(tan_show_paths_button, tan_show_paths_button_rect);
}

// Makes the window's resources and controls, then the fonts, then the layout. On a failure it
// returns 0 and leaves what was made in the shared variables; tan_end_windows frees it when the
// window closes.
int tan_begin_alloc_windows(HWND window) {
  tan_icon_info = ge_init_pict_info("icon", 1, 0, tan_current_instance);
  tan_dial = LoadBitmap(tan_current_instance, "dial");
  tan_background_brush = CreateSolidBrush(clr_c_sys_get_color(nullptr, kBackground));
  tan_start_button = make_control(window, "Button", "&Start", WS_VISIBLE | BS_DEFPUSHBUTTON, kButtonWidth, kButtonHeight, TAN_CMD_START);
  tan_stop_button = make_control(window, "Button", "S&top", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, kButtonWidth, kButtonHeight, TAN_CMD_STOP);
  tan_show_paths_button = make_control(window, "Button", "&List Paths", WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON,
                                       kButtonWidth, kButtonHeight, TAN_CMD_LIST_PATHS);
  tan_vertical_scrollbar = make_control(window, "ScrollBar", "", WS_VISIBLE | SBS_VERT, GetSystemMetrics(SM_CXVSCROLL), 0, 4);
  tan_horizontal_scrollbar = make_control(window, "ScrollBar", "", WS_VISIBLE | SBS_HORZ, 0, GetSystemMetrics(SM_CYHSCROLL), 5);
  tan_clock_listbox = make_control(window, "ComboBox", "", WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, TAN_CMD_CLOCK_LIST);
  const bool made = tan_icon_info != nullptr && tan_dial != nullptr && tan_background_brush != nullptr &&
                    tan_start_button != nullptr && tan_stop_button != nullptr && tan_show_paths_button != nullptr &&
                    tan_vertical_scrollbar != nullptr && tan_horizontal_scrollbar != nullptr && tan_clock_listbox != nullptr;
  if (!made) return 0;
  // Done after the check, so the list is known to exist. The old procedure is kept for forwarding
  // and for the restore at the end.
  tan_original_clock_listbox_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(tan_clock_listbox, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(clock_listbox_proc)));
  for (HWND bar : {tan_vertical_scrollbar, tan_horizontal_scrollbar}) {
    // Both bars run from 0 to 1000 whatever the size of the matrix, so a position is a share of
    // the range and not a row or column number.
    SetScrollRange(bar, SB_CTL, 0, 1000, FALSE);
    SetScrollPos(bar, SB_CTL, 0, FALSE);
  }
  // The fonts come before the layout, which needs their sizes, and after the list, which is sent
  // the normal font.
  if (!tan_create_fonts(window)) return 0;
  tan_resize_window(window);
  return 1;
}

// Undoes tan_begin_alloc_windows, also after a partial start, and sets the handles to null so that
// later code does not use a destroyed control or deleted object.
void tan_end_windows() {
  ge_free_pict_info(&tan_icon_info);
  if (tan_dial != nullptr) DeleteObject(tan_dial);
  if (tan_background_brush != nullptr) DeleteObject(tan_background_brush);
  tan_dial = nullptr;
  tan_background_brush = nullptr;
  // The original procedure goes back before the list is destroyed, so its last messages do not
  // pass through the subclass, whose saved pointer is cleared next.
  if (tan_clock_listbox != nullptr && tan_original_clock_listbox_proc != nullptr)
    SetWindowLongPtr(tan_clock_listbox, GWL_WNDPROC, reinterpret_cast<std::intptr_t>(tan_original_clock_listbox_proc));
  tan_original_clock_listbox_proc = nullptr;
  for (HWND* control : {&tan_start_button, &tan_stop_button, &tan_show_paths_button, &tan_vertical_scrollbar,
                        &tan_horizontal_scrollbar, &tan_clock_listbox}) {
    if (*control != nullptr) DestroyWindow(*control);
    *control = nullptr;
  }
  tan_delete_fonts();
}

// --- Painting and drawing services ----------------------------------------------------------------------------

void tan_paint(HDC dc, const RECT* update) {
  // The meter belongs to the screen, so a print skips it and draws the mode's display alone.
  if (!tan_printing && paint_meter(dc, update)) return;
  if (tan_window != nullptr && IsIconic(tan_window)) return;
  if (tan_analysis_mode == REGISTERED_PERFORMANCE)
    tan_perf_paint(dc, update);
  else
    tan_matrix_paint(dc, update);
}

// The brush is made from the colour for this device context and deleted at once; the shared
// background brush is not used.
void tan_fill_background(HDC dc, const RECT& rect) {
  HBRUSH brush = CreateSolidBrush(clr_c_sys_get_color(dc, kBackground));
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

RECT tan_paint_area(const RECT* update) {
  RECT area = tan_analysis_rect;
  if (update != nullptr) {
    RECT grown = *update;
    // Grows the update area by one pixel to the right and below, then cuts it to the display: an
    // update from 10 to 20 becomes 10 to 21. With no overlap IntersectRect leaves an empty
    // rectangle; with no update rectangle the whole display is returned.
    ++grown.right, ++grown.bottom;
    IntersectRect(&area, &grown, &tan_analysis_rect);
  }
  return area;
}

// Gives a device context for drawing outside WM_PAINT, clipped to the display so that drawing
// cannot spill over the controls. On null the region is null too. A result that is not null must
// go back through tan_release_analysis_dc with its region.
HDC tan_get_analysis_dc(HRGN* region) {
  *region = nullptr;
  if (tan_window == nullptr || ge_in_command_line_mode()) return nullptr;
  HDC dc = GetDC(tan_window);
  if (dc == nullptr) return nullptr;
  SetTextColor(dc, clr_c_sys_get_color(dc, kText));
  SetBkColor(dc, clr_c_sys_get_color(dc, kBackground));
  *region = CreateRectRgnIndirect(&tan_analysis_rect);
  // Windows keeps its own copy of the clip region, so this one still has to be deleted by the
  // release function.
  SelectClipRgn(dc, *region);
  return dc;
}

void tan_release_analysis_dc(HDC dc, HRGN region) {
  if (dc == nullptr) return;
  SelectClipRgn(dc, nullptr);
  if (region != nullptr) DeleteObject(region);
  ReleaseDC(tan_window, dc);
}

// At 96 dots per inch 12 points give 16 pixels and 24 points give 32. The product comes first,
// since 12 / 72 would be 0.
int tan_pixels_from_point(HDC dc, int points) { return points * GetDeviceCaps(dc, LOGPIXELSY) / 72; }

void tan_bitmap_dimensions(HBITMAP bitmap, int* height, int* width) {
  BITMAP info{};
  // A null bitmap counts as 0 by 0, and either result pointer may be null.
  if (bitmap != nullptr) GetObject(bitmap, sizeof info, &info);
  if (height != nullptr) *height = bitmap != nullptr ? info.bmHeight : 0;
  if (width != nullptr) *width = bitmap != nullptr ? info.bmWidth : 0;
}

void tan_draw_bitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  int h = 0, w = 0;
  tan_bitmap_dimensions(bitmap, &h, &w);
  HDC memory = CreateCompatibleDC(dc);
  if (memory == nullptr) return;
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory context before that is deleted: it can be selected into one
  // context at a time and could not be deleted while still selected.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// --- Meter and yield -------------------------------------------------------------------------------------------

void tan_update_meter(int percent) {
  // The yield comes first and happens even when the percentage has not changed, so a long step
  // that keeps reporting the same value still lets messages through.
  tan_yield();
  tan_percent_done = percent;
  // 0 or less is idle, 1 to 99 running, 100 or more finished. The values are stored before the
  // window test, so they are right without a window as well.
  tan_meter_state = percent <= 0 ? GE_RUN_IDLE : percent < 100 ? GE_RUN_RUNNING : GE_RUN_FINISHED;
  if (tan_window == nullptr) return;
  if (IsIconic(tan_window))
    ge_update_icon(tan_window);
  else
    ge_update_meter(tan_window, &tan_meter_rect);
}

void tan_update_percent_done(long done, long total) {
  // Maps this part of the run onto 30 to 100: 50 of 200 gives 30 + 3500 / 200 = 47. A total of 0
  // would divide by zero, so the meter is left alone.
  if (total > 0) tan_update_meter(static_cast<int>(30 + 70 * done / total));
}

void tan_yield() {
  if (tan_window == nullptr) return;
  const DWORD now = GetTickCount();
  // At most one yield in about 100 milliseconds. The unsigned difference stays right when the tick
  // count wraps: from 0xFFFFFFF0 to 0x60 it is 0x70, or 112.
  if (static_cast<DWORD>(now - tan_last_yield_time) <= 100) return;
  // Stored before the send, so a nested call made while the frame handles the yield returns at
  // once unless another 100 milliseconds have passed.
  tan_last_yield_time = now;
  ge_send_message(tan_mdi_frame_window, TAN_QLSM_YIELD, 0, 0);
}

// The window's half of a mode switch: controls, layout and display.
void tan_window_mode_changed() {
  // Shows the mode's controls before laying them out, because the layout places just those, then
  // repaints at once. Both node lists are processed again with zero arguments for the new mode.
  if (tan_window == nullptr) return;
  const bool matrix = matrix_mode();
  ShowWindow(tan_vertical_scrollbar, matrix ? SW_SHOWNA : SW_HIDE);
  ShowWindow(tan_horizontal_scrollbar, matrix ? SW_SHOWNA : SW_HIDE);
  ShowWindow(tan_clock_listbox, matrix ? SW_HIDE : SW_SHOWNA);
  tan_resize_window(tan_window);
  InvalidateRect(tan_window, nullptr, TRUE);
  UpdateWindow(tan_window);
  tan_process_sources(0, 0);
  tan_process_destinations(0, 0);
  // The flag lets the delay display be set to 63 and back to 0 on the first switch to this mode
  // and not on later ones.
  if (tan_analysis_mode == REGISTERED_PERFORMANCE && tan_first_reg_perf) {
    tan_first_reg_perf = 0;
    tan_perf_set_delay(63);
    tan_perf_set_delay(0);
  }
}
