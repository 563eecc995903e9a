// The optimiser on netlists made gate by gate: which cones become models,
// their delays and delayed leaves, loops, constant cones, splits, the
// variable limit of a model device, what pruning keeps, the dump, walks
// replayed in later cones, and the functions and smallest path delays of
// every named node, unchanged.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "ddm_testenv.h"

namespace {

using ddm_test::Net;

class Optimise : public ddm_test::Run {
 protected:
  // Optimises the netlist and checks that every named node computes what it
  // computed and keeps its smallest delay from every input.
  void optimise_unchanged() {
    const ddm_test::Behaviour before = ddm_test::behaviour(snf_path());
    ASSERT_TRUE(optimise());
    ASSERT_EQ(result_, 1);
    const ddm_test::Behaviour after = ddm_test::behaviour(snf_path());
    EXPECT_EQ(after.levels, before.levels);
    EXPECT_EQ(after.delays, before.delays);
  }
  std::vector<std::uint32_t> model_tag(const qls_snf::Netlist& n, std::uint32_t tdd) {
    std::vector<std::uint32_t> flat;
    for (const auto& r : n.devices()[tdd].diagram) flat.insert(flat.end(), r.begin(), r.end());
    return flat;
  }
};

TEST_F(Optimise, AGateConeBecomesOneModelWithItsSmallestDelay) {
  {
    Net net(snf_path());
    const std::uint32_t a = net.input("a"), b = net.input("b");
    const std::uint32_t nand = net.gate(SNF_NAND, 10, {a, b}), orr = net.gate(SNF_OR, 10, {a, b});
    net.gate(SNF_AND, 5, {nand, orr}, "y");
    ASSERT_TRUE(net.ok());
  }
  optimise_unchanged();
  const qls_snf::Netlist n = load();
  const qls_snf::Device& model = driver(n, n.node("y"));
  ASSERT_EQ(model.type, SNF_TDD);
  EXPECT_EQ(model.delays, (std::vector<std::uint32_t>{15}));
  EXPECT_EQ(model.pins, (std::vector<std::uint32_t>{n.node("y"), n.node("a"), n.node("b")}));
  // XOR of a and b: root id 5, six records, the tag 4 + 8 * 6 = 52 bytes long.
  ASSERT_EQ(model.diagram.size(), 6u);
  EXPECT_EQ(model.diagram[5][0], 0u);
  EXPECT_EQ(n.devices().size(), 2u) << "the NAND, OR and AND are gone";
  EXPECT_EQ(n.nodes().size(), 6u) << "their unnamed outputs are gone";
}

TEST_F(Optimise, ConesOfTwoDevicesAndLoopsKeepTheirLogic) {
  {
    Net net(snf_path());
    const std::uint32_t a = net.input("a"), b = net.input("b");
    net.gate(SNF_AND, 5, {net.gate(SNF_NAND, 10, {a, b}), b}, "two");
    const std::uint32_t loop = net.node();
    const std::uint32_t inner = net.gate(SNF_AND, 1, {a, loop});
    net.onto(loop, SNF_OR, 1, {b, inner});
    net.gate(SNF_DELAY, 1, {net.gate(SNF_NOT, 1, {inner})}, "looped");
    ASSERT_TRUE(net.ok());
  }
  ASSERT_TRUE(optimise());
  const qls_snf::Netlist n = load();
  EXPECT_EQ(driver(n, n.node("two")).type, SNF_AND);
  EXPECT_EQ(driver(n, n.node("looped")).type, SNF_DELAY);
  EXPECT_GE(ddm_test::count_sent(DDM_D_LOOP), 1);
  EXPECT_TRUE(n.devices_of(SNF_TDD).empty());
}

TEST_F(Optimise, ALeafReachedThroughALongerPathIsReadThroughADelay) {
  {
    Net net(snf_path());
    const std::uint32_t a = net.input("a"), b = net.input("b");
    net.gate(SNF_AND, 0, {net.gate(SNF_DELAY, 30, {a}), net.gate(SNF_DELAY, 50, {b})}, "y");
    ASSERT_TRUE(net.ok());
  }
  optimise_unchanged();
  const qls_snf::Netlist n = load();
  const qls_snf::Device& model = driver(n, n.node("y"));
  ASSERT_EQ(model.type, SNF_TDD);
  EXPECT_EQ(model.delays[0], 30u);
  ASSERT_EQ(model.pins.size(), 3u);
  EXPECT_EQ(model.pins[1], n.node("a"));
  const qls_snf::Device& copy = driver(n, model.pins[2]);
  EXPECT_EQ(copy.type, SNF_DELAY);
  EXPECT_EQ(copy.delays[0], 20u);
  EXPECT_EQ(copy.pins[1], n.node("b"));
}

TEST_F(Optimise, AConstantConeBecomesADelayFromAConstantNode) {
  {
    Net net(snf_path());
    net.gate(SNF_AND, 3, {net.gate(SNF_OR, 2, {1, 2}), net.gate(SNF_NOT, 2, {2})}, "one");
    net.gate(SNF_AND, 3, {net.gate(SNF_AND, 2, {1, 2}), net.gate(SNF_NOT, 2, {1})}, "zero");
    ASSERT_TRUE(net.ok());
  }
  optimise_unchanged();
  const qls_snf::Netlist n = load();
  for (const auto& [name, constant] : {std::pair<const char*, std::uint32_t>{"one", 1}, {"zero", 2}}) {
    const qls_snf::Device& d = driver(n, n.node(name));
    EXPECT_EQ(d.type, SNF_DELAY) << name;
    EXPECT_EQ(d.delays[0], 0u) << name;
    EXPECT_EQ(d.pins[1], constant) << name;
  }
}

// A parity tree over eight inputs whose gate outputs others also read
// (named taps): splitting at small diagram sizes puts partial results on
// new nodes, and every node keeps its own function.
TEST_F(Optimise, SplitsChangeNoNodesFunction) {
  for (const auto& [one, two] : {std::pair<int, int>{400, 700}, {6, 9}, {5, 5}}) {
    SCOPED_TRACE(std::to_string(one) + " " + std::to_string(two));
    {
      Net net(snf_path());
      std::vector<std::uint32_t> level;
      for (int k = 0; k < 8; ++k) level.push_back(net.input("i" + std::to_string(k)));
      int tap = 0;
      while (level.size() > 1) {
        std::vector<std::uint32_t> next;
        for (std::size_t k = 0; k + 1 < level.size(); k += 2) {
          const std::uint32_t x = net.gate(SNF_XOR, 2, {level[k], level[k + 1]});
          next.push_back(net.gate(SNF_OR, 1, {net.gate(SNF_AND, 1, {x, level[k]}), net.gate(SNF_AND, 1, {x, level[k + 1]})}));
        }
        level = next;
        net.gate(SNF_DELAY, 0, {level.front()}, "tap" + std::to_string(tap++));
      }
      net.gate(SNF_NOT, 1, {level.front()}, "parity");
      ASSERT_TRUE(net.ok());
    }
    ddm_reduce_mcell = 1;
    ge_put_cfg("DDM_REDUCE_MCELL", "ON");
    ddm_split_one_ids = one;
    ddm_split_two_ids = two;
    optimise_unchanged();
    EXPECT_FALSE(load().devices_of(SNF_TDD).empty());
  }
}

TEST_F(Optimise, AModelDeviceHoldsAtMost251Inputs) {
  {
    Net net(snf_path());
    std::vector<std::uint32_t> inputs[2];
    for (int k = 0; k < 260; ++k) inputs[k % 2].push_back(net.input("i" + std::to_string(k)));
    net.gate(SNF_NOT, 1, {net.gate(SNF_AND, 1, {net.gate(SNF_AND, 1, inputs[0]), net.gate(SNF_AND, 1, inputs[1])})}, "y");
    ASSERT_TRUE(net.ok());
  }
  ddm_split_one_ids = ddm_split_two_ids = 1200;
  ASSERT_TRUE(optimise());
  const qls_snf::Netlist n = load();
  EXPECT_EQ(driver(n, n.node("y")).type, SNF_NOT);
  EXPECT_TRUE(n.devices_of(SNF_TDD).empty());
}

TEST_F(Optimise, PruningKeepsLookUpTablesAndWhatNamedNodesNeed) {
  {
    Net net(snf_path());
    const std::uint32_t a = net.input("a"), b = net.input("b");
    net.gate(SNF_LUT3, 0, {a, b, 1});
    net.gate(SNF_AND, 1, {a, b});  // read by nothing: removed
    ASSERT_TRUE(net.ok());
  }
  ASSERT_TRUE(optimise());
  const qls_snf::Netlist n = load();
  EXPECT_EQ(n.devices_of(SNF_LUT3).size(), 1u);
  EXPECT_TRUE(n.devices_of(SNF_AND).empty());
}

TEST_F(Optimise, SettingsDumpAndCompiledModels) {
  {
    Net net(snf_path());
    const std::uint32_t a = net.input("a"), b = net.input("b");
    net.gate(SNF_AND, 5, {net.gate(SNF_NAND, 10, {a, b}), net.gate(SNF_OR, 10, {a, b})}, "y");
    ASSERT_TRUE(net.ok());
  }
  ge_put_cfg("DUMP_SNF", "on");
  ge_put_cfg("DDM_COMPILED_MODEL", "ON");
  ASSERT_TRUE(optimise());
  EXPECT_EQ(result_, 1);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("top.DDM")));
  EXPECT_EQ(ddm_test::count_sent(DDM_M_NO_COMPILED_MODELS), 1);
  const qls_snf::Netlist n = load();
  EXPECT_EQ(n.devices_of(SNF_TDD).size(), 1u);
  EXPECT_TRUE(n.devices_of(SNF_COMPILED_TDD).empty());
}

TEST_F(Optimise, NamedNodesFoldIntoConesWhenNamesMayGo) {
  {
    Net net(snf_path());
    const std::uint32_t a = net.input("a"), b = net.input("b");
    const std::uint32_t mid = net.gate(SNF_AND, 2, {a, b}, "mid");
    const std::uint32_t y = net.gate(SNF_OR, 3, {net.gate(SNF_NOT, 1, {mid}), net.gate(SNF_NOT, 1, {a})}, "y");
    // A register reads y: y is a root of the register's inputs.
    net.gate(SNF_DFF, 0, {y, a, 1, 1, net.node(), net.node(), net.node(), net.node()}, "q");
    ASSERT_TRUE(net.ok());
  }
  ge_put_cfg("DDM_NAME_FLAG", "ALL");
  optimise_unchanged();
  const qls_snf::Netlist n = load();
  const qls_snf::Device& y = driver(n, n.node("y"));
  ASSERT_EQ(y.type, SNF_TDD);
  EXPECT_EQ(std::count(y.pins.begin(), y.pins.end(), n.node("mid")), 0) << "mid is folded, not a leaf";
  EXPECT_EQ(driver(n, n.node("mid")).type, SNF_AND) << "the named node keeps what drives it";
}

TEST_F(Optimise, ANetlistEditedByAnotherToolIsNotWritten) {
  {
    Net net(snf_path());
    net.gate(SNF_AND, 5, {net.input("a"), net.input("b")}, "y");
  }
  const auto before = std::filesystem::last_write_time(snf_path());
  sna_handle other = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(snf_path().c_str(), 0, 0, &other, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(other), SNA_OK);
  optimise();
  EXPECT_EQ(ddm_test::count_sent(DDM_F_SNF_LOCKED), 1);
  EXPECT_EQ(std::filesystem::last_write_time(snf_path()), before);
  sna_end_read(other);
  sna_unload_snf(other);
}

// A node walked again in a later cone replays the record of its earlier
// walk (a carry chain is walked once per output above it).  The netlist
// written is byte for byte the one walking every cone anew writes: when
// the replayed walks split partial results onto new nodes, when a later
// cone numbers the shared leaves in another order, and when an earlier
// cone's model has made a node of a recorded walk a leaf.
TEST_F(Optimise, ReplayedWalksWriteWhatWalkingAnewWrites) {
  // Every output behind a tri-state buffer, as the extractor writes pins.
  const auto pin = [](Net& net, std::uint32_t data, const std::string& name) {
    net.gate(SNF_TRI, 1, {data, 1, 0, 0}, name);
  };
  const auto exclusive = [](Net& net, std::uint32_t a, std::uint32_t b) {
    return net.gate(SNF_OR, 3,
                    {net.gate(SNF_AND, 2, {a, net.gate(SNF_NOT, 0, {b})}),
                     net.gate(SNF_AND, 2, {net.gate(SNF_NOT, 0, {a}), b})});
  };
  const auto adder = [&](Net& net) {
    std::uint32_t carry = net.input("cin");
    for (int k = 0; k < 4; ++k) {
      const std::uint32_t a = net.input("a" + std::to_string(k)), b = net.input("b" + std::to_string(k));
      const std::uint32_t half = exclusive(net, a, b);
      pin(net, exclusive(net, half, carry), "s" + std::to_string(k));
      carry = net.gate(SNF_OR, 3, {net.gate(SNF_AND, 2, {a, b}), net.gate(SNF_AND, 2, {half, carry})});
    }
    pin(net, carry, "cout");
  };
  // s is walked inside u's cone, then becomes a model of its own, then a
  // later cone reaches u again: s is a leaf there.
  const auto modelled_between = [&](Net& net) {
    const std::uint32_t a = net.input("a"), b = net.input("b"), c = net.input("c"), d = net.input("d");
    const std::uint32_t s = net.gate(SNF_OR, 1, {net.gate(SNF_AND, 1, {a, b}), net.gate(SNF_AND, 2, {c, d})});
    const std::uint32_t u = net.gate(SNF_AND, 1, {s, net.gate(SNF_NOT, 1, {a})});
    pin(net, net.gate(SNF_NOT, 1, {u}), "y1");
    pin(net, s, "y2");
    pin(net, net.gate(SNF_OR, 1, {u, net.gate(SNF_AND, 1, {d, b})}), "y3");
  };
  // The second cone reaches u twice at one path delay, first directly: its
  // walk of v takes u from the memo.  The third reaches v alone again.
  const auto reached_twice = [&](Net& net) {
    std::vector<std::uint32_t> in;
    for (int k = 0; k < 5; ++k) in.push_back(net.input("i" + std::to_string(k)));
    const std::uint32_t u = exclusive(net, exclusive(net, in[0], in[1]), exclusive(net, in[2], in[3]));
    const std::uint32_t v = net.gate(SNF_OR, 1, {u, in[4]});
    pin(net, net.gate(SNF_NOT, 1, {v}), "y1");
    pin(net, net.gate(SNF_AND, 1, {net.gate(SNF_DELAY, 1, {u}), v}), "y2");
    pin(net, net.gate(SNF_NOT, 2, {v}), "y3");
  };
  // Gates over earlier nodes at random, with outputs on some of them.
  const auto random_dag = [&](unsigned seed) {
    return [&pin, seed](Net& net) {
      std::mt19937 random(seed);
      std::vector<std::uint32_t> nodes;
      for (int k = 0; k < 7; ++k) nodes.push_back(net.input("i" + std::to_string(k)));
      const std::uint32_t types[] = {SNF_AND, SNF_OR, SNF_NAND, SNF_NOR, SNF_NOT};
      for (int k = 0; k < 40; ++k) {
        const std::uint32_t type = types[random() % 5];
        std::vector<std::uint32_t> inputs{nodes[random() % nodes.size()]};
        if (type != SNF_NOT)
          inputs.push_back(nodes[nodes.size() - 1 - random() % std::min<std::size_t>(nodes.size(), 6)]);
        nodes.push_back(net.gate(type, random() % 3, inputs));
      }
      for (int k = 0; k < 6; ++k) pin(net, nodes[nodes.size() - 1 - random() % 20], "y" + std::to_string(k));
    };
  };
  struct Case {
    std::string name;
    std::function<void(Net&)> build;
    int split_one, split_two;
  };
  const Case cases[] = {
      {"adder", adder, 400, 700},
      {"adder, splitting", adder, 12, 20},
      {"adder, splitting often", adder, 5, 5},
      {"a walked node modelled between two cones", modelled_between, 400, 700},
      {"a walked node reached twice", reached_twice, 400, 700},
      {"a walked node reached twice, splitting", reached_twice, 8, 1199},
      {"random 1", random_dag(1), 400, 700},
      {"random 2", random_dag(2), 10, 16},
      {"random 3", random_dag(3), 400, 700},
      {"random 4", random_dag(4), 6, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Net net(snf_path());
      c.build(net);
      ASSERT_TRUE(net.ok());
    }
    const std::vector<std::uint8_t> source = qls_test::read_bytes(snf_path());
    ge_put_cfg("DDM_NAME_FLAG", "ALL");
    ddm_split_one_ids = c.split_one;
    ddm_split_two_ids = c.split_two;
    ddm_replay_walks = false;
    ASSERT_TRUE(optimise());
    ASSERT_EQ(result_, 1);
    const std::vector<std::uint8_t> anew = qls_test::read_bytes(snf_path());
    qls_test::write_bytes(snf_path(), source);
    ddm_replay_walks = true;
    optimise_unchanged();
    EXPECT_EQ(qls_test::read_bytes(snf_path()), anew);
  }
}

}  // namespace
