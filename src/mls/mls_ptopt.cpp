// Post-mapping optimisation of product-term devices: equal expanders are
// merged into one, and soft macrocells whose users can take one more
// expander are turned into shared expanders (or product terms merged into
// their users).  A macrocell whose product terms are all single literals
// becomes the complemented product of those literals, read inverted.

#include <vector>

#include "database/db_types.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

mls_node* mls_exp_candidate_list = nullptr;

namespace {

constexpr const char* kUnit = "mlspstmp";

void check(bool ok, int line) {
  if (!ok) mls_internal_error(kUnit, line);
}

bool is_module(const mls_node* n) { return n != nullptr && mls_is_module(n); }
bool is_expander(const mls_node* n) { return n != nullptr && (n->flags & MLS_NF_EXPANDER) != 0; }

// The sum a candidate stands for: the node itself, or a buffer's input.
mls_node* sum_of(mls_node* m) { return mls_is_buffer_node(m) ? m->terms[0].node : m; }

mls_mcell_resource* mcell_of(const mls_node* n, int line) {
  check(n->fit_record != nullptr, line);
  const mls_use_resource* use = n->fit_record->use_resource;
  check(use != nullptr && use->mcell != nullptr, line);
  return use->mcell;
}

// Whether m feeds a control input of a: a tri-state's enable, or any input
// of a register or latch past the data pair (clock or latch enable, clear,
// preset, clock enable), which takes a sum of its own or a macrocell output.
bool is_control_of(const mls_node* a, const mls_node* m) {
  auto names = [&](int k) { return a->term_count > k && a->terms[k].node == m; };
  if (a->db_type == DBRT_TRI) return names(2);
  if (!mls_is_a_ff(a) && a->db_type != DBRT_LATCH) return false;
  for (int k = MLS_CLK; k < a->term_count; ++k)
    if (names(k)) return true;
  return false;
}

constexpr std::uint32_t kCopied = MLS_NF_REPORTED | MLS_NF_MARK2 | MLS_NF_MARK1;

}  // namespace

// --- Duplicate expanders -----------------------------------------------------------------------------

void mls_update_marked_terms(mls_node* node) {
  bool changed = false;
  for (int i = 0; i < node->term_count; ++i) {
    mls_term* t = &node->terms[i];
    mls_node* d = t->node;
    if (d == nullptr || d == node || !(d->flags & MLS_NF_MARK)) continue;
    check(d->new_term.node != nullptr, 1732);
    mls_update_term_with_new_term(t);
    if (d->fanout == 0) mls_del_node(&d);
    changed = true;
  }
  if (changed && mls_is_gate(node)) mls_sort_terms(node);
}

void mls_find_duplicate_expanders() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->list_next = n->dup_list = nullptr;
    n->flags &= ~MLS_NF_MARK;
    n->new_term = {0, n};
  }
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (!is_expander(q)) continue;
    mls_charge(2);
    mls_update_marked_terms(q);
    mls_node* f = mls_least_frequent_node(q);
    if (f == nullptr) continue;
    mls_node* found = nullptr;
    for (mls_node* d = f->dup_list; d != nullptr && found == nullptr; d = d->list_next)
      if (mls_term_arrays_are_equal(d->terms, q->terms)) found = d;
    if (found != nullptr) {
      q->new_term = {0, found};
      q->flags |= MLS_NF_MARK;
    } else {
      q->list_next = f->dup_list;
      f->dup_list = q;
    }
  }
  mls_update_marked_fanins();
}

// --- Candidates and their absorption ---------------------------------------------------------------------

void mls_insert_node_to_exp_candidate_list(mls_node* node) {
  node->chain_next = mls_exp_candidate_list;
  mls_exp_candidate_list = node;
}

int mls_is_expander_candidate(mls_node* m) {
  // A macrocell that cuts a combinational loop stays one: an expander has
  // no cell, and the loop would lose its cut.
  if (m->flags & MLS_NF_BOUNDARY) return 0;
  mls_node* p = m;
  if (mls_is_buffer_node(m)) {
    p = m->terms[0].node;
    if (p == nullptr || is_module(p)) return 0;
  }
  check(p->op == MLS_OP_OR, 2317);
  if (p->term_count == 1) {
    // A product term of one literal is passed to the users uninverted, its
    // inversion moved into their terms; an expander cannot be passed so (a
    // product term reads an expander only through its output): such a
    // macrocell stays one.
    const mls_node* pt = p->terms[0].node;
    return pt != nullptr && pt->term_count == 1 && is_expander(pt->terms[0].node) ? 0 : 1;
  }
  for (int i = 0; i < p->term_count; ++i) {
    const mls_node* pt = p->terms[i].node;
    if (pt == nullptr || pt->term_count > 1) return 0;
  }
  m->flags |= MLS_NF_TMP3;
  return 1;
}

int mls_resource_allow_module_to_be_absorbed(mls_node* m, mls_node* a) {
  check(a->fit_record != nullptr, 2367);
  int result = is_control_of(a, m) ? 0 : 1;
  mls_mcell_resource* r = mcell_of(a, 2367);
  int found = -1;
  for (int i = 0; i < r->input_count && found < 0; ++i)
    if (r->inputs[i].node == m) found = i;
  if (found < 0) {
    a->flags &= ~MLS_NF_ABSORB;
    return result;
  }
  std::swap(r->inputs[found], r->inputs[r->input_count - 1]);
  a->flags |= MLS_NF_ABSORB;
  ++r->expander_count;
  const int fits = mls_fit_meet_mc_resource_limit(mls_max_inp_to_mc - r->input_count + 1, mcell_of(m, 2367), r);
  --r->expander_count;
  // A control input (clock, clear, preset, clock enable, output enable) is
  // never absorbed, whatever room the macrocell has.
  return result != 0 && fits != 0 ? 1 : 0;
}

int mls_module_maybe_absorbed(mls_node* m) {
  int result = 1;
  for (mls_node* a = mls_node_list; a != nullptr && result == 1; a = a->next) {
    if (!(a->flags & MLS_NF_FIT_MARK)) continue;
    mls_charge(1);
    if (a == m)
      a->flags &= ~MLS_NF_ABSORB;
    else
      result = mls_resource_allow_module_to_be_absorbed(m, a);
  }
  return result;
}

// --- Converting a macrocell into an expander ---------------------------------------------------------------

namespace {

// A literal of a converted sum that names another candidate moves that
// candidate's polarity balance.
void count_candidate_use(const mls_term& t) {
  mls_node* b = t.node;
  if (b == nullptr || !(b->flags & MLS_NF_TMP1)) return;
  b->pos_count += mls_is_inverted(t) != ((b->flags & MLS_NF_TMP3) != 0) ? 1 : -1;
}

// A sum of single-literal product terms becomes the product of the
// complemented literals (the complement of the sum).
void invert_single_literal_sum(mls_node* p) {
  bool merge = false;
  for (int i = 0; i < p->term_count; ++i) {
    mls_term* t = &p->terms[i];
    check(!mls_is_inverted(*t), 2493);
    mls_node* pt = t->node;
    mls_term lit = pt->term_count == 0 ? mls_term{0, nullptr} : pt->terms[0];
    lit.term_flags &= MLS_TF_INVERT;
    mls_invert(&lit);
    if (lit.node != nullptr) ++lit.node->fanout;
    *t = lit;
    if (--pt->fanout == 0) mls_del_node(&pt);
    if (lit.node != nullptr && !mls_is_inverted(lit) && is_expander(lit.node)) {
      mls_substitute_expander(t);
      merge = true;
    }
    count_candidate_use(*t);
  }
  p->op = MLS_OP_AND;
  if (merge) mls_merge_pterms(p);
}

// The users of m and, for each, the positions of its terms naming m.
struct Use {
  mls_node* user;
  std::vector<int> positions;
};

std::vector<Use> users_of(const mls_node* m) {
  std::vector<Use> uses;
  for (mls_node* e = mls_node_list; e != nullptr; e = e->next) {
    Use u{e, {}};
    for (int i = 0; i < e->term_count; ++i)
      if (e->terms[i].node == m) u.positions.push_back(i);
    if (!u.positions.empty()) uses.push_back(std::move(u));
  }
  return uses;
}

// One term of e that read m now reads p; returns true when e's product
// terms must be merged afterwards.
bool redirect_use(mls_term* t, mls_node* e, mls_node* p, std::uint32_t copied, bool inverting) {
  const bool inverted = mls_is_inverted(*t) != inverting;
  t->node = p;
  t->term_flags = (t->term_flags & ~MLS_TF_INVERT) | (inverted ? MLS_TF_INVERT : 0u);
  if (inverted) {
    if (is_expander(p) && e->op != MLS_OP_AND) {
      mls_demote_expander_support_node(t);
      t->node->flags = copied;
    } else if (!is_expander(p) && e->op == MLS_OP_AND) {
      p->flags |= MLS_NF_EXPANDER;
    }
    return false;
  }
  if (e->op == MLS_OP_AND) {
    if (is_expander(p)) mls_substitute_expander(t);
    return t->node != nullptr && !is_module(t->node);
  }
  mls_add_or_node(t);
  mls_node* o = t->node;
  if (is_expander(p)) mls_substitute_expander(&o->terms[0]);
  o->flags = copied;
  return false;
}

// m is left without users and is collected later; the use it held of p
// is already discounted, so the node of the chain that names p lets go of
// it (p may be merged into its users and freed before the collection).
void release_dead_holder(mls_node* m, const mls_node* p) {
  mls_node* holder = m;
  if (holder->terms[0].node != p) holder = holder->terms[0].node;
  check(holder != nullptr && holder->terms[0].node == p, 2540);
  holder->terms[0] = {0, nullptr};
}

}  // namespace

void mls_change_module_to_expander(mls_node* m) {
  // The marks a sum made for a user takes are m's before the conversion:
  // p may be m itself, whose marks go below.
  const std::uint32_t copied = m->flags & kCopied;
  mls_node* p = m;
  if (mls_is_buffer_node(m)) {
    check(!mls_is_inverted(m->terms[0]), 2485);
    p = m->terms[0].node;
  }
  bool inverting = false;
  if (m->flags & MLS_NF_TMP3) {
    invert_single_literal_sum(p);
    inverting = true;
  } else {
    check(p->term_count == 1 && !mls_is_inverted(p->terms[0]), 2524);
    p = p->terms[0].node;
    check(p != nullptr && p->op == MLS_OP_AND, 2524);
  }
  if (p->term_count == 1) {
    // One literal: the product term passes it uninverted and the users
    // take its inversion.
    inverting = mls_is_inverted(p->terms[0]);
    p->terms[0].term_flags &= ~MLS_TF_INVERT;
  } else if (m->pos_count > 0) {
    p->flags |= MLS_NF_EXPANDER;
  }
  if (p != m) {
    p->fanout += m->fanout - 1;
    release_dead_holder(m, p);
  }
  // Neither m nor p is a macrocell any more: the later candidates' tests
  // must not take them (or the copies of p that users read) for one that
  // absorbs expanders, which has a fit record and a macrocell resource.
  m->flags &= ~MLS_NF_FIT_MARK;
  p->flags &= ~(MLS_NF_TMP1 | MLS_NF_SOFT | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_FIT_MARK);
  // The absorbing macrocells take m's resources first: redirecting m's users
  // may free m (an expander of one use gives way to its product term), and
  // its fit record with it.
  for (mls_node* e = mls_node_list; e != nullptr; e = e->next) {
    if (!(e->flags & MLS_NF_ABSORB)) continue;
    check(e != m, 2606);
    mls_mcell_resource* r = mcell_of(e, 2606);
    --r->input_count;
    r->inputs[r->input_count].node = nullptr;
    r->inputs[r->input_count].term_flags = MLS_TF_END;
    ++r->extra_expanders;
    mls_update_mc_resource_from_fit_record(m->fit_record, r);
  }
  for (Use& u : users_of(m)) {
    bool merge = false;
    for (int i : u.positions) merge = redirect_use(&u.user->terms[i], u.user, p, copied, inverting) || merge;
    if (merge) mls_merge_pterms(u.user);
  }
}

namespace {

// Whether converting m would leave a user that is no product term (a
// buffer, a sum, an XOR or a register) reading m's product term
// complemented while that product term does not become an expander: no
// such user can read a product term complemented, so m stays a macrocell.
// The conversion's polarity is worked out as mls_change_module_to_expander
// works it out.
bool leaves_a_complemented_read(const mls_node* m) {
  const mls_node* p = mls_is_buffer_node(m) ? m->terms[0].node : m;
  if (p == nullptr || p->term_count == 0) return false;
  bool inverting = false, expander = false;
  if (m->flags & MLS_NF_TMP3) {
    // The sum of single literals becomes the product of their complements.
    inverting = true;
    if (p->term_count == 1) {
      const mls_node* pt = p->terms[0].node;
      inverting = pt != nullptr && pt->term_count > 0 && !mls_is_inverted(pt->terms[0]);
    } else {
      expander = m->pos_count > 0;
    }
  } else {
    const mls_node* pt = p->terms[0].node;
    if (pt == nullptr) return false;
    expander = is_expander(pt);
    if (pt->term_count == 1)
      inverting = mls_is_inverted(pt->terms[0]);
    else
      expander = expander || m->pos_count > 0;
  }
  if (expander) return false;
  for (const mls_node* e = mls_node_list; e != nullptr; e = e->next) {
    if (e->op == MLS_OP_AND) continue;
    for (int i = 0; i < e->term_count; ++i)
      if (e->terms[i].node == m && mls_is_inverted(e->terms[i]) != inverting) return true;
  }
  return false;
}

}  // namespace

void mls_convert_mcells_to_expanders() {
  mls_exp_candidate_list = nullptr;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~(MLS_NF_TMP1 | MLS_NF_TMP3 | MLS_NF_ABSORB);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & MLS_NF_SPT) || !mls_is_expander_candidate(n)) continue;
    mls_insert_node_to_exp_candidate_list(n);
    n->flags |= MLS_NF_TMP1;
    n->pos_count = 0;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    for (int i = 0; i < n->term_count; ++i) {
      const mls_term& t = n->terms[i];
      mls_node* b = t.node;
      if (b != nullptr && (b->flags & MLS_NF_TMP1) && mls_is_inverted(t) != ((b->flags & MLS_NF_TMP3) != 0))
        ++b->pos_count;
    }
  for (mls_node* m = mls_exp_candidate_list; m != nullptr; m = m->chain_next) {
    mls_charge(4);
    if ((m->flags & MLS_NF_TMP1) && !leaves_a_complemented_read(m) && mls_module_maybe_absorbed(m)) {
      mls_change_module_to_expander(m);
    } else {
      // Left a macrocell: its output is not delivered complemented.
      m->flags &= ~MLS_NF_TMP3;
    }
  }
  mls_update_not_pushback_flags();
}

void mls_post_map_optimization() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~(MLS_NF_SPT | MLS_NF_FIT_MARK);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const std::int32_t t = n->db_type;
    if (is_module(n) && t != DBRT_INPUT && t != DBRT_BIDIR && t != DBRT_OUTPUT) n->flags |= MLS_NF_FIT_MARK;
    if (!(n->flags & MLS_NF_SOFT)) continue;
    const mls_node* s = sum_of(n);
    if (s != nullptr && s->op != MLS_OP_XOR) n->flags |= MLS_NF_SPT;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if ((n->flags & MLS_NF_PIN) && n->term_count > 0 && n->terms[0].node != nullptr)
      n->terms[0].node->flags &= ~MLS_NF_SPT;
  mls_convert_mcells_to_expanders();
}
