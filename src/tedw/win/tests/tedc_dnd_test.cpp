// Drag and drop of the selection in a text window: a press and release in
// place, a drop on the selection's edge, and Ctrl switched during the drag.
#include "tedw/win/tests/tedc_win_fixture.h"
#include "tedw/win/tedc_more.h"

namespace {

class Drag : public ted_wtest::TextWindow {
 protected:
  HWND open(const std::string& text) {
    HWND w = open_window();
    qls_test::write_file(path("d.tdf"), text);
    request(w, TED_QLSM_LOAD_FILE, 7, path("d.tdf"));
    return w;
  }
  static ted_doc_id db(HWND w) { return ted_c_rec(w)->db_id; }
  // Selects columns 1 .. 3 of line 1, presses at `from`, moves over `via`
  // (Ctrl pressed and released as `keys` says, + and -), releases at `to`.
  static void drag(HWND w, ted_point from, ted_point to, const std::string& keys, WPARAM held = 0) {
    const ted_point a{1, 1}, f{4, 1};
    ted_b_set_anchor_point(db(w), &a);
    ted_b_set_free_point(db(w), &f);
    ted_b_set_insert_mode(db(w), 1);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON | held, at(w, from));
    EXPECT_EQ(ted_c_rec(w)->state, 6);
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, at(w, to));
    for (char k : keys) SendMessage(w, k == '+' ? WM_KEYDOWN : WM_KEYUP, VK_CONTROL, 0);
    SendMessage(w, WM_LBUTTONUP, 0, at(w, to));
    EXPECT_EQ(ted_c_rec(w)->state, 0);
  }
};

TEST_F(Drag, MovesCopiesAndCancels) {
  HWND w = open("abc def\nxyz\n");
  // Press and release in place: the caret goes there, nothing moves.
  drag(w, {2, 1}, {2, 1}, "");
  EXPECT_EQ(ted_test::doc_text(db(w)), "abc def\nxyz\n");
  EXPECT_EQ(ted_test::state_text(db(w)), "anchor 2,1 free 0,0 mode 0");
  // A release on the selection's last column cancels as well.
  drag(w, {2, 1}, {4, 1}, "");
  EXPECT_EQ(ted_test::doc_text(db(w)), "abc def\nxyz\n");
  EXPECT_EQ(ted_test::state_text(db(w)), "anchor 4,1 free 0,0 mode 0");
  // Ctrl pressed and released again during the drag: a move.
  drag(w, {2, 1}, {2, 2}, "+-");
  EXPECT_EQ(ted_test::doc_text(db(w)), " def\nxabcyz\n");
  EXPECT_EQ(ted_b_get_command_type(db(w)), 26);
  command(w, 0x4101);
  EXPECT_EQ(ted_test::doc_text(db(w)), "abc def\nxyz\n");
  // Ctrl pressed during the drag and held at the drop: a copy.
  drag(w, {2, 1}, {4, 2}, "+");
  EXPECT_EQ(ted_test::doc_text(db(w)), "abc def\nxyzabc\n");
  EXPECT_EQ(ted_b_get_command_type(db(w)), 27);
  // Held at the press and released during the drag: a move.
  command(w, 0x4101);
  drag(w, {2, 1}, {1, 2}, "-", MK_CONTROL);
  EXPECT_EQ(ted_test::doc_text(db(w)), " def\nabcxyz\n");
  EXPECT_EQ(ted_b_get_command_type(db(w)), 26);
}

}  // namespace
