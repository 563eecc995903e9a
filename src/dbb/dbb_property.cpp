// Assignments carried by the netlists: PROPERTY records (chip, pin and
// location items, cliques and logic options written on nodes) are written
// into the compiler's working copy and the project's own assignments with
// the source "edif", and the connected-pin groups drawn in schematics into
// the project's assignments with the source "gdf".  Each compile removes
// and derives them anew.

#include <cctype>
#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "genlib/ge_logopt.h"
#include "genlib/app/ge_ss_style.h"
#include "hrw/hrw_acf_variables.h"
#include "hrw/hrw_asg_api.h"

int dbb_added_edif_assignments = 0;

namespace {

constexpr int kSourceEdif = 2, kSourceGdf = 4;
constexpr int kSectionChip = 2, kSectionClique = 6, kSectionConnectedPins = 7, kSectionLogicOptions = 10;
constexpr int kVarClique = 10, kVarStyle = 15, kVarLc = 50, kVarEc = 266, kVarPin = 45;
constexpr int kVarConnectedPin = 11, kVarConnectedInput = 12, kVarConnectedOutput = 13, kVarConnectedBidir = 14;
constexpr int kKindConnectedPins = 3;
constexpr std::size_t kItemLimit = 128;

hrw_hnode_id working_copy() { return hrw_get_compiler_hnode_id(); }
hrw_hnode_id project_store() { return hrw_get_project_hnode_id(); }

// Adds an assignment derived from a netlist to the working copy and the project's assignments.
void add_derived(int section, const std::string& section_id, const std::string& node, int variable,
                 const std::string& value) {
  dbb_add_assignment(working_copy(), ACF_FILE_COMPILER, kSourceEdif, section, section_id, node, variable, value);
  dbb_add_assignment(project_store(), ACF_FILE_ACF, kSourceEdif, section, section_id, node, variable, value);
  dbb_added_edif_assignments = 1;
}

bool in_working_copy(int section, const std::string& section_id, const std::string& node, int variable,
                     const std::string* value) {
  // The store matches the node by its full name.
  for (const dbb_assignment& a :
       dbb_find_assignments(section, section_id.empty() ? nullptr : section_id.c_str(), node.c_str(), variable))
    if (value == nullptr || dbb_same_text(a.value, *value)) return true;
  return false;
}

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string limit(std::string text) { return text.substr(0, kItemLimit); }

}  // namespace

// --- String pairs ------------------------------------------------------------------------------

int dbb_is_operator(char c) { return c == '=' || c == '@' ? 1 : 0; }
int dbb_get_operator_type(char c) { return c == '=' ? 4 : c == '@' ? 3 : 0; }

void dbb_add_string_pair(std::vector<dbb_string_pair>* list, const std::string& name, int type,
                         const std::string& value) {
  dbb_string_pair pair;
  if (!name.empty()) pair.name = limit(name);
  pair.type = type;
  if (!value.empty()) pair.value = limit(value);
  list->insert(list->begin(), pair);
}

std::vector<dbb_string_pair> dbb_get_string_pairs(const std::string& text) {
  std::vector<dbb_string_pair> list;
  std::size_t at = 0;
  const std::size_t end = text.size();
  while (at < end) {
    while (at < end && is_space(text[at])) ++at;
    std::string name;
    while (at < end && !is_space(text[at]) && text[at] != ',' && !dbb_is_operator(text[at])) name += text[at++];
    while (at < end && is_space(text[at])) ++at;
    int type = 0;
    if (at < end && dbb_is_operator(text[at])) {
      type = dbb_get_operator_type(text[at++]);
      while (at < end && is_space(text[at])) ++at;
    } else if (at >= end || text[at] == ',') {
      type = 1;
    }
    std::string value;
    while (at < end && text[at] != ',') {
      if (!is_space(text[at])) value += text[at];
      ++at;
    }
    if (at < end) ++at;  // the ","
    dbb_add_string_pair(&list, name, type, value);
  }
  return list;
}

void dbb_free_resource_list(std::vector<dbb_string_pair>* list) { list->clear(); }

// --- Properties --------------------------------------------------------------------------------

void dbb_process_property_lcell_assignment(const std::string& text, const std::string& path) {
  std::vector<dbb_string_pair> pairs = dbb_get_string_pairs(text);
  for (const dbb_string_pair& p : pairs) {
    const bool has_name = p.name.has_value(), has_value = p.value.has_value();
    if ((p.type == 3 && !has_value) || (!has_name && p.type != 1 && p.type != 3)) {
      dbb_locate_acf_msg(path.c_str(), kDbbChipProperty);
      continue;
    }
    if (p.type != 3) continue;
    if (!has_name) {
      dbb_locate_acf_msg(path.c_str(), kDbbIllegalIgnored, p.value->c_str());
      continue;
    }
    const std::string& location = *p.value;
    const std::string prefix = location.substr(0, 2);
    int variable = kVarPin;
    std::string value = location;
    if (dbb_same_text(prefix, "MC") || dbb_same_text(prefix, "LC")) {
      variable = kVarLc;
      value = location.substr(2);
    } else if (dbb_same_text(prefix, "EC")) {
      variable = kVarEc;
      value = location.substr(2);
    }
    if (in_working_copy(kSectionChip, *p.name, path, variable, &value)) {
      dbb_locate_acf_msg(path.c_str(), kDbbChipPropertyExists, path.c_str(), p.name->c_str());
      continue;
    }
    add_derived(kSectionChip, *p.name, path, variable, value);
  }
  dbb_free_resource_list(&pairs);
}

void dbb_process_property_clique_assignment(const std::string& name, const std::string& path) {
  if (in_working_copy(kSectionClique, name, path, kVarClique, nullptr)) {
    dbb_locate_acf_msg(path.c_str(), kDbbSecondClique, path.c_str());
    return;
  }
  add_derived(kSectionClique, name, path, kVarClique, "");
}

void dbb_process_property_logic_options(const std::string& text, const std::string& path) {
  const char* at = text.c_str();
  while (at != nullptr && *at != '\0') {
    const char* rest = nullptr;
    int option = 0, value = 0, number = 0;
    char string[GE_AT_ITEM_SIZE] = "", error[GE_AT_ERROR_SIZE] = "";
    if (!ge_parse_attribute_name_value(at, &rest, &option, &value, &number, string, error)) {
      dbb_locate_acf_msg(path.c_str(), kDbbPropertyOption);
      at = rest;
      continue;
    }
    at = rest;
    int variable = kVarStyle;
    std::string text_value = string;
    if (option == GE_AT_STYLE) {
      if (!ge_ss_check_style_attr_value(string, nullptr)) {
        dbb_locate_acf_msg(path.c_str(), kDbbPropertyOption);
        continue;
      }
    } else {
      variable = ge_get_attribute_name_variable_type(option);
      if (variable == 0) continue;
      const std::uint16_t flags = ge_get_attribute_name_flag(option);
      if (!(flags & (GE_AT_NUMERIC | GE_AT_STRING))) text_value = ge_get_attribute_value_abbrev(value);
      if (flags & GE_AT_NUMERIC) text_value = std::to_string(number);
    }
    if (in_working_copy(kSectionLogicOptions, "", path, variable, &text_value)) {
      dbb_locate_acf_msg(path.c_str(), kDbbOptionConflict, path.c_str());
      continue;
    }
    add_derived(kSectionLogicOptions, "", path, variable, text_value);
  }
}

void dbb_process_property_string(const std::string& path, std::int32_t property) {
  const auto* rec = db_rec<db_property>(property);
  const std::string text = dbb_string(property, rec->prop_value);
  switch (rec->prop_type) {
    case 1: case 4: dbb_process_property_lcell_assignment(text, path); break;
    case 2: dbb_process_property_clique_assignment(text, path); break;
    case 3: dbb_process_property_logic_options(text, path); break;
    default: dbb_fatal(kDbbBadPropertyType, rec->prop_type);
  }
}

void dbb_process_property_records() {
  dbb_added_edif_assignments = 0;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, DBRT_PROPERTY); id != 0 && id < end;
       id = db_find_next_record(id, DBRT_PROPERTY)) {
    dbb_tick();
    const std::int32_t target = db_rec<db_property>(id)->cnf_db_id;
    if (!dbb_is_valid(target) || target <= 0) {
      dbb_locate_acf_msg(nullptr, kDbbIllegalIgnored, dbb_string(id, db_rec<db_property>(id)->prop_value).c_str());
      continue;
    }
    char path[DBB_PATH_SIZE] = "";
    if (dbb_type(target) == DBRT_SUB_NET) {
      db_get_sub_net_path_name(path, target);
    } else {
      db_get_hpath_of_primitive(path, target);
    }
    dbb_process_property_string(path, id);
  }
  if (dbb_added_edif_assignments) dbb_message(kDbbAddedAssignments);
}

void dbb_process_connected_pins_records() {
  int number = 0;
  const std::int32_t end = db_get_last_record();
  for (std::int32_t id = db_find_next_record(0, DBRT_CONNECTED_PINS); id != 0 && id < end;
       id = db_find_next_record(id, DBRT_CONNECTED_PINS)) {
    const std::string group = "~CONNECTED_PIN_GROUP~" + std::to_string(++number);
    const auto* rec = db_rec<db_connected_pins>(id);
    for (std::int32_t k = 0; k < rec->cnt; ++k) {
      const std::int32_t pin = db_tail<std::int32_t>(rec)[k];
      if (!dbb_is_valid(pin)) continue;
      char path[DBB_PATH_SIZE] = "";
      db_get_hpath_of_primitive(path, pin);
      const std::int32_t type = dbb_type(pin);
      const int variable = type == DBRT_BIDIR    ? kVarConnectedBidir
                           : type == DBRT_INPUT  ? kVarConnectedInput
                           : type == DBRT_OUTPUT ? kVarConnectedOutput
                                                 : kVarConnectedPin;
      if (hrw_asg_get_next_connected_pin(nullptr, project_store(), ACF_FILE_ACF, 0, path, variable, group.c_str(),
                                         nullptr, nullptr, 0, nullptr, nullptr, 0) != nullptr)
        continue;
      if (!hrw_asg_add_connected_pin(project_store(), ACF_FILE_ACF, kSourceGdf, path, variable, group.c_str())) {
        dbb_trace_error("Error while adding connected pin assignment");
        DBB_INTERNAL();
      }
    }
  }
}

void dbb_delete_old_property_info() {
  hrw_acf_clear_file(working_copy(), ACF_FILE_COMPILER, kSourceEdif);
  hrw_acf_clear_file(project_store(), ACF_FILE_ACF, kSourceEdif);
  hrw_asg_clear_assignments(project_store(), ACF_FILE_ACF, kSourceGdf, kKindConnectedPins, 0, 0, 0);
}

void dbb_add_cnf_assignments_to_acf() {
  dbb_trace("dbb_add_cnf_assignments_to_acf()");
  dbb_delete_old_property_info();
  dbb_process_property_records();
  dbb_process_connected_pins_records();
}
