// Subscripts: a[7..0], a[3], a[2][5..0] evaluated into range records,
// checked against 0..32767 and against the declared group, and the range of
// a whole or partly subscripted reference.  Also the two builders with
// which the expanders make their element lists.

#include <cstdio>
#include <cstring>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNegativeSubscript = 0x451F0057;
constexpr msg_id kSubscriptTooLarge = 0x451F0066;
constexpr msg_id kAgainstDeclaration = 0x571F0086;
constexpr msg_id kUndefined = 0x451F006F;
constexpr msg_id kNotAGroup = 0x451F005B;
constexpr msg_id kBothSubscripts = 0x451F005C;
constexpr msg_id kNoSecondDimension = 0x451F005D;
constexpr msg_id kPlaceholderNeedsRange = 0x451F0051;

// The bound itself is legal: 32767 passes, and 32768 is the first value that is reported and
// replaced.
constexpr int kLargestBound = 32767;

// The return value of snprintf is the number of characters without the terminator, so 0 gives 1
// and 107 gives 3. A minus sign would count too, but bound_value has already turned negative
// values into 0.
int decimal_length(int value) {
  char text[16];
  return std::snprintf(text, sizeof text, "%d", value);
}

// The digits with which a bound's element numbers are padded: a decimal
// number or constant as written (leading zeros count), else the value's.
int digit_width(mdl_tree* bound, int value) {
  const mdl_symbol* entry = mdl_info(bound);
  // An identifier counts as a constant only when its entry carries constant_id. A NUMBER_OP or
  // ST_OP is taken as one by its type alone.
  const bool constant = bound->type == NUMBER_OP || bound->type == ST_OP ||
                        (bound->type == IDENTIFIER_OP && entry != nullptr && entry->flags.constant_id);
  if (!constant) return decimal_length(value);
  const mdl_symbol* c = mdl_cvalue(bound);
  if (c == nullptr) {
    mdl_check_failed("constant symbol");
    return decimal_length(value);
  }
  // Only decimal text keeps its written length: 007 gives 3 digits, while a constant in another
  // radix with the value 12 gives 2, the length of its decimal value.
  if (mdl_radix(c->string.text) == 10) return static_cast<int>(std::strlen(c->string.text));
  return decimal_length(value);
}

// The value of one bound; a negative one is reported and taken as 0.
int bound_value(mdl_symbol* symbol, mdl_tree* bound, int* digits) {
  int value = mdl_expression_recurse(bound);
  if (value < 0) {
    // The flag on the symbol limits the message to one per symbol, and check_largest shares it, so
    // a name reported here gets no later message about a bound that is too large. Without a symbol
    // there is nowhere to keep the flag, and each negative bound is reported.
    if (symbol == nullptr || !symbol->flags.range_reported) {
      if (symbol != nullptr) symbol->flags.range_reported = 1;
      mdl_locate_msg(bound->location, kNegativeSubscript, value);
    }
    // The replacement comes before the digits are counted, so a computed bound of -12 is padded as
    // 0, with one digit.
    value = 0;
  }
  *digits = digit_width(bound, value);
  return value;
}

// A subscript's range, not yet checked.
mdl_range evaluate(mdl_symbol* symbol, mdl_tree* subscript) {
  mdl_range r;
  if (subscript == nullptr) {
    mdl_check_failed("subscript != NULL");
    return r;
  }
  if (subscript->type == RANGE_OP) {
    if (subscript->left == nullptr || subscript->right == nullptr) {
      mdl_internal_error();
      return r;
    }
    int left_digits = 0;
    int right_digits = 0;
    r.left = bound_value(symbol, subscript->left, &left_digits);
    r.right = bound_value(symbol, subscript->right, &right_digits);
    // The narrower of the two bounds decides the padding. [15..00] gives 2 digits, so its elements
    // are numbered with leading zeros; [15..0] gives 1 and pads nothing.
    r.digits = left_digits < right_digits ? left_digits : right_digits;
  } else if (subscript->type == ARRAY_OP) {
    // The first subscript of a pair becomes the row range and the second the index range. For
    // a[2][5..0] the result has left2 = right2 = 2 and left = 5, right = 0. The plain fields
    // belong to the last subscript, so a single subscript and the second of a pair are read the
    // same way.
    const mdl_range first = evaluate(symbol, subscript->left);
    const mdl_range second = evaluate(symbol, subscript->right);
    r = second;
    r.left2 = first.left;
    r.right2 = first.right;
    r.digits2 = first.digits;
  } else if (mdl_tree_is_exp_or_num(subscript) || subscript->type == IDENTIFIER_OP) {
    // A single element is a range whose two ends are equal, which is why it can never run against
    // a declaration in check_direction.
    r.left = r.right = bound_value(symbol, subscript, &r.digits);
  } else {
    mdl_unexpected_node(subscript);
  }
  return r;
}

// Bounds above 32767 are reported once per symbol and taken as 1.
void check_largest(mdl_symbol* symbol, int& left, int& right, int digits, const mdl_tree* tree) {
  // Dereferences the symbol once a bound is too large, so callers must have ruled out a null one.
  if (left <= kLargestBound && right <= kLargestBound) return;
  if (!symbol->flags.range_reported) {
    symbol->flags.range_reported = 1;
    // The message must precede the replacement below, since it quotes the bounds as they were
    // evaluated.
    mdl_locate_msg(tree->location, kSubscriptTooLarge, symbol->string.text, digits, left, digits, right);
  }
  // Replacement happens whether or not the message was given, so later code sees no bound above
  // the limit: [40000..5] becomes [1..5].
  if (left > kLargestBound) left = 1;
  if (right > kLargestBound) right = 1;
}

// A reference that runs against its declaration warns, every time.
void check_direction(const mdl_symbol* symbol, int left, int right, int digits, int declared_left,
                     int declared_right, int declared_digits, const mdl_tree* tree) {
  // Both comparisons are strict, so a range with equal ends on either side has no direction and
  // passes. With a declaration of [7..0], a reference [0..7] warns and [3..3] does not.
  if ((left > right && declared_left < declared_right) || (left < right && declared_left > declared_right)) {
    const char* name = symbol->string.text;
    mdl_locate_msg(tree->location, kAgainstDeclaration, name, digits, left, digits, right, name, declared_digits,
                   declared_left, declared_digits, declared_right);
  }
}

bool is_declared_group(const mdl_symbol* symbol) { return symbol->flags2.is_array && symbol->flags.defined; }

// The subscripts of a reference: s1 and s2 of a pair, or s alone.
struct Subscripts {
  // What split leaves behind: s is null for a bare name or empty brackets, and pair is set as soon
  // as two brackets were written, even when s1 or s2 is null. For a[][3], pair is true, s1 is null
  // and s2 is the 3.
  mdl_tree* name = nullptr;
  mdl_tree* s = nullptr;
  mdl_tree* s1 = nullptr;
  mdl_tree* s2 = nullptr;
  bool pair = false;
};

bool split(mdl_tree* reference, Subscripts* out) {
  if (reference->type == IDENTIFIER_OP || reference->type == ST_OP) {
    out->name = reference;
    return true;
  }
  if (reference->type != ARRAY_OP || reference->left == nullptr ||
      (reference->left->type != IDENTIFIER_OP && reference->left->type != ST_OP)) {
    mdl_unexpected_node(reference);
    return false;
  }
  out->name = reference->left;
  out->s = reference->right;
  if (out->s != nullptr && out->s->type == ARRAY_OP) {
    out->pair = true;
    out->s1 = out->s->left;
    out->s2 = out->s->right;
  }
  return true;
}

// The checks of a reference without a complete subscript.
void check_partial(mdl_symbol* parent, mdl_symbol* symbol, const Subscripts& sub, mdl_tree* reference) {
  // Names below an open instance skip the tests for being defined and for being a group; the test
  // for missing brackets further down still applies to them.
  if (parent == nullptr || !parent->flags.open_instance) {
    if (!symbol->flags.defined) {
      mdl_locate_msg(sub.name->location, kUndefined, symbol->string.text);
      // Marking the name as defined and checked keeps this message from being repeated at later
      // references. Setting subscript_reported also stops mdl_get_range from going on to the
      // second dimension in this same call.
      symbol->flags.defined = 1;
      symbol->flags.source_checked = 1;
      symbol->flags.target_checked = 1;
      symbol->flags.subscript_reported = 1;
    } else if (!symbol->flags2.is_array && !symbol->flags.subscript_reported) {
      symbol->flags.subscript_reported = 1;
      mdl_locate_msg(sub.name->location, kNotAGroup, symbol->string.text);
    }
  }
  // Reached for a[] when the symbol has rows: first_row is -1 only where there is no second
  // dimension, and such a group may be named with one empty bracket.
  if (reference->type == ARRAY_OP && sub.s == nullptr && symbol->first_row != -1 &&
      !symbol->flags.subscript_reported) {
    symbol->flags.subscript_reported = 1;
    mdl_locate_msg(sub.name->location, kBothSubscripts, symbol->string.text);
  }
}

}  // namespace

// Inclusive at both ends and indifferent to the order of a and c: (7, 3, 0) and (0, 3, 7) both
// give 1.
int mdl_in_range(int a, int b, int c) { return (a <= b && b <= c) || (c <= b && b <= a) ? 1 : 0; }

mdl_range mdl_get_subrange(mdl_symbol* symbol, mdl_tree* subscript) {
  mdl_range r = evaluate(symbol, subscript);
  if (subscript != nullptr) mdl_check_range(symbol, r, subscript);
  return r;
}

// For the first subscript of a pair evaluated by itself. Its bounds arrive in left and right, yet
// they are rows, so they are compared with first_row and last_row; mdl_check_range would compare
// them with the index range instead.
mdl_range mdl_get_first_subrange(mdl_symbol* symbol, mdl_tree* subscript) {
  mdl_range r = evaluate(symbol, subscript);
  if (symbol == nullptr || subscript == nullptr) return r;
  check_largest(symbol, r.left, r.right, r.digits, subscript);
  if (is_declared_group(symbol)) {
    check_direction(symbol, r.left, r.right, r.digits, symbol->first_row, symbol->last_row, symbol->row_digits,
                    subscript);
  }
  return r;
}

// Changes the caller's range, since bounds above the limit are replaced in place. That happens for
// any symbol, but the direction is compared only once the symbol is a defined group. With a null
// symbol nothing is checked, and the caller has to do it.
void mdl_check_range(mdl_symbol* symbol, mdl_range& range, mdl_tree* tree) {
  if (symbol == nullptr) return;
  check_largest(symbol, range.left, range.right, range.digits, tree);
  check_largest(symbol, range.left2, range.right2, range.digits2, tree);
  if (!is_declared_group(symbol)) return;
  check_direction(symbol, range.left, range.right, range.digits, symbol->first_index, symbol->last_index,
                  symbol->index_digits, tree);
  check_direction(symbol, range.left2, range.right2, range.digits2, symbol->first_row, symbol->last_row,
                  symbol->row_digits, tree);
}

mdl_range mdl_get_range(mdl_symbol* parent, mdl_tree* reference) {
  Subscripts sub;
  if (reference == nullptr) {
    mdl_internal_error();
    return {};
  }
  if (!split(reference, &sub)) return {};
  mdl_symbol* symbol = mdl_lookup_sub_symbol(parent, mdl_text_of(sub.name));
  // A complete reference, a[3] or a[2][5..0], is decided by its subscripts alone. Everything below
  // handles a bare name, a[] and pairs with at least one empty bracket.
  if ((sub.s1 != nullptr && sub.s2 != nullptr) || (sub.s != nullptr && !sub.pair)) {
    return mdl_get_subrange(symbol, sub.s);
  }
  mdl_range r = mdl_range_of(symbol);
  check_partial(parent, symbol, sub, reference);
  // The result starts as the symbol's own range, and each bracket that was filled in replaces its
  // half. With rows 3..0 and indexes 7..0, a[][5..4] yields rows 3..0 and indexes 5..4. Once a
  // subscript message has been given for the symbol, the range is returned unnarrowed.
  if (sub.pair && !symbol->flags.subscript_reported) {
    if (r.left == -1 || r.right == -1 || r.left2 == -1 || r.right2 == -1) {
      symbol->flags.subscript_reported = 1;
      mdl_locate_msg(sub.name->location, kNoSecondDimension, symbol->string.text);
    } else {
      if (sub.s1 != nullptr) {
        const mdl_range first = mdl_get_first_subrange(symbol, sub.s1);
        r.left2 = first.left;
        r.right2 = first.right;
        r.digits2 = first.digits;
      }
      if (sub.s2 != nullptr) {
        const mdl_range second = mdl_get_subrange(symbol, sub.s2);
        r.left = second.left;
        r.right = second.right;
        r.digits = second.digits;
      }
    }
  }
  return r;
}

// Returns 1 only if the range could be evaluated and no bound was too large. When a bound is too
// large the result is 0, but out still holds the range with that bound replaced by 1; on the
// earlier failures out is left untouched.
int mdl_get_placeholder_range_ok(mdl_range* out, mdl_tree* reference) {
  if (reference == nullptr || reference->left == nullptr) {
    mdl_internal_error();
    return 0;
  }
  if (reference->type != ARRAY_OP || (reference->left->type != IDENTIFIER_OP && reference->left->type != ST_OP)) {
    mdl_unexpected_node(reference);
    return 0;
  }
  const char* name = mdl_text_of(reference->left);
  if (reference->right == nullptr) {
    mdl_locate_msg(reference->left->location, kPlaceholderNeedsRange, name);
    return 0;
  }
  *out = mdl_get_subrange(nullptr, reference->right);
  bool ok = true;
  // The evaluation above ran without a symbol, so mdl_check_range skipped its tests and the limit
  // is enforced here. There is no flag to consult either, so each bad subscript of a pair gets its
  // own message.
  auto check = [&](int& left, int& right, int digits) {
    if (left <= kLargestBound && right <= kLargestBound) return;
    mdl_locate_msg(reference->right->location, kSubscriptTooLarge, name, digits, left, digits, right);
    if (left > kLargestBound) left = 1;
    if (right > kLargestBound) right = 1;
    ok = false;
  };
  check(out->left, out->right, out->digits);
  check(out->left2, out->right2, out->digits2);
  return ok ? 1 : 0;
}

// Called from the last element to the first, this yields the right-nested form: c, then (b, c),
// then (a, (b, c)). The first call, with a null group, returns the bare node, so a list of one
// element has no GROUP_OP. A null symbol makes a placeholder element.
mdl_tree* mdl_prepend_symbol_to_group(mdl_location location, mdl_symbol* symbol, mdl_tree* group) {
  mdl_tree* node = mdl_new_tree(symbol != nullptr ? ST_OP : PLACEHOLDER_OP);
  node->location = location;
  mdl_set_info(node, symbol);
  if (group == nullptr) return node;
  mdl_tree* cell = mdl_new_tree(GROUP_OP);
  cell->location = group->location;
  cell->left = node;
  cell->right = group;
  return cell;
}

// A null on either side returns the other, so callers can start from an empty list or add nothing;
// two nulls give null. The new cell takes the location of the tree, whereas
// mdl_prepend_symbol_to_group gives its cell that of the group.
mdl_tree* mdl_prepend_tree_to_group(mdl_tree* tree, mdl_tree* group) {
  if (group == nullptr) return tree;
  if (tree == nullptr) return group;
  mdl_tree* cell = mdl_new_tree(GROUP_OP);
  cell->location = tree->location;
  cell->left = tree;
  cell->right = group;
  return cell;
}
