// Equality of nodes for duplicate merging: two nodes are equal when they
// compute the same operator over the same fanins, an AND and an OR being
// equal up to inversion when every polarity is reversed; XOR nodes compare
// as sets of fanins with the inversions summed.  Also the least frequent
// fanin, by which candidate gates are listed.

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

bool same_polarity(const mls_term& a, const mls_term& b) {
  return ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) == 0;
}

// Walks b's terms in canonical order against a's: 1 when every term of a is
// found in b; the inversion flips for each pair of opposite polarities.
int xor_terms_contained(const mls_node* a, const mls_node* b, int* inversion) {
  *inversion = 0;
  // Both term arrays must be in ascending mls_term_rank order, as the walk never steps back. For a
  // = {x, z} and b = {x, y, z}, x matches, y is skipped as a fanin of b alone, and z completes a.
  if (a->op != MLS_OP_XOR || b->op != MLS_OP_XOR) return 0;
  int i = 0;
  for (int j = 0; j < b->term_count && i < a->term_count; ++j) {
    mls_charge(1);
    const mls_term& ta = a->terms[i];
    const mls_term& tb = b->terms[j];
    if (mls_term_rank(ta) > mls_term_rank(tb)) continue;
    // Equal rank with another node, or a term of b already past ta, means ta cannot turn up later,
    // so the walk stops early.
    if (ta.node != tb.node || mls_term_rank(ta) < mls_term_rank(tb)) return 0;
    // Inverting one XOR input inverts the output, and two such inversions cancel, hence the
    // toggle: x^y against x'^y' gives 0, against x'^y gives 1.
    if (!same_polarity(ta, tb)) *inversion ^= 1;
    ++i;
  }
  return i == a->term_count ? 1 : 0;
}

}  // namespace

// The inversion is meaningful only when the result is 1, since the AND/OR case sets it before the
// terms are compared. Terms are matched slot by slot, so both nodes must already be in canonical
// order.
int mls_nodes_are_equal(mls_node* a, mls_node* b, int* inversion) {
  mls_charge(3);
  *inversion = 0;
  if (a->db_type == DBRT_RAM_SLICE || b->db_type == DBRT_RAM_SLICE) return 0;
  if (a->term_count != b->term_count || a->rdf_flags != b->rdf_flags) return 0;
  // Just the flag of a is tested, so the order of the arguments matters; merge_or_list passes the
  // node to be replaced as a.
  if ((a->flags & MLS_NF_FIXED) &&
      mls_option(a, GE_AT_NOT_GATE_PUSH_BACK) != mls_option(b, GE_AT_NOT_GATE_PUSH_BACK))
    return 0;
  const bool and_or =
      (a->op == MLS_OP_AND && b->op == MLS_OP_OR) || (a->op == MLS_OP_OR && b->op == MLS_OP_AND);
  if (and_or)
    *inversion = 1;
  else if (a->op != b->op)
    return 0;
  if (a->op == MLS_OP_NONE && a->db_type != b->db_type) return 0;
  if (a->op == MLS_OP_XOR) return mls_nodes_are_eqv_xor_nodes(a, b, inversion);
  for (int i = 0; i < a->term_count; ++i) {
    mls_charge(1);
    const mls_term& ta = a->terms[i];
    const mls_term& tb = b->terms[i];
    if (ta.node != tb.node) return 0;
    // By De Morgan, AND(x, y') is the inverse of OR(x', y). With the inversion set, a pair of
    // equal polarity therefore rules out a match; without it, a pair of opposite polarity does.
    if (same_polarity(ta, tb) == (*inversion == 1)) return 0;
  }
  return 1;
}

// On a tie the earliest term wins, so equal nodes with the same fanin order pick the same fanin
// while the fanout counts stand still. Returns null when no term refers to a node.
mls_node* mls_least_frequent_node(const mls_node* node) {
  mls_node* best = nullptr;
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* f = node->terms[i].node;
    if (f != nullptr && (best == nullptr || f->fanout < best->fanout)) best = f;
  }
  return best;
}

// With equal term counts, containment of a in b amounts to equality of the two sets.
int mls_nodes_are_eqv_xor_nodes(mls_node* a, mls_node* b, int* inversion) {
  if (a->term_count != b->term_count) return 0;
  return mls_is_xor_subnode(a, b, inversion);
}

int mls_is_xor_subnode(mls_node* a, mls_node* b, int* inversion) {
  return xor_terms_contained(a, b, inversion);
}

int mls_is_proper_xor_subnode(mls_node* a, mls_node* b, int* inversion) {
  if (a->term_count >= b->term_count) return 0;
  return mls_is_xor_subnode(a, b, inversion);
}

// --- Duplicate merging --------------------------------------------------------------------------------

namespace {

bool dup_extraction_on(const mls_node* n) {
  return mls_option(n, GE_AT_DUPLICATE_LOGIC_EXTRACTION) == MLS_OPTION_ON;
}

bool refactorization_on(const mls_node* n) { return mls_option(n, GE_AT_REFACTORIZATION) == MLS_OPTION_ON; }

// Merges q into the first equal node on its least frequent fanin's list,
// or puts it at the head of that list.
void merge_or_list(mls_node* q) {
  // A node turned away here is not listed either, so later nodes cannot merge into it.
  if ((q->flags & MLS_NF_NO_DUP) || !dup_extraction_on(q)) return;
  mls_node* f = mls_least_frequent_node(q);
  if (f == nullptr) return;
  for (mls_node* c = f->dup_list; c != nullptr; c = c->list_next) {
    mls_charge(2);
    int inversion = 0;
    if (!mls_nodes_are_equal(q, c, &inversion)) continue;
    // Nothing is rewired yet: new_term records that q is to be replaced by c, inverted if they
    // match only up to inversion. c takes over the boundary role of q below, because it will stand
    // in for q.
    q->new_term = {inversion ? MLS_TF_INVERT : 0u, c};
    if (q->flags & MLS_NF_BOUNDARY) {
      c->flags &= ~MLS_NF_SOFT;
      c->flags |= MLS_NF_BOUNDARY | MLS_NF_KEEP | MLS_NF_FIXED | MLS_NF_HARD;
    }
    return;
  }
  // list_next is the single link for these lists, so a node can be on just one of them at a time.
  q->list_next = f->dup_list;
  f->dup_list = q;
}

}  // namespace

void mls_find_duplicate_nodes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~MLS_NF_MARK;
    n->fanout_list = n->dup_list = n->chain_next = n->list_next = nullptr;
    n->work1 = 0;
    // A node that stands for itself, uninverted, means no replacement has been recorded.
    n->new_term = {0, n};
  }
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(5);
    mls_update_terms(q);
    // This comes before the merge so that a gate that is really an XOR is compared and listed as
    // one.
    mls_check_two_fanins_xor_node(q);
    merge_or_list(q);
  }
  mls_update_all_nodes();
  // The recorded replacements must last until mls_update_all_nodes has run, so they are reset only
  // now.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->dup_list = n->list_next = nullptr;
    n->new_term = {0, n};
  }
}

// Tells whether the term acts as a gate of the dual operator. For op AND that is a plain OR, or an
// inverted AND, which by De Morgan is an OR of the complements.
int mls_op_is_valid(const mls_term* term, std::int32_t op) {
  const mls_node* n = term->node;
  if (n == nullptr) return 0;
  return (mls_is_inverted(*term) ? n->op == op : n->op == mls_dual_op(op)) ? 1 : 0;
}

int mls_is_a_cofactor_node(mls_node* n) {
  if ((n->op != MLS_OP_AND && n->op != MLS_OP_OR) || n->term_count != 2) return 0;
  const mls_node* inner[2];
  for (int k = 0; k < 2; ++k) {
    if (!mls_op_is_valid(&n->terms[k], n->op)) return 0;
    inner[k] = n->terms[k].node;
    if (inner[k]->term_count != 2) return 0;
  }
  for (int k = 0; k < 2; ++k) {
    const mls_node* x = inner[0]->terms[k].node;
    if (x == nullptr || x != inner[1]->terms[k].node) return 0;
  }
  // OR(AND(x, y'), AND(x', y)) has outer terms of equal polarity, and both fanins flip between the
  // inner gates: a is true, b false. If one inner gate is an inverted dual, as in OR(AND(x, y'),
  // OR(x, y')'), both fanins must keep their polarity instead.
  const bool a = !same_polarity(inner[0]->terms[0], inner[1]->terms[0]);
  const bool b = same_polarity(inner[0]->terms[1], inner[1]->terms[1]);
  if (!same_polarity(n->terms[0], n->terms[1])) return !a && b ? 1 : 0;
  return a && !b ? 1 : 0;
}

// Rewrites the gate in place as an XOR of the two shared fanins. OR(AND(x, y'), AND(x', y)) takes
// x and y' from the first inner gate, then inverts the second to give x^y; the AND form is an
// XNOR, so x^y' is already right.
void mls_check_two_fanins_xor_node(mls_node* node) {
  if (!mls_is_a_cofactor_node(node)) return;
  mls_node* first = node->terms[0].node;
  mls_node* second = node->terms[1].node;
  const mls_term x = first->terms[0], y = first->terms[1];
  node->terms[0] = {x.term_flags & MLS_TF_INVERT, x.node};
  node->terms[1] = {y.term_flags & MLS_TF_INVERT, y.node};
  if (node->op == MLS_OP_OR) mls_invert(&node->terms[1]);
  node->op = MLS_OP_XOR;
  // The gate now refers to x and y directly and no longer to the inner gates. An inner gate whose
  // count drops to zero is not deleted here.
  ++x.node->fanout;
  ++y.node->fanout;
  --first->fanout;
  --second->fanout;
  mls_sort_terms(node);
}

// --- Global refactorization --------------------------------------------------------------------------------

namespace {

bool takes_part(const mls_node* n) { return !(n->flags & MLS_NF_DONE); }

// pos_count for a term used in the positive phase of its gate, else
// neg_count.
std::int32_t& phase_count(const mls_node* gate, const mls_term& t) {
  // AND(x', y') and OR(x, y) both count in pos_count of x and y, because one is the inverse of the
  // other and they can share a gate. The term must have a node.
  const bool positive = (gate->op == MLS_OP_OR) != mls_is_inverted(t);
  return positive ? t.node->pos_count : t.node->neg_count;
}

void join_candidates(mls_node* n) {
  if (n->cascade_in == nullptr) mls_add_node_to_aux_list(n);
}

using Subfactor = int (*)(mls_node*, mls_node*, int*);

// One substitution into p from the candidate list of its term's node;
// true when p changed.
bool refactor_term(mls_node* p, mls_node* fanin, bool xor_phase, Subfactor test, bool* changed) {
  // The walk ends at the first substitution, which changes p and relinks it in the aux lists.
  for (mls_node* g = fanin->fanout_list; g != nullptr; g = g->list_next) {
    mls_charge(2);
    if (g == p || (!xor_phase && !refactorization_on(g))) continue;
    int inversion = 0;
    if (!test(g, p, &inversion)) continue;
    // The rise in fanout across the substitution is the number of new references to g, which is
    // added to the phase count matching its use in p.
    const std::int32_t before = g->fanout;
    mls_substitute_node(p, g);
    mls_dlt_node_from_aux_list(p);
    if (p->term_count > 1) {
      mls_mark_term_nodes(p);
      if (p->cascade_in == nullptr) mls_add_node_to_aux_list(p);
      *changed = true;
    } else {
      // With a single term left there is nothing more to factor out of p, so it leaves the rest of
      // the phase.
      p->flags |= MLS_NF_DONE;
    }
    // The fanins of g were used by both g and p and are now used by g alone, so one use is taken
    // off.
    mls_update_counts(g);
    const std::int32_t growth = g->fanout - before;
    if (xor_phase || inversion == (p->op == MLS_OP_OR ? 1 : 0))
      g->neg_count += growth;
    else
      g->pos_count += growth;
    if (g->pos_count > 1 || g->neg_count > 1) g->flags |= MLS_NF_MARK;
    return true;
  }
  return false;
}

void refactor_phase(bool xor_phase) {
  if (xor_phase)
    mls_build_lists_for_xor();
  else
    mls_build_lists();
  mls_build_stack();
  const Subfactor test = xor_phase ? mls_is_proper_xor_subnode : mls_is_subfactor;
  while (mls_top_of_stack != nullptr) {
    // Marks are cleared before a round so that the next stack is built from the sharing this round
    // creates. The rounds end when a pass leaves no changed node with more than one term.
    mls_clear_all_node_flags(MLS_NF_MARK);
    bool changed = false;
    for (mls_node* p = mls_top_of_stack; p != nullptr; p = p->stack_next) {
      if (!xor_phase && !refactorization_on(p)) continue;
      // term_count and MLS_NF_DONE are read again on each step because refactor_term can shrink p
      // or retire it.
      for (int i = 0; i < p->term_count && takes_part(p); ++i) {
        mls_node* f = p->terms[i].node;
        if (f != nullptr) refactor_term(p, f, xor_phase, test, &changed);
      }
    }
    if (changed)
      mls_build_stack();
    else
      mls_top_of_stack = nullptr;
  }
}

}  // namespace

void mls_global_refactorization() {
  refactor_phase(false);
  refactor_phase(true);
  mls_pre_build_lists();
  mls_top_of_stack = nullptr;
}

void mls_pre_build_lists() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->fanout_list = n->chain_next = n->dup_list = n->list_next = nullptr;
    n->stack_next = nullptr;
    n->pos_count = n->neg_count = 0;
    n->work1 = 0;
    n->work2 = n->fanout;
  }
}

void mls_build_lists() {
  mls_pre_build_lists();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const bool part = (n->op == MLS_OP_AND || n->op == MLS_OP_OR) && n->term_count >= 2 &&
                      n->terms[0].node != nullptr;
    if (!part) {
      n->flags |= MLS_NF_DONE;
      continue;
    }
    n->flags &= ~MLS_NF_DONE;
    join_candidates(n);
    for (int i = 0; i < n->term_count; ++i)
      if (n->terms[i].node != nullptr) ++phase_count(n, n->terms[i]);
  }
  mls_mark_nodes();
}

// Polarity can be moved to the output of an XOR, so phases need no separation: all uses go into
// neg_count and pos_count stays 0.
void mls_build_lists_for_xor() {
  mls_pre_build_lists();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const bool part = n->op == MLS_OP_XOR && n->term_count > 1 && n->terms[0].node != nullptr;
    if (!part) {
      n->flags |= MLS_NF_DONE;
      continue;
    }
    n->flags &= ~MLS_NF_DONE;
    join_candidates(n);
    for (int i = 0; i < n->term_count; ++i)
      if (n->terms[i].node != nullptr) ++n->terms[i].node->neg_count;
  }
  mls_mark_nodes();
}

// Two uses must fall in the same phase to count as sharing: one positive and one negative use
// leave the node unmarked.
void mls_mark_nodes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->pos_count > 1 || n->neg_count > 1)
      n->flags |= MLS_NF_MARK;
    else
      n->flags &= ~MLS_NF_MARK;
  }
}

// Appending through the tail pointer keeps the order of mls_node_list. Nodes are taken when at
// least one fanin is marked, so the marks must be up to date first.
void mls_build_stack() {
  mls_top_of_stack = nullptr;
  mls_node** tail = &mls_top_of_stack;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->stack_next = nullptr;
    if (!takes_part(n)) continue;
    bool shared = false;
    for (int i = 0; i < n->term_count && !shared; ++i)
      shared = n->terms[i].node != nullptr && (n->terms[i].node->flags & MLS_NF_MARK);
    if (!shared) continue;
    *tail = n;
    tail = &n->stack_next;
  }
}

void mls_mark_term_nodes(mls_node* node) {
  for (int i = 0; i < node->term_count; ++i) {
    const mls_node* f = node->terms[i].node;
    if (f != nullptr && (f->pos_count > 1 || f->neg_count > 1)) {
      node->flags |= MLS_NF_MARK;
      return;
    }
  }
}

// For an AND or OR gate, the phase seen from g is also right for a p of the dual operator:
// operator and polarity both flip, which selects the same counter.
void mls_update_counts(mls_node* node) {
  for (int i = 0; i < node->term_count; ++i) {
    const mls_term& t = node->terms[i];
    if (t.node == nullptr) continue;
    if (node->op == MLS_OP_XOR)
      --t.node->neg_count;
    else
      --phase_count(node, t);
  }
}

// The strict size test also stops two equal gates from absorbing each other. OR(x', y') fits
// AND(x, y, z) with inversion 1, as AND(x, y) is its inverse. As in mls_nodes_are_equal, the
// inversion counts only on success.
int mls_is_subfactor(mls_node* a, mls_node* b, int* inversion) {
  *inversion = 0;
  if (a->term_count >= b->term_count || a->cascade_in != nullptr) return 0;
  const bool and_or_a = a->op == MLS_OP_AND || a->op == MLS_OP_OR;
  const bool and_or_b = b->op == MLS_OP_AND || b->op == MLS_OP_OR;
  if (!and_or_a || !and_or_b) return 0;
  *inversion = a->op != b->op ? 1 : 0;
  int i = 0;
  for (int j = 0; j < b->term_count && i < a->term_count; ++j) {
    mls_charge(1);
    const mls_term& ta = a->terms[i];
    const mls_term& tb = b->terms[j];
    if (mls_term_rank(ta) > mls_term_rank(tb)) continue;
    if (ta.node != tb.node || mls_term_rank(ta) < mls_term_rank(tb)) return 0;
    if (same_polarity(ta, tb) == (*inversion == 1)) return 0;
    ++i;
  }
  return i == a->term_count ? 1 : 0;
}
