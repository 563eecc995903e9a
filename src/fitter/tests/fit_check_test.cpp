// The checks as tables: each case builds a small chip, runs one check and
// compares the message it gives, its arguments and the result.

#include <functional>

#include "fit_testenv.h"
#include "genlib/ge_cfg.h"

namespace {

using fit_test::texts;

class FitCheck;
struct Case {
  const char* name;
  std::function<void(FitCheck&)> setup;
  msg_id message;
  std::string text;  // the first message with the id
  int result;
};

class FitCheck : public fit_test::Env {
 public:
  // Public builders for the case tables.
  std::int32_t add(const char* name, std::uint32_t bits, int userpin = 0) {
    const std::int32_t id = rdf(name, bits);
    R(id)->userpin = userpin;
    return id;
  }
  fit_test::Device& device() { return device_; }
  // The test part as it is built, with `mask` added to its part mask,
  // installed anew for the next case.
  void install_test_part(std::uint32_t mask = 0) {
    device_ = fit_test::Device{};
    device_.part_mask |= mask;
    device_.install();
  }
  db_rdf* record(std::int32_t id) { return R(id); }
  std::int32_t equation(const std::vector<std::vector<std::int32_t>>& terms) { return eq(terms); }

 protected:
  void run_table(const std::vector<Case>& cases, const std::function<int()>& check) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      fit_test::messages().clear();
      install_test_part();
      c.setup(*this);
      build();
      fit_print_flag = 2;
      EXPECT_EQ(check(), c.result);
      const std::vector<std::string> found = texts(c.message);
      ASSERT_FALSE(found.empty());
      EXPECT_EQ(found[0], c.text);
      Fit_Clean_Up();
      for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
        R(r)->part = 0;
    }
  }
};

constexpr std::uint32_t kOut = RDFOUT | RDFPIN | RDFMC | RDFCOM;

TEST_F(FitCheck, UserPinsBeforePlacement) {
  const std::vector<Case> cases = {
      {"output on VCC", [](FitCheck& t) { t.add("y", kOut, t.device().vcc()); },
       FIT_E_BAD_PIN, "'y' cannot be assigned to pin 111, a VCC pin", FIT_USER},
      {"output on GND", [](FitCheck& t) { t.add("y", kOut, t.device().gnd()); },
       FIT_E_BAD_PIN, "'y' cannot be assigned to pin 112, a GND pin", FIT_USER},
      {"logic on a dedicated input",
       [](FitCheck& t) {
         t.add("y", kOut, t.device().first_dedicated() + 1);
       },
       FIT_E_BAD_PIN, "'y' cannot be assigned to pin 110, a dedicated input pin", FIT_USER},
      {"no connect",
       [](FitCheck& t) {
         t.device().vp[static_cast<std::size_t>(t.device().vcc())].mask = 0;
         t.add("y", kOut, t.device().vcc());
       },
       FIT_E_BAD_PIN, "'y' cannot be assigned to pin 111, a N.C. pin", FIT_USER},
      {"two outputs on one pin",
       [](FitCheck& t) {
         t.add("a", kOut, t.device().vpin_of_cell(2, 0));
         t.add("b", kOut, t.device().vpin_of_cell(2, 0));
       },
       FIT_E_PIN_TAKEN, "'b' and 'a' are both assigned to pin 101", FIT_USER},
      {"a configuration pin",
       [](FitCheck& t) {
         t.device().vp[static_cast<std::size_t>(t.device().vcc())].mask = 0x10000000;
         t.add("y", kOut, t.device().vcc());
       },
       FIT_E_BAD_PIN, "'y' cannot be assigned to pin 111, a dedicated configuration pin", FIT_USER},
      {"a pin cell on a buried logic cell",
       [](FitCheck& t) {
         t.device().cells = 4;
         t.device().io = 2;
         t.device().install();
         t.add("y", kOut, t.device().vpin_of_cell(2, 3));
       },
       FIT_E_LCELL_CAPABILITY, "'y' cannot be assigned to logic cell 4", FIT_USER},
  };
  run_table(cases, [] { return Fit_Check(1); });
}

TEST_F(FitCheck, ClockPins) {
  const std::vector<Case> cases = {
      {"a clock off the clock pins names each clock pin",
       [](FitCheck& t) {
         t.device().vp[static_cast<std::size_t>(t.device().first_dedicated() + 1)].mask |= 0x8;
         const std::int32_t clk = t.add("clk", RDFPIN | RDFINP | RDFCLK, t.device().vpin_of_cell(2, 0));
         const std::int32_t r = t.add("r", RDFMC | RDFSYN);
         t.record(r)->input_eqs[2] = t.equation({{clk}});
       },
       FIT_E_CLOCK_PIN, "Clock 'clk' is not on a clock pin; use pin 109", FIT_USER},
      {"another signal on the only clock pin names the clock",
       [](FitCheck& t) {
         const std::int32_t clk = t.add("clk", RDFPIN | RDFINP | RDFCLK);
         t.add("a", RDFPIN | RDFINP, t.device().first_dedicated());
         const std::int32_t r = t.add("r", RDFMC | RDFSYN);
         t.record(r)->input_eqs[2] = t.equation({{clk}});
       },
       FIT_E_CLOCK_PIN_TAKEN, "Pin 109 is the clock pin of 'clk'", FIT_USER},
  };
  run_table(cases, [] { return Fit_Check(1); });
}

TEST_F(FitCheck, TheClockOffTheClockPinsGivesOneMessagePerClockPin) {
  device_.install();
  device_.vp[static_cast<std::size_t>(device_.first_dedicated() + 1)].mask |= 0x8;
  const std::int32_t clk = add("clk", RDFPIN | RDFINP | RDFCLK, device_.vpin_of_cell(2, 0));
  const std::int32_t r = add("r", RDFMC | RDFSYN);
  R(r)->input_eqs[2] = eq({{clk}});
  build();
  EXPECT_EQ(Fit_Check(1), FIT_USER);
  EXPECT_EQ(texts(FIT_E_CLOCK_PIN).size(), 2u);
}

// The row/column parts list no clock pins (their LABs choose no clock),
// and a global clock off the clock pin was refused there with no message:
// it is named with its pin, what that pin is, and the part's clock pins.
TEST_F(FitCheck, AClockOffTheClockPinsIsToldWhereThePartListsNoClockPins) {
  const auto told = [](const std::string& pin, const std::string& kind, const std::string& clock_pins) {
    return "Global clock 'clk' is on pin " + pin + ", " + kind +
           " pin, which cannot drive the global clock (the part's global clock pins: " + clock_pins + ")";
  };
  struct Row {
    const char* name;
    bool clock_pin;  // pin 109 keeps its clock function
    bool on_enable;  // the clock on pin 110, made the global output-enable pin; else on I/O pin 101
    std::string text;
  };
  const Row rows[] = {
      {"on an I/O pin", true, false, told("101", "an I/O", "109")},
      {"on the global output-enable pin", true, true, told("110", "a global output-enable", "109")},
      {"on a part without a clock pin", false, false, told("101", "an I/O", "none")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    fit_test::messages().clear();
    install_test_part();
    const auto dedicated = [this](int k) -> ddf_vp& {
      return device_.vp[static_cast<std::size_t>(device_.first_dedicated() + k)];
    };
    if (!row.clock_pin) dedicated(0).mask &= ~0x8u;
    if (row.on_enable) dedicated(1).mask |= 0x02000000u;
    const int pin = row.on_enable ? device_.first_dedicated() + 1 : device_.vpin_of_cell(2, 0);
    const std::int32_t clk = add("clk", RDFPIN | RDFINP | RDFCLK, pin);
    const std::int32_t r = add("r", RDFMC | RDFSYN);
    R(r)->input_eqs[2] = eq({{clk}});
    build();
    fit_print_flag = 2;
    fit_number_of_clock_pins = 0;  // as a row/column part leaves the list
    EXPECT_EQ(Fit_Check(1), FIT_USER);
    EXPECT_TRUE(texts(FIT_E_CLOCK_PIN).empty());
    EXPECT_EQ(texts(FIT_E_GLOBAL_CLOCK_OFF_CLOCK_PINS), std::vector<std::string>{row.text});
    Fit_Clean_Up();
    for (std::int32_t id = db_find_next_record(0, DBRT_RDF); id != 0; id = db_find_next_record(id, DBRT_RDF))
      R(id)->part = 0;
  }
}

TEST_F(FitCheck, PrecheckCounts) {
  auto outputs = [](int n, int reserved) {
    return [n, reserved](FitCheck& t) {
      for (int k = 0; k < n; ++k) t.add(("o" + std::to_string(k)).c_str(), kOut);
      (void)reserved;
    };
  };
  const std::vector<Case> cases = {
      {"more outputs than pins", outputs(9, 0), FIT_E_OUTPUT_PINS, "The design needs 9 output pins, but the part has 8",
       FIT_BAD},
      {"more macrocells than the part", outputs(9, 0), FIT_E_MACROCELLS,
       "The design needs 9 logic cells, but the part has 8", FIT_BAD},
      // Beside the total, the design signals that take the most cells: the
      // cells synthesis made of 'q' count as 'q', a cell of no design
      // signal is only counted.
      {"the largest design signals beside the logic-cell total",
       [](FitCheck& t) {
         for (const char* n : {"o0", "q~1", "o1", "q~2", ":77", "q~3", "o2", "o3"}) t.add(n, RDFMC | RDFCOM);
         t.add("o4", kOut);
       },
       FIT_M_LARGEST_SIGNALS, "The design signals that take the most logic cells: 'q' (3), 'o0' (1), 'o1' (1) and 4 more",
       FIT_BAD},
      // Equal shares by name, numbers by their value: not in cell order
      // ('r10' first) nor character by character ('r10' before 'r2').
      {"equal shares in the order of their names",
       [](FitCheck& t) {
         for (const char* n : {"r10", "r2", "q~1", "r1", "q~2", "r11", "r3", "r20", "r9"}) t.add(n, RDFMC | RDFCOM);
       },
       FIT_M_LARGEST_SIGNALS, "The design signals that take the most logic cells: 'q' (2), 'r1' (1), 'r2' (1) and 5 more",
       FIT_BAD},
  };
  run_table(cases, [] { return Fit_Precheck(); });
}

TEST_F(FitCheck, OutputsBeyondThePinsOnlyThroughReservedPins) {
  device_.install();
  for (int k = 0; k < 9; ++k) add(("o" + std::to_string(k)).c_str(), RDFOUT | RDFPIN);
  build();
  fit_print_flag = 2;
  Single_Cell_List[0]->place_flags |= 1u << 27;
  EXPECT_EQ(Fit_Precheck(), FIT_BAD);
  EXPECT_EQ(texts(FIT_E_OUTPUT_PINS_RESERVED),
            std::vector<std::string>{"The design needs 9 output pins, but the part has 8 of which 1 are reserved"});
  EXPECT_TRUE(texts(FIT_E_OUTPUT_PINS).empty());
}

TEST_F(FitCheck, AGlobalSignalOnAnOutputPin) {
  device_.install();
  const std::int32_t oe = add("oe", RDFOUT | RDFPIN | RDFMC | RDFGLOE_SOURCE);
  const std::int32_t y = add("y", RDFOUT | RDFPIN | RDFMC | RDFGLOE_CELL);
  R(y)->input_eqs[10] = eq({{oe}});
  build();
  EXPECT_EQ(Fit_Precheck(), FIT_USER);
  EXPECT_EQ(texts(FIT_E_OUTPUT_GLOBAL), std::vector<std::string>{"Output pin 'oe' cannot be a global Output Enable source"});
}

// A Slate part's two dedicated inputs: a clock-or-enable pin and an enable
// pin; n tri-state outputs enabled from pins of their own; n registers
// clocked from global clock pins of their own.
void slate(FitCheck& t) {
  t.device().vp[static_cast<std::size_t>(t.device().first_dedicated())].mask |= 0x2000000;
  t.device().vp[static_cast<std::size_t>(t.device().first_dedicated() + 1)].mask |= 0x2000000;
  fit_ddf.hdr.flags |= 0x2000000;
}
std::vector<std::int32_t> enables(FitCheck& t, int n) {
  std::vector<std::int32_t> pins;
  for (int k = 0; k < n; ++k) {
    const std::string name = "e" + std::to_string(k);
    const std::int32_t e = t.add(name.c_str(), RDFPIN | RDFINP | RDFGLOE_SOURCE);
    const std::int32_t y = t.add(("t" + std::to_string(k)).c_str(), kOut | RDFGLOE_CELL);
    t.record(y)->input_eqs[10] = t.equation({{e}});
    t.record(y)->mode_bits |= DB_RDF_USE_OE;
    t.record(e)->mode_bits |= DB_RDF_OE_SOURCE;
    pins.push_back(e);
  }
  return pins;
}
void clocks(FitCheck& t, int n) {
  for (int k = 0; k < n; ++k) {
    const std::int32_t c = t.add(("c" + std::to_string(k)).c_str(), RDFPIN | RDFINP | RDFCLK);
    const std::int32_t r = t.add(("r" + std::to_string(k)).c_str(), RDFMC | RDFSYN);
    t.record(r)->input_eqs[2] = t.equation({{c}});
  }
}

// A Slate macrocell takes its output enable from a global pin alone: a
// shortage of those pins names the enables, and the clocks beside them
// when the pins that carry both run short.
TEST_F(FitCheck, SlateGlobalEnablesAndClocksBeyondTheirPins) {
  const std::vector<Case> cases = {
      {"three enables on two pins",
       [](FitCheck& t) {
         slate(t);
         enables(t, 3);
       },
       FIT_E_GLOBAL_ENABLES,
       "The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', 'e1' and "
       "'e2'",
       FIT_USER},
      // An enable the partitioner brought back in by a pin of its own is
      // named by the output it enables.
      {"an enable of logic beside two pin enables",
       [](FitCheck& t) {
         slate(t);
         enables(t, 2);
         const std::int32_t in = t.add("~PIN001", RDFPIN | RDFINP | RDFGLOE_SOURCE);
         const std::int32_t y = t.add("y", kOut | RDFGLOE_CELL);
         t.record(y)->input_eqs[10] = t.equation({{in}});
         t.record(y)->mode_bits |= DB_RDF_USE_OE;
         t.record(in)->mode_bits |= DB_RDF_OE_SOURCE;
       },
       FIT_E_GLOBAL_ENABLES,
       "The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', 'e1' and "
       "the enable of 'y'",
       FIT_USER},
      {"two enables and a clock on the two pins that carry them",
       [](FitCheck& t) {
         slate(t);
         enables(t, 2);
         clocks(t, 1);
       },
       FIT_E_GLOBAL_CLOCKS_AND_ENABLES,
       "The design needs 3 global clocks and output enables, but the part has 2 pins for global clocks and output "
       "enables: 'c0', 'e0' and 'e1'",
       FIT_USER},
      // A global enable pin carries no complement: the complement of a pin
      // that enables outputs comes back by a pin of its own, which is
      // named as that complement.
      {"the complement of an enable pin beside it",
       [](FitCheck& t) {
         slate(t);
         const std::int32_t e0 = enables(t, 2)[0];
         const std::int32_t in = t.add("~PIN001", RDFPIN | RDFINP | RDFGLOE_SOURCE);
         const std::int32_t out = t.add("~PIN002", RDFPIN | RDFOUT | RDFMC | RDFCOM);
         t.record(out)->input_eqs[0] = t.equation({{-e0}});
         const std::int32_t pair = db_malloc_record(DBRT_CONNECTED_PINS, sizeof(db_connected_pins) + 12);
         db_rec<db_connected_pins>(pair)->cnt = 2;
         db_tail<std::int32_t>(db_rec<db_connected_pins>(pair))[0] = in;
         db_tail<std::int32_t>(db_rec<db_connected_pins>(pair))[1] = out;
         const std::int32_t y = t.add("y", kOut | RDFGLOE_CELL);
         t.record(y)->input_eqs[10] = t.equation({{in}});
         t.record(y)->mode_bits |= DB_RDF_USE_OE;
         t.record(in)->mode_bits |= DB_RDF_OE_SOURCE;
       },
       FIT_E_GLOBAL_ENABLES,
       "The design needs 3 global output enables, but the part has 2 pins for global output enables: 'e0', 'e1' and "
       "the complement of 'e0'",
       FIT_USER},
  };
  run_table(cases, [] { return Fit_Precheck(); });
}

// Enables beyond their pins are the shortage: the clocks beside them could
// take the array clock, and the pins clocks and enables share are not told.
TEST_F(FitCheck, SlateEnablesBeyondTheirPinsAreTheShortageBesideClocks) {
  device_.install();
  slate(*this);
  enables(*this, 3);
  clocks(*this, 1);
  build();
  EXPECT_EQ(Fit_Precheck(), FIT_USER);
  EXPECT_EQ(texts(FIT_E_GLOBAL_ENABLES).size(), 1u);
  EXPECT_TRUE(texts(FIT_E_GLOBAL_CLOCKS_AND_ENABLES).empty());
}

// An enable of logic leaves a Slate part by an output pin and comes back
// by a global output-enable pin; the partitioner pairs pins for each such
// enable, but only as many come back as the part has those pins.  Where
// the pins do not go round, the pairs beyond are no part of the pins'
// figure: those enables are the shortage, told with both figures.
TEST_F(FitCheck, SlatePinsOfEnablesBeyondTheirPinsAreNoPartOfThePinsFigure) {
  const struct {
    const char* name;
    int paired, inputs;
    std::vector<std::string> enables_said, pins_said;
  } cases[] = {
      {"three paired enables, the pins enough for two", 3, 2,
       {"The design needs 3 global output enables, but the part has 2 pins for global output enables: the enable of "
        "'y0', the enable of 'y1' and the enable of 'y2'"},
       {}},
      {"too many pins even with two pairs", 3, 4,
       {"The design needs 3 global output enables, but the part has 2 pins for global output enables: the enable of "
        "'y0', the enable of 'y1' and the enable of 'y2'"},
       {"The design needs 11 pins, but the part has 10"}},
      {"two paired enables, the pins too few", 2, 5, {}, {"The design needs 11 pins, but the part has 10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fit_test::messages().clear();
    install_test_part();
    slate(*this);
    std::vector<std::int32_t> inputs;
    for (int k = 0; k < c.inputs; ++k) inputs.push_back(add(("a" + std::to_string(k)).c_str(), RDFPIN | RDFINP));
    for (int k = 0; k < c.paired; ++k) {
      const std::string n = std::to_string(k);
      const std::int32_t in = add(("~PIN" + n + "i").c_str(), RDFPIN | RDFINP | RDFGLOE_SOURCE);
      const std::int32_t out = add(("~PIN" + n + "o").c_str(), kOut);
      R(out)->input_eqs[0] = eq({{inputs[0]}});
      const std::int32_t pair = db_malloc_record(DBRT_CONNECTED_PINS, sizeof(db_connected_pins) + 12);
      db_rec<db_connected_pins>(pair)->cnt = 2;
      db_tail<std::int32_t>(db_rec<db_connected_pins>(pair))[0] = in;
      db_tail<std::int32_t>(db_rec<db_connected_pins>(pair))[1] = out;
      const std::int32_t y = add(("y" + n).c_str(), kOut | RDFGLOE_CELL);
      R(y)->input_eqs[10] = eq({{in}});
      R(y)->mode_bits |= DB_RDF_USE_OE;
      R(in)->mode_bits |= DB_RDF_OE_SOURCE;
    }
    build();
    fit_print_flag = 2;
    // The check of the pins before placement, and the precheck's counts.
    EXPECT_NE(Fit_Check(1), FIT_GOOD);
    EXPECT_EQ(texts(FIT_E_GLOBAL_ENABLES), c.enables_said);
    EXPECT_EQ(texts(FIT_E_ALL_PINS), c.pins_said);
    EXPECT_TRUE(texts(FIT_E_IO_COUNT).empty());
    fit_test::messages().clear();
    EXPECT_NE(Fit_Precheck(), FIT_GOOD);
    EXPECT_EQ(texts(FIT_E_GLOBAL_ENABLES), c.enables_said);
    EXPECT_EQ(texts(FIT_E_ALL_PINS), c.pins_said);
    EXPECT_TRUE(texts(FIT_E_OUTPUT_PINS).empty());
    Fit_Clean_Up();
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) R(r)->part = 0;
  }
}

// Every input beyond the dedicated inputs takes an I/O cell and one of the
// part's shareable expanders.  The placer puts plain inputs on the
// dedicated inputs as well as global sources, also on a part whose placer
// serves the global sources first (bit 0x40), so the bound spares as many
// inputs as the part has dedicated inputs; only an input the user bound to
// an I/O pin never sits on one.  A design over the part's expanders through
// its inputs alone is refused with both figures.
TEST_F(FitCheck, TheDedicatedInputsSpareOnlyTheInputsTheyCanTake) {
  const struct {
    const char* name;
    std::uint32_t mask;       // added to the part's bits
    std::uint32_t first_bits; // added to the first input's bits
    bool first_user_pin;      // the first input bound to a dedicated input
    int on_io;                // the last `on_io` inputs bound to I/O pins
    const char* refusal;      // nullptr: the bound holds
  } cases[] = {
      {"any input may take a dedicated input", 0, 0, false, 0, nullptr},
      {"plain inputs where global sources are served first", 0x40, 0, false, 0, nullptr},
      {"a global enable source among the inputs", 0x40, RDFGLOE_SOURCE, false, 0, nullptr},
      {"an input the user placed on a dedicated input", 0x40, 0, true, 0, nullptr},
      {"three inputs bound to I/O pins, the fourth on a dedicated input", 0x40, 0, false, 3, nullptr},
      {"every input bound to an I/O pin", 0x40, 0, false, 4,
       "The design needs 9 shareable expanders (5 for logic and 4 for inputs the dedicated inputs do not take), but "
       "the part has 8"},
      {"every input bound to an I/O pin, any part", 0, 0, false, 4,
       "The design needs 9 shareable expanders (5 for logic and 4 for inputs the dedicated inputs do not take), but "
       "the part has 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fit_test::messages().clear();
    install_test_part(c.mask);
    fit_ddf.hdr.ExpPerInput = 1;
    std::vector<std::int32_t> inputs;
    for (int k = 0; k < 4; ++k) {
      int pin = 0;
      if (k == 0 && c.first_user_pin) pin = device_.first_dedicated();
      if (k >= 4 - c.on_io) pin = device_.vpin_of_cell(2, k);  // the I/O pins of the first LAB
      inputs.push_back(add(("i" + std::to_string(k)).c_str(), RDFPIN | RDFINP, pin));
    }
    const std::int32_t y = add("y", kOut);
    build();
    cell(inputs[0])->rdfbits |= c.first_bits;  // as the global-signal pass marks a source
    // 5 of its own and 4 inputs: 2 of them beyond the 2 dedicated inputs,
    // or those bound to I/O pins where more are.
    cell(y)->exp_count = 5;
    fit_print_flag = 2;
    EXPECT_EQ(Fit_Precheck_Expanders(), c.refusal == nullptr ? FIT_GOOD : FIT_BAD);
    const std::vector<std::string> said = texts(FIT_E_EXPANDERS);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(said.empty());
    } else {
      EXPECT_EQ(said, std::vector<std::string>{c.refusal});
      // Beside it, the inputs that take the expanders and the cells that
      // take the rest, by the design's names.
      EXPECT_EQ(texts(FIT_M_INPUTS_BEYOND_DEDICATED),
                std::vector<std::string>{"4 of the inputs 'i0', 'i1', 'i2' and 1 more take a shareable expander each, "
                                         "beyond the 2 that the dedicated inputs take"});
      EXPECT_EQ(texts(FIT_M_LARGEST_SIGNALS),
                std::vector<std::string>{"The design signals that take the most shareable expanders: 'y' (5)"});
    }
    Fit_Clean_Up();
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) R(r)->part = 0;
  }
}

// Each LAB that holds a user of a shared expander counts it once, so the
// part's sum of expanders is lowest with every expander's users in one LAB.
// Users that take clocks of both kinds cannot share a LAB on a part whose
// LABs take one kind, and cells joined by the expanders they share may be
// more than one LAB holds: the fewest counts over every placement are the
// bound, refused with both figures and the cells that force them.
TEST_F(FitCheck, SharedExpandersCountInEveryLabTheirUsersNeed) {
  static const std::int32_t e123[] = {1, 2, 3, 0}, e13[] = {1, 3, 0}, e12[] = {1, 2, 0}, e23[] = {2, 3, 0},
                            e4[] = {4, 0};
  const std::int32_t* none = nullptr;
  const struct {
    const char* name;
    std::uint32_t mask;                     // added to the part's bits
    std::vector<std::uint32_t> clocks;      // per cell
    std::vector<const std::int32_t*> shared;  // per cell
    int own;                                // the first cell's own expanders
    int second_own;                         // the second cell's
    msg_id said;
    const char* refusal;  // nullptr: the bound holds
  } cases[] = {
      {"two users of one clock kind", 0, {RDFSYN, RDFSYN}, {e123, e123}, 3, 0, FIT_E_EXPANDERS_CLOCK_KINDS, nullptr},
      {"users of both clock kinds", 0, {RDFSYN, RDFASY}, {e123, e123}, 3, 0, FIT_E_EXPANDERS_CLOCK_KINDS,
       "The design needs 9 shareable expanders however its cells are placed, but the part has 8: 'y1' and 'y0' share "
       "3 expanders and take clocks of different kinds, which no LAB holds together, so each of their LABs counts "
       "those expanders"},
      {"both kinds where a LAB takes both", 0x20, {RDFSYN, RDFASY}, {e123, e123}, 3, 0, FIT_E_EXPANDERS_CLOCK_KINDS,
       nullptr},
      {"both kinds within the part's expanders", 0, {RDFSYN, RDFASY}, {e123, e123}, 2, 0, FIT_E_EXPANDERS_CLOCK_KINDS,
       nullptr},
      // 5 cells of one macrocell each, 4 a LAB: the best split counts 2 of
      // the 3 expanders twice.
      {"sharing cells beyond one LAB", 0, {0, 0, 0, 0, 0}, {e13, e12, e12, e12, e23}, 4, 0, FIT_E_EXPANDERS_LAB_GROUP,
       "The design needs 9 shareable expanders however its cells are placed, but the part has 8: the 5 cells joined "
       "by the expanders they share with 'y0' cannot all be in one LAB of 4 macrocells, and each LAB counts the "
       "expanders its cells share"},
      {"sharing cells beyond one LAB within the part", 0, {0, 0, 0, 0, 0}, {e13, e12, e12, e12, e23}, 3, 0,
       FIT_E_EXPANDERS_LAB_GROUP, nullptr},
      // 2 cells of one macrocell each, with 2 and 1 of their own and 3
      // shared: 6 expanders, a LAB has 4.  Apart, each fills its LAB and
      // 1 and 2 count in both, so 'y2' finds no room.
      {"sharing cells beyond one LAB's expanders", 0, {0, 0, 0}, {e12, e123, e4}, 2, 1,
       FIT_E_EXPANDERS_LAB_GROUP_EXPANDERS,
       "The design needs 9 shareable expanders however its cells are placed, but the part has 8: the 2 cells sharing "
       "expanders with 'y1' need 6 expanders, more than a LAB's 4, so some count in two LABs"},
      {"sharing cells beyond one LAB's expanders within the part", 0, {0, 0, 0}, {e12, e123, none}, 2, 1,
       FIT_E_EXPANDERS_LAB_GROUP_EXPANDERS, nullptr},
      {"sharing cells that one LAB holds", 0, {0, 0, 0, 0, 0}, {e13, e12, e12, none, e23}, 5, 0,
       FIT_E_EXPANDERS_LAB_GROUP, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fit_test::messages().clear();
    install_test_part(c.mask);
    std::vector<std::int32_t> ys;
    for (std::size_t k = 0; k < c.clocks.size(); ++k) ys.push_back(add(("y" + std::to_string(k)).c_str(), kOut));
    build();
    for (std::size_t k = 0; k < ys.size(); ++k) {
      cell(ys[k])->rdfbits |= c.clocks[k];
      if (c.shared[k] != nullptr) cell(ys[k])->shared_exps = const_cast<std::int32_t*>(c.shared[k]);
    }
    cell(ys[0])->exp_count = c.own;
    cell(ys[1])->exp_count = c.second_own;
    fit_print_flag = 2;
    EXPECT_EQ(Fit_Precheck_Expanders(), c.refusal == nullptr ? FIT_GOOD : FIT_BAD);
    const std::vector<std::string> said = texts(c.said);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(said.empty());
    } else {
      EXPECT_EQ(said, std::vector<std::string>{c.refusal});
    }
    EXPECT_TRUE(texts(FIT_E_EXPANDERS).empty());
    Fit_Clean_Up();
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) R(r)->part = 0;
  }
}

// Beside the refusal for shareable expanders, the design signals that take
// the most of them: each expander counted once, a shared one for the
// signal whose cells alone use it however many of them do; one that the
// cells of several signals share is counted in none, and the message says
// how many those are.
TEST_F(FitCheck, TheSignalsTakingTheMostExpandersCountEachExpanderOnce) {
  static const std::int32_t e12[] = {1, 2, 0}, e23[] = {2, 3, 0}, e3[] = {3, 0};
  struct Cell {
    const char* name;
    int own;
    const std::int32_t* shared;
  };
  const struct {
    const char* name;
    std::vector<Cell> cells;
    msg_id said;
    const char* text;
  } cases[] = {
      {"expanders of one's own only",
       {{"y", 5, nullptr}, {"z", 1, nullptr}},
       FIT_M_LARGEST_SIGNALS,
       "The design signals that take the most shareable expanders: 'y' (5) and 'z' (1)"},
      // 'q' was 6: each of its two cells counted both shared expanders.
      {"two cells of a signal sharing two",
       {{"q~1", 1, e12}, {"q~2", 1, e12}, {"r", 1, nullptr}},
       FIT_M_LARGEST_SIGNALS,
       "The design signals that take the most shareable expanders: 'q' (4) and 'r' (1)"},
      // Expander 2 is shared by 'q' and 'r'; 3 by both cells of 'r'.
      {"an expander two signals share",
       {{"q", 0, e12}, {"r~1", 0, e23}, {"r~2", 1, e3}, {"s", 2, nullptr}},
       FIT_M_LARGEST_EXPANDER_SIGNALS,
       "The design signals that take the most shareable expanders, each expander counted once: 'r' (2), 's' "
       "(2) and "
       "'q' (1); 1 more expanders, shared by several signals, are counted in none of them"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fit_test::messages().clear();
    install_test_part();
    std::vector<std::int32_t> ids;
    for (const Cell& k : c.cells) ids.push_back(add(k.name, kOut));
    build();
    for (std::size_t k = 0; k < ids.size(); ++k) {
      cell(ids[k])->exp_count = c.cells[k].own;
      if (c.cells[k].shared != nullptr)
        cell(ids[k])->shared_exps = const_cast<std::int32_t*>(c.cells[k].shared);
    }
    fit_print_flag = 2;
    fit_tell_largest_expander_signals();
    EXPECT_EQ(texts(c.said), std::vector<std::string>{c.text});
    EXPECT_TRUE(
        texts(c.said == FIT_M_LARGEST_SIGNALS ? FIT_M_LARGEST_EXPANDER_SIGNALS : FIT_M_LARGEST_SIGNALS)
            .empty());
    Fit_Clean_Up();
    for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
      R(r)->part = 0;
  }
}

TEST_F(FitCheck, ThePatternAutomaton) {
  const struct {
    std::vector<std::int32_t> patterns;
    int result;
  } cases[] = {
      {{}, FIT_GOOD}, {{1}, FIT_GOOD}, {{2, 0}, FIT_BAD}, {{3}, FIT_GOOD}, {{3, 0}, FIT_BAD}, {{2, 1}, FIT_GOOD},
  };
  // Start state 1; successors: 1+1 -> 4, 1+2 -> 5, 1+3 -> 0 (end), 5+0 -> -1 (refused), 5+1 -> 4.
  device_.patterns = {0, 0, 4, 5, 0, -1, 4, 0};
  device_.install();
  fit_ddf.hdr.PTAllocRows = 4;
  device_.lab_tab[2].pattern_start = 1;
  build();
  for (const auto& c : cases) {
    LABInfo[2].output_patterns = c.patterns;
    EXPECT_EQ(fit_check_cliques(2), c.result) << ::testing::PrintToString(c.patterns);
  }
  LABInfo[2].output_patterns = {1, 1, 1, 1, 1};  // more patterns than the LAB's cells, fewer than its cells used
  LABInfo[2].mcells = 5;
  EXPECT_EQ(fit_check_cliques(2), FIT_BAD);
}

TEST_F(FitCheck, TheIoCountAndTheLargeLabs) {
  const struct {
    const char* name;
    int big_labs;
    int pins_in_lab2;
    int result;
  } cases[] = {
      {"fits", 1, 3, FIT_GOOD},
      {"a LAB forced large on a part without large LABs", 0, 3, FIT_BAD},
      {"small LABs only", 0, 2, FIT_GOOD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    install_test_part();
    fit_ddf.hdr.LABPins = 2;
    fit_ddf.hdr.BigLABPins = 4;
    fit_ddf.hdr.BigLABNum = static_cast<std::int16_t>(c.big_labs);
    std::vector<std::int32_t> pins;
    for (int k = 0; k < c.pins_in_lab2; ++k) pins.push_back(add(("p" + std::to_string(k)).c_str(), kOut));
    build();
    for (std::int32_t p : pins) Fit_Place_Cell(cell(p), 2);
    EXPECT_EQ(Fit_Check_IO_Count(), c.result);
    Fit_Clean_Up();
    for (std::int32_t p : pins) R(p)->part = 0;
  }
}

TEST_F(FitCheck, EquationConstantsIncludeTheConstantIds) {
  device_.install();
  const std::int32_t a = add("a", RDFPIN | RDFINP);
  const struct {
    std::int32_t eq;
    int gnd, vcc;
  } cases[] = {{1, 0, 1}, {-1, 1, 0}, {eq({{1}}), 0, 1}, {eq({{-1}}), 1, 0}, {eq({{a}}), 0, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(fit_eqn_is_GND(c.eq), c.gnd) << c.eq;
    EXPECT_EQ(fit_eqn_is_VCC(c.eq), c.vcc) << c.eq;
  }
}

// A device record whose clock row says 0 registers per secondary clock is
// bad data: it counts as one, never as a divisor.
TEST_F(FitCheck, ZeroRegistersPerSecondaryClockIsNoDivisor) {
  device_.install();
  device_.ports[2].w[FIT_SEC_SCLOCK_CELLS] = 0;
  const std::int32_t clk = add("clk", RDFMC | RDFCLK);
  for (int k = 0; k < 3; ++k) {
    const std::int32_t r = add(("r" + std::to_string(k)).c_str(), RDFMC | RDFSYN);
    R(r)->input_eqs[2] = eq({{clk}});
  }
  build();
  ASSERT_EQ(fit_sclock_count, 2);
  EXPECT_EQ(fit_clocks[1].dest_regs, 3);
  EXPECT_EQ(fit_clocks[1].labs_required, 3);
}

// Before placement a LAB's interconnect inputs are those its placed
// feeders take: on a part without LAB-local feedback a feeder not placed
// yet is charged one by the LAB's count, though beside its reader it takes
// none.  Placed in another LAB, each takes one.
TEST_F(FitCheck, BeforePlacementOnlyPlacedFeedersTakeInterconnectInputs) {
  struct Row {
    const char* name;
    int feeders_lab;  // 0: not placed
    int result;
  };
  const Row rows[] = {{"feeders not placed", 0, FIT_GOOD}, {"feeders in another LAB", 3, FIT_USER}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    device_ = {};
    device_.labs = 3;
    device_.install();
    fit_ddf.hdr.MaxLABIn = 2;
    std::vector<std::int32_t> m;
    for (int k = 0; k < 3; ++k) m.push_back(add(("m" + std::to_string(k)).c_str(), RDFMC | RDFCOM));
    const std::int32_t y = add("y", kOut);
    R(y)->input_eqs[0] = eq({{m[0], m[1], m[2]}});
    build();
    fit_set_virtual_lab_real();
    fit_print_flag = 2;
    Fit_Place_Cell(cell(y), 2);
    if (row.feeders_lab != 0)
      for (std::int32_t f : m) Fit_Place_Cell(cell(f), row.feeders_lab);
    fit_test::messages().clear();
    EXPECT_EQ(Fit_Check_LABs(1), row.result);
    const std::vector<std::string> said = texts(FIT_E_LAB_PIA_USER);
    EXPECT_EQ(said.size(), row.result == FIT_GOOD ? 0u : 1u);
    if (!said.empty()) EXPECT_NE(said[0].find("needs 3 interconnect inputs, but it has 2"), std::string::npos) << said[0];
    next_chip();
  }
}

TEST_F(FitCheck, AfterPlacementEveryCellIsTested) {
  device_.install();
  const std::int32_t a = add("a", kOut);
  build();
  fit_print_flag = 2;
  EXPECT_EQ(Fit_Check(1), FIT_GOOD);  // before placement only cells with pins are tested
  EXPECT_EQ(Fit_Check(0), FIT_BAD);
  EXPECT_EQ(texts(FIT_E_NOT_PLACED), std::vector<std::string>{"'a' could not be placed"});
  Fit_Place_Cell(cell(a), 2);
  fit_test::messages().clear();
  EXPECT_EQ(Fit_Check(0), FIT_BAD);
  EXPECT_EQ(texts(FIT_E_NO_PIN), std::vector<std::string>{"pin 'a' could not be given a pin"});
}

// Cells the synthesis made ("~9~1") are told by the design signal they
// feed, once for all of them, not by their generated names.
TEST_F(FitCheck, UnplacedSynthesizedCellsAreToldByTheSignalTheyFeed) {
  device_.install();
  const std::int32_t y = add("y", kOut);
  const std::int32_t part1 = add("~9~1", RDFMC | RDFCOM | RDFAUTO);
  const std::int32_t part2 = add("~9~2", RDFMC | RDFCOM | RDFAUTO);
  R(y)->input_eqs[0] = eq({{part1, part2}});
  build();
  fit_print_flag = 2;
  for (std::int32_t c : {y, part1, part2}) Fit_Place_Cell(cell(c), 2);
  EXPECT_EQ(Fit_Check(0), FIT_BAD);
  EXPECT_EQ(texts(FIT_E_NO_PIN),
            (std::vector<std::string>{"pin 'y' could not be given a pin", "logic cell 'y' could not be given a pin"}));
}

TEST_F(FitCheck, AFailedIoCountIsIgnoredOnlyWhenAsked) {
  device_.install();
  fit_ddf.hdr.IONum = 1;
  add("a", kOut, device_.vpin_of_cell(2, 0));
  add("b", kOut, device_.vpin_of_cell(2, 1));
  build();
  fit_print_flag = 2;
  EXPECT_EQ(Fit_Check(1), FIT_USER);
  EXPECT_EQ(texts(FIT_E_IO_COUNT_USER).size(), 1u);
  ge_put_cfg("FIT_IGNORE_IO_CHECK", "On");
  EXPECT_EQ(Fit_Check(1), FIT_GOOD);
  ge_put_cfg("FIT_IGNORE_IO_CHECK", nullptr);
}

}  // namespace
