// Whether a routing element may carry a cell (pin capability, reservations,
// row and column assignments, expander chains, legal macrocell positions),
// the cell's fixed position, the fitter's routing assignments, and the
// failure entries written back into the fitter's cell.

#include "mux/mux_internal.h"

namespace {

// Answers two kinds of question for the router and records the outcome. The element tests run from
// cheap, general checks to the virtual check of the cell's kind, and an expander chain repeats
// them for each borrower on successive macrocells. A fitter pin or a legal-macrocell entry in
// force makes a cell fixed, which limits both the tests and the pinning of chain neighbours.
// Failure entries are packed words in the fitter's cell, indexed by destination; the marking
// methods keep them in step with bad_user_mux, and validate_routing checks that agreement over the
// group.
constexpr const char* kUnit = "muxcell";

}  // namespace

// ---- Element tests -----------------------------------------------------------------------------
int MUX_CELL_CLASS::routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) {
  if (element == nullptr || element->vpin == MUX_NULL_VPIN) return 0;
  if (!matches_vpin_mask(element->vpin)) return 0;
  if (fitter_cell->pin > 0 && fitter_cell->pin != element->vpin) return 0;
  if (element->required_cell != nullptr && element->required_cell != this) return 0;
  // A pin-assigned cell uses only the elements reserved for it.
  if (element->required_cell == nullptr && fitter_cell->pin > 0) return 0;
  // Runs last because it is the kind-specific part; the tests above have already ruled out a null
  // element, so overrides may dereference it.
  return extra_routing_element_precheck(element) != 0 ? 1 : 0;
}

// Every property the cell needs, within MUX_VPIN_PROPERTY_MASK, must be offered by the pin. With
// rdfbits 0x5 and a pin mask of 0x1, bit 0x4 is left over and the pin is refused; a needed bit
// outside the property mask, such as 0x100, is ignored.
int MUX_CELL_CLASS::matches_vpin_mask(int vpin) const {
  MUX_CELL_CHECK(vpin > 0);
  MUX_CELL_CHECK(mux_ddf != NULL && vpin <= mux_ddf->hdr.VPNum);
  return (fitter_cell->rdfbits & ~mux_ddf->vp[vpin].mask & MUX_VPIN_PROPERTY_MASK) == 0 ? 1 : 0;
}

int MUX_CELL_CLASS::extra_routing_element_precheck_for_pins(MUX_ROUTING_ELEMENT_CLASS* element) const {
  MUX_CELL_CHECK(element != NULL);
  // User rows and columns count from 1, element positions from 0; 0 means no assignment. A
  // user_row of 3 therefore accepts only an HIO element with row 2, while -1 accepts any row but
  // still demands the HIO type. Columns work the same way with VIO.
  const int r = fitter_cell->bme != nullptr ? fitter_cell->bme->user_row : 0;
  const int c = fitter_cell->bme != nullptr ? fitter_cell->bme->user_col : 0;
  const bool hio = element->is_type(DB_MT_HIO) != 0, vio = element->is_type(DB_MT_VIO) != 0;
  if (r > 0 && !(r == element->row + 1 && hio)) return 0;
  if (c > 0 && !(c == element->column + 1 && vio)) return 0;
  if (r == -1 && !hio) return 0;
  if (c == -1 && !vio) return 0;
  return 1;
}

// Tests the borrowers only, not this cell itself, as if this cell sat on the given element.
// Callers must ask only for a cell that has a borrower; otherwise the check below ends the run.
int MUX_CELL_CLASS::chain_precheck_okay(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CHECK(element != NULL);
  MUX_CELL_CHECK(element->is_mcell());
  MUX_CELL_CHECK(this->borrower != NULL);
  int answer = 1;
  MUX_ROUTING_ELEMENT_CLASS* e = mux_get_mcell_borrower(element);
  for (MUX_CELL_CLASS* chain_cell = borrower; chain_cell != nullptr && answer;
       chain_cell = chain_cell->borrower) {
    // The chain is longer than the macrocells that follow the element, so it cannot fit here.
    if (e == nullptr) return 0;
    answer = chain_cell->routing_element_precheck(e);
    e = mux_get_mcell_borrower(e);
  }
  return answer;
}

int MUX_CELL_CLASS::legal_mcells_in_force() const {
  const fit_bme_cell* b = fitter_cell->bme;
  return b != nullptr && b->legal_mcells != nullptr && (mux_in_lab_placement || !b->mux_ignore_legal_mcells);
}

int MUX_CELL_CLASS::legal_mcells_okay(MUX_ROUTING_ELEMENT_CLASS* element) const {
  MUX_CELL_CHECK(element != NULL);
  MUX_CELL_CHECK(element->is_mcell());
  if (!legal_mcells_in_force()) return 1;
  // The list is indexed by column + 1 and holds macrocell index + 1. An entry of 5 at position 3
  // allows only index 4 in column 2; an entry of 0 matches no macrocell, so that column is closed
  // to the cell.
  return fitter_cell->bme->legal_mcells[element->column + 1] == element->index + 1 ? 1 : 0;
}

// ---- Fixed positions ---------------------------------------------------------------------------
int MUX_CELL_CLASS::in_fixed_position() const {
  if (fitter_cell->pin > 0) return 1;
  // True even if the entry for the current column is 0, so get_fixed_position can still return
  // null for a cell reported as fixed.
  return legal_mcells_in_force();
}

// A pin takes precedence over the legal-macrocell list. The list gives one position per column, so
// that answer depends on the LAB the cell is in now and is null while it has none.
MUX_ROUTING_ELEMENT_CLASS* MUX_CELL_CLASS::get_fixed_position() {
  if (fitter_cell->pin > 0) return get_routing_element_from_vpin(fitter_cell->pin);
  if (!legal_mcells_in_force() || lab == MUX_NULL_LAB) return nullptr;
  const int index = fitter_cell->bme->legal_mcells[column + 1] - 1;
  // An entry of 0 becomes -1: no legal macrocell in this column.
  if (index < 0) return nullptr;
  MUX_ROUTING_ELEMENT_CLASS* routing_element_var =
      mux_device_info.get_mcell_element_type()->get_element_in_group(lab, index);
  MUX_CELL_CHECK(routing_element_var != NULL);
  return routing_element_var;
}

// Like get_fixed_position, but for a column the cell need not be in yet; the row is still the
// cell's own. A pin in another column gives null.
MUX_ROUTING_ELEMENT_CLASS* MUX_CELL_CLASS::get_fixed_position_in_column(int column_arg) {
  if (fitter_cell->pin > 0) {
    MUX_ROUTING_ELEMENT_CLASS* e = get_routing_element_from_vpin(fitter_cell->pin);
    return e != nullptr && e->column == column_arg ? e : nullptr;
  }
  if (!legal_mcells_in_force()) return nullptr;
  const int index = fitter_cell->bme->legal_mcells[column_arg + 1] - 1;
  if (index < 0) return nullptr;
  MUX_ROUTING_ELEMENT_CLASS* routing_element_var =
      mux_device_info.get_mcell_element_type()->get_element(row, column_arg, index);
  MUX_CELL_CHECK(routing_element_var != NULL);
  return routing_element_var;
}

// ---- Pins along an expander chain --------------------------------------------------------------
void MUX_CELL_CLASS::assign_vpin(int vpin) {
  if (fitter_cell->pin <= 0) {
    mux_fit_place_and_assign_pin(fitter_cell, vpin);
    return;
  }
  MUX_CELL_CHECK(this->fitter_cell->pin == vpin);
}

namespace {

// Pins the chain members reached by `next_cell` to the positions reached by
// `next_element`, up to the first member that is fixed itself.
template <class NextCell, class NextElement>
void pin_chain(MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* element, NextCell next_cell,
               NextElement next_element) {
  // The element passed in belongs to the cell that starts the walk, while `cell` is already its
  // neighbour, so the position must advance once before the loop to line up.
  MUX_ROUTING_ELEMENT_CLASS* e = next_element(element);
  while (cell != nullptr) {
    if (cell->in_fixed_position() || e == nullptr) break;
    cell->assign_vpin(e->vpin);
    // The walk follows the fitter's links and maps each back to its router cell; cell and position
    // must move on together, or later members would be pinned one place off.
    const CELL* following = next_cell(cell->fitter_cell);
    if (following == nullptr) break;
    cell = mux_get_cell_from_fitter_cell(following);
    e = next_element(e);
  }
}

}  // namespace

void MUX_CELL_CLASS::set_borrower_positions(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CHECK(element != NULL);
  pin_chain(
      borrower, element, [](const CELL* c) { return c->borrower; }, mux_get_mcell_borrower);
}

void MUX_CELL_CLASS::set_lender_positions(MUX_ROUTING_ELEMENT_CLASS* element) {
  MUX_CELL_CHECK(element != NULL);
  pin_chain(
      lender, element, [](const CELL* c) { return c->lender; }, mux_get_mcell_lender);
}

// Gives up a pin only if it is not reserved and no chain depends on it, neither through this cell
// nor through a twin standing for the same fitter cell. Returns 1 when the pin was removed.
int MUX_CELL_CLASS::remove_pin_assignment() {
  if (fitter_cell->pin <= 0 || (fitter_cell->reserved_pin & FIT_RESERVED_CELL) != 0) return 0;
  if (lender != nullptr || borrower != nullptr) return 0;
  if (twin_shares_fitter_cell() &&
      (mcell_output_dual->lender != nullptr || mcell_output_dual->borrower != nullptr))
    return 0;
  // Must come before the unassign call, since the lookup goes by the fitter cell's pin.
  MUX_ROUTING_ELEMENT_CLASS* routing_element_var = get_fixed_position();
  MUX_CELL_CHECK(routing_element_var != NULL);
  MUX_CELL_CHECK(routing_element_var->get_required_cell() == this);
  mux_fit_unassign_pin(fitter_cell);
  // While the reservation stands, routing_element_precheck refuses this element to every other
  // cell.
  routing_element_var->required_cell = nullptr;
  return 1;
}

// ---- Routing assignments -----------------------------------------------------------------------
int MUX_CELL_CLASS::non_feedback_fitter_cell_duplicate() const {
  if (!twin_shares_fitter_cell()) return 0;
  const bool bidir = (fitter_cell->rdfbits & MUX_RDFIO) != 0;
  // Picks one of the two router cells sharing a fitter cell: the macrocell if the signal is
  // bidirectional, the pin cell if it is not.
  return (cell_type == MUX_CELL_MCELL) == bidir ? 1 : 0;
}

void MUX_CELL_CLASS::process_routing_assignments() {
  for (int k = 0; k < fitter_cell->mux_routing_info_count && fitter_cell->mux_routing_info != nullptr; ++k) {
    const ge_routing_struct& a = fitter_cell->mux_routing_info[k];
    if (MUX_DEVICE_LABS_AND_SOFTWARE_LABS_DIFFER() &&
        (a.type == DB_MT_GH || non_feedback_fitter_cell_duplicate()))
      continue;
    MUX_ROUTING_ELEMENT_CLASS* e = mux_device_info.get_element(a.type, a.row, a.column, a.index);
    if (e == nullptr) {
      mux_debug_message("Routing assignment T%d R%d C%d I%d is invalid.", static_cast<int>(a.type),
                        static_cast<int>(a.row), static_cast<int>(a.column), static_cast<int>(a.index));
      // An invalid assignment is only reported; the remaining ones are still applied.
      continue;
    }
    // One element cannot be reserved for two cells, so a conflict is an internal error. Meeting
    // this cell's own reservation again is fine.
    if (MUX_CELL_CLASS* other = e->required_cell; other != nullptr && other != this) {
      mux_internal_error(MUX_I_RESERVED, kUnit, __LINE__, e->get_name(), fitter_cell->name,
                         fitter_cell_number(), id, other->fitter_cell->name, other->fitter_cell_number(),
                         other->id);
    }
    e->set_required_cell(this);  // counts the reservation in mux_routing_assignment_total
    if (a.type == DB_MT_PIA_INPUT) {
      // A LAB input is reserved together with one of its first two destinations: unit 0 takes
      // dests[0], any other unit dests[1].
      MUX_ROUTING_ELEMENT_CLASS* pia = e->dests[a.unit == 0 ? 0 : 1];
      MUX_CELL_CHECK(pia != NULL);
      pia->set_required_cell(this);
    }
  }
}

// ---- Failure records ---------------------------------------------------------------------------
int MUX_CELL_CLASS::checked_entry_index(const MUX_CELL_DESTINATION_CLASS* dest) const {
  // The index goes straight into the fitter's raw array, so both bounds are checked before any
  // entry is read or written.
  const int index = dest->get_dest_index();
  MUX_CELL_CHECK(index >= 0);
  MUX_CELL_CHECK(index < fitter_cell->bad_mux_lab_list_size);
  return index;
}
mux_bad_mux_entry MUX_CELL_CLASS::entry(int i) const {
  return mux_unpack_bad_mux_entry(fitter_cell->bad_mux_lab_list[i]);
}
void MUX_CELL_CLASS::set_entry(int i, const mux_bad_mux_entry& e) {
  fitter_cell->bad_mux_lab_list[i] = mux_pack_bad_mux_entry(e);
}

void MUX_CELL_CLASS::set_blocked_dest(const MUX_CELL_DESTINATION_CLASS* dest) {
  const int i = checked_entry_index(dest);
  mux_bad_mux_entry e = entry(i);
  e.type = dest->get_bad_mux_lab_list_type();
  e.value = dest->get_bad_mux_lab_list_value();
  // A cause already recorded is kept. A typed entry must not stay without a cause, because
  // has_bad_mux_lab_list_value treats that as an error.
  if (e.cause == FITE_MUX_NONE) e.cause = FITE_MUX_POSITIONAL;
  set_entry(i, e);
}

void MUX_CELL_CLASS::clear_blocked_dest(const MUX_CELL_DESTINATION_CLASS* dest) {
  set_entry(checked_entry_index(dest), {0, 0, 0});
}

void MUX_CELL_CLASS::set_blocked_cause(const MUX_CELL_DESTINATION_CLASS* dest,
                                       const MUX_ROUTING_ELEMENT_CLASS* element) {
  set_blocked_cause_by_type(dest, element->type->get_bad_cause_type());
}

// The numeric order of the causes is their priority: 4 replaces 2, but a later 3 leaves the 4.
// Only the cause is written, so the entry also needs its type from set_blocked_dest before it is
// checked.
void MUX_CELL_CLASS::set_blocked_cause_by_type(const MUX_CELL_DESTINATION_CLASS* dest, int cause) {
  const int i = checked_entry_index(dest);
  mux_bad_mux_entry e = entry(i);
  if (e.cause < cause) {  // a cause is never lowered
    e.cause = cause;
    set_entry(i, e);
  }
}

// Replaces all per-destination entries by a single one of type 4; slot 0 then speaks for the cell
// as a whole, not for destination 0.
void MUX_CELL_CLASS::set_positional_blocking_info() {
  for (int i = 0; i < fitter_cell->bad_mux_lab_list_size; ++i) set_entry(i, {0, 0, 0});
  if (fitter_cell->bad_mux_lab_list_size > 0) set_entry(0, {0, 4, FITE_MUX_POSITIONAL});
}

void MUX_CELL_CLASS::mark_cell_success(MUX_CELL_CLASS* cell) {
  CELL* f = cell->fitter_cell;
  for (int i = 0; i < f->bad_mux_lab_list_size; ++i) f->bad_mux_lab_list[i] = 0;
  f->bad_user_mux = 0;
}

void MUX_CELL_CLASS::mark_cell_failure(MUX_CELL_CLASS* cell) {
  CELL* f = cell->fitter_cell;
  f->bad_user_mux = 1;
  // A specific entry already explains the failure, so the general one below is added only when
  // none has a type. This also makes a second call harmless, as happens when twins share a fitter
  // cell.
  for (int i = 0; i < f->bad_mux_lab_list_size; ++i)
    if (cell->entry(i).type != 0) return;
  if (f->bad_mux_lab_list_size > 0) cell->set_entry(0, {0, 4, FITE_MUX_OTHER});
}

void MUX_CELL_CLASS::mark_cell_group(int success) {
  process_cells_in_group(success ? mark_cell_success : mark_cell_failure);
}

// Returns at the first entry with a type; up to there it insists that type and cause are either
// both set or both zero.
int MUX_CELL_CLASS::has_bad_mux_lab_list_value(MUX_CELL_CLASS* cell) {
  const CELL* f = cell->fitter_cell;
  for (int i = 0; i < f->bad_mux_lab_list_size; ++i) {
    const mux_bad_mux_entry e = cell->entry(i);
    if (e.type != 0) {
      if (e.cause == FITE_MUX_NONE)
        cell->cell_check_failed("cell->fitter_cell->bad_mux_lab_list[i].cause != FITE_MUX_NONE", __LINE__,
                                kUnit);
      return 1;
    }
    if (e.cause != FITE_MUX_NONE)
      cell->cell_check_failed("cell->fitter_cell->bad_mux_lab_list[i].cause == FITE_MUX_NONE", __LINE__,
                              kUnit);
  }
  return 0;
}

void MUX_CELL_CLASS::validate_routing() {
  // The entries are searched over the whole group but compared with this cell's flag alone, which
  // works because mark_cell_group gives all members the same result.
  const int bad_lab = find_condition_in_any_cell_in_group(has_bad_mux_lab_list_value);
  if (bad_lab && !fitter_cell->bad_user_mux)
    cell_check_failed("!( bad_lab && !this->fitter_cell->bad_user_mux)", __LINE__, "muxcell");
  if (!bad_lab && fitter_cell->bad_user_mux)
    cell_check_failed("!(!bad_lab && this->fitter_cell->bad_user_mux)", __LINE__, "muxcell");
}
