// Product-term operations that fitting relies on: absorption and adjacency,
// the expander list of a fit, fitting an expression into a product-term
// budget by grouping terms behind shared expanders (or fitting its
// complement as one product term), and the coset decomposition that splits
// an expression into two mutually exclusive classes for the macrocell's XOR.

#include <vector>

#include "logsyn/ls_internal.h"

namespace {

constexpr int kMaxExpanders = 64;
constexpr int kMaxCosetTerms = 1024;
constexpr int kSeedTerms = 20;
constexpr int kNoLimit = 1 << 30;

int mag(int f) { return f < 0 ? -f : f; }

bool same_term(const ls_pterm* a, const ls_pterm* b) {
  if (a->count != b->count || a->npos != b->npos) return false;
  for (int k = 0; k < a->count; ++k)
    if (a->factors()[k] != b->factors()[k]) return false;
  return true;
}

void remove_literal(ls_pterm* t, int literal) {
  std::int32_t* f = t->factors();
  int k = 0;
  while (k < t->count && f[k] != literal) ++k;
  if (k == t->count) return;
  if (literal > 0) --t->npos;
  for (; k < t->count; ++k) f[k] = f[k + 1];
  --t->count;
}

// The literals of f and pt that the other lacks: counts and the last of each.
struct Differences {
  int only_f = 0, only_pt = 0;
  int literal_f = 0, literal_pt = 0;
};

// The walk stops once pt has two literals f lacks or f has more than
// f_limit that pt lacks: every caller wants at most one of pt's and at most
// f_limit of f's, so the counts then only say "too many" (each above its
// limit) and the last literals are not used.
Differences differences(const ls_pterm* f, const ls_pterm* pt, int f_limit) {
  Differences d;
  const std::int32_t* a = f->factors();
  const std::int32_t* b = pt->factors();
  int i = 0, j = 0;
  while ((i < f->count || j < pt->count) && d.only_pt <= 1 && d.only_f <= f_limit) {
    if (j >= pt->count || (i < f->count && mag(a[i]) < mag(b[j]))) {
      ++d.only_f;
      d.literal_f = a[i++];
    } else if (i >= f->count || mag(b[j]) < mag(a[i])) {
      ++d.only_pt;
      d.literal_pt = b[j++];
    } else {
      if (a[i] != b[j]) {
        ++d.only_f;
        ++d.only_pt;
        d.literal_f = a[i];
        d.literal_pt = b[j];
      }
      ++i;
      ++j;
    }
  }
  return d;
}

// --- ls_fit_expanders ---------------------------------------------------------------------------

struct Groups {
  ls_expr* slots = nullptr;
  int capacity = 0;
  int used = 0;

  void empty() {
    for (int k = 0; k < capacity; ++k) ls_free_expr(&slots[k]);
    used = 0;
  }
  // 1 when the term joined a group, 0 when it started one, -1 when all are taken.
  int place(ls_expr* from, ls_pterm* t) {
    for (int k = 0; k < used; ++k) {
      ls_expr* g = &slots[k];
      int wanted = g->count > 1 ? t->count - 1 : t->count;
      if (g->first->count != wanted || !ls_check_differ_by_1(g, t)) continue;
      ls_rem_pt(from, t);
      return 1;
    }
    if (used == capacity) return -1;
    ls_append_pt(&slots[used++], t);
    return 0;
  }
};

// One grouping round: the terms of `copy` into groups, each group's shared
// part with its expander into `out`.
bool group_round(ls_expr* copy, Groups& groups, ls_expr* out, ls_expr* list) {
  ls_advance_clock();
  groups.empty();
  for (ls_pterm* t = copy->first; t != nullptr;) {
    ls_pterm* next = t->next;
    if (groups.place(copy, t) < 0) return false;
    t = next;
  }
  for (int k = 0; k < groups.used; ++k) {
    ls_expr* g = &groups.slots[k];
    ls_pterm* shared = g->first;
    if (g->count > 1) {
      int factor = ls_add_expander(list, g->last);
      if (factor == 0) return false;
      ls_rem_pt(g, g->last);
      shared = ls_add_fac_2_pt(factor, shared);
      if (shared == nullptr) return false;
    }
    ls_add_pt_2_expr(shared, out);
  }
  return true;
}

// The terms of expr grouped behind expanders until they fit the budget.
bool fit_by_grouping(const ls_expr* expr, ls_expr* copy, int budget, ls_expr* out, ls_expr* list) {
  int capacity = LS_STACK_SLOTS - 1 - ls_eq->arg_depth;
  if (capacity > ls_eq->pt_limit) capacity = ls_eq->pt_limit;
  Groups groups;
  groups.slots = capacity > 0 ? ls_alloc_arg_stack(capacity) : nullptr;
  if (groups.slots == nullptr) return false;
  groups.capacity = capacity;
  int best = expr->count;
  bool fitted = false;
  for (;;) {
    if (!group_round(copy, groups, out, list) || out->count >= best) break;
    best = out->count;
    if (out->count <= budget) {
      fitted = true;
      break;
    }
    ls_move_expr(copy, out);
  }
  groups.empty();
  return fitted;
}

// Mode 3 keeps an expander fit only when it needs no more expanders than the
// expression has terms of several literals.
bool too_many_expanders(const ls_expr* expr, const ls_expr* list) {
  int multi = 0;
  for (const ls_pterm* t = expr->first; t != nullptr; t = t->next)
    if (t->count > 1) ++multi;
  return list->count > multi;
}

// The complement of expr as one product term of complemented literals and
// expanders.
bool fit_complement_term(const ls_expr* expr, ls_expr* out, ls_expr* list) {
  ls_pterm* t = ls_get_new_pt(1);
  if (t == nullptr) return false;
  for (const ls_pterm* e = expr->first; e != nullptr; e = e->next) {
    int f = e->count == 1 ? -e->factors()[0] : ls_add_expander(list, e);
    if (f == 0 || (t = ls_add_fac_2_pt(f, t)) == nullptr) return false;
  }
  ls_add_pt_2_expr(t, out);
  return true;
}

// --- Cosets ----------------------------------------------------------------------------------------

struct Cosets {
  std::vector<ls_pterm*> terms;
  std::vector<unsigned char> cls;

  int count_of(int c) const {
    int n = 0;
    for (unsigned char k : cls) n += k == c;
    return n;
  }
  bool exclusive_with_class(int m, int c) const {
    for (std::size_t q = 0; q < terms.size(); ++q)
      if (cls[q] == c && !ls_is_coset(terms[m], terms[q])) return false;
    return true;
  }
};

// Puts position p into class c and pulls with it, depth first, every class-3
// term that is not exclusive with a new member (an explicit stack in the
// order of the recursive definition).
void add_2_coset(Cosets& s, int position, unsigned char c) {
  struct Frame {
    int position;
    std::size_t scan;
  };
  std::vector<Frame> stack{{position, 0}};
  s.cls[position] = c;
  while (!stack.empty()) {
    Frame& f = stack.back();
    std::size_t m = f.scan;
    while (m < s.terms.size() && (s.cls[m] != 3 || ls_is_coset(s.terms[m], s.terms[f.position]))) ++m;
    if (m == s.terms.size()) {
      stack.pop_back();
      continue;
    }
    f.scan = m + 1;
    s.cls[m] = c;
    stack.push_back({static_cast<int>(m), 0});
  }
}

bool classify_from_seed(Cosets& s, int k, int l) {
  std::fill(s.cls.begin(), s.cls.end(), 0);
  s.cls[k] = 1;
  s.cls[l] = 2;
  for (std::size_t m = 0; m < s.terms.size(); ++m) {
    if (s.cls[m] != 0) continue;
    bool ex1 = s.exclusive_with_class(static_cast<int>(m), 1);
    bool ex2 = s.exclusive_with_class(static_cast<int>(m), 2);
    if (!ex1 && !ex2) return false;
    if (ex1 && ex2)
      s.cls[m] = 3;
    else
      add_2_coset(s, static_cast<int>(m), ex2 ? 1 : 2);
  }
  return true;
}

bool find_seed(Cosets& s) {
  int n = static_cast<int>(s.terms.size());
  int seeds = n < kSeedTerms ? n : kSeedTerms;
  for (int k = 0; k < seeds; ++k) {
    for (int l = k + 1; l < seeds; ++l) {
      if (!ls_is_coset(s.terms[k], s.terms[l])) continue;
      ls_advance_clock();
      if (classify_from_seed(s, k, l)) return true;
    }
  }
  return false;
}

// The literal of t that `first` lacks when there is exactly one, else 0.
int single_extra_literal(const ls_pterm* first, const ls_pterm* t) {
  Differences d = differences(first, t, kNoLimit);
  return d.only_pt == 1 ? d.literal_pt : 0;
}

// The chain form on a pushed copy: every later term has exactly one literal
// the first lacks; the first term then excludes all of them.
bool chain_form(const ls_expr* expr, Cosets& s) {
  if (expr->count < 2) return false;
  std::vector<int> extra;
  for (const ls_pterm* t = expr->first->next; t != nullptr; t = t->next) {
    int x = single_extra_literal(expr->first, t);
    if (x == 0) return false;
    extra.push_back(x);
  }
  ls_expr* copy = ls_push_arg(nullptr);
  if (copy == nullptr || !ls_dup_expr(copy, expr)) return false;
  ls_pterm* first = copy->first;
  for (int x : extra)
    if ((first = ls_add_fac_2_pt(-x, first)) == nullptr) return false;
  s.terms.clear();
  for (ls_pterm* t = copy->first; t != nullptr; t = t->next) s.terms.push_back(t);
  s.cls.assign(s.terms.size(), 2);
  s.cls[0] = 1;
  return true;
}

// Builds the two classes into a and b; class-3 terms go to a or b.
void fill_classes(const Cosets& s, ls_expr* a, ls_expr* b, bool class3_in_b) {
  for (std::size_t m = 0; m < s.terms.size(); ++m) {
    if (s.cls[m] == 0) {
      ls_msg(LS_I_NO_COSET_CLASS);
      continue;
    }
    ls_pterm* d = ls_dup_pterm(s.terms[m]);
    if (d == nullptr) return;
    bool to_b = s.cls[m] == 2 || (s.cls[m] == 3 && class3_in_b);
    ls_append_pt(to_b ? b : a, d);
  }
}

int fit_classes(const Cosets& s, int inverted) {
  int depth = ls_eq->arg_depth;
  int r = 0;
  ls_expr* a = ls_push_arg(nullptr);
  ls_expr* b = a != nullptr ? ls_push_arg(nullptr) : nullptr;
  if (b != nullptr) {
    fill_classes(s, a, b, false);
    r = ls_fit_2_expr(a, b, inverted);
    if (!ls_eq->fit_done && s.count_of(3) > 0) {
      ls_free_expr(a);
      ls_free_expr(b);
      fill_classes(s, a, b, true);
      r = ls_fit_2_expr(a, b, inverted);
    }
    ls_free_expr(a);
    ls_free_expr(b);
  }
  while (ls_eq->arg_depth > depth) ls_pop_arg();
  return r;
}

}  // namespace

// --- Absorption and adjacency ---------------------------------------------------------------------

int ls_absorbs(const ls_pterm* q, const ls_pterm* p) {
  const std::int32_t* a = q->factors();
  const std::int32_t* b = p->factors();
  int j = 0;
  for (int i = 0; i < q->count; ++i) {
    while (j < p->count && mag(b[j]) < mag(a[i])) ++j;
    if (j >= p->count || b[j] != a[i]) return 0;
    ++j;
  }
  return 1;
}

int ls_pt_are_adjacent(ls_pterm* q, const ls_pterm* p) {
  if (q->count != p->count) return 0;
  std::int32_t* a = q->factors();
  const std::int32_t* b = p->factors();
  int differing = -1;
  for (int k = 0; k < q->count; ++k) {
    if (mag(a[k]) != mag(b[k])) return 0;
    if (a[k] == b[k]) continue;
    if (differing >= 0) return 0;
    differing = k;
  }
  if (differing < 0) return 0;
  int w = 0, positive = 0;
  for (int k = 0; k < q->count; ++k) {
    if (k == differing) continue;
    a[w++] = a[k];
    if (a[k] > 0) ++positive;
  }
  if (w == 0) {
    ls_pt_set_single(q, 1);
    return 1;
  }
  a[w] = 0;
  q->count = w;
  q->npos = positive;
  if (q->count >= q->capacity) ls_msg(LS_I_MERGE_FULL, q->count, q->capacity);
  return 1;
}

// --- Expanders -----------------------------------------------------------------------------------------

int ls_add_expander(ls_expr* list, const ls_pterm* pt) {
  int k = 0;
  for (const ls_pterm* t = list->first; t != nullptr; t = t->next, ++k)
    if (same_term(t, pt)) return -(ls_eq->nfactors + k);
  if (list->count > kMaxExpanders) return 0;
  ls_pterm* copy = ls_dup_pterm(pt);
  if (copy == nullptr) return 0;
  ls_append_pt(list, copy);
  return -(ls_eq->nfactors + list->count - 1);
}

int ls_check_differ_by_1(ls_expr* group, ls_pterm* pt) {
  ls_pterm* first = group->first;
  bool single = group->count == 1;
  Differences d = differences(first, pt, 1);
  if (single ? (d.only_f != 1 || d.only_pt != 1) : (d.only_f != 0 || d.only_pt != 1)) return 0;
  if (single) {
    ls_pterm* e = ls_get_new_pt(1);
    if (e == nullptr) return 0;
    ls_pt_set_single(e, -d.literal_f);
    ls_append_pt(group, e);
    remove_literal(first, d.literal_f);
  }
  return ls_add_fac_2_pt(-d.literal_pt, group->last) != nullptr ? 1 : 0;
}

int ls_fit_expanders(const ls_expr* expr, int mode, int budget, ls_expr* out, ls_expr* list) {
  int depth = ls_eq->arg_depth;
  ls_expr* copy = ls_push_arg(nullptr);
  ls_free_expr(out);
  ls_free_expr(list);
  int result = 0;
  if (copy != nullptr && ls_dup_expr(copy, expr)) {
    if (mode != LS_FIT_COMPLEMENT && copy->count <= budget) {
      ls_move_expr(out, copy);
      result = 1;
    } else if (mode != LS_FIT_COMPLEMENT) {
      result = fit_by_grouping(expr, copy, budget, out, list) ? 1 : 0;
    }
    if (result == 1 && mode == LS_FIT_EITHER && list->count > 0 && too_many_expanders(expr, list)) result = 0;
    if (result == 0) {
      ls_free_expr(out);
      ls_free_expr(list);
    }
    if (result == 0 && mode != LS_FIT_EXPR) {
      result = fit_complement_term(expr, out, list) ? 2 : 0;
      if (result == 0) {
        ls_free_expr(out);
        ls_free_expr(list);
      }
    }
  }
  while (ls_eq->arg_depth > depth) ls_pop_arg();
  return result;
}

int ls_find_cosets(ls_expr* expr, int inverted) {
  if (expr->count > kMaxCosetTerms) {
    ls_msg(LS_I_COSET_TOO_BIG, expr->count, kMaxCosetTerms);
    return 0;
  }
  ls_clear_cur_fit(0);
  int depth = ls_eq->arg_depth;
  Cosets s;
  for (ls_pterm* t = expr->first; t != nullptr; t = t->next) s.terms.push_back(t);
  s.cls.assign(s.terms.size(), 0);
  bool found = find_seed(s) || chain_form(expr, s);
  int r = 0;
  if (found && ls_get_min_option(ls_prim_id_being_calculated, 0) == 0) r = fit_classes(s, inverted);
  while (ls_eq->arg_depth > depth) ls_pop_arg();
  return r;
}
