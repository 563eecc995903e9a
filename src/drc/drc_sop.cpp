// Sum-of-products normal form: a logic tree is rewritten into an OR of
// product terms (sorted literal lists) by sorting, expanding exclusive ors,
// De Morgan on NAND and NOR, flattening stacked gates, removing constants
// and multiplying out, dropping contradictory, duplicate and absorbed terms.
// Past the limits (75 terms or children, 4095 literals, the tree limits)
// drc_logic_too_complex is set and the rewrite gives up.

#include <algorithm>
#include <vector>

#include "drc/drc_internal.h"

std::int32_t* drc_term_buffer = nullptr;

namespace {

bool too_many_children(const drc_tree_node* node) { return node->child_count > DRC_MAX_CHILDREN; }

void flag_if_too_many(const drc_tree_node* node) {
  if (node != nullptr && too_many_children(node)) drc_logic_too_complex = 1;
}

// A new node of an operator (null when refused).
drc_tree_node* new_node(std::int32_t op) {
  drc_tree_node* node = drc_alloc_node();
  if (node != nullptr) node->op = op;
  return node;
}

void set_literals(drc_tree_node* node, const std::int32_t* literals, int count) {
  drc_free(&node->literals);
  node->literal_count = 0;
  if (count <= 0) return;
  node->literals = drc_alloc_array<std::int32_t>(static_cast<std::size_t>(count));
  if (node->literals == nullptr) return;
  for (int k = 0; k < count; ++k) node->literals[k] = literals[k];
  node->literal_count = count;
}

drc_tree_node* term_of_literals(const std::int32_t* literals, int count) {
  drc_tree_node* term = new_node(DRC_AND);
  if (term != nullptr) set_literals(term, literals, count);
  return term;
}

void remove_literal(drc_tree_node* node, int k) {
  for (int j = k + 1; j < node->literal_count; ++j) node->literals[j - 1] = node->literals[j];
  if (--node->literal_count == 0) drc_free(&node->literals);
}

void release_all(drc_tree_node** list, int count) {
  for (int k = 0; k < count; ++k)
    if (list[k] != nullptr) drc_cleanup_tree(list[k]);
}

// Appends an operand of the expansion of an exclusive or: a child tree or a literal.
struct operand {
  drc_tree_node* tree;
  std::int32_t literal;
};

void add_operand(drc_tree_node* node, const operand& o) {
  if (o.tree != nullptr)
    drc_add_child(node, o.tree);
  else
    drc_add_literal(node, o.literal);
}

// Products of an AND node's compressed operands; null when the AND is 0
// or the budget ran out.
drc_tree_node* multiply_out(drc_tree_node* node, drc_tree_node** results, int count) {
  drc_tree_node* product = results[0];
  results[0] = nullptr;
  for (int k = 1; k < count; ++k) {
    drc_tree_node* next = drc_multiply_trees(product, results[k]);
    drc_cleanup_tree(product);
    drc_cleanup_tree(results[k]);
    results[k] = nullptr;
    product = next;
    if (product == nullptr || product->child_count == 0 || !drc_tree_budget_ok()) {
      if (product != nullptr) drc_cleanup_tree(product);
      return nullptr;
    }
    flag_if_too_many(product);
  }
  if (node->literal_count > 0) {
    drc_tree_node* next = drc_multiply_tree_by_terms(product, node->literals, node->literal_count);
    drc_cleanup_tree(product);
    product = next;
    flag_if_too_many(product);
  }
  if (product != nullptr && product->child_count == 0 && product->literal_count == 0) {
    drc_cleanup_tree(product);
    return nullptr;
  }
  return product;
}

// The sum of an OR node's literals and compressed operands; null when it is 1.
drc_tree_node* sum_up(drc_tree_node* node, drc_tree_node** results, int count) {
  drc_tree_node* sum = new_node(DRC_OR);
  if (sum == nullptr) return nullptr;
  set_literals(sum, node->literals, node->literal_count);
  for (int k = 0; k < count; ++k) {
    drc_tree_node* r = results[k];
    results[k] = nullptr;
    if (r->op == DRC_OR) {
      if (drc_compress_nodes(sum, r, 0) != 0) {
        drc_cleanup_tree(sum);
        return nullptr;
      }
    } else {
      drc_add_child(sum, r);
    }
    flag_if_too_many(sum);
  }
  return sum;
}

}  // namespace

void drc_create_sum_of_products(drc_tree_node** tree) {
  drc_advance_clock();
  if (*tree == nullptr) {
    DRC_CHECK_FAILED("drchzsop");
    return;
  }
  drc_sort_tree(*tree);
  drc_remove_xors(*tree);
  if (drc_tree_budget_ok()) drc_remove_nands_and_nors(*tree);
  bool discard = !drc_tree_budget_ok();
  if (!discard) discard = drc_remove_stacked_gates(*tree) != 0 || !drc_tree_budget_ok();
  if (!discard) discard = drc_remove_stuck_nodes(*tree) != 0;
  if (discard) {
    drc_cleanup_tree(*tree);
    *tree = nullptr;
    return;
  }
  drc_tree_node* compressed = drc_compress_tree(*tree);
  drc_cleanup_tree(*tree);
  *tree = compressed;
  if (compressed != nullptr && compressed->op != DRC_OR && compressed->child_count > 0)
    DRC_CHECK_FAILED("drchzsop");
}

// --- Sorting ------------------------------------------------------------------------------------

void drc_sort_tree(drc_tree_node* node) {
  drc_advance_clock();
  for (int k = 0; k < node->child_count; ++k) drc_sort_tree(node->children[k]);
  if (node->literal_count > 1) drc_sort_terms(node->literals, node->literal_count);
}

// Selection sort by magnitude through the scratch buffer; of x and its
// complement the later one in the list comes first.
void drc_sort_terms(std::int32_t* literals, int count) {
  if (count >= DRC_TERM_BUFFER_SIZE) {
    DRC_CHECK_FAILED("drchzsop");
    return;
  }
  // Without a zero in the list the order is that of an insertion sort that
  // puts each literal before the ones of its magnitude already placed, in
  // place; a zero (never chosen by the selection, which then leaves the
  // lowest positions as they were) keeps the selection.
  bool has_zero = false;
  for (int k = 0; k < count; ++k) has_zero = has_zero || literals[k] == 0;
  if (!has_zero) {
    for (int k = 1; k < count; ++k) {
      const std::int32_t x = literals[k];
      int j = k;
      for (; j > 0 && DB_ABS(literals[j - 1]) >= DB_ABS(x); --j) literals[j] = literals[j - 1];
      literals[j] = x;
    }
    return;
  }
  std::int32_t* buffer = drc_term_buffer;
  for (int k = 0; k < count; ++k) buffer[k] = literals[k];
  for (int position = count - 1; position >= 0; --position) {
    int best = -1;
    for (int k = 0; k < count; ++k)
      if (buffer[k] != 0 && (best < 0 || DB_ABS(buffer[k]) > DB_ABS(buffer[best]))) best = k;
    if (best < 0) break;
    literals[position] = buffer[best];
    buffer[best] = 0;
  }
}

// --- Exclusive ors, NAND and NOR -------------------------------------------------------------------------

void drc_remove_xors(drc_tree_node* node) {
  drc_advance_clock();
  if (node->op != DRC_XOR && node->op != DRC_XNOR) {
    for (int k = 0; k < node->child_count && drc_tree_budget_ok(); ++k) drc_remove_xors(node->children[k]);
    return;
  }
  if (node->child_count + node->literal_count != 2) {
    DRC_CHECK_FAILED("drchzsop");
    return;
  }
  operand a{}, b{};
  if (node->child_count == 2) {
    a.tree = node->children[0];
    b.tree = node->children[1];
  } else if (node->child_count == 1) {
    a.tree = node->children[0];
    b.literal = node->literals[0];
  } else {
    a.literal = node->literals[0];
    b.literal = node->literals[1];
  }
  for (const operand* o : {&a, &b})
    if (o->tree != nullptr) drc_remove_xors(o->tree);
  // The complements: inverted copies of the trees, negated literals.
  operand not_a{nullptr, -a.literal}, not_b{nullptr, -b.literal};
  drc_tree_node* made[4] = {};
  bool failed = false;
  for (auto [from, to] : {std::pair{&a, &not_a}, std::pair{&b, &not_b}}) {
    if (failed || from->tree == nullptr) continue;
    to->tree = drc_copy_tree(from->tree);
    if (to->tree == nullptr) {
      failed = true;
      continue;
    }
    made[from == &a ? 0 : 1] = to->tree;
    drc_invert_tree(to->tree);
  }
  if (!failed && drc_tree_budget_ok()) {
    made[2] = new_node(DRC_AND);
    made[3] = made[2] != nullptr ? new_node(DRC_AND) : nullptr;
  }
  if (failed || !drc_tree_budget_ok() || made[3] == nullptr) {
    for (drc_tree_node* m : made)
      if (m != nullptr) drc_cleanup_tree(m);
    return;
  }
  drc_tree_node* left = made[2];
  drc_tree_node* right = made[3];
  const bool exclusive = node->op == DRC_XOR;
  add_operand(left, a);
  add_operand(left, exclusive ? not_b : b);
  add_operand(right, not_a);
  add_operand(right, exclusive ? b : not_b);
  drc_free(&node->children);
  drc_free(&node->literals);
  node->child_count = node->literal_count = 0;
  node->op = DRC_OR;
  drc_add_child(node, left);
  drc_add_child(node, right);
}

void drc_remove_nands_and_nors(drc_tree_node* node) {
  drc_advance_clock();
  if (node->op == DRC_NAND || node->op == DRC_NOR) {
    node->op = node->op == DRC_NAND ? DRC_OR : DRC_AND;
    for (int k = 0; k < node->child_count; ++k) drc_invert_tree(node->children[k]);
    for (int k = 0; k < node->literal_count; ++k) node->literals[k] = -node->literals[k];
  }
  for (int k = 0; k < node->child_count; ++k) drc_remove_nands_and_nors(node->children[k]);
}

// --- Flattening and constants ---------------------------------------------------------------------------------

int drc_remove_stacked_gates(drc_tree_node* node) {
  drc_advance_clock();
  if (node->child_count == 0) return 0;
  int stuck = 0;
  for (int k = 0; k < node->child_count && stuck == 0;) {
    drc_tree_node* child = node->children[k];
    if (child == nullptr) {
      DRC_CHECK_FAILED("drchzsop");
      ++k;
      continue;
    }
    const int code = drc_remove_stacked_gates(child);
    if (code == 0) {
      ++k;
    } else if (node->op != DRC_AND && node->op != DRC_OR) {
      DRC_CHECK_FAILED("drchzsop");
      stuck = code;
    } else if ((node->op == DRC_AND && code == 1) || (node->op == DRC_OR && code == -1)) {
      drc_remove_node_from_list(node->children, k, &node->child_count);
    } else {
      stuck = code;
    }
  }
  for (int k = 0; stuck == 0 && drc_tree_budget_ok() && k < node->child_count;) {
    if (node->children[k]->op != node->op) {
      ++k;
      continue;
    }
    stuck = drc_compress_nodes(node, node->children[k], 1);
    flag_if_too_many(node);
  }
  if (node->child_count == 0) drc_free(&node->children);
  return stuck;
}

int drc_remove_stuck_nodes(drc_tree_node* node) {
  drc_advance_clock();
  if (node == nullptr) {
    DRC_CHECK_FAILED("drchzsop");
    return 0;
  }
  int code = 0;
  for (int k = 0; k < node->literal_count && code == 0;) {
    const std::int32_t l = node->literals[k];
    if (l != DB_VCC_ID && l != DB_GND_ID) {
      ++k;
    } else if (node->op == DRC_AND) {
      if (l == DB_VCC_ID)
        remove_literal(node, k);
      else
        code = -1;
    } else if (node->op == DRC_OR) {
      if (l == DB_GND_ID)
        remove_literal(node, k);
      else
        code = 1;
    } else {
      DRC_CHECK_FAILED("drchzsop");
      break;
    }
  }
  for (int k = 0; code == 0 && k < node->child_count;) {
    const int s = drc_remove_stuck_nodes(node->children[k]);
    if ((node->op == DRC_AND && s == 1) || (node->op == DRC_OR && s == -1))
      drc_remove_node_from_list(node->children, k, &node->child_count);
    else if (s != 0)
      code = s;
    else
      ++k;
  }
  if (node->child_count == 0) drc_free(&node->children);
  // A node emptied by the removals is the constant its operands were: an
  // empty AND is 1, an empty OR is 0.
  if (code == 0 && node->child_count == 0 && node->literal_count == 0) {
    if (node->op == DRC_AND) code = 1;
    if (node->op == DRC_OR) code = -1;
  }
  return code;
}

// --- Compressing ---------------------------------------------------------------------------------------------

namespace {

// A compressed tree, or the constant (1 or -1) the node turned out to be.
struct compressed {
  drc_tree_node* tree;
  int constant;
};

// The node's literals alone, as a term (AND) or a sum of single literals (OR).
compressed literals_only(const drc_tree_node* node) {
  if (node->literal_count == 0) return {nullptr, node->op == DRC_AND ? 1 : -1};
  drc_tree_node* copy = new_node(node->op);
  if (copy != nullptr) set_literals(copy, node->literals, node->literal_count);
  return {copy, 0};
}

// The constant of a node's operand that decides the node: 0 under an AND,
// 1 under an OR; the other constant is the neutral one and drops out.
int deciding(const drc_tree_node* node) { return node->op == DRC_AND ? -1 : 1; }

// The operand lists of the compressions under way, one per level of the
// recursion, kept from call to call: a check compresses thousands of
// nodes, each with a short list.  A deque keeps a level's list in place
// while deeper levels are added.
drc_kept_vectors<drc_tree_node*> operand_lists;

compressed compress(drc_tree_node* node) {
  drc_advance_clock();
  if (node->child_count == 0) return literals_only(node);
  drc_kept_vector<drc_tree_node*> level(operand_lists);
  std::vector<drc_tree_node*>& results = level.items;
  int constant = 0;
  for (int k = 0; k < node->child_count && drc_tree_budget_ok(); ++k) {
    const compressed r = compress(node->children[k]);
    if (r.tree == nullptr) {
      if (r.constant == deciding(node)) {
        constant = r.constant;
        break;
      }
      continue;
    }
    results.push_back(r.tree);
    if (results.size() > static_cast<std::size_t>(DRC_MAX_CHILDREN)) drc_logic_too_complex = 1;
  }
  compressed result{nullptr, constant};
  if (constant == 0 && drc_tree_budget_ok()) {
    if (results.empty()) {
      result = literals_only(node);
    } else {
      result.tree = node->op == DRC_AND ? multiply_out(node, results.data(), static_cast<int>(results.size()))
                                        : sum_up(node, results.data(), static_cast<int>(results.size()));
      if (result.tree == nullptr) result.constant = deciding(node);
    }
  }
  release_all(results.data(), static_cast<int>(results.size()));
  flag_if_too_many(result.tree);
  drc_test_memory();
  return result;
}

// Merges two literal lists sorted by variable into the scratch buffer (a
// literal in both once) and gives the merged count; -1, the buffer clear
// again, where one holds x and the other not-x.  The caller sees that the
// two fit the buffer.
int merge_into_buffer(const std::int32_t* own, int n, const std::int32_t* literals, int count,
                      std::int32_t* buffer) {
  int i = 0, j = 0, m = 0;
  while (i < n || j < count) {
    std::int32_t take;
    if (i < n && j < count && DB_ABS(own[i]) == DB_ABS(literals[j])) {
      if (own[i] != literals[j]) {
        for (int k = 0; k < m; ++k) buffer[k] = 0;
        return -1;
      }
      take = own[i++];
      ++j;
    } else if (j >= count || (i < n && DB_ABS(own[i]) < DB_ABS(literals[j]))) {
      take = own[i++];
    } else {
      take = literals[j++];
    }
    buffer[m++] = take;
  }
  return m;
}

}  // namespace

// A new two-level tree equal to node; null when the node is constant (an
// AND that is 0, an OR that is 1, or either way round: a constant operand
// that does not decide its parent drops out of it).
drc_tree_node* drc_compress_tree(drc_tree_node* node) {
  if (node == nullptr) {
    DRC_CHECK_FAILED("drchzsop");
    return nullptr;
  }
  return compress(node).tree;
}

int drc_compress_nodes(drc_tree_node* parent, drc_tree_node* child, int in_parent) {
  if (parent->op != child->op) {
    DRC_CHECK_FAILED("drchzsop");
    return 0;
  }
  int code = 0;
  if (parent->literal_count > 0 && child->literal_count > 0) {
    code = drc_merge_terms(parent, child->literals, child->literal_count);
    drc_free(&child->literals);
    child->literal_count = 0;
  } else if (child->literal_count > 0) {
    drc_free(&parent->literals);
    parent->literals = child->literals;
    parent->literal_count = child->literal_count;
    child->literals = nullptr;
    child->literal_count = 0;
  }
  int at = -1;
  if (in_parent)
    for (int k = 0; k < parent->child_count && at < 0; ++k)
      if (parent->children[k] == child) at = k;
  if (code != 0) {
    if (at >= 0)
      drc_remove_node_from_list(parent->children, at, &parent->child_count);
    else
      drc_cleanup_tree(child);
    if (parent->child_count == 0) drc_free(&parent->children);
    return code;
  }
  const int kept = parent->child_count - (at >= 0 ? 1 : 0);
  const int total = kept + child->child_count;
  drc_tree_node** merged =
      total > 0 ? drc_alloc_array<drc_tree_node*>(static_cast<std::size_t>(total)) : nullptr;
  int n = 0;
  for (int k = 0; merged != nullptr && k < parent->child_count; ++k)
    if (k != at) merged[n++] = parent->children[k];
  for (int k = 0; merged != nullptr && k < child->child_count; ++k) merged[n++] = child->children[k];
  drc_free(&parent->children);
  drc_free(&child->children);
  child->child_count = 0;
  parent->children = merged;
  parent->child_count = n;
  drc_free_node(&child);
  return 0;
}

// Merges a sorted literal list into the node's; x with not-x ends the merge:
// -1 under an AND (the product is 0), 1 otherwise (the sum is 1).
int drc_merge_terms(drc_tree_node* node, const std::int32_t* literals, int count) {
  if (node->literal_count + count >= DRC_TERM_BUFFER_SIZE) {
    drc_logic_too_complex = 1;
    return 0;
  }
  std::int32_t* buffer = drc_term_buffer;
  const int m = merge_into_buffer(node->literals, node->literal_count, literals, count, buffer);
  if (m < 0) return node->op == DRC_AND ? -1 : 1;
  set_literals(node, buffer, m);
  for (int k = 0; k < m; ++k) buffer[k] = 0;
  return 0;
}

// --- Products -------------------------------------------------------------------------------------------------

drc_tree_node* drc_multiply_terms(std::int32_t a, std::int32_t b) {
  if (!drc_real(a) || !drc_real(b)) {
    DRC_CHECK_FAILED("drchzsop");
    return nullptr;
  }
  if (a == -b) return nullptr;
  if (a == b) return term_of_literals(&a, 1);
  const std::int32_t pair[2] = {DB_ABS(a) < DB_ABS(b) ? a : b, DB_ABS(a) < DB_ABS(b) ? b : a};
  return term_of_literals(pair, 2);
}

drc_tree_node* drc_multiply_node_by_terms(const drc_tree_node* term, const std::int32_t* literals, int count) {
  // The product is merged in the scratch buffer first: a contradictory one
  // (most of the pairs a sum of products multiplies out) then costs no
  // block, and a kept one takes its literals in one block.  A product too
  // long for the buffer keeps the copy-and-merge path, which flags it.
  if (term->literal_count + count < DRC_TERM_BUFFER_SIZE) {
    std::int32_t* buffer = drc_term_buffer;
    const int m = merge_into_buffer(term->literals, term->literal_count, literals, count, buffer);
    if (m < 0) return nullptr;
    drc_tree_node* product = term_of_literals(buffer, m);
    for (int k = 0; k < m; ++k) buffer[k] = 0;
    return product;
  }
  drc_tree_node* product = term_of_literals(term->literals, term->literal_count);
  if (product == nullptr) return nullptr;
  if (drc_merge_terms(product, literals, count) != 0) {
    drc_cleanup_tree(product);
    return nullptr;
  }
  return product;
}

drc_tree_node* drc_multiply_tree_by_terms(const drc_tree_node* sum, const std::int32_t* literals, int count) {
  drc_tree_node* result = new_node(DRC_OR);
  if (result == nullptr) return nullptr;
  for (int k = 0; k < sum->child_count && drc_tree_budget_ok(); ++k)
    if (drc_tree_node* p = drc_multiply_node_by_terms(sum->children[k], literals, count)) drc_add_child(result, p);
  for (int k = 0; k < sum->literal_count && drc_tree_budget_ok(); ++k) {
    drc_tree_node* p = drc_multiply_terms(sum->literals[k], literals[0]);
    if (p != nullptr && count > 1) {
      drc_tree_node* q = drc_multiply_node_by_terms(p, literals + 1, count - 1);
      drc_cleanup_tree(p);
      p = q;
    }
    if (p != nullptr) drc_add_child(result, p);
  }
  if (result->child_count == 0) {
    drc_cleanup_tree(result);
    return nullptr;
  }
  return result;
}

drc_tree_node* drc_multiply_trees(const drc_tree_node* sum1, const drc_tree_node* sum2) {
  if (sum1->op != DRC_OR || sum2->op != DRC_OR) {
    DRC_CHECK_FAILED("drchzsop");
    return nullptr;
  }
  drc_tree_node** list = nullptr;
  int count = 0;
  auto offer = [&list, &count](drc_tree_node* p) {
    if (p != nullptr) list = drc_insert_node(p, list, &count);
  };
  for (int i = 0; i < sum1->child_count && drc_tree_budget_ok(); ++i)
    for (int j = 0; j < sum2->child_count && drc_tree_budget_ok(); ++j)
      offer(drc_multiply_node_by_terms(sum1->children[i], sum2->children[j]->literals,
                                       sum2->children[j]->literal_count));
  for (int i = 0; i < sum1->child_count && drc_tree_budget_ok(); ++i)
    for (int j = 0; j < sum2->literal_count && drc_tree_budget_ok(); ++j)
      offer(drc_multiply_node_by_terms(sum1->children[i], &sum2->literals[j], 1));
  for (int i = 0; i < sum1->literal_count && drc_tree_budget_ok(); ++i)
    for (int j = 0; j < sum2->child_count && drc_tree_budget_ok(); ++j)
      offer(drc_multiply_node_by_terms(sum2->children[j], &sum1->literals[i], 1));
  for (int i = 0; i < sum1->literal_count && drc_tree_budget_ok(); ++i)
    for (int j = 0; j < sum2->literal_count && drc_tree_budget_ok(); ++j)
      offer(drc_multiply_terms(sum1->literals[i], sum2->literals[j]));
  drc_tree_node* result = new_node(DRC_OR);
  if (result == nullptr) {
    release_all(list, count);
    drc_free(&list);
    return nullptr;
  }
  if (count > 0) {
    result->children = list;
    result->child_count = count;
  } else {
    drc_free(&list);
  }
  return result;
}

// Adds a product term to a list of terms: a duplicate or a term absorbed by
// a shorter one is dropped, longer terms it absorbs go.
drc_tree_node** drc_insert_node(drc_tree_node* term, drc_tree_node** list, int* count) {
  for (int k = 0; k < *count;) {
    const drc_tree_node* listed = list[k];
    if (listed->literal_count == term->literal_count && drc_duplicate_terms(listed, term)) {
      drc_cleanup_tree(term);
      return list;
    }
    if (listed->literal_count > term->literal_count && drc_term_covers(term, listed)) {
      drc_remove_node_from_list(list, k, count);
      continue;
    }
    if (listed->literal_count < term->literal_count && drc_term_covers(listed, term)) {
      drc_cleanup_tree(term);
      return list;
    }
    ++k;
  }
  list = drc_add_node_to_list(list, term, *count);
  // A refused list has released the term instead of storing it.
  const std::size_t room = drc_block_size(list) / sizeof(drc_tree_node*);
  if (static_cast<std::size_t>(*count) < room && list[*count] == term) ++*count;
  return list;
}

int drc_duplicate_terms(const drc_tree_node* a, const drc_tree_node* b) {
  if (a == nullptr || b == nullptr) {
    DRC_CHECK_FAILED("drchzsop");
    return 1;
  }
  if (a->literal_count != b->literal_count) return 0;
  for (int k = 0; k < a->literal_count; ++k)
    if (a->literals[k] != b->literals[k]) return 0;
  return 1;
}

// 1 when every literal of a is a literal of b (a absorbs b).
int drc_term_covers(const drc_tree_node* a, const drc_tree_node* b) {
  if (a == nullptr || b == nullptr) {
    DRC_CHECK_FAILED("drchzsop");
    return 1;
  }
  if (a->literal_count > b->literal_count) return 0;
  int j = 0;
  for (int i = 0; i < a->literal_count; ++i) {
    const std::int32_t x = a->literals[i];
    while (j < b->literal_count && b->literals[j] != x) {
      if (DB_ABS(b->literals[j]) > DB_ABS(x)) return 0;
      ++j;
    }
    if (j == b->literal_count) return 0;
    ++j;
  }
  return 1;
}

// --- Lists -------------------------------------------------------------------------------------------------------

drc_tree_node** drc_add_node_to_list(drc_tree_node** list, drc_tree_node* node, int index) {
  if (node == nullptr) {
    DRC_CHECK_FAILED("drchzsop");
    return list;
  }
  const std::size_t room = drc_block_size(list) / sizeof(drc_tree_node*);
  if (static_cast<std::size_t>(index) >= room) {
    const std::size_t grown = room > 0 ? 2 * room : 4;
    auto* p = static_cast<drc_tree_node**>(
        drc_realloc(list, std::max<std::size_t>(grown, static_cast<std::size_t>(index) + 1) * sizeof(drc_tree_node*)));
    if (p == nullptr) {
      drc_cleanup_tree(node);
      return list;
    }
    list = p;
  }
  list[index] = node;
  return list;
}

void drc_remove_node_from_list(drc_tree_node** list, int index, int* count) {
  if (list == nullptr || index >= *count) {
    DRC_CHECK_FAILED("drchzsop");
    return;
  }
  drc_cleanup_tree(list[index]);
  for (int k = index + 1; k < *count; ++k) list[k - 1] = list[k];
  list[--*count] = nullptr;
}
