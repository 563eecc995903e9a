// Common subfactor extraction: groups of two or more AND/OR nodes sharing
// two or more literals of one class (AND and OR compared through De
// Morgan) get one node for the shared part, and every member of the group
// uses one term naming it instead.  Sweeps take each node in turn as the
// pivot; the nodes whose first unprocessed fanin is the pivot sit on its
// aux list, their other fanins are stacked with class counts, and a
// subfactor is made for the most frequent pair when that pair is also the
// best its other literal reached as a pivot.  Also the substitution of a
// node into another, shared with global refactorization.

#include <algorithm>
#include <vector>

#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

bool is_and_or(const mls_node* n) { return n->op == MLS_OP_AND || n->op == MLS_OP_OR; }

int literal_class(const mls_node* n, const mls_term& t) {
  return ((n->op == MLS_OP_OR) != mls_is_inverted(t)) ? 1 : 0;
}

// The stack of one pivot's round, in order of first appearance.
mls_node** stack_tail = &mls_top_of_stack;

void clear_sweep_fields() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->fanout_list = n->chain_next = n->dup_list = n->child = n->list_next = nullptr;
    n->pos_count = n->neg_count = n->work_count2 = n->work_count3 = 0;
    n->flags &= ~(MLS_NF_MARK | MLS_NF_MARK1 | MLS_NF_MARK2);
  }
}

// Places one node on the aux list of its first fanin not yet a pivot.
void put_on_next_fanin(mls_node* n) {
  n->chain_next = nullptr;
  if (!is_and_or(n)) return;
  for (int i = 0; i < n->term_count; ++i) {
    const mls_term& t = n->terms[i];
    if (t.node == nullptr || (t.node->flags & MLS_NF_MARK1)) continue;
    n->chain_next = t.node->fanout_list;
    t.node->fanout_list = n;
    n->polarity_value = literal_class(n, t);
    return;
  }
}

void push_on_stack(mls_node* q, int* position) {
  q->aux_rank = ++*position;
  q->flags |= MLS_NF_MARK;
  q->flags &= ~MLS_NF_MARK2;
  q->pos_count = q->neg_count = 0;
  q->dup_list = q->child = nullptr;
  q->stack_next = nullptr;
  *stack_tail = q;
  stack_tail = &q->stack_next;
}

void empty_stack() {
  for (mls_node* p = mls_top_of_stack; p != nullptr;) {
    mls_node* next = p->stack_next;
    p->flags &= ~MLS_NF_MARK;
    p->stack_next = nullptr;
    p = next;
  }
  mls_top_of_stack = nullptr;
  stack_tail = &mls_top_of_stack;
}

int largest_count() {
  int e = 0;
  for (const mls_node* p = mls_top_of_stack; p != nullptr; p = p->stack_next)
    e = std::max({e, p->neg_count, p->pos_count});
  return e;
}

// One bucket of a stacked node: a subfactor when its count is the best the
// node reached as a pivot, else its members move on.
bool handle_bucket(mls_node* pivot, mls_node** bucket, int count, int best, int e) {
  mls_node* list = *bucket;
  *bucket = nullptr;
  if (count == best && count == e) {
    mls_count_term_usage(list, -1);
    return mls_create_subfactor(list) != 0;
  }
  mls_put_onto_next_aux_list2(pivot, list);
  return false;
}

// One class of one pivot; true when a subfactor was substituted.
bool pivot_round(mls_node* pivot, int klass, bool* pair_left) {
  mls_get_stack_list(pivot, klass);
  const int e = largest_count();
  int f = 0;
  bool substituted = false;
  if (e >= 2) {
    for (mls_node* p = mls_top_of_stack; p != nullptr; p = p->stack_next) {
      mls_charge(1);
      p->flags |= MLS_NF_MARK2;
      substituted |= handle_bucket(pivot, &p->dup_list, p->neg_count, p->work_count3, e);
      substituted |= handle_bucket(pivot, &p->child, p->pos_count, p->work_count2, e);
      f = std::max({f, p->neg_count, p->pos_count});
    }
  }
  empty_stack();
  (klass == 0 ? pivot->work_count3 : pivot->work_count2) = f;
  if (f > 1) *pair_left = true;
  return substituted;
}

// One sweep; true when it substituted something and a pair is left.
bool sweep() {
  clear_sweep_fields();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (is_and_or(n) && mls_option(n, GE_AT_SUBFACTOR_EXTRACTION) == MLS_OPTION_ON) put_on_next_fanin(n);
  bool substituted = false, pair_left = false;
  for (mls_node* pivot = mls_node_list; pivot != nullptr; pivot = pivot->next) {
    mls_charge(2);
    pivot->flags |= MLS_NF_MARK1;
    for (int klass = 0; klass <= 1; ++klass) substituted |= pivot_round(pivot, klass, &pair_left);
    mls_node* list = pivot->fanout_list;
    pivot->fanout_list = nullptr;
    mls_put_onto_next_aux_list1(list);
  }
  return substituted && pair_left;
}

}  // namespace

void mls_find_common_subfactors() {
  while (sweep()) {
  }
  clear_sweep_fields();
  empty_stack();
}

void mls_put_onto_next_aux_list1(mls_node* list) {
  while (list != nullptr) {
    mls_node* next = list->chain_next;
    put_on_next_fanin(list);
    list = next;
  }
}

void mls_get_stack_list(mls_node* pivot, int klass) {
  empty_stack();
  int position = 0;
  for (mls_node* n = pivot->fanout_list; n != nullptr; n = n->chain_next) {
    if (n->polarity_value != klass) continue;
    for (int i = 0; i < n->term_count; ++i) {
      const mls_term& t = n->terms[i];
      mls_node* q = t.node;
      if (q == nullptr || q == pivot) continue;
      if (!(q->flags & MLS_NF_MARK)) push_on_stack(q, &position);
      if (literal_class(n, t) == 1)
        ++q->pos_count;
      else
        ++q->neg_count;
    }
    n->list_next = nullptr;
    mls_put_onto_next_aux_list2(pivot, n);
  }
}

void mls_put_onto_next_aux_list2(mls_node* pivot, mls_node* list) {
  while (list != nullptr) {
    mls_node* next = list->list_next;
    list->list_next = nullptr;
    const mls_term* best = nullptr;
    for (int i = 0; i < list->term_count; ++i) {
      const mls_term& t = list->terms[i];
      const mls_node* q = t.node;
      if (q == nullptr || q == pivot || (q->flags & MLS_NF_MARK2) || !(q->flags & MLS_NF_MARK)) continue;
      if (best == nullptr || q->aux_rank < best->node->aux_rank) best = &t;
    }
    if (best != nullptr) {
      mls_node* q = best->node;
      mls_node** bucket = literal_class(list, *best) == 1 ? &q->child : &q->dup_list;
      list->list_next = *bucket;
      *bucket = list;
    }
    list = next;
  }
}

void mls_count_term_usage(mls_node* list, int step) {
  for (mls_node* n = list; n != nullptr; n = n->list_next) {
    for (int i = 0; i < n->term_count; ++i) {
      const mls_term& t = n->terms[i];
      if (t.node == nullptr) continue;
      if (literal_class(n, t) == 1)
        t.node->pos_count += step;
      else
        t.node->neg_count += step;
    }
  }
}

int mls_create_subfactor(mls_node* first) {
  if (first == nullptr) mls_internal_error("mlssubf", __LINE__);
  if (first->list_next == nullptr) return 0;
  // The common set grows to at most the first member's length.
  std::vector<mls_term> common(first->terms, first->terms + first->term_count);
  mls_node* reuse = nullptr;
  for (mls_node* m = first; m != nullptr; m = m->list_next) {
    mls_charge(2);
    const bool same_op = m->op == first->op;
    bool exact = true;
    std::size_t c = 0, kept = 0;
    int j = 0;
    while (c < common.size() && j < m->term_count) {
      const mls_term& a = common[c];
      const mls_term& b = m->terms[j];
      const std::int32_t ra = mls_term_rank(a), rb = mls_term_rank(b);
      if (rb < ra) {
        exact = false;
        ++j;
      } else if (ra < rb) {
        reuse = nullptr;
        ++c;
      } else {
        const bool same_polarity = ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) == 0;
        if (same_polarity == same_op) {
          common[kept++] = a;
        } else {
          exact = false;
          reuse = nullptr;
        }
        ++c;
        ++j;
      }
    }
    if (c < common.size()) reuse = nullptr;
    common.resize(kept);
    if (j < m->term_count) exact = false;
    if (exact && m->cascade_in == nullptr) reuse = m;
  }
  if (common.size() < 2) mls_internal_error("mlssubf", __LINE__);
  mls_node* sub = reuse;
  if (sub == nullptr) {
    for (mls_term& t : common) t.term_flags &= MLS_TF_INVERT;
    sub = mls_create_node(common.data(), static_cast<int>(common.size()), first);
  }
  int substituted = 0;
  for (mls_node* m = first; m != nullptr;) {
    mls_node* next = m->list_next;
    if (m->term_count != sub->term_count) {
      mls_substitute_node(m, sub);
      substituted = 1;
    }
    m = next;
  }
  return substituted;
}

// --- Substitution ----------------------------------------------------------------------------------------

mls_node* mls_substitute_node(mls_node* node, mls_node* sub) {
  if ((node->op == MLS_OP_XOR) != (sub->op == MLS_OP_XOR)) mls_internal_error("mlssubf", __LINE__);
  if (node->term_count == sub->term_count) return node;
  const bool is_xor = node->op == MLS_OP_XOR;
  bool inv = node->op != sub->op;
  const mls_term* same_ref = nullptr;
  const mls_term* opposite_ref = nullptr;
  mls_term reference{};
  const int old_count = node->term_count;
  int kept = 0, j = 0;
  for (int i = 0; i < old_count; ++i) {
    mls_charge(1);
    const mls_term t = node->terms[i];
    if (j < sub->term_count && t.node == sub->terms[j].node) {
      const bool differ = ((t.term_flags ^ sub->terms[j].term_flags) & MLS_TF_INVERT) != 0;
      if (is_xor) {
        if (differ) inv = !inv;
      } else if (differ != inv) {
        mls_internal_error("mlssubf", __LINE__);
      }
      if (t.node != nullptr) --t.node->fanout;
      ++j;
      continue;
    }
    if (t.node == sub && t.node != nullptr) {
      if (!is_xor) {
        node->terms[kept++] = t;
        (mls_is_inverted(t) ? opposite_ref : same_ref) = &node->terms[kept - 1];
        continue;
      }
      if (same_ref == nullptr && opposite_ref == nullptr) {
        reference = t;
        (mls_is_inverted(t) ? opposite_ref : same_ref) = &reference;
        continue;
      }
    }
    node->terms[kept++] = t;
  }
  if (j != sub->term_count || kept + 1 >= old_count) mls_internal_error("mlssubf", __LINE__);
  if (inv) std::swap(same_ref, opposite_ref);
  if (is_xor && (same_ref != nullptr || opposite_ref != nullptr)) {
    --sub->fanout;
    if (kept == 0) {
      mls_set_gnd(&node->terms[0]);
      kept = 1;
    }
    if (opposite_ref != nullptr) mls_invert(&node->terms[0]);
    mls_truncate_terms(node, kept);
    return node;
  }
  if (!is_xor && opposite_ref != nullptr) {
    for (int i = 0; i < kept; ++i)
      if (node->terms[i].node != nullptr) --node->terms[i].node->fanout;
    if (node->op == MLS_OP_AND)
      mls_set_gnd(&node->terms[0]);
    else
      mls_set_vcc(&node->terms[0]);
    mls_truncate_terms(node, 1);
    return node;
  }
  if (!is_xor && same_ref != nullptr) {
    mls_truncate_terms(node, kept);
    return node;
  }
  int at = kept;
  while (at > 0 && mls_term_rank(node->terms[at - 1]) > sub->rank) {
    node->terms[at] = node->terms[at - 1];
    --at;
  }
  mls_set_term(&node->terms[at], sub, inv ? MLS_TF_INVERT : 0);
  ++sub->fanout;
  mls_truncate_terms(node, kept + 1);
  return node;
}
