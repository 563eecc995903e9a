// Primitive synthesis (module 43, "ps"): the end of the logic synthesis run
// on the product-term route.  The primitives that stand for device
// resources become logic-cell records (RDF): one per cell, with its eleven
// input equations, the resource it implements, the primitives it was built
// from and its pin.  Product terms are rewritten to name cells, the XOR
// inputs of every cell are normalised, bidirectional halves merged, and on
// Basalt devices the I/O cells split off, peripheral registers placed and
// output-enable polarities corrected.  Functions return 1 for success and
// 0 for failure unless they say otherwise.
#pragma once

#include <cstdint>
#include <set>

#include "genlib/ge_ddf.h"
#include "genlib/ge_module.h"
#include "msgw/msg_id.h"

// rdf_bits that only primitive synthesis names (the others are database
// names, RDFPIN ... RDFGLALOAD_SOURCE).
inline constexpr std::uint32_t RDFTOGGLE = 0x20u, RDFXORINV = 0x400u, RDFPERIPH = 0x80000000u;

// Logic-cell input slots: the order of input_eqs and of the device's slot table.
enum ps_slot : int {
  PS_IN1 = 0, PS_IN2, PS_CLK, PS_CLR, PS_PRE, PS_CLKEN, PS_ADATA, PS_ALOAD, PS_SCLR, PS_SLOAD, PS_OE,
  PS_SLOTS
};

// --- Driver and queries (ps_synth.cpp) ----------------------------------------------------------

// Builds the logic cells of the whole design and ends the logic synthesis
// run (ls_end); returns value.
int ps_prim_synthesize(int value);
// Sets the device description primitive synthesis reads; returns it.
ddf* ps_set_ddf(ddf* record);
// Ends primitive synthesis: the global input assignments and the
// bookkeeping of the automatic periphery steps are released.
void ps_end();
// M 43/19 and M 43/20: registers inverted by NOT-gate push-back.
void ps_report_not_gate_pushback_info();
// The value of the simple equation in slot `slot` of record id (an RDF's
// input_eqs, another record's sources): its one factor, or 0 when the
// equation is absent, has more than one term or factor, or names a PTERM.
std::int32_t ps_simple_eq(std::int32_t id, int slot);
// The single signal reaching the record through its XOR pair (slots 0 and
// 1): an XOR with VCC inverts, with GND passes; 0 otherwise.
std::int32_t ps_get_source(std::int32_t id);

// --- Cell inputs against the part (ps_inputs.cpp) ------------------------------------------------

// Refuses, with a located error each, every control-input equation of a
// logic cell that the macrocells of `device` cannot program (an input the
// port table gives neither product terms nor the signal in its direct-feed
// mask); returns the number refused.  Devices whose port table does not
// describe every input (row/column and look-up-table parts) are not checked.
int ps_check_cell_inputs(const ddf* device);

// --- Sums of products rewritten for the part (ps_fold.cpp) -------------------------------------

// Folds the XOR's second input into the first wherever the macrocells of
// `device` cannot take the second input's form: the cell's first input
// becomes the XOR of both as one sum of products and its second GND.
// Returns the number of cells folded.  A macrocell whose sum grows too
// large keeps its first input in a new buried macrocell and takes the XOR
// of that cell's output; any other cell whose sum grows too large keeps
// its equations (the input check then refuses it).  A buried cell that
// the pins reached only through a literal the fold found it did not need
// is freed (the partitioner would find it on no chip).
int ps_fold_second_inputs(const ddf* device);
// On a part whose macrocells lend no product terms and take shareable
// expanders, every macrocell's sum wider than its free sum positions keeps
// its widest terms and takes the rest through one expander.  Returns the
// number of cells rewritten.
int ps_fit_sums_to_macrocells(const ddf* device);
// The sum positions a macrocell's first input takes on `device`: the
// macrocell's product terms less one for each control input that takes a
// product term of its own.
int ps_sum_positions(const ddf* device, std::int32_t cell);
// A macrocell whose first input takes more shareable expanders than a LAB
// holds (a sum built as the product of its terms' complements, say: the
// enable of an open-drain output whose logic is an XOR chain) gets that
// input as one flat sum of products, fitted into its sum positions with
// the rest through one expander, where that takes fewer expanders.  True
// when the cell was rewritten.
bool ps_flatten_sum_past_expanders(const ddf* device, std::int32_t cell);
// A new equation holding the complement of `eq` (a negative id stands for
// the complement) as one sum of products; 0 when it would grow too large.
std::int32_t ps_complement_equation(std::int32_t eq);
// The number of product terms of that complement; -1 when it would grow
// too large.
int ps_complement_terms(std::int32_t eq);
// Whether input `a` may act while input `b` does not (each active at 1 when
// its flag says so, else at 0), their signals taken as free: 1 when it
// may, 0 when it never does, -1 when the sums grow too large to tell.
int ps_acts_without(std::int32_t a, bool a_active_high, std::int32_t b, bool b_active_high);

// --- Primitive reduction (ps_reduce.cpp) --------------------------------------------------------

// What a primitive reduces to: 1 (VCC), -1 (GND), or the id of the record
// that stands for it (itself, possibly with a changed type).
std::int32_t ps_reduce(std::int32_t id);
// Whether a register whose data holds it at its power-up 0 (a D register
// loading its own output, a T register whose T is GND) becomes GND: on,
// but in the run the compile weighs without the late steps of synthesis.
// The registers so made GND in this run are counted (reset when logic
// synthesis begins).
void ps_allow_held_registers(bool allow);
// Warns that register id stays at GND: synthesis folded it before its
// readers' equations were built.
void ps_report_held_register(std::int32_t id);
extern int ps_registers_held_at_zero;
// The constant value of the XOR of slots 0 and 1 of a record: 1, -1 or 0.
std::int32_t ps_get_vcc_gnd_source(std::int32_t id);

// --- Peripheral registers placed by the user (ps_periph.cpp) ------------------------------------

// The register's own peripheral_register option (0 on, 1 off, 2 not set);
// an RDF is asked for its register; 2 for anything but a register.
int ps_assign_periph_attrib(std::int32_t id);

// --- Basalt post-processing and the automatic periphery (ps_post.cpp, ps_auto.cpp) -----------------

// The Basalt post-processing of the logic cells (I/O cells, peripheral
// registers, clear polarities, automatic corrections).
void ps_postprocess_basalt_rdfs();
// Moves registers into I/O cells by cost, within the periphery's limits.
void ps_auto_peripheral_registers();

// --- Module entry (ps_msg.cpp) -------------------------------------------------------------------

int ps_DllEntry();                                          // 1
int ps_qls_attributes(mapp_attrib_rec* record);             // module 43, library; 1
int ps_qls_init(HWND frame, HWND client, HINSTANCE instance);  // registers the table copies; 1
void ps_register_string_table();                            // idempotent
// Observer of every message primitive synthesis issues (tests); null for none.
using ps_report_observer = void (*)(msg_id id);
void ps_set_report_observer(ps_report_observer observer);
