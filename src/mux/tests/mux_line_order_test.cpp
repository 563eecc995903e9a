// Macrocell positions by column line on a part whose column lines are
// shared with the column pins: a two-row, one-column part of four
// positions a LAB where position j of both LABs drives column line j, the
// column pins meet lines 0 and 1 only, and positions 2 and 3 of each LAB
// alone reach an output-enable line each.  A cell that no other row reads
// must not leave a line that no pin meets idle beside a cell that keeps
// its position: the cells read across need every such line.

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

#include "mux/mux_route.h"
#include "mux/tests/mux_testenv.h"

namespace {

using mux_test::Design;
using mux_test::Device;
using mux_test::Env;
using mux_test::Fitter;
using mux_test::Maf;
using mux_test::route;

constexpr std::uint32_t kSharedColumnLines = 0x1000000;  // the Basalt family's part flag
constexpr int kPositions = 4, kPinLines = 2;

// Rows A and B of one LAB each.  Position j of a LAB drives row line j of
// its row and column line j; column line j drives row line 4 + j of both
// rows and, for j < 2, column pin j, which drives it back as an input.
// Row line k feeds LAB input k mod 4 of its row's LAB; row line j of row r,
// for j = 2 and 3, also drives output-enable line 2r + j - 2.
struct OneColumn {
  Maf maf;
  Device dev;
  OneColumn() {
    maf.rows = 2;
    maf.columns = 1;
    maf.sections = {1};
    const int row_lines = 2 * kPositions;
    const int mc = maf.type("LCELL", DB_MT_MCELL, 3, 0, 1, 0, kPositions - 1, 0, 0);
    const int pia = maf.type("PIA", DB_MT_PIA, 3, 0, 1, 0, kPositions - 1, 0, 1);
    const int gh = maf.type("GH", DB_MT_GH, 1, 0, 1, 0, row_lines - 1, 0, 1);
    const int gv = maf.type("GV", DB_MT_GV, 2, 0, 0, 0, kPositions - 1, 0, 1);
    const int vio = maf.type("VIO", DB_MT_VIO, 2, 0, 0, 0, kPinLines - 1, 2 | 4, 1);
    const int poe = maf.type("POE", DB_MT_PERIPHERAL_OE, 4, 0, 0, 0, 3, 0, 1);
    auto mc_at = [](int r, int j) { return r * kPositions + j; };
    auto pia_at = [](int r, int i) { return 2 * kPositions + r * kPositions + i; };
    auto gh_at = [](int r, int k) { return 4 * kPositions + r * row_lines + k; };
    auto gv_at = [](int j) { return 4 * kPositions + 2 * row_lines + j; };
    auto vio_at = [](int s) { return 5 * kPositions + 2 * row_lines + s; };
    auto poe_at = [](int k) { return 5 * kPositions + 2 * row_lines + kPinLines + k; };
    for (int r = 0; r < 2; ++r)
      for (int j = 0; j < kPositions; ++j) maf.elem(mc, r, 0, j);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < kPositions; ++i) maf.elem(pia, r, 0, i);
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < row_lines; ++k) maf.elem(gh, r, -1, k);
    for (int j = 0; j < kPositions; ++j) maf.elem(gv, -1, 0, j);
    for (int s = 0; s < kPinLines; ++s) maf.elem(vio, -1, 0, s);
    for (int k = 0; k < 4; ++k) maf.elem(poe, -1, -1, k);
    for (int j = 0; j < kPositions; ++j) {
      for (int r = 0; r < 2; ++r) {
        maf.connect(mc_at(r, j), gh_at(r, j));
        maf.connect(mc_at(r, j), gv_at(j));
        maf.connect(gv_at(j), gh_at(r, kPositions + j));
      }
      if (j < kPinLines) {
        maf.connect(gv_at(j), vio_at(j));
        maf.connect(vio_at(j), gv_at(j));
      }
    }
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < row_lines; ++k) maf.connect(gh_at(r, k), pia_at(r, k % kPositions));
    for (int r = 0; r < 2; ++r)
      for (int j = 2; j < kPositions; ++j) maf.connect(gh_at(r, j), poe_at(2 * r + j - 2));
    int address = 0;
    for (std::size_t e = 0; e < maf.elems.size(); ++e)
      for (std::size_t slot = 0; slot < maf.elems[e].dests.size(); ++slot, address += 2)
        maf.select(static_cast<int>(e), static_cast<int>(slot), address, 2, static_cast<int>(slot) + 1);
    for (int r = 0; r < 2; ++r)
      for (int j = 0; j < kPositions; ++j) dev.mcell(r, 0, j);
    for (int s = 0; s < kPinLines; ++s) dev.io(-1, 0, s);
  }
};

class MuxLineOrder : public Env {
 protected:
  std::unique_ptr<OneColumn> part;
  std::vector<std::unique_ptr<Fitter>> cells;
  std::vector<std::unique_ptr<std::vector<fit_cell*>>> fanouts;

  void load_part(std::uint32_t mask) {
    part = std::make_unique<OneColumn>();
    ASSERT_EQ(load(part->maf, part->dev.install(mask, 1)), "");
  }
  fit_periphery periphery{};

  void TearDown() override {
    mux_fitter_bme_periphery = nullptr;
    mux_undo_active = 0;
    mux_reassignment_info = {};
    Env::TearDown();
  }
  // A macrocell of row A (1) or B (2).
  fit_cell* cell_in(int row, const char* name) {
    cells.push_back(std::make_unique<Fitter>(MUX_RDFMC));
    Fitter& f = *cells.back();
    f.bme.row = row;
    f.bme.col = 1;
    f.cell.name = name;
    return &f.cell;
  }
  // Binds the macrocell to a position of its LAB.
  void bind(fit_cell* cell, int index) {
    Fitter& f = fitter_of(cell);
    f.legal[1] = index + 1;
    f.bme.legal_mcells = f.legal.data();
  }
  // Makes the macrocell drive an output enable: only positions 2 and 3 of
  // its LAB reach one.
  void drives_enable(fit_cell* cell) {
    cell->periph |= FIT_PERIPH_OE_POS;
    periphery.oe_cells[periphery.oe_count++] = cell;
    mux_fitter_bme_periphery = &periphery;
  }
  fit_cell* input(const char* name) {
    cells.push_back(std::make_unique<Fitter>(MUX_RDFINP));
    fit_cell* pin = &cells.back()->cell;
    pin->bme = nullptr;
    pin->name = name;
    return pin;
  }
  void feeds(fit_cell* from, std::vector<fit_cell*> to) {
    to.push_back(nullptr);
    fanouts.push_back(std::make_unique<std::vector<fit_cell*>>(std::move(to)));
    from->olist = fanouts.back()->data();
  }
  std::vector<fit_cell*> list() {
    std::vector<fit_cell*> l;
    for (auto& c : cells) l.push_back(&c->cell);
    return l;
  }
  Fitter& fitter_of(fit_cell* cell) {
    for (auto& c : cells)
      if (&c->cell == cell) return *c;
    throw std::logic_error("not a cell of the test");
  }
  static int position(fit_cell* f) {
    const MUX_CELL_CLASS* c = mux_get_cell_from_fitter_cell(f);
    return c != nullptr && c->routing_element != nullptr ? c->routing_element->index : -1;
  }
};

// Two inputs read in both rows take the column pins and so lines 0 and 1,
// and the positions 0 and 1 of both LABs hold cells bound there.  `e` (row
// A) and `n` (row B) drive output enables, which only positions 2 and 3
// reach, and no other row reads them; `xa` (row A) and `xb` (row B) are
// read in the other row and need lines 2 and 3.  The enable drivers go
// first (their signals outrank the others); on one index they would leave
// its line idle and the two cells read across one line for both.  So the
// second takes the other index, and every cell routes with none ripped up.
TEST_F(MuxLineOrder, TwoEnableDriversOfAColumnLeaveTheLinesToTheCellsReadAcross) {
  load_part(kSharedColumnLines);
  fit_cell* q0 = cell_in(1, "q0");
  fit_cell* q1 = cell_in(1, "q1");
  fit_cell* e = cell_in(1, "e");
  fit_cell* xa = cell_in(1, "xa");
  fit_cell* p0 = cell_in(2, "p0");
  fit_cell* p1 = cell_in(2, "p1");
  fit_cell* n = cell_in(2, "n");
  fit_cell* xb = cell_in(2, "xb");
  feeds(input("i0"), {q0, p0});
  feeds(input("i1"), {q1, p1});
  feeds(xa, {p0});
  feeds(xb, {q0});
  for (fit_cell* c : {q0, p0}) bind(c, 0);
  for (fit_cell* c : {q1, p1}) bind(c, 1);
  drives_enable(e);
  drives_enable(n);
  Design d(list());
  EXPECT_EQ(route(), 0);
  EXPECT_GE(position(e), 2);
  EXPECT_GE(position(n), 2);
  EXPECT_NE(position(e), position(n)) << "the enable drivers on one line";
  EXPECT_EQ(position(xa), 5 - position(e));
  EXPECT_EQ(position(xb), 5 - position(n));
  EXPECT_EQ(mux_reassignment_info.total, 0) << "no cell ripped up";
}

// The test of one position of row B, for a macrocell that no other row
// reads: idle where the position's line meets no pin, nothing holds it,
// and the line's other position holds a cell no other row reads where one
// of the two keeps its position (bound there, or driving an output
// enable).  Row A holds `b` bound at A2 and `f` at A3, free to move; `x`
// at B0 is read in row A and holds line 0.
TEST_F(MuxLineOrder, APositionLeavesItsLineIdleOnlyBesideACellThatNoOtherRowReadsWhereOneOfThemStays) {
  struct Case {
    const char* what;
    std::uint32_t mask;
    const char* cell;  // asking
    int index;         // of row B
    int idle;
  };
  const Case cases[] = {
      {"beside a bound cell", kSharedColumnLines, "n", 2, 1},
      {"beside a cell free to move", kSharedColumnLines, "n", 3, 0},
      {"an enable driver beside a cell free to move", kSharedColumnLines, "en", 3, 1},
      {"an enable driver beside a bound cell", kSharedColumnLines, "en", 2, 1},
      {"a line that meets a pin", kSharedColumnLines, "en", 1, 0},
      {"a line a cell read across holds", kSharedColumnLines, "n", 0, 0},
      {"a cell read across", kSharedColumnLines, "x", 2, 0},
      {"lines not shared", 0u, "en", 2, 0},
  };
  for (const Case& c : cases) {
    load_part(c.mask);
    cells.clear();
    fanouts.clear();
    periphery = {};
    fit_cell* b = cell_in(1, "b");
    fit_cell* f = cell_in(1, "f");
    fit_cell* named[] = {cell_in(2, "n"), cell_in(2, "en"), cell_in(2, "x")};
    bind(b, 2);
    bind(f, 3);
    bind(named[2], 0);
    feeds(named[2], {b});
    drives_enable(named[1]);
    {
      Design d(list());
      ASSERT_EQ(route(), 0) << c.what;
      // f may move: its binding is let go once it stands at A3.
      fitter_of(f).bme.mux_ignore_legal_mcells = 1;
      const MUX_CELL_CLASS* asking = nullptr;
      for (fit_cell* x : named)
        if (std::string(x->name) == c.cell) asking = mux_get_cell_from_fitter_cell(x);
      ASSERT_NE(asking, nullptr);
      const MUX_ROUTING_ELEMENT_CLASS* at = mux_device_info.get_mcell_element_type()->get_element_in_group(1, c.index);
      EXPECT_EQ(mux_position_leaves_line_idle(asking, at), c.idle) << c.what;
    }
    mux_clean_up();
  }
}

}  // namespace
