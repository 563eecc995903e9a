// The row/column engine's chip model: builds the row, column and periphery
// tables, places and removes cells (constant time: append, swap-with-last
// removal), keeps the partners of a shared logic element in step, registers
// the periphery's secondary signals, translates virtual and physical numbers,
// and answers the section, dual-column and column-line questions.

#include <algorithm>

#include "cmpw/cmp_sequencer.h"
#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

fit_bme_chip_rec fit_bme_chip;
// Macrocells per LAB times LAB columns; set when the tables are allocated and used as the room of
// each row's member list.
int fit_bme_cells_per_row = 0;

namespace {

constexpr std::uint32_t kPairedFlag = FIT_CELL_PACKED;

// Reports a failed check naming the cell (10/179), or without one (10/178).
void check_failed(const char* condition, int line, const fit_cell* cell) {
  if (cell != nullptr)
    fit_internal(FIT_I_ASSERT_CELL, condition, line, "fitbmeut", cell->name != nullptr ? cell->name : "");
  else
    fit_internal(FIT_I_ASSERT, condition, line, "fitbmeut");
}
// True when ok; otherwise reports the condition text and answers false.
bool bme_check(bool ok, const char* condition, int line, const fit_cell* cell) {
  if (!ok) check_failed(condition, line, cell);
  return ok;
}
// The condition itself becomes the reported text, so rewording it changes the message.
// BME_CHECK_TEXT takes the text separately and keeps it independent of the code.
#define BME_CHECK(cond, cell) bme_check((cond), #cond, __LINE__, cell)
#define BME_CHECK_TEXT(cond, text, cell) bme_check((cond), text, __LINE__, cell)

// Reports a full row (10/180) or LAB (10/181).
void capacity_failed(const char* condition, int line, int row, int col) {
  // Row 1 is reported as A, row 3 as C.
  const char letter[2] = {static_cast<char>('A' + row - 1), '\0'};
  if (col > 0)
    fit_internal(FIT_I_ASSERT_LAB, condition, line, "fitbmeut", letter, col);
  else
    fit_internal(FIT_I_ASSERT_ROW, condition, line, "fitbmeut", letter);
}

// Appends a cell; its place index is the slot.  False when there is no room.
bool members_append(fit_bme_members& m, std::int32_t& count, fit_cell* cell, std::int32_t& place_index) {
  if (count >= m.room()) return false;
  m.cells[static_cast<std::size_t>(count)] = cell;
  // The slot is recorded before the count grows, so a failed append leaves both the list and the
  // cell's index untouched.
  place_index = count++;
  return true;
}

// Removes the cell at its place index, moving the last member into the slot.
void members_remove(fit_bme_members& m, std::int32_t& count, fit_cell* cell, bool by_col) {
  // A cell has separate indices for its row list and its column list, and by_col says which one
  // belongs to this list.
  const std::int32_t index = by_col ? cell->bme->col_place_index : cell->bme->row_place_index;
  if (!BME_CHECK_TEXT(index >= 0, by_col ? "col_index >= 0" : "row_index >= 0", cell)) return;
  // Guards against an index that no longer points at this cell, since removing through it would
  // drop another cell.
  if (index >= count || m.cells[static_cast<std::size_t>(index)] != cell) {
    check_failed(by_col ? "members[col_index] == cell" : "members[row_index] == cell", __LINE__, cell);
    return;
  }
  --count;
  // Removing slot 1 of 4 moves the cell in slot 3 to slot 1 and updates its index; if the removed
  // cell is the last one, nothing moves. Member order is therefore not stable, and a loop that
  // removes while walking forward would skip the moved cell.
  if (index != count) {
    fit_cell* last = m.cells[static_cast<std::size_t>(count)];
    m.cells[static_cast<std::size_t>(index)] = last;
    (by_col ? last->bme->col_place_index : last->bme->row_place_index) = index;
  }
  m.cells[static_cast<std::size_t>(count)] = nullptr;
  (by_col ? cell->bme->col_place_index : cell->bme->row_place_index) = -1;
}

// Calls f on each partner of a logic element's owner.
template <class F>
void for_partners(fit_cell* cell, F&& f) {
  // Partners share the owner's position but have no member entry of their own here. If both links
  // name the same cell, f runs on it twice, so f must tolerate repetition, as plain assignments
  // do.
  if (cell->carry_partner != nullptr && cell->carry_partner != cell && cell->carry_partner->bme != nullptr)
    f(cell->carry_partner);
  if (cell->packed_dual != nullptr && cell->packed_dual != cell && cell->packed_dual->bme != nullptr)
    f(cell->packed_dual);
}

// The owners a paired cell stands for; false (after 10/179) when it has none.
bool for_owners(fit_cell* cell, void (*op)(fit_cell*, int, int), int a, int b) {
  if (!BME_CHECK_TEXT(cell->carry_partner != nullptr || cell->packed_dual != nullptr, "cell->carry || cell->packed_dual",
                      cell))
    return false;
  // A paired cell is not entered in the tables itself; the operation goes to its carry partner and
  // its packed dual, which hold the slots.
  if (cell->carry_partner != nullptr) op(cell->carry_partner, a, b);
  if (cell->packed_dual != nullptr) op(cell->packed_dual, a, b);
  return true;
}

// Tables have a record 0 so that rows can be numbered from 1; row 0 means unplaced and is rejected
// here.
bool in_row_range(int row) { return row >= 1 && row <= fit_bme_rows(); }

// Finds a signal in a periphery table or appends it; false when the table is full.
bool periph_enter(fit_bme_periphery& p, int kind, int index, fit_cell* source) {
  // Entries are matched by signal number, not by source, so two numbers of one source take two
  // entries. A signal already present also answers true, and the caller then marks its use again.
  for (int i = 0; i < p.count[kind]; ++i)
    if (p.signal[kind][i] == index) return true;
  const int i = p.count[kind];
  if (i >= FIT_BME_MAX_SECONDARY_SIGNALS) {  // the periphery precheck reports it
    // Only counted here; because of the false result the source's polarity is not marked either.
    ++p.overflow[kind];
    return false;
  }
  p.signal[kind][i] = index;
  p.source[kind][i] = source;
  ++p.count[kind];
  return true;
}

void unexpected(int line) { fit_internal(FIT_I_UNEXPECTED, "fitbmeut", line); }

// Marks the polarity a source's signal is used in; an index of neither is 10/175.
void mark_use(fit_cell* src, bool pos, bool neg, std::uint32_t pos_bit, std::uint32_t neg_bit) {
  // The positive polarity wins if the index matches both numbers.
  if (pos)
    src->periph |= pos_bit;
  else if (neg)
    src->periph |= neg_bit;
  else
    unexpected(__LINE__);
}

// Enters the enable, clock and clear signals a pin cell uses. Output and clock enables whose
// source has become single-pin are left out, as they no longer need a periphery line; clocks and
// clears have no such exception.
void register_periphery_signals(fit_cell* cell) {
  fit_bme_periphery& p = *fit_bme_chip.periphery;
  const fit_bme_cell& b = *cell->bme;
  if (b.oe_src != nullptr && b.oe_src->bme != nullptr && !b.oe_src->bme->single_pin_oe) {
    const fit_bme_cell& s = *b.oe_src->bme;
    if (periph_enter(p, FIT_BME_PERIPH_OE, b.oe_index, b.oe_src))
      mark_use(b.oe_src, b.oe_index == s.poe, b.oe_index == s.noe, FIT_PERIPH_OE_POS, FIT_PERIPH_OE_NEG);
  }
  if (b.ce_src != nullptr && b.ce_src->bme != nullptr && !b.ce_src->bme->single_pin_ce) {
    const fit_bme_cell& s = *b.ce_src->bme;
    if (periph_enter(p, FIT_BME_PERIPH_CE, b.ce_index, b.ce_src))
      mark_use(b.ce_src, b.ce_index == s.pce, b.ce_index == s.nce, FIT_PERIPH_CE_POS, FIT_PERIPH_CE_NEG);
  }
  if (b.clk_src != nullptr && b.clk_src->bme != nullptr) {
    const fit_bme_cell& s = *b.clk_src->bme;
    if (periph_enter(p, FIT_BME_PERIPH_CLK, b.clk_index, b.clk_src))
      mark_use(b.clk_src, b.clk_index == s.pgclk || b.clk_index == s.pclk,
               b.clk_index == s.ngclk || b.clk_index == s.nclk, FIT_PERIPH_CLK_POS, FIT_PERIPH_CLK_NEG);
  }
  if (b.clr_src != nullptr && b.clr_src->bme != nullptr) {
    const fit_bme_cell& s = *b.clr_src->bme;
    if (periph_enter(p, FIT_BME_PERIPH_CLR, b.clr_index, b.clr_src))
      mark_use(b.clr_src, b.clr_index == s.pgclr || b.clr_index == s.pclr,
               b.clr_index == s.ngclr || b.clr_index == s.nclr, FIT_PERIPH_CLR_POS, FIT_PERIPH_CLR_NEG);
  }
}

std::unique_ptr<fit_bme_col> new_col(int index, int room) {
  auto c = std::make_unique<fit_bme_col>();
  // Virtual and physical numbers start out equal; they differ only after something changes phys,
  // until fit_bme_renumber_labs brings them together again.
  c->num = c->phys = index;
  c->unlocked = 1;
  c->members.reserve(room);
  return c;
}

}  // namespace

// ---- Dimensions and tables ---------------------------------------------------------------------------
int fit_bme_rows() { return fit_ddf.aux_hdr.rows; }
int fit_bme_columns() { return fit_ddf.aux_hdr.columns; }
int fit_bme_ram_columns() { return fit_ddf.ram_hdr.ram_columns; }
int fit_bme_max_mc() { return fit_ddf.hdr.MaxMC; }

// Builds empty tables for the current part, replacing existing ones. Records run from 0, and the
// RAM columns follow the ordinary ones: with 10 columns and 1 RAM column, the RAM column is 11.
void fit_bme_alloc_tables(int periphery_room) {
  const int rows = fit_bme_rows(), cols = fit_bme_columns(), ram = fit_bme_ram_columns();
  // Must be set before the row loop, which reserves each row's member list from it.
  fit_bme_cells_per_row = fit_bme_max_mc() * cols;
  // A RAM column holds every RAM cell of its row: room for the whole cell list.
  const int ram_room = ram > 0 ? std::max(fit_list_length(Single_Cell_List), 1) : 0;
  fit_bme_chip.row.clear();
  fit_bme_chip.row.reserve(static_cast<std::size_t>(std::max(rows + 1, 0)));
  for (int r = 0; r <= rows; ++r) {
    auto row = std::make_unique<fit_bme_row>();
    row->num = row->phys = r;
    row->unlocked = 1;
    row->members.reserve(fit_bme_cells_per_row);
    // The column table is taken at its size at once, not grown column by column.
    row->col.reserve(static_cast<std::size_t>(std::max(cols + ram + 1, 0)));
    for (int c = 0; c <= cols + ram; ++c) row->col.push_back(new_col(c, c > cols ? ram_room : fit_bme_max_mc()));
    fit_bme_chip.row.push_back(std::move(row));
  }
  fit_bme_chip.periphery = std::make_unique<fit_bme_periphery>();
  fit_bme_chip.periphery->members.reserve(periphery_room);
  // A section table that is already filled is kept; without one, all columns form section 1.
  if (fit_bme_chip.sections.empty()) {
    fit_bme_chip.sections.assign(static_cast<std::size_t>(cols) + 1, 1);
    fit_bme_chip.max_section = 1;
  }
  // Comes after the section table is settled because its size depends on max_section; index 0 is
  // spare so that sections count from 1.
  for (auto& row : fit_bme_chip.row) row->section_gh_count.assign(static_cast<std::size_t>(fit_bme_chip.max_section) + 1, 0);
  fit_bme_chip.best_illegal_count = 0;
  fit_bme_chip.best_kept = 0;
}

void fit_bme_free_tables() {
  // The row records hold the only pointers used here to these instances, so they must be cleaned
  // up before the rows are cleared.
  for (auto& row : fit_bme_chip.row)
    if (row != nullptr && row->col_agp != nullptr) {
      agp_cleanup(row->col_agp);
      row->col_agp = nullptr;
    }
  fit_bme_chip.row.clear();
  fit_bme_chip.periphery.reset();
  fit_bme_chip.sections.clear();
  fit_bme_chip.max_section = 0;
  fit_bme_clear_slot_plan();
  for (agp_instance** i : {&fit_bme_chip.row_agp, &fit_bme_chip.section_agp})
    if (*i != nullptr) {
      agp_cleanup(*i);
      *i = nullptr;
    }
}

bool fit_bme_is_ram_cell(const fit_cell* cell) { return cell->ram_rdf != 0; }
bool fit_bme_is_periphery_cell(const fit_cell* cell) { return fit_is_pin_cell(cell); }
bool fit_bme_is_paired(const fit_cell* cell) { return (cell->cell_flags & kPairedFlag) != 0; }
// With 10 columns, row 2 column 3 gives 1 + 10 + 3 = 14. Row 1 column 1 gives 2, so no valid
// position yields 0, which stands for no LAB.
int fit_bme_lab_number(int row, int col) { return 1 + (row - 1) * fit_bme_columns() + col; }

// ---- Placement -------------------------------------------------------------------------------------------
void fit_bme_place_cell(fit_cell* cell, int row, int col) {
  mdp_AdvanceClock();
  // The paired test comes first because such a cell passes the work on to its owners, which come
  // back through this function and are sorted by their own kind.
  if (fit_bme_is_paired(cell)) {
    for_owners(cell, fit_bme_place_cell, row, col);
  } else if (fit_bme_is_periphery_cell(cell)) {
    fit_bme_place_periphery(cell, row, col);
  } else if (fit_bme_is_ram_cell(cell)) {
    fit_bme_place_ram(cell, row, col);
  } else {
    fit_bme_place_core(cell, row, col);
  }
}

// Works in two steps that may come from separate calls: column 0 gives the cell only a row, and a
// later call with the same row adds the column. Repeating a position already held changes nothing.
void fit_bme_place_core(fit_cell* cell, int row, int col) {
  fit_bme_cell& b = *cell->bme;
  if (!BME_CHECK(row > 0, cell) || !BME_CHECK(col >= 0, cell) || !BME_CHECK(in_row_range(row), cell) ||
      !BME_CHECK(col <= fit_bme_columns(), cell))
    return;
  // A placed cell cannot be moved directly; it has to be unplaced first, or its old member entry
  // would remain behind.
  if (!BME_CHECK(cell->bme->row == row || cell->bme->row == 0, cell)) return;
  if (col > 0 && !BME_CHECK(cell->bme->col == col || cell->bme->col == 0, cell)) return;
  fit_bme_row& r = *fit_bme_row_rec(row);
  if (b.row == 0) {
    if (!members_append(r.members, r.mcell_count, cell, b.row_place_index)) {
      capacity_failed("fit_bme_chip.row[row]->mcell_count < fit_bme_cells_per_row", __LINE__, row, 0);
      return;
    }
    b.row = row;
    // Partners take over the position without being counted, so a shared logic element uses one
    // slot.
    for_partners(cell, [&](fit_cell* p) { p->bme->row = row; });
  }
  if (col > 0 && b.col == 0) {
    fit_bme_col& c = *r.col[static_cast<std::size_t>(col)];
    if (!members_append(c.members, c.mcell_count, cell, b.col_place_index)) {
      // The row entry made above stays in place when the LAB turns out to be full; the cell is
      // then left with a row but no column.
      capacity_failed("fit_bme_chip.row[row]->col[col]->mcell_count < ddf.hdr.MaxMC", __LINE__, row, col);
      return;
    }
    b.col = col;
    b.section = fit_bme_section_of_col(col);
    cell->lab = fit_bme_lab_number(row, col);
    for_partners(cell, [&](fit_cell* p) {
      p->lab = cell->lab;
      p->bme->col = col;
      p->bme->section = b.section;
    });
  }
}

// RAM cells are listed in their RAM column only and never in the row's member list, so they do not
// add to the row's mcell_count. Column 0 records just the row.
void fit_bme_place_ram(fit_cell* cell, int row, int col) {
  fit_bme_cell& b = *cell->bme;
  const int cols = fit_bme_columns();
  if (!BME_CHECK(row > 0, cell) || !BME_CHECK(in_row_range(row), cell) ||
      !BME_CHECK_TEXT(col == 0 || col > cols, "col == 0 || col > ddf.aux_hdr.columns", cell) || !BME_CHECK(col <= cols + fit_bme_ram_columns(), cell))
    return;
  if (!BME_CHECK(cell->bme->row == row || cell->bme->row == 0, cell)) return;
  if (col > 0 && !BME_CHECK(cell->bme->col == col || cell->bme->col == 0, cell)) return;
  b.row = row;
  if (col > cols && b.col == 0) {
    fit_bme_col& c = *fit_bme_col_rec(row, col);
    if (!members_append(c.members, c.mcell_count, cell, b.col_place_index)) {
      capacity_failed("fit_bme_chip.row[row]->col[col]->mcell_count < ddf.hdr.MaxMC", __LINE__, row, col);
      return;
    }
    b.col = col;
    b.section = 1;
  }
}

void fit_bme_place_periphery(fit_cell* cell, int row, int col) {
  fit_bme_cell& b = *cell->bme;
  if (!BME_CHECK_TEXT(row == FIT_BME_PERIPHERY || col == FIT_BME_PERIPHERY,
                      "row==FIT_BME_PERIPHERY || col==FIT_BME_PERIPHERY", cell))
    return;
  // With FIT_BME_PERIPHERY for both, the cell joins the periphery but keeps the coordinates it
  // has; otherwise the real coordinate names the row or column it sits on.
  if (row != FIT_BME_PERIPHERY || col != FIT_BME_PERIPHERY) {
    b.row = row;
    b.col = col;
  }
  // The periphery has a single list, so both place indices hold the same slot and have to agree.
  if (!BME_CHECK_TEXT(b.row_place_index == b.col_place_index, "index == cell->bme->col_place_index", cell)) return;
  fit_bme_periphery& p = *fit_bme_chip.periphery;
  const int i = b.row_place_index;
  // A cell already listed gets its new coordinates only; its signals were registered when it first
  // joined.
  if (i >= 0 && i < p.member_count && p.members.cells[static_cast<std::size_t>(i)] == cell) return;
  if (!members_append(p.members, p.member_count, cell, b.row_place_index)) {
    check_failed("periphery->member_count < periphery room", __LINE__, cell);
    return;
  }
  b.col_place_index = b.row_place_index;
  register_periphery_signals(cell);
}

// With whole 0 a core cell gives up its column but keeps its row, and a RAM cell keeps its place
// entirely; otherwise both leave completely. In every case the cell's pin and macrocell are
// released as well.
void fit_bme_unplace_cell(fit_cell* cell, int whole) {
  mdp_AdvanceClock();
  if (fit_bme_is_paired(cell)) {
    // The lambda adapts the two-argument call to the operation type for_owners expects. A paired
    // cell without owners returns here with its pin and macrocell still set.
    if (!for_owners(cell, [](fit_cell* c, int w, int) { fit_bme_unplace_cell(c, w); }, whole, 0)) return;
  } else if (fit_bme_is_periphery_cell(cell)) {
    fit_bme_unplace_periphery(cell);
  } else if (fit_bme_is_ram_cell(cell)) {
    fit_bme_unplace_ram(cell, whole);
  } else {
    fit_bme_unplace_core(cell, whole);
  }
  const int vpin = cell->pin;
  if (vpin > 0 && vpin <= fit_ddf.hdr.VPNum) {
    // Table entries are cleared only if they still name this cell, so a pin or macrocell taken
    // over by another cell is not released. This must happen before cell->pin is reset below.
    if (io_used != nullptr && io_used[vpin] == cell) io_used[vpin] = nullptr;
    const int mc = fit_vp(vpin).mc;
    if (mc_used != nullptr && mc > 0 && mc_used[mc] == cell) mc_used[mc] = nullptr;
  }
  cell->pin = 0;
  cell->mcell = 0;
}

void fit_bme_unplace_core(fit_cell* cell, int whole) {
  fit_bme_cell& b = *cell->bme;
  // The column goes first because finding its list needs the row, which the second step clears. If
  // only the column is given up, section keeps its value until the row goes too.
  if (b.row > 0 && b.col > 0) {
    fit_bme_col& c = *fit_bme_col_rec(b.row, b.col);
    members_remove(c.members, c.mcell_count, cell, true);
    b.col = 0;
    cell->lab = 0;
    for_partners(cell, [](fit_cell* p) {
      p->bme->col = 0;
      p->lab = 0;
    });
  }
  if (whole && b.row > 0) {
    fit_bme_row& r = *fit_bme_row_rec(b.row);
    members_remove(r.members, r.mcell_count, cell, false);
    b.row = b.section = 0;
    for_partners(cell, [](fit_cell* p) { p->bme->row = p->bme->section = 0; });
  }
}

void fit_bme_unplace_ram(fit_cell* cell, int whole) {
  // A RAM cell has no row entry to fall back on, so giving up only the column does nothing.
  if (!whole) return;
  fit_bme_cell& b = *cell->bme;
  if (b.col != 0 && BME_CHECK_TEXT(b.col > fit_bme_columns(), "col > ddf.aux_hdr.columns", cell) && b.row > 0) {
    fit_bme_col& c = *fit_bme_col_rec(b.row, b.col);
    members_remove(c.members, c.mcell_count, cell, true);
  }
  b.row = b.section = b.col = 0;
}

// Forgets the real coordinate: a pin on row 3 ends with FIT_BME_PERIPHERY in both fields. The cell
// stays in the member list and its signals stay registered, so placing it again takes the early
// return in fit_bme_place_periphery.
void fit_bme_unplace_periphery(fit_cell* cell) {
  fit_bme_cell& b = *cell->bme;
  const bool col_was_none = b.col == FIT_BME_PERIPHERY;
  if (b.row == FIT_BME_PERIPHERY) b.col = FIT_BME_PERIPHERY;
  if (col_was_none) b.row = FIT_BME_PERIPHERY;
}

// ---- Virtual and physical numbers ---------------------------------------------------------------------
int fit_bme_row_p_of_v(int vrow) { return fit_bme_row_rec(vrow)->phys; }

// Virtual numbers are positions in the table and physical numbers are stored in phys, so this
// direction needs a search. An unknown physical row is reported and gives 0.
int fit_bme_row_v_of_p(int prow) {
  int v = 1;
  while (v <= fit_bme_rows() && fit_bme_row_rec(v)->phys != prow) ++v;
  if (!(v <= fit_bme_rows())) {
    fit_internal(FIT_I_ASSERT, "virtual_row <= ddf.aux_hdr.rows", __LINE__, "fitbmeut");
    return 0;
  }
  return v;
}

int fit_bme_col_p_of_v(int vrow, int vcol) { return fit_bme_col_rec(vrow, vcol)->phys; }

int fit_bme_col_v_of_p(int prow, int pcol) {
  // Each row has its own column order, so the row must be translated before its columns can be
  // searched.
  const int vrow = fit_bme_row_v_of_p(prow);
  if (vrow == 0) return 0;
  int v = 1;
  while (v <= fit_bme_columns() && fit_bme_col_rec(vrow, v)->phys != pcol) ++v;
  if (!(v <= fit_bme_columns())) {
    fit_internal(FIT_I_ASSERT, "virtual_col <= ddf.aux_hdr.columns", __LINE__, "fitbmeut");
    return 0;
  }
  return v;
}

// Makes the physical numbers the new virtual ones. Cells are translated first, while the tables
// still have the old order, and only then are the tables sorted; reversed, the lookups would use
// the wrong records. If virtual row 1 has phys 3, its cells get row 3 and its record moves to slot
// 3.
void fit_bme_renumber_labs() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->bme == nullptr || fit_bme_is_periphery_cell(c)) continue;
    fit_bme_cell& b = *c->bme;
    if (b.row == 0 || b.row == FIT_BME_PERIPHERY) continue;
    const int old_row = b.row;
    b.row = fit_bme_row_p_of_v(old_row);
    // The column has to be looked up in the old row, as b.row already holds the physical number.
    if (b.col != 0 && b.col != FIT_BME_PERIPHERY) b.col = fit_bme_col_p_of_v(old_row, b.col);
    // A column moved into the other section takes that section with it.
    if (b.col > 0 && b.col <= fit_bme_columns()) b.section = fit_bme_section_of_col(b.col);
    if (b.col > 0) c->lab = fit_bme_lab_number(b.row, b.col);
  }
  const int rows = fit_bme_rows(), cols = fit_bme_columns();
  auto& rt = fit_bme_chip.row;
  // Record 0 and, below, the RAM columns are outside the sorted range and keep their slots.
  std::stable_sort(rt.begin() + 1, rt.begin() + 1 + rows, [](const auto& a, const auto& b) { return a->phys < b->phys; });
  for (int r = 1; r <= rows; ++r) {
    rt[static_cast<std::size_t>(r)]->num = r;
    auto& ct = rt[static_cast<std::size_t>(r)]->col;
    std::stable_sort(ct.begin() + 1, ct.begin() + 1 + cols, [](const auto& a, const auto& b) { return a->phys < b->phys; });
    for (int c = 1; c <= cols; ++c) ct[static_cast<std::size_t>(c)]->num = c;
  }
}

// ---- Locks --------------------------------------------------------------------------------------------------
void fit_bme_lock_lab(int row, int col) {
  // Locking a LAB locks its row flag too, whereas fit_bme_unlock_lab frees only the LAB, so the
  // row flag stays 0 until fit_bme_unlock_all_labs.
  fit_bme_row_rec(row)->unlocked = 0;
  fit_bme_col_rec(row, col)->unlocked = 0;
}
void fit_bme_lock_row(int row) { fit_bme_row_rec(row)->unlocked = 0; }
void fit_bme_unlock_lab(int row, int col) { fit_bme_col_rec(row, col)->unlocked = 1; }

void fit_bme_unlock_all_labs() {
  for (int r = 1; r <= fit_bme_rows(); ++r) {
    fit_bme_row_rec(r)->unlocked = 1;
    for (int c = 1; c <= fit_bme_columns(); ++c) fit_bme_col_rec(r, c)->unlocked = 1;
  }
}

// Opens the ordinary LABs of rows whose member list is empty; the row's own flag is left as it is.
void fit_bme_unlock_all_empty_labs() {
  for (int r = 1; r <= fit_bme_rows(); ++r)
    if (fit_bme_row_rec(r)->mcell_count == 0)
      for (int c = 1; c <= fit_bme_columns(); ++c) fit_bme_col_rec(r, c)->unlocked = 1;
}

void fit_bme_place_user_col_cells() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->bme == nullptr || fit_bme_is_paired(c) || fit_bme_is_periphery_cell(c) || fit_bme_is_ram_cell(c)) continue;
    if (c->bme->user_col <= 0) continue;
    // The cell's current row is passed on, so rows must be assigned before this runs; the call
    // then adds only the column, and the LAB is locked to keep the user's choice.
    fit_bme_place_cell(c, c->bme->row, c->bme->user_col);
    fit_bme_lock_lab(c->bme->row, c->bme->user_col);
  }
}

// ---- Sections and column pairs ---------------------------------------------------------------------------
int fit_bme_section_of_col(int col) {
  // Columns outside the ordinary range, such as RAM columns or 0, count as section 1, so a caller
  // that must tell them apart has to check the range itself.
  if (col < 1 || col > fit_bme_columns() || static_cast<std::size_t>(col) >= fit_bme_chip.sections.size()) return 1;
  return fit_bme_chip.sections[static_cast<std::size_t>(col)];
}

int fit_bme_col_in_section(int col, int section) { return fit_bme_section_of_col(col) == section; }

int fit_bme_first_col_of_section(int section) {
  for (int c = 1; c <= fit_bme_columns(); ++c)
    if (fit_bme_section_of_col(c) == section) return c;
  fit_internal(FIT_I_ASSERT, "fit_bme_chip.sections[col] == section", __LINE__, "fitbmeut");
  return 0;
}

int fit_bme_last_col_of_section(int section) {
  for (int c = fit_bme_columns(); c >= 1; --c)
    if (fit_bme_section_of_col(c) == section) return c;
  fit_internal(FIT_I_ASSERT, "fit_bme_chip.sections[col] == section", __LINE__, "fitbmeut");
  return 0;
}

int fit_bme_cols_per_section(int section) {
  const int first = fit_bme_first_col_of_section(section);
  if (first == 0) return 0;
  int n = 0;
  // Counts the unbroken run from the section's first column, so the result is the section's full
  // size only when its columns are adjacent.
  for (int c = first; c <= fit_bme_columns() && fit_bme_section_of_col(c) == section; ++c) ++n;
  return n;
}

// Finds the column at the same offset in the other of two sections, using the size of section 1
// for both directions. With 5 columns per section, column 2 maps to 7 and 7 back to 2.
int fit_bme_find_dual_gh_cell(int col) {
  const int n = fit_bme_cols_per_section(1);
  return fit_bme_section_of_col(col) == 1 ? col + n : col - n;
}

// Pairs the two halves of one section. For a section covering columns 1 to 6, h is 3 and f is 1,
// so column 2 maps to 5 and 5 to 2.
int fit_bme_find_dual_hh_cell(int col) {
  const int s = fit_bme_section_of_col(col);
  const int h = fit_bme_cols_per_section(s) / 2, f = fit_bme_first_col_of_section(s);
  return col < f + h ? col + h : col - h;
}

int fit_bmf_select_driver(int col1, int col2) { return fit_bme_section_of_col(col1) != fit_bme_section_of_col(col2); }

// ---- Column-line numbers ------------------------------------------------------------------------------------
int fit_bme_umap_gv_index(int mcell, int sections, int group) {
  const int m = fit_bme_max_mc(), g = fit_bme_gv_lines_per_col();
  if (sections == 1) return mcell + group * m;
  return group + mcell * (m > 0 ? g / m : 0);
}

// Recovers the group that fit_bme_umap_gv_index put into a line number: 11 / 8 = 1 with one
// section, 7 % 2 = 1 with more. The two formulas must be changed together.
int fit_bme_map_gv_index(int sections, int line) {
  const int m = fit_bme_max_mc(), g = fit_bme_gv_lines_per_col();
  if (m <= 0) return 0;
  if (sections == 1) return line / m;
  const int per = g / m;
  return per > 0 ? line % per : 0;
}

namespace {

// The router's record of macrocell `mcell` (0-based) of the LAB at (row, col), or null.
const mux_old_mcell* router_mcell(int row, int col, int mcell) {
  const mux_maf_device_data* d = mux_get_maf_device_data_ptrs();
  const int cols = fit_bme_columns();
  if (d == nullptr || d->mcells == nullptr || row < 1 || row > fit_bme_rows() || col < 1 || col > cols || mcell < 0 ||
      mcell >= fit_bme_max_mc())
    return nullptr;
  // The router's table is flat and starts at 0, whereas row and col start at 1.
  mux_old_mcell** lab = d->mcells[(row - 1) * cols + (col - 1)];
  return lab != nullptr ? lab[mcell] : nullptr;
}

}  // namespace

void fit_bmf_find_gv_index(int row, int col, int mcell, int groups[4]) {
  const mux_old_mcell* m = router_mcell(row, col, mcell);
  if (m == nullptr) return;
  // Groups are returned counting from 1. Entries without a line, or all four if the router has no
  // such macrocell, are not written, so the caller has to initialise the array.
  for (int k = 0; k < 4; ++k)
    if (m->gv[k] != nullptr) groups[k] = fit_bme_map_gv_index(fit_bme_chip.max_section, m->gv[k]->index) + 1;
}

// Collects the macrocells that can drive the given column line, numbered from 1 and ended by a 0.
// The array needs room for MaxMC entries plus that 0.
int fit_bmf_gv_find_mcell(int row, int col, int line, int* mcells) {
  int n = 0;
  for (int p = 0;; ++p) {
    const mux_old_mcell* m = router_mcell(row, col, p);
    // The search ends at the first missing record; router_mcell returns null once p reaches MaxMC,
    // which bounds the loop.
    if (m == nullptr) break;
    for (const mux_old_gv* gv : m->gv)
      if (gv != nullptr && gv->index == line) {
        mcells[n++] = p + 1;
        // Leaves the inner loop after a match, so a macrocell is listed once even if several of
        // its lines have this number.
        break;
      }
  }
  mcells[n] = 0;
  return n;
}

// ---- Other -------------------------------------------------------------------------------------------------
int fit_bme_user_clique(const fit_cell* clique) {
  if (clique == nullptr || clique->members == nullptr) return 0;
  int ends = 0;
  bool loose = false;
  for (fit_cell* const* m = clique->members; *m != nullptr; ++m) {
    if ((*m)->lender == nullptr && (*m)->borrower == nullptr) {
      loose = true;
      break;
    }
    // A member with a lender but no borrower is the end of a chain, so two separate chains give
    // ends 2 and do not count as one.
    if ((*m)->lender != nullptr && (*m)->borrower == nullptr) ++ends;
  }
  if (!loose && ends == 1) return 0;
  for (fit_cell* const* m = clique->members; *m != nullptr; ++m)
    if ((*m)->packed_dual != nullptr) return 0;
  return 1;
}

int fit_bme_check_io_count() { return FIT_GOOD; }

void fit_set_agp_stop_and_gen_rpt() { agp_set_stop_and_gen_rpt(); }

// Starts zeroed, so until gv_per_col is filled in, fit_bme_map_gv_index gets 0 lines per macrocell
// and returns group 0 when there are several sections.
fit_mux_hdr_rec fit_mux_hdr{};
int fit_bme_gv_lines_per_col() { return fit_mux_hdr.gv_per_col; }
