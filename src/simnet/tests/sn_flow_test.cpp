// The timing netlists of the standard fits of three product-term families
// and of placed Loom, Basalt and Weave designs:
// the netlist computes the fitted equations (zero-delay evaluation against
// the database oracle at every output and register input, for all input
// and register values), and its paths hold the delays the parts' timing
// models give by the extraction rules.

#include <gtest/gtest.h>

#include "genlib/ge_cfg.h"
#include "sn_testenv.h"

namespace {

using qls_snf::V0;
using qls_snf::V1;

struct Family {
  const char* fit;
  const char* part;
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Family& f, std::ostream* out) { *out << f.fit; }

// SN_DO_LUT for the life of the guard: look-up-table models on the parts
// that have them.
struct LookUpTableModels {
  explicit LookUpTableModels(bool on) { ge_put_cfg("SN_DO_LUT", on ? "ON" : "OFF"); }
  ~LookUpTableModels() { ge_put_cfg("SN_DO_LUT", "OFF"); }
  LookUpTableModels(const LookUpTableModels&) = delete;
  LookUpTableModels& operator=(const LookUpTableModels&) = delete;
};

class Flow : public sn_test::Run, public ::testing::WithParamInterface<Family> {
 protected:
  void expect_netlist_computes_the_fit(bool tables);
};
// The placed look-up-table fits (Loom, Weave), and the standard
// product-term fits: each test is instantiated only with the rows it checks.
class TableFlow : public Flow {};
class PathFlow : public Flow {};

// The value a cell computes: its first equation XOR its second, or under
// look-up-table models the entry of its table that its inputs select.
qls_snf::Value cell_value(ls_oracle::Evaluator& ev, std::int32_t cell, bool tables) {
  const db_rdf* c = db_rec<db_rdf>(cell);
  if (tables && ls_oracle::is_lut_cell(cell)) return ls_oracle::cell_data(ev, cell) ? V1 : V0;
  const bool v = ev.value(c->input_eqs[0]) != (c->input_eqs[1] != 0 && ev.value(c->input_eqs[1]));
  return v ? V1 : V0;
}

// Extracts the standard fit (with look-up-table models when `tables`) and
// checks every output and register input against the oracle for all values
// of the inputs and registers.
void Flow::expect_netlist_computes_the_fit(bool tables) {
  qls_fit::standard_fit(GetParam().fit);
  const LookUpTableModels models(tables);
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  ASSERT_EQ(result_, 1) << sn_test::sent_text();
  load();
  EXPECT_EQ(snf.type(), SNF_TIMING_NETLIST);
  std::vector<std::int32_t> inputs, registers, outputs;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* c = db_rec<db_rdf>(r);
    if (c->rdf_bits & RDFINP) inputs.push_back(r);
    else if ((c->rdf_bits & RDFMC) && !(c->rdf_bits & RDFCOM) && c->ram_rdf == 0) registers.push_back(r);
    if (c->rdf_bits & RDFOUT) outputs.push_back(r);
  }
  std::vector<std::int32_t> cut = inputs;
  cut.insert(cut.end(), registers.begin(), registers.end());
  ls_oracle::Evaluator ev(cut);
  qls_snf::Simulator sim(snf);
  char name[1025];
  for (std::uint64_t bits = 0; bits < (1u << cut.size()); ++bits) {
    ev.set_bits(bits);
    for (std::size_t k = 0; k < cut.size(); ++k) {
      const db_rdf* c = db_rec<db_rdf>(cut[k]);
      const qls_snf::Value v = (bits >> k) & 1 ? V1 : V0;
      if (c->rdf_bits & RDFINP) {
        db_get_default_hpath_of_node(name, c->pin_id);
        sim.set(name, v);
      } else {
        db_get_default_hpath_of_node(name, c->reg_id);
        sim.force(snf.node(name), v);
      }
    }
    for (std::int32_t o : outputs) {
      db_get_default_hpath_of_node(name, db_rec<db_rdf>(o)->pin_id);
      if (registers.end() != std::find(registers.begin(), registers.end(), o)) continue;
      EXPECT_EQ(sim.output(name), cell_value(ev, o, tables)) << name << " at " << bits;
    }
    for (std::int32_t r : registers) {
      db_get_default_hpath_of_node(name, db_rec<db_rdf>(r)->reg_id);
      const qls_snf::Device& dff = snf.devices()[register_of(name)];
      EXPECT_EQ(sim.value(dff.pins[1]), cell_value(ev, r, tables)) << name << " D at " << bits;
    }
  }
  EXPECT_TRUE(ev.errors().empty());
}

TEST_P(Flow, NetlistComputesTheFittedEquations) { expect_netlist_computes_the_fit(false); }

// Under look-up-table models (the look-up-table parts with SN_DO_LUT on) the
// cells compute their tables: two LUT3 devices and a MUX21 a cell.
TEST_P(TableFlow, NetlistComputesTheCellsTables) {
  expect_netlist_computes_the_fit(true);
  EXPECT_TRUE(std::count(sn_test::sent().begin(), sn_test::sent().end(), SN_M_SETTING) == 1) << sn_test::sent_text();
  std::size_t luts = 0;
  for (const qls_snf::Device& d : snf.devices()) luts += d.type == SNF_LUT3;
  EXPECT_EQ(luts, 8u);  // x, q, y and z
}

// A table position without an input reads high: x of the placed Loom fit
// with its a XNOR c only in the entries where positions 2 and 3 are 1
// (12 and 15) still computes a XNOR c, seen at z (not x).
class LookUpTables : public sn_test::Run {};

TEST_F(LookUpTables, AnUnusedPositionReadsHigh) {
  qls_fit::standard_fit("loom_placed");
  std::int32_t x = 0;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF))
    if (db_rec<db_rdf>(r)->lut_inputs[1] != 0) x = r;
  ASSERT_NE(x, 0);
  db_rec<db_rdf>(x)->lut_mask = 0x9000;
  {
    const LookUpTableModels models(true);
    ASSERT_TRUE(extract()) << sn_test::sent_text();
  }
  load();
  qls_snf::Simulator sim(snf);
  for (int bits = 0; bits < 4; ++bits) {
    const bool a = bits & 1, c = bits & 2;
    sim.set("a", a ? V1 : V0);
    sim.set("c", c ? V1 : V0);
    EXPECT_EQ(sim.output("z"), a == c ? V0 : V1) << "a " << a << " c " << c;
  }
}

// Pin-to-pin, set-up, clock-to-output, output-enable and feedback paths,
// summed from the generated timing model by the extraction rules: Ridge
// feeds back within a LAB and crosses LABs through its fixed array delay,
// Slate's interconnect delay follows the driving cell's fan-out, Barrow has
// no feedback within a LAB.
// (The paths of the placed row/column fits: sn_route_test.)
TEST_P(PathFlow, PathsHoldTheTimingModelsDelays) {
  const std::string fit = GetParam().fit;
  const sn_test::Model m = sn_test::read_model(GetParam().part);
  qls_fit::standard_fit(fit);
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  load();
  const std::uint32_t a = snf.node("a"), c = snf.node("c"), clk = snf.node("clk");
  const qls_snf::Device& y = tri_of("y");
  const qls_snf::Device& q0 = tri_of("q0");
  const qls_snf::Device& dff0 = snf.devices()[register_of("q0_reg")];
  const qls_snf::Device& dff1 = snf.devices()[register_of("q1_reg")];
  // The OR of a cell's terms waits TOR3 unless the device's product-term
  // slot of the cell is one of its own (Barrow's table names slot 0).
  const long or3 = fit == "barrow" ? 0 : m["TOR3"];
  const long term = m["TLABW"] + m["TPTERM"] + m["TNEXPF"] + or3 + m["TXOR2"];
  const long clock = m["TCINP"] + m["TOR2"] + m["TAND2"];
  // The fan-out table: TPIA's value for fan-outs 0 and 1, then its list.
  const auto fanout = [&](std::size_t k) { return m.tpia.at(k == 0 ? 0 : k - 1); };
  const long interconnect = fit == "slate" ? fanout(4) : m["TPIA"];
  const long same_lab = fit == "barrow" ? m["TRGF"] + m["TGBW"] + m["TPIA"] : m["TRLF"];
  const long io_input = m["TIOF"] + m["TGBW"] + (fit == "slate" ? fanout(2) : m["TPIA"]);
  struct Case {
    const char* what;
    long got, want;
  };
  const Case cases[] = {
      {"a to y", path(a, y.pins[1]) + y.delays[0] + y.delays[3], m["TINP"] + term + m["TRFT"] + m["TTRI"]},
      {"c to y", path(c, y.pins[1]) + y.delays[0] + y.delays[3], io_input + term + m["TRFT"] + m["TTRI"]},
      {"set-up a to q0", path(a, dff0.pins[1]) + dff0.delays[1] - path(clk, dff0.pins[2]),
       m["TINP"] + term + m["TRSU"] - clock},
      {"clock to q0", path(clk, dff0.pins[2]) + dff0.delays[0] + dff0.delays[5] + path(dff0.pins[0], q0.pins[1]) +
                          q0.delays[0] + q0.delays[3],
       clock + m["TREG"] + m["TTRI"]},
      {"output enable of y", path(1, y.pins[2]) + y.delays[2] + y.delays[3], m["TTZX"]},
      {"q0 into q1", path(dff0.pins[0], dff1.pins[1]), same_lab + term},
      {"q0 into z", path(dff0.pins[0], snf.node("z")), m["TRGF"] + m["TGBW"] + interconnect + term + m["TRFT"]},
  };
  for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
}

// The netlist written reads back and writes again byte for byte.
TEST_P(Flow, TheNetlistWritesBackByteForByte) {
  qls_fit::standard_fit(GetParam().fit);
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  sna_handle h = SNA_NO_HANDLE;
  ASSERT_EQ(sna_load_snf(dir_.file("top.snf").c_str(), 0, 0, &h, nullptr), SNA_OK);
  ASSERT_EQ(sna_begin_read(h), SNA_OK);
  ASSERT_EQ(sna_begin_edit(h), SNA_OK);
  EXPECT_EQ(sna_write_snf(dir_.file("again.snf").c_str(), h), SNA_OK);
  sna_end_edit(h);
  sna_end_read(h);
  sna_unload_snf(h);
  EXPECT_EQ(qls_test::read_bytes(dir_.file("again.snf")), qls_test::read_bytes(dir_.file("top.snf")));
}

std::string fit_name(const ::testing::TestParamInfo<Family>& info) { return info.param.fit; }

const Family kRidge{"ridge", "RG1032J44"}, kSlate{"slate", "SL2064J68"}, kBarrow{"barrow", "BW0610D24"};
const Family kLoom{"loom_placed", "LM0896J84"}, kBasalt{"basalt_placed", "BS1064J44"},
    kWeave{"weave_placed", "WV1064Q100"};

INSTANTIATE_TEST_SUITE_P(Families, Flow, ::testing::Values(kRidge, kSlate, kBarrow, kLoom, kBasalt, kWeave), fit_name);
INSTANTIATE_TEST_SUITE_P(Families, TableFlow, ::testing::Values(kLoom, kWeave), fit_name);
INSTANTIATE_TEST_SUITE_P(Families, PathFlow, ::testing::Values(kRidge, kSlate, kBarrow), fit_name);

}  // namespace
