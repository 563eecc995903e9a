// The device options dialog of the look-up-table families (Loom and Weave):
// the configuration scheme, the configuration pins kept reserved after
// configuration (tri-stated or driving out), the miscellaneous options, the
// CLKUSR pin and, for Weave, the JTAG user code; the global variant also
// holds the reserved percentages.  The global variant edits
// GLOBAL_PROJECT_DEVICE_OPTIONS, the individual variant the selected chip's
// options, where each may be left unset so that the global one applies.
//
// Every setting is kept as loaded and as currently chosen; OK writes the
// ones that differ (pins, options, scheme, percentages, user code) and ends
// the edit log it began before closing.  A box keeps the value it was given
// (a TRI option, a global setting the file lacks) until the user changes it.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

namespace {

constexpr const char* kUnit = "asgltxop";

// One pin setting is shown as two check boxes, reserve and tri-state. global_variable is used by
// the global variant and chip_variable by the individual one.
struct PinRow {
  const char* keyword;
  int global_variable, chip_variable;
  int reserve_box, tristate_box;
};
// The index here is the slot number that scheme_default, ppin_start and ppin_end, and the reserve
// and tristate arrays of Settings all use, so reordering rows changes which pins a scheme
// reserves.
const PinRow kPins[12] = {
    {"DATA0", 115, 68, 1014, 1015},        {"nWS_nRS_nCS_CS", 117, 70, 1016, 1046},
    {"DATA1_TO_DATA7", 116, 69, 1017, 1018}, {"RDYnBUSY", 118, 71, 1019, 1020},
    {"RDCLK", 119, 72, 1021, 1022},        {"SDOUT", 120, 73, 1023, 1024},
    {"ADD0_TO_ADD12", 121, 74, 1028, 1029}, {"ADD13", 122, 75, 1030, 1031},
    {"ADD14", 123, 76, 1032, 1033},        {"ADD15", 124, 77, 1034, 1035},
    {"ADD16", 125, 78, 1036, 1037},        {"ADD17", 126, 79, 1038, 1039},
};

// The nine on-off options; CLKUSR (slots 9 and 10) is a pin.
struct OptionRow {
  int global_variable, chip_variable, box;
};
// The index is the option slot in Settings::misc. Slots 0 to 2 show in both families, 3 to 5 in
// Loom only and 6 to 8 in Weave only, as option_in_range decides.
const OptionRow kOptions[9] = {
    {108, 61, 1002},  {109, 62, 1003},  {110, 63, 1004},  {111, 64, 1005}, {112, 65, 1006},
    {114, 67, 1007},  {290, 286, 1047}, {291, 287, 1048}, {292, 288, 1049},
};
constexpr int kClkusrGlobal = 127, kClkusrChip = 80;
constexpr int kClkusrReserve = 1041, kClkusrTristate = 1042;
constexpr int kDclkSlot = 3, kJtagSlot = 5;

// One entry of the scheme combo box: name is what the user sees and what asg_ltxop_conf_combo
// matches on, value is the text stored in the settings.
struct Scheme {
  const char* name;
  const char* value;  // null: the chip's option is absent
};
// Entries 0 to 6 serve Loom and 7 to 10 serve Weave. Names repeat between the two ranges, so a
// search by name must stay within config_start to config_end. The last entry of each range has the
// null value.
const Scheme asg_ltxop_config_name[11] = {
    {"Active Serial", "ACTIVE_SERIAL"},
    {"Active Parallel Up", "ACTIVE_PARALLEL_UP"},
    {"Active Parallel Down", "ACTIVE_PARALLEL_DOWN"},
    {"Passive Serial", "PASSIVE_SERIAL"},
    {"Passive Parallel Synchronous", "PASSIVE_PARALLEL_SYNCHRONOUS"},
    {"Passive Parallel Asynchronous", "PASSIVE_PARALLEL_ASYNCHRONOUS"},
    {"Use Global Project Setting", nullptr},
    {"Passive Serial", "PASSIVE_SERIAL"},
    {"Passive Parallel Synchronous", "PASSIVE_PARALLEL_SYNCHRONOUS"},
    {"Passive Parallel Asynchronous", "PASSIVE_PARALLEL_ASYNCHRONOUS"},
    {"Use Global Project Setting", nullptr},
};

// Which of the nine options each scheme enables (DCLK output only where the
// device drives the clock).
bool asg_ltxop_misc_control_enable(int scheme, int slot) {
  return !(slot == kDclkSlot && (scheme == 3 || scheme == 4));
}

// A scheme's default (reserve, tri-state) pair of a pin slot.
void scheme_default(int scheme, int slot, int* reserve, int* tristate) {
  // The entries that defer to the global setting leave both boxes not set (2), so no pin value is
  // stored for the chip.
  if (scheme == 6 || scheme == 10) {
    *reserve = *tristate = 2;
    return;
  }
  auto in = [slot](std::initializer_list<int> slots) {
    for (int s : slots)
      if (s == slot) return true;
    return false;
  };
  // A slot in neither list ends up unreserved. In scheme 4, slot 2 gives (1, 1), tri-stated; slot
  // 3 gives (1, 0), driving out; slot 1 gives (0, 0). Scheme 7 has no case, so all its pins are
  // unreserved.
  bool tri = false, drives = false;
  switch (scheme) {
    case 0:
    case 3: tri = in({0}); drives = in({5}); break;
    case 1:
    case 2: tri = in({0, 2}); drives = in({4, 5, 6, 7, 8, 9, 10, 11}); break;
    case 4: tri = in({0, 2}); drives = in({3, 5}); break;
    case 5: tri = in({0, 1, 2}); drives = in({3, 5}); break;
    case 8: tri = in({2}); drives = in({3}); break;
    case 9: tri = in({1, 2}); drives = in({3}); break;
    default: break;
  }
  *reserve = tri || drives ? 1 : 0;
  *tristate = tri ? 1 : 0;
}

// Values use the check box states: 0 off, 1 on, 2 not set; an option may also hold 3, which shows
// as checked. misc[9] and misc[10] are the reserve and tri-state pair of CLKUSR. user_code is -1
// when there is none.
struct Settings {
  int reserve[12], tristate[12];
  int misc[11];
  int scheme;
  int user_code;
  int io_pins, logic_cells;
};
// acf holds what was loaded and stays untouched after WM_INITDIALOG, because OK compares against
// it to find the changes. curr starts as a copy and takes the user's choices.
Settings acf{}, curr{};

// These globals describe the one open dialog. asg_ltxop_init_dialog sets them before it loads
// settings, since read_setting, option_in_range and pin_in_range depend on them.
int asg_ltxop_global_flag = 1;
int asg_ltxop_in_weave_box = 0;
int current_family = 0;
std::string current_chip;
int ppin_start = 0, ppin_end = 11;
int config_start = 0, config_end = 6;
// Set by the first save. It makes the edit log begin only once, tells OK whether there is a log to
// end, and becomes the dialog's result.
bool wrote = false;
HWND arrow_control = nullptr;
bool arrow_guard = false;

hrw_hnode_id node() { return asg_edited_node(); }

bool pin_in_range(int slot) { return slot >= ppin_start && slot <= ppin_end; }
// The option slots the family shows.
bool option_in_range(int slot) {
  if (asg_ltxop_in_weave_box) return slot <= 2 || (slot >= 6 && slot <= 8);
  return slot <= 5;
}

// Fetches one setting as text, from the project-wide options or from the current chip's, depending
// on the variant. A chip option that isn't found gives empty text, which the callers turn into
// "not set".
std::string read_setting(int global_variable, int chip_variable) {
  char value[ACF_TEXT_SIZE + 1] = "";
  if (asg_ltxop_global_flag) {
    hrw_acf_get_variable(node(), ACF_FILE_ACF, 0, global_variable, nullptr, value, sizeof value);
  } else if (hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, current_chip.c_str(), chip_variable,
                                            nullptr, nullptr, nullptr, 0, nullptr, value, sizeof value) == nullptr) {
    value[0] = '\0';
  }
  return value;
}

// ON, OFF and TRI are accepted as synonyms of the longer keywords. Empty or unknown text gives (2,
// 2), not set.
void asg_ltxop_get_res_tri_check_values(const std::string& value, int* reserve, int* tristate) {
  auto is = [&](const char* text) { return asg_equal_nocase(value, text); };
  if (is("RESERVED_DRIVES_OUT") || is("ON")) *reserve = 1, *tristate = 0;
  else if (is("UNRESERVED") || is("OFF")) *reserve = 0, *tristate = 0;
  else if (is("RESERVED_TRI_STATED") || is("TRI")) *reserve = 1, *tristate = 1;
  else *reserve = 2, *tristate = 2;
}

// 3 tri-stated, 1 driving out, 2 not set, 0 unreserved.
int asg_ltxop_translate_res_tri(int reserve, int tristate) {
  if (tristate == 1) return 3;
  if (reserve == 1) return 1;
  if (reserve == 2 && tristate == 2) return 2;
  return 0;
}

// Code 2 has no text and is reported as an internal error, so callers must handle "not set"
// themselves, as save_pin does by passing empty text.
const char* pin_value_text(int code) {
  switch (code) {
    case 0: return "UNRESERVED";
    case 1: return "RESERVED_DRIVES_OUT";
    case 3: return "RESERVED_TRI_STATED";
    default: asg_internal_error(kUnit, "asg_ltxop_asgt_check_value_to_hrwe_value_type"); return "";
  }
}

// Turns stored text into an index of asg_ltxop_config_name. Unknown or empty text gives the last
// entry of the family's range, 6 or 10.
int scheme_of_value(const std::string& value) {
  const char* values[6] = {"ACTIVE_SERIAL",  "ACTIVE_PARALLEL_UP",           "ACTIVE_PARALLEL_DOWN",
                           "PASSIVE_SERIAL", "PASSIVE_PARALLEL_SYNCHRONOUS", "PASSIVE_PARALLEL_ASYNCHRONOUS"};
  int scheme = 6;
  for (int i = 0; i < 6; ++i)
    if (asg_equal_nocase(value, values[i])) scheme = i;
  if (!asg_ltxop_in_weave_box) return scheme;
  // Weave has only the three passive schemes, whose entries lie four places further on:
  // PASSIVE_SERIAL is 3 and becomes 7. An active scheme stored for Weave becomes 10.
  return scheme >= 3 && scheme <= 5 ? scheme + 4 : 10;
}

// Loads the settings into acf. Slots the family doesn't show stay at 2 and aren't read. The
// percentages are left alone, because the dialog initialisation has already filled them in.
void asg_ltxop_init_structures() {
  for (int slot = 0; slot < 12; ++slot) {
    acf.reserve[slot] = acf.tristate[slot] = 2;
    if (pin_in_range(slot))
      asg_ltxop_get_res_tri_check_values(read_setting(kPins[slot].global_variable, kPins[slot].chip_variable),
                                         &acf.reserve[slot], &acf.tristate[slot]);
  }
  for (int slot = 0; slot < 9; ++slot)
    acf.misc[slot] = option_in_range(slot)
                         ? asg_check_value_of_text(
                               read_setting(kOptions[slot].global_variable, kOptions[slot].chip_variable).c_str())
                         : 2;
  asg_ltxop_get_res_tri_check_values(read_setting(kClkusrGlobal, kClkusrChip), &acf.misc[9], &acf.misc[10]);
  acf.scheme = asg_ltxop_in_weave_box ? scheme_of_value(read_setting(326, 327)) : scheme_of_value(read_setting(113, 66));
  acf.user_code = -1;
  if (asg_ltxop_in_weave_box) acf.user_code = asg_ltxop_parse_weave_code(read_setting(293, 289).c_str());
  // Stored text that the edit box would not accept is still read as hexadecimal, so that there is
  // a number to compare with on OK: "FF" gives 255.
  if (acf.user_code == -2) acf.user_code = static_cast<int>(std::strtol(read_setting(293, 289).c_str(), nullptr, 16));
}

// The state a box shows for a value (global: not set shows cleared).
int shown_state(int value) {
  if (value == 3) return 1;
  if (value == 2 && asg_ltxop_global_flag) return 0;
  return value;
}
void show(HWND dialog, int box, int value) {
  CheckDlgButton(dialog, box, static_cast<UINT>(shown_state(value)));
}
// The value a box holds: what it was given while it still shows that.
int read_box(HWND dialog, int box, int given) {
  const int state = static_cast<int>(IsDlgButtonChecked(dialog, box));
  return state == shown_state(given) ? given : state;
}

// Brings the boxes in line with curr. With after_change 0 it fills every box the family shows.
// After a scheme change it refreshes the pin boxes and the enabling, but leaves the option boxes
// that stay enabled and the CLKUSR boxes as the user set them.
void asg_ltxop_init_controls(HWND dialog, int after_change) {
  for (int slot = ppin_start; slot <= ppin_end; ++slot) {
    show(dialog, kPins[slot].reserve_box, curr.reserve[slot]);
    EnableWindow(GetDlgItem(dialog, kPins[slot].reserve_box), TRUE);
  }
  for (int slot = ppin_start; slot <= ppin_end; ++slot) {
    show(dialog, kPins[slot].tristate_box, curr.tristate[slot]);
    EnableWindow(GetDlgItem(dialog, kPins[slot].tristate_box), TRUE);
  }
  for (int slot = 0; slot < 9; ++slot) {
    if (!option_in_range(slot)) continue;
    const int box = kOptions[slot].box;
    if (!after_change) show(dialog, box, curr.misc[slot]);
    // Depends on curr.scheme, so the scheme must be stored before this function runs.
    bool enable = asg_ltxop_misc_control_enable(curr.scheme, slot);
    // This option is available only when current_family is 6. Otherwise its box is disabled and
    // cleared, even on the first display.
    if (slot == kJtagSlot && current_family != 6) enable = false;
    if (!enable) {
      curr.misc[slot] = 0;
      if (after_change || slot == kJtagSlot) CheckDlgButton(dialog, box, BST_UNCHECKED);
    }
    EnableWindow(GetDlgItem(dialog, box), enable ? TRUE : FALSE);
  }
  if (!after_change) {
    show(dialog, kClkusrReserve, curr.misc[9]);
    show(dialog, kClkusrTristate, curr.misc[10]);
  }
}

// Fills the list with the schemes of the current family and selects the one in curr.scheme.
void asg_ltxop_init_conf_combo(HWND dialog) {
  HWND combo = GetDlgItem(dialog, ASG_LX_SCHEME);
  SendMessage(combo, WM_SETREDRAW, FALSE, 0);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  int selected = 0, index = 0;
  for (int s = config_start; s <= config_end; ++s) {
    // The global variant has nothing to defer to, so the entry without a value is left out. List
    // positions may therefore differ from scheme indices, and index counts only the entries added.
    if (asg_ltxop_config_name[s].value == nullptr && asg_ltxop_global_flag) continue;
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asg_ltxop_config_name[s].name));
    // If the global file has no scheme, no entry matches and the first one is shown selected.
    // curr.scheme still holds the "not set" entry, so OK writes no scheme unless the user picks
    // one.
    if (s == curr.scheme) selected = index;
    ++index;
  }
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  SendMessage(combo, WM_SETREDRAW, TRUE, 0);
}

// Handles a new choice in the combo box. The scheme is found by its text rather than its position,
// and the pins are then reset to that scheme's defaults, replacing choices the user made for them
// before.
void asg_ltxop_conf_combo(HWND dialog) {
  const LRESULT at = SendDlgItemMessage(dialog, ASG_LX_SCHEME, CB_GETCURSEL, 0, 0);
  char text[64] = "";
  if (at >= 0)
    SendDlgItemMessage(dialog, ASG_LX_SCHEME, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  // Stays in force if nothing is selected or the text matches no entry of the family's range.
  int scheme = config_end;
  for (int s = config_start; s <= config_end; ++s)
    if (asg_equal_nocase(text, asg_ltxop_config_name[s].name)) {
      scheme = s;
      break;
    }
  curr.scheme = scheme;
  // Fills the slots the family doesn't show as well. That has no effect, because only slots from
  // ppin_start to ppin_end are displayed and saved.
  for (int slot = 0; slot < 12; ++slot) scheme_default(scheme, slot, &curr.reserve[slot], &curr.tristate[slot]);
  asg_ltxop_init_controls(dialog, 1);
}

// Maps either box of a pin to its partner. Zero means the box belongs to no pin, which the command
// handler uses to recognise pin boxes.
int asg_ltxop_get_complement_idd(int box) {
  for (const PinRow& p : kPins) {
    if (p.reserve_box == box) return p.tristate_box;
    if (p.tristate_box == box) return p.reserve_box;
  }
  if (box == kClkusrReserve) return kClkusrTristate;
  if (box == kClkusrTristate) return kClkusrReserve;
  return 0;
}
bool is_tristate_box(int box) {
  for (const PinRow& p : kPins)
    if (p.tristate_box == box) return true;
  return box == kClkusrTristate;
}

// The other box of a pin follows the clicked one.  Before the click the
// partner's state decides a cleared tri-state box's reserve box.
void asg_ltxop_set_complement_checkbox(HWND dialog, int box) {
  const int other = asg_ltxop_get_complement_idd(box);
  if (other == 0) {
    asg_internal_error(kUnit, "asg_ltxop_get_complement_idd");
    return;
  }
  const UINT state = IsDlgButtonChecked(dialog, box);
  const UINT partner = IsDlgButtonChecked(dialog, other);
  // "Not set" applies to the pin as a whole, so both boxes enter that state together.
  if (state == BST_INDETERMINATE) CheckDlgButton(dialog, other, BST_INDETERMINATE);
  else if (!is_tristate_box(box)) {
    // An unreserved pin can't be tri-stated, so clearing reserve clears tri-state too. Checking
    // reserve leaves tri-state as it is.
    if (state == BST_UNCHECKED) CheckDlgButton(dialog, other, BST_UNCHECKED);
  } else if (state == BST_CHECKED || partner == BST_INDETERMINATE) {
    // Checking tri-state requires reserve. Clearing tri-state while reserve is indeterminate also
    // checks reserve, so the pair moves from (2, 2) to (1, 0), driving out. If reserve already has
    // a definite state, clearing tri-state leaves it alone.
    CheckDlgButton(dialog, other, BST_CHECKED);
  }
}

// Writes one setting that changed: text empty removes it.
void save(int global_variable, int chip_variable, bool loaded_set, const std::string& text) {
  if (!wrote) asg_log_edits_to_acf(1, 0);
  wrote = true;
  if (asg_ltxop_global_flag) {
    hrw_acf_set_variable(node(), ACF_FILE_ACF, 1, global_variable, text.empty() ? nullptr : text.c_str());
    return;
  }
  // A chip option is replaced by deleting the old one and then adding the new one. With empty text
  // only the deletion happens, and the global setting applies again.
  if (loaded_set) {
    char found_chip[256] = "";
    int found_variable = 0;
    if (hrw_asg_get_next_device_option(nullptr, node(), ACF_FILE_ACF, 0, current_chip.c_str(), chip_variable,
                                       nullptr, nullptr, found_chip, sizeof found_chip, &found_variable, nullptr,
                                       0) != nullptr) {
      // The search result is checked against the wanted chip and option before deletion, so that
      // another assignment is never removed in its place.
      if (found_variable != chip_variable || !asg_equal_nocase(found_chip, current_chip)) {
        asg_internal_error(kUnit, "asg_ltxop_delete_lattix_option_from_acf");
        return;
      }
      hrw_asg_delete_device_option(node(), ACF_FILE_ACF, 0, current_chip.c_str(), chip_variable, nullptr);
    }
  }
  if (!text.empty() &&
      hrw_asg_add_device_option(node(), ACF_FILE_ACF, 1, current_chip.c_str(), chip_variable, text.c_str()) == 0)
    asg_report_not_completed(0, "add", asg_assignment_text(chip_variable, text.c_str()).c_str(),
                             ("chip " + current_chip).c_str());
}

void save_pin(int global_variable, int chip_variable, int loaded, int now) {
  // Codes are compared, not texts, so a setting stored as "ON" and left unchanged is not rewritten
  // as RESERVED_DRIVES_OUT.
  if (loaded == now) return;
  save(global_variable, chip_variable, loaded != 2, now == 2 ? "" : pin_value_text(now));
}

std::string code_text(int code) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
  return text;
}

// Reads the user code from the edit box. False means the text was rejected: the user has been
// told, and the text is selected with the focus on it for correction. Outside Weave the code is -1
// and the result true.
bool asg_ltxop_get_final_jtag_user_code(HWND dialog, int* code) {
  *code = -1;
  if (!asg_ltxop_in_weave_box) return true;
  char text[16] = "";
  GetDlgItemText(dialog, ASG_DO_USER_CODE, text, sizeof text);
  const int value = asg_ltxop_parse_weave_code(text);
  if (value == -2) {
    asg_msg(kAsgBadWeaveCode);
    SendDlgItemMessage(dialog, ASG_DO_USER_CODE, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(dialog, ASG_DO_USER_CODE));
    return false;
  }
  *code = value;
  return true;
}

// Validates first, then collects the boxes into curr, then writes the differences from acf. A
// rejected user code or percentage returns before any setting is written and leaves the dialog
// open.
void asg_ltxop_dialog_ok(HWND dialog) {
  ge_set_hourglass();
  int code = -1, pins = 0, cells = 0;
  if (!asg_ltxop_get_final_jtag_user_code(dialog, &code) ||
      (asg_ltxop_global_flag && !asg_spin_get_final_percentages(dialog, &pins, &cells))) {
    ge_unset_hourglass();
    return;
  }
  for (int slot = 0; slot < 9; ++slot) {
    if (!option_in_range(slot)) continue;
    const int box = kOptions[slot].box;
    // In the individual variant an option the scheme disables is treated as not set, so a value
    // the chip had for it is removed.
    if (!asg_ltxop_global_flag && !IsWindowEnabled(GetDlgItem(dialog, box))) curr.misc[slot] = 2;
    else curr.misc[slot] = read_box(dialog, box, curr.misc[slot]);
  }
  curr.misc[9] = read_box(dialog, kClkusrReserve, curr.misc[9]);
  curr.misc[10] = read_box(dialog, kClkusrTristate, curr.misc[10]);
  for (int slot = ppin_start; slot <= ppin_end; ++slot)
    curr.reserve[slot] = read_box(dialog, kPins[slot].reserve_box, curr.reserve[slot]);
  for (int slot = ppin_start; slot <= ppin_end; ++slot)
    curr.tristate[slot] = read_box(dialog, kPins[slot].tristate_box, curr.tristate[slot]);
  // Pins, options, scheme, percentages, user code.
  for (int slot = ppin_start; slot <= ppin_end; ++slot)
    save_pin(kPins[slot].global_variable, kPins[slot].chip_variable,
             asg_ltxop_translate_res_tri(acf.reserve[slot], acf.tristate[slot]),
             asg_ltxop_translate_res_tri(curr.reserve[slot], curr.tristate[slot]));
  for (int slot = 0; slot < 9; ++slot) {
    // Unchanged options are skipped here, because save itself writes without comparing.
    if (!option_in_range(slot) || curr.misc[slot] == acf.misc[slot]) continue;
    save(kOptions[slot].global_variable, kOptions[slot].chip_variable, acf.misc[slot] != 2,
         curr.misc[slot] == 2 ? "" : asg_check_value_text(curr.misc[slot]));
  }
  save_pin(kClkusrGlobal, kClkusrChip, asg_ltxop_translate_res_tri(acf.misc[9], acf.misc[10]),
           asg_ltxop_translate_res_tri(curr.misc[9], curr.misc[10]));
  if (curr.scheme != acf.scheme) {
    const char* value = asg_ltxop_config_name[curr.scheme].value;
    save(asg_ltxop_in_weave_box ? 326 : 113, asg_ltxop_in_weave_box ? 327 : 66,
         asg_ltxop_config_name[acf.scheme].value != nullptr, value != nullptr ? value : "");
  }
  // Both percentages are written if either one changed. Only the global variant has them, hence
  // the chip variable of 0.
  if (asg_ltxop_global_flag && (pins != acf.io_pins || cells != acf.logic_cells)) {
    save(106, 0, true, std::to_string(pins));
    save(105, 0, true, std::to_string(cells));
  }
  // An emptied code (-1) removes the chip's own option, but in the global variant it stores "7F".
  // Other codes are written as hexadecimal without leading zeros, so 5 becomes "5" and 26 becomes
  // "1A".
  if (asg_ltxop_in_weave_box && code != acf.user_code)
    save(293, 289, acf.user_code != -1, code < 0 ? (asg_ltxop_global_flag ? "7F" : "") : code_text(code));
  if (wrote) asg_log_edits_to_acf(0, 0);
  ge_unset_hourglass();
  EndDialog(dialog, wrote ? 1 : 0);
}

// The order matters: the variant and family flags, the chip name and the slot ranges must be set
// before asg_ltxop_init_structures reads the settings, and curr must be copied from acf before the
// controls are filled from it.
void asg_ltxop_init_dialog(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  int flag = 1;
  asg_set_n_get_default_flag(0, &flag);
  asg_ltxop_global_flag = flag != 0 ? 1 : 0;
  // One dialog procedure serves both families' templates; the presence of the user code box tells
  // them apart.
  asg_ltxop_in_weave_box = GetDlgItem(dialog, ASG_DO_USER_CODE) != nullptr ? 1 : 0;
  asg_red_file_path(dialog);
  wrote = false;
  arrow_control = nullptr;
  char family[33] = "";
  if (asg_ltxop_global_flag) {
    hrw_acf_get_variable(node(), ACF_FILE_ACF, 0, 91, nullptr, family, 32);
    asg_spin_init_controls(dialog);
    asg_spin_init_values_from_acf(dialog, node());
    // Recorded from the controls as the loaded percentages, which OK compares with the final ones.
    asg_spin_get_current_percentages(dialog, &acf.io_pins, &acf.logic_cells);
  } else {
    char chip[256] = "";
    asg_set_n_get_selected_chip(0, chip, sizeof chip);
    current_chip = chip;
    asg_set_n_get_selected_family(0, family, sizeof family);
    acf.io_pins = acf.logic_cells = 0;
  }
  current_family = ge_mode_family_of_family_name(GE_FRONT_END_MODE, family[0] != '\0' ? family : nullptr);
  if (asg_ltxop_in_weave_box) {
    // Weave shows pin slots 1 to 3 and schemes 7 to 10.
    ppin_start = 1, ppin_end = 3, config_start = 7, config_end = 10;
    SendDlgItemMessage(dialog, ASG_DO_USER_CODE, EM_LIMITTEXT, 2, 0);
  } else {
    ppin_start = 0, ppin_end = 11, config_start = 0, config_end = 6;
  }
  asg_ltxop_init_structures();
  if (asg_ltxop_in_weave_box) SetDlgItemText(dialog, ASG_DO_USER_CODE, read_setting(293, 289).c_str());
  curr = acf;
  asg_ltxop_init_controls(dialog, 0);
  asg_ltxop_init_conf_combo(dialog);
  ge_unset_hourglass();
}

// The tri-state box with the focus points at its reserve box.
void follow_focus() {
  // SetWindowText can send messages back to the dialog, whose procedure calls this function again;
  // the guard stops that recursion.
  if (arrow_guard) return;
  arrow_guard = true;
  HWND focus = GetFocus();
  if (focus != arrow_control) {
    if (arrow_control != nullptr && IsWindow(arrow_control)) SetWindowText(arrow_control, "  ");
    arrow_control = nullptr;
    if (focus != nullptr && is_tristate_box(GetDlgCtrlID(focus))) {
      SetWindowText(focus, "<-");
      arrow_control = focus;
    }
  }
  arrow_guard = false;
}

std::intptr_t dispatch(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: asg_ltxop_init_dialog(dialog); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDOK) {
        asg_ltxop_dialog_ok(dialog);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, 0);
        return TRUE;
      }
      if (id == ASG_LX_SCHEME) {
        if (HIWORD(wparam) == CBN_SELCHANGE) asg_ltxop_conf_combo(dialog);
        return TRUE;
      }
      // Pin boxes are handled here. The option boxes and the user code need no action on a click
      // or edit because OK reads them, and remaining commands go to the percentage controls.
      if (asg_ltxop_get_complement_idd(id) != 0) {
        if (HIWORD(wparam) == BN_CLICKED) asg_ltxop_set_complement_checkbox(dialog, id);
        return TRUE;
      }
      for (const OptionRow& o : kOptions)
        if (o.box == id) return TRUE;
      if (id == ASG_DO_USER_CODE) return TRUE;
      return asg_spin_dlg_proc(dialog, message, wparam, lparam);
    }
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_DESTROY:
      if (asg_ltxop_global_flag) asg_spin_destroy_controls(dialog);
      // The control is about to disappear, so its handle must not be kept.
      arrow_control = nullptr;
      return FALSE;
    default: return asg_spin_dlg_proc(dialog, message, wparam, lparam);
  }
}

}  // namespace

// Accepts one hexadecimal digit, or two with the first from 0 to 7, so values run from 0 to 127:
// "7F" gives 127 and "80" is refused. Returns -1 for empty text and -2 for text that is not
// acceptable.
int asg_ltxop_parse_weave_code(const char* text) {
  const std::size_t n = std::strlen(text);
  auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  if (n == 0) return -1;
  if ((n == 1 && hex(text[0])) || (n == 2 && text[0] >= '0' && text[0] <= '7' && hex(text[1])))
    return static_cast<int>(std::strtol(text, nullptr, 16));
  return -2;
}

std::intptr_t asg_lattix_device_options_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  const std::intptr_t result = dispatch(dialog, message, wparam, lparam);
  // The focus is checked after each message instead of handling focus notifications from every
  // control. It is skipped while the dialog is being destroyed, or if handling the message has
  // already destroyed it.
  if (message != WM_DESTROY && message != WM_NCDESTROY && IsWindow(dialog)) follow_focus();
  return result;
}
