// The routing statistics file "stats.dmp": per LAB, row and column, how the
// routing resources are used (row-line drivers by origin, macrocells by the
// lines they drive, LAB inputs, I/Os by kind), with the cells that stayed
// unrouted counted as if routed so that the tables show the whole demand.
// A debugging aid: a table whose parts do not add up to its whole is told
// in a debug line, and the run goes on.

#include <cstdarg>

#include "genlib/ge_path.h"
#include "olm/olm_internal.h"

namespace {

// The attribute lets the compiler check the arguments against the format string.
void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes to the shared `dev_fp`, which olm_dump_stats opens before the tables are printed.
void print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(dev_fp, format, args);
  va_end(args);
}

bool used(const void* source) { return source != nullptr; }

// The dual that decides the kind of an I/O or pin: that of the cell's
// output pin cell when it has one, else its own.
const olm_cell* dual_of(const olm_cell* cell) {
  return cell->peripheral_output != nullptr ? cell->peripheral_output->dual : cell->dual;
}

// The dual is tested first, so a cell that has one counts as bidirectional even when is_input is
// set. Exactly one of the three counters goes up per call, which is what the I/O sum checks depend
// on.
void count_io_kind(const olm_cell* s, std::int32_t& inputs, std::int32_t& outputs, std::int32_t& bidirs) {
  if (dual_of(s) != nullptr)
    ++bidirs;
  else if (s->is_input)
    ++inputs;
  else
    ++outputs;
}

void sum_check(int total, int whole, const char* text) {
  if (total != whole) olm_debug_message("stats.dmp: %s (%d, not %d)", text, total, whole);
}

}  // namespace

// The collecting functions only add to these counters, so this has to run before them; without it
// a second dump would add its counts to those of the first.
void olm_init_stats() {
  for (int l = 0; l < olm_number_of_labs; ++l) {
    olm_lab_entry& e = olm_lab_info[l];
    e.gh_drivers_used = e.gh_from_mcell = e.gh_from_gv = e.gh_from_io = e.gv_drivers_used = e.mcells_used = 0;
    e.local_mcells = e.gh_only_mcells = e.gv_only_mcells = e.gh_and_gv_mcells = 0;
    e.output_cells = e.bidir_cells = e.pia_cells = 0;
  }
  for (int r = 0; r < olm_number_of_rows; ++r) {
    olm_row_entry& e = olm_row_info[r];
    e.gh_used = e.io_used = e.io_inputs = e.io_outputs = e.io_bidirs = 0;
  }
  for (int c = 0; c < olm_number_of_columns; ++c) {
    olm_column_entry& e = olm_col_info[c];
    e.gv_used = e.io_used = e.io_inputs = e.io_outputs = e.io_bidirs = 0;
  }
}

void olm_get_gh_stats() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_gh_per_row; ++i) {
      const olm_gh* gh = olm_gh_array[r][i];
      if (gh == nullptr || !used(gh->source)) continue;
      ++olm_row_info[r].gh_used;
      // A line with no LAB (negative) counts for its row only, since the LAB number is used as an
      // index.
      if (gh->lab >= 0) ++olm_lab_info[gh->lab].gh_drivers_used;
    }
}

void olm_get_gv_stats() {
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_gv_per_column; ++i) {
      const olm_gv* gv = olm_gv_array[c][i];
      if (gv == nullptr || !used(gv->source)) continue;
      ++olm_col_info[c].gv_used;
      // Looks for row lines that carry the same signal as the column line, outside the row of its
      // source. With a source in row 1 and lines carrying it in rows 1 and 3, only the one in row
      // 3 counts as fed from the column; a line in the source's own row is left to the macrocell
      // count.
      for (int r = 0; r < olm_number_of_rows; ++r)
        for (const olm_gh* gh : gv->gh[r])
          if (gh != nullptr && gh->source == gv->source && gh->lab >= 0 && r != gv->source->row)
            ++olm_lab_info[gh->lab].gh_from_gv;
    }
}

void olm_get_mcell_stats() {
  for (int l = 0; l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_number_of_mcells_per_lab; ++i) {
      const olm_mcell* m = olm_mcell_array[l][i];
      if (m == nullptr || !used(m->source)) continue;
      olm_lab_entry& e = olm_lab_info[l];
      ++e.mcells_used;
      // The flags record whether the macrocell drives any line of a kind, while the LAB counters
      // count each line. A macrocell on two row lines and no column line adds 2 to gh_from_mcell
      // but 1 to gh_only_mcells.
      bool gh = false, gv = false;
      for (const olm_gh* line : m->gh)
        if (line != nullptr && line->source == m->source) {
          ++e.gh_from_mcell;
          gh = true;
        }
      for (const olm_gv* line : m->gv)
        if (line != nullptr && line->source == m->source) {
          ++e.gv_drivers_used;
          gv = true;
        }
      // Picks exactly one of four counters, so together they match mcells_used.
      ++(gh ? (gv ? e.gh_and_gv_mcells : e.gh_only_mcells) : (gv ? e.gv_only_mcells : e.local_mcells));
      // The kind of output is read from the output pin cell when there is one. A cell with neither
      // a dual nor is_output adds to neither counter.
      const olm_cell* pin = m->source->peripheral_output != nullptr ? m->source->peripheral_output : m->source;
      if (pin->dual != nullptr)
        ++e.bidir_cells;
      else if (pin->is_output)
        ++e.output_cells;
    }
}

void olm_get_hio_stats() {
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i) {
      const olm_io* io = olm_row_io_array[r][i];
      if (io == nullptr || !used(io->source)) continue;
      olm_row_entry& e = olm_row_info[r];
      ++e.io_used;
      count_io_kind(io->source, e.io_inputs, e.io_outputs, e.io_bidirs);
      // The line may carry the I/O's source itself or that source's output pin cell, and both
      // count as fed by the I/O. Lines with LAB -1 are passed over because the LAB is an index
      // here.
      for (const olm_gh* gh : io->gh)
        if (gh != nullptr && gh->lab != -1 &&
            (gh->source == io->source ||
             (io->source->peripheral_output != nullptr && gh->source == io->source->peripheral_output)))
          ++olm_lab_info[gh->lab].gh_from_io;
    }
}

// Fills the column counters only; unlike the row I/Os, these add nothing to a LAB.
void olm_get_vio_stats() {
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (int i = 0; i < olm_number_of_io_per_column; ++i) {
      const olm_io* io = olm_column_io_array[c][i];
      if (io == nullptr || !used(io->source)) continue;
      olm_column_entry& e = olm_col_info[c];
      ++e.io_used;
      count_io_kind(io->source, e.io_inputs, e.io_outputs, e.io_bidirs);
    }
}

// Counts demand from the LAB lists of all cells, routed or not, which is why
// olm_get_unrouted_cell_stats leaves pia_cells alone.
void olm_get_pia_stats() {
  for (int i = 0; i < olm_number_of_cells; ++i)
    for (const std::int32_t* l = olm_cell_list[i]->llist; l != nullptr && *l >= 0; ++l) ++olm_lab_info[*l].pia_cells;
}

// Adds what each macrocell flagged bad_user_mux would have used, one row line per row it feeds and
// one column line if it feeds any, on top of the counts taken from the routed nodes. A cell
// without a LAB is skipped, having no LAB to charge.
void olm_get_unrouted_cell_stats() {
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* cell = olm_cell_list[i];
    if (!cell->is_mcell || !cell->fitter_cell->bad_user_mux || cell->lab < 0) continue;
    olm_lab_entry& e = olm_lab_info[cell->lab];
    ++e.mcells_used;
    bool own_row = false;
    // The header has no step: the inner loop at the end moves k past all neighbouring entries of
    // the same row. For a cell in row 0 whose LABs lie in rows 0, 0 and 2, this makes two rounds:
    // one line from the macrocell in row 0, one from a column line in row 2. LABs of one row have
    // to stand together in the list, or that row would count twice.
    for (int k = 0; cell->llist != nullptr && cell->llist[k] >= 0;) {
      const int row = olm_lab_info[cell->llist[k]].row;
      ++olm_row_info[row].gh_used;
      if (row == cell->row) {
        own_row = true;
        ++e.gh_drivers_used;
        ++e.gh_from_mcell;
      } else {
        // The line in another row is charged to the LAB of that row in the cell's own column,
        // where a column line would reach it.
        olm_lab_entry& other = olm_lab_info[olm_row_col_to_lab(row, cell->column)];
        ++other.gh_drivers_used;
        ++other.gh_from_gv;
      }
      while (cell->llist[k] >= 0 && olm_lab_info[cell->llist[k]].row == row) ++k;
    }
    // One column line is assumed, however many rows the cell feeds.
    if (cell->feeds_gv) {
      ++olm_col_info[cell->column].gv_used;
      ++e.gv_drivers_used;
    }
    ++(own_row ? (cell->feeds_gv ? e.gh_and_gv_mcells : e.gh_only_mcells)
               : (cell->feeds_gv ? e.gv_only_mcells : e.local_mcells));
    if (cell->is_output || cell->peripheral_output != nullptr) ++(dual_of(cell) == nullptr ? e.output_cells : e.bidir_cells);
  }
}

void olm_dump_stats_to_file() {
  for (int i = 0; i < olm_number_of_labs; ++i) {
    const olm_lab_entry& e = olm_lab_info[i];
    // The heading is repeated before each row of LABs.
    if (i % olm_number_of_columns == 0) {
      print("\n****       ");
      print("  GH GHM GHV GHI  GV");
      print("  MC LOC GHO GVO GHV PIA OUT BID\n\n");
    }
    print("lab %3d    ", i);
    // The values have to keep the sequence of the heading, whose titles are four characters wide
    // like each " %3d". The second GHV stands for macrocells that drive both row and column lines,
    // the first for row lines fed from column lines.
    for (const int n : {e.gh_drivers_used, e.gh_from_mcell, e.gh_from_gv, e.gh_from_io, e.gv_drivers_used,
                        e.mcells_used, e.local_mcells, e.gh_only_mcells, e.gv_only_mcells, e.gh_and_gv_mcells,
                        e.pia_cells, e.output_cells, e.bidir_cells})
      print(" %3d", n);
    print("\n");
    // Compares the origins with the number of driven lines; a mismatch is reported and the next
    // LAB follows.
    sum_check(e.gh_from_mcell + e.gh_from_gv + e.gh_from_io, e.gh_drivers_used,
              "olm_lab_info[index].gh_drivers_used == total");
    sum_check(e.local_mcells + e.gh_only_mcells + e.gv_only_mcells + e.gh_and_gv_mcells, e.mcells_used,
              "olm_lab_info[index].mcells_used == total");
  }
  print("\n");
  print("\n****       ");
  print("  GH  IO IOI IOO IOB\n\n");
  for (int r = 0; r < olm_number_of_rows; ++r) {
    const olm_row_entry& e = olm_row_info[r];
    print("row %3d    ", r);
    for (const int n : {e.gh_used, e.io_used, e.io_inputs, e.io_outputs, e.io_bidirs}) print(" %3d", n);
    print("\n");
    sum_check(e.io_inputs + e.io_outputs + e.io_bidirs, e.io_used, "olm_row_info[index].io_used == total");
  }
  print("\n");
  print("\n****       ");
  print("  GV  IO IOI IOO IOB\n\n");
  for (int c = 0; c < olm_number_of_columns; ++c) {
    const olm_column_entry& e = olm_col_info[c];
    print("col %3d    ", c);
    for (const int n : {e.gv_used, e.io_used, e.io_inputs, e.io_outputs, e.io_bidirs}) print(" %3d", n);
    print("\n");
    sum_check(e.io_inputs + e.io_outputs + e.io_bidirs, e.io_used, "olm_col_info[index].io_used == total");
  }
}

void olm_dump_stats() {
  olm_check_device_loaded(OLM_DUMP);
  char path[GE_PATH_SIZE];
  ge_get_src_path(path, "stats", ".dmp");
  dev_fp = olm_open_file(path, "w");
  // Zeroing comes first and printing last. The collectors between them only add to the counters,
  // so their own sequence does not change the result.
  olm_init_stats();
  olm_get_gh_stats();
  olm_get_gv_stats();
  olm_get_mcell_stats();
  olm_get_hio_stats();
  olm_get_vio_stats();
  olm_get_pia_stats();
  olm_get_unrouted_cell_stats();
  olm_dump_stats_to_file();
  // The shared pointer is cleared before the file is closed, so it does not go on pointing to a
  // closed file.
  std::FILE* f = dev_fp;
  dev_fp = nullptr;
  olm_close_file(f, path);
}
