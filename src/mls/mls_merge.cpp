// Slack-driven fanin merging inside gate decomposition: the order of a
// gate's fanins by slack (with an area term for reconvergent logic), the
// fanins that become look-up-table inputs, the pairs merged into two-input
// sub-gates, and the finishing of the last two fanins.  Also the
// reconvergence counts, the shared-support marks and the test that keeps
// critical-path collapsing away from reconvergent trees.

#include <vector>

#include "mls/mls_internal.h"

namespace {

// The size of a fanin inside the gate being decomposed.
int size_of(const mls_node* f) { return (f->lut_flags & MLS_LF_LUT_INPUT) ? 1 : f->support.count; }

// A fanin without a carry-in is never foreign, nor is one whose carry_in already equals its
// lut_carry_in.
bool on_foreign_chain(const mls_node* f) { return f->carry_in != nullptr && f->carry_in != f->lut_carry_in; }

// The terms walked through a node: the first of a primitive, all of a gate.
template <class Fn>
void for_each_walked_term(mls_node* x, Fn&& fn) {
  const int n = mls_terms_followed(x);
  for (int i = 0; i < n; ++i)
    if (x->terms[i].node != nullptr) fn(x->terms[i].node);
}

}  // namespace

void mls_clear_all_support_tables() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    mls_clear_support_table(&n->support);
  }
}

// Resets chain_next as well as count on the non-null terms, while f itself loses just its count.
void mls_clear_term_count_flags(mls_node* f) {
  f->count = 0;
  for (int i = 0; i < f->term_count; ++i) {
    mls_node* t = f->terms[i].node;
    if (t == nullptr) continue;
    t->count = 0;
    t->chain_next = nullptr;
  }
}

void mls_calculate_term_count_flags(mls_node* f) {
  for (int i = 0; i < f->term_count; ++i)
    if (f->terms[i].node != nullptr) ++f->terms[i].node->count;
}

void mls_calculate_lut_count_flags(mls_node* f) {
  for (int i = 0; i < f->support.count; ++i) ++f->support.nodes[i]->count;
}

// Counts how many fanins of g reach a node. Two passes are needed because fanins share nodes:
// zeroing a fanin's terms while counting would wipe what an earlier fanin had added. With two
// unfinished fanins that both read x, x ends with count 2.
void mls_calculate_count_flags(mls_node* g) {
  for (int i = 0; i < g->term_count; ++i) {
    mls_node* f = g->terms[i].node;
    if (f == nullptr) continue;
    f->count = 0;
    if (!(f->flags & MLS_NF_HARD)) mls_clear_term_count_flags(f);
  }
  for (int i = 0; i < g->term_count; ++i) {
    mls_charge(1);
    mls_node* f = g->terms[i].node;
    if (f == nullptr) continue;
    // A hard fanin counts as an input itself, a finished one through its support, and an
    // unfinished one through its direct terms.
    if (f->flags & MLS_NF_HARD)
      ++f->count;
    else if (f->flags & MLS_NF_DONE)
      mls_calculate_lut_count_flags(f);
    else
      mls_calculate_term_count_flags(f);
  }
}

// Sets MLS_NF_TMP1 on fanins of g that have a support node in common. The list_next field of a
// support node serves as scratch here and names the last fanin that claimed it, so the first loop
// must clear it before claiming begins.
void mls_set_shared_support_flags(mls_node* g) {
  for (int i = 0; i < g->term_count; ++i) {
    mls_node* f = g->terms[i].node;
    if (f == nullptr) continue;
    f->flags &= ~MLS_NF_TMP1;
    f->list_next = nullptr;
    for (int k = 0; k < f->support.count; ++k) f->support.nodes[k]->list_next = nullptr;
  }
  auto claim = [](mls_node* m, mls_node* f) {
    // Both the earlier claimant and the new one are marked. If A, B and C read x in turn, B's
    // claim marks A and B, and C's claim marks B and C, so remembering just the last claimant is
    // enough.
    if (m->list_next != nullptr) {
      m->list_next->flags |= MLS_NF_TMP1;
      f->flags |= MLS_NF_TMP1;
    }
    m->list_next = f;
  };
  for (int i = 0; i < g->term_count; ++i) {
    mls_charge(1);
    mls_node* f = g->terms[i].node;
    if (f == nullptr) continue;
    if (f->flags & MLS_NF_HARD) {
      claim(f, f);
    } else {
      for (int k = 0; k < f->support.count; ++k) claim(f->support.nodes[k], f);
    }
  }
}

// Orders the terms of g by a metric left in lut_sort_metric: slack through the fanin, less an area
// penalty. It reads f->count as it stands, so the counts must be set beforehand.
void mls_sort_terms_by_slack(mls_node* g) {
  for (int i = 0; i < g->term_count; ++i) {
    mls_charge(2);
    mls_node* f = g->terms[i].node;
    if (f == nullptr) continue;
    const bool input = (f->lut_flags & MLS_LF_LUT_INPUT) != 0;
    std::int32_t m = mls_compute_slack_thru_node(g, f, input ? 1 : 0);
    if (input) m -= f->intrinsic;
    std::int32_t c = f->count;
    // A fanin with other readers that is neither fixed nor a carry pays for one more count. With
    // count 2 and fanout 2, the metric drops by 3 times map_for_area_count_factor.
    if (f->fanout > 1 && !(f->flags & MLS_NF_FIXED) && !mls_is_carry(f)) ++c;
    m -= c * map_for_area_count_factor;
    // The large constant outweighs ordinary slack differences, so fanins tied to g's own carry
    // chain sink to the back of the order.
    if (g->carry_in != nullptr && (f->carry_in == g->carry_in || f == g->carry_in)) m -= 100000000;
    f->lut_sort_metric = m;
  }
  // Stable, largest metric first; a constant term keeps the front.
  for (int i = 1; i < g->term_count; ++i) {
    const mls_term key = g->terms[i];
    auto metric = [](const mls_term& t) {
      return t.node != nullptr ? t.node->lut_sort_metric : std::int32_t{0x7FFFFFFF};
    };
    int j = i;
    // The strict comparison leaves equal metrics in place: 5, 9, 9 becomes 9, 9, 5 with the two
    // nines in their old order. Whole terms move, so the flags of a term stay with its node.
    for (; j > 0 && metric(g->terms[j - 1]) < metric(key); --j) g->terms[j] = g->terms[j - 1];
    g->terms[j] = key;
  }
}

// Turns fanins with a support of 4, and up to limit fanins with a support of 3, into look-up-table
// inputs while g has more than two terms. Returns 1 when no 3-input fanin was converted, 0
// otherwise. With limit 1 and sizes 4, 3, 3, the 4 and one 3 are converted, the other 3 stays, and
// the result is 0.
int mls_merge_3_input_gates(mls_node* g, int limit) {
  int converted3 = 0;
  bool changed = true;
  while (changed && g->term_count > 2) {
    changed = false;
    for (int i = 0; i < g->term_count && !changed; ++i) {
      mls_charge(1);
      mls_node* f = g->terms[i].node;
      if (f == nullptr || (f->lut_flags & MLS_LF_LUT_INPUT) || f->support.count == 1) continue;
      const int size = f->support.count;
      if (size == 4 || (size == 3 && converted3 < limit)) {
        if (size == 3) ++converted3;
        mls_convert_into_lut_and_resort(g, &g->terms[i]);
        // The conversion re-sorts g->terms, so index i no longer names the same fanin and the scan
        // starts over.
        changed = true;
      }
    }
  }
  return converted3 == 0 ? 1 : 0;
}

// Packs fanins into groups of at most four inputs until two terms remain. The indices p1, p2 and
// p3 hold a waiting fanin of size 1, 2 or 3; they are reset after a change because merging and
// converting disturb the term array. Sizes 1 and 3 never wait together, so at most two fanins
// wait, and a third of size 1 to 4 forces a merge or a conversion.
void mls_merge_1_and_2_input_gates(mls_node* g) {
  bool changed = true;
  while (changed && g->term_count > 2) {
    changed = false;
    int p1 = -1, p2 = -1, p3 = -1;
    auto merge = [&](int a, int b) {
      mls_merge_terms(&g->terms[a], &g->terms[b], g, 0);
      changed = true;
    };
    auto convert = [&](int a) {
      mls_convert_into_lut_and_resort(g, &g->terms[a]);
      changed = true;
    };
    for (int i = 0; i < g->term_count && !changed; ++i) {
      mls_charge(1);
      mls_node* f = g->terms[i].node;
      if (f == nullptr) continue;
      const int size = size_of(f);
      const bool foreign = on_foreign_chain(f);
      if (size == 1) {
        // With a size 1 already waiting, a waiting size 2 is the preferred partner, giving 3
        // inputs; otherwise the two single inputs are paired. A waiting size 3 takes the new input
        // to fill up to 4.
        if (p1 >= 0)
          merge(p1, p2 >= 0 ? p2 : i);
        else if (p3 >= 0)
          merge(p3, i);
        else
          p1 = i;
      } else if (size == 4) {
        convert(i);
      } else if (size == 2) {
        // A 2-input fanin is converted instead of merged once it has more than three readers; for
        // a 3-input fanin below, more than one reader is enough. Fanins on a foreign chain are
        // exempt from both rules.
        if (f->fanout > 3 && !foreign)
          convert(i);
        else if (foreign && p3 >= 0)
          convert(p3);
        else if (p2 >= 0)
          merge(p2, i);
        else
          p2 = i;
      } else if (size == 3) {
        if (f->fanout > 1 && !foreign)
          convert(i);
        else if (foreign && p1 >= 0 && p2 >= 0)
          merge(p1, p2);
        else if (p1 >= 0)
          merge(p1, i);
        else if (p3 >= 0)
          convert(p3);
        else
          p3 = i;
      }
    }
  }
  mls_merge_2_input_node(g);
}

// Finishes a gate that is down to one or two terms; with any other count it does nothing. A fanin
// passed to mls_add_to_support carries 1 if it is a look-up-table input, else 0.
void mls_merge_2_input_node(mls_node* g) {
  if (g->term_count == 1) {
    mls_node* f = g->terms[0].node;
    if (f != nullptr) mls_add_to_support(g, f, (f->lut_flags & MLS_LF_LUT_INPUT) ? 1 : 0);
    return;
  }
  if (g->term_count != 2) return;
  mls_node* a = g->terms[0].node;
  mls_node* b = g->terms[1].node;
  if (a == nullptr || b == nullptr) {
    // A constant input costs no look-up-table input.
    for (mls_node* f : {a, b})
      if (f != nullptr) mls_add_to_support(g, f, (f->lut_flags & MLS_LF_LUT_INPUT) ? 1 : 0);
    return;
  }
  // The marks on a, and on its support unless a is fixed or a boundary, are up just while b is
  // scored against them. They are cleared before either merge path, so no mark outlives the test.
  a->flags |= MLS_NF_MARK1;
  const bool open = !(a->flags & (MLS_NF_FIXED | MLS_NF_BOUNDARY));
  if (open) mls_set_support_flags(&a->support, MLS_NF_MARK1);
  const int score = mls_shared_support_metric(b, a->support.count);
  a->flags &= ~MLS_NF_MARK1;
  if (open) mls_clear_support_flags(&a->support, MLS_NF_MARK1);
  if (score > 0) {
    mls_merge_terms(&g->terms[0], &g->terms[1], g, 1);
    return;
  }
  // Without a positive score the sizes simply add up, so the larger fanin is converted until the
  // sum is at most 4. Sizes 3 and 2 become 1 and 2; sizes 4 and 4 need two rounds. Sizes are read
  // anew each round because the conversion re-sorts the terms.
  for (;;) {
    mls_charge(1);
    const int sa = size_of(g->terms[0].node);
    const int sb = size_of(g->terms[1].node);
    if (sa + sb <= 4) break;
    const int k = sa >= sb ? 0 : 1;
    // A conversion makes the fanin size 1; once both are, the pair fits.
    mls_convert_into_lut_and_resort(g, &g->terms[k]);
  }
  mls_merge_terms(&g->terms[0], &g->terms[1], g, 0);
}

// --- Reconvergent trees ---------------------------------------------------------------------------

void mls_unmark_reconvergent_trees(mls_node* n) {
  // MARK1 on the support tells both walks where the leaves are. The first walk counts arrivals at
  // the leaves and leaves MARK2 on what it reached; the second uses those counts and takes MARK2
  // away again, so the order is fixed.
  mls_set_support_flags(&n->support, MLS_NF_MARK1);
  mls_find_reconvergent_inputs_recurse(n);
  mls_unmark_reconvergent_input_recurse(n);
  mls_clear_support_flags(&n->support, MLS_NF_MARK1);
  n->flags &= ~MLS_NF_MARK1;
}

void mls_find_reconvergent_inputs_recurse(mls_node* root) {
  std::vector<mls_node*> stack{root};
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    mls_charge(1);
    for_each_walked_term(x, [&](mls_node* t) {
      if (t->flags & MLS_NF_MARK1) {
        // MARK2 tells a first arrival from a later one, so an old value in count is overwritten
        // with 1. A leaf read by two inner nodes ends with count 2.
        t->count = (t->flags & MLS_NF_MARK2) ? t->count + 1 : 1;
        t->flags |= MLS_NF_MARK2;
        return;
      }
      // An inner node is expanded once, so its own leaves are not counted again when a second
      // reader reaches it.
      if (t->flags & MLS_NF_MARK2) return;
      // A fixed node must be in the support, where the MARK1 test stops the walk; meeting one
      // further inside is an internal error.
      if (t->flags & MLS_NF_FIXED) mls_internal_error("mlsdcomp", 1947);
      t->flags |= MLS_NF_MARK2;
      stack.push_back(t);
    });
  }
}

void mls_unmark_reconvergent_input_recurse(mls_node* root) {
  // Post-order: a visited inner fanin is unmarked before its reader looks
  // at its count.
  struct Frame {
    mls_node* node;
    int next;
    bool descended;
    bool reconverges;
  };
  std::vector<Frame> stack{{root, 0, false, false}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    mls_node* x = f.node;
    if (f.next < mls_terms_followed(x)) {
      mls_node* t = x->terms[f.next].node;
      // The same term is looked at again after its subtree is done, still carrying MARK2;
      // descended keeps it from being pushed a second time.
      if (t != nullptr && !f.descended && (t->flags & MLS_NF_MARK2) && !(t->flags & MLS_NF_MARK1)) {
        f.descended = true;
        // push_back may move the frames and invalidate f, so f is updated before the push and not
        // touched after it.
        stack.push_back({t, 0, false, false});
        continue;
      }
      if (t != nullptr) {
        if (t->count > 1) f.reconverges = true;
        t->flags &= ~MLS_NF_MARK2;
      }
      ++f.next;
      f.descended = false;
      continue;
    }
    mls_charge(1);
    // A node with a term counted more than once takes MLS_NF_MARK off its walked terms, not off
    // itself.
    if (f.reconverges) for_each_walked_term(x, [](mls_node* t) { t->flags &= ~MLS_NF_MARK; });
    stack.pop_back();
  }
}
