// Dotted names and subscripted references.  inst.q, (a, b).q,
// inst[3..0].q and a.(x, y) are rewritten in place into the group of the
// ports they name; a subscripted reference into the group of its elements.
// A name written as name, digits, "_" before a subscript (a3_[2..0]) is
// read as a one-dimensional group unless it is a valid row of a declared
// two-dimensional one.
//
// Lists are built by prepending, so every loop runs from the last element
// to the first and the finished group is in written order.

#include <cstdio>
#include <string>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNotAnInstance = 0x451F0010;
constexpr msg_id kWholeArray = 0x571F0081;
constexpr msg_id kTooManyElements = 0x451F00B4;

constexpr int kMaxGroupElements = 1 << 20;

// Both bounds count and the direction does not matter: 3..0 and 0..3 both give 4. A
// one-dimensional range with -1 in both row bounds gives 1 for the rows. The subtraction is done
// in 64 bits because it can exceed an int.
long long span(int a, int b) { return (a > b ? static_cast<long long>(a) - b : static_cast<long long>(b) - a) + 1; }

// The name and subscript of a reference; false for another node type.
bool split_reference(mdl_tree* reference, mdl_tree** name, mdl_tree** subscript) {
  if (reference->type == IDENTIFIER_OP || reference->type == ST_OP) {
    *name = reference;
    *subscript = nullptr;
    return true;
  }
  if (reference->type == ARRAY_OP && reference->left != nullptr) {
    *name = reference->left;
    *subscript = reference->right;
    return true;
  }
  mdl_unexpected_node(reference);
  return false;
}

// Numbers are padded with zeros to the widths in the range: group a, index 3 and digits 2 give
// a03. A left2 of -1 marks a one-dimensional range; otherwise the row comes first, as in a1_2 for
// row 1 and index 2.
std::string element_name(const char* group, const mdl_range& r, int index, int row) {
  char buffer[64];
  if (r.left2 == -1) {
    std::snprintf(buffer, sizeof buffer, "%0*d", r.digits, index);
  } else {
    std::snprintf(buffer, sizeof buffer, "%0*d_%0*d", r.digits2, row, r.digits, index);
  }
  return group + std::string(buffer);
}

// Calls visit(index, row) for every element of a range from the last to the
// first, so that prepending leaves them in written order.  A range of more
// elements than a group may hold is reported and taken as its first element.
template <class Visit>
void for_each_element_backwards(mdl_range r, mdl_symbol* group, mdl_location at, Visit&& visit) {
  // The limit is 1048576 elements, so [1048575..0] just fits. A larger range collapses to its left
  // bounds, which still gives one visit. The flag keeps a group from being reported twice; a
  // placeholder has no group to hold it.
  if (span(r.left, r.right) * span(r.left2, r.right2) > kMaxGroupElements) {
    if (group == nullptr || !group->flags.range_reported) {
      if (group != nullptr) group->flags.range_reported = 1;
      mdl_locate_msg(at, kTooManyElements, group != nullptr ? group->string.text : "", kMaxGroupElements);
    }
    r.right = r.left;
    r.right2 = r.left2;
  }
  const int row_step = r.right2 <= r.left2 ? 1 : -1;
  // The row and column loops test for the left bound after the visit, so that bound is included
  // and a single element is visited once. For [1..0][2..0] row 0 comes first with indexes 0, 1, 2,
  // then row 1.
  for (long long row = r.right2;; row += row_step) {
    const int step = r.right <= r.left ? 1 : -1;
    for (long long index = r.right;; index += step) {
      mdl_yield_step();
      visit(static_cast<int>(index), static_cast<int>(row));
      if (index == r.left) break;
    }
    if (row == r.left2) break;
  }
}

// Whether a subscript's first bound is a number the parser split off a name.
bool has_split_number(const mdl_tree* s1) {
  // For a range only the left bound is examined. No subscript at all gives false.
  const mdl_tree* bound = s1 != nullptr && s1->type == RANGE_OP ? s1->left : s1;
  return bound != nullptr && bound->type == NUMBER_OP && bound->flags.split_number;
}

// The two subscripts of a reference's subscript tree.
void split_pair(mdl_tree* subscript, mdl_tree** s1, mdl_tree** s2) {
  // Two subscripts are stored as a nested ARRAY_OP in the subscript position. The outputs point
  // into the reference's tree, so they die with it.
  if (subscript != nullptr && subscript->type == ARRAY_OP) {
    *s1 = subscript->left;
    *s2 = subscript->right;
  } else {
    *s1 = subscript;
    *s2 = nullptr;
  }
}

// The instances named by the left side of a dot, last written first.
bool collect_instances(mdl_tree* tree, std::vector<mdl_symbol*>& out) {
  switch (tree->type) {
    case IDENTIFIER_OP:
    case ST_OP: {
      mdl_symbol* instance = mdl_info(tree);
      // The mark lives on the shared symbol and may be left from an earlier reference, so it is
      // cleared before an enclosing NOT_OP can set it.
      instance->flags2.inverted = 0;
      out.push_back(instance);
      if (instance->flags.instance || instance->flags.open_instance) return true;
      mdl_locate_msg(tree->location, kNotAnInstance, instance->string.text);
      // Marked open and defined, the name is accepted as an instance by later references, so this
      // message comes once per name. This expansion still fails.
      instance->flags.open_instance = 1;
      instance->flags.defined = 1;
      return false;
    }
    case PLACEHOLDER_OP:
      // The null entry keeps the position in the list; its ports become placeholders in
      // distribute_port.
      out.push_back(nullptr);
      return true;
    case ARRAY_OP:
      mdl_expand_array_op(nullptr, tree, 1);
      // The expansion rewrites the node in place. A node that is still an ARRAY_OP was not
      // expanded, and going on with it would recurse without end.
      return tree->type != ARRAY_OP && collect_instances(tree, out);
    case GROUP_OP:
    case LGROUP_LIST_OP: {
      std::vector<mdl_tree*> elements;
      std::vector<mdl_tree*> pending{tree};
      while (!pending.empty()) {
        mdl_tree* node = pending.back();
        pending.pop_back();
        if (node->type != GROUP_OP && node->type != LGROUP_LIST_OP) {
          elements.push_back(node);
        } else {
          // The right side is pushed first so that the left one is popped first, which yields the
          // elements in written order.
          if (node->right != nullptr) pending.push_back(node->right);
          if (node->left != nullptr) pending.push_back(node->left);
        }
      }
      bool ok = true;
      // The call stands before "&& ok" so that the remaining elements are visited after a failure,
      // and each can report its own error.
      for (auto e = elements.rbegin(); e != elements.rend(); ++e) ok = collect_instances(*e, out) && ok;
      return ok;
    }
    case NOT_OP: {
      const std::size_t first = out.size();
      const bool ok = tree->left != nullptr && collect_instances(tree->left, out);
      // Only the entries added by this operand are touched. The flip lets nested NOTs cancel: an
      // instance under two of them ends unmarked.
      for (std::size_t i = first; i < out.size(); ++i) {
        if (out[i] != nullptr) out[i]->flags2.inverted ^= 1;
      }
      return ok;
    }
    default:
      return false;
  }
}

mdl_tree* distribute_port(mdl_symbol* instance, mdl_tree* port_name, mdl_tree* group) {
  if (instance == nullptr) return mdl_prepend_symbol_to_group(port_name->location, nullptr, group);
  mdl_symbol* port = mdl_lookup_sub_symbol(instance, mdl_text_of(port_name));
  if (port->flags2.is_array) {
    // A group port named without brackets is reported and then expanded to its whole declared
    // range. The text shows one or two pairs of brackets, as first_row is -1 or not.
    mdl_locate_msg(port_name->location, kWholeArray, port->string.text, port->first_row == -1 ? "[]" : "[][]");
    return mdl_distribute_dot_array_op(instance, port_name, group);
  }
  if (!port->flags.defined && !instance->flags.open_instance) {
    mdl_bad_port_msg(port_name->location, port);
    port->flags.source_checked = 1;
    port->flags.target_checked = 1;
  }
  // The port counts as defined from here on even when it was reported, so the next reference to it
  // passes the test above.
  port->flags.defined = 1;
  port->def_location = port_name->location;
  return mdl_prepend_symbol_to_group(port_name->location, port, group);
}

// An instance written under NOT inverts each of its ports where it is
// written: the ports prepended before `rest` are wrapped in NOT nodes, so
// that the mark travels with this occurrence and not with the instance.
void invert_ports(mdl_tree*& group, mdl_tree* rest) {
  mdl_tree** slot = &group;
  // The walk covers the cells prepended for this instance and stops at the list as it was before,
  // so ports of other instances are left alone. With a null rest it runs to the end.
  while (*slot != rest) {
    const bool cell = (*slot)->type == GROUP_OP;
    // A list of one element may be the bare element instead of a GROUP_OP cell. The slot itself is
    // then the element, and there is nothing to its right to follow.
    mdl_tree** element = cell ? &(*slot)->left : slot;
    if ((*element)->type == ST_OP) {
      mdl_tree* inverted = mdl_new_tree(NOT_OP);
      inverted->location = (*element)->location;
      inverted->left = *element;
      *element = inverted;
    }
    if (!cell) break;
    slot = &(*slot)->right;
  }
}

}  // namespace

// Returns 1 when the dot node has become the group and 0 when it is left as a dot. The instances
// come last first and each takes the whole port list: for (a, b).(x, y), b gives b.x, b.y and a
// then puts a.x, a.y before them.
int mdl_expand_dot_op_ok(mdl_tree* dot) {
  if (dot == nullptr) {
    mdl_internal_error();
    return 0;
  }
  if (dot->type != DOT_OP || dot->left == nullptr || dot->right == nullptr) {
    mdl_unexpected_node(dot);
    return 0;
  }
  mdl_symbol_list* list = nullptr;
  if (!mdl_dot_symbol_list_ok(&list, dot->left)) return 0;
  mdl_tree* group = nullptr;
  for (int i = 0; i < list->count; ++i) {
    // The list before this instance's ports is remembered, since it is the mark at which
    // invert_ports has to stop.
    mdl_tree* const rest = group;
    group = mdl_distribute_dot_op(list->symbol[i], dot->right, group);
    if (list->symbol[i] != nullptr && list->symbol[i]->flags2.inverted) invert_ports(group, rest);
  }
  mdl_free_symbol_list(&list);
  if (group == nullptr) {
    mdl_internal_error();
    return 0;
  }
  // The result is copied into the dot node itself, so pointers to that node from its parent stay
  // valid.
  mdl_copy_tree(dot, group);
  mdl_free_tree(&group);
  return 1;
}

// On failure nothing is allocated and list_out is not written. On success the caller owns the list
// and frees it with mdl_free_symbol_list.
int mdl_dot_symbol_list_ok(mdl_symbol_list** list_out, mdl_tree* tree) {
  std::vector<mdl_symbol*> instances;
  if (tree == nullptr || !collect_instances(tree, instances)) return 0;
  mdl_symbol_list* list = mdl_alloc_symbol_list(static_cast<int>(instances.size()));
  for (std::size_t i = 0; i < instances.size(); ++i) list->symbol[i] = instances[i];
  *list_out = list;
  return 1;
}

// Returns the new head of the list. On a malformed node the list comes back as it was, so the
// ports gathered so far are kept.
mdl_tree* mdl_distribute_dot_op(mdl_symbol* instance, mdl_tree* port_group, mdl_tree* group) {
  if (port_group == nullptr) {
    mdl_internal_error();
    return group;
  }
  switch (port_group->type) {
    case ARRAY_OP:
      return mdl_distribute_dot_array_op(instance, port_group, group);
    case GROUP_OP: {
      const std::vector<mdl_tree*> elements = mdl_group_elements(port_group);
      // Each element goes through the same function, so groups nested in the port list are spread
      // out too.
      for (auto e = elements.rbegin(); e != elements.rend(); ++e) group = mdl_distribute_dot_op(instance, *e, group);
      return group;
    }
    case PLACEHOLDER_OP:
      return mdl_prepend_symbol_to_group(port_group->location, nullptr, group);
    case IDENTIFIER_OP:
    case ST_OP:
    // A port may be named by a number; its text is looked up like any other name.
    case NUMBER_OP:
    case BASED_NUMBER_OP:
      return distribute_port(instance, port_group, group);
    default:
      mdl_unexpected_node(port_group);
      return group;
  }
}

mdl_tree* mdl_distribute_dot_array_op(mdl_symbol* instance, mdl_tree* reference, mdl_tree* group) {
  if (reference == nullptr) {
    mdl_internal_error();
    return group;
  }
  // This must come before the split below, because it replaces both the name and the subscript of
  // the reference.
  if (mdl_process_2d_as_1d_q(instance, reference)) mdl_convert_2d_to_1d(instance, reference);
  mdl_tree* name = nullptr;
  mdl_tree* subscript = nullptr;
  if (!split_reference(reference, &name, &subscript)) return group;
  const mdl_location at = reference->location;
  // A placeholder has no ports to look up, so only the size of the range counts: [3..0] gives four
  // placeholders.
  if (instance == nullptr) {
    mdl_range r;
    if (!mdl_get_placeholder_range_ok(&r, reference)) return group;
    for_each_element_backwards(r, nullptr, at, [&](int, int) { group = mdl_prepend_symbol_to_group(at, nullptr, group); });
    return group;
  }
  const mdl_range r = mdl_get_range(instance, reference);
  mdl_symbol* whole = mdl_lookup_sub_symbol(instance, mdl_text_of(name));
  if (at.file_id == 0) mdl_internal_error();
  for_each_element_backwards(r, whole, at, [&](int index, int row) {
    // An unsubscripted name that is not a group stands for itself and gets no index appended.
    const bool plain = subscript == nullptr && !whole->flags2.is_array;
    const std::string element = plain ? std::string(whole->string.text) : element_name(whole->string.text, r, index, row);
    mdl_symbol* port = mdl_lookup_sub_symbol(instance, element.c_str());
    // The ports of an open instance are not known, so any port named on it is taken as defined and
    // already checked.
    if (instance->flags.open_instance) {
      port->flags.defined = 1;
      port->flags.source_checked = 1;
      port->flags.target_checked = 1;
    }
    port->def_location = at;
    group = mdl_prepend_symbol_to_group(at, port, group);
  });
  return group;
}

// The reference node itself is overwritten with the list of its elements, so the caller must look
// at its type again afterwards. A null parent is used for names that do not belong to an instance.
// With allow_flatten 0 the subscripts are taken as they are stored.
void mdl_expand_array_op(mdl_symbol* parent, mdl_tree* reference, int allow_flatten) {
  if (reference == nullptr) {
    mdl_internal_error();
    return;
  }
  if (allow_flatten && mdl_process_2d_as_1d_q(parent, reference)) mdl_convert_2d_to_1d(parent, reference);
  mdl_tree* name = nullptr;
  mdl_tree* subscript = nullptr;
  if (!split_reference(reference, &name, &subscript)) return;
  const mdl_location at = reference->location;
  if (at.file_id == 0) mdl_internal_error();
  const mdl_range r = mdl_get_range(parent, reference);
  mdl_symbol* whole = mdl_lookup_sub_symbol(parent, mdl_text_of(name));
  mdl_tree* list = nullptr;
  for_each_element_backwards(r, whole, at, [&](int index, int row) {
    const bool plain = subscript == nullptr && !whole->flags2.is_array;
    const std::string element = plain ? std::string(whole->string.text) : element_name(whole->string.text, r, index, row);
    mdl_symbol* entry = mdl_lookup_sub_symbol(parent, element.c_str());
    // A name that is already defined keeps its own standing; only a name not defined so far is
    // marked as an element.
    if (!entry->flags.defined) entry->flags2.array_element = 1;
    // The bits of a machine's group named like an OUTPUT group drive its pins.
    if (whole->flags2.tilde_state_bit) entry->flags2.tilde_state_bit = 1;
    mdl_tree* node = mdl_new_tree(IDENTIFIER_OP);
    node->location = at;
    mdl_set_info(node, entry);
    list = mdl_prepend_tree_to_group(node, list);
  });
  if (list == nullptr) return;
  mdl_copy_tree(reference, list);
  mdl_free_tree(&list);
}

// Returns 1 when the reference should be read as one-dimensional. The split form of a3_[2..0] has
// the name a, the number 3 and the subscript 2..0. The answer only decides; mdl_convert_2d_to_1d
// does the rewriting.
int mdl_process_2d_as_1d_q(mdl_symbol* parent, mdl_tree* reference) {
  if (reference == nullptr) {
    mdl_internal_error();
    return 0;
  }
  if (reference->type == IDENTIFIER_OP || reference->type == ST_OP) return 0;
  if (reference->type != ARRAY_OP || reference->left == nullptr) {
    mdl_unexpected_node(reference);
    return 0;
  }
  mdl_tree* s1 = nullptr;
  mdl_tree* s2 = nullptr;
  split_pair(reference->right, &s1, &s2);
  if (!has_split_number(s1)) return 0;
  mdl_symbol* entry = mdl_lookup_sub_symbol(parent, mdl_text_of(reference->left));
  // Nothing is declared for an open instance, so there is no range to test against and the form
  // with two subscripts stays.
  if (parent != nullptr && parent->flags.open_instance) return 0;
  if (!entry->flags.defined) return 1;
  const mdl_range declared = mdl_range_of(entry);
  // Starting from the declared range means that a subscript left out stands for the full extent
  // and passes the test below.
  mdl_range r = declared;
  if (s1 != nullptr) {
    const mdl_range first = mdl_get_first_subrange(entry, s1);
    // The first subscript selects rows, so its bounds go into the second pair of fields.
    r.left2 = first.left;
    r.right2 = first.right;
  }
  if (s2 != nullptr) {
    const mdl_range second = mdl_get_subrange(entry, s2);
    r.left = second.left;
    r.right = second.right;
  }
  // With a declared as [3..0][2..0], a3_[2..0] lies inside and stays two-dimensional, while
  // a5_[2..0] has no row 5 and is read as the group a5_.
  const bool inside = mdl_in_range(declared.left, r.left, declared.right) &&
                      mdl_in_range(declared.left, r.right, declared.right) &&
                      mdl_in_range(declared.left2, r.left2, declared.right2) &&
                      mdl_in_range(declared.left2, r.right2, declared.right2);
  return inside ? 0 : 1;
}

// Needs a reference whose first bound is a split number, the case in which mdl_process_2d_as_1d_q
// returns 1. The name a, the number 3 and the subscript 2..0 become the name a3_ with the single
// subscript 2..0.
void mdl_convert_2d_to_1d(mdl_symbol* parent, mdl_tree* reference) {
  if (reference->type != ARRAY_OP || reference->left == nullptr) {
    mdl_unexpected_node(reference);
    return;
  }
  mdl_tree* s1 = nullptr;
  mdl_tree* s2 = nullptr;
  split_pair(reference->right, &s1, &s2);
  if (!has_split_number(s1)) {
    mdl_check_failed("split_number");
    return;
  }
  const mdl_tree* number = s1->type == RANGE_OP ? s1->left : s1;
  // The new name is built as a string of its own before the old nodes, which supply its parts, are
  // freed.
  const std::string name = std::string(mdl_text_of(reference->left)) + mdl_text_of(number) + "_";
  mdl_tree* identifier = mdl_new_tree(IDENTIFIER_OP);
  identifier->location = reference->left->location;
  mdl_set_info(identifier, mdl_lookup_sub_symbol(parent, name.c_str()));
  mdl_free_tree(&reference->left);
  reference->left = identifier;
  // The second subscript lies inside the tree freed next, so it has to be copied first.
  mdl_tree* rest = mdl_duplicate_copy_of_tree(s2);
  mdl_free_tree(&reference->right);
  reference->right = rest;
}
