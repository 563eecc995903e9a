// The synthesis network of multi-level synthesis: nodes, terms, term
// arrays, support sets and state-machine records, their flag bits, and the
// primitive operations every pass builds on (mls_util.cpp).
//
// Every signal of the design is a node.  A logic node computes one
// operator over its terms; a primitive node keeps its terms in the
// primitive's port order.  A term names a driving node and whether it is
// used inverted; a term without a node is a constant (VCC, or GND when
// inverted).  A node's `fanout` counts the terms that name it.  Passes that
// rewrite the network give nodes a replacement term (`new_term`) and let
// one sweep redirect every use to it.
#pragma once

#include <cstdint>

#include "genlib/ge_style.h"

struct mls_node;
struct mls_fit_record;

// --- Terms ----------------------------------------------------------------------------------

struct mls_term {
  std::uint32_t term_flags;  // MLS_TF_*
  mls_node* node;            // the driving node; none for a constant
};

inline constexpr std::uint32_t MLS_TF_INVERT = 0x1;          // complement of the node (GND for a constant)
inline constexpr std::uint32_t MLS_TF_MAYBE1 = 0x2;          // don't-care candidate mark 1
inline constexpr std::uint32_t MLS_TF_MAYBE2 = 0x4;          // don't-care candidate mark 2
inline constexpr std::uint32_t MLS_TF_EXP = 0x8;             // expander or shared-term mark
inline constexpr std::uint32_t MLS_TF_END = 0x10;            // end word of a term array
inline constexpr std::uint32_t MLS_TF_LUT_INPUT = 0x20;      // input of a look-up table
inline constexpr std::uint32_t MLS_TF_DEL = 0x40;            // deleted-term mark
inline constexpr std::uint32_t MLS_TF_TMP_DEL = 0x80;        // temporarily deleted
inline constexpr std::uint32_t MLS_TF_DIV1 = 0x100;          // Boolean-division mark 1
inline constexpr std::uint32_t MLS_TF_DIV2 = 0x200;          // Boolean-division mark 2
inline constexpr std::uint32_t MLS_TF_MARKED = 0x400;        // marked term (literal term, quotient, kernel)
inline constexpr std::uint32_t MLS_TF_KERNEL = 0x800;        // kernel and division mark
inline constexpr std::uint32_t MLS_TF_ABSORBED = 0x1000;     // absorbed-fanin mark
inline constexpr std::uint32_t MLS_TF_CANT_CUT = 0x2000;     // not cut by decomposition
inline constexpr std::uint32_t MLS_TF_CANT_FACTOR = 0x4000;  // not factored
inline constexpr std::uint32_t MLS_TF_LAST = 0x8000;         // on the end word, with MLS_TF_END

// --- Support sets and state machines ---------------------------------------------------------

inline constexpr int MLS_SUPPORT_SIZE = 7;
inline constexpr std::uint32_t MLS_SUPPORT_LISTED = 0x80000000u;  // record of a support_list

struct mls_support_set {
  std::uint32_t flags;  // MLS_SUPPORT_LISTED exactly on records of a support_list
  mls_support_set* next;
  std::int32_t count;
  mls_node* nodes[MLS_SUPPORT_SIZE];
};

struct mls_machine {
  std::int32_t busy;
  mls_machine* next;
  mls_machine** prev_link;
  mls_term* odc_term;       // term through which don't-care reduction pushed the machine
  mls_node* odc_node;       // state bit known active
  std::int32_t machine_id;  // the MACHINE record
  std::int32_t odc_level;
  std::int32_t one_hot;  // every state is one state bit: a known active state makes the others inactive
};

// --- Nodes ------------------------------------------------------------------------------------

// Operators.
inline constexpr std::int32_t MLS_OP_NONE = 0, MLS_OP_AND = 2, MLS_OP_OR = 3, MLS_OP_XOR = 4,
                              MLS_OP_BUFFER = 10;

// Register term positions (named after the logic cell's input equations).
inline constexpr int MLS_IN1 = 0, MLS_IN2 = 1, MLS_CLK = 2, MLS_CLR = 3, MLS_PRE = 4, MLS_CLKEN = 5,
                     MLS_ADATA = 6, MLS_ALOAD = 7, MLS_SCLR = 8, MLS_SLOAD = 9, MLS_OE = 10;
inline constexpr int MLS_REGISTER_SLOTS = 11;

// Node flags (dump letters in the comments).
inline constexpr std::uint32_t MLS_NF_VISIT = 0x1;    // T
inline constexpr std::uint32_t MLS_NF_MARK = 0x2;     // M
inline constexpr std::uint32_t MLS_NF_DONE = 0x4;     // P
inline constexpr std::uint32_t MLS_NF_MARK1 = 0x8;    // 1
inline constexpr std::uint32_t MLS_NF_MARK2 = 0x10;   // 2
inline constexpr std::uint32_t MLS_NF_ODC = 0x20;     // V
inline constexpr std::uint32_t MLS_NF_GLOBAL = 0x40;  // G
inline constexpr std::uint32_t MLS_NF_FIT_MARK = 0x80;
inline constexpr std::uint32_t MLS_NF_CARRY_REDUCED = 0x100;  // +
inline constexpr std::uint32_t MLS_NF_CARRY = 0x200;          // >
inline constexpr std::uint32_t MLS_NF_REQ_RESULT = 0x400;
inline constexpr std::uint32_t MLS_NF_ABSORB = 0x800;
inline constexpr std::uint32_t MLS_NF_CASCADE = 0x1000;  // C
inline constexpr std::uint32_t MLS_NF_SOFT = 0x2000;     // S
inline constexpr std::uint32_t MLS_NF_HARD = 0x4000;     // H
inline constexpr std::uint32_t MLS_NF_FIXED = 0x8000;    // X
inline constexpr std::uint32_t MLS_NF_KEEP = 0x10000;    // K
inline constexpr std::uint32_t MLS_NF_NO_DUP = 0x20000;  // D
inline constexpr std::uint32_t MLS_NF_SPT = 0x40000;
inline constexpr std::uint32_t MLS_NF_PIN = 0x80000;  // p
inline constexpr std::uint32_t MLS_NF_NOT_PUSHED = 0x100000;
inline constexpr std::uint32_t MLS_NF_POLARITY = 0x200000;
inline constexpr std::uint32_t MLS_NF_ACTIVE_LOW = 0x400000;
inline constexpr std::uint32_t MLS_NF_NOT_PUSHED2 = 0x800000;
inline constexpr std::uint32_t MLS_NF_TMP1 = 0x1000000;
inline constexpr std::uint32_t MLS_NF_TMP2 = 0x2000000;
inline constexpr std::uint32_t MLS_NF_TMP3 = 0x4000000;
inline constexpr std::uint32_t MLS_NF_REPORTED = 0x8000000;
inline constexpr std::uint32_t MLS_NF_PERIPHERAL = 0x10000000;
inline constexpr std::uint32_t MLS_NF_FROM_DB = 0x20000000;
inline constexpr std::uint32_t MLS_NF_BOUNDARY = 0x40000000;   // c
inline constexpr std::uint32_t MLS_NF_EXPANDER = 0x80000000u;  // E
inline constexpr std::uint32_t MLS_NF_MODULE = MLS_NF_SOFT | MLS_NF_HARD;

// fit_flags bits.
inline constexpr std::uint32_t MLS_FIT_DELETED = 0x80000000u;    // the node is being deleted
inline constexpr std::uint32_t MLS_RES_PERIPH_INP = 0x40000000;  // input I/O-cell register
inline constexpr std::uint32_t MLS_RES_PERIPH_OUT = 0x20000000;  // output I/O-cell register
inline constexpr std::uint32_t MLS_RES_PERIPH_FBK = 0x10000000;  // I/O-cell register also used inside
inline constexpr std::uint32_t MLS_RES_XOR_COMPL = 0x8000000;
inline constexpr std::uint32_t MLS_RES_XOR_TRUE = 0x4000000;

// lut_flags bits: look-up-table input of the gate being decomposed, and
// the cascade marks of DAG covering.
inline constexpr std::uint32_t MLS_LF_LUT_INPUT = 0x80000000u;
inline constexpr std::uint32_t MLS_LF_AUTO_CASCADE = 0x40000000;
inline constexpr std::uint32_t MLS_LF_CASCADE_IN_OK = 0x20000000;
inline constexpr std::uint32_t MLS_LF_CASCADE_ROOT_OK = 0x10000000;
inline constexpr std::uint32_t MLS_LF_TERM_INVERTED = 0x8000000;
inline constexpr std::uint32_t MLS_LF_CASCADE_IN_INVERTED = 0x4000000;
inline constexpr std::uint32_t MLS_LF_ROOT_INVERTED = 0x2000000;

// Time values, counts of 0.1 ns.
inline constexpr std::int32_t MLS_TIME_INFINITY = 100000000;
inline constexpr std::int32_t MLS_TIME_NONE = -100000000;
inline constexpr std::int32_t MLS_TIME_CUT = -220000001;
inline constexpr std::uint32_t MLS_TIM_CUT_BIDIR = 0x40000000, MLS_TIM_EXPLICIT = 0x20000000;

inline constexpr int MLS_NAME_SIZE = 36;

// One signal of the design.  Zero-filled at creation; many fields serve one
// pass each, as the pass that uses them says.
struct mls_node {
  std::uint32_t flags;   // MLS_NF_*
  std::int32_t db_type;  // record type of the primitive the node stands for; WIRE when made without template
  std::int32_t op;       // MLS_OP_*
  // The fields the network's walks read at every node, kept together at
  // the front so that a visit touches as few cache lines as it can.
  std::int32_t fanout;
  std::int32_t spt_fanout;
  std::int32_t term_count;
  mls_term* terms;  // owned term array: term_count terms and the end word
  // Next, the links and marks that the list passes and don't-care
  // reduction read at every node they meet, so that a node met costs one
  // or two cache lines rather than one for each field scattered below.
  mls_node* next;        // node list
  mls_node** prev_link;  // the pointer that points at this node
  mls_node* chain_next;
  mls_node* list_next;
  mls_term new_term;  // replacement term; the node itself outside rewriting passes
  mls_term* aux_terms;
  mls_node* visit_node;
  std::int32_t work3;
  std::int32_t count;
  // Don't-care reduction (mls_odc.cpp): the cone scan that recorded the
  // node as not reduced, and the one it last waited in to be; the part of
  // the pass's fan-in graph the node is in, and the next node waiting in
  // that part; whether the node is on the pass's list of nodes whose TMP2
  // was set; whether the walk stops at the node (fixed, or its logic left
  // alone); where the node last went in the log of the nodes the walks
  // of a cone scan read.
  std::uint32_t odc_unwalked_stamp, odc_waiting_stamp;
  std::uint32_t odc_part;
  bool odc_tmp2_listed;
  bool odc_stops;
  std::uint64_t odc_read_at;
  mls_node* odc_next_waiting;
  mls_machine* machine;      // state bits of one machine share it
  mls_node* cascade_in;      // counts as one use of the node it names
  std::int32_t is_register;  // 1 on DFFE, JKFFE, SRFFE and TFFE nodes
  std::int32_t rank;
  std::int32_t work_count1, pos_count, neg_count, work_count2, work_count3;
  std::int32_t src_id;           // the record the node was read from or stands for
  std::int32_t rdf_id;           // the logic cell written for the node (an expander: its PTERM)
  std::uint32_t rdf_flags;       // logic-cell bits gathered before write-back
  std::int32_t true_literal_eq;  // one-literal equation of the node used true
  std::int32_t inv_literal_eq;   // ... used inverted
  std::uint32_t lut_mask;
  std::uint32_t lut_mask_work;
  // The unmarking walk that last reached the node (mls_ptcone.cpp).
  std::uint32_t unmark_stamp;
  mls_support_set support;        // module inputs feeding the node
  mls_support_set shared;         // supports shared with other modules
  mls_support_set* support_list;  // owned list of support records
  // The links between nodes, beside the support sets: dropping the
  // deleted nodes reads all of them at every node.
  mls_node* carry_in;
  mls_node* carry_out;
  mls_node* sum_out;
  mls_node* cascade_out;
  mls_node* carry_dual;  // partner of a carry module (mutual)
  mls_node* lut_carry_in;
  mls_node* inverted_twin;  // node carrying this node's complement
  mls_node* dual_io;        // partner placed with an I/O pin
  mls_node* tri_pin;        // pin a tri-state drives
  mls_node* auto_cascade_in;
  mls_node* auto_cascade_root;
  mls_node* lut_table_owner;
  mls_node* buffer_node;
  mls_term lut_inputs[4];
  std::int32_t aux_rank;
  std::int32_t id;   // serial number; the short name is "_" and the id
  char name_suffix;  // tag of the short name (q, t, r, V, s, o, f ...)
  std::uint8_t peripheral_flags;
  std::int32_t work1, work2;
  std::int32_t merge_count;
  char name[MLS_NAME_SIZE];  // pin name of an INPUT, OUTPUT or BIDIR node
  mls_node* fanout_list;
  // Flattening: a product's literals as sets of literal indices, those
  // used true and those used complemented, valid for the flattening
  // `cube_stamp` names and exact while `cube_exact` is set (mls_flat1.cpp).
  std::uint64_t cube_true[4], cube_complemented[4];
  std::uint32_t cube_stamp;
  bool cube_exact;
  // Carry and sum merging: the walk that last reached the node
  // (mls_carrym.cpp).
  std::uint32_t carry_walk_stamp;
  // Cone walks that meet each node once (mls_cone_walk_stamp): the walk
  // that last reached the node, and where that walk listed it.
  std::uint32_t cone_walk_stamp;
  std::int32_t cone_walk_index;
  mls_node* dup_list;
  mls_node* child;
  mls_node* stack_next;
  // Resynthesis (mls_resyn.cpp): the node's place in an order that puts
  // every gate before the nodes it reads, and the count walk that last met
  // it, with what that walk knows of it.
  std::int32_t resyn_depth;
  std::int32_t resyn_walk;
  mls_term carry_term;
  std::int32_t cascade_depth, carry_depth, cut_count1, cut_count2;
  std::int32_t polarity_value;
  std::uint32_t fit_flags;  // MLS_FIT_DELETED, MLS_RES_*
  std::uint32_t lut_flags;
  at_struct options;  // the node's own logic-option values
  mls_fit_record* fit_record;
  std::int32_t support_count;
  std::int32_t module_fanout;
  std::int32_t lut_sort_metric, lut_level, merge_metric, ac_cost, dc_cost;
  // Carry-link marking: the module or walk node that reaches this node
  // first, the work list, and the levels to the carry source.
  mls_node* dominator;
  mls_node* work_next;
  std::int32_t carry_distance;
  std::int32_t delta_cost, area_cost, delay_cost;
  // Timing (delays, arrivals, budgets and requirements).
  std::int32_t intrinsic;
  std::int32_t fanout_delay;
  std::int32_t slack;
  std::int32_t pd_in, su_in, co_pd_in, co_in, explicit_co_pd_in;
  std::int32_t clk_pd_in, explicit_clk_pd_in, clk_in, cycle;
  std::int32_t pd_out, su_out, co_out, co_pd_out, d_out;
  std::int32_t pd_in_slack, su_in_slack, co_in_slack, co_pd_in_slack;
  std::int32_t pd_out_slack, su_out_slack, co_out_slack, co_pd_out_slack, d_out_slack;
  std::int32_t tpd, tsu, tco, t_cycle;
  std::uint32_t timing_flags;
};

// --- Globals of the network (mls_root.cpp) -------------------------------------------------------

extern mls_node* mls_node_list;
extern mls_machine* mls_machine_list;
extern std::int32_t mls_number_of_nodes_created;
extern std::int32_t mls_maximum_rank;
extern mls_node* mls_top_of_stack;

// Scratch term array of 1200 terms and its end word (gate collapsing,
// flattening, subfactors); `mls_term_array_busy` while a pass holds it.
inline constexpr int MLS_TERM_ARRAY_SIZE = 1200;
extern mls_term* mls_term_array;
extern int mls_term_array_busy;

// --- Option values of a node ---------------------------------------------------------------------

inline constexpr int MLS_OPTION_ON = 0, MLS_OPTION_OFF = 1, MLS_OPTION_DEFAULT = 2, MLS_OPTION_THIRD = 3;
// The 2-bit value of a logic option (ge_at_option row) of the node.
int mls_option(const mls_node* node, int row);
void mls_set_option(mls_node* node, int row, int value);

// --- Small predicates -----------------------------------------------------------------------------

inline bool mls_is_constant(const mls_term& t) { return t.node == nullptr; }
inline bool mls_is_vcc(const mls_term& t) { return t.node == nullptr && !(t.term_flags & MLS_TF_INVERT); }
inline bool mls_is_gnd(const mls_term& t) { return t.node == nullptr && (t.term_flags & MLS_TF_INVERT); }
inline bool mls_is_inverted(const mls_term& t) { return (t.term_flags & MLS_TF_INVERT) != 0; }
inline bool mls_is_module(const mls_node* n) { return (n->flags & MLS_NF_MODULE) != 0; }
inline bool mls_is_carry(const mls_node* n) { return (n->flags & MLS_NF_CARRY) != 0; }
inline bool mls_is_sum(const mls_node* n) { return (n->flags & MLS_NF_CARRY_REDUCED) != 0; }
// A register term is in use unless it is missing or the constant VCC.
inline bool mls_term_in_use(const mls_node* n, int slot) {
  return slot < n->term_count && (n->terms[slot].node != nullptr || (n->terms[slot].term_flags & MLS_TF_INVERT));
}
inline bool mls_is_type(const mls_node* n, std::int32_t type) { return n != nullptr && n->db_type == type; }
// The terms a walk through a node follows: all of a gate's, the first of a
// primitive's (its data input).
inline int mls_terms_followed(const mls_node* n) {
  return n->op == MLS_OP_NONE ? (n->term_count > 0 ? 1 : 0) : n->term_count;
}
inline std::int32_t mls_dual_op(std::int32_t op) { return op == MLS_OP_AND ? MLS_OP_OR : MLS_OP_AND; }
// Rank of a term's node for canonical order; -1 for a constant.
inline std::int32_t mls_term_rank(const mls_term& t) { return t.node != nullptr ? t.node->rank : -1; }

// --- Creation and deletion (mls_util.cpp) ------------------------------------------------------------

// Creates a node with a copy of `count` terms (or `count` zeroed slots when
// terms is none), modelled on the template (source id, operator, options)
// or a buffer WIRE without; linked at the head of the node list.
mls_node* mls_create_node(const mls_term* terms, int count, const mls_node* model);
// Gives the node a new array of `count` terms copied from terms (each named
// node gains a use) or zeroed; the old array is freed without releasing uses.
void mls_realloc_node(mls_node* node, const mls_term* terms, int count);
// Unlinks and frees the node, breaking every link that names it; clears *node.
void mls_delete_node(mls_node** node);
// The target takes over the source's function; the source is deleted.
void mls_replace_node(mls_node* target, mls_node** source);
// A copy with the same function and properties, used by nobody yet.
mls_node* mls_duplicate_node(mls_node* node);
// The term gets its own copy of its node; the copy, or none for a constant.
mls_node* mls_duplicate_term_node(mls_term* term);
// Points the term at another node, keeping its inversion and moving one use.
void mls_replace_term_node(mls_term* term, mls_node* node);
// Releases the uses of a term array and frees it (mls_del_term_list).
void mls_delete_term_list(mls_term** array);

// --- Replacement terms ------------------------------------------------------------------------------------

void mls_update_all_nodes();
void mls_update_terms(mls_node* node);
void mls_update_support(mls_node* node);
mls_term* mls_update_new_term(mls_term* term);

// --- Terms and flags -------------------------------------------------------------------------------------

void mls_set_term(mls_term* term, mls_node* node, std::uint32_t flags);
void mls_set_vcc(mls_term* term);
void mls_set_gnd(mls_term* term);
mls_term* mls_invert(mls_term* term);
void mls_set_end(mls_term* term);
// Ends the node's array after its first `count` terms (the capacity mark stays).
void mls_truncate_terms(mls_node* node, int count);
void mls_set_term_flags(mls_term* term, std::uint32_t bits);
void mls_clear_term_flags(mls_term* term, std::uint32_t bits);
void mls_set_node_flags(mls_node* node, std::uint32_t bits);
void mls_clear_node_flags(mls_node* node, std::uint32_t bits);
void mls_clear_all_node_flags(std::uint32_t bits);
// Follows chains of one-term nodes without the stop bits (nor FIXED).
mls_term mls_resolve_trivial_term(mls_term term, std::uint32_t stop_bits);

// --- Support lists and machines ---------------------------------------------------------------------------

void mls_delete_support_list(mls_node* node);
mls_support_set* mls_duplicate_support_list(mls_node* node);
mls_machine* mls_create_machine();
void mls_delete_machine(mls_machine** machine);

// --- Term arrays that belong to no node (mls_sop.cpp) ------------------------------------------------------

mls_term* mls_create_term_array(int n);
void mls_copy_term_array(const mls_term* from, mls_term* to, int start);
void mls_add_term_array(const mls_term* from, mls_term* to, int start);
void mls_del_term_list(mls_term** array);
void mls_del_node(mls_node** node);
void mls_clear_all_term_flags(mls_node* node, std::uint32_t marks);
mls_node* mls_duplicate_whole_node(mls_node* node);
