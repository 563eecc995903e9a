// Equation rebuilding, the last step of each pass of product-term
// processing: every equation the pass collected is pointed at the product
// terms that replaced its own; an equation whose product terms changed is
// rebuilt as an expression, so that the operators merge and absorb its
// terms, and where its budget leaves room the logic of one SOFT buffer is
// pulled into one of its product terms.

#include <algorithm>
#include <vector>

#include "logsyn/ls_internal.h"

namespace {

ls_ps_entry* lookup(std::int32_t id) {
  std::int32_t m = DB_ABS(id);
  if (m <= 1 || ls_ps_tab == nullptr) return nullptr;
  return ls_find_in_table(m, ls_ps_tab, 0);
}

int pterm_count(std::int32_t eq) { return ls_dbeq(eq)->count - 1; }

// Entries the equation record holds for product-term ids, its ending 0 included.
int equation_room(std::int32_t eq) {
  std::uint32_t size = db_record_size(eq);
  return size > sizeof(db_db_equation) ? static_cast<int>((size - sizeof(db_db_equation)) / sizeof(std::int32_t)) : 0;
}

// What one equation needs: a rebuild, room to pull in a SOFT.
struct Need {
  bool rebuild = false;
  bool pull = false;
  int slack = 0;
};

// Step 2: moved product terms get their new ids at once.
Need examine(std::int32_t eq) {
  Need need;
  int n = pterm_count(eq);
  need.slack = (ls_dbeq(eq)->eq_type & 0xFF) - n;
  std::int32_t* terms = ls_dbeq_pterms(eq);
  for (int k = 0; k < n; ++k) {
    if (db_ptr(terms[k])->flags & LS_FLAG_REWRITTEN) need.rebuild = true;
    ls_ps_entry* e = lookup(terms[k]);
    if (e != nullptr && e->new_pterm != 0) {
      need.rebuild = true;
      terms[k] = e->new_pterm;
      e = lookup(e->new_pterm);
    }
    if (e != nullptr && need.slack != 0 && e->soft_npt != 0 && need.slack - e->soft_npt + 1 >= 0) need.pull = true;
  }
  return need;
}

// The SOFT's input that equals the factor h (the SOFT or its complement):
// the non-constant one of its XOR pair, chosen by the constant's polarity.
std::int32_t soft_input_for(std::int32_t soft, std::int32_t h) {
  std::int32_t e[2] = {DB_ABS(ls_source(soft, 0)), DB_ABS(ls_source(soft, 1))};
  for (int k = 0; k < 2; ++k) {
    std::int32_t eq = e[k];
    if (ls_record_type(eq) != DBRT_DB_EQUATION || pterm_count(eq) != 1) continue;
    std::int32_t p = ls_dbeq_pterms(eq)[0];
    if (ls_dbpt(p)->count != 2) continue;
    std::int32_t f = ls_dbpt_factors(p)[0];
    if ((f == DB_VCC_ID && h < 0) || (f == DB_GND_ID && h > 0)) return e[1 - k];
  }
  return 0;
}

// The first SOFT factor of the expression whose logic fits the slack.
struct SoftFactor {
  ls_pterm* term = nullptr;
  int position = -1;
};

SoftFactor find_soft_factor(ls_expr* expr, int slack) {
  for (ls_pterm* t = expr->first; t != nullptr; t = t->next) {
    for (int k = 0; k < t->count; ++k) {
      int f = t->factors()[k];
      std::int32_t d = DB_ABS(ls_pt_2_db(f));
      const ls_ps_entry* e = lookup(d);
      if (e == nullptr || !e->is_soft || e->soft_npt == 0) continue;
      int s = e->soft_npt;
      if (slack - DB_ABS(s) + 1 < 0 || (f > 0) != (s > 0)) continue;
      if (ls_soft_in_expr_fan_in_ok(expr, d)) return {t, k};
    }
  }
  return {};
}

void remove_factor(ls_pterm* t, int position) {
  int f = t->factors()[position];
  std::int32_t* g = t->factors();
  for (int k = position; k + 1 < t->count; ++k) g[k] = g[k + 1];
  --t->count;
  if (f > 0) --t->npos;
  if (t->count == 0) {
    g[0] = 1;
    t->count = t->npos = 1;
  }
  g[t->count] = 0;
}

// The distinct signals the product terms of an equation read, VCC and GND
// not counted, added to seen.  An expression holds at most
// kMostExprFactors of them: its factor table has LS_MAX_FACTORS entries, two
// of them VCC and GND, and takes no new signal once it is one short of full.
constexpr std::size_t kMostExprFactors = LS_MAX_FACTORS - 3;

void add_factors(std::int32_t eq, std::vector<std::int32_t>& seen) {
  eq = DB_ABS(eq);
  if (ls_record_type(eq) != DBRT_DB_EQUATION) return;
  const std::int32_t* terms = ls_dbeq_pterms(eq);
  for (int q = 0; q < pterm_count(eq); ++q)
    for (const std::int32_t* f = ls_dbpt_factors(terms[q]); *f != 0; ++f) {
      std::int32_t m = DB_ABS(*f);
      if (m > 1) seen.push_back(m);
    }
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
}

// Step 6: N · s becomes N · (the SOFT's logic), ORed back into the
// equation's expression; the new top of the stack, or none.  The SOFT stays
// where its logic would take the expression past the signals it can hold.
ls_expr* pull_in_soft(std::int32_t eq, const SoftFactor& at, ls_expr* expr) {
  std::int32_t h = ls_pt_2_db(at.term->factors()[at.position]);
  std::int32_t input = soft_input_for(DB_ABS(h), h);
  if (input == 0) {
    ls_msg(LS_I_SOFT_POLARITY, h, 0);
    return nullptr;
  }
  std::vector<std::int32_t> seen;
  add_factors(eq, seen);
  add_factors(input, seen);
  if (seen.size() > kMostExprFactors) return expr;
  remove_factor(at.term, at.position);
  ls_expr* slot = ls_push_arg(nullptr);
  if (slot == nullptr) return nullptr;
  ls_insert_pterm(slot, at.term, nullptr);
  if (ls_db_equ_2_expr(input) == nullptr || !ls_do_and_op() || !ls_do_or_op()) return nullptr;
  return ls_get_arg_stack(0);
}

// Step 7: the expression written back into the equation; true when its
// product terms changed.
bool write_back(std::int32_t eq, const ls_expr* expr) {
  std::vector<std::int32_t> old(ls_dbeq_pterms(eq), ls_dbeq_pterms(eq) + pterm_count(eq));
  // A rebuilt equation that would not fit its record keeps its terms.
  if (expr->count + 1 > equation_room(eq)) return false;
  ls_dbeq(eq)->count = expr->count + 1;
  std::int32_t* terms = ls_dbeq_pterms(eq);
  int k = 0;
  for (const ls_pterm* t = expr->first; t != nullptr; t = t->next, ++k) {
    std::int32_t id = ls_add_pterm(t, nullptr);
    terms[k] = id;
    if (ls_ps_entry* e = lookup(id)) e->fan_in = ls_count_fan_in(id, id);
  }
  terms[k] = 0;
  return old != std::vector<std::int32_t>(terms, terms + k);
}

// The product terms of the equation that hold GND (a substitution found
// one of their factors stuck at GND) taken out where others remain: such a
// term adds nothing to the sum, and left in it is no product of signals, so
// that it takes a macrocell's product term and the partitioner cannot read
// the sum (a wide parity's sum on Barrow was then neither split nor
// rebuilt).  True when the equation changed.
bool drop_gnd_terms(std::int32_t eq) {
  std::int32_t* terms = ls_dbeq_pterms(eq);
  const int n = pterm_count(eq);
  auto holds_gnd = [](std::int32_t pterm) {
    for (const std::int32_t* f = ls_dbpt_factors(pterm); *f != 0; ++f)
      if (*f == DB_GND_ID) return true;
    return false;
  };
  int kept = 0;
  for (int k = 0; k < n; ++k)
    if (!holds_gnd(terms[k])) terms[kept++] = terms[k];
  if (kept == n) return false;
  if (kept == 0) kept = 1;  // nothing but GND: its first term stays, the constant
  terms[kept] = 0;
  ls_dbeq(eq)->count = kept + 1;
  return true;
}

// Steps 4 to 8 for one equation; -1 when the step must stop.  An equation
// that reads more signals than an expression holds keeps the product terms
// examine gave it, less those that hold GND: they are its logic, only not
// merged.
int rebuild_equation(std::int32_t eq, const Need& need) {
  std::vector<std::int32_t> seen;
  add_factors(eq, seen);
  if (seen.size() > kMostExprFactors) return drop_gnd_terms(eq) ? 1 : 0;
  ls_free_equation();
  ls_eq->pt_limit = ls_dbeq(eq)->eq_type & 0xFF;
  std::int32_t src = ls_dbeq(eq)->src1;
  ls_cur_id_2_report = src != 0 ? src : eq;
  ls_expr* expr = ls_db_equ_2_expr(eq);
  if (expr == nullptr) return -1;
  if (need.pull) {
    SoftFactor at = find_soft_factor(expr, need.slack);
    if (at.term != nullptr) expr = pull_in_soft(eq, at, expr);
    if (expr == nullptr) return -1;
  }
  int changed = write_back(eq, expr) ? 1 : 0;
  ls_cur_id_2_report = 0;
  ls_free_equation();
  return changed;
}

}  // namespace

ls_expr* ls_db_equ_2_expr(std::int32_t eq) {
  eq = DB_ABS(eq);
  if (ls_record_type(eq) != DBRT_DB_EQUATION) return nullptr;
  int n = pterm_count(eq);
  if (n <= 0) return nullptr;
  for (int q = 0; q < n; ++q) {
    ls_expr* slot = ls_push_arg(nullptr);
    if (slot == nullptr || !ls_make_1_fac_expr(slot, ls_db_2_pt(DB_VCC_ID))) return nullptr;
    ls_pterm* t = slot->first;
    for (const std::int32_t* f = ls_dbpt_factors(ls_dbeq_pterms(eq)[q]); *f != 0; ++f) {
      int index = ls_db_2_pt(*f);
      if (index == 0 || (t = ls_add_fac_2_pt(index, t)) == nullptr) return nullptr;
    }
    if (q > 0 && !ls_do_or_op()) return nullptr;
  }
  return ls_get_arg_stack(0);
}

int ls_re_process() {
  int count = 0;
  for (std::int32_t eq = 0; (eq = db_find_next_record(eq, DBRT_DB_EQUATION)) != 0;) {
    if (!(db_ptr(eq)->flags & LS_FLAG_COLLECTED)) continue;
    ls_advance_clock();
    Need need = examine(eq);
    if (!((need.rebuild && pterm_count(eq) > 1) || need.pull)) continue;
    int r = rebuild_equation(eq, need);
    if (r < 0) {
      ls_cur_id_2_report = 0;
      ls_free_equation();
      return count;
    }
    count += r;
  }
  return count;
}
