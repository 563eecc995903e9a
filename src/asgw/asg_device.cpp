// The Device dialog: the project's device family, the device of every chip
// (AUTO included), the chips themselves (added, changed, deleted, renamed),
// the per-chip device options, the automatic device list and the
// maintain-stable-synthesis setting.  The chips and the ACF edits are the
// model's (asg_chpdv.cpp); this is the window.

#include <cstring>
#include <string>
#include <vector>

#include "asgw/asg_chpdv.h"
#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

using namespace asg_chpdv;

namespace {

// Runs the window in which the user sets the project's device family and the device of a chip.
// Records and chip names live in a shared model, next to the selected chip, device and family;
// this code carries them to the controls and back. A notice reaches command, which either changes
// the selection and calls the update functions, or runs an action that edits the project and then
// rebuilds the list and the chip box. The device list must be loaded before a device is selected,
// because loading resets the choice to AUTO.
constexpr int kLookup = GE_FRONT_END_MODE;
constexpr const char* asg_option_space = "     ";

// The inverse of the Restricted check box. It outlasts the dialog, and
// asg_chpdv_update_device_and_family can switch it on without the user.
int show_all = 0;
int which_sort = ASG_DV_SORT_CHIP;
// 1 while the window reaches down to the Delete button, 0 while it ends below the maintain box. It
// must match the real height, because asg_chpdv_invert_window_size toggles from it; init sets it
// to 1 for a new window.
int full_size = 1;
std::vector<std::string> assignment_box_allocations;  // the chip of each list line
HWND device_dialog_handle = nullptr;
// While this is raised, command drops whatever it receives, buttons included.
bool guard = false;

struct Guard {
  bool old = guard;
  Guard() { guard = true; }
  ~Guard() { guard = old; }
};

bool lut_family(int code) { return code == 6 || code == 12 || code == 16; }

std::string combo_text(HWND dialog, int id, int size) { return asg_get_text(dialog, id, size + 1); }

std::string combo_selection(HWND dialog, int id) {
  // Reads the list item and not the edit part, which a combo box has not yet updated when
  // CBN_SELCHANGE is sent. No selection gives an empty string.
  const LRESULT at = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
  if (at < 0) return {};
  char text[300] = "";
  SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

int combo_find_exact(HWND dialog, int id, const std::string& text) {
  // Compares with case respected, which CB_FINDSTRINGEXACT would not do. The -1 for no match can
  // go straight into CB_SETCURSEL, where it clears the selection.
  const auto n = static_cast<int>(SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char item[300] = "";
    SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
    if (text == item) return i;
  }
  return -1;
}

// --- Filling ---------------------------------------------------------------------------------------

void asg_chpdv_init_device_family_list(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_DV_FAMILY, CB_RESETCONTENT, 0, 0);
  model.acf_family.clear();
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  std::vector<std::string> families;
  for (int id = ge_mode_find_next_part_id(kLookup, 0, GE_FAMILY_ENTRIES, 0); id != 0 && table != nullptr;
       id = ge_mode_find_next_part_id(kLookup, id, GE_FAMILY_ENTRIES, 0)) {
    if (asg_equal_nocase(table[id].part_name, "AUTO")) continue;
    families.emplace_back(table[id].part_name);
    SendDlgItemMessage(dialog, ASG_DV_FAMILY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[id].part_name));
  }
  char family[33] = "";
  hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, 91, nullptr, family, sizeof family);
  model.acf_family = family;
  int at = -1;
  for (std::size_t i = 0; i < families.size(); ++i)
    if (asg_equal_nocase(families[i], model.acf_family)) at = static_cast<int>(i);
  // A saved family that is not in the table gives way to the first one listed, and a known one
  // takes the table's spelling. The outcome in model.acf_family is what ok_button later compares
  // the choice with.
  if (at < 0) {
    at = families.empty() ? -1 : 0;
    model.acf_family = families.empty() ? "" : families.front();
  } else {
    model.acf_family = families[static_cast<std::size_t>(at)];
  }
  SendDlgItemMessage(dialog, ASG_DV_FAMILY, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  model.current_family = ge_mode_family_of_family_name(kLookup, model.acf_family.c_str());
  set_selected_family(model.acf_family);
}

void asg_chpdv_update_chips(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_DV_CHIP, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_DV_CHIP, CB_RESETCONTENT, 0, 0);
  for (const std::string& c : model.chips)
    SendDlgItemMessage(dialog, ASG_DV_CHIP, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.c_str()));
  // A selected chip that is no longer listed, as after a delete, is replaced by the first one, so
  // this can change the shared selection and not just the box. With chips A and B listed and C
  // selected, A is taken at row 0; with no chips the selection becomes empty and the row -1.
  const std::string sel = selected_chip();
  int at = -1;
  for (std::size_t i = 0; i < model.chips.size(); ++i)
    if (model.chips[i] == sel) at = static_cast<int>(i);
  if (at < 0) {
    set_selected_chip(model.chips.empty() ? "" : model.chips.front());
    at = model.chips.empty() ? -1 : 0;
  }
  SendDlgItemMessage(dialog, ASG_DV_CHIP, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendDlgItemMessage(dialog, ASG_DV_CHIP, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, ASG_DV_CHIP), nullptr, TRUE);
}

void asg_chpdv_load_devices(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("AUTO"));
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  const int criterion = show_all ? GE_PARTS_IN_FULL_LIST : GE_PARTS_IN_DEFAULT_LIST;
  for (int id = ge_mode_find_next_part_id(kLookup, 0, criterion, model.current_family);
       id != 0 && table != nullptr;
       id = ge_mode_find_next_part_id(kLookup, id, criterion, model.current_family))
    SendDlgItemMessage(dialog, ASG_DV_DEVICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[id].part_name));
  // The list comes back with AUTO chosen, both in the box and in the shared selection. A caller
  // that wants to keep a device has to save it before the call and select it again afterwards.
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, CB_SETCURSEL, 0, 0);
  set_selected_device("AUTO");
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, WM_SETREDRAW, TRUE, 0);
}

void select_device_text(HWND dialog, const std::string& device) {
  const int at = combo_find_exact(dialog, ASG_DV_DEVICE, device);
  // A device that is not listed gets row -1, which empties the edit part; its name is then written
  // there as text, so it still shows.
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  if (at < 0) SetDlgItemText(dialog, ASG_DV_DEVICE, device.c_str());
}

void asg_chpdv_update_device_and_family(HWND dialog) {
  Guard g;
  // A chip without a record, or with a record that names no device, shows AUTO under the family
  // selected so far. Otherwise device and family both come from the record.
  std::string device = "AUTO", family = selected_family();
  if (chpdv_assignment* r = model.find(selected_chip())) {
    if (!r->device_name.empty()) {
      device = r->device_name;
      family = r->family_name;
    }
  }
  set_selected_family(family);
  model.current_family = ge_mode_family_of_family_name(kLookup, family.c_str());
  const int fam_at = combo_find_exact(dialog, ASG_DV_FAMILY, family);
  SendDlgItemMessage(dialog, ASG_DV_FAMILY, CB_SETCURSEL, static_cast<WPARAM>(fam_at), 0);
  asg_chpdv_load_devices(dialog);
  // A stored device that is in the full list but not in the short one switches show_all on and
  // loads again. The setting then stays on for chips viewed later.
  if (combo_find_exact(dialog, ASG_DV_DEVICE, device) < 0) {
    part_info* table = nullptr;
    ge_get_part_info_pointer(&table);
    const int id = ge_mode_part_id_of_part_name(kLookup, device.c_str());
    if (id != 0 && table != nullptr && table[id].in_full_list && !show_all) {
      show_all = 1;
      asg_chpdv_load_devices(dialog);
    }
  }
  CheckDlgButton(dialog, ASG_DV_RESTRICTED, show_all ? BST_UNCHECKED : BST_CHECKED);
  set_selected_device(device);
  select_device_text(dialog, device);
}

void asg_chpdv_update_add_delete_buttons(HWND dialog) {
  // Add is offered for a chip without a record, or when the chosen pair differs from the stored
  // one. If the record holds device D1 of family F1 and the same pair is selected, the caption
  // reads Change, Delete is on and Add is off; picking D2 turns Add on. A device that is not legal
  // for the family turns Add off in either case.
  bool change = false, add = false, del = false;
  const std::string chip = selected_chip(), device = selected_device(), family = selected_family();
  if (!chip.empty()) {
    if (chpdv_assignment* r = model.find(chip)) {
      change = true;
      del = true;
      add = !(!r->family_name.empty() && asg_equal_nocase(r->family_name, family) &&
              !r->device_name.empty() && asg_equal_nocase(r->device_name, device));
    } else {
      add = true;
    }
  }
  if (!asg_chpdv_legal_device(device, family)) add = false;
  asg_set_button_enable(dialog, ASG_ID_DELETE, del ? 1 : 0);
  asg_set_add_caption(dialog, change);
  asg_set_button_enable(dialog, ASG_ID_ADD, add ? 1 : 0);
}

void asg_chpdv_update_rename_chip_button(HWND dialog) {
  const std::string chip = selected_chip();
  asg_set_button_enable(
      dialog, ASG_DV_RENAME,
      !chip.empty() && (model.find(chip) != nullptr || asg_chpdv_plc_assignments_exist(chip)));
}

void add_line(HWND dialog, const std::string& line, const std::string& chip, std::size_t& longest) {
  // The row returned by the list box is the index, so a click on a line leads back to its chip.
  // The vector grows well past the row: row 0 makes it 1000 long, and row 1000 makes it 2000.
  const auto at = static_cast<std::size_t>(
      SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
  if (assignment_box_allocations.size() <= at) assignment_box_allocations.resize(at + 1000);
  assignment_box_allocations[at] = chip;
  if (line.size() > longest) longest = line.size();
}

void select_header(HWND dialog) {
  // The row comes from the last asg_chpdv_update_assignments. A chip without a record gives -1,
  // which clears the highlight.
  chpdv_assignment* r = model.find(selected_chip());
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL,
                     static_cast<WPARAM>(r != nullptr ? r->first_line : -1), 0);
}

void asg_chpdv_update_assignments(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_ID_LIST, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  std::size_t longest = 0;
  const auto order = which_sort == ASG_DV_SORT_DEVICE ? model.sorted_by_device() : model.sorted_by_chip();
  for (chpdv_assignment* r : order) {
    // The count before adding is the row the header is about to get. A first chip with a device
    // and two options off their defaults takes rows 0 to 3, and the next header lands on row 4.
    r->first_line = static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCOUNT, 0, 0));
    add_line(dialog, r->chip_name + ": > ", r->chip_name, longest);
    if (!r->device_name.empty())
      add_line(dialog,
               std::string(asg_option_space) + "Device = " + r->device_name +
                   "; (Family = " + r->family_name + ")",
               r->chip_name, longest);
    for (int i = 1; i < kOptionCount; ++i)
      if (!asg_chpdv_is_default(*r, i))
        add_line(dialog,
                 std::string(asg_option_space) + asg_option_strings[i] + asg_chpdv_get_value_string(i, *r),
                 r->chip_name, longest);
  }
  ge_dlg_add_listbox_hscroll(dialog, ASG_ID_LIST, static_cast<int>(longest));
  SendDlgItemMessage(dialog, ASG_ID_LIST, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, ASG_ID_LIST), nullptr, TRUE);
  select_header(dialog);
}

void set_maintain_enable(HWND dialog) {
  asg_set_button_enable(dialog, ASG_DV_MAINTAIN, lut_family(model.current_family) ? 1 : 0);
}

// --- Heights ------------------------------------------------------------------------------------

void asg_chpdv_invert_window_size(HWND dialog) {
  RECT window{}, reference{};
  GetWindowRect(dialog, &window);
  // A full window is cut to just below the maintain box, a short one extended to just below
  // Delete. Both rectangles are in screen coordinates, so the height is a plain difference: a
  // control ending at 400 in a window that starts at 100 gives 400 + 10 - 100 = 310.
  GetWindowRect(GetDlgItem(dialog, full_size ? ASG_DV_MAINTAIN : ASG_ID_DELETE), &reference);
  MoveWindow(dialog, window.left, window.top, window.right - window.left, reference.bottom + 10 - window.top,
             TRUE);
  full_size = full_size ? 0 : 1;
}

void asg_chpdv_update_box_size(HWND dialog) {
  // The tall window is used for more than one chip, or for a single chip not named after the
  // project. With no chips at all the window is short.
  const bool full =
      model.chips.size() > 1 ||
      (model.chips.size() == 1 && !asg_equal_nocase(model.chips.front(), model.project_chip_name));
  if (full) {
    if (!full_size) asg_chpdv_invert_window_size(dialog);
    asg_set_button_enable(dialog, ASG_DV_EDIT_CHIPS, 0);
  } else {
    if (full_size) asg_chpdv_invert_window_size(dialog);
    asg_set_button_enable(dialog, ASG_DV_EDIT_CHIPS, 1);
  }
}

// --- Ending -------------------------------------------------------------------------------------

bool asg_chpdv_changed(HWND dialog) {
  // The caption of the Cancel button doubles as a memory of edits, since the actions here switch
  // it to Close once they have changed something.
  return asg_cancel_reads_close(dialog) || model.acf_variables_changed != 0;
}

void asg_chpdv_end_dlg_box(HWND dialog) {
  // The opener gets 1 when an edit was made or when ok_button found the family or the maintain
  // setting altered. That is why ok_button clears its flag after this call and not before.
  const int result = asg_chpdv_changed(dialog) ? 1 : 0;
  assignment_box_allocations.clear();
  model.records.clear();
  model.chips.clear();
  // The clean-up's edits belong to this dialog's edit log, ended after it.
  hrw_hnode_id hnode = nullptr, hier = nullptr;
  asg_set_n_get_hrw_ids(0, &hnode, &hier);
  asg_autop_clean_up_auto_devices_in_user_acf(hier);
  if (model.default_flag == 1) asg_log_edits_to_acf(0, 7);
  device_dialog_handle = nullptr;
  EndDialog(dialog, result);
}

// --- Actions ------------------------------------------------------------------------------------

void refresh_chip(HWND dialog) {
  // This goes first because the state of the Add button depends on the device and family it
  // selects.
  asg_chpdv_update_device_and_family(dialog);
  asg_chpdv_update_add_delete_buttons(dialog);
  asg_chpdv_update_rename_chip_button(dialog);
}

void select_chip_in_box(HWND dialog) {
  Guard g;
  SendDlgItemMessage(dialog, ASG_DV_CHIP, CB_SETCURSEL,
                     static_cast<WPARAM>(model.chip_index(selected_chip())), 0);
}

void add_change(HWND dialog) {
  ge_set_hourglass();
  // The caption decides between change and add, so it has to be current for the selected chip;
  // asg_chpdv_update_add_delete_buttons keeps it so.
  const bool change = asg_add_caption_is_change(dialog);
  const bool ok = change ? asg_chpdv_change() : asg_chpdv_add();
  model.asg_last_add_ok = ok ? 1 : 0;
  if (ok) {
    Guard g;
    asg_chpdv_update_assignments(dialog);
    asg_chpdv_update_chips(dialog);
    select_chip_in_box(dialog);
    // Highlighted again because asg_chpdv_update_chips, which ran after the list was rebuilt, may
    // have moved the selection.
    select_header(dialog);
    asg_chpdv_update_add_delete_buttons(dialog);
    asg_chpdv_update_rename_chip_button(dialog);
    asg_set_cancel_to_close(dialog);
  } else {
    SetFocus(GetDlgItem(dialog, ASG_DV_CHIP));
  }
  ge_unset_hourglass();
}

void delete_chip(HWND dialog) {
  // Copied, because asg_chpdv_update_chips later moves the selection to another chip. The user is
  // asked when asg_chpdv_plc_assignments_exist reports something for the chip; otherwise it is
  // deleted without a question.
  const std::string chip = selected_chip();
  if (asg_chpdv_plc_assignments_exist(chip) && asg_msg(kAsgDeleteChip, chip.c_str()) != MSG_ANSWER_OK) return;
  ge_set_hourglass();
  Guard g;
  // The chip leaves the file, the records and the name list before the redrawing starts, as the
  // list is drawn from the records and the chip box from the names.
  asg_chpdv_delete_chip_from_acf(chip);
  asg_chpdv_destroy_chip_assignment(chip);
  model.remove_chip_name(chip);
  asg_chpdv_update_assignments(dialog);
  asg_chpdv_update_chips(dialog);
  asg_set_cancel_to_close(dialog);
  select_chip_in_box(dialog);
  select_header(dialog);
  refresh_chip(dialog);
  ge_unset_hourglass();
}

std::intptr_t asg_chpdv_rename_chip_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    ge_dlg_center_window(dialog);
    SendDlgItemMessage(dialog, ASG_RC_NEW, EM_LIMITTEXT, 255, 0);
    SetDlgItemText(dialog, ASG_RC_OLD, selected_chip().c_str());
    SetDlgItemText(dialog, ASG_RC_NEW, selected_chip().c_str());
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (LOWORD(wparam) != IDOK) return FALSE;
  const std::string name = asg_trimmed(asg_get_text(dialog, ASG_RC_NEW, 256));
  const std::string old = selected_chip();
  // A name that equals the old one apart from case counts as no rename and closes with 0. A name
  // that is not valid or already exists brings a message and leaves the box open for another try.
  if (asg_equal_nocase(name, old)) {
    EndDialog(dialog, 0);
  } else if (!asg_chpdv_valid_chip_name(name)) {
    asg_msg(kAsgBadChipName);
  } else if (model.chip_index(name) >= 0) {
    asg_msg(kAsgChipExists, name.c_str());
  } else {
    asg_log_edits_to_acf(1, 0);
    hrw_asg_rename_chip_group(asg_edited_node(), ACF_FILE_ACF, old.c_str(), name.c_str());
    set_selected_chip(name);
    EndDialog(dialog, 1);
  }
  return TRUE;
}

void rename_chip(HWND dialog) {
  // Kept aside because the rename box puts the new name into the shared selection before it
  // returns 1. By then the rename has been sent to the file; the rest brings the model and the
  // controls into line.
  const std::string old = selected_chip();
  if (ge_dialog_box(asg_dialog_instance(), ASG_T_RENAME_CHIP, dialog, asg_chpdv_rename_chip_dlg_proc) != 1)
    return;
  ge_set_hourglass();
  Guard g;
  asg_chpdv_rename(old, selected_chip());
  asg_chpdv_update_chips(dialog);
  asg_chpdv_update_assignments(dialog);
  select_chip_in_box(dialog);
  select_header(dialog);
  asg_set_cancel_to_close(dialog);
  asg_chpdv_update_rename_chip_button(dialog);
  ge_unset_hourglass();
}

void device_options(HWND dialog) {
  const std::string chip = selected_chip();
  if (chip.empty()) {
    asg_msg(kAsgNoChip);
    return;
  }
  hrw_hnode_id hnode = nullptr, hier = nullptr;
  asg_set_n_get_hrw_ids(0, &hnode, &hier);
  if (asg_device_options_dlg_box(hier, 0, dialog) == 0) return;
  ge_set_hourglass();
  asg_set_hrw_ids_and_project_state(hier);
  asg_chpdv_destroy_chip_assignment(chip);
  asg_chpdv_create_chip_assignment(chip, false);
  asg_chpdv_update_assignments(dialog);
  asg_set_cancel_to_close(dialog);
  asg_chpdv_update_add_delete_buttons(dialog);
  asg_chpdv_update_rename_chip_button(dialog);
  // A device choice still pending for the chip is applied together with the new options.
  if (IsWindowEnabled(GetDlgItem(dialog, ASG_ID_ADD))) add_change(dialog);
  ge_unset_hourglass();
}

void ok_button(HWND dialog) {
  ge_set_hourglass();
  // Starts at 1 so that the closing part runs when nothing is pending. A failed add_change or a
  // device that is not legal sets it to 0, and the dialog stays open.
  model.asg_last_add_ok = 1;
  const int maintain = IsDlgButtonChecked(dialog, ASG_DV_MAINTAIN) == BST_CHECKED ? 1 : 0;
  if (IsWindowEnabled(GetDlgItem(dialog, ASG_ID_ADD))) {
    add_change(dialog);
  } else if (!asg_chpdv_legal_device(selected_device(), selected_family())) {
    asg_msg(kAsgDeviceNotLegal);
    model.asg_last_add_ok = 0;
  }
  if (model.asg_last_add_ok == 1) {
    const std::string family = selected_family();
    // Set before closing, because asg_chpdv_end_dlg_box reads it for its result. If one of the two
    // checks below objects, it is cleared again and the dialog stays open.
    model.acf_variables_changed =
        !asg_equal_nocase(family, model.acf_family) || maintain != model.acf_maintain;
    if (!asg_chpdv_multiple_family_assignments(family) && !asg_chpdv_non_compilable_devices()) {
      asg_chpdv_save_variables_to_acf(family, maintain);
      ge_unset_hourglass();
      asg_chpdv_end_dlg_box(dialog);
      model.acf_variables_changed = 0;
      return;
    }
  }
  model.acf_variables_changed = 0;
  ge_unset_hourglass();
}

void cancel_button(HWND dialog) {
  // The two checks run after a change, so an untouched project can be left as it is. They use the
  // family found at the start, since Cancel does not save the one picked in the box. Chips already
  // added or deleted are not put back here.
  if (asg_chpdv_changed(dialog) &&
      (asg_chpdv_multiple_family_assignments(model.acf_family) || asg_chpdv_non_compilable_devices()))
    return;
  asg_chpdv_end_dlg_box(dialog);
}

void init(HWND dialog) {
  Guard g;
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  device_dialog_handle = dialog;
  SendDlgItemMessage(dialog, ASG_DV_CHIP, CB_LIMITTEXT, 255, 0);
  SendDlgItemMessage(dialog, ASG_DV_DEVICE, CB_LIMITTEXT, 32, 0);
  model.default_flag = asg_set_n_get_default_flag(0, nullptr);
  if (model.default_flag == 1) set_selected_chip("");
  asg_red_file_path(dialog);
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  asg_chpdv_init_device_family_list(dialog);
  CheckRadioButton(dialog, ASG_DV_SORT_CHIP, ASG_DV_SORT_DEVICE, which_sort);
  asg_chpdv_init_data();
  asg_chpdv_load_chips_from_acf();
  asg_chpdv_check_for_illegal_devices();
  // The chip box comes first because it may choose the selected chip, on which the highlight in
  // the list and the fields set by refresh_chip depend.
  asg_chpdv_update_chips(dialog);
  asg_chpdv_update_assignments(dialog);
  refresh_chip(dialog);
  full_size = 1;
  asg_chpdv_update_box_size(dialog);
  // Reduced to 0 or 1 so that ok_button can compare it directly with the state of the check box.
  model.acf_maintain = asg_get_maintain_stable_synthesis_value(asg_edited_node()) == 1 ? 1 : 0;
  CheckDlgButton(dialog, ASG_DV_MAINTAIN, model.acf_maintain ? BST_CHECKED : BST_UNCHECKED);
  set_maintain_enable(dialog);
  ge_unset_hourglass();
}

void command(HWND dialog, int id, int code) {
  if (guard) return;
  switch (id) {
    case IDOK:
      ok_button(dialog);
      return;
    case IDCANCEL:
      cancel_button(dialog);
      return;
    case ASG_DV_AUTO: {
      hrw_hnode_id hnode = nullptr, hier = nullptr;
      asg_set_n_get_hrw_ids(0, &hnode, &hier);
      if (asg_auto_device_selection_dlg_box(hier, dialog) != 0) asg_set_cancel_to_close(dialog);
      return;
    }
    case ASG_DV_OPTIONS:
      if (code == BN_CLICKED) device_options(dialog);
      return;
    case ASG_DV_EDIT_CHIPS:
      if (!full_size) asg_chpdv_invert_window_size(dialog);
      asg_set_button_enable(dialog, ASG_DV_EDIT_CHIPS, 0);
      return;
    case ASG_DV_DEVICE:
      if (code == CBN_SELCHANGE) {
        set_selected_device(combo_selection(dialog, ASG_DV_DEVICE));
        asg_chpdv_update_add_delete_buttons(dialog);
      } else if (code == CBN_EDITCHANGE) {
        set_selected_device(combo_text(dialog, ASG_DV_DEVICE, 32));
        asg_chpdv_update_add_delete_buttons(dialog);
      } else if (code == CBN_DBLCLK) {
        ok_button(dialog);
      }
      return;
    case ASG_DV_FAMILY:
      if (code == CBN_SELCHANGE) {
        const std::string family = combo_selection(dialog, ASG_DV_FAMILY);
        const int code_of = ge_mode_family_of_family_name(kLookup, family.c_str());
        // Picking the family already in force must not reload the devices, as that would throw the
        // chosen device back to AUTO.
        if (code_of == model.current_family) return;
        Guard g;
        model.current_family = code_of;
        set_selected_family(family);
        asg_chpdv_load_devices(dialog);
        asg_chpdv_update_add_delete_buttons(dialog);
        set_maintain_enable(dialog);
      }
      return;
    case ASG_DV_SORT_CHIP:
    case ASG_DV_SORT_DEVICE:
      // With the order unchanged or fewer than 2 lines there is nothing to sort again, and the
      // buttons are set to the order in force.
      if (id == which_sort || SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCOUNT, 0, 0) < 2) {
        CheckRadioButton(dialog, ASG_DV_SORT_CHIP, ASG_DV_SORT_DEVICE, which_sort);
        return;
      }
      which_sort = id;
      asg_chpdv_update_assignments(dialog);
      return;
    case ASG_DV_RENAME:
      rename_chip(dialog);
      return;
    case ASG_ID_LIST:
      if (code == LBN_SELCHANGE) {
        const LRESULT line = SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0);
        // A click on a device or option line selects the chip it belongs to, and the highlight
        // then moves up to that chip's header.
        if (line < 0 || static_cast<std::size_t>(line) >= assignment_box_allocations.size()) return;
        const std::string chip = assignment_box_allocations[static_cast<std::size_t>(line)];
        if (!asg_equal_nocase(chip, selected_chip())) {
          set_selected_chip(chip);
          select_chip_in_box(dialog);
          refresh_chip(dialog);
        }
        select_header(dialog);
      }
      return;
    case ASG_DV_CHIP:
      if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
        const std::string chip = code == CBN_SELCHANGE ? combo_selection(dialog, ASG_DV_CHIP)
                                                       : asg_trimmed(combo_text(dialog, ASG_DV_CHIP, 255));
        if (asg_equal_nocase(chip, selected_chip())) return;
        set_selected_chip(chip);
        // The chip box itself is not written to here, so typing is not disturbed. A typed name
        // without a record clears the highlight and turns the caption back from Change.
        select_header(dialog);
        refresh_chip(dialog);
      }
      return;
    case ASG_ID_ADD:
      if (code == BN_CLICKED) add_change(dialog);
      return;
    case ASG_ID_DELETE:
      if (code == BN_CLICKED) delete_chip(dialog);
      return;
    case ASG_DV_RESTRICTED: {
      const int wanted = IsDlgButtonChecked(dialog, ASG_DV_RESTRICTED) == BST_CHECKED ? 0 : 1;
      if (wanted == show_all) return;
      Guard g;
      // Saved across the reload, which resets the selection to AUTO.
      const std::string device = selected_device();
      show_all = wanted;
      asg_chpdv_load_devices(dialog);
      select_device_text(dialog, device);
      set_selected_device(device);
      SetDlgItemText(dialog, ASG_DV_DEVICE, device.c_str());
      return;
    }
    default:
      return;
  }
}

}  // namespace

std::intptr_t asg_device_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      init(dialog);
      return TRUE;
    case WM_COMMAND:
      command(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      // Closing from the title bar takes the same path as Cancel and so meets the same checks.
      cancel_button(dialog);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(asg_color_file_path(
          dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default:
      return FALSE;
  }
}

// For the dialog's tests: the choices the dialog keeps for the run.
void asg_chpdv_reset_run_state() {
  // full_size needs no reset here, as init sets it when the dialog opens.
  show_all = 0;
  which_sort = ASG_DV_SORT_CHIP;
}
