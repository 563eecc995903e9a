// The netlists the waveform design converter writes: record order and ids,
// the reduced product terms, registers (D or T, inverted when they start
// high), state machines, the symbol table and the default symbol.

#include "wfp_support.h"

namespace {

using wfp_test::clock_levels;
using wfp_test::comb;
using wfp_test::Design;
using wfp_test::input;
using wfp_test::machine;
using wfp_test::Record;
using wfp_test::reg;
using wfp_test::Wfp;

// y over a and b: a, b and y low from 0, a high from 10, b and y high from
// 20, the file ending at 30.
Design y_over_a_and_b() {
  Design d;
  d.end = 30;
  d.channels = {input("a", {{0, "0"}, {10, "1"}}), input("b", {{0, "0"}, {20, "1"}}),
                comb("y", {{0, "0"}, {20, "1"}})};
  return d;
}

TEST_F(Wfp, RecordsComeInOrderAndTheOutputReducesToOneTerm) {
  convert(y_over_a_and_b());
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  const std::vector<Record> r = records();
  std::vector<std::int32_t> types;
  for (const Record& x : r) types.push_back(x.type);
  // NETLIST, TITLE, PART, INPUT a, INPUT b, OUTPUT y, SOFT y, the term, the
  // equation, SYMBOLS.
  EXPECT_EQ(types, (std::vector<std::int32_t>{DBRT_NETLIST, DBRT_TITLE, DBRT_PART, DBRT_INPUT, DBRT_INPUT,
                                              DBRT_OUTPUT, DBRT_SOFT, DBRT_EQUATION, DBRT_EQUATION, DBRT_SYMBOLS}));
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0].at(12), 7);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0].bytes[16])), "d");
  EXPECT_EQ(r[0].at(276), 3);
  std::int64_t after = 0;
  for (size_t k = 1; k < r.size(); ++k) after += static_cast<std::int64_t>(r[k].bytes.size());
  EXPECT_EQ(r[0].at(280), after);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[1].bytes[56])), "d\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[2].bytes[52])), "AUTO");
  const std::int32_t b = 28;
  EXPECT_EQ(r[4].at(12), b);
  EXPECT_EQ(r[5].at(72), 30);  // OUTPUT y reads the SOFT record
  EXPECT_EQ(r[6].at(12), 30);
  EXPECT_EQ(r[6].at(72), 32);  // SOFT reads the equation
  EXPECT_EQ(r[7].elements(), (std::vector<std::int32_t>{b}));  // the term: b
  EXPECT_EQ(r[8].elements(), (std::vector<std::int32_t>{31}));  // for value 1: the OR of the high terms
  // Symbols: a zero byte, then a, b, y by first use.
  const Record& s = r[9];
  EXPECT_EQ(s.at(12), 8);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.bytes.data() + 16), 8), std::string("\0a\0b\0y\0\0", 8));
  EXPECT_EQ(r[3].at(24), 1);
  EXPECT_EQ(r[5].at(24), 5);
}

TEST_F(Wfp, OneInputAndOneCombinationalOutputNumberFrom24) {
  Design d;
  d.end = 20;
  d.channels = {input("i", {{0, "0"}, {10, "1"}}), comb("o", {{0, "1"}, {10, "0"}})};
  convert(d);
  const std::vector<Record> r = records();
  ASSERT_GE(r.size(), 6u) << ::testing::PrintToString(texts());
  EXPECT_EQ(r[3].type, DBRT_INPUT);
  EXPECT_EQ(r[3].id, 27);
  EXPECT_EQ(r[4].type, DBRT_OUTPUT);
  EXPECT_EQ(r[4].id, 28);
  EXPECT_EQ(r[4].at(72), 29);
  EXPECT_EQ(r[5].type, DBRT_SOFT);
  EXPECT_EQ(r[5].id, 29);
  EXPECT_EQ(r.back().type, DBRT_SYMBOLS);
  EXPECT_EQ(r[5].at(72), r[r.size() - 2].id);  // the SOFT reads the node's equation
}

}  // namespace

namespace {

const Record* find(const std::vector<Record>& r, std::int32_t type, size_t nth = 0) {
  for (const Record& x : r) {
    if (x.type == type && nth-- == 0) return &x;
  }
  return nullptr;
}

std::int32_t id_of_input(const std::vector<Record>& r, size_t nth) { return find(r, DBRT_INPUT, nth)->id; }

TEST_F(Wfp, ARegisterThatStartsHighIsWrittenInverted) {
  Design d;
  d.end = 80;
  // q follows d at each rising edge and starts high.
  d.channels = {input("clk", clock_levels(80)), input("d", {{0, "1"}, {25, "0"}, {45, "1"}}),
                input("r", {{0, "0"}}), input("s", {{0, "0"}}),
                reg("q", {{0, "1"}, {30, "0"}, {50, "1"}}, "clk", "r", "s")};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  const std::vector<Record> r = records();
  const Record* ff = find(r, DBRT_DFFE);
  ASSERT_NE(ff, nullptr);
  const std::int32_t clk = id_of_input(r, 0), clear = id_of_input(r, 2), preset = id_of_input(r, 3);
  EXPECT_EQ(ff->at(80), clk);
  EXPECT_EQ(ff->at(84), -preset);  // CLRN carries the preset
  EXPECT_EQ(ff->at(88), -clear);   // PRN carries the clear
  EXPECT_EQ(ff->at(4), 0x400);
  EXPECT_LT(ff->at(72), 0);  // D negated
  EXPECT_EQ(find(r, DBRT_OUTPUT)->at(72), -ff->id);
}

TEST_F(Wfp, ARegisterIsAToggleFlipFlopOnlyWhenThatNeedsFewerTerms) {
  // q toggles at every rising edge: the toggle form is the constant VCC.
  Design d;
  d.end = 100;
  d.channels = {input("clk", clock_levels(100)),
                reg("q", {{0, "0"}, {10, "1"}, {30, "0"}, {50, "1"}, {70, "0"}, {90, "1"}}, "clk")};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  std::vector<Record> r = records();
  ASSERT_NE(find(r, DBRT_TFFE), nullptr);
  EXPECT_EQ(find(r, DBRT_DFFE), nullptr);
  // q follows an input: the plain form is no larger, so a D flip-flop.
  d.channels = {input("clk", clock_levels(100)), input("i", {{0, "1"}, {25, "0"}, {65, "1"}}),
                reg("q", {{0, "0"}, {10, "1"}, {30, "0"}, {70, "1"}}, "clk")};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  r = records();
  EXPECT_NE(find(r, DBRT_DFFE), nullptr);
  EXPECT_EQ(find(r, DBRT_TFFE), nullptr);
}

TEST_F(Wfp, AStateMachineGetsItsBitsMachineAndStates) {
  Design d;
  d.end = 80;
  d.channels = {input("clk", clock_levels(80)), input("go", {{0, "0"}, {15, "1"}}),
                machine("m", {{0, "IDLE"}, {30, "RUN"}, {50, "DONE"}, {70, "IDLE"}}, "clk")};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  const std::vector<Record> r = records();
  const Record* bits = find(r, DBRT_MACHINE_BITS);
  const Record* m = find(r, DBRT_MACHINE);
  ASSERT_NE(bits, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->id, bits->id + 1);
  EXPECT_EQ(m->at(100), bits->id);
  EXPECT_EQ(m->at(80), id_of_input(r, 0));
  std::vector<std::int32_t> states;
  for (size_t k = 0; k < 3; ++k) {
    const Record* s = find(r, DBRT_STATE, k);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->at(44), m->id);
    EXPECT_EQ(find(r, DBRT_STATE_VALUE, k)->id, s->id - 1);
    EXPECT_EQ(s->at(84), s->id - 1);
    EXPECT_NE(s->at(76), 0);  // its entering equation
    states.push_back(s->id);
  }
  EXPECT_EQ(m->at(96), states[0]);  // the state at time 0
  EXPECT_EQ(find(r, DBRT_STATE, 3), nullptr);
}

}  // namespace

namespace {

TEST_F(Wfp, UnknownLevelsAreDontCaresAndAClearAtTimeZeroLeavesThePowerUpOpen) {
  // y copies a; where a is X or Z, so is y: neither constrains the table.
  Design d;
  d.end = 60;
  d.channels = {input("a", {{0, "0"}, {10, "1"}, {20, "X"}, {30, "0"}, {40, "Z"}, {50, "1"}}),
                comb("y", {{0, "0"}, {10, "1"}, {20, "X"}, {30, "0"}, {40, "Z"}, {50, "1"}})};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  std::vector<Record> r = records();
  // One term, a, for value 1.
  EXPECT_EQ(r[r.size() - 3].elements(), (std::vector<std::int32_t>{r[3].id}));
  // A register whose clear is high at time 0: no known level at power-up.
  d.channels = {input("clk", clock_levels(60)), input("r", {{0, "1"}, {15, "0"}}), input("i", {{0, "1"}}),
                reg("q", {{0, "0"}, {30, "1"}}, "clk", "r")};
  convert(d);
  ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
  r = records();
  const Record* ff = nullptr;
  for (const Record& x : r) {
    if (x.type == DBRT_DFFE || x.type == DBRT_TFFE) ff = &x;
  }
  ASSERT_NE(ff, nullptr);
  EXPECT_EQ(ff->at(4), 0);
  EXPECT_EQ(ff->at(84), -r[4].id);  // CLRN: the clear, inverted
}

}  // namespace
