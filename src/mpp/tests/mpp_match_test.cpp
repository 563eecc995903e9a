// The weighted bipartite matching register packing runs: a perfect matching
// of least total cost, found the same way every time.

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

#include "mpp_testenv.h"

namespace {

class MppMatch : public mpp_test::Env {
 public:
  void SetUp() override {
    Env::SetUp();
    start_cells(0);
  }

  // Runs the matching on `costs` (rows and columns from 0) and returns the
  // column of each row, from 0; checks that both mate arrays agree.
  std::vector<int> match(const std::vector<std::vector<int>>& costs) {
    const int n = static_cast<int>(costs.size());
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(n + 1), std::vector<int>(n + 1, 0));
    std::vector<int*> table;
    for (int i = 0; i <= n; ++i) table.push_back(rows[static_cast<std::size_t>(i)].data());
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= n; ++j) rows[i][j] = costs[i - 1][j - 1];
    std::vector<int> reg(n + 1, 0), comb(n + 1, 0);
    mpp_bpt_match_weighted_pairs(n, table.data(), reg.data(), comb.data());
    EXPECT_EQ(mpp_total_matchings, 0);
    std::vector<int> result;
    for (int i = 1; i <= n; ++i) {
      EXPECT_TRUE(reg[i] >= 1 && reg[i] <= n) << "row " << i << " has no mate";
      if (reg[i] >= 1 && reg[i] <= n) {
        EXPECT_EQ(comb[reg[i]], i);
      }
      result.push_back(reg[i] - 1);
    }
    std::vector<int> sorted = result;
    std::sort(sorted.begin(), sorted.end());
    for (int j = 0; j < n; ++j) EXPECT_EQ(sorted[j], j) << "column " << j + 1 << " matched twice or never";
    return result;
  }

  static long total(const std::vector<std::vector<int>>& costs, const std::vector<int>& mates) {
    long sum = 0;
    for (std::size_t i = 0; i < mates.size(); ++i) sum += costs[i][static_cast<std::size_t>(mates[i])];
    return sum;
  }

  static long brute_force(const std::vector<std::vector<int>>& costs) {
    std::vector<int> p(costs.size());
    std::iota(p.begin(), p.end(), 0);
    long best = total(costs, p);
    do {
      best = std::min(best, total(costs, p));
    } while (std::next_permutation(p.begin(), p.end()));
    return best;
  }
};

// Matrices as register packing fills them: metrics (negative ones too) where
// a pair may pack, 9999 where it may not, 10000 instead of 9999 in a row
// with an allowed pair, and padding rows and columns of 9999 when the two
// lists differ in length.
std::vector<std::vector<int>> packing_matrix(std::mt19937& random, int n) {
  std::uniform_int_distribution<int> metric(-150, 400), coin(0, 2), size(1, n);
  const int registers = size(random), combinational = size(random);
  std::vector<std::vector<int>> m(n, std::vector<int>(n, 9999));
  for (int i = 0; i < registers; ++i) {
    bool allowed = false;
    for (int j = 0; j < combinational; ++j)
      if (coin(random) != 0) {
        m[i][j] = metric(random);
        allowed = true;
      }
    if (allowed)
      for (int j = 0; j < n; ++j)
        if (m[i][j] == 9999) m[i][j] = 10000;
  }
  return m;
}

TEST_F(MppMatch, TheMatchingCostsNoMoreThanEveryOtherOnPackingMatrices) {
  std::mt19937 random(7);
  for (int n = 1; n <= 7; ++n)
    for (int round = 0; round < (n <= 4 ? 100 : 40); ++round) {
      const auto costs = packing_matrix(random, n);
      const std::vector<int> mates = match(costs);
      std::string shown;
      for (const auto& row : costs) {
        for (int v : row) shown += " " + std::to_string(v);
        shown += " /";
      }
      ASSERT_EQ(total(costs, mates), brute_force(costs)) << "n " << n << " round " << round << ":" << shown;
    }
}

TEST_F(MppMatch, EqualCostsGiveTheIdentityAndOneRowItsOnlyColumn) {
  EXPECT_EQ(match({{5}}), (std::vector<int>{0}));
  EXPECT_EQ(match(std::vector<std::vector<int>>(5, std::vector<int>(5, 9999))), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(match(std::vector<std::vector<int>>(4, std::vector<int>(4, -20))), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(MppMatch, ARowGivesUpItsCheapestColumnWhenThatLowersTheTotal) {
  // Row 1 alone would take column 1; together the rows cost least crossed.
  EXPECT_EQ(match({{1, 2}, {1, 100}}), (std::vector<int>{1, 0}));
  // Rows whose affordable columns are taken are matched along alternating paths.
  EXPECT_EQ(match({{1, 9999, 9999}, {1, 2, 9999}, {1, 2, 3}}), (std::vector<int>{0, 1, 2}));
}

TEST_F(MppMatch, TheDumpFileHoldsOnlyTheLastMatching) {
  ge_put_cfg("mpp_bpt_dump", "1");
  match({{3, 1}, {2, 4}});
  match({{7}});
  ge_put_cfg("mpp_bpt_dump", nullptr);
  std::ifstream in(dir_.file("top.MPP"));
  std::stringstream text;
  text << in.rdbuf();
  const std::string dump = text.str();
  EXPECT_EQ(dump.rfind("PRINT_RESULTS(Start Stage)\n\n", 0), 0u) << dump;
  EXPECT_NE(dump.find(" *7*"), std::string::npos) << dump;
  EXPECT_EQ(dump.find(" *1*"), std::string::npos) << "the first matching's dump is left: " << dump;
  EXPECT_NE(dump.find("mpp_reg_mates[i] :    1 \n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("PRINT_RESULTS(End Stage)"), std::string::npos);
}

}  // namespace
