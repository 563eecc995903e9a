// Toolbar combo boxes on the headless window layer: the items of text boxes
// stay unique in any letter case and survive another tool's turn on the
// toolbar, the width follows the longest item, a text typed into an
// editable box goes to the module without becoming the default, a choice
// from a list becomes the default and Escape shows the default again, and a
// bitmap box sends the chosen picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tlm_test_support.h"

namespace {

using namespace tlm_test;

// The shell has position 1 and the boxes 3 to 5. Without a position here a box would have no place
// on the toolbar.
constexpr const char* kLayout =
    "\"QLS File New...\" 1\n"
    "\"TST Size\" 3\n"
    "\"TST Font\" 4\n"
    "\"TST Style\" 5\n";

// These ids count within one module: another module loaded in a test below uses 1 to 3 again for
// its own boxes.
constexpr int kSize = 1, kFont = 2, kStyle = 3;
constexpr WPARAM kSizeCommand = 0x4201, kFontCommand = 0x4202, kStyleCommand = 0x4203;

// Builds a descriptor from zeroes, so the shortened keyword copy stays terminated and unused item
// slots stay null. Item and default texts are kept as pointers and must outlive the descriptor;
// literals do. The number of items must fit the descriptor's array, which is not checked here.
tlm_cbox_desc box(int user_id, const char* keyword, const char* default_text, std::vector<const char*> items,
                  WPARAM command) {
  tlm_cbox_desc d{};
  d.user_id = user_id;
  std::strncpy(d.keyword, keyword, sizeof d.keyword - 1);
  d.default_text = default_text;
  for (std::size_t i = 0; i < items.size(); ++i) d.items[i] = items[i];
  d.message = WM_COMMAND;
  d.wparam = static_cast<std::uint32_t>(command);
  return d;
}

// The fixture shows an editable text box, a plain text box and a bitmap box for the active tool,
// next to one shell button. Tests act through the module's calls or the keyboard, then compare the
// window, the record and what the tool window received.
class CboxTest : public Bars {
 protected:
  void SetUp() override {
    start(kLayout);
    tlm_cbox_desc size = box(kSize, "TST Size", "10", {"8", "10", "12"}, kSizeCommand);
    size.editable = 1;
    const tlm_cbox_desc font = box(kFont, "TST Font", "Arial", {"Courier", "Arial", "Times"}, kFontCommand);
    // Starts with neither pictures nor a default; the test of the bitmap box adds its own.
    tlm_cbox_desc style = box(kStyle, "TST Style", nullptr, {}, kStyleCommand);
    style.bitmap = 1;
    const tlm_cbox_desc boxes[] = {size, font, style, tlm_cbox_desc{}};
    tlm_api_load_tools(kModule, "TST", nullptr, nullptr, boxes, nullptr);
    const tlm_tool_desc fnew = tool(6929, "fnew", "QLS File New...");
    tlm_api_add_sup_button(&fnew, 1);
    // Tells the recorder to read each lparam as a text. It must be off before a bitmap box sends,
    // because its lparam is a picture's handle.
    shell.lparam_is_text = true;
    activate_tool();
    show_bars();
  }
  // Goes from the module to its database entry, from the user id to the box's index there, and
  // then to the record holding the window.
  static HWND window_of(int kind, int user_id) {
    const int entry = tlm_b_map_mod_id_to_db_id(kModule);
    return tlm_b_cbox(entry, kind, tlm_b_cbox_user_id_to_tool_id(entry, kind, user_id), "test")->window;
  }
  static std::string text_of(HWND window) {
    char text[128] = "";
    GetWindowText(window, text, sizeof text);
    return text;
  }
  static LRESULT count(HWND window) { return SendMessage(window, CB_GETCOUNT, 0, 0); }
  // The queue is emptied after the key, so that a check in the next line sees its effect.
  static void key(int vk) {
    MwInputKey(vk, true);
    MwInputKey(vk, false);
    pump();
  }
  static void type(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) MwInputChar(*p);
    pump();
  }
  // The edit field of the editable box, focused with its text selected.
  static HWND focus_size_field() {
    // The edit field covers the box's top-left corner, so the child at (1, 1) is the field. With
    // everything selected, typing 11 replaces the 10 shown there; otherwise the two texts would be
    // joined.
    HWND edit = ChildWindowFromPoint(window_of(TLM_TEXT_CBOX, kSize), POINT{1, 1});
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, 0, -1);
    return edit;
  }
  // What the tool window got: (command, text).
  static std::vector<std::pair<WPARAM, std::string>> received() {
    std::vector<std::pair<WPARAM, std::string>> out;
    for (const Sent& s : shell.sent)
      if (s.to == shell.tool) out.emplace_back(s.wparam, s.text);
    return out;
  }
  static std::string default_of(int user_id) {
    // The call takes no size, so the buffer has the full size of a combo box text.
    char text[TLM_CBOX_TEXT_SIZE] = "";
    tlm_api_get_cbox_default_string(kModule, user_id, text);
    return text;
  }
};

TEST_F(CboxTest, ItemsStayUniqueAndSurviveAnotherToolsTurn) {
  HWND size = window_of(TLM_TEXT_CBOX, kSize);
  HWND font = window_of(TLM_TEXT_CBOX, kFont);
  ASSERT_NE(size, nullptr);
  EXPECT_TRUE(IsWindowVisible(size));
  EXPECT_EQ(count(size), 3);
  EXPECT_EQ(text_of(size), "10") << "the default is shown";
  EXPECT_EQ(text_of(font), "Arial");
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, kSize, "10"), 0);
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, kFont, "COURIER"), 0) << "letter case does not count";
  EXPECT_EQ(count(size), 3);
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, kSize, "14"), 1);
  EXPECT_EQ(count(size), 4);

  shell.tool = nullptr;  // another tool's turn: the boxes are hidden, keeping their items
  shell.prefix = "qls";
  show_bars();
  EXPECT_FALSE(IsWindowVisible(size));
  // The box has no visible window now, but its items can still be changed: 10, 12 and 14 remain
  // and 16 joins them, which makes four again.
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, kSize, "16"), 1);
  EXPECT_EQ(tlm_api_delete_cbox_string(kModule, kSize, "8"), 1);
  activate_tool();
  show_bars();
  EXPECT_EQ(window_of(TLM_TEXT_CBOX, kSize), size) << "the same window";
  EXPECT_TRUE(IsWindowVisible(size));
  EXPECT_EQ(count(size), 4) << "changes made while hidden reached the window, nothing twice";
  // A search from -1 covers the list from its top. Index 3 is the last of 10, 12, 14, 16, so the
  // deleted 8 is gone from the window too.
  EXPECT_EQ(SendMessage(size, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("16")), 3);
  EXPECT_EQ(text_of(size), "10");
  EXPECT_EQ(default_of(kSize), "10");
  EXPECT_TRUE(shell.boxes.empty());
}

// Clearing a box and deleting its last item must both leave something that still takes new items.
TEST_F(CboxTest, DeletingTheOnlyItemEmptiesTheTable) {
  const int entry = tlm_b_map_mod_id_to_db_id(kModule);
  HWND font = window_of(TLM_TEXT_CBOX, kFont);
  EXPECT_EQ(tlm_api_clear_cbox(kModule, kFont), 1);
  EXPECT_EQ(count(font), 0);
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, kFont, "Arial"), 1);
  EXPECT_EQ(tlm_api_delete_cbox_string(kModule, kFont, "ARIAL"), 1);
  // Index 1 is the font box, the second in the order of loading; indexes count from 0 while user
  // ids here start at 1. The pointer is used again after the later changes, so the record must
  // stay in its place.
  const tlm_text_cbox_rec* record = tlm_b_text_cbox(entry, 1, "test");
  EXPECT_EQ(record->num_items, 0);
  EXPECT_TRUE(record->item_table.empty());
  EXPECT_EQ(tlm_api_delete_cbox_string(kModule, kFont, "Arial"), 0) << "nothing left to delete";
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, kFont, "Helvetica"), 1);
  EXPECT_EQ(record->num_items, 1);
  EXPECT_EQ(count(font), 1);
}

TEST_F(CboxTest, UnknownBoxesAndModulesAreReported) {
  EXPECT_EQ(tlm_api_add_cbox_string(kModule, 99, "x"), 0);
  // With an unknown module, adding an item complains about the combo box, while enabling a box
  // names the module.
  EXPECT_EQ(tlm_api_add_cbox_string(77, kSize, "x"), 0);
  tlm_api_cbox_enable(77, kSize, 0);
  ASSERT_EQ(shell.boxes.size(), 3u);
  EXPECT_NE(shell.boxes[0].find("Unknown combo box 99"), std::string::npos) << shell.boxes[0];
  EXPECT_NE(shell.boxes[1].find("Unknown combo box 1"), std::string::npos) << shell.boxes[1];
  EXPECT_NE(shell.boxes[2].find("Unknown module in tlm_c_proc_cbox_enabled()"), std::string::npos) << shell.boxes[2];
  // The answer is 1 although the default stays as it was, so the answer alone does not show that a
  // text was refused.
  EXPECT_EQ(tlm_api_set_cbox_default_string(kModule, kSize, std::string(100, 'x').c_str()), 1);
  EXPECT_EQ(default_of(kSize), "10") << "a default of 100 characters is refused";
}

TEST_F(CboxTest, AComboBoxIsEnabledAndDisabled) {
  HWND font = window_of(TLM_TEXT_CBOX, kFont);
  tlm_api_cbox_enable(kModule, kFont, 0);
  EXPECT_FALSE(IsWindowEnabled(font));
  tlm_api_cbox_enable(kModule, kFont, 1);
  EXPECT_TRUE(IsWindowEnabled(font));
}

// Widths are compared after taking off the scroll bar, which leaves multiples of one character
// width u. Three characters give 4u and twenty give 6u, so 4u * 6 must equal 6u * 4, whatever the
// font.
TEST_F(CboxTest, TheWidthFollowsTheLongestItem) {
  const tlm_cbox_desc boxes[] = {box(1, "TWO Three", "", {"abc", "a"}, 1),
                                 box(2, "TWO Twenty", "", {"twenty characters xx"}, 2),
                                 box(3, "TWO None", "", {}, 3), tlm_cbox_desc{}};
  tlm_api_load_tools(kModule + 1, "TWO", nullptr, nullptr, boxes, nullptr);
  const int entry = tlm_b_map_mod_id_to_db_id(kModule + 1);
  int w3 = 0, w20 = 0, w0 = 0, h = 0;
  tlm_d_cbox_get_desired_size(entry, TLM_TEXT_CBOX, 0, &w3, &h);
  tlm_d_cbox_get_desired_size(entry, TLM_TEXT_CBOX, 1, &w20, &h);
  tlm_d_cbox_get_desired_size(entry, TLM_TEXT_CBOX, 2, &w0, &h);
  const int scroll_bar = GetSystemMetrics(SM_CXVSCROLL);
  // Guards the comparison below, which would also hold if both boxes were no wider than the scroll
  // bar.
  ASSERT_GT(w20, scroll_bar);
  EXPECT_EQ(w0, w20) << "no items: six widths, as for a long item";
  EXPECT_EQ((w3 - scroll_bar) * 6, (w20 - scroll_bar) * 4) << "three characters: four widths";
  int wb = 0, hb = 0;
  // This module loaded no bitmap box: the size of that kind is fixed and does not depend on a
  // record.
  tlm_d_cbox_get_desired_size(entry, TLM_BITMAP_CBOX, 0, &wb, &hb);
  EXPECT_EQ(wb, scroll_bar + 68);
  EXPECT_EQ(hb, 131);
}

// Return sends whatever is typed, but only a text found in the list becomes the default: 11 is
// sent and 10 stays, 12 is sent and replaces it. Return also moves the focus to the tool window,
// so the field is focused again before each entry.
TEST_F(CboxTest, ATypedTextGoesToTheModuleWithoutBecomingTheDefault) {
  HWND size = window_of(TLM_TEXT_CBOX, kSize);
  focus_size_field();
  type("11");
  key(VK_RETURN);
  EXPECT_EQ(received(), (std::vector<std::pair<WPARAM, std::string>>{{kSizeCommand, "11"}}));
  EXPECT_EQ(GetFocus(), shell.tool) << "the module's window gets the focus";
  EXPECT_EQ(default_of(kSize), "10");
  focus_size_field();
  type("9");
  key(VK_ESCAPE);
  EXPECT_EQ(text_of(size), "10") << "Escape shows the default again";
  EXPECT_EQ(received().size(), 1u);
  focus_size_field();
  type("12");
  key(VK_RETURN);
  EXPECT_EQ(received().back(), (std::pair<WPARAM, std::string>{kSizeCommand, "12"}));
  EXPECT_EQ(default_of(kSize), "12") << "an item typed becomes the default";
}

TEST_F(CboxTest, AChoiceFromTheListBecomesTheDefault) {
  HWND font = window_of(TLM_TEXT_CBOX, kFont);
  SetFocus(font);
  key(VK_F4);
  EXPECT_TRUE(SendMessage(font, CB_GETDROPPEDSTATE, 0, 0));
  // tlm_dropdown_unique_cbox_id names the box whose list is down and is 0 when none is; choosing
  // and moving the frame must both bring it back to 0.
  EXPECT_EQ(tlm_dropdown_unique_cbox_id, tlm_b_text_cbox(tlm_b_map_mod_id_to_db_id(kModule), 1, "test")->unique_id);
  // The default Arial is the second of Courier, Arial, Times, so one step down reaches Times.
  key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_EQ(received(), (std::vector<std::pair<WPARAM, std::string>>{{kFontCommand, "Times"}}));
  EXPECT_EQ(default_of(kFont), "Times");
  EXPECT_EQ(tlm_dropdown_unique_cbox_id, 0);
  // Cancelled while dropped: the default comes back.
  SetFocus(font);
  key(VK_F4);
  key(VK_UP);
  // Moving through the list changes the text shown but sends nothing. Escape then restores Times,
  // the choice made above, and not the Arial the box was loaded with.
  EXPECT_EQ(text_of(font), "Arial");
  key(VK_ESCAPE);
  EXPECT_EQ(text_of(font), "Times");
  EXPECT_EQ(received().size(), 1u);
  // Moving the frame closes a dropped list.
  SetFocus(font);
  key(VK_F4);
  SendMessage(toolbar_, TLM_QLSM_FRAME_POS_CHANGING, 0, 0);
  EXPECT_FALSE(SendMessage(font, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(tlm_dropdown_unique_cbox_id, 0);
}

// A list dropped and closed again (by the box's arrow) leaves the focus in
// the box; the frame then moving, minimised or restored, leaves it there.
TEST_F(CboxTest, MovingTheFrameLeavesTheFocusInABoxWhoseListIsClosed) {
  for (const UINT message : {UINT(TLM_QLSM_FRAME_POS_CHANGING), UINT(WM_WINDOWPOSCHANGING)}) {
    SCOPED_TRACE(message);
    HWND font = window_of(TLM_TEXT_CBOX, kFont);
    SetFocus(font);
    key(VK_F4);
    ASSERT_TRUE(SendMessage(font, CB_GETDROPPEDSTATE, 0, 0));
    // Closes the list without a key, so no choice is made and the focus is not handed to the tool
    // window.
    SendMessage(font, CB_SHOWDROPDOWN, FALSE, 0);
    ASSERT_EQ(GetFocus(), font);
    WINDOWPOS pos{};
    // WM_WINDOWPOSCHANGING carries a pointer to a WINDOWPOS, so it gets a real one; the toolbar's
    // own message needs none.
    SendMessage(toolbar_, message, 0, message == WM_WINDOWPOSCHANGING ? reinterpret_cast<LPARAM>(&pos) : 0);
    EXPECT_EQ(GetFocus(), font);
    EXPECT_EQ(text_of(font), "Arial");
    EXPECT_TRUE(received().empty());
  }
}

TEST_F(CboxTest, ABitmapBoxSendsTheChosenPicture) {
  HWND style = window_of(TLM_BITMAP_CBOX, kStyle);
  ASSERT_NE(style, nullptr);
  // Three pictures go into the box; the fourth stays out, to serve as a default that matches no
  // item.
  HBITMAP pictures[4];
  for (HBITMAP& p : pictures) p = CreateBitmap(55, 15, 1, 32, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tlm_api_add_cbox_bitmap(kModule, kStyle, pictures[i]), 1);
  EXPECT_EQ(tlm_api_add_cbox_bitmap(kModule, kStyle, pictures[0]), 0) << "a picture once";
  EXPECT_EQ(count(style), 3);
  EXPECT_EQ(tlm_api_set_cbox_default_bitmap(kModule, kStyle, pictures[1]), 1);
  EXPECT_EQ(SendMessage(style, CB_GETCURSEL, 0, 0), 1);
  // The record and the window may differ afterwards: the record holds the fourth picture while the
  // list keeps item 1 selected. The Down key below therefore starts from item 1 and reaches
  // pictures[2].
  EXPECT_EQ(tlm_api_set_cbox_default_bitmap(kModule, kStyle, pictures[3]), 1);
  EXPECT_EQ(tlm_api_get_cbox_default_bitmap(kModule, kStyle), pictures[3]) << "the record takes it";
  EXPECT_EQ(SendMessage(style, CB_GETCURSEL, 0, 0), 1) << "but there is no item to select";
  shell.lparam_is_text = false;
  SetFocus(style);
  key(VK_F4);
  key(VK_DOWN);
  key(VK_RETURN);
  ASSERT_EQ(shell.sent.size(), 1u);
  EXPECT_EQ(shell.sent[0].wparam, kStyleCommand);
  EXPECT_EQ(shell.sent[0].lparam, reinterpret_cast<LPARAM>(pictures[2]));
  EXPECT_EQ(tlm_api_get_cbox_default_bitmap(kModule, kStyle), pictures[2]);
  // A selection that ends with no item chosen sends no picture and leaves no default.
  SendMessage(style, CB_SETCURSEL, WPARAM(-1), 0);
  const int unique = tlm_b_bitmap_cbox(tlm_b_map_mod_id_to_db_id(kModule), 0, "test")->unique_id;
  // Setting the selection by message sends no notification, so the one that ends a choice is built
  // by hand, with the box's unique id as its control id.
  SendMessage(toolbar_, WM_COMMAND, MAKEWPARAM(unique, CBN_SELENDOK), reinterpret_cast<LPARAM>(style));
  ASSERT_EQ(shell.sent.size(), 2u);
  EXPECT_EQ(shell.sent[1].lparam, 0);
  EXPECT_EQ(tlm_api_get_cbox_default_bitmap(kModule, kStyle), nullptr);
  // The test made the bitmaps and deletes them itself, after the last check that uses their
  // handles.
  for (HBITMAP p : pictures) DeleteObject(p);
}

// The module is loaded but never made active, so its box has no window. Changes must still reach
// the record, ready for a later layout.
TEST_F(CboxTest, ABoxThatWasNeverLaidOutChangesOnlyItsRecord) {
  const tlm_cbox_desc boxes[] = {box(1, "TWO Hidden", "a", {"a", "b"}, 1), tlm_cbox_desc{}};
  tlm_api_load_tools(kModule + 1, "TWO", nullptr, nullptr, boxes, nullptr);
  EXPECT_EQ(tlm_api_clear_cbox(kModule + 1, 1), 1);
  EXPECT_EQ(tlm_api_add_cbox_string(kModule + 1, 1, "c"), 1);
  // The 0 reports only that no window could show the text; the record has taken the new default,
  // as the last check proves.
  EXPECT_EQ(tlm_api_set_cbox_default_string(kModule + 1, 1, "c"), 0) << "no window";
  const tlm_text_cbox_rec* record = tlm_b_text_cbox(tlm_b_map_mod_id_to_db_id(kModule + 1), 0, "test");
  EXPECT_EQ(record->window, nullptr);
  EXPECT_EQ(record->num_items, 1);
  EXPECT_STREQ(record->default_text, "c");
}

}  // namespace
