// The steps of the builder's memory, embedded-array, tri-state-bus and
// assignment passes, which are not built yet.  Each decides whether the
// design needs the step: a design that does gets error E-94-161 naming the
// step and fails the pass; a design that does not goes on, as the step
// would do nothing for it.

#include <strings.h>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"


namespace {

constexpr int kVarImplementInEab = 274;

void not_built(const char* step, const char* function) {
  dbb_check_error(kDbbNotBuilt, step, function);
}

// A parameter record that the assignment pass turns back into a logic
// option assignment.
bool is_option_parameter(std::int32_t id) {
  const std::uint32_t flags = dbb_param(id)->parameter_flags;
  return (flags & DBB_PARAM_LOGIC_OPTION) && !(flags & DBB_PARAM_SPECIAL_OPTION);
}

}  // namespace

void dbb_add_assignments_to_database() {
  dbb_trace("dbb_add_assignments_to_database()");
  not_built("assignment pass", "dbb_add_assignments_to_database");
}

void dbb_update_assignments() {
  dbb_trace("dbb_update_assignments()");
  not_built("assignment pass", "dbb_update_assignments");
}

void dbb_free_assignment_memory() {}

void dbb_process_assignments_from_parameters() {
  dbb_trace("dbb_process_assignments_from_parameters()");
  const std::int32_t end = db_get_last_record();
  for (std::int32_t p = db_find_next_record(0, DBRT_MODULE_PROPERTY); p != 0 && p < end;
       p = db_find_next_record(p, DBRT_MODULE_PROPERTY)) {
    if (!is_option_parameter(p)) continue;
    not_built("netlist assignments", "dbb_process_assignments_from_parameters");
    return;
  }
}

int dbb_process_special_case_assignments() {
  dbb_trace("dbb_process_special_case_assignments()");
  const std::int32_t end = db_get_last_record();
  for (std::int32_t p = db_find_next_record(0, DBRT_MODULE_PROPERTY); p != 0 && p < end;
       p = db_find_next_record(p, DBRT_MODULE_PROPERTY)) {
    const std::uint32_t flags = dbb_param(p)->parameter_flags;
    if (!(flags & DBB_PARAM_LOGIC_OPTION) || !(flags & DBB_PARAM_ONE_LEVEL)) continue;
    // Implementation in embedded arrays is the embedded-array step's.
    const char* eab = acf_sem_get_variable_string(kVarImplementInEab);
    if (eab != nullptr && strcasecmp(dbb_param_name(p).c_str(), eab) == 0) continue;
    not_built("netlist assignments", "dbb_process_special_case_assignments");
    return 1;
  }
  return 1;
}
