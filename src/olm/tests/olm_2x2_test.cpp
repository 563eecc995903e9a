// The 2x2 multiplexers of one LAB pair on small random models, beside an
// exhaustive search: whenever the router finds a way for every cell routed
// through the pair, the ways it applies are disjoint and each brings its
// cell into exactly the LABs it needs; with a large search budget it finds
// one whenever one exists.  A list holds 72 cells: the 73rd gets no metric
// and no message.

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "olm_testenv.h"

namespace {

using olm_test::Env;

constexpr int kInputs = 4;  // PIA inputs of a LAB in the group
constexpr int kPias = 3;    // PIAs of a LAB in the group

// One row of two LABs (LAB 0 in column 0, LAB 1 in column 1), which are
// partners; the second PIA group is present but unused.
class OlmPair : public Env {
 protected:
  void SetUp() override {
    Env::SetUp();
    const int now[5] = {olm_number_of_rows, olm_number_of_columns, olm_number_of_labs, olm_pia_inputs_per_lab,
                        olm_number_of_pia_per_lab};
    std::copy(now, now + 5, saved_);
    saved_pias_ = olm_pia_array;
    saved_inputs_ = olm_pia_input_array;
    saved_labs_ = olm_lab_info;
    olm_number_of_rows = 1;
    olm_number_of_columns = 2;
    olm_number_of_labs = 2;
    olm_pia_inputs_per_lab = 2 * kInputs;
    olm_number_of_pia_per_lab = 2 * kPias;
    for (int lab = 0; lab < 2; ++lab) {
      labs_[lab].lab = lab;
      labs_[lab].column = lab;
      labs_[lab].device_lab = 10 + lab;
      for (int i = 0; i < 2 * kPias; ++i) {
        pias_[lab][i].lab = lab;
        pias_[lab][i].column = lab;
        pias_[lab][i].index = i;
        pia_rows_[lab][i] = &pias_[lab][i];
      }
      for (int i = 0; i < 2 * kInputs; ++i) {
        inputs_[lab][i].lab = lab;
        inputs_[lab][i].column = lab;
        inputs_[lab][i].index = i;
        input_rows_[lab][i] = &inputs_[lab][i];
      }
      pia_tables_[lab] = pia_rows_[lab];
      input_tables_[lab] = input_rows_[lab];
    }
    olm_pia_array = pia_tables_;
    olm_pia_input_array = input_tables_;
    olm_lab_info = labs_;
  }
  void TearDown() override {
    olm_free_permutation_array();
    olm_number_of_rows = saved_[0];
    olm_number_of_columns = saved_[1];
    olm_number_of_labs = saved_[2];
    olm_pia_inputs_per_lab = saved_[3];
    olm_number_of_pia_per_lab = saved_[4];
    olm_pia_array = saved_pias_;
    olm_pia_input_array = saved_inputs_;
    olm_lab_info = saved_labs_;
    Env::TearDown();
  }

  // A fresh search state with a budget of `limit` steps.
  void start(int limit) {
    olm_free_permutation_array();
    olm_test::project_settings()["MUX_2X2_RECURSION_LIMIT"] = std::to_string(limit);
    olm_no_recursion_limit = 0;
    olm_init_permutation_info();
    for (auto& lab : pias_)
      for (olm_pia& p : lab) p.source = nullptr, p.number_which_can_feed = 0;
    for (auto& lab : inputs_)
      for (olm_pia_input& x : lab) x.source = nullptr;
  }

  // Each PIA input of the group feeds one PIA of each LAB, chosen at random.
  void wire(std::mt19937& rng) {
    std::uniform_int_distribution<int> pia(0, kPias - 1), coin(0, 1);
    for (int lab = 0; lab < 2; ++lab)
      for (int i = 0; i < kInputs; ++i) {
        olm_pia* a = &pias_[0][pia(rng)];
        olm_pia* b = &pias_[1][pia(rng)];
        if (coin(rng) != 0) std::swap(a, b);
        inputs_[lab][i].pias[0] = a;
        inputs_[lab][i].pias[1] = b;
      }
  }

  // A cell needing LABs `need` (bit 0: LAB 0, bit 1: LAB 1) on a row line
  // of its own that drives two PIA inputs of each LAB.
  struct Cell {
    olm_cell cell{};
    fit_cell fitter{};
    std::int32_t llist[3] = {-1, -1, -1};
    std::int32_t bad[2] = {-1, -1};
    olm_gh gh{};
    int need = 0;
  };
  std::vector<std::unique_ptr<Cell>> cells_;

  Cell* add_cell(int need, const int inputs_of[2][2]) {
    auto c = std::make_unique<Cell>();
    c->need = need;
    int k = 0;
    for (int lab = 0; lab < 2; ++lab)
      if ((need >> lab) & 1) c->llist[k++] = lab;
    c->cell.llist = c->llist;
    c->cell.fitter_cell = &c->fitter;
    c->cell.number = static_cast<int>(cells_.size());
    c->fitter.bad_mux_lab_list = c->bad;
    c->fitter.bad_mux_lab_list_size = 2;
    c->gh.uses_2x2 = 1;
    for (int lab = 0; lab < 2; ++lab)
      for (int s = 0; s < 2; ++s) c->gh.pia_inputs[lab][s] = &inputs_[lab][inputs_of[lab][s]];
    cells_.push_back(std::move(c));
    return cells_.back().get();
  }

  // The ways of a cell: for each LAB it needs, one of its line's PIA inputs
  // and that input's PIA in the LAB; the PIA inputs and PIAs taken.
  struct Way {
    std::uint32_t inputs[2] = {}, pias[2] = {};
  };
  static olm_pia* pia_of(const olm_pia_input* x, int lab) {
    return x->pias[0]->lab == lab ? x->pias[0] : x->pias[1];
  }
  static std::vector<Way> ways(const Cell& c) {
    std::vector<const olm_pia_input*> lines;
    for (int lab = 0; lab < 2; ++lab)
      for (int s = 0; s < 2; ++s) lines.push_back(c.gh.pia_inputs[lab][s]);
    std::vector<Way> out;
    const auto take = [](Way& w, const olm_pia_input* x, int lab) {
      w.inputs[x->lab] |= 1u << x->index;
      w.pias[lab] |= 1u << pia_of(x, lab)->index;
    };
    if (c.need == 3) {
      for (const olm_pia_input* x : lines)
        for (const olm_pia_input* y : lines) {
          Way w;
          take(w, x, 0);
          take(w, y, 1);
          out.push_back(w);
        }
    } else {
      for (const olm_pia_input* x : lines) {
        Way w;
        take(w, x, c.need == 1 ? 0 : 1);
        out.push_back(w);
      }
    }
    return out;
  }
  // Whether the cells can all be given pairwise disjoint ways.
  static bool disjoint_ways_exist(const std::vector<const Cell*>& cells) {
    std::vector<std::vector<Way>> options;
    for (const Cell* c : cells) options.push_back(ways(*c));
    Way used;
    std::function<bool(std::size_t)> go = [&](std::size_t k) {
      if (k == options.size()) return true;
      for (const Way& w : options[k]) {
        bool free = true;
        for (int i = 0; i < 2; ++i)
          free = free && (w.inputs[i] & used.inputs[i]) == 0 && (w.pias[i] & used.pias[i]) == 0;
        if (!free) continue;
        for (int i = 0; i < 2; ++i) used.inputs[i] |= w.inputs[i], used.pias[i] |= w.pias[i];
        if (go(k + 1)) return true;
        for (int i = 0; i < 2; ++i) used.inputs[i] &= ~w.inputs[i], used.pias[i] &= ~w.pias[i];
      }
      return false;
    };
    return go(0);
  }

  // The applied sources give every routed cell one of its ways: a PIA of
  // each LAB it needs and none of the other, each fed by a PIA input of its
  // line that carries it, and no PIA input of the cell without its PIA.
  ::testing::AssertionResult applied_ways_hold(const std::vector<const Cell*>& routed) const {
    for (const Cell* c : routed) {
      const olm_cell* me = &c->cell;
      for (int lab = 0; lab < 2; ++lab) {
        int count = 0;
        for (int i = 0; i < 2 * kPias; ++i) {
          const olm_pia& p = pias_[lab][i];
          if (p.source != me) continue;
          ++count;
          bool fed = false;
          for (const auto& slots : c->gh.pia_inputs)
            for (const olm_pia_input* x : slots)
              fed = fed || (x != nullptr && x->source == me && pia_of(x, lab) == &p);
          if (!fed) return ::testing::AssertionFailure() << "cell " << me->number << ": PIA " << i << " of LAB " << lab << " is fed by none of its inputs";
          if (p.number_which_can_feed <= 0) return ::testing::AssertionFailure() << "cell " << me->number << ": a PIA it holds counts no feeder";
        }
        if (count != ((c->need >> lab) & 1))
          return ::testing::AssertionFailure() << "cell " << me->number << " holds " << count << " PIAs of LAB " << lab;
      }
      for (int lab = 0; lab < 2; ++lab)
        for (int i = 0; i < kInputs; ++i) {
          const olm_pia_input& x = inputs_[lab][i];
          if (x.source != me) continue;
          bool on_line = false;
          for (const auto& slots : c->gh.pia_inputs)
            for (const olm_pia_input* y : slots) on_line = on_line || y == &x;
          if (!on_line) return ::testing::AssertionFailure() << "cell " << me->number << " holds an input off its line";
          if (x.pias[0]->source != me && x.pias[1]->source != me)
            return ::testing::AssertionFailure() << "cell " << me->number << " holds an input that feeds none of its PIAs";
        }
    }
    for (const auto& lab : pias_)
      for (const olm_pia& p : lab)
        if (p.number_which_can_feed < 0) return ::testing::AssertionFailure() << "a PIA's feeder count went below 0";
    return ::testing::AssertionSuccess();
  }

  int saved_[5] = {};
  olm_pia*** saved_pias_ = nullptr;
  olm_pia_input*** saved_inputs_ = nullptr;
  olm_lab_entry* saved_labs_ = nullptr;
  olm_pia pias_[2][2 * kPias]{};
  olm_pia_input inputs_[2][2 * kInputs]{};
  olm_pia* pia_rows_[2][2 * kPias]{};
  olm_pia_input* input_rows_[2][2 * kInputs]{};
  olm_pia** pia_tables_[2]{};
  olm_pia_input** input_tables_[2]{};
  olm_lab_entry labs_[2]{};
};

// Cells join the pair one by one; each is scored, and assigned when it has
// a metric.  The router's answer is checked against the exhaustive search
// over the cells assigned so far and the new one, and every assignment
// against the ways it must apply.
TEST_F(OlmPair, TheSearchFindsDisjointWaysAndUnderALargeBudgetFindsOneWheneverOneExists) {
  struct Budget {
    int limit;
    bool complete;  // found exactly when ways exist
  };
  for (const Budget budget : {Budget{1000000, true}, Budget{6, false}, Budget{0, false}}) {
    int found = 0, refused = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
      std::mt19937 rng(seed);
      start(budget.limit);
      cells_.clear();
      wire(rng);
      std::uniform_int_distribution<int> need(1, 3), cell_count(2, 5), input(0, kInputs - 1);
      const int n = cell_count(rng);
      std::vector<const Cell*> routed;
      for (int k = 0; k < n; ++k) {
        int lines[2][2];
        for (auto& lab : lines) {
          lab[0] = input(rng);
          do lab[1] = input(rng);
          while (lab[1] == lab[0]);
        }
        Cell* c = add_cell(need(rng), lines);
        int metric = -2;
        ASSERT_EQ(stops([&] { metric = olm_2x2_gh_metric(&c->gh, &c->cell); }), "") << "seed " << seed;
        std::vector<const Cell*> with = routed;
        with.push_back(c);
        const bool exists = disjoint_ways_exist(with);
        if (budget.complete)
          ASSERT_EQ(metric >= 0, exists) << "seed " << seed << ", cell " << k << ", limit " << budget.limit;
        else if (metric >= 0)
          ASSERT_TRUE(exists) << "seed " << seed << ", cell " << k << ": a metric where no ways exist";
        if (budget.limit == 0) ASSERT_EQ(metric, -1) << "no budget finds nothing";
        if (metric < 0) {
          ++refused;
          for (int i = 0; c->llist[i] >= 0; ++i)
            EXPECT_EQ(c->bad[i], (10 + c->llist[i]) << 16 | 1 << 8 | 5) << "seed " << seed;
          continue;
        }
        ++found;
        for (int i = 0; c->llist[i] >= 0; ++i) EXPECT_EQ(c->bad[i], 0);
        ASSERT_EQ(stops([&] { olm_assign_2x2(&c->gh, &c->cell); }), "") << "seed " << seed << ", cell " << k;
        routed.push_back(c);
        ASSERT_TRUE(applied_ways_hold(routed)) << "seed " << seed << ", cell " << k;
      }
    }
    if (budget.limit > 0) EXPECT_GT(found, 100) << "limit " << budget.limit;
    if (budget.complete) EXPECT_GT(refused, 20) << "the instances are tight enough to refuse some cells";
  }
}

TEST_F(OlmPair, AListsSeventyThirdCellGetsNoMetricAndNoMessage) {
  start(2000);
  std::mt19937 rng(7);
  wire(rng);
  const int lines[2][2] = {{0, 1}, {0, 1}};
  for (int k = 0; k < 72; ++k) {
    Cell* c = add_cell(1, lines);
    int metric = -2;
    ASSERT_EQ(stops([&] { metric = olm_2x2_gh_metric(&c->gh, &c->cell); }), "") << k;
    ASSERT_GE(metric, 0) << "cell " << k << " alone in the search";
  }
  Cell* last = add_cell(1, lines);
  olm_test::seen().clear();
  int metric = -2;
  ASSERT_EQ(stops([&] { metric = olm_2x2_gh_metric(&last->gh, &last->cell); }), "");
  EXPECT_EQ(metric, -1);
  EXPECT_TRUE(olm_test::seen().empty()) << olm_test::seen().front().text;
  EXPECT_EQ(last->bad[0], 10 << 16 | 1 << 8 | 5);
  // The listed cells keep their sets: scored again, one still finds its way.
  int again = -2;
  ASSERT_EQ(stops([&] { again = olm_2x2_gh_metric(&cells_[5]->gh, &cells_[5]->cell); }), "");
  EXPECT_GE(again, 0);
}

}  // namespace
