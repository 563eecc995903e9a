// The Group Name dialog (name and display radix of a group made from the
// selection, of one group or of several selected groups) and the Count
// Value and Clock dialogs, which compute while the user types either the
// value a count ends with or, given only a start time, the time it ends at.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "mw/mw_rsrc.h"
#include "wedw/wed_wave.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

// Runs two kinds of dialog on file-level state. The group dialog edits wed_edit_group_info, which
// its entry point fills first and copies out on OK. The count and clock dialogs share
// run_count_dialog, which keeps a count_param on its stack that the procedures reach through
// current_param while the box is open. An edit in them goes through check and validate, which
// store the fields in that record, and then through recompute, which derives the end value or end
// time. The caller's variables are written only on OK, and count_memory and clock_memory carry the
// period settings over to the next opening.
constexpr int kOk = 256;
constexpr int kCancel = 257;
constexpr int kEscape = 2;
constexpr const char* kSection = "Waveform Editor";

// --- Group Name --------------------------------------------------------------------------------

enum : int { kGroupName = 275, kGroupLabel = 148, kBinary = 115, kOctal = 116, kDecimal = 117, kHex = 118,
             kGray = 152, kNoName = 110 };
// Means that no radix button is chosen. It lies outside the two radix ranges, 0 to 3 for plain and
// 8 to 11 for Gray code.
constexpr int kNoRadix = 4;
// Indexed by the button's distance from kBinary, so the four button ids must stay consecutive and
// in this order.
constexpr const char* kRadixWords[] = {"BINARY", "OCTAL", "DECIMAL", "HEXADECIMAL"};

// What the group dialog works on. With create set and selection clear a name is required; with
// selection set and create clear the name field is disabled and only the radix can change.
struct group_info {
  char name[WED_NAME_SIZE] = "";
  std::uint16_t member_count = 0;
  int radix = 0;
  int iob_type = 0;
  std::uint16_t group_id = 0;
  int create = 0;
  int selection = 0;
};
group_info wed_edit_group_info;

void group_init(HWND dialog) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
  const int radix = wed_edit_group_info.radix;
  if (radix != kNoRadix) {
    // The low two bits give the base in both ranges: 10 & 3 is 2, Decimal, with Gray Code checked
    // because 10 lies between 8 and 11. A value outside both ranges shows as Binary.
    const int base = radix & 3;
    CheckRadioButton(dialog, kBinary, kHex, kBinary + ((radix >= 0 && radix <= 3) || (radix >= 8 && radix <= 11) ? base : 0));
    if (radix >= 8 && radix <= 11) CheckDlgButton(dialog, kGray, BST_CHECKED);
  }
  SendDlgItemMessage(dialog, kGroupName, EM_LIMITTEXT, 128, 0);
  ge_reset_hourglass();
  if (wed_edit_group_info.selection && !wed_edit_group_info.create) {
    wed_c_dlg_enable_control(dialog, kGroupName, 0);
    wed_c_dlg_enable_control(dialog, kGroupLabel, 0);
    SetFocus(GetDlgItem(dialog, kNoName));
  } else {
    SetDlgItemText(dialog, kGroupName, wed_edit_group_info.name);
    wed_c_dlg_select_and_set_focus(dialog, kGroupName);
  }
}

void group_ok(HWND dialog) {
  int radix = kNoRadix;
  const bool gray = IsDlgButtonChecked(dialog, kGray) == BST_CHECKED;
  for (int b = 0; b < 4; ++b) {
    if (IsDlgButtonChecked(dialog, kBinary + b) != BST_CHECKED) continue;
    radix = b + (gray ? 8 : 0);
    const std::string word = std::string(gray ? "GRAY " : "") + kRadixWords[b];
    ge_put_app_cfg(kSection, "WED_GROUP_RADIX", word.c_str());
  }
  char name[WED_NAME_SIZE] = "";
  GetDlgItemText(dialog, kGroupName, name, sizeof name);
  const group_info& g = wed_edit_group_info;
  // An empty name skips the name check; if the box then closes with OK, the name passed in goes
  // back to the caller unchanged.
  if (name[0] != '\0') {
    if (!wed_b_grp_is_valid_group_name(wed_c_dlg_get_dlg_db_id(), wed_c_dlg_get_dlg_scf_handle(), name, g.iob_type,
                                       g.member_count, g.group_id, g.create, 1)) {
      wed_c_dlg_select_and_set_focus(dialog, kGroupName);
      return;
    }
    ge_strncpy(wed_edit_group_info.name, name, sizeof wed_edit_group_info.name);
    // A named group must have a radix. Without one the box stays open and the focus goes to the
    // first radix button.
    if (radix == kNoRadix) {
      wed_u_err_ask_user(WED_ERR_NO_GROUP_NAME);
      SetFocus(GetDlgItem(dialog, kBinary));
      return;
    }
  } else if (g.create && !g.selection) {
    wed_u_err_ask_user(WED_ERR_NAME_REQUIRED);
    wed_c_dlg_select_and_set_focus(dialog, kGroupName);
    return;
  }
  wed_edit_group_info.radix = radix;
  EndDialog(dialog, 1);
}

std::intptr_t group_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    group_init(dialog);
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wparam);
  if (id == kCancel || id == kEscape) EndDialog(dialog, 0);
  else if (id == kOk) group_ok(dialog);
  else if (id >= kBinary && id <= kHex) CheckRadioButton(dialog, kBinary, kHex, id);
  return TRUE;
}

// --- Count and clock ---------------------------------------------------------------------------

enum : int { kStartTime = 107, kEndTime = 108, kRadixName = 110, kStartValue = 282, kEndValue = 287,
             kEndLabel = 289, kIncrement = 283, kBinaryCount = 284, kGrayCount = 285, kPeriod = 281,
             kPeriodLabel = 288, kMultiplier = 286, kClockLevel = 300, kClockLabel = 301 };

// State of one open count or clock dialog: filled by run_count_dialog, changed by validate and
// recompute, and copied to the caller after OK. Both value vectors hold width levels throughout.
struct count_param {
  sca_time start = 0;
  sca_time end = 0;
  int radix = 0;
  std::uint16_t width = 0;
  std::vector<std::int16_t> start_value;
  std::vector<std::int16_t> end_value;
  // 1 for Gray code, 0 for binary.
  int count_type = 0;
  std::int16_t increment = 1;
  // The value steps every period times multiplier: 50 and 3 give a step every 150. The clock
  // dialog treats the period as the full cycle and halves it on OK.
  sca_time period = 0;
  std::int16_t multiplier = 1;
  // Chooses the unknown: when set, the user types the end value and the end time is computed; when
  // clear, the end time is given and the end value is computed.
  int end_time_mode = 0;
  int overwrite = 0;
  int clock = 0;
  std::string shown_start;  // the start value's text as shown: its levels stand while it is unchanged
};

// Settings kept between openings of a dialog. base is the grid-derived period they were made for,
// so that a changed grid can be noticed.
struct remembered {
  sca_time period = 0;
  sca_time base = 0;
  std::int16_t multiplier = 1;
  int count_type = 0;
  std::int16_t increment = 1;
};
remembered count_memory;
remembered clock_memory;
// Set while check runs. Its message box and focus change can send notifications back to the dialog
// procedure, and a nested check then gives false at once.
bool validating = false;
// Set while the code itself writes fields. Writing an edit control sends EN_CHANGE just as typing
// does, and without this the result would set off another computation.
bool recomputing = false;

std::string item_text(HWND dialog, int id, int size = 256) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  GetDlgItemText(dialog, id, text.data(), size + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string time_text(sca_time t) {
  char text[WED_TIME_TEXT_SIZE] = "";
  wed_d_time_text(t, text);
  return text;
}

std::string value_text(const count_param& p, const std::vector<std::int16_t>& levels) {
  std::string text(static_cast<std::size_t>(WED_NAME_SIZE), '\0');
  wed_u_gen_group_to_string(levels.data(), p.width, p.radix, text.data());
  text.resize(std::strlen(text.c_str()));
  return text;
}

// 1 when the text parses in the radix's base into levels.
bool parse_value(const std::string& text, int radix, int width, std::vector<std::int16_t>* levels) {
  bm_word words[16] = {};
  // Empty text is refused before parsing. On failure levels is left alone; on success it must
  // already have room for width entries.
  if (text.empty() || !bm_string_to_256(text.c_str(), words, wed_u_gen_radix_to_base(radix))) return false;
  wed_number256 n{};
  for (int i = 0; i < 16; ++i) n.words[i] = words[i];
  wed_u_gen_256_to_group(levels->data(), width, &n);
  return true;
}

// Adds v to, or subtracts it from, a 256-bit number held as 16 words of 16 bits, lowest first. The
// carry runs through all words, so 0xFFFF plus 1 leaves 0 in word 0 and takes 1 to word 1; going
// past either end wraps round.
void add_u64(wed_number256* n, unsigned long long v, bool subtract) {
  unsigned long long carry = 0;
  for (int i = 0; i < 16; ++i) {
    // Only words 0 to 3 receive bits of v. For higher words the shift is held at 48, since a shift
    // by 64 or more is undefined, and the mask makes the word 0.
    const unsigned long long word = (v >> (16 * (i < 4 ? i : 3))) & (i < 4 ? 0xFFFFull : 0);
    const long long r = subtract ? static_cast<long long>(n->words[i]) - static_cast<long long>(word) -
                                       static_cast<long long>(carry)
                                 : static_cast<long long>(n->words[i] + word + carry);
    if (subtract) {
      carry = r < 0 ? 1 : 0;
      n->words[i] = static_cast<std::uint16_t>(r & 0xFFFF);
    } else {
      carry = static_cast<unsigned long long>(r) >> 16;
      n->words[i] = static_cast<std::uint16_t>(r & 0xFFFF);
    }
  }
}

// Times are kept to 48 bits; sums and products are cut with this mask and so wrap instead of
// growing beyond that.
constexpr sca_time kMask48 = (sca_time{1} << 48) - 1;

// Validation: 0 when valid, else the error code with *field and *named.
int validate(HWND dialog, count_param* p, int* field, std::string* named) {
  // The clock dialog has no value or increment fields, so only multiplier, period and level are
  // read for it. Fields are stored as they pass, so after an error the earlier ones are already
  // changed; check then returns false and nothing is recomputed from them.
  if (!p->clock) {
    const std::string start = item_text(dialog, kStartValue);
    if (start != p->shown_start || p->shown_start.empty()) {
      std::vector<std::int16_t> levels(p->width);
      if (!parse_value(start, p->radix, p->width, &levels)) {
        *field = kStartValue;
        *named = start;
        return p->width == 1 ? WED_ERR_BAD_NEW_NODE_VALUE : WED_ERR_BAD_GROUP_VALUE;
      }
      p->start_value = levels;
    }
    if (p->end_time_mode) {
      const std::string end = item_text(dialog, kEndValue);
      std::vector<std::int16_t> levels(p->width);
      if (!parse_value(end, p->radix, p->width, &levels)) {
        *field = kEndValue;
        *named = end;
        return p->width == 1 ? WED_ERR_BAD_NEW_NODE_VALUE : WED_ERR_BAD_GROUP_VALUE;
      }
      p->end_value = levels;
    }
    int increment = 0;
    if (const int err = wed_c_dlg_check_increment(item_text(dialog, kIncrement).c_str(), &increment)) {
      *field = kIncrement;
      *named = item_text(dialog, kIncrement);
      return err;
    }
    // A zero increment gives a constant value, which is fine when the end value is computed; in
    // end-time mode no number of steps would reach a different end.
    if (increment == 0 && p->end_time_mode) {
      *field = kIncrement;
      *named = item_text(dialog, kIncrement);
      return WED_ERR_BAD_COUNT_VALUE;
    }
    p->increment = static_cast<std::int16_t>(increment);
  }
  int multiplier = 0;
  if (const int err = wed_c_dlg_check_multiplier(item_text(dialog, kMultiplier).c_str(), &multiplier)) {
    *field = kMultiplier;
    *named = item_text(dialog, kMultiplier);
    return err;
  }
  p->multiplier = static_cast<std::int16_t>(multiplier);
  sca_time period = 0;
  if (const int err = wed_c_dlg_check_period(item_text(dialog, kPeriod, 32).c_str(), &period)) {
    *field = kPeriod;
    *named = item_text(dialog, kPeriod, 32);
    return err;
  }
  p->period = period;
  if (p->clock) {
    const LRESULT index = SendDlgItemMessage(dialog, kClockLevel, CB_GETCURSEL, 0, 0);
    const int start_value_index = static_cast<int>(index);
    // A missing choice returns -1: check shows a message only for positive codes, yet still treats
    // this as not valid.
    if (!WED_MUST(start_value_index != CB_ERR, "wedc_dlg_grp.cpp")) return -1;
    for (auto& level : p->start_value) level = start_value_index == 1 ? WED_LEVEL_1 : WED_LEVEL_0;
  }
  return 0;
}

count_param* current_param = nullptr;

// Computes the one unknown from fields that check has accepted. When the computation can't be
// done, for example because the start value holds X, the previous result stays in the record. The
// show flag only decides whether the field is refreshed.
void recompute(HWND dialog, count_param* p, bool show) {
  recomputing = true;
  if (p->end_time_mode) {
    sca_time end = p->end;
    if (wed_c_dlg_count_end_time(p->start_value.data(), p->end_value.data(), p->width, p->count_type, p->start,
                                 p->period, p->multiplier, p->increment, &end)) {
      p->end = end;
      if (show) SetDlgItemText(dialog, kEndTime, time_text(end).c_str());
    }
  } else {
    std::vector<std::int16_t> end(p->width);
    if (wed_c_dlg_count_end_value(p->start_value.data(), p->width, p->count_type, p->start, p->end, p->period,
                                  p->multiplier, p->increment, end.data()))
      p->end_value = end;
    if (show) SetDlgItemText(dialog, kEndValue, value_text(*p, p->end_value).c_str());
  }
  recomputing = false;
}

bool check(HWND dialog, count_param* p, bool messages) {
  if (validating) return false;
  validating = true;
  int field = 0;
  std::string named;
  const int err = validate(dialog, p, &field, &named);
  // While the user types, messages is false, so a half-typed number doesn't raise a box; OK passes
  // true and puts the focus on the wrong field.
  if (err > 0 && messages) {
    wed_u_err_ask_user(err, named.c_str());
    wed_c_dlg_select_and_set_focus(dialog, field);
  }
  validating = false;
  return err == 0;
}

void show_number(HWND dialog, int id, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemText(dialog, id, text);
}

// The remembered period and multiplier for the grid now, per the snap flag.
void start_memory(remembered* m, sca_time grid, int snap) {
  // The remembered period survives only while the grid is the same and snapping is off. With a
  // grid of 20, an accepted period of 50 comes back next time; once the grid is 10, or snapping is
  // on, the period becomes the grid and the multiplier 1.
  if (m->period == 0 || m->base != grid || snap) {
    m->multiplier = 1;
    m->period = grid;
    m->base = grid;
  }
}

void count_init(HWND dialog, count_param* p) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
  const wed_db_id db_id = wed_c_dlg_get_dlg_db_id();
  const int snap = wed_b_env_get_snap_grid(db_id);
  sca_time grid = 0;
  wed_b_env_get_grid_size(db_id, &grid);
  if (p->overwrite) SetWindowText(dialog, "Overwrite Count Value");
  start_memory(&count_memory, grid, snap);
  p->count_type = count_memory.count_type;
  p->multiplier = count_memory.multiplier;
  p->increment = p->count_type == 1 ? 1 : count_memory.increment;
  p->period = count_memory.period;
  for (int id : {kStartValue, kEndValue, kIncrement, kMultiplier})
    SendDlgItemMessage(dialog, id, EM_LIMITTEXT, 256, 0);
  SendDlgItemMessage(dialog, kPeriod, EM_LIMITTEXT, 32, 0);
  recomputing = true;
  SetDlgItemText(dialog, kStartTime, time_text(p->start).c_str());
  SetDlgItemText(dialog, kEndTime, time_text(p->end).c_str());
  SetDlgItemText(dialog, kRadixName, wed_u_gen_radix_to_string(p->radix));
  p->shown_start = value_text(*p, p->start_value);
  SetDlgItemText(dialog, kStartValue, p->shown_start.c_str());
  recomputing = false;
  // recompute sets and clears the flag itself, hence the clearing before it and the setting again
  // after it. The end value must be known before it is written below.
  if (!p->end_time_mode) recompute(dialog, p, false);
  recomputing = true;
  SetDlgItemText(dialog, kEndValue, value_text(*p, p->end_value).c_str());
  if (!p->end_time_mode) {
    wed_c_dlg_enable_control(dialog, kEndValue, 0);
    wed_c_dlg_enable_control(dialog, kEndLabel, 0);
  }
  show_number(dialog, kIncrement, p->increment);
  SetDlgItemText(dialog, kPeriod, time_text(p->period).c_str());
  show_number(dialog, kMultiplier, p->multiplier);
  CheckRadioButton(dialog, kBinaryCount, kGrayCount, p->count_type == 1 ? kGrayCount : kBinaryCount);
  if (p->count_type == 1) wed_c_dlg_enable_control(dialog, kIncrement, 0);
  // With snapping on the period is tied to the grid, so it can't be edited; the multiplier still
  // can.
  if (snap) {
    wed_c_dlg_enable_control(dialog, kPeriod, 0);
    wed_c_dlg_enable_control(dialog, kPeriodLabel, 0);
  }
  recomputing = false;
  ge_reset_hourglass();
  wed_c_dlg_select_and_set_focus(dialog, kStartValue);
}

std::intptr_t count_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    current_param = reinterpret_cast<count_param*>(lparam);
    count_init(dialog, current_param);
    return FALSE;
  }
  if (message != WM_COMMAND || current_param == nullptr) return FALSE;
  count_param* p = current_param;
  const int id = LOWORD(wparam);
  switch (id) {
    case kOk:
      if (check(dialog, p, true)) {
        count_memory.count_type = p->count_type;
        count_memory.increment = p->increment;
        count_memory.multiplier = p->multiplier;
        count_memory.period = p->period;
        recompute(dialog, p, false);
        EndDialog(dialog, 1);
      }
      break;
    case kCancel:
    case kEscape: EndDialog(dialog, 0); break;
    case kBinaryCount:
    case kGrayCount:
      CheckRadioButton(dialog, kBinaryCount, kGrayCount, id);
      p->count_type = id == kGrayCount ? 1 : 0;
      if (id == kGrayCount) {
        p->increment = 1;
        recomputing = true;
        SetDlgItemText(dialog, kIncrement, "1");
        recomputing = false;
      }
      wed_c_dlg_enable_control(dialog, kIncrement, id == kBinaryCount);
      if (check(dialog, p, false)) recompute(dialog, p, true);
      break;
    case kPeriod: case kStartValue: case kIncrement: case kMultiplier: case kEndValue:
      // Only real text changes count, not focus messages, and not the writes that recompute makes
      // to the end value field, which would otherwise come back here.
      if (HIWORD(wparam) == EN_CHANGE && !recomputing && check(dialog, p, false)) recompute(dialog, p, true);
      break;
    default: break;
  }
  return TRUE;
}

void clock_init(HWND dialog, count_param* p) {
  wed_c_dlg_center_window(dialog);
  ge_set_hourglass();
  const wed_db_id db_id = wed_c_dlg_get_dlg_db_id();
  const int snap = wed_b_env_get_snap_grid(db_id);
  sca_time grid = 0;
  wed_b_env_get_grid_size(db_id, &grid);
  // A clock period covers two grid steps: a grid of 20 proposes 40.
  const sca_time doubled = (grid * 2) & kMask48;
  if (p->overwrite) SetWindowText(dialog, "Overwrite Clock");
  if (clock_memory.base != doubled || snap || clock_memory.period == 0) {
    clock_memory.multiplier = 1;
    clock_memory.period = doubled;
    clock_memory.base = doubled;
  }
  p->count_type = 0;
  p->multiplier = clock_memory.multiplier;
  p->increment = 1;
  p->period = clock_memory.period;
  recomputing = true;
  SetDlgItemText(dialog, kStartTime, time_text(p->start).c_str());
  SetDlgItemText(dialog, kEndTime, time_text(p->end).c_str());
  for (const char* level : {"0", "1"})
    SendDlgItemMessage(dialog, kClockLevel, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(level));
  SendDlgItemMessage(dialog, kClockLevel, CB_SETCURSEL, 0, 0);
  SendDlgItemMessage(dialog, kPeriod, EM_LIMITTEXT, 32, 0);
  SendDlgItemMessage(dialog, kMultiplier, EM_LIMITTEXT, 256, 0);
  SetDlgItemText(dialog, kPeriod, time_text(p->period).c_str());
  show_number(dialog, kMultiplier, p->multiplier);
  if (snap) {
    wed_c_dlg_enable_control(dialog, kPeriod, 0);
    wed_c_dlg_enable_control(dialog, kClockLabel, 0);
  }
  recomputing = false;
  ge_reset_hourglass();
  SetFocus(GetDlgItem(dialog, kClockLevel));
}

std::intptr_t clock_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    current_param = reinterpret_cast<count_param*>(lparam);
    clock_init(dialog, current_param);
    return FALSE;
  }
  if (message != WM_COMMAND || current_param == nullptr) return FALSE;
  count_param* p = current_param;
  const int id = LOWORD(wparam);
  // This dialog uses the standard ids, unlike the other two with 256 and 257; its template must
  // use the same ones.
  if (id == IDOK) {
    if (check(dialog, p, true)) {
      // The full period is remembered before it is halved below; the other way round each opening
      // would show half of the last one.
      clock_memory.multiplier = p->multiplier;
      clock_memory.period = p->period;
      recompute(dialog, p, false);
      // The interval for the caller is based on half the period: 40 with a multiplier of 3 gives
      // 20 * 3 = 60.
      p->period /= 2;
      EndDialog(dialog, 1);
    }
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  } else if ((id == kPeriod || id == kMultiplier) && HIWORD(wparam) == EN_CHANGE && !recomputing) {
    if (check(dialog, p, false)) recompute(dialog, p, false);
  }
  return TRUE;
}

// --- Templates ---------------------------------------------------------------------------------

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kRadio = BS_RADIOBUTTON | WS_TABSTOP;
constexpr DWORD kDefaultButton = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;

void register_templates() {
  if (wed_instance == nullptr || FindResource(wed_instance, "WED_GROUP_NAME_DLG", RT_DIALOG) != nullptr) return;
  MwRegisterDialog(wed_instance, "WED_GROUP_NAME_DLG", {kModal, 0, 0, 220, 110, "Enter Group"},
                   {{"STATIC", "&Group Name:", kGroupLabel, SS_LEFT, 8, 10, 50, 10},
                    {"EDIT", "", kGroupName, kField, 60, 8, 100, 12},
                    {"BUTTON", "Radix", kNoName, BS_GROUPBOX, 8, 26, 152, 78},
                    {"BUTTON", "&Binary", kBinary, kRadio | WS_GROUP, 14, 38, 70, 10},
                    {"BUTTON", "&Octal", kOctal, kRadio, 14, 50, 70, 10},
                    {"BUTTON", "&Decimal", kDecimal, kRadio, 14, 62, 70, 10},
                    {"BUTTON", "&Hexadecimal", kHex, kRadio, 14, 74, 70, 10},
                    {"BUTTON", "Gray &Code", kGray, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 90, 38, 64, 10},
                    {"BUTTON", "OK", kOk, kDefaultButton, 166, 8, 48, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 166, 26, 48, 14}});
  MwRegisterDialog(wed_instance, "WED_COUNT_VALUE_DLG", {kModal, 0, 0, 240, 150, "Insert Count Value"},
                   {{"STATIC", "Start Time:", -1, SS_LEFT, 8, 8, 60, 10},
                    {"STATIC", "", kStartTime, SS_LEFT, 70, 8, 80, 10},
                    {"STATIC", "End Time:", -1, SS_LEFT, 8, 20, 60, 10},
                    {"STATIC", "", kEndTime, SS_LEFT, 70, 20, 80, 10},
                    {"STATIC", "Radix:", -1, SS_LEFT, 8, 32, 60, 10},
                    {"STATIC", "", kRadixName, SS_LEFT, 70, 32, 80, 10},
                    {"STATIC", "&Starting Value:", -1, SS_LEFT, 8, 46, 60, 10},
                    {"EDIT", "", kStartValue, kField, 70, 44, 100, 12},
                    {"STATIC", "&Ending Value:", kEndLabel, SS_LEFT, 8, 62, 60, 10},
                    {"EDIT", "", kEndValue, kField, 70, 60, 100, 12},
                    {"STATIC", "&Increment By:", -1, SS_LEFT, 8, 78, 60, 10},
                    {"EDIT", "", kIncrement, kField, 70, 76, 50, 12},
                    {"BUTTON", "&Binary", kBinaryCount, kRadio | WS_GROUP, 128, 76, 50, 10},
                    {"BUTTON", "&Gray Code", kGrayCount, kRadio, 180, 76, 56, 10},
                    {"STATIC", "Count &Every:", kPeriodLabel, SS_LEFT, 8, 94, 60, 10},
                    {"EDIT", "", kPeriod, kField, 70, 92, 100, 12},
                    {"STATIC", "&Multiplied By:", -1, SS_LEFT, 8, 110, 60, 10},
                    {"EDIT", "", kMultiplier, kField, 70, 108, 50, 12},
                    {"BUTTON", "OK", kOk, kDefaultButton, 130, 128, 50, 14},
                    {"BUTTON", "Cancel", kCancel, kPush, 184, 128, 50, 14}});
  MwRegisterDialog(wed_instance, "WED_CLOCK_DLG", {kModal, 0, 0, 220, 110, "Insert Clock"},
                   {{"STATIC", "Start Time:", -1, SS_LEFT, 8, 8, 60, 10},
                    {"STATIC", "", kStartTime, SS_LEFT, 70, 8, 80, 10},
                    {"STATIC", "End Time:", -1, SS_LEFT, 8, 20, 60, 10},
                    {"STATIC", "", kEndTime, SS_LEFT, 70, 20, 80, 10},
                    {"STATIC", "&Starting Value:", -1, SS_LEFT, 8, 36, 60, 10},
                    {"COMBOBOX", "", kClockLevel, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 70, 34, 40, 40},
                    {"STATIC", "Clock &Period:", kClockLabel, SS_LEFT, 8, 54, 60, 10},
                    {"EDIT", "", kPeriod, kField, 70, 52, 100, 12},
                    {"STATIC", "&Multiplied By:", -1, SS_LEFT, 8, 70, 60, 10},
                    {"EDIT", "", kMultiplier, kField, 70, 68, 50, 12},
                    {"BUTTON", "OK", IDOK, kDefaultButton, 110, 90, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, kPush, 164, 90, 50, 14}});
}

// Runs the count or clock box on a local count_param. Returns 1 with all results written, or 0
// with the caller's variables unchanged on Cancel or when memory for the values runs out.
// start_value and end_value must each have room for width entries.
int run_count_dialog(HWND window, const char* name, DLGPROC proc, int clock, sca_time* start, sca_time* end,
                     int radix, std::uint16_t width, std::int16_t* start_value, std::int16_t* end_value,
                     int* count_type, std::int16_t* increment, sca_time* interval, int end_time_mode,
                     int overwrite) {
  wed_register_string_table();
  register_templates();
  wed_c_dlg_set_dlg_db_id(window);
  count_param p;
  p.clock = clock;
  p.overwrite = overwrite;
  const char* stored = ge_get_app_cfg(kSection, "WED_BINARY_COUNT_TYPE");
  p.count_type = stored != nullptr && strcasecmp(stored, "OFF") == 0 ? 1 : 0;
  try {
    p.start_value.assign(start_value, start_value + width);
    // The end value begins as a copy of the start value; what the caller has in end_value is not
    // read, only overwritten on OK.
    p.end_value.assign(start_value, start_value + width);
  } catch (const std::bad_alloc&) {
    wed_u_err_ask_user(WED_ERR_NO_MEMORY);
    wed_c_dlg_clear_dlg_db_id();
    return 0;
  }
  p.start = *start;
  p.end = *end;
  p.radix = radix;
  p.width = width;
  p.end_time_mode = end_time_mode;
  const int result = ge_dialog_box_param(wed_instance, name, window, proc, reinterpret_cast<LPARAM>(&p));
  // The record is about to go out of scope, so the pointer to it mustn't outlive the box.
  current_param = nullptr;
  wed_c_dlg_clear_dlg_db_id();
  if (result != 1) return 0;
  ge_put_app_cfg(kSection, "WED_BINARY_COUNT_TYPE", p.count_type == 0 ? "ON" : "OFF");
  *start = p.start;
  *end = p.end;
  std::copy(p.start_value.begin(), p.start_value.end(), start_value);
  std::copy(p.end_value.begin(), p.end_value.end(), end_value);
  *count_type = p.count_type;
  *increment = p.increment;
  *interval = (p.period * static_cast<sca_time>(p.multiplier)) & kMask48;
  return 1;
}

}  // namespace

// --- Checks and arithmetic -------------------------------------------------------------------------

int wed_c_dlg_check_increment(const char* text, int* increment) {
  int n = 0;
  char rest = 0;
  // The extra %c detects trailing text: 12 converts one item and passes, 12a converts two, and
  // empty text converts none; only exactly one is accepted. Trailing blanks are skipped and
  // allowed.
  if (std::sscanf(text, "%d %c", &n, &rest) != 1 || n < -32000 || n > 32000) return WED_ERR_BAD_COUNT_VALUE;
  *increment = n;
  return 0;
}

int wed_c_dlg_check_multiplier(const char* text, int* multiplier) {
  int n = 0;
  char rest = 0;
  // A multiplier below 1 would give no interval (or a huge one): refused as out of range.
  if (std::sscanf(text, "%d %c", &n, &rest) != 1 || n < 1 || n > 32000) return WED_ERR_BAD_PERIOD;
  *multiplier = n;
  return 0;
}

int wed_c_dlg_check_period(const char* text, sca_time* period) {
  sca_time t = 0;
  // At least 2, so that half of it, which the clock dialog uses, is never 0.
  if (!wed_c_dlg_read_time(text, &t) || t < 2) return WED_ERR_BAD_TIME;
  *period = t;
  return 0;
}

int wed_c_dlg_count_end_value(const std::int16_t* start_value, int width, int gray, sca_time start, sca_time end,
                              sca_time period, int multiplier, int increment, std::int16_t* end_value) {
  std::vector<std::int16_t> levels(start_value, start_value + width);
  if (gray) wed_u_gen_gray_to_binary(width, levels.data());
  wed_number256 n{};
  int has_x = 0, all_z = 0;
  wed_u_gen_group_to_256(levels.data(), width, &n, &has_x, &all_z);
  // A value with X levels, or all Z, has no number to count from; end_value is left untouched.
  if (has_x || all_z) return 0;
  if (end > start && period > 0 && multiplier > 0) {
    // Counts the steps that take effect before the end. From 0 to 100 with period 20 and
    // multiplier 1 that is 99 / 20 = 4, at 20, 40, 60 and 80; a step falling on 100 itself is not
    // counted, hence the - 1. Start value 5 and increment 3 then end at 17.
    const sca_time steps = ((((end - start - 1) & kMask48) / period) / static_cast<sca_time>(multiplier)) & kMask48;
    const unsigned long long magnitude = static_cast<unsigned long long>(increment < 0 ? -increment : increment);
    // The sign is handled by subtracting the magnitude. For increments the dialog accepts the
    // product fits in 64 bits: fewer than 2^48 steps times at most 32000.
    add_u64(&n, steps * magnitude, increment < 0);
  }
  wed_u_gen_256_to_group(end_value, width, &n);
  if (gray) wed_u_gen_binary_to_gray(width, end_value);
  return 1;
}

int wed_c_dlg_count_end_time(const std::int16_t* start_value, const std::int16_t* end_value, int width, int gray,
                             sca_time start, sca_time period, int multiplier, int increment, sca_time* end) {
  // There is no end to reach without steps, and the division below would be by zero.
  if (increment == 0) return 0;
  std::vector<std::int16_t> a(start_value, start_value + width);
  std::vector<std::int16_t> b(end_value, end_value + width);
  if (gray) {
    wed_u_gen_gray_to_binary(width, a.data());
    wed_u_gen_gray_to_binary(width, b.data());
  }
  wed_number256 na{}, nb{};
  int xa = 0, za = 0, xb = 0, zb = 0;
  wed_u_gen_group_to_256(a.data(), width, &na, &xa, &za);
  wed_u_gen_group_to_256(b.data(), width, &nb, &xb, &zb);
  if (xa || za || xb || zb) return 0;
  // |b - a| in its lowest 48 bits.
  bool b_larger = false;
  for (int i = 15; i >= 0; --i)
    if (na.words[i] != nb.words[i]) {
      b_larger = nb.words[i] > na.words[i];
      break;
    }
  const wed_number256& hi = b_larger ? nb : na;
  const wed_number256& lo = b_larger ? na : nb;
  wed_number256 d = hi;
  unsigned long long low = 0;
  // Only the low 64 bits of the smaller number are subtracted. That is enough: borrows travel
  // upwards only, so the higher words can't affect the 48 bits kept below.
  for (int i = 0; i < 4; ++i) low |= static_cast<unsigned long long>(lo.words[i]) << (16 * i);
  add_u64(&d, low, true);
  sca_time diff = 0;
  for (int i = 0; i < 3; ++i) diff |= static_cast<sca_time>(d.words[i]) << (16 * i);
  // The inverse of the end-value computation: from 5 to 17 by 3 is 12 / 3 = 4 steps, so with start
  // 0, period 20 and multiplier 1 the end is 80, when 17 is reached. A difference that doesn't
  // divide evenly is rounded down, 13 / 3 also giving 4.
  const sca_time steps = diff / static_cast<sca_time>(increment < 0 ? -increment : increment);
  *end = (start + steps * period * static_cast<sca_time>(multiplier)) & kMask48;
  return 1;
}

// --- Entry points --------------------------------------------------------------------------------

int wed_c_dlg_group_name_dlg(HWND window, char* name, int iob_type, std::uint16_t member_count, int* radix,
                             std::uint16_t group_id, int create, int selection) {
  wed_register_string_table();
  register_templates();
  wed_c_dlg_set_dlg_db_id(window);
  wed_edit_group_info = group_info{};
  ge_strncpy(wed_edit_group_info.name, name, sizeof wed_edit_group_info.name);
  wed_edit_group_info.member_count = member_count;
  wed_edit_group_info.radix = *radix;
  wed_edit_group_info.iob_type = iob_type;
  wed_edit_group_info.group_id = group_id;
  wed_edit_group_info.create = create;
  wed_edit_group_info.selection = selection;
  // The name check reads the file: under a read session of its own.
  const wed_db_id db_id = wed_c_dlg_get_dlg_db_id();
  const sca_handle h = wed_c_dlg_get_dlg_scf_handle();
  // If the read session can't be had the box isn't shown, and the caller gets the same 0 as for
  // Cancel.
  if (!wed_request_read_scf(db_id, h, 0)) {
    wed_c_dlg_clear_dlg_db_id();
    return 0;
  }
  const int result = ge_dialog_box(wed_instance, "WED_GROUP_NAME_DLG", window, group_proc);
  // Ended before the result is looked at, so that Cancel releases the session too.
  wed_end_request_read_scf(db_id, h, 0);
  wed_c_dlg_clear_dlg_db_id();
  if (result != 1) return 0;
  // The caller's buffer must hold WED_NAME_SIZE characters, the size of the source.
  std::strcpy(name, wed_edit_group_info.name);
  *radix = wed_edit_group_info.radix;
  return 1;
}

int wed_c_dlg_count_value(HWND window, sca_time* start, sca_time* end, int radix, std::uint16_t width,
                          std::int16_t* start_value, std::int16_t* end_value, int* count_type,
                          std::int16_t* increment, sca_time* interval, int end_time_mode, int overwrite) {
  return run_count_dialog(window, "WED_COUNT_VALUE_DLG", count_proc, 0, start, end, radix, width, start_value,
                          end_value, count_type, increment, interval, end_time_mode, overwrite);
}

int wed_c_dlg_clock_value(HWND window, sca_time* start, sca_time* end, int radix, std::uint16_t width,
                          std::int16_t* start_value, std::int16_t* end_value, int* count_type,
                          std::int16_t* increment, sca_time* interval, int end_time_mode, int overwrite) {
  // The 1 marks a clock and has to go together with clock_proc, whose level list validate reads
  // instead of the value fields.
  return run_count_dialog(window, "WED_CLOCK_DLG", clock_proc, 1, start, end, radix, width, start_value, end_value,
                          count_type, increment, interval, end_time_mode, overwrite);
}
