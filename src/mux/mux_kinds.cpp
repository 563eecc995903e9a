// The five kinds of router cell: which elements may carry each kind's
// signal, its candidate sources, its weight class, and for macrocells their
// expander chains, the room left for the LAB's other chains and their moves
// between LABs together with the fitter.

#include <cstring>
#include <vector>

#include "cmpw/cmp_services.h"
#include "database/db.h"
#include "mux/mux_internal.h"
#include "mux/mux_route.h"

namespace {

// Cells are offered routing elements in two steps: begin_routing collects candidates with their
// path weights into a list from a shared bank, and the precheck methods reject elements that break
// row, column, chain or RAM depth limits. The weight class adjustments raise a cell's class by
// kind and by whether its position is fixed. Moves between LABs keep three records in step: the
// cell's own position, the mux_lab_info cell list and the fitter's placement, with an undo entry
// for each change. The fitter is reached only through a table of function pointers, and each
// wrapper tests its entry before calling it. Searches that set traced flags list what they mark,
// so that they can clear it afterwards.
constexpr const char* kUnit = "muxcell";

mux_fitter_services fitter_services;

// Returns void so that the void wrappers below can report and leave in a single return statement.
void unavailable(const char* what) { cmp_service_unavailable("fitter", what); }

// Whether a connection from a fan-out list slot must enter through a LAB input.
bool needs_lab_input(const CELL* source, int slot) {
  const bool local_feedback = (mux_part_mask() & 0x80u) != 0;
  const bool uses_pia = source->olist_reads_self != nullptr && source->olist_reads_self[slot] != 0;
  // Without local feedback every connection needs a LAB input. With it, only a slot whose
  // olist_reads_self entry is nonzero does, and a source without that array needs none.
  return !local_feedback || uses_pia;
}

}  // namespace

// Copies the whole table, so entries left null in the argument replace ones set earlier.
void mux_set_fitter_services(const mux_fitter_services& services) { fitter_services = services; }
const mux_fitter_services& mux_get_fitter_services() { return fitter_services; }

// Row and column count from 1 here, while router cells count from 0, so add_to_lab passes row + 1
// and column + 1.
void mux_fit_place_cell(CELL* cell, int row, int column) {
  if (fitter_services.place_cell == nullptr) return unavailable("fit_bme_place_cell");
  fitter_services.place_cell(cell, row, column);
}
void mux_fit_unplace_cell(CELL* cell, int whole) {
  if (fitter_services.unplace_cell == nullptr) return unavailable("fit_bme_unplace_cell");
  fitter_services.unplace_cell(cell, whole);
}
int mux_fit_cell_would_be_legal(CELL* cell, int row, int column) {
  if (fitter_services.cell_would_be_legal == nullptr) {
    unavailable("fit_bme_cell_would_be_legal");
    // Without the service no position counts as legal, which makes can_be_moved_to_lab refuse the
    // move.
    return 0;
  }
  return fitter_services.cell_would_be_legal(cell, row, column);
}
void mux_fit_place_and_assign_pin(CELL* cell, int vpin) {
  if (fitter_services.place_and_assign_pin == nullptr) return unavailable("fit_place_and_assign_pin");
  fitter_services.place_and_assign_pin(cell, vpin);
}
void mux_fit_unassign_pin(CELL* cell) {
  if (fitter_services.unassign_pin == nullptr) return unavailable("fit_unassign_pin");
  fitter_services.unassign_pin(cell);
}

int mux_fit_lab_is_locked(int row, int column) {
  if (fitter_services.lab_locked == nullptr) {
    unavailable("fit_bme_lock_lab");
    // With no service to ask, the LAB is reported as locked, the answer that keeps its contents
    // where they are.
    return 1;
  }
  return fitter_services.lab_locked(mux_fitter_bme_chip, row, column) != 0;
}
void mux_fit_set_physical_lab(int row, int column, int physical_row, int physical_column) {
  if (fitter_services.set_physical_lab == nullptr) return unavailable("fit_bme_col_p_of_v");
  fitter_services.set_physical_lab(mux_fitter_bme_chip, row, column, physical_row, physical_column);
}

void mux_clear_all_cell_traced_flags(const MUX_CELL_LIST_CLASS* list) {
  // Only listed cells are reset, so code that sets traced must also append the cell to the list it
  // passes here.
  for (int i = 0; i < list->size(); ++i) list->array[i]->traced = 0;
}

// ---- Path length weight of a candidate ---------------------------------------------------------
void MUX_ROUTING_ELEMENT_CLASS::calculate_path_length_weight(MUX_CELL_CLASS* cell_arg) {
  // The weight is the worst case over all destinations of the cell and of the chain cells after
  // it. Each destination counts as the smallest step from 0 to 3 at which the element might reach
  // it, or 4 when none does. Destinations reached at steps 1 and 3 give weight 3; one more that is
  // never reached makes it 4.
  path_length_weight = 0;
  MUX_CELL_CLASS* c = cell_arg;
  MUX_ROUTING_ELEMENT_CLASS* e = this;
  while (true) {
    for (int i = 0; i < c->dests.size(); ++i) {
      int level = 4;
      for (int step = 0; step <= 3 && level == 4; ++step)
        if (c->dests.array[i]->might_be_reached_by_element(e, step)) level = step;
      if (level > path_length_weight) path_length_weight = level;
    }
    // Cell and element advance together, since placing the first cell on this element puts each
    // borrower on the next element of the chain. A borrower in a fixed position does not follow,
    // so its destinations are left out.
    c = c->borrower;
    if (c == nullptr || c->in_fixed_position()) break;
    e = mux_get_mcell_borrower(e);
    if (e == nullptr) break;
  }
}

// ---- Macrocell ---------------------------------------------------------------------------------
MUX_CELL_CLASS* MUX_MCELL_CLASS::get_first_cell_to_be_placed() {
  // A fixed cell stands for itself even inside a chain. Otherwise the lender links lead to the
  // chain's head, and an unchained cell is its own head.
  if (in_fixed_position()) return this;
  MUX_CELL_CLASS* head = this;
  while (head->lender != nullptr) head = head->lender;
  return head;
}

// Copies the fitter's chain links to the router cells. The lookup may yield null for a neighbour,
// which then leaves that link empty. When this cell is fixed, its position also determines those
// of neighbours not yet fixed, so it is passed along in both directions.
void MUX_MCELL_CLASS::set_lender_and_borrower() {
  MUX_ROUTING_ELEMENT_CLASS* fixed = get_fixed_position();
  // Both links must still be empty, so this runs once per cell unless the links are cleared in
  // between.
  MUX_CELL_CHECK(this->borrower == NULL);
  MUX_CELL_CHECK(this->lender == NULL);
  if (fitter_cell->borrower != nullptr) {
    borrower = mux_get_cell_from_fitter_cell(fitter_cell->borrower);
    if (fixed != nullptr && borrower != nullptr && !borrower->in_fixed_position())
      set_borrower_positions(fixed);
  }
  if (fitter_cell->lender != nullptr) {
    lender = mux_get_cell_from_fitter_cell(fitter_cell->lender);
    if (fixed != nullptr && lender != nullptr && !lender->in_fixed_position()) set_lender_positions(fixed);
  }
}

// A chain may cross LABs only along the link recorded between those LABs. If this cell is in LAB 3
// and its borrower in LAB 4, mux_lab_info[3].borrower must exist and be LAB 4; the lender side is
// tested the same way.
int MUX_MCELL_CLASS::illegal_multi_lab_chain() const {
  const MUXS_LAB_INFO& info = mux_lab_info[lab];
  if (borrower != nullptr && borrower->lab != lab &&
      (info.borrower == nullptr || info.borrower->lab != borrower->lab))
    return 1;
  if (lender != nullptr && lender->lab != lab && (info.lender == nullptr || info.lender->lab != lender->lab))
    return 1;
  return 0;
}

int MUX_MCELL_CLASS::extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) {
  if (element->lab != lab) return 0;
  if (illegal_multi_lab_chain()) return 0;
  if (const fit_bme_cell* b = fitter_cell->bme; b != nullptr) {
    // User positions count from 1 and elements from 0, so user_row 3 accepts only element row 2.
    // Values below 1 mean no restriction.
    if (b->user_row >= 1 && b->user_row != element->row + 1) return 0;
    if (b->user_col >= 1 && b->user_col != element->column + 1) return 0;
    if (!legal_mcells_okay(element)) return 0;
  }
  const bool fixed = in_fixed_position() != 0;
  // Only the head of an unfixed chain is tested here. This comes before the bin test below, whose
  // init_bins checks that the elements do not run out before the chain does.
  if (borrower != nullptr && lender == nullptr && !fixed && !chain_precheck_okay(element)) return 0;
  // An unchained cell is also its own head, so it too is refused a position that would split the
  // room other chains need. The test is skipped for LABs without chain cells.
  if (mux_lab_info[lab].has_chain_cells && get_first_cell_to_be_placed() == this && !fixed &&
      position_blocks_other_chains(element))
    return 0;
  return 1;
}

// Treats the elements left over as bins and the LAB's other chains as groups to be packed into
// them. Both arrays are used from index 1, with index 0 holding the sum, hence the extra entry:
// bins of 3 and 2 give bins[0] = 5.
int MUX_MCELL_CLASS::position_blocks_other_chains(MUX_ROUTING_ELEMENT_CLASS* element) {
  int bins[MUX_MAX_MCELLS_PER_LAB + 1] = {};
  int groups[MUX_MAX_MCELLS_PER_LAB + 1] = {};
  const int n_bins = init_bins(element, bins);
  const int n_groups = init_groups(groups);
  for (int i = 1; i <= n_bins; ++i) bins[0] += bins[i];
  for (int i = 1; i <= n_groups; ++i) groups[0] += groups[i];
  return mux_do_groups_fit_in_bins(bins, groups, n_bins, n_groups) == 0 ? 1 : 0;
}

// Measures the runs of linked macrocells that remain if this chain starts at the given element. If
// eight macrocells form one line, 0 to 7, and a chain of two starts at 2, the bins are 2 (0 and 1)
// and 4 (4 to 7), and the result is 2. Macrocells holding other cells still count as room, because
// those cells are not looked at here.
int MUX_MCELL_CLASS::init_bins(MUX_ROUTING_ELEMENT_CLASS* element, int* bins) {
  MUX_ROUTING_ELEMENT_LIST_CLASS* listed =
      mux_routing_element_list_bank->get_free_item_with_size(mux_mcells_per_lab);
  const int lab_var = element->lab;
  MUX_CELL_CHECK(lab_var >= 0);
  MUX_CELL_CHECK(lab_var < mux_number_of_labs);
  MUX_ELEMENT_TYPE_CLASS* type = element->type;
  auto mark = [listed](MUX_ROUTING_ELEMENT_CLASS* e) {
    e->traced = 1;
    listed->append(e);
  };
  MUX_ROUTING_ELEMENT_CLASS* chain_mcell = element;
  // Marking the chain's own elements first takes them out of the scan and makes them end the runs
  // beside them.
  for (MUX_CELL_CLASS* c = this; c != nullptr; c = c->borrower) {
    MUX_CELL_CHECK(chain_mcell != NULL);
    mark(chain_mcell);
    chain_mcell = mux_get_mcell_borrower(chain_mcell);
  }
  int number_of_bins = 0;
  for (int i = type->min_index; i <= type->max_index; ++i) {
    MUX_ROUTING_ELEMENT_CLASS* start = type->get_element_in_group(lab_var, i);
    if (start == nullptr || start->traced) continue;
    ++number_of_bins;
    MUX_CELL_CHECK(number_of_bins <= mux_mcells_per_lab);
    bins[number_of_bins] = 1;
    mark(start);
    // The scan may meet a run in its middle, so it is followed both ways from the start. Marked
    // elements and the LAB's edge end it.
    for (auto* next : {&mux_get_mcell_lender, &mux_get_mcell_borrower})
      for (MUX_ROUTING_ELEMENT_CLASS* e = (*next)(start); e != nullptr && !e->traced && e->lab == lab_var;
           e = (*next)(e)) {
        ++bins[number_of_bins];
        mark(e);
      }
  }
  // The list is the only record of what was marked, so the flags must be cleared before it goes
  // back to the bank; flags left set would hide elements from the next call.
  mux_clear_all_routing_element_traced_flags(listed);
  mux_routing_element_list_bank->put_free_item(listed);
  return number_of_bins;
}

// Counts the LAB's other chains and their lengths. Unchained cells are skipped because they need
// no run of neighbouring macrocells.
int MUX_MCELL_CLASS::init_groups(int* groups) {
  MUX_CELL_LIST_CLASS* listed = mux_cell_list_bank->get_free_item_with_size(mux_mcells_per_lab);
  const int lab_var = lab;
  MUX_CELL_CHECK(lab_var >= 0);
  MUX_CELL_CHECK(lab_var < mux_number_of_labs);
  auto mark = [listed](MUX_CELL_CLASS* c) {
    c->traced = 1;
    listed->append(c);
  };
  // Following borrowers alone covers the whole chain because the precheck calls this only for an
  // unfixed head.
  for (MUX_CELL_CLASS* c = this; c != nullptr; c = c->borrower) mark(c);
  int number_of_groups = 0;
  const MUXS_LAB_INFO& info = mux_lab_info[lab_var];
  for (int k = 0; k < info.cell_count; ++k) {
    MUX_CELL_CLASS* start = info.cells[k];
    if (start == nullptr || start->traced || (start->lender == nullptr && start->borrower == nullptr))
      continue;
    ++number_of_groups;
    MUX_CELL_CHECK(number_of_groups <= mux_mcells_per_lab);
    groups[number_of_groups] = 1;
    mark(start);
    // Only the part of a chain inside this LAB needs room here: a chain of five with two cells in
    // this LAB makes a group of 2. Marking each one keeps the chain from being counted again at
    // its next cell.
    for (MUX_CELL_CLASS* c = start->lender; c != nullptr && c->lab == lab_var; c = c->lender) {
      ++groups[number_of_groups];
      mark(c);
    }
    for (MUX_CELL_CLASS* c = start->borrower; c != nullptr && c->lab == lab_var; c = c->borrower) {
      ++groups[number_of_groups];
      mark(c);
    }
  }
  mux_clear_all_cell_traced_flags(listed);
  mux_cell_list_bank->put_free_item(listed);
  return number_of_groups;
}

// Offers every existing macrocell of the cell's own LAB with weight 0. The list comes from the
// bank and is still in use on return, so releasing it is left to the caller.
MUX_ROUTING_ELEMENT_LIST_CLASS* MUX_MCELL_CLASS::begin_routing() {
  MUX_ROUTING_ELEMENT_LIST_CLASS* list =
      mux_routing_element_list_bank->get_free_item_with_size(mux_mcells_per_lab);
  MUX_ELEMENT_TYPE_CLASS* type = mux_device_info.get_mcell_element_type();
  for (int i = type->min_index; i <= type->max_index; ++i)
    if (MUX_ROUTING_ELEMENT_CLASS* e = type->get_element_in_group(lab, i); e != nullptr) {
      e->path_length_weight = 0;
      list->append(e);
    }
  process_cells_in_group(mark_cell_begin_routing);
  return list;
}

// The buffer must hold at least six characters, counting the terminating zero.
void MUX_MCELL_CLASS::get_type_text(char* text) const { std::strcpy(text, "MCELL"); }

// Tells whether the cell can move alone, to another row or to another column of its row. Pins,
// user assignments, chains, cliques and paired cells each tie it down.
int MUX_MCELL_CLASS::movable(bool across_rows) {
  if (fitter_cell->pin > 0) return 0;
  if (lender != nullptr || borrower != nullptr) return 0;
  if (mcell_output_dual != nullptr && mcell_output_dual->in_fixed_position()) {
    MUX_ROUTING_ELEMENT_CLASS* pin = mcell_output_dual->get_fixed_position();
    const bool row_end = pin != nullptr && pin->is_type(DB_MT_HIO);
    // A fixed row-end pin forbids leaving the row but allows a move along it. Any other fixed pin,
    // or one whose element is unknown, does the opposite.
    if (across_rows ? row_end : !row_end) return 0;
  }
  if (fitter_cell->userlab >= 1) return 0;
  if (const fit_bme_cell* b = fitter_cell->bme;
      b != nullptr && (across_rows ? b->user_row : b->user_col) >= 1)
    return 0;
  // A member of another cell's clique moves only with its clique.
  if (fitter_cell->clique != nullptr && fitter_cell->clique != fitter_cell) return 0;
  if (fitter_cell->packed_dual != nullptr || fitter_cell->carry_partner != nullptr) return 0;
  return 1;
}

int MUX_MCELL_CLASS::can_be_moved_within_row() { return movable(false); }
int MUX_MCELL_CLASS::can_be_moved_across_rows() { return movable(true); }

int MUX_MCELL_CLASS::can_be_moved_to_lab(int lab_var) {
  MUX_CELL_CHECK(lab_var >= 0);
  MUX_CELL_CHECK(lab_var < mux_number_of_labs);
  // LAB numbers run row by row from 0. With 10 columns, LAB 13 is r = 1 and c = 3, which is row 2
  // and column 4 in the fitter's counting.
  const int r = lab_var / mux_number_of_columns, c = lab_var % mux_number_of_columns;
  if (const fit_bme_cell* b = fitter_cell->bme; b != nullptr) {
    if (b->user_row >= 1 && b->user_row != r + 1) return 0;
    if (b->user_col >= 1 && b->user_col != c + 1) return 0;
    // A column without a legal position for the cell cannot take it.
    if (b->legal_mcells != nullptr && !b->mux_ignore_legal_mcells && b->legal_mcells[c + 1] == 0) return 0;
  }
  return mux_fit_cell_would_be_legal(fitter_cell, r + 1, c + 1);
}

// Lists the sources whose need for a LAB input may change in the old or the new LAB. The cell's
// lab must already be the new one when this runs, since old_lab is passed in and lab is taken as
// the destination.
void MUX_MCELL_CLASS::get_changed_input_list(MUX_CELL_LIST_CLASS* list, int old_lab) {
  // The cell's own inputs and those of the cells paired with it, which move
  // with it.
  std::vector<CELL*> readers = {fitter_cell};
  // A partner counts only if it has no router cell of its own and is placed as part of this one.
  for (CELL* partner : {fitter_cell->carry_partner, fitter_cell->packed_dual})
    if (partner != nullptr && partner != fitter_cell && mux_get_cell_from_fitter_cell(partner) == nullptr &&
        mux_get_placed_cell_from_fitter_cell(partner) == this)
      readers.push_back(partner);
  for (CELL* reader : readers) {
    for (int i = 0; reader->ilist != nullptr && reader->ilist[i] != nullptr; ++i) {
      CELL* input = reader->ilist[i];
      if (input == fitter_cell || input == reader) continue;
      MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(input);
      if (src == nullptr) continue;
      // Both LABs are assumed to change until something shows otherwise. If another macrocell in
      // the old LAB still reads the input and none in the new LAB does, old_changes drops to 0,
      // new_changes stays 1 and the source is listed.
      int old_changes = 1, new_changes = 1;
      for (int j = 0; input->olist != nullptr && input->olist[j] != nullptr; ++j) {
        const CELL* out = input->olist[j];
        if (out == fitter_cell || out == reader) {
          // A macrocell source feeding this cell by local feedback uses no LAB input in its own
          // LAB, so the move neither frees one there nor takes one.
          if (src->cell_type == MUX_CELL_MCELL && !needs_lab_input(input, j)) {
            if (src->lab == old_lab)
              old_changes = 0;
            else if (src->lab == lab)
              new_changes = 0;
          }
        } else if (needs_lab_input(input, j)) {
          // Another logic cell reading the input (a chain's carry or cascade
          // cell lacks the macrocell bit) keeps its LAB input in use.
          const MUX_CELL_CLASS* o = mux_get_placed_cell_from_fitter_cell(out);
          // Readers without a placed router cell hold no LAB input. The others count if they have
          // the macrocell bit or sit in a macrocell.
          if (o == nullptr || ((out->rdfbits & MUX_RDFMC) == 0 && o->cell_type != MUX_CELL_MCELL)) continue;
          if (o->lab == old_lab)
            old_changes = 0;
          else if (o->lab == lab)
            new_changes = 0;
        }
      }
      if (old_changes || new_changes) {
        MUX_CELL_CLASS* head = src->get_first_cell_to_be_placed();
        // A source is skipped when it or its chain's head is already listed, which also handles an
        // input read by both the cell and its partner.
        if (!list->is_object_in_list(head) && !list->is_object_in_list(src)) list->append(src);
      }
    }
  }
}

// Must run before add_to_lab when a cell moves, because it finds the old LAB through the cell's
// lab, which add_to_lab replaces. The field itself is left unchanged here.
void MUX_MCELL_CLASS::remove_from_lab() {
  MUXS_LAB_INFO& info = mux_lab_info[lab];
  int found = 0;
  for (int k = 0; k < info.cell_count && !found; ++k)
    if (info.cells[k] == this) {
      found = 1;
      // Later cells shift down by one, which keeps their order and leaves no gap below cell_count.
      for (int m = k + 1; m < info.cell_count; ++m) info.cells[m - 1] = info.cells[m];
      --info.cell_count;
    }
  MUX_CELL_CHECK(found);
  mux_fit_unplace_cell(fitter_cell, 1);
  // The undo entry carries the LAB number itself in its pointer argument, not an address.
  mux_record_undo(MUX_UNDO_REMOVE_FROM_LAB, this, reinterpret_cast<void*>(static_cast<std::intptr_t>(lab)));
}

void MUX_MCELL_CLASS::add_to_lab(int lab_var) {
  // Comes first because the steps below read row, column and lab for the new place.
  reset_lab(lab_var);
  mux_fit_place_cell(fitter_cell, row + 1, column + 1);
  MUXS_LAB_INFO& info = mux_lab_info[lab];
  int found = 0;
  for (int k = 0; k < info.cell_count; ++k) found |= info.cells[k] == this;
  // The cell must not be in the list yet, and the LAB must have a free entry, before the cell is
  // appended.
  MUX_CELL_CHECK(!found);
  MUX_CELL_CHECK(info.cell_count < mux_mcells_per_lab);
  info.cells[info.cell_count++] = this;
  mux_record_undo(MUX_UNDO_ADD_TO_LAB, this, reinterpret_cast<void*>(static_cast<std::intptr_t>(lab)));
}

void MUX_MCELL_CLASS::create_output_destinations() { create_destination_to_twin(); }

MUX_ROUTING_ELEMENT_CLASS* MUX_MCELL_CLASS::get_routing_element_from_vpin(int vpin) const {
  return mux_find_mcell(vpin);
}

void MUX_MCELL_CLASS::adjust_weight_class_by_type() {
  // A macrocell that is not fixed keeps its present weight class.
  if (in_fixed_position()) raise_weight_class(10);
}

// ---- Pins --------------------------------------------------------------------------------------
MUX_ROUTING_ELEMENT_CLASS* MUX_PIN_CELL_CLASS::get_routing_element_from_vpin(int vpin) const {
  return mux_find_io(vpin);
}

// Shared by the three pin kinds. Candidates come from the whole device, not from one LAB or row,
// and the list is sized by the device's pin count, or 0 without a device record.
MUX_ROUTING_ELEMENT_LIST_CLASS* MUX_PIN_CELL_CLASS::io_candidates(int flags, bool weigh) {
  MUX_ROUTING_ELEMENT_LIST_CLASS* list =
      mux_routing_element_list_bank->get_free_item_with_size(mux_ddf != nullptr ? mux_ddf->hdr.VPNum : 0);
  for (int t = 0; t < mux_element_type_list->size(); ++t) {
    const MUX_ELEMENT_TYPE_CLASS* type = mux_element_type_list->array[t];
    // One matching flag is enough, so a bidir pin, which passes both, is also offered elements of
    // input-only and output-only types.
    if ((type->flags & flags) == 0) continue;
    mux_for_each_element_of_type(type, [&](MUX_ROUTING_ELEMENT_CLASS* e) {
      if (weigh)
        e->calculate_path_length_weight(this);
      else
        e->path_length_weight = 0;
      list->append(e);
    });
  }
  process_cells_in_group(mark_cell_begin_routing);
  return list;
}

MUX_ROUTING_ELEMENT_LIST_CLASS* MUX_INPUT_CLASS::begin_routing() {
  return io_candidates(MUX_FLAG_INPUT, true);
}
void MUX_INPUT_CLASS::get_type_text(char* text) const { std::strcpy(text, "INPUT"); }
void MUX_INPUT_CLASS::adjust_weight_class_by_type() {
  // A free input gets 2, one fixed on an input-only element 16, and any other fixed input 5. An
  // unknown fixed element yields flags 0 and so also 5.
  if (!in_fixed_position()) return raise_weight_class(2);
  const MUX_ROUTING_ELEMENT_CLASS* fixed = get_fixed_position();
  const int flags = fixed != nullptr ? fixed->type->flags : 0;
  raise_weight_class((flags & MUX_FLAG_INPUT) != 0 && (flags & MUX_FLAG_OUTPUT) == 0 ? 16 : 5);
}

MUX_ROUTING_ELEMENT_LIST_CLASS* MUX_OUTPUT_CLASS::begin_routing() {
  // Output pins are not weighed by distance, so their candidates all start at weight 0.
  return io_candidates(MUX_FLAG_OUTPUT, false);
}
void MUX_OUTPUT_CLASS::get_type_text(char* text) const { std::strcpy(text, "OUTPUT"); }
void MUX_OUTPUT_CLASS::adjust_weight_class_by_type() {
  if (in_fixed_position()) raise_weight_class(11);
}

MUX_ROUTING_ELEMENT_LIST_CLASS* MUX_BIDIR_CLASS::begin_routing() {
  return io_candidates(MUX_FLAG_INPUT | MUX_FLAG_OUTPUT, true);
}
void MUX_BIDIR_CLASS::get_type_text(char* text) const { std::strcpy(text, "BIDIR"); }
void MUX_BIDIR_CLASS::adjust_weight_class_by_type() { raise_weight_class(in_fixed_position() ? 6 : 3); }

// ---- RAM bit -----------------------------------------------------------------------------------
int MUX_RAM_BIT_CLASS::extra_routing_element_precheck(MUX_ROUTING_ELEMENT_CLASS* element) {
  if (const fit_bme_cell* b = fitter_cell->bme;
      b != nullptr && b->user_row >= 1 && b->user_row != element->row + 1)
    return 0;
  // Limits the bit to indexes that exist at the depth of its RAM slice. With a maximum of 3,
  // indexes 0 to 3 pass this test and 4 fails.
  return element->index <= get_max_ram_index() ? 1 : 0;
}

MUX_ROUTING_ELEMENT_LIST_CLASS* MUX_RAM_BIT_CLASS::begin_routing() {
  MUX_ELEMENT_TYPE_CLASS* ram_bit_element_type = mux_device_info.get_ram_bit_element_type();
  MUX_CELL_CHECK(ram_bit_element_type != NULL);
  const int min_ram_index = get_min_ram_index(), max_ram_index = get_max_ram_index();
  // The slice's index range must lie within that of the element type before it is used for
  // lookups.
  MUX_CELL_CHECK(min_ram_index >= ram_bit_element_type->get_min_index());
  MUX_CELL_CHECK(max_ram_index <= ram_bit_element_type->get_max_index());
  MUX_ROUTING_ELEMENT_LIST_CLASS* list =
      mux_routing_element_list_bank->get_free_item_with_size(ram_bit_element_type->index_count());
  for (int i = min_ram_index; i <= max_ram_index; ++i)
    if (MUX_ROUTING_ELEMENT_CLASS* e = ram_bit_element_type->get_element_in_group(row, i); e != nullptr) {
      e->path_length_weight = 0;
      list->append(e);
    }
  process_cells_in_group(mark_cell_begin_routing);
  return list;
}

void MUX_RAM_BIT_CLASS::get_type_text(char* text) const { std::strcpy(text, "RAMBIT"); }

void MUX_RAM_BIT_CLASS::create_output_destinations() { create_destination_to_twin(); }

MUX_ROUTING_ELEMENT_CLASS* MUX_RAM_BIT_CLASS::get_routing_element_from_vpin(int vpin) const {
  return mux_find_ram_bit(vpin);
}

// Unlike the pins and macrocells, a free RAM bit is given the higher number, 12 against 10 when
// fixed.
void MUX_RAM_BIT_CLASS::adjust_weight_class_by_type() { raise_weight_class(in_fixed_position() ? 10 : 12); }

// The highest bit index follows from the widest enabled word width at which the slice's words
// still fit in max_bits. Cell, RAM record and slice record must all be present and of the right
// type, or a check fails.
int MUX_RAM_BIT_CLASS::get_max_ram_index() const {
  const std::int32_t ram_rdf_id = fitter_cell->ram_rdf;
  MUX_CELL_CHECK(ram_rdf_id != DB_NO_ID);
  MUX_CELL_CHECK(db_is_valid_record(ram_rdf_id) && db_ptr(ram_rdf_id)->type == DBRT_RDF_RAM);
  const auto* ram = db_rec<db_rdf_ram>(ram_rdf_id);
  const std::int32_t ram_slice_id = ram->ram_slice_id;
  MUX_CELL_CHECK(ram_slice_id != DB_NO_ID);
  MUX_CELL_CHECK(db_is_valid_record(ram_slice_id) && db_ptr(ram_slice_id)->type == DBRT_RAM_SLICE);
  const auto* slice = db_rec<db_ram_slice>(ram_slice_id);
  // Both end addresses belong to the slice, so 0 to 255 makes 256 words.
  const long ram_words = static_cast<long>(slice->last_address) - slice->first_address + 1;
  const long max_bits = mux_ddf->ram_hdr.max_bits;
  const std::uint32_t widths = mux_ddf->ram_hdr.config_flags;
  // Widths are tried from widest to narrowest, because a slice that fits a wide setting also fits
  // the narrower ones. With max_bits 2048 and 256 words, width 10 needs 2560 bits and fails, while
  // width 8 needs exactly 2048 and returns 7 if enabled. With 512 words, width 4 is the first that
  // can fit and returns 3.
  if ((widths & 0x100000u) && ram_words * 10 <= max_bits) return 9;
  if ((widths & 0x80000u) && ram_words * 8 <= max_bits) return 7;
  if ((widths & 0x40000u) && ram_words * 4 <= max_bits) return 3;
  if ((widths & 0x20000u) && ram_words * 2 <= max_bits) return 1;
  if (widths & 0x10000u) {
    // Width 1 is the last choice, so a slice too deep even for it is an error.
    MUX_CELL_CHECK(ram_words <= mux_ddf->ram_hdr.max_bits);
    return 0;
  }
  // Reached when none of the enabled widths applies. No value is returned after it, so this call
  // must not come back.
  cell_check_failed("max_index != MUX_NULL_INDEX", __LINE__, kUnit);
}
