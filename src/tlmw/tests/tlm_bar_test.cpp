// The toolbar and the tool palette on the headless window layer, driven by
// synthetic mouse input and checked by their pixels: the layout of the
// shell's and the active tool's buttons with gaps, blank spaces and
// separators, hit-testing at the edges of positions, a click sending its
// command to the owner, a press abandoned by dragging off, toggle buttons,
// disabled and hidden buttons, double clicks, help requests and the status
// text of the tool under the pointer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hlpw/hlp.h"
#include "mw/mw_help.h"
#include "tlm_test_support.h"

// The help service as the bars reach it: the topics asked for are recorded.
BOOL record_help(HWND, const char*, UINT command, std::uintptr_t data) {
  // Topic requests alone are kept, as the keyword unpacked from the call's data. Other help
  // commands are answered TRUE and leave no trace, so they cannot upset the order of topics a test
  // compares.
  if (command == HELP_MULTIKEY) tlm_test::shell.help_topics.emplace_back(hlp_multikey_keyword(data));
  return TRUE;
}
// Defined for the effect of its initialiser, which puts record_help in place during static
// initialisation, before a test body runs. Nothing here reads the value again.
const hlp_viewer_call kHelpRecorded = hlp_set_viewer_call(record_help);

namespace {

using namespace tlm_test;

// Each line gives a keyword its position. Toolbar positions run 1 to 7, the shell's three first
// and then the tool's from 4; the palette counts from 1 again. The tests name buttons by these
// numbers and check coordinates derived from them, so a line moved here changes the expected
// values below.
constexpr const char* kLayout =
    "/* the test's layout\n"
    "\"QLS File New...\" 1\n"
    "\"QLS File Open...\" 2\n"
    "\"QLS Placeholder\" 3\n"
    "\"TST NULL_TBAR_BUTTON\" 4\n"
    "\"TST One\" 5\n"
    "\"TST Toggle\" 6\n"
    "\"TST Hidden\" 7\n"
    "\"TST Pal One\" 1\n"
    "\"TST Pal Two\" 2\n"
    "\"TST SEPARATOR\" 3\n"
    "\"TST Pal Three\" 4\n";
constexpr const char* kStatus = "\"QLS File Open...\" \"Opens a file\"\n\"TST One\" \"The first tool\"\n";

constexpr WPARAM kNew = 6929, kOpen = 6930, kOne = 0x4001, kToggle = 0x4002, kHidden = 0x4003;
constexpr WPARAM kPalTwo = 0x4102;

// The fixture leaves the shell's buttons shown and the module's tools loaded but not active. A
// test that needs positions 4 to 7 or the palette calls with_tool_active() first.
class BarTest : public Bars {
 protected:
  void SetUp() override {
    start(kLayout, kStatus);
    // The lists carry no count, so each ends with an empty descriptor. The final 1 on kToggle is
    // what makes it a toggle button.
    const tlm_tool_desc toolbar[] = {tool(kOne, "fnew", "TST One"), tool(kToggle, "help", "TST Toggle", 1),
                                     tool(kHidden, "cut", "TST Hidden"), tlm_tool_desc{}};
    const tlm_tool_desc palette[] = {tool(0x4101, "ged", "TST Pal One"), tool(kPalTwo, "sed", "TST Pal Two"),
                                     tool(0x4103, "ted", "TST Pal Three"), tlm_tool_desc{}};
    tlm_api_load_tools(kModule, "TST", toolbar, palette, nullptr, nullptr);
    const tlm_tool_desc fnew = tool(kNew, "fnew", "QLS File New..."), fopen = tool(kOpen, "fopen", "QLS File Open...");
    // A button with no command and no message, added below with 0 where the other two have 1: it
    // starts disabled, which DisabledAndHiddenButtonsDoNothing relies on.
    tlm_tool_desc placeholder = tool(0, "copy", "QLS Placeholder");
    placeholder.message = 0;
    tlm_api_add_sup_button(&fnew, 1);
    tlm_api_add_sup_button(&fopen, 1);
    tlm_api_add_sup_button(&placeholder, 0);
    show_bars();
  }
  // Activating the tool comes first, because show_bars() lays the bars out for whichever tool is
  // active at that moment.
  void with_tool_active() {
    activate_tool();
    show_bars();
  }
  // A pixel of the toolbar's or palette's client area.
  COLORREF pixel(HWND bar, int x, int y) {
    // Bar coordinates become screen coordinates, since the pixel is read from the screen and not
    // from the bar's own drawing.
    const POINT p = on_screen(bar, POINT{x, y});
    return MwScreenPixel(p.x, p.y);
  }
  // The top-left inner pixel of a toolbar button: white when raised, the
  // shadow when pressed.
  COLORREF inner_corner(int position) {
    // One pixel in and down from the button's origin skips its border line. The position must be
    // on the bar at the time of the call, as the mapping's answer is not checked.
    POINT p{};
    tlm_d_dsp_map_pos_id_to_point(TLM_AREA_TOOLBAR, position, &p);
    return pixel(toolbar_, p.x + 1, p.y + 1);
  }
  // Counts black pixels in the face, leaving two pixels free on every side of the 24 by 22 button:
  // 20 columns by 18 rows. An enabled glyph has some and an engraved one none, so zero stands for
  // disabled.
  int black_pixels(int position) {
    POINT p{};
    tlm_d_dsp_map_pos_id_to_point(TLM_AREA_TOOLBAR, position, &p);
    int n = 0;
    for (int y = p.y + 2; y < p.y + 20; ++y)
      for (int x = p.x + 2; x < p.x + 22; ++x) n += pixel(toolbar_, x, y) == RGB(0, 0, 0);
    return n;
  }
  static int toggled(WPARAM id) { return tlm_api_is_button_toggled(kModule, static_cast<int>(id)); }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Sharing a border line makes the toolbar step 23, not 24: position 5 starts at 3 + 4 * 23 = 95.
// In the palette the step is 21, and 6 after the separator: 45 + 6 = 51.
TEST_F(BarTest, TheShellsButtonsThenTheActiveToolsWithGapsAndBlankSpaces) {
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR), 3) << "no tool is active: the shell's buttons only";
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_PALETTE), 0);
  with_tool_active();
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR), 7);
  struct Case {
    // Area 1 is the toolbar and area 3 the palette.
    int area, position, x, y;
  };
  // Buttons are 24 by 22; neighbours share a border line; the blank space of
  // position 4 is 24 wide, the palette's separator 7 high.
  for (Case c : {Case{1, 1, 3, 2}, Case{1, 2, 26, 2}, Case{1, 3, 49, 2}, Case{1, 4, 72, 2}, Case{1, 5, 95, 2},
                 Case{1, 7, 141, 2}, Case{3, 1, 3, 3}, Case{3, 2, 3, 24}, Case{3, 3, 3, 45}, Case{3, 4, 3, 51}}) {
    POINT p{};
    ASSERT_TRUE(tlm_d_dsp_map_pos_id_to_point(c.area, c.position, &p));
    EXPECT_EQ(p.x, c.x) << c.area << "/" << c.position;
    EXPECT_EQ(p.y, c.y) << c.area << "/" << c.position;
  }
  // Without its blank space the tool's buttons start after an 8-pixel gap.
  shell.prefix = "OTH";
  // The prefix alone was changed, with no new show_bars(), so the mapping must look it up on each
  // call. An 8-pixel gap in place of the 24-pixel blank moves position 5 from 95 to 95 - 16 = 79.
  POINT p{};
  tlm_d_dsp_map_pos_id_to_point(TLM_AREA_TOOLBAR, 5, &p);
  EXPECT_EQ(p.x, 79);
  shell.prefix = "TST";
  shell.tool = nullptr;
  shell.prefix = "qls";
  show_bars();
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR), 3) << "back to the shell's buttons";
  // A position of the departed tool must answer that nothing is there, not the button it held
  // before.
  EXPECT_EQ(tlm_d_dsp_get_tool_type(TLM_AREA_TOOLBAR, 5), TLM_NO_TOOL);
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_PALETTE), 0);
}

// Button 1 starts at x = 3 and is hit up to 25, because 26 is already the first column of button
// 2. Downwards it is hit from y = 2 to 22; its last line, 23, belongs to no position.
TEST_F(BarTest, HitTestingAtTheEdgesOfPositions) {
  with_tool_active();
  struct Case {
    bool palette;
    int x, y, position;
  };
  for (Case c : {Case{false, 3, 10, 1}, Case{false, 25, 10, 1}, Case{false, 26, 10, 2},  // the shared line: the next
                 Case{false, 2, 10, 0},                                                   // before the first
                 Case{false, 10, 2, 1}, Case{false, 10, 22, 1}, Case{false, 10, 23, 0},   // below height - 1
                 Case{false, 10, 1, 0}, Case{false, 80, 10, 0},                           // the blank space
                 Case{false, 10, 27, 0}, Case{false, 400, 10, 0},                         // below the bar, after the tools
                 Case{true, 10, 23, 1}, Case{true, 10, 24, 2}, Case{true, 10, 47, 0},     // the separator
                 Case{true, 25, 30, 2}, Case{true, 26, 30, 0}}) {
    // Both start at -1 so that a miss has to write 0 into them; values left untouched would fail
    // the checks.
    int area = -1, position = -1;
    tlm_d_dsp_map_point_to_pos_id(c.palette ? palette_ : toolbar_, POINT{c.x, c.y}, &area, &position);
    EXPECT_EQ(position, c.position) << (c.palette ? "palette " : "toolbar ") << c.x << "," << c.y;
    EXPECT_EQ(area, c.position == 0 ? 0 : (c.palette ? 3 : 1)) << c.x << "," << c.y;
  }
}

// The owner is decided by the button and not by which window is active: with the tool active,
// position 1 still sends to the frame. The record is not cleared between clicks, so the frame's
// list grows from kOpen to kOpen, kNew.
TEST_F(BarTest, AClickSendsTheButtonsCommandToItsOwner) {
  click(middle_of(TLM_AREA_TOOLBAR, 2));
  EXPECT_EQ(commands_to(shell.frame), std::vector<WPARAM>{kOpen}) << "a shell button: to the frame";
  EXPECT_EQ(GetFocus(), shell.frame) << "no tool window: the frame gets the focus";
  EXPECT_EQ(inner_corner(2), kWhite) << "raised again";
  with_tool_active();
  click(middle_of(TLM_AREA_TOOLBAR, 5));
  click(middle_of(TLM_AREA_TOOLBAR, 1));
  EXPECT_EQ(commands_to(shell.tool), std::vector<WPARAM>{kOne}) << "a tool's button: to the active tool";
  EXPECT_EQ(commands_to(shell.frame), (std::vector<WPARAM>{kOpen, kNew}));
  EXPECT_EQ(GetFocus(), shell.tool);
}

TEST_F(BarTest, DraggingOffAButtonCancelsItsClick) {
  // 200 pixels further down lies well below the toolbar, so the pointer is off the button and off
  // the bar as well.
  const POINT open = middle_of(TLM_AREA_TOOLBAR, 2), away{open.x, open.y + 200};
  mouse(WM_LBUTTONDOWN, open);
  EXPECT_NE(inner_corner(2), kWhite) << "pressed in";
  mouse(WM_MOUSEMOVE, away);
  EXPECT_EQ(inner_corner(2), kWhite) << "off the button it shows its earlier look";
  mouse(WM_LBUTTONUP, away);
  EXPECT_TRUE(shell.sent.empty());
  // Off and back on again: the click counts once.
  now += 1000;
  // The clock was moved on by 1000 first, so this press is not paired with the one before it as a
  // double click.
  mouse(WM_LBUTTONDOWN, open);
  mouse(WM_MOUSEMOVE, away);
  mouse(WM_MOUSEMOVE, open);
  // Coming back while the button is still held presses it in again; only the place of the release
  // decides whether the command goes out.
  EXPECT_NE(inner_corner(2), kWhite);
  mouse(WM_LBUTTONUP, open);
  EXPECT_EQ(commands_to(shell.frame), std::vector<WPARAM>{kOpen});
  // Released over another button: neither sends.
  now += 1000;
  mouse(WM_LBUTTONDOWN, open);
  // There is no move before this release, so the release itself has to notice the other button.
  // The list still holds the single kOpen of the previous step.
  mouse(WM_LBUTTONUP, middle_of(TLM_AREA_TOOLBAR, 1));
  EXPECT_EQ(commands_to(shell.frame), std::vector<WPARAM>{kOpen});
  EXPECT_EQ(inner_corner(1), kWhite);
  EXPECT_EQ(inner_corner(2), kWhite);
}

TEST_F(BarTest, AToggleButtonFlipsOncePerCompletedClick) {
  with_tool_active();
  const POINT toggle = middle_of(TLM_AREA_TOOLBAR, 6);
  click(toggle);
  EXPECT_EQ(toggled(kToggle), 1);
  EXPECT_EQ(commands_to(shell.tool), std::vector<WPARAM>{kToggle});
  // Pressed in, the toggle's face is dithered: neighbouring pixels alternate.
  POINT p{};
  tlm_d_dsp_map_pos_id_to_point(TLM_AREA_TOOLBAR, 6, &p);
  // Two neighbours in one row are enough to show the dither. Which of them is white depends on
  // where the pattern starts, so the check accepts either order.
  const COLORREF a = pixel(toolbar_, p.x + 2, p.y + 2), b = pixel(toolbar_, p.x + 3, p.y + 2);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == kWhite && b == GetSysColor(COLOR_BTNFACE)) || (b == kWhite && a == GetSysColor(COLOR_BTNFACE)));
  // A press abandoned by dragging off leaves it as it was.
  now += 1000;
  mouse(WM_LBUTTONDOWN, toggle);
  // The state flips at the press, from 1 to 0, and is put back if the press is abandoned. Code
  // asking for it while the button is held therefore gets the coming state, not the settled one.
  EXPECT_EQ(toggled(kToggle), 0) << "shows the coming state while pressed";
  mouse(WM_MOUSEMOVE, POINT{toggle.x, toggle.y + 200});
  mouse(WM_LBUTTONUP, POINT{toggle.x, toggle.y + 200});
  EXPECT_EQ(toggled(kToggle), 1);
  // Released elsewhere without a move there first: the same.
  now += 1000;
  mouse(WM_LBUTTONDOWN, toggle);
  mouse(WM_LBUTTONUP, middle_of(TLM_AREA_TOOLBAR, 5));
  EXPECT_EQ(toggled(kToggle), 1);
  // Neither abandoned press has sent anything, and the button at position 5, where the second one
  // was released, has sent no command either.
  EXPECT_EQ(commands_to(shell.tool), std::vector<WPARAM>{kToggle});
  click(toggle);
  EXPECT_EQ(toggled(kToggle), 0);
  EXPECT_EQ(inner_corner(6), kWhite);
  // Switching off sends the same command as switching on, so the command alone does not tell the
  // module the new state.
  EXPECT_EQ(commands_to(shell.tool), (std::vector<WPARAM>{kToggle, kToggle}));
  // The module sets it too.
  tlm_api_button_toggle(kModule, kToggle, 1);
  EXPECT_EQ(toggled(kToggle), 1);
  EXPECT_NE(inner_corner(6), kWhite);
}

// On the toolbar the second press of a double click counts as a click of its own, unlike the
// palette, which reports it with a separate message.
TEST_F(BarTest, ADoubleClickOnAButtonSendsItsCommandTwice) {
  const POINT open = middle_of(TLM_AREA_TOOLBAR, 2);
  now += 1000;
  // The clock stands still inside the loop, so the second press falls within the double-click time
  // of the first.
  for (int i = 0; i < 2; ++i) {
    mouse(WM_LBUTTONDOWN, open);
    mouse(WM_LBUTTONUP, open);
  }
  EXPECT_EQ(commands_to(shell.frame), (std::vector<WPARAM>{kOpen, kOpen}));
}

TEST_F(BarTest, DisabledAndHiddenButtonsDoNothing) {
  EXPECT_GT(black_pixels(1), 0) << "an enabled glyph";
  EXPECT_EQ(black_pixels(3), 0) << "the disabled placeholder is engraved";
  click(middle_of(TLM_AREA_TOOLBAR, 3));
  EXPECT_TRUE(shell.sent.empty());
  EXPECT_EQ(inner_corner(3), kWhite) << "never pressed in";
  EXPECT_EQ(GetFocus(), shell.frame) << "the release still gives the focus to the active window";
  // No show_bars() follows: the request has to redraw the button itself for the pixel count to
  // change.
  tlm_api_button_enable(kShell, kNew, 0);
  EXPECT_EQ(black_pixels(1), 0) << "disabled at once";
  click(middle_of(TLM_AREA_TOOLBAR, 1));
  EXPECT_TRUE(shell.sent.empty());
  tlm_api_button_enable(kShell, kNew, 1);
  EXPECT_GT(black_pixels(1), 0);

  with_tool_active();
  // The point is taken while the button is still shown, so that the same spot can be clicked once
  // it is hidden.
  const POINT hidden = middle_of(TLM_AREA_TOOLBAR, 7);
  tlm_api_button_show(kModule, kHidden, 0);
  // Button 7 covers x from 141 to 164, so (150, 12) lies inside its place.
  EXPECT_EQ(pixel(toolbar_, 150, 12), RGB(192, 192, 192)) << "its place is the bar's grey";
  click(hidden);
  EXPECT_TRUE(commands_to(shell.tool).empty());
  tlm_api_button_show(kModule, kHidden, 1);
  click(hidden);
  EXPECT_EQ(commands_to(shell.tool), std::vector<WPARAM>{kHidden});
}

TEST_F(BarTest, StateRequestsAnswerWhetherTheyChangedSomething) {
  EXPECT_EQ(tlm_c_proc_button_enabled(kModule, kOne, 1), 0) << "already enabled";
  // The shell's kNew was enabled from the start and yet the answer is 1, while the module's kOne
  // in the same state gives 0.
  EXPECT_EQ(tlm_c_proc_button_enabled(kShell, kNew, 1), 1) << "a shell button is enabled again";
  EXPECT_EQ(tlm_c_proc_button_enabled(kModule, 0x7777, 0), 0) << "no such button";
  // kOne was not loaded as a toggle button, but its toggle state can be set all the same: 1 for
  // the change, then 0 for the repeat.
  EXPECT_EQ(tlm_c_proc_button_toggled(kModule, kOne, 1), 1);
  EXPECT_EQ(tlm_c_proc_button_toggled(kModule, kOne, 1), 0);
  // An unknown button is passed over in silence; an unknown module, as 99 below, raises a message
  // box for each request.
  EXPECT_TRUE(shell.boxes.empty());
  EXPECT_EQ(tlm_c_proc_button_enabled(99, kOne, 1), 0);
  EXPECT_EQ(tlm_api_is_button_toggled(99, kOne), 0);
  ASSERT_EQ(shell.boxes.size(), 2u);
  EXPECT_NE(shell.boxes[0].find("Unknown module in tlm_c_proc_button_enabled()"), std::string::npos)
      << shell.boxes[0];
}

TEST_F(BarTest, ThePaletteSendsClicksAndReportsDoubleClicks) {
  with_tool_active();
  click(middle_of(TLM_AREA_PALETTE, 2));
  EXPECT_EQ(commands_to(shell.tool), std::vector<WPARAM>{kPalTwo});
  shell.sent.clear();
  now += 1000;
  const POINT two = middle_of(TLM_AREA_PALETTE, 2);
  mouse(WM_LBUTTONDOWN, two);
  mouse(WM_LBUTTONUP, two);
  mouse(WM_LBUTTONDOWN, two);
  mouse(WM_LBUTTONUP, two);
  // Four mouse messages give two entries: the first release sends the command, and the second
  // press and release give only the double-click message. That one goes to the frame even though
  // the button is the tool's, and carries the button's command.
  ASSERT_EQ(shell.sent.size(), 2u) << "the click, then the double click";
  EXPECT_EQ(shell.sent[1].to, shell.frame);
  EXPECT_EQ(shell.sent[1].message, TLM_QLSM_TOOL_DBLCLK);
  EXPECT_EQ(shell.sent[1].wparam, kPalTwo);
  // On the separator nothing is sent.
  shell.sent.clear();
  now += 1000;
  // The separator covers y from 45 to 51, so 48 is its middle line, where the black rule is drawn.
  const POINT separator = on_screen(palette_, POINT{15, 48});
  mouse(WM_LBUTTONDOWN, separator);
  mouse(WM_LBUTTONUP, separator);
  mouse(WM_LBUTTONDOWN, separator);
  mouse(WM_LBUTTONUP, separator);
  EXPECT_TRUE(shell.sent.empty());
  EXPECT_EQ(pixel(palette_, 10, 48), RGB(0, 0, 0)) << "the separator line";
}

TEST_F(BarTest, HelpShowsTheToolsTopicOrTheBarsBasicTopic) {
  with_tool_active();
  // The coordinates are the bar's own: x = 100 falls in button 5, which starts at 95, and x = 80
  // in the blank space before it.
  const auto help = [](HWND bar, int x, int y) { SendMessage(bar, TLM_QLSM_HELP, 2, MAKELPARAM(x, y)); };
  help(toolbar_, 100, 10);
  help(toolbar_, 80, 10);  // the blank space
  help(palette_, 10, 48);  // the separator
  shell.prefix = "HRW";
  help(toolbar_, 2, 10);
  shell.prefix = "SED";
  help(palette_, 10, 200);
  shell.prefix = "qls";
  help(palette_, 10, 200);
  help(status_, 5, 5);
  // The first request hits a button and gets its keyword; the others miss and get the bar's basic
  // topic, chosen by the active prefix. TST and qls share the su topics, while HRW and SED lead to
  // hr and ge.
  EXPECT_EQ(shell.help_topics,
            (std::vector<std::string>{"TST One", "su_basic_toolbar", "su_basic_palette", "hr_basic_toolbar",
                                      "ge_basic_palette", "su_basic_palette", "ke_basic_statusbar"}));
}

// A move without a press is enough. The keyword is compared, not the status text that kStatus
// gives for it.
TEST_F(BarTest, TheStatusBarShowsTheTextOfTheToolUnderThePointer) {
  with_tool_active();
  mouse(WM_MOUSEMOVE, middle_of(TLM_AREA_TOOLBAR, 2));
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "QLS File Open...");
  mouse(WM_MOUSEMOVE, middle_of(TLM_AREA_TOOLBAR, 5));
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "TST One");
  mouse(WM_MOUSEMOVE, on_screen(toolbar_, POINT{80, 10}));
  EXPECT_STREQ(tlm_c_stat_get_keyword(), "") << "a blank space clears it";
}

TEST_F(BarTest, HidingTheToolbarKeepsItsTools) {
  tlm_api_close_toolbar(toolbar_);
  EXPECT_FALSE(IsWindowVisible(toolbar_));
  tlm_api_draw_toolbar(toolbar_);  // nothing to draw
  tlm_api_button_enable(kShell, kNew, 0);
  tlm_api_open_toolbar(toolbar_);
  // Has the pending paint done now, as the checks below read pixels.
  UpdateWindow(toolbar_);
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR), 3);
  EXPECT_EQ(black_pixels(1), 0) << "drawn with the state it got while hidden";
  // Button 2 was left enabled; its black pixels prove that the bar was painted, so the zero for
  // button 1 means disabled and not undrawn.
  EXPECT_GT(black_pixels(2), 0);
  tlm_api_draw_status_bar(status_);  // does nothing
}

}  // namespace
