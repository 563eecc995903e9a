// Network resynthesis: the collapsable part of the cone behind a shared
// node (or a cell output) is flattened into one sum of products, minimised
// and decomposed again, and the new cone replaces the old one when it is
// cheaper by entering connections, then by node count.  Cone walks use a
// visit number instead of clearing marks, memoise the collapse decision in
// `neg_count`, and run on explicit stacks, so the depth of the network is
// no limit.  Also the small operations two-level minimisation borrows.

#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

std::int32_t top_rank = 0;
constexpr std::int32_t kCollapsable = -2, kNotCollapsable = -3;

bool below_root_boundary(const mls_node* n, int inner) { return inner != 0 && mls_is_module(n); }

bool resynthesis_on(const mls_node* n) {
  return mls_option(n, GE_AT_RESYNTHESIZE_NETWORK) == MLS_OPTION_ON;
}

// The node resynthesis works on for a node of the list, or none.
mls_node* target_of(mls_node* q) {
  if (!mls_is_module(q) && q->fanout <= 1) return nullptr;
  if (q->db_type == DBRT_INPUT || !resynthesis_on(q)) return nullptr;
  if (q->op != MLS_OP_NONE && q->op != MLS_OP_BUFFER) return q;
  if (q->term_count == 0) return nullptr;
  mls_node* t = q->terms[0].node;
  if (t == nullptr || mls_is_module(t) || t->fanout > 1 || t->db_type == DBRT_INPUT) return nullptr;
  return t;
}

void decide(mls_node* n, bool yes) {
  n->neg_count = yes ? kCollapsable : kNotCollapsable;
  if (yes)
    n->flags &= ~MLS_NF_MARK;
  else
    n->flags |= MLS_NF_MARK;
}

// Steps 1 to 4 of the collapse test: 1 yes, 0 no, -1 when the terms decide.
int collapse_precheck(mls_node* n, int inner) {
  if (!resynthesis_on(n)) {
    decide(n, false);
    return 0;
  }
  if (n->neg_count == kCollapsable) return 1;
  if (n->neg_count == kNotCollapsable) return 0;
  if (n->neg_count != top_rank) mls_internal_error("mlsresyn", __LINE__);
  const bool first_constant = n->term_count > 0 && n->terms[0].node == nullptr;
  if (below_root_boundary(n, inner) || (n->fanout != n->pos_count && !first_constant)) {
    decide(n, false);
    return 0;
  }
  return -1;
}

// Resynthesises one node; true when the cone could not be flattened and
// the node's fanins are to be tried instead.
bool resyn_one(mls_node* n) {
  ++top_rank;
  mls_set_descendent_counts(n, 0);
  n->pos_count = n->fanout;
  if (!mls_node_is_collapsable(n, 0)) return false;
  mls_node* f = mls_flatten_node(n, 0);
  if (f == nullptr) return true;
  if (f->term_count > 0 && f->terms[0].node == nullptr) {
    mls_replace_node(n, &f);
    return false;
  }
  if (mls_node* m = mls_minexp(f, 0)) {
    if (m->term_count < f->term_count || (m->term_count == f->term_count && m->work_count1 < f->work_count1))
      mls_replace_node(f, &m);
    else
      mls_dlt_node(&m);
  }
  if (mls_node* d = mls_check_and_decomp(f)) mls_replace_node(f, &d);
  if (mls_replace_network(n, f))
    mls_replace_node(n, &f);
  else
    mls_dlt_node(&f);
  return false;
}

bool fanins_wanted(const mls_node* n) { return n->db_type != DBRT_INPUT && resynthesis_on(n); }

}  // namespace

void mls_resynthesize_all_nodes() {
  mls_set_all_nodes_pcounts(0);
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(2);
    if (mls_node* t = target_of(q)) mls_resyn_node(t);
  }
}

int mls_set_all_nodes_pcounts(int value) {
  mls_clear_aux_fields(0);
  top_rank = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->dup_list = n->fanout_list = n->list_next = n->chain_next = nullptr;
    n->neg_count = top_rank;
  }
  return value;
}

// A node whose cone cannot be flattened hands the work to its fanins, in
// term order, depth first; the pending fanin walks are kept on a stack.
void mls_resyn_node(mls_node* node) {
  struct Pending {
    mls_node* node;
    int next;
  };
  std::vector<Pending> stack;
  if (resyn_one(node) && fanins_wanted(node)) stack.push_back({node, 0});
  while (!stack.empty()) {
    Pending& p = stack.back();
    if (p.next >= p.node->term_count) {
      stack.pop_back();
      continue;
    }
    mls_node* f = p.node->terms[p.next++].node;
    if (f == nullptr || mls_is_module(f)) continue;
    if (resyn_one(f) && fanins_wanted(f)) stack.push_back({f, 0});
  }
}

void mls_resyn_fanins(mls_node* node) {
  if (!fanins_wanted(node)) return;
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* f = node->terms[i].node;
    if (f != nullptr && !mls_is_module(f)) mls_resyn_node(f);
  }
}

// --- Cone preparation --------------------------------------------------------------------------------

void mls_clear_descendent_counts(mls_node* node, int inner) {
  static std::vector<std::pair<mls_node*, int>> stack;  // kept between calls, as each cone needs one
  stack.assign(1, {node, inner});
  while (!stack.empty()) {
    auto [n, in] = stack.back();
    stack.pop_back();
    if (n->neg_count == top_rank) continue;
    mls_charge(1);
    n->pos_count = n->work_count1 = 0;
    n->neg_count = top_rank;
    if (below_root_boundary(n, in)) continue;
    for (int i = n->term_count - 1; i >= 0; --i)
      if (mls_node* f = n->terms[i].node) stack.push_back({f, 1});
  }
}

namespace {

// Clears a node's counts the first time the count walk of this rank meets
// it, as mls_clear_descendent_counts run before the walk would have.  A
// node another pass left marked as on a walk's stack is not expanded by
// the count walk, so the clearing walk is run from it, to clear the nodes
// below it too.
void meet(mls_node* n, int inner) {
  if (n->neg_count == top_rank) return;
  if ((n->flags & MLS_NF_TMP3) && !below_root_boundary(n, inner)) {
    mls_clear_descendent_counts(n, inner);
    return;
  }
  mls_charge(1);
  n->pos_count = n->work_count1 = 0;
  n->neg_count = top_rank;
}

}  // namespace

// Each node is expanded once, before its first use is counted, so that
// `pos_count` ends as the number of terms inside the cone naming it.  The
// nodes of the cone are cleared as the walk meets them (a node met once
// in this rank keeps its counts).
void mls_set_descendent_counts(mls_node* node, int inner) {
  meet(node, inner);
  if (node->pos_count != 0 || below_root_boundary(node, inner)) return;
  struct Frame {
    mls_node* node;
    int next;
  };
  static std::vector<Frame> stack;  // kept between calls, as each cone needs one
  stack.assign(1, {node, 0});
  node->flags |= MLS_NF_TMP3;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.node->term_count) {
      f.node->flags &= ~MLS_NF_TMP3;
      stack.pop_back();
      if (!stack.empty()) {
        Frame& up = stack.back();
        ++up.node->terms[up.next - 1].node->pos_count;
      }
      continue;
    }
    mls_charge(1);
    mls_node* c = f.node->terms[f.next++].node;
    if (c == nullptr) continue;
    meet(c, 1);
    if (c->pos_count == 0 && !mls_is_module(c) && !(c->flags & MLS_NF_TMP3)) {
      c->flags |= MLS_NF_TMP3;
      stack.push_back({c, 0});
    } else {
      ++c->pos_count;
    }
  }
}

// Every term is evaluated (no stop at the first yes), so that every node
// of the cone gets its decision and boundary mark.
int mls_node_is_collapsable(mls_node* node, int inner) {
  const int pre = collapse_precheck(node, inner);
  if (pre >= 0) return pre;
  struct Frame {
    mls_node* node;
    int next;
    bool yes;
  };
  std::vector<Frame> stack{{node, 0, false}};
  node->flags |= MLS_NF_TMP3;
  int answer = 0;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.node->term_count) {
      f.node->flags &= ~MLS_NF_TMP3;
      decide(f.node, f.yes);
      answer = f.yes ? 1 : 0;
      stack.pop_back();
      if (!stack.empty() && answer) stack.back().yes = true;
      continue;
    }
    mls_charge(1);
    mls_node* c = f.node->terms[f.next++].node;
    if (c == nullptr) {
      f.yes = true;
      continue;
    }
    if (c->pos_count > 1) f.yes = true;
    if (c->flags & MLS_NF_TMP3) continue;
    const int r = collapse_precheck(c, 1);
    if (r == 1) f.yes = true;
    if (r < 0) {
      c->flags |= MLS_NF_TMP3;
      stack.push_back({c, 0, false});
    }
  }
  return answer;
}

// --- Area -----------------------------------------------------------------------------------------------

void mls_comp_net_area(mls_node* node, int* connections, int* nodes) {
  static std::vector<mls_node*> stack;  // kept between calls, as each cone needs one
  stack.assign(1, node);
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    if (n->pos_count != 0) continue;
    n->pos_count = 1;
    if (n->flags & MLS_NF_MARK) continue;
    mls_charge(1);
    ++*nodes;
    for (int i = n->term_count - 1; i >= 0; --i) {
      mls_node* f = n->terms[i].node;
      if (f == nullptr) continue;
      if (f->flags & MLS_NF_MARK) {
        ++*connections;
        continue;
      }
      if (f->fanout > 1) ++*connections;
      stack.push_back(f);
    }
  }
}

namespace {

// Clears the counts of the nodes mls_comp_net_area reads from `root`: the
// root and the unmarked nodes reached through unmarked nodes, cells not
// entered, as mls_clear_descendent_counts clears them.  Below a marked node
// the counts are left as they are: no walk of this rank reads them, and
// the next cone's count walk clears each node as it meets it.
void clear_area_counts(mls_node* root) {
  static std::vector<std::pair<mls_node*, int>> stack;  // kept between calls, as each cone needs one
  stack.assign(1, {root, 0});
  while (!stack.empty()) {
    auto [n, in] = stack.back();
    stack.pop_back();
    if (n->neg_count == top_rank) continue;
    mls_charge(1);
    n->pos_count = n->work_count1 = 0;
    n->neg_count = top_rank;
    if (below_root_boundary(n, in) || (n->flags & MLS_NF_MARK)) continue;
    for (int i = n->term_count - 1; i >= 0; --i) {
      mls_node* f = n->terms[i].node;
      if (f != nullptr && !(f->flags & MLS_NF_MARK)) stack.push_back({f, 1});
    }
  }
}

}  // namespace

int mls_replace_network(mls_node* old_root, mls_node* new_root) {
  if (new_root == nullptr) return 0;
  if (old_root == nullptr) return 1;
  int old_connections = 0, old_nodes = 0, new_connections = 0, new_nodes = 0;
  ++top_rank;
  clear_area_counts(old_root);
  mls_comp_net_area(old_root, &old_connections, &old_nodes);
  ++top_rank;
  clear_area_counts(new_root);
  mls_comp_net_area(new_root, &new_connections, &new_nodes);
  return new_connections < old_connections || (new_connections == old_connections && new_nodes < old_nodes)
             ? 1
             : 0;
}

// --- Operations for two-level minimisation -----------------------------------------------------------------

void mls_set_proper_node_reduce_flags(mls_node* node) {
  node->flags &= ~MLS_NF_CARRY_REDUCED;
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* f = node->terms[i].node;
    if (f == nullptr) continue;
    if (f->term_count == 1 && f->terms[0].node == nullptr && f != node) {
      f->flags |= MLS_NF_CARRY_REDUCED;
      f->new_term = f->terms[0];
    } else {
      f->flags &= ~MLS_NF_CARRY_REDUCED;
    }
  }
}

void mls_set_cant_factor_flags(mls_node* node) {
  if (node->op != MLS_OP_AND && node->op != MLS_OP_OR) return;
  for (int i = 0; i < node->term_count; ++i) {
    mls_term& t = node->terms[i];
    if (t.node == nullptr) continue;
    if ((t.term_flags & MLS_TF_LUT_INPUT) || mls_option(t.node, GE_AT_MINIMIZATION) != MLS_OPTION_ON)
      t.term_flags |= MLS_TF_CANT_FACTOR;
    else
      t.term_flags &= ~MLS_TF_CANT_FACTOR;
  }
}

int mls_get_expression_complexity(const mls_node* node) {
  int c = 0;
  for (int i = 0; i < node->term_count; ++i) {
    const mls_term& t = node->terms[i];
    if (t.node == nullptr) continue;
    c += (t.term_flags & MLS_TF_MARKED) ? 1 : t.node->term_count;
  }
  return c;
}
