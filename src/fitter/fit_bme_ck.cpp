// LAB legality of the row/column engine: the violation mask of a LAB with
// its messages, whether a cell may move into a LAB, macrocell conflicts of a
// LAB's legal macrocell tables, fan-in of row cells, and the counts of
// distinct signals and interconnect lines per LAB, block and row.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database/db.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"
#include "fitter/fit_report.h"

namespace {

// fit_bme_lab_would_be_legal refuses a part with more macrocells per LAB than this: it raises an
// internal error and answers not legal.
constexpr int FIT_MAX_CELLS_PER_LAB = 500;
constexpr std::int32_t kMcSwap = 2, kGH = 8, kHHL = 11, kHHR = 12, kGV = 13, kRamGV = 14;

// The cells of a LAB or block, null-terminated.
fit_cell* const* lab_members(int row, int col) { return fit_bme_col_rec(row, col)->members.data(); }

// The list must end with a null entry, and f must leave the LAB's member list alone, because m
// points into the live list while the loop runs. A return inside f ends the work on one cell, not
// the walk.
template <class F>
void each_lab_cell(int row, int col, F&& f) {
  for (fit_cell* const* m = lab_members(row, col); *m != nullptr; ++m) f(*m);
}
template <class F>
void each_row_cell(int row, F&& f) {
  for (fit_cell* const* m = fit_bme_row_rec(row)->members.data(); *m != nullptr; ++m) f(*m);
}

// Rows become letters and columns stay numbers, both counted from 1: row 2, column 12 gives "B12".
std::string lab_name(int row, int col) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%d", static_cast<char>('A' + row - 1), col);
  return text;
}

// A cell number that keeps distinct cells apart in the integer set.
std::int32_t cell_number(const fit_cell* c) { return c->bme != nullptr ? c->bme->cell_number : 0; }


// An id of 0 or of another record type gives null, which the walks below treat as a driven entry
// to pass over.
const db_mux_element* mux_element(std::int32_t id) {
  if (id == 0 || !fit_is_record(id, DBRT_MUX_ELEMENT)) return nullptr;
  return db_rec<db_mux_element>(DB_ABS(id));
}
// A result of 0 means the cell has no routed element yet. The line counts below then estimate from
// the cell's fan-out and placement instead.
std::int32_t rdf_mux(const fit_cell* c) {
  return c->rdf_id != 0 && fit_is_rdf(c->rdf_id) ? fit_rdf(c->rdf_id)->mux : 0;
}

// Elements met by the GV walk of one count: each is visited once, so a
// shared successor counts once and a cycle ends the walk.
std::vector<std::uint32_t> gv_visit_stamp;
// The epoch must be advanced before a walk starts, as fit_bme_gv_lab_output_count_of does for each
// cell. New slots hold 0, so under epoch 0 all elements would look visited already.
std::uint32_t gv_visit_epoch = 0;
bool gv_first_visit(std::int32_t id) {
  const auto k = static_cast<std::size_t>(DB_ABS(id));
  if (k >= gv_visit_stamp.size()) gv_visit_stamp.resize(k + 1 + k / 2, 0u);
  if (gv_visit_stamp[k] == gv_visit_epoch) return false;
  gv_visit_stamp[k] = gv_visit_epoch;
  return true;
}

int count_gv_from(const db_mux_element* e, int col0) {
  int sum = 0;
  const std::int32_t* driven = db_tail<std::int32_t>(e);
  for (int i = 0; i < e->count; ++i) {
    const db_mux_element* d = mux_element(driven[i]);
    if (d == nullptr || !gv_first_visit(driven[i])) continue;
    // A match ends the loop at this level with one more than the earlier branches gave, so the
    // entries after it are not examined. An element of type kGV must lie in col0, which counts
    // from 0; one of type kRamGV matches in whatever column it is.
    if ((d->info_type == kGV && d->info_column == col0) || d->info_type == kRamGV) return sum + 1;
    sum += count_gv_from(d, col0);
  }
  return sum;
}

bool drives_gh(const db_mux_element* e, bool through_swap) {
  const std::int32_t* driven = db_tail<std::int32_t>(e);
  for (int i = 0; i < e->count; ++i) {
    const db_mux_element* d = mux_element(driven[i]);
    if (d == nullptr) continue;
    if (d->info_type == kGH || d->info_type == kHHL || d->info_type == kHHR) return true;
    // The inner call passes false, so at most one swap element is crossed. That also bounds the
    // recursion at two levels, whatever cycles the elements form.
    if (through_swap && d->info_type == kMcSwap && drives_gh(d, false)) return true;
  }
  return false;
}

bool is_riding(const fit_cell* c) { return fit_bme_is_paired(c); }

// Counts the distinct non-zero values of one field over cells f visits.
template <class Visit, class Value>
int count_distinct(Visit&& visit, Value&& value) {
  // The shared integer set is used here, so value must not run a count of its own. The values stay
  // in the set after the return, and the next user has to clear it first.
  fit_bme_clear_buffer(0);
  visit([&](const fit_cell* c) {
    if (c->bme == nullptr) return;
    const int v = value(c);
    if (v != 0) fit_bme_add_to_buffer(v);
  });
  return fit_bme_count_buffer();
}

}  // namespace

// Offset added to a clear index that has no load index paired with it, before the result joins the
// load indexes in one set.
int fit_bme_aload_index = 1;

// A clear with a source cell takes a LAB line on any part. Without a source cell it does so only
// on Loom, and there neither index 0 nor the index of the VCC clear counts.
bool fit_bme_clear_takes_lab_line(const fit_bme_cell& b) {
  if (b.clr_src != nullptr) return true;
  return fit_is_loom() && b.clr_index != 0 && b.clr_index != fit_clr_vcc_index;
}

// Expresses a cell's clear as a number comparable with load indexes, so that a clear and a load
// made from one signal count once. If the source has pgclr 4 and pgaload 9, a cell with clear
// index 4 gives 9, the same value as a cell whose load index is 9. The cell must have its bme
// record.
int fit_bme_clr_aload_value(const fit_cell* c) {
  const fit_bme_cell& b = *c->bme;
  const int g = b.clr_index;
  const fit_cell* s = b.clr_src;
  if (s == nullptr || s->bme == nullptr) return fit_bme_clear_takes_lab_line(b) && g != 0 ? g + fit_bme_aload_index : 0;
  const fit_bme_cell& sb = *s->bme;
  if (g == sb.pgclr && sb.pgaload != 0) return sb.pgaload;
  if (g == sb.ngclr && sb.ngaload != 0) return sb.ngaload;
  if (g == sb.pclr && sb.paload != 0) return sb.paload;
  if (g == sb.nclr) return sb.naload != 0 ? sb.naload : g + fit_bme_aload_index;
  return g + fit_bme_aload_index;
}


// ---- Distinct signals of a LAB ----------------------------------------------------------------------------
int fit_bme_lab_inputs_of(int row, int col) {
  fit_bme_clear_buffer(0);
  const int s = fit_bme_section_of_col(col);
  each_lab_cell(row, col, [&](const fit_cell* c) {
    for (fit_cell* const* f = c->ilist; f != nullptr && *f != nullptr; ++f) {
      const fit_cell* src = *f;
      const fit_bme_cell* b = src->bme;
      // A coordinate of 0 means not decided, so it does not make a source an outside one. For LAB
      // row 2, column 5, a source in row 2, column 6 counts, while one with no row, column or
      // section is left to fit_bme_lab_inputs_unplaced.
      const bool outside = fit_is_pin_cell(src) ||
                           (b != nullptr && ((b->row != 0 && b->row != row) || (b->col != 0 && b->col != col) ||
                                             (b->section != 0 && b->section != s)));
      if (outside) fit_bme_add_to_buffer(cell_number(src));
    }
  });
  return fit_bme_count_buffer();
}

int fit_bme_lab_inputs_unplaced(int row, int col) {
  fit_bme_clear_buffer(0);
  each_lab_cell(row, col, [&](const fit_cell* c) {
    for (fit_cell* const* f = c->ilist; f != nullptr && *f != nullptr; ++f) {
      const fit_cell* src = *f;
      // Input sources are left out here, since this count is about sources that might still be
      // placed in a free macrocell of the LAB.
      if (src->bme == nullptr || (src->rdfbits & RDFINP)) continue;
      if (src->bme->row == 0 || src->bme->col == 0) fit_bme_add_to_buffer(cell_number(src));
    }
  });
  return fit_bme_count_buffer();
}

int fit_bme_clk_lab_count_of(int row, int col) {
  return count_distinct([&](auto f) { each_lab_cell(row, col, f); }, [](const fit_cell* c) { return c->bme->clk_index; });
}
int fit_bme_clr_lab_count(int row, int col) {
  return count_distinct([&](auto f) { each_lab_cell(row, col, f); }, [](const fit_cell* c) {
    return fit_bme_clear_takes_lab_line(*c->bme) ? c->bme->clr_index : 0;
  });
}
int fit_bme_async_lab_count(int row, int col) {
  return count_distinct([&](auto f) { each_lab_cell(row, col, f); }, [](const fit_cell* c) { return c->bme->aload_index; });
}
int fit_bme_clr_aload_lab_count_of(int row, int col) {
  fit_bme_clear_buffer(0);
  each_lab_cell(row, col, [](const fit_cell* c) {
    if (c->bme == nullptr) return;
    // Loads and translated clears go into the same set, so a clear that fit_bme_clr_aload_value
    // maps to a load index present in the LAB adds nothing.
    if (c->bme->aload_index != 0) fit_bme_add_to_buffer(c->bme->aload_index);
    if (const int v = fit_bme_clr_aload_value(c); v != 0) fit_bme_add_to_buffer(v);
  });
  return fit_bme_count_buffer();
}
int fit_bme_clr_aload_chip_count() {
  fit_bme_clear_buffer(0);
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (c->bme == nullptr) continue;
    if (c->bme->aload_index != 0) fit_bme_add_to_buffer(c->bme->aload_index);
    if (const int v = fit_bme_clr_aload_value(c); v != 0) fit_bme_add_to_buffer(v);
  }
  const int n = fit_bme_count_buffer();
  fit_bme_clear_buffer(0);
  return n;
}
int fit_bme_ce_lab_count(int row, int col) {
  return count_distinct([&](auto f) { each_lab_cell(row, col, f); }, [](const fit_cell* c) { return c->bme->ce_index; });
}

// Distinct clock equations of the RAM cells in one block: a source counts only when its bits in
// ram_bits are set, and the same equation in both slots counts once. The DBTID set is used, so
// values held in the integer set survive the call.
int fit_bme_clk_eab_count(int row, int col) {
  fit_bme_clear_DBTID_buffer(0);
  each_lab_cell(row, col, [](const fit_cell* c) {
    const db_rdf_ram* r = fit_bme_ram_record(c);
    if (r == nullptr) return;
    if ((r->ram_bits & 0x70u) && r->source_eqs[1] != 0) fit_bme_add_to_DBTID_buffer(r->source_eqs[1]);
    if ((r->ram_bits & 0x80u) && r->source_eqs[2] != 0) fit_bme_add_to_DBTID_buffer(r->source_eqs[2]);
  });
  return fit_bme_count_DBTID_buffer();
}

int fit_bme_control_eab_count(int row, int col) {
  fit_bme_clear_DBTID_buffer(0);
  each_lab_cell(row, col, [](const fit_cell* c) {
    const db_rdf_ram* r = fit_bme_ram_record(c);
    if (r == nullptr) return;
    for (int slot : {3, 5})  // write enable, output enable
      if (r->source_eqs[slot] != 0) fit_bme_add_to_DBTID_buffer(r->source_eqs[slot]);
  });
  return fit_bme_count_DBTID_buffer();
}

int fit_bme_lab_cell_count_of(int row, int col) { return fit_bme_col_rec(row, col)->mcell_count; }
fit_cell* const* fit_bme_lab_cells(int row, int col) {
  // Null is returned for a position off the chip or before the rows are set up, so callers can
  // probe freely. Column 0 is accepted, and RAM columns follow the logic columns: with 24 and 1 of
  // them, column 25 is valid and 26 is not.
  if (row < 1 || row > fit_bme_rows() || fit_bme_chip.row.empty()) return nullptr;
  if (col < 0 || col > fit_bme_columns() + fit_bme_ram_columns()) return nullptr;
  return lab_members(row, col);
}

// Each LAB counts its cells' own expanders and the shared expanders they
// use, a shared one once however many of its cells use it.
int fit_bme_expanders_of_chip() {
  int n = 0;
  for (int row = 1; row <= fit_bme_rows(); ++row)
    for (int col = 1; col <= fit_bme_columns(); ++col)
      if (fit_cell* const* cells = fit_bme_lab_cells(row, col); cells != nullptr) n += fit_expanders_in_cell_group(cells);
  return n;
}

// ---- Distinct signals of a row ------------------------------------------------------------------------------
int fit_bme_clk_row_count(int row) {
  return count_distinct([&](auto f) { each_row_cell(row, f); }, [](const fit_cell* c) { return c->bme->clk_index; });
}
int fit_bme_clr_row_count(int row) {
  // Unlike the LAB count, this takes each nonzero clear index as it is, without asking whether the
  // clear uses a LAB line.
  return count_distinct([&](auto f) { each_row_cell(row, f); }, [](const fit_cell* c) { return c->bme->clr_index; });
}
int fit_bme_aload_row_count(int row) {
  return count_distinct([&](auto f) { each_row_cell(row, f); }, [](const fit_cell* c) { return c->bme->aload_index; });
}
int fit_bme_ce_row_count(int row) {
  return count_distinct([&](auto f) { each_row_cell(row, f); }, [](const fit_cell* c) { return c->bme->ce_index; });
}

// ---- The LAB test and its messages -------------------------------------------------------------------------------
int fit_bme_check_lab(int row, int col) {
  int mask = 0;
  const int in = fit_bme_lab_inputs_of(row, col), un = fit_bme_lab_inputs_unplaced(row, col);
  const int free_mc = fit_bme_max_mc() - fit_bme_col_rec(row, col)->mcell_count;
  const int max_in = fit_ddf.hdr.MaxLABIn;
  if (in > max_in) mask |= 0x001;
  // Unplaced sources may still move into the LAB's free macrocells; those beyond that number must
  // come in as inputs. With 30 inputs, 5 unplaced sources and 2 free macrocells, the need is 33,
  // which breaks a limit of 32 although the first test passes.
  if (in + std::max(un - free_mc, 0) > max_in) mask |= 0x002;
  if (fit_bme_clk_lab_count_of(row, col) > fit_bme_lab_clocks()) mask |= 0x004;
  if (fit_bme_async_lab_count(row, col) > fit_bme_lab_aloads()) mask |= 0x010;
  // Clears may also use lines meant for loads, so the two are tested together against the sum of
  // both limits. The separate load test above still matters, because loads alone may not exceed
  // their own share.
  if (fit_bme_clr_aload_lab_count_of(row, col) > fit_bme_lab_clears() + fit_bme_lab_aloads()) mask |= 0x008;
  if (!fit_mask_any(0x5400000) && fit_bme_ce_lab_count(row, col) > 2) mask |= 0x100;
  if (fit_ddf.hdr.MaxExp > 0 && fit_expanders_in_cell_group(lab_members(row, col)) > fit_ddf.hdr.MaxExp) mask |= 0x080;
  if (!fit_is_basalt())
    each_lab_cell(row, col, [&](const fit_cell* c) {
      const fit_cell* l = c->lender;
      if (l != nullptr && l->bme != nullptr && l->bme->col == col && fit_bme_periph_source(c)) mask |= 0x200;
    });
  return mask;
}

// Writes the message for one set bit at or after start and returns where to go on, or 0 when no
// bit is left. For mask 0x084, start 0 writes the clock message and returns 3; start 3 writes the
// expander message and returns 0. The counts are taken anew, so the placement must still be the
// one that gave the mask.
int fit_bme_lab_error_string(int start, char* buffer, int mask, int row, int col) {
  int b = start;
  // With both input bits set, bit 0 is passed over, so the LAB gets one input message, the one
  // that includes the unplaced sources.
  auto skip = [&](int bit) { return !(mask & (1 << bit)) || (bit == 0 && (mask & 0x3) == 0x3); };
  while (b < 32 && skip(b)) ++b;
  if (b >= 32) {
    fit_internal(FIT_I_LAB_ERROR_BITS, start, mask);
    buffer[0] = '\0';
    return 0;
  }
  const std::string n = lab_name(row, col);
  const char* name = n.c_str();
  const int max_in = fit_ddf.hdr.MaxLABIn;
  switch (1 << b) {
    case 0x001:
      fit_get_vstring(buffer, FIT_E_LAB_INPUTS, name, fit_bme_lab_inputs_of(row, col), max_in);
      break;
    case 0x002: {
      const int in = fit_bme_lab_inputs_of(row, col), un = fit_bme_lab_inputs_unplaced(row, col);
      const int free_mc = fit_bme_max_mc() - fit_bme_col_rec(row, col)->mcell_count;
      fit_get_vstring(buffer, FIT_E_LAB_INPUTS, name, in + std::max(un - free_mc, 0), max_in);
      break;
    }
    case 0x004:
      fit_get_vstring(buffer, FIT_E_LAB_CLOCKS, name, fit_bme_clk_lab_count_of(row, col), fit_bme_lab_clocks());
      break;
    case 0x008:
      fit_get_vstring(buffer, FIT_E_LAB_CLEAR_LOADS, name, fit_bme_clr_aload_lab_count_of(row, col),
                      fit_bme_lab_clears() + fit_bme_lab_aloads());
      break;
    case 0x010:
      fit_get_vstring(buffer, FIT_E_LAB_LOADS, name, fit_bme_async_lab_count(row, col), fit_bme_lab_aloads());
      break;
    case 0x020:
      fit_get_vstring(buffer, FIT_E_LAB_RESERVED_1, name);
      break;
    case 0x040:
      fit_get_vstring(buffer, FIT_E_LAB_RESERVED_2, name);
      break;
    case 0x080:
      fit_get_vstring(buffer, FIT_E_LAB_EXPANDERS, name, fit_expanders_in_cell_group(lab_members(row, col)),
                      static_cast<int>(fit_ddf.hdr.MaxExp));
      break;
    case 0x100:
      fit_get_vstring(buffer, FIT_E_LAB_CLOCK_ENABLES, name, fit_bme_ce_lab_count(row, col), 2);
      break;
    case 0x200:
      fit_get_vstring(buffer, FIT_E_LAB_CHAIN_SOURCE, name);
      break;
    default:
      fit_internal(FIT_I_LAB_ERROR_BITS, start, mask);
      buffer[0] = '\0';
      return 0;
  }
  // The test b + 1 < 32 comes first because shifting a 32-bit value by 32 is undefined. The
  // unsigned cast keeps a set top bit from being copied downwards.
  return b + 1 < 32 && (static_cast<unsigned>(mask) >> (b + 1)) != 0 ? b + 1 : 0;
}

// Tests whether the cells now in LAB (vrow, vcol) could take their legal macrocells for column col
// without two of them meeting. Both positions must be in the same row; otherwise an internal error
// is raised and the answer is 0.
int fit_bme_lab_would_be_legal(int vrow, int vcol, int row, int col) {
  if (vrow != row) {
    fit_internal(FIT_I_ASSERT, "vrow == row", __LINE__, "fitbmeck");
    return 0;
  }
  const int m = fit_bme_max_mc();
  if (m > FIT_MAX_CELLS_PER_LAB) {
    fit_internal(FIT_I_ASSERT, "ddf.hdr.MaxMC <= FIT_MAX_CELLS_PER_LAB", __LINE__, "fitbmeck");
    return 0;
  }
  // Scratch kept between calls: the move search asks this for every LAB
  // and macrocell it tries.
  static std::vector<int> tally;
  tally.assign(static_cast<std::size_t>(m) + 1, 0);
  bool legal = true;
  each_lab_cell(vrow, vcol, [&](const fit_cell* c) {
    if (c->bme == nullptr || c->bme->legal_mcells == nullptr) return;
    const int mc = col >= 1 && col <= fit_bme_columns() ? c->bme->legal_mcells[col] : 0;
    // A cell with no macrocell for the column makes the LAB illegal, and so does a macrocell
    // wanted twice: when two cells both name 7, the second raises its tally to 2. Cells without a
    // table were passed over above and do not count against the LAB.
    if (mc <= 0 || mc > m || ++tally[static_cast<std::size_t>(mc)] > 1) legal = false;
  });
  return legal ? 1 : 0;
}

// Tries the move for real, judges the result and puts the cell back, so the LAB and row records
// change during the call. The cheap tests come first and return before anything is touched. A null
// legal_cols means that no column is barred.
int fit_bme_cell_would_be_legal(fit_cell* cell, int row, int col) {
  fit_bme_cell& b = *cell->bme;
  if (b.legal_cols != nullptr && b.legal_cols[col] == 0) return 0;
  // A full LAB refuses a newcomer but not a cell already in it, which takes no additional
  // macrocell. The row test below makes the same exception for a cell that stays in its row.
  if (fit_bme_col_rec(row, col)->mcell_count >= fit_bme_max_mc() && !(b.row == row && b.col == col)) return 0;
  const int r0 = b.row, c0 = b.col;
  if (row != r0 && fit_bme_row_rec(row)->mcell_count >= fit_bme_cells_per_row) return 0;
  // The pin fields go with the cell while it is tried elsewhere.
  const int pin = cell->pin, mcell = cell->mcell;
  // The table entries are saved before the cell is unplaced, and may name a different cell than
  // this one. Restoring the saved values, not this cell, keeps such a claim.
  fit_cell* const io = pin > 0 && io_used != nullptr ? io_used[pin] : nullptr;
  const int mc = pin > 0 ? fit_vp(pin).mc : 0;
  fit_cell* const mcu = mc > 0 && mc_used != nullptr ? mc_used[mc] : nullptr;
  fit_bme_unplace_cell(cell, 1);
  fit_bme_place_cell(cell, row, col);
  // The LAB that the cell leaves is tested too: cells that stay behind and read the moved cell now
  // need it as an outside input. A cell with no complete old position has no such LAB.
  const int legal = fit_bme_check_lab(row, col) == 0 && (r0 == 0 || c0 == 0 || fit_bme_check_lab(r0, c0) == 0) &&
                    fit_bme_lab_would_be_legal(row, col, row, col) == 1;
  fit_bme_unplace_cell(cell, 1);
  // The old position is restored before the pin fields and table entries, so the saved values have
  // the last word over whatever placing changes. A cell that had no row stays unplaced.
  if (r0 != 0) fit_bme_place_cell(cell, r0, c0);
  cell->pin = pin;
  cell->mcell = mcell;
  if (pin > 0 && io_used != nullptr) io_used[pin] = io;
  if (mc > 0 && mc_used != nullptr) mc_used[mc] = mcu;
  return legal;
}

int fit_bme_row_cell_has_too_many_fanin(int row, int by_message, int test_only) {
  int found = 0;
  const int max_in = fit_ddf.hdr.MaxLABIn;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if (!(c->rdfbits & RDFMC) || fit_bme_is_ram_cell(c) || is_riding(c) || c->bme == nullptr || c->bme->row != row)
      continue;
    const int fanin = fit_list_length(c->ilist);
    if (fanin <= max_in) continue;
    // A pure test stops at the first cell over the limit and prints nothing. Otherwise the loop
    // goes on, so that each offending cell of the row gets its own message.
    if (test_only) return 1;
    const char letter[2] = {static_cast<char>('A' + row - 1), '\0'};
    if (by_message) {
      fit_msg(FIT_D_ROW_CELL_FANIN, letter, c->name, fanin, max_in);
    } else {
      fit_locate(c->rdf_id);
      fit_msg(FIT_E_ROW_CELL_FANIN, letter, c->name, fanin, max_in);
    }
    found = 1;
  }
  return found;
}

// ---- Interconnect counts ----------------------------------------------------------------------------------------
int fit_bme_count_gv_in_col(std::int32_t element, int col0) {
  // An id that is not a mux element gives 0. The visit epoch is not advanced here, so elements
  // already met under the current epoch are not counted again.
  const db_mux_element* e = mux_element(element);
  return e != nullptr ? count_gv_from(e, col0) : 0;
}

int fit_bme_gv_lab_output_count_of(int row, int col) {
  int n = 0;
  each_lab_cell(row, col, [&](const fit_cell* c) {
    if (const std::int32_t e = rdf_mux(c); e != 0) {
      // Each cell gets a new epoch, so an element reached from two cells of the LAB can count for
      // both. On wrap the stamps are cleared, since old ones could otherwise match a reused epoch.
      if (++gv_visit_epoch == 0) {
        std::fill(gv_visit_stamp.begin(), gv_visit_stamp.end(), 0u);
        gv_visit_epoch = 1;
      }
      // The starting element is stamped as well, so a cycle leading back to it does not walk its
      // branches again.
      gv_first_visit(e);
      n += fit_bme_count_gv_in_col(e, col - 1);
      return;
    }
    // Without a routed element, the cell is taken to need one column line if at least one reader,
    // logic cell or pin, sits in another row. Ten such readers still add 1, because the return
    // ends the cell's turn.
    for (fit_cell* const* o = c->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_bme_cell* ob = (*o)->bme;
      if (ob == nullptr) continue;
      if (((*o)->rdfbits & RDFMC) && !fit_is_pin_cell(*o) && ob->row > 0 && ob->row != row) {
        ++n;
        return;
      }
      if (fit_is_pin_cell(*o) && ob->row > 0 && ob->row != row) {
        ++n;
        return;
      }
    }
  });
  return n;
}

int fit_bme_gh_lab_output_count_of(int row, int col) {
  int n = 0;
  each_lab_cell(row, col, [&](const fit_cell* c) {
    if (const db_mux_element* e = mux_element(rdf_mux(c)); e != nullptr) {
      n += drives_gh(e, true);
      return;
    }
    for (fit_cell* const* o = c->olist; o != nullptr && *o != nullptr; ++o) {
      const fit_bme_cell* ob = (*o)->bme;
      if (ob == nullptr) continue;
      const bool logic = ((*o)->rdfbits & RDFMC) && !fit_is_pin_cell(*o) && ob->row == row && ob->col != 0 && ob->col != col;
      // A logic reader counts when it is in this row but another column; an unplaced one does not.
      // A pin is judged by user_row, not by the row it is placed in.
      const bool pin = fit_is_pin_cell(*o) && ob->user_row == row;
      if (logic || pin) {
        ++n;
        return;
      }
    }
  });
  return n;
}

int fit_bme_gv_col_count(int col) {
  int n = 0;
  for (int r = 1; r <= fit_bme_rows(); ++r) n += fit_bme_gv_lab_output_count_of(r, col);
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* c = *p;
    // Input pins placed in this column are added to the outputs of its LABs. Pin columns count
    // from 0 and col from 1, hence the col - 1.
    if ((c->rdfbits & RDFINP) && fit_is_pin_cell(c) && c->pin > 0 && fit_vp(c->pin).col == col - 1) ++n;
  }
  return n;
}

int fit_bme_element_count(int index, bool by_row, int element_type) {
  int n = 0;
  for (std::int32_t id = db_find_next_record(0, DBRT_MUX_ELEMENT); id != 0; id = db_find_next_record(id, DBRT_MUX_ELEMENT)) {
    const db_mux_element* e = db_rec<db_mux_element>(id);
    // The index is compared as the element stores it, with no shift between counting from 0 and
    // from 1, so the caller must use the element's own numbering. Elements of other parts in the
    // database are left out.
    if (e->part == fit_part_record_id && e->info_type == element_type && (by_row ? e->info_row : e->info_column) == index)
      ++n;
  }
  return n;
}

// ---- Row-line demand ------------------------------------------------------------------------------------------------
namespace {

bool in_row(const fit_cell* c, int row) {
  // Virtual pin rows count from 0 and engine rows from 1, so pin row 2 belongs to row 3. Either
  // the pin position or the cell's placement is enough to put it in the row.
  const bool pin_row = c->pin > 0 && c->pin <= fit_ddf.hdr.VPNum && fit_vp(c->pin).row + 1 == row;
  return pin_row || (c->bme != nullptr && c->bme->row == row);
}

// 2: needs a row line, 1: only a section line, 0: none.
int line_need(const fit_cell* s, const fit_cell* p, int row) {
  const fit_bme_cell& sb = *s->bme;
  const fit_bme_cell& pb = *p->bme;
  if (fit_bme_is_ram_cell(s)) return 2;
  // The order of these tests matters: a RAM source has already been given a row line, while a
  // source in the reader's own LAB needs none even on a part without sections.
  if (sb.row == pb.row && sb.col == pb.col && sb.col > 0) return 0;
  if (fit_bme_enters_on_through_line(s, p)) return 0;
  if (fit_bme_chip.max_section <= 1 || (sb.section != 0 && pb.section != 0 && sb.section != pb.section) ||
      (sb.col == FIT_BME_PERIPHERY && sb.row != FIT_BME_PERIPHERY))
    return 2;
  // A signal that also has a reader in another section of this row needs a row line anyway.
  // Answering 2 for the first reader too keeps it from being counted as a section line as well.
  for (fit_cell* const* o = s->olist; o != nullptr && *o != nullptr; ++o) {
    const fit_bme_cell* ob = (*o)->bme;
    if (ob != nullptr && ob->row == row && ob->section != 0 && ob->section != pb.section) return 2;
  }
  return 1;
}

}  // namespace

int fit_bme_row_cell_lines() {
  const int cells = fit_bme_columns() * fit_bme_max_mc();
  if (fit_is_loom()) return std::min(fit_mux_hdr.gh_per_row, cells);
  // Weave: one line for each two partner cells; the through lines of the
  // column lines and row pins follow them.
  if (fit_is_weave()) return std::min(fit_mux_hdr.gh_per_row, cells / 2);
  return fit_mux_hdr.gh_per_row;
}

int fit_bme_enters_on_through_line(const fit_cell* source, const fit_cell* reader) {
  // Through lines exist here only on Weave, and only when the cell lines do not already use up the
  // row. The source must be a placed logic cell in a row other than the reader's.
  if (!fit_is_weave() || fit_bme_row_cell_lines() >= fit_mux_hdr.gh_per_row) return 0;
  if (source->bme == nullptr || reader->bme == nullptr || fit_is_pin_cell(source) || fit_bme_is_ram_cell(source))
    return 0;
  const int row = source->bme->row;
  return row > 0 && row <= fit_bme_rows() && row != reader->bme->row ? 1 : 0;
}

int fit_bme_row_input_lines() {
  if (!fit_is_loom()) return fit_mux_hdr.gh_per_row;
  // Each Loom cell has a row line of its own, and what remains can bring signals in. With 216
  // lines and 22 columns of 8 macrocells, 216 - 176 leaves 40, to which TotalDINum is added; a
  // negative remainder counts as 0.
  const int through = fit_mux_hdr.gh_per_row - fit_bme_columns() * fit_bme_max_mc();
  return std::max(through, 0) + fit_ddf.hdr.TotalDINum;
}

int fit_bme_loom_row_inputs(int row) {
  fit_bme_clear_buffer(0);
  for (fit_cell** q = Single_Cell_List; q != nullptr && *q != nullptr; ++q) {
    const fit_cell* p = *q;
    if (p->bme == nullptr || fit_is_pin_cell(p) || is_riding(p) || p->bme->row != row) continue;
    for (fit_cell* const* f = p->ilist; f != nullptr && *f != nullptr; ++f) {
      const fit_cell* s = *f;
      if (s == p || s->bme == nullptr) continue;
      // Only a logic source placed in this row is left out. Pins, RAM cells, cells of other rows
      // and cells not yet placed all count as signals to be brought in, once each however many
      // readers they have.
      const bool own_line = !fit_is_pin_cell(s) && !fit_bme_is_ram_cell(s) && s->bme->row == row;
      if (!own_line) fit_bme_add_to_buffer(cell_number(s));
    }
  }
  return fit_bme_count_buffer();
}

int fit_bme_gh_row_count(int row, int section, int whole_row) {
  if (fit_is_loom() && whole_row) {
    // Every Loom cell drives a row line of its own: what a row's signals
    // compete for are the lines that bring them in from other rows and pins.
    const int n = fit_bme_loom_row_inputs(row);
    fit_bme_row_rec(row)->gh_count = n;
    return n;
  }
  // The mark field of every listed cell is overwritten, so callers must not keep marks across this
  // call. From here a mark means that the signal has been dealt with, which keeps the later passes
  // from judging it again.
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) (*p)->mark = 0;
  fit_bme_clear_buffer(0);
  // The whole-row count takes the signals that need a row line and the section count those that
  // need just a section line, so a source and reader pair falls into one of the two.
  const int want = whole_row ? 2 : 1;
  for (fit_cell** q = Single_Cell_List; q != nullptr && *q != nullptr; ++q) {
    const fit_cell* p = *q;
    if (p->bme == nullptr || fit_is_pin_cell(p) || is_riding(p) || p->bme->row != row) continue;
    if (!whole_row && p->bme->section != section) continue;
    for (fit_cell* const* f = p->ilist; f != nullptr && *f != nullptr; ++f) {
      fit_cell* s = *f;
      if (s->bme == nullptr || line_need(s, p, row) != want) continue;
      fit_bme_add_to_buffer(cell_number(s));
      s->mark = 1;
    }
  }
  int excess = 0;
  if (whole_row)
    for (int k = 1; k <= fit_bme_columns(); ++k) {
      int n = 0;
      each_lab_cell(row, k, [&](const fit_cell* c) {
        if (c->mark) return;
        for (fit_cell* const* o = c->olist; o != nullptr && *o != nullptr; ++o) {
          const fit_cell* pin = *o;
          if (!fit_is_pin_cell(pin) || pin->bme == nullptr || pin->bme->row > 0) continue;
          if (pin->pin <= 0 || fit_vp(pin->pin).row <= 0) {
            ++n;
            return;
          }
        }
      });
      // Unmarked cells driving pins without a row can leave through the column's own pins up to
      // io_per_col; the rest are charged to the row. With 5 such cells and 3 pins, 2 are added.
      excess += std::max(n - fit_mux_hdr.io_per_col, 0);
    }
  for (fit_cell** q = Single_Cell_List; q != nullptr && *q != nullptr; ++q) {
    const fit_cell* pin = *q;
    if (!fit_is_pin_cell(pin) || !in_row(pin, row) || pin->ilist == nullptr || pin->ilist[0] == nullptr) continue;
    fit_cell* d = pin->ilist[0];
    if (d->mark || d->bme == nullptr) continue;
    const int g = d->bme->section;
    const int h = pin->pin > 0 && pin->pin <= fit_ddf.hdr.VPNum ? fit_bme_section_of_col(fit_vp(pin->pin).col + 1) : 0;
    // For the whole row, a driver counts when its section and the pin's are both known and differ.
    // For one section it counts unless either is known to be another section, so an unknown
    // section is taken as fitting.
    const bool add = whole_row ? (g != 0 && h != 0 && g != h) : (!(g != 0 && g != section) && !(h != 0 && h != section));
    if (add) fit_bme_add_to_buffer(cell_number(d));
    // The driver is marked whether or not it was added, so it is judged once, by its first pin of
    // this row in list order.
    d->mark = 1;
  }
  if (whole_row) {
    for (fit_cell** q = Single_Cell_List; q != nullptr && *q != nullptr; ++q) {
      const fit_cell* c = *q;
      if (c->bme != nullptr && (c->bme->single_pin_oe || c->bme->single_pin_ce) && in_row(c, row))
        fit_bme_add_to_buffer(cell_number(c));
    }
    // This reads section counts stored by earlier calls with whole_row 0, so the sections must be
    // counted before the row. Each section may hold a quarter of the cell lines: with 96 lines the
    // share is 24, and a section count of 30 adds 6.
    fit_bme_row& r = *fit_bme_row_rec(row);
    if (fit_bme_chip.max_section > 1)
      for (int k = 1; k <= fit_bme_chip.max_section && static_cast<std::size_t>(k) < r.section_gh_count.size(); ++k)
        excess += std::max(r.section_gh_count[static_cast<std::size_t>(k)] - fit_bme_row_cell_lines() / 4, 0);
  }
  const int result = fit_bme_count_buffer() + excess;
  fit_bme_row& r = *fit_bme_row_rec(row);
  // The result is also kept in the row record, in separate places for the row and for each
  // section. A section number outside the table is still answered but not stored.
  if (whole_row) r.gh_count = result;
  else if (section >= 0 && static_cast<std::size_t>(section) < r.section_gh_count.size())
    r.section_gh_count[static_cast<std::size_t>(section)] = result;
  return result;
}
