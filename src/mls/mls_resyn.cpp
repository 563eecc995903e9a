// Network resynthesis: the collapsable part of the cone behind a shared
// node (or a cell output) is flattened into one sum of products, minimised
// and decomposed again, and the new cone replaces the old one when it is
// cheaper by entering connections, then by node count.  Cone walks use a
// visit number instead of clearing marks, memoise the collapse decision in
// `neg_count`, and run on explicit stacks, so the depth of the network is
// no limit; the use counts of a cone are taken in depth order, only as far
// down as the collapse test can read them.  Also the small operations
// two-level minimisation borrows.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

std::int32_t top_rank = 0;
constexpr std::int32_t kCollapsable = -2, kNotCollapsable = -3;

bool below_root_boundary(const mls_node* n, int inner) { return inner != 0 && mls_is_module(n); }

// --- Depth order -------------------------------------------------------------------------------------
//
// The count walk of a cone needs the exact number of uses inside the cone
// of the nodes the collapse test reads: the root's fanins, and the fanins
// of each node it goes on through.  Walked in an order that puts every
// gate before the nodes it reads, a node's count is complete once the walk
// reaches it, so the walk stops once every node whose count can be read
// has been reached, instead of going on down to the cells.  `resyn_depth`
// gives that order: larger than the depth of every gate reading the node
// (a cell's own terms are not followed by the walks and give no bound).
// It is numbered for the whole network when the pass starts, with room
// between the depths, and a replaced node's new fanins are placed between
// the node and the nodes they read; when there is no room left the
// network is numbered again.  0 is a node not yet placed.

bool depths_valid = false;

bool follows_terms(const mls_node* n) { return !mls_is_module(n); }

// Numbers the depths of the whole network; false when the gates read
// round a loop (the walks then keep to the full cone).
bool number_depths() {
  struct Frame {
    mls_node* node;
    int next;
  };
  constexpr std::int32_t kOpen = 1, kDone = 2;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->resyn_depth = n->resyn_walk = 0;
  std::vector<mls_node*> order;  // every fanin before the gates reading it
  std::vector<Frame> stack;
  bool loop = false;
  for (mls_node* s = mls_node_list; s != nullptr && !loop; s = s->next) {
    if (s->resyn_walk != 0) continue;
    s->resyn_walk = kOpen;
    stack.assign(1, {s, 0});
    while (!stack.empty() && !loop) {
      Frame& f = stack.back();
      if (!follows_terms(f.node) || f.next >= f.node->term_count) {
        f.node->resyn_walk = kDone;
        order.push_back(f.node);
        stack.pop_back();
        continue;
      }
      mls_node* c = f.node->terms[f.next++].node;
      if (c == nullptr || c->resyn_walk == kDone) continue;
      if (c->resyn_walk == kOpen) {
        loop = true;
        break;
      }
      c->resyn_walk = kOpen;
      stack.push_back({c, 0});
    }
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->resyn_walk = 0;
  if (loop) {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->resyn_depth = 0;
    return false;
  }
  std::int32_t deepest = 0;  // levels first, from the gates down
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    mls_node* n = *it;
    deepest = std::max(deepest, n->resyn_depth);
    if (!follows_terms(n)) continue;
    for (int i = 0; i < n->term_count; ++i)
      if (mls_node* c = n->terms[i].node) c->resyn_depth = std::max(c->resyn_depth, n->resyn_depth + 1);
  }
  const std::int64_t room = (INT32_MAX - 1) / (static_cast<std::int64_t>(deepest) + 2);
  for (mls_node* n : order) n->resyn_depth = static_cast<std::int32_t>((n->resyn_depth + 1) * room);
  return room >= 2;
}

// Places the nodes below `n` that have no depth yet (the cone a
// replacement gave it) between their readers and the nodes they read;
// false when some interval has no room.
bool place_new_nodes(mls_node* n) {
  struct Fresh {
    mls_node* node;
    std::int64_t lo, limit;
    std::int32_t height;
  };
  std::vector<Fresh> fresh;  // post-order: every new fanin before its readers
  std::vector<std::pair<mls_node*, int>> stack;
  constexpr std::int32_t kOpen = INT32_MIN;
  auto index_of = [](const mls_node* x) { return -x->resyn_walk - 1; };
  stack.push_back({n, 0});
  bool ok = true;
  while (!stack.empty()) {
    auto& [x, next] = stack.back();
    if (next < x->term_count) {
      mls_node* c = x->terms[next++].node;
      if (c == nullptr || c->resyn_depth != 0) continue;
      if (c->resyn_walk == kOpen) {
        ok = false;
        break;
      }
      if (c->resyn_walk < 0) continue;  // placed in the list already
      c->resyn_walk = kOpen;
      stack.push_back({c, 0});
      continue;
    }
    if (x != n) {
      Fresh f{x, 0, INT32_MAX, 0};
      if (follows_terms(x)) {
        for (int i = 0; i < x->term_count; ++i) {
          const mls_node* c = x->terms[i].node;
          if (c == nullptr) continue;
          if (c->resyn_depth != 0) {
            f.limit = std::min<std::int64_t>(f.limit, c->resyn_depth);
          } else {
            const Fresh& below = fresh[static_cast<std::size_t>(index_of(c))];
            f.limit = std::min(f.limit, below.limit);
            f.height = std::max(f.height, below.height + 1);
          }
        }
      }
      fresh.push_back(f);
      x->resyn_walk = -static_cast<std::int32_t>(fresh.size());
    }
    stack.pop_back();
  }
  if (ok) {
    for (int i = 0; i < n->term_count; ++i) {
      const mls_node* c = n->terms[i].node;
      if (c != nullptr && c->resyn_depth == 0 && follows_terms(n))
        fresh[static_cast<std::size_t>(index_of(c))].lo = n->resyn_depth;
    }
    for (auto it = fresh.rbegin(); it != fresh.rend() && ok; ++it) {
      const std::int64_t depth = it->lo + (it->limit - it->lo) / (it->height + 2);
      if (depth <= it->lo || depth >= it->limit) {
        ok = false;
        break;
      }
      it->node->resyn_depth = static_cast<std::int32_t>(depth);
      if (!follows_terms(it->node)) continue;
      for (int i = 0; i < it->node->term_count; ++i) {
        const mls_node* c = it->node->terms[i].node;
        if (c != nullptr && c->resyn_walk < 0 && c->resyn_walk != kOpen) {
          Fresh& below = fresh[static_cast<std::size_t>(index_of(c))];
          below.lo = std::max(below.lo, depth);
        }
      }
    }
  }
  for (auto& [x, next] : stack) x->resyn_walk = 0;
  for (const Fresh& f : fresh) f.node->resyn_walk = 0;
  return ok;
}

// After `n` took a new cone: the cone's nodes placed, or the network
// numbered again.
void renumber_after_replacement(mls_node* n) {
  if (!depths_valid) return;
  if (!place_new_nodes(n)) depths_valid = number_depths();
}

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
    renumber_after_replacement(n);
    return false;
  }
  if (mls_node* m = mls_minexp(f, 0)) {
    if (m->term_count < f->term_count || (m->term_count == f->term_count && m->work_count1 < f->work_count1))
      mls_replace_node(f, &m);
    else
      mls_dlt_node(&m);
  }
  if (mls_node* d = mls_check_and_decomp(f)) mls_replace_node(f, &d);
  if (mls_replace_network(n, f)) {
    mls_replace_node(n, &f);
    renumber_after_replacement(n);
  } else {
    mls_dlt_node(&f);
  }
  return false;
}

bool fanins_wanted(const mls_node* n) { return n->db_type != DBRT_INPUT && resynthesis_on(n); }

}  // namespace

bool mls_resyn_depth_order = true;

void mls_resynthesize_all_nodes() {
  mls_set_all_nodes_pcounts(0);
  depths_valid = mls_resyn_depth_order && number_depths();
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(2);
    if (mls_node* t = target_of(q)) mls_resyn_node(t);
  }
  depths_valid = false;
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

namespace {

// Clears the counts of `node` and of the nodes below it down to the root
// boundary, each once in this rank; kThroughMarks false: a marked node is
// neither cleared nor entered below the start, and the start is not
// entered when marked.
template <bool kThroughMarks>
void clear_counts_below(mls_node* node, int inner) {
  static std::vector<std::pair<mls_node*, int>> stack;  // kept between calls, as each cone needs one
  stack.assign(1, {node, inner});
  while (!stack.empty()) {
    auto [n, in] = stack.back();
    stack.pop_back();
    if (n->neg_count == top_rank) continue;
    mls_charge(1);
    n->pos_count = n->work_count1 = 0;
    n->neg_count = top_rank;
    if (below_root_boundary(n, in) || (!kThroughMarks && (n->flags & MLS_NF_MARK))) continue;
    for (int i = n->term_count - 1; i >= 0; --i) {
      mls_node* f = n->terms[i].node;
      if (f != nullptr && (kThroughMarks || !(f->flags & MLS_NF_MARK))) stack.push_back({f, 1});
    }
  }
}

}  // namespace

void mls_clear_descendent_counts(mls_node* node, int inner) { clear_counts_below<true>(node, inner); }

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

bool first_term_constant(const mls_node* n) { return n->term_count > 0 && n->terms[0].node == nullptr; }

// A node the count walk counts but does not enter: a cell, or a node
// another pass left marked as on a walk's stack.  Of such a fanin the
// collapse test reads only whether it has more than one use.
bool only_counted(const mls_node* n) { return mls_is_module(n) || (n->flags & MLS_NF_TMP3) != 0; }

// The count walk in depth order from `root` (met, its counts clear): each
// node reached is entered (a cell or a node another pass left marked is
// only counted) and counts one use for each of its terms.  A node is
// reached after every gate of the cone reading it, so its count is then
// complete.  The walk ends once every node whose count the collapse test
// may read has been reached: the root's fanins, and the fanins of each such
// node the test may go on through (all its uses inside the cone, or a
// constant first term); a fanin the walk only counts is done with as soon
// as it has two uses.  Should a node be counted after it was reached,
// the order is broken: the walk then goes on through the whole cone, whose
// counts are exact in any order, and the network is numbered again.
void count_in_depth_order(mls_node* root) {
  struct Entry {
    std::int32_t depth;
    mls_node* node;
  };
  auto later = [](const Entry& a, const Entry& b) { return a.depth > b.depth; };
  static std::vector<Entry> heap;  // kept between calls, as each cone needs one
  const std::int32_t queued = 3 * top_rank, read = queued + 1, reached = queued + 2;
  heap.assign(1, {root->resyn_depth, root});
  root->resyn_walk = read;
  int open = 1;  // nodes queued whose counts may be read
  bool in_order = true;
  while (!heap.empty() && (open > 0 || !in_order)) {
    std::pop_heap(heap.begin(), heap.end(), later);
    mls_node* x = heap.back().node;
    heap.pop_back();
    const bool counts_read = x->resyn_walk == read;
    if (counts_read) --open;
    x->resyn_walk = reached;
    if (x != root && only_counted(x)) continue;
    const bool fanins_read =
        counts_read && (x == root || x->fanout == x->pos_count || first_term_constant(x));
    const bool ordered = follows_terms(x);
    for (int i = 0; i < x->term_count; ++i) {
      mls_charge(1);
      mls_node* c = x->terms[i].node;
      if (c == nullptr) continue;
      meet(c, 1);
      ++c->pos_count;
      if (c->resyn_walk == reached) {
        if (c != root) in_order = false;
        continue;
      }
      if (ordered && c->resyn_depth <= x->resyn_depth) in_order = false;
      const bool queued_before = c->resyn_walk == queued || c->resyn_walk == read;
      if (!queued_before) {
        c->resyn_walk = queued;
        heap.push_back({c->resyn_depth, c});
        std::push_heap(heap.begin(), heap.end(), later);
      }
      if (fanins_read && c->resyn_walk == queued && !(only_counted(c) && c->pos_count > 1)) {
        c->resyn_walk = read;
        ++open;
      } else if (c->resyn_walk == read && only_counted(c) && c->pos_count > 1) {
        c->resyn_walk = queued;  // all the test reads of it: more than one use
        --open;
      }
    }
  }
  root->flags &= ~MLS_NF_TMP3;
  if (!in_order) depths_valid = number_depths();
}

}  // namespace

// Each node is expanded once, before its first use is counted, so that
// `pos_count` ends as the number of terms inside the cone naming it.  The
// nodes of the cone are cleared as the walk meets them (a node met once
// in this rank keeps its counts).  While the pass keeps its depth order,
// the walk runs in that order and only as far as the collapse test reads.
void mls_set_descendent_counts(mls_node* node, int inner) {
  meet(node, inner);
  if (node->pos_count != 0 || below_root_boundary(node, inner)) return;
  if (depths_valid) {
    count_in_depth_order(node);
    return;
  }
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
void clear_area_counts(mls_node* root) { clear_counts_below<false>(root, 0); }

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
