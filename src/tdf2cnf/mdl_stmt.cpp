// The statements of a logic section: DEFAULTS, assignments, IF, CASE, truth
// tables, ASSERT and the generate statements.  Each statement's parts are
// measured by the group analyses, widths are recorded in the trees and width
// and usage errors reported; a state assigned to a machine and a CASE on a
// machine are rewritten into the form the netlist writers read.

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kDefaultsNotFirst = 0x451F0027;
constexpr msg_id kSingleBitTargetWide = 0x451F003D;
constexpr msg_id kWidthsDiffer = 0x451F003C;
constexpr msg_id kSingleBitStretchable = 0x451F0023;
constexpr msg_id kNotAMultiple = 0x451F003B;
constexpr msg_id kTableWidth = 0x451F006B;
constexpr msg_id kMachineNeedsState = 0x451F004F;
constexpr msg_id kNotAState = 0x451F005F;
constexpr msg_id kMachinePortNeedsMachine = 0x451F0054;
constexpr msg_id kConditionWidth = 0x451F005A;
constexpr msg_id kChoiceWidth = 0x451F0020;
constexpr msg_id kGroupAsState = 0x451F003A;
constexpr msg_id kConstantAsState = 0x451F0025;

// A null entry matches no type, so callers can pass the result of mdl_info directly.
bool has_type(const mdl_symbol* entry, std::initializer_list<int> types) {
  if (entry == nullptr) return false;
  for (int t : types) {
    if (entry->db_type == t) return true;
  }
  return false;
}

bool is_machine(const mdl_symbol* entry) {
  return has_type(entry, {DBRT_MACHINE, DBRT_MACHINE_REF, DBRT_MACHINE_OPORT});
}

// Keeps recorded widths at one or more: a selector measured as 0 gives its WHEN nodes width 1.
int positive_or_one(int width) { return width > 0 ? width : 1; }

// An unknown state of a machine is reported once: it becomes a state.
void report_not_a_state(mdl_tree* at, mdl_symbol* state, const mdl_symbol* machine) {
  mdl_locate_msg(at->location, kNotAState, state->string.text, machine->string.text);
  // Only an undefined entry without a type is changed. A name that already has another type keeps
  // it, and is reported at each use.
  if (!state->flags.defined && state->db_type == 0) state->db_type = DBRT_STATE;
}

void bind_state(mdl_tree* node, mdl_symbol* state) {
  node->type = ST_OP;
  mdl_set_info(node, state);
}

// ss = s1: the machine is driven by assigning VCC to the state.
void assign_state(mdl_tree* assignment, mdl_symbol* machine) {
  mdl_tree* target = assignment->left;
  mdl_tree* value = assignment->right;
  // Only a name can be a state; a constant or an expression is reported and the assignment stays
  // as written.
  if (value->type != IDENTIFIER_OP && value->type != ST_OP) {
    mdl_locate_msg(target->location, kMachineNeedsState, machine->string.text);
    return;
  }
  // For a DBRT_MACHINE the lookup can add a "~": with a defined output busy, the state busy is
  // looked up as busy~.
  mdl_symbol* state = mdl_lookup_sub_symbol(machine, mdl_text_of(value));
  if (state->db_type != DBRT_STATE) {
    report_not_a_state(value, state, machine);
    return;
  }
  // The two nodes trade roles: ss = s1 becomes s1 = VCC. The state's name had to be read from the
  // value node before that node turns into VCC.
  bind_state(target, state);
  value->type = VCC_OP;
  mdl_set_info(value, nullptr);
  assignment->width = target->width = value->width = 1;
  state->flags.assigned = 1;
}

// A machine port may only be assigned a machine.
bool machine_port_takes(const mdl_tree* value, const mdl_symbol* target) {
  if (!has_type(target, {DBRT_MACHINE_REF, DBRT_MACHINE_IPORT, DBRT_MACHINE_OUTPUT})) return true;
  const mdl_symbol* source = mdl_info(value);
  // Values without a symbol, operator instances and function calls are let through here; a plain
  // name must belong to one of the machine types below.
  if (source == nullptr || source->operator_instance == 1 || value->type == FUNC_OP) return true;
  return has_type(source, {DBRT_MACHINE, DBRT_MACHINE_REF, DBRT_MACHINE_OPORT, DBRT_MACHINE_INPUT});
}

// The width of an assignment's value, measured and then expanded.
int value_width(mdl_tree* value, int target_width, int machine_port, bool* stretchable) {
  // The first pass measures with width 0. A negative result marks a value that can stretch, its
  // magnitude being the measured width.
  int r = mdl_rgroup_recurse(value, 0, 1, machine_port);
  *stretchable = r < 0;
  if (r < 0) r = -r;
  // A stretchable or unsized value grows to the target: -4 against 8 gives 8, while -8 against 4
  // stays 8. A fixed 4 stays 4 even for a target of 8, and the width check decides whether that
  // fits.
  const int w = (r == 0 || *stretchable) ? (r > target_width ? r : target_width) : r;
  return mdl_rgroup_recurse(value, w, 1, machine_port);
}

// A one-bit value fits a target of any width, and a target of width 0 is not compared. Otherwise a
// truth table needs equal widths, while an assignment only needs the target to be a multiple of
// the value: 8 from 4 passes, 8 from 3 and 4 from 8 are reported. A value of width 0 divides by 1,
// which avoids a division by zero and reports nothing.
void check_assignment_widths(mdl_tree* a, int lw, int vw, bool stretchable) {
  const bool table = a->type == TABLE_ASSIGN_OP;
  if (lw == 1 && stretchable && !table) {
    mdl_locate_msg(a->location, kSingleBitStretchable);
  } else if (lw == 1 && vw > 1) {
    mdl_locate_msg(table ? a->right->location : a->location, kSingleBitTargetWide);
  } else if (vw != 1 && lw != 0 && lw != vw) {
    if (table) {
      mdl_locate_msg(a->right->location, kTableWidth, lw, vw);
    } else if (lw % (vw == 0 ? 1 : vw) != 0) {
      mdl_locate_msg(a->location, kNotAMultiple, lw, vw);
    }
  }
}

// Takes the list node as well as the statement because mdl_ifgen_op works on the node that holds
// the statement.
void analyse_statement(mdl_tree* list, mdl_tree* statement) {
  switch (statement->type) {
    case ASSIGN_OP:
    case TABLE_ASSIGN_OP:
      mdl_assign_op(statement);
      break;
    case IF_OP:
      mdl_if_op(statement);
      break;
    case CASE_OP:
      mdl_case_op(statement);
      break;
    case TABLE_OP:
      mdl_table_op(statement);
      break;
    case ASSERT_STATEMENT_OP:
      mdl_assert_statement_op(statement);
      break;
    case DEFAULT_LIST_OP:
      // The counter is raised before each statement is analysed, nested lists included, so it is 1
      // only for the first one. A DEFAULTS inside an IF sees at least 2 and is reported.
      if (mdl_number_of_statement_list_op == 1) {
        mdl_default_list_op(statement);
      } else {
        mdl_locate_msg(statement->location, kDefaultsNotFirst);
      }
      break;
    case IFGEN_OP:
      mdl_ifgen_op(list);
      break;
    case NO_OPERATION_OP:
      break;
    default:
      mdl_unexpected_node(statement);
      break;
  }
}

}  // namespace

// A null list is an empty one and does nothing, which lets callers pass an absent branch. A
// malformed node ends the walk, leaving the statements after it unanalysed.
void mdl_statement_list_op(mdl_tree* list) {
  mdl_tree* node = list;
  while (node != nullptr) {
    mdl_yield_step();
    if (node->type != STATEMENT_LIST_OP || node->left == nullptr) {
      mdl_unexpected_node(node);
      return;
    }
    ++mdl_number_of_statement_list_op;
    if (node->left->type == FORGEN_OP) {
      // The successor is read before mdl_forgen_op gets the node, so the walk goes on with the
      // statement that followed the FORGEN, whatever the call does to the links.
      mdl_tree* next = node->right;
      mdl_forgen_op(node);
      node = next;
      continue;
    }
    analyse_statement(node, node->left);
    // Read after the analysis, so a link changed by mdl_ifgen_op is the one followed.
    node = node->right;
  }
}

void mdl_default_list_op(mdl_tree* list) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->left == nullptr || node->left->type != DEFAULT_DEF_OP) {
      mdl_unexpected_node(node);
      return;
    }
    mdl_default_def_op(node->left);
  }
}

// Stricter than an assignment: apart from a one-bit default, which fits a target of any width, the
// widths must be equal. A default of 4 bits for 8 is reported although 8 is a multiple of 4.
void mdl_default_def_op(mdl_tree* def) {
  if (def->left == nullptr || def->right == nullptr) {
    mdl_unexpected_node(def);
    return;
  }
  const int lw = mdl_lgroup_op(def->left);
  const int cw = mdl_cgroup_op(def->right, lw);
  if (lw == 1 && cw > 1) {
    mdl_locate_msg(def->location, kSingleBitTargetWide);
  } else if (cw != 1 && lw != 0 && lw != cw) {
    mdl_locate_msg(def->location, kWidthsDiffer, lw, cw);
  }
  // The larger width is recorded even after a mismatch was reported.
  def->width = lw > cw ? lw : cw;
}

void mdl_assign_op(mdl_tree* assignment) {
  mdl_tree* target = assignment->left;
  mdl_tree* value = assignment->right;
  if (target == nullptr || value == nullptr) {
    mdl_unexpected_node(assignment);
    return;
  }
  mdl_symbol* entry = mdl_info(target);
  // Machines are handled before any measuring, since assign_state rewrites both operands and sets
  // their widths itself.
  if (has_type(entry, {DBRT_MACHINE})) {
    assign_state(assignment, entry);
    return;
  }
  if (!machine_port_takes(value, entry)) {
    mdl_locate_msg(target->location, kMachinePortNeedsMachine, entry->string.text);
    return;
  }
  const int lw = mdl_lgroup_op(target);
  int vw = 0;
  bool stretchable = false;
  if (assignment->type == TABLE_ASSIGN_OP) {
    // The value of a table assignment is measured as a constant against the target's width. It
    // never counts as stretchable, so its width must match.
    vw = mdl_cgroup_op(value, lw);
  } else {
    const int machine_port = has_type(mdl_info(target), {DBRT_MACHINE_OUTPUT, DBRT_MACHINE_IPORT}) ? 1 : 0;
    vw = value_width(value, lw, machine_port, &stretchable);
  }
  check_assignment_widths(assignment, lw, vw, stretchable);
  assignment->width = lw > vw ? lw : vw;
}

void mdl_if_op(mdl_tree* tree) {
  if (tree->left == nullptr || tree->right == nullptr) {
    mdl_unexpected_node(tree);
    return;
  }
  const int cw = mdl_rgroup_op(tree->left, 0);
  // A width of 0 is reported too. The body is still analysed, so errors inside it appear in the
  // same run.
  if (cw != 1) mdl_locate_msg(tree->left->location, kConditionWidth);
  tree->width = cw;
  mdl_if_body_op(tree->right);
}

// Either branch may be null, which mdl_statement_list_op takes as an empty list.
void mdl_if_body_op(mdl_tree* body) {
  if (body->type != IF_BODY_OP) {
    mdl_unexpected_node(body);
    return;
  }
  mdl_statement_list_op(body->left);
  mdl_statement_list_op(body->right);
}

void mdl_case_op(mdl_tree* tree) {
  mdl_tree* selector = tree->left;
  if (selector == nullptr || tree->right == nullptr) {
    mdl_unexpected_node(tree);
    return;
  }
  mdl_symbol* machine = mdl_info(selector);
  int width = 1;
  if (is_machine(machine)) {
    // The selector becomes VCC, matching choices that are bound to states. The local pointer keeps
    // the machine, because the selector no longer names it and the WHEN choices still have to be
    // looked up under it.
    machine->flags.referenced = 1;
    selector->type = VCC_OP;
    mdl_set_info(selector, nullptr);
  } else {
    // Drops the symbol of an ordinary selector: further down, a non-null machine means that the
    // choices are states.
    machine = nullptr;
    width = mdl_rgroup_op(selector, 0);
  }
  mdl_when_list_op(tree->right, width, machine);
  selector->width = width;
}

void mdl_when_list_op(mdl_tree* list, int width, mdl_symbol* machine) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    if (item != nullptr && item->type == WHEN_OP) {
      mdl_when_op(item, width, machine);
    } else if (item != nullptr && item->type == OTHERS_OP) {
      // OTHERS is accepted at any position in the list; its place is not checked here.
      mdl_others_op(item);
    } else {
      mdl_unexpected_node(node);
      return;
    }
    node->width = positive_or_one(width);
  }
}

void mdl_when_op(mdl_tree* when, int width, mdl_symbol* machine) {
  // The choices are handled before the statements, as states of the machine or as constants of the
  // selector's width.
  if (machine != nullptr) {
    mdl_sgroup_list_op(when->left, machine);
  } else {
    mdl_cgroup_list_op(when->left, width);
  }
  mdl_statement_list_op(when->right);
  when->width = positive_or_one(width);
}

void mdl_others_op(mdl_tree* others) { mdl_statement_list_op(others->right); }

void mdl_cgroup_list_op(mdl_tree* choices, int width) {
  if (choices == nullptr) {
    mdl_internal_error();
    return;
  }
  for (mdl_tree* node = choices; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->left == nullptr) {
      mdl_unexpected_node(node);
      return;
    }
    const int cw = mdl_cgroup_op(node->left, width);
    // The match must be exact, with no exception for one bit: a choice measured as 2 under a
    // selector of 3 is reported. The remaining choices are still checked.
    if (cw != width) mdl_locate_msg(node->left->location, kChoiceWidth);
    node->width = positive_or_one(width);
  }
}

// Unlike the constant choices, a null list or an empty item is passed over without a message.
void mdl_sgroup_list_op(mdl_tree* choices, mdl_symbol* machine) {
  for (mdl_tree* node = choices; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->left != nullptr) mdl_sgroup_op(node->left, machine);
    node->width = 1;
  }
}

void mdl_sgroup_op(mdl_tree* choice, mdl_symbol* machine) {
  switch (choice->type) {
    case GROUP_OP:
      // Groups and constants are only reported; the node keeps its type and is not bound to a
      // state.
      mdl_locate_msg(choice->location, kGroupAsState);
      break;
    case GND_OP:
    case VCC_OP:
    case BASED_NUMBER_OP:
    case NUMBER_OP:
      mdl_locate_msg(choice->location, kConstantAsState);
      break;
    case IDENTIFIER_OP:
    case ST_OP: {
      mdl_symbol* state = mdl_lookup_sub_symbol(machine, mdl_text_of(choice));
      // The states of a machine declared elsewhere are not known in advance, so the first WHEN
      // that names one declares it. It then has the type DBRT_STATE_REF and passes the test below
      // like a declared state. A name that is already defined keeps its type.
      if (!state->flags.defined && has_type(machine, {DBRT_MACHINE_REF, DBRT_MACHINE_OPORT})) {
        state->flags.defined = 1;
        state->db_type = DBRT_STATE_REF;
        state->def_location = choice->location;
        state->flags.referenced = 1;
        state->flags.source_checked = 1;
        mdl_link_in_variable(state);
      }
      if (has_type(state, {DBRT_STATE, DBRT_STATE_REF})) {
        bind_state(choice, state);
      } else {
        report_not_a_state(choice, state, machine);
      }
      // Set after an error as well, so a choice given by name has width 1 either way.
      choice->width = 1;
      break;
    }
    default:
      mdl_unexpected_node(choice);
      break;
  }
}
