// Routing delay functions of the row/column families: which kind pairs each
// family allows and what their fixed hops cost, the Loom row-line load
// model and the Basalt skew-table models, worked from the generated timing
// models.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "genlib/app/ge_maf.h"
#include "sn_testenv.h"

namespace {

using qls_fit::Builder;
using qls_fit::Macrocell;

class Route : public sn_test::Run {
 protected:
  bool tables() { return sn_begin() && sn_read_timing_model() && sn_fill_resource_table() && sn_fill_bme_labs(); }
  // A registered look-up-table cell at 1-based cell mc reading the inputs.
  std::int32_t cell(Builder& b, int mc, const std::array<std::int32_t, 4>& inputs) {
    Macrocell m;
    m.name = "c" + std::to_string(mc);
    m.mc = mc;
    m.registered = true;
    m.eqs[0] = b.signal(inputs[0] != 0 ? DB_ABS(inputs[0]) : DB_VCC_ID);
    const std::int32_t id = b.macrocell(m);
    for (int k = 0; k < 4; ++k) db_rec<db_rdf>(id)->lut_inputs[k] = inputs[k];
    return id;
  }
  sn_route_context context(std::int32_t source, std::int32_t destination, std::int32_t element) {
    sn_route_context c;
    c.source = sn_resource_index(source);
    c.destination = sn_resource_index(destination);
    c.element = element;
    return c;
  }
  static int errors(msg_id id) { return sn_test::count_sent(id); }
  // The hop from an element of kind `from` into one of kind `to`.
  static std::int32_t hop(int from, int to, sn_route_context* c) { return sn_routing_delay_function(from, to, c); }
};

TEST_F(Route, EachFamilyAllowsItsHopsAndRefusesTheRest) {
  struct Hop {
    int from, to;
    std::int32_t delay;  // -1: an illegal pair
  };
  struct Family {
    const char* part;
    std::vector<Hop> hops;
  };
  const Family families[] = {
      {"LM0896J84",
       {{SN_MT_MCELL, SN_MT_GH, 25}, {SN_MT_MCELL, SN_MT_GV, 25}, {SN_MT_VIO, SN_MT_GV, 40}, {SN_MT_HIO, SN_MT_GH, 30},
        {SN_MT_GV, SN_MT_GH, 10}, {SN_MT_GH, SN_MT_PIA, 15}, {SN_MT_FINPGH, SN_MT_PIA, 15}, {SN_MT_GH, SN_MT_PCLK, 0},
        {SN_MT_FINPGH, SN_MT_POE, 0}, {SN_MT_PIA, SN_MT_END, 0}, {SN_MT_PIA, SN_MT_PIA, 0}, {SN_MT_GV, SN_MT_PIA, -1},
        {SN_MT_MCSWAP, SN_MT_GH, -1}, {SN_MT_UNKNOWN, SN_MT_GH, -1}}},
      {"BS1064J44",
       {{SN_MT_GH, SN_MT_PIA, 15}, {SN_MT_GH, SN_MT_HIO, 0}, {SN_MT_FINP, SN_MT_PCLR, 0}, {SN_MT_GV, SN_MT_PIA, -1},
        {SN_MT_FINPGH, SN_MT_PIA, -1}, {SN_MT_GH, SN_MT_GH, 0}}},
      {"WV1064Q100",
       {{SN_MT_MCSWAP, SN_MT_GH, 25}, {SN_MT_RAMBIT, SN_MT_GH, 25}, {SN_MT_MCSWAP, SN_MT_HHL, 22},
        {SN_MT_MCSWAP, SN_MT_HHR, 22}, {SN_MT_RAMBIT, SN_MT_RAMGV, 25}, {SN_MT_HHR, SN_MT_RAMPIA, 15},
        {SN_MT_RAMGV, SN_MT_GH, 10}, {SN_MT_GV, SN_MT_HHL, 10}, {SN_MT_MCELL, SN_MT_MCSWAP, 0},
        {SN_MT_FINPBUF, SN_MT_FINPGH, 0}, {SN_MT_PCE, SN_MT_FINPBUF, 0}, {SN_MT_GH, SN_MT_PCLK, -1},
        {SN_MT_GH, SN_MT_PCLR, -1}, {SN_MT_GV, SN_MT_PIA, -1}, {SN_MT_MCELL, SN_MT_GH, -1}}},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(f.part);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    Builder b(f.part);
    const std::int32_t x = cell(b, 1, {}), y = cell(b, 2, {x, 0, 0, 0});
    ASSERT_TRUE(tables()) << sn_test::sent_text();
    sn_route_context c = context(x, y, 0);
    c.element = 77;
    for (const Hop& h : f.hops) {
      sn_test::sent().clear();
      const std::int32_t delay = hop(h.from, h.to, &c);
      EXPECT_EQ(errors(SN_I_NO_PATH), h.delay < 0 ? 1 : 0) << h.from << " -> " << h.to;
      EXPECT_EQ(delay, h.delay < 0 ? 0 : h.delay) << h.from << " -> " << h.to;
    }
  }
}

TEST_F(Route, LoomRowLineWeighsItsLoadsByColumn) {
  Builder b("LM0896J84");
  const std::int32_t y = b.input("y", 84);
  // The source in column 0 of row 0; two loads in column 2, one in column 3.
  const std::int32_t s = cell(b, 2, {y, 0, 0, 0});
  const std::int32_t d = cell(b, 17, {s, 0, 0, 0});
  cell(b, 18, {s, 0, 0, 0});
  cell(b, 25, {s, 0, 0, 0});
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const std::int32_t line = b.mux(SN_MT_GH, {});
  sn_route_context c = context(s, d, line);
  ASSERT_EQ(sn_get_column(c.source), 0);
  ASSERT_EQ(sn_get_column(c.destination), 2);
  // Segments: columns 0 and 1 unloaded (TCOFF 80), column 2 TCON 120 + 2 TCU 30, column 3 120 + 30.
  const std::uint32_t seg[] = {80, 80, 180, 150};
  auto weighted = [&](int lo, int hi, bool near) {
    std::uint32_t sum = 0;
    for (int col = 0; col < 4; ++col) {
      const bool inside = col >= lo && col <= hi;
      sum += ((inside == near) ? 100u : 46u) * seg[col];
    }
    return sum;
  };
  EXPECT_EQ(hop(SN_MT_GH, SN_MT_GH, &c), static_cast<std::int32_t>(weighted(0, 2, true) / 10000u));
  c.target = 2;  // a clock input: the near span runs from the source to the left end
  const std::uint32_t near = weighted(-1, 0, true), far = weighted(-1, 0, false);
  EXPECT_EQ(hop(SN_MT_GH, SN_MT_GH, &c), static_cast<std::int32_t>(std::min(near, far) / 10000u));
  c.from_dedicated_input = 1;
  EXPECT_EQ(hop(SN_MT_GH, SN_MT_GH, &c), 0);
  EXPECT_TRUE(sn_test::sent().empty() || errors(SN_I_NO_PATH) == 0);
}

TEST_F(Route, LoomFastInputNoLabOfItsRowUsesGivesTheGlobalFloor) {
  Builder b("LM0896J84");
  const std::int32_t x = b.input("x", 83);
  const std::int32_t d = cell(b, 33, {x, 0, 0, 0});  // row 1: row 0 does not read x
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const std::int32_t row_line = b.mux(SN_MT_FINPGH, {});
  sn_route_context c = context(x, d, b.mux(SN_MT_FINP, {row_line}));
  c.previous_element = row_line;
  EXPECT_EQ(hop(SN_MT_FINP, SN_MT_FINPGH, &c), 30);  // TGLOBCU
}

// The kinds of the elements that the sources of the given kinds reach in a
// routing architecture, counted per kind, the LABs (row, column) with a
// LAB input reached, and the elements no source reaches.
struct Reach {
  std::map<int, int> per_kind;
  std::set<std::pair<int, int>> labs;
  std::vector<int> missed;
};
Reach reach_from(const maf_record& maf, const std::set<int>& sources) {
  auto kind_of = [&](int e) { return maf.element_types[maf.elements[e]->type_index].type; };
  std::vector<bool> seen(static_cast<std::size_t>(maf.num_elements));
  std::vector<int> queue;
  for (int e = 0; e < maf.num_elements; ++e)
    if (sources.count(kind_of(e))) queue.push_back(e);
  while (!queue.empty()) {
    const maf_element* from = maf.elements[queue.back()];
    queue.pop_back();
    for (int k = 0; k < from->num_dests; ++k)
      if (!seen[static_cast<std::size_t>(from->dests[k])]) {
        seen[static_cast<std::size_t>(from->dests[k])] = true;
        queue.push_back(from->dests[k]);
      }
  }
  Reach r;
  for (int e = 0; e < maf.num_elements; ++e) {
    if (seen[static_cast<std::size_t>(e)]) {
      ++r.per_kind[kind_of(e)];
      if (kind_of(e) == SN_MT_PIA) r.labs.insert({maf.elements[e]->row, maf.elements[e]->column});
    } else if (!sources.count(kind_of(e))) r.missed.push_back(e);
  }
  return r;
}

// Every connection of each generated routing architecture, as the kinds of
// its two elements, is a hop the family's routing-delay table allows, and
// the part stays routable: the logic (macrocells, memory bits) and the pins
// (row, column and dedicated inputs) together reach every element (some
// LAB inputs are the dedicated inputs' alone); the logic alone every pin
// and memory input; each of the two some input of every LAB.
TEST_F(Route, EveryConnectionOfTheGeneratedArchitecturesIsLegal) {
  for (const char* part : {"LM0896J84", "LM1048J44", "LM1536Q208", "BS1064J44", "WV1064Q100", "WV4000Q100"}) {
    SCOPED_TRACE(part);
    db_end();
    ASSERT_EQ(db_begin(), 1);
    Builder b(part);
    ASSERT_TRUE(sn_begin()) << sn_test::sent_text();
    maf_record maf{};
    ASSERT_EQ(ge_open_maf(&maf, part, 0, 0), 1);
    std::set<std::pair<int, int>> illegal;
    int connections = 0;
    for (int e = 0; e < maf.num_elements; ++e) {
      const maf_element* from = maf.elements[e];
      const int kind = maf.element_types[from->type_index].type;
      for (int k = 0; k < from->num_dests; ++k) {
        const maf_element* to = maf.elements[from->dests[k]];
        const int next = maf.element_types[to->type_index].type;
        ++connections;
        if (!sn_routing_connection_is_legal(kind, next)) illegal.insert({kind, next});
      }
    }
    const std::set<int> logic = {SN_MT_MCELL, SN_MT_RAMBIT}, pins = {SN_MT_HIO, SN_MT_VIO, SN_MT_FINP};
    std::set<int> drivers = logic;
    drivers.insert(pins.begin(), pins.end());
    std::map<int, int> elements;
    for (int e = 0; e < maf.num_elements; ++e) ++elements[maf.element_types[maf.elements[e]->type_index].type];
    Reach all = reach_from(maf, drivers), from_logic = reach_from(maf, logic), from_pins = reach_from(maf, pins);
    EXPECT_TRUE(all.missed.empty()) << all.missed.size() << " elements, the first " << all.missed.front();
    for (int kind : {SN_MT_RAMPIA, SN_MT_HIO, SN_MT_VIO})
      EXPECT_EQ(from_logic.per_kind[kind], elements[kind]) << "kind " << kind << " from the logic";
    EXPECT_EQ(from_logic.labs, all.labs);
    EXPECT_EQ(from_pins.labs, all.labs);
    EXPECT_EQ(static_cast<int>(all.labs.size()), maf.rows * maf.columns);
    ge_close_maf(&maf);
    EXPECT_GT(connections, 0);
    for (const auto& [kind, next] : illegal) ADD_FAILURE() << "kind " << kind << " into kind " << next;
    sn_end();
  }
}

// devgen refuses the descriptions whose architecture would need a hop the
// family's table lacks: half-row lines off Weave, and a Weave part without
// a dedicated clock input to feed its peripheral clocks.
TEST(Devgen, RefusesArchitecturesTheDelayTableCannotTime) {
  struct Case {
    const char* file;
    const char *line, *replacement, *complaint;
  };
  const Case cases[] = {
      {"basalt_bs1064.dev", "route    gh 74 gv 16\n", "route    gh 74 gv 16 hh 4\n",
       "half-row lines (route hh) belong to Weave parts alone"},
      {"weave_wv1064.dev", "ded      GCLK GOE GCLR DI\n", "ded      DI GOE GCLR DI\n",
       "a Weave part needs a dedicated clock input to feed its peripheral clocks"},
      {"weave_wv1064.dev", "", "", ""},  // as it is: written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + c.replacement);
    std::string text = qls_test::read_file(qls_test::source_dir() + "/data/devices/" + c.file);
    const std::size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string(c.line).size(), c.replacement);
    qls_test::TempDir dir;
    std::string log;
    const int status = qls_test::run_devgen(dir, text, &log);
    if (c.complaint[0] == '\0') {
      EXPECT_EQ(status, 0) << log;
    } else {
      EXPECT_NE(status, 0);
      EXPECT_NE(log.find(c.complaint), std::string::npos) << log;
    }
  }
}

class Basalt : public Route {
 protected:
  void SetUp() override {
    Route::SetUp();
    b_ = std::make_unique<Builder>("BS1064J44");
    src_ = cell(*b_, 1, {});    // LAB 0: row 0, column 0
    dst_ = cell(*b_, 17, {src_, 0, 0, 0});  // LAB 1: row 0, column 1
    b_->mux(SN_MT_PIA, {}, dst_);
    ASSERT_TRUE(tables()) << sn_test::sent_text();
    line_ = b_->mux(SN_MT_GH, {b_->mux(SN_MT_PIA, {}), b_->mux(SN_MT_PIA, {})});
    out_ = b_->mux(SN_MT_MCELL, {line_}, src_);
  }
  std::unique_ptr<Builder> b_;
  std::int32_t src_ = 0, dst_ = 0, line_ = 0, out_ = 0;
};

TEST_F(Basalt, RowLineSkewByDistanceAndFanout) {
  sn_route_context c = context(src_, dst_, out_);
  c.previous_element = line_;
  // Distance 1, fan-out 2: (920 + 92 * 2 + 45) / 46, after TQGH 25.
  EXPECT_EQ(hop(SN_MT_MCELL, SN_MT_GH, &c), 25 + (920 + 92 * 2 + 45) / 46);
  // A source pin past the left end and a destination past the right end:
  // distance columns + 1 takes the last entry.
  sn_resource[static_cast<std::size_t>(c.source)].lab = -1;
  db_rec<db_rdf>(src_)->pin = 0;
  ASSERT_EQ(sn_get_column(c.source), -1);
  sn_resource[static_cast<std::size_t>(c.destination)].lab = 1;
  EXPECT_EQ(sn_add_routing_delay_bmg_gh(&c), (1380 + 138 * 2 + 45) / 46);
  // Base 1 and no gradient at TSCALE 46 gives 1; nothing gives 0.
  sn_resource[static_cast<std::size_t>(c.source)].lab = 0;
  sn_skew_gh_from_lc_base[0][1] = 1;
  sn_skew_gh_from_lc_gradient[0][1] = 0;
  EXPECT_EQ(sn_add_routing_delay_bmg_gh(&c), 1);
  sn_skew_gh_from_lc_base[0][1] = 0;
  EXPECT_EQ(sn_add_routing_delay_bmg_gh(&c), 0);
  EXPECT_EQ(errors(SN_I_TEXT), 0);
}

TEST_F(Basalt, ColumnLineDistanceBeyondTheLastEntryIsAnInternalError) {
  const std::int32_t gv = b_->mux(SN_MT_GV, {b_->mux(SN_MT_GH, {})});
  sn_route_context c = context(src_, dst_, out_);
  c.previous_element = gv;
  c.parent = b_->mux(SN_MT_GV, {});
  db_rec<db_mux_element>(c.parent)->info_row = 0;
  auto& source = sn_resource[static_cast<std::size_t>(c.source)];
  source.lab = 2 * 3;  // row 3: distance 3, rows + 1
  EXPECT_EQ(sn_add_routing_delay_bmg_gv(&c), (1472 + 69 + 45) / 46);
  EXPECT_EQ(errors(SN_I_TEXT), 0);
  source.lab = 2 * 4;  // row 4: rows + 2
  EXPECT_EQ(sn_add_routing_delay_bmg_gv(&c), 0);
  EXPECT_EQ(errors(SN_I_TEXT), 1);
}

}  // namespace

namespace {

// The placed Loom fit (its netlist through the whole extractor:
// sn_flow_test): the interconnect from pin a into the cell x adds the pin's
// hop into the row line, the row line's own load delay and the hop into
// the LAB.
TEST_F(Route, PlacedLoomPinIntoCellSumsItsHops) {
  qls_fit::standard_fit("loom_placed");
  ASSERT_TRUE(tables()) << sn_test::sent_text();
  const sn_test::Model m = sn_test::read_model("LM0896J84");
  std::int32_t a = 0, x = 0;
  for (std::int32_t r = db_find_next_record(0, DBRT_RDF); r != 0; r = db_find_next_record(r, DBRT_RDF)) {
    if (db_rec<db_rdf>(r)->rdf_bits & RDFINP && a == 0) a = r;
    if (db_rec<db_rdf>(r)->rdf_bits & RDFCOM) x = r;
  }
  const int src = sn_resource_index(a), dst = sn_resource_index(x);
  // Only column 0 (x's LAB) reads a: TCON + TCU there, TCOFF elsewhere; full
  // weight from the pin's end column to column 0.
  const int end = sn_get_column(src), lo = std::min(end, 0), hi = std::max(end, 0);
  long sum = 0;
  for (int col = 0; col < 4; ++col) {
    const long seg = col == 0 ? m["TCON"] + m["TCU"] : m["TCOFF"];
    sum += (col >= lo && col <= hi ? 100 : 46) * seg;
  }
  EXPECT_EQ(sn_interconnect_delay(src, dst, 0, 0, 0), m["TIOGH"] + sum / 10000 + m["TGHLL"]);
  EXPECT_TRUE(sn_test::sent().size() <= 1) << sn_test::sent_text();
}

}  // namespace
