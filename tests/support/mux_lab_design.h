// A design for the router's LAB placement on a loaded part, for its tests
// and its benchmark: fitter macrocells put in LABs as the row/column engine
// leaves them (fan-out mostly within the own row, some driving output pins
// without a fixed pin), and a stand-in for the engine's chip record that
// answers the LAB locks and keeps the physical rows and columns the router
// writes.  Random choices come from a seeded std::mt19937 with plain modulo,
// so a seed gives the same design everywhere.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "mux/mux.h"
#include "mux/mux_internal.h"

namespace mux_lab {

// The chip record's LAB locks and physical positions (rows and columns from 1).
struct FakeChip {
  int rows = 0, columns = 0;
  std::vector<int> locked, phys_row, phys_col;
  void reset(int r, int c) {
    rows = r;
    columns = c;
    locked.assign(static_cast<std::size_t>((r + 1) * (c + 1)), 0);
    phys_row.assign(static_cast<std::size_t>(r + 1), 0);
    phys_col.assign(static_cast<std::size_t>((r + 1) * (c + 1)), 0);
    for (int i = 1; i <= r; ++i) phys_row[static_cast<std::size_t>(i)] = i;
    for (int i = 1; i <= r; ++i)
      for (int j = 1; j <= c; ++j) phys_col[at(i, j)] = j;
  }
  std::size_t at(int row, int column) const { return static_cast<std::size_t>(row * (columns + 1) + column); }
  void lock(int row, int column) { locked[at(row, column)] = 1; }
  // The physical column (from 0) the router gave fitter LAB (row, column) (from 0).
  int physical_column(int row, int column) const { return phys_col[at(row + 1, column + 1)] - 1; }

  static int lab_locked(void* chip, int row, int column) {
    return static_cast<FakeChip*>(chip)->locked[static_cast<FakeChip*>(chip)->at(row, column)];
  }
  static void set_physical_lab(void* chip, int row, int column, int physical_row, int physical_column) {
    auto* c = static_cast<FakeChip*>(chip);
    c->phys_row[static_cast<std::size_t>(row)] = physical_row;
    c->phys_col[c->at(row, column)] = physical_column;
  }
  static void install() {
    mux_fitter_services s;
    s.lab_locked = lab_locked;
    s.set_physical_lab = set_physical_lab;
    mux_set_fitter_services(s);
  }
};

struct Options {
  unsigned seed = 1;
  int percent = 60;           // of each row's macrocell positions used
  int output_percent = 20;    // of the macrocells drive an output pin with no fixed pin
  int same_row_percent = 70;  // of the fan-out stays in the own row
  int fanout = 3;             // at most, per macrocell
  int driver_percent = 100;   // of the macrocells have a fan-out at all
};

// The fitter cells of a design on the loaded part (mux_number_of_rows,
// mux_number_of_columns, mux_mcells_per_lab), generated or put together
// cell by cell.
class Design {
 public:
  Design() = default;
  explicit Design(const Options& o) {
    std::mt19937 rng(o.seed);
    auto pick = [&rng](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0; };
    const int rows = mux_number_of_rows, columns = mux_number_of_columns, per_lab = mux_mcells_per_lab;
    std::vector<std::vector<fit_cell*>> by_row(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      const int want = rows > 0 ? columns * per_lab * o.percent / 100 : 0;
      std::vector<int> in_lab(static_cast<std::size_t>(columns), 0);
      for (int k = 0; k < want; ++k) {
        int c = pick(columns);
        for (int tries = 0; in_lab[static_cast<std::size_t>(c)] >= per_lab && tries < columns; ++tries)
          c = (c + 1) % columns;
        if (in_lab[static_cast<std::size_t>(c)] >= per_lab) break;
        ++in_lab[static_cast<std::size_t>(c)];
        const bool output = pick(100) < o.output_percent;
        by_row[static_cast<std::size_t>(r)].push_back(
            mcell(r, c, output ? MUX_RDFMC | MUX_RDFOUT : MUX_RDFMC));
      }
    }
    for (fit_cell* c : cells_list_) {
      std::vector<fit_cell*>& out = olists_.emplace_back();
      const int n = pick(100) < o.driver_percent ? 1 + pick(o.fanout) : 0;
      for (int k = 0; k < n; ++k) {
        int row = c->bme->row - 1;
        if (pick(100) >= o.same_row_percent) row = pick(rows);
        const auto& pool = by_row[static_cast<std::size_t>(row)];
        if (pool.empty()) continue;
        fit_cell* t = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
        if (t != c) out.push_back(t);
      }
      out.push_back(nullptr);
      c->olist = out.data();
    }
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  // The null-terminated cell list.
  fit_cell** list() {
    list_ = cells_list_;
    list_.push_back(nullptr);
    return list_.data();
  }
  const std::vector<fit_cell*>& cells() const { return cells_list_; }
  // Fixes a macrocell to one position per column (index + 1), or to none (0).
  void fix(fit_cell* c, std::vector<std::int32_t> legal_by_column) {
    std::vector<std::int32_t>& l = legal_.emplace_back(std::move(legal_by_column));
    l.insert(l.begin(), 0);
    c->bme->legal_mcells = l.data();
  }
  // A macrocell in LAB (row, column), counted from 0.
  fit_cell* mcell(int row, int column, std::uint32_t bits = MUX_RDFMC) {
    fit_cell& c = cells_.emplace_back();
    fit_bme_cell& b = bmes_.emplace_back();
    std::vector<std::int32_t>& bad = bad_.emplace_back(32, 0);
    c.name = "m";
    c.rdfbits = bits;
    c.bme = &b;
    c.bad_mux_lab_list = bad.data();
    c.bad_mux_lab_list_size = 32;
    b.row = row + 1;
    b.col = column + 1;
    b.cell_number = static_cast<int>(cells_.size());
    cells_list_.push_back(&c);
    return &c;
  }
  // Sets the fan-out of a cell.
  void feed(fit_cell* from, std::vector<fit_cell*> to) {
    to.push_back(nullptr);
    from->olist = olists_.emplace_back(std::move(to)).data();
  }
  // Links an expander chain: `lender` lends to `borrower`.
  static void chain(fit_cell* lender, fit_cell* borrower) {
    lender->borrower = borrower;
    borrower->lender = lender;
  }

 private:
  std::deque<fit_cell> cells_;
  std::deque<fit_bme_cell> bmes_;
  std::deque<std::vector<std::int32_t>> bad_, legal_;
  std::deque<std::vector<fit_cell*>> olists_;
  std::vector<fit_cell*> cells_list_, list_;
};

}  // namespace mux_lab
