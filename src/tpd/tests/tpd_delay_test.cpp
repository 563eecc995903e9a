// Delay lists over timing netlists: where paths start, end and are cut,
// loops, bidirectional pins, long chains, and random acyclic netlists
// against an independent longest/shortest path computation.

#include <random>

#include "tpd_testenv.h"

namespace {

using TpdDelays = tpd_test::Run;
using tpd_test::Delays;
using Pair = std::pair<std::int64_t, std::int64_t>;

constexpr const char* kRegister = R"(
  input a
  input clk
  input clr
  output y
  output z
  NOT n1 10 : a
  DELAY ck 5 : clk
  DELAY cl 7 : clr
  DFF r 20 15 0 30 40 5 : n1 ck cl
  NOT q 3 : r
  WIRE y 0 : q
  WIRE z 0 : n1
)";

TEST_F(TpdDelays, RegistersEndPathsAndClearAndPresetPassUnlessCut) {
  netlist(kRegister);
  for (const bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "clear and preset cut" : "clear and preset traced");
    cmp_get_options()->cut_clear_preset_timing = cut;
    const Delays d = delays();
    EXPECT_EQ(d.at({"a", "z"}), Pair(10, 10));
    EXPECT_EQ(d.at({"a", "n1"}), Pair(10, 10));  // the register's data pin
    EXPECT_EQ(d.at({"clk", "ck"}), Pair(5, 5));  // its clock pin
    EXPECT_EQ(d.at({"r", "y"}), Pair(3, 3));     // the register output is a source
    EXPECT_EQ(d.count({"a", "y"}), 0u);
    EXPECT_EQ(d.count({"clk", "y"}), 0u);
    // Clear: its path, the register's clear delay p4 + p5, then onwards.
    EXPECT_EQ(d.count({"clr", "y"}), cut ? 0u : 1u);
    if (!cut) {
      EXPECT_EQ(d.at({"clr", "y"}), Pair(7 + 45 + 3, 7 + 45 + 3));
    }
  }
}

TEST_F(TpdDelays, TwoPathsOfOneSourceGiveOneEntryWithBothDelays) {
  netlist(R"(
    input a
    output y
    NOT s 10 : a
    DELAY l1 20 : a
    DELAY l2 30 : l1
    OR g 5 : s l2
    WIRE y 0 : g
  )");
  const Delays d = delays();
  EXPECT_EQ(d.at({"a", "y"}), Pair(55, 15));
  EXPECT_EQ(d.size(), 1u);
}

TEST_F(TpdDelays, ALoopIsWalkedOnceAround) {
  netlist(R"(
    input a
    output y
    output z
    OR g 10 : a f
    NOT f 5 : g
    WIRE y 0 : g
    WIRE z 1 : f
  )");
  const Delays d = delays();
  EXPECT_EQ(d.at({"a", "y"}), Pair(10, 10));
  EXPECT_EQ(d.at({"a", "z"}), Pair(16, 16));
  EXPECT_EQ(tpd_test::count_sent(TPD_I_TEXT), 0);
}

// k is cached, then evaluated again for f, a node on a loop: the same
// delays again are no redefinition of its cached list.
TEST_F(TpdDelays, AKnownNodeEvaluatedAgainBesideALoopKeepsItsList) {
  netlist(R"(
    input a
    input b
    input c
    output y
    output z
    OR m 10 : a f
    AND f 5 : m k
    AND k 3 : b c
    WIRE y 0 : m
    WIRE z 1 : f
  )");
  const Delays d = delays();
  EXPECT_EQ(d.at({"a", "y"}), Pair(10, 10));
  EXPECT_EQ(d.at({"b", "y"}), Pair(18, 18));
  EXPECT_EQ(d.at({"a", "z"}), Pair(16, 16));
  EXPECT_EQ(d.at({"c", "z"}), Pair(9, 9));
  EXPECT_EQ(tpd_test::count_sent(TPD_I_TEXT), 0);
}

TEST_F(TpdDelays, ABidirectionalPinIsNotItsOwnSourceAtTheStart) {
  netlist(R"(
    input a
    input oe
    bidir p
    output y
    OR g 10 : a p
    TRI p 5 7 0 2 : g oe
    WIRE y 0 : p
  )");
  Delays d = delays();
  EXPECT_EQ(d.at({"a", "p"}), Pair(17, 17));  // data: p0 + p3, then the OR
  EXPECT_EQ(d.at({"oe", "p"}), Pair(26, 9));  // enable: p1 + p3, and once round the loop
  EXPECT_EQ(d.at({"p", "p"}), Pair(17, 17));  // only around the loop back to itself
  EXPECT_EQ(d.at({"p", "y"}), Pair(0, 0));
  EXPECT_EQ(d.at({"a", "y"}), Pair(17, 17));
  EXPECT_EQ(tpd_test::count_sent(TPD_I_TEXT), 0);
  cmp_get_options()->cut_bidir_timing = 1;  // feedback through the pin cut
  d = delays();
  EXPECT_EQ(d.at({"p", "y"}), Pair(0, 0));
  EXPECT_EQ(d.count({"a", "y"}), 0u);
}

TEST_F(TpdDelays, CutOffNodesEndEveryPathThroughThem) {
  netlist(R"(
    input a
    input b1
    input b2
    output y
    NOT n 10 : a
    AND g 5 : n b1 b2
    WIRE y 0 : g
  )");
  assign("n", TPD_VAR_CUT, "on");
  assign("b*", TPD_VAR_CUT, "ON");  // a source cut off is no source
  const Delays d = delays();
  EXPECT_TRUE(d.empty());
  EXPECT_EQ(tpd_test::count_sent(TPD_D_CUT), 2);
}

TEST_F(TpdDelays, AChainOfAHundredThousandDevicesIsWalked) {
  {
    qls_snf_text::Builder b(dir_.file("top.snf"));
    std::uint32_t last = b.input("a");
    for (int k = 0; k < 100000; ++k) {
      const std::uint32_t next = b.node("n" + std::to_string(k));
      b.device(SNF_NOT, next, {1}, {last});
      last = next;
    }
    b.device(SNF_WIRE, b.output("y"), {0}, {last});
    ASSERT_TRUE(b.write());
  }
  EXPECT_EQ(delays().at({"a", "y"}), Pair(100000, 100000));
}

// Random acyclic netlists of gates against longest and shortest paths
// computed gate by gate in creation order.
TEST_F(TpdDelays, RandomAcyclicNetlistsMatchAnIndependentComputation) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    const int inputs = 6, gates = 60, outputs = 8;
    std::vector<std::string> names;
    std::vector<std::map<std::string, Pair>> reach;  // per node: source -> (longest, shortest)
    Delays expected;
    {
      qls_snf_text::Builder b(dir_.file("top.snf"));
      std::vector<std::uint32_t> ids;
      for (int k = 0; k < inputs; ++k) {
        names.push_back("i" + std::to_string(k));
        ids.push_back(b.input(names.back()));
        reach.push_back({{names.back(), {0, 0}}});
      }
      for (int g = 0; g < gates; ++g) {
        const std::int64_t delay = 1 + rng() % 40;
        const int fanin = 1 + static_cast<int>(rng() % 3);
        std::vector<std::uint32_t> in;
        std::map<std::string, Pair> r;
        for (int k = 0; k < fanin; ++k) {
          const std::size_t from = rng() % ids.size();
          in.push_back(ids[from]);
          for (const auto& [source, p] : reach[from]) {
            const Pair shifted{p.first + delay, p.second + delay};
            auto [it, added] = r.try_emplace(source, shifted);
            if (!added)
              it->second = {std::max(it->second.first, shifted.first),
                            std::min(it->second.second, shifted.second)};
          }
        }
        names.push_back("g" + std::to_string(g));
        const std::uint32_t id = b.node(names.back());
        b.device(SNF_AND, id, {static_cast<std::uint32_t>(delay)}, in);
        ids.push_back(id);
        reach.push_back(r);
      }
      for (int o = 0; o < outputs; ++o) {
        const std::size_t from = inputs + rng() % gates;
        const std::string out = "o" + std::to_string(o);
        b.device(SNF_WIRE, b.output(out), {0}, {ids[from]});
        for (const auto& [source, p] : reach[from]) expected[{source, out}] = p;
      }
      ASSERT_TRUE(b.write());
    }
    EXPECT_EQ(delays(), expected);
  }
}

}  // namespace
