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

// Flattenings remembered by the cone they read: the XOR split search
// flattens the same halves again and again, and a half past the product
// limit cost the whole walk up to the limit every time.  A remembered
// flattening must leave the run exactly as the walk leaves it (the same
// nodes, serial numbers and ranks) and do far less work.
class PtXorRemembered : public PtXor {
 protected:
  struct Outcome {
    Result result;
    std::string network;     // every node: serial number, rank, operator, terms
    std::int64_t beats = 0;  // heartbeats of the fit, about a thousand work units each
    std::int64_t recalled = 0;
  };

  static std::string network_text() {
    std::string s;
    for (const mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      s += std::to_string(n->id) + "/" + std::to_string(n->rank) + " op" + std::to_string(n->op) + ":";
      for (int i = 0; i < n->term_count; ++i)
        s += " " + std::string(mls_is_inverted(n->terms[i]) ? "!" : "") +
             (n->terms[i].node != nullptr ? std::to_string(n->terms[i].node->id) : "c");
      s += "\n";
    }
    return s + "next " + std::to_string(mls_number_of_nodes_created) + "/" + std::to_string(mls_maximum_rank);
  }

  Outcome fit(int levels, int fresh, std::int64_t budget, bool remember) {
    fresh_database();
    mls_flatten_remembers = remember;
    Outcome o;
    const std::int64_t beats = mls_clock_beats, recalled = mls_flatten_recalled;
    o.result = fit_chain(levels, fresh, budget);
    o.beats = mls_clock_beats - beats;
    o.recalled = mls_flatten_recalled - recalled;
    o.network = network_text();
    mls_flatten_remembers = true;
    return o;
  }
};

TEST_F(PtXorRemembered, AFitWithRememberedFlatteningsEndsAsTheWalksEndAtAFractionOfTheWork) {
  struct Case {
    const char* name;
    int levels, fresh;
    std::int64_t budget;
    int least_saving;  // the walks' work over the remembered fit's, at least
  };
  const Case cases[] = {
      {"a parity of twelve inputs", 1, 10, 400, 3},
      {"parities nested three deep", 3, 3, 400, 3},
      {"a parity of six", 1, 4, 1 << 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome walked = fit(c.levels, c.fresh, c.budget, false);
    const Outcome kept = fit(c.levels, c.fresh, c.budget, true);
    EXPECT_EQ(walked.result.errors, 0);
    EXPECT_EQ(kept.result.errors, walked.result.errors);
    EXPECT_EQ(kept.result.peak, walked.result.peak);
    EXPECT_EQ(kept.network, walked.network);
    EXPECT_EQ(walked.recalled, 0);
    EXPECT_GT(kept.recalled, 0);
    EXPECT_GE(walked.beats, c.least_saving * kept.beats)
        << walked.beats << " beats walked, " << kept.beats << " kept";
  }
}

// The flattening itself: a cone flattened again gives what its walk gave
// and moves the counters as far, for a list and for a cone past the limit;
// a cone that reads differently since (a term changed, a node now a stop)
// is walked, never answered from the memory.
class FlattenMemory : public PtXor {
 protected:
  struct Flat {
    std::string text;  // the sum's products, or "none"
    std::int32_t made = 0, ranks = 0;
  };

  static Flat flatten(mls_node* n) {
    const std::int32_t serial = mls_number_of_nodes_created, rank = mls_maximum_rank;
    mls_node* f = mls_flatten_node(n, 0);
    Flat r;
    r.made = mls_number_of_nodes_created - serial;
    r.ranks = rank - mls_maximum_rank;
    if (f == nullptr) {
      r.text = "none";
      return r;
    }
    auto product = [](const mls_node* p) {
      std::string s = "(";
      for (int i = 0; i < p->term_count; ++i)
        s += std::string(mls_is_inverted(p->terms[i]) ? "!" : "") +
             (p->terms[i].node != nullptr ? std::to_string(p->terms[i].node->id) : "c") + " ";
      return s + ")";
    };
    if (f->op == MLS_OP_OR)
      for (int i = 0; i < f->term_count; ++i) r.text += product(f->terms[i].node);
    else
      r.text = product(f);
    mls_dlt_node(&f);
    return r;
  }

  // The walk's own answer for the cone as it reads now.
  static Flat walked(mls_node* n) {
    mls_flatten_remembers = false;
    Flat r = flatten(n);
    mls_flatten_remembers = true;
    return r;
  }

  static void expect_same(const Flat& got, const Flat& want) {
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.made, want.made);
    EXPECT_EQ(got.ranks, want.ranks);
  }
};

TEST_F(FlattenMemory, ARecalledFlatteningGivesWhatTheWalkGave) {
  const std::vector<std::int32_t> pins = mls_test::make_kept_inputs(13);
  read_network();
  mark_network();
  auto pin = [&](int k) { return mls_term{0, node_of(pins[static_cast<std::size_t>(k)])}; };
  std::vector<mls_term> wide;
  for (int k = 0; k < 12; ++k) wide.push_back(pin(k));
  const mls_term product[2] = {pin(0), {MLS_TF_INVERT, node_of(pins[1])}};
  mls_node* inner = mls_create_node(product, 2, nullptr);
  inner->op = MLS_OP_AND;
  inner->db_type = 0;
  mls_node* big = gate(wide);  // 2048 products: past the limit
  mls_node* small = gate({pin(2), pin(3), {0, inner}});
  ASSERT_LT(mls_max_terms_in_flatten_node, 2048);
  for (mls_node* n : {big, small}) {
    SCOPED_TRACE(n == big ? "past the limit" : "a list");
    const Flat walk = walked(n);
    const Flat first = flatten(n);
    const std::int64_t recalled = mls_flatten_recalled;
    const Flat again = flatten(n);
    expect_same(first, walk);
    expect_same(again, walk);
    EXPECT_EQ(mls_flatten_recalled, recalled + 1);
  }
  EXPECT_EQ(walked(big).text, "none");
  {
    SCOPED_TRACE("a term of the inner gate changed");
    mls_replace_term_node(&inner->terms[1], node_of(pins[12]));
    const Flat now = flatten(small);
    expect_same(now, walked(small));
  }
  {
    SCOPED_TRACE("the inner gate now a stop");
    inner->flags |= MLS_NF_MARK;
    const Flat now = flatten(small);
    expect_same(now, walked(small));
    inner->flags &= ~MLS_NF_MARK;
  }
  // Renumbering the nodes forgets every cone: serial numbers name others.
  flatten(small);
  mls_flatten_forget_failures();
  const std::int64_t recalled = mls_flatten_recalled;
  flatten(small);
  EXPECT_EQ(mls_flatten_recalled, recalled);
}

}  // namespace
