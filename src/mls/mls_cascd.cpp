// Module fanout: how many modules read each node, counted from the pins
// through the modules' support sets, cascade inputs and primitive inputs.

#include <unordered_set>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

void append_to_list(mls_node* node, mls_node**& tail) {
  if (node->flags & MLS_NF_DONE) return;
  node->flags |= MLS_NF_DONE;
  node->chain_next = nullptr;
  *tail = node;
  tail = &node->chain_next;
}

}  // namespace

void mls_compute_module_fanout() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->module_fanout = n->support_count = 0;
    n->flags &= ~(MLS_NF_DONE | MLS_NF_MARK1);
  }
  mls_node* head = nullptr;
  mls_node** tail = &head;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->db_type == DBRT_OUTPUT || n->db_type == DBRT_BIDIR) append_to_list(n, tail);
  for (mls_node* w = head; w != nullptr; w = w->chain_next) {
    mls_charge(2);
    if (w->cascade_in != nullptr) {
      append_to_list(w->cascade_in, tail);
      ++w->cascade_in->module_fanout;
    }
    for (int i = 0; i < w->support.count; ++i) {
      mls_node* s = w->support.nodes[i];
      ++w->support_count;
      append_to_list(s, tail);
      if (mls_is_module(w) && s != w->cascade_in) ++s->module_fanout;
    }
    if (w->op != MLS_OP_NONE) continue;
    for (int i = 1; i < w->term_count; ++i) {
      mls_node* t = w->terms[i].node;
      if (t == nullptr) continue;
      append_to_list(t, tail);
      ++t->module_fanout;
    }
  }
}

void mls_append_to_list(mls_node* node, mls_node*** tail) { append_to_list(node, *tail); }

// --- Cascade candidates of DAG covering -------------------------------------------------------------

namespace {

std::int32_t cascade_chain_length(const mls_node* n) {
  return n->options.cascade_length < 0 ? 2 : n->options.cascade_length;
}

void set_lut_flag(mls_node* n, std::uint32_t bit, bool on) {
  if (on)
    n->lut_flags |= bit;
  else
    n->lut_flags &= ~bit;
}

constexpr std::uint32_t kNoCascade = MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_CARRY;

// The most nodes the loop walk below visits; a cone larger than that is
// taken for a loop (the node then keeps its polarity, which is always sound).
constexpr std::size_t kLoopWalkNodes = 4096;

// Whether n reads itself through logic alone: a latch built from logic is a
// loop of cells, and a cell of the loop that holds the complement of its
// node powers up with the loop at the value opposite the design's latch.
// The walk stops at registers, latches and pins, whose values do not pass
// through at power-up.
bool on_logic_loop(const mls_node* n) {
  std::vector<const mls_node*> stack{n};
  std::unordered_set<const mls_node*> seen;
  while (!stack.empty()) {
    const mls_node* x = stack.back();
    stack.pop_back();
    mls_charge(1);
    for (int i = 0; i < x->term_count; ++i) {
      const mls_node* t = x->terms[i].node;
      if (t == n) return true;
      if (t == nullptr || (t->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL)) || mls_is_a_ff(t) || t->db_type == DBRT_LATCH)
        continue;
      if (!seen.insert(t).second) continue;
      if (seen.size() > kLoopWalkNodes) return true;
      stack.push_back(t);
    }
  }
  return false;
}

}  // namespace

int mls_node_can_be_cascade_root(mls_node* n) {
  if (n->cascade_in != nullptr) {
    find_lut_recurse.chain_op = MLS_OP_AND;
    n->lut_flags &= ~MLS_LF_ROOT_INVERTED;
    return 1;
  }
  bool parity = false;
  mls_node* x = n;
  std::int32_t op = n->op;
  while (x->op == MLS_OP_NONE && x->term_count == 1) {
    const mls_term& t = x->terms[0];
    if (mls_is_inverted(t)) parity = !parity;
    if (t.node == nullptr) break;
    x = t.node;
    op = x->op;
    if (mls_is_module(x)) break;
  }
  if (op == MLS_OP_OR) parity = !parity;
  set_lut_flag(n, MLS_LF_ROOT_INVERTED, parity);
  find_lut_recurse.chain_op = op;
  const mls_node* r = find_lut_recurse.root;
  const bool root_inverted = r != nullptr && (r->lut_flags & MLS_LF_ROOT_INVERTED);
  const mls_node* owner = n->auto_cascade_root;
  // A macrocell keeps its polarity: a latch built from logic is one that
  // reads its own output, and its loop holds the design's value from
  // power-up, not the complement.  So does any other node of such a loop
  // (the latch's sum of its set and hold terms, say, with the macrocell a
  // buffer of it).
  if (parity && n->db_type == DBRT_MCELL) return 0;
  const bool fits = x->term_count == 2 && (op == MLS_OP_AND || op == MLS_OP_OR) &&
                    mls_option(n, GE_AT_CASCADE_CHAIN) == MLS_OPTION_ON && n->cascade_out == nullptr &&
                    !(n->flags & kNoCascade) && !(x->flags & kNoCascade) &&
                    !(n->flags & (root_inverted ? MLS_NF_POLARITY : MLS_NF_NOT_PUSHED)) &&
                    (owner == nullptr || ((owner->lut_flags & MLS_LF_CASCADE_IN_INVERTED) != 0) ==
                                             ((n->lut_flags & MLS_LF_ROOT_INVERTED) != 0));
  return fits && !(parity && on_logic_loop(n)) ? 1 : 0;
}

int mls_node_can_be_cascade_in(mls_node* p, mls_node* c) {
  const mls_node* r = find_lut_recurse.root;
  const bool inv =
      ((r->lut_flags & MLS_LF_ROOT_INVERTED) != 0) != ((c->lut_flags & MLS_LF_TERM_INVERTED) != 0);
  if (!(p->lut_flags & MLS_LF_CASCADE_ROOT_OK)) return 0;
  if (r->cascade_in != nullptr && r->cascade_in != c) return 0;
  if (c->cascade_depth + find_lut_recurse.chain_depth >= cascade_chain_length(r)) return 0;
  if (c->flags & (MLS_NF_HARD | MLS_NF_TMP3)) return 0;
  if (c->fanout != 1) return 0;
  if ((c->lut_flags & MLS_LF_AUTO_CASCADE) && ((c->lut_flags & MLS_LF_ROOT_INVERTED) != 0) != inv) return 0;
  if (c->flags & (inv ? MLS_NF_POLARITY : MLS_NF_NOT_PUSHED)) return 0;
  if (mls_is_carry(c)) return 0;
  if (c->auto_cascade_root != nullptr && c->auto_cascade_root != r) return 0;
  // A link taken inverted holds the complement: not on a latch's loop.
  if (inv && on_logic_loop(c)) return 0;
  return 1;
}

void mls_setup_auto_cascade(mls_node* n) {
  mls_node* a = n->auto_cascade_in;
  if (a == nullptr) return;
  auto polarity = [](mls_node* x, bool inverted) {
    x->flags |= inverted ? (MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2) : MLS_NF_POLARITY;
  };
  a->flags &= ~MLS_NF_SOFT;
  n->flags &= ~MLS_NF_SOFT;
  n->flags |= MLS_NF_HARD | MLS_NF_NO_DUP;
  polarity(n, (n->lut_flags & MLS_LF_ROOT_INVERTED) != 0);
  n->lut_flags &= ~MLS_LF_ROOT_INVERTED;
  a->flags |= MLS_NF_HARD | MLS_NF_CASCADE;
  polarity(a, (n->lut_flags & MLS_LF_CASCADE_IN_INVERTED) != 0);
  n->lut_flags &= ~MLS_LF_CASCADE_IN_INVERTED;
  n->cascade_in = a;
  a->cascade_out = n;
  n->auto_cascade_in = nullptr;
}

// --- Supports of nodes that are not modules -----------------------------------------------------------

int mls_get_trivial_support_recurse(mls_node* root, mls_support_set* set) {
  std::vector<mls_node*> stack{root};
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    mls_charge(1);
    for (int i = 0; i < x->term_count; ++i) {
      mls_node* t = x->terms[i].node;
      if (t == nullptr) continue;
      if (mls_is_module(t)) {
        if (!mls_node_is_in_support(t, set)) {
          if (set->count >= 4) return 0;
          mls_add_node_to_support(t, set);
        }
      } else {
        stack.push_back(t);
      }
    }
  }
  return 1;
}

void mls_get_all_trivial_supports() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (mls_is_module(n)) continue;
    n->auto_cascade_in = nullptr;
    mls_clear_support_table(&n->support);
    bool ok = mls_get_trivial_support_recurse(n, &n->support) != 0;
    for (int i = 0; ok && i < n->support.count; ++i) ok = !(n->support.nodes[i]->flags & MLS_NF_CASCADE);
    if (!ok) mls_clear_support_table(&n->support);
  }
}

// --- Cone helpers of the shared-support search ---------------------------------------------------------

int mls_count_shared_terms(mls_node* n) {
  int count = 0;
  // The cone walks' stacks are kept between calls; no walk re-enters.
  static std::vector<mls_node*> stack;
  stack.assign(1, n);
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    for (int i = 0; i < x->term_count; ++i) {
      mls_node* t = x->terms[i].node;
      if (t == nullptr) continue;
      if (t->flags & MLS_NF_MARK) {
        ++count;
        continue;
      }
      t->flags |= MLS_NF_MARK;
      if (!(t->flags & MLS_NF_MARK2)) stack.push_back(t);
    }
  }
  return count;
}

void mls_clear_internal_flags(mls_node* n, std::uint32_t mask) {
  static std::vector<mls_node*> stack;
  stack.assign(1, n);
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    for (int i = 0; i < x->term_count; ++i) {
      mls_node* t = x->terms[i].node;
      if (t == nullptr || !(t->flags & mask)) continue;
      if (!(t->flags & (MLS_NF_MARK1 | MLS_NF_MARK2))) stack.push_back(t);
      t->flags &= ~mask;
    }
  }
}

int mls_is_self_or_shared(const mls_node* n) {
  if (n->flags & MLS_NF_MARK2) return 1;
  if ((n->flags & MLS_NF_FIXED) || mls_is_carry(n) || n->shared.count == 0) return 0;
  for (int i = 0; i < n->shared.count; ++i)
    if (!(n->shared.nodes[i]->flags & MLS_NF_MARK2)) return 0;
  return 1;
}

// --- Consistency of module fanout and unused support --------------------------------------------------

void mls_check_module_fanout() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->count = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_module(n)) continue;
    for (int i = 0; i < n->support.count; ++i) ++n->support.nodes[i]->count;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    if (n->count != n->module_fanout) mls_internal_error("mlsdag", 1855);
    if (!mls_is_module(n) && n->module_fanout != 0) mls_internal_error("mlsdag", 1858);
    if ((n->flags & MLS_NF_SOFT) && n->module_fanout == 0) mls_internal_error("mlsdag", 1862);
  }
}

void mls_mark_used_support_recurse(mls_node* root) {
  // Each inner node is walked once (MARK2 while the walk lasts).
  static std::vector<mls_node*> stack, walked;
  stack.assign(1, root);
  walked.clear();
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    mls_charge(1);
    if (x->cascade_in != nullptr) x->cascade_in->flags |= MLS_NF_MARK;
    const int followed = mls_terms_followed(x);
    for (int i = 0; i < followed; ++i) {
      mls_node* t = x->terms[i].node;
      if (t == nullptr) continue;
      if (t->flags & MLS_NF_MARK1) {
        t->flags |= MLS_NF_MARK;
        if (!mls_is_module(t)) t->flags |= MLS_NF_SOFT;
        continue;
      }
      if (t->flags & MLS_NF_MARK2) continue;
      if (t->flags & MLS_NF_FIXED) mls_internal_error("mlsmod5", 305);
      t->flags |= MLS_NF_MARK2;
      walked.push_back(t);
      stack.push_back(t);
    }
  }
  for (mls_node* t : walked) t->flags &= ~MLS_NF_MARK2;
}

void mls_clear_all_unused_support(int all) {
  mls_compute_module_fanout();
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_MARK1);
  std::vector<mls_node*> order;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) order.push_back(n);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    mls_node* n = *it;
    mls_charge(2);
    if (!mls_is_module(n) && (all || n->support.count == 0)) {
      mls_clear_support_table(&n->support);
      continue;
    }
    mls_set_support_flags(&n->support, MLS_NF_MARK1);
    mls_mark_used_support_recurse(n);
    mls_clear_support_flags(&n->support, MLS_NF_MARK1);
    mls_support_set kept{};
    for (int i = 0; i < n->support.count; ++i) {
      mls_node* m = n->support.nodes[i];
      if (!(m->flags & MLS_NF_MARK)) continue;
      m->flags &= ~MLS_NF_MARK;
      if (kept.count >= MLS_SUPPORT_SIZE) mls_internal_error("mlsmod5", 258);
      kept.nodes[kept.count++] = m;
    }
    // Marked nodes outside the support (cascade inputs) lose their mark too.
    if (n->cascade_in != nullptr) n->cascade_in->flags &= ~MLS_NF_MARK;
    for (int i = 0; i < MLS_SUPPORT_SIZE; ++i) n->support.nodes[i] = kept.nodes[i];
    n->support.count = kept.count;
    n->support_count = kept.count;
  }
}
