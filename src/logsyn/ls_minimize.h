// Logic synthesis: the two-level minimiser, database equations and fits,
// source-equation expansion, expression stacks and expander fitting.
// (One part of logsyn/ls.h, which includes them all.)
#pragma once

#include "logsyn/ls_run.h"

// --- Two-level minimiser (ls_min.cpp) -------------------------------------------------------

inline constexpr std::int32_t ls_min_initval = INT32_MIN;  // the empty marker
inline constexpr int LS_MIZER_WORDS = 14277;
inline constexpr int LS_MIN_AREA = 7000;        // words of the cube area
inline constexpr int LS_MIN_SECOND = 7000;      // first word of the second area
inline constexpr int LS_MIN_HEAD = 14000;
inline constexpr int LS_MIN_END = 14001;
inline constexpr int LS_MIN_TAIL = 14002;
inline constexpr int LS_MIN_MARKS = 14003;      // mark of variable v at LS_MIN_MARKS + v
inline constexpr int LS_MIN_VARIABLES = 274;
inline constexpr int LS_MIN_FLAG_REMOVED = 1, LS_MIN_FLAG_HOLDS = -1, LS_MIN_FLAG_HOLDS_NOT = -2,
                     LS_MIN_FLAG_TEST = -16;
extern int MinRetCode;
extern bool ls_min_signatures;  // cube signatures screen containment and consensus (same results)
extern bool ls_min_cube_index;  // containment scans a packed copy of the list while signatures are live (same results)
extern bool ls_min_prune_live;  // irredundant cover: later pruning passes walk the cubes still unflagged (same results)
extern bool ls_min_memo;        // a run's reductions are kept and reused for a list met again (same results)

// Clears the workspace: every variable mark and every word of the cube area
// the empty marker (the state a loader starts from).
void ls_min_clear_workspace();
int ls_minimize_top_stack(int arg);
// Reduces the loaded list to its irredundant prime cover and compacts it
// (gencon, xnr2, ptvsclen), taking the result kept for an identical loaded
// list earlier in the run where there is one.
void ls_min_reduce_list();
// Forgets the kept reductions; every run starts and ends with this.
void ls_min_forget_reductions();
std::size_t ls_min_reductions_kept();    // reductions made and kept since the last forget
std::size_t ls_min_reductions_reused();  // reductions taken from those kept
int minexp(const ls_expr* expr, ls_expr* result);  // 0 success, 1 failure
int minexp_reduce(ls_expr* result);
int codify(const ls_expr* expr);
// A loader brackets its stores with these (ls_min_loaded after each cube is
// stored at its index), so that newabs screens the load with signatures.
void ls_min_begin_load();
void ls_min_loaded(int at);
void ls_min_end_load();
int ls_bldpterm(const std::int32_t* literals, std::int32_t* cube, int n);
int ls_nsrtvect(const std::int32_t* cube, int size, std::int32_t link);
int ls_updtptvs(const std::int32_t* cube);
int newabs(const std::int32_t* cube, int threshold);
int ptvsclen(int arg);
int gencon(int arg);
void deg_unate(std::int32_t* weights, int nv);
int next_sym(std::int32_t* weights);
int is_elt(int literal, const std::int32_t* workspace, int c);
int starprod(int c, int d, int x);
int xnr2(int arg);
int select_tpi(int* current, std::int32_t* assignment, std::int32_t* area, int head, int end, int nv,
               int* n_out);
int nxt_tp(std::int32_t* area, int head, int current, int end);
int prune_and_shrink(std::int32_t* assignment, std::int32_t* area, int head, int end, int nv, int* count,
                     int mark);
void unateness_check(signed char* polarity, int from, int to, const std::int32_t* area);

// --- Database equations, equation types and fits (ls_dbeq.cpp) ------------------------------

extern int ls_eq_pterm_mask1, ls_eq_pterm_mask2, ls_eq_pterm_default2;

// Equation type word bits.
inline constexpr std::int32_t LS_EQ_SECOND = 0x0200, LS_EQ_FIRST = 0x0400, LS_EQ_PAIR = 0x0800,
                              LS_EQ_PRIVATE = 0x1000, LS_EQ_JK_SR = 0x4000, LS_EQ_T = 0x8000;
// Record flags used by logic synthesis.
inline constexpr std::uint32_t LS_FLAG_ON_PATH = 0x1, LS_FLAG_COLLECTED = 0x2, LS_FLAG_REDUCED = 0x4,
                               LS_FLAG_REDUCES_TO_GND = 0x8, LS_FLAG_REDUCES_TO_VCC = 0x10,
                               LS_FLAG_REWRITTEN = 0x100, LS_FLAG_CALCULATED = 0x20,
                               LS_FLAG_BIDIR_SIGNAL = 0x40, LS_FLAG_EXPANDER_PTERM = 0x200,
                               LS_FLAG_SYNTHESIZED = 0x800, LS_FLAG_FEEDS_TRI = 0x1000000,
                               LS_FLAG_GLOBAL_SEEN = 0x2000000, LS_FLAG_PASS_VISITED = 0x4000000,
                               LS_FLAG_NO_MINIMIZE = 0x8000000, LS_FLAG_READS_STATE = 0x10000000,
                               LS_FLAG_PUSHBACK = 0x20000000;

std::int32_t ls_add_pterm(const ls_pterm* term, const ls_expr* expanders);
std::int32_t ls_create_equation(int npterms, std::int32_t type, std::int32_t src1, std::int32_t src2,
                                std::int32_t output);
std::int32_t ls_add_equation(const ls_expr* expr, const ls_expr* expanders, std::int32_t type,
                             std::int32_t src1, std::int32_t src2, std::int32_t output);
std::int32_t ls_make_db_equation(const ls_expr* expr, const ls_expr* expanders, std::int32_t id);
std::int32_t ls_check_source(std::int32_t id);
std::int32_t ls_delete_pterm(std::int32_t id);
int ls_max_sources(int type);
std::int32_t ls_get_simple_source(std::int32_t id, int* global_out);
int ls_does_factor_match_mask(std::int32_t id, int mask, std::int32_t own);
int ls_does_expr_match_mask(const ls_expr* expr, int mask, std::int32_t own);
int ls_does_eq_match_mask(std::int32_t id, int mask, std::int32_t own);
int ls_do_pterm_alloc(std::int32_t id);
int ls_get_min_option(std::int32_t id, int own_only);
int ls_avoid_static_hazard(std::int32_t id);
int ls_do_xor_synthesis(std::int32_t id);
std::int32_t ls_get_equ_type(std::int32_t id, int source, int which);
int ls_keep_best_fit(int budget1, int budget2);
int ls_clear_cur_fit(int arg);
int ls_clear_best_fit(int arg);
// While it lives, the factor table of the working equation reads as it did
// when the best fit was kept, so that the fit's expander factors (numbered
// from the table's end) name its expanders when it is stored, though later
// attempts entered more factors.
class ls_best_fit_factors {
 public:
  ls_best_fit_factors() : saved_(ls_eq->nfactors) {
    if (ls_eq->best_found) ls_eq->nfactors = ls_eq->best_nfactors;
  }
  ~ls_best_fit_factors() { ls_eq->nfactors = saved_; }
  ls_best_fit_factors(const ls_best_fit_factors&) = delete;
  ls_best_fit_factors& operator=(const ls_best_fit_factors&) = delete;

 private:
  std::int32_t saved_;
};

// --- Entry points for state-machine processing (ls_sop.cpp) ---------------------------------

extern int ls_add_auto_soft_buf, ls_add_all_possible_auto_softs;

ls_expr* ls_gen_sop_expr(std::int32_t id);
ls_expr* ls_destroy_sop_expr(ls_expr* expr);
int ls_mark_paths_to_states(std::int32_t id);
ls_eq_rec* ls_synthesize_equation(ls_expr* expr1, ls_expr* expr2, std::int32_t id, int source);
ls_eq_rec* ls_free_synthesized_equation(ls_eq_rec* eq);
// The equations the last pass collected whose every product term is 0
// through a cell of one product term or an expander it reads beside that
// term's literals become GND; the number of equations changed.
int ls_zero_sums_to_gnd();

// --- Source-equation expansion (ls_expand.cpp) ------------------------------------------------

extern std::int32_t* ls_exp_equ_arg_stack;  // word 0 the depth, entries 1 to 255

int ls_expand_all_src_equations();
int ls_expand_one_src_equation(std::int32_t equation, std::int32_t* tokens);
int ls_exp_src_equ_push_arg(std::int32_t operand);
std::int32_t ls_exp_src_equ_pop_arg();
int ls_exp_src_equ_do_op(int op, std::int32_t equation);
int ls_is_operand(std::int32_t token);

// --- Expression stacks, factor table and hash tables (ls_stack.cpp) ---------------------------

extern msg_id ls_net_err_msg;
extern std::int32_t ls_net_err_dbid;

ls_expr* ls_push_arg(ls_expr* expr);
ls_expr* ls_alloc_arg_stack(int n);
ls_expr* ls_get_arg_stack(int k);
ls_expr* ls_pop_arg();
int ls_push_1factor_arg(std::int32_t id);
void ls_push_operator(int op);
void ls_pop_operator();
int ls_db_2_pt(std::int32_t id);
std::int32_t ls_pt_2_db(int index);
int ls_add_dbid_2_equ(std::int32_t token, std::int32_t* list, int* position, int limit);
ls_pterm* ls_get_expander(int index, const ls_expr* expanders);
std::uint32_t ls_eq_hash(std::int32_t eq_type, std::int32_t src1, std::int32_t src2);
std::int32_t ls_find_equation(std::int32_t eq_type, std::int32_t src1, std::int32_t src2, std::int32_t output);
std::uint32_t ls_pterm_hash(std::int32_t pterm);
void ls_add_pterm_to_hash_table(std::int32_t pterm);
void ls_move_pterm_in_hash_table(std::int32_t pterm, std::uint32_t old_bucket);
int ls_factor_compare(const void* a, const void* b);
void ls_sort_factor(std::int32_t pterm);
void ls_eliminate_exp_primitives();
std::int32_t ls_find_prim_4_pterm(std::int32_t id);

// --- Fitting equations to a macrocell (ls_fit.cpp) ----------------------------------------------

enum ls_fit_mode { LS_FIT_EXPR = 1, LS_FIT_COMPLEMENT = 2, LS_FIT_EITHER = 3 };

int ls_fit_expr(ls_expr* e1, ls_expr* e2, int inverted);
void ls_adjust_npt1_npt2(int* npt1, int* npt2, const ls_expr* e1, const ls_expr* e2);
int ls_fit_2_expr(ls_expr* e1, ls_expr* e2, int inverted);
int ls_fit_1_expr(ls_expr* e, int inverted);
int ls_do_fit_1_expr(ls_expr* e, int inverted, int try_complement);
int ls_do_fit_1_invrt(ls_expr* e, ls_expr* complement, int polarity, int constant, int gnd);
int ls_xor_expansion(ls_expr* e, int inverted);
int ls_make_xor(ls_expr* p, ls_expr* n);
int ls_get_xor_pterm(const ls_expr* p, const ls_expr* n, ls_expr* out);

// --- Expander fitting and cosets (ls_expander.cpp) -----------------------------------------------

int ls_absorbs(const ls_pterm* q, const ls_pterm* p);
int ls_pt_are_adjacent(ls_pterm* q, const ls_pterm* p);
int ls_add_expander(ls_expr* list, const ls_pterm* pt);
int ls_check_differ_by_1(ls_expr* group, ls_pterm* pt);
int ls_fit_expanders(const ls_expr* expr, int mode, int budget, ls_expr* out, ls_expr* list);
int ls_find_cosets(ls_expr* expr, int inverted);
