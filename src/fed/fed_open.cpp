// Opening the viewer on the engine's structures: the positions of the
// fitter's cells, the build and refresh of the chip model from them (cells
// the engine left without a place are placed at the first free position of
// their kind), and the fit result handed back at closing.

#include "database/db.h"
#include "fed/fed_internal.h"
#include "fitter/fit.h"
#include "fitter/fit_bme.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_devname.h"
#include "mux/mux.h"

// Turns the engine's cell list into the chip model that the viewer shows. fed_open_model stores
// the engine's pointers, then fed_init_chip_data fills the model in passes that build on each
// other: cells with a pin, cells without one, types and counts, and last the marks on feeders. A
// full build reallocates the model and looks for a place for unplaced cells, while a refresh
// clears it and leaves parked cells where they were. fed_class_row_col_ind_from_cell maps a cell
// to its position for these passes, and the unplaced and unrouted counters they gather feed into
// fed_close_result.
int fed_allow_edit = 0;
fit_cell** fed_single_cell_list = nullptr;
int fed_num_inputs_used = 0;
std::vector<std::string> fed_row_labels, fed_col_labels;

namespace {

// An input or a one-way output counts as a pin only when it has no dual. With a dual it is treated
// as a macrocell, unless its record is bidirectional or the periphery bit is set.
bool fed_shown_as_pin(const fit_cell* cell) {
  const std::uint32_t bits = cell->rdfbits;
  if ((bits & RDFINP) && cell->dual == nullptr) return true;
  if ((bits & RDFOUT) && !(bits & RDFIO) && cell->dual == nullptr) return true;
  if ((bits & RDFOUT) && fed_is_bidir_record(cell)) return true;
  return (bits & FED_RDF_PERIPHERY) != 0;
}

void fed_set_out(int* out, int value) {
  if (out != nullptr) *out = value;
}

void fed_read_device_counts() {
  fed_device_data = fed_engine.device_data();
  // Without device data the grid counts become 0, so the loops over rows and columns do nothing.
  // fed_ddf has no such fallback and must be set before this runs.
  const mux_old_maf_header* h = fed_device_data != nullptr ? fed_device_data->header : nullptr;
  fed_num_rows = h != nullptr ? h->rows : 0;
  fed_num_cols = h != nullptr ? h->columns : 0;
  fed_gh_max_width = h != nullptr ? h->row_lines_per_row : 0;
  fed_gv_max_width = h != nullptr ? h->gv_per_column : 0;
  fed_num_io_per_gh = h != nullptr ? h->hio_per_row : 0;
  fed_num_io_per_gv = h != nullptr ? h->vio_per_column : 0;
  fed_num_inputs = h != nullptr ? h->dedicated_inputs : 0;
  fed_num_mc_per_lab = fed_ddf->hdr.MaxMC;
  fed_pia_max_width = fed_ddf->hdr.MaxLABIn;
  fed_part_mask = fed_ddf->hdr.flags;
}

// Row names are letters from "A" (after "Z": "AA", "AB", ...); columns are numbers from "1".
void fed_make_labels() {
  fed_row_labels.clear();
  fed_col_labels.clear();
  for (int r = 0; r < fed_num_rows; ++r) {
    std::string name;
    // The n - 1 makes this a numbering without a zero digit. Row 25 gives n = 26, hence "Z" and
    // stop; row 26 gives n = 27, hence "A", then n = 1 puts another "A" in front: "AA".
    for (int n = r + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    fed_row_labels.push_back(name);
  }
  for (int c = 0; c < fed_num_cols; ++c) fed_col_labels.push_back(std::to_string(c + 1));
}

// A free position of the cell's kind for a cell the engine left without a
// place; its vpin, or 0 when none is left.
int fed_place_unplaced_cell(fit_cell* cell, int cls) {
  int row = -1, col = -1, index = -1;
  fed_cell* free = nullptr;
  if (cls == FED_MACROCELL) {
    // The bme position counts from 1 and the model from 0. It is read before the engine gives the
    // place up, so that the search starts in the LAB the engine had chosen.
    if (cell->bme != nullptr) {
      row = cell->bme->row - 1;
      col = cell->bme->col - 1;
      fed_engine.unplace_cell(cell, 1);
    }
    cell->fed_pin = 0;
    free = fed_find_empty_mc(&row, &col, &index);
    if (free == nullptr) {
      row = col = -1;
      free = fed_find_empty_mc(&row, &col, &index);  // the engine's LAB is full: anywhere
    }
  } else if (cls == FED_INPUT) {
    free = fed_find_empty_input(&index);
    // An input that finds no dedicated input position may still take an ordinary I/O pin.
    if (free == nullptr) free = fed_find_empty_io_pin(&row, &col, &index);
  } else {
    free = fed_find_empty_io_pin(&row, &col, &index);
  }
  if (free == nullptr) return 0;
  const int vpin = fed_vpin_from_params(row, col, index);
  // cell[0] is the placed occupant of a position. Filling it at once lets later searches in the
  // same pass see the position as taken.
  free->cell[0] = cell;
  cell->fed_pin = vpin;
  cell->fed_unplaced_pin = 0;
  fed_engine.place_and_assign_pin(cell, vpin);
  return vpin;
}

void fed_take_unplaced_cell(fit_cell* cell, int full) {
  const int cls = fed_class_row_col_ind_from_cell(cell, nullptr, nullptr, nullptr);
  if (cls == FED_NO_POSITION) return;
  // On a refresh a parked cell keeps its place: it goes into cell[1], beside any placed occupant
  // in cell[0], and still counts as unplaced. A full build skips this branch and tries to place
  // the cell properly.
  if (!full && cell->fed_unplaced_pin != 0) {
    int row = 0, col = 0, index = 0;
    fed_class_row_col_ind_from_cell(cell, &row, &col, &index);
    fed_cell* parked = fed_get_fed_cell(row, col, index);
    if (parked != nullptr) parked->cell[1] = cell;
    ++fed_num_unplaced_cells;
    return;
  }
  if (fed_place_unplaced_cell(cell, cls) == 0) ++fed_num_unplaced_cells;  // no room left: counted as unplaced
}

// The type follows from cell[0] alone, so a parked cell in cell[1] does not change it. The
// unrouted counter is only added to here, which is why fed_init_chip_data zeroes it first.
void fed_set_type(fed_cell& position, bool is_mc) {
  const fit_cell* c = position.cell[0];
  position.type = is_mc ? (c != nullptr ? fed_get_cell_type_of_mcell(c) : FED_TYPE_EMPTY_MC) : fed_io_type_from_cell(c);
  if (position.type == FED_TYPE_UNROUTED) ++fed_num_unrouted_cells;
}

void fed_set_types_and_counts() {
  for (int r = 0; r < fed_num_rows; ++r) {
    fed_row_data& row = fed_data.rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < fed_num_cols; ++c) {
      fed_lab_data& lab = row.labs[static_cast<std::size_t>(c)];
      for (fed_cell& p : lab.mcells) fed_set_type(p, true);
      for (int g = 0; g < 2; ++g) lab.lab_inputs[g] = fed_bme_lab_inputs(r, c, g);
    }
    for (fed_cell& p : row.io) fed_set_type(p, false);
    for (int g = 0; g < 2; ++g) row.gh_count[g] = fed_bme_gh_row_count(r, g);
  }
  for (int c = 0; c < fed_num_cols; ++c) {
    fed_col_data& col = fed_data.cols[static_cast<std::size_t>(c)];
    for (fed_cell& p : col.io) fed_set_type(p, false);
    col.gv_count = fed_bme_gv_col_count(c);
  }
  fed_num_inputs_used = 0;
  for (fed_cell& p : fed_data.inputs) {
    fed_set_type(p, false);
    if (p.type != FED_TYPE_EMPTY_PIN) ++fed_num_inputs_used;
  }
  fed_clear_routing_flags();
}

// A placed cell that feeds a cell without a place is shown as unrouted.
void fed_mark_feeders_of_unplaced() {
  // Must run after fed_set_types_and_counts, which would overwrite the mark. One unplaced
  // destination is enough, hence the break.
  for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
    if ((*p)->pin == 0 || (*p)->olist == nullptr) continue;
    for (fit_cell** o = (*p)->olist; *o != nullptr; ++o) {
      if ((*o)->pin != 0) continue;
      fed_cell* position = fed_cell_from_cell(*p);
      if (position != nullptr) position->type = FED_TYPE_UNROUTED;
      break;
    }
  }
}

}  // namespace

bool fed_is_group_cell(const fit_cell* cell) { return cell->member_count > 1; }

bool fed_is_periphery(const fit_cell* cell) { return (cell->rdfbits & (RDFPIN | FED_RDF_PERIPHERY)) != 0; }

bool fed_is_bidir_record(const fit_cell* cell) {
  // The order of the tests matters: the record is followed only once its id is known to be nonzero
  // and valid.
  return cell->pin_id != 0 && db_is_valid_record(DB_ABS(cell->pin_id)) && db_ptr(cell->pin_id)->type == DBRT_BIDIR;
}

std::string fed_location_text(int vpin) {
  const char* s = fed_ddf != nullptr && vpin > 0 ? ge_lc_assign_string_of_vpin(fed_ddf, vpin) : nullptr;
  return s != nullptr ? s : "";
}

int fed_class_row_col_ind_from_cell(const fit_cell* cell, int* row, int* col, int* index) {
  fed_set_out(row, -1);
  fed_set_out(col, -1);
  fed_set_out(index, -1);
  if (fed_is_group_cell(cell)) return FED_NO_POSITION;
  // The placed pin wins over the parked one; when both are 0 the cell has a class but no
  // coordinates.
  const int v = cell->fed_pin != 0 ? cell->fed_pin : cell->fed_unplaced_pin;
  const bool pin = fed_shown_as_pin(cell);
  // The three outputs stay at -1 here and only the kind is decided. I/O pins are reported as
  // FED_ROW_PIN, since row or column is not known before a place is found.
  if (v == 0) {
    if (!fed_is_periphery(cell)) return FED_MACROCELL;
    return (cell->rdfbits & RDFINP) && cell->dual == nullptr ? FED_INPUT : FED_ROW_PIN;
  }
  if (fed_ddf == nullptr || v > fed_ddf->hdr.VPNum) {
    fed_model_fault("fedopen", __LINE__);
    return FED_NO_POSITION;
  }
  const ddf_vp& vp = fed_ddf->vp[v];
  if (!pin) {
    // fed_shown_as_pin has already accepted FED_RDF_PERIPHERY, so only an RDFPIN bit can raise
    // this fault. The cell is still returned as a macrocell.
    if (fed_is_periphery(cell)) fed_model_fault("fedopen", __LINE__);
    fed_set_out(row, vp.cell_row);
    fed_set_out(col, vp.cell_col);
    fed_set_out(index, vp.cell_index);
    return FED_MACROCELL;
  }
  fed_set_out(row, vp.row);
  fed_set_out(col, vp.col);
  fed_set_out(index, vp.periph_index);
  // The -1 entries of the pin table tell the kinds apart: row and column both -1 is a dedicated
  // input, row alone -1 a column pin, column alone -1 a row pin.
  if (vp.row == -1 && vp.col == -1) return FED_INPUT;
  if (vp.row == -1) return FED_COL_PIN;
  if (vp.col == -1) return FED_ROW_PIN;
  fed_model_fault("fedopen", __LINE__);  // a pin with both a row and a column
  return FED_NO_POSITION;
}

fed_cell* fed_cell_from_cell(const fit_cell* cell) {
  int row = 0, col = 0, index = 0;
  if (fed_class_row_col_ind_from_cell(cell, &row, &col, &index) == FED_NO_POSITION) return nullptr;
  return fed_get_fed_cell(row, col, index);
}

void fed_init_chip_data(int full) {
  fed_num_unrouted_cells = 0;
  if (full) {
    fed_free_chip_data_memory();
    // The counts come before the labels, whose number follows from the rows and columns read here.
    fed_read_device_counts();
    fed_alloc_chip_data_memory();
    fed_set_layout();
    fed_make_labels();
  } else {
    fed_zero_all_chip_data();
  }
  for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
    fit_cell* cell = *p;
    // The first pass enters the cells the engine has placed, so that the second pass looks for
    // free positions in a model that already holds them.
    if (cell->pin == 0) continue;
    cell->fed_pin = cell->pin;
    cell->fed_unplaced_pin = 0;
    fed_cell* position = fed_cell_from_cell(cell);
    if (position != nullptr) position->cell[0] = cell;
  }
  fed_num_unplaced_cells = 0;
  for (fit_cell** p = fed_single_cell_list; p != nullptr && *p != nullptr; ++p) {
    if ((*p)->pin == 0) fed_take_unplaced_cell(*p, full);
  }
  fed_set_types_and_counts();
  fed_mark_feeders_of_unplaced();
}

// The list is kept by pointer and ends at a null entry, so it must outlive the model; a null list
// gives an empty chip. The globals are set first because fed_init_chip_data reads them.
void fed_open_model(int allow_edit, int fit_result, const fit_bme_chip_rec* chip, fit_cell** cell_list,
                    const ddf* device) {
  fit_return_status = fit_result;
  fed_needs_reroute = 0;
  fed_allow_edit = allow_edit;
  fed_lattix_chip = chip;
  fed_single_cell_list = cell_list;
  fed_ddf = device;
  fed_btn_mode = FED_MODE_NONE;
  fed_selected = 0;
  fed_unplaced_visible = 0;
  fed_fault_line = 0;
  fed_fault_file = nullptr;
  fed_init_chip_data(1);
}

int fed_close_result() {
  fed_free_chip_data_memory();
  // Any unplaced or unrouted cell, or a pending reroute, replaces the fit result given at opening
  // with 2; otherwise that result is returned as it stands.
  if (fed_num_unplaced_cells != 0 || fed_num_unrouted_cells != 0 || fed_needs_reroute) fit_return_status = 2;
  return fit_return_status;
}
