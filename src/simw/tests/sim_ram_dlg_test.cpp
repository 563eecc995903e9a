// The memory contents dialog and its editor driven by keys, characters and
// the mouse: moving over words and lines, typing with validation,
// character editing and undo, fill, cut, paste and insert with the
// editor's clipboard, radix and view changes, imports and exports of MIF
// and Intel HEX files, and OK writing the memories into the simulator.

#include <filesystem>
#include <string>
#include <vector>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_cfg.h"
#include "simw/sim_dialogs.h"
#include "simw/sim_internal.h"
#include "simw/sim_ramedit.h"
#include "simw/tests/sim_window_fixture.h"

namespace {

using namespace sim_test;
using sim_window_test::click;
using sim_window_test::look;
using sim_window_test::Step;
using sim_window_test::text;
using sim_window_test::with_steps;

// Control 301 holds the words as text: a tab between words, a carriage return and line feed
// between lines.
HWND values(HWND d) { return GetDlgItem(d, 301); }
std::string ram_item(HWND d, int id) {
  // GetDlgItemText cuts longer text to the buffer. The longest text these tests read through it,
  // BIG's 2048 one-digit words, stays far below that.
  char t[100000] = "";
  GetDlgItemText(d, id, t, sizeof t);
  return t;
}
// The words of the value control in address order.
std::vector<std::string> words(HWND d) {
  std::vector<std::string> all;
  std::string current;
  for (char ch : ram_item(d, 301)) {
    // A tab closes a word inside a line and '\r' closes the last word of a line. The '\n' after it
    // is skipped, otherwise it would become the first character of the next word.
    if (ch == '\t' || ch == '\r') {
      all.push_back(current);
      current.clear();
    } else if (ch != '\n') {
      current += ch;
    }
  }
  // The text ends without a separator, so the last word is still pending here. An empty control
  // therefore gives one empty word, not an empty list.
  all.push_back(current);
  return all;
}
std::string ram_word(HWND d, std::size_t n) {
  const std::vector<std::string> all = words(d);
  // An index past the end gives "?", which fails the comparison with a readable value instead of
  // reading outside the vector.
  return n < all.size() ? all[n] : "?";
}
// Turns a word's address into its character offset in the value control. With four two-digit words
// a line, a line takes 13 characters, so word 5 is at 5 / 4 * 13 + 5 % 4 * 3 = 16. It reads the
// live layout and ram_choice, so it only works while the dialog shows a memory.
std::uint32_t offset_of(std::uint32_t index) {
  const std::uint32_t per_line = (*sim_edit_ram_array)[static_cast<std::size_t>(ram_choice)].words_per_line;
  return index / per_line * sim_ram_display.line_length +
         index % per_line * (static_cast<std::uint32_t>(sim_ram_display.word_chars) + 1);
}
// The client point inside character offset of the value control.
LPARAM point_at(HWND d, std::uint32_t offset) {
  // EM_POSFROMCHAR gives the upper left corner of the character; one pixel right and down puts the
  // point inside it rather than on its border.
  const LRESULT at = SendMessage(values(d), EM_POSFROMCHAR, offset, 0);
  return MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 1);
}

// The message goes straight to the control, past TranslateMessage, so no WM_CHAR follows it. Text
// has to be sent with chars().
Step key(int vk) {
  return [vk](HWND d) { SendMessage(values(d), WM_KEYDOWN, static_cast<WPARAM>(vk), 0); };
}
Step chars(std::string typed) {
  return [typed](HWND d) {
    // The cast through unsigned char keeps a character above 127 from being sign-extended into a
    // huge WPARAM.
    for (char ch : typed) SendMessage(values(d), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
  };
}
// A key with modifiers held, as the keyboard gives it.
void hold(int vk, bool down) {
  MwInputKey(vk, down);
  MSG m;
  // Takes the modifier's own key messages out of the queue, so they can't reach the control later
  // as extra input. In Win32 the state GetKeyState reports also follows the key messages as they
  // are removed.
  while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}
Step with_keys(std::vector<int> held, int vk) {
  return [held, vk](HWND d) {
    for (int h : held) hold(h, true);
    SendMessage(values(d), WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
    // The modifiers are released within the same step; a key left down would change the meaning of
    // the keys in later steps.
    for (int h : held) hold(h, false);
  };
}
// A press on one word and a release on another.
Step drag(std::uint32_t from, std::uint32_t to) {
  // The offsets are worked out when the step runs, not when the list of steps is built, because
  // the layout exists only once the dialog is open and may change between steps. Equal words make
  // a plain click, and from may lie behind to.
  return [from, to](HWND d) {
    SendMessage(values(d), WM_LBUTTONDOWN, MK_LBUTTON, point_at(d, offset_of(from)));
    SendMessage(values(d), WM_LBUTTONUP, 0, point_at(d, offset_of(to)));
  };
}
Step choose(int index) {
  return [index](HWND d) {
    SendDlgItemMessage(d, 311, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL doesn't notify the parent, so the selection change is sent by hand; without it
    // the dialog would go on showing the previous memory.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(311, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 311)));
  };
}
// Lays the shown memory out with per_line words a line (the control's width).
Step per_line(int count) {
  // Sets the width the layout works from instead of resizing the window. For two-digit words and
  // characters 7 wide, a column is 7 * (2 + 4) = 42, so four words give 4 * 42 - 14 = 154.
  return [count](HWND d) {
    const int column = sim_ram_display.char_width * (sim_ram_display.word_chars + 4);
    sim_ram_display.rect_width = count * column - 2 * sim_ram_display.char_width;
    // Button 322 switches between one word per line and full lines. Clicking it twice lays the
    // text out with the new width and ends in the view it started from.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(322, BN_CLICKED), 0);
  };
}
// A snapshot of the editor's selection. The offsets count characters in the value text and end is
// one past the last selected character: a two-digit word at offset 9 is 9..11. Mode 1 is character
// editing, 2 a single selected word, 3 a region of words, and 0 is what Ctrl+Home and Ctrl+End
// leave.
struct selection {
  std::uint32_t start, end;
  int col, line, mode;
  bool operator==(const selection&) const = default;
};
selection now() {
  return {sim_ram_clip.sel_start, sim_ram_clip.sel_end, sim_ram_clip.word_col, sim_ram_clip.word_line, edit_mode};
}
// Lets a failed comparison print the selections in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const selection& s) {
  return out << s.start << ".." << s.end << " col " << s.col << " line " << s.line << " mode " << s.mode;
}

// Writes the most significant bit first, so binary(0x3F, 8) is "00111111". Bits above the width
// are dropped.
std::string binary(unsigned value, int width) {
  std::string bits;
  for (int bit = width - 1; bit >= 0; --bit) bits += (value >> bit) & 1u ? '1' : '0';
  return bits;
}

// One RAM device a column of a memory, each simulating the column's slice.
std::string simulated(const std::string& memory, int depth, int width) {
  // For column 3 of M8 this gives a device "ram M8_3.Q" with sixteen gnd inputs and the nodes
  // M8_3_r0 to M8_3_r3, then "slice M8 0 3 M8_3.Q 0 7", which ties the column to words 0 to 7 of
  // the memory.
  std::string lines;
  for (int column = 0; column < width; ++column) {
    const std::string out = memory + "_" + std::to_string(column) + ".Q";
    lines += "ram " + out + " =";
    for (int input = 0; input < 16; ++input) lines += " gnd";
    lines += " |";
    for (int r = 0; r < 4; ++r) lines += " " + memory + "_" + std::to_string(column) + "_r" + std::to_string(r);
    lines += " delay 10\nslice " + memory + " 0 " + std::to_string(column) + " " + out + " 0 " +
             std::to_string(depth - 1) + "\n";
  }
  return lines;
}

class RamDialogTest : public sim_window_test::SimulatorWindow {
 protected:
  void SetUp() override {
    SimulatorWindow::SetUp();
    // Word 0 is 3F while words 1 to 7 hold their own address, so a moved word can be recognised by
    // its value and word 0 can't be mistaken for a cleared one.
    std::string m8 = "memory M8 depth 8 width 8 config 1 contents values " + binary(0x3F, 8);
    for (unsigned n = 1; n < 8; ++n) m8 += " " + binary(n, 8);
    // The order of the memories here is the index choose() takes: 0 is M8, 1 W16, 2 BIG, 3 D1000
    // and 4 WIDE. WIDE gets no simulating devices; it is there to be refused for its 300 bits.
    netlist("input a\noutput y\nnot y = a delay 10\n" + m8 + "\n" + simulated("M8", 8, 8) +
            "memory W16 depth 4 width 16 contents values " + binary(0x1234, 16) + " " + binary(0, 16) + " " +
            binary(0, 16) + " " + binary(0xFFFF, 16) + "\n" + simulated("W16", 4, 16) +
            "memory BIG depth 2048 width 4 config 2 contents zeros\n" + simulated("BIG", 2048, 4) +
            "memory D1000 depth 1000 width 1 contents zeros\n" + simulated("D1000", 1000, 1) +
            "memory WIDE depth 2 width 300 contents zeros\n");
    stimuli(400, {{"a", SCA_INPUT, clock(100, 400)}, {"y", SCA_OUTPUT, {}}});
    open();
    sim_set_history(1, 1, file("top.hst").c_str());
    // The expected words below are written in hex, so both radixes are set before a test opens the
    // dialog.
    ge_put_cfg("SIM_RAM_ADDR_RADIX", "SCA_HEX");
    ge_put_cfg("SIM_RAM_VAL_RADIX", "SCA_HEX");
  }
  // Runs the steps while sim_ram_init has the dialog open. Each list ends with a click on 321
  // (cancel) or 320 (OK), which closes the dialog, and the result is 0 either way.
  void run(std::vector<Step> steps) {
    EXPECT_EQ(with_steps(std::move(steps), [this] { sim_ram_init(window_); }), 0);
  }
  int beeps_since(int before) const { return MwBeepCount() - before; }
  // Reads the words back from the simulator rather than from the dialog, as bit strings. It shows
  // what was really applied, whatever radix the editor uses.
  std::vector<std::string> contents(const char* name) {
    std::vector<std::vector<logic_level>> rows;
    EXPECT_EQ(sim_get_ram_contents(name, &rows, 1), 1);
    std::vector<std::string> words;
    for (const auto& row : rows) {
      std::string bits;
      for (logic_level level : row) bits += sim_level_to_char(level);
      words.push_back(bits);
    }
    return words;
  }
};

// Each entry is width, kind, depth and word 0. BIG's depth of 2048 shows as "2 K" while 1000 is
// written out. For WIDE the facts change, but its final "0" is still D1000's first word, since the
// refused memory's words are not loaded.
TEST_F(RamDialogTest, ShowsEachMemorysFactsAndRefusesOneTooWide) {
  std::vector<std::string> facts;
  auto note = [&](HWND d) {
    facts.push_back(ram_item(d, 305) + " " + ram_item(d, 306) + " " + ram_item(d, 307) + " " +
                    ram_word(d, 0));
  };
  run({look(note), choose(2), look(note), choose(3), look(note), choose(4), look(note), click(321)});
  EXPECT_EQ(facts, (std::vector<std::string>{"8 RAM 8 3F", "4 ROM 2 K 0", "1 RAM 1000 0", "300 RAM 2 0"}));
  EXPECT_EQ(ram_choice, SIM_NO_RAM);  // reset when the dialog went
  EXPECT_EQ(with(messages(), "Memory WIDE is wider than 256 bits").size(), 1u);
}

// The refused choice must also leave ram_choice at 1, the index of W16. The index and the text in
// the control have to name the same memory, since the editor works on the record the index
// selects.
TEST_F(RamDialogTest, TooWideMemoryLeavesThePreviousWordsInTheEditor) {
  std::string before, after;
  int shown = -1;
  run({choose(1), look([&](HWND d) { before = ram_item(d, 301); }), choose(4), look([&](HWND d) {
         after = ram_item(d, 301);
         shown = ram_choice;
       }),
       click(321)});
  EXPECT_EQ(after, before);
  EXPECT_EQ(shown, 1);
}

// From the opened dialog the first Tab goes to word 1, so three Tabs reach word 3. Moves that
// would leave the memory keep the selection where it is.
TEST_F(RamDialogTest, TabAndArrowsMoveOverWordsAndLines) {
  std::vector<selection> seen;
  auto note = [&](HWND) { seen.push_back(now()); };
  run({per_line(4), look([&](HWND) { EXPECT_EQ(sim_ram_display.line_length, 13u); }),
       key(VK_TAB), key(VK_TAB), key(VK_TAB), look(note),  // word 3: 9..11
       key(VK_TAB), look(note),                           // word 4 on line 1: 13..15
       with_keys({VK_SHIFT}, VK_TAB), look(note),         // back to 9..11
       key(VK_DOWN), look(note),                          // word 7: 22..24
       key(VK_DOWN), look(note),                          // no line below: stays
       key(VK_RIGHT), look(note),                         // the last word: stays
       with_keys({VK_CONTROL}, VK_HOME), look(note),      // mode 0
       key(VK_UP), key(VK_UP), look(note),                // the word above the caret; none above it
       key(VK_LEFT), key(VK_LEFT), key(VK_LEFT), key(VK_LEFT), look(note),  // word 0 stays
       click(321)});
  const std::vector<selection> expected = {{9, 11, 3, 0, 2},  {13, 15, 0, 1, 2}, {9, 11, 3, 0, 2},
                                           {22, 24, 3, 1, 2}, {22, 24, 3, 1, 2}, {22, 24, 3, 1, 2},
                                           {22, 24, 3, 1, 0}, {9, 11, 3, 0, 2}, {0, 2, 0, 0, 2}};
  EXPECT_EQ(seen, expected);
}

TEST_F(RamDialogTest, DragsSelectRegionsEitherWay) {
  std::vector<selection> seen;
  std::vector<std::string> listed;
  auto note = [&](HWND) { seen.push_back(now()); };
  run({per_line(4), drag(1, 5), look(note), drag(6, 2), look(note),
       look([&](HWND) {
         // The selected words lie one after another in sel_text, each in a slot of sel_word_chars
         // + 1 characters with its own terminator. The list holds words 2 to 6 in address order
         // although the drag ran from 6 back to 2.
         for (std::uint32_t n = 0; n < sim_ram_clip.sel_count; ++n)
           listed.emplace_back(&sim_ram_clip.sel_text[n * (static_cast<std::size_t>(sim_ram_clip.sel_word_chars) + 1)]);
       }),
       [](HWND d) {  // a release below the last line reaches the last word
         SendMessage(values(d), WM_LBUTTONDOWN, MK_LBUTTON, point_at(d, offset_of(6)));
         SendMessage(values(d), WM_LBUTTONUP, 0, MAKELPARAM(5, 200));
       },
       look(note), drag(0, 0), look(note), click(321)});
  // A region runs from the start of its lower word to the end of its higher one: words 1 to 5 are
  // 3 to 16 + 2 = 18. Column and line belong to the lower word in both directions. A press and
  // release on one word gives mode 2, not a region of one.
  const std::vector<selection> expected = {
      {3, 18, 1, 0, 3}, {6, 21, 2, 0, 3}, {19, 24, 2, 1, 3}, {0, 2, 0, 0, 2}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(listed, (std::vector<std::string>{"02", "03", "04", "05", "06"}));
}

// BIG is used because its text is taller than the control. Each entry begins with 1 when the value
// and address controls have the same first visible line, whichever of the two was scrolled.
TEST_F(RamDialogTest, TheAddressesScrollWithTheirWords) {
  std::vector<std::string> seen;
  auto note = [&](HWND d) {
    const auto first = SendMessage(values(d), EM_GETFIRSTVISIBLELINE, 0, 0);
    const auto beside = SendDlgItemMessage(d, 309, EM_GETFIRSTVISIBLELINE, 0, 0);
    // Tells whether the current word's line is inside the visible lines. Scrolling and Ctrl+End
    // may leave it outside, but moving with the arrow keys must bring it back into view.
    const bool shown = sim_ram_clip.word_line >= first && sim_ram_clip.word_line < first + sim_ram_display.visible_lines;
    seen.push_back(std::to_string(first == beside) + (first > 0 ? " down" : " top") + " mode " +
                   std::to_string(edit_mode) + (shown ? " shown" : " hidden"));
  };
  std::vector<Step> steps = {choose(2), with_keys({VK_CONTROL}, VK_END), look(note),
                             with_keys({VK_CONTROL}, VK_HOME), look(note),
                             [](HWND d) { SendMessage(values(d), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0); },
                             look(note),
                             [](HWND d) { SendDlgItemMessage(d, 309, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0); },
                             look(note), with_keys({VK_CONTROL}, VK_HOME), key(VK_TAB)};
  for (int i = 0; i < 40; ++i) steps.push_back(key(VK_DOWN));  // down past the bottom line
  steps.push_back(look(note));
  steps.push_back(click(321));
  run(steps);
  EXPECT_EQ(seen, (std::vector<std::string>{"1 down mode 0 hidden", "1 top mode 0 shown", "1 down mode 0 hidden",
                                            "1 down mode 0 hidden", "1 down mode 2 shown"}));
}

// A typed word is checked and padded when the selection leaves it, so the steps press Tab before
// they read it. The beep variables first hold the count before the typing and then the difference.
TEST_F(RamDialogTest, TypedWordsAreValidatedWhenLeft) {
  int third_digit = 0, octal = 0, hex = 0;
  std::vector<std::string> seen;
  run({key(VK_TAB),
       with_keys({VK_SHIFT}, VK_TAB),  // word 0 in word mode
       [&](HWND) { hex = MwBeepCount(); },
       chars("a"),
       key(VK_TAB),
       look([&](HWND d) {
         seen.push_back(ram_word(d, 0));
         hex = beeps_since(hex);
       }),
       [&](HWND) { third_digit = MwBeepCount(); },
       chars("123"),
       look([&](HWND) { third_digit = beeps_since(third_digit); }),
       key(VK_TAB),
       look([&](HWND d) { seen.push_back(ram_word(d, 1)); }),
       click(318),
       key(VK_TAB),
       with_keys({VK_SHIFT}, VK_TAB),  // octal, word 0
       [&](HWND) { octal = MwBeepCount(); },
       chars("777"),
       key(VK_TAB),
       look([&](HWND d) {
         // Octal 777 is 511, more than eight bits hold. The word becomes the largest value, 377,
         // with one beep.
         seen.push_back(ram_word(d, 0));
         octal = beeps_since(octal);
       }),
       click(319),
       key(VK_TAB),
       chars("7"),
       key(VK_TAB),
       chars("5\b"),
       key(VK_TAB),  // decimal words 1 and 2
       look([&](HWND d) {
         // In decimal the padding is blanks, so 7 reads "  7". Word 2 was emptied by the backspace
         // and becomes 0 on leaving.
         seen.push_back(ram_word(d, 1));
         seen.push_back(ram_word(d, 2));
       }),
       chars("999"),
       key(VK_TAB),  // beyond the width: the word as it was
       look([&](HWND d) { seen.push_back(ram_word(d, 3)); }),
       click(321)});
  // The third digit of "123" doesn't fit a two-digit word, so "12" stays. Decimal 999 is too large
  // as well, but here the old value 3 comes back instead of the maximum.
  EXPECT_EQ(seen, (std::vector<std::string>{"0A", "12", "377", "  7", "  0", "  3"}));
  EXPECT_EQ(hex, 0);
  EXPECT_EQ(third_digit, 1);
  EXPECT_EQ(octal, 1);
}

TEST_F(RamDialogTest, CharacterEditingInsertsDeletesAndUndoes) {
  std::vector<std::string> seen;
  int at_end = 0;
  run({choose(1),
       [](HWND d) {  // a double click behind the second digit of 1234
         // A double click arrives as press, release, double click, release, and the steps send
         // that whole sequence. The last release is at the left edge of character 2, which puts
         // the caret between the 2 and the 3 of 1234.
         SendMessage(values(d), WM_LBUTTONDOWN, MK_LBUTTON, point_at(d, 0));
         SendMessage(values(d), WM_LBUTTONUP, 0, point_at(d, 0));
         SendMessage(values(d), WM_LBUTTONDBLCLK, MK_LBUTTON, point_at(d, 2));
         const LRESULT at = SendMessage(values(d), EM_POSFROMCHAR, 2, 0);
         SendMessage(values(d), WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(at), HIWORD(at) + 1));
       },
       look([&](HWND) {
         seen.push_back(std::to_string(edit_mode) + " " + std::to_string(sim_ram_clip.caret_in_word));
       }),
       chars("9"), look([&](HWND d) {
         seen.push_back(ram_word(d, 0) + " " + std::to_string(sim_ram_clip.caret_in_word));
       }),
       chars("\b"), look([&](HWND d) {
         seen.push_back(ram_word(d, 0) + " " + std::to_string(sim_ram_clip.edit_len));
         at_end = MwBeepCount();
       }),
       key(VK_RIGHT), key(VK_RIGHT), look([&](HWND) { at_end = beeps_since(at_end); }), key(VK_TAB),
       look([&](HWND d) { seen.push_back(ram_word(d, 0)); }),
       // Undo in word mode after two digits puts the word back, in character mode.
       chars("56"), chars("\x1b"), look([&](HWND d) {
         seen.push_back(ram_word(d, 1) + " " + std::to_string(edit_mode) + " " +
                        std::to_string(sim_ram_clip.caret_in_word));
       }),
       click(321)});
  // The 9 goes in at caret 2 and pushes the 4 off the end, since the word holds four digits: 1293.
  // Backspace takes the 9 out, leaving the three digits 123, which Tab pads to 0123. Of the two
  // Right keys, the first moves behind the 3 and the second can't go further and beeps.
  EXPECT_EQ(seen, (std::vector<std::string>{"1 2", "1293 3", "123 3", "0123", "0000 1 4"}));
  EXPECT_EQ(at_end, 1);
}

// The memory keeps its eight words through each operation: a cut moves the later words down and
// fills the end with zeros, an insert pushes words off the end. The control characters are Ctrl+X
// (18), Ctrl+C (03), Ctrl+V (16) and Ctrl+P (10), the last one inserting.
TEST_F(RamDialogTest, CutPasteInsertAndFillKeepTheLayout) {
  std::vector<std::vector<std::string>> seen;
  auto note = [&](HWND d) { seen.push_back(words(d)); };
  selection pasted{}, inserted{};
  std::uint32_t word_7 = 0, word_1 = 0;
  run({drag(2, 3), chars("\x18"), look(note),          // cut words 2..3
       drag(6, 7), chars("\x18"), look(note),          // cut the last two
       drag(0, 2), chars("\x03"), drag(6, 6), chars("\x16"), look(note),  // paste three at the second-last
       look([&](HWND) {
         // Taken in a step because offset_of needs the open dialog; once it closes, ram_choice no
         // longer names a memory.
         pasted = now();
         word_7 = offset_of(7);
       }),
       drag(0, 1), chars("\x03"), drag(0, 0), chars("\x10"), look(note),  // insert two at word 0
       look([&](HWND) {
         inserted = now();
         word_1 = offset_of(1);
       }),
       drag(4, 5), click(300), look(note),             // fill with ones
       click(321)});
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"3F", "01", "04", "05", "06", "07", "00", "00"}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"3F", "01", "04", "05", "06", "07", "00", "00"}));
  // The clipboard holds 3F, 01 and 04, but only words 6 and 7 are left from the paste position, so
  // 04 is dropped.
  EXPECT_EQ(seen[2], (std::vector<std::string>{"3F", "01", "04", "05", "06", "07", "3F", "01"}));
  EXPECT_EQ(pasted.mode, SIM_EDIT_CHAR);
  // The selection ends on the last word written: word 7 after the paste, word 1 after inserting
  // two words at word 0.
  EXPECT_EQ(pasted.start, word_7);
  EXPECT_EQ(seen[3], (std::vector<std::string>{"3F", "01", "3F", "01", "04", "05", "06", "07"}));
  EXPECT_EQ(inserted.start, word_1);
  EXPECT_EQ(seen[4], (std::vector<std::string>{"3F", "01", "3F", "01", "FF", "FF", "06", "07"}));
  EXPECT_EQ(with(messages(), "the last words of the memory are lost").size(), 1u);
}

// The words are copied in hex from M8. The first paste meets binary text and is refused for the
// radix. With hex restored, the second meets W16, whose words have four digits instead of two, and
// is refused for the length.
TEST_F(RamDialogTest, ClipboardOfAnotherRadixOrLengthIsRefused) {
  run({drag(0, 1), chars("\x03"), click(317), drag(0, 0), chars("\x16"), click(316), choose(1), drag(0, 0),
       chars("\x16"), click(321)});
  EXPECT_EQ(with(messages(), "another radix").size(), 1u);
  EXPECT_EQ(with(messages(), "differ in length").size(), 1u);
}

TEST_F(RamDialogTest, RadixAndViewChangesLayTheTextOutAgain) {
  std::string hex, back, one_per_line;
  int scroll = -1;
  std::vector<std::string> shown;
  run({look([&](HWND d) { hex = ram_item(d, 301); }), click(317), click(316), look([&](HWND d) {
         back = ram_item(d, 301);
         scroll = GetScrollPos(values(d), SB_VERT);
       }),
       click(322), look([&](HWND d) { one_per_line = ram_item(d, 301); }), click(322), choose(1), click(317),
       choose(0),  // W16 in binary; M8 keeps its own radix
       look([&](HWND d) {
         shown = {ram_word(d, 0), ram_item(d, 309).substr(0, 1), std::to_string(IsDlgButtonChecked(d, 317))};
       }),
       click(321)});
  // Going to binary and back to hex must give the same text, character for character, with the
  // view at the top.
  EXPECT_EQ(back, hex);
  EXPECT_EQ(scroll, 0);
  EXPECT_EQ(one_per_line.substr(0, 8), "3F\r\n01\r\n");
  EXPECT_EQ(shown, (std::vector<std::string>{"3F", "0", "1"}));
}

// The export saves word 0 as 3F, then the word is changed to 01, so only a working import can
// bring 3F back. OK stores 3F again, and the second pass starts from the same contents as the
// first.
TEST_F(RamDialogTest, ExportAndImportRoundTripsInBothFormats) {
  for (const char* name : {"m.mif", "m.hex"}) {
    SCOPED_TRACE(name);
    std::string proposed, restored;
    run({click(304), look([&](HWND d) { proposed = ram_item(d, GE_DLG_NAME_BOX); }),
         text(GE_DLG_NAME_BOX, file(name)), click(IDOK), key(VK_TAB), with_keys({VK_SHIFT}, VK_TAB),
         chars("1"), key(VK_TAB), click(302), text(GE_DLG_NAME_BOX, file(name)), click(IDOK),
         look([&](HWND d) { restored = ram_word(d, 0); }), click(320)});
    EXPECT_TRUE(std::filesystem::exists(file(name)));
    EXPECT_EQ(proposed, "top(0).mif");
    EXPECT_EQ(restored, "3F");
    EXPECT_EQ(contents("M8")[0], "00111111");
  }
}

TEST_F(RamDialogTest, ImportRefusesOtherNamesAndMissingFiles) {
  // The file's contents are well formed and would set word 0 to 11. The word staying 3F shows that
  // the name with the upper case extension was refused.
  qls_test::write_file(file("data.MIF"), "DEPTH = 8;\nWIDTH = 8;\nCONTENT BEGIN\n0 : 11;\nEND;\n");
  std::vector<std::string> seen;
  int beeps = MwBeepCount();
  run({click(302), text(GE_DLG_NAME_BOX, file("data.MIF")), click(IDOK),
       look([&](HWND d) { seen.push_back(ram_word(d, 0)); }),
       // A file that went before it was read (the file dialog names only existing files).
       look([&](HWND d) {
         // Calls the import directly, since the file dialog can't hand over a missing file. It
         // returns 0, reports the name once and leaves the words alone.
         seen.push_back(std::to_string(sim_import_memory_file(file("gone.mif").c_str())));
         seen.push_back(ram_word(d, 0));
       }),
       click(321)});
  EXPECT_EQ(seen, (std::vector<std::string>{"3F", "0", "3F"}));
  EXPECT_EQ(with(messages(), file("gone.mif")).size(), 1u);
  EXPECT_GE(beeps_since(beeps), 2);
  EXPECT_EQ(sim_memory_touched, 0);
}

TEST_F(RamDialogTest, CancelAfterAChangeAsksWhetherToLeave) {
  qls_test::write_file(file("in.mif"), "DEPTH = 8;\nWIDTH = 8;\nCONTENT BEGIN\n0 : 11;\nEND;\n");
  // The first click on cancel is answered with IDCANCEL, so the dialog has to stay open with the
  // imported 11. The answer is then changed to IDOK and the second click closes it, which makes
  // two questions in total.
  shell_.rec.box_answer = IDCANCEL;
  bool stayed = false;
  run({click(302), text(GE_DLG_NAME_BOX, file("in.mif")), click(IDOK), click(321),
       look([&](HWND d) { stayed = IsWindow(d) && ram_word(d, 0) == "11"; }),
       [this](HWND) { shell_.rec.box_answer = IDOK; }, click(321)});
  EXPECT_TRUE(stayed);
  EXPECT_EQ(with(messages(), "Leave without applying").size(), 2u);
  EXPECT_EQ(contents("M8")[0], "00111111");  // the import was discarded
}

TEST_F(RamDialogTest, OkWritesTheChangedMemoriesAndAsksOncePerRunToTakeThemAll) {
  // Clears the flag and the marks per memory, so that the first OK is one that has to ask.
  sim_ram_already_initialized = 0;
  std::fill(sim_user_initialized_ram_contents.begin(), sim_user_initialized_ram_contents.end(), 0);
  run({click(320)});
  EXPECT_EQ(with(messages(), "Take the contents of all memories").size(), 1u);
  EXPECT_EQ(sim_ram_already_initialized, 1);
  EXPECT_EQ(sim_user_initialized_ram_contents, (std::vector<int>{1, 1, 1, 1, 1}));
  run({click(320)});
  // The messages add up over the runs, so a count still at 1 means that the second OK didn't ask.
  EXPECT_EQ(with(messages(), "Take the contents of all memories").size(), 1u);

  // OK is clicked while word 1 is still being typed, without a Tab. The pending digit must be
  // taken and padded to 0C before the memory is written.
  run({key(VK_TAB), chars("c"), click(320)});
  EXPECT_EQ(contents("M8")[1], "00001100");
  EXPECT_EQ(std::string(ge_get_cfg("SIM_RAM_VAL_RADIX")), "SCA_HEX");
}

}  // namespace
