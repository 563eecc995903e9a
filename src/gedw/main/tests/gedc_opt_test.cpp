// The editor options: the ini values a new window reads (and those it
// ignores), the keys every change writes, Show All, and a style chosen for
// the selection that leaves the default for new objects alone.
#include "gedc_edit_fixture.h"
#include "gedw/dsp/gedd_internal.h"
#include "genlib/ge_cfg.h"

namespace {

using gedc_test::Editing;
using gedc_test::pump;
using gedc_test::shell;
namespace at = gedc_test::at;

// Both parsers work on plain strings, so this test opens no window. Every refused row breaks one
// rule: a number out of range, a missing second number, or something that is no number.
TEST(Options, IniValuesAreTakenOnlyInTheirRanges) {
  struct LineCase {
    const char* value;
    bool taken;
    // Compared only for rows with taken set; what the parser leaves in its outputs after refusing
    // a value is not pinned here.
    int style, width;
  } lines[] = {{"4,1", true, 4, 1}, {"0,0", true, 0, 0}, {"5,0", false, 0, 0},
               {"0,2", false, 0, 0}, {"-1,0", false, 0, 0}, {"3", false, 0, 0}};
  for (const LineCase& c : lines) {
    int style = 0, width = 0;
    EXPECT_EQ(ged_c_opt_parse_line_style(c.value, &style, &width), c.taken) << c.value;
    if (c.taken) {
      EXPECT_EQ(style, c.style) << c.value;
      EXPECT_EQ(width, c.width) << c.value;
    }
  }
  // Each side is taken at 1 and at 999. The rows past the range, 0 and 1000, try the first number
  // only.
  struct SpacingCase {
    const char* value;
    bool taken;
  } spacings[] = {{"999,1", true}, {"1,999", true}, {"0,10", false}, {"1000,10", false}, {"10", false}, {"x,y", false}};
  for (const SpacingCase& c : spacings) {
    ged_size size{0, 0};
    EXPECT_EQ(ged_c_opt_parse_spacing(c.value, &size), c.taken) << c.value;
  }
}

// The result is the text style. A small number such as 2 or 0 is a built-in size with an empty
// font string; a string "face,size" with an available face gives style 0 and keeps its spelling,
// so "ARIAL,10" is not rewritten. Whatever is refused falls back to style 1.
TEST_F(Editing, TextSizeGivesABuiltInSizeOrAnAvailableFace) {
  struct Case {
    const char* value;
    int style;
    const char* font;
  } cases[] = {{"2", 2, ""},          {"0", 0, ""},        {"3", 1, ""},       {"-1", 1, ""},
               {"x", 1, ""},          {"arial,8", 0, "arial,8"}, {"ARIAL,10", 0, "ARIAL,10"}, {"Helvetica,10", 0, "Helvetica,10"},
               {"Nosuchface,10", 1, ""}, {"Helvetica,999", 0, "Helvetica"}};
  for (const Case& c : cases) {
    // The marker shows that the parser writes the string for every row: even a refused value such
    // as "Nosuchface,10" must leave it empty, not as it was.
    std::string font = "unchanged";
    // "Helvetica,999" is the halfway case: the face is available but the size is not usable, so
    // the style is still 0 and the string keeps "Helvetica" alone.
    EXPECT_EQ(ged_c_opt_parse_text_size(c.value, &font), c.style) << c.value;
    EXPECT_EQ(font, c.font) << c.value;
  }
}

// On a machine whose faces include Helvetica but no Arial, the default
// text style "Arial,8" is taken as it is written.
TEST_F(Editing, TextSizeOfArialIsTakenWhereOnlyHelveticaIsListed) {
  LOGFONT faces[2] = {};
  std::snprintf(faces[0].lfFaceName, sizeof faces[0].lfFaceName, "Courier");
  std::snprintf(faces[1].lfFaceName, sizeof faces[1].lfFaceName, "Helvetica");
  // The two faces replace the list the parser looks in, so "Times,10" is refused with style 1,
  // while Arial passes although it is not among them.
  ged_d_text_load_fontfaces(faces, 2);
  struct Case {
    const char* value;
    int style;
    const char* font;
  } cases[] = {{"Arial,8", 0, "Arial,8"}, {"arial,10", 0, "arial,10"}, {"Arial,999", 0, "Arial"},
               {"Times,10", 1, ""}};
  for (const Case& c : cases) {
    std::string font = "unchanged";
    EXPECT_EQ(ged_c_opt_parse_text_size(c.value, &font), c.style) << c.value;
    EXPECT_EQ(font, c.font) << c.value;
  }
  // The face list belongs to no window and would outlast this test, so it is built again before
  // other tests look up faces.
  ged_d_text_init_avail_fontfaces();
}

// A window takes its options when it opens, so every key has to be in place before open_window.
// The values differ from the defaults, which shows that they were really read.
TEST_F(Editing, ANewWindowStartsWithTheOptionsOfTheIniFile) {
  ge_put_app_cfg("Graphic Editor", "LINE_STYLE", "4,1");
  ge_put_app_cfg("Graphic Editor", "GUIDELINE_SPACING", "999,1");
  ge_put_app_cfg("Graphic Editor", "SHOW_GUIDELINES", "on");
  ge_put_app_cfg("Graphic Editor", "SHOW_CHIPS", "off");
  ge_put_app_cfg("Graphic Editor", "TEXT_SIZE", "2");
  HWND w = open_window(GED_GRAPHIC);
  EXPECT_EQ(inst(w).line_style, 4);
  EXPECT_EQ(inst(w).line_width, 1);
  EXPECT_EQ(inst(w).text_style, 2);
  EXPECT_STREQ(inst(w).font_string, "");
  EXPECT_EQ(ged_d_grid_get_flag(display(w)), 1);
  EXPECT_EQ(ged_d_grid_get_grid_size(display(w)).width, 999);
  EXPECT_EQ(ged_d_grid_get_grid_size(display(w)).height, 1);
  // Chips are attribute 42 and were switched off by the key. Attribute 40 has no key written here
  // and keeps its default, which is on.
  EXPECT_EQ(ged_d_text_get_isp_flag(display(w), 42), 0);
  EXPECT_NE(ged_d_text_get_isp_flag(display(w), 40), 0);
  EXPECT_EQ(ged_c_opt_get_tb_line_style(), 4) << "the toolbar shows the dash-dot-dot picture";
  // The check marks are brought up to date when the menu is about to open. Without this message
  // GetMenuState could read marks from before the window existed.
  SendMessage(w, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
  EXPECT_NE(GetMenuState(GetMenu(frame_), 16730, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(GetMenu(frame_), 16726, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // Values out of range leave the defaults.
  ge_put_app_cfg("Graphic Editor", "LINE_STYLE", "0,2");
  // Both good values from above are overwritten, so the second window can get style 0, width 0 and
  // spacing 10 only from the defaults, not from the ini file or the first window.
  ge_put_app_cfg("Graphic Editor", "GUIDELINE_SPACING", "1000,10");
  HWND v = open_window(GED_GRAPHIC);
  EXPECT_EQ(inst(v).line_style, 0);
  EXPECT_EQ(inst(v).line_width, 0);
  EXPECT_EQ(ged_d_grid_get_grid_size(display(v)).width, 10);
}

// Three commands are given to the fixture's window, and each is checked by the key it writes. A
// second window then shows that the written text can also be read back.
TEST_F(Editing, EveryChangeIsWrittenAndTheNextWindowStartsWithIt) {
  command(w_, 16739);
  EXPECT_EQ(ged_c_obj_get_rub_flag(), 0);
  EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", "RUBBERBANDING"), "OFF");
  command(w_, 16753);
  EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", "SHOW_GUIDELINES"), "ON");
  // The command names only a line style, 3, yet the key always holds the pair, so the width 0 is
  // written after it.
  command(w_, 16729);
  EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", "LINE_STYLE"), "3,0");
  HWND next = open_window(GED_GRAPHIC);
  EXPECT_EQ(inst(next).rub_flag, 0);
  EXPECT_EQ(ged_d_grid_get_flag(display(next)), 1);
  EXPECT_EQ(inst(next).line_style, 3);
  // The palette's rubberband buttons set the state they name.
  command(next, 16903);
  // Rubberbanding is already off at this point. A button that merely toggled would turn it on, so
  // the 0 shows that the command sets a state.
  EXPECT_EQ(ged_c_obj_get_rub_flag(), 0);
  command(next, 16902);
  EXPECT_EQ(ged_c_obj_get_rub_flag(), 1);
  EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", "RUBBERBANDING"), "ON");
}

// Snap to Grid is checked while positions snap, in either editor, and its
// command takes the mark away with the snapping.
TEST_F(Editing, SnapToGridIsCheckedWhileItSnaps) {
  for (int editor : {GED_GRAPHIC, GED_SYMBOL}) {
    HWND w = open_window(editor);
    // The mark is refreshed by WM_INITMENU on each call, so the lambda reports the state after the
    // latest command, not the one the menu last showed.
    auto checked = [&] {
      SendMessage(w, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(frame_)), 0);
      return (GetMenuState(GetMenu(frame_), 16752, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    // Unit mode 0 is the snapping one and 1 the free one, so the check mark is the inverse of the
    // number. The rest of the loop relies on starting from 0.
    ASSERT_EQ(ged_d_map_get_unit_mode(display(w)), 0) << editor;
    EXPECT_TRUE(checked()) << editor;
    command(w, 16752);
    EXPECT_EQ(ged_d_map_get_unit_mode(display(w)), 1) << editor;
    EXPECT_FALSE(checked()) << editor;
    command(w, 16752);
    EXPECT_TRUE(checked()) << editor;
  }
}

// The same command does opposite things. With probes switched off first, one of the five is off
// and all go on; the second time none is off, so all go off.
TEST_F(Editing, ShowAllSetsAllFiveWhenOneIsOffAndClearsThemOtherwise) {
  command(w_, 16740);
  EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", "SHOW_PROBES"), "OFF");
  command(w_, 16744);
  for (const char* key : {"SHOW_PROBES", "SHOW_CHIPS", "SHOW_CLIQUES", "SHOW_LOGIC_OPTIONS", "SHOW_PARAMETERS"})
    EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", key), "ON") << key;
  // The window's own display flags are checked as well as the ini keys, since a key could be
  // written without the display following.
  for (int attr : {40, 42, 43, 44, 50}) EXPECT_NE(ged_d_text_get_isp_flag(display(w_), attr), 0) << attr;
  command(w_, 16744);
  for (const char* key : {"SHOW_PROBES", "SHOW_CHIPS", "SHOW_CLIQUES", "SHOW_LOGIC_OPTIONS", "SHOW_PARAMETERS"})
    EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", key), "OFF") << key;
}

TEST_F(Editing, AStyleChosenForTheSelectionLeavesTheDefaultAlone) {
  // A line style for the selected wire.
  click(gio_point{150, 200});
  command(w_, 16727);
  const gio_record_id wire = first(GIO_HLINE);
  ASSERT_NE(wire, 0);
  bool restyled = false;
  // The restyled wire need not keep its record id, so all horizontal lines are searched for one
  // that has status 0 and style 1.
  for (gio_record_id id = gio_rec_first(db(), GIO_HLINE); id != 0; id = gio_rec_next(db(), GIO_HLINE, id))
    if (gio_obj_get_visible_status(db(), GIO_HLINE, id) == 0 && gio_line_get_style(db(), GIO_HLINE, id) == 1) restyled = true;
  EXPECT_TRUE(restyled);
  EXPECT_EQ(ged_line_style, 0) << "the default for new lines stays";
  // A null pointer means that the key is absent, which is stronger than a check of its value: a
  // change to the selection must not write the default at all.
  EXPECT_EQ(ge_get_app_cfg("Graphic Editor", "LINE_STYLE"), nullptr);
  // A text style for the selected text.
  const std::string before = ged_font_string;
  // The point lies a little inside the text, because texts are hit only where they are. The click
  // also replaces the wire as the selection.
  click(gio_point{at::kText.x + 6, at::kText.y + 4});
  ged_c_opt_text_style_change("Helvetica", "10");
  EXPECT_EQ(std::string(ged_font_string), before);
  EXPECT_EQ(ge_get_app_cfg("Graphic Editor", "TEXT_SIZE"), nullptr);
  EXPECT_STREQ(gio_text_get_attr_font_string(db(), GIO_TEXT, text_named("HELLO")), "Helvetica,10");
  // With nothing selected the choice becomes the default and is written.
  click(at::kEmpty);
  ged_c_opt_text_style_change("Helvetica", "10");
  EXPECT_STREQ(ged_font_string, "Helvetica,10");
  EXPECT_STREQ(ge_get_app_cfg("Graphic Editor", "TEXT_SIZE"), "Helvetica,10");
}

TEST_F(Editing, AFaceTheComboBoxCannotOfferIsRefused) {
  tlm_api_set_cbox_default_string(static_cast<std::uint16_t>(ged_module_id), 10, "Nosuchface");
  // Boxes collected so far are thrown away, so the one counted below can come only from the
  // command.
  take_boxes();
  command(w_, 16757);
  const std::vector<std::string> boxes = take_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Nosuchface"), std::string::npos) << boxes[0];
}

}  // namespace
