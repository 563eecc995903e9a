// Texts on a drawing: node searches with bus names, replacing characters,
// turning, protection, and names that follow the lines they lie on.
#include <set>

#include "gedo_driver.h"

namespace {

using gedo_test::Driver;
using gedo_test::Rec;

// Adds a way to read the result of a node search, which comes back as references to lines in the
// save list.
class Texts : public Driver {
 protected:
  // The saved lines' names, the save list emptied.
  std::set<std::string> saved_names() {
    // A set, so neither the order of the lines nor a name found twice matters to the comparison.
    std::set<std::string> out;
    for (gio_record_id r = gio_rec_first(h_, GIO_SAVE); r != 0; r = gio_rec_next(h_, GIO_SAVE, r)) {
      gio_record_type t = 0;
      gio_record_id i = 0;
      gio_ref_get_obj_rec(h_, GIO_SAVE, r, &t, &i);
      if (t != GIO_HLINE && t != GIO_VLINE) continue;
      const gio_record_id name = gio_rec_first_kid(h_, t, i, GIO_LINETEXT);
      // A line without a name still enters the set, as an empty entry, so an unexpected find does
      // not go unnoticed.
      out.insert(name != 0 ? gio_text_get_text(h_, GIO_LINETEXT, name) : "");
    }
    // Only the references are dropped. The lines they name belong to the drawing and stay.
    step([&] { gio_rec_delete_list(h_, GIO_SAVE); });
    return out;
  }
};

TEST_F(Texts, FindNodeMatchesNamesAndBusMembers) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
    std::set<std::string> found;
  };
  // A member finds the bus that contains it: "d[3]" lies within "d[7..0]" and "d3" within
  // "d[0..3]", but not within "d[4..7]", and "d[8]" is out of range. Case does not matter, while
  // the rest of the name has to match, so "clk" does not find "clk2".
  const Case cases[] = {
      {"d[3]", {"d[7..0]", "D[3]", "x"}, {"d[7..0]", "D[3]"}},
      {"d3", {"d[0..3]", "d[4..7]"}, {"d[0..3]"}},
      {"d[8]", {"d[7..0]"}, {}},
      {"clk", {"CLK", "clk2"}, {"CLK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open([&](g2c_test::Sheet& s) {
      int y = 100;
      for (const char* n : c.lines) {
        s.label(s.line({100, y}, {200, y}), n);
        // The lines are set well apart, so that no label comes to lie on its neighbour's line.
        y += 64;
      }
    });
    bool found = false;
    step([&] { found = ged_o_text_find_node(c.name); });
    EXPECT_EQ(found, !c.found.empty());
    EXPECT_EQ(saved_names(), c.found);
    TearDown();
    SetUp();
  }
}

TEST_F(Texts, ReplacingCharacters) {
  struct Case {
    const char* what;
    const char* text;
    int orientation;
    std::int32_t start, end;
    const char* with;
    const char* after;
    gio_point moved;  // of the start point
  };
  // A character is 8 wide here, so going from 4 to 6 characters adds 16. A vertical text grows by
  // half of that at each end, which moves its start by -8 and 8, and shrinking moves it back by
  // the same amount. The horizontal text in the first row keeps its start.
  const Case cases[] = {
      {"one character removed", "abcd", 0, 1, 2, "", "acd", {0, 0}},
      {"a vertical text 16 wider", "abcd", 1, 0, 4, "abcdef", "abcdef", {-8, 8}},
      {"a vertical text 16 narrower", "abcdef", 1, 0, 6, "abcd", "abcd", {8, -8}},
      {"the same characters", "abcd", 0, 0, 4, "abcd", "abcd", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gio_record_id t = 0;
    open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {200, 200}, c.text, 0, 0, c.orientation); });
    gio_record_id entry = 0;
    step([&] {
      // The replacement works on the range stored with the selection entry, so the text has to be
      // selected before the range can be set.
      entry = ged_o_obj_select(GIO_TEXT, t);
      gio_ref_set_selected_text_range(h_, entry, c.start, c.end);
    });
    const std::string before = file();
    int result = -1;
    step([&] {
      result = ged_o_text_replace(GIO_TEXT, t, c.with);
      ged_o_obj_save_last_command();
    });
    // 1 means that the characters stayed the same and there is nothing to undo, 0 that the text
    // was changed.
    EXPECT_EQ(result, std::string(c.text) == c.after ? 1 : 0);
    const std::vector<gio_record_id> texts = shown(GIO_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(gio_text_get_text(h_, GIO_TEXT, texts[0]), c.after);
    const gio_point p = gio_text_get_start_point(h_, GIO_TEXT, texts[0]);
    EXPECT_EQ(p.x - 200, c.moved.x);
    EXPECT_EQ(p.y - 200, c.moved.y);
    std::int32_t s = 0, e = 0;
    gio_ref_get_selected_text_range(h_, gio_rec_first(h_, GIO_SELECT), &s, &e);
    // The new selection covers exactly the characters put in, so it is empty after a removal.
    EXPECT_EQ(e - s, static_cast<std::int32_t>(std::string(c.with).size()));
    if (result == 0) {
      undo();
      EXPECT_EQ(file(), before);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(Texts, ProtectionByEditor) {
  struct Case {
    int editor;
    gio_record_type type;
    int attr;
    bool erase, remove, copy;
  };
  // A true entry means that the action is refused. Symbol texts on a drawing are refused for all
  // three actions. A probe text can be erased and deleted but not copied. In the symbol editor the
  // two symbol texts are refused in the same way, and a free text is open to all three.
  const Case cases[] = {
      {GED_GRAPHIC, GIO_SYMTEXT, GIO_ATTR_FREE, true, true, true},
      {GED_GRAPHIC, GIO_TEXT, GIO_ATTR_PROBE, false, false, true},
      {GED_GRAPHIC, GIO_TEXT, GIO_ATTR_FREE, false, false, false},
      {GED_SYMBOL, GIO_SYMTEXT, GIO_ATTR_SYMBOL_NAME, true, true, true},
      {GED_SYMBOL, GIO_SYMTEXT, GIO_ATTR_NET_ID, true, true, true},
      {GED_SYMBOL, GIO_TEXT, GIO_ATTR_FREE, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.editor) + " " + std::to_string(c.type) + " " + std::to_string(c.attr));
    gio_record_id t = 0;
    open([&](g2c_test::Sheet& s) {
      t = gio_text_create(s.handle(), c.type, {8, 8}, 1, 0, 8, 1, 1, c.attr, 0, "", "x");
      gio_rec_connect(s.handle(), c.type, t, false);
    });
    // The editor is switched after the text has been made, since the three checks read this global
    // and not the kind of file that was opened.
    ged_editor = c.editor;
    EXPECT_EQ(ged_o_text_cant_erase(c.type, t), c.erase);
    EXPECT_EQ(ged_o_text_cant_delete(c.type, t), c.remove);
    EXPECT_EQ(ged_o_text_cant_copy(c.type, t), c.copy);
    TearDown();
    SetUp();
  }
}

TEST_F(Texts, FreeTextOnAWireBecomesItsNameAndMovedOffAFreeTextAgain) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) {
    s.line({100, 200}, {300, 200});
    t = gio_test::add_text(s.handle(), {152, 240}, "net");
  });
  const std::string before = file();
  select({GIO_TEXT, t});
  // The drag takes the text from 40 below the wire onto it. Its record changes type on the way,
  // from a free text to a text owned by the line, which is why no GIO_TEXT is left.
  ASSERT_EQ(drag({152, 240}, {{152, 200}}), 0);
  EXPECT_TRUE(shown(GIO_TEXT).empty());
  const std::vector<gio_record_id> lines = shown(GIO_HLINE);
  ASSERT_EQ(lines.size(), 1u);
  const gio_record_id name = gio_rec_first_kid(h_, GIO_HLINE, lines[0], GIO_LINETEXT);
  ASSERT_NE(name, 0);
  EXPECT_STREQ(gio_text_get_text(h_, GIO_LINETEXT, name), "net");
  EXPECT_EQ(gio_text_get_attr_type(h_, GIO_LINETEXT, name), GIO_ATTR_NODE_NAME);
  EXPECT_EQ(gio_text_get_attr_color(h_, GIO_LINETEXT, name), 8);
  const std::string bound = file();
  undo();
  EXPECT_EQ(file(), before);
  // Undoing the undo brings the binding back, so this file can serve as the reference for the
  // second half.
  undo();
  EXPECT_EQ(file(), bound);

  // The name moved off on its own is a free text again.
  clear_selection();
  // The id found before the two undos still names the line's text here.
  select({GIO_LINETEXT, name});
  // Moved 120 down, the name no longer touches the wire. It loses its owner and takes back the
  // free attribute and color 5.
  ASSERT_EQ(drag({152, 200}, {{152, 320}}), 0);
  const std::vector<gio_record_id> texts = shown(GIO_TEXT);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(gio_text_get_attr_type(h_, GIO_TEXT, texts[0]), GIO_ATTR_FREE);
  EXPECT_EQ(gio_text_get_attr_color(h_, GIO_TEXT, texts[0]), 5);
  // The line itself stays and is left without a name.
  EXPECT_EQ(gio_rec_first_kid(h_, GIO_HLINE, shown(GIO_HLINE)[0], GIO_LINETEXT), 0);
  undo();
  EXPECT_EQ(file(), bound);
}

TEST_F(Texts, TheLongerSharedEdgeWinsAndAnEndCornerBinds) {
  gio_record_id t = 0, u = 0;
  Rec short_line{}, long_line{};
  open([&](g2c_test::Sheet& s) {
    auto a = s.line({100, 200}, {160, 200});
    auto b = s.line({160, 200}, {400, 200}, false, 1, 0);
    short_line = Rec{a.type, a.id};
    long_line = Rec{b.type, b.id};
    // Eight characters of width 8 cover x 144 to 208. That shares 160 - 144 = 16 with the short
    // line and 208 - 160 = 48 with the long one, so the long one gets the text.
    t = gio_test::add_text(s.handle(), {144, 200}, "abcdefgh");
    // This text starts exactly at the right end of the long line. Touching the end with a corner
    // is enough to bind it.
    u = gio_test::add_text(s.handle(), {400, 200}, "z");
  });
  gio_record_type lt = 0;
  gio_record_id line = 0;
  int code = -1;
  step([&] { code = ged_o_trc_check_text_assoc(GIO_TEXT, t, &lt, &line); });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(line, long_line.id);
  step([&] { code = ged_o_trc_check_text_assoc(GIO_TEXT, u, &lt, &line); });
  EXPECT_EQ(code, 3);
  EXPECT_EQ(line, long_line.id);
  (void)short_line;
}

TEST_F(Texts, AQuarterTurnTogglesOrientationAndALineTextFollowsItsLine) {
  gio_record_id t = 0, n = 0;
  open([&](g2c_test::Sheet& s) {
    auto l = s.line({200, 200}, {264, 200});
    n = gio_test::add_line_text(s.handle(), l.type, l.id, "n");
    gio_text_set_start_point(s.handle(), GIO_LINETEXT, n, {200, 200});
    t = gio_test::add_text(s.handle(), {400, 400}, "free");
  });
  select({GIO_TEXT, t});
  // Only the line is selected and not its name, so the name has to turn because its line does.
  select({GIO_HLINE, shown(GIO_HLINE)[0]});
  EXPECT_EQ(rotate(1), 0);
  const std::vector<gio_record_id> texts = shown(GIO_TEXT);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(gio_text_get_orientation(h_, GIO_TEXT, texts[0]), 1);
  const gio_point p = gio_text_get_start_point(h_, GIO_TEXT, texts[0]);
  EXPECT_EQ(p.x, 400);
  EXPECT_EQ(p.y, 400);
  // A turned horizontal line is stored under the other line type, so it is looked up there, and
  // its name as a child of that record.
  const std::vector<gio_record_id> v = shown(GIO_VLINE);
  ASSERT_EQ(v.size(), 1u);
  const gio_record_id name = gio_rec_first_kid(h_, GIO_VLINE, v[0], GIO_LINETEXT);
  ASSERT_NE(name, 0);
  EXPECT_EQ(gio_text_get_orientation(h_, GIO_LINETEXT, name), 1);
  const gio_point q = gio_text_get_start_point(h_, GIO_LINETEXT, name);
  // The turned name has to stay on the grid of 8, wherever on the line it ends up.
  EXPECT_EQ(q.x % 8, 0);
  EXPECT_EQ(q.y % 8, 0);
}

// --- Text entry and character selection -------------------------------------------------------------

TEST_F(Texts, TypedTextsAreCommandsThatUndoTakesAway) {
  open([](g2c_test::Sheet&) {});
  const std::string empty = file();
  step([&] {
    // A text is entered with its first character, and more follow at the caret. Nothing is stored
    // as a command until the entry has ended and the command has been saved.
    ASSERT_EQ(ged_o_text_enter_start({96, 96}, 'a', 0, 0), 0);
    EXPECT_EQ(ged_o_text_enter_cont('c'), 0);
    EXPECT_TRUE(ged_o_text_move_cursor(0x25, nullptr));  // between a and c
    EXPECT_EQ(ged_o_text_enter_cont('b'), 0);
    EXPECT_TRUE(ged_o_text_move_cursor(0x23, nullptr));  // End always moves
    EXPECT_TRUE(ged_o_text_delete_char(true));           // nothing after the caret
    // The entry has to end before texts are bound and the command is saved, since only then is the
    // text complete.
    EXPECT_EQ(ged_o_text_enter_end(), 0);
    assoc();
    ged_o_obj_save_last_command();
  });
  ASSERT_EQ(shown(GIO_TEXT).size(), 1u);
  const gio_record_id t = shown(GIO_TEXT)[0];
  // The b was typed after the caret had gone back over the c, so it went in between. Delete at the
  // end took nothing away.
  EXPECT_STREQ(gio_text_get_text(h_, GIO_TEXT, t), "abc");
  EXPECT_EQ(gio_text_get_attr_color(h_, GIO_TEXT, t), 5);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 39);
  const std::string typed = file();
  undo();
  EXPECT_EQ(file(), empty);
  undo();
  EXPECT_EQ(file(), typed);

  // Blanks only leave nothing at all, and the previous undo stays.
  step([&] {
    // A text of blanks alone is dropped when the entry ends. No command is stored, so the type 39
    // and the status 1 still belong to the text typed before.
    ASSERT_EQ(ged_o_text_enter_start({96, 200}, ' ', 0, 0), 0);
    EXPECT_EQ(ged_o_text_enter_end(), 0);
    ged_o_obj_save_last_command();
  });
  EXPECT_EQ(file(), typed);
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 39);
  EXPECT_EQ(gio_db_get_undo_status(h_), 1);
}

TEST_F(Texts, ACharacterOnASelectedLineStartsItsNameInTheGraphicEditorOnly) {
  for (int editor : {GED_GRAPHIC, GED_SYMBOL}) {
    SCOPED_TRACE(editor);
    Rec l{};
    open([&](g2c_test::Sheet& s) {
      auto line = s.line({100, 200}, {300, 200});
      l = Rec{line.type, line.id};
    }, editor);
    gio_record_type type = 0;
    gio_record_id id = 0;
    step([&] {
      // The line is handed over as the owner the new text may get. The graphic editor uses it and
      // makes a node name in color 8, the symbol editor ignores it and makes a free text in color
      // 5.
      ASSERT_EQ(ged_o_text_enter_start({104, 200}, 'n', l.type, l.id), 0);
      // Asked while the entry is still open, because this is about the text being edited.
      ged_o_text_get_edit_text(true, &type, &id);
    });
    if (editor == GED_GRAPHIC) {
      EXPECT_EQ(type, GIO_LINETEXT);
      EXPECT_EQ(gio_text_get_attr_type(h_, type, id), GIO_ATTR_NODE_NAME);
      EXPECT_EQ(gio_text_get_attr_color(h_, type, id), 8);
      gio_record_type pt = 0;
      EXPECT_EQ(gio_rec_get_parent(h_, type, id, &pt), l.id);
    } else {
      EXPECT_EQ(type, GIO_TEXT);
      EXPECT_EQ(gio_text_get_attr_type(h_, type, id), GIO_ATTR_FREE);
      EXPECT_EQ(gio_text_get_attr_color(h_, type, id), 5);
    }
    step([&] {
      ged_o_text_enter_end();
      ged_o_obj_save_last_command();
    });
    TearDown();
    SetUp();
  }
}

TEST_F(Texts, UndoOfAnEditLeavesTheTextUnselected) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {96, 96}, "abcde"); });
  const std::string before = file();
  step([&] {
    // The range call returns a history record that is the caller's to delete. It would otherwise
    // stay behind in the list.
    gio_rec_delete(h_, GIO_HISTORY, ged_o_text_select_range(GIO_TEXT, t, 1, 3));
    // The range from 1 to 3 covers "bc". Once it is deleted the caret stands at 1, so the X goes
    // between a and d and gives "aXde".
    EXPECT_TRUE(ged_o_text_delete_selected_text());
    EXPECT_EQ(ged_o_text_enter_cont('X'), 0);
    EXPECT_EQ(ged_o_text_enter_end(), 0);
    ged_o_obj_save_last_command();
  });
  // An edit of an existing text is stored as type 7, unlike the 39 of a newly typed one.
  EXPECT_EQ(gio_db_get_undo_command_type(h_), 7);
  ASSERT_EQ(shown(GIO_TEXT).size(), 1u);
  EXPECT_STREQ(gio_text_get_text(h_, GIO_TEXT, shown(GIO_TEXT)[0]), "aXde");
  // Cleared before the undo, so that a selection seen afterwards could only come from the undo
  // itself.
  clear_selection();
  undo();
  EXPECT_EQ(file(), before);
  EXPECT_EQ(gio_obj_get_select_status(h_, GIO_TEXT, t), 0);
  EXPECT_EQ(selected_count(), 0);
}

TEST_F(Texts, CaretKeysAndEditsAtTheEnds) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {96, 96}, "abcde"); });
  const std::string before = file();
  step([&] {
    // A range from 0 to 0 is a caret before the first character, with nothing selected.
    gio_rec_delete(h_, GIO_HISTORY, ged_o_text_select_range(GIO_TEXT, t, 0, 0));
    EXPECT_FALSE(ged_o_text_delete_selected_text());  // an empty range: now the text being entered
    EXPECT_FALSE(ged_o_text_move_cursor(0x24, nullptr));  // Home at 0
    EXPECT_TRUE(ged_o_text_delete_char(false));           // Backspace at 0 changes nothing
    EXPECT_TRUE(ged_o_text_move_cursor(0x23, nullptr));
    EXPECT_TRUE(ged_o_text_delete_char(true));            // Delete at the end changes nothing
    EXPECT_EQ(ged_o_text_enter_end(), 0);
    ged_o_obj_save_last_command();
  });
  EXPECT_EQ(file(), before);
  EXPECT_EQ(gio_db_get_undo_status(h_), 0);  // nothing changed: no command
}

TEST_F(Texts, ShiftArrowsExtendTheRange) {
  struct Case {
    const char* what;
    std::int32_t start, end;
    // A key and whether Ctrl is held. Shift is implied, as this call only extends ranges.
    std::vector<std::pair<int, bool>> keys;
    std::int32_t after_start, after_end;
  };
  // The text "ab cd" has 5 characters. With Ctrl, the right arrow goes past "ab" and the blank to
  // the start of "cd", at 3. Home and End move one side of the range to 0 or 5 and leave the other
  // where it was.
  const Case cases[] = {
      {"Shift+Left from 5", 5, 5, {{0x25, false}}, 4, 5},
      {"a second Shift+Left", 5, 5, {{0x25, false}, {0x25, false}}, 4, 4},
      {"Ctrl+Shift+Right over a blank", 0, 0, {{0x27, true}}, 0, 3},
      {"Shift+Home", 3, 4, {{0x24, false}}, 0, 4},
      {"Shift+End", 1, 1, {{0x23, false}}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gio_record_id t = 0;
    open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {96, 96}, "ab cd"); });
    step([&] {
      gio_rec_delete(h_, GIO_HISTORY, ged_o_text_select_range(GIO_TEXT, t, c.start, c.end));
      for (const auto& k : c.keys) {
        const gio_record_id e = ged_o_text_kb_select_range(k.first, k.second);
        // The call can return 0, and then there is no record to delete.
        if (e != 0) gio_rec_delete(h_, GIO_HISTORY, e);
      }
    });
    std::int32_t s = 0, e = 0;
    gio_ref_get_selected_text_range(h_, gio_rec_first(h_, GIO_SELECT), &s, &e);
    EXPECT_EQ(s, c.after_start);
    EXPECT_EQ(e, c.after_end);
    TearDown();
    SetUp();
  }
}

TEST_F(Texts, APressMovedThreeUnitsKeepsTheCaretAndFourDrags) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {96, 96}, "abcdef"); });
  step([&] {
    // The press at 100 lies 4 past the start at 96, half a character of width 8, which already
    // counts as the next gap and sets the caret at 1.
    ged_o_text_select_start({100, 100}, GIO_TEXT, t);
    // Only the distance across counts for a horizontal text. 3 units are too few to start a drag,
    // although the pointer is 40 lower.
    EXPECT_EQ(ged_o_text_select_cont({103, 140}), 1);
    // 120 - 96 = 24 is three characters, so the range ends at 3.
    EXPECT_EQ(ged_o_text_select_cont({120, 100}), 0);
    EXPECT_FALSE(ged_o_text_select_end());
  });
  std::int32_t s = 0, e = 0;
  gio_ref_get_selected_text_range(h_, gio_rec_first(h_, GIO_SELECT), &s, &e);
  EXPECT_EQ(s, 1);  // the press lies half a cell past the start
  EXPECT_EQ(e, 3);
  // Selecting with the mouse changes no text and leaves no history record.
  EXPECT_EQ(gio_rec_first(h_, GIO_HISTORY), 0);
}

TEST_F(Texts, CopiedCharactersBecomeAnUnlinkedBlockAtTheOrigin) {
  gio_record_id t = 0;
  open([&](g2c_test::Sheet& s) { t = gio_test::add_text(s.handle(), {96, 96}, "abcd", 0, 2, 1); });
  ged_size size{};
  bool copied = false;
  step([&] {
    // The range is given backwards, from 3 to 1. The copy still reads "bc" in the order of the
    // text.
    gio_rec_delete(h_, GIO_HISTORY, ged_o_text_select_range(GIO_TEXT, t, 3, 1));
    copied = ged_o_text_clp_copy(&size);
  });
  ASSERT_TRUE(copied);
  gio_record_type ct = 0;
  gio_record_id c = 0;
  gio_ref_get_obj_rec(h_, GIO_SAVE, gio_rec_first(h_, GIO_SAVE), &ct, &c);
  ASSERT_EQ(ct, GIO_TEXT);
  EXPECT_STREQ(gio_text_get_text(h_, GIO_TEXT, c), "bc");
  // Turn, font and color come from the original, while the position is reset to the origin, ready
  // for a paste at another point.
  EXPECT_EQ(gio_text_get_orientation(h_, GIO_TEXT, c), 1);
  EXPECT_EQ(gio_text_get_attr_font(h_, GIO_TEXT, c), 2);
  EXPECT_EQ(gio_text_get_attr_color(h_, GIO_TEXT, c), 5);
  EXPECT_EQ(gio_text_get_start_point(h_, GIO_TEXT, c).x, 0);
  // The copy is not linked into the drawing, so it does not count as a text on the sheet.
  EXPECT_FALSE(gio_rec_is_connected(h_, GIO_TEXT, c));
  step([&] {
    // The copy and its reference are separate records, and the test has to remove both.
    gio_rec_delete(h_, GIO_TEXT, c);
    gio_rec_delete_list(h_, GIO_SAVE);
  });
}

TEST_F(Texts, ALongPinNameWidensItsPinSymbolBy32) {
  gio_record_id pin = 0;
  open([&](g2c_test::Sheet& s) { pin = s.input("a", {400, 400}); });
  gio_record_id name = 0;
  for (gio_record_id t = gio_rec_first_kid(h_, GIO_SYMBOL, pin, GIO_SYMTEXT); t != 0;
       t = gio_rec_next(h_, GIO_SYMTEXT, t))
    if (gio_text_get_attr_type(h_, GIO_SYMTEXT, t) == GIO_ATTR_PIN_NAME) name = t;
  ASSERT_NE(name, 0);
  step([&] {
    gio_text_set_attr_font_string(h_, GIO_SYMTEXT, name, "Arial,8");
    // The size is set by hand, so the result does not depend on how wide the font is drawn on the
    // machine running the test.
    gio_text_set_attr_size(h_, GIO_SYMTEXT, name, ged_size{100, 16});
    ged_o_text_check_sym_size(GIO_SYMTEXT, name, 0);
  });
  std::int32_t left = 0, right = 0;
  gio_sym_get_ext(h_, pin, &left, &right);
  // The widening goes in fixed amounts and not by the exact lack of room, and 32 is what a name
  // 100 wide needs here.
  EXPECT_EQ(left + right, 32);
  // The whole 32 goes to the side where the name lies: to the left if it starts within the first 8
  // units, otherwise to the right.
  EXPECT_EQ(gio_text_get_start_point(h_, GIO_SYMTEXT, name).x < 8 ? left : right, 32);
}

}  // namespace
