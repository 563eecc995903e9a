// Cone marking of the product-term mapper.  A walk stamps each node it
// visits with the start node's rank in `aux_rank`, so a shared sub-cone is
// visited once without a visited list; the reset walk then puts every
// stamped `aux_rank` back to its rank.  `mls_reset_rank` is 1 while all
// auxiliary ranks equal the ranks.  The walks keep their own stacks: the
// depth of the network is no limit.
//
// Unmarking a cone whose nodes all hold their own rank as auxiliary rank
// needs neither walk: one walk with a stamp of its own clears the same
// nodes and leaves the auxiliary ranks as the two walks leave them.  Where
// a node met holds another auxiliary rank (a node made since the ranks
// were last put back) or the start's rank, the two walks' effect depends
// on it: the flags the one walk cleared are put back and the two walks run.

#include <utility>
#include <vector>

#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsptcone";

void push_terms(const mls_node* n, std::vector<mls_node*>& stack) {
  if (n->terms == nullptr) return;
  for (int i = 0; i < n->term_count; ++i) {
    mls_charge(1);
    if (n->terms[i].node != nullptr) stack.push_back(n->terms[i].node);
  }
}

// The scratch of the one-walk unmarking, kept between calls.
struct unmark_walk {
  std::vector<mls_node*> stack;
  std::vector<std::pair<mls_node*, std::uint32_t>> cleared;  // each node reached, its flags before
};

// The next stamp of a walk that marks the nodes it meets in `field`; when
// the count wraps every node's mark is cleared, so no old mark equals it.
template <std::uint32_t mls_node::*field>
std::uint32_t next_stamp() {
  static std::uint32_t stamp = 0;
  if (++stamp == 0) {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->*field = 0;
    stamp = 1;
  }
  return stamp;
}

std::uint32_t next_unmark_stamp() { return next_stamp<&mls_node::unmark_stamp>(); }

// Whether the node holds its own rank as auxiliary rank and a rank other
// than the start's: the two walks then treat it as the one walk does.
bool is_plain(const mls_node* n, std::int32_t start_rank) {
  return n->aux_rank == n->rank && n->rank != start_rank;
}

// Clears `clear` on the node and queues the terms of a node without a
// flag of `stop`; false when a term's node is not plain.
bool unmark_one(mls_node* n, std::uint32_t clear, std::uint32_t stop, std::uint32_t stamp,
                std::int32_t start_rank, unmark_walk& w) {
  w.cleared.emplace_back(n, n->flags);
  const bool stopped = (n->flags & stop) != 0;
  n->flags &= ~clear;
  if (n->terms == nullptr) return true;
  bool plain = true;
  for (int i = 0; i < n->term_count; ++i) {
    mls_charge(1);
    mls_node* t = n->terms[i].node;
    if (t == nullptr || t->unmark_stamp == stamp) continue;
    plain = plain && is_plain(t, start_rank);
    if (stopped) continue;
    t->unmark_stamp = stamp;
    w.stack.push_back(t);
  }
  return plain;
}

// The one walk from the node; false when it met a node that is not plain
// (the flags cleared are then listed in w.cleared).
bool unmark_in_one_walk(mls_node* node, std::uint32_t clear, std::uint32_t stop, unmark_walk& w) {
  const std::uint32_t stamp = next_unmark_stamp();
  w.stack.assign(1, node);
  w.cleared.clear();
  node->unmark_stamp = stamp;
  bool plain = true;
  while (!w.stack.empty()) {
    mls_node* n = w.stack.back();
    w.stack.pop_back();
    plain = unmark_one(n, clear, stop, stamp, node->rank, w) && plain;
  }
  return plain;
}

// The two walks: the first clears the flags, the second puts the
// auxiliary ranks back.
void unmark_in_two_walks(mls_node* node, std::uint32_t clear, std::uint32_t stop) {
  mls_reset_rank = 0;
  node->aux_rank = node->rank - 1;
  mls_set_aux_rank_recurse(node, node->rank, clear, stop);
  node->flags &= ~clear;
  mls_reset_descendants_aux_rank(node);
}

}  // namespace

void mls_set_aux_rank_recurse(mls_node* node, std::int32_t stamp, std::uint32_t clear, std::uint32_t stop) {
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    if (n->aux_rank == stamp) continue;
    n->aux_rank = stamp;
    const bool stopped = (n->flags & stop) != 0;
    n->flags &= ~clear;
    if (!stopped) push_terms(n, stack);
  }
}

void mls_reset_aux_rank_recurse(mls_node* node) {
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    if (n->aux_rank == n->rank) continue;
    n->aux_rank = n->rank;
    push_terms(n, stack);
  }
}

void mls_reset_descendants_aux_rank(mls_node* node) {
  if (mls_reset_rank != 0) mls_internal_error(kUnit, __LINE__);
  mls_reset_rank = 1;
  node->aux_rank = node->rank - 1;
  mls_reset_aux_rank_recurse(node);
}

void mls_unmark_subnetwork(mls_node* node, std::uint32_t clear, std::uint32_t stop) {
  if (mls_reset_rank != 1) mls_internal_error(kUnit, __LINE__);
  static unmark_walk walk;
  if (unmark_in_one_walk(node, clear, stop, walk)) {
    node->aux_rank = node->rank;
    return;
  }
  for (const auto& [n, flags] : walk.cleared) n->flags = flags;
  unmark_in_two_walks(node, clear, stop);
}

void mls_unmark_descendants(mls_node* node, std::uint32_t clear, std::uint32_t stop) {
  const std::uint32_t own = node->flags & stop;
  node->flags &= ~stop;
  mls_unmark_subnetwork(node, clear, stop);
  node->flags |= own;
}

std::uint32_t mls_cone_walk_stamp() { return next_stamp<&mls_node::cone_walk_stamp>(); }

void mls_init_all_node_aux_rank() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->aux_rank = n->rank;
  }
  mls_reset_rank = 1;
}

int mls_is_user_expander(const mls_node* node) {
  return (node->flags & MLS_NF_EXPANDER) && node->db_type == DBRT_EXP ? 1 : 0;
}

namespace {

void append(mls_term* list, int* count, const mls_term& term) {
  if (list[*count].term_flags & MLS_TF_LAST) mls_internal_error(kUnit, __LINE__);
  list[*count] = term;
  list[*count].term_flags &= ~(MLS_TF_END | MLS_TF_LAST);
  ++*count;
  list[*count].term_flags |= MLS_TF_END;
}

}  // namespace

void mls_get_unmarked_spt_nodes(mls_node* node, std::uint32_t mark, mls_term* list, int* count) {
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int i = n->term_count - 1; i >= 0; --i) {
      mls_charge(1);
      const mls_term& t = n->terms[i];
      if (t.node == nullptr || (t.node->flags & mark)) continue;
      t.node->flags |= mark;
      if (t.node->flags & MLS_NF_MARK)
        append(list, count, t);
      else
        stack.push_back(t.node);
    }
  }
}

void mls_get_unmarked_expanders(mls_node* node, std::uint32_t mark, mls_term* list, int* count) {
  if (mls_is_user_expander(node)) {
    mls_term self{};
    mls_set_term(&self, node, 0);
    append(list, count, self);
  }
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int i = n->term_count - 1; i >= 0; --i) {
      mls_charge(1);
      const mls_term& t = n->terms[i];
      if (t.node == nullptr || (t.node->flags & mark)) continue;
      t.node->flags |= mark;
      if (t.node->flags & MLS_NF_MARK) continue;
      if (mls_is_user_expander(t.node)) append(list, count, t);
      stack.push_back(t.node);
    }
  }
}
