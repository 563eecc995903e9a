// Automatic carry chains: paths of timing-critical modules, each with a
// single critical input, become carry chains so that the critical signal
// travels on the fast carry connection.  A chain grows backwards from its
// last cell and is made only when at least four modules line up.  The
// growth is a linear descent, walked with an explicit list of levels.

#include <vector>

#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kExcluded = MLS_NF_MARK;  // 0x2: not usable for an automatic chain
constexpr std::uint32_t kDone = MLS_NF_DONE;      // 0x4
constexpr std::uint32_t kExcludingFlags = MLS_NF_CASCADE | MLS_NF_FIXED | MLS_NF_PIN | MLS_NF_PERIPHERAL |
                                          MLS_NF_CARRY_REDUCED | MLS_NF_ABSORB | MLS_NF_BOUNDARY;

void exclude_support(const mls_node* m) { mls_set_support_flags(&m->support, kExcluded); }

}  // namespace

// The exclusion marks are rebuilt from nothing; the loop then only adds them, so a mark put on an
// input by one node stays whichever of the two is visited first. Module fanout must be current,
// because the test reads it.
void mls_mark_illegal_carrys() {
  mls_clear_all_node_flags(kExcluded);
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if (!mls_is_module(p)) {
      p->flags |= kExcluded;
    } else {
      if (mls_option(p, GE_AT_CARRY_CHAIN) != 0 || p->cascade_in != nullptr || p->auto_cascade_in != nullptr ||
          p->cascade_out != nullptr || p->carry_dual != nullptr || p->support.count > 3 || p->module_fanout > 2 ||
          (p->flags & kExcludingFlags))
        p->flags |= kExcluded;
      // The inputs of a module already in a chain or cascade are barred too, so no new chain ends
      // in it.
      if (p->cascade_out != nullptr || p->cascade_in != nullptr || p->carry_in != nullptr) exclude_support(p);
      // In a node without an operator only term 0 may bring in the carry. The nodes of its other
      // terms are barred everywhere, even where they also feed ordinary logic.
      if (p->op == MLS_OP_NONE)
        for (int i = 1; i < p->term_count; ++i)
          if (p->terms[i].node != nullptr) p->terms[i].node->flags |= kExcluded;
    }
  }
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) p->count = 0;
}

// Picks the input of q that continues the critical path, or null when none qualifies or when two
// or more inputs are critical, since only one signal can use the carry connection.
mls_node* mls_find_best_auto_carry_in(mls_node* q, int depth, std::int32_t limit) {
  const std::int32_t d = q->carry_distance + depth;
  const std::int32_t margin = mls_device_delays[0] / 2;
  mls_node* best = nullptr;
  int best_score = -1, critical = 0;
  for (int k = 0; k < q->support.count; ++k) {
    mls_node* i = q->support.nodes[k];
    if (i == nullptr) continue;
    const std::int32_t g = mls_compute_slack_thru_node(q, i, 1);
    // Counted before the candidate test, so excluded inputs count as well. With a delay entry of
    // 10 and a slack of 20 at q, an input at 24 is critical and one at 25 is not.
    if (g < q->slack + margin) ++critical;
    const bool candidate = g == i->slack && g == q->slack && !(i->flags & kExcluded) &&
                           (i->carry_out == nullptr || i->carry_out == q) &&
                           (q->carry_in == nullptr || q->carry_in == i) && d <= mls_carry_chain_length(i) &&
                           d <= limit;
    if (!candidate) continue;
    // An input that already has a carry-in is preferred: with fanout 2 there and two inputs of its
    // own it scores 7, while one without a carry-in gets at most 1. Ties keep the earlier input.
    int score = 0;
    if (i->carry_in != nullptr) {
      const std::int32_t f = i->carry_in->module_fanout;
      score = f == 2 ? 6 : f > 2 ? 4 : 2;
    }
    if (i->support.count < 3) ++score;
    if (score > best_score) {
      best = i;
      best_score = score;
    }
  }
  return critical >= 2 ? nullptr : best;
}

mls_node* mls_find_best_final_auto_carry(mls_node* q) {
  mls_node* kept = nullptr;
  int kept_score = -1;
  std::int32_t kept_slack = MLS_TIME_NONE;
  for (int k = 0; k < q->support.count; ++k) {
    mls_node* m = q->support.nodes[k];
    if (m == nullptr || m->carry_out != nullptr || m->carry_in != nullptr || m->cascade_out != nullptr ||
        m->cascade_in != nullptr)
      continue;
    int score = 1;
    // An input left at 1 is excluded or too wide to start a chain, and is kept only if no usable
    // one exists; the caller then buffers it.
    if (!(m->flags & kExcluded) && m->support.count <= 2) score = m->slack < kept_slack ? 6 : 2;
    if (score > kept_score || (score == kept_score && m->slack >= kept_slack)) {
      kept = m;
      kept_score = score;
      kept_slack = m->slack;
    }
  }
  return kept;
}

// Starts a chain below q by making one of its inputs the first cell. Returns 0 with nothing
// changed when q has more than three terms, already has a carry or cascade input, or has no free
// input.
int mls_carry_buffer_node_input(mls_node* q) {
  if (q->term_count > 3 || q->carry_in != nullptr || q->cascade_in != nullptr) return 0;
  mls_node* h = mls_find_best_final_auto_carry(q);
  if (h == nullptr) return 0;
  if (h->support.count > 2 || (h->flags & kExcluded)) {
    // A one-term node of any operator passes its term through.
    const mls_term term{0, h};
    mls_node* b = mls_create_node(&term, 1, q);
    // The new node's support must name h alone before q is redirected to it.
    mls_clear_support_table(&b->support);
    mls_add_node_to_support(h, &b->support);
    const mls_term via_b{0, b};
    mls_change_tree(q, h, &via_b);
    h = b;
  }
  h->flags = (h->flags & ~MLS_NF_SOFT) | MLS_NF_HARD | MLS_NF_CARRY;
  h->carry_out = q;
  mls_set_carry_in(q, h);
  return 1;
}

// Walks down the critical inputs first and links nothing on the way; the links are made while
// unwinding, once the deepest level has shown whether the chain is long enough.
int mls_auto_carry_recurse(mls_node* q, int depth, std::int32_t limit) {
  struct Level {
    mls_node* q;
    mls_node* c;
    std::int32_t limit;  // after lowering to the carry-in's own length
  };
  std::vector<Level> levels;
  for (;;) {
    if (q->flags & kExcluded) break;  // this level answers 0 at once
    mls_node* c = mls_find_best_auto_carry_in(q, depth + static_cast<int>(levels.size()), limit);
    // The limit only falls, so the chain never outgrows the shortest length allowed by a cell in
    // it.
    if (c != nullptr && mls_carry_chain_length(c) < limit) limit = mls_carry_chain_length(c);
    levels.push_back({q, c, limit});
    if (c == nullptr) break;
    q = c;
  }
  int answer = 0;  // the deeper level's result
  for (int k = static_cast<int>(levels.size()) - 1; k >= 0; --k) {
    const Level& l = levels[static_cast<std::size_t>(k)];
    const int at = depth + k;
    int e = l.c != nullptr ? answer : 0;
    if (e == 1) {
      l.c->carry_out = l.q;
      mls_set_carry_in(l.q, l.c);
      l.q->carry_distance = l.c->carry_distance;
    } else if (at > 2 && l.limit >= at && l.q->support.count <= 2) {
      // The chain may start here without a carry-in. Depth 3 is the earliest, which gives four
      // cells: a descent ending there with two inputs answers 1 and depths 2, 1 and 0 link up,
      // while one ending at depth 2 links nothing.
      e = 1;
    } else if (at > 4 && at < l.limit) {
      e = mls_carry_buffer_node_input(l.q);
    }
    if (e == 1) l.q->flags |= MLS_NF_CARRY | kDone;
    // From depth 4 on the level above links even if this one found no start of its own; nearer the
    // end of the chain a 0 passes up and leaves those levels unlinked.
    answer = at < 4 ? e : 1;
  }
  return answer;
}

// The second sweep works on slacks recomputed with the first sweep's chains in place.
void mls_auto_carry() {
  mls_compute_module_fanout();
  for (int sweep = 0; sweep < 2; ++sweep) {
    mls_compute_all_slack_times();
    mls_clear_all_node_flags(kExcluded | kDone | MLS_NF_MARK1 | MLS_NF_MARK2);
    mls_mark_illegal_carrys();
    for (mls_node* c = mls_node_list; c != nullptr; c = c->next) {
      // A node with a carry output is not the last cell of a chain, so no growth starts from it.
      if ((c->flags & (kExcluded | kDone)) || c->carry_out != nullptr) continue;
      mls_auto_carry_recurse(c, 0, mls_carry_chain_length(c));
      c->flags |= kDone;
    }
  }
}
