// The converter's ODF files mean what their state machine files say: for
// a corpus of generated machines, the ODF file is compiled into a netlist
// and run by the netlist simulator, beside an interpreter of the machine
// written here (IF and CASE in priority order, a block without an
// unconditional statement staying, outputs asserted independently), on
// random inputs.  The state variables are also outputs, so the state is
// compared after every clock.

#include <memory>
#include <random>

#include "database/db.h"
#include "gedw/ged.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "odftonet/an.h"
#include "qls_cnf_eval.h"
#include "smv_support.h"

namespace {

using smv_test::Smv;

// Machine::text spells out I0 to I2, O0, O1 and their OUT lines literally, so a change to either
// count must be made there too.
constexpr int kInputs = 3;  // I0..I2
constexpr int kMachineOutputs = 2;

// A condition over the inputs.
struct Expr {
  enum Kind { Name, And, Or, Not } kind = Name;
  int input = 0;
  bool complemented = false;  // a name written !I or I'
  // Not uses a alone, a Name neither. The owning pointers make Expr move-only, and with it Step,
  // Assertion, Block and Machine.
  std::unique_ptr<Expr> a, b;

  bool eval(const bool* in) const {
    switch (kind) {
      case Name: return in[input] != complemented;
      case And: return a->eval(in) && b->eval(in);
      case Or: return a->eval(in) || b->eval(in);
      case Not: return !a->eval(in);
    }
    return false;
  }
  // Draws from r to choose among equivalent spellings, so two calls can give different texts with
  // one meaning. Operands of And, Or and Not are always parenthesized, which keeps the result
  // independent of operator precedence.
  std::string text(std::mt19937& r) const {
    switch (kind) {
      case Name: {
        const std::string name = "I" + std::to_string(input);
        if (!complemented) return name;
        return r() % 2 ? "!" + name : name + "'";
      }
      case And: return "(" + a->text(r) + ") & (" + b->text(r) + ")";
      case Or: return "(" + a->text(r) + (r() % 2 ? ") + (" : ") # (") + b->text(r) + ")";
      case Not: return r() % 2 ? "!(" + a->text(r) + ")" : "(" + a->text(r) + ")'";
    }
    return "";
  }
};

// Depth bounds the tree: at 0 only a Name is made, without a draw for the kind. Depth 2 therefore
// gives at most four names. Picks 1, 2 and 3 mean And, Or and Not.
std::unique_ptr<Expr> random_expr(std::mt19937& r, int depth) {
  auto e = std::make_unique<Expr>();
  const unsigned pick = depth > 0 ? r() % 4 : 0;
  if (pick == 0) {
    e->input = static_cast<int>(r() % kInputs);
    e->complemented = r() % 2 == 0;
  } else if (pick == 3) {
    e->kind = Expr::Not;
    e->a = random_expr(r, depth - 1);
  } else {
    e->kind = pick == 1 ? Expr::And : Expr::Or;
    e->a = random_expr(r, depth - 1);
    e->b = random_expr(r, depth - 1);
  }
  return e;
}

// One transition statement: IF, a CASE branch (chained in priority order
// like IFs) or the unconditional statement that ends a block.
struct Step {
  std::unique_ptr<Expr> condition;  // null: unconditional
  int destination;
  // Matters only to the text; next treats a CASE branch exactly like an IF.
  bool case_branch = false;
};
struct Assertion {
  std::unique_ptr<Expr> condition;  // null: whenever in the state
  int output;
};
struct Block {
  // When false, text writes no label for the state at all. random_machine then leaves steps and
  // outputs empty, so next keeps the machine in that state.
  bool present = true;
  std::vector<Step> steps;
  std::vector<Assertion> outputs;
};

struct Machine {
  int variables = 1;
  std::vector<int> codes;  // state k's code, bit v for state variable v
  std::vector<Block> blocks;
  bool t_part = false;

  // The first step whose condition holds decides, so order is priority: with "IF I0 THEN S1"
  // before "IF I1 THEN S2" and both inputs high, the result is S1.
  int next(int state, const bool* in) const {
    const Block& b = blocks[static_cast<size_t>(state)];
    for (const Step& s : b.steps) {
      if (s.condition == nullptr || s.condition->eval(in)) return s.destination;
    }
    return state;  // no statement applied: the machine stays
  }
  // Assertions for one output are ORed, in contrast to next, where the first match hides the later
  // ones.
  bool output(int state, int o, const bool* in) const {
    for (const Assertion& a : blocks[static_cast<size_t>(state)].outputs) {
      if (a.output == o && (a.condition == nullptr || a.condition->eval(in))) return true;
    }
    return false;
  }

  std::string text(std::mt19937& r) const {
    std::string s = std::string("Generated machine\nPART: ") + (t_part ? "BW0610" : "MACRO") +
                    "\nINPUTS: CLK, RST, I0, I1, I2\nOUTPUTS: O0, O1";
    for (int v = 0; v < variables; ++v) s += ", Q" + std::to_string(v);
    s += "\nNETWORK:\nO0 = OUT(MO0)\nO1 = OUT(MO1)\nMACHINE: M\nCLOCK: CLK\nCLEAR: RST\nSTATES: [";
    for (int v = 0; v < variables; ++v) s += " Q" + std::to_string(v);
    s += " ]\n";
    for (size_t k = 0; k < codes.size(); ++k) {
      s += "S" + std::to_string(k) + " [";
      for (int v = 0; v < variables; ++v) {
        // Bits are written in the order of the STATES list, lowest first: code 1 with three
        // variables becomes [ 1 0 0 ].
        const bool bit = (codes[k] >> v) & 1;
        // A value may be written as the state variable's name.
        if (r() % 3 == 0) s += bit ? " Q" + std::to_string(v) : " Q" + std::to_string(v) + "'";
        else s += bit ? " 1" : " 0";
      }
      s += " ]\n";
    }
    for (size_t k = 0; k < blocks.size(); ++k) {
      const Block& b = blocks[k];
      if (!b.present) continue;
      s += "S" + std::to_string(k) + ":\n";
      for (size_t j = 0; j < b.steps.size(); ++j) {
        const Step& st = b.steps[j];
        const std::string dest = "S" + std::to_string(st.destination);
        if (st.condition == nullptr) {
          s += "  " + dest + "\n";
        } else if (st.case_branch) {
          // Neighbouring CASE branches are joined into one CASE ... ENDCASE, even if
          // random_machine drew them as two groups. Priority order is kept, so the meaning is the
          // same.
          const bool first = j == 0 || !b.steps[j - 1].case_branch;
          const bool last = j + 1 == b.steps.size() || !b.steps[j + 1].case_branch;
          s += std::string(first ? "  CASE " : "       ") + st.condition->text(r) + " : " + dest +
               (last ? " ENDCASE\n" : "\n");
        } else {
          s += "  IF " + st.condition->text(r) + " THEN " + dest + "\n";
        }
      }
      if (!b.outputs.empty()) {
        s += "OUTPUTS:\n";
        for (const Assertion& a : b.outputs) {
          const std::string name = "MO" + std::to_string(a.output);
          s += a.condition == nullptr ? "  " + name + "\n" : "  IF " + a.condition->text(r) + " THEN " + name + "\n";
        }
      }
    }
    return s + "END$\n";
  }
};

// Builds a machine of 1 to 3 state variables whose states have distinct codes; unused codes may
// remain.
Machine random_machine(std::mt19937& r) {
  Machine m;
  m.variables = 1 + static_cast<int>(r() % 3);
  m.t_part = r() % 2 == 0;
  const int codes = 1 << m.variables;
  std::vector<int> pool;
  // Code 0 is left out because S0 takes it: the test expects S0 after RST, when the state
  // variables are all 0.
  for (int c = 1; c < codes; ++c) pool.push_back(c);
  std::shuffle(pool.begin(), pool.end(), r);
  // Gives 2 to codes states, for three variables 2 + (0 to 6) = 2 to 8, so the codes - 1 entries
  // of the pool suffice.
  const int states = 2 + static_cast<int>(r() % static_cast<unsigned>(codes - 1));
  m.codes.push_back(0);
  for (int k = 1; k < states; ++k) m.codes.push_back(pool[static_cast<size_t>(k - 1)]);
  bool asserted[kMachineOutputs] = {};
  for (int k = 0; k < states; ++k) {
    Block b;
    // S0 is always written, because the fallback assertions at the end go into its block and text
    // would skip them otherwise.
    b.present = k == 0 || r() % 6 != 0;
    const int steps = b.present ? static_cast<int>(r() % 4) : 0;
    for (int j = 0; j < steps; ++j) {
      // Drawn even when a CASE follows and ignores it; moving the draw would change every later
      // machine from the same seed.
      const int dest = static_cast<int>(r() % static_cast<unsigned>(states));
      const unsigned kind = r() % 5;
      if (kind == 0) {  // unconditional: ends the block
        b.steps.push_back(Step{nullptr, dest});
        // A statement after an unconditional one could never apply, and the converter would report
        // it as unreachable.
        break;
      }
      if (kind == 1) {  // a CASE of two or three branches
        const int branches = 2 + static_cast<int>(r() % 2);
        for (int c = 0; c < branches; ++c) {
          // Braces evaluate left to right, so the condition is drawn before the destination.
          b.steps.push_back(Step{random_expr(r, 2), static_cast<int>(r() % static_cast<unsigned>(states)), true});
        }
        continue;
      }
      b.steps.push_back(Step{random_expr(r, 2), dest});
    }
    if (b.present && r() % 2 == 0) {
      for (int a = 0, n = 1 + static_cast<int>(r() % 2); a < n; ++a) {
        const int o = static_cast<int>(r() % kMachineOutputs);
        b.outputs.push_back(Assertion{r() % 3 == 0 ? nullptr : random_expr(r, 1), o});
        asserted[o] = true;
      }
    }
    m.blocks.push_back(std::move(b));
  }
  // Every machine output is asserted somewhere, so that its node exists.
  for (int o = 0; o < kMachineOutputs; ++o) {
    if (!asserted[o]) m.blocks[0].outputs.push_back(Assertion{nullptr, o});
  }
  return m;
}

class SmvOracle : public Smv {
 protected:
  // The base is set up first and torn down last, so the message shell exists as long as the other
  // modules are in use.
  void SetUp() override {
    Smv::SetUp();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_set_src_path(dir_.file("d.odf").c_str());
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    an_qls_init(nullptr, nullptr, nullptr);
    ASSERT_TRUE(db_begin());
  }
  void TearDown() override {
    db_end();
    an_cleanup();
    gedutil_qls_exit();
    Smv::TearDown();
  }
};

TEST_F(SmvOracle, CompiledOdfRunsLikeTheStateMachineFile) {
  // One generator with a fixed seed supplies machines, spellings and input levels, so failures
  // repeat, but an added draw shifts everything after it.
  std::mt19937 random(2024);
  for (int n = 0; n < 40; ++n) {
    const Machine m = random_machine(random);
    const std::string smf = m.text(random);
    SCOPED_TRACE(smf);
    ASSERT_EQ(convert(smf), 1) << ::testing::PrintToString(texts());
    ASSERT_EQ(an_compile_odf(dir_.file("d.odf").c_str(), dir_.file("d.cnf").c_str(), AN_NETLIST), 1)
        << odf() << ::testing::PrintToString(texts());
    qls_cnf::Design design;
    std::string error;
    ASSERT_TRUE(design.read_cnf(dir_.file("d.cnf"), &error)) << error;
    qls_cnf::Simulator sim(design);
    auto level = [](bool b) { return b ? qls_cnf::V1 : qls_cnf::V0; };
    // A failed ASSERT leaves only this lambda; the cycle loop goes on.
    auto expect_state = [&](int state, int cycle) {
      for (int v = 0; v < m.variables; ++v) {
        ASSERT_EQ(sim.output("Q" + std::to_string(v)), level((m.codes[static_cast<size_t>(state)] >> v) & 1))
            << "cycle " << cycle << ", state S" << state << "\n" << odf();
      }
    };
    bool in[kInputs] = {};
    for (int i = 0; i < kInputs; ++i) sim.set("I" + std::to_string(i), qls_cnf::V0);
    sim.set("CLK", qls_cnf::V0);
    // RST is raised and released while CLK stays low, so S0 must be reached without a clock edge.
    sim.set("RST", qls_cnf::V1);
    sim.step();
    sim.set("RST", qls_cnf::V0);
    sim.step();
    int state = 0;
    expect_state(state, -1);
    for (int cycle = 0; cycle < 60; ++cycle) {
      for (int i = 0; i < kInputs; ++i) {
        in[i] = random() % 2 == 0;
        sim.set("I" + std::to_string(i), level(in[i]));
      }
      sim.set("CLK", qls_cnf::V0);
      sim.step();
      // Checked before the rising edge, since outputs depend on the old state and the inputs just
      // set.
      for (int o = 0; o < kMachineOutputs; ++o) {
        ASSERT_EQ(sim.output("O" + std::to_string(o)), level(m.output(state, o, in)))
            << "cycle " << cycle << ", state S" << state << ", output O" << o << "\n" << odf();
      }
      sim.set("CLK", qls_cnf::V1);
      sim.step();
      // Uses the same input levels the circuit saw at the edge.
      state = m.next(state, in);
      expect_state(state, cycle);
    }
    // Each machine gets a fresh database. The new one is opened even after the last machine, which
    // leaves TearDown one to end.
    db_end();
    ASSERT_TRUE(db_begin());
  }
}

}  // namespace
