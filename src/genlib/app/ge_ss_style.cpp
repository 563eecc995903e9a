// Synthesis style lookups through the project's assignments.
#include "genlib/app/ge_ss_style.h"

#include <cstring>

#include "genlib/ge_logopt.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_style.h"
#include "msgw/msg.h"

namespace {

// The code that uses this text appends the style name and then a closing quote, so the message has
// to end with the opening one.
constexpr msg_id GE_E_BAD_OPTION_VALUE = 0x452A0003;
constexpr int not_set = GE_AT_DB_NOT_SET;
constexpr int no_field_value = 16;  // read from options 31-37, which have no field

// The second part is a numeric range test, so it depends on the options from GE_AT_LATTIX_DEVOPT
// to GE_AT_INVALID_OPTION keeping consecutive values.
bool has_no_style_value(int option) {
  return option == GE_AT_SECURITY || (option >= GE_AT_LATTIX_DEVOPT && option <= GE_AT_INVALID_OPTION);
}

// Code 0 means the family is not given: its name is read from tree and turned into a code first.
// With any other code tree is not looked at.
int class_of_code(int family_code, hrw_hnode_id tree) {
  if (family_code == 0) {
    char family[GE_AT_TEXT_SIZE] = {};
    hrw_get_device_family(tree, family, GE_AT_TEXT_SIZE);
    family_code = ge_mode_family_of_family_name(GE_FRONT_END_MODE, family);
  }
  return ge_ss_family_from_partinfo(family_code);
}

int variable_of(int option) { return ge_get_attribute_name_variable_type(option); }

}  // namespace

// --- Styles ---------------------------------------------------------------------------------

hrw_hnode_id ge_ss_get_project() { return hrw_get_compiler_tree_id(); }

// Asking for the name can change the assignments: an unset style is written back as the normal
// one, so later reads find it stored.
hrw_hnode_id ge_ss_get_default_style(hrw_hnode_id node, char* name_out, int size) {
  const hrw_hnode_id inode = hrw_b_ied_get_inode_id(node);
  char style[GE_AT_TEXT_SIZE] = {};
  int code = 0;
  hrw_acf_get_variable(inode, 1, 0, HRW_VAR_DEFAULT_STYLE, &code, style, GE_AT_TEXT_SIZE);
  if (style[0] == '\0') {
    hrw_acf_get_value_string(HRW_VALUE_NORMAL, style, GE_AT_TEXT_SIZE);
    hrw_acf_set_variable(inode, 1, 1, HRW_VAR_DEFAULT_STYLE, style);
  }
  // size counts characters without the terminator, so the buffer needs size + 1 bytes. A size of 0
  // gives an empty string, a negative one leaves name_out alone.
  if (name_out != nullptr && size >= 0) {
    // strncpy adds no terminator when the name fills all size characters; the next line supplies
    // it.
    std::strncpy(name_out, style, static_cast<std::size_t>(size));
    name_out[size] = '\0';
  }
  return node;
}

// The two fixed answers come before the family is worked out, so they need neither a style nor a
// device family. The lookup's result is returned as it is, not_set included; there is no fall back
// to the built-in style here.
int ge_ss_get_synth_value(hrw_hnode_id node, int option, const char* style, int family_code) {
  if (has_no_style_value(option)) return no_field_value;
  if (option == GE_AT_BIT0) return GE_AT_LSB;
  const int family_class = class_of_code(family_code, node);
  return hrw_asg_get_style_at_value(hrw_b_ied_get_inode_id(node), 1, style, family_class, variable_of(option));
}

int ge_ss_get_def_synth_value(int option, int family_code, hrw_hnode_id node) {
  const int family_class = class_of_code(family_code, node);
  char style[GE_AT_TEXT_SIZE];
  // One less than the array size, because the terminator goes to style[size].
  ge_ss_get_default_style(node, style, GE_AT_TEXT_SIZE - 1);
  const int variable = variable_of(option);
  const int value = hrw_asg_get_style_at_value(hrw_b_ied_get_inode_id(node), 1, style, family_class, variable);
  // Only not_set leads on to the built-in style; any other value of the project's style wins, even
  // if it is 0.
  if (value != not_set) return value;
  return hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_NORMAL, family_class, variable);
}

int ge_ss_get_ovanti_synth_value(int option, int family_code) {
  if (has_no_style_value(option)) return no_field_value;
  if (option == GE_AT_BIT0) return GE_AT_LSB;
  const int family_class = class_of_code(family_code, hrw_get_project_tree_id());
  return hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_NORMAL, family_class, variable_of(option));
}

int ge_ss_get_control_status(int option, int family_code) {
  const int family_class = class_of_code(family_code, hrw_get_project_tree_id());
  return hrw_asg_get_sys_style_at_value(HRW_VALUE_SYS_CONTROL_ENABLE, family_class, variable_of(option));
}

// All checks come before the first write, which is what keeps rec unchanged when 0 is returned.
int ge_ss_get_at_struct_of_style(const char* style, at_struct* rec, int family_code) {
  if (style == nullptr || *style == '\0' || rec == nullptr) return 0;
  const hrw_hnode_id project = ge_ss_get_project();
  if (!hrw_asg_is_valid_style_name(hrw_b_ied_get_inode_id(project), 1, style)) return 0;
  // Options without the style flag are skipped, so rec keeps whatever the caller had there; clear
  // it first if that matters.
  for (int option = 0; option < GE_AT_OPTION_COUNT; ++option)
    if (ge_get_attribute_name_flag(option) & GE_AT_STYLE_OPTION)
      ge_set_db_value_in_at_struct(option, ge_ss_get_synth_value(project, option, style, family_code), rec);
  return 1;
}

// On success error_text is not touched, so a caller should look at it only after a 0.
int ge_ss_check_style_attr_value(const char* style, char* error_text) {
  const hrw_hnode_id inode = hrw_b_ied_get_inode_id(ge_ss_get_project());
  if (style != nullptr && *style != '\0' && hrw_asg_is_valid_style_name(inode, 1, style)) return 1;
  if (error_text != nullptr) {
    error_text[0] = '\0';
    msg_get_text_msg(0, error_text, GE_AT_ERROR_SIZE, GE_E_BAD_OPTION_VALUE);
    // A null style is reported as an empty name. For a style FOO the text goes on with FOO" for "
    // followed by the option's name and a last quote.
    ge_strncat(error_text, style != nullptr ? style : "", GE_AT_ERROR_SIZE);
    ge_strncat(error_text, "\" for \"", GE_AT_ERROR_SIZE);
    ge_strncat(error_text, ge_get_attribute_name_string(GE_AT_STYLE), GE_AT_ERROR_SIZE);
    ge_strncat(error_text, "\"", GE_AT_ERROR_SIZE);
  }
  return 0;
}
