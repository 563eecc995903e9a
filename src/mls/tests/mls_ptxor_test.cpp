// The XOR split search on parities nested in parities: each split fits the
// rest of the XOR again in both polarities, orders and results, so the full
// search grows exponentially with the nesting.  The per-node budget bounds
// the steps, and a node fitted within the budget gets the full search.

#include <cstdlib>
#include <functional>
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
    return fit_output(node_of(o), top, budget);
  }

  // The XOR of `gates` wide sums and `fresh` new inputs, as the random
  // designs' decoders and comparators feed their XOR trees: sum g is
  // a_g·b_g·(x_1 + … + x_products), written out as products over inputs x
  // that every sum reads.  Each split flattens its halves into sums of a
  // few times `products` products that pair on common parts (the expander
  // cover's sets) and that the minimiser cannot shrink.  The XOR drives an
  // output.
  Result fit_sums(int gates, int products, int fresh, std::int64_t budget) {
    const int shared = 2 * gates;
    const std::vector<std::int32_t> pins = mls_test::make_kept_inputs(shared + products + fresh);
    const std::int32_t o = make_output(pins[0], "o");
    read_network();
    mark_network();
    auto pin = [&](int k) { return node_of(pins[static_cast<std::size_t>(k)]); };
    std::vector<mls_term> top;
    for (int g = 0; g < gates; ++g) {
      std::vector<mls_term> sum;
      for (int p = 0; p < products; ++p) {
        const mls_term literals[3] = {{0, pin(2 * g)}, {0, pin(2 * g + 1)}, {0, pin(shared + p)}};
        mls_node* q = mls_create_node(literals, 3, nullptr);
        q->op = MLS_OP_AND;
        q->db_type = 0;
        sum.push_back({0, q});
      }
      mls_node* n = mls_create_node(sum.data(), static_cast<int>(sum.size()), nullptr);
      n->op = MLS_OP_OR;
      n->db_type = 0;
      top.push_back({0, n});
    }
    for (int f = 0; f < fresh; ++f) top.push_back({0, pin(shared + products + f)});
    return fit_output(node_of(o), gate(top), budget);
  }

  // Drives `output` by `top` and fits the network within the XOR split
  // search's `budget`.
  Result fit_output(mls_node* output, mls_node* top, std::int64_t budget) {
    mls_replace_term_node(&output->terms[0], top);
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

  // A fit with something remembered must end as the fit that works it out
  // anew: no errors, the same peak and the same network.
  static void expect_ends_as_anew(const Outcome& anew, const Outcome& kept) {
    EXPECT_EQ(anew.result.errors, 0);
    EXPECT_EQ(kept.result.errors, anew.result.errors);
    EXPECT_EQ(kept.result.peak, anew.result.peak);
    EXPECT_EQ(kept.network, anew.network);
  }

  // ... and recall something, at most 1 / least_saving of the work.
  static void expect_recalled_at_a_fraction(const Outcome& anew, const Outcome& kept, int least_saving) {
    EXPECT_EQ(anew.recalled, 0);
    EXPECT_GT(kept.recalled, 0);
    EXPECT_GE(anew.beats, least_saving * kept.beats)
        << anew.beats << " beats anew, " << kept.beats << " kept";
  }

  Outcome fit(int levels, int fresh, std::int64_t budget, bool remember) {
    return fit_with([&] { return fit_chain(levels, fresh, budget); }, remember);
  }

  Outcome fit_with(const std::function<Result()>& run, bool remember) {
    fresh_database();
    mls_flatten_remembers = remember;
    Outcome o;
    const std::int64_t beats = mls_clock_beats, recalled = mls_flatten_recalled;
    o.result = run();
    o.beats = mls_clock_beats - beats;
    o.recalled = mls_flatten_recalled - recalled;
    o.network = network_text();
    mls_flatten_remembers = true;
    return o;
  }

  // A fit with the expander-cover searches and the minimisations
  // remembered or each run anew (the flattenings remembered either way).
  struct Searches {
    Outcome outcome;
    std::int64_t covers = 0, minimisations = 0;  // replayed
    std::int64_t pairs = 0, coded = 0;           // product-term pairs compared, cubes coded
  };
  Searches fit_searches(const std::function<Result()>& run, bool remember) {
    mls_cover_remembers = mls_minexp_remembers = remember;
    const std::int64_t covers = mls_cover_recalled, minimisations = mls_minexp_recalled;
    const std::int64_t pairs = mls_cover_pairs, coded = mls_minexp_coded;
    Searches s;
    s.outcome = fit_with(run, true);
    s.covers = mls_cover_recalled - covers;
    s.minimisations = mls_minexp_recalled - minimisations;
    s.pairs = mls_cover_pairs - pairs;
    s.coded = mls_minexp_coded - coded;
    mls_cover_remembers = mls_minexp_remembers = true;
    return s;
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
    expect_ends_as_anew(walked, kept);
    expect_recalled_at_a_fraction(walked, kept, c.least_saving);
  }
}

// The split search fits the same candidate sums again and again, and each
// fit searches the sum's expander cover and minimises the flattened sum
// anew.  Remembered, both must leave the run exactly as the searches leave
// it, at a fraction of the work.
TEST_F(PtXorRemembered, AFitWithRememberedCoversAndMinimisationsEndsAsTheSearchesEnd) {
  struct Case {
    const char* name;
    int gates, products, fresh;  // the shape of fit_sums
    std::int64_t budget;
    int least_saving;  // the searches' work over the remembered fit's, at least
  };
  const Case cases[] = {
      {"two sums of twenty and an input", 2, 20, 1, 400, 2},
      {"two sums of thirty and two inputs", 2, 30, 2, 400, 5},
      {"three sums of twenty and two inputs", 3, 20, 2, 400, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = [&] { return fit_sums(c.gates, c.products, c.fresh, c.budget); };
    const Searches searched = fit_searches(run, false);
    const Searches kept = fit_searches(run, true);
    expect_ends_as_anew(searched.outcome, kept.outcome);
    EXPECT_EQ(searched.covers + searched.minimisations, 0);
    EXPECT_GT(kept.covers, 0);
    EXPECT_GT(kept.minimisations, 0);
    // The work of the searches themselves, counted: the heartbeats hardly
    // see it (a pair compared costs a unit, a node made hundreds), the
    // processor does (most of a compile's time on the designs that led
    // here).
    EXPECT_GE(searched.pairs, c.least_saving * kept.pairs)
        << searched.pairs << " pairs compared searching, " << kept.pairs << " kept";
    EXPECT_GE(searched.coded, c.least_saving * kept.coded)
        << searched.coded << " cubes coded minimising, " << kept.coded << " kept";
    EXPECT_LE(kept.outcome.beats, searched.outcome.beats);
  }
}

// Sub-fits that found nothing, remembered while a root is fitted: the split
// search fits each small group of a wide parity thousands of times with
// the same arguments.  Remembered, a fit must leave the run exactly as the
// fits leave it (the same nodes, serial numbers, ranks and split steps, so
// that a search cut by the budget is cut at the same place) at a fraction
// of the work.
TEST_F(PtXorRemembered, AFitWithRememberedSubFitsEndsAsTheFitsEnd) {
  struct Case {
    const char* name;
    std::function<Result()> run;
    int least_saving;  // the fits' work over the remembered fit's, at least
  };
  const Case cases[] = {
      {"a parity of twelve inputs, cut by the budget", [&] { return fit_chain(1, 10, 400); }, 2},
      {"parities nested three deep, cut by the budget", [&] { return fit_chain(3, 3, 400); }, 1},
      {"a parity of six, searched in full", [&] { return fit_chain(1, 4, 1 << 20); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fit_remembering = [&](bool remember) {
      mls_fit_remembers = remember;
      const std::int64_t recalled = mls_fit_recalled;
      Outcome o = fit_with(c.run, true);
      o.recalled = mls_fit_recalled - recalled;
      mls_fit_remembers = true;
      return o;
    };
    const Outcome fitted = fit_remembering(false);
    const Outcome kept = fit_remembering(true);
    expect_ends_as_anew(fitted, kept);
    expect_recalled_at_a_fraction(fitted, kept, c.least_saving);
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

// The kept searches of a sum: a minimisation or an expander-cover search
// of a sum that reads as one searched before gives what the search gave,
// made with the serial numbers and ranks the search gave and the counters
// moved as far; a sum that reads differently is searched.
class SearchMemory : public PtXor {
 protected:
  struct Made {
    std::string text;  // what the search gave, nodes it made by creation place
    std::int32_t made = 0, ranks = 0;
  };

  void SetUp() override {
    PtXor::SetUp();
    const std::vector<std::int32_t> pins = mls_test::make_kept_inputs(7);
    read_network();
    mark_network();
    for (std::int32_t p : pins) {
      mls_node* v = node_of(p);
      v->flags |= MLS_NF_MARK;  // support nodes of the cover search
      vars_.push_back(v);
    }
  }

  // A sum of products over the variables; literal k > 0 is variable k-1,
  // k < 0 its complement.
  mls_node* sum_of(const std::vector<std::vector<int>>& cubes) const {
    std::vector<mls_term> terms;
    for (const std::vector<int>& c : cubes) {
      std::vector<mls_term> literals;
      for (int k : c)
        literals.push_back({k < 0 ? MLS_TF_INVERT : 0u, vars_[static_cast<std::size_t>(std::abs(k) - 1)]});
      mls_node* p = mls_create_node(literals.data(), static_cast<int>(literals.size()), nullptr);
      p->op = MLS_OP_AND;
      p->db_type = 0;
      mls_set_option(p, GE_AT_MINIMIZATION, MLS_OPTION_ON);
      mls_sort_terms(p);
      terms.push_back({0, p});
    }
    mls_node* s = mls_create_node(terms.data(), static_cast<int>(terms.size()), nullptr);
    s->op = MLS_OP_OR;
    s->db_type = 0;
    mls_set_option(s, GE_AT_MINIMIZATION, MLS_OPTION_ON);
    return s;
  }

  // A node as text: one made since `serial` by its place in the creation
  // order, rank, operator, flags and terms; any other by its serial number.
  static std::string text_of(const mls_node* n, std::int32_t serial, std::int32_t rank) {
    if (n == nullptr) return "c";
    if (n->id < serial) return std::to_string(n->id);
    std::string s = "[" + std::to_string(n->id - serial) + "/" + std::to_string(rank - n->rank) + " op" +
                    std::to_string(n->op) + " f" + std::to_string(n->flags) + ":";
    for (int i = 0; i < n->term_count; ++i)
      s += " " + std::to_string(n->terms[i].term_flags) + "." + text_of(n->terms[i].node, serial, rank);
    return s + "]";
  }

  Made minimise(const std::vector<std::vector<int>>& cubes, bool remember) {
    mls_minexp_remembers = remember;
    mls_node* n = sum_of(cubes);
    const std::int32_t serial = mls_number_of_nodes_created, rank = mls_maximum_rank;
    mls_node* m = mls_minexp(n, 1);
    Made r;
    r.made = mls_number_of_nodes_created - serial;
    r.ranks = rank - mls_maximum_rank;
    r.text = m != nullptr ? text_of(m, serial, rank) : "none";
    for (int i = 0; i < n->term_count; ++i) r.text += " " + std::to_string(n->terms[i].term_flags);
    if (m != nullptr) mls_dlt_node(&m);
    mls_dlt_node(&n);
    mls_minexp_remembers = true;
    return r;
  }

  Made cover(const std::vector<std::vector<int>>& cubes, bool remember) {
    mls_cover_remembers = remember;
    mls_node* n = sum_of(cubes);
    const std::int32_t serial = mls_number_of_nodes_created, rank = mls_maximum_rank;
    const int k = mls_get_num_exp_in_cover(n);
    Made r;
    r.made = mls_number_of_nodes_created - serial;
    r.ranks = rank - mls_maximum_rank;
    r.text = std::to_string(k) + ":";
    for (const mls_pterm_set* s = mls_exp_cover_set_list; s != nullptr; s = s->next) {
      r.text += " {" + text_of(s->owner, serial, rank);
      for (const mls_set_member* m = s->head; m != nullptr; m = m->next)
        r.text += " " + std::to_string(m->term - n->terms) + "@" + std::to_string(m->value);
      r.text += "}";
    }
    for (int i = 0; i < n->term_count; ++i) r.text += " " + std::to_string(n->terms[i].term_flags);
    mls_delete_all_sets(&mls_exp_cover_set_list);
    mls_dlt_node(&n);
    mls_cover_remembers = true;
    return r;
  }

  static void expect_same(const Made& got, const Made& want) {
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.made, want.made);
    EXPECT_EQ(got.ranks, want.ranks);
  }

  std::vector<mls_node*> vars_;
};

TEST_F(SearchMemory, AReplayedSearchGivesWhatTheSearchGave) {
  using Sum = std::vector<std::vector<int>>;
  struct Case {
    const char* name;
    bool minimisation;  // else the expander-cover search
    Sum sum, changed;   // the sum, and one that reads differently
    bool gives;         // the search gives a result (a smaller sum, a set)
  };
  const Case cases[] = {
      {"a minimisation that merges two cubes",
       true,
       {{1, 2}, {1, -2}, {3, 4}},
       {{1, 2}, {1, -2}, {3, -4}},
       true},
      {"a minimisation that drops an absorbed cube",
       true,
       {{1, 2}, {1, 2, 3}, {4, 5}, {-4, 6}},
       {{1, 2}, {1, -2, 3}, {4, 5}, {-4, 6}},
       true},
      {"a minimisation that gives nothing smaller",
       true,
       {{1, 2}, {3, 4}, {5, 6}},
       {{1, 2}, {3, 4}, {5, -6}},
       false},
      {"a cover of two sets",
       false,
       {{1, 2, 3}, {1, 2, 4}, {1, 5, 6}, {1, 5, 7}},
       {{1, 2, 3}, {1, 2, 4}, {1, 5, 6}, {1, -5, 7}},
       true},
      {"a cover of none", false, {{1, 2}, {-1, -2}, {3, 4}}, {{1, 2}, {-1, -2}, {3, -4}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto search = [&](const Sum& sum, bool remember) {
      return c.minimisation ? minimise(sum, remember) : cover(sum, remember);
    };
    auto recalled = [&] { return c.minimisation ? mls_minexp_recalled : mls_cover_recalled; };
    const Made searched = search(c.sum, false);
    EXPECT_EQ(searched.text.rfind(c.minimisation ? "none" : "0:", 0) != 0, c.gives) << searched.text;
    const Made first = search(c.sum, true);
    const std::int64_t before = recalled();
    const Made again = search(c.sum, true);
    EXPECT_EQ(recalled(), before + 1);
    expect_same(first, searched);
    expect_same(again, searched);
    // A sum that reads differently is searched, not answered from the memory.
    const Made changed = search(c.changed, true);
    EXPECT_EQ(recalled(), before + 1);
    expect_same(changed, search(c.changed, false));
  }
  // Renumbering the nodes forgets every kept search.
  minimise(cases[0].sum, true);
  cover(cases[3].sum, true);
  mls_flatten_forget_failures();
  const std::int64_t minimisations = mls_minexp_recalled, covers = mls_cover_recalled;
  minimise(cases[0].sum, true);
  cover(cases[3].sum, true);
  EXPECT_EQ(mls_minexp_recalled, minimisations);
  EXPECT_EQ(mls_cover_recalled, covers);
}

}  // namespace
