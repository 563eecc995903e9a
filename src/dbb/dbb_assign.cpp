// The assignment tree: one node per hierarchical name that carries an
// assignment, each with its clique, logic options, timing requirement and
// one entry per chip assignment.  The assignments of enclosing instances
// reach the nodes below them (push-down) before the nodes are written as
// ASSIGN records (dbb_assign_records.cpp).

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "dbb/dbb_internal.h"
#include "genlib/ge_logopt.h"
#include "hrw/hrw_hpath.h"
#include "hrw/hrw_query.h"
#include "nam/nam.h"

// Keeps one node for each normalized name, with a case-insensitive index from that name to a
// position in this list. Lookups go through the index, and creation appends to both. The list owns
// the nodes through unique_ptr, so a node pointer stays valid while the list grows or is sorted.
// Positions do not, so every reordering has to rebuild the index. Push-down sorts by level, pulls
// the settings of enclosing nodes inward, then gives each node at least one chip entry.
std::vector<std::unique_ptr<dbb_assign_node>> dbb_primary_node_list;
int dbb_number_of_primary_nodes = 0;

namespace {

// Names are cut to this length before conversion, so two names that differ only beyond it reach
// the same node.
constexpr std::size_t kNameLimit = 1024;
constexpr std::size_t kChipNameLimit = 255;
// One limit serves pin, location, LAB, row and column texts alike: "A123" is taken, "A1234" is
// refused.
constexpr std::size_t kLongestLocation = 4;
// The values are bit sets: input and output ORed together give bidirectional (0x01 | 0x02 = 0x03),
// and the EAB value contains the cell bit, so a test for kFlagCell is also true for an EAB entry.
constexpr std::uint32_t kFlagInputPin = 0x01, kFlagOutputPin = 0x02, kFlagBidirPin = 0x03, kFlagCell = 0x04,
                        kFlagEab = 0x14;
constexpr int kUsageClique = 1, kUsageOther = 2;

// Variables of chip assignments.
constexpr int kVarAny = 44, kVarPin = 45, kVarInputPin = 46, kVarOutputPin = 47, kVarBidirPin = 48, kVarIoc = 49,
              kVarLc = 50, kVarLab = 51, kVarRow = 52, kVarColumn = 53, kVarEc = 266, kVarEab = 267;

// The name index of the nodes: upper-case normal form to the first node of it.
std::unordered_map<std::string, std::size_t>& node_index() {
  // A function-local static is built on first use, so the index does not depend on the order in
  // which static objects of other sources are initialized.
  static std::unordered_map<std::string, std::size_t> index;
  return index;
}

std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Two entries without a chip name count as the same chip, but an entry with a name never matches
// one without.
bool same_chip(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return dbb_same_text(a->substr(0, kChipNameLimit), b->substr(0, kChipNameLimit));
}

// The normal form of a node name and the primitive it designates.
std::string normal_form(const std::string& name, std::int32_t* primitive) {
  *primitive = 0;
  const std::string cut = name.substr(0, kNameLimit);
  // The root name needs no conversion and designates no primitive.
  if (cut == "|") return cut;
  hrw_location location{};
  std::snprintf(location.node_path, sizeof location.node_path, "%s", cut.c_str());
  const hdb_hid tree = hrw_get_compiler_tree_id();
  dbb_tick();
  // The round trip from location to path and back yields the tree's own spelling. A name the tree
  // cannot resolve is kept as given, with primitive 0, so it can still become a node.
  if (tree == nullptr || !hrw_location_to_hpath(tree, &location) || !hrw_hpath_to_location(tree, &location))
    return cut;
  std::string converted = location.node_path;
  // Only a lone leading bar is dropped: "|top" becomes "top", while "|a|b" has a second bar and
  // stays whole.
  if (converted.size() > 1 && converted[0] == '|' && converted.find('|', 1) == std::string::npos)
    converted.erase(0, 1);
  std::string found;
  *primitive = dbb_find_database_primitive(converted.c_str(), &found);
  dbb_tick();
  return found;
}

void copy_location(char* field, const std::string& value) { std::snprintf(field, DBB_LOCATION_SIZE, "%s", value.c_str()); }

// The I/O-cell register option of a node: an IOC placement makes it the
// register (0), every other placement not (1).
void set_io_cell_register(dbb_assign_node& node, std::size_t entry, int value) {
  // The option is kept in the node's first entry, whichever entry is being placed, so the node
  // must already have one.
  at_struct& first = node.items.front().attributes;
  if (ge_get_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, &first) == value) return;
  const int own = ge_get_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, &node.items[entry].attributes);
  const bool slate = dbb_same_text(dbb_device_family, "SLATEE") || dbb_same_text(dbb_device_family, "SLATES");
  // The conflict is only reported. The new value is stored afterwards in any case, and a value of
  // 2 in the entry never counts as a conflict.
  if (own != 2 && own != value && !slate) {
    dbb_debug(kDbbTraceOption, "Device_family", dbb_device_family);
    dbb_locate_acf_msg(node.name.c_str(), kDbbIoCellConflict, node.name.c_str());
  }
  ge_set_db_value_in_at_struct(GE_AT_PERIPHERAL_REGISTER, value, &first);
}

// An earlier entry of the node on the same chip holding a text.
bool earlier_on_chip(const dbb_assign_node& node, std::size_t entry, bool pin) {
  // Only entries before this one are examined. A clash within the entry itself is found by
  // dbb_add_assignment_to_assign_node.
  for (std::size_t k = 0; k < entry; ++k) {
    const dbb_chip_assign& e = node.items[k];
    if (!same_chip(e.chip_name, node.items[entry].chip_name)) continue;
    // An I/O-cell placement also stores its text in the pin field but sets the cell flag, so the
    // flag test keeps it from blocking a later pin assignment.
    if (pin && e.pin[0] != '\0' && !(e.assign_flags & kFlagCell)) return true;
    if (!pin && e.location[0] != '\0') return true;
  }
  return false;
}

}  // namespace

// --- Nodes ------------------------------------------------------------------------------------

std::int32_t dbb_find_database_primitive(const char* location, std::string* name) {
  *name = location;
  std::int32_t id = dbb_search_for_id_of_string(location);
  // From here 0 stands for "no primitive", and the name stays as passed in unless a path is found
  // below.
  if (!dbb_is_valid(id)) id = 0;
  if (id != 0) {
    // The flags belong to the record type, not to the single record. A record of a type without
    // DB_NAMED_NODE is treated as not found.
    if (db_record_info_array[dbb_type(id)].flags & DB_NAMED_NODE) {
      char path[DBB_PATH_SIZE] = "";
      db_get_hpath_of_primitive(path, id);
      *name = path;
    } else {
      id = 0;
    }
  }
  // A TRI with a valid equivalent is replaced by it, name included, so assignments to either name
  // meet in one node. Just one step is followed, not a chain.
  if (const auto* tri = id > 0 ? dbb_rec<db_tri>(id, {DBRT_TRI}) : nullptr) {
    if (tri->equivalent_id != 0 && tri->equivalent_id != id && dbb_is_valid(tri->equivalent_id)) {
      id = tri->equivalent_id;
      char path[DBB_PATH_SIZE] = "";
      db_get_hpath_of_primitive(path, id);
      *name = path;
    }
  }
  return id;
}

// Fills the normal name and primitive even when it returns null, so that the caller can hand both
// to dbb_create_assign_record_info without converting the name again.
dbb_assign_node* dbb_get_node_from_list(const char* name, std::string* normal, std::int32_t* primitive) {
  *normal = normal_form(name, primitive);
  const auto found = node_index().find(upper(*normal));
  return found != node_index().end() ? dbb_primary_node_list[found->second].get() : nullptr;
}

// Does not look for an existing node; the caller does that first. If the name is already indexed,
// emplace leaves the index on the earlier node.
dbb_assign_node* dbb_create_assign_record_info(const char* name, const std::string& normal, std::int32_t primitive) {
  auto node = std::make_unique<dbb_assign_node>();
  hrw_location location{};
  std::snprintf(location.node_path, sizeof location.node_path, "%s", name);
  const hdb_hid tree = hrw_get_compiler_tree_id();
  node->hierarchy_id = tree != nullptr ? hrw_location_to_hid(tree, &location) : nullptr;
  node->name = normal;
  node->primitive_id = primitive;
  ge_init_attribute_struct(&node->attributes);
  // Must come before push_back, since the current size is the position the new node is about to
  // take.
  node_index().emplace(upper(normal), dbb_primary_node_list.size());
  dbb_primary_node_list.push_back(std::move(node));
  dbb_number_of_primary_nodes = static_cast<int>(dbb_primary_node_list.size());
  return dbb_primary_node_list.back().get();
}

dbb_assign_node* dbb_get_node_for_acf(const char* name) {
  std::string normal;
  std::int32_t primitive = 0;
  if (dbb_assign_node* node = dbb_get_node_from_list(name, &normal, &primitive)) return node;
  return dbb_create_assign_record_info(name, normal, primitive);
}

// Returns an index rather than a pointer because a later push_back may move the entries. A null
// chip leaves the entry without a chip name.
std::size_t dbb_create_chip_assign_node(dbb_assign_node* node, const char* chip) {
  dbb_chip_assign entry;
  ge_init_attribute_struct(&entry.attributes);
  if (chip != nullptr) entry.chip_name = chip;
  node->items.push_back(entry);
  return node->items.size() - 1;
}

// The first value wins. With "12" in the field, "13" gives the warning and returns 0, leaving
// "12", whereas a text that dbb_same_text accepts as equal is stored again and returns 1.
int dbb_add_assignment_to_assign_node(char* field, const char* value, const char* node_name, msg_id warning) {
  if (std::strlen(value) > kLongestLocation) {
    dbb_locate_acf_msg(node_name, kDbbIllegalIgnored, value);
    return 0;
  }
  if (field[0] != '\0' && !dbb_same_text(field, value)) {
    dbb_locate_acf_msg(node_name, warning, node_name, value);
    return 0;
  }
  copy_location(field, value);
  return 1;
}

// Derives the flags from the primitive's type for placements that do not say themselves what they
// place. Flags are ORed in, so earlier ones survive, and type 0 adds nothing.
void dbb_set_assign_flags(std::int32_t id, dbb_chip_assign* entry) {
  switch (dbb_type(id)) {
    case 0: return;
    case DBRT_BIDIR: entry->assign_flags |= kFlagBidirPin; return;
    case DBRT_INPUT: entry->assign_flags |= kFlagInputPin; return;
    case DBRT_OUTPUT: entry->assign_flags |= kFlagOutputPin; return;
    case DBRT_RAM_SLICE: entry->assign_flags |= kFlagEab; return;
    default: entry->assign_flags |= kFlagCell; return;
  }
}

void dbb_add_resource_to_assign_node(dbb_assign_node* node, std::size_t entry, const char* value, int variable) {
  dbb_tick();
  dbb_chip_assign& e = node->items[entry];
  const char* name = node->name.c_str();
  switch (variable) {
    case kVarPin: case kVarInputPin: case kVarOutputPin: case kVarBidirPin: {
      // Covers the node's other entries for this chip. Without it, two entries could each hold a
      // pin for the same chip, as the field check below sees one entry only.
      if (earlier_on_chip(*node, entry, true)) {
        dbb_locate_acf_msg(name, kDbbPinConflict, name, value);
        return;
      }
      // A blank value asks for the kind of pin only; pin 0 is a pin number
      // like any other, which the partitioner refuses as no pin of the
      // package.
      const bool empty = std::strcmp(value, " ") == 0;
      if (!empty) dbb_add_assignment_to_assign_node(e.pin, value, name, kDbbPinConflict);
      e.assign_flags |= variable == kVarInputPin ? kFlagInputPin : variable == kVarBidirPin ? kFlagBidirPin : kFlagOutputPin;
      return;
    }
    case kVarIoc:
      // The cell flag set next is what tells this text apart from a real pin number in the same
      // field.
      dbb_add_assignment_to_assign_node(e.pin, value, name, kDbbPinConflict);
      e.assign_flags |= kFlagCell;
      set_io_cell_register(*node, entry, 0);
      return;
    case kVarLc:
      if (earlier_on_chip(*node, entry, false)) {
        dbb_locate_acf_msg(name, kDbbLcConflict, name, value);
        return;
      }
      dbb_add_assignment_to_assign_node(e.location, value, name, kDbbLcConflict);
      e.assign_flags |= kFlagCell;
      set_io_cell_register(*node, entry, 1);
      return;
    case kVarLab:
      dbb_add_assignment_to_assign_node(e.lab, value, name, kDbbLabConflict);
      dbb_set_assign_flags(node->primitive_id, &e);
      set_io_cell_register(*node, entry, 1);
      return;
    case kVarRow:
      dbb_add_assignment_to_assign_node(e.row, value, name, kDbbRowConflict);
      dbb_set_assign_flags(node->primitive_id, &e);
      return;
    case kVarColumn:
      dbb_add_assignment_to_assign_node(e.column, value, name, kDbbColumnConflict);
      dbb_set_assign_flags(node->primitive_id, &e);
      return;
    case kVarEc:
      // An EC shares the location field with a logic cell, and an EAB below shares the LAB field.
      // The EAB flag tells which was meant.
      dbb_add_assignment_to_assign_node(e.location, value, name, kDbbEcConflict);
      e.assign_flags |= kFlagEab;
      set_io_cell_register(*node, entry, 1);
      return;
    case kVarEab:
      dbb_add_assignment_to_assign_node(e.lab, value, name, kDbbEabConflict);
      e.assign_flags |= kFlagEab;
      set_io_cell_register(*node, entry, 1);
      return;
    case kVarAny: default: return;
  }
}

void dbb_map_attributes(at_struct* target, const at_struct* source, const char* node_name, int acf_line) {
  // A disagreement is reported but does not stop the merge below. A line number above 0 places the
  // message on that line; otherwise it is located by node name.
  if (!ge_compare_attribute_struct(target, source)) {
    if (acf_line > 0)
      dbb_locate_acf_line_msg(acf_line, kDbbOptionConflict, node_name);
    else
      dbb_locate_acf_msg(node_name, kDbbOptionConflict, node_name);
  }
  ge_set_default_attribute_struct(target, source);
}

void dbb_add_attributes_to_header(const at_struct* attributes) {
  // Nothing happens when the header record is not a TITLE record.
  if (auto* header = dbb_rec<db_title>(db_get_header_record(), {DBRT_TITLE}))
    ge_set_default_attribute_struct(&header->attributes, attributes);
}

// --- Push-down -----------------------------------------------------------------------------------

int dbb_node_level(const std::string& name) {
  // Levels by example: "" and "|" give 0, "top" has no bar and gives 1, "|a|b" gives 2.
  if (name.empty() || name == "|") return 0;
  const auto bars = static_cast<int>(std::count(name.begin(), name.end(), '|'));
  return bars == 0 ? 1 : bars;
}

int dbb_compare_hierarchy_level(const dbb_assign_node& a, const dbb_assign_node& b) {
  if (a.hierarchy_id == b.hierarchy_id) return 0;
  // A smaller level gives -1, which puts the shallower of two nodes first.
  const int la = dbb_node_level(a.name), lb = dbb_node_level(b.name);
  return la < lb ? -1 : la > lb ? 1 : 0;
}

int dbb_compare_hierarchy_name(const dbb_assign_node& a, const dbb_assign_node& b) {
  const int c = strcasecmp(a.name.c_str(), b.name.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

namespace {

// Sorts the node list, keeping the order of equal nodes so that every run
// of one project gives the same database.
void sort_nodes(int (*compare)(const dbb_assign_node&, const dbb_assign_node&)) {
  std::stable_sort(dbb_primary_node_list.begin(), dbb_primary_node_list.end(),
                   [compare](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
  // Sorting moved the nodes, so the stored positions are stale and the index is built anew.
  node_index().clear();
  // Runs backwards so that the lowest position is written last. With one name at positions 2 and
  // 5, 5 is entered first and 2 then replaces it, keeping the rule that the index names the first
  // node.
  for (std::size_t k = dbb_primary_node_list.size(); k-- > 0;)
    node_index()[upper(dbb_primary_node_list[k]->name)] = k;
}

}  // namespace

void dbb_sort_node_list_by_hrw_level() { sort_nodes(dbb_compare_hierarchy_level); }
void dbb_sort_node_list_by_name() { sort_nodes(dbb_compare_hierarchy_name); }

// Returns the first of the leading count nodes with this hierarchy id. The search is linear and
// runs once per enclosing level of each node during push-down.
dbb_assign_node* dbb_find_ancestor_node(hdb_hid id, std::size_t count) {
  for (std::size_t k = 0; k < count && k < dbb_primary_node_list.size(); ++k)
    if (dbb_primary_node_list[k]->hierarchy_id == id) return dbb_primary_node_list[k].get();
  return nullptr;
}

void dbb_pull_attributes(const dbb_assign_node& ancestor, dbb_assign_node* node) {
  // The caller walks from the inside outward, so the nearest ancestor with a clique supplies it
  // and farther ones find the name already set.
  if (!node->clique_name && ancestor.clique_name) node->clique_name = ancestor.clique_name;
  // A node without entries gets one per ancestor entry, with its chip, options and line number,
  // but no pin or location text. From then on it has entries, so farther ancestors take the
  // merging paths below.
  if (node->items.empty() && !ancestor.items.empty()) {
    for (const dbb_chip_assign& a : ancestor.items) {
      const std::size_t k = dbb_create_chip_assign_node(node, a.chip_name ? a.chip_name->c_str() : nullptr);
      dbb_map_attributes(&node->items[k].attributes, &a.attributes, node->name.c_str());
      node->items[k].assign_flags |= node->flags;
      node->items[k].line_number = a.line_number;
    }
    return;
  }
  // An ancestor without chip entries applies to every chip, so its options go to the node and to
  // each of its entries.
  if (ancestor.items.empty()) {
    ge_set_default_attribute_struct(&node->attributes, &ancestor.attributes);
    for (dbb_chip_assign& e : node->items) ge_set_default_attribute_struct(&e.attributes, &ancestor.attributes);
    return;
  }
  for (const dbb_chip_assign& a : ancestor.items) {
    for (dbb_chip_assign& e : node->items) {
      // Options pass only between entries for the same chip; an ancestor entry without a chip
      // reaches only a node entry without one. The break limits each ancestor entry to the first
      // match.
      if (!same_chip(e.chip_name, a.chip_name)) continue;
      ge_set_default_attribute_struct(&e.attributes, &a.attributes);
      break;
    }
  }
}

void dbb_clean_up_node(std::size_t index) {
  dbb_tick();
  dbb_assign_node& node = *dbb_primary_node_list[index];
  if (!node.items.empty()) {
    if (node.usage == 0) return;
    for (dbb_chip_assign& e : node.items) ge_set_default_attribute_struct(&e.attributes, &node.attributes);
    return;
  }
  // Guarantees that the node has an entry to write: its own location, pin, options and flags
  // become a single entry without a chip name.
  const std::size_t k = dbb_create_chip_assign_node(&node, nullptr);
  dbb_chip_assign& e = node.items[k];
  copy_location(e.location, node.node_location);
  copy_location(e.pin, node.node_pin);
  e.attributes = node.attributes;
  e.assign_flags = node.flags;
  e.line_number = node.line_number;
}

void dbb_push_assignments_down_tree() {
  dbb_trace("dbb_push_assignments_down_tree()");
  dbb_sort_node_list_by_hrw_level();
  const hdb_hid tree = hrw_get_compiler_tree_id();
  // Pulling adds entries but no nodes, so the count holds for both loops.
  const std::size_t count = dbb_primary_node_list.size();
  for (std::size_t k = 0; k < count; ++k) {
    dbb_assign_node* node = dbb_primary_node_list[k].get();
    hrw_location location{};
    std::snprintf(location.node_path, sizeof location.node_path, "%s", node->name.c_str());
    // A name that does not resolve in the hierarchy inherits nothing, yet it still goes through
    // the clean-up loop.
    if (tree == nullptr || !hrw_location_to_hpath(tree, &location) || !hrw_hpath_to_hid(tree, &location)) continue;
    // The walk starts at the node's own hierarchy id and can therefore find the node itself, which
    // the test against node excludes.
    for (auto id = static_cast<hdb_hid>(location.hierarchy_node); id != nullptr; id = hrw_get_parent_id(id)) {
      const dbb_assign_node* ancestor = dbb_find_ancestor_node(id, count);
      if (ancestor != nullptr && ancestor != node) dbb_pull_attributes(*ancestor, node);
    }
  }
  // Needs its own loop after all pulling. Clean-up gives an ancestor without entries a chipless
  // one, and a child with an entry for a named chip would then no longer match it and would lose
  // the ancestor's options.
  for (std::size_t k = 0; k < count; ++k) dbb_clean_up_node(k);
}

void dbb_free_assignment_memory() {
  dbb_trace("dbb_free_assignmnet_memory()");
  // Destroys the nodes, so pointers to them end here. The index is cleared as well, since its
  // positions would point into an empty list.
  dbb_primary_node_list.clear();
  dbb_number_of_primary_nodes = 0;
  node_index().clear();
  dbb_free_chip_list();
}
