// Fitting a sum of products to one macrocell: the XOR of a first sum with a
// budget of npt1 product terms and a second one with npt2, both helped by
// shared expanders.  Candidates (the expression itself, its complement, the
// overflow moved into the second input, an XOR decomposition on one literal,
// coset decompositions) are built in the current fit in a fixed order and
// offered to ls_keep_best_fit, which keeps the cheapest; the search stops as
// soon as a fit cannot be bettered.

#include "logsyn/ls_internal.h"

namespace {

bool fit_final() { return ls_eq->fit_done != 0; }

// Pushes a copy of expr; none when it could not be made.
ls_expr* push_copy(const ls_expr* expr) {
  ls_expr* slot = ls_push_arg(nullptr);
  if (slot == nullptr || !ls_dup_expr(slot, expr)) return nullptr;
  return slot;
}

void pop_to(int depth) {
  while (ls_eq->arg_depth > depth) ls_pop_arg();
}

// Replaces the terms of e by those of the top of the stack and pops it.
void replace_by_top(ls_expr* e) {
  ls_expr* top = ls_get_arg_stack(0);
  ls_free_expr(e);
  ls_move_expr(e, top);
  ls_pop_arg();
}

// One candidate of a pair: e1 into one input and e2 into the other.
int fit_pair(ls_expr* e1, int mode1, ls_expr* e2, int mode2, int n1, int n2, bool swapped, bool* e1_fitted) {
  ls_eq_rec* eq = ls_eq;
  ls_expr* out1 = swapped ? &eq->cur_expr2 : &eq->cur_expr1;
  ls_expr* list1 = swapped ? &eq->cur_exp2 : &eq->cur_exp1;
  ls_expr* out2 = swapped ? &eq->cur_expr1 : &eq->cur_expr2;
  ls_expr* list2 = swapped ? &eq->cur_exp1 : &eq->cur_exp2;
  if (!ls_fit_expanders(e1, mode1, swapped ? n2 : n1, out1, list1)) return 0;
  if (e1_fitted != nullptr) *e1_fitted = true;
  if (!ls_fit_expanders(e2, mode2, swapped ? n1 : n2, out2, list2)) return 0;
  return ls_keep_best_fit(n1, n2);
}

// The direct candidate and, when it is not final, the swapped one.
int fit_pair_both_ways(ls_expr* e1, int mode1, ls_expr* e2, int mode2, int n1, int n2) {
  bool e1_fitted = false;
  int r = fit_pair(e1, mode1, e2, mode2, n1, n2, false, &e1_fitted);
  if (!fit_final() && n1 > n2 && e1_fitted) r = fit_pair(e1, mode1, e2, mode2, n1, n2, true, nullptr);
  return r;
}

// The expression in the first input and a constant in the second.
int fit_with_constant(ls_expr* e, int mode, int constant) {
  ls_eq_rec* eq = ls_eq;
  ls_clear_cur_fit(0);
  int res = ls_fit_expanders(e, mode, eq->npt1, &eq->cur_expr1, &eq->cur_exp1);
  if (res == 0) return 0;
  int f = mode == LS_FIT_EITHER && res == LS_FIT_COMPLEMENT ? -constant : constant;
  ls_make_1_fac_expr(&eq->cur_expr2, ls_db_2_pt(f));
  return ls_keep_best_fit(eq->npt1, eq->npt2);
}

// The overflow into the second input when the shared budgets allow it.
int try_xor_expansion(ls_expr* e, int inverted) {
  int a = ls_eq->npt1, b = ls_eq->npt2;
  ls_adjust_npt1_npt2(&a, &b, nullptr, nullptr);
  if (b > 0 && e->count > a) return ls_xor_expansion(e, inverted);
  return 0;
}

// The candidates built on the complement of e.
int fit_complement(ls_expr* e, int inverted, int constant) {
  int depth = ls_eq->arg_depth;
  int r = 0;
  int polarity = inverted ? 0 : 1;
  ls_expr* c = push_copy(e);
  if (c != nullptr && ls_do_invert_op()) {
    ls_expr* minimized = push_copy(c);
    if (minimized != nullptr) {
      ls_minimize_top_stack(0);
      if (minimized->count == c->count && c->count > 1)
        r = ls_do_fit_1_invrt(e, c, polarity, constant, DB_GND_ID);
      replace_by_top(c);
      if (!fit_final()) r = ls_do_fit_1_invrt(e, c, polarity, constant, DB_GND_ID);
    }
  }
  if (c != nullptr) ls_free_expr(c);
  pop_to(depth);
  return r;
}

// ANDs factor f into every term of e.
bool and_into_terms(ls_expr* e, int f) {
  for (ls_pterm* t = e->first; t != nullptr;) {
    t = ls_add_fac_2_pt(f, t);
    if (t == nullptr) return false;
    t = t->next;
  }
  return true;
}

ls_pterm* nth_term(const ls_expr* e, int n) {
  ls_pterm* t = e->first;
  while (t != nullptr && n-- > 0) t = t->next;
  return t;
}

// Builds the overflow candidate into the current fit; false when it cannot.
bool build_xor_expansion(const ls_expr* e, ls_pterm* overflow, int a, int inverted) {
  ls_eq_rec* eq = ls_eq;
  int k = 0;
  for (ls_pterm* t = e->first; t != overflow && k < a; t = t->next, ++k) {
    ls_pterm* d = ls_dup_pterm(t);
    if (d == nullptr) return false;
    ls_append_pt(&eq->cur_expr1, d);
  }
  ls_pterm* x = ls_get_new_pt(1);
  if (x == nullptr) return false;
  ls_append_pt(&eq->cur_expr2, x);
  int m = 0;
  if (!inverted)
    for (ls_pterm* b = overflow; b != nullptr; b = b->next) ++m;
  ls_pterm* v = nullptr;
  if (!inverted && m > 1) {
    if (!ls_make_1_fac_expr(&eq->cur_exp2, 1)) return false;
    v = eq->cur_exp2.first;
    int g = ls_add_expander(&eq->cur_exp2, v);
    if (g == 0 || (x = ls_add_fac_2_pt(g, x)) == nullptr) return false;
  }
  for (ls_pterm* b = overflow; b != nullptr; b = b->next) {
    if (b->count != 1) {
      if (!inverted) return false;
      int g1 = ls_add_expander(&eq->cur_exp1, b);
      int g2 = ls_add_expander(&eq->cur_exp2, b);
      if (g1 == 0 || g2 == 0 || !and_into_terms(&eq->cur_expr1, g1)) return false;
      if ((x = ls_add_fac_2_pt(g2, x)) == nullptr) return false;
      continue;
    }
    int literal = b->factors()[0];
    if (!and_into_terms(&eq->cur_expr1, -literal)) return false;
    if (inverted)
      x = ls_add_fac_2_pt(-literal, x);
    else if (m == 1)
      x = ls_add_fac_2_pt(literal, x);
    else
      v = ls_add_fac_2_pt(-literal, v);
    if (x == nullptr || (!inverted && m > 1 && v == nullptr)) return false;
  }
  return true;
}

}  // namespace

int ls_fit_expr(ls_expr* e1, ls_expr* e2, int inverted) {
  if (fit_final()) return 0;
  ls_clear_cur_fit(0);
  return e2 != nullptr ? ls_fit_2_expr(e1, e2, inverted) : ls_fit_1_expr(e1, inverted);
}

void ls_adjust_npt1_npt2(int* npt1, int* npt2, const ls_expr* e1, const ls_expr* e2) {
  if (!(static_cast<std::uint32_t>(ls_ddf.hdr.flags) & 0x40000) || *npt1 <= 0 || *npt2 <= 0) return;
  int direct = ls_slot_value(1, 5);
  std::int32_t prim = ls_prim_id_being_calculated;
  if ((e1 != nullptr && ls_does_expr_match_mask(e1, direct, prim)) ||
      (e2 != nullptr && ls_does_expr_match_mask(e2, direct, prim)))
    return;
  if (*npt1 > *npt2)
    *npt1 -= *npt2;
  else if (*npt2 > *npt1)
    *npt2 -= *npt1;
  else
    *npt2 = 0;
}

int ls_fit_2_expr(ls_expr* e1, ls_expr* e2, int inverted) {
  int n1 = ls_eq->npt1, n2 = ls_eq->npt2;
  ls_adjust_npt1_npt2(&n1, &n2, e1, e2);
  if (n1 == 0 || n2 == 0) return 0;
  int r = fit_pair_both_ways(e1, LS_FIT_EXPR, e2, inverted ? LS_FIT_COMPLEMENT : LS_FIT_EXPR, n1, n2);
  if (!fit_final())
    r = fit_pair_both_ways(e1, LS_FIT_COMPLEMENT, e2, inverted ? LS_FIT_EXPR : LS_FIT_COMPLEMENT, n1, n2);
  return r;
}

int ls_fit_1_expr(ls_expr* e, int inverted) {
  int depth = ls_eq->arg_depth;
  ls_expr* copy = push_copy(e);
  if (copy == nullptr) {
    pop_to(depth);
    return 0;
  }
  ls_minimize_top_stack(0);
  int r = 0;
  bool tried = false;
  if (copy->count == e->count && e->count > 1) {
    r = ls_do_fit_1_expr(e, inverted, 1);
    tried = true;
  }
  replace_by_top(e);
  pop_to(depth);
  if (!fit_final()) r = ls_do_fit_1_expr(e, inverted, tried ? 0 : 1);
  return r;
}

int ls_do_fit_1_expr(ls_expr* e, int inverted, int try_complement) {
  int x = ls_do_xor_synthesis(ls_prim_id_being_calculated);
  ls_clear_cur_fit(0);
  int mode, constant;
  if (ls_eq->npt2 == 0) {
    mode = inverted ? LS_FIT_COMPLEMENT : LS_FIT_EXPR;
    constant = DB_GND_ID;
  } else {
    mode = LS_FIT_EITHER;
    constant = inverted ? DB_VCC_ID : DB_GND_ID;
  }
  int r = 0;
  if (x) r = try_xor_expansion(e, inverted);
  if (!fit_final()) r = fit_with_constant(e, mode, constant);
  if (!fit_final() && x) r = ls_find_cosets(e, inverted);
  if (!fit_final() && try_complement) r = fit_complement(e, inverted, constant);
  return r;
}

int ls_do_fit_1_invrt(ls_expr* e, ls_expr* c, int polarity, int constant, int gnd) {
  (void)gnd;
  int x = ls_do_xor_synthesis(ls_prim_id_being_calculated);
  int r = 0;
  if (x) r = polarity ? ls_make_xor(e, c) : ls_make_xor(c, e);
  if (fit_final()) return r;
  int mode;
  if (ls_eq->npt2 == 0) {
    mode = polarity ? LS_FIT_COMPLEMENT : LS_FIT_EXPR;
  } else {
    mode = LS_FIT_EITHER;
    constant = polarity ? DB_VCC_ID : DB_GND_ID;
  }
  if (x) r = try_xor_expansion(c, polarity);
  if (!fit_final()) r = fit_with_constant(c, mode, constant);
  if (!fit_final() && x) r = ls_find_cosets(c, polarity);
  return r;
}

int ls_xor_expansion(ls_expr* e, int inverted) {
  int a = ls_eq->npt1, b = ls_eq->npt2;
  ls_adjust_npt1_npt2(&a, &b, nullptr, nullptr);
  ls_pterm* overflow = nth_term(e, a);
  if (overflow == nullptr || (!inverted && overflow->count != 1)) return 0;
  ls_clear_cur_fit(0);
  if (!build_xor_expansion(e, overflow, a, inverted)) {
    ls_clear_cur_fit(0);
    return 0;
  }
  return ls_keep_best_fit(a, b);
}

int ls_make_xor(ls_expr* p, ls_expr* n) {
  int depth = ls_eq->arg_depth;
  int r = 0;
  ls_expr* l = ls_push_arg(nullptr);
  if (l != nullptr && ls_get_xor_pterm(p, n, l)) {
    bool ok = push_copy(p) && push_copy(l) && ls_do_invert_op() && ls_do_and_op();
    ok = ok && push_copy(n) && push_copy(l) && ls_do_and_op();
    ok = ok && ls_do_or_op();
    if (ok) r = ls_fit_2_expr(ls_get_arg_stack(0), l, 0);
  }
  pop_to(depth);
  return r;
}

int ls_get_xor_pterm(const ls_expr* p, const ls_expr* n, ls_expr* out) {
  int pos[LS_MIN_VARIABLES] = {}, neg[LS_MIN_VARIABLES] = {};
  auto count = [&](const ls_expr* e, int* with_true, int* with_complement) {
    for (const ls_pterm* t = e->first; t != nullptr; t = t->next) {
      for (int k = 0; k < t->count; ++k) {
        int f = t->factors()[k];
        int v = f < 0 ? -f : f;
        if (v >= LS_MIN_VARIABLES) continue;
        ++(f > 0 ? with_true : with_complement)[v];
      }
    }
  };
  count(p, pos, neg);
  count(n, neg, pos);
  std::int32_t prim = ls_prim_id_being_calculated;
  int type = ls_record_type(prim);
  bool is_register = type == DBRT_DFFE || type == DBRT_TFFE || type == DBRT_JKFFE || type == DBRT_SRFFE;
  int best = 0, choice = 0;
  for (int v = 0; v < LS_MIN_VARIABLES; ++v) {
    if (!is_register && prim != 0 && ls_pt_2_db(v) == prim) continue;
    if (pos[v] > best) {
      best = pos[v];
      choice = v;
    }
    if (neg[v] > best) {
      best = neg[v];
      choice = -v;
    }
  }
  if (choice == 0) return 0;
  return ls_make_1_fac_expr(out, choice);
}
