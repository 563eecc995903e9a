// Product-term processing: after equation calculation every primitive has
// its own sums of products; these passes simplify across primitives.  Each
// pass builds a symbol table of everything the outputs reach, reduces
// primitives that became constants or buffers, works out the signal or the
// single product term that may stand for each symbol, substitutes those into
// the product terms (ls_subst.cpp) and rebuilds the equations whose product
// terms changed (ls_reproc.cpp).  The passes stop after two quiet passes in a
// row.  This file also holds the fan-in counts that keep substitutions from
// building product terms with too many inputs.

#include "logsyn/ls_internal.h"

int ls_process_passes = 0;

namespace {

constexpr std::uint32_t kPassFlags = 0x107;  // walk, collected, reduced, rewritten
constexpr int kPassLimit = 100;              // passes begun with fewer completed
constexpr int kQuietPassesToStop = 2;
// The most records a pass table holds: the largest table less its spare slots.
constexpr int kMostRecords = 4441 - 50 - 1;

std::uint32_t& flags_of(std::int32_t id) { return db_ptr(id)->flags; }

ls_ps_entry* lookup(std::int32_t id) {
  std::int32_t m = DB_ABS(id);
  if (m <= 1 || ls_ps_tab == nullptr) return nullptr;
  return ls_find_in_table(m, ls_ps_tab, 0);
}

template <class F>
void for_each_entry(F&& f) {
  for (int k = 0; k < ls_num_ps_tab_entries; ++k)
    if (ls_ps_tab[k].id != 0) f(ls_ps_tab[k]);
}

void clear_counted() {
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) ls_ps_tab[k].counted = 0;
}

int counted_symbols() {
  int n = 0;
  for_each_entry([&](const ls_ps_entry& e) { n += e.counted && !e.is_pterm; });
  return n;
}

// The equation in source k of a record, 0 when it is none.
std::int32_t source_equation(std::int32_t id, int k) {
  int type = ls_record_type(id);
  if (k >= ls_max_sources(type)) return 0;
  std::int32_t eq = DB_ABS(ls_source(id, k));
  return ls_record_type(eq) == DBRT_DB_EQUATION ? eq : 0;
}

int pterm_count(std::int32_t eq) { return eq != 0 ? ls_dbeq(eq)->count - 1 : 0; }
std::int32_t first_pterm(std::int32_t eq) { return pterm_count(eq) > 0 ? ls_dbeq_pterms(eq)[0] : 0; }
std::int32_t first_factor(std::int32_t pterm) { return pterm != 0 ? ls_dbpt_factors(pterm)[0] : 0; }
bool is_constant(std::int32_t f) { return f == DB_VCC_ID || f == DB_GND_ID; }

// One product term of one factor whose magnitude is 1.
bool is_constant_equation(std::int32_t eq) {
  std::int32_t p = first_pterm(eq);
  return pterm_count(eq) == 1 && p != 0 && ls_dbpt(p)->count == 2 && is_constant(first_factor(p));
}

bool single_literal(std::int32_t eq) {
  std::int32_t p = first_pterm(eq);
  return pterm_count(eq) == 1 && p != 0 && ls_dbpt(p)->count == 2;
}

// --- The reduction step ------------------------------------------------------------------------

// A SOFT of a constant and one input: the single product term or the
// number of product terms it stands for.
void reduce_soft(ls_ps_entry& e, std::int32_t e0, std::int32_t e1) {
  std::int32_t p0 = first_pterm(e0), p1 = first_pterm(e1);
  std::int32_t f0 = first_factor(p0), f1 = first_factor(p1);
  if (pterm_count(e0) == 1 && pterm_count(e1) == 1) {
    if (is_constant_equation(e0)) e.and_pterm = f0 == DB_VCC_ID ? -p1 : p1;
    if (is_constant_equation(e1)) e.and_pterm = f1 == DB_VCC_ID ? -p0 : p0;
  } else if (is_constant_equation(e0)) {
    e.soft_npt = f0 == DB_VCC_ID ? -pterm_count(e1) : pterm_count(e1);
  } else if (is_constant_equation(e1)) {
    e.soft_npt = f1 == DB_VCC_ID ? -pterm_count(e0) : pterm_count(e0);
  }
}

// Points source k of the record at the constant `value`: the equation's one
// product term is replaced in place, unless the equation is one of the
// run's shared constant equations, which other records read too; then the
// source names the other constant equation instead.
void set_constant_source(std::int32_t id, int k, std::int32_t eq, std::int32_t value) {
  if (eq == ls_eq_vcc_id || eq == ls_eq_gnd_id) {
    ls_source(id, k) = value == DB_VCC_ID ? ls_eq_vcc_id : ls_eq_gnd_id;
    return;
  }
  ls_dbeq_pterms(eq)[0] = value == DB_VCC_ID ? ls_pterm_vcc_id : ls_pterm_gnd_id;
}

// c XOR NOT P becomes NOT c XOR P, so that the expander use of P goes: the
// constant side's product term is replaced by the opposite constant and
// the other side's by P itself.  1 when it changed the record.
int flip_expander_pair(std::int32_t id, int constant_side, std::int32_t c_eq, std::int32_t p_eq) {
  std::int32_t c = first_factor(first_pterm(c_eq));
  std::int32_t f = first_factor(first_pterm(p_eq));
  std::int32_t p = DB_ABS(f);
  if (!is_constant(c) || f >= 0 || ls_record_type(p) != DBRT_PTERM) return 0;
  if (flags_of(p) & LS_FLAG_EXPANDER_PTERM) return 0;
  if (p_eq == ls_eq_vcc_id || p_eq == ls_eq_gnd_id) return 0;
  set_constant_source(id, constant_side, c_eq, -c);
  ls_dbeq_pterms(p_eq)[0] = p;
  --ls_dbpt(p)->dest_as_exp;
  return 1;
}

int reduce_xor_pair(std::int32_t id, std::int32_t e0, std::int32_t e1) {
  if (!single_literal(e0) || !single_literal(e1)) return 0;
  if (flip_expander_pair(id, 0, e0, e1)) return 1;
  return flip_expander_pair(id, 1, e1, e0);
}

// Steps 1 and 2 of the reduction for one entry; the number of changes.
int reduce_entry(ls_ps_entry& e) {
  const std::int32_t id = e.id;
  int changes = 0;
  if (!e.is_pterm) {
    int type_before = ls_record_type(id);
    std::int32_t r = ls_primitive().reduce(id);
    if (r != id) e.final_id = r;
    if (r != id || ls_record_type(id) != type_before) ++changes;
  }
  int type = ls_record_type(id);
  if (type == DBRT_INPUT || type == DBRT_PTERM) return changes;
  std::int32_t e0 = source_equation(id, 0), e1 = source_equation(id, 1);
  if (type == DBRT_EXP) {
    std::int32_t p = first_pterm(e0);
    if (p == 0) return changes;
    e.and_pterm = -p;
    e.exp_pterm = 1;
    flags_of(p) |= LS_FLAG_EXPANDER_PTERM;
    return changes;
  }
  if (e0 == 0 || e1 == 0) return changes;
  if (type == DBRT_SOFT) {
    e.is_soft = 1;
    reduce_soft(e, e0, e1);
    return changes;
  }
  return changes + reduce_xor_pair(id, e0, e1);
}

// --- Final results -------------------------------------------------------------------------------

// Step 1: a single product term of one factor stands for its signal.
void single_signal_result(ls_ps_entry& e) {
  if (e.final_id != 0) return;
  std::int32_t p = e.and_pterm;
  if (p == 0 && e.is_pterm) p = e.id;
  if (p == 0) return;
  std::int32_t m = DB_ABS(p);
  if (ls_record_type(m) == DBRT_PTERM && ls_dbpt(m)->count == 2) {
    std::int32_t f = first_factor(m);
    if (is_constant(f) || !(flags_of(m) & LS_FLAG_EXPANDER_PTERM)) {
      std::int32_t s = p < 0 ? -f : f;
      if (DB_ABS(f) != e.id) {
        e.final_id = s;
        e.and_pterm = 0;
      }
      if (s == e.id) e.final_id = DB_GND_ID;
    }
  }
  if (ls_record_type(e.id) == DBRT_EXP) {
    e.final_id = -p;
    e.and_pterm = 0;
  }
}

// Step 2: the largest SOFT count among the factors of a product term.
void soft_count_of_pterm(ls_ps_entry& e) {
  if (!e.is_pterm) return;
  int best = 0;
  for (const std::int32_t* f = ls_dbpt_factors(e.id); *f != 0; ++f) {
    const ls_ps_entry* u = lookup(*f);
    if (u == nullptr || !u->is_soft || u->soft_npt == 0) continue;
    int h = u->soft_npt;
    int v = *f > 0 && h > 0 ? h : *f < 0 && h < 0 ? -h : 0;
    if (v > best) best = v;
  }
  e.soft_npt = best;
}

// Step 4: follows the chain of replacements of one entry to its end.
void resolve_chain(ls_ps_entry& p) {
  const std::int32_t k = p.id;
  if (p.resolved) {
    p.final_id = k;
    return;
  }
  std::int32_t cur = k;
  for (ls_ps_entry* c = &p; c->final_id != 0;) {
    cur = cur < 0 ? -c->final_id : c->final_id;
    c = lookup(cur);
    if (c == nullptr || c->resolved) break;
    if (c->visited) {
      c->resolved = 1;
      break;
    }
    c->visited = 1;
  }
  for (ls_ps_entry* c = &p; c->final_id != 0;) {
    c = lookup(c->final_id);
    if (c == nullptr || !c->visited) break;
    c->visited = 0;
  }
  if (cur != 0 && cur != k) p.final_id = cur;
}

void fan_in_result(ls_ps_entry& e) {
  if (e.is_soft && e.final_id != 0)
    e.fan_in = ls_count_fan_in(e.final_id, 0);
  else if (e.is_soft && e.and_pterm != 0)
    e.fan_in = ls_count_fan_in(e.and_pterm, 0);
  else if (e.is_pterm)
    e.fan_in = ls_count_fan_in(e.id, 0);
}

// Counts the product term of an expander instead of the expander.
void count_expander(ls_ps_entry& x, int* sum) {
  x.counted = 0;
  std::int32_t p = first_pterm(source_equation(x.id, 0));
  if (p != 0) ls_count_pterm_fan_in(p, sum);
}

void report_skipped(int passes) {
  int records = ls_num_ps_tab_entries;
  ls_msg(LS_W_PROCESSING_SKIPPED, passes, records, kMostRecords);
}

// One pass; the number of changes, or -1 when no table could be made.
int process_pass() {
  db_clear_all_flags(kPassFlags);
  ls_ps_tab_block* table = ls_alloc_ps_tab();
  if (table == nullptr) return -1;
  ls_ps_tab = table->entries();
  ls_fill_in_ps_tab();
  int changes = ls_get_reduced_and_pterm();
  ls_get_final_result();
  changes += ls_sub_in_pterms();
  changes += ls_change_pterms();
  changes += ls_re_process();
  ls_free_ps_tab(&table);
  ls_ps_tab = nullptr;
  return changes;
}

// Passes until two in a row change nothing; false when a pass could make
// no table (the design then stays as calculation left it).
bool run_passes() {
  int quiet = 0;
  for (int passes = 0; passes <= kPassLimit; ++passes) {
    mdp_AdvanceMeter(80 + passes % 10);
    int changes = process_pass();
    if (changes < 0) {
      report_skipped(passes);
      return false;
    }
    ++ls_process_passes;
    quiet = changes != 0 ? 0 : quiet + 1;
    if (quiet >= kQuietPassesToStop) break;
  }
  return true;
}

}  // namespace

void ls_process() {
  db_clear_all_flags(LS_FLAG_PASS_VISITED);
  ls_free_equation();
  for (std::int32_t id = 0; (id = db_find_next_record(id, DBRT_PTERM)) != 0;) ls_pterm_owner_prim(id) = 0;
  ls_eliminate_exp_primitives();
  ls_process_passes = 0;
  bool done = run_passes();
  // Sums the passes left whose every product term is 0 through a cell of
  // one product term become GND, and the passes take the constant on to
  // their readers.
  if (done && ls_zero_sums_to_gnd() > 0) done = run_passes();
  ls_ps_tab = nullptr;
  ls_num_ps_tab_entries = LS_PS_TAB_ENTRIES;
  ls_open_cells();
  // A design the pass table could not take stays as calculation left it.
  if (done) ls_softs_as_expanders();
  mdp_AdvanceMeter(90);
}

int ls_get_reduced_and_pterm() {
  int changes = 0;
  for (int k = 0; k < ls_num_ps_tab_entries; ++k) {
    if (ls_ps_tab[k].id == 0) continue;
    ls_advance_clock();
    changes += reduce_entry(ls_ps_tab[k]);
  }
  return changes;
}

void ls_get_final_result() {
  ls_clear_visited();
  for_each_entry([](ls_ps_entry& e) {
    single_signal_result(e);
    soft_count_of_pterm(e);
    std::int32_t f = DB_ABS(e.final_id);
    if (e.is_soft && f > 1 && ls_record_type(f) == DBRT_EXP) e.final_id = 0;
  });
  for_each_entry(resolve_chain);
  for_each_entry(fan_in_result);
}

int ls_count_fan_in(std::int32_t id, std::int32_t pt) {
  std::int32_t m = DB_ABS(id);
  if (m <= 1) return 0;
  int type = ls_record_type(m);
  if (type == DBRT_PTERM && pt == 0) {
    const ls_ps_entry* e = lookup(m);
    if (e != nullptr && !e->fed_by_exp) return ls_dbpt(m)->count - 1;
  }
  clear_counted();
  int sum = 0;
  if (pt != 0) ls_count_pterm_fan_in(pt, &sum);
  if (type == DBRT_PTERM) {
    ls_count_pterm_fan_in(m, &sum);
  } else if (type != DBRT_INPUT) {
    for (int k = 0; k < ls_max_sources(type); ++k) {
      std::int32_t eq = source_equation(m, k);
      for (int q = 0; q < pterm_count(eq); ++q) ls_count_pterm_fan_in(ls_dbeq_pterms(eq)[q], &sum);
    }
  }
  return sum + counted_symbols();
}

void ls_count_pterm_fan_in(std::int32_t pt, int* sum) {
  ls_ps_entry* e = lookup(pt);
  if (e == nullptr) {
    *sum += ls_max_fan_in_allowed;
    return;
  }
  if (e->counted) return;
  e->counted = 1;
  for (const std::int32_t* f = ls_dbpt_factors(DB_ABS(pt)); *f != 0; ++f) {
    if (is_constant(*f)) continue;
    ls_ps_entry* u = lookup(*f);
    if (u == nullptr) {
      *sum += ls_max_fan_in_allowed;
      continue;
    }
    if (u->counted) continue;
    int type = ls_record_type(u->id);
    if (type == DBRT_PTERM)
      ls_count_pterm_fan_in(u->id, sum);
    else if (type == DBRT_EXP)
      count_expander(*u, sum);
    else
      u->counted = 1;
  }
}

int ls_fan_in_ok(std::int32_t pt, const ls_ps_entry* entry, std::int32_t repl) {
  if (!entry->is_soft || DB_ABS(repl) <= 1) return 1;
  const ls_ps_entry* pe = lookup(pt);
  const ls_ps_entry* re = lookup(repl);
  int a = pe != nullptr ? pe->fan_in : ls_max_fan_in_allowed;
  int b = re != nullptr ? re->fan_in : ls_max_fan_in_allowed;
  int limit = b > 2 ? ls_max_fan_in_allowed : ls_max_fan_in_allowed * 3 / 2;
  if (a + b <= limit) return 1;
  int n = ls_count_fan_in(repl, pt);
  return n > limit && n > a ? 0 : 1;
}

int ls_soft_in_expr_fan_in_ok(const ls_expr* expr, std::int32_t soft) {
  clear_counted();
  int total = 0;
  for (const ls_pterm* t = expr->first; t != nullptr; t = t->next) {
    for (int k = 0; k < t->count; ++k) {
      std::int32_t d = DB_ABS(ls_pt_2_db(t->factors()[k]));
      if (d <= 1) continue;
      ls_ps_entry* u = lookup(d);
      if (u == nullptr) {
        total += 2 * ls_max_fan_in_allowed;
        continue;
      }
      if (u->counted) continue;
      int type = ls_record_type(d);
      if (type == DBRT_PTERM)
        ls_count_pterm_fan_in(d, &total);
      else if (type == DBRT_EXP)
        count_expander(*u, &total);
      else
        u->counted = 1;
    }
  }
  int j = counted_symbols();
  for (int k = 0; k < 2; ++k) {
    std::int32_t eq = source_equation(DB_ABS(soft), k);
    for (int q = 0; q < pterm_count(eq); ++q) ls_count_pterm_fan_in(ls_dbeq_pterms(eq)[q], &total);
  }
  total += counted_symbols();
  int limit = total - j > 2 ? ls_max_fan_in_allowed : ls_max_fan_in_allowed * 3 / 2;
  return total > limit && j < total ? 0 : 1;
}
