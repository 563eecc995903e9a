// The timing-driven guide on small netlists with hand-computed times: Tpd
// on the output, on the input and project-wide, Tsu, Tco, a register
// feeding itself, clock halving, carry and cascade chains, Cut, the
// clear/preset cut, a loop; slack allocation steps, costs, weights, bounds,
// the cell dump and a long chain.

#include <pthread.h>

#include <fstream>
#include <sstream>

#include "tpr_testenv.h"

TPR_TEST_DELAY_SERVICES

namespace {

using Guide = tpr_test::Env;

TEST(TprMath, AdditionKeepsTheInfinitiesAndSaturates) {
  struct Case {
    std::int32_t a, b, sum;
  };
  for (const Case& k : {Case{TPR_NEG_INF, 5, TPR_NEG_INF}, Case{TPR_INF, -5, TPR_INF}, Case{5, TPR_NEG_INF, TPR_NEG_INF},
                        Case{5, TPR_INF, TPR_INF}, Case{7, -3, 4}, Case{2000000000, 2000000000, TPR_INF},
                        Case{-2000000000, -2000000000, TPR_NEG_INF}}) {
    EXPECT_EQ(tpr_add(k.a, k.b), k.sum) << k.a << " + " << k.b;
  }
  EXPECT_EQ(tpr_sub(0, TPR_INF), TPR_NEG_INF);
  EXPECT_EQ(tpr_sub(0, TPR_NEG_INF), TPR_INF);
  EXPECT_EQ(tpr_sub(10, 3), 7);
}

TEST(TprMath, RequirementTexts) {
  EXPECT_EQ(tpr_string_to_time("", -1), -1);
  EXPECT_EQ(tpr_string_to_time("10ns", -1), 100);
  EXPECT_EQ(tpr_string_to_time("50MHz", -1), 200);
  EXPECT_EQ(tpr_string_to_time("1.5us", -1), 15000);
}

// in -> comb -> out: arrival 10 at comb.A and 20 at out.A, 30 at the pin.
TEST_F(Guide, TpdOnTheOutputTheInputOrProjectWide) {
  struct Case {
    const char* what;
    int output_tpd, input_tpd;
    const char* global;
  };
  for (const Case& k : {Case{"output", 100, -1, ""}, Case{"input", -1, 100, ""}, Case{"global", -1, -1, "10ns"}}) {
    SCOPED_TRACE(k.what);
    std::snprintf(cmp_get_options()->default_tpd, sizeof cmp_get_options()->default_tpd, "%s", k.global);
    const std::int32_t i = in("i"), c = lut("c", {i}), o = out("o", c);
    enter();
    if (k.output_tpd >= 0) cell(o)->spec[TPR_SPEC_OUTPUT].tpd = k.output_tpd;
    if (k.input_tpd >= 0) cell(i)->spec[TPR_SPEC_INPUT].tpd = k.input_tpd;
    tpr_init(0);
    tpr_compute_routing_delay(0);
    tpr_compute_conn_weight(0);
    tpr_compute_clock(0);
    tpr_compute_tpd();
    EXPECT_EQ(port(c, TPR_A).conn_slack, 70);
    EXPECT_EQ(port(o, TPR_A).conn_slack, 70);
    // The whole run: both connections take half the path's slack, and the cost follows.
    EXPECT_EQ(tpr_guide(0), 1);
    EXPECT_EQ(port(c, TPR_A).allotted_slack, 35);
    EXPECT_EQ(port(o, TPR_A).allotted_slack, 35);
    EXPECT_EQ(port(c, TPR_A).cost, 5000 / 36);
    EXPECT_EQ(tpr_get_weight(tpr_cell_of_rdf(c), tpr_cell_of_rdf(o)), 3 * (5000 / 36));
    tpr_exit();
    entered_ = false;
  }
}

TEST_F(Guide, NoRequirementAtAll) {
  const std::int32_t i = in("i"), c = lut("c", {i, i}), o = out("o", c);
  const std::int32_t clk = in("clk"), r = reg("r", clk, c);
  enter();
  EXPECT_EQ(tpr_get_weight(tpr_cell_of_rdf(i), tpr_cell_of_rdf(c)), 0) << "before a run";
  EXPECT_EQ(tpr_guide(0), 1);
  EXPECT_EQ(port(c, TPR_A).conn_slack, TPR_INF);
  EXPECT_EQ(port(c, TPR_A).cost, 1);
  EXPECT_EQ(port(r, TPR_CLK).cost, 5000) << "a clock connection";
  EXPECT_EQ(tpr_get_weight(tpr_cell_of_rdf(i), tpr_cell_of_rdf(c)), 6) << "A and B from one source";
  EXPECT_EQ(tpr_get_weight(tpr_cell_of_rdf(clk), tpr_cell_of_rdf(r)), 15000);
  (void)o;
}

// in -> r.A, clk -> r.Clk; Tsu 50 on in: arrival -40 at r.A, clock arrival 10, required 10 - 3.
TEST_F(Guide, Tsu) {
  const std::int32_t i = in("i"), clk = in("clk"), r = reg("r", clk, i);
  enter();
  cell(i)->spec[TPR_SPEC_INPUT].tsu = 50;
  tpr_init(0);
  tpr_compute_clock(0);
  EXPECT_EQ(cell(r)->clk_short_time, 10);
  tpr_compute_tsu();
  EXPECT_EQ(port(r, TPR_A).est_time, -40);
  EXPECT_EQ(port(r, TPR_A).req_time, 7);
  EXPECT_EQ(port(r, TPR_A).conn_slack, 47);
}

// clk -> r.Clk, r -> o; Tco 100 on o: arrival 15 at o.A, required 90.
TEST_F(Guide, Tco) {
  const std::int32_t clk = in("clk"), r = reg("r", clk, 0), o = out("o", r);
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tco = 100;
  tpr_init(0);
  tpr_compute_clock(0);
  tpr_compute_tco();
  EXPECT_EQ(port(o, TPR_A).conn_slack, 75);
  EXPECT_EQ(port(r, TPR_CLK).conn_slack, 75);
}

TEST_F(Guide, ARegisterFeedingItselfAndClockHalving) {
  const std::int32_t clk = in("clk"), r = reg("r", clk, 0), half = reg("half", r, 0);
  db_rec<db_rdf>(r)->lut_inputs[0] = r;
  enter();
  cell(r)->spec[TPR_SPEC_REGISTER].tcycle = 200;
  tpr_init(0);
  tpr_compute_clock(0);
  EXPECT_EQ(cell(r)->clk_cycle_time, 200);
  EXPECT_EQ(cell(half)->clk_cycle_time, 400) << "clocked from a register output";
  tpr_compute_tcycle();
  EXPECT_EQ(port(r, TPR_A).est_time, -200 + 1 - 5);
  EXPECT_EQ(cell(r)->oport[TPR_REG_OUT].req_time, 5 - 1);
  // A period above 2^30 - 1 gives no period to the next register.
  cell(r)->spec[TPR_SPEC_REGISTER].tcycle = 0x40000000;
  tpr_compute_clock(0);
  EXPECT_EQ(cell(half)->clk_cycle_time, TPR_INF);
}

// Carry and cascade come from the previous cell of the chain (the lender),
// not from the cell's companion in its own pair (dual_carry_id).
TEST_F(Guide, ChainInputsComeFromTheLender) {
  struct Case {
    const char* what;
    int iport;
    std::uint32_t own_mode, lender_mode;
    int src_oport;
  };
  for (const Case& k : {Case{"carry", TPR_CIN, DB_RDF_SUM, 0, TPR_CARRY_OUT},
                        Case{"cascade", TPR_CASC, 0, DB_RDF_CASCADE, TPR_CASC_OUT}}) {
    SCOPED_TRACE(k.what);
    const std::int32_t i = in("i"), prev = lut("prev", {i}), companion = lut("companion", {i}), c = lut("c", {i});
    db_rec<db_rdf>(prev)->mode_bits = k.lender_mode;
    db_rec<db_rdf>(companion)->mode_bits = k.lender_mode;
    db_rdf* r = db_rec<db_rdf>(c);
    r->mode_bits = k.own_mode;
    r->lender = prev;
    r->dual_carry_id = companion;
    db_rec<db_rdf>(companion)->dual_carry_id = c;
    enter();
    EXPECT_EQ(port(c, k.iport).src_cell, tpr_cell_of_rdf(prev));
    EXPECT_EQ(port(c, k.iport).src_oport, k.src_oport);
    tpr_exit();
    entered_ = false;
  }
}

// r0 -> c.A, i -> c.B, c.Cout -> p.Cin -> p.Cout -> r.Cin: p is a register
// whose cell only passes the carry on (its Cin does not reach its set-up
// point), so both set-up searches go on through it to r's set-up point.
// Tcycle 200 on r0: arrival -175 at r.Cin, required -3 (its set-up delay);
// Tsu 50 on i: arrival -20 at r.Cin, required 10 - 3 (clock arrival less
// set-up).  Each connection of the path has the path's slack.
TEST_F(Guide, ACarryPassingARegistersCellReachesTheNextSetUp) {
  struct Case {
    const char* what;
    void (*analysis)();
    std::int32_t slack;
  };
  for (const Case& k :
       {Case{"Tcycle", [] { tpr_compute_tcycle(); }, 172}, Case{"Tsu", [] { tpr_compute_tsu(); }, 27}}) {
    SCOPED_TRACE(k.what);
    const std::int32_t clk = in("clk"), i = in("i"), r0 = reg("r0", clk, 0), c = lut("c", {r0, i});
    const std::int32_t p = reg("p", clk, 0), r = reg("r", clk, 0);
    for (const auto& [cell_id, lender] : {std::pair{p, c}, std::pair{r, p}}) {
      db_rec<db_rdf>(cell_id)->mode_bits = DB_RDF_SUM;
      db_rec<db_rdf>(cell_id)->lender = lender;
    }
    enter();
    cell(p)->path[TPR_CIN] &= ~(1 << TPR_REG_SETUP);
    tpr_fill_paths(cell(p));
    cell(r0)->spec[TPR_SPEC_REGISTER].tcycle = 200;
    cell(i)->spec[TPR_SPEC_INPUT].tsu = 50;
    const std::int64_t errors = tpr_internal_count;
    tpr_init(0);
    tpr_compute_clock(0);
    k.analysis();
    EXPECT_EQ(tpr_internal_count, errors);
    EXPECT_EQ(port(p, TPR_CIN).conn_slack, k.slack);
    EXPECT_EQ(port(r, TPR_CIN).conn_slack, k.slack);
    tpr_exit();
    entered_ = false;
  }
}

TEST_F(Guide, CutRegistersAndTheClearPresetCut) {
  const std::int32_t i = in("i"), clk = in("clk"), r = reg("r", clk, i), o = out("o", r);
  secondary(r, 3, i);
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tco = 100;
  cell(i)->spec[TPR_SPEC_INPUT].tsu = 50;
  tpr_init(0);
  tpr_compute_clock(0);
  tpr_compute_tco();
  EXPECT_EQ(port(o, TPR_A).conn_slack, 75);
  cell(r)->spec[TPR_SPEC_REGISTER].cut = 1;
  tpr_compute_clock(0);
  tpr_compute_tco();
  EXPECT_EQ(port(o, TPR_A).est_time, TPR_NEG_INF) << "no arrival leaves a cut register";
  EXPECT_EQ(cell(r)->oport[TPR_REG_OUT].req_time, TPR_INF);
  cell(r)->spec[TPR_SPEC_REGISTER].cut = 0;
  // The clear connection carries a path to Reg Out; with the cut it carries nothing.
  tpr_compute_clock(0);
  tpr_compute_tco();
  tpr_cut_clear_preset = 1;
  tpr_compute_tco();
  EXPECT_EQ(port(r, TPR_CLR).est_time, TPR_NEG_INF);
  EXPECT_EQ(port(r, TPR_CLR).conn_slack, TPR_INF);
  tpr_cut_clear_preset = 0;
}

TEST_F(Guide, ACombinationalLoopEnds) {
  const std::int32_t i = in("i"), a = lut("a", {0, i}), b = lut("b", {a}), o = out("o", b);
  db_rec<db_rdf>(a)->lut_inputs[0] = b;
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tpd = 100;
  EXPECT_EQ(tpr_guide(0), 1);
  EXPECT_EQ(port(a, TPR_B).conn_slack != TPR_NEG_INF, true);
  EXPECT_NE(port(o, TPR_A).min_conn_slack, TPR_INF);
}

TEST_F(Guide, AllocationStepsAndCosts) {
  const std::int32_t i = in("i"), c = lut("c", {i});
  enter();
  tpr_iport& p = port(c, TPR_A);
  struct Case {
    std::int32_t slack, quota, step;
  };
  for (const Case& k : {Case{100, 256, 25}, Case{3000000, 3, 2097152}, Case{-5, 1024, 0}}) {
    p.min_conn_slack = k.slack;
    p.quota = k.quota;
    p.allotted_slack = 0;
    p.real_RD = p.est_RD = 7;
    tpr_allocate_slack(0);
    EXPECT_EQ(p.allotted_slack, k.step) << k.slack;
    EXPECT_EQ(p.est_RD, 7 + k.step) << k.slack;
  }
  // Weight 10 on a path of weight 40 gives quota 256.
  p.conn_weight = 10;
  p.max_path_weight = 40;
  tpr_compute_quota(0);
  EXPECT_EQ(p.quota, 256);
  struct Cost {
    std::int32_t allotted, cost;
  };
  for (const Cost& k : {Cost{0, 5000}, Cost{2500, 1}, Cost{TPR_INF, 1}, Cost{99, 50}}) {
    p.allotted_slack = k.allotted;
    tpr_assign_cost();
    EXPECT_EQ(p.cost, k.cost) << k.allotted;
  }
  EXPECT_EQ(tpr_get_init_bound(0), 1000000);
  EXPECT_EQ(tpr_get_init_bound(4), 10);
  EXPECT_EQ(tpr_get_swap_bound(2), 2);
}

TEST_F(Guide, AViolatedRequirementBeforeRowsAndRoutingDelaysByPlacement) {
  const std::int32_t i = in("i"), c = lut("c", {i}), o = out("o", c);
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tpd = 20;
  EXPECT_EQ(tpr_guide(0), 0);
  EXPECT_EQ(port(o, TPR_A).cost, 5000) << "no slack given";
  // Level 4: the same row and column 0, another column the row-line delay, another row the column-crossing delay.
  static std::map<std::int32_t, std::pair<int, int>> where;
  where = {{i, {1, 1}}, {c, {1, 2}}, {o, {2, 2}}};
  tpr_set_position_query([](std::int32_t rdf, int* row, int* col) {
    *row = where[rdf].first;
    *col = where[rdf].second;
    return true;
  });
  tpr_compute_routing_delay(4);
  EXPECT_EQ(port(c, TPR_A).real_RD, 20);
  EXPECT_EQ(port(o, TPR_A).real_RD, 40);
  tpr_compute_routing_delay(2);
  EXPECT_EQ(port(c, TPR_A).real_RD, 0);
  tpr_set_position_query(nullptr);
}

TEST_F(Guide, TheCellDump) {
  const std::int32_t i = in("i"), c = lut("c", {i}), o = out("o", c);
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tpd = 100;
  tpr_guide(0);
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&text, &size);
  tpr_dump_parameter(f);
  tpr_dump_cell(f, cell(c));
  std::fclose(f);
  const std::string got(text, size);
  std::free(text);
  std::ifstream golden(std::string(TPR_TEST_GOLDEN_DIR) + "/cell_dump.txt");
  std::stringstream want;
  want << golden.rdbuf();
  EXPECT_EQ(got, want.str());
}

TEST_F(Guide, ATenThousandStageChain) {
  const std::int32_t first = in("i");
  std::int32_t prev = first;
  for (int k = 0; k < 10000; ++k) prev = lut(("c" + std::to_string(k)).c_str(), {prev});
  const std::int32_t o = out("o", prev);
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tpd = 200000;
  // Arrival at the output pin's input: 10 per stage and 10 through the input pin.
  tpr_init(0);
  tpr_compute_routing_delay(0);
  tpr_compute_conn_weight(0);
  tpr_compute_tpd();
  EXPECT_EQ(port(o, TPR_A).conn_slack, 200000 - 10 - 100010);
  EXPECT_EQ(tpr_guide(0), 1);
  // 10,001 connections of weight 1 share a quota of 1024: each gets none, so none takes slack.
  EXPECT_EQ(port(o, TPR_A).quota, 0);
  EXPECT_EQ(port(o, TPR_A).cost, 5000);
}

// The analyses keep their own stack: the chain's guide runs on a thread of
// 256 KiB, far less than a search nesting one call per stage would need.
TEST_F(Guide, ALongChainNeedsNoDeepCallStack) {
  std::int32_t prev = in("i");
  for (int k = 0; k < 10000; ++k) prev = lut(("c" + std::to_string(k)).c_str(), {prev});
  const std::int32_t o = out("o", prev);
  enter();
  cell(o)->spec[TPR_SPEC_OUTPUT].tpd = 200000;
  struct Run {
    int result = -1;
    static void* guide(void* self) {
      static_cast<Run*>(self)->result = tpr_guide(0);
      return nullptr;
    }
  } run;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, &Run::guide, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(port(o, TPR_A).cost, 5000);
}

}  // namespace
