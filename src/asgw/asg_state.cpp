// The state every assignment dialog shares (the design it acts on, the
// selected device, chip, family and style, the edit log and its changes
// flag) and the small services of their controls: the design path, time
// fields, buttons, pin types, check states and the conversions between the
// dialogs' codes and the assignment file's.

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "asgw/asg_internal.h"
#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_query.h"

namespace {

// Keeps one process-wide record of what the dialogs act on, reached through functions whose first
// argument chooses between storing and reading. asg_set_hrw_ids_and_project_state fills in the
// design and its path, and the path display reads them back, so it has to run first. The edit log
// brackets a run of edits and raises the changes flag when it closes. The remaining helpers work
// on the controls passed to them or translate check states, pin types and name masks to and from
// the assignment file's codes; several report an unexpected code and then return a fallback.
constexpr const char* kUnit = "asgstate";

struct SharedState {
  hrw_hnode_id hnode = nullptr;
  // Null when the project itself is acted on.
  hrw_hnode_id hier = nullptr;
  int changes_made = 0;
  int default_flag = 0;
  std::string device, chip, family, style;
  // 1 when the design belongs to the project's own tree, 0 when it lies outside; at 0 the path is
  // shown in red.
  int project_flag = 1;
  std::string project_path;
  bool logging = false;
};
SharedState state;

void copy_out(const std::string& from, char* to, int size) {
  if (to != nullptr && size > 0) ge_strncpy(to, from.c_str(), static_cast<unsigned>(size));
}
// A null source clears the string, and a longer one is cut to limit characters.
void copy_in(std::string& to, const char* from, std::size_t limit) {
  to = from != nullptr ? std::string(from).substr(0, limit) : std::string();
}

}  // namespace

// --- Shared state ------------------------------------------------------------------------

void asg_set_n_get_hrw_ids(int set, hrw_hnode_id* hnode, hrw_hnode_id* hier) {
  // Null pointers differ by direction: when storing, a null pointer stores a null id; when
  // reading, it skips that id.
  if (set) {
    state.hnode = hnode != nullptr ? *hnode : nullptr;
    state.hier = hier != nullptr ? *hier : nullptr;
    return;
  }
  if (hnode != nullptr) *hnode = state.hnode;
  if (hier != nullptr) *hier = state.hier;
}

void asg_set_n_get_changes_made_to_acf(int set, int* changed) {
  if (changed == nullptr) return;
  if (set) state.changes_made = *changed;
  else *changed = state.changes_made;
}

// Returns the flag as it stands after the call, so a caller that only wants to read it may pass
// null.
int asg_set_n_get_default_flag(int set, int* flag) {
  if (set && flag != nullptr) state.default_flag = *flag;
  if (!set && flag != nullptr) *flag = state.default_flag;
  return state.default_flag;
}

// size is the capacity of the caller's buffer and counts only when reading. Storing cuts the name
// to 32 characters, as for the family; chip and style allow 255.
void asg_set_n_get_selected_device(int set, char* device, int size) {
  if (set) copy_in(state.device, device, 32);
  else copy_out(state.device, device, size);
}
void asg_set_n_get_selected_chip(int set, char* chip, int size) {
  if (set) copy_in(state.chip, chip, 255);
  else copy_out(state.chip, chip, size);
}
void asg_set_n_get_selected_family(int set, char* family, int size) {
  if (set) copy_in(state.family, family, 32);
  else copy_out(state.family, family, size);
}
void asg_set_n_get_selected_style(int set, char* style, int size) {
  if (set) copy_in(state.style, style, 255);
  else copy_out(state.style, style, size);
}
std::string asg_selected_style() { return state.style; }
void asg_set_selected_style(const std::string& style) { state.style = style.substr(0, 255); }

void asg_set_n_get_current_project_state(int set, int* flag, char* path, int size) {
  if (set) {
    if (flag != nullptr) state.project_flag = *flag;
    if (path != nullptr) {
      // 1024 characters are what the 1025-byte buffers that read the path back can hold with their
      // NUL. A longer path is refused whole and the old one stays.
      if (std::strlen(path) > 1024) {
        asg_internal_error(kUnit, "asg_set_n_get_current_project_state");
        return;
      }
      state.project_path = path;
    }
    return;
  }
  if (flag != nullptr) *flag = state.project_flag;
  copy_out(state.project_path, path, size);
}

// Selects the design for the dialogs and answers 1 when it can be edited. The ids, the flag and
// the path are stored before the checks, so they describe the new design even when the answer is
// 0.
int asg_set_hrw_ids_and_project_state(hrw_hnode_id hier) {
  hrw_hnode_id hnode = hier != nullptr ? hrw_b_ied_get_inode_id(hier) : hrw_get_project_hnode_id();
  const hrw_hnode_id project_tree = hrw_get_project_tree_id();
  const hrw_hnode_id root = hier != nullptr ? hrw_get_root_id(hier) : project_tree;
  // Only a given design whose root differs from the project's tree counts as outside the project.
  int flag = hier != nullptr && root != project_tree ? 0 : 1;
  char path[1025] = "";
  if (root != nullptr) hrw_get_full_path_name(root, path, sizeof path);
  asg_set_n_get_current_project_state(1, &flag, path, 0);
  asg_set_n_get_hrw_ids(1, &hnode, &hier);
  // Without a project there is no store to edit.
  if (hnode == nullptr || root == nullptr) return 0;
  return hrw_asg_is_text_edit_or_corrupt(hier != nullptr ? hier : project_tree, 1, 1) ? 0 : 1;
}

hrw_hnode_id asg_edited_node() { return state.hnode; }

// A nonzero begin opens the log and 0 closes it. Closing one that is not open changes nothing;
// closing an open one raises the changes flag, whether or not an edit was made in between. kind is
// used only on closing, where 0 skips the ISP update.
int asg_log_edits_to_acf(int begin, int kind) {
  if (begin) {
    state.logging = true;
    return begin;
  }
  if (!state.logging) return begin;
  state.logging = false;
  if (kind != 0) hrw_asg_update_isp(state.hier, kind);
  state.changes_made = 1;
  return begin;
}

int asg_edit_log_running() { return state.logging ? 1 : 0; }

// --- The design's path ------------------------------------------------------------------

void asg_fill_top_of_hierarchy(HWND dialog, int control, const char* path) {
  HWND item = GetDlgItem(dialog, control);
  RECT client{};
  HDC dc = item != nullptr ? GetDC(item) : nullptr;
  if (dc == nullptr || !GetClientRect(item, &client)) {
    if (dc != nullptr) ReleaseDC(item, dc);
    asg_internal_error(kUnit, "asg_fill_top_of_hierarchy");
    return;
  }
  // The width depends on the font, so the control's own has to be selected before measuring. Null
  // means that the control uses the system font, which needs no selecting.
  HFONT font = reinterpret_cast<HFONT>(SendMessage(item, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  char drive[GE_DRIVE_SIZE], dir[GE_DIR_SIZE], base[GE_BASE_SIZE], ext[GE_EXT_SIZE];
  ge_splitpath(path != nullptr ? path : "", drive, dir, base, ext);
  std::string current = dir;
  std::string text;
  for (;;) {
    text = std::string(drive) + current + base + ext;
    SIZE extent{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (extent.cx <= client.right - client.left) break;
    // The 5 is the length of the "\...\" put in by the previous round; without taking it off, the
    // next cut would find the marker's own backslash and not a directory.
    std::string rest = current.rfind("\\...\\", 0) == 0 ? current.substr(5) : current;
    std::size_t cut = rest.find('\\');
    if (cut == std::string::npos) cut = rest.find('/');
    if (cut == std::string::npos || cut + 1 >= rest.size()) break;
    current = "\\...\\" + rest.substr(cut + 1, 1019);
  }
  SetWindowText(item, text.c_str());
  // The old font goes back before the context is released.
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(item, dc);
}

void asg_red_file_path(HWND dialog) {
  char path[1025] = "";
  asg_set_n_get_current_project_state(0, nullptr, path, sizeof path);
  asg_fill_top_of_hierarchy(dialog, ASG_ID_PATH, path);
}

HBRUSH asg_color_file_path(HWND dialog, UINT message, HDC dc, HWND control) {
  // Kept between calls because the control is painted with the brush after this function has
  // returned.
  static HBRUSH brush = nullptr;
  static COLORREF brush_color = 0;
  if (message != WM_CTLCOLORSTATIC) {
    asg_internal_error(kUnit, "asg_color_file_path");
    return nullptr;
  }
  // Null leaves the control to its default colours, which covers other static texts and designs
  // inside the project.
  if (control != GetDlgItem(dialog, ASG_ID_PATH) || state.project_flag != 0) return nullptr;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  if (brush == nullptr || brush_color != window) {
    brush = CreateSolidBrush(window);
    brush_color = window;
  }
  SetBkColor(dc, window);
  SetTextColor(dc, RGB(255, 0, 0));
  return brush;
}

// --- Pin types ---------------------------------------------------------------------------

const char* const asg_pin_type_array[5] = {"Input", "Output", "Bidir", "Unspecified", ASG_MULTIPLE};

// The entries are added in the array's order, the numbering that
// asg_asgt_pin_type_to_pin_type_index returns. The fifth is offered only on request.
void asg_display_pin_types(HWND dialog, int combo, int with_multiple) {
  SendDlgItemMessage(dialog, combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < (with_multiple ? 5 : 4); ++i)
    SendDlgItemMessage(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asg_pin_type_array[i]));
}

// --- Time and frequency fields ---------------------------------------------------------------

int asg_validate_time_string(char* text, int size, int unit_kind) {
  // Rewrites the text in place, trimmed and with a default unit where one is missing. An empty
  // text is valid and stays empty.
  std::string trimmed = asg_trimmed(text);
  ge_strncpy(text, trimmed.c_str(), static_cast<unsigned>(size));
  if (text[0] == '\0') return 1;
  char work[64] = "";
  // Copying at most 60 into 64 bytes leaves room for the unit added next.
  ge_strncpy(work, text, 60);
  bm_add_default_time_units(work, unit_kind);
  ge_strncpy(text, work, static_cast<unsigned>(size));
  bm_word t[3] = {};
  // The converted time is dropped; only whether the text converts matters here.
  return bm_time_to_48(text, t) ? 1 : 0;
}

// Returns 0 for a good field and otherwise the control's id, which tells the caller where to send
// the user. The marker for several values passes untouched. The tidied text is written back even
// when it is invalid.
int asg_validate_edit_field(HWND dialog, int control, int unit_kind, char* buffer, int size) {
  GetDlgItemText(dialog, control, buffer, size);
  if (std::strcmp(buffer, ASG_MULTIPLE) == 0) return 0;
  const int valid = asg_validate_time_string(buffer, size, unit_kind);
  SetDlgItemText(dialog, control, buffer);
  return valid ? 0 : control;
}

// --- Buttons -------------------------------------------------------------------------------

void asg_set_focus_to_default_button(HWND dialog) {
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // The high word tells whether the dialog has a default button at all; without it the low word is
  // no id.
  if (HIWORD(def) != DC_HASDEFID) return;
  HWND button = GetDlgItem(dialog, LOWORD(def));
  if (button == nullptr) return;
  SetFocus(button);
  SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void asg_set_button_enable(HWND dialog, int control, int enable) {
  HWND button = GetDlgItem(dialog, control);
  if (button == nullptr) return;
  // Asked before the button is disabled. A disabled button takes no keys, so the focus has to move
  // on to the default button.
  const bool had_focus = GetFocus() == button;
  EnableWindow(button, enable ? TRUE : FALSE);
  if (!enable && had_focus) asg_set_focus_to_default_button(dialog);
}

void asg_set_ok_button_enable(HWND dialog, int enable) {
  const LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
  // The default moves before OK is disabled, so that a focus leaving OK lands on Cancel and not
  // back on OK.
  if (enable && id == IDCANCEL) SendMessage(dialog, DM_SETDEFID, IDOK, 0);
  if (!enable && id == IDOK) SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
  asg_set_button_enable(dialog, IDOK, enable);
}

int asg_find_checked_radio_button(HWND dialog, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  // -100 means that none is checked; otherwise the lowest checked id is returned.
  return -100;
}

// The caption itself records the mode. asg_add_caption_is_change compares with this exact text,
// ampersand included, so the two must be changed together.
void asg_set_add_caption(HWND dialog, bool change) { SetDlgItemText(dialog, ASG_ID_ADD, change ? "Ch&ange" : "&Add"); }

bool asg_add_caption_is_change(HWND dialog) { return asg_get_text(dialog, ASG_ID_ADD, 16) == "Ch&ange"; }

void asg_set_cancel_to_close(HWND dialog) { SetDlgItemText(dialog, IDCANCEL, "Close"); }

bool asg_cancel_reads_close(HWND dialog) { return asg_equal_nocase(asg_get_text(dialog, IDCANCEL, 32), "Close"); }

void asg_show_check(HWND dialog, int control, int check) {
  // State 3 is drawn as checked, just like 1, while 0 and 2 already equal the unchecked and
  // indeterminate button states.
  CheckDlgButton(dialog, control, static_cast<UINT>(check == 3 ? BST_CHECKED : check));
}

// --- Styles ----------------------------------------------------------------------------------

void asg_set_n_get_full_style_name(int set, char* family, char* style, char* full) {
  if (set) {
    std::string joined = std::string(style) + "." + family;
    std::strcpy(full, joined.c_str());
    return;
  }
  // Splits at the first dot: "a.b.c" gives the style "a" and the family "b.c". A style must
  // therefore hold no dot to come back as it was joined.
  const char* dot = std::strchr(full, '.');
  if (dot == nullptr) {
    asg_internal_error(kUnit, "asg_set_n_get_full_style_name");
    style[0] = family[0] = '\0';
    return;
  }
  const std::string s(full, static_cast<std::size_t>(dot - full));
  std::strcpy(style, s.c_str());
  std::strcpy(family, dot + 1);
}

int asg_hrwe_value_type_to_asge_hidden_style(int index) {
  static constexpr int kTypes[] = {22, 17, 18, 19, 20, 21};
  if (index < 0 || index > 5) {
    asg_internal_error(kUnit, "asg_hrwe_value_type_to_asge_hidden_style");
    return 0;
  }
  return kTypes[index];
}

int asg_is_hidden_style(const char* name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < 6; ++i) {
    char keyword[64] = "";
    hrw_acf_get_value_string(asg_hrwe_value_type_to_asge_hidden_style(i), keyword, sizeof keyword);
    // The check for an empty keyword keeps an empty name from matching a style that has no
    // keyword.
    if (keyword[0] != '\0' && strcasecmp(keyword, name) == 0) return 1;
  }
  return 0;
}

namespace {

// The value of the first assignment of a variable in a section of the user's file.
std::string find_value(hrw_hnode_id hnode, int section, int variable) {
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = section;
  info.variable = variable;
  const void* record = acf_get_next_assignment(hnode, &info);
  if (record == nullptr) return {};
  acf_assignment_info found{};
  acf_get_record_info(record, &found);
  return found.value != nullptr ? found.value : "";
}

}  // namespace

int asg_current_family_is_timing_synthesis_family(hrw_hnode_id hnode) {
  const std::string family = find_value(hnode, 12, 91);
  // A missing family is passed on as null and not as an empty string.
  const int code = ge_mode_family_of_family_name(10, family.empty() ? nullptr : family.c_str());
  return code == 6 || code == 12 || code == 16 ? 1 : 0;
}

int asg_get_maintain_stable_synthesis_value(hrw_hnode_id hnode) {
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = 5;
  info.variable = 324;
  const void* record = acf_get_next_assignment(hnode, &info);
  // Without an assignment the answer is 2, the state that is neither on nor off.
  if (record == nullptr) return 2;
  acf_assignment_info found{};
  acf_get_record_info(record, &found);
  return asg_hrwe_value_type_to_asgt_check_value(hrw_string_to_value_type(found.value != nullptr ? found.value : ""));
}

void asg_set_maintain_stable_synthesis_value(hrw_hnode_id hnode, int check) {
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = 5;
  info.variable = 324;
  // The old assignment is removed before the new one is added, so that reading, which takes the
  // first one found, gets the new value. check has to be 0, 1 or 3.
  acf_delete_assignment(hnode, &info);
  char value[128] = "";
  hrw_acf_get_value_string(asg_asgt_check_value_to_hrwe_value_type(check), value, sizeof value);
  acf_assignment_info add{};
  add.file_types = ACF_FILE_ACF;
  add.section_type = 5;
  add.variable = 324;
  add.value = value;
  add.source = 1;
  acf_add_assignment(hnode, &add);
}

// --- Conversions ----------------------------------------------------------------------------

int asg_asgt_check_value_to_hrwe_value_type(int check) {
  switch (check) {
    case 0: return 3;
    case 1: return 2;
    case 3: return 4;
    default: asg_internal_error(kUnit, "asg_asgt_check_value_to_hrwe_value_type"); return 0;
  }
}

int asg_hrwe_value_type_to_asgt_check_value(int type) {
  switch (type) {
    case 2: return 1;
    case 3: return 0;
    case 4: return 3;
    // Any other value reads as 2 without an error, so an unfamiliar text in the file shows as
    // neither on nor off.
    default: return 2;
  }
}

int asg_hrwe_variable_type_to_asgt_pin_type(int variable) {
  // The codes run in parallel, 44 apart: 45 is pin type 1 and 48 is pin type 4.
  if (variable >= 45 && variable <= 48) return variable - 44;
  asg_internal_error(kUnit, "asg_hrwe_variable_type_to_asgt_pin_type");
  return 0;
}

int asg_asgt_pin_type_to_hrwe_variable_type(int pin_type) {
  if (pin_type >= 1 && pin_type <= 4) return pin_type + 44;
  asg_internal_error(kUnit, "asg_asgt_pin_type_to_hrwe_variable_type");
  return 0;
}

int asg_asgt_pin_type_to_pin_type_index(int pin_type) {
  // Indexed by pin type - 1: type 1 gives 3, "Unspecified", type 2 gives 0, "Input", and type 5
  // gives 4, the entry for several values.
  static constexpr int kIndex[] = {3, 0, 1, 2, 4};
  if (pin_type >= 1 && pin_type <= 5) return kIndex[pin_type - 1];
  asg_internal_error(kUnit, "asg_asgt_pin_type_to_pin_type_index");
  return -1;
}

int asg_names_db_mask_to_asgt_pin_type(std::uint32_t mask) {
  // Bits above 0x3F are ignored and the rest must be exactly one kind: 0x41 gives 2, but 0x3,
  // input and output together, gives 1.
  const std::uint32_t kinds = mask & 0x3F;
  if (kinds == 0x1) return 2;
  if (kinds == 0x2) return 3;
  if (kinds == 0x4) return 4;
  return 1;
}

int asg_names_db_mask_to_asgt_node_type(std::uint32_t mask) {
  // The order decides when several bits are set: 0x82 gives 5 and 0x6 gives 2.
  if (mask & 0x80) return 5;
  if (mask & 0x1) return 1;
  if (mask & 0x2) return 2;
  if (mask & 0x4) return 3;
  if (mask & 0x38) return 4;
  asg_internal_error(kUnit, "asg_names_db_mask_to_asgt_node_type");
  return 0;
}

int asg_check_value_of_text(const char* text) {
  if (text == nullptr || text[0] == '\0') return 2;
  return asg_hrwe_value_type_to_asgt_check_value(hrw_string_to_value_type(text));
}

std::string asg_check_value_text(int check) {
  char keyword[32] = "";
  hrw_acf_get_value_string(asg_asgt_check_value_to_hrwe_value_type(check), keyword, sizeof keyword);
  return keyword;
}

// --- Texts --------------------------------------------------------------------------------------

std::string asg_get_text(HWND dialog, int control, int size) {
  // The buffer starts as zeros and has at least two bytes, so a read that yields nothing gives an
  // empty string.
  std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 1)) + 1, '\0');
  GetDlgItemText(dialog, control, buffer.data(), size);
  return buffer.data();
}

std::string asg_trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  // Text of nothing but blanks ends here, so the search from the end is sure to find a character.
  // For "  a b " first is 2 and last is 4, which gives the 3 characters "a b".
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

std::string asg_get_list_text(HWND dialog, int control, int line) {
  const LRESULT n = SendDlgItemMessage(dialog, control, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
  // A negative length is the list box's error answer, for instance for a line that does not exist.
  // The length leaves out the NUL, hence the extra byte below.
  if (n < 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1, '\0');
  SendDlgItemMessage(dialog, control, LB_GETTEXT, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
  return buffer.data();
}

bool asg_equal_nocase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
