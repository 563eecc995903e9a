// Router cells on a small 2 x 2 part: which elements may carry a cell, fixed
// positions, expander chains, routing order, placement with undo, routing
// assignments and the failure entries written into the fitter's cells.

#include <array>
#include <vector>

#include "mux/tests/mux_testenv.h"

namespace {

using mux_test::Device;
using mux_test::Env;
using mux_test::Maf;
using mux_test::TestCell;

// 2 rows x 2 columns; three macrocells a LAB chained 0 -> 1 -> 2, two LAB
// inputs a LAB, two row lines and two row I/O a row, one column I/O a column.
struct Grid {
  Maf maf;
  Device dev;
  int mcell_vpin[4][3] = {};
  int hio_vpin[2][2] = {};
  int vio_vpin[2] = {};
  Grid() {
    maf.rows = 2;
    maf.columns = 2;
    maf.sections = {1, 2};
    const int mc = maf.type("LCELL", 1, 3, 0, 3, 0, 2, 0, 0);
    const int pia = maf.type("PIA", 4, 3, 0, 3, 0, 1, 0, 1);
    const int gh = maf.type("GH", 8, 1, 0, 1, 0, 1, 0, 1);
    const int hio = maf.type("HIO", 6, 1, 0, 1, 0, 1, 2 | 4, 1);
    const int vio = maf.type("VIO", 7, 2, 0, 1, 0, 0, 2 | 4, 1);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) maf.elem(mc, r, c, i);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2; ++i) maf.elem(pia, r, c, i);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) maf.elem(gh, r, -1, i);
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) maf.elem(hio, r, -1, i);
    for (int c = 0; c < 2; ++c) maf.elem(vio, -1, c, 0);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) mcell_vpin[r * 2 + c][i] = dev.mcell(r, c, i);
    for (auto& lab : mcell_vpin)
      for (int i = 0; i < 3; ++i) {
        if (i > 0) dev.vp[static_cast<std::size_t>(lab[i])].lender_vpin = static_cast<std::int16_t>(lab[i - 1]);
        if (i < 2) dev.vp[static_cast<std::size_t>(lab[i])].borrower_vpin = static_cast<std::int16_t>(lab[i + 1]);
      }
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) hio_vpin[r][i] = dev.io(r, -1, i);
    for (int c = 0; c < 2; ++c) vio_vpin[c] = dev.io(-1, c, 0);
  }
};

// A fitter cell with its placement record and a failure list of n entries.
struct Fitter {
  fit_cell cell{};
  fit_bme_cell bme{};
  std::vector<std::int32_t> bad;
  std::array<std::int32_t, 3> legal{};
  explicit Fitter(std::uint32_t rdfbits = MUX_RDFINP, int entries = 4) : bad(static_cast<std::size_t>(entries), 0) {
    cell.name = "c";
    cell.rdfbits = rdfbits;
    cell.bme = &bme;
    cell.bad_mux_lab_list = bad.data();
    cell.bad_mux_lab_list_size = entries;
  }
  mux_bad_mux_entry entry(int i) const { return mux_unpack_bad_mux_entry(bad[static_cast<std::size_t>(i)]); }
};

MUX_ROUTING_ELEMENT_CLASS* element(int code, int row, int column, int index) {
  return mux_device_info.get_element(code, row, column, index);
}
MUX_ROUTING_ELEMENT_CLASS* mcell(int lab, int index) {
  return mux_device_info.get_mcell_element_type()->get_element_in_group(lab, index);
}

int order(const void* a, const void* b) {
  return MUX_CELL_CLASS::routing_order_compare(static_cast<const MUX_CELL_CLASS**>(const_cast<void*>(a)),
                                               static_cast<const MUX_CELL_CLASS**>(const_cast<void*>(b)));
}

class MuxCell : public Env {
 protected:
  Grid g;
  void SetUp() override {
    Env::SetUp();
    ASSERT_EQ(load(g.maf, g.dev.install(0, 2)), "");
  }
  // The failed check and unit, without the cell it names.
  template <class F>
  std::string check_only(F f) {
    const std::string text = stops(f);
    return text.substr(0, text.find(" for cell "));
  }
  void TearDown() override {
    mux_in_lab_placement = 0;
    mux_undo_active = 0;
    Env::TearDown();
  }
};

TEST_F(MuxCell, ElementTestsFollowPinCapabilityAndReservations) {
  MUX_ROUTING_ELEMENT_CLASS* io0 = element(DB_MT_HIO, 0, -1, 0);
  MUX_ROUTING_ELEMENT_CLASS* io1 = element(DB_MT_HIO, 0, -1, 1);
  TestCell other;
  struct Case {
    const char* what;
    std::uint32_t rdfbits;
    int pin;        // 0, or the vpin of io0 (1) / io1 (2)
    int reserve;    // io0 reserved for: 0 nobody, 1 the cell, 2 another cell
    int extra;      // the kind's own answer
    int answer;
  } cases[] = {
      {"input on an input pin", MUX_RDFINP, 0, 0, 1, 1},
      {"macrocell property the pin lacks", MUX_RDFMC, 0, 0, 1, 0},
      {"bit outside the property mask ignored", MUX_RDFINP | 0x100, 0, 0, 1, 1},
      {"reserved for another cell", MUX_RDFINP, 0, 2, 1, 0},
      {"assigned pin, element reserved for it", MUX_RDFINP, 1, 1, 1, 1},
      {"assigned pin, element reserved for nobody", MUX_RDFINP, 1, 0, 1, 0},
      {"assigned to another pin", MUX_RDFINP, 2, 1, 1, 0},
      {"the kind refuses", MUX_RDFINP, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Fitter f(c.rdfbits);
    TestCell cell(&f.cell);
    cell.extra = c.extra;
    f.cell.pin = c.pin == 0 ? 0 : c.pin == 1 ? io0->vpin : io1->vpin;
    io0->required_cell = c.reserve == 0 ? nullptr : c.reserve == 1 ? static_cast<MUX_CELL_CLASS*>(&cell) : &other;
    EXPECT_EQ(cell.routing_element_precheck(io0), c.answer) << c.what;
    io0->required_cell = nullptr;
  }
  Fitter f;
  TestCell cell(&f.cell);
  EXPECT_EQ(cell.routing_element_precheck(nullptr), 0);
  EXPECT_EQ(cell.routing_element_precheck(element(DB_MT_GH, 0, -1, 0)), 0) << "an element without a pin";
}

TEST_F(MuxCell, PinRowAndColumnAssignments) {
  MUX_ROUTING_ELEMENT_CLASS* row0 = element(DB_MT_HIO, 0, -1, 0);
  MUX_ROUTING_ELEMENT_CLASS* row1 = element(DB_MT_HIO, 1, -1, 1);
  MUX_ROUTING_ELEMENT_CLASS* col0 = element(DB_MT_VIO, -1, 0, 0);
  MUX_ROUTING_ELEMENT_CLASS* col1 = element(DB_MT_VIO, -1, 1, 0);
  struct Case {
    int user_row, user_col;
    std::array<int, 4> answers;  // row0, row1, col0, col1
  } cases[] = {
      {0, 0, {1, 1, 1, 1}},   {2, 0, {0, 1, 0, 0}},  {-1, 0, {1, 1, 0, 0}},
      {0, 1, {0, 0, 1, 0}},   {0, -1, {0, 0, 1, 1}}, {2, 2, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Fitter f;
    f.bme.user_row = c.user_row;
    f.bme.user_col = c.user_col;
    TestCell cell(&f.cell);
    const std::array<int, 4> got = {
        cell.extra_routing_element_precheck_for_pins(row0), cell.extra_routing_element_precheck_for_pins(row1),
        cell.extra_routing_element_precheck_for_pins(col0), cell.extra_routing_element_precheck_for_pins(col1)};
    EXPECT_EQ(got, c.answers) << "row " << c.user_row << " column " << c.user_col;
  }
  Fitter none;
  none.cell.bme = nullptr;
  TestCell free_cell(&none.cell);
  EXPECT_EQ(free_cell.extra_routing_element_precheck_for_pins(col1), 1) << "no placement record: no assignment";
}

TEST_F(MuxCell, ChainFitsOnlyWhereEveryBorrowerHasAPosition) {
  Fitter fa(MUX_RDFMC), fb(MUX_RDFMC), fc(MUX_RDFMC);
  TestCell a(&fa.cell, 0, 0, MUX_CELL_MCELL), b(&fb.cell, 0, 1, MUX_CELL_MCELL), c(&fc.cell, 0, 2, MUX_CELL_MCELL);
  a.borrower = &b;
  b.lender = &a;
  b.borrower = &c;
  c.lender = &b;
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 0)), 1);
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 1)), 0);
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 2)), 0) << "no position after the last";
  EXPECT_EQ(b.chain_precheck_okay(mcell(3, 1)), 1);
  c.extra = 0;
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 0)), 0) << "a borrower's own test refuses";
  EXPECT_EQ(check_only([&] { a.chain_precheck_okay(element(DB_MT_PIA, 0, 0, 0)); }), "element->is_mcell() @ muxcell");
}

TEST_F(MuxCell, LegalMacrocellPositionsFixTheCell) {
  Fitter f(MUX_RDFMC);
  f.legal = {0, 0, 1};  // column 0: nowhere; column 1: position 0
  f.bme.legal_mcells = f.legal.data();
  TestCell in_col0(&f.cell, 0, 0, MUX_CELL_MCELL), in_col1(&f.cell, 3, 1, MUX_CELL_MCELL);
  EXPECT_EQ(in_col0.in_fixed_position(), 1);
  EXPECT_EQ(in_col0.get_fixed_position(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(in_col0.legal_mcells_okay(mcell(0, i)), 0) << i;
  EXPECT_EQ(in_col1.get_fixed_position(), mcell(3, 0));
  EXPECT_EQ(in_col1.legal_mcells_okay(mcell(3, 0)), 1);
  EXPECT_EQ(in_col1.legal_mcells_okay(mcell(3, 1)), 0);
  EXPECT_EQ(in_col0.get_fixed_position_in_column(1), mcell(0 * 2 + 1, 0));
  EXPECT_EQ(in_col0.get_fixed_position_in_column(0), nullptr);

  f.bme.mux_ignore_legal_mcells = 1;  // only LAB placement keeps the rule
  EXPECT_EQ(in_col0.in_fixed_position(), 0);
  EXPECT_EQ(in_col0.legal_mcells_okay(mcell(0, 2)), 1);
  mux_in_lab_placement = 1;
  EXPECT_EQ(in_col0.in_fixed_position(), 1);
  EXPECT_EQ(in_col0.legal_mcells_okay(mcell(0, 2)), 0);
}

TEST_F(MuxCell, GroupsWalkHeadTwinAndBorrowersUnlessFixed) {
  Fitter fa(MUX_RDFMC), fb(MUX_RDFMC), fp(MUX_RDFOUT);
  TestCell a(&fa.cell, 0, 1, MUX_CELL_MCELL), b(&fb.cell, 0, 2, MUX_CELL_MCELL), p(&fp.cell, -1, 3, MUX_CELL_OUTPUT);
  a.borrower = &b;
  b.lender = &a;
  b.head = &a;
  b.mcell_output_dual = &p;
  p.mcell_output_dual = &b;
  p.head = &a;
  std::vector<int> ids;
  p.process_cells_in_group([&](MUX_CELL_CLASS* c) { ids.push_back(c->id); });
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.find_condition_in_any_cell_in_group([](MUX_CELL_CLASS* c) { return c->id == 3 ? 1 : 0; }), 1);

  fa.cell.pin = g.mcell_vpin[0][0];  // a fixed head forms a group alone
  ids.clear();
  b.process_cells_in_group([&](MUX_CELL_CLASS* c) { ids.push_back(c->id); });
  EXPECT_EQ(ids, (std::vector<int>{1}));
  EXPECT_EQ(b.find_condition_in_any_cell_in_group([](MUX_CELL_CLASS* c) { return c->id == 3 ? 1 : 0; }), 0);

  // Routing marks: twice begun or ended is a failed check.
  a.process_cells_in_group(MUX_CELL_CLASS::mark_cell_begin_routing);
  EXPECT_EQ(a.being_routed, 1);
  EXPECT_EQ(check_only([&] { MUX_CELL_CLASS::mark_cell_begin_routing(&a); }), "!cell->being_routed @ muxcell");
  a.end_routing(nullptr);
  EXPECT_EQ(a.being_routed, 0);
  EXPECT_EQ(check_only([&] { MUX_CELL_CLASS::mark_cell_end_routing(&a); }), "cell->being_routed @ muxcell");
}

TEST_F(MuxCell, RoutingOrderAndGroupWeights) {
  Fitter f[4];
  TestCell c0(&f[0].cell), c1(&f[1].cell), c2(&f[2].cell), c3(&f[3].cell);
  c0.weight_class = 2, c0.weight = 9;
  c1.weight_class = 15, c1.weight = 1;
  c2.weight_class = 2, c2.weight = 20;
  c3.weight_class = 2, c3.weight = 9;
  std::vector<MUX_CELL_CLASS*> list = {&c0, &c1, &c2, &c3};
  mux_qsort(list.data(), static_cast<int>(list.size()), sizeof(MUX_CELL_CLASS*), order);
  EXPECT_EQ(list[0], &c1);
  EXPECT_EQ(list[1], &c2);
  const MUX_CELL_CLASS* x = &c0;
  const MUX_CELL_CLASS* y = &c3;
  EXPECT_EQ(MUX_CELL_CLASS::routing_order_compare(&x, &y), 0);

  // The head takes the group's largest class and weight; the others keep theirs.
  c0.borrower = &c2;
  c2.head = &c0;
  c2.weight_class = 4;
  c0.distribute_weights_in_group();
  c2.distribute_weights_in_group();
  EXPECT_EQ(c0.weight_class, 4);
  EXPECT_EQ(c0.weight, 20);
  EXPECT_EQ(c2.weight_class, 4);
  c0.raise_weight_class(3);
  EXPECT_EQ(c0.weight_class, 4);
}

TEST_F(MuxCell, PlacementIsRecordedAndUndone) {
  Fitter f;
  TestCell cell(&f.cell, 2, 7, MUX_CELL_MCELL);
  EXPECT_EQ(cell.row, 1);
  EXPECT_EQ(cell.column, 0);
  MUX_ROUTING_ELEMENT_CLASS* e = mcell(2, 0);
  mux_undo_active = 1;
  const int depth = mux_undo_stack->get_depth();
  cell.place(e);
  cell.place(e);  // the same element again: nothing changes
  EXPECT_EQ(mux_undo_stack->get_depth(), depth + 1);
  EXPECT_EQ(check_only([&] { cell.place(mcell(2, 1)); }), "this->routing_element == element @ muxcell");
  cell.unplace();
  EXPECT_EQ(cell.routing_element, nullptr);
  mux_undo_active = 0;
  MUX_UNDO_CLASS unplace = mux_undo_stack->pop();
  unplace.undo();
  EXPECT_EQ(cell.routing_element, e);
  unplace.redo();
  EXPECT_EQ(cell.routing_element, nullptr);
  MUX_UNDO_CLASS place = mux_undo_stack->pop();
  place.redo();
  EXPECT_EQ(cell.routing_element, e);
  place.undo();
  EXPECT_EQ(cell.routing_element, nullptr);
  EXPECT_EQ(check_only([&] { cell.unplace(); }), "this->routing_element != NULL @ muxcell");

  cell.reset_lab(3);
  EXPECT_EQ(cell.row, 1);
  EXPECT_EQ(cell.column, 1);
  TestCell pin(&f.cell);
  EXPECT_EQ(check_only([&] { pin.reset_lab(0); }), "this->lab != MUX_NULL_LAB @ muxcell");
  EXPECT_EQ(check_only([&] { TestCell out(&f.cell, 4); }), "lab < mux_number_of_labs @ muxcell");
  f.bme.cell_number = 12;
  EXPECT_EQ(stops([&] { TestCell out(&f.cell, -2, 9); }), "lab >= 0 @ muxcell for cell c (number 12, id 9)");
}

TEST_F(MuxCell, RamBitWithoutLabTakesItsRow) {
  Fitter f(MUX_RDFURAM);
  f.bme.row = 2;
  TestCell ram(&f.cell, MUX_NULL_LAB, 0, MUX_CELL_RAM_BIT);
  EXPECT_EQ(ram.row, 1);
  EXPECT_EQ(ram.column, -1);
  f.bme.row = 3;
  EXPECT_EQ(check_only([&] { TestCell bad(&f.cell, MUX_NULL_LAB, 0, MUX_CELL_RAM_BIT); }), "row < mux_number_of_rows @ muxcell");
}

TEST_F(MuxCell, PinTwinsPairBothWays) {
  Fitter fm(MUX_RDFMC), fo(MUX_RDFOUT), fs(MUX_RDFMC | MUX_RDFOUT);
  TestCell m(&fm.cell, 0, 0, MUX_CELL_MCELL), out(&fo.cell, -1, 1, MUX_CELL_OUTPUT);
  fm.cell.router_cell = &m;
  fo.cell.router_cell = &out;
  fm.cell.dual = &fo.cell;
  fo.cell.dual = &fm.cell;
  out.set_mcell_output_dual_for_outputs();
  EXPECT_EQ(out.mcell_output_dual, &m);
  EXPECT_EQ(m.mcell_output_dual, &out);
  EXPECT_EQ(out.twin_shares_fitter_cell(), 0);
  EXPECT_EQ(check_only([&] { out.set_mcell_output_dual_for_outputs(); }), "this->mcell_output_dual == NULL @ muxcell");

  // One fitter cell, two router cells: the pin's parent is the macrocell.
  TestCell sm(&fs.cell, 0, 2, MUX_CELL_MCELL), sp(&fs.cell, -1, 3, MUX_CELL_OUTPUT);
  sp.parent_cell = &sm;
  sp.set_mcell_output_dual_for_outputs();
  EXPECT_EQ(sm.mcell_output_dual, &sp);
  EXPECT_EQ(sp.twin_shares_fitter_cell(), 1);
  EXPECT_EQ(sp.non_feedback_fitter_cell_duplicate(), 1) << "the pin of an output";
  EXPECT_EQ(sm.non_feedback_fitter_cell_duplicate(), 0);
  fs.cell.rdfbits |= MUX_RDFIO;
  EXPECT_EQ(sp.non_feedback_fitter_cell_duplicate(), 0);
  EXPECT_EQ(sm.non_feedback_fitter_cell_duplicate(), 1) << "the macrocell of a bidirectional pin";

  // A pin fed by two inputs has no single macrocell.
  Fitter fi(MUX_RDFOUT);
  fit_cell* inputs[] = {&fm.cell, &fo.cell, nullptr};
  fi.cell.ilist = inputs;
  TestCell lone(&fi.cell, -1, 4, MUX_CELL_OUTPUT);
  EXPECT_EQ(check_only([&] { lone.set_mcell_output_dual_for_outputs(); }), "this->fitter_cell->ilist[1] == NULL @ muxcell");
}

TEST_F(MuxCell, RoutingAssignmentsReserveElements) {
  Fitter f, f2;
  TestCell cell(&f.cell, MUX_NULL_LAB, 5), other(&f2.cell, MUX_NULL_LAB, 6);
  ge_routing_struct assigns[] = {{DB_MT_GH, 0, 1, -1, 0}, {DB_MT_GH, 7, 1, -1, 0}};
  f.cell.mux_routing_info = assigns;
  f.cell.mux_routing_info_count = 2;
  mux_routing_assignment_total = 0;
  mux_test::seen().clear();
  cell.process_routing_assignments();
  EXPECT_EQ(element(DB_MT_GH, 1, -1, 0)->required_cell, &cell);
  EXPECT_EQ(mux_routing_assignment_total, 1);
  EXPECT_NE(mux_test::texts(MUX_D_DEBUG).find("Routing assignment T8 R1 C-1 I7 is invalid."), std::string::npos)
      << mux_test::texts(MUX_D_DEBUG);
  f2.cell.mux_routing_info = assigns;
  f2.cell.mux_routing_info_count = 1;
  EXPECT_NE(stops([&] { other.process_routing_assignments(); }), "");
  EXPECT_EQ(mux_test::count_of(MUX_I_RESERVED), 1);
  mux_routing_assignment_total = 0;
}

TEST_F(MuxCell, FailureEntriesRaiseTheirCauseAndValidate) {
  Fitter f(MUX_RDFMC, 3);
  TestCell cell(&f.cell, 0, 0, MUX_CELL_MCELL);
  mux_lab_info[3].fitter_lab = 7;
  const MUX_PIA_CELL_DESTINATION_CLASS lab_input(&cell, 1, 3);
  const MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS single(&cell, 2, MUX_DEST_PCLK, DB_MUAT_CLK);
  MUX_ROUTING_ELEMENT_CLASS* pia = element(DB_MT_PIA, 0, 0, 0);
  MUX_ROUTING_ELEMENT_CLASS* gh = element(DB_MT_GH, 0, -1, 0);

  cell.set_blocked_dest(&lab_input);
  EXPECT_EQ(f.entry(1).type, 1);
  EXPECT_EQ(f.entry(1).value, 7);
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_POSITIONAL);
  cell.set_blocked_cause(&lab_input, pia);
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_LAB_PATH);
  cell.set_blocked_cause(&lab_input, gh);  // never lowered
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_LAB_PATH);
  EXPECT_EQ(f.bad[1], (7 << 16) | (1 << 8) | 5) << "value 31-16, type 15-8, cause 7-0";
  cell.set_blocked_dest(&lab_input);  // a later block keeps the cause
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_LAB_PATH);
  cell.clear_blocked_dest(&lab_input);
  EXPECT_EQ(f.bad[1], 0);
  cell.set_blocked_cause_by_type(&single, FITE_MUX_ROW_LINES);
  EXPECT_EQ(f.entry(2).cause, FITE_MUX_ROW_LINES);
  EXPECT_EQ(f.entry(2).type, 0);
  EXPECT_NE(stops([&] { MUX_CELL_CLASS::has_bad_mux_lab_list_value(&cell); }), "") << "an untyped cause";

  cell.set_positional_blocking_info();
  EXPECT_EQ(f.entry(0).type, 4);
  EXPECT_EQ(f.entry(0).cause, FITE_MUX_POSITIONAL);
  EXPECT_EQ(f.bad[2], 0);
  cell.mark_cell_group(0);
  EXPECT_EQ(f.cell.bad_user_mux, 1);
  EXPECT_EQ(f.entry(0).cause, FITE_MUX_POSITIONAL) << "a typed entry stays";
  EXPECT_EQ(check_only([&] { cell.validate_routing(); }), "");
  cell.mark_cell_group(1);
  EXPECT_EQ(f.cell.bad_user_mux, 0);
  EXPECT_EQ(f.bad, (std::vector<std::int32_t>{0, 0, 0}));
  cell.mark_cell_group(0);  // failed without any entry: 4/0/2
  EXPECT_EQ(f.entry(0).type, 4);
  EXPECT_EQ(f.entry(0).value, 0);
  EXPECT_EQ(f.entry(0).cause, FITE_MUX_OTHER);

  f.cell.bad_user_mux = 0;
  EXPECT_EQ(check_only([&] { cell.validate_routing(); }), "!( bad_lab && !this->fitter_cell->bad_user_mux) @ muxcell");
  f.bad[0] = 4 << 8;  // typed without a cause
  EXPECT_EQ(check_only([&] { MUX_CELL_CLASS::has_bad_mux_lab_list_value(&cell); }),
            "cell->fitter_cell->bad_mux_lab_list[i].cause != FITE_MUX_NONE @ muxcell");
  const MUX_PIA_CELL_DESTINATION_CLASS beyond(&cell, 3, 0);
  EXPECT_EQ(check_only([&] { cell.set_blocked_dest(&beyond); }), "index < fitter_cell->bad_mux_lab_list_size @ muxcell");
}

TEST_F(MuxCell, BaseLabOperationsAreNeverCalled) {
  Fitter f;
  TestCell cell(&f.cell);
  mux_test::seen().clear();
  EXPECT_NE(stops([&] { cell.can_be_moved_to_lab(0); }), "");
  EXPECT_NE(mux_test::texts(MUX_I_STATE).find("The default MUX_CELL_CLASS::can_be_moved_to_lab() should never be called."),
            std::string::npos);
  EXPECT_NE(stops([&] { cell.add_to_lab(0); }), "");
  EXPECT_NE(mux_test::texts(MUX_I_STATE).find("The default MUX_CELL_CLASS::add_to_lab() should never be called."),
            std::string::npos);
}

}  // namespace
