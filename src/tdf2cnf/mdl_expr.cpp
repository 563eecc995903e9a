// Constant expressions: an OHDL expression tree reduced to one 32-bit signed
// integer, for CONSTANT and parameter values, generate conditions and
// bounds, ASSERT, built-in functions and subscripts.
//
// The arithmetic is two's complement and wraps on overflow; it never traps:
// the quotient of the smallest value by -1 wraps to itself and its remainder
// is 0.  Comparisons give -1 for true and 0 for false.  Errors give a
// neutral 0 and are reported once per node, so that a FOR GENERATE body
// evaluated many times reports each problem once.

#include <cstdint>
#include <strings.h>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

// Evaluates an expression tree by recursive descent. mdl_expression_recurse guards the depth and
// passes the node to evaluate, which picks a helper by node type; the helpers come back through
// mdl_expression_recurse for their operands. Once-only error marks and rounding choices live in
// the symbol attached to a node, so they persist from one evaluation of the same tree to the next.
constexpr msg_id kOperatorInstanceIgnored = 0x571F007E;
constexpr msg_id kNotAConstant = 0x451F0011;
constexpr msg_id kNameTakenAsString = 0x571F0080;
constexpr msg_id kNotComparable = 0x451F006D;
constexpr msg_id kDivisionByZero = 0x451F002A;
constexpr msg_id kInexactDivision = 0x571F0083;
constexpr msg_id kLog2OfNonPositive = 0x451F0008;
constexpr msg_id kInexactLog2 = 0x571F0084;

// Arithmetic is done in 64 bits, where two 32-bit operands cannot overflow, and then cut to the
// low 32 bits: 2147483647 + 1 becomes -2147483648.
int wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }
int add(int a, int b) { return wrap(static_cast<std::int64_t>(a) + b); }
int subtract(int a, int b) { return wrap(static_cast<std::int64_t>(a) - b); }
int multiply(int a, int b) { return wrap(static_cast<std::int64_t>(a) * b); }
// True has all bits set, so the bitwise operators also work as logical ones on comparison results:
// ~(-1) is 0 and -1 & 0 is 0.
int truth(bool b) { return b ? -1 : 0; }

// Besides names and numbers, this has to cover each type that node_symbol may give a symbol to,
// such as DIV_OP or ARRAY_OP. Otherwise the mark left by one evaluation would be reported as a
// stray symbol by the next.
bool carries_allowed_symbol(int type) {
  switch (type) {
    case ARRAY_OP:
    case GROUP_OP:
    case DIV_OP:
    case LOG2_OP:
    case MOD_OP:
    case DOT_OP:
    case FUNC_OP:
    case GND_OP:
    case VCC_OP:
    case BASED_NUMBER_OP:
    case IDENTIFIER_OP:
    case NUMBER_OP:
    case ST_OP:
    case PLACEHOLDER_OP:
      return true;
    default:
      return false;
  }
}

// The symbol a node keeps its once-only marks on, made when it has none.
mdl_symbol* node_symbol(mdl_tree* node) {
  mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) {
    entry = mdl_make_unique_symbol();
    mdl_set_info(node, entry);
  }
  return entry;
}

void warn_stray_symbol(mdl_tree* node) {
  mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr || carries_allowed_symbol(node->type) || entry->flags.operand_symbol_reported) return;
  entry->flags.operand_symbol_reported = 1;
  // A file_id of 0 means the symbol has no recorded definition, so the message falls back to the
  // node's own position.
  const mdl_location at = entry->def_location.file_id != 0 ? entry->def_location : node->location;
  mdl_locate_msg(at, kOperatorInstanceIgnored, entry->string.text);
}

// A node without a value yields 0 here with no message from this function.
int constant_of(mdl_tree* node) {
  const mdl_symbol* value = mdl_cvalue(node);
  return value != nullptr ? mdl_constant_value(value->string.text) : 0;
}

// The constant_id flag of the symbol X is cleared while the name is resolved and then restored to
// its saved value, so the change does not outlast this call.
int name_value(mdl_tree* node) {
  mdl_symbol* x = mdl_lookup_symbol("X");
  const unsigned was_constant = x->flags.constant_id;
  x->flags.constant_id = 0;
  const int value = constant_of(node);
  x->flags.constant_id = was_constant;
  return value;
}

int not_a_constant(mdl_tree* node) {
  mdl_symbol* entry = node_symbol(node);
  if (!entry->flags.expression_error_reported) {
    entry->flags.expression_error_reported = 1;
    mdl_locate_msg(node->location, kNotAConstant, mdl_string_of_type(node->type));
  }
  return 0;
}

// The text an operand compared by name stands for.
const char* compared_text(const mdl_tree* operand) {
  // Relies on is_plain_name having checked both operands, since the symbol is used without a null
  // test. A quoted name stands for itself, then an assigned value is preferred, and a bare name is
  // taken as its own text with a warning.
  const mdl_symbol* entry = mdl_info(operand);
  if (entry->flags2.is_quoted_id) return entry->string.text;
  if (entry->value != nullptr) return entry->value->string.text;
  mdl_locate_msg(operand->location, kNameTakenAsString, entry->string.text, entry->string.text);
  return entry->string.text;
}

bool is_plain_name(const mdl_tree* operand) {
  const mdl_symbol* entry = mdl_info(operand);
  return operand->type == IDENTIFIER_OP && entry != nullptr && !entry->flags.constant_id;
}

// -1 when the operands are equal, by value or by name.
int equality(mdl_tree* node) {
  if (node->left == nullptr || node->right == nullptr) {
    mdl_internal_error();
    return 0;
  }
  // Numeric comparison is tried first. Names are compared as text, ignoring case, only when both
  // sides are plain names; a mix of a number and a plain name is an error with result 0.
  if (mdl_tree_is_exp_or_num(node->left) && mdl_tree_is_exp_or_num(node->right)) {
    const int l = mdl_expression_recurse(node->left);
    return truth(l == mdl_expression_recurse(node->right));
  }
  if (is_plain_name(node->left) && is_plain_name(node->right)) {
    const char* l = compared_text(node->left);
    return truth(strcasecmp(l, compared_text(node->right)) == 0);
  }
  mdl_locate_msg(node->location, kNotComparable);
  return 0;
}

// For 7 DIV 2 the quotient is 3 with remainder 1: round_down gives 3, round_up gives 4, and with
// neither mark the result is 3 with one warning. Zero divisors and inexact quotients share
// division_reported, so a node reports just the first of them.
int division(mdl_tree* node) {
  const int l = mdl_expression_recurse(node->left);
  const int r = mdl_expression_recurse(node->right);
  mdl_symbol* marks = node_symbol(node);
  if (r == 0) {
    if (!marks->flags.division_reported) {
      marks->flags.division_reported = 1;
      mdl_locate_msg(node->right->location, kDivisionByZero);
    }
    return 0;
  }
  // The 64-bit quotient matters for -2147483648 by -1, which would overflow in 32 bits; here it is
  // 2147483648 and wrap turns it back into -2147483648.
  const std::int64_t q = static_cast<std::int64_t>(l) / r;
  if (static_cast<std::int64_t>(l) % r == 0 || marks->flags2.round_down) return wrap(q);
  if (marks->flags2.round_up) return wrap(q + 1);
  if (!marks->flags.division_reported) {
    marks->flags.division_reported = 1;
    mdl_locate_msg(node->location, kInexactDivision, l, r);
  }
  return wrap(q);
}

int modulo(mdl_tree* node) {
  // The divisor comes first, so when it is 0 the left operand is not evaluated and its errors are
  // not reported.
  const int r = mdl_expression_recurse(node->right);
  if (r == 0) {
    mdl_symbol* marks = node_symbol(node);
    if (!marks->flags.division_reported) {
      marks->flags.division_reported = 1;
      mdl_locate_msg(node->right->location, kDivisionByZero);
    }
    return 0;
  }
  const int l = mdl_expression_recurse(node->left);
  return wrap(static_cast<std::int64_t>(l) % r);
}

int log2_of(mdl_tree* node) {
  if (node->right != nullptr) mdl_check_failed("RIGHT(tree) == MDL_NULL_ID");
  const int v = mdl_expression_recurse(node->left);
  mdl_symbol* marks = node_symbol(node);
  if (v <= 0) {
    if (!marks->flags.log2_reported) {
      marks->flags.log2_reported = 1;
      mdl_locate_msg(node->location, kLog2OfNonPositive);
    }
    return 0;
  }
  int n = 0;
  // Counts halvings down to 1: 9 goes to 4, 2, 1, giving n = 3. As 1 << 3 is 8 and not 9, the
  // result is 3 with round_down and 4 otherwise, with a warning when neither mark is set. An exact
  // 8 gives 3.
  for (int rest = v; rest > 1; rest >>= 1) ++n;
  if ((1 << n) == v || marks->flags2.round_down) return n;
  if (!marks->flags2.round_up && !marks->flags.log2_reported) {
    marks->flags.log2_reported = 1;
    mdl_locate_msg(node->location, kInexactLog2);
  }
  return n + 1;
}

int conditional(mdl_tree* node) {
  mdl_tree* alternatives = node->right;
  if (alternatives == nullptr || alternatives->type != COND_OP) {
    mdl_check_failed("TYPE(RIGHT(tree)) == COND_OP");
    return 0;
  }
  const int c = mdl_expression_recurse(node->left);
  // Only -1 selects the left branch; 1 or any other value selects the right. The branch not taken
  // is never evaluated, so its errors stay silent.
  return mdl_expression_recurse(c == -1 ? alternatives->left : alternatives->right);
}

int unary(mdl_tree* node) {
  if (node->right != nullptr) mdl_check_failed("RIGHT(tree) == MDL_NULL_ID");
  const int l = mdl_expression_recurse(node->left);
  // NOT flips all 32 bits, so NOT of 1 is -2, not 0.
  return node->type == NOT_OP ? ~l : subtract(0, l);
}

int binary(mdl_tree* node) {
  const int l = mdl_expression_recurse(node->left);
  const int r = mdl_expression_recurse(node->right);
  switch (node->type) {
    case PLUS_OP:
      return add(l, r);
    case MINUS_OP:
      return subtract(l, r);
    case MULT_OP:
      return multiply(l, r);
    case AND_OP:
      return l & r;
    case OR_OP:
      return l | r;
    case XOR_OP:
      return l ^ r;
    case NAND_OP:
      return ~(l & r);
    case NOR_OP:
      return ~(l | r);
    case XNOR_OP:
      return ~(l ^ r);
    case LT_OP:
      return truth(l < r);
    case LE_OP:
      return truth(l <= r);
    case GT_OP:
      return truth(l > r);
    case GE_OP:
      return truth(l >= r);
    default:
      // evaluate sends only the listed operator types here, so what remains is POWER_OP; a type
      // added there needs its own case here.
      return mdl_exponentiate(l, r);
  }
}

// A break means a malformed node, with a missing operand or an unknown type, and leads to the
// internal error below the switch.
int evaluate(mdl_tree* tree) {
  switch (tree->type) {
    case PLUS_OP:
    case MINUS_OP:
    case MULT_OP:
    case AND_OP:
    case OR_OP:
    case XOR_OP:
    case NAND_OP:
    case NOR_OP:
    case XNOR_OP:
    case LT_OP:
    case LE_OP:
    case GT_OP:
    case GE_OP:
    case POWER_OP:
      if (tree->left == nullptr || tree->right == nullptr) break;
      return binary(tree);
    case UNARY_MINUS_OP:
    case NOT_OP:
      if (tree->left == nullptr) break;
      return unary(tree);
    case EQ_OP:
      return equality(tree);
    case NE_OP:
      // Inverting all bits swaps -1 and 0, the two values equality can return.
      return ~equality(tree);
    case DIV_OP:
      if (tree->left == nullptr || tree->right == nullptr) break;
      return division(tree);
    case MOD_OP:
      if (tree->left == nullptr || tree->right == nullptr) break;
      return modulo(tree);
    case LOG2_OP:
      if (tree->left == nullptr) break;
      return log2_of(tree);
    case COND_OP:
      return conditional(tree);
    case NUMBER_OP:
    case BASED_NUMBER_OP:
      return constant_of(tree);
    case IDENTIFIER_OP:
    case ST_OP:
      return name_value(tree);
    case FUNC_OP:
      return mdl_exp_func_eval(tree);
    case ARRAY_OP:
    case GROUP_OP:
    case DOT_OP:
    case GND_OP:
    case VCC_OP:
    case PLACEHOLDER_OP:
      return not_a_constant(tree);
    default:
      break;
  }
  mdl_internal_error();
  return 0;
}

}  // namespace

int mdl_expression_recurse(mdl_tree* tree) {
  if (tree == nullptr) {
    mdl_internal_error();
    return 0;
  }
  // The guard lasts until evaluate returns, so nested calls count towards the depth. Helpers must
  // evaluate operands through this function, not evaluate, to keep that limit and the stray symbol
  // check.
  mdl_depth_guard guard(tree);
  if (!guard.ok()) return 0;
  mdl_yield_step();
  warn_stray_symbol(tree);
  return evaluate(tree);
}

// Squares the base while the exponent is even and multiplies it in when odd: for 3 to the 5th,
// result becomes 3, b goes to 9 and 81, and 3 * 81 is 243. An exponent of 0 or less skips the loop
// and gives 1.
int mdl_exponentiate(int base, int exponent) {
  // Unsigned arithmetic wraps by definition, whereas signed overflow would be undefined; negative
  // bases still come out right, as -2 to the 3rd wraps to -8.
  std::uint32_t result = 1;
  std::uint32_t b = static_cast<std::uint32_t>(base);
  while (exponent > 0) {
    while (exponent % 2 == 0) {
      b *= b;
      exponent /= 2;
    }
    exponent -= 1;
    result *= b;
  }
  return static_cast<int>(result);
}
