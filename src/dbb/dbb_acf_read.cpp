// Reading the project's assignments into the assignment tree and the chip
// list: connected-pin groups become CONNECTED_PINS records; cliques,
// timing requirements, logic options and chip assignments go to the nodes
// they name, unless the project ignores them.

#include <algorithm>
#include <cstring>

#include "acf/acf.h"
#include "dbb/dbb_internal.h"
#include "genlib/app/ge_ss_style.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_part.h"
#include "genlib/app/ge_timereq.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

namespace {

// Turns assignments into database records for pin groups and into fields of assignment tree nodes
// for cliques, timing, options and chips. The node readers take a list from dbb_find_assignments,
// reach the node by name through node_of and merge the value there, so several assignments to one
// node meet in one place. dbb_get_all_acf_assignments sets the order: ignore flags first, and
// logic options before chip assignments, because a chip entry receives the node's attributes as
// merged so far.
constexpr int kSectionChip = 2, kSectionTiming = 5, kSectionClique = 6, kSectionConnectedPins = 7,
              kSectionProbes = 8, kSectionIgnored = 9, kSectionLogicOptions = 10;
constexpr int kAssignmentTypeTiming = 5, kAssignmentTypeChip = 6;
constexpr int kVarClique = 10, kVarUseLpm = 188;
constexpr int kVarIgnoreCliques = 98, kVarIgnoreTiming = 100, kVarIgnoreDevices = 104;
constexpr int kVarUnrouted = 43, kVarAny = 44;
constexpr int kSourceGdf = 4;
constexpr int kCliqueType = 4;
constexpr int kUsageClique = 1, kUsageOther = 2;
constexpr std::size_t kVariableNameLimit = 128;
constexpr std::size_t kProbeNameLimit = 32;

// These two ranges decide which ignore flag governs a chip assignment: 47 falls under the pin
// flag, 51 and 266 under the logic cell flag.
bool pin_variable(int v) { return v >= 45 && v <= 49; }
bool cell_variable(int v) { return (v >= 50 && v <= 53) || v == 266 || v == 267; }

// A member name of the top level loses its bar.
std::string without_top_bar(const std::string& name) {
  // "|clk" becomes "clk"; "|sub|clk" has a second bar and stays whole, as does a lone "|".
  if (name.size() > 1 && name[0] == '|' && name.find('|', 1) == std::string::npos) return name.substr(1);
  return name;
}

void use(dbb_assign_node* node, int usage) {
  // The first usage wins: a node that entered through a clique keeps kUsageClique when a timing
  // requirement follows.
  if (node->usage == 0) node->usage = usage;
}

// The assignment node of an assignment's name; it keeps the line of the
// first assignment read for it, which locates the messages about it.
dbb_assign_node* node_of(const dbb_assignment& a) {
  dbb_assign_node* node = dbb_get_node_for_acf(a.node_name.c_str());
  if (node->line_number == 0) node->line_number = a.line;
  return node;
}

// The groups of connected pins with their members, in the store's order.
std::vector<std::pair<std::string, std::vector<dbb_assignment>>> connected_pin_groups() {
  std::vector<std::pair<std::string, std::vector<dbb_assignment>>> groups;
  for (dbb_assignment& a : dbb_find_assignments(kSectionConnectedPins, nullptr, nullptr, 0)) {
    // A linear search over a vector keeps the groups in the order of their first member, which a
    // sorted map would lose.
    auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == a.section_id; });
    // The group name is copied here, before the assignment is moved into the group below.
    if (group == groups.end()) group = groups.insert(groups.end(), {a.section_id, {}});
    group->second.push_back(std::move(a));
  }
  return groups;
}

bool member_counts(const dbb_assignment& member) {
  acf_assignment_info info{};
  // A member whose source is kSourceGdf does not count; one whose record cannot be read does.
  return !(acf_get_record_info(member.record, &info) && info.source == kSourceGdf);
}

// Merges one time of a requirement into the node's.
void copy_time(const char* from, char* to, const char* node_name) {
  // An empty time leaves the node's value alone. A differing one is reported and the earlier time
  // stays: "10ns" followed by "12ns" keeps "10ns".
  if (from[0] == '\0') return;
  if (to[0] == '\0' || dbb_same_text(to, from)) {
    // The whole field is copied, so both buffers must hold GE_TIMING_FIELD_SIZE bytes.
    std::memcpy(to, from, GE_TIMING_FIELD_SIZE);
    return;
  }
  dbb_locate_acf_msg(node_name, kDbbOptionConflict, node_name);
}

}  // namespace

// The sense is inverted: 1 means the assignments are to be read, 0 that the project's switch for
// ignoring them is on.
int dbb_read_assignment_type(int variable) {
  const std::vector<dbb_assignment> found = dbb_find_assignments(kSectionIgnored, nullptr, nullptr, variable);
  return !found.empty() && dbb_same_text(found.front().value, "ON") ? 0 : 1;
}

std::int32_t dbb_find_pin_id(const char* name) {
  const std::int32_t id = dbb_search_for_id_of_string(name);
  const std::int32_t type = dbb_type(id);
  // The names database also holds names of other records, so the type is checked before the id is
  // accepted as a pin.
  if (id > 0 && (type == DBRT_BIDIR || type == DBRT_INPUT || type == DBRT_OUTPUT)) return id;
  // A linked compile names no primitives: the pin is found by its path.
  if (dbb_allow_port_and_pin_shorting) return 0;
  // This walks the pins of the database for one name. The paths are compared without their top
  // bar, so the caller must have stripped it from the name as well.
  for (std::int32_t pin_type : {DBRT_INPUT, DBRT_OUTPUT, DBRT_BIDIR})
    for (std::int32_t pin = 0; (pin = db_find_next_record(pin, pin_type)) != 0;) {
      char path[DBB_PATH_SIZE] = "";
      db_get_default_hpath_of_node(path, pin);
      if (dbb_same_text(without_top_bar(path), name)) return pin;
    }
  return 0;
}

void dbb_create_connected_pins_record(const std::string& group, const std::vector<dbb_assignment>& members) {
  std::vector<std::int32_t> pins;
  for (const dbb_assignment& m : members) {
    if (!member_counts(m)) continue;
    const std::string name = without_top_bar(m.node_name);
    const std::int32_t pin = dbb_find_pin_id(name.c_str());
    // An unknown name costs the group that member and no more: three names with one unknown still
    // give a record of two pins.
    if (pin == 0) {
      dbb_locate_acf_msg(name.c_str(), kDbbIllegalIgnored, name.c_str());
      continue;
    }
    pins.push_back(pin);
  }
  dbb_trace_text("Connected pins", group.c_str());
  // A single pin has nothing to be connected to, so no record is made.
  if (pins.size() < 2) return;
  // The pin ids follow the fixed part at 4 bytes each, so three pins need 12 bytes more; cnt tells
  // a reader where they end.
  const std::int32_t id =
      db_malloc_record(DBRT_CONNECTED_PINS, static_cast<std::uint32_t>(sizeof(db_connected_pins) + 4 * pins.size()));
  if (id == 0) dbb_fatal(kSyOutOfMemory);
  auto* rec = db_rec<db_connected_pins>(id);
  rec->cnt = static_cast<std::int32_t>(pins.size());
  std::memcpy(db_tail<std::int32_t>(rec), pins.data(), 4 * pins.size());
}

void dbb_get_all_acf_connected_pins() {
  for (const auto& [group, members] : connected_pin_groups()) {
    dbb_tick();
    dbb_create_connected_pins_record(group, members);
  }
}

void dbb_get_all_acf_cliques() {
  for (const dbb_assignment& a : dbb_find_assignments(kSectionClique, nullptr, nullptr, kVarClique)) {
    dbb_tick();
    dbb_assign_node* node = node_of(a);
    // The first clique stays. A second is reported and dropped, even when it names the same
    // clique.
    if (node->clique_name) {
      dbb_locate_acf_msg(node->name.c_str(), kDbbSecondClique, node->name.c_str());
      continue;
    }
    node->clique_name = a.section_id;
    node->clique_type = kCliqueType;
    use(node, kUsageClique);
  }
}

void dbb_copy_timing_spec(const ge_timing_struct& from, ge_timing_struct* to, const char* node_name) {
  copy_time(from.tpd, to->tpd, node_name);
  copy_time(from.tco, to->tco, node_name);
  copy_time(from.tsu, to->tsu, node_name);
  copy_time(from.fmax, to->fmax, node_name);
  // The cut mark is only switched on here; a later requirement without it does not clear it.
  if (from.cut) to->cut = 1;
}

void dbb_get_all_acf_timing() {
  for (const dbb_assignment& a : dbb_find_assignments(kSectionTiming, nullptr, nullptr, 0)) {
    // Variable 0 fetched the section whatever the variable, so other types are passed over before
    // a node is made for them.
    if (acf_sem_get_assignment_type(a.variable) != kAssignmentTypeTiming) continue;
    dbb_tick();
    dbb_assign_node* node = node_of(a);
    // The parser takes one "name=value" text: TPD with value 10ns becomes "TPD=10ns".
    const std::string text = a.variable_name.substr(0, kVariableNameLimit) + "=" + a.value;
    ge_timing_struct timing{};
    char error[GE_AT_ERROR_SIZE] = "";
    // A refused text leaves the node's timing and usage as they were, though the node itself
    // already exists.
    if (!ge_timing_string_to_struct(text.c_str(), &timing, error)) {
      dbb_locate_acf_msg(node->name.c_str(), kDbbIllegalAssignment, error, ("node '" + node->name + "'").c_str());
      continue;
    }
    dbb_copy_timing_spec(timing, &node->timing, node->name.c_str());
    // The test looks at the merged requirement. A cut alone, without any of the four times, does
    // not ask for timing checks.
    const ge_timing_struct& t = node->timing;
    // A family without timing checks (or a compile ignoring timing
    // assignments) keeps its refusal: the node's requirement stays unchecked.
    if ((t.tpd[0] || t.tco[0] || t.tsu[0] || t.fmax[0]) && dbb_compiler_options != nullptr &&
        !dbb_compiler_options->timing_requirements_refused)
      dbb_compiler_options->has_timing_requirements = 1;
    use(node, kUsageOther);
  }
}

int dbb_get_style_attrib_info(const char* style, at_struct* rec) {
  // The attributes a style stands for depend on the device family, so they are looked up for the
  // family of the compiler tree.
  char family[DBB_NAME_SIZE] = "";
  hrw_get_device_family(hrw_get_compiler_tree_id(), family, sizeof family);
  return ge_ss_get_at_struct_of_style(style, rec, ge_mode_family_of_family_name(GE_ALL_PARTS_MODE, family));
}

namespace {

// The attribute record of one logic-option assignment; false when the value is refused.
bool option_record(int option, const dbb_assignment& a, const dbb_assign_node& node, at_struct* rec) {
  // Starting from an initialised record means that a refused value merges no setting of its own
  // into the node.
  ge_init_attribute_struct(rec);
  if (option == GE_AT_STYLE) {
    char error[GE_AT_ERROR_SIZE] = "";
    if (ge_ss_check_style_attr_value(a.value.c_str(), error)) {
      dbb_get_style_attrib_info(a.value.c_str(), rec);
    } else {
      dbb_locate_acf_msg(node.name.c_str(), kDbbIllegalAssignment, error, ("node '" + node.name + "'").c_str());
    }
    return true;
  }
  if (option == GE_AT_CARRY_LENGTH || option == GE_AT_CASC_LENGTH) {
    ge_set_db_value_in_at_struct(option, ge_get_db_value_from_string(option, a.value.c_str()), rec);
    return true;
  }
  int value = 0;
  if (ge_check_attribute_value(a.value.c_str(), option, &value, nullptr)) ge_set_attribute_struct(option, value, rec);
  return true;
}

}  // namespace

void dbb_get_all_acf_logic_options() {
  for (const dbb_assignment& a : dbb_find_assignments(kSectionLogicOptions, nullptr, nullptr, 0)) {
    // Skipped before node_of, so this switch creates no node.
    if (a.variable == kVarUseLpm) continue;
    dbb_tick();
    dbb_assign_node* node = node_of(a);
    int option = 0;
    // An option name that the attribute table does not know is an internal error, not a message to
    // the user.
    if (!ge_check_attribute_name(a.variable_name.c_str(), &option, nullptr)) DBB_INTERNAL();
    at_struct rec;
    option_record(option, a, *node, &rec);
    dbb_map_attributes(&node->attributes, &rec, node->name.c_str(), a.line);
    // Security is not accepted on a single node. The value is put back to 2 after the message;
    // otherwise each further option of the same node would report it again.
    if (ge_get_db_value_in_at_struct(GE_AT_SECURITY, &node->attributes) != 2) {
      dbb_locate_acf_msg(node->name.c_str(), kDbbSecurityOnNode, node->name.c_str());
      ge_set_db_value_in_at_struct(GE_AT_SECURITY, 2, &node->attributes);
    }
    use(node, kUsageOther);
  }
}

void dbb_get_all_acf_chip_specs() {
  for (const dbb_assignment& a : dbb_find_assignments(kSectionChip, nullptr, nullptr, 0)) {
    if (acf_sem_get_assignment_type(a.variable) != kAssignmentTypeChip) continue;
    dbb_tick();
    // The filter stands before node_of and the chip list, so an ignored assignment leaves neither
    // a node nor a chip behind.
    if (a.variable == kVarUnrouted || (a.variable == kVarAny && dbb_ignore_chip_assignments) ||
        (pin_variable(a.variable) && dbb_ignore_pin_assignments) ||
        (cell_variable(a.variable) && dbb_ignore_lc_assignments))
      continue;
    dbb_assign_node* node = node_of(a);
    // A chip that is known only from a node's assignment enters the list here, with freshly
    // initialised attributes.
    if (!dbb_chip_name_in_list(a.section_id.c_str(), "AUTO")) {
      at_struct attributes;
      dbb_init_attribute_struct(&attributes);
      dbb_add_chip_name(a.section_id.c_str(), "AUTO", &attributes, nullptr, 0);
    }
    // The entry is an index into the node's items, and the lines below go through items again with
    // it.
    const std::size_t entry = dbb_create_chip_assign_node(node, a.section_id.c_str());
    node->items[entry].line_number = a.line;
    // The chip entry takes the node's options merged up to now; options read later would not reach
    // it through this call.
    dbb_map_attributes(&node->items[entry].attributes, &node->attributes, a.section_id.c_str());
    dbb_add_resource_to_assign_node(node, entry, a.value.c_str(), a.variable);
  }
}

void dbb_delete_probe_names() {
  if (hrw_b_ied_get_inode_id(hrw_get_compiler_tree_id()) == nullptr) DBB_INTERNAL();
  for (const dbb_assignment& a : dbb_find_assignments(kSectionProbes, nullptr, nullptr, 0)) {
    // Only the first 32 characters are looked up, so a value of 40 characters matches a pin by its
    // first 32.
    const std::string probe = a.value.substr(0, kProbeNameLimit);
    if (!dbb_check_if_pin_has_probe_name(probe.c_str())) continue;
    acf_assignment_info info{};
    // The source is fetched before the removal, because the record cannot be asked afterwards; the
    // trace still needs it.
    acf_get_record_info(a.record, &info);
    const int source = static_cast<int>(info.source);
    dbb_remove_assignment(a);
    dbb_debug(kDbbTraceProbe, probe.c_str(), source, a.node_name.c_str(), probe.c_str());
  }
}

void dbb_get_all_acf_assignments() {
  // This must come first: the logic option test below and the filter in dbb_get_all_acf_chip_specs
  // read these flags.
  dbb_initialize_ignore_variables();
  dbb_get_all_acf_connected_pins();
  if (dbb_read_assignment_type(kVarIgnoreCliques)) {
    dbb_get_all_acf_cliques();
  } else {
    dbb_message(kDbbIgnoring, "clique assignments");
  }
  if (dbb_read_assignment_type(kVarIgnoreTiming)) {
    dbb_get_all_acf_timing();
  } else {
    dbb_message(kDbbIgnoring, "timing assignments");
  }
  if (!dbb_ignore_logic_options) {
    dbb_get_all_acf_logic_options();
  } else {
    dbb_message(kDbbIgnoring, "individual logic option assignments");
  }
  if (dbb_read_assignment_type(kVarIgnoreDevices)) {
    dbb_get_all_acf_devices();
  } else {
    dbb_message(kDbbIgnoring, "device assignments");
  }
  if (dbb_ignore_chip_assignments) dbb_message(kDbbIgnoring, "chip assignments");
  if (dbb_ignore_pin_assignments) dbb_message(kDbbIgnoring, "pin assignments");
  if (dbb_ignore_lc_assignments) dbb_message(kDbbIgnoring, "logic cell assignments");
  // Runs whatever the chip, pin and cell flags say, since it applies them to each assignment by
  // its variable; the messages above only announce them.
  dbb_get_all_acf_chip_specs();
}
