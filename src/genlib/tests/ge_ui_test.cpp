// Untitled names, titles, busy cursor, boxes, dialogs and shell notices in
// windowed mode, against a recording stand-in for the window layer.
#include "genlib/ge_ui.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "genlib/ge_module.h"

namespace {

// --- A recording window layer ----------------------------------------------------------

struct Fake {
  // Only IsWindow consults this set. The other calls accept a handle whether or not it was
  // inserted here.
  std::set<HWND> windows;
  std::vector<std::string> texts;  // every SetWindowTextA, in order
  HCURSOR cursor = nullptr;
  // Every SetCursor call in order, so that a test can tell one change from several that end on the
  // same cursor.
  std::vector<HCURSOR> cursor_calls;
  // ShowCursor returns this count after changing it, as the Win32 call does.
  int display_count = 0;
  // A test sets -1 to play a dialog that could not be created.
  LRESULT dialog_result = 0;
  std::string dialog_template;
  LPARAM dialog_param = 0;
  std::vector<std::string> status;
  int icon_loads = 0;
  RECT rect{};
  int screen_cx = 1024, screen_cy = 768;
  struct Move {
    int x, y;
    UINT flags;
  };
  std::vector<Move> moves;
  WORD default_id = 0;
  // Item number and enable flag of each EnableWindow call, in order.
  std::vector<std::pair<int, BOOL>> enabled;
  HWND focus = nullptr;
  // Text length of each list box entry; the size of the vector is the entry count.
  std::vector<int> entry_lengths;
  // Starts at -1, which no computed width can equal, so an extent that was never set stands out.
  LRESULT extent = -1;
};
// Global because the table holds plain function pointers, and the lambdas converted to them cannot
// capture anything. SetUp replaces the whole object before each test.
Fake fake;

// Makes a recognisable non-null handle that is only compared, never dereferenced. EnableWindow
// below subtracts the same 0x1000 to get the number back, so the two must change together.
HWND window(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + n)); }
HCURSOR cursor(int n) { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x2000 + n)); }
// LoadCursorA in the table turns a resource number into cursor(number), so this equals the handle
// that code gets by loading resource 32514.
const HCURSOR kWait = cursor(32514);
const HCURSOR kArrow = cursor(32512);

const GeWindowCalls kCalls = {
    .IsWindow = [](HWND w) -> BOOL { return fake.windows.count(w) ? TRUE : FALSE; },
    .LoadCursorA = [](HINSTANCE, LPCSTR name) { return cursor(static_cast<int>(reinterpret_cast<std::uintptr_t>(name))); },
    .SetCursor = [](HCURSOR c) {
      // The old cursor is returned as Win32 does; the busy cursor code needs a cursor to put back
      // when the outermost period ends.
      HCURSOR old = fake.cursor;
      fake.cursor = c;
      fake.cursor_calls.push_back(c);
      return old;
    },
    .ShowCursor = [](BOOL show) { return show ? ++fake.display_count : --fake.display_count; },
    .SetWindowTextA = [](HWND, LPCSTR text) -> BOOL {
      fake.texts.push_back(text);
      return TRUE;
    },
    .DialogBoxParamA = [](HINSTANCE, LPCSTR name, HWND, GeDlgProc, LPARAM param) -> LRESULT {
      fake.dialog_template = name;
      fake.dialog_param = param;
      return fake.dialog_result;
    },
    .LoadIconA = [](HINSTANCE, LPCSTR) -> HICON {
      ++fake.icon_loads;
      return nullptr;
    },
    .GetWindowRect = [](HWND, RECT* r) -> BOOL {
      *r = fake.rect;
      return TRUE;
    },
    .GetSystemMetrics = [](int index) {
      switch (index) {
        case 0: return fake.screen_cx;
        case 1: return fake.screen_cy;
        case 2: return 16;  // vertical scroll bar width
        default: return 0;
      }
    },
    .SetWindowPos = [](HWND, HWND, int x, int y, int, int, UINT flags) -> BOOL {
      fake.moves.push_back({x, y, flags});
      return TRUE;
    },
    .SendDlgItemMessageA = [](HWND, int, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
      if (message == 0x018B) return static_cast<LRESULT>(fake.entry_lengths.size());  // LB_GETCOUNT
      // The range-checked at() throws when an index beyond the entry count is asked for, so an
      // overrun fails the test instead of reading stray memory.
      if (message == 0x018A) return fake.entry_lengths.at(wparam);                     // LB_GETTEXTLEN
      if (message == 0x0194) fake.extent = static_cast<LRESULT>(wparam);               // LB_SETHORIZONTALEXTENT
      return 0;
    },
    .SendMessageA = [](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
      // The id sits in the low word; the non-zero high word tells the caller that a default button
      // exists.
      if (message == 0x0400) return static_cast<LRESULT>(MAKELONG(fake.default_id, 0x534B));  // DM_GETDEFID
      if (message == 0x0401) fake.default_id = static_cast<WORD>(wparam);                     // DM_SETDEFID
      return 0;
    },
    .GetDlgItem = [](HWND, int item) { return window(item); },
    .EnableWindow = [](HWND w, BOOL enable) -> BOOL {
      // Undoes window(): the handle 0x100A is recorded as item 10.
      fake.enabled.push_back({static_cast<int>(reinterpret_cast<std::uintptr_t>(w)) - 0x1000, enable});
      return FALSE;
    },
    .SetFocus = [](HWND w) {
      HWND old = fake.focus;
      fake.focus = w;
      return old;
    },
    .DialogFontMaxCharWidth = [](HWND) { return 9; },
    .TextMetricAveCharWidth = [](const TEXTMETRIC*) { return 6; },
    .SetDialogColor = [](HDC, HWND) { return reinterpret_cast<HBRUSH>(0x77); },
    .ProcessHelpInDialog = [](HWND) {},
    .UpdateStatusBar = [](const char* keyword) {
      fake.status.push_back(keyword);
      return keyword;
    },
};

struct Box {
  std::string text, caption;
  UINT style;
};
std::vector<Box> boxes;
// What the hook answers; a test changes it to see that the answer is passed through.
int box_answer = IDOK;

int record_box(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  // Copies both strings, so an entry outlives the caller's buffers. Neither may be null, since a
  // std::string cannot be built from a null pointer.
  boxes.push_back({text, caption, style});
  return box_answer;
}

class Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wipes what the previous test recorded. The arrow is then put in place so that a restored
    // cursor can be told from the null one.
    fake = Fake{};
    fake.cursor = kArrow;
    boxes.clear();
    box_answer = IDOK;
    // Kept for TearDown, which works even after a test has installed another table or none.
    previous_calls_ = ge_set_window_calls(&kCalls);
    MwSetMessageBoxHook(record_box);
  }
  void TearDown() override {
    ge_set_window_calls(previous_calls_);  // the platform's, as the program starts with
    MwSetMessageBoxHook(nullptr);
  }
  const GeWindowCalls* previous_calls_ = nullptr;
  // Makes sure at least `n` untitled ids have been handed out; fails, rather
  // than loop, when the ids are used up (the next id is then 0).
  static void hand_out_ids(unsigned n) {
    // Each pass looks at the id that would be given out next. With next at 1 and n at 2, two names
    // are generated and the loop stops at 3. A failed assertion returns only from this helper, not
    // from the calling test.
    for (unsigned next = ge_query_untitled_id(); next <= n; next = ge_query_untitled_id()) {
      ASSERT_NE(next, 0u) << "the untitled ids are used up";
      ge_generate_untitled_name();
    }
  }
};

// --- Untitled names ---------------------------------------------------------------------------

TEST_F(Ui, UntitledNamesCountUpAndAreNeverReused) {
  // Ids are counted for the whole process and other tests draw from them too, so everything is
  // measured from the current value instead of from 1.
  unsigned next = ge_query_untitled_id();
  ASSERT_GE(next, 1u);
  EXPECT_EQ(std::string(ge_generate_untitled_name()), "Untitled" + std::to_string(next));
  EXPECT_EQ(std::string(ge_generate_untitled_name()), "Untitled" + std::to_string(next + 1));
  // Generating a name and assigning an id use the same counter. Starting at 5, the names take 5
  // and 6, this call returns 7, and the next id is 8.
  EXPECT_EQ(ge_assign_untitled_id(), next + 2);
  EXPECT_EQ(ge_query_untitled_id(), next + 3);
  EXPECT_EQ(ge_query_untitled_id(), next + 3);  // asking does not count
}

TEST_F(Ui, RecognisesOnlyHandedOutUntitledNames) {
  hand_out_ids(2);
  // The first id not yet given out is the boundary: a name carrying it is well formed but must not
  // be recognised.
  std::string next = std::to_string(ge_query_untitled_id());
  // Letter case and an extension are ignored, but a directory, a drive, a prefix, a sign or
  // trailing characters disqualify the name. 65537 is there because it would become 1, a
  // handed-out id, if the number were cut to 16 bits.
  struct Case {
    std::string name;
    int expected;
  } cases[] = {
      {"Untitled1", 1},       {"untitled2", 1},      {"UNTITLED1.tdf", 1},  {"Untitled1.gdf", 1},
      {"Untitled" + next, 0}, {"Untitled0", 0},      {"Untitled", 0},       {"Untitled1a", 0},
      {"Untitled1/x", 0},     {"/tmp/Untitled1", 0}, {"Untitled-1", 0},     {"Untitled+1", 0},
      {"Untitled65537", 0},   {"Untitle", 0},        {"MyUntitled1", 0},    {"c:Untitled1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ge_is_untitled_name(c.name.c_str()), c.expected) << c.name;
  EXPECT_EQ(ge_is_untitled_name(nullptr), 0);
}

// --- Titles and icons ---------------------------------------------------------------------------

TEST_F(Ui, WindowTitles) {
  hand_out_ids(2);
  // Only window(1) passes IsWindow, which makes window(2) further down the handle that is refused.
  fake.windows.insert(window(1));
  // The extension is dropped only from a recognised untitled name, so Untitled2.scf loses it.
  // Untitled60000.scf keeps it, which holds as long as the process has given out fewer than 60000
  // ids. A null title returns 0 but still blanks the window.
  struct Case {
    const char* title;
    const char* name;
    int result;
    std::string shown;
  } cases[] = {
      {"Waveform Editor", "Untitled2.scf", 1, "Waveform Editor - Untitled2"},
      {"Text Editor", "/p/design.tdf", 1, "Text Editor - /p/design.tdf"},
      {"Compiler", nullptr, 1, "Compiler"},
      {"Waveform Editor", "Untitled60000.scf", 1, "Waveform Editor - Untitled60000.scf"},
      {nullptr, "design.tdf", 0, ""},
  };
  for (const Case& c : cases) {
    fake.texts.clear();
    EXPECT_EQ(ge_set_window_text(window(1), c.title, c.name), c.result);
    ASSERT_FALSE(fake.texts.empty());
    EXPECT_EQ(fake.texts.front(), "");  // cleared first
    // For the null title the blanking call is the only one, so the first and last texts are the
    // same entry.
    EXPECT_EQ(fake.texts.back(), c.shown);
  }
  fake.texts.clear();
  EXPECT_EQ(ge_set_window_text(window(2), "Compiler", nullptr), 0);  // not a window
  // A refused handle is left alone entirely; not even the blanking call is made.
  EXPECT_TRUE(fake.texts.empty());
}

TEST_F(Ui, EditorWindowTitles) {
  hand_out_ids(1);
  // The directory is dropped here, unlike in ge_set_window_text. A path that ends in a slash
  // leaves no file name, so the title is the tool name without a separator.
  struct Case {
    const char* tool;
    const char* path;
    std::string shown;
  } cases[] = {
      {"Text Editor", "/p/design.tdf", "Text Editor - design.tdf"},
      {"Text Editor", nullptr, "Text Editor"},
      {"Graphic Editor", "Untitled1.gdf", "Graphic Editor - Untitled1"},
      {"Text Editor", "/p/", "Text Editor"},
  };
  for (const Case& c : cases) {
    fake.texts.clear();
    // This window was never added to fake.windows, yet the result is 1, and the single text shows
    // that the title is not blanked first.
    EXPECT_EQ(ge_set_editor_window_text(window(1), c.tool, c.path), 1);
    ASSERT_EQ(fake.texts.size(), 1u);
    EXPECT_EQ(fake.texts.back(), c.shown);
  }
}

TEST_F(Ui, NoIconOnPlatformVersion3) {
  EXPECT_EQ(ge_load_window_icon(nullptr, "QLSICON"), nullptr);
  // The fake's LoadIconA returns null as well, so only the count shows that no load was attempted.
  EXPECT_EQ(fake.icon_loads, 0);
}

// --- Busy cursor -------------------------------------------------------------------------------

TEST_F(Ui, NestedBusyPeriodsShowTheWaitCursorOnce) {
  ge_set_hourglass();
  ge_set_hourglass();
  ge_set_hourglass();
  // Three starts, one entry: only the step from depth 0 to 1 touches the cursor.
  EXPECT_EQ(fake.cursor_calls, std::vector<HCURSOR>{kWait});
  fake.cursor = kArrow;  // something else changed the cursor
  // Reset shows the wait cursor again without changing the depth, so three ends are still needed
  // afterwards.
  ge_reset_hourglass();
  EXPECT_EQ(fake.cursor, kWait);
  ge_unset_hourglass();
  ge_unset_hourglass();
  EXPECT_EQ(fake.cursor, kWait);
  ge_unset_hourglass();
  EXPECT_EQ(fake.cursor, kArrow);  // the cursor from before the first busy period
  // Emptied so that the last check sees only what a reset at depth 0 does.
  fake.cursor_calls.clear();
  ge_reset_hourglass();  // not busy: nothing
  EXPECT_TRUE(fake.cursor_calls.empty());
}

TEST_F(Ui, UnbalancedEndLeavesTheNextBusyPeriodWithoutCursor) {
  // The depth runs -1, 0, 1, 0 through this test. The wait cursor appears only on reaching 1, and
  // the old one returns on coming down to 0. Ending at 0 matters, because the depth outlives the
  // fixture and would upset the next test.
  ge_unset_hourglass();  // depth -1 (restores the remembered cursor only at 0)
  fake.cursor_calls.clear();
  ge_set_hourglass();  // back to 0: no wait cursor
  EXPECT_TRUE(fake.cursor_calls.empty());
  ge_set_hourglass();  // a proper period again
  EXPECT_EQ(fake.cursor, kWait);
  ge_unset_hourglass();
  EXPECT_EQ(fake.cursor, kArrow);
}

TEST_F(Ui, ShowCursorBringsTheDisplayCountAcrossZero) {
  // The count has to climb from -3 to 0, the lowest value at which Win32 displays the cursor, so a
  // single ShowCursor call would not be enough.
  fake.display_count = -3;
  EXPECT_EQ(ge_show_cursor(1), 1);
  EXPECT_EQ(fake.display_count, 0);
  fake.display_count = 2;
  EXPECT_EQ(ge_show_cursor(0), 0);
  EXPECT_EQ(fake.display_count, 0);
}

// --- Boxes and dialogs ----------------------------------------------------------------------------

TEST_F(Ui, MessageBoxGoesToThePlatformBox) {
  // Differs from the IDOK set by the fixture, so the result proves that the hook's answer is
  // returned unchanged.
  box_answer = IDNO;
  EXPECT_EQ(ge_message_box(nullptr, "Save?", "Quellis", MB_YESNO), IDNO);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Save?");
  EXPECT_EQ(boxes[0].caption, "Quellis");
  EXPECT_EQ(boxes[0].style, MB_YESNO);
  ge_out_of_memory_or_resources();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Out of memory or resources");
  EXPECT_EQ(boxes[1].caption, "Error");
  EXPECT_EQ(boxes[1].style, 4112u);
}

TEST_F(Ui, ModalDialogRunsBetweenStatusBarKeywords) {
  fake.dialog_result = 7;
  EXPECT_EQ(ge_dialog_box_param(nullptr, "MSG_PRINT", window(1), nullptr, 99), 7);
  EXPECT_EQ(fake.dialog_template, "MSG_PRINT");
  EXPECT_EQ(fake.dialog_param, 99);
  EXPECT_EQ(fake.status, (std::vector<std::string>{"QLS dialog box", ""}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ge_dialog_box(nullptr, "GE_DLG_OPEN", window(1), nullptr), 7);
  // The plain form passes 0 as the parameter; the 99 left by the call before makes the change
  // visible.
  EXPECT_EQ(fake.dialog_param, 0);
}

TEST_F(Ui, DialogThatCannotBeCreatedGivesTheOutOfMemoryNotice) {
  // The -1 from the window layer does not reach the caller, who gets 0 after the notice box has
  // been shown.
  fake.dialog_result = -1;
  EXPECT_EQ(ge_dialog_box(nullptr, "GE_DLG_OPEN", nullptr, nullptr), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Out of memory or resources");
  // The closing status bar update is made on the failure path too.
  EXPECT_EQ(fake.status.back(), "");
  // Without a window layer no dialog can be created either.
  ge_set_window_calls(nullptr);
  EXPECT_EQ(ge_dialog_box(nullptr, "GE_DLG_OPEN", nullptr, nullptr), 0);
  // The notice still arrives with no table installed, because the box goes through the message box
  // hook and not through the table.
  EXPECT_EQ(boxes.size(), 2u);
}

// --- Dialog services ------------------------------------------------------------------------------

TEST_F(Ui, CenterWindowOnScreen) {
  // Screen and window sizes are halved separately. For the width 201 that gives 512 - 100 = 412,
  // where (1024 - 201) / 2 would give 411. The 3000 by 900 window would land at -988 and -66, so
  // both coordinates become 0.
  struct Case {
    RECT rect;
    int x, y;
  } cases[] = {
      {{5, 5, 205, 105}, 412, 334},
      {{0, 0, 201, 101}, 412, 334},   // integer halves
      {{0, 0, 3000, 900}, 0, 0},      // larger than the screen: clamped to 0
  };
  for (const Case& c : cases) {
    fake.moves.clear();
    fake.rect = c.rect;
    ge_dlg_center_window(window(1));
    ASSERT_EQ(fake.moves.size(), 1u);
    EXPECT_EQ(fake.moves[0].x, c.x);
    EXPECT_EQ(fake.moves[0].y, c.y);
    EXPECT_EQ(fake.moves[0].flags, 0x1Du);  // no size, z-order, redraw or activation
  }
}

TEST_F(Ui, DisablingTheDefaultButtonMovesTheDefault) {
  fake.default_id = 10;
  // The result is 0 when the button being disabled was the default. The default and the focus then
  // move to the replacement, 20.
  EXPECT_EQ(ge_set_enable_dlg_button(window(1), 10, 0, 20), 0);
  EXPECT_EQ(fake.default_id, 20);
  EXPECT_EQ(fake.focus, window(20));
  EXPECT_EQ(fake.enabled.back(), std::make_pair(10, FALSE));
  // Button 11 is not the default, so it is disabled without touching the default, and the result
  // is 1.
  EXPECT_EQ(ge_set_enable_dlg_button(window(1), 11, 0, 20), 1);  // not the default
  EXPECT_EQ(fake.default_id, 20);
  EXPECT_EQ(ge_set_enable_dlg_button(window(1), 10, 1, 20), 1);
  EXPECT_EQ(fake.enabled.back(), std::make_pair(10, TRUE));
}

TEST_F(Ui, ListBoxHorizontalExtent) {
  fake.entry_lengths = {3, 12, 7};
  ge_add_hscroll_bar(window(1), 5, nullptr);
  // The longest entry, 12 characters, times the average width 6, plus 16 for the vertical scroll
  // bar, gives 88.
  EXPECT_EQ(fake.extent, 12 * 6 + 16);
  ge_dlg_add_listbox_hscroll(window(1), 5, 10);
  // Here the caller gives the length, 10, and the widest character width 9 is used with no scroll
  // bar added, which gives 90. The entries themselves play no part.
  EXPECT_EQ(fake.extent, 10 * 9);
}

// --- Shell notices and hooks ------------------------------------------------------------------------

struct Notice {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};
std::vector<Notice> notices;

LRESULT record_notice(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  notices.push_back({w, message, wparam, lparam});
  return 0;
}

TEST_F(Ui, BackgroundTasksAreAnnouncedToTheShell) {
  // Tasks 1 to 5 have a type of their own; the numbers tried on either side of that range give 0.
  struct Case {
    int task, type;
  } cases[] = {{1, 4}, {2, 5}, {3, 11}, {4, 6}, {5, 12}, {0, 0}, {6, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(ge_to_app_type(c.task), c.type) << c.task;

  // This list is not part of Fake, so SetUp does not empty it.
  notices.clear();
  // Saved and put back below, before the checks, so that a failing assertion cannot leave the
  // recorder registered.
  ge_supervisor_proc previous = ge_get_supervisor_callback();
  ge_register_supervisor_callback(record_notice);
  ge_rt_begin_background(2);
  ge_rt_end_background(2);
  ge_rt_begin_background(9);
  ge_register_supervisor_callback(previous);
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].window, ge_mdi_frame_window);
  EXPECT_EQ(notices[0].message, 1062u);
  EXPECT_EQ(notices[0].wparam, 5u);
  EXPECT_EQ(notices[0].lparam, 0);
  EXPECT_EQ(notices[1].message, 1063u);
  EXPECT_EQ(notices[1].wparam, 5u);
  // Task 9 has no type, yet its start is still announced, with 0 in wparam.
  EXPECT_EQ(notices[2].wparam, 0u);
}

TEST_F(Ui, HooksWithoutEffect) {
  // These calls are expected to show no box and set no title, which the last two checks confirm.
  ge_rt_begin_dialog("X");
  ge_rt_begin_nowait_dialog("X");
  ge_rt_end_dialog("X");
  ge_wait_for_no_button_down(window(1));
  ge_write_cfg("/p/design.tdf");
  EXPECT_EQ(ge_read_cfg(), 1);
  ge_rt_init();
  EXPECT_EQ(ge_rt_initialized, 1);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(fake.texts.empty());
}

}  // namespace
