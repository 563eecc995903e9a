// Declarations shared by the files of primitive synthesis; other modules
// include ps.h only.
#pragma once

#include <cstdint>

#include "database/db.h"
#include "primsyn/ps.h"
#include "primsyn/ps_msg_ids.h"

extern ddf* ps_ddf;
extern int ps_number_of_errors;

// Record flags primitive synthesis uses as marks.
inline constexpr std::uint32_t PS_VISITED = 0x1, PS_USED = 0x2, PS_PROCESSED = 0x4, PS_REDUCED = 0x4,
                               PS_TO_GND = 0x8, PS_TO_VCC = 0x10, PS_DRIVES_BIDIR = 0x40,
                               PS_GLOBAL_TERM = 0x80, PS_NOT_INVERTIBLE = 0x400, PS_SYNTHESIZED = 0x800,
                               PS_DELETE = 0x1000000, PS_PRESET_REPORTED = 0x2000000,
                               PS_FEEDS_SEVERAL = 0x4000000, PS_PAIRED = 0x8000000,
                               PS_PERIPH_SET = 0x10000000, PS_FANOUT_SEEN = 0x20000000,
                               PS_BURIED = 0x40000000, PS_MESSAGE_GIVEN = 0x80000000u;

// --- Records ----------------------------------------------------------------------------------

inline db_rdf* ps_rdf(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }
inline db_node* ps_node(std::int32_t id) { return db_rec<db_node>(DB_ABS(id)); }
inline std::uint32_t& ps_flags(std::int32_t id) { return db_ptr(DB_ABS(id))->flags; }
// The record's type, 0 when the id names no record (constants included).
int ps_type(std::int32_t id);
bool ps_is_type(std::int32_t id, int type);
// Record id of the source slot of a primitive (registers D, in2, CLK, ...).
std::int32_t& ps_source(std::int32_t id, int slot);
// Number of sources of a type (2 for OUTPUT and BIDIR).
int ps_source_count(int type);
// Cell primitives: the types that sit in a cell's register position.
bool ps_is_cell_primitive(int type);
// Registers that may become peripheral: DFFE, JKFFE, TFFE, SRFFE.
bool ps_is_register(int type);
// Registers and latches of every kind: the types that hold a state, which
// each of their cells powers up low.
bool ps_holds_state(int type);
// Product terms of an equation (its count - 1), 0 for none.
int ps_eq_pterms(std::int32_t eq);
std::int32_t* ps_eq_terms(std::int32_t eq);
std::int32_t* ps_pt_factors(std::int32_t pterm);
// A new, empty logic cell.
std::int32_t ps_new_rdf();
// The run's constant equations.
std::int32_t ps_vcc_eq();
std::int32_t ps_gnd_eq();
// Value `value` of slot `slot` in the device's slot table, 0 without one.
int ps_slot_value(int slot, int value);
// The device's flag word, 0 without a device.
std::uint32_t ps_ddf_flags();
// The compiler clock, advanced once.
void ps_clock();
// Whether the XOR's second input accepts GND alone (no product term, no
// toggle feedback, no VCC): in1 then keeps the whole data function, a
// constant or the cell's own output included.
bool ps_second_input_is_gnd_only();
// Whether the XOR's second input can invert the data (a product term or
// VCC); where it cannot, complementing a cell's data means complementing
// its sum of products.
bool ps_second_input_inverts();

// --- Messages (ps_msg.cpp) -----------------------------------------------------------------------

// Issues a message with the names of a and b (see the driver); counts E and F.
void ps_locate_error(msg_id id, std::int32_t a, std::int32_t b);
// Issues a message about input `input` of the primitive `record` (located,
// named second) on parts of `family` (third); counts it.
void ps_locate_input_error(msg_id id, std::int32_t record, const char* input, const char* family);
// Issues a message about the register `record` (located, named first) on
// parts of `family` with two figures, its need and what a macrocell has;
// counts it.
void ps_locate_size_error(msg_id id, std::int32_t record, const char* family, int needs, int has);
// Passes a message and its arguments unchanged to the compiler layer.
void ps_handle_error(msg_id id, ...);
// D 43/139 with the text, the number and the name of id.
void ps_print_debug(const char* text, int number, std::int32_t id);

// --- Driver (ps_synth.cpp) ------------------------------------------------------------------------

void ps_mark_used_rdfs();
void ps_recurse_on_rdf(std::int32_t cell);
void ps_find_and_mark_rdf(std::int32_t term, int slot, std::int32_t cell, int self);
// Replaces the factors old and -old by new and -new in every PTERM.
void ps_point_to_new_rdf(std::int32_t new_cell, std::int32_t old_cell);

// --- Cell contents (ps_cell.cpp) --------------------------------------------------------------------

std::int32_t ps_add_out_pin(std::int32_t cell, std::int32_t pin);
std::int32_t ps_add_tristate(std::int32_t cell, std::int32_t tri, int negated);
void ps_add_rdf_resource(std::int32_t cell, std::int32_t prim, int type, int negated);
std::int32_t ps_eliminate_soft_buffers(std::int32_t prim, std::int32_t cell);
// Whether a cell holds the complement of the primitive it is named after
// (its register or buffer), which its readers then take.  A cell whose
// primitive's data it took from a soft buffer behind a NOT gate has
// RDFWLINV set until NOT-gate push-back complements that data back: it
// holds its primitive in the polarity it had before the soft buffer was
// folded in.
bool ps_holds_complement(std::int32_t cell);
// After push-back: RDFWLINV says again what the cell holds.
void ps_settle_complement(std::int32_t cell);
// Forgets the cells of the last run whose soft buffers came through NOT gates.
void ps_forget_folded_complements();
// Holds back (true) or resumes (false) the separation of the cells made for
// sums wider than a cell's input takes; returns the previous setting.
bool ps_hold_sum_cells(bool hold);
// Separates the cells held back, in the order they were made.
void ps_separate_held_sum_cells();
// Drops the cells held back and resumes separation (a run's start).
void ps_forget_held_sum_cells();
int ps_invertible(std::int32_t prim);
// 1 when the register has a preset and no clear on a part whose macrocells
// have a clear and no preset: its cell holds the inverted register, whose
// clear is the preset (its data and every reader of it inverted).
int ps_preset_as_clear(std::int32_t prim);
// The product terms of the clear a register's preset becomes when the
// register is built inverted: 0 for a constant or single signal, -1 when
// its complement cannot be made.
int ps_preset_clear_terms(std::int32_t prim);
// Whether that clear takes more product terms than the macrocell's clear
// and than a cell of its own: the register cannot be built inverted then.
bool ps_preset_clear_too_wide(std::int32_t prim);
// On a part whose macrocells have a clear and no preset, a register whose
// preset acts only while its clear acts too is built with its clear alone,
// and one whose clear acts only while its preset acts with its preset
// alone (as the clear of the inverted register): a register cleared and
// preset at once holds what the part gives it.  The input left out is
// reported; the number of registers changed.
int ps_leave_out_implied_clears_and_presets();
std::int32_t ps_invert_equation(std::int32_t equation);
std::int32_t ps_get_true_oe_equation(std::int32_t value, std::uint32_t rdf_bits);
void ps_set_rdf_reg_id_suffix(std::int32_t cell, std::int32_t prim);
std::int32_t ps_make_input_rdf(std::int32_t pin);
std::int32_t ps_get_real_equation(std::int32_t prim, int slot, std::int32_t previous);
int ps_prim_feeds_itself(std::int32_t prim, std::int32_t equation);
std::int32_t ps_copy_equation_and_pterms(std::int32_t prim, std::int32_t equation);

// --- Grouping and separation (ps_group.cpp) ---------------------------------------------------------

void ps_make_rdf();
std::int32_t ps_group_rdf(std::int32_t id, int separate);
void ps_check_connections(std::int32_t pin, std::int32_t cell, int separate);
int ps_valid_source_iopin(std::int32_t pin, std::int32_t source);
void ps_check_tristate_drives_pin(std::int32_t pin, std::int32_t tri);
void ps_separate_rdf(std::int32_t cell, int separate);
void ps_separate_rdf_body(std::int32_t cell);
void ps_process_factor(std::int32_t term, std::int32_t cell, int slot, std::uint32_t mask, int separate);
int ps_primitive_type(std::int32_t id);

// --- Reduction (ps_reduce.cpp) ------------------------------------------------------------------------

std::int32_t ps_reduce_register(std::int32_t id);
std::int32_t ps_reduce_latch(std::int32_t id);
std::int32_t ps_reduce_tristate(std::int32_t id);
std::int32_t ps_reduce_opndrn(std::int32_t id);
std::int32_t ps_reduce_buffer(std::int32_t id);

// --- Peripheral registers placed by the user (ps_periph.cpp) -------------------------------------------

int ps_check_reg_for_preset_clr(std::int32_t cell, int slot);
std::int32_t ps_dff_input_simple(std::int32_t cell);
int ps_is_source_coming_from_pin(std::int32_t cell);
int ps_is_oe_always_active(std::int32_t cell);
void ps_set_rdf_periph_bits(std::int32_t cell, int inp, int out, int fbk);
std::int32_t ps_create_burried_cell(std::int32_t cell);
std::int32_t ps_create_simple_equation(std::int32_t id, int negated);
void ps_copy_equations(std::int32_t to, std::int32_t from);
void ps_handle_user_periph_reg();
void ps_handle_periph_after_sep();
int ps_periph_signals_fit(const ddf* device, int gclk, int ptclk, int clr, int gclr, int oe, int goe, int ce);

// --- Basalt post-processing (ps_post.cpp) ----------------------------------------------------------------

int ps_input_reduces_to_gnd(std::int32_t cell);
void ps_redirect_pterm_rdfio();
void ps_delete_unwanted_rdfs();
void ps_insert_lcell_sep_io();
void ps_input_reg_fanout();
void ps_loop_through_pterms(std::int32_t term, std::int32_t cell);
void ps_clear_all_flags_caused_by_loop(std::int32_t term);
void ps_periph_clr_correct();
void ps_correct_global_equations();
void ps_flip_clr_equation(std::int32_t cell);
std::int32_t ps_create_inv_rdf_from_eq(std::int32_t cell, std::int32_t equation);
std::int32_t ps_invert_expander_eq(std::int32_t term);
void ps_clear_rdf_temp_id();
void ps_clear_eq_hash_link();

// --- Automatic I/O-cell registers (ps_auto.cpp) -------------------------------------------------------------

void ps_correct_lcell_to_periph();
void ps_auto_periph_cleanup();

// --- Automatic global output-enable polarity (ps_globoe.cpp) ----------------------------------------------

void ps_correct_auto_global_oe();
void ps_correct_auto_cleanup();
int ps_oe_generated_by_auto_global(std::int32_t rdf);
// A signal that drives global inputs of two kinds (a clock and output
// enables, say: one dedicated pin cannot carry both) keeps the first of
// clock, clear, preset and output enable; the cells whose input of another
// kind takes a product term of its own read the signal through that term
// instead.
void ps_global_sources_keep_one_kind();
