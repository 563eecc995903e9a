// Delay estimates of one part on the generated row/column parts: loading and
// the model reader, row-line and routing delays, the amortized delays and
// multi-level synthesis's table, the delay templates, path matrices of
// cells built in the database, and the dump blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "cmpw/cmp.h"
#include "errhand/eh.h"
#include "genlib/ge_ddf.h"
#include "ls_testenv.h"
#include "qls_testutil.h"
#include "simnet/est/sn_est_internal.h"

namespace {

std::vector<msg_id>& sent() {
  static std::vector<msg_id> ids;
  return ids;
}

class Est : public ls_test::Run {
 protected:
  void SetUp() override {
    ls_test::Run::SetUp();
    sent().clear();
    sn_est_set_observer([](msg_id id) { sent().push_back(id); });
    old_counter_ = eh_set_error_counter([](msg_id id) { return id; });
    cmp_get_options()->optimize_for_speed = 5;
  }
  void TearDown() override {
    sn_free_part_info();
    eh_set_error_counter(old_counter_);
    sn_est_set_observer(nullptr);
    ls_test::Run::TearDown();
  }
  void load(const char* part = "LM0896J84") { ASSERT_EQ(sn_load_part_info(part), 1) << part; }
  static std::int32_t key(const char* name) { return sn_tm_key(sn_get_timing_model(), name); }
  static int columns() { return sn_get_ddf()->aux_hdr.columns; }
  static int count(msg_id id) { return static_cast<int>(std::count(sent().begin(), sent().end(), id)); }

  eh_error_counter old_counter_ = nullptr;
};

// --- Loading ---------------------------------------------------------------------------------

TEST_F(Est, LoadsTheGeneratedModelOfEachRowColumnFamily) {
  for (const char* part : {"LM0896J84", "BS1064J44", "WV1064Q100"}) {
    load(part);
    EXPECT_EQ(key("TCON"), 120) << part;
    EXPECT_EQ(key("TSCALE"), 46) << part;
    EXPECT_GE(columns(), 2) << part;
    EXPECT_EQ(sn_free_part_info(), 1);
    EXPECT_EQ(sn_free_part_info(), 0);
    EXPECT_EQ(sn_get_ddf(), nullptr);
  }
  EXPECT_TRUE(sent().empty());
}

TEST_F(Est, AnUnknownPartFailsWithNothingKept) {
  EXPECT_EQ(sn_load_part_info("NOSUCHPART"), 0);
  EXPECT_EQ(count(SN_EST_I_NO_MODEL_NAME), 1);
  EXPECT_EQ(sn_get_timing_model(), nullptr);
  EXPECT_EQ(sn_free_part_info(), 0);
}

TEST_F(Est, ModelReaderStoresWordsListsAndRefusesBadValues) {
  struct Case {
    const char* text;
    int result;
    const char* key;
    std::int32_t value;
  };
  const Case cases[] = {
      {"TCON 7\n", 1, "TCON", 7},
      {"tcu 9 % comment % TCOFF 4\n", 1, "TCOFF", 4},
      {"TSCALE 0\n", 1, "TSCALE", 46},
      {"TSCALE 100\n", 1, "TSCALE", 100},
      {"TPIA 5, 6, 7 TQGV 3\n", 1, "TQGV", 3},
      {"TGHBASEIO 1, 2, 3 TQGH 8\n", 1, "TQGH", 8},
      {"TCON x\n", 0, "TCON", 0},
      {"TPIA 5, y\n", 0, "TPIA", 5},
      {"TCON 3\nTCU 4", 1, "TCU", 0},
  };
  for (const Case& c : cases) {
    sent().clear();
    std::int32_t model[sn_dmf::kWords] = {}, fanout[sn_dmf::kFanoutWords] = {};
    model[sn_dmf::word_of("TSCALE")] = 46;
    const std::string path = dir_.file("m.dmf");
    qls_test::write_file(path, c.text);
    std::FILE* f = std::fopen(path.c_str(), "r");
    EXPECT_EQ(sn_est_read_model(f, path.c_str(), model, fanout), c.result) << c.text;
    std::fclose(f);
    EXPECT_EQ(sn_tm_key(model, c.key), c.value) << c.text;
    EXPECT_EQ(count(SN_EST_F_BAD_FILE), c.result == 0 ? 1 : 0) << c.text;
    if (std::string(c.text).rfind("TPIA 5, 6", 0) == 0) {
      EXPECT_EQ(fanout[0], 5);
      EXPECT_EQ(fanout[2], 6);
      EXPECT_EQ(fanout[3], 7);
    }
  }
}

// --- Routing delays ------------------------------------------------------------------------------

// The row-line delay summed column by column, as the definition reads.
std::vector<std::int32_t> gh_reference(int c, int s, const std::vector<std::int32_t>& loads, std::uint32_t con,
                                       std::uint32_t cu, std::uint32_t off, std::uint32_t scale) {
  std::vector<std::int32_t> out(static_cast<std::size_t>(c));
  for (int i = 0; i < c; ++i) {
    std::uint32_t sum = 0;
    for (int k = 0; k < c; ++k) {
      const std::uint32_t seg = loads[static_cast<std::size_t>(k)] != 0
                                    ? con + cu * static_cast<std::uint32_t>(loads[static_cast<std::size_t>(k)])
                                    : off;
      const bool inside = (k >= i && k <= s) || (k >= s && k <= i);
      sum += (inside ? 100u : scale) * seg;
    }
    out[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(sum / 10000u);
  }
  return out;
}

TEST_F(Est, RowLineDelaysWithAndWithoutLoads) {
  load();
  const int c = columns();
  const std::int32_t off = key("TCOFF");
  std::vector<std::int32_t> loads(static_cast<std::size_t>(c), 0), delays(static_cast<std::size_t>(c), -1);
  for (int s : {0, c / 2, c - 1}) {
    ASSERT_EQ(sn_gh_delay(s, loads.data(), delays.data()), 1);
    for (int i = 0; i < c; ++i) {
      const int m = std::abs(i - s) + 1;
      EXPECT_EQ(delays[static_cast<std::size_t>(i)], (100 * off * m + 46 * off * (c - m)) / 10000) << s << " " << i;
    }
  }
  const std::vector<std::vector<std::int32_t>> patterns = {{1}, {0, 3}, {2, 0, 0, 5}, {1, 1, 1, 1, 1, 1, 1, 1}};
  for (const auto& p : patterns) {
    std::fill(loads.begin(), loads.end(), 0);
    for (std::size_t k = 0; k < p.size() && k < loads.size(); ++k) loads[k] = p[k];
    for (int s = 0; s < c; ++s) {
      ASSERT_EQ(sn_gh_delay(s, loads.data(), delays.data()), 1);
      EXPECT_EQ(delays, gh_reference(c, s, loads, 120, 30, 80, 46)) << "source " << s;
    }
  }
}

TEST_F(Est, RoutingDelayKinds) {
  load();
  EXPECT_EQ(sn_routing_delay(0), 40);  // the larger of TIOGV 40 and TQGV 35
  EXPECT_EQ(sn_routing_delay(1), 8);
  EXPECT_EQ(sn_routing_delay(2), 6);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(sn_routing_delay(3), static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(count(SN_EST_I_TEXT), 1);
}

TEST_F(Est, AmortizedRowLineDelays) {
  load();
  const int c = columns();
  auto share = [&](int n) { return static_cast<float>(((c - 1 - n) * 80 + 150 * n) * 100) / 10000.0f; };
  for (int w : {0, 4, 5, 10}) {
    cmp_get_options()->optimize_for_speed = w;
    const float wf = static_cast<float>(w) / 5.0f;
    const auto single = static_cast<std::int32_t>(std::ceil(wf * (share(1) + 25.0f)));
    EXPECT_EQ(sn_get_amortized_no_differential_gh_delay(1), single) << w;
    EXPECT_EQ(sn_get_amortized_gh_delay(0), 0);
    EXPECT_EQ(sn_get_amortized_gh_delay(1), 0);
    for (int n : {2, 3, c}) {
      const float r = static_cast<float>(n) / static_cast<float>(n + 3);
      float s = (share(n) + r * 25.0f) * static_cast<float>(w) / 5.0f + r * 25.0f;  // TQGH, TQGV
      s = s - (static_cast<float>(single) / 2.0f + wf * (25.0f / 4.0f));
      EXPECT_EQ(sn_get_amortized_gh_delay(n), static_cast<std::int32_t>(std::ceil(s))) << w << " " << n;
    }
    EXPECT_EQ(sn_get_amortized_gh_delay(c + 7), sn_get_amortized_gh_delay(c));
    EXPECT_EQ(sn_get_amortized_no_differential_gh_delay(c + 7), sn_get_amortized_no_differential_gh_delay(c));
  }
  cmp_get_options()->optimize_for_speed = 0;
  EXPECT_EQ(sn_get_amortized_no_differential_gh_delay(3), 0);
  EXPECT_EQ(sn_get_amortized_gh_delay(3), static_cast<std::int32_t>(std::ceil(3.0f / 6.0f * 25.0f)));
}

TEST_F(Est, MultiLevelSynthesisTable) {
  load("WV1064Q100");
  for (int w : {0, 4, 10}) {
    cmp_get_options()->optimize_for_speed = w;
    std::vector<std::int32_t> d(40, 777);
    EXPECT_EQ(sn_fill_mls_device_delays(d.data()), d.data());
    const std::int32_t h = sn_get_amortized_no_differential_gh_delay(1) / 2, v = (25 / 4) * (w / 5);
    const std::int32_t n = sn_get_ddf()->hdr.MaxMC;
    const auto pin = static_cast<std::int32_t>(std::ceil(static_cast<float>(w) / 5.0f * (15.0f + 10.0f)));
    const std::vector<std::int32_t> want = {
        h + v + 20 + 3 + 3, 0, 0, 0, -5, 5 + 3 + 6 / n, 5 + 5 + 8 / n, 5 + 8 / n, h + v + 30 + 30 + pin, 28 + 12,
        0, 0, 10, 10, 10, 10, 10, 10, 10, 10, 10,
        28, 28, 20, 20, 20, 0, 20, 20, 20, 20, 20, 0};
    EXPECT_EQ(std::vector<std::int32_t>(d.begin(), d.begin() + SN_MLS_DELAYS), want) << w;
    for (std::size_t k = SN_MLS_DELAYS; k < d.size(); ++k) EXPECT_EQ(d[k], 777);
    if (w == 0) {
      EXPECT_EQ(d[0], 26);
    }
  }
}

// --- Templates ---------------------------------------------------------------------------------

TEST_F(Est, LogicCellTemplates) {
  load();
  static std::int32_t t[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS];
  ASSERT_EQ(sn_fill_rdf_templates(t), 1);
  const std::int32_t none = SN_NO_PATH;
  // Clock: through the row-to-local stage unless direct; I/O cells use their own keys.
  EXPECT_EQ(t[0][SN_IP_CLK][SN_OP_REG], 10 + 10 + 15);
  EXPECT_EQ(t[1][SN_IP_CLK][SN_OP_REG], 10 + 10);
  EXPECT_EQ(t[0x20][SN_IP_CLK][SN_OP_REG], 12 + 20);
  EXPECT_EQ(t[0][SN_IP_CLK][SN_OP_PIN], 35 + 40);
  EXPECT_EQ(t[0][SN_IP_CLK][SN_OP_SU], 10 + 15 + 5 + 5 + 10);
  EXPECT_EQ(t[0][SN_IP_CLK][SN_OP_COMB], none);
  EXPECT_EQ(t[0][SN_IP_ALD][SN_OP_REG], 20 + 10 + 15);
  EXPECT_EQ(t[0x10][SN_IP_ALD][SN_OP_REG], 20 + 10);
  // Set-up values of data inputs are net of TGHLL without a direct clock.
  EXPECT_EQ(t[0][SN_IP_CIN][SN_OP_SU], 5 + 10 - 10 - 15);
  EXPECT_EQ(t[1][SN_IP_CIN][SN_OP_SU], 5 + 10 - 10);
  EXPECT_EQ(t[0][SN_IP_A][SN_OP_COMB], 20 + 3 + 15 + 3);
  EXPECT_EQ(t[0][SN_IP_D][SN_OP_COMB], 15 + 3 + 15 + 3);
  EXPECT_EQ(t[0][SN_IP_A][SN_OP_COUT], 2 * 15 + 5 + 5);
  EXPECT_EQ(t[0][SN_IP_C][SN_OP_COUT], none);
  EXPECT_EQ(t[0][SN_IP_PIN][SN_OP_COMB], none);
  EXPECT_EQ(t[0][SN_IP_ENA][SN_OP_SU], 10 + 10 - 10);
  EXPECT_EQ(t[0x20][SN_IP_ENA][SN_OP_SU], 18);
  // I/O cells: pin input and the data towards the pin; B to D without paths.
  EXPECT_EQ(t[0x20][SN_IP_PIN][SN_OP_COMB], 30);
  EXPECT_EQ(t[0x20][SN_IP_A][SN_OP_PIN], 28 + 40);
  EXPECT_EQ(t[0x20][SN_IP_A][SN_OP_SU], 28 + 18 - 20);
  for (int port = SN_IP_B; port <= SN_IP_D; ++port)
    for (int o = 0; o < SN_RDF_OPORTS; ++o) EXPECT_EQ(t[0x20][port][o], none);
  // Bit 0x08 changes nothing.
  for (int k = 0; k < SN_RDF_TEMPLATES; ++k)
    if (k & 0x08) {
      EXPECT_EQ(0, std::memcmp(t[k], t[k & ~0x08], sizeof t[k])) << k;
    }
  std::int32_t kinds[SN_RDF_IPORTS][SN_RDF_OPORTS];
  EXPECT_EQ(sn_rdf_delay_type(kinds), 1);
  EXPECT_EQ(kinds[SN_IP_CLK][SN_OP_SU], SN_KIND_TCYCLE);
  EXPECT_EQ(kinds[SN_IP_PIN][SN_OP_PIN], SN_KIND_NONE);
}

TEST_F(Est, EmbeddedArrayTemplates) {
  load("WV1064Q100");
  static std::int32_t d[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS], k[SN_EAB_TEMPLATES][SN_EAB_IPORTS][SN_EAB_OPORTS];
  ASSERT_EQ(sn_fill_eab_templates(d, k), 1);
  const std::int32_t cycle = 120 + 9, m = 12, in_su = 15 - 9;
  // No registers: address and write paths to the data output.
  EXPECT_EQ(d[0][SN_EIP_A0 + 10][SN_EOP_DATA], 12 + 10 + 100 + 8 + 16);
  EXPECT_EQ(k[0][SN_EIP_A0][SN_EOP_DATA], SN_KIND_TPD);
  EXPECT_EQ(d[0][SN_EIP_BE][SN_EOP_DATA], m + 80 + 8 + 16);
  EXPECT_EQ(d[0][SN_EIP_CLKI][SN_EOP_ISU], SN_NO_PATH);
  EXPECT_EQ(k[0][SN_EIP_CLKI][SN_EOP_ISU], SN_KIND_NONE);
  // Input registers.
  EXPECT_EQ(d[1][SN_EIP_CLKI][SN_EOP_ISU], cycle);
  EXPECT_EQ(k[1][SN_EIP_CLKI][SN_EOP_ISU], SN_KIND_TCYCLE);
  EXPECT_EQ(d[1][SN_EIP_WE][SN_EOP_ISU], 13 + in_su);
  EXPECT_EQ(d[1][SN_EIP_A0 + 3][SN_EOP_ISU], 14 + in_su);
  // Data register only: clock to data.
  EXPECT_EQ(d[2][SN_EIP_CLKI][SN_EOP_DATA], 10 + 100 + 8 + 16);
  EXPECT_EQ(k[2][SN_EIP_CLKI][SN_EOP_DATA], SN_KIND_TCO);
  // Output register only.
  EXPECT_EQ(d[4][SN_EIP_CLKO][SN_EOP_DATA], 16 + 10);
  EXPECT_EQ(d[4][SN_EIP_BE][SN_EOP_OSU], m + 100 + in_su);
  EXPECT_EQ(d[4][SN_EIP_WE][SN_EOP_OSU], m + 8 + 80 + in_su);
  EXPECT_EQ(d[4][SN_EIP_A0][SN_EOP_DATA], SN_NO_PATH);
  // Both: nothing beyond the register paths.
  EXPECT_EQ(d[6][SN_EIP_A0][SN_EOP_OSU], SN_NO_PATH);
  EXPECT_EQ(d[6][SN_EIP_CLKI][SN_EOP_DATA], SN_NO_PATH);
  EXPECT_EQ(d[6][SN_EIP_DATA][SN_EOP_ISU], 14 + in_su);
}

TEST_F(Est, PortNames) {
  EXPECT_STREQ(sn_get_iport_name(0), "Clk ");
  EXPECT_STREQ(sn_get_oport_name(5), "Casc");
  EXPECT_STREQ(sn_get_eab_iport_name(3), " WE ");
  EXPECT_STREQ(sn_get_eab_iport_name(6), "A0  ");
  EXPECT_STREQ(sn_get_eab_iport_name(16), "A10 ");
  EXPECT_STREQ(sn_get_eab_oport_name(2), "Data");
  EXPECT_TRUE(sent().empty());
  EXPECT_STREQ(sn_get_iport_name(13), "????");
  EXPECT_STREQ(sn_get_oport_name(-1), "????");
  EXPECT_STREQ(sn_get_eab_iport_name(17), "????");
  EXPECT_EQ(count(SN_EST_I_TEXT), 3);
}

// --- Path matrices ----------------------------------------------------------------------------

class Paths : public Est {
 protected:
  std::int32_t cell(std::uint32_t rdf_bits, std::uint32_t mode_bits = 0) {
    const std::int32_t id = db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    db_rdf* c = db_rec<db_rdf>(id);
    c->rdf_bits = rdf_bits;
    c->mode_bits = mode_bits;
    return id;
  }
  static db_rdf* rec(std::int32_t id) { return db_rec<db_rdf>(id); }
  static std::int32_t eq(const std::vector<std::vector<std::int32_t>>& terms) { return ls_test::make_db_equation(terms); }
  void SetUp() override {
    Est::SetUp();
    while (db_get_last_record() < 30) db_malloc_record(DBRT_RDF, sizeof(db_rdf));
    a_ = cell(RDFPIN | RDFINP);
    b_ = cell(RDFPIN | RDFINP);
  }
  std::int32_t a_ = 0, b_ = 0;
};

TEST_F(Paths, RealSignalsAndFactors) {
  const std::int32_t c = cell(0);
  struct Case {
    std::vector<std::vector<std::int32_t>> terms;
    int valid;
  };
  const Case cases[] = {{{{1}}, 0}, {{{24}}, 0}, {{{-a_}}, 1}, {{{1, 2}}, 1}, {{{a_, b_}, {-b_}}, 1}};
  for (const Case& k : cases) {
    rec(c)->input_eqs[2] = eq(k.terms);
    EXPECT_EQ(sn_is_equation_valid(c, 2), k.valid);
  }
  rec(c)->input_eqs[2] = -eq({{a_}, {1, -b_}});
  EXPECT_EQ(sn_is_equation_valid(c, 2), 1);
  EXPECT_EQ(sn_is_factor_valid(c, 2, b_), 1);
  EXPECT_EQ(sn_is_factor_valid(c, 2, c), 0);
  EXPECT_EQ(sn_is_factor_valid(c, 2, 0), 0);
  rec(c)->input_eqs[2] = 5;
  EXPECT_EQ(sn_is_equation_valid(c, 2), 0);
  EXPECT_EQ(sn_is_factor_valid(c, 2, 5), 0);
}

TEST_F(Paths, ConstantClockAndDirectControls) {
  const std::int32_t c = cell(RDFSYN | RDFGLCLR_CELL);
  rec(c)->input_eqs[2] = eq({{1}});
  rec(c)->input_eqs[3] = eq({{a_}});
  rec(c)->input_eqs[5] = eq({{b_}});
  rec(c)->lut_inputs[0] = a_;
  sn_path_matrix m{};
  m.mask[16] = 99;
  ASSERT_EQ(sn_get_rdf_path_matrix(c, &m), 1);
  EXPECT_EQ(m.template_index, SN_CFG_CLR_DIRECT);
  EXPECT_EQ(m.mask[SN_IP_CLK], 0);
  EXPECT_EQ(m.mask[SN_IP_CLR], 0x02);
  EXPECT_EQ(m.mask[SN_IP_ENA], 0x04);
  EXPECT_EQ(m.mask[SN_IP_A], 0x04);  // the data bit of a registered cell
  EXPECT_EQ(m.mask[SN_IP_B], 0);
  EXPECT_EQ(m.mask[16], 0);
  rec(c)->input_eqs[2] = eq({{b_}});
  ASSERT_EQ(sn_get_rdf_path_matrix(c, &m), 1);
  EXPECT_EQ(m.template_index, SN_CFG_CLR_DIRECT | SN_CFG_CLK_DIRECT);
  EXPECT_EQ(m.mask[SN_IP_CLK], 0x02);
}

TEST_F(Paths, PackedRegisterAddsItsPaths) {
  const std::int32_t comb = cell(RDFCOM), reg = cell(0);
  rec(comb)->lut_inputs[1] = a_;
  rec(reg)->input_eqs[2] = eq({{b_}});
  rec(reg)->input_eqs[10] = eq({{a_}});
  rec(comb)->packed_dual = reg;
  rec(reg)->packed_dual = comb;
  sn_path_matrix m{};
  for (std::int32_t start : {comb, reg}) {
    ASSERT_EQ(sn_get_rdf_path_matrix(start, &m), 1);
    EXPECT_EQ(m.mask[SN_IP_B], 0x01) << start;
    EXPECT_EQ(m.mask[SN_IP_CLK], 0x02) << start;
    EXPECT_EQ(m.mask[SN_IP_OE], 0x08) << start;
  }
  // Two records linking each other without a combinational one end too.
  rec(comb)->rdf_bits = 0;
  ASSERT_EQ(sn_get_rdf_path_matrix(comb, &m), 1);
  EXPECT_EQ(m.mask[SN_IP_B], 0x04);
  EXPECT_EQ(m.mask[SN_IP_CLK], 0x02);
}

TEST_F(Paths, InputOutputCellPorts) {
  const std::int32_t io = cell(RDFPIN | 0x80000000u | RDFGLALOAD_CELL, DB_RDF_PERIPH_INP);
  for (int k = 0; k < 4; ++k) rec(io)->lut_inputs[k] = a_;
  rec(io)->input_eqs[7] = eq({{b_}});
  sn_path_matrix m{};
  ASSERT_EQ(sn_get_rdf_path_matrix(io, &m), 1);
  EXPECT_EQ(m.template_index, SN_CFG_IO_CELL);  // the direct load's bit dropped: no 49th template
  EXPECT_EQ(m.mask[SN_IP_PIN], 0x01 | 0x04);
  EXPECT_EQ(m.mask[SN_IP_A], 0x08);
  for (int port = SN_IP_B; port <= SN_IP_D; ++port) EXPECT_EQ(m.mask[port], 0) << port;
  EXPECT_EQ(m.mask[SN_IP_ALD], 0);  // a peripheral register without feedback has no Reg path
  rec(io)->lut_inputs[0] = io;
  ASSERT_EQ(sn_get_rdf_path_matrix(io, &m), 1);
  EXPECT_EQ(m.mask[SN_IP_A], 0);
}

TEST_F(Paths, CarryAndCascadeChains) {
  const std::int32_t lender = cell(0, DB_RDF_CASCADE), carry_of_lender = cell(RDFCOM);
  rec(lender)->dual_carry_id = carry_of_lender;
  const std::int32_t c = cell(RDFCOM, DB_RDF_SUM | DB_RDF_CASCADE), carry = cell(RDFCOM);
  rec(c)->lender = lender;
  rec(c)->dual_carry_id = carry;
  rec(c)->input_eqs[0] = eq({{carry_of_lender, a_}});
  rec(carry)->input_eqs[0] = eq({{carry_of_lender}, {a_}});
  rec(c)->lut_inputs[0] = a_;
  sn_path_matrix m{};
  ASSERT_EQ(sn_get_rdf_path_matrix(c, &m), 1);
  EXPECT_EQ(m.mask[SN_IP_CIN], 0x20 | 0x10 | 0x01);
  EXPECT_EQ(m.mask[SN_IP_CASC], 0x20 | 0x01);
  EXPECT_EQ(m.mask[SN_IP_A], 0x01 | 0x20 | 0x10);
}

TEST_F(Paths, EmbeddedArrayMatrices) {
  const std::int32_t c = cell(0);
  sn_path_matrix m{};
  m.template_index = 5;
  EXPECT_EQ(sn_get_eab_path_matrix(c, &m), 0);
  EXPECT_EQ(m.template_index, 5);
  const std::int32_t ram = db_malloc_record(DBRT_RDF_RAM, sizeof(db_rdf_ram));
  rec(c)->ram_rdf = ram;
  struct Case {
    std::uint32_t bits;
    std::int32_t index, data, clki, clko, we, be, a5;
  };
  const Case cases[] = {
      {0x00, 0, 0, 0, 0, 0x4, 0, 0x4},        {0x10, 2, 0x1, 0x4, 0, 0, 0, 0},
      {0x40, 1, 0, 0x1, 0, 0x5, 0x1, 0x5},    {0x80, 4, 0, 0, 0x6, 0x2, 0x2, 0x2},
      {0xD0, 7, 0x1, 0x1, 0x6, 0x1, 0x1, 0x1},
  };
  for (const Case& k : cases) {
    db_rec<db_rdf_ram>(ram)->ram_bits = k.bits;
    ASSERT_EQ(sn_get_eab_path_matrix(c, &m), 1);
    EXPECT_EQ(m.template_index, k.index) << k.bits;
    EXPECT_EQ(m.mask[SN_EIP_DATA], k.data) << k.bits;
    EXPECT_EQ(m.mask[SN_EIP_CLKI], k.clki) << k.bits;
    EXPECT_EQ(m.mask[SN_EIP_CLKO], k.clko) << k.bits;
    EXPECT_EQ(m.mask[SN_EIP_WE], k.we) << k.bits;
    EXPECT_EQ(m.mask[SN_EIP_BE], k.be) << k.bits;
    EXPECT_EQ(m.mask[SN_EIP_A0 + 5], k.a5) << k.bits;
  }
}

// --- Dump blocks ------------------------------------------------------------------------------

TEST_F(Est, DelayAndPathBlocks) {
  static std::int32_t t[SN_RDF_TEMPLATES][SN_RDF_IPORTS][SN_RDF_OPORTS];
  for (auto& c : t)
    for (auto& i : c)
      for (auto& o : i) o = SN_NO_PATH;
  t[3][0][1] = -5;
  t[3][0][2] = 123;
  t[3][12][0] = 0;
  const std::string path = dir_.file("block.txt");
  std::FILE* f = std::fopen(path.c_str(), "w");
  sn_dump_rdf_delays(f, 42, 3, t);
  std::int32_t masks[SN_EAB_IPORTS] = {0x3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20};
  sn_dump_rdf_connections(f, 42, masks);
  sn_dump_eab_connections(f, 43, masks);
  std::fclose(f);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::string blank(7, ' '), x = " XXXXX ";
  auto blanks = [&](int n) {
    std::string b;
    for (int k = 0; k < n; ++k) b += blank;
    return b;
  };
  const std::string rule = std::string(51, '-') + "\n";
  const std::string header = "      " + std::string("  Comb   Reg    SU     Pin    Cout   Casc ") + "\n";
  const std::string delays = "Delays for RDF 42\nTemplate #3\n" + header + "Clk : " + blank + "-0.5ns " + " 12.3ns " +
                             blanks(3) + "\n";
  EXPECT_EQ(s.substr(0, delays.size()), delays);
  EXPECT_NE(s.find("\nD   :  0.0ns " + blanks(5) + "\n" + rule + "Paths for RDF 42\n\n" + header + "Clk : " + x + x +
                   blanks(4) + "\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("\nD   : " + blanks(5) + x + "\n" + rule + "EAB Paths for RDF 43\n\n      " + "  I SU   O SU   Data \n" +
                   "Data: " + x + x + blank + "\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("\nA6  : " + blanks(3) + "\n"), std::string::npos) << s;
  EXPECT_EQ(s.substr(s.size() - rule.size()), rule);
}

}  // namespace
