// What the router's result shows in the viewer: the used lines of every row
// group, column and LAB, the display type of every placed macrocell, and the
// route marks of the selected cell's connections, all read from the router's
// tables of the device.

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_msg_ids.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"
#include "mux/mux.h"

// Reads the router's tables to count used lines, choose display types and set route marks in
// fed_data. The route functions start at the element that holds the source signal, follow the
// lines whose source is that same signal, and mark a line once it is found to end at a pin, a LAB
// input or a peripheral signal. The multiplexer functions compare elements by address instead and
// ignore signals. Marks add up over calls until fed_clear_routing_flags resets them.
// Inconsistencies are stored by fed_model_fault and raised later by fed_report_model_fault.
const maf_device_data* fed_device_data = nullptr;
int fed_fault_line = 0;
const char* fed_fault_file = nullptr;

// The first fault is kept and later ones are dropped until it has been reported. A nonzero line
// number doubles as the sign that a fault is stored.
void fed_model_fault(const char* file, int line) {
  if (fed_fault_line != 0) return;
  fed_fault_file = file;
  fed_fault_line = line;
}

bool fed_report_model_fault() {
  if (fed_fault_line == 0) return false;
  // Both values are copied and the record is emptied before the report, so the record is free
  // again even if fit_internal does not return here.
  const int line = fed_fault_line;
  const char* file = fed_fault_file;
  fed_fault_line = 0;
  fed_fault_file = nullptr;
  // An internal error of the compile (which it ends), not one that ends the program.
  fit_internal(FIT_I_TEXT, line, file, "the Fit Viewer's chip model is inconsistent");
  return true;
}

// Valid virtual pins run from 1 to hdr.VPNum; for others the result is false and the outputs keep
// their old values. A macrocell gives its LAB and its index there. A pin gives its own index with
// a row or column just outside the grid.
bool fed_params_from_vpin(int vpin, int* row, int* col, int* index) {
  if (fed_ddf == nullptr || vpin <= 0 || vpin > fed_ddf->hdr.VPNum) return false;
  const ddf_vp& vp = fed_ddf->vp[vpin];
  if (vp.mask & RDFMC) {
    *row = vp.cell_row;
    *col = vp.cell_col;
    *index = vp.cell_index;
    return true;
  }
  *row = vp.row;
  *col = vp.col;
  *index = vp.periph_index;
  // A pin with a column but no row takes its end from the column-line function, other pins from
  // the row-line one. The raw row and column must still be in place here, since the conversion
  // below replaces the negative one.
  const int end = *col >= 0 && *row < 0 ? fed_gv_t_b_end_from_io_ind(vp.periph_index)
                                         : fed_gh_l_r_end_from_io_ind(vp.periph_index);
  fed_convert_io_to_fed_row_col(row, col, end);
  return true;
}

namespace {

#define FED_FAULT() fed_model_fault("fedroute", __LINE__)

// Null stands for both a missing device and a row outside the grid. The index is not checked, so
// callers must keep it below the line count of a row.
const mux_old_row_line* fed_row_line(int row, int index) {
  if (fed_device_data == nullptr || row < 0 || row >= fed_num_rows) return nullptr;
  return fed_device_data->row_lines[row][index];
}

const mux_old_gv* fed_col_line(int col, int index) {
  if (fed_device_data == nullptr || col < 0 || col >= fed_num_cols) return nullptr;
  return fed_device_data->gvs[col][index];
}

// Elements lie row by row: with 10 columns, row 2 and column 3 give entry 23. Row and column are
// not checked here, unlike in the two lookups above.
const mux_old_mcell* fed_mcell_element(int row, int col, int index) {
  if (fed_device_data == nullptr) return nullptr;
  return fed_device_data->mcells[row * fed_num_cols + col][index];
}

// Group 2 accepts the lines of both ends; 0 and 1 pick one of them.
bool fed_in_group(int line, int group) { return group == 2 || fed_gh_a_b_end_from_gh_ind(line) == group; }

fed_cell* fed_position_of_vpin(int vpin) {
  int row = 0, col = 0, index = 0;
  return fed_params_from_vpin(vpin, &row, &col, &index) ? fed_get_fed_cell(row, col, index) : nullptr;
}

// The placed pin takes precedence, and 0 means that the cell has neither.
int fed_vpin_of(const fit_cell* cell) { return cell->fed_pin != 0 ? cell->fed_pin : cell->fed_unplaced_pin; }

// A null position is skipped, so callers can pass the result of a lookup straight in.
void fed_mark(fed_cell* c, std::int32_t fed_cell::*flag) {
  if (c != nullptr) c->*flag = 1;
}

// The position of a pin element in the viewer.
fed_cell* fed_io_position(const mux_old_io* io, int* row, int* col) {
  *row = io->row;
  *col = io->column;
  const int end = io->row < 0 && io->column >= 0 ? fed_gv_t_b_end_from_io_ind(io->index)
                                                  : fed_gh_l_r_end_from_io_ind(io->index);
  fed_convert_io_to_fed_row_col(row, col, end);
  return fed_get_fed_cell(*row, *col, io->index);
}

// One connection's destination: its virtual pin and the viewer's macrocell there.
struct fed_dest {
  int vpin;
  int row, col, index;  // LAB and macrocell of the destination's vpin; row -1 when not a macrocell
};

// A destination that is a pin, or a number out of range, keeps -1 in row, col and index. It then
// names no LAB for fed_check_and_set_gh_route to compare with.
fed_dest fed_dest_of(int vpin) {
  fed_dest d{vpin, -1, -1, -1};
  if (fed_ddf == nullptr || vpin <= 0 || vpin > fed_ddf->hdr.VPNum) return d;
  const ddf_vp& vp = fed_ddf->vp[vpin];
  if (vp.mask & RDFMC) {
    d.row = vp.cell_row;
    d.col = vp.cell_col;
    d.index = vp.cell_index;
  }
  return d;
}

// Follows one row line to its ends: pins, LAB inputs in all columns and, on request, peripheral
// signals. All ends that the signal reaches are marked, not just the wanted one; dest merely
// decides which macrocell gets is_dest. The result tells whether the line ends anywhere, and
// callers mark the lines leading here only when it does.
bool fed_check_and_set_gh_route(const mux_old_row_line* line, const mux_old_cell* signal, int source_col,
                                const fed_dest& dest, bool peripheral) {
  const int g = fed_gh_a_b_end_from_gh_ind(line->index);
  bool found = false;
  for (const mux_old_io* io : line->hio) {
    // The table lists the pins the line can feed; the pin's own source shows whether it really
    // takes this signal.
    if (io == nullptr || io->source != signal) continue;
    int row = 0, col = 0;
    fed_io_position(io, &row, &col);
    fed_set_gh_route_out_for_io(row, line->row, col, io->index, g, source_col);
    found = true;
  }
  for (int c = 0; c < fed_num_cols; ++c) {
    for (const mux_old_pia* pia : line->pia[c]) {
      if (pia == nullptr || pia->source != signal) continue;
      fed_set_gh_route(pia->row, pia->column, source_col, g);
      fed_data.rows[static_cast<std::size_t>(pia->row)].labs[static_cast<std::size_t>(pia->column)].gh_input[g] = 1;
      // The line reaches a LAB, not a macrocell, so the destination's index comes from dest once
      // the LAB matches.
      if (dest.row == pia->row && dest.col == pia->column) {
        fed_mark(fed_get_fed_cell(dest.row, dest.col, dest.index), &fed_cell::is_dest);
      }
      found = true;
    }
  }
  if (!peripheral) return found;
  for (const mux_periph_signal* p : line->periph) {
    if (p == nullptr || p->source != signal) continue;
    // The row is about to index fed_data.rows, so a line outside the grid is recorded as a fault
    // and skipped.
    if (line->row < 0 || line->row >= fed_num_rows) {
      FED_FAULT();
      continue;
    }
    fed_data.rows[static_cast<std::size_t>(line->row)].gh_periph[g] = 1;
    // A peripheral signal is shown over the full width of the row: with 10 columns the range runs
    // from -1 to 10, whatever the source column is.
    fed_set_gh_route(line->row, -1, fed_num_cols, g);
    found = true;
  }
  return found;
}

// Follows one column line to its pins and to the row lines it feeds. Since the row lines are
// followed by fed_check_and_set_gh_route, this covers the two-step path from column line to row
// line to LAB.
bool fed_check_and_set_gv_route(const mux_old_gv* line, const mux_old_cell* signal, int source_row, int source_col,
                                const fed_dest& dest, bool peripheral) {
  bool found = false;
  for (const mux_old_io* io : line->vio) {
    if (io == nullptr || io->source != signal) continue;
    int row = 0, col = 0;
    fed_io_position(io, &row, &col);
    fed_set_gv_route_out_for_io(row, line->column, io->index, source_row);
    found = true;
  }
  for (int r = 0; r < fed_num_rows; ++r) {
    for (const mux_old_row_line* gh : line->row_lines[r]) {
      if (gh == nullptr || gh->source != signal) continue;
      // The row line is tried first, so a branch that ends nowhere adds neither its row to the
      // column's range nor its crossing to the row's range.
      if (!fed_check_and_set_gh_route(gh, signal, source_col, dest, peripheral)) continue;
      fed_set_gv_route(line->column, r, source_row);
      fed_set_gh_route(r, line->column, source_col, fed_gh_a_b_end_from_gh_ind(gh->index));
      found = true;
    }
  }
  return found;
}

// Tries the macrocell's lines that carry the signal. The |= form matters: it goes on calling after
// the first success, so that parallel branches are marked too, where a short-circuit test would
// stop at one.
bool fed_route_from_mcell(const mux_old_mcell* m, const mux_old_cell* signal, const fed_dest& dest, bool peripheral) {
  bool found = false;
  for (const mux_old_row_line* gh : m->row_lines) {
    if (gh != nullptr && gh->source == signal) found |= fed_check_and_set_gh_route(gh, signal, m->column, dest, peripheral);
  }
  for (const mux_old_gv* gv : m->gv) {
    if (gv != nullptr && gv->source == signal)
      found |= fed_check_and_set_gv_route(gv, signal, m->row, m->column, dest, peripheral);
  }
  if (found) fed_mark(fed_get_fed_cell(m->row, m->column, m->index), &fed_cell::on_route);
  return found;
}

bool fed_route_from_io(const mux_old_io* io, const mux_old_cell* signal, const fed_dest& dest, bool peripheral) {
  int row = 0, col = 0;
  fed_cell* position = fed_io_position(io, &row, &col);
  bool found = false;
  for (const mux_old_row_line* gh : io->gh) {
    if (gh != nullptr && gh->source == signal) found |= fed_check_and_set_gh_route(gh, signal, col, dest, peripheral);
  }
  // The bound is the smaller of the table's size and the device's row count, since the table has a
  // fixed number of rows.
  for (int r = 0; r < MUX_OLD_MAX_ROWS && r < fed_num_rows; ++r) {
    for (const mux_old_row_line* gh : io->dedicated_gh[r]) {
      if (gh == nullptr || gh->source != signal) continue;
      if (!fed_check_and_set_gh_route(gh, signal, col, dest, peripheral)) continue;
      // The input bus is shown from row 0 down to the farthest row reached. If dedicated lines in
      // rows 1 and 3 carry the signal, the maximum ends at 3, unless it was already larger.
      fed_data.input_bus_used = 1;
      fed_data.input_bus_min_row = 0;
      if (gh->row > fed_data.input_bus_max_row) fed_data.input_bus_max_row = gh->row;
      found = true;
    }
  }
  for (const mux_old_gv* gv : io->gv) {
    if (gv != nullptr && gv->source == signal) found |= fed_check_and_set_gv_route(gv, signal, row, col, dest, peripheral);
  }
  if (found) fed_mark(position, &fed_cell::on_route);
  return found;
}

// Marks the pin where the macrocell's lines can feed it; whether any can.
bool fed_lines_reach_pin(const mux_old_mcell* m, const mux_old_io* pin) {
  bool found = false;
  for (const mux_old_row_line* gh : m->row_lines) {
    if (gh == nullptr) continue;
    for (const mux_old_io* io : gh->hio) {
      // The pin is matched by address alone. The source of the line is not consulted, so a line
      // that carries another signal, or none, still counts as a possible connection.
      if (io != pin) continue;
      int row = 0, col = 0;
      fed_io_position(io, &row, &col);
      fed_set_gh_route_out_for_io(row, gh->row, col, io->index, fed_gh_a_b_end_from_gh_ind(gh->index), m->column);
      found = true;
    }
  }
  for (const mux_old_gv* gv : m->gv) {
    if (gv == nullptr) continue;
    for (const mux_old_io* io : gv->vio) {
      if (io != pin) continue;
      int row = 0, col = 0;
      fed_io_position(io, &row, &col);
      fed_set_gv_route_out_for_io(row, gv->column, io->index, m->row);
      found = true;
    }
  }
  return found;
}

// Null elements are accepted because the walkers below hand over table entries as they are. The
// pin and the lines are marked by fed_lines_reach_pin, which leaves the macrocell to be marked
// here.
void fed_check_and_mark_mux_route(const mux_old_mcell* m, const mux_old_io* pin) {
  if (m == nullptr || pin == nullptr) return;
  if (fed_lines_reach_pin(m, pin)) fed_mark(fed_get_fed_cell(m->row, m->column, m->index), &fed_cell::on_route);
}

// Marks the lines that the macrocell and the pin both drive.
void fed_check_and_mark_gh_gv_share(const mux_old_mcell* m, const mux_old_io* pin) {
  if (m == nullptr || pin == nullptr) return;
  bool found = false;
  int row = 0, col = 0;
  fed_io_position(pin, &row, &col);
  for (const mux_old_row_line* gh : m->row_lines) {
    if (gh == nullptr) continue;
    // A shared line is the same line object in both tables. Just the pin's gh and gv lines are
    // compared; its dedicated_gh lines take no part.
    for (const mux_old_row_line* other : pin->gh) {
      if (other != gh) continue;
      fed_set_gh_route_out_for_io(row, gh->row, col, pin->index, fed_gh_a_b_end_from_gh_ind(gh->index), m->column);
      found = true;
    }
  }
  for (const mux_old_gv* gv : m->gv) {
    if (gv == nullptr) continue;
    for (const mux_old_gv* other : pin->gv) {
      if (other != gv) continue;
      fed_set_gv_route_out_for_io(row, gv->column, pin->index, m->row);
      found = true;
    }
  }
  if (found) fed_mark(fed_get_fed_cell(m->row, m->column, m->index), &fed_cell::on_route);
}

// Calls f with the table entries as they stand, null ones included. The device must be set, which
// fed_do_mux_connections checks first.
template <typename F>
void fed_each_pin_element(F f) {
  for (int r = 0; r < fed_num_rows; ++r)
    for (int i = 0; i < fed_num_io_per_gh; ++i) f(fed_device_data->hios[r][i]);
  for (int c = 0; c < fed_num_cols; ++c)
    for (int i = 0; i < fed_num_io_per_gv; ++i) f(fed_device_data->vios[c][i]);
}

template <typename F>
void fed_each_mcell_element(F f) {
  for (int r = 0; r < fed_num_rows; ++r)
    for (int c = 0; c < fed_num_cols; ++c)
      for (int i = 0; i < fed_num_mc_per_lab; ++i) f(fed_mcell_element(r, c, i));
}

}  // namespace

// The cast is unchecked: router_cell must be null or point to a mux_old_cell.
const mux_old_cell* fed_signal_of(const fit_cell* cell) {
  return cell == nullptr ? nullptr : static_cast<const mux_old_cell*>(cell->router_cell);
}

// A line counts as used when it has a source. Without a device the lookup answers null and the
// count is 0.
int fed_bme_gh_row_count(int row, int group) {
  int n = 0;
  for (int i = 0; i < fed_gh_max_width; ++i) {
    const mux_old_row_line* line = fed_row_line(row, i);
    if (fed_in_group(i, group) && line != nullptr && line->source != nullptr) ++n;
  }
  return n;
}

int fed_bme_gv_col_count(int col) {
  int n = 0;
  for (int i = 0; i < fed_gv_max_width; ++i) {
    const mux_old_gv* line = fed_col_line(col, i);
    if (line != nullptr && line->source != nullptr) ++n;
  }
  return n;
}

// Counts connections rather than lines: a line that feeds this LAB through two entries adds 2. The
// entry must carry the line's own source, as otherwise the LAB input is used by another line.
int fed_bme_lab_inputs(int row, int col, int group) {
  int n = 0;
  for (int i = 0; i < fed_gh_max_width; ++i) {
    const mux_old_row_line* line = fed_row_line(row, i);
    if (!fed_in_group(i, group) || line == nullptr || line->source == nullptr) continue;
    for (const mux_old_pia* pia : line->pia[col]) {
      if (pia != nullptr && pia->source == line->source) ++n;
    }
  }
  return n;
}

int fed_get_cell_type_of_mcell(const fit_cell* cell) {
  const mux_old_cell* r = fed_signal_of(cell);
  // A cell that the router put on a pin has no macrocell type, so asking for one is a fault. A
  // cell without any element is merely unrouted.
  if (r == nullptr || r->mcell == nullptr) {
    if (r != nullptr && r->io != nullptr) FED_FAULT();
    return FED_TYPE_UNROUTED;
  }
  bool full = false, half = false, column = false;
  for (const mux_old_row_line* gh : r->mcell->row_lines) {
    if (full && half) break;
    if (gh == nullptr || gh->source != r) continue;
    (gh->section == -1 ? full : half) = true;
  }
  for (const mux_old_gv* gv : r->mcell->gv) column |= gv != nullptr && gv->source == r;
  // Types 5 to 8 are those of 1 to 4 with a column line added, though in another order. A cell
  // driving a full row line, section -1, gives 4; if it also drives a column line it gives 8.
  if (column) return full && half ? 6 : half ? 7 : full ? 8 : 5;
  return full && half ? 2 : half ? 3 : full ? 4 : 1;
}

// The order of the tests matters: input and output are settled first and need a cell without a
// dual, and the rest must qualify as bidirectional or periphery. A cell that fits none is recorded
// as a fault and gives 0.
int fed_basic_io_type_from_cell(const fit_cell* cell) {
  if (cell == nullptr) return FED_TYPE_EMPTY_PIN;
  const std::uint32_t bits = cell->rdfbits;
  if ((bits & RDFINP) && cell->dual == nullptr) return FED_TYPE_INPUT;
  if ((bits & RDFOUT) && !(bits & RDFIO) && cell->dual == nullptr) return FED_TYPE_OUTPUT;
  if (((bits & RDFOUT) && fed_is_bidir_record(cell)) || (bits & FED_RDF_PERIPHERY)) return FED_TYPE_BIDIR;
  FED_FAULT();
  return 0;
}

int fed_io_type_from_cell(const fit_cell* cell) {
  if (cell == nullptr) return FED_TYPE_EMPTY_PIN;
  const mux_old_cell* r = fed_signal_of(cell);
  if (r == nullptr || (r->mcell == nullptr && r->io == nullptr)) return FED_TYPE_UNROUTED;
  return fed_basic_io_type_from_cell(cell);
}

// Moves a pin's missing coordinate to the border outside the grid. With 6 rows, a row of -1
// becomes 6 when end is 1 and stays -1 otherwise. Positions inside the grid, and those with both
// values negative, are left alone.
void fed_convert_io_to_fed_row_col(int* row, int* col, int end) {
  if (*row < 0 && *col < 0) return;
  if (*row < 0) {
    *row = end == 1 ? fed_num_rows : -1;
  } else if (*col < 0) {
    *col = end == 1 ? fed_num_cols : -1;
  }
}

void fed_set_gh_route(int row, int col, int source_col, int group) {
  if (row < 0 || row >= fed_num_rows) return;
  fed_data.rows[static_cast<std::size_t>(row)].gh_used[group] = 1;
  fed_set_min_max_col(row, group, col);
  fed_set_min_max_col(row, group, source_col);
}

// A negative column has no entry in fed_data.cols, so gv_used is skipped for it, yet its row range
// is still recorded.
void fed_set_gv_route(int col, int row, int source_row) {
  if (col >= fed_num_cols) return;
  if (col >= 0) fed_data.cols[static_cast<std::size_t>(col)].gv_used = 1;
  fed_set_min_max_row(col, row);
  fed_set_min_max_row(col, source_row);
}

void fed_set_gh_route_out_for_io(int pin_row, int line_row, int pin_col, int pin, int group, int source_col) {
  fed_mark(fed_get_fed_cell(pin_row, pin_col, pin), &fed_cell::on_route);
  fed_set_gh_route(line_row, pin_col, source_col, group);
}

void fed_set_gv_route_out_for_io(int pin_row, int col, int pin, int source_row) {
  fed_mark(fed_get_fed_cell(pin_row, col, pin), &fed_cell::on_route);
  fed_set_gv_route(col, pin_row, source_row);
}

// Marks the route from source, which must not be null, to dest; a null dest asks for the
// peripheral signals instead. The cases are tried in order: unplaced source, both cells in one
// LAB, source on a macrocell, source on a pin.
bool fed_set_route_out(const fit_cell* source, const fit_cell* dest) {
  const mux_old_cell* s = fed_signal_of(source);
  fed_dest d{0, -1, -1, -1};
  const mux_old_cell* dr = nullptr;
  if (dest != nullptr) {
    if (fed_vpin_of(dest) == 0) {
      FED_FAULT();
      return false;
    }
    d = fed_dest_of(fed_vpin_of(dest));
    dr = fed_signal_of(dest);
  }
  const bool peripheral = dest == nullptr;
  fed_cell* source_position = fed_position_of_vpin(fed_vpin_of(source));
  if (source->fed_unplaced_pin != 0) {
    fed_mark(source_position, &fed_cell::is_illegal);
    return false;
  }
  // Cells in the same LAB are connected inside it, so no row or column line is searched and both
  // ends are marked local.
  if (s != nullptr && s->mcell != nullptr && dr != nullptr && dr->mcell != nullptr &&
      s->mcell->row == dr->mcell->row && s->mcell->column == dr->mcell->column) {
    fed_mark(source_position, &fed_cell::on_route);
    fed_mark(source_position, &fed_cell::is_local);
    fed_cell* dp = fed_position_of_vpin(fed_vpin_of(dest));
    fed_mark(dp, &fed_cell::is_dest);
    fed_mark(dp, &fed_cell::is_local);
    return true;
  }
  if (s != nullptr && s->mcell != nullptr) return fed_route_from_mcell(s->mcell, s, d, peripheral);
  if (s != nullptr && s->io != nullptr) return fed_route_from_io(s->io, s, d, peripheral);
  // The router gave the source no element. This is marked as illegal for a real destination, while
  // a request for peripheral signals leaves no mark.
  if (dest != nullptr) fed_mark(source_position, &fed_cell::is_illegal);
  return false;
}

// The two modes swap roles with the selected side. Destinations of a macrocell and sources of a
// pin both ask whether the macrocell's lines reach the pin; the other two combinations look for
// lines that both can drive.
void fed_do_mux_connections(int mode, int row, int col, int index) {
  if (fed_device_data == nullptr) return;
  const int cls = fed_class_from_row_col(row, col);
  if (cls == FED_MACROCELL) {
    const mux_old_mcell* m = fed_mcell_element(row, col, index);
    if (mode == FED_MODE_DESTS) fed_each_pin_element([m](const mux_old_io* p) { fed_check_and_mark_mux_route(m, p); });
    if (mode == FED_MODE_SOURCES)
      fed_each_pin_element([m](const mux_old_io* p) { fed_check_and_mark_gh_gv_share(m, p); });
    return;
  }
  if (cls != FED_ROW_PIN && cls != FED_COL_PIN) return;
  const mux_old_io* p = cls == FED_ROW_PIN ? fed_device_data->hios[row][index] : fed_device_data->vios[col][index];
  if (mode == FED_MODE_SOURCES)
    fed_each_mcell_element([p](const mux_old_mcell* m) { fed_check_and_mark_mux_route(m, p); });
  if (mode == FED_MODE_DESTS)
    fed_each_mcell_element([p](const mux_old_mcell* m) { fed_check_and_mark_gh_gv_share(m, p); });
}

// The result tells whether a route, destination, LAB input or line mark was set before. The ranges
// are cleared along with the flags, because later routes widen them.
bool fed_clear_routing_flags() {
  bool any = false;
  const auto clear = [&any](std::vector<fed_cell>& cells) {
    for (fed_cell& c : cells) {
      any |= c.on_route || c.is_dest;
      c.on_route = c.is_dest = c.is_local = c.is_illegal = 0;
    }
  };
  for (fed_row_data& r : fed_data.rows) {
    for (fed_lab_data& l : r.labs) {
      clear(l.mcells);
      any |= l.gh_input[0] || l.gh_input[1];
      l.gh_input[0] = l.gh_input[1] = 0;
    }
    clear(r.io);
    any |= r.gh_periph[0] || r.gh_periph[1] || r.gh_used[0] || r.gh_used[1];
    r.gh_periph[0] = r.gh_periph[1] = r.gh_used[0] = r.gh_used[1] = 0;
  }
  for (fed_col_data& c : fed_data.cols) {
    clear(c.io);
    any |= c.gv_used != 0;
    c.gv_used = 0;
  }
  clear(fed_data.inputs);
  fed_data.input_bus_used = 0;
  fed_clear_route_ranges();
  return any;
}
