// Routing logic cells inserted because somebody asked for them: the
// designer's INSERT_ADDITIONAL_LOGIC_CELL option on a node, the FIT_ settings
// that put cells at the device's pins, and the carry-out insertion that
// separates product-term borrowing chains from the pins they drive.  The
// fitter's own retry with those cells (after a pass that failed without
// them) makes them only where the part has the logic cells for all of
// them: a retry the precheck must refuse for cells would report a
// shortage the design does not have in place of the first pass's failure.

#include <set>

#include "cmpw/cmp.h"
#include "fitter/fit_internal.h"
#include "genlib/ge_logopt.h"

namespace {

constexpr std::uint32_t kGlobalSourceBits = RDFCLK | RDFGLOE_SOURCE | RDFGLCLR_SOURCE | RDFGLPRE_SOURCE |
                                            RDFGLALOAD_SOURCE;  // 0x4E000008

// Why a cell cannot take the user's routing cell; null when it can.
const char* refusal(const fit_cell* c) {
  const db_rdf* r = fit_rdf(c->rdf_id);
  if (r->rdf_bits & kGlobalSourceBits) return "a global pin";
  if (fit_is_carry(c) && c->borrower != nullptr) return "a non-tail carry cell";
  if (r->mode_bits & DB_RDF_PACKED_LOCAL) return "a local packed register cell";
  if (r->mode_bits & DB_RDF_COUNTER) return "a cell with counter mode";
  return nullptr;
}

void take_user_location(std::int32_t made) {
  if (!db_find_matching_assignment(made)) return;
  db_rdf* r = fit_rdf(made);
  if (r->Assign == 0) return;
  const int vpin = fit_partitioner().get_mcell_vpin(r->Assign, 0, nullptr, &fit_ddf);
  r->userpin = vpin > 0 ? vpin : 0;
}

// The insertion kind that the pin settings ask for at a pin cell; -1 none.
int pin_request(const fit_cell* c, bool inputs, bool outputs, bool all_inputs, bool all_outputs) {
  const bool pinned = c->userpin != 0;
  const std::uint32_t bits = c->rdfbits;
  const bool bidir = (bits & RDFOUT) && (bits & RDFIO);
  if (inputs && outputs && (pinned || (all_inputs && all_outputs)) && bidir) return FIT_LCELL_BOTH;
  if (inputs && (pinned || all_inputs) && bidir) return FIT_LCELL_AFTER;
  if (outputs && (pinned || all_outputs) && (bits & RDFOUT)) return FIT_LCELL_BEFORE;
  if (inputs && (pinned || all_inputs) && (bits & RDFINP)) {
    const bool user_row = c->bme != nullptr && c->bme->user_row > 0;
    if (user_row || all_inputs) return FIT_LCELL_AFTER;
    if (fit_bme_signal_feeds_periph(c) && (fit_vp_mask(c->userpin) & RDFPIN) && !mux_io_feeds_periphery(c->userpin))
      return FIT_LCELL_AFTER;
  }
  return -1;
}

}  // namespace

fit_cell* fit_first_pin_fanout(const fit_cell* cell) {
  for (fit_cell** o = cell->olist; o != nullptr && *o != nullptr; ++o)
    if (fit_is_pin_cell(*o)) return *o;
  return nullptr;
}

int fit_lcell_user_insert_option() {
  int inserted = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (fit_is_empty(c) || fit_get_cell_attribute_value(c, GE_AT_INSERT_ADDITIONAL_LOGIC_CELL) != 0) continue;
    if (const char* reason = refusal(c); reason != nullptr) {
      fit_warn_user(c, FIT_W_INSERT_REFUSED, c->name, reason);
      continue;
    }
    c->cell_flags |= FIT_CELL_INSERT_AFTER;
    db_rdf* r = fit_rdf(c->rdf_id);
    fit_rdf_set_lcell_field(r, DB_RDF_LCELL_INSERT_AFTER_SHIFT,
                            fit_rdf_lcell_field(r, DB_RDF_LCELL_INSERT_AFTER_SHIFT) | FIT_LCELL_BY_USER);
    const std::int32_t made = fit_create_routing_cell(c->rdf_id, FIT_LCELL_AFTER);
    if (made == 0) continue;
    inserted = 1;
    take_user_location(made);
  }
  return inserted;
}

int fit_insert_routing_cells_all(int inputs, int outputs, int all_inputs, int all_outputs) {
  inputs |= all_inputs;
  outputs |= all_outputs;
  db_clear_all_flags(0x1);
  if (!fit_mask_any(0x80000)) return 0;
  int inserted = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!fit_is_pin_cell(c)) continue;
    mdp_AdvanceClock();
    const int kind = pin_request(c, inputs != 0, outputs != 0, all_inputs != 0, all_outputs != 0);
    if (kind >= 0 && fit_create_routing_cell(c->rdf_id, kind) != 0) inserted = 1;
  }
  return inserted;
}

namespace {

bool in_chain(const fit_cell* c) { return c->lender != nullptr || c->borrower != nullptr; }

// The pin in front of which the carry-out insertion puts a cell for chain
// cell c (the first pin it drives, not given one yet), or null.
fit_cell* carry_out_pin(const fit_cell* c, int user_pins_only) {
  fit_cell* pin = fit_first_pin_fanout(c);
  if (pin == nullptr || (fit_rdf(pin->rdf_id)->mode_bits & DB_RDF_WAS_BEFORE) || (user_pins_only && pin->userpin == 0))
    return nullptr;
  return pin;
}

// Whether the insertion puts a cell after chain cell c.
bool carry_out_after(const fit_cell* c) {
  return !(fit_rdf(c->rdf_id)->mode_bits & DB_RDF_WAS_AFTER) && fit_bme_signal_feeds_periph(c);
}

// The logic cells of the model as the precheck counts them.
int model_logic_cells() {
  int n = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if ((*p)->mcells_needed != 0 && !fit_is_packed(*p)) ++n;
  return n;
}

}  // namespace

int fit_insert_routing_cells_carry(int user_pins_only) {
  int inserted = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (!in_chain(c)) continue;
    if (fit_cell* pin = carry_out_pin(c, user_pins_only); pin != nullptr)
      inserted |= fit_create_routing_cell(pin->rdf_id, FIT_LCELL_BEFORE) != 0;
    if (carry_out_after(c)) inserted |= fit_create_routing_cell(c->rdf_id, FIT_LCELL_AFTER) != 0;
  }
  return inserted;
}

int fit_carry_out_cells_wanted(int user_pins_only) {
  std::set<const fit_cell*> pins;
  int after = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (!in_chain(c)) continue;
    // A pin of constant data gets no cell in front of it.
    if (const fit_cell* pin = carry_out_pin(c, user_pins_only);
        pin != nullptr && Fit_Trivial_Source(fit_rdf(pin->rdf_id)->input_eqs[0]) != DB_VCC_ID)
      pins.insert(pin);
    if (carry_out_after(c)) ++after;
  }
  return static_cast<int>(pins.size()) + after;
}

int fit_insert_routing_cells_carry_out(int user_pins_only, int retry) {
  if (retry) {
    const int wanted = fit_carry_out_cells_wanted(user_pins_only);
    const int cells = model_logic_cells();
    if (wanted > 0 && cells + wanted > fit_hdr().TotalMC) {
      fit_vdebug("Cells after chain outputs: %d, with them the chip's %d logic cells are more than the part's %d -- "
                 "the pass goes on without them",
                 wanted, cells + wanted, static_cast<int>(fit_hdr().TotalMC));
      return 0;
    }
  }
  return fit_insert_routing_cells_carry(user_pins_only);
}
