// Symbol instances: placing, title-block fields, turns, ports and bubbles
// from the Edit Ports/Parameters result, parameters and their merge, net
// ids and pin names.
#include "gedo_driver.h"
#include "genlib/ge_cfg.h"

namespace {

using gedo_test::Driver;

// Adds searches over the records of a symbol. An edit of ports or parameters replaces the symbol
// by a new record, so the tests have to find the result again instead of reusing the old id.
class Symbols : public Driver {
 protected:
  // The instance's symbol texts of an attribute.
  std::vector<gio_record_id> texts(gio_record_id s, int attr) {
    std::vector<gio_record_id> out;
    // Only the symbol texts directly under s are walked, in the order in which they are stored. An
    // attribute that does not occur gives an empty vector.
    for (gio_record_id t = gio_rec_first_kid(h_, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0; t = gio_rec_next(h_, GIO_SYMTEXT, t))
      if (gio_text_get_attr_type(h_, GIO_SYMTEXT, t) == attr) out.push_back(t);
    return out;
  }
  // Reads the port's place from the drawing as it is now, so it also serves after a drag.
  gio_point s_port(gio_record_id symbol, const char* name) { return g2c_test::Sheet(h_).port(symbol, name); }
  // Returns the first shown symbol other than the given one, or 0 if there is none. With a single
  // symbol on the sheet this finds the record that replaced it.
  gio_record_id the_other(gio_record_id not_this) {
    for (gio_record_id s : shown(GIO_SYMBOL))
      if (s != not_this) return s;
    return 0;
  }
};

TEST_F(Symbols, EnteredSymbolHangsFromThePointWithTheNextNetId) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) { g = s.primitive("AND2", {800, 800}, {"2", "3"}); });
  // Read before the new symbol exists, so that the number it gets can be compared with the highest
  // one in use until then.
  const std::int32_t highest = gio_sym_get_max_net_id(h_);
  const std::string before = file();
  gio_record_id n = 0;
  step([&] {
    n = gio_rec_duplicate(h_, GIO_SYMBOL, g);
    ged_size size = gio_sym_get_size(h_, n);
    // The height is set by hand so that the expected place is known: the symbol hangs above the
    // point, with its top at 400 - 64 = 336. The x of the point is taken as it is.
    size.height = 64;
    gio_sym_set_size(h_, n, size);
    ged_o_sym_enter(n, {200, 400});
    ged_o_obj_save_last_command();
  });
  EXPECT_EQ(gio_sym_get_loc(h_, n).x, 200);
  EXPECT_EQ(gio_sym_get_loc(h_, n).y, 336);
  EXPECT_EQ(gio_sym_get_net_id(h_, n), highest + 1);
  EXPECT_EQ(gio_obj_get_select_status(h_, GIO_SYMBOL, n), 1);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 20);
  undo();
  EXPECT_EQ(shown(GIO_SYMBOL).size(), 1u);
}

TEST_F(Symbols, DesignerFieldsTakeTheSettingOnlyForThePlaceholder) {
  struct Case {
    const char* field;
    const char* ini;
    const char* after;
  };
  // The placeholder gives way to the setting in upper or lower case, while a name already filled
  // in, such as Bob, stays.
  const Case cases[] = {
      {"YOUR NAME", "Ann", "Ann"},
      {"your name", "Ann", "Ann"},
      {"", "Ann", "Ann"},
      {"Bob", "Ann", "Bob"},
      {"YOUR NAME", "", "YOUR NAME"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " / " + c.ini);
    gio_record_id t = 0;
    open([&](g2c_test::Sheet& s) {
      t = s.primitive("AND2", {400, 400}, {"2", "3"});
      // Both fields are added to the one symbol: 24 holds the designer and 22 the company. They
      // are symbol texts, so their position counts from the symbol.
      for (const auto& [attr, text] : {std::pair<int, const char*>{24, c.field}, {22, "Old Co"}}) {
        const gio_record_id f = gio_text_create(s.handle(), GIO_SYMTEXT, {0, 4}, 1, 0, 4, 1, 1, attr, 0, "", text);
        gio_rec_set_parent(s.handle(), GIO_SYMTEXT, f, GIO_SYMBOL, t);
        gio_rec_connect(s.handle(), GIO_SYMTEXT, f, false);
      }
    });
    // Written anew for each case, so that no row depends on the setting of the row before it.
    ge_put_cfg("DESIGNER_NAME", c.ini[0] != '\0' ? c.ini : nullptr);
    ge_put_cfg("COMPANY_NAME", "New Co");
    step([&] { ged_o_sym_update_title_block(t); });
    const std::vector<gio_record_id> designer = texts(t, 24), company = texts(t, 22);
    ASSERT_EQ(designer.size(), 1u);
    ASSERT_EQ(company.size(), 1u);
    EXPECT_STREQ(gio_text_get_text(h_, GIO_SYMTEXT, designer[0]), c.field[0] == '\0' && c.ini[0] == '\0' ? "" : c.after);
    // The company field has no placeholder rule. "Old Co" is replaced in each of the cases, also
    // in the one where the designer's name stays.
    EXPECT_STREQ(gio_text_get_text(h_, GIO_SYMTEXT, company[0]), "New Co");
    TearDown();
    SetUp();
  }
}

TEST_F(Symbols, TurnsComposeByTheOrientationTable) {
  struct Case {
    std::vector<int> kinds;
    int orientation;
  };
  // The kinds are applied from left to right, each to the orientation left by the one before. Four
  // times kind 1 leads back to 0, and kind 4 undoes itself. Kind 4 followed by kind 1 ends at 7,
  // so a changed entry in the table shows up here even if the single turns still look right.
  const Case cases[] = {
      {{1, 1, 1, 1}, 0}, {{4, 4}, 0}, {{4, 1}, 7}, {{1}, 1}, {{2, 5}, 4}, {{3, 6}, 4},
  };
  for (const Case& c : cases) {
    gio_record_id g = 0;
    open([&](g2c_test::Sheet& s) { g = s.primitive("AND2", {400, 400}, {"2", "3"}); });
    step([&] {
      for (int k : c.kinds) ged_o_sym_rotate(g, k, 0);
    });
    EXPECT_EQ(gio_sym_get_orientation(h_, g), c.orientation);
    TearDown();
    SetUp();
  }
}

TEST_F(Symbols, PortsLeaveUseAndBubblesFollowTheirNames) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) { g = s.subdesign("BLOCK", {400, 400}, {"D[7..0]", "a"}, {"y"}); });
  // Finds a port by the text of its name and returns the stub the text refers to, or 0 if no text
  // of the symbol matches. The comparison is exact.
  auto stub_of = [&](gio_record_id s, const char* name) {
    for (gio_record_id t = gio_rec_first_kid(h_, GIO_SYMBOL, s, GIO_SYMTEXT); t != 0; t = gio_rec_next(h_, GIO_SYMTEXT, t))
      if (std::string(gio_text_get_text(h_, GIO_SYMTEXT, t)) == name) return gio_text_get_pinstub_rec_id(h_, GIO_SYMTEXT, t);
    return gio_record_id{0};
  };
  // The stubs are looked up on the old symbol, because the port list given to the update names the
  // ports by these records.
  const gio_record_id d = stub_of(g, "D[7..0]"), a = stub_of(g, "a");
  ASSERT_NE(d, 0);
  ASSERT_NE(a, 0);
  select({GIO_SYMBOL, g});
  lpm_pmf* r = lpm_pmf_begin("BLOCK");
  lpm_pmf_add_port(r, "D[7..0]", d, 0, nullptr, 1, 1);
  lpm_pmf_add_port(r, "a", a, 0, nullptr, 0, 1);
  // The list keeps the ports in the order they were added, so the first entry is the bus D[7..0]
  // and the next one is a.
  r->ports->status = 1;
  r->ports->next->status = 1;
  int done = -1;
  step([&] {
    done = ged_o_sym_update_ports_n_params(r, g);
    ged_o_obj_save_last_command();
  });
  // Freed before the next ASSERT, since a failing ASSERT leaves the test at once.
  lpm_pmf_destroy(r);
  ASSERT_EQ(done, 1);
  // The update puts a new symbol in the place of g, and the selection passes on to it.
  const gio_record_id n = the_other(g);
  ASSERT_NE(n, 0);
  EXPECT_EQ(ged_o_obj_is_selected(GIO_SYMBOL, n) != 0, true);
  const std::vector<gio_record_id> bubbles = texts(n, GIO_ATTR_BUBBLE);
  ASSERT_EQ(bubbles.size(), 2u);
  for (gio_record_id b : bubbles) {
    // The stub ids read from the old symbol still identify the ports of the new one. That is how
    // the bus bubble is told from the other.
    const bool on_bus = gio_text_get_pinstub_rec_id(h_, GIO_SYMTEXT, b) == d;
    // The bubble on the bus D[7..0] reads "F*" and is displayed. The one on the single pin reads
    // "1" and is kept as a text that is not displayed.
    EXPECT_STREQ(gio_text_get_text(h_, GIO_SYMTEXT, b), on_bus ? "F*" : "1");
    EXPECT_EQ(gio_text_get_attr_display(h_, GIO_SYMTEXT, b), on_bus ? 1 : 0);
  }
  EXPECT_EQ(texts(n, GIO_ATTR_UNUSED_INPUT).size(), 1u);  // a is out of use
  undo();
  EXPECT_EQ(shown(GIO_SYMBOL).size(), 1u);
  // Undo brings back the old record itself, with its id and without bubbles.
  EXPECT_EQ(shown(GIO_SYMBOL)[0], g);
  EXPECT_TRUE(texts(g, GIO_ATTR_BUBBLE).empty());
}

TEST_F(Symbols, ParametersAreDeclaredThenAddedWithTheAddedLength) {
  gio_record_id g = 0;
  open([&](g2c_test::Sheet& s) { g = s.primitive("AND2", {400, 400}, {"2", "3"}); });
  lpm_pmf* r = lpm_pmf_begin("AND2");
  // The last argument tells the two kinds apart: 0 for a parameter the symbol declares, 1 for one
  // added to this instance.
  lpm_pmf_add_property(r, "WIDTH", "8", 1, 0);
  lpm_pmf_add_property(r, "MODE", "FAST", 1, 1);
  step([&] {
    ASSERT_EQ(ged_o_sym_update_ports_n_params(r, g), 1);
    ged_o_obj_save_last_command();
  });
  lpm_pmf_destroy(r);
  const gio_record_id n = the_other(g);
  const gio_record_id p = gio_rec_first_kid(h_, GIO_SYMBOL, n, GIO_PROPTEXT);
  ASSERT_NE(p, 0);
  EXPECT_STREQ(gio_text_get_text(h_, GIO_PROPTEXT, p), "WIDTH=8\nMODE=FAST");
  // The text holds the declared parameters first, and the offset gives the length of the added
  // part. "MODE=FAST" has 9 characters, and the line break before it is not counted.
  EXPECT_EQ(gio_text_get_offset(h_, GIO_PROPTEXT, p), 9);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 38);
  EXPECT_EQ(ged_o_sym_has_params(n), 1);
}

TEST_F(Symbols, LongParameterListsAskFirst) {
  // The two lengths lie on either side of the limit. 2046 characters pass without a question,
  // while 2047 bring up a box.
  for (std::size_t length : {std::size_t{2046}, std::size_t{2047}}) {
    SCOPED_TRACE(length);
    open([](g2c_test::Sheet&) {});
    lpm_pmf* r = lpm_pmf_begin("X");
    lpm_pmf_add_property(r, "", std::string(length, 'v').c_str(), 1, 0);
    std::optional<std::string> declared, added;
    int ok = -1;
    step([&] { ok = ged_o_sym_get_params_from_dbox(r, GIO_PROPTEXT, &declared, &added); });
    lpm_pmf_destroy(r);
    EXPECT_EQ(boxes().size(), length == 2046 ? 0u : 1u);
    EXPECT_EQ(ok, length == 2046 ? 1 : 0);  // the box's default answer declines
    // Compares two truths, so it also fails if the message turns up for the shorter text.
    EXPECT_EQ(ged_u_err_last_msg_id() == msg_make_id('C', 48, 21), length == 2047);
    boxes().clear();
    TearDown();
    SetUp();
  }
}

TEST_F(Symbols, ParametersMergeWhenTheFileChanges) {
  struct Case {
    const char* what;
    const char* file_new;
    const char* file_old;
    const char* declared;
    const char* added;
    const char* merged;
  };
  // The old file value tells whether the user changed a parameter. WIDTH=8 against an old WIDTH=4
  // is a change and survives, as an added parameter if the new file no longer declares it. WIDTH=4
  // against WIDTH=4 is no change and goes with the declaration. In the last row MODE=FAST was
  // added by the user, so it keeps its value and not the file's SLOW when it becomes declared.
  const Case cases[] = {
      {"a new declaration arrives with its default", "WIDTH=4\nDEPTH=16", "WIDTH=4", "WIDTH=8", "",
       "WIDTH=8\nDEPTH=16"},
      {"a changed value no longer declared is added", "DEPTH=16", "WIDTH=4", "WIDTH=8", "", "DEPTH=16\nWIDTH=8"},
      {"an unchanged value no longer declared goes", "DEPTH=16", "WIDTH=4", "WIDTH=4", "", "DEPTH=16"},
      {"an added one now declared is declared", "WIDTH=4\nMODE=SLOW", "WIDTH=4", "WIDTH=8", "MODE=FAST",
       "WIDTH=8\nMODE=FAST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open([](g2c_test::Sheet&) {});
    gio_record_id t = 0;
    step([&] { t = ged_o_sym_merge_params(c.file_new, c.file_old, c.declared, c.added); });
    ASSERT_NE(t, 0);
    EXPECT_STREQ(gio_text_get_text(h_, GIO_PROPTEXT, t), c.merged);
    // The merge returns a text record that the test has to delete itself, before the drawing is
    // closed.
    step([&] { gio_rec_delete(h_, GIO_PROPTEXT, t); });
    TearDown();
    SetUp();
  }
}

TEST_F(Symbols, PinNamesToNumbersAndBack) {
  gio_record_id pin = 0, gate = 0;
  open([&](g2c_test::Sheet& s) {
    pin = s.input("clk", {400, 400});
    gate = s.primitive("AND2", {800, 400}, {"2", "3"});
  });
  char out[2048];
  struct Case {
    const char* name;
    const char* number;
  };
  // Port names are compared without regard to case, so "CONNECTED" and "connected" both give pin
  // 2.
  for (const Case& c : {Case{"CONNECTED", "2"}, Case{"connected", "2"}, Case{"PIN", "1"}}) {
    ged_o_sym_phy_stub_name(pin, c.name, out);
    EXPECT_STREQ(out, c.number) << c.name;
  }
  // The way back does not return the port's name PIN but the name the pin carries on the drawing.
  ged_o_sym_log_stub_name(pin, "1", out);
  EXPECT_STREQ(out, "clk");
  // After the unbind the gate's names and numbers come back as they were given: "IN1" stays "IN1"
  // and "2" stays "2".
  ged_o_sym_unbind();
  ged_o_sym_phy_stub_name(gate, "IN1", out);
  EXPECT_STREQ(out, "IN1");
  ged_o_sym_log_stub_name(gate, "2", out);
  EXPECT_STREQ(out, "2");
  // The binding is not tied to a drawing, so it is set up again here for the tests that follow.
  ged_o_sym_init();
}

TEST_F(Symbols, ConsecutiveSymbolsGetConsecutiveNetIds) {
  open([](g2c_test::Sheet& s) {
    const gio_record_id g = s.primitive("AND2", {400, 400}, {"2", "3"});
    gio_sym_set_net_id(s.handle(), g, 17);
  });
  EXPECT_EQ(gio_sym_get_max_net_id(h_), 17);
  const gio_record_id g = shown(GIO_SYMBOL)[0];
  select({GIO_SYMBOL, g});
  ASSERT_EQ(drag({400, 400}, {{400, 200}}, true), 0);
  // The original is selected again before the second copy, so that both copies come from the
  // symbol with net id 17.
  clear_selection();
  select({GIO_SYMBOL, g});
  ASSERT_EQ(drag({400, 400}, {{600, 200}}, true), 0);
  std::vector<std::int32_t> ids;
  for (gio_record_id s : shown(GIO_SYMBOL)) ids.push_back(gio_sym_get_net_id(h_, s));
  // The order in which symbols are shown is not the order of their ids, so the ids are sorted
  // before the comparison.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{17, 18, 19}));
}

// --- Symbols dragging their wires ------------------------------------------------------------------

TEST_F(Symbols, DoglegPositionsPassHeldOnesAndStayWithinTheLimit) {
  struct Case {
    std::vector<std::int32_t> held;
    std::int32_t start, limit, expected;
  };
  // The search goes from the start toward the limit in steps of 8 and takes the first position not
  // held. With 96 and 104 held, it gives 112. From 200 toward 96 it runs downward, and with 200
  // held it gives 192. With 96, 104 and 112 held and a limit of 100, no full step fits, and the
  // limit itself is the answer.
  const Case cases[] = {
      {{96, 104}, 96, 200, 112}, {{200}, 200, 96, 192}, {{96, 104, 112}, 96, 100, 100}, {{}, 96, 200, 96},
      {{104}, 96, 200, 96},
  };
  for (const Case& c : cases) {
    ged_o_rub_sym_split_init(0);
    std::int32_t q = 0;
    for (std::int32_t h : c.held) {
      // With start and limit the same there is only one position to choose, so this holds exactly
      // h.
      ASSERT_EQ(ged_o_rub_sym_split_alloc_point(0, h, h, &q), 1);
      ASSERT_EQ(q, h);
    }
    EXPECT_EQ(ged_o_rub_sym_split_alloc_point(0, c.start, c.limit, &q), 1);
    EXPECT_EQ(q, c.expected) << c.start << " toward " << c.limit;
  }
  ged_o_rub_sym_split_init(1);
  std::int32_t q = 0;
  // The 51 positions run from 0 to 50 * 8 = 400, far from the limit of 1000. The refusal that
  // follows is therefore due to the number held and not to the distance.
  for (int k = 0; k < 51; ++k) ASSERT_EQ(ged_o_rub_sym_split_alloc_point(1, 0, 1000, &q), 1);
  q = -1;
  EXPECT_EQ(ged_o_rub_sym_split_alloc_point(1, 0, 1000, &q), 0);
  // A refusal leaves the caller's value untouched.
  EXPECT_EQ(q, -1);
  EXPECT_EQ(ged_o_rub_sym_split_free_point(1, 80), 1);
  EXPECT_EQ(ged_o_rub_sym_split_alloc_point(1, 0, 1000, &q), 1);
  // Freeing 80 makes room for one more. The search from 0 passes the positions still held and ends
  // at the one just freed.
  EXPECT_EQ(q, 80);
}

TEST_F(Symbols, AWireToAFixedSymbolTurnsWithItsCornerOneStepOffTheMovedBody) {
  gio_record_id a = 0, b = 0;
  gio_point pa{}, pb{};
  open([&](g2c_test::Sheet& s) {
    a = s.subdesign("A", {96, 200}, {}, {"y"});
    b = s.subdesign("B", {400, 200}, {"x"}, {});
    pa = s.port(a, "y");
    pb = s.port(b, "x");
    s.line(pa, pb);
  });
  ASSERT_EQ(pa.y, pb.y);
  // With this flag set the wires follow a moved symbol instead of staying where they are.
  ged_rub_flag = 1;
  const std::string before = file();
  select({GIO_SYMBOL, b});
  ASSERT_EQ(drag({400, 200}, {{400, 240}}), 0);
  // The corner lies one grid step to the left of the moved port. The wire keeps the fixed port's
  // height up to there, goes down by 40 and enters the moved port from the left.
  const std::string corner = std::to_string(pb.x - 8);
  EXPECT_EQ(lines(), "H " + std::to_string(pa.x) + "," + std::to_string(pa.y) + " " + corner + "," +
                         std::to_string(pa.y) + "\nH " + corner + "," + std::to_string(pb.y + 40) + " " +
                         std::to_string(pb.x) + "," + std::to_string(pb.y + 40) + "\nV " + corner + "," +
                         std::to_string(pa.y) + " " + corner + "," + std::to_string(pb.y + 40) + "\n");
  undo();
  EXPECT_EQ(file(), before);
}

TEST_F(Symbols, TouchingPortsGetAWireWhenOneSymbolMoves) {
  gio_record_id a = 0, b = 0;
  gio_point pa{}, pb{};
  open([&](g2c_test::Sheet& s) {
    a = s.subdesign("A", {96, 200}, {}, {"y"});
    pa = s.port(a, "y");
    // The second symbol is placed so that its port lies on the first one's port. There is no line
    // between them before the drag.
    b = s.subdesign("B", {pa.x, 200}, {"x"}, {});
    pb = s.port(b, "x");
  });
  ASSERT_EQ(pa.x, pb.x);
  ASSERT_EQ(pa.y, pb.y);
  ged_rub_flag = 1;
  select({GIO_SYMBOL, b});
  ASSERT_EQ(drag({pa.x, 200}, {{pa.x + 80, 240}}), 0);
  const gio_point moved = s_port(b, "x");
  // A path of lines joins the two ports.
  bool at_a = false, at_b = false;
  for (gio_record_type t : {GIO_HLINE, GIO_VLINE})
    for (gio_record_id id : shown(t)) {
      gio_point e1{}, e2{};
      gio_line_get_points(h_, t, id, &e1, &e2);
      // Looks at the ends of the lines only: one has to start or stop at the fixed port and one at
      // the moved port. The course in between is left open.
      at_a = at_a || (e1.x == pa.x && e1.y == pa.y) || (e2.x == pa.x && e2.y == pa.y);
      at_b = at_b || (e1.x == moved.x && e1.y == moved.y) || (e2.x == moved.x && e2.y == moved.y);
    }
  EXPECT_TRUE(at_a);
  EXPECT_TRUE(at_b);
}

}  // namespace
