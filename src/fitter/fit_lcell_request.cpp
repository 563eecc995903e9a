// Routing logic cells inserted because somebody asked for them: the
// designer's INSERT_ADDITIONAL_LOGIC_CELL option on a node, the FIT_ settings
// that put cells at the device's pins, and the carry-out insertion that
// separates product-term borrowing chains from the pins they drive.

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

int fit_insert_routing_cells_carry(int user_pins_only) {
  int inserted = 0;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->lender == nullptr && c->borrower == nullptr) continue;
    fit_cell* pin = fit_first_pin_fanout(c);
    if (pin != nullptr && !(fit_rdf(pin->rdf_id)->mode_bits & DB_RDF_WAS_BEFORE) &&
        (!user_pins_only || pin->userpin != 0))
      inserted |= fit_create_routing_cell(pin->rdf_id, FIT_LCELL_BEFORE) != 0;
    if (!(fit_rdf(c->rdf_id)->mode_bits & DB_RDF_WAS_AFTER) && fit_bme_signal_feeds_periph(c))
      inserted |= fit_create_routing_cell(c->rdf_id, FIT_LCELL_AFTER) != 0;
  }
  return inserted;
}
