// The Floorplan Editor's module and windows: the entry points the shell
// calls, the window classes, the editor window (an MDI child) with its
// control panel, viewer, unassigned-node list, tool-tip and equation
// viewer, the layout of each, the device model of the chosen chip, the
// placement and scrolling of the view, the title and the settings, and the
// supervisor messages of the shell.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>
#include <sys/stat.h>

#include "aedw/aed_asg.h"
#include "aedw/aed_db.h"
#include "aedw/aed_ltbl.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_names.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_otbl.h"
#include "aedw/aed_rout.h"
#include "aedw/aed_wnd.h"
#include "genlib/app/ge_meter.h"
#include "genlib/ge_file.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_windows.h"

// Runs the editor as an MDI child of a host frame. aed_qls_init prepares tables, resources and
// window classes; aed_qls_entry then asks the MDI client for a window, and its WM_CREATE builds an
// aed_display with 32 child windows. The display id stored in the main window's extra bytes leads
// the window procedures back to that aed_display. Chip, assignment and design changes tear the
// model down with aed_delete_viewer_model and rebuild it with aed_init_viewer_window. The scroll
// functions derive the scroll bars from view_org, which the positioning code moves.
HWND aed_mdi_client_window = nullptr;
HINSTANCE aed_current_instance = nullptr;

namespace {

constexpr const char* kUnit = "aedroot";
constexpr const char* kMainClass = "Floorplan Editor";
constexpr const char* kPanelClass = "AED_CONTROL_PANEL";
constexpr const char* kViewerClass = "AED_VIEWER";
constexpr const char* kListClass = "AED_LIST_WINDOW";
constexpr const char* kBubbleClass = "AED_BUBBLE_WINDOW";
constexpr const char* kEqViewerClass = "AED_EQ_VIEWER_WINDOW";
// The shell keeps its record of the tool window in the first pointer of the
// window's extra bytes; the display id follows it.
constexpr int kDisplayWord = static_cast<int>(sizeof(void*));
// The id takes one 16-bit word after the pointer: with 8-byte pointers it lies at offset 8 and the
// window needs 10 extra bytes.
constexpr int kExtraBytes = kDisplayWord + 2;
// Child i of the control table gets the control id 16385 + i, which is how panel_proc recognises
// the chip box (16387) and the assignment box (16393).
constexpr int kFirstChildId = 16385;

// The viewer paint flag: a size message repositions the view only once a
// viewer has painted (shared by all viewers).
int viewer_painted = 0;

// A row whose cx is kDefault is created with size zero and gets its real size later from the
// layout code.
struct control_row {
  DWORD style;
  const char* cls;
  const char* caption;
  int x, y, cx, cy;
};

constexpr int kDefault = static_cast<int>(CW_USEDEFAULT);

// The row number is the child's identity everywhere: it indexes child_hwnd, forms the control id,
// and selects the parent, font and legend groups. A row inserted in the middle would shift all of
// these. A double ampersand in a caption shows as one.
const control_row kControls[31] = {
    {0, kPanelClass, "", 0, 0, kDefault, kDefault},
    {WS_HSCROLL | WS_VSCROLL, kViewerClass, "AED_VIEWER", 0, 0, kDefault, kDefault},
    {WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, "ComboBox", "", 85, 6, 236, 200},
    {0, "Static", "Chip Name:", 10, 12, 75, 15},
    {0, "Static", "Unassigned Nodes && Pins:", 400, 2, 150, 15},
    {0, "Static", "Selected Node(s) && Pin(s):", 300, 103, 200, 15},
    {WS_BORDER | SS_LEFTNOWORDWRAP, "Static", "<none>", 410, 120, 280, 25},
    {WS_BORDER | ES_READONLY, "Edit", "", 410, 120, 280, 25},
    {WS_VSCROLL | CBS_DROPDOWNLIST, "ComboBox", "", 410, 120, 280, 200},
    {WS_BORDER | WS_VSCROLL | WS_HSCROLL, kListClass, "", 400, 18, 300, 80},
    {0, "Static", "Color Legend", 15, 35, 80, 18},
    {0, "Static", "Unassigned", 41, 54, 120, 20},
    {0, "Static", "Unrouted", 41, 76, 120, 20},
    {0, "Static", "Moved", 41, 98, 120, 15},
    {0, "Static", "Nonassignable", 41, 120, 120, 20},
    {0, "Static", "Carry/Cascade Chains", 41, 113, 120, 30},
    {0, "Static", "Parallel Expanders", 41, 120, 120, 20},
    {0, "Static", "Row Spanline", 186, 77, 130, 19},
    {0, "Static", "Column Spanline", 186, 98, 130, 15},
    {0, "Static", "Local LAB Fan-Out Only", 186, 113, 130, 30},
    {0, "Static", "Device-Wide Fan-Out", 186, 54, 130, 20},
    {0, "Static", "Row && Col. Spanline/ Dedicated Input", 186, 47, 130, 30},
    {0, kEqViewerClass, "", 0, 0, kDefault, kDefault},
    {WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_SORT |
         LBS_NOTIFY,
     "Listbox", "", 400, 18, 300, 100},
    {WS_BORDER | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_NOTIFY, "Listbox", "", 400, 18, 300, 100},
    {WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_SORT |
         LBS_NOTIFY,
     "Listbox", "", 400, 18, 300, 100},
    {WS_DISABLED, "Button", "< Go To", 0, 0, 64, 20},
    {WS_DISABLED, "Button", "Go To >", 0, 0, 64, 20},
    {SS_CENTER, "Static", "Fan-In (0)", 0, 0, 80, 20},
    {SS_CENTER, "Static", "Equations (0)", 0, 0, 80, 20},
    {SS_CENTER, "Static", "Fan-Out (0)", 0, 0, 80, 20},
};

// The control panel's captions in its font: the captions and the legend,
// whose entries of one line (20 high or less) must not break.  The legend
// entries of one column do not overlap, so none erases the next.
constexpr int kPanelFontChildren[] = {3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// Uses the same index list that init_controls sends the panel font to, so the captions measured
// are ones shown in that font. Children 26 to 30 also receive the font but are not measured here.
std::vector<aed_caption_box> panel_captions() {
  std::vector<aed_caption_box> out;
  for (int i : kPanelFontChildren) out.push_back({kControls[i].caption, kControls[i].cx, kControls[i].cy});
  return out;
}

// The point of a mouse message: x and y as signed 16-bit numbers.
POINT point_of(LPARAM lparam) { return POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))}; }

// Window class names ignore case, hence strcasecmp. A null window or one whose class cannot be
// read matches nothing.
bool class_is(HWND window, const char* name) {
  char cls[101] = "";
  if (window == nullptr || GetClassName(window, cls, sizeof cls) == 0) return false;
  return strcasecmp(cls, name) == 0;
}

// A null display gives a null window; the index is not checked and must lie between 0 and 31.
HWND child(const aed_display* d, int index) { return d != nullptr ? d->child_hwnd[index] : nullptr; }

// Null for a window outside the editor and for a main window whose id is not stored yet or is
// already cleared, so callers that can run at those times test for it.
aed_display* display_of(HWND window) {
  const int id = aed_get_display_id_from_window(window);
  return id != 0 ? aed_get_display(id) : nullptr;
}

// Takes right and bottom as exclusive edges, so {0, 0, 100, 20} gives a window 100 by 20. A child
// that does not exist yet is skipped.
void move(HWND window, const RECT& r, BOOL repaint) {
  if (window != nullptr) MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

// --- Control panel ---------------------------------------------------------------------------

void resize_control_panel(HWND panel) {
  // A size message can reach the panel while its own children are still being created; child()
  // then gives null and the moves do nothing.
  aed_display* d = display_of(panel);
  if (d == nullptr) return;
  RECT c{};
  GetClientRect(panel, &c);
  // Only the width is passed on: the panel's height is fixed by aed_resize_editor_window.
  const aed_panel_layout l = aed_layout_control_panel(c.right - c.left);
  move(child(d, 9), l.list, TRUE);
  move(child(d, 4), l.list_caption, FALSE);
  move(child(d, 5), l.selection_caption, FALSE);
  move(child(d, 6), l.field[0], TRUE);
  move(child(d, 7), l.field[1], TRUE);
  move(child(d, 8), l.field[2], FALSE);
  for (int i : {2, 3}) ShowWindow(child(d, i), l.wide ? SW_SHOW : SW_HIDE);
  // The legend entries shown depend on the panel's width too, so they are chosen again after each
  // resize.
  aed_update_color_legend(aed_get_display_id_from_window(panel));
}

// Leaves the first entry of the sorted box selected. Selecting by message sends no CBN_SELCHANGE,
// so the caller has to set the current chip name and rebuild the model itself.
void fill_chip_box(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  HWND box = child(d, 2);
  SendMessage(box, CB_RESETCONTENT, 0, 0);
  // The buffer is both input and output: an empty name starts the walk, and each call replaces the
  // name with the next one. A zero result or an empty name ends it.
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  while (aed_get_next_chip(dsp_id, chip, sizeof chip) && chip[0] != '\0') {
    char device[33] = "";
    // A chip without a device is listed as "name (AUTO)", so each entry has the form that
    // selected_chip takes apart.
    if (!aed_get_device_of_chip(dsp_id, chip, device, sizeof device) || device[0] == '\0')
      ge_strncpy(device, "AUTO", sizeof device);
    const std::string entry = std::string(chip) + " (" + device + ")";
    SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  }
  SendMessage(box, CB_SETCURSEL, 0, 0);
}

// The chip name of the chip box's selected entry ("name (device)").
std::string selected_chip(const aed_display* d) {
  HWND box = child(d, 2);
  const LRESULT sel = SendMessage(box, CB_GETCURSEL, 0, 0);
  if (sel < 0) return "";
  // The 40 extra characters hold the longest suffix fill_chip_box adds: 32 for the device and 3
  // for the space and brackets.
  char text[AEDC_CHIP_NAME_SIZE + 40] = "";
  SendMessage(box, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
  std::string s = text;
  // Searches from the end, so a chip name that itself contains " (" survives: "a (b) (AUTO)" gives
  // "a (b)".
  const std::size_t open = s.rfind(" (");
  return open == std::string::npos ? s : s.substr(0, open);
}

// Serves both a new window and a new design. The chip box is filled first, its selection then
// becomes the current chip name, and only after that can aed_init_viewer_window run, since it
// reads that name.
void init_controls(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  // Falls back to the current assignments when no fit is available; it never switches a window to
  // the last compilation by itself.
  if (d->last_compilation) d->last_compilation = aed_is_fit_available("", nullptr) ? 1 : 0;
  for (int i : kPanelFontChildren) SendMessage(child(d, i), WM_SETFONT, reinterpret_cast<WPARAM>(aed_control_panel_font), 0);
  for (int i : {26, 27, 28, 29, 30})
    SendMessage(child(d, i), WM_SETFONT, reinterpret_cast<WPARAM>(aed_control_panel_font), 0);
  for (int i : {2, 6, 7, 8, 23, 24, 25})
    SendMessage(child(d, i), WM_SETFONT, reinterpret_cast<WPARAM>(aed_control_window_font), 0);
  SetWindowText(child(d, 7), "<none>");
  ShowWindow(child(d, 6), SW_SHOW);
  // Children 6, 7 and 8 are alternative forms of the selection field in the same place, so just
  // one starts visible. The equation viewer stays hidden until a resize shows it.
  for (int i : {7, 8, 22}) ShowWindow(child(d, i), SW_HIDE);
  fill_chip_box(dsp_id);
  aed_set_list_vertical_scroll(d);
  aed_set_list_horizontal_scroll(d);
  aed_set_current_chip_name(dsp_id, selected_chip(d).c_str());
  aed_init_viewer_window(dsp_id);
  aed_update_color_legend(dsp_id);
}

// --- Creation and destruction -------------------------------------------------------------------

int live_windows = 0;
// The picture a minimised window shows, while any window is open.
pict_info* aed_icon_pict_info = nullptr;

LRESULT create_main(HWND window) {
  // Id 0 means no display slot was free. Nothing has been allocated at that point, so refusing the
  // window needs no clean-up.
  const int id = aed_create_display_instance();
  if (id == 0) {
    aed_message(AED_S_NO_DISPLAY_SLOT);
    return -1;  // the MDI client gives no window
  }
  // Must come before the children are created: their procedures find the display through this
  // word, and messages reach them during CreateWindowEx.
  SetWindowWord(window, kDisplayWord, static_cast<WORD>(id));
  // The first window creates the icon picture and the menu text shared by all windows;
  // destroy_main releases them with the last one.
  if (live_windows++ == 0) {
    if (aed_icon_pict_info == nullptr) aed_icon_pict_info = ge_init_pict_info("icon", 0, 0, aed_current_instance);
    aed_full_screen_menu_str = new char[AED_FULL_SCREEN_TEXT_SIZE]();
  }
  aed_display* d = aed_get_display(id);
  d->main_hwnd = window;
  d->printing = 0;
  d->zoom_level = 4;
  const aed_settings s = aed_read_settings();
  d->view_type = s.view_type;
  d->moved_cell_gray = s.moved_cell_gray;
  d->show_routing = s.show_routing;
  d->view_equation = s.view_equation;
  d->last_compilation = aed_is_fit_available("", nullptr) ? 1 : 0;
  // The last compilation is shown at the start only if a fit is available and the settings ask for
  // it.
  if (!s.keep_last_compilation) d->last_compilation = 0;
  d->measure_label = aed_measure_pin_label;
  // The name table is built from the database id, so the database is opened first and, in
  // destroy_main, closed after the table.
  aed_open_names_db(&d->name_db_id);
  d->name_table_id = aed_create_unassigned_names_info(d->name_db_id);
  // Children 0 to 30 from the table, then the hidden tool-tip of the viewer.
  for (int i = 0; i < 31; ++i) {
    const control_row& c = kControls[i];
    // Children 0, 1 and 22 belong to the main window, 2 to 21 to the control panel, and 23 to 30
    // to the equation viewer. A parent must therefore stand before its children in the table.
    HWND parent = (i == 0 || i == 1 || i == 22) ? window : (i <= 21 ? d->child_hwnd[0] : d->child_hwnd[22]);
    const bool sized = c.cx == kDefault;
    d->child_hwnd[i] = CreateWindowEx(0, c.cls, c.caption, c.style | WS_CHILD | WS_VISIBLE, c.x, c.y, sized ? 0 : c.cx,
                                      sized ? 0 : c.cy, parent,
                                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kFirstChildId + i)),
                                      aed_current_instance, nullptr);
  }
  // Lacks WS_VISIBLE, so it starts hidden. Its parent is the viewer, which is where bubble_proc
  // sends the pointer moves.
  d->child_hwnd[31] = CreateWindowEx(0, kBubbleClass, "B-U-B-B-L-E- -W-I-N-D-O-W", WS_CHILD | WS_BORDER, 0, 0, 200, 20,
                                     d->child_hwnd[1], nullptr, aed_current_instance, nullptr);
  d->undo_db = aed_undo_db_create();
  aed_hist_init(id);
  // Builds the first chip's model, which aed_position_view and the equation reload below work on.
  init_controls(id);
  aed_position_view(id);
  aed_eqv_reload(id);
  ge_send_message(aed_mdi_frame_window, AED_QLSM_MDI_CHILD_CREATE, reinterpret_cast<WPARAM>(aed_current_instance),
                  reinterpret_cast<LPARAM>(window));
  // Goes through the normal command, and only now, because switching to full screen rearranges
  // children that must already exist.
  if (s.full_screen) SendMessage(window, WM_COMMAND, AED_CMD_FULL_SCREEN, 0);
  aed_set_menu_state(id);
  aed_set_title(id);
  return 0;
}

void destroy_main(HWND window) {
  const int id = aed_get_display_id_from_window(window);
  // A window refused by create_main has id 0 and was never counted, so it must not lower
  // live_windows.
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  // The model goes first because taking it down clears route lines in the name table, which is
  // deleted next. The undo record and the names database follow.
  aed_delete_viewer_model(id);
  if (d->name_table_id != nullptr) aed_delete_unassigned_names_info(d->name_table_id);
  d->name_table_id = nullptr;
  if (d->undo_db != nullptr) aed_undo_db_destroy(&d->undo_db);
  aed_close_names_db(d->name_db_id);
  // Destroying the control panel also destroys its children 2 to 21, so their stored handles are
  // dead when the loop reaches them; IsWindow skips those. The tool-tip goes with the viewer.
  for (int i = 0; i < 31; ++i)
    if (d->child_hwnd[i] != nullptr && IsWindow(d->child_hwnd[i])) DestroyWindow(d->child_hwnd[i]);
  // The two fit-zoom fonts belong to this display, unlike the module's shared aed_fonts.
  for (HFONT& f : d->fit_fonts)
    if (f != nullptr) DeleteObject(f);
  // Reads the display, so it has to come before aed_delete_display_instance.
  aed_write_settings(d);
  // Messages that still arrive now find id 0 and are ignored, instead of reaching a slot that has
  // been given up.
  SetWindowWord(window, kDisplayWord, 0);
  aed_delete_display_instance(id);
  if (--live_windows == 0) {
    ge_free_pict_info(&aed_icon_pict_info);
    delete[] aed_full_screen_menu_str;
    aed_full_screen_menu_str = nullptr;
  }
}

// --- Window procedures ------------------------------------------------------------------------------

void paint_window(HWND window) {
  // One BeginPaint and EndPaint pair serves three classes. The pair also validates the window;
  // without it Windows would keep sending WM_PAINT.
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  if (class_is(window, kViewerClass)) {
    aed_paint_viewer(window, dc, &ps.rcPaint);
  } else if (class_is(window, kPanelClass)) {
    aed_paint_control_panel(window, dc);
  } else if (class_is(window, kListClass)) {
    aed_paint_list_window(window, dc);
  }
  EndPaint(window, &ps);
}

// WM_SIZE and an accepted WM_SETTEXT break out of the switch so that DefMDIChildProc sees them
// too; it needs WM_SIZE to manage maximised children. An aed_internal_failure ends the message
// with 0 and does not pass into the window system.
LRESULT CALLBACK main_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_CREATE: return create_main(window);
      case WM_DESTROY:
        destroy_main(window);
        ge_send_message(aed_mdi_frame_window, AED_QLSM_MDI_CHILD_DESTROY,
                        reinterpret_cast<WPARAM>(aed_current_instance), reinterpret_cast<LPARAM>(window));
        return 0;
      case WM_SIZE:
        aed_resize_editor_window(window, LOWORD(lparam), HIWORD(lparam));
        break;
      case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lparam);
        // Accepts only titles with a hyphen. "Floorplan Editor - ..." from aed_set_title passes,
        // while a plain "Floorplan Editor" is dropped and the present title stays.
        if (text == nullptr || std::strchr(text, '-') == nullptr) return 0;
        break;
      }
      case WM_CLOSE:
        // Asks the frame and destroys nothing. The window goes when AED_QLSM_CLOSE arrives here,
        // which sends WM_MDIDESTROY to the client.
        ge_send_message(aed_mdi_frame_window, AED_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
        return 0;
      case WM_QUERYENDSESSION: return 1;
      case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        // Draws only while minimised; otherwise the empty paint just validates the window, whose
        // area is covered by its children.
        if (IsIconic(window) && aed_icon_pict_info != nullptr) ge_draw_pict(aed_icon_pict_info, dc);
        EndPaint(window, &ps);
        return 0;
      }
      case WM_KEYDOWN: {
        const aed_display* d = display_of(window);
        if (d == nullptr) return 0;
        HWND viewer = child(d, 1);
        // GetKeyState sets the high bit of a short while the key is down, so a pressed key reads
        // as negative.
        const bool control = GetKeyState(VK_CONTROL) < 0;
        switch (wparam) {
          case VK_ESCAPE:
            if (d->full_screen) aed_process_command(aed_get_display_id_from_window(window), AED_CMD_FULL_SCREEN);
            break;
          case VK_PRIOR:
          case VK_NEXT:
            // The page keys scroll vertically, and horizontally with Ctrl.
            SendMessage(viewer, control ? WM_HSCROLL : WM_VSCROLL, wparam == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0);
            break;
          case VK_HOME:
          case VK_END:
            // Home and End move to the left or right edge; with Ctrl the vertical position goes to
            // the top or bottom as well.
            SendMessage(viewer, WM_HSCROLL, wparam == VK_HOME ? SB_TOP : SB_BOTTOM, 0);
            if (control) SendMessage(viewer, WM_VSCROLL, wparam == VK_HOME ? SB_TOP : SB_BOTTOM, 0);
            break;
          default: break;
        }
        return 0;
      }
      case WM_COMMAND: aed_process_command(aed_get_display_id_from_window(window), LOWORD(wparam)); return 0;
      case WM_INITMENU:
        // The menu bar belongs to the frame and is shared by the MDI children, so only the active
        // one may set its state.
        if (reinterpret_cast<HWND>(SendMessage(aed_mdi_client_window, WM_MDIGETACTIVE, 0, 0)) == window) {
          aed_set_optional_menus(GetMenu(aed_mdi_frame_window));
          aed_set_menu_state(aed_get_display_id_from_window(window));
        }
        return 0;
      case WM_MDIACTIVATE:
        // lParam of WM_MDIACTIVATE is the window being activated. The frame thus gets 1 when this
        // window becomes active and 0 when it loses that place.
        ge_send_message(aed_mdi_frame_window, AED_QLSM_MDI_CHILD_ACTIVATE,
                        reinterpret_cast<HWND>(lparam) == window ? 1 : 0, reinterpret_cast<LPARAM>(window));
        return 0;
      case AED_QLSM_CLOSE:
        // When the print code takes a notification, nothing else happens to it here and 1 is
        // returned. The cases below that change the model ask the same question first.
        if (aed_print_hold_notification(window, message, wparam, lparam)) return 1;
        SendMessage(aed_mdi_client_window, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0); return 1;
      case AED_QLSM_QUERY_DESIGN_CHANGE:
      case AED_QLSM_CLOSE_QUERY: return 1;
      case AED_QLSM_VERSION_TEXT: return reinterpret_cast<LRESULT>("Floorplan Editor");
      case AED_QLSM_DESIGN_CHANGE: {
        if (aed_print_hold_notification(window, message, wparam, lparam)) return 1;
        const int id = aed_get_display_id_from_window(window);
        if (id != 0) aed_process_design_change(id);
        return 1;
      }
      case AED_QLSM_ISP_EDIT:
      case AED_QLSM_FIT_UPDATE: {
        if (aed_print_hold_notification(window, message, wparam, lparam)) return 1;
        const int id = aed_get_display_id_from_window(window);
        aed_display* d = id != 0 ? aed_get_display(id) : nullptr;
        if (d == nullptr) return 1;
        // A fit update reloads a last-compilation window, an assignment edit
        // a current-assignments one.
        if (message == AED_QLSM_ISP_EDIT && aed_load_assignments == 0 && aed_edit_display == id) {
          // The notice of this window's own edit: its model already shows it.
          aed_load_assignments = 1;
          // Id 0 belongs to no display, so exactly one notice is swallowed; the next assignment
          // edit reloads this window as usual.
          aed_edit_display = 0;
          return 1;
        }
        if ((message == AED_QLSM_FIT_UPDATE && !d->last_compilation) ||
            (message == AED_QLSM_ISP_EDIT && d->last_compilation))
          return 1;
        aed_process_isp_edit(id);
        return 1;
      }
      case AED_QLSM_NAMES_DB_UPDATE: {
        if (aed_print_hold_notification(window, message, wparam, lparam)) return 1;
        const int id = aed_get_display_id_from_window(window);
        // The message carries the id of the changed names database; a window working on another
        // one ignores it.
        if (id != 0 && aed_is_same_ndb(static_cast<int>(wparam), aed_get_display(id)->name_db_id))
          aed_process_names_update(id);
        return 1;
      }
      case AED_QLSM_HELP:
        aed_context_sensitive_help(window, LOWORD(wparam), POINT{LOWORD(lparam), HIWORD(lparam)});
        return 1;
      case AED_QLSM_FLOORPLAN_LOCATE: {
        const int id = aed_get_display_id_from_window(window);
        if (id != 0)
          aed_locate_with_text(id, reinterpret_cast<const char* const*>(lparam), LOWORD(wparam));
        return 1;
      }
      default: break;
    }
  } catch (const aed_internal_failure&) {
    return 0;
  }
  return DefMDIChildProc(window, message, wparam, lparam);
}

LRESULT CALLBACK panel_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: resize_control_panel(window); return 0;
    case WM_PAINT: paint_window(window); return 0;
    case WM_COMMAND:
      // LOWORD of wParam is the control id and HIWORD the notification code, so other notices from
      // the same box fall through.
      if (LOWORD(wparam) == kFirstChildId + 2 && HIWORD(wparam) == CBN_SELCHANGE) {
        const int id = aed_get_display_id_from_window(window);
        aed_display* d = aed_get_display(id);
        char current[AEDC_CHIP_NAME_SIZE] = "";
        aed_get_current_chip_name(id, current, sizeof current);
        const std::string chip = selected_chip(d);
        // Choosing the chip already shown does nothing while it has a model. Without one, as for a
        // chip on AUTO, the model is built again even for the same name.
        if (chip != current || d->db_id == nullptr) {
          // The old model is taken down while its chip is still the current one; only then does
          // the name change, and aed_init_viewer_window reads the new name.
          aed_delete_viewer_model(id);
          aed_set_current_chip_name(id, chip.c_str());
          aed_init_viewer_window(id);
          aed_position_view(id);
          InvalidateRect(child(d, 1), nullptr, TRUE);
          // The chip's assignments loaded anew rebuilt the unassigned list:
          // other names, none selected.  The list is drawn again from it,
          // its scroll range set for its new length.
          d->list_anchor = -1;
          aed_set_list_vertical_scroll(d);
          InvalidateRect(child(d, AEDC_CHILD_LIST), nullptr, TRUE);
          aed_update_color_legend(id);
          aed_eqv_reload(id);
          aed_set_title(id);
        }
      } else if (LOWORD(wparam) == kFirstChildId + 8 && HIWORD(wparam) == CBN_SELCHANGE) {
        aed_assignment_field_changed(aed_get_display_id_from_window(window));
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      const aed_display* d = display_of(window);
      const bool none_field = d != nullptr && reinterpret_cast<HWND>(lparam) == child(d, 6);
      SetBkColor(dc, none_field ? RGB(255, 255, 255) : RGB(192, 192, 192));
      return reinterpret_cast<LRESULT>(GetStockObject(none_field ? WHITE_BRUSH : LTGRAY_BRUSH));
    }
    // Passes the key to the main window, whose procedure holds the keyboard handling.
    case WM_KEYDOWN: return SendMessage(GetParent(window), WM_KEYDOWN, wparam, lparam);
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

LRESULT CALLBACK viewer_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_DESTROY: viewer_painted = 0; return 0;
      case WM_SIZE:
        // Before the first paint the size messages are skipped, since create_main positions the
        // view itself once the model is loaded.
        if (viewer_painted) aed_position_view(aed_get_display_id_from_window(window));
        return 0;
      case WM_PAINT:
        // Cleared during painting, so a size message that arrives meanwhile does not move the view
        // being drawn. If painting fails with an aed_internal_failure, it stays 0 until a paint
        // succeeds.
        viewer_painted = 0;
        paint_window(window);
        viewer_painted = 1;
        return 0;
      case WM_MOUSEACTIVATE:
        // Gives the focus to the MDI client, which passes it to its active child, so keys keep
        // arriving at main_proc after a click in the viewer.
        if (GetFocus() != window) SetFocus(aed_mdi_client_window);
        return DefWindowProc(window, message, wparam, lparam);
      case WM_KEYDOWN:
      case WM_COMMAND: return SendMessage(GetParent(window), message, wparam, lparam);
      // The scroll code is in the low word and the thumb position in the high word, so the
      // position arrives as a 16-bit number.
      case WM_HSCROLL: aed_scroll_horizontal_view(window, LOWORD(wparam), HIWORD(wparam)); return 0;
      case WM_VSCROLL: aed_scroll_vertical_view(window, LOWORD(wparam), HIWORD(wparam)); return 0;
      case WM_LBUTTONDOWN: aed_process_lbtn_down_in_viewer(window, LOWORD(wparam), point_of(lparam)); return 0;
      case WM_LBUTTONUP: aed_process_lbtn_up_in_viewer(window, LOWORD(wparam), point_of(lparam)); return 0;
      case WM_MOUSEMOVE: aed_track_mouse_move_in_viewer(window, LOWORD(wparam), point_of(lparam)); return 0;
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN: aed_process_rbtn_down_in_viewer(window, LOWORD(wparam), point_of(lparam)); return 0;
      case WM_TIMER: aed_process_timer_message(window, static_cast<int>(wparam)); return 0;
      // Arrives only because aed_qls_init registers this class with CS_DBLCLKS.
      case WM_LBUTTONDBLCLK: aed_process_lbtn_dblclk_message(window, wparam, lparam); return 0;
      default: break;
    }
  } catch (const aed_internal_failure&) {
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

LRESULT CALLBACK eq_viewer_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_SIZE: aed_resize_eq_viewer_window(window); return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        aed_paint_eq_viewer(window, dc);
        EndPaint(window, &ps);
        return 0;
      }
      // Commands of children 23 to 30 are handled here and are not passed to the main window,
      // unlike those reaching the viewer.
      case WM_COMMAND: return aed_eq_viewer_command(window, wparam, lparam);
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORBTN:
        SetBkColor(reinterpret_cast<HDC>(wparam), RGB(192, 192, 192));
        return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
      default: break;
    }
  } catch (const aed_internal_failure&) {
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// The tool-tip never takes the pointer from the viewer: its moves go on to it.
LRESULT CALLBACK bubble_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    aed_paint_bubble_window(window, dc);
    EndPaint(window, &ps);
    return 0;
  }
  if (message == WM_MOUSEMOVE) {
    POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
    HWND viewer = GetParent(window);
    // Converts through screen coordinates: with the tip's client area starting at (100, 50) in the
    // viewer, a move at (3, 4) becomes (103, 54). The message is posted, so the viewer handles it
    // after this procedure has returned.
    ClientToScreen(window, &p);
    ScreenToClient(viewer, &p);
    PostMessage(viewer, WM_MOUSEMOVE, wparam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

LRESULT CALLBACK list_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_PAINT: paint_window(window); return 0;
      // The list lies inside the control panel, so the main window is two parents up.
      case WM_KEYDOWN: return SendMessage(GetParent(GetParent(window)), WM_KEYDOWN, wparam, lparam);
      case WM_SIZE:
        // The visible part of the list has changed, so both scroll ranges are worked out again;
        // without a display there is nothing to scroll.
        if (aed_display* d = display_of(window)) {
          aed_set_list_vertical_scroll(d);
          aed_set_list_horizontal_scroll(d);
        }
        return 0;
      case WM_VSCROLL: aed_scroll_vertical_list(window, LOWORD(wparam), HIWORD(wparam)); return 0;
      case WM_HSCROLL: aed_scroll_horizontal_list(window, LOWORD(wparam), HIWORD(wparam)); return 0;
      case WM_LBUTTONDOWN:
      // A double click counts as one more press, so the second of two quick clicks is not lost.
      case WM_LBUTTONDBLCLK: aed_process_lbtn_down_in_list(window, LOWORD(wparam), point_of(lparam)); return 0;
      case WM_MOUSEMOVE: aed_track_mouse_move_in_list(window, LOWORD(wparam), point_of(lparam)); return 0;
      case WM_LBUTTONUP: {
        const POINT p = point_of(lparam);
        aed_process_lbtn_up_in_list(window, LOWORD(wparam), &p);
        return 0;
      }
      default: break;
    }
  } catch (const aed_internal_failure&) {
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// A class that is already registered counts as success, which lets aed_qls_init run more than once
// for the same instance.
bool register_class(HINSTANCE instance, const char* name, WNDPROC proc, UINT style, int extra, int background,
                    bool arrow) {
  WNDCLASS existing{};
  if (GetClassInfo(instance, name, &existing)) return true;
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hInstance = instance;
  // The tool-tip passes false and gets no class cursor, so DefWindowProc does not change the
  // pointer's shape over it.
  wc.hCursor = arrow ? LoadCursor(nullptr, IDC_ARROW) : nullptr;
  if (std::strcmp(name, kMainClass) == 0) wc.hIcon = ge_load_window_icon(instance, "icon");
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(background));
  wc.lpszClassName = name;
  return RegisterClass(&wc) != 0;
}

// The menu bar: the shell completes File, Options, Window and Help with
// its own items; Assign is the editor's own (the shell gives editors none).
void register_menu(HINSTANCE instance) {
  // Each MF_POPUP row opens a submenu that runs up to the row marked MF_END; MF_END on a popup row
  // marks the last one of the bar. A row added at the end of a submenu must take over that mark.
  // The key names after the tab are only text: the keys work through the accelerator table below.
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP, 0, "&File"},
                  {MF_STRING, AED_CMD_PRINT, "&Print...\tCtrl+P"},
                  {MF_STRING | MF_END, AED_CMD_PRINT_SETUP, "Print Set&up..."},
                  {MF_POPUP, 0, "&Edit"},
                  {MF_STRING, AED_CMD_UNDO, "&Undo\tCtrl+Z"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_CUT, "Cu&t\tCtrl+X"},
                  {MF_STRING, AED_CMD_COPY, "&Copy\tCtrl+C"},
                  {MF_STRING, AED_CMD_PASTE, "&Paste\tCtrl+V"},
                  {MF_STRING, AED_CMD_DELETE, "&Delete\tDel"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING | MF_END, AED_CMD_DEMOTE, "De&mote Assignments..."},
                  {MF_POPUP, 0, "&Layout"},
                  {MF_STRING, AED_CMD_DEVICE_VIEW, "&Device View"},
                  {MF_STRING, AED_CMD_LAB_VIEW, "&LAB View"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_CURRENT_ASSIGNMENTS, "&Current Assignments Floorplan"},
                  {MF_STRING, AED_CMD_LAST_COMPILATION, "Last Co&mpilation Floorplan"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_FULL_SCREEN, "&Full Screen"},
                  {MF_STRING | MF_END, AED_CMD_GRAY_MOVED_CELLS, "&Gray Moved Cells"},
                  {MF_POPUP, 0, "&View"},
                  {MF_STRING, AED_CMD_FIT, "&Fit in Window\tCtrl+W"},
                  {MF_STRING, AED_CMD_NORMAL_SIZE, "&Normal Size\tCtrl+1"},
                  {MF_STRING, AED_CMD_LARGEST_SIZE, "&Largest Size"},
                  {MF_STRING, AED_CMD_VIEW_EQUATIONS, "View &Equations"},
                  {MF_STRING, AED_CMD_ZOOM_IN, "Zoom &In\tCtrl+Space"},
                  {MF_STRING | MF_END, AED_CMD_ZOOM_OUT, "Zoom &Out\tCtrl+Shift+Space"},
                  {MF_POPUP, 0, "&Assign"},
                  {MF_STRING, AED_CMD_ASSIGN_DEVICE, "&Device..."},
                  {MF_STRING, AED_CMD_ASSIGN_PIN_LOC_CHIP, "&Pin/Location/Chip..."},
                  {MF_STRING, AED_CMD_ASSIGN_TIMING, "&Timing Requirements..."},
                  {MF_STRING, AED_CMD_ASSIGN_CLIQUE, "&Clique..."},
                  {MF_STRING, AED_CMD_ASSIGN_LOGIC_OPTIONS, "Logic &Options..."},
                  {MF_STRING, AED_CMD_ASSIGN_PROBE, "Pro&be..."},
                  {MF_STRING, AED_CMD_ASSIGN_CONNECTED_PINS, "Co&nnected Pins..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_ASSIGN_DEVICE_OPTIONS, "&Global Project Device Options..."},
                  {MF_STRING, AED_CMD_ASSIGN_GLOBAL_PARAMETERS, "G&lobal Project Parameters..."},
                  {MF_STRING, AED_CMD_ASSIGN_GLOBAL_TIMING, "Global Project Timing &Requirements..."},
                  {MF_STRING, AED_CMD_ASSIGN_GLOBAL_SYNTHESIS, "Global Project Logic &Synthesis..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_ASSIGN_IGNORE, "&Ignore Project Assignments..."},
                  {MF_STRING, AED_CMD_ASSIGN_CLEAR, "Cl&ear Project Assignments..."},
                  {MF_STRING, AED_CMD_ASSIGN_BACK_ANNOTATE, "Bac&k-Annotate Project..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING | MF_END, AED_CMD_CONVERT_OLD, "Convert Obsolete Assignment &Format"},
                  {MF_POPUP, 0, "&Utilities"},
                  {MF_STRING, AED_CMD_FIND_TEXT, "&Find Text..."},
                  {MF_STRING, AED_CMD_FIND_NODE, "Find &Node in Design File"},
                  {MF_STRING, AED_CMD_LOCATE_IN_FLOORPLAN, "Find Node in F&loorplan..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_FIND_NEXT, "Find Ne&xt\tF3"},
                  {MF_STRING, AED_CMD_FIND_PREVIOUS, "Find &Previous\tShift+F3"},
                  {MF_STRING, AED_CMD_FIND_LAST_EDIT, "Find Last &Edit"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_ROUTING_STATISTICS, "&Routing Statistics..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_TIMING_SOURCE, "Delay &Source"},
                  {MF_STRING, AED_CMD_TIMING_DESTINATION, "Delay &Target"},
                  {MF_STRING, AED_CMD_TIMING_CUTOFF, "Delay &Cut"},
                  {MF_STRING, AED_CMD_DELAY_ANALYSIS, "Delay Pre&dict"},
                  {MF_STRING | MF_END, AED_CMD_CLEAR_TIMING_NODES, "Delay Cle&ar"},
                  {MF_POPUP | MF_END, 0, "&Options"},
                  {MF_STRING, AED_CMD_SHOW_FAN_IN, "Show Node Fan-&In"},
                  {MF_STRING, AED_CMD_SHOW_FAN_OUT, "Show Node Fan-&Out"},
                  {MF_STRING | MF_END, AED_CMD_SHOW_PATH, "Show &Path"}});
  // A single popup whose items use the same command ids as the menu bar, so aed_process_command
  // treats them alike. No key names are shown here.
  MwRegisterMenu(instance, "aed_context_sensitive_menu",
                 {{MF_POPUP | MF_END, 0, "Floorplan"},
                  {MF_STRING, AED_CMD_UNDO, "&Undo"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_CUT, "Cu&t"},
                  {MF_STRING, AED_CMD_COPY, "&Copy"},
                  {MF_STRING, AED_CMD_PASTE, "&Paste"},
                  {MF_STRING, AED_CMD_DELETE, "&Delete"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_DEMOTE, "De&mote Assignments..."},
                  {MF_STRING, AED_CMD_ROUTING_STATISTICS, "&Routing Statistics..."},
                  {MF_STRING, AED_CMD_VIEW_EQUATIONS, "View &Equations"},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, AED_CMD_SHOW_FAN_IN, "Show Node Fan-&In"},
                  {MF_STRING, AED_CMD_SHOW_FAN_OUT, "Show Node Fan-&Out"},
                  {MF_STRING | MF_END, AED_CMD_SHOW_PATH, "Show P&ath"}});
  // Sends the commands of the menu items whose texts name these keys, so a changed key has to be
  // changed in both places. F3 and Shift+F3 are separate entries, as are Ctrl+Space and
  // Ctrl+Shift+Space.
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'Z', AED_CMD_UNDO},
                          {FVIRTKEY | FCONTROL, 'X', AED_CMD_CUT},
                          {FVIRTKEY | FCONTROL, 'C', AED_CMD_COPY},
                          {FVIRTKEY | FCONTROL, 'V', AED_CMD_PASTE},
                          {FVIRTKEY, VK_DELETE, AED_CMD_DELETE},
                          {FVIRTKEY | FCONTROL, 'P', AED_CMD_PRINT},
                          {FVIRTKEY, VK_F3, AED_CMD_FIND_NEXT},
                          {FVIRTKEY | FSHIFT, VK_F3, AED_CMD_FIND_PREVIOUS},
                          {FVIRTKEY | FCONTROL, 'W', AED_CMD_FIT},
                          {FVIRTKEY | FCONTROL, '1', AED_CMD_NORMAL_SIZE},
                          {FVIRTKEY | FCONTROL, VK_SPACE, AED_CMD_ZOOM_IN},
                          {FVIRTKEY | FCONTROL | FSHIFT, VK_SPACE, AED_CMD_ZOOM_OUT}});
}

// The buttons (command, picture, help text, toggle, message and its wParam).
const tlm_tool_desc kToolbar[] = {
    {AED_CMD_UNDO, "undo", "FED Edit Undo", 0, WM_COMMAND, AED_CMD_UNDO, 0},
    {AED_CMD_CUT, "cut", "FED Edit Cut", 0, WM_COMMAND, AED_CMD_CUT, 0},
    {AED_CMD_COPY, "copy", "FED Edit Copy", 0, WM_COMMAND, AED_CMD_COPY, 0},
    {AED_CMD_PASTE, "paste", "FED Edit Paste", 0, WM_COMMAND, AED_CMD_PASTE, 0},
    {20545, "find_text", "FED Utilities Find Text...", 0, WM_COMMAND, 20545, 0},
    {24711, "fprint", "FED File Print", 0, WM_COMMAND, 24711, 0},
    {AED_CMD_FIND_NODE_BUTTON, "find_node", "FED Utilities Find Node in Design File...", 0, WM_COMMAND,
     AED_CMD_FIND_NODE_BUTTON, 0},
    {24706, "find_fled", "FED Utilities Find Node in Floorplan...", 0, WM_COMMAND, 24706, 0},
    {0, "", "", 0, 0, 0, 0},
};

// The last row, with command 0, ends the list: aed_qls_attributes hands over just a pointer and no
// count.
const tlm_tool_desc kPalette[] = {
    {AED_CMD_ZOOM_IN, "zoom_in", "FED View Zoom In", 0, WM_COMMAND, AED_CMD_ZOOM_IN, 0},
    {AED_CMD_ZOOM_OUT, "zoom_out", "FED View Zoom Out", 0, WM_COMMAND, AED_CMD_ZOOM_OUT, 0},
    {AED_CMD_FIT, "view_fit", "FED View Fit In Window", 0, WM_COMMAND, AED_CMD_FIT, 0},
    {AED_CMD_CURRENT_ASSIGNMENTS, "cur_asgn", "FED Layout Current Assignments Floorplan", 1, WM_COMMAND,
     AED_CMD_CURRENT_ASSIGNMENTS, 0},
    {AED_CMD_LAST_COMPILATION, "lst_cmp", "FED Layout Last Compilation Floorplan", 1, WM_COMMAND,
     AED_CMD_LAST_COMPILATION, 0},
    {AED_CMD_SHOW_FAN_IN, "fan_in", "FED Options Show Node Fan-In", 1, WM_COMMAND, AED_CMD_SHOW_FAN_IN, 0},
    {AED_CMD_SHOW_FAN_OUT, "fan_out", "FED Options Show Node Fan-Out", 1, WM_COMMAND, AED_CMD_SHOW_FAN_OUT, 0},
    {AED_CMD_SHOW_PATH, "show_path", "FED Options Show Path", 1, WM_COMMAND, AED_CMD_SHOW_PATH, 0},
    {0, "", "", 0, 0, 0, 0},
};

}  // namespace

// Allocated with the first editor window and deleted with the last, so it is null while no window
// is open.
char* aed_full_screen_menu_str = nullptr;

// --- Module entry points -------------------------------------------------------------------------------

int aed_DllEntry() { return 1; }

int aed_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  // The record was cleared just before, so fields not set below are zero.
  record->module_id = 89;
  record->version = 1;
  record->module_type = 13;
  record->several_copies = 1;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  ge_strncpy(record->menu_text, "&Floorplan Editor", sizeof record->menu_text);
  ge_strncpy(record->prefix, "FED", sizeof record->prefix);
  ge_strncpy(record->bitmap_name, "aed", sizeof record->bitmap_name);
  // The record keeps pointers to these tables, which are static and therefore outlive the call.
  record->toolbar_buttons = kToolbar;
  record->palette_buttons = kPalette;
  return 1;
}

// Prepares everything a window needs, but opens none. The instance is stored first because the
// resource code loads from it. Returns 1 on success and 0 if a window class could not be
// registered.
int aed_qls_init(HWND frame, HWND client, HINSTANCE instance) {
  aed_mdi_frame_window = frame;
  aed_mdi_client_window = client;
  aed_current_instance = instance;
  aed_register_string_table();
  aed_display_init();
  // A module that starts again has no edit of an earlier window pending.
  aed_load_assignments = 1;
  aed_edit_display = 0;
  // The first viewer font tells whether the resources exist: a second start without an exit in
  // between keeps them and creates nothing twice.
  if (aed_fonts[0] == nullptr) {
    aed_create_resources();
    // Runs before the first window exists, because it deletes the panel font and puts another in
    // its place.
    aed_fit_control_panel_font(panel_captions());
  }
  aed_database_init(0);
  aed_names_init(0);
  aed_routing_init();
  // Command-line mode needs no menu or windows, but the tables and drawing resources above are
  // ready by now.
  if (ge_in_command_line_mode()) return 1;
  register_menu(instance);
  bool ok = register_class(instance, kMainClass, main_proc, CS_VREDRAW | CS_HREDRAW, kExtraBytes, LTGRAY_BRUSH, true);
  // The call stands to the left of the && so that each class is registered even if an earlier one
  // failed. Only the main class needs extra bytes, for the display id.
  ok = register_class(instance, kPanelClass, panel_proc, CS_VREDRAW | CS_HREDRAW, 0, LTGRAY_BRUSH, true) && ok;
  ok = register_class(instance, kViewerClass, viewer_proc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 0, LTGRAY_BRUSH,
                      true) && ok;
  ok = register_class(instance, kListClass, list_proc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 0, WHITE_BRUSH, true) && ok;
  ok = register_class(instance, kBubbleClass, bubble_proc, 0, 0, WHITE_BRUSH, false) && ok;
  ok = register_class(instance, kEqViewerClass, eq_viewer_proc, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 0, LTGRAY_BRUSH,
                      true) && ok;
  return ok ? 1 : 0;
}

// Opens one more editor window, sized to fill the client area. WM_CREATE runs inside the
// SendMessage, so the window is complete on return; the result is null when create_main refuses.
HWND aed_qls_entry(HWND frame, HWND client, HINSTANCE instance) {
  aed_mdi_frame_window = frame;
  aed_mdi_client_window = client;
  aed_current_instance = instance;
  RECT r{};
  GetClientRect(client, &r);
  MDICREATESTRUCT create{};
  create.szClass = kMainClass;
  create.szTitle = "Floorplan Editor";
  create.hOwner = instance;
  create.x = 0;
  create.y = 0;
  create.cx = r.right;
  create.cy = r.bottom;
  create.style = 0x46CF0000;
  return reinterpret_cast<HWND>(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

// Deletes fonts that the controls still refer to, so the editor windows should be gone by now. A
// later aed_qls_init creates the resources again.
int aed_qls_exit() {
  aed_free_resources();
  aed_routing_exit();
  return 1;
}

int aed_qls_debug(int value) {
  MessageBox(aed_mdi_frame_window, "Debug message", "AED", MB_ICONHAND);
  return value;
}

// --- Windows ------------------------------------------------------------------------------------------------

int aed_fit_file_exists() {
  char path[1024] = "";
  ge_get_src_path(path, ge_get_design_name(), "fit");
  struct stat st {};
  // An empty path counts as no file, and the file system is not asked about it.
  return path[0] != '\0' && ge_stat(path, &st) == 0 ? 1 : 0;
}

// Climbs to the main window by class: no step for itself, one for the panel, viewer and equation
// viewer, two for the list. The tool-tip is not among them and gives 0.
int aed_get_display_id_from_window(HWND window) {
  HWND main = nullptr;
  if (class_is(window, kMainClass))
    main = window;
  else if (class_is(window, kPanelClass) || class_is(window, kViewerClass) || class_is(window, kEqViewerClass))
    main = GetParent(window);
  else if (class_is(window, kListClass))
    main = GetParent(GetParent(window));
  // The class is checked before the extra word is read, because other classes have no such word.
  if (main == nullptr || !class_is(main, kMainClass)) return 0;
  const int id = GetWindowWord(main, kDisplayWord);
  // A cleared word or a number outside the display slots comes back as 0, the value callers take
  // as "no display".
  return id >= AED_FIRST_MEMBER && id < AED_MAX_DISPLAY_INSTANCES ? id : 0;
}

void aed_set_title(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  if (d->main_hwnd == nullptr) {
    aed_report_assertion_failed("dsp->main_hwnd != NULL", kUnit, __LINE__);
    return;
  }
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  aed_get_current_chip_name(dsp_id, chip, sizeof chip);
  int project_unsuccessful = 0, chip_unsuccessful = 0;
  const int project_fits = aed_is_fit_available("", &project_unsuccessful);
  // The chip's own result matters only in the last-compilation view; otherwise the flag stays 0
  // and the fit file is not looked up either.
  if (d->last_compilation) aed_is_fit_available(chip, &chip_unsuccessful);
  const std::string state =
      aed_title_state(d->last_compilation, project_fits, chip_unsuccessful, d->last_compilation && aed_fit_file_exists());
  // The hyphen is needed: main_proc drops a title without one.
  SetWindowText(d->main_hwnd, ("Floorplan Editor - " + state).c_str());
}

void aed_resize_editor_window(HWND main, int width, int height) {
  aed_display* d = display_of(main);
  if (d == nullptr) return;
  const aed_editor_layout l = aed_layout_editor(width, height, d->full_screen, d->view_equation);
  // In full screen the panel keeps its old place and the viewer takes the room. Otherwise the
  // panel spans the width at a fixed height of 150.
  if (!d->full_screen) {
    move(child(d, 0), RECT{0, 0, width, 150}, TRUE);
  }
  move(child(d, 1), l.viewer, TRUE);
  move(child(d, 22), l.eq_viewer, TRUE);
  ShowWindow(child(d, 22), d->view_equation ? SW_SHOW : SW_HIDE);
  aed_resize_eq_viewer_window(child(d, 22));
  // A new size places the view anew (centred), which also sets both scroll bars.
  aed_position_view(aed_get_display_id_from_window(main));
}

// Expects no model to be present: it stores a new line table without freeing an old one, so
// aed_delete_viewer_model comes first when a chip is replaced. Without a current chip it returns
// with no model made.
void aed_init_viewer_window(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  if (!aed_get_current_chip_name(dsp_id, chip, sizeof chip) || chip[0] == '\0') return;
  ge_set_hourglass();
  d->line_table = aed_graphics_table_create();
  char device[64] = "";
  const int known = aed_get_device_of_chip(dsp_id, chip, device, sizeof device);
  // A chip on AUTO, or with no known device, gets no database, so db_id stays null. Its line
  // table, assignments and routing names are still loaded.
  if (known && device[0] != '\0' && strcasecmp(device, "AUTO") != 0) {
    d->db_id = aed_create_database_instance(chip, device);
    if (d->db_id != nullptr) {
      // Set before the grid lines are added, so that they are taken from an object table already
      // in the chosen view.
      aed_object_table_set_view_type(d->db_id->object_table, d->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0);
      aed_graphics_table_add_grid_lines(d->line_table, d->db_id->object_table);
    }
  }
  aed_load_assignment_info(dsp_id, chip, 1);
  aed_load_routing_info_for_names(dsp_id);
  // Comes after the grid and routing lines have been loaded, so that the array is made from the
  // full table.
  aed_graphics_table_visible_line_array_create(d->line_table);
  // An edit recorded on the earlier model does not apply to the new one, so the undo record moves
  // on.
  if (d->undo_db != nullptr) aed_undo_db_advance_undo_info(d->undo_db);
  ge_unset_hourglass();
}

void aed_delete_viewer_model(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  // The tool-tip and the remembered object under the pointer refer to the model, so they are
  // dropped before it is deleted.
  aed_hide_bubble(d);
  aed_forget_pointed_object();
  aed_eqv_drop_equations(dsp_id);
  // Needs the database, so it comes before the database is deleted.
  aed_delete_assignment_info(dsp_id);
  if (d->db_id != nullptr) aed_delete_database_instance(d->db_id);
  // A null db_id is what the rest of the code tests to learn that there is no device model.
  d->db_id = nullptr;
  // The names outlive the model. Their route lines are cleared before the line table is destroyed,
  // so no name keeps a line from it.
  if (d->name_table_id != nullptr) aed_name_table_clear_all_route_lines(d->name_table_id);
  if (d->line_table != nullptr) aed_graphics_table_destroy(&d->line_table);
}

namespace {

// The text and type of every name the undo record refers to, so that the
// record can follow its names into a new name table.
struct undo_key {
  // Points into the undo record and is not owned here; it stays usable only while the record is
  // not advanced.
  aed_undo_node* node;
  std::string text;
  std::int32_t type;
};

// Looks at the current record only, and skips entries without a name. The text is copied because
// the name objects disappear with the old table.
std::vector<undo_key> undo_keys(aed_undo_db* undo) {
  std::vector<undo_key> keys;
  if (undo == nullptr) return keys;
  const aed_undo_info& info = undo->records[undo->current_index];
  if (info.entries == nullptr) return keys;
  for (aed_list_node<aed_undo_node>* n = info.entries->head; n != nullptr; n = n->next)
    if (n->data->name != nullptr) keys.push_back({n->data, aed_name_get_text(n->data->name), aed_name_get_type(n->data->name)});
  return keys;
}

}  // namespace

void aed_process_design_change(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  // Read before the model goes, since the mode is kept in the object table that is about to be
  // deleted.
  const int route_info = d->db_id != nullptr && aed_object_table_is_route_info_view_mode(d->db_id->object_table);
  aed_delete_viewer_model(dsp_id);
  if (d->name_table_id != nullptr) aed_delete_unassigned_names_info(d->name_table_id);
  d->name_table_id = nullptr;
  // The name table was built on this database, so it is deleted above before the database is
  // closed and opened again.
  aed_close_names_db(d->name_db_id);
  d->printing = 0;
  d->zoom_level = 4;
  aed_open_names_db(&d->name_db_id);
  d->name_table_id = aed_create_unassigned_names_info(d->name_db_id);
  // The recorded edit refers to names of the old design, which no longer exist.
  if (d->undo_db != nullptr) aed_undo_db_advance_undo_info(d->undo_db);
  // The controls of the new design: chip box, assignment field, list and the first chip's model.
  init_controls(dsp_id);
  aed_display_selected_assignments(dsp_id, nullptr, 1, nullptr);
  InvalidateRect(child(d, 9), nullptr, TRUE);
  UpdateWindow(child(d, 9));
  aed_position_view(dsp_id);
  aed_eqv_drop_equations(dsp_id);
  aed_eqv_reload(dsp_id);
  // The routing view returns only if the new device has rows and columns; otherwise the viewer is
  // simply painted again.
  if (route_info && d->db_id != nullptr && aed_db_device_has_row_col(d->db_id)) {
    aed_process_command(dsp_id, AED_CMD_SHOW_ROUTING_IN_FLOORPLAN);
  } else {
    InvalidateRect(child(d, 1), nullptr, TRUE);
    UpdateWindow(child(d, 1));
  }
  aed_update_color_legend(dsp_id);
  aed_set_menu_state(dsp_id);
  aed_set_title(dsp_id);
}

// Lighter than a full rebuild: the device database stays, while names, assignments and lines are
// made anew.
void aed_process_names_update(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  ge_set_hourglass();
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  // The chip stays the same; its name is needed again to reload the assignments.
  aed_get_current_chip_name(dsp_id, chip, sizeof chip);
  aed_hide_bubble(d);
  aed_forget_pointed_object();
  aed_eqv_drop_equations(dsp_id);
  if (d->name_table_id != nullptr) aed_name_table_clear_all_route_lines(d->name_table_id);
  if (d->line_table != nullptr) aed_graphics_table_destroy(&d->line_table);
  if (d->db_id != nullptr) aed_delete_assignment_info(dsp_id);
  // The undo record keeps its edit: its names are found again in the new table.
  std::vector<undo_key> keys = undo_keys(d->undo_db);
  // Replaces the name table, so the undo keys had to be collected just before.
  aed_init_list_window(dsp_id);
  d->line_table = aed_graphics_table_create();
  if (d->db_id != nullptr) aed_graphics_table_add_grid_lines(d->line_table, d->db_id->object_table);
  aed_load_assignment_info(dsp_id, chip, 0);
  aed_load_routing_info_for_names(dsp_id);
  aed_graphics_table_visible_line_array_create(d->line_table);
  bool all_found = true;
  for (undo_key& k : keys) {
    // Text and type together identify a name, and the undo entry is pointed at the matching object
    // in the new table.
    k.node->name = d->name_table_id != nullptr
                       ? aed_name_table_hash_table_lookup_by_text(d->name_table_id, k.text.c_str(), k.type)
                       : nullptr;
    all_found = all_found && k.node->name != nullptr;
  }
  // One missing name spoils the whole record, so it is given up rather than undone in part. With
  // no undo record there are no keys, all_found stays true and this call is not reached.
  if (!all_found) aed_undo_db_advance_undo_info(d->undo_db);
  aed_eqv_reload(dsp_id);
  InvalidateRect(child(d, 1), nullptr, TRUE);
  UpdateWindow(child(d, 1));
  InvalidateRect(child(d, 9), nullptr, TRUE);
  UpdateWindow(child(d, 9));
  aed_set_menu_state(dsp_id);
  ge_unset_hourglass();
}

// Returns the label's length in logical units at the display's zoom, or 4 when there is no font,
// text or device context.
int aed_measure_pin_label(const aed_display* d, const char* text, int vertical) {
  HFONT font = aed_map_get_font_handle(d, AED_FONT_PIN_TEXT, 0, vertical);
  if (font == nullptr || text == nullptr) return 4;
  // The viewer's own context, or the screen's before the viewer exists.
  HWND viewer = child(d, AEDC_CHILD_VIEWER);
  HDC dc = viewer != nullptr ? GetDC(viewer) : CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (dc == nullptr) return 4;
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
  // The font is shared, so it is taken out of the context before the context is given back.
  SelectObject(dc, old);
  if (viewer != nullptr)
    ReleaseDC(viewer, dc);
  else
    DeleteDC(dc);
  // Windows measures text as if it were horizontal, so cx is the length along the label for the
  // vertical font too.
  POINT width{extent.cx, 0};
  aed_map_physical_to_logical_pt(d, 0, &width);
  return width.x;
}

void aed_process_isp_edit(int dsp_id) {
  aed_display* d = aed_get_display(dsp_id);
  ge_set_hourglass();
  // The chip box anew, for the devices now assigned; the chip stays chosen
  // while it exists, else the first one is.
  const std::string chip = selected_chip(d);
  // Refilling selects the first entry, so the chip chosen before had to be read first.
  fill_chip_box(dsp_id);
  // CB_FINDSTRING matches the start of an entry. Adding " (" keeps "top" from matching "top2
  // (AUTO)" while leaving the device free to differ; -1 searches from the first entry.
  const LRESULT again = SendMessage(child(d, 2), CB_FINDSTRING, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>((chip + " (").c_str()));
  SendMessage(child(d, 2), CB_SETCURSEL, static_cast<WPARAM>(again >= 0 ? again : 0), 0);
  aed_set_current_chip_name(dsp_id, selected_chip(d).c_str());
  // The new object table may start in another mode, so the present one is remembered before the
  // model is deleted.
  const int route_info = d->db_id != nullptr && aed_object_table_is_route_info_view_mode(d->db_id->object_table);
  aed_delete_viewer_model(dsp_id);
  // The names anew: a dialog may have entered names the table has not seen.
  // The last edit, whose record names the old table's names, can no longer
  // be undone.
  if (d->undo_db != nullptr) aed_undo_db_advance_undo_info(d->undo_db);
  aed_init_list_window(dsp_id);
  aed_init_viewer_window(dsp_id);
  // The call is a toggle, so it is made only when the mode is off; otherwise it would switch the
  // routing view off again.
  if (route_info && d->db_id != nullptr && !aed_object_table_is_route_info_view_mode(d->db_id->object_table))
    aed_object_table_toggle_route_info_view_mode(dsp_id, d->db_id->object_table);
  aed_position_view(dsp_id);
  aed_update_color_legend(dsp_id);
  aed_update_selected_asgn_display(d);
  aed_eqv_reload(dsp_id);
  for (int i : {AEDC_CHILD_VIEWER, AEDC_CHILD_LIST}) {
    InvalidateRect(child(d, i), nullptr, TRUE);
    UpdateWindow(child(d, i));
  }
  aed_set_menu_state(dsp_id);
  aed_set_title(dsp_id);
  ge_unset_hourglass();
}

void aed_position_view(int dsp_id) {
  if (dsp_id == 0) return;
  aed_display* d = aed_get_display(dsp_id);
  if (d->db_id != nullptr) {
    GetClientRect(child(d, 1), &d->client_rect);
    // Measures the window anew and centres the view in it. Without a model the old origin stays.
    d->view_org = aed_centred_origin(d->client_rect, aed_view_screen_size(d));
  }
  // The scroll positions must match the centred origin before the shift below uses them as its
  // limits.
  aed_set_view_horizontal_scroll(dsp_id);
  aed_set_view_vertical_scroll(dsp_id);
  // The view is centred, then moved as far as its scroll range lets it so
  // that the most recently selected object lies in the middle: what a
  // locate or a choice in the list selects comes into the window.
  AEDS_OBJECT* latest = d->db_id != nullptr ? aed_peek_first_selected_rec_id(d->db_id) : nullptr;
  if (latest == nullptr) return;
  RECT p{};
  aed_get_physical_bounding_rect(d, latest, &p);
  const auto shift = [](int centre, int half, int position, int range) {
    // Limits the move to what the scroll range allows. With range 400, position 200, half width
    // 300 and an object centre at 650, the wish is 350 and the limits are -200 and 200, so the
    // view moves by 200.
    return std::clamp(centre - half, -position, range - position);
  };
  // Scrolling right by n moves the origin left by n, hence the subtraction.
  d->view_org.x -= shift((p.left + p.right) / 2, (d->client_rect.right - d->client_rect.left) / 2, d->hscroll_pos,
                         d->hscroll_range);
  d->view_org.y -= shift((p.top + p.bottom) / 2, (d->client_rect.bottom - d->client_rect.top) / 2, d->vscroll_pos,
                         d->vscroll_range);
  // The origin has moved, so range and position are worked out from it once more.
  aed_set_view_horizontal_scroll(dsp_id);
  aed_set_view_vertical_scroll(dsp_id);
}

void aed_set_view_horizontal_scroll(int dsp_id) {
  if (dsp_id == 0) return;
  aed_display* d = aed_get_display(dsp_id);
  const SIZE v = aed_view_screen_size(d);
  // Range and position are both derived from view_org. Code that changes the origin calls this
  // function afterwards to bring the bar into line.
  aed_scroll_state(d->db_id != nullptr, d->view_org.x, d->client_rect.right - d->client_rect.left, v.cx,
                   &d->hscroll_range, &d->hscroll_pos);
  // Range is set without redrawing and the position with it, so the bar is painted once.
  SetScrollRange(child(d, 1), SB_HORZ, 0, d->hscroll_range, FALSE);
  SetScrollPos(child(d, 1), SB_HORZ, d->hscroll_pos, TRUE);
}

void aed_set_view_vertical_scroll(int dsp_id) {
  if (dsp_id == 0) return;
  aed_display* d = aed_get_display(dsp_id);
  const SIZE v = aed_view_screen_size(d);
  // The vertical counterpart, working from view_org.y and the height of the client area.
  aed_scroll_state(d->db_id != nullptr, d->view_org.y, d->client_rect.bottom - d->client_rect.top, v.cy,
                   &d->vscroll_range, &d->vscroll_pos);
  SetScrollRange(child(d, 1), SB_VERT, 0, d->vscroll_range, FALSE);
  SetScrollPos(child(d, 1), SB_VERT, d->vscroll_pos, TRUE);
}

void aed_scroll_vertical_view(HWND viewer, int code, int position) {
  const int id = aed_get_display_id_from_window(viewer);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  const int dy = aed_scroll_delta(code, position, d->vscroll_pos, d->vscroll_range,
                                  d->client_rect.bottom - d->client_rect.top);
  // Zero means there is nothing to move, for example at the end of the range, and spares the
  // repaint.
  if (dy == 0) return;
  // The tip names what lay under the pointer before the view moved.
  aed_hide_bubble(d);
  aed_forget_pointed_object();
  // With dy = 20 an origin at 100 goes to 80, and the contents move up by 20.
  d->view_org.y -= dy;
  RECT r = d->client_rect;
  // The strip along the top does not scroll vertically, so it is left out of the moved area.
  r.top += d->top_strip_height;
  ScrollWindow(viewer, 0, -dy, &r, &r);
  aed_set_view_vertical_scroll(id);
  // Paints the uncovered band at once, with the new origin already in place.
  UpdateWindow(viewer);
  // Beside the strip, at its height, lies an area that ScrollWindow did not touch; it is repainted
  // whole so that it matches the new origin.
  if (d->top_strip_right < d->client_rect.right) {
    RECT rest{d->top_strip_right, 0, d->client_rect.right, d->top_strip_height};
    InvalidateRect(viewer, &rest, TRUE);
    UpdateWindow(viewer);
  }
}

void aed_scroll_horizontal_view(HWND viewer, int code, int position) {
  const int id = aed_get_display_id_from_window(viewer);
  if (id == 0) return;
  aed_display* d = aed_get_display(id);
  const int dx = aed_scroll_delta(code, position, d->hscroll_pos, d->hscroll_range,
                                  d->client_rect.right - d->client_rect.left);
  if (dx == 0) return;
  // The tip names what lay under the pointer before the view moved.
  aed_hide_bubble(d);
  aed_forget_pointed_object();
  // Works as in the vertical scroll: the origin goes against the direction of scrolling.
  d->view_org.x -= dx;
  RECT r = d->client_rect;
  // The strip along the left edge keeps its place during a horizontal scroll.
  r.left += d->left_strip_width;
  ScrollWindow(viewer, -dx, 0, &r, &r);
  aed_set_view_horizontal_scroll(id);
  UpdateWindow(viewer);
  if (d->left_strip_bottom < d->client_rect.bottom) {
    // The area below the left strip, as wide as the strip, was not scrolled and is painted again.
    RECT rest{0, d->left_strip_bottom, d->left_strip_width, d->client_rect.bottom};
    InvalidateRect(viewer, &rest, TRUE);
    UpdateWindow(viewer);
  }
}

void aed_update_color_legend(int dsp_id) {
  if (dsp_id == 0) return;
  aed_display* d = aed_get_display(dsp_id);
  HWND panel = child(d, 0);
  // Can be reached before the panel exists, and then there is no legend to update.
  if (panel == nullptr) return;
  RECT c{};
  GetClientRect(panel, &c);
  const bool has_model = d->db_id != nullptr;
  // has_model is tested before each question about the device, so a null db_id is never passed on.
  // A panel at least 441 wide is reported as wide to the legend code.
  const aed_legend_state s =
      aed_legend_entries(d->view_type, has_model, has_model && aed_db_device_has_row_col(d->db_id),
                         has_model && aed_is_chain_part(dsp_id), d->moved_cell_gray, c.right - c.left >= 441);
  // Children 10 to 21 are the legend captions, and s.shown uses the same numbers.
  for (int i = 10; i <= 21; ++i) ShowWindow(child(d, i), s.shown[i] ? SW_SHOW : SW_HIDE);
  // The captions are windows of their own; this area of the panel is invalidated so that what the
  // panel paints around them follows the new choice.
  RECT legend{10, 40, 320, 145};
  InvalidateRect(panel, &legend, TRUE);
}
