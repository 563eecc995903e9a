// Router cells: one per signal source of the fitted chip (a macrocell, an
// input, output or bidirectional pin, a RAM bit), wrapping the fitter's cell.
// A cell knows its LAB, the routing element that carries its signal, its
// expander chain and pin twin (its group), its routing weights, and the
// failure entries it writes back into the fitter's cell.
#pragma once

#include <cstdint>
#include <cstdio>

#include "fitrec/fit_types.h"
#include "mux/mux_list.h"
#include "mux/mux_support.h"

// The fitter's cell record, as the router calls it.
using CELL = fit_cell;

// rdfbits the router reads.
inline constexpr std::uint32_t MUX_RDFPIN = 0x1, MUX_RDFOUT = 0x2, MUX_RDFINP = 0x4, MUX_RDFCLK = 0x8,
                               MUX_RDFMC = 0x10, MUX_RDFIO = 0x80, MUX_RDFURAM = 0x8000,
                               MUX_RDFGLOE_SOURCE = 0x2000000, MUX_RDFGLCLR_SOURCE = 0x4000000,
                               MUX_RDFGLPRE_SOURCE = 0x8000000, MUX_RDFGLALOAD_SOURCE = 0x40000000,
                               MUX_RDF_OUTPUT_TOP = 0x80000000u;
// Cell properties a virtual pin must offer.
inline constexpr std::uint32_t MUX_VPIN_PROPERTY_MASK = 0xce1a88ffu;

// Routing-failure causes of the fitter's bad-mux-LAB entries.
enum FITT_BAD_MUX_CAUSE : int {
  FITE_MUX_NONE = 0,
  FITE_MUX_POSITIONAL = 1,
  FITE_MUX_OTHER = 2,
  FITE_MUX_COLUMN_LINES = 3,
  FITE_MUX_ROW_LINES = 4,
  FITE_MUX_LAB_PATH = 5
};
// One bad-mux-LAB entry: value in bits 31..16, destination type in 15..8,
// cause in 7..0.
struct mux_bad_mux_entry {
  int value, type, cause;
};
inline mux_bad_mux_entry mux_unpack_bad_mux_entry(std::int32_t word) {
  const auto w = static_cast<std::uint32_t>(word);
  return {static_cast<int>(w >> 16), static_cast<int>((w >> 8) & 0xFFu), static_cast<int>(w & 0xFFu)};
}
inline std::int32_t mux_pack_bad_mux_entry(const mux_bad_mux_entry& e) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(e.value) << 16) |
                                   ((static_cast<std::uint32_t>(e.type) & 0xFFu) << 8) |
                                   (static_cast<std::uint32_t>(e.cause) & 0xFFu));
}

enum MUXT_CELL_CLASS_CELL_TYPE : int {
  MUX_CELL_MCELL = 0,
  MUX_CELL_INPUT = 1,
  MUX_CELL_OUTPUT = 2,
  MUX_CELL_BIDIR = 3,
  MUX_CELL_RAM_BIT = 4
};

// Used-as codes of a routing element's record.
enum DBT_MUX_USED_AS_TYPE : int {
  DB_MUAT_NO_TYPE = 0,
  DB_MUAT_OE = 1,
  DB_MUAT_OE_INV,
  DB_MUAT_CLK,
  DB_MUAT_CLK_INV,
  DB_MUAT_CLR,
  DB_MUAT_CLR_INV,
  DB_MUAT_CE,
  DB_MUAT_CE_INV
};

// One place a cell's signal must reach.  `dest_index` is the destination's
// creation position in its cell and its entry in the fitter cell's
// bad-mux-LAB list.
class MUX_CELL_DESTINATION_CLASS : public mux_object {
 public:
  MUX_CELL_CLASS* cell;
  MUX_ROUTING_ELEMENT_CLASS* routing_element = nullptr;
  int dest_index;
  // Set while the destination waits in the unused-destination list, so that
  // activating a new destination does not search that list for it.
  bool in_unused_list = false;

  MUX_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell_arg, int dest_index_arg)
      : cell(cell_arg), dest_index(dest_index_arg) {}
  void set_routing_element(MUX_ROUTING_ELEMENT_CLASS* element);
  void clear_routing_element();
  static int routing_order_compare(const void* a, const void* b);
  int get_dest_index() const { return dest_index; }

  virtual int is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const = 0;
  virtual int might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element, int steps) const = 0;
  virtual int precheck(const MUX_ROUTING_ELEMENT_CLASS*) const { return 1; }
  virtual int is_output() const { return 0; }
  virtual int is_peripheral_signal() const { return 0; }
  virtual int is_single_pin_signal() const { return 0; }
  virtual int get_bad_mux_lab_list_type() const = 0;
  virtual int get_bad_mux_lab_list_value() const = 0;
  virtual int get_used_as() const { return DB_MUAT_NO_TYPE; }
  virtual int get_lab() const { return -1; }
  virtual int get_row() const { return -1; }
  virtual int get_column() const { return -1; }
  virtual void reset_lab(int lab);
  virtual void dump_name(std::FILE* file) const = 0;
  virtual void set_feeds_row(int* feeds_row) const = 0;
  virtual int get_weight() const = 0;
};

class MUX_CELL_CLASS : public mux_object {
 public:
  int id;
  CELL* fitter_cell;
  MUX_CELL_CLASS* lender = nullptr;
  MUX_CELL_CLASS* borrower = nullptr;
  int row = -1;
  int column = -1;
  int lab;
  MUX_ROUTING_ELEMENT_CLASS* routing_element = nullptr;
  MUX_CELL_CLASS* mcell_output_dual = nullptr;
  MUX_CELL_CLASS* parent_cell = nullptr;
  MUX_CELL_DESTINATION_LIST_CLASS dests{1};  // owns its active destinations
  int being_routed = 0;
  int weight_class = 0;
  int weight = 0;
  int routing_order = -1;
  int traced = 0;
  MUXT_CELL_CLASS_CELL_TYPE cell_type;
  int* feeds_row = nullptr;
  int failed_reassignments = 0;

  MUX_CELL_CLASS(int id, CELL* fitter_cell, int lab, MUXT_CELL_CLASS_CELL_TYPE type);
  ~MUX_CELL_CLASS() override;

  // ---- Virtual operations (each kind overrides its own) ----
  virtual MUX_CELL_CLASS* get_first_cell_to_be_placed() { return this; }
  virtual void set_mcell_output_dual() {}
  virtual void set_lender_and_borrower() {}
  virtual int extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) = 0;
  virtual MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() = 0;
  virtual void create_mux_records();
  virtual void get_type_text(char* text) const = 0;
  virtual int is_pin() const { return 0; }
  virtual int can_be_moved_within_row() { return 0; }
  virtual int can_be_moved_to_lab(int lab);
  virtual int can_be_moved_across_rows() { return 0; }
  virtual void get_changed_input_list(MUX_CELL_LIST_CLASS* list, int lab);
  virtual void remove_from_lab();
  virtual void add_to_lab(int lab);
  virtual void create_output_destinations() {}
  virtual int is_driver_cell() const = 0;
  virtual MUX_ROUTING_ELEMENT_CLASS* get_routing_element_from_vpin(int vpin) const = 0;
  virtual void adjust_weight_class_by_type() = 0;

  // ---- Pairing ----
  void set_mcell_output_dual_for_outputs();

  // ---- Destinations ----
  void create_destinations();
  void create_pia_destinations();
  void create_peripheral_signal_destinations();
  void create_ram_pia_destinations();
  void create_single_pin_signal_destinations();
  // The output destination toward the pin twin, when there is one.
  void create_destination_to_twin();
  void activate_cell_dest(MUX_CELL_DESTINATION_CLASS* dest);
  void deactivate_cell_dest(MUX_CELL_DESTINATION_CLASS* dest);
  static void update_destinations(MUX_CELL_CLASS* cell) { cell->create_destinations(); }
  void update_all_destinations_in_group() { process_cells_in_group(update_destinations); }
  MUX_CELL_DESTINATION_CLASS* get_cell_dest_with_routing_element(const MUX_ROUTING_ELEMENT_CLASS* element);
  void init_feeds_row();
  int feeds_other_rows() const;
  static void unroute(MUX_CELL_CLASS* cell);
  void unroute_group() { process_cells_in_group(unroute); }
  void calculate_weights();
  void dump(std::FILE* file) const;
  // 1 when the twin stands for the same fitter cell.
  int twin_shares_fitter_cell() const {
    return mcell_output_dual != nullptr && mcell_output_dual->fitter_cell == fitter_cell;
  }

  // ---- Groups and routing marks ----
  template <class F>
  void process_cells_in_group(F&& fn);
  template <class F>
  int find_condition_in_any_cell_in_group(F&& fn);
  static void mark_cell_begin_routing(MUX_CELL_CLASS* cell);
  static void mark_cell_end_routing(MUX_CELL_CLASS* cell);
  void end_routing(MUX_ROUTING_ELEMENT_LIST_CLASS* candidates);

  // ---- Routing order ----
  void raise_weight_class(int at_least) {
    if (weight_class < at_least) weight_class = at_least;
  }
  void distribute_weights_in_group();
  static int routing_order_compare(const MUX_CELL_CLASS** a, const MUX_CELL_CLASS** b);

  // ---- Placement ----
  void place(MUX_ROUTING_ELEMENT_CLASS* element);
  void unplace();
  void reset_lab(int lab);

  // ---- Database link ----
  void set_mux_id(long mux_id);
  long get_mux_id() const;
  void create_mux_records_for_outputs();

  // ---- Routing checks (mux_cell_check.cpp) ----
  int routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element);
  int matches_vpin_mask(int vpin) const;
  int extra_routing_element_precheck_for_pins(MUX_ROUTING_ELEMENT_CLASS* element) const;
  int chain_precheck_okay(MUX_ROUTING_ELEMENT_CLASS* element);
  int legal_mcells_okay(MUX_ROUTING_ELEMENT_CLASS* element) const;
  int in_fixed_position() const;
  MUX_ROUTING_ELEMENT_CLASS* get_fixed_position();
  MUX_ROUTING_ELEMENT_CLASS* get_fixed_position_in_column(int column);
  int non_feedback_fitter_cell_duplicate() const;
  void assign_vpin(int vpin);
  void set_borrower_positions(MUX_ROUTING_ELEMENT_CLASS* element);
  void set_lender_positions(MUX_ROUTING_ELEMENT_CLASS* element);
  int remove_pin_assignment();
  void process_routing_assignments();

  // ---- Failure records ----
  void set_blocked_dest(const MUX_CELL_DESTINATION_CLASS* dest);
  void clear_blocked_dest(const MUX_CELL_DESTINATION_CLASS* dest);
  void set_blocked_cause(const MUX_CELL_DESTINATION_CLASS* dest, const MUX_ROUTING_ELEMENT_CLASS* element);
  void set_blocked_cause_by_type(const MUX_CELL_DESTINATION_CLASS* dest, int cause);
  void set_positional_blocking_info();
  void mark_cell_group(int success);
  static void mark_cell_success(MUX_CELL_CLASS* cell);
  static void mark_cell_failure(MUX_CELL_CLASS* cell);
  static int has_bad_mux_lab_list_value(MUX_CELL_CLASS* cell);
  void validate_routing();

  // The fitter's number of the cell (its engine record's, else its list place + 1).
  int fitter_cell_number() const;
  // Reports a failed check naming this cell (I 69/6) and leaves.
  [[noreturn]] void cell_check_failed(const char* condition, int line, const char* unit) const;

 private:
  int checked_entry_index(const MUX_CELL_DESTINATION_CLASS* dest) const;
  mux_bad_mux_entry entry(int i) const;
  void set_entry(int i, const mux_bad_mux_entry& e);
  // The legal-macrocell rule applies now (while placing LABs, or when the
  // fitter does not let the router ignore it).
  int legal_mcells_in_force() const;
};

#define MUX_CELL_CHECK(cond)                                          \
  do {                                                                \
    if (!(cond)) this->cell_check_failed(#cond, __LINE__, "muxcell"); \
  } while (0)

// ---- The design's cells (mux_design.cpp) ------------------------------------------------
// The fitter's null-terminated cell list of the chip being routed.
extern CELL** mux_fitter_cell_list;
// Every router cell (owning); sorted into routing order while routing.
extern MUX_CELL_LIST_CLASS* mux_cell_list;
// The router cells the fitter's cell list needs.
int mux_get_cell_count();
void mux_create_cell_list();
MUX_CELL_CLASS* mux_create_cell(CELL* fitter_cell);
int mux_get_lab_from_fitter_cell(const CELL* fitter_cell);
void mux_create_cell_destinations();
void mux_store_fixed_io_cells();
void mux_fill_in_pin_assignments();
// Releases the cells, their destinations and the old-format cell records.
void mux_delete_cell_list();
// The primary router cell of a fitter cell (through its old-format record).
MUX_CELL_CLASS* mux_get_cell_from_fitter_cell(const CELL* fitter_cell);
// The router cell that places a fitter cell: its own, or for a cell paired
// with its carry or packed partner (placed and routed only with it) the
// partner's.  A signal a paired cell reads must reach that cell's LAB.
MUX_CELL_CLASS* mux_get_placed_cell_from_fitter_cell(const CELL* fitter_cell);
// Set while the router places LABs (the legal-macrocell rule always holds then).
extern int mux_in_lab_placement;
// Destinations not active in any cell (they wait here for an undo).
extern MUX_CELL_DESTINATION_LIST_CLASS* mux_unused_cell_dest_list;
// The fitter's periphery lists, or none.
extern fit_periphery* mux_fitter_bme_periphery;

template <class F>
void MUX_CELL_CLASS::process_cells_in_group(F&& fn) {
  MUX_CELL_CLASS* head = get_first_cell_to_be_placed();
  fn(head);
  if (head->mcell_output_dual != nullptr) fn(head->mcell_output_dual);
  if (head->in_fixed_position()) return;
  for (MUX_CELL_CLASS* c = head->borrower; c != nullptr; c = c->borrower) {
    fn(c);
    if (c->mcell_output_dual != nullptr) fn(c->mcell_output_dual);
  }
}

template <class F>
int MUX_CELL_CLASS::find_condition_in_any_cell_in_group(F&& fn) {
  MUX_CELL_CLASS* head = get_first_cell_to_be_placed();
  // Head and twin are both asked; so is every borrower and its twin.
  auto ask_pair = [&fn](MUX_CELL_CLASS* c) {
    int found = fn(c) != 0;
    if (c->mcell_output_dual != nullptr) found |= fn(c->mcell_output_dual) != 0;
    return found;
  };
  if (ask_pair(head)) return 1;
  if (head->in_fixed_position()) return 0;
  for (MUX_CELL_CLASS* c = head->borrower; c != nullptr; c = c->borrower)
    if (ask_pair(c)) return 1;
  return 0;
}

// ---- The five cell kinds (mux_kinds.cpp) ----------------------------------------------
class MUX_MCELL_CLASS : public MUX_CELL_CLASS {
 public:
  MUX_MCELL_CLASS(int id, CELL* fitter_cell, int lab)
      : MUX_CELL_CLASS(id, fitter_cell, lab, MUX_CELL_MCELL) {}
  MUX_CELL_CLASS* get_first_cell_to_be_placed() override;
  void set_lender_and_borrower() override;
  int extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) override;
  MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() override;
  void get_type_text(char* text) const override;
  int can_be_moved_within_row() override;
  int can_be_moved_to_lab(int lab) override;
  int can_be_moved_across_rows() override;
  void get_changed_input_list(MUX_CELL_LIST_CLASS* list, int lab) override;
  void remove_from_lab() override;
  void add_to_lab(int lab) override;
  void create_output_destinations() override;
  int is_driver_cell() const override { return 1; }
  MUX_ROUTING_ELEMENT_CLASS* get_routing_element_from_vpin(int vpin) const override;
  void adjust_weight_class_by_type() override;

  int position_blocks_other_chains(MUX_ROUTING_ELEMENT_CLASS* element);
  int init_bins(MUX_ROUTING_ELEMENT_CLASS* element, int* bins);
  int init_groups(int* groups);
  int illegal_multi_lab_chain() const;

 private:
  int movable(bool across_rows);
};

// The pin kinds share the row/column assignment test and the pin lookups.
class MUX_PIN_CELL_CLASS : public MUX_CELL_CLASS {
 public:
  using MUX_CELL_CLASS::MUX_CELL_CLASS;
  int extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) override {
    return extra_routing_element_precheck_for_pins(element);
  }
  int is_pin() const override { return 1; }
  MUX_ROUTING_ELEMENT_CLASS* get_routing_element_from_vpin(int vpin) const override;

 protected:
  // The I/O elements whose type flags have any of `flags`; path weights
  // computed for this cell when asked, else 0.
  MUX_ROUTING_ELEMENT_LIST_CLASS* io_candidates(int flags, bool weigh);
};

class MUX_INPUT_CLASS : public MUX_PIN_CELL_CLASS {
 public:
  MUX_INPUT_CLASS(int id, CELL* fitter_cell, int lab)
      : MUX_PIN_CELL_CLASS(id, fitter_cell, lab, MUX_CELL_INPUT) {}
  MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() override;
  void get_type_text(char* text) const override;
  int is_driver_cell() const override { return 1; }
  void adjust_weight_class_by_type() override;
};

// Output and bidirectional pins are routed in their macrocell's group.
class MUX_OUTPUT_PIN_BASE_CLASS : public MUX_PIN_CELL_CLASS {
 public:
  using MUX_PIN_CELL_CLASS::MUX_PIN_CELL_CLASS;
  MUX_CELL_CLASS* get_first_cell_to_be_placed() override {
    return mcell_output_dual != nullptr ? mcell_output_dual->get_first_cell_to_be_placed() : this;
  }
  void set_mcell_output_dual() override { set_mcell_output_dual_for_outputs(); }
  void create_mux_records() override { create_mux_records_for_outputs(); }
  int is_driver_cell() const override { return mcell_output_dual == nullptr; }
};

class MUX_OUTPUT_CLASS : public MUX_OUTPUT_PIN_BASE_CLASS {
 public:
  MUX_OUTPUT_CLASS(int id, CELL* fitter_cell, int lab)
      : MUX_OUTPUT_PIN_BASE_CLASS(id, fitter_cell, lab, MUX_CELL_OUTPUT) {}
  MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() override;
  void get_type_text(char* text) const override;
  void adjust_weight_class_by_type() override;
};

class MUX_BIDIR_CLASS : public MUX_OUTPUT_PIN_BASE_CLASS {
 public:
  MUX_BIDIR_CLASS(int id, CELL* fitter_cell, int lab)
      : MUX_OUTPUT_PIN_BASE_CLASS(id, fitter_cell, lab, MUX_CELL_BIDIR) {}
  MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() override;
  void get_type_text(char* text) const override;
  void adjust_weight_class_by_type() override;
};

class MUX_RAM_BIT_CLASS : public MUX_CELL_CLASS {
 public:
  MUX_RAM_BIT_CLASS(int id, CELL* fitter_cell, int lab)
      : MUX_CELL_CLASS(id, fitter_cell, lab, MUX_CELL_RAM_BIT) {}
  int extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) override;
  MUX_ROUTING_ELEMENT_LIST_CLASS* begin_routing() override;
  void get_type_text(char* text) const override;
  void create_output_destinations() override;
  int is_driver_cell() const override { return 1; }
  MUX_ROUTING_ELEMENT_CLASS* get_routing_element_from_vpin(int vpin) const override;
  void adjust_weight_class_by_type() override;
  int get_min_ram_index() const { return 0; }
  int get_max_ram_index() const;
};

const mux_fitter_services& mux_get_fitter_services();
// Each reports the fitter service as not available when it is missing.
void mux_fit_place_cell(CELL* cell, int row, int column);
void mux_fit_unplace_cell(CELL* cell, int whole);
int mux_fit_cell_would_be_legal(CELL* cell, int row, int column);
void mux_fit_place_and_assign_pin(CELL* cell, int vpin);
void mux_fit_unassign_pin(CELL* cell);
// The chip record's LAB lock and physical position (row and column from 1).
int mux_fit_lab_is_locked(int row, int column);
void mux_fit_set_physical_lab(int row, int column, int physical_row, int physical_column);

// Clears the trace marks of the cells in the list.
void mux_clear_all_cell_traced_flags(const MUX_CELL_LIST_CLASS* list);

// ---- The five destination kinds (mux_dest.cpp) -----------------------------------------
// The LAB-input multiplexers of one physical LAB.
class MUX_PIA_CELL_DESTINATION_CLASS : public MUX_CELL_DESTINATION_CLASS {
 public:
  int lab;
  MUX_PIA_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell, int dest_index, int lab);
  ~MUX_PIA_CELL_DESTINATION_CLASS() override;
  int is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const override;
  int might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element, int steps) const override;
  int precheck(const MUX_ROUTING_ELEMENT_CLASS* element) const override;
  int get_bad_mux_lab_list_type() const override { return 1; }
  int get_bad_mux_lab_list_value() const override;
  int get_lab() const override { return lab; }
  int get_row() const override;
  int get_column() const override;
  void reset_lab(int lab) override;
  void dump_name(std::FILE* file) const override;
  void set_feeds_row(int* feeds_row) const override;
  int get_weight() const override;
};

// The output or bidirectional pin a macrocell or RAM bit drives.
class MUX_OUTPUT_CELL_DESTINATION_CLASS : public MUX_CELL_DESTINATION_CLASS {
 public:
  MUX_CELL_CLASS* output_cell;
  MUX_OUTPUT_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell, int dest_index, MUX_CELL_CLASS* output_cell)
      : MUX_CELL_DESTINATION_CLASS(cell, dest_index), output_cell(output_cell) {}
  int is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const override;
  int might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element, int steps) const override;
  int is_output() const override { return 1; }
  int get_bad_mux_lab_list_type() const override { return 2; }
  int get_bad_mux_lab_list_value() const override { return 0; }
  int get_row() const override;
  int get_column() const override;
  void dump_name(std::FILE* file) const override;
  void set_feeds_row(int* feeds_row) const override;
  int get_weight() const override;

 private:
  MUX_ROUTING_ELEMENT_CLASS* fixed_pin() const;
};

// One peripheral control signal of the I/O cells (4 clock, 8 clear, 16
// output enable, 32 clock enable).
class MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS : public MUX_CELL_DESTINATION_CLASS {
 public:
  int dest_type;
  int used_as;
  MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell, int dest_index, int dest_type,
                                               int used_as)
      : MUX_CELL_DESTINATION_CLASS(cell, dest_index), dest_type(dest_type), used_as(used_as) {}
  int is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const override;
  int might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element, int steps) const override;
  int is_peripheral_signal() const override { return 1; }
  int get_bad_mux_lab_list_type() const override { return 3; }
  int get_bad_mux_lab_list_value() const override { return 0; }
  int get_used_as() const override { return used_as; }
  void dump_name(std::FILE* file) const override;
  void set_feeds_row(int*) const override {}
  int get_weight() const override { return 5; }
};

// The RAM-input multiplexers of one row.
class MUX_RAM_PIA_CELL_DESTINATION_CLASS : public MUX_CELL_DESTINATION_CLASS {
 public:
  int row;
  MUX_RAM_PIA_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell, int dest_index, int row);
  ~MUX_RAM_PIA_CELL_DESTINATION_CLASS() override;
  int is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const override;
  int might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element, int steps) const override;
  int get_bad_mux_lab_list_type() const override { return 5; }
  int get_bad_mux_lab_list_value() const override { return row + 1; }
  int get_row() const override { return row; }
  void dump_name(std::FILE* file) const override;
  void set_feeds_row(int* feeds_row) const override;
  int get_weight() const override { return 3; }
};

// The single-pin output-enable (128) or clock-enable (256) input of one pin.
class MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS : public MUX_CELL_DESTINATION_CLASS {
 public:
  int dest_type;
  int used_as;
  int row, column, index;
  MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS(MUX_CELL_CLASS* cell, int dest_index, int dest_type,
                                               int used_as, int vpin);
  int is_valid_cell_dest(const MUX_ROUTING_ELEMENT_CLASS* element) const override;
  int might_be_reached_by_element(const MUX_ROUTING_ELEMENT_CLASS* element, int steps) const override;
  int is_single_pin_signal() const override { return 1; }
  int get_bad_mux_lab_list_type() const override { return 6; }
  int get_bad_mux_lab_list_value() const override { return 0; }
  int get_used_as() const override { return used_as; }
  int get_row() const override { return row; }
  int get_column() const override { return column; }
  void dump_name(std::FILE* file) const override;
  void set_feeds_row(int* feeds_row) const override;
  int get_weight() const override { return 7; }
};
