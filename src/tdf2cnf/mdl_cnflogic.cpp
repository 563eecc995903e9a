// The logic network of the netlist: the statements of the analysed design
// (assignments, DEFAULTS, IF, CASE, truth tables, and the connections
// analysis generated) become gates.  Every statement runs under an enable,
// the condition under which it is active; every expression becomes one
// signal id per bit; each assignment to a node is gated by its enable and
// merged with the node's earlier assignments.  After the network come the
// hold-state defaults of state machines and the GROUP records of arrays;
// before it, the TRI_BUS records of tri-state nodes.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include <strings.h>

#include "database/db_types.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_cnf.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"

// Walks the parse tree twice over: statements go down through mdl_cnf_statement_op with an enable
// id, expressions come back up through mdl_cnf_rgroup_op as lists of ids, bit 0 first. A negative
// id is the complement of a signal, so inversion costs nothing until a record needs a positive
// input. assign_bit is where the two meet: it folds value and enable into the target symbol's
// accumulated_value, or into its driver list for a tri-state node, and narrows the pending
// condition. mdl_cnf_defaults reads that condition, so it has to run after the whole network. The
// globals below carry the naming state that the gate writer consults for each record.
int mdl_create_instname = 0;
// Meaningful only while mdl_create_instname is set; mdl_cnf_stop_naming leaves the old text in
// place.
char mdl_inst_basename[MDL_INST_BASENAME_SIZE] = "";
// Number for the next gate name of the current operator. It advances only when a record is really
// named, so gates that fold away leave no gaps: base~0, base~1 and so on.
int mdl_gate_count = 0;
mdl_symbol* mdl_inst_entry = nullptr;
// Owned by mdl_cnf_defaults while it runs; mdl_clean_up_state_tables frees it if it is still set.
mdl_symbol** mdl_state_list = nullptr;

namespace {

constexpr msg_id kNameUsedTwice = 0x571F007F;
constexpr msg_id kGateNameTooLong = 0x451F00B5;
constexpr int kDontCare = 9;

// Both signs count, because NOT_OP negates ids without looking at them and so can turn 9 into -9.
bool is_dont_care(int id) { return DB_ABS(id) == kDontCare; }

mdl_id_list* alloc_ids(int count) { return mdl_alloc_id_list(count); }

// A list of count elements, each the id.
mdl_id_list* repeated(int count, int id, bool buffered) {
  mdl_id_list* list = alloc_ids(count);
  for (int i = 0; i < count; ++i) {
    list->id[i].cnf_id = id;
    list->id[i].id_flags.buffered = buffered ? 1 : 0;
  }
  return list;
}

// Checks a list against the width its node promises.
bool has_width(const mdl_id_list* list, const mdl_tree* node, int width) {
  if (list != nullptr && list->count == width) return true;
  mdl_unexpected_node(node);
  return false;
}

int and2(int a, int b, mdl_location at) { return mdl_write_cnf_logic(DBRT_AND2, a, b, at); }
int or2(int a, int b, mdl_location at) { return mdl_write_cnf_logic(DBRT_OR2, a, b, at); }

// --- Expressions ---------------------------------------------------------------------------

// The elements of a group, least significant (the last written) first.
mdl_id_list* group_ids(mdl_tree* tree) {
  // The elements are walked backwards to put the last written at bit 0. For (a, b) with a = {30}
  // and b = {20, 21} the result is {20, 21, 30}. A null part adds no bits.
  std::vector<mdl_tree*> elements = mdl_group_elements(tree, tree->type);
  std::vector<mdl_id_list*> parts;
  int total = 0;
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
    mdl_id_list* part = mdl_cnf_rgroup_op(*e);
    total += part != nullptr ? part->count : 0;
    parts.push_back(part);
  }
  mdl_id_list* list = alloc_ids(total);
  int at = 0;
  for (mdl_id_list*& part : parts) {
    for (int i = 0; part != nullptr && i < part->count; ++i) list->id[at++] = part->id[i];
    mdl_free_id_list(&part);
  }
  return list;
}

// The operands of a binary operator, both width wide (checked).
bool operands(mdl_tree* node, int width, mdl_id_list** left, mdl_id_list** right) {
  *left = mdl_cnf_rgroup_op(node->left);
  *right = mdl_cnf_rgroup_op(node->right);
  return has_width(*left, node, width) && has_width(*right, node, width);
}

// Both operands are evaluated, and their gates written, before apply runs; apply only borrows the
// lists, which are freed here even when a width is wrong. A null result is turned into unknown ids
// by mdl_cnf_rgroup_op.
mdl_id_list* binary(mdl_tree* node, int operand_width, mdl_id_list* (*apply)(mdl_tree*, mdl_id_list*, mdl_id_list*)) {
  mdl_id_list* left = nullptr;
  mdl_id_list* right = nullptr;
  mdl_id_list* result = nullptr;
  if (operands(node, operand_width, &left, &right)) result = apply(node, left, right);
  mdl_free_id_list(&left);
  mdl_free_id_list(&right);
  return result;
}

mdl_id_list* equality(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  // Truth table comparisons stay on the gate path even with mdl_use_lpm set; that path skips
  // don't-care bits.
  if (mdl_use_lpm && node->type != TABLE_EQ_OP) return mdl_do_cnf_lpm_comp_op(node, left, right);
  return repeated(node->width, mdl_do_cnf_logic_comp_op(node, left, right), false);
}

mdl_id_list* magnitude(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  return mdl_use_lpm ? mdl_do_cnf_lpm_comp_op(node, left, right) : mdl_do_cnf_arith_comp_op(node, left, right);
}

mdl_id_list* arithmetic(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  return mdl_use_lpm ? mdl_do_cnf_lpm_arith_op(node, left, right) : mdl_do_cnf_arith_op(node, left, right);
}

mdl_id_list* unary(mdl_tree* node) {
  mdl_id_list* operand = mdl_cnf_rgroup_op(node->left);
  // The list of the wrong width is handed back on purpose: checked_width in the caller frees it
  // and puts unknown ids in its place.
  if (!has_width(operand, node, node->width)) return operand;
  if (node->type == NOT_OP) {
    // The complement is made by negating the ids in this list, which belongs to this call, so no
    // gate is written here.
    for (int i = 0; i < operand->count; ++i) operand->id[i].cnf_id = -operand->id[i].cnf_id;
  } else if (node->type == UNARY_MINUS_OP) {
    mdl_id_list* result = mdl_do_cnf_arith_op(node, nullptr, operand);
    mdl_free_id_list(&operand);
    return result;
  }
  return operand;
}

mdl_id_list* constant(mdl_tree* node) {
  const mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) {
    mdl_unexpected_node(node);
    return repeated(node->width, DB_NO_ID, false);
  }
  return mdl_constant_id_list(entry->string.text, node->width);
}

mdl_id_list* expression(mdl_tree* tree) {
  switch (tree->type) {
    case GROUP_OP:
    case CGROUP_LIST_OP:
    case RGROUP_LIST_OP:
      return group_ids(tree);
    case EQ_OP:
    case NE_OP:
    case TABLE_EQ_OP:
      // The width of a comparison node is that of its result, so the operands are checked against
      // the left operand's width instead.
      return binary(tree, tree->left != nullptr ? tree->left->width : 0, equality);
    case GE_OP:
    case GT_OP:
    case LT_OP:
    case LE_OP:
      return binary(tree, tree->left != nullptr ? tree->left->width : 0, magnitude);
    case AND_OP:
    case OR_OP:
    case XOR_OP:
    case NAND_OP:
    case NOR_OP:
    case XNOR_OP:
      return binary(tree, tree->width, mdl_do_cnf_logic_op);
    case PLUS_OP:
    case MINUS_OP:
      return binary(tree, tree->width, arithmetic);
    case UNARY_MINUS_OP:
    case NOT_OP:
    case UNARY_PLUS_OP:
      return unary(tree);
    case GND_OP:
      return repeated(tree->width, DB_GND_ID, false);
    case VCC_OP:
      return repeated(tree->width, DB_VCC_ID, false);
    case PLACEHOLDER_OP:
      return repeated(tree->width, DB_NO_ID, false);
    case NUMBER_OP:
    case BASED_NUMBER_OP:
    case IDENTIFIER_OP:
      return constant(tree);
    case ST_OP: {
      const mdl_symbol* entry = mdl_info(tree);
      return repeated(tree->width, entry != nullptr ? entry->cnf_id : DB_NO_ID, true);
    }
    default:
      mdl_unexpected_node(tree);
      return nullptr;
  }
}

// A node's list, replaced by one of unknown ids when it is not as wide as
// the node.
mdl_id_list* checked_width(mdl_tree* tree, mdl_id_list* list) {
  // Takes over the list passed in: it is either returned or freed. This lets callers of
  // mdl_cnf_rgroup_op rely on tree->width elements even after an error.
  if (list == nullptr || list->count != tree->width) {
    mdl_unexpected_node(tree);
    mdl_free_id_list(&list);
    list = repeated(tree->width, DB_NO_ID, false);
  }
  return list;
}

// A chain of one logic operator written without parentheses, which the
// parser nests to the left: its gates written link by link from the
// bottom in a loop, in the order the recursion would write them.
mdl_id_list* logic_chain(mdl_tree* top) {
  std::vector<mdl_tree*> spine{top};
  // For a & b & c & d the spine holds the links ending in d, c and b, in that order. The loop
  // below walks it backwards, starting from a, so the depth of the chain does not use up the call
  // stack.
  while (mdl_is_chain_link(spine.back())) {
    mdl_yield_step();
    spine.push_back(spine.back()->left);
  }
  mdl_id_list* left = mdl_cnf_rgroup_op(spine.back()->left);
  for (auto link = spine.rbegin(); link != spine.rend(); ++link) {
    mdl_tree* node = *link;
    mdl_id_list* right = mdl_cnf_rgroup_op(node->right);
    mdl_id_list* result = nullptr;
    if (node->width >= 1 && has_width(left, node, node->width) && has_width(right, node, node->width)) {
      result = mdl_do_cnf_logic_op(node, left, right);
    }
    mdl_free_id_list(&left);
    mdl_free_id_list(&right);
    // Inner links get the width check that mdl_cnf_rgroup_op would have given them in a recursion.
    // The top link is returned as it is, since its caller makes that check; doing it here too
    // would report the same node twice.
    left = link + 1 == spine.rend() ? result : checked_width(node, result);
  }
  return left;
}

// --- Targets ---------------------------------------------------------------------------------

mdl_symbol_list* target_group(mdl_tree* tree) {
  // Same reversed order as group_ids, so that bit i of the targets pairs with bit i of the values.
  std::vector<mdl_tree*> elements = mdl_group_elements(tree, tree->type);
  std::vector<mdl_symbol_list*> parts;
  int total = 0;
  for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
    mdl_symbol_list* part = mdl_cnf_lgroup_op(*e);
    total += part != nullptr ? part->count : 0;
    parts.push_back(part);
  }
  mdl_symbol_list* list = mdl_alloc_symbol_list(total);
  int at = 0;
  for (mdl_symbol_list*& part : parts) {
    for (int i = 0; part != nullptr && i < part->count; ++i) list->symbol[at++] = part->symbol[i];
    mdl_free_symbol_list(&part);
  }
  return list;
}

// --- Assignments -----------------------------------------------------------------------------

bool is_plain_default(int d) { return d == 0 || d == kDontCare || d == DB_GND_ID; }
// A don't-care default counts as high when its sign was flipped by an inverted target, and as low
// otherwise.
bool is_high_default(int d) { return d == DB_VCC_ID || d == -kDontCare; }

// Tri-state drivers are collected in the order of their assignments instead of being merged by
// logic. The list is rebuilt one element longer for each driver, and the symbol owns the new one.
void append_driver(mdl_symbol* tri, int v) {
  const int old_count = tri->driver_ids != nullptr ? tri->driver_ids->count : 0;
  mdl_id_list* grown = alloc_ids(old_count + 1);
  for (int i = 0; i < old_count; ++i) grown->id[i] = tri->driver_ids->id[i];
  grown->id[old_count].cnf_id = v;
  mdl_free_id_list(&tri->driver_ids);
  tri->driver_ids = grown;
}

// One bit of an assignment: v driving target under enable.
void assign_bit(mdl_tree* node, mdl_symbol* target, int v, int enable) {
  const mdl_location at = node->location;
  // The inversion has to come first, so that a default written on an inverted target is stored in
  // the polarity that later assignments are merged in.
  if (target->flags2.inverted) v = -v;
  if (node->type == DEFAULT_DEF_OP) {
    // A default must be a constant or don't care, because the choice between OR and AND merging
    // below rests on its value. It then goes on through the rest of the function like an ordinary
    // assignment and becomes the first accumulated value.
    if (v != 0 && v != DB_VCC_ID && v != DB_GND_ID && DB_ABS(v) != kDontCare) mdl_internal_error();
    target->default_value = v;
  }
  const int d = target->default_value;
  // An inactive assignment must give the default. With a low default that is enable AND v, which
  // is GND when the enable is off; with a high default it is NOT enable OR v, which is VCC when
  // the enable is off.
  if (is_plain_default(d)) {
    v = and2(enable, v, at);
  } else if (is_high_default(d)) {
    v = or2(-enable, v, at);
  } else {
    mdl_internal_error();
  }
  const bool low = target->flags2.active_low != 0;
  // An active-low node accumulates the complement of its value, which also swaps the merging gate
  // below.
  if (low) v = -v;
  const int a = target->accumulated_value;
  if (a != 0) {
    if (target->flags.tri_node) mdl_check_failed("!(sym_list->symbol[i]->tri_node)");
    // Low defaults merge by OR and high ones by AND, so an inactive term has no effect; active_low
    // reverses this by De Morgan. For example, with a low default, value 40 under enable 41 and
    // value 42 under enable 43 give (41 AND 40) OR (43 AND 42). On an active-low node the same two
    // terms are complemented and joined by AND.
    v = is_plain_default(d) != low ? or2(v, a, at) : and2(v, a, at);
  }
  // The stored value should be a signal of its own. NOT of a record's signal writes a NOT record
  // and returns its positive id, while a constant folds without a record.
  if (v < 0) v = mdl_write_cnf_logic(DBRT_NOT, -v, 0, at);
  if (target->flags.tri_node) {
    append_driver(target, v);
  } else {
    target->accumulated_value = v;
  }
  // The states of a machine share one pending condition, kept on the machine, since an assignment
  // to one state means that the machine does not hold.
  mdl_symbol* pending = target->db_type == DBRT_STATE && target->parent != nullptr ? target->parent : target;
  // Tracks "no assignment active so far". From a condition of VCC, enables 40 and 41 give first
  // -40 and then the gate (NOT 40 AND NOT 41). Zero means that the symbol keeps no such condition.
  if (pending->pending_condition != 0) {
    pending->pending_condition = and2(-enable, pending->pending_condition, pending->def_location);
  }
}

void assignment(mdl_tree* node, int enable) {
  mdl_symbol_list* targets = mdl_cnf_lgroup_op(node->left);
  mdl_id_list* values = mdl_cnf_rgroup_op(node->right);
  mdl_do_cnf_assign_op(node, targets, values, enable);
  mdl_free_symbol_list(&targets);
  mdl_free_id_list(&values);
}

void if_statement(mdl_tree* node, int enable) {
  mdl_id_list* condition = mdl_cnf_rgroup_op(node->left);
  // The condition is evaluated once and both branches share its id; the ELSE branch uses the
  // complement, so the two enables can never be active together.
  const int c = condition != nullptr && condition->count > 0 ? condition->id[0].cnf_id : DB_NO_ID;
  mdl_free_id_list(&condition);
  mdl_tree* body = node->right;
  if (body == nullptr) {
    mdl_unexpected_node(node);
    return;
  }
  mdl_cnf_statement_op(body->left, and2(c, enable, node->location));
  mdl_cnf_statement_op(body->right, and2(-c, enable, node->location));
}

void statement_list(mdl_tree* list, int enable) {
  // A list is followed to the right in a loop, so its length does not add to the nesting that
  // mdl_depth_guard watches.
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_cnf_statement_op(node->left, enable);
  }
}

// Node types that produce no gates. A statement type handled neither here nor in
// mdl_cnf_statement_op is reported as unexpected, so a new one must be added to one of the two.
bool is_inert(int type) {
  switch (type) {
    case CONSTANT_DEF_OP: case PROTO_DEF_OP: case PROTO_PORT_OP: case TITLE_OP: case ARCH_DEF_OP:
    case ARCH_LIST_OP: case ASSERT_STATEMENT_OP: case OPTION_LIST_OP: case OPTION_OP: case DEFINE_OP:
    case DEVICE_DEF_OP: case DEVICE_HEADER_OP: case DEVICE_LIST_OP: case RESOURCE_OP: case RESOURCE_LIST_OP:
    case RESOURCE_ASSIGN_OP: case BEHAVIOR_HEADER_OP: case PARAM_DEF_OP: case PARAMETER_LIST_OP:
    case PARAMETER_OP: case PARAMETER_TYPE_OP: case VARIABLE_LIST_OP: case VARIABLE_OP: case MACHINE_DEF_OP:
    case STATE_LIST_OP: case STATE_DEF_OP: case ARRAY_OP: case RANGE_OP: case DOT_OP: case WHEN_LIST_OP:
    case WHEN_OP: case NO_OPERATION_OP: case TABLE_BODY_OP:
      return true;
    default:
      return false;
  }
}

// --- Groups --------------------------------------------------------------------------------

int member_id(const char* name) {
  const mdl_symbol* member = mdl_lookup_symbol(name);
  const int p = member->pin_type;
  // An output or bidirectional pin whose symbol was given another record type has two ids, one for
  // the pin and one for the node behind it. The group lists the pin.
  if ((p == DBRT_OUTPUT || p == DBRT_BIDIR) && p != member->db_type) return member->pin_id;
  return member->cnf_id;
}

// One GROUP record: the members of one row (row < 0: a one-dimensional array).
void write_group(mdl_symbol* array, const char* group_name, int row) {
  const int first = array->first_index;
  const int last = array->last_index;
  const int count = (first > last ? first - last : last - first) + 1;
  mdl_cnf_image image(DBRT_GROUP, sizeof(db_group) + 4 * (static_cast<std::size_t>(count) + 1));
  auto* record = image.as<db_group>();
  // This is the id the next record written will receive, so no other record may be written before
  // image.write() below.
  record->net_id = mdl_next_cnf_record_id;
  record->line = array->def_location.line;
  record->col = array->def_location.column;
  record->symbol = static_cast<std::uint32_t>(mdl_cnf_symbol_index(&mdl_lookup_symbol(group_name)->string));
  record->count = count + 1;
  std::int32_t* members = image.word(sizeof(db_group));
  // Members run from last_index to first_index, whichever is larger. With first 7 and last 0 the
  // step is 1 and the indexes are 0 to 7; with first 0 and last 7 the step is -1 and they are 7 to
  // 0.
  const int step = first >= last ? 1 : -1;
  char name[MDL_MAX_NAME + 64];
  const char* text = array->string.text;
  for (int k = 0, index = last; k < count; ++k, index += step) {
    mdl_yield_step();
    if (row < 0) {
      std::snprintf(name, sizeof name, "%s%0*d", text, array->index_digits, index);
    } else {
      // The names must match the symbols of the single elements exactly, zero padding included:
      // text "m", row 2 with one digit and index 3 with two digits give "m2_03".
      std::snprintf(name, sizeof name, "%s%0*d_%0*d", text, array->row_digits, row, array->index_digits, index);
    }
    members[k] = member_id(name);
  }
  image.write();
}

}  // namespace

// --- The network ---------------------------------------------------------------------------------

void mdl_write_cnf_logic_network() {
  // Both trees start under VCC, that is, unconditionally active. They add to the same symbols, so
  // an assignment in the second tree merges with those of the first.
  mdl_cnf_statement_op(mdl_parse_tree, DB_VCC_ID);
  mdl_cnf_statement_op(mdl_function_tree, DB_VCC_ID);
}

void mdl_cnf_statement_op(mdl_tree* tree, int enable) {
  if (tree == nullptr) return;
  mdl_depth_guard guard(tree);
  if (!guard.ok()) return;
  switch (tree->type) {
    case DESIGN_LIST_OP:
    case STATEMENT_LIST_OP:
    case DEFAULT_LIST_OP:
      statement_list(tree, enable);
      break;
    case BEHAVIOR_DEF_OP:
    case BEHAVIOR_BODY_OP:
      // A behavior starts again from VCC, whatever enable it was reached under.
      mdl_cnf_statement_op(tree->right, DB_VCC_ID);
      break;
    case ASSIGN_OP:
    case TABLE_ASSIGN_OP:
    case DEFAULT_DEF_OP:
      assignment(tree, enable);
      break;
    case CASE_OP:
      mdl_cnf_case_op(tree, enable);
      break;
    case IF_OP:
      if_statement(tree, enable);
      break;
    case IF_BODY_OP:
      mdl_cnf_statement_op(tree->left, enable);
      mdl_cnf_statement_op(tree->right, -enable);
      break;
    case TABLE_OP:
      if (tree->right != nullptr) mdl_cnf_statement_op(tree->right->right, enable);
      break;
    default:
      if (!is_inert(tree->type)) mdl_unexpected_node(tree);
      break;
  }
}

mdl_id_list* mdl_cnf_rgroup_op(mdl_tree* tree) {
  if (tree == nullptr) return nullptr;
  mdl_yield_step();
  mdl_depth_guard guard(tree);
  // When nesting is too deep the caller still gets a list of usable width, so the error does not
  // spread as a null pointer.
  if (!guard.ok()) return repeated(tree->width > 0 ? tree->width : 1, DB_NO_ID, false);
  if (tree->width < 1) {
    mdl_unexpected_node(tree);
    return repeated(1, DB_NO_ID, false);
  }
  return checked_width(tree, mdl_is_chain_link(tree) ? logic_chain(tree) : expression(tree));
}

mdl_symbol_list* mdl_cnf_lgroup_op(mdl_tree* tree) {
  mdl_yield_step();
  if (tree == nullptr || tree->width < 1) {
    mdl_unexpected_node(tree);
    return mdl_alloc_symbol_list(0);
  }
  switch (tree->type) {
    case GROUP_OP:
    case LGROUP_LIST_OP:
      return target_group(tree);
    case NOT_OP: {
      mdl_symbol_list* list = mdl_cnf_lgroup_op(tree->left);
      if (list->count != tree->width) mdl_unexpected_node(tree);
      for (int i = 0; i < list->count; ++i) {
        // Toggling makes a double NOT cancel out. It works because the ST_OP case below clears the
        // flag first, on the way back up; the flag is thus valid only until the symbol is next
        // collected as a target.
        if (list->symbol[i] != nullptr) list->symbol[i]->flags2.inverted ^= 1;
      }
      return list;
    }
    case ST_OP: {
      mdl_symbol* entry = mdl_info(tree);
      mdl_symbol_list* list = mdl_alloc_symbol_list(tree->width);
      for (int i = 0; i < tree->width; ++i) list->symbol[i] = entry;
      if (entry != nullptr) entry->flags2.inverted = 0;
      return list;
    }
    case PLACEHOLDER_OP:
      return mdl_alloc_symbol_list(1);
    default:
      mdl_unexpected_node(tree);
      return mdl_alloc_symbol_list(0);
  }
}

void mdl_do_cnf_assign_op(mdl_tree* node, mdl_symbol_list* targets, mdl_id_list* values, int enable) {
  if (targets == nullptr || values == nullptr || values->count < 1 || targets->count != node->width) {
    mdl_unexpected_node(node);
    return;
  }
  for (int i = 0; i < targets->count; ++i) {
    mdl_yield_step();
    // A value narrower than the target is repeated: two bits a0, a1 on four targets give a0, a1,
    // a0, a1.
    const int v = values->id[i % values->count].cnf_id;
    mdl_symbol* target = targets->symbol[i];
    // An unknown value or a placeholder target leaves the node untouched, its pending condition
    // included.
    if (v == 0 || target == nullptr) continue;
    assign_bit(node, target, v, enable);
  }
}

void mdl_cnf_case_op(mdl_tree* node, int enable) {
  bool others = false;
  for (mdl_tree* list = node->right; list != nullptr; list = list->right) {
    if (list->left != nullptr && list->left->type == OTHERS_OP) others = true;
  }
  // The rest is the condition that no WHEN so far has matched. Without an OTHERS nobody needs it,
  // and starting from GND makes each later AND fold to GND, so no records are spent on it.
  int rest = others ? DB_VCC_ID : DB_GND_ID;
  mdl_id_list* selector = mdl_cnf_rgroup_op(node->left);
  for (mdl_tree* list = node->right; list != nullptr; list = list->right) {
    mdl_yield_step();
    if (list->left != nullptr) rest = mdl_cnf_when_op(list->left, enable, rest, selector);
  }
  mdl_free_id_list(&selector);
}

int mdl_cnf_when_op(mdl_tree* entry, int enable, int rest, mdl_id_list* selector) {
  int condition = DB_GND_ID;
  if (entry->type == OTHERS_OP) {
    // OTHERS takes the rest as it stands at this point, so it excludes the WHEN entries that come
    // before it in the list.
    condition = rest;
  } else if (entry->type == WHEN_OP) {
    for (mdl_tree* choice = entry->left; choice != nullptr; choice = choice->right) {
      mdl_yield_step();
      if (choice->type != CGROUP_LIST_OP) {
        mdl_internal_error();
        continue;
      }
      mdl_id_list* value = mdl_cnf_rgroup_op(choice->left);
      if (selector == nullptr || value == nullptr || value->count != selector->count) {
        mdl_internal_error();
      } else {
        const int m = mdl_do_cnf_logic_comp_op(entry, selector, value);
        // Several choices of one WHEN are joined by OR. Matches 50 and 51 give first 50, as GND
        // drops out, and then a new gate, say 52; the rest goes from VCC to -52.
        condition = or2(condition, m, choice->location);
      }
      mdl_free_id_list(&value);
    }
    rest = and2(rest, -condition, entry->location);
  } else {
    mdl_unexpected_node(entry);
    return rest;
  }
  mdl_cnf_statement_op(entry->right, and2(condition, enable, entry->location));
  return rest;
}

mdl_id_list* mdl_do_cnf_logic_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  int type = 0;
  switch (node->type) {
    case AND_OP: type = DBRT_AND2; break;
    case OR_OP: type = DBRT_OR2; break;
    case XOR_OP: type = DBRT_XOR; break;
    case NAND_OP: type = DBRT_NAND2; break;
    case NOR_OP: type = DBRT_NOR2; break;
    case XNOR_OP: type = DBRT_XNOR; break;
    default:
      mdl_unexpected_node(node);
      return nullptr;
  }
  if (!has_width(left, node, node->width) || !has_width(right, node, node->width)) return nullptr;
  mdl_id_list* result = alloc_ids(node->width);
  // Naming starts after the operands were built. Their own operators start and stop naming too,
  // and would end this one's if they ran in between.
  mdl_cnf_start_naming(node);
  const int chained = node->flags.chained_operand;
  for (int i = 0; i < node->width; ++i) {
    result->id[i].cnf_id =
        mdl_write_cnf_logic_wide_gate(type, left->id[i].cnf_id, right->id[i].cnf_id, node->location, chained);
  }
  mdl_cnf_stop_naming();
  return result;
}

int mdl_do_cnf_logic_comp_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right) {
  const int type = node->type;
  if (left == nullptr || right == nullptr || left->count != right->count ||
      (type != NE_OP && type != EQ_OP && type != TABLE_EQ_OP && type != WHEN_OP)) {
    mdl_internal_error();
    return DB_GND_ID;
  }
  if (type != TABLE_EQ_OP) mdl_cnf_start_naming(node);
  const mdl_location at = node->location;
  // Collects the bits that differ: (NOT a AND b) OR (a AND NOT b) for each pair. Comparing {20,
  // 21} with {VCC, GND} folds bit 0 to -20 and bit 1 to 21, leaving one OR gate. Equality is the
  // complement of that gate. If every pair is skipped as don't care, the difference stays GND and
  // the operands count as equal.
  int difference = DB_GND_ID;
  for (int i = 0; i < left->count; ++i) {
    const int a = left->id[i].cnf_id;
    const int b = right->id[i].cnf_id;
    if (is_dont_care(a) || is_dont_care(b)) continue;
    difference = or2(difference, and2(-a, b, at), at);
    difference = or2(difference, and2(a, -b, at), at);
  }
  mdl_cnf_stop_naming();
  return type == NE_OP ? difference : -difference;
}

void mdl_cnf_start_naming(mdl_tree* node) {
  mdl_cnf_stop_naming();
  mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) return;
  // A result of 1 means that the name was new. A name already taken leaves naming off, so the
  // gates stay unnamed, and the warning is given once per symbol.
  if (mdl_insert_key(entry->string.text) == 1) {
    mdl_create_instname = 1;
    // Must be set before the length check below, which uses the entry for its message and for its
    // reported flag.
    mdl_inst_entry = entry;
    // The first gate's name shows whether the base fits at all; a base
    // that fits is never cut, so the names of two operators stay apart.
    if (!mdl_cnf_gate_name_ok((std::string(entry->string.text) + "~0").c_str(), node->location)) return;
    ge_strncpy(mdl_inst_basename, entry->string.text, sizeof mdl_inst_basename);
  } else if (!entry->flags.instance_warned) {
    entry->flags.instance_warned = 1;
    mdl_locate_msg(node->location, kNameUsedTwice, entry->string.text);
  }
}

void mdl_cnf_stop_naming() {
  mdl_create_instname = 0;
  mdl_gate_count = 0;
  mdl_inst_entry = nullptr;
}

bool mdl_cnf_gate_name_ok(const char* name, mdl_location location) {
  if (std::strlen(name) <= static_cast<std::size_t>(MDL_MAX_GATE_NAME)) return true;
  // Read before mdl_cnf_stop_naming clears it. The flag on the entry limits the message to one per
  // operator, and stopping leaves the operator's remaining gates unnamed.
  mdl_symbol* entry = mdl_inst_entry;
  if (entry == nullptr || !entry->flags.gate_name_reported) {
    if (entry != nullptr) entry->flags.gate_name_reported = 1;
    mdl_locate_msg(location, kGateNameTooLong, entry != nullptr ? entry->string.text : mdl_inst_basename, name,
                   MDL_MAX_GATE_NAME);
  }
  mdl_cnf_stop_naming();
  return false;
}

// --- Hold-state defaults -------------------------------------------------------------------------

void mdl_cnf_defaults() {
  int count = 0;
  mdl_state_list = mdl_alloc_st_ptr_list(DBRT_STATE, &count);
  for (int k = 0; k < count; ++k) {
    mdl_yield_step();
    mdl_symbol* s = mdl_state_list[k];
    const mdl_location at = s->def_location;
    if (s->default_seed == 0) mdl_internal_error();
    const int pending = s->parent != nullptr ? s->parent->pending_condition : DB_NO_ID;
    // The hold term: the state keeps its seed value while no assignment to the machine is active.
    // It is joined to the transitions by OR, or complemented and joined by AND on an active-low
    // state, as in assign_bit.
    int v = and2(s->default_seed, pending, at);
    const bool low = s->flags2.active_low != 0;
    if (low) v = -v;
    if (v < 0) v = mdl_write_cnf_logic(DBRT_NOT, -v, 0, at);
    const int a = s->accumulated_value;
    if (a != 0) v = low ? and2(a, v, at) : or2(a, v, at);
    s->accumulated_value = v;
  }
  delete[] mdl_state_list;
  mdl_state_list = nullptr;
}

// The caller owns the array and frees it with delete[]. It has at least one slot even when nothing
// is found. Array symbols and members of prototypes are left out.
mdl_symbol** mdl_alloc_st_ptr_list(int db_type, int* count) {
  const auto wanted = [db_type](const mdl_symbol* s) {
    return s->db_type == db_type && !s->flags2.is_array && (s->parent == nullptr || !s->parent->flags.prototype);
  };
  std::vector<mdl_symbol*> found;
  mdl_for_each_symbol([&](mdl_symbol* s) {
    if (wanted(s)) found.push_back(s);
  });
  auto** list = new (std::nothrow) mdl_symbol*[found.empty() ? 1 : found.size()];
  if (list == nullptr) mdl_msg(MDL_MSG_OUT_OF_MEMORY);
  std::copy(found.begin(), found.end(), list);
  const int k = static_cast<int>(found.size());
  // Sorting by name makes the order of the gates, and so their record ids, independent of the
  // order of the symbol table.
  ge_sort(reinterpret_cast<void**>(list), k, mdl_st_ptr_compare);
  *count = k;
  return list;
}

// ge_sort passes the elements themselves, not pointers to them as qsort does. Names that differ
// only in case compare as equal.
int mdl_st_ptr_compare(const void* a, const void* b) {
  return strcasecmp(static_cast<const mdl_symbol*>(a)->string.text, static_cast<const mdl_symbol*>(b)->string.text);
}

// --- Groups and tri-state buses ------------------------------------------------------------------

void mdl_write_cnf_groups() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    if (v->flags2.is_array && v->parent == nullptr) mdl_write_single_cnf_group(v);
  }
}

void mdl_write_single_cnf_group(mdl_symbol* symbol) {
  char name[MDL_MAX_NAME + 64];
  // Both rows at -1 mark a one-dimensional array, which gets a single record.
  if (symbol->first_row == -1 && symbol->last_row == -1) {
    mdl_pin_name_of_symbol(name, sizeof name, symbol);
    write_group(symbol, name, -1);
    return;
  }
  const int first = symbol->first_row;
  const int last = symbol->last_row;
  const int step = first >= last ? 1 : -1;
  // The end is tested after the record is written, so both bounds are included, the loop works in
  // either direction and a single row is written once.
  for (int row = last;; row += step) {
    std::snprintf(name, sizeof name, "%s%0*d_[%0*d..%0*d]", symbol->string.text, symbol->row_digits, row,
                  symbol->index_digits, symbol->first_index, symbol->index_digits, symbol->last_index);
    write_group(symbol, name, row);
    if (row == first) break;
  }
}

void mdl_write_cnf_tristates() {
  for (mdl_symbol* v = mdl_first_variable_symbol; v != nullptr; v = v->next_variable) {
    mdl_yield_step();
    if (v->db_type != DBRT_TRI_BUS) continue;
    const int id = mdl_next_cnf_record_id;
    const mdl_id_list* drivers = nullptr;
    for (mdl_symbol* port = v->next_sub_symbol; port != nullptr; port = port->next_sub_symbol) {
      // The bus and its ports share the id of the record about to be written, so a reference to a
      // port leads to the bus.
      port->cnf_id = id;
      if (std::strcmp(port->string.text, "IN") == 0) drivers = port->driver_ids;
    }
    v->cnf_id = id;
    const int count = drivers != nullptr ? drivers->count : 0;
    mdl_cnf_image image(DBRT_TRI_BUS, sizeof(db_tri_bus) + 4 * (static_cast<std::size_t>(count) + 1));
    auto* record = image.as<db_tri_bus>();
    mdl_cnf_node_head(image, v->def_location);
    record->n.instance_name = static_cast<std::uint32_t>(mdl_cnf_symbol_index(&v->string));
    record->bus_width = count + 1;
    std::int32_t* sources = image.word(sizeof(db_tri_bus));
    for (int i = 0; i < count; ++i) sources[i] = drivers->id[i].cnf_id;
    image.write();
  }
}
