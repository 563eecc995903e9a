// The XOR split search on parities nested in parities: each split fits the
// rest of the XOR again in both polarities, orders and results, so the full
// search grows exponentially with the nesting.  The per-node budget bounds
// the steps, and a node fitted within the budget gets the full search.

#include <string>
#include <vector>

#include "genlib/ge_logopt.h"
#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

class PtXor : public mls_test::Run {
 protected:
  PtXor() : mls_test::Run(mls_test::kRidge) {}
  void TearDown() override {
    mls_xor_split_budget = saved_budget_;
    mls_test::Run::TearDown();
  }

  static mls_node* gate(const std::vector<mls_term>& terms) {
    mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    n->op = MLS_OP_XOR;
    n->db_type = 0;
    return n;
  }

  struct Result {
    std::int64_t peak = 0;  // the most split steps one node's fit took
    int errors = 0;
  };

  // A chain of `levels` parities, each the XOR of the one below, the one
  // below that and `fresh` new inputs (n_k = n_{k-1} ^ n_{k-2} ^ i ...), as
  // the random designs' XOR trees nest them; the top drives an output.
  Result fit_chain(int levels, int fresh, std::int64_t budget) {
    const int inputs = 2 + levels * fresh;
    const std::vector<std::int32_t> pins = mls_test::make_kept_inputs(inputs);
    const std::int32_t o = make_output(pins[0], "o");
    read_network();
    mark_network();
    int next = 0;
    auto pin = [&] { return mls_term{0, node_of(pins[static_cast<std::size_t>(next++)])}; };
    mls_term below2 = pin(), below1 = pin();
    mls_node* top = nullptr;
    for (int l = 0; l < levels; ++l) {
      std::vector<mls_term> terms{below1, below2};
      for (int f = 0; f < fresh; ++f) terms.push_back(pin());
      top = gate(terms);
      below2 = below1;
      below1 = {0, top};
    }
    mls_replace_term_node(&node_of(o)->terms[0], top);
    mls_sort_by_dag_order();
    mls_xor_split_budget = budget;
    mls_xor_split_peak = 0;
    messages().clear();
    Result r;
    EXPECT_TRUE(ends_normally([] { mls_epld_top(); }));
    r.peak = mls_xor_split_peak;
    r.errors = mls_number_of_errors_reported;
    return r;
  }

  std::int64_t saved_budget_ = mls_xor_split_budget;
};

// A parity of twelve inputs: each split takes one input off and fits the
// other eleven again, itself an XOR split the same way.
constexpr int kLevels = 1, kFresh = 10;
constexpr std::int64_t kBudget = 20;

TEST_F(PtXor, TheFullSearchOfNestedParitiesTakesFarMoreStepsThanTheBudget) {
  const Result full = fit_chain(kLevels, kFresh, std::int64_t{1} << 40);
  EXPECT_EQ(full.errors, 0);
  EXPECT_GT(full.peak, 10 * kBudget) << "the full search is no longer exponential here";
}

TEST_F(PtXor, NestedParitiesFitWithinTheBudget) {
  const Result bounded = fit_chain(kLevels, kFresh, kBudget);
  EXPECT_EQ(bounded.errors, 0);
  // Past the budget only the splits already under way finish.
  EXPECT_LE(bounded.peak, 2 * kBudget);
}

// An XOR whose fanins include two gates of the same function: the split
// that puts the two together finds that half constant and drops them, and
// the node, now two fanins, is fitted again.  The fit found before the
// drop lowered the bound to its cost; a bound left there refuses every fit
// of the smaller XOR that costs as much, and the root found none.
class PtXorConstantHalf : public PtXor {
 protected:
  struct Case {
    const char* name;
    int order[4];   // the fanins' places: 0 and 1 the twins, 2 a sum, 3 a pin
    bool inverted;  // the second twin read inverted: the half is 1, not 0
  };

  void fit_with_twins(const Case& c) {
    const std::vector<std::int32_t> pins = mls_test::make_kept_inputs(3);
    const std::int32_t o = make_output(pins[0], "o");
    read_network();
    mark_network();
    mls_node* i0 = node_of(pins[0]);
    mls_node* i1 = node_of(pins[1]);
    auto gate_of = [](std::int32_t op, const std::vector<mls_term>& terms) {
      mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
      n->op = op;
      n->db_type = 0;
      return n;
    };
    const mls_term fanins[4] = {
        {0, gate_of(MLS_OP_AND, {{0, i0}, {MLS_TF_INVERT, i1}})},
        {c.inverted ? MLS_TF_INVERT : 0u, gate_of(MLS_OP_AND, {{MLS_TF_INVERT, i1}, {0, i0}})},
        {0, gate_of(MLS_OP_OR, {{0, i0}, {0, i1}})},
        {0, node_of(pins[2])},
    };
    std::vector<mls_term> terms;
    for (int k : c.order) terms.push_back(fanins[k]);
    mls_node* top = gate(terms);
    mls_replace_term_node(&node_of(o)->terms[0], top);
    mls_sort_by_dag_order();
    const auto reference = mls_eval::network_model();
    messages().clear();
    EXPECT_TRUE(ends_normally([] { mls_epld_top(); })) << c.name;
    EXPECT_EQ(count(MLS_I_INTERNAL), 0) << c.name;
    EXPECT_EQ(mls_number_of_errors_reported, 0) << c.name;
    mls_test::expect_same_logic(*reference);
  }
};

TEST_F(PtXorConstantHalf, AnXorWithTwinFaninsFitsOnceTheTwinsAreDropped) {
  const Case cases[] = {
      {"twins first", {0, 1, 2, 3}, false},
      {"twins last", {2, 3, 0, 1}, false},
      {"twins apart", {0, 2, 1, 3}, false},
      {"twins first, one inverted", {0, 1, 2, 3}, true},
      {"twins apart, one inverted", {3, 0, 2, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_database();
    fit_with_twins(c);
  }
}

}  // namespace
