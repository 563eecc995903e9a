// Logic options that act through the netlist: options given to instances
// travel through the extraction as parameters and return to the compiler's
// working copy on every instance they reached; the boundary options of an
// instance (hierarchical synthesis, additional logic cells, outputs of
// logic cells) are given to the primitives that drive its ports; and
// I/O-cell register options assigned to pins move to the registers behind
// or in front of those pins.

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "hrw/hrw_asg_api.h"

namespace {

constexpr int kSectionLogicOptions = 10;
constexpr int kVarIoCellRegister = 27;
constexpr int kVarInsertLcell = 271, kVarHierarchical = 272, kVarOutputOfLcell = 273, kVarImplementInEab = 274;
constexpr int kSourceUser = 1;
constexpr std::uint32_t kOptionOn = 0x10;
constexpr std::uint32_t kOnTrace = 0x1;
constexpr std::uint32_t kIoCellFlags = DBRF_IO_CELL_REGISTER | 0x10 | 0x4 | 0x1;

bool is_register(std::int32_t type) {
  switch (type) {
    case DBRT_DFFE: case DBRT_JKFFE: case DBRT_SRFFE: case DBRT_TFFE: case DBRT_DFF: case DBRT_JKFF: case DBRT_SRFF:
    case DBRT_TFF:
      return true;
    default: return false;
  }
}

bool is_buffer(std::int32_t type) {
  return type == DBRT_NOT || type == DBRT_SOFT || type == DBRT_TRI || type == DBRT_WIRE || type == DBRT_OPNDRN;
}

// The working copy's value of a logic option at a path; false when it has none.
bool working_value(const std::string& path, int variable, std::string* value) {
  const std::vector<dbb_assignment> found = dbb_find_assignments(kSectionLogicOptions, nullptr, path.c_str(), variable);
  if (found.empty()) return false;
  *value = found.front().value;
  return true;
}

std::string top_level_name(const std::string& name) {
  if (name.size() > 1 && name[0] == '|' && name.find('|', 1) == std::string::npos) return name.substr(1);
  return name;
}

// Walks a parameter chain: each logic-option record back into the working copy.
void chain_to_working_copy(std::int32_t first, const std::string& path, std::int32_t subnet) {
  std::int32_t steps = db_get_last_record();
  for (std::int32_t id = first; dbb_param(id) != nullptr && steps-- > 0; id = dbb_param(id)->next_prop) {
    const std::uint32_t flags = dbb_param(id)->parameter_flags;
    if (!(flags & DBB_PARAM_LOGIC_OPTION) || (flags & DBB_PARAM_SPECIAL_OPTION)) continue;
    dbb_add_logic_option_to_compiler_acf(path, subnet, dbb_param_name(id).c_str(), 0, dbb_param_value(id));
  }
}

// Gives the drivers of an instance's ports an option; outputs only when asked.
void boundary_option(std::int32_t subnet, int variable, const std::string& value, bool outputs_only) {
  DBB_ASSERT(subnet > DB_FIRST_ID);
  const std::int32_t first = dbb_find_first_port(subnet);
  const int count = db_rec<db_sub_net>(subnet)->port_count;
  for (int k = 0; k < count; ++k) {
    dbb_tick();
    const std::int32_t port = first + k;
    const std::int32_t type = dbb_type(port);
    if (!dbb_is_port_type(type)) DBB_INTERNAL();
    if (outputs_only && !dbb_is_output_port_type(type)) continue;
    const std::int32_t driver = dbb_find_feeding_primitive(port);
    if (driver == 0) continue;
    char path[DBB_PATH_SIZE] = "";
    db_get_hpath_of_primitive(path, driver);
    if (path[0] == '\0') continue;
    dbb_add_logic_option_to_compiler_acf(path, subnet, nullptr, variable, value);
  }
}

}  // namespace

void dbb_add_logic_option_to_compiler_acf(const std::string& path, std::int32_t subnet, const char* name, int variable,
                                          const std::string& value) {
  if (dbb_ignore_logic_options) return;
  if (variable == 0 && name != nullptr)
    variable = acf_sem_get_variable_type(kSectionLogicOptions, path.c_str(), name, nullptr, 0, 0);
  if (variable == 0) dbb_assertion_failed("variable != HRWE_VT_NONE", __FILE__, __LINE__);
  std::string existing;
  if (working_value(path, variable, &existing)) {
    if (dbb_same_text(existing, value)) return;
    if (subnet != 0) db_locate(subnet);
    dbb_message(kDbbOptionConflict, path.c_str());
    return;
  }
  int status = 0;
  if (dbb_add_assignment(hrw_get_compiler_hnode_id(), ACF_FILE_COMPILER, kSourceUser, kSectionLogicOptions, "", path,
                         variable, value, &status))
    return;
  if (status == ACF_BAD_VALUE) {
    if (subnet != 0) db_locate(subnet);
    const char* option = acf_sem_get_variable_string(variable);
    dbb_message(kDbbOptionValue, value.c_str(), option != nullptr ? option : "");
    return;
  }
  dbb_trace_error("Error while adding assignment");
  DBB_INTERNAL();
}

void dbb_process_assignments_from_parameters() {
  dbb_trace("dbb_process_assignments_from_parameters()");
  chain_to_working_copy(dbb_first_param_id, "|", 0);
  const std::int32_t end = db_get_last_record();
  for (std::int32_t s = db_find_next_record(0, DBRT_SUB_NET); s != 0 && s < end; s = db_find_next_record(s, DBRT_SUB_NET))
    chain_to_working_copy(db_rec<db_sub_net>(s)->lpm_properties, dbb_get_internal_base_hpath(s), s);
}

void dbb_process_hierarchical_synthesis(std::int32_t subnet, const std::string& value) {
  dbb_trace("dbb_process_hierarchical_synthesis()");
  boundary_option(subnet, kVarOutputOfLcell, value, false);
}

void dbb_process_insert_additional_lcell(std::int32_t subnet, const std::string& value) {
  dbb_trace("dbb_process_insert_additional_lcell()");
  boundary_option(subnet, kVarInsertLcell, value, true);
}

void dbb_process_implement_as_out_of_lcell(std::int32_t subnet, const std::string& value) {
  dbb_trace("dbb_process_implement_as_out_of_lcell()");
  boundary_option(subnet, kVarOutputOfLcell, value, true);
}

int dbb_process_special_case_assignments() {
  dbb_trace("dbb_process_special_case_assignments()");
  const std::int32_t end = db_get_last_record();
  for (std::int32_t s = db_find_next_record(0, DBRT_SUB_NET); s != 0 && s < end; s = db_find_next_record(s, DBRT_SUB_NET)) {
    const std::string path = dbb_get_internal_base_hpath(s);
    bool done[3] = {false, false, false};
    std::int32_t steps = db_get_last_record();
    for (std::int32_t id = db_rec<db_sub_net>(s)->lpm_properties; dbb_param(id) != nullptr && steps-- > 0;
         id = dbb_param(id)->next_prop) {
      const std::uint32_t flags = dbb_param(id)->parameter_flags;
      if (!(flags & DBB_PARAM_LOGIC_OPTION) || !(flags & DBB_PARAM_ONE_LEVEL)) continue;
      const std::string name = dbb_param_name(id), value = dbb_param_value(id);
      const int variable = acf_sem_get_variable_type(kSectionLogicOptions, path.c_str(), name.c_str(), nullptr, 0, 0);
      if (variable == kVarImplementInEab) continue;
      if (variable < kVarInsertLcell || variable > kVarOutputOfLcell) DBB_INTERNAL();
      bool& once = done[variable - kVarInsertLcell];
      if (once) continue;
      once = true;
      if (variable == kVarHierarchical) dbb_process_hierarchical_synthesis(s, value);
      if (variable == kVarInsertLcell) dbb_process_insert_additional_lcell(s, value);
      if (variable == kVarOutputOfLcell) dbb_process_implement_as_out_of_lcell(s, value);
    }
  }
  return 1;
}

// --- I/O-cell registers ----------------------------------------------------------------------------

std::int32_t dbb_trace_to_pin_reg(std::int32_t id, int input_mode) {
  std::vector<std::int32_t> marked;
  std::int32_t at = id;
  bool inverted = false;
  std::int32_t result = 0;
  while (true) {
    const std::int32_t a = dbb_abs(at);
    if (!dbb_is_valid(a)) {
      result = at;  // no record: returned as it is
      break;
    }
    if (at < 0) inverted = !inverted;
    const std::int32_t type = db_ptr(a)->type;
    if ((input_mode && type == DBRT_INPUT) || (!input_mode && is_register(type))) {
      result = a;
      break;
    }
    if (dbb_is_port_type(type)) {
      for (std::int32_t m : marked) db_ptr(m)->flags &= ~kOnTrace;
      DBB_INTERNAL();
    }
    if (!is_buffer(type)) break;
    // A buffer met again ends the trace there.
    if (db_ptr(a)->flags & kOnTrace) {
      result = a;
      break;
    }
    db_ptr(a)->flags |= kOnTrace;
    marked.push_back(a);
    at = *db_source(db_ptr(a), 0);
  }
  for (std::int32_t m : marked) db_ptr(m)->flags &= ~kOnTrace;
  return result > 0 && inverted ? dbb_negate(result) : result;
}

void dbb_move_assignment(std::int32_t pin, std::int32_t reg) {
  db_ptr(pin)->flags |= DBRF_IO_CELL_REGISTER;
  const std::string value = (db_ptr(pin)->flags & kOptionOn) ? "ON" : "OFF";
  char path[DBB_PATH_SIZE] = "";
  db_get_hpath_of_primitive(path, reg);
  std::string existing;
  if (working_value(path, kVarIoCellRegister, &existing)) {
    if (dbb_same_text(existing, value)) return;
    db_locate(pin);
    db_locate(reg);
    dbb_message(kDbbOptionConflict, path);
    return;
  }
  if (!dbb_add_assignment(hrw_get_compiler_hnode_id(), ACF_FILE_COMPILER, kSourceUser, kSectionLogicOptions, "", path,
                          kVarIoCellRegister, value)) {
    dbb_trace_error("Error while adding assignment");
    DBB_INTERNAL();
  }
}

void dbb_move_pin_io_cell_assignments() {
  dbb_trace("dbb_move_pin_io_cell_assignments()");
  for (std::int32_t id = dbb_next(DB_FIRST_ID - 1); id != 0; id = dbb_next(id)) {
    const std::int32_t type = db_ptr(id)->type;
    if (is_register(type)) {
      const std::int32_t pin = dbb_trace_to_pin_reg(*db_source(db_ptr(id), 0), 1);
      if (pin > 0 && dbb_type(pin) == DBRT_INPUT && (db_ptr(pin)->flags & DBRF_IO_CELL_REGISTER))
        dbb_move_assignment(pin, id);
    } else if ((type == DBRT_OUTPUT || type == DBRT_BIDIR) && (db_ptr(id)->flags & DBRF_IO_CELL_REGISTER)) {
      const std::int32_t reg = dbb_trace_to_pin_reg(*db_source(db_ptr(id), 0), 0);
      if (reg > 0 && dbb_is_valid(reg)) dbb_move_assignment(id, reg);
    }
  }
}

void dbb_process_pin_io_cell_assignments() {
  dbb_trace("dbb_process_pin_io_cell_assignments()");
  db_clear_all_flags(kIoCellFlags);
  bool any = false;
  for (const dbb_assignment& a : dbb_find_assignments(kSectionLogicOptions, nullptr, nullptr, kVarIoCellRegister)) {
    std::string name;
    const std::int32_t id = dbb_find_database_primitive(top_level_name(a.node_name).c_str(), &name);
    if (!dbb_is_pin_type(dbb_type(id))) continue;
    db_ptr(id)->flags |= DBRF_IO_CELL_REGISTER;
    if (dbb_same_text(a.value, "ON")) db_ptr(id)->flags |= kOptionOn;
    any = true;
  }
  if (!any) return;
  dbb_move_pin_io_cell_assignments();
  db_clear_all_flags(kIoCellFlags);
}
