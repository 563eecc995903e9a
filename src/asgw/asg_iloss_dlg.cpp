// The Individual Logic Options, Define Synthesis Style, Advanced Options and
// Save Style As dialogs: one procedure over the option sets of
// asg_iloss_model.cpp.  A dialog is told by the first marker control its
// template holds.  Check boxes loaded as TRI show checked and keep TRI until
// the user changes them.

#include <cstdlib>
#include <map>
#include <string>

#include "asgw/asg_ids.h"
#include "asgw/asg_iloss.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_string.h"
#include "genlib/ge_style.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_style.h"

namespace {

constexpr const char* kUnit = "asgiloss";
constexpr const char* kNew = "<new>";
constexpr const char* kNone = "<none>";

// The values index asg_iloss_uniq_idd, so the two must keep the same order. kUnknown stands for a
// window whose template held no marker or that has no entry in kinds.
enum Kind { kIndividual = 0, kAdvanced = 1, kDefine = 2, kSaveAs = 3, kUnknown = -1 };
// The order of the markers decides the answer. Individual Logic Options also has the length
// fields, so control 341 alone would make it look like Define Synthesis Style; its own marker 307
// is therefore tried first. Define Synthesis Style uses only check boxes 301 to 306 and so does
// not match 307.
constexpr int asg_iloss_uniq_idd[4] = {ASG_IL_IO_CELL_REGISTER, ASG_IL_ADV_FIRST, ASG_IL_LENGTH_FIRST, ASG_IL_STYLE_NAME};

// The kind of each open dialog of this procedure (they nest).
std::map<HWND, int> kinds;
// The state each three-state box showed for the value it was given, by control.
std::map<HWND, std::map<int, std::pair<int, int>>> shown_checks;

asg_iloss_state& st() { return asg_iloss(); }
// The set behind the controls. It follows current_class, so control values must be read back
// before the class changes, or they land in another family's set.
ASG_ILOSS_OPTIONS& row() { return st().current[static_cast<std::size_t>(st().current_class)]; }

// Tries the markers in turn and returns the position of the first one present. With none present
// it reports an internal error and returns kUnknown, for which the display and read functions
// touch no option control.
int asg_iloss_which_dialog(HWND dialog) {
  for (int k = 0; k < 4; ++k)
    if (GetDlgItem(dialog, asg_iloss_uniq_idd[k]) != nullptr) return k;
  asg_internal_error(kUnit, "asg_iloss_which_dialog");
  return kUnknown;
}

// Uses find rather than the index operator, because the operator would insert a 0 for an unknown
// window and 0 means kIndividual.
int kind_of(HWND dialog) {
  const auto it = kinds.find(dialog);
  return it != kinds.end() ? it->second : kUnknown;
}

// --- Check boxes that remember what they were given ----------------------------------------------

void show_check(HWND dialog, int control, int value) {
  // Values 0, 1 and 2 equal the Windows states unchecked, checked and indeterminate and pass
  // straight through. Only TRI (3) has no state of its own.
  CheckDlgButton(dialog, control, static_cast<UINT>(value == 3 ? BST_CHECKED : value));
  // The state is read back from the box rather than assumed, so read_check compares like with
  // like. A TRI value is remembered as the pair {3, 1}.
  shown_checks[dialog][control] = {value, static_cast<int>(IsDlgButtonChecked(dialog, control))};
}

// Returns the value given to show_check while the box still shows the same state, else the new
// state. With the pair {3, 1}, a box still checked gives 3 and a cleared one gives 0. The
// comparison is by state alone, so a box clicked round to checked again also gives 3.
int read_check(HWND dialog, int control) {
  const int state = static_cast<int>(IsDlgButtonChecked(dialog, control));
  const auto& shown = shown_checks[dialog];
  const auto it = shown.find(control);
  return it != shown.end() && it->second.second == state ? it->second.first : state;
}

// --- Showing the controls -----------------------------------------------------------------------------

void enable_pair(HWND dialog, int label, int control, bool enable) {
  EnableWindow(GetDlgItem(dialog, label), enable ? TRUE : FALSE);
  EnableWindow(GetDlgItem(dialog, control), enable ? TRUE : FALSE);
}

// A length can be edited only while its chain list stands at position 0. Define Synthesis Style
// also needs a length other than -1 in the inactive set of the class; Individual Logic Options has
// no such limit. A list without a selection returns -1 and grays its length.
void gray_lengths(HWND dialog, int kind) {
  const ASG_ILOSS_OPTIONS& inactive = asg_iloss_inactive_set(st().current_class);
  for (int k = 0; k < ASG_IL_LENGTHS; ++k) {
    // The lists start with minimization, which has no length, hence the extra 1: list 322 governs
    // field 341 and list 323 governs field 342.
    const auto chain = SendDlgItemMessage(dialog, ASG_IL_CHOICE_FIRST + 1 + k, CB_GETCURSEL, 0, 0);
    const bool enable = chain == 0 && (kind == kIndividual || inactive.length[static_cast<std::size_t>(k)] != -1);
    enable_pair(dialog, ASG_IL_LENGTH_LABEL_FIRST + k, ASG_IL_LENGTH_FIRST + k, enable);
  }
}

// Grays what the current family class does not offer, as told by its inactive set. Individual
// Logic Options is not limited by class; there only the lengths are grayed, by their chains.
void asg_iloss_set_inactive_controls(HWND dialog, int kind) {
  const ASG_ILOSS_OPTIONS& inactive = asg_iloss_inactive_set(st().current_class);
  if (kind == kDefine) {
    for (int k = 0; k < 6; ++k)
      EnableWindow(GetDlgItem(dialog, ASG_IL_CHECK_FIRST + k), inactive.check[static_cast<std::size_t>(k)] != 0);
    // The position that marks a choice as not offered: 0 for minimization, 1 for either chain. A
    // chain at position 1 in the inactive set is disabled together with its label.
    static constexpr int kOffPosition[ASG_IL_CHOICES] = {0, 1, 1};
    for (int k = 0; k < ASG_IL_CHOICES; ++k)
      enable_pair(dialog, ASG_IL_CHOICE_LABEL_FIRST + k, ASG_IL_CHOICE_FIRST + k,
                  inactive.choice[static_cast<std::size_t>(k)] != kOffPosition[k]);
  }
  // The same Advanced Options template serves two parents. The class limits apply only when it was
  // opened from Define Synthesis Style.
  if (kind == kAdvanced && st().parent_is_define_style)
    for (int k = 0; k < ASG_IL_ADVANCED_COUNT; ++k)
      EnableWindow(GetDlgItem(dialog, ASG_IL_ADV_FIRST + k), inactive.adv[static_cast<std::size_t>(k)] != 0);
  if (kind == kIndividual || kind == kDefine) gray_lengths(dialog, kind);
}

void asg_iloss_update_delete_button(HWND dialog) {
  asg_set_button_enable(dialog, ASG_IL_DELETE_STYLE, !asg_iloss_is_ovanti_style_name(st().current_style));
}

// Copies the current class's set into the controls, limited to those the dialog's kind has.
// asg_iloss_get_current_values is its inverse, and the two must cover the same controls for each
// kind or edits get lost.
void asg_iloss_display_controls(HWND dialog) {
  const int kind = kind_of(dialog);
  const ASG_ILOSS_OPTIONS& r = row();
  if (kind == kIndividual || kind == kDefine) {
    const int checks = kind == kIndividual ? ASG_IL_CHECKS : 6;
    for (int k = 0; k < checks; ++k) show_check(dialog, ASG_IL_CHECK_FIRST + k, r.check[static_cast<std::size_t>(k)]);
    for (int k = 0; k < ASG_IL_CHOICES; ++k)
      SendDlgItemMessage(dialog, ASG_IL_CHOICE_FIRST + k, CB_SETCURSEL, static_cast<WPARAM>(r.choice[static_cast<std::size_t>(k)]), 0);
    for (int k = 0; k < ASG_IL_LENGTHS; ++k) {
      const int v = r.length[static_cast<std::size_t>(k)];
      // A length of -1, not assigned, shows as an empty field, and an empty field is read back as
      // -1.
      SetDlgItemText(dialog, ASG_IL_LENGTH_FIRST + k, v < 0 ? "" : std::to_string(v).c_str());
    }
  }
  if (kind == kAdvanced)
    for (int k = 0; k < ASG_IL_ADVANCED_COUNT; ++k) show_check(dialog, ASG_IL_ADV_FIRST + k, r.adv[static_cast<std::size_t>(k)]);
  if (kind == kSaveAs) SetDlgItemText(dialog, ASG_IL_STYLE_NAME, st().current_style.c_str());
  if (kind == kDefine) asg_iloss_update_delete_button(dialog);
  // Must come last, since graying the lengths reads the chain selections set above. Setting a
  // selection by message sends no CBN_SELCHANGE, so the command handler would not do it.
  asg_iloss_set_inactive_controls(dialog, kind);
}

// Copies the controls into the current class's set. It has to run before anything that compares,
// saves or switches the class or style, because edits live only in the controls until then. For
// Save Style As it copies nothing; that dialog's OK handler reads the name itself.
void asg_iloss_get_current_values(HWND dialog) {
  const int kind = kind_of(dialog);
  ASG_ILOSS_OPTIONS& r = row();
  if (kind == kIndividual || kind == kDefine) {
    const int checks = kind == kIndividual ? ASG_IL_CHECKS : 6;
    for (int k = 0; k < checks; ++k) r.check[static_cast<std::size_t>(k)] = read_check(dialog, ASG_IL_CHECK_FIRST + k);
    for (int k = 0; k < ASG_IL_CHOICES; ++k) {
      const auto at = static_cast<int>(SendDlgItemMessage(dialog, ASG_IL_CHOICE_FIRST + k, CB_GETCURSEL, 0, 0));
      // A list without a selection returns -1, which is no valid position, so the stored choice is
      // kept.
      if (at >= 0) r.choice[static_cast<std::size_t>(k)] = at;
    }
    for (int k = 0; k < ASG_IL_LENGTHS; ++k) {
      const std::string text = asg_trimmed(asg_get_text(dialog, ASG_IL_LENGTH_FIRST + k, 16));
      r.length[static_cast<std::size_t>(k)] = text.empty() ? -1 : std::atoi(text.c_str());
    }
  }
  if (kind == kAdvanced)
    for (int k = 0; k < ASG_IL_ADVANCED_COUNT; ++k) r.adv[static_cast<std::size_t>(k)] = read_check(dialog, ASG_IL_ADV_FIRST + k);
}

// --- Filling the combo boxes ----------------------------------------------------------------------------

void asg_iloss_init_other_comboboxes(HWND dialog) {
  for (int k = 0; k < ASG_IL_CHOICES; ++k) {
    const int id = ASG_IL_CHOICE_FIRST + k;
    // Redrawing is off while the list is refilled, to avoid flicker. It must be turned on again
    // below, and the control invalidated, because nothing was painted in between.
    SendDlgItemMessage(dialog, id, WM_SETREDRAW, FALSE, 0);
    SendDlgItemMessage(dialog, id, CB_RESETCONTENT, 0, 0);
    const int n = k == 0 ? 3 : 4;
    // An option set stores choices as list positions, so the entries have to stand in the order of
    // the value tables.
    for (int i = 0; i < n; ++i) {
      const char* text = k == 0 ? asg_iloss_minimization_values[i] : asg_iloss_chain_values[i];
      SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    SendDlgItemMessage(dialog, id, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(GetDlgItem(dialog, id), nullptr, TRUE);
  }
}

// The position in this list is the family class itself: asg_iloss_family_combobox takes the
// selected index as the new current_class.
void asg_iloss_init_family_combobox(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_IL_FAMILY, CB_RESETCONTENT, 0, 0);
  for (int c = 0; c < ASG_IL_CLASSES; ++c)
    SendDlgItemMessage(dialog, ASG_IL_FAMILY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ge_ss_family_name(c)));
  SendDlgItemMessage(dialog, ASG_IL_FAMILY, CB_SETCURSEL, static_cast<WPARAM>(st().current_class), 0);
}

// Rebuilds the list from the stored styles, adds <new> and selects the current style. It is called
// again whenever a style was added or deleted. current_style must be set beforehand, since it
// decides the selection.
void asg_iloss_init_styles_combobox(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_IL_STYLE, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_RESETCONTENT, 0, 0);
  asg_iloss_set_up_styles_list();
  for (const std::string& s : st().style_list)
    SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kNew));
  const std::string& current = st().current_style;
  const bool offered = !current.empty() && !asg_equal_nocase(current, kNone) && asg_iloss_style_exists(current);
  const std::string selected = offered ? current : kNew;
  SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_SETCURSEL,
                     static_cast<WPARAM>(SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                            reinterpret_cast<LPARAM>(selected.c_str()))),
                     0);
  SendDlgItemMessage(dialog, ASG_IL_STYLE, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(dialog, ASG_IL_STYLE), nullptr, TRUE);
}

void asg_iloss_init_style_info() {
  std::string style = asg_selected_style();
  if (style.empty() || asg_equal_nocase(style, kNone)) {
    style = kNew;
    asg_set_selected_style(style);
  }
  st().current_style = style;
}

// --- Ending -----------------------------------------------------------------------------------------------

void asg_iloss_end_dialog(HWND dialog, int result) {
  // Read first, because the entry in kinds is erased below.
  const int kind = kind_of(dialog);
  if (kind == kIndividual) st().individual.clear();
  if (kind == kDefine) {
    st().style_list.clear();
    // The Cancel button reads Close once a style was saved or deleted while the dialog stayed
    // open. Leaving by it must then still report a change, so a result of 0 becomes 1.
    if (asg_cancel_reads_close(dialog)) result = 1;
  }
  // Windows can reuse a window handle, so entries left behind could give a later dialog the wrong
  // kind or remembered check states.
  kinds.erase(dialog);
  shown_checks.erase(dialog);
  EndDialog(dialog, result);
}

// Runs another template through this same procedure. The nested dialog works on the same shared
// state as its owner; callers take 0 as cancelled or nothing saved.
int run_nested(HWND owner, const char* name) {
  return ge_dialog_box(asg_dialog_instance(), name, owner, asg_individual_logic_define_style_dlg_proc);
}

// --- Opening --------------------------------------------------------------------------------------------

void asg_iloss_init_dlg(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  if (GetDlgItem(dialog, ASG_ID_PATH) != nullptr) asg_red_file_path(dialog);
  asg_iloss_load_sys_default_options();
  const int kind = asg_iloss_which_dialog(dialog);
  // Has to be recorded before any display or end function runs, as they look the kind up here.
  kinds[dialog] = kind;
  bool ok = true;
  switch (kind) {
    case kIndividual:
      st().parent_is_define_style = 0;
      st().individual.clear();
      asg_iloss_init_family_info();
      ok = asg_iloss_create_all_individual_assignments();
      break;
    case kDefine: {
      st().parent_is_define_style = 1;
      char style[256] = "";
      hrw_acf_get_variable(asg_edited_node(), ACF_FILE_ACF, 0, 90, nullptr, style, sizeof style);
      st().acf_style = style;
      asg_iloss_init_family_info();
      asg_iloss_init_style_info();
      // The style name is settled by the call before, and the sets are loaded before the lists
      // below are filled.
      asg_iloss_create_style_assignments(1);
      asg_iloss_init_family_combobox(dialog);
      asg_iloss_init_styles_combobox(dialog);
      break;
    }
    // Save Style As and Advanced Options open on top of a parent, so they leave its sets, current
    // class and parent_is_define_style alone and only show them.
    case kSaveAs:
      SendDlgItemMessage(dialog, ASG_IL_STYLE_NAME, EM_LIMITTEXT, 255, 0);
      asg_iloss_display_controls(dialog);
      ge_unset_hourglass();
      return;
    default:
      asg_iloss_display_controls(dialog);
      ge_unset_hourglass();
      return;
  }
  ge_unset_hourglass();
  // Without selected names there is no set to edit, so the dialog ends at once with 0.
  if (!ok) {
    asg_iloss_end_dialog(dialog, 0);
    return;
  }
  // The lists must be filled before the values are shown, since a position cannot be selected in
  // an empty list.
  asg_iloss_init_other_comboboxes(dialog);
  asg_iloss_display_controls(dialog);
}

// --- Buttons --------------------------------------------------------------------------------------------

// The names-database check of a node; false when writing must stop (the
// dialog has ended when the database could not be opened or locked).
bool asg_iloss_check_names_db(const std::string& name, bool* ended) {
  // Only a result of 1 lets the caller go on writing. The flag *ended does not close the window;
  // asg_iloss_individual_ok_button does that after its loop.
  switch (asg_update_names_db(name.c_str())) {
    case 1: return true;
    case 2:
      asg_out_of_memory();
      *ended = true;
      return false;
    case 3: return false;
    case 4: *ended = true; return false;
    default: asg_internal_error(kUnit, "asg_iloss_check_names_db"); return false;
  }
}

// Writes the set of each selected node, stopping at the first one the names database refuses. An
// illegal bus name is reported and closes the dialog before anything is written.
void asg_iloss_individual_ok_button(HWND dialog) {
  if (asg_illegal_bus_name[0] != '\0') {
    asg_msg(kAsgIllegalBusName, asg_illegal_bus_name);
    asg_iloss_end_dialog(dialog, 0);
    return;
  }
  ge_set_hourglass();
  bool written = false, ended = false;
  for (const ASG_ILOSS_OPTIONS& set : st().individual) {
    if (!asg_iloss_check_names_db(set.name, &ended)) break;
    // The save call stands left of the ||, so it runs for every set reached. The other way round,
    // the first written set would short-circuit the rest.
    written = asg_iloss_save_delete_all_options_to_acf(1, set, 0) || written;
  }
  ge_unset_hourglass();
  // A set ended flag gives 0 whatever was written before. After a plain refusal the result is 1 if
  // an earlier set was written.
  asg_iloss_end_dialog(dialog, ended ? 0 : written ? 1 : 0);
}

// A named style is saved under its own name. For <new> the dialog just ends when nothing changed;
// otherwise it asks for a name through Save Style As, and cancelling there leaves this dialog
// open.
void asg_iloss_define_ok_button(HWND dialog) {
  if (!asg_equal_nocase(st().current_style, kNew)) {
    ge_set_hourglass();
    const bool saved = asg_iloss_save_style_to_acf();
    ge_unset_hourglass();
    asg_iloss_end_dialog(dialog, saved ? 1 : 0);
    return;
  }
  if (!asg_iloss_style_changed()) {
    asg_iloss_end_dialog(dialog, 0);
    return;
  }
  if (run_nested(dialog, ASG_T_SAVE_STYLE_AS) != 0) asg_iloss_end_dialog(dialog, 1);
}

void asg_iloss_save_as_ok_button(HWND dialog) {
  const std::string name = asg_trimmed(asg_get_text(dialog, ASG_IL_STYLE_NAME, 256));
  // A refused name leaves the dialog open for another try.
  if (!asg_iloss_legal_style_name(name, false)) return;
  ge_set_hourglass();
  asg_set_selected_style(name);
  st().current_style = name;
  // The argument is 0 here, while switching to another style passes 1: the current values are the
  // ones about to be saved under the new name.
  asg_iloss_create_style_assignments(0);
  asg_iloss_add_style_name_to_acf();
  const bool saved = asg_iloss_save_style_to_acf();
  ge_unset_hourglass();
  asg_iloss_end_dialog(dialog, saved ? 1 : 0);
}

// Reads the controls first, since the handlers below work on the shared sets and not on the
// window.
void asg_iloss_ok_button(HWND dialog) {
  SetFocus(GetDlgItem(dialog, IDOK));
  asg_iloss_get_current_values(dialog);
  switch (kind_of(dialog)) {
    case kIndividual: asg_iloss_individual_ok_button(dialog); return;
    // Nothing is written to the assignment file yet. The result 1 tells the parent to keep the
    // advanced values now in the current set.
    case kAdvanced: asg_iloss_end_dialog(dialog, 1); return;
    case kDefine: asg_iloss_define_ok_button(dialog); return;
    case kSaveAs: asg_iloss_save_as_ok_button(dialog); return;
    default: asg_internal_error(kUnit, "asg_iloss_ok_button"); return;
  }
}

// Resets the current family class only; the other classes keep their values. Advanced Options
// resets just its own group and takes style or individual defaults according to its parent. The
// controls change only through the redisplay at the end.
void asg_iloss_use_default(HWND dialog) {
  ge_set_hourglass();
  const int c = st().current_class;
  switch (kind_of(dialog)) {
    case kIndividual: asg_iloss_set_current_to_default(0, c, ASG_IL_GROUP_ALL); break;
    case kAdvanced: asg_iloss_set_current_to_default(st().parent_is_define_style, c, ASG_IL_GROUP_ADVANCED); break;
    case kDefine: asg_iloss_set_current_to_default(1, c, ASG_IL_GROUP_ALL); break;
    default: break;
  }
  ge_unset_hourglass();
  asg_iloss_display_controls(dialog);
}

// The nested dialog edits the shared set directly, and its Use Default button changes it even
// before OK. The copy taken beforehand is what makes Cancel undo that.
void asg_iloss_advanced_options_button(HWND dialog) {
  asg_iloss_get_current_values(dialog);
  const auto kept = row().adv;
  if (run_nested(dialog, ASG_T_ADVANCED_OPTIONS) == 0) row().adv = kept;
}

void asg_iloss_family_combobox(HWND dialog) {
  // Stores the edits under the old class before switching. Going from class 3 to class 1 files the
  // controls in current[3] and then shows current[1], so edits to several families are held
  // together until they are saved.
  asg_iloss_get_current_values(dialog);
  const auto at = static_cast<int>(SendDlgItemMessage(dialog, ASG_IL_FAMILY, CB_GETCURSEL, 0, 0));
  if (at < 0 || at >= ASG_IL_CLASSES) return;
  st().current_class = at;
  char family[33];
  ge_strncpy(family, ge_ss_short_family_name(at), sizeof family);
  asg_set_n_get_selected_family(1, family, 0);
  asg_iloss_display_controls(dialog);
}

// Selects by text, searching the whole list. A name not found gives -1, which clears the
// selection. No change notification follows, so asg_iloss_style_combobox is not entered again.
void select_style(HWND dialog, const std::string& name) {
  const LRESULT at = SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                        reinterpret_cast<LPARAM>(name.c_str()));
  SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

// Offers to save a changed style before loading the picked one. No drops the edits, and Cancel
// returns to the old style.
void asg_iloss_style_combobox(HWND dialog) {
  const LRESULT at = SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  char picked[300] = "";
  SendDlgItemMessage(dialog, ASG_IL_STYLE, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(picked));
  // Picking the style already shown must not reload it, as that would replace the edits.
  if (asg_equal_nocase(picked, st().current_style)) return;
  const std::string name = picked;
  ge_set_hourglass();
  asg_iloss_get_current_values(dialog);
  if (asg_iloss_style_changed()) {
    const int answer = asg_msg(kAsgSaveStyle, st().current_style.c_str());
    if (answer == MSG_ANSWER_CANCEL) {
      // The list already shows the picked name, so the old one is selected again to match the
      // values still on screen.
      select_style(dialog, st().current_style);
      ge_unset_hourglass();
      return;
    }
    if (answer == MSG_ANSWER_YES && !asg_equal_nocase(st().current_style, kNew)) {
      asg_iloss_save_style_to_acf();
      // The style is already written and Cancel can no longer undo it, so the button becomes Close
      // and asg_iloss_end_dialog will report the change.
      asg_set_cancel_to_close(dialog);
    } else if (answer == MSG_ANSWER_YES) {
      if (run_nested(dialog, ASG_T_SAVE_STYLE_AS) != 0) {
        asg_set_cancel_to_close(dialog);
        // Rebuilding the list adds the style just saved but also selects it, because Save Style As
        // made it the current style. The user's pick is therefore selected again afterwards.
        asg_iloss_init_styles_combobox(dialog);
        select_style(dialog, name);
      }
    } else if (answer != MSG_ANSWER_NO) {
      asg_internal_error(kUnit, "asg_iloss_style_combobox");
    }
  }
  asg_set_selected_style(name);
  st().current_style = name;
  asg_iloss_create_style_assignments(1);
  ge_unset_hourglass();
  asg_iloss_display_controls(dialog);
}

// On success Save Style As has already made the new name current, so rebuilding the list selects
// it. The Delete button is set anew because it depends on that name.
void asg_iloss_save_style_as_button(HWND dialog) {
  asg_iloss_get_current_values(dialog);
  if (run_nested(dialog, ASG_T_SAVE_STYLE_AS) == 0) return;
  ge_set_hourglass();
  asg_set_cancel_to_close(dialog);
  asg_iloss_init_styles_combobox(dialog);
  asg_iloss_create_style_assignments(1);
  asg_iloss_update_delete_button(dialog);
  ge_unset_hourglass();
}

// The name check comes first and can stop the deletion. The current style is reset to <new> only
// after the deletion, which works on current_style, and before the list is rebuilt, which selects
// by it.
void asg_iloss_delete_style_button(HWND dialog) {
  if (!asg_iloss_legal_style_name(st().current_style, true)) return;
  ge_set_hourglass();
  asg_iloss_delete_style();
  asg_set_cancel_to_close(dialog);
  asg_set_selected_style(kNew);
  st().current_style = kNew;
  asg_iloss_init_styles_combobox(dialog);
  asg_iloss_create_style_assignments(1);
  ge_unset_hourglass();
  asg_iloss_display_controls(dialog);
}

// The notification code matters as much as the id: buttons act on a click, lists on a changed
// selection, and other notifications from the same controls are ignored.
void command(HWND dialog, int id, int code) {
  const bool click = code == BN_CLICKED;
  switch (id) {
    case IDOK:
      if (click) asg_iloss_ok_button(dialog);
      return;
    case IDCANCEL:
      if (click) asg_iloss_end_dialog(dialog, 0);
      return;
    case ASG_IL_STYLE:
      if (code == CBN_SELCHANGE) asg_iloss_style_combobox(dialog);
      return;
    case ASG_IL_FAMILY:
      if (code == CBN_SELCHANGE) asg_iloss_family_combobox(dialog);
      return;
    case ASG_IL_SAVE_AS:
      if (click) asg_iloss_save_style_as_button(dialog);
      return;
    case ASG_IL_DELETE_STYLE:
      if (click) asg_iloss_delete_style_button(dialog);
      return;
    case ASG_IL_USE_DEFAULT:
      if (click) asg_iloss_use_default(dialog);
      return;
    case ASG_IL_ADVANCED:
      if (click) asg_iloss_advanced_options_button(dialog);
      return;
    // Only the two chain lists are watched, since they decide whether their lengths can be edited.
    // The minimization list has no dependent field.
    case ASG_IL_CHOICE_FIRST + 1:
    case ASG_IL_CHOICE_FIRST + 2:
      if (code == CBN_SELCHANGE) gray_lengths(dialog, kind_of(dialog));
      return;
    default: return;
  }
}

}  // namespace

std::intptr_t asg_individual_logic_define_style_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: asg_iloss_init_dlg(dialog); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // Listed apart from the switch in command, so a known id returns TRUE even when its
      // notification code was ignored. A control added to command needs its id here too.
      const bool handled = id == IDOK || id == IDCANCEL || id == ASG_IL_STYLE || id == ASG_IL_FAMILY ||
                           id == ASG_IL_SAVE_AS || id == ASG_IL_DELETE_STYLE || id == ASG_IL_USE_DEFAULT ||
                           id == ASG_IL_ADVANCED || id == ASG_IL_CHOICE_FIRST + 1 || id == ASG_IL_CHOICE_FIRST + 2;
      command(dialog, id, HIWORD(wparam));
      return handled ? TRUE : FALSE;
    }
    case WM_CTLCOLORSTATIC:
      // For this message a dialog procedure returns the background brush itself, so the handle is
      // cast to the return type instead of answering TRUE.
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
