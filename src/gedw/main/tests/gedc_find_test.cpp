// Find and replace in an editor window: the visit order of the found texts
// down and up, wrapping with and without the pause at the end, Find Text's
// statements, one undoable Replace pass, the ini keys of the options, and the
// floorplan names of the selection.
#include "gedc_dlg_fixture.h"
#include "gedw/main/gedc_find.h"
#include "giow/tests/gio_test_support.h"

namespace {

using namespace gedc_test;

struct placed_text {
  gio_point at;
  const char* text;
};

// A drawing with free texts, a primitive, a macro symbol and a pin symbol.
std::string write_drawing(const std::string& path, std::initializer_list<placed_text> texts) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, 'A');
    for (const placed_text& t : texts) gio_test::add_text(h, t.at, t.text);
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {400, 40}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_test::add_symbol(h, "counter", {64, 48}, {{"CLK", GIO_ATTR_INPUT, {0, 16}}}, {500, 40}, 0,
                         GIO_ATTR_SYMBOL_NAME);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

class Find : public Dialogs {
 protected:
  void open_with(std::initializer_list<placed_text> texts) {
    w_ = open(GED_GRAPHIC, write_drawing(dir_.file("top.gdf"), texts));
    take_boxes();
  }
  // The texts of the found records in visit order from a point.
  std::vector<std::string> visits(const char* pattern, int direction, gio_point from, int options = GED_FIND_DOWN) {
    ged_c_find_set_state(pattern, "", options, 0xFF, direction);
    ged_find_point = from;
    ged_o_text_find_text(pattern, 0xFF, options);
    std::vector<std::string> out;
    gio_record_type type = 0;
    for (gio_record_id id = ged_c_find_in_save_list(&type); id != 0; id = ged_c_find_in_save_list(&type))
      out.emplace_back(gio_text_get_text(drawing(w_), type, id));
    gio_rec_delete_list(drawing(w_), GIO_SAVE);
    return out;
  }
  std::vector<std::string> free_texts() {
    std::vector<std::string> out;
    for (gio_record_id t = gio_rec_first(drawing(w_), GIO_TEXT); t != 0; t = gio_rec_next(drawing(w_), GIO_TEXT, t))
      out.emplace_back(gio_text_get_text(drawing(w_), GIO_TEXT, t));
    std::sort(out.begin(), out.end());
    return out;
  }
  // How many records the selection list holds.
  int selected_count() {
    int n = 0;
    for (gio_record_id e = gio_rec_first(drawing(w_), GIO_SELECT); e != 0; e = gio_rec_next(drawing(w_), GIO_SELECT, e))
      ++n;
    return n;
  }
  // The window's client area, pixel by pixel.
  std::vector<COLORREF> picture() {
    RECT rc{};
    GetClientRect(w_, &rc);
    HDC dc = GetDC(w_);
    std::vector<COLORREF> px;
    for (int y = 0; y < rc.bottom; ++y)
      for (int x = 0; x < rc.right; ++x) px.push_back(GetPixel(dc, x, y));
    ReleaseDC(w_, dc);
    return px;
  }
  // How many pixels of the window differ from a whole repaint of it.
  std::size_t pixels_off_whole_repaint() {
    const std::vector<COLORREF> shown = picture();
    InvalidateRect(w_, nullptr, TRUE);
    UpdateWindow(w_);
    pump();
    const std::vector<COLORREF> whole = picture();
    std::size_t differ = shown.size() == whole.size() ? 0 : shown.size() + whole.size();
    for (std::size_t k = 0; k < shown.size() && k < whole.size(); ++k) differ += shown[k] != whole[k];
    return differ;
  }
  HWND w_ = nullptr;
};

TEST_F(Find, FoundTextsAreVisitedInReadingOrderDownAndInReverseUp) {
  open_with({{{50, 200}, "AB3"}, {{300, 400}, "AB2"}, {{100, 400}, "AB1"}, {{100, 100}, "XY"}});
  // From above the sheet every match is visited once per pass.
  EXPECT_EQ(visits("AB*", 0, {0, 10000}), (std::vector<std::string>{"AB1", "AB2", "AB3"}));
  EXPECT_EQ(visits("AB*", 1, {0, -10000}), (std::vector<std::string>{"AB3", "AB2", "AB1"}));
  // Without a match beyond the point the search wraps to the first one.
  ged_c_find_set_state("AB*", "", GED_FIND_DOWN, 0xFF, 0);
  ged_find_point = {0, -10000};
  ged_o_text_find_text("AB*", 0xFF, GED_FIND_DOWN);
  gio_record_type type = 0;
  const gio_record_id first = ged_c_find_in_save_list(&type);
  ASSERT_NE(first, 0);
  EXPECT_STREQ(gio_text_get_text(drawing(w_), type, first), "AB1");
  gio_rec_delete_list(drawing(w_), GIO_SAVE);
  EXPECT_TRUE(take_boxes().empty()) << "no question without the pause";
}

TEST_F(Find, WithThePauseNoMatchAsksThenSaysNothingWasFound) {
  open_with({{{100, 400}, "AB1"}});
  shell.answers = {IDYES};
  at([] {
    put(104, "ZZZ");
    click(111);  // pause at the end
    click(IDOK);
  });
  command(w_, 0x4139);
  EXPECT_EQ(take_names(), (std::vector<std::string>{"Y-48-18", "S-48-36"}));
  EXPECT_EQ(ged_find_type, 0) << "nothing to repeat";
  EXPECT_EQ(ge_get_app_cfg("Search/Replace", "FTEXT_PAUSE_AT_END"), std::string("ON"));
  EXPECT_EQ(ge_get_app_cfg("Search/Replace", "FTEXT_SEARCH_FOR"), std::string("ZZZ"));
}

TEST_F(Find, FindTextSelectsTheMatchAndFindNextWrapsSilently) {
  open_with({{{100, 400}, "AB1"}, {{100, 200}, "AB2"}});
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\n[Search/Replace]\nFTEXT_PAUSE_AT_END=off\n");
  at([] {
    put(104, "AB");
    click(IDOK);
  });
  command(w_, 0x4139);
  auto selected = [&] {
    char text[GED_FIND_TEXT_SIZE];
    return ged_c_find_get_selected_text(text) != 0 ? std::string(text) : std::string();
  };
  EXPECT_EQ(ged_find_type, 1);
  const gio_record_id e = gio_rec_first(drawing(w_), GIO_SELECT);
  ASSERT_NE(e, 0);
  gio_record_type type = 0;
  gio_record_id first = 0, id = 0;
  gio_ref_get_obj_rec(drawing(w_), GIO_SELECT, e, &type, &first);
  EXPECT_EQ(selected(), "AB") << "the occurrence only";
  command(w_, 0x4143);
  gio_ref_get_obj_rec(drawing(w_), GIO_SELECT, gio_rec_first(drawing(w_), GIO_SELECT), &type, &id);
  EXPECT_NE(id, first);
  // The match found before is no longer selected, nor drawn so.
  EXPECT_EQ(selected_count(), 1);
  EXPECT_EQ(gio_obj_get_select_status(drawing(w_), GIO_TEXT, first), 0);
  EXPECT_EQ(pixels_off_whole_repaint(), 0u) << "Find Next";
  command(w_, 0x4143);
  gio_ref_get_obj_rec(drawing(w_), GIO_SELECT, gio_rec_first(drawing(w_), GIO_SELECT), &type, &id);
  EXPECT_EQ(id, first) << "wrapped to the first match";
  EXPECT_EQ(selected_count(), 1);
  EXPECT_EQ(pixels_off_whole_repaint(), 0u) << "Find Next after the wrap";
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(Find, ReplaceChangesEachMatchOnceAsOneUndoStep) {
  open_with({{{100, 400}, "AB1"}, {{300, 400}, "xAB"}, {{100, 200}, "AB2"}, {{100, 100}, "QQ"}});
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\n[Search/Replace]\nFTEXT_CONFIRM=OFF\n");
  at([] {
    put(104, "AB");
    put(105, "ABAB");
    click(IDOK);
  });
  command(w_, 0x4146);
  EXPECT_EQ(free_texts(), (std::vector<std::string>{"ABAB1", "ABAB2", "QQ", "xABAB"})) << "each text once";
  EXPECT_EQ(take_names(), std::vector<std::string>{"H-48-41"});
  // The pass ends on the last text it replaced, the only one selected, and
  // the window shows every replacement as a whole repaint does.
  ASSERT_EQ(selected_count(), 1);
  gio_record_type type = 0;
  gio_record_id id = 0;
  gio_ref_get_obj_rec(drawing(w_), GIO_SELECT, gio_rec_first(drawing(w_), GIO_SELECT), &type, &id);
  EXPECT_EQ(std::string(gio_text_get_text(drawing(w_), type, id)), "ABAB2");
  EXPECT_EQ(pixels_off_whole_repaint(), 0u) << "after the pass";
  EXPECT_EQ(gio_db_get_undo_command_type(drawing(w_)), 4);
  ged_o_obj_undo_redo();
  EXPECT_EQ(free_texts(), (std::vector<std::string>{"AB1", "AB2", "QQ", "xAB"}));
}

// Undoing a Replace pass puts every changed text back in its own place in
// the drawing's lists, so the saved file is the file before the pass byte
// for byte, and a redone pass keeps the order as well.
TEST_F(Find, UndoneReplaceSavesTheSameBytesAsBefore) {
  const std::string path = dir_.file("named.gdf");
  ged_catch_point point;
  ASSERT_EQ(ged_run_caught(point,
                           [&] {
                             const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
                             gio_db_set_drawing_name(h, path.c_str());
                             gio_db_set_sheet_name(h, 'A');
                             // Matches first, in the middle and last in each list.
                             for (const placed_text& t : std::initializer_list<placed_text>{{{100, 400}, "AB1"},
                                                                                            {{300, 400}, "QQ"},
                                                                                            {{100, 200}, "xAB"},
                                                                                            {{300, 200}, "ZZ"},
                                                                                            {{500, 100}, "AB2"}})
                               gio_test::add_text(h, t.at, t.text);
                             const char* names[] = {"ABn", "cc", "nAB", "dd"};
                             for (int i = 0; i < 4; ++i) {
                               const gio_record_id line =
                                   gio_test::add_line(h, GIO_HLINE, {100, 600 + 40 * i}, {300, 600 + 40 * i});
                               gio_test::add_line_text(h, GIO_HLINE, line, names[i]);
                             }
                             gio_write_drawing(h);
                             gio_db_delete_instance(h, false);
                           }),
            GED_ST_NONE)
      << ged_u_err_last_msg();
  w_ = open(GED_GRAPHIC, path);
  qls_test::write_file(dir_.file("quellis.ini"), "[system]\n[Search/Replace]\nFTEXT_CONFIRM=OFF\n");
  ASSERT_NE(save(w_, path), 0);
  const std::string before = qls_test::read_file(path);
  auto replace = [&](const char* text, const char* with) {
    at([text, with] {
      put(104, text);
      put(105, with);
      click(IDOK);
    });
    command(w_, 0x4146);
    EXPECT_EQ(take_names(), std::vector<std::string>{"H-48-41"}) << text;
  };
  auto saved = [&] {
    EXPECT_NE(save(w_, path), 0);
    return qls_test::read_file(path);
  };
  const int undo = 16656;  // Ctrl+Z
  replace("AB", "ABAB");
  EXPECT_EQ(free_texts(), (std::vector<std::string>{"ABAB1", "ABAB2", "QQ", "ZZ", "xABAB"}));
  command(w_, undo);
  EXPECT_TRUE(saved() == before) << "the undone pass saves the file it started from";
  // Undone, redone and undone again.
  replace("AB", "ABAB");
  command(w_, undo);
  command(w_, undo);
  command(w_, undo);
  EXPECT_TRUE(saved() == before);
  // The pass redone: a pass back to the first texts, undone and redone.
  replace("AB", "ABAB");
  const std::string replaced = saved();
  ASSERT_NE(replaced, before);
  replace("ABAB", "AB");
  command(w_, undo);
  EXPECT_EQ(free_texts(), (std::vector<std::string>{"ABAB1", "ABAB2", "QQ", "ZZ", "xABAB"}));
  command(w_, undo);
  EXPECT_TRUE(saved() == before) << "the redone pass keeps the order too";
  // The next command forgets the hidden records; the order stays.
  replace("AB", "ABAB");
  command(w_, undo);
  ged_o_obj_clean_up_undo();
  EXPECT_TRUE(saved() == before);
}

// A pass that does not ask keeps each built-in font's character cell once
// measured: the repaint rectangle every selection notes must be the one
// measuring each time gives, for texts of every built-in font met in any
// order (their cells differ, so a cell kept for another font shows).
TEST_F(Find, SelectionRectanglesFromKeptCellsAreTheMeasuredOnes) {
  const std::string path = dir_.file("fonts.gdf");
  const int fonts[] = {0, 1, 2, 3, 3, 0, 2, 1};
  ged_catch_point point;
  ASSERT_EQ(ged_run_caught(point,
                           [&] {
                             const gio_drawing_handle h =
                                 gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
                             gio_db_set_drawing_name(h, path.c_str());
                             gio_db_set_sheet_name(h, 'A');
                             for (int k = 0; k < 8; ++k)
                               gio_test::add_text(h, {100 + 40 * k, 400 - 48 * k}, "ABCDEFGH", 0, fonts[k]);
                             gio_write_drawing(h);
                             gio_db_delete_instance(h, false);
                           }),
            GED_ST_NONE)
      << ged_u_err_last_msg();
  w_ = open(GED_GRAPHIC, path);
  const gio_drawing_handle h = drawing(w_);
  using box = std::vector<std::int32_t>;
  auto rectangles = [&](bool keep) {
    ged_o_text_keep_cell_widths(keep);
    std::vector<box> out;
    for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t))
      for (const auto& [start, end] : {std::pair{0, 0}, std::pair{1, 3}, std::pair{2, 8}}) {
        const gio_record_id entry = ged_o_text_select_range(GIO_TEXT, t, start, end);
        gio_rect r{};
        gio_his_get_invalid_rect(h, GIO_HISTORY, entry, &r);
        out.push_back(box{r.x1, r.y1, r.x2, r.y2});
        ged_o_obj_clear_selections(0, 0);
        gio_rec_delete_list(h, GIO_SELECT);
      }
    ged_o_text_keep_cell_widths(false);
    return out;
  };
  const std::vector<box> measured = rectangles(false);
  ASSERT_EQ(measured.size(), 24u);
  std::vector<std::int32_t> widths;
  for (std::size_t k = 1; k < measured.size(); k += 3) widths.push_back(measured[k][2] - measured[k][0]);
  std::sort(widths.begin(), widths.end());
  ASSERT_GT(std::unique(widths.begin(), widths.end()) - widths.begin(), 1) << "the fonts' cells differ";
  EXPECT_EQ(rectangles(true), measured);
  EXPECT_EQ(rectangles(false), measured) << "measured afresh once the keeping is off";
}

TEST_F(Find, ReplaceWithoutAMatchSaysSoAndNothingMore) {
  open_with({{{100, 400}, "AB1"}});
  at([] {
    put(104, "NOPE");
    put(105, "X");
    click(IDOK);
  });
  command(w_, 0x4146);
  EXPECT_EQ(take_names(), std::vector<std::string>{"S-48-36"});
  EXPECT_EQ(free_texts(), std::vector<std::string>{"AB1"});
}

TEST_F(Find, OptionsAreReadFromTheIniKeys) {
  open_with({});
  struct Case {
    const char* ini;
    int options, mask;
  };
  const Case cases[] = {
      {"", GED_FIND_DOWN | GED_FIND_CONFIRM, 0xFF},
      {"[Search/Replace]\nFTEXT_WHOLE_WORD=on\nFTEXT_GO_DOWN=Off\nFTEXT_CONFIRM=OFF\nFTEXT_PAUSE_AT_END=ON\n",
       GED_FIND_WHOLE_WORD | GED_FIND_PAUSE, 0xFF},
      {"[Search/Replace]\nFTEXT_COMMENTS=OFF\nFTEXT_SYM_TEXT=OFF\n[Graphic Editor]\nFTEXT_ASSIGNMENTS=off\n",
       GED_FIND_DOWN | GED_FIND_CONFIRM, GED_KIND_NAMES},
      {"[Search/Replace]\nFTEXT_NODE_AND_BUS_NAMES=no\nFTEXT_ASSIGNMENTS=OFF\n", GED_FIND_DOWN | GED_FIND_CONFIRM,
       0xFF},
  };
  for (const Case& c : cases) {
    qls_test::write_file(dir_.file("quellis.ini"), std::string("[system]\n") + c.ini);
    ged_c_find_set_state("", "", GED_FIND_REPLACE, 0, 0);
    ged_c_find_read_options();
    EXPECT_EQ(ged_c_find_get_state().options, c.options | GED_FIND_REPLACE) << c.ini;
    EXPECT_EQ(ged_c_find_get_state().mask, c.mask) << c.ini;
  }
}

TEST_F(Find, FloorplanNamesFollowTheSelectionOrder) {
  open_with({{{100, 400}, "clk enable"}});
  const gio_drawing_handle h = drawing(w_);
  std::vector<gio_record_id> symbols;
  for (gio_record_id s = gio_rec_first(h, GIO_SYMBOL); s != 0; s = gio_rec_next(h, GIO_SYMBOL, s)) symbols.push_back(s);
  ASSERT_EQ(symbols.size(), 2U);
  ged_o_obj_select(GIO_SYMBOL, symbols[1]);
  ged_o_obj_select(GIO_SYMBOL, symbols[0]);
  ged_o_obj_select(GIO_TEXT, gio_rec_first(h, GIO_TEXT));
  // One name per selected object, in the select list's order.
  std::vector<std::string> expected;
  for (gio_record_id e = gio_rec_first(h, GIO_SELECT); e != 0; e = gio_rec_next(h, GIO_SELECT, e)) {
    gio_record_type t = 0;
    gio_record_id id = 0;
    gio_ref_get_obj_rec(h, GIO_SELECT, e, &t, &id);
    const std::string net = std::to_string(gio_sym_get_net_id(h, id == symbols[0] ? symbols[0] : symbols[1]));
    expected.push_back(t == GIO_TEXT ? "|clk" : id == symbols[1] ? "|counter:" + net + "|*" : "|:" + net);
  }
  const std::vector<std::string> names = ged_c_find_fled_names();
  ASSERT_EQ(names.size(), 3U);
  const std::string path = names[0].substr(0, names[0].find('|'));
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], path + expected[i]);
}

}  // namespace
