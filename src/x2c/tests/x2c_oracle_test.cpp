// Generated XNF netlists run three ways: by an evaluator of the netlist
// written here, by the netlist simulator on the converter's compiler
// netlist, and by the netlist simulator on the text design export compiled
// by the text design compiler.  All three agree on random sequences.

#include <map>
#include <random>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "qls_cnf_eval.h"
#include "qls_ohdl.h"
#include "support/qls_testutil.h"
#include "x2c/x2c.h"
#include "x2c_support.h"

namespace {

using x2c_test::kHeader;
using x2c_test::Xnf;

// One symbol of the generated netlist, as the evaluator reads it.
struct Sym {
  // The three uses of a TBUF's two pins agree on their order: in[0] is the data and in[1] the
  // enable. The clock of a DFF is in no list; text() adds it.
  std::string type;  // AND OR XOR NAND NOR XNOR INV BUF DFF TBUF EQN
  std::vector<std::string> in;
  std::vector<bool> inverted;
  std::string out;
  std::string clear;  // DFF: RD net, "" for none
};

struct Netlist {
  std::vector<std::string> inputs = {"i0", "i1", "i2", "i3"};
  std::vector<Sym> syms;  // in evaluation order (each reads nets made before it, or flip-flops)
  std::vector<std::pair<std::string, std::string>> outputs;  // pin, net
  std::map<std::string, bool> pullup;  // bus nets with a pull-up

  std::string text() const {
    std::string x = std::string(kHeader) + "PART, 4005PC84\n";
    int n = 0;
    for (const Sym& s : syms) {
      x += "SYM, s" + std::to_string(n++) + ", " + s.type + (s.type == "EQN" ? ", EQN=((I0*~I1)+I2)" : "") + "\n";
      for (size_t k = 0; k < s.in.size(); ++k) {
        // Gates keep this zero-based number as their port name; the tests below replace it for the
        // types whose ports are named.
        std::string port = std::to_string(k);
        if (s.type == "DFF") port = "D";
        if (s.type == "TBUF") port = k == 0 ? "I" : "T";
        // Equation operands count from the last pin: I0 is the last.
        if (s.type == "EQN") port = "I" + std::to_string(s.in.size() - 1 - k);
        if (s.type == "INV" || s.type == "BUF") port = "I";
        x += "PIN, " + port + ", I, " + s.in[k] + (s.inverted[k] ? ", INV\n" : "\n");
      }
      if (s.type == "DFF") {
        x += "PIN, C, I, clk\n";
        if (!s.clear.empty()) x += "PIN, RD, I, " + s.clear + "\n";
      }
      x += std::string("PIN, ") + (s.type == "DFF" ? "Q" : "O") + ", O, " + s.out + "\nEND\n";
    }
    for (const auto& [net, on] : pullup) {
      if (on) x += "SYM, p" + net + ", PULLUP\nPIN, O, O, " + net + "\nEND\n";
    }
    // Each output goes through an OBUF whose own net bears the pin's name, so two pins may show
    // the same internal net.
    for (const auto& [pin, net] : outputs) x += "SYM, b" + pin + ", OBUF\nPIN, I, I, " + net + "\nPIN, O, O, " + pin + "\nEND\n";
    for (const std::string& i : inputs) x += "EXT, " + i + ", I\n";
    x += "EXT, clk, I\n";
    for (const auto& [pin, net] : outputs) x += "EXT, " + pin + ", O\n";
    return x + "EOF\n";
  }
};

Netlist generate(std::mt19937& r) {
  Netlist n;
  std::vector<std::string> nets = n.inputs;
  static const char* const kGates[] = {"AND", "OR", "XOR", "NAND", "NOR", "XNOR", "INV", "BUF", "EQN"};
  const int count = 12 + static_cast<int>(r() % 12);
  for (int k = 0; k < count; ++k) {
    Sym s;
    s.out = "n" + std::to_string(k);
    // Of the twelve values, 0 to 7 make a gate, 8 and 9 a flip-flop, 10 and 11 a bus. Each round
    // adds one name to nets, so later symbols read only earlier nets and no loop can form.
    const unsigned pick = r() % 12;
    auto any = [&] { return nets[r() % nets.size()]; };
    if (pick < 8) {
      s.type = kGates[r() % 9];
      const size_t inputs = s.type == "INV" || s.type == "BUF" ? 1 : s.type == "EQN" ? 3 : 2 + r() % 2;
      for (size_t p = 0; p < inputs; ++p) {
        s.in.push_back(any());
        s.inverted.push_back(r() % 4 == 0);
      }
    } else if (pick < 10) {
      s.type = "DFF";
      s.in = {any()};
      // Evaluator::clock() reads the D net without looking at this flag, so it has to stay false
      // unless clock() changes too.
      s.inverted = {false};
      if (r() % 2 == 0) s.clear = n.inputs[r() % n.inputs.size()];
    } else {
      // A bus of two drivers, enabled by inputs, with or without a pull-up.
      for (int d = 0; d < 2; ++d) {
        Sym t;
        t.type = "TBUF";
        t.in = {any(), n.inputs[r() % n.inputs.size()]};
        t.inverted = {false, false};
        t.out = s.out;
        n.syms.push_back(t);
      }
      // An entry is made for false as well, because settle() looks the bus up with at(), which
      // throws on a missing key.
      n.pullup[s.out] = r() % 2 == 0;
      nets.push_back(s.out);
      // The drivers are already filed, so the shared tail must be skipped: it would add s, which
      // has no type here.
      continue;
    }
    n.syms.push_back(s);
    nets.push_back(s.out);
  }
  // Picks among the last eight nets, which favours deep logic. At least 4 + 12 = 16 names exist,
  // so the index stays in range; pins may repeat a net.
  for (int k = 0; k < 3; ++k) n.outputs.push_back({"y" + std::to_string(k), nets[nets.size() - 1 - r() % 8]});
  return n;
}

// The evaluator: nets settled in symbol order, flip-flops clocked from the
// values before the edge, clears at once.
class Evaluator {
 public:
  // Only a reference is kept, so the netlist must outlive the evaluator.
  explicit Evaluator(const Netlist& n) : n_(n) {}
  void set(const std::string& input, bool v) { value_[input] = v; }
  // One pass is enough, since symbols stand in evaluation order and a flip-flop shows its stored
  // state, not its D net. Names not yet in the maps read as false, so flip-flops start at 0.
  void settle() {
    std::map<std::string, std::vector<std::pair<bool, bool>>> bus;  // net: (data, enable) of each driver
    for (const Sym& s : n_.syms) {
      auto in = [&](size_t k) { return value_[s.in[k]] != s.inverted[k]; };
      bool v = false;
      if (s.type == "DFF") {
        // The clear is written to the state, not just to the shown value, so the flip-flop stays 0
        // after the clear net falls.
        if (!s.clear.empty() && value_[s.clear]) state_[s.out] = false;
        v = state_[s.out];
      } else if (s.type == "TBUF") {
        bus[s.out].push_back({in(0), in(1)});
        bool any = false, enabled = false;
        // Each driver recomputes the bus from those met so far, and the last one gives the final
        // value. With a pull-up, a first driver that is off gives 1; a second one enabled with
        // data 0 then makes it 0. The two are filed side by side, so no symbol reads the value in
        // between.
        for (const auto& [d, t] : bus[s.out]) {
          any = any || (d && t);
          enabled = enabled || t;
        }
        // Enabled drivers are ORed, so 1 against 0 gives 1. With none enabled the bus is 1 with a
        // pull-up and 0 without.
        v = any || (n_.pullup.at(s.out) && !enabled);
      } else if (s.type == "EQN") {
        // The operands are numbered backwards, as in text(): in(0) is I2, in(1) is I1 and in(2) is
        // I0.
        v = (in(2) && !in(1)) || in(0);  // (I0 * ~I1) + I2
      } else if (s.type == "INV") {
        v = !in(0);
      } else if (s.type == "BUF") {
        v = in(0);
      } else {
        const bool is_and = s.type == "AND" || s.type == "NAND", is_or = s.type == "OR" || s.type == "NOR";
        // Starts from the value that leaves the first operand unchanged: true for AND, false for
        // OR and XOR. XNOR of 1, 1, 1 folds to 1 and is then inverted to 0.
        v = is_and;
        for (size_t k = 0; k < s.in.size(); ++k) {
          if (is_and) v = v && in(k);
          else if (is_or) v = v || in(k);
          else v = v != in(k);
        }
        if (s.type == "NAND" || s.type == "NOR" || s.type == "XNOR") v = !v;
      }
      value_[s.out] = v;
    }
  }
  // D and clear values come from the last settle(), so that must run after the inputs change and
  // before this call.
  void clock() {
    std::map<std::string, bool> next;
    for (const Sym& s : n_.syms) {
      if (s.type == "DFF") next[s.out] = (!s.clear.empty() && value_[s.clear]) ? false : value_[s.in[0]];
    }
    for (const auto& [net, v] : next) state_[net] = v;
    settle();
  }
  bool output(const std::string& pin) {
    for (const auto& [p, net] : n_.outputs) {
      if (p == pin) return value_[net];
    }
    return false;
  }

 private:
  const Netlist& n_;
  std::map<std::string, bool> value_, state_;
};

class Oracle : public Xnf {
 protected:
  qls_test::TempDir dir_;
};

TEST_F(Oracle, NetlistAndTextExportRunLikeTheXnfNetlist) {
  std::mt19937 random(77);
  cmp_options* o = cmp_get_options();
  for (int design = 0; design < 25; ++design) {
    const Netlist n = generate(random);
    const std::string text = n.text();
    SCOPED_TRACE(text);
    qls_test::write_file(dir_.file("g.xnf"), text);
    o->xnf_write_tdx = 1;
    // Odd designs run with the option on and even ones with it off, so both settings are covered.
    o->xnf_translate_internal_nodes = design % 2;
    shell_->clear();
    ASSERT_TRUE(db_begin());
    ASSERT_EQ(x2c_root(dir_.file("g.xnf").c_str(), dir_.file("g.cnf").c_str(), 1), 1)
        << ::testing::PrintToString(texts());
    qls_cnf::Design netlist, exported;
    std::string error;
    ASSERT_TRUE(netlist.read_cnf(dir_.file("g.cnf"), &error)) << error;
    ASSERT_TRUE(qls_ohdl::compile(dir_.file("g.tdx"), dir_.path(), &exported, &error))
        << error << "\n" << qls_test::read_file(dir_.file("g.tdx")) << ::testing::PrintToString(texts());
    qls_cnf::Simulator a(netlist), b(exported);
    Evaluator e(n);
    auto set = [&](const std::string& pin, bool v) {
      a.set(pin, v ? qls_cnf::V1 : qls_cnf::V0);
      b.set(pin, v ? qls_cnf::V1 : qls_cnf::V0);
      e.set(pin, v);
    };
    // A failed assertion leaves only this lambda, so the remaining steps still run.
    auto compare = [&](int step) {
      for (const auto& [pin, net] : n.outputs) {
        const auto expected = e.output(pin) ? qls_cnf::V1 : qls_cnf::V0;
        ASSERT_EQ(a.output(pin), expected) << pin << " step " << step << " (netlist)";
        ASSERT_EQ(b.output(pin), expected) << pin << " step " << step << " (export)\n"
                                           << qls_test::read_file(dir_.file("g.tdx"));
      }
    };
    set("clk", false);
    // Each step compares twice under the same number: with the clock low after new inputs, then
    // after the rising edge with those inputs held.
    for (int step = 0; step < 40; ++step) {
      for (const std::string& i : n.inputs) set(i, random() % 2 == 0);
      set("clk", false);
      a.step();
      b.step();
      e.settle();
      compare(step);
      set("clk", true);
      a.step();
      b.step();
      // The evaluator never reads clk; this call is its rising edge, and it settles the nets
      // itself.
      e.clock();
      compare(step);
    }
    db_end();
  }
  // The options object outlives the test, so both fields are set again for whatever runs next.
  o->xnf_write_tdx = 0;
  o->xnf_translate_internal_nodes = 1;
}

}  // namespace
