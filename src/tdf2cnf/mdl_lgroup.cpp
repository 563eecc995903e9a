// Constant groups and assignment targets.  A constant group (DEFAULTS
// values, WHEN choices, truth-table values) is fitted to a target width in
// one pass; a target group is checked name by name (may it be driven?),
// marked assigned, and its one-input primitives and tri-state nodes are
// redirected to their inputs.

#include <strings.h>

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNumberTooWide = 0x451F0024;
constexpr msg_id kNotAConstant = 0x451F0021;
constexpr msg_id kOneWidened = 0x571F007C;
constexpr msg_id kPortNotExpanded = 0x451F0015;
constexpr msg_id kConstantAsTarget = 0x451F004D;
constexpr msg_id kBidirTwice = 0x451F004E;
constexpr msg_id kWholeArray = 0x571F0081;
constexpr msg_id kUndefined = 0x451F006F;
constexpr msg_id kStateBitAsTarget = 0x451F004C;
constexpr msg_id kInputAsTarget = 0x451F0048;
constexpr msg_id kOutputPortAsTarget = 0x451F004A;
constexpr msg_id kFunctionAsTarget = 0x451F004B;
constexpr msg_id kNotATarget = 0x451F0016;
constexpr msg_id kMachineAssignedTwice = 0x451F0053;

const char* parent_name(const mdl_symbol* entry) {
  return entry->parent != nullptr ? entry->parent->string.text : "";
}

// The width the earlier elements of a constant group get once the last
// took r bits of target t.
int rest_of(int t, int r) {
  if (t == 0) return 0;
  return t == r ? -1 : t - r;
}

int constant_number(mdl_tree* node, int t, bool* binary) {
  if (mdl_info(node) == nullptr || !mdl_constant_is_ok(node, false)) mdl_set_info(node, mdl_lookup_symbol("0"));
  const char* text = mdl_text_of(node);
  int w = mdl_constant_width(text);
  if (w == 0) w = 1;
  *binary = text[0] == 'B' || text[0] == 'b';
  if (t != 0 && w > t) {
    mdl_locate_msg(node->location, kNumberTooWide);
    w = t;
  }
  return w;
}

int constant_element(mdl_tree* node, int t, bool* binary) {
  switch (node->type) {
    case GROUP_OP: {
      int r = mdl_cgroup_op(node->right, 0);
      if (r == 0) r = 1;
      return r + mdl_cgroup_op(node->left, rest_of(t, r));
    }
    case GND_OP:
    case VCC_OP:
    case PLACEHOLDER_OP:
      return 1;
    case BASED_NUMBER_OP:
    case NUMBER_OP:
      return constant_number(node, t, binary);
    default:
      mdl_unexpected_node(node);
      return 1;
  }
}

// A name in a constant group: a named constant stands for its value.
bool constant_name(mdl_tree* node, int t, int* w) {
  mdl_symbol* entry = mdl_info(node);
  if (entry != nullptr && entry->flags.constant_id && entry->value != nullptr) {
    node->type = BASED_NUMBER_OP;
    mdl_set_info(node, entry->value);
    *w = mdl_cgroup_op(node, t);
    return true;
  }
  if (entry != nullptr && !entry->flags.constant_error_reported) {
    entry->flags.constant_error_reported = 1;
    mdl_locate_msg(node->location, kNotAConstant, entry->string.text);
  }
  *w = 1;
  return false;
}

// A defined name that may not be driven as it is: a tri-state node, a
// memory slice and a one-input primitive are driven at their input,
// anything else is reported once.
void drive_through_input(mdl_tree* node, mdl_symbol* name) {
  const int type = name->db_type;
  if (name->flags.prototype) {
    // A prototype is no signal, a primitive's no more than a function's.
    name->flags.target_checked = 1;
    mdl_locate_msg(node->location, kFunctionAsTarget, name->string.text);
    return;
  }
  if (type == DBRT_TRI_BUS) {
    mdl_set_info(node, mdl_lookup_sub_symbol(name, "IN"));
    return;
  }
  if (type == DBRT_RAM_SLICE) {
    // A memory slice written as a target is driven at its data input, as
    // a one-input primitive is; with s.D assigned as well both drive it.
    mdl_set_info(node, mdl_lookup_sub_symbol(name, "D"));
    return;
  }
  const char* second = mdl_is_a_primitive(type) ? db_stub_name(type, 1) : nullptr;
  if (mdl_is_a_primitive(type) && (second == nullptr || second[0] == '\0')) {
    const char* input = db_stub_name(type, 0);
    mdl_set_info(node, mdl_lookup_sub_symbol(name, input != nullptr ? input : "IN"));
    return;
  }
  name->flags.target_checked = 1;
  const char* text = name->string.text;
  switch (type) {
    case DBRT_STATE_BIT:
      mdl_locate_msg(node->location, kStateBitAsTarget, text, parent_name(name));
      break;
    case DBRT_INPUT:
      mdl_locate_msg(node->location, kInputAsTarget, text);
      break;
    case DBRT_OPORT:
    case DBRT_MACHINE_OPORT:
      mdl_locate_msg(node->location, kOutputPortAsTarget, parent_name(name), text);
      break;
    case DBRT_SUB_NET:
      mdl_locate_msg(node->location, kFunctionAsTarget, text);
      break;
    default:
      mdl_locate_msg(node->location, kNotATarget, text);
      break;
  }
}

int target_name(mdl_tree* node) {
  mdl_symbol* name = mdl_info(node);
  if (name == nullptr) {
    mdl_unexpected_node(node);
    return 1;
  }
  if (name->flags.constant_id) {
    mdl_locate_msg(node->location, kConstantAsTarget, name->string.text);
    return 0;
  }
  if (name->db_type == DBRT_BIDIR && name->flags.assigned) {
    mdl_locate_msg(node->location, kBidirTwice, name->string.text);
    return 1;
  }
  if (name->flags2.is_array) {
    mdl_locate_msg(node->location, kWholeArray, name->string.text, name->first_row == -1 ? "[]" : "[][]");
    mdl_expand_array_op(name->parent, node, 0);
    return mdl_lgroup_op(node);
  }
  if (!name->flags.defined) {
    if (name->parent == nullptr) {
      mdl_locate_msg(node->location, kUndefined, name->string.text);
      name->flags.defined = 1;
      name->flags.prototype = 0;
    } else {
      mdl_bad_port_msg(node->location, name);
    }
    name->flags.target_checked = 1;
    name->flags.source_checked = 1;
  } else if (!name->flags.target_checked) {
    drive_through_input(node, name);
  }
  node->type = ST_OP;
  mdl_symbol* driven = mdl_info(node);
  if (driven->flags.assigned && (driven->db_type == DBRT_MACHINE_REF || driven->db_type == DBRT_MACHINE_IPORT)) {
    mdl_locate_msg(node->location, kMachineAssignedTwice, driven->string.text);
  }
  driven->flags.assigned = 1;
  if (driven->db_type != DBRT_INPUT) driven->def_location = node->location;
  return driven->flags.range_error ? 0 : 1;
}

// The width of one target that is not a group.
int target_element(mdl_tree* node) {
  switch (node->type) {
    case NOT_OP:
      return mdl_lgroup_op(node->left);
    case ARRAY_OP:
      mdl_expand_array_op(nullptr, node, 1);
      return node->type == ARRAY_OP ? 1 : mdl_lgroup_op(node);
    case DOT_OP:
      if (mdl_expand_dot_op_ok(node)) return mdl_lgroup_op(node);
      mdl_locate_msg(node->location, kPortNotExpanded);
      return 1;
    case BASED_NUMBER_OP:
    case NUMBER_OP:
      mdl_locate_msg(node->location, kConstantAsTarget, mdl_text_of(node));
      return 0;
    case PLACEHOLDER_OP:
      return 1;
    case IDENTIFIER_OP:
    case ST_OP:
      return target_name(node);
    default:
      mdl_unexpected_node(node);
      return 1;
  }
}

}  // namespace

int mdl_cgroup_op(mdl_tree* group, int target) {
  if (group == nullptr) {
    mdl_internal_error();
    return 1;
  }
  mdl_depth_guard guard(group);
  if (!guard.ok()) return target > 0 ? target : 1;
  mdl_yield_step();
  bool binary = false;
  int w = 0;
  if (group->type == IDENTIFIER_OP || group->type == ST_OP) {
    if (constant_name(group, target, &w)) return w;
  } else {
    w = constant_element(group, target, &binary);
  }
  if (w < 0) w = 0;
  if (w < target && (w == 1 || !binary)) {
    if (target >= 2 && group->type == BASED_NUMBER_OP && strcasecmp(mdl_text_of(group), "B\"1\"") == 0) {
      mdl_locate_msg(group->location, kOneWidened);
    }
    w = target;
  }
  group->width = w < 1 ? 1 : w;
  return w;
}

int mdl_lgroup_op(mdl_tree* group) {
  if (group == nullptr) {
    mdl_internal_error();
    return 1;
  }
  if (group->type != GROUP_OP) {
    const int w = target_element(group);
    group->width = w == 0 ? 1 : w;
    return w;
  }
  // A group: its elements in written order, then every group node's width
  // from its children's, without recursion.
  int total = 0;
  for (mdl_tree* element : mdl_group_elements(group)) {
    mdl_yield_step();
    const int w = target_element(element);
    element->width = w == 0 ? 1 : w;
    total += w;
  }
  std::vector<mdl_tree*> order;
  std::vector<mdl_tree*> pending{group};
  while (!pending.empty()) {
    mdl_tree* node = pending.back();
    pending.pop_back();
    if (node == nullptr || node->type != GROUP_OP) continue;
    order.push_back(node);
    pending.push_back(node->left);
    pending.push_back(node->right);
  }
  for (auto n = order.rbegin(); n != order.rend(); ++n) {
    const int l = (*n)->left != nullptr ? (*n)->left->width : 0;
    const int r = (*n)->right != nullptr ? (*n)->right->width : 0;
    (*n)->width = l + r;
  }
  group->width = total == 0 ? 1 : total;
  return total;
}
