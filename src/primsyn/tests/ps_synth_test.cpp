// Primitive synthesis on designs whose primitives hold their calculated
// equations: constant pins, registers and their cells, toggles, register
// copies for a second pin, bidirectional halves, global and logic clocks,
// NOT-gate push-back and the records no cell can implement.

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "ps_testenv.h"

namespace {

using ls_test::make_gate;
using ls_test::make_input;

class PsSynth : public ps_test::Synth {
 protected:
  void SetUp() override {
    Synth::SetUp();
    begin_with_inputs();
    // The cases read and change the logic cell's ports of the device.
    ASSERT_NE(ls_ddf.lc_ports, nullptr) << "no device description: the device files (target device_data) "
                                           "are not built beside the program";
  }
  // A register of D and in2 equations, clocked by the clock pin.
  std::int32_t reg(std::int32_t d, std::int32_t in2) {
    std::int32_t r = make_gate(DBRT_DFFE, {d, in2, lit(clk), 0, 0, 0});
    db_ptr(r)->flags |= LS_FLAG_CALCULATED;
    return r;
  }
  std::int32_t output(std::int32_t literal) { return make_gate(DBRT_OUTPUT, {lit(literal), lit(DB_GND_ID)}); }
  std::int32_t cell_of(std::int32_t prim) { return ps_node(prim)->rdf_id; }
  // The value of `id` (signed: its complement where negative) for the pins
  // of `pin_of` set as the bits of v: a combinational cell's data sum read
  // through the cells it reads.
  static bool value_through_cells(const std::map<std::int32_t, std::size_t>& pin_of, std::int32_t id, unsigned v) {
    const std::int32_t a = DB_ABS(id);
    if (const auto p = pin_of.find(a); p != pin_of.end()) return (((v >> p->second) & 1) != 0) == (id > 0);
    const std::int32_t eq = cell(a)->input_eqs[PS_IN1];
    bool sum = false;
    for (int k = 0; k < ps_eq_pterms(DB_ABS(eq)); ++k) {
      bool term = true;
      for (const std::int32_t* f = ps_pt_factors(DB_ABS(ps_eq_terms(DB_ABS(eq))[k])); *f != 0; ++f)
        term = term && value_through_cells(pin_of, *f, v);
      sum = sum || term;
    }
    return (eq < 0 ? !sum : sum) == (id > 0);
  }
};

// The value of a cell's equation for inputs given by cell: each factor a
// literal of an input cell.
bool value_of(std::int32_t eq, const std::map<std::int32_t, bool>& inputs) {
  bool sum = false;
  for (int k = 0; k < ps_eq_pterms(DB_ABS(eq)); ++k) {
    bool term = true;
    for (const std::int32_t* f = ps_pt_factors(DB_ABS(ps_eq_terms(DB_ABS(eq))[k])); *f != 0; ++f)
      term = term && (*f == DB_VCC_ID || (*f != DB_GND_ID && inputs.at(DB_ABS(*f)) == (*f > 0)));
    sum = sum || term;
  }
  return eq < 0 ? !sum : sum;
}

TEST_F(PsSynth, PinsOfConstantValueAreReported) {
  make_gate(DBRT_OUTPUT, {lit(DB_VCC_ID), lit(DB_GND_ID)});
  make_gate(DBRT_OUTPUT, {lit(DB_GND_ID), lit(DB_GND_ID)});
  ps_prim_synthesize(0);
  EXPECT_EQ(ps_test::count(PS_W_PIN_VCC), 1);
  EXPECT_EQ(ps_test::count(PS_W_PIN_GND), 1);
}

TEST_F(PsSynth, ARegisteredPinBecomesOneCellReadingInputCells) {
  std::int32_t r = reg(lit(x), lit(DB_GND_ID));
  std::int32_t pin = output(r);
  ps_prim_synthesize(0);
  std::int32_t c = ps_node(pin)->rdf_id;
  ASSERT_GT(c, 0);
  EXPECT_EQ(cell_of(r), c);
  EXPECT_EQ(cell(c)->reg_id, r);
  EXPECT_EQ(cell(c)->pin_id, pin);
  EXPECT_EQ(cell(c)->resource, DBRT_DFFE);
  EXPECT_EQ(cell(c)->rdf_bits & (RDFPIN | RDFOUT | RDFMC | RDFCOM), RDFPIN | RDFOUT | RDFMC);
  // The data and clock name the input cells of the pins.
  std::int32_t in_cell = ps_simple_eq(c, PS_IN1);
  ASSERT_EQ(db_ptr(in_cell)->type, DBRT_RDF);
  EXPECT_EQ(cell(in_cell)->pin_id, x);
  EXPECT_EQ(cell(in_cell)->rdf_bits, RDFPIN | RDFINP);
  EXPECT_EQ(cell(ps_simple_eq(c, PS_CLK))->pin_id, clk);
  EXPECT_NE(cell(c)->rdf_bits & RDFASY, 0u);
  // No empty cell is left.
  for (std::int32_t id : cells()) EXPECT_TRUE(cell(id)->input_eqs[PS_IN1] != 0 || (cell(id)->rdf_bits & RDFINP)) << id;
}

TEST_F(PsSynth, ARegisterFedByItsOwnOutputToggles) {
  struct Case {
    const char* what;
    bool inverted;       // the feedback is the complement of the register
    bool no_toggle_bit;  // the device flag word has 0x2
  };
  for (const Case& k : {Case{"true feedback", false, false}, Case{"inverted feedback", true, false},
                        Case{"device without toggle recognition", false, true}}) {
    SCOPED_TRACE(k.what);
    std::int32_t r = reg(0, lit(x));
    ls_source(r, 0) = lit(k.inverted ? -r : r);
    output(r);
    if (k.no_toggle_bit) ls_ddf.hdr.flags |= 0x2;
    ps_prim_synthesize(0);
    ls_ddf.hdr.flags &= ~0x2u;
    std::int32_t c = cell_of(r);
    if (k.no_toggle_bit) {
      EXPECT_EQ(cell(c)->rdf_bits & RDFTOGGLE, 0u);
      EXPECT_EQ(ps_simple_eq(c, PS_IN1), c);
    } else {
      EXPECT_NE(cell(c)->rdf_bits & RDFTOGGLE, 0u);
      EXPECT_EQ((cell(c)->rdf_bits & RDFXORINV) != 0, k.inverted);
      EXPECT_EQ(ps_simple_eq(c, PS_IN2), k.inverted ? -c : c);
      EXPECT_EQ(ls_source(r, 1), cell(c)->input_eqs[PS_IN2]);
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin();
    x = make_input();
    clk = make_input();
  }
}

TEST_F(PsSynth, AConstantInTheFirstXorInputMovesToTheSecond) {
  std::int32_t r = reg(lit(DB_VCC_ID), lit(x));
  output(r);
  ps_prim_synthesize(0);
  std::int32_t c = cell_of(r);
  EXPECT_EQ(ps_simple_eq(c, PS_IN2), DB_VCC_ID);
  EXPECT_NE(cell(c)->rdf_bits & RDFXORINV, 0u);
  EXPECT_EQ(db_ptr(ps_simple_eq(c, PS_IN1))->type, DBRT_RDF);
}

TEST_F(PsSynth, ARegisterDrivingTwoPinsGetsASecondCellWithItsOwnFeedbackTerms) {
  // The pins read it in the same polarity: each copy's feedback is its own
  // cell, never the other copy.  One true and one inverted: a cell of each
  // polarity would power up equal (both low), not complementary, and keep
  // apart while the register holds its state, so one cell holds it, true,
  // and the other pin reads that cell.
  struct Case {
    const char* what;
    bool first_inverted, second_inverted;
  };
  for (const Case& k : {Case{"both true", false, false}, Case{"first inverted", true, false},
                        Case{"second inverted", false, true}}) {
    SCOPED_TRACE(k.what);
    std::int32_t r = reg(0, lit(DB_GND_ID));
    std::int32_t d = ls_test::make_db_equation({{r, x}, {y}});
    ls_source(r, 0) = d;
    std::int32_t shared_term = ls_dbeq_pterms(d)[1];
    output(k.first_inverted ? -r : r);
    output(k.second_inverted ? -r : r);
    ps_prim_synthesize(0);
    std::vector<std::int32_t> reg_cells;
    for (std::int32_t id : cells())
      if (cell(id)->reg_id == r && cell(id)->input_eqs[PS_CLK] != 0) reg_cells.push_back(id);
    if (k.first_inverted != k.second_inverted) {
      ASSERT_EQ(reg_cells.size(), 1u);
      EXPECT_FALSE(cell(reg_cells[0])->rdf_bits & RDFWLINV) << "the register is held true";
      db_end();
      ASSERT_EQ(db_begin(), 1);
      begin_with_inputs();
      continue;
    }
    ASSERT_EQ(reg_cells.size(), 2u);
    EXPECT_EQ(cell(reg_cells[0])->reg_sfx, 0);
    EXPECT_EQ(cell(reg_cells[1])->reg_sfx, 1);
    std::int32_t e0 = cell(reg_cells[0])->input_eqs[PS_IN1], e1 = cell(reg_cells[1])->input_eqs[PS_IN1];
    ASSERT_NE(e0, e1);
    // The term with the feedback is copied; the other stays shared.
    EXPECT_NE(ls_dbeq_pterms(DB_ABS(e0))[0], ls_dbeq_pterms(DB_ABS(e1))[0]);
    if (!k.first_inverted && !k.second_inverted) {
      EXPECT_EQ(ls_dbeq_pterms(e0)[1], shared_term);
      EXPECT_EQ(ls_dbeq_pterms(e1)[1], shared_term);
    }
    // Each copy's feedback names its own cell.
    for (std::int32_t c : reg_cells) {
      bool own = false, other = false;
      const std::int32_t eq = DB_ABS(cell(c)->input_eqs[PS_IN1]);
      for (int t = 0; t < ps_eq_pterms(eq); ++t)
        for (const std::int32_t* f = ls_dbpt_factors(DB_ABS(ls_dbeq_pterms(eq)[t])); *f != 0; ++f) {
          own = own || DB_ABS(*f) == c;
          other = other || (DB_ABS(*f) != c && (DB_ABS(*f) == reg_cells[0] || DB_ABS(*f) == reg_cells[1]));
        }
      EXPECT_TRUE(own) << c;
      EXPECT_FALSE(other) << c;
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

// A register two pins read in opposite polarities, whose logic reads its
// own state through records every cell of it would share (an expander,
// a buffer's cell): those records name the register's first cell, so a
// second cell of the other polarity would toggle on the first one's state
// (the two power up equal, not complementary, and never agree).  One cell
// holds the register, in true polarity whichever pin comes first (so that
// it powers up low, as the design's register does); the other pin reads
// that cell.  A register without such records is read so too: two cells
// of opposite polarities power up equal, so until it first loads one pin
// shows the register's complement wrong.  Pins reading it in one polarity
// keep a cell each: their cells are equal from power-up.
TEST_F(PsSynth, ARegisterReadInBothPolaritiesThroughSharedLogicHasOneCell) {
  enum Through { kExpanders, kBuffer, kDataExpander, kPlainToggle, kPlainData };
  struct Case {
    const char* what;
    Through through;
    int first, second;  // the pins' polarities: 1 true, -1 complement
    std::size_t register_cells;
  };
  for (const Case& k : {Case{"toggle through expanders, complement pin first", kExpanders, -1, 1, 1},
                        Case{"toggle through expanders, true pin first", kExpanders, 1, -1, 1},
                        Case{"toggle through a buffer's cell, complement pin first", kBuffer, -1, 1, 1},
                        Case{"data through an expander, true pin first", kDataExpander, 1, -1, 1},
                        Case{"toggle through expanders, both pins true", kExpanders, 1, 1, 2},
                        // A toggle of one term needs no shared record: its
                        // cells, once apart, stay apart all the same.
                        Case{"plain toggle, complement pin first", kPlainToggle, -1, 1, 1},
                        Case{"plain toggle, true pin first", kPlainToggle, 1, -1, 1},
                        // Data of its own in each cell: each would load the
                        // design's value, but only from the first clock on
                        // (both power up low), so one cell holds it here too.
                        Case{"plain data, true pin first", kPlainData, 1, -1, 1},
                        Case{"plain data, complement pin first", kPlainData, -1, 1, 1},
                        Case{"plain data, both pins true", kPlainData, 1, 1, 2}}) {
    SCOPED_TRACE(k.what);
    std::int32_t r = reg(0, 0);
    // The toggle y & (x xor r) as synthesis leaves an enabled register on
    // a part without a clock enable: one term of y and the complements of
    // two expanders (or a buffer of x xor r); the second input is the
    // register's own output.
    const auto expander = [](std::vector<std::int32_t> f) {
      return ps_eq_terms(ls_test::make_db_equation({f}))[0];
    };
    if (k.through == kBuffer) {
      std::int32_t b = make_gate(DBRT_SOFT, {ls_test::make_db_equation({{x, -r}, {-x, r}}), lit(DB_GND_ID)});
      db_ptr(b)->flags |= LS_FLAG_CALCULATED;
      ls_source(r, 0) = ls_test::make_db_equation({{y, b}});
    } else if (k.through == kExpanders) {
      ls_source(r, 0) = ls_test::make_db_equation({{y, -expander({x, r}), -expander({-x, -r})}});
    } else if (k.through == kDataExpander) {
      ls_source(r, 0) = ls_test::make_db_equation({{y, expander({x, -r})}, {-y, x}});
    } else {
      ls_source(r, 0) = ls_test::make_db_equation({{y, x}});
    }
    ls_source(r, 1) = lit(k.through == kDataExpander || k.through == kPlainData ? DB_GND_ID : r);
    const std::int32_t pins[2] = {output(k.first * r), output(k.second * r)};
    ps_prim_synthesize(0);
    std::vector<std::int32_t> held;
    for (std::int32_t id : cells())
      if (cell(id)->reg_id == r && cell(id)->input_eqs[PS_CLK] != 0) held.push_back(id);
    ASSERT_EQ(held.size(), k.register_cells);
    const std::int32_t c = held[0];
    const int holds = (cell(c)->rdf_bits & RDFWLINV) ? -1 : 1;
    EXPECT_EQ(holds, 1) << "the register is held true";
    for (int p = 0; p < 2; ++p) {
      const std::int32_t pc = ps_node(pins[p])->rdf_id;
      const int polarity = p == 0 ? k.first : k.second;
      if (std::find(held.begin(), held.end(), pc) != held.end()) {
        EXPECT_EQ((cell(pc)->rdf_bits & RDFWLINV) ? -1 : 1, polarity) << "pin " << p << " holds the register";
        continue;
      }
      EXPECT_EQ(cell(pc)->input_eqs[PS_CLK], 0) << "pin " << p;
      EXPECT_EQ(ps_get_source(pc), polarity * holds * c) << "pin " << p << " reads the register's cell";
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

TEST_F(PsSynth, BidirectionalHalvesAreKeptWhereLogicReadsThem) {
  // How the register reads itself: not at all; in its data sum beside the
  // toggle (t.t = t.q: the data needs the cell's feedback line, which the
  // pin's input cannot give); or as its toggle alone (d = q: inside the
  // macrocell, no line needed).
  enum Self { kNone, kDataAndToggle, kToggleOnly };
  struct Case {
    const char* what;
    bool input_read, output_read;
    bool dual_pairs;  // a pin of the part may serve a dual I/O pair (its mask has the dual bit)
    Self self = kNone;
  };
  for (const Case& k :
       {Case{"input never read", false, false, true}, Case{"only the input read", true, false, true},
        Case{"both read", true, true, true}, Case{"both read, no dual pairs", true, true, false},
        Case{"the register read by its own data", true, false, true, kDataAndToggle},
        Case{"the register read by its own data, no dual pairs", true, false, false, kDataAndToggle},
        Case{"the register read as its toggle alone", true, false, true, kToggleOnly}}) {
    SCOPED_TRACE(k.what);
    // The run ends by closing the device, which the next case opens afresh.
    if (k.dual_pairs) ls_ddf.vp[1].mask |= RDFDUAL;
    std::int32_t oe = make_input();
    // The pin's buffer is fed by a register, which logic may read as well.
    std::int32_t r = reg(lit(x), lit(DB_GND_ID));
    if (k.self != kNone) ls_source(r, 0) = lit(r);
    if (k.self == kDataAndToggle) ls_source(r, 1) = lit(r);
    std::int32_t tri = make_gate(DBRT_TRI, {lit(r), lit(DB_GND_ID), lit(oe)});
    std::int32_t pin = make_gate(DBRT_BIDIR, {lit(tri), lit(DB_GND_ID)});
    db_ptr(tri)->flags |= PS_DRIVES_BIDIR;
    std::int32_t pin_reader = 0, reg_reader = 0;
    if (k.input_read) pin_reader = make_gate(DBRT_OUTPUT, {ls_test::make_db_equation({{tri, y}}), lit(DB_GND_ID)});
    if (k.output_read) reg_reader = make_gate(DBRT_OUTPUT, {ls_test::make_db_equation({{r, y}}), lit(DB_GND_ID)});
    ps_prim_synthesize(0);
    std::int32_t out_cell = ps_node(pin)->rdf_id;
    ASSERT_GT(out_cell, 0);
    EXPECT_EQ(cell(out_cell)->tri_id, tri);
    std::vector<std::int32_t> inputs_of_pin;
    for (std::int32_t id : cells())
      if ((cell(id)->rdf_bits & RDFINP) && cell(id)->pin_id == pin) inputs_of_pin.push_back(id);
    const std::int32_t read_pin = k.input_read ? ps_rdf(ps_node(pin_reader)->rdf_id)->input_eqs[PS_IN1] : 0;
    const auto reads = [](std::int32_t eq, std::int32_t c) {
      const std::int32_t* f = ps_pt_factors(ps_eq_terms(eq)[0]);
      return DB_ABS(f[0]) == c || DB_ABS(f[1]) == c;
    };
    const bool register_read = k.output_read || k.self == kDataAndToggle;
    // The register's cell, wherever it went, still reads its own output in
    // its data: the register, never the pin's input.
    const std::int32_t reg_cell = DB_ABS(ps_node(r)->rdf_id);
    if (k.self == kDataAndToggle) {
      EXPECT_EQ(DB_ABS(ps_simple_eq(reg_cell, PS_IN1)), reg_cell);
      EXPECT_NE(cell(reg_cell)->rdf_bits & RDFTOGGLE, 0u);
      EXPECT_EQ(cell(reg_cell)->rdf_bits & (RDFIO | RDFINP), 0u);
    }
    if (!k.dual_pairs) {
      // The register moves into a buried cell, which its reader names; the
      // pin's cell passes it to the pin and serves as the pin's input.
      const std::int32_t buried = ps_node(r)->rdf_id;
      ASSERT_GT(buried, 0);
      EXPECT_NE(buried, out_cell);
      EXPECT_EQ(cell(buried)->reg_id, r);
      EXPECT_EQ(cell(buried)->rdf_bits & (RDFPIN | RDFOUT), 0u);
      EXPECT_EQ(ps_simple_eq(out_cell, PS_IN1), buried);
      EXPECT_TRUE(inputs_of_pin.empty());
      EXPECT_EQ(cell(out_cell)->dualio_id, 0);
      EXPECT_EQ(cell(out_cell)->rdf_bits & RDFDUAL, 0u);
      EXPECT_NE(cell(out_cell)->rdf_bits & RDFIO, 0u);
      EXPECT_TRUE(reads(read_pin, out_cell));
      if (reg_reader != 0) EXPECT_TRUE(reads(ps_rdf(ps_node(reg_reader)->rdf_id)->input_eqs[PS_IN1], buried));
    } else if (register_read) {
      EXPECT_EQ(cell(out_cell)->reg_id, r);
      ASSERT_EQ(inputs_of_pin.size(), 1u);
      EXPECT_EQ(cell(out_cell)->dualio_id, inputs_of_pin[0]);
      EXPECT_NE(cell(out_cell)->rdf_bits & RDFDUAL, 0u);
      EXPECT_EQ(DB_ABS(ps_node(tri)->rdf_id), inputs_of_pin[0]);
      EXPECT_TRUE(reads(read_pin, inputs_of_pin[0]));
    } else {
      EXPECT_EQ(cell(out_cell)->reg_id, r);
      EXPECT_TRUE(inputs_of_pin.empty());
      EXPECT_EQ(cell(out_cell)->dualio_id, 0);
      // Logic reading the pin reads the output cell, which serves as its input.
      EXPECT_EQ((cell(out_cell)->rdf_bits & RDFIO) != 0, k.input_read);
      EXPECT_EQ(DB_ABS(ps_node(tri)->rdf_id), out_cell);
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin();
    x = make_input();
    y = make_input();
    clk = make_input();
  }
}

// The register a bidirectional pin reads through an inverter, pushed back
// into its cell, keeps the one inversion when it moves into a buried cell
// of its own (a part without dual I/O pairs): its data complemented once.
TEST_F(PsSynth, ABuriedPinDriverPushedBackIsInvertedOnce) {
  std::int32_t oe = make_input();
  std::int32_t r = reg(lit(x), lit(DB_GND_ID));
  std::int32_t tri = make_gate(DBRT_TRI, {lit(-r), lit(DB_GND_ID), lit(oe)});
  make_gate(DBRT_BIDIR, {lit(tri), lit(DB_GND_ID)});
  db_ptr(tri)->flags |= PS_DRIVES_BIDIR;
  make_gate(DBRT_OUTPUT, {ls_test::make_db_equation({{tri, y}}), lit(DB_GND_ID)});
  make_gate(DBRT_OUTPUT, {ls_test::make_db_equation({{r, y}}), lit(DB_GND_ID)});
  ps_prim_synthesize(0);
  const std::int32_t buried = ps_node(r)->rdf_id;
  ASSERT_LT(buried, 0) << "the buried cell holds the complement";
  const std::int32_t cx = ps_node(x)->rdf_id;
  for (bool v : {false, true}) {
    const bool in1 = value_of(cell(buried)->input_eqs[PS_IN1], {{cx, v}});
    const bool in2 = value_of(cell(buried)->input_eqs[PS_IN2], {{cx, v}});
    EXPECT_EQ(in1 != in2, !v) << "x = " << v;
  }
}

// A register whose data is the complement of a soft buffer takes the
// buffer's equations, which NOT-gate push-back complements back: the cell
// holds the register itself, so every reader names it true, whichever
// groups it first, and it is not reported as pushed back (it powers up as
// the design says).  With a preset the part lacks, the register is built
// inverted all the same: the buffer's equations are its complement as they
// stand, and every reader names the cell's complement.
TEST_F(PsSynth, ARegisterOfTheComplementOfASoftBufferKeepsItsPolarity) {
  for (bool preset : {false, true}) {
    SCOPED_TRACE(preset ? "a preset the part lacks" : "no preset");
    if (preset) {  // Barrow's macrocell: a clear and no preset
      ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
      ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
      ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
    }
    const std::int32_t soft = make_gate(DBRT_SOFT, {lit(x), lit(y)});  // x XOR y
    const std::int32_t prn = make_input();
    const std::int32_t r = make_gate(
        DBRT_DFFE, {lit(-soft), lit(DB_GND_ID), lit(clk), preset ? lit(DB_GND_ID) : 0, preset ? lit(prn) : 0, 0});
    db_ptr(r)->flags |= LS_FLAG_CALCULATED;
    for (int slot : {0, 1}) db_rec<db_db_equation>(DB_ABS(ps_source(r, slot)))->eq_type |= 4;
    std::vector<std::int32_t> pins;
    for (std::int32_t other : {x, y})
      pins.push_back(make_gate(DBRT_OUTPUT, {ls_test::make_db_equation({{r, other}}), lit(DB_GND_ID)}));
    ps_prim_synthesize(0);
    const std::int32_t c = cell_of(r);
    ASSERT_NE(c, 0);
    EXPECT_EQ(c < 0, preset);
    EXPECT_EQ((cell(c)->rdf_bits & RDFWLINV) != 0, preset);
    for (std::int32_t pin : pins) {
      const std::int32_t eq = cell(ps_node(pin)->rdf_id)->input_eqs[PS_IN1];
      EXPECT_EQ(ps_pt_factors(ps_eq_terms(DB_ABS(eq))[0])[0], c) << "pin " << pin;
    }
    // The cell's data: the register's own, or its complement.
    const std::int32_t cx = ps_node(x)->rdf_id, cy = ps_node(y)->rdf_id;
    for (int v = 0; v < 4; ++v) {
      const std::map<std::int32_t, bool> in = {{cx, (v & 1) != 0}, {cy, (v & 2) != 0}};
      const bool data = value_of(cell(c)->input_eqs[PS_IN1], in) != value_of(cell(c)->input_eqs[PS_IN2], in);
      EXPECT_EQ(data, (((v & 1) != 0) == ((v & 2) != 0)) != preset) << "x, y = " << (v & 1) << ", " << v / 2;
    }
    EXPECT_EQ(ps_test::count(PS_M_PUSHBACK_POWER_UP), 0);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
    ps_test::reported().clear();
  }
}

// An output pin of a bidirectional pin's buffer, or of its complement,
// reads the pin, as logic does (logic that read the pin reduced to the pin
// alone; the database builder refuses a buffer wired to two pins).
TEST_F(PsSynth, AnOutputOfABidirectionalPinsBufferReadsThePin) {
  for (bool complement : {true, false}) {
    SCOPED_TRACE(complement ? "the complement" : "the buffer itself");
    std::int32_t oe = make_input();
    std::int32_t tri = make_gate(DBRT_TRI, {ls_test::make_db_equation({{x, y}}), lit(DB_GND_ID), lit(oe)});
    std::int32_t pin = make_gate(DBRT_BIDIR, {lit(tri), lit(DB_GND_ID)});
    db_ptr(tri)->flags |= PS_DRIVES_BIDIR;
    std::int32_t copy = make_gate(DBRT_OUTPUT, {lit(complement ? -tri : tri), lit(DB_GND_ID)});
    ps_prim_synthesize(0);
    EXPECT_EQ(ps_test::count(PS_E_TRI_DRIVES_SEVERAL), 0);
    std::int32_t out_cell = ps_node(pin)->rdf_id, copy_cell = ps_node(copy)->rdf_id;
    ASSERT_GT(copy_cell, 0);
    EXPECT_NE(copy_cell, out_cell);
    EXPECT_EQ(cell(copy_cell)->tri_id, 0);
    const std::int32_t read = DB_ABS(ps_node(tri)->rdf_id);
    EXPECT_EQ(ps_simple_eq(copy_cell, PS_IN1), complement ? -read : read) << "the copy reads the pin";
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

TEST_F(PsSynth, GlobalClocksAndLogicClocksAreClassified) {
  std::int32_t g = make_gate(DBRT_GLOBAL, {lit(clk), lit(DB_GND_ID)});
  std::int32_t r1 = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(g), 0, 0, 0});
  std::int32_t r2 = make_gate(DBRT_DFFE, {lit(y), lit(DB_GND_ID), ps_source(r1, 2), 0, 0, 0});
  std::int32_t r3 = make_gate(DBRT_DFFE, {lit(y), lit(DB_GND_ID), ls_test::make_db_equation({{x}, {y}}), 0, 0, 0});
  for (std::int32_t r : {r1, r2, r3}) output(r);
  ps_prim_synthesize(0);
  for (std::int32_t r : {r1, r2}) {
    std::int32_t c = cell_of(r);
    EXPECT_NE(cell(c)->rdf_bits & RDFSYN, 0u) << r;
    EXPECT_EQ(cell(c)->rdf_bits & RDFASY, 0u) << r;
  }
  EXPECT_NE(db_ptr(ls_dbeq_pterms(ps_source(r1, 2))[0])->flags & PS_GLOBAL_TERM, 0u);
  EXPECT_NE(cell(cell_of(r3))->rdf_bits & RDFASY, 0u);
  // The input cell of the clock pin drives a global clock and is named by the GLOBAL.
  std::int32_t source = ps_simple_eq(cell_of(r1), PS_CLK);
  EXPECT_NE(cell(source)->rdf_bits & RDFCLK, 0u);
  EXPECT_EQ(cell(source)->reg_id, g);
}

TEST_F(PsSynth, AGlobalOfAPolarityTheInputRefusesIsAnError) {
  // The clock input accepts true global signals only (0x20).
  ls_ddf.lc_ports[PS_CLK].w[5] = 0x20;
  std::int32_t g = make_gate(DBRT_GLOBAL, {lit(clk), lit(DB_GND_ID)});
  std::int32_t r = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(-g), 0, 0, 0});
  output(r);
  ps_prim_synthesize(0);
  EXPECT_EQ(ps_test::count(PS_E_GLOBAL_INVERTED), 1);
  EXPECT_EQ(cell(cell_of(r))->rdf_bits & RDFSYN, 0u);
}

// A global that logic synthesis promoted by itself (a GLOBAL fed by the
// pin's copy, which names the pin it was made from) reaching a slot in the
// polarity the slot's global line refuses: the slot takes the pin as logic,
// as it takes the pin written plainly.  A global the user wrote keeps the
// refusal.  Two registers share one clear equation: the second finds the
// term already marked as a global's and takes it as logic too.
TEST_F(PsSynth, AnAutomaticGlobalOfARefusedPolarityIsTakenAsLogic) {
  struct Case {
    const char* what;
    int slot;
    bool automatic;
  };
  for (const Case& k : {Case{"clock, automatic", PS_CLK, true}, Case{"clock, the user's", PS_CLK, false},
                        Case{"clear, automatic", PS_CLR, true}, Case{"clear, the user's", PS_CLR, false},
                        Case{"preset, automatic", PS_PRE, true}, Case{"enable, automatic", PS_OE, true},
                        Case{"enable, the user's", PS_OE, false}}) {
    SCOPED_TRACE(k.what);
    const ddf_port kept = ls_ddf.lc_ports[k.slot];
    // The slot's global line takes the true signal alone; the slot reads
    // the global's complement.
    ls_ddf.lc_ports[k.slot].w[5] = 0x20;
    ls_ddf.lc_ports[k.slot].w[3] = 0;
    if (k.automatic) ps_node(clk)->machine = x;
    const std::int32_t g = make_gate(DBRT_GLOBAL, {lit(clk), lit(DB_GND_ID)});
    const std::int32_t complement = lit(-g);
    std::vector<std::int32_t> readers;  // the cells that read the complement
    std::uint32_t global_bit = 0;
    if (k.slot == PS_OE) {
      const std::int32_t tri = make_gate(DBRT_TRI, {lit(y), lit(DB_GND_ID), complement});
      readers.push_back(make_gate(DBRT_OUTPUT, {lit(tri), lit(DB_GND_ID)}));
      global_bit = RDFGLOE_CELL;
    } else {
      for (int n = 0; n < (k.slot == PS_CLK ? 1 : 2); ++n) {
        std::vector<std::int32_t> src = {lit(n == 0 ? x : y), lit(DB_GND_ID), lit(clk), 0, 0, 0};
        src[static_cast<std::size_t>(k.slot)] = complement;
        readers.push_back(make_gate(DBRT_DFFE, src));
        output(readers.back());
      }
      global_bit = k.slot == PS_CLK ? RDFSYN : k.slot == PS_CLR ? RDFGLCLR_CELL : RDFGLPRE_CELL;
    }
    auto refusals = [] { return ps_test::count(PS_E_GLOBAL_INVERTED) + ps_test::count(PS_E_GLOBAL_TRUE); };
    const int before = refusals();
    ps_prim_synthesize(0);
    EXPECT_EQ(refusals() - before, k.automatic ? 0 : static_cast<int>(readers.size())) << "one a reader";
    if (k.automatic) {
      for (std::int32_t r : readers) {
        const std::int32_t c = DB_ABS(cell_of(r));
        ASSERT_GT(c, 0);
        EXPECT_EQ(cell(c)->rdf_bits & global_bit, 0u) << "no global line";
        if (k.slot == PS_CLK) {
          EXPECT_NE(cell(c)->rdf_bits & RDFASY, 0u) << "a clock of the array";
        }
        const std::int32_t s = ps_simple_eq(c, k.slot);
        EXPECT_LT(s, 0) << "the complement";
        EXPECT_EQ(DB_ABS(s), DB_ABS(ps_group_rdf(g, 1))) << "of the pin's cell";
      }
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
    ls_ddf.lc_ports[k.slot] = kept;
  }
}

// A global that drives inputs of two kinds (a clock and output enables or
// clears, a clear and output enables) cannot do so from one dedicated pin:
// it keeps the first of clock, clear and enable, and where the macrocell
// takes the others in a term of its own, their readers take the signal
// through the term; an output enable that takes global pins alone (a Slate
// macrocell) keeps the global.  A global of one kind stays global.
TEST_F(PsSynth, AGlobalOfTwoKindsKeepsOneAndDrivesTheOthersThroughTerms) {
  struct Case {
    const char* what;
    bool clocks, clears;  // the global clocks a register, clears another
    int oe_forms;         // the output enable's port word 4
    bool oe_global_kept, clear_global_kept;
  };
  for (const Case& k :
       {Case{"clock, clear and enable", true, true, 1, false, false},
        Case{"clock, clear and an enable of global pins alone", true, true, 0x26, true, false},
        Case{"clear and enable", false, true, 1, false, true},
        Case{"an enable alone", false, false, 1, true, false}}) {
    SCOPED_TRACE(k.what);
    ls_ddf.lc_ports[PS_OE].w[4] = k.oe_forms;
    const std::int32_t g = make_gate(DBRT_GLOBAL, {lit(clk), lit(DB_GND_ID)});
    const std::int32_t r = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(k.clocks ? g : y), 0, 0, 0});
    output(r);
    // A register cleared by the global (the clear slot takes the pin's
    // complement, as its port table says).
    const std::int32_t cleared =
        make_gate(DBRT_DFFE, {lit(y), lit(DB_GND_ID), lit(x), lit(k.clears ? -g : -y), 0, 0});
    output(cleared);
    const std::int32_t tri = make_gate(DBRT_TRI, {lit(y), lit(DB_GND_ID), lit(g)});
    const std::int32_t pin = make_gate(DBRT_OUTPUT, {lit(tri), lit(DB_GND_ID)});
    ps_prim_synthesize(0);
    EXPECT_EQ(ps_test::count(PS_E_GLOBAL_INVERTED) + ps_test::count(PS_E_GLOBAL_TRUE), 0);
    const std::int32_t out = ps_node(pin)->rdf_id;
    ASSERT_GT(out, 0);
    const std::int32_t source = DB_ABS(ps_simple_eq(out, PS_OE));
    ASSERT_GT(source, DB_FIRST_ID) << "the enable reads the pin's cell, as a global or through its term";
    EXPECT_EQ((cell(out)->rdf_bits & RDFGLOE_CELL) != 0, k.oe_global_kept);
    EXPECT_EQ((cell(source)->rdf_bits & RDFGLOE_SOURCE) != 0, k.oe_global_kept);
    EXPECT_EQ((cell(source)->rdf_bits & RDFCLK) != 0, k.clocks);
    if (k.clocks) EXPECT_NE(cell(cell_of(r))->rdf_bits & RDFSYN, 0u) << "the clock stays global";
    if (k.clears) {
      EXPECT_EQ((cell(DB_ABS(cell_of(cleared)))->rdf_bits & RDFGLCLR_CELL) != 0, k.clear_global_kept);
      EXPECT_EQ((cell(source)->rdf_bits & RDFGLCLR_SOURCE) != 0, k.clear_global_kept);
      EXPECT_EQ(DB_ABS(ps_simple_eq(cell_of(cleared), PS_CLR)), source)
          << "the clear reads the pin, as a global or through its term";
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

// Where the second XOR input takes GND alone (Basalt), a second input that
// holds anything else goes into the sum: the first input becomes the XOR of
// both, the second GND.  A part whose second input takes VCC (Barrow)
// keeps it.
TEST_F(PsSynth, ASecondInputThePartCannotTakeIsFoldedIntoTheSum) {
  struct Case {
    const char* what;
    int forms;         // of the slot's port row
    int second;        // 0 VCC, 1 the pin z
    bool folded;
  };
  for (const Case& k : {Case{"VCC on a GND-only input", 0x04, 0, true}, Case{"a pin on a GND-only input", 0x04, 1, true},
                        Case{"VCC where VCC is taken", 0x1E, 0, false}}) {
    SCOPED_TRACE(k.what);
    std::int32_t z = make_input();
    ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, static_cast<std::int16_t>(k.forms), 0}};
    std::int32_t r = reg(ls_test::make_db_equation({{x, -y}, {-x, z}}), lit(k.second == 0 ? DB_VCC_ID : z));
    output(r);
    ps_prim_synthesize(0);
    std::int32_t c = cell_of(r);
    EXPECT_EQ(ps_test::count(PS_E_NO_SUCH_INPUT), 0);
    if (!k.folded) {
      EXPECT_EQ(ps_simple_eq(c, PS_IN2), DB_VCC_ID);
    } else {
      EXPECT_EQ(ps_simple_eq(c, PS_IN2), DB_GND_ID);
      EXPECT_EQ(cell(c)->rdf_bits & (RDFXORINV | RDFTOGGLE), 0u);
      const std::int32_t cx = ps_node(x)->rdf_id, cy = ps_node(y)->rdf_id, cz = ps_node(z)->rdf_id;
      for (int v = 0; v < 8; ++v) {
        const bool a = v & 1, b = v & 2, d = v & 4;
        const bool expected = ((a && !b) || (!a && d)) != (k.second == 0 ? true : d);
        EXPECT_EQ(value_of(cell(c)->input_eqs[PS_IN1], {{cx, a}, {cy, b}, {cz, d}}), expected) << v;
      }
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

// On a part whose macrocells have a clear and no preset (Barrow), a
// register with a preset and no clear is built inverted: its cell holds the
// complement, with the preset (complemented into the clear's active-high
// form) as its clear and its data inverted; the pin that reads it true gets
// a cell of its own reading the complement, and the build is reported.
TEST_F(PsSynth, ARegisterWithAPresetThePartLacksIsBuiltInvertedWithAClear) {
  ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
  ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
  ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
  // The clear slot holds its active-high form: GND is no clear.
  std::int32_t r = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(clk), lit(DB_GND_ID), lit(y), 0});
  db_ptr(r)->flags |= LS_FLAG_CALCULATED;
  std::int32_t pin = output(r);
  ps_prim_synthesize(0);
  std::int32_t c = ps_node(r)->rdf_id;
  ASSERT_LT(c, 0) << "the register's readers take the complement of its cell";
  EXPECT_NE(cell(c)->rdf_bits & RDFWLINV, 0u);
  EXPECT_EQ(ps_simple_eq(c, PS_CLR), -ps_node(y)->rdf_id);
  EXPECT_EQ(ps_simple_eq(c, PS_PRE), DB_VCC_ID);
  // The data inverted, in either XOR input.
  const std::int32_t cx = ps_node(x)->rdf_id, in1 = ps_simple_eq(c, PS_IN1), in2 = ps_simple_eq(c, PS_IN2);
  EXPECT_TRUE((in1 == -cx && in2 == DB_GND_ID) || (in1 == cx && in2 == DB_VCC_ID)) << in1 << " " << in2;
  std::int32_t p = ps_node(pin)->rdf_id;
  ASSERT_NE(DB_ABS(p), DB_ABS(c));
  EXPECT_EQ(ps_simple_eq(p, PS_IN1), c);
  EXPECT_EQ(ps_test::count(PS_E_NO_SUCH_INPUT), 0);
  EXPECT_EQ(ps_test::count(PS_W_PRESET_AS_CLEAR), 1);
  EXPECT_EQ(ps_test::count(PS_M_PUSHBACK_PRESET_CLEAR), 0);
}

// A register built inverted for its preset, grouped while the very term
// that is its preset is having its factors rewritten to cells: pin o holds
// q, whose data term {p} is shared with r's preset; rewriting p groups p,
// whose data reads r, and r's clear, the complement of that term, is a
// copy made before the term's factor became p's cell.  The copy must be
// rewritten on its own: left marked done it named the register p itself,
// and the partitioner stopped on a factor that was no cell.
TEST_F(PsSynth, AClearCopiedFromATermBeingRewrittenNamesCellsOnly) {
  ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
  ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
  ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
  const std::int32_t r = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(clk), lit(DB_GND_ID), 0, 0});
  const std::int32_t p = reg(lit(r), lit(DB_GND_ID));
  const std::int32_t shared = lit(p);
  ls_source(r, PS_PRE) = shared;
  db_ptr(r)->flags |= LS_FLAG_CALCULATED;
  const std::int32_t q = reg(shared, lit(DB_GND_ID));
  output(q);
  ps_prim_synthesize(0);
  ASSERT_EQ(ps_test::count(PS_W_PRESET_AS_CLEAR), 1) << "r is no longer built inverted: the case is gone";
  for (std::int32_t id : cells())
    for (int slot = 0; slot < PS_SLOTS; ++slot) {
      const std::int32_t eq = DB_ABS(cell(id)->input_eqs[slot]);
      if (eq == 0 || !ps_is_type(eq, DBRT_DB_EQUATION)) continue;
      for (int k = 0; k < ps_eq_pterms(eq); ++k)
        for (const std::int32_t* f = ps_pt_factors(DB_ABS(ps_eq_terms(eq)[k])); *f != 0; ++f)
          EXPECT_TRUE(DB_ABS(*f) == DB_VCC_ID || ps_is_type(DB_ABS(*f), DBRT_RDF) || ps_is_type(DB_ABS(*f), DBRT_PTERM))
              << "cell " << id << " slot " << slot << " names record " << *f << " of type " << ps_type(DB_ABS(*f));
    }
  // r's clear reads p's cell (in the polarity its preset's complement takes).
  const std::int32_t cr = cell_of(r), cp = cell_of(p);
  ASSERT_TRUE(cr != 0 && cp != 0);
  EXPECT_EQ(DB_ABS(ps_simple_eq(cr, PS_CLR)), DB_ABS(cp));
}

// The clear of a register built inverted for its preset, of more product
// terms than one cell's data sum takes, comes from a tree of combinational
// cells: none holds more terms than the data sum takes, and the register's
// clear reads the tree's top, which computes the preset's complement.
TEST_F(PsSynth, AClearWiderThanACellComesFromATreeOfCells) {
  ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
  ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
  ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
  ls_ddf.lc_ports[PS_IN1].w[0] = 2;  // two product terms a data sum
  // The preset port (active low) is the AND of five pins: the preset acts
  // while any of them is 0, and the clear, the port's complement, is a sum
  // of five terms: cells of 2, 2 and 1 terms, two above them and the top.
  std::vector<std::int32_t> pins = {x, y, make_input(), make_input(), make_input()};
  std::int32_t r = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(clk), lit(DB_GND_ID),
                                         ls_test::make_db_equation({{pins[0], pins[1], pins[2], pins[3], pins[4]}}), 0});
  db_ptr(r)->flags |= LS_FLAG_CALCULATED;
  output(r);
  ps_prim_synthesize(0);
  const std::int32_t c = ps_node(r)->rdf_id;
  ASSERT_NE(cell(c)->rdf_bits & RDFWLINV, 0u);
  const std::int32_t top = ps_simple_eq(c, PS_CLR);
  ASSERT_GT(top, 0) << "the clear reads one cell";
  std::map<std::int32_t, std::size_t> pin_of;
  for (std::size_t k = 0; k < 5; ++k) pin_of[DB_ABS(ps_node(pins[k])->rdf_id)] = k;
  int tree = 0;
  for (std::int32_t id : cells()) {
    if (id == DB_ABS(c) || pin_of.count(id) != 0 || cell(id)->reg_id != cell(DB_ABS(c))->reg_id) continue;
    EXPECT_LE(ps_eq_pterms(DB_ABS(cell(id)->input_eqs[PS_IN1])), 2) << "cell " << id;
    ++tree;
  }
  EXPECT_EQ(tree, 6);
  for (unsigned v = 0; v < 32; ++v) EXPECT_EQ(value_through_cells(pin_of, top, v), v != 31) << "pins " << v;
  EXPECT_EQ(ps_test::count(PS_W_PRESET_AS_CLEAR), 1);
}

// A register built inverted for its preset on Barrow drives a
// bidirectional pin, and its clear, wider than the macrocell's clear term,
// takes a cell of its own that reads a register loaded from that pin: the
// pin's input half stands for the tri-state buffer there, as anywhere logic
// reads the pin, however soon the clear's cell is separated.
TEST_F(PsSynth, AWideClearOfAnInvertedRegisterReadsItsOwnPinThroughTheInputHalf) {
  ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
  ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
  ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
  ls_ddf.vp[1].mask |= RDFDUAL;
  const std::int32_t oe = make_input(), a = make_input();
  // r3 loads the pin; r0's preset port, !((x # y) & r3), is the clear
  // (x & r3) # (y & r3) of the inverted register: two terms.
  const std::int32_t r3 = reg(lit(DB_GND_ID), lit(DB_GND_ID));
  const std::int32_t r0 = make_gate(DBRT_DFFE, {lit(a), lit(DB_GND_ID), lit(clk), lit(DB_GND_ID),
                                                ls_test::make_db_equation({{-x, -y}, {-r3}}), 0});
  db_ptr(r0)->flags |= LS_FLAG_CALCULATED;
  const std::int32_t tri = make_gate(DBRT_TRI, {lit(-r0), lit(DB_GND_ID), lit(oe)});
  const std::int32_t pin = make_gate(DBRT_BIDIR, {lit(tri), lit(DB_GND_ID)});
  db_ptr(tri)->flags |= PS_DRIVES_BIDIR;
  ls_source(r3, 0) = lit(tri);
  ps_prim_synthesize(0);
  EXPECT_EQ(ps_test::count(PS_E_TRI_IN_LOGIC), 0);
  const std::int32_t out_cell = ps_node(pin)->rdf_id;
  ASSERT_GT(out_cell, 0);
  EXPECT_EQ(cell(out_cell)->tri_id, tri);
  EXPECT_EQ(cell(out_cell)->reg_id, r0) << "the pin's cell holds the inverted register";
  // r3 reads the pin: its input half, or the pin's own cell where the half
  // merged into it.
  const std::int32_t read = DB_ABS(ps_simple_eq(DB_ABS(ps_node(r3)->rdf_id), PS_IN1));
  ASSERT_TRUE(ps_is_type(read, DBRT_RDF)) << read;
  EXPECT_NE(cell(read)->rdf_bits & (RDFINP | RDFIO), 0u);
  EXPECT_EQ(cell(read)->pin_id, pin);
  // The clear reads one cell, whose terms read cells, not primitives.
  const std::int32_t clear = DB_ABS(ps_simple_eq(out_cell, PS_CLR));
  ASSERT_TRUE(ps_is_type(clear, DBRT_RDF)) << clear;
  const std::int32_t sum = DB_ABS(cell(clear)->input_eqs[PS_IN1]);
  ASSERT_EQ(ps_eq_pterms(sum), 2);
  for (int k = 0; k < 2; ++k)
    for (const std::int32_t* f = ps_pt_factors(DB_ABS(ps_eq_terms(sum)[k])); *f != 0; ++f)
      EXPECT_TRUE(ps_is_type(DB_ABS(*f), DBRT_RDF)) << "term " << k << " factor " << *f;
}

// A preset port that synthesis left as one product term of complemented
// expanders (the complement of a sum of wide terms: the odd minterms of a
// parity of six pins ANDed with a seventh pin, and three XORs ANDed with
// it, 38 terms), as a preset from logic that reads its register's output
// comes: the clear of the inverted register is the sum of the expanders'
// terms, from a tree of cells.  The complement taken of the product's
// value as a sum gave up, and the preset was refused as an input the part
// lacks.
TEST_F(PsSynth, APresetOfComplementedExpandersIsTheClearOfTheirTerms) {
  ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
  ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
  ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
  std::vector<std::int32_t> pins = {x, y};
  while (pins.size() < 13) pins.push_back(make_input());
  std::vector<std::vector<int>> terms;  // of the pins 0 to 12, ~k for a complement
  for (int m = 0; m < 64; ++m) {
    if (__builtin_popcount(m) % 2 == 0) continue;
    std::vector<int> t{6};
    for (int b = 0; b < 6; ++b) t.push_back((m >> b) & 1 ? b : ~b);
    terms.push_back(t);
  }
  for (int a : {7, 9, 11}) {
    terms.push_back({6, a, ~(a + 1)});
    terms.push_back({6, ~a, a + 1});
  }
  std::vector<std::int32_t> expanders;
  for (const std::vector<int>& t : terms) {
    std::vector<std::int32_t> f;
    for (int k : t) f.push_back(k >= 0 ? pins[static_cast<std::size_t>(k)] : -pins[static_cast<std::size_t>(~k)]);
    expanders.push_back(-ps_eq_terms(ls_test::make_db_equation({f}))[0]);
  }
  std::int32_t r = make_gate(DBRT_DFFE, {lit(x), lit(DB_GND_ID), lit(clk), lit(DB_GND_ID),
                                         ls_test::make_db_equation({expanders}), 0});
  db_ptr(r)->flags |= LS_FLAG_CALCULATED;
  output(r);
  const int most = ls_ddf.lc_ports[PS_IN1].w[0];  // the terms of a data sum
  ps_prim_synthesize(0);
  EXPECT_EQ(ps_test::count(PS_E_NO_SUCH_INPUT), 0);
  EXPECT_EQ(ps_test::count(PS_W_PRESET_AS_CLEAR), 1);
  const std::int32_t c = ps_node(r)->rdf_id;
  ASSERT_NE(cell(c)->rdf_bits & RDFWLINV, 0u);
  const std::int32_t top = ps_simple_eq(c, PS_CLR);
  ASSERT_GT(top, 0) << "the clear reads one cell";
  std::map<std::int32_t, std::size_t> pin_of;
  for (std::size_t k = 0; k < pins.size(); ++k) pin_of[DB_ABS(ps_node(pins[k])->rdf_id)] = k;
  // The tree of a sum of 38 terms: cells of `most` terms, cells ORing
  // those, up to the top (the complement of the product's value came out
  // with hundreds of terms, where it did not give up).
  int tree = 0, wanted = 0;
  for (int n = static_cast<int>(terms.size()); n > 1; n = (n + most - 1) / most) wanted += (n + most - 1) / most;
  for (std::int32_t id : cells()) {
    if (pin_of.count(id) != 0 || DB_ABS(id) == DB_ABS(c)) continue;
    EXPECT_LE(ps_eq_pterms(DB_ABS(cell(id)->input_eqs[PS_IN1])), most) << "cell " << id;
    tree += cell(id)->reg_id == cell(DB_ABS(c))->reg_id;
  }
  EXPECT_EQ(tree, wanted);
  for (unsigned v = 0; v < 1u << pins.size(); ++v) {
    bool preset = false;
    const auto holds = [&](int k) { return ((v >> (k >= 0 ? k : ~k)) & 1) == (k >= 0 ? 1u : 0u); };
    for (const std::vector<int>& t : terms) preset = preset || std::all_of(t.begin(), t.end(), holds);
    ASSERT_EQ(value_through_cells(pin_of, top, v), preset) << "pins " << v;
  }
}

// On a part whose macrocells have a clear and no preset, a register with
// both is built where one of them acts only while the other acts too: a
// preset that acts only while the register is cleared is left out, and a
// clear that acts only while it is preset is left out, the register then
// built inverted with the preset as its clear.  Where each acts without
// the other (independent signals, or a preset held off while the clear
// acts) the register is refused.
TEST_F(PsSynth, AClearOrPresetThatActsOnlyWithTheOtherIsLeftOut) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> clear;   // active high, of the pins x (0) and y (1); ~k a complement
    std::vector<std::vector<int>> preset;  // active low
    int left_out;                          // PS_PRE, PS_CLR, or -1: refused
  };
  const Case cases[] = {
      {"a preset only while cleared", {{0}}, {{~0}, {~1}}, PS_PRE},
      {"a clear only while preset", {{0, 1}}, {{~0}}, PS_CLR},
      {"a clear and a preset of the same signal", {{0}}, {{~0}}, PS_PRE},
      {"a clear and a preset of two signals", {{0}}, {{1}}, -1},
      {"a preset held off while the clear acts", {{0}}, {{1}, {0}}, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ps_test::reported().clear();
    ls_ddf.lc_ports[PS_PRE] = ddf_port{{0, 0, 0, 0, 2, 0}};
    ls_ddf.lc_ports[PS_CLR] = ddf_port{{1, 0, 0, 1, 1, 0}};
    ls_ddf.lc_ports[PS_IN2] = ddf_port{{0, 0, 0, 0, 0x1E, 0x18}};
    const auto equation = [&](const std::vector<std::vector<int>>& sum) {
      std::vector<std::vector<std::int32_t>> terms;
      for (const std::vector<int>& t : sum) {
        terms.emplace_back();
        for (int f : t) terms.back().push_back(f >= 0 ? (f == 0 ? x : y) : -(~f == 0 ? x : y));
      }
      return ls_test::make_db_equation(terms);
    };
    const std::int32_t d = make_input();
    const std::int32_t r =
        make_gate(DBRT_DFFE, {lit(d), lit(DB_GND_ID), lit(clk), equation(k.clear), equation(k.preset), 0});
    db_ptr(r)->flags |= LS_FLAG_CALCULATED;
    output(r);
    ps_prim_synthesize(0);
    EXPECT_EQ(ps_test::count(PS_E_CLEAR_AND_PRESET), k.left_out < 0 ? 1 : 0);
    EXPECT_EQ(ps_test::count(PS_W_IMPLIED_CONTROL_LEFT_OUT), k.left_out < 0 ? 0 : 1);
    if (k.left_out >= 0) {
      const std::int32_t c = ps_node(r)->rdf_id;
      const bool inverted = (cell(c)->rdf_bits & RDFWLINV) != 0;
      EXPECT_EQ(inverted, k.left_out == PS_CLR);
      EXPECT_EQ(ps_test::count(PS_W_PRESET_AS_CLEAR), k.left_out == PS_CLR ? 1 : 0);
      // The clear the cell takes, x in each case: the register's own, or
      // its preset's complement where it is built inverted; no preset.
      EXPECT_EQ(ps_simple_eq(c, PS_PRE), DB_VCC_ID);
      EXPECT_EQ(ps_simple_eq(c, PS_CLR), ps_node(x)->rdf_id);
    }
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

// A control input the macrocells cannot program is refused with an error
// located at its primitive: an input the port table gives no product term,
// or one it feeds only from a dedicated input pin, driven by logic.
// Constants and signals the input takes directly pass.
TEST_F(PsSynth, ControlInputsTheMacrocellsCannotProgramAreRefused) {
  struct Case {
    const char* what;
    int slot;
    ddf_port port;  // the device's entry for the slot
    int source;     // 0 the pin x, 1 VCC, 2 logic (x AND y), 3 a global signal of the pin y
    msg_id refused; // 0 when the input is programmed
    bool cleared = false;  // a register with a preset has a clear too (from the pin y)
  };
  const ddf_port none{{0, 0, 0, 0, 1, 0}}, term{{1, 0, 0, 0, 1, 0}}, pin_only{{0, 0, 0, 0, 1, 0x20}};
  const Case cases[] = {
      {"a preset without an input", PS_PRE, none, 0, PS_E_NO_SUCH_INPUT},
      {"a preset without an input beside a clear", PS_PRE, none, 0, PS_E_CLEAR_AND_PRESET, true},
      {"a preset on an input with a product term", PS_PRE, term, 0, 0},
      {"a preset that never acts", PS_PRE, none, 1, 0},
      {"a clear from logic on a pin-only input", PS_CLR, pin_only, 2, PS_E_INPUT_FROM_PIN_ONLY},
      {"a clear from a global pin on a pin-only input", PS_CLR, pin_only, 3, 0},
      {"a clear from logic on an input with a product term", PS_CLR, term, 2, 0},
      {"an output enable without an input", PS_OE, none, 0, PS_E_NO_SUCH_INPUT},
      {"an output enable always on without an input", PS_OE, none, 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ps_test::reported().clear();
    ASSERT_GT(ls_ddf.lc_port_count, k.slot);
    ls_ddf.lc_ports[k.slot] = k.port;  // the run ends by closing the device, which the next case opens afresh
    std::int32_t g = make_gate(DBRT_GLOBAL, {lit(y), lit(DB_GND_ID)});
    std::int32_t control = k.source == 0   ? lit(x)
                           : k.source == 1 ? lit(DB_VCC_ID)
                           : k.source == 2 ? ls_test::make_db_equation({{x, y}})
                                           : lit(g);
    std::int32_t r = 0, tri = 0;
    if (k.slot == PS_OE) {
      r = reg(lit(y), lit(DB_GND_ID));
      tri = make_gate(DBRT_TRI, {lit(r), lit(DB_GND_ID), control});
      output(tri);
    } else {
      // The clear slot holds the clear as the part takes it: with a forced
      // inversion, GND clears never.
      const std::int32_t no_clear = ls_ddf_force_invert(PS_CLR) ? DB_GND_ID : DB_VCC_ID;
      std::int32_t clear = k.slot == PS_CLR ? control : k.cleared ? lit(y) : lit(no_clear);
      std::int32_t preset = k.slot == PS_PRE ? control : lit(DB_VCC_ID);
      r = make_gate(DBRT_DFFE, {lit(y), lit(DB_GND_ID), lit(clk), clear, preset, 0});
      db_ptr(r)->flags |= LS_FLAG_CALCULATED;
      output(r);
    }
    ps_prim_synthesize(0);
    for (msg_id id : {PS_E_NO_SUCH_INPUT, PS_E_INPUT_FROM_PIN_ONLY, PS_E_CLEAR_AND_PRESET})
      EXPECT_EQ(ps_test::count(id), id == k.refused ? 1 : 0) << std::hex << id;
    db_end();
    ASSERT_EQ(db_begin(), 1);
    begin_with_inputs();
  }
}

TEST_F(PsSynth, PushedBackRegistersOfAMachineAreReportedOnce) {
  std::int32_t machine = ls_test::make_machine();
  std::vector<std::int32_t> regs;
  for (int k = 0; k < 2; ++k) {
    std::int32_t r = reg(lit(x), lit(DB_GND_ID));
    ps_node(r)->machine = machine;
    regs.push_back(r);
    // The pin reads the complement: the cell holds it, pushed back.
    output(-r);
  }
  ps_prim_synthesize(0);
  for (std::int32_t r : regs) {
    EXPECT_LT(cell_of(r), 0) << r;
    EXPECT_NE(cell(cell_of(r))->rdf_bits & RDFWLINV, 0u) << r;
    EXPECT_EQ(ps_simple_eq(cell_of(r), PS_IN1) < 0, true) << "the data is complemented";
  }
  EXPECT_EQ(ps_test::count(PS_M_MACHINE_PUSHBACK), 1);
  EXPECT_EQ(ps_test::count(PS_M_PUSHBACK_POWER_UP), 1);
  EXPECT_EQ(ps_test::count(PS_M_PUSHBACK_PRESET_CLEAR), 0);
}

TEST_F(PsSynth, ARecordNoCellCanImplementIsAnErrorNotAnEmptyCell) {
  std::int32_t port = make_gate(DBRT_INPUTC, {});
  std::int32_t pin = output(port);
  std::size_t before = 0;
  ps_prim_synthesize(0);
  EXPECT_EQ(ps_test::count(PS_E_NO_CELL_KIND), 1);
  for (std::int32_t id : cells()) {
    const db_rdf* c = cell(id);
    bool holds_something = c->reg_id != 0 || c->pin_id != 0 || c->input_eqs[PS_IN1] != 0;
    EXPECT_TRUE(holds_something) << id;
    ++before;
  }
  EXPECT_EQ(before, 1u);
  EXPECT_EQ(cell(ps_node(pin)->rdf_id)->pin_id, pin);
}

}  // namespace
