// The Barrow parts: the order of the secondary-clock search, the trial
// limit of the 48-macrocell part's placer, its global-cell rule, its LAB
// test of inputs on I/O pins, the small parts' placer of inputs beside
// buried cells, the LAB search after their greedy pass, the search the
// 48-macrocell part falls back on and its second look at the
// nearest assignment (also after a refusal of interconnect inputs), the
// search without inputs beside buried cells read in other LABs, and the
// clock pins of a clock serving several LABs.

#include "fit_testenv.h"

namespace {

using fit_test::texts;

class FitBarrow : public fit_test::Env {
 protected:
  void TearDown() override {
    fit_stop_after_current_pass = 0;
    fit_test::Env::TearDown();
  }
  // A clock, one register it clocks and `buried` combinatorial cells.
  void chip(int buried) {
    clock_ = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    const std::int32_t d = rdf("d", RDFPIN | RDFINP);
    reg_ = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
    R(reg_)->input_eqs[0] = eq({{d}});
    R(reg_)->input_eqs[2] = eq({{clock_}});
    for (int k = 0; k < buried; ++k) {
      const std::int32_t c = rdf(("c" + std::to_string(k)).c_str(), RDFMC | RDFCOM);
      R(c)->input_eqs[0] = eq({{d}});
    }
    build();
    fit_find_sclock_required_by_lab();
  }
  // How many annealings the 48-macrocell part's placer ran in a fit of the
  // chip as it stands (its dump shows one line each).
  static std::size_t annealings_of_fit() {
    const auto anneals = [] {
      std::size_t n = 0;
      for (const std::string& t : texts(FIT_D_TEXT)) n += t.rfind("Annealing: ", 0) == 0;
      return n;
    };
    const std::size_t before = anneals();
    fit_print_barrow_a_dump = 1;
    fit_barrows(1);
    fit_print_barrow_a_dump = 0;
    return anneals() - before;
  }
  // The 48-macrocell part with the first `global_positions` positions of
  // each LAB global, each serving its pin's input and its macrocell's
  // output apart.
  void install_global_positions(int global_positions) {
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = static_cast<std::int16_t>(global_positions);
    for (int lab = 2; lab <= 3; ++lab)
      for (int c = 0; c < global_positions; ++c)
        device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(lab, c))].mask |= FIT_VP_GLOBAL_CELL | RDFDUAL;
  }
  std::int32_t clock_ = 0, reg_ = 0;
};

// Free LABs are interchangeable, so along them the clocks never decrease:
// with three free LABs and clocks 0 and 1 the complete assignments are
// 0 0 0 (which leaves the register no LAB), 0 0 1, 0 1 1 and 1 1 1; when
// every placement fails the LABs keep the last clocks tried.
TEST_F(FitBarrow, TheClockSearchTriesNonDecreasingClocksAlongFreeLabs) {
  device_.labs = 3;
  device_.install();
  chip(13);  // one more cell than the part has macrocells: no placement passes
  fit_barrows(0);
  std::vector<std::string> tried;
  std::string current;
  for (const std::string& t : texts(FIT_D_TEXT)) {
    if (t.rfind("assign sclk #", 0) != 0) continue;
    current += t.substr(13, 1);
    if (current.size() == 3) {
      tried.push_back(current);
      current.clear();
    }
  }
  EXPECT_EQ(tried, (std::vector<std::string>{"001", "011", "111"}));
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(LABInfo[n].sclock, 1) << "LAB " << n;
  EXPECT_EQ(fit_clocks[1].labs_assigned, 0) << "every failed branch gave its LAB back";
}

TEST_F(FitBarrow, TheLargePartsPlacerRunsAtMostEightTrials) {
  device_.labs = 3;
  device_.part_mask = 0x8100;
  device_.install();
  fit_ddf.hdr.LABGlobalNum = 2;
  chip(13);
  LABInfo[2].sclock = LABInfo[3].sclock = LABInfo[4].sclock = 1;
  EXPECT_EQ(fit_barrow_a(1, 0), FIT_BAD);
  EXPECT_EQ(fit_current_attempt, 8);
  // A stop after the current pass: one trial, which grows no LAB.
  fit_stop_after_current_pass = 1;
  EXPECT_EQ(fit_barrow_a(1, 0), FIT_BAD);
  EXPECT_EQ(fit_current_attempt, 1);
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (!((*p)->rdfbits & RDFINP)) { EXPECT_EQ((*p)->lab, 0) << (*p)->name; }
}

// A cell must be global when it and the cells it feeds are more than a LAB
// holds; a register that reads its own output is on its fan-out list but
// takes no second place, so with a LAB's worth of fan-outs, itself among
// them, it stays local.
TEST_F(FitBarrow, ACellWithALabsWorthOfFanoutsIsGlobal) {
  struct Row {
    int others;
    bool reads_itself, global;
  };
  for (const Row& row : {Row{3, false, false}, Row{4, false, true}, Row{3, true, false}, Row{4, true, true}}) {
    SCOPED_TRACE(std::to_string(row.others) + " other fan-outs" + (row.reads_itself ? ", reads itself" : ""));
    device_.part_mask = 0x8100;
    device_.install();
    const std::int32_t d = rdf("d", RDFPIN | RDFINP);
    const std::int32_t g = rdf("g", RDFMC | RDFCOM);
    R(g)->input_eqs[0] = row.reads_itself ? eq({{d}, {g}}) : eq({{d}});
    for (int k = 0; k < row.others; ++k) {
      const std::int32_t f = rdf(("f" + std::to_string(k)).c_str(), RDFMC | RDFCOM);
      R(f)->input_eqs[0] = eq({{g}});
    }
    build();
    ASSERT_EQ(fit_list_length(cell(g)->olist), row.others + (row.reads_itself ? 1 : 0));
    fit_barrow_a_all_cells_are_placed = 0;
    EXPECT_EQ(fit_barrow_a_cell_is_global(cell(g)), row.global ? 1 : 0);
    next_chip();
  }
}

// A cell reading n input pins, against a LAB of 4 interconnect inputs and
// 2 dedicated inputs: on the Barrow parts, the 48-macrocell part (0x8100)
// and the small parts (0x100), the dedicated inputs reach every LAB as
// they are, so two of the pins may take none and the cell is refused only
// beyond 6.
TEST_F(FitBarrow, InputPinsThatMayTakeTheDedicatedInputsAreNoInterconnectInputs) {
  struct Row {
    std::uint32_t mask;
    int pins;
    const char* refusal;  // "": taken
  };
  for (const Row& row : {Row{0x8100, 6, ""}, Row{0x8100, 7, "'y' needs 7 interconnect inputs in its LAB, but a LAB has 4"},
                         Row{0x100, 6, ""}, Row{0x100, 7, "'y' needs 7 interconnect inputs in its LAB, but a LAB has 4"}}) {
    SCOPED_TRACE(std::to_string(row.mask) + ", " + std::to_string(row.pins) + " pins");
    device_.part_mask = row.mask;
    device_.install();
    fit_ddf.hdr.MaxLABIn = 4;
    std::vector<std::int32_t> pins;
    for (int k = 0; k < row.pins; ++k) pins.push_back(rdf(("a" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    const std::int32_t y = rdf("y", RDFMC | RDFCOM | RDFPIN | RDFOUT);
    R(y)->input_eqs[0] = eq({pins});
    build();
    const std::size_t before = texts(FIT_E_CELL_PIA).size();
    EXPECT_EQ(Fit_Precheck_Interconnect(), row.refusal[0] == '\0' ? FIT_GOOD : FIT_BAD);
    const std::vector<std::string> now = texts(FIT_E_CELL_PIA);
    EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<std::ptrdiff_t>(before), now.end()),
              row.refusal[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{row.refusal});
    next_chip();
  }
}

// On the 48-macrocell part a global cell sits on the pin of one of its
// LAB's global cells (the description's `globalcells`): pin assignment
// offers it no other pin, and the connection check passes it there; on any
// other pin of a logic LAB the check stops the fit.
TEST_F(FitBarrow, AGlobalCellBelongsOnThePinOfOneOfItsLabsGlobalCells) {
  device_.part_mask = 0x8100;
  device_.install();
  fit_ddf.hdr.LABGlobalNum = 1;
  for (int lab : {2, 3}) device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(lab, 0))].mask |= FIT_VP_GLOBAL_CELL;
  const std::int32_t a = rdf("a", RDFPIN | RDFINP);
  const std::int32_t f2 = rdf("f2", RDFMC | RDFCOM), f3 = rdf("f3", RDFMC | RDFCOM);
  for (std::int32_t f : {f2, f3}) R(f)->input_eqs[0] = eq({{a}});
  build();
  for (int n : {2, 3}) LABInfo[n].real_lab = n;
  Fit_Place_Cell(cell(f2), 2);
  Fit_Place_Cell(cell(f3), 3);
  Fit_Place_Cell(cell(a), 2);
  fit_barrow_a_mark_globals();
  ASSERT_TRUE(cell(a)->is_global) << "its fan-outs lie in two LABs";
  ASSERT_FALSE(cell(f2)->is_global);
  const int global_pin = device_.vpin_of_cell(2, 0), local_pin = device_.vpin_of_cell(2, 2);
  EXPECT_EQ(Fit_Check_Pin(cell(a), global_pin), FIT_GOOD);
  EXPECT_EQ(Fit_Check_Pin(cell(a), local_pin), FIT_BAD);
  Fit_Assign_Pin(cell(f2), device_.vpin_of_cell(2, 1));
  Fit_Assign_Pin(cell(f3), device_.vpin_of_cell(3, 1));
  Fit_Assign_Pin(cell(a), global_pin);
  EXPECT_EQ(fit_check_connection(), FIT_GOOD);
  EXPECT_TRUE(texts(FIT_I_GLOBAL_PIN).empty());
  fit_unassign_pin(cell(a));
  Fit_Assign_Pin(cell(a), local_pin);
  EXPECT_EQ(fit_check_connection(), FIT_BAD);
  EXPECT_EQ(texts(FIT_I_GLOBAL_PIN).size(), 1u);
}

// A LAB of four macrocells, two of them global positions, holding three
// local buried cells and two inputs on its I/O pins (global, since they
// feed other LABs): where each position serves one cell, as the pin
// assignment seats them, five cells do not go into four places; only where
// the global positions serve a pin and a macrocell apart (RDFDUAL) does
// each input leave its macrocell to a buried cell.
TEST_F(FitBarrow, AnInputOnAnIoPinTakesItsPositionUnlessThePositionServesTwo) {
  struct Row {
    int buried, inputs;
    bool dual, fits;
  };
  for (const Row& row : {Row{3, 2, false, false}, Row{2, 2, false, true}, Row{3, 2, true, true},
                         Row{4, 2, true, true}}) {
    SCOPED_TRACE(std::to_string(row.buried) + " buried, " + std::to_string(row.inputs) + " inputs" +
                 (row.dual ? ", dual" : ""));
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = 2;
    for (int c : {0, 1}) {
      device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(2, c))].mask |= FIT_VP_GLOBAL_CELL;
      if (row.dual) device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(2, c))].mask |= RDFDUAL;
    }
    EXPECT_EQ(fit_barrow_a_inputs_share_macrocells(), row.dual);
    fit_lab_info L{};
    L.mcells = L.local_cells = row.buried;
    L.inputs = L.global_inputs = L.global_count = L.pins = row.inputs;
    L.pin_capacity = 4;
    EXPECT_EQ(fit_barrow_a_check_lab(&L), row.fits ? FIT_GOOD : FIT_BAD);
    EXPECT_EQ(fit_barrow_a_lab_excess(&L) == 0, row.fits);
  }
}

// The small parts' placer and the pin count: a register and seven buried
// cells fill both LABs' macrocells, the clock of both LABs takes one of the
// two dedicated inputs and d the other, and two inputs go to I/O pins.
// Where each position serves one cell, ten cells and inputs do not go into
// eight places; where the positions serve a pin and a macrocell apart
// (RDFDUAL), each input takes a pin beside a buried cell, and the buried
// cells leave the pins free.
TEST_F(FitBarrow, TheSmallPartsPlaceInputsBesideBuriedCellsWherePositionsServeTwo) {
  for (const bool dual : {false, true}) {
    SCOPED_TRACE(dual ? "dual positions" : "one cell a position");
    device_.install();
    fit_ddf.hdr.BigLABNum = 2;  // as BW0610: both LABs of the one pin size
    for (int lab : {2, 3})
      for (int c = 0; c < device_.io; ++c)
        if (dual) device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(lab, c))].mask |= RDFDUAL;
    const std::int32_t clock = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    const std::int32_t d = rdf("d", RDFPIN | RDFINP), e0 = rdf("e0", RDFPIN | RDFINP),
                       e1 = rdf("e1", RDFPIN | RDFINP);
    const std::int32_t r = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
    R(r)->input_eqs[0] = eq({{d, e0, e1}});
    R(r)->input_eqs[2] = eq({{clock}});
    for (int k = 0; k < 7; ++k)
      R(rdf(("c" + std::to_string(k)).c_str(), RDFMC | RDFCOM))->input_eqs[0] = eq({{d}});
    build();
    EXPECT_EQ(fit_io_positions_dual(), dual);
    fit_find_sclock_required_by_lab();
    LABInfo[2].sclock = LABInfo[3].sclock = 1;
    EXPECT_EQ(fit_barrow_b(), dual ? FIT_GOOD : FIT_BAD);
    EXPECT_EQ(cell(d)->lab, 1);
    // Each input on an I/O pin beside the buried cell in its macrocell.
    int beside = 0;
    for (const std::int32_t e : {d, e0, e1}) {
      const fit_cell* c = cell(e);
      if (c->pin == 0 || fit_vp(c->pin).lab == 1) continue;
      for (fit_cell** q = Single_Cell_List; *q != nullptr; ++q)
        beside += (*q)->mcell == fit_vp(c->pin).mc && ((*q)->rdfbits & RDFCOM) ? 1 : 0;
    }
    EXPECT_EQ(beside, dual ? 2 : 0);
    next_chip();
  }
}

// A clock that both LABs take: where one clock pin serves every LAB (the
// 16-macrocell parts), it holds one of the two dedicated inputs and the
// first other input takes the second; where each LAB has a clock pin of
// its own (GCLK@n, the 48-macrocell part), it holds one a LAB, both, and
// every other input goes to an I/O pin.
TEST_F(FitBarrow, AClockOfBothLabsTakesOneDedicatedInputWhereOnePinServesEveryLab) {
  for (const bool pin_a_lab : {false, true}) {
    SCOPED_TRACE(pin_a_lab ? "a clock pin a LAB" : "one clock pin");
    device_.install();
    fit_ddf.hdr.BigLABNum = 2;
    if (pin_a_lab) {
      for (int k = 0; k < 2; ++k) {
        ddf_vp& p = device_.vp[static_cast<std::size_t>(device_.first_dedicated() + k)];
        p.mask |= 0x8u;
        p.clock_lab = static_cast<std::int16_t>(2 + k);
      }
    }
    chip(3);
    LABInfo[2].sclock = LABInfo[3].sclock = 1;
    fit_update_clock_placement();
    EXPECT_EQ(LABInfo[1].pins, pin_a_lab ? 2 : 1);
    EXPECT_EQ(LABInfo[1].inputs, pin_a_lab ? 2 : 1);
    Fit_ReInit(0);
    fit_barrow_b();
    EXPECT_EQ(LABInfo[1].pins, 2) << "the dedicated inputs are filled, no more";
    const fit_cell* d = nullptr;
    for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
      if (std::string((*p)->name) == "d") d = *p;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->lab == 1, !pin_a_lab);
    next_chip();
  }
}

// Two groups of two buried cells, each group reading three inputs of its
// own, on two LABs of four macrocells whose interconnect takes `lab_in`
// inputs; the two dedicated inputs need none, and each other input takes
// a macrocell of its pin.  The greedy pass fills the last LAB with the
// cells of both groups, 4 interconnect inputs; the LAB search after it
// keeps the groups apart, within 3.  With 2 the groups apart hold only
// where the dedicated inputs take one input of each group, not the first
// two of the list (a0 and a1, which leave group b's LAB 3): the search
// exchanges inputs on the dedicated pins with inputs on the LABs' pins.
// With 1 no placement holds (two inputs of a group or one of each on the
// dedicated inputs leave a LAB 2 or 3), and the search puts every cell and
// input back where the pass left it.
TEST_F(FitBarrow, TheSmallPartsSearchTheLabsWhereTheGreedyPassLeftOneOverItsInterconnect) {
  for (const int lab_in : {3, 2, 1}) {
    SCOPED_TRACE(std::to_string(lab_in) + " interconnect inputs a LAB");
    device_.install();
    fit_ddf.hdr.BigLABNum = 2;  // as BW0610: both LABs of the one pin size
    fit_ddf.hdr.MaxLABIn = static_cast<std::int16_t>(lab_in);
    std::vector<std::int32_t> inputs_a, inputs_b;
    for (int k = 0; k < 3; ++k) {
      inputs_a.push_back(rdf(("a" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
      inputs_b.push_back(rdf(("b" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    }
    std::vector<std::int32_t> group_a, group_b;
    for (int k = 0; k < 2; ++k) {
      group_a.push_back(rdf(("ca" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
      R(group_a.back())->input_eqs[0] = eq({inputs_a});
      group_b.push_back(rdf(("cb" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
      R(group_b.back())->input_eqs[0] = eq({inputs_b});
    }
    build();
    fit_find_sclock_required_by_lab();
    const bool fits = lab_in >= 2;
    EXPECT_EQ(fit_barrow_b(), fits ? FIT_GOOD : FIT_BAD);
    const auto on_dedicated = [&](const std::vector<std::int32_t>& inputs) {
      return std::count_if(inputs.begin(), inputs.end(), [&](std::int32_t i) { return cell(i)->lab == 1; });
    };
    EXPECT_EQ(on_dedicated(inputs_a) + on_dedicated(inputs_b), 2) << "both dedicated inputs taken, no more";
    if (fits) {
      for (const auto* group : {&group_a, &group_b}) {
        const int lab = cell(group->front())->lab;
        for (const std::int32_t c : *group) EXPECT_EQ(cell(c)->lab, lab);
      }
      EXPECT_NE(cell(group_a.front())->lab, cell(group_b.front())->lab);
      for (int n = 2; n <= fit_hdr().LABNum; ++n) EXPECT_LE(Fit_Count_PIA(&LABInfo[n]), lab_in);
      if (lab_in == 2) { EXPECT_EQ(on_dedicated(inputs_a), 1); }
    } else {
      EXPECT_EQ(on_dedicated(inputs_a), 2) << "the pass's own dedicated inputs, put back";
    }
    next_chip();
  }
}

// An output whose enable is logic, read in two LABs, is global.  Where a
// global cell reaches the other LABs through its pin, its enable may float
// the pin: the cell must share its readers' LAB, the connection check
// stops the fit and the Barrow check refuses it.  Where the global
// positions serve a pin and a macrocell apart (RDFDUAL), the interconnect
// takes the macrocell's own output: the fit passes, and the cell is not
// made an I/O cell (0x80000), which would send its readers to its pin.
TEST_F(FitBarrow, ATriStatedOutputIsGlobalWhereTheInterconnectTakesItsMacrocell) {
  for (bool dual : {false, true}) {
    SCOPED_TRACE(dual ? "dual positions" : "one cell a position");
    device_.part_mask = 0x8100;
    device_.install();
    for (int lab = 2; lab <= 4; ++lab)
      for (int c = 0; c < 4; ++c) {
        ddf_vp& v = device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(lab, c))];
        v.mask |= FIT_VP_GLOBAL_CELL | (dual ? RDFDUAL : 0u);
      }
    fit_ddf.hdr.LABGlobalNum = 4;
    const std::int32_t a = rdf("a", RDFPIN | RDFINP), oe = rdf("oe", RDFPIN | RDFINP);
    const std::int32_t t = rdf("t", RDFMC | RDFCOM | RDFPIN | RDFOUT);
    R(t)->input_eqs[0] = eq({{a}});
    R(t)->input_eqs[10] = eq({{oe}});
    const std::int32_t f2 = rdf("f2", RDFMC | RDFCOM), f3 = rdf("f3", RDFMC | RDFCOM);
    for (std::int32_t f : {f2, f3}) R(f)->input_eqs[0] = eq({{t}});
    build();
    for (int n : {2, 3}) LABInfo[n].real_lab = n;
    Fit_Place_Cell(cell(t), 2);
    Fit_Place_Cell(cell(f2), 2);
    Fit_Place_Cell(cell(f3), 3);
    fit_barrow_a_mark_globals();
    ASSERT_TRUE(cell(t)->is_global);
    EXPECT_EQ(fit_barrow_a_enable_keeps_local(cell(t)), !dual);
    EXPECT_EQ(fit_barrow_a_must_share(cell(t)), !dual);
    Fit_Assign_Pin(cell(t), device_.vpin_of_cell(2, 0));
    Fit_Assign_Pin(cell(f2), device_.vpin_of_cell(2, 1));
    Fit_Assign_Pin(cell(f3), device_.vpin_of_cell(3, 1));
    const std::size_t before = texts(FIT_E_GLOBAL_OE).size();
    EXPECT_EQ(fit_check_connection(), dual ? FIT_GOOD : FIT_BAD);
    EXPECT_EQ(texts(FIT_E_GLOBAL_OE).size() - before, dual ? 0u : 1u);
    // The Barrow check refuses the cell before pins and the fit's checks
    // run; with dual positions it goes on (the fixture's later checks are
    // not this test's).
    const int r = fit_check_barrow_fit();
    if (!dual) EXPECT_EQ(r, FIT_BAD);
    EXPECT_EQ(cell(t)->rdfbits & 0x80000u, 0u);
    next_chip();
  }
}

// On the 48-macrocell part a dual I/O pair shares its position: the pin's
// input and its register, which readers in another LAB make global.  At a
// dual position the interconnect takes the register's own output apart
// from the pin, so the check lets the partners share it; a pin and a
// global macrocell that are not partners are refused as before.
TEST_F(FitBarrow, ADualPairSharesItsDualPositionThoughItsRegisterIsGlobal) {
  for (const bool partners : {true, false}) {
    SCOPED_TRACE(partners ? "dual partners" : "not partners");
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = 4;
    for (int lab = 2; lab <= 3; ++lab)
      for (int c = 0; c < 4; ++c)
        device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(lab, c))].mask |= FIT_VP_GLOBAL_CELL | RDFDUAL;
    const std::int32_t a = rdf("a", RDFPIN | RDFINP);
    const std::int32_t pin = rdf("io", RDFPIN | RDFINP | RDFIO | RDFDUAL);
    const std::int32_t reg = rdf("io", RDFMC | RDFCOM | RDFPIN | RDFOUT | RDFDUAL);
    R(reg)->input_eqs[0] = eq({{a, pin}});
    if (partners) R(pin)->dualio_id = reg, R(reg)->dualio_id = pin;
    const std::int32_t f = rdf("f", RDFMC | RDFCOM);
    R(f)->input_eqs[0] = eq({{reg}});
    build();
    for (int n : {2, 3}) LABInfo[n].real_lab = n;
    Fit_Place_Cell(cell(reg), 2);
    Fit_Place_Cell(cell(pin), 2);
    Fit_Place_Cell(cell(f), 3);
    Fit_Place_Cell(cell(a), 1);
    fit_barrow_a_mark_globals();
    ASSERT_TRUE(cell(reg)->is_global);
    Fit_Assign_Pin(cell(a), device_.first_dedicated() + 1);
    Fit_Assign_Pin(cell(reg), device_.vpin_of_cell(2, 0));
    if (!partners) Fit_Assign_Pin(cell(pin), device_.vpin_of_cell(2, 0));
    Fit_Assign_Pin(cell(f), device_.vpin_of_cell(3, 1));
    const std::size_t before = texts(FIT_E_PIN_GLOBAL_MCELL).size();
    Fit_Check(0);
    EXPECT_EQ(texts(FIT_E_PIN_GLOBAL_MCELL).size() - before, partners ? 0u : 1u);
    next_chip();
  }
}

// On the 48-macrocell part every position is global and the interconnect
// takes a macrocell's output apart from its pin's input: a buried cell read
// in another LAB (global) reaches it from its macrocell, so an input takes
// the pin of its position.  The LAB test seats them in one position, the
// pin assignment gives the input that pin, the fit's check lets them share
// it, and the buried cell is not routed through the pin (0x80000).  Where
// only some positions are global, the global buried cell keeps its pin:
// each is refused as before.
TEST_F(FitBarrow, AGlobalBuriedCellLeavesItsPinToAnInputWhereEveryPositionIsGlobal) {
  for (const int global_positions : {4, 2}) {
    const bool shares = global_positions == 4;
    SCOPED_TRACE(std::to_string(global_positions) + " global positions a LAB");
    install_global_positions(global_positions);
    EXPECT_EQ(fit_barrow_a_buried_cells_share_pins(), shares);
    const std::int32_t a = rdf("a", RDFPIN | RDFINP);
    const std::int32_t b = rdf("b", RDFMC | RDFCOM);
    R(b)->input_eqs[0] = eq({{a}});
    const std::int32_t f = rdf("f", RDFMC | RDFCOM | RDFPIN | RDFOUT);
    R(f)->input_eqs[0] = eq({{b}});
    build();
    for (int n : {2, 3}) LABInfo[n].real_lab = n;
    Fit_Place_Cell(cell(b), 2);
    Fit_Place_Cell(cell(a), 2);
    Fit_Place_Cell(cell(f), 3);
    fit_barrow_a_mark_globals();
    ASSERT_TRUE(cell(b)->is_global);
    // Three outputs fill LAB 2 but for the shared position: no local buried
    // cell is there to share with the input.
    fit_lab_info L = LABInfo[2];
    ASSERT_EQ(L.local_cells, 0);
    L.mcells += 3;
    L.pins += 3;
    EXPECT_EQ(fit_barrow_a_lab_excess(&L) == 0, shares);
    const int v = device_.vpin_of_cell(2, 0);
    Fit_Assign_Pin(cell(b), v);
    EXPECT_EQ(Fit_Check_Pin(cell(a), v) == FIT_GOOD, shares);
    Fit_Assign_Pin(cell(a), v);
    Fit_Assign_Pin(cell(f), device_.vpin_of_cell(3, 0));
    EXPECT_EQ(io_used[v], cell(a));
    const std::size_t before = texts(FIT_E_PIN_GLOBAL_MCELL).size();
    EXPECT_EQ(fit_check_barrow_fit() == FIT_GOOD, shares);
    EXPECT_EQ(texts(FIT_E_PIN_GLOBAL_MCELL).size() - before, shares ? 0u : 1u);
    EXPECT_EQ((cell(b)->rdfbits & 0x80000u) != 0, !shares);
    next_chip();
  }
}

// Where every position is global and its pin's input and its macrocell's
// output are sources apart, a position gives two global sources: inputs on
// pins and buried cells read in the other LAB are held to the part's global
// figure each, not together.  Where only some positions are global, each
// global cell takes one of the part's global sources.
TEST_F(FitBarrow, APositionGivesTwoGlobalSourcesWhereEveryPositionIsGlobal) {
  for (const int global_positions : {4, 2}) {
    const bool shares = global_positions == 4;
    SCOPED_TRACE(std::to_string(global_positions) + " global positions a LAB");
    install_global_positions(global_positions);
    // Two inputs on LAB 2's pins read in LAB 3, two buried cells of LAB 2
    // beside them read in LAB 3, and the two outputs of LAB 3 reading them:
    // four global cells in LAB 2's two positions.
    std::vector<std::int32_t> inputs, buried, outputs;
    for (int k = 0; k < 2; ++k) {
      inputs.push_back(rdf(("a" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
      buried.push_back(rdf(("b" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
      R(buried.back())->input_eqs[0] = eq({{inputs.back()}});
      outputs.push_back(rdf(("f" + std::to_string(k)).c_str(), RDFMC | RDFCOM | RDFPIN | RDFOUT));
      R(outputs.back())->input_eqs[0] = eq({{inputs.back(), buried.back()}});
    }
    build();
    for (int n : {2, 3}) LABInfo[n].real_lab = n;
    for (int k = 0; k < 2; ++k) {
      Fit_Place_Cell(cell(inputs[static_cast<std::size_t>(k)]), 2);
      Fit_Place_Cell(cell(buried[static_cast<std::size_t>(k)]), 2);
      Fit_Place_Cell(cell(outputs[static_cast<std::size_t>(k)]), 3);
    }
    fit_barrow_a_all_cells_are_placed = 1;
    fit_barrow_a_mark_globals();
    for (std::int32_t c : inputs) ASSERT_TRUE(cell(c)->is_global);
    for (std::int32_t c : buried) ASSERT_TRUE(cell(c)->is_global);
    for (const int part : {4, 3, 2, 1}) {
      SCOPED_TRACE("the part's global figure " + std::to_string(part));
      fit_ddf.hdr.GlobalNum = static_cast<std::int16_t>(part);
      // Shared: two inputs and two macrocells, each within the figure
      // from 2 on; else four global cells against it.
      const int over = shares ? 2 * std::max(2 - part, 0) : std::max(4 - part, 0);
      EXPECT_EQ(fit_barrow_a_globals_over(), over);
      if (shares) EXPECT_EQ(fit_barrow_a_check_placement() == FIT_GOOD, over == 0);
    }
    fit_barrow_a_all_cells_are_placed = 0;
    next_chip();
  }
}

// The search the placer falls back on takes cells that fill one LAB past
// its macrocells and spreads them until the placement test passes; cells
// beyond the part's places leave it failing.
TEST_F(FitBarrow, TheFallBackSearchSpreadsAnOverfullLab) {
  for (int buried : {7, 9}) {
    SCOPED_TRACE(std::to_string(buried) + " buried cells on 8 places");
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = 2;
    const std::int32_t d = rdf("d", RDFPIN | RDFINP);
    std::vector<std::int32_t> cells;
    for (int k = 0; k < buried; ++k) {
      cells.push_back(rdf(("c" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
      R(cells.back())->input_eqs[0] = eq({{d}});
    }
    build();
    Fit_Place_Cell(cell(d), 1);
    for (std::int32_t c : cells) Fit_Place_Cell(cell(c), 2);
    ASSERT_EQ(fit_barrow_a_check_lab(&LABInfo[2]), FIT_BAD);
    const bool fits = buried <= fit_hdr().TotalMC;
    EXPECT_EQ(fit_barrow_a_anneal(), fits ? FIT_GOOD : FIT_BAD);
    if (fits) {
      EXPECT_EQ(fit_barrow_a_check_placement(), FIT_GOOD);
      EXPECT_EQ(LABInfo[2].mcells + LABInfo[3].mcells, buried);
    }
    next_chip();
  }
}

// Where no clock assignment's annealed placement passes, the one that came
// within two of passing is annealed once more (at length); one further
// off is refused after the first search.  Either way every clock gives
// its LABs back.  The register, five output cells and the inputs beyond
// the one dedicated input the clock leaves free want more than the part's
// eight places: one more with four inputs, five more with eight.
TEST_F(FitBarrow, TheNearestAssignmentIsAnnealedAgainAtLength) {
  struct Row {
    int inputs;
    std::size_t anneals;  // two assignments, 0 1 and 1 1, and the long one
  };
  for (const Row& row : {Row{4, 3}, Row{8, 2}}) {
    SCOPED_TRACE(std::to_string(row.inputs) + " inputs");
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = 2;
    clock_ = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    std::vector<std::int32_t> inputs;
    for (int k = 0; k < row.inputs; ++k) inputs.push_back(rdf(("d" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    reg_ = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
    R(reg_)->input_eqs[0] = eq({{inputs[0]}});
    R(reg_)->input_eqs[2] = eq({{clock_}});
    for (int k = 0; k < 5; ++k) {
      const std::int32_t c = rdf(("c" + std::to_string(k)).c_str(), RDFMC | RDFCOM | RDFPIN | RDFOUT);
      std::vector<std::vector<std::int32_t>> terms;
      for (int i = k; i < row.inputs; i += 5) terms.push_back({inputs[static_cast<std::size_t>(i)]});
      R(c)->input_eqs[0] = eq(terms);
    }
    build();
    fit_find_sclock_required_by_lab();
    EXPECT_EQ(annealings_of_fit(), row.anneals);
    EXPECT_EQ(fit_clocks[1].labs_assigned, 0);
    next_chip();
  }
}

// The annealing does not count interconnect inputs: where its placement
// passes the placement test and the fit's check refuses a LAB's inputs,
// the model search (which counts them) came within two of passing, and the
// nearest assignment is searched again at length, as where the annealing
// came near.  Two cells reading two inputs on I/O pins each, a LAB taking
// one interconnect input: every placement is two over.
TEST_F(FitBarrow, AnInterconnectRefusalAfterTheAnnealingIsSearchedAgainAtLength) {
  device_.part_mask = 0x8100;
  device_.install();
  fit_ddf.hdr.LABGlobalNum = 2;
  fit_ddf.hdr.MaxLABIn = 1;
  clock_ = rdf("clk", RDFPIN | RDFINP | RDFCLK);
  std::vector<std::int32_t> in;
  for (int k = 0; k < 4; ++k) in.push_back(rdf(("d" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
  reg_ = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
  R(reg_)->input_eqs[0] = eq({{in[0]}});
  R(reg_)->input_eqs[2] = eq({{clock_}});
  const std::int32_t c0 = rdf("c0", RDFMC | RDFCOM | RDFPIN | RDFOUT), c1 = rdf("c1", RDFMC | RDFCOM | RDFPIN | RDFOUT);
  R(c0)->input_eqs[0] = eq({{in[1]}, {in[2]}});
  R(c1)->input_eqs[0] = eq({{in[3]}, {in[1]}});
  build();
  fit_find_sclock_required_by_lab();
  EXPECT_EQ(annealings_of_fit(), 3u);  // two assignments, 0 1 and 1 1, and the long one
  EXPECT_EQ(fit_clocks[1].labs_assigned, 0);
}

// On the 48-macrocell part the search runs again with each buried cell read
// in other LABs on a pin of its own only where a placement of the first
// passed the LABs' counts and a later check refused it: without the sharing
// no count is looser.  It searches at the first effort only.  Every
// position global and serving a pin and a macrocell apart; the designs of
// the two tests above: eight inputs want more places than the part has in
// every placement (two assignments annealed, once), and two cells reading
// two inputs each pass the counts and fail on a LAB's one interconnect
// input (two assignments and the long search, then the two assignments
// again).
TEST_F(FitBarrow, TheSearchWithoutSharingFollowsOnlyAPlacementRefusedAfterTheCounts) {
  struct Row {
    const char* name;
    int inputs, lab_inputs;
    std::size_t anneals;
  };
  for (const Row& row : {Row{"over the places", 8, 12, 2}, Row{"over the interconnect", 4, 1, 5}}) {
    SCOPED_TRACE(row.name);
    device_.part_mask = 0x8100;
    device_.install();
    fit_ddf.hdr.LABGlobalNum = 4;
    fit_ddf.hdr.MaxLABIn = static_cast<std::int16_t>(row.lab_inputs);
    for (int lab = 2; lab <= 3; ++lab)
      for (int c = 0; c < 4; ++c)
        device_.vp[static_cast<std::size_t>(device_.vpin_of_cell(lab, c))].mask |= FIT_VP_GLOBAL_CELL | RDFDUAL;
    clock_ = rdf("clk", RDFPIN | RDFINP | RDFCLK);
    std::vector<std::int32_t> in;
    for (int k = 0; k < row.inputs; ++k) in.push_back(rdf(("d" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    reg_ = rdf("r", RDFMC | RDFSYN | RDFPIN | RDFOUT);
    R(reg_)->input_eqs[0] = eq({{in[0]}});
    R(reg_)->input_eqs[2] = eq({{clock_}});
    if (row.inputs == 4) {
      const std::int32_t c0 = rdf("c0", RDFMC | RDFCOM | RDFPIN | RDFOUT), c1 = rdf("c1", RDFMC | RDFCOM | RDFPIN | RDFOUT);
      R(c0)->input_eqs[0] = eq({{in[1]}, {in[2]}});
      R(c1)->input_eqs[0] = eq({{in[3]}, {in[1]}});
    } else {
      for (int k = 0; k < 5; ++k) {
        const std::int32_t c = rdf(("c" + std::to_string(k)).c_str(), RDFMC | RDFCOM | RDFPIN | RDFOUT);
        std::vector<std::vector<std::int32_t>> terms;
        for (int i = k; i < row.inputs; i += 5) terms.push_back({in[static_cast<std::size_t>(i)]});
        R(c)->input_eqs[0] = eq(terms);
      }
    }
    build();
    fit_barrow_a_set_buried_sharing(true);  // as a fit starts (a refusal leaves it off)
    ASSERT_TRUE(fit_barrow_a_buried_cells_share_pins());
    fit_find_sclock_required_by_lab();
    EXPECT_EQ(annealings_of_fit(), row.anneals);
    EXPECT_EQ(fit_clocks[1].labs_assigned, 0);
    next_chip();
  }
}

// A secondary clock serving three LABs is driven from the clock pin of each;
// the two further pins get copies of its record, chained by pin_next, and
// information message 10/97 names the three pins.
TEST_F(FitBarrow, AClockOnThreeLabsNamesItsThreePins) {
  device_.labs = 3;
  device_.dedicated = 4;
  device_.part_mask = 0x8100;
  device_.install();
  std::vector<int> clock_pins;
  for (int k = 0; k < 3; ++k) {
    ddf_vp& p = device_.vp[static_cast<std::size_t>(device_.first_dedicated() + k)];
    p.mask = 0xD;
    p.clock_lab = static_cast<std::int16_t>(2 + k);
    clock_pins.push_back(device_.first_dedicated() + k);
  }
  chip(0);
  fit_cell* k = cell(clock_);
  Fit_Assign_Pin(k, clock_pins[0]);
  for (int n = 2; n <= 4; ++n) LABInfo[n].sclock = 1;
  fit_clocks[1].labs_assigned = 3;
  fit_make_report_clock_pins(1);
  std::vector<int> chain;
  for (std::int32_t r = clock_; r != 0; r = R(r)->pin_next) chain.push_back(r == clock_ ? k->pin : R(r)->pin);
  std::sort(chain.begin(), chain.end());
  EXPECT_EQ(chain, clock_pins);
  for (int v : clock_pins) EXPECT_EQ(io_used[v], k);
  fit_make_report_clock_pins(0);
  const std::vector<std::string> info = texts(FIT_M_CLOCK_PINS_3);
  ASSERT_EQ(info.size(), 1u);
  for (int v : clock_pins) EXPECT_NE(info[0].find(std::to_string(100 + v)), std::string::npos) << info[0];
}

}  // namespace
