// Value groups: the width in bits of every value of the logic section,
// worked out in two passes.  The measuring pass (target 0) records each
// node's own width, negative where it may still grow; the expanding pass
// widens single bits and stretchable numbers to their context, reports
// width mismatches and misused names, turns names into symbol references
// and, when arithmetic is built from library modules, attaches them.
//
// A GROUP_OP and the groups nested in it are walked with a stack of their
// own, so that the long right-nested groups of expanded arrays cost no
// recursion; operators recurse, under the depth guard.

#include <cstdlib>
#include <string>
#include <strings.h>

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNotAValue = 0x451F001D;
constexpr msg_id kWidthsDiffer = 0x451F003C;
constexpr msg_id kTableWidth = 0x451F006B;
constexpr msg_id kMagnitudeSingleBit = 0x451F0068;
constexpr msg_id kArithmeticSingleBit = 0x451F0067;
constexpr msg_id kDontCaresInOperator = 0x451F0007;
constexpr msg_id kDontCaresInMagnitude = 0x571F007B;
constexpr msg_id kOneWidened = 0x571F007C;
constexpr msg_id kPortNotExpanded = 0x451F0015;
constexpr msg_id kWholeArray = 0x571F0081;
constexpr msg_id kMachineAsValue = 0x451F0041;
constexpr msg_id kUndefined = 0x451F006F;
constexpr msg_id kInputPortAsValue = 0x451F0049;
constexpr msg_id kFunctionAsValue = 0x451F004B;
constexpr msg_id kInstanceWithoutPort = 0x451F0050;

constexpr int kOutputStub = -1;
// Counts the separators as well as the names.
constexpr std::size_t kPortListLength = 80;

int magnitude(int w) { return w < 0 ? -w : w; }
int larger(int a, int b) { return a > b ? a : b; }

// These operators yield one bit but compare wider operands. Between the passes their width field
// holds the operands' width, so enter_node and finish_node must treat them apart from other nodes.
bool is_comparison(int type) {
  return type == NE_OP || type == EQ_OP || type == GE_OP || type == GT_OP || type == LT_OP || type == LE_OP ||
         type == TABLE_EQ_OP;
}

bool is_one(const mdl_tree* node) {
  return node->type == BASED_NUMBER_OP && strcasecmp(mdl_text_of(node), "B\"1\"") == 0;
}

// Only reports; the caller goes on with the width it has.
void check_positive(int width, const char* condition) {
  if (width < 1) mdl_check_failed(condition);
}

void report_dont_cares(const mdl_tree* operand, msg_id id) {
  if (operand != nullptr && operand->flags.has_dont_cares) mdl_locate_msg(operand->location, id, mdl_text_of(operand));
}

// The clock step and the target a node is passed at: negative counts as 0,
// and the expanding pass raises it to the node's recorded width.
int enter_node(mdl_tree* node, int target) {
  // A target of 0 means the measuring pass and must stay 0, hence the test below. In the expanding
  // pass a node recorded as -4 and passed at 1 is entered at 4. A comparison is not raised,
  // because its recorded width is that of its operands and not of its result.
  if (!mdl_supress_clk) mdl_advance_clock();
  if (target < 0) target = 0;
  if (target != 0 && !is_comparison(node->type)) target = larger(target, magnitude(node->width));
  return target;
}

// --- Groups ----------------------------------------------------------------------------------

// One pass over a GROUP_OP (already entered at target): the last element
// at its own width, the earlier ones at what it leaves.
int group_pass(mdl_tree* top, int target, int machine_port) {
  const bool measuring = target == 0;
  // One GROUP_OP in progress. The right side is finished before the left is started, because the
  // left side's target depends on the right side's width.
  struct Frame {
    mdl_tree* node;
    int target;
    int stage;  // 0: right next, 1: left next, 2: both done
    int right;
    int left;
  };
  std::vector<Frame> stack{{top, target, 0, 0, 0}};
  int result = 0;
  // Hands a finished width to the group waiting for it, now on top of the stack, or makes it the
  // final result when no group is left. The stage tells which side was being waited for.
  auto deliver = [&](int w) {
    if (stack.empty()) {
      result = w;
    } else if (stack.back().stage == 0) {
      stack.back().right = w;
      stack.back().stage = 1;
    } else {
      stack.back().left = w;
      stack.back().stage = 2;
    }
  };
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.stage == 2) {
      int w = 0;
      if (measuring) {
        // Only the leftmost element can take up extra bits, so only the sign of the left side
        // survives: -2 and 4 give -6, while 4 and -2 give a fixed 6.
        w = magnitude(f.left) + magnitude(f.right);
        if (f.left < 0) w = -w;
      } else {
        check_positive(f.left, "left_width > 0");
        w = f.left + f.right;
      }
      f.node->width = w;
      stack.pop_back();
      deliver(w);
      continue;
    }
    if (f.stage == 1 && !measuring) check_positive(f.right, "right_width > 0");
    mdl_tree* child = f.stage == 0 ? f.node->right : f.node->left;
    // In the expanding pass the right side is passed at 1, which enter_node raises to its recorded
    // width, and the left side gets the rest: at target 8 with a right side of 3, the left is
    // passed at 5.
    const int child_target = measuring ? 0 : f.stage == 0 ? 1 : f.target - f.right;
    if (child == nullptr) {
      // A missing element is reported and counted as one bit, so that the walk can finish.
      mdl_unexpected_node(f.node);
      deliver(1);
    } else if (child->type == GROUP_OP) {
      // Nested groups do not pass through mdl_rgroup_recurse, so enter_node is called here. The
      // push may move the frames, which makes f invalid; nothing after this may use it in the same
      // round.
      stack.push_back({child, enter_node(child, child_target), 0, 0, 0});
    } else {
      // The expand flag is 0, so a single bit in a group stays one bit wide instead of filling the
      // target.
      deliver(mdl_rgroup_recurse(child, child_target, 0, machine_port));
    }
  }
  return result;
}

// --- Operators -------------------------------------------------------------------------------

int not_a_value(mdl_tree* node) {
  // The flag that limits the message to one lives on the node's entry, so a node without an entry
  // is given one of its own. Both passes come through here, and the second finds the flag set.
  mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) {
    entry = mdl_make_unique_symbol();
    mdl_set_info(node, entry);
  }
  if (!entry->flags.operator_reported) {
    entry->flags.operator_reported = 1;
    mdl_locate_msg(node->location, kNotAValue, mdl_string_of_type(node->type));
  }
  node->width = 1;
  return 1;
}

// The result is one bit in both passes. In the measuring pass the width field takes the larger
// operand width, which the expanding pass reads back as the operands' target before setting the
// field to 1.
int equality(mdl_tree* node, int target, int machine_port) {
  const bool table = node->type == TABLE_EQ_OP;
  if (target == 0) {
    // Dotted names are expanded first, so that the state machine test below sees what they stand
    // for.
    if (node->left != nullptr && node->left->type == DOT_OP) mdl_expand_dot_op_ok(node->left);
    if (node->right != nullptr && node->right->type == DOT_OP) mdl_expand_dot_op_ok(node->right);
    // When this test accepts the comparison, the operands are not measured. The expanding pass
    // asks again and leaves them alone in the same way.
    if (mdl_check_state_machine_compare(node)) {
      node->width = 1;
      return 1;
    }
    const int l = mdl_rgroup_recurse(node->left, 0, 1, machine_port);
    const int r = table ? mdl_cgroup_op(node->right, 0) : mdl_rgroup_recurse(node->right, 0, 1, machine_port);
    node->width = larger(magnitude(l), magnitude(r));
    return 1;
  }
  if (!mdl_check_state_machine_compare(node)) {
    const int t = node->width;
    const int l = mdl_rgroup_recurse(node->left, t, 1, machine_port);
    const int r = table ? mdl_cgroup_op(node->right, t) : mdl_rgroup_recurse(node->right, t, 1, machine_port);
    // Operands of one bit are exempt. With t = 4, a group of three names stays at 3 and is
    // reported against a group of four, while a number that is not binary has already grown to 4.
    if (l >= 2 && r >= 2 && l != r) {
      if (table) {
        mdl_locate_msg(node->right->location, kTableWidth, l, r);
      } else {
        mdl_locate_msg(node->location, kWidthsDiffer, l, r);
      }
    }
    // Table comparisons never get a library module.
    if (mdl_use_lpm && !table) mdl_insert_lpm_comp_sym(node);
  }
  node->width = 1;
  return 1;
}

// Uses the width field as equality does: the operands' width after measuring, 1 after expanding.
int magnitude_comparison(mdl_tree* node, int target, int machine_port) {
  if (target == 0) {
    const int l = mdl_rgroup_recurse(node->left, 0, 1, machine_port);
    const int r = mdl_rgroup_recurse(node->right, 0, 1, machine_port);
    node->width = larger(magnitude(l), magnitude(r));
    return 1;
  }
  const int t = node->width;
  const int l = mdl_rgroup_recurse(node->left, t, 1, machine_port);
  const int r = mdl_rgroup_recurse(node->right, t, 1, machine_port);
  check_positive(l < r ? l : r, "width > 0");
  // A single bit beside a wider operand was already widened to t by the expand flag. A width of 1
  // therefore remains only where t is 1, that is, where neither operand is wider than one bit.
  if (l == 1 || r == 1) {
    mdl_locate_msg(node->location, kMagnitudeSingleBit);
  } else if (l != r) {
    mdl_locate_msg(node->location, kWidthsDiffer, l, r);
  }
  report_dont_cares(node->left, kDontCaresInMagnitude);
  report_dont_cares(node->right, kDontCaresInMagnitude);
  if (mdl_use_lpm) mdl_insert_lpm_comp_sym(node);
  node->width = 1;
  return 1;
}

// The expand flag a logic operator passes to its operands.
int operand_expand(const mdl_tree* node, int target, int expand) {
  // In the expanding pass an operator that measured more than one bit widens its single-bit
  // operands even if it was itself passed with expand 0. So a & (b,c,d) as a group element still
  // spreads a over three bits. The measured width must be read before logic_result overwrites it.
  return target != 0 && (node->width < 0 || node->width > 1) ? 1 : expand;
}

// A logic operator's width from its operands' widths.
int logic_result(mdl_tree* node, int target, int l, int r) {
  if (target == 0) {
    int w = larger(magnitude(l), magnitude(r));
    // The result may still grow if both operands can, or if one can and the other is a single bit
    // that follows along. -3 with 1 gives -3, whereas -3 with 4 gives 4, because the second
    // operand fixes the width.
    if ((l < 0 && r < 0) || (l < 0 && r == 1) || (r < 0 && l == 1)) w = -w;
    node->width = w;
    return w;
  }
  check_positive(l < r ? l : r, "width > 0");
  // A single bit fits any width, so only two wider operands can disagree. After a report the
  // larger width is carried on: 3 and 4 continue as 4.
  if (l >= 2 && r >= 2 && l != r) mdl_locate_msg(node->location, kWidthsDiffer, l, r);
  const int w = larger(l, r);
  node->width = w;
  report_dont_cares(node->left, kDontCaresInOperator);
  report_dont_cares(node->right, kDontCaresInOperator);
  return w;
}

int logic_operator(mdl_tree* node, int target, int expand, int machine_port) {
  expand = operand_expand(node, target, expand);
  const int l = mdl_rgroup_recurse(node->left, target, expand, machine_port);
  const int r = mdl_rgroup_recurse(node->right, target, expand, machine_port);
  return logic_result(node, target, l, r);
}

// Operands are passed with expand 0, unlike those of a logic operator or a comparison. A single
// bit thus stays at 1 and is reported below instead of being spread over the other operand's
// width.
int arithmetic(mdl_tree* node, int target, int machine_port) {
  if (target == 0) {
    const int l = mdl_rgroup_recurse(node->left, 0, 0, machine_port);
    const int r = mdl_rgroup_recurse(node->right, 0, 0, machine_port);
    const int w = larger(magnitude(l), magnitude(r));
    return l < 0 && r < 0 ? -w : w;
  }
  const int l = mdl_rgroup_recurse(node->left, target, 0, machine_port);
  const int r = mdl_rgroup_recurse(node->right, target, 0, machine_port);
  check_positive(l < r ? l : r, "width > 0");
  const int w = larger(l, r);
  if (l == 1 || r == 1) {
    mdl_locate_msg(node->location, kArithmeticSingleBit);
  } else if (l != r) {
    mdl_locate_msg(node->location, kWidthsDiffer, l, r);
  }
  report_dont_cares(node->left, kDontCaresInOperator);
  report_dont_cares(node->right, kDontCaresInOperator);
  node->width = w;
  // The module is attached after node->width has been set to the final width.
  if (mdl_use_lpm) mdl_insert_lpm_add_sym(node);
  return w;
}

int not_operator(mdl_tree* node, int target, int expand, int machine_port) {
  const int w = mdl_rgroup_recurse(node->left, target, expand, machine_port);
  if (target != 0) {
    check_positive(w, "width > 0");
    // The mark moves up together with the operand's entry, so that an enclosing operator that
    // rejects don't-cares can quote the constant's text from this node.
    if (node->left->flags.has_dont_cares) {
      node->flags.has_dont_cares = 1;
      mdl_set_info(node, mdl_info(node->left));
    }
  }
  node->width = w;
  return w;
}

int unary_sign(mdl_tree* node, int target, int machine_port) {
  // With expand 0 a single bit keeps its width of 1, which is what the report below looks for.
  const int w = mdl_rgroup_recurse(node->left, target, 0, machine_port);
  if (target != 0) {
    check_positive(w, "width > 0");
    if (w == 1) mdl_locate_msg(node->location, kArithmeticSingleBit);
  }
  node->width = w;
  return w;
}

int dotted_name(mdl_tree* node, int target, int expand, int machine_port) {
  // The measuring pass has already expanded the name or reported it, so a dotted name still
  // present now counts as one bit without a second message.
  if (target != 0) return 1;
  if (mdl_expand_dot_op_ok(node)) return mdl_rgroup_recurse(node, target, expand, machine_port);
  mdl_locate_msg(node->location, kPortNotExpanded);
  return 1;
}

// A constant that fails its check is replaced by 0, so the text read below exists. A binary
// constant has a fixed width; any other stretches. One of width 3 measures as -3 and becomes 8 at
// target 8, while a binary one of width 3 gives 3 both times. A constant wider than the target
// keeps its own width.
int number(mdl_tree* node, int target) {
  if (mdl_info(node) == nullptr || !mdl_constant_is_ok(node, false)) mdl_set_info(node, mdl_lookup_symbol("0"));
  const char* text = mdl_text_of(node);
  if (mdl_constant_has_dcares(text)) node->flags.has_dont_cares = 1;
  int w = mdl_constant_width(text);
  const bool binary = text[0] == 'B' || text[0] == 'b';
  if (w < target && !binary) w = target;
  if (!binary && target == 0) w = -w;
  return w;
}

int dispatch(mdl_tree* node, int target, int expand, int machine_port) {
  switch (node->type) {
    case GROUP_OP:
      return group_pass(node, target, machine_port);
    case ARRAY_OP:
      mdl_expand_array_op(nullptr, node, 1);
      // The expansion rewrites the node in place. If it is still an ARRAY_OP, there is nothing to
      // walk, and one bit is assumed; recursing would only come back here.
      if (node->type == ARRAY_OP) return 1;
      return mdl_rgroup_recurse(node, target, expand, 0);
    case COND_OP:
    case MULT_OP:
    case DIV_OP:
    case LOG2_OP:
    case POWER_OP:
    case MOD_OP:
      return not_a_value(node);
    case NE_OP:
    case EQ_OP:
    case TABLE_EQ_OP:
      return equality(node, target, machine_port);
    case GE_OP:
    case GT_OP:
    case LT_OP:
    case LE_OP:
      return magnitude_comparison(node, target, machine_port);
    case AND_OP:
    case OR_OP:
    case XOR_OP:
    case NAND_OP:
    case NOR_OP:
    case XNOR_OP:
      return logic_operator(node, target, expand, machine_port);
    case PLUS_OP:
    case MINUS_OP:
      return arithmetic(node, target, machine_port);
    case NOT_OP:
      return not_operator(node, target, expand, machine_port);
    case UNARY_MINUS_OP:
    case UNARY_PLUS_OP:
      return unary_sign(node, target, machine_port);
    case DOT_OP:
      return node->width = dotted_name(node, target, expand, machine_port);
    case FUNC_OP:
      return node->width = mdl_func_op(node, target, expand);
    case GND_OP:
    case VCC_OP:
    case PLACEHOLDER_OP:
      // One bit in either pass. Where the context asks for more, finish_node widens it.
      return node->width = 1;
    case BASED_NUMBER_OP:
    case NUMBER_OP:
      return node->width = number(node, target);
    case IDENTIFIER_OP:
    case ST_OP:
      return node->width = mdl_id_rgroup_recurse(node, target, expand, machine_port);
    default:
      mdl_unexpected_node(node);
      return 1;
  }
}

// --- Names -----------------------------------------------------------------------------------

// The names of an instance's output ports for a message, cut with ", ..."
// past 80 characters.
std::string output_port_list(const mdl_symbol* instance) {
  std::string list;
  std::size_t length = 0;
  bool first = true;
  for (const mdl_symbol* port = instance->next_sub_symbol; port != nullptr; port = port->next_sub_symbol) {
    const int t = port->db_type;
    if (t != DBRT_IOPORT && t != DBRT_OPORT && t != DBRT_STATE_BIT && t != DBRT_MACHINE_OPORT) continue;
    // length also counts a piece that did not fit, so it stays past the limit and ends the list.
    // At 75 characters a piece of 8 brings it to 83: the dots are added once, and the remaining
    // ports are skipped.
    if (length >= kPortListLength) continue;
    const std::string piece = (first ? "" : ", ") + std::string(port->string.text);
    first = false;
    length += piece.size();
    list += length <= kPortListLength ? piece : ", ...";
  }
  return list;
}

// A defined name that may not be read as it is: a tri-state node or a
// primitive is read at its output, anything else is reported once.
void read_through_output(mdl_tree* node, mdl_symbol* name) {
  const int type = name->db_type;
  if (name->flags.prototype) {
    // A prototype is no signal, a primitive's no more than a function's.
    name->flags.source_checked = 1;
    mdl_locate_msg(node->location, kFunctionAsValue, name->string.text);
    return;
  }
  // This redirection and the next leave source_checked clear, so every later reference to the same
  // name is redirected as well. The reporting branches set it, which keeps the caller from coming
  // here again for that name.
  if (type == DBRT_TRI_BUS) {
    mdl_set_info(node, mdl_lookup_sub_symbol(name, "OUT"));
    return;
  }
  if (mdl_is_a_primitive(type) || type == DBRT_RAM_SLICE) {
    const char* output = db_stub_name(type, kOutputStub);
    // The output's name depends on the type; where the database names none, OUT is used.
    mdl_set_info(node, mdl_lookup_sub_symbol(name, output != nullptr ? output : "OUT"));
    return;
  }
  name->flags.source_checked = 1;
  if (type == DBRT_IPORT || type == DBRT_MACHINE_IPORT) {
    mdl_locate_msg(node->location, kInputPortAsValue, name->parent != nullptr ? name->parent->string.text : "",
                   name->string.text);
  } else if (type == DBRT_SUB_NET) {
    mdl_locate_msg(node->location, kInstanceWithoutPort, name->string.text, output_port_list(name).c_str());
  } else {
    mdl_locate_msg(node->location, kNotAValue, name->string.text);
  }
}

void mark_referenced(const mdl_tree* node) {
  // The entry is read afresh, since resolving the name may have replaced it with an output port.
  // The port's parent is marked too, so that the instance or primitive counts as used.
  mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) return;
  entry->flags.referenced = 1;
  if (entry->parent != nullptr) entry->parent->flags.referenced = 1;
}

// What every node's walk ends with: a single bit widened to its context.
int finish_node(mdl_tree* node, int target, int expand, int w) {
  // Only a width of exactly 1 is widened. In the measuring pass the target is 0 and w stays 1.
  if (w == 1 && expand) {
    if (target >= 2 && is_one(node)) mdl_locate_msg(node->location, kOneWidened);
    w = larger(w, target);
    // A measured comparison returns 1 while its width field holds the operands' width. Storing 1
    // here would lose the target that the expanding pass needs.
    if (!(target == 0 && is_comparison(node->type))) node->width = w;
  }
  return w;
}

// A chain of one logic operator written without parentheses (a # b # c),
// which the parser nests to the left, walked down its spine and back up
// without recursion: each link as mdl_rgroup_recurse would, so that only
// real nesting counts against the depth guard.
int logic_chain(mdl_tree* top, int width, int expand, int machine_port) {
  // What the way back up needs for one operator, noted on the way down. In a # b # c the spine
  // holds the outer operator first and the one joining a and b last.
  struct Link {
    mdl_tree* node;
    int target;
    int expand;          // the link's own flag
    int operand_expand;  // the flag it passes to its operands
  };
  std::vector<Link> spine;
  mdl_tree* node = top;
  for (;;) {
    const int target = enter_node(node, width);
    // Each link is entered at its parent's target and with the flag its parent gives to operands,
    // just as if it had been reached by recursion. The flags are computed now because the widths
    // they depend on are overwritten on the way up.
    spine.push_back({node, target, expand, operand_expand(node, target, expand)});
    width = target;
    expand = spine.back().operand_expand;
    if (!mdl_is_chain_link(node)) break;
    node = node->left;
  }
  // The bottom link is an operator whose left operand is no link.
  const Link& bottom = spine.back();
  int w = mdl_rgroup_recurse(bottom.node->left, bottom.target, bottom.operand_expand, machine_port);
  // From the innermost link outwards, w is the width of everything to the left. For a # b # c it
  // starts as that of a, is combined with b, and the result is combined with c.
  for (auto link = spine.rbegin(); link != spine.rend(); ++link) {
    const int r = mdl_rgroup_recurse(link->node->right, link->target, link->operand_expand, machine_port);
    w = finish_node(link->node, link->target, link->expand, logic_result(link->node, link->target, w, r));
  }
  return w;
}

}  // namespace

// Runs both passes over one value and returns its final width, which is positive unless a check
// failed. The sign of the measured width only says that it could grow; with no wider context to
// fill, -3 is expanded at 3.
int mdl_rgroup_op(mdl_tree* value, int machine_port) {
  const int measured = mdl_rgroup_recurse(value, 0, 1, machine_port);
  if (measured == 0) mdl_check_failed("width > 0");
  // A measured 0 must not be passed on, since it would start another measuring pass; it is taken
  // as 1.
  const int w = mdl_rgroup_recurse(value, magnitude(measured) > 0 ? magnitude(measured) : 1, 1, machine_port);
  check_positive(w, "width > 0");
  value->width = w;
  return w;
}

int mdl_rgroup_recurse(mdl_tree* node, int width, int expand, int machine_port) {
  if (node == nullptr) {
    mdl_internal_error();
    return 1;
  }
  mdl_depth_guard guard(node);
  // Past the depth limit the subtree is left unwalked and assumed to fit its context, or to be one
  // bit when there is none.
  if (!guard.ok()) return width > 0 ? width : 1;
  // Tested before enter_node, because logic_chain enters the top operator itself; entering it here
  // too would advance the clock twice.
  if (mdl_is_chain_link(node)) return logic_chain(node, width, expand, machine_port);
  const int target = enter_node(node, width);
  return finish_node(node, target, expand, dispatch(node, target, expand, machine_port));
}

// Resolves a name and rewrites the node in place, so that later walks find a number, an expanded
// array or an ST_OP. An ordinary name is one bit wide.
int mdl_id_rgroup_recurse(mdl_tree* node, int width, int expand, int machine_port) {
  mdl_symbol* name = mdl_info(node);
  if (name == nullptr) {
    mdl_unexpected_node(node);
    return 1;
  }
  int w = 1;
  if (name->flags.constant_id && name->value != nullptr) {
    node->type = BASED_NUMBER_OP;
    mdl_set_info(node, name->value);
    w = mdl_rgroup_recurse(node, width, expand, 0);
  } else if (name->flags2.is_array) {
    mdl_locate_msg(node->location, kWholeArray, name->string.text, name->first_row == -1 ? "[]" : "[][]");
    mdl_expand_array_op(name->parent, node, 0);
    w = mdl_rgroup_recurse(node, width, expand, 0);
  } else if (name->db_type == DBRT_MACHINE && !machine_port) {
    if (width > 0) mdl_locate_msg(node->location, kMachineAsValue, name->string.text);
  } else {
    if (!name->flags.defined) {
      // A name without a parent is reported and marked as defined, which silences later
      // references; one below a parent goes to mdl_bad_port_msg. Setting source_checked in both
      // cases keeps read_through_output away from a name already found wrong.
      if (name->parent == nullptr) {
        mdl_locate_msg(node->location, kUndefined, name->string.text);
        name->flags.defined = 1;
        name->flags.prototype = 0;
      } else {
        mdl_bad_port_msg(node->location, name);
      }
      name->flags.source_checked = 1;
      name->flags.target_checked = 1;
    } else if (!name->flags.source_checked) {
      read_through_output(node, name);
    }
    node->type = ST_OP;
    // The declared range was bad, so the real width is unknown. Measured as -1 and then taken at
    // the target, the name fits any context and causes no further width messages.
    if (name->flags.range_error) w = width > 0 ? width : -1;
  }
  mark_referenced(node);
  return w;
}
