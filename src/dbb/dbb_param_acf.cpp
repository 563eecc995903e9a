// Parameters from the project's assignments: the project-wide chain (the
// global style and device family, logic options assigned to the root, the
// options of the global style, the global parameters) and, per instance,
// the logic options assigned to it and the options of its own style.

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "genlib/app/ge_ss_style.h"
#include "hrw/hrw_asg_values.h"
#include "hrw/hrw_hpath.h"

namespace {

constexpr int kSectionGlobalParameters = 1;
constexpr int kSectionLogicOptions = 10;
constexpr int kSectionGlobalSynthesis = 12;
constexpr int kSectionStyle = 20;
constexpr int kVarGlobalStyle = 90;
constexpr int kVarDeviceFamily = 91;
constexpr int kVarCascadeLength = 17;
constexpr int kVarCarryLength = 19;
constexpr int kStyleNormal = 17;
constexpr int kAssignmentTypeLogicOption = 4;
// The chain lengths are numbered twice: 19 and 17 as assignment variables, 6 and 8 as synthesis
// options. dbb_default_chain_length translates from one to the other. kStyleNormal happens to
// equal kVarCascadeLength, but it is passed as a style, so the two must not be swapped.
constexpr int kOptionCarryLength = 6;
constexpr int kOptionCascadeLength = 8;

bool is_chain_length(int variable) { return variable == kVarCarryLength || variable == kVarCascadeLength; }

// On an instance, a chain length of "-1" creates no record, so the instance gets no number of its
// own. The project-wide chain instead turns "-1" into the family's default number. The comparison
// is on the exact text.
bool skipped_chain_length(const dbb_assignment& a) { return is_chain_length(a.variable) && a.value == "-1"; }

// The family code and synthesis class of the project's device family (class 0 when unknown).
int family_code() { return ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, dbb_device_family); }
int family_class() {
  // Looked up again on each call from dbb_device_family, so the answer is meaningful only once
  // dbb_get_global_synthesis_logic_options has filled that buffer.
  const int code = family_code();
  return code != 0 ? ge_ss_family_from_partinfo(code) : 0;
}

// Appends one record to the project-wide chain.
void append(std::int32_t* last, const char* name, const char* value, std::uint32_t flags) {
  *last = dbb_create_new_property_record(*last, name, value);
  // *last already names the new record here, so the flags land on it and the next append continues
  // from it.
  dbb_param(*last)->parameter_flags = flags;
}

// The value of a logic option in the global style, its NORMAL definition
// for the family class, else the built-in NORMAL style.
std::string global_style_value(int variable, const char* style, const std::string& normal) {
  // The chosen style's section is tried first, then the NORMAL one. The first section that has the
  // variable decides, even when its value is empty; the built-in style is asked only when neither
  // section mentions the variable.
  for (const char* section : {style, normal.c_str()}) {
    const std::vector<dbb_assignment> found = dbb_find_assignments(kSectionStyle, section, nullptr, variable);
    if (!found.empty()) return found.front().value.substr(0, DBB_NAME_SIZE - 1);
  }
  // Starts empty, so the result is an empty string if the lookup writes nothing.
  // dbb_get_global_style then adds no record for that option.
  char text[DBB_NAME_SIZE] = "";
  hrw_acf_get_value_string(hrw_b_pdef_get_logic_spec(kStyleNormal, family_class(), variable), text, sizeof text);
  return text;
}

std::string default_chain_length(int variable) { return std::to_string(dbb_default_chain_length(variable)); }

// The last record of a chain (0 for an empty chain).
std::int32_t chain_end(std::int32_t first) {
  std::int32_t last = 0;
  // The walk takes at most as many steps as the database's last record number, so a chain that
  // loops back on itself still ends. For a chain 5, 9 the variable last becomes 5, then 9, and 9
  // is returned.
  std::int32_t steps = db_get_last_record();
  for (std::int32_t id = first; dbb_param(id) != nullptr && steps-- > 0; id = dbb_param(id)->next_prop) last = id;
  return last;
}

// Puts a record at the head of an instance's chain (the top group's chain too).
void push_front(std::int32_t subnet, std::int32_t id) {
  auto* rec = db_rec<db_sub_net>(subnet);
  dbb_param(id)->next_prop = rec->lpm_properties;
  rec->lpm_properties = id;
  // The newest parameter group keeps its own copy of the chain's head, which has to move together
  // with lpm_properties. The caller must therefore have this instance's group on top of the list
  // when it calls.
  if (!dbb_parameter_list.empty()) dbb_parameter_list.back().db_id = id;
}

// Appends a record at the end of an instance's chain.
void push_back(std::int32_t subnet, std::int32_t id) {
  auto* rec = db_rec<db_sub_net>(subnet);
  // Adding behind an existing record leaves the head alone, so the group on top needs no update.
  // An empty chain has no record to link from, and push_front then sets both heads.
  if (const std::int32_t last = chain_end(rec->lpm_properties); last != 0) {
    dbb_param(last)->next_prop = id;
  } else {
    push_front(subnet, id);
  }
}

// The SUB_NETs from the top level down to subnet (empty for 0).
std::vector<std::int32_t> instance_levels(std::int32_t subnet) {
  std::vector<std::int32_t> levels;
  // Climbs from the instance through its netlist to the netlist's own parent instance, inserting
  // at the front so that the outermost level comes first. The limit of 4096 levels ends the climb
  // if the parents form a loop.
  for (std::int32_t s = subnet; dbb_type(s) == DBRT_SUB_NET && levels.size() < 4096;) {
    levels.insert(levels.begin(), s);
    const auto* netlist = dbb_rec<db_netlist>(db_rec<db_sub_net>(s)->parent_netlist, {DBRT_NETLIST});
    s = netlist != nullptr ? netlist->parent_subnet : 0;
  }
  return levels;
}

// The name may fill its array without a terminating zero, so its length is bounded by the array's
// size.
std::string design_of(const db_sub_net* rec) { return std::string(rec->net_name, strnlen(rec->net_name, sizeof rec->net_name)); }

}  // namespace

// Needs dbb_global_style and dbb_device_family to be set already, which
// dbb_get_global_parameters_from_acf does. The text is returned as found, so it can be empty or
// "-1"; dbb_get_carry_casc_length turns these into numbers.
std::string dbb_global_style_value(int variable) {
  const std::string normal = std::string("NORMAL.") + ge_ss_short_family_name(family_class());
  return global_style_value(variable, dbb_global_style, normal);
}

int dbb_default_chain_length(int variable) {
  // Anything other than the carry variable is taken as cascade, so callers check the variable
  // first. A negative table value comes back as 0.
  const int option = variable == kVarCarryLength ? kOptionCarryLength : kOptionCascadeLength;
  const int length = ge_ss_get_def_synth_value(option, family_code(), ge_ss_get_project());
  return length < 0 ? 0 : length;
}

// out must hold DBB_NAME_SIZE bytes. An unknown family is reported and its name is then copied
// unchanged, so style sections are still looked up under some name.
void dbb_get_family_for_style(const char* family, char* out) {
  const int code = ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, family);
  if (code != 0) {
    std::snprintf(out, DBB_NAME_SIZE, "%s", ge_ss_short_family_name(ge_ss_family_from_partinfo(code)));
    return;
  }
  const char* design = ge_get_design_name();
  dbb_locate_str_in_acf(family, kDbbUnknownFamily, family, design != nullptr ? design : "");
  std::snprintf(out, DBB_NAME_SIZE, "%s", family);
}

void dbb_get_global_synthesis_logic_options(hdb_hid, std::int32_t* last, char* style) {
  dbb_trace("dbb_get_global_synthesis_logic_options()");
  style[0] = '\0';
  bool family_found = false;
  // The device family is looked up only after a global style was found, so a project lacking
  // either assignment ends in kDbbNoFamily.
  const std::vector<dbb_assignment> styles = dbb_find_assignments(kSectionGlobalSynthesis, nullptr, nullptr, kVarGlobalStyle);
  if (!styles.empty()) {
    const std::string style_value = styles.front().value;
    append(last, "STYLE", style_value.c_str(), dbb_get_parameter_flags_for_string("STYLE", 1));
    const std::vector<dbb_assignment> families =
        dbb_find_assignments(kSectionGlobalSynthesis, nullptr, nullptr, kVarDeviceFamily);
    if (!families.empty()) {
      family_found = true;
      // A forced family replaces the assigned value, but an assignment must still be present for
      // this branch to run.
      const std::string family = dbb_forced_family[0] != '\0' ? dbb_forced_family : families.front().value;
      append(last, "DEVICE_FAMILY", family.c_str(), dbb_get_parameter_flags_for_string("DEVICE_FAMILY", 1));
      // Must be stored before the style name is built and before later steps ask for the family
      // class, since both read this buffer.
      std::snprintf(dbb_device_family, sizeof dbb_device_family, "%s", family.c_str());
      dbb_get_family_for_style(dbb_device_family, dbb_family_for_style);
      // Forms the section name under which styles are stored. Style "FAST" with the short family
      // name "F1" gives "FAST.F1". The style part is cut to 32 characters, and the caller's buffer
      // must hold twice DBB_NAME_SIZE.
      std::snprintf(style, 2 * DBB_NAME_SIZE, "%.32s.%s", style_value.c_str(), dbb_family_for_style);
    }
  }
  if (!family_found) dbb_fatal(kDbbNoFamily);
}

void dbb_get_individual_logic_options_to_root(hdb_hid, std::int32_t* last) {
  dbb_trace("dbb_get_individual_logic_options_to_root()");
  for (const dbb_assignment& a : dbb_find_assignments(kSectionLogicOptions, nullptr, "|", 0)) {
    // Keeps just the assignments on the root itself, whatever else the query for "|" may return.
    if (a.node_name != "|") continue;
    append(last, a.variable_name.c_str(), a.value.c_str(), dbb_get_parameter_flags_for_type(a.variable));
    // Once in the chain, the assignment is taken out, so that
    // dbb_check_for_not_mapped_logic_options does not report it later.
    dbb_remove_assignment(a);
  }
}

void dbb_get_global_style(hdb_hid, std::int32_t* last) {
  dbb_trace("dbb_get_global_style()");
  const std::string normal = std::string("NORMAL.") + ge_ss_short_family_name(family_class());
  // Goes through the variable numbers rather than the assignments, so options that come solely
  // from the NORMAL or built-in style get a record too.
  for (int variable = 0; variable < ACF_VARIABLE_LIMIT; ++variable) {
    if (acf_sem_get_assignment_type(variable) != kAssignmentTypeLogicOption) continue;
    const char* name = acf_sem_get_variable_string(variable);
    if (name == nullptr) continue;
    std::string value = global_style_value(variable, dbb_global_style, normal);
    // The project-wide chain carries a real length: "-1" becomes the family's default, and a
    // family without one yields "0".
    if (is_chain_length(variable) && value == "-1") value = default_chain_length(variable);
    if (!value.empty()) append(last, name, value.c_str(), DBB_PARAM_GLOBAL | DBB_PARAM_FROM_STYLE);
  }
}

void dbb_get_global_parameters(hdb_hid, std::int32_t* last) {
  dbb_trace("dbb_get_global_parameters()");
  for (const dbb_assignment& a : dbb_find_assignments(kSectionGlobalParameters, nullptr, nullptr, 0)) {
    const std::uint32_t flags = dbb_get_parameter_flags_for_string(a.variable_name.c_str(), 1);
    // Names without flags, names not allowed, and names that are logic options or come from styles
    // are reported and left out. The other steps supply the logic options.
    if (flags == 0 || (flags & (DBB_PARAM_NOT_ALLOWED | DBB_PARAM_LOGIC_OPTION | DBB_PARAM_FROM_STYLE))) {
      dbb_message(kDbbNotParameter, a.variable_name.c_str());
      continue;
    }
    append(last, a.variable_name.c_str(), a.value.c_str(), flags);
  }
}

void dbb_get_global_parameters_from_acf() {
  dbb_trace("dbb_get_global_parameters_from_acf()");
  const hdb_hid node = hrw_get_compiler_hnode_id();
  std::int32_t last = 0;
  char style[2 * DBB_NAME_SIZE] = "";
  // This step comes first because it sets the device family and style that the later ones read.
  // The shared last links the records of the four steps into one chain: synthesis options, root
  // options, style options, then global parameters.
  dbb_get_global_synthesis_logic_options(node, &last, style);
  if (!dbb_ignore_logic_options) dbb_get_individual_logic_options_to_root(node, &last);
  // Has to precede dbb_get_global_style, which looks options up in the section named here.
  std::snprintf(dbb_global_style, sizeof dbb_global_style, "%s", style);
  if (!dbb_ignore_logic_options) dbb_get_global_style(node, &last);
  dbb_get_global_parameters(node, &last);
  // The group is pushed once its chain is complete. It gets the count before the increment as its
  // number, so with a count of 0 it becomes group 0.
  dbb_parameter_list.push_back({dbb_first_param_id, dbb_number_of_parameter_groups++});
  if (db_net_desc* top = dbb_net_desc(dbb_top_level_net_desc)) top->first_record = dbb_last_record;
}

void dbb_get_relevant_base_hpaths(std::int32_t subnet, bool innermost, dbb_base_hpaths* out) {
  *out = dbb_base_hpaths{};
  const std::vector<std::int32_t> levels = instance_levels(subnet);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    if (out->numbered.size() > static_cast<std::size_t>(DBB_MAX_HPATH) ||
        out->full.size() > static_cast<std::size_t>(DBB_MAX_HPATH)) {
      db_locate(levels[k]);
      dbb_fatal(kDbbPathTooLong);
    }
    const auto* rec = db_rec<db_sub_net>(levels[k]);
    const std::string design = design_of(rec);
    const std::string name = dbb_string(levels[k], rec->instance_name);
    const std::string number = std::to_string(rec->net_id);
    const bool leaf = innermost && k + 1 == levels.size();
    // Take net "cpu", instance "u1", id 3, holding a leaf with net "alu", instance "add", id 7.
    // full is "|cpu:u1|alu:add", full_short_leaf "|cpu:u1|add", short_form "|u1|add" and numbered
    // "|cpu:3|add". An unnamed leaf ends as "|:7" in all four forms. When innermost is false, the
    // last level is written like the enclosing ones.
    const std::string own = name.empty() ? dbb_join({"|:", number}) : dbb_join({"|", name});
    const std::string enclosing = dbb_join({"|", design, ":", name.empty() ? number : name});
    out->full += leaf ? (name.empty() ? own : enclosing) : enclosing;
    out->full_short_leaf += leaf ? own : enclosing;
    out->short_form += own;
    out->numbered += leaf ? own : dbb_join({"|", design, ":", number});
  }
}

void dbb_map_logic_options_to_parameters(const std::string& path, std::int32_t subnet) {
  if (dbb_ignore_logic_options || dbb_type(subnet) != DBRT_SUB_NET) return;
  dbb_trace_text("Adding logic option params (normal)", path.c_str());
  std::vector<std::string> forms = {path};
  dbb_base_hpaths hp;
  dbb_get_relevant_base_hpaths(subnet, true, &hp);
  auto differ = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) != 0; };
  // An assignment may name the instance in several spellings. A form that equals the one it is
  // compared with, ignoring case, is not searched again.
  if (differ(hp.full, path)) forms.push_back(hp.full);
  if (differ(hp.full_short_leaf, hp.full)) forms.push_back(hp.full_short_leaf);
  if (differ(hp.short_form, hp.full_short_leaf)) forms.push_back(hp.short_form);
  if (differ(hp.numbered, hp.full_short_leaf)) forms.push_back(hp.numbered);
  for (const std::string& form : forms) {
    for (const dbb_assignment& a : dbb_find_assignments(kSectionLogicOptions, nullptr, form.c_str(), 0)) {
      // The search result is narrowed to assignments whose node name is the whole form, ignoring
      // case.
      if (differ(a.node_name, form) || skipped_chain_length(a)) continue;
      const std::int32_t id = dbb_create_new_property_record(0, a.variable_name.c_str(), a.value.c_str());
      dbb_param(id)->parameter_flags = dbb_get_parameter_flags_for_type(a.variable) | DBB_PARAM_FILE_SPECIFIC;
      // Each option goes to the head, so later ones stand before earlier ones and before what the
      // instance already had. With a chain A, B and options X then Y, the result is Y, X, A, B.
      push_front(subnet, id);
      dbb_remove_assignment(a);
    }
  }
  // Must follow the loop: the instance's STYLE can itself be one of the options just added, and
  // the style's own options have to end up behind the individual ones.
  dbb_map_synthesis_style_to_parameters(subnet);
}

void dbb_map_synthesis_style_to_parameters(std::int32_t subnet) {
  char style[DBB_PATH_SIZE] = "";
  if (!dbb_get_subnet_parameter_value(subnet, "STYLE", style) || style[0] == '\0') return;
  // dbb_family_for_style was filled while reading the project's global options, so that step has
  // to run before instances are mapped.
  const std::string section = std::string(style) + "." + dbb_family_for_style;
  dbb_trace_text("==> Style for:", section.c_str());
  if (dbb_ignore_logic_options) return;
  for (const dbb_assignment& a : dbb_find_assignments(kSectionStyle, section.c_str(), nullptr, 0)) {
    if (skipped_chain_length(a)) continue;
    const std::int32_t id = dbb_create_new_property_record(0, a.variable_name.c_str(), a.value.c_str());
    dbb_param(id)->parameter_flags = DBB_PARAM_INSTANCE | DBB_PARAM_FROM_STYLE | DBB_PARAM_FILE_SPECIFIC;
    // Appending keeps the order of the assignments and leaves the instance's own parameters in
    // front of the style's.
    push_back(subnet, id);
  }
}

void dbb_check_for_not_mapped_logic_options() {
  dbb_trace("dbb_check_for_not_mapped_logic_options()");
  const hdb_hid tree = hrw_get_compiler_tree_id();
  if (tree == nullptr) return;
  // Run this after the instances are mapped. Mapped options have been removed by then, so the
  // search returns the leftovers.
  for (const dbb_assignment& a : dbb_find_assignments(kSectionLogicOptions, nullptr, nullptr, 0)) {
    hrw_location location{};
    std::snprintf(location.node_path, sizeof location.node_path, "%s", a.node_name.c_str());
    // The name is converted to a hierarchy path and back to normalise it. Leftovers whose name
    // does not lead to an existing node are passed over without a message.
    if (!hrw_location_to_hpath(tree, &location) || !hrw_hpath_to_location(tree, &location)) continue;
    if (hrw_location_to_hid(tree, &location) == nullptr) continue;
    dbb_message(kDbbNotMapped, a.variable_name.c_str(), a.node_name.c_str());
  }
}
