// Device delays, timing requirements and slack: the requirement texts and
// assignments read into the nodes, arrival and budget propagation over a
// pin-to-pin path, cut requirements, register cycles, and the project's
// clear/preset and bidirectional-feedback cuts.

#include <algorithm>
#include <cstring>

#include "cmpw/cmp_options.h"
#include "database/db.h"
#include "mls_testenv.h"

namespace {

using mls_test::make_input;
using mls_test::make_output;
using mls_test::node_of;

bool is_set_time(std::int32_t v) { return v != MLS_TIME_NONE; }

class Slack : public mls_test::Run {
 protected:
  void SetUp() override {
    mls_test::Run::SetUp();
    std::copy(std::begin(mls_device_delays), std::end(mls_device_delays), std::begin(saved_delays_));
    saved_options_ = *cmp_get_options();
  }
  void TearDown() override {
    mls_test::Run::TearDown();
    std::copy(std::begin(saved_delays_), std::end(saved_delays_), std::begin(mls_device_delays));
    *cmp_get_options() = saved_options_;
  }
  static void set_text(char* field, const char* text) { std::strcpy(field, text); }
  // Reads the network, marks the given nodes as modules and gives every
  // node (and the pins) as modules, with the delays: cells 100, input pins 7, output pins 11; nets of
  // fanout 2 or more 3.
  void read_mapped(const std::vector<std::int32_t>& modules) {
    read_network();
    std::vector<mls_node*> nodes;
    for (std::int32_t id : modules) nodes.push_back(node_of(id));
    for (std::int32_t type : {DBRT_INPUT, DBRT_OUTPUT})
      for (mls_node* pin : mls_test::nodes_of_type(type)) nodes.push_back(pin);
    mls_test::mark_as_mapped(nodes);
    for (mls_node* r : mls_test::nodes_of_type(DBRT_DFFE)) r->is_register = 1;  // as primitive marking does
    mls_device_delays[0] = 100;
    mls_device_delays[8] = 7;
    mls_device_delays[9] = 11;
    mls_get_all_intrinsic_delays();
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->fanout_delay = n->fanout >= 2 ? 3 : 0;
  }
  // An input pin feeding one cell T (also read by a second output) whose
  // output reaches the output pin O.
  struct Path {
    mls_node *in, *t, *out;
  };
  Path pin_to_pin() {
    const std::int32_t a = make_input("a"), b = make_input("b");
    const std::int32_t t = ls_test::make_gate(DBRT_AND2, {a, b});
    const std::int32_t o = make_output(t, "o");
    make_output(a, "p");  // a has fanout 2: its net costs 3
    read_mapped({t});
    mls_get_timing_assignments();
    return {node_of(a), node_of(t), node_of(o)};
  }

  std::int32_t saved_delays_[MLS_DEVICE_DELAY_COUNT];
  cmp_options saved_options_;
};

TEST_F(Slack, RequirementTextsBecomeTenthsOfNanoseconds) {
  struct Case {
    const char* text;
    int ignore;
    std::int32_t expected;
  } cases[] = {
      {"20ns", 0, 200},
      {"50MHz", 0, 200},
      {"1.5ns", 0, 15},
      {"", 0, MLS_TIME_NONE},
      {"20ns", 1, MLS_TIME_NONE},             // IGNORE_TIMING_ASSIGNMENTS
      {"1000s", 0, MLS_TIME_INFINITY},        // beyond 32 bits: no limit, not a wrapped value
      {"300ms", 0, MLS_TIME_INFINITY},        // 3,000,000,000 does not fit a signed word
  };
  for (const Case& c : cases) {
    cmp_get_options()->ignore_timing_assignments = c.ignore;
    EXPECT_EQ(mls_string_to_time(c.text), c.expected) << c.text;
  }
  cmp_get_options()->ignore_timing_assignments = 0;
  EXPECT_FALSE(ends_normally([] { mls_string_to_time("fast"); }));
  EXPECT_EQ(count(MLS_I_INTERNAL), 1);
}

TEST_F(Slack, ProjectDefaultsAndAssignmentsReachTheNodes) {
  set_text(cmp_get_options()->default_tpd, "20ns");
  set_text(cmp_get_options()->default_fmax, "50MHz");
  cmp_get_options()->cut_bidir_timing = 1;
  const std::int32_t a = make_input("a"), b = make_input("b"), c = make_input("c");
  const std::int32_t g = ls_test::make_gate(DBRT_AND2, {a, b});
  const std::int32_t h = ls_test::make_gate(DBRT_OR2, {g, c});
  make_output(h, "o");
  // b carries its own tco; g is cut; h has its own tpd.
  auto assign = [](std::int32_t record, const char* tpd, const char* tco, int cut) {
    const std::int32_t id = db_malloc_record(DBRT_ASSIGN, sizeof(db_assign) + sizeof(db_assign_entry));
    db_rec<db_assign>(id)->cnt = 1;
    db_assign_entry& e = db_tail<db_assign_entry>(db_rec<db_assign>(id))[0];
    std::strcpy(e.Tpd, tpd);
    std::strcpy(e.Tco, tco);
    e.Cut = cut;
    db_rec<db_node>(record)->Assign = id;
  };
  assign(b, "", "8ns", 0);
  assign(g, "", "", 1);
  assign(h, "5ns", "", 0);
  read_network();
  mls_get_timing_assignments();
  const mls_node* na = node_of(a);
  EXPECT_EQ(na->tpd, 200);
  EXPECT_EQ(na->t_cycle, 200);
  EXPECT_EQ(na->tco, MLS_TIME_NONE);
  EXPECT_EQ(na->timing_flags & MLS_TIM_EXPLICIT, 0u);
  EXPECT_NE(na->timing_flags & MLS_TIM_CUT_BIDIR, 0u);
  EXPECT_EQ(node_of(b)->tco, 80);
  EXPECT_NE(node_of(b)->timing_flags & MLS_TIM_EXPLICIT, 0u);
  for (std::int32_t v : {node_of(g)->tpd, node_of(g)->tco, node_of(g)->tsu, node_of(g)->t_cycle})
    EXPECT_EQ(v, MLS_TIME_CUT);
  EXPECT_EQ(node_of(h)->tpd, 50);
  EXPECT_EQ(node_of(h)->tco, MLS_TIME_NONE);

  cmp_get_options()->ignore_timing_assignments = 1;
  mls_get_timing_assignments();
  for (const mls_node* n = mls_node_list; n != nullptr; n = n->next)
    for (std::int32_t v : {n->tpd, n->tco, n->tsu, n->t_cycle}) EXPECT_EQ(v, MLS_TIME_NONE);
}

TEST_F(Slack, APinToPinPathSpendsTheTpdBudget) {
  struct Case {
    const char* tpd;
    std::int32_t budget;
  } cases[] = {{"20ns", 200}, {"", MLS_TIME_INFINITY}};
  for (const Case& c : cases) {
    set_text(cmp_get_options()->default_tpd, c.tpd);
    const Path p = pin_to_pin();
    mls_compute_all_slack_times();
    EXPECT_EQ(p.in->pd_out_slack, c.budget) << c.tpd;
    EXPECT_EQ(p.t->pd_in, 100 + 3) << c.tpd;  // the cell and a's net
    EXPECT_EQ(p.t->pd_out, 2 * 11 + 0) << c.tpd;  // O's own start value and the connection into O
    EXPECT_EQ(p.t->slack, c.budget - 103 - 22) << c.tpd;
    EXPECT_EQ(mls_compute_slack_thru_node(p.out, p.t, 1), p.t->slack) << c.tpd;
    mls_clean_up();
    fresh_database();
  }
}

TEST_F(Slack, ANodeOnNoTimedPathHasNoLimit) {
  mls_node* lone = mls_create_node(nullptr, 0, nullptr);
  mls_compute_slack_for_node(lone);
  EXPECT_EQ(lone->slack, MLS_TIME_INFINITY);
}

TEST_F(Slack, ACutRequirementStopsPathsInBothDirections) {
  set_text(cmp_get_options()->default_tpd, "20ns");
  const Path p = pin_to_pin();
  p.t->tpd = p.t->tsu = p.t->tco = p.t->t_cycle = MLS_TIME_CUT;
  mls_compute_all_slack_times();
  EXPECT_EQ(p.out->pd_in, MLS_TIME_NONE);
  EXPECT_EQ(p.out->co_pd_in, MLS_TIME_NONE);
  // a's budget comes from its other output alone (pin 11, connection 11,
  // net 3); through T it would be 200 - 125.
  EXPECT_EQ(p.in->pd_in_slack, 200 - 25);
}

TEST_F(Slack, RegisterCyclesAreTwiceThePeriodUpToNoLimit) {
  struct Case {
    std::int32_t t_cycle, cycle, d_out_slack;
  } cases[] = {{100, 200, 100}, {49999999, 99999998, 49999999}, {50000000, MLS_TIME_INFINITY, 50000000}};
  mls_node* r = mls_create_node(nullptr, MLS_REGISTER_SLOTS, nullptr);
  r->op = MLS_OP_NONE;
  r->db_type = DBRT_DFFE;
  r->is_register = 1;
  for (const Case& c : cases) {
    r->t_cycle = c.t_cycle;
    mls_compute_input_delays(r);
    EXPECT_EQ(r->cycle, c.cycle) << c.t_cycle;
    EXPECT_EQ(r->d_out_slack, c.d_out_slack) << c.t_cycle;
  }
}

TEST_F(Slack, ClearAndPresetPathsAreTimedUnlessTheProjectCutsThem) {
  for (int cut : {0, 1}) {
    set_text(cmp_get_options()->default_tpd, "20ns");
    cmp_get_options()->cut_clear_preset_timing = cut;
    const std::int32_t d = make_input("d"), clk = make_input("clk"), clr = make_input("clr");
    const std::int32_t r = mls_test::make_register(DBRT_DFFE, {d, 0, clk, clr});
    make_output(r, "q");
    read_mapped({r});
    mls_initialize_device_delays();
    mls_get_timing_assignments();
    mls_compute_all_slack_times();
    const mls_node* reg = node_of(r);
    ASSERT_EQ(reg->terms[MLS_CLR].node, node_of(clr));
    EXPECT_EQ(mls_device_delays[34], cut);
    EXPECT_EQ(is_set_time(reg->pd_in), cut == 0) << cut;
    EXPECT_EQ(node_of(clr)->pd_in_slack < MLS_TIME_INFINITY, cut == 0) << cut;
    EXPECT_EQ(node_of(d)->pd_in_slack, MLS_TIME_INFINITY) << cut;  // a data input is no tpd path
    mls_clean_up();
    fresh_database();
  }
}

TEST_F(Slack, BidirectionalFeedbackIsCutOnlyIntoLogic) {
  struct Case {
    bool cut, into_pin, timed;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}, {false, true, true}};
  for (const Case& c : cases) {
    mls_node* tri = mls_create_node(nullptr, 0, nullptr);
    tri->db_type = DBRT_TRI;
    tri->tpd = MLS_TIME_NONE;
    tri->pd_in = 0;
    tri->timing_flags = c.cut ? MLS_TIM_CUT_BIDIR : 0;
    mls_node* n = mls_create_node(nullptr, 0, nullptr);
    if (c.into_pin) n->flags |= MLS_NF_PIN;
    mls_clear_input_delay(n);
    mls_clear_output_delay(n);
    n->pd_out = 40;
    mls_update_output_slack(n, tri, 1);
    mls_update_input_slack(tri, n, 1, -1);
    EXPECT_EQ(n->pd_in != MLS_TIME_NONE, c.timed) << c.cut << c.into_pin;
    EXPECT_EQ(tri->pd_out != MLS_TIME_NONE, c.timed) << c.cut << c.into_pin;
  }
}

}  // namespace
