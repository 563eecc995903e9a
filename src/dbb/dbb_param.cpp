// Parameters: every value a design may ask for lives in a MODULE_PROPERTY
// record, chained per instance and for the project.  A stack of parameter
// groups, one per hierarchy level from the project down to the instance
// being extracted, answers the extractors' lookups, innermost level first.

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "errhand/eh.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_cmptree.h"

std::vector<dbb_param_group> dbb_parameter_list;
std::int32_t dbb_first_param_id = 0;
int dbb_number_of_parameter_groups = 0;
int dbb_global_paramaters_count = 0;
char dbb_device_family[DBB_NAME_SIZE] = "";
char dbb_family_for_style[DBB_NAME_SIZE] = "";
char dbb_global_style[2 * DBB_NAME_SIZE] = "";

namespace {

constexpr int kSectionStyle = 20;  // DEFINE_LOGIC_SYNTHESIS_STYLE (also LOGIC_OPTIONS names)

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Calls fn for each record of the chain from first until it answers false.
// A chain read from a file may close on itself: each record is visited once.
template <class Fn>
void for_each_param(std::int32_t first, Fn fn) {
  std::int32_t steps = db_get_last_record();
  for (std::int32_t id = first; dbb_param(id) != nullptr && steps-- > 0; id = dbb_param(id)->next_prop) {
    dbb_tick_at_record(id);
    if (!fn(id)) return;
  }
}

// The chain of an instance (the project's for 0).
std::int32_t chain_of(std::int32_t subnet) {
  if (subnet == 0) return dbb_first_param_id;
  const auto* rec = dbb_rec<db_sub_net>(subnet, {DBRT_SUB_NET});
  return rec != nullptr ? rec->lpm_properties : 0;
}

}  // namespace

db_module_property* dbb_param(std::int32_t id) {
  return id > 0 ? dbb_rec<db_module_property>(id, {DBRT_MODULE_PROPERTY}) : nullptr;
}

std::string dbb_param_name(std::int32_t id) {
  const db_module_property* p = dbb_param(id);
  return p != nullptr ? dbb_string(id, p->prop_name) : std::string();
}

std::string dbb_param_value(std::int32_t id) {
  const db_module_property* p = dbb_param(id);
  return p != nullptr ? dbb_string(id, p->prop_value) : std::string();
}

std::int32_t dbb_create_new_property_record(std::int32_t previous, const char* name, const char* value) {
  const std::size_t name_length = std::strlen(name);
  const std::size_t value_length = value != nullptr ? std::strlen(value) : 0;
  const auto length = static_cast<std::int32_t>(name_length + value_length + 3);
  const std::int32_t id = db_malloc_record(DBRT_MODULE_PROPERTY, sizeof(db_module_property));
  const std::int32_t table = id != 0 ? db_malloc_record(DBRT_SYMBOLS, sizeof(db_symbols) + length) : 0;
  if (table == 0) dbb_fatal(kSyOutOfMemory);
  dbb_last_record += 2;
  dbb_global_paramaters_count += 2;
  auto* symbols = db_rec<db_symbols>(table);
  symbols->length = length;
  char* text = db_tail<char>(symbols);
  std::memcpy(text + 1, name, name_length);
  if (value_length > 0) std::memcpy(text + name_length + 2, value, value_length);
  auto* p = db_rec<db_module_property>(id);
  p->h.symbol_table = table;
  p->prop_name = 1;
  p->prop_value = static_cast<std::uint32_t>(name_length + 2);
  p->parameter_flags = 0;
  if (dbb_first_param_id == 0) dbb_first_param_id = id;
  if (db_module_property* before = dbb_param(previous)) before->next_prop = id;
  dbb_trace_param("Created", name, value != nullptr ? value : "");
  return id;
}

int dbb_get_parameter_value_and_set_flag(const char* name, char* value, std::uint32_t flags) {
  if (value != nullptr) value[0] = '\0';
  if (dbb_parameter_list.empty() || name == nullptr) return 0;
  const int top = dbb_parameter_list.back().number;
  std::int32_t found = 0;
  bool stopped = false;
  for (auto group = dbb_parameter_list.rbegin(); group != dbb_parameter_list.rend() && !found && !stopped; ++group) {
    for_each_param(group->db_id, [&](std::int32_t id) {
      const db_module_property* p = dbb_param(id);
      if (p->parameter_flags == 0 || !dbb_string_is(id, p->prop_name, name)) return true;
      if ((p->parameter_flags & DBB_PARAM_ONE_LEVEL) && group->number != top) {
        dbb_trace_param("was NOT instanciated one level up", name, "");
        stopped = true;
      } else {
        if (p->parameter_flags & DBB_PARAM_ONE_LEVEL) dbb_trace_param("Instanciated one level up", name, "");
        found = id;
      }
      return false;
    });
  }
  if (found == 0) {
    dbb_trace_param("Requested", name, "<none>");
    return 0;
  }
  dbb_param(found)->parameter_flags |= flags;
  const std::string text = dbb_param_value(found);
  if (value != nullptr) ge_strncpy(value, text.c_str(), DBB_PATH_SIZE);
  dbb_trace_param("Requested", name, text.empty() ? "<none>" : text.c_str());
  return text.empty() ? 0 : 1;
}

std::uint32_t dbb_get_parameter_flags_for_type(int variable) {
  if (variable == 0) return 0;
  if (variable == 188) return 0x0120;
  if (variable >= 271 && variable <= 274) return 0x0124;
  return DBB_PARAM_LOGIC_OPTION;
}

std::uint32_t dbb_get_parameter_flags_for_string(const char* name, int project_wide) {
  const int variable = acf_sem_get_variable_type(kSectionStyle, nullptr, name, nullptr, 0, 0);
  const bool style = strcasecmp(name, "STYLE") == 0;
  const bool family = strcasecmp(name, "DEVICE_FAMILY") == 0;
  std::uint32_t flags = 0;
  if (project_wide) {
    if (variable == 0) flags = DBB_PARAM_GLOBAL | (style || family ? DBB_PARAM_NOT_ALLOWED : 0);
  } else if (variable != 0) {
    flags = DBB_PARAM_INSTANCE | dbb_get_parameter_flags_for_type(variable);
  } else if (style) {
    flags = DBB_PARAM_INSTANCE | DBB_PARAM_LOGIC_OPTION;
  } else if (!family) {
    flags = DBB_PARAM_INSTANCE;
  }
  if (flags != 0 && strcasecmp(name, "LATENCY") == 0)
    flags = (flags | DBB_PARAM_MUST_BE_EXPECTED | DBB_PARAM_ONE_LEVEL) & ~DBB_PARAM_EXPECTED;
  return flags;
}

namespace {

// The flags of the instance parameter names met since the parameter list
// was last cleaned up.  A name's flags follow from the name alone (through
// the table of assignment variables, which never changes), and the
// instances of a design give the same names again and again.
std::unordered_map<std::string, std::uint32_t> instance_flags_by_name;

std::uint32_t instance_flags_of(const std::string& name) {
  const auto [at, fresh] = instance_flags_by_name.try_emplace(name, 0);
  if (fresh) at->second = dbb_get_parameter_flags_for_string(name.c_str(), 0);
  return at->second;
}

}  // namespace

void dbb_update_parameter_flags(std::int32_t first) {
  for_each_param(first, [](std::int32_t id) {
    const std::string name = dbb_param_name(id);
    const std::uint32_t flags = instance_flags_of(name);
    if (flags == 0 || (flags & DBB_PARAM_NOT_ALLOWED)) dbb_message(kDbbNotParameter, name.c_str());
    dbb_param(id)->parameter_flags |= flags;
    return true;
  });
}

void dbb_add_parameter_to_list(std::int32_t first) {
  dbb_parameter_list.push_back({first, dbb_number_of_parameter_groups++});
  dbb_update_parameter_flags(first);
}

void dbb_clean_up_parameter_list() {
  dbb_parameter_list.clear();
  instance_flags_by_name.clear();
}

void dbb_clean_up_partial_parameter_list(std::size_t saved_top) {
  while (dbb_parameter_list.size() > saved_top) dbb_parameter_list.pop_back();
}


void dbb_update_expected_parameters(std::int32_t parent_subnet, const std::vector<hrw_param_entry>& expected) {
  if (expected.empty()) return;
  for_each_param(chain_of(parent_subnet), [&](std::int32_t id) {
    const std::string name = dbb_param_name(id);
    for (const hrw_param_entry& e : expected)
      if (same(name, e.name)) dbb_param(id)->parameter_flags |= DBB_PARAM_EXPECTED;
    return true;
  });
}

void dbb_check_extensive_parameters(const std::string& path, std::int32_t parent_subnet) {
  for_each_param(chain_of(parent_subnet), [&](std::int32_t id) {
    const db_module_property* p = dbb_param(id);
    if ((p->parameter_flags & DBB_PARAM_MUST_BE_EXPECTED) && !(p->parameter_flags & DBB_PARAM_EXPECTED)) {
      // An instance's parameter stands in its parent's design file.
      if (const db_net_desc* parent = dbb_net_desc(parent_subnet != 0 ? db_get_net_desc(parent_subnet) : 0))
        eh_write_error_locations(parent->net_source, path.c_str(), p->line, p->col, nullptr);
      dbb_message(kDbbNotExpected, dbb_param_name(id).c_str(), path.c_str());
    }
    return true;
  });
}

void dbb_fill_hrw_param_list(std::vector<hrw_param_entry>& list) {
  for (hrw_param_entry& e : list) {
    char value[DBB_PATH_SIZE];
    if (dbb_get_parameter_value_and_set_flag(e.name, value, 0)) {
      ge_strncpy(e.value, value, sizeof e.value);
      dbb_trace_param("Changed (HIF)", e.name, e.value);
    } else {
      dbb_trace_param("Default (HIF)", e.name, e.value);
    }
  }
}

int dbb_get_hrw_port_list(std::int32_t subnet, std::vector<hrw_port_entry>& out, int count) {
  const auto* rec = dbb_rec<db_sub_net>(subnet, {DBRT_SUB_NET});
  if (rec == nullptr || count > rec->port_count) dbb_assertion_failed("count <= port_count", __FILE__, __LINE__);
  out.clear();
  int seen = 0;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = subnet + 1; id < end && seen < count; ++id) {
    const std::int32_t type = dbb_type(id);
    if (!dbb_is_port_type(type)) continue;
    ++seen;
    const auto* port = db_rec<db_port>(id);
    const bool used = dbb_is_output_port_type(type) ? (port->port_flags & DBB_PORT_READ) != 0
                                                    : (port->port_flags & DBB_PORT_UNCONNECTED) == 0;
    const std::string name = dbb_string(id, port->port_name);
    if (!used || name.empty()) continue;
    hrw_port_entry entry{};
    ge_strncpy(entry.name, name.c_str(), sizeof entry.name);
    out.push_back(entry);
  }
  return static_cast<int>(out.size());
}

int dbb_get_subnet_parameter_value(std::int32_t subnet, const char* name, char* value) {
  if (value != nullptr) value[0] = '\0';
  int found = 0;
  for_each_param(chain_of(subnet), [&](std::int32_t id) {
    if (!dbb_string_is(id, dbb_param(id)->prop_name, name)) return true;
    if (value != nullptr) std::snprintf(value, DBB_PATH_SIZE, "%s", dbb_param_value(id).c_str());
    found = 1;
    return false;
  });
  return found;
}

std::int32_t dbb_get_file_specific_parameter(std::int32_t first) {
  std::int32_t result = 0;
  for_each_param(first, [&](std::int32_t id) {
    if (dbb_param(id)->parameter_flags & DBB_PARAM_FILE_SPECIFIC) return true;
    result = id;
    return false;
  });
  return result;
}

int dbb_get_cnf_name_for_macrofunction(const char* macro_name, const char* file_name, char* path) {
  if (path == nullptr) return 0;
  path[0] = '\0';
  int index = 0;
  hrw_get_cnf_number(nullptr, file_name, macro_name, nullptr, 0, nullptr, 0, &index);
  dbb_trace_text("==> EDIF/VHDL requested CNF", macro_name);
  if (!dbb_project_path.empty())
    std::snprintf(path, DBB_PATH_SIZE, "%s", dbb_get_path_from_cnf_index(index).c_str());
  if (path[0] == '\0') dbb_trace_text("No CNF name found for", macro_name);
  return path[0] != '\0' ? 1 : 0;
}
