// The column lines a Basalt part's output enables from logic cells cost
// beyond the signals they carry.
//
// Each output-enable line of a Basalt part is fed by the row line of one
// macrocell position (the global output-enable pin feeds the first too),
// so a logic cell that drives an enable sits on one of those positions in
// every placement.  Column line j of a column is shared by position j of
// the column's LABs: where every position on a line holds an enable
// driver that no cell reads, nothing crosses the rows on that line, and a
// line that no pin meets then carries no signal at all.  The drivers take
// distinct enable positions, so beyond the lines that can take one driver
// less than their positions (and the lines a pin meets) each further
// driver fills a line of its own: that many lines are lost in every
// placement, and the part's column lines less those are what its signals
// between rows and pins beyond its row pins can use.

#include <algorithm>
#include <map>
#include <vector>

#include "fitter/fit_internal.h"

int fit_basalt_enable_lines_lost(const std::vector<fit_basalt_enable_line>& lines, int drivers) {
  int room = 0, positions = 0;
  for (const fit_basalt_enable_line& l : lines) {
    positions += l.enable_positions;
    // The drivers a line takes while one of its positions stays free for a
    // cell that crosses (or any, where a pin meets the line).
    room += l.pin ? l.enable_positions : std::min(l.enable_positions, l.positions - 1);
  }
  return std::max(0, std::min(drivers, positions) - room);
}

namespace {

bool line_feeds_output_enable(const maf_device_data& d, const mux_old_row_line* line) {
  if (line == nullptr) return false;
  for (const mux_periph_signal* s : line->periph)
    for (int k = 0; s != nullptr && k < MUX_PERIPH_SIGNALS; ++k)
      if (d.periph[0][k] == s) return true;  // kind 0: output enable
  return false;
}

bool feeds_output_enable(const maf_device_data& d, const mux_old_mcell* cell) {
  for (const mux_old_row_line* line : cell->row_lines)
    if (line_feeds_output_enable(d, line)) return true;
  return false;
}

// Whether a column line reaches a row line that feeds an output-enable
// line: then any macrocell reaches that enable line, and the enable
// macrocells tell nothing.
bool column_line_feeds_enable(const maf_device_data& d, int columns, int rows) {
  for (int c = 0; c < columns; ++c)
    for (int i = 0; i < d.header->gv_per_column; ++i) {
      const mux_old_gv* gv = d.gvs[c][i];
      for (int r = 0; gv != nullptr && r < rows && r < MUX_OLD_MAX_ROWS; ++r)
        for (const mux_old_row_line* line : gv->row_lines[r])
          if (line_feeds_output_enable(d, line)) return true;
    }
  return false;
}

// Whether a column pin meets the line, in either direction.
bool pin_meets(const maf_device_data& d, const mux_old_gv* gv, int columns) {
  for (const mux_old_io* io : gv->vio)
    if (io != nullptr) return true;
  for (int c = 0; c < columns; ++c)
    for (int i = 0; i < d.header->vio_per_column; ++i)
      if (const mux_old_io* io = d.vios[c][i]; io != nullptr)
        for (const mux_old_gv* g : io->gv)
          if (g == gv) return true;
  return false;
}

}  // namespace

std::vector<fit_basalt_enable_line> fit_basalt_enable_lines() {
  if (!fit_is_basalt()) return {};
  const maf_device_data* d = mux_get_maf_device_data_ptrs();
  if (d == nullptr || d->header == nullptr || d->mcells == nullptr || d->periph == nullptr || d->gvs == nullptr ||
      column_line_feeds_enable(*d, fit_bme_columns(), fit_bme_rows()))
    return {};
  const int labs = fit_bme_rows() * fit_bme_columns(), cells = fit_bme_max_mc();
  std::map<const mux_old_gv*, fit_basalt_enable_line> by_line;
  for (int lab = 0; lab < labs; ++lab)
    for (int i = 0; i < cells; ++i) {
      const mux_old_mcell* cell = d->mcells[lab][i];
      if (cell == nullptr) continue;
      const bool enable = feeds_output_enable(*d, cell);
      for (const mux_old_gv* gv : cell->gv) {
        if (gv == nullptr) continue;
        fit_basalt_enable_line& l = by_line[gv];
        ++l.positions;
        l.enable_positions += enable;
      }
    }
  std::vector<fit_basalt_enable_line> lines;
  for (auto& [gv, l] : by_line) {
    if (l.enable_positions == 0) continue;
    l.pin = d->vios != nullptr ? pin_meets(*d, gv, fit_bme_columns()) : true;
    for (int c = 0; c < fit_bme_columns(); ++c)
      for (int i = 0; i < d->header->gv_per_column; ++i)
        if (d->gvs[c][i] == gv) l.column = c;
    lines.push_back(l);
  }
  return lines;
}
