// The design's router cells: one or two per fitter cell, built from the
// fitter's cell list with their old-format records, their destinations and
// the rows' and columns' fixed pins; the routed pins written back.

#include "mux/mux_internal.h"

// Builds the router's view of a design from the fitter's null-terminated cell list, and takes it
// down again. mux_create_cell_list counts the router cells, makes that many old-format records,
// then creates the cells, links them and adds their destinations. One number ties the parts
// together: a cell's id is its position in both mux_cell_list and mux_old_cell_list, and the
// fitter cell's router_cell points to the record that holds it. Counting and creation must
// therefore agree on which cells are skipped and which get a second, pin cell.
CELL** mux_fitter_cell_list = nullptr;
MUX_CELL_LIST_CLASS* mux_cell_list = nullptr;

namespace {

constexpr const char* kUnit = "muxutil.C";
// Old-format cell records made for the current design.
int old_cell_records = 0;
constexpr std::uint32_t kExcluded = FIT_CELL_PACKED;       // placed only with a partner
constexpr std::uint32_t kPlaceholder = FIT_CELL_IS_EMPTY;  // reserves a position, no logic

bool excluded(const CELL* c) { return (c->cell_flags & kExcluded) != 0; }
// A placeholder counts as a macrocell unless it carries the pin bit, so it takes the macrocell
// branch of mux_create_cell and gets a LAB.
bool is_mcell_like(const CELL* c) {
  return (c->rdfbits & MUX_RDFMC) != 0 ||
         ((c->cell_flags & kPlaceholder) != 0 && (c->rdfbits & MUX_RDFPIN) == 0);
}
// A macrocell driving an output or bidirectional pin with no I/O cell of its own.
bool needs_pin_twin(const CELL* c) {
  // Must stay in step with the twin made in mux_create_cell. If a twin were made but not counted
  // here, its id + 1 would run past the end of the record table.
  return is_mcell_like(c) && c->dual == nullptr && (c->rdfbits & (MUX_RDFOUT | MUX_RDFIO)) != 0;
}

void report_memory(const char* label, MUX_MEMORY_INFO_CLASS& since) {
  mux_report_memory(label, since);
  since = mux_mem_info;
}

}  // namespace

int mux_get_cell_count() {
  int count = 0;
  for (CELL** p = mux_fitter_cell_list; p != nullptr && *p != nullptr; ++p) {
    if (excluded(*p)) continue;
    // The pin twin of a placeholder counts as well as a macrocell's: its
    // record must lie inside the table.
    count += needs_pin_twin(*p) ? 2 : 1;
  }
  return count;
}

MUX_CELL_CLASS* mux_get_cell_from_fitter_cell(const CELL* fitter_cell) {
  // A null result means that the fitter cell has no router cell, for instance because it was
  // excluded, or that no list exists.
  if (fitter_cell == nullptr || fitter_cell->router_cell == nullptr || mux_cell_list == nullptr)
    return nullptr;
  const int index = static_cast<const mux_old_cell*>(fitter_cell->router_cell)->mux_cell_index;
  MUX_CHECK(index >= 0, "muxlist.h");
  MUX_CHECK(index < mux_cell_list->list_size, "muxlist.h");
  return mux_cell_list->array[index];
}

MUX_CELL_CLASS* mux_get_placed_cell_from_fitter_cell(const CELL* fitter_cell) {
  // An excluded cell has no router cell of its own, so the search goes on to its carry partner and
  // then to its packed dual. The result can still be null.
  if (MUX_CELL_CLASS* own = mux_get_cell_from_fitter_cell(fitter_cell); own != nullptr || fitter_cell == nullptr)
    return own;
  if (MUX_CELL_CLASS* carry = mux_get_cell_from_fitter_cell(fitter_cell->carry_partner); carry != nullptr) return carry;
  return mux_get_cell_from_fitter_cell(fitter_cell->packed_dual);
}

int mux_get_lab_from_fitter_cell(const CELL* fitter_cell) {
  if (!is_mcell_like(fitter_cell)) return MUX_NULL_LAB;
  // The engine's rows and columns count from 1, LABs from 0 row by row: row 2, column 3 on a
  // device of 10 columns gives 1 * 10 + 2 = 12.
  if (const fit_bme_cell* b = fitter_cell->bme; b != nullptr) {
    const int row = b->row - 1, column = b->col - 1;
    MUX_CHECK(row >= 0, "muxutil.h");
    MUX_CHECK(row < mux_number_of_rows, "muxutil.h");
    MUX_CHECK(column >= 0, "muxutil.h");
    MUX_CHECK(column < mux_number_of_columns, "muxutil.h");
    return row * mux_number_of_columns + column;
  }
  // Cells the row/column engine does not place sit in the physical LAB the
  // device description gives for their fitter LAB.
  const int lab = mux_physical_lab_of_fitter_lab(fitter_cell->lab);
  MUX_CHECK(lab >= 0, kUnit);
  MUX_CHECK(lab < mux_number_of_labs, kUnit);
  return lab;
}

MUX_CELL_CLASS* mux_create_cell(CELL* fitter_cell) {
  // The next free list position becomes the id, so it has to be read before anything is appended.
  // A pin twin takes id + 1.
  const int id = mux_cell_list->size();
  const int lab = mux_get_lab_from_fitter_cell(fitter_cell);
  const std::uint32_t bits = fitter_cell->rdfbits;
  MUX_CELL_CLASS* cell = nullptr;
  MUX_CELL_CLASS* pin = nullptr;
  if (is_mcell_like(fitter_cell)) {
    MUX_CHECK(lab >= 0, kUnit);
    MUX_CHECK(lab < mux_number_of_labs, kUnit);
    cell = new MUX_MCELL_CLASS(id, fitter_cell, lab);
    // With a dual, the pin has a fitter cell of its own, so no twin is made. The bidirectional bit
    // is tested first, so a cell with both bits set gets one bidirectional pin and not an output.
    if (fitter_cell->dual == nullptr) {
      if (bits & MUX_RDFIO)
        pin = new MUX_BIDIR_CLASS(id + 1, fitter_cell, MUX_NULL_LAB);
      else if (bits & MUX_RDFOUT)
        pin = new MUX_OUTPUT_CLASS(id + 1, fitter_cell, MUX_NULL_LAB);
    }
    if (bits & (MUX_RDFINP | MUX_RDFURAM))
      cell->cell_check_failed("!(fitter_cell->rdfbits & (RDFINP|RDFURAM))", __LINE__, kUnit);
  } else if (bits & MUX_RDFINP) {
    if (fitter_cell->dual != nullptr)
      cell = new MUX_BIDIR_CLASS(id, fitter_cell, lab);
    else
      cell = new MUX_INPUT_CLASS(id, fitter_cell, lab);
    if (bits & (MUX_RDFOUT | MUX_RDFURAM))
      cell->cell_check_failed("!(fitter_cell->rdfbits & (RDFOUT|RDFURAM))", __LINE__, kUnit);
  } else if (bits & (MUX_RDFOUT | MUX_RDF_OUTPUT_TOP)) {
    // An output whose first olist entry is set drives something itself, so it becomes a
    // bidirectional pin.
    if (fitter_cell->olist != nullptr && fitter_cell->olist[0] != nullptr)
      cell = new MUX_BIDIR_CLASS(id, fitter_cell, lab);
    else
      cell = new MUX_OUTPUT_CLASS(id, fitter_cell, lab);
    if (bits & MUX_RDFURAM) cell->cell_check_failed("!(fitter_cell->rdfbits & RDFURAM)", __LINE__, kUnit);
  } else if (bits & MUX_RDFURAM) {
    cell = new MUX_RAM_BIT_CLASS(id, fitter_cell, lab);
  } else {
    mux_internal_error(MUX_I_STATE, kUnit, __LINE__, "unrecognized rdfbits configuration");
  }
  // The macrocell is appended before its twin, which keeps each one's position equal to its id.
  mux_cell_list->append(cell);
  mux_old_cell* record = mux_old_cell_list[id];
  record->fitter_cell = fitter_cell;
  record->id = id;
  record->mux_cell_index = id;
  if (pin != nullptr) {
    mux_cell_list->append(pin);
    if (pin->parent_cell != nullptr)
      pin->cell_check_failed("this->parent_cell == NULL", __LINE__, "muxcell.h");
    // Both records point to the same fitter cell, but router_cell leads to the macrocell's record;
    // the link from twin to macrocell is parent_cell.
    pin->parent_cell = cell;
    mux_old_cell* pin_record = mux_old_cell_list[id + 1];
    pin_record->fitter_cell = fitter_cell;
    pin_record->id = id + 1;
    pin_record->mux_cell_index = id + 1;
  }
  return cell;
}

void mux_create_cell_list() {
  MUX_MEMORY_INFO_CLASS since = mux_mem_info;
  const int cell_count = mux_get_cell_count();
  // An empty design still gets a table of one pointer, so the request is never for zero bytes.
  mux_old_cell_list =
      static_cast<mux_old_cell**>(mux_alloc(sizeof(mux_old_cell*) * (cell_count > 0 ? cell_count : 1)));
  for (int i = 0; i < cell_count; ++i) {
    mux_old_cell_list[i] = static_cast<mux_old_cell*>(mux_alloc(sizeof(mux_old_cell)));
    // Raised after each record, so that mux_delete_cell_list frees exactly those made even when
    // the loop was cut short.
    old_cell_records = i + 1;
  }
  report_memory("old design info", since);

  mux_cell_list = new MUX_CELL_LIST_CLASS(1, cell_count);
  for (CELL** p = mux_fitter_cell_list; p != nullptr && *p != nullptr; ++p) {
    if (excluded(*p)) continue;
    MUX_CELL_CLASS* primary = mux_create_cell(*p);
    (*p)->router_cell = mux_old_cell_list[primary->id];
  }
  // Catches a mismatch between mux_get_cell_count and mux_create_cell before the ids are used
  // further.
  MUX_CHECK(mux_cell_list->size() == cell_count, kUnit);
  report_memory("new design info", since);

  int with_pin = 0, fixed = 0;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    cell->set_lender_and_borrower();
    cell->set_mcell_output_dual();
    with_pin += cell->fitter_cell->pin != 0;
    fixed += cell->in_fixed_position();
  }
  // A separate pass, because each link is checked from both ends: the partner's own link may not
  // be set until the first pass is over.
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (cell->borrower != nullptr && cell->borrower->lender != cell)
      cell->cell_check_failed("cell->get_borrower()->get_lender() == cell", __LINE__, kUnit);
    if (cell->lender != nullptr && cell->lender->borrower != cell)
      cell->cell_check_failed("cell->get_lender()->get_borrower() == cell", __LINE__, kUnit);
  }
  mux_unused_cell_dest_list = new MUX_CELL_DESTINATION_LIST_CLASS(1, 4 * (cell_count > 0 ? cell_count : 1));
  mux_create_cell_destinations();
  mux_store_fixed_io_cells();
  int destinations = 0;
  for (int k = 0; k < mux_cell_list->size(); ++k) destinations += mux_cell_list->array[k]->dests.size();
  mux_debug_message("cells pre-assigned %d/%d/%d; %d destinations", with_pin, fixed, mux_cell_list->size(),
                    destinations);
}

// Clears the per-LAB and per-row counts first, since the constructors of LAB and RAM input
// destinations add to them as the cells create their destinations. Ids start at 0, so a
// dest_cell_id of -1 matches no cell.
void mux_create_cell_destinations() {
  for (int l = 0; l < mux_number_of_labs; ++l) {
    mux_lab_info[l].dest_cell_id = -1;
    mux_lab_info[l].pia_destinations = 0;
  }
  for (int r = 0; r < mux_number_of_rows; ++r) {
    mux_row_info[r].dest_cell_id = -1;
    mux_row_info[r].ram_pia_destinations = 0;
  }
  for (int k = 0; k < mux_cell_list->size(); ++k) mux_cell_list->array[k]->create_destinations();
}

// Refills the lists of fixed pins from zero, so it can be called again. Pins at row I/O elements
// are listed under their row, those at column I/O elements under their column; other cells are
// passed over.
void mux_store_fixed_io_cells() {
  for (int r = 0; r < mux_number_of_rows; ++r) mux_row_info[r].fixed_io_count = 0;
  for (int c = 0; c < mux_number_of_columns; ++c) mux_column_info[c].fixed_io_count = 0;
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    if (!cell->is_pin() || !cell->in_fixed_position()) continue;
    const MUX_ROUTING_ELEMENT_CLASS* e = cell->get_fixed_position();
    if (e == nullptr) continue;
    if (e->is_type(DB_MT_HIO)) {
      MUXS_ROW_INFO& info = mux_row_info[e->row];
      // The check comes before the store because fixed_io_cells was allocated with exactly this
      // many entries in mux_init_info_structures. The column case below works the same way.
      if (info.fixed_io_count >= mux_device_info.get_hio_per_row())
        cell->cell_check_failed("index < mux_device_info.get_hio_per_row()", __LINE__, kUnit);
      info.fixed_io_cells[info.fixed_io_count++] = cell;
    } else if (e->is_type(DB_MT_VIO)) {
      MUXS_COLUMN_INFO& info = mux_column_info[e->column];
      if (info.fixed_io_count >= mux_device_info.get_vio_per_column())
        cell->cell_check_failed("index < mux_device_info.get_vio_per_column()", __LINE__, kUnit);
      info.fixed_io_cells[info.fixed_io_count++] = cell;
    }
  }
}

void mux_fill_in_pin_assignments() {
  for (int k = 0; k < mux_cell_list->size(); ++k) {
    MUX_CELL_CLASS* cell = mux_cell_list->array[k];
    // A cell without an element keeps its assignment as it is, but its routing is validated all
    // the same.
    if (const MUX_ROUTING_ELEMENT_CLASS* e = cell->routing_element; e != nullptr) {
      if (e->vpin <= 0) cell->cell_check_failed("vpin > 0", __LINE__, kUnit);
      cell->assign_vpin(e->vpin);
    }
    cell->validate_routing();
  }
}

void mux_delete_cell_list() {
  // Goes first, while the router cells still exist to lead to their fitter cells. Otherwise
  // router_cell would go on pointing to records freed below.
  if (mux_cell_list != nullptr)
    for (int k = 0; k < mux_cell_list->size(); ++k)
      if (CELL* f = mux_cell_list->array[k]->fitter_cell; f != nullptr) f->router_cell = nullptr;
  delete mux_cell_list;
  mux_cell_list = nullptr;
  delete mux_unused_cell_dest_list;
  mux_unused_cell_dest_list = nullptr;
  if (mux_old_cell_list != nullptr) {
    // As many records as were made, whether or not their cells were.
    for (int i = 0; i < old_cell_records; ++i) mux_free(&mux_old_cell_list[i]);
    mux_free(&mux_old_cell_list);
  }
  // Back to zero together with the table, so a second call finds nothing to free.
  old_cell_records = 0;
}
