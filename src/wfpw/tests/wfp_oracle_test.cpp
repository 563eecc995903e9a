// The netlist of a waveform design shows what the waveforms say: designs
// drawn from a reference (a combinational output, a register that starts
// high, a register with a clear, random inputs) are converted, and the
// netlist run by the netlist simulator on the waveforms' own inputs shows
// every output value the waveforms give.

#include <map>
#include <random>
#include <set>

#include "qls_cnf_eval.h"
#include "wfp_support.h"

namespace {

using wfp_test::comb;
using wfp_test::Design;
using wfp_test::input;
using wfp_test::Levels;
using wfp_test::reg;
using wfp_test::Wfp;

struct Drawing {
  Design design;
  std::vector<sca_time> times;  // every time something changes
  std::map<std::string, std::vector<bool>> values;  // per channel, per time
};

// Inputs a, b, c and r change between clock edges; y = a & b | !c;
// q <= a xor c at each rising edge, starting high; p <= b, cleared by r.
Drawing draw(unsigned seed, int cycles) {
  std::mt19937 random(seed);
  Drawing d;
  bool a = false, b = false, c = false, r = true, q = true, p = false, clk = false;
  auto level = [](bool v) { return std::string(v ? "1" : "0"); };
  std::map<std::string, Levels> w;
  auto record = [&](sca_time t) {
    const bool y = (a && b) || !c;
    for (auto [name, v] : {std::pair{"clk", clk}, {"a", a}, {"b", b}, {"c", c}, {"r", r}, {"y", y}, {"q", q}, {"p", p}}) {
      Levels& l = w[name];
      if (l.empty() || l.back().second != level(v)) l.push_back({t, level(v)});
      d.values[name].push_back(v);
    }
    d.times.push_back(t);
  };
  if (r) p = false;
  record(0);
  for (int k = 0; k < cycles; ++k) {
    const sca_time base = 20 * static_cast<sca_time>(k);
    // Between edges: new inputs (at base + 5).
    a = random() % 2;
    b = random() % 2;
    c = random() % 2;
    r = random() % 5 == 0;
    if (r) p = false;
    record(base + 5);
    // The rising edge (at base + 10).
    clk = true;
    const bool next_q = a != c;
    const bool next_p = r ? false : b;
    q = next_q;
    p = next_p;
    record(base + 10);
    clk = false;
    record(base + 20);
  }
  d.design.end = 20 * static_cast<sca_time>(cycles) + 20;
  d.design.channels = {input("clk", w["clk"]), input("a", w["a"]),        input("b", w["b"]), input("c", w["c"]),
                       input("r", w["r"]),     comb("y", w["y"]),          reg("q", w["q"], "clk"),
                       reg("p", w["p"], "clk", "r")};
  return d;
}

TEST_F(Wfp, TheNetlistShowsEveryValueTheWaveformsGive) {
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    const Drawing d = draw(seed, 24);
    convert(d.design);
    ASSERT_TRUE(cnf_exists()) << ::testing::PrintToString(texts());
    ASSERT_TRUE(db_begin());
    qls_cnf::Design netlist;
    std::string error;
    ASSERT_TRUE(netlist.read_cnf(dir_.file("d.cnf"), &error)) << error;
    qls_cnf::Simulator sim(netlist);
    for (size_t k = 0; k < d.times.size(); ++k) {
      for (const char* in : {"clk", "a", "b", "c", "r"}) {
        sim.set(in, d.values.at(in)[k] ? qls_cnf::V1 : qls_cnf::V0);
      }
      sim.step();
      for (const char* out : {"y", "q", "p"}) {
        EXPECT_EQ(sim.output(out), d.values.at(out)[k] ? qls_cnf::V1 : qls_cnf::V0)
            << out << " at " << d.times[k];
      }
    }
    db_end();
  }
}

}  // namespace
