// Logic synthesis for the product-term families (module 17, "ls"): the
// synthesis run, the working store of sums of products, the expression
// operators, the two-level minimiser, database equations and fits, source
// equation expansion and fitting equations to a macrocell and its shared
// expanders.  Everything runs on the compiler thread inside one synthesis run
// (ls_begin ... ls_end); functions return 1 for success and 0 for failure
// unless they say otherwise.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// --- Working store: product terms, expressions, the equation record (ls_pterm.cpp) ---

struct ls_expr;

// A product term: the AND of `count` factors (factor indexes, negative for a
// complement), kept in ascending magnitude and ended by 0.  The factor array
// follows the header in the same block and grows by 10 slots at a time.
struct ls_pterm {
  ls_pterm* prev;   // previous term of the owning expression
  ls_pterm* next;   // next term
  ls_expr* owner;   // expression the term is linked into, none while unlinked
  std::int32_t count;
  std::int32_t npos;      // uncomplemented factors
  std::int32_t capacity;  // factor slots, a multiple of 10
  std::int32_t* factors() { return reinterpret_cast<std::int32_t*>(this + 1); }
  const std::int32_t* factors() const { return reinterpret_cast<const std::int32_t*>(this + 1); }
};

// An expression: the OR of a doubly linked list of product terms.
struct ls_expr {
  std::int32_t count;
  ls_pterm* first;
  ls_pterm* last;
};

inline constexpr int LS_MAX_FACTORS = 209;     // factor table entries (indexes 0 to 208)
inline constexpr int LS_STACK_SLOTS = 256;     // expression and operator stack slots
inline constexpr int LS_DEFAULT_PT_LIMIT = 64;

// The working equation record: the expression being synthesized, its stacks,
// its factor table and the candidate and best fits to a macrocell.
struct ls_eq_rec {
  std::int32_t nfactors;   // factor table entries in use, 2 after a reset
  std::int32_t npt1, npt2; // budgets of the first and second expression of a fit
  std::int32_t best_found;
  std::int32_t fit_done;
  std::int32_t best_nexp;
  std::int32_t best_cost;
  std::int32_t best_npt1, best_npt2;
  ls_expr best_expr1, best_expr2, best_exp1, best_exp2;
  ls_expr cur_expr1, cur_expr2, cur_exp1, cur_exp2;
  std::int32_t inverted;  // the expression built is the complement of the wanted signal
  ls_expr pool;           // every term not yet placed in another expression
  std::int32_t factor_id[LS_MAX_FACTORS];
  std::int32_t factor_machine[LS_MAX_FACTORS];
  std::int32_t pt_limit;
  std::int32_t pt_limit_fitted;
  ls_expr arg_stack[LS_STACK_SLOTS + 1];  // slots 1 to 256
  std::int32_t arg_depth;
  std::int32_t op_stack[LS_STACK_SLOTS + 2];  // entries 1 to op_depth, then a 0
  std::int32_t op_depth;
};

// Equation token codes.
enum : std::int32_t {
  LS_TOK_END = 0, LS_TOK_AND = 2, LS_TOK_OR = 3, LS_TOK_XOR = 4, LS_TOK_OPEN = 5, LS_TOK_CLOSE = 6,
  LS_TOK_NOT_PREFIX = 7, LS_TOK_NOT_POSTFIX = 8,
};

ls_pterm* ls_get_new_pt(int n);                       // new term in the pool, none on failure
ls_pterm* ls_alloc_pterm(int capacity);               // raw block, none on failure
ls_pterm* ls_realloc_pterm(ls_pterm* term);           // grows by 10 slots; new address or none
void ls_free_pterm(ls_pterm* term);
ls_expr* ls_insert_pterm(ls_expr* expr, ls_pterm* term, ls_pterm* before);  // returns expr
ls_expr* ls_unlink_pt(ls_expr* expr, ls_pterm* term);  // returns expr
ls_expr* ls_rem_pt(ls_expr* expr, ls_pterm* term);     // unlinks and frees; returns expr
ls_pterm* ls_add_fac_2_pt(int factor, ls_pterm* term); // ANDs a factor in; the term or none
ls_pterm* ls_dup_pterm(const ls_pterm* term);         // copy in the pool, none on failure
ls_pterm* ls_make_1_fac_pt(std::int32_t id, ls_expr* expr);  // one-factor term appended to expr
ls_pterm* ls_add_db_2_pt(std::int32_t id, ls_pterm* term);   // ANDs a database id in
ls_expr* ls_free_expr(ls_expr* expr);                 // frees every term; returns expr
ls_expr* ls_clear_expr(ls_expr* expr);                // forgets the terms; returns expr
ls_expr* ls_move_expr(ls_expr* dst, ls_expr* src);    // returns dst
int ls_dup_expr(ls_expr* dst, const ls_expr* src);    // appends copies of src's terms
int ls_make_1_fac_expr(ls_expr* expr, int factor);    // one-term expression in an empty expr
ls_pterm* ls_add_pt_2_expr(ls_pterm* term, ls_expr* expr);  // ORs with merging; returns term
int ls_merge_pt_into_expr(ls_pterm* term, ls_expr* expr);   // re-ORs a changed term; 1
void ls_free_equation();                              // resets the working equation record
void ls_begin_expr();
void ls_end_expr();
// 1 when the term is the constant [1] (true), respectively [-1] (false).
bool ls_pt_is_true(const ls_pterm* term);
bool ls_pt_is_false(const ls_pterm* term);

// --- The synthesis run (ls_run.cpp) ----------------------------------------------------

// A product-term symbol table entry (its fields belong to equation calculation
// and product-term processing).
struct ls_ps_entry {
  std::int32_t id;         // database id of the symbol, 0 for a free slot
  std::int32_t final_id;   // signal replacing the symbol in product terms
  std::int32_t and_pterm;  // single product term the symbol reduces to
  std::int32_t new_pterm;  // PTERM that replaced this product term in the pass
  std::int32_t soft_npt;
  std::int32_t fan_in;
  std::uint32_t is_pterm : 1, used_as_exp : 1, is_soft : 1, fed_by_exp : 1, counted : 1, resolved : 1,
      exp_pterm : 1, visited : 1;
};
static_assert(sizeof(ls_ps_entry) == 28);

// A product-term symbol table block: the chain link, then n entries and one
// ending entry whose id is 0.
struct ls_ps_tab_block {
  ls_ps_tab_block* link;
  std::int32_t entries_allocated;
  ls_ps_entry* entries() { return reinterpret_cast<ls_ps_entry*>(this + 1); }
};

// Automatic global input pins (filled by equation calculation): the limits,
// the per-pin array and the global pins taken so far.
struct ls_global_limits {
  std::int32_t clear, clock, preset, oe, total, clock_or_oe;
};
struct ls_global_pin {
  std::int32_t id;           // the INPUT record
  std::int32_t usage[4];     // clock, clear, preset, output enable
  std::int32_t polarity[4];  // 0 none, 1 true, 2 inverted, 3 both
  std::int32_t promotable;
  std::int32_t already_global;
};
struct ls_global_pin_info_rec {
  ls_global_limits* limits;
  ls_global_pin* pins;
  std::int32_t taken_clear, taken_clock, taken_preset, taken_oe;
  std::int32_t npins;  // entries of `pins`
};

extern ls_eq_rec* ls_eq;
extern std::int32_t* ls_eq_buf;  // 16000 token slots
extern std::int32_t* mizer;      // the minimiser workspace
extern std::int32_t* ls_eq_table;
extern std::int32_t* ls_pterm_table;
extern std::int32_t ls_pterm_vcc_id, ls_pterm_gnd_id, ls_eq_vcc_id, ls_eq_gnd_id;
extern ddf ls_ddf;
extern ls_ps_tab_block* ls_ps_tab_chain_root;
extern int ls_num_ps_tab_entries;
extern ls_ps_entry* ls_ps_tab;
extern int ls_report_errors;
extern std::int32_t ls_cur_id_2_report;
extern std::int32_t ls_prim_id_being_calculated;
extern int ls_adv_clock_counter;
extern int ls_tot_prims, ls_prims_done;
extern std::int32_t ls_last_error;
extern int ls_eliminate_softs, ls_no_soft_bias, ls_softs_found;
extern int ls_can_do_auto_soft_insert;
extern int ls_force_clk_ena_synthesis;
extern int ls_bias_factor, ls_soft_sub_factor, ls_max_fan_in_allowed, ls_numb_pterms_1st_xor,
    ls_numb_pterms_2nd_xor, ls_1st_xor_pterms_vary, ls_pterm_alloc_limit;
extern ls_global_pin_info_rec* ls_global_pin_info;

inline constexpr int LS_EQ_BUF_SLOTS = 16000;
inline constexpr int LS_HASH_BUCKETS = 127;
inline constexpr int LS_PS_TAB_ENTRIES = 209;

int ls_begin(int arg);    // begins a synthesis run; returns arg
int ls_begin0(int arg);   // settings and the working store; returns arg
int ls_end(int arg);      // releases everything the run owns; returns arg
const char* ls_get_cfg(const char* key, int* value);  // numeric project setting; returns key
void* ls_alloc(std::size_t size);                 // zeroed; none after the report hook
void* ls_realloc(void* block, std::size_t size);  // none after freeing the old block
void* ls_free_ptr(void** pointer);                // frees and clears; returns the old value
template <class T>
inline T* ls_free_ptr(T** pointer) {
  void* p = *pointer;
  ls_free_ptr(&p);
  T* old = *pointer;
  *pointer = nullptr;
  return old;
}
ls_ps_tab_block* ls_new_ps_tab(int n);            // linked in front of the chain; none on failure
void ls_free_ps_tab(ls_ps_tab_block** table);     // unlinks, frees, clears the pointer
ls_ps_tab_block* ls_realloc_ps_tab(ls_ps_tab_block* table, int n);
std::int32_t ls_get_db_id(int type, int polarity);  // the constant records; 0 for others
int ls_setup_vcc_gnd_equ_pt(int arg);               // finds the constants; returns arg
int ls_get_report_errors();
int ls_set_report_errors(int value);
std::int32_t ls_get_cur_id_2_report();
std::int32_t ls_set_cur_id_2_report(std::int32_t id);
ddf** ls_get_ddf_ptr(ddf** out);
int ls_clear_global_input_assignments(int arg);
// The queries the synthesis run asks of primitive synthesis (primsyn/ps.h),
// which sits above this module and installs them when the program starts.
// Until then a record has no XOR source, reduces to itself and has no
// peripheral-register option (2), and ending primitive synthesis does
// nothing.
struct ls_primitive_queries {
  std::int32_t (*get_source)(std::int32_t id);   // ps_get_source
  std::int32_t (*reduce)(std::int32_t id);       // ps_reduce
  int (*assign_periph_attrib)(std::int32_t id);  // ps_assign_periph_attrib
  void (*end)();                                 // ps_end
};
// Installs the queries; returns the previous ones.
ls_primitive_queries ls_set_primitive_queries(const ls_primitive_queries& queries);
// The queries in use.
const ls_primitive_queries& ls_primitive();
// The name under which a family's device description opens: the family's
// name when its entry names a generic part, else its first part in the
// default list; none for an unknown family.
const char* ls_family_device_name(int family);
// The device description to open for a part name: the name itself when the
// part table knows it, else the compile family's (a project without a
// device, or "AUTO"); none when neither is known.
const char* ls_device_name_or_family(const char* name);

// --- Messages and the heartbeat (ls_msg.cpp) -----------------------------------------------

msg_id ls_msg(msg_id id, ...);        // issues a message under the message switch; returns id
msg_id ls_internal_error(msg_id id);  // debugging hook; returns id
const char* ls_setup_name(std::int32_t id);  // name of a record for a message
// One step of a long loop: every 11th step runs the compiler heartbeat.
void ls_advance_clock();
// Observer of every message ls_msg is asked to issue (tests); null for none.
using ls_report_observer = void (*)(msg_id id, bool issued);
void ls_set_report_observer(ls_report_observer observer);

// --- Module entry (ls_module.cpp) -----------------------------------------------------------

int ls_DllEntry();                                         // 1
int ls_qls_attributes(mapp_attrib_rec* record);            // module 17, library; 1
int ls_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void ls_register_string_table();                           // idempotent

// --- Expression operators (ls_ops.cpp) -----------------------------------------------------

int ls_expand(std::int32_t* tokens, int npt1, int npt2);
int ls_eliminate_nots(std::int32_t* tokens);
int ls_should_invert(const std::int32_t* tokens);
int ls_op_precedence(int code);
int ls_do_op(int code, int final);
int ls_do_and_op();
int ls_do_or_op();
int ls_do_xor_xnor(int code, int fit);
int ls_simple_xor_xnor(int code, int* done);
int ls_do_invert_op();
int ls_invert_1pterm(ls_expr* expr, const ls_pterm* term);
ls_pterm* ls_mult_pterms(const ls_pterm* a, const ls_pterm* b, int* ok);
int ls_is_coset(const ls_pterm* a, const ls_pterm* b);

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

// Clears the workspace: every variable mark and every word of the cube area
// the empty marker (the state a loader starts from).
void ls_min_clear_workspace();
int ls_minimize_top_stack(int arg);
int minexp(const ls_expr* expr, ls_expr* result);  // 0 success, 1 failure
int minexp_reduce(ls_expr* result);
int codify(const ls_expr* expr);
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

// --- Entry points for state-machine processing (ls_sop.cpp) ---------------------------------

extern int ls_add_auto_soft_buf, ls_add_all_possible_auto_softs;

ls_expr* ls_gen_sop_expr(std::int32_t id);
ls_expr* ls_destroy_sop_expr(ls_expr* expr);
int ls_mark_paths_to_states(std::int32_t id);
ls_eq_rec* ls_synthesize_equation(ls_expr* expr1, ls_expr* expr2, std::int32_t id, int source);
ls_eq_rec* ls_free_synthesized_equation(ls_eq_rec* eq);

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

// --- Logic network to equation tokens (ls_network.cpp) ---------------------------------------

// The gate-flattening stack of one conversion: nested levels of operands,
// each entry with the operator of its level (2 AND, 3 OR, 4 XOR, 10 a
// buffer passing one input) and the state machine of an asserted STATE.
inline constexpr int LS_FLAT_CAPACITY = 1045;
struct ls_flat_stack {
  int count = 0;
  int capacity = LS_FLAT_CAPACITY;
  std::int32_t value[LS_FLAT_CAPACITY + 1];
  std::int32_t op[LS_FLAT_CAPACITY + 1];
  std::int32_t machine[LS_FLAT_CAPACITY + 1];
  // Gates already merged into the level being flattened (signed ids), so
  // that logic reached again along another path is not walked twice.
  std::int32_t merged[LS_FLAT_CAPACITY + 1];
  int nmerged = 0;
};

extern int ls_soft_buf_level, ls_soft_buf_count;

// Appends the expression of the signed source id to a token list; position
// in and out.  1 on success; 0 on failure, after reporting a pending network
// error (a SOFT buffer just turned into a macrocell to break a loop fails
// silently).
int ls_net_2_equ(std::int32_t source, std::int32_t* list, int* position, int limit);
// The recursive step for one signed id.
int ls_equ_net(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit);
// Pushes the operands of a gate tree on the flattening stack; constant_out
// (optional) receives the constant the last input left over (0 for none).
int ls_flatten_logic_gate(std::int32_t id, int level_op, ls_flat_stack* stack, std::int32_t* constant_out);
// One entry; 0 when the stack is full (pending F 17/9).
int push_id_op(ls_flat_stack* stack, std::int32_t value, int op, std::int32_t machine);
// 1 when the SOFT buffer's logic was written into the token list instead of
// the buffer; 0 when the buffer stays an operand (the list is unchanged).
int ls_test_sub_softs(std::int32_t id, ls_flat_stack* stack, std::int32_t* list, int* position, int limit);
// Inserts an automatic SOFT buffer at a gate or product term.
void ls_insert_auto_soft(std::int32_t id, ls_flat_stack* stack);
// The primitive a product term was made for (product-term processing sets
// it; 0 when not known).
std::int32_t ls_get_pterm_source(std::int32_t pterm);

// A trial that may insert automatic SOFT buffers: the buffers it inserts are
// entered as synthesized primitives when the trial is kept, and taken out of
// the database again (the gates and product terms restored) when it is
// dropped or abandoned.
class ls_auto_soft_trial {
 public:
  ls_auto_soft_trial();
  ~ls_auto_soft_trial();  // drops the trial unless kept
  ls_auto_soft_trial(const ls_auto_soft_trial&) = delete;
  ls_auto_soft_trial& operator=(const ls_auto_soft_trial&) = delete;
  void keep();
  void drop();

 private:
  bool open_;
};

// --- Register, latch and enable equations (ls_regeq.cpp) --------------------------------------

// Builds the token list of one pair of equations of a primitive (register,
// latch and enable rewrites included) and evaluates it onto the expression
// stack; latch and enable are set when a latch or a clock enable was built.
int ls_do_expand(std::int32_t primitive, std::int32_t type1, std::int32_t source1, std::int32_t type2,
                 std::int32_t source2, int* latch, int* enable);
// The parts of the token list: T XOR Q; the enable of a T flip-flop; a
// gated hold (latch or clock enable), with the consensus term when hazard is
// set; the next state of a JK or SR flip-flop.
int ls_make_t_equ(std::int32_t primitive, std::int32_t* list, int* position, int limit);
int ls_make_enable_for_tff(std::int32_t enable, std::int32_t* list, int* position, int limit);
int ls_make_enable(std::int32_t primitive, std::int32_t gate, std::int32_t* list, int* position, int limit,
                   int hazard);
int ls_make_jk_equ(std::int32_t primitive, std::int32_t second, std::int32_t* list, int* position, int start,
                   int limit);

// --- Equation generation and the soft-buffer strategy (ls_geneq.cpp) ----------------------------

// Writes DB_EQUATION ids into source slot k1 (and k2 when type2 is not 0)
// of the primitive: a shared equation when one exists, else the best fit
// of up to four attempts of the soft-buffer strategy.
void ls_gen_equations(std::int32_t primitive, int k1, std::int32_t type1, std::int32_t source1, int k2,
                      std::int32_t type2, std::int32_t source2);
// Fits the top of the expression stack; 1 when no fit is held.
int ls_do_fit();

// --- Automatic global input pins (ls_global.cpp) ------------------------------------------------

// Signal kinds, also the slots of the device's slot table.
enum ls_global_kind { LS_KIND_CLOCK = 2, LS_KIND_CLEAR = 3, LS_KIND_PRESET = 4, LS_KIND_OE = 10 };

// Promotes input pins that drive many clocks, clears, presets or output
// enables to global pins (the INPUT becomes a GLOBAL fed by a copy of it).
void ls_global_input_assignments();
// Copies a device description record into ls_ddf for multi-level
// synthesis, after the synthesis run has ended: the blocks stay the
// caller's, who closes them.
void ls_set_ddf(const ddf* record);
int ls_okay_to_assign_global(int kind);
ls_global_pin_info_rec* ls_initialize_global_pin_info();
void ls_fill_ddf_global_limits(ls_global_limits* limits);
void ls_update_usage_count(std::int32_t primitive, int kind);
void ls_increment_pin_usage_count(ls_global_pin* pin, int kind, int inverted);
int ls_should_increment_original_global(int inverted, int polarity);
ls_global_pin* ls_find_pin_index(std::int32_t input);  // none after I 17/51
int ls_used_as_other(int kind, const ls_global_pin* pin);
int ls_get_best_usage_count(int kind, const ls_global_pin* pin);
int ls_can_fit_if_promote(int kind, const ls_global_pin* pin);
void ls_update_global_usage(int kind, const ls_global_pin* pin);
void ls_report_promotion(int kind, std::int32_t input);
void ls_assign_global_input_pin(int kind);

// --- Equation calculation (ls_calc.cpp) -----------------------------------------------------------

// Calculates the equations of every primitive the outputs depend on.
void ls_calc_all_equations();
std::int32_t ls_calc_equations(std::int32_t id, int second_pass);
std::int32_t ls_do_calc_equations(std::int32_t id, ls_ps_entry* entries);
// The record an equation was built from, through at most 8 equations; else
// the default.
std::int32_t ls_trace_id_2_report(std::int32_t id, std::int32_t fallback);
int ls_ddf_force_invert(int input);
std::int32_t ls_mark_feeders_of_tri(std::int32_t id);
std::int32_t ls_mark_maybe_not_pushback(std::int32_t id);
void ls_convert_carry_cascade();
void ls_hash_all_pterms();
void ls_check_global_feeding_logic();
std::int32_t ls_search_global_on_pterm(std::int32_t pterm);

// --- Product-term symbol table (ls_symtab.cpp) ----------------------------------------------------

// The entry of the id's magnitude; mode 1 inserts it when missing.  None
// when missing (lookup) or the table is full (F 17/14, once per record).
ls_ps_entry* ls_find_in_table(std::int32_t id, ls_ps_entry* entries, int mode);
std::int32_t ls_get_syms_prim(std::int32_t id, ls_ps_entry* entries);
std::int32_t ls_get_syms_eq(std::int32_t eq, ls_ps_entry* entries, std::int32_t prim);
std::int32_t ls_get_syms_pterm(std::int32_t pterm, ls_ps_entry* entries, int as_factor, std::int32_t prim);
// Fills ls_ps_tab with every record and product term reachable from the
// outputs, bidirectional pins and calculated expanders.
void ls_fill_in_ps_tab();
// A table sized for the whole design (sets ls_num_ps_tab_entries); none
// when the design is too large for the largest table.
ls_ps_tab_block* ls_alloc_ps_tab();
void ls_clear_visited();
// Moves the used entries to the front, ends them with an entry whose id is
// 0; returns the number of used entries plus 2.
int ls_shrink_sym_table(std::int32_t prim, ls_ps_entry* entries);

// --- Product-term processing (ls_process.cpp) --------------------------------------------------

// The passes over the whole design: reduction, substitution, propagation
// and equation rebuilding, until two passes in a row change nothing (at
// most 101 passes).  A design too large for the pass table is left as
// equation calculation left it, with a warning.
void ls_process();
// Passes the last ls_process completed.
extern int ls_process_passes;
// The reduction step of one pass; the number of changes.
int ls_get_reduced_and_pterm();
// Fills final_id, soft_npt and fan_in of every entry of the pass's table.
void ls_get_final_result();
// The distinct non-product-term symbols feeding the logic of a symbol (and
// of product term pt, when not 0), plus the allowance for every symbol
// missing from the table.
int ls_count_fan_in(std::int32_t id, std::int32_t pt);
// Marks the inputs of a product term; *sum gains the allowances.
void ls_count_pterm_fan_in(std::int32_t pt, int* sum);
// 1 when the factor of `entry` in product term pt may be replaced by repl.
int ls_fan_in_ok(std::int32_t pt, const ls_ps_entry* entry, std::int32_t repl);
// 1 when the logic of the SOFT factor may be pulled into the expression.
int ls_soft_in_expr_fan_in_ok(const ls_expr* expr, std::int32_t soft);

// --- Product-term substitution (ls_subst.cpp) ----------------------------------------------------

// Substitutes into every product term of the pass; the number rewritten in
// their own record.
int ls_sub_in_pterms();
// The PTERM that now stands for pt with the node's factors: pt rewritten in
// place, a new or shared record, or the VCC or GND product term.
std::int32_t ls_replace_pterm(std::int32_t pt, ls_pterm* node);
// W 17/43 once per primitive (marked as reducing to GND); returns prim.
std::int32_t ls_report_stuck_at_gnd(std::int32_t prim);
// Rewrites the product terms naming moved product terms; the number rebuilt.
int ls_change_pterms();
// 1 when a factor of the product term (other than a constant) is a PTERM.
int ls_is_pt_fed_by_exp(std::int32_t pt);

// --- Equation rebuilding (ls_reproc.cpp) -----------------------------------------------------------

// Points the pass's equations at moved product terms and rebuilds the
// changed ones; the number of equations whose product terms changed.
int ls_re_process();
// Pushes the equation as one expression on the expression stack; the top
// of the stack, or none.
ls_expr* ls_db_equ_2_expr(std::int32_t eq);
