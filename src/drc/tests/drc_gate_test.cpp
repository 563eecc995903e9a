// Gate reduction, chain lookup and gate sources, and the walks built on
// them: constants decide a gate wherever they stand, partial gates are
// looked into (a cycle of them ends), constant records are no sources, and
// the clock, reset and asynchronous-input walks cope with constant or
// unconnected clocks and with chains of 100,000 gates.

#include "drc_test_support.h"

namespace {

using drc_test::name_of;

class Gates : public drc_test::Vetter {};

TEST_F(Gates, ReductionFollowsTheConstantsWhereverTheyStand) {
  const std::int32_t x = input(), y = input();
  const struct {
    std::int32_t type;
    std::vector<std::int32_t> in;
    std::int32_t out;
  } cases[] = {
      {DBRT_AND3, {x, DB_GND_ID, y}, DB_GND_ID},  {DBRT_AND3, {x, y, DB_GND_ID}, DB_GND_ID},
      {DBRT_AND2, {x, DB_VCC_ID}, x},            {DBRT_AND2, {-x, y}, 0},
      {DBRT_AND2, {DB_VCC_ID, DB_VCC_ID}, 1},    {DBRT_OR2, {DB_GND_ID, DB_GND_ID}, DB_GND_ID},
      {DBRT_OR3, {x, y, DB_VCC_ID}, DB_VCC_ID},  {DBRT_NOR2, {DB_GND_ID, DB_GND_ID}, DB_VCC_ID},
      {DBRT_NAND2, {DB_VCC_ID, DB_VCC_ID}, DB_GND_ID}, {DBRT_NAND2, {-x, DB_VCC_ID}, -x},
      {DBRT_BAND2, {x, DB_VCC_ID}, DB_GND_ID},   {DBRT_BOR2, {DB_GND_ID, y}, DB_VCC_ID},
      {DBRT_XOR, {DB_VCC_ID, DB_VCC_ID}, DB_GND_ID}, {DBRT_XOR, {x, DB_GND_ID}, x},
      {DBRT_XOR, {x, DB_VCC_ID}, -x},            {DBRT_XNOR, {x, DB_GND_ID}, -x},
      {DBRT_XOR, {x, y}, 0},                     {DBRT_AND2, {x, 0}, DB_GND_ID},  // unconnected: GND
  };
  for (const auto& c : cases) EXPECT_EQ(drc_trivial_gate(gate(c.type, c.in)), c.out) << db_record_info_array[c.type].name;
}

TEST_F(Gates, ChainLookupEndsWhereTheChainStops) {
  const std::int32_t x = input();
  const std::int32_t through = gate(DBRT_NOT, {gate(DBRT_WIRE, {gate(DBRT_AND2, {DB_VCC_ID, -x})})});
  EXPECT_EQ(drc_find_gate(through), -x);
  const std::int32_t w1 = gate(DBRT_WIRE, {0});
  const std::int32_t w2 = gate(DBRT_WIRE, {w1});
  set_source(w1, 0, w2);
  EXPECT_EQ(drc_find_gate(w1), w2);
  const std::int32_t state = record(DBRT_STATE);
  EXPECT_EQ(drc_find_gate(gate(DBRT_SOFT, {state})), state);
  EXPECT_EQ(drc_find_gate(state), state);
  EXPECT_TRUE(drc_vcc_gnd_path(gate(DBRT_MCELL, {record(DBRT_VCC)})));
  EXPECT_TRUE(drc_vcc_gnd_path(0));
  EXPECT_FALSE(drc_vcc_gnd_path(x));
}

TEST_F(Gates, SourcesLookIntoPartialGates) {
  const std::int32_t p = input(), q = input(), r = input();
  auto sources = [](std::int32_t g) {
    int n = 0;
    std::int32_t* array = drc_get_gate_sources(g, &n);
    std::vector<std::int32_t> found(array, array + n);
    drc_free(&array);
    return found;
  };
  auto partial = [&](std::vector<std::int32_t> in) {
    const std::int32_t g = gate(DBRT_AND2, in);
    db_ptr(g)->flags |= 0x1000;
    return g;
  };
  const std::int32_t pq = partial({p, q});
  EXPECT_EQ(sources(gate(DBRT_OR2, {pq, pq})), (std::vector<std::int32_t>{p, q, p, q}));
  // A cycle of partial gates ends; each of them is entered once per path.
  const std::int32_t g1 = partial({p, 0});
  const std::int32_t g2 = partial({q, g1});
  set_source(g1, 1, g2);
  EXPECT_EQ(sources(gate(DBRT_AND2, {g1, r})), (std::vector<std::int32_t>{p, q, r}));
  // Constants, constant logic and constant records are no sources.
  int n = -1;
  EXPECT_EQ(drc_get_gate_sources(gate(DBRT_AND3, {DB_VCC_ID, DB_GND_ID, record(DBRT_GND)}), &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(sources(gate(DBRT_AND2, {gate(DBRT_OR2, {p, DB_VCC_ID}), r})), std::vector<std::int32_t>{r});
}

// A clock fed by a VCC record is a constant clock: grouped like one tied to
// 1, judged by nobody, and no internal error.  A register whose clock is not
// connected is in no group and is passed over by the asynchronous trace.
TEST_F(Gates, ConstantAndUnconnectedClocksRaiseNoInternalError) {
  const std::int32_t clk = input(), x = input(), rst = input();
  const std::int32_t by_record = dff(x, record(DBRT_VCC), rst);
  const std::int32_t unclocked = dff(x, 0, rst);
  dff(gate(DBRT_AND2, {unclocked, by_record}), clk, rst);
  dff(gate(DBRT_AND2, {x, record(DBRT_GND)}), gate(DBRT_AND3, {clk, record(DBRT_VCC), x}), rst);
  run_both();
  EXPECT_TRUE(of_kind('I').empty());
  // Registers clocked by a constant or by nothing are no other clock.
  EXPECT_EQ(count(DRC_X_OTHER_CLOCK), 0);
  expect_nothing_left();
}

// Walks of the clock, reset, asynchronous-input, ripple and graph checks
// run on explicit stacks: a chain of 100,000 gates is checked.
TEST_F(Gates, ChainsOfAHundredThousandGatesAreChecked) {
  const std::int32_t clk = input(), rst = input(), pin = input();
  std::int32_t chain = pin;
  for (int k = 0; k < 100000; ++k) chain = gate(k % 3 ? DBRT_SOFT : DBRT_AND2, k % 3 ? std::vector<std::int32_t>{chain}
                                                                                  : std::vector<std::int32_t>{chain, pin});
  const std::int32_t r1 = dff(chain, clk, rst);
  const std::int32_t r2 = dff(pin, r1, chain);  // ripple-clocked, cleared through the chain
  output(gate(DBRT_AND2, {r1, r2}));
  // A ring of 100,000 buffers: one loop, every element located.
  std::int32_t ring = gate(DBRT_SOFT, {0});
  std::int32_t last = ring;
  for (int k = 1; k < 100000; ++k) last = gate(DBRT_SOFT, {last});
  set_source(ring, 0, last);
  use_custom({DRC_RIPPLE_CLOCKS, DRC_ASYNCH_INPUTS, DRC_PRESET_AND_CLEAR, DRC_EXPANDERS, DRC_MASTER_RESET});
  drc_entry(1);
  EXPECT_TRUE(of_kind('I').empty());
  EXPECT_EQ(count(DRC_X_RIPPLE_MEET), 1);  // r1 and r2 meet at the output's gate
  ASSERT_EQ(count(DRC_X_LOOP), 1);
  for (const drc_test::Message& m : warnings())
    if (m.id == DRC_X_LOOP) { EXPECT_EQ(m.locations.size(), 100000u); }
  drc_entry(2);
  expect_nothing_left();
}

}  // namespace
