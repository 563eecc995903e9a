// The router cell's base behaviour: construction, pin-twin pairing, routing
// marks, group weights and routing order, placement with undo, the LAB of a
// moved cell and the link from the cell's RDF record to its routing tree.

#include "database/db.h"
#include "database/db_types.h"
#include "mux/mux_route.h"

int mux_in_lab_placement = 0;
// Destinations taken off a cell wait here instead of being deleted, because undo records keep
// plain pointers to them and may put them back. deactivate_cell_dest needs the list to exist.
MUX_CELL_DESTINATION_LIST_CLASS* mux_unused_cell_dest_list = nullptr;
// While this is null, create_destinations makes no peripheral signal destinations.
fit_periphery* mux_fitter_bme_periphery = nullptr;

namespace {

constexpr const char* kUnit = "muxcell";

}  // namespace

// Number used in messages and dumps: 0 means no fitter cell, so the fallback adds 1 to the list
// index to keep the first cell of the list apart from that case.
int MUX_CELL_CLASS::fitter_cell_number() const {
  if (fitter_cell == nullptr) return 0;
  return fitter_cell->bme != nullptr ? fitter_cell->bme->cell_number : fitter_cell->cell_list_index + 1;
}

void MUX_CELL_CLASS::cell_check_failed(const char* condition, int line, const char* unit) const {
  const char* name = fitter_cell != nullptr && fitter_cell->name != nullptr ? fitter_cell->name : "";
  mux_internal_error(MUX_I_CELL_CHECK, condition, line, unit, name, fitter_cell_number(), id);
}

// With a LAB given, row and column follow from it row by row: with 6 columns, LAB 14 is row 2,
// column 2, both counted from 0. A RAM cell without a LAB gets its row alone, and its column keeps
// the default. Other cells without a LAB get neither.
MUX_CELL_CLASS::MUX_CELL_CLASS(int id_arg, CELL* fitter_cell_arg, int lab_arg, MUXT_CELL_CLASS_CELL_TYPE type)
    : id(id_arg), fitter_cell(fitter_cell_arg), lab(lab_arg), cell_type(type) {
  if (lab != MUX_NULL_LAB) {
    MUX_CELL_CHECK(lab >= 0);
    MUX_CELL_CHECK(lab < mux_number_of_labs);
    row = lab / mux_number_of_columns;
    column = lab % mux_number_of_columns;
  } else if (fitter_cell_arg != nullptr && (fitter_cell_arg->rdfbits & MUX_RDFURAM) != 0) {
    MUX_CELL_CHECK(fitter_cell_arg->bme != NULL);
    // The fitter counts rows from 1 and the router from 0.
    row = fitter_cell_arg->bme->row - 1;
    MUX_CELL_CHECK(row >= 0);
    MUX_CELL_CHECK(row < mux_number_of_rows);
  }
}

// The array comes from mux_alloc in init_feeds_row, so a cell that never got that far still has a
// null pointer here.
MUX_CELL_CLASS::~MUX_CELL_CLASS() {
  if (feeds_row != nullptr) mux_free(&feeds_row);
}

// ---- The base class's LAB operations: only the kinds that move answer them --------------------
int MUX_CELL_CLASS::can_be_moved_to_lab(int) {
  // No return statement follows, so mux_internal_error must not come back. A kind of cell that can
  // move has to override these four methods.
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::can_be_moved_to_lab() should never be called.");
}
void MUX_CELL_CLASS::get_changed_input_list(MUX_CELL_LIST_CLASS*, int) {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::get_changed_input_list() should never be called.");
}
void MUX_CELL_CLASS::remove_from_lab() {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::remove_from_lab() should never be called.");
}
void MUX_CELL_CLASS::add_to_lab(int) {
  mux_internal_error(MUX_I_STATE, kUnit, __LINE__,
                     "The default MUX_CELL_CLASS::add_to_lab() should never be called.");
}

// ---- Pairing ----------------------------------------------------------------------------------
void MUX_CELL_CLASS::set_mcell_output_dual_for_outputs() {
  // Looks for the twin in three places, in order: the fitter's dual link, the parent cell, then
  // the first input. The link is written on both cells, and the checks require that neither was
  // paired before, so this runs once for a pair. If the lookup gives null, the cell stays
  // unpaired.
  MUX_CELL_CHECK(this->fitter_cell != NULL);
  MUX_CELL_CHECK(this->mcell_output_dual == NULL);
  MUX_CELL_CLASS* twin = nullptr;
  if (CELL* source = fitter_cell->dual; source != nullptr) {
    MUX_CELL_CHECK(source->dual == this->fitter_cell);
    twin = mux_get_cell_from_fitter_cell(source);
  } else if (parent_cell != nullptr) {
    MUX_CELL_CHECK(this->parent_cell->mcell_output_dual == NULL);
    twin = parent_cell;
  } else if (fitter_cell->ilist != nullptr && fitter_cell->ilist[0] != nullptr) {
    // An output fed by two signals would have no single twin, so the input list must end after its
    // first entry.
    MUX_CELL_CHECK(this->fitter_cell->ilist[1] == NULL);
    twin = mux_get_cell_from_fitter_cell(fitter_cell->ilist[0]);
  }
  if (twin == nullptr) return;
  mcell_output_dual = twin;
  MUX_CELL_CHECK(this->mcell_output_dual->mcell_output_dual == NULL);
  twin->mcell_output_dual = this;
}

// ---- Destinations -----------------------------------------------------------------------------
void MUX_CELL_CLASS::create_destinations() {
  // A second call rebuilds the list, which is allowed only while undo is active, since the old
  // destinations must be recoverable. The loop runs backwards because deactivate_cell_dest takes
  // the entry out of dests, and the indexes still to come stay valid that way.
  if (dests.size() != 0) {
    MUX_CELL_CHECK(mux_undo_active);
    for (int i = dests.size() - 1; i >= 0; --i) deactivate_cell_dest(dests.array[i]);
  }
  MUX_CELL_CHECK(this->dests.size() == 0);
  // A fitter cell shared by a macrocell and its pin keeps its destinations in
  // one of them: the macrocell beside an output pin, the bidirectional pin
  // beside its macrocell.
  const bool shared = twin_shares_fitter_cell();
  const bool holds_output_only = cell_type == MUX_CELL_MCELL && mcell_output_dual != nullptr &&
                                 mcell_output_dual->cell_type == MUX_CELL_BIDIR;
  // With a shared fitter cell, a macrocell beside an output pin gets the full set and the pin gets
  // nothing. Beside a bidirectional pin the macrocell gets just its output destinations, and the
  // pin gets the full set. A cell that shares with no twin takes the full set too.
  if (shared && ((cell_type != MUX_CELL_MCELL && cell_type != MUX_CELL_BIDIR) || holds_output_only)) {
    if (cell_type == MUX_CELL_MCELL) create_output_destinations();
  } else {
    create_pia_destinations();
    create_output_destinations();
    if (mux_fitter_bme_periphery != nullptr) create_peripheral_signal_destinations();
    create_ram_pia_destinations();
    create_single_pin_signal_destinations();
    // Must follow the create calls, because it walks the destinations they have added.
    init_feeds_row();
  }
  dests.sort(MUX_CELL_DESTINATION_CLASS::routing_order_compare);
}

// Works in two passes: the first stamps the LABs of the readers with this cell's id, the second
// makes one destination for a stamped LAB, in rising LAB order. Readers in LABs 5, 5 and 9 thus
// give two destinations, 5 and 9. If the cell itself sits in LAB 5 and local feedback serves both
// readers there, only 9 remains.
void MUX_CELL_CLASS::create_pia_destinations() {
  const bool local_feedback = (mux_part_mask() & 0x80u) != 0;
  for (int i = 0; fitter_cell->olist != nullptr && fitter_cell->olist[i] != nullptr; ++i) {
    const CELL* out = fitter_cell->olist[i];
    // A reserved cell that is not a pin counts as a reader even without the macrocell bit.
    const bool reserved = (out->reserved_pin & FIT_RESERVED_CELL) != 0 && (out->rdfbits & MUX_RDFPIN) == 0;
    const MUX_CELL_CLASS* target = mux_get_placed_cell_from_fitter_cell(out);
    // A logic cell reads the signal through its look-up table or product
    // terms: a macrocell, or a carry or cascade cell of a chain, which the
    // router places as a macrocell without the macrocell bit.
    const bool logic = (out->rdfbits & MUX_RDFMC) != 0 || (target != nullptr && target->cell_type == MUX_CELL_MCELL);
    if (!logic && !reserved) continue;
    // Without a LAB there is no entry of mux_lab_info to stamp, so such a reader adds no
    // destination.
    if (target == nullptr || target->lab == MUX_NULL_LAB) continue;
    const int target_lab = target->lab;
    if (mux_lab_info[target_lab].dest_cell_id == id) continue;
    // Inside its own LAB the signal may use the LAB's local feedback.
    const bool uses_pia = fitter_cell->olist_reads_self != nullptr && fitter_cell->olist_reads_self[i] != 0;
    if (local_feedback && target_lab == lab && !uses_pia) continue;
    mux_lab_info[target_lab].dest_cell_id = id;
  }
  for (int l = 0; l < mux_number_of_labs; ++l)
    if (mux_lab_info[l].dest_cell_id == id)
      activate_cell_dest(new MUX_PIA_CELL_DESTINATION_CLASS(this, dests.size(), l));
}

void MUX_CELL_CLASS::create_peripheral_signal_destinations() {
  const fit_periphery* p = mux_fitter_bme_periphery;
  // The clock-enable list has no count of its own: it ends at its first gap.
  int ce_count = 0;
  while (ce_count < FIT_PERIPH_LIST && p->ce_cells[ce_count] != nullptr) ++ce_count;
  // The four kinds differ only in their list, count, bits and codes, so one loop below serves them
  // from this table.
  struct list {
    fit_cell* const* cells;
    int count;
    int dest_type;
    std::uint32_t true_bit, inverted_bit;
    int true_code, inverted_code;
  } lists[] = {
      {p->clock_cells, p->clock_count, MUX_DEST_PCLK, FIT_PERIPH_CLK_POS, FIT_PERIPH_CLK_NEG, DB_MUAT_CLK,
       DB_MUAT_CLK_INV},
      {p->clear_cells, p->clear_count, MUX_DEST_PCLR, FIT_PERIPH_CLR_POS, FIT_PERIPH_CLR_NEG, DB_MUAT_CLR,
       DB_MUAT_CLR_INV},
      {p->oe_cells, p->oe_count, MUX_DEST_POE, FIT_PERIPH_OE_POS, FIT_PERIPH_OE_NEG, DB_MUAT_OE,
       DB_MUAT_OE_INV},
      {p->ce_cells, ce_count, MUX_DEST_PCE, FIT_PERIPH_CE_POS, FIT_PERIPH_CE_NEG, DB_MUAT_CE, DB_MUAT_CE_INV},
  };
  for (const list& l : lists) {
    // A signal used in both polarities stands in the list twice. The first entry found takes the
    // true code and the second the inverted one: a clock with both bits set at entries 0 and 3
    // gets DB_MUAT_CLK, then DB_MUAT_CLK_INV. An entry with no matching polarity left is an
    // internal error.
    bool true_taken = false, inverted_taken = false;
    for (int k = 0; k < l.count && k < FIT_PERIPH_LIST; ++k) {
      if (l.cells[k] != fitter_cell) continue;
      int code = 0;
      if ((fitter_cell->periph & l.true_bit) != 0 && !true_taken) {
        true_taken = true;
        code = l.true_code;
      } else if ((fitter_cell->periph & l.inverted_bit) != 0 && !inverted_taken) {
        inverted_taken = true;
        code = l.inverted_code;
      } else {
        mux_internal_error(MUX_I_STATE, kUnit, __LINE__, "inconsistent peripheral signal data");
      }
      activate_cell_dest(
          new MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS(this, dests.size(), l.dest_type, code));
    }
  }
}

void MUX_CELL_CLASS::create_ram_pia_destinations() {
  // The row marks are plain 0 and 1, not cell ids as in the LAB marks, and calculate_weights uses
  // the same field, so they must be cleared before use.
  for (int r = 0; r < mux_number_of_rows; ++r) mux_row_info[r].dest_cell_id = 0;
  for (int i = 0; fitter_cell->olist != nullptr && fitter_cell->olist[i] != nullptr; ++i) {
    const CELL* ocell = fitter_cell->olist[i];
    if ((ocell->rdfbits & MUX_RDFURAM) == 0) continue;
    MUX_CELL_CHECK(ocell->bme != NULL);
    const int r = ocell->bme->row - 1;
    MUX_CELL_CHECK(r >= 0);
    MUX_CELL_CHECK(r < mux_number_of_rows);
    mux_row_info[r].dest_cell_id = 1;
  }
  // Several RAM cells read in one row share a single destination, since the mark only tells
  // whether the row is read.
  for (int r = 0; r < mux_number_of_rows; ++r)
    if (mux_row_info[r].dest_cell_id == 1)
      activate_cell_dest(new MUX_RAM_PIA_CELL_DESTINATION_CLASS(this, dests.size(), r));
}

// Unlike the peripheral lists above, a single-pin signal has exactly one polarity: both bits set,
// or neither, fails a check. A cell without a bme record has no such signals.
void MUX_CELL_CLASS::create_single_pin_signal_destinations() {
  if (fitter_cell->bme == nullptr) return;
  struct signal {
    const CELL* pin_cell;
    std::uint32_t true_bit, inverted_bit;
    int true_code, inverted_code, dest_type;
  } signals[] = {
      {fitter_cell->bme->single_pin_oe, FIT_PERIPH_OE_POS, FIT_PERIPH_OE_NEG, DB_MUAT_OE, DB_MUAT_OE_INV,
       MUX_DEST_SPOE},
      {fitter_cell->bme->single_pin_ce, FIT_PERIPH_CE_POS, FIT_PERIPH_CE_NEG, DB_MUAT_CE, DB_MUAT_CE_INV,
       MUX_DEST_SPCE},
  };
  for (const signal& s : signals) {
    if (s.pin_cell == nullptr) continue;
    int code = 0;
    if ((fitter_cell->periph & s.true_bit) != 0) {
      // The check function is called directly because the condition text to report depends on
      // which of the two signals is being handled.
      if ((fitter_cell->periph & s.inverted_bit) != 0)
        cell_check_failed(s.dest_type == MUX_DEST_SPOE ? "!this->fitter_cell->periph.oe_neg"
                                                       : "!this->fitter_cell->periph.ce_neg",
                          __LINE__, kUnit);
      code = s.true_code;
    } else {
      if ((fitter_cell->periph & s.inverted_bit) == 0)
        cell_check_failed(s.dest_type == MUX_DEST_SPOE ? "this->fitter_cell->periph.oe_neg"
                                                       : "this->fitter_cell->periph.ce_neg",
                          __LINE__, kUnit);
      code = s.inverted_code;
    }
    const int vpin = s.pin_cell->pin;
    // Pin numbers run from 1 to VPNum, so 0, an unassigned pin, is refused here.
    MUX_CELL_CHECK(vpin > 0);
    MUX_CELL_CHECK(vpin <= mux_ddf->hdr.VPNum);
    activate_cell_dest(
        new MUX_SINGLE_PIN_SIGNAL_CELL_DESTINATION_CLASS(this, dests.size(), s.dest_type, code, vpin));
  }
}

// Relies on the pairing being done already; a cell without a twin gets no destination from this.
void MUX_CELL_CLASS::create_destination_to_twin() {
  if (mcell_output_dual != nullptr)
    activate_cell_dest(new MUX_OUTPUT_CELL_DESTINATION_CLASS(this, dests.size(), mcell_output_dual));
}

void MUX_CELL_CLASS::activate_cell_dest(MUX_CELL_DESTINATION_CLASS* dest) {
  // The fitter cell's list size is the upper limit on destinations, tested before the append so
  // that the count can reach it but not pass it.
  MUX_CELL_CHECK(this->dests.size() < this->fitter_cell->bad_mux_lab_list_size);
  // A destination deactivated lately sits near the end of the unused list.
  if (dest->in_unused_list && mux_unused_cell_dest_list != nullptr) {
    MUX_CELL_CHECK(mux_unused_cell_dest_list->make_orphan_from_back(dest));
    dest->in_unused_list = false;
  }
  dests.append(dest);
  mux_record_undo(MUX_UNDO_ACTIVATE_CELL_DEST, this, dest);
}

// Moves the destination from the cell to the unused list without deleting it. The flag set here
// tells activate_cell_dest to take it off that list again, so it does not stand in both lists.
void MUX_CELL_CLASS::deactivate_cell_dest(MUX_CELL_DESTINATION_CLASS* dest) {
  MUX_CELL_CHECK(mux_unused_cell_dest_list != NULL);
  dests.make_orphan(dest);
  mux_unused_cell_dest_list->append(dest);
  dest->in_unused_list = true;
  mux_record_undo(MUX_UNDO_DEACTIVATE_CELL_DEST, this, dest);
}

// The caller must pass an element that one of the destinations holds; finding none is a failed
// check, not a null result. The first match in list order wins.
MUX_CELL_DESTINATION_CLASS* MUX_CELL_CLASS::get_cell_dest_with_routing_element(
    const MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_DESTINATION_CLASS* cell_dest = nullptr;
  for (int i = 0; i < dests.size() && cell_dest == nullptr; ++i)
    if (dests.array[i]->routing_element == element) cell_dest = dests.array[i];
  MUX_CELL_CHECK(cell_dest != NULL);
  return cell_dest;
}

void MUX_CELL_CLASS::init_feeds_row() {
  // Allocated on the first call, one int for a row, and reused when the destinations are rebuilt.
  if (feeds_row == nullptr) feeds_row = static_cast<int*>(mux_alloc(sizeof(int) * mux_number_of_rows));
  for (int i = 0; i < dests.size(); ++i) dests.array[i]->set_feeds_row(feeds_row);
}

int MUX_CELL_CLASS::feeds_other_rows() const {
  for (int i = 0; i < dests.size(); ++i) {
    const int r = dests.array[i]->get_row();
    // Destinations without a row answer -1 and are passed over. For a cell in row 2, destinations
    // in rows 2, -1 and 5 give 1 because of row 5.
    if (r != -1 && r != row) return 1;
  }
  return 0;
}

void MUX_CELL_CLASS::unroute(MUX_CELL_CLASS* cell) {
  // Kept before unplace, which clears cell->routing_element; the element is still needed to undo
  // the routing of a driver cell.
  MUX_ROUTING_ELEMENT_CLASS* element = cell->routing_element;
  cell->unplace();
  if (cell->is_driver_cell()) element->unroute();
  // Destinations that the routing had not reached yet hold no element and are left alone.
  for (int i = 0; i < cell->dests.size(); ++i)
    if (cell->dests.array[i]->routing_element != nullptr) cell->dests.array[i]->clear_routing_element();
  if (mux_2x2_routing_active()) mux_unassign_2x2_for_cell(cell);
}

// ---- Weights -----------------------------------------------------------------------------------
void MUX_CELL_CLASS::calculate_weights() {
  // Both values are built afresh from the present destinations, so this has to run again after
  // create_destinations changes them.
  weight_class = 0;
  weight = 0;
  for (int r = 0; r < mux_number_of_rows; ++r) mux_row_info[r].dest_cell_id = 0;
  int lab_dests = 0, rows = 0;
  for (int i = 0; i < dests.size(); ++i) {
    const MUX_CELL_DESTINATION_CLASS* d = dests.array[i];
    if (const int l = d->get_lab(); l != -1) {
      ++lab_dests;
      if (mux_row_info[l / mux_number_of_columns].dest_cell_id == 0) {
        mux_row_info[l / mux_number_of_columns].dest_cell_id = 1;
        ++rows;
      }
    }
    if (!d->is_output()) {
      if (d->is_peripheral_signal())
        raise_weight_class(13);
      else if (d->is_single_pin_signal())
        raise_weight_class(14);
    }
  }
  // Spreading over rows counts more than the number of LABs within a row. With 10 columns, ten
  // LABs in one row weigh 1 * 11 + 10 = 21, while two LABs in two rows weigh 2 * 11 + 2 = 24.
  weight = rows * (mux_number_of_columns + 1) + lab_dests;
  if (lender != nullptr || borrower != nullptr) raise_weight_class(4);
  if (fitter_cell->rdfbits &
      (MUX_RDFCLK | MUX_RDFGLCLR_SOURCE | MUX_RDFGLPRE_SOURCE | MUX_RDFGLALOAD_SOURCE | MUX_RDFGLOE_SOURCE))
    raise_weight_class(15);
  if (in_fixed_position() && (fitter_cell->reserved_pin & FIT_RESERVED_CELL) != 0) raise_weight_class(17);
  adjust_weight_class_by_type();
}

// ---- Dump --------------------------------------------------------------------------------------
void MUX_CELL_CLASS::dump(std::FILE* file) const {
  // get_type_text writes into this buffer, so a type name may have at most 15 characters.
  char type_text[16] = "";
  get_type_text(type_text);
  std::fprintf(file, "ID:\t\t\t\t\t\t\t\t%d\n", id);
  std::fprintf(file, "NAME:\t\t\t\t\t\t\t%s\n", fitter_cell->name != nullptr ? fitter_cell->name : "");
  std::fprintf(file, "TYPE:\t\t\t\t\t\t\t%s\n", type_text);
  std::fprintf(file, "FITTER_CELL:\t\t\t\t\t%d\n", fitter_cell_number());
  if (borrower != nullptr) std::fprintf(file, "BORROWER:\t\t\t\t\t\t%d\n", borrower->id);
  if (lender != nullptr) std::fprintf(file, "LENDER:\t\t\t\t\t\t\t%d\n", lender->id);
  std::fprintf(file, "ROW:\t\t\t\t\t\t\t%d\n", row);
  std::fprintf(file, "COLUMN:\t\t\t\t\t\t\t%d\n", column);
  std::fprintf(file, "LAB:\t\t\t\t\t\t\t%d\n", lab);
  // MUX_NULL_LAB is no index into mux_lab_info, hence the test.
  if (lab != MUX_NULL_LAB) std::fprintf(file, "VIRTUAL_LAB:\t\t\t\t\t%d\n", mux_lab_info[lab].virtual_lab);
  if (routing_element != nullptr)
    std::fprintf(file, "ROUTING_ELEMENT:\t\t\t\t%s\n", routing_element->get_name());
  if (mcell_output_dual != nullptr)
    std::fprintf(file, "MCELL_OUTPUT_DUAL:\t\t\t\t%d\n", mcell_output_dual->id);
  if (parent_cell != nullptr) std::fprintf(file, "PARENT_CELL:\t\t\t\t\t%d\n", parent_cell->id);
  std::fputs("DESTINATIONS:\t\t\t\t\t", file);
  for (int i = 0; i < dests.size(); ++i) {
    dests.array[i]->dump_name(file);
    std::fputs("  ", file);
  }
  std::fprintf(file, "\nWEIGHT_CLASS:\t\t\t\t\t%04X\n", weight_class);
  std::fprintf(file, "WEIGHT:\t\t\t\t\t\t\t%d\n", weight);
  std::fprintf(file, "ROUTING_ORDER:\t\t\t\t\t%d\n", routing_order);
  std::fprintf(file, "FAILED_REASSIGNMENTS:\t\t\t%d\n", failed_reassignments);
}

// ---- Routing marks -----------------------------------------------------------------------------
void MUX_CELL_CLASS::mark_cell_begin_routing(MUX_CELL_CLASS* cell) {
  // Catches a cell entered twice by nested routing. The mark must be cleared by
  // mark_cell_end_routing before the cell is routed again.
  if (cell->being_routed) cell->cell_check_failed("!cell->being_routed", __LINE__, kUnit);
  cell->being_routed = 1;
}
void MUX_CELL_CLASS::mark_cell_end_routing(MUX_CELL_CLASS* cell) {
  if (!cell->being_routed) cell->cell_check_failed("cell->being_routed", __LINE__, kUnit);
  cell->being_routed = 0;
}
// Clears the marks of the whole group and gives the candidate list back to the bank, so the caller
// must not use the list afterwards. Null is accepted when there is no list to return.
void MUX_CELL_CLASS::end_routing(MUX_ROUTING_ELEMENT_LIST_CLASS* candidates) {
  process_cells_in_group(mark_cell_end_routing);
  if (candidates != nullptr) mux_routing_element_list_bank->put_free_item(candidates);
}

// ---- Routing order -----------------------------------------------------------------------------
void MUX_CELL_CLASS::distribute_weights_in_group() {
  // The group is ordered by its first cell, so that cell alone takes over the maxima. Class and
  // weight are found separately: members with class 2, weight 30 and class 5, weight 10 give the
  // first cell class 5, weight 30.
  if (get_first_cell_to_be_placed() != this) return;
  int best_class = weight_class, best_weight = weight;
  process_cells_in_group([&](MUX_CELL_CLASS* c) {
    if (c->weight_class > best_class) best_class = c->weight_class;
    if (c->weight > best_weight) best_weight = c->weight;
  });
  weight_class = best_class;
  weight = best_weight;
}

int MUX_CELL_CLASS::routing_order_compare(const MUX_CELL_CLASS** a, const MUX_CELL_CLASS** b) {
  const MUX_CELL_CLASS* x = *a;
  const MUX_CELL_CLASS* y = *b;
  // Sorts the heaviest first, with the class deciding before the weight: class 5, weight 10 comes
  // ahead of class 2, weight 30.
  if (x->weight_class != y->weight_class) return x->weight_class < y->weight_class ? 1 : -1;
  if (x->weight != y->weight) return x->weight < y->weight ? 1 : -1;
  return 0;
}

// ---- Placement ---------------------------------------------------------------------------------
void MUX_CELL_CLASS::place(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CHECK(element != NULL);
  // Placing a cell again on the element it already has changes nothing and records nothing, so
  // undo sees one step. To change to another element the cell must be unplaced first.
  if (routing_element == nullptr) {
    routing_element = element;
    mux_record_undo(MUX_UNDO_PLACE, this, element);
    return;
  }
  MUX_CELL_CHECK(this->routing_element == element);
}

void MUX_CELL_CLASS::unplace() {
  MUX_CELL_CHECK(this->routing_element != NULL);
  // The undo record needs the old element to place the cell back, so it is saved before the member
  // is cleared.
  MUX_ROUTING_ELEMENT_CLASS* const left = routing_element;
  routing_element = nullptr;
  mux_record_undo(MUX_UNDO_UNPLACE, this, left);
}

// Carries out one record in either direction, and answers 0 for a command it does not know. The
// changes go through the ordinary methods, whose own recording calls therefore run during a replay
// too.
int mux_run_cell_undo_command(const MUX_UNDO_CLASS& r, int redo) {
  // The target is a cell or a destination depending on the command, and the casts check nothing,
  // so each case may use only the pointer that suits its command.
  auto* cell = static_cast<MUX_CELL_CLASS*>(r.target);
  auto* dest = static_cast<MUX_CELL_DESTINATION_CLASS*>(r.target);
  // A record's forward change is made on redo and its inverse on undo.
  const bool forward = redo != 0;
  switch (r.command) {
    case MUX_UNDO_PLACE:
    case MUX_UNDO_UNPLACE:
      // True for redoing a place and for undoing an unplace, which both end with the cell placed;
      // the other two combinations unplace it. The pairs below use the same test.
      if (forward == (r.command == MUX_UNDO_PLACE))
        cell->place(static_cast<MUX_ROUTING_ELEMENT_CLASS*>(r.argument));
      else
        cell->unplace();
      return 1;
    case MUX_UNDO_SET_ROUTING_ELEMENT:
    case MUX_UNDO_CLEAR_ROUTING_ELEMENT:
      if (forward == (r.command == MUX_UNDO_SET_ROUTING_ELEMENT))
        dest->set_routing_element(static_cast<MUX_ROUTING_ELEMENT_CLASS*>(r.argument));
      else
        dest->clear_routing_element();
      return 1;
    case MUX_UNDO_ACTIVATE_CELL_DEST:
    case MUX_UNDO_DEACTIVATE_CELL_DEST:
      if (forward == (r.command == MUX_UNDO_ACTIVATE_CELL_DEST))
        cell->activate_cell_dest(static_cast<MUX_CELL_DESTINATION_CLASS*>(r.argument));
      else
        cell->deactivate_cell_dest(static_cast<MUX_CELL_DESTINATION_CLASS*>(r.argument));
      return 1;
    case MUX_UNDO_REMOVE_FROM_LAB:
    case MUX_UNDO_ADD_TO_LAB:
      // For these two commands the argument carries the LAB number itself in the pointer, not an
      // address.
      if (forward == (r.command == MUX_UNDO_ADD_TO_LAB))
        cell->add_to_lab(static_cast<int>(reinterpret_cast<std::intptr_t>(r.argument)));
      else
        cell->remove_from_lab();
      return 1;
    default:
      return 0;
  }
}

// Moves a cell that already has a LAB, and sets row, column and LAB together so that they keep
// agreeing. It writes no undo record itself.
void MUX_CELL_CLASS::reset_lab(int lab_arg) {
  MUX_CELL_CHECK(this->lab != MUX_NULL_LAB);
  MUX_CELL_CHECK(lab_arg >= 0);
  MUX_CELL_CHECK(lab_arg < mux_number_of_labs);
  row = lab_arg / mux_number_of_columns;
  column = lab_arg % mux_number_of_columns;
  lab = lab_arg;
}

// ---- Database link -----------------------------------------------------------------------------
namespace {

// Gives null when the fitter cell has no valid RDF record; callers must test for it.
db_rdf* rdf_of(const CELL* c) {
  const std::int32_t id = c->rdf_id;
  return db_is_valid_record(id) ? db_rec<db_rdf>(id) : nullptr;
}

}  // namespace

void MUX_CELL_CLASS::set_mux_id(long mux_id) {
  // Twins sharing a fitter cell also share its RDF record, which has room for one routing tree.
  // The macrocell's is the one stored; without this return the second twin would fail the DB_NO_ID
  // check below.
  if (twin_shares_fitter_cell() && cell_type != MUX_CELL_MCELL) return;
  db_rdf* rdf = rdf_of(fitter_cell);
  MUX_CELL_CHECK(rdf != NULL);
  MUX_CELL_CHECK(rdf->mux == DB_NO_ID);
  rdf->mux = static_cast<std::int32_t>(mux_id);
}

// Reads through the fitter cell, so a pin sharing it with a macrocell answers the macrocell's id.
long MUX_CELL_CLASS::get_mux_id() const {
  const db_rdf* rdf = rdf_of(fitter_cell);
  return rdf != nullptr ? rdf->mux : DB_NO_ID;
}

void MUX_CELL_CLASS::create_mux_records() {
  if (routing_element == nullptr) return;
  // The cell and its element must point at each other, or the record would describe another cell's
  // routing.
  MUX_CELL_CHECK(routing_element->assigned_cell() == this);
  set_mux_id(routing_element->create_mux_record(nullptr));
}

void MUX_CELL_CLASS::create_mux_records_for_outputs() {
  // A paired output creates no record here. The qualified call below runs this class's version
  // even where a derived class has its own.
  if (mcell_output_dual != nullptr) return;
  MUX_CELL_CLASS::create_mux_records();
}
