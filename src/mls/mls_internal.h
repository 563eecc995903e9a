// Declarations shared by the files of multi-level synthesis; other modules
// include mls.h only.  Grouped by the file that defines them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_ddf.h"
#include "mls/mls.h"
#include "mls/mls_msg_ids.h"
#include "mls/mls_network.h"

// --- The run: state, budget, messages, memory (mls_root.cpp) ---------------------------------------

extern std::int32_t mls_clock_timer;
extern std::int32_t mls_rdf_gnd_equation_id, mls_rdf_gnd_id;
extern long mls_total_mem, mls_num_allocs;
extern int mls_number_of_errors_reported;
extern int mls_epld_need_clean_up;
extern int mls_internal_error_reentry;
extern ddf mls_ddf;  // the device record of the part being synthesized
extern int mls_debug, mls_debug_cascade_any_function, mls_debug_auto_peripheral;
// The synthesis-style switches recorded for the dumps' summaries.
extern int mls_debug_subfactor_extraction, mls_debug_refactorization, mls_debug_duplicate_logic,
    mls_debug_gate_decomposition, mls_debug_global_minimization, mls_debug_use_cascade,
    mls_debug_multilevel_factor, mls_debug_full_minimization, mls_debug_network_resynthesis,
    mls_debug_use_auto_carry, mls_debug_register_optimization;

// Device classes of the device record.
inline constexpr std::uint32_t MLS_DDF_LUT = 0x4400000, MLS_DDF_WEAVE = 0x4000000, MLS_DDF_BASALT = 0x1000000,
                               MLS_DDF_LUT_INPUTS_INVERTED = 0x800000, MLS_DDF_CASCADE_CHAINS = 0x200000,
                               MLS_DDF_CARRY_CHAINS = 0x100000, MLS_DDF_IN2_SHARES = 0x40000,
                               MLS_DDF_LATCHES_AS_LOGIC = 0x2000, MLS_DDF_CLK_ENA_SHARE = 0x1000,
                               MLS_DDF_LAB_FEEDBACK = 0x80;
inline bool mls_is_lut_device() { return (mls_ddf.hdr.flags & MLS_DDF_LUT) != 0; }
// Word k of row `row` of a secondary-input table of the device record (the
// cells' or the RAM cells'); 0 beyond the table.
inline int mls_port_word(const ddf_port* table, int count, int row, int k) {
  return table != nullptr && row >= 0 && row < count ? table[row].w[k] : 0;
}
inline int mls_cell_port_word(int row, int k) {
  return mls_port_word(mls_ddf.lc_ports, mls_ddf.lc_port_count, row, k);
}
inline bool mls_is_output_pin(const mls_node* n) {
  return n != nullptr && (n->db_type == DBRT_OUTPUT || n->db_type == DBRT_BIDIR);
}
inline bool mls_is_tri_or_opndrn(const mls_node* n) {
  return n != nullptr && (n->db_type == DBRT_TRI || n->db_type == DBRT_OPNDRN);
}

// Subtracts work units from the budget; the heartbeat runs when it is spent.
// mls_clock_beats counts the heartbeats since the process started: a
// measure of the work done, one beat about every thousand units.
extern std::int64_t mls_clock_beats;
void mls_advance_clock();
inline void mls_charge(int units) {
  mls_clock_timer -= units;
  if (mls_clock_timer < 0) mls_advance_clock();
}

// Moves the compiler's meter on in small steps (mdp_AdvanceMeterFine): a
// long step reports how far it is as often as it likes.
void mls_meter_fine(int percent);
// Observer of every percentage mls_meter_fine is given (tests); null for none.
using mls_meter_observer = void (*)(int percent);
void mls_set_meter_observer(mls_meter_observer observer);

// Reports a message; kinds E and F are counted in the run's error count.
// Kinds I and F end the compile (the call does not return).
void mls_msg(msg_id id, ...);
// Reports a message through the compiler's layer without counting it in
// the run's errors (the end-of-run term-order check).
void mls_eh_msg(msg_id id, ...);
// The internal-error path: dumps once, cleans up, reports 0x49480033.
[[noreturn]] void mls_internal_error(const char* unit, int line);
// Zero-filled, accounted memory; a size of 0 is an internal error.
void* mls_alloc(std::size_t size);
void mls_free_block(void** pointer);
// The bytes of the freed blocks a run keeps for reuse (none outside a run).
std::size_t mls_kept_block_bytes();
template <class T>
inline void mls_free(T** pointer) {
  void* p = *pointer;
  mls_free_block(&p);
  *pointer = nullptr;
}
template <class T>
inline T* mls_alloc_of(std::size_t count = 1) {
  return static_cast<T*>(mls_alloc(sizeof(T) * count));
}
// 1 when the ini key of [system] is "on", "1" or "true" in any letter case.
int mls_cfg_is_on(const char* key);
void mls_read_ini_file();
void mls_open_ddf();
void mls_do_ignore_carry_casc();
void mls_reset_run_state();
// Steps 10 to 16 (marking, first reductions, don't-care reduction, the
// network check) and 18 to 31 (the optimisation passes) of a run, on the
// network as it is.
void mls_run_marking_steps(bool lut);
void mls_run_optimisation_steps(bool lut);

// Observer of every message mls_msg reports (tests); null for none.
using mls_report_observer = void (*)(msg_id id);
void mls_set_report_observer(mls_report_observer observer);

// --- Reading the database (mls_db.cpp) -----------------------------------------------------------------

void mls_read_database();
mls_node* mls_make_new_db_node(std::int32_t id, mls_node*** chain_tail);
int mls_db_sources(std::int32_t type);
std::int32_t mls_get_mls_op(std::int32_t type);
void mls_init_attributes();
void mls_correct_source_id_of_pterm_and_db_equ();
void mls_correct_source_id_of_pterm_recurse(mls_node* node, std::int32_t id);
// Forgets the association of a node being deleted, and of every record at
// the end of the run.
void mls_forget_node(const mls_node* node);
void mls_forget_records();

// --- Writing the database (mls_dbwrite.cpp) -------------------------------------------------------------

extern std::int32_t mls_vcc_equation, mls_gnd_equation;
void mls_write_database();
void mls_update_resource_types();
void mls_create_rdfs();
void mls_set_pin_tri_reg_id(mls_node* node, std::int32_t rdf);
void mls_set_rdf_bits(mls_node* node, std::int32_t rdf);
void mls_write_equations();
void mls_write_dual_info();
std::int32_t mls_write_term_equation(const mls_term* term, int invert, mls_node* carry_in);
std::int32_t mls_write_node_equation(mls_node* node, int invert, mls_node* carry_in);
std::int32_t mls_write_pterm(mls_node* node, mls_node* carry_in, int invert, std::int32_t* owner);
std::int32_t mls_literal_equation(std::int32_t literal);
std::int32_t mls_get_rdf_gnd_equation();
void mls_update_rdf_id_suffixes();

// --- Constant and trivial reduction (mls_reduc.cpp)
// ---------------------------------------------------------

extern int mls_change_flag;
void mls_reduce();
mls_term mls_reduce_term(mls_term term);
void mls_reduce_dff(mls_node* node);
void mls_reduce_latch(mls_node* node);
void mls_init_new_terms_to_self();
void mls_reduce_vcc_and_gnd_terms();
int mls_node_reduces_to_vcc_or_gnd(mls_node* node);
void mls_report_missing_clocks();

// --- Duplicate nodes (mls_dup.cpp)
// ---------------------------------------------------------------------------

int mls_nodes_are_equal(mls_node* a, mls_node* b, int* inversion);
mls_node* mls_least_frequent_node(const mls_node* node);
int mls_nodes_are_eqv_xor_nodes(mls_node* a, mls_node* b, int* inversion);
int mls_is_xor_subnode(mls_node* a, mls_node* b, int* inversion);
int mls_is_proper_xor_subnode(mls_node* a, mls_node* b, int* inversion);
void mls_find_duplicate_nodes();
int mls_op_is_valid(const mls_term* term, std::int32_t op);
int mls_is_a_cofactor_node(mls_node* n);
// Rewrites an AND/OR of two cofactor gates over x and y into an XOR of x, y.
void mls_check_two_fanins_xor_node(mls_node* node);
void mls_global_refactorization();
void mls_pre_build_lists();
void mls_build_lists();
void mls_build_lists_for_xor();
void mls_mark_nodes();
void mls_build_stack();
void mls_mark_term_nodes(mls_node* node);
void mls_update_counts(mls_node* node);
int mls_is_subfactor(mls_node* a, mls_node* b, int* inversion);

// --- Common subfactors (mls_subf.cpp)
// -------------------------------------------------------------------------

void mls_find_common_subfactors();
void mls_put_onto_next_aux_list1(mls_node* list);
void mls_get_stack_list(mls_node* pivot, int klass);
void mls_put_onto_next_aux_list2(mls_node* pivot, mls_node* list);
void mls_count_term_usage(mls_node* list, int step);
int mls_create_subfactor(mls_node* first);
// Rewrites the node to use one term naming sub in place of sub's terms.
mls_node* mls_substitute_node(mls_node* node, mls_node* sub);

// --- Sum-of-products form, absorption, aux lists (mls_fctr.cpp)
// ------------------------------------------------

int mls_is_sop_or_pos(mls_node* node);
void mls_demorgan_invert(mls_term* term);
void mls_mark_fanout_fanins(mls_node* node, int kind);
void mls_check_fanins_absorption(mls_node* node);
int mls_check_all_fanins_absorption(int value);
void mls_delete_absorbed_fanins(mls_node* node);
int mls_is_a_fanin(const mls_node* cube, const mls_term* term);
int mls_nodes_are_identical(const mls_node* a, const mls_node* b);
int mls_whole_nodes_are_equal(const mls_node* a, const mls_node* b);
mls_node* mls_check_duplicate_node(mls_node* node, int* inverted);
void mls_check_node_and_set_term(mls_term* term, mls_node** node);
void mls_check_dpl_fanins(mls_node* node);
void mls_check_redun_nodes(mls_node* node);
int mls_clear_aux_fields(int value);
void mls_add_node_to_aux_list(mls_node* node);
void mls_dlt_node_from_aux_list(mls_node* node);
void mls_create_aux_lists(mls_node* node);
void mls_delete_aux_lists(mls_node* node);
int mls_nodes_have_same_assignment(const mls_node* a, const mls_node* b);
char* mls_output_assignment(const mls_node* node, char* text);
int mls_is_tri_node_from_opndrn(const mls_node* node);

// --- Primitive marking, pin checks, secondary inputs, I/O duplication (mls_prim.cpp)
// ------------------------

inline constexpr int MLS_NAME_BUFFER = 1025;
mls_node* mls_locate(mls_node* node);
char* mls_node_name(char* buffer, const mls_node* node);
char* mls_locate_name(mls_node* node, char* buffer);
// Reports a message whose one argument is the node's name, at its location.
void mls_msg_node(msg_id id, mls_node* node);
// Reports a message whose arguments are the names of two or three nodes
// (the first located).
void mls_msg_nodes(msg_id id, mls_node* first, mls_node* second, mls_node* third = nullptr);
int mls_mark_io_pins(int value);
int mls_mark_hard_buffers(int value);
int mls_io_no_duplicate(int value);
void mls_check_network();
void mls_check_tri_buffers();
// Gives every output pin that reads a bidirectional pin's tri-state buffer
// (logic that optimisation reduced to the pin's read-back after the
// network check) a cell of its own that reads it.
void mls_read_back_bidir_pins();
void mls_push_back_not_on_tri();
void mls_mark_secondary_inputs();
// After a NOT is pushed through register r (its clear and preset terms
// swapped), moves the marks of a clear or preset taken from a dedicated
// input with the signal: kept where the other input takes that dedicated
// input in its polarity, dropped where it is read as logic.
void mls_move_dedicated_clear_and_preset(mls_node* r);
int mls_buffer_io_pins(int value);
void mls_buffer_io_pin(mls_node* pin);
void mls_duplicate_io_fanin();
void mls_duplicate_io_node(mls_node* pin);
int mls_duplicate_all_lut_cones(int value);
void mls_duplicate_cone(mls_node* node);
void mls_duplicate_cone_recurse(mls_node* node, int copying);
void mls_set_support_flags(const mls_support_set* support, std::uint32_t flags);
void mls_clear_support_flags(const mls_support_set* support, std::uint32_t flags);

// --- Register reductions and ranking (mls_jkff.cpp)
// ----------------------------------------------------------

int mls_reduce_jkffs(int value);
mls_node* mls_make_enable(mls_node* node, int k);
void mls_make_enable_for_tff(mls_node* node);
int mls_reduce_latches(int value);
void mls_rank_nodes();

// --- Network order and clean-up (mls_prune.cpp)
// ---------------------------------------------------------------

mls_node* mls_garbage_collect();
void mls_delete_unmarked_nodes();
void mls_sort_by_dag_order();
void mls_add_node_to_dag_list(mls_node* node, mls_node*** tail);
void mls_sort_terms(mls_node* node);
void mls_sort_terms_by_metric(mls_term* terms);
int mls_compute_delays(int value);
void mls_remove_comb_feedback();

// --- Flattening into sums of products (mls_flat1.cpp)
// -----------------------------------------------------------------------

// Product limit of flattening: 1200 from the start of every run, 240 only
// inside that run's product-term mapping.
inline constexpr std::int32_t MLS_FLATTEN_LIMIT_LUT = 1200, MLS_FLATTEN_LIMIT_PTERM = 240;
extern std::int32_t mls_max_terms_in_flatten_node;
// Flattening replays the recorded list of a node walked before in the same
// flattening (on; the tests compare it with the walk itself).
extern bool mls_flatten_replays_walks;
// The rows of a product of two lists are multiplied over packed arrays of
// the products' literal sets (off: by walking the linked lists; the same
// result either way).
extern bool mls_flatten_packed_rows;
// True when the literal sets of two products of the flattening under way
// show that a consensus step between them does nothing (neither holds the
// other's variables, or two variables meet in opposite polarities); false
// when they cannot tell (sets of another flattening, or not exact).
bool mls_consensus_cannot_apply(const mls_node* a, const mls_node* b);
// Prime expansion's consensus steps between every two unmarked products of
// the list, pass after pass until one changes nothing, over a compact
// array of the products' literal sets (mls_flat1.cpp).  The same steps as
// the walk over the list in mls_expand_into_primes, which takes it while
// `mls_primes_packed_pairs` is on (off: the walk; the tests compare them).
void mls_consensus_pairs(mls_node* list);
extern bool mls_primes_packed_pairs;
int mls_absorbed(const mls_node* x, const mls_node* y);
// The ranks of a node's terms folded into one word, a bit a rank (ranks may
// share a bit): a screen for the pair searches over products.  A product
// whose literals lie within another's sets bits within the other's.
std::uint64_t mls_rank_signature(const mls_node* cube);
// The cone of the node (its complement when invert is 1) as a new OR of
// prime products, a single product, or none when too large or empty.  A
// cone that reads as one whose flattening gave up before gives up at once.
mls_node* mls_flatten_node(mls_node* node, int invert);
// True when flattening ends at the term: a look-up-table input term, or a
// fixed or marked node; its node is then a variable of the sum.
inline bool mls_flatten_stops_at(const mls_term& t) {
  return (t.term_flags & MLS_TF_LUT_INPUT) || (t.node->flags & (MLS_NF_FIXED | MLS_NF_MARK));
}
// Flattenings remembered by the cone they read (mls_flatmemo.cpp).
// Recall reads the cone of the node under the polarity: true when a
// flattening of a cone that reads the same gave up, the node serial number
// and rank then moved on as that walk moved them.  Note remembers the cone
// recall just read as given up, with how far the walk moved the counters
// from the values given.  The cone key recall just read (none when it was
// too long, recalled, or noted), and the hash of such keys.  Forget empties
// the memory, the kept lists of mls_flat1.cpp, the kept cover searches and
// the kept minimisations too (at every renumbering of the nodes).
bool mls_flatten_recall_failure(mls_node* node, int invert);
// A stamp no node's cone_walk_stamp holds: a walk marks the nodes it
// reaches with it, so nothing is cleared between walks.
std::uint32_t mls_cone_walk_stamp();
void mls_flatten_note_failure(std::int32_t first_serial, std::int32_t first_rank);
const std::vector<std::int64_t>* mls_flatten_cone_key();
std::size_t mls_flatten_key_hash(const std::vector<std::int64_t>& key);
// The key of the flattening, minimisation and cover-search memories (the
// words of what the remembered work reads), hashed by mls_flatten_key_hash.
using mls_memo_key = std::vector<std::int64_t>;
struct mls_memo_key_hash {
  std::size_t operator()(const mls_memo_key& k) const { return mls_flatten_key_hash(k); }
};
void mls_flatten_forget_failures();
// Empties the lists of successful flattenings kept by cone (mls_flat1.cpp).
void mls_flatten_forget_lists();
// Empties the expander-cover searches kept by the sums they read
// (mls_ptcover.cpp); mls_flatten_forget_failures empties them too.
void mls_cover_forget();
// On: flattenings are remembered and recalled (off: every cone is walked;
// the tests compare the two).  The count of flattenings recalled, failed
// or replayed.
extern bool mls_flatten_remembers;
extern std::int64_t mls_flatten_recalled;
mls_node* mls_flatten_node_recurse(mls_node* node, int invert);
mls_node* mls_or_nodes(mls_node* a, mls_node* b);
mls_node* mls_and_nodes(mls_node* a, mls_node* b);
mls_node* mls_merge_nodes(mls_node* x, mls_node* y);
int mls_is_in_absorbtion_list(mls_node* p, mls_node* list);
void mls_delete_aux1_node_list(mls_node** list);
void mls_flatten_all_lut_nodes();
// Deletes the node and releases its terms: a fanin used by nobody else is
// deleted in turn.
void mls_dlt_node(mls_node** node);
void mls_dlt_term_list(mls_term** terms);

// --- Two-level minimisation of nodes (mls_mizer.cpp)
// -----------------------------------------------------------------------

struct mls_fac_record;
extern std::int32_t mls_src_exp_pterm_op;
void mls_minimize_all_nodes();
// A minimised node equal to the AND or OR node, or none when no smaller
// form is found; flag 0 keeps shared fanins as literals, flag 1 opens them.
mls_node* mls_minexp(mls_node* node, int flag);
int mls_codify(mls_node* node);
int mls_set_id_to_variables(mls_node* node);
// Minimisations remembered by the sum they read (mls_minmemo.cpp), for
// mls_minexp past its marking steps.  Recall: true when a sum that reads
// the same was minimised before; the result (none, or the new sum as the
// minimisation left it) is then made again with the serial numbers and
// ranks the minimisation gave, the counters moved on as far.  Note keeps
// what the minimisation of the sum recall just read gave.  Forget empties
// the memory (mls_flatten_forget_failures empties it too).
bool mls_minexp_recall(mls_node* node, mls_node** result);
void mls_minexp_note(mls_node* result);
void mls_minexp_forget();
// On: minimisations are remembered and replayed (off: every sum is
// minimised; the tests compare the two).  The count of those replayed,
// and of the cubes the minimisations coded.
extern bool mls_minexp_remembers;
extern std::int64_t mls_minexp_recalled;
extern std::int64_t mls_minexp_coded;
mls_fac_record* mls_build_fac_list(mls_node* node);
void mls_insert_nodes_to_fac_list(const mls_term* terms, int count, mls_fac_record* list);
void mls_build_pterm(const mls_term* terms, std::int32_t* record, int count);
mls_node* mls_recodify(mls_node* node, int complexity);
void mls_convert_ptv_to_node(mls_node* node, const std::int32_t* record, mls_term* term);
void mls_free_fac_list(mls_fac_record* list);

// --- Kernels, quotients and Boolean division (mls_kernel.cpp)
// -----------------------------------------------------------------------

void mls_count_literals(mls_node* q);
void mls_comp_max_term(mls_node* q, int* count, mls_term** literal);
void mls_comp_best_term(mls_node* q, int* count, mls_term** literal);
void mls_get_cube_free(mls_node* q, int k);
int mls_update_pterm_flags(mls_node* q, std::uint32_t marks);
int mls_is_level_0_kernel(mls_node* q);
void mls_set_flags_to_unmarked_terms(mls_node* q);
void mls_compute_kernel_1(mls_node* q);
void mls_compute_kernel_2(mls_node* q);
mls_term* mls_check_term_in_node(mls_node* cube, const mls_term* literal);
// The kernel node of q (in *kernel) and its upgraded form, or none.
mls_node* mls_get_kernels(mls_node* q, mls_node** kernel);
mls_node* mls_extract_kernel(mls_node* q);
void mls_upgrade_kernel(mls_node* q);
void mls_update_selected_terms(mls_node* cube, mls_node* outside, int* count);
mls_node* mls_get_quotient(mls_node* q);
int mls_comp_mult(mls_node* q, mls_node* divisor, mls_node* quotient);
void mls_update_function(mls_node* node, mls_node* extra, const mls_term* cube, int n);
int mls_obtain_cube(mls_node* q, mls_term** cube);
// Makes q cube-free; the common cube's literal count (its literals in
// *cube), 0 when there is none.
int mls_extract_cube(mls_node* q, mls_term** cube);
void mls_make_division(mls_node* q, mls_node* divisor);
void mls_boolean_division(mls_node* q, mls_node* divisor);
int mls_partial_quotient(mls_node* d, mls_node* cube);
int mls_nodes_are_pseudo_equal(mls_node* c, mls_node* s);
int mls_check_tolerable_terms(const mls_term* list, mls_node* cube);
mls_term* mls_intersection(mls_term* list, const mls_term* other);
mls_term* mls_ini_term_array(mls_term* list, const mls_term* from, int n);
int mls_contain_inverted_terms(mls_node* b, mls_node* e);
mls_node* mls_update_divisor(mls_node* kernel, mls_node* quotient);

// --- Multi-level factoring and decomposition (mls_factor.cpp)
// -----------------------------------------------------------------------

void mls_factor_all_nodes();
// A decomposed node equal to the node, or none when it does not qualify.
mls_node* mls_check_and_decomp(mls_node* node);
void mls_get_decomposition(mls_node** node);
void mls_decomp(mls_node** node);
mls_term* mls_factor(mls_node* q, mls_node** divisor, mls_node** quotient, int* cube_size);
void mls_combine_nodes(mls_node* n, mls_node** divisor, mls_node** quotient, mls_term** cube, int cube_size);
void mls_insert_fanin(mls_node* n, mls_node** x, int* count);
int mls_count_marked_terms(const mls_node* n);
mls_term* mls_get_marked_terms(mls_node* n, int k);
void mls_attach_marked_terms(mls_node** node, mls_term** marked, int k, std::int32_t op);
void mls_attach_cube(mls_node** node, mls_term** cube, int n, std::int32_t op);
void mls_tmp_rm_del_terms(mls_node* q);
void mls_set_tmp_del_flags(mls_node* q);
void mls_rm_del_tmpop_terms(mls_node* q);
void mls_reset_del_tmpop_terms(mls_node* q);
void mls_get_tmp_del_terms(mls_node* q);
void mls_mark_del_terms(mls_node* q);
void mls_get_marked_del_terms(mls_node* q);

// --- Observability-don't-care reduction (mls_odc.cpp)
// -----------------------------------------------------------------------

extern mls_node* mls_top_of_odc_stack;
extern int mls_odc_stack_depth, mls_odc_gate_level, mls_odc_gate_level_after_fanout;
extern mls_node* mls_current_cone;
extern int mls_first_pass_through_cone, mls_only_reduce_states, mls_stop_at_fanout_nodes;
// The synthesizer's meter before and after the don't-care reduction; the
// reduction moves it through the band between them as it goes.
inline constexpr int MLS_METER_BEFORE_ODC = 15, MLS_METER_AFTER_ODC = 40;
void mls_odc_reduce(int mode);
int mls_do_odc_reduce_pass();
int mls_init_nodes_for_odc_pass(int value);
int mls_odc_recurse(mls_term* term, int fanout_depth, std::int32_t context, int replace);
int mls_get_reduced_term(const mls_term* term, mls_term* out);
void mls_push_on_odc_stack(const mls_term* r, std::int32_t context, mls_term* by_term);
void mls_pop_odc_stack();
void mls_set_reduced_new_term(const mls_term* term, const mls_term* reduced);
int mls_replace_term_if_applicable(mls_term* term, const mls_term* reduced);
// Sets the memory a pass's fan-in sets may take, in 64-bit words (beyond
// it, or at 0, every node below a place left unwalked is recorded at
// once); returns the limit it replaces.
std::size_t mls_odc_set_word_budget(std::size_t words);
// Turns on or off the skipping of a walk that repeats one of the same
// cone scan whose result it must share; returns the setting it replaces.
bool mls_odc_set_repeat_skipping(bool on);
// The walks skipped since the setting was last made.
std::size_t mls_odc_repeats_skipped();
// Sets the entries the log of the nodes a cone's walks read may hold
// before the cone's skipping starts again; returns the limit it replaces.
// The most entries the log held since the limit was last set.
std::size_t mls_odc_set_read_log_limit(std::size_t entries);
std::size_t mls_odc_read_log_peak();
// The nodes the walk may enter past fanout, in one cone and over one whole
// reduction (both passes): per_run, or per_node a node of the network the
// reduction starts from where that is less; past either,
// further nodes past fanout are left unwalked and read as not reduced.
// Setting it returns the budget it replaces and starts the peak and the
// count below again.
struct mls_odc_walk_budget {
  std::uint64_t per_cone, per_run, per_node;
};
mls_odc_walk_budget mls_odc_set_walk_budget(mls_odc_walk_budget budget);
// The most nodes past fanout one cone entered, and the cones that reached
// the budget, since the budget was last set.
std::uint64_t mls_odc_cone_walk_peak();
std::size_t mls_odc_cones_over_budget();

// --- State-bit factoring and RAM checks (mls_state.cpp)
// -----------------------------------------------------------------------

extern mls_node* mls_state_list;
extern int mls_back_fill_term;
void mls_factor_out_states();
int mls_process_state_term(mls_node* node, mls_term r, std::int32_t op, int pass);
mls_node* mls_get_state_node(mls_term r, std::int32_t op);
void mls_clear_state_list();
void mls_clear_state_keep_flags();
void mls_issue_ram_messages();
void mls_issue_segment_synthesized();
void mls_issue_no_clock_transition();
void mls_tag_rams_if_different_clocks();
std::int32_t mls_get_ram_simple_equation(std::int32_t record, int column);

// --- Register inputs and asynchronous loads (mls_aload.cpp)
// -----------------------------------------------------------------------

int mls_ok_to_reduce_fanout(const mls_node* node);
int mls_reduce_dff_input(int only_private);
void mls_reduce_cascade_terms();
void mls_set_force_vcc_or_gnd(const mls_term* term);
void mls_clear_force_vcc_or_gnd(const mls_term* term);
void mls_reduce_secondary_recurse(mls_node* node, int only_private);
void mls_extract_async_loads();
int mls_get_async_load(mls_term* clear, mls_term* preset, mls_term* data, mls_term* load, int commit,
                       mls_node* reg);
int mls_get_load_recurse(mls_term* clear, int cinv, mls_term* preset, int pinv, mls_term* data, int* out,
                         int commit, mls_node* reg);
int mls_convert_all_clears(int value);
int mls_convert_carry_chain_clears(int value);
mls_node* mls_previous_ff(mls_node* reg);
void mls_mark_clears_and_loads(mls_node* reg);
void mls_unmark_clears_and_loads(mls_node* reg);
void mls_convert_clear_to_aload(mls_node* reg);

// --- Network resynthesis (mls_resyn.cpp)
// -----------------------------------------------------------------------

void mls_resynthesize_all_nodes();
// A cone's use counts are taken in depth order, only as far down as the
// collapse test reads them (on; off: every cone counted down to the cells;
// the same result either way).
extern bool mls_resyn_depth_order;
void mls_resyn_node(mls_node* node);
void mls_resyn_fanins(mls_node* node);
int mls_set_all_nodes_pcounts(int value);
int mls_node_is_collapsable(mls_node* node, int inner);
void mls_clear_descendent_counts(mls_node* node, int inner);
void mls_set_descendent_counts(mls_node* node, int inner);
void mls_comp_net_area(mls_node* node, int* connections, int* nodes);
int mls_replace_network(mls_node* old_root, mls_node* new_root);
void mls_set_proper_node_reduce_flags(mls_node* node);
void mls_set_cant_factor_flags(mls_node* node);
int mls_get_expression_complexity(const mls_node* node);

// --- Polarity, NOT push-back, gate collapsing (mls_phase.cpp)
// -----------------------------------------------

extern int mls_debug_invert_phase;
void mls_resolve_active_low_nodes();
void mls_phase();
void mls_phase_recurse(mls_term* term, int flip);
void mls_push_back_not_on_fanins_of_pins();
int mls_invertible(const mls_node* node);
void mls_push_not_through_dff(mls_node* node);
void mls_fixup_lut_polarity();
void mls_resolve_ram_node_polarity();
mls_node* mls_fixup_polarity(mls_term* term);
void mls_fixup_tree(mls_node* reg, const mls_term* old_term, const mls_term* term);
void mls_change_tree(mls_node* top, mls_node* old, const mls_term* replacement);
void mls_collapse_gates();
const char* mls_mark_gates_to_collapse(const char* text);
void mls_collapse_marked_gates();

// --- Debug dumps and summaries (mls_debug.cpp)
// -----------------------------------------------------------------

extern int mls_debug_print_gate_name, mls_debug_buffer_insertion;
void mls_debug_dump(const char* title, int n, int level);
void mls_dump_network(const char* title, const char* suffix);
void mls_dump_equations(const char* title, const char* suffix, int level);
char* mls_short_name(const mls_node* node, char* buffer);
void mls_debug_check_network(const char* unit, int line);
void mls_debug_check_sort(const char* text);
// Closes a dump file left open by an interrupted dump.
void mls_close_debug_file();

// --- Product-term mapping utilities (mls_ptutil.cpp)
// ------------------------------------------------------------

extern int mls_global_avoid_static_hazard;
int mls_is_a_ff(const mls_node* node);
// Whether an output or bidirectional pin reads `node` (through its
// tri-state or open-drain buffer) in the polarity `inverted`.
bool mls_pin_reads(const mls_node* node, bool inverted);
int mls_avoid_static_hazard(mls_node* node);
void mls_reverse_term_order();
void mls_decrease_nodes_fanout_on_list(mls_term* list);

// --- Product-term pre-mapping: source masks (mls_premp.cpp)
// -----------------------------------------------------

int mls_is_global_signal(const mls_node* reg, int position);
int mls_does_fanin_match_mask(int position, int mask, const mls_node* reg);
int mls_local_make_clk_ena(const mls_node* reg);

// --- Shared product-term nodes (mls_spt.cpp)
// -------------------------------------------------------------------

int mls_node_reduced_to_vcc_or_gnd(mls_node* node);
void mls_update_term_with_new_term(mls_term* term);

// --- Look-up-table mapping: decomposition and support sets (mls_dcomp.cpp)
// ------------------------------------------------

// Weight of the reconvergence count in the fanin sort metric.
extern std::int32_t map_for_area_count_factor;
// The whole look-up-table mapping: hard nodes, two decompositions around
// critical-path collapsing, DAG covering.
void mls_lut_technology_mapping();
// True once the mapping of this run has run: the passes that work on its
// result then run too.
bool mls_lut_network_mapped();
void mls_reset_lut_mapping();
void mls_mark_hard_nodes();
void mls_new_decompose_network();
void mls_decompose_recurse(mls_node* node);
void mls_decompose_node(mls_node* node);
void mls_decompose_logic_gate(mls_node* gate);
void mls_merge_gates_sharing_carrys(mls_node* gate);
void mls_merge_gates_with_this_carry(mls_node* gate, mls_node* carry);
void mls_merge_input_gates(mls_node* gate);
void mls_calculate_merge_count(mls_node* gate);
int mls_shared_support_metric(mls_node* candidate, int reference_size);
void mls_clear_term_support_flags(mls_node* node, std::uint32_t mask);
void mls_clear_support_lut_flags(mls_node* node);
void mls_convert_into_lut_dont_resort(mls_node* gate, mls_term* term);
void mls_convert_into_lut_and_resort(mls_node* gate, mls_term* term);
void mls_resort_term_by_delay(mls_term* term);
void mls_merge_terms(mls_term* a, mls_term* b, mls_node* gate, int by_support);
void mls_replace_lut_node(mls_node* node, mls_node** copy);
void mls_collapse_critical_paths();
void mls_add_node_to_support(mls_node* node, mls_support_set* support);
void mls_add_support_to_node(const mls_support_set* support, mls_node* node);
int mls_node_is_in_support(const mls_node* node, const mls_support_set* support);
void mls_add_to_support(mls_node* node, mls_node* fanin, int as_input);
void mls_substitute_thru_node(mls_node* node, mls_node* member);
void mls_clear_support_table(mls_support_set* support);

// --- Fanin merging by slack and reconvergence marks (mls_merge.cpp)
// ------------------------------------------------

void mls_clear_all_support_tables();
void mls_calculate_count_flags(mls_node* gate);
void mls_clear_term_count_flags(mls_node* fanin);
void mls_calculate_term_count_flags(mls_node* fanin);
void mls_calculate_lut_count_flags(mls_node* fanin);
void mls_set_shared_support_flags(mls_node* gate);
void mls_sort_terms_by_slack(mls_node* gate);
int mls_merge_3_input_gates(mls_node* gate, int limit);
void mls_merge_1_and_2_input_gates(mls_node* gate);
void mls_merge_2_input_node(mls_node* gate);
void mls_unmark_reconvergent_trees(mls_node* node);
void mls_find_reconvergent_inputs_recurse(mls_node* node);
void mls_unmark_reconvergent_input_recurse(mls_node* node);

// --- DAG covering (mls_dag.cpp)
// -------------------------------------------------------------------------------------------

// The search context of one root's cover.
struct mls_find_lut_context {
  mls_node* root;
  std::int64_t best_metric;
  int first_level;
  std::int32_t chain_op;
  int chain_depth;
};
extern mls_find_lut_context find_lut_recurse;
void mls_dag_map_luts();
void mls_reset_area_and_delay_costs();
int mls_recalculate_costs();
void mls_reset_module_fanout();
void mls_find_lut_tables_recurse(mls_node* node);
void mls_clear_support_update_fanout(mls_node* node);
void mls_dag_map_recurse(mls_node* node, int final, int depth);
void mls_find_lut_support(mls_node* root, int depth);
void mls_find_lut_recurse_on_support(mls_node* node, int maxin, int used, int open, int penalty, int delay,
                                     mls_node* cascade, int cascade_possible, int carry);
int mls_add_term_to_child_list(mls_node* parent, const mls_term& term, mls_node** list, int* cascade_possible);
void mls_find_lut_recurse_next_child(mls_node* candidate, int maxin, int used, int open, int penalty, int delay,
                                     mls_node* cascade, int cascade_possible, int carry);
void mls_update_best_metric(mls_node* cascade, int maxin, int used, int penalty, int delay, int carry);
int mls_get_area_cost(mls_node* root);
int mls_get_area_cost_recurse(mls_node* node, int weight, int duplicated);
void mls_clear_inside_flags(mls_node* node, std::uint32_t mask);
void mls_find_all_shared_supports();
void mls_find_all_supports_recurse(mls_node* node);
void mls_find_all_support_combinations(mls_node* node, mls_node* a, mls_node* b);
void mls_set_support_list(mls_node* fanin, mls_support_set* local);
mls_support_set* mls_create_new_support(mls_node* node, const mls_support_set* a, const mls_support_set* b);
void mls_delete_all_support_lists();

// --- Cascade candidates, module fanout, unused support (mls_cascd.cpp)
// ------------------------------------------------

void mls_compute_module_fanout();
void mls_append_to_list(mls_node* node, mls_node*** tail);
int mls_node_can_be_cascade_root(mls_node* node);
int mls_node_can_be_cascade_in(mls_node* parent, mls_node* candidate);
void mls_setup_auto_cascade(mls_node* node);
void mls_get_all_trivial_supports();
int mls_get_trivial_support_recurse(mls_node* node, mls_support_set* set);
int mls_count_shared_terms(mls_node* node);
void mls_clear_internal_flags(mls_node* node, std::uint32_t mask);
int mls_is_self_or_shared(const mls_node* node);
void mls_check_module_fanout();
void mls_clear_all_unused_support(int all);
void mls_mark_used_support_recurse(mls_node* node);

// --- I/O-cell registers and unused modules (mls_periph.cpp)
// ------------------------------------------------

inline constexpr std::uint8_t MLS_PF_CLK_INV = 0x01, MLS_PF_CLK = 0x02, MLS_PF_CLR_INV = 0x04, MLS_PF_CLR = 0x08,
                              MLS_PF_OE_INV = 0x10, MLS_PF_OE = 0x20, MLS_PF_CLKEN_INV = 0x40, MLS_PF_CLKEN = 0x80;
void mls_point_tri_to_pin();
void mls_clear_all_unused_modules();
void mls_mark_user_peripheral_dffs();
void mls_check_peripheral_dffs();
void mls_check_for_peripheral_load();
void mls_check_peripheral_inputs();
void mls_check_peripheral_outputs();
void mls_check_peripheral_feedback();
void mls_mark_peripheral_signals();
void mls_auto_peripheral();
void mls_mark_peripheral_inputs();
void mls_mark_peripheral_outputs();
void mls_peripheral_signal_metrics();
void mls_choose_peripheral_signals();
void mls_choose_peripheral_signals_weave();
int mls_does_fit_in_periphery(int clocks, int clears, int oes, int clock_enables, int new_clock, int new_clear,
                              int new_clock_enable);
void mls_mark_peripheral_registers();
void mls_clear_peripheral_flags();

// --- Options, soft look-up tables, module fan-in
// -----------------------------------------------------

void mls_set_synthesized_node_options();             // mls_soft.cpp
// Soft look-up tables (mls_soft.cpp): shared or support-narrowing inner
// nodes become soft modules; small soft modules are absorbed back.
void mls_convert_all_fanout_to_luts();
void mls_remove_all_trivial_luts();
void mls_remove_one_trivial_soft(mls_node* module, int pass);
void mls_mark_non_absorbable_inputs(mls_node* module);
int mls_mark_and_count_support(mls_node* module, std::uint32_t mark);
void mls_unmark_support_flags(mls_node* module, std::uint32_t mark);
int mls_get_module_fanin(mls_node* node, int mode);  // mls_primes.cpp
int mls_consensus(mls_node* a, mls_node* b);         // mls_primes.cpp
mls_node* mls_expand_into_primes(mls_node* list);    // mls_primes.cpp

// --- Device delays, requirements and slack (mls_slack.cpp)
// -----------------------------------------------------------------------

// Entries: 0 cell delay, 5 cascade, 6 carry into a CARRY, 7 carry into
// other nodes, 8 input pin, 9 output pin, 10 + k register port k, 34 clear
// and preset paths cut, 35 optimize for speed.
inline constexpr int MLS_DEVICE_DELAY_COUNT = 36;
extern std::int32_t mls_device_delays[MLS_DEVICE_DELAY_COUNT];
// The timing-model services in force (the defaults until one is installed).
const mls_timing_model_services& mls_timing_model();
void mls_initialize_device_delays();
void mls_get_all_intrinsic_delays();
void mls_get_intrinsic_delay(mls_node* node);
void mls_get_timing_assignments();
std::int32_t mls_string_to_time(const char* text);
void mls_compute_all_slack_times();
void mls_clear_all_output_delays();
void mls_clear_output_delay(mls_node* node);
void mls_clear_input_delay(mls_node* node);
void mls_compute_input_delays(mls_node* node);
void mls_compute_output_delays();
void mls_update_output_slack(mls_node* node, const mls_node* fanin, int classes);
void mls_update_input_slack(mls_node* fanin, const mls_node* node, int classes, int port);
void mls_update_dff_output_slack(mls_node* node);
void mls_update_dff_input_slack(mls_node* node);
void mls_update_tri_output_slack(mls_node* node);
void mls_update_tri_input_slack(mls_node* node);
void mls_update_output_slacks_with_specs(mls_node* node);
void mls_update_input_slack_with_specs(mls_node* node);
void mls_compute_slack_for_node(mls_node* node);
std::int32_t mls_compute_slack_thru_node(const mls_node* node, const mls_node* fanin, int count_node_delay);

// --- Carry-chain links (mls_carry.cpp)
// -----------------------------------------------------------------------

// Sets the node's carry-in; returns the node.
mls_node* mls_set_carry_in(mls_node* node, mls_node* carry);
// The link invariants of the chains; a broken one is an internal error.
void mls_carry_internal_error_check();
// Recomputes carry_in, carry_out, sum_out, lut_carry_in, carry_distance
// and count over the whole network (sorted into DAG order first).
void mls_mark_carry_in_carry_out();
void mls_mark_all_fanout_nodes();
// Cuts chains longer than their CARRY_CHAIN_LENGTH (32 when unset); each
// cut costs two cells.  Chains of user CARRY primitives stay whole.
void mls_chop_carry_chains();
mls_node* mls_chop_carry_chain_after_node(mls_node* node);
// Every carry a module reads other than as its carry-in gets a buffer cell
// (carry_term) that outputs it; the readers are rewired to the buffer.
void mls_buffer_carry_modules();
void mls_check_for_carrys(mls_node* module);
void mls_create_carry_buffer(mls_node* reader, mls_node* carry);
// The node's CARRY_CHAIN_LENGTH, 32 when unset, and at most the longest
// chain the part takes (mls_device_chain_length, 0 when it says nothing).
std::int32_t mls_carry_chain_length(const mls_node* node);
std::int32_t mls_device_chain_length();
// Automatic carry chains along critical paths (mls_autocarry.cpp).
void mls_auto_carry();
void mls_mark_illegal_carrys();
int mls_auto_carry_recurse(mls_node* node, int depth, std::int32_t limit);
mls_node* mls_find_best_auto_carry_in(mls_node* node, int depth, std::int32_t limit);
mls_node* mls_find_best_final_auto_carry(mls_node* node);
int mls_carry_buffer_node_input(mls_node* node);

// --- Carry detection after mapping (mls_carryd.cpp)
// -----------------------------------------------------------------------

// Chain links from the modules' supports; carries that cannot be chained
// are reported (user CARRY primitives, once each) and left unlinked.
void mls_module_carry_in_carry_out();
int mls_check_carry_feeds_secondary(mls_node* carry, mls_node* module);
int mls_check_for_carry_cycle(mls_node* carry, mls_node* module);
void mls_report_buffer_required(mls_node* carry);
void mls_report_carry_feeds_carrys(mls_node* carry, mls_node* module);
void mls_report_carry_feeds_sums(mls_node* carry, mls_node* module);
void mls_report_carrys_feed_node(mls_node* carry, mls_node* module);
// Carries with too many inputs: the last of a chain is demoted, any other split.
void mls_resolve_illegal_carrys();
void mls_find_ignored_carrys();
void mls_carry_cascade_conflict();
// Cascades that would give a cell a second chain lender or borrower (a
// carry link of the cascade input's or the reader's cell going elsewhere)
// are dropped: the reader takes the former cascade input as an ordinary
// input, ANDed into its function as the cascade gate did, where its table
// has room for it; otherwise a cell of its own passes the input on and
// lends the reader the cascade (one cell more, no second link).
void mls_drop_cascades_making_second_links();
void mls_clear_unused_carry_in();
void mls_mark_hard_sum_inputs();

// --- The design's CASCADE primitives as chain links (mls_cascade.cpp)
// -----------------------------------------------------------------------

void mls_process_user_cascades();
void mls_check_cascade(mls_node* user, mls_node* cascade, int inverted);
void mls_clear_cascade_flag(mls_node* node);
void mls_fixup_cascade_terms();
void mls_fold_term_node_into_cascade();
void mls_set_flags_on_cascades();
// Chains of one cell whose neighbours fit into its own table are dissolved.
void mls_reduce_all_trivial_cascades();
int mls_reduce_trivial_cascade(mls_node* cell);
int mls_absorb_carry_and_cascade(mls_node* cell, mls_node* carry, mls_node* cascade, int refused, int cut);
void mls_unlink_carry(mls_node* cell, mls_node* carry, int cut);
void mls_substitute_cascade(mls_node* cell, mls_node* cascade);

// --- Cascade chains after mapping (mls_munch.cpp)
// -----------------------------------------------------------------------

// Merges the remaining CASCADE primitives, turns inverted OR pairs around
// and lets registers take the place of the last cell of a chain.
void mls_munch_all_cascades();
void mls_merge_all_cascades();
void mls_invert_cascade();
// 1 when the pair of a (its cascade input and its own gate) was turned around.
int mls_invert_cascade_recurse(mls_node* cell);
// 1 when node t may hold the chain links of the CASCADE primitive q that
// reads it: t is no boundary, pin, I/O-cell, carry, register or macrocell
// node, is not kept as a cell output, and the two do not both have a link
// on the same side.
int mls_can_hold_cascade_primitive(const mls_node* t, const mls_node* q);
// Moves both cascade links of `from` to `to`, restated on the far ends.
void mls_move_cascade_links(mls_node* from, mls_node* to);

// --- Sum and carry merging (mls_carrym.cpp)
// -----------------------------------------------------------------------

// The work record of one merge attempt: the terms chosen for the cell's
// inputs a, b, c and d (sum_b: b as the sum reads it), the carry-in, the
// register whose output both tables read in the counter modes, and the
// register's clock enable.  An empty term has no node and no flags.
struct mls_carry_info {
  mls_term a;
  mls_term b;
  mls_node* carry_in;
  mls_node* register_node;
  mls_term sum_b;
  mls_term d;
  mls_term c;
  mls_term enable;
  int has_async_load;
};
// At most two (node, inversion) signals of one kind in a chain.
struct mls_carry_control_table {
  int count;
  mls_node* node[2];
  int inv[2];
};
// Pairs carries with sums over the whole network (look-up-table devices).
void mls_merge_sum_and_carry();
void mls_mark_all_illegal_modules();
int mls_carry_and_sum_can_merge(mls_node* carry, mls_node* sum, mls_node* wanted, int mode, mls_node* reference);
int mls_merge_with_sum_recurse(mls_node* carry_in, mls_node* carry, mls_node* sum, mls_node* wanted, int mode,
                               int depth, mls_node* reference);
int mls_carry_merges(mls_node* carry_in, mls_node* carry, mls_node* sum, int mode, mls_node* reference);
void mls_carry_merge_by_fanin();
int mls_q_input_to_carry(const mls_node* sum, const mls_node* carry);
int mls_check_carry_clocks_and_clears(mls_node* carry_in, mls_node* carry, mls_node* sum);
int mls_check_carry_and_clears(mls_node* reg, mls_carry_control_table& clocks, mls_carry_control_table& clears);
int mls_carry_check_secondary_term(const mls_term& term, mls_carry_control_table& table);
int mls_check_carry_cascade_chain(mls_node* carry, mls_node* sum, int mode);
int mls_carry_cascade_cycle(mls_node* x, mls_node* y);
void mls_mark_carry_paths(mls_node* sum, mls_node* carry, mls_node* carry_in, mls_node* reference);
void mls_clear_tree_flags(mls_node* node, std::uint32_t bits);
void mls_carry_path(mls_node* node);
void mls_clear_carry_paths(mls_node* node);
int mls_simple_sum(mls_node* sum, mls_node* carry_in, mls_node* carry);
void mls_set_carry_info(const mls_carry_info& info, mls_node* carry, mls_node* sum);
void mls_set_carry_sum_support(mls_node* node, const mls_term& term);
void mls_set_buffered_flag(const mls_term& term);
// Cell input assignment of a pair.
int mls_try_counter_modes(mls_carry_info& info, mls_node* carry, mls_node* sum, int allowance);
int mls_carry_set_ab(mls_carry_info& info, mls_node* node, int slot_rule, int allowance);
int mls_do_carry_set_ab_pass(mls_carry_info& info, mls_node* node, int slot_rule, int allowance, int pass);
int mls_carry_set_ab_recurse(mls_carry_info& info, mls_node* node, int slot_rule, int* count, int pass);
int mls_is_in_info_structure(const mls_carry_info& info, const mls_node* node, int slot_rule);
int mls_carry_set_bcd(mls_carry_info& info, mls_node* node, int inversion, int allowance, int no_plain_modes);
int mls_carry_set_cab(mls_carry_info& info, mls_node* node, int inversion, int allowance);
int mls_carry_set_cd(mls_carry_info& info, mls_node* node, int inversion, int allowance);
int mls_carry_cofactor(mls_carry_info& info, mls_node* p, mls_node* q, int inversion_p, int inversion_q,
                       int allowance);
int mls_buffers_required(const mls_term& term);

// --- Look-up-table masks and input order (mls_lut.cpp)
// -----------------------------------------------------------------------

// The variable masks of positions 0 to 3: 0xAAAA, 0xCCCC, 0xF0F0, 0xFF00.
extern const std::uint32_t mls_lut_mask_table[4];
struct mls_lut_input_entry {
  int reserved;
  mls_node* node;
};
using mls_lut_input_table = mls_lut_input_entry[4];
// Fills every module's cell inputs and mask, records included.
void mls_write_lut_info();
// Fills the table of the inputs a module's cell (its carry partner too)
// reads; false where they do not fit one cell's table.
bool mls_fill_lut_input_table(mls_node* module, mls_lut_input_table& table);
void mls_get_lut_input_table(mls_node* module, mls_lut_input_table& table);
int mls_lut_table_ok(mls_node* node, mls_lut_input_table& table, std::uint32_t flags, mls_node* counter,
                     mls_node* skip);
void mls_clear_lut_input_table(mls_lut_input_table& table);
void mls_sort_lut_inputs_for_speed(mls_node* module, mls_lut_input_table& table);
void mls_get_lut_input_masks(mls_node* module, mls_lut_input_table& table);
void mls_set_lut_mask(mls_node* node, std::uint32_t mask);
std::uint32_t mls_get_lookup_table_mask(mls_node* module, mls_lut_input_table& table);
std::uint32_t mls_lut_mask_recurse(const mls_term& term, const mls_node* carry_in);
void mls_merge_sum_and_carry_masks();
// Marks the data terms of mapped primitives as look-up-table inputs.
void mls_clear_all_lut_inputs();
void mls_get_node_support(mls_node* node, mls_support_set* set);
void mls_node_support_recurse(mls_node* node, mls_support_set* set);

// --- Product-term mapping (mls_pttop.cpp and its neighbours; mls_pt.h)
// ---------------------------------------------------

void mls_epld_top();
void mls_add_xor_nodes_for_dffs();
void mls_delete_trivial_fanins_of_iopins();
void mls_epld_clean_up();
void mls_delete_fit_record(mls_fit_record** record);
void mls_epld_create_rdfs();
void mls_epld_write_equations();
std::int32_t mls_write_pterm_equation_for_expander(mls_node* node);
