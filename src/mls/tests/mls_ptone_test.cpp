// One-macrocell fits of a sum of products: the direct fits, the fit on
// expanders and literal factoring, with the kinds and costs each gives.

#include <optional>
#include <vector>

#include "mls/mls_pt.h"
#include "mls_testenv.h"

namespace {

class OneMacrocell : public mls_test::Run {
 protected:
  OneMacrocell() : mls_test::Run(mls_test::kSlate) {}
  void SetUp() override {
    mls_test::Run::SetUp();
    mls_test::set_one_macrocell_fit_settings();
    ports_.emplace();
    ports_->row(MLS_IN2).w[5] = 0x2;  // VCC on the second XOR input is free
  }
  void TearDown() override {
    ports_.reset();
    mls_test::Run::TearDown();
  }
  // A support literal.
  static mls_node* literal() {
    mls_node* n = mls_create_node(nullptr, 0, nullptr);
    n->flags |= MLS_NF_MARK;
    return n;
  }
  // An OR of `literals` literal terms and of product terms of the given
  // literal counts.
  static mls_node* sum(int literals, const std::vector<int>& products) {
    const int n = literals + static_cast<int>(products.size());
    mls_node* s = mls_create_node(nullptr, n, nullptr);
    s->op = MLS_OP_OR;
    int i = 0;
    for (; i < literals; ++i) mls_set_term(&s->terms[i], literal(), MLS_TF_LUT_INPUT);
    for (int g : products) {
      mls_node* p = mls_create_node(nullptr, g, nullptr);
      p->op = MLS_OP_AND;
      for (int k = 0; k < g; ++k) mls_set_term(&p->terms[k], literal(), 0);
      mls_set_term(&s->terms[i++], p, 0);
    }
    return s;
  }
  std::optional<mls_test::ScopedPorts> ports_;
};

TEST_F(OneMacrocell, DirectFitsByPolarityTermsAndXor) {
  const struct {
    const char* what;
    int literals, products, force;
    int in1, in1c, in2, in2c, x, xc;
    int spent;
    std::uint32_t flags;
    int expanders, pterms;
  } cases[] = {
      {"true, fits unchanged", 2, 2, 2, 5, 5, 1, 1, 1, 1, 0, 0x22, 0, 4},
      {"literals, complement over the XOR", 4, 0, 4, 5, 5, 1, 1, 1, 1, 0, 0x80014, 0, 4},
      {"literals, complement without XOR", 4, 0, 4, 5, 5, 1, 1, 1, 0, 0, 0x14, 0, 1},
      {"literals, too many for the complemented input", 7, 0, 4, 5, 5, 1, 1, 1, 1, 0, 0x14, 0, 1},
      {"literals, true, inverted by the XOR", 7, 0, 2, 5, 5, 1, 1, 1, 1, 0, 0x80012, 0, 1},
      {"literals, true, no XOR: through one expander", 7, 0, 2, 5, 5, 1, 1, 0, 0, 0, 0x10012, 1, 1},
      {"literals, true, no XOR, no expander left", 7, 0, 2, 5, 5, 1, 1, 0, 0, 4, 0x800, 0, 0},
      {"complement only: never through an expander", 7, 0, 4, 5, 5, 1, 1, 0, 1, 0, 0x14, 0, 1},
      {"product terms over the input counts", 0, 7, 6, 5, 5, 1, 1, 1, 1, 0, 0x800, 0, 0},
  };
  for (const auto& c : cases) {
    mls_node* s = sum(c.literals, std::vector<int>(static_cast<std::size_t>(c.products), 2));
    const mls_fit_resource* r = mls_get_fit_resource(c.in1, c.in1c, c.in2, c.in2c, c.x, c.xc);
    mls_fit_cost* cost = nullptr;
    EXPECT_EQ(mls_fit_direct(s, c.force, r, mls_get_num_spt_fanins(s), c.spent, &cost), c.flags) << c.what;
    if (cost != nullptr) {
      EXPECT_EQ(cost->expanders, c.expanders) << c.what;
      EXPECT_EQ(cost->pterms, c.pterms) << c.what;
      EXPECT_EQ(cost->mcells, 1) << c.what;
      mls_free(&cost);
    }
  }
}

TEST_F(OneMacrocell, AComplementedDirectFitPaysForVccWhereTheDeviceChargesIt) {
  ports_->row(MLS_IN2).w[5] = 0;
  mls_epld_in1_in2_share = 1;
  mls_node* s = sum(4, {});
  mls_fit_cost* cost = nullptr;
  // n = 4 needs in1c >= 5 and in2c >= 1.
  EXPECT_EQ(mls_fit_direct(s, 4, mls_get_fit_resource(5, 4, 1, 1, 1, 1), 4, 0, &cost), MLS_FF_NO_FIT);
  EXPECT_EQ(mls_fit_direct(s, 4, mls_get_fit_resource(5, 5, 1, 0, 1, 1), 4, 0, &cost), MLS_FF_NO_FIT);
  EXPECT_EQ(mls_fit_direct(s, 4, mls_get_fit_resource(5, 5, 1, 1, 1, 1), 4, 0, &cost), 0x80014u);
  mls_free(&cost);
}

TEST_F(OneMacrocell, LiteralFactoringMergesOrSpreadsTheLiterals) {
  const struct {
    int in1;
    std::uint32_t flags;
    int expanders, pterms;
  } cases[] = {{6, 0x4082, 1, 6}, {5, 0x8082, 2, 5}, {4, 0x800, 0, 0}};
  mls_node* s = sum(3, {3, 2, 4, 3, 3});  // n = 8, s = 3, smallest product of 2
  for (const auto& c : cases) {
    mls_fit_cost* cost = nullptr;
    EXPECT_EQ(mls_fit_by_factor_literals(s, c.in1, 0, 3, &cost), c.flags) << c.in1;
    if (cost != nullptr) {
      EXPECT_EQ(cost->expanders, c.expanders);
      EXPECT_EQ(cost->pterms, c.pterms);
      mls_free(&cost);
    }
  }
  mls_fit_cost* cost = nullptr;
  EXPECT_EQ(mls_fit_by_factor_literals(s, 6, 4, 3, &cost), MLS_FF_NO_FIT);  // no expander left
}

TEST_F(OneMacrocell, TheSimpleFitStopsAtADirectFitAndSkipsFactoringForAComplement) {
  std::uint32_t flags = MLS_FF_NO_FIT;
  mls_fit_cost* best = nullptr;
  mls_node* small = sum(1, {2, 2});
  EXPECT_EQ(mls_simple_fit(small, 2, mls_base_resrc_no_pt_alloc, 0, 1, &flags, &best), 1);
  EXPECT_EQ(flags, 0x22u);
  mls_free(&best);
  // Seven product terms: on expanders is over P = 5, factoring needs force 2.
  mls_node* wide = sum(3, {2, 2, 2, 2, 2});
  flags = MLS_FF_NO_FIT;
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 1, 1);
  EXPECT_EQ(mls_simple_fit(wide, 4, r, 0, 3, &flags, &best), 0);
  EXPECT_EQ(best, nullptr);
  EXPECT_EQ(mls_simple_fit(wide, 6, r, 0, 3, &flags, &best), 1);
  EXPECT_EQ(flags, 0x8082u);
  mls_free(&best);
  // Fewer product terms go on expanders: the complement is one product term.
  mls_node* few = sum(2, {2, 3});
  flags = MLS_FF_NO_FIT;
  EXPECT_EQ(mls_simple_fit(few, 4, mls_get_fit_resource(1, 1, 0, 0, 0, 0), 0, 2, &flags, &best), 1);
  EXPECT_EQ(flags, 0x44u);
  EXPECT_EQ(best->expanders, 2);
  mls_free(&best);
}

TEST_F(OneMacrocell, PassOneMarksItsOneMacrocellFitsAndKeepsTheComplementBit) {
  mls_node* s = sum(7, {});
  // The sum alone needs an expander (no XOR); a complement form of two
  // terms fits one macrocell unchanged and wins.
  mls_node* c = sum(2, {});
  mls_fit_cost* best = nullptr;
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 0, 0);
  const std::uint32_t flags = mls_fit_sop_pass_1(s, c, 2, 2, r, r, 0, &best);
  ASSERT_NE(best, nullptr);
  EXPECT_TRUE(flags & MLS_FF_DIRECT);
  EXPECT_EQ(best->metric, 5);  // one macrocell, no expander
  EXPECT_TRUE(flags & MLS_FF_COMPLEMENT);
  // One macrocell cannot be beaten: covers are not looked for.
  EXPECT_FALSE(s->flags & MLS_NF_FIT_MARK);
  mls_free(&best);
  // No one-macrocell fit: the covers are looked for once (none yet).
  mls_node* wide = sum(0, std::vector<int>(9, 2));
  EXPECT_EQ(mls_fit_sop_pass_1(wide, nullptr, 4, 0, r, nullptr, 0, &best), MLS_FF_NO_FIT);
  EXPECT_EQ(best, nullptr);
  EXPECT_TRUE(wide->flags & MLS_NF_FIT_MARK);
}

TEST_F(OneMacrocell, ASumRestrictedToOneMacrocellIsNotGrouped) {
  // Nine products of two literals read 18 inputs, more than the limit of
  // 10 one macrocell may take here: only grouping fits them.
  const mls_fit_resource* r = mls_get_fit_resource(5, 5, 1, 1, 0, 0);
  for (const int soft_buffers : {MLS_OPTION_DEFAULT, MLS_OPTION_ON, MLS_OPTION_OFF}) {
    mls_node* wide = sum(0, std::vector<int>(9, 2));
    wide->support_count = 18;
    mls_set_option(wide, GE_AT_SOFT_BUFFER_INSERTION, soft_buffers);
    mls_fit_record* best = nullptr;
    std::int32_t bound = 1000;
    mls_fit_sop_pass_2(wide, nullptr, 2, 4, r, nullptr, &best, &bound, 10, nullptr);
    const bool restricted = soft_buffers == MLS_OPTION_OFF;
    EXPECT_EQ(best == nullptr, restricted) << soft_buffers;
    EXPECT_EQ(bound == 1000, restricted) << soft_buffers;
    if (best != nullptr) mls_delete_fit_record(&best);
  }
}

}  // namespace
