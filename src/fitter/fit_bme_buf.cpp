// Small shared services of the row/column engine: each cell's legal
// macrocell table (per column the one macrocell it must take there), chain
// checks and statistics, the two distinct-value sets that every count of
// distinct signals fills, the periphery-source query, the release of pins the
// user did not assign, and the cell-position dump.
//
// The distinct-value sets are epoch-stamped: a value at or above 0 stamps
// its slot with the current epoch, so clearing is one increment and adding
// is constant time; they grow with the values they hold, without a limit.

#include <algorithm>
#include <cstdio>

#include "fitter/fit_bme.h"
#include "fitter/fit_internal.h"

// Selects how check_member tells of a chain that crosses rows or sections: nonzero writes a debug
// line, zero raises an internal error. Either way it sets error_recoverable to 0, and nothing in
// this file sets that back to 1.
int error_recovery_mode = 0;
int error_recoverable = 1;

namespace {

// Values 0 to 4,194,303 get a slot of their own in the stamp array. The limit stops one huge value
// from growing the array to match; such values cost a search of the sorted list instead.
constexpr std::int32_t kStampLimit = 1 << 22;  // larger or negative values go to the sorted list

class distinct_set {
 public:
  void clear() {
    // When the 32-bit epoch wraps to 0 it would equal the 0 of slots that were never stamped, so
    // all of them would seem present. The stamps are then wiped and counting restarts at 1, which
    // keeps 0 reserved for "never added".
    if (++epoch_ == 0) {
      std::fill(stamp_.begin(), stamp_.end(), 0u);
      epoch_ = 1;
    }
    count_ = 0;
    others_.clear();
  }
  void add(std::int32_t v) {
    if (v >= 0 && v < kStampLimit) {
      // Growth at least doubles, so a run of rising values does not resize each time: with 100
      // slots, value 150 gives 200 slots and value 1000 gives 1001. New slots hold 0, which no
      // epoch in use equals.
      if (static_cast<std::size_t>(v) >= stamp_.size()) stamp_.resize(std::max<std::size_t>(static_cast<std::size_t>(v) + 1, stamp_.size() * 2), 0u);
      std::uint32_t& s = stamp_[static_cast<std::size_t>(v)];
      if (s != epoch_) {
        s = epoch_;
        ++count_;
      }
      return;
    }
    // The list stays sorted without duplicates, so one binary search both finds a repeat and gives
    // the place to insert. Insertion shifts the tail, which is acceptable while few values fall
    // outside the stamped range.
    auto at = std::lower_bound(others_.begin(), others_.end(), v);
    if (at != others_.end() && *at == v) return;
    others_.insert(at, v);
    ++count_;
  }
  int count() const { return count_; }

 private:
  std::vector<std::uint32_t> stamp_;
  std::uint32_t epoch_ = 1;
  int count_ = 0;
  std::vector<std::int32_t> others_;
};

// Both sets are shared by the whole engine, so a count must be read before the next one that uses
// the same set begins. A count in one set does not disturb a count in the other.
distinct_set int_buf, dbtid_buf;

bool check_table(const fit_cell* cell) {
  if (cell->bme != nullptr && cell->bme->legal_mcells != nullptr) return true;
  fit_internal(FIT_I_ASSERT_CELL, "cell->bme->legal_mcells != NULL", __LINE__, "fitbmeut", cell->name);
  return false;
}

// This reports and then returns, so it does not protect the code after it. The callers test the
// range again before they index the table.
void cell_check(bool ok, const char* text, int line, const fit_cell* cell) {
  if (!ok) fit_internal(FIT_I_ASSERT_CELL, text, line, "fitbmeut", cell->name);
}

bool is_carry_member(const fit_cell* c) { return (c->cell_flags & FIT_CELL_SUM) != 0; }

}  // namespace

// ---- Legal macrocell tables ---------------------------------------------------------------------------------
int fit_bme_legal_mcells_exist(const fit_cell* cell) { return cell->bme != nullptr && cell->bme->legal_mcells != nullptr; }

// Calling this again on a cell that has a table keeps the table and its contents. The cell must
// already have its bme record. One entry more than the column count is allocated because columns
// are numbered from 1.
void fit_bme_legal_mcells_init(fit_cell* cell) {
  if (cell->bme->legal_mcells != nullptr) return;
  cell->bme->legal_mcells =
      static_cast<std::int32_t*>(fit_alloc(static_cast<std::size_t>(fit_bme_columns() + 1) * sizeof(std::int32_t)));
}

void fit_bme_legal_mcells_clear(fit_cell* cell) {
  if (!check_table(cell)) return;
  std::fill_n(cell->bme->legal_mcells, fit_bme_columns() + 1, 0);
}

void fit_bme_legal_mcells_set(fit_cell* cell, int col, int mc_index) {
  if (!check_table(cell)) return;
  cell_check(col > 0, "col > 0", __LINE__, cell);
  cell_check(mc_index >= 0, "mc_index >= 0", __LINE__, cell);
  cell_check(mc_index <= fit_bme_max_mc(), "mc_index <= ddf.hdr.MaxMC", __LINE__, cell);
  // Macrocell 0 is accepted and means that the cell has no macrocell in this column;
  // fit_bme_lab_would_be_legal rejects such a column. Values out of range are dropped after the
  // report.
  if (col > 0 && col <= fit_bme_columns() && mc_index >= 0 && mc_index <= fit_bme_max_mc())
    cell->bme->legal_mcells[col] = mc_index;
}

// The result 0 has three causes: no table, a column out of range, or a column without a legal
// macrocell. The first two, except for a column above the last, also raise an internal error.
int fit_bme_legal_mcells_get(const fit_cell* cell, int col) {
  if (!check_table(cell)) return 0;
  cell_check(col > 0, "col > 0", __LINE__, cell);
  return col > 0 && col <= fit_bme_columns() ? cell->bme->legal_mcells[col] : 0;
}

int fit_bme_legal_mcells_all_zero(const fit_cell* cell) {
  if (!check_table(cell)) return 0;
  for (int c = 1; c <= fit_bme_columns(); ++c)
    if (cell->bme->legal_mcells[c] != 0) return 0;
  return 1;
}

// Zero entries are passed over, so 0, 5, 0, 5 counts as identical while 5, 7 does not. A table of
// zeros alone also gives 1; use fit_bme_legal_mcells_all_zero to tell that case apart.
int fit_bme_legal_mcells_all_identical(const fit_cell* cell) {
  if (!check_table(cell)) return 0;
  int seen = 0;
  for (int c = 1; c <= fit_bme_columns(); ++c) {
    const int v = cell->bme->legal_mcells[c];
    if (v == 0) continue;
    if (seen != 0 && v != seen) return 0;
    seen = v;
  }
  return 1;
}

// ---- Chains ----------------------------------------------------------------------------------------------------
int fit_bme_chain_count_length(const fit_cell* head) {
  int n = 0;
  for (const fit_cell* c = head; c != nullptr; c = c->borrower) ++n;
  return n;
}

int fit_bme_chain_count_2nd_signal(const fit_cell* head, int kind) {
  if (kind < 2 || kind > 4) {
    fit_internal(FIT_I_UNEXPECTED, "fitbmeut", __LINE__);
    return 0;
  }
  fit_bme_clear_buffer(0);
  // The walk begins at the head's borrower, so the signals of the head itself are left out of the
  // count. Index 0 means no signal and is not added.
  for (const fit_cell* c = head->borrower; c != nullptr; c = c->borrower) {
    if (c->bme == nullptr) continue;
    const fit_bme_cell& b = *c->bme;
    int v = 0;
    if (kind == 2) v = b.clk_index;
    if (kind == 3 && fit_bme_clear_takes_lab_line(b)) v = b.clr_index;
    if (kind == 4) v = b.aload_index;
    if (v != 0) fit_bme_add_to_buffer(v);
  }
  const int n = fit_bme_count_buffer();
  fit_bme_clear_buffer(0);
  return n;
}

namespace {

// One chain member checked against the references; reports once per kind.
void check_member(const fit_cell* m, const fit_cell* cell, const char* name, int check_sections, int& ref_row,
                  int& ref_section) {
  struct Field {
    int value;
    int& ref;
    bool on;
    const char* text;
  };
  Field fields[2] = {{m->bme->row, ref_row, true, ": chain in multiple rows"},
                     {m->bme->section, ref_section, check_sections != 0, ": chain in multiple sections"}};
  // A value of 0 means not placed and neither sets nor breaks the reference. With rows 0, 2, 2, 3
  // the reference becomes 2 at the second member, and the fourth is reported once and becomes the
  // new reference.
  for (Field& f : fields) {
    if (!f.on || f.value == 0) continue;
    if (f.ref == 0) {
      f.ref = f.value;
    } else if (f.ref != f.value) {
      error_recoverable = 0;
      // The debug format supplies its own colon and space, so the first two characters of the text
      // are skipped there.
      if (error_recovery_mode)
        fit_vdebug("%s: %s, cell = %s", name, f.text + 2, cell->name);
      else
        fit_internal(FIT_I_CELL_TEXT, name, f.text);
      f.ref = f.value;  // one report per change
    }
  }
}

}  // namespace

void fit_bme_check_lender_borrower(const char* name, int check_sections) {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* cell = *p;
    if (fit_is_pin_cell(cell) || cell->bme == nullptr) continue;
    int ref_row = 0, ref_section = 0;
    // The lender walk and the borrower walk share the references, so a row found on one side is
    // also held against the other side. Both start at the cell itself.
    for (const fit_cell* m = cell; m != nullptr; m = m->lender)
      if (m->bme != nullptr) check_member(m, cell, name, check_sections, ref_row, ref_section);
    for (const fit_cell* m = cell; m != nullptr; m = m->borrower)
      if (m->bme != nullptr) check_member(m, cell, name, check_sections, ref_row, ref_section);
  }
}

int fit_bme_flag_carry_chain() {
  fit_vdebug("Counting carry chains:");
  int chains = 0, alerts = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    const fit_cell* h = *p;
    // Only the head of a carry chain passes: it has a borrower and no lender. This way a chain is
    // counted once, and a carry cell standing alone is not counted.
    if (h->borrower == nullptr || h->lender != nullptr || !is_carry_member(h)) continue;
    const int length = fit_bme_chain_count_length(h);
    const int clk = fit_bme_chain_count_2nd_signal(h, 2), clr = fit_bme_chain_count_2nd_signal(h, 3),
              ld = fit_bme_chain_count_2nd_signal(h, 4);
    // A chain is in alert when its members after the head use more than one distinct clock, clear
    // or asynchronous load, for example two clocks and one clear.
    const bool alert = clk > 1 || clr > 1 || ld > 1;
    alerts += alert;
    const char* head = fit_is_empty(h) ? "<empty>" : h->name;
    const char* partner = h->carry_partner != nullptr && h->carry_partner->name != nullptr ? h->carry_partner->name : "";
    fit_vdebug("%s chain #%d: ( %d %d %d %d ) first= '%s' ('%s')", alert ? "ALERT:" : "", ++chains, length, clk, clr, ld,
               head, partner);
  }
  fit_vdebug("Number of carry chains (in alert) = %d (%d)", chains, alerts);
  return chains;
}

// ---- Distinct-value sets ----------------------------------------------------------------------------------------
int fit_bme_clear_buffer(int value) {
  int_buf.clear();
  return value;
}
int fit_bme_count_buffer() { return int_buf.count(); }
void fit_bme_add_to_buffer(std::int32_t value) { int_buf.add(value); }
int fit_bme_clear_DBTID_buffer(int value) {
  dbtid_buf.clear();
  return value;
}
int fit_bme_count_DBTID_buffer() { return dbtid_buf.count(); }
void fit_bme_add_to_DBTID_buffer(std::int32_t value) { dbtid_buf.add(value); }

// ---- Other services ------------------------------------------------------------------------------------------------
const db_rdf_ram* fit_bme_ram_record(const fit_cell* c) {
  if (c->ram_rdf == 0 || !fit_is_record(c->ram_rdf, DBRT_RDF_RAM)) return nullptr;
  return db_rec<db_rdf_ram>(DB_ABS(c->ram_rdf));
}

void fit_bme_locate(const fit_cell* c) {
  if (c->userpin != 0) fit_locate_pin_assignment(c);
  else fit_locate(c->rdf_id);
}

int fit_bme_periph_source(const fit_cell* cell) {
  if (fit_bme_chip.periphery == nullptr) return 0;
  const fit_bme_periphery& p = *fit_bme_chip.periphery;
  // The clock-enable list is not searched, so a cell that is a periphery source for clock enables
  // alone gives 0.
  for (int kind : {FIT_BME_PERIPH_OE, FIT_BME_PERIPH_CLK, FIT_BME_PERIPH_CLR})
    for (int i = 0; i < p.count[kind]; ++i)
      if (p.source[kind][i] == cell) return 1;
  return 0;
}

// The router reads the periphery as four source lists (output enable,
// clock, clear, clock enable).  The record is kept for the whole run: the
// router checks that the chip's periphery stays the same record from one
// call to the next, so every call refreshes this one from the engine's
// tables.
fit_periphery* fit_bme_router_periphery(const fit_bme_chip_rec& chip) {
  static fit_periphery view;
  // Emptying the record first removes entries of an earlier, longer list. The clock-enable list
  // needs this most, since its end is its first empty entry.
  view = fit_periphery{};
  if (chip.periphery == nullptr) return &view;
  const fit_bme_periphery& p = *chip.periphery;
  // The clock-enable list has no count: it ends at its first empty entry.
  const struct {
    int kind;
    fit_cell** cells;
    std::int32_t* count;
  } lists[] = {{FIT_BME_PERIPH_OE, view.oe_cells, &view.oe_count},
               {FIT_BME_PERIPH_CLK, view.clock_cells, &view.clock_count},
               {FIT_BME_PERIPH_CLR, view.clear_cells, &view.clear_count},
               {FIT_BME_PERIPH_CE, view.ce_cells, nullptr}};
  for (const auto& l : lists) {
    const int n = std::clamp(p.count[l.kind], 0, FIT_PERIPH_LIST);
    std::copy_n(p.source[l.kind], n, l.cells);
    if (l.count != nullptr) *l.count = n;
  }
  return &view;
}

void fit_bme_clear_non_user_pins() {
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p) {
    fit_cell* c = *p;
    if (c->userpin != 0) continue;
    const int vpin = c->pin;
    if (vpin > 0 && vpin <= fit_ddf.hdr.VPNum) {
      // The slot is released only while it still names this cell; otherwise the claim of another
      // cell on the same pin would be lost. The macrocell slot below follows the same rule.
      if (io_used != nullptr && io_used[vpin] == c) io_used[vpin] = nullptr;
      const int mc = fit_vp(vpin).mc;
      if (mc_used != nullptr && mc > 0 && mc_used[mc] == c) mc_used[mc] = nullptr;
    }
    c->pin = 0;
    c->mcell = 0;
  }
}

const char* fit_bme_dump_cell_info(const char* path) {
  if (!fit_cfg_variable_is_on("FIT_BME_DUMP_CELL_INFO", "off", 1)) return path;
  // The file is opened for appending, so the tables of successive fitting attempts follow one
  // another. The path is returned in every case, even when nothing was written.
  std::FILE* fp = std::fopen(path, "a");
  if (fp == nullptr) {
    fit_internal(FIT_I_ASSERT, "fp != NULL", __LINE__, "fitbmeut");
    return path;
  }
  std::fprintf(fp, "\nNum\tPin\tMC\tRow\tCol\tName\t(Fitting Attempt %d)", fit_current_attempt);
  std::fprintf(fp, "\n---\t---\t--\t---\t---\t----\n");
  int k = 0;
  for (fit_cell** p = Single_Cell_List; p != nullptr && *p != nullptr; ++p, ++k) {
    const fit_cell* c = *p;
    const int row = c->bme != nullptr ? c->bme->row : 0, col = c->bme != nullptr ? c->bme->col : 0;
    std::fprintf(fp, "[%d]\t%d\t%d\t%d\t%d\t%s\n", k, c->pin, c->mcell, row, col, c->name != nullptr ? c->name : "");
  }
  std::fclose(fp);
  return path;
}
