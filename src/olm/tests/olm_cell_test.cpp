// Router cells on LM0896J84: a design of every kind of cell (pins on fast,
// row and column inputs, free inputs, pinned and position-bound macrocells,
// outputs with and without feedback, a bidirectional pin, a macrocell chain,
// a peripheral-signal source, a reserved pin and a packing group) is built,
// put in routing order and dumped as its golden file says; the LAB lists
// follow the part's local-feedback bit and the fitter's flag bytes; the cell
// list holds 12000 cells; a driver of two output pins is refused.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "olm_testenv.h"

namespace {

using olm_part::Cell;
using olm_test::Env;

class OlmCells : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    ASSERT_EQ(init("LM0896J84"), "");
    periphery_ = std::make_unique<fit_periphery>();
  }
  void TearDown() override {
    olm_free_design_info();
    Env::TearDown();
  }
  // The virtual pin of a macrocell, a row I/O, a column I/O or a fast input.
  int vpin_of(int mask, int row, int col, int index, bool cell_position) const {
    for (int v = 1; v <= olm_ddf->hdr.VPNum; ++v) {
      const ddf_vp& p = olm_ddf->vp[v];
      if ((p.mask & mask) == 0) continue;
      if (cell_position ? p.cell_row == row && p.cell_col == col && p.cell_index == index
                        : p.row == row && p.col == col && p.periph_index == index)
        return v;
    }
    ADD_FAILURE() << "no pin at " << row << " " << col << " " << index;
    return 0;
  }
  int mcell_pin(int r, int c, int i) const { return vpin_of(GE_VP_LCELL, r, c, i, true); }
  int io_pin(int r, int c, int i) const { return vpin_of(GE_VP_INPUT, r, c, i, false); }
  Cell& add(const std::string& name, std::uint32_t rdfbits, int row = 0, int col = 0) {
    cells_.push_back(std::make_unique<Cell>(name, rdfbits, row, col));
    return *cells_.back();
  }
  void build(bool with_periphery = true) {
    list_ = olm_part::cell_list(cells_);
    olm_fitter_cell_list = list_.data();
    olm_fitter_bme_periphery = with_periphery ? periphery_.get() : nullptr;
    olm_create_cell_list();
  }
  olm_cell* cell(const Cell& c) const { return olm_cell_of(&c.cell); }
  std::vector<int> llist(const Cell& c) const {
    std::vector<int> out;
    for (const std::int32_t* l = cell(c)->llist; *l >= 0; ++l) out.push_back(*l);
    return out;
  }

  std::vector<std::unique_ptr<Cell>> cells_;
  std::vector<fit_cell*> list_;
  std::unique_ptr<fit_periphery> periphery_;
};

constexpr std::uint32_t kInput = OLM_RDFINP | OLM_RDFPIN;
constexpr std::uint32_t kOutput = OLM_RDFOUT | OLM_RDFPIN;

TEST_F(OlmCells, EveryKindOfCellTakesItsClassWeightAndLinks) {
  Cell& clk = add("clk", kInput | OLM_RDFCLK);
  clk.cell.pin = io_pin(-1, -1, 0);
  Cell& row_in = add("row_in", kInput);
  row_in.cell.pin = io_pin(1, -1, 2);
  Cell& col_in = add("col_in", kInput);
  col_in.cell.pin = io_pin(-1, 2, 1);
  Cell& free_in = add("free_in", kInput);
  Cell& m0 = add("m0", OLM_RDFMC, 1, 1);
  Cell& m1 = add("m1", OLM_RDFMC, 1, 2);
  Cell& m2 = add("m2", OLM_RDFMC, 3, 4);
  Cell& pinned = add("pinned", OLM_RDFMC, 2, 3);
  pinned.cell.pin = mcell_pin(1, 2, 5);
  Cell& driver = add("driver", OLM_RDFMC, 2, 1);
  driver.cell.pin = mcell_pin(1, 0, 0);
  Cell& out_fb = add("out_fb", kOutput | OLM_RDFIO);
  out_fb.cell.pin = io_pin(1, -1, 0);
  Cell& out_col = add("out_col", kOutput | OLM_RDFIO);
  out_col.cell.pin = io_pin(-1, 1, 0);
  Cell& col_driver = add("col_driver", OLM_RDFMC, 3, 2);
  Cell& out_plain = add("out_plain", kOutput);
  out_plain.cell.pin = io_pin(2, -1, 7);
  Cell& plain_driver = add("plain_driver", OLM_RDFMC, 3, 3);
  Cell& bidir_in = add("bidir_in", kInput | OLM_RDFIO);
  bidir_in.cell.pin = io_pin(0, -1, 4);
  Cell& bidir_out = add("bidir_out", kOutput | OLM_RDFIO);
  bidir_out.cell.pin = io_pin(0, -1, 4);
  Cell& chain0 = add("chain0", OLM_RDFMC, 1, 4);
  Cell& chain1 = add("chain1", OLM_RDFMC, 1, 4);
  Cell& chain2 = add("chain2", OLM_RDFMC, 1, 4);
  Cell& source = add("source", OLM_RDFMC, 2, 2);
  Cell& legal = add("legal", OLM_RDFMC, 2, 4);
  Cell& reserved = add("reserved", OLM_RDFPIN);
  reserved.cell.cell_flags = FIT_CELL_IS_EMPTY;
  reserved.cell.pin = io_pin(2, -1, 5);
  Cell& group = add("group", OLM_RDFMC, 1, 1);
  group.cell.cell_flags = FIT_CELL_PACKED;

  clk.feeds(m0);
  clk.feeds(m2);  // two rows: a column line
  row_in.feeds(m0);
  row_in.feeds(m1);  // one row
  col_in.feeds(m2);
  free_in.feeds(m1);
  m0.feeds(m1);
  m0.feeds(m0);  // its own LAB: listed, the part has no local feedback
  m1.feeds(m2);  // another row
  driver.feeds(out_fb);
  out_fb.feeds(m1);  // the pin's signal read again: its own dual
  col_driver.feeds(out_col);
  out_col.feeds(m2);
  plain_driver.feeds(out_plain);
  bidir_in.cell.dual = &bidir_out.cell;
  bidir_in.feeds(m0);
  chain0.cell.lender = &chain1.cell;
  chain1.cell.borrower = &chain0.cell;
  chain1.cell.lender = &chain2.cell;
  chain2.cell.borrower = &chain1.cell;
  chain0.feeds(source);
  source.feeds(m0);
  legal.legal_mcells(olm_number_of_columns, 3);
  legal.feeds(m2);
  periphery_->clock_cells[0] = &source.cell;
  periphery_->clock_count = 1;
  // The failures the routing would record, for the dump's two lists.
  m1.cell.bad_user_mux = 1;
  m1.bad[0] = 5 << 16 | 1 << 8 | 4;
  m1.bad[1] = 2 << 8 | 2;  // an output entry: value 0, left out
  m1.bad[2] = 9 << 16 | 1 << 8 | 5;
  m1.bad[3] = 11 << 16 | 1 << 8 | 1;

  build();
  EXPECT_EQ(olm_number_of_cells, static_cast<int>(cells_.size()) - 1) << "the packing group has no cell";
  EXPECT_EQ(cell(group), nullptr);
  EXPECT_EQ(olm_test::texts(OLM_D_DEBUG).find("cells assigned 11/22\n") != std::string::npos, true)
      << olm_test::texts(OLM_D_DEBUG);
  EXPECT_EQ(cell(out_fb)->dual, cell(out_fb));
  EXPECT_EQ(cell(out_fb)->output_source, cell(driver));
  EXPECT_EQ(cell(driver)->peripheral_output, cell(out_fb));
  EXPECT_EQ(cell(bidir_in)->dual, cell(bidir_out));
  EXPECT_EQ(cell(bidir_in)->dual_feedback, 1);
  EXPECT_EQ(cell(chain1)->lender, cell(chain2));
  EXPECT_EQ(olm_find_chain_start(cell(chain2)), cell(chain0));
  EXPECT_EQ(cell(clk)->feeds_gv, 1);
  EXPECT_EQ(cell(row_in)->feeds_gv, 0);
  EXPECT_EQ(cell(m1)->feeds_gv, 1) << "a macrocell feeding another row";
  EXPECT_EQ(llist(m0), (std::vector<int>{0, 1}));

  olm_reset_routing_info();
  olm_assign_peripheral_signals();
  olm_set_cell_must_feed_row();
  // A pinned macrocell driving an output pin is of class 3 when a row I/O
  // can also drive its first row line.  LM0896 gives its row pins lines of
  // their own, so the line is marked as one a row pin drives, as on a part
  // whose row pins share the macrocells' lines.
  olm_gh* driver_line = olm_find_mcell(driver.cell.pin)->gh[0];
  ASSERT_NE(driver_line, nullptr);
  ASSERT_EQ(driver_line->input_line, 0);
  driver_line->input_line = 1;
  // A row pin with at most one free row line is ranked by its pin (class 4,
  // 5 with a dual).  LM0896's row pins reach every row, one line a row, so
  // the lines into the other rows are taken here.
  std::vector<olm_gh*> taken;
  for (const Cell* pin_cell : {&row_in, &bidir_in, &out_fb})
    for (olm_gh* gh : olm_find_io(pin_cell->cell.pin)->gh)
      if (gh != nullptr && gh->row != olm_find_io(pin_cell->cell.pin)->row && gh->source == nullptr) {
        gh->source = cell(m2);
        taken.push_back(gh);
      }
  olm_sort_cells(0);
  for (olm_gh* gh : taken) gh->source = nullptr;
  const int driver_class = 3;
  const std::map<std::string, int> classes = {
      {"reserved", 10}, {"clk", 9}, {"source", 8}, {"out_plain", 7}, {"bidir_out", 7},      {"pinned", 6},
      {"legal", 6},     {"out_fb", 5}, {"bidir_in", 5}, {"row_in", 4},  {"driver", driver_class}, {"out_col", 2},
      {"col_in", 1},    {"free_in", 0}, {"m0", 0},     {"chain0", 0}};
  for (const auto& [name, expected] : classes)
    for (const auto& c : cells_)
      if (c->name == name) EXPECT_EQ(cell(*c)->temp, expected) << name;
  for (int i = 1; i < olm_number_of_cells; ++i) {
    const olm_cell* a = olm_cell_list[i - 1];
    const olm_cell* b = olm_cell_list[i];
    EXPECT_TRUE(a->temp > b->temp || (a->temp == b->temp && a->weight >= b->weight)) << i;
    EXPECT_EQ(b->number, i);
  }
  EXPECT_EQ(cell(out_plain)->weight, 0) << "an output pin that is no macrocell";
  EXPECT_GE(cell(clk)->weight, 18000);
  // Places the dump shows for cells that routing would have placed.
  cell(pinned)->mcell = olm_find_mcell(pinned.cell.pin);
  cell(row_in)->io = olm_find_io(row_in.cell.pin);
  olm_pia_array[4][3]->source = cell(row_in);
  olm_pia_array[5][7]->source = cell(row_in);
  cell(m1)->io_orientation = 2;
  cell(out_col)->io_orientation = 1;
  cell(m2)->blocked_by_gh = 3;
  olm_dump_design("design");
  const std::string dump = qls_test::read_file(project_.file("design.dmp"));
  const std::string golden = qls_test::source_dir() + "/src/olm/tests/golden/design_lm0896.dmp";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, dump);
  EXPECT_EQ(dump, qls_test::read_file(golden));
}

TEST_F(OlmCells, LabListsFollowTheLocalFeedbackBitAndTheFlagBytes) {
  Cell& a = add("a", OLM_RDFMC, 1, 1);
  Cell& b = add("b", OLM_RDFMC, 1, 1);
  Cell& c = add("c", OLM_RDFMC, 1, 1);
  Cell& far = add("far", OLM_RDFMC, 2, 2);
  a.feeds(b);     // own LAB, no flag
  b.feeds(c, 1);  // own LAB, flagged
  c.feeds(far);
  c.feeds(a);
  for (const bool local : {false, true}) {
    SCOPED_TRACE(local);
    olm_ddf->hdr.flags = local ? olm_ddf->hdr.flags | OLM_PM_LOCAL_FEEDBACK : olm_ddf->hdr.flags & ~OLM_PM_LOCAL_FEEDBACK;
    build();
    EXPECT_EQ(llist(a), local ? std::vector<int>{} : std::vector<int>{0});
    EXPECT_EQ(cell(a)->labs_fed, local ? 0 : 1);
    EXPECT_EQ(cell(a)->feeds_gh, local ? 0 : 1);
    EXPECT_EQ(llist(b), std::vector<int>{0});
    EXPECT_EQ(llist(c), local ? std::vector<int>{5} : (std::vector<int>{0, 5}));
    olm_free_design_info();
  }
  olm_ddf->hdr.flags &= ~OLM_PM_LOCAL_FEEDBACK;
}

TEST_F(OlmCells, TheChipsPeripheryMustBeTheOneTheRunWasGiven) {
  static fit_periphery given{}, other{};
  mux_fitter_services services;
  services.chip_periphery = [](void* chip) { return static_cast<fit_periphery*>(chip); };
  mux_set_fitter_services(services);
  add("a", OLM_RDFMC, 1, 1);
  list_ = olm_part::cell_list(cells_);
  olm_fitter_bme_periphery = nullptr;
  ASSERT_EQ(stops([&] { olm_init_design_info(list_.data(), &given); }), "");
  EXPECT_EQ(olm_fitter_bme_periphery, &given);
  olm_free_design_info();
  EXPECT_EQ(olm_fitter_bme_periphery, nullptr);
  olm_fitter_bme_periphery = &given;
  EXPECT_EQ(stops([&] { olm_init_design_info(list_.data(), &other); }),
            "olm_fitter_bme_periphery == bme_chip->periphery");
  mux_set_fitter_services(mux_fitter_services{});
}

TEST_F(OlmCells, ADriverOfTwoOutputPinsIsRefused) {
  Cell& m = add("shared", OLM_RDFMC, 1, 1);
  Cell& p = add("p", kOutput);
  Cell& q = add("q", kOutput);
  m.feeds(p);
  m.feeds(q);
  EXPECT_EQ(stop_id([&] { build(); }), OLM_I_TWO_OUTPUTS);
  EXPECT_EQ(olm_test::last_stop().text.find("cell shared drives two output pins") != std::string::npos, true)
      << olm_test::last_stop().text;
}

TEST_F(OlmCells, TwelveThousandCellsFitAndTheNextIsRefused) {
  std::vector<fit_cell> many(MAX_CELL + 1);
  std::vector<fit_cell*> list;
  for (fit_cell& f : many) {
    f.rdfbits = OLM_RDFINP;
    f.name = "in";
    list.push_back(&f);
  }
  list.push_back(nullptr);
  std::vector<fit_cell*> fewer(list.begin() + 1, list.end());
  olm_fitter_cell_list = fewer.data();
  ASSERT_EQ(stops([] { olm_create_cell_list(); }), "");
  EXPECT_EQ(olm_number_of_cells, MAX_CELL);
  olm_free_design_info();
  olm_fitter_cell_list = list.data();
  EXPECT_EQ(stops([] { olm_create_cell_list(); }), "olm_number_of_cells <= (MAX_CELL - 1)");
  olm_free_design_info();  // before the fitter cells go
}

TEST_F(OlmCells, APartialOrderingKeepsTheCellsBeforeIt) {
  for (int k = 0; k < 9; ++k) {
    Cell& c = add("c" + std::to_string(k), k % 3 == 0 ? kInput : OLM_RDFMC, 1 + k % 3, 1 + k % 4);
    if (k % 3 == 0) c.cell.pin = io_pin(k % 3, -1, k % 8);
  }
  for (int k = 1; k < 9; ++k) cells_[static_cast<std::size_t>(k - 1)]->feeds(*cells_[static_cast<std::size_t>(k)]);
  build();
  olm_sort_cells(0);
  std::vector<olm_cell*> before(olm_cell_list, olm_cell_list + olm_number_of_cells);
  std::vector<int> numbers;
  for (olm_cell* c : before) numbers.push_back(c->number);
  // Reverse the tail so that the ordering has work to do.
  std::reverse(olm_cell_list + 4, olm_cell_list + olm_number_of_cells);
  olm_sort_cells(4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(olm_cell_list[i], before[static_cast<std::size_t>(i)]) << i;
  for (int i = 4; i < olm_number_of_cells; ++i) EXPECT_EQ(olm_cell_list[i], before[static_cast<std::size_t>(i)]) << i;
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i]->number, numbers[i]);
}

}  // namespace
