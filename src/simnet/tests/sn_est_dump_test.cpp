// The time-estimate dump (SN_TIME_EST_DUMP): every logic cell's delay
// template and path matrix, and an embedded array block's, against the
// first part's timing model, compared with the golden sn_t_est.dmp.  The
// model is set so that one delay is negative (-0.5ns) and one has three
// digits (12.3ns).

#include <gtest/gtest.h>

#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class EstimateDump : public sn_test::Run {};

TEST_F(EstimateDump, MatchesItsGolden) {
  Builder b("RG1032J44");
  const std::int32_t clk = b.input("clk", 33), a = b.input("a", 36);
  Macrocell reg;
  reg.name = "q";
  reg.mc = 1;
  reg.registered = true;
  reg.eqs[0] = b.signal(a);
  reg.eqs[2] = b.signal(clk);
  const std::int32_t q = b.macrocell(reg);
  db_rec<db_rdf>(q)->lut_inputs[0] = a;
  Macrocell memory;
  memory.name = "m";
  memory.mc = 2;
  const std::int32_t m = b.macrocell(memory);
  const std::int32_t eab = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
  db_rec<db_rdf_ram>(eab)->ram_bits = 0x40;
  db_rec<db_rdf>(m)->ram_rdf = eab;
  ASSERT_TRUE(sn_begin() && sn_read_timing_model()) << sn_test::sent_text();
  const std::pair<const char*, std::int32_t> words[] = {{"TREG", 88}, {"TLAC", 35}, {"TGHLL", 0}, {"TEN", 10},
                                                        {"TRSU", 20}, {"TRC", 50},  {"TIEABCLK", 4}};
  for (const auto& [key, value] : words) sn_timing_model[0][sn_dmf::word_of(key)] = value;
  sn_create_time_est_dump();
  const std::string text = qls_test::read_file(dir_.file("sn_t_est.dmp"));
  EXPECT_NE(text.find("-0.5ns "), std::string::npos);
  EXPECT_NE(text.find(" 12.3ns "), std::string::npos);
  const std::string golden = std::string(SN_TEST_GOLDEN_DIR) + "/sn_t_est.dmp";
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(golden, text);
  EXPECT_EQ(text, qls_test::read_file(golden));
}

}  // namespace
