// The fitter's internal declarations: its chip-wide state, and the
// operations its files share, grouped by the file that defines them.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "database/db.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_msg_ids.h"
#include "mux/mux.h"

// ---- Answers of fixed tables, kept per key text ------------------------------------------------
// A fixed table's answer for a key text, searched for once a key and kept:
// the fitter asks the same few dozen keys at every set-up, and a search
// compares the key with every row of its table.
template <typename T>
class fit_kept_answers {
 public:
  template <typename Search>
  T get(const char* key, Search search) {
    for (const auto& k : known_)
      if (k.first == key) return k.second;
    const T answer = search(key);
    known_.emplace_back(key, answer);
    return answer;
  }

 private:
  std::vector<std::pair<std::string, T>> known_;
};

// ---- What ran short on a row/column part (fit_bme_short.cpp) ---------------------------------
// The name the design gave a cell's signal ("q3" for "q3~1"; logic the
// synthesis made is named after the nearest design signal it feeds); "" none.
std::string fit_design_name(const fit_cell* c);
// The name a refusal gives a cell: its design name, else its own name.
inline std::string fit_shown_name(const fit_cell* c) {
  std::string n = fit_design_name(c);
  return !n.empty() ? n : c->name != nullptr ? c->name : "";
}
// Whether an input on an I/O pin takes the pin's macrocell: a part whose
// pin and macrocell serve one cell (flag 0x10), and the small EPROM Barrow
// parts (types 27 to 29), whose macrocell feeds the array from its pin or
// from its logic; the 48-macrocell part too, unless its global positions
// serve a pin and a macrocell apart.
bool fit_inputs_take_macrocells();
// "'a', 'b', 'c' and 4 more": the first design names of the cells' signals.
std::string fit_name_list(const std::vector<const fit_cell*>& cells);
// Routing failures collected by resource and place, then told once each.
void fit_bme_short_begin();
// A fitter LAB number, the router's reason, and the failure as told one
// by one: the place and the reason's text.
void fit_bme_short_lab(fit_cell* c, int lab, int reason, bool user, const char* place, const char* why);
void fit_bme_short_place(fit_cell* c, const char* place, bool user);
void fit_bme_short_pins(fit_cell* c);
void fit_bme_short_periphery(fit_cell* c);
void fit_bme_short_single_pin(fit_cell* c);
void fit_bme_short_position(fit_cell* c);  // a cell the router gave no position
int fit_bme_short_print();                  // the messages printed
// Partitioning failures: the demand the partitioner found where a cell did
// not fit, then the error list told once per resource and place.
void fit_bme_short_agp_clear();
// Sets the partitioning failures noted so far aside (later ones go to a
// fresh list), and brings them back in place of the later ones: attempts
// tried once more after a failed fit tell nothing of their own when they
// fail too, the report being the first attempts'.
void fit_bme_short_agp_hold();
void fit_bme_short_agp_restore();
void fit_bme_short_agp_drop_held();  // forgets what was set aside (the later attempts fitted)
// `signals`: what the place needs the resource for (the input pins of a
// row); none: the cells that did not fit are named.
void fit_bme_short_agp_note(int code, const std::string& place, int needs, int has,
                            const std::vector<const fit_cell*>& signals);
void fit_bme_short_print_agp_errors(fit_error_list* list);
// The kinds of routing resource a failed fit ran short of (fit_bme_hint.cpp).
enum fit_short_kind : unsigned {
  FIT_SHORT_COLUMN_LINES = 1,
  FIT_SHORT_ROW_LINES = 2,
  FIT_SHORT_LAB_INPUTS = 4,
  FIT_SHORT_PINS = 8,
};
// Forgets that the fit has told of another option (at the start of a fit).
void fit_bme_hint_start_fit();
// Once a fit, after the shortages are told: a part of the same family with
// more of the first resource of `kinds` that takes the design, else the
// ADVANCED fitter setting when the fit runs under another.
void fit_bme_hint_tell(unsigned kinds);

// ---- Device record of the chip (fit_entry.cpp) -------------------------------------------------
extern ddf fit_ddf;
inline const ddf_hdr& fit_hdr() { return fit_ddf.hdr; }
inline std::uint32_t fit_part_mask() { return fit_ddf.hdr.flags; }
inline bool fit_mask_any(std::uint32_t bits) { return (fit_ddf.hdr.flags & bits) != 0; }
// A part of more than one row and more than one column.
inline bool fit_is_row_col() { return fit_ddf.aux_hdr.rows > 1 && fit_ddf.aux_hdr.columns > 1; }
// How far a figure is over its limit (0 within it): the placement costs' unit.
inline int fit_over(int figure, int limit) { return figure > limit ? figure - limit : 0; }
inline bool fit_is_loom() { return fit_mask_any(0x400000); }
inline bool fit_is_weave() { return fit_mask_any(0x4000000); }
inline bool fit_is_basalt() { return fit_mask_any(0x1000000); }
inline bool fit_is_slate() { return fit_mask_any(0x42000000); }
// A word of the secondary-signal table (lc_ports): slot 0..10, word 0..5; 0 outside the table.
int fit_sec_sig(int slot, int word);
inline constexpr int FIT_SEC_PTERM_LIMIT = 0, FIT_SEC_SCLOCK_CELLS = 2, FIT_SEC_FORM_MASK = 4, FIT_SEC_GLOBAL_BITS = 5;
// The pin count and pattern start of a physical LAB; 0 outside the table.
int fit_lab_pins(int lab);
int fit_lab_pattern_start(int lab);
// The virtual-pin record; vpin 1..VPNum (an empty record outside).
const ddf_vp& fit_vp(int vpin);
inline std::uint32_t fit_vp_mask(int vpin) { return vpin > 0 ? fit_vp(vpin).mask : 0; }
// Virtual-pin mask bit: a cell position (and its pin) that can carry a
// global signal out of its LAB (the description's `globalcells`).
inline constexpr std::uint32_t FIT_VP_GLOBAL_CELL = 0x80000u;
// The pin name of a virtual pin.
const char* fit_pin_name(int vpin);

// ---- Chip-wide state of the entry (fit_entry.cpp) ---------------------------------------------
extern std::int32_t fit_part_record_id;
extern char fit_part_name[33];
extern int fit_random_pin_seed;
extern int fit_tpr_on;
extern int fit_stop_after_current_pass, fit_stop_and_gen_rpt;
extern int fit_current_attempt;
extern fit_settings fit_settings_value;
extern fit_return_value fit_return;
extern const fit_settings fit_loom_table[72], fit_weave_table[72], fit_basalt_table[90];

void fit_normal(int gen_errors, int gen_report, const char* report_path);
void fit_custom(int gen_errors, int gen_report, const char* report_path);
void fit_advanced(int gen_errors, int gen_report, const char* report_path);
void fit_try_harder(int gen_errors, int gen_report, const char* report_path, const fit_settings* table, int rows);
void fit_get_settings();
void fit_print_try_harder_settings();
int fit_chains_feed_output_pins(int fixed_pins_only);
// 1 during the pass that fit_normal retries with cells after chain outputs.
extern int fit_chain_retry_pass;
// The pass that fit_design runs; tests replace it to script the strategies.
using fit_design_hook = void (*)(int gen_errors, int gen_report, const char* report_path);
fit_design_hook fit_set_design_hook(fit_design_hook hook);

// ---- One pass (fit_pass.cpp) --------------------------------------------------------------------
extern int fit_print_flag;  // 0 debug text, 1 user and report, 2 report only
extern int fit_failure_is_deterministic;
extern int fit_auto_lcell_insertion;
extern int fit_ignore_minimal_pins;
void fit_design(int gen_errors, int gen_report, const char* report_path);
int fit_manual(int init, int fit, int auto_insert, int group_mode, int restore_inserted);
int Try_to_fit_in_fit_part_name();
int fit_dispatch_part_type(int generic_type);  // the family fitter of a generic part type
void fit_gen_output_files(std::int32_t part_id, const char* report_path);
void fit_high_utilization_msg(int lcell_percent, int pin_percent);
void fit_gen_success_info_messages();
int fit_expander_count();
void fit_restore_database(std::int32_t last_record);
void fit_find_sclock_required_by_lab();
// The half-pass that fit_design calls; tests replace it to trace the calls.
using fit_manual_hook = int (*)(int init, int fit, int auto_insert, int group_mode, int restore_inserted);
fit_manual_hook fit_set_manual_hook(fit_manual_hook hook);

// ---- Settings (fit_settings.cpp) ------------------------------------------------------------------
extern int fit_print_verbose_statistics, fit_debug_ascii_dump, fit_print_full_equations, fit_sort_pterm_factors,
    fit_print_barrow_a_dump, fit_use_output_pattern, fit_insert_lcells_inputs, fit_insert_lcells_outputs,
    fit_insert_lcells_all_inputs, fit_insert_lcells_all_outputs, fit_insert_lcells_all_carry_out,
    fit_create_random_pin_assign, fit_assume_global_routing, fit_1wire_pins_to_create, fit_1wire_cells_to_create,
    fit_dont_place_expanders, fit_extra_agp_edge_weight_output, fit_extra_agp_edge_weight_input,
    fit_extra_agp_edge_weight_ram;
void fit_get_cfg_values();

// ---- Services (fit_services.cpp) ------------------------------------------------------------------
extern int fit_warning_count;
// Errors the fitter raised since the chip's fit began (shown or not).
extern int fit_error_count;
extern std::vector<char*> fit_report_error_buffer;  // lines with their kind prefix
struct fit_report_msg {
  int type;
  char* text;
};
extern std::vector<fit_report_msg> fit_report_msg_buffer;  // warnings and infos of print mode 2
void fit_free_report_buffers();
void fit_internal(msg_id id, ...);
// Reports a failed check: internal error 10/178 (condition, line, file).
#define FIT_ASSERT(cond) \
  ((cond) ? void(0) : fit_internal(FIT_I_ASSERT, #cond, __LINE__, fit_source_name(__FILE__)))
const char* fit_source_name(const char* path);  // file name without folder and extension
const char* fit_debug_vmsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void fit_vdebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void* fit_alloc(std::size_t size);
// As fit_alloc, its bytes not cleared: the caller writes each before reading it.
void* fit_alloc_uncleared(std::size_t size);
void* fit_realloc(void* block, std::size_t size);
void fit_free(void* block_address);  // takes the address of the pointer; clears it
void fit_msg(msg_id id, ...);
void fit_vmsg(msg_id id, va_list args);
char* fit_get_vstring(char* buffer, msg_id id, ...);
struct fit_mem_manager {
  ge_module_handle handle;
  char* next;
  std::int32_t left, requested, requests, total, blocks, lost;
};
extern fit_mem_manager fit_mem_mgr;
void fit_mem_init();
// A request the pool's block must grow (or a new block begin) for: the
// whole of fit_mem_alloc, out of line.
void* fit_mem_alloc_in_new_block(std::size_t size);
// Cleared pool memory, 4-aligned (8-aligned from 8 bytes up); none for 0
// bytes.  A request the current block holds is taken here, inline.
inline void* fit_mem_alloc(std::size_t size) {
  const auto r = static_cast<std::int32_t>((size + 3) & ~std::size_t{3});
  const bool wide = size >= 8;
  if (size == 0 || fit_mem_mgr.next == nullptr || fit_mem_mgr.left < r + (wide ? 4 : 0))
    return fit_mem_alloc_in_new_block(size);
  // Requests of 8 bytes or more may hold pointers: they start on an 8-byte
  // boundary (blocks are 8-aligned), the padding counted as lost.
  const std::int32_t pad = wide && (reinterpret_cast<std::uintptr_t>(fit_mem_mgr.next) & 7u) != 0 ? 4 : 0;
  char* p = fit_mem_mgr.next + pad;
  fit_mem_mgr.next = p + r;
  fit_mem_mgr.left -= pad + r;
  ++fit_mem_mgr.requests;
  fit_mem_mgr.requested += static_cast<std::int32_t>(size);
  fit_mem_mgr.lost += pad + r - static_cast<std::int32_t>(size);
  return p;
}
// Zeroes the `bytes` bytes of a record at `record`, out of line.  A memset
// of a size known where it is written becomes the compiler's inline string
// store, which takes four times as long over a record of a few hundred
// bytes as the library's vector stores, which a size known only here gets.
void fit_zero_record(void* record, std::size_t bytes);
// Cleared pool memory, 8-aligned, freed with the pool; none for 0 bytes.
// A request of more than half a pool block has a block of its own, so that
// the block being filled keeps its room; a smaller one is fit_mem_alloc's.
void* fit_mem_alloc_apart(std::size_t size);
void fit_mem_free_all();
void fit_srand(std::uint32_t seed);
int fit_rand();
const char* fit_mcell_name(int vpin);
const char* fit_ec_name(int vpin);
const char* fit_source_reg_name_if_diff(std::int32_t rdf_id);
// Observer of every fitter message (tests): the id and its first text argument, if any.
using fit_report_observer = void (*)(msg_id id, const char* text);
void fit_set_report_observer(fit_report_observer observer);

// ---- Module entry and locations (fit_module.cpp) -------------------------------------------------
void fit_locate(std::int32_t record);
void fit_locate_rdf_assignment(std::int32_t rdf);
void fit_locate_pin_assignment(const fit_cell* cell);

// ---- Error records (fit_error.cpp) -----------------------------------------------------------------
extern fit_error_list* fit_elist;
extern fit_error_list* fit_agp_elist;
void fit_error_set(fit_error* error, int id, fit_cell* cell);
void fit_error_set2(fit_error* error, int id, fit_cell* cell, fit_cell* cell2);
fit_error_list* fit_error_list_new();
void fit_error_list_delete(fit_error_list** list);
void fit_error_list_append(fit_error_list* list, const fit_error* error);
fit_error* fit_error_list_first(fit_error_list* list);
fit_error* fit_error_list_next(fit_error_list* list);
void fit_error_list_print(fit_error_list* list);
void fit_error_list_compress(fit_error_list* list);
void fit_error_prepend_asg(fit_error* dst, const fit_error* src);
int fit_error_compare(const fit_error* a, const fit_error* b);
const char* fit_type_name(const fit_cell* cell);
fit_cell* fit_find_non_null_name_cell(fit_cell* cell);
void fit_error_print(fit_error* error);
void fit_error_list_agp_append_item(const fit_agp_problem* problem, int code, const fit_cell* agp_cell, int partition);
int fit_error_convert_agp_error_code(int code);
const char* fit_error_convert_agp_assignment(const fit_agp_problem* problem, int partition);

// ---- Cells (fit_cell.cpp) -------------------------------------------------------------------------
extern fit_cell** Single_Cell_List;
extern fit_cell** Cell_List;
extern fit_cell** Clique_Cell_List;
extern fit_cell** Sort_Cell_List;
extern int fit_single_cell_list_size;  // capacity, the ending null included
fit_cell* fit_malloc_and_init_cell(int index, std::int32_t rdf_id);
fit_cell* fit_new_cell_record();       // an empty record with its per-LAB counts
void fit_free_cell_record(fit_cell** cell);
// Frees the block holding the records of the cells Fit_Init_Cells made
// (after each of them went through fit_free_cell_record).
void fit_free_cell_block();
// Whether the list holds exactly the cells of that block, each after the
// one before it, its secondary index its place in the list: then a cell
// lies in the block [*first, *end) when it is on the list, and the order
// of the cells' addresses is the order of their secondary indexes.
bool fit_cells_in_block_order(const void** first, const void** end);
// Tests: false gives every cell record a block of its own, as cells made
// after the set-up have.
extern bool fit_cells_in_one_block;
// Tests: false takes the three partner steps each over every cell in turn.
extern bool fit_partners_in_one_walk;
// Tests: false sorts the cells by comparing their names as text, as the
// keys of the name sort must order them.
extern bool fit_lex_sort_by_keys;
// Tests: false sorts every list of fit_sort_cell_lists on the cells'
// secondary indexes read from the cells.
extern bool fit_sort_lists_by_address;
void Fit_Init_Cells();
// Tests: false names the cells of a list made from empty in the walks of
// Fit_Cache_Cell_Names after the fill, and walks every cell for partners.
extern bool fit_names_in_the_fill;
// The RDFs of the chip's part in id order (db_find_next_rdf's walk), and
// the cells made from those of them that are not expanders, linked to their
// partners; with `name_them`, named as Fit_Cache_Cell_Names names them.
std::vector<std::int32_t> fit_part_rdfs();
void fit_init_cells_of(const std::vector<std::int32_t>& part_rdfs, bool name_them = false);
// The same RDFs, with every product term's marks cleared (fit_clear_term_marks)
// in the same walk over the records: what building the input lists clears
// first, for a caller that builds them next without touching a term between.
std::vector<std::int32_t> fit_part_rdfs_clearing_terms();
void fit_find_duals();
void fit_find_carrys();
void fit_find_hw_chains();
// The three partner steps above taken cell by cell in one walk: the same links.
void fit_find_partners();
void Fit_Cache_Cell_Names();
void fit_set_min_max_opin(fit_cell* cell);
void fit_init_cell_list();
int fit_init_output_pattern(int use_pattern);
int fit_init_exp_eaten_by_pterms(std::int32_t rdf_id);
// The cell of an RDF (its index), or null.
fit_cell* fit_cell_of_rdf(std::int32_t rdf_id);
int fit_list_length(fit_cell* const* list);
const char* fit_pool_text(const char* text);  // a copy in the pass's block pool
// Appends a cell to Single_Cell_List, growing it; the cell's index.
int fit_append_cell(fit_cell* cell);
inline bool fit_is_pin_cell(const fit_cell* c) { return (c->rdfbits & FIT_RDF_PIN_CELL) != 0; }
inline bool fit_is_packed(const fit_cell* c) { return (c->cell_flags & FIT_CELL_PACKED) != 0; }
inline bool fit_is_empty(const fit_cell* c) { return (c->cell_flags & FIT_CELL_IS_EMPTY) != 0; }
inline bool fit_is_carry(const fit_cell* c) { return (c->cell_flags & FIT_CELL_CARRY) != 0; }
// The RDF record of a cell or id.
inline db_rdf* fit_rdf(std::int32_t id) { return db_rec<db_rdf>(DB_ABS(id)); }
inline bool fit_is_rdf(std::int32_t id) {
  return db_is_valid_record(DB_ABS(id)) && db_ptr(id)->type == DBRT_RDF;
}
inline bool fit_is_record(std::int32_t id, std::int32_t type) {
  return db_is_valid_record(DB_ABS(id)) && db_ptr(id)->type == type;
}

// ---- Lists (fit_lists.cpp) --------------------------------------------------------------------------
extern int Expander_Index;
void fit_build_input_and_exp_lists();
// The same, given the part's logic records (fit_part_rdfs) found just before.
void fit_build_input_and_exp_lists(const std::vector<std::int32_t>& part_rdfs);
// As above; `terms_cleared`: every product term's marks are cleared already
// (fit_part_rdfs_clearing_terms), and are not cleared again.
void fit_build_input_and_exp_lists(const std::vector<std::int32_t>& part_rdfs, bool terms_cleared);
// Clears the marks the list building keeps on a product term.
void fit_clear_term_marks(db_pterm* p);
// The same for every product term of the database.
void fit_clear_every_term_marks();
// The lists of one kind for every cell: 0 the input lists, 1 the direct
// input lists, 2 the shared expanders.
void fit_build_list(int kind);
// Tests: every kind of list walks its equations: the direct lists are not
// made from the sources the input walk recorded, and the expander walk runs
// even where the input walk met no expander.
extern bool fit_lists_walk_every_kind;
void fit_build_list_from_equation(int kind, fit_cell* owner, fit_cell* filter, int slot, std::int32_t equation);
void fit_build_list_from_pterm(int kind, fit_cell* owner, fit_cell* filter, int slot, std::int32_t pterm);
void fit_build_list_from_rdf(int kind, fit_cell* owner, fit_cell* filter, int slot, std::int32_t rdf);
int fit_put_cell_on_ilist(const fit_cell* cell, int slot, std::int32_t source_rdf);
int fit_cell_in_ilist(const fit_cell* cell, std::int32_t rdf);
void fit_build_ilist_from_lut(fit_cell* cell);
void fit_make_olist();
int fit_num_expanders_in_database();
// Asks for every cache line the `bytes` at `record` lie on, for reading
// (Write 0) or for writing (1).  A record that starts inside a line ends
// on the line after the one its length alone would reach.
template <int Write = 0>
inline void fit_fetch_lines(const void* record, std::size_t bytes) {
  const char* at = static_cast<const char*>(record);
  for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k, Write);
  __builtin_prefetch(at + bytes - 1, Write);
}
// Asks for the records of the cells a few places ahead in a null-ended
// cell list while a loop works on the current one: the cell records, their
// engine records and their logic records lie apart in the heap, and a loop
// over the list that touches each once otherwise waits on memory for every
// cell.  The cell record is asked for first; a few steps later, when it has
// arrived, the first lines of the records it points to.  Only the list up to
// its end is read.  Meant for loops doing real work on each cell: on a loop
// that only tests a field or two the requests cost more than they save.
class fit_cell_lookahead {
 public:
  explicit fit_cell_lookahead(fit_cell* const* list) : far_(list), near_(list) {
    for (int k = 0; k < kFar; ++k) step();
  }
  void step() {
    if (far_ != nullptr && *far_ != nullptr) {
      fetch(*far_++, sizeof(fit_cell));
      if (++ahead_ <= kFar - kNear) return;
    }
    if (near_ == nullptr || *near_ == nullptr) return;
    const fit_cell* c = *near_++;
    if (c->bme != nullptr) fetch(c->bme, 128);
    if (db_is_valid_record(c->rdf_id)) fetch(db_ptr(c->rdf_id), 128);
  }

 private:
  static constexpr int kFar = 8, kNear = 4;
  static void fetch(const void* record, std::size_t bytes) {
    const char* at = static_cast<const char*>(record);
    for (std::size_t k = 0; k < bytes; k += 64) __builtin_prefetch(at + k);
  }
  fit_cell* const* far_;
  fit_cell* const* near_;
  int ahead_ = 0;
};
// The compiler's heartbeat (mdp_AdvanceClock) at every 16th position of a
// loop over cells: a look at the clock costs more than a small step.  The
// position is tested inline, the clock looked at out of line.
void fit_heartbeat_now();
inline void fit_heartbeat(int position) {
  if (position % 16 == 0) fit_heartbeat_now();
}
// The product terms of an equation (its count less one) and its factors.
int fit_eq_terms(std::int32_t equation, const std::int32_t** terms);
int fit_pterm_factors(std::int32_t pterm, const std::int32_t** factors);
// The factor of a one-term, one-factor equation, signed; 0 for any other form.
std::int32_t fit_eq_single_literal(std::int32_t equation);
// The first factor of the first product term (the constant id a slot holds
// itself stands for itself); 0 when there is none.
std::int32_t fit_eq_first_literal(std::int32_t equation);
// A copy of the items in the block pool, ended by a zero element.
template <class T>
T* fit_pool_copy(const std::vector<T>& items) {
  auto* a = static_cast<T*>(fit_mem_alloc((items.size() + 1) * sizeof(T)));
  for (std::size_t k = 0; k < items.size(); ++k) a[k] = items[k];
  return a;
}

// ---- Initialisation (fit_init.cpp) -------------------------------------------------------------------
inline constexpr int FIT_MAX_ROWS = 100, FIT_MAX_COLS = 100;
extern std::vector<fit_lab_info> fit_lab_table;
extern fit_lab_info* LABInfo;  // indexed 0..LABNum+1; null on row/column parts
extern fit_cell** io_used;
extern fit_cell** mc_used;
extern int fit_expanders_per_mcell;
extern int Fit_Number_Of_RDF, Fit_Number_Of_RDF_Placed, Fit_Number_Of_Outputs, Fit_Number_Of_Min_Opin,
    Fit_Number_Of_Inputs, Fit_Number_Of_Unplaced_Inputs, Fit_Number_Of_Locals;
extern int fit_virtual_is_real_lab, fit_debug, fit_saved_mux_errors;
extern int fit_barrow_a_global_avail, fit_barrow_a_all_cells_are_placed;
extern std::int32_t* fit_eq_array;
void Fit_Init();
void fit_init_vars();
void fit_check_macro_size();
void Fit_ReInit(int clear_sclock_labs);
// The LAB record n (0..LABNum+1), or null without LAB records.
inline fit_lab_info* fit_lab(int n) { return LABInfo != nullptr ? &LABInfo[n] : nullptr; }

// ---- Global signals (fit_global.cpp) ------------------------------------------------------------------
extern fit_global_limits fit_global_limit;
extern fit_sclock* fit_clocks;
extern int fit_sclock_count;
extern int* fit_clock_pins;
extern int fit_number_of_clock_pins;
extern fit_periphery* fit_periph;
void fit_set_global_limits();
int fit_cell_used_as_given_signal(const fit_cell* cell, int slot);
void fit_modify_global_bits();
int fit_init_sclock(int reuse);
void fit_set_sclock_index();
void fit_modify_sclock_rdfbits();
void fit_setup_cell_periph();

// ---- Cliques (fit_clique.cpp) -------------------------------------------------------------------------
extern int fit_clique_index, fit_clique_cell_list_alloc_size;
void fit_init_cliques();
int fit_init_clique_user(fit_cell* cell, fit_cell* group);
int fit_init_clique_borrower(fit_cell* cell, fit_cell* group);
int fit_init_bidir_clique(fit_cell* bidir, fit_cell* group);
// The most cells (a bidirectional pin's driver and readers) its clique holds.
int fit_bidir_clique_limit();
void fit_init_add_to_bidir_clique(fit_cell* group, fit_cell* cell);
void fit_init_clique_member(int index);
void fit_init_clique_member_ilist(fit_cell* group);
void fit_init_clique_member_shrlst(fit_cell* group);
void fit_init_create_hw_cliques(fit_cell* group, int drop_row, int drop_section, int drop_col);
int fit_clique_contains_packed_reg(const fit_cell* group);
int fit_cell_feeds_packed_reg_clique(const fit_cell* cell);
void fit_bme_clique_clear_mark();
void fit_bme_clique_add_mark(fit_cell* cell);
int fit_bme_clique_count_mark();
int fit_bme_clique_cell_marked(const fit_cell* cell);
int fit_bme_clique_mark_in_1clique();

// ---- Queries (fit_query.cpp) -----------------------------------------------------------------------------
void fit_save_cell_positions();
void fit_retrieve_cell_positions();
void fit_get_mux_routing_info();
void fit_clear_mux_routing_info();
int fit_has_mux_routing_info(int only_kind_21);
int fit_rdf_found_in_pterm(std::int32_t literal, std::int32_t pterm, int by_magnitude);
int fit_rdf_found_in_eq(std::int32_t literal, std::int32_t equation, int by_magnitude);
int fit_rdf1_feeds_eq_of_rdf2(std::int32_t rdf1, std::int32_t rdf2, int slot, int by_magnitude);
int fit_rdf1_feeds_rdf2(std::int32_t rdf1, std::int32_t rdf2, int* slot_out, int by_magnitude);
int fit_rdf1_feeds_lut_of_rdf2(std::int32_t rdf1, std::int32_t rdf2);
void fit_count_rdf_fanout();
void fit_count_rdf_fanout_in_eq(std::int32_t equation);
void fit_count_rdf_fanout_in_pterm(std::int32_t pterm);
int fit_get_cell_attribute_value(const fit_cell* cell, int attribute);
int fit_expanders_in_cell_group(fit_cell* const* cells);
int fit_expanders_in_cell_pair(fit_cell* a, fit_cell* b);
int fit_all_cells_user_assigned();

// ---- LAB bookkeeping (fit_lab.cpp) ----------------------------------------------------------------------

void Fit_Place_Cell(fit_cell* unit, int lab);
void Fit_Place_Cell_Single(fit_cell* cell, int lab);
void Fit_Unplace_Cell(fit_cell* unit);
void Fit_Unplace_Cell_Single(fit_cell* cell);
void fit_update_global_cell_info(fit_cell* cell);
void Fit_Calc_LAB_OSize();
int Fit_Count_PIA(fit_lab_info* lab);
// The interconnect inputs of LAB `lab` that its placed feeders take, none
// for a feeder not placed yet (which may yet take a place that needs none:
// beside its readers, or a dedicated input): what the assignments alone
// are sure to need.
int fit_lab_placed_pia_inputs(int lab);
int Fit_LAB_OK(int lab);
int Fit_Check_It();
void fit_get_lab_problem(int lab);
int Fit_Count_Expanders(const fit_cell* cell, int lab);
// MaxExp less what LAB `lab` spends; a large figure for the dedicated
// inputs, a part without the limit, or a part placed by rows and columns.
int fit_lab_spare_expanders(int lab);
void LABDump();
void Fit_Lex_Sort_Cells();
int fit_lcmp(const void* a, const void* b);
int fit_index2_cmp(const void* a, const void* b);
void fit_sort_cell_lists();
void Fit_Cache_Pterm_Factors(std::int32_t* buffer, std::int32_t pterm);
// The character of a product-term LAB in messages ("?*ABC...").
char fit_lab_letter(int lab);
// Moves a placement unit to another LAB.
void fit_move_unit(fit_cell* unit, int lab);
// A part whose macrocells feed their own LAB without an interconnect input.
inline bool fit_local_feedback() { return fit_mask_any(0x80); }
// A macrocell cell that reaches the cells of its own LAB on the feedback
// line its LAB's array has for it, taking no interconnect input: on the
// LAB-local-feedback parts, and on the 48-macrocell Barrow part, whose
// arrays have a line for each of their own macrocells (the assembler puts
// same-LAB reads on it) but whose placers keep the rules of a part without
// bit 0x80 (the unplaced feeders' needs, the wide-cell split); there only
// while it feeds no other LAB (a global cell reaches the LABs, its own too,
// through its pin).  Not an input or a bidirectional pin's cell: their
// signal comes from the pin.
inline bool fit_feeds_own_lab_locally(const fit_cell* c) {
  if (c->rdfbits & (RDFIO | RDFINP)) return false;
  return fit_local_feedback() || (fit_mask_any(0x8000) && (c->rdfbits & RDFMC));
}
// A feeder in LAB 1 on a part whose dedicated inputs need no interconnect
// input.  On Slate (0x40) only the global sources do (clock, clear, preset,
// output enable: they reach the LABs over the peripheral lines); a plain
// input on a dedicated input reaches them over its row line and a LAB-input
// multiplexer, as an I/O pin's does.
inline bool fit_skips_lab1(const fit_cell* c) {
  if (c->lab != 1 || !fit_mask_any(0x100)) return false;
  constexpr std::uint32_t kGlobalSources = RDFGLPRE_SOURCE | RDFGLCLR_SOURCE | RDFGLOE_SOURCE | RDFCLK;
  return !fit_mask_any(0x40) || (c->rdfbits & kGlobalSources) != 0;
}

// ---- Pins (fit_pins.cpp) -------------------------------------------------------------------------------------
int Fit_Check_Pin(const fit_cell* cell, int vpin);
void Fit_Assign_Pin(fit_cell* cell, int vpin);
fit_cell* fit_unassign_pin(fit_cell* cell);
void fit_unplace_and_unassign_pin(fit_cell* cell);
void fit_assign_virtual_lab();
void Fit_Pins();
void fit_assign_global_pins();

// ---- Checks (fit_check.cpp, fit_precheck.cpp, fit_check_io.cpp, fit_part_mask.cpp) --------------------------
int Fit_Check(int user_only);
int Fit_Check_LABs(int user_only);
int fit_check_connection();
int fit_design_has_user_io_pin();
void Fit_Check_User_Pins();
extern int fit_global_auto[5];  // per kind: a source became global automatically
int Fit_Precheck();
int fit_adjust_expander_count(int x);
int Fit_Precheck_Expanders();
int Fit_Precheck_Interconnect();
int Fit_Check_Clocks();
int fit_check_clears();
int fit_pre_check_barrow_a(int inputs, int out_pins, int dual_io, int macrocells);
int Fit_Check_IO_Count();
// Whether the I/O positions of the part serve an input on the pin and a
// buried cell in the macrocell apart (RDFDUAL): a buried cell then leaves
// its position's pin free.  Looked up once a fit (Fit_Init forgets it).
bool fit_io_positions_dual();
// Whether some position of the part's table has every bit of `bits` in its
// mask: walked once a fit for each set of bits, and afresh for another
// table.  fit_forget_io_positions forgets the answers (Fit_Init, a device
// opened, a test's device changed in place).
bool fit_any_position_has(std::uint32_t bits);
void fit_forget_io_positions();
int fit_check_cliques(int lab);
int fit_precheck_cliques();
fit_cell* fit_clique_mark_members_bad(fit_cell* clique);
int fit_count_clq_inputs_required(const fit_cell* clique);
void Fit_User_Pins();
int fit_check_part_mask();
int fit_IO_promote();
int fit_eqn_is_GND(std::int32_t equation);
int fit_eqn_is_VCC(std::int32_t equation);
int fit_precheck_new_slate();
// Merges a check result: 3 is never replaced, 2 replaces only 1.
inline int fit_merge(int r, int q) {
  if (r == FIT_USER || q == FIT_USER) return FIT_USER;
  return (q == FIT_BAD && r == FIT_GOOD) ? FIT_BAD : r;
}

// ---- The 48-macrocell Barrow part: global cells, LAB tests, swap (fit_barrow_a.cpp) ----------------------------
int fit_barrow_a_cell_is_global(fit_cell* cell);
int fit_barrow_a_count_placed_globals();
// The placed global cells beyond what the part's global sources carry (0: none).
int fit_barrow_a_globals_over();
int fit_barrow_a_check_io_count();
void fit_barrow_a_mark_globals();
int fit_barrow_a_count_globals();
int fit_barrow_a_count_illegal_globals();
int fit_barrow_a_count_illegal_connects();
// Whether a global position's pin and macrocell serve two cells (RDFDUAL);
// looked up once a fit, as fit_io_positions_dual is.
bool fit_barrow_a_inputs_share_macrocells();
// Whether, besides, every position is global (BW0948): a buried cell read in
// other LABs reaches them from its macrocell, so an input may take its pin.
bool fit_barrow_a_buried_cells_share_pins();
// Whether the placer may let such buried cells share (on unless set off).
void fit_barrow_a_set_buried_sharing(bool on);
// A buried cell that reaches other LABs from its macrocell where the
// interconnect takes the macrocell's output apart from its pin's input.
bool fit_barrow_a_buried_reaches_from_macrocell(const fit_cell* c);
// How far a LAB exceeds its macrocells, pins and global cells (0: it fits).
int fit_barrow_a_lab_excess(const fit_lab_info* lab);
int fit_barrow_a_check_lab(const fit_lab_info* lab);
int fit_barrow_a_check_local_lab(const fit_lab_info* lab);
bool fit_barrow_a_must_share(const fit_cell* feeder);  // a feeder that must share its reader's LAB
// An output (not bidirectional, no dual register) whose enable is logic.
bool fit_barrow_a_output_enable_is_logic(const fit_cell* c);
// An output whose enable is logic, on a part whose interconnect takes a
// global cell's signal from its pin: its feedback reaches its own LAB only.
// Where the global positions serve a pin and a macrocell apart (RDFDUAL),
// the interconnect takes the macrocell's own output, whatever the pin does.
bool fit_barrow_a_enable_keeps_local(const fit_cell* c);
// A dual I/O register (the pin's input a cell of its own), likewise.
bool fit_barrow_a_dual_register_keeps_local(const fit_cell* c);
int fit_barrow_a_check_ilist(const fit_cell* cell);
int fit_barrow_a_check_placement();
void fit_barrow_a_place_all_cells();
void fit_barrow_a_swap();
void fit_barrow_a_debug_placement(const char* text, const fit_cell* cell, int lab);

// ---- The 48-macrocell Barrow part: the placer (fit_barrow_a_place.cpp) -------------------------------------------
int fit_barrow_a(int use_global_cell, int ignore_async);
// The search that places, by annealing, what the grown placements do not
// (fit_barrow_a_anneal.cpp): FIT_GOOD where the placement test passes.
// effort multiplies its moves; left (when given) receives what the test
// still counts against the placement it ends with (0 when it passes).
int fit_barrow_a_anneal(int effort = 1, int* left = nullptr);
// Every cell placed, then the cells moved where a search of the placement on
// a model of the LABs (fit_barrow_a_search.h), of at most `moves` moves,
// finds them a placement that breaks nothing; FIT_GOOD where the placement
// test passes.
int fit_barrow_a_model_place(long moves, int* left = nullptr);
fit_cell* fit_barrow_a_choose_difficult_cell(std::uint32_t mask);
int fit_barrow_a_choose_best_lab(fit_cell* cell);
fit_cell* fit_barrow_a_choose_local_cell(int lab, int inputs_only, int use_global_cell, int ignore_async);
fit_cell* fit_barrow_a_check_global_count(fit_cell* cell, int lab);
void fit_barrow_a_undo_worst_local_cell(fit_cell* seed, int lab);
void fit_barrow_a_undo_worst_global_cell(const fit_cell* seed, int lab);
void fit_barrow_a_place_dedicated_inputs();
void fit_barrow_a_place_inputs();
int fit_barrow_a_place_globals();

// ---- Barrow driver, clocks and the small Barrow parts (fit_barrow.cpp) --------------------------------------------
void fit_barrows(int is_barrow_a);
int fit_barrow_clocks(int min_clock, int lab, int is_barrow_a);
int fit_check_clock_assignments();
int fit_check_barrow_fit();
void fit_update_clock_placement();
int fit_barrow_b();
// Clock pins of a fitted Barrow chip (fit_clock_pins.cpp).
void fit_make_report_clock_pins(int assign);
std::int32_t fit_create_clock_rdf(std::int32_t rdf, int pin);

// ---- Writing the fit back (fit_writeback.cpp) --------------------------------------------------------------------
void fit_update_rdf_records();
void fit_prevent_floating_io_pins();
void fit_fail_update_rdf_records();
void fit_reset_rdf_records();
void fit_update_names_database();
// The hierarchical name of a cell (1025 characters); 0, with 10/176, when it has none.
int fit_get_primitive_name(const fit_cell* cell, char* text);

// ---- Product-term allocation and expanders (fit_ptalloc.cpp) -------------------------------------------------------
int fit_call_pterm_alloc();  // 1 when the design needs more shared expanders than the part has
// The product-term allocator fit_call_pterm_alloc runs; tests replace it.
using fit_pterm_alloc_hook = void (*)(std::int32_t part);
fit_pterm_alloc_hook fit_set_pterm_alloc_hook(fit_pterm_alloc_hook hook);
void fit_num_macrocells_used(int lab, int* mcells, int* free_exps);
void fit_update_lab_expnum();
void fit_adjust_cell_exp_counts();
void fit_place_expanders();
void fit_init_expander_records();
void fit_init_expander_turboness(std::int32_t pterm, const fit_cell* cell);
void fit_place_each_expander();
int fit_try_to_place_expander(std::int32_t record, int lab_index, int turbo, std::vector<std::int32_t>& hosts);

// ---- The smallest parts (fit_pico.cpp) ------------------------------------------------------------------------------
int Fit_Pico();

// ---- Placement units and the choices of the greedy placer (fit_qls_lab.cpp) -------------------------------------
fit_cell* fit_unit_of(fit_cell* cell);                 // the cell's placement unit
std::uint32_t fit_unit_bits(const fit_cell* unit);     // the rdfbits of its members
bool fit_unit_feeds_lab(const fit_cell* unit, int lab);
int fit_unit_unplaced_fanouts(const fit_cell* unit);
bool fit_unit_is_input(const fit_cell* unit);
// An input a dedicated pin or a logic LAB's pin may equally take: of no
// macrocell, register, clock or I/O of its own and no dual cell, and no
// global source (clear, preset or output enable: moved off its dedicated
// pin it would leave its global line without a pin).
bool fit_unit_is_plain_input(const fit_cell* unit);
bool fit_unit_has_pin(const fit_cell* unit);           // a member holds a pin: it cannot move
bool fit_unit_held_by_lab_searches(const fit_cell* unit);  // a user LAB, a pin or a clock: no LAB search moves it
int fit_unit_mcells(const fit_cell* unit);             // its macrocells and extra macrocells
int fit_max_pia();                                     // MaxPIA, or no limit when 0
int fit_lab_mcells(const fit_lab_info& lab);           // macrocells and extra macrocells of a LAB, and its
                                                      // input pins where each pin holds its macrocell
int fit_pins_over(const fit_lab_info& lab);            // output pins beyond its capacity
bool fit_lab_mixes_clocks(const fit_lab_info& lab);    // synchronous and array-clocked registers where
                                                      // the part's LABs cannot take both
// The search of the Ridge and Slate placers after their greedy attempts failed
// (fit_lab_anneal.cpp): what the LAB test counts against the placement
// (0: nothing), and the annealing that lowers it; FIT_GOOD where it ends at 0.
int fit_lab_placement_cost();
// The same with each LAB's interconnect inputs counted against its virtual
// limit (pia_limit, at most the part's figure), which the Slate check
// lowers where the router found the LAB's paths in taken.
int fit_lab_placement_cost_within_limits();
// fit_anneal_exchange, one step of the annealing: fitter/fit_anneal.h.
// A family whose LABs have figures of their own beside these (the small
// Barrow parts' LAB clocks) passes its own cost, which must count at least
// what fit_lab_placement_cost counts.  With exchange_dedicated the search
// also exchanges plain inputs on the dedicated pins with plain inputs on
// logic LABs' pins (for parts whose dedicated inputs need no interconnect
// input); otherwise the inputs on the dedicated pins stay there.
// A search that ends above 0 starts again from where it ended, hot, up to
// `coolings` times in all; near the figures' bounds a single cooling often
// freezes one unit short.
enum class fit_anneal_inputs { keep_dedicated, exchange_dedicated };
constexpr int FIT_LAB_SEARCH_COOLINGS = 6;
// After the Slate part's last attempt: a design that fills every LAB's
// expanders, its cells sharing them, has few placements within the figures,
// which six coolings seldom reach.  The coolings beyond six are spent only
// while the placement is one short of the figures (cost 1).
constexpr int FIT_SLATE_LAST_SEARCH_COOLINGS = 30;
// The router tries of the Slate part's last attempt, in multiples of the
// attempt limit (the tries of every other attempt).  Each try the router
// fails gives a new placement within the limits its failures lowered; a
// dense design whose LABs hold within their figures may route only after
// a dozen of them, the macrocells' and pins' lines into each LAB taking
// its input multiplexers in a pattern no LAB figure shows.
constexpr int FIT_SLATE_LAST_ROUTER_TRIES = 3;
// After the annealing of the Ridge or Slate placer failed: every placement
// of the movable units tried in turn, up to a fixed number of steps
// (fit_lab_exact.cpp); FIT_GOOD where one holds within every figure, else
// the units are put back and FIT_BAD.  With lowered_limits each LAB's
// interconnect inputs count against its virtual limit, as in
// fit_lab_placement_cost_within_limits.
enum class fit_lab_inputs { part_figure, lowered_limits };
int fit_lab_exact_search(fit_lab_inputs inputs = fit_lab_inputs::part_figure);
int fit_lab_anneal(int (*placement_cost)() = fit_lab_placement_cost,
                   fit_anneal_inputs inputs = fit_anneal_inputs::keep_dedicated,
                   int coolings = FIT_LAB_SEARCH_COOLINGS);
// Calls body for every olist entry of every member of a unit.
template <class F>
void fit_each_fanout(fit_cell* unit, F&& body) {
  fit_cell* self[2] = {unit, nullptr};
  for (fit_cell** m = unit->members != nullptr ? unit->members : self; *m != nullptr; ++m)
    for (fit_cell** o = (*m)->olist; o != nullptr && *o != nullptr; ++o) body(*o);
}
// Places a global source in LAB 1, once per global-source flag it carries.
void fit_place_global_sources(fit_cell* cell);
void Fit_Choose_Dedicated_Inputs(int choose_inputs);
void Fit_Mark_Global_Cells(int lab);
int Fit_Choose_Best_LAB(fit_cell* unit, int relaxed);
void Fit_Place_Inputs();
fit_cell* Fit_Choose_Local_Cell(int lab);
void Fit_Undo_Worst_Local_Cell(fit_cell* seed, int lab);
fit_cell* Fit_Choose_Best_Cell(int lab);

// ---- The greedy LAB placer (fit_qls.cpp) -------------------------------------------------------------------------------
int Fit_Qls(int no_2x2_muxing);
fit_cell* Fit_Choose_Difficult_Cell(std::uint32_t priority_bit);

// ---- Swap improvement (fit_swap.cpp) -------------------------------------------------------------------------------
fit_cell* Fit_Swap(fit_cell* unit);
void fit_swap_eval_pia_inc(fit_cell* unit, int from, int to, int* d_from, int* d_to, int* tie);
int fit_swap_concentration(int fanouts);  // the tie weight of a feeder with that many fan-outs in a LAB

// ---- LAB repair and virtual interconnect limits (fit_repair.cpp) ---------------------------------------------------
extern fit_cell* fit_swap_cell;
extern int fit_swap_lab, fit_no_swap_back, fit_use_swap_freeze;
int fit_check_and_fix_labs(int* moves);
int fit_check_and_fix_labs_loop();
int fit_is_fully_placed();
void fit_swap_cell_init();
int fit_swap_cell_from_or_into_lab(int lab);
int fit_swap_eval_metric(int lab, int add);
int fit_swap_eval_bgn(fit_cell* cell);
int fit_swap_eval(int lab);
void fit_swap_eval_end();
int fit_swap_chk_syn(const fit_cell* unit, int lab);
void fit_swap_save_labs();
void fit_swap_restore_labs();
void fit_set_virtual_lab_real();
void fit_adjust_virtual_pia_max();
void fit_relax_virtual_pia_max();
void fit_clear_mux_assignment();

// ---- Ridge and Slate checks (fit_family_check.cpp) --------------------------------------------------------------------
int fit_check_ridge(int* result, int attempt);
int fit_check_slate(int* result, int attempt, int no_2x2_muxing);
void fit_bump_mux_slop(int attempt);
void fit_move_unrouted_oe_src();

// ---- Routing-failure reporting (fit_mux_status.cpp) -------------------------------------------------------------------
extern int fit_current_mux_errors;
int fit_get_mux_status(int report);
void fit_clear_bad_mux_lab_list();
int fit_get_mux_routing_reason(const fit_cell* cell, int index, char* out, int user);
const char* fit_get_mux_destination_name(const fit_cell* cell, const fit_periphery* periphery);
const char* fit_get_single_pin_signal_destination_name(const fit_cell* cell);
int fit_is_mux_user_error(int lab);

// ---- Neighbours: the report writer, the row/column engine and the router -------------------------------------
// The report writer.
void Fit_Report(fit_return_value result, std::int32_t part_id, const char* report_path);
void Fit_ASCII_Dump();
int fit_create_tdf_output(std::int32_t part_id);
void fit_dump_sclocks();
void fit_clean_up_fiteq2_caches();
void fit_tdf_cleanup();
int fit_dump_info(int value);
extern std::FILE* rptfp;
extern std::FILE* fit_tmp_fp;  // the body of a text design output while it is printed
extern char* fit_rpt_file_buffer;
extern char fit_report_file_name[1025];
// The row/column engine (its model and operations: fit_bme.h).
int fit_bme();
int fit_bme_init();
void fit_bme_reserved_pins();
void fit_bme_cleanup();
// Frees a cell's or unit's engine record and clears the pointer; the
// records fit_bme_init gives the listed cells share one block, freed by
// fit_free_bme_block (fit_bme_cleanup does both).
void fit_free_bme_record(fit_bme_cell** record);
void fit_free_bme_block();
// Tests: false gives every engine record a block of its own.
extern bool fit_bme_records_in_one_block;
// The router (src/mux/mux.h declares its design calls: mux_init_design_info,
// mux_route_design, mux_create_mux_records, mux_free_design_info, mux_entry).
int mux_mcell_feeds_periphery(int vpin);
// The row/column engine's queries.
int fit_bme_signal_feeds_periph(const fit_cell* cell);  // a pin cell on the cell's direct_olist
int fit_bme_periph_source(const fit_cell* cell);        // the cell drives a peripheral control signal
int fit_bme_vpin_to_output(int row, int index, int column);  // the macrocell pin able to drive a row pin
// The router's device data and queries: mux/mux.h.

// ---- Routing logic cells (fit_lcell.cpp) ---------------------------------------------------------------------------
inline constexpr int FIT_LCELL_AFTER = 0, FIT_LCELL_BEFORE = 1, FIT_LCELL_BOTH = 2;  // kinds and positions
inline constexpr int FIT_LCELL_BY_FITTER = 1, FIT_LCELL_BY_USER = 2;  // values of the RDF's after and before fields
inline constexpr std::uint32_t FIT_DB_CREATED_BY_FIT = 0x8000000u;    // record flag: made by the current fit
inline constexpr std::uint32_t FIT_RDF_PIN_IGNORED = 1u << 8;         // mode_bits: the pin assignment is ignored
inline constexpr std::uint32_t FIT_RDF_INPUT_EQ_CELL = 1u << 27;      // more_bits: an input-equation cell
inline constexpr std::uint32_t FIT_RDF_RESERVED_PIN = 1u << 30;       // more_bits: a reserved LAB pin's record
inline constexpr std::uint32_t FIT_RDF_RANDOM_PIN = 1u << 31;         // more_bits: userpin drawn at random
extern std::int32_t fit_gnd_eq, fit_vcc_eq;
void fit_init_routing_lcells();
void fit_init_vcc_gnd_eq();
std::int32_t fit_make_equation(std::int32_t literal);
std::int32_t fit_create_routing_cell(std::int32_t rdf, int kind);
std::int32_t fit_create_routing_rdf(std::int32_t source, int position, int duplicate, int number);
void fit_substitute_routing_rdf(std::int32_t new_id, std::int32_t old_id, std::int32_t target, int copy, int follow);
void fit_modify_pterm(std::int32_t term, std::int32_t new_id, std::int32_t old_id);
void fit_clear_tracing_flag_pterm(std::int32_t term);
// Moves the global-signal bits of `cell` to the array forms where `new_id`
// now feeds them; true when a global clock became an array clock.
bool fit_correct_global_flags(fit_cell* cell, std::int32_t new_id);
// The global clocks a relay turned into array clocks since the fit began:
// forgotten when a fit begins, told (a warning each) when the chip fits.
void fit_forget_relayed_global_clocks();
void fit_tell_relayed_global_clocks();
void fit_name_lcell_for_back_annotation(std::int32_t source, std::int32_t cell, int slot, int number, int inverted);
void fit_get_rdf_input_equation_name(char* buffer, int slot);
int fit_get_rdf_input_equation_index(const char* name);
// The RDF's two-bit insertion field at the shift (DB_RDF_LCELL_INSERT_*_SHIFT).
// A warning about the user's own request, shown to the user whatever the
// pass's print mode, located at the cell's assignment when one is given.
void fit_warn_user(const fit_cell* located, msg_id id, ...);
int fit_rdf_lcell_field(const db_rdf* r, int shift);
void fit_rdf_set_lcell_field(db_rdf* r, int shift, int value);
// The turbo bit of a cell made from a source: the part's Turbo Bit option
// when the source has any of pin_bits, else the source's own bit.
int fit_part_turbo_bit(std::uint32_t source_bits, const db_rdf* source, std::uint32_t pin_bits);
void fit_rdf_set_turbo(db_rdf* r, int on);
// The name base of a new cell from its source and its back-annotation
// suffix; the source's node name goes into name (1025 characters).
void fit_name_routing_cell(std::int32_t source, std::int32_t cell, int slot, int number, int inverted, char* name);

// ---- Where routing cells are needed on row/column devices (fit_lcell_where.cpp) ---------------------------------------
extern mux_maf_device_data* fit_mux_data;
int fit_insert_routing_where_needed();
void fit_lcell_peripheral();
void fit_lcell_basalt_enables();
void fit_lcell_basalt_bidir();
// Basalt: the input pins whose output enables reach the output-enable lines
// through a relay the fitter inserted (beyond the global output-enable
// pins), and the number of those pins.
std::vector<const fit_cell*> fit_basalt_relayed_enable_pins();
int fit_global_enable_pins();
// The 48-macrocell Barrow part: refuses the design for n global macrocells
// and names the placed cells that are global (the design's names), each
// message at the design lines of the first it names.
void fit_refuse_global_cells(int n);
// The global signals' sources among the first `listed` cells, by the names
// the design gave them ("'oe1', the enable of 't0' and 2 more"), with the
// cells beyond them, of `total`, counted as more.
std::string fit_global_source_list(const fit_cell* const* cells, int listed, int total);
// Slate: the pins that the enables beyond the global output-enable pins
// take, two a pair (the output pin that sends the enable out and the input
// pin that brings it back to a global output-enable pin).  The partitioner
// makes a pair for every enable of its own function, but only as many
// enables as the part has those pins can come back, so these pins are no
// part of what any build of the design needs; 0 where the enables fit.
int fit_slate_enable_pins_beyond_global();
// Slate: where the design's enables want more global output-enable pins
// than the part has, says so with both figures and the enables' names,
// located at their sources; true when it did.
bool fit_slate_report_global_enables_over();
// After a whole-chip refusal, an Info line that names what a user can act
// on: the inputs beyond the part's dedicated inputs, each taking `cost`
// ("a macrocell"), those bound to I/O pins first; nothing where `beyond`
// is 0.
void fit_tell_inputs_beyond_dedicated(int beyond, const char* cost);
// The design signals whose cells take the most of a resource, most first,
// by the names the design gave them and located at them; `amount` gives a
// cell's share (0 for none).  Nothing where no cell takes any.
void fit_tell_largest_signals(const char* resource, int (*amount)(const fit_cell*));
// The same for the shareable expanders, each counted once: a signal's own
// expanders and the shared ones only its cells use; those that the cells
// of several design signals share are counted apart.
void fit_tell_largest_expander_signals();
// A cell's share of the logic-cell total.
int fit_logic_cell_share(const fit_cell* c);
// The global output-enable pins that input pins driving enables straight
// take on Basalt (after their relays).
int fit_basalt_global_enable_pins_in_use();
// The enable pins that take the global output-enable pins (those no relay
// carries), which are then no dedicated inputs for others.
std::vector<const fit_cell*> fit_basalt_enable_pins_on_global_pins();
// Whether the relay of such a pin clocks, clears or presets registers (the
// pin was a global clock or clear, whose enables need the relay whatever
// the global output-enable pins carry).
bool fit_basalt_relay_drives_registers(const fit_cell* pin);
// Basalt: the bidirectional pins whose read-back the fitter relayed because
// more cells read it than a row holds beside its driver, with the readers
// and that number.
// A pin whose readers a row holds may still need its relay: where a
// reader of one pin drives another, the pins' drivers and readers share
// one row, and where they are more than a row holds one of them is
// relayed (`chained` names those pins, `readers` is then their cells and
// `row_room` the row's).
struct fit_basalt_readback {
  const fit_cell* pin;
  int readers, row_room;
  std::vector<const fit_cell*> chained;
};
std::vector<fit_basalt_readback> fit_basalt_needed_readback_relays();
// A Basalt column line on which macrocell positions that reach an
// output-enable line sit (fit_bme_oelines.cpp): the macrocell positions
// that share the line, those of them that reach an output-enable line, and
// whether a pin meets the line, and the column it belongs to (0-based).
struct fit_basalt_enable_line {
  int positions = 0, enable_positions = 0;
  bool pin = false;
  int column = 0;
};
// The fewest column lines a full Basalt part of two rows needs between its
// rows over every placement (fit_bme_gvbound.cpp): the model of the design
// it searches (cells as bits of a mask) and the figure, needs 0 where none
// can be given.
struct fit_basalt_line_model {
  int rows = 0, row_cells = 0, lines = 0, dedicated_inputs = 0;
  std::vector<std::uint64_t> readers;        // by cell: the cells that read it
  std::vector<std::uint64_t> input_readers;  // by input pin: the cells that read it
  std::vector<std::vector<int>> together;    // cells that share a row
  // The pins, where row_pins > 0: a row's pins; by output pin its driver;
  // by bidirectional pin read back its driver (the pin is a row pin of its
  // driver's row).
  int row_pins = 0;
  std::vector<int> output_drivers, bidir_drivers;
  // The part's column pins (a column's slots over its columns), where
  // column_pins > 0 and row_pins > 0: a column pin meets the one column line
  // of its slot.
  int column_pins = 0;
  // The part's columns, where columns > 1: each has its share of the
  // lines, the column pins and a row's cells, and a column pin's output
  // comes from a cell of its own column.
  int columns = 0;
  // The column lines that the design's output enables from logic cells
  // no cell reads leave carrying nothing in every placement, already taken
  // from `lines` (fit_bme_oelines.cpp), those cells and the pins they
  // enable.
  int enable_lines_lost = 0;
  std::vector<const fit_cell*> enable_drivers, enabled_pins;
  // The part's lines that enable positions sit on (the chip's model: its
  // enable drivers no cell reads are in `enable_drivers`, and no line is
  // taken from `lines`, as the drivers' columns tell which column loses it).
  std::vector<fit_basalt_enable_line> enable_lines;
  // The design's model: its cells that drive output enables (each sits on
  // an enable position of its row, `row_enable_positions` a row) and the
  // pins they enable.  A line whose every position holds one of them that
  // sends no signal to the other row carries nothing either: beyond the
  // lines already taken off, the search counts those as needed
  // (fit_bme_gvbound.cpp).
  std::vector<int> enable_cells;
  std::vector<const fit_cell*> enable_cell_pins;
  int row_enable_positions = 0;
  std::vector<const fit_cell*> held;         // the bidirectional pins that keep them together
  std::vector<fit_cell*> cells;              // the cells the bits stand for (none in a table's model)
  long long most_steps = 4000000;            // the search's bound: cells or groups placed
};
struct fit_basalt_line_bound {
  int needs = 0, has = 0;
  // Whether the figure counts the pins beyond the row pins (without them it
  // is the part's or below).
  bool pins = false;
  // Where the lines fit: the column pins that every filling within the
  // part's lines takes for the pins beyond the row pins and the part's,
  // column_pins_needed 0 where none can be given.
  int column_pins_needed = 0, column_pins_has = 0;
  // Whether the figure counts lines that the enable cells leave carrying
  // nothing where they send no signal to the other row.
  bool quiet_enables = false;
};
fit_basalt_line_model fit_basalt_line_model_of_design();
// The same of the chip's cells as they are, those the fitter inserted
// counted as any other: for the rows a fit starts again from, no figure.
fit_basalt_line_model fit_basalt_line_model_of_chip();
fit_basalt_line_bound fit_basalt_column_line_bound(const fit_basalt_line_model& m);
// The rows (1 or 2, by cell) of the filling with the fewest column lines
// that the same search reaches, where one fits the part's lines and column
// pins; else none.  The design may leave macrocells free here.
std::vector<int> fit_basalt_fewest_line_rows(const fit_basalt_line_model& m);
// The fewest of those lines that `drivers` enable drivers no cell reads
// leave carrying nothing, over every placement of the drivers on distinct
// enable positions: a line whose every position holds such a driver and
// that no pin meets carries no signal.
int fit_basalt_enable_lines_lost(const std::vector<fit_basalt_enable_line>& lines, int drivers);
// The part's lines of that kind, read from the router's tables of the part;
// none on another family or without the tables.
std::vector<fit_basalt_enable_line> fit_basalt_enable_lines();
// Basalt: the logic cells whose output drives output enables of pins (the
// relays of enable pins among them), each with the pins it enables.
struct fit_basalt_logic_enable {
  const fit_cell* driver;
  std::vector<const fit_cell*> pins;
};
std::vector<fit_basalt_logic_enable> fit_basalt_logic_enables();
// The pins of a LAB placement of a Basalt part of two rows and two columns
// as every routing of it counts them (fit_bme_colpins.cpp), rows and
// columns 0-based.
struct fit_basalt_pin_counts {
  int row_pins = 0, column_pins = 0;  // a row's, a column's
  int column_lines = 0;               // a column's
  int dedicated_inputs = 0;           // those left for the inputs
  int outputs[2][2] = {};             // by row and column: the output pins the LAB's cells drive
  int crossing_outputs[2][2] = {};    // of them, those driven by cells the other row reads
  int crossers[2] = {};               // by column: its cells the other row reads
  // By column: the enable drivers no cell reads placed there, and of the
  // column's lines that enable positions sit on, the positions that reach
  // an enable and the drivers the lines take while each keeps a line for
  // a signal (fit_bme_oelines.cpp): beyond those each driver leaves a line
  // carrying nothing.
  int enable_drivers[2] = {}, enable_positions[2] = {}, enable_room[2] = {};
  int row_inputs[2] = {};             // by row: the input pins that row alone reads
  int both_inputs = 0;                // the input pins both rows read
};
// The pins, over every choice of row or column pin for each output, that
// find no pin or line at the best choice: 0 where the counts hold them.
int fit_basalt_pin_shortfall(const fit_basalt_pin_counts& k);
// Where the shortfall is 0, the column pins (within their columns' lines)
// left free at the best choice; -1 where it is not.
int fit_basalt_pin_spare(const fit_basalt_pin_counts& k);
// Where the LAB placement's counts cannot hold its pins, or leave fewer
// than `spare_wanted` column pins free, swaps cells between the two LABs
// of a row (or moves one where a LAB has room) while that lowers the
// shortfall or raises the spare room and the LABs stay legal, then where
// the pins are still short walks over moves between any LABs that keep
// the score; the moves made.
int fit_bme_balance_column_pins(int spare_wanted);
// The chip's logic cells, those the fitter inserted included.
int fit_logic_cells_in_use();
int fit_lcell_mark_multi_row_cells(int report);
int fit_lcell_bad_legal_mcells(int report);
void fit_lcell_ram_outputs();
// Look-up-table parts: a routing cell in front of every output pin that
// always drives a constant (no pin of these parts drives a constant of its
// own; a pin with an output enable is left to the pin's rule); the cells
// made.
int fit_insert_constant_output_cells();
void fit_lcell_high_fanout();
int fit_bme_pin_feeds_periph_legal(const fit_cell* cell);
int fit_mark_peripheral_used(int pin_row, int kind);
void fit_init_mux_peripheral_signals();
std::vector<int> fit_bme_rows_feeding_output(const fit_cell* cell);  // 0-based rows
int fit_row_legal_for_chain(const fit_cell* head, int row);

// ---- LAB repairs and the user's "before" insertions (fit_lcell_lab.cpp) -------------------------------------------------
// The families whose macrocells take "before" cells and whose LABs are repaired with them.
bool fit_qls_lcell_family();
std::int32_t fit_qls_insert_lcell_before(std::int32_t rdf);
int fit_qls_insert_lcell_in_lab(int lab, int inserted);
int fit_qls_insert_lcells_to_fix_lab(int lab);
int fit_qls_ignore_min_pins_in_lab(int lab);
int fit_qls_ignore_min_pins_to_fix_lab(int lab);
int fit_qls_insert_user_assigned_lcells();

// ---- Input-equation cells and fan-out splitting (fit_lcell_split.cpp) -----------------------------------------------
std::int32_t fit_insert_input_eq_lcell(std::int32_t rdf, int slot, int inverted);
int fit_insert_lcell_to_split_fanout(std::int32_t rdf, int least, int logic_limit, int secondary_limit, int all_logic);
void fit_insert_lcell_to_split_fanout_list(std::int32_t rdf, const std::int32_t* list, int n, int cells, int duplicate);
int fit_rdf_fed_by_inserted_lcell(std::int32_t rdf);

// ---- Removing and restoring inserted cells (fit_lcell_restore.cpp) -----------------------------------------------------
void fit_qls_remove_all_inserted_lcells();
void fit_delete_all_input_eq_lcells();
// Takes out the routing cells made after cells of the part (the buffers and
// copies that took over a cell's fan-out), but for those that took over an
// output-enable source when keep_enables is set: their readers read the
// cell again, which keeps no mark of the insertion.  Returns the number
// taken out.
int fit_remove_routing_cells_after(int keep_enables);
// The number of those routing cells in the part.
int fit_count_routing_cells_after();
int fit_restore_fitter_inserted_lcell();
std::int32_t fit_restore_inserted_lcell_for_rdf(std::int32_t rdf, int slot, int inverted);
// Splits "<node>~fit~[n]<slot>" into its parts; false for any other name.
bool fit_parse_inserted_lcell_name(const char* name, std::string* node, int* slot, int* inverted);

// ---- Routing cells on request (fit_lcell_request.cpp) ---------------------------------------------------------------------
int fit_lcell_user_insert_option();
int fit_insert_routing_cells_all(int inputs, int outputs, int all_inputs, int all_outputs);
int fit_insert_routing_cells_carry(int user_pins_only);
// The cells fit_insert_routing_cells_carry would make now.
int fit_carry_out_cells_wanted(int user_pins_only);
// The carry-out cells of a pass; for the fitter's own retry (`retry`) none
// where the chip with all of them would be larger than the part.
int fit_insert_routing_cells_carry_out(int user_pins_only, int retry);
fit_cell* fit_first_pin_fanout(const fit_cell* cell);  // the first pin cell of its olist, or null

// ---- Product-term allocation groups (fit_group.cpp) --------------------------------------------------------------------
struct fit_grp_pair {
  int metric;
  bool legal;
  int row, shared, distinct, count, min_opin, max_opin;  // allocation row, fan-in counts, the row's values
};
struct fit_grp_borrower_rec {
  fit_cell* cell;
  std::vector<fit_grp_pair> pairs;  // one per lender
  int remainder, full_extra, k;     // terms beyond full macrocells, extra macrocells, chain length
  int partner;                      // lender index; -1 unpaired, -2 needs none, -3 none legal
};
struct fit_grp_lender_rec {
  fit_cell* cell;
  int spare, limit;  // spare terms; the longest chain it may end
  int partner;       // borrower index; -1 unpaired, -3 none legal
};
extern std::vector<fit_grp_borrower_rec> fit_grp_borrower;
extern std::vector<fit_grp_lender_rec> fit_grp_lender;
extern int fit_grp_number_of_borrowers, fit_grp_number_of_lenders, fit_grp_max_total_cells,
    fit_grp_unavail_exp_per_empty, fit_grp_num_packed, fit_grp_force_unpacked, fit_grp_next_empty_cell;
int fit_create_pterm_alloc_groups(int pairing_mode, std::int32_t* packed_pairs, int commit);
void fit_grp_undo_borrow_lender();
void fit_grp_cleanup();
int fit_grp_check_userpins_for_pair(int borrower, int lender);
int fit_grp_check_borrower_userpin(int commit);
int fit_grp_is_pair_legal(int borrower, int lender, int mode);
void fit_grp_pair_them_up(int mode);
char* fit_pin_mc_name(char* buffer, int vpin);  // "pin <name>" or the location text; 64 characters
// The source line of a record the fitter makes (the RDF's first unnamed word).
std::int32_t& fit_rdf_line(db_rdf* r);

// ---- Reserved pins, random pins, one-wire circuits (fit_pins_random.cpp) ---------------------------------------------
extern std::uint32_t fit_pin_rand_seed;
struct fit_random_pin_range {
  std::int32_t pin_count, last_pin, first_pin, next_pin;
};
extern fit_random_pin_range fit_random_pin_data;
void fit_reserved_slate_pins();
void fit_reserve_slate_pin(int lab_index, int first_free);
void fit_delete_all_reserved_pins();
void fit_pin_srand(std::uint32_t seed);
int fit_pin_rand();
void fit_assign_random_pin_assign();
int fit_assign_random_pin(fit_cell* cell, std::int32_t rdf_id);
void fit_delete_random_pin_assign();
int fit_gen_1wires(int pins_to_create, int cells_to_create);
