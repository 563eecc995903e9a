// Logic-synthesis styles as the option lookups see them: the styles a
// project defines in its DEFINE_LOGIC_SYNTHESIS_STYLE sections, the
// predefined styles behind them, and the device family that picks a class.
#include "hrw/hrw_asg_style.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "genlib/ge_string.h"
#include "genlib/ge_style.h"
#include "hrw/hrw_acf_variables.h"

namespace {

constexpr int kLogicOptions = 10;  // section LOGIC_OPTIONS
constexpr int kStyles = 20;        // section DEFINE_LOGIC_SYNTHESIS_STYLE
constexpr int kNumberValue = 2;    // value kind of a number in the variable table

// The value of the first assignment that matches, or none.
const char* first_value(hrw_hnode_id node, acf_assignment_info* key) {
  acf_assignment_info found{};
  if (!acf_get_record_info(acf_get_next_assignment(node, key), &found)) return nullptr;
  return found.value != nullptr ? found.value : "";
}

// The predefined style a style name stands for: NORMAL, FAST and WYSIWYG
// (any case) their SYS_ styles, every other name SYS_NEW_DEFAULT.
int predefined_style_of(const char* style_name) {
  const std::string sys = std::string("sys_") + (style_name != nullptr ? style_name : "");
  const int type = hrw_string_to_value_type(sys.c_str());
  return type == HRW_VALUE_SYS_NORMAL || type == HRW_VALUE_SYS_FAST || type == HRW_VALUE_SYS_WYSIWYG
             ? type
             : HRW_VALUE_SYS_NEW_DEFAULT;
}

// A chain length of a logic option written as a decimal number keeps its
// number; the value types cover only -1, 2 and 32.
bool length_number(int variable, const char* text, int* number) {
  const acf_variable_row* row = acf_sem_variable_row(variable);
  if (row == nullptr || row->section != kLogicOptions || row->value_kind != kNumberValue) return false;
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (*end != '\0' || n < -1 || n > 0x7FFFFFFF) return false;
  *number = static_cast<int>(n);
  return true;
}

// The attribute value of an answer's text; 2 when there is none.
int at_value_of_text(int variable, const char* text) {
  if (text == nullptr) return 2;
  int number = 0;
  if (length_number(variable, text, &number)) return number;
  return hrw_string_to_at_value(variable, text);
}

// The style section's identifier: style name, ".", the class's short name.
std::string style_identifier(const char* style_name, int family_class) {
  std::string id = std::string(style_name != nullptr ? style_name : "") + "." + ge_ss_short_family_name(family_class);
  if (id.size() > ACF_TEXT_SIZE) id.resize(ACF_TEXT_SIZE);
  return id;
}

}  // namespace

// --- Device family --------------------------------------------------------------------

hrw_hnode_id hrw_get_device_family(hrw_hnode_id tree, char* buffer, int size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  if (tree != nullptr)
    hrw_acf_get_variable(hrw_b_ied_get_inode_id(tree), ACF_FILE_ACF, 0, HRW_VAR_DEVICE_FAMILY, nullptr, buffer, size);
  return tree;
}

// --- Logic-synthesis styles -----------------------------------------------------------

int hrw_asg_is_valid_style_name(hrw_hnode_id node, int file_types, const char* name) {
  if (name == nullptr) return 0;
  const std::size_t length = std::strlen(name);
  acf_assignment_info key{};
  key.file_types = file_types;
  key.section_type = kStyles;
  for (const void* r = acf_get_next_group_record(node, &key); r != nullptr; r = acf_get_next_group_record(node, &key)) {
    acf_assignment_info found{};
    acf_get_record_info(r, &found);
    const char* id = found.section_id != nullptr ? found.section_id : "";
    const char* dot = std::strchr(id, '.');
    const std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - id) : std::strlen(id);
    if (stem == length && strncasecmp(id, name, length) == 0) return 1;
  }
  return 0;
}

int hrw_asg_get_style_at_value(hrw_hnode_id node, int file_types, const char* style_name, int family_class,
                               int variable) {
  const int section = acf_sem_get_variable_section_type(variable);
  if (section == 0) return 2;
  acf_assignment_info key{};
  key.file_types = file_types;
  key.variable = variable;
  if (section != kLogicOptions) {
    // A project setting: its own value, whatever the style.
    key.section_type = section;
    return at_value_of_text(variable, first_value(node, &key));
  }
  const std::string id = style_identifier(style_name, family_class);
  key.section_type = kStyles;
  key.section_id = id.c_str();
  if (const char* text = first_value(node, &key)) return at_value_of_text(variable, text);
  const int type = hrw_b_pdef_get_logic_spec(predefined_style_of(style_name), family_class, variable);
  return hrw_value_type_to_at_value(variable, type);
}

int hrw_asg_get_sys_style_at_value(int style, int family_class, int variable) {
  if (acf_sem_get_assignment_type(variable) != 0)
    return hrw_value_type_to_at_value(variable, hrw_b_pdef_get_logic_spec(style, family_class, variable));
  char text[1000] = {};
  hrw_acf_get_variable(hrw_get_project_hnode_id(), ACF_FILE_ACF, 0, variable, nullptr, text, sizeof text);
  return text[0] != '\0' ? at_value_of_text(variable, text) : 2;
}

// --- Test controls ----------------------------------------------------------------------

void hrw_asg_stub_set_style_value(hrw_hnode_id node, const char* group, int variable, const char* value) {
  acf_assignment_info d{};
  d.file_types = ACF_FILE_ACF | ACF_FILE_COMPILER;
  d.section_type = kStyles;
  d.section_id = group;
  d.variable = variable;
  acf_delete_assignment(node, &d);
  if (value == nullptr || *value == '\0') return;
  d = acf_assignment_info{};
  d.file_types = ACF_FILE_ACF | ACF_FILE_COMPILER;
  d.section_type = kStyles;
  d.section_id = group;
  d.variable = variable;
  d.value = value;
  acf_add_assignment(node, &d);
}

void hrw_asg_stub_clear_styles(hrw_hnode_id node) {
  acf_assignment_info d{};
  d.file_types = ACF_FILE_ACF | ACF_FILE_COMPILER;
  d.section_type = kStyles;
  acf_delete_assignment(node, &d);
}
