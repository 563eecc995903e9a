// The Pin/Location/Chip dialog's window: the node names, the chip with its
// resources (filled from the device description of the chip's device), the
// pin type and the owner-drawn list of every existing location assignment,
// in a tree (node header rows, buried nodes shown) or flat layout, by node
// or by assignment.  The model and its edits are asg_plc.cpp's.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "asgw/asg_plc.h"
#include "genlib/ge_ddfcache.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_pinclass.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "msgw/msg.h"

namespace asg_plc {
namespace {

// Turns the user's typing and clicks into a location assignment and keeps the fields, the
// assignment list and the buttons in step with the model. Messages come in through the dialog
// procedure: init loads and sorts the model and fills the controls, and command hands each
// notification to its handler. Handlers that change the chosen nodes end in
// asg_update_ctls_for_selected_names, which derives chip, resource kind, value, pin type, list row
// and button states from the model, in that order. After an edit the model is sorted and the list
// refilled before that update, since it reads the row numbers the fill assigns. Programmatic
// changes to the controls run mostly under an Updating guard, so that their notifications are not
// taken for user input.
constexpr const char* kUnit = "asgplcdlg";
// Statuses of the initialisation and the updates.
enum : int { ST_MEMORY = 1, ST_LOCKED = 2, ST_DONE = 3, ST_DEVICE = 4 };

// While true, command drops change notices from the node, chip, radio and resource controls. It is
// a flag and not a count, so the end of an inner guard would also release an outer one.
bool asg_plc_updating = false;
// Text of the list, one string per row. The list box itself is told only the number of rows, so
// this vector must stay in step with it and with the list_index of the records.
std::vector<std::string> rows;
// Parallel to rows. It is consulted only in the tree layout, to find the node header above an
// assignment row.
std::vector<bool> header_rows;
// Layout of the rows as last built, not the present state of the checkbox, so a click is read the
// way the list was filled.
bool tree_layout = false;
// False until the first row is drawn in an opening. Colours and brushes are then made once and
// kept until the dialog ends.
bool got_colors = false;
COLORREF text_color = 0, back_color = 0, hilite_color = 0, hilite_text_color = 0;
HBRUSH normal_brush = nullptr, hilite_brush = nullptr;
// Set once the end has begun, so a second path into asg_plc_end_dialog does nothing. init clears
// it.
bool ending = false;

// Five lists against six radios: the chip-only choice has no resource to name, and its lookup
// result of -100 stands for "no list".
const int kCombos[5] = {ASG_PL_PINS, ASG_PL_CELLS, ASG_PL_BLOCKS, ASG_PL_ROWS, ASG_PL_COLUMNS};
const int kRadios[6] = {ASG_PL_PIN, ASG_PL_CELL, ASG_PL_BLOCK, ASG_PL_CHIP_ONLY, ASG_PL_ROW, ASG_PL_COLUMN};

// Holds the flag for a scope, so that an early return after a failed update still releases it.
struct Updating {
  Updating() { asg_plc_updating = true; }
  ~Updating() { asg_plc_updating = false; }
};

// The size counts characters without the terminator, so callers can use the same numbers as the
// edit limits set in init: 1024 for the node, 255 for the chip, 275 for a resource.
std::string field(HWND dialog, int id, int size) { return asg_trimmed(asg_get_text(dialog, id, size + 1)); }
void enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// A disabled button keeps the check state it has. Code that wants to clear a button and disable it
// must therefore clear it first.
void asg_check_dlg_button(HWND dialog, int id, UINT state) {
  if (enabled(dialog, id)) CheckDlgButton(dialog, id, state);
}
// CheckRadioButton clears the whole identifier range from ASG_PL_PIN to ASG_PL_COLUMN before it
// checks one, so the six radios must keep their identifiers within that range.
void asg_check_radio_button(HWND dialog, int id) {
  if (enabled(dialog, id)) CheckRadioButton(dialog, ASG_PL_PIN, ASG_PL_COLUMN, id);
}
void clear_radios(HWND dialog) {
  for (int r : kRadios) CheckDlgButton(dialog, r, BST_UNCHECKED);
}

std::string combo_item(HWND dialog, int id, LRESULT at) {
  // A bad index gives a negative length and so an empty string. The buffer has one place more for
  // the terminator, and the text is then cut at its real end, because the reported length may be
  // larger than the text.
  const LRESULT n = SendDlgItemMessage(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  if (n < 0) return {};
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}
std::string current_item(HWND dialog, int id) {
  // Reads the list's selection and not the edit field. During CBN_SELCHANGE the field still shows
  // the old text, so this is how a handler learns the new choice.
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? std::string() : asg_trimmed(combo_item(dialog, id, at));
}
void add_items(HWND dialog, int id, const std::vector<std::string>& items) {
  for (const std::string& s : items) SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
}
// Sorts names in ge_lexicmp order through their addresses (the strings
// themselves are moved once).
void sort_names(std::vector<std::string>& v) {
  // The pointers refer to the strings inside v, so v must not change until the sorted copy is
  // complete. Names that compare equal keep their relative order.
  std::vector<const std::string*> order;
  order.reserve(v.size());
  for (const std::string& s : v) order.push_back(&s);
  std::stable_sort(order.begin(), order.end(), [](const std::string* a, const std::string* b) {
    return ge_lexicmp(a->c_str(), b->c_str()) < 0;
  });
  std::vector<std::string> sorted;
  sorted.reserve(v.size());
  for (const std::string* s : order) sorted.push_back(*s);
  v = std::move(sorted);
}

// --- The list of existing assignments ------------------------------------------------------------

int asg_plc_fill_exist_asg_listbox(HWND dialog) {
  // The list is emptied before rows is rebuilt, then given the new count. A return of 0 stands for
  // lack of memory, and the callers end the dialog on it.
  SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_RESET, 0, 0);
  tree_layout = IsDlgButtonChecked(dialog, ASG_PL_SHOW_BURIED) == BST_CHECKED;
  if (asg_plc_sort_key != 1 && asg_plc_sort_key != 10) asg_internal_error(kUnit, "asg_plc_fill_exist_asg_listbox");
  if (!asg_plc_build_rows(tree_layout, &rows, &header_rows)) return 0;
  // The longest row, in characters, sets the horizontal scroll range at the end.
  std::size_t longest = 0;
  for (const std::string& r : rows) longest = std::max(longest, r.size());
  const LRESULT answer = SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_SETCOUNT, rows.size(), 0);
  // The two failures differ: lack of space goes back to the caller as 0, while -1 is treated as an
  // internal error.
  if (answer == ASG_LB_ERRSPACE) return 0;
  if (answer == -1) asg_internal_error(kUnit, "asg_plc_fill_exist_asg_listbox");
  SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_ADDSTRING, 0, 0);
  asg_ovanti_listbox_add_hscroll(dialog, ASG_ID_LIST, static_cast<int>(longest));
  return 1;
}

int asg_plc_process_wm_drawitem(const DRAWITEMSTRUCT* draw) {
  if (!got_colors) {
    text_color = GetSysColor(COLOR_WINDOWTEXT);
    back_color = GetSysColor(COLOR_WINDOW);
    hilite_color = GetSysColor(COLOR_HIGHLIGHT);
    hilite_text_color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    normal_brush = CreateSolidBrush(back_color);
    hilite_brush = CreateSolidBrush(hilite_color);
    got_colors = true;
  }
  if ((draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS)) == 0) return FALSE;
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const COLORREF old_text = SetTextColor(draw->hDC, selected ? hilite_text_color : text_color);
  const COLORREF old_back = SetBkColor(draw->hDC, selected ? hilite_color : back_color);
  // The background is painted over the whole row first, so a shorter text leaves nothing of the
  // previous one behind and the focus rectangle, which inverts pixels, starts from a clean row.
  FillRect(draw->hDC, &draw->rcItem, selected ? hilite_brush : normal_brush);
  const int row = static_cast<int>(draw->itemID);
  // Windows uses an item number of all ones for an empty list, which becomes -1 here. Such a row,
  // or one past the end of rows, gets background and focus but no text.
  if (row >= 0 && row < static_cast<int>(rows.size())) {
    const std::string& text = rows[static_cast<std::size_t>(row)];
    TextOut(draw->hDC, draw->rcItem.left, draw->rcItem.top, text.c_str(), static_cast<int>(text.size()));
  }
  if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &draw->rcItem);
  // The device context belongs to the control, so its colours are put back as they were found.
  SetTextColor(draw->hDC, old_text);
  SetBkColor(draw->hDC, old_back);
  return TRUE;
}

void asg_plc_set_listbox_selection(HWND dialog, int row) {
  // Setting the selection by message brings no selection notice, so the notice is sent by hand. A
  // row found by typing then takes the same path through row_chosen as a clicked one.
  SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(ASG_ID_LIST, ASG_LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, ASG_ID_LIST)));
}

void asg_plc_process_asgm_char(HWND dialog, int character) {
  const int n = static_cast<int>(rows.size());
  if (n == 0 || std::isspace(character)) return;
  const int current = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_GETCURSEL, 0, 0));
  // The search begins after the current row and wraps, with the current row tried last, so
  // repeating a letter steps through its matches. With 5 rows and row 3 selected, the order is 4,
  // 0, 1, 2, 3. Without a selection it begins at row 0.
  const int start = current < 0 ? 0 : (current + 1) % n;
  const int c = std::toupper(character);
  for (int i = 0; i < n; ++i) {
    const int row = (start + i) % n;
    const std::string& text = rows[static_cast<std::size_t>(row)];
    if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == c) {
      asg_plc_set_listbox_selection(dialog, row);
      return;
    }
  }
}

// --- Chips and their resources ------------------------------------------------------------------

int asg_fill_chip_name_combobox(HWND dialog, bool keep) {
  // The text must be read before the reset, which empties the edit field along with the list.
  const std::string typed = keep ? field(dialog, ASG_PL_CHIP, 255) : std::string();
  SendDlgItemMessage(dialog, ASG_PL_CHIP, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> chips;
  int result = 1;
  char chip[256] = "";
  for (const void* g = hrw_asg_get_next_chip_group(nullptr, asg_edited_node(), ACF_FILE_ACF, 0, nullptr, chip,
                                                   sizeof chip);
       g != nullptr; g = hrw_asg_get_next_chip_group(g, asg_edited_node(), ACF_FILE_ACF, 0, nullptr, chip,
                                                     sizeof chip)) {
    const std::string device = asg_get_device_name_for_chip(chip).substr(0, 32);
    chips.emplace_back(chip);
    // A chip without a device or with AUTO is accepted unchecked. The first device that is not a
    // known part is reported and stops the loop with result 0, although the chips gathered so far
    // are still listed. At opening this ends the dialog; after an edit refill ignores it.
    if (!device.empty() && !asg_equal_nocase(device, "AUTO") &&
        ge_mode_generic_part_name(GE_FRONT_END_MODE, device.c_str()) == nullptr) {
      asg_msg(kAsgUnknownChipDevice, device.c_str());
      result = 0;
      break;
    }
  }
  // With no chip in the ACF the project's base name stands in, so the list is never empty. The
  // update relies on this, as it takes item 0 as the default chip.
  if (chips.empty()) {
    char path[1025] = "";
    asg_set_n_get_current_project_state(0, nullptr, path, sizeof path);
    char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
    ge_splitpath(path, drive, dir, base, ext);
    chips.emplace_back(base);
  }
  sort_names(chips);
  add_items(dialog, ASG_PL_CHIP, chips);
  // The earlier text returns only if the refilled list still holds it. Otherwise the field stays
  // empty, and the next update writes a chip into it and reloads the resources.
  if (keep && !typed.empty() &&
      SendDlgItemMessage(dialog, ASG_PL_CHIP, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(typed.c_str())) != CB_ERR)
    SetDlgItemText(dialog, ASG_PL_CHIP, typed.c_str());
  return result;
}

void asg_enable_pin_type_controls(HWND dialog, bool on) {
  // The selection is dropped when the control goes off, so that a pin type left from an earlier
  // choice is not read as current.
  if (!on) SendDlgItemMessage(dialog, ASG_PL_PIN_TYPE, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  enable(dialog, ASG_PL_PIN_TYPE, on);
  enable(dialog, ASG_PL_PIN_TYPE_LABEL, on);
}

std::vector<std::string> resources(int ddf, int type) {
  std::vector<std::string> out;
  char text[64] = "";
  // Each call takes the previous identifier and returns the next, with -1 as the end. The buffer
  // is emptied between calls so that a name cannot carry over to the next resource.
  for (int id = ge_get_next_rsrc_value(ddf, type, GEC_GET_FIRST_RSRC, text, sizeof text); id != -1;
       id = ge_get_next_rsrc_value(ddf, type, id, text, sizeof text)) {
    out.emplace_back(text);
    text[0] = '\0';
  }
  return out;
}

void asg_fill_chip_rsrc_comboboxes(HWND dialog, const std::string& chip) {
  ge_set_hourglass();
  // Every list starts enabled and empty, because the previous chip may have switched some off. The
  // steps below only disable what this chip does not offer.
  for (int c : kCombos) {
    enable(dialog, c, true);
    SendDlgItemMessage(dialog, c, CB_RESETCONTENT, 0, 0);
  }
  // An empty chip and the text for several chips are given no device, and so end up with only the
  // chip-only radio, just like a chip whose device is AUTO.
  const std::string device = chip.empty() || chip == ASG_MULTIPLE ? std::string() : asg_get_device_name_for_chip(chip);
  if (device.empty() || asg_equal_nocase(device, "AUTO")) {
    for (int c : kCombos) enable(dialog, c, false);
    for (int r : kRadios) {
      if (r == ASG_PL_CHIP_ONLY) continue;
      // Cleared before it is disabled, because the helper skips disabled buttons.
      asg_check_dlg_button(dialog, r, BST_UNCHECKED);
      enable(dialog, r, false);
    }
    enable(dialog, ASG_PL_CHIP_ONLY, true);
    asg_enable_pin_type_controls(dialog, false);
    ge_unset_hourglass();
    return;
  }
  for (int r : kRadios) enable(dialog, r, true);
  // A non-negative handle must be given back with ge_flush_ddf once the lists are filled. The
  // early return below has no handle to give back.
  const int ddf = ge_init_ddf(device.c_str());
  if (ddf < 0) {
    // A part the device data cannot describe: only the chip is offered.
    for (int c : kCombos) enable(dialog, c, false);
    for (int r : kRadios)
      if (r != ASG_PL_CHIP_ONLY) enable(dialog, r, false);
    ge_unset_hourglass();
    return;
  }
  pkg_geometry g{};
  ge_get_pkg_geometry(ddf, &g);
  // Decides whether I/O cells, rows and columns are offered at all.
  const bool has_rows = g.lattix_rows != -5 && g.lattix_rows > 0;
  const bool has_eabs = g.num_ecells_per_eab != -1;
  // Pins.
  std::vector<std::string> pins, io_cells;
  for (int i = 0; i < g.num_pins; ++i) {
    pin_info p{};
    if (!ge_get_pin_info(ddf, i, 1, &p)) continue;
    const int t = p.pin_type;
    // Pins of types 7, 8 and 9 can appear twice. On a device with rows, a pin named 12 of type 7
    // is listed as 12 among the pins and as IOC_12 among the cells. Types 2 and 10 are listed as
    // pins only.
    if (t == 2 || t == 7 || t == 8 || t == 9 || t == 10) pins.emplace_back(p.pin_name);
    if (has_rows && (t == 7 || t == 8 || t == 9)) io_cells.push_back(std::string("IOC_") + p.pin_name);
  }
  sort_names(pins);
  add_items(dialog, ASG_PL_PINS, pins);
  if (pins.empty()) {
    enable(dialog, ASG_PL_PINS, false);
    enable(dialog, ASG_PL_PIN, false);
  }
  // Cells.
  std::vector<std::string> cells = resources(ddf, GE_LCELL_RSRC);
  // The check must come before I/O cells and embedded cells are added, since the product covers
  // logic cells only: 8 LABs of 8 cells must give 64 names.
  if (static_cast<int>(cells.size()) != g.num_labs * g.num_lcells_per_lab)
    asg_internal_error(kUnit, "asg_fill_chip_rsrc_comboboxes");
  const char* caption = "&LC:";
  if (has_rows) {
    cells.insert(cells.end(), io_cells.begin(), io_cells.end());
    caption = "&LC/IOC:";
  }
  if (has_eabs) {
    const std::vector<std::string> ecs = resources(ddf, GE_ECELL_RSRC);
    cells.insert(cells.end(), ecs.begin(), ecs.end());
    caption = "&LC/IOC/EC:";
  }
  sort_names(cells);
  add_items(dialog, ASG_PL_CELLS, cells);
  SetDlgItemText(dialog, ASG_PL_CELL, caption);
  if (cells.empty()) {
    enable(dialog, ASG_PL_CELLS, false);
    enable(dialog, ASG_PL_CELL, false);
  }
  // LABs and EABs.
  std::vector<std::string> blocks = resources(ddf, GE_LAB_RSRC);
  // Checked against the LAB count alone, so the EABs may join the list only afterwards.
  if (static_cast<int>(blocks.size()) != g.num_labs) asg_internal_error(kUnit, "asg_fill_chip_rsrc_comboboxes");
  const std::vector<std::string> eabs = resources(ddf, GE_EAB_RSRC);
  blocks.insert(blocks.end(), eabs.begin(), eabs.end());
  SetDlgItemText(dialog, ASG_PL_BLOCK, eabs.empty() ? "LA&B:" : "LA&B/EAB:");
  add_items(dialog, ASG_PL_BLOCKS, blocks);
  if (blocks.empty()) {
    enable(dialog, ASG_PL_BLOCKS, false);
    enable(dialog, ASG_PL_BLOCK, false);
  }
  // Rows and columns.
  if (!has_rows) {
    for (int id : {ASG_PL_ROWS, ASG_PL_ROW, ASG_PL_COLUMNS, ASG_PL_COLUMN}) enable(dialog, id, false);
  } else {
    std::vector<std::string> r = resources(ddf, GE_ROW_RSRC);
    // The device's own rows are counted before ANY is put in front, which would make the list one
    // longer than the device's row number.
    if (static_cast<int>(r.size()) != g.lattix_rows) asg_internal_error(kUnit, "asg_fill_chip_rsrc_comboboxes");
    r.insert(r.begin(), "ANY");
    add_items(dialog, ASG_PL_ROWS, r);
    std::vector<std::string> c = resources(ddf, GE_COL_RSRC);
    // Columns have no expected count to check against. A device that lists none simply has the
    // column controls disabled.
    if (c.empty()) {
      enable(dialog, ASG_PL_COLUMNS, false);
      enable(dialog, ASG_PL_COLUMN, false);
    } else {
      c.insert(c.begin(), "ANY");
      add_items(dialog, ASG_PL_COLUMNS, c);
    }
  }
  ge_flush_ddf(ddf);
  ge_unset_hourglass();
}

// --- Captions and buttons -----------------------------------------------------------------------------

std::vector<asg_plc_asgn*> selected_asgns() {
  // Collects the assignments of all chosen names; a name without a node record adds nothing. The
  // pointers belong to the model, so they must not be kept across an edit or a reload.
  std::vector<asg_plc_asgn*> out;
  for (const std::string& name : asg_unique_selected_names())
    if (asg_plc_node* n = asg_plc_find_node(name))
      for (asg_plc_asgn* a : asg_plc_node_asgns(n)) out.push_back(a);
  return out;
}

void asg_update_add_change_button_for_pin_asgn(HWND dialog) {
  // The caption turns to change only if the chosen type is not Input and a chosen node already has
  // a pin assignment of another kind than input. A node with an output pin thus gives change for
  // Bidir but add for Input.
  const bool input = asg_trimmed(asg_get_text(dialog, ASG_PL_PIN_TYPE, 15)) == "Input";
  bool change = false;
  if (!input)
    for (asg_plc_asgn* a : selected_asgns()) change = change || (is_pin_kind(a->kind) && a->kind != ASG_PLC_INPUT_PIN);
  asg_set_add_caption(dialog, change);
}

void asg_update_add_change_button_for_non_pin_asgn(HWND dialog) {
  bool change = false;
  // One existing assignment to something other than a pin is enough for the change caption; pin
  // assignments do not count here.
  for (asg_plc_asgn* a : selected_asgns()) change = change || !is_pin_kind(a->kind);
  asg_set_add_caption(dialog, change);
}

// The button is enabled only if name, resource kind, chip, resource value, pin type and device all
// pass. The two flags say whether the edit field holds the current text; after a pick from a list
// it may still be the old one, so the list selection is accepted instead.
void asg_plc_enable_add_button(HWND dialog, bool chip_typed, bool rsrc_typed) {
  const std::string name = field(dialog, ASG_ID_NODE, 1024);
  std::string chip = field(dialog, ASG_PL_CHIP, 255);
  const int radio = model.chip_rsrc_radio_id;
  bool ok = !name.empty() && radio != -100;
  if (ok) {
    if (chip_typed) ok = !chip.empty() && chip != ASG_MULTIPLE;
    else {
      ok = SendDlgItemMessage(dialog, ASG_PL_CHIP, CB_GETCURSEL, 0, 0) != CB_ERR;
      chip = current_item(dialog, ASG_PL_CHIP);
      if (!ok) {
        // A chip shown in the field that the list holds counts as chosen.
        const std::string shown = field(dialog, ASG_PL_CHIP, 255);
        ok = !shown.empty() && shown != ASG_MULTIPLE &&
             SendDlgItemMessage(dialog, ASG_PL_CHIP, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(shown.c_str())) != CB_ERR;
        chip = shown;
      }
    }
  }
  const int combo = asg_chip_rsrc_radio_to_combobox(radio);
  // The chip-only radio has no list, so the resource test is skipped for it.
  if (ok && combo != -100) {
    const std::string rsrc = field(dialog, combo, 275);
    if (rsrc_typed) ok = !rsrc.empty() && rsrc != ASG_MULTIPLE;
    else
      ok = SendDlgItemMessage(dialog, combo, CB_GETCURSEL, 0, 0) != CB_ERR ||
           (!rsrc.empty() && rsrc != ASG_MULTIPLE);
  }
  if (ok && radio == ASG_PL_PIN) {
    const std::string type = asg_trimmed(asg_get_text(dialog, ASG_PL_PIN_TYPE, 15));
    ok = false;
    // Only the first four type names count. An empty type, as left when the chosen nodes disagree,
    // keeps the button off.
    for (int i = 0; i < 4; ++i) ok = ok || type == asg_pin_type_array[i];
  }
  // A place inside the chip requires device type 3, the same value that turns on the pin type
  // controls in the update. An assignment to the chip alone passes with any device type.
  if (ok) ok = asg_get_device_type(chip) == 3 || radio == ASG_PL_CHIP_ONLY;
  asg_set_button_enable(dialog, ASG_ID_ADD, ok ? 1 : 0);
}

// --- Pin type and radios ---------------------------------------------------------------------------------

int mask_index(const std::string& name, int* index) {
  // The names database is opened here and left open; asg_plc_end_dialog closes it. The index is
  // written only when the status is ST_DONE, and a name the database does not know gets index 3.
  const int opened = asg_open_n_close_names_db(1);
  if (opened == 1) return ST_MEMORY;
  if (opened == 2) return ST_LOCKED;
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  std::uint32_t mask = 0;
  *index = nam_get_mask_for_name(id, name.c_str(), &mask) == NAME_OK ? asg_namt_mask_to_pin_type_index(mask) : 3;
  return ST_DONE;
}

int asg_set_pin_type_combobox(HWND dialog, int new_radio) {
  // The old choice comes from the model, so callers must store the new radio only after this call.
  // Stored earlier, old and new would match and the pin type would never be switched on or off.
  const int old = model.chip_rsrc_radio_id;
  if (old == ASG_PL_PIN && new_radio != ASG_PL_PIN) {
    asg_enable_pin_type_controls(dialog, false);
    asg_update_add_change_button_for_non_pin_asgn(dialog);
    return ST_DONE;
  }
  if (new_radio != ASG_PL_PIN || old == ASG_PL_PIN) return ST_DONE;
  asg_enable_pin_type_controls(dialog, true);
  const std::vector<std::string> names = asg_unique_selected_names();
  int index = 3;
  for (std::size_t i = 0; i < names.size(); ++i) {
    int this_index = 3;
    const int st = mask_index(names[i], &this_index);
    if (st != ST_DONE) return st;
    // The first name sets the type and the first one that differs ends the search. Index -1 then
    // leaves the list without a selection.
    if (i == 0) index = this_index;
    else if (this_index != index) {
      index = -1;
      break;
    }
  }
  SendDlgItemMessage(dialog, ASG_PL_PIN_TYPE, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  asg_update_add_change_button_for_pin_asgn(dialog);
  return ST_DONE;
}

bool asg_selected_nodes_have_asgns_with_combobox_id(int combo) {
  if (combo == -100) return false;
  // A single picked assignment decides alone; the node's other assignments are considered only
  // when none is picked.
  if (model.selected_asgn != nullptr) return asg_plc_type_to_chip_rsrc_combobox_id(model.selected_asgn->kind) == combo;
  for (asg_plc_asgn* a : selected_asgns())
    if (asg_plc_type_to_chip_rsrc_combobox_id(a->kind) == combo) return true;
  return false;
}

void asg_display_assignment_value(HWND dialog, int radio) {
  const int combo = asg_chip_rsrc_radio_to_combobox(radio);
  if (combo == -100) return;
  std::string value;
  if (model.selected_asgn != nullptr) {
    value = asg_create_assignment_value_string(*model.selected_asgn);
  } else {
    const std::vector<std::string> names = asg_unique_selected_names();
    bool first = true, differ = false;
    // A name without a node record counts as an empty value. One node on pin 12 together with an
    // unassigned one therefore gives two different texts, and the field shows ASG_MULTIPLE.
    for (const std::string& name : names) {
      asg_plc_node* n = asg_plc_find_node(name);
      std::vector<std::string> texts;
      if (n == nullptr) texts.emplace_back();
      else
        for (const auto& a : n->chain) texts.push_back(asg_create_assignment_value_string(*a));
      for (const std::string& t : texts) {
        // The flag is needed because an empty string is a genuine first value and could not mark
        // "nothing seen yet".
        if (first) {
          value = t;
          first = false;
        } else if (t != value) {
          differ = true;
        }
      }
    }
    if (differ) value = ASG_MULTIPLE;
  }
  SetDlgItemText(dialog, combo, value.c_str());
}

// The radio a name gives on its own (for a node record, its newest
// assignment's), or 0 after a names-database status.
int radio_of_name(const std::string& name, const std::string& chip, int* status) {
  // An existing assignment settles the answer without the names database. The status is written
  // only on failure, so callers must preset it to ST_DONE.
  if (asg_plc_node* n = asg_plc_find_node(name); n != nullptr && !n->chain.empty())
    return asg_plc_type_to_chip_rsrc_radio_id(n->chain.front()->kind);
  const int opened = asg_open_n_close_names_db(1);
  if (opened == 1 || opened == 2) {
    *status = opened == 1 ? ST_MEMORY : ST_LOCKED;
    return 0;
  }
  if (asg_get_device_type(chip) == 2) return ASG_PL_CHIP_ONLY;
  nam_db_id id = NAM_NULL_DB_ID;
  asg_set_n_get_names_db_id(0, &id);
  std::uint32_t mask = 0;
  // Any of the three low bits makes the name a pin: a mask of 0x4 gives the pin radio, while 0x8
  // gives 0 here and falls through to the cell radio.
  if (nam_get_mask_for_name(id, name.c_str(), &mask) == NAME_OK && (mask & 0x7)) return ASG_PL_PIN;
  return ASG_PL_CELL;
}

// Brings the controls in line with the chosen names. With by_row the assignment shown in the given
// row is taken, otherwise the node's first one in list order. Callers hold an Updating guard, and
// the records must already have their row numbers from a list fill.
int asg_update_ctls_for_selected_names(HWND dialog, bool by_row, int row) {
  const std::vector<std::string> names = asg_unique_selected_names();
  if (SendDlgItemMessage(dialog, ASG_PL_CHIP, CB_GETCOUNT, 0, 0) <= 0) asg_internal_error(kUnit, "chip list");
  const std::string default_chip = combo_item(dialog, ASG_PL_CHIP, 0);
  std::string chip = default_chip;
  // Dropped first because an edit may have removed the record, and the later steps branch on
  // whether it is set.
  model.selected_asgn = nullptr;
  // 1. Chip.
  if (names.size() == 1) {
    if (asg_plc_node* n = asg_plc_find_node(names[0]); n != nullptr && !n->chain.empty()) {
      asg_plc_asgn* pick = nullptr;
      if (by_row)
        for (const auto& a : n->chain)
          if (a->list_index == row) pick = a.get();
      if (pick == nullptr && !by_row) {
        for (const auto& a : n->chain)
          if (pick == nullptr || a->list_index < pick->list_index) pick = a.get();
      }
      // No assignment has the requested row, so the newest one is taken. This also covers the
      // fallback row 0 that add_clicked passes.
      if (pick == nullptr) pick = n->chain.front().get();
      model.selected_asgn = pick;
      chip = pick->chip;
    }
  } else if (names.size() > 1) {
    asg_plc_node* first = asg_plc_find_node(names[0]);
    // The first name's newest chip, or the default one, is the measure for all others. Every
    // assignment of every name must match it, and a name without a record counts as lying on the
    // default chip.
    const std::string reference = first != nullptr && !first->chain.empty() ? first->chain.front()->chip : default_chip;
    bool same = true;
    for (const std::string& name : names) {
      asg_plc_node* n = asg_plc_find_node(name);
      if (n == nullptr) same = same && asg_equal_nocase(default_chip, reference);
      else
        for (const auto& a : n->chain) same = same && asg_equal_nocase(a->chip, reference);
    }
    chip = same ? reference : ASG_MULTIPLE;
  }
  // The resources are reloaded only when the chip changes, as that means reading the device data.
  // This must precede the choice of the radio, because the reload decides which radios are
  // enabled.
  if (!asg_equal_nocase(field(dialog, ASG_PL_CHIP, 255), chip)) {
    SetDlgItemText(dialog, ASG_PL_CHIP, chip.c_str());
    asg_fill_chip_rsrc_comboboxes(dialog, chip);
  }
  // 2. Resource kind.
  int status = ST_DONE;
  int radio = ASG_PL_CELL;
  if (names.size() == 1 && model.selected_asgn != nullptr) {
    radio = asg_plc_type_to_chip_rsrc_radio_id(model.selected_asgn->kind);
  } else if (!names.empty()) {
    radio = radio_of_name(names[0], chip, &status);
    if (status != ST_DONE) return status;
    // Every assignment of every name is compared, not just the newest. The first name that brings
    // a different kind turns the result into -100, which stands for "no common kind".
    for (const std::string& name : names) {
      asg_plc_node* n = asg_plc_find_node(name);
      if (n != nullptr) {
        for (const auto& a : n->chain)
          if (asg_plc_type_to_chip_rsrc_radio_id(a->kind) != radio) radio = -100;
      } else {
        const int r = radio_of_name(name, chip, &status);
        if (status != ST_DONE) return status;
        if (r != radio) radio = -100;
      }
      if (radio == -100) break;
    }
  }
  // A kind the chip's device does not offer is treated like no common kind.
  if (radio != -100 && !enabled(dialog, radio)) radio = -100;
  if (radio == -100) clear_radios(dialog);
  else asg_check_radio_button(dialog, radio);
  // Stored before the last step, since the test for the add button reads it.
  model.chip_rsrc_radio_id = radio;
  // 3. Values.
  for (int c : kCombos) SetDlgItemText(dialog, c, "");
  if (radio != -100) asg_display_assignment_value(dialog, radio);
  // 4. Pin type.
  if (radio == ASG_PL_PIN) {
    asg_enable_pin_type_controls(dialog, asg_get_device_type(chip) == 3);
    int index = 3;
    bool agree = true;
    // A picked assignment gives the pin type directly. Otherwise all assignments are compared, and
    // names without a record are looked up in the names database, which can fail and end the
    // update early.
    if (model.selected_asgn != nullptr) {
      index = asg_asgt_plc_type_to_pin_type_index(model.selected_asgn->kind);
    } else {
      bool first = true;
      for (const std::string& name : names) {
        std::vector<int> found;
        if (asg_plc_node* n = asg_plc_find_node(name))
          for (const auto& a : n->chain) found.push_back(asg_asgt_plc_type_to_pin_type_index(a->kind));
        else {
          int i = 3;
          if (const int st = mask_index(name, &i); st != ST_DONE) return st;
          found.push_back(i);
        }
        for (int i : found) {
          if (first) index = i, first = false;
          else if (i != index) agree = false;
        }
      }
    }
    asg_display_pin_types(dialog, ASG_PL_PIN_TYPE, agree ? 0 : 1);
    // The four real types have indexes 0 to 3. Index 4 is selected only when the nodes differ,
    // which is why the list is set up with the flag 1 in that case just before.
    SendDlgItemMessage(dialog, ASG_PL_PIN_TYPE, CB_SETCURSEL, static_cast<WPARAM>(agree ? index : 4), 0);
  } else {
    asg_enable_pin_type_controls(dialog, false);
  }
  // 5. List selection.
  int select_row = -1;
  // A buried node has no row to highlight while buried nodes are hidden, so the list is left
  // without a selection.
  if (names.size() == 1 && model.selected_asgn != nullptr &&
      !(model.selected_asgn->node->buried && IsDlgButtonChecked(dialog, ASG_PL_SHOW_BURIED) != BST_CHECKED))
    select_row = model.selected_asgn->list_index;
  SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_SETCURSEL, static_cast<WPARAM>(select_row), 0);
  // 6. Captions and buttons.
  if (radio == ASG_PL_PIN) asg_update_add_change_button_for_pin_asgn(dialog);
  else asg_update_add_change_button_for_non_pin_asgn(dialog);
  // Deleting makes sense as soon as one chosen name has a record, even if others have none.
  bool any = false;
  for (const std::string& name : names) any = any || asg_plc_find_node(name) != nullptr;
  asg_set_button_enable(dialog, ASG_ID_DELETE, any ? 1 : 0);
  asg_plc_enable_add_button(dialog, false, false);
  return status;
}

// --- Opening and ending --------------------------------------------------------------------------------

void asg_plc_end_dialog(HWND dialog) {
  // Several handlers and failure paths lead here, so a repeated call must not release things
  // twice.
  if (ending) return;
  ending = true;
  ge_set_hourglass();
  asg_open_n_close_names_db(0);
  asg_plc_clear_global_memory();
  asg_clear_selected_names(0);
  rows.clear();
  header_rows.clear();
  // Reset together with the brushes, so that the next opening creates new ones instead of drawing
  // with deleted handles. The brushes are null if no row was ever drawn.
  got_colors = false;
  if (normal_brush != nullptr) DeleteObject(normal_brush);
  if (hilite_brush != nullptr) DeleteObject(hilite_brush);
  normal_brush = hilite_brush = nullptr;
  asg_log_edits_to_acf(0, 6);
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

int asg_init_all_ctls(HWND dialog) {
  // The order matters: the list fill gives the records their row numbers and the chip fill
  // supplies the default chip, and the update at the end needs both.
  if (!asg_plc_fill_exist_asg_listbox(dialog)) return ST_MEMORY;
  if (!asg_fill_chip_name_combobox(dialog, false)) return ST_DEVICE;
  const std::vector<std::string> names = asg_selected_name_list();
  std::string shown;
  if (names.size() == 1) shown = names[0];
  else if (names.size() > 1) shown = asg_bus_name[0] != '\0' ? asg_bus_name : ASG_MULTIPLE_ITEMS;
  SetDlgItemText(dialog, ASG_ID_NODE, shown.c_str());
  asg_display_pin_types(dialog, ASG_PL_PIN_TYPE, 0);
  CheckRadioButton(dialog, ASG_PL_SORT_NODE, ASG_PL_SORT_ASGN, asg_plc_sort_key == 10 ? ASG_PL_SORT_ASGN : ASG_PL_SORT_NODE);
  // The chip field starts empty, so that the first update fills the resources.
  SetDlgItemText(dialog, ASG_PL_CHIP, "");
  return asg_update_ctls_for_selected_names(dialog, false, -1);
}

// Acts on an initialisation or update status; false when the dialog ended.
bool act(HWND dialog, int status) {
  // Only lack of memory is announced here; an unknown device was already reported by the chip
  // fill. Any status other than ST_DONE ends the dialog, so callers must stop at once when this
  // returns false.
  switch (status) {
    case ST_DONE: return true;
    case ST_MEMORY: asg_out_of_memory(); break;
    case ST_LOCKED:
    case ST_DEVICE: break;
    default: asg_internal_error(kUnit, "act"); break;
  }
  asg_plc_end_dialog(dialog);
  return false;
}

void memory_failure(HWND dialog) {
  asg_out_of_memory();
  asg_plc_end_dialog(dialog);
}

// Runs at opening and again after the device dialog, so it rebuilds all state and must not assume
// a fresh one.
void init(HWND dialog) {
  ge_set_hourglass();
  ending = false;
  ge_dlg_center_window(dialog);
  asg_set_ovanti_listbox_style(GetDlgItem(dialog, ASG_ID_LIST), 0);
  std::vector<std::string> names = asg_selected_name_list();
  // Names that do not begin with a bar are turned into full names before they become the
  // selection.
  for (std::string& n : names)
    if (n.empty() || n[0] != '|') n = asg_full_name(n);
  asg_set_selected_names(names);
  SendDlgItemMessage(dialog, ASG_ID_NODE, EM_LIMITTEXT, 1024, 0);
  SendDlgItemMessage(dialog, ASG_PL_CHIP, CB_LIMITTEXT, 255, 0);
  for (int c : kCombos) SendDlgItemMessage(dialog, c, CB_LIMITTEXT, 275, 0);
  asg_red_file_path(dialog);
  asg_plc_clear_global_memory();
  if (!asg_get_existing_plcs() || !asg_plc_sort_order_arrays()) {
    ge_unset_hourglass();
    memory_failure(dialog);
    return;
  }
  // The names database was locked elsewhere. The dialog closes without the out-of-memory message,
  // which is why this is tested apart from the load result.
  if (model.end_requested) {
    ge_unset_hourglass();
    asg_plc_end_dialog(dialog);
    return;
  }
  if (asg_sel_names_are_buried()) {
    // Set before the checkbox is, because the list fill reads the checkbox: the tree layout then
    // gives the buried node a row. The setting stays on for later openings.
    asg_show_buried = 1;
    if (!asg_plc_sort_order_arrays()) {
      ge_unset_hourglass();
      memory_failure(dialog);
      return;
    }
  }
  CheckDlgButton(dialog, ASG_PL_SHOW_BURIED, asg_show_buried ? BST_CHECKED : BST_UNCHECKED);
  {
    Updating u;
    if (!act(dialog, asg_init_all_ctls(dialog))) {
      ge_unset_hourglass();
      return;
    }
    const int combo = asg_chip_rsrc_radio_to_combobox(model.chip_rsrc_radio_id);
    // Focus moves while the guard is held. A resource list that gains the focus may send a click
    // for its radio, and command ignores that click as long as the flag is set.
    SetFocus(GetDlgItem(dialog, combo != -100 ? combo : ASG_ID_NODE));
  }
  ge_unset_hourglass();
}

// --- Events ---------------------------------------------------------------------------------------------

void node_edited(HWND dialog) {
  // Runs on every change of the text, so a half-typed name is looked up as well. An empty text
  // leaves no names, and the update then shows the default chip with Delete disabled.
  model.selected_asgn = nullptr;
  const std::string text = field(dialog, ASG_ID_NODE, 1024);
  asg_clear_selected_names(0);
  if (!text.empty() && !asg_add_typed_names(text)) {
    memory_failure(dialog);
    return;
  }
  Updating u;
  act(dialog, asg_update_ctls_for_selected_names(dialog, false, -1));
}

void chip_edited(HWND dialog, int code) {
  // Typed text is in the field already, while a pick must be taken from the list's selection.
  const bool typed = code == CBN_EDITCHANGE;
  const std::string chip = typed ? field(dialog, ASG_PL_CHIP, 255) : current_item(dialog, ASG_PL_CHIP);
  asg_fill_chip_rsrc_comboboxes(dialog, chip);
  // The new chip may not offer the chosen kind of resource. Forgetting the choice keeps the add
  // button off until another one is made.
  if (model.chip_rsrc_radio_id != -100 && !enabled(dialog, model.chip_rsrc_radio_id)) model.chip_rsrc_radio_id = -100;
  if (IsDlgButtonChecked(dialog, ASG_PL_PIN) == BST_CHECKED) asg_update_add_change_button_for_pin_asgn(dialog);
  asg_plc_enable_add_button(dialog, typed, false);
}

void radio_clicked(HWND dialog, int radio) {
  // A repeated click changes nothing, so text already typed into the resource field survives it.
  if (radio == model.chip_rsrc_radio_id) return;
  Updating u;
  const int old_combo = asg_chip_rsrc_radio_to_combobox(model.chip_rsrc_radio_id);
  if (old_combo != -100) SetDlgItemText(dialog, old_combo, "");
  if (asg_selected_nodes_have_asgns_with_combobox_id(asg_chip_rsrc_radio_to_combobox(radio)))
    asg_display_assignment_value(dialog, radio);
  if (!act(dialog, asg_set_pin_type_combobox(dialog, radio))) return;
  model.chip_rsrc_radio_id = radio;
  // Covers moves between two non-pin kinds, such as cell to block, for which
  // asg_set_pin_type_combobox returns without touching the caption.
  if (radio != ASG_PL_PIN) asg_update_add_change_button_for_non_pin_asgn(dialog);
  asg_plc_enable_add_button(dialog, true, true);
}

void resource_edited(HWND dialog, int combo, int code) {
  Updating u;
  // An assignment has one place, so entering one kind of resource clears the fields of the others.
  for (int c : kCombos)
    if (c != combo) SetDlgItemText(dialog, c, "");
  const int radio = asg_chip_rsrc_combobox_to_radio(combo);
  if (radio != model.chip_rsrc_radio_id) {
    // Checking the radio from code sends no click, so the steps of radio_clicked that still apply
    // are done here.
    CheckRadioButton(dialog, ASG_PL_PIN, ASG_PL_COLUMN, radio);
    if (!act(dialog, asg_set_pin_type_combobox(dialog, radio))) return;
    model.chip_rsrc_radio_id = radio;
    if (radio != ASG_PL_PIN) asg_update_add_change_button_for_non_pin_asgn(dialog);
  } else if (radio == ASG_PL_PIN) {
    asg_update_add_change_button_for_pin_asgn(dialog);
  }
  asg_plc_enable_add_button(dialog, true, code == CBN_EDITCHANGE);
}

void row_chosen(HWND dialog) {
  asg_clear_selected_names(0);
  const int row = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_GETCURSEL, 0, 0));
  Updating u;
  // Without a valid row the node field is emptied and the controls are updated for no names at
  // all.
  if (row < 0 || row >= static_cast<int>(rows.size())) {
    SetDlgItemText(dialog, ASG_ID_NODE, "");
    act(dialog, asg_update_ctls_for_selected_names(dialog, false, -1));
    return;
  }
  // In the tree layout only the header row is read for the node's name, so the search goes upwards
  // from the clicked row. With a header at row 3, a click on row 5 passes 4 and stops at 3.
  int header = row;
  if (tree_layout)
    while (header > 0 && !header_rows[static_cast<std::size_t>(header)]) --header;
  const std::string& text = rows[static_cast<std::size_t>(header)];
  // The name ends at the first blank or '>': a row "ab > x" gives "ab", and the next step makes it
  // "|ab". A row with neither character is taken whole.
  std::string name = asg_trimmed(text.substr(0, text.find_first_of(" >")));
  if (name.empty() || name[0] != '|') name = "|" + name;
  if (!asg_add_selected_name(name.c_str())) {
    memory_failure(dialog);
    return;
  }
  SetDlgItemText(dialog, ASG_ID_NODE, name.c_str());
  // A header stands for the first assignment below it, so a click on header row 3 picks the
  // assignment in row 4.
  const int by = tree_layout && header_rows[static_cast<std::size_t>(row)] ? row + 1 : row;
  act(dialog, asg_update_ctls_for_selected_names(dialog, true, by));
}

void reselect(HWND dialog) {
  // Only the highlight is restored; the fields stay as they are. The row number is the new one,
  // since the fill before it renumbered the records, and a record without a row is left alone.
  if (model.selected_asgn != nullptr && model.selected_asgn->list_index >= 0)
    SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_SETCURSEL, static_cast<WPARAM>(model.selected_asgn->list_index), 0);
}

void show_buried_clicked(HWND dialog) {
  asg_show_buried = IsDlgButtonChecked(dialog, ASG_PL_SHOW_BURIED) == BST_CHECKED ? 1 : 0;
  if (!asg_plc_fill_exist_asg_listbox(dialog)) {
    memory_failure(dialog);
    return;
  }
  reselect(dialog);
}

void sort_clicked(HWND dialog, int radio) {
  const int key = radio == ASG_PL_SORT_NODE ? 1 : 10;
  if (key == asg_plc_sort_key) return;
  ge_set_hourglass();
  asg_plc_sort_key = key;
  // The sort must succeed before the fill, because the rows are built in the order of the new key.
  const bool ok = asg_plc_sort_order_arrays() && asg_plc_fill_exist_asg_listbox(dialog);
  ge_unset_hourglass();
  if (!ok) {
    memory_failure(dialog);
    return;
  }
  reselect(dialog);
}

void search_clicked(HWND dialog) {
  asg_node_name_rec* found = nullptr;
  asg_search_node_db_dlg_box(dialog, &found);
  // No result leaves the present selection untouched, so the old names are cleared only after this
  // test.
  if (found == nullptr) return;
  asg_clear_selected_names(0);
  asg_selected_names(1, nullptr, &found, nullptr);
  const std::vector<std::string> names = asg_selected_name_list();
  Updating u;
  SetDlgItemText(dialog, ASG_ID_NODE, names.size() == 1 ? names[0].c_str() : ASG_MULTIPLE_ITEMS);
  act(dialog, asg_update_ctls_for_selected_names(dialog, false, -1));
}

void device_clicked(HWND dialog) {
  std::string chip = field(dialog, ASG_PL_CHIP, 255);
  asg_set_n_get_selected_chip(1, chip.data(), 0);
  hrw_hnode_id hnode = nullptr, hier = nullptr;
  asg_set_n_get_hrw_ids(0, &hnode, &hier);
  // A result of 0 leaves the dialog as it was. Otherwise the device data may no longer match, so
  // the names database is closed and the whole dialog initialised again.
  if (asg_device_dlg_box(hier, 0, dialog) == 0) return;
  asg_set_hrw_ids_and_project_state(hier);
  asg_open_n_close_names_db(0);
  SendMessage(dialog, WM_INITDIALOG, 0, 0);
}

// After an edit: the model sorted again, the list and the chips refilled.
bool refill(HWND dialog, bool keep_chip) {
  // The sort and the fill can fail for lack of memory and decide the result. The comma drops the
  // chip fill's result, as an unknown device is no reason to close the dialog after an edit.
  return asg_plc_sort_order_arrays() && asg_plc_fill_exist_asg_listbox(dialog) &&
         (asg_fill_chip_name_combobox(dialog, keep_chip), true);
}

void add_clicked(HWND dialog) {
  ge_set_hourglass();
  const int result = asg_plc_add_change_button(dialog);
  if (result == PLC_MEMORY) {
    ge_unset_hourglass();
    memory_failure(dialog);
    return;
  }
  // Any result other than memory or done leaves the fields as they are, so the entry can be
  // corrected and tried again.
  if (result == PLC_DONE) {
    if (!refill(dialog, true)) {
      ge_unset_hourglass();
      memory_failure(dialog);
      return;
    }
    // Read after the refill, which renumbers the rows, and before the update, which clears
    // model.selected_asgn.
    const int row = model.selected_asgn != nullptr && model.selected_asgn->list_index >= 0
                        ? model.selected_asgn->list_index
                        : 0;
    Updating u;
    act(dialog, asg_update_ctls_for_selected_names(dialog, true, row));
  }
  ge_unset_hourglass();
}

void delete_clicked(HWND dialog) {
  ge_set_hourglass();
  // The scroll position is taken before the list is rebuilt and put back after the update, whose
  // row selection may scroll the list.
  const LRESULT top = SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_GETTOPINDEX, 0, 0);
  const int result = asg_plc_delete_button(dialog);
  if (result == PLC_MEMORY) {
    ge_unset_hourglass();
    memory_failure(dialog);
    return;
  }
  if (result == PLC_DONE) {
    // The chip text is not kept. The field ends up empty, which makes the update choose the chip
    // afresh and reload its resources.
    if (!refill(dialog, false)) {
      ge_unset_hourglass();
      memory_failure(dialog);
      return;
    }
    Updating u;
    if (act(dialog, asg_update_ctls_for_selected_names(dialog, false, -1)))
      SendDlgItemMessage(dialog, ASG_ID_LIST, ASG_LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
  }
  ge_unset_hourglass();
}

void ok_clicked(HWND dialog) {
  int result = PLC_DONE;
  // An enabled add button means a complete entry is waiting, so OK applies it as Add would. With
  // only Delete enabled, OK can mean a removal; with neither, it just closes.
  if (enabled(dialog, ASG_ID_ADD)) {
    ge_set_hourglass();
    result = asg_plc_add_change_button(dialog);
    ge_unset_hourglass();
    if (result == PLC_MEMORY) {
      memory_failure(dialog);
      return;
    }
  } else if (enabled(dialog, ASG_ID_DELETE)) {
    const std::string chip = field(dialog, ASG_PL_CHIP, 255);
    const int combo = asg_chip_rsrc_radio_to_combobox(model.chip_rsrc_radio_id);
    const std::string rsrc = combo != -100 ? field(dialog, combo, 275) : std::string();
    // An emptied field on an assigned node is read as a wish to delete. Clearing the value of a
    // node on pin 12 disables Add, leaves Delete enabled and brings the question. Chip-only
    // assignments have no value, so for them only an empty chip counts.
    if (chip.empty() || (rsrc.empty() && model.chip_rsrc_radio_id != ASG_PL_CHIP_ONLY)) {
      // Any answer but OK returns to the open dialog with nothing changed.
      if (asg_msg(kAsgConfirmDelete) != MSG_ANSWER_OK) return;
      ge_set_hourglass();
      result = asg_plc_delete_button(dialog);
      ge_unset_hourglass();
      if (result == PLC_MEMORY) {
        memory_failure(dialog);
        return;
      }
    }
  }
  // A write the store refused has been repaired and reported: the dialog
  // stays open so that nothing the user typed is lost unseen.
  if (result == PLC_ACF) return;
  asg_plc_end_dialog(dialog);
}

void command(HWND dialog, int id, int code) {
  switch (id) {
    case ASG_ID_NODE:
      if (code == EN_CHANGE && !asg_plc_updating) node_edited(dialog);
      return;
    case ASG_PL_CHIP:
      if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && !asg_plc_updating) chip_edited(dialog, code);
      return;
    case ASG_PL_PIN:
    case ASG_PL_CELL:
    case ASG_PL_BLOCK:
    case ASG_PL_CHIP_ONLY:
    case ASG_PL_ROW:
    case ASG_PL_COLUMN:
      if (code == BN_CLICKED && !asg_plc_updating) radio_clicked(dialog, id);
      return;
    case ASG_PL_PINS:
    case ASG_PL_CELLS:
    case ASG_PL_BLOCKS:
    case ASG_PL_ROWS:
    case ASG_PL_COLUMNS:
      if ((code == CBN_EDITCHANGE || code == CBN_SELCHANGE) && !asg_plc_updating) resource_edited(dialog, id, code);
      else if (code == CBN_SETFOCUS && asg_selected_nodes_have_asgns_with_combobox_id(id)) {
        // Entering a resource field acts like a click on its radio if the chosen nodes have such
        // an assignment, so their value appears. The click goes through the dialog's own message
        // path, where the guard and the test for an unchanged radio apply.
        const int radio = asg_chip_rsrc_combobox_to_radio(id);
        CheckRadioButton(dialog, ASG_PL_PIN, ASG_PL_COLUMN, radio);
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, radio)));
      }
      return;
    case ASG_PL_PIN_TYPE:
      // Needs no guard, as selecting an entry by message does not send this notice.
      if (code == CBN_SELCHANGE) {
        asg_update_add_change_button_for_pin_asgn(dialog);
        asg_plc_enable_add_button(dialog, true, true);
      }
      return;
    case ASG_ID_LIST:
      if (code == static_cast<int>(ASG_LBN_SELCHANGE)) row_chosen(dialog);
      return;
    case ASG_PL_SHOW_BURIED:
      if (code == BN_CLICKED) show_buried_clicked(dialog);
      return;
    case ASG_PL_SORT_NODE:
    case ASG_PL_SORT_ASGN:
      if (code == BN_CLICKED) sort_clicked(dialog, id);
      return;
    case ASG_ID_SEARCH: search_clicked(dialog); return;
    case ASG_PL_DEVICE: device_clicked(dialog); return;
    case ASG_ID_ADD: add_clicked(dialog); return;
    case ASG_ID_DELETE: delete_clicked(dialog); return;
    case IDOK: ok_clicked(dialog); return;
    case IDCANCEL: asg_plc_end_dialog(dialog); return;
    default: return;
  }
}

}  // namespace

// Refers to the live vector: the next fill changes its contents and the end of the dialog empties
// it.
const std::vector<std::string>& asg_plc_rows() { return rows; }

}  // namespace asg_plc

std::intptr_t asg_pin_loc_chip_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace asg_plc;
  switch (message) {
    // FALSE tells Windows not to set the focus itself, since init has already placed it.
    case WM_INITDIALOG: init(dialog); return FALSE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_DRAWITEM:
      // Only the assignment list is drawn here; other controls are left to the default handling.
      if (wparam != static_cast<WPARAM>(ASG_ID_LIST)) return FALSE;
      return asg_plc_process_wm_drawitem(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    case WM_MEASUREITEM:
      if (wparam != static_cast<WPARAM>(ASG_ID_LIST)) return FALSE;
      return asg_process_wm_measureitem(dialog, ASG_ID_LIST, reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
    case ASG_LBN_CHAR: asg_plc_process_asgm_char(dialog, static_cast<int>(wparam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      // For this message the procedure's return value is itself the brush, so it is passed back
      // directly.
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
