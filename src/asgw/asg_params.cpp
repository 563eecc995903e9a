// The Global Project Parameters dialog: the name and value pairs of the
// GLOBAL_PARAMETERS section, listed in name order in two tabbed columns,
// added, changed and deleted at once.  A value keeps its inner blanks (the
// writer quotes it); a name with a blank is refused; a refused addition puts
// the parameter's old assignment back.

#include <cstring>
#include <string>
#include <vector>

#include "asgw/asg_ids.h"
#include "asgw/asg_internal.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_ui.h"

namespace {

constexpr const char* kUnit = "asggparm";
constexpr const char* kNone = "<none>";

ASGS_ARRAY* asg_global_param_array = nullptr;
bool guard = false;

// Set while the dialog handles a command or fills its fields itself.
struct Guard {
  bool old = guard;
  Guard() { guard = true; }
  ~Guard() { guard = old; }
};

struct Parameter {
  std::string name, value;
  int source = 1;
};

acf_assignment_info descriptor(const char* name, const char* value) {
  acf_assignment_info info{};
  info.file_types = ACF_FILE_ACF;
  info.section_type = 1;
  info.variable = ACF_FREE_VARIABLE;
  info.variable_name = name;
  info.value = value;
  return info;
}

// Every assignment of a parameter name (any value).
std::vector<Parameter> assignments_of(const std::string& name) {
  std::vector<Parameter> found;
  acf_assignment_info key = descriptor(name.c_str(), nullptr);
  for (const void* r = acf_get_next_assignment(asg_edited_node(), &key); r != nullptr;
       r = acf_get_next_assignment(asg_edited_node(), &key)) {
    acf_assignment_info a{};
    acf_get_record_info(r, &a);
    found.push_back({a.variable_name != nullptr ? a.variable_name : name, a.value != nullptr ? a.value : "",
                     static_cast<int>(a.source)});
  }
  return found;
}

bool add_assignment(const std::string& name, const std::string& value, int source) {
  acf_assignment_info info = descriptor(name.c_str(), value.c_str());
  info.source = source;
  return acf_add_assignment(asg_edited_node(), &info) != 0;
}

bool delete_assignments(const std::string& name, const char* value) {
  acf_assignment_info info = descriptor(name.c_str(), value);
  return acf_delete_assignment(asg_edited_node(), &info) != 0;
}

// --- The array and the list ----------------------------------------------------------------

bool load() {
  asg_global_param_array = asg_array_create(100, 100, 0);
  if (asg_global_param_array == nullptr) return false;
  acf_assignment_info key = descriptor(nullptr, nullptr);
  for (const void* r = acf_get_next_assignment(asg_edited_node(), &key); r != nullptr;
       r = acf_get_next_assignment(asg_edited_node(), &key)) {
    acf_assignment_info a{};
    acf_get_record_info(r, &a);
    const std::string name = std::string(a.variable_name != nullptr ? a.variable_name : "").substr(0, 32);
    const std::string value = std::string(a.value != nullptr ? a.value : "").substr(0, 255);
    char* data = asg_array_text(value.c_str());
    if (data == nullptr || !asg_array_add_element(asg_global_param_array, name.c_str(), data)) {
      if (data != nullptr) ge_free_alloc_ptr(&data);
      return false;
    }
  }
  asg_array_convert_normal_to_sorted(asg_global_param_array);
  return true;
}

const char* value_at(int position) { return static_cast<const char*>(asg_array_get_data(asg_global_param_array, position)); }

void display(HWND dialog) {
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_RESETCONTENT, 0, 0);
  for (int i = 0; i < asg_array_number_of_elements(asg_global_param_array); ++i) {
    const char* value = value_at(i);
    const std::string line =
        std::string(asg_array_get_key(asg_global_param_array, i)) + "\t" + (value != nullptr && value[0] ? value : kNone);
    SendDlgItemMessage(dialog, ASG_ID_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

int selected_position(HWND dialog) { return static_cast<int>(SendDlgItemMessage(dialog, ASG_ID_LIST, LB_GETCURSEL, 0, 0)); }

void set_text(HWND dialog, int id, const std::string& text) {
  Guard g;
  SetDlgItemText(dialog, id, text.c_str());
}

void enable_buttons(HWND dialog) {
  asg_set_button_enable(dialog, ASG_ID_ADD, !asg_trimmed(asg_get_text(dialog, ASG_GP_NAME, 33)).empty());
  asg_set_button_enable(dialog, ASG_ID_DELETE, selected_position(dialog) >= 0);
}

void update_for_name(HWND dialog) {
  const std::string name = asg_trimmed(asg_get_text(dialog, ASG_GP_NAME, 33));
  const int at = name.empty() ? -1 : asg_array_find_element(asg_global_param_array, name.c_str());
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  if (at < 0) {
    asg_set_add_caption(dialog, false);
    set_text(dialog, ASG_GP_VALUE, name.empty() ? "" : kNone);
  } else {
    const char* value = value_at(at);
    set_text(dialog, ASG_GP_VALUE, value != nullptr && value[0] ? value : kNone);
    asg_set_add_caption(dialog, true);
  }
  enable_buttons(dialog);
}

// --- Add/Change and Delete --------------------------------------------------------------------

// The value as it is stored: trimmed, surrounding quotes dropped, "<none>" empty.
std::string stored_value(const std::string& typed) {
  std::string value = asg_trimmed(typed);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  if (asg_equal_nocase(value, kNone)) value.clear();
  return value;
}

bool add_change(HWND dialog) {
  const std::string name = asg_trimmed(asg_get_text(dialog, ASG_GP_NAME, 33));
  if (name.empty()) return false;
  if (name.find_first_of(" \t\r\n") != std::string::npos) {
    asg_msg(kAsgParamNameBlank, name.c_str());
    return false;
  }
  const std::string value = stored_value(asg_get_text(dialog, ASG_GP_VALUE, 256));
  const int at = asg_array_find_element(asg_global_param_array, name.c_str());
  // An existing parameter whose value did not change needs no edit.
  if (at >= 0 && value == (value_at(at) != nullptr ? value_at(at) : "")) return true;
  asg_log_edits_to_acf(1, 0);
  std::vector<Parameter> old;
  if (at >= 0) {
    old = assignments_of(name);
    if (!delete_assignments(name, nullptr)) {
      asg_report_not_completed(0, "delete", name.c_str(), nullptr);
      return false;
    }
    asg_array_destroy_element(asg_global_param_array, at);
  }
  if (!add_assignment(name, value, 1)) {
    asg_report_not_completed(0, "add", (name + " = " + value).c_str(), nullptr);
    for (const Parameter& p : old) add_assignment(p.name, p.value, p.source);
    if (!old.empty()) {
      char* data = asg_array_text(old.back().value.c_str());
      if (data != nullptr) asg_array_add_element(asg_global_param_array, old.back().name.c_str(), data);
    }
    return false;
  }
  char* data = asg_array_text(value.c_str());
  if (data == nullptr || !asg_array_add_element(asg_global_param_array, name.c_str(), data)) {
    if (data != nullptr) ge_free_alloc_ptr(&data);
    asg_out_of_memory();
    return false;
  }
  asg_set_cancel_to_close(dialog);
  return true;
}

bool delete_button(HWND dialog) {
  const int at = selected_position(dialog);
  const char* key = asg_array_get_key(asg_global_param_array, at);
  if (key == nullptr) {
    asg_internal_error(kUnit, "asg_g_parm_delete_button");
    return false;
  }
  asg_log_edits_to_acf(1, 0);
  if (!delete_assignments(key, value_at(at))) {
    asg_report_not_completed(0, "delete", key, nullptr);
    return false;
  }
  set_text(dialog, ASG_GP_NAME, "");
  asg_array_destroy_element(asg_global_param_array, at);
  asg_set_cancel_to_close(dialog);
  return true;
}

// --- The dialog --------------------------------------------------------------------------------

void end_dialog(HWND dialog) {
  ge_set_hourglass();
  asg_array_destroy_all_keys_all_data_and_array(asg_global_param_array);
  asg_global_param_array = nullptr;
  asg_log_edits_to_acf(0, 0);
  ge_unset_hourglass();
  EndDialog(dialog, 0);
}

void init(HWND dialog) {
  Guard g;
  ge_set_hourglass();
  ge_dlg_center_window(dialog);
  asg_red_file_path(dialog);
  SendDlgItemMessage(dialog, ASG_GP_NAME, EM_LIMITTEXT, 32, 0);
  SendDlgItemMessage(dialog, ASG_GP_VALUE, EM_LIMITTEXT, 255, 0);
  int stop = 116;
  SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
  const bool loaded = load();
  if (loaded) display(dialog);
  ge_unset_hourglass();
  if (!loaded) {
    asg_out_of_memory();
    end_dialog(dialog);
    return;
  }
  const std::vector<std::string> names = asg_selected_name_list();
  if (!names.empty()) {
    set_text(dialog, ASG_GP_NAME, names.front());
    update_for_name(dialog);
    asg_clear_selected_names(0);
  }
  enable_buttons(dialog);
}

void list_change(HWND dialog) {
  const int clicked = selected_position(dialog);
  if (IsWindowEnabled(GetDlgItem(dialog, ASG_ID_ADD))) {
    const char* key = asg_array_get_key(asg_global_param_array, clicked);
    const std::string clicked_name = key != nullptr ? key : "";
    if (add_change(dialog)) {
      display(dialog);
      const int again = clicked_name.empty() ? -1 : asg_array_find_element(asg_global_param_array, clicked_name.c_str());
      SendDlgItemMessage(dialog, ASG_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(again), 0);
    }
  }
  const int at = selected_position(dialog);
  if (at < 0) {
    asg_set_add_caption(dialog, false);
    set_text(dialog, ASG_GP_NAME, "");
    set_text(dialog, ASG_GP_VALUE, "");
  } else {
    const char* value = value_at(at);
    set_text(dialog, ASG_GP_NAME, asg_array_get_key(asg_global_param_array, at));
    set_text(dialog, ASG_GP_VALUE, value != nullptr && value[0] ? value : kNone);
    asg_set_add_caption(dialog, true);
  }
  enable_buttons(dialog);
}

void ok(HWND dialog) {
  if (IsWindowEnabled(GetDlgItem(dialog, ASG_ID_ADD))) {
    if (add_change(dialog)) end_dialog(dialog);
    return;
  }
  if (IsWindowEnabled(GetDlgItem(dialog, ASG_ID_DELETE))) {
    if (asg_msg(kAsgConfirmDelete) == MSG_ANSWER_OK && delete_button(dialog)) end_dialog(dialog);
    return;
  }
  end_dialog(dialog);
}

void command(HWND dialog, int id, int code) {
  if (guard) return;
  Guard g;
  switch (id) {
    case ASG_GP_NAME:
      if (code == EN_CHANGE) update_for_name(dialog);
      return;
    case ASG_GP_VALUE:
      if (code == EN_CHANGE) enable_buttons(dialog);
      return;
    case ASG_ID_LIST:
      if (code == LBN_SELCHANGE) list_change(dialog);
      return;
    case ASG_ID_ADD:
      if (code == BN_CLICKED && add_change(dialog)) {
        display(dialog);
        update_for_name(dialog);
      }
      return;
    case ASG_ID_DELETE:
      if (code == BN_CLICKED && delete_button(dialog)) {
        display(dialog);
        update_for_name(dialog);
      }
      return;
    case IDOK:
      if (code == BN_CLICKED) ok(dialog);
      return;
    case IDCANCEL:
      if (code == BN_CLICKED) end_dialog(dialog);
      return;
    default: return;
  }
}

}  // namespace

std::intptr_t asg_global_prj_parameters_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: init(dialog); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wparam), HIWORD(wparam)); return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<std::intptr_t>(
          asg_color_file_path(dialog, message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    default: return FALSE;
  }
}
