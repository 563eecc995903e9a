// The timing netlists of the standard fits of three product-term families:
// the netlist computes the fitted equations (zero-delay evaluation against
// the database oracle at every output and register input, for all input
// and register values), and its paths hold the delays the parts' timing
// models give by the extraction rules.

#include <gtest/gtest.h>

#include "sn_testenv.h"

namespace {

using qls_snf::V0;
using qls_snf::V1;

struct Family {
  const char* fit;
  const char* part;
};

class Flow : public sn_test::Run, public ::testing::WithParamInterface<Family> {};

// The value a cell computes: its first equation XOR its second.
qls_snf::Value cell_value(ls_oracle::Evaluator& ev, std::int32_t cell) {
  const db_rdf* c = db_rec<db_rdf>(cell);
  const bool v = ev.value(c->input_eqs[0]) != (c->input_eqs[1] != 0 && ev.value(c->input_eqs[1]));
  return v ? V1 : V0;
}

TEST_P(Flow, NetlistComputesTheFittedEquations) {
  qls_fit::standard_fit(GetParam().fit);
  ASSERT_TRUE(extract()) << sn_test::sent_text();
  ASSERT_EQ(result_, 1) << sn_test::sent_text();
  load();
  EXPECT_EQ(snf.type(), SNF_TIMING_NETLIST);
  std::vector<std::int32_t> inputs, registers, outputs;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    const db_rdf* c = db_rec<db_rdf>(r);
    if (c->rdf_bits & RDFINP) inputs.push_back(r);
    else if ((c->rdf_bits & RDFMC) && !(c->rdf_bits & RDFCOM)) registers.push_back(r);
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
      EXPECT_EQ(sim.output(name), cell_value(ev, o)) << name << " at " << bits;
    }
    for (std::int32_t r : registers) {
      db_get_default_hpath_of_node(name, db_rec<db_rdf>(r)->reg_id);
      const qls_snf::Device& dff = snf.devices()[register_of(name)];
      EXPECT_EQ(sim.value(dff.pins[1]), cell_value(ev, r)) << name << " D at " << bits;
    }
  }
  EXPECT_TRUE(ev.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Families, Flow,
                         ::testing::Values(Family{"ridge", "RG1032J44"}, Family{"slate", "SL2064J68"},
                                           Family{"barrow", "BW0610D24"}),
                         [](const auto& info) { return std::string(info.param.fit); });

}  // namespace
