// Two state machines and logic reading their states, processed and then
// calculated as compiler stage 3 does it (encoded, and again one-hot):
// every primitive input ends as a DB_EQUATION within its budget, and the
// oracle finds, for every present state of both machines and every input,
// the next state the registers take and every output equal to what the
// transition equations and the output logic asked for.

#include <functional>
#include <map>
#include <memory>

#include "ls_oracle.h"
#include "smp_testenv.h"

namespace {

using smp_test::list_elements;
using smp_test::Machine;

class Synthesis : public smp_test::Run {
 protected:
  explicit Synthesis(int family = ls_test::kRidge) : smp_test::Run(family) {}
  void SetUp() override {
    Run::SetUp();
    x = ls_test::make_input(), y = ls_test::make_input(), clk = ls_test::make_input(), rst = ls_test::make_input();
    build();
  }
  void build() {
    a = std::make_unique<Machine>(clk, rst);
    for (int k = 0; k < 5; ++k) a->state();
    const auto& s = a->states;
    a->go(s[0], s[1], {x});
    a->go(s[0], s[0], {-x});
    a->go(s[1], s[2], {y});
    a->go(s[1], s[3], {-y, x});
    a->go(s[1], s[0], {-y, -x});
    a->go(s[2], s[4]);
    a->go(s[3], s[3], {x});
    a->go(s[3], s[4], {-x});
    a->go(s[4], s[0], {y});
    a->go(s[4], s[2], {-y});
    a->finish();
    b = std::make_unique<Machine>(clk, rst);
    for (int k = 0; k < 4; ++k) b->state();
    const auto& t = b->states;
    b->go(t[0], t[1], {y});
    b->go(t[0], t[0], {-y});
    b->go(t[1], t[2]);
    b->go(t[2], t[3], {x});
    b->go(t[2], t[0], {-x});
    b->go(t[3], t[0], {x, y});
    b->go(t[3], t[3], {-x});
    b->go(t[3], t[3], {x, -y});
    b->finish();
    logic.push_back(ls_test::make_gate(DBRT_OR2, {s[2], s[4]}));
    logic.push_back(ls_test::make_gate(DBRT_AND2, {t[3], x}));
    logic.push_back(ls_test::make_gate(DBRT_XOR, {s[1], t[1]}));
    logic.push_back(ls_test::make_gate(DBRT_NOR2, {s[3], ls_test::make_gate(DBRT_AND2, {t[2], y})}));
    for (std::int32_t g : logic) outputs.push_back(ls_test::make_gate(DBRT_OUTPUT, {g}));
  }
  // Processes the machines, calculates the equations and checks the result
  // without any message, with the given numbers of registers.
  void synthesize_and_check(int one_hot, std::size_t regs_a, std::size_t regs_b) {
    begin();
    smp_process_state_machines(one_hot, 0);
    ls_calc_all_equations();
    EXPECT_TRUE(ls_test::reported().empty()) << std::hex << ls_test::reported().front().id;
    EXPECT_TRUE(smp_test::reported().empty()) << std::hex << smp_test::reported().front();
    EXPECT_EQ(coding_of(*a).regs.size(), regs_a);
    EXPECT_EQ(coding_of(*b).regs.size(), regs_b);
    ls_test::expect_all_inputs_are_equations();
    expect_behaviour_kept();
  }

  // The registers of a machine with their values in each state's code.
  struct Coding {
    std::vector<std::int32_t> regs;
    std::map<std::int32_t, std::vector<std::int32_t>> code;  // state -> 1 / -1 / 9 per register
  };
  Coding coding_of(const Machine& m) {
    Coding c;
    c.regs = list_elements(db_rec<db_machine>(m.id)->machine_bits);
    for (std::int32_t s : m.states) c.code[s] = list_elements(db_rec<db_state>(s)->state_value);
    return c;
  }

  // Checks the synthesized machines against the transition equations and
  // the output logic for every pair of present states and every input.
  void expect_behaviour_kept() {
    Coding ca = coding_of(*a), cb = coding_of(*b);
    std::vector<std::int32_t> states = a->states;
    states.insert(states.end(), b->states.begin(), b->states.end());
    std::vector<std::int32_t> before_inputs{x, y};
    before_inputs.insert(before_inputs.end(), states.begin(), states.end());
    std::vector<std::int32_t> after_inputs{x, y};
    after_inputs.insert(after_inputs.end(), ca.regs.begin(), ca.regs.end());
    after_inputs.insert(after_inputs.end(), cb.regs.begin(), cb.regs.end());
    ls_oracle::Evaluator before(before_inputs), after(after_inputs);
    int checked = 0;
    for (std::int32_t sa : a->states) {
      for (std::int32_t sb : b->states) {
        for (int in = 0; in < 4; ++in) {
          set_before(before, sa, sb, in);
          set_after(after, ca, cb, sa, sb, in);
          std::int32_t next_a = expected_next(before, *a), next_b = expected_next(before, *b);
          for (std::size_t k = 0; k < outputs.size(); ++k)
            EXPECT_EQ(pair(after, outputs[k]), before.value(logic[k])) << "output " << k;
          std::vector<bool> next_regs;
          for (const Coding* c : {&ca, &cb})
            for (std::int32_t r : c->regs) next_regs.push_back(pair(after, r));
          for (std::size_t k = 0; k < next_regs.size(); ++k) after.set_input(2 + k, next_regs[k]);
          EXPECT_EQ(decoded(after, *a), next_a) << "machine a from " << sa << " inputs " << in;
          EXPECT_EQ(decoded(after, *b), next_b) << "machine b from " << sb << " inputs " << in;
          ++checked;
        }
      }
    }
    EXPECT_EQ(checked, 5 * 4 * 4);
    EXPECT_TRUE(before.errors().empty()) << before.errors().front();
    EXPECT_TRUE(after.errors().empty()) << after.errors().front();
  }

  void set_before(ls_oracle::Evaluator& ev, std::int32_t sa, std::int32_t sb, int in) {
    ev.set_bits(static_cast<std::uint64_t>(in));
    for (std::size_t k = 2; k < ev.inputs().size(); ++k) ev.set_input(k, ev.inputs()[k] == sa || ev.inputs()[k] == sb);
  }
  void set_after(ls_oracle::Evaluator& ev, const Coding& ca, const Coding& cb, std::int32_t sa, std::int32_t sb,
                 int in) {
    ev.set_bits(static_cast<std::uint64_t>(in));
    std::size_t k = 2;
    for (auto [c, s] : {std::pair{&ca, sa}, std::pair{&cb, sb}})
      for (std::int32_t v : c->code.at(s)) ev.set_input(k++, v == 1);
  }
  // The one state of m whose signal (a field of its STATE record) holds; 0
  // when none or several do.
  static std::int32_t the_one_state(ls_oracle::Evaluator& ev, const Machine& m, std::int32_t db_state::*signal) {
    std::int32_t found = 0;
    for (std::int32_t s : m.states) {
      if (!ev.value(db_rec<db_state>(s)->*signal)) continue;
      if (found != 0) return 0;
      found = s;
    }
    return found;
  }
  // The state whose transition equation holds.
  std::int32_t expected_next(ls_oracle::Evaluator& ev, const Machine& m) {
    return the_one_state(ev, m, &db_state::tran_eq);
  }
  // The state whose product term recognises the registers.
  std::int32_t decoded(ls_oracle::Evaluator& ev, const Machine& m) {
    return the_one_state(ev, m, &db_state::pterm_id);
  }
  static bool pair(ls_oracle::Evaluator& v, std::int32_t id) { return ls_oracle::pair(v, id); }

  std::int32_t x = 0, y = 0, clk = 0, rst = 0;
  std::unique_ptr<Machine> a, b;
  std::vector<std::int32_t> logic, outputs;
};

TEST_F(Synthesis, EncodedMachinesKeepTheirBehaviour) {
  // Five states in three bits, four in two; the reset states all zeros.
  synthesize_and_check(0, 3, 2);
  Coding ca = coding_of(*a), cb = coding_of(*b);
  for (std::int32_t v : ca.code.at(a->states[0])) EXPECT_EQ(v, -1);
  for (std::int32_t v : cb.code.at(b->states[0])) EXPECT_EQ(v, -1);
}

TEST_F(Synthesis, OneHotMachinesKeepTheirBehaviour) { synthesize_and_check(1, 5, 4); }

// A Slate part's cells have no product terms for the XOR's second input:
// the next-state equations go whole into the first.
class SynthesisWithoutSecondTerms : public Synthesis {
 protected:
  SynthesisWithoutSecondTerms() : Synthesis(ls_test::kSlate) {}
};

TEST_F(SynthesisWithoutSecondTerms, EncodedMachinesKeepTheirBehaviour) { synthesize_and_check(0, 3, 2); }

TEST_F(SynthesisWithoutSecondTerms, OneHotMachinesKeepTheirBehaviour) { synthesize_and_check(1, 5, 4); }

}  // namespace

namespace {

// On Basalt a macrocell has five product terms and no XOR: a state bit
// whose next state reads a parity of eight inputs fits none of the four
// realisations in one macrocell.  Its next state is then the OR of the
// transition equations, as gates, and the logic synthesizer spreads it over
// cells like any logic: no message (it was "Can't synthesize the logic"),
// and the register takes the next state the transitions ask for.
class SynthesisOnBasalt : public smp_test::Run {
 protected:
  SynthesisOnBasalt() : smp_test::Run(ls_test::kBasalt) {}
};

TEST_F(SynthesisOnBasalt, ANextStateNoMacrocellHoldsIsLeftToTheLogicSynthesizer) {
  std::vector<std::int32_t> in;
  for (int k = 0; k < 8; ++k) in.push_back(ls_test::make_input());
  const std::int32_t clk = ls_test::make_input(), rst = ls_test::make_input();
  std::int32_t parity = in[0];
  for (int k = 1; k < 8; ++k) parity = ls_test::make_gate(DBRT_XOR, {parity, in[static_cast<std::size_t>(k)]});
  Machine m(clk, rst);
  const std::int32_t idle = m.state(), busy = m.state();
  m.go(idle, busy, {parity});
  m.go(idle, idle, {-parity});
  m.go(busy, idle);
  m.finish();
  begin();
  smp_process_state_machines(0, 0);
  const std::vector<std::int32_t> regs = list_elements(db_rec<db_machine>(m.id)->machine_bits);
  ASSERT_EQ(regs.size(), 1u);
  const std::int32_t reg = regs[0];
  const std::int32_t next = *db_source(db_ptr(reg), 0);
  ASSERT_NE(next, 0);
  EXPECT_EQ(db_ptr(next)->type, DBRT_OR2) << "the bit's next state as gates";
  ls_calc_all_equations();
  // The four realisations failed with their messages off.
  for (const ls_test::Reported& r : ls_test::reported()) EXPECT_FALSE(r.issued) << std::hex << r.id;
  EXPECT_TRUE(smp_test::reported().empty()) << std::hex << smp_test::reported().front();
  ls_test::expect_all_inputs_are_equations();
  const bool busy_code = list_elements(db_rec<db_state>(busy)->state_value).at(0) == 1;
  std::vector<std::int32_t> free = in;
  free.push_back(reg);
  ls_oracle::Evaluator after(free);
  for (int present = 0; present < 2; ++present)
    for (std::uint64_t bits = 0; bits < 256; ++bits) {
      after.set_bits(bits);
      const bool in_busy = present == 1;
      after.set_input(8, in_busy == busy_code);
      const bool odd = __builtin_popcountll(bits) % 2 == 1;
      const bool want_busy = !in_busy && odd;
      EXPECT_EQ(ls_oracle::pair(after, reg), want_busy == busy_code) << (in_busy ? "busy" : "idle") << " " << bits;
    }
  EXPECT_TRUE(after.errors().empty()) << after.errors().front();
}

}  // namespace
