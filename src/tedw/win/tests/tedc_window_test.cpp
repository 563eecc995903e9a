// Text editor windows driven as the shell and the user drive them: a file
// loaded, typed into with the keys and the mouse, saved, saved under
// another name, two windows on one file, and the shell's answers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clpw/clp.h"
#include "clrw/clr.h"
#include "genlib/ge_module.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_ctl.h"
#include "mw/mw_windows.h"
#include "support/qls_testutil.h"
#include "tedw/tests/ted_script.h"
#include "tedw/win/tedc_internal.h"
#include "tedw/win/tests/tedc_win_fixture.h"

namespace {

using ted_wtest::frame_log;
using ted_wtest::TextWindow;

TEST_F(TextWindow, AttributesNameTheTextEditor) {
  mapp_attrib_rec a{};
  ASSERT_EQ(ted_qls_attributes(&a), 1);
  EXPECT_EQ(a.module_id, 32);
  EXPECT_EQ(a.module_type, MAPP_TYPE_EDITOR);
  EXPECT_EQ(a.editor_kind, 1);
  EXPECT_EQ(a.file_types[0], 39);
  EXPECT_EQ(a.file_types[1], 0);
  EXPECT_EQ(a.init_priority, 0x8000);
  EXPECT_STREQ(a.menu_text, "&Text Editor");
  EXPECT_STREQ(a.prefix, "TED");
  int buttons = 0;
  while (ted_buttons[buttons].bitmap_name[0] != '\0') ++buttons;
  EXPECT_EQ(buttons, 14);
  EXPECT_EQ(ted_combo_boxes[0].user_id, 0x4900);
  EXPECT_EQ(ted_combo_boxes[1].user_id, 0x4901);
  EXPECT_EQ(ted_combo_boxes[2].user_id, 0);
}

TEST_F(TextWindow, LoadTypeSelectCutPasteUndoAndSave) {
  const std::string top = path("top.tdf");
  qls_test::write_file(top, "SUBDESIGN top\n(\n)\n");
  HWND w = open_window();
  ASSERT_NE(ted_c_rec(w), nullptr);
  EXPECT_EQ(frame_log().front(), TED_QLSM_MDI_CHILD_CREATE);
  EXPECT_EQ(request(w, TED_QLSM_LOAD_FILE, 7, top), 7);
  EXPECT_EQ(request(w, TED_QLSM_FILE_MODIFIED, 7, top), 0);

  // Typing at (1,1) with a Backspace and an Enter.
  type(w, "-- x\b\r");
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "-- \nSUBDESIGN top\n(\n)\n");
  EXPECT_EQ(request(w, TED_QLSM_FILE_MODIFIED, 7, top), 65536);
  EXPECT_EQ(caret(w), (ted_point{1, 2}));

  // Shift+Right three times selects "SUB"; Ctrl+X cuts it.
  for (int i = 0; i < 3; ++i) key(w, VK_RIGHT, {VK_SHIFT});
  EXPECT_EQ(ted_b_get_insert_mode(ted_c_rec(w)->db_id), 1) << "releasing Shift keeps the selection";
  command(w, 0x4102);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "-- \nDESIGN top\n(\n)\n");

  // A click at the end of line 3, then paste.
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, {2, 3}));
  SendMessage(w, WM_LBUTTONUP, 0, at(w, {2, 3}));
  EXPECT_EQ(caret(w), (ted_point{2, 3}));
  EXPECT_EQ(ted_b_get_insert_mode(ted_c_rec(w)->db_id), 0) << "a click selects nothing";
  command(w, 0x4104);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "-- \nDESIGN top\n(SUB\n)\n");

  // Undo twice is undo then redo.
  command(w, 0x4101);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "-- \nDESIGN top\n(\n)\n");
  command(w, 0x4101);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "-- \nDESIGN top\n(SUB\n)\n");

  EXPECT_EQ(request(w, TED_QLSM_SAVE_FILE, 7, top), 7);
  EXPECT_EQ(qls_test::read_file(top), "-- \nDESIGN top\n(SUB\n)\n");
  EXPECT_EQ(request(w, TED_QLSM_FILE_MODIFIED, 7, top), 0);

  // An unchanged save writes nothing: a file changed behind the window stays.
  qls_test::write_file(top, "outside\n");
  EXPECT_EQ(request(w, TED_QLSM_SAVE_FILE, 7, top), 7);
  EXPECT_EQ(qls_test::read_file(top), "outside\n");
}

// The read cuts a line too long for the editor; saved over its file, the
// document would lose the rest of that line.  The shell asks before every
// save (File Save, a close, a compile): the user is asked then, a No keeping
// the file and the window's changes, a Yes asked once.  Save As under another
// name, an unchanged document and a document with nothing cut ask nothing.
TEST_F(TextWindow, ASaveOverAFileWhoseReadCutALineAsksFirst) {
  const struct {
    const char* what;
    bool cut;        // the file holds a line too long
    bool typed;      // a character typed before the save
    bool elsewhere;  // saved under another name
    int answer;      // the user's answer, if asked
    LRESULT query;   // the answer to the shell's question
  } cases[] = {
      {"cut, typed, No", true, true, false, IDNO, 0},
      {"cut, typed, Yes", true, true, false, IDYES, 1},
      {"cut, unchanged", true, false, false, IDNO, 1},
      {"cut, typed, saved under another name", true, true, true, IDNO, 1},
      {"nothing cut, typed", false, true, false, IDNO, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string f = path("cut" + std::to_string(n) + ".tdf");
    const std::string other = path("other" + std::to_string(n++) + ".tdf");
    const std::string text = "first\n" + std::string(c.cut ? 3000 : 20, 'x') + "\nlast\n";
    qls_test::write_file(f, text);
    HWND w = open_window();
    ASSERT_EQ(request(w, TED_QLSM_LOAD_FILE, 5, f), 5);
    if (c.typed) type(w, "y");
    shell_.rec.boxes.clear();
    shell_.rec.box_answer = c.answer;
    const std::string target = c.elsewhere ? other : f;
    const bool asks = c.cut && c.typed && !c.elsewhere;
    EXPECT_EQ(request(w, TED_QLSM_QUERY_FILE_SAVE, 5, target), c.query);
    ASSERT_EQ(shell_.rec.boxes.size(), asks ? 1u : 0u);
    if (asks) {
      EXPECT_NE(shell_.rec.boxes[0].text.find("1 line(s) of '" + f + "' were cut"), std::string::npos)
          << shell_.rec.boxes[0].text;
      EXPECT_EQ(shell_.rec.boxes[0].style & 0xFu, UINT{MB_YESNO});
    }
    shell_.rec.box_answer = IDOK;
    if (c.query == 0) {
      // The shell stops: the file and the window's changes stay.
      EXPECT_EQ(qls_test::read_file(f), text);
      EXPECT_EQ(request(w, TED_QLSM_FILE_MODIFIED, 5, f), 65536);
      continue;
    }
    EXPECT_EQ(request(w, TED_QLSM_SAVE_FILE, 5, target), 5);
    if (c.elsewhere) EXPECT_EQ(qls_test::read_file(f), text);
    // Once written over, the file holds the cut line: a later save asks nothing.
    if (!c.elsewhere && c.typed) {
      type(w, "z");
      shell_.rec.boxes.clear();
      EXPECT_EQ(request(w, TED_QLSM_QUERY_FILE_SAVE, 5, f), 1);
      EXPECT_TRUE(shell_.rec.boxes.empty());
    }
  }
}

TEST_F(TextWindow, MouseDragsSelectTextOrAColumn) {
  const std::string f = path("a.tdf");
  qls_test::write_file(f, "abcdef\nghijkl\nmnopqr\n");
  HWND w = open_window();
  ASSERT_EQ(request(w, TED_QLSM_LOAD_FILE, 3, f), 3);
  const ted_doc_id db = ted_c_rec(w)->db_id;

  struct Case {
    WPARAM held;
    int mode;  // insert mode after the drag
    std::string after_cut;
  } cases[] = {
      // Dragged rightwards onto a character takes it in.
      {0, 1, "akl\nmnopqr\n"},
      {MK_CONTROL, 2, "aef\ngkl\nmnopqr\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | c.held, at(w, {2, 1}));
    EXPECT_EQ(ted_c_rec(w)->state, c.held != 0 ? 5 : 3);
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON | c.held, at(w, {4, 2}));
    SendMessage(w, WM_LBUTTONUP, c.held, at(w, {4, 2}));
    EXPECT_EQ(ted_c_rec(w)->state, 0);
    EXPECT_EQ(ted_b_get_insert_mode(db), c.mode);
    command(w, 0x4102);
    EXPECT_EQ(ted_test::doc_text(db), c.after_cut);
    command(w, 0x4101);  // back to the file's text for the next case
    EXPECT_EQ(ted_test::doc_text(db), "abcdef\nghijkl\nmnopqr\n");
  }

  // A capture lost in the middle of a column selection ends it.
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at(w, {2, 1}));
  ASSERT_EQ(ted_c_rec(w)->state, 5);
  ReleaseCapture();
  pump();
  EXPECT_EQ(ted_c_rec(w)->state, 0);
}

// A double click selects the word under it, painted as a selection (no
// internal error of the display); the shell's file requests in the middle
// of a mouse operation end it and are answered, as a close after a box
// that took the pointer needs.
TEST_F(TextWindow, ADoubleClickSelectsAWordAndFileRequestsEndAMouseOperation) {
  const std::string f = path("w.tdf");
  qls_test::write_file(f, "alpha beta\ngamma\n");
  HWND w = open_window();
  ASSERT_EQ(request(w, TED_QLSM_LOAD_FILE, 4, f), 4);
  const ted_doc_id db = ted_c_rec(w)->db_id;
  const auto internal_errors = [&] {
    std::string texts;
    for (const auto& b : shell_.rec.boxes)
      if (b.text.find("Internal Error") != std::string::npos) texts += b.text + "\n";
    return texts;
  };
  SendMessage(w, WM_LBUTTONDBLCLK, MK_LBUTTON, at(w, {8, 1}));
  SendMessage(w, WM_LBUTTONUP, 0, at(w, {8, 1}));
  pump();
  EXPECT_EQ(internal_errors(), "");
  EXPECT_EQ(ted_b_get_insert_mode(db), 1) << "the word selected";
  command(w, 0x4102);
  EXPECT_EQ(ted_test::doc_text(db), "alpha \ngamma\n");
  // Pressed and never released: Save and Unload are still answered.
  for (const WPARAM held : {WPARAM{0}, WPARAM{MK_CONTROL}}) {
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | held, at(w, {2, 2}));
    ASSERT_NE(ted_c_rec(w)->state, 0);
    EXPECT_EQ(request(w, TED_QLSM_SAVE_FILE, 4, f), 4);
    EXPECT_EQ(ted_c_rec(w)->state, 0) << "the mouse operation ended";
  }
  EXPECT_EQ(qls_test::read_file(f), "alpha \ngamma\n");
  SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, at(w, {2, 2}));
  EXPECT_EQ(request(w, TED_QLSM_UNLOAD_FILE, 4, f), 4);
  EXPECT_EQ(internal_errors(), "");
}

TEST_F(TextWindow, TwoWindowsOnOneFileShareTheDocument) {
  const std::string sub = path("sub.tdf");
  qls_test::write_file(sub, "one\n");
  HWND a = open_window();
  HWND b = open_window();
  ASSERT_EQ(request(a, TED_QLSM_LOAD_FILE, 11, sub), 11);
  ASSERT_EQ(request(b, TED_QLSM_LOAD_FILE, 12, sub), 12);
  const ted_doc_id db = ted_c_rec(a)->db_id;
  EXPECT_EQ(ted_c_rec(b)->db_id, db);
  EXPECT_EQ(ted_b_get_use_count(db), 2);
  EXPECT_NE(ted_c_rec(a)->dsp_id, ted_c_rec(b)->dsp_id);
  type(a, "x");
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(b)->db_id), "xone\n");

  // A change on disk is not reloaded while two windows show the file.
  qls_test::write_file(sub, "changed on disk\n");
  ted_b_set_time(db, 0);
  SendMessage(b, TED_WM_FILE_LATER, 0, 0);
  EXPECT_EQ(ted_test::doc_text(db), "xone\n");

  // Save As from b: b goes on with the new file, a keeps the old name.
  const std::string copy = path("copy.tdf");
  EXPECT_EQ(request(b, TED_QLSM_SAVE_FILE, 13, copy), 13);
  EXPECT_EQ(qls_test::read_file(copy), "xone\n");
  EXPECT_STREQ(ted_b_get_filename(ted_c_rec(a)->db_id), sub.c_str());
  EXPECT_STREQ(ted_b_get_filename(ted_c_rec(b)->db_id), copy.c_str());
  EXPECT_NE(ted_c_rec(a)->db_id, ted_c_rec(b)->db_id);
  EXPECT_EQ(ted_b_get_use_count(ted_c_rec(a)->db_id), 1);

  // Closing one window keeps the other's document.
  DestroyWindow(b);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(a)->db_id), "xone\n");
  EXPECT_EQ(request(a, TED_QLSM_UNLOAD_FILE, 11, sub), 11);
  EXPECT_EQ(ted_c_rec(a)->hrw_id, 0);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(a)->db_id), "\n");
}

TEST_F(TextWindow, FailedWritesAnswerZeroAndKeepTheDocument) {
  const std::string f = path("w.tdf");
  qls_test::write_file(f, "text\n");
  HWND w = open_window();
  ASSERT_EQ(request(w, TED_QLSM_LOAD_FILE, 5, f), 5);
  type(w, "more ");
  const std::string nowhere = path("missing/dir/w2.tdf");
  EXPECT_EQ(request(w, TED_QLSM_SAVE_FILE, 6, nowhere), 0);
  EXPECT_STREQ(ted_b_get_filename(ted_c_rec(w)->db_id), f.c_str()) << "Save As stopped: the old name stays";
  EXPECT_EQ(ted_c_rec(w)->hrw_id, 5);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "more text\n");
  EXPECT_EQ(request(w, TED_QLSM_FILE_MODIFIED, 5, f), 65536);

  // A reload after a change on disk, with the caret past the new end.
  EXPECT_EQ(request(w, TED_QLSM_SAVE_FILE, 5, f), 5);
  type(w, "\r\r\r");
  request(w, TED_QLSM_SAVE_FILE, 5, f);
  ASSERT_EQ(caret(w).line, 4);
  qls_test::write_file(f, "short\n");
  ted_b_set_time(ted_c_rec(w)->db_id, 0);
  SendMessage(w, TED_WM_FILE_LATER, 0, 0);
  EXPECT_EQ(ted_test::doc_text(ted_c_rec(w)->db_id), "short\n");
  EXPECT_EQ(caret(w), (ted_point{1, 1}));
  EXPECT_EQ(ted_c_rec(w)->hrw_id, 5);
}

// The shell's colour-change message refills the token classes' colours for
// the window's device context, not only its background.
TEST_F(TextWindow, AColourChangeGivesTheTokenClassesTheNewColours) {
  HWND w = open_window();
  HDC hdc = ted_d_draw_get_hdc_for_dsp_id(ted_c_rec(w)->dsp_id);
  const int which[] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
  const COLORREF before[] = {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT)};
  const COLORREF text_before = ted_s_schm_get_colorref_for_tedt_color(TEDE_TEXT_CLASS);
  const COLORREF keyword_before = ted_s_schm_get_colorref_for_tedt_color(TEDE_KEYWORD_CLASS);
  const COLORREF yellow_on_navy[] = {RGB(0, 0, 128), RGB(250, 250, 10)};
  SetSysColors(2, which, yellow_on_navy);
  clr_c_sys_color_change();
  SendMessage(w, 1046, 0, 0);
  const COLORREF text_after = ted_s_schm_get_colorref_for_tedt_color(TEDE_TEXT_CLASS);
  const COLORREF keyword_after = ted_s_schm_get_colorref_for_tedt_color(TEDE_KEYWORD_CLASS);
  EXPECT_EQ(text_after, clr_c_sys_get_color(hdc, CLR_TEXT));
  EXPECT_EQ(keyword_after, clr_c_sys_get_color(hdc, CLR_RESERVED_KEYWORDS));
  EXPECT_EQ(ted_s_schm_get_colorref_for_tedt_color(TEDE_COMMENT_CLASS), clr_c_sys_get_color(hdc, CLR_COMMENTS));
  EXPECT_NE(text_after, text_before) << "plain text follows the window text colour";
  EXPECT_NE(keyword_after, keyword_before) << "navy keywords are not kept on a navy background";
  SetSysColors(2, which, before);
  clr_c_sys_color_change();
  SendMessage(w, 1046, 0, 0);
  EXPECT_EQ(ted_s_schm_get_colorref_for_tedt_color(TEDE_TEXT_CLASS), text_before);
  EXPECT_EQ(ted_s_schm_get_colorref_for_tedt_color(TEDE_KEYWORD_CLASS), keyword_before);
}

}  // namespace
