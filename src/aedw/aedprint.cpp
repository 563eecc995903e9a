// Printing a display's view: on one page at 25 to 100 percent or spread
// over a grid of 4 or 9 pages, in colour or black and white, with a page
// header on every page and a legend page if asked, in any number of
// copies.  The pages are painted by the screen's painting code on a
// temporary copy of the display record fitted to the page grid.
//
// While a job runs, the cancel dialog's message loop may deliver the
// shell's notifications; they would free the model the copy paints from,
// so they are held and delivered when the job has ended.  The black-and-
// white drawing set is put in place only while the copy paints a page, so
// that other windows repainting meanwhile keep their colours.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "aedw/aed_db.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_wnd.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_print.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"

// Settings live in one shared record, aed_print_info. aed_print fills it from the configuration,
// lets the dialog edit a private copy that goes back only on OK, runs the job and then writes the
// settings out again. The job opens a fresh printer DC, duplicates the display, fits the duplicate
// to the whole page grid and works out which rectangle of the fitted view each sheet shows. Each
// sheet then gets its own mapping before the screen's painter is called. The record owns the DC
// from loading to saving, so those two steps must stay paired.
aed_print_record aed_print_info;

namespace {

constexpr const char* kSection = "Floorplan Editor";
constexpr const char* kTemplate = "AED_PRINT_DLG";
constexpr int kPrinterText = 24720, kCopies = 24723, kOnePage = 24726, kMultiplePages = 24727;
constexpr int kScaleCombo = 24729, kPagesCombo = 24730, kColour = 24733, kBlackWhite = 24734;
constexpr int kHeader = 24736, kLegend = 24737;
const char* const kScales[] = {"25", "50", "75", "100"};
const char* const kPages[] = {"1", "4", "9"};

// The dialog edits this copy, so Cancel leaves aed_print_info as it was. Being static, it serves
// one open dialog at a time.
aed_print_record dialog_copy;
// The radio button in force, kept so that a second click on the same button does not reset the
// combo boxes again.
int page_mode = kOnePage;

// --- Held notifications ------------------------------------------------------------------------

struct held_message {
  // The four arguments are kept exactly as passed, so anything wparam or lparam points to must
  // live until the job has ended.
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
// Counts jobs rather than flagging one: messages are held while it is above zero, and only the
// outermost job's end delivers them.
int job_depth = 0;
std::vector<held_message> held;

void deliver_held() {
  std::vector<held_message> due;
  // The list is emptied before anything is sent. A handler may start another job and hold new
  // messages, and these must go into a fresh list instead of growing the one being walked.
  due.swap(held);
  // Messages go out in order of arrival. A window destroyed during the job is skipped by the
  // IsWindow test.
  for (const held_message& m : due)
    if (IsWindow(m.window)) SendMessage(m.window, m.message, m.wparam, m.lparam);
}

// Colour only while the copy paints.
struct monochrome_scope {
  explicit monochrome_scope(bool on) : on_(on) {
    if (on_) aed_use_color(0);
  }
  // Puts the colour set back however the block is left. It does not remember the earlier state, so
  // scopes must not be nested: the end of an inner one would bring colour back while the outer one
  // still paints.
  ~monochrome_scope() {
    if (on_) aed_use_color(1);
  }
  bool on_;
};

void register_template(HINSTANCE instance) {
  // One registration per instance is enough; a null instance is registered again on each call.
  static HINSTANCE done = nullptr;
  if (done == instance && instance != nullptr) return;
  done = instance;
  // Auto radio buttons move their own check mark within a group, and WS_GROUP on the first button
  // of each pair starts that group. The dialog procedure therefore only has to follow the choice
  // in its own data.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
  MwRegisterDialog(instance, kTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 236, 152, "Print"},
                   {{"STATIC", "Printer:", -1, SS_LEFT, 6, 6, 30, 8},
                    {"STATIC", "", kPrinterText, SS_LEFT, 38, 6, 190, 8},
                    {"STATIC", "&Copies:", -1, SS_LEFT, 6, 22, 30, 8},
                    {"EDIT", "1", kCopies, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 38, 20, 30, 12},
                    {"BUTTON", "Size", -1, BS_GROUPBOX, 6, 38, 112, 64},
                    {"BUTTON", "&One Page", kOnePage, kRadio | WS_GROUP, 12, 50, 50, 10},
                    {"COMBOBOX", "", kScaleCombo, kCombo, 66, 49, 36, 60},
                    {"STATIC", "%", -1, SS_LEFT, 104, 51, 10, 8},
                    {"BUTTON", "&Multiple Pages", kMultiplePages, kRadio, 12, 70, 60, 10},
                    {"COMBOBOX", "", kPagesCombo, kCombo, 76, 69, 28, 60},
                    {"BUTTON", "Output", -1, BS_GROUPBOX, 124, 38, 106, 64},
                    {"BUTTON", "Co&lor", kColour, kRadio | WS_GROUP, 130, 50, 90, 10},
                    {"BUTTON", "&Black && White", kBlackWhite, kRadio, 130, 64, 90, 10},
                    {"BUTTON", "Page &Header", kHeader, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 12, 110, 90, 10},
                    {"BUTTON", "Le&gend", kLegend, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 124, 90, 10},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 124, 110, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 180, 110, 50, 14}});
}

// The copies the edit holds: 1 or more, else 0.
int copies_of_text(const char* text) {
  // Accepts a whole number with optional blanks after it: "3 " gives 3, while "3x", an empty text
  // and "10000" give 0. A number too large for long is clamped by strtol and then fails the upper
  // limit.
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  if (end == text || end == nullptr || *end != '\0' || n < 1 || n > 9999) return 0;
  return static_cast<int>(n);
}

// Colour, header and legend are tracked click by click in dialog_copy, while copies, scale and
// pages are read from the controls at OK. Messages it does not handle return FALSE and get the
// default treatment.
std::intptr_t print_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    aed_print_get_print_info(&dialog_copy);
    aed_setup_print_dlg(dialog, &dialog_copy);
    // Must agree with the button that aed_setup_print_dlg has just checked, or the first click on
    // the other button would be ignored.
    page_mode = dialog_copy.pages > 1 ? kMultiplePages : kOnePage;
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wparam)) {
    case kOnePage:
      if (page_mode != kOnePage) {
        // The page combo is set back to "1" before it is disabled, because OK reads both combos
        // whatever the mode. Without this a 9 chosen earlier would still spread the print over
        // nine pages.
        SendDlgItemMessage(dialog, kPagesCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("1"));
        EnableWindow(GetDlgItem(dialog, kPagesCombo), FALSE);
        EnableWindow(GetDlgItem(dialog, kScaleCombo), TRUE);
        page_mode = kOnePage;
      }
      return TRUE;
    case kMultiplePages:
      if (page_mode != kMultiplePages) {
        // The counterpart for the scale: a print over several pages runs at 100 percent, so a 25
        // left in the disabled combo must not reach the record.
        SendDlgItemMessage(dialog, kScaleCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("100"));
        EnableWindow(GetDlgItem(dialog, kScaleCombo), FALSE);
        EnableWindow(GetDlgItem(dialog, kPagesCombo), TRUE);
        page_mode = kMultiplePages;
      }
      return TRUE;
    case kColour: dialog_copy.flags = static_cast<std::uint8_t>(dialog_copy.flags | AED_PRINT_COLOUR); return TRUE;
    case kBlackWhite: dialog_copy.flags = static_cast<std::uint8_t>(dialog_copy.flags & ~AED_PRINT_COLOUR); return TRUE;
    // The check box toggles itself on each click and the flag is toggled with it. The two stay in
    // step only because aed_setup_print_dlg started them equal; the legend works the same way.
    case kHeader: dialog_copy.flags = static_cast<std::uint8_t>(dialog_copy.flags ^ AED_PRINT_HEADER); return TRUE;
    case kLegend: dialog_copy.flags = static_cast<std::uint8_t>(dialog_copy.flags ^ AED_PRINT_LEGEND); return TRUE;
    case IDOK: {
      // The copies are read here, so that a number typed just before OK counts.
      char text[64] = "";
      GetDlgItemText(dialog, kCopies, text, sizeof text);
      const int copies = copies_of_text(text);
      // A bad number keeps the dialog open with the whole text selected, ready to be typed over.
      // Nothing has been stored in the shared record yet.
      if (copies == 0) {
        aed_message(AED_S_BAD_COPIES);
        SetFocus(GetDlgItem(dialog, kCopies));
        SendDlgItemMessage(dialog, kCopies, EM_SETSEL, 0, -1);
        return TRUE;
      }
      dialog_copy.copies = copies;
      GetDlgItemText(dialog, kScaleCombo, text, sizeof text);
      dialog_copy.scale = static_cast<std::int32_t>(std::strtoul(text, nullptr, 10));
      GetDlgItemText(dialog, kPagesCombo, text, sizeof text);
      dialog_copy.pages = static_cast<std::int32_t>(std::strtoul(text, nullptr, 10));
      // A combo without a selection gives an empty text, which converts to 0. That becomes 100
      // percent here, and one page below.
      if (dialog_copy.scale <= 0) dialog_copy.scale = 100;
      if (dialog_copy.pages <= 0) dialog_copy.pages = 1;
      aed_print_setup_print_info(&dialog_copy);
      EndDialog(dialog, 1);
      return TRUE;
    }
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

// --- Settings ----------------------------------------------------------------------------------

int aed_get_pages_per_row(int pages) {
  // Finds the side of the smallest square grid that holds the pages: 1 gives 1, 4 gives 2, 9 gives
  // 3. Anything above 9 is also held to 3.
  for (int n = 1; n <= 3; ++n)
    if (n * n >= pages) return n;
  return 3;
}

void aed_print_get_print_info(aed_print_record* out) { *out = aed_print_info; }

void aed_print_setup_print_info(const aed_print_record* in) { aed_print_info = *in; }

// Packs scale and page count into the one number stored as PRINT_SCALE. One page at 25, 50, 75 or
// 100 percent gives 0 to 3, so 75 gives 75 / 25 - 1 = 2; four pages give 4 and any other multiple
// gives 5. The scale is dropped for several pages.
int aed_print_scale_code(int scale, int pages) {
  if (pages == 4) return 4;
  if (pages > 1) return 5;
  return scale / 25 - 1;
}

void aed_print_apply_scale_code(int code, aed_print_record* r) {
  // Both fields get their defaults first, so code 3 and any unknown code from the configuration
  // end as one page at 100 percent.
  r->scale = 100;
  r->pages = 1;
  switch (code) {
    case 0: r->scale = 25; break;
    case 1: r->scale = 50; break;
    case 2: r->scale = 75; break;
    case 4: r->pages = 4; break;
    case 5: r->pages = 9; break;
    default: break;
  }
}

// The caller owns the DC and must delete it. If the driver refuses the current settings, the user
// is told and a second attempt is made with the driver's defaults; that may fail too, so the
// result can be null.
HDC aed_create_printer_dc() {
  DEVMODE mode{};
  prt_get_current_printer_devmode(&mode);
  const char* driver = prt_get_current_printer_driver();
  const char* device = prt_get_current_printer_type();
  const char* port = prt_get_current_printer_port();
  HDC dc = CreateDC(driver, device, port, &mode);
  if (dc != nullptr) return dc;
  aed_message(AED_S_PRINTER_REFUSED);
  return CreateDC(driver, device, port, nullptr);
}

void aed_initialize_print_info() {
  // Clears the DC handle without deleting it, so an earlier record must already have gone through
  // aed_save_print_info.
  aed_print_info = aed_print_record{};
  aed_print_info.dc = aed_create_printer_dc();
  aed_print_info.copies = 1;
  aed_print_info.scale = 100;
  aed_print_info.pages = 1;
  if (const char* v = ge_get_app_cfg(kSection, "PRINT_COPIES")) {
    int n = 1;
    // Unreadable text, zero and negative counts all fall back to one copy.
    if (std::sscanf(v, "%d", &n) != 1 || n < 1) n = 1;
    aed_print_info.copies = n;
  }
  if (const char* v = ge_get_app_cfg(kSection, "PRINT_SCALE")) {
    int code = 3;
    if (std::sscanf(v, "%d", &code) == 1) aed_print_apply_scale_code(code, &aed_print_info);
  }
  if (const char* v = ge_get_app_cfg(kSection, "PRINT_PAGE_HEADER"); v != nullptr && strcasecmp(v, "ON") == 0)
    aed_print_info.flags = static_cast<std::uint8_t>(aed_print_info.flags | AED_PRINT_HEADER);
  if (const char* v = ge_get_app_cfg(kSection, "FLED_PRINT_LEGEND"); v != nullptr && strcasecmp(v, "ON") == 0)
    aed_print_info.flags = static_cast<std::uint8_t>(aed_print_info.flags | AED_PRINT_LEGEND);
}

// Ends the life of the record's DC and stores the settings. The colour choice is not among them:
// loading starts with the flag clear, and the dialog sets it from the printer's capabilities.
void aed_save_print_info() {
  if (aed_print_info.dc != nullptr) {
    DeleteDC(aed_print_info.dc);
    // Cleared so that no later call uses or deletes the released handle.
    aed_print_info.dc = nullptr;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%d", aed_print_info.copies);
  ge_put_app_cfg(kSection, "PRINT_COPIES", text);
  std::snprintf(text, sizeof text, "%d", aed_print_scale_code(aed_print_info.scale, aed_print_info.pages));
  ge_put_app_cfg(kSection, "PRINT_SCALE", text);
  ge_put_app_cfg(kSection, "PRINT_PAGE_HEADER", (aed_print_info.flags & AED_PRINT_HEADER) != 0 ? "ON" : "OFF");
  ge_put_app_cfg(kSection, "FLED_PRINT_LEGEND", (aed_print_info.flags & AED_PRINT_LEGEND) != 0 ? "ON" : "OFF");
}

// --- The dialog ---------------------------------------------------------------------------------

void aed_print_get_printer(char* buffer, int size) {
  const char* type = prt_get_current_printer_type();
  const char* port = prt_get_current_printer_port();
  // Null names are replaced by empty strings, since passing null for %s is undefined.
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s on %s", type != nullptr ? type : "",
                port != nullptr ? port : "");
}

// Fills the controls from the record and may also change it, setting the colour flag for a printer
// that reports more than two colours. The radio buttons are checked after that, so they show the
// final flag.
void aed_setup_print_dlg(HWND dialog, aed_print_record* r) {
  char printer[1025] = "";
  aed_print_get_printer(printer, sizeof printer);
  SetDlgItemText(dialog, kPrinterText, printer);
  char text[32];
  SendDlgItemMessage(dialog, kScaleCombo, CB_RESETCONTENT, 0, 0);
  for (const char* s : kScales) SendDlgItemMessage(dialog, kScaleCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  std::snprintf(text, sizeof text, "%d", r->scale);
  SendDlgItemMessage(dialog, kScaleCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  SendDlgItemMessage(dialog, kPagesCombo, CB_RESETCONTENT, 0, 0);
  for (const char* p : kPages) SendDlgItemMessage(dialog, kPagesCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
  std::snprintf(text, sizeof text, "%d", r->pages);
  SendDlgItemMessage(dialog, kPagesCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  CheckDlgButton(dialog, kOnePage, r->pages == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kMultiplePages, r->pages > 1 ? BST_CHECKED : BST_UNCHECKED);
  if (r->dc != nullptr && GetDeviceCaps(r->dc, NUMCOLORS) > 2)
    r->flags = static_cast<std::uint8_t>(r->flags | AED_PRINT_COLOUR);
  CheckDlgButton(dialog, kBlackWhite, (r->flags & AED_PRINT_COLOUR) == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kColour, (r->flags & AED_PRINT_COLOUR) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kHeader, (r->flags & AED_PRINT_HEADER) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, kLegend, (r->flags & AED_PRINT_LEGEND) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // Only the combo of the active mode is enabled, the same rule the radio buttons follow later.
  EnableWindow(GetDlgItem(dialog, kScaleCombo), r->pages == 1);
  EnableWindow(GetDlgItem(dialog, kPagesCombo), r->pages > 1);
  // The copies in force, so that OK without an edit keeps them.
  std::snprintf(text, sizeof text, "%d", r->copies);
  SetDlgItemText(dialog, kCopies, text);
}

int aed_print_dialog(HWND) {
  register_template(aed_current_instance);
  // Only OK gives 1; Cancel and a dialog that could not be opened both count as no. The owner is
  // the frame window, not the window passed in.
  return ge_dialog_box_param(aed_current_instance, kTemplate, aed_mdi_frame_window, print_dlg_proc, 0) == 1 ? 1 : 0;
}

// --- Page mapping ---------------------------------------------------------------------------------

void aed_print_compute_viewport_org(aed_display* copy, HDC dc, const RECT& page, int width, int height) {
  const int s = aed_print_info.scale;
  RECT scaled{page.left * s / 100, page.top * s / 100, page.right * s / 100, page.bottom * s / 100};
  POINT corners[2] = {{scaled.left, scaled.top}, {scaled.right, scaled.bottom}};
  // Converts through the window origin and extents that aed_print_set_extent has just set, so this
  // must run after them and while the viewport origin is still 0, 0.
  LPtoDP(dc, corners, 2);
  const int dw = corners[1].x - corners[0].x, dh = corners[1].y - corners[0].y;
  copy->view_org = POINT{0, 0};
  if (s < 100) {
    if (width > dw) copy->view_org.x = (width - dw) / 2;
    if (height > dh) copy->view_org.y = (height - dh) / 2;
  }
  SetViewportOrgEx(dc, copy->view_org.x, copy->view_org.y, nullptr);
}

// On entry view_org holds the printer's unprintable margin, which is taken off both sides of the
// sheet; on return it holds the new viewport origin. Callers must therefore put the margin back
// before each call. The scale comes from aed_print_info, not from a parameter.
void aed_print_set_extent(aed_display* copy, HDC dc, const RECT& page) {
  const int s = aed_print_info.scale;
  const int cw = copy->client_rect.right - copy->client_rect.left;
  const int ch = copy->client_rect.bottom - copy->client_rect.top;
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowOrgEx(dc, page.left, page.top, nullptr);
  // In MM_ISOTROPIC the window extent has to be set before the viewport extent, because GDI
  // shrinks the viewport to keep both axes equal according to the window extent in force.
  SetWindowExtEx(dc, page.right - page.left, page.bottom - page.top, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, (cw - 2 * copy->view_org.x) * s / 100 - 1, (ch - 2 * copy->view_org.y) * s / 100 - 1, nullptr);
  aed_print_compute_viewport_org(copy, dc, page, cw, ch);
}

// Cuts the fitted view into n by n steps with the proportions of the printable area. The tighter
// direction sets the step and the other follows from the ratio, with its spare room split evenly
// on both sides.
aed_page_grid aed_print_get_page_dimensions(int view_width, int view_height, int height_limited, int n, int pw,
                                            int ph, int ox, int oy, int header) {
  aed_page_grid g{};
  g.columns = g.rows = n;
  const int w = pw - 2 * ox;
  const int h = ph - 2 * oy - header;
  // Without printable room the steps stay 0, which also avoids dividing by w or h below.
  if (w <= 0 || h <= 0) return g;
  if (!height_limited) {
    // Rounded up so that n steps cover the whole view: a width of 1000 over 3 pages gives 333,
    // which reaches only 999, so the step becomes 334.
    g.step_x = view_width / n;
    while (g.step_x * n < view_width) ++g.step_x;
    g.step_y = g.step_x * h / w;
    g.offset_x = 0;
    // Equals half of what the grid exceeds the view by. With n = 2, a step of 400 and a view
    // height of 600 it is 400 - 300 = 100, so the grid runs from -100 to 700 and leaves 100 free
    // above and below.
    g.offset_y = g.step_y - (view_height - (n - 2) * g.step_y) / 2;
  } else {
    g.step_y = view_height / n;
    while (g.step_y * n < view_height) ++g.step_y;
    g.step_x = g.step_y * w / h;
    g.offset_y = 0;
    g.offset_x = g.step_x - (view_width - (n - 2) * g.step_x) / 2;
  }
  return g;
}

// Number 0 only measures: the text height comes back in the high word, so a height of 40 returns
// 40 << 16. Any other number draws the header with that page number.
std::uint32_t aed_print_page_header(int dsp_id, HDC dc, int number) {
  char chip[1025] = "";
  aed_get_current_chip_name(dsp_id, chip, sizeof chip);
  // Leaves the DC in MM_TEXT with both origins at 0, so a page's own mapping must be set after its
  // header is drawn.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEVICE_DEFAULT_FONT));
  std::uint32_t result = 0;
  if (number == 0) {
    SIZE s{};
    GetTextExtentPoint32(dc, chip, static_cast<int>(std::strlen(chip)), &s);
    POINT p{0, s.cy};
    LPtoDP(dc, &p, 1);
    result = static_cast<std::uint32_t>(p.y) << 16;
  } else {
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    result = prt_draw_page_header(dc, 1, 1, chip, number);
  }
  SelectObject(dc, old);
  return result;
}

// --- The printed legend ------------------------------------------------------------------------------

void aed_draw_legend(int dsp_id, HDC dc) {
  // Draws in a space of 310 by 105 units, which the caller maps to the paper. Labels are written
  // only for a display marked as printing; otherwise just the boxes appear.
  AED_ASSERT(dsp_id != 0, "dsp_id != 0", "aedprint");
  const aed_display* d = aed_get_display(dsp_id);
  const bool row_col = d->db_id != nullptr && aed_db_device_has_row_col(d->db_id);
  HGDIOBJ old_font = SelectObject(dc, aed_legend_font);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, 0, 0, 310, 105);
  SetBkMode(dc, TRANSPARENT);
  for (const aed_legend_box& b : aed_legend_boxes(d->view_type, row_col, d->moved_cell_gray, 1)) {
    HGDIOBJ pen = SelectObject(dc, aed_pens[1]);
    SelectObject(dc, aed_brushes[b.brush_index]);
    Rectangle(dc, b.x, b.y, b.x + 15, b.y + 10);
    SelectObject(dc, pen);
    // The box is 15 wide, so x + 7 is its middle; the line starts 5 above the top edge and runs
    // down to half the height.
    if (b.chain_line) {
      HGDIOBJ p = SelectObject(dc, aed_chain_pen);
      MoveToEx(dc, b.x + 7, b.y - 5, nullptr);
      LineTo(dc, b.x + 7, b.y + 5);
      SelectObject(dc, p);
    }
    if (!d->printing) continue;
    std::vector<std::string> label;
    switch (b.brush_index) {
      // Brush 1 serves three entries: with a chain line the label depends on the part, without one
      // it stands for unassigned.
      case 1: label = {b.chain_line ? (aed_is_chain_part(dsp_id) ? "Carry/Cascade Chains" : "Parallel Expanders")
                                    : "Unassigned"};
        break;
      case 6: label = {"Unrouted"}; break;
      case 3: label = {"Moved"}; break;
      case 9:
        label = row_col ? std::vector<std::string>{"Row & Col. Spanline/", "Dedicated Input"}
                        : std::vector<std::string>{"Device-Wide Fan-Out"};
        break;
      case 8: label = {"Row Spanline"}; break;
      case 5: label = {"Column Spanline"}; break;
      case 7: label = {"Local LAB Fan-Out Only"}; break;
      case 2: label = {"Nonassignable"}; break;
      default: break;
    }
    // Two lines are placed at -3 and +5 around the box, a single line at +1. An index without a
    // label leaves the box bare.
    if (label.size() == 2) {
      TextOut(dc, b.x + 21, b.y - 3, label[0].c_str(), static_cast<int>(label[0].size()));
      TextOut(dc, b.x + 21, b.y + 5, label[1].c_str(), static_cast<int>(label[1].size()));
    } else if (label.size() == 1) {
      TextOut(dc, b.x + 21, b.y + 1, label[0].c_str(), static_cast<int>(label[0].size()));
    }
  }
  // Puts the caller's brush and font back, so none of the shared drawing objects stays selected in
  // the DC.
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
}

// --- The job -----------------------------------------------------------------------------------------

int aed_print_drawing(int dsp_id, aed_print_record* r) {
  // Takes a display slot for the copy and gives it back at the end; aed_do_print has made sure one
  // is free. Returns the result of the last page's NEWFRAME, negative on failure.
  HDC dc = r->dc;
  const int copy_id = aed_duplicate_display_instance(dsp_id);
  aed_display* copy = aed_get_display(copy_id);
  copy->printing = 1;
  // The copy fits with fonts of its own: the window's stay the window's.
  copy->fit_fonts[0] = copy->fit_fonts[1] = nullptr;
  POINT size{}, offset{};
  Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size);
  Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset);
  int pw = size.x, ph = size.y;
  const int ox = offset.x, oy = offset.y;
  const int n = aed_get_pages_per_row(r->pages);
  RECT view{};
  aed_get_view_bounding_rect(copy->db_id, copy->view_type == AEDC_DSP_DEVICE_VIEW ? 1 : 0, &view);
  int header = 0;
  if ((r->flags & AED_PRINT_HEADER) != 0) {
    // The measuring call returns the height in the high word; one more unit separates header and
    // drawing. From here ph is the sheet height without the header.
    header = static_cast<int>(aed_print_page_header(copy_id, dc, 0) >> 16) + 1;
    ph -= header;
  }
  copy->view_org = POINT{ox, oy};
  copy->zoom_level = AED_FIT_ZOOM_LEVEL;
  // The view is first fitted to all sheets joined together without their margins: a width of 5000
  // with a margin of 100 and n = 2 gives 9600.
  copy->client_rect = RECT{0, 0, (pw - 2 * ox) * n, (ph - 2 * oy) * n};
  const int height_limited = aed_map_fit_view(copy) == 1 ? 1 : 0;
  RECT fitted = view;
  aed_map_logical_to_physical_rect(copy, 0, &fitted);
  // Back to a single sheet, since the mapping of each page is computed from this rectangle.
  copy->client_rect = RECT{0, 0, pw, ph};
  const aed_page_grid g = aed_print_get_page_dimensions(fitted.right - fitted.left, fitted.bottom - fitted.top,
                                                        height_limited, n, pw, ph, ox, oy, header);
  const bool mono = (r->flags & AED_PRINT_COLOUR) == 0;
  // The legend gets one sheet ahead of the drawing, however many copies are asked for.
  if ((r->flags & AED_PRINT_LEGEND) != 0) {
    const int scale = r->scale;
    // The legend fills its sheet whatever the chosen scale. aed_print_set_extent reads the scale
    // from aed_print_info, so this works only because r is that very record; the user's value is
    // restored below for the drawing.
    r->scale = 100;
    {
      monochrome_scope m(mono);
      aed_print_set_extent(copy, dc, RECT{0, 0, 310, 105});
      aed_draw_legend(copy_id, dc);
    }
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    copy->client_rect = RECT{0, 0, pw, ph};
    r->scale = scale;
  }
  int result = 0;
  bool failed = false;
  // Copies come out collated: all pages of one copy, row by row, before the next. The first
  // failure ends all three loops.
  for (int c = 0; c < r->copies && !failed; ++c)
    for (int j = 0; j < n && !failed; ++j)
      for (int k = 0; k < n && !failed; ++k) {
        // The sheet's part of the fitted view. With a step of 334 and no offset, the third column
        // covers 668 to 1002.
        RECT page{k * g.step_x - g.offset_x, j * g.step_y - g.offset_y, 0, 0};
        page.right = page.left + g.step_x;
        page.bottom = page.top + g.step_y;
        // Drawn before the mapping is set, because it resets the map mode. Numbers run along the
        // rows and restart with each copy: with n = 2, the first page of the second row is 1 * 2 +
        // 0 + 1 = 3.
        if ((r->flags & AED_PRINT_HEADER) != 0) aed_print_page_header(copy_id, dc, j * n + k + 1);
        // The previous page's mapping overwrote the margin here, and aed_print_set_extent needs it
        // again.
        copy->view_org = POINT{ox, oy};
        {
          monochrome_scope m(mono);
          aed_print_set_extent(copy, dc, page);
          // The drawing starts below the header.
          copy->view_org.y += header;
          if (r->pages == 1) {
            aed_draw_viewer(copy_id, dc, nullptr);
          } else {
            // The page's part of the view, clipped to the paper below the
            // header: what lies beyond it is the next page's.
            SetViewportOrgEx(dc, copy->view_org.x, copy->view_org.y, nullptr);
            POINT corners[2] = {{page.left, page.top}, {page.right, page.bottom}};
            LPtoDP(dc, corners, 2);
            // Clip regions are in device units, hence the conversion after the viewport origin was
            // moved. A region leaves out its right and bottom edges, so 1 is added; ph + header is
            // the full sheet height again.
            HRGN clip = CreateRectRgn(std::max<int>(corners[0].x, 0), std::max<int>(corners[0].y, header),
                                      std::min<int>(corners[1].x, pw) + 1, std::min<int>(corners[1].y, ph + header) + 1);
            SelectClipRgn(dc, clip);
            aed_draw_viewer(copy_id, dc, &page);
            // The clip is lifted so that the next page's header, which lies above the clipped
            // area, can be drawn. GDI works with a copy of the region, so it can be deleted right
            // after.
            SelectClipRgn(dc, nullptr);
            DeleteObject(clip);
          }
        }
        result = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
        if (result < 0) {
          prt_process_print_errors(result, 0);
          failed = true;
        }
      }
  // These are the fonts made for the copy while it was fitted and painted; the window's own were
  // detached at the start and are untouched.
  for (HFONT& f : copy->fit_fonts)
    if (f != nullptr) DeleteObject(f);
  aed_delete_display_instance(copy_id);
  return result;
}

void aed_do_print(HWND window, int dsp_id) {
  // The pages are painted from a copy of the display in a slot of its own:
  // with every slot taken the job is refused before it starts.
  const int probe = aed_create_display_instance();
  if (probe == 0) {
    aed_message(AED_S_NO_DISPLAY_SLOT);
    return;
  }
  // The slot was taken only as a test and is freed at once, so that the duplicate made for the job
  // can have it.
  aed_delete_display_instance(probe);
  char chip[1025] = "";
  aed_get_current_chip_name(dsp_id, chip, sizeof chip);
  HDC dc = aed_create_printer_dc();
  if (dc == nullptr) return;
  // The old DC goes only once the new one exists. If creation fails, the record keeps its old DC
  // and aed_save_print_info releases it.
  if (aed_print_info.dc != nullptr) DeleteDC(aed_print_info.dc);
  aed_print_info.dc = dc;
  // Raised before the cancel dialog appears and lowered after the abort handling has ended, so the
  // whole time its message loop can run is covered.
  ++job_depth;
  prt_setup_abort_print(dc);
  prt_display_print_abort_dlg(window, chip);
  // The length passed for the document name includes the closing zero.
  const int started = Escape(dc, STARTDOC, static_cast<int>(std::strlen(chip) + 1), chip, nullptr);
  if (started < 0) {
    prt_process_print_errors(started, 1);
  } else {
    aed_print_drawing(dsp_id, &aed_print_info);
    // An aborted job must not be ended as a document, so ENDDOC is sent only when no abort was
    // reported.
    if (!prt_get_print_abort_status()) Escape(dc, ENDDOC, 0, nullptr, nullptr);
  }
  prt_end_abort_print(window, dc, 1);
  --job_depth;
  if (job_depth == 0) deliver_held();
}

void aed_print(HWND window, int dsp_id, int with_dialog) {
  if (!prt_is_printer_available()) return;
  // From here every path reaches aed_save_print_info, even after Cancel, because that call also
  // releases the DC created here.
  aed_initialize_print_info();
  if (!with_dialog || aed_print_dialog(window) == 1) aed_do_print(window, dsp_id);
  aed_save_print_info();
}

void aed_print_setup(HWND window) { prt_setup_printer(window); }

// Returns 0 when no job runs and the caller should handle the message now, or 1 when it has been
// kept for later. An identical message already waiting is not added twice, so repeated
// notifications are delivered once.
int aed_print_hold_notification(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (job_depth == 0) return 0;
  for (const held_message& m : held)
    if (m.window == window && m.message == message && m.wparam == wparam && m.lparam == lparam) return 1;
  held.push_back({window, message, wparam, lparam});
  return 1;
}

int aed_print_job_running() { return job_depth > 0 ? 1 : 0; }
