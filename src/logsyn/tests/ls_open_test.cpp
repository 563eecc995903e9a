// Opening SOFT buffers and expanders into their readers on a part without
// shareable expanders, and SOFT buffers (an adder's sum bits among them) on
// a part with them: the logic of every output and register is kept
// (checked by the oracle against a copy of the design that synthesis does
// not reach), the cells go where their readers take them, a register's sum
// becomes its toggle where that is what fits, and a cell read where it
// cannot be opened (a clear) stays.

#include <algorithm>
#include <functional>
#include <set>

#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"

namespace {

using ls_test::make_gate;

// A 3-bit accumulator r[] = r[] + a[] on a clock, with the carries and sums
// in SOFT buffers, and an output of a carry ANDed with a fourth input.
// `shared_clear`: the last carry is also the clear of the first register,
// which cannot take it opened.
struct Design {
  std::vector<std::int32_t> in, regs, reg_data, outs, out_data, softs;
  std::int32_t last_carry = 0;
};

Design build(bool shared_clear) {
  Design d;
  for (int k = 0; k < 5; ++k) d.in.push_back(ls_test::make_input());
  auto soft = [&](std::int32_t s) {
    std::int32_t id = make_gate(DBRT_SOFT, {s, 0});
    d.softs.push_back(id);
    return id;
  };
  std::int32_t clk = d.in[4];
  for (int k = 0; k < 3; ++k) d.regs.push_back(make_gate(DBRT_DFFE, {0, 0, clk}));
  std::int32_t carry = 0;
  for (int k = 0; k < 3; ++k) {
    std::int32_t r = d.regs[k], a = d.in[k];
    std::int32_t half = soft(make_gate(DBRT_XOR, {r, a}));
    std::int32_t sum = carry == 0 ? half : soft(make_gate(DBRT_XOR, {half, carry}));
    ls_source(r, 0) = sum;
    d.reg_data.push_back(sum);
    std::int32_t generate = make_gate(DBRT_AND2, {r, a});
    carry = carry == 0 ? soft(generate)
                       : soft(make_gate(DBRT_OR2, {generate, make_gate(DBRT_AND2, {half, carry})}));
  }
  d.last_carry = carry;
  if (shared_clear) ls_source(d.regs[0], 3) = carry;
  std::int32_t o = make_gate(DBRT_AND2, {carry, d.in[3]});
  d.outs.push_back(make_gate(DBRT_OUTPUT, {o}));
  d.out_data.push_back(o);
  return d;
}

// An adder of two `bits`-bit inputs a[] and b[] with its sums and carries in
// SOFT buffers, each sum bit and the last carry an output, and with
// `parity` the XOR of all sums an output too: a sum bit is an XOR pair of
// two sums of products.
Design build_adder(int bits, bool parity_out) {
  Design d;
  for (int k = 0; k < 2 * bits; ++k) d.in.push_back(ls_test::make_input());
  auto soft = [&](std::int32_t s) {
    std::int32_t id = make_gate(DBRT_SOFT, {s, 0});
    d.softs.push_back(id);
    return id;
  };
  auto output = [&](std::int32_t s) {
    d.outs.push_back(make_gate(DBRT_OUTPUT, {s}));
    d.out_data.push_back(s);
  };
  std::int32_t carry = 0, parity = 0;
  for (int k = 0; k < bits; ++k) {
    std::int32_t a = d.in[k], b = d.in[bits + k];
    std::int32_t half = make_gate(DBRT_XOR, {a, b});
    std::int32_t sum = soft(carry == 0 ? half : make_gate(DBRT_XOR, {half, carry}));
    std::int32_t generate = make_gate(DBRT_AND2, {a, b});
    carry =
        soft(carry == 0 ? generate : make_gate(DBRT_OR2, {generate, make_gate(DBRT_AND2, {half, carry})}));
    output(sum);
    parity = parity == 0 ? sum : make_gate(DBRT_XOR, {parity, sum});
  }
  output(carry);
  if (parity_out) output(parity);
  return d;
}

class Open : public ls_test::Run {
 protected:
  explicit Open(int family = ls_test::kBarrow) : Run(family) {}

  void run(bool shared_clear) {
    run_design([=] { return build(shared_clear); });
  }

  // Builds the design twice (the copy's outputs turned into wires, so that
  // synthesis leaves it), calculates and processes the first (with
  // `before_process` run between the two), and checks that its outputs and
  // register data equal the copy's.
  void run_design(const std::function<Design()>& make, const std::function<void()>& before_process = {}) {
    done_ = make();
    source_ = make();
    for (std::int32_t o : source_.outs) db_change_type(o, DBRT_WIRE);
    begin();
    ls_calc_all_equations();
    if (before_process) before_process();
    ls_process();
    std::vector<std::int32_t> cut = done_.in, source_cut = source_.in;
    cut.insert(cut.end(), done_.regs.begin(), done_.regs.end());
    source_cut.insert(source_cut.end(), source_.regs.begin(), source_.regs.end());
    auto same = [&](const char* what, const ls_oracle::Function& now, const ls_oracle::Function& wanted) {
      ls_oracle::Evaluator ev(cut), src(source_cut);
      auto in_source = [&](ls_oracle::Evaluator& e) {
        for (std::size_t k = 0; k < cut.size(); ++k) src.set_input(k, e.value(cut[k]));
        return wanted(src);
      };
      auto diff = ls_oracle::find_difference(ev, now, in_source);
      EXPECT_FALSE(diff.has_value()) << what << " differs at " << *diff;
      EXPECT_TRUE(ev.errors().empty()) << what << ": " << ev.errors().front();
    };
    for (std::size_t k = 0; k < done_.outs.size(); ++k)
      same(
          "output", [&](auto& ev) { return ls_oracle::pair(ev, done_.outs[k]); },
          [&](auto& ev) { return ev.value(source_.out_data[k]); });
    for (std::size_t k = 0; k < done_.regs.size(); ++k)
      same(
          "register", [&](auto& ev) { return ls_oracle::pair(ev, done_.regs[k]); },
          [&](auto& ev) { return ev.value(source_.reg_data[k]); });
  }

  // The SOFT buffers the data inputs of the live records read.
  std::set<std::int32_t> softs_read() {
    std::set<std::int32_t> softs;
    for (std::int32_t c : cells_read())
      if (ls_record_type(c) == DBRT_SOFT) softs.insert(c);
    return softs;
  }

  // The SOFT buffers and expanders the data inputs of the live records
  // read, found by walking their equations' product terms.
  std::set<std::int32_t> cells_read() {
    std::set<std::int32_t> cells, seen;
    std::vector<std::int32_t> todo(done_.outs.begin(), done_.outs.end());
    std::function<void(std::int32_t)> term = [&](std::int32_t p) {
      for (const std::int32_t* f = ls_dbpt_factors(p); *f != 0; ++f) {
        std::int32_t m = DB_ABS(*f);
        if (m <= 1) continue;
        if (ls_record_type(m) == DBRT_PTERM) {
          if (*f < 0) cells.insert(m);
          term(m);
        } else {
          if (ls_record_type(m) == DBRT_SOFT) cells.insert(m);
          if (seen.insert(m).second) todo.push_back(m);
        }
      }
    };
    while (!todo.empty()) {
      std::int32_t id = todo.back();
      todo.pop_back();
      for (int k = 0; k < ls_max_sources(ls_record_type(id)); ++k) {
        std::int32_t s = DB_ABS(ls_source(id, k));
        if (s <= 1) continue;
        if (ls_record_type(s) != DBRT_DB_EQUATION) {
          if (seen.insert(s).second) todo.push_back(s);
          continue;
        }
        for (const std::int32_t* p = ls_dbeq_pterms(s); *p != 0; ++p)
          if (DB_ABS(*p) > 1) term(*p);
      }
    }
    return cells;
  }

  // Whether the register's second data input is its own output.
  bool toggles(std::int32_t reg) { return ls_does_eq_match_mask(ls_source(reg, 1), 0x8, reg) != 0; }

  Design done_, source_;
};

TEST_F(Open, TheAdderOpensIntoTheRegistersAndTheLogicStays) {
  run(false);
  EXPECT_EQ(cells_read(), std::set<std::int32_t>{}) << "every cell opens into its readers";
  int toggles_ = 0;
  for (std::int32_t r : done_.regs) toggles_ += toggles(r);
  EXPECT_GE(toggles_, 1) << "a register's sum is taken as its toggle";
  EXPECT_EQ(ls_open_cells(), 0) << "a second run finds nothing left to open";
}

// The same design synthesised again in the compile request (its records
// numbered as before) takes the kept trials back, and every cell opens as
// it did: a kept trial that fits still writes its reader.
TEST_F(Open, ADesignOpenedAgainTakesTheKeptTrialsBackAndOpensTheSameCells) {
  ls_forget_kept_open_trials();
  std::size_t reused = ls_open_trials_reused();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first" : "again");
    TearDown();
    SetUp();
    run(false);
    EXPECT_EQ(cells_read(), std::set<std::int32_t>{});
    EXPECT_EQ(ls_open_trials_reused() > reused, pass == 1);
    reused = ls_open_trials_reused();
  }
}

// A trial names the records it reads in the order it meets them, not by
// their ids: the same design built again after records of its own (every
// id moved up, past the ids the first build used) takes the kept trials
// back and opens the same cells.
TEST_F(Open, ADesignNumberedApartTakesTheKeptTrialsBack) {
  ls_forget_kept_open_trials();
  std::size_t reused = ls_open_trials_reused();
  std::int32_t first_gate = 0;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first" : "numbered apart");
    TearDown();
    SetUp();
    for (int k = 0; k < 400 * pass; ++k) ls_test::make_input();
    run(false);
    if (pass == 0) first_gate = done_.softs.back();
    EXPECT_EQ(cells_read(), std::set<std::int32_t>{}) << "every cell opens into its readers";
    EXPECT_EQ(ls_open_trials_reused() > reused, pass == 1);
    reused = ls_open_trials_reused();
  }
  EXPECT_GT(done_.softs.front(), first_gate) << "the second build's records lie past the first's";
}

TEST_F(Open, ACellAClearReadsStays) {
  run(true);
  EXPECT_EQ(cells_read(), std::set<std::int32_t>{done_.last_carry}) << "the others still open";
}

// Two cells of three product terms each, x = a0 a1 # a2 a3 # a4 a5 and y
// = b0 b1 # b2 b3 # b4 b5, read by one output as x # y, whose budget is cut
// to three before the processing: neither cell opens, and neither does the
// collapse of both (six terms).  An edit of a case, made in place (the
// records keep their ids), lets x alone open, which only the trials of one
// cell show; a kept outcome of the same reader and cell would hide it.
TEST_F(Open, AKeptTrialIsNotTakenBackWhereWhatItReadChanged) {
  struct Case {
    const char* what;
    std::function<void(std::int32_t reader_eq, std::int32_t x_logic)> edit;
  };
  auto set_budget = [](std::int32_t eq, int budget) {
    ls_dbeq(eq)->eq_type = (ls_dbeq(eq)->eq_type & ~0xFF) | budget;
  };
  const Case cases[] = {
      {"the reader's budget is raised to four", [&](std::int32_t eq, std::int32_t) { set_budget(eq, 4); }},
      {"x's logic loses a product term",
       [](std::int32_t, std::int32_t logic) {
         ls_dbeq_pterms(logic)[2] = 0;
         ls_dbeq(logic)->count = 3;
       }},
      // The same words of other records are not the same logic: the third
      // term reading the first term's inputs is absorbed by it.
      {"x's third term reads the inputs of its first",
       [](std::int32_t, std::int32_t logic) {
         const std::int32_t first = ls_dbeq_pterms(logic)[0], third = ls_dbeq_pterms(logic)[2];
         ASSERT_EQ(ls_dbpt(first)->count, ls_dbpt(third)->count);
         std::copy_n(ls_dbpt_factors(first), ls_dbpt(first)->count, ls_dbpt_factors(third));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ls_forget_kept_open_trials();
    std::int32_t reader_eq = 0;
    run_design(
        [] {
          Design d;
          for (int k = 0; k < 12; ++k) d.in.push_back(ls_test::make_input());
          for (int cell = 0; cell < 2; ++cell) {
            std::int32_t sum = 0;
            for (int k = 0; k < 3; ++k) {
              const std::int32_t* in = &d.in[6 * cell + 2 * k];
              const std::int32_t term = make_gate(DBRT_AND2, {in[0], in[1]});
              sum = sum == 0 ? term : make_gate(DBRT_OR2, {sum, term});
            }
            d.softs.push_back(make_gate(DBRT_SOFT, {sum, 0}));
          }
          const std::int32_t o = make_gate(DBRT_OR2, {d.softs[0], d.softs[1]});
          d.outs.push_back(make_gate(DBRT_OUTPUT, {o}));
          d.out_data.push_back(o);
          return d;
        },
        [&] {
          reader_eq = ls_source(done_.outs[0], 0);
          set_budget(reader_eq, 3);
        });
    const std::int32_t x = done_.softs[0], y = done_.softs[1];
    ASSERT_EQ(softs_read(), (std::set<std::int32_t>{x, y})) << "four terms do not fit a budget of three";
    const std::size_t reused = ls_open_trials_reused();
    EXPECT_EQ(ls_open_cells(), 0);
    EXPECT_GT(ls_open_trials_reused(), reused) << "the same trials again are taken back";
    const std::int32_t s0 = DB_ABS(ls_source(x, 0)), s1 = DB_ABS(ls_source(x, 1));
    const std::int32_t logic = ls_dbeq(s0)->count - 1 == 3 ? s0 : s1;
    ASSERT_EQ(ls_dbeq(logic)->count - 1, 3) << "x's logic is its three terms";
    c.edit(reader_eq, logic);
    EXPECT_EQ(ls_open_cells(), 1);
    EXPECT_EQ(softs_read(), std::set<std::int32_t>{y});
  }
}

// On a part with shareable expanders only the SOFT buffers are cells: a
// carry, and a sum bit (an XOR pair), opens into its readers as the sum of
// products where every reader's sum still fits; a cell that is a pin's
// whole data stays, the pin's macrocell building it.
class OpenWithExpanders : public Open {
 protected:
  OpenWithExpanders() : Open(ls_test::kRidge) {}
};

// The softs of build_adder(2, ...) in build order: sum 0, carry 0, sum 1,
// carry 1.
TEST_F(OpenWithExpanders, ACarryTwoSumsReadOpensAndThePinsKeepTheirOwnCells) {
  run_design([] { return build_adder(2, false); });
  EXPECT_EQ(softs_read(), (std::set<std::int32_t>{done_.softs[0], done_.softs[2], done_.softs[3]}))
      << "carry 0 opens into both its readers; each other cell is read by one pin, whose macrocell builds it";
  EXPECT_EQ(ls_open_cells(), 0) << "a second run finds nothing left to open";
}

TEST_F(OpenWithExpanders, TheParityOfTheSumsReadsThePinsCellsAndTheLogicStays) {
  run_design([] { return build_adder(2, true); });
  EXPECT_EQ(softs_read(), (std::set<std::int32_t>{done_.softs[0], done_.softs[2], done_.softs[3]}))
      << "the sums stay as their pins' cells, which the parity reads; carry 0 still opens";
}

}  // namespace
