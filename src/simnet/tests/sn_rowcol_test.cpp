// The row/column families' tables and searches, which the second half of
// the extractor builds on: the control and input signals of every Loom
// LAB, the line-load parameters and precalculated coefficients of Weave
// parts, the search along a routed connection's elements with the delay of
// every hop, and the fast-input load model.  The routing-delay functions of
// that second half are stood in for by a hook that records every call.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "genlib/ge_pinclass.h"
#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class RowColumn : public sn_test::Run {
 protected:
  // The run's tables for the fit built so far, as sn_entry makes them
  // before its first netlist.  Internal errors are reported (sent()) and
  // the calls go on with their fallback results, as when the message layer
  // returns.
  bool tables() {
    return sn_begin() && sn_read_timing_model() && sn_fill_resource_table() && sn_fill_bme_labs();
  }
  // A look-up-table cell of LAB `mc` / 8 with a clock equation in slot 2.
  std::int32_t lut_cell(Builder& b, int mc, std::int32_t clock, bool synchronous,
                        const std::array<std::int32_t, 4>& inputs) {
    Macrocell m;
    m.name = "c" + std::to_string(mc);
    m.mc = mc;
    m.registered = true;
    m.eqs[0] = b.signal(inputs[0] != 0 ? DB_ABS(inputs[0]) : DB_VCC_ID);
    m.eqs[2] = b.signal(clock);
    const std::int32_t cell = b.macrocell(m);
    if (synchronous) db_rec<db_rdf>(cell)->rdf_bits |= RDFSYN;
    for (int k = 0; k < 4; ++k) db_rec<db_rdf>(cell)->lut_inputs[k] = inputs[k];
    return cell;
  }
  // Internal errors reported so far.
  static int internal_errors() {
    int n = 0;
    for (msg_id id : sn_test::sent()) n += (id >> 24) == 'I';
    return n;
  }
  std::int32_t& word(int part, int w) { return sn_timing_model[static_cast<std::size_t>(part)][w]; }
};

// --- Loom LAB records -----------------------------------------------------------------------------

TEST_F(RowColumn, LoomLabsCountTheirControlAndInputSignals) {
  Builder b("LM0896J84");
  const std::int32_t clk = b.input("clk", 1), x = b.input("x", 83), y = b.input("y", 84);
  // LAB 0: one clock taken synchronously and not (two control slots);
  // x feeds three look-up-table inputs (once inverted), y one; constants
  // and reserved ids are not signals.  LAB 1 (cells 9 to 16) reads y.
  lut_cell(b, 1, clk, true, {x, -x, DB_VCC_ID, 0});
  lut_cell(b, 2, clk, false, {y, x, DB_GND_ID, 24});
  lut_cell(b, 9, clk, true, {y, 0, 0, 0});
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const sn_bme_lab* labs = sn_bme_labs[0];
  ASSERT_NE(labs, nullptr);
  EXPECT_EQ(labs[0].control[0][0], clk);
  EXPECT_EQ(labs[0].control[0][1], 1);
  EXPECT_EQ(labs[0].control[1][0], clk);
  EXPECT_EQ(labs[0].control[1][1], 0);
  EXPECT_EQ(labs[0].control[2][0], 0) << "clear and load equations are constants";
  const struct {
    int lab;
    std::int32_t signal;
    int loads;
  } cases[] = {{0, x, 3}, {0, y, 1}, {1, y, 1}, {1, x, 0}, {0, DB_VCC_ID, 0}, {0, 24, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "LAB " << c.lab << " signal " << c.signal);
    const int k = sn_bme_lab_input_index(&labs[c.lab], c.signal);
    ASSERT_GE(k, 0);
    EXPECT_EQ(labs[c.lab].input[k][0] == c.signal ? labs[c.lab].input[k][1] : 0, c.loads);
  }
  int used = 0;
  for (const auto& slot : labs[0].input) used += slot[0] != 0;
  EXPECT_EQ(used, 2);
}

TEST_F(RowColumn, AFifthControlSignalOfALabIsAnInternalError) {
  Builder b("LM0896J84");
  std::int32_t clocks[3];
  for (int k = 0; k < 3; ++k) clocks[k] = b.input("k" + std::to_string(k), 83 + (k % 2));
  // (k0, 1), (k0, 0), (k1, 1), (k2, 1): four slots; (k1, 0) is the fifth.
  lut_cell(b, 1, clocks[0], true, {});
  lut_cell(b, 2, clocks[0], false, {});
  lut_cell(b, 3, clocks[1], true, {});
  lut_cell(b, 4, clocks[2], true, {});
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  lut_cell(b, 5, clocks[1], false, {});
  sn_end();
  EXPECT_FALSE(tables());
  EXPECT_EQ(sn_test::count_sent(SN_I_TABLE), 1) << sn_test::sent_text();
}

TEST_F(RowColumn, LabInputsHashIntoThirtySevenSlotsWithWrapAround) {
  sn_bme_lab lab{};
  // Signals 36 + 37k all start at slot 36: the second wraps to slot 0.
  const std::pair<std::int32_t, int> cases[] = {{36, 36}, {73, 0}, {110, 1}, {-73, 0}, {38, 1 + 1}};
  for (const auto& [signal, slot] : cases) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(sn_add_bme_lab_input(&lab, signal), 1);
    EXPECT_EQ(sn_bme_lab_input_index(&lab, DB_ABS(signal)), slot);
  }
  EXPECT_EQ(lab.input[0][1], 2) << "73 and -73 are one signal";
  // Fill every slot: 37 distinct signals fit, the 38th is an internal error.
  int distinct = 4;
  for (std::int32_t s = 200; distinct < 37; ++s)
    if (sn_bme_lab_input_index(&lab, s) >= 0 && lab.input[sn_bme_lab_input_index(&lab, s)][0] == 0) {
      ASSERT_EQ(sn_add_bme_lab_input(&lab, s), 1);
      ++distinct;
    }
  EXPECT_EQ(sn_bme_lab_input_index(&lab, 1000), -1);
  EXPECT_EQ(sn_add_bme_lab_input(&lab, 1000), 0);
  EXPECT_EQ(sn_test::count_sent(SN_I_TABLE), 1);
  EXPECT_EQ(sn_add_bme_lab_input(&lab, 36), 1) << "a known signal still counts";
  EXPECT_EQ(sn_add_bme_lab_input(&lab, 7), 1) << "a reserved id is no signal";
  EXPECT_EQ(sn_test::count_sent(SN_I_TABLE), 1);
}

// --- Weave line parameters -------------------------------------------------------------------------

TEST_F(RowColumn, LineParametersNameTheirTimingModelWords) {
  Builder b("WV1064Q100");
  b.input("a", 1);
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  // Words: GH from 121, GV 145, fast lines 169, bus 193, bus clock 217;
  // K0..K10 at +0, S0..S10 at +11, K11 at +22, S11 at +23.
  const struct {
    int type, number, word;
  } cases[] = {{0, 101, 121}, {0, 109, 129}, {0, 110, 132}, {0, 118, 140}, {0, 119, 144},
               {0, 120, 143}, {1, 104, 148}, {3, 113, 183}, {4, 106, 198}, {5, 120, 239}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << c.type << " number " << c.number);
    EXPECT_EQ(sn_get_ll_timing_parameter(0, c.type, c.number), &word(0, c.word));
  }
  const std::pair<int, int> refused[] = {{0, 100}, {1, 121}, {2, 105}, {6, 105}, {-1, 105}};
  for (const auto& [type, number] : refused) {
    SCOPED_TRACE(::testing::Message() << "type " << type << " number " << number);
    sn_test::sent().clear();
    EXPECT_EQ(sn_get_ll_timing_parameter(0, type, number), nullptr);
    EXPECT_EQ(sn_test::count_sent(SN_I_TEXT), 1);
  }
}

TEST_F(RowColumn, PrecalculatedLineTablesFollowTheirCoefficients) {
  Builder b("WV1064Q100");
  b.input("a", 1);
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  // With every line key missing, every scale word the models divide by
  // becomes 1 and the other words stay 0.
  for (int first : {121, 145, 169, 193, 217})
    for (int w = 0; w < 24; ++w) word(0, first + w) = 0;
  for (int type : {0, 1, 3, 4, 5}) {
    std::vector<float> t;
    sn_precalculate_ll_tlab_numerator(t, 0, type);
    sn_precalculate_ll_tlab_num_exp(t, 0, type);
    sn_precalculate_ll_distance_coefficients(t, sn_ddf[0]->aux_hdr.columns, 0, type);
  }
  for (int first : {121, 145, 169, 193, 217}) {
    for (int s : {3, 4, 5, 6, 7, 8, 1, 2}) EXPECT_EQ(word(0, first + 11 + s), 1) << first << " S" << s;
    EXPECT_EQ(word(0, first + 23), 1) << first << " S11";
    EXPECT_EQ(word(0, first + 22), 1) << first << " K11";
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(word(0, first + k), 0) << first << " K" << k;
    for (int s : {0, 9, 10}) EXPECT_EQ(word(0, first + 11 + s), 0) << first << " S" << s;
  }
  const auto& num = sn_ll_tlab_numerator_table[0];
  const auto& coef = sn_ll_coefficient_table[0];
  ASSERT_EQ(num.size(), 6u);
  EXPECT_TRUE(num[2].empty()) << "2 is no line type";
  for (int type : {0, 1, 3, 4, 5}) EXPECT_EQ(num[static_cast<std::size_t>(type)].size(), 42u) << type;
  const std::size_t columns = static_cast<std::size_t>(sn_ddf[0]->aux_hdr.columns);
  EXPECT_EQ(coef[0].size(), columns + 7);
  EXPECT_EQ(coef[3].size(), columns + 7);
  EXPECT_EQ(coef[4].size(), static_cast<std::size_t>(sn_ddf[0]->pkg_pin_count));

  // Worked by hand for K3 20, S3 10, K4 30, S4 10, K11 5, S11 2, K5 30, S5 10,
  // K6 20, S6 10: a = 3, b = 2, c = 2.5; the numerator at 1 is
  // 2.5 - 1 / cosh(1), the exponent table at 1 is 1 - e, the coefficient at
  // 0 is 1 - e^(2/3).
  const int gh = 121;
  const std::pair<int, int> values[] = {{3, 20}, {14, 10}, {4, 30},  {15, 10}, {22, 5},
                                        {23, 2}, {5, 30},  {16, 10}, {6, 20},  {17, 10}};
  for (const auto& [w, v] : values) word(0, gh + w) = v;
  std::vector<float> n, e, k;
  sn_precalculate_ll_tlab_numerator(n, 0, 0);
  sn_precalculate_ll_tlab_num_exp(e, 0, 0);
  sn_precalculate_ll_distance_coefficients(k, 4, 0, 0);
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_NEAR(n[1], 1.8519457f, 1e-6);
  EXPECT_NEAR(n[3], 1.5f, 1e-6) << "x = 0 at i = a";
  EXPECT_NEAR(e[1], static_cast<float>(1.0 - std::exp(1.0)), 1e-6);
  EXPECT_NEAR(e[3], 0.0f, 1e-6);
  ASSERT_EQ(k.size(), 11u);
  EXPECT_NEAR(k[0], static_cast<float>(1.0 - std::exp(2.0 / 3.0)), 1e-6);
  EXPECT_NEAR(k[2], 0.0f, 1e-6);
}

// --- The search along a routed connection --------------------------------------------------------

// Every hop's routing-delay call: (type, previous type) and the context's
// element, previous element and parent; each hop's delay is its type.
struct Hop {
  int type, previous;
  std::int32_t element, previous_element, parent;
  bool operator==(const Hop&) const = default;
};
std::vector<Hop>& hops() {
  static std::vector<Hop> h;
  return h;
}
std::int32_t record_hop(int type, int previous, sn_route_context* c) {
  hops().push_back({type, previous, c->element, c->previous_element, c->parent});
  return type;
}

class Route : public RowColumn {
 protected:
  void SetUp() override {
    RowColumn::SetUp();
    hops().clear();
    sn_routing_delay_for_tests = record_hop;
  }
  db_mux_element* element(std::int32_t id) { return db_rec<db_mux_element>(id); }
  std::int32_t place(std::int32_t id, int row, int column, int used_as = 0) {
    element(id)->info_row = row;
    element(id)->info_column = column;
    element(id)->used_as = used_as;
    return id;
  }
};

TEST_F(Route, AConnectionAddsEveryHopFromItsEndBackToTheSource) {
  Builder b("LM0896J84");
  const std::int32_t x = b.input("x", 83);
  const std::int32_t src = lut_cell(b, 1, x, false, {x, 0, 0, 0});
  const std::int32_t dst = lut_cell(b, 14, x, false, {src, 0, 0, 0});  // row 0, LAB 1 (column 1)
  // src's cell -> a column line (a dead end) and a row line -> the PIA of
  // another column, a PIA of row 1, then the PIA of dst's LAB.
  const std::int32_t pia = place(b.mux(4, {}), 0, 1);
  const std::int32_t other = place(b.mux(4, {}), 0, 2), below = place(b.mux(4, {}), 1, 1);
  const std::int32_t gh = place(b.mux(8, {other, below, pia}), 0, -1);
  const std::int32_t gv = place(b.mux(13, {}), -1, 0);
  const std::int32_t cell = place(b.mux(1, {gv, gh}, src), 0, 0);
  db_rec<db_rdf>(dst)->mux = pia;  // the destination's element: its PIA's column
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const std::int32_t delay =
      sn_bme_interconnect_delay(sn_resource_index(src), sn_resource_index(dst), 0, 0, 0);
  EXPECT_EQ(internal_errors(), 0) << sn_test::sent_text();
  const std::vector<Hop> expected = {{4, 26, pia, 0, gh},   {4, 4, pia, 0, gh},     {8, 4, gh, pia, cell},
                                     {8, 8, gh, pia, cell}, {1, 8, cell, gh, cell}, {1, 1, cell, gh, cell}};
  EXPECT_EQ(hops(), expected);
  EXPECT_EQ(delay, 4 + 4 + 8 + 8 + 1 + 1);
  for (std::int32_t id : {pia, other, below, gh, gv, cell})
    EXPECT_EQ(db_ptr(id)->flags & 1u, 0u) << "visited mark left on " << id;
}

TEST_F(Route, ControlTargetsRoutingLoopsAndIoElements) {
  Builder b("LM0896J84");
  const std::int32_t x = b.input("x", 83);
  const std::int32_t src = lut_cell(b, 1, x, false, {x, 0, 0, 0});
  Macrocell out;
  out.name = "q";
  out.mc = 10;
  out.pin = true;
  out.eqs[0] = b.signal(src);
  const std::int32_t pin = b.macrocell(out);
  // The pin's output enable, inverted (target 2, "OE-"): the element used
  // as OE+ is passed by, the one used as OE- ends the path.
  const std::int32_t oe_minus = place(b.mux(17, {}), -1, -1, 2);
  const std::int32_t oe_plus = place(b.mux(17, {}), -1, -1, 1);
  const std::int32_t cell = place(b.mux(1, {oe_plus, oe_minus}, src), 0, 0);
  place(b.mux(6, {}, pin), 0, -1);
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const int s = sn_resource_index(src), d = sn_resource_index(pin);
  EXPECT_EQ(sn_bme_interconnect_delay(s, d, 0, 10, 1), 17 + 17 + 1 + 1);
  ASSERT_EQ(hops().size(), 4u);
  EXPECT_EQ(hops()[0].element, oe_minus);

  // A loop: the cell's element feeds a line that feeds it back.  That
  // branch is an internal error naming the element met twice, and the
  // search goes on with the next.
  const std::int32_t loop = place(b.mux(8, {cell}), 0, -1);
  db_tail<std::int32_t>(element(cell))[0] = loop;
  sn_test::sent().clear();
  hops().clear();
  EXPECT_EQ(sn_bme_interconnect_delay(s, d, 0, 10, 1), 17 + 17 + 1 + 1);
  EXPECT_EQ(sn_test::count_sent(SN_I_NO_PATH), 1) << sn_test::sent_text();
  for (std::int32_t id : {cell, loop, oe_minus, oe_plus}) EXPECT_EQ(db_ptr(id)->flags & 1u, 0u) << id;

  // A VIO element below the source is a dead end; as the source it is
  // followed.
  const std::int32_t vio = place(b.mux(7, {oe_minus}), -1, 0);
  db_tail<std::int32_t>(element(cell))[0] = vio;
  db_tail<std::int32_t>(element(cell))[1] = 0;
  sn_test::sent().clear();
  EXPECT_EQ(sn_bme_interconnect_delay(s, d, 0, 10, 1), 0);
  EXPECT_EQ(sn_test::count_sent(SN_I_NO_PATH), 1) << "no path: " << sn_test::sent_text();
  db_rec<db_rdf>(src)->mux = vio;
  hops().clear();
  EXPECT_EQ(sn_bme_interconnect_delay(s, d, 0, 10, 1), 17 + 17 + 7 + 7);
}

// --- Fast inputs -----------------------------------------------------------------------------------

TEST_F(RowColumn, LoomFastInputLoadsWeighTheirColumns) {
  Builder b("LM0896J84");
  const std::int32_t fast = b.input("fast", 1), other = b.input("other", 2);
  // Row 0: the fast input feeds two look-up-table inputs in LAB 0 (column
  // 0) and clocks LAB 2 (column 2) without RDFSYN.
  lut_cell(b, 1, other, false, {fast, fast, 0, 0});
  const std::int32_t dst = lut_cell(b, 17, fast, false, {other, 0, 0, 0});
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const int cu = 2000, con = 500, coff = 300, glob = 4, scale = 46;
  word(0, SN_W(TFASTCU)) = cu;
  word(0, SN_W(TFASTCON)) = con;
  word(0, SN_W(TFASTCOFF)) = coff;
  word(0, SN_W(TGLOBCU)) = glob;
  ASSERT_EQ(word(0, SN_W(TSCALE)), scale);
  const int s = sn_resource_index(fast), d = sn_resource_index(dst);
  ASSERT_EQ(sn_get_column(d), 2);
  const int side = ge_get_pin_position(db_rec<db_rdf>(fast)->pin, sn_ddf[0]);
  const int far = (side & 1) ? 4 : -1;
  // Column loads: 0: 2 x TFASTCU + TFASTCON, 1 and 3: TFASTCOFF, 2: TFASTCU + TFASTCON.
  const int loads[4] = {2 * cu + con, coff, cu + con, coff};
  const auto expected = [&](int near) {
    long sum = 0;
    for (int c = 0; c < 4; ++c)
      sum += loads[c] * ((c >= std::min(near, far) && c <= std::max(near, far)) ? 100 : scale);
    return std::max<long>(sum / 10000, glob);
  };
  EXPECT_EQ(sn_bme_fast_input_delay(s, d, 0, 0), expected(sn_get_column(d)));
  EXPECT_EQ(sn_bme_fast_input_delay(s, d, 0, 1), expected(far)) << "all columns scaled";
  // Row 1 has no LAB using the input: TGLOBCU.
  const std::int32_t row1 = b.mux(8, {});
  db_rec<db_mux_element>(row1)->info_row = 1;
  EXPECT_EQ(sn_bme_fast_input_delay(s, d, row1, 0), glob);
  EXPECT_EQ(internal_errors(), 0) << sn_test::sent_text();
}

}  // namespace
