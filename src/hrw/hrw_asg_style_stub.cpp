// Stand-in for the assignment layer's trees, ACF variable reads and
// logic-synthesis styles.  User styles are kept per node in memory; the
// predefined SYS_ styles are a fixed table per synthesis family class.
#include "hrw/hrw_asg_style.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <strings.h>

#include "genlib/ge_logopt.h"
#include "genlib/ge_string.h"
#include "genlib/ge_style.h"

namespace {

// Answers attribute value questions for logic-synthesis styles from an in-memory table of user
// groups, with fixed keyword tables behind it. A lookup first decides by the option-table flags
// whether the variable depends on a style at all, then tries the project's group, then the
// predefined style, and turns the text found into a number through db_value_of_text. The groups
// are the only mutable state; they are shared by the whole process without a lock and reached
// through project_key, so writers and readers agree on the key.
constexpr int LOOM = 3;  // the look-up-table class

// The cast to unsigned char is needed because std::toupper is undefined for negative char values
// other than EOF.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// User style groups: node -> upper-cased group name -> variable -> value text.
std::map<hrw_hnode_id, std::map<std::string, std::map<int, std::string>>>& style_groups() {
  // A function-local static is built on first use, so callers running during static initialisation
  // still find a constructed map.
  static std::map<hrw_hnode_id, std::map<std::string, std::map<int, std::string>>> groups;
  return groups;
}

// Style groups belong to the node's project, whichever of its trees asks.
hrw_hnode_id project_key(hrw_hnode_id node) {
  // A node without an inode, project or user root is its own key, so its styles are visible
  // through that same node only.
  const hdb_inode* n = hrw_inode_of(node);
  return n != nullptr && n->project != nullptr && n->project->user_root != nullptr ? n->project->user_root->first_ieditor
                                                                                    : node;
}

// The option-table row of an ACF variable, or null.
const ge_at_row* row_of_variable(int variable) {
  // Zero is refused before the scan, so a table row whose variable_type is 0 can never be taken
  // for an option.
  if (variable == 0) return nullptr;
  for (const ge_at_row& row : ge_at_values_for_name)
    if (row.variable_type == variable) return &row;
  return nullptr;
}

// Variables of the LOGIC_OPTIONS section: those of style and node options.
bool is_logic_option_variable(int variable) {
  const ge_at_row* row = row_of_variable(variable);
  return row != nullptr && (row->flags & (GE_AT_STYLE_OPTION | GE_AT_IS_LOGIC_OPTION)) != 0;
}

// Narrower than is_logic_option_variable: an option flagged only GE_AT_IS_LOGIC_OPTION passes
// there and fails here. Such an option can be set in a user's style group, but the predefined
// styles hold no value for it.
bool is_style_variable(int variable) {
  const ge_at_row* row = row_of_variable(variable);
  return row != nullptr && (row->flags & GE_AT_STYLE_OPTION) != 0;
}

// The database value of an assignment's value text.
int db_value_of_text(int variable, const std::string& text) {
  const ge_at_row* row = row_of_variable(variable);
  // Numeric options skip the keyword lists, so "0" gives 0 here but 1 for a keyword option. Empty
  // text gives -1 and not the 2 that keyword options use for nothing said.
  if (row != nullptr && (row->flags & GE_AT_NUMERIC)) return text.empty() ? -1 : std::atoi(text.c_str());
  if (text.empty()) return 2;
  // The position of a keyword in its list does not matter, only which list holds it. ON and "1"
  // give 0 while OFF and "0" give 1, the reverse of the usual boolean reading.
  static const char* const first[] = {"ON", "AREA", "FULL", "AUTO", "TRUE", "1", "MACROCELLS", "CUT"};
  static const char* const second[] = {"OFF", "DELAY", "NONE", "MANUAL", "FALSE", "0"};
  static const char* const third[] = {"ROUTING", "PARTIAL", "IGNORE"};
  for (const char* t : first)
    if (strcasecmp(t, text.c_str()) == 0) return 0;
  for (const char* t : second)
    if (strcasecmp(t, text.c_str()) == 0) return 1;
  for (const char* t : third)
    if (strcasecmp(t, text.c_str()) == 0) return 3;
  if (text == "-1") return -1;
  if (text == "32") return 32;
  return 2;
}

// Whether a style option applies to a family class at all.
bool applies(int family_class, int variable) {
  // Consulted for SYS_CONTROL_ENABLE alone; the other predefined styles return a value even for an
  // option that does not apply to the class.
  switch (variable) {
    case 18: case 19: case 16: case 17:   // carry and cascade chains
    case 271: case 273: case 274: case 188:
      return family_class == LOOM;
    case 319: case 25: case 24: case 23:  // expanders, turbo bit, XOR synthesis
      return family_class != LOOM;
    default:
      return true;
  }
}

// Base table of the predefined styles: fast_value and wysiwyg_value list only their differences
// and fall back to it, so a change here reaches them too.
const char* normal_value(int family_class, int variable) {
  const bool loom = family_class == LOOM;
  switch (variable) {
    case 18: case 16: return "IGNORE";
    case 19: case 17: return loom ? "32" : "-1";
    case 319: return loom ? "OFF" : "ON";
    case 21: return "FULL";
    case 20: return "AREA";
    case 31: case 25: case 36: case 22: case 271: case 272: case 273: case 274: return "OFF";
    default: return "ON";
  }
}

const char* fast_value(int family_class, int variable) {
  switch (variable) {
    case 18: case 16: return "AUTO";
    case 20: return "DELAY";
    case 25: case 36: case 31: return "ON";
    default: return normal_value(family_class, variable);
  }
}

const char* wysiwyg_value(int family_class, int variable) {
  switch (variable) {
    case 21: return "NONE";
    case 29: case 35: case 30: case 33: case 37: case 34: case 28: case 26: case 319: case 32: case 23:
      return "OFF";
    default: return normal_value(family_class, variable);
  }
}

// The value text of a style variable in a predefined style.
const char* sys_value(int style_value_type, int family_class, int variable) {
  // SYS_NEW_DEFAULT has no case of its own and takes the normal values, as does any type not
  // listed.
  switch (style_value_type) {
    case HRW_VALUE_SYS_FAST: return fast_value(family_class, variable);
    case HRW_VALUE_SYS_WYSIWYG: return wysiwyg_value(family_class, variable);
    case HRW_VALUE_SYS_CONTROL_ENABLE: return applies(family_class, variable) ? "ON" : "OFF";
    default: return normal_value(family_class, variable);
  }
}

int own_assignment_value(hrw_hnode_id node, int file_kind, int variable) {
  char text[256] = {};
  int code = 0;
  // A variable without a section gives 2 at once. One with a section but no assignment leaves the
  // text empty, which becomes 2 for a keyword option and -1 for a numeric one.
  if (!hrw_acf_get_variable(node, file_kind, 0, variable, &code, text, sizeof text)) return 2;
  return db_value_of_text(variable, text);
}

// The predefined style that SYS_<style> names; SYS_NEW_DEFAULT for others.
int sys_style_of_name(const char* style) {
  // The prefix is added to the name, so "fast" matches SYS_FAST, while "SYS_FAST" becomes
  // "SYS_SYS_FAST" and ends as SYS_NEW_DEFAULT. A null style is treated as an empty name.
  const std::string name = "SYS_" + upper(style != nullptr ? style : "");
  if (name == "SYS_NORMAL") return HRW_VALUE_SYS_NORMAL;
  if (name == "SYS_FAST") return HRW_VALUE_SYS_FAST;
  if (name == "SYS_WYSIWYG") return HRW_VALUE_SYS_WYSIWYG;
  return HRW_VALUE_SYS_NEW_DEFAULT;
}

}  // namespace

// --- Hierarchy trees --------------------------------------------------------------------

hrw_hnode_id hrw_get_device_family(hrw_hnode_id tree, char* buffer, int size) {
  int code = 0;
  // Cleared before the read, because the read's result is ignored and the caller must not see old
  // buffer contents.
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  hrw_acf_get_variable(hrw_b_ied_get_inode_id(tree), 1, 0, HRW_VAR_DEVICE_FAMILY, &code, buffer, size);
  return tree;
}

// --- Logic-synthesis styles -----------------------------------------------------------

int hrw_asg_is_valid_style_name(hrw_hnode_id node, int /*file_kind*/, const char* name) {
  if (name == nullptr) return 0;
  const auto groups = style_groups().find(project_key(node));
  if (groups == style_groups().end()) return 0;
  const std::string wanted = upper(name);
  for (const auto& [group, values] : groups->second)
    if (group.substr(0, group.find('.')) == wanted) return 1;
  return 0;
}

// Searches from the most specific source to the most general, and stops at the first one that
// holds the variable. The text in a user group is decoded by the same function as the predefined
// text, so both give the same numbers.
int hrw_asg_get_style_at_value(hrw_hnode_id node, int file_kind, const char* style, int family_class,
                               int variable) {
  if (!is_logic_option_variable(variable)) return own_assignment_value(node, file_kind, variable);
  const std::string group = upper(std::string(style != nullptr ? style : "") + "." +
                                  ge_ss_short_family_name(family_class));
  // Uses find and not operator[], because a lookup that created an empty group would make its
  // style name valid.
  const auto groups = style_groups().find(project_key(node));
  if (groups != style_groups().end()) {
    const auto values = groups->second.find(group);
    if (values != groups->second.end()) {
      const auto value = values->second.find(variable);
      if (value != values->second.end()) return db_value_of_text(variable, value->second);
    }
  }
  return hrw_asg_get_sys_style_at_value(sys_style_of_name(style), family_class, variable);
}

int hrw_asg_get_sys_style_at_value(int style_value_type, int family_class, int variable) {
  // The fallback reads the current project's tree, not the node the caller may have started from.
  // For a style option the text is decoded: SYS_NORMAL, class 3, variable 19 gives "32" and then
  // 32.
  if (!is_style_variable(variable))
    return own_assignment_value(hrw_b_ied_get_inode_id(hrw_get_project_tree_id()), 1, variable);
  return db_value_of_text(variable, sys_value(style_value_type, family_class, variable));
}

// --- Stand-in controls ----------------------------------------------------------------

void hrw_asg_stub_set_style_value(hrw_hnode_id node, const char* group, int variable, const char* value) {
  // operator[] creates the project and group entries on demand, even when the value is then
  // erased.
  auto& values = style_groups()[project_key(node)][upper(group != nullptr ? group : "")];
  if (value == nullptr || *value == '\0')
    values.erase(variable);
  else
    values[variable] = value;
}

// Drops the groups of the whole project, so other trees with the same project_key lose them as
// well.
void hrw_asg_stub_clear_styles(hrw_hnode_id node) { style_groups().erase(project_key(node)); }
