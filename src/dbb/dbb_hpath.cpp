// Hierarchical paths of instances and records: the internal path built from
// the names the netlists use ("|sub:u1|reg"), the external path built from
// the names a source file kept for them, and the object, node and source
// paths the names database gets for every record.

#include <cstring>

#include "dbb/dbb_internal.h"

namespace {

// Also bounds the walk along synthesized_from in dbb_get_object_hpath_of_id, so records that name
// each other as their origin cannot keep it running.
constexpr int kMostLevels = 4096;  // bounds the walk up a damaged parent chain

std::string design_of(const db_sub_net* rec) {
  // The name may fill its array to the last byte without a terminator, so the length is bounded by
  // the array size.
  return std::string(rec->net_name, strnlen(rec->net_name, sizeof rec->net_name));
}

// The SUB_NET of the instance whose netlist holds a netlist's SUB_NET.
std::int32_t enclosing(std::int32_t subnet) {
  // Goes from the SUB_NET to the NETLIST it lies in, then to the SUB_NET that netlist was inserted
  // for; dbb_update_parent_fields sets both links. A result of 0 ends the walk in levels_of.
  const auto* netlist = dbb_rec<db_netlist>(db_rec<db_sub_net>(subnet)->parent_netlist, {DBRT_NETLIST});
  return netlist != nullptr ? netlist->parent_subnet : 0;
}

// The instances from the top down to subnet.
std::vector<std::int32_t> levels_of(std::int32_t subnet) {
  std::vector<std::int32_t> levels;
  // Levels are collected from the innermost outwards, hence the reversed copy below. An id that is
  // no SUB_NET gives an empty list, so a record of the top netlist has no levels.
  for (std::int32_t s = subnet; dbb_type(s) == DBRT_SUB_NET && levels.size() < kMostLevels; s = enclosing(s))
    levels.push_back(s);
  return {levels.rbegin(), levels.rend()};
}

// "design:name" of an instance, the name being the first non-empty of the
// source name (when asked), the instance name and the number.
std::string level_text(std::int32_t subnet, bool external) {
  const auto* rec = db_rec<db_sub_net>(subnet);
  // A level without a source name falls back to its netlist name, so one external path can mix
  // both kinds. With no name at all and net_id 12 the text is "design:12".
  std::string name = external ? dbb_string(subnet, rec->orig_instance_name) : std::string();
  if (name.empty()) name = dbb_string(subnet, rec->instance_name);
  if (name.empty()) name = std::to_string(rec->net_id);
  return dbb_join({design_of(rec), ":", name});
}

std::string base_hpath(std::int32_t subnet, bool external) {
  std::string path;
  // Every level brings its own leading bar and none follows the last, as in "|a:u1|b:u2";
  // dbb_get_record_prefix adds the closing one.
  for (std::int32_t level : levels_of(subnet)) path += dbb_join({"|", level_text(level, external)});
  return path;
}

std::string node_string(std::int32_t id, std::uint32_t index) { return dbb_string(id, index); }

// The port form "design:instance.port" of a port leaf.
std::string port_leaf(std::int32_t port, const std::string& port_name, bool external) {
  const std::int32_t subnet = dbb_get_sub_net_of_port(port);
  // Without a SUB_NET in front of the port the leaf still keeps its form, as in ":.port".
  std::string leaf = subnet != 0 ? level_text(subnet, external) : std::string(":");
  leaf += "." + port_name;
  // The record prefix is empty in the top netlist, so the bar is added here; inside an instance
  // the prefix already ends in one.
  return dbb_instance_of_record(port) == 0 ? dbb_join({"|", leaf}) : leaf;
}

// Applies a synthesis suffix: the first ":" after the last bar becomes "~",
// and "~n" is appended.
std::string with_suffix(std::string path, std::int32_t suffix) {
  // Searching from the last bar leaves the colons of the enclosing levels alone: "|sub:u1|:7" with
  // suffix 2 becomes "|sub:u1|~7~2". A further suffix 3 finds no colon in the leaf and is just
  // appended, giving "|sub:u1|~7~2~3".
  const std::size_t bar = path.find_last_of('|');
  const std::size_t colon = path.find(':', bar == std::string::npos ? 0 : bar);
  if (colon != std::string::npos) path[colon] = '~';
  path += dbb_join({"~", std::to_string(suffix)});
  return path.substr(0, DBB_PATH_SIZE - 1);
}

// An unnamed logic primitive or equation is shown by its number, as in ":12". Pins, machines,
// states and RAMs have no such fallback, so their leaf can be empty. A type accepted by the walk
// in dbb_get_object_hpath_of_id needs a case here too.
std::string object_leaf(std::int32_t id, const db_node* node, std::int32_t type) {
  const std::string number = dbb_join({":", std::to_string(node->net_id)});
  if (dbb_is_logic_primitive_type(type)) {
    const std::string name = node_string(id, node->instance_name);
    return name.empty() ? number : name;
  }
  if (dbb_is_pin_type(type) || type == DBRT_MACHINE || type == DBRT_STATE || type == DBRT_STATE_BIT ||
      type == DBRT_STATE_REF)
    return node_string(id, node->symbol);
  if (dbb_is_port_type(type)) return port_leaf(id, node_string(id, db_rec<db_port>(id)->port_name), false);
  if (type == DBRT_EQUATION) {
    const std::string name = node_string(id, node->symbol);
    return name.empty() ? number : name;
  }
  if (type == DBRT_RAM) return node_string(id, node->instance_name);
  if (type == DBRT_TRI_BUS) return number;
  DBB_INTERNAL();
}

}  // namespace

std::string dbb_get_record_prefix(std::int32_t id, bool external) {
  // Records of the top netlist get an empty prefix, so their paths start with the leaf itself.
  const std::int32_t subnet = dbb_instance_of_record(id);
  return subnet == 0 ? std::string() : base_hpath(subnet, external) + "|";
}

std::int32_t dbb_instance_of_record(std::int32_t id) {
  const std::int32_t desc = db_get_net_desc(dbb_abs(id));
  const db_net_desc* nd = dbb_net_desc(desc);
  if (nd == nullptr) dbb_assertion_failed("net_desc_id != DB_NO_ID", __FILE__, __LINE__);
  // The top NET_DESC names itself as its own parent, which dbb_create_net_desc_record also uses to
  // recognise it.
  if (nd->up_netlist == desc) return 0;
  // The NETLIST is expected as the first record behind its NET_DESC; its parent_subnet is valid
  // once dbb_update_parent_fields has run.
  const auto* netlist = dbb_rec<db_netlist>(nd->first_record, {DBRT_NETLIST});
  if (netlist == nullptr) dbb_assertion_failed("netlist_id != DB_NO_ID", __FILE__, __LINE__);
  return netlist->parent_subnet;
}

std::string dbb_get_internal_base_hpath(std::int32_t subnet) {
  if (dbb_type(subnet) != DBRT_SUB_NET) dbb_assertion_failed("type == DBRT_SUB_NET", __FILE__, __LINE__);
  return base_hpath(subnet, false);
}

std::string dbb_get_external_base_hpath(std::int32_t subnet) {
  if (dbb_type(subnet) != DBRT_SUB_NET) dbb_assertion_failed("type == DBRT_SUB_NET", __FILE__, __LINE__);
  return base_hpath(subnet, true);
}

std::string dbb_get_object_hpath_of_id(std::int32_t id, int* device_pin) {
  if (device_pin != nullptr) *device_pin = 0;
  std::int32_t at = dbb_abs(id);
  if (!dbb_is_valid(at)) dbb_assertion_failed("valid record", __FILE__, __LINE__);
  // Records made from another record are named after it, with the suffixes
  // of every step.
  std::vector<std::int32_t> suffixes;
  // Climbs synthesized_from to the origin, which alone supplies the name and the prefix. The sign
  // of a link is dropped, since an inversion does not change the name.
  for (int steps = 0; steps < kMostLevels; ++steps) {
    const std::int32_t type = dbb_type(at);
    if (!dbb_is_logic_primitive_type(type) && !dbb_is_pin_type(type) && !dbb_is_port_type(type) &&
        type != DBRT_MACHINE && type != DBRT_STATE && type != DBRT_STATE_BIT && type != DBRT_STATE_REF &&
        type != DBRT_EQUATION && type != DBRT_RAM && type != DBRT_TRI_BUS)
      break;
    const auto* node = db_rec<db_node>(at);
    if (node->synthesis_suffix != 0) suffixes.push_back(node->synthesis_suffix);
    if (node->synthesized_from == 0 || !dbb_is_valid(node->synthesized_from)) break;
    at = dbb_abs(node->synthesized_from);
  }
  const std::int32_t type = dbb_type(at);
  const auto* node = db_rec<db_node>(at);
  std::string path = dbb_join({dbb_get_record_prefix(at, false), object_leaf(at, node, type)});
  // Reached for a nameless object of the top netlist, where neither prefix nor leaf has any text.
  if (path.empty()) dbb_assertion_failed("object path != \"\"", __FILE__, __LINE__);
  // The suffixes were gathered from the record back to its origin, so they are applied in reverse.
  // An origin ":7" with suffix 1 and a record made from it with suffix 2 give "~7~1~2".
  for (auto s = suffixes.rbegin(); s != suffixes.rend(); ++s) path = with_suffix(path, *s);
  // Tested on the origin, not on the id passed in: a record synthesized from a top-level pin also
  // sets the flag.
  const bool pin = dbb_is_pin_type(type) && dbb_instance_of_record(at) == 0;
  if (device_pin != nullptr) *device_pin = pin ? 1 : 0;
  return path.substr(0, DBB_PATH_SIZE - 1);
}

std::string dbb_get_node_hpath_of_id(std::int32_t id) {
  const std::int32_t type = dbb_type(id);
  if (type == 0) return {};
  const auto* node = db_rec<db_node>(dbb_abs(id));
  // Other types, synthesized records and records without a symbol have no node path and give an
  // empty string.
  if (!dbb_is_logic_primitive_type(type) && !dbb_is_output_port_type(type)) return {};
  if (node->synthesized_from != 0 || node->symbol == 0) return {};
  const std::string symbol = node_string(id, node->symbol);
  return symbol.empty() ? std::string() : (dbb_get_record_prefix(id, false) + symbol).substr(0, DBB_PATH_SIZE - 1);
}

std::string dbb_get_external_symbol_hpath_of_id(std::int32_t id) {
  const std::int32_t type = dbb_type(id);
  if (type == 0) return {};
  const std::int32_t a = dbb_abs(id);
  const auto* node = db_rec<db_node>(a);
  if (node->synthesized_from != 0) return {};
  const bool enclosing_name = dbb_id_has_external_base_hpath(a) != 0;
  const std::string orig = node_string(a, node->orig_symbol);
  const std::string symbol = node_string(a, node->symbol);
  std::string leaf;
  // The record's own source name wins. The netlist symbol or the number stands in for it just
  // where an enclosing instance has a source name; a primitive with an instance name but no symbol
  // then still gives nothing.
  if (dbb_is_logic_primitive_type(type)) {
    if (!orig.empty()) leaf = orig;
    else if (enclosing_name && !symbol.empty()) leaf = symbol;
    else if (enclosing_name && node_string(a, node->instance_name).empty()) leaf = dbb_join({":", std::to_string(node->net_id)});
  } else if (dbb_is_pin_type(type)) {
    leaf = !orig.empty() ? orig : (enclosing_name ? symbol : std::string());
  } else if (dbb_is_port_type(type)) {
    const std::int32_t subnet = dbb_get_sub_net_of_port(a);
    // A port lies in the netlist around its instance, so the levels checked for enclosing_name
    // leave that instance out and its source name is looked up separately.
    const bool own_source_name = subnet != 0 && db_rec<db_sub_net>(subnet)->orig_instance_name != 0;
    const bool named = enclosing_name || own_source_name;
    if (!orig.empty() || !symbol.empty()) {
      // A symbol that may not be used leaves the leaf empty; the port name is not tried in its
      // place.
      leaf = !orig.empty() ? orig : (named ? symbol : std::string());
    } else {
      const auto* port = db_rec<db_port>(a);
      std::string name = node_string(a, port->orig_port_name);
      if (name.empty() && named) name = node_string(a, port->port_name);
      if (!name.empty()) leaf = port_leaf(a, name, true);
    }
  }
  if (leaf.empty()) return {};
  return (dbb_get_record_prefix(a, true) + leaf).substr(0, DBB_PATH_SIZE - 1);
}

int dbb_id_has_external_base_hpath(std::int32_t id) {
  // One source name at any level is enough. A record of the top netlist has no levels and gives 0.
  for (std::int32_t level : levels_of(dbb_instance_of_record(id)))
    if (db_rec<db_sub_net>(level)->orig_instance_name != 0) return 1;
  return 0;
}

std::int32_t dbb_get_sub_net_of_port(std::int32_t port) {
  const std::int32_t a = dbb_abs(port);
  // Port records follow their SUB_NET, so the nearest SUB_NET before the port owns it.
  // dbb_subnet_ports depends on the same order in the other direction.
  for (std::int32_t id = a - 1; id >= DB_FIRST_ID; --id)
    if (dbb_type(id) == DBRT_SUB_NET) return id;
  return 0;
}
