// The routing phase's repair moves over a hand-made interconnect: the
// engine's driver tables and the legality of moving a cell to another LAB on
// one- and two-section chips, the cells that are never moved, the trial order
// of a crowded LAB's cells, the choice of target, the repairs of LAB-input and
// line failures, the walk that frees row-line drivers for row input pins, and
// the move of a reader of two same-slot row pins read in one row.

#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fit_bme_testenv.h"
#include "fitter/fit_bme_mv.h"
#include "mux/mux.h"

namespace {

// The router's tables: per LAB and macrocell a record with two column lines
// (groups 0 and 1: lines e and e + M of its column) and two row lines (slot 0
// a row or half-row line, slot 1 a full-row line).
struct Interconnect {
  mux_old_maf_header header{0, 0, 4, 8, 2, 2, 0, 0, 0};
  mux_maf_device_data data{};
  std::deque<mux_old_mcell> mcells;
  std::deque<mux_old_gv> gvs;
  std::deque<mux_old_row_line> lines;
  std::deque<mux_old_cell> cells;
  std::vector<std::vector<mux_old_mcell*>> labs;
  std::vector<mux_old_mcell**> lab_ptrs;
  std::map<int, std::vector<int>> drivers;  // row-line drivers of an I/O pin, 0-ended

  void build(int rows, int cols, int m) {
    *this = Interconnect{};
    data.header = &header;
    std::vector<std::vector<mux_old_gv*>> col_lines(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c)
      for (int l = 0; l < 2 * m; ++l) {
        mux_old_gv& g = gvs.emplace_back();
        g.column = c;
        g.index = l;
        col_lines[static_cast<std::size_t>(c)].push_back(&g);
      }
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) {
        auto& lab = labs.emplace_back();
        for (int e = 0; e < m; ++e) {
          mux_old_mcell& rec = mcells.emplace_back();
          rec.row = r;
          rec.column = c;
          rec.index = e;
          for (int k = 0; k < 2; ++k) rec.gv[k] = col_lines[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(e + k * m)];
          for (int k = 0; k < 2; ++k) {
            mux_old_row_line& line = lines.emplace_back();
            line.row = r;
            line.section = k == 1 ? -1 : 0;
            rec.row_lines[k] = &line;
          }
          lab.push_back(&rec);
        }
      }
    for (auto& lab : labs) lab_ptrs.push_back(lab.data());
    data.mcells = lab_ptrs.data();
  }
  mux_old_mcell* at(int row, int col, int e) {
    return labs[static_cast<std::size_t>((row - 1) * fit_bme_columns() + col - 1)][static_cast<std::size_t>(e)];
  }
  // The router puts the cell on position (row, col, e).
  mux_old_cell* put(fit_cell* cell, int row, int col, int e) {
    mux_old_cell& rc = cells.emplace_back();
    rc.fitter_cell = cell;
    rc.mcell = at(row, col, e);
    rc.mcell->source = &rc;
    cell->router_cell = &rc;
    return &rc;
  }
} net;

}  // namespace

mux_maf_device_data* mux_get_maf_device_data_ptrs() { return &net.data; }
int mux_io_feeds_periphery(int) { return 0; }
int mux_horizontals_feed_every_row() { return 1; }
void mux_get_io_gh_drivers(int vpin, int** drivers) {
  static int none[1] = {0};
  auto it = net.drivers.find(vpin);
  *drivers = it != net.drivers.end() ? it->second.data() : none;
}
int mux_mcell_feeds_periphery(int) { return 0; }
void mux_init_horizontal_io_to_vpin(int***) {}
int mux_section_feeding_pin_via_hh(int) { return -1; }
int mux_section_feeding_ram_via_hh() { return -1; }
void mux_mcells_feeding_single_pin_resource(int, int, int* vpins, int) { vpins[0] = 0; }

namespace {

using fit_test::texts;

class FitBmeMoves : public fit_bme_test::ModelEnv {
 protected:
  int rows_ = 0, cols_ = 0, m_ = 0;

  void TearDown() override {
    fit_bme_test::ModelEnv::TearDown();
    net = Interconnect{};
  }
  // A fresh model between the rows of a table of cases.
  void start_again() {
    TearDown();
    SetUp();
    pending_.clear();
    cells_.clear();
    bmes_.clear();
    names_.clear();
    ins_.clear();
    outs_.clear();
  }
  // rows × cols LABs of m cells; vpins 1.. are the macrocells LAB by LAB, then `io` row I/O pins of row 1.
  void chip(int rows, int cols, int m, const std::vector<int>& sections, int io = 0) {
    rows_ = rows;
    cols_ = cols;
    m_ = m;
    device(rows, cols, m, 0, sections);
    fit_ddf.hdr.MaxLABIn = 22;
    vp_.resize(vp_.size() + static_cast<std::size_t>(io));
    fit_ddf.vp = vp_.data();
    fit_ddf.hdr.VPNum = static_cast<std::int16_t>(vp_.size() - 1);
    for (std::size_t v = 1; v < vp_.size(); ++v) {
      ddf_vp& p = vp_[v];
      const int i = static_cast<int>(v) - 1, lab = i / m;
      p.row = p.col = -1;
      if (lab < rows * cols) {
        p.cell_row = static_cast<std::int16_t>(lab / cols);
        p.cell_col = static_cast<std::int16_t>(lab % cols);
        p.cell_index = static_cast<std::int16_t>(i % m);
      } else {
        p.row = 0;
        p.mask = 4;
      }
    }
    fit_mux_hdr.gv_per_col = 2 * m;
    net.build(rows, cols, m);
  }
  int vpin(int row, int col, int e) const { return 1 + ((row - 1) * cols_ + col - 1) * m_ + e; }
  int io_pin(int k) const { return rows_ * cols_ * m_ + 1 + k; }
  // A logic cell placed in LAB (row, col) with its pin at macrocell e, known to the router there.
  fit_cell* at(const std::string& name, int row, int col, int e) {
    fit_cell* c = core(name);
    pending_.push_back({c, row, col, e});
    return c;
  }
  void place_all() {
    build();
    for (const Pending& p : pending_) {
      fit_bme_place_cell(p.cell, p.row, p.col);
      if (p.e >= 0) {
        p.cell->pin = vpin(p.row, p.col, p.e);
        net.put(p.cell, p.row, p.col, p.e);
      }
    }
  }
  int gv(int row, int col, int group, int e) {
    return fit_bme_col_rec(row, col)->gv_drivers_used[static_cast<std::size_t>(group * m_ + e)];
  }
  int gh(int row, int col, int e) { return fit_bme_col_rec(row, col)->gh_drivers_used[static_cast<std::size_t>(e)]; }
  int hh(int row, int col, int e) { return fit_bme_col_rec(row, col)->hh_drivers_used[static_cast<std::size_t>(e)]; }
  std::vector<int> fed_rows(std::initializer_list<int> rows) {
    std::vector<int> t(static_cast<std::size_t>(rows_) + 1, 0);
    for (int r : rows) t[static_cast<std::size_t>(r)] = 1;
    return t;
  }

  struct Pending {
    fit_cell* cell;
    int row, col, e;
  };
  std::vector<Pending> pending_;
};

// ---- Legality ----------------------------------------------------------------------------------------------

TEST_F(FitBmeMoves, OneSectionAnotherLabOfTheSourcesRowNeedsItsRowLineDriver) {
  chip(3, 4, 4, {1, 1, 1, 1});
  fit_cell* s = at("s", 1, 1, 0);
  fit_cell* y = at("y", 2, 1, 2);
  feed(s, y);
  place_all();
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(fit_bme_local_inter_legal(y, 0, 1, 3), 1);
  mux_old_cell other{};
  net.at(1, 1, 0)->row_lines[0]->source = &other;
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(fit_bme_local_inter_legal(y, 0, 1, 3), 0);
  // Another row needs a free column-line group at s's position: y already takes s out of its row.
  EXPECT_EQ(fit_bme_local_inter_legal(y, 0, 3, 2), 1);
}

TEST_F(FitBmeMoves, OneSectionLeavingTheRowNeedsAFreeColumnLineGroupAndBookingTakesTheWholeColumn) {
  chip(3, 4, 4, {1, 1, 1, 1});
  fit_cell* s = at("s", 1, 1, 0);
  fit_cell* x = at("x", 1, 2, 1);
  feed(s, x);
  place_all();
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(fit_bme_local_inter_legal(x, 0, 3, 2), 1);
  mux_old_cell a{}, b{};
  net.at(1, 1, 0)->gv[0]->source = &a;
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(fit_bme_local_inter_legal(x, 0, 3, 2), 1);  // group 1 is still free
  net.at(1, 1, 0)->gv[1]->source = &b;
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(fit_bme_local_inter_legal(x, 0, 3, 2), 0);

  // Booking a column line raises the counters of every LAB of its column that can drive it.
  net.at(1, 1, 0)->gv[0]->source = net.at(1, 1, 0)->gv[1]->source = nullptr;
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(fit_bme_local_inter_legal(x, 1, 3, 2), 1);
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(gv(r, 1, 0, 0), 1) << r;
    EXPECT_EQ(gv(r, 1, 0, 1), 0) << r;
  }
}

TEST_F(FitBmeMoves, ACellFeedingAColumnOutputPinIsNeverLegalElsewhere) {
  chip(3, 4, 4, {1, 1, 1, 1}, 1);
  fit_cell* x = at("x", 1, 1, 0);
  fit_cell* out = cell("out", RDFPIN | RDFOUT);
  feed(x, out);
  place_all();
  fit_bme_fill_in_drivers_used(0);
  const std::vector<int> fed = fit_bme_set_rows_fed(x);
  EXPECT_EQ(fit_bme_global_inter_legal(x, 1, 2, 1, fed, 0), 1);
  out->pin = io_pin(0);
  vp_[static_cast<std::size_t>(io_pin(0))].col = 2;
  EXPECT_EQ(fit_bme_global_inter_legal(x, 1, 2, 1, fed, 0), 0);
}

TEST_F(FitBmeMoves, TwoSectionsTheOtherSectionNeedsAFullRowDriverAndTheHalfRowIsBookedFirstInBothLabs) {
  chip(2, 4, 4, {1, 1, 2, 2});
  fit_cell* x = at("x", 1, 1, 0);
  place_all();
  fit_bme_fill_in_drivers_used(0);
  int kind = -1, legal = 1;
  fit_bmf_check_gh_driver(x, 0, 2, 1, 0, &kind, &legal, 0, nullptr);
  EXPECT_EQ(kind, 0);  // same section, both free: a half-row line
  fit_bme_update_gh(kind, 2, 1, 0);
  EXPECT_EQ(hh(2, 1, 0), 1);
  EXPECT_EQ(hh(2, 2, 0), 1);  // its half-row pair
  EXPECT_EQ(gh(2, 1, 0), 0);
  kind = -1;
  fit_bmf_check_gh_driver(x, 1, 2, 1, 0, &kind, &legal, 0, nullptr);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(legal, 1);
  fit_bme_update_gh(0, 2, 1, 0);  // the half-row driver is taken: a full-row one
  EXPECT_EQ(gh(2, 1, 0), 1);
  EXPECT_EQ(gh(2, 3, 0), 1);  // its full-row pair in the other section
  fit_bmf_check_gh_driver(x, 1, 2, 1, 0, &kind, &legal, 0, nullptr);
  EXPECT_EQ(legal, 0);
  legal = 1;
  fit_bmf_check_gh_driver(x, 0, 2, 1, 0, &kind, &legal, 0, nullptr);
  EXPECT_EQ(legal, 0);

  // After a refresh each row-line driver counts in both LABs of its pair.
  net.at(1, 1, 0)->row_lines[0]->source = static_cast<mux_old_cell*>(x->router_cell);
  net.at(1, 1, 0)->row_lines[1]->source = static_cast<mux_old_cell*>(x->router_cell);
  fit_bme_fill_in_drivers_used(0);
  EXPECT_EQ(hh(1, 1, 0) + hh(1, 2, 0), 2);
  EXPECT_EQ(gh(1, 1, 0) + gh(1, 3, 0), 2);
}

TEST_F(FitBmeMoves, TablesAreSizedFromTheDeviceForTwentyRowsOfThirtyTwoCells) {
  chip(20, 4, 32, {1, 1, 2, 2});
  fit_cell* x = at("x", 20, 4, 31);
  std::vector<fit_cell*> fans;
  for (int r = 1; r <= 20; ++r) {
    fans.push_back(at("f" + std::to_string(r), r, 1, 30));
    feed(x, fans.back());
  }
  place_all();
  fit_bme_fill_in_drivers_used(0);
  std::vector<int> all(21, 1);
  EXPECT_EQ(fit_bme_global_inter_legal(x, 20, 3, 31, all, 1), 1);
  EXPECT_GT(hh(20, 3, 31) + gh(20, 3, 31), 0);
  EXPECT_EQ(fit_bme_local_inter_legal(fans[19], 1, 1, 2), 1);
}

// ---- Moves -----------------------------------------------------------------------------------------------

TEST_F(FitBmeMoves, CellsThatAreNeverMoved) {
  struct Case {
    const char* what;
    void (*spoil)(fit_cell* x, fit_cell* partner, fit_cell* io);
  };
  static fit_cell clique_rec{};
  static fit_bme_cell clique_bme{};
  const Case cases[] = {
      {"movable", [](fit_cell*, fit_cell*, fit_cell*) {}},
      {"chain", [](fit_cell* x, fit_cell* p, fit_cell*) { x->borrower = p; }},
      {"clique bound to its LAB",
       [](fit_cell* x, fit_cell*, fit_cell*) {
         clique_rec.bme = &clique_bme;
         x->clique = &clique_rec;
       }},
      {"user pin", [](fit_cell* x, fit_cell*, fit_cell*) { x->userpin = 3; }},
      {"user column", [](fit_cell* x, fit_cell*, fit_cell*) { x->bme->user_col = 1; }},
      {"RAM", [](fit_cell* x, fit_cell*, fit_cell*) { x->ram_rdf = 1; }},
      {"not a logic cell", [](fit_cell* x, fit_cell*, fit_cell*) { x->rdfbits = RDFCOM; }},
      {"next to a row I/O", [](fit_cell*, fit_cell*, fit_cell* io) { fit_bme_place_cell(io, 1, -1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    chip(2, 3, 4, {1, 1, 1});
    fit_cell* x = at("x", 1, 1, -1);
    fit_cell* partner = at("partner", 2, 2, -1);
    fit_cell* io = pin("io");
    feed(io, x);
    place_all();
    fit_bme_fill_in_drivers_used(0);
    c.spoil(x, partner, io);
    const int moved = fit_bme_move_illegal_cell(x, fit_bme_set_rows_fed(x), 0);
    EXPECT_EQ(moved, c.what == std::string("movable") ? 1 : 0);
    if (moved) {
      EXPECT_EQ(x->bme->row, 1);
      EXPECT_EQ(x->bme->col, 2);
      EXPECT_NE(texts(FIT_D_TEXT).back().find("Moving problem cell x from 0_A1 to lab A2"), std::string::npos);
    }
    x->clique = nullptr;
    start_again();
  }
}

TEST_F(FitBmeMoves, ACrowdedLabsCellsAreTriedByTheInputsTheyLeave) {
  chip(2, 3, 4, {1, 1, 1});
  fit_cell* a = at("a", 1, 1, -1);
  fit_cell* b = at("b", 1, 1, -1);
  fit_cell* c = at("c", 1, 1, -1);
  fit_cell* p = pin("p");
  fit_cell* q = pin("q");
  // a reads p, b reads q, c nothing: without a 1 input, without b 1, without c 2.
  feed(p, a);
  feed(q, b);
  place_all();
  std::vector<fit_cell*> order;
  EXPECT_EQ(fit_bme_sort_fanin(1, 1, order), 3);
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order[0], c);
  EXPECT_EQ(order[1], b);
  EXPECT_EQ(order[2], a);
}

TEST_F(FitBmeMoves, TargetsByFewestInputsThenFewestNewThenFirst) {
  chip(2, 4, 4, {1, 1, 1, 1});
  fit_cell* x = at("x", 1, 1, -1);
  fit_cell* p = pin("p");
  fit_cell* q = pin("q");
  fit_cell* r = pin("r");
  feed(p, x);
  // LAB A2 needs {q, r} + p = 3, A3 needs {p} = 1, A4 needs {q} + p = 2.
  fit_cell* a2 = at("a2", 1, 2, -1);
  feed(q, a2);
  feed(r, a2);
  fit_cell* a3 = at("a3", 1, 3, -1);
  feed(p, a3);
  fit_cell* a4 = at("a4", 1, 4, -1);
  feed(q, a4);
  place_all();
  int row = -1, col = -1, mc = -1;
  EXPECT_EQ(fit_bme_find_best_lab(x, &row, &col, &mc, 1, 1, fit_bme_set_rows_fed(x)), 1);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 3);
  EXPECT_EQ(mc, 0);
}

TEST_F(FitBmeMoves, EqualTotalsGoToTheLabTheCellAddsFewestNewInputsToThenToTheFirst) {
  chip(2, 5, 4, {1, 1, 1, 1, 1});
  fit_cell* x = at("x", 1, 1, -1);
  fit_cell* p = pin("p");
  fit_cell* q = pin("q");
  feed(p, x);
  // With x: A2 {q} + p = 2 with 1 new; A3 {p, q} = 2 with 0 new; A4 the same as A3; A5 {q} + p.
  const std::vector<std::vector<fit_cell*>> reads = {{q}, {p, q}, {p, q}, {q}};
  for (int c = 2; c <= 5; ++c) {
    fit_cell* a = at("a" + std::to_string(c), 1, c, -1);
    for (fit_cell* s : reads[static_cast<std::size_t>(c - 2)]) feed(s, a);
  }
  place_all();
  int row = -1, col = -1, mc = -1;
  EXPECT_EQ(fit_bme_find_best_lab(x, &row, &col, &mc, 1, 1, fit_bme_set_rows_fed(x)), 1);
  EXPECT_EQ(col, 3);
}

TEST_F(FitBmeMoves, FullLabsInTheRowSendTheSearchToOtherRowsUnlessTheCellHasAUserRow) {
  chip(2, 4, 4, {1, 1, 1, 1});
  fit_cell* x = at("x", 1, 1, -1);
  feed(pin("p"), x);
  for (int c = 2; c <= 4; ++c)
    for (int k = 0; k < 4; ++k) at("full" + std::to_string(c) + std::to_string(k), 1, c, -1);
  place_all();
  int row = -1, col = -1, mc = -1;
  EXPECT_EQ(fit_bme_find_best_lab(x, &row, &col, &mc, 1, 1, fit_bme_set_rows_fed(x)), 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 2);  // the current column is skipped in every row
  x->bme->user_row = 1;
  row = col = mc = -1;
  EXPECT_EQ(fit_bme_find_best_lab(x, &row, &col, &mc, 1, 1, fit_bme_set_rows_fed(x)), 0);
  EXPECT_EQ(row, -1);
}

TEST_F(FitBmeMoves, LabInputRepairMovesACellOfEachLabAndClearsTheFlagOnlyWhenAllMoved) {
  chip(2, 3, 4, {1, 1, 1});
  fit_cell* src = pin("src");
  fit_cell* a = at("a", 1, 1, -1);
  fit_cell* b = at("b", 2, 1, -1);
  feed(src, a);
  feed(src, b);
  place_all();
  std::vector<std::int32_t> words = {(a->lab << 16) | (1 << 8) | 5, (3 << 16) | (4 << 8) | 1, (b->lab << 16) | (1 << 8) | 5};
  src->bad_mux_lab_list = words.data();
  src->bad_mux_lab_list_size = 3;
  src->bad_user_mux = 1;
  EXPECT_EQ(fit_bme_find_move_illegal_cell(src), 1);
  EXPECT_NE(a->bme->col, 1);
  EXPECT_NE(b->bme->col, 1);
  EXPECT_EQ(src->bad_user_mux, 0);

  // b cannot move any more (it has a user pin): a moves, the flag stays.
  b->userpin = 1;
  words = {(a->lab << 16) | (1 << 8) | 5, (b->lab << 16) | (1 << 8) | 5};
  src->bad_mux_lab_list_size = 2;
  src->bad_user_mux = 1;
  const int a_col = a->bme->col;
  EXPECT_EQ(fit_bme_find_move_pia_illegal_cell(src), 1);
  EXPECT_NE(a->bme->col, a_col);
  EXPECT_EQ(src->bad_user_mux, 1);
  src->bad_mux_lab_list = nullptr;
  src->bad_mux_lab_list_size = 0;
}

TEST_F(FitBmeMoves, ALineFailureMovesTheCellItselfFirstAndAnEmptyConflictListKeepsTheFlag) {
  chip(2, 3, 4, {1, 1, 1});
  fit_cell* x = at("x", 1, 1, 0);
  fit_cell* y = at("y", 2, 2, 1);
  place_all();
  std::vector<std::int32_t> words = {(0 << 16) | (2 << 8) | 4};  // a row-line failure to an I/O cell
  x->bad_mux_lab_list = words.data();
  x->bad_mux_lab_list_size = 1;
  x->bad_user_mux = 1;
  EXPECT_EQ(fit_bme_find_move_illegal_cell(x), 1);
  EXPECT_EQ(x->bad_user_mux, 0);
  EXPECT_NE(texts(FIT_D_TEXT).back().find("Moving source cell x"), std::string::npos);

  // A cell that cannot move and has no conflicting cell keeps its flag.
  y->userpin = 1;
  y->bad_mux_lab_list = words.data();
  y->bad_mux_lab_list_size = 1;
  y->bad_user_mux = 1;
  EXPECT_EQ(fit_bme_find_move_illegal_cell(y), 0);
  EXPECT_EQ(y->bad_user_mux, 1);
  x->bad_mux_lab_list = y->bad_mux_lab_list = nullptr;
  x->bad_mux_lab_list_size = y->bad_mux_lab_list_size = 0;
}

// ---- The walk over row input pins ---------------------------------------------------------------------------

TEST_F(FitBmeMoves, TheWalkMovesALogicCellHoldingTheDriverAFailingRowInputNeeds) {
  chip(2, 3, 4, {1, 1, 1}, 2);
  fit_cell* in = pin("in");
  fit_cell* holder = at("holder", 1, 1, 0);
  fit_cell* sink = at("sink", 1, 2, -1);
  feed(in, sink);
  place_all();
  in->pin = io_pin(0);
  fit_bme_place_cell(in, 1, -1);
  net.drivers[io_pin(0)] = {vpin(1, 1, 0), vpin(1, 2, 0), 0};
  net.at(1, 1, 0)->row_lines[0]->source = static_cast<mux_old_cell*>(holder->router_cell);

  EXPECT_EQ(fit_bme_mv_blocking_hinputs(1), 0);  // nothing fails yet
  in->bad_user_mux = 1;
  EXPECT_EQ(fit_bme_illegal_input_in_row(1), in);
  EXPECT_EQ(fit_bme_cell_using_position(vpin(1, 1, 0)), holder);
  EXPECT_EQ(fit_bme_mv_blocking_hinputs(1), 1);
  EXPECT_EQ(in->bad_user_mux, 0);
  EXPECT_NE(holder->bme->col, 1);

  // An empty driver position: nothing to move.
  in->bad_user_mux = 1;
  net.at(1, 1, 0)->row_lines[0]->source = nullptr;
  EXPECT_EQ(fit_bme_mv_blocking_hinputs(1), 0);
  EXPECT_EQ(in->bad_user_mux, 1);
}

TEST_F(FitBmeMoves, ALogicCellSeenWithNoVictimWaitingMovesAtTheNextFailingPin) {
  chip(2, 3, 4, {1, 1, 1}, 2);
  fit_cell* in = pin("in");    // failing, drivers: an empty position e, then l
  fit_cell* in2 = pin("in2");  // routed, the same drivers
  fit_cell* holder = at("holder", 1, 1, 0);
  feed(in, at("sink", 2, 2, -1));
  place_all();
  in->pin = io_pin(0);
  in2->pin = io_pin(1);
  fit_bme_place_cell(in, 1, -1);
  fit_bme_place_cell(in2, 1, -1);
  const int e = vpin(1, 2, 1), l = vpin(1, 1, 0);
  net.drivers[io_pin(0)] = {e, l, 0};
  net.drivers[io_pin(1)] = {e, l, 0};
  net.at(1, 1, 0)->row_lines[0]->source = static_cast<mux_old_cell*>(holder->router_cell);
  in->bad_user_mux = 1;
  // (in, e): nobody there; (in2, l): the holder becomes the blocker; back at (in, e): it moves.
  EXPECT_EQ(fit_bme_mv_blocking_hinputs(1), 1);
  EXPECT_EQ(in->bad_user_mux, 0);
  EXPECT_NE(holder->bme->col, 1);
}

TEST_F(FitBmeMoves, TheWalkEndsWhenPinsCircleWithoutComingBack) {
  chip(2, 3, 4, {1, 1, 1}, 3);
  fit_cell* in = pin("in");
  place_all();
  in->pin = io_pin(0);
  fit_bme_place_cell(in, 1, -1);
  in->bad_user_mux = 1;
  fit_cell* sink = core("unused");
  (void)sink;
  const int d1 = vpin(1, 1, 0), d2 = vpin(1, 2, 0), d3 = vpin(1, 3, 0), dx = vpin(1, 3, 1);
  // in -> p1 over d1; then p1 -> p2 over d2, p2 -> p1 over d3, p1 -> p2 over d2 ... never back to in.
  net.drivers[io_pin(0)] = {d1, dx, 0};
  net.drivers[io_pin(1)] = {d2, d3, d1, 0};
  net.drivers[io_pin(2)] = {d2, d3, 0};
  fit_bme_row_pins_by_driver index;
  EXPECT_EQ(fit_bme_next_horizontal_vpin(io_pin(0), d1, &index), io_pin(1));
  EXPECT_EQ(fit_bme_next_horizontal_vpin(io_pin(1), d2, &index), io_pin(2));
  EXPECT_EQ(fit_bme_next_horizontal_vpin(io_pin(2), d3, &index), io_pin(1));
  EXPECT_EQ(fit_bme_next_mc_vpin(io_pin(1), d3), d2);
  EXPECT_EQ(fit_bme_mv_blocking_hinputs(1), 0);
}

// ---- Readers of two row pins of one slot in one row ---------------------------------------------------------

// Three full rows of two LABs of two cells.  Pin A (row A) and pin B (row
// B) share slot 0, whose one line a row can give only one of them: row A
// reads both (ra and rb in LAB A1), row C reads A (rc, c1), row B neither.  The
// router failed pin B into LAB A1, and rb's only way out is row B (ra
// has the user's row and stays, else the repair would move it instead).
TEST_F(FitBmeMoves, AReaderOfASameSlotRowPinLeavesForTheRowWhereTheSlotIsFree) {
  enum Spoil { kNone, kPartnersDrivePins, kOneReaderOfAInRowB, kTwoReadersOfAInRowB, kReaderDrivesColumnPin };
  struct Case {
    const char* what;
    Spoil spoil;
    bool room_in_b1;  // LAB B1 holds one cell, not two
    int rb_row, rb_col;
  };
  const Case cases[] = {
      {"a full row: rb changes places with the first cell of B1", kNone, false, 2, 1},
      {"room in B1: rb moves there", kNone, true, 2, 1},
      {"every cell of row B drives a pin: no exchange", kPartnersDrivePins, false, 1, 1},
      {"row B's one reader of pin A changes places with rb: both rows read one pin of the slot", kOneReaderOfAInRowB,
       false, 2, 1},
      {"two readers of pin A in row B: no one exchange frees the slot there", kTwoReadersOfAInRowB, false, 1, 1},
      {"rb drives a column pin of its column, room in B1: it moves there", kReaderDrivesColumnPin, true, 2, 1},
      {"rb drives a column pin of its column, row B full: it stays", kReaderDrivesColumnPin, false, 1, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    chip(3, 2, 2, {1, 1}, 3);
    fit_cell* pin_a = pin("A");
    fit_cell* pin_b = pin("B");
    fit_cell* ra = at("ra", 1, 1, -1);
    fit_cell* rb = at("rb", 1, 1, -1);
    at("a1", 1, 2, -1);
    at("a2", 1, 2, -1);
    std::vector<fit_cell*> row_b = {at("b1", 2, 1, -1)};
    if (!k.room_in_b1) row_b.push_back(at("b2", 2, 1, -1));
    row_b.push_back(at("b3", 2, 2, -1));
    row_b.push_back(at("b4", 2, 2, -1));
    fit_cell* rc = at("rc", 3, 1, -1);
    fit_cell* c1 = at("c1", 3, 1, -1);
    at("c2", 3, 2, -1);
    at("c3", 3, 2, -1);
    fit_cell* out = pin("out");
    out->rdfbits |= RDFOUT;
    feed(pin_a, ra);
    feed(pin_a, rc);
    feed(pin_a, c1);
    feed(pin_b, rb);
    if (k.spoil == kPartnersDrivePins)
      for (fit_cell* b : row_b) feed(b, out);
    if (k.spoil == kOneReaderOfAInRowB || k.spoil == kTwoReadersOfAInRowB) feed(pin_a, row_b.front());
    if (k.spoil == kTwoReadersOfAInRowB) feed(pin_a, row_b.back());
    if (k.spoil == kReaderDrivesColumnPin) feed(rb, out);
    fit_cell* b1 = row_b.front();
    place_all();
    ra->bme->user_row = 1;
    for (int i = 0; i < 2; ++i) {
      ddf_vp& v = vp_[static_cast<std::size_t>(io_pin(i))];
      v.row = static_cast<std::int16_t>(i);
      v.col = -1;
      v.periph_index = 0;
    }
    ddf_vp& column_pin = vp_[static_cast<std::size_t>(io_pin(2))];
    column_pin.row = -1;
    column_pin.col = 0;
    for (fit_cell* p : {pin_a, pin_b}) {
      p->pin = p->userpin = p == pin_a ? io_pin(0) : io_pin(1);
      fit_bme_place_cell(p, p == pin_a ? 1 : 2, -1);
    }
    out->pin = out->userpin = io_pin(2);
    out->bme->user_col = 1;
    fit_bme_place_cell(out, -1, 1);
    std::vector<std::int32_t> words = {(ra->lab << 16) | (1 << 8) | 4};  // pin B into LAB A1: its row line
    pin_b->bad_mux_lab_list = words.data();
    pin_b->bad_mux_lab_list_size = 1;
    pin_b->bad_user_mux = 1;
    const bool moved = k.rb_row != 1;
    EXPECT_EQ(fit_bme_mv_illegal_cells(), moved ? 1 : 0);
    EXPECT_EQ(rb->bme->row, k.rb_row);
    EXPECT_EQ(rb->bme->col, k.rb_col);
    EXPECT_EQ(ra->bme->row, 1);
    const bool exchanged = moved && !k.room_in_b1;
    EXPECT_EQ(b1->bme->row, exchanged ? 1 : 2);
    EXPECT_EQ(fit_bme_row_rec(1)->mcell_count, moved && !exchanged ? 3 : 4);
    pin_b->bad_mux_lab_list = nullptr;
    pin_b->bad_mux_lab_list_size = 0;
    start_again();
  }
}

}  // namespace

namespace {

// Arbitrary router entries on arbitrary cells: the repair pass and the failure
// handling stay inside the chip's tables (internal errors are allowed).
TEST_F(FitBmeMoves, RandomRouterEntriesLeaveTheTablesIntact) {
  chip(3, 4, 4, {1, 1, 2, 2}, 2);
  std::vector<fit_cell*> all;
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c)
      for (int e = 0; e < 3; ++e) all.push_back(at("c" + std::to_string(r) + std::to_string(c) + std::to_string(e), r, c, e));
  fit_cell* in = pin("in");
  all.push_back(in);
  std::mt19937 rng(75);
  for (int k = 0; k < 60; ++k) feed(all[rng() % all.size()], all[rng() % (all.size() - 1)]);
  place_all();
  in->pin = io_pin(0);
  fit_bme_place_cell(in, 1, -1);
  net.drivers[io_pin(0)] = {vpin(1, 1, 0), vpin(1, 2, 1), 0};
  net.drivers[io_pin(1)] = {vpin(1, 2, 1), vpin(1, 3, 2), 0};
  std::deque<std::vector<std::int32_t>> words;
  for (int round = 0; round < 20; ++round) {
    for (fit_cell* c : all) {
      auto& w = words.emplace_back();
      for (int n = static_cast<int>(rng() % 3); n > 0; --n) w.push_back(static_cast<std::int32_t>(rng()));
      c->bad_mux_lab_list = w.data();
      c->bad_mux_lab_list_size = static_cast<int>(w.size());
      c->bad_user_mux = w.empty() ? 0 : 1;
      if (rng() % 4 == 0) net.at(1 + static_cast<int>(rng() % 3), 1 + static_cast<int>(rng() % 4), static_cast<int>(rng() % 4))
                              ->row_lines[0]->source = static_cast<mux_old_cell*>(c->router_cell);
    }
    fit_bme_mv_illegal_cells();
    int row = 0;
    fit_bme_mux_failed(&row);
  }
  for (fit_cell* c : all) {
    c->bad_mux_lab_list = nullptr;
    c->bad_mux_lab_list_size = 0;
  }
  // Moves only go where the LAB stays legal.
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_LE(fit_bme_col_rec(r, c)->mcell_count, 4) << r << "," << c;
}

}  // namespace

// ---- Chains the LAB partition split --------------------------------------------------------------------------

// One row of three LABs of four cells.  Each case lays out chains (their
// members' LABs in chain order) and lone cells, and gives what the repair
// answers and where every chain member and lone cell stands after it.  A
// LAB takes its carry from one LAB and gives it to one: a member put in
// another LAB between two runs of its chain in one LAB is brought back, by
// a move when the LAB has room, else by an exchange with a lone cell; a LAB
// that two chains enter from two LABs cannot be mended here.
TEST_F(FitBmeMoves, AChainMemberBetweenTwoRunsOfItsChainsLabIsBroughtBack) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> chains;  // each chain's LABs, head first
    std::vector<int> lone;                 // lone cells' LABs
    std::vector<int> user_col;             // per lone cell: its user column (0 none)
    int answer;
    std::vector<std::vector<int>> chains_after;
    std::vector<int> lone_after;
  };
  const std::vector<Case> cases = {
      {"a stray member, its chain's LAB has room", {{3, 1, 2, 1}}, {}, {}, 1, {{3, 1, 1, 1}}, {}},
      {"a stray run of two members", {{3, 1, 2, 2, 1}}, {}, {}, 1, {{3, 1, 1, 1, 1}}, {}},
      {"a stray member, its chain's LAB full: exchanged with a lone cell", {{3, 1, 2, 1}}, {1, 1}, {0, 0}, 1,
       {{3, 1, 1, 1}}, {2, 1}},
      {"a stray member, its chain's LAB full of cells held there", {{3, 1, 2, 1}}, {1, 1}, {1, 1}, 0,
       {{3, 1, 2, 1}}, {1, 1}},
      {"two chains enter one LAB from two LABs", {{1, 2}, {3, 2}}, {}, {}, 0, {{1, 2}, {3, 2}}, {}},
      {"a chain over consecutive LABs", {{1, 1, 2, 2}}, {1}, {0}, 1, {{1, 1, 2, 2}}, {1}},
      {"a chain that goes back to the LAB it came from, no LAB with two neighbours", {{1, 1, 2, 1}}, {}, {}, 1,
       {{1, 1, 2, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start_again();
    chip(1, 3, 4, {1, 1, 1});
    std::vector<std::vector<fit_cell*>> chains;
    for (std::size_t k = 0; k < c.chains.size(); ++k) {
      std::vector<fit_cell*>& members = chains.emplace_back();
      for (std::size_t i = 0; i < c.chains[k].size(); ++i) {
        fit_cell* m = at("c" + std::to_string(k) + "_" + std::to_string(i), 1, c.chains[k][i], -1);
        if (!members.empty()) {
          members.back()->borrower = m;
          m->lender = members.back();
        }
        members.push_back(m);
      }
    }
    std::vector<fit_cell*> lone;
    for (std::size_t k = 0; k < c.lone.size(); ++k) {
      fit_cell* x = at("x" + std::to_string(k), 1, c.lone[k], -1);
      x->bme->user_col = c.user_col[k];
      lone.push_back(x);
    }
    place_all();
    EXPECT_EQ(fit_bme_mend_chain_labs(1), c.answer);
    for (std::size_t k = 0; k < chains.size(); ++k)
      for (std::size_t i = 0; i < chains[k].size(); ++i) {
        EXPECT_EQ(chains[k][i]->bme->col, c.chains_after[k][i]) << chains[k][i]->name;
        EXPECT_EQ(chains[k][i]->bme->row, 1) << chains[k][i]->name;
      }
    for (std::size_t k = 0; k < lone.size(); ++k) EXPECT_EQ(lone[k]->bme->col, c.lone_after[k]) << lone[k]->name;
    for (int col = 1; col <= 3; ++col) EXPECT_LE(fit_bme_col_rec(1, col)->mcell_count, 4) << "LAB " << col;
  }
}
