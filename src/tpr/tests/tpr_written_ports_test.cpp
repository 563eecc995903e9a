// The guide's resets and slack passes visit only the ports the searches
// wrote, and the visit flags are stamped by round (also where the rounds
// run out and start again): on generated netlists
// (registers clocked by pins and by other registers, clears, loops,
// requirements on some pins and registers, placed cells) a sequence of
// guide runs leaves every field of every cell as the plain passes over
// every cell do.

#include <algorithm>
#include <climits>
#include <map>
#include <random>

#include "tpr_testenv.h"

TPR_TEST_DELAY_SERVICES

namespace {

class WrittenPorts : public tpr_test::Env {
 protected:
  // A netlist of `cells` cells from a seed: look-up tables and registers
  // reading the inputs and earlier cells, now and then a later one (a loop).
  void build(unsigned seed, int cells) {
    std::mt19937 random(seed);
    auto pick = [&](const std::vector<std::int32_t>& from) { return from[random() % from.size()]; };
    for (int k = 0; k < 6; ++k) inputs_.push_back(in(("i" + std::to_string(k)).c_str()));
    std::vector<std::int32_t> sources = inputs_;
    for (int k = 0; k < cells; ++k) {
      const std::string name = "c" + std::to_string(k);
      std::int32_t id = 0;
      if (random() % 4 == 0) {
        // The clock from a pin, or from a register (a halved clock).
        const std::int32_t clock = registers_.empty() || random() % 3 != 0 ? inputs_[0] : pick(registers_);
        id = reg(name.c_str(), clock, pick(sources));
        if (random() % 5 == 0) secondary(id, 3, pick(sources));
        registers_.push_back(id);
      } else {
        std::vector<std::int32_t> in;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) in.push_back(pick(sources));
        id = lut(name.c_str(), in);
      }
      logic_.push_back(id);
      sources.push_back(id);
    }
    for (int k = 0; k < cells / 20; ++k)  // loops through a cell's last input
      db_rec<db_rdf>(pick(logic_))->lut_inputs[3] = pick(logic_);
    for (int k = 0; k < 8; ++k) outputs_.push_back(out(("o" + std::to_string(k)).c_str(), pick(logic_)));
    for (const std::int32_t id : logic_) where_[id] = {1 + static_cast<int>(random() % 4), 1 + static_cast<int>(random() % 4)};
  }

  // Requirements from the seed on some pins and registers.
  void require(unsigned seed) {
    std::mt19937 random(seed);
    for (const std::int32_t id : inputs_) {
      if (random() % 2 == 0) cell(id)->spec[TPR_SPEC_INPUT].tsu = 200 + static_cast<std::int32_t>(random() % 400);
      if (random() % 3 == 0) cell(id)->spec[TPR_SPEC_INPUT].tpd = 300 + static_cast<std::int32_t>(random() % 600);
    }
    for (const std::int32_t id : outputs_) {
      if (random() % 2 == 0) cell(id)->spec[TPR_SPEC_OUTPUT].tco = 100 + static_cast<std::int32_t>(random() % 400);
      if (random() % 2 == 0) cell(id)->spec[TPR_SPEC_OUTPUT].tpd = 100 + static_cast<std::int32_t>(random() % 900);
    }
    for (const std::int32_t id : registers_) {
      if (random() % 4 == 0) cell(id)->spec[TPR_SPEC_REGISTER].tcycle = 150 + static_cast<std::int32_t>(random() % 300);
      if (random() % 9 == 0) cell(id)->spec[TPR_SPEC_REGISTER].cut = 1;
    }
  }

  // Every field of every cell, visit flags as flags.
  std::vector<std::int32_t> snapshot() {
    std::vector<std::int32_t> v;
    for (const auto& cp : tpr_cell_list) {
      const tpr_cell* c = cp.get();
      v.insert(v.end(), {c->cell_id, tpr_visited(c->on_path), c->clk_cycle_time, c->clk_short_time});
      for (int i = 0; i < c->iport_count; ++i) {
        const tpr_iport& p = c->iport[i];
        v.insert(v.end(), {tpr_visited(p.visited), p.src_cell, p.src_oport, p.global, p.est_RD, p.real_RD, p.est_time,
                           p.req_time, p.clk_cycle_time, p.clk_short_time, p.conn_weight, p.path_weight,
                           p.path_weight_src, p.path_weight_dst, p.max_path_weight, p.conn_slack, p.min_conn_slack,
                           p.allotted_slack, p.quota, p.cost});
      }
      for (int o = 0; o < c->oport_count; ++o) {
        const tpr_oport& p = c->oport[o];
        v.insert(v.end(), {tpr_visited(p.visited), p.fanout_count, p.path_weight_src, p.path_weight_dst, p.est_time,
                           p.req_time, p.clk_cycle_time, p.clk_short_time});
      }
    }
    return v;
  }

  // The guide at the engine's levels, from entering it, with the plain
  // passes or not: the cells after each run and their results.
  std::vector<std::vector<std::int32_t>> runs(bool plain, unsigned seed, std::int32_t first_round = 1) {
    tpr_touch_all = plain;
    enter();
    tpr_visit_round = first_round;
    require(seed);
    std::vector<std::vector<std::int32_t>> after;
    for (const int level : {0, 2, 4, 4}) {
      const int result = tpr_guide(level);
      int allotted = 0;  // connections given some slack
      for (const auto& cp : tpr_cell_list)
        for (int i = 0; i < cp->iport_count; ++i)
          allotted += cp->iport[i].allotted_slack > 0 && cp->iport[i].allotted_slack != TPR_INF;
      after.push_back({result, allotted});
      after.push_back(snapshot());
    }
    // The analyses one by one, as a caller may run them.
    tpr_compute_clock(0);
    tpr_compute_tco();
    tpr_compute_tsu();
    after.push_back(snapshot());
    tpr_exit();
    entered_ = false;
    tpr_touch_all = false;
    return after;
  }

  // A case's start: a fresh netlist from `seed`, the default fmax `fmax`
  // and the cells' places answered from the netlist's own table.
  void prepare(unsigned seed, int cells, const char* fmax) {
    inputs_.clear(), logic_.clear(), registers_.clear(), outputs_.clear(), where_.clear();
    build(seed, cells);
    std::snprintf(cmp_get_options()->default_fmax, sizeof cmp_get_options()->default_fmax, "%s", fmax);
    tpr_set_position_query([](std::int32_t rdf, int* row, int* col) {
      const auto it = where_.find(rdf);
      if (it == where_.end()) return false;
      *row = it->second.first;
      *col = it->second.second;
      return true;
    });
  }

  std::vector<std::int32_t> inputs_, logic_, registers_, outputs_;
  static inline std::map<std::int32_t, std::pair<int, int>> where_;
};

TEST_F(WrittenPorts, GuideRunsEqualThePlainFullPasses) {
  struct Case {
    unsigned seed;
    int cells;
    const char* fmax;
    std::int32_t first_round;  // of the run over the written ports; near the last, the rounds run out
  };
  for (const Case& k : {Case{1, 60, "20MHz", 1}, Case{2, 150, "", 1}, Case{3, 300, "50MHz", 1},
                        Case{4, 300, "5MHz", 1}, Case{5, 100, "20MHz", INT32_MAX - 7}}) {
    SCOPED_TRACE(k.seed);
    prepare(k.seed, k.cells, k.fmax);
    const auto plain = runs(true, k.seed), written = runs(false, k.seed, k.first_round);
    tpr_set_position_query(nullptr);
    ASSERT_EQ(plain.size(), written.size());
    for (std::size_t r = 0; r < plain.size(); ++r) {
      ASSERT_EQ(plain[r].size(), written[r].size()) << "step " << r;
      const auto diff = std::mismatch(plain[r].begin(), plain[r].end(), written[r].begin());
      EXPECT_TRUE(diff.first == plain[r].end()) << "step " << r << ", value " << (diff.first - plain[r].begin());
    }
    // The runs shared out slack, so the comparison covers its allocation.
    EXPECT_GT(plain[0][1] + plain[6][1], 0);
  }
}

// A guide run's rounds replay the searches recorded while the path weights
// were analysed.  The same run done step by step outside a replay scope
// (every round searching afresh) must leave every field of every cell, the
// result and the work counter as the guide does; the counter is set low so
// that it runs out inside replayed steps as well.
TEST_F(WrittenPorts, ReplayedRoundsEqualFreshSearches) {
  struct Case {
    unsigned seed;
    int cells;
    const char* fmax;
    std::int64_t
        counter;  // the work counter at the start of each run: a part of a round, about half a run, or more
  };
  auto searched = [](int level) {
    int result = 1;
    tpr_init(0);
    tpr_compute_routing_delay(level);
    tpr_compute_conn_weight(level);
    tpr_compute_path_weight();
    tpr_compute_quota(0);
    for (int i = 1; i <= tpr_max_iteration; ++i) {
      tpr_compute_slack();
      if (i == 1 && tpr_check_slack(1) == 0 && level == 0) result = 0;
      if (tpr_check_slack(0) == 1) break;
      tpr_allocate_slack(0);
    }
    tpr_assign_cost();
    return result;
  };
  for (const Case& k :
       {Case{11, 80, "20MHz", 20000000}, Case{12, 200, "50MHz", 8000000}, Case{13, 300, "5MHz", 7000000},
        Case{14, 120, "", 400000}, Case{15, 200, "50MHz", 60000}}) {
    SCOPED_TRACE(k.seed);
    std::vector<std::vector<std::int64_t>> after[2];
    prepare(k.seed, k.cells, k.fmax);
    for (const bool replayed : {false, true}) {
      enter();
      require(k.seed);
      for (const int level : {0, 2, 4}) {
        tpr_advance_clock_count = k.counter;
        const std::int64_t errors = tpr_internal_count;
        const int result = replayed ? tpr_guide(level) : searched(level);
        const auto cells = snapshot();
        std::vector<std::int64_t> v{result, tpr_advance_clock_count, tpr_internal_count - errors};
        v.insert(v.end(), cells.begin(), cells.end());
        after[replayed].push_back(v);
      }
      tpr_exit();
      entered_ = false;
    }
    tpr_set_position_query(nullptr);
    ASSERT_EQ(after[0].size(), after[1].size());
    for (std::size_t r = 0; r < after[0].size(); ++r) {
      ASSERT_EQ(after[0][r].size(), after[1][r].size()) << "level step " << r;
      const auto diff = std::mismatch(after[0][r].begin(), after[0][r].end(), after[1][r].begin());
      EXPECT_TRUE(diff.first == after[0][r].end()) << "level step " << r << ", value " << (diff.first - after[0][r].begin());
    }
    // The runs did allot slack, over several rounds.
    EXPECT_NE(after[0][0], after[0][1]);
  }
}

}  // namespace
