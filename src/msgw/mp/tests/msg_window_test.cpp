// The Message Processor window on the window layer (headless), under a small
// stand-in shell: a frame with an MDI client that creates Message Processor
// windows on request, closes them when asked and records what the window
// sends it (locate requests, floorplan names).
#include "msg_window_fixture.h"

namespace {

using namespace msg_window_test;

// --- Creation and placement -----------------------------------------------------------------------------------------

TEST_F(MsgWindow, FirstMessageOfAHandleShowsItsWindow) {
  // The fixture has already opened a window, so its handle is ended first to watch a new one from
  // the start.
  msg_terminate(handle_);
  // The window goes away through the message queue, so the queue is emptied before the check.
  pump();
  EXPECT_FALSE(IsWindow(window_)) << "terminating the handle closes its window";
  // Unlike SetUp, this does not call msg_activate: the message sent next has to bring up the
  // window by itself.
  ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle_), MSG_DONE);
  EXPECT_EQ(msg_msg(handle_, 0x572A0019, "a.mif"), 0);  // a warning of the library
  window_ = msg_get_handle_record(handle_)->message_window;
  ASSERT_TRUE(msg_is_processor_window(window_));
  char title[128] = "";
  GetWindowText(window_, title, sizeof title);
  EXPECT_STREQ(title, "Messages - Compiler");
  EXPECT_EQ(list()->message_count, 1);
  EXPECT_EQ(list()->handle, handle_);
  EXPECT_EQ(list()->module, 47);
  // Locked from the start of the run until MSGM_DONE; meanwhile the user cannot close the window.
  EXPECT_TRUE(list()->locked);
  EXPECT_EQ(text_of(state()->message_counter), "0 of 1");
  EXPECT_TRUE(IsWindowEnabled(state()->message_button));
  // No message is selected yet, so there is nothing whose source could be located.
  EXPECT_FALSE(IsWindowEnabled(state()->locate_button));
  EXPECT_EQ(std::string(list()->path), dir_.path() + "/chip.mmf");
  RECT r{};
  GetWindowRect(window_, &r);
  // The module keeps client sizes, while GetWindowRect gives the outer size; the extras add frame
  // and caption.
  EXPECT_EQ(r.right - r.left, msg_mp.min_client_width + msg_frame_width_extra()) << "no owner: default place";
  EXPECT_EQ(r.bottom - r.top, msg_mp.default_client_height + msg_frame_height_extra());
}

// A plain TEST: the record can be asked for without any window or module start.
TEST(MsgModule, AttributesRecord) {
  mapp_attrib_rec record{};
  ASSERT_EQ(msg_qls_attributes(&record), 1);
  EXPECT_EQ(record.module_id, 2);
  EXPECT_EQ(record.version, 1);
  EXPECT_EQ(record.module_type, MAPP_TYPE_MESSAGE_PROCESSOR);
  EXPECT_EQ(record.file_types[0], 0);
  EXPECT_EQ(record.several_copies, 1);
  EXPECT_EQ(record.init_priority, 16);
  EXPECT_EQ(record.exit_priority, 0xFFF0);
  EXPECT_STREQ(record.menu_text, "&Message Processor");
  EXPECT_STREQ(record.prefix, "MSG");
  EXPECT_STREQ(record.bitmap_name, "msg");
  ASSERT_NE(record.toolbar_buttons, nullptr);
  EXPECT_EQ(msg_DllEntry(), 1);
}

// msg_place_beside works on rectangles alone, so no window is needed.
TEST(MsgPlacement, NextToTheOwnerWithinTheClientArea) {
  const RECT c{0, 0, 1000, 700};
  const int min_w = 600, min_h = 150, def_h = 250;
  struct Case {
    const char* what;
    RECT owner;
    // Not a rectangle in the usual sense: `right` holds the width and `bottom` the height, as in
    // the result of msg_place_beside.
    RECT expected;  // x, y, width, height
  };
  // Third case: an owner ending at 600 leaves 100 pixels below, less than the minimum 150, so the
  // top moves up to 700 - 150 = 550 and covers part of the owner. Last case: the owner is 400
  // wide, so the width is raised to 600 while the right edge stays at 700, which gives x = 100.
  const Case cases[] = {
      {"owner fills the client: top-left, owner's width, minimum height", {0, 0, 1000, 700}, {0, 0, 1000, 150}},
      {"owner in the upper half: directly below, as wide", {100, 0, 900, 300}, {100, 300, 800, 250}},
      {"little room below: bottom kept at the client's edge", {100, 0, 900, 600}, {100, 550, 800, 150}},
      {"more room above", {100, 500, 900, 650}, {100, 250, 800, 250}},
      {"a narrow owner on the left: the side wins, at least the minimum width", {0, 0, 200, 700}, {200, 0, 800, 700}},
      {"a narrow owner on the right", {800, 0, 1000, 700}, {0, 0, 800, 700}},
      {"too narrow a place grows leftwards", {300, 0, 700, 50}, {100, 50, 600, 250}},
  };
  for (const Case& k : cases) {
    RECT got = msg_place_beside(c, k.owner, min_w, min_h, def_h);
    EXPECT_EQ(got.left, k.expected.left) << k.what;
    EXPECT_EQ(got.top, k.expected.top) << k.what;
    EXPECT_EQ(got.right, k.expected.right) << k.what;
    EXPECT_EQ(got.bottom, k.expected.bottom) << k.what;
  }
}

// --- Cutting display lines ---------------------------------------------------------------------------------------------

class MsgSegments : public ::testing::Test {
 protected:
  // With each character 10 pixels wide, the widths in the cases can be worked out by hand. The
  // table is shared with the window tests, so TearDown must put the measured widths back.
  void SetUp() override {
    std::copy(std::begin(msg_mp.char_widths), std::end(msg_mp.char_widths), saved_);
    std::fill(std::begin(msg_mp.char_widths), std::end(msg_mp.char_widths), 10);
  }
  void TearDown() override { std::copy(std::begin(saved_), std::end(saved_), msg_mp.char_widths); }
  // msg_get_segment takes the cut part off the front of `text`, which is why it is passed by
  // value. n is the line's number within the message, from 1, and decides the width; the bound of
  // 100 ends the loop if the text never runs out.
  std::vector<std::string> cut(std::string text, int width) {
    std::vector<std::string> out;
    std::string segment;
    for (int n = 1; !text.empty() && n < 100; ++n) {
      msg_get_segment(text, segment, width, n);
      out.push_back(segment);
    }
    return out;
  }
  int saved_[256];
};

TEST_F(MsgSegments, WrapsAtBlanksNewlinesAndTheLimit) {
  using V = std::vector<std::string>;
  struct Case {
    const char* what;
    std::string text;
    int width;
    V lines;
  };
  // A line has to stay below the limit, not just within it. At width 50 the first line takes four
  // characters (40), as a fifth would reach 50; later lines have 50 - 20 = 30 and take two. At
  // width 100 "cccc dddd" needs 90, but a later line has 80, so it is split.
  const Case cases[] = {
      {"fits", "abc def", 100, V{"abc def"}},
      {"a newline continues on a new line, not shown", "abc\ndef", 100, V{"abc", "def"}},
      {"a blank at the break is dropped", "aaaa bbbb cccc", 100, V{"aaaa bbbb", "cccc"}},
      {"a second blank before it stays", "aaaa  bbbbbbb", 100, V{"aaaa ", "bbbbbbb"}},
      {"a word longer than the line is cut before the character that passes the limit", "abcdefghijkl", 50,
       V{"abcd", "ef", "gh", "ij", "kl"}},
      {"a line that reaches the limit exactly still breaks", "abcde", 50, V{"abcd", "e"}},
      {"later lines are 20 pixels narrower", "aaaa bbbb cccc dddd", 100, V{"aaaa bbbb", "cccc", "dddd"}},
      {"a tab counts its own width and four blanks, and shows as four blanks", "a\tb", 100, V{"a    b"}},
      {"at least one character per line", "abc", 5, V{"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(cut(c.text, c.width), c.lines) << c.what;
}

// --- The list ------------------------------------------------------------------------------------------------------------

TEST_F(MsgWindow, MessagesOfEveryTypeGetTheirLinesAndColours) {
  MoveWindow(window_, 0, 0, 700, 500, TRUE);  // room for every line
  add(MSG_TYPE_WARNING, "Warning: \1WGE 25\2first");
  add(MSG_TYPE_ERROR, "Error: second");
  add(MSG_TYPE_INFO, "Info: third");
  add(MSG_TYPE_DEBUG, "Debug: fourth");
  add(MSG_TYPE_FATAL, "Error: fifth");
  add(MSG_TYPE_DRC_WARNING, "Vetter Warning: sixth");
  // Still counted as a message, so message numbers and line numbers may drift apart; code must not
  // use one for the other.
  add(MSG_TYPE_DEBUG, "\1DGE 78\2");  // empty once its help segment is hidden
  EXPECT_EQ(list()->message_count, 7);
  EXPECT_EQ(list()->line_count, 6) << "the empty message counts but has no line";
  // `lines` is indexed from 0, but messages are numbered from 1.
  EXPECT_EQ(list()->lines[5].message, 6);
  EXPECT_TRUE(list()->modified);
  ASSERT_TRUE(IsWindowVisible(window_));
  // Paints now; the pixels read below would otherwise be those from before the messages.
  UpdateWindow(window_);
  // Each line is drawn in its type's colour: blue warnings, red errors, green info.
  EXPECT_TRUE(line_has_ink(0, msg_mp.warning_color));
  EXPECT_TRUE(line_has_ink(1, msg_mp.error_color));
  EXPECT_TRUE(line_has_ink(2, msg_mp.info_color));
  EXPECT_FALSE(line_has_ink(0, msg_mp.error_color));
}

TEST_F(MsgWindow, DuplicatesAreRefusedOnlyWhenEverythingMatches) {
  const auto a = file_location("/p/a.tdf", 3);
  const auto b = file_location("/p/a.tdf", 9);
  add(MSG_TYPE_ERROR, "Error: twice", {a, b});
  // Set back by hand, because the first message had set it; this lets the check below show that a
  // refused duplicate changes nothing.
  list()->modified = 0;
  int icon = state()->icon_index;
  SendMessage(window_, MSGM_ADD_NO_DUPLICATE, 0, reinterpret_cast<LPARAM>(make(MSG_TYPE_ERROR, "Error: twice", {a, b})));
  EXPECT_EQ(list()->message_count, 1);
  EXPECT_EQ(state()->icon_index, icon);
  EXPECT_FALSE(list()->modified);
  // Locations are compared in their order, so {b, a} is not {a, b}. The message is accepted and
  // from here on the list grows by one with each variation.
  SendMessage(window_, MSGM_ADD_NO_DUPLICATE, 0, reinterpret_cast<LPARAM>(make(MSG_TYPE_ERROR, "Error: twice", {b, a})));
  EXPECT_EQ(list()->message_count, 2) << "locations in another order";
  SendMessage(window_, MSGM_ADD_NO_DUPLICATE, 0,
              reinterpret_cast<LPARAM>(make(MSG_TYPE_ERROR, "Error: twice", {a, b, b})));
  EXPECT_EQ(list()->message_count, 3) << "one location more";
  SendMessage(window_, MSGM_ADD_NO_DUPLICATE, 0, reinterpret_cast<LPARAM>(make(MSG_TYPE_WARNING, "Error: twice", {a, b})));
  EXPECT_EQ(list()->message_count, 4) << "another type";
}

TEST_F(MsgWindow, IconStateOnlyRises) {
  struct Case {
    std::vector<msg_type> types;
    int state;
  };
  const Case cases[] = {
      {{MSG_TYPE_INFO}, MSG_ICON_INFO},
      {{MSG_TYPE_ERROR, MSG_TYPE_WARNING}, MSG_ICON_ERROR},
      {{MSG_TYPE_WARNING, MSG_TYPE_INFO}, MSG_ICON_WARNING},
      {{MSG_TYPE_DEBUG}, MSG_ICON_NORMAL},
      {{MSG_TYPE_DRC_WARNING, MSG_TYPE_FATAL}, MSG_ICON_ERROR},
  };
  for (const Case& c : cases) {
    // The icon state never falls while messages arrive, so without the reset an error of one case
    // would hide the lower states of the next.
    SendMessage(window_, MSGM_RESET, 0, 0);
    EXPECT_EQ(state()->icon_state, MSG_ICON_NORMAL);
    for (msg_type t : c.types) add(t, "x");
    EXPECT_EQ(state()->icon_state, c.state);
  }
  // The pictures of one state form a cycle: with four of them, index 3 is followed by 0. Adding
  // another error keeps the state, so `count` remains the right one.
  const int count = msg_mp.icons[state()->icon_state]->count;
  const int before = state()->icon_index;
  add(MSG_TYPE_ERROR, "y");
  EXPECT_EQ(state()->icon_index, (before + 1) % count) << "the icon animates as messages arrive";
}

TEST_F(MsgWindow, AppendingContinuesTheLastMessage) {
  // There is no message to continue, so the text is dropped and a box reports it; no new message
  // is made of it.
  SendMessage(window_, MSGM_APPEND, 0, reinterpret_cast<LPARAM>("orphan"));
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].find("Text appended to an empty message list"), std::string::npos);
  EXPECT_EQ(list()->message_count, 0);
  add(MSG_TYPE_ERROR, "Error: start");
  SendMessage(window_, MSGM_APPEND, 0, reinterpret_cast<LPARAM>("\nmore"));
  EXPECT_STREQ(list()->last->text, "Error: start\nmore");
  EXPECT_EQ(list()->line_count, 2);
  // The appended text is cut again together with its message: the second display line is segment 2
  // of the same message, not a message of its own.
  EXPECT_EQ(list()->lines[1].segment, 2);
}

TEST_F(MsgWindow, LineArrayLimitClosesTheWindowAndKeepsTheMessages) {
  std::string text;
  // Each "x\n" makes one display line, which is one line more than the 15,872 the array takes.
  for (int i = 0; i < 15873; ++i) text += "x\n";
  add(MSG_TYPE_WARNING, text);
  EXPECT_EQ(list()->line_count, 15872);
  // The window closes through the queue and not inside the add, so list() could still be read
  // above but not after this.
  pump();
  EXPECT_FALSE(IsWindow(window_)) << "the 15,873rd line closes the window";
  EXPECT_EQ(msg_get_handle_record(handle_)->message_window, nullptr);
  EXPECT_TRUE(qls_test::file_exists(dir_.path() + "/chip.mmf")) << "the messages received are saved";
}

// --- Selection and scrolling ---------------------------------------------------------------------------------------------

TEST_F(MsgWindow, NextAndPreviousWrapAround) {
  // With no messages both calls have to leave the selection at 0, the value for "none", and must
  // not wrap to a message that is not there.
  msg_idm_next(window_);
  msg_idm_previous(window_);
  EXPECT_EQ(list()->selected, 0) << "an empty list: nothing";
  for (const char* t : {"one", "two", "three"}) add(MSG_TYPE_INFO, t);
  struct Step {
    bool next;
    int selected;
  };
  // Next from 3 gives 1 and previous from 1 gives 3. `selected` and `present` are checked
  // together, as both describe the selection and must move as one.
  for (Step s : {Step{true, 1}, Step{true, 2}, Step{true, 3}, Step{true, 1}, Step{false, 3}, Step{false, 2}}) {
    s.next ? msg_idm_next(window_) : msg_idm_previous(window_);
    EXPECT_EQ(list()->selected, s.selected);
    ASSERT_NE(list()->present, nullptr);
    EXPECT_EQ(list()->present->number, s.selected);
  }
  EXPECT_EQ(text_of(state()->message_counter), "2 of 3");
  SendMessage(window_, MSGM_RESET, 0, 0);
  add(MSG_TYPE_INFO, "a");
  add(MSG_TYPE_INFO, "b");
  // The reset cleared the selection, so this starts from 0 and has to land on 2, the last message.
  msg_idm_previous(window_);
  EXPECT_EQ(list()->selected, 2) << "previous with no selection takes the last";
}

TEST_F(MsgWindow, ClickSelectsAndClickBelowTheLinesClears) {
  for (const char* t : {"one", "two", "three"}) add(MSG_TYPE_INFO, t);
  SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, point_of_line(1));
  EXPECT_EQ(list()->selected, 2);
  EXPECT_EQ(text_of(state()->message_counter), "2 of 3");
  UpdateWindow(window_);
  POINT p{5, msg_mp.line_height + 2};
  ClientToScreen(window_, &p);
  EXPECT_NE(MwScreenPixel(p.x, p.y), GetSysColor(COLOR_WINDOW)) << "the selected message shows inverted";
  // The lines are 0 to 2, so this point lies in the empty text area just below them.
  SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, point_of_line(3));
  EXPECT_EQ(list()->selected, 0);
  EXPECT_EQ(text_of(state()->message_counter), "0 of 3");
  SendMessage(window_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(30, state()->status_rect.top + 5));
  EXPECT_EQ(list()->selected, 0) << "the status area";
}

TEST_F(MsgWindow, NewMessagesFollowTheEndUnlessTheUserScrolledAway) {
  // The number of lines in view depends on the font and the window size, so the test counts from
  // it: v + 3 lines leave three above the view.
  const int v = msg_visible_lines(state());
  ASSERT_GT(v, 1);
  for (int i = 0; i < v + 3; ++i) add(MSG_TYPE_INFO, "line " + std::to_string(i));
  EXPECT_EQ(state()->top_line, 3) << "the new last line is the bottom line";
  EXPECT_EQ(state()->max_top_line, 3);
  SendMessage(window_, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(state()->top_line, 2);
  // The list now has v + 4 lines, so the last possible top line is 4, where page down stops below.
  add(MSG_TYPE_INFO, "more");
  EXPECT_EQ(state()->top_line, 2) << "a view scrolled away from the end stays";
  SendMessage(window_, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(state()->top_line, 4) << "page down is clamped to the end";
  SendMessage(window_, WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(state()->top_line, 0);
  SendMessage(window_, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 3), 0);
  EXPECT_EQ(state()->top_line, 3);

  // A copy, so the odd sizes do not disturb the live window. It has no scroll bar to update, and
  // its top line starts at 3 from the step above.
  msg_window_state tiny = *state();
  tiny.text_rect.bottom = msg_mp.line_height - 1;  // less than one line high
  tiny.scroll = nullptr;
  tiny.max_top_line = 10;
  msg_wm_vscroll(window_, &tiny, SB_PAGEUP);
  // Less than one line fits, so a page would be 0 lines and the view would never move; the step is
  // therefore at least 1, which takes 3 to 2.
  EXPECT_EQ(tiny.top_line, 2) << "page up with no whole line scrolls by one";
}

TEST_F(MsgWindow, ResizingKeepsTheTopMessageAtTheTop) {
  for (int i = 0; i < 40; ++i) add(MSG_TYPE_INFO, "message number " + std::to_string(i) + " with some words to wrap");
  SendMessage(window_, WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 10), 0);
  // The message is remembered and not the line index, because a new width cuts every message again
  // and shifts the indexes.
  const int top_message = list()->lines[state()->top_line].message;
  MoveWindow(window_, 0, 0, msg_mp.min_client_width + msg_frame_width_extra(), 600, TRUE);
  EXPECT_EQ(list()->lines[state()->top_line].message, top_message);
  // If the view began in the middle of a wrapped message, it goes back to that message's first
  // line.
  EXPECT_EQ(list()->lines[state()->top_line].segment, 1) << "its first line";
}

TEST_F(MsgWindow, MinimisedWindowWrapsNothingUntilRestored) {
  add(MSG_TYPE_INFO, "before");
  ShowWindow(window_, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(window_));
  // The messages are kept and the icon follows them, but cutting needs the width of the text area,
  // so the lines wait until the window is restored.
  add(MSG_TYPE_ERROR, "while minimised");
  add(MSG_TYPE_WARNING, "also while minimised");
  EXPECT_EQ(list()->message_count, 3);
  EXPECT_EQ(list()->line_count, 1) << "no lines are made while minimised";
  EXPECT_EQ(state()->icon_state, MSG_ICON_ERROR);
  ShowWindow(window_, SW_RESTORE);
  EXPECT_EQ(list()->line_count, 3) << "restoring rebuilds every line";
}

// --- Buttons ------------------------------------------------------------------------------------------------------------

TEST_F(MsgWindow, PictureButtonActsOnlyWhenReleasedOverThePressedHalf) {
  for (const char* t : {"one", "two", "three"}) add(MSG_TYPE_INFO, t);
  HWND button = state()->message_button;
  RECT r{};
  GetClientRect(button, &r);
  // Five pixels from either edge lie well inside a half; 40 past the right edge is off the button.
  const LPARAM right = MAKELONG(r.right - 5, 5), left = MAKELONG(5, 5), outside = MAKELONG(r.right + 40, 5);
  // Sends the button what a drag would: press, moves with the button held, release. The half
  // pressed first decides what may act, and the place of release whether it does.
  auto press = [&](LPARAM down, std::vector<LPARAM> moves, LPARAM up) {
    SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, down);
    for (LPARAM m : moves) SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, m);
    SendMessage(button, WM_LBUTTONUP, 0, up);
  };
  press(right, {}, right);
  EXPECT_EQ(list()->selected, 1) << "right half: next";
  press(right, {left}, left);
  EXPECT_EQ(list()->selected, 1) << "released over the other half: nothing";
  press(right, {outside}, outside);
  EXPECT_EQ(list()->selected, 1) << "released outside: nothing";
  press(right, {outside, right}, right);
  EXPECT_EQ(list()->selected, 2) << "dragged out and back: acts";
  press(left, {}, left);
  EXPECT_EQ(list()->selected, 1) << "left half: previous";
  // The first word of the button's window data holds the picture it shows; after acting it must be
  // back at "up".
  EXPECT_EQ(GetWindowWord(button, 0), MSG_BUTTON_UP);
  SendMessage(window_, MSGM_RESET, 0, 0);
  EXPECT_EQ(GetWindowWord(button, 0), MSG_BUTTON_DISABLED);
}

// --- Closing, saving and restoring -------------------------------------------------------------------------------------------

TEST_F(MsgWindow, LockedWindowIgnoresCloseUntilTheRunIsDone) {
  SendMessage(window_, MSGM_RESET, 0, 0);
  add(MSG_TYPE_ERROR, "Error: kept");
  // The list is still locked, so the close is ignored and a message arriving later still finds its
  // window.
  SendMessage(window_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(window_));
  // Ends the run: the list is saved, which clears `modified`, and unlocked, so the next WM_CLOSE
  // takes effect.
  SendMessage(window_, MSGM_DONE, 0, 0);
  EXPECT_FALSE(list()->locked);
  EXPECT_FALSE(list()->modified) << "saved";
  EXPECT_TRUE(qls_test::file_exists(dir_.path() + "/chip.mmf"));
  SendMessage(window_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window_));
  // The handle outlives its window, so its record must not keep the old window.
  EXPECT_EQ(msg_get_handle_record(handle_)->message_window, nullptr);
}

TEST_F(MsgWindow, RestoreOnlyIntoAWindowThatNoHandleOwns) {
  add(MSG_TYPE_ERROR, "Error: saved one");
  add(MSG_TYPE_WARNING, "Warning: saved two");
  SendMessage(window_, MSGM_DONE, 0, 0);
  // The window still belongs to handle_, and a restore there could replace the messages of a run.
  SendMessage(window_, MSGM_RESTORE, 0, handle_);
  EXPECT_EQ(list()->message_count, 2) << "owned: ignored";
  SendMessage(window_, WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindow(window_));

  // A fresh window (not owned) restores the handle's entry.
  msg_current_handle = 0;
  window_ = reinterpret_cast<HWND>(SendMessage(frame_, QLSM_CREATE_APP, 7, 0));
  ASSERT_TRUE(msg_is_processor_window(window_));
  // The new window was made without a handle, so the record is pointed at it by hand. The window
  // itself still counts as not owned, and the restore goes through.
  msg_get_handle_record(handle_)->message_window = window_;
  SendMessage(window_, MSGM_RESTORE, 0, handle_);
  EXPECT_EQ(list()->message_count, 2);
  EXPECT_STREQ(list()->first->text, "Error: saved one");
  EXPECT_EQ(list()->line_count, 2);
  char title[128] = "";
  GetWindowText(window_, title, sizeof title);
  EXPECT_STREQ(title, "Messages - Compiler (Restored)");
  EXPECT_TRUE(IsWindowEnabled(state()->message_button));
  EXPECT_EQ(text_of(state()->message_counter), "0 of 2");
}

TEST_F(MsgWindow, WithoutAProjectNothingIsSaved) {
  ge_set_src_path("");
  // The window keeps its own copy of the path, so changing the global one has no effect until this
  // message.
  SendMessage(window_, QLSM_DESIGN_CHANGE, 0, 0);
  EXPECT_STREQ(list()->path, "");
  add(MSG_TYPE_ERROR, "Error: no project");
  SendMessage(window_, MSGM_DONE, 0, 0);
  // The list has messages but no file name: closing must go ahead without trying to save and
  // without asking.
  SendMessage(window_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_TRUE(shell.boxes.empty()) << "no box about a file without a name";
  ge_set_src_path((dir_.path() + "/chip.tdf").c_str());
}

TEST_F(MsgWindow, DesignChangeSavesAndEmptiesTheList) {
  add(MSG_TYPE_ERROR, "Error: of the old design");
  ge_set_src_path((dir_.path() + "/other.tdf").c_str());
  // The new path is already set, but the window still holds the old one. It has to save under
  // chip.mmf first, then empty the list and take over other.mmf; otherwise the old messages would
  // end up with the new design.
  SendMessage(window_, QLSM_DESIGN_CHANGE, 0, 0);
  EXPECT_TRUE(qls_test::file_exists(dir_.path() + "/chip.mmf"));
  EXPECT_EQ(list()->message_count, 0);
  EXPECT_EQ(std::string(list()->path), dir_.path() + "/other.mmf");
  ge_set_src_path((dir_.path() + "/chip.tdf").c_str());
}

// --- Shell questions, help and version ----------------------------------------------------------------------------------------

TEST_F(MsgWindow, AnswersTheShell) {
  EXPECT_EQ(SendMessage(window_, QLSM_CLOSE_QUERY, 0, 0), 1);
  EXPECT_EQ(SendMessage(window_, QLSM_QUERY_DESIGN_CHANGE, 0, 0), 1);
  // The answer is a pointer to text. Both pointers are read after the second call, so the short
  // text must not be overwritten by the full one.
  const char* plain = reinterpret_cast<const char*>(SendMessage(window_, QLSM_GET_VERSION, 0, 0));
  ge_put_cfg("FULL_VERSION", "On");
  const char* full = reinterpret_cast<const char*>(SendMessage(window_, QLSM_GET_VERSION, 0, 0));
  // Taken out again before the assertions, since a failing ASSERT leaves the test at once and the
  // setting would stay for later tests.
  ge_put_cfg("FULL_VERSION", nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(full, nullptr);
  EXPECT_STREQ(plain, msg_version_text(false));
  EXPECT_STREQ(full, msg_version_text(true));
}

TEST_F(MsgWindow, ContextHelpTopics) {
  add(MSG_TYPE_ERROR, "Error: \1ETDF 7\2with help");
  struct Case {
    WPARAM kind;
    LPARAM where;
    const char* topic;
  };
  const int below = msg_mp.line_height + 2;  // inside the text area, below the only line
  // Kind 2 carries a point in the window and kind 1 a control's ID. A point on a message gives the
  // name between \1 and \2; a point below the lines falls back to the general topic.
  const Case cases[] = {
      {2, MAKELONG(20, 2), "ETDF 7"},
      {2, MAKELONG(20, below), "msg context"},
      {1, IDC_MSG_HELP, "mp_basic_helpbutton"},
      {1, IDC_MSG_MESSAGE, "msg context"},
      {3, 0, "msg context"},
  };
  for (const Case& c : cases) {
    // Emptied per case, so the comparison also shows that one question opens exactly one topic.
    shell.help_topics.clear();
    SendMessage(window_, QLSM_HELP, c.kind, c.where);
    EXPECT_EQ(shell.help_topics, std::vector<std::string>{c.topic}) << c.kind << " " << c.where;
  }
}

TEST_F(MsgWindow, HelpOnAMessageWithAnOverlongHelpName) {
  // As a restored message file may hold it: a help name past the text buffers.
  const std::string name(MSG_TEXT_SIZE + 500, 'N');
  add(MSG_TYPE_ERROR, "Error: \1" + name + "\2long help");
  msg_idm_next(window_);
  shell.help_topics.clear();
  SendMessage(window_, QLSM_HELP, 2, MAKELONG(20, 2));
  // Help is asked for in two ways, at a point and for the selected message, hence two topics. Both
  // must cut the name but keep its beginning.
  msg_idm_help(window_);
  ASSERT_EQ(shell.help_topics.size(), 2u);
  for (const std::string& topic : shell.help_topics) {
    EXPECT_EQ(topic.find("NNNNNNNN"), 0u) << topic;
    EXPECT_LT(topic.size(), name.size()) << "bounded";
  }
}

// --- Locating ---------------------------------------------------------------------------------------------------------------

TEST_F(MsgWindow, LocateStepsThroughTheSourcesOfTheSelectedMessage) {
  const std::string file = dir_.path() + "/chip.tdf";
  add(MSG_TYPE_ERROR, "Error: two places", {file_location(file, 3), file_location(file, 8)});
  add(MSG_TYPE_INFO, "Info: none");
  msg_idm_next(window_);
  EXPECT_TRUE(IsWindowEnabled(state()->locate_button));
  EXPECT_EQ(text_of(state()->location_counter), "0 of 2");
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE, 0);
  ASSERT_EQ(shell.locates.size(), 1u);
  EXPECT_EQ(shell.locates[0].line, 3);
  EXPECT_EQ(std::string(shell.locates[0].file), file);
  EXPECT_EQ(shell.locates[0].hierarchy_node, nullptr) << "no node path: the file itself";
  EXPECT_EQ(text_of(state()->location_counter), "1 of 2");
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE, 0);
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE, 0);
  ASSERT_EQ(shell.locates.size(), 3u);
  EXPECT_EQ(shell.locates[1].line, 8);
  EXPECT_EQ(shell.locates[2].line, 3) << "after the last comes the first";
  // There are two messages, so next and previous lead back to the first. Selecting it again drops
  // the current location, which lets the step backwards start from none.
  msg_idm_next(window_);
  msg_idm_previous(window_);  // the same message again: the current location is cleared
  msg_process_locate_previous(window_);
  EXPECT_EQ(shell.locates.back().line, 8) << "left half with no current location: the last";
  EXPECT_EQ(text_of(state()->location_counter), "2 of 2");

  // A double-click on a line of the selected message locates; in the status area nothing.
  msg_idm_next(window_);
  msg_idm_previous(window_);
  SendMessage(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, point_of_line(0));
  EXPECT_EQ(shell.locates.back().line, 3);
  const std::size_t sent = shell.locates.size();
  SendMessage(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(30, state()->status_rect.top + 4));
  EXPECT_EQ(shell.locates.size(), sent);
  msg_idm_next(window_);
  EXPECT_FALSE(IsWindowEnabled(state()->locate_button)) << "a message without locations";
}

TEST_F(MsgWindow, UnresolvableNodePathIsReportedAndNotSent) {
  // A location with a node path is first looked up in the design. This path leads nowhere, so a
  // box takes the place of the request to the shell.
  add(MSG_TYPE_ERROR, "Error: a node", {file_location("", 1, "|nowhere:9|q")});
  msg_idm_next(window_);
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE, 0);
  EXPECT_TRUE(shell.locates.empty());
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_NE(shell.boxes[0].find("Can't find the source of this message"), std::string::npos);
  // The counter moves on even though nothing was sent, so an unknown node does not block the
  // locations after it.
  EXPECT_EQ(text_of(state()->location_counter), "1 of 1");
}

// --- The external-control bridge -------------------------------------------------------------------------------------------

TEST_F(MsgWindow, EachAddedMessageIsAnEventForTheControllingModule) {
  add(MSG_TYPE_INFO, "before");  // no controlling module: nothing is sent
  shell.controller = true;
  // The window finds the handler by this export name, so on_event must keep the parameters that
  // the handler is called with.
  MwRegisterExport(controller(), "qs2_internal_event_handler", reinterpret_cast<FARPROC>(on_event));
  add(MSG_TYPE_INFO, "one");
  SendMessage(window_, MSGM_ADD_NO_DUPLICATE, 0, reinterpret_cast<LPARAM>(make(MSG_TYPE_INFO, "one")));
  add(MSG_TYPE_ERROR, "two");
  using E = std::tuple<int, std::intptr_t, std::intptr_t>;
  // "before" was message 1 and sent nothing, so the events start at 2. The refused duplicate sends
  // none, and "two" follows as 3.
  EXPECT_EQ(shell.events, (std::vector<E>{{0, 2, 0}, {0, 3, 0}}));
  // The frame still names a controlling module, but its export is gone; this is reported in a box,
  // unlike the case of no module at all.
  MwUnregisterExports(controller());
  add(MSG_TYPE_ERROR, "three");
  ASSERT_FALSE(shell.boxes.empty()) << "an export missing while the frame is visible";
  // Compared letter by letter, so the text must match the module's message exactly, spelling
  // included.
  EXPECT_EQ(shell.boxes.back(), "failed geting ProcAddr for QS2_INTERNAL_EVENT_HANDLER");
}

}  // namespace
