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
  FITE_MUX_NONE = 0, FITE_MUX_POSITIONAL = 1, FITE_MUX_OTHER = 2, FITE_MUX_COLUMN_LINES = 3, FITE_MUX_ROW_LINES = 4,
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
  MUX_CELL_MCELL = 0, MUX_CELL_INPUT = 1, MUX_CELL_OUTPUT = 2, MUX_CELL_BIDIR = 3, MUX_CELL_RAM_BIT = 4
};

// The pieces of a destination the cell itself reads (the destination
// classes fill them in).
class MUX_CELL_DESTINATION_VIEW {
 public:
  virtual ~MUX_CELL_DESTINATION_VIEW() = default;
  virtual int get_dest_index() const = 0;
  virtual int get_bad_mux_lab_list_type() const = 0;
  virtual int get_bad_mux_lab_list_value() const = 0;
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
  void process_routing_assignments();

  // ---- Failure records ----
  void set_blocked_dest(const MUX_CELL_DESTINATION_VIEW* dest);
  void clear_blocked_dest(const MUX_CELL_DESTINATION_VIEW* dest);
  void set_blocked_cause(const MUX_CELL_DESTINATION_VIEW* dest, const MUX_ROUTING_ELEMENT_CLASS* element);
  void set_blocked_cause_by_type(const MUX_CELL_DESTINATION_VIEW* dest, int cause);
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
  int checked_entry_index(const MUX_CELL_DESTINATION_VIEW* dest) const;
  mux_bad_mux_entry entry(int i) const;
  void set_entry(int i, const mux_bad_mux_entry& e);
  // The legal-macrocell rule applies now (while placing LABs, or when the
  // fitter does not let the router ignore it).
  int legal_mcells_in_force() const;
};

#define MUX_CELL_CHECK(cond)                                       \
  do {                                                             \
    if (!(cond)) this->cell_check_failed(#cond, __LINE__, "muxcell"); \
  } while (0)

// The router cell of a fitter cell (the fitter cell's router_cell link).
MUX_CELL_CLASS* mux_get_cell_from_fitter_cell(const CELL* fitter_cell);
// Set while the router places LABs (the legal-macrocell rule always holds then).
extern int mux_in_lab_placement;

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
