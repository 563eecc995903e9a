// Pin and node lookups and the device queries: the macrocell or I/O node of
// a virtual pin, chain neighbours, the I/O a cell outputs to, legal
// macrocell positions, the macrocells driving a pin's row lines, whether the
// row I/Os reach every row, peripheral-signal types, and the files of the
// dumps and the reader.

#include <array>

#include "mux/mux.h"
#include "olm/olm_internal.h"

namespace {

// The list olm_get_io_gh_drivers returns: at most 64 pins and a 0.
std::array<int, 65> io_gh_drivers{};

// Virtual pins count from 1 up to and including VPNum, so 0, which the lookups below read as
// "none", fails here.
void check_vpin(int vpin) {
  OLM_CHECK(vpin > 0, OLM_UTIL);
  OLM_CHECK(vpin <= olm_ddf->hdr.VPNum, OLM_UTIL);
}

// n carries over from call to call, so several row lines fill one list. The limit of 64 keeps the
// last slot of the 65-entry array at 0; further macrocells are dropped silently, and one met twice
// is listed twice.
void append_mcells_of(const olm_gh* gh, int* list, int& n) {
  for (const olm_mcell* m : gh->mcell)
    if (m != nullptr && n < 64) list[n++] = m->vpin;
}

}  // namespace

// Uses the pin's cell_row and cell_col to find the LAB, not the row and col that olm_find_io
// reads.
olm_mcell* olm_find_mcell(int vpin) {
  olm_check_device_loaded(OLM_UTIL);
  check_vpin(vpin);
  const ddf_vp& p = olm_vp(vpin);
  const int lab = olm_row_col_to_lab(p.cell_row, p.cell_col);
  OLM_CHECK(p.cell_index >= 0 && p.cell_index < olm_number_of_mcells_per_lab, OLM_UTIL);
  return olm_mcell_array[lab][p.cell_index];
}

olm_io* olm_find_io(int vpin) {
  olm_check_device_loaded(OLM_UTIL);
  check_vpin(vpin);
  const ddf_vp& p = olm_vp(vpin);
  const int row = p.row, col = p.col, index = olm_vp_io_index(vpin);
  OLM_CHECK(index != -1, OLM_UTIL);
  // A value of -1 marks the axis that does not apply: row 2, col -1, index 5 gives
  // olm_row_io_array[2][5], while row -1, col 2 selects a column I/O and -1 for both a fast input.
  if (row >= 0 && col == -1) {
    OLM_CHECK(row < olm_number_of_rows && index < olm_number_of_io_per_row, OLM_UTIL);
    return olm_row_io_array[row][index];
  }
  if (row == -1 && col >= 0) {
    OLM_CHECK(col < olm_number_of_columns && index < olm_number_of_io_per_column, OLM_UTIL);
    return olm_column_io_array[col][index];
  }
  if (row == -1 && col == -1) {
    OLM_CHECK(index < olm_number_of_fast_inputs, OLM_UTIL);
    return olm_fast_input_array[index];
  }
  olm_stop(OLM_I_STATE, OLM_UTIL, __LINE__, "io has non-negative row and column");
}

olm_mcell* olm_find_lender_mcell(const olm_mcell* mcell) {
  // A value below 1 means no lender; it must be caught here because olm_find_mcell rejects such a
  // pin.
  const int lender = olm_vp(mcell->vpin).lender_vpin;
  return lender < 1 ? nullptr : olm_find_mcell(lender);
}

olm_mcell* olm_find_borrower_mcell(const olm_mcell* mcell) {
  const int borrower = olm_vp(mcell->vpin).borrower_vpin;
  return borrower < 1 ? nullptr : olm_find_mcell(borrower);
}

olm_io* olm_cell_output_io(const olm_cell* cell) {
  int pin = 0;
  // The cell's own output wins over its peripheral_output. A pin of 0 is not yet assigned and
  // gives null instead of a failed check.
  if (cell->is_output)
    pin = cell->fitter_cell->pin;
  else if (cell->peripheral_output != nullptr)
    pin = cell->peripheral_output->fitter_cell->pin;
  return pin > 0 ? olm_find_io(pin) : nullptr;
}

// mux_ignore_legal_mcells switches the restriction off even when a list exists.
int olm_cell_has_legal_mcell_position(const olm_cell* cell) {
  const fit_bme_cell* bme = cell->fitter_cell != nullptr ? cell->fitter_cell->bme : nullptr;
  return bme != nullptr && bme->legal_mcells != nullptr && bme->mux_ignore_legal_mcells == 0 ? 1 : 0;
}

int olm_mcell_is_legal_for_cell(const olm_cell* cell, const olm_mcell* mcell) {
  if (!olm_cell_has_legal_mcell_position(cell)) return 1;
  // The table holds one position per column, with both column and position counted from 1: column
  // 0, index 3 is legal only if legal_mcells[1] is 4. A cell without a table may go anywhere.
  return cell->fitter_cell->bme->legal_mcells[mcell->column + 1] == mcell->index + 1 ? 1 : 0;
}

// ---- Row-line drivers of a pin ----------------------------------------------------------------
void olm_get_hio_gh_drivers(const olm_io* io, int* list) {
  int n = 0;
  for (const olm_gh* gh : io->gh)
    if (gh != nullptr) append_mcells_of(gh, list, n);
}

// A column I/O reaches row lines through its column lines, and only the gh[0] group of each is
// followed.
void olm_get_vio_gh_drivers(const olm_io* io, int* list) {
  int n = 0;
  for (const olm_gv* gv : io->gv)
    if (gv != nullptr)
      for (const olm_gh* gh : gv->gh[0])
        if (gh != nullptr) append_mcells_of(gh, list, n);
}

void olm_get_io_gh_drivers(int vpin, int** result) {
  // The helpers write no terminator, so clearing first is what ends the list and removes the
  // previous pin's entries. The caller gets the shared array itself, which the next call
  // overwrites.
  io_gh_drivers.fill(0);
  *result = io_gh_drivers.data();
  const olm_io* io = olm_find_io(vpin);
  switch (io->io_type) {
    case OLM_ROW_IO_TYPE: olm_get_hio_gh_drivers(io, io_gh_drivers.data()); break;
    case OLM_COLUMN_IO_TYPE: olm_get_vio_gh_drivers(io, io_gh_drivers.data()); break;
    default: olm_stop(OLM_I_IO_TYPE);
  }
}

// ---- Row reach of the row I/Os ---------------------------------------------------------------
int olm_hio_feeds_every_row(const olm_io* io) {
  // Marking rows counts two lines in the same row once. With 4 rows, lines in rows 2 and 2 give 0,
  // lines in all four give 1, and lines in rows 0 and 1 stop the program.
  bool marked[MAX_ROW] = {};
  for (const olm_gh* gh : io->gh)
    if (gh != nullptr && gh->row >= 0 && gh->row < MAX_ROW) marked[gh->row] = true;
  int rows = 0;
  for (int r = 0; r < olm_number_of_rows; ++r) rows += marked[r] ? 1 : 0;
  if (rows == 1) return 0;
  if (rows == olm_number_of_rows) return 1;
  olm_stop(OLM_I_STATE, OLM_UTIL, __LINE__, "irregular io type");
}

int olm_horizontals_feed_every_row() {
  olm_check_device_loaded(OLM_UTIL);
  bool kept = false;
  int kept_result = 0;
  for (int r = 0; r < olm_number_of_rows; ++r)
    for (int i = 0; i < olm_number_of_io_per_row; ++i) {
      const olm_io* io = olm_row_io_array[r][i];
      if (io->vpin <= 0) continue;
      const int result = olm_hio_feeds_every_row(io);
      // The first row I/O with a pin sets the answer and each later one must agree with it; if
      // none has a pin, the result is 0.
      if (!kept) {
        kept_result = result;
        kept = true;
      } else if (kept_result) {
        OLM_CHECK(result, OLM_UTIL);
      } else {
        OLM_CHECK(!result, OLM_UTIL);
      }
    }
  return kept_result;
}

int olm_section_feeding_pin_via_hh(int) { return -1; }

void olm_mcells_feeding_single_pin_resource(int, int, int* vpins, int size) {
  for (int i = 0; i < size; ++i) vpins[i] = 0;
}

int olm_get_peripheral_signal_type_from_mux_type(int code) {
  switch (code) {
    case OLM_PCLK: return OLM_PT_CLK;
    case OLM_PCLR: return OLM_PT_CLR;
    case OLM_POE: return OLM_PT_OE;
    case OLM_PCE: return OLM_PT_CE;
    default: olm_stop(OLM_I_PERIPHERAL_TYPE);
  }
}

// ---- Files --------------------------------------------------------------------------------------
std::FILE* olm_open_file(const char* path, const char* mode) {
  std::FILE* f = std::fopen(path, mode);
  if (f == nullptr) olm_stop(OLM_F_OPEN, path);
  // The buffer must be set before any other operation on the stream; given a null pointer, the
  // library allocates it.
  std::setvbuf(f, nullptr, _IOFBF, 8192);
  return f;
}

void olm_close_file(std::FILE* stream, const char* path) {
  // The error flag has to be read before fclose, after which the stream is invalid. Closing can
  // fail too, when the last buffered data is written out, so both results count.
  const bool failed = std::ferror(stream) != 0;
  const bool close_failed = std::fclose(stream) != 0;
  if (failed || close_failed) olm_stop(OLM_F_CLOSE, path);
}
