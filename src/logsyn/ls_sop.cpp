// Entry points through which state-machine processing expands a signal into
// a minimised sum of products and fits a register equation, the marking of
// the records through which a signal reads a state, and the sums that are 0
// only through a cell of one product term they read.

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "logsyn/ls_internal.h"

int ls_add_auto_soft_buf = 0, ls_add_all_possible_auto_softs = 0;

namespace {

// Expands signal id onto the stack, complemented back when the expansion
// built the complement.
bool expand_signal(std::int32_t id, int* latch, int* enable) {
  if (!ls_do_expand(0, LS_EQ_PRIVATE, id, LS_EQ_PRIVATE, 0, latch, enable)) return false;
  return !ls_eq->inverted || ls_do_invert_op();
}

void set_soft_switches(int add, int add_all, int eliminate) {
  ls_add_auto_soft_buf = add;
  ls_add_all_possible_auto_softs = add_all;
  ls_eliminate_softs = eliminate;
}

// One expansion with automatic soft buffers; the buffers of a failed one
// are taken out again.
bool expand_in_trial(std::int32_t id, int* latch, int* enable) {
  ls_auto_soft_trial trial;
  bool ok = expand_signal(id, latch, enable);
  if (ok) trial.keep();
  return ok;
}

// The retries with automatic soft buffers, first along the paths to states.
bool expand_with_soft_buffers(std::int32_t id, int saved, int* latch, int* enable) {
  bool ok = false;
  for (int marks = 1;;) {
    ls_free_equation();
    ls_report_errors = 0;
    if (marks == 1 && !ls_mark_paths_to_states(id)) marks = 0;
    set_soft_switches(1, 0, 1);
    ok = expand_in_trial(id, latch, enable);
    if (!ok) {
      ls_free_equation();
      set_soft_switches(1, 1, 1);
      ok = expand_in_trial(id, latch, enable);
    }
    set_soft_switches(0, 0, 0);
    ls_report_errors = saved;
    db_clear_all_flags(LS_FLAG_READS_STATE);
    if (marks == 1 && !ok) {
      marks = 0;
      continue;
    }
    return ok;
  }
}

// The records a path-marking step goes on to, in order.
std::vector<std::int32_t> path_successors(std::int32_t id, bool* visit_all) {
  std::vector<std::int32_t> next;
  *visit_all = false;
  switch (ls_record_type(id)) {
    case DBRT_DB_EQUATION:
      for (const std::int32_t* p = ls_dbeq_pterms(id); *p != 0; ++p) next.push_back(*p);
      break;
    case DBRT_PTERM:
      for (const std::int32_t* f = ls_dbpt_factors(id); *f != 0; ++f) next.push_back(*f);
      break;
    default: {
      int type = ls_record_type(id);
      if (!(db_record_info_array[type].flags & DB_LOGIC_GATE)) break;
      *visit_all = true;
      for (int k = 0; k < db_record_info_array[type].inputs; ++k) next.push_back(ls_source(id, k));
      break;
    }
  }
  return next;
}

struct PathFrame {
  std::int32_t id;
  std::vector<std::int32_t> next;
  std::size_t at = 0;
  bool visit_all = false;
  int result = 0;
  bool cut = false;  // a record on the path was met: a 0 is not final
};

// The records one marking walk found to reach no state; a record is walked
// at most once, so reconvergent logic costs time in proportion to its size.
// A record whose walk met a record on the current path (a loop) is not
// remembered: through that record it may still reach a state.
std::vector<bool> reaches_no_state;

constexpr int kOnPath = 2;  // answer of a record met on the current path

int leave_path_record(std::int32_t id, int result, bool cut) {
  db_ptr(id)->flags &= ~LS_FLAG_ON_PATH;
  if (result)
    db_ptr(id)->flags |= LS_FLAG_READS_STATE;
  else if (!cut)
    reaches_no_state[static_cast<std::size_t>(id)] = true;
  return result;
}

// Enters record id: its answer when it is known without visiting what the
// record reads (the record is then left again; kOnPath for a record on the
// path), else -1 with the record flagged as on the path.
int enter_path_record(std::int32_t id) {
  if (id < DB_FIRST_ID || !db_is_valid_record(id)) return 0;
  std::uint32_t& flags = db_ptr(id)->flags;
  if (flags & LS_FLAG_READS_STATE) return 1;
  if (flags & LS_FLAG_ON_PATH) return kOnPath;
  if (reaches_no_state[static_cast<std::size_t>(id)]) return 0;
  flags |= LS_FLAG_ON_PATH;
  ls_advance_clock();
  int type = ls_record_type(id);
  if (type == DBRT_STATE) return leave_path_record(id, 1, false);
  if (type == DBRT_EQUATION) {
    ls_msg(LS_I_TEXT, "Unexpected source equation");
    return leave_path_record(id, 0, false);
  }
  return -1;
}

PathFrame open_frame(std::int32_t id) {
  PathFrame f{id, {}, 0, false, 0};
  f.next = path_successors(id, &f.visit_all);
  return f;
}

// --- Product terms that are 0 through a cell of one product term ------------------------------
//
// The minimiser takes a cell that synthesis made (a buffer of one product
// term T) or an expander (the complement of its product term) for a free
// variable.  A product term that reads the cell's complement beside every
// literal of T is 0, and so is one that reads the cell true beside a
// literal opposite to one of T's; nothing else can see that.

// A cell's value as one product term: `term` its PTERM, `complemented`
// where the cell computes the term's complement.
struct TermValue {
  std::int32_t term = 0;
  bool complemented = false;
};

bool is_db_equation(std::int32_t id) { return id > 1 && ls_record_type(id) == DBRT_DB_EQUATION; }

int terms_of(std::int32_t eq) { return ls_dbeq(eq)->count - 1; }

// The constant an equation of one product term of one constant factor is,
// 0 where it is none.
std::int32_t constant_of(std::int32_t eq) {
  if (terms_of(eq) != 1) return 0;
  const std::int32_t p = ls_dbeq_pterms(eq)[0];
  if (p <= 1 || ls_record_type(p) != DBRT_PTERM || ls_dbpt(p)->count != 2) return 0;
  const std::int32_t f = ls_dbpt_factors(p)[0];
  return f == DB_VCC_ID || f == DB_GND_ID ? f : 0;
}

bool reads_itself(std::int32_t term, std::int32_t cell) {
  for (const std::int32_t* f = ls_dbpt_factors(term); *f != 0; ++f)
    if (DB_ABS(*f) == cell) return true;
  return false;
}

// The one product term a combinational cell computes: the XOR of its pair
// of equations, one of them a constant and the other one product term (a
// latch built as feedback, which reads itself, is none).
TermValue cell_value(std::int32_t cell) {
  const int type = ls_record_type(cell);
  if (type != DBRT_MCELL && type != DBRT_SOFT) return {};
  const std::int32_t e0 = ls_source(cell, 0), e1 = ls_source(cell, 1);
  if (!is_db_equation(e0) || !is_db_equation(e1)) return {};
  for (auto [c, t] : {std::pair{e1, e0}, std::pair{e0, e1}}) {
    const std::int32_t constant = constant_of(c);
    if (constant == 0 || terms_of(t) != 1 || constant_of(t) != 0) continue;
    const std::int32_t p = ls_dbeq_pterms(t)[0];
    if (p <= 1 || ls_record_type(p) != DBRT_PTERM || reads_itself(p, cell)) return {};
    return {p, constant == DB_VCC_ID};
  }
  return {};
}

class ZeroTerms {
 public:
  // 1 when the product term is 0 through one of its factors.
  bool is_zero(std::int32_t term) {
    const std::int32_t* f = ls_dbpt_factors(term);
    const std::vector<std::int32_t> factors(f, f + ls_dbpt(term)->count - 1);
    for (std::int32_t factor : factors) {
      TermValue v = value_of(DB_ABS(factor));
      if (v.term == 0 || v.term == term) continue;
      // The factor read is the term T itself (true) or its complement.
      const bool reads_term = (factor > 0) != v.complemented;
      if (reads_term ? holds_opposite(factors, v.term) : holds_all(factors, v.term)) return true;
    }
    return false;
  }

 private:
  std::unordered_map<std::int32_t, TermValue> values_;

  TermValue value_of(std::int32_t id) {
    if (id < DB_FIRST_ID || !db_is_valid_record(id)) return {};
    auto found = values_.find(id);
    if (found != values_.end()) return found->second;
    TermValue v;
    if (ls_record_type(id) == DBRT_PTERM)
      v = {id, false};  // read complemented: an expander
    else
      v = cell_value(id);
    values_.emplace(id, v);
    return v;
  }

  static bool holds(const std::vector<std::int32_t>& factors, std::int32_t f) {
    return std::find(factors.begin(), factors.end(), f) != factors.end();
  }
  static bool holds_all(const std::vector<std::int32_t>& factors, std::int32_t term) {
    for (const std::int32_t* f = ls_dbpt_factors(term); *f != 0; ++f)
      if (DB_ABS(*f) <= 1 || !holds(factors, *f)) return false;
    return true;
  }
  static bool holds_opposite(const std::vector<std::int32_t>& factors, std::int32_t term) {
    for (const std::int32_t* f = ls_dbpt_factors(term); *f != 0; ++f)
      if (DB_ABS(*f) > 1 && holds(factors, -*f)) return true;
    return false;
  }
};

// An equation whose every product term is 0 becomes the constant GND.  A
// sum keeps a term that is 0 beside others: dropped, the sum could lose
// the form of a parity that the cell's XOR and the partitioner build
// from it.  1 when it changed.
int drop_zero_sum(std::int32_t eq, ZeroTerms* zero) {
  if (ls_pterm_gnd_id == 0 || eq == ls_eq_vcc_id || eq == ls_eq_gnd_id || constant_of(eq) != 0) return 0;
  std::int32_t* terms = ls_dbeq_pterms(eq);
  const int n = terms_of(eq);
  if (n <= 0) return 0;
  for (int k = 0; k < n; ++k) {
    const std::int32_t p = terms[k];
    if (p <= 1 || ls_record_type(p) != DBRT_PTERM || !zero->is_zero(p)) return 0;
  }
  terms[0] = ls_pterm_gnd_id;
  terms[1] = 0;
  ls_dbeq(eq)->count = 2;
  return 1;
}

}  // namespace

int ls_zero_sums_to_gnd() {
  ZeroTerms zero;
  int changed = 0;
  for (std::int32_t eq = 0; (eq = db_find_next_record(eq, DBRT_DB_EQUATION)) != 0;)
    if (db_ptr(eq)->flags & LS_FLAG_COLLECTED) changed += drop_zero_sum(eq, &zero);
  return changed;
}

ls_expr* ls_gen_sop_expr(std::int32_t id) {
  int saved = ls_report_errors;
  ls_prim_id_being_calculated = 0;
  bool ok;
  if (DB_ABS(id) < DB_FIRST_ID) {
    ok = ls_push_1factor_arg(id) != 0;
  } else {
    int latch = 0, enable = 0;
    ls_eq->inverted = 0;
    set_soft_switches(0, 0, 0);
    if (ls_can_do_auto_soft_insert) ls_report_errors = 0;
    ok = expand_signal(id, &latch, &enable);
    ls_report_errors = saved;
    if (!ok && ls_can_do_auto_soft_insert) ok = expand_with_soft_buffers(id, saved, &latch, &enable);
    if (latch || enable) ls_msg(LS_I_TEXT, "Making latch/clk_ena from ls_gen_sop_expr()");
    if (ok) ls_minimize_top_stack(0);
  }
  if (!ok) {
    ls_msg(LS_F_CANT_SYNTHESIZE, ls_setup_name(ls_cur_id_2_report));
    return nullptr;
  }
  return ls_get_arg_stack(0);
}

ls_expr* ls_destroy_sop_expr(ls_expr* expr) {
  ls_free_expr(expr);
  if (ls_eq->arg_depth > 0 && expr == ls_get_arg_stack(0))
    ls_pop_arg();
  else
    ls_msg(LS_I_DESTROY_NOT_TOP);
  return expr;
}

// A walk with an explicit stack that visits the records in the order of the
// recursive definition: the terms of an equation and the factors of a term
// until one reaches a state, every source of a gate.  Besides the marks of
// the records that reach a state, the walk remembers the records that reach
// none, so that no record is walked twice.
int ls_mark_paths_to_states(std::int32_t id) {
  reaches_no_state.assign(static_cast<std::size_t>(db_get_last_record()), false);
  int answer = enter_path_record(DB_ABS(id));
  if (answer >= 0) return answer == 1 ? 1 : 0;
  std::vector<PathFrame> stack;
  stack.push_back(open_frame(DB_ABS(id)));
  for (;;) {
    PathFrame& f = stack.back();
    if (f.at < f.next.size() && (f.visit_all || f.result == 0)) {
      std::int32_t child = DB_ABS(f.next[f.at++]);
      int r = enter_path_record(child);
      if (r < 0)
        stack.push_back(open_frame(child));
      else if (r == 1)
        f.result = 1;
      else if (r == kOnPath)
        f.cut = true;
      continue;
    }
    bool cut = f.cut;
    int returned = leave_path_record(f.id, f.result, cut);
    stack.pop_back();
    if (stack.empty()) return returned;
    if (returned)
      stack.back().result = 1;
    else if (cut)
      stack.back().cut = true;
  }
}

ls_eq_rec* ls_synthesize_equation(ls_expr* e1, ls_expr* e2, std::int32_t id, int source) {
  ls_eq_rec* eq = ls_eq;
  ls_prim_id_being_calculated = ls_cur_id_2_report = id;
  ls_no_soft_bias = 0;
  eq->pt_limit = eq->pt_limit_fitted = LS_DEFAULT_PT_LIMIT;
  int depth = eq->arg_depth;
  bool ok = ls_push_arg(e1) != nullptr && ls_push_arg(e2) != nullptr;
  int type = ls_record_type(id);
  if (type != DBRT_DFFE && type != DBRT_TFFE && type != DBRT_MCELL && type != DBRT_SOFT) {
    ls_msg(LS_I_BAD_REGISTER_TYPE, type);
    ok = false;
  }
  bool toggle = type == DBRT_TFFE && source == 0;
  if (ok && toggle) ok = ls_do_xor_xnor(LS_TOK_XOR, 0) && ls_push_1factor_arg(id);
  if (ok) {
    eq->npt1 = ls_get_equ_type(id, source, 1) & 0xFF;
    eq->npt2 = ls_get_equ_type(id, source, 0) & 0xFF;
    // A cell with no product terms for its XOR's second input cannot take
    // the pair apart: its first input gets the pair's XOR, its second GND.
    if (eq->npt2 == 0) ok = ls_do_xor_xnor(LS_TOK_XOR, 0) != 0;
  }
  if (ok) {
    if (eq->npt2 == 0)
      ls_fit_expr(ls_get_arg_stack(0), nullptr, eq->inverted);
    else
      ls_fit_expr(ls_get_arg_stack(1), ls_get_arg_stack(0), eq->inverted);
    ok = eq->best_found != 0;
    if (ok && toggle) db_change_type(id, DBRT_DFFE);
  }
  while (eq->arg_depth > depth) ls_pop_arg();
  if (!ok) {
    ls_msg(LS_F_CANT_SYNTHESIZE, ls_setup_name(ls_cur_id_2_report));
    return nullptr;
  }
  return eq;
}

ls_eq_rec* ls_free_synthesized_equation(ls_eq_rec* eq) {
  eq->best_found = eq->fit_done = eq->best_nexp = eq->best_cost = 0;
  ls_clear_best_fit(0);
  ls_clear_cur_fit(0);
  return eq;
}
