// The hierarchy walk: from the top design down, depth first, each design
// instance gets a NET_DESC, its netlist file is brought up to date and read
// in behind it, the instance is joined to its parent, and its own
// subdesign instances are walked in turn.  The compiler hierarchy gets one
// node per instance on the way.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "dbb/dbb_internal.h"
#include "genlib/ge_file.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_cmptree.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_macro.h"
#include "hrw/hrw_query.h"
#include "hrw/hrw_subtree.h"

// Builds the record database of a project by recursing over its design instances.
// dbb_build_database starts the walk at "|" and then runs the RAM and logic option steps on the
// finished records. For one instance, dbb_extract_design_and_subdesigns resolves the path to a
// hierarchy node, prepares the NET_DESC and netlist, joins the instance to its parent and hands
// over to walk_children, which calls it back for the SUB_NETs. Record ids carry the result back
// up, with 0 meaning failure. The top design has to come first: it sets dbb_project_path, from
// which netlist file names and the recursion check are derived.
std::string dbb_design_path;
// This and dbb_parent_subnet_id are overwritten on entry to an instance and not restored when a
// child returns, so after a child's walk they describe the instance visited last, not the
// caller's.
hdb_hid dbb_design_hid = nullptr;
std::int32_t dbb_parent_subnet_id = 0;
std::string dbb_project_path;
// Raised before hrw_begin_compile and lowered again just before the fatal error for a hierarchy
// node that could not be added.
int dbb_need_hrw_end_compile = 0;
int dbb_hierarchy_built = 0;

namespace {

void show_meter() {
  dbb_calculate_percent_done();
  mdp_AdvanceMeter(dbb_percent_done);
  dbb_tick();
}

// Steps 4 and 5 of the walk: the NET_DESC, the project-wide state of the
// top design, the netlist file and the parameters the design expects.
bool prepare_instance(const std::string& path, dbb_design_info& info, const std::string& source, int type,
                      std::int32_t parent_desc, std::int32_t parent_subnet, std::int32_t* id, std::string* cnf) {
  *id = db_get_last_record();
  // The id was read before the record exists: db_get_last_record gives the number the next record
  // will get, so after the creation below *id names the new NET_DESC.
  if (*id == DB_NO_ID) dbb_assertion_failed("this_net_desc_id != DB_NO_ID", __FILE__, __LINE__);
  if (!dbb_create_net_desc_record(&info, parent_desc, parent_subnet, 0)) return false;
  dbb_last_record = *id;
  const bool top = path == "|";
  if (top) {
    dbb_get_global_parameters_from_acf();
    dbb_check_device_for_memory();
    dbb_check_if_auto_eab();
  }
  // The lookup yields two results: index selects the netlist file and is kept in the NET_DESC,
  // while known tells the extraction what the hierarchy already knew about that file.
  int index = 0;
  std::vector<hrw_param_entry> expected;
  const int known = dbb_get_cnf_name(parent_subnet, &info, source, type, &index, cnf, &expected);
  db_rec<db_net_desc>(*id)->cnf_index = index;
  if (dbb_debug_parameters)
    dbb_trace_number("dbb_parameter_list->db_id", dbb_parameter_list.empty() ? 0 : dbb_parameter_list.back().db_id);
  if (!dbb_extract_netlist(source, known, *cnf, type, info.hid, DBBE_NETLIST_EXTRACTION)) {
    dbb_trace_error("ERROR: extracting netlist");
    return false;
  }
  if (!dbb_design_was_just_extracted) dbb_update_expected_parameters(parent_subnet, expected);
  dbb_check_extensive_parameters(path, parent_subnet);
  if (top) mdp_PrintCnfFile(1);
  return true;
}

// Step 6.3: every SUB_NET of this netlist joins the hierarchy and, while the
// walk has not failed and the hierarchy is flattened, is walked.
std::int32_t walk_children(const std::string& path, std::int32_t id, std::int32_t parent_subnet, hdb_hid hid) {
  // Walking a child appends its records behind this netlist, so the end is fixed before the loop.
  // With end at 140, a SUB_NET at 150 belongs to a child and is visited by that child's own walk,
  // not here.
  const std::int32_t end = db_get_last_record();
  // Starting from end rather than 0 makes a netlist without any instances count as a success.
  std::int32_t result = end;
  const std::size_t mark = dbb_parameter_list.size();
  for (std::int32_t subnet = db_find_next_record(id, DBRT_SUB_NET); subnet != 0 && subnet < end;
       subnet = db_find_next_record(subnet, DBRT_SUB_NET)) {
    dbb_tick();
    if (!dbb_hrw_add_subdesign(subnet, hid)) {
      dbb_need_hrw_end_compile = 0;
      dbb_fatal(kDbbTooManyNodes);
    }
    // This test follows the add above on purpose: after one child fails, its remaining siblings
    // still get their hierarchy nodes but are no longer walked, and the 0 stays in result.
    if (result == 0 || !dbb_allow_port_and_pin_shorting) continue;
    // The instance's parameters stay on the list while its subtree is walked; cutting the list
    // back to mark then keeps them from reaching the next sibling.
    dbb_add_parameter_to_list(db_rec<db_sub_net>(subnet)->lpm_properties);
    const std::string child = dbb_get_new_hpath_to_extract(subnet, path);
    result = dbb_extract_design_and_subdesigns(child, db_get_last_record(), id, subnet);
    if (result != 0) dbb_clean_up_partial_parameter_list(mark);
  }
  if (result != 0 && dbb_check_if_implement_in_eab(path, id, parent_subnet)) {
    // Here result is more than a success value: it is passed as the id of the SUB_NET to walk, and
    // the callee stops with an internal error if that record has another type.
    result = dbb_extract_if_implement_in_eab(result, hid, path, id, mark);
  }
  return result;
}

}  // namespace

// Either output pointer may be null. A null hid gives type 0.
void dbb_source_design_info(hdb_hid hid, int* type, std::string* path) {
  char buffer[DBB_PATH_SIZE] = "";
  hrw_get_full_path_name(hid, buffer, sizeof buffer);
  if (path != nullptr) *path = buffer;
  if (type != nullptr) *type = hid != nullptr ? hrw_get_source_type(hid) : 0;
}

std::int64_t dbb_get_file_time(const char* path) { return ge_file_mtime(path); }

// Returns 1 when the whole build succeeded and 0 otherwise, and leaves the same value in
// dbb_hierarchy_built.
int dbb_build_database() {
  dbb_trace("dbb_build_database()");
  dbb_need_hrw_end_compile = 1;
  dbb_trace("------------- DBB => Processing: -------------");
  dbb_trace_number("Total_compile", dbb_total_compile);
  hrw_begin_compile(dbb_total_compile);
  // The walk asks for each instance's macro source and its time: a source
  // found on disk once is taken as there, and its time as it was then, for
  // the rest of the walk.  Ended however the walk ends (a fatal error
  // unwinds through it).
  struct SourceChecks {
    SourceChecks() {
      hrw_begin_source_checks();
      dbb_keep_source_times(true);
    }
    // Undoes the constructor's two steps in reverse order, so the kept times end before the source
    // checks they were started under.
    ~SourceChecks() {
      dbb_keep_source_times(false);
      hrw_end_source_checks();
    }
    SourceChecks(const SourceChecks&) = delete;
    SourceChecks& operator=(const SourceChecks&) = delete;
  } source_checks;
  // The first DB_FIRST_ID is only a placeholder, since prepare_instance replaces the id. The final
  // 0 says that the top design has no SUB_NET above it.
  int result = dbb_extract_design_and_subdesigns("|", DB_FIRST_ID, DB_FIRST_ID, 0) != 0 ? 1 : 0;
  dbb_trace_number("Number of extracted instances", dbb_net_desc_instance_number);
  if (!result) {
    dbb_trace_error("ERROR: extracting design and subdesigns");
  } else {
    dbb_get_hpaths_implemented_in_eab(dbb_top_level_net_desc);
    dbb_update_group_record_ids();
    // The contents are read only once the RAM records have passed their check; a failed check
    // fails the build and thereby skips the option steps below.
    if (dbb_check_ram_records()) {
      dbb_read_ram_content(dbb_top_level_net_desc);
    } else {
      dbb_trace_error("RAM Errors");
      result = 0;
    }
  }
  if (result && !dbb_ignore_logic_options) {
    dbb_check_for_not_mapped_logic_options();
    dbb_process_assignments_from_parameters();
    // This step returns 1 even after reporting an error, so its result alone can't fail the build;
    // the error count tested next does that.
    result = dbb_process_special_case_assignments();
  }
  // A step that reported an error and went on fails the build as well.
  if (dbb_non_fatal_errors_detected) result = 0;
  if (!result) dbb_trace_error("--- Errors detected in DBB ---");
  dbb_hierarchy_built = result;
  return result;
}

// Returns a non-zero record id when the instance and everything walked below it succeeded, else 0.
// The id passed in is replaced as soon as the NET_DESC is prepared.
std::int32_t dbb_extract_design_and_subdesigns(const std::string& path, std::int32_t id, std::int32_t parent_desc,
                                               std::int32_t parent_subnet) {
  dbb_parent_subnet_id = parent_subnet;
  show_meter();
  // The top design is left out because it has no parent SUB_NET to which options could be mapped
  // as parameters.
  if (!dbb_ignore_logic_options && path != "|") dbb_map_logic_options_to_parameters(path, parent_subnet);
  dbb_design_info info;
  std::string source;
  int type = 0;
  bool ok = dbb_get_design_info_from_hpath(path, &info, &source, &type) != 0;
  dbb_design_hid = info.hid;
  std::string cnf;
  if (ok) ok = prepare_instance(path, info, source, type, parent_desc, parent_subnet, &id, &cnf);
  dbb_tick();
  std::int32_t result = 0;
  if (ok) {
    if (!dbb_insert_and_check_netlist(&info, cnf, parent_subnet, id)) {
      dbb_trace_error("ERROR: inserting and checking netlist");
    } else {
      dbb_tick();
      int joined = 1;
      if (path != "|") {
        // Exactly the top design has no parent SUB_NET; both branches enforce this, as the
        // connectivity check needs a real instance record.
        if (parent_subnet == 0) DBB_INTERNAL();
        joined = dbb_check_inter_netlist_connectivity(parent_subnet, path, id);
        dbb_tick();
      } else if (parent_subnet != 0) {
        DBB_INTERNAL();
      }
      // Subdesigns are walked only after the join to the parent succeeded; otherwise result keeps
      // its initial 0 and the failure travels up.
      if (joined) result = walk_children(path, id, parent_subnet, info.hid);
    }
  }
  if (dbb_debug_parameters) dbb_debug(kDbbTracePath, path.c_str());
  return result;
}

// Returns 1 whenever it returns normally, because a path without a hierarchy node ends in a fatal
// error instead.
int dbb_get_design_info_from_hpath(const std::string& path, dbb_design_info* info, std::string* source, int* type) {
  *info = dbb_design_info{};
  info->hpath = path.substr(0, DBB_PATH_SIZE - 1);
  hrw_location location{};
  ge_strncpy(location.hierarchy_path, info->hpath.c_str(), sizeof location.hierarchy_path);
  const hdb_hid tree = hrw_get_compiler_tree_id();
  if (tree != nullptr && hrw_hpath_to_hid(tree, &location)) info->hid = static_cast<hdb_hid>(location.hierarchy_node);
  if (info->hid == nullptr) {
    dbb_fatal(kDbbHierarchy, info->hpath.c_str());
  }
  hrw_get_macro_name(info->hid, info->macro_name, sizeof info->macro_name);
  dbb_source_design_info(info->hid, type, source);
  // The top design leaves dbb_design_path empty and records the project path; any other instance
  // changes only dbb_design_path, so the project path holds for the rest of the walk.
  if (path == "|") {
    dbb_design_path.clear();
    dbb_project_path = *source;
  } else {
    dbb_design_path = path;
  }
  if (dbb_debug_parameters) {
    dbb_trace_text("==> Design", path.c_str());
    dbb_trace_text("==> SRC", source->c_str());
  }
  return 1;
}

int dbb_get_cnf_name(std::int32_t parent_subnet, dbb_design_info* info, const std::string& source, int type,
                     int* index, std::string* cnf_path, std::vector<hrw_param_entry>* expected) {
  if (info->hid == nullptr) dbb_assertion_failed("hid != NULL", __FILE__, __LINE__);
  const int count = hrw_get_num_expected_parameters(info->hid, info->macro_name);
  // The count is clamped before the cast, since a negative one converted to size_t would ask for
  // an enormous vector.
  std::vector<hrw_param_entry> params(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0) {
    hrw_get_expected_parameters(info->hid, info->macro_name, params.data(), count);
    dbb_trace_number("** Expected parameters", count);
    dbb_fill_hrw_param_list(params);
  }
  std::vector<hrw_port_entry> ports;
  // Ports take part in the lookup only for this source type and only below the top design, which
  // has no instance record to read them from. In other cases the list stays empty.
  if (type == DBB_SRC_TDF && parent_subnet != 0) {
    const auto* subnet = dbb_rec<db_sub_net>(parent_subnet, {DBRT_SUB_NET});
    if (subnet == nullptr || subnet->port_count < 1) dbb_assertion_failed("port_count > 0", __FILE__, __LINE__);
    const int used = dbb_get_hrw_port_list(parent_subnet, ports, subnet->port_count);
    ports.resize(static_cast<std::size_t>(used));
  }
  const int known = hrw_get_cnf_number(info->hid, source.c_str(), info->macro_name, params.data(),
                                       static_cast<int>(params.size()), ports.data(), static_cast<int>(ports.size()),
                                       index);
  *cnf_path = dbb_get_path_from_cnf_index(*index);
  if (dbb_debug_parameters) dbb_trace_text("==> CNF", cnf_path->c_str());
  // The move has to wait until here, as the lookup above reads the same vector through
  // params.data().
  if (expected != nullptr) *expected = std::move(params);
  return known;
}

// Netlist files lie beside the project's source and share its base name. For a project named cpu,
// index 0 gives cpu.cnf and index 3 gives cpu(3).cnf.
std::string dbb_get_path_from_cnf_index(int index) {
  if (dbb_project_path.empty()) dbb_assertion_failed("dbb_project_path[0] != 0", __FILE__, __LINE__);
  char drive[GE_DRIVE_SIZE] = "", dir[GE_DIR_SIZE] = "", base[GE_BASE_SIZE] = "";
  ge_splitpath(dbb_project_path.c_str(), drive, dir, base, nullptr);
  if (index == 0) return std::string(drive) + dir + base + ".cnf";
  return dbb_join({drive, dir, base, "(", std::to_string(index), ").cnf"});
}

int dbb_hrw_add_subdesign(std::int32_t subnet, hdb_hid parent_hid) {
  const auto* rec = dbb_rec<db_sub_net>(subnet, {DBRT_SUB_NET});
  if (rec == nullptr) DBB_INTERNAL();
  hrw_location request{};
  // The design name: at most 255 characters of the record's field, which
  // need not be terminated.
  const std::size_t design = std::min<std::size_t>(strnlen(rec->net_name, sizeof rec->net_name), 255);
  // One byte of the request field is held back for the terminator written below, so a longer
  // design name is cut to fit.
  const std::size_t kept = std::min(design, sizeof request.reserved - 1);
  std::memcpy(request.reserved, rec->net_name, kept);
  request.reserved[kept] = '\0';
  ge_strncpy(request.node_name, dbb_string(subnet, rec->instance_name).c_str(), sizeof request.node_name);
  request.net = rec->net_id;
  request.line = rec->line;
  request.column = rec->col;
  request.hierarchy_node = parent_hid;
  int result = hrw_add_sub_design(&request);
  // Without flattening, walk_children does not descend into the instance, so its part of the
  // hierarchy is loaded as a ready subtree here.
  if (result && !dbb_allow_port_and_pin_shorting) {
    dbb_trace_text("Loading HIF for", request.reserved);
    result = hrw_load_sub_tree(&request);
  }
  return result;
}

namespace {

// Whether the design is the top design or the design of an instance on the
// hierarchy path ("|name:net|name:net|...").
bool is_ancestor(const std::string& path, const std::string& design) {
  char base[GE_BASE_SIZE] = "";
  ge_splitpath(dbb_project_path.c_str(), nullptr, nullptr, base, nullptr);
  // The path starts with a bare "|" and never spells out the top design's name, so that name is
  // compared separately.
  if (strcasecmp(base, design.c_str()) == 0) return true;
  // Starts behind the leading bar. For "|alu:3|add:7|" and design ADD the parts are "alu:3" and
  // "add:7"; cut at the colon and compared without case, the second one matches. After the closing
  // bar, at equals the path's size and the loop ends.
  for (std::size_t at = 1; at < path.size();) {
    const std::size_t end = path.find('|', at);
    const std::string part = path.substr(at, (end == std::string::npos ? path.size() : end) - at);
    if (strcasecmp(part.substr(0, part.find(':')).c_str(), design.c_str()) == 0) return true;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return false;
}

}  // namespace

std::string dbb_place_text(const std::string& hpath, std::int32_t line) {
  hrw_location location{};
  ge_strncpy(location.hierarchy_path, hpath.c_str(), sizeof location.hierarchy_path);
  const hdb_hid tree = hrw_get_compiler_tree_id();
  std::string file;
  if (tree != nullptr && hrw_hpath_to_hid(tree, &location))
    dbb_source_design_info(static_cast<hdb_hid>(location.hierarchy_node), nullptr, &file);
  if (file.empty()) return "";
  return line > 0 ? "Line " + std::to_string(line) + ", File " + file + ": " : "File " + file + ": ";
}

std::string dbb_get_new_hpath_to_extract(std::int32_t subnet, const std::string& path) {
  DBB_ASSERT(subnet > DB_FIRST_ID);
  const auto* rec = dbb_rec<db_sub_net>(subnet, {DBRT_SUB_NET});
  DBB_ASSERT(rec != nullptr);
  DBB_ASSERT(!path.empty() && path[0] == '|');
  const std::string name(rec->net_name, strnlen(rec->net_name, sizeof rec->net_name));
  // A design that instantiates itself, directly or through its subdesigns,
  // would make the hierarchy endless.
  if (is_ancestor(path, name)) {
    const std::string instance = dbb_string(subnet, rec->instance_name);
    const std::string which = instance.empty() ? "" : " (instance '" + instance + "')";
    db_locate(subnet);
    dbb_fatal(kDbbRecursive, dbb_place_text(path, rec->line).c_str(), name.c_str(), which.c_str());
  }
  if (path.size() + name.size() > static_cast<std::size_t>(DBB_MAX_HPATH)) {
    db_locate(subnet);
    dbb_fatal(kDbbPathTooLong);
  }
  // The closing bar lets the next level be appended directly: "|" with design alu and net 3 gives
  // "|alu:3|", and its child add with net 7 gives "|alu:3|add:7|".
  return dbb_join({path, name, ":", std::to_string(rec->net_id), "|"});
}

std::int32_t dbb_extract_if_implement_in_eab(std::int32_t subnet, hdb_hid hid, const std::string& path,
                                             std::int32_t id, std::size_t mark) {
  if (dbb_type(subnet) != DBRT_SUB_NET) DBB_INTERNAL();
  if (!dbb_hrw_add_subdesign(subnet, hid)) {
    dbb_need_hrw_end_compile = 0;
    dbb_fatal(kDbbTooManyNodes);
  }
  dbb_add_parameter_to_list(db_rec<db_sub_net>(subnet)->lpm_properties);
  const std::string child = dbb_get_new_hpath_to_extract(subnet, path);
  // Taken before the walk, this is the number the child's NET_DESC will get, which the RAM reading
  // below needs as its starting record.
  const std::int32_t start = db_get_last_record();
  if (dbb_extract_design_and_subdesigns(child, start, id, subnet) == 0) return 0;
  dbb_read_ram_content(start);
  // Read again after the RAM contents, so that the returned id also covers records added by that
  // step.
  const std::int32_t result = db_get_last_record();
  dbb_clean_up_partial_parameter_list(mark);
  return result;
}

void dbb_check_if_auto_eab() {
  // The ignore setting wins over the project's option, which is then not even looked up.
  if (dbb_ignore_implement_in_eab) {
    dbb_auto_eab = 0;
    return;
  }
  constexpr int kVarAutoImplementInEab = 282;
  constexpr int kSectionGlobalSynthesis = 12;
  dbb_auto_eab = dbb_is_global_synthesis_option_on(kVarAutoImplementInEab, kSectionGlobalSynthesis);
  // The ROM test only decides whether the message appears; dbb_auto_eab stays on for a device
  // without ROM as well.
  if (dbb_auto_eab && dbb_device_has_rom) dbb_message(kDbbAutoEab);
}
