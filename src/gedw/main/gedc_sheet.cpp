// Sheet size, the Symbol Editor's border drag and the Print command with its
// options dialog.  A drawing lies on one of eight sheet sizes, horizontal or
// vertical; choosing another size shifts the drawing so that it keeps its
// distance to the upper edge and stays on the sheet.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gedw/main/gedc_sheet.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_ui.h"
#include "msgw/msg.h"
#include "prtw/prt.h"

// Runs two modal dialogs, the Sheet Size list and the Print options, and the mouse drag of a sheet
// border. Each dialog procedure works on file-level state that its entry function fills from the
// caller's values and hands back only after OK, so one dialog of a kind can be open at a time. The
// sheet letter carries size and orientation together: 'A' to 'H' are horizontal, 'a' to 'h'
// vertical. A border drag must run start, cont, end in that order, since the three share one flag.
// Printing reads the settings from the ini file, may let the user edit them, stores them and then
// draws.
const char* const ged_hor_sheet[9] = {
    "Automatic",
    "A: 9 x 11 in. (59 x 77 GUs)",
    "B: 11 x 17 in. (77 x 119 GUs)",
    "C: 17 x 22 in. (119 x 154 GUs)",
    "D: 22 x 34 in. (154 x 238 GUs)",
    "E: 34 x 44 in. (238 x 308 GUs)",
    "F: 44 x 68 in. (308 x 476 GUs)",
    "G: 68 x 88 in. (476 x 616 GUs)",
    "H: 143 x 143 in. (999 x 999 GUs)",
};
// Index for index the same sizes as the horizontal table. Entry 0 stands for Automatic, so entry n
// belongs to letter 'A' + n - 1 or 'a' + n - 1.
const char* const ged_ver_sheet[9] = {
    "Automatic",
    "AV: 11 x 9 in. (77 x 59 GUs)",
    "BV: 17 x 11 in. (119 x 77 GUs)",
    "CV: 22 x 17 in. (154 x 119 GUs)",
    "DV: 34 x 22 in. (238 x 154 GUs)",
    "EV: 44 x 34 in. (308 x 238 GUs)",
    "FV: 68 x 44 in. (476 x 308 GUs)",
    "GV: 88 x 68 in. (616 x 476 GUs)",
    "H: 143 x 143 in. (999 x 999 GUs)",
};

namespace {

// Both radio button ids must stay neighbours, as CheckRadioButton gets them as the first and last
// id of its range. The ids also serve as the values of current_orientation.
constexpr int kVertical = 120, kHorizontal = 121, kList = 122;

// Sheet dialog state, kept between uses.
int prev_sheet = 'A';
// The letter chosen in the dialog. prev_sheet keeps the one the dialog opened with, because the
// shift of the drawing needs both sizes.
int current_sheet = 'A';
int current_orientation = kHorizontal;
// Row of the list box and index into the text tables: 0 is Automatic, 1 to 8 are the sizes.
int current_size = 0;

// Border drag.
bool pointer_was_moved = false;

// Print options dialog state.
int cur_prt_options = 0;
// One number for two ways of scaling: 0 to 3 index kScales, 3 to 5 are kPages plus 3. The value 3
// is thus both 100 percent and one page, and 5 is nine pages.
int current_scale = 3;
unsigned current_copies = 1;

const char* const kScales[4] = {"25", "50", "75", "100"};
const char* const kPages[3] = {"1", "4", "9"};

// The size starts zeroed, so it has a defined value before the lookup fills it in.
ged_size size_of(int letter) {
  ged_size s{};
  ged_u_gen_sheet_size_from_name(letter, &s);
  return s;
}

const char* const* texts() { return current_orientation == kVertical ? ged_ver_sheet : ged_hor_sheet; }

// Refills the list for the current orientation and selects the row of current_size. The rows go in
// unsorted, so a row number can be used directly as a size index; a sorting list style would break
// this.
void fill_list(HWND dialog) {
  // Redrawing is off while the rows change, which avoids flicker. What changed meanwhile isn't
  // painted, hence the explicit InvalidateRect after it is turned on again.
  SendDlgItemMessage(dialog, kList, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < 9; ++i) SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts()[i]));
  SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(current_size), 0);
  SendDlgItemMessage(dialog, kList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, kList), nullptr, TRUE);
}

// Carries out OK in the sheet dialog. It returns false, with the drawing unmoved, when the user
// declines the automatic size or the drawing is larger than the chosen sheet; the dialog then
// stays open.
bool select_sheet() {
  gio_rect r{};
  ged_o_brd_get_min_border(&r);
  const std::int32_t w = r.x2 - r.x1, h = r.y2 - r.y1;
  int letter = 0;
  if (current_size == 0) {
    letter = ged_w_dlg_auto_sheet(w, h);
    const bool vertical = letter >= 'a';
    // Turns the letter back into a table index: 'c' is vertical and gives 2 + 1 = 3, the text
    // starting with "CV".
    const int index = (vertical ? letter - 'a' : letter - 'A') + 1;
    if (ged_u_err_ask_user(ged_err_id_current, 3, (vertical ? ged_ver_sheet : ged_hor_sheet)[index]) != MSG_ANSWER_OK)
      return false;
    current_orientation = vertical ? kVertical : kHorizontal;
    current_size = index;
  } else {
    // The reverse of the index above: vertical with size 3 gives 'a' + 3 - 1 = 'c'.
    letter = (current_orientation == kVertical ? 'a' : 'A') + current_size - 1;
    const ged_size s = size_of(letter);
    // Only the extent is compared, not the position. A drawing that fits but would lie outside the
    // new sheet is brought back by the shift below.
    if (w > s.width || h > s.height) {
      ged_u_err_ask_user(ged_err_id_current, 18);
      return false;
    }
  }
  current_sheet = letter;
  // The undo state is cleaned up before the objects move, and only once the choice is accepted, so
  // a refused size leaves it alone.
  ged_o_obj_clean_up_undo();
  const gio_point shift = ged_w_dlg_sheet_shift(r, size_of(prev_sheet), size_of(letter));
  if (shift.x != 0 || shift.y != 0) ged_o_brd_move_all(shift);
  return true;
}

// --- Print settings -------------------------------------------------------------------------------

bool is_on(const char* v) { return v != nullptr && strcasecmp(v, "ON") == 0; }

// Ties an option bit to its ini key. Entries marked graphic_only are neither read nor written
// while another editor is active.
struct print_bit {
  int bit;
  const char* key;
  bool graphic_only;
};
constexpr print_bit kPrintBits[] = {{0x01, "PRINT_SYM_BORDER", true},
                                    {0x02, "PRINT_SHEET_BORDER", true},
                                    {0x04, "PRINT_PIN_DEFAULTS", true},
                                    {0x20, "PRINT_PAGE_HEADER", false}};

void set_check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Pairs of check box id and option bit. The dialog procedure searches this table first, so a new
// option box needs an entry here and its bit in the 0x27 mask.
constexpr int kOptionBoxes[4][2] = {{164, 0x01}, {160, 0x02}, {161, 0x04}, {169, 0x20}};
// 0x27 is 0x01 + 0x02 + 0x04 + 0x20, the bits of the four boxes. Bit 0x10, the print area, is left
// out because it has radio buttons of its own.
bool all_four() { return (cur_prt_options & 0x27) == 0x27; }

void select_combo(HWND dialog, int id, const char* text) {
  // The start index -1 makes the search cover the whole list. CB_SELECTSTRING matches by
  // beginning, so no entry of a list may be the beginning of another; "1" is fine among the pages
  // but would also find "100" among the scales.
  SendDlgItemMessage(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

void init_print_dialog(HWND dialog) {
  ge_dlg_center_window(dialog);
  char printer[300];
  const char* type = prt_get_current_printer_type();
  const char* port = prt_get_current_printer_port();
  // A missing printer type or port becomes an empty text, since a null pointer must not reach %s.
  std::snprintf(printer, sizeof printer, "%s on %s", type != nullptr ? type : "", port != nullptr ? port : "");
  SetDlgItemText(dialog, 171, printer);
  char sheet[4];
  ged_w_dlg_get_sheet_size(sheet);
  SetDlgItemText(dialog, 174, sheet);
  for (const auto& box : kOptionBoxes) set_check(dialog, box[0], (cur_prt_options & box[1]) != 0);
  set_check(dialog, 170, all_four());
  gio_point point{};
  // The area bit follows the drawing, not the stored settings: it is set when the selection is of
  // kind 5 and cleared otherwise, with the Selected Area button disabled.
  if (ged_db_id != 0 && gio_db_get_ins_sel_point(ged_db_id, &point) == 5) {
    CheckRadioButton(dialog, 163, 173, 163);
    cur_prt_options |= 0x10;
  } else {
    EnableWindow(GetDlgItem(dialog, 163), FALSE);
    CheckRadioButton(dialog, 163, 173, 173);
    cur_prt_options &= ~0x10;
  }
  for (const char* s : kScales) SendDlgItemMessage(dialog, 165, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  for (const char* p : kPages) SendDlgItemMessage(dialog, 166, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
  // Above 3 the value counts pages: 4 selects kPages[1], which is "4". The scale box then shows
  // "100" and is disabled, so that just one of the two boxes can be changed.
  if (current_scale > 3) {
    select_combo(dialog, 165, "100");
    select_combo(dialog, 166, kPages[current_scale - 3]);
    CheckRadioButton(dialog, 177, 178, 178);
    EnableWindow(GetDlgItem(dialog, 165), FALSE);
    EnableWindow(GetDlgItem(dialog, 166), TRUE);
  } else {
    // A negative scale from the caller is shown as the first entry, which keeps the index inside
    // the table.
    select_combo(dialog, 165, kScales[std::max(current_scale, 0)]);
    select_combo(dialog, 166, "1");
    CheckRadioButton(dialog, 177, 178, 177);
    EnableWindow(GetDlgItem(dialog, 165), TRUE);
    EnableWindow(GetDlgItem(dialog, 166), FALSE);
  }
  char copies[16];
  std::snprintf(copies, sizeof copies, "%u", current_copies);
  SetDlgItemText(dialog, 168, copies);
}

void read_copies(HWND dialog) {
  char text[16] = "";
  GetDlgItemText(dialog, 168, text, sizeof text);
  current_copies = ged_c_file_clamp_copies(text);
}

}  // namespace

// --- Pure helpers ---------------------------------------------------------------------------------------

int ged_w_dlg_auto_sheet(std::int32_t w, std::int32_t h) {
  // A square drawing counts as vertical, because only h < w picks the upper-case letters.
  const int first = h < w ? 'A' : 'a';
  for (int letter = first; letter < first + 8; ++letter) {
    const ged_size s = size_of(letter);
    // An exact fit is enough. The letters are tried in the order of their sizes, so the first hit
    // is the smallest sheet.
    if (s.width >= w && s.height >= h) return letter;
  }
  return first + 7;
}

// Larger y lies nearer the upper edge, so the change in height is the first shift. With heights
// 600 and 416 and objects from y 104 to 400, dy starts at -184 and the objects would begin at -80;
// adding 80 gives -104, and they end up at 0 to 296.
gio_point ged_w_dlg_sheet_shift(const gio_rect& occupied, ged_size old_sheet, ged_size new_sheet) {
  // The objects keep their distance to the upper edge, then come back onto
  // the sheet where they would leave it.
  std::int32_t dx = 0, dy = new_sheet.height - old_sheet.height;
  const gio_rect moved{occupied.x1, occupied.y1 + dy, occupied.x2, occupied.y2 + dy};
  if (moved.x2 > new_sheet.width) dx -= moved.x2 - new_sheet.width;
  if (moved.x1 < 0) dx += -moved.x1;
  if (moved.y2 > new_sheet.height) dy -= moved.y2 - new_sheet.height;
  if (moved.y1 < 0) dy += -moved.y1;
  return gio_point{ged_w_dlg_round_offset(dx), ged_w_dlg_round_offset(dy)};
}

// Plain masking handles positive values: 13 becomes 8. Negative ones are rounded up in magnitude
// first: -13 gives (13 + 7) & ~7 = 16, so -16, while -8 stays -8.
std::int32_t ged_w_dlg_round_offset(std::int32_t v) { return v >= 0 ? v & ~7 : -((-v + 7) & ~7); }

unsigned ged_c_file_clamp_copies(const char* text) {
  // Read signed so that "-1" is not four billion copies; at least 1, at most 999.
  const long v = text != nullptr ? std::strtol(text, nullptr, 10) : 1;
  // Text without a leading number reads as 0 and so becomes 1; "1500" becomes 999.
  return static_cast<unsigned>(std::min(std::max(v, 1L), 999L));
}

// Starts from the defaults and replaces a value only if its key holds a usable one, so a missing
// or damaged entry does no harm to the others.
ged_print_settings ged_c_file_read_print_settings() {
  ged_print_settings s{0, 3, 1};
  const char* section = ged_c_section();
  if (const char* c = ge_get_app_cfg(section, "PRINT_COPIES"); c != nullptr) {
    const long v = std::strtol(c, nullptr, 10);
    // Zero, negative and unreadable counts keep the default of one copy; large ones are cut to
    // 999.
    if (v > 0) s.copies = static_cast<unsigned>(std::min(v, 999L));
  }
  if (const char* c = ge_get_app_cfg(section, "PRINT_SCALE"); c != nullptr) {
    char* end = nullptr;
    const long v = std::strtol(c, &end, 10);
    // The end pointer tells a real 0, which is the 25 percent scale, from text that is no number.
    // Anything outside 0 to 5 keeps the default 3.
    if (end != c && v >= 0 && v <= 5) s.scale = static_cast<int>(v);
  }
  for (const print_bit& b : kPrintBits)
    if ((!b.graphic_only || ged_editor == GED_GRAPHIC) && is_on(ge_get_app_cfg(section, b.key))) s.options |= b.bit;
  return s;
}

// Writes each bit as ON or OFF under its own key. Keys that don't apply to the current editor are
// left as they are, not turned OFF.
void ged_c_file_write_print_settings(const ged_print_settings& s) {
  const char* section = ged_c_section();
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(s.copies));
  ge_put_app_cfg(section, "PRINT_COPIES", number);
  std::snprintf(number, sizeof number, "%d", s.scale);
  ge_put_app_cfg(section, "PRINT_SCALE", number);
  for (const print_bit& b : kPrintBits)
    if (!b.graphic_only || ged_editor == GED_GRAPHIC) ge_put_app_cfg(section, b.key, (s.options & b.bit) != 0 ? "ON" : "OFF");
}

// --- Sheet Size ---------------------------------------------------------------------------------------

void ged_w_dlg_get_sheet_size(char* buffer) {
  // Without a drawing the text is that of sheet A.
  const int letter = ged_db_id != 0 ? gio_db_get_sheet_name(ged_db_id) : 'A';
  const bool upper = letter >= 'A' && letter <= 'Z';
  buffer[0] = static_cast<char>(upper ? letter : letter - 'a' + 'A');
  buffer[1] = upper ? '\0' : 'V';
  // The third byte is written for horizontal sheets too, so the buffer needs room for at least
  // three characters. 'c' gives "CV" and 'C' gives "C".
  buffer[2] = '\0';
}

// Runs the dialog and returns 1 after OK with the new letter stored, or 0 with *letter untouched.
// The state must be set up before the dialog opens, as its WM_INITDIALOG reads it.
int ged_w_dlg_get_sheet_name(int* letter) {
  prev_sheet = current_sheet = *letter;
  if (*letter >= 'A' && *letter <= 'H') {
    current_orientation = kHorizontal;
    current_size = *letter - 'A' + 1;
  } else if (*letter >= 'a' && *letter <= 'h') {
    current_orientation = kVertical;
    current_size = *letter - 'a' + 1;
  } else {
    // A letter outside both ranges opens the dialog on horizontal size D, entry 4 of the list.
    current_orientation = kHorizontal;
    current_size = 4;
  }
  if (ge_dialog_box(ged_main_instance, "GED_DLG_SHEETSIZE", ged_main_hwnd, ged_w_dlg_sheet_proc) != 1) return 0;
  *letter = current_sheet;
  return 1;
}

std::intptr_t ged_w_dlg_sheet_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ge_dlg_center_window(dialog);
      CheckRadioButton(dialog, kVertical, kHorizontal, current_orientation);
      SetFocus(GetDlgItem(dialog, current_orientation));
      fill_list(dialog);
      // FALSE tells the dialog manager to keep the focus set just above; TRUE would move it to the
      // default control.
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam), notification = HIWORD(wparam);
      switch (id) {
        case kVertical:
        case kHorizontal:
          // A click on the button that is already on changes nothing, so the size chosen in the
          // list survives it.
          if (notification == BN_CLICKED && id != current_orientation) {
            current_orientation = id;
            CheckRadioButton(dialog, kVertical, kHorizontal, id);
            // Changing the orientation goes back to Automatic. Automatic picks the orientation
            // from the drawing again, so the button counts only together with a size from the
            // list.
            current_size = 0;
            fill_list(dialog);
          }
          return TRUE;
        case kList:
          if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK) {
            current_size = static_cast<int>(SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0));
            // LB_GETCURSEL returns a negative value if no row is selected; this is treated as
            // Automatic to keep the table index valid.
            if (current_size < 0) current_size = 0;
            // A double click selects and confirms. current_size is set first because SendMessage
            // handles IDOK before it returns.
            if (notification == LBN_DBLCLK) SendMessage(dialog, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        case IDOK:
          // After a refusal the list is filled again, so its selection matches the state.
          if (select_sheet()) EndDialog(dialog, 1);
          else fill_list(dialog);
          return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

void ged_c_file_sheet_size() {
  if (ged_db_id == 0) return;
  int letter = gio_db_get_sheet_name(ged_db_id);
  if (ged_w_dlg_get_sheet_name(&letter) != 1) return;
  gio_point point{};
  const int kind = gio_db_get_ins_sel_point(ged_db_id, &point);
  // Selections of kind 1 and 5 outlive the change of sheet; for other kinds the selections and the
  // insertion point are reset.
  if (kind != 1 && kind != 5) {
    ged_c_obj_clear_selections(0, 0, 1);
    ged_c_obj_set_ins_sel_point(0, 1);
  }
  // The display call below isn't given the letter, so the new name goes into the database before
  // it, and painting comes after both.
  gio_db_set_sheet_name(ged_db_id, letter);
  ged_d_map_set_sheet_size(ged_dsp_id_current);
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_ALL);
  gio_db_set_modified_flag(ged_db_id, 1);
}

// --- Border drag -------------------------------------------------------------------------------------

void ged_c_file_sheet_resize_start(LPARAM, int sides) {
  // With the mouse captured, the drag goes on when the pointer leaves the window. The end function
  // releases it.
  if (ged_main_hwnd != nullptr) SetCapture(ged_main_hwnd);
  pointer_was_moved = false;
  ged_c_obj_clear_selections(0, 0, 1);
  ged_c_obj_set_ins_sel_point(0, 1);
  gio_point pointer{};
  ged_d_map_get_wnd_pointer(ged_dsp_id_current, &pointer);
  ged_o_brd_resize_start(pointer, sides);
  // If the first pointer position already allows a resize, this does the first step at once. The
  // flag set here keeps the cont function from cleaning up the undo state a second time.
  if (ged_o_brd_can_resize(pointer) != 0) {
    ged_o_obj_clean_up_undo();
    ged_o_brd_resize_cont();
    ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_RESIZE);
    pointer_was_moved = true;
  }
}

void ged_c_file_sheet_resize_cont(LPARAM position) {
  ged_d_map_set_pointer(ged_dsp_id_current, position, 1);
  gio_point pointer{};
  ged_d_map_get_wnd_pointer(ged_dsp_id_current, &pointer);
  if (ged_o_brd_can_resize(pointer) == 0) return;
  // Only the first real step of a drag cleans up the undo state, so a whole drag counts as one
  // change.
  if (!pointer_was_moved) ged_o_obj_clean_up_undo();
  // Painted once before the border moves and once after, for its old and its new position.
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_RESIZE);
  ged_o_brd_resize_cont();
  ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_RESIZE);
  pointer_was_moved = true;
}

void ged_c_file_sheet_resize_end(int) {
  // The objects moved with the border are drawn in the moving colour until
  // the whole window is painted again, as it is once the size changed (or
  // once a drag brought the border back to where it was).
  const bool changed = ged_o_brd_resize_end() == 0;
  if (changed) {
    ged_d_map_set_sheet_size(ged_dsp_id_current);
    gio_db_set_modified_flag(ged_db_id, 1);
  }
  if (changed || pointer_was_moved) ged_d_draw_paint(ged_dsp_id_current, GED_PAINT_ALL);
  // A press and release without a step is a plain click: nothing was resized, and the insertion
  // point is set with 2 instead of the 0 used at the start.
  if (!pointer_was_moved) {
    ged_c_obj_clear_selections(0, 0, 1);
    ged_c_obj_set_ins_sel_point(2, 1);
  }
  // Must come after the tests above, which still need to know whether this drag moved anything.
  pointer_was_moved = false;
  ReleaseCapture();
}

// --- Print ------------------------------------------------------------------------------------------

int ged_w_dlg_get_print_options(int* options, int* scale, unsigned* copies) {
  // The dialog edits copies of the caller's values. After Cancel the caller's variables are
  // unchanged, and the edited copies are overwritten on the next call.
  cur_prt_options = *options;
  current_scale = *scale;
  current_copies = *copies;
  const char* name = ged_editor == GED_GRAPHIC ? "GED_PRINT_OPTIONS" : "GED_SYM_PRINT_OPTIONS";
  if (ge_dialog_box(ged_main_instance, name, ged_main_hwnd, ged_w_dlg_print_proc) != 1) return 0;
  *options = cur_prt_options;
  *scale = current_scale;
  *copies = current_copies;
  return 1;
}

std::intptr_t ged_w_dlg_print_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_print_dialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam), notification = HIWORD(wparam);
  for (const auto& box : kOptionBoxes) {
    // The box ids are handled by table, and the bit decides: it is flipped and the box then set
    // from it. The All box follows, on only while the four bits are all set.
    if (id != box[0]) continue;
    cur_prt_options ^= box[1];
    set_check(dialog, id, (cur_prt_options & box[1]) != 0);
    set_check(dialog, 170, all_four());
    return TRUE;
  }
  switch (id) {
    case 170:
      // As an automatic check box it has already changed when the message arrives, so its present
      // state is the one the user wants.
      if (IsDlgButtonChecked(dialog, 170) == BST_CHECKED) {
        cur_prt_options |= 0x27;
        for (const auto& box : kOptionBoxes) set_check(dialog, box[0], true);
      } else {
        cur_prt_options &= ~0x27;
        for (const auto& box : kOptionBoxes) set_check(dialog, box[0], false);
      }
      return TRUE;
    case 163: cur_prt_options |= 0x10; return TRUE;
    case 173: cur_prt_options &= ~0x10; return TRUE;
    case 177:
      // Below 3 a scale is already in use and is kept. From 3 up the pages box returns to "1" and
      // the scale to 100 percent, which is the same value 3.
      if (current_scale >= 3) {
        select_combo(dialog, 166, "1");
        EnableWindow(GetDlgItem(dialog, 166), FALSE);
        EnableWindow(GetDlgItem(dialog, 165), TRUE);
        current_scale = 3;
      }
      return TRUE;
    case 178:
      // The mirror case: a scale such as 50 percent is dropped for one page, while 4 or 5 means
      // pages are already chosen and stay.
      if (current_scale <= 3) {
        select_combo(dialog, 165, "100");
        EnableWindow(GetDlgItem(dialog, 166), TRUE);
        EnableWindow(GetDlgItem(dialog, 165), FALSE);
        current_scale = 3;
      }
      return TRUE;
    case 165:
    case 166:
      if (notification == CBN_SELCHANGE) {
        const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
        char text[8] = "";
        if (at >= 0) SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        const char* const* list = id == 165 ? kScales : kPages;
        const int n = id == 165 ? 4 : 3;
        // The text is looked up in the table instead of trusting the row number. "9" is found at 2
        // and gives 2 + 3 = 5; with no selection the text stays empty, nothing matches and the
        // scale is kept.
        for (int i = 0; i < n; ++i)
          if (std::strcmp(text, list[i]) == 0) current_scale = id == 165 ? i : i + 3;
      }
      return TRUE;
    case 168:
      if (notification == EN_KILLFOCUS) read_copies(dialog);
      return TRUE;
    case IDOK:
      // Read again here because pressing Enter triggers OK without the edit field losing the
      // focus.
      read_copies(dialog);
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

void ged_c_file_print(int with_dialog) {
  if (ged_db_id == 0 || prt_is_printer_available() == 0) return;
  ged_print_settings s = ged_c_file_read_print_settings();
  if (with_dialog != 0 && ged_w_dlg_get_print_options(&s.options, &s.scale, &s.copies) != 1) return;
  ged_print_settings stored = s;
  // The area bit belongs to the present selection, so it is removed from the stored copy only; the
  // print call still gets it.
  stored.options &= ~0x10;
  ged_c_file_write_print_settings(stored);
  ged_d_prt_draw(ged_dsp_id_current, s.options, s.scale, static_cast<int>(s.copies));
}

void ged_c_file_print_set() { prt_setup_printer(ged_main_hwnd); }

void ged_w_dlg_register_sheet_templates(HINSTANCE instance) {
  // The sheet dialog stands for all three templates: if it is found, they are taken as registered,
  // which makes repeated calls harmless.
  if (instance == nullptr || FindResource(instance, "GED_DLG_SHEETSIZE", RT_DIALOG) != nullptr) return;
  constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  MwRegisterDialog(instance, "GED_DLG_SHEETSIZE", {kModal, 0, 0, 230, 130, "Sheet Size"},
                   {{"BUTTON", "&Horizontal", kHorizontal, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 6, 6, 60, 10},
                    {"BUTTON", "&Vertical", kVertical, BS_AUTORADIOBUTTON, 70, 6, 60, 10},
                    {"LISTBOX", "", kList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 6, 22, 160, 100},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 172, 22, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 172, 40, 50, 14}});
  // Builds the item list both print dialogs share. WS_GROUP on Whole Drawing and on Scale starts
  // two separate radio groups, so choosing an area doesn't clear the choice between scale and
  // pages.
  auto print_items = [](bool graphic) {
    std::vector<MwDlgItem> items = {
        {"STATIC", "", 171, SS_LEFT, 6, 6, 200, 10},
        {"STATIC", "Sheet:", -1, SS_LEFT, 6, 20, 30, 10},
        {"STATIC", "", 174, SS_LEFT, 40, 20, 30, 10},
        {"BUTTON", "Page &Header", 169, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 36, 90, 10},
        {"BUTTON", "&Whole Drawing", 173, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 110, 36, 80, 10},
        {"BUTTON", "Selected &Area", 163, BS_AUTORADIOBUTTON, 110, 48, 80, 10},
        {"BUTTON", "&Scale:", 177, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 6, 100, 40, 10},
        {"COMBOBOX", "", 165, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 50, 98, 40, 60},
        {"BUTTON", "&Pages:", 178, BS_AUTORADIOBUTTON, 100, 100, 40, 10},
        {"COMBOBOX", "", 166, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 144, 98, 40, 60},
        {"STATIC", "&Copies:", -1, SS_LEFT, 6, 118, 40, 10},
        {"EDIT", "", 168, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 116, 30, 12},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 200, 6, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 200, 24, 50, 14},
    };
    // These four exist only in the drawing editor's dialog, matching the graphic_only entries of
    // kPrintBits; All has no use with the page header box alone.
    if (graphic) {
      items.push_back({"BUTTON", "S&ymbol Borders", 164, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 48, 90, 10});
      items.push_back({"BUTTON", "Sh&eet Border", 160, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 60, 90, 10});
      items.push_back({"BUTTON", "Pin &Defaults", 161, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 72, 90, 10});
      items.push_back({"BUTTON", "A&ll", 170, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 84, 90, 10});
    }
    return items;
  };
  const std::vector<MwDlgItem> graphic = print_items(true), symbol = print_items(false);
  MwRegisterDialog(instance, "GED_PRINT_OPTIONS", {kModal, 0, 0, 260, 136, "Print Options"}, graphic);
  MwRegisterDialog(instance, "GED_SYM_PRINT_OPTIONS", {kModal, 0, 0, 260, 136, "Print Options"}, symbol);
}
