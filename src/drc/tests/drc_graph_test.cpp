// The gate graph and the checks that walk the gate netlist: peeling leaves
// only loops, loops are reported as latches or loops with their elements,
// races and delay chains are found as the rules describe.

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "drc_test_support.h"

namespace {

using drc_test::name_of;

class Graph : public drc_test::Vetter {
 protected:
  // Builds and peels the graph; the records left with live edges both ways.
  static std::vector<std::int32_t> left_after_peeling() {
    EXPECT_EQ(drc_allocate_graph_memory(), 0);
    EXPECT_EQ(drc_generate_input_lists(), 0);
    EXPECT_EQ(drc_generate_output_lists(), 0);
    drc_scan_forward();
    drc_scan_backwards();
    std::vector<std::int32_t> left;
    for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
      const drc_graph_node* n = drc_node_of(id);
      if (n != nullptr && n->live_inputs > 0 && n->live_outputs > 0) left.push_back(id);
    }
    drc_cleanup_graph();
    return left;
  }
};

TEST_F(Graph, PeelingLeavesOnlyLoopsAndTheirListsHoldEveryUse) {
  const std::int32_t clk = input(), x = input();
  const std::int32_t twice = gate(DBRT_AND2, {x, x});
  const std::int32_t r = dff(twice, clk);
  output(gate(DBRT_OR2, {r, gate(DBRT_AND2, {DB_VCC_ID, DB_GND_ID})}));
  EXPECT_TRUE(left_after_peeling().empty());
  // The input used twice is listed twice, and in its fan-out twice.
  ASSERT_EQ(drc_allocate_graph_memory(), 0);
  ASSERT_EQ(drc_generate_input_lists(), 0);
  ASSERT_EQ(drc_generate_output_lists(), 0);
  EXPECT_EQ(drc_node_of(twice)->input_count, 2);
  EXPECT_EQ(drc_node_of(x)->output_count, 2);
  drc_cleanup_graph();
  // A ring of three gates without a register stays whole.
  const std::int32_t g1 = gate(DBRT_AND2, {x, 0});
  const std::int32_t g2 = gate(DBRT_OR2, {g1, x});
  const std::int32_t g3 = gate(DBRT_NOT, {g2});
  set_source(g1, 1, g3);
  EXPECT_EQ(left_after_peeling(), (std::vector<std::int32_t>{g1, g2, g3}));
  expect_nothing_left();
}

// Peeling from both sides leaves exactly the loops, whatever hangs on them:
// one design of several pieces, each with the records it must leave.
TEST_F(Graph, PeelingLeavesEachLoopWithoutWhatHangsOnIt) {
  const std::int32_t clk = input(), x = input();
  struct piece {
    const char* what;
    std::vector<std::int32_t> records;
    std::vector<std::int32_t> left;
  };
  std::vector<piece> pieces;
  {
    const std::int32_t s = gate(DBRT_AND2, {x, 0});
    set_source(s, 1, s);
    pieces.push_back({"a gate feeding itself", {s}, {s}});
  }
  {
    const std::int32_t h = gate(DBRT_NOT, {x});
    const std::int32_t g1 = gate(DBRT_AND2, {h, 0});
    const std::int32_t g2 = gate(DBRT_OR2, {g1, x});
    const std::int32_t g3 = gate(DBRT_NOT, {g2});
    set_source(g1, 1, g3);
    const std::int32_t t = gate(DBRT_AND2, {g3, x});
    const std::int32_t o = output(t);
    pieces.push_back({"a ring with a gate before it and one after", {h, g1, g2, g3, t, o}, {g1, g2, g3}});
  }
  {
    const std::int32_t c = gate(DBRT_AND2, {0, 0});
    const std::int32_t p = gate(DBRT_NOT, {c});
    const std::int32_t q = gate(DBRT_NOT, {c});
    set_source(c, 0, p);
    set_source(c, 1, q);
    pieces.push_back({"two rings through one gate", {c, p, q}, {c, p, q}});
  }
  {
    const std::int32_t r = dff(0, clk);
    const std::int32_t a = gate(DBRT_NOT, {r});
    set_source(r, 0, a);
    pieces.push_back({"a ring through a register", {r, a}, {}});
  }
  {
    const std::int32_t u = gate(DBRT_AND2, {0, 0});
    const std::int32_t v = gate(DBRT_OR2, {u, u});
    set_source(u, 0, v);
    set_source(u, 1, v);
    pieces.push_back({"two gates feeding each other twice", {u, v}, {u, v}});
  }
  {
    const std::int32_t w1 = gate(DBRT_NOT, {0});
    const std::int32_t w2 = gate(DBRT_NOT, {w1});
    set_source(w1, 0, w2);
    const std::int32_t z = gate(DBRT_AND2, {w2, -w2});
    pieces.push_back({"a ring driving a gate that drives nothing", {w1, w2, z}, {w1, w2}});
  }
  const std::vector<std::int32_t> left = left_after_peeling();
  for (const piece& p : pieces) {
    std::vector<std::int32_t> kept;
    for (std::int32_t id : p.records)
      if (std::count(left.begin(), left.end(), id) != 0) kept.push_back(id);
    EXPECT_EQ(kept, p.left) << p.what;
  }
  expect_nothing_left();
}

// Nodes are found by record id: each record's own node (the one its word
// numbers), the same for the complemented id, none for records without a
// node and none once the graph is gone.
TEST_F(Graph, EachRecordFindsTheNodeItsWordNumbers) {
  const std::int32_t clk = input(), x = input();
  const std::int32_t g = gate(DBRT_XOR, {x, -clk});
  const std::int32_t r = dff(g, clk);
  const std::int32_t o = output(gate(DBRT_OR2, {r, -g}));
  ASSERT_EQ(drc_allocate_graph_memory(), 0);
  ASSERT_EQ(drc_generate_input_lists(), 0);
  ASSERT_EQ(drc_generate_output_lists(), 0);
  std::vector<const drc_graph_node*> seen;
  int with_node = 0;
  for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
    const drc_graph_node* n = drc_node_of(id);
    if (!drc_has_temp_ptr(id) || drc_temp_ptr(id) == 0) {
      EXPECT_EQ(n, nullptr) << name_of(id);
      continue;
    }
    const int index = drc_temp_ptr(id) - 1;
    EXPECT_EQ(n, &drc_graph_blocks[index / DRC_GRAPH_BLOCK_NODES][index % DRC_GRAPH_BLOCK_NODES]) << name_of(id);
    EXPECT_EQ(drc_node_of(-id), n) << name_of(id);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), n), 0) << name_of(id);
    seen.push_back(n);
    ++with_node;
  }
  EXPECT_GE(with_node, 5);
  EXPECT_EQ(drc_node_of(g)->input_count, 2);
  EXPECT_EQ(drc_node_of(clk)->output_count, 2);
  EXPECT_EQ(drc_node_of(DB_VCC_ID), nullptr);
  EXPECT_EQ(drc_node_of(DB_GND_ID), nullptr);
  drc_cleanup_graph();
  EXPECT_EQ(drc_node_of(o), nullptr);
  EXPECT_EQ(drc_node_of(g), nullptr);
  expect_nothing_left();
}

// The scans peel by counting live edges and take the entries out of the
// lists afterwards; peeling edge by edge (the single peels the loop
// analysis makes) must leave every list and count the same.  Random gate
// netlists full of loops, with registers, pins, constants, complemented
// and repeated sources, outputs driven by constants and by one another.
class GraphScans : public Graph {
 protected:
  struct node_state {
    std::vector<std::int32_t> inputs, outputs;
    std::int32_t live_inputs, live_outputs;
    bool operator==(const node_state&) const = default;
  };
  using graph_state = std::map<std::int32_t, node_state>;

  static graph_state state() {
    graph_state g;
    for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id))
      if (const drc_graph_node* n = drc_node_of(id); n != nullptr)
        g[id] = {{n->inputs, n->inputs + n->input_count},
                 {n->outputs, n->outputs + n->output_count},
                 n->live_inputs,
                 n->live_outputs};
    return g;
  }
  static void build() {
    ASSERT_EQ(drc_allocate_graph_memory(), 0);
    ASSERT_EQ(drc_generate_input_lists(), 0);
    ASSERT_EQ(drc_generate_output_lists(), 0);
  }
  // The scans' starting points, each peeled edge by edge.
  static void peel_edge_by_edge(bool forward) {
    for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id)) {
      drc_graph_node* n = drc_node_of(id);
      if (n == nullptr) continue;
      const std::int32_t type = db_ptr(id)->type;
      const bool registered = drc_synchronous_device(id) != 0;
      if (forward && (registered || type == DBRT_INPUT || type == DBRT_BIDIR || type == DBRT_STATE)) {
        n->live_outputs = 0;
        drc_push_pull_gate(id, 1);
      } else if (forward && drc_logic_element(id)) {
        const auto constant = [](std::int32_t s) { return s == DB_VCC_ID || s == DB_GND_ID; };
        const std::int32_t constants =
            static_cast<std::int32_t>(std::count_if(n->inputs, n->inputs + n->input_count, constant));
        std::stable_partition(n->inputs, n->inputs + n->input_count, constant);
        n->inputs += constants;
        n->input_count -= constants;
        n->live_inputs = std::max(0, n->live_inputs - constants);
        if (n->live_inputs == 0) {
          n->live_outputs = 0;
          drc_push_pull_gate(id, 1);
        }
      } else if (!forward && (registered || type == DBRT_OUTPUT || type == DBRT_BIDIR)) {
        n->live_inputs = 0;
        drc_push_pull_gate(id, 0);
      }
    }
  }
  static void random_netlist(unsigned seed, int gates) {
    std::mt19937 random(seed);
    auto pick = [&](std::size_t below) { return static_cast<std::size_t>(random() % below); };
    std::vector<std::int32_t> signals;
    for (int k = 0; k < 3; ++k) signals.push_back(input());
    const std::int32_t clk = signals[0];
    static constexpr std::int32_t kTypes[] = {DBRT_AND2, DBRT_OR3, DBRT_NAND4, DBRT_NOT, DBRT_XOR, DBRT_NOR2};
    std::vector<std::pair<std::int32_t, int>> later;  // sources pointed at records made afterwards
    for (int g = 0; g < gates; ++g) {
      if (pick(6) == 0) {
        signals.push_back(dff(0, clk));
        later.push_back({signals.back(), 0});
        continue;
      }
      const std::int32_t type = kTypes[pick(std::size(kTypes))];
      std::vector<std::int32_t> in(static_cast<std::size_t>(db_record_info_array[type].inputs));
      for (std::size_t k = 0; k < in.size(); ++k) {
        const std::size_t roll = pick(10);
        in[k] = roll == 0 ? DB_VCC_ID : roll == 1 ? DB_GND_ID : roll < 4 ? 0 : signals[pick(signals.size())];
        if (in[k] > DB_VCC_ID && pick(4) == 0) in[k] = -in[k];
        if (k > 0 && pick(8) == 0) in[k] = in[0];
      }
      signals.push_back(gate(type, in));
      for (std::size_t k = 0; k < in.size(); ++k)
        if (in[k] == 0) later.push_back({signals.back(), static_cast<int>(k)});
    }
    for (auto [id, position] : later) set_source(id, position, signals[pick(signals.size())]);
    for (int k = 0; k < 4; ++k) output(signals[pick(signals.size())]);
    output(DB_VCC_ID);
  }
};

TEST_F(GraphScans, CountedPeelsLeaveTheListsOfPeelingEdgeByEdge) {
  struct netlist {
    unsigned seed;
    int gates;
  };
  for (const netlist& n :
       std::initializer_list<netlist>{{1, 12}, {2, 40}, {3, 40}, {4, 150}, {5, 150}, {6, 600}}) {
    random_netlist(n.seed, n.gates);  // beside the netlists before it
    build();
    // Each fan-out list names its users in record order, once per input fed.
    graph_state built = state();
    std::map<std::int32_t, std::vector<std::int32_t>> users;
    for (const auto& [id, s] : built)
      for (std::int32_t source : s.inputs) users[source].push_back(id);
    for (const auto& [id, s] : built) {
      EXPECT_EQ(s.outputs, users[id]) << "seed " << n.seed << ", record " << id;
      EXPECT_EQ(s.live_outputs, static_cast<std::int32_t>(s.outputs.size()));
    }
    peel_edge_by_edge(true);
    const graph_state forward_by_edges = state();
    peel_edge_by_edge(false);
    const graph_state both_by_edges = state();
    drc_cleanup_graph();
    build();
    drc_scan_forward();
    EXPECT_TRUE(state() == forward_by_edges) << "seed " << n.seed << ", forward";
    drc_scan_backwards();
    const graph_state both = state();
    EXPECT_TRUE(both == both_by_edges) << "seed " << n.seed << ", both ways";
    long left = 0;
    for (const auto& [id, s] : both) left += s.live_inputs > 0 && s.live_outputs > 0;
    EXPECT_GT(left, 0) << "seed " << n.seed << " leaves no loop to compare";
    drc_cleanup_graph();
  }
  drc_flush_marks();
  drc_release_block_cache();
  expect_nothing_left();
}

// A record that holds the path mark when a scan starts is not entered when
// it loses its last live edge (the walk takes it for one it is inside), so
// such a scan cannot take the records in any order: it must still leave
// every list and count as peeling edge by edge from the same marks does.
TEST_F(GraphScans, ScansFromMarkedRecordsLeaveTheListsOfPeelingEdgeByEdge) {
  for (unsigned seed : {21u, 22u, 23u}) {
    random_netlist(seed, 150);  // beside the netlists before it
    const auto mark_some = [] {
      drc_mark_path.clear_all();
      for (std::int32_t id = db_next_record(DB_FIRST_ID - 1); id != 0; id = db_next_record(id))
        if (id % 5 == 0) drc_mark_path.set(id);
    };
    build();
    mark_some();
    peel_edge_by_edge(true);
    const graph_state forward_by_edges = state();
    mark_some();
    peel_edge_by_edge(false);
    const graph_state both_by_edges = state();
    drc_cleanup_graph();
    build();
    mark_some();
    drc_scan_forward();
    EXPECT_TRUE(state() == forward_by_edges) << "seed " << seed << ", forward";
    mark_some();
    drc_scan_backwards();
    EXPECT_TRUE(state() == both_by_edges) << "seed " << seed << ", both ways";
    drc_cleanup_graph();
    drc_mark_path.clear_all();
  }
  drc_flush_marks();
  drc_release_block_cache();
  expect_nothing_left();
}

// The pass that tells, without building the graph, that the forward scan
// peels every logic element (and so leaves no loop): whenever it says so,
// peeling the graph must leave no logic element with live edges both ways.
// Random netlists whose sources lie below their users, but for registers
// fed from further on, with constants, complemented sources and output
// pins used as sources; each is built beside the ones before it, and some
// add what the pass must refuse, taken away again after the step: a gate
// fed by a pin driven by a constant (a pin keeps its constants, so it
// never peels forward), a loop closed through a later gate; and one adds
// gates fed by later gates without a loop, a chain of them, which the pass
// must still settle.  Each step must give the answer expected, so that the
// pass neither claims too much nor misses the designs it is there for.
TEST_F(GraphScans, PeelingEveryLogicElementIsFoundWithoutTheGraph) {
  enum class adds { nothing, gate_behind_constant_pin, loop, later_sources };
  struct step {
    unsigned seed;
    int gates;
    adds blocker;
    bool peels_every;  // the answer expected
  };
  const step steps[] = {{11, 30, adds::nothing, true},
                        {12, 300, adds::nothing, true},
                        {13, 100, adds::gate_behind_constant_pin, false},
                        {14, 100, adds::loop, false},
                        {15, 100, adds::later_sources, true},
                        {16, 30, adds::nothing, true}};
  for (const step& n : steps) {
    std::mt19937 random(n.seed);
    auto pick = [&](std::size_t below) { return static_cast<std::size_t>(random() % below); };
    std::vector<std::int32_t> signals{input(), input(), input()};
    const std::int32_t clk = signals[0];
    std::vector<std::int32_t> registers, gates;
    static constexpr std::int32_t kTypes[] = {DBRT_AND2, DBRT_OR3, DBRT_NAND4, DBRT_NOT, DBRT_XOR, DBRT_NOR2};
    for (int g = 0; g < n.gates; ++g) {
      const std::size_t roll = pick(8);
      if (roll == 0) {
        registers.push_back(dff(0, clk));
        signals.push_back(registers.back());
      } else if (roll == 1) {
        signals.push_back(output(signals[pick(signals.size())]));
      } else {
        const std::int32_t type = kTypes[pick(std::size(kTypes))];
        std::vector<std::int32_t> in(static_cast<std::size_t>(db_record_info_array[type].inputs));
        for (std::int32_t& s : in) {
          const std::size_t r = pick(10);
          s = r == 0 ? DB_VCC_ID : r == 1 ? DB_GND_ID : signals[pick(signals.size())];
          if (s > DB_VCC_ID && pick(4) == 0) s = -s;
        }
        gates.push_back(gate(type, in));
        signals.push_back(gates.back());
      }
    }
    // Registers take their data from anywhere, later records too.
    for (std::int32_t r : registers) set_source(r, 0, signals[pick(signals.size())]);
    // The blocker's record, the source it changed and the one to put back.
    std::int32_t changed = 0, kept_source = 0;
    if (n.blocker == adds::gate_behind_constant_pin) {
      changed = output(DB_VCC_ID);
      kept_source = signals[pick(signals.size())];
      output(gate(DBRT_NOT, {gate(DBRT_AND2, {changed, kept_source})}));
    } else if (n.blocker == adds::loop) {
      changed = gates[gates.size() / 3];
      kept_source = db_source(db_ptr(changed), 0)[0];
      set_source(changed, 0, gates[2 * gates.size() / 3]);
    } else if (n.blocker == adds::later_sources) {
      // first takes second, second takes third, all three above the gate
      // of the netlist that takes first.
      const std::int32_t first = gate(DBRT_AND2, {signals[1], 0});
      const std::int32_t second = gate(DBRT_OR2, {signals[2], 0});
      const std::int32_t third = gate(DBRT_NOT, {-signals[1]});
      set_source(first, 1, second);
      set_source(second, 1, third);
      changed = gates[gates.size() / 2];
      kept_source = db_source(db_ptr(changed), 0)[0];
      set_source(changed, 0, first);
    }
    for (int k = 0; k < 3; ++k) output(signals[pick(signals.size())]);
    drc_index_types();
    const bool says = drc_graph_peels_every_logic_element();
    EXPECT_EQ(says, n.peels_every) << "seed " << n.seed;
    const std::vector<std::int32_t> left = left_after_peeling();
    const long logic_left =
        std::count_if(left.begin(), left.end(), [](std::int32_t id) { return drc_logic_element(id) != 0; });
    if (says) {
      EXPECT_EQ(logic_left, 0) << "seed " << n.seed;
    }
    if (n.blocker == adds::loop) {
      EXPECT_GT(logic_left, 0) << "seed " << n.seed;
    }
    drc_forget_types();
    if (changed != 0) set_source(changed, 0, kept_source);
  }
  drc_flush_marks();
  drc_release_block_cache();
  expect_nothing_left();
}

TEST_F(Graph, LoopsAreReportedWithEveryElementAndMacrofunctionLatchesApart) {
  use_custom({DRC_EXPANDERS});
  const std::int32_t x = input();
  // Two elements only: a loop, not a latch.
  const std::int32_t a = gate(DBRT_NAND2, {x, 0});
  const std::int32_t b = gate(DBRT_NAND2, {x, a});
  set_source(a, 1, b);
  run_both();
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_EQ(warnings()[0].id, DRC_X_LOOP);
  std::vector<std::int32_t> located = warnings()[0].locations;
  std::sort(located.begin(), located.end());
  EXPECT_EQ(located, (std::vector<std::int32_t>{a, b}));
  // Four elements of which two invert, inside the latch macrofunction.
  drc_test::messages().clear();
  begin_netlist("nandltch");
  const std::int32_t n1 = gate(DBRT_NAND2, {x, 0});
  const std::int32_t b1 = gate(DBRT_SOFT, {n1});
  const std::int32_t n2 = gate(DBRT_NAND2, {x, b1});
  const std::int32_t b2 = gate(DBRT_SOFT, {n2});
  set_source(n1, 1, b2);
  set_source(a, 1, x);  // the first loop is gone
  run_both();
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_EQ(warnings()[0].id, DRC_X_LIBRARY_LATCH);
  EXPECT_EQ(warnings()[0].locations.size(), 4u);
  expect_nothing_left();
}

TEST_F(Graph, RacesThroughLogicAreFoundWithinFiftyLevels) {
  use_custom({DRC_RACE});
  const std::int32_t clk = input(), x = input();
  // The clear driven by an AND that takes the register's output twice.
  const std::int32_t r = dff(x, clk, 0);
  const std::int32_t both = gate(DBRT_AND2, {r, -r});
  set_source(r, 3, both);
  // A path back through another register is no race.
  const std::int32_t other = dff(x, clk);
  const std::int32_t s = dff(x, gate(DBRT_AND2, {other, x}));
  set_source(other, 0, s);
  // Fifty-one gates between the output and the clock are too far.
  const std::int32_t far = dff(x, 0);
  std::int32_t path = far;
  for (int k = 0; k < 51; ++k) path = gate(DBRT_OR2, {path, x});
  set_source(far, 2, path);
  run_both();
  ASSERT_EQ(warnings().size(), 2u);
  for (const drc_test::Message& m : warnings()) {
    EXPECT_EQ(m.id, DRC_X_RACE);
    EXPECT_EQ(m.args, (std::vector<std::string>{name_of(r), "Reset", name_of(both)}));
    EXPECT_EQ(m.locations, (std::vector<std::int32_t>{r, both}));
  }
}

TEST_F(Graph, DelayChainsNeedEnoughMacrocellsOrExpanders) {
  use_custom({DRC_DELAY_CHAINS});
  auto chain_warnings = [&](const std::function<void()>& build) {
    db_end();
    EXPECT_EQ(db_begin(), 1);
    netlist_ = 0;
    begin_netlist("top");
    drc_test::messages().clear();
    build();
    run_both();
    std::vector<msg_id> ids;
    for (const drc_test::Message& m : warnings()) ids.push_back(m.id);
    return ids;
  };
  const std::vector<msg_id> none, plain{DRC_X_DELAY_CHAIN}, inverting{DRC_X_INVERTING_CHAIN};
  EXPECT_EQ(chain_warnings([&] { gate(DBRT_EXP, {gate(DBRT_MCELL, {gate(DBRT_AND2, {input(), input()})})}); }),
            inverting);
  EXPECT_EQ(chain_warnings([&] {
              const std::int32_t c = input();
              dff(gate(DBRT_MCELL, {dff(input(), c)}), c);
            }),
            plain);
  EXPECT_EQ(chain_warnings([&] {
              const std::int32_t c = input();
              dff(dff(input(), c), c);
            }),
            none);
  EXPECT_EQ(chain_warnings([&] { dff(gate(DBRT_EXP, {gate(DBRT_AND2, {input(), input()})}), input()); }), none);
  EXPECT_EQ(chain_warnings([&] {
              dff(gate(DBRT_EXP, {gate(DBRT_EXP, {gate(DBRT_AND2, {input(), input()})})}), input());
            }),
            plain);
  EXPECT_EQ(chain_warnings([&] { gate(DBRT_MCELL, {gate(DBRT_AND2, {input(), input()})}); }), none);
  EXPECT_EQ(chain_warnings([&] {
              const std::int32_t first = gate(DBRT_MCELL, {0});
              const std::int32_t second = gate(DBRT_MCELL, {first});
              set_source(first, 0, gate(DBRT_EXP, {second}));
            }),
            none);
}

}  // namespace
