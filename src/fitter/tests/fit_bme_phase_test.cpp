// The placement phases' rules on small hand-made chips: the partitioner
// set-up of each level, the per-row limits and their relaxation, the row
// check of chains, section soft limits, legal macrocells of chains, the
// one-LAB test, the spread-out retries, the chain start costs and the
// verification between phases.

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "fit_bme_testenv.h"
#include "genlib/ge_cfg.h"
#include "mux/mux.h"
#include "qls_rowcol_part.h"

namespace {

using fit_test::texts;

class FitBmePhase : public fit_bme_test::ModelEnv {
 protected:
  void TearDown() override {
    Clique_Cell_List = nullptr;
    error_recovery_mode = 0;
    for (const char* key : {"fit_check_inputs_col", "fit_net_cost2_sect"}) ge_put_cfg(key, nullptr);
    ModelEnv::TearDown();
  }
  // Positions of every LAB's macrocells as virtual pins, chained along each row.
  void positions() {
    const int cols = fit_ddf.aux_hdr.columns, mcs = fit_ddf.hdr.MaxMC;
    for (std::size_t v = 1; v < vp_.size(); ++v) {
      const int k = static_cast<int>(v) - 1;
      ddf_vp& p = vp_[v];
      p.mask = 0x10;
      p.cell_row = static_cast<std::int16_t>(k / (cols * mcs));
      p.cell_col = static_cast<std::int16_t>(k / mcs % cols);
      p.cell_index = static_cast<std::int16_t>(k % mcs);
      const bool row_start = k % (cols * mcs) == 0, row_end = (k + 1) % (cols * mcs) == 0;
      p.lender_vpin = static_cast<std::int16_t>(row_start ? 0 : v - 1);
      p.borrower_vpin = static_cast<std::int16_t>(row_end ? 0 : v + 1);
      p.row = p.col = -1;
    }
  }
  int vpin(int row, int col, int mc) const {
    return ((row - 1) * fit_ddf.aux_hdr.columns + (col - 1)) * fit_ddf.hdr.MaxMC + mc;
  }
  std::vector<fit_cell*> chain(const std::string& name, int length) {
    std::vector<fit_cell*> m;
    for (int k = 0; k < length; ++k) {
      m.push_back(core(name + std::to_string(k)));
      if (k > 0) {
        m[static_cast<std::size_t>(k - 1)]->borrower = m.back();
        m.back()->lender = m[static_cast<std::size_t>(k - 1)];
      }
    }
    return m;
  }
  // A clique record over the members (after build()).
  fit_cell* clique(const std::vector<fit_cell*>& members) {
    fit_cell& q = cells_.emplace_back();
    q.name = names_.emplace_back("clique").c_str();
    q.bme = bme_of(&q);
    auto& list = clique_members_.emplace_back(members);
    list.push_back(nullptr);
    q.members = list.data();
    q.member_count = static_cast<int>(members.size());
    for (fit_cell* m : members) m->clique = &q;
    cliques_.insert(cliques_.end() - 1, &q);
    Clique_Cell_List = cliques_.data();
    return &q;
  }
  void build_all() {
    for (fit_cell& c : cells_) {
      c.mcells_needed = (c.rdfbits & RDFMC) ? 1 : 0;
      if (c.clique == nullptr) c.clique = &c;
    }
    build();
    cliques_.assign(1, nullptr);
    Clique_Cell_List = cliques_.data();
  }
  std::deque<std::vector<fit_cell*>> clique_members_;
  std::vector<fit_cell*> cliques_{nullptr};
};

// ---- Partitioner set-up ------------------------------------------------------------------------------------------------
TEST_F(FitBmePhase, TheRowsNetCostFollowsTheRowCountAndFlagsMustSayOn) {
  for (const auto& [rows, cost] : {std::pair{4, 2}, std::pair{12, 7}, std::pair{1, 2}}) {
    device(rows, 2, 4, 0, {1, 1});
    agp_instance* inst = agp_init(1, 0, 1, 4, 0, "AGP test");
    fit_bme_set_agp_options(1, inst, 0);
    EXPECT_EQ(inst->options.net_cost2, cost) << rows << " rows";
    EXPECT_EQ(inst->options.max_global_pass, 1000);
    agp_cleanup(inst);
  }
  agp_instance* inst = agp_init(1, 0, 1, 4, 0, "AGP test");
  for (const auto& [value, on] : {std::pair{"on", 1}, std::pair{"1", 0}}) {
    fit_test::messages().clear();
    ge_put_cfg("fit_check_inputs_col", value);
    ge_put_cfg("fit_net_cost2_sect", "no number");
    fit_bme_set_agp_options(3, inst, 0);
    EXPECT_EQ(inst->options.check_inputs, on) << value;
    EXPECT_EQ(texts(FIT_M_INI_SETTING), (std::vector<std::string>{"The ini file sets fit_check_inputs_col to " +
                                                                  std::string(value)}));
    fit_bme_set_agp_options(2, inst, 0);
    EXPECT_EQ(inst->options.net_cost2, 0) << "a value that is no number reads 0";
    EXPECT_EQ(inst->options.max_bipartition_pass, 32);
  }
  agp_cleanup(inst);
}

TEST_F(FitBmePhase, CellsGetTheirSlotsAndWeaveRowEdgesFromAssignedPinsWeighMore) {
  device(6, 4, 8, 0, {1, 1, 2, 2});
  fit_ddf.hdr.flags = 0x4000000;
  fit_cell* pin = cell("p", RDFPIN | RDFINP);
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  fit_cell* paired = pair(b, "b2", true);
  feed(pin, a);
  feed(a, b);
  build_all();
  pin->bme->user_row = 2;
  fit_bme_place_cell(b, 5, 0);
  for (int level : {1, 2}) {
    agp_instance* inst = agp_init(3, 0, 2, 64, 0, "AGP test");
    fit_bme_init_agp_cells(level, inst, 0);
    EXPECT_EQ(inst->ncells, 3);
    EXPECT_EQ(fit_bme_agp_cell_of(paired, level), nullptr) << "a paired cell has no partitioner cell";
    const agp_cell* pa = fit_bme_agp_cell_of(a, level);
    EXPECT_EQ(pa->slot, 1);
    EXPECT_EQ(fit_bme_agp_cell_of(b, level)->slot, level == 2 ? 5 : 1) << "the section slot is the row";
    ASSERT_EQ(pa->fanin.count, 1);
    EXPECT_EQ(pa->fanin.weights[0], level == 1 ? 20 : 0);
    EXPECT_EQ(fit_bme_agp_cell_of(pin, level)->flags & AGP_INPUT_PIN, AGP_INPUT_PIN);
    agp_cleanup(inst);
  }
}

// ---- Rows -----------------------------------------------------------------------------------------------------------
// A row gives its periphery one source a LAB (a LAB's first macrocell
// drives it): every cell driving a peripheral signal counts against that,
// an output enable or clock from logic as much as a cell flagged as an
// output-enable source; on Basalt the flag alone counts (its row holds
// the macrocells that reach an output enable instead).  Uncounted, two
// rows of three LABs took four sources in one row and refused the design.
TEST_F(FitBmePhase, EveryCellDrivingThePeripheryTakesARowsSourceOfItsKind) {
  for (const bool basalt : {false, true}) {
    SCOPED_TRACE(basalt ? "Basalt" : "Loom");
    device(2, 3, 8, 0, {1, 1, 1});
    if (basalt) fit_ddf.hdr.flags |= 0x1000000;
    fit_cell* enable = core("enable");
    fit_cell* clock = core("clock");
    fit_cell* flagged = core("flagged");
    fit_cell* plain = core("plain");
    fit_cell* out = pin("o");
    flagged->cell_flags |= FIT_CELL_OE_SOURCE;
    build_all();
    enable->bme->poe = 1;
    clock->bme->pclk = 2;
    out->bme->oe_src = enable;
    out->bme->oe_index = 1;
    out->bme->clk_src = clock;
    out->bme->clk_index = 2;
    fit_bme_place_cell(out, FIT_BME_PERIPHERY, FIT_BME_PERIPHERY);
    agp_instance* inst = agp_init(static_cast<int>(cells_.size()), 0, 2, 64, 0, "Rows of Chip");
    fit_bme_init_agp_cells(1, inst, 0);
    std::vector<int> sources;
    for (fit_cell* c : {enable, clock, flagged, plain}) sources.push_back(fit_bme_agp_cell_of(c, 1)->size.oe_source);
    EXPECT_EQ(sources, basalt ? (std::vector<int>{0, 0, 1, 0}) : (std::vector<int>{1, 1, 1, 0}));
    agp_cleanup(inst);
  }
}

TEST_F(FitBmePhase, SoftRowLimitsFollowTheLoadTheRoomAndTheAttempt) {
  device(3, 4, 8, 0, {1, 1, 1, 1});
  build_all();
  fit_current_attempt = 1;
  fit_extra_room_per_row = 2;
  fit_bme_user_soft_mc_per_row = 0;
  EXPECT_EQ(fit_bme_soft_mc_per_row(1, 60, 0), 22);
  EXPECT_EQ(fit_bme_soft_mc_per_row(1, 60, 1), 31);
  EXPECT_EQ(fit_bme_soft_mc_per_row(1, 600, 0), 32) << "never above the row's cells";
  fit_bme_user_soft_mc_per_row = 12;
  EXPECT_EQ(fit_bme_soft_mc_per_row(1, 60, 0), 12);
  fit_bme_user_soft_mc_per_row = 0;
}

TEST_F(FitBmePhase, ClockBoundsPerRowAndTheirRaise) {
  device(12, 4, 8, 0, {1, 1, 1, 1});
  fit_ddf.aux_hdr.lab_clocks = 2;
  fit_ddf.aux_hdr.lab_clears = 1;
  fit_ddf.aux_hdr.lab_aloads = 1;
  build_all();
  fit_bme_clock_index = 31;  // 30 clocks
  fit_bme_clear_index = fit_bme_aload_index = fit_bme_ce_index = 1;
  EXPECT_EQ(fit_bme_reset_secondary_per_row(), 1);
  EXPECT_EQ(fit_bme_secondary_per_row.clock, 4) << "min(max(3 + 1, C / 2), 2 x C)";
  EXPECT_EQ(fit_max_secondary_per_row.clock, 8);
  // A row problem whose one chip carries nine clocks against a limit of four.
  agp_instance* inst = agp_init(9, 0, 12, 64, 0, "Rows of Chip");
  for (int k = 1; k <= 9; ++k) {
    agp_cell* c = inst->cells[k];
    c->slot = 1;
    c->size.mcells = 1;
    c->clock = k;
    c->has_globals = 1;
    c->chip = inst->chips[1];
    c->flags |= AGP_FIXED;
    agp_cell* none[1] = {nullptr};
    int weights[1] = {0};
    agp_init_cell(inst, c, none, none, nullptr, weights);
  }
  for (int r = 1; r <= 12; ++r) {
    agp_slot_limits& l = inst->chips[r]->limits[1];
    l = {};
    l.hard_mcells = l.mcells = l.cell_capacity = 32;
    l.clock = 4;
    l.expanders = l.inputs = l.output_source = l.oe_source = l.clear_aload = l.aload = l.ce = 100;
  }
  agp_final_init(inst, 0);
  EXPECT_EQ(agp_cells_fit_in_limits(inst), 0);  // also counts the chips' members
  fit_bme_chip.row_agp = inst;
  fit_test::messages().clear();
  EXPECT_EQ(fit_bme_set_secondary_per_row(0), 1);
  EXPECT_EQ(fit_bme_secondary_per_row.clock, 6);
  EXPECT_EQ(texts(FIT_D_TEXT), (std::vector<std::string>{"Increased gl_clk per row from 4 to 6\n"}));
  fit_bme_secondary_per_row.clock = 8;
  EXPECT_EQ(fit_bme_set_secondary_per_row(0), 2) << "a limit already at its maximum";
  fit_bme_chip.row_agp = nullptr;
  agp_cleanup(inst);
}

TEST_F(FitBmePhase, ARowCountsTheLabsItsChainsNeed) {
  device(1, 3, 8, 0, {1, 1, 1});
  std::vector<fit_cell*> a = chain("a", 10), b = chain("b", 10);
  build_all();
  for (fit_cell* c : a) fit_bme_place_cell(c, 1, 0);
  for (fit_cell* c : b) fit_bme_place_cell(c, 1, 0);
  EXPECT_EQ(fit_bme_row_precheck(), 0) << "2 whole LABs + 2 / (8 / 2) = 2 LABs of 3";
}

// Pins fixed to rows and chains on a generated part whose row pins do not
// feed every row (LM1536Q208: a Loom row pin reaches the four rows nearest
// it): errors 1005 to 1008 name the cell that cannot go where its pin or
// chain is, and the pin or chain head.
TEST_F(FitBmePhase, PinRowsAndChainRowsThatDisagreeAreRecordedAsErrors) {
  const qls_fit::RowColumnPart loaded("LM1536Q208", part_);
  ASSERT_TRUE(loaded.loaded());
  vp_.assign(static_cast<std::size_t>(fit_ddf.hdr.VPNum) + 1, ddf_vp{});
  ASSERT_EQ(mux_horizontals_feed_every_row(), 0) << "the part's row pins do not feed every row";
  std::vector<fit_cell*> filler;
  for (int k = 0; k < fit_bme_max_mc() * fit_bme_columns(); ++k) filler.push_back(core("f" + std::to_string(k)));
  std::vector<fit_cell*> split = chain("s", 3), full = chain("u", 2);
  fit_cell* pin1 = cell("p1", RDFPIN | RDFINP);
  fit_cell* pin2 = cell("p2", RDFPIN | RDFINP);
  fit_cell* late = core("late");
  fit_cell* moved = core("moved");
  feed(pin1, late);
  feed(pin1, moved);
  build_all();
  pin1->bme->user_row = 1;
  pin2->bme->user_row = 2;
  for (fit_cell* c : filler) fit_bme_place_cell(c, 1, 0);
  fit_bme_place_cell(split[0], 2, 0);
  fit_bme_place_cell(split[2], 3, 0);
  fit_bme_place_cell(moved, 3, 0);
  EXPECT_EQ(fit_bme_assign_cells_row(), 2);
  std::vector<std::vector<std::string>> errors;
  ASSERT_NE(fit_elist, nullptr);
  for (fit_error* e = fit_elist->first; e != nullptr; e = e->next)
    errors.push_back({std::to_string(e->id), e->cell->name, e->cell2->name});
  EXPECT_NE(std::find(errors.begin(), errors.end(), std::vector<std::string>{"1007", "s2", "s0"}), errors.end())
      << testing::PrintToString(errors);
  EXPECT_NE(std::find(errors.begin(), errors.end(), std::vector<std::string>{"1005", "late", "p1"}), errors.end());
  EXPECT_NE(std::find(errors.begin(), errors.end(), std::vector<std::string>{"1006", "moved", "p1"}), errors.end());
  EXPECT_EQ(split[0]->bme->assign_error, 0);
  EXPECT_EQ(split[2]->bme->assign_error, 1);
  fit_error_list_delete(&fit_elist);
  // A chain whose row is full for its other member.
  for (fit_cell* c : split) fit_bme_unplace_cell(c, 1);
  fit_bme_unplace_cell(moved, 1);
  fit_bme_unplace_cell(filler.back(), 1);
  fit_bme_place_cell(full[0], 1, 0);
  pin1->bme->user_row = 0;
  EXPECT_EQ(fit_bme_assign_cells_row(), 2);
  ASSERT_NE(fit_elist, nullptr);
  EXPECT_EQ(fit_elist->first->id, 1008);
  EXPECT_STREQ(fit_elist->first->cell->name, "u1");
  EXPECT_STREQ(fit_elist->first->cell2->name, "u0");
  fit_error_list_delete(&fit_elist);
}

// The plan for fixed row pins that share a row line: each shared line of
// each row goes to one of its pins, and a reader may take only the rows
// whose lines carry all its pins.  Pins p0 and p1 share line 1 into row A
// and line 2 into row B (q0 and q1 lines 3 and 4; with three rows line 5
// into row C).
TEST_F(FitBmePhase, TheSlotPlanGivesEachSharedLineOfARowToOnePin) {
  using unit = fit_bme_slot_problem::unit;
  const std::vector<std::vector<int>> two = {{0, 1, 2}, {0, 1, 2}};
  struct Case {
    const char* what;
    int rows;
    std::vector<std::vector<int>> lines;
    std::vector<unit> units;  // pins read, macrocells, row now, fixed
    std::vector<int> room;
    std::vector<std::vector<int>> rows_of;  // per unit; {} free
    bool no_plan = false;
  };
  const Case cases[] = {
      {"both pins read in row A: the one with fewer readers there leaves for row B", 2, two,
       {{{0}, 2, 1, false}, {{0}, 1, 1, false}, {{1}, 1, 1, false}}, {0, 8, 8}, {{1}, {1}, {2}}},
      {"a fixed reader keeps its pin's line in its row", 2, two, {{{0}, 3, 1, false}, {{1}, 1, 1, true}}, {0, 8, 8},
       {{2}, {1}}},
      {"a reader of both pins of the line is left free, the others still go apart", 2, two,
       {{{0}, 1, 1, false}, {{1}, 2, 1, false}, {{0, 1}, 1, 1, false}}, {0, 8, 8}, {{2}, {1}, {}}},
      {"a reader of pins of two slots takes the row whose lines carry both", 2,
       {{0, 1, 2}, {0, 1, 2}, {0, 3, 4}, {0, 3, 4}},
       {{{0, 2}, 1, 1, false}, {{1}, 3, 1, false}, {{3}, 3, 2, false}}, {0, 8, 8}, {{1}, {2}, {2}}},
      {"three pins of one line in three rows: a row each, as the rows hold them", 3,
       {{0, 1, 2, 5}, {0, 1, 2, 5}, {0, 1, 2, 5}}, {{{0}, 5, 1, false}, {{1}, 4, 1, false}, {{2}, 3, 1, false}},
       {0, 8, 3, 4}, {{1}, {3}, {2}}},
      {"the row that cannot hold the readers of the pin with fewer there gives its line to the other", 2, two,
       {{{0}, 4, 1, false}, {{1}, 3, 1, false}, {{1}, 2, 2, false}}, {0, 8, 4}, {{2}, {1}, {1}}},
      {"a pin that reaches row B over a line of its own shares only row A's", 2, {{0, 1, -1}, {0, 1, 2}},
       {{{0}, 1, 1, false}, {{1}, 3, 1, false}}, {0, 8, 8}, {{2}, {1, 2}}},
      {"fixed readers of both pins in one row: no plan", 2, two, {{{0}, 1, 1, true}, {{1}, 1, 1, true}}, {0, 8, 8},
       {}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fit_bme_slot_problem p;
    p.rows = k.rows;
    p.lines = k.lines;
    p.units = k.units;
    p.room = k.room;
    const std::vector<std::vector<char>> plan = fit_bme_plan_slot_rows(p);
    if (k.no_plan) {
      EXPECT_TRUE(plan.empty());
      continue;
    }
    ASSERT_EQ(plan.size(), k.units.size());
    std::vector<std::vector<int>> rows;
    for (const std::vector<char>& allowed : plan) {
      std::vector<int>& r = rows.emplace_back();
      for (std::size_t row = 1; row < allowed.size(); ++row)
        if (allowed[row] != 0) r.push_back(static_cast<int>(row));
    }
    EXPECT_EQ(rows, k.rows_of);
  }
}

// On LM1048J44 a row pin reaches both rows, each over its slot's through
// line, which the pin of the same slot in the other row drives too.  A row
// partition that put readers of both into row A has them taken apart
// again, and the run again keeps them apart; where row B has no room the
// first partition stands and nothing is kept.
TEST_F(FitBmePhase, ReadersOfTwoFixedRowPinsOfOneSlotAreKeptOutOfOneRow) {
  const qls_fit::RowColumnPart loaded("LM1048J44", part_);
  ASSERT_TRUE(loaded.loaded());
  ASSERT_EQ(mux_horizontals_feed_every_row(), 1);
  // The two pins of one slot, and the line each row takes them over.
  const mux_maf_device_data* d = mux_get_maf_device_data_ptrs();
  ASSERT_NE(d, nullptr);
  int slot = -1;
  for (int i = 0; i < d->header->hio_per_row && slot < 0; ++i)
    if (d->hios[0][i]->vpin > 0 && d->hios[1][i]->vpin > 0) slot = i;
  ASSERT_GE(slot, 0);
  const mux_old_io* ios[2] = {d->hios[0][slot], d->hios[1][slot]};
  for (int row = 0; row < 2; ++row) {
    std::vector<const mux_old_row_line*> lines[2];
    for (int k = 0; k < 2; ++k)
      for (const mux_old_row_line* l : ios[k]->gh)
        if (l != nullptr && l->row == row) lines[k].push_back(l);
    ASSERT_EQ(lines[0].size(), 1u) << "row " << row;
    EXPECT_EQ(lines[0], lines[1]) << "one line into row " << row << " for both pins";
  }
  enum Start { kBothInRowA, kApart, kRowBFull };
  const struct {
    const char* what;
    Start start;
    int rb_row;     // pin B's reader afterwards
    bool kept;      // whether the reader is kept to that row
  } cases[] = {
      {"both pins read in row A: pin B's one reader leaves for row B", kBothInRowA, 2, true},
      {"readers already apart: nothing changes", kApart, 2, false},
      {"row B full of fixed cells: the first partition stands", kRowBFull, 1, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    cells_.clear();
    ins_.clear();
    outs_.clear();
    fit_cell* pin_a = cell("pa", RDFPIN | RDFINP);
    fit_cell* pin_b = cell("pb", RDFPIN | RDFINP);
    fit_cell* ra1 = core("ra1");
    fit_cell* ra2 = core("ra2");
    fit_cell* rb = core("rb");
    std::vector<fit_cell*> filler;
    if (k.start == kRowBFull)
      for (int n = 0; n < fit_bme_cells_per_row; ++n) filler.push_back(core("f" + std::to_string(n)));
    feed(pin_a, ra1);
    feed(pin_a, ra2);
    feed(pin_b, rb);
    build_all();
    pin_a->pin = pin_a->userpin = ios[0]->vpin;
    pin_b->pin = pin_b->userpin = ios[1]->vpin;
    agp_instance* inst = agp_init(static_cast<int>(cells_.size()), 0, 2, 64, 0, "Rows of Chip");
    fit_bme_init_agp_cells(1, inst, 0);
    for (int r = 1; r <= 2; ++r) {
      agp_slot_limits& l = inst->chips[r]->limits[1];
      l = {};
      l.hard_mcells = l.mcells = l.cell_capacity = fit_bme_cells_per_row;
      l.expanders = l.inputs = l.output_source = l.oe_source = l.clock = l.clear_aload = l.aload = l.ce = 100;
    }
    auto row_cell = [](fit_cell* c) { return c->bme->agp_row_cell; };
    for (fit_cell* p : {pin_a, pin_b}) row_cell(p)->chip = inst->chips[0];
    for (fit_cell* f : filler) {
      row_cell(f)->chip = inst->chips[2];
      row_cell(f)->flags |= AGP_FIXED;
    }
    agp_final_init(inst, 0);
    row_cell(ra1)->chip = row_cell(ra2)->chip = inst->chips[1];
    row_cell(rb)->chip = inst->chips[k.start == kApart ? 2 : 1];
    agp_cells_fit_in_limits(inst);
    fit_bme_keep_slot_readers_apart(inst, nullptr);
    EXPECT_EQ(row_cell(ra1)->chip->id, 1);
    EXPECT_EQ(row_cell(ra2)->chip->id, 1);
    EXPECT_EQ(row_cell(rb)->chip->id, k.rb_row);
    const int* legal = row_cell(rb)->legal_chip;
    EXPECT_EQ(legal != nullptr, k.kept);
    if (legal != nullptr) EXPECT_EQ(std::vector<int>(legal + 1, legal + 3), (std::vector<int>{0, 1}));
    fit_bme_clear_slot_plan();
    agp_cleanup(inst);
  }
}

TEST_F(FitBmePhase, ACellNextToAColumnPinGivesItsGroupToTheFollowingChainMembers) {
  device(2, 2, 4, 0, {1, 1});
  std::vector<fit_cell*> m = chain("m", 6);
  fit_cell* pin = cell("q", RDFPIN | RDFOUT);
  feed(m[1], pin);
  build_all();
  pin->bme->user_col = 2;
  agp_instance* inst = agp_init(7, 0, 2, 16, 0, "Rows of Chip");
  fit_bme_init_agp_cells(1, inst, 0);
  fit_bme_set_agp_row_cell_group(inst);
  EXPECT_EQ(inst->options.group_threshold, 4);
  std::vector<int> groups;
  for (fit_cell* c : m) groups.push_back(c->bme->agp_row_cell->group);
  // m1 has the pin's column and the next three members join its run; walking
  // back from the tail, m4 starts a run that m3, m2 and m1 already fill.
  EXPECT_EQ(groups, (std::vector<int>{0, 2, 2, 2, 2, 0}));
  EXPECT_EQ(m[1]->bme->agp_row_cell->has_globals, 1);
  EXPECT_EQ(m[5]->bme->agp_row_cell->has_globals, 0);
  agp_cleanup(inst);
}

TEST_F(FitBmePhase, InputsSpreadOverRowsMayNeedMoreColumnPinsThanThereAre) {
  device(2, 2, 4, 0, {1, 1});
  // Two row pins (one a row) and one column pin.
  for (std::size_t v = 1; v < vp_.size(); ++v) vp_[v].row = vp_[v].col = -1;
  vp_[1].mask = vp_[2].mask = vp_[3].mask = 1;
  vp_[1].row = 0;
  vp_[2].row = 1;
  vp_[3].col = 0;
  std::vector<fit_cell*> inputs;
  for (int k = 0; k < 3; ++k) inputs.push_back(cell("i" + std::to_string(k), RDFPIN | RDFINP));
  fit_cell* a = core("a");
  fit_cell* b = core("b");
  for (fit_cell* i : inputs) {
    feed(i, a);
    feed(i, b);
  }
  build_all();
  fit_bme_place_cell(a, 1, 0);
  fit_bme_place_cell(b, 2, 0);
  // Each input needs a pin in both rows: 3 per row against a share of 1, so 4
  // column pins against 1.
  EXPECT_EQ(fit_bme_io_precheck(), 2);
  fit_bme_unplace_cell(b, 1);
  fit_bme_place_cell(b, 1, 0);
  // All in row A: 3 against 1, 2 column pins needed, still too many.
  EXPECT_EQ(fit_bme_io_precheck(), 2);
  inputs[0]->bme->user_col = 1;
  inputs[1]->bme->user_row = 1;
  inputs[2]->bme->user_row = 2;
  EXPECT_EQ(fit_bme_io_precheck(), 1) << "1 column pin and one pin a row";
}

// ---- Sections --------------------------------------------------------------------------------------------------------
TEST_F(FitBmePhase, SectionSoftLimitsAndOneSection) {
  device(2, 4, 8, 0, {1, 1, 2, 2});
  std::vector<fit_cell*> row;
  for (int k = 0; k < 20; ++k) row.push_back(core("c" + std::to_string(k)));
  build_all();
  for (fit_cell* c : row) fit_bme_place_cell(c, 1, 0);
  fit_min_section_utilization = 25;
  fit_min_extra_room_per_section = 7;
  EXPECT_EQ(fit_bme_soft_mc_per_row_section(1, 1), 11);
  clique(row);
  EXPECT_EQ(fit_bme_soft_mc_per_row_section(1, 1), 16) << "capped at a row's cells over the sections";
  fit_bme_chip.max_section = 1;
  EXPECT_EQ(fit_bme_partition_sections_main(0), 1);
  for (fit_cell* c : row) EXPECT_EQ(c->bme->section, 1);
}

TEST_F(FitBmePhase, AHardwareCliqueOverTwoSectionsCannotBeGivenOne) {
  device(1, 4, 8, 0, {1, 1, 2, 2});
  std::vector<fit_cell*> a = chain("a", 2);
  build_all();
  fit_cell* q = clique(a);
  fit_bme_place_cell(a[0], 1, 1);
  fit_bme_place_cell(a[1], 1, 3);
  EXPECT_EQ(fit_bme_init_section_cliques(0), 2);
  EXPECT_EQ(q->bme->assign_error, 1);
  q->bme->assign_error = 0;
  EXPECT_EQ(fit_bme_partition_sections_main(0), 3) << "the section phase's answer for cliques without a section";
  EXPECT_EQ(q->bme->assign_error, 1);
}

// ---- Legal macrocells and chains --------------------------------------------------------------------------------------
TEST_F(FitBmePhase, AChainMemberOnAPinFixesTheOthersPositions) {
  for (const auto& [mask, overwritten] : {std::pair{0x400000u, false}, std::pair{0x1000000u, true}}) {
    SCOPED_TRACE(mask);
    cells_.clear();
    bmes_.clear();
    device(1, 2, 8, 0, {1, 1});
    fit_ddf.hdr.flags = mask;
    positions();
    std::vector<fit_cell*> m = chain("m", 4);
    build_all();
    m[2]->userpin = vpin(1, 1, 2);  // macrocell 2
    for (fit_cell* c : m) fit_bme_place_cell(c, 1, 0);
    fit_bme_place_cell(m[2], 1, 1);
    // The last member has a table of its own that agrees with the chain in column 1 only.
    fit_bme_legal_mcells_init(m[3]);
    fit_bme_legal_mcells_clear(m[3]);
    fit_bme_legal_mcells_set(m[3], 1, 3);
    fit_bme_legal_mcells_set(m[3], 2, 5);
    fit_bme_setup_legal_mcells_for_chains();
    for (int col : {1, 2}) {
      EXPECT_EQ(fit_bme_legal_mcells_get(m[0], col), 8) << "two before macrocell 2 wraps round to 8";
      EXPECT_EQ(fit_bme_legal_mcells_get(m[1], col), 1);
    }
    EXPECT_EQ(fit_bme_legal_mcells_get(m[3], 1), 3);
    EXPECT_EQ(fit_bme_legal_mcells_get(m[3], 2), overwritten ? 3 : 0);
  }
}

// A chain that crosses from one LAB into the next takes the LAB's last
// cell at the crossing; every member, the one at the crossing included, has
// that position in every column, so that the router pins none of them
// where they stand and the LAB placement may move the chain's LABs (the
// member at the crossing once had no table and was pinned in its column).
TEST_F(FitBmePhase, EveryMemberOfAChainAcrossTwoLabsHasItsPositionInEveryColumn) {
  device(1, 2, 8, 0, {1, 1});
  positions();
  std::vector<fit_cell*> m = chain("m", 4);
  build_all();
  fit_bme_place_cell(m[0], 1, 1);
  fit_bme_place_cell(m[1], 1, 1);
  fit_bme_place_cell(m[2], 1, 2);
  fit_bme_place_cell(m[3], 1, 2);
  fit_bme_setup_legal_mcells_for_chains();
  const int expected[] = {7, 8, 1, 2};
  for (int k = 0; k < 4; ++k) {
    ASSERT_TRUE(fit_bme_legal_mcells_exist(m[static_cast<std::size_t>(k)])) << k;
    for (int col : {1, 2}) EXPECT_EQ(fit_bme_legal_mcells_get(m[static_cast<std::size_t>(k)], col), expected[k]) << k;
  }
}

// The driver of a fixed row pin may stand at each macrocell that reaches
// the pin: the router lists them from the list's first slot on, in the
// order it met them, and each column it lists gets its position (the first
// slot was once skipped, so the first column met, column 1 on Loom, was
// never the driver's and a row full of such drivers could not be placed).
TEST_F(FitBmePhase, ARowPinDriverTakesThePositionOfEveryColumnThatReachesThePin) {
  const struct {
    const char* what;
    std::vector<int> columns;  // in the router's order
  } kCases[] = {
      {"every column", {1, 2, 3}},
      {"the first column alone", {1}},
      {"the last column alone", {3}},
      {"the first and the last, met last first", {3, 1}},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.what);
    cells_.clear();
    bmes_.clear();
    device(1, 3, 8, 0, {1, 1, 1});
    positions();
    fit_cell* d = core("d");
    build_all();
    fit_bme_place_cell(d, 1, 0);
    std::vector<std::int32_t> reach(4, 0);
    for (std::size_t s = 0; s < k.columns.size(); ++s) reach[s] = vpin(1, k.columns[s], 5);
    d->bme->legal_vpins = reach.data();
    fit_bme_setup_legal_mcells_for_cells();
    ASSERT_TRUE(fit_bme_legal_mcells_exist(d));
    for (int col = 1; col <= 3; ++col) {
      const bool reaches = std::find(k.columns.begin(), k.columns.end(), col) != k.columns.end();
      EXPECT_EQ(fit_bme_legal_mcells_get(d, col), reaches ? 5 : 0) << "column " << col;
    }
    d->bme->legal_vpins = nullptr;
  }
}

TEST_F(FitBmePhase, AChainOnAPinNeedsASparePositionAtEachEnd) {
  device(1, 2, 8, 0, {1, 1});
  positions();
  std::vector<fit_cell*> m = chain("m", 2);
  build_all();
  for (fit_cell* c : m) fit_bme_place_cell(c, 1, 0);
  fit_min_multi_lab_chain_length = 8;
  fit_cell* const list[3] = {m[0], m[1], nullptr};
  EXPECT_EQ(fit_bme_clique_legal_in_col(list), 1);
  m[0]->userpin = vpin(1, 1, 1);
  EXPECT_EQ(fit_bme_clique_legal_in_col(list), 0) << "macrocell 1 with no member before it";
  m[0]->userpin = vpin(1, 1, 2);
  EXPECT_EQ(fit_bme_clique_legal_in_col(list), 1);
  m[0]->userpin = vpin(1, 1, 7);
  EXPECT_EQ(fit_bme_clique_legal_in_col(list), 0) << "the member after it would take the last macrocell";
}

TEST_F(FitBmePhase, UnplaceableCliquesAreRetriedWithHalvedSpreadMetrics) {
  device(1, 2, 8, 0, {1, 1});
  fit_cell* a = core("a");
  fit_cell* b = pair(a, "b", true);
  fit_cell* c = core("c");
  build_all();
  fit_bme_place_cell(a, 1, 0);
  fit_bme_place_cell(c, 1, 0);
  fit_cell* q = clique({a, c});
  q->bme->col_split = 1;
  (void)b;
  fit_test::messages().clear();
  int failed = 0;
  EXPECT_NE(fit_bme_init_col_cliques(0, &failed), 1);
  const std::vector<std::string> lines = texts(FIT_D_TEXT);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Failed to place cliques into LABs -- pack cliques closer and try again"), 10)
      << "metrics 1000, 500, 250, 125, 62, 31, 15, 7, 3, 1 and 0";
  EXPECT_EQ(fit_clique_spread_out_metric, 0);
}

TEST_F(FitBmePhase, WeaveChainsPreferAnEvenStartingColumn) {
  device(1, 4, 8, 0, {1, 1, 1, 1});
  fit_ddf.hdr.flags = 0x4000000;
  positions();
  std::vector<fit_cell*> m = chain("m", 10);
  build_all();
  for (fit_cell* c : m) fit_bme_place_cell(c, 1, 0);
  fit_clique_spread_out_metric = 1000;
  const long long odd = fit_bme_place_clique_eval(m[0], vpin(1, 1, 1));
  const long long even = fit_bme_place_clique_eval(m[0], vpin(1, 2, 1));
  EXPECT_LT(even, odd);
  EXPECT_LE(even, odd - 900000);
  EXPECT_EQ(fit_bme_place_clique_eval(m[0], vpin(1, 4, 1)), LLONG_MAX) << "the chain runs off the row";
  for (fit_cell* c : m) EXPECT_EQ(c->bme->col, 0) << "the evaluation leaves nothing placed";
}

// ---- LABs ------------------------------------------------------------------------------------------------------------------
std::vector<std::string>& agp_lines() {
  static std::vector<std::string> lines;
  return lines;
}
void observe_agp(msg_id, const char* text) { agp_lines().push_back(text != nullptr ? text : ""); }
int count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Three rows of two LABs with one clock line each: row B's three clocks
// cannot be divided into its LABs.
class FitBmeLabs : public FitBmePhase {
 protected:
  void SetUp() override {
    FitBmePhase::SetUp();
    device(3, 2, 4, 1, {1, 1});
    fit_ddf.aux_hdr.lab_clocks = 1;
    fit_ddf.aux_hdr.lab_clears = 1;
    fit_ddf.aux_hdr.lab_aloads = 1;
    fit_ddf.hdr.MaxLABIn = 20;
    fit_ddf.hdr.MaxExp = 4;
    fit_mux_hdr.gh_per_row = 100;
    for (int r = 1; r <= 3; ++r)
      for (int k = 0; k < 3; ++k) rows_[r].push_back(core(std::string(1, static_cast<char>('a' + r - 1)) + std::to_string(k)));
    ram_cell_ = ram("m");
    build_all();
    for (int r = 1; r <= 3; ++r)
      for (fit_cell* c : rows_[r]) {
        fit_bme_place_cell(c, r, 0);
        c->bme->section = 1;
      }
    for (int k = 0; k < 3; ++k) rows_[2][static_cast<std::size_t>(k)]->bme->clk_index = k + 1;
    fit_bme_place_cell(ram_cell_, 1, 3);
    ram_cell_->bme->section = 1;
    fit_bme_saved = {};
    fit_bme_saved.error_count = INT_MAX;
    fit_bme_saved.state = 30;
    agp_set_report_observer(observe_agp);
    agp_lines().clear();
  }
  void TearDown() override {
    agp_set_report_observer(nullptr);
    fit_bme_saved = {};
    FitBmePhase::TearDown();
  }
  std::vector<fit_cell*> rows_[4];
  fit_cell* ram_cell_ = nullptr;
};

TEST_F(FitBmeLabs, AFailedRowIsPartitionedFirstAndTheFurthestFailureIsKept) {
  int failed = 0;
  EXPECT_EQ(fit_bme_partition_all_cols(&failed, 0, 0), 2);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row A' began"), 1);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row B' began"), 1);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row C' began"), 0) << "the visit ends at the failure";
  EXPECT_EQ(fit_bme_saved.row, 2);
  EXPECT_EQ(fit_bme_saved.pass, 2);
  EXPECT_EQ(fit_bme_saved.row_done, (std::vector<int>{0, 1, 1, 0}));
  EXPECT_GT(fit_bme_saved.diagnosis.clock, 0);
  EXPECT_EQ(fit_bme_row_rec(1)->cols_done, 1);
  EXPECT_EQ(ram_cell_->bme->col, 3) << "a RAM cell stands in its row's RAM column";
  for (fit_cell* c : rows_[1]) EXPECT_GT(c->bme->col, 0) << c->name;
  const std::vector<std::string> reports = texts(FIT_D_COL_EXCESS);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0], "Row B needs 1 more array Clock lines than its LABs have");

  // The failed row comes first and only once; a failure after fewer rows is not
  // kept.  The rows are repartitioned in between, which takes the cells out of their LABs.
  for (int r = 1; r <= 3; ++r)
    for (fit_cell* c : rows_[r]) fit_bme_unplace_cell(c, 0);
  agp_lines().clear();
  fit_test::messages().clear();
  failed = 2;
  EXPECT_EQ(fit_bme_partition_all_cols(&failed, 0, 0), 2);
  EXPECT_EQ(failed, 2);
  ASSERT_FALSE(agp_lines().empty());
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row B' began"), 1);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row A' began"), 0);
  EXPECT_EQ(fit_bme_saved.pass, 2);

  // Recovery partitions every row not finished in the saved failure, failures and all.
  for (int r = 1; r <= 3; ++r)
    for (fit_cell* c : rows_[r]) fit_bme_unplace_cell(c, 0);
  agp_lines().clear();
  failed = 0;
  fit_bme_partition_all_cols(&failed, 1, 0);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row A' began"), 0);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row B' began"), 0);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row C' began"), 1);
}

// The recovery replay restores the positions saved when the furthest phase
// began and partitions again from there; the replay's failure is the answer.
TEST_F(FitBmeLabs, RecoveryReplaysFromTheFurthestSavedPhase) {
  for (const auto& [state, line] :
       {std::pair{20, "Fit fails -- restarting section partitioning for report file generation"},
        std::pair{30, "Fit fails -- restarting column partitioning for report file generation"}}) {
    SCOPED_TRACE(state);
    fit_save_cell_positions();  // every cell in its row, none in a LAB
    fit_bme_saved = {};
    fit_bme_saved.state = state;
    fit_bme_saved.error_count = INT_MAX;
    agp_lines().clear();
    fit_test::messages().clear();
    EXPECT_EQ(fit_bme_handle_errors(0), 2);
    const std::vector<std::string> lines = texts(FIT_D_TEXT);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Attempting to recover from fit failure!"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row A' began"), 1);
    EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row C' began"), 1) << "recovery goes on after row B";
    EXPECT_EQ(error_recovery_mode, 0);
    for (int r = 1; r <= 3; ++r)
      for (fit_cell* c : rows_[r]) {
        EXPECT_EQ(c->bme->row, r) << c->name;
        fit_bme_unplace_cell(c, 0);
      }
  }
}

TEST_F(FitBmeLabs, TwoSectionsNameTheirProblemsAndTwentyRowsPlaceCleanly) {
  cells_.clear();
  bmes_.clear();
  device(20, 4, 8, 0, {1, 1, 2, 2});
  fit_mux_hdr.gh_per_row = 100;
  std::vector<fit_cell*> cells;
  for (int r = 1; r <= 20; ++r) cells.push_back(core("r" + std::to_string(r)));
  build_all();
  for (int r = 1; r <= 20; ++r) fit_bme_place_cell(cells[static_cast<std::size_t>(r - 1)], r, 0);
  fit_min_section_utilization = 25;
  fit_min_extra_room_per_section = 7;
  EXPECT_EQ(fit_bme_partition_sections_main(0), 1);
  for (fit_cell* c : cells) EXPECT_GE(c->bme->section, 1) << c->name;
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'Sections of Chip' began"), 1);
  EXPECT_EQ(fit_bme_partition_col(2, 2, 1, 0, 0), 1);
  EXPECT_EQ(count_prefix(agp_lines(), "Partitioning 'LABs of Row B Section 2' began"), 1);
}

TEST_F(FitBmePhase, AChainLongerThanALabIsLaidOverConsecutivePositions) {
  device(1, 3, 8, 0, {1, 1, 1});
  positions();
  std::vector<fit_cell*> m = chain("m", 10);
  fit_cell* other = core("other");
  build_all();
  for (fit_cell* c : m) fit_bme_place_cell(c, 1, 0);
  fit_bme_place_cell(other, 1, 1);
  fit_cell* q = clique(m);
  fit_clique_spread_out_metric = 1000;
  ASSERT_EQ(fit_bme_place_clique_mult_cols(q), 1);
  int previous = 0, changes = 0;
  for (fit_cell* c : m) {
    ASSERT_GT(c->bme->col, 0) << c->name;
    if (previous != 0 && c->bme->col != previous) {
      EXPECT_EQ(c->bme->col, previous + 1) << c->name;
      ++changes;
    }
    previous = c->bme->col;
  }
  EXPECT_EQ(changes, 1) << "ten members over two LABs of eight";
  // With every position of the row taken there is no start: error 1001.
  for (fit_cell* c : m) fit_bme_unplace_cell(c, 0);
  for (std::size_t v = 1; v < vp_.size(); ++v) mc_used[v] = other;
  EXPECT_EQ(fit_bme_place_clique_mult_cols(q), 3);
  for (std::size_t v = 1; v < vp_.size(); ++v) mc_used[v] = nullptr;
  ASSERT_NE(fit_elist, nullptr);
  EXPECT_EQ(fit_elist->first->id, 1001);
  fit_error_list_delete(&fit_elist);
}

// A Loom row of two LABs of eight: a line for each of its 16 cells, 8
// through lines and 4 dedicated inputs' lines carry what comes from other
// rows and pins.
TEST_F(FitBmePhase, ARowWhoseSignalsNeedMoreRowLinesFailsTheRowLineCheck) {
  device(2, 2, 8, 0, {1, 1});
  ASSERT_TRUE(fit_is_loom());
  fit_mux_hdr.gh_per_row = 16 + 8;
  fit_ddf.hdr.TotalDINum = 4;
  fit_cell* sink = core("sink");
  std::vector<fit_cell*> sources;
  for (int k = 0; k < 13; ++k) {
    sources.push_back(core("s" + std::to_string(k)));
    feed(sources.back(), sink);
  }
  build_all();
  fit_bme_place_cell(sink, 1, 1);
  for (int k = 0; k < 13; ++k) fit_bme_place_cell(sources[static_cast<std::size_t>(k)], 2, k < 8 ? 1 : 2);
  fit_test::messages().clear();
  EXPECT_EQ(fit_bme_row_mux_precheck(1, 1), 2);
  EXPECT_EQ(texts(FIT_D_TEXT), (std::vector<std::string>{"Row A:  soft mc = 1,  GH count = 13",
                                                          "Row A:  Partition failed -- row has too many (13/12+0) GH"}));
  fit_bme_unplace_cell(sources.back(), 1);
  fit_bme_place_cell(sources.back(), 1, 2);  // a source in the sink's own row drives its own line
  EXPECT_EQ(fit_bme_row_mux_precheck(1, 1), 1) << "12 signals: 8 through lines and 4 dedicated inputs";
}

// ---- Verification ------------------------------------------------------------------------------------------------------
TEST_F(FitBmePhase, ARowlessCellFailsVerificationQuietlyInRecovery) {
  device(1, 2, 8, 0, {1, 1});
  core("x");
  build_all();
  error_recovery_mode = 1;
  fit_test::messages().clear();
  EXPECT_EQ(fit_bme_verify(10), 0);
  const std::vector<std::string> lines = texts(FIT_D_TEXT);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Verification (cell->bme->row > 0) failed at line ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("on 'x'"), std::string::npos);
  EXPECT_TRUE(texts(FIT_I_ASSERT_CELL).empty());
  EXPECT_EQ(fit_bme_verify(5), 1) << "phases without requirements";
}

}  // namespace

namespace {

// A Basalt column's lines carry one row's macrocell each: the cells a row
// sends to other rows are spread over its LABs so that every column's
// lines hold them beside the other rows' share.  Row A's six leaving cells
// (four of them reading each other, which a cut alone keeps in one LAB)
// and row B's two: at most three of A's in a column of four lines.
TEST_F(FitBmePhase, ABasaltRowSpreadsTheCellsThatLeaveItOverItsColumns) {
  for (const bool basalt : {true, false}) {
    SCOPED_TRACE(basalt ? "Basalt" : "Loom");
    cells_.clear();
    bmes_.clear();
    ins_.clear();
    outs_.clear();
    device(2, 2, 4, 0, {1, 1});
    if (basalt) fit_ddf.hdr.flags = 0x1080000;
    fit_ddf.aux_hdr.lab_clocks = fit_ddf.aux_hdr.lab_clears = fit_ddf.aux_hdr.lab_aloads = 1;
    fit_ddf.hdr.MaxLABIn = 20;
    fit_ddf.hdr.MaxExp = 4;
    fit_mux_hdr.gh_per_row = 100;
    fit_mux_hdr.gv_per_col = 4;
    std::vector<fit_cell*> a, b;
    for (int k = 0; k < 8; ++k) a.push_back(core("a" + std::to_string(k)));
    for (int k = 0; k < 8; ++k) b.push_back(core("b" + std::to_string(k)));
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (i != j) feed(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
    for (int i = 4; i < 8; ++i)
      for (int j = 4; j < 8; ++j)
        if (i != j) feed(a[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(j)]);
    for (int k = 0; k < 4; ++k) feed(a[static_cast<std::size_t>(k)], b[0]);
    feed(a[4], b[1]);
    feed(a[5], b[1]);
    feed(b[0], a[6]);
    feed(b[1], a[7]);
    build_all();
    for (int row = 1; row <= 2; ++row)
      for (fit_cell* c : row == 1 ? a : b) {
        fit_bme_place_cell(c, row, 0);
        c->bme->section = 1;
      }
    ASSERT_EQ(fit_bme_partition_col(1, 1, 1, 0, 0), 1);
    int most = 0;
    for (int col = 1; col <= 2; ++col) {
      int leaving = 0;
      for (int k = 0; k < 6; ++k) leaving += a[static_cast<std::size_t>(k)]->bme->col == col ? 1 : 0;
      most = std::max(most, leaving);
    }
    EXPECT_EQ(most, basalt ? 3 : 4) << "Loom's LABs follow the cut alone";
    for (fit_cell* c : a) fit_bme_unplace_cell(c, 0);
    for (fit_cell* c : b) fit_bme_unplace_cell(c, 0);
  }
}

// Spreading a full LAB moves its first free cell out; a cell with a column
// of its own (here a macrocell pin the engine gave it) stays, for the next
// column phase places it in that column again.
TEST_F(FitBmePhase, SpreadingAFullLabLeavesACellWithItsOwnColumnInPlace) {
  device(1, 2, 4, 0, {1, 1});
  std::vector<fit_cell*> lab;
  for (const char* name : {"fixed", "a", "b", "c"}) lab.push_back(core(name));
  build_all();
  for (fit_cell* c : lab) fit_bme_place_cell(c, 1, 1);
  lab[0]->bme->user_row = lab[0]->bme->user_col = 1;
  ASSERT_EQ(fit_bme_reduce_lab(1, 1), 1);
  EXPECT_EQ(lab[0]->bme->col, 1);
  EXPECT_EQ(lab[1]->bme->col, 2);
  for (fit_cell* c : lab) fit_bme_unplace_cell(c, 1);
}

}  // namespace
