// Database equations: sums of products stored as DB_EQUATION records whose
// product terms are PTERM records shared by the whole design; the equation
// type word that gives the product-term budget of each primitive input; the
// synthesis options per record; and the bookkeeping of the best fit.

#include <cstdlib>

#include "genlib/ge_cfg.h"
#include "genlib/ge_debug.h"
#include "logsyn/ls_internal.h"

// Turns expressions into DB_EQUATION and PTERM records, and judges candidate fits of the equation
// being worked on. Equation building runs from ls_make_db_equation or ls_add_equation into
// ls_create_equation for the record, then ls_add_pterm for its terms, which calls itself for
// expanders. ls_get_equ_type returns a budget and also sets the three variables below.
// ls_keep_best_fit reads the two masks later, so the type must be asked for the same primitive
// before its candidates are judged. The fits themselves live in ls_eq, where a candidate moves
// from the cur fields to the best fields.
int ls_eq_pterm_mask1 = 1, ls_eq_pterm_mask2 = 1, ls_eq_pterm_default2 = 0;

namespace {

// Inserts id into the list of n ids keeping magnitudes ascending; an id equal
// in magnitude to a listed one goes before it.
void insert_by_magnitude(std::int32_t* list, int n, std::int32_t id) {
  // The list needs room for n + 1 ids. Inserting 5 into {3, -5, 9} shifts 9 and -5 up and gives
  // {3, 5, -5, 9}.
  int k = n;
  while (k > 0 && DB_ABS(list[k - 1]) >= DB_ABS(id)) {
    list[k] = list[k - 1];
    --k;
  }
  list[k] = id;
}

// The database id a factor of term stands for (an expander's own PTERM is
// stored first).
std::int32_t factor_to_id(int f, const ls_expr* expanders) {
  // Factor numbers below ls_eq->nfactors are signals; the rest name expanders. An expander's term
  // goes through ls_add_pterm, which comes back here for its factors, so nested expanders are
  // stored innermost first.
  if (DB_ABS(f) < ls_eq->nfactors) return ls_pt_2_db(f);
  if (expanders == nullptr) {
    ls_msg(LS_I_NO_EXPANDERS);
    return 0;
  }
  ls_pterm* x = ls_get_expander(f, expanders);
  std::int32_t id = x != nullptr ? ls_add_pterm(x, expanders) : 0;
  // Counted once per reference, also when ls_add_pterm handed back a term that already existed.
  if (id != 0) ++ls_dbpt(id)->dest_as_exp;
  return f < 0 ? -id : id;
}

// The source at index 2 of a TRI has its own slot, 10, so its budget and masks differ from those
// of source 2 on other types.
int slot_of_source(std::int32_t id, int source) {
  return ls_record_type(id) == DBRT_TRI && source == 2 ? 10 : source;
}

bool is_register_type(int type) {
  return type == DBRT_DFFE || type == DBRT_TFFE || type == DBRT_JKFFE || type == DBRT_SRFFE;
}

// Product terms of the first budget that the other inputs of record id take.
int terms_taken_by_other_inputs(std::int32_t id) {
  // An input costs one term when its equation does not match its slot's mask, that is, when it
  // cannot use the dedicated forms the mask lists. Sources that are not yet DB_EQUATION records
  // are not counted.
  std::uint32_t flags = static_cast<std::uint32_t>(ls_ddf.hdr.flags);
  int type = ls_record_type(id);
  int count = 0;
  bool clock_counted = false;
  for (int k = ls_max_sources(type) - 1; k >= 2; --k) {
    int t = slot_of_source(id, k);
    if (t == 10 && !(flags & 0x400)) continue;
    int m = ls_slot_value(t, 5);
    // With this record flag, slots 3 and 4 may not use a global signal, as 0x20 and 0x40 are the
    // global bits of the mask. If nothing else is left in the mask, the input is skipped rather
    // than counted.
    if ((db_ptr(id)->flags & 0x20000000u) && (t == 3 || t == 4)) m &= ~0x60;
    if (m == 0) continue;
    std::int32_t src = DB_ABS(ls_source(id, k));
    if (src < DB_FIRST_ID || ls_record_type(src) != DBRT_DB_EQUATION) continue;
    bool clock = t == 2 || t == 5;
    // Under flag 0x1000, slots 2 and 5 together take at most one term. A clock that matched its
    // mask does not use up that one count.
    if ((flags & 0x1000) && clock && clock_counted) continue;
    if (!ls_does_eq_match_mask(src, m, id)) {
      ++count;
      if (clock) clock_counted = true;
    }
  }
  if ((flags & 0x400) && (db_ptr(id)->flags & 0x1000000u)) ++count;
  return count;
}

int pterm_factor_count(const ls_expr* e) { return e->first != nullptr ? e->first->count : 0; }

// The cost word of a candidate fit with nexp distinct expanders.
int fit_cost(const ls_expr* e1, const ls_expr* e2, int nexp, int b1) {
  // The cost is packed so that a plain integer comparison ranks fits: expanders in the top byte,
  // then extra allocation groups, then the smaller side's terms, then the larger side's. One
  // expander with 3 and 2 terms, the smaller side's first term having two factors, gives
  // 0x01000203.
  const ls_expr* larger = e1;
  const ls_expr* smaller = e2;
  if (e2->count > e1->count || (e2->count == e1->count && pterm_factor_count(e2) > pterm_factor_count(e1))) {
    larger = e2;
    smaller = e1;
  }
  unsigned cost = (static_cast<unsigned>(nexp) & 0xFF) << 24 | (static_cast<unsigned>(larger->count) & 0xFF);
  // A smaller side whose first term has at most one factor adds nothing to the cost.
  if (pterm_factor_count(smaller) > 1) cost |= (static_cast<unsigned>(smaller->count) & 0xFF) << 8;
  int d = ls_slot_value(0, 0);
  if (ls_ddf.hdr.PTAllocNum > 0 && d > 0 && b1 > d) {
    // The part of b1 that does not fill a group of d is charged as padding. With d = 5 and b1 =
    // 12, r becomes 3; 7 terms then give (7 + 3 + 4) / 5 - 1 = 1 extra group, while 2 terms give
    // 0.
    int r = b1 % d;
    if (r != 0) r = d - r;
    int extra = (larger->count + r + d - 1) / d - 1;
    cost |= (static_cast<unsigned>(extra) & 0xFF) << 16;
  }
  return static_cast<int>(cost);
}

// The number of distinct expanders of the two lists of the candidate.
int distinct_expanders(const ls_expr* x1, const ls_expr* x2) {
  int sum = x1->count + x2->count;
  ls_expr* scratch = ls_push_arg(nullptr);
  // The plain sum is the upper bound, so if the scratch list cannot be built the fit is at worst
  // rated too expensive.
  int n = sum;
  if (scratch != nullptr && ls_dup_expr(scratch, x1)) {
    bool all = true;
    for (const ls_pterm* t = x2->first; t != nullptr && all; t = t->next) all = ls_add_expander(scratch, t) != 0;
    if (all) n = scratch->count;
  }
  if (scratch != nullptr) ls_free_expr(scratch);
  ls_pop_arg();
  return n;
}

void move_candidate_to_best() {
  ls_eq_rec* eq = ls_eq;
  ls_free_expr(&eq->best_exp1);
  ls_free_expr(&eq->best_exp2);
  ls_free_expr(&eq->best_expr1);
  ls_free_expr(&eq->best_expr2);
  ls_move_expr(&eq->best_exp1, &eq->cur_exp1);
  ls_move_expr(&eq->best_exp2, &eq->cur_exp2);
  ls_move_expr(&eq->best_expr1, &eq->cur_expr1);
  ls_move_expr(&eq->best_expr2, &eq->cur_expr2);
  // Factor numbers from nfactors upwards mean expanders, so the stored expressions can be read
  // correctly only with the nfactors they were built under.
  eq->best_nfactors = eq->nfactors;
}

}  // namespace

// --- Database records -----------------------------------------------------------------------------

std::int32_t ls_add_pterm(const ls_pterm* t, const ls_expr* expanders) {
  if (t == nullptr) return 0;
  // The extra element holds the terminating 0, which the record's count includes: a stored count
  // of 2 means a single factor, whereas ls_pterm counts factors alone.
  std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_pterm) + sizeof(std::int32_t) * (t->count + 1));
  std::int32_t id = db_malloc_record(DBRT_PTERM, size);
  if (id == 0) return 0;
  int stored = 0;
  for (int k = 0; k < t->count; ++k) {
    std::int32_t f = factor_to_id(t->factors()[k], expanders);
    insert_by_magnitude(ls_dbpt_factors(id), stored++, f);
  }
  if (stored != t->count) ls_msg(LS_I_FACTOR_COUNT, stored, t->count);
  ls_dbpt_factors(id)[stored] = 0;
  ls_dbpt(id)->count = stored + 1;
  // The search needs the finished, sorted record, so the term is built first and freed again if an
  // equal one exists. The id returned may therefore be shared with other equations, and changing
  // its factors would change them too.
  if (std::int32_t old = ls_find_identical_pterm(id)) {
    db_free_record(id);
    return old;
  }
  ls_add_pterm_to_hash_table(id);
  return id;
}

std::int32_t ls_create_equation(int n, std::int32_t type, std::int32_t s1, std::int32_t s2, std::int32_t out) {
  // Room is kept for the full budget in the low byte of type, even if fewer terms exist now. With
  // 3 terms and a budget of 5 there are 5 slots plus one more element; with 7 terms there are 8
  // plus one.
  int slots = n + 1 > (type & 0xFF) ? n + 1 : (type & 0xFF);
  std::uint32_t size = static_cast<std::uint32_t>(sizeof(db_db_equation) + sizeof(std::int32_t) * (slots + 1));
  std::int32_t id = db_malloc_record(DBRT_DB_EQUATION, size);
  if (id == 0) return 0;
  std::int32_t r1 = ls_check_source(s1);
  std::int32_t r2 = ls_check_source(s2);
  db_db_equation* e = ls_dbeq(id);
  e->eq_type = type;
  e->src1 = r1;
  e->src2 = r2;
  e->output = out;
  e->count = n + 1;
  // Private equations stay out of the hash table and the index. The others are entered before
  // their terms are written, so the caller has to fill in the terms and the closing 0 before
  // anything reads them.
  if (!(type & LS_EQ_PRIVATE) && ls_eq_table != nullptr) {
    std::int32_t& head = ls_eq_table[ls_eq_hash(type, s1, s2)];
    e->hash_link = head;
    head = id;
    ls_index_equation(id);
  }
  return id;
}

std::int32_t ls_add_equation(const ls_expr* expr, const ls_expr* expanders, std::int32_t type, std::int32_t s1,
                             std::int32_t s2, std::int32_t out) {
  std::int32_t id = ls_create_equation(expr->count, type, s1, s2, out);
  if (id == 0) return 0;
  int stored = 0;
  for (const ls_pterm* t = expr->first; t != nullptr; t = t->next) {
    std::int32_t p = ls_add_pterm(t, expanders);
    ls_dbeq_pterms(id)[stored++] = p;
  }
  if (stored != expr->count) ls_msg(LS_I_TERM_COUNT, stored, expr->count);
  ls_dbeq_pterms(id)[stored] = 0;
  return id;
}

// The equation is private and has id as both its source and its output, so it is never entered in
// the equation table. ls_cur_id_2_report is left set to id.
std::int32_t ls_make_db_equation(const ls_expr* expr, const ls_expr* expanders, std::int32_t id) {
  ls_cur_id_2_report = id;
  return ls_add_equation(expr, expanders, LS_EQ_PRIVATE, id, 0, id);
}

std::int32_t ls_check_source(std::int32_t id) {
  // -1 passes through with its sign; other ids lose theirs, and equations and terms are replaced
  // by the source behind them.
  if (id == -1) return -1;
  std::int32_t m = DB_ABS(id);
  if (m < DB_FIRST_ID) return m;
  switch (ls_record_type(m)) {
    case DBRT_DB_EQUATION: return ls_dbeq(m)->src1;
    case DBRT_PTERM: return ls_get_pterm_source(m);
    default: return m;
  }
}

std::int32_t ls_delete_pterm(std::int32_t id) { return id; }

int ls_max_sources(int type) {
  // The two pin types have a fixed count of 2. An out-of-range type gives 0, so loops over the
  // sources do nothing.
  if (type == DBRT_OUTPUT || type == DBRT_BIDIR) return 2;
  return type > 0 && type < DB_NUMBER_OF_TYPES ? db_record_info_array[type].inputs : 0;
}

std::int32_t ls_get_simple_source(std::int32_t id, int* global_out) {
  // Follows buffers, wires, globals and inverters back to an input pin and returns its id,
  // negative if the path inverts; other logic gives 0. A NOT fed by input 40 returns -40, and one
  // fed by -40 returns 40. *global_out is set to 1 but never cleared here, so the caller must zero
  // it first.
  std::int32_t cur = DB_ABS(id);
  int polarity = id < 0 ? -1 : 1;
  bool after_input = false;
  // The bound ends the walk on a loop of buffers, which then returns 0.
  for (int step = 0; step < 1000; ++step) {
    if (cur < DB_FIRST_ID || !db_is_valid_record(cur) || after_input) return polarity * cur;
    int type = ls_record_type(cur);
    if (type == DBRT_INPUT) return polarity * cur;
    if (type != DBRT_SOFT && type != DBRT_WIRE && type != DBRT_GLOBAL && type != DBRT_NOT) return 0;
    if (type == DBRT_NOT) polarity = -polarity;
    if (type == DBRT_GLOBAL) *global_out = 1;
    std::int32_t s = ls_source(cur, 0);
    // Once the input has been calculated its source is an equation, so the walk asks for the
    // primitive's own source instead.
    if (ls_record_type(s) == DBRT_DB_EQUATION) s = ls_primitive().get_source(cur);
    if (s < 0) polarity = -polarity;
    cur = DB_ABS(s);
  }
  return 0;
}

// --- Masks -----------------------------------------------------------------------------------------

int ls_does_factor_match_mask(std::int32_t f, int m, std::int32_t own) {
  // Mask bits: 0x2 constant 1, 0x4 its inverse, 0x8 the record's own signal, 0x10 that signal
  // inverted, 0x20 a global, 0x40 an inverted global. Bit 0x1, which accepts anything, is handled
  // by the callers. A global's polarity includes the sign of f and inversions on the way to its
  // source.
  if (m == 0) return 0;
  if (f == 1) return (m & 0x2) ? 1 : 0;
  if (f == -1) return (m & 0x4) ? 1 : 0;
  if (f == own) return (m & 0x8) ? 1 : 0;
  if (f == -own) return (m & 0x10) ? 1 : 0;
  if (DB_ABS(f) > DB_FIRST_ID && ls_record_type(f) == DBRT_GLOBAL && (m & 0x60)) {
    int global = 0;
    std::int32_t s = ls_get_simple_source(f, &global);
    if (s < 0) return (m & 0x40) ? 1 : 0;
    if (s > 0) return (m & 0x20) ? 1 : 0;
  }
  return 0;
}

int ls_does_expr_match_mask(const ls_expr* e, int m, std::int32_t own) {
  // Without bit 0x1 only a single term with a single factor can match; an empty expression fails
  // before first is read.
  if (m & 0x1) return 1;
  if (e->count != 1 || e->first->count != 1) return 0;
  return ls_does_factor_match_mask(ls_pt_2_db(e->first->factors()[0]), m, own);
}

int ls_does_eq_match_mask(std::int32_t id, int m, std::int32_t own) {
  if (m & 0x1) return 1;
  // Both counts include the closing 0, so 2 means one term here and one factor below.
  if (ls_record_type(id) != DBRT_DB_EQUATION || ls_dbeq(id)->count != 2) return 0;
  std::int32_t p = ls_dbeq_pterms(id)[0];
  if (ls_record_type(p) != DBRT_PTERM || ls_dbpt(p)->count != 2) return 0;
  return ls_does_factor_match_mask(ls_dbpt_factors(p)[0], m, own);
}

// --- Options ----------------------------------------------------------------------------------------

int ls_do_pterm_alloc(std::int32_t id) { return db_get_synthesis_option(id, 16, 0) == 0 ? 1 : 0; }

int ls_get_min_option(std::int32_t id, int own_only) {
  if (id < DB_FIRST_ID) return 0;
  // The flag, which ls_avoid_static_hazard can set, overrides the option.
  if (db_is_valid_record(id) && (db_ptr(id)->flags & LS_FLAG_NO_MINIMIZE)) return 3;
  return db_get_synthesis_option(id, 12, own_only);
}

int ls_avoid_static_hazard(std::int32_t id) {
  int result;
  // The project setting wins over the family default; text that is not a number counts as 0. The
  // call can also mark the record LS_FLAG_NO_MINIMIZE, which changes later answers of
  // ls_get_min_option and, for non-registers, ls_do_xor_synthesis.
  if (const char* v = ge_get_prj_cfg("AVOID_STATIC_HAZARD")) {
    result = std::atoi(v);
  } else {
    int family = ls_compile_family();
    result = family == 2 || family == 10 || family == 11 || family == 15 ? 1 : 0;
  }
  if (result != 0 && db_get_synthesis_option(id, 12, 1) == 2) db_ptr(id)->flags |= LS_FLAG_NO_MINIMIZE;
  return result;
}

int ls_do_xor_synthesis(std::int32_t id) {
  // Registers are decided first, so neither the flag nor the option turns this off for them.
  if (is_register_type(ls_record_type(id))) return 1;
  if (db_is_valid_record(id) && (db_ptr(id)->flags & LS_FLAG_NO_MINIMIZE)) return 0;
  return db_get_synthesis_option(id, 30, 0) == 1 ? 0 : 1;
}

// --- Equation types ---------------------------------------------------------------------------------

std::int32_t ls_get_equ_type(std::int32_t id, int source, int which) {
  // Returns the type word of the first expression when which is nonzero, otherwise of the second;
  // the low bits carry the budget. Both calls set the same masks. Inputs from 2 up have no second
  // expression, and their masks of 1 accept anything.
  std::uint32_t flags = static_cast<std::uint32_t>(ls_ddf.hdr.flags);
  if (source >= 2) {
    int t = slot_of_source(id, source);
    int budget = ls_slot_value(t, 0);
    ls_eq_pterm_mask1 = ls_eq_pterm_mask2 = 1;
    ls_eq_pterm_default2 = 0;
    return which ? budget + (budget != 1 ? LS_EQ_PRIVATE : 0) : 0;
  }
  int b1 = ls_slot_value(0, 0), b2 = ls_slot_value(1, 0);
  if (ls_do_pterm_alloc(id) && ls_pterm_alloc_limit != 0) b1 = ls_pterm_alloc_limit;
  ls_eq_pterm_mask1 = ls_slot_value(0, 4);
  ls_eq_pterm_mask2 = ls_slot_value(1, 4);
  ls_eq_pterm_default2 = ls_slot_value(1, 5);
  if ((flags & 0x200) && (!(flags & 0x80000) || ls_primitive().assign_periph_attrib(id) != 0)) {
    b1 -= terms_taken_by_other_inputs(id);
    // When the other inputs use up the first budget, the second's terms are added to it and the
    // second expression is held to the simple forms in ls_eq_pterm_default2. With b1 = 1, b2 = 2
    // and one term taken, b1 falls to 0 and becomes 2.
    if (b1 <= 0 && ls_eq_pterm_default2 != 0) {
      b1 += b2;
      ls_eq_pterm_mask2 = ls_eq_pterm_default2;
    }
    if (b1 <= 0) ls_msg(LS_I_TERM_COUNT, b1, 1);
  }
  std::int32_t first, second;
  switch (ls_record_type(id)) {
    case DBRT_JKFFE: case DBRT_SRFFE: first = 0x5C00 + b1; second = 0x5A00 + b2; break;
    case DBRT_TFFE: first = 0x9C00 + b1; second = 0x9A00 + b2; break;
    case DBRT_EXP: first = 1; second = 0; break;
    case DBRT_DFFE: first = 0x0C00 + b1; second = 0x0A00 + b2; break;
    default:
      first = 0x0C00 + b1;
      second = 0x0A00 + b2;
      // Drops the two own-signal bits, so for types not listed above the record's own output no
      // longer qualifies as a simple second expression.
      if (flags & 0x10000) ls_eq_pterm_mask2 &= ~0x18;
      break;
  }
  if (flags & 0x200) {
    first |= LS_EQ_PRIVATE;
    second |= LS_EQ_PRIVATE;
  }
  return which ? first : second;
}

// --- Fits --------------------------------------------------------------------------------------------

int ls_clear_cur_fit(int arg) {
  if (ls_eq == nullptr) return arg;
  ls_free_expr(&ls_eq->cur_expr1);
  ls_free_expr(&ls_eq->cur_expr2);
  ls_free_expr(&ls_eq->cur_exp1);
  ls_free_expr(&ls_eq->cur_exp2);
  return arg;
}

int ls_clear_best_fit(int arg) {
  if (ls_eq == nullptr) return arg;
  // best_npt1, best_npt2 and best_nfactors keep old values, so they mean something only while
  // best_found is set.
  ls_eq->best_found = ls_eq->fit_done = ls_eq->best_nexp = ls_eq->best_cost = 0;
  ls_free_expr(&ls_eq->best_expr1);
  ls_free_expr(&ls_eq->best_expr2);
  ls_free_expr(&ls_eq->best_exp1);
  ls_free_expr(&ls_eq->best_exp2);
  return arg;
}

int ls_keep_best_fit(int b1, int b2) {
  // Returns 1 only when the search can stop; 0 also covers a candidate that was just stored as the
  // best.
  ls_eq_rec* eq = ls_eq;
  std::int32_t prim = ls_prim_id_being_calculated;
  if (!ls_does_expr_match_mask(&eq->cur_expr1, ls_eq_pterm_mask1, prim) ||
      !ls_does_expr_match_mask(&eq->cur_expr2, ls_eq_pterm_mask2, prim)) {
    ge_debug_output("ls_keep_best(%d,%d) for %ld: masks %x %x did not match\n", b1, b2, static_cast<long>(prim),
                    static_cast<unsigned>(ls_eq_pterm_mask1), static_cast<unsigned>(ls_eq_pterm_mask2));
    return 0;
  }
  int x1 = eq->cur_exp1.count, x2 = eq->cur_exp2.count;
  // The longer list is a lower bound on the distinct expanders. The lists are merged only if that
  // bound could still compete: with lists of 2 and 3, a best of 2 and no bias, the candidate is
  // rejected at 3 without merging.
  int nexp = x1 > x2 ? x1 : x2;
  int ref_nexp = eq->best_found ? eq->best_nexp : 64;
  // With no fit yet, the reference stands for 64 expanders and the worst lower bytes, so a first
  // candidate within that limit wins.
  int ref_cost = eq->best_found ? eq->best_cost : (64 << 24) + 0xFFFFFF;
  if (ref_nexp >= nexp + ls_no_soft_bias && nexp != x1 + x2) nexp = distinct_expanders(&eq->cur_exp1, &eq->cur_exp2);
  if (ref_nexp < nexp + ls_no_soft_bias) {
    ls_clear_cur_fit(0);
  } else {
    int cost = fit_cost(&eq->cur_expr1, &eq->cur_expr2, nexp, b1);
    if (cost < ref_cost) {
      // The bias handicaps candidates only until one is accepted; after that, expander counts are
      // compared directly.
      ls_no_soft_bias = 0;
      move_candidate_to_best();
      eq->best_found = 1;
      eq->best_nexp = nexp;
      eq->best_cost = cost;
      eq->best_npt1 = b1;
      eq->best_npt2 = b2;
      ls_clear_cur_fit(0);
      eq->pt_limit = eq->pt_limit_fitted;
    }
  }
  // A cost of at most 1 means no expanders, no extra group, at most one term on the larger side
  // and nothing charged for the smaller, so further candidates are not worth trying.
  if (eq->best_found && eq->best_cost <= 1) {
    eq->fit_done = 1;
    return 1;
  }
  return 0;
}
