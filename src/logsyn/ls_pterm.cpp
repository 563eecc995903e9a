// Sums of products in the working store: product terms (sorted factor
// arrays that grow by ten slots), expressions (doubly linked lists of terms
// with an owner) and the working equation record that holds them.

#include <cstring>

#include "logsyn/ls_internal.h"

namespace {

constexpr int kGrowth = 10;

// The one slot beyond capacity holds the 0 that ends the factor list, so a capacity of 10 takes 11
// integers behind the header.
std::size_t pterm_bytes(int capacity) {
  return sizeof(ls_pterm) + sizeof(std::int32_t) * static_cast<std::size_t>(capacity + 1);
}

// Rounds up to a multiple of ten: 1 gives 10, 10 stays 10, 11 gives 20. Zero or less also gives
// 10, so a term starts with room.
int rounded_capacity(int n) { return n < 1 ? kGrowth : (n + kGrowth - 1) / kGrowth * kGrowth; }

// Points the neighbours (or the owner's ends) of a term that moved at its
// new address.
void relink_moved(ls_pterm* t) {
  // The term's own links came along with the block; only pointers to it from outside are stale. A
  // term with no owner and no neighbours has none.
  if (t->prev != nullptr)
    t->prev->next = t;
  else if (t->owner != nullptr)
    t->owner->first = t;
  if (t->next != nullptr)
    t->next->prev = t;
  else if (t->owner != nullptr)
    t->owner->last = t;
}

// Removes the factor at position k (the later ones move down).
void remove_factor_at(ls_pterm* t, int k) {
  std::int32_t* f = t->factors();
  // The sign must be read before the move overwrites the slot.
  if (f[k] > 0) --t->npos;
  // Moves count - k entries, the ending 0 among them: with three factors and k = 1, the last
  // factor and the 0 move down.
  std::memmove(&f[k], &f[k + 1], sizeof(std::int32_t) * static_cast<std::size_t>(t->count - k));
  --t->count;
}

bool ordinary_factor(int index) {
  int m = index < 0 ? -index : index;
  return m < ls_eq->nfactors && ls_eq->factor_id[m] != 0;
}

int machine_of(int index) { return ls_eq->factor_machine[index < 0 ? -index : index]; }

// A factor that two states of one state machine exclude against.
bool machine_factor(int f) { return ls_eq != nullptr && ls_factor_machine(f) != 0; }

enum class Exclusion { kGoOn, kUnchanged, kFalse };

// Two states of one state machine cannot both be active: applies that to
// factor f against the factors of t.
Exclusion apply_state_exclusion(int f, ls_pterm* t) {
  if (ls_eq == nullptr || !ordinary_factor(f)) return Exclusion::kGoOn;
  int m = machine_of(f);
  if (m == 0) return Exclusion::kGoOn;
  std::int32_t* g = t->factors();
  for (int k = 0; k < t->count;) {
    int gk = g[k];
    if (!ordinary_factor(gk) || DB_ABS(gk) == DB_ABS(f) || machine_of(gk) != m) {
      ++k;
      continue;
    }
    if (f < 0 && gk > 0) return Exclusion::kUnchanged;
    if (gk < 0 && f > 0) {
      // k stays put, because the next factor has just moved into this position.
      remove_factor_at(t, k);
      continue;
    }
    if (f > 0 && gk > 0) return Exclusion::kFalse;
    ++k;
  }
  return Exclusion::kGoOn;
}

void free_slots(ls_expr* slots, int from, int to) {
  for (int k = from; k <= to; ++k) ls_free_expr(&slots[k]);
}

}  // namespace

// --- Product terms ---------------------------------------------------------------------------

bool ls_pt_is_true(const ls_pterm* t) { return t->count == 1 && t->factors()[0] == 1; }
// The constants are the factors 1 (true) and -1 (false), alone in their term.
bool ls_pt_is_false(const ls_pterm* t) { return t->count == 1 && t->factors()[0] == -1; }

bool ls_expr_is_const(const ls_expr* e, int f) {
  return e->count == 1 && e->first->count == 1 && e->first->factors()[0] == f;
}

// Links, owner and capacity stay untouched, so a term can collapse to a constant while it sits in
// an expression.
void ls_pt_set_single(ls_pterm* t, int f) {
  t->count = 1;
  t->npos = f > 0 ? 1 : 0;
  t->factors()[0] = f;
  t->factors()[1] = 0;
}

ls_pterm* ls_alloc_pterm(int capacity) {
  auto* t = static_cast<ls_pterm*>(ls_alloc(pterm_bytes(capacity)));
  if (t != nullptr) t->capacity = capacity;
  return t;
}

ls_pterm* ls_get_new_pt(int n) {
  ls_advance_clock();
  ls_pterm* t = ls_alloc_pterm(rounded_capacity(n));
  if (t == nullptr) {
    ls_msg(LS_F_NO_MEMORY_TERM, ls_setup_name(ls_cur_id_2_report));
    return nullptr;
  }
  // The pool owns the term until ls_insert_pterm moves it to an expression, so a term abandoned
  // halfway is still freed by ls_free_equation.
  if (ls_eq != nullptr) ls_append_pt(&ls_eq->pool, t);
  return t;
}

// The block may move, so callers must go on with the returned pointer and fetch factors() again.
// After a null result the old pointer is dead too.
ls_pterm* ls_realloc_pterm(ls_pterm* t) {
  ls_pterm* old = t;
  ls_pterm* prev = t->prev;
  ls_pterm* next = t->next;
  ls_expr* owner = t->owner;
  int capacity = t->capacity + kGrowth;
  auto* grown = static_cast<ls_pterm*>(ls_realloc(t, pterm_bytes(capacity)));
  if (grown == nullptr) {
    // The old block is gone: take it out of its expression by hand.
    if (prev != nullptr) prev->next = next;
    else if (owner != nullptr) owner->first = next;
    if (next != nullptr) next->prev = prev;
    else if (owner != nullptr) owner->last = prev;
    if (owner != nullptr) --owner->count;
    return nullptr;
  }
  grown->capacity = capacity;
  if (grown != old) relink_moved(grown);
  return grown;
}

// Does not unlink: a term still in a list must go through ls_rem_pt, or its neighbours keep
// pointers to freed memory.
void ls_free_pterm(ls_pterm* t) { ls_free_ptr(&t); }

// A term is in one list at a time, so it leaves its present owner first. A null before appends;
// otherwise before must be a term of e other than t.
ls_expr* ls_insert_pterm(ls_expr* e, ls_pterm* t, ls_pterm* before) {
  if (t->owner != nullptr) ls_unlink_pt(t->owner, t);
  ++e->count;
  t->owner = e;
  if (before != nullptr) {
    t->prev = before->prev;
    t->next = before;
    before->prev = t;
  } else {
    t->prev = e->last;
    t->next = nullptr;
    e->last = t;
  }
  if (t->prev == nullptr)
    e->first = t;
  else
    t->prev->next = t;
  return e;
}

// e must be the owner of t, since its ends and count are adjusted. A null e leaves t untouched.
ls_expr* ls_unlink_pt(ls_expr* e, ls_pterm* t) {
  if (e == nullptr) return e;
  if (t->prev != nullptr) t->prev->next = t->next;
  else e->first = t->next;
  if (t->next != nullptr) t->next->prev = t->prev;
  else e->last = t->prev;
  t->prev = t->next = nullptr;
  t->owner = nullptr;
  --e->count;
  return e;
}

ls_expr* ls_rem_pt(ls_expr* e, ls_pterm* t) {
  ls_unlink_pt(e, t);
  ls_free_pterm(t);
  return e;
}

// Multiplies t by f, keeping the factors sorted by magnitude and ended by 0. Null means either
// that f was 0, with t unchanged, or that growing failed, with t freed.
ls_pterm* ls_add_fac_2_pt(int f, ls_pterm* t) {
  if (t == nullptr || f == 0) return nullptr;
  if (f == -1 || ls_pt_is_true(t) || t->count == 0) {
    ls_pt_set_single(t, f);
    return t;
  }
  if (f == 1 || ls_pt_is_false(t)) return t;
  // Has to precede the search for the place, because it may remove factors and shift positions.
  Exclusion ex = apply_state_exclusion(f, t);
  if (ex == Exclusion::kUnchanged) return t;
  if (ex == Exclusion::kFalse) {
    ls_pt_set_single(t, -1);
    return t;
  }
  std::int32_t* g = t->factors();
  int af = DB_ABS(f);
  int k = 0;
  while (k < t->count && DB_ABS(g[k]) < af) ++k;
  // With the sort by magnitude, f or its complement can only stand at k. A factor times its
  // complement is false.
  if (k < t->count && g[k] == -f) {
    ls_pt_set_single(t, -1);
    return t;
  }
  if (k < t->count && g[k] == f) return t;
  // The count is raised before the test, so with capacity 10 the tenth factor already triggers
  // growth.
  if (++t->count >= t->capacity) {
    t = ls_realloc_pterm(t);
    if (t == nullptr) return nullptr;
    g = t->factors();
  }
  if (f > 0) ++t->npos;
  // The raised count makes the move include the ending 0: adding 3 to {2, 5, 0} gives k = 1 and
  // count 3, moves 5 and 0, and leaves {2, 3, 5, 0}.
  std::memmove(&g[k + 1], &g[k], sizeof(std::int32_t) * static_cast<std::size_t>(t->count - k));
  g[k] = f;
  return t;
}

// Factors added in rising order (a product of two sorted terms) go at the
// end: no search for the place and no move.  What ls_add_fac_2_pt gives
// for the same factor; a constant, a state of a machine, a term that is
// empty or constant, and a factor out of order take its way.
ls_pterm* ls_add_last_fac_2_pt(int f, ls_pterm* t) {
  if (t == nullptr || f == 0) return nullptr;
  // After a last factor 5, a 7 can be appended, while 5, -5 or 3 needs the full search.
  if (f == 1 || f == -1 || t->count == 0 || ls_pt_is_true(t) || ls_pt_is_false(t) || machine_factor(f) ||
      DB_ABS(t->factors()[t->count - 1]) >= DB_ABS(f))
    return ls_add_fac_2_pt(f, t);
  if (++t->count >= t->capacity) {
    t = ls_realloc_pterm(t);
    if (t == nullptr) return nullptr;
  }
  std::int32_t* g = t->factors();
  if (f > 0) ++t->npos;
  g[t->count - 1] = f;
  g[t->count] = 0;
  return t;
}

ls_pterm* ls_dup_pterm(const ls_pterm* t) {
  ls_pterm* d = ls_get_new_pt(t->capacity);
  if (d == nullptr) return nullptr;
  d->count = t->count;
  d->npos = t->npos;
  std::memcpy(d->factors(), t->factors(), sizeof(std::int32_t) * static_cast<std::size_t>(t->count + 1));
  return d;
}

ls_pterm* ls_make_1_fac_pt(std::int32_t id, ls_expr* e) {
  ls_cur_id_2_report = id;
  int f = ls_db_2_pt(id);
  if (f == 0) return nullptr;
  ls_pterm* t = ls_get_new_pt(1);
  if (t == nullptr) return nullptr;
  ls_pt_set_single(t, f);
  ls_append_pt(e, t);
  return t;
}

ls_pterm* ls_add_db_2_pt(std::int32_t id, ls_pterm* t) {
  ls_cur_id_2_report = id;
  return ls_add_fac_2_pt(ls_db_2_pt(id), t);
}

// --- Expressions ------------------------------------------------------------------------------

ls_expr* ls_free_expr(ls_expr* e) {
  while (e->first != nullptr) ls_rem_pt(e, e->first);
  // A count left over once the list is empty means the two had drifted apart. Zeroing it keeps
  // ls_clear_expr from reporting it again.
  if (e->count != 0) ls_msg(LS_I_FREE_LEFT_TERMS, e->count);
  e->count = 0;
  return ls_clear_expr(e);
}

// Frees no terms, it only forgets them; ls_free_expr is the one that releases them.
ls_expr* ls_clear_expr(ls_expr* e) {
  if (e->count != 0) ls_msg(LS_I_CLEAR_NOT_EMPTY, e->count);
  e->count = 0;
  e->first = e->last = nullptr;
  return e;
}

ls_expr* ls_move_expr(ls_expr* dst, ls_expr* src) {
  if (dst->count != 0) ls_msg(LS_I_MOVE_NOT_EMPTY, dst->count);
  *dst = *src;
  // The terms keep their addresses, but their owner still points at src, and later unlinking would
  // adjust the wrong expression.
  for (ls_pterm* t = dst->first; t != nullptr; t = t->next) t->owner = dst;
  src->count = 0;
  src->first = src->last = nullptr;
  return dst;
}

// Appends plain copies without merging or absorbing. On failure the copies made so far stay in
// dst.
int ls_dup_expr(ls_expr* dst, const ls_expr* src) {
  if (dst == nullptr || src == nullptr) return 0;
  for (const ls_pterm* t = src->first; t != nullptr; t = t->next) {
    ls_pterm* d = ls_dup_pterm(t);
    if (d == nullptr) return 0;
    ls_append_pt(dst, d);
  }
  return 1;
}

int ls_make_1_fac_expr(ls_expr* e, int f) {
  if (f == 0 || e == nullptr || e->count != 0) return 0;
  ls_pterm* t = ls_get_new_pt(1);
  if (t == nullptr) return 0;
  ls_pt_set_single(t, f);
  t->npos = f >= 0 ? 1 : 0;
  ls_append_pt(e, t);
  return 1;
}

// Adds t as a sum term, simplifying on the way; t may already be in e. When t is absorbed it is
// freed, so the returned pointer must not be read unless the caller knows that t survived.
ls_pterm* ls_add_pt_2_expr(ls_pterm* t, ls_expr* e) {
  for (;;) {
    if (e->count == 0) {
      ls_append_pt(e, t);
      return t;
    }
    if (ls_pt_is_true(t) || ls_pt_is_false(e->first)) {
      // Taken out first, or ls_free_expr would free t with the rest.
      if (t->owner == e) ls_unlink_pt(e, t);
      ls_free_expr(e);
      ls_append_pt(e, t);
      return t;
    }
    if (ls_pt_is_true(e->first) || ls_pt_is_false(t)) {
      ls_rem_pt(t->owner, t);
      return t;
    }
    int p = t->npos;
    int q = t->count - t->npos;
    ls_pterm* insert_before = nullptr;
    bool restart = false;
    for (ls_pterm* u = e->first; u != nullptr;) {
      ls_pterm* next = u->next;
      if (u == t) {
        u = next;
        continue;
      }
      // Terms are kept by falling factor count, then by falling number of positive factors. A term
      // with three factors, two of them positive, goes before one with three factors and one
      // positive, and behind its equals.
      if (insert_before == nullptr && (u->count < t->count || (u->count == t->count && u->npos < p)))
        insert_before = u;
      int dpos = u->npos - p;
      if (u->count == t->count && (dpos == 1 || dpos == -1) && ls_pt_are_adjacent(t, u)) {
        ls_rem_pt(e, u);
        // The scan starts over because insert_before may be the term just freed, and p and q are
        // taken afresh from t.
        restart = true;
        break;
      }
      // Comparing the counts is a cheap filter: a term can absorb another only if it has no more
      // positive and no more negated factors, as A absorbs A·B.
      if (p >= u->npos && q >= ls_pt_nneg(u)) {
        if (ls_absorbs(u, t)) {
          ls_rem_pt(t->owner, t);
          return t;
        }
      } else if (p <= u->npos && q <= ls_pt_nneg(u) && ls_absorbs(t, u)) {
        ls_rem_pt(e, u);
        restart = true;
        break;
      }
      u = next;
    }
    if (restart) continue;
    ls_insert_pterm(e, t, insert_before);
    return t;
  }
}

int ls_merge_pt_into_expr(ls_pterm* t, ls_expr* e) {
  // Detached first, so that t is placed anew by its present factors.
  ls_unlink_pt(e, t);
  ls_add_pt_2_expr(t, e);
  return 1;
}

// --- The working equation record ------------------------------------------------------------

void ls_free_equation() {
  if (ls_eq == nullptr) return;
  while (ls_eq->arg_depth > 0) ls_pop_arg();
  free_slots(ls_eq->arg_stack, 1, LS_STACK_SLOTS);
  // The lists must be freed before the memset, which wipes the pointers to their terms.
  ls_free_expr(&ls_eq->pool);
  ls_clear_best_fit(0);
  ls_clear_cur_fit(0);
  std::memset(ls_eq, 0, sizeof *ls_eq);
  ls_db_2_pt(1);
  // Set after the memset, which would clear them. A caller with its own limit, such as
  // rebuild_equation, must set it after this call.
  ls_eq->pt_limit = ls_eq->pt_limit_fitted = LS_DEFAULT_PT_LIMIT;
}

void ls_begin_expr() { ls_free_equation(); }
void ls_end_expr() { ls_free_equation(); }
