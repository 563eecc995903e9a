// Small sums of products built in memory for the product-term fitter's
// tests, and their value on every assignment of their support literals,
// so that a rewrite (a cover, an XOR form, a split) is checked against the
// sum it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mls/mls_internal.h"

namespace mls_sop {

// A support literal (node flag MARK), ranked after every node made before.
mls_node* literal();
// `count` support literals, in rank order.
std::vector<mls_node*> literals(int count);
// A term naming the node, complemented or not.
inline mls_term lit(mls_node* n, bool complemented = false) { return {complemented ? MLS_TF_INVERT : 0u, n}; }
// An AND node of the literal terms, sorted by rank.
mls_node* product(std::vector<mls_term> literals);
// An OR node of the terms: product-term nodes as plain terms, support
// literals and expanders with the input mark; sorted by rank.
mls_node* sum(const std::vector<mls_term>& terms);
// A term of a sum for a product node (plain) or a literal (input mark).
mls_term pterm(mls_node* product);
// The value of the term on the assignment: support literals read their bit
// (bit i for the literal at index i of `support`), gates their operator.
bool value(const mls_term& t, const std::vector<mls_node*>& support, std::uint32_t assignment);
// Empty when the two terms agree on every assignment of the support (at
// most 20 literals), else the first assignment that differs.
std::string differ(const mls_term& a, const mls_term& b, const std::vector<mls_node*>& support);
// The distinct support literals a term reads, in rank order.
std::vector<mls_node*> support_of(const mls_term& t);

}  // namespace mls_sop
