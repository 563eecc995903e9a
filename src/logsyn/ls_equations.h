// Logic synthesis: equation calculation from the logic network, registers
// and global inputs, and product-term processing and rebuilding.
// (One part of logsyn/ls.h, which includes them all.)
#pragma once

#include "logsyn/ls_minimize.h"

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
  // Names this stack's entries in the table of first positions by record
  // (ls_network.cpp); 0: no table, operands are looked up by a scan.
  std::uint32_t epoch = 0;
};
// The operand lookups of a flattening use the table of first positions
// (same results as the scan of the stack); a switch for tests.
extern bool ls_flat_position_index;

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
// Collects the symbols of the sources of a record whose equations are
// calculated (the last step of ls_do_calc_equations).
void ls_collect_calculated_symbols(std::int32_t id, ls_ps_entry* entries);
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
// when missing (lookup) or the table is full (F 17/14, once per record;
// while ls_ps_tab_may_grow is set, ls_ps_tab_ran_full is set instead, and
// the caller collects again into a larger table).
ls_ps_entry* ls_find_in_table(std::int32_t id, ls_ps_entry* entries, int mode);
extern bool ls_ps_tab_may_grow, ls_ps_tab_ran_full;
// The size of the table a record's symbols are collected into again when
// a table of n entries ran full: a prime about twice n, 0 beyond the
// largest table.
int ls_grown_ps_tab_entries(int n);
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

// --- Opening cells into their readers (ls_open.cpp) -----------------------------------------------

// On a part whose macrocells have no shareable expanders (Barrow), opens
// SOFT buffers and expanders into all their readers where each reader's
// minimised sum still fits its budget and fan-in (a register's data sum as
// its toggle where that fits and a D input does not); the number of cells
// opened.  Elsewhere it does nothing.
int ls_open_cells();
// The outcomes of the opening's trials are kept for the compile
// request (dropped at its end); drops them, and the number taken back.
void ls_forget_kept_open_trials();
std::size_t ls_open_trials_reused();
// On a part whose macrocells have shareable expanders, replaces each SOFT
// buffer whose value is one product term's complement (or one factor) by
// that value in every product term that reads it, where every read takes
// it: the expander of the term, or the literal; the number of buffers
// replaced (also added to ls_softs_as_expanders_made).  Elsewhere, or
// where the step is turned off, it does nothing.
int ls_softs_as_expanders();
// The buffers ls_softs_as_expanders replaced in this synthesis (0 in a run
// without the step): where there are any, the partitioner weighs the
// design synthesised without them on a part that holds it, and falls back
// to that synthesis where the design is refused.
extern int ls_softs_as_expanders_made;
// Whether synthesis replaces SOFT buffers by expanders (on by default; the
// compile turns it off for the runs the partitioner asks for without it).
void ls_allow_softs_as_expanders(bool allow);

// --- Operands of parities kept as cells (ls_xorops.cpp) ------------------------------------------

// The most signals a function may read for the partitioner to rebuild the
// parities in it from its truth table (mpp_pre_xor.cpp); synthesis keeps a
// parity's operands as cells only in functions that read more.
inline constexpr int LS_PARITY_TABLE_SIGNALS = 14;

// On a part whose macrocells take shareable expanders, within the
// functions of primitive inputs that read more than LS_PARITY_TABLE_SIGNALS
// signals, makes a
// SOFT buffer of each AND or OR gate an XOR tree reads where flattening
// the tree over it would take more product terms than a macrocell has and
// than the tree over the buffers with a macrocell's terms for each, and of
// each XOR tree of more terms than a macrocell that an AND or OR gate
// reads; the number made.  Elsewhere, or where the project forbids
// automatic buffers, it does nothing.
int ls_keep_xor_operands();
// On product-term parts, rewrites each XOR tree whose operands cancel
// (named twice, directly or through NOT gates, wires and the parities it
// reads) as a chain over the operands left, where the compile allows it;
// the number of trees rewritten (0 where it is not allowed).
int ls_cancel_xor_operands();
// The trees ls_cancel_xor_operands rewrote in this synthesis, or would
// have where it is not allowed (0 from ls_begin on): where there are any,
// the partitioner weighs the compile with the rewrite against the one
// without it.
extern int ls_xor_cancel_trees_possible;
// Whether ls_cancel_xor_operands rewrites the trees (off by default; the
// compile turns it on for the compile the partitioner weighs with it).
void ls_allow_xor_cancel(bool allow);
// The buffers ls_keep_xor_operands made in the current synthesis run (0
// from ls_begin on), and which it may make: none (0: a compile whose
// design the buffers made too large for its part synthesises it again
// without them), those above (1), or also the operands of XOR trees that
// the partitioner's rebuild would take (2: where the first run does not
// fit a Basalt part), or those of 1 with Basalt's parities built as
// cascades of buffers (3: the run back to the buffers after every other
// synthesis was refused), or those of 2 without the buffers of shared
// nested parities and comparisons of words (4: every tree's buffers
// alone, weighed against a first run that fit).
extern int ls_xor_operand_buffers_made;
// Deep logic that several inputs read is flattened into each of them, its
// sum copied (and multiplied by the logic beside it) into every reader.
// On product-term parts, where the compile allows it, each AND, OR or XOR
// gate two or more inputs read whose flattened sum is more than half as
// large again as a macrocell's product terms becomes a SOFT buffer, a cell
// of its own, before the equations are calculated; the number made.  Where
// the compile does not allow it (the default), or on look-up-table parts,
// it makes none.  Some designs take fewer cells so, others more, so a
// compile weighs the two where ls_shared_logic_buffers_possible, the gates
// such a run would keep, counted in every run, is not 0.
int ls_keep_shared_logic();
// D and T registers whose data holds them at their power-up 0 (GND),
// with no preset, and neither placed nor kept by the user: their readers
// read GND instead, before the equations are calculated.  The number
// folded.
int ls_fold_held_registers();
// Whether the user placed the register (a chip, cell, pin, LAB, row,
// column or clique of its own) or turned its register optimization off:
// it then keeps its cell although its data holds it.
bool ls_register_kept_by_user(std::int32_t reg);
void ls_allow_shared_logic_buffers(bool allow);
extern int ls_shared_logic_buffers_possible;
// The buffers Basalt's cascades of parities (level 3) would add to those
// of level 1, counted in a run at level 1 (0 elsewhere): where there are
// any, a first run that fits is weighed against a run with them.
extern int ls_xor_cascade_buffers_possible;
// The buffers level 2 makes that level 1 does not, and the other way
// round, counted in a run at level 1 (0 elsewhere): where there are none,
// level 2 synthesises the same design as level 1.
extern int ls_xor_wider_buffers_possible;
// The parities read by other parities and whole by a primitive's input
// that level 2 keeps as buffers, counted in a run at level 1 (0
// elsewhere): where there are any, a design refused at level 1 is
// synthesised at level 2.
extern int ls_xor_nested_buffers_possible;
// The comparisons of words that level 2 keeps as buffers and level 1 does
// not, counted in a run at level 1 (0 elsewhere) and also among
// ls_xor_wider_buffers_possible: with the nested parities, what level 2
// adds to every tree's buffers alone (level 4).
extern int ls_xor_comparison_buffers_possible;
// The buffers made for XOR trees that an output enable and another record
// read and that read more signals than the partitioner's rebuild takes:
// where there are any, a first run that fits is weighed against the
// design flattened, which may take fewer cells.
extern int ls_xor_shared_enable_buffers_beyond;
void ls_allow_xor_operand_buffers(int level);
// The level of buffers the pass makes now (set by ls_allow_xor_operand_buffers).
int ls_xor_operand_buffer_level();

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
