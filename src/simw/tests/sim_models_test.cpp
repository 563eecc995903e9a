// The device models evaluated one call at a time on hand-made pin records:
// the logic functions with unknown and high-impedance inputs, wired AND,
// the look-up table and decision diagram, and the flip-flop and latch
// cores.  Each case gives the input levels and the output level expected.

#include <cstring>
#include <string>
#include <vector>

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

constexpr logic_level L0 = 0, L1 = 1, LX = 2, LZ = 3;

// One device with its pin records, evaluated at time 100.
class Device {
 public:
  Device(std::uint32_t type, const std::vector<logic_level>& inputs, std::vector<std::uint32_t> params = {10},
         const std::vector<logic_level>& buried = {}) {
    const sim_device_kind& kind = sim_procedure_reference[type];
    const std::size_t pins = 1 + inputs.size() + static_cast<std::size_t>(kind.buried);
    words_ = {type, static_cast<std::uint32_t>(params.size())};
    words_.insert(words_.end(), params.begin(), params.end());
    words_.push_back(static_cast<std::uint32_t>(pins));
    for (std::uint32_t p = 0; p < pins; ++p) words_.push_back(100 + p);
    nodes_.resize(pins);
    for (std::size_t i = 0; i < inputs.size(); ++i) nodes_[1 + i].level = inputs[i];
    for (std::size_t i = 0; i < buried.size(); ++i) nodes_[1 + inputs.size() + i].level = buried[i];
    for (sim_node_data& n : nodes_) n.projected_level = n.level, n.last_change = 0;
    out_ = {&nodes_[0]};
    for (std::size_t i = 0; i < inputs.size(); ++i) in_.push_back(&nodes_[1 + i]);
    for (std::size_t i = 1 + inputs.size(); i < pins; ++i) bur_.push_back(&nodes_[i]);
  }
  sim_node_data& output() { return nodes_[0]; }
  sim_edge_state& edge_state() { return *reinterpret_cast<sim_edge_state*>(model_); }
  std::uint8_t* model() { return model_; }
  void set_mode(int mode) { mode_ = mode; }

  // The output level the model reports.
  logic_level eval() {
    run();
    EXPECT_EQ(results_[0].node, 100u);
    return results_[0].level;
  }
  // One evaluation, its results left for result().
  void run() {
    std::memset(results_, 0, sizeof results_);
    sim_model_data_rec m{};
    m.time = sim_current_time = 100;
    m.device = reinterpret_cast<const snf_device*>(words_.data());
    m.model_data = model_;
    m.results = results_;
    m.mode = mode_;
    sim_input_node_data = in_.data();
    sim_output_node_data = out_.data();
    sim_buried_node_data = bur_.empty() ? nullptr : bur_.data();
    sim_proc_table[words_[0]](&m);
  }
  const sim_result& result(int entry) const { return results_[entry]; }

 private:
  std::vector<std::uint32_t> words_;
  std::vector<sim_node_data> nodes_;
  std::vector<sim_node_data*> in_, out_, bur_;
  alignas(16) std::uint8_t model_[32] = {};
  int mode_ = 0;
  sim_result results_[SIM_MAX_RESULTS];
};

// The contention reports go to a recording shell.
class Models : public ::testing::Test {
 protected:
  msg_test::Shell shell_{true};
};

struct Case {
  std::uint32_t type;
  std::vector<logic_level> inputs;
  logic_level expected;
};

TEST_F(Models, LogicFunctionsReadZAsX) {
  const Case cases[] = {
      {SNF_AND, {L0, LX}, L0},       {SNF_AND, {L1, LZ}, LX},       {SNF_AND, {L1, L1, L1}, L1},
      {SNF_NAND, {L1, L1}, L0},      {SNF_NAND, {L1, LX}, LX},      {SNF_OR, {L1, LZ}, L1},
      {SNF_OR, {L0, L0}, L0},        {SNF_NOR, {L0, LX}, LX},       {SNF_NOR, {L0, L0}, L1},
      {SNF_XOR, {L1, L0}, L1},       {SNF_XOR, {L1, LZ}, LX},       {SNF_XNOR, {L1, L1}, L1},
      {SNF_XOR3, {L1, L1, L1}, L1},  {SNF_XOR3, {L1, L1, L0}, L0},  {SNF_NOT, {LZ}, LX},
      {SNF_NOT, {L0}, L1},           {SNF_DELAY, {LZ}, LX},         {SNF_WIRE, {LZ}, LZ},
      {SNF_MUX21, {L1, L1, LX}, L1}, {SNF_MUX21, {LZ, LZ, LX}, LX}, {SNF_MUX21, {L0, L1, L1}, L1},
      {SNF_MUX21, {L0, L1, LZ}, LX}, {SNF_TRI_F, {L1, L0}, LZ},     {SNF_TRI_F, {LZ, L1}, LX},
      {SNF_TRI_F, {L1, LX}, LX},
  };
  for (const Case& c : cases) {
    Device d(c.type, c.inputs);
    EXPECT_EQ(d.eval(), c.expected) << sna_get_device_type_string(static_cast<int>(c.type)) << " case "
                                    << &c - cases;
    EXPECT_EQ(d.result(0).time, 110u) << "the output follows after parameter 0";
  }
}

TEST_F(Models, WiredAndResolvesItsDriversAndReportsContention) {
  const struct {
    std::vector<logic_level> drivers;
    logic_level expected;
    bool contention;
  } cases[] = {
      {{LZ, LZ}, LZ, false}, {{LZ, L1}, L1, false}, {{L1, L1}, L1, false},
      {{LX, LZ}, LX, false}, {{L0, LX}, LX, true},  {{L0, LZ, L1}, LX, true},
  };
  for (const auto& c : cases) {
    Device d(SNF_WAND, c.drivers);
    const std::uint32_t before = sim_warning_count;
    EXPECT_EQ(d.eval(), c.expected);
    EXPECT_EQ(sim_warning_count - before, c.contention ? 1u : 0u);
  }
}

TEST_F(Models, LookUpTablesTryEveryValueOfAnUnknownInput) {
  const struct {
    int mask;
    std::vector<logic_level> inputs;
    logic_level expected;
  } cases[] = {
      {0x00, {LX, LZ, L1}, L0}, {0xFF, {LZ, LZ, LZ}, L1}, {0xCA, {L1, L1, LX}, L1},
      {0xCA, {L0, L1, LX}, LX}, {0xCA, {LZ, LZ, LZ}, LX}, {0x96, {L1, L1, L0}, L0},
  };
  for (const auto& c : cases) {
    Device d(SNF_LUT3, c.inputs);
    d.model()[0] = static_cast<std::uint8_t>(c.mask);
    EXPECT_EQ(d.eval(), c.expected) << "mask " << c.mask;
  }
}

TEST_F(Models, TheDiagramDecidesWhatAnUnknownInputGives) {
  // Terminals 0, 1 and X, then a root testing input 0: 0 and 1 give 1, X gives X.
  const std::uint16_t table[] = {0xFFFF, 0, 0, 0, 0xFFFF, 1, 0, 0, 0xFFFF, 2, 0, 0, 0, 1, 1, 2};
  std::uint8_t bytes[sizeof table];
  for (std::size_t i = 0; i < 16; ++i) bytes[2 * i] = table[i] & 0xFF, bytes[2 * i + 1] = table[i] >> 8;
  for (const auto& [input, expected] :
       std::vector<std::pair<logic_level, logic_level>>{{L0, L1}, {L1, L1}, {LX, LX}, {LZ, LX}}) {
    Device d(SNF_TDD, {input, L0});
    *reinterpret_cast<sim_diagram_state*>(d.model()) = sim_diagram_state{4, bytes};
    EXPECT_EQ(d.eval(), expected) << "input " << input;
  }
}

// The D cores: inputs D, CLK, CLRN, PRN (and ENA), Q projected, an edge or not.
TEST_F(Models, FlipFlopCoresFollowTheirTruthTables) {
  const struct {
    const char* what;
    std::uint32_t type;
    std::vector<logic_level> pins;  // the inputs (functional) or the buried copies (timing)
    logic_level q;
    bool edge;
    logic_level expected;
  } cases[] = {
      {"functional, clear unknown, edge to 0", SNF_DFF_F, {L0, L1, LX, L1}, L1, true, L0},
      {"timing, clear unknown, edge", SNF_DFF, {L0, L1, LX, L1}, L1, true, LX},
      {"timing, clear unknown, Q 0, no edge", SNF_DFF, {L1, L0, LX, L1}, L0, false, L0},
      {"preset unknown, Q 1, no edge", SNF_DFF, {L0, L0, L1, LX}, L1, false, L1},
      {"clear", SNF_DFF_F, {L1, L1, L0, L1}, L1, true, L0},
      {"preset", SNF_DFF_F, {L0, L0, L1, L0}, L0, false, L1},
      {"clock unknown, D differs", SNF_DFF_F, {L1, LX, L1, L1}, L0, false, LX},
      {"enable 0 holds on an edge", SNF_DFFEF, {L1, L1, L1, L1, L0}, L0, true, L0},
      {"enable X, D differs", SNF_DFFEF, {L1, L1, L1, L1, LX}, L0, true, LX},
      {"enable X, D equals Q", SNF_DFFEF, {L1, L1, L1, L1, LX}, L1, true, L1},
      // Without an edge Q holds whatever D and ENA are, unless the clock is
      // unknown or a clear or preset acts.
      {"no edge, clock 1, D differs", SNF_DFF_F, {L1, L1, L1, L1}, L0, false, L0},
      {"no edge, Q Z is held as X", SNF_DFF_F, {L1, L0, L1, L1}, LZ, false, LX},
      {"no edge, clear", SNF_DFF_F, {L1, L1, L0, L1}, L1, false, L0},
      {"clock Z, D differs", SNF_DFF_F, {L1, LZ, L1, L1}, L0, false, LX},
      {"no edge, enable X, D differs", SNF_DFFEF, {L1, L0, L1, L1, LX}, L0, false, L0},
      {"timing, no edge, D differs", SNF_DFF, {L1, L1, L1, L1}, L0, false, L0},
      {"timing, no edge, clear", SNF_DFF, {L1, L1, L0, L1}, L1, false, L0},
  };
  for (const auto& c : cases) {
    const bool timing = c.type == SNF_DFF;
    std::vector<logic_level> inputs = c.pins, copies;
    if (timing) copies = c.pins;
    Device d(c.type, inputs, {0, 0, 0, 0, 0, 30}, copies);
    d.output().projected_level = c.q;
    d.edge_state().previous_level = c.edge ? L0 : c.pins[1];
    // The timing core runs because the mode of the first evaluation asks it to.
    d.set_mode(timing ? SIM_MODE_INIT : 0);
    EXPECT_EQ(d.eval(), c.expected) << c.what;
  }
}

// A timing flip-flop's inputs reach their buried copies after their delays
// (D and CLK parameter 0, CLRN 4, PRN 3): each delayed change is one result
// after result 0, in pin order, and the scheduler reads results up to the
// first empty one, so result 0 must head them and nothing may follow.
TEST_F(Models, ATimingFlipFlopDelaysItsInputsIntoItsCopies) {
  const struct {
    const char* what;
    std::vector<logic_level> inputs, copies;  // D, CLK, CLRN, PRN
    std::vector<std::pair<std::uint32_t, std::uint64_t>> delayed;  // copy pin, time
  } cases[] = {
      {"nothing changed", {L1, L0, L1, L1}, {L1, L0, L1, L1}, {}},
      {"D", {L1, L0, L1, L1}, {L0, L0, L1, L1}, {{105, 107}}},
      {"CLK and PRN", {L0, L1, L1, L0}, {L0, L0, L1, L1}, {{106, 107}, {108, 103}}},
      {"D and CLRN falling", {L1, L0, L0, L1}, {L0, L0, L1, L1}, {{105, 107}, {107, 105}}},
      {"all four", {L1, L1, L0, L0}, {L0, L0, L1, L1}, {{105, 107}, {106, 107}, {107, 105}, {108, 103}}},
  };
  for (const auto& c : cases) {
    Device d(SNF_DFF, c.inputs, {7, 0, 0, 3, 5, 30}, c.copies);
    d.output().projected_level = L0;
    d.run();
    if (c.delayed.empty()) {
      EXPECT_EQ(d.result(0).node, 0u) << c.what << ": no results";
      continue;
    }
    EXPECT_EQ(d.result(0).node, 100u) << c.what;
    EXPECT_EQ(d.result(0).level, L0) << c.what << ": Q stays";
    for (std::size_t k = 0; k < c.delayed.size(); ++k) {
      const sim_result& r = d.result(static_cast<int>(k + 1));
      EXPECT_EQ(r.node, c.delayed[k].first) << c.what << ", result " << k + 1;
      EXPECT_EQ(r.time, c.delayed[k].second) << c.what << ", result " << k + 1;
      EXPECT_EQ(r.level, c.inputs[r.node - 105]) << c.what << ", result " << k + 1;
    }
    EXPECT_EQ(d.result(static_cast<int>(c.delayed.size() + 1)).node, 0u) << c.what << ": nothing after";
  }
}

TEST_F(Models, AJkFlipFlopTogglesAndKeepsItsStateWithoutAnEdge) {
  const struct {
    const char* what;
    std::vector<logic_level> pins;  // J, K, CLK, CLRN, PRN
    logic_level q;
    bool edge;
    logic_level expected;
  } cases[] = {
      {"toggle from 0", {L1, L1, L1, L1, L1}, L0, true, L1},
      {"toggle from 1", {L1, L1, L1, L1, L1}, L1, true, L0},
      {"clear unknown, no edge keeps 1", {L1, L1, L0, LX, L1}, L1, false, L1},
      {"J unknown, K 0, Q 1", {LX, L0, L1, L1, L1}, L1, true, L1},
      {"J 0, K unknown, Q 1", {L0, LX, L1, L1, L1}, L1, true, LX},
      {"preset and clear", {L0, L0, L0, L0, L0}, L1, false, LX},
  };
  for (const auto& c : cases) {
    Device d(SNF_JKFF, c.pins);
    d.output().projected_level = c.q;
    d.edge_state().previous_level = c.edge ? L0 : c.pins[2];
    EXPECT_EQ(d.eval(), c.expected) << c.what;
  }
}

TEST_F(Models, ALatchWithAnUnknownEnableFollowsOnlyAnEqualInput) {
  const struct {
    logic_level d, enable, q;
    logic_level expected;
  } cases[] = {{L1, LX, L1, L1}, {L1, LX, L0, LX}, {L1, L0, L0, L0}, {L0, L1, L1, L0}, {LZ, L1, L0, LX}};
  for (const auto& c : cases) {
    Device d(SNF_LATCH, {c.d, c.enable});
    d.output().level = c.q;
    EXPECT_EQ(d.eval(), c.expected);
  }
}

}  // namespace
