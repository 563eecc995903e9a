// The module "asg" (92): its entry points, the frame and instance it keeps,
// and the reports every dialog shares.

#include <cstring>

#include "asgw/asg.h"
#include "asgw/asg_internal.h"
#include "acf/acf.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_resource.h"

HWND asg_mdi_frame_window = nullptr;
HINSTANCE asg_instance = nullptr;

HINSTANCE asg_dialog_instance() {
  HINSTANCE instance = asg_instance != nullptr ? asg_instance : MwModuleInstance("asg");
  asg_register_templates(instance);
  return instance;
}

// --- Entry points -----------------------------------------------------------------------------

int asg_DllEntry() { return 1; }

int asg_qls_attributes(mapp_attrib_rec* record) {
  *record = mapp_attrib_rec{};
  record->module_id = 92;
  record->version = 1;
  record->module_type = MAPP_TYPE_SERVICE;
  record->init_priority = 0x8000;
  record->exit_priority = 0x8000;
  ge_strncpy(record->menu_text, "Asgw_Dlg_Boxes", sizeof record->menu_text);
  ge_strncpy(record->prefix, "asg", sizeof record->prefix);
  return 1;
}

int asg_qls_init(HWND frame, HWND, HINSTANCE instance) {
  asg_register_string_tables();
  asg_mdi_frame_window = frame;
  asg_instance = instance;
  if (!ge_in_command_line_mode()) asg_register_ovanti_listbox(asg_dialog_instance());
  return 1;
}

// --- Reports ---------------------------------------------------------------------------------------

void asg_internal_error(const char* unit, const char* function) { asg_msg(kAsgInternal, unit, function); }

void asg_out_of_memory() { asg_msg(kAsgOutOfMemory); }

std::string asg_assignment_text(int variable, const char* value) {
  const char* keyword = acf_sem_get_variable_string(variable);
  std::string text = keyword != nullptr ? keyword : std::to_string(variable);
  if (value != nullptr && value[0] != '\0') text += std::string(" = ") + value;
  return text;
}

int asg_report_not_completed(int status, const char* operation, const char* assignment, const char* node) {
  const std::string owner = node != nullptr && node[0] != '\0' ? std::string("node ") + node : "the project";
  asg_msg(kAsgNotCompleted, operation, assignment, owner.c_str());
  return asg_assignment_not_completed_msg(status);
}

int asg_assignment_not_completed_msg(int status) { return status; }
