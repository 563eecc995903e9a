// The Symbol menu's commands and Go To in an editor window, with their
// dialogs scripted: Enter Symbol from the primitive library, from a copy of
// an instance the drawing holds, at the window's centre after the question,
// and under the file's name; Go To in grid units.
#include <filesystem>

#include "gedc_dlg_fixture.h"
#include "gedw/main/gedc_dlg.h"
#include "genlib/ge_libpath.h"
#include "giow/tests/gio_test_support.h"

namespace {

using namespace gedc_test;

// A graphic drawing on an A sheet with one AND2 instance.
std::string write_drawing(const std::string& path) {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    const gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, path.c_str());
    gio_db_set_sheet_name(h, 'A');
    gio_test::add_symbol(h, "AND2", {64, 48}, {{"A", GIO_ATTR_INPUT, {0, 16}}, {"Y", GIO_ATTR_OUTPUT, {64, 24}}},
                         {200, 200}, 0, GIO_ATTR_COMPONENT_NAME);
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  EXPECT_EQ(status, GED_ST_NONE) << ged_u_err_last_msg();
  return path;
}

class Commands : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    w_ = open(GED_GRAPHIC, write_drawing(dir_.file("top.gdf")));
    take_boxes();
  }
  void TearDown() override {
    ged_w_dlg_free_sym_cache();
    Dialogs::TearDown();
  }
  std::vector<std::string> symbol_names() {
    std::vector<std::string> names;
    for (gio_record_id s = gio_rec_first(drawing(w_), GIO_SYMBOL); s != 0; s = gio_rec_next(drawing(w_), GIO_SYMBOL, s))
      names.emplace_back(gio_sym_get_name(drawing(w_), s));
    return names;
  }
  gio_record_id last_symbol() {
    gio_record_id last = 0;
    for (gio_record_id s = gio_rec_first(drawing(w_), GIO_SYMBOL); s != 0; s = gio_rec_next(drawing(w_), GIO_SYMBOL, s))
      last = s;
    return last;
  }
  // Enter Symbol with the name typed into its dialog.
  void enter(const std::string& name) {
    at([name] {
      put(143, name);
      click(IDOK);
    });
    command(w_, 0x4127);
  }
  HWND w_ = nullptr;
};

TEST_F(Commands, EnterSymbolReadsALibrarySymbolAtTheInsertionPoint) {
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 160});
  enter("OR2");
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{"AND2", "OR2"}));
  gio_point point{};
  EXPECT_EQ(gio_db_get_ins_sel_point(drawing(w_), &point), 1) << "the new symbol is selected";
  EXPECT_EQ(gio_sym_get_component_type(drawing(w_), last_symbol(), nullptr), 1);
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(Commands, EnterSymbolCopiesAnInstanceTheDrawingHolds) {
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 160});
  const gio_record_id first = gio_rec_first(drawing(w_), GIO_SYMBOL);
  const gio_record_id first_body = gio_sym_get_graph_rec_id(drawing(w_), first);
  enter("AND2");
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{"AND2", "AND2"}));
  const gio_record_id copy = last_symbol();
  EXPECT_EQ(gio_sym_get_graph_rec_id(drawing(w_), copy), first_body) << "not read again: the body is shared";
  EXPECT_EQ(gio_rec_first_kid(drawing(w_), GIO_SYMBOL, copy, GIO_ASGTEXT), 0);
}

TEST_F(Commands, WithoutAnInsertionPointTheQuestionDecides) {
  gio_db_set_ins_sel_point(drawing(w_), 0, gio_point{0, 0});
  shell.answers.push_back(IDCANCEL);
  command(w_, 0x4127);
  EXPECT_EQ(take_names(), std::vector<std::string>{"C-48-15"});
  EXPECT_EQ(symbol_names().size(), 1U);
  gio_point centre{};
  ged_d_map_get_center_point(display(w_), &centre);
  shell.answers.push_back(IDOK);
  enter("XOR");
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{"AND2", "XOR"}));
  EXPECT_EQ(take_names(), std::vector<std::string>{"C-48-15"});
}

TEST_F(Commands, ASymbolFileTakesItsFileNameAndCancelEntersNothing) {
  std::filesystem::copy_file(ge_installed_lib_dir("prim") + "/NOT.sym", dir_.file("MYNOT.sym"));
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 160});
  enter("MYNOT");
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{"AND2", "MYNOT"}));
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 300});
  at([] { click(IDCANCEL); });
  command(w_, 0x4127);
  EXPECT_EQ(symbol_names().size(), 2U);
}

// A typed path keeps its folder: the symbol file there is entered, whether
// the path is full or relative to the design's directory.
TEST_F(Commands, ATypedPathEntersTheSymbolOfItsFolder) {
  std::filesystem::create_directory(dir_.file("other"));
  std::filesystem::copy_file(ge_installed_lib_dir("prim") + "/NOT.sym", dir_.file("other/MYNOT.sym"));
  std::filesystem::copy_file(ge_installed_lib_dir("prim") + "/NOT.sym", dir_.file("other/THEIRS.sym"));
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 160});
  enter(dir_.file("other/MYNOT"));
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{"AND2", "MYNOT"}));
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 300});
  enter("other/THEIRS.sym");
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{"AND2", "MYNOT", "THEIRS"}));
  // A folder that does not hold the name enters nothing.
  gio_db_set_ins_sel_point(drawing(w_), 2, gio_point{320, 400});
  at([this] {
    put(143, dir_.file("other/OR2"));
    click(IDOK);
    click(IDCANCEL);
  });
  command(w_, 0x4127);
  EXPECT_EQ(symbol_names().size(), 3U);
}

TEST_F(Commands, GoToCentresTheViewOnTheGridLocation) {
  ged_d_map_set_zoom_level(display(w_), 13);
  struct Case {
    const char *x, *y;
    gio_point point;  // the location in drawing units, y from the bottom
  };
  std::vector<gio_point> centres;
  for (const Case& c : {Case{"10", "5", {80, 432}}, Case{"999", "999", {616, 0}}, Case{"38", "30", {304, 232}}}) {
    at([&] {
      put(123, c.x);
      put(124, c.y);
      click(IDOK);
    });
    command(w_, 0x4121);
    gio_point went{}, expected{};
    ged_d_map_get_center_point(display(w_), &went);
    // The same view as centring on the point itself.
    ged_d_map_center_view(display(w_), &c.point);
    ged_d_map_get_center_point(display(w_), &expected);
    EXPECT_EQ(went.x, expected.x) << c.x;
    EXPECT_EQ(went.y, expected.y) << c.y;
    centres.push_back(went);
  }
  EXPECT_LT(centres[0].x, centres[1].x);
  EXPECT_GT(centres[0].y, centres[1].y);
}

}  // namespace
