// Equation generation: the logic feeding one input (or the data pair) of a
// primitive becomes DB_EQUATION records.  An identical equation is shared;
// otherwise up to four attempts expand, evaluate and fit the logic, each
// with another treatment of SOFT buffers: dissolve the small ones, keep
// them, insert automatic buffers where the walk meets gates and product
// terms, insert them everywhere.  Each attempt is weighed against the fit
// the earlier ones left; the best fit is stored.

#include <algorithm>

#include "logsyn/ls_internal.h"

namespace {

void set_soft_strategy(int add, int add_all, int eliminate) {
  ls_add_auto_soft_buf = add;
  ls_add_all_possible_auto_softs = add_all;
  ls_eliminate_softs = eliminate;
}

bool fit_held() { return ls_eq->best_found != 0; }

const char* reported_name() { return ls_setup_name(ls_cur_id_2_report); }

// The arguments of one generation.
struct Request {
  std::int32_t prim;
  std::int32_t type1, source1, type2, source2;
  int latch = 0, enable = 0;
};

// Expands the request's logic and, when that worked, fits it; true when the
// expansion worked.
bool expand_and_fit(Request* q) {
  if (!ls_do_expand(q->prim, q->type1, q->source1, q->type2, q->source2, &q->latch, &q->enable)) return false;
  ls_do_fit();
  return true;
}

// Empties the expression stack and the current fit, keeping the best fit
// and the factor table it refers to.
void reset_evaluation() {
  ls_eq_rec* eq = ls_eq;
  while (eq->arg_depth > 0) ls_pop_arg();
  ls_free_expr(&eq->arg_stack[1]);
  ls_clear_cur_fit(0);
  eq->inverted = 0;
  eq->arg_depth = 0;
  eq->op_depth = 0;
}

bool shared(const Request& q, int k1, int k2) {
  std::int32_t e1 = ls_find_equation(q.type1, q.source1, q.source2, q.prim);
  if (e1 == 0) return false;
  ls_source(q.prim, k1) = e1;
  if (q.type2 != 0) {
    std::int32_t e2 = ls_find_equation(q.type2, q.source1, q.source2, q.prim);
    if (e2 == 0) ls_msg(LS_I_NO_SHARED_SECOND);
    ls_source(q.prim, k2) = e2;
  }
  return true;
}

// Attempt 1, dissolving SOFT buffers whose logic is small; *clean tells
// whether it fitted without dissolving any.
void attempt_removing_softs(Request* q, bool* clean) {
  ls_eliminate_softs = 1;
  ls_add_auto_soft_buf = ls_add_all_possible_auto_softs = 0;
  ls_softs_found = 0;
  ls_no_soft_bias = 0;
  ls_report_errors = 0;
  bool expanded = expand_and_fit(q);
  *clean = expanded && fit_held() && ls_softs_found == 0;
}

// Attempt 2, keeping SOFT buffers; the fit it finds must beat the held one
// by the soft bias.
void attempt_keeping_softs(Request* q) {
  ls_no_soft_bias = fit_held() ? std::min(ls_softs_found, ls_eq->best_nexp) * ls_bias_factor / 10 : 0;
  reset_evaluation();
  ls_eliminate_softs = 0;
  ls_softs_found = 0;
  ls_report_errors = ls_can_do_auto_soft_insert ? 0 : 1;
  if (!expand_and_fit(q) && !fit_held() && !ls_can_do_auto_soft_insert)
    ls_msg(LS_F_CANT_SYNTHESIZE, reported_name());
}

// Attempts 3 and 4, with automatic SOFT buffers; the buffers an attempt
// without a fit inserted are taken out again.
void attempt_with_auto_softs(Request* q, bool everywhere) {
  ls_free_equation();
  set_soft_strategy(1, everywhere ? 1 : 0, 1);
  ls_softs_found = 0;
  ls_report_errors = everywhere ? 1 : 0;
  ls_auto_soft_trial trial;
  expand_and_fit(q);
  if (fit_held()) trial.keep();
  else trial.drop();
}

void store_best_fit(const Request& q, int k1, int k2) {
  ls_eq_rec* eq = ls_eq;
  std::int32_t e1 = ls_eq_gnd_id, e2 = ls_eq_gnd_id;
  if (fit_held()) {
    const ls_best_fit_factors factors;
    e1 = ls_add_equation(&eq->best_expr1, &eq->best_exp1, (q.type1 & ~0xFF) | eq->best_npt1, q.source1, q.source2,
                         q.prim);
    if (q.type2 != 0)
      e2 = ls_add_equation(&eq->best_expr2, &eq->best_exp2, (q.type2 & ~0xFF) | eq->best_npt2, q.source1,
                           q.source2, q.prim);
  }
  ls_free_equation();
  ls_source(q.prim, k1) = e1;
  if (q.type2 != 0) ls_source(q.prim, k2) = e2;
}

// The data pair now holds the primitive's behaviour: registers become D
// registers, a latch built as feedback a macrocell, a built-in clock enable
// leaves the ENA input always on.
void settle_primitive(const Request& q) {
  int type = ls_record_type(q.prim);
  if (type == DBRT_JKFFE || type == DBRT_SRFFE || type == DBRT_TFFE) db_change_type(q.prim, DBRT_DFFE);
  if (q.latch) db_change_type(q.prim, DBRT_MCELL);
  if (q.enable) ls_source(q.prim, 5) = ls_eq_vcc_id;
}

}  // namespace

int ls_do_fit() {
  ls_fit_expr(ls_get_arg_stack(0), nullptr, ls_eq->inverted);
  if (!ls_eliminate_softs && !fit_held()) ls_msg(LS_F_CANT_SYNTHESIZE, reported_name());
  return fit_held() ? 0 : 1;
}

void ls_gen_equations(std::int32_t primitive, int k1, std::int32_t type1, std::int32_t source1, int k2,
                      std::int32_t type2, std::int32_t source2) {
  Request q{DB_ABS(primitive), type1, source1, type2, source2};
  ls_prim_id_being_calculated = q.prim;
  if (shared(q, k1, k2)) return;
  ls_source(q.prim, k1) = ls_eq_gnd_id;
  if (type2 != 0) ls_source(q.prim, k2) = ls_eq_gnd_id;
  if (q.prim > DB_FIRST_ID && ls_get_min_option(q.prim, 0) != 0) db_ptr(q.prim)->flags |= LS_FLAG_NO_MINIMIZE;
  bool ordinary_pair = k1 == 0 && !(type2 & (LS_EQ_JK_SR | LS_EQ_T));
  bool fed_by_soft = ordinary_pair && ls_record_type(source1) == DBRT_SOFT;
  bool clean = false;
  if (fed_by_soft)
    ls_eliminate_softs = 0;
  else
    attempt_removing_softs(&q, &clean);
  if (!clean) attempt_keeping_softs(&q);
  if (!fit_held() && ls_can_do_auto_soft_insert) {
    attempt_with_auto_softs(&q, false);
    if (!fit_held()) {
      attempt_with_auto_softs(&q, true);
      if (!fit_held()) ls_msg(LS_F_CANT_SYNTHESIZE, reported_name());
    }
    ls_add_auto_soft_buf = ls_add_all_possible_auto_softs = 0;
  }
  store_best_fit(q, k1, k2);
  if (k1 == 0) settle_primitive(q);
}
