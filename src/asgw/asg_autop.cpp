// The Automatic Device Selection dialog: the parts of the family chosen in
// the Device dialog that the partitioner may use for chips left to it (the
// AUTO_DEVICE assignments of the user's ACF, each with the number of devices
// allowed or unlimited) and the ASK_BEFORE_ADDING_EXTRA_DEVICES setting.
// Entries of other families are neither shown nor touched; the clean-up
// reduces the list to the design's family without a dialog.
//
// The entries are kept in vectors sized by what the ACF holds, so an ACF
// with more entries than the part table has parts loses none of them.  A
// save whose addition is refused puts the entries it had deleted back and
// says so.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

namespace {

// Edits the list of allowed parts in memory and writes it to the ACF in one go on OK. Opening
// reads the ACF entries into asg_autop_old_parts and a working list, asg_autop_new_parts; the
// controls change just the working list, and the selected list box is rebuilt from it. The save
// deletes the old entries and adds the selected new ones, undoing this when an addition is
// refused. The clean-up uses the same read and save without a window. Both share the file-wide
// lists and current_family, so neither may run inside the other, and current_family must be set
// before the lists are filled.
constexpr const char* kUnit = "asgautop";
constexpr int kVarAutoDevice = 82;
constexpr int kVarAskBeforeAdding = 83;
constexpr int kVarDeviceFamily = 91;
constexpr int kSourceUser = 1;
constexpr int kLookup = GE_FRONT_END_MODE;
constexpr int kUnlimited = -1;

struct Part {
  std::string name;
  int number = kUnlimited;  // 1..99, or -1 for unlimited
  // A part the user takes out stays in the working list with 0 here, so the positions of the
  // entries after it do not move; the save skips it.
  int selected = 1;
};

// The entries the save has to delete, with the numbers they had when read; the controls never
// change them.
std::vector<Part> asg_autop_old_parts;
std::vector<Part> asg_autop_new_parts;
int current_family = 0;
std::string current_family_name;
// Also decides which parts fill the working list when the ACF has none of the family, in the
// dialog and in the clean-up alike.
int show_all = 0;  // kept for the rest of the run
// 0 is off, 1 on and 2 neither. These equal BST_UNCHECKED, BST_CHECKED and BST_INDETERMINATE, so
// the state of the check box is compared with it directly.
int acf_ask_before_adding = 2;
// While true, command() ignores the notifications of the controls, so changes made by the code do
// not pass for actions of the user.
bool guard = false;

struct Guard {
  // The earlier value is kept so that guards can nest: set_number_field called during the dialog's
  // opening ends its own guard and leaves the outer one in force.
  bool old = guard;
  Guard() { guard = true; }
  ~Guard() { guard = old; }
};

std::string number_text(int number) { return number == kUnlimited ? "-1" : std::to_string(number); }

// --- Parts of the family ------------------------------------------------------------------------

int asg_autop_in_same_family(const std::string& part) {
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr) return 0;
  const int id = ge_mode_part_id_of_part_name(kLookup, part.c_str());
  // An id of 0 means the name was not found, so it is tested before it indexes the table; such a
  // part counts as being of another family.
  return id != 0 && table[id].family_code == current_family ? 1 : 0;
}

std::vector<std::string> asg_autop_load_all_parts_for_family() {
  std::vector<std::string> parts;
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table) || table == nullptr || current_family == 0) return parts;
  const int criterion = show_all ? GE_PARTS_IN_FULL_LIST : GE_PARTS_IN_DEFAULT_LIST;
  // Id 0 both starts the search and marks its end, so it never stands for a part.
  for (int id = ge_mode_find_next_part_id(kLookup, 0, criterion, current_family); id != 0;
       id = ge_mode_find_next_part_id(kLookup, id, criterion, current_family))
    parts.emplace_back(table[id].part_name);
  return parts;
}

// --- Reading the list ----------------------------------------------------------------------------

// Fills both lists from the ACF; in clean-up mode every entry goes to the old
// list and only the family's to the new one.
void asg_autop_init_selected_devices(bool cleanup) {
  asg_autop_old_parts.clear();
  asg_autop_new_parts.clear();
  char part[36] = "", count[129] = "";
  // Each call takes the previous record to find the next and refills the same two buffers, which
  // is why every entry is copied into a Part at once. The walk is over before the save deletes
  // anything.
  for (const void* r =
           hrw_asg_get_next_auto_device(nullptr, asg_edited_node(), ACF_FILE_ACF, 0, nullptr, kVarAutoDevice,
                                        nullptr, nullptr, part, sizeof part, nullptr, count, sizeof count);
       r != nullptr;
       r = hrw_asg_get_next_auto_device(r, asg_edited_node(), ACF_FILE_ACF, 0, nullptr, kVarAutoDevice,
                                        nullptr, nullptr, part, sizeof part, nullptr, count, sizeof count)) {
    const int number = asg_equal_nocase(count, "-1") ? kUnlimited : std::atoi(count);
    const Part entry{part, number, 1};
    const bool ours = asg_autop_in_same_family(entry.name) != 0;
    // In the dialog, entries of other families enter neither list, so the save cannot delete them.
    // In the clean-up they enter the old list alone, which makes the save remove them.
    if (!cleanup && !ours) continue;
    asg_autop_old_parts.push_back(entry);
    if (ours) asg_autop_new_parts.push_back(entry);
  }
  // With no entry of the family, the working list starts with its parts, all unlimited. The old
  // list gets none of them, so in the dialog OK writes them out even when the user changed
  // nothing.
  if (asg_autop_new_parts.empty())
    for (const std::string& p : asg_autop_load_all_parts_for_family())
      asg_autop_new_parts.push_back({p, kUnlimited, 1});
}

int asg_autop_find_part_index(const std::string& part) {
  for (std::size_t i = 0; i < asg_autop_new_parts.size(); ++i)
    if (asg_equal_nocase(asg_autop_new_parts[i].name, part)) return static_cast<int>(i);
  return -1;
}

// --- Saving -------------------------------------------------------------------------------------

int asg_autop_change_acf() {
  // In the dialog the working list starts as a copy of the old one and grows only at its end, so
  // entries are compared by position. A part added and taken out again still counts as a change,
  // because its entry remains and the sizes differ.
  if (asg_autop_old_parts.size() != asg_autop_new_parts.size()) return 1;
  for (std::size_t i = 0; i < asg_autop_old_parts.size(); ++i)
    if (asg_autop_old_parts[i].selected != asg_autop_new_parts[i].selected ||
        asg_autop_old_parts[i].number != asg_autop_new_parts[i].number)
      return 1;
  return 0;
}

bool add_entry(const Part& p) {
  return hrw_asg_add_auto_device(asg_edited_node(), ACF_FILE_ACF, kSourceUser, p.name.c_str(), kVarAutoDevice,
                                 number_text(p.number).c_str()) != 0;
}

bool delete_entry(const Part& p) {
  return hrw_asg_delete_auto_device(asg_edited_node(), ACF_FILE_ACF, 0, p.name.c_str(), kVarAutoDevice,
                                    number_text(p.number).c_str()) != 0;
}

// Replaces the old entries by the selected new ones.  A refused addition
// takes back the additions made so far, restores the old entries and is
// reported; the result is then 0 (the ACF is as it was).
int asg_autop_save_auto_parts_to_acf(bool only_if_changed) {
  if (only_if_changed && !asg_autop_change_acf()) return 0;
  // Comes after the change test, so a save with nothing to write does not start the edit log.
  asg_log_edits_to_acf(1, 0);
  std::vector<Part> deleted;
  // Deletion comes before addition, or an entry kept unchanged would be added and then removed
  // with its old copy. Only entries whose deletion succeeded are remembered, so an undo does not
  // add one that never left the file.
  for (const Part& p : asg_autop_old_parts)
    if (delete_entry(p)) deleted.push_back(p);
  std::vector<Part> added;
  for (const Part& p : asg_autop_new_parts) {
    if (!p.selected) continue;
    if (add_entry(p)) {
      added.push_back(p);
      continue;
    }
    const std::string text = p.name + (p.number == kUnlimited ? "" : " " + std::to_string(p.number));
    // The undo runs in reverse: the new entries go first, then the old ones return with their
    // former numbers. The result after a refusal is 1 if old entries had been taken out and put
    // back, 0 if there were none.
    for (const Part& a : added) delete_entry(a);
    for (const Part& d : deleted) add_entry(d);
    asg_report_not_completed(0, "add", asg_assignment_text(kVarAutoDevice, text.c_str()).c_str(),
                             "the project");
    return deleted.empty() ? 0 : 1;
  }
  return 1;
}

int read_ask_before_adding() {
  char text[33] = "";
  hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, kVarAskBeforeAdding, nullptr, text, sizeof text);
  const int check = asg_check_value_of_text(text);
  // Any answer but 0 or 1 becomes 2, which the dialog shows as an indeterminate box.
  return check == 0 || check == 1 ? check : 2;
}

int asg_autop_save_ask_before_adding_to_acf(HWND dialog) {
  const int state = static_cast<int>(IsDlgButtonChecked(dialog, ASG_AD_ASK));
  // An indeterminate box has no value to write, and an unchanged one needs none. With 1 read from
  // the ACF, a checked box writes nothing and a cleared one writes OFF.
  if (state == BST_INDETERMINATE || state == acf_ask_before_adding) return 0;
  asg_log_edits_to_acf(1, 0);
  hrw_acf_set_variable(asg_edited_node(), ACF_FILE_ACF, kSourceUser, kVarAskBeforeAdding,
                       state == BST_CHECKED ? "ON" : "OFF");
  return 1;
}

// --- The lists ----------------------------------------------------------------------------------

std::vector<int> selected_lines(HWND dialog, int control) {
  // The count is LB_ERR, a negative number, when the message fails; that gives an empty result
  // just as no selection does.
  const auto n = static_cast<int>(SendDlgItemMessage(dialog, control, LB_GETSELCOUNT, 0, 0));
  std::vector<int> lines(n > 0 ? static_cast<std::size_t>(n) : 0);
  if (n > 0)
    SendDlgItemMessage(dialog, control, LB_GETSELITEMS, static_cast<WPARAM>(n),
                       reinterpret_cast<LPARAM>(lines.data()));
  return lines;
}

// The part of a selected-list line: from its fourth character on.
std::string part_of_line(HWND dialog, int line) {
  // Three characters precede the name: a two-character number field and a tab, as in "U ", "5 " or
  // "12" before the tab. asg_autop_update_selected_list writes this layout, so both must change
  // together.
  const std::string text = asg_get_list_text(dialog, ASG_AD_SELECTED, line);
  return text.size() > 3 ? text.substr(3) : "";
}

void asg_autop_update_avail_devices(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_AD_AVAILABLE, LB_RESETCONTENT, 0, 0);
  for (const std::string& p : asg_autop_load_all_parts_for_family())
    SendDlgItemMessage(dialog, ASG_AD_AVAILABLE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.c_str()));
  // Refilling the list box drops its selection, so there is nothing left for the right arrow to
  // move.
  asg_set_button_enable(dialog, ASG_AD_RIGHT, 0);
}

void asg_autop_update_ok_button(HWND dialog) {
  // OK needs at least one line in the selected list, so the dialog cannot save an empty one.
  asg_set_ok_button_enable(dialog, SendDlgItemMessage(dialog, ASG_AD_SELECTED, LB_GETCOUNT, 0, 0) > 0);
}

void set_number_field(HWND dialog, const std::string& text) {
  Guard g;
  SetDlgItemText(dialog, ASG_AD_NUMBER, text.c_str());
}

// Brings the number controls in line with the selected lines. Two lines of 3 check Limited and
// show 3; a 3 and an unlimited line check neither button and blank the field. Without a selection
// the controls are disabled too.
void asg_autop_select_parts(HWND dialog) {
  const std::vector<int> lines = selected_lines(dialog, ASG_AD_SELECTED);
  const int any = lines.empty() ? 0 : 1;
  for (int id : {ASG_AD_LEFT, ASG_AD_LIMITED, ASG_AD_UNLIMITED, ASG_AD_NUMBER})
    asg_set_button_enable(dialog, id, any);
  int common = 0;
  bool same = !lines.empty();
  for (std::size_t k = 0; k < lines.size() && same; ++k) {
    const int at = asg_autop_find_part_index(part_of_line(dialog, lines[k]));
    const int number = at >= 0 ? asg_autop_new_parts[static_cast<std::size_t>(at)].number : 0;
    if (k == 0)
      common = number;
    else if (number != common)
      same = false;
  }
  CheckDlgButton(dialog, ASG_AD_LIMITED, same && common != kUnlimited ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, ASG_AD_UNLIMITED, same && common == kUnlimited ? BST_CHECKED : BST_UNCHECKED);
  set_number_field(dialog, same && common != kUnlimited ? std::to_string(common) : " ");
}

void asg_autop_update_selected_list(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_AD_SELECTED, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_AD_SELECTED, LB_RESETCONTENT, 0, 0);
  char line[64];
  for (Part& p : asg_autop_new_parts) {
    if (!p.selected) continue;
    if (p.number == kUnlimited) {
      std::snprintf(line, sizeof line, "U \t%s", p.name.c_str());
    } else {
      // The limits keep the number within the two characters that part_of_line expects. They are
      // stored in the working list, not just shown: an ACF entry of 150 becomes 99 here, and OK
      // then finds a change to save.
      if (p.number < 0) p.number = 1;
      if (p.number > 99) p.number = 99;
      std::snprintf(line, sizeof line, "%-2d\t%s", p.number, p.name.c_str());
    }
    SendDlgItemMessage(dialog, ASG_AD_SELECTED, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  // The rebuilt list has no selection, so this disables the left arrow and the number controls.
  asg_autop_select_parts(dialog);
  SendDlgItemMessage(dialog, ASG_AD_SELECTED, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not paint the lines added meanwhile, so the list box is
  // invalidated explicitly.
  InvalidateRect(GetDlgItem(dialog, ASG_AD_SELECTED), nullptr, TRUE);
}

void asg_autop_right_arrow(HWND dialog) {
  ge_set_hourglass();
  // The selection is read again each round, and the loop ends because every round deselects the
  // line it handled.
  for (std::vector<int> lines = selected_lines(dialog, ASG_AD_AVAILABLE); !lines.empty();
       lines = selected_lines(dialog, ASG_AD_AVAILABLE)) {
    const std::string part = asg_get_list_text(dialog, ASG_AD_AVAILABLE, lines.front());
    int at = asg_autop_find_part_index(part);
    // A part already in the working list is not added twice. One that is still selected keeps its
    // number; one taken out earlier returns as unlimited, since the left arrow reset it.
    if (at < 0) {
      asg_autop_new_parts.push_back({part, kUnlimited, 1});
      at = static_cast<int>(asg_autop_new_parts.size()) - 1;
    }
    asg_autop_new_parts[static_cast<std::size_t>(at)].selected = 1;
    SendDlgItemMessage(dialog, ASG_AD_AVAILABLE, LB_SETSEL, FALSE, lines.front());
  }
  asg_autop_update_selected_list(dialog);
  asg_set_button_enable(dialog, ASG_AD_RIGHT, 0);
  asg_autop_update_ok_button(dialog);
  ge_unset_hourglass();
}

void asg_autop_left_arrow(HWND dialog) {
  ge_set_hourglass();
  for (std::vector<int> lines = selected_lines(dialog, ASG_AD_SELECTED); !lines.empty();
       lines = selected_lines(dialog, ASG_AD_SELECTED)) {
    const int at = asg_autop_find_part_index(part_of_line(dialog, lines.front()));
    if (at >= 0) {
      asg_autop_new_parts[static_cast<std::size_t>(at)].selected = 0;
      asg_autop_new_parts[static_cast<std::size_t>(at)].number = kUnlimited;
    }
    SendDlgItemMessage(dialog, ASG_AD_SELECTED, LB_DELETESTRING, static_cast<WPARAM>(lines.front()), 0);
  }
  asg_autop_select_parts(dialog);
  asg_autop_update_ok_button(dialog);
  ge_unset_hourglass();
}

void asg_autop_set_sel_to_number_allowed(HWND dialog, int number) {
  // The rebuild clears the selection and disables the number field; the
  // focus it gives away is no new entry.
  Guard g;
  // The selected lines are gathered once, and the list box is rebuilt only after the loop, because
  // rebuilding loses the selection that says which parts to change.
  for (int line : selected_lines(dialog, ASG_AD_SELECTED)) {
    const int at = asg_autop_find_part_index(part_of_line(dialog, line));
    if (at >= 0) asg_autop_new_parts[static_cast<std::size_t>(at)].number = number;
  }
  asg_autop_update_selected_list(dialog);
}

// Only prepares the entry: 1 is offered, marked so that typing replaces it. Nothing reaches the
// working list until the field loses the focus and asg_autop_number_allowed runs.
void asg_autop_limited(HWND dialog) {
  CheckDlgButton(dialog, ASG_AD_UNLIMITED, BST_UNCHECKED);
  set_number_field(dialog, "1");
  SendDlgItemMessage(dialog, ASG_AD_NUMBER, EM_SETSEL, 0, -1);
  SetFocus(GetDlgItem(dialog, ASG_AD_NUMBER));
}

void asg_autop_unlimited(HWND dialog) {
  if (IsDlgButtonChecked(dialog, ASG_AD_UNLIMITED) != BST_CHECKED) return;
  set_number_field(dialog, " ");
  CheckDlgButton(dialog, ASG_AD_LIMITED, BST_UNCHECKED);
  asg_autop_set_sel_to_number_allowed(dialog, kUnlimited);
}

// The number field lost the focus: its value brought into 1..99 and applied.
void asg_autop_number_allowed(HWND dialog) {
  // Leaving the field without Limited checked makes the selected parts unlimited, whatever text it
  // holds.
  if (IsDlgButtonChecked(dialog, ASG_AD_LIMITED) != BST_CHECKED) {
    asg_autop_set_sel_to_number_allowed(dialog, kUnlimited);
    return;
  }
  // Text that is no number reads as 0 and so becomes 1, as an empty field does; 7 stays 7.
  int number = std::atoi(asg_trimmed(asg_get_text(dialog, ASG_AD_NUMBER, 16)).c_str());
  if (number < 1) number = 1;
  if (number > 99) number = 99;
  set_number_field(dialog, std::to_string(number));
  asg_autop_set_sel_to_number_allowed(dialog, number);
}

void asg_autop_show_all_button(HWND dialog) {
  const int restricted = IsDlgButtonChecked(dialog, ASG_AD_RESTRICTED) == BST_CHECKED ? 1 : 0;
  // The box and show_all are opposites, so equal values mean the user has just changed the box.
  // Checked with show_all 1 switches to the restricted list; checked with show_all 0 is already in
  // force and spares the refill.
  if (restricted != show_all) return;
  show_all = restricted ? 0 : 1;
  asg_autop_update_avail_devices(dialog);
}

// --- Opening and ending -------------------------------------------------------------------------

void asg_autop_free_memory() {
  asg_autop_old_parts.clear();
  asg_autop_old_parts.shrink_to_fit();
  asg_autop_new_parts.clear();
  asg_autop_new_parts.shrink_to_fit();
}

void asg_autop_setup_all_controls(HWND dialog) {
  CheckDlgButton(dialog, ASG_AD_RESTRICTED, show_all ? BST_UNCHECKED : BST_CHECKED);
  acf_ask_before_adding = read_ask_before_adding();
  CheckDlgButton(dialog, ASG_AD_ASK,
                 acf_ask_before_adding == 1   ? BST_CHECKED
                 : acf_ask_before_adding == 0 ? BST_UNCHECKED
                                              : BST_INDETERMINATE);
  int stop = 18;
  SendDlgItemMessage(dialog, ASG_AD_SELECTED, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  // Two characters are enough for 99, the highest number allowed. The limit applies to typing and
  // not to text set by the program.
  SendDlgItemMessage(dialog, ASG_AD_NUMBER, EM_LIMITTEXT, 2, 0);
}

void asg_autop_init_auto_part_dlg(HWND dialog) {
  // Filling the controls sends notifications; the guard keeps them from being handled before the
  // lists are ready.
  Guard g;
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  char family[33] = "";
  asg_set_n_get_selected_family(0, family, sizeof family);
  current_family_name = family;
  // Has to come before the two lists are filled, since both pick their parts by current_family.
  current_family = ge_mode_family_of_family_name(kLookup, family);
  SetDlgItemText(dialog, ASG_AD_FAMILY, family);
  asg_autop_setup_all_controls(dialog);
  asg_autop_update_avail_devices(dialog);
  asg_autop_init_selected_devices(false);
  asg_autop_update_selected_list(dialog);
  asg_autop_update_ok_button(dialog);
  ge_unset_hourglass();
}

void asg_autop_autop_ok(HWND dialog) {
  ge_set_hourglass();
  // Moving the focus applies a number being typed.
  SetFocus(GetDlgItem(dialog, IDOK));
  int wrote = asg_autop_save_ask_before_adding_to_acf(dialog);
  // A statement of its own, so the parts are saved whether or not the setting was written; the
  // dialog answers 1 when either save did.
  wrote |= asg_autop_save_auto_parts_to_acf(true);
  asg_autop_free_memory();
  ge_unset_hourglass();
  EndDialog(dialog, wrote ? 1 : 0);
}

// Dropping the lists is enough to cancel, because the controls write nothing to the ACF before OK.
// The choice of restricted or full list stays in force.
void asg_autop_autop_cancel(HWND dialog) {
  asg_autop_free_memory();
  EndDialog(dialog, 0);
}

void command(HWND dialog, int id, int code) {
  if (guard) return;
  switch (id) {
    case ASG_AD_AVAILABLE:
      if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
        const bool any = !selected_lines(dialog, ASG_AD_AVAILABLE).empty();
        asg_set_button_enable(dialog, ASG_AD_RIGHT, any ? 1 : 0);
        if (code == LBN_DBLCLK && any) asg_autop_right_arrow(dialog);
      }
      return;
    case ASG_AD_SELECTED:
      if (code == LBN_SELCHANGE) asg_autop_select_parts(dialog);
      if (code == LBN_DBLCLK) {
        // Refreshes the number controls for the line under the double click before the left arrow
        // takes it out.
        asg_autop_select_parts(dialog);
        asg_autop_left_arrow(dialog);
      }
      return;
    case ASG_AD_RIGHT:
      if (code == BN_CLICKED) asg_autop_right_arrow(dialog);
      return;
    case ASG_AD_LEFT:
      if (code == BN_CLICKED) asg_autop_left_arrow(dialog);
      return;
    case ASG_AD_LIMITED:
      if (code == BN_CLICKED) asg_autop_limited(dialog);
      return;
    case ASG_AD_UNLIMITED:
      if (code == BN_CLICKED) asg_autop_unlimited(dialog);
      return;
    case ASG_AD_NUMBER:
      // Entering the field counts as choosing Limited, so the check that asg_autop_number_allowed
      // makes on leaving finds the button set.
      if (code == EN_SETFOCUS) {
        CheckDlgButton(dialog, ASG_AD_LIMITED, BST_CHECKED);
        CheckDlgButton(dialog, ASG_AD_UNLIMITED, BST_UNCHECKED);
      } else if (code == EN_KILLFOCUS) {
        asg_autop_number_allowed(dialog);
      }
      return;
    case ASG_AD_RESTRICTED:
      if (code == BN_CLICKED) asg_autop_show_all_button(dialog);
      return;
    case IDOK:
      if (code == BN_CLICKED) asg_autop_autop_ok(dialog);
      return;
    case IDCANCEL:
      if (code == BN_CLICKED) asg_autop_autop_cancel(dialog);
      return;
    default:
      return;
  }
}

}  // namespace

std::intptr_t asg_auto_device_selection_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      asg_autop_init_auto_part_dlg(dialog);
      return TRUE;
    case WM_COMMAND:
      command(dialog, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_CLOSE:
      asg_autop_autop_cancel(dialog);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      // The brush is returned directly: for this message a dialog procedure's own return value is
      // used as the result.
      return reinterpret_cast<std::intptr_t>(asg_color_file_path(
          dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default:
      return FALSE;
  }
}

// Replaces the lists and the current family that the dialog also uses, so it must not be called
// while the dialog is open. It returns ied on every path, so the result does not tell whether the
// ACF changed.
void* asg_autop_clean_up_auto_devices_in_user_acf(void* ied) {
  if (!asg_set_hrw_ids_and_project_state(static_cast<hrw_hnode_id>(ied))) return ied;
  part_info* table = nullptr;
  ge_get_part_info_pointer(&table);
  char family[33] = "";
  hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, kVarDeviceFamily, nullptr, family, sizeof family);
  // Without a family there is nothing to measure the entries against, so the list is left alone.
  if (family[0] == '\0') return ied;
  current_family_name = family;
  current_family = ge_mode_family_of_family_name(kLookup, family);
  asg_autop_init_selected_devices(true);
  // A family name that is not recognized permits no part: with the working list empty, the save
  // deletes the old entries and adds none.
  if (current_family == 0) asg_autop_new_parts.clear();
  // A list already in line is left as it is: the file keeps its bytes.  An
  // edit made outside a running edit log ends the log it began.
  const bool logging = asg_edit_log_running() != 0;
  // The state of the log is read before this call because the save starts the log itself; read
  // afterwards, it could not show who had begun it.
  asg_autop_save_auto_parts_to_acf(true);
  if (!logging) asg_log_edits_to_acf(0, 0);
  asg_autop_free_memory();
  return ied;
}

// For the dialog's tests: forget the user's restricted-list choice.
void asg_autop_reset_show_all() { show_all = 0; }
