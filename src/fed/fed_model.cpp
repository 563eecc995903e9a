// The viewer's chip model: one position record per macrocell, row pin,
// column pin and dedicated input of the device, in nested arrays sized from
// the device counts, with the route-mark ranges of every row, column and the
// dedicated-input bus; and the lookups between positions, virtual pins and
// free positions.

#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "genlib/ge_ddf.h"

// Keeps the positions of the device in one global tree of vectors, where a position has two cell
// slots, one per view. fed_alloc_chip_data_memory must size that tree from the global device
// counts before a position is looked up. Virtual pin numbers sit apart in a flat table, which is
// rebuilt on the first lookup after the device pointer or a count has changed. Route ranges are
// emptied by fed_clear_route_ranges and then widened one mark at a time.
fed_chip_data fed_data;
const ddf* fed_ddf = nullptr;

namespace {

// The virtual pin of every position, in the order the scan of the device
// record finds them (the first match wins), so that drawing and hit testing
// do not scan the device record for every pin.
struct fed_vpin_index {
  const ddf* device = nullptr;
  int rows = 0, cols = 0, mcs = 0, io_gh = 0, io_gv = 0, inputs = 0;
  std::vector<int> vpins;  // macrocells, then row pins, column pins and dedicated inputs
  // Compares the saved device pointer and counts with the globals. New contents behind the same
  // pointer go unnoticed here, so fed_alloc_chip_data_memory throws the index away itself.
  bool current() const {
    return device == fed_ddf && rows == fed_num_rows && cols == fed_num_cols && mcs == fed_num_mc_per_lab &&
           io_gh == fed_num_io_per_gh && io_gv == fed_num_io_per_gv && inputs == fed_num_inputs;
  }
  // The slot of a position, or -1 outside the device's counts.
  int slot(int cls, int row, int col, int index) const {
    // The four classes follow each other in one flat table. With 2 rows, 3 columns, 4 macrocells,
    // 5 row pins and 6 column pins they start at 0, 24, 34 and 52, and row pin 2 of row 1 gets
    // slot 24 + 1 * 5 + 2 = 31.
    const int mc_count = rows * cols * mcs, gh_count = rows * io_gh, gv_count = cols * io_gv;
    switch (cls) {
      case FED_MACROCELL:
        if (row < 0 || row >= rows || col < 0 || col >= cols || index < 0 || index >= mcs) return -1;
        return (row * cols + col) * mcs + index;
      // The column plays no part for a row pin, so a caller may pass -1 or the column count,
      // whichever end the pin is on. Column pins ignore the row in the same way.
      case FED_ROW_PIN:
        if (row < 0 || row >= rows || index < 0 || index >= io_gh) return -1;
        return mc_count + row * io_gh + index;
      case FED_COL_PIN:
        if (col < 0 || col >= cols || index < 0 || index >= io_gv) return -1;
        return mc_count + gh_count + col * io_gv + index;
      case FED_INPUT:
        if (index < 0 || index >= inputs) return -1;
        return mc_count + gh_count + gv_count + index;
      default:
        return -1;
    }
  }
};
fed_vpin_index fed_vpins;

void fed_zero_cells(std::vector<fed_cell>& cells) {
  for (fed_cell& c : cells) c = fed_cell{};
}

// All three bits must be set, while fed_input_pin_mask wants RDFOUT clear, so no mask passes both
// tests.
bool fed_io_pin_mask(std::uint32_t mask) {
  const std::uint32_t io = RDFPIN | RDFOUT | RDFINP;
  return (mask & io) == io;
}

bool fed_input_pin_mask(std::uint32_t mask) {
  return (mask & (RDFPIN | RDFINP)) == (RDFPIN | RDFINP) && (mask & RDFOUT) == 0;
}

// Compares only the coordinates that identify the class; the ones it ignores may hold anything,
// which lets fed_build_vpin_index pass -1 for them.
bool fed_vp_matches(const ddf_vp& vp, int cls, int row, int col, int index) {
  switch (cls) {
    case FED_MACROCELL:
      return (vp.mask & RDFMC) != 0 && vp.cell_row == row && vp.cell_col == col && vp.cell_index == index;
    case FED_ROW_PIN: return fed_io_pin_mask(vp.mask) && vp.row == row && vp.periph_index == index;
    case FED_COL_PIN: return fed_io_pin_mask(vp.mask) && vp.col == col && vp.periph_index == index;
    case FED_INPUT: return fed_input_pin_mask(vp.mask) && vp.periph_index == index;
    default: return false;
  }
}

// Both view slots must be empty: a cell in the second view still occupies its position.
bool fed_position_free(const fed_cell& c) { return c.cell[0] == nullptr && c.cell[1] == nullptr; }

// The search range of one axis: only `at` when it is inside, else all.
void fed_search_span(int at, int count, int* from, int* to) {
  // The result is half open: at 2 of 8 gives 2 to 3, while -1 or 8 gives 0 to 8.
  if (at >= 0 && at < count) {
    *from = at;
    *to = at + 1;
  } else {
    *from = 0;
    *to = count;
  }
}

// Relies on the inverted empty range of fed_clear_route_ranges. With 8 columns it starts as 8 and
// -1; a mark at 3 makes it 3 to 3, and one at 5 then makes it 3 to 5. Both tests must run, since
// the first mark moves both ends.
void fed_widen(std::int32_t* min, std::int32_t* max, int value) {
  if (value < *min) *min = value;
  if (value > *max) *max = value;
}

}  // namespace

// Replaces the whole tree, so cell pointers handed out earlier are invalid afterwards. The global
// counts must already describe the new device and must not be negative, as they are cast to
// unsigned sizes.
void fed_alloc_chip_data_memory() {
  fed_data = fed_chip_data{};
  fed_vpins = fed_vpin_index{};  // the device may have changed in place
  fed_data.rows.resize(static_cast<std::size_t>(fed_num_rows));
  for (fed_row_data& r : fed_data.rows) {
    r.labs.resize(static_cast<std::size_t>(fed_num_cols));
    for (fed_lab_data& l : r.labs) l.mcells.resize(static_cast<std::size_t>(fed_num_mc_per_lab));
    r.io.resize(static_cast<std::size_t>(fed_num_io_per_gh));
  }
  fed_data.cols.resize(static_cast<std::size_t>(fed_num_cols));
  for (fed_col_data& c : fed_data.cols) c.io.resize(static_cast<std::size_t>(fed_num_io_per_gv));
  fed_data.inputs.resize(static_cast<std::size_t>(fed_num_inputs));
  fed_zero_all_chip_data();
}

// Clears values but keeps the vector sizes, so addresses of positions stay valid. The cells
// pointed to are only forgotten, not deleted.
void fed_zero_all_chip_data() {
  for (fed_row_data& r : fed_data.rows) {
    for (fed_lab_data& l : r.labs) {
      fed_zero_cells(l.mcells);
      l.gh_input[0] = l.gh_input[1] = l.lab_inputs[0] = l.lab_inputs[1] = 0;
    }
    fed_zero_cells(r.io);
    // This leaves each range at 0 to 0, which still covers column 0. Call fed_clear_route_ranges
    // before collecting marks, or column 0 would be counted in every row.
    for (int g = 0; g < 2; ++g) r.gh_periph[g] = r.gh_used[g] = r.gh_min_col[g] = r.gh_max_col[g] = r.gh_count[g] = 0;
  }
  for (fed_col_data& c : fed_data.cols) {
    fed_zero_cells(c.io);
    c.gv_used = c.gv_min_row = c.gv_max_row = c.gv_count = 0;
  }
  fed_zero_cells(fed_data.inputs);
  fed_data.input_bus_used = fed_data.input_bus_min_row = fed_data.input_bus_max_row = 0;
}

void fed_free_chip_data_memory() { fed_data = fed_chip_data{}; }

// Makes each range empty by putting the minimum one past the last position and the maximum at -1.
// A reader can tell an unused line by its minimum being greater than its maximum.
void fed_clear_route_ranges() {
  for (fed_row_data& r : fed_data.rows) {
    for (int g = 0; g < 2; ++g) {
      r.gh_min_col[g] = fed_num_cols;
      r.gh_max_col[g] = -1;
    }
  }
  for (fed_col_data& c : fed_data.cols) {
    c.gv_min_row = fed_num_rows;
    c.gv_max_row = -1;
  }
  fed_data.input_bus_min_row = fed_num_rows;
  fed_data.input_bus_max_row = -1;
}

// Returns a pointer into the model, or null when the index is outside the vector of its class. The
// macrocell and row pin cases use the row, and the former the column, unchecked, so they depend on
// fed_class_from_row_col giving those classes only for coordinates inside the device.
fed_cell* fed_get_fed_cell(int row, int col, int index) {
  if (index < 0) return nullptr;
  const auto at = [index](std::vector<fed_cell>& v) -> fed_cell* {
    return static_cast<std::size_t>(index) < v.size() ? &v[static_cast<std::size_t>(index)] : nullptr;
  };
  switch (fed_class_from_row_col(row, col)) {
    case FED_MACROCELL:
      return at(fed_data.rows[static_cast<std::size_t>(row)].labs[static_cast<std::size_t>(col)].mcells);
    case FED_ROW_PIN:
      return at(fed_data.rows[static_cast<std::size_t>(row)].io);
    case FED_COL_PIN:
      return col >= 0 && col < fed_num_cols ? at(fed_data.cols[static_cast<std::size_t>(col)].io) : nullptr;
    default:
      return at(fed_data.inputs);
  }
}

// View 0 reads the first slot and any other value the second. Null means either an empty slot or
// no such position; use fed_get_fed_cell to tell them apart.
fit_cell* fed_get_cell(int view, int row, int col, int index) {
  const fed_cell* c = fed_get_fed_cell(row, col, index);
  return c == nullptr ? nullptr : c->cell[view == 0 ? 0 : 1];
}

namespace {

void fed_index_add(const ddf_vp& vp, int v, int cls, int row, int col, int index) {
  if (!fed_vp_matches(vp, cls, row, col, index)) return;
  const int at = fed_vpins.slot(cls, row, col, index);
  // Zero marks a slot not yet filled, so a later record cannot replace an earlier one.
  if (at >= 0 && fed_vpins.vpins[static_cast<std::size_t>(at)] == 0) fed_vpins.vpins[static_cast<std::size_t>(at)] = v;
}

void fed_build_vpin_index() {
  fed_vpins = fed_vpin_index{fed_ddf, fed_num_rows, fed_num_cols, fed_num_mc_per_lab, fed_num_io_per_gh,
                             fed_num_io_per_gv, fed_num_inputs, {}};
  fed_vpins.vpins.assign(static_cast<std::size_t>(fed_vpins.slot(FED_INPUT, -1, -1, fed_num_inputs - 1) + 1), 0);
  if (fed_ddf == nullptr || fed_ddf->vp == nullptr) return;
  // Records are numbered from 1 up to and including VPNum, which leaves 0 free to mean no pin.
  for (int v = 1; v <= fed_ddf->hdr.VPNum; ++v) {
    const ddf_vp& vp = fed_ddf->vp[v];
    // Each record is offered to all four classes with its own coordinates. The mask test and the
    // range check in slot drop the offers that do not apply, such as a row outside the device.
    fed_index_add(vp, v, FED_MACROCELL, vp.cell_row, vp.cell_col, vp.cell_index);
    fed_index_add(vp, v, FED_ROW_PIN, vp.row, -1, vp.periph_index);
    fed_index_add(vp, v, FED_COL_PIN, -1, vp.col, vp.periph_index);
    fed_index_add(vp, v, FED_INPUT, -1, -1, vp.periph_index);
  }
}

}  // namespace

// Returns 0 without a device, outside the counts, or where the device has no virtual pin. The
// index must be checked before slot is used, because slot works with the counts saved in it.
int fed_vpin_from_params(int row, int col, int index) {
  if (fed_ddf == nullptr || fed_ddf->vp == nullptr) return 0;
  if (!fed_vpins.current()) fed_build_vpin_index();
  const int at = fed_vpins.slot(fed_class_from_row_col(row, col), row, col, index);
  return at < 0 ? 0 : fed_vpins.vpins[static_cast<std::size_t>(at)];
}

// Row and column are hints on entry: inside the device they restrict the search to that line,
// outside they leave it open. Row 2 with column -1 tries the columns of row 2 from left to right.
// On failure the arguments keep their values.
fed_cell* fed_find_empty_mc(int* row, int* col, int* index) {
  int r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  fed_search_span(*row, fed_num_rows, &r0, &r1);
  fed_search_span(*col, fed_num_cols, &c0, &c1);
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c) {
      auto& cells = fed_data.rows[static_cast<std::size_t>(r)].labs[static_cast<std::size_t>(c)].mcells;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!fed_position_free(cells[i])) continue;
        *row = r;
        *col = c;
        *index = static_cast<int>(i);
        return &cells[i];
      }
    }
  }
  return nullptr;
}

fed_cell* fed_find_empty_input(int* index) {
  for (std::size_t i = 0; i < fed_data.inputs.size(); ++i) {
    // Only the first view's slot decides here, so an input whose cell sits just in the second view
    // is still returned.
    if (fed_data.inputs[i].cell[0] != nullptr) continue;
    *index = static_cast<int>(i);
    return &fed_data.inputs[i];
  }
  return nullptr;
}

// Tries all row pins before the column pins. The coordinates returned name the edge of the device,
// with -1 or the count on one axis, and can be passed straight to fed_vpin_from_params.
fed_cell* fed_find_empty_io_pin(int* row, int* col, int* index) {
  for (int r = 0; r < fed_num_rows; ++r) {
    for (int i = 0; i < fed_num_io_per_gh; ++i) {
      fed_cell& c = fed_data.rows[static_cast<std::size_t>(r)].io[static_cast<std::size_t>(i)];
      const int end_col = fed_gh_l_r_end_from_io_ind(i) == 1 ? fed_num_cols : -1;
      // A position in the arrays need not exist as a pin on this device; those without a virtual
      // pin are passed over.
      if (c.cell[0] != nullptr || fed_vpin_from_params(r, end_col, i) == 0) continue;
      *row = r;
      *col = end_col;
      *index = i;
      return &c;
    }
  }
  for (int k = 0; k < fed_num_cols; ++k) {
    for (int i = 0; i < fed_num_io_per_gv; ++i) {
      fed_cell& c = fed_data.cols[static_cast<std::size_t>(k)].io[static_cast<std::size_t>(i)];
      const int end_row = fed_gv_t_b_end_from_io_ind(i) == 1 ? fed_num_rows : -1;
      if (c.cell[0] != nullptr || fed_vpin_from_params(end_row, k, i) == 0) continue;
      *row = end_row;
      *col = k;
      *index = i;
      return &c;
    }
  }
  return nullptr;
}

// The row and the group, 0 or 1, index the arrays unchecked, so they must be valid.
void fed_set_min_max_col(int row, int group, int col) {
  fed_row_data& r = fed_data.rows[static_cast<std::size_t>(row)];
  fed_widen(&r.gh_min_col[group], &r.gh_max_col[group], col);
}

void fed_set_min_max_row(int col, int row) {
  // A negative column stands for the dedicated-input bus, which has a single row range for the
  // whole device.
  if (col < 0) {
    fed_widen(&fed_data.input_bus_min_row, &fed_data.input_bus_max_row, row);
    return;
  }
  fed_col_data& c = fed_data.cols[static_cast<std::size_t>(col)];
  fed_widen(&c.gv_min_row, &c.gv_max_row, row);
}
