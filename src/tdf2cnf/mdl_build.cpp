// Parse-tree builders: the operations with which the grammar's rule actions
// turn token values into trees (leaves, inner nodes, lists rolled from the
// left-nested chains the list rules build, the spellings of two-dimensional
// array references) and change a node's type or location.  All of them stop
// building once the first syntax error was found.

#include <cctype>
#include <cstring>
#include <string>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_nodes.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_tree.h"

// While this is 0 the builders return null trees or null values, so rule actions can go on calling
// them after an error. mdl_first_brackets_case clears it itself when a suffix is malformed.
int mdl_ok_to_build_tree = 0;

namespace {

constexpr msg_id kSuffixWithoutUnderscore = 0x451F0047;
constexpr msg_id kSuffixNotDigits = 0x451F0046;

// All other fields stay zero, so a null node gives exactly the value mdl_is_null_yacc_tree accepts
// as an absent child.
mdl_yacc_tree value_of(mdl_tree* node) {
  mdl_yacc_tree value{};
  value.tree = node;
  return value;
}

// Empty text is refused, so a lone "_" after brackets does not pass as a numbered suffix.
bool all_digits(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

// A child must be none or carry a tree.
bool is_valid_child(const mdl_yacc_tree& child) {
  // What this rejects is a bare token: a value with a location or symbol but no tree, which would
  // otherwise vanish silently from the parent node.
  return child.tree != nullptr || mdl_is_null_yacc_tree(child);
}

const char* text_of(const mdl_tree* node) {
  const mdl_symbol* entry = mdl_info(node);
  return entry != nullptr ? entry->string.text : "";
}

// A NUMBER_OP leaf for digits, and the range digits..digits made of it.
// The split mark sits on this occurrence: the symbol of the digits is
// shared by every number written alike.
mdl_yacc_tree single_index_range(const std::string& digits, mdl_location location, bool split) {
  mdl_tree* d = mdl_make_tree(NUMBER_OP);
  d->location = location;
  mdl_set_info(d, mdl_lookup_symbol(digits.c_str()));
  d->flags.split_number = split ? 1 : 0;
  // The upper end is a copy because the range needs two separate child nodes. The digits node also
  // serves as the middle value, which gives the range its location and symbol.
  mdl_tree* d2 = mdl_duplicate_copy_of_tree(d);
  return mdl_make_yacc_tree(RANGE_OP, value_of(d), value_of(d), value_of(d2));
}

// Splits "prefix" "digits" "_": true when the name has that ending.
bool split_row_spelling(const char* text, std::string& prefix, std::string& digits) {
  const std::size_t length = std::strlen(text);
  // The length test also protects the index on an empty name. For "ram12_" the scan moves start
  // from 5 back to 3, giving prefix "ram" and digits "12"; "ram_" has no digits before the
  // underscore and is left alone.
  if (length < 2 || text[length - 1] != '_') return false;
  std::size_t start = length - 1;
  while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
  if (start == length - 1) return false;
  prefix.assign(text, start);
  digits.assign(text + start, length - 1 - start);
  return true;
}

}  // namespace

// upper_case is not compared, so a value with only that flag set still counts as null.
bool mdl_is_null_yacc_tree(const mdl_yacc_tree& value) {
  return value.location.line == 0 && value.location.column == 0 && value.location.file_id == 0 &&
         value.info == nullptr && value.instance_name == nullptr && value.tree == nullptr;
}

mdl_tree* mdl_build_yacc_node(int type, const mdl_yacc_tree& token) {
  mdl_yield_step();
  if (!mdl_ok_to_build_tree) return nullptr;
  // A leaf is made from a plain token. A value that already carries a tree, or carries nothing at
  // all, means a grammar action passed the wrong argument.
  if (token.tree != nullptr || mdl_is_null_yacc_tree(token)) {
    mdl_internal_error();
    return nullptr;
  }
  mdl_tree* node = mdl_make_tree(type);
  node->location = token.location;
  node->info = token.info;
  if (token.instance_name != nullptr) mdl_set_instance_name(node, token.instance_name);
  node->flags.upper_case = token.upper_case ? 1 : 0;
  return node;
}

mdl_yacc_tree mdl_make_yacc_node(int type, const mdl_yacc_tree& token) {
  return value_of(mdl_build_yacc_node(type, token));
}

// The middle value supplies only the location and symbol, from its tree if it has one and
// otherwise from its token fields. The left and right trees are linked in, not copied, so they
// belong to the new node afterwards.
mdl_tree* mdl_build_yacc_tree(int type, const mdl_yacc_tree& left, const mdl_yacc_tree& middle,
                              const mdl_yacc_tree& right) {
  mdl_yield_step();
  if (!mdl_ok_to_build_tree) return nullptr;
  if (!is_valid_child(left) || !is_valid_child(right)) {
    mdl_check_failed("a child carries a tree");
    return nullptr;
  }
  mdl_tree* node = mdl_make_tree(type);
  if (middle.tree != nullptr) {
    node->location = middle.tree->location;
    node->info = middle.tree->info;
  } else {
    node->location = middle.location;
    node->info = middle.info;
  }
  node->left = left.tree;
  node->right = right.tree;
  // In "a AND b AND c" the left operand of the outer node is itself an AND node and gets marked as
  // part of the chain. In "(a AND b) AND c" the parenthesized flag prevents the mark, keeping the
  // written grouping visible.
  const bool chains = type == AND_OP || type == OR_OP || type == XOR_OP;
  if (chains && node->left != nullptr && node->left->type == type && !node->left->flags.parenthesized) {
    node->left->flags.chained_operand = 1;
  }
  return node;
}

mdl_yacc_tree mdl_make_yacc_tree(int type, const mdl_yacc_tree& left, const mdl_yacc_tree& middle,
                                 const mdl_yacc_tree& right) {
  return value_of(mdl_build_yacc_tree(type, left, middle, right));
}

// Turns the left-nested chain T(T(a, b), c) into the right-linked list T(a, T(b, T(c, null))). The
// chain's own nodes are relinked and one new node is added for the last item, so the old chain
// must not be used afterwards. A null chain gives a null list.
mdl_tree* mdl_roll_chain_into_list(int type, const mdl_yacc_tree& chain) {
  mdl_yield_step();
  if (!mdl_ok_to_build_tree || mdl_is_null_yacc_tree(chain)) return nullptr;
  if (chain.tree == nullptr) {
    mdl_check_failed("a list chain carries a tree");
    return nullptr;
  }
  mdl_tree* last = mdl_make_tree(type);
  last->location = chain.tree->location;
  last->left = chain.tree;
  mdl_tree* current = last;
  // Each turn moves the right item of the node above into the current node and hangs the current
  // node on its right. The loop stops at the first left child of another type, so a first item of
  // the list's own type would be unrolled as well.
  while (current->left != nullptr && current->left->type == type) {
    mdl_tree* above = current->left;
    current->left = above->right;
    above->right = current;
    current = above;
  }
  return current;
}

mdl_yacc_tree mdl_roll_yacc_tree_into_list(int type, const mdl_yacc_tree& chain) {
  return value_of(mdl_roll_chain_into_list(type, chain));
}

// Both indexes sit in an inner node: name[r1][r2] becomes ARRAY_OP(name, ARRAY_OP(r1, r2)). The
// two cases below build the same shape.
mdl_yacc_tree mdl_make_td_array(const mdl_yacc_tree& bracket, const mdl_yacc_tree& name,
                                const mdl_yacc_tree& range1, const mdl_yacc_tree& range2) {
  const mdl_yacc_tree inner = mdl_make_yacc_tree(ARRAY_OP, range1, bracket, range2);
  return mdl_make_yacc_tree(ARRAY_OP, name, bracket, inner);
}

mdl_yacc_tree mdl_second_brackets_case(const mdl_yacc_tree& bracket, const mdl_yacc_tree& name,
                                       const mdl_yacc_tree& range) {
  std::string prefix, digits;
  if (!mdl_ok_to_build_tree || name.tree == nullptr ||
      !split_row_spelling(text_of(name.tree), prefix, digits)) {
    return mdl_make_yacc_tree(ARRAY_OP, name, bracket, range);
  }
  // The location must be taken before the name tree is freed. The caller's name value still points
  // at the freed tree, so it must not be used after this call.
  const mdl_location location = name.tree->location;
  mdl_tree* old_name = name.tree;
  mdl_free_tree(&old_name);
  mdl_tree* new_name = mdl_make_tree(IDENTIFIER_OP);
  new_name->location = location;
  mdl_set_info(new_name, mdl_lookup_symbol(prefix.c_str()));
  const mdl_yacc_tree row = single_index_range(digits, location, true);
  const mdl_yacc_tree inner = mdl_make_yacc_tree(ARRAY_OP, row, bracket, range);
  return mdl_make_yacc_tree(ARRAY_OP, value_of(new_name), bracket, inner);
}

// Handles a column number written after the brackets: "ram[r]_5" becomes array "ram" with row
// range r and column range 5..5. Unlike the row case, the digits do not get the split mark.
mdl_yacc_tree mdl_first_brackets_case(const mdl_yacc_tree& bracket, const mdl_yacc_tree& name,
                                      const mdl_yacc_tree& range, const mdl_yacc_tree& suffix) {
  mdl_yield_step();
  if (!mdl_ok_to_build_tree || suffix.tree == nullptr) return mdl_null_yacc_tree;
  const char* text = text_of(suffix.tree);
  const mdl_location location = suffix.tree->location;
  if (text[0] != '_' || !all_digits(text + 1)) {
    mdl_locate_msg(location, text[0] != '_' ? kSuffixWithoutUnderscore : kSuffixNotDigits);
    // Stops all further building, so later rule actions return null instead of working on a
    // half-built reference.
    mdl_ok_to_build_tree = 0;
    return mdl_null_yacc_tree;
  }
  const std::string digits(text + 1);
  mdl_tree* old_suffix = suffix.tree;
  mdl_free_tree(&old_suffix);
  const mdl_yacc_tree column = single_index_range(digits, location, false);
  const mdl_yacc_tree inner = mdl_make_yacc_tree(ARRAY_OP, range, bracket, column);
  return mdl_make_yacc_tree(ARRAY_OP, name, bracket, inner);
}

// Changes the top node only, and returns the type even when there was no tree to change.
int mdl_change_yacc_type(int type, const mdl_yacc_tree& value) {
  if (mdl_ok_to_build_tree && value.tree != nullptr) value.tree->type = type;
  return type;
}

mdl_location mdl_change_yacc_location(mdl_location location, const mdl_yacc_tree& value) {
  if (mdl_ok_to_build_tree && value.tree != nullptr) value.tree->location = location;
  return location;
}
