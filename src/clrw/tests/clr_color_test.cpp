// The colour rules as tables: distances, nearest colours, the same-hue test,
// the choice of a visible colour, XOR and selected-node colours; the colours
// read from and written to the ini file; the device mapping.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "clrw/clr.h"
#include "clrw/clr_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/tests/box_recorder.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

// Tables of inputs and expected results pin the colour rules, and most of them go through module
// globals rather than return values alone. The fixture puts the object table and palette back to
// defaults before each test; a test then edits working ids, ini values or system colours, has the
// draw colours derived again, and reads them with clr_c_sys_get_color. Since those globals outlive
// a test, one that changes anything the reset does not cover, such as the system colours or the
// module query, puts it back itself.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kDarkGray = RGB(128, 128, 128);
constexpr COLORREF kLightGray = RGB(192, 192, 192);

// Back to the state before any initialisation, with every choice the
// default and a white window background.
void reset_tables() {
  // With the flag at 0 the next clr_w_dlg_init or clr_c_sys_color_change reads the ini file again;
  // left at 1, the ini tests would see the choices of an earlier test.
  clr_w_init_done = 0;
  for (clr_object& object : clr_object_tab) {
    object.working_color_id = object.saved_color_id = object.default_color_id;
  }
  // This comes after the loop because it derives the draw colours from the working ids just reset.
  // It also takes palette ids 16 to 18 from the system colours, so the background is white only
  // while the system's window colour is.
  clr_w_dlg_init_color_tab();
}

// Sets only the working id. What clr_c_sys_get_color returns stays as it was until
// clr_w_update_colors runs, and the object index is not checked.
void choose(int object, int color_id) {
  clr_object_tab[object].working_color_id = static_cast<std::uint16_t>(color_id);
}

class ClrColor : public ::testing::Test {
 protected:
  void SetUp() override { reset_tables(); }
  qls_test::TempDir dir_;
};

TEST_F(ClrColor, Distances) {
  struct Case {
    COLORREF a, b;
    long distance;
  };
  // Red and green squares weigh four, blue one: red to dark red is 4 x 127 x 127 = 64516, blue to
  // dark blue 127 x 127 = 16129, and white to light gray (4 + 4 + 1) x 63 x 63 = 35721.
  for (Case c : {Case{kRed, kDarkRed, 64516}, Case{kBlue, kDarkBlue, 16129}, Case{kWhite, kLightGray, 35721},
                 Case{kBlack, kBlack, 0},
                 // green against 0: the difference counts four times before squaring
                 Case{kBlack, RGB(0, 1, 0), 64}, Case{kBlack, RGB(0, 0, 1), 1},
                 Case{kBlack, kWhite, 65025 + 2 * 4 * 1020 * 1020}}) {
    EXPECT_EQ(clr_w_distance(c.a, c.b), c.distance) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(clr_w_distance(c.b, c.a), c.distance) << "symmetric";
  }
}

TEST_F(ClrColor, NearestColourIsAFixedColourAndTheLowerIdOnATie) {
  struct Case {
    COLORREF color;
    int id;
  };
  // Light gray goes to white by a narrow margin: 9 x 63 x 63 = 35721 against 9 x 64 x 64 = 36864
  // for dark gray. In the tie, RGB(0, 0, 64) lies 64 x 64 = 4096 from both id 0 and id 8.
  for (Case c : {Case{kLightGray, 1},  // light gray itself is never chosen
                 Case{RGB(250, 250, 250), 1}, Case{RGB(10, 0, 0), 0}, Case{RGB(0, 0, 200), 2},
                 Case{RGB(0, 0, 100), 8}, Case{RGB(140, 120, 130), 14},
                 // exactly between black and dark blue: the lower id
                 Case{RGB(0, 0, 64), 0}}) {
    EXPECT_EQ(clr_w_get_nearest_color_id(c.color), c.id) << std::hex << c.color;
  }
  EXPECT_EQ(clr_w_get_nearest_color(RGB(0, 0, 100)), kDarkBlue);
}

TEST_F(ClrColor, SameHueHoldsOnlyAmongTheGreys) {
  struct Case {
    COLORREF a, b;
    int same;
  };
  // The pairs expected to give 0 all have a channel that is 0 in at least one colour, which is why
  // even yellow with yellow fails while white with white passes. The last pair shows that
  // proportional channels count as one hue outside the greys too: each is halved.
  for (Case c : {Case{kWhite, kDarkGray, 1}, Case{kLightGray, kWhite, 1}, Case{kDarkGray, kLightGray, 1},
                 Case{kWhite, kWhite, 1}, Case{kYellow, kYellow, 0}, Case{kBlue, kDarkBlue, 0}, Case{kRed, kDarkRed, 0},
                 Case{kBlack, kBlack, 0}, Case{kBlack, kDarkGray, 0}, Case{kYellow, kWhite, 0},
                 Case{RGB(200, 100, 50), RGB(100, 50, 25), 1}}) {
    EXPECT_EQ(clr_only_differ_intensity(c.a, c.b), c.same) << std::hex << c.a << " " << c.b;
    EXPECT_EQ(clr_only_differ_intensity(c.b, c.a), c.same) << "symmetric";
  }
}

TEST_F(ClrColor, NeverDrawsOnTheBackgroundColour) {
  struct Case {
    int wanted;
    COLORREF back_a, back_b;
    int allow_same_hue, picked;
  };
  // The wanted id comes back unchanged if its colour is visible on both backgrounds. An id beyond
  // the palette is judged as black but returned as it was given, so 20 stays 20 and does not
  // become 0.
  for (Case c : {Case{1, kWhite, kWhite, 1, 7},    // white on white: yellow
                 Case{0, kBlack, kBlack, 1, 8},    // black on black: dark blue
                 Case{2, kWhite, kBlue, 1, 8},     // blue beside blue on white: dark blue
                 Case{2, kWhite, kDarkBlue, 1, 2}, // visible: kept
                 Case{14, kWhite, kWhite, 1, 14},  // dark gray on white, same hue allowed
                 Case{14, kWhite, kWhite, 0, 7},   // not allowed: another hue
                 Case{20, kWhite, kWhite, 1, 20}}) {  // beyond the palette: black, kept
    EXPECT_EQ(clr_w_pick_best_color_id(c.wanted, c.back_a, c.back_b, c.allow_same_hue), c.picked)
        << "wanted " << c.wanted;
  }
}

TEST_F(ClrColor, DrawColoursKeepClearOfTheBackgroundAndOfEachOther) {
  choose(CLR_COMMENTS, 1);  // white on the white background
  // When both module objects ask for blue, the active one gives way: it is drawn dark blue and the
  // inactive one keeps blue.
  choose(CLR_ACTIVE_MODULE, 2);
  choose(CLR_INACTIVE_MODULE, 2);
  // Id 16 holds the colour nearest to the system's window colour, here white, so Groups meets the
  // same clash as Comments and also ends up yellow.
  choose(CLR_GROUPS, 16);  // the background colour itself
  clr_w_update_colors();
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_COMMENTS), kYellow);
  EXPECT_EQ(clr_object_tab[CLR_COMMENTS].working_color_id, 1) << "the choice stays white";
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE), kDarkBlue);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_INACTIVE_MODULE), kBlue);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_GROUPS), kYellow);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND), kWhite) << "the background itself";
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_TEXT), kBlack);

  // The background is a choice like the others, so changing it moves the colours that are checked
  // against it: black text, kept on white, now has to become dark blue.
  choose(CLR_WINDOW_BACKGROUND, 0);
  choose(CLR_TEXT, 0);
  clr_w_update_colors();
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_TEXT), kDarkBlue) << "black on black";
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND), kBlack);
}

TEST_F(ClrColor, XorColours) {
  struct Case {
    COLORREF a, b, x;
  };
  // The result is not always the bitwise XOR: red with blue would give RGB(255, 0, 255), but the
  // dark form is expected. Nor is it limited to the nearest-colour candidates, since light gray
  // with black stays light gray.
  for (Case c : {Case{kBlack, kWhite, kWhite}, Case{kWhite, kBlack, kWhite}, Case{kRed, kRed, kBlack},
                 Case{kDarkGray, kDarkGray, kBlack}, Case{kBlue, kBlue, kBlack},
                 Case{kBlack, kBlue, kBlue}, Case{kBlack, kDarkBlue, kDarkBlue},
                 Case{kRed, kBlue, RGB(128, 0, 128)},
                 Case{kDarkGray, kBlack, kDarkGray}, Case{kLightGray, kBlack, kLightGray},
                 Case{kYellow, kBlack, kYellow}}) {
    EXPECT_EQ(clr_c_get_xor_color(c.a, c.b), c.x) << std::hex << c.a << " " << c.b;
  }
}

TEST_F(ClrColor, SelectedNodeColour) {
  // Black XOR white would be white, which is the background itself, so red is expected instead.
  EXPECT_EQ(clr_w_get_selected_node_color(), kRed) << "black nodes on white";
  choose(CLR_NODES_AND_DOTS, 2);  // blue nodes: XOR with white is dark yellow, kept
  clr_w_update_colors();
  EXPECT_EQ(clr_w_get_selected_node_color(), RGB(128, 128, 0));
  choose(CLR_NODES_AND_DOTS, 7);  // yellow nodes: XOR with white is dark blue
  clr_w_update_colors();
  EXPECT_EQ(clr_w_get_selected_node_color(), kDarkBlue);
}

TEST_F(ClrColor, TheDeviceDecidesTheColour) {
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(clr_c_sys_get_color(screen, CLR_MESSAGES_ERROR), kRed);
  ReleaseDC(nullptr, screen);
  // On this printer context the red of error messages turns black, while the window background is
  // white.
  HDC printer = CreateDC(nullptr, "PDF file", nullptr, nullptr);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(clr_c_sys_get_color(printer, CLR_MESSAGES_ERROR), kBlack);
  EXPECT_EQ(clr_c_sys_get_color(printer, CLR_TEXT), kBlack);
  EXPECT_EQ(clr_c_sys_get_color(printer, CLR_WINDOW_BACKGROUND), kWhite);
  DeleteDC(printer);
}

// Stands in for the module table query during one test, so that only these three prefixes count as
// modules.
bool clr_built_in(std::string_view prefix) { return prefix == "clr" || prefix == "msg" || prefix == "ge"; }

TEST_F(ClrColor, AnObjectOutsideTheTableIsAnInternalErrorAndGetsBlack) {
  ge_module_table_query old = ge_set_module_table_query(clr_built_in);
  BoxRecorder boxes;
  // The recorded texts are static and may hold boxes from earlier tests, which would upset the
  // count and the index below.
  BoxRecorder::texts().clear();
  // The two calls probe both ends of the table: the first index past it, which the message prints
  // as 25, and the one before it.
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_OBJECT_COUNT), kBlack);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, -1), kBlack);
  ASSERT_EQ(BoxRecorder::texts().size(), 2u);
  EXPECT_NE(BoxRecorder::texts()[0].find("unknown screen object 25"), std::string::npos) << BoxRecorder::texts()[0];
  ge_set_module_table_query(old);
}

// --- The ini file --------------------------------------------------------------------------------------------

TEST_F(ClrColor, FirstRunWritesEveryObjectWithItsDefault) {
  EXPECT_EQ(clr_c_sys_color_change(), 1);
  EXPECT_EQ(clr_w_init_done, 1);
  for (const clr_object& object : clr_object_tab) {
    const char* value = ge_get_app_cfg("Colors", object.name);
    ASSERT_NE(value, nullptr) << object.name;
    EXPECT_EQ(std::string(value), std::to_string(object.default_color_id)) << object.name;
  }
  // The file on disk is checked as well as the values in memory, so the defaults must really have
  // been written out.
  const std::string ini = qls_test::read_file(dir_.file("quellis.ini"));
  EXPECT_NE(ini.find("[Colors]"), std::string::npos);
  EXPECT_NE(ini.find("Grid & Guide Lines=15"), std::string::npos) << ini;
}

TEST_F(ClrColor, IniValuesInRangeAreTakenOthersReplacedByTheDefault) {
  struct Case {
    const char* value;
    int saved;
    const char* written;
  };
  // Only the number decides. 19 and -1 lie outside 0 to 18, so the default 9 is used and written
  // back; "abc" reads as 0 and "5x" as 5, both in range, so their text stays in the file as it
  // was.
  const Case cases[] = {{"7", 7, "7"}, {"0", 0, "0"}, {"18", 18, "18"}, {"19", 9, "9"},
                        {"-1", 9, "9"}, {"abc", 0, "abc"}, {"5x", 5, "5x"}};
  for (const Case& c : cases) {
    // Without a reset for each case the second clr_w_dlg_init would find the module initialised
    // and skip the ini file.
    reset_tables();
    ge_put_app_cfg("Colors", "Comments", c.value);
    clr_w_dlg_init();
    EXPECT_EQ(clr_object_tab[CLR_COMMENTS].saved_color_id, c.saved) << c.value;
    EXPECT_EQ(clr_object_tab[CLR_COMMENTS].working_color_id, c.saved) << c.value;
    const char* now = ge_get_app_cfg("Colors", "Comments");
    ASSERT_NE(now, nullptr);
    EXPECT_STREQ(now, c.written) << c.value;
  }
}

TEST_F(ClrColor, OnlyTheFirstInitialisationReadsTheIniFile) {
  clr_c_sys_color_change();
  // Id 4 would make strings red. The later calls must not pick it up, so the default dark green is
  // still expected.
  ge_put_app_cfg("Colors", "Strings", "4");
  clr_c_sys_color_change();
  clr_w_dlg_init();
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_STRINGS), RGB(0, 128, 0));
}

TEST_F(ClrColor, SystemEntriesFollowTheSystemColours) {
  const int which[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
  const COLORREF black_on_white[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
  // Neither is a palette colour, so the nearest one is used: RGB(0, 0, 230) is 25 x 25 = 625 from
  // blue but 102 x 102 = 10404 from dark blue.
  const COLORREF yellow_on_blue[] = {RGB(0, 0, 230), RGB(250, 250, 10)};
  SetSysColors(2, which, yellow_on_blue);
  clr_c_sys_color_change();
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND), kBlue);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_TEXT), kYellow);
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_ACTIVE_MODULE), kDarkBlue) << "blue on blue";
  // The system colours are not part of the fixture's reset, and the other tests count on a white
  // window.
  SetSysColors(2, which, black_on_white);
  clr_c_sys_color_change();
  EXPECT_EQ(clr_c_sys_get_color(nullptr, CLR_WINDOW_BACKGROUND), kWhite);
}

TEST_F(ClrColor, ModuleAttributes) {
  // The record starts uninitialised, so the values checked below must come from
  // clr_qls_attributes.
  mapp_attrib_rec record;
  EXPECT_EQ(clr_DllEntry(), 1);
  EXPECT_EQ(clr_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 60);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(record.module_type, MAPP_TYPE_LIBRARY);
  EXPECT_EQ(record.init_priority, 0x8000);
  EXPECT_EQ(record.exit_priority, 0x8000);
  EXPECT_STREQ(record.prefix, "CLR");
  EXPECT_STREQ(record.menu_text, "");
  EXPECT_STREQ(record.bitmap_name, "");
  EXPECT_EQ(record.toolbar_buttons, nullptr);
}

}  // namespace
