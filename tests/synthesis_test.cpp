// `quellis -c` as a debug run of the logic synthesizer that stops after
// equation calculation, with state-machine processing on and the database
// file written: a design of D, T, JK and SR registers, registers with clock
// enables, a latch, a combinational loop through a SOFT buffer and two state
// machines (one with its state bits given, one the synthesizer encodes).
// The database the program wrote is read back here; every primitive input
// holds a DB_EQUATION within its budget, and the oracle finds each output
// and each next state equal to the design's logic as written below, for a
// Ridge and a Slate part, with the clock enables on the registers and built
// into the data, and with the machines encoded and one-hot; and for a
// Barrow and a Basalt part.  Then runs through primitive synthesis: the
// clear and preset of registers implemented inverted (NOT-gate push-back),
// and a one-hot machine coming up in its reset state.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "database/db.h"
#include "logsyn/ls_internal.h"
#include "ls_oracle.h"
#include "ls_testenv.h"
#include "primsyn/ps.h"
#include "support/qls_testutil.h"

namespace {

using ls_oracle::Evaluator;
using ls_oracle::pair;

constexpr const char* kDesign = R"(% Every kind of storage the synthesizer turns into equations. %
SUBDESIGN top
(
  a, b, c, d, g, clk, en, go : INPUT;
  qd, qt, qjk, qsr, qe, qte, ql, qs, mix, busy, last : OUTPUT;
)
VARIABLE
  rd  : DFF;
  rt  : TFF;
  rjk : JKFF;
  rsr : SRFF;
  re  : DFFE;
  rte : TFFE;
  lt  : LATCH;
  s   : SOFT;
  ctl : MACHINE OF BITS (m[1..0]) WITH STATES (idle = B"00", run = B"01", hold = B"11");
  seq : MACHINE WITH STATES (s0, s1, s2, s3);
BEGIN
  rd.d = a $ (b & c);    rd.clk = clk;
  rt.t = a # d;          rt.clk = clk;
  rjk.j = a & rd.q;      rjk.k = !(b # rt.q);  rjk.clk = clk;
  rsr.s = c & !d;        rsr.r = !c & d;       rsr.clk = clk;
  re.d = b # !d;         re.clk = clk;         re.ena = en;
  rte.t = c $ rd.q;      rte.clk = clk;        rte.ena = en;
  lt.d = rjk.q # rsr.q;  lt.ena = g;
  s = a # (s & b);
  qd = rd.q;  qt = rt.q;  qjk = rjk.q;  qsr = rsr.q;  qe = re.q;  qte = rte.q;
  ql = lt.q;  qs = s;
  mix = !((lt.q & s) $ (rt.q # !c));
  ctl.clk = clk;
  CASE ctl IS
    WHEN idle => IF go THEN ctl = run; END IF;
    WHEN run  => IF a THEN ctl = hold; ELSIF b THEN ctl = idle; END IF;
    WHEN hold => IF !go THEN ctl = idle; END IF;
  END CASE;
  busy = ctl == run;
  seq.clk = clk;
  CASE seq IS
    WHEN s0 => IF en THEN seq = s1; END IF;
    WHEN s1 => seq = s2;
    WHEN s2 => IF c THEN seq = s3; ELSE seq = s0; END IF;
    WHEN s3 => seq = s0;
  END CASE;
  last = seq == s3;
END;
)";

struct Setting {
  const char* name;
  const char* device;
  const char* clock_enable;  // SYNTHESIZE_CLOCK_ENABLE, or null for none
  bool one_hot;
  bool enables_kept;  // the registers keep their clock enables
};

void PrintTo(const Setting& s, std::ostream* os) { *os << s.name; }

std::string acf(const Setting& s) {
  std::string text = std::string("CHIP top\nBEGIN\n\tDEVICE = ") + s.device + ";\nEND;\n\n";
  if (s.one_hot)
    text += "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tONE_HOT_STATE_MACHINE_ENCODING = ON;\nEND;\n\n";
  text += "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n\n";
  text += "OTHER_CONFIGURATION\nBEGIN\n";
  if (s.clock_enable != nullptr) text += std::string("\tSYNTHESIZE_CLOCK_ENABLE = ") + s.clock_enable + ";\n";
  // The extractor, the builder, equation calculation, state machines and
  // the database file; product-term processing, primitive synthesis, the
  // balancer and every later stage are off.
  text += "\tCOMPILER_DATA = \"1,1,0,0,1,1,0,0,0,0,0,0,0,0,1\";\nEND;\n";
  return text;
}

std::string name_of(std::int32_t id) {
  const db_node* n = db_rec<db_node>(id);
  std::uint32_t reference = n->symbol != 0 ? n->symbol : n->instance_name;
  char name[1025] = "";
  if (reference != 0 && n->h.symbol_table != 0) db_get_string(name, id, reference);
  return name;
}

// The record of a type with a name, 0 when none.
std::int32_t named(const std::vector<int>& types, const std::string& name) {
  for (int type : types)
    for (std::int32_t id = 0; (id = db_find_next_record(id, type)) != 0;)
      if (name_of(id) == name) return id;
  return 0;
}

std::vector<std::int32_t> group(std::int32_t id) {
  if (id < DB_FIRST_ID || !db_is_valid_record(id)) return {};
  const db_group* g = db_rec<db_group>(id);
  const std::int32_t* e = db_tail<std::int32_t>(g);
  return std::vector<std::int32_t>(e, e + std::max(0, g->count - 1));
}

// A machine as the state-machine processor left it: its state registers and
// the code of each state (1 and -1 a bit on and off, anything else either).
struct Machine {
  std::vector<std::int32_t> bits;
  std::map<std::string, std::vector<std::int32_t>> codes;

  // The state whose code the registers hold, "" when none or several.
  std::string state(Evaluator& ev) const {
    std::string found;
    int matches = 0;
    for (const auto& [name, code] : codes) {
      bool match = true;
      for (std::size_t k = 0; k < bits.size() && k < code.size(); ++k)
        if ((code[k] == 1 && !ev.value(bits[k])) || (code[k] == -1 && ev.value(bits[k]))) match = false;
      if (match) {
        found = name;
        ++matches;
      }
    }
    return matches == 1 ? found : "";
  }
};

Machine machine(const std::string& name) {
  Machine m;
  const std::int32_t id = named({DBRT_MACHINE}, name);
  if (id == 0) return m;
  m.bits = group(db_rec<db_machine>(id)->machine_bits);
  for (std::int32_t s = 0; (s = db_find_next_record(s, DBRT_STATE)) != 0;)
    if (db_rec<db_node>(s)->machine == id) m.codes[name_of(s)] = group(db_rec<db_state>(s)->state_value);
  return m;
}

class SynthesisProgram : public ls_test::Run, public ::testing::WithParamInterface<Setting> {};

TEST_P(SynthesisProgram, TheCalculatedEquationsAreTheDesignsLogic) {
  const Setting& setting = GetParam();
  qls_test::write_file(dir_.file("top.tdf"), kDesign);
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
  qls_test::write_file(dir_.file("top.acf"), acf(setting));
  std::string out, err;
  const int status = qls_test::run_command(
      "cd '" + dir_.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c top </dev/null", &out, &err);
  out += err;
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("**** Logic Synthesizer  ****\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Project compilation was successful: 0 errors, 0 warnings"), std::string::npos) << out;

  db_end();
  ASSERT_EQ(db_begin(), 1);
  ASSERT_EQ(db_read_database(dir_.file("top.dbf").c_str()), 1);
  ls_test::expect_all_inputs_are_equations();

  std::map<std::string, std::int32_t> in, reg, out_pin;
  for (const char* name : {"a", "b", "c", "d", "g", "en", "go"}) in[name] = named({DBRT_INPUT}, name);
  // Registers, the latch (a cell on a device that builds latches as
  // feedback) and the SOFT buffer of the loop, which became a cell.
  for (const char* name : {"rd", "rt", "rjk", "rsr", "re", "rte", "lt", "s"})
    reg[name] = named({DBRT_DFFE, DBRT_LATCH, DBRT_MCELL, DBRT_SOFT}, name);
  for (const char* name : {"qd", "qt", "qjk", "qsr", "qe", "qte", "ql", "qs", "mix", "busy", "last"})
    out_pin[name] = named({DBRT_OUTPUT}, name);
  for (const auto* table : {&in, &reg, &out_pin})
    for (const auto& [name, id] : *table) ASSERT_NE(id, 0) << name;
  for (const char* name : {"rd", "rt", "rjk", "rsr", "re", "rte"}) EXPECT_EQ(db_ptr(reg[name])->type, DBRT_DFFE) << name;
  // The calculation reached them all, so the check of their inputs above
  // covered them.
  for (const auto* table : {&reg, &out_pin})
    for (const auto& [name, id] : *table) EXPECT_NE(db_ptr(id)->flags & LS_FLAG_CALCULATED, 0u) << name;
  EXPECT_EQ(db_ptr(reg["s"])->type, DBRT_MCELL);

  const Machine ctl = machine("ctl"), seq = machine("seq");
  // The given state bits stay; the encoded machine has the fewest bits, the
  // one-hot machine a bit for each state but its first at least.
  ASSERT_EQ(ctl.bits.size(), 2u);
  ASSERT_EQ(ctl.codes.size(), 3u);
  ASSERT_EQ(seq.codes.size(), 4u);
  if (setting.one_hot)
    EXPECT_GE(seq.bits.size(), 3u);
  else
    EXPECT_EQ(seq.bits.size(), 2u);

  std::vector<std::int32_t> cut;
  for (const auto& [name, id] : in) cut.push_back(id);
  for (const auto& [name, id] : reg) cut.push_back(id);
  for (const Machine* m : {&ctl, &seq}) cut.insert(cut.end(), m->bits.begin(), m->bits.end());

  auto v = [](Evaluator& ev, std::int32_t id) { return ev.value(id); };
  auto I = [&](Evaluator& ev, const char* name) { return v(ev, in[name]); };
  auto Q = [&](Evaluator& ev, const char* name) { return v(ev, reg[name]); };
  // The next state a register now takes: its data pair while its enable
  // (an equation, or none for always) is on.
  auto next = [&](Evaluator& ev, std::int32_t r) {
    const std::int32_t e = ls_source(r, 5);
    return e == 0 || v(ev, e) ? pair(ev, r) : v(ev, r);
  };

  // The clock enables: kept, they are en; built into the data, always on.
  for (const char* name : {"re", "rte"}) {
    const std::int32_t e = ls_source(reg[name], 5);
    if (setting.enables_kept) {
      ASSERT_NE(e, 0) << name;
      ls_test::expect_equal(cut, std::string("enable of ") + name, [&](Evaluator& ev) { return v(ev, e); },
                            [&](Evaluator& ev) { return I(ev, "en"); });
    } else if (e != 0) {
      ls_test::expect_equal(cut, std::string("enable of ") + name, [&](Evaluator& ev) { return v(ev, e); },
                            [](Evaluator&) { return true; });
    }
  }

  // Next states of the registers, the latch and the loop, as the design says.
  struct Step {
    const char* reg;
    ls_oracle::Function wanted;
  };
  const std::vector<Step> steps = {
      {"rd", [&](Evaluator& ev) { return I(ev, "a") != (I(ev, "b") && I(ev, "c")); }},
      {"rt", [&](Evaluator& ev) { return Q(ev, "rt") != (I(ev, "a") || I(ev, "d")); }},
      {"rjk",
       [&](Evaluator& ev) {
         const bool j = I(ev, "a") && Q(ev, "rd"), k = !(I(ev, "b") || Q(ev, "rt"));
         return Q(ev, "rjk") ? !k : j;
       }},
      {"rsr",
       [&](Evaluator& ev) {
         const bool s = I(ev, "c") && !I(ev, "d"), r = !I(ev, "c") && I(ev, "d");
         return s || (!r && Q(ev, "rsr"));
       }},
      {"re", [&](Evaluator& ev) { return I(ev, "en") ? I(ev, "b") || !I(ev, "d") : Q(ev, "re"); }},
      {"rte",
       [&](Evaluator& ev) {
         return I(ev, "en") ? Q(ev, "rte") != (I(ev, "c") != Q(ev, "rd")) : Q(ev, "rte");
       }},
      {"lt", [&](Evaluator& ev) { return I(ev, "g") ? Q(ev, "rjk") || Q(ev, "rsr") : Q(ev, "lt"); }},
      {"s", [&](Evaluator& ev) { return I(ev, "a") || (Q(ev, "s") && I(ev, "b")); }},
  };
  for (const Step& step : steps) {
    const std::int32_t r = reg[step.reg];
    ls_oracle::Function now = [&, r](Evaluator& ev) {
      switch (db_ptr(r)->type) {
        case DBRT_DFFE: return next(ev, r);
        case DBRT_LATCH: return v(ev, ls_source(r, 2)) ? pair(ev, r) : v(ev, r);
        default: return pair(ev, r);  // a cell: its feedback is in its logic
      }
    };
    ls_test::expect_equal(cut, step.reg, now, step.wanted);
  }

  // The machines' next codes, from every state the registers can hold.
  auto ctl_next = [&](Evaluator& ev, const std::string& at) -> std::string {
    if (at == "idle") return I(ev, "go") ? "run" : "idle";
    if (at == "run") return I(ev, "a") ? "hold" : I(ev, "b") ? "idle" : "run";
    return I(ev, "go") ? "hold" : "idle";
  };
  auto seq_next = [&](Evaluator& ev, const std::string& at) -> std::string {
    if (at == "s0") return I(ev, "en") ? "s1" : "s0";
    if (at == "s1") return "s2";
    if (at == "s2") return I(ev, "c") ? "s3" : "s0";
    return "s0";
  };
  struct Flow {
    const char* name;
    const Machine* m;
    std::function<std::string(Evaluator&, const std::string&)> next_state;
  };
  for (const Flow& flow : {Flow{"ctl", &ctl, ctl_next}, Flow{"seq", &seq, seq_next}}) {
    for (std::size_t k = 0; k < flow.m->bits.size(); ++k) {
      const std::int32_t bit = flow.m->bits[k];
      ls_test::expect_equal(
          cut, std::string(flow.name) + " bit " + std::to_string(k), [&](Evaluator& ev) { return next(ev, bit); },
          [&](Evaluator& ev) {
            const std::string at = flow.m->state(ev);
            if (at.empty()) return next(ev, bit);  // no state's code: free
            const std::int32_t code = flow.m->codes.at(flow.next_state(ev, at))[k];
            return code == 1 || (code != -1 && next(ev, bit));
          });
    }
  }

  // The outputs.
  auto in_state = [](Evaluator& ev, const Machine& m, const char* state, bool* known) {
    const std::string at = m.state(ev);
    *known = !at.empty();
    return at == state;
  };
  const std::map<std::string, ls_oracle::Function> outputs = {
      {"qd", [&](Evaluator& ev) { return Q(ev, "rd"); }},
      {"qt", [&](Evaluator& ev) { return Q(ev, "rt"); }},
      {"qjk", [&](Evaluator& ev) { return Q(ev, "rjk"); }},
      {"qsr", [&](Evaluator& ev) { return Q(ev, "rsr"); }},
      {"qe", [&](Evaluator& ev) { return Q(ev, "re"); }},
      {"qte", [&](Evaluator& ev) { return Q(ev, "rte"); }},
      {"ql", [&](Evaluator& ev) { return Q(ev, "lt"); }},
      {"qs", [&](Evaluator& ev) { return Q(ev, "s"); }},
      {"mix", [&](Evaluator& ev) { return !((Q(ev, "lt") && Q(ev, "s")) != (Q(ev, "rt") || !I(ev, "c"))); }},
      {"busy",
       [&](Evaluator& ev) {
         bool known = false;
         const bool run = in_state(ev, ctl, "run", &known);
         return known ? run : pair(ev, out_pin["busy"]);
       }},
      {"last",
       [&](Evaluator& ev) {
         bool known = false;
         const bool s3 = in_state(ev, seq, "s3", &known);
         return known ? s3 : pair(ev, out_pin["last"]);
       }},
  };
  for (const auto& [name, wanted] : outputs) {
    const std::int32_t pin = out_pin[name];
    ls_test::expect_equal(cut, name, [&, pin](Evaluator& ev) { return pair(ev, pin); }, wanted);
  }
}

// No product-term macrocell has a clock-enable input (Basalt's neither: no
// record steers a clock-enable term): on every family synthesis builds
// every enable into the data equation, whatever SYNTHESIZE_CLOCK_ENABLE
// says.
const Setting kSettings[] = {
    {"RidgeEncoded", "RG1032J44", nullptr, false, false},
    {"RidgeOneHot", "RG1032J44", nullptr, true, false},
    {"SlateEnableSynthesisOff", "SL2064J68", "0", false, false},
    {"SlateEnablesInTheData", "SL2064J68", "1", true, false},
    {"Barrow", "BW0610J28", nullptr, false, false},
    {"Basalt", "BS1064J44", nullptr, false, false},
};

INSTANTIATE_TEST_SUITE_P(Devices, SynthesisProgram, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

// --- Primitive synthesis: NOT-gate push-back -------------------------------------------------

// `quellis -c` as a debug run through primitive synthesis for a Ridge part,
// its database file read back: the logic cells of registers whose outputs
// are read inverted (NOT-gate push-back).
class PushBackProgram : public ls_test::Run {
 protected:
  std::string compile(const std::string& design, const std::string& options = "") {
    qls_test::write_file(dir_.file("top.tdf"), design);
    qls_test::write_file(dir_.file("quellis.ini"), "[system]\nCMP_FORCE_DEBUG_MODE=ON\n");
    qls_test::write_file(dir_.file("top.acf"),
                         "CHIP top\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n\n" + options +
                             "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tTIMING_SNF_EXTRACTOR = OFF;\nEND;\n\n"
                             "OTHER_CONFIGURATION\nBEGIN\n\tCOMPILER_DATA = \"1,1,0,1,1,1,1,1,0,0,0,0,0,1,1\";\nEND;\n");
    std::string out, err;
    const int status = qls_test::run_command(
        "cd '" + dir_.path() + "' && '" + qls_test::bin_dir() + "/quellis' -c top </dev/null", &out, &err);
    out += err;
    EXPECT_EQ(status, 0) << out;
    db_end();
    EXPECT_EQ(db_begin(), 1);
    EXPECT_EQ(db_read_database(dir_.file("top.dbf").c_str()), 1);
    return out;
  }
  // The logic cell of a register (not a copy of it), 0 when none.
  static std::int32_t cell_of(std::int32_t reg) {
    for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;) {
      const db_rdf* r = db_rec<db_rdf>(c);
      if (r->reg_id == reg && !(r->more_bits & DB_RDF_DUP_REG_ID)) return c;
    }
    return 0;
  }
  // The logic cell of a pin.
  static std::int32_t pin_cell(std::int32_t pin) {
    for (std::int32_t c = 0; (c = db_find_next_record(c, DBRT_RDF)) != 0;)
      if (db_rec<db_rdf>(c)->pin_id == pin) return c;
    return 0;
  }
  static bool pushed_back(std::int32_t cell) { return (db_rec<db_rdf>(cell)->rdf_bits & RDFWLINV) != 0; }
};

// A register read inverted is implemented inverted, so its clear and its
// preset change places: each acts as the other did, and a register with
// neither keeps both inactive.  A plain register shows what inactive is.
TEST_F(PushBackProgram, ClearAndPresetChangePlacesAndStayTrue) {
  const std::string out = compile(
      "SUBDESIGN top (d, clk, c, p : INPUT; q0, q1, q2 : OUTPUT)\nVARIABLE\n  r0, r1, r2 : DFF;\nBEGIN\n"
      "  r0.d = d;  r0.clk = clk;  q0 = r0.q;\n"
      "  r1.d = d;  r1.clk = clk;  q1 = !r1.q;\n"
      "  r2.d = d;  r2.clk = clk;  r2.clrn = !c;  r2.prn = !p;  q2 = !r2.q;\nEND;\n");
  const std::int32_t cells[] = {cell_of(named({DBRT_DFFE}, "r0")), cell_of(named({DBRT_DFFE}, "r1")),
                                cell_of(named({DBRT_DFFE}, "r2"))};
  for (std::int32_t c : cells) ASSERT_NE(c, 0) << out;
  EXPECT_FALSE(pushed_back(cells[0]));
  EXPECT_TRUE(pushed_back(cells[1]));
  const std::int32_t c_in = pin_cell(named({DBRT_INPUT}, "c")), p_in = pin_cell(named({DBRT_INPUT}, "p"));
  ASSERT_NE(c_in, 0);
  ASSERT_NE(p_in, 0);
  const auto slot = [](std::int32_t cell, int k) { return db_rec<db_rdf>(cell)->input_eqs[k]; };
  // r1 has neither: its slots hold what the plain register's do.
  for (const int k : {PS_CLR, PS_PRE}) {
    ASSERT_NE(slot(cells[0], k), 0);
    Evaluator ev({c_in, p_in});
    EXPECT_EQ(ev.value(slot(cells[1], k)), ev.value(slot(cells[0], k))) << k;
  }
  // r2 clears on c and presets on p; inverted, it presets on c and clears on p.
  const bool inverted = pushed_back(cells[2]);
  for (const int k : {PS_CLR, PS_PRE}) {
    const std::int32_t inactive = slot(cells[0], k), eq = slot(cells[2], k);
    const bool on_c = (k == PS_CLR) != inverted;
    ls_test::expect_equal({c_in, p_in}, k == PS_CLR ? "clear of r2" : "preset of r2",
                          [&](Evaluator& ev) { return ev.value(eq) != ev.value(inactive); },
                          [&](Evaluator& ev) { return ev.value(on_c ? c_in : p_in); });
  }
}

// A one-hot machine whose reset-state bit is held inverted (so that all
// registers clear means the reset state) comes up in its reset state: that
// register is never inverted once more by push-back.
TEST_F(PushBackProgram, AOneHotMachineComesUpInItsResetState) {
  compile(
      "SUBDESIGN top (clk, go : INPUT; o0, o1, o2, o3, o4 : OUTPUT)\nVARIABLE\n"
      "  m : MACHINE WITH STATES (s0, s1, s2, s3, s4);\nBEGIN\n  m.clk = clk;\n  CASE m IS\n"
      "    WHEN s0 => IF go THEN m = s1; END IF;\n    WHEN s1 => m = s2;\n    WHEN s2 => m = s3;\n"
      "    WHEN s3 => m = s4;\n    WHEN s4 => m = s0;\n  END CASE;\n"
      "  o0 = m == s0;  o1 = m == s1;  o2 = m == s2;  o3 = m == s3;  o4 = m == s4;\nEND;\n",
      "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tONE_HOT_STATE_MACHINE_ENCODING = ON;\nEND;\n\n");
  const Machine m = machine("m");
  ASSERT_EQ(m.codes.size(), 5u);
  ASSERT_GE(m.bits.size(), 4u);
  // At power-up every register holds 0: a pushed-back one stands for 1.
  std::vector<std::int32_t> cut;
  std::vector<bool> power_up;
  for (std::int32_t bit : m.bits) {
    const std::int32_t c = cell_of(bit);
    ASSERT_NE(c, 0) << bit;
    cut.push_back(bit);
    power_up.push_back(pushed_back(c));
  }
  Evaluator ev(cut);
  for (std::size_t k = 0; k < cut.size(); ++k) ev.set_input(k, power_up[k]);
  EXPECT_EQ(m.state(ev), "s0");
}

}  // namespace
