// DEFINE macros and the built-in functions CEIL, FLOOR and USED, evaluated
// where they are called inside constant expressions.  A macro call expands
// a copy of the macro's body with the actual arguments put in for the
// formal ones; expansion is bounded: a macro that expands itself, directly
// or through others, more than MDL_MAX_MACRO_DEPTH levels deep is an error
// naming it, after which its calls yield 0.

#include <cstdio>
#include <string>
#include <strings.h>

#include "dbb/dbb.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"
#include "tdf2cnf/mdl_standin.h"

namespace {

constexpr msg_id kMacroDefinedTwice = 0x451F0030;
constexpr msg_id kMacroUndefined = 0x451F0017;
constexpr msg_id kArgumentCount = 0x451F0018;
constexpr msg_id kNamedArguments = 0x451F0019;
constexpr msg_id kUndefined = 0x451F006F;
constexpr msg_id kMacroTooDeep = 0x451F00B0;

// Shared by all macros, so mutual recursion counts towards the same limit as a macro that calls
// itself.
int macro_depth = 0;

// Counts the expansions in progress around one evaluation.
class ExpansionLevel {
 public:
  // Tied to scope so that the count also drops when a fatal message throws through the evaluation.
  ExpansionLevel() { ++macro_depth; }
  ~ExpansionLevel() { --macro_depth; }
  ExpansionLevel(const ExpansionLevel&) = delete;
  ExpansionLevel& operator=(const ExpansionLevel&) = delete;
};

mdl_tree* arguments_of(const mdl_tree* call) { return call->right != nullptr ? call->right->left : nullptr; }

// The arguments of a call in written order, whatever the nesting.
std::vector<mdl_tree*> argument_list(mdl_tree* arguments) {
  // A placeholder stands for an empty argument list and must not count as one argument.
  if (arguments == nullptr || arguments->type == PLACEHOLDER_OP) return {};
  return mdl_group_elements(arguments);
}

// Reports a faulty call once per macro (or built-in name).
void report_once(mdl_symbol* macro, const mdl_tree* at, msg_id id, const char* name) {
  // For a DEFINE macro this flag does more than silence repeats: mdl_regular_func_eval returns 0
  // for the macro once it is set.
  if (macro->flags.expression_error_reported) return;
  macro->flags.expression_error_reported = 1;
  mdl_locate_msg(at->location, id, name);
}

void report_count_once(mdl_symbol* macro, const mdl_tree* at, int expected, const char* name, int given) {
  if (macro->flags.expression_error_reported) return;
  macro->flags.expression_error_reported = 1;
  mdl_locate_msg(at->location, kArgumentCount, expected, name, given);
}

// USED of a group: is any of its elements connected?
bool any_element_used(const mdl_symbol* s) {
  const mdl_range r = mdl_range_of(s);
  // Both dimensions run from the right bound to the left one, whichever is larger: 7..0 is visited
  // as 0 to 7, and 0..7 as 7 down to 0.
  const int row_step = r.right2 <= r.left2 ? 1 : -1;
  const int step = r.right <= r.left ? 1 : -1;
  // Counted across all rows, so that a huge range cannot hold up the compile; past the limit both
  // loops end and the answer is false.
  long long checked = 0;
  for (long long row = r.right2;; row += row_step) {
    for (long long index = r.right;; index += step) {
      char name[2 * MDL_MAX_NAME];
      // A right2 of -1 marks a group with one dimension. Indexes are zero-padded to the group's
      // digits: with two digits, element 5 of a is a05. Two dimensions give row, underscore,
      // index.
      if (r.right2 == -1) {
        std::snprintf(name, sizeof name, "%s%0*d", s->string.text, r.digits, static_cast<int>(index));
      } else {
        std::snprintf(name, sizeof name, "%s%0*d_%0*d", s->string.text, r.digits2, static_cast<int>(row), r.digits,
                      static_cast<int>(index));
      }
      mdl_yield_step();
      if (dbb_is_this_port_used(name)) return true;
      if (index == r.left || ++checked > MDL_MAX_LOOP_ITERATIONS * 32) break;
    }
    if (row == r.left2 || checked > MDL_MAX_LOOP_ITERATIONS * 32) break;
  }
  return false;
}

// The formal argument names of a macro, in order.
std::vector<mdl_tree*> formal_list(const mdl_symbol* macro) {
  std::vector<mdl_tree*> formals;
  const mdl_tree* body = macro->macro_body;
  for (mdl_tree* node = body != nullptr ? body->left : nullptr; node != nullptr; node = node->right) {
    formals.push_back(node->left);
  }
  return formals;
}

// Puts the actuals into a copy of the expression, because the substitution changes the tree and
// the definition must stay intact for the next call. Any error marked on the macro makes the
// result 0.
int expand_macro(mdl_symbol* macro, mdl_tree* name, const std::vector<mdl_tree*>& actuals) {
  mdl_tree* body = mdl_duplicate_copy_of_tree(macro->macro_body->right);
  const std::vector<mdl_tree*> formals = formal_list(macro);
  if (formals.size() != actuals.size()) {
    report_count_once(macro, name, static_cast<int>(formals.size()), macro->string.text,
                      static_cast<int>(actuals.size()));
    return 0;
  }
  for (std::size_t i = 0; i < formals.size() && !macro->flags.expression_error_reported; ++i) {
    // formal_list passes the cells' contents on unchecked, so null or unexpected formals are
    // caught here.
    if (formals[i] == nullptr || formals[i]->type != IDENTIFIER_OP) {
      mdl_unexpected_node(formals[i] != nullptr ? formals[i] : name);
      return 0;
    }
    mdl_replace_bound_var(mdl_text_of(formals[i]), actuals[i], body, 0);
  }
  if (macro->flags.expression_error_reported || body == nullptr) return 0;
  return mdl_expression_recurse(body);
}

}  // namespace

// Call this only while no expansion is in progress: the ExpansionLevel objects still alive would
// count down from 0 and leave the depth negative.
void mdl_reset_macro_depth() { macro_depth = 0; }

void mdl_define_op(mdl_tree* node) {
  mdl_tree* name = node->left;
  if (name == nullptr || name->type != IDENTIFIER_OP || node->right == nullptr ||
      node->right->type != DEFINE_BODY_OP) {
    mdl_unexpected_node(node);
    return;
  }
  mdl_symbol* macro = mdl_lookup_macro(mdl_text_of(name));
  // The first definition stays in force; later ones give one message per macro. The body is kept
  // as a pointer into the parsed tree, which must therefore outlive the calls.
  if (!macro->flags.defined) {
    macro->macro_body = node->right;
    macro->flags.defined = 1;
  } else if (!macro->flags.redefinition_reported) {
    macro->flags.redefinition_reported = 1;
    mdl_locate_msg(name->location, kMacroDefinedTwice, macro->string.text);
  }
}

int mdl_pre_declare_macros(int arg) {
  mdl_lookup_symbol("CEIL")->flags.defined = 1;
  mdl_lookup_symbol("FLOOR")->flags.defined = 1;
  return arg;
}

int mdl_is_special_macro(const char* name) {
  return strcasecmp(name, "CEIL") == 0 || strcasecmp(name, "FLOOR") == 0 || strcasecmp(name, "USED") == 0 ? 1 : 0;
}

int mdl_exp_func_eval(mdl_tree* call) {
  mdl_tree* name = call->left;
  if (name == nullptr) {
    mdl_unexpected_node(call);
    return 0;
  }
  if (name->type != IDENTIFIER_OP) {
    // A call named by a number: there is no such macro.
    report_once(mdl_lookup_macro(mdl_text_of(name)), name, kMacroUndefined, mdl_text_of(name));
    return 0;
  }
  // Built-in names are tested first, in any letter case, so a DEFINE called ceil is never expanded
  // from here.
  return mdl_is_special_macro(mdl_text_of(name)) ? mdl_special_func_eval(call) : mdl_regular_func_eval(call);
}

int mdl_special_func_eval(mdl_tree* call) {
  mdl_tree* name = call->left;
  mdl_tree* arguments = arguments_of(call);
  // Arguments passed by name are refused, as the built-ins know their argument only by position.
  if (arguments != nullptr && arguments->type == ASSIGN_LIST_OP) {
    report_once(mdl_lookup_macro(mdl_text_of(name)), name, kNamedArguments, mdl_text_of(name));
    return 0;
  }
  const std::vector<mdl_tree*> args = argument_list(arguments);
  return strcasecmp(mdl_text_of(name), "USED") == 0 ? mdl_used_eval(name, args) : mdl_ciel_floor_eval(name, args);
}

int mdl_regular_func_eval(mdl_tree* call) {
  mdl_tree* name = call->left;
  mdl_symbol* macro = mdl_lookup_macro(mdl_text_of(name));
  mdl_tree* arguments = arguments_of(call);
  if (arguments != nullptr && arguments->type == ASSIGN_LIST_OP) {
    report_once(macro, name, kNamedArguments, macro->string.text);
    return 0;
  }
  if (!macro->flags.defined || macro->macro_body == nullptr) {
    report_once(macro, name, kMacroUndefined, macro->string.text);
    return 0;
  }
  // Tested after the checks above and before the depth, so a macro that has failed once yields 0
  // without being expanded again.
  if (macro->flags.expression_error_reported) return 0;
  // Refuses the call that would open one level too many. The flag set here also stops the
  // remaining calls of this macro while the outer expansions finish.
  if (macro_depth >= MDL_MAX_MACRO_DEPTH) {
    macro->flags.expression_error_reported = 1;
    mdl_locate_msg(name->location, kMacroTooDeep, macro->string.text, MDL_MAX_MACRO_DEPTH);
    return 0;
  }
  // Lives until the return, so calls met while the expanded body is evaluated come back here with
  // the depth already raised.
  ExpansionLevel level;
  // Copying the arguments keeps the expansion from working on the caller's own tree.
  const std::vector<mdl_tree*> actuals = argument_list(mdl_duplicate_copy_of_tree(arguments));
  return expand_macro(macro, name, actuals);
}

// Does no rounding itself: it marks the DIV or LOG2 node at the top of the argument, and the
// evaluation that follows finds the mark there. An operator deeper in the argument gets no mark
// from this call.
int mdl_ciel_floor_eval(mdl_tree* name, const std::vector<mdl_tree*>& args) {
  if (args.size() != 1) {
    report_count_once(mdl_lookup_macro(mdl_text_of(name)), name, 1, mdl_text_of(name), static_cast<int>(args.size()));
    return 0;
  }
  mdl_tree* argument = args.front();
  if (argument->type == DIV_OP || argument->type == LOG2_OP) {
    mdl_symbol* marks = mdl_info(argument);
    // The marks live in the node's symbol entry, so a node without one gets a fresh entry first.
    if (marks == nullptr) {
      marks = mdl_make_unique_symbol();
      mdl_set_info(argument, marks);
    }
    if (strcasecmp(mdl_text_of(name), "CEIL") == 0) {
      marks->flags2.round_up = 1;
    } else {
      marks->flags2.round_down = 1;
    }
  }
  return mdl_expression_recurse(argument);
}

// Answers -1 for true and 0 for false. A parameter counts as used when its value comes from the
// hierarchy, a group when any element is connected, and a single name when its port is.
int mdl_used_eval(mdl_tree* name, const std::vector<mdl_tree*>& args) {
  mdl_symbol* builtin = mdl_lookup_macro(mdl_text_of(name));
  if (args.size() != 1) {
    report_count_once(builtin, name, 1, mdl_text_of(name), static_cast<int>(args.size()));
    return 0;
  }
  mdl_tree* argument = args.front();
  mdl_symbol* s = mdl_info(argument);
  if ((argument->type != IDENTIFIER_OP && argument->type != STRING_OP) || s == nullptr) {
    report_once(builtin, name, kNamedArguments, mdl_text_of(name));
    return 0;
  }
  // Parameters are settled before the test for defined names, so they never draw the undefined
  // message.
  if (s->flags.parameter) return s->flags.value_from_hierarchy ? -1 : 0;
  if (!s->flags.defined) {
    if (!s->flags.expression_error_reported) {
      s->flags.expression_error_reported = 1;
      mdl_locate_msg(argument->location, kUndefined, s->string.text);
    }
    return 0;
  }
  if (s->flags2.is_array) return any_element_used(s) ? -1 : 0;
  return dbb_is_this_port_used(s->string.text) ? -1 : 0;
}

// Turns a list nested to the left into one linked to the right, relinking the cells in place. For
// a, b, c the input is ((a, b), c): the new cell takes c, the outer cell b and the inner one a,
// giving a, b, c along right. The new cell is needed because the nested form has one cell fewer
// than elements. Use the returned head, since the old top is no longer the first cell. A null
// chain gives one empty cell.
mdl_tree* mdl_roll_tree(int type, mdl_tree* chain) {
  mdl_tree* head = mdl_new_tree(type);
  head->left = chain;
  if (chain != nullptr) head->location = chain->location;
  while (head->left != nullptr && head->left->type == type) {
    mdl_tree* cell = head->left;
    head->left = cell->right;
    cell->right = head;
    head = cell;
  }
  return head;
}

// Counts the cells along right, as in a list from mdl_roll_tree, whose empty cell also counts as
// one.
int mdl_num_func_args(const mdl_tree* list) {
  int count = 0;
  for (; list != nullptr; list = list->right) ++count;
  return count;
}

// The loop finds the floor of the logarithm, and the last line rounds it up unless n is a power of
// two: 8 gives 3, while 5 gives k = 2 and, as 4 is not 5, the result 3. Values up to 1, negative
// ones included, give 0. k stays at 30 or less for a 32-bit int, so the shift cannot overflow.
int mdl_ceil_log2(int n) {
  if (n <= 1) return 0;
  int k = 0;
  for (int rest = n; rest > 1; rest >>= 1) ++k;
  return (1 << k) == n ? k : k + 1;
}
