// Entry points through which state-machine processing expands a signal into
// a minimised sum of products and fits a register equation, and the marking
// of the records through which a signal reads a state.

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

}  // namespace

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
