// The waveform editor's dialogs for one value, reached from their commands
// and driven through their fields (headless): a refused text keeps the
// dialog open on its field; what is confirmed reaches the document, the
// window and the ini file.
#include <string>

#include "wedw/tests/wed_dialog_script.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

using wed_dlgtest::cfg;
using wed_dlgtest::click;
using wed_dlgtest::scripted;
using wed_dlgtest::type;

// Each step of a script is handed the open dialog in turn. After a refused text the dialog stays
// open, so the next step can look at the focus and type something else; an accepted or cancelled
// dialog ends the command.
class ValueDialogTest : public wed_wtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    MwSetClock(wed_dlgtest::fast_clock);
  }
  HWND window_on(const char* description) {
    HWND w = open(fixture("v.scf", description));
    wed_c_inst_set_hrw_id(w, 0);
    return w;
  }
  // Returns after the window has handled the command, so what a confirmed dialog stores can be
  // checked straight afterwards.
  static void command(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // Runs the command, the steps answering its dialog.
  static void answered(HWND w, int id, std::vector<wed_dlgtest::Step> steps) {
    // scripted wants a call with a result, but a command sent as a message has none of interest
    // here, hence the constant 1.
    scripted(std::move(steps), [&] {
      command(w, id);
      return 1;
    });
  }
  static bool focused(HWND d, int id) { return GetFocus() == GetDlgItem(d, id); }
};

constexpr const char* kValueDialogFile = "end 100000\nnode a in 0:0 2000:1\n";

// Control 258 is the text field, 256 confirms and 257 cancels. "0" and "20us", which is 200000
// units against an end of 100000, are both refused with the focus back on the field.
TEST_F(ValueDialogTest, GridSizeRefusesZeroAndBeyondTheEndThenStoresTheSize) {
  HWND w = window_on(kValueDialogFile);
  const wed_db_id db = wed_c_inst_get_db_id(w);
  // Cleared first, so the later checks can tell a recorded command from one left over from opening
  // the window.
  wed_b_inst_set_last_cmd(db, 0);
  answered(w, 0x4602, {[](HWND d) {
                          type(d, 258, "0");
                          click(d, 256);
                        },
                        [](HWND d) {
                          EXPECT_TRUE(focused(d, 258));
                          type(d, 258, "20us");  // the file ends at 10 us
                          click(d, 256);
                        },
                        [](HWND d) {
                          EXPECT_TRUE(focused(d, 258));
                          click(d, 257);
                        }});
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 0) << "cancelled: nothing recorded";
  EXPECT_EQ(cfg("Waveform Editor", "WED_GRID_SIZE"), "(none)");
  // "20" is read as 20 ns, which is 200 units in the document, and goes to the ini file with its
  // decimal and unit as "20.0ns".
  answered(w, 0x4602, {[](HWND d) {
                          type(d, 258, "20");  // ns when no unit is typed
                          click(d, 256);
                        }});
  sca_time grid = 0;
  wed_b_env_get_grid_size(db, &grid);
  EXPECT_EQ(grid, 200u);
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 34);
  EXPECT_EQ(cfg("Waveform Editor", "WED_GRID_SIZE"), "20.0ns");
}

TEST_F(ValueDialogTest, GoToMovesTheCursorToTheTypedTime) {
  HWND w = window_on(kValueDialogFile);
  const wed_db_id db = wed_c_inst_get_db_id(w);
  // With snapping on, a cursor time of 3500 could be moved to a grid line. The text "later" is no
  // time at all and must leave the dialog open; "350" is 350 ns, or 3500 units.
  wed_b_env_set_snap_grid(db, 0);
  answered(w, 0x4500, {[](HWND d) {
                          type(d, 111, "later");
                          click(d, 256);
                        },
                        [](HWND d) {
                          EXPECT_TRUE(focused(d, 111));
                          type(d, 111, "350");
                          click(d, 256);
                        }});
  sca_time cursor = 0;
  wed_b_inst_get_ref_cursor(db, &cursor);
  EXPECT_EQ(cursor, 3500u);
}

TEST_F(ValueDialogTest, SeparatorTimeComesFromTheDialog) {
  HWND w = window_on(kValueDialogFile);
  sca_time time = 0;
  // Hands back the result of the dialog call itself, which is 1 when the text was confirmed.
  // "1.5us" arrives as 15000 units.
  const int ok = scripted({[](HWND d) {
                             type(d, 276, "1.5us");
                             click(d, 256);
                           }},
                          [&] { return wed_c_dlg_enter_separator(w, &time); });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(time, 15000u);
}

// Tries both limits and the value just outside each: 1 and 10000 are taken, 0 and 10001 are not.
TEST_F(ValueDialogTest, RepeatCountsFromOneToTenThousand) {
  HWND w = window_on(kValueDialogFile);
  struct Case {
    const char* text;
    bool taken;
  };
  const Case cases[] = {{"0", false}, {"10001", false}, {"1", true}, {"10000", true}};
  for (const Case& c : cases) {
    // The 7 is none of the tried values, so finding it afterwards shows that a refused count
    // leaves the caller's variable alone.
    long count = 7;
    const int ok = scripted({[&](HWND d) {
                               type(d, 277, c.text);
                               click(d, 256);
                             }},
                            [&] { return wed_c_dlg_repeat_count(w, &count); });
    EXPECT_EQ(ok == 1, c.taken) << c.text;
    EXPECT_EQ(count, c.taken ? std::stol(c.text) : 7) << c.text;
  }
}

}  // namespace
