// Product-term mapping: the records of a fit (limits, resources, costs,
// fit records), the run's tuning settings and the operations that build,
// combine and compare them.  Included by the product-term mapper's files
// and their tests only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mls/mls_internal.h"

// --- Records ---------------------------------------------------------------------------------------

// Product terms the two logic inputs of a macrocell offer in each output
// polarity, and whether the XOR gate may be used.  Every record lives in
// mls_fit_resource_list; records compare by address.
struct mls_fit_resource {
  std::int32_t npt_true, npt_compl, in2_npt_true, in2_npt_compl, xor_true, xor_compl;
};

// The distinct inputs and shared expanders one macrocell's logic reads.
struct mls_mcell_resource {
  std::int32_t input_count;
  std::int32_t expander_count;
  std::int32_t extra_expanders;  // expanders the fit builds itself: counted, not listed
  mls_term* inputs;              // capacity mls_max_inp_to_mc
  mls_term* expanders;           // capacity mls_max_exp_in_mc
};

// What one fit consumes.
struct mls_use_resource {
  std::int32_t in1_pterms;
  std::int32_t in2_pterms;
  mls_mcell_resource* mcell;  // owned
};

struct mls_fit_cost {
  std::int32_t metric;  // mcells * mls_exp_mc_conv_ratio + expanders
  std::int32_t mcells;  // lenders included
  std::int32_t expanders;
  std::int32_t lenders;
  std::int32_t xor_expansions;  // product terms of the second XOR input
  std::int32_t pterms;
};

struct mls_fit_record {
  std::uint32_t result_flags;  // MLS_FF_*
  mls_fit_cost* cost;          // owned
  mls_fit_record* first_fit;   // owned, except under MLS_FF_BY_FANIN (the fanin's own record)
  mls_fit_record* second_fit;  // owned
  std::int32_t method_value;
  std::int32_t method_count;
  mls_node* map_node;   // owned work node of the fit unless map_node_borrowed
  mls_term* fit_terms;  // owned
  std::int32_t spt_metric;
  const mls_fit_resource* fit_resource;  // row of mls_fit_resource_list
  mls_use_resource* use_resource;        // owned
  // Set by whoever hands the record a map node it does not own; such a node
  // is never released through the record.
  bool map_node_borrowed;
};

inline constexpr std::uint32_t MLS_FF_COMPLEMENT = 0x1, MLS_FF_TRUE = 0x2, MLS_FF_COMPL = 0x4,
                               MLS_FF_WIRE = 0x20, MLS_FF_XOR_EXP = 0x400, MLS_FF_NO_FIT = 0x800,
                               MLS_FF_SOP = 0x20000, MLS_FF_XOR = 0x40000, MLS_FF_IN2_CONST = 0x80000,
                               MLS_FF_FBK1 = 0x100000, MLS_FF_FBK2 = 0x200000, MLS_FF_OWN_MC = 0x400000,
                               MLS_FF_OUT_INVERT = 0x800000, MLS_FF_SINGLE = 0x1000000,
                               MLS_FF_TWO_EXP = 0x2000000, MLS_FF_BY_FANIN = 0x4000000,
                               MLS_FF_DIRECT = 0x8000000, MLS_FF_TO_EXP = 0x10000000;

// Result codes of a fit and of a required polarity.
inline constexpr int MLS_RESULT_TRUE = 2, MLS_RESULT_COMPL = 4, MLS_RESULT_ANY = 6;

// --- Tuning settings of a mapping run (mls_ptdrv.cpp) ------------------------------------------------

extern std::int32_t mls_npt1_no_pt_alloc, mls_npt1_with_pt_alloc, mls_npt2;
extern std::int32_t mls_max_input_to_lab_ratio, mls_max_inp_to_mc;
extern std::int32_t mls_max_expander_to_lab_ratio, mls_max_exp_in_mc;
extern std::int32_t mls_exp_mc_conv_ratio, mls_epld_base_metric, mls_epld_in1_in2_share;
extern int mls_reset_rank;

// Reads the device and the fitter settings into the globals above; a
// device with fewer than 2 row-0 product terms is bad data: false.
bool mls_epld_read_settings();
// The input limit of one macrocell from the device record and a fan-in
// percentage (never below 5).
std::int32_t mls_compute_max_inp_to_mc(const ddf_hdr& hdr, int percent);
// Scratch nodes and term arrays of a mapping run (1201 terms each).
inline constexpr int MLS_EPLD_SCRATCH_TERMS = 1201;
extern mls_node *mls_epld_node1, *mls_epld_node2, *mls_fbk_sub_node;
extern mls_term *mls_epld_term_array1, *mls_epld_term_array2, *mls_epld_new_node_list;
// The settings, scratch nodes and arrays and the limit table of a run;
// false (nothing built) when the device data is unusable.
bool mls_epld_init_global_vars();
void mls_epld_clean_alloc_glb_var();
void mls_init_global_node(mls_node* node);
void mls_free_global_node(mls_node* node);
int mls_global_node_is_used(const mls_node* node);
// Takes a scratch term array (it must carry its free mark) and gives it back.
mls_term* mls_take_scratch_array(mls_term* array);
void mls_release_scratch_array(mls_term* array);
void mls_delete_map_node_from_fit_record();
void mls_delete_map_node_recurse(mls_fit_record* record);
void mls_epld_clean_up();
void mls_delete_fit_record(mls_fit_record** record);
mls_fit_record* mls_alloc_fit_record();
// Owns a fit record a fitting step builds until the step hands it on: an
// internal error raised in between frees it on the way out, since the
// run's clean-up reaches only the records the nodes hold.  Only for
// records without a work node of the network.
struct mls_fit_record_deleter {
  void operator()(mls_fit_record* r) const { mls_delete_fit_record(&r); }
};
using mls_fit_record_ptr = std::unique_ptr<mls_fit_record, mls_fit_record_deleter>;

// --- Limits and resources (mls_ptres.cpp) ---------------------------------------------------------

extern mls_fit_resource* mls_fit_resource_list;
extern std::int32_t mls_total_number_of_fit_resources;
extern const mls_fit_resource* mls_base_resrc_with_pt_alloc;
extern const mls_fit_resource* mls_base_resrc_no_pt_alloc;
extern const mls_fit_resource* mls_fit_expander_resource;

void mls_init_fit_resource_list();
void mls_verify_fit_resource_list();
void mls_free_fit_resource_list();
const mls_fit_resource* mls_get_fit_resource(int p1, int p2, int q1, int q2, int x1, int x2);
const mls_fit_resource* mls_get_fit_resource_from_node(const mls_node* node);
const mls_fit_resource* mls_get_fit_resource_as_module(const mls_node* node);
const mls_fit_resource* mls_get_inv_fit_resource(const mls_fit_resource* r);
void mls_copy_fit_resources(const mls_term* term, const mls_node* node);
// True when the node may borrow product terms from its neighbours.
bool mls_pt_alloc_allowed(const mls_node* node);

mls_mcell_resource* mls_alloc_mcell_resource();
void mls_delete_mcell_resource(mls_mcell_resource** r);
// Owns a scratch macrocell resource for the length of a fitting step, an
// internal error included.
struct mls_mcell_resource_deleter {
  void operator()(mls_mcell_resource* r) const { mls_delete_mcell_resource(&r); }
};
using mls_mcell_resource_ptr = std::unique_ptr<mls_mcell_resource, mls_mcell_resource_deleter>;
void mls_delete_resource(mls_use_resource** r);
void mls_init_mcell_resource(mls_mcell_resource* target, const mls_mcell_resource* source);
void mls_update_mc_resource_from_fit_record(const mls_fit_record* fit, mls_mcell_resource* target);
void mls_update_mc_resource(mls_node* node, mls_mcell_resource* target);
mls_use_resource* mls_duplicate_use_resource(const mls_use_resource* r);
// A use resource of in1 and in2 product terms reading one input (or none).
mls_use_resource* mls_new_use_resource(int in1, int in2, mls_node* input);
void mls_get_use_resource_for_trivial_fanin(mls_node* node, mls_fit_record* fit);
mls_use_resource* mls_get_xor_resource(mls_fit_record* first, mls_fit_record* second);
mls_use_resource* mls_comp_use_resource_for_top_mcell(mls_node* node, const mls_fit_cost* cost,
                                                     std::uint32_t flags);
void mls_update_use_resource_for_fit_with_fbk(mls_use_resource* use, mls_node* reg);

int mls_fit_meet_mc_resource_limit(int free_inputs, const mls_mcell_resource* r, const mls_mcell_resource* c);
int mls_fit_meet_fit_resource_limit(const mls_fit_record* fit, const mls_fit_resource* limits, int result);
int mls_fit_meet_resource_limits(int free_inputs, const mls_fit_record* fit, const mls_mcell_resource* c,
                                 const mls_fit_resource* limits, int required, int result);

// --- Utilities (mls_ptutil.cpp) -------------------------------------------------------------------

int mls_do_xor_synthesis(const mls_node* node);
int mls_invert_force_result(int r);
void mls_merge_term_lists(int* count, const mls_term* list, mls_term* array);
void mls_get_num_inputs_in_xor(int required, const mls_fit_resource* limits, int* in1_true, int* in2_true,
                               int* in1_compl, int* in2_compl, std::uint32_t flags);

// --- Costs and best fits (mls_ptbest.cpp) -----------------------------------------------------------

std::int32_t mls_get_metric(int mcells, int expanders);
std::int32_t mls_compute_number_lenders(int pterms);
mls_fit_cost* mls_init_cost(int mcells, int expanders, int pterms, int xor_pterms);
mls_fit_cost* mls_duplicate_cost(const mls_fit_cost* cost);
mls_fit_cost* mls_add_costs(mls_fit_cost* target, const mls_fit_cost* addend);
int mls_compare_costs(const mls_fit_cost* a, const mls_fit_cost* b);
int mls_keep_best_fit(mls_fit_cost** candidate, std::uint32_t flags, mls_fit_cost** best,
                      std::uint32_t* best_flags);
mls_fit_record* mls_init_fit_record(mls_fit_cost* cost, std::uint32_t flags);
int mls_keep_best_fit_record(mls_fit_record** candidate, mls_fit_record** best);
int mls_upd_fit_rcd_with_group(mls_fit_record** best, mls_fit_cost** candidate, std::uint32_t flags,
                               int group_count, mls_use_resource* use);
mls_fit_cost* mls_combine_costs(const mls_fit_record* a, const mls_fit_record* b);
int mls_upd_fit_rcd_with_2_fits(mls_fit_record** best, mls_fit_record** a, mls_fit_record** b);
int mls_get_fit_result(std::uint32_t flags);
int mls_comp_output_result(std::uint32_t flags);
int mls_try_more_fit_to_1_mc(const mls_fit_cost* best, int expanders);
int mls_try_more_fit(int bound, int mcells, int expanders);

// --- Product-term sets (mls_ptset.cpp) ----------------------------------------------------------------

struct mls_set_member {
  mls_term* term;  // a fanin term of the owner's sum
  std::int32_t value;
  mls_set_member* next;
};

struct mls_pterm_set {
  mls_node* owner;  // deleted with the set; none for a set without owner
  mls_set_member* head;
  mls_set_member* tail;
  mls_pterm_set* next;
  std::int32_t count;
};

mls_pterm_set* mls_create_set(mls_node* owner, mls_pterm_set** list);
mls_set_member* mls_create_member(mls_term* term, int value, mls_set_member* next);
mls_pterm_set* mls_add_pterm_into_set(mls_term* term, int value, mls_pterm_set* set);
int mls_pterm_is_in_set(const mls_term* term, const mls_pterm_set* set);
int mls_pterms_are_not_in_same_set(const mls_term* a, const mls_term* b, const mls_pterm_set* list);
// The link that points at the set with the most members (the first on
// ties); none when the list is empty or every set is.
mls_pterm_set** mls_find_largest_set(mls_pterm_set** list);
// Moves b's members behind a's; b is left empty.
mls_pterm_set* mls_merge_sets(mls_pterm_set* a, mls_pterm_set* b);
void mls_delete_pterm_from_sets(const mls_term* term, mls_pterm_set** list);
void mls_delete_set(mls_pterm_set** set);
void mls_delete_all_sets(mls_pterm_set** list);

// --- Cone marking with auxiliary ranks (mls_ptcone.cpp) ------------------------------------------------

// Stamps the cone below the node with the stamp, clearing `clear` on every
// node reached; a node with a flag of `stop` is reached but not entered.
void mls_set_aux_rank_recurse(mls_node* node, std::int32_t stamp, std::uint32_t clear, std::uint32_t stop);
void mls_reset_aux_rank_recurse(mls_node* node);
void mls_reset_descendants_aux_rank(mls_node* node);
void mls_unmark_subnetwork(mls_node* node, std::uint32_t clear, std::uint32_t stop);
// As mls_unmark_subnetwork, the stop flags of the node itself ignored.
void mls_unmark_descendants(mls_node* node, std::uint32_t clear, std::uint32_t stop);
void mls_init_all_node_aux_rank();
int mls_is_user_expander(const mls_node* node);
// Appends to list, from *count on, every spt node of the cone that lacks
// `mark` (with the term that reaches it), marking what the walk visits.
void mls_get_unmarked_spt_nodes(mls_node* node, std::uint32_t mark, mls_term* list, int* count);
// Appends the node itself when it is a user expander and every user
// expander of its cone that lacks `mark`; spt nodes are marked, not entered.
void mls_get_unmarked_expanders(mls_node* node, std::uint32_t mark, mls_term* list, int* count);

// --- spt metric (mls_spt.cpp) ------------------------------------------------------------------------

std::int32_t mls_get_spt_metric(mls_node* node, const mls_fit_record* parent, const mls_term* list);
void mls_pre_get_spt_metric(mls_node* node, const mls_fit_record* parent);
std::int32_t mls_update_spt_metric_from_fit_record(const mls_fit_record* record);
std::int32_t mls_update_spt_metric_recurse(mls_node* node);

// The starting bound of the search for the node's fit (mls_ptbest.cpp).
std::int32_t mls_estimate_max_metric(mls_node* node);

// --- One-macrocell fits of a sum of products (mls_ptone.cpp) ---------------------------------------

inline constexpr std::uint32_t MLS_FF_DIRECT_FIT = 0x10, MLS_FF_UNCHANGED = 0x20, MLS_FF_ON_EXP = 0x40,
                               MLS_FF_FACTOR = 0x80, MLS_FF_EXP_COVER = 0x100, MLS_FF_FACTOR_ONE_EXP = 0x4000,
                               MLS_FF_FACTOR_SPREAD = 0x8000, MLS_FF_VIA_EXPANDER = 0x10000;

int mls_get_num_spt_fanins(const mls_node* node);
int mls_contain_no_exp_fanins(const mls_node* node);
mls_term* mls_min_fanin_not_fed_by_exp(mls_node* node);
// 1 when tying the second XOR input to VCC costs a product term.
int mls_vcc_costs_in2_pterm();
std::uint32_t mls_fit_direct(mls_node* sum, int force, const mls_fit_resource* r, int s, int spent,
                             mls_fit_cost** cost);
std::uint32_t mls_fit_on_expanders(mls_node* sum, int force, int spent, const mls_fit_resource* r,
                                   mls_fit_cost** cost);
std::uint32_t mls_fit_by_factor_literals(mls_node* sum, int in1, int spent, int s, mls_fit_cost** cost);
int mls_simple_fit(mls_node* sum, int force, const mls_fit_resource* r, int spent, int s, std::uint32_t* flags,
                   mls_fit_cost** best);
std::uint32_t mls_fit_by_find_exp_cover(const mls_node* form, mls_fit_cost* cost);
int mls_fit_sop_into_one_mc(mls_node* sum, mls_node* complement, int force, int complement_force,
                            const mls_fit_resource* r, const mls_fit_resource* complement_r, int s_sum,
                            int s_complement, std::uint32_t* flags, int spent, mls_fit_cost** best);
std::uint32_t mls_fit_sop_pass_1(mls_node* sum, mls_node* complement, int force, int complement_force,
                                 const mls_fit_resource* r, const mls_fit_resource* complement_r, int spent,
                                 mls_fit_cost** best);

// --- Expander cover of a sum of products (mls_ptcover.cpp) ------------------------------------------

// Sums of this many terms or more are not searched for a cover.
inline constexpr int MLS_COVER_TERM_LIMIT = 300;
// Candidate sets during the pair search, then the chosen ones (front first).
extern mls_pterm_set* mls_exp_cover_set_list;
// A product term of a sum: no input mark, a plain term naming an AND node.
bool mls_is_sum_pterm(const mls_term& t);
// 1 when each product-term node has exactly one literal the other lacks and
// both name support nodes; only_a and only_b point at a side's single
// differing literal (none when it has not exactly one); common receives the
// shared literals (may be none).
int mls_diff_on_only_one_fanin(const mls_node* a, const mls_node* b, const mls_term** only_a,
                               const mls_term** only_b, std::vector<mls_term>* common);
// False when two rank signatures (mls_rank_signature) differ in more than
// two bits: their nodes cannot differ in only one literal each (that is,
// mls_diff_on_only_one_fanin is 0), as such nodes set the same bits but
// for their one differing literal's on each side.
inline bool mls_may_differ_in_one(std::uint64_t a, std::uint64_t b) {
  std::uint64_t d = a ^ b;
  d &= d - 1;  // without its lowest bit, twice
  d &= d - 1;
  return d == 0;
}
// Enters a pair of the sum's terms differing in one support literal each
// into the set of their common part; that set, or none.
mls_pterm_set* mls_check_and_insert(mls_term* a, mls_term* b);
void mls_del_and_mark_pterms(mls_pterm_set* set);
// Computes the cover of the sum; the chosen sets stay in the list; their
// number, which the sum (flagged a cover form) keeps as its cover count.
// A sum whose terms read as those of a sum searched before takes the sets
// that search chose, without the pair search or the choice, their owners
// made with the serial numbers and ranks the search gave them.
int mls_get_num_exp_in_cover(mls_node* sum);
// On: cover searches are remembered and replayed (off: every sum is
// searched; the tests compare the two).  The count of searches replayed,
// and of the pairs of product terms the searches compared.
extern bool mls_cover_remembers;
extern std::int64_t mls_cover_recalled;
extern std::int64_t mls_cover_pairs;
// The cover expanders a cover form carries (0 for any other node).
int mls_cover_expander_count(const mls_node* form);
// The product term C·¬E replacing the set's product terms; deletes the set.
mls_node* mls_factor_out_expander(mls_pterm_set* set, mls_node* sum);
// Rewrites the sum by the k chosen sets and empties the list.
void mls_find_expander_covering(mls_node* sum, int k);

// --- XOR expansion onto expanders (mls_ptxorexp.cpp) ---------------------------------------------------

// Lets the true and the complemented expansion compete; 1 when either
// improved the best.
int mls_fit_xor_expansion(mls_node* sum, int force, const mls_fit_resource* r, int spent, int s,
                          std::uint32_t* flags, mls_fit_cost** best);
// 0x402 or 0x404 with a new cost, or 0x800 with none.
std::uint32_t mls_fit_normal_xor_exp(mls_node* sum, int in1, int in2, int spent, int s, mls_fit_cost** cost);
std::uint32_t mls_fit_invert_xor_exp(mls_node* sum, int in1c, int in2c, int spent, int s,
                                     mls_fit_cost** cost);
// Rewrite the node into the XOR of its two inputs; return the node.
mls_node* mls_map_normal_xor_exp(mls_node* node, int s, const mls_fit_resource* resource);
mls_node* mls_map_invert_xor_exp(mls_node* node, int s, const mls_fit_resource* resource);
// The first term of the sum that can become an expander, or none.
mls_term* mls_get_exp_pterm(mls_node* sum);
int mls_pterms_can_be_expanders(const mls_node* sum, int count);
// Puts the terms that can become expanders first, each group in order;
// fewer than count of them is an internal error.
void mls_get_exp_term_list(std::vector<mls_term>* terms, int count);

// --- XOR construction from sums of products (mls_ptmkxor.cpp) --------------------------------------------

// The terms the mapper's work nodes hold at most.
inline constexpr int MLS_WORK_NODE_TERMS = MLS_EPLD_SCRATCH_TERMS - 1;
// Takes a work node (internal error when in use) as an OR node with the
// model's options and source.
void mls_take_work_node(mls_node* node, const mls_node* model);
// The work node's terms become these (an OR of them).
void mls_fill_work_node(mls_node* node, const std::vector<mls_term>& terms);
// A make-XOR fit whose complement form carries an expander cover.
inline constexpr std::uint32_t MLS_FF_EXP_COVER_COMPL = 0x200;
// A fit of f = x ⊕ r (g the complement of f) cheaper than the bound, which
// it lowers, or none.
mls_fit_record* mls_fit_by_make_xor(mls_node* f, mls_node* g, int force, const mls_fit_resource* r,
                                    std::int32_t* bound, int limit, mls_mcell_resource* resource);
// 1 when rest holds r and factor the one-term sum x, with r smaller than f.
int mls_make_xor_from_sop(mls_node* f, mls_node* g, mls_node* rest, mls_node* factor);
// The literal term (inside f) to XOR with, or none.
const mls_term* mls_get_xor_pterm(const mls_node* f, const mls_node* g);
// Builds r = f·¬x + g·x into rest, minimised; false when it would not fit
// the work node.
bool mls_flatten_xor(const mls_node* f, const mls_node* g, const mls_term& x, mls_node* rest);
// The product of a term and a literal: the term itself, GND, or a plain
// term naming a new AND node.
mls_term mls_insert_fac_into_pterm(const mls_term& t, const mls_term& x);
// The literal of the rank inside a product term (parity toggled for each
// inversion passed), or none.
const mls_term* mls_get_term_recurse(const mls_term* term, std::int32_t rank, int mode, int* parity);

// --- Coset-based fitting (mls_ptcoset.cpp) ------------------------------------------------------------

// Cosets of the sum being split (front: made last); empty between uses.
extern mls_pterm_set* mls_coset_list;
// A fit of the sum as the XOR of two orthogonal halves cheaper than the
// bound, which it lowers, or none.
mls_fit_record* mls_fit_by_cosets(mls_node* sum, int force, const mls_fit_resource* r, std::int32_t* bound,
                                  int limit, mls_mcell_resource* resource);
// Builds the cosets of the sum in mls_coset_list; their number.
int mls_find_normal_cosets(mls_node* sum);
// The front coset's terms into a, every other coset's into b (end-marked).
void mls_partition_sets(const mls_pterm_set* first, std::vector<mls_term>* a, std::vector<mls_term>* b);
// 1 after filling the two work nodes with a pseudo-coset split, else 0.
int mls_find_pseudo_cosets(mls_node* sum);
// Minimises the two halves and writes them back into the sum.
mls_node* mls_pre_fit_2_exps(mls_node* sum, mls_node* first, mls_node* second);
int mls_pterms_are_orthogonal(const mls_term* a, const mls_term* b);
int mls_pterm_is_orthogonal_to_set(const mls_pterm_set* coset, const mls_term* term);

// --- Sum-of-products fitting of a node (mls_ptsop.cpp) --------------------------------------------------

// The fit of a node with one fanin: one macrocell passing the fanin
// through; none when the fanin is an expander or the bound is too low.
mls_fit_record* mls_fit_sop_with_trivial_fanin(mls_node* node, int force, std::int32_t* bound,
                                               const mls_fit_record* parent);

// --- Kind tests (mls_ptutil.cpp) ----------------------------------------------------------------------

int mls_is_gate(const mls_node* node);
int mls_is_buffer_node(const mls_node* node);
int mls_is_hard_buffer_node(const mls_node* node);
int mls_is_dff_or_latch_or_tri(const mls_node* node);
int mls_all_fanins_are_pterms(const mls_node* node);
int mls_get_force_result(const mls_node* node);
int mls_fit_result_match_required_result(const mls_node* node, std::uint32_t flags);
// The constant an unused output enable of a macrocell takes: GND when the
// device inverts the enable input, else VCC.
std::int32_t mls_default_oe_equation();
// Device option bits of the second XOR input (row 1, source mask B).
int mls_in2_option_bits();
// Moves the node's terms and operator into a new node (use count 1, no
// record type); the node becomes `op` over one term naming it with
// `flags`, and the second term when one is given.  Returns the new node.
mls_node* mls_push_terms_down(mls_node* node, std::int32_t op, std::uint32_t flags, const mls_term* second);
// A new node with the node's terms (each named node gains a use), operator
// and record type, used by nobody yet and without flags.
mls_node* mls_copy_node(mls_node* node);

// --- Pre-mapping (mls_ptpre.cpp) ----------------------------------------------------------------------

void mls_search_global_feeding_logic();
void mls_fixup_secondary_inputs_polarity();
void mls_set_required_fit_result_flags();
void mls_change_secondary_input_into_hard_node();
void mls_duplicate_buffer_fanins();
void mls_add_nodes_for_buffers();
void mls_compute_pos_and_neg_fanouts();
void mls_set_required_fit_flags_for_secondary();
void mls_set_proper_secondary_global_input(mls_term* term);
void mls_trans_req_result_flags_to_trivial_fanin();
void mls_compute_all_nodes_resources();
void mls_init_node_resources(mls_node* node);
void mls_compute_dff_fanins_resources(mls_node* reg);
void mls_compute_oe_resources(mls_node* tri);
void mls_adjust_fanout_resources(const mls_term* term, int in1, int in2, int xor_flag, int inverted);
void mls_get_IN1_IN2_pterm_counts_for_dff(const mls_node* reg, int* in1, int* in2);

// --- Bottom-up fitting (mls_ptfit.cpp) ------------------------------------------------------------------

void mls_fit_node(mls_node* node, int limit, mls_mcell_resource* resource);
void mls_bottom_up_fit(mls_node* node);
void mls_fit_root(mls_node* node, int limit, mls_mcell_resource* resource);
mls_fit_record* mls_fit_sub_root(mls_node* node, int required, const mls_fit_resource* r, int limit,
                                 mls_mcell_resource* resource, std::int32_t* bound, const mls_fit_record* parent);
void mls_fit_with_trivial_fanin(mls_node* node, int limit, mls_mcell_resource* resource);
mls_fit_record* mls_get_a_fit_from_trivial_fanin(mls_node* node, int limit, mls_mcell_resource* resource);
mls_fit_record* mls_fit_node_with_trivial_fanin(mls_node* node, int required, std::int32_t* bound, int limit,
                                                mls_mcell_resource* resource, const mls_fit_resource* r,
                                                const mls_fit_record* parent);
void mls_fit_dff_or_latch_or_tri(mls_node* node);
void mls_fit_an_input_of_dff_latch_tri(mls_term* term, int limit, mls_mcell_resource* resource);
int mls_epld_reduce_dff(mls_node* node);
int mls_epld_reduce_latch(mls_node* node);

// --- Sum-of-products fitting (mls_ptsopfit.cpp) -----------------------------------------------------------

void mls_set_lut_input_flags_recurse(mls_node* node);
void mls_delete_redun_nodes(mls_node* node, std::uint32_t mask);
mls_node* mls_flatten_node_into_sop(mls_node* node, int mode);
mls_node* mls_invert_sop(mls_node* node);
mls_node* mls_select_fanins_as_spt(mls_node* node, mls_term** spt);
mls_node* mls_select_nodes_with_flags_as_spt(mls_node* node, std::uint32_t mask, mls_term** spt);
mls_node* mls_select_fanins_spt_as_spt(mls_node* node, mls_term** spt);
void mls_pre_fit_sop(mls_node* node, const mls_mcell_resource* resource);
void mls_post_fit_1_expression(mls_node* node, mls_fit_record* fit);
mls_fit_record* mls_fit_sop(mls_node* node, int force, const mls_fit_resource* r, int limit,
                            mls_mcell_resource* resource, std::int32_t* bound);
// The XOR constructions of the node with its complement form and of its
// two cover forms; each fit competes with the best and lowers the bound.
void mls_fit_sop_by_make_xor(mls_node* node, mls_node* complement, int force, const mls_fit_resource* r,
                             mls_fit_record** best, std::int32_t* bound, int limit,
                             mls_mcell_resource* resource);
void mls_fit_sop_pass_2(mls_node* node, mls_node* complement, int force, int cforce, const mls_fit_resource* r,
                        const mls_fit_resource* cr, mls_fit_record** best, std::int32_t* bound, int limit,
                        mls_mcell_resource* resource);
int mls_do_sop_fit(mls_node* cand, int force, const mls_fit_resource* r, std::int32_t* bound, int limit,
                   mls_mcell_resource* resource, mls_fit_record** best, std::int32_t spt_metric);
void mls_do_more_sop_fit(mls_node* node, mls_node* cand, mls_term** spt, int force, const mls_fit_resource* r,
                         std::int32_t* bound, int limit, mls_mcell_resource* resource, mls_fit_record** best,
                         const mls_fit_record* parent);
mls_fit_record* mls_fit_node_into_sop(mls_node* node, int force, const mls_fit_resource* r, std::int32_t* bound,
                                      int limit, mls_mcell_resource* resource, const mls_fit_record* parent);

// --- Grouping (mls_ptgroup.cpp) ---------------------------------------------------------------------------

inline constexpr std::uint32_t MLS_FF_GROUP = 0x8;
extern int mls_number_groups;
int mls_can_be_fit_by_simple_grouping(const mls_node* node);
std::uint32_t mls_fit_by_simple_grouping(mls_node* node, int force, const mls_fit_resource* r, std::int32_t* bound,
                                         int limit, mls_mcell_resource* resource, mls_fit_cost** cost,
                                         mls_use_resource** use);
void mls_map_by_simple_grouping(mls_node* node, const mls_fit_record* fit);

// --- XOR fitting (mls_ptxor.cpp) ---------------------------------------------------------------------------

inline constexpr std::uint32_t MLS_FF_IN_ORDER = 0x1000, MLS_FF_SWAPPED = 0x2000;
// The XOR split search works to a budget per fit of one node: every split
// tried under a node's XOR counts a step, and once the steps pass the
// budget, XOR groups nested inside the split are no longer split again
// but fitted as a sum (the search's own fallback), so that XORs nested in
// XORs cost steps linear in their size instead of exponential.  A search
// that ends within the budget is the full search.  mls_xor_split_begin
// starts the count of one node's fit and returns the count it interrupts,
// which mls_xor_split_end gives back; mls_xor_split_peak keeps the most
// steps one node's fit took since it was last cleared.
extern std::int64_t mls_xor_split_budget;
extern std::int64_t mls_xor_split_steps;
extern std::int64_t mls_xor_split_peak;
std::int64_t mls_xor_split_begin();
void mls_xor_split_end(std::int64_t outer);
// Sub-fits that found nothing, remembered while one root is fitted
// (mls_fitmemo.cpp).  Begin and end bracket a root's fit: the memory
// reads the root's cone, and a root fitted inside another's fit turns it
// off until the outer fit ends.  Recall looks a sub-fit of a work group up
// by what it reads: true when an equal one found nothing, the run then
// moved on as that fit moved it (the bound, the node serial number and
// rank, the split steps and the cone's marks); otherwise the call keeps
// what note needs to remember the fit once it is done.  On: sub-fits are
// remembered (off: each is run; the tests compare the two).  The count of
// sub-fits recalled.
struct mls_fit_memo_call {
  std::vector<std::int64_t> key;  // empty: nothing to note
  std::size_t cone_at = 0;        // where the cone's words start in the key
  std::uint32_t era = 0;
  std::int32_t made = 0, rank = 0;
  std::int64_t steps = 0, peak = 0;
  long allocs = 0;
};
void mls_fit_memo_begin(mls_node* root);
void mls_fit_memo_end();
bool mls_fit_memo_recall(mls_node* node, int required, const mls_fit_resource* r, int limit,
                         const mls_mcell_resource* resource, std::int32_t* bound,
                         const mls_fit_record* parent, mls_fit_memo_call* call);
void mls_fit_memo_note(mls_fit_memo_call* call, const mls_node* node, const mls_fit_record* fit,
                       std::int32_t bound);
extern bool mls_fit_remembers;
extern std::int64_t mls_fit_recalled;
int mls_do_xor_fbk(const mls_term* terms, const mls_node* reg, mls_term* out);
mls_fit_record* mls_fit_xor_with_fbk(mls_node* node, int required, const mls_term* fbk, const mls_fit_resource* r,
                                     std::int32_t* bound, int limit, mls_mcell_resource* resource);
mls_fit_record* mls_fit_xor_node(mls_node* node, int required, const mls_fit_resource* r, std::int32_t* bound,
                                 int limit, mls_mcell_resource* resource, int partition, const mls_fit_record* parent);
// The next split of the XOR node's fanins into the two group nodes; count
// and idx (idx[0] = -1, idx[1..count] the first group, start with count 0
// and idx empty) carry the split from call to call.  0 when none is left.
int mls_generate_new_partition(mls_node* node, mls_node* a, mls_node* b, int* count, std::vector<int>* idx);
int mls_has_proper_xor(int required, const mls_fit_resource* r);
int mls_may_fit_into_xor(int required, const mls_fit_resource* r);
void mls_map_xor_node(mls_node* node, mls_fit_record* fit);
void mls_map_xor_node_with_fbk(mls_node* node, mls_fit_record* fit);
void mls_map_1_exp(mls_fit_record* fit);
void mls_map_2_exps_into_xor(mls_node* node, mls_fit_record* fit);
// The node becomes the XOR of its fit's remainder and the register feedback
// term its right sub-fit's node holds (an XOR construction's feedback fit).
void mls_map_sop_with_fbk(mls_node* node, mls_fit_record* fit);
// Fits the two expressions on the two XOR inputs (each a sum of products);
// the fit, flagged MLS_FF_TWO_EXP, holds each half's work node, or none.
mls_fit_record* mls_fit_2_exps_into_xor(mls_node* node, mls_node* first, mls_node* second, int required,
                                        const mls_fit_resource* r, std::int32_t* bound, int limit,
                                        mls_mcell_resource* resource);
void mls_post_fit_2_exps(mls_node* first, mls_node* second, mls_fit_record* fit);
// Fits the remainder of an XOR whose other input is the register feedback
// term: as a sub-root, or (subroot 0) as a sum of products.
mls_fit_record* mls_fit_with_fbk(mls_node* sub, int result, const mls_term* fbk, const mls_fit_resource* r,
                                 std::int32_t* bound, int limit, mls_mcell_resource* resource, int subroot);

// --- Mapping (mls_ptmap.cpp) --------------------------------------------------------------------------------

mls_node* mls_map_node(mls_node* node);
void mls_map_by_fit_record(mls_term* term, mls_fit_record* fit);
mls_node* mls_get_map_node(mls_node* m, mls_term* term, int k);
mls_term* mls_map_sop_node(mls_term* term, mls_fit_record* fit);
mls_node* mls_map_sop(mls_node* node, const mls_fit_record* fit);
mls_node* mls_map_sop_into_one_mc(mls_node* node, const mls_fit_record* fit);
mls_node* mls_map_direct_or_on_exp(mls_node* node, std::uint32_t flags);
mls_node* mls_factor_out_single_literals(mls_node* node, int s, std::uint32_t flags);
mls_node* mls_create_expander(const mls_term* terms, int n, const mls_node* model);
void mls_invert_sop_to_pterm(mls_node* node);
void mls_get_xor_by_add_vcc(mls_node* node);
void mls_convert_sop_to_xor(mls_node* node);

// --- After mapping (mls_ptpost.cpp) -----------------------------------------------------------------------

void mls_post_map_optimize_and_check();

// --- Expander kernels (mls_ptkernel.cpp) -------------------------------------------------------------------

// Before fitting: every user expander whose kernel exceeds one
// macrocell's inputs or expanders becomes a macrocell (boundary, hard) or
// a soft node.
void mls_check_all_expanders();
void mls_check_expander(mls_node* e);
// Fills mls_epld_term_array1 with the kernel's inputs and
// mls_epld_term_array2 with its expanders (e first), both ended; the
// counts go on past the arrays' room.
void mls_compute_expander_kernel(mls_node* e, int* input_count, int* expander_count);
void mls_mark_expander_kernel_recurse(mls_node* e);
void mls_update_data_for_expander_kernel(mls_node* e, int input_count, int expander_count);
void mls_set_process_flags_to_expander_kernel(const mls_term* expanders, int count);
// The kernel's lists and counts copied into the resource (internal error
// when over the limits).
void mls_get_spt_and_expander_list(mls_node* e, mls_mcell_resource* k);
// The inputs a fitted user expander's product term reads (the terms of its
// fit, or of its logic node's fit); internal error when it is not fitted.
const mls_term* mls_expander_fit_inputs(const mls_node* e);
// Fits the kernel of a user expander during bottom-up fitting.
void mls_fit_expander_kernel(mls_node* e);
// 1 when the kernel extended down to the hard nodes fitted; the failing
// expander otherwise (or none when over the limits).
int mls_fit_expander_kernel_with_hard_spt_nodes(mls_node* e, mls_node** failing);
void mls_mark_hard_nodes_as_spt_node_recurse(mls_node* node, int* input_count, int* expander_count);
// Fits every expander of the kernel as one product term; the first that
// fails (its attempt's records withdrawn), or none.
mls_node* mls_fit_all_expanders_in_kernel(mls_mcell_resource* k);
int mls_fit_expander_buffer(mls_node* e, std::int32_t bound, mls_mcell_resource* k);
void mls_check_reduction_in_kernel(mls_node* e, const mls_term* inputs);
int mls_check_reduction_in_kernel_recurse(mls_node* node);
// Removes the terms naming reduced nodes, keeping order; returns how many.
int mls_delete_reduced_node_from_list(mls_term* list);
// Converts the node chosen from the kernel's expanders; returns it.
mls_node* mls_select_module_from_expander_list(mls_node* e, const mls_term* expanders, mls_node* failing);

// --- Post-mapping optimisation (mls_ptopt.cpp) -------------------------------------------------------------

// Head of the candidates for conversion into expanders (linked by chain_next).
extern mls_node* mls_exp_candidate_list;
// Merges expanders with equal term arrays into the first in list order.
void mls_find_duplicate_expanders();
// Every term of the node naming a duplicate (MLS_NF_MARK) names the node
// kept instead; a duplicate left unused is freed.
void mls_update_marked_terms(mls_node* node);
// Turns soft macrocells their users can absorb into expanders.
void mls_post_map_optimization();
void mls_convert_mcells_to_expanders();
// 1 when the soft macrocell may become an expander (sets MLS_NF_TMP3 when
// all its product terms have at most one literal).
int mls_is_expander_candidate(mls_node* m);
void mls_insert_node_to_exp_candidate_list(mls_node* node);
// 1 when every macrocell reading m has room for it as one more expander.
int mls_module_maybe_absorbed(mls_node* m);
int mls_resource_allow_module_to_be_absorbed(mls_node* m, mls_node* a);
void mls_change_module_to_expander(mls_node* m);

// --- Post-mapping updates and checks (mls_ptpost.cpp) -----------------------------------------------------

void mls_supplant_node(mls_node* node, mls_term* term);
void mls_duplicate_mapped_terms(mls_node* node);
void mls_update_terms_with_mapped_nodes();
void mls_update_not_pushback_flags();
void mls_delete_redundant_nodes();
int mls_substitute_reduced_node(mls_node* node);
void mls_substitute_reduced_nodes();
void mls_adjust_xor_inputs();
void mls_adjust_dff_latch_tri_inputs();
void mls_add_pterm(mls_term* term);
void mls_add_or_node(mls_term* term);
void mls_demote_expander_support_node(mls_term* term);
void mls_demote_pos(mls_node* node);
void mls_substitute_expander(mls_term* term);
void mls_merge_pterms(mls_node* node);
void mls_merge_pterms_of_sop(mls_node* node);
void mls_merge_all_pterms();
void mls_check_mapped_nodes_and_fanins();
void mls_check_mapping_results();
void mls_epld_clear_support_flags();
int mls_term_arrays_are_equal(const mls_term* a, const mls_term* b);
// Collects into list the nodes carrying a flag of the mask reached from the
// node (not entered); returns their number.
int mls_get_descendentes_with_flags(mls_node* node, std::uint32_t mask, mls_term* list, int capacity);
void mls_update_use_resource_fanin_lists();
void mls_update_marked_fanins();
void mls_find_duplicate_modules();
void mls_duplicate_fanins_of_iopins();

// --- Driver and write-back (mls_pttop.cpp, mls_ptdb.cpp) ---------------------------------------------------

void mls_epld_create_rdfs();
void mls_epld_write_equations();
