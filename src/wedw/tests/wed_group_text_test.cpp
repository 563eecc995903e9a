// The waveform editor's Enter Group and in-place comments in a window under
// a stand-in shell (headless), driven by the menu command, the mouse and
// the keys through the real Group Name dialog and the real edit box: the
// operations and the dialogs working together.
#include <string>
#include <vector>

#include "wedw/tests/wed_dialog_script.h"
#include "wedw/tests/wed_window_support.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

using wed_dlgtest::click;
using wed_dlgtest::scripted;
using wed_dlgtest::text_of;
using wed_wtest::EditorTest;

// Each test opens a small waveform file in an editor window, changes it through window messages,
// and reads the result back in three ways: the list of rows, the comment strings and the pixels on
// screen. SendMessage returns only once the message is handled, so a test can check right after
// each step, and a dialog opened by a command has to be answered by a script set up beforehand.
// Rows count from 1, and expected strings keep the trailing space the helpers put after each item.
// Tests that end with Undo first leave the Text Tool if they used it.
constexpr int kEnterGroup = 0x4302;
constexpr int kUndo = 0x4200;
constexpr int kGroupName = 275;
constexpr int kOk = 256;

class WedGroupTextTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    MwSetClock(wed_dlgtest::fast_clock);
  }
  // Tests that open one window per case pass a different name for each, so the fixture of one case
  // is not written over that of another.
  HWND open_file(const char* description, const char* name = "g.scf") {
    HWND w = open(fixture(name, description));
    wed_c_inst_set_hrw_id(w, 0);
    return w;
  }
  // Appended to assertions, so that a message box nobody expected shows up beside the failure it
  // caused.
  static std::string boxes() {
    std::string all;
    for (const std::string& b : wed_wtest::shell.boxes) all += b + "\n";
    return all;
  }
  static void command(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  static void key(HWND target, UINT vk) {
    SendMessage(target, WM_KEYDOWN, vk, 0);
    SendMessage(target, WM_KEYUP, vk, 0);
  }
  // A key-down carries a virtual-key code and the character message the character itself: 'g' is
  // sent as 'G' (0x47), then as 'g'. Letters, digits and spaces have key codes that follow from
  // their characters this way; punctuation does not, so keep it out of the text. The character is
  // sent explicitly because no message loop translates the key here.
  static void typed(HWND edit, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      SendMessage(edit, WM_KEYDOWN, static_cast<WPARAM>(*p >= 'a' && *p <= 'z' ? *p - 'a' + 'A' : *p), 0);
      SendMessage(edit, WM_CHAR, static_cast<WPARAM>(*p), 0);
    }
  }
  // Press and release fall on the same point, so this is a click and not a drag.
  static void click_at(HWND w, int x, int y) {
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  // The rows shown as "name" for nodes and groups and "#" for text rows.
  static std::string row_names(HWND w) {
    const wed_db_id db = doc(w);
    const sca_handle h = wed_c_inst_get_scf_handle(w);
    std::string out;
    // The read lock spans the whole walk over the rows. There is no return before the matching
    // end, which matters because tests check afterwards that the file is not locked.
    sca_begin_read(h);
    for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row) {
      const int type = wed_b_dsp_get_dsp_type(db, row);
      const std::uint16_t id = wed_b_dsp_get_id(db, row);
      if (type == WED_GROUP_ITEM) {
        // The caller supplies the member array: g only points into this vector, so the vector has
        // to live as long as g is read.
        std::vector<std::uint16_t> members(WED_MAX_GROUP_MEMBERS);
        scf_group_info g{};
        g.members = members.data();
        int found = 0;
        sca_get_group_info(h, id, WED_MAX_GROUP_MEMBERS, &g, &found);
        out += std::string(g.name) + "(";
        for (int i = 0; i < g.member_count; ++i) {
          scf_node_info n{};
          sca_get_node_info(h, members[static_cast<std::size_t>(i)], &n);
          // The space goes before each member but the first, giving "bus(c d)" and not "bus(c d
          // )".
          out += std::string(i ? " " : "") + n.name;
        }
        out += ")";
      } else if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) {
        scf_node_info n{};
        sca_get_node_info(h, id, &n);
        out += n.name;
      } else if (type == WED_TEXT_ITEM) {
        out += "#";
      } else {
        // A row of another type keeps its number in the output, so a failed comparison tells which
        // type turned up.
        out += "?" + std::to_string(type);
      }
      out += " ";
    }
    sca_end_read(h);
    return out;
  }
  // Asks the file and not the rows, so it can tell a group that was deleted from one that merely
  // lost its row.
  static bool group_exists(HWND w, const char* name) {
    const sca_handle h = wed_c_inst_get_scf_handle(w);
    sca_begin_read(h);
    std::uint16_t id = 0;
    int found = 0;
    sca_find_group_with_iob(h, name, SCA_NO_IOB, 0, &id, &found);
    sca_end_read(h);
    return found != 0;
  }
  // Sets the selection directly, without the mouse. Type and id are read from the row as it stands
  // now, so select again after any change that moves rows.
  static void select_rows(HWND w, std::initializer_list<int> rows) {
    const wed_db_id db = doc(w);
    wed_b_sel_clear_selection(db);
    for (int row : rows) wed_b_sel_add_signal(db, row, wed_b_dsp_get_dsp_type(db, row), wed_b_dsp_get_id(db, row));
  }
  // The comments of the text rows, as "time=text" in row order.
  static std::string comments(HWND w) {
    const wed_db_id db = doc(w);
    const sca_handle h = wed_c_inst_get_scf_handle(w);
    std::string out;
    sca_begin_read(h);
    for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row) {
      if (wed_b_dsp_get_dsp_type(db, row) != WED_TEXT_ITEM) continue;
      const std::uint16_t id = wed_b_dsp_get_id(db, row);
      char text[WED_NAME_SIZE] = "";
      // A string at time 0 is fetched on its own, because the loop below asks for the next one
      // after its start time, which is 0.
      if (sca_get_text_string(h, id, 0, text, sizeof text) == SCA_OK) out += std::string("0=") + text + " ";
      // t is both the time to search from and the time found, so each round moves on by itself.
      // With one comment at 3000 the first round yields "3000=note " and the second finds nothing
      // and ends the loop.
      for (sca_time t = 0;;) {
        int found = 0;
        if (sca_get_next_text_string(h, id, t, &t, text, sizeof text, &found) != SCA_OK || !found) break;
        out += std::to_string(t) + "=" + text + " ";
      }
    }
    sca_end_read(h);
    return out;
  }
  // The rows' area as shown: every second pixel of the names and waveforms.
  static std::vector<COLORREF> shown_rows(HWND w) {
    wed_dsp_inst* d = dsp(w);
    std::vector<COLORREF> out;
    // The area ends at the top of row 6 however many rows the document has, so remains of a row
    // that has gone are compared too.
    const int top = wed_d_map_find_y_coord(d, 1), bottom = wed_d_map_find_y_coord(d, 6);
    for (int y = top; y < bottom; y += 2)
      for (int x = wed_d_map_get_ndsp_left(d); x < wed_d_map_get_wdsp_right(d); x += 2) out.push_back(pixel(w, x, y));
    return out;
  }
  // Whether the window shows what a full repaint would: no repaint missed.
  static bool shows_current(HWND w) {
    // Pending paint messages are handled first, so only an area nobody invalidated can differ from
    // the full repaint. The check leaves the window freshly painted, so the next call judges only
    // what changed since this one.
    wed_wtest::pump();
    const std::vector<COLORREF> before = shown_rows(w);
    repaint(w);
    return shown_rows(w) == before;
  }
  // The mapping takes the time by pointer; t is this function's own copy, so the caller's value is
  // out of its reach.
  int waveform_x(HWND w, sca_time t) { return wed_d_map_find_x_coord(dsp(w), &t); }
  // Aims at the middle of the row, away from the borders with its neighbours.
  int row_y(HWND w, int row) { return wed_d_map_find_y_coord(dsp(w), row) + dsp(w)->row_height / 2; }
};

TEST_F(WedGroupTextTest, ThreeNodesEnteredAsAGroupBecomeOneBusNamedByTheirIndexes) {
  HWND w = open_file("end 10000\nnode D3 in 0:0\nnode D2 in 0:1\nnode D1 in 0:0\nnode e in 0:0\n");
  ASSERT_EQ(row_names(w), "D3 D2 D1 e ");
  select_rows(w, {1, 2, 3});
  std::string offered;
  // The proposed name is read before OK is pressed, since the dialog is gone once the command
  // returns.
  scripted({[&](HWND d) {
             offered = text_of(d, kGroupName);
             click(d, kOk);
           }},
           [&] {
             command(w, kEnterGroup);
             return 1;
           });
  EXPECT_EQ(offered, "D[3..1]");
  EXPECT_EQ(row_names(w), "D[3..1](D3 D2 D1) e ") << boxes();
  EXPECT_TRUE(shows_current(w)) << "the new bus row is drawn";
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 16);
  // row_names and group_exists release their own read locks, so a lock still held here would have
  // been left by the command.
  EXPECT_FALSE(sca_locked_for_read(wed_c_inst_get_scf_handle(w)));
  // The new bus is what Undo takes back.
  command(w, kUndo);
  EXPECT_EQ(row_names(w), "D3 D2 D1 e ");
  EXPECT_TRUE(shows_current(w));
}

TEST_F(WedGroupTextTest, ANodeAndABusGiveOneBusAndTheOldBusGoesWhenShownNowhereElse) {
  struct Case {
    const char* what;
    bool bus_shown_twice;
    const char* rows_after;
    bool old_bus_kept;
  };
  const Case cases[] = {
      {"bus shown once", false, "big(a c d) e ", false},
      {"bus shown in another row too", true, "big(a c d) e bus(c d) ", true},
  };
  for (const Case& c : cases) {
    // c and d appear only inside the bus, so the rows are a, e and the bus, which puts the bus in
    // row 3.
    HWND w = open_file("end 10000\nnode a in 0:0\nnode c in 0:0\nnode d in 0:1\nnode e in 0:0\ngroup bus bin c d\n",
                       c.bus_shown_twice ? "twice.scf" : "once.scf");
    // The editor shows a file's channels first, then its groups.
    ASSERT_EQ(row_names(w), "a e bus(c d) ") << c.what;
    if (c.bus_shown_twice) {
      const wed_db_id db = doc(w);
      // The id is taken from row 3 before the insertion moves that row to 4. The same group then
      // stands in rows 2 and 4.
      ASSERT_EQ(wed_b_dsp_insert_row(db, 2, wed_b_dsp_get_id(db, 3), WED_GROUP_ITEM), 1);
      ASSERT_EQ(row_names(w), "a bus(c d) e bus(c d) ");
    }
    // Shown once, rows 1 and 3 are a and the bus; both merge into big(a c d) and nothing shows the
    // old bus any more. Shown twice, rows 1 and 2 are taken, and the bus left in the last row
    // keeps the group alive.
    select_rows(w, {1, c.bus_shown_twice ? 2 : 3});
    scripted({[](HWND d) {
               wed_dlgtest::type(d, kGroupName, "big");
               click(d, kOk);
             }},
             [&] {
               command(w, kEnterGroup);
               return 1;
             });
    EXPECT_EQ(row_names(w), c.rows_after) << c.what << "\n" << boxes();
    EXPECT_TRUE(group_exists(w, "big")) << c.what;
    EXPECT_TRUE(shows_current(w)) << c.what;
    EXPECT_EQ(group_exists(w, "bus"), c.old_bus_kept) << c.what;
    SendMessage(wed_wtest::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
  }
}

TEST_F(WedGroupTextTest, OneBusRenamedByEnterGroupIsWhatUndoTakesBack) {
  HWND w = open_file("end 10000\nnode a in 0:0\nnode c in 0:0\nnode d in 0:1\ngroup bus bin c d\n");
  ASSERT_EQ(row_names(w), "a bus(c d) ");
  struct Case {
    int last_cmd_before;  // what was done last before the rename
  };
  // The second round relies on the Undo of the first having restored the name "bus" in row 2.
  for (const Case& c : {Case{0}, Case{7}}) {
    // The rename has to replace whatever command was recorded before, so it is tried after none
    // (0) and after another one (7).
    wed_b_inst_set_last_cmd(doc(w), c.last_cmd_before);
    select_rows(w, {2});
    scripted({[](HWND d) {
               wed_dlgtest::type(d, kGroupName, "wide");
               click(d, kOk);
             }},
             [&] {
               command(w, kEnterGroup);
               return 1;
             });
    ASSERT_EQ(row_names(w), "a wide(c d) ") << boxes();
    EXPECT_TRUE(shows_current(w));
    EXPECT_NE(wed_b_menu_enable_undo(doc(w)), 0) << "the rename is recorded for Undo";
    command(w, kUndo);
    EXPECT_EQ(row_names(w), "a bus(c d) ") << c.last_cmd_before;
    EXPECT_TRUE(shows_current(w));
  }
}

TEST_F(WedGroupTextTest, ATextToolClickInAWaveformMakesACommentRowThatGoesWhenLeftEmpty) {
  HWND w = open_file("end 10000\nnode a in 0:0\nnode b in 0:1\n");
  // Fits the whole file into the window, so that the point for time 3000 is in view and can be
  // clicked.
  const sca_time a = 0, b = 10000;
  wed_c_view_process_time_range(w, &a, &b);
  repaint(w);
  struct Case {
    const char* what;
    const char* text;  // typed into the box
    UINT ending;       // the key that ends the edit
    const char* rows_after;
    const char* comments_after;
  };
  const Case cases[] = {
      {"left empty, ended by Enter", "", VK_RETURN, "a b ", ""},
      {"left empty, ended by Escape", "", VK_ESCAPE, "a b ", ""},
      {"typed, ended by Enter", "go", VK_RETURN, "# a b ", "3000=go "},
  };
  // All cases share one window and each expects to start from the rows a and b. The case that
  // leaves a comment row behind therefore has to come last.
  for (const Case& c : cases) {
    key(w, VK_F2);  // the Text Tool
    ASSERT_EQ(wed_c_inst_get_state(w), WED_TEXT_TOOL_STATE) << c.what;
    click_at(w, waveform_x(w, 3000), row_y(w, 1));
    HWND edit = wed_c_inst_get_edit_hwnd(w);
    ASSERT_NE(edit, nullptr) << c.what << "\n" << boxes();
    // The new row goes above the clicked one, so the comment is now row 1 and a is row 2.
    EXPECT_EQ(row_names(w), "# a b ") << c.what << ": the comment row comes with the box";
    EXPECT_TRUE(shows_current(w)) << c.what << ": the comment row is drawn before typing";
    typed(edit, c.text);
    key(edit, c.ending);
    EXPECT_EQ(wed_c_inst_get_edit_hwnd(w), nullptr) << c.what;
    EXPECT_EQ(row_names(w), c.rows_after) << c.what << "\n" << boxes();
    EXPECT_EQ(comments(w), c.comments_after) << c.what;
    EXPECT_TRUE(shows_current(w)) << c.what;
    EXPECT_FALSE(sca_locked_for_read(wed_c_inst_get_scf_handle(w))) << c.what;
    // Escape ends the edit and also drops the Text Tool. The tool is chosen again at the top of
    // each round, so no case depends on how the one before it ended.
    if (c.ending == VK_ESCAPE) {
      EXPECT_EQ(wed_c_inst_get_state(w), WED_SELECT_STATE) << c.what;
    }
  }
}

TEST_F(WedGroupTextTest, UndoAfterACommentRowLeftEmptyBringsNoEmptyRowBack) {
  HWND w = open_file("end 10000\nnode a in 0:0\nnode b in 0:1\n");
  const sca_time a = 0, b = 10000;
  wed_c_view_process_time_range(w, &a, &b);
  repaint(w);
  // An edit before: a level overwritten.
  const wed_db_id db = doc(w);
  // Marks the stretch from 1000 to 2000 in row 1; wed_b_sel_set_objects then turns this area into
  // the selection the command works on.
  wed_b_asel_set_obj_type(db, 8);
  wed_b_asel_set_start_row(db, 1);
  wed_b_asel_set_end_row(db, 1);
  wed_b_asel_set_start_time(db, 1000);
  wed_b_asel_set_end_time(db, 2000);
  wed_b_sel_set_objects(db, wed_c_inst_get_scf_handle(w));
  command(w, 0x4206);
  // Makes sure an earlier command is on record, otherwise the Undo below would have nothing older
  // to mix up with the abandoned comment row.
  ASSERT_EQ(wed_b_inst_get_last_cmd(db), 7);
  key(w, VK_F2);
  click_at(w, waveform_x(w, 3000), row_y(w, 1));
  HWND edit = wed_c_inst_get_edit_hwnd(w);
  ASSERT_NE(edit, nullptr) << boxes();
  key(edit, VK_RETURN);
  ASSERT_EQ(row_names(w), "a b ");
  key(w, VK_ESCAPE);
  command(w, kUndo);
  EXPECT_EQ(row_names(w), "a b ") << boxes();
  EXPECT_TRUE(shows_current(w));
}

TEST_F(WedGroupTextTest, ANameTypedInPlaceRenamesAndOneDifferingOnlyInCaseCancels) {
  HWND w = open_file("end 10000\nnode abc in 0:0\nnode b in 0:1\n");
  struct Case {
    const char* typed;
    const char* rows_after;
    bool recorded;
  };
  const Case cases[] = {
      {"ABC", "abc b ", false},
      {"go", "go b ", true},
  };
  // The cancelled case runs first, while the node is still called abc. The real rename comes last,
  // so that the Undo after the loop has it to take back.
  for (const Case& c : cases) {
    // Clears the recorded command, so that Undo being available afterwards can only come from this
    // round.
    wed_b_inst_set_last_cmd(doc(w), 0);
    key(w, VK_F2);
    // Three pixels inside the names column, so the box opens on the node's name and not on a
    // waveform.
    click_at(w, wed_d_map_get_ndsp_left(dsp(w)) + 3, row_y(w, 1));
    HWND edit = wed_c_inst_get_edit_hwnd(w);
    ASSERT_NE(edit, nullptr) << c.typed << "\n" << boxes();
    // Selects the whole old name, so the typed text replaces it instead of being added to it.
    SendMessage(edit, EM_SETSEL, 0, -1);
    typed(edit, c.typed);
    key(edit, VK_RETURN);
    EXPECT_EQ(wed_c_inst_get_edit_hwnd(w), nullptr) << c.typed << "\n" << boxes();
    EXPECT_EQ(row_names(w), c.rows_after) << c.typed << "\n" << boxes();
    EXPECT_EQ(wed_b_menu_enable_undo(doc(w)) != 0, c.recorded) << c.typed;
    EXPECT_TRUE(shows_current(w)) << c.typed;
  }
  key(w, VK_ESCAPE);
  command(w, kUndo);
  EXPECT_EQ(row_names(w), "abc b ");
  EXPECT_TRUE(shows_current(w));
}

TEST_F(WedGroupTextTest, UndoAfterACommentEmptiedInPlaceBringsItBack) {
  struct Case {
    const char* what;
    UINT erase;  // how the text is emptied: backspace or delete
  };
  const Case cases[] = {{"backspaced", VK_BACK}, {"deleted", VK_DELETE}};
  for (const Case& c : cases) {
    HWND w = open_file("end 10000\nnode a in 0:0\n", c.erase == VK_BACK ? "back.scf" : "delete.scf");
    const sca_time a = 0, b = 10000;
    wed_c_view_process_time_range(w, &a, &b);
    repaint(w);
    // A comment typed in place...
    key(w, VK_F2);
    click_at(w, waveform_x(w, 3000), row_y(w, 1));
    HWND edit = wed_c_inst_get_edit_hwnd(w);
    ASSERT_NE(edit, nullptr) << c.what << "\n" << boxes();
    typed(edit, "note");
    key(edit, VK_RETURN);
    ASSERT_EQ(comments(w), "3000=note ") << c.what << "\n" << boxes();
    // ...opened again and emptied: the whole text is selected, one key empties it.
    click_at(w, waveform_x(w, 3000) + 2, row_y(w, 1));
    edit = wed_c_inst_get_edit_hwnd(w);
    ASSERT_NE(edit, nullptr) << c.what << "\n" << boxes();
    SendMessage(edit, WM_KEYDOWN, c.erase, 0);
    // An edit control deletes on the key-down of Delete, but acts on Backspace only when its
    // character message arrives.
    if (c.erase == VK_BACK) SendMessage(edit, WM_CHAR, VK_BACK, 0);
    // The "?" makes the check below fail if the window text is never copied into the buffer.
    char left[64] = "?";
    GetWindowText(edit, left, sizeof left);
    ASSERT_STREQ(left, "") << c.what;
    key(edit, VK_RETURN);
    EXPECT_EQ(comments(w), "") << c.what << "\n" << boxes();
    EXPECT_EQ(row_names(w), "a ") << c.what << ": no text left, no comment row";
    EXPECT_TRUE(shows_current(w)) << c.what;
    key(w, VK_ESCAPE);  // back to the Selection Tool
    command(w, kUndo);
    EXPECT_EQ(comments(w), "3000=note ") << c.what << "\n" << boxes();
    // Undo has to restore the row along with the text, as emptying the comment removed both.
    EXPECT_EQ(row_names(w), "# a ") << c.what;
    EXPECT_TRUE(shows_current(w)) << c.what;
    EXPECT_FALSE(sca_locked_for_read(wed_c_inst_get_scf_handle(w))) << c.what;
    SendMessage(wed_wtest::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
  }
}

}  // namespace
