// The builder's view of the compiler's working copy of the project's
// assignments (file kind 16 of the compiler tree's store): searches, the
// removal of the assignments the builder turns into parameters, and the
// project-wide switches it reads.

#include <strings.h>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "hrw/hrw_project.h"

// Queries the assignments of the compiler tree's node and hands back matches as copied text plus
// the record handle. The on/off tests rest on that search: they take the first match and compare
// its value with "on" in either case, so an absent assignment counts as off. Removal needs a
// handle that a search returned. The four flags are shared state, which
// dbb_initialize_ignore_variables has to set before the assignment readers consult them.
int dbb_ignore_logic_options = 0, dbb_ignore_chip_assignments = 0, dbb_ignore_pin_assignments = 0,
    dbb_ignore_lc_assignments = 0;

namespace {

constexpr int kSectionIgnored = 9;
constexpr int kVarIgnoreLogicOptions = 99;
constexpr int kVarIgnoreChips = 101;
constexpr int kVarIgnorePins = 102;
constexpr int kVarIgnoreLcells = 103;

// The store may leave a field null, and a std::string must not be built from a null pointer.
std::string text(const char* value) { return value != nullptr ? value : ""; }

}  // namespace

// Callers pass null names and variable 0 to leave those criteria open. Without a compiler node the
// result is empty, which they read as "nothing assigned".
std::vector<dbb_assignment> dbb_find_assignments(int section, const char* section_id, const char* node_name,
                                                 int variable) {
  std::vector<dbb_assignment> found;
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  if (node == nullptr) return found;
  acf_assignment_info query{};
  query.file_types = ACF_FILE_COMPILER;
  query.section_type = section;
  query.section_id = section_id;
  query.node_name = node_name;
  query.variable = variable;
  // The matches are gathered in full before the return, so a caller can delete records while it
  // goes through the list.
  while (const void* record = acf_get_next_assignment(node, &query)) {
    acf_assignment_info info{};
    if (!acf_get_record_info(record, &info)) DBB_INTERNAL();
    const char* name = info.variable_name != nullptr && info.variable_name[0] != '\0'
                           ? info.variable_name
                           : acf_sem_get_variable_string(static_cast<int>(info.variable));
    found.push_back({record, text(info.section_id), text(info.node_name), text(name), text(info.value),
                     static_cast<int>(info.variable), acf_get_record_line(record)});
  }
  return found;
}

// Empty section and node names are passed as null, but an empty value stays an empty string. A
// null node adds nothing and returns 0; status is written in that case too, as 0.
int dbb_add_assignment(hrw_hnode_id node, int file_types, int source, int section, const std::string& section_id,
                       const std::string& node_name, int variable, const std::string& value, int* status) {
  acf_assignment_info info{};
  info.file_types = file_types;
  info.section_type = section;
  info.section_id = section_id.empty() ? nullptr : section_id.c_str();
  info.node_name = node_name.empty() ? nullptr : node_name.c_str();
  info.variable = variable;
  info.value = value.c_str();
  info.source = source;
  info.quiet = 1;
  const int added = node != nullptr ? acf_add_assignment(node, &info) : 0;
  if (status != nullptr) *status = static_cast<int>(info.status);
  return added;
}

// The handle is dead afterwards, while the copied strings of the assignment stay readable. A
// failed deletion is an internal error.
void dbb_remove_assignment(const dbb_assignment& assignment) {
  if (!acf_delete_record(hrw_get_compiler_hnode_id(), assignment.record, ACF_FILE_COMPILER)) DBB_INTERNAL();
}

int dbb_is_global_synthesis_option_on(int variable, int section) {
  const std::vector<dbb_assignment> found = dbb_find_assignments(section, nullptr, nullptr, variable);
  const bool on = !found.empty() && strcasecmp(found.front().value.c_str(), "on") == 0;
  const char* name = acf_sem_get_variable_string(variable);
  dbb_debug(kDbbTraceOption, name != nullptr ? name : "", on ? "is set to ON" : "is set to OFF");
  return on ? 1 : 0;
}

void dbb_initialize_ignore_variables() {
  struct Switch {
    int variable;
    int* flag;
    const char* trace;
  };
  const Switch switches[] = {
      {kVarIgnoreLogicOptions, &dbb_ignore_logic_options, "Ignoring Logic Options"},
      {kVarIgnoreChips, &dbb_ignore_chip_assignments, "Ignoring Chip Assignments"},
      {kVarIgnorePins, &dbb_ignore_pin_assignments, "Ignoring Pin Assignments"},
      {kVarIgnoreLcells, &dbb_ignore_lc_assignments, "Ignoring Logic Cell Assignments"},
  };
  for (const Switch& s : switches) {
    // The flag is written for off as well as on, so a setting from an earlier call does not
    // linger.
    const std::vector<dbb_assignment> found = dbb_find_assignments(kSectionIgnored, nullptr, nullptr, s.variable);
    *s.flag = !found.empty() && strcasecmp(found.front().value.c_str(), "on") == 0 ? 1 : 0;
    if (*s.flag) dbb_trace_error(s.trace);
  }
}
