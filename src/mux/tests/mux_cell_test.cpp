// Router cells on a small 2 x 2 part: which elements may carry a cell, fixed
// positions, expander chains, routing order, placement with undo, routing
// assignments and the failure entries written into the fitter's cells.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "cmpw/cmp_services.h"
#include "genlib/ge_cfg.h"
#include "mux/mux_route.h"
#include "mux/tests/mux_testenv.h"

namespace {

using mux_test::Design;
using mux_test::Device;
using mux_test::Env;
using mux_test::Fitter;
using mux_test::Maf;
using mux_test::TestCell;
using mux_test::assign_pin;
using mux_test::route;

// 2 rows x 2 columns; three macrocells a LAB chained 0 -> 1 -> 2, two LAB
// inputs a LAB, two row lines and two row I/O a row, one column I/O a column.
struct Grid {
  // LABs are numbered row * 2 + column throughout the tests, so LAB 2 is row 1, column 0, and LAB
  // 3 is row 1, column 1. The fixture loads this description in SetUp, after the constructor has
  // filled it.
  Maf maf;
  Device dev;
  // Indexed by LAB and then by position, unlike the row I/O table below, which goes by row and
  // index. Tests pin a cell by copying one of these numbers into the fitter cell.
  int mcell_vpin[4][3] = {};
  int hio_vpin[2][2] = {};
  int vio_vpin[2] = {};
  Grid() {
    maf.rows = 2;
    maf.columns = 2;
    maf.sections = {1, 2};
    // The values returned by type() stand for the types in the elem() calls that follow.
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
    // Column I/O gets no connection below, so a signal cannot be routed through it on this grid;
    // it serves the pin and assignment tests.
    for (int c = 0; c < 2; ++c) maf.elem(vio, -1, c, 0);
    // Macrocell i drives row line i mod 2 of its row and that row's I/O;
    // row line k feeds LAB input k of every LAB of the row; row I/O k
    // drives row line k.
    auto mc_at = [](int r, int c, int i) { return (r * 2 + c) * 3 + i; };
    // For example LAB input 1 of row 1, column 0 is 12 + (1 * 2 + 0) * 2 + 1 = 17.
    auto pia_at = [](int r, int c, int i) { return 12 + (r * 2 + c) * 2 + i; };
    auto gh_at = [](int r, int i) { return 20 + r * 2 + i; };
    auto hio_at = [](int r, int i) { return 24 + r * 2 + i; };
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) {
          maf.connect(mc_at(r, c, i), gh_at(r, i % 2));
          maf.connect(mc_at(r, c, i), hio_at(r, i % 2));
        }
    for (int r = 0; r < 2; ++r)
      for (int k = 0; k < 2; ++k) {
        // A row line reaches both LABs of its own row and nothing in the other row. That is why a
        // signal from row 1 cannot get to a LAB in row 0 unless its cell moves.
        for (int c = 0; c < 2; ++c) maf.connect(gh_at(r, k), pia_at(r, c, k));
        maf.connect(hio_at(r, k), gh_at(r, k));
      }
    // Two configuration bits per connection, the slot + 1 as setting.
    int address = 0;
    // The address runs on across elements, so no two connections share bits. Macrocell 0 takes
    // bits 0-1 with setting 1 for its row line and bits 2-3 with setting 2 for its I/O; macrocell
    // 1 starts at 4. No element has more than two destinations, so the largest setting is 2 and
    // fits in two bits.
    for (std::size_t e = 0; e < maf.elems.size(); ++e)
      for (std::size_t slot = 0; slot < maf.elems[e].dests.size(); ++slot, address += 2)
        maf.select(static_cast<int>(e), static_cast<int>(slot), address, 2, static_cast<int>(slot) + 1);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3; ++i) mcell_vpin[r * 2 + c][i] = dev.mcell(r, c, i);
    // The vpin table must be complete before this loop, since a position's links name its
    // neighbours in the same LAB. Position 0 gets no lender and position 2 no borrower, which ends
    // a chain at both edges of the LAB.
    for (auto& lab : mcell_vpin)
      for (int i = 0; i < 3; ++i) {
        if (i > 0)
          dev.vp[static_cast<std::size_t>(lab[i])].lender_vpin = static_cast<std::int16_t>(lab[i - 1]);
        if (i < 2)
          dev.vp[static_cast<std::size_t>(lab[i])].borrower_vpin = static_cast<std::int16_t>(lab[i + 1]);
      }
    // These vpins are made after the macrocell ones. Row pins are created with column -1 and
    // column pins with row -1, matching how their elements are looked up.
    for (int r = 0; r < 2; ++r)
      for (int i = 0; i < 2; ++i) hio_vpin[r][i] = dev.io(r, -1, i);
    for (int c = 0; c < 2; ++c) vio_vpin[c] = dev.io(-1, c, 0);
  }
};

// Pass -1 for the coordinate an element lacks: row lines and row I/O have no column, column I/O
// has no row. LAB inputs take both.
MUX_ROUTING_ELEMENT_CLASS* element(int code, int row, int column, int index) {
  return mux_device_info.get_element(code, row, column, index);
}
// Macrocells are addressed by LAB rather than by row and column, so mcell(3, 1) is position 1 in
// row 1, column 1.
MUX_ROUTING_ELEMENT_CLASS* mcell(int lab, int index) {
  return mux_device_info.get_mcell_element_type()->get_element_in_group(lab, index);
}

// Adapts the typed comparison to the sort's void pointers. The array holds cell pointers, so what
// arrives is the address of a pointer; the const_cast is needed because static_cast cannot drop
// the const.
int order(const void* a, const void* b) {
  return MUX_CELL_CLASS::routing_order_compare(static_cast<const MUX_CELL_CLASS**>(const_cast<void*>(a)),
                                               static_cast<const MUX_CELL_CLASS**>(const_cast<void*>(b)));
}

// Fixture that loads a fresh grid before each test and clears the router's global switches after
// it. The cells are built by the tests themselves, mostly through Design or TestCell objects on
// the stack.
class MuxCell : public Env {
 protected:
  Grid g;
  void SetUp() override {
    Env::SetUp();
    // load() reports a problem as text, so an empty string means the device was accepted. ASSERT
    // ends SetUp at once, as the tests would otherwise look up elements of a device that is not
    // there.
    ASSERT_EQ(load(g.maf, g.dev.install(0, 2)), "");
  }
  // The failed check and unit, without the cell it names.
  template <class F>
  std::string check_only(F f) {
    // Cuts "lab >= 0 @ muxcell for cell c (number 12, id 9)" down to "lab >= 0 @ muxcell". If the
    // marker is absent, find() gives npos and substr() keeps the whole text, so a run without a
    // failed check still compares equal to "".
    const std::string text = stops(f);
    return text.substr(0, text.find(" for cell "));
  }
  // The periphery pointer may refer to a local of the test that just ended, and the two flags
  // would change how the next test's calls behave. They are cleared here so that a test left early
  // by an ASSERT leaves nothing behind.
  void TearDown() override {
    mux_fitter_bme_periphery = nullptr;
    mux_in_lab_placement = 0;
    mux_undo_active = 0;
    Env::TearDown();
  }
};

// Runs the element test over combinations of capability bits, pin assignment, reservation and the
// cell kind's own verdict. An element passes when none of the four objects; a pinned cell
// additionally needs the element to be reserved for it.
TEST_F(MuxCell, ElementTestsFollowPinCapabilityAndReservations) {
  MUX_ROUTING_ELEMENT_CLASS* io0 = element(DB_MT_HIO, 0, -1, 0);
  MUX_ROUTING_ELEMENT_CLASS* io1 = element(DB_MT_HIO, 0, -1, 1);
  TestCell other;
  struct Case {
    const char* what;
    std::uint32_t rdfbits;
    int pin;      // 0, or the vpin of io0 (1) / io1 (2)
    // Reservation and pin assignment are varied apart because a pin match alone is not enough:
    // with pin 1 the answer is 1 for reserve 1 but 0 for reserve 0.
    int reserve;  // io0 reserved for: 0 nobody, 1 the cell, 2 another cell
    int extra;    // the kind's own answer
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
    // TestCell returns this value from its own hook, so the last table row can refuse an element
    // that passes on all other counts.
    cell.extra = c.extra;
    f.cell.pin = c.pin == 0 ? 0 : c.pin == 1 ? io0->vpin : io1->vpin;
    io0->required_cell = c.reserve == 0   ? nullptr
                         : c.reserve == 1 ? static_cast<MUX_CELL_CLASS*>(&cell)
                                          : &other;
    EXPECT_EQ(cell.routing_element_precheck(io0), c.answer) << c.what;
    // The element belongs to the loaded device and outlives the loop body, while the cell it may
    // point to dies at the end of this iteration.
    io0->required_cell = nullptr;
  }
  Fitter f;
  TestCell cell(&f.cell);
  EXPECT_EQ(cell.routing_element_precheck(nullptr), 0);
  // Row lines carry no vpin, so there are no pin properties to match and the answer is 0, just as
  // for a null element.
  EXPECT_EQ(cell.routing_element_precheck(element(DB_MT_GH, 0, -1, 0)), 0) << "an element without a pin";
}

// Checks how row and column assignments of the user narrow the choice of pins, with all four
// candidates asked per case so that a wrong acceptance shows up as well as a wrong refusal.
TEST_F(MuxCell, PinRowAndColumnAssignments) {
  MUX_ROUTING_ELEMENT_CLASS* row0 = element(DB_MT_HIO, 0, -1, 0);
  MUX_ROUTING_ELEMENT_CLASS* row1 = element(DB_MT_HIO, 1, -1, 1);
  MUX_ROUTING_ELEMENT_CLASS* col0 = element(DB_MT_VIO, -1, 0, 0);
  MUX_ROUTING_ELEMENT_CLASS* col1 = element(DB_MT_VIO, -1, 1, 0);
  struct Case {
    // Counted from 1, with 0 for no assignment: user_row 2 admits the pin in router row 1 and no
    // other. A value of -1 asks for that kind of pin in whichever row or column. Setting both, as
    // in {2, 2}, leaves nothing, since a row pin has no column and a column pin no row.
    int user_row, user_col;
    std::array<int, 4> answers;  // row0, row1, col0, col1
  } cases[] = {
      {0, 0, {1, 1, 1, 1}}, {2, 0, {0, 1, 0, 0}},  {-1, 0, {1, 1, 0, 0}},
      {0, 1, {0, 0, 1, 0}}, {0, -1, {0, 0, 1, 1}}, {2, 2, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Fitter f;
    f.bme.user_row = c.user_row;
    f.bme.user_col = c.user_col;
    TestCell cell(&f.cell);
    const std::array<int, 4> got = {cell.extra_routing_element_precheck_for_pins(row0),
                                    cell.extra_routing_element_precheck_for_pins(row1),
                                    cell.extra_routing_element_precheck_for_pins(col0),
                                    cell.extra_routing_element_precheck_for_pins(col1)};
    EXPECT_EQ(got, c.answers) << "row " << c.user_row << " column " << c.user_col;
  }
  Fitter none;
  // Without a placement record there is nowhere to read an assignment from, and the check must
  // answer 1 without touching the pointer.
  none.cell.bme = nullptr;
  TestCell free_cell(&none.cell);
  EXPECT_EQ(free_cell.extra_routing_element_precheck_for_pins(col1), 1)
      << "no placement record: no assignment";
}

// Builds a chain of three cells in a LAB with exactly three positions, so the head fits at
// position 0 alone. The check follows the borrower links, testing each follower one position
// further on.
TEST_F(MuxCell, ChainFitsOnlyWhereEveryBorrowerHasAPosition) {
  Fitter fa(MUX_RDFMC), fb(MUX_RDFMC), fc(MUX_RDFMC);
  TestCell a(&fa.cell, 0, 0, MUX_CELL_MCELL), b(&fb.cell, 0, 1, MUX_CELL_MCELL),
      c(&fc.cell, 0, 2, MUX_CELL_MCELL);
  // Both directions have to be set by hand because these cells are made directly and not by a
  // Design, which would pair them from the fitter's data.
  a.borrower = &b;
  b.lender = &a;
  b.borrower = &c;
  c.lender = &b;
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 0)), 1);
  // With a at 1, b takes 2 and c would need position 3, which a LAB of three does not have.
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 1)), 0);
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 2)), 0) << "no position after the last";
  // Started from the middle of the chain, the check looks at b and its borrower c only: positions
  // 1 and 2 are enough, and a is not asked about.
  EXPECT_EQ(b.chain_precheck_okay(mcell(3, 1)), 1);
  // Position 0 passed for the same chain a moment ago; what changes the answer is the last cell's
  // refusal, so the walk must consult followers and not just count positions.
  c.extra = 0;
  EXPECT_EQ(a.chain_precheck_okay(mcell(0, 0)), 0) << "a borrower's own test refuses";
  EXPECT_EQ(check_only([&] { a.chain_precheck_okay(element(DB_MT_PIA, 0, 0, 0)); }),
            "element->is_mcell() @ muxcell");
}

// A legal-position list can pin a cell without any pin assignment. The test reads the list in both
// columns and then switches it off everywhere but in LAB placement.
TEST_F(MuxCell, LegalMacrocellPositionsFixTheCell) {
  Fitter f(MUX_RDFMC);
  // Both the index and the value count from 1: entry 1 belongs to router column 0 and entry 2 to
  // column 1, and a value of 1 means position 0. A value of 0 means no position in that column.
  f.legal = {0, 0, 1};  // column 0: nowhere; column 1: position 0
  f.bme.legal_mcells = f.legal.data();
  TestCell in_col0(&f.cell, 0, 0, MUX_CELL_MCELL), in_col1(&f.cell, 3, 1, MUX_CELL_MCELL);
  // A cell can be fixed and still have nowhere to go. Callers must therefore not take a null fixed
  // position for "free to move"; the two calls answer different questions.
  EXPECT_EQ(in_col0.in_fixed_position(), 1);
  EXPECT_EQ(in_col0.get_fixed_position(), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(in_col0.legal_mcells_okay(mcell(0, i)), 0) << i;
  EXPECT_EQ(in_col1.get_fixed_position(), mcell(3, 0));
  EXPECT_EQ(in_col1.legal_mcells_okay(mcell(3, 0)), 1);
  EXPECT_EQ(in_col1.legal_mcells_okay(mcell(3, 1)), 0);
  // The cell stays in its own row, row 0, and only the column changes, so column 1 means LAB 1 and
  // there the listed position 0.
  EXPECT_EQ(in_col0.get_fixed_position_in_column(1), mcell(0 * 2 + 1, 0));
  EXPECT_EQ(in_col0.get_fixed_position_in_column(0), nullptr);

  f.bme.mux_ignore_legal_mcells = 1;  // only LAB placement keeps the rule
  EXPECT_EQ(in_col0.in_fixed_position(), 0);
  EXPECT_EQ(in_col0.legal_mcells_okay(mcell(0, 2)), 1);
  // The ignore flag is still set here. The LAB placement switch overrides it, so the cell is fixed
  // again and position 2 is refused once more.
  mux_in_lab_placement = 1;
  EXPECT_EQ(in_col0.in_fixed_position(), 1);
  EXPECT_EQ(in_col0.legal_mcells_okay(mcell(0, 2)), 0);
}

// Covers how a group is walked: from whichever member the call starts, the walk goes to the head
// first, then to the borrowers and their pin twins. Group marks for routing rest on the same walk.
TEST_F(MuxCell, GroupsWalkHeadTwinAndBorrowersUnlessFixed) {
  Fitter fa(MUX_RDFMC), fb(MUX_RDFMC), fp(MUX_RDFOUT);
  TestCell a(&fa.cell, 0, 1, MUX_CELL_MCELL), b(&fb.cell, 0, 2, MUX_CELL_MCELL),
      p(&fp.cell, -1, 3, MUX_CELL_OUTPUT);
  a.borrower = &b;
  b.lender = &a;
  // The head link is what lets a walk started at b or p find a. The pin twin p needs it too,
  // although it is not in the borrower chain itself.
  b.head = &a;
  b.mcell_output_dual = &p;
  p.mcell_output_dual = &b;
  p.head = &a;
  std::vector<int> ids;
  // Starting at the pin, the last in the expected order, shows that the result does not depend on
  // the starting member.
  p.process_cells_in_group([&](MUX_CELL_CLASS* c) { ids.push_back(c->id); });
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(b.find_condition_in_any_cell_in_group([](MUX_CELL_CLASS* c) { return c->id == 3 ? 1 : 0; }), 1);

  fa.cell.pin = g.mcell_vpin[0][0];  // a fixed head forms a group alone
  ids.clear();
  // Called on b, yet only the head is visited: once a is pinned, the walk still begins at the head
  // and stops there. A caller who expects to see b or p itself would miss it.
  b.process_cells_in_group([&](MUX_CELL_CLASS* c) { ids.push_back(c->id); });
  EXPECT_EQ(ids, (std::vector<int>{1}));
  EXPECT_EQ(b.find_condition_in_any_cell_in_group([](MUX_CELL_CLASS* c) { return c->id == 3 ? 1 : 0; }), 0);

  // Routing marks: twice begun or ended is a failed check.
  a.process_cells_in_group(MUX_CELL_CLASS::mark_cell_begin_routing);
  // The head is still pinned, so this mark went to a alone; b and p are untouched and need no
  // ending.
  EXPECT_EQ(a.being_routed, 1);
  EXPECT_EQ(check_only([&] { MUX_CELL_CLASS::mark_cell_begin_routing(&a); }),
            "!cell->being_routed @ muxcell");
  a.end_routing(nullptr);
  EXPECT_EQ(a.being_routed, 0);
  EXPECT_EQ(check_only([&] { MUX_CELL_CLASS::mark_cell_end_routing(&a); }), "cell->being_routed @ muxcell");
}

// Cells are sorted by falling weight class and, within a class, by falling weight. The second half
// checks how a group shares its class and weight with its head.
TEST_F(MuxCell, RoutingOrderAndGroupWeights) {
  Fitter f[4];
  TestCell c0(&f[0].cell), c1(&f[1].cell), c2(&f[2].cell), c3(&f[3].cell);
  c0.weight_class = 2, c0.weight = 9;
  c1.weight_class = 15, c1.weight = 1;
  c2.weight_class = 2, c2.weight = 20;
  c3.weight_class = 2, c3.weight = 9;
  std::vector<MUX_CELL_CLASS*> list = {&c0, &c1, &c2, &c3};
  mux_qsort(list.data(), static_cast<int>(list.size()), sizeof(MUX_CELL_CLASS*), order);
  // c1 comes first with class 15 although its weight is just 1. Among the class 2 cells c2 with
  // weight 20 beats the two with 9. Those two tie, so their order is not asserted.
  EXPECT_EQ(list[0], &c1);
  EXPECT_EQ(list[1], &c2);
  const MUX_CELL_CLASS* x = &c0;
  const MUX_CELL_CLASS* y = &c3;
  EXPECT_EQ(MUX_CELL_CLASS::routing_order_compare(&x, &y), 0);

  // The head takes the group's largest class and weight; the others keep theirs.
  c0.borrower = &c2;
  c2.head = &c0;
  // Borrower class 4 against 2 for the head, and weight 20 against 9: the head must end with 4 and
  // 20, so that the whole group is routed as early as its most urgent member.
  c2.weight_class = 4;
  c0.distribute_weights_in_group();
  c2.distribute_weights_in_group();
  EXPECT_EQ(c0.weight_class, 4);
  EXPECT_EQ(c0.weight, 20);
  EXPECT_EQ(c2.weight_class, 4);
  // Raising to 3 leaves the class at 4: the call takes the larger value and cannot lower what the
  // group has already been given.
  c0.raise_weight_class(3);
  EXPECT_EQ(c0.weight_class, 4);
}

// Follows one placement through the undo stack in both directions, then checks which LAB numbers a
// cell accepts.
TEST_F(MuxCell, PlacementIsRecordedAndUndone) {
  Fitter f;
  TestCell cell(&f.cell, 2, 7, MUX_CELL_MCELL);
  EXPECT_EQ(cell.row, 1);
  EXPECT_EQ(cell.column, 0);
  MUX_ROUTING_ELEMENT_CLASS* e = mcell(2, 0);
  // Recording is off by default in the fixture, so without this line place() and unplace() would
  // leave nothing to pop below.
  mux_undo_active = 1;
  const int depth = mux_undo_stack->get_depth();
  cell.place(e);
  cell.place(e);  // the same element again: nothing changes
  // Two place() calls, one record: the repeated call is a no-op. Otherwise one undo would not be
  // enough to take the cell off the element.
  EXPECT_EQ(mux_undo_stack->get_depth(), depth + 1);
  // A placed cell has to be taken off its element before it goes to another one; a direct move is
  // stopped by a check.
  EXPECT_EQ(check_only([&] { cell.place(mcell(2, 1)); }), "this->routing_element == element @ muxcell");
  cell.unplace();
  EXPECT_EQ(cell.routing_element, nullptr);
  // The popped records are replayed by hand from here on. With recording left on, a replay would
  // push new records of its own.
  mux_undo_active = 0;
  // Records come off newest first, so this is the one for unplace(), and its undo puts the cell
  // back. The record of the first place() follows further down.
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

  // LAB 3 of a two-column part is row 3 / 2 = 1 and column 3 % 2 = 1; row and column are derived
  // again with the LAB.
  cell.reset_lab(3);
  EXPECT_EQ(cell.row, 1);
  EXPECT_EQ(cell.column, 1);
  // Made without a LAB, as pins are. Such a cell cannot be given one later.
  TestCell pin(&f.cell);
  EXPECT_EQ(check_only([&] { pin.reset_lab(0); }), "this->lab != MUX_NULL_LAB @ muxcell");
  EXPECT_EQ(check_only([&] { TestCell out(&f.cell, 4); }), "lab < mux_number_of_labs @ muxcell");
  f.bme.cell_number = 12;
  // The full message is compared here to see the cell's name, fitter number and id in it. The
  // value -2 is a bad LAB; it is not the -1 that stands for having none.
  EXPECT_EQ(stops([&] { TestCell out(&f.cell, -2, 9); }), "lab >= 0 @ muxcell for cell c (number 12, id 9)");
}

TEST_F(MuxCell, RamBitWithoutLabTakesItsRow) {
  Fitter f(MUX_RDFURAM);
  // Fitter rows count from 1, so 2 becomes router row 1. A RAM bit has no LAB to derive a row
  // from, hence the placement record is read instead, and the column stays -1.
  f.bme.row = 2;
  TestCell ram(&f.cell, MUX_NULL_LAB, 0, MUX_CELL_RAM_BIT);
  EXPECT_EQ(ram.row, 1);
  EXPECT_EQ(ram.column, -1);
  // Fitter row 3 is router row 2, one past the last row of this two-row part.
  f.bme.row = 3;
  EXPECT_EQ(check_only([&] { TestCell bad(&f.cell, MUX_NULL_LAB, 0, MUX_CELL_RAM_BIT); }),
            "row < mux_number_of_rows @ muxcell");
}

// A macrocell and its pin may come as two fitter cells linked by dual, or as one fitter cell from
// which two router cells are made. Both forms must end up paired, but they differ in which fitter
// cell the twin reports to.
TEST_F(MuxCell, PinTwinsPairBothWays) {
  Fitter fm(MUX_RDFMC | MUX_RDFOUT), fo(MUX_RDFOUT), fs(MUX_RDFMC | MUX_RDFOUT);
  fm.bme.row = fm.bme.col = 1;
  fs.bme.row = fs.bme.col = 2;
  // A cell without a placement record is built as a pin; fm and fs keep theirs and become
  // macrocells.
  fo.cell.bme = nullptr;
  fm.cell.dual = &fo.cell;
  fo.cell.dual = &fm.cell;
  Design d({&fm.cell, &fo.cell, &fs.cell});
  MUX_CELL_CLASS* m = mux_get_cell_from_fitter_cell(&fm.cell);
  MUX_CELL_CLASS* out = mux_get_cell_from_fitter_cell(&fo.cell);
  EXPECT_EQ(out->mcell_output_dual, m);
  EXPECT_EQ(m->mcell_output_dual, out);
  EXPECT_EQ(out->twin_shares_fitter_cell(), 0);
  // Pairing is done while the design is built, so a second call finds the twin already set and is
  // stopped.
  EXPECT_EQ(check_only([&] { out->set_mcell_output_dual_for_outputs(); }),
            "this->mcell_output_dual == NULL @ muxcell");

  // One fitter cell, two router cells: the pin's parent is the macrocell.
  MUX_CELL_CLASS* sm = mux_get_cell_from_fitter_cell(&fs.cell);
  // The pin made from the same fitter cell gets the id right after its macrocell. It has to be
  // fetched this way because a lookup by fitter cell returns the macrocell.
  MUX_CELL_CLASS* sp = mux_cell_list->array[sm->id + 1];
  EXPECT_EQ(sp->parent_cell, sm);
  EXPECT_EQ(sm->mcell_output_dual, sp);
  EXPECT_EQ(sp->twin_shares_fitter_cell(), 1);
  EXPECT_EQ(sp->non_feedback_fitter_cell_duplicate(), 1) << "the pin of an output";
  EXPECT_EQ(sm->non_feedback_fitter_cell_duplicate(), 0);
  // Changing the capability bit swaps the roles: for an output the pin is the extra copy without
  // feedback, while for a bidirectional pin it is the macrocell, since the signal returns through
  // the pin.
  fs.cell.rdfbits |= MUX_RDFIO;
  EXPECT_EQ(sp->non_feedback_fitter_cell_duplicate(), 0);
  EXPECT_EQ(sm->non_feedback_fitter_cell_duplicate(), 1) << "the macrocell of a bidirectional pin";
  // The pin of a shared fitter cell is driven through its macrocell.
  EXPECT_EQ(sp->is_driver_cell(), 0);
  EXPECT_EQ(sp->get_first_cell_to_be_placed(), sm);

  // A pin fed by two inputs has no single macrocell.
  Fitter fi(MUX_RDFOUT);
  // The input list ends with a null entry. The pairing takes the first entry as the macrocell and
  // insists that the second is that null.
  fit_cell* inputs[] = {&fm.cell, &fo.cell, nullptr};
  fi.cell.ilist = inputs;
  TestCell lone(&fi.cell, -1, 4, MUX_CELL_OUTPUT);
  EXPECT_EQ(check_only([&] { lone.set_mcell_output_dual_for_outputs(); }),
            "this->fitter_cell->ilist[1] == NULL @ muxcell");
}

// An assignment reserves an element for a cell. One that names no existing element is reported and
// skipped, while two cells asking for the same element stop the router.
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
  // Two assignments were processed but one counted: the invalid entry does not add to the total.
  EXPECT_EQ(mux_routing_assignment_total, 1);
  EXPECT_NE(mux_test::texts(MUX_D_DEBUG).find("Routing assignment T8 R1 C-1 I7 is invalid."),
            std::string::npos)
      << mux_test::texts(MUX_D_DEBUG);
  // The second cell gets just the valid first entry, whose element is already reserved for the
  // first cell, so the stop can come from nothing but that conflict.
  f2.cell.mux_routing_info = assigns;
  f2.cell.mux_routing_info_count = 1;
  EXPECT_NE(stops([&] { other.process_routing_assignments(); }), "");
  EXPECT_EQ(mux_test::count_of(MUX_I_RESERVED), 1);
  mux_routing_assignment_total = 0;
}

// The router explains a failure in a small list inside the fitter cell, one slot per destination
// index. The test steps through writing, raising, clearing and checking these entries in sequence,
// each step building on the list the previous one left.
TEST_F(MuxCell, FailureEntriesRaiseTheirCauseAndValidate) {
  Fitter f(MUX_RDFMC, 3);
  TestCell cell(&f.cell, 0, 0, MUX_CELL_MCELL);
  // The fitter numbers LABs differently from the router. Using 7 for router LAB 3 makes it visible
  // which of the two ends up in the entry.
  mux_lab_info[3].fitter_lab = 7;
  // The second argument picks the slot in the list: this destination owns entry 1 and the next one
  // entry 2. Entry 0 stays free for failures of the cell as a whole.
  const MUX_PIA_CELL_DESTINATION_CLASS lab_input(&cell, 1, 3);
  const MUX_PERIPHERAL_SIGNAL_CELL_DESTINATION_CLASS single(&cell, 2, MUX_DEST_PCLK, DB_MUAT_CLK);
  MUX_ROUTING_ELEMENT_CLASS* pia = element(DB_MT_PIA, 0, 0, 0);
  MUX_ROUTING_ELEMENT_CLASS* gh = element(DB_MT_GH, 0, -1, 0);

  // A blocked destination starts with the mildest explanation, positional. The cause is refined
  // later, when it is known at which element the path ended.
  cell.set_blocked_dest(&lab_input);
  EXPECT_EQ(f.entry(1).type, 1);
  EXPECT_EQ(f.entry(1).value, 7);
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_POSITIONAL);
  cell.set_blocked_cause(&lab_input, pia);
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_LAB_PATH);
  cell.set_blocked_cause(&lab_input, gh);  // never lowered
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_LAB_PATH);
  // Packed by hand this is 7 * 65536 + 1 * 256 + 5 = 459013.
  EXPECT_EQ(f.bad[1], (7 << 16) | (1 << 8) | 5) << "value 31-16, type 15-8, cause 7-0";
  cell.set_blocked_dest(&lab_input);  // a later block keeps the cause
  EXPECT_EQ(f.entry(1).cause, FITE_MUX_LAB_PATH);
  cell.clear_blocked_dest(&lab_input);
  EXPECT_EQ(f.bad[1], 0);
  // The cause was set without calling set_blocked_dest() first, so the entry has a cause but type
  // 0, a combination the validation refuses.
  cell.set_blocked_cause_by_type(&single, FITE_MUX_ROW_LINES);
  EXPECT_EQ(f.entry(2).cause, FITE_MUX_ROW_LINES);
  EXPECT_EQ(f.entry(2).type, 0);
  EXPECT_NE(stops([&] { MUX_CELL_CLASS::has_bad_mux_lab_list_value(&cell); }), "") << "an untyped cause";

  cell.set_positional_blocking_info();
  EXPECT_EQ(f.entry(0).type, 4);
  EXPECT_EQ(f.entry(0).cause, FITE_MUX_POSITIONAL);
  // Writing the positional entry also removed the untyped cause left in slot 2, so the list is
  // consistent again for the calls below.
  EXPECT_EQ(f.bad[2], 0);
  // The argument says whether the group was routed: 0 marks it as failed and 1 as routed, which
  // also wipes the list.
  cell.mark_cell_group(0);
  EXPECT_EQ(f.cell.bad_user_mux, 1);
  EXPECT_EQ(f.entry(0).cause, FITE_MUX_POSITIONAL) << "a typed entry stays";
  EXPECT_EQ(check_only([&] { cell.validate_routing(); }), "");
  cell.mark_cell_group(1);
  EXPECT_EQ(f.cell.bad_user_mux, 0);
  EXPECT_EQ(f.bad, (std::vector<std::int32_t>{0, 0, 0}));
  // After the wipe the list is empty, yet a failed cell needs at least one typed entry. A general
  // one is put into slot 0 for that reason.
  cell.mark_cell_group(0);  // failed without any entry: 4/0/2
  EXPECT_EQ(f.entry(0).type, 4);
  EXPECT_EQ(f.entry(0).value, 0);
  EXPECT_EQ(f.entry(0).cause, FITE_MUX_OTHER);

  // The flag and the list must agree: entries without the failed flag are as much an error as the
  // reverse would be confusing to the fitter.
  f.cell.bad_user_mux = 0;
  EXPECT_EQ(check_only([&] { cell.validate_routing(); }),
            "!( bad_lab && !this->fitter_cell->bad_user_mux) @ muxcell");
  // Type 4 is in bits 15-8 and the cause bits are 0, the mirror image of the untyped cause above.
  f.bad[0] = 4 << 8;  // typed without a cause
  EXPECT_EQ(check_only([&] { MUX_CELL_CLASS::has_bad_mux_lab_list_value(&cell); }),
            "cell->fitter_cell->bad_mux_lab_list[i].cause != FITE_MUX_NONE @ muxcell");
  // Valid indexes for a list of three are 0 to 2, so 3 is the first one outside. The check keeps
  // the write from running past the fitter's array.
  const MUX_PIA_CELL_DESTINATION_CLASS beyond(&cell, 3, 0);
  EXPECT_EQ(check_only([&] { cell.set_blocked_dest(&beyond); }),
            "index < fitter_cell->bad_mux_lab_list_size @ muxcell");
}

TEST_F(MuxCell, BaseLabOperationsAreNeverCalled) {
  Fitter f;
  TestCell cell(&f.cell);
  mux_test::seen().clear();
  // The stop itself is not enough: the message is read as well, so that each operation is known to
  // name itself.
  EXPECT_NE(stops([&] { cell.can_be_moved_to_lab(0); }), "");
  EXPECT_NE(mux_test::texts(MUX_I_STATE)
                .find("The default MUX_CELL_CLASS::can_be_moved_to_lab() should never be called."),
            std::string::npos);
  EXPECT_NE(stops([&] { cell.add_to_lab(0); }), "");
  EXPECT_NE(
      mux_test::texts(MUX_I_STATE).find("The default MUX_CELL_CLASS::add_to_lab() should never be called."),
      std::string::npos);
}

// Turns one of every kind of fitter cell into router cells and checks number, kind, LAB and order.
// The ten inputs give eleven cells: two each for io_mcell and empty_out, none for the packed one
// and one for each of the others.
TEST_F(MuxCell, CellsFromFitterCells) {
  Fitter io_mcell(MUX_RDFMC | MUX_RDFIO), out_mcell(MUX_RDFMC | MUX_RDFOUT), out_pin(MUX_RDFOUT);
  Fitter in_bidir(MUX_RDFINP), feeding_out(MUX_RDFOUT), packed(MUX_RDFMC), empty_mc(0),
      empty_pin(MUX_RDFPIN | MUX_RDFINP);
  Fitter empty_out(MUX_RDFOUT), bidir_mcell(MUX_RDFMC);
  for (Fitter* f : {&io_mcell, &out_mcell, &packed, &empty_mc, &empty_out, &bidir_mcell})
    f->bme.row = f->bme.col = 1;
  // Fitter row 2, column 2 becomes router LAB 3, setting this cell apart from the others, which
  // all sit in LAB 0.
  io_mcell.bme.row = 2;
  io_mcell.bme.col = 2;
  for (Fitter* f : {&out_pin, &in_bidir, &feeding_out, &empty_pin}) f->cell.bme = nullptr;
  out_mcell.cell.dual = &out_pin.cell;
  out_pin.cell.dual = &out_mcell.cell;
  in_bidir.cell.dual = &bidir_mcell.cell;  // the input side of a bidirectional pin
  bidir_mcell.cell.dual = &in_bidir.cell;
  // An output pin whose output list is not empty also feeds logic, which is why feeding_out is
  // expected as a bidirectional cell in row 5 of the table.
  fit_cell* fed[] = {&out_mcell.cell, nullptr};
  feeding_out.cell.olist = fed;
  packed.cell.cell_flags = FIT_CELL_PACKED;
  int untouched = 0;
  // Any address will do as a marker: the packed cell is left out of the list, and the link it had
  // before must survive the build.
  packed.cell.router_cell = &untouched;
  empty_mc.cell.cell_flags = FIT_CELL_IS_EMPTY;
  empty_pin.cell.cell_flags = FIT_CELL_IS_EMPTY;
  empty_out.cell.cell_flags = FIT_CELL_IS_EMPTY;
  empty_out.cell.rdfbits = MUX_RDFOUT;  // a placeholder macrocell driving a pin: two cells

  std::vector<fit_cell*> cells = {&io_mcell.cell,    &out_mcell.cell,   &out_pin.cell,  &in_bidir.cell,
                                  &feeding_out.cell, &packed.cell,      &empty_mc.cell, &empty_pin.cell,
                                  &empty_out.cell,   &bidir_mcell.cell, nullptr};
  // The count reads the global list up to its closing null entry and runs before any router cell
  // exists, so it has to predict the twins and exclusions from the fitter data alone.
  mux_fitter_cell_list = cells.data();
  EXPECT_EQ(mux_get_cell_count(), 11);
  Design d({&io_mcell.cell, &out_mcell.cell, &out_pin.cell, &in_bidir.cell, &feeding_out.cell, &packed.cell,
            &empty_mc.cell, &empty_pin.cell, &empty_out.cell, &bidir_mcell.cell});
  ASSERT_EQ(mux_cell_list->size(), 11);
  // Ids follow the order of the fitter list, with a pin twin directly after its macrocell: 0 and 1
  // come from io_mcell, 8 and 9 from empty_out. The packed cell uses up no id.
  struct Row {
    int id;
    MUXT_CELL_CLASS_CELL_TYPE kind;
    int lab;
  } rows[] = {{0, MUX_CELL_MCELL, 3},   {1, MUX_CELL_BIDIR, -1}, {2, MUX_CELL_MCELL, 0},
              {3, MUX_CELL_OUTPUT, -1}, {4, MUX_CELL_BIDIR, -1}, {5, MUX_CELL_BIDIR, -1},
              {6, MUX_CELL_MCELL, 0},   {7, MUX_CELL_INPUT, -1}, {8, MUX_CELL_MCELL, 0},
              {9, MUX_CELL_OUTPUT, -1}, {10, MUX_CELL_MCELL, 0}};
  for (const Row& r : rows) {
    const MUX_CELL_CLASS* c = mux_cell_list->array[r.id];
    EXPECT_EQ(c->id, r.id);
    EXPECT_EQ(c->cell_type, r.kind) << r.id;
    EXPECT_EQ(c->lab, r.lab) << r.id;
  }
  EXPECT_EQ(mux_cell_list->array[1]->parent_cell, mux_cell_list->array[0]);
  EXPECT_EQ(io_mcell.cell.router_cell, mux_old_cell_list[0]);
  // The fitter cell has two router cells, 8 and 9; the lookup settles on the macrocell.
  EXPECT_EQ(mux_get_cell_from_fitter_cell(&empty_out.cell), mux_cell_list->array[8]);
  EXPECT_EQ(mux_cell_list->array[4]->mcell_output_dual, mux_cell_list->array[10]);
  EXPECT_EQ(packed.cell.router_cell, &untouched) << "an excluded cell keeps its link";
  EXPECT_EQ(mux_old_cell_list[9]->fitter_cell, &empty_out.cell) << "the twin's record lies inside the table";

  // Sorting the list keeps the lookups right once the positions are renumbered.
  std::swap(mux_cell_list->array[0], mux_cell_list->array[9]);
  mux_reset_old_mux_cell_id();
  // After the swap this cell sits at position 9 and still has id 0. A lookup that had not been
  // renumbered would return the cell now at position 0, whose id is 9.
  EXPECT_EQ(mux_get_cell_from_fitter_cell(&io_mcell.cell)->id, 0);
  std::swap(mux_cell_list->array[0], mux_cell_list->array[9]);
  mux_reset_old_mux_cell_id();
}

TEST_F(MuxCell, UnrecognisedFitterCellIsReported) {
  // The bits say pin but give no direction, and there is no placement record either, so none of
  // the router's cell kinds fits.
  Fitter odd(MUX_RDFPIN);
  odd.cell.bme = nullptr;
  EXPECT_NE(stops([&] { Design d({&odd.cell}); }), "");
  EXPECT_NE(mux_test::texts(MUX_I_STATE).find("unrecognized rdfbits configuration"), std::string::npos);
  // The Design never finished its constructor, so no destructor takes down the partly built list.
  mux_delete_cell_list();
}

// A macrocell in LAB 0 feeding macrocells in LABs 0, 1 and 2 (two rows).
struct FanOut {
  // The object holds pointers into itself: the output list points at the member cells and src
  // points at both arrays. It must stay where it was constructed; a copy would refer to the old
  // one.
  Fitter src{MUX_RDFMC}, a{MUX_RDFMC}, b{MUX_RDFMC}, c{MUX_RDFMC}, d{MUX_RDFMC};
  std::array<fit_cell*, 5> olist{};
  // Runs parallel to the output list: entry k belongs to sink k, so entry 0 concerns the sink in
  // the source's own LAB.
  std::array<std::uint8_t, 4> uses_pia{};
  FanOut() {
    src.bme.row = src.bme.col = 1;
    a.bme.row = 1, a.bme.col = 1;  // own LAB 0
    b.bme.row = 1, b.bme.col = 2;  // LAB 1
    c.bme.row = 2, c.bme.col = 1;  // LAB 2
    d.bme.row = 2, d.bme.col = 1;  // LAB 2 again
    olist = {&a.cell, &b.cell, &c.cell, &d.cell, nullptr};
    src.cell.olist = olist.data();
    src.cell.olist_reads_self = uses_pia.data();
  }
  std::vector<fit_cell*> cells() { return {&src.cell, &a.cell, &b.cell, &c.cell, &d.cell}; }
};

// Destinations that are not LAB inputs report -1 and are skipped. The remaining LABs keep their
// list order, so a comparison also checks the order of creation.
std::vector<int> pia_labs(const MUX_CELL_CLASS* cell) {
  std::vector<int> labs;
  for (int i = 0; i < cell->dests.size(); ++i)
    if (cell->dests.array[i]->get_lab() != -1) labs.push_back(cell->dests.array[i]->get_lab());
  return labs;
}

// Sinks are merged per LAB: however many cells of a LAB read the signal, it needs one LAB input
// there. Whether the source's own LAB needs one depends on the device.
TEST_F(MuxCell, LabInputDestinationsAndWeights) {
  {
    FanOut f;
    Design d(f.cells());
    MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(&f.src.cell);
    // Four sinks give three destinations, because c and d share LAB 2.
    EXPECT_EQ(pia_labs(src), (std::vector<int>{0, 1, 2}));
    src->calculate_weights();
    // Comes to 9 for this fan-out of three LABs in two rows.
    EXPECT_EQ(src->weight, 2 * (2 + 1) + 3);
    EXPECT_EQ(src->weight_class, 0);
    // One destination is counted for LAB 2 and not one per reading cell.
    EXPECT_EQ(mux_lab_info[2].pia_destinations, 1);
  }
  EXPECT_EQ(mux_lab_info[2].pia_destinations, 0) << "destroyed destinations give back their count";
  // With local LAB feedback the own LAB is fed inside, unless the connection asks for a LAB input.
  Grid local;
  // The second device replaces the fixture's, so the designs below are built after this load and
  // not shared with the block above.
  ASSERT_EQ(load(local.maf, local.dev.install(0x80, 2), "LOCAL"), "");
  {
    FanOut f;
    Design d(f.cells());
    EXPECT_EQ(pia_labs(mux_get_cell_from_fitter_cell(&f.src.cell)), (std::vector<int>{1, 2}));
  }
  {
    FanOut f;
    // Sink a is in LAB 0 with the source. Marking its connection brings LAB 0 back into the list,
    // although local feedback could serve it.
    f.uses_pia[0] = 1;
    Design d(f.cells());
    EXPECT_EQ(pia_labs(mux_get_cell_from_fitter_cell(&f.src.cell)), (std::vector<int>{0, 1, 2}));
  }
}

// A carry or cascade cell of a chain (no macrocell bit, placed as a
// macrocell) and a cell paired with its carry partner (placed and routed
// only through that partner) read the signal through their look-up tables
// too: it gets a LAB input of their LABs.  On Loom a carry cell reading a
// register of its own LAB that nothing else there read had no LAB input,
// and the chip read an open line.
TEST_F(MuxCell, ChainAndPairedCellsGetTheirLabInputs) {
  Fitter src{MUX_RDFMC}, carry{0}, owner{MUX_RDFMC}, paired{0};
  src.bme.row = src.bme.col = 1;
  carry.bme.row = 1, carry.bme.col = 2;  // LAB 1
  owner.bme.row = 2, owner.bme.col = 1;  // LAB 2
  carry.cell.cell_flags = FIT_CELL_IS_EMPTY;
  // Without a placement record the paired cell has no LAB of its own; its partner's position, LAB
  // 2, has to stand in.
  paired.cell.bme = nullptr;
  paired.cell.carry_partner = &owner.cell;
  std::array<fit_cell*, 3> olist = {&carry.cell, &paired.cell, nullptr};
  src.cell.olist = olist.data();
  // The paired cell is deliberately not in the design. It gets no router cell, and lookups for it
  // have to go through the carry partner.
  Design d({&src.cell, &carry.cell, &owner.cell});
  EXPECT_EQ(mux_get_placed_cell_from_fitter_cell(&paired.cell), mux_get_cell_from_fitter_cell(&owner.cell));
  EXPECT_EQ(pia_labs(mux_get_cell_from_fitter_cell(&src.cell)), (std::vector<int>{1, 2}));
}

// Rebuilding a destination list swaps it for a new one and keeps the old destinations, so that an
// undo can bring them back. The per-LAB marks used to spot duplicates are not reset by the
// rebuild.
TEST_F(MuxCell, RebuildingDestinationsIsUndoneAndKeepsStaleMarks) {
  FanOut f;
  Design d(f.cells());
  MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(&f.src.cell);
  MUX_CELL_CLASS* b = mux_get_cell_from_fitter_cell(&f.b.cell);
  EXPECT_EQ(check_only([&] { src->create_destinations(); }), "mux_undo_active @ muxcell");
  mux_undo_active = 1;
  const int depth = mux_undo_stack->get_depth();
  // The fan-out cell now sits in LAB 2, so a clean rebuild would give LABs 0 and 2.
  b->reset_lab(2);  // the fan-out moved, but LAB 1 still holds the cell's mark
  src->create_destinations();
  EXPECT_EQ(pia_labs(src), (std::vector<int>{0, 1, 2})) << "a stale mark still gives a destination";
  // The three replaced destinations were set aside and not destroyed; the undo at the end needs
  // them.
  EXPECT_EQ(mux_unused_cell_dest_list->size(), 3);
  // With the marks cleared, the next rebuild sees the present positions alone and LAB 1 drops out.
  for (int l = 0; l < mux_number_of_labs; ++l) mux_lab_info[l].dest_cell_id = -1;
  src->create_destinations();
  EXPECT_EQ(pia_labs(src), (std::vector<int>{0, 2}));
  mux_undo_active = 0;
  while (mux_undo_stack->get_depth() > depth) mux_undo_stack->pop().undo();
  EXPECT_EQ(pia_labs(src), (std::vector<int>{0, 1, 2})) << "undo restores the first list";
  // Restored destinations keep their slot numbers, which failure entries use as an index.
  EXPECT_EQ(src->dests.array[0]->dest_index, 0);
  // Puts the moved sink back by hand, so the design is taken down in the layout it was built with.
  b->reset_lab(1);
}

// One source drives a pin's output enable, both clock polarities and a LAB. Destinations must come
// out in the order single pin, peripheral signals, LAB inputs.
TEST_F(MuxCell, PeripheralAndSinglePinDestinationsInOrder) {
  Fitter src(MUX_RDFMC | MUX_RDFCLK, 8), pin(MUX_RDFINP), lab1(MUX_RDFMC);
  src.bme.row = src.bme.col = 1;
  lab1.bme.row = 1, lab1.bme.col = 2;
  pin.cell.bme = nullptr;
  pin.cell.pin = g.hio_vpin[1][0];
  src.bme.single_pin_oe = &pin.cell;
  src.cell.periph = FIT_PERIPH_OE_NEG | FIT_PERIPH_CLK_POS | FIT_PERIPH_CLK_NEG;
  std::array<fit_cell*, 2> out = {&lab1.cell, nullptr};
  src.cell.olist = out.data();
  fit_periphery periphery{};
  // The same cell is listed twice because it supplies two polarities; the two listings are matched
  // with the two clock flags set above.
  periphery.clock_cells[0] = periphery.clock_cells[1] = &src.cell;
  periphery.clock_count = 2;
  // The router reads the periphery through this global, so it has to be set before Design builds
  // the destinations.
  mux_fitter_bme_periphery = &periphery;
  Design d({&src.cell, &pin.cell, &lab1.cell});
  MUX_CELL_CLASS* cell = mux_get_cell_from_fitter_cell(&src.cell);
  std::string names;
  char buffer[64] = {};
  // Writes into memory let the names be compared as one string. The buffer is zeroed and larger
  // than the text, so it ends with a null; fclose() must come first to flush it.
  std::FILE* file = fmemopen(buffer, sizeof buffer, "w");
  for (int i = 0; i < cell->dests.size(); ++i) {
    cell->dests.array[i]->dump_name(file);
    std::fputc('|', file);
  }
  std::fclose(file);
  EXPECT_STREQ(buffer, "IOOE-|PCLK+|PCLK-|LAB 1|") << "single pin, clocks, LAB input";
  cell->calculate_weights();
  EXPECT_EQ(cell->weight_class, 15) << "a clock outranks its peripheral and single-pin destinations";
  // With the clock bit gone the same destinations give 14, so the 15 came from that bit and not
  // from the clock destinations.
  src.cell.rdfbits = MUX_RDFMC;
  cell->calculate_weights();
  EXPECT_EQ(cell->weight_class, 14);

  periphery.clock_cells[2] = &src.cell;  // a third listing fits no polarity
  periphery.clock_count = 3;
  // create_destinations() insists on recording, so without this line the stop would come from that
  // check and not from the bad clock data.
  mux_undo_active = 1;
  EXPECT_NE(stops([&] { cell->create_destinations(); }), "");
  EXPECT_NE(mux_test::texts(MUX_I_STATE).find("inconsistent peripheral signal data"), std::string::npos);
  mux_undo_active = 0;
}

// Pins with an assigned vpin are entered in the list of their row or their column, never both. The
// unassigned pin appears in neither and also gets a lower weight class.
TEST_F(MuxCell, FixedPinsAreListedPerRowAndColumn) {
  Fitter row_pin(MUX_RDFINP), col_pin(MUX_RDFINP), free_pin(MUX_RDFINP);
  for (Fitter* f : {&row_pin, &col_pin, &free_pin}) f->cell.bme = nullptr;
  row_pin.cell.pin = g.hio_vpin[1][1];
  col_pin.cell.pin = g.vio_vpin[0];
  Design d({&row_pin.cell, &col_pin.cell, &free_pin.cell});
  // Two pins are fixed and each is counted once: row pin (1, 1) under row 1, column pin 0 under
  // column 0.
  EXPECT_EQ(mux_row_info[0].fixed_io_count, 0);
  ASSERT_EQ(mux_row_info[1].fixed_io_count, 1);
  EXPECT_EQ(mux_row_info[1].fixed_io_cells[0], mux_get_cell_from_fitter_cell(&row_pin.cell));
  ASSERT_EQ(mux_column_info[0].fixed_io_count, 1);
  EXPECT_EQ(mux_column_info[1].fixed_io_count, 0);
  MUX_CELL_CLASS* in = mux_get_cell_from_fitter_cell(&row_pin.cell);
  in->calculate_weights();
  EXPECT_EQ(in->weight_class, 5) << "fixed on a pin that can also drive";
  MUX_CELL_CLASS* loose = mux_get_cell_from_fitter_cell(&free_pin.cell);
  loose->calculate_weights();
  EXPECT_EQ(loose->weight_class, 2);
}

TEST_F(MuxCell, DumpOfAFreeCell) {
  Fitter f(MUX_RDFINP);
  f.cell.bme = nullptr;
  f.cell.name = "a_in";
  // The dump counts fitter cells from 1, so index 4 is printed as 5.
  f.cell.cell_list_index = 4;
  Design d({&f.cell});
  char buffer[512] = {};
  std::FILE* file = fmemopen(buffer, sizeof buffer, "w");
  mux_cell_list->array[0]->dump(file);
  std::fclose(file);
  // The whole text is compared, tabs included. An unplaced cell prints no line for its routing
  // element; the dump of a routed cell further down does.
  EXPECT_STREQ(buffer,
               "ID:\t\t\t\t\t\t\t\t0\nNAME:\t\t\t\t\t\t\ta_in\nTYPE:\t\t\t\t\t\t\tINPUT\n"
               "FITTER_CELL:\t\t\t\t\t5\nROW:\t\t\t\t\t\t\t-1\nCOLUMN:\t\t\t\t\t\t\t-1\n"
               "LAB:\t\t\t\t\t\t\t-1\nDESTINATIONS:\t\t\t\t\t\nWEIGHT_CLASS:\t\t\t\t\t0000\n"
               "WEIGHT:\t\t\t\t\t\t\t0\nROUTING_ORDER:\t\t\t\t\t-1\nFAILED_REASSIGNMENTS:\t\t\t0\n");
}

// Routing whole designs on the grid.
class MuxRoute : public MuxCell {};

// Macrocells of LAB 0 at positions 0, 1 and 2, each feeding a macrocell of
// LAB `target` of the same row.
struct Sources {
  // Held by pointer because fitter cells refer to one another by address and the vector grows
  // while they are being linked.
  std::vector<std::unique_ptr<Fitter>> cells;
  std::vector<std::array<fit_cell*, 2>> fanouts;
  Sources(int count, int target) {
    // Each source keeps a pointer into an element of this vector. Without the reservation a later
    // push_back could move the elements and leave earlier sources with dangling lists.
    fanouts.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      auto sink = std::make_unique<Fitter>(MUX_RDFMC);
      // Fitter rows and columns count from 1: target 1 gives row 1, column 2, and target 2 gives
      // row 2, column 1.
      sink->bme.row = 1 + target / 2;
      sink->bme.col = 1 + target % 2;
      auto src = std::make_unique<Fitter>(MUX_RDFMC);
      src->bme.row = src->bme.col = 1;
      src->cell.name = k == 0 ? "s0" : k == 1 ? "s1" : "s2";
      fanouts.push_back({&sink->cell, nullptr});
      src->cell.olist = fanouts.back().data();
      // The source goes in before its sink, so source k is at index 2 * k; source() depends on
      // this pairing.
      cells.push_back(std::move(src));
      cells.push_back(std::move(sink));
    }
  }
  std::vector<fit_cell*> list() {
    std::vector<fit_cell*> l;
    for (auto& c : cells) l.push_back(&c->cell);
    return l;
  }
  fit_cell* source(int k) { return &cells[static_cast<std::size_t>(2 * k)]->cell; }
};

TEST_F(MuxRoute, OneSignalReachesItsLab) {
  Sources s(1, 1);
  Design d(s.list());
  // route() returns 0 when all signals got through and 1 when some failed.
  EXPECT_EQ(route(), 0);
  MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(s.source(0));
  ASSERT_NE(src->routing_element, nullptr);
  EXPECT_TRUE(src->routing_element->is_mcell());
  ASSERT_EQ(src->dests.size(), 1);
  const MUX_ROUTING_ELEMENT_CLASS* pia = src->dests.array[0]->routing_element;
  ASSERT_NE(pia, nullptr);
  EXPECT_TRUE(pia->is_type(DB_MT_PIA));
  EXPECT_EQ(pia->lab, 1);
  EXPECT_EQ(pia->assigned_cell(), src);
  // Stepping back twice from the LAB input, first to the row line and then to the macrocell,
  // proves that the path has exactly one element in between.
  EXPECT_EQ(pia->get_single_cell_source()->get_single_cell_source(), src->routing_element)
      << "through one row line";
  EXPECT_EQ(mux_lab_info[1].pia_used, 1);
  EXPECT_EQ(s.source(0)->bad_user_mux, 0);
  EXPECT_EQ(mux_undo_active, 0);
}

// Pins down the numbers used to compare paths, first the bonus table by itself and then a whole
// path on the grid.
TEST_F(MuxRoute, PathMetricTerms) {
  EXPECT_EQ(mux_active_source_bonus(0), 100);
  EXPECT_EQ(mux_active_source_bonus(1), 90);
  EXPECT_EQ(mux_active_source_bonus(2), 58);
  EXPECT_EQ(mux_active_source_bonus(9), 51);
  EXPECT_EQ(mux_active_source_bonus(13), 50);
  EXPECT_EQ(mux_active_source_bonus(14), 0);
  // A two-step path: (4 - 2) x 100000, and 90 for the LAB input's one
  // active source (the row line carrying the signal).
  Sources s(1, 1);
  Design d(s.list());
  mux_reset_routing_info();
  mux_undo_active = 1;
  MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(s.source(0));
  MUX_ROUTING_ELEMENT_CLASS* position = mcell(0, 0);
  // Two separate records describe a placement: the cell knows its element and the element knows
  // its cell. The metric needs both, so the test makes the two calls the router would make.
  src->place(position);
  position->assign_cell(src);
  MUXT_ROUTING_ELEMENT_EVALUATION_INFO info{0};
  // Worked out: (4 - 2) * 100000 = 200000 for the length, plus the bonus of 90, gives 200090. The
  // length term is so large that the bonus can only decide between paths of equal length.
  EXPECT_EQ(mux_best_path_metric(src, position, src->dests.array[0], &info), 200090);
  EXPECT_EQ(info.max_path_length, 2);
  // A row line the cell already drives from the same source costs 10000 more.
  MUX_ROUTING_ELEMENT_CLASS* gh = element(DB_MT_GH, 0, -1, 0);
  EXPECT_EQ(mux_calculate_metric_with_path_element(src, position, gh, 5), 10005);
  EXPECT_EQ(mux_calculate_metric_with_path_element(src, mcell(0, 1), gh, 5), MUX_NULL_METRIC)
      << "the same line from another source of the cell";
  mux_undo_active = 0;
}

// The entries of the failed sources: none routed and each with its entry.
std::vector<mux_bad_mux_entry> failures(Sources& s, int count) {
  // Checks that the failed flag agrees with the missing placement and that the entries are valid,
  // then collects the typed entries. Entries of all sources go into one list, so the caller can
  // count failures of the whole design.
  std::vector<mux_bad_mux_entry> found;
  for (int k = 0; k < count; ++k) {
    fit_cell* f = s.source(k);
    MUX_CELL_CLASS* c = mux_get_cell_from_fitter_cell(f);
    EXPECT_EQ(f->bad_user_mux, c->routing_element == nullptr ? 1 : 0);
    c->validate_routing();
    for (int i = 0; i < f->bad_mux_lab_list_size; ++i)
      if (const mux_bad_mux_entry e = mux_unpack_bad_mux_entry(f->bad_mux_lab_list[i]); e.type != 0)
        found.push_back(e);
  }
  return found;
}

TEST_F(MuxRoute, CongestedFixturesFailWithTypedEntries) {
  {
    // Three signals for the two LAB inputs of LAB 1: the last is refused there.
    Sources s(3, 1);
    Design d(s.list());
    // Set after Design has been built and different from router LAB 1, so that the value in the
    // entry shows which numbering was used.
    mux_lab_info[1].fitter_lab = 3;
    EXPECT_EQ(route(), 1);
    const std::vector<mux_bad_mux_entry> e = failures(s, 3);
    // Of three signals two fit, and the loser carries exactly one entry: the others must have none
    // left over from attempts that failed along the way.
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, 1);
    EXPECT_EQ(e[0].value, 3) << "the fitter's LAB";
    EXPECT_EQ(e[0].cause, FITE_MUX_POSITIONAL);
    // Both inputs stay in use by the signals that made it; the failed one holds none.
    EXPECT_EQ(mux_lab_info[1].pia_used, 2);
  }
  {
    // Positions 0 and 2 share row line 0; both are pinned, so neither moves.
    Sources s(2, 1);
    s.source(0)->pin = g.mcell_vpin[0][0];
    s.source(1)->pin = g.mcell_vpin[0][2];
    Design d(s.list());
    mux_lab_info[1].fitter_lab = 3;
    EXPECT_EQ(route(), 1);
    const std::vector<mux_bad_mux_entry> e = failures(s, 2);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, 1);
    EXPECT_EQ(e[0].value, 3);
    EXPECT_EQ(e[0].cause, FITE_MUX_ROW_LINES) << "blocked at the row line";
    // The first source keeps its route: the second one's failure must not cost a signal that was
    // already through.
    EXPECT_NE(mux_get_cell_from_fitter_cell(s.source(0))->routing_element, nullptr);
  }
}

TEST_F(MuxRoute, ReassignmentLevelsAndPasses) {
  struct Case {
    // A request of -1 means no request. The default is then 3, or 1 during error recovery, while
    // an explicit level such as 2 is used in both modes.
    int error_recovery, requested, level;
  } cases[] = {{0, -1, 3}, {1, -1, 1}, {0, 0, 0}, {0, 2, 2}, {1, 2, 2}};
  for (const Case& c : cases) {
    mux_set_max_reassignment_level(c.error_recovery, c.requested);
    EXPECT_EQ(mux_max_reassignment_level, c.level) << c.error_recovery << " " << c.requested;
  }
  // Zero sources give an empty fitter list, which has to succeed and not trip over missing cells.
  Sources s(0, 1);
  Design d(s.list());
  EXPECT_EQ(route(), 0) << "an empty design routes";
}

TEST_F(MuxRoute, SavedStackReplaysOldestFirst) {
  Sources s(1, 1);
  Design d(s.list());
  mux_reset_routing_info();
  mux_undo_active = 1;
  MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(s.source(0));
  // Depths are measured from here because the stack may already hold records; undoing to zero
  // could take back more than this test did.
  const int depth = mux_undo_stack->get_depth();
  MUX_ROUTING_ELEMENT_CLASS* position = mcell(0, 0);
  MUX_ROUTING_ELEMENT_CLASS* gh = element(DB_MT_GH, 0, -1, 0);
  // Four recorded changes follow in the order the router makes them: cell on position, position to
  // cell, position to row line, row line to cell.
  src->place(position);
  position->assign_cell(src);
  position->add_cell_dest(gh);
  gh->assign_cell(src);
  MUX_UNDO_STACK_CLASS saved;
  mux_save_routing_element_stack(depth, &saved);
  EXPECT_EQ(mux_undo_stack->get_depth(), depth + 4) << "saving leaves the stack as it was";
  EXPECT_EQ(saved.get_depth(), 4);
  // The saved stack already holds four records from the copy above. Redoing it afterwards adds
  // four and not eight, so the save starts afresh and does not append.
  mux_undo_and_save_routing_element_stack(depth, &saved);
  EXPECT_EQ(src->routing_element, nullptr);
  EXPECT_EQ(gh->assigned_cell(), nullptr);
  EXPECT_EQ(mux_undo_stack->get_depth(), depth);
  mux_redo_routing_element_stack(&saved);
  EXPECT_EQ(src->routing_element, position);
  EXPECT_EQ(gh->assigned_cell(), src);
  EXPECT_EQ(gh->get_single_cell_source(), position);
  EXPECT_EQ(mux_undo_stack->get_depth(), depth + 4) << "redoing records again";
  // Undoing to the noted depth leaves the stack exactly there, so asking for one more than that is
  // asking for records that do not exist.
  mux_undo_routing_element_stack(depth);
  EXPECT_EQ(position->assigned_cell(), nullptr);
  EXPECT_EQ(check_only([&] { mux_undo_routing_element_stack(depth + 1); }),
            "depth <= mux_undo_stack->get_depth() @ muxroute");
  mux_undo_active = 0;
}

// Runs the sequence the fitter uses: set up the design, route, free it. It checks the two visible
// results, the pin written back and the dump file.
TEST_F(MuxRoute, DriverRoutesAndWritesPinsBackAndDumps) {
  mux_fitter_services services;
  services.place_and_assign_pin = assign_pin;
  mux_set_fitter_services(services);
  // The process id in the name keeps test runs going on at the same time from reading each other's
  // dump.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mux_dump_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path home = std::filesystem::current_path();
  // The dump goes to a relative path, so the working directory is changed for the test and put
  // back at the end; otherwise cell.dmp would land wherever the tests were started.
  std::filesystem::current_path(dir);
  ge_put_cfg("MUX_DUMP_DESIGN", "ON");
  Sources s(1, 1);
  std::vector<fit_cell*> list = s.list();
  // The driver reads the list up to a null entry. The vector also has to live until the design is
  // freed, as the router holds a pointer to its data.
  list.push_back(nullptr);
  mux_init_design_info(list.data(), nullptr);
  EXPECT_EQ(mux_route_design(0, 0, 0), 0);
  EXPECT_EQ(s.source(0)->pin, g.mcell_vpin[0][0]) << "the routed position's pin goes back to the fitter";
  std::ifstream dump("cell.dmp");
  std::stringstream text;
  text << dump.rdbuf();
  EXPECT_NE(text.str().find("ROUTING_ELEMENT:\t\t\t\t"), std::string::npos);
  EXPECT_NE(text.str().find("DESTINATIONS:\t\t\t\t\tLAB 1  \n"), std::string::npos) << text.str();
  mux_free_design_info();
  mux_free_design_info();  // twice is harmless
  EXPECT_EQ(mux_cell_list, nullptr);
  // The list is a local of this test, so the global pointer to it must not remain set.
  mux_fitter_cell_list = nullptr;
  ge_put_cfg("MUX_DUMP_DESIGN", "OFF");
  std::filesystem::current_path(home);
  std::filesystem::remove_all(dir);
  // Replaces the services with empty ones, so later tests do not write pins through this test's
  // callback.
  mux_set_fitter_services(mux_fitter_services{});
}

// With the older router selected, the three design calls go to an outside service and leave the
// new router's state alone.
TEST_F(MuxRoute, OlderRouterTakesEveryDesignCall) {
  Sources s(1, 1);
  std::vector<fit_cell*> list = s.list();
  list.push_back(nullptr);
  // The counter runs on over the whole process, so the test compares differences: three calls,
  // three requests.
  const int calls = cmp_service_unavailable_calls();
  mux_fitter_cell_list = nullptr;
  cmp_use_old_mux = 1;
  mux_ignore_assigns_if_necessary = 0;
  mux_init_design_info(list.data(), nullptr);
  EXPECT_EQ(mux_route_design(0, 1, 0), 1);
  mux_free_design_info();
  cmp_use_old_mux = 0;
  EXPECT_EQ(mux_cell_list, nullptr) << "no router state is built";
  EXPECT_EQ(mux_fitter_cell_list, nullptr);
  EXPECT_EQ(mux_ignore_assigns_if_necessary, 0);
  EXPECT_EQ(cmp_service_unavailable_calls() - calls, 3);
}

// Several limits each keep a signal from being torn up again. They are tried one by one: a limit
// is set, the refusal is checked, and the value goes back before the next, so no refusal can hide
// behind another.
TEST_F(MuxRoute, ReassignmentIsBoundedByLevelFailuresAndDepth) {
  Sources s(1, 1);
  Design d(s.list());
  mux_reset_routing_info();
  MUX_CELL_CLASS* cell = mux_get_cell_from_fitter_cell(s.source(0));
  MUX_ROUTING_ELEMENT_CLASS* gh = element(DB_MT_GH, 0, -1, 0);
  // Written directly instead of through assign_cell(), so nothing is recorded and the test has to
  // clear it itself at the end.
  gh->cell = cell;
  MUXT_REASSIGNMENT_INFO& ri = mux_reassignment_info;
  ri = {};
  ri.max_level = 2;
  EXPECT_EQ(mux_can_reassign_source(gh), 1);
  // A level-0 step and a step without an element always cost a level.
  EXPECT_EQ(mux_increment_level(gh), 1);
  EXPECT_EQ(mux_increment_level(nullptr), 1);
  // Two steps at one level each reach the maximum of 2, and the next reassignment is refused.
  EXPECT_EQ(ri.level, 2);
  EXPECT_EQ(mux_can_reassign_source(gh), 0) << "the level limit";
  // The amount handed back is what the matching increment returned, here 1 both times. An
  // unmatched call would leave the level wrong for the rest of the search.
  mux_decrement_level(1);
  mux_decrement_level(1);
  EXPECT_EQ(ri.level, 0);
  cell->failed_reassignments = MUX_MAX_FAILED_REASSIGNMENTS;
  EXPECT_EQ(mux_can_reassign_source(gh), 0) << "failed too often";
  cell->failed_reassignments = 0;
  ri.depth = MUX_MAX_REASSIGNMENT_DEPTH;
  EXPECT_EQ(mux_can_reassign_source(gh), 0) << "nesting capped";
  ri.depth = 0;
  gh->required_cell = cell;
  EXPECT_EQ(mux_can_reassign_source(gh), 0) << "a reserved element stays";
  gh->required_cell = nullptr;
  cell->being_routed = 1;
  EXPECT_EQ(mux_can_reassign_source(gh), 0) << "a cell being routed stays";
  cell->being_routed = 0;
  gh->cell = nullptr;
  ri = {};
}

TEST_F(MuxRoute, RecordsFollowTheRoutedTree) {
  ASSERT_EQ(db_begin(), 1);
  // Two sinks in LABs 0 and 1 of row 0: one row line feeds both LAB inputs.
  Fitter src(MUX_RDFMC), a(MUX_RDFMC), b(MUX_RDFMC);
  src.bme.row = src.bme.col = 1;
  a.bme.row = 1, a.bme.col = 1;
  b.bme.row = 1, b.bme.col = 2;
  std::array<fit_cell*, 3> out = {&a.cell, &b.cell, nullptr};
  src.cell.olist = out.data();
  // The finished tree is attached to this record, so it has to exist before the records are
  // created.
  src.cell.rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  for (Fitter* f : {&a, &b}) f->cell.rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  Design d({&src.cell, &a.cell, &b.cell});
  mux_part_record_id = 5;
  EXPECT_EQ(route(), 0);
  mux_create_mux_records();
  // The records form a tree: macrocell, row line, two LAB inputs. It hangs on the source's record,
  // and each parent stores the ids of its children behind its fixed part.
  const std::int32_t root = db_rec<db_rdf>(src.cell.rdf_id)->mux;
  ASSERT_NE(root, DB_NO_ID);
  const db_mux_element* r = db_rec<db_mux_element>(root);
  EXPECT_EQ(r->info_type, DB_MT_MCELL);
  EXPECT_EQ(r->bit_address_info, DB_NO_ID) << "a root has no driver";
  EXPECT_EQ(r->source_rdf, src.cell.rdf_id);
  EXPECT_EQ(r->part, 5);
  ASSERT_EQ(r->count, 1);
  const std::int32_t line_id = db_tail<std::int32_t>(r)[0];
  EXPECT_GT(line_id, root) << "depth first, the root first";
  const db_mux_element* line = db_rec<db_mux_element>(line_id);
  EXPECT_EQ(line->info_type, DB_MT_GH);
  // One line with two children means the shared part of the two paths is stored once.
  ASSERT_EQ(line->count, 2);
  ASSERT_NE(line->bit_address_info, DB_NO_ID);
  const db_bit_address* bits = db_rec<db_bit_address>(line->bit_address_info);
  // A single entry, two bits wide, selects this line's driver; that matches the two bits per
  // connection set up in Grid.
  ASSERT_EQ(bits->count, 1);
  EXPECT_EQ(db_tail<db_bit_address_entry>(bits)[0].bits, 2);
  for (int i = 0; i < 2; ++i) {
    const db_mux_element* leaf = db_rec<db_mux_element>(db_tail<std::int32_t>(line)[i]);
    EXPECT_EQ(leaf->info_type, DB_MT_PIA);
    EXPECT_EQ(leaf->count, 0);
    EXPECT_EQ(leaf->source_rdf, src.cell.rdf_id);
    EXPECT_EQ(leaf->used_as, DB_MUAT_NO_TYPE);
    EXPECT_NE(leaf->bit_address_info, DB_NO_ID) << "every LAB input has its driver's bits";
  }
  db_end();
}

// After a route, one pass ties idle LAB inputs to signals already present and a second pass
// selects a free source for the rest. The passes have to run in this order, since the second takes
// whatever is still unassigned.
TEST_F(MuxRoute, UnusedLabInputsGetAnInput) {
  ASSERT_EQ(db_begin(), 1);
  Sources s(1, 1);
  Design d(s.list());
  s.source(0)->rdf_id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
  EXPECT_EQ(route(), 0);
  MUX_CELL_CLASS* src = mux_get_cell_from_fitter_cell(s.source(0));
  // Which of the two row lines the router chose is not assumed; the expectations below are
  // expressed through its index k.
  MUX_ROUTING_ELEMENT_CLASS* used_line = src->dests.array[0]->routing_element->get_single_cell_source();
  const int k = used_line->index;
  // Input k of a LAB has row line k as its sole source. In LAB 0 that line carries the signal, so
  // the first pass may join it, whereas input 1 - k sees a free source and is passed over.
  MUX_ROUTING_ELEMENT_CLASS* beside = element(DB_MT_PIA, 0, 0, k);  // same line, LAB 0: all sources used
  MUX_ROUTING_ELEMENT_CLASS* free_one = element(DB_MT_PIA, 0, 0, 1 - k);  // its line is free
  mux_assign_unused_pia_to_used_sources();
  EXPECT_EQ(beside->assigned_cell(), src) << "joins the signal of its only, used source";
  EXPECT_EQ(beside->get_single_cell_source(), used_line);
  EXPECT_EQ(free_one->assigned_cell(), nullptr) << "left for the last pass";
  // Record ids grow as records are made, so everything from this id on was written by the second
  // pass.
  const std::int32_t before = db_next_record_id;
  mux_assign_unused_pia_to_unused_sources();
  // Row 0 has one free-line LAB input per LAB, row 1 four: six records.
  int records = 0;
  for (std::int32_t id = before; id < db_next_record_id; ++id)
    if (db_ptr(id)->type == DBRT_MUX_ELEMENT) {
      const db_mux_element* r = db_rec<db_mux_element>(id);
      // These records belong to no signal, so there is neither a source nor a child; the bits for
      // the selected input are their whole purpose.
      EXPECT_EQ(r->source_rdf, 0);
      EXPECT_EQ(r->count, 0);
      EXPECT_EQ(r->used_as, DB_MUAT_NO_TYPE);
      EXPECT_NE(r->bit_address_info, DB_NO_ID) << "selects its first free source";
      ++records;
    }
  EXPECT_EQ(records, 6);
  db_end();
}

// The fitter's placement calls as the router makes them.
void place_in(fit_cell* cell, int row, int column) {
  cell->bme->row = row;
  cell->bme->col = column;
}
// Clears the position, so that a cell taken out of a LAB looks different from one still in it.
void unplace_from(fit_cell* cell, int) { cell->bme->row = cell->bme->col = 0; }

// Every change of routing state is recorded under its code, and undoing the
// record restores the state before it, redoing it the state after.  (Codes
// 9 to 12 belong to the 2x2 permutation sets.)
TEST_F(MuxRoute, UndoCodesUndoAndRedoTheirChange) {
  mux_fitter_services services;
  services.place_cell = place_in;
  services.unplace_cell = unplace_from;
  mux_set_fitter_services(services);
  // The elements a table entry may work on. They are looked up anew for each case, as the cells
  // live no longer than that case's design.
  struct Parts {
    MUX_CELL_CLASS* src;
    MUX_ROUTING_ELEMENT_CLASS *position, *gh, *pia;
    MUX_CELL_DESTINATION_CLASS* dest;
  };
  using Step = std::function<void(Parts&)>;
  const Step none = [](Parts&) {};
  struct Case {
    // Usually one code; the move between LABs gives two, one for leaving and one for entering, and
    // both must be replayed in the right order.
    std::vector<int> codes;  // recorded, oldest first
    Step prepare, change;
  } cases[] = {
      {{1},
       [](Parts& p) { p.position->assign_cell(p.src), p.gh->assign_cell(p.src); },
       [](Parts& p) { p.position->add_cell_dest(p.gh); }},
      {{2},
       [](Parts& p) {
         p.position->assign_cell(p.src), p.gh->assign_cell(p.src), p.position->add_cell_dest(p.gh);
       },
       [](Parts& p) { p.position->delete_cell_dest(p.gh); }},
      {{3}, none, [](Parts& p) { p.gh->assign_cell(p.src); }},
      {{4}, [](Parts& p) { p.gh->assign_cell(p.src); }, [](Parts& p) { p.gh->unassign_cell(); }},
      {{5}, none, [](Parts& p) { p.src->place(p.position); }},
      {{6}, [](Parts& p) { p.src->place(p.position); }, [](Parts& p) { p.src->unplace(); }},
      {{7}, none, [](Parts& p) { p.dest->set_routing_element(p.pia); }},
      {{8},
       [](Parts& p) { p.dest->set_routing_element(p.pia); },
       [](Parts& p) { p.dest->clear_routing_element(); }},
      {{13}, none, [](Parts& p) { p.gh->set_alternate_destination(p.pia); }},
      {{14},
       [](Parts& p) { p.gh->set_alternate_destination(p.pia); },
       [](Parts& p) { p.gh->clear_alternate_destination(); }},
      {{15}, none, [](Parts& p) { p.gh->set_parent(p.position); }},
      {{16}, [](Parts& p) { p.gh->set_parent(p.position); }, [](Parts& p) { p.gh->clear_parent(); }},
      {{17}, [](Parts& p) { p.src->add_to_lab(p.src->lab); }, [](Parts& p) { p.src->remove_from_lab(); }},
      // A move to another LAB: its undo takes the cell back to its own.
      {{17, 18},
       [](Parts& p) { p.src->add_to_lab(p.src->lab); },
       [](Parts& p) { p.src->remove_from_lab(), p.src->add_to_lab(2); }},
      {{19}, none, [](Parts& p) { p.src->deactivate_cell_dest(p.dest); }},
      {{20},
       [](Parts& p) { p.src->deactivate_cell_dest(p.dest); },
       [](Parts& p) { p.src->activate_cell_dest(p.dest); }},
  };
  // Each case prepares a state, makes one change and compares hashes of the whole routing state:
  // after the change it must differ, after undo it must equal the first hash, after redo the
  // second.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.codes));
    Sources s(1, 1);
    Design d(s.list());
    mux_reset_routing_info();
    mux_undo_active = 1;
    const int base = mux_undo_stack->get_depth();
    Parts p{mux_get_cell_from_fitter_cell(s.source(0)), mcell(0, 0), element(DB_MT_GH, 0, -1, 0),
            element(DB_MT_PIA, 0, 1, 0), nullptr};
    p.dest = p.src->dests.array[0];
    c.prepare(p);
    const std::size_t before = mux_test::routing_state_hash();
    const int depth = mux_undo_stack->get_depth();
    c.change(p);
    const std::size_t after = mux_test::routing_state_hash();
    // Guards the comparisons below: if the hash did not see the change, undo and redo would appear
    // to work without doing anything.
    EXPECT_NE(after, before);
    std::vector<int> recorded;
    for (int k = depth; k < mux_undo_stack->get_depth(); ++k)
      recorded.push_back(mux_undo_stack->records[k].command);
    EXPECT_EQ(recorded, c.codes);
    std::vector<MUX_UNDO_CLASS> taken;
    // Off while records are replayed, since the loop ends when the stack is back at its depth and
    // new records would keep it from getting there.
    mux_undo_active = 0;
    while (mux_undo_stack->get_depth() > depth) {
      taken.push_back(mux_undo_stack->pop());
      taken.back().undo();
    }
    EXPECT_EQ(mux_test::routing_state_hash(), before) << "undone";
    // The records were collected newest first, so a redo walks them backwards to apply the oldest
    // first. The undo that follows uses the collected order as it is.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) it->redo();
    EXPECT_EQ(mux_test::routing_state_hash(), after) << "redone";
    for (MUX_UNDO_CLASS& r : taken) r.undo();
    mux_undo_active = 1;
    // The tested change has been undone already; this takes back the records made by the
    // preparation as well, before the design goes away.
    mux_undo_routing_element_stack(base);
    mux_undo_active = 0;
  }
  mux_set_fitter_services(mux_fitter_services{});
}

// The routing state at each depth of the undo stack, and every return to a
// noted depth that found another state.
struct StateAtDepth {
  // Keyed by stack depth. A new record at a depth seen before overwrites the older hash, because
  // the earlier state was given up when the stack shrank below it.
  std::map<int, std::size_t> hashes;
  int returns = 0;
  std::vector<int> mismatches;
} state_at_depth;

// Called when a change is recorded and when the router has undone to a depth. The first use stores
// the hash and the second compares it. It keeps its data in a global because it is installed as a
// plain function.
void watch_undo(int depth, int undone) {
  StateAtDepth& w = state_at_depth;
  const std::size_t now = mux_test::routing_state_hash();
  if (!undone) {
    w.hashes[depth] = now;
    return;
  }
  // A return below the first recorded change compares nothing.
  const auto it = w.hashes.find(depth);
  if (it == w.hashes.end()) return;
  ++w.returns;
  if (it->second != now) w.mismatches.push_back(depth);
}

// Congested designs make the router try, bump and reassign and undo what
// failed: after each failed attempt the routing state is the one it had
// at the depth the attempt noted.
TEST_F(MuxRoute, EveryFailedAttemptLeavesTheStateOfItsNotedDepth) {
  // These are the two congested fixtures from above, three signals for two LAB inputs and two
  // pinned sources on one row line, chosen because they cannot be routed and so force undone
  // attempts.
  struct Case {
    int signals;
    bool pinned;  // the first two on positions that share a row line
  } cases[] = {{3, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signals);
    Sources s(c.signals, 1);
    if (c.pinned) {
      s.source(0)->pin = g.mcell_vpin[0][0];
      s.source(1)->pin = g.mcell_vpin[0][2];
    }
    Design d(s.list());
    state_at_depth = StateAtDepth{};
    mux_set_undo_observer(watch_undo);
    const int result = route();
    // Removed straight after the route, so that taking the design down is not observed.
    mux_set_undo_observer(nullptr);
    EXPECT_EQ(result, 1);
    // Without this, an empty mismatch list would also come from a run in which no return was ever
    // compared.
    EXPECT_GT(state_at_depth.returns, 0) << "the router undid its attempts";
    EXPECT_EQ(state_at_depth.mismatches, std::vector<int>{});
  }
}


// ---- Cell moves between LABs ----
// The fitter's placement as the router drives it: every position is legal.
void place_at(fit_cell* cell, int row, int column) {
  cell->bme->row = row;
  cell->bme->col = column;
}
// Leaves the position in place, since place_at() overwrites both fields anyway when the cell goes
// to another LAB.
void unplace(fit_cell*, int) {}
int always_legal(fit_cell*, int, int) { return 1; }

// X in LAB 2 (row 1) feeds a macrocell of LAB 0 (row 0), which no row-1
// line reaches; Y, X's input, sits in `y_lab`.
class MuxMove : public MuxRoute {
 protected:
  Fitter x{MUX_RDFMC}, y{MUX_RDFMC}, sink{MUX_RDFMC};
  // The lists point at sibling members, which are declared before them and stay at their address
  // for the fixture's lifetime.
  std::array<fit_cell*, 2> x_out{&sink.cell, nullptr}, x_in{&y.cell, nullptr}, y_out{&x.cell, nullptr};
  void SetUp() override {
    MuxRoute::SetUp();
    mux_fitter_services services;
    services.place_cell = place_at;
    services.unplace_cell = unplace;
    services.cell_would_be_legal = always_legal;
    mux_set_fitter_services(services);
    x.cell.name = "x";
    // Fitter position (2, 1) is LAB 2 and (1, 1) is LAB 0, so X and its sink share a column but
    // not a row, and no path exists until X moves.
    place_at(&x.cell, 2, 1);
    place_at(&sink.cell, 1, 1);
    x.cell.olist = x_out.data();
  }
  // The services and the reassignment counters are global; a leftover move count would eat into
  // the limit on moves in the next test.
  void TearDown() override {
    mux_set_fitter_services(mux_fitter_services{});
    mux_reassignment_info = {};
    MuxRoute::TearDown();
  }
  // Gives X the input Y, placed in LAB `lab` of row 1.
  void add_input(int lab) {
    // The row is fixed at fitter row 2, so the parameter may be 2 or 3: LAB 2 gives column 1 and
    // LAB 3 column 2.
    place_at(&y.cell, 2, 1 + lab % 2);
    y.cell.name = "y";
    y.cell.olist = y_out.data();
    x.cell.ilist = x_in.data();
  }
  MUX_CELL_CLASS* cell_x() { return mux_get_cell_from_fitter_cell(&x.cell); }
};

TEST_F(MuxMove, BlockedCellMovesAcrossRowsSkippingItsOwnColumn) {
  Design d({&x.cell, &sink.cell});
  EXPECT_EQ(route(), 0);
  MUX_CELL_CLASS* c = cell_x();
  // Row 1's other LAB cannot reach row 0 either; row 0's LAB 0 would, but it
  // is in the cell's own column.
  EXPECT_EQ(c->lab, 1);
  EXPECT_EQ(c->row, 0);
  EXPECT_EQ(c->column, 1);
  // Router row 0, column 1 is row 1, column 2 for the fitter. Both sides are checked, because a
  // move has to keep them in step.
  EXPECT_EQ(x.bme.row, 1);
  EXPECT_EQ(x.bme.col, 2) << "the fitter placed it too";
  ASSERT_NE(c->routing_element, nullptr);
  EXPECT_EQ(c->routing_element->lab, 1);
  EXPECT_EQ(c->dests.array[0]->routing_element->lab, 0);
  // The counts move with the cell: one joins LAB 1 and LAB 2 is left empty.
  EXPECT_EQ(mux_lab_info[1].cell_count, 1);
  EXPECT_EQ(mux_lab_info[2].cell_count, 0);
  // The message uses the router's numbering from 0, unlike the fitter's fields checked above.
  EXPECT_NE(mux_test::texts(MUX_D_DEBUG).find("moved cell 'x' from R01C00 to R00C01"), std::string::npos);
  EXPECT_EQ(mux_reassignment_info.cell_move_success, 1);
}

TEST_F(MuxMove, FailedMoveLeavesEverythingAsItWas) {
  // Y in X's LAB feeds X: wherever X goes, Y (row 1) must follow into a row-0
  // LAB, which it cannot reach.
  add_input(2);
  Design d({&x.cell, &y.cell, &sink.cell});
  EXPECT_EQ(route(), 1);
  MUX_CELL_CLASS* c = cell_x();
  EXPECT_EQ(c->lab, 2);
  EXPECT_EQ(c->row, 1);
  EXPECT_EQ(c->column, 0);
  EXPECT_EQ(x.bme.row, 2);
  EXPECT_EQ(x.bme.col, 1);
  // X and Y are both counted in LAB 2 again, so the counts were rolled back along with the
  // positions.
  EXPECT_EQ(mux_lab_info[2].cell_count, 2);
  EXPECT_EQ(mux_lab_info[1].cell_count, 0);
  MUX_CELL_CLASS* cy = mux_get_cell_from_fitter_cell(&y.cell);
  ASSERT_NE(cy->routing_element, nullptr) << "Y is routed into LAB 2 again";
  ASSERT_EQ(cy->dests.size(), 1);
  EXPECT_EQ(cy->dests.array[0]->routing_element->lab, 2);
  EXPECT_EQ(y.cell.bad_user_mux, 0);
  // The failure is charged to X, which has no path to row 0, while Y keeps a clean flag although
  // it was torn up during the attempt.
  EXPECT_EQ(x.cell.bad_user_mux, 1);
  // Shows that a move was really tried; otherwise an untouched state would prove nothing about
  // undoing it.
  EXPECT_GE(mux_reassignment_info.cell_move_total, 1);
  // Y's own moves inside reassignments count, and are undone with them.
  EXPECT_EQ(mux_test::texts(MUX_D_DEBUG).find("moved cell 'x'"), std::string::npos);
  EXPECT_EQ(cy->lab, 2);
}

TEST_F(MuxMove, RerouteStopsOnlyForACellLeftInTheOldLab) {
  struct Case {
    // LAB 2 is the one X leaves and LAB 3 is another LAB of the same row. In both cases Y fails to
    // reach X's new LAB, but only in the first does the failure ask the caller to stop.
    int y_lab, stop;
  } cases[] = {{2, 1}, {3, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.y_lab);
    add_input(k.y_lab);
    Design d({&x.cell, &y.cell, &sink.cell});
    route();
    mux_undo_active = 1;
    const int depth = mux_undo_stack->get_depth();
    MUX_CELL_CLASS* c = cell_x();
    // The move is made by hand, as the router would do it, because mux_reroute_changed_cells()
    // expects the cell to be in its new LAB already and is given the old one as its second
    // argument.
    c->remove_from_lab();
    c->add_to_lab(1);
    int stop = -1;
    EXPECT_EQ(mux_reroute_changed_cells(c, 2, &stop), 0) << "Y cannot reach LAB 1";
    EXPECT_EQ(stop, k.stop);
    // Brings X back to LAB 2 and Y back onto its route, which the two lines after it confirm.
    mux_undo_routing_element_stack(depth);
    mux_undo_active = 0;
    EXPECT_EQ(c->lab, 2);
    EXPECT_NE(mux_get_cell_from_fitter_cell(&y.cell)->routing_element, nullptr);
  }
}

TEST_F(MuxMove, MovesAreBoundedAndNeverNested) {
  Design d({&x.cell, &sink.cell});
  mux_reset_routing_info();
  mux_init_lab_info_cell_list();
  struct Case {
    // The limit is 100 moves per run: a total of 100 refuses, 99 allows one more and ends at 100.
    // A depth of 1 means a move is under way, and a second one inside it is refused without being
    // counted.
    int total, depth, moved, total_after;
  } cases[] = {{100, 0, 0, 100}, {0, 1, 0, 0}, {99, 0, 1, 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.total);
    mux_reassignment_info = {};
    mux_reassignment_info.cell_move_total = k.total;
    mux_reassignment_info.cell_move_depth = k.depth;
    mux_undo_active = 1;
    const int depth = mux_undo_stack->get_depth();
    EXPECT_EQ(mux_move_blocking_cell(cell_x()), k.moved);
    EXPECT_EQ(mux_reassignment_info.cell_move_total, k.total_after);
    // The depth is back at its starting value in all three cases, so a finished move does not
    // block the next.
    EXPECT_EQ(mux_reassignment_info.cell_move_depth, k.depth);
    // Returns X to LAB 2, so the next case starts from the same layout.
    mux_undo_routing_element_stack(depth);
    mux_undo_active = 0;
    EXPECT_EQ(cell_x()->lab, 2);
  }
}

// Pins belong to no LAB, so asking to move one is a caller's mistake and ends in a failed check,
// not in a quiet refusal.
TEST_F(MuxMove, OnlyMacrocellsMove) {
  Fitter pin(MUX_RDFINP);
  Design d({&pin.cell});
  MUX_CELL_CLASS* c = mux_get_cell_from_fitter_cell(&pin.cell);
  EXPECT_EQ(check_only([&] { mux_move_cell_within_row(c); }), "cell->is_mcell() @ muxroute");
}

}  // namespace
