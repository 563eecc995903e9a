// Assignment texts on the drawing: names split into symbol, number and pin,
// texts following a move onto another symbol, copies reported as making
// assignments ambiguous.
#include <algorithm>

#include "gedo_driver.h"
#include "hrw/hrw_asg_api.h"
#include "hrw_testsupport.h"

namespace {

using gedo_test::Driver;

class Assignments : public Driver {};

// The name is split from its end: the pin after the last dot, then the number after the colon, and
// the symbol name before it. A part the name lacks must come back as an empty string.
TEST(AssignmentNames, SplitFromTheEnd) {
  struct Case {
    const char* name;
    const char* base;
    const char* number;
    const char* pin;
  };
  // Only the part after the last bar counts, so the first case drops "cpu:7" and keeps alu, 12 and
  // CIN. A dot does not always start a pin: "x[2].q" gives up q, but "a.b[2]", which ends in an
  // index, stays whole.
  const Case cases[] = {
      {"|cpu:7|alu:12.CIN", "alu", "12", "CIN"},
      {"x[2].q", "x[2]", "", "q"},
      {"a.b[2]", "a.b[2]", "", ""},
      {"top|inst:3", "inst", "3", ""},
  };
  for (const Case& c : cases) {
    char base[1025], number[1025], pin[1025];
    EXPECT_EQ(ged_o_isp_name_string_to_fields(c.name, base, number, pin), c.name);
    EXPECT_STREQ(base, c.base) << c.name;
    EXPECT_STREQ(number, c.number) << c.name;
    EXPECT_STREQ(pin, c.pin) << c.name;
  }
}

TEST_F(Assignments, PinSymbolsOfOneNameAreReportedOnce) {
  struct Case {
    std::vector<const char*> pins;
    int boxes;
    msg_id message;
  };
  // The message depends on how many names are repeated, not on how many symbols share one: three
  // symbols named a still give 58, while two a and two b give 59. Every case with a repeat gives a
  // single box.
  const Case cases[] = {
      {{"a", "b"}, 0, 0},
      {{"a", "a"}, 1, msg_make_id('S', 48, 58)},
      {{"a", "a", "a"}, 1, msg_make_id('S', 48, 58)},
      {{"a", "a", "b", "b"}, 1, msg_make_id('S', 48, 59)},
      {{"a", "a", "b", "b", "c", "c"}, 1, msg_make_id('S', 48, 59)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pins.size());
    open([&](g2c_test::Sheet& s) {
      // Each symbol gets its own place, 80 units after the last, so six pins stand at x 8, 88,
      // 168, 248, 328 and 408.
      int x = 8;
      for (const char* p : c.pins) {
        s.input(p, {x, 200});
        x += 80;
      }
    });
    step([&] { ged_o_isp_check_amb_assn(); });
    EXPECT_EQ(static_cast<int>(boxes().size()), c.boxes);
    // The 0 of the first case means that no message is due, so it is not compared with the last
    // id.
    if (c.boxes != 0) EXPECT_EQ(ged_u_err_last_msg_id(), c.message);
    boxes().clear();
    // The framework calls these two once per test, so the loop calls them itself to give each case
    // a new drawing. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(Assignments, ACopiedPinSymbolLosesItsTextsAndIsReportedOnce) {
  gio_record_id pin = 0;
  open([&](g2c_test::Sheet& s) { pin = s.input("clk", {96, 200}); });
  step([&] {
    ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@12", {0, 0}, pin, 0);
    ged_o_isp_create_isp(GIO_ATTR_LOGIC_OPTION, "FAST_IO=ON", {0, 0}, pin, 0);
  });
  select({GIO_SYMBOL, pin});
  // The last argument makes the drag a copy: the original stays at y 200 and the new symbol lands
  // 96 units above it.
  ASSERT_EQ(drag({96, 200}, {{96, 104}}, true), 0);
  for (gio_record_id s : shown(GIO_SYMBOL))
    if (s != pin) EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, s, GIO_ASGTEXT), 0);
  EXPECT_NE(gio_rec_first_kid(h_, GIO_SYMBOL, pin, GIO_ASGTEXT), 0);
  // The copy has the same name as the original, so this gives the message for one repeated name.
  // The pin held two texts, yet there is one box.
  step([&] { ged_o_isp_display_amb_assn(); });
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(ged_u_err_last_msg_id(), msg_make_id('S', 48, 58));
  boxes().clear();
}

TEST_F(Assignments, AMovedTextGoesToTheSymbolItLandsOnAndUndoBringsItBack) {
  gio_record_id a = 0, b = 0;
  open([&](g2c_test::Sheet& s) {
    a = s.primitive("AND2", {96, 96}, {"2", "3"});
    b = s.primitive("AND2", {400, 96}, {"2", "3"});
  });
  gio_record_id t = 0;
  step([&] { t = ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@LC3", {0, 0}, a, 0); });
  EXPECT_STREQ(gio_text_get_text(h_, GIO_ASGTEXT, t), "chip@LC3");
  const std::string before = file();
  select({GIO_ASGTEXT, t});
  // A text's start point is relative to its symbol, so the owner is passed to get the place on the
  // sheet where the drag must begin.
  const gio_point at = gio_text_get_abs_start_point(h_, GIO_ASGTEXT, t, a);
  // The gates stand at x 96 and 400, so a shift of 304 puts the text at the same spot on b as it
  // had on a.
  ASSERT_EQ(drag(at, {{at.x + 304, at.y}}), 0);
  gio_record_id moved = 0;
  // The text is looked up through its owner rather than by t, as its record may change in the
  // move. Finding one on any symbol but b fails.
  for (gio_record_id s : shown(GIO_SYMBOL)) {
    const gio_record_id k = gio_rec_first_kid(h_, GIO_SYMBOL, s, GIO_ASGTEXT);
    if (k != 0) {
      EXPECT_EQ(s, b);
      moved = k;
    }
  }
  ASSERT_NE(moved, 0);
  // Measured from b, the start is 0 again; an offset still counted from a would be 304.
  EXPECT_EQ(gio_text_get_start_point(h_, GIO_ASGTEXT, moved).x, 0);
  EXPECT_EQ(file(), before);  // assignment texts are not written
  undo();
  EXPECT_NE(gio_rec_first_kid(h_, GIO_SYMBOL, a, GIO_ASGTEXT), 0);
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, b, GIO_ASGTEXT), 0);
}

TEST_F(Assignments, ATextDroppedOnNoSymbolCancelsTheMove) {
  gio_record_id a = 0;
  open([&](g2c_test::Sheet& s) { a = s.primitive("AND2", {96, 96}, {"2", "3"}); });
  gio_record_id t = 0;
  step([&] { t = ged_o_isp_create_isp(GIO_ATTR_PIN_ASSIGN, "chip@12", {0, 0}, a, 0); });
  select({GIO_ASGTEXT, t});
  const gio_point at = gio_text_get_abs_start_point(h_, GIO_ASGTEXT, t, a);
  // Both start at -1, a value the test does not expect, so the 0 and 1 checked below must come
  // from the move.
  int attach = -1, result = -1;
  step([&] {
    ged_o_obj_move_start(at, 2);
    if (ged_o_obj_can_move({at.x + 304, at.y + 200}, nullptr) == 1) ged_o_obj_move_cont();
    result = ged_o_obj_move_end(&attach);
  });
  EXPECT_EQ(attach, 0);
  EXPECT_EQ(result, 1);
  // The text is still the same record on a, and the history is empty, so the cancelled move leaves
  // nothing to undo.
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_SYMBOL, a, GIO_ASGTEXT), t);
  EXPECT_EQ(gio_rec_first(h_, GIO_HISTORY), 0);
}

// --- Texts of the project's assignments --------------------------------------------------------------

class ProjectAssignments : public Driver {
 protected:
  // The node is freed after the base class has finished, then the project pointer is reset so that
  // the next test does not find a freed node. A test that never called project() has no node to
  // free.
  void TearDown() override {
    Driver::TearDown();
    if (node_ != nullptr) hrw_stub_free_node(node_);
    hrw_stub_set_project(nullptr);
  }
  // A project whose design is the drawing, with two AND2 gates (net ids 1, 2).
  void project() {
    node_ = hrw_stub_create_node();
    hrw_stub_set_project(node_);
    open([&](g2c_test::Sheet& s) {
      g1_ = s.primitive("AND2", {96, 96}, {"2", "3"});
      g2_ = s.primitive("AND2", {400, 96}, {"2", "3"});
    });
    ged_d_draw_set_hrw_id(d_, node_);
  }
  std::vector<std::string> texts(gio_record_id symbol) {
    std::vector<std::string> out;
    for (gio_record_id t = gio_rec_first_kid(h_, GIO_SYMBOL, symbol, GIO_ASGTEXT); t != 0;
         t = gio_rec_next(h_, GIO_ASGTEXT, t))
      out.emplace_back(gio_text_get_text(h_, GIO_ASGTEXT, t));
    return out;
  }
  hrw_hnode_id node_ = nullptr;
  gio_record_id g1_ = 0, g2_ = 0;
};

TEST_F(ProjectAssignments, ChipsPinsAndLocationsShowAsTheirTexts) {
  project();
  // The assignments name gates by net id, so "|and2:1" reaches g1_ only if that id is 1.
  ASSERT_EQ(gio_sym_get_net_id(h_, g1_), 1);
  hrw_asg_add_chip_spec(node_, 1, 0, "|and2:1", "chip", 45, "12");
  hrw_asg_add_chip_spec(node_, 1, 0, "|and2:2", "chip", 50, "3");
  boxes().clear();
  step([&] { ged_o_isp_load(node_, 0); });
  EXPECT_EQ(texts(g1_), std::vector<std::string>{"chip@12"});
  EXPECT_EQ(texts(g2_), std::vector<std::string>{"chip@LC3"});
  // Closing the only window on the instance takes them away.
  step([&] { ged_o_isp_unload(node_, 0); });
  EXPECT_TRUE(texts(g1_).empty());
  EXPECT_TRUE(texts(g2_).empty());
}

TEST_F(ProjectAssignments, CliquesThenTimingShareOneTextWhoseOffsetCountsTheTiming) {
  project();
  hrw_asg_add_clique(node_, 1, 0, "|and2:1", 0, "fast");
  hrw_asg_add_clique(node_, 1, 0, "|and2:1", 0, "slow");
  hrw_asg_add_timing(node_, 1, 0, "|and2:1", 38, "10ns");
  hrw_asg_add_timing(node_, 1, 0, "|and2:2", 38, "12ns");
  boxes().clear();
  step([&] { ged_o_isp_load(node_, 0); });
  const std::vector<std::string> t1 = texts(g1_), t2 = texts(g2_);
  ASSERT_EQ(t1.size(), 1u);
  // Two line breaks mean three lines: the two cliques first, then the timing, which is cut out
  // below as what follows the last break.
  EXPECT_EQ(std::count(t1[0].begin(), t1[0].end(), '\n'), 2);
  const std::string timing = t1[0].substr(t1[0].rfind('\n') + 1);
  EXPECT_EQ(timing.substr(0, 4), "TPD=");
  const gio_record_id text1 = gio_rec_first_kid(h_, GIO_SYMBOL, g1_, GIO_ASGTEXT);
  EXPECT_EQ(gio_text_get_attr_type(h_, GIO_ASGTEXT, text1), GIO_ATTR_CLIQUE);
  // The offset counts back from the end and includes the line break before the timing. A last line
  // "TPD=10ns" has 8 characters and would give 9.
  EXPECT_EQ(gio_text_get_offset(h_, GIO_ASGTEXT, text1), static_cast<std::int32_t>(timing.size()) + 1);
  // Timing alone: the offset is the whole text.
  ASSERT_EQ(t2.size(), 1u);
  const gio_record_id text2 = gio_rec_first_kid(h_, GIO_SYMBOL, g2_, GIO_ASGTEXT);
  // With no clique above it there is no line break to count, so nothing is added here.
  EXPECT_EQ(gio_text_get_offset(h_, GIO_ASGTEXT, text2), static_cast<std::int32_t>(t2[0].size()));
}

TEST_F(ProjectAssignments, AProbeShowsOnlyAtAPinTheSymbolHas) {
  project();
  // The first probe names no pin and the second a pin that the gate does not have; neither may
  // leave a text.
  hrw_asg_add_probe(node_, 1, 0, "|and2:1", "p_none");
  hrw_asg_add_probe(node_, 1, 0, "|and2:2.nosuchpin", "p_bad");
  boxes().clear();
  step([&] { ged_o_isp_load(node_, 0); });
  EXPECT_TRUE(texts(g1_).empty());
  EXPECT_TRUE(texts(g2_).empty());
}

}  // namespace
