// Sums of products in memory and their values; see mls_sop.h.

#include "mls_sop.h"

#include <algorithm>
#include <set>

namespace mls_sop {

// Builds two-level sums of products from marked leaf nodes and compares them by trying every
// assignment. A leaf is known by MLS_NF_MARK alone, which pterm, sum, value and support_of test.
// support_of fixes which assignment bit belongs to which leaf; value and differ rely on that
// order, so the support passed to differ must cover both terms.
mls_node* literal() {
  mls_node* n = mls_create_node(nullptr, 0, nullptr);
  n->flags |= MLS_NF_MARK;
  return n;
}

std::vector<mls_node*> literals(int count) {
  std::vector<mls_node*> v;
  for (int i = 0; i < count; ++i) v.push_back(literal());
  return v;
}

mls_node* product(std::vector<mls_term> literals) {
  mls_node* p = mls_create_node(literals.data(), static_cast<int>(literals.size()), nullptr);
  p->op = MLS_OP_AND;
  p->db_type = 0;
  mls_sort_terms(p);
  return p;
}

mls_term pterm(mls_node* product) {
  const bool input = (product->flags & (MLS_NF_MARK | MLS_NF_EXPANDER)) != 0;
  return {input ? MLS_TF_LUT_INPUT : 0u, product};
}

// Works on a copy, so the input marks do not reach the caller's terms; a term without a node is
// kept unmarked.
mls_node* sum(const std::vector<mls_term>& terms) {
  std::vector<mls_term> marked = terms;
  for (mls_term& t : marked)
    if (t.node != nullptr && (t.node->flags & (MLS_NF_MARK | MLS_NF_EXPANDER)))
      t.term_flags |= MLS_TF_LUT_INPUT;
  mls_node* s = mls_create_node(marked.data(), static_cast<int>(marked.size()), nullptr);
  s->op = MLS_OP_OR;
  s->db_type = 0;
  mls_sort_terms(s);
  return s;
}

bool value(const mls_term& t, const std::vector<mls_node*>& support, std::uint32_t assignment) {
  bool v = true;
  // A term without a node is the constant true, or false when inverted. With support {a, b, c},
  // assignment 5 (binary 101) reads a = 1, b = 0, c = 1.
  if (const mls_node* n = t.node) {
    if (n->flags & MLS_NF_MARK) {
      const auto at = std::find(support.begin(), support.end(), n) - support.begin();
      v = ((assignment >> at) & 1u) != 0;
    } else if (n->op == MLS_OP_OR || n->op == MLS_OP_NONE || n->op == MLS_OP_BUFFER) {
      v = false;
      for (int i = 0; i < n->term_count && !v; ++i) v = value(n->terms[i], support, assignment);
    } else if (n->op == MLS_OP_AND) {
      for (int i = 0; i < n->term_count && v; ++i) v = value(n->terms[i], support, assignment);
    } else if (n->op == MLS_OP_XOR) {
      v = false;
      // Parity needs each term, so this loop has no early exit as the OR and AND loops do.
      for (int i = 0; i < n->term_count; ++i) v = v != value(n->terms[i], support, assignment);
    }
  }
  return v != mls_is_inverted(t);
}

std::vector<mls_node*> support_of(const mls_term& t) {
  std::set<mls_node*> seen;
  std::vector<mls_node*> out;
  std::vector<const mls_node*> stack;
  if (t.node != nullptr) stack.push_back(t.node);
  while (!stack.empty()) {
    const mls_node* n = stack.back();
    stack.pop_back();
    if (n->flags & MLS_NF_MARK) {
      if (seen.insert(const_cast<mls_node*>(n)).second) out.push_back(const_cast<mls_node*>(n));
      continue;
    }
    // Gates are not remembered, only leaves, so a shared gate is walked once per path and the
    // network must be free of loops.
    for (int i = 0; i < n->term_count; ++i)
      if (n->terms[i].node != nullptr) stack.push_back(n->terms[i].node);
  }
  std::sort(out.begin(), out.end(), [](const mls_node* a, const mls_node* b) { return a->rank < b->rank; });
  return out;
}

std::string differ(const mls_term& a, const mls_term& b, const std::vector<mls_node*>& support) {
  // Twenty literals already mean 1,048,576 assignments, each evaluating both terms.
  if (support.size() > 20) return "too many literals to compare";
  for (std::uint32_t x = 0; x < (1u << support.size()); ++x)
    if (value(a, support, x) != value(b, support, x)) return "differ on assignment " + std::to_string(x);
  return "";
}

}  // namespace mls_sop
