// IF GENERATE and FOR GENERATE: their conditions and bounds are constant
// expressions, and they are replaced in the list that holds them by the
// statements (or declarations) they generate.
//
// A FOR GENERATE runs over every value from its start to its end in the
// written direction, counted in 64 bits so that an end at the largest
// 32-bit value ends; one loop runs at most MDL_MAX_LOOP_ITERATIONS times and
// all loops of a compile make at most MDL_MAX_GENERATED_COPIES copies,
// beyond which the loop is reported and left unexpanded.

#include <set>
#include <string>
#include <tuple>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNegativeBound = 0x451F0012;
constexpr msg_id kLoopVariableDefined = 0x451F0013;
constexpr msg_id kTooManyIterations = 0x451F00B2;
constexpr msg_id kTooManyCopies = 0x451F00B3;

long generated_copies = 0;

// Places of the loops already reported, so that a loop inside another one
// is reported once, not once per copy.
std::set<std::tuple<int, int, int>> reported_loops;

bool first_report_at(mdl_location at) {
  return reported_loops.insert({at.line, at.column, at.file_id}).second;
}

int bound(mdl_tree* expression) {
  const int value = mdl_expression_recurse(expression);
  if (value >= 0) return value;
  mdl_locate_msg(expression->location, kNegativeBound, value);
  return 0;
}

mdl_tree* last_of(mdl_tree* list) {
  while (list->right != nullptr) list = list->right;
  return list;
}

void replace_by_no_operation(mdl_tree* element) {
  mdl_tree* statement = element->left;
  mdl_tree* nothing = mdl_new_tree(NO_OPERATION_OP);
  nothing->location = statement->location;
  element->left = nothing;
  mdl_free_tree(&statement);
}

// The loop may run: its variable is free and it stays within the limits.
bool loop_may_run(mdl_tree* loop, mdl_tree* variable, mdl_symbol* v, long long count) {
  if (v->flags.defined) {
    if (first_report_at(variable->location)) mdl_locate_msg(variable->location, kLoopVariableDefined, v->string.text);
    return false;
  }
  if (count > MDL_MAX_LOOP_ITERATIONS) {
    if (first_report_at(loop->location)) {
      mdl_locate_msg(loop->location, kTooManyIterations, v->string.text, static_cast<int>(MDL_MAX_LOOP_ITERATIONS));
    }
    return false;
  }
  if (generated_copies + count > MDL_MAX_GENERATED_COPIES) {
    if (first_report_at(loop->location)) {
      mdl_locate_msg(loop->location, kTooManyCopies, static_cast<int>(MDL_MAX_GENERATED_COPIES));
    }
    return false;
  }
  return true;
}

// One elaborated copy of the body for the loop variable's value.
mdl_tree* elaborate_copy(mdl_tree* body, mdl_tree* variable, mdl_symbol* v, long long value) {
  mdl_pre_declare_based_constant(v->string.text, std::to_string(value).c_str(), variable->location);
  mdl_tree* copy = mdl_duplicate_copy_of_tree(body);
  mdl_statement_list_op(copy);
  if (!v->flags.defined || !v->flags.constant_id) mdl_check_failed("loop_var->defined && loop_var->constant_id");
  v->flags.defined = 0;
  v->flags.constant_id = 0;
  return copy;
}

}  // namespace

void mdl_reset_generate_budget() {
  generated_copies = 0;
  reported_loops.clear();
}

void mdl_ifgen_op(mdl_tree* element) {
  mdl_tree* statement = element->left;
  mdl_tree* condition = statement->left;
  mdl_tree* body = statement->right;
  if (condition == nullptr || body == nullptr || body->left == nullptr) {
    mdl_unexpected_node(statement);
    return;
  }
  if (!mdl_tree_is_exp_or_num(condition) && condition->type != IDENTIFIER_OP) {
    mdl_unexpected_node(condition);
    return;
  }
  mdl_tree** chosen = mdl_expression_recurse(condition) != 0 ? &body->left : &body->right;
  mdl_tree* branch = *chosen;
  *chosen = nullptr;
  if (branch != nullptr) mdl_stitch_lists(element, branch);
  replace_by_no_operation(element);
}

void mdl_forgen_op(mdl_tree* element) {
  mdl_tree* loop = element->left;
  mdl_tree* iterator = loop->left;
  mdl_tree* body = loop->right;
  if (iterator == nullptr || iterator->type != FOR_ITERATOR_OP || iterator->left == nullptr ||
      iterator->right == nullptr || iterator->right->type != RANGE_OP || iterator->right->left == nullptr ||
      iterator->right->right == nullptr || body == nullptr) {
    mdl_unexpected_node(loop);
    return;
  }
  mdl_tree* variable = iterator->left;
  const long long start = bound(iterator->right->left);
  const long long end = bound(iterator->right->right);
  mdl_symbol* v = mdl_lookup_symbol(mdl_text_of(variable));
  const long long count = (start <= end ? end - start : start - end) + 1;
  if (!loop_may_run(loop, variable, v, count)) return;
  generated_copies += static_cast<long>(count);
  const long long step = start < end ? 1 : -1;
  mdl_tree* head = nullptr;
  mdl_tree* tail = nullptr;
  for (long long k = 0; k < count; ++k) {
    mdl_yield_step();
    mdl_tree* copy = elaborate_copy(body, variable, v, start + k * step);
    if (copy == nullptr) continue;
    if (head == nullptr) {
      head = copy;
    } else {
      if (tail->right != nullptr) mdl_check_failed("RIGHT(last) == MDL_NULL_ID");
      tail->right = copy;
    }
    tail = last_of(copy);
  }
  if (head != nullptr) mdl_stitch_lists(element, head);
  replace_by_no_operation(element);
}

mdl_tree* mdl_stitch_lists(mdl_tree* node, mdl_tree* list) {
  if (node == nullptr || list == nullptr) {
    mdl_internal_error();
    return node;
  }
  mdl_tree* last = list;
  for (mdl_tree* n = list;; n = n->right) {
    if (n->type != node->type) {
      mdl_unexpected_node(n);
      return node;
    }
    last = n;
    if (n->right == nullptr) break;
  }
  last->right = node->right;
  node->right = list;
  return node;
}
