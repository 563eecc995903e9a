// The Global Project Logic Synthesis dialog: the project's default style,
// the speed/area trade-off on a slider from 0 to 10, and ten on/off
// switches of the GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS section.  OK
// writes what the user changed: a box loaded as TRI (or another value) is
// written only when the user changed it, a speed outside 0..10 only when the
// slider moved.

#include <cstdlib>
#include <string>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

namespace {

constexpr const char* kUnit = "asglgsyn";
// Entry k belongs to the check box whose control id is ASG_LS_CHECK_FIRST + k, so this table, the
// control ids and both state arrays below must keep the same order. For example, the third box (k
// = 2) reads and writes variable 87. Entries 0 to 3 are the boxes that the "all" box governs.
constexpr int asg_check_box_to_hrwe_vt[10] = {85, 86, 87, 88, 84, 89, 251, 275, 276, 282};
constexpr int kOptimize = 20;
constexpr int kStyle = 90;

// What the dialog read when it opened. asg_lgsyn_init_dlg fills these variables and
// asg_lgsyn_ok_button compares against them. They are shared by the whole unit, so they serve one
// open dialog at a time.
std::string asg_old_acf_style;
int asg_old_acf_values[10] = {};  // the states read
int asg_shown_values[10] = {};    // what the boxes showed for them
int asg_old_acf_optimize = 0;

hrw_hnode_id project() { return asg_edited_node(); }
int check_id(int k) { return ASG_LS_CHECK_FIRST + k; }

// Returns an empty string when the call puts nothing in the buffer, which the callers treat as
// "not set". The buffer is zeroed and one byte longer than the size passed on, so the text stays
// terminated, and going through c_str() drops the padding after it.
std::string read_variable(int variable, int size) {
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  hrw_acf_get_variable(project(), ACF_FILE_ACF, 0, variable, nullptr, text.data(), size);
  return text.c_str();
}

void asg_lgsyn_load_styles(HWND dialog) {
  // Redrawing is off while the list is emptied and refilled, so the combo box does not repaint for
  // each added string.
  SendDlgItemMessage(dialog, ASG_LS_STYLE, WM_SETREDRAW, FALSE, 0);
  SendDlgItemMessage(dialog, ASG_LS_STYLE, CB_RESETCONTENT, 0, 0);
  char full[1100];
  for (const void* g = nullptr; (g = hrw_asg_get_next_style_group(g, project(), 1, 0, "", full, sizeof full));) {
    // Only names with a dot go on to be split into family and style; a group name without one is
    // passed over.
    if (std::string(full).find('.') == std::string::npos) continue;
    char style[1100], family[1100];
    asg_set_n_get_full_style_name(0, family, style, full);
    if (asg_is_hidden_style(style)) continue;
    // The same style name can come up under several families, so it is added only if an exact
    // search finds no entry yet. The -1 starts that search at the top of the list.
    if (SendDlgItemMessage(dialog, ASG_LS_STYLE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(style)) ==
        CB_ERR)
      SendDlgItemMessage(dialog, ASG_LS_STYLE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  }
  SendDlgItemMessage(dialog, ASG_LS_STYLE, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on does not repaint by itself; without this call the combo box could keep
  // showing its old contents.
  InvalidateRect(GetDlgItem(dialog, ASG_LS_STYLE), nullptr, TRUE);
}

bool style_offered(HWND dialog, const std::string& style) {
  return !style.empty() && SendDlgItemMessage(dialog, ASG_LS_STYLE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(style.c_str())) != CB_ERR;
}

// Selecting from code sends no CBN_SELCHANGE, so callers record the choice with
// asg_set_selected_style themselves.
void select_style(HWND dialog, const std::string& style) {
  SendDlgItemMessage(dialog, ASG_LS_STYLE, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(style.c_str()));
}

// Derives the "all" box from the first four boxes. A box in the indeterminate state counts as set:
// three checked and one grey still give a checked "all" box, while a single clear box clears it.
void asg_lgsyn_set_all_check_box(HWND dialog) {
  bool all = true;
  for (int k = 0; k < 4; ++k) all = all && IsDlgButtonChecked(dialog, check_id(k)) != BST_UNCHECKED;
  CheckDlgButton(dialog, ASG_LS_ALL, all ? BST_CHECKED : BST_UNCHECKED);
}

// Eleven labels with consecutive ids lie along the slider, and only the one at the current
// position carries text. At position 7, label 7 reads "7" and the other ten are blanked.
void asg_lgsyn_update_optimize_text(HWND dialog, int position) {
  if (position < 0 || position > 10) {
    asg_internal_error(kUnit, "asg_lgsyn_update_optimize_text");
    return;
  }
  for (int k = 0; k <= 10; ++k) SetDlgItemText(dialog, ASG_LS_LABEL_FIRST + k, k == position ? std::to_string(k).c_str() : "");
}

int slider_position(HWND dialog) { return GetScrollPos(GetDlgItem(dialog, ASG_LS_SLIDER), SB_CTL); }

// The scroll bar itself holds the current speed, and slider_position reads it back from there.
// Changes should go through here so that the labels follow the thumb.
void set_slider(HWND dialog, int position) {
  SetScrollPos(GetDlgItem(dialog, ASG_LS_SLIDER), SB_CTL, position, TRUE);
  asg_lgsyn_update_optimize_text(dialog, position);
}

void asg_lgsyn_init_dlg(HWND dialog) {
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  asg_lgsyn_load_styles(dialog);
  for (int k = 0; k < 10; ++k) {
    const std::string value = read_variable(asg_check_box_to_hrwe_vt[k], 64);
    asg_old_acf_values[k] = value.empty() ? 0 : asg_check_value_of_text(value.c_str());
    asg_show_check(dialog, check_id(k), asg_old_acf_values[k]);
    // The state is read back from the box because it may differ from the value just loaded.
    // Comparing with the shown state lets OK tell an untouched box from a changed one.
    asg_shown_values[k] = static_cast<int>(IsDlgButtonChecked(dialog, check_id(k)));
  }
  const std::string optimize = read_variable(kOptimize, 32);
  // Text that is not a number becomes 0 and larger numbers are cut to the range, so "15" is kept
  // as 10. The clamped value is what the slider shows, so an untouched slider compares equal on OK
  // and the stored text stays as it was.
  asg_old_acf_optimize = optimize.empty() ? 0 : std::max(0, std::min(10, std::atoi(optimize.c_str())));
  // The range must be set before the position, since a scroll bar limits a position to its current
  // range.
  SetScrollRange(GetDlgItem(dialog, ASG_LS_SLIDER), SB_CTL, 0, 10, FALSE);
  set_slider(dialog, asg_old_acf_optimize);
  asg_old_acf_style = read_variable(kStyle, 255);
  const std::string style = style_offered(dialog, asg_old_acf_style) ? asg_old_acf_style : "NORMAL";
  asg_set_selected_style(style);
  select_style(dialog, style);
  asg_lgsyn_set_all_check_box(dialog);
  ge_unset_hourglass();
}

// A scroll bar control does not move its own thumb, so each request is turned into a new position
// and set here. Steps that overshoot are clamped: a page right from 8 gives 13 and ends at 10.
// Live thumb tracking falls into the default case, so the labels change when the thumb is
// released.
void asg_lgsyn_optimize_scroll_bar(HWND dialog, WPARAM wparam, HWND control) {
  if (control != GetDlgItem(dialog, ASG_LS_SLIDER)) return;
  int position = slider_position(dialog);
  switch (LOWORD(wparam)) {
    case SB_LINELEFT: --position; break;
    case SB_LINERIGHT: ++position; break;
    case SB_PAGELEFT: position -= 5; break;
    case SB_PAGERIGHT: position += 5; break;
    case SB_THUMBPOSITION: position = HIWORD(wparam); break;
    case SB_LEFT: position = 0; break;
    case SB_RIGHT: position = 10; break;
    default: return;
  }
  set_slider(dialog, std::max(0, std::min(10, position)));
}

// The nested dialog can change the selected style and the list of styles. The style and node in
// effect beforehand are therefore saved first, and the node is put back afterwards.
void asg_lgsyn_define_synthesis_style_button(HWND dialog) {
  const std::string a = asg_selected_style();
  hrw_hnode_id hier = nullptr;
  asg_set_n_get_hrw_ids(0, nullptr, &hier);
  if (asg_define_synthesis_style_dlg_box(hier, dialog) != 0) {
    asg_set_cancel_to_close(dialog);
    asg_lgsyn_load_styles(dialog);
  }
  asg_set_hrw_ids_and_project_state(hier);
  std::string b = asg_selected_style();
  // An empty name or the "<new>" entry is not a usable style, so the one selected before the
  // nested dialog comes back. That one may itself have gone from the list, which is why the check
  // below still runs and falls back to NORMAL.
  if (b.empty() || asg_equal_nocase(b, "<new>")) {
    asg_set_selected_style(a);
    b = a;
  }
  if (!style_offered(dialog, b)) {
    b = "NORMAL";
    asg_set_selected_style(b);
  }
  select_style(dialog, b);
}

void asg_lgsyn_ok_button(HWND dialog) {
  bool wrote = false;
  const std::string style = asg_get_text(dialog, ASG_LS_STYLE, 256);
  if (!asg_equal_nocase(style, asg_old_acf_style)) {
    // Each write is preceded by asg_log_edits_to_acf(1, 0), and one (0, 0) call ends the series,
    // even when nothing was written. A new kind of write should keep to this order.
    asg_log_edits_to_acf(1, 0);
    hrw_acf_set_variable(project(), ACF_FILE_ACF, 1, kStyle, style.c_str());
    wrote = true;
  }
  for (int k = 0; k < 10; ++k) {
    const int state = static_cast<int>(IsDlgButtonChecked(dialog, check_id(k)));
    if (state == asg_shown_values[k]) continue;
    asg_log_edits_to_acf(1, 0);
    hrw_acf_set_variable(project(), ACF_FILE_ACF, 1, asg_check_box_to_hrwe_vt[k], asg_check_value_text(state).c_str());
    wrote = true;
  }
  const int position = slider_position(dialog);
  if (position != asg_old_acf_optimize) {
    asg_log_edits_to_acf(1, 0);
    hrw_acf_set_variable(project(), ACF_FILE_ACF, 1, kOptimize, std::to_string(position).c_str());
    wrote = true;
  }
  asg_log_edits_to_acf(0, 0);
  // A result of 1 tells the caller that something changed, either here or earlier, as reported by
  // asg_cancel_reads_close. Cancel applies the same second test.
  EndDialog(dialog, wrote || asg_cancel_reads_close(dialog) ? 1 : 0);
}

}  // namespace

std::intptr_t asg_global_logic_synthesis_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: asg_lgsyn_init_dlg(dialog); return TRUE;
    case WM_HSCROLL: asg_lgsyn_optimize_scroll_bar(dialog, wparam, reinterpret_cast<HWND>(lparam)); return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wparam), code = HIWORD(wparam);
      if (id >= check_id(0) && id <= check_id(3)) {
        asg_lgsyn_set_all_check_box(dialog);
        return TRUE;
      }
      switch (id) {
        case IDOK: if (code == BN_CLICKED) asg_lgsyn_ok_button(dialog); return TRUE;
        case IDCANCEL: if (code == BN_CLICKED) EndDialog(dialog, asg_cancel_reads_close(dialog) ? 1 : 0); return TRUE;
        case ASG_LS_STYLE:
          if (code == CBN_SELCHANGE) asg_set_selected_style(asg_get_text(dialog, ASG_LS_STYLE, 256));
          return TRUE;
        case ASG_LS_DEFINE: if (code == BN_CLICKED) asg_lgsyn_define_synthesis_style_button(dialog); return TRUE;
        case ASG_LS_ALL:
          // Copies the state of the "all" box to the four boxes it governs. Nothing is stored yet:
          // OK finds those that now differ from what was shown and writes only them.
          if (code == BN_CLICKED)
            for (int k = 0; k < 4; ++k) CheckDlgButton(dialog, check_id(k), IsDlgButtonChecked(dialog, ASG_LS_ALL));
          return TRUE;
        default: return FALSE;
      }
    }
    case WM_CTLCOLORSTATIC:
      // For this message a dialog procedure returns the brush handle directly instead of TRUE or
      // FALSE.
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
