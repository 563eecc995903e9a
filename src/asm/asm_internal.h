// The assembler's per-chip state and the functions its passes share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "asm/asm.h"
#include "asm/asm_msg_ids.h"
#include "database/db.h"
#include "genlib/ge_daf.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_pcf.h"

// rdf_bits the database header leaves to the assembler.
inline constexpr std::uint32_t RDFTFF = 0x20u, RDFINVDATA = 0x400u, RDFGLWE_CELL = 0x800u, RDFURAM = 0x8000u,
                               RDFPERIPH = 0x80000000u;
// Record-header flags: the walk mark and input_on_buried.
inline constexpr std::uint32_t ASM_WALKED = 0x1u, ASM_INPUT_ON_BURIED = 0x1000000u;
// Routing element types and uses.
enum asm_mux_type : int {
  ASM_MT_MCELL = 1, ASM_MT_RAMBIT = 3, ASM_MT_PIA = 4, ASM_MT_RAMPIA = 5, ASM_MT_GH = 8, ASM_MT_FINPGH = 9,
  ASM_MT_GV = 13, ASM_MT_PCLK = 15, ASM_MT_PCLR = 16, ASM_MT_POE = 17, ASM_MT_PCE = 18, ASM_MT_FINP = 19,
  ASM_MT_SPOE = 22, ASM_MT_SPCE = 23
};
enum asm_use : int { ASM_NO_USE, ASM_OE_P, ASM_OE_N, ASM_CLK_P, ASM_CLK_N, ASM_CLR_P, ASM_CLR_N, ASM_CE_P, ASM_CE_N };
inline constexpr int ASM_MAX_GLOBAL_CLOCKS = 6;

// Thrown after an internal or fatal message that returned (outside a
// compile): the chip is abandoned and its state released.
struct asm_abort {};

// A two-dimensional table of one allocation, rows and columns from 0.
struct asm_table {
  std::vector<std::int32_t> v;
  int cols = 0;
  void init(int rows, int columns, std::int32_t value) {
    cols = columns + 1;
    v.assign(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(cols), value);
  }
  void clear() { v.clear(), v.shrink_to_fit(), cols = 0; }
  bool has(int r, int c) const { return r >= 0 && c >= 0 && c < cols && static_cast<std::size_t>(r) * cols + c < v.size(); }
  std::int32_t& at(int r, int c);
};

struct asm_cell_above {
  int above_free, mc_used, above_vpin;
};

// --- Per-chip state (asm_driver.cpp) ---------------------------------------------------------
extern std::int32_t as_current_part_id;
extern char as_generic_part_name[9];
extern int do_enhance_icc;
extern int asm_default_group_done;
extern int array_size;
extern std::vector<std::uint8_t> bit_array, chk_bit_array;
extern std::vector<std::int32_t> used_wl;
extern asm_table used_pia, used_exp, asm_lab_clocks, asm_lab_clears, asm_ram_clocks, asm_ram_rnw, vpterm_program;
extern std::vector<asm_cell_above> cell_above_free;
extern ddf as_ddf;             // the chip's device description
extern ge_pcf_image asm_pcf;   // pcfhdr, pcfdata and pcfexcept
extern int asm_force_slow_slew_rate;
extern std::int32_t asm_global_clocks[ASM_MAX_GLOBAL_CLOCKS];
extern int asm_global_clocks_in_part;

// --- Messages (asm_module.cpp) ------------------------------------------------------------------
// Reports a message; an internal or fatal one does not return.
void asm_msg(msg_id id, ...);
#define ASM_FAIL(unit, text) asm_msg(ASM_I_TEXT, __LINE__, unit, text)
#define ASM_CHECK(cond, unit) \
  do { if (!(cond)) asm_msg(ASM_I_CHECK, #cond, __LINE__, unit); } while (0)
#define ASM_CHECK_TEXT(cond, text, unit) \
  do { if (!(cond)) asm_msg(ASM_I_CHECK, text, __LINE__, unit); } while (0)

// --- Database access -------------------------------------------------------------------------------
inline db_rdf* asm_rdf(std::int32_t id) { return db_rec<db_rdf>(id); }
inline db_mux_element* asm_mux(std::int32_t id) { return db_rec<db_mux_element>(id); }
inline bool asm_test(std::int32_t rdf, std::uint32_t bits) { return (asm_rdf(rdf)->rdf_bits & bits) != 0; }
inline bool asm_is_type(std::int32_t id, std::int32_t type) {
  return DB_ABS(id) > DB_FIRST_ID && db_is_valid_record(DB_ABS(id)) && db_ptr(id)->type == type;
}
// Product terms of an equation (its count without the terminator) and term k (from 0).
int asm_eq_terms(std::int32_t eq);
std::int32_t asm_eq_term(std::int32_t eq, int k);
// Factors of a product term and factor k.
int asm_pterm_factors(std::int32_t pterm);
std::int32_t asm_pterm_factor(std::int32_t pterm, int k);
// Fan-out elements of a routing element.
int asm_mux_fanouts(std::int32_t mux);
std::int32_t asm_mux_fanout(std::int32_t mux, int k);
// The PART record's device (the part name).
const char* asm_part_name();
// A cell's name for messages: that of its pin, else of its register, else
// "cell <id>".
std::string asm_cell_name(std::int32_t rdf);

// --- Driver (asm_driver.cpp) -------------------------------------------------------------------------
// Opens the chip of as_current_part_id: its architecture file, control file
// and device description, checked against each other, and its bit array
// built and preset by the default groups.  False when the array could not
// be built (reported); an unreadable file is reported and does not return.
bool asm_open_chip();
// On a part whose logic cells are look-up tables: every kind of cell the fit
// uses (look-up-table cells, registers, pins) has an architecture record to
// program it; a kind without one is reported as fatal, so that no
// programming file leaves part of the design unprogrammed.
void asm_check_arch_coverage();
std::int32_t asm_get_simple_equation(std::int32_t cell, int slot, int strict);
int asm_find_vpin_of_macrocell(int mc);
int asm_p1_is_only_pterm(std::int32_t cell);
void asm_fill_cell_above_free_array();
void asm_rsrc1();

// --- Bits and the control file (asm_bits.cpp) ------------------------------------------------------------
void as_setbit(std::int64_t address, int value);
void as_setbits(std::int64_t address, int value, int count);
// Value of a bit of the array (0 or 1).
int asm_getbit(std::int64_t address);
std::int64_t asm_jedec_to_bit(std::int64_t fuse);
// Packs the values of fuses first to first + n - 1 into bytes (fuse first
// + i is bit i & 7 of byte i / 8; the bytes start cleared): with
// bit_matches_jed fuse f is bit f, else the bit the JEDEC groups map it to.
void asm_fuse_bytes(std::int64_t first, std::uint32_t n, std::uint8_t* bytes);
void asm_jedec_map_reset();
void as_open_pcf();
void as_read_pcf();
int as_close_pcf(int value);

// --- Programming object file (asm_pof.cpp) -----------------------------------------------------------------
void as_open_pof();
void as_create_pof();
int as_close_pof(int value);
// The path of the chip's programming file (POF, or SOF without product terms).
std::string asm_pof_path();

// --- Equations (asm_eqns.cpp) ---------------------------------------------------------------------------------
void asm_input();
void asm_mark_input_on_burieds();
// Whether macrocell m holds a buried cell beside an input on its pin, at a
// position whose pin and macrocell serve two cells (the dual bit), as the
// last asm_mark_input_on_burieds found.
bool asm_buried_beside_input(int m);
void asm_forget_inputs_on_burieds();  // at the start and end of a chip
// Programs every cell's product terms; an equation no product term takes is
// an error naming it, and after all are named the chip stops (asm_abort).
void asm_eqns();
void asm_wordline(std::int64_t row, std::int32_t literal, int lab, int column);
void asm_input_eqns(std::int32_t eq, std::int64_t row, int term, int lab, int column);
void asm_pterm(std::int64_t row, std::int32_t pterm, int lab, int column);
int as_get_expander(std::int32_t pterm, int lab, int column);
int as_find_free_pia(int lab, std::int32_t signal);
int asm_pia(std::int64_t address, std::int32_t signal);
int asm_find_mux_wordline(std::int32_t signal, int row, int column, int type);
// The routing row and column of LAB l (1-based): its row and column on a
// row/column part; row 0 and column l - 1 on a Slate-type part, whose
// routing architecture is one row of its LABs.
void asm_lab_routing_place(int l, int* row, int* column);
int asm_find_pia_mux_element(std::int32_t signal, std::int32_t element, int row, int column, int type);
std::int32_t asm_get_mux_of_rdf(std::int32_t* cell);
int asm_find_next_vpterm(int t, int slot);
int asm_pterm_okay_to_use(int t, std::int32_t cell, std::int32_t host, int slot);
int asm_get_pterm_type(std::int32_t cell, int position);
int asm_wordline_is_expander(int w);

// --- LAB signals and routing elements (asm_rsrc.cpp) ------------------------------------------------------
int asm_select_lab_clock_signal(std::int32_t cell);
int asm_select_lab_clear_signal(std::int32_t cell);
int asm_select_lab_async_load(std::int32_t cell);
void asm_preprocess_lab_aload();
void asm_assemble_muxes();
void asm_assemble_mux(std::int32_t element);
std::int32_t asm_get_next_mux_element(std::int32_t signal, std::int32_t previous, std::int32_t element, int type);
std::int32_t asm_get_next_mux_element_by_usage(std::int32_t signal, std::int32_t previous, std::int32_t element, int usage);
std::int32_t asm_get_peripheral_signal_mux(std::int32_t signal, std::int32_t element, int usage);
std::int32_t asm_find_rdf_with_prop(std::uint32_t bits, std::int32_t signal, int slot);
int asm_is_oe_always_active(std::int32_t cell);
int asm_is_polarity_correct(std::int32_t cell, int slot, int positive);
void asm_init_arch_globals();
void asm_por();

// --- Architecture records (asm_arch.cpp) -----------------------------------------------------------------------
void asm_select_arch1_bit(int row, int arch_bit, int select);
void asm_select_arch2_bit(int row, int index, int select);
void asm_set_arch_bit(int row, const daf_arch& record, int value);
void asm_select_mux_arch1_bits(int row, int arch_bit, int k);
void asm_select_mux_arch2_bits(int row, int index, int k);
void asm_set_mux_bits(int row, const daf_arch& record, std::uint32_t pattern);
void asm_select_switch_arch1_bits(int row, int arch_bit, int k);
void asm_set_switch_bits(int row, const daf_arch& record, int k);
void asm_select_one_mux_arch1_bit(int row, int arch_bit, int column, int select);
void asm_set_pterm_inp_type(int row, int num_vpterm, const daf_arch_vpterm* entries, int value);
void asm_rsrc2();

// --- Rules per architecture type (asm_mc.cpp, asm_other.cpp, asm_ram.cpp) ------------------------------------
void asm_process_mc_arch_type(int arch_bit, std::int32_t rdf);
void asm_process_dummy_mc_arch_type(int arch_bit, std::int32_t rdf);
void asm_process_lab_arch_type(int arch_bit, int lab);
void asm_process_mux_arch_type(int arch_bit, std::int32_t mux);
void asm_process_one_time_arch_type(int arch_bit);
void asm_lut_input_first_form(int arch_bit, std::int32_t cell, int row, const char* e_invalid, const char* e_wordline);
void asm_lut_input_second_form(int arch_bit, std::int32_t cell, int row);
void asm_uram();
