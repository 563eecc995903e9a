// The waveform editor's node, group, count, clock, sort, find and confirm
// dialogs driven through their controls in a window under a stand-in shell
// (headless), the arithmetic and checks behind them, the placement of the
// confirm box, the find and replace control, the grid options and the
// in-place edit's finishing rules.
#include <algorithm>
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "wedw/tests/wed_dialog_script.h"
#include "wedw/tests/wed_window_support.h"
#include "wedw/wedc_dlg_internal.h"

namespace {

using wed_wtest::EditorTest;
using Step = wed_dlgtest::Step;
using wed_dlgtest::cfg;
using wed_dlgtest::click;
using wed_dlgtest::is_checked;
using wed_dlgtest::is_enabled;
using wed_dlgtest::scripted;
using wed_dlgtest::text_of;
using wed_dlgtest::type;

// The text an editor error code shows.
std::string err_text(int code, ...) {
  // The message is built from the code and its arguments by the editor's own error calls, so a
  // test can compare it with what a box showed without repeating the wording. Each call replaces
  // the last message.
  va_list args;
  va_start(args, code);
  wed_u_err_set_last_msg(code, args);
  va_end(args);
  // Past the message's kind and number, as the box shows it.
  const std::string text = wed_u_err_get_last_msg();
  const std::size_t body = text.find('\2');
  // A text without the '\2' mark is returned whole.
  return body == std::string::npos ? text : text.substr(body + 1);
}

// Fixture for the dialog tests. It opens small files written from a text description, sends menu
// commands and reads back node names and message boxes. Dialogs are driven by scripted, which
// needs the clock set here.
class DialogTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // Every look at this clock adds 1000, far more than the 10 of the timer that scripted sets, so
    // a step is due at each look and no test waits in real time.
    MwSetClock(wed_dlgtest::fast_clock);
  }
  // All boxes shown so far in one string, one to a line. Tests print it on failure and shown
  // searches it, so a test that wants only later boxes clears the shell's list first.
  static std::string boxes() {
    std::string all;
    for (const std::string& b : wed_wtest::shell.boxes) all += b + "\n";
    return all;
  }
  // A substring search, because the box may hold more than the bare message that err_text returns.
  // An empty text would count as shown, since find returns 0 for it.
  static bool shown(const std::string& text) { return boxes().find(text) != std::string::npos; }
  // SendMessage returns after the command is handled. A command that opens a modal dialog
  // therefore comes back only when the dialog has closed, and has to run inside scripted.
  static void command(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // A design file: its node lines carry a type after the direction, as in "node a in input 0:0".
  // The last part is a time and the level or state from there on.
  HWND design(const char* description = "end 10000\nnode a in input 0:0\n") {
    HWND w = open(fixture("d.wdf", description));
    wed_c_inst_set_hrw_id(w, 0);
    return w;
  }
  // A channel file: its node lines have no type word, as in "node a in 0:0". Tests use it where
  // the dialogs treat the two kinds of file differently.
  HWND channels(const char* description) {
    HWND w = open(fixture("c.scf", description));
    wed_c_inst_set_hrw_id(w, 0);
    return w;
  }
  // Names come in the order the search yields them, so a test may compare the whole list. All
  // lookups stay between begin and end read, and both ways out of the loop, an error or no further
  // node, still reach the end call.
  static std::vector<std::string> node_names(HWND w) {
    std::vector<std::string> names;
    const sca_handle h = wed_c_inst_get_scf_handle(w);
    sca_begin_read(h);
    std::uint16_t at = 0;
    for (;;) {
      std::uint16_t id = 0;
      int found = 0;
      if (sca_find_node(h, "*", SCA_NO_IOB, at, &id, &found) != SCA_OK || !found) break;
      scf_node_info info{};
      sca_get_node_info(h, id, &info);
      names.emplace_back(info.name);
      // The next search goes on from the node just found. With the start left at 0 the loop would
      // meet the first node again and again.
      at = id;
    }
    sca_end_read(h);
    return names;
  }
};

// --- New Node ----------------------------------------------------------------------------------------

TEST_F(DialogTest, TheTypeButtonsOfANewNodeFollowEachOther) {
  // In this dialog 259 is the name, 262 the default value, 263 and 264 the INPUT and OUTPUT
  // buttons, 266 to 269 the types INPUT, MACHINE, REG and COMB. 256 accepts and 257 cancels.
  HWND w = design();
  scf_node_info node{};
  node.iob_type = SCA_INPUT;
  // The type numbers are 1 for INPUT, 2 for MACHINE, 3 for REG and 4 for COMB, so the dialog must
  // open with both 263 and 266 checked.
  node.attributes = 1;
  char value[WED_NAME_SIZE] = "";
  const int ok = scripted(
      {[](HWND d) {
         EXPECT_TRUE(is_checked(d, 263));
         EXPECT_TRUE(is_checked(d, 266));
         EXPECT_EQ(text_of(d, 262), "0");
         EXPECT_FALSE(is_enabled(d, 270));  // an INPUT node has no secondary inputs
         SetDlgItemText(d, 259, "n1");
         click(d, 264);  // OUTPUT on an INPUT node: COMB, and no INPUT type
         EXPECT_TRUE(is_checked(d, 269));
         EXPECT_FALSE(is_enabled(d, 266));
         click(d, 268);  // REG takes secondary inputs
         EXPECT_TRUE(is_enabled(d, 270));
         click(d, 263);  // INPUT again: the REG node becomes INPUT
         EXPECT_TRUE(is_checked(d, 266));
         EXPECT_TRUE(is_enabled(d, 266));
         SetDlgItemText(d, 262, "1");
         click(d, 267);  // MACHINE replaces a level by X
         EXPECT_EQ(text_of(d, 262), "X");
       },
       [](HWND d) { click(d, 256); }},
      [&] { return wed_c_dlg_create_wdf_new_node_dlg(w, 0, &node, value, 1, 1, 0); });
  EXPECT_EQ(ok, 1) << boxes();
  EXPECT_STREQ(node.name, "n1");
  EXPECT_EQ(node.iob_type, SCA_INPUT);
  EXPECT_EQ(node.attributes, WED_MACHINE_ITEM);
  // The record went in with 0 here and no step touched control 270, so the 3 is the dialog's own
  // choice for a state machine.
  EXPECT_EQ(node.secondary_count, 3);
  EXPECT_STREQ(value, "X");
  // Accepting stores the two choices in the ini file. They are the same two keys that
  // wed_c_node_preset_record reads to preset the next new node.
  EXPECT_EQ(cfg("Waveform Editor", "WED_IO_TYPE"), "INPUT");
  EXPECT_EQ(cfg("Waveform Editor", "WED_NODE_TYPE"), "MACHINE");
}

// The group count of 1 makes the node a group member, which locks its direction and type buttons.
// The 1 after the window opens the dialog for editing, while the tests for new nodes pass 0 there.
TEST_F(DialogTest, AGroupMemberKeepsItsTypesAndCancelLeavesTheRecord) {
  HWND w = design();
  scf_node_info node{};
  std::strcpy(node.name, "a");
  node.iob_type = SCA_OUTPUT;
  node.attributes = 3;
  node.group_count = 1;
  // A copy of the whole record, compared byte by byte after the cancel, so that a change to any
  // field shows and not just one to the name.
  const scf_node_info before = node;
  char value[WED_NAME_SIZE] = "keep";
  const int ok = scripted({[](HWND d) {
                             char caption[64] = "";
                             GetWindowText(d, caption, sizeof caption);
                             EXPECT_STREQ(caption, "Edit Node");
                             EXPECT_FALSE(is_enabled(d, 267));
                             EXPECT_FALSE(is_enabled(d, 264));
                             EXPECT_FALSE(is_enabled(d, 268));
                             EXPECT_EQ(text_of(d, 262), "");  // an edited node starts without a value
                             // The name is changed before the cancel, so a dialog that wrote its
                             // fields back too early would leave "renamed" in the record.
                             SetDlgItemText(d, 259, "renamed");
                             click(d, 257);
                           }},
                          [&] { return wed_c_dlg_create_wdf_new_node_dlg(w, 1, &node, value, 0, 0, 0); });
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(std::memcmp(&node, &before, sizeof node), 0);
  EXPECT_STREQ(value, "keep");
}

// The second step doubles as the check that the first OK was refused. Had the dialog closed on
// "notalevel", scripted would report a step left over, and the value would not be "z".
TEST_F(DialogTest, ARefusedDefaultValueKeepsTheDialogOpen) {
  HWND w = design();
  scf_node_info node{};
  node.iob_type = SCA_INPUT;
  node.attributes = 1;
  char value[WED_NAME_SIZE] = "";
  const int ok = scripted({[](HWND d) {
                             SetDlgItemText(d, 259, "n2");
                             SetDlgItemText(d, 262, "notalevel");
                             click(d, 256);
                           },
                           [](HWND d) {
                             HWND combo = GetDlgItem(d, 262);
                             // The focus may be on the combo box itself or on the edit field
                             // inside it, whose parent is the combo box. Either one means that the
                             // user is back at the refused value.
                             EXPECT_TRUE(GetFocus() == combo || GetParent(GetFocus()) == combo);
                             SetDlgItemText(d, 262, "z");
                             click(d, 256);
                           }},
                          [&] { return wed_c_dlg_create_wdf_new_node_dlg(w, 0, &node, value, 1, 1, 0); });
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(shown(err_text(WED_ERR_BAD_NEW_NODE_VALUE, "notalevel"))) << boxes();
  EXPECT_STREQ(value, "z");
}

TEST_F(DialogTest, DefaultValuesByNodeType) {
  HWND w = design("end 10000\nnode m out machine 0:IDLE\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  // One call of the check: the typed text, the type number, whether the node is new, whether
  // several nodes are set at once, and the expected error, 0 for accepted.
  struct Case {
    const char* text;
    int type, is_new, multi, err;
  };
  // An empty text is refused only for type 2, new and single. A state machine refuses the level
  // "1" but takes "x", the known state IDLE or an unknown word as a new state. The same unknown
  // word on an INPUT node gives the other error code.
  const Case cases[] = {
      {"", 2, 1, 0, WED_ERR_BAD_NODE_VALUE},  // a new single state machine needs one
      {"", 2, 1, 1, 0},
      {"", 2, 0, 0, 0},
      {"", 1, 1, 0, 0},
      {"1", 2, 1, 0, WED_ERR_BAD_NODE_VALUE},
      {"x", 2, 1, 0, 0},
      {"IDLE", 2, 1, 0, 0},
      {"NEWSTATE", 2, 1, 0, 0},  // a new state name
      {"NEWSTATE", 1, 1, 0, WED_ERR_BAD_NEW_NODE_VALUE},
      {"z", 4, 1, 0, 0},
  };
  // The check is handed the file handle, so the calls run inside a begin and end read pair, as the
  // lookups in node_names do.
  sca_begin_read(h);
  for (const Case& c : cases)
    EXPECT_EQ(wed_c_dlg_check_default_value(c.text, c.type, c.is_new, c.multi, db, h), c.err)
        << "'" << c.text << "' type " << c.type;
  sca_end_read(h);
}

TEST_F(DialogTest, AChosenNetlistLineGivesTheChannelFileNodeItsNameAndType) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  scf_node_info node{};
  node.iob_type = SCA_INPUT;
  node.attributes = 1;
  char value[WED_NAME_SIZE] = "";
  // Starts at -1, neither of the two answers, so the 0 expected below shows that the dialog wrote
  // it.
  int is_group = -1;
  const int ok = scripted({[](HWND d) {
                             EXPECT_FALSE(is_enabled(d, 136));  // no netlist: no list section
                             SendDlgItemMessage(d, 137, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("DATA (O)"));
                             SendDlgItemMessage(d, 137, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" -> DATA3 (O)"));
                             // Index 1 is the second line added. This relies on the list keeping
                             // the order of insertion: in a sorted list the leading space of " ->
                             // DATA3 (O)" would bring that line to the front.
                             SendDlgItemMessage(d, 137, LB_SETCURSEL, 1, 0);
                             // LB_SETCURSEL moves the selection without telling the parent, so the
                             // notification a mouse click would cause is sent by hand. Without it
                             // the dialog would not fill in the name.
                             SendMessage(d, WM_COMMAND, MAKEWPARAM(137, LBN_SELCHANGE),
                                         reinterpret_cast<LPARAM>(GetDlgItem(d, 137)));
                             EXPECT_EQ(text_of(d, 259), "DATA3");
                             EXPECT_TRUE(is_checked(d, 264));
                             EXPECT_FALSE(is_checked(d, 263));
                             click(d, 256);
                           }},
                          [&] {
                            // This dialog takes the window's control id where the design file one
                            // takes the window itself, and also reports through its last argument
                            // whether a group was chosen.
                            return wed_c_dlg_create_scf_new_node_dlg(wed_c_inst_get_ctrl_id(w), 0, &node, value, 1, 1,
                                                                     0, 0, nullptr, &is_group);
                          });
  EXPECT_EQ(ok, 1) << boxes();
  EXPECT_STREQ(node.name, "DATA3");
  EXPECT_EQ(node.iob_type, SCA_OUTPUT);
  EXPECT_EQ(node.attributes, 4);  // an output of a channel file is combinatorial
  EXPECT_EQ(node.secondary_count, 0);
  EXPECT_EQ(is_group, 0);
  EXPECT_EQ(cfg("Waveform Editor", "WED_IO_TYPE"), "OUTPUT");
  EXPECT_EQ(cfg("Waveform Editor", "WED_NODE_TYPE"), "COMB");
}

TEST(NetlistListLine, GivesTheBareNameAndTheIoType) {
  struct Case {
    const char* line;
    const char* name;
    std::int32_t iob;
  };
  // The arrow in front and the letter in brackets are both cut from the name. The letter gives the
  // direction: O, B or I. A line without one, such as "BARE", counts as an input.
  const Case cases[] = {
      {" -> DATA3 (O)", "DATA3", SCA_OUTPUT},
      {"CNT (B)", "CNT", SCA_BURIED},
      {"CLK (I)", "CLK", SCA_INPUT},
      {"BARE", "BARE", SCA_INPUT},
  };
  for (const Case& c : cases) {
    char name[64] = "";
    std::int32_t iob = 0;
    wed_c_dlg_parse_list_line(c.line, name, sizeof name, &iob);
    EXPECT_STREQ(name, c.name) << c.line;
    EXPECT_EQ(iob, c.iob) << c.line;
  }
}

// --- Count and clock -----------------------------------------------------------------------------------

std::vector<std::int16_t> bits(const char* text) {
  // The first character becomes element 0, the highest bit: "0010" is 2. Any character but '1' and
  // 'X' gives level 0.
  std::vector<std::int16_t> v;
  for (const char* p = text; *p != '\0'; ++p) v.push_back(*p == '1' ? WED_LEVEL_1 : *p == 'X' ? WED_LEVEL_X : WED_LEVEL_0);
  return v;
}
std::string text_bits(const std::vector<std::int16_t>& v) {
  std::string s;
  // Every level but 0 and 1 prints as 'X', so a Z also reads as X here.
  for (std::int16_t l : v) s += l == WED_LEVEL_1 ? '1' : l == WED_LEVEL_0 ? '0' : 'X';
  return s;
}

// Both directions of the count: from an end time to the last value reached, and from an ending
// value to the time at which the count gets there.
TEST(CountArithmetic, EndingValuesAndEndTimes) {
  struct Value {
    const char* start;
    int gray;
    sca_time end;
    int increment;
    int multiplier;
    const char* expected;  // null: not counted
  };
  // The end time is exclusive, hence the 1 taken off before dividing. With end 1000, period 100
  // and multiplier 2 the steps are 999 div 200 = 4, and 2 + 4 x 3 = 14 is "1110". Counting down
  // wraps round at the width of the value, here 16.
  const Value values[] = {
      {"0000", 0, 1000, 1, 1, "1001"},   // 999 div 100: nine steps
      {"0000", 0, 1000, -1, 1, "0111"},  // 16 - 9
      {"0000", 1, 301, 1, 1, "0010"},    // three steps, 0011 in Gray code
      {"0010", 0, 1000, 3, 2, "1110"},   // four steps of 3 from 2: 14
      {"0000", 0, 0, 1, 1, "0000"},      // no interval: the start value
      {"0X00", 0, 1000, 1, 1, nullptr},
  };
  for (const Value& c : values) {
    const std::vector<std::int16_t> start = bits(c.start);
    // Filled with Z, which text_bits prints as 'X'. A bit the count leaves unwritten therefore
    // fails against an expected text of zeros and ones.
    std::vector<std::int16_t> end(start.size(), WED_LEVEL_Z);
    const int counted = wed_c_dlg_count_end_value(start.data(), static_cast<int>(start.size()), c.gray, 0, c.end, 100,
                                                  c.multiplier, c.increment, end.data());
    EXPECT_EQ(counted != 0, c.expected != nullptr) << c.start;
    if (c.expected != nullptr) {
      EXPECT_EQ(text_bits(end), c.expected) << c.start << " by " << c.increment;
    }
  }
  struct Time {
    const char* start;
    const char* end;
    int increment, multiplier;
    sca_time expected;  // 0: not computed
  };
  // The distance between the values is divided by the size of the increment with the remainder
  // dropped, then multiplied by period and multiplier. A start level that is not 0 or 1 has no
  // number, so no time comes out.
  const Time times[] = {
      {"0010", "1010", 3, 2, 400},   // 8 div 3 = 2 steps of 100 x 2
      {"1010", "0010", -3, 1, 200},  // downwards the same distance
      {"0010", "1010", 0, 1, 0},     // no increment: no end time
      {"0X10", "1010", 1, 1, 0},
  };
  for (const Time& c : times) {
    const std::vector<std::int16_t> a = bits(c.start), b = bits(c.end);
    // 0 stands for "not computed" in the table, so a row cannot ask for a computed end time of 0.
    sca_time end = 0;
    const int ok = wed_c_dlg_count_end_time(a.data(), b.data(), 4, 0, 0, 100, c.multiplier, c.increment, &end);
    EXPECT_EQ(ok != 0, c.expected != 0) << c.start << " to " << c.end;
    if (c.expected != 0) {
      EXPECT_EQ(end, c.expected);
    }
  }
}

TEST(CountChecks, IncrementMultiplierAndPeriod) {
  struct Case {
    int which;  // 0 increment, 1 multiplier, 2 period
    const char* text;
    int err;
  };
  // Both ends of each range are tried. The increment runs from -32000 to 32000, which fits the
  // std::int16_t the count dialog returns it in, and the multiplier from 1 to 32000. A period of
  // 0.2ns is two of the file's time units and passes, 0.1ns is one and does not.
  const Case cases[] = {
      {0, "32000", 0}, {0, "-32000", 0}, {0, "32001", WED_ERR_BAD_COUNT_VALUE}, {0, "abc", WED_ERR_BAD_COUNT_VALUE},
      {1, "1", 0}, {1, "0", WED_ERR_BAD_PERIOD}, {1, "-2", WED_ERR_BAD_PERIOD}, {1, "32001", WED_ERR_BAD_PERIOD},
      {2, "0.2ns", 0}, {2, "0.1ns", WED_ERR_BAD_TIME}, {2, "10", 0}, {2, "soon", WED_ERR_BAD_TIME},
  };
  for (const Case& c : cases) {
    int n = 0;
    sca_time t = 0;
    // The first column picks the check. Only the error code is compared, not the number or time
    // that was read.
    const int err = c.which == 0   ? wed_c_dlg_check_increment(c.text, &n)
                    : c.which == 1 ? wed_c_dlg_check_multiplier(c.text, &n)
                                   : wed_c_dlg_check_period(c.text, &t);
    EXPECT_EQ(err, c.err) << c.which << " '" << c.text << "'";
  }
}

TEST_F(DialogTest, TheCountDialogShowsTheEndingValueAndReturnsTheInterval) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  // Snapping is switched off so that the period can be typed; with it on, the period field is
  // locked to the grid size.
  wed_b_env_set_snap_grid(wed_c_inst_get_db_id(w), 0);
  // Times are in tenths of a nanosecond: the 10ns typed below comes back as an interval of 100. An
  // end time other than 0 tells the dialog to compute the ending value instead of asking for it.
  sca_time start = 0, end = 1000, interval = 0;
  std::vector<std::int16_t> from = bits("0000"), to(4, WED_LEVEL_X);
  int count_type = -1;
  std::int16_t increment = 0;
  const int ok = scripted(
      {[](HWND d) {
         EXPECT_FALSE(is_enabled(d, 287));  // an interval is given: the ending value is computed
         click(d, 284);  // a binary count (the dialog starts with the last accepted kind)
         type(d, 281, "0.1ns");
         click(d, 256);  // refused: the dialog stays on the period
       },
       [](HWND d) {
         EXPECT_EQ(GetFocus(), GetDlgItem(d, 281));
         type(d, 281, "10ns");
         type(d, 286, "1");
         type(d, 283, "1");
         // The helper type sends the change notice after setting the text, and the dialog
         // recalculates on it, so the ending value is right before OK. Nine steps of 10ns start
         // before 1000: 0 + 9 = 1001, and with -1 it is 16 - 9 = 0111.
         EXPECT_EQ(text_of(d, 287), "1001");
         type(d, 283, "-1");
         EXPECT_EQ(text_of(d, 287), "0111");
         click(d, 256);
       }},
      [&] {
        return wed_c_dlg_count_value(w, &start, &end, 0, 4, from.data(), to.data(), &count_type, &increment, &interval,
                                     0, 0);
      });
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(shown(err_text(WED_ERR_BAD_TIME, "0.1ns"))) << boxes();
  EXPECT_EQ(text_bits(to), "0111");
  EXPECT_EQ(increment, -1);
  EXPECT_EQ(interval, 100u);
  // 0 is a binary count and 1 a Gray code count. The ini key holds the same choice as ON for
  // binary and OFF for Gray.
  EXPECT_EQ(count_type, 0);
  EXPECT_EQ(cfg("Waveform Editor", "WED_BINARY_COUNT_TYPE"), "ON");
}

// Run twice on the same variables, first with snapping on and then off. The second run starts from
// what the first one returned, so the start level is already 1 by then.
TEST_F(DialogTest, TheClockReturnsHalfItsPeriodAndSnappingFixesThePeriod) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  sca_time start = 0, end = 1000, interval = 0;
  std::vector<std::int16_t> from = bits("0"), to(1);
  int count_type = -1;
  std::int16_t increment = 0;
  auto run = [&](std::vector<Step> steps) {
    return scripted(std::move(steps), [&] {
      return wed_c_dlg_clock_value(w, &start, &end, 0, 1, from.data(), to.data(), &count_type, &increment, &interval,
                                   0, 1);
    });
  };
  wed_b_env_set_snap_grid(db, 1);
  EXPECT_EQ(run({[](HWND d) {
              char caption[64] = "";
              GetWindowText(d, caption, sizeof caption);
              EXPECT_STREQ(caption, "Overwrite Clock");
              EXPECT_FALSE(is_enabled(d, 281));  // the doubled grid size, fixed
              EXPECT_TRUE(is_enabled(d, 286));
              // The second entry of the list is level 1. CB_SETCURSEL sends no notice to the
              // dialog, so the level must be read from the list when OK is pressed.
              SendDlgItemMessage(d, 300, CB_SETCURSEL, 1, 0);
              // The clock dialog is accepted with IDOK, while the count and node dialogs use 256.
              click(d, IDOK);
            }}),
            1);
  EXPECT_EQ(interval, 1000u);  // 100 ns grid: a 200 ns clock, edges 100 ns apart
  EXPECT_EQ(text_bits(from), "1");
  wed_b_env_set_snap_grid(db, 0);
  EXPECT_EQ(run({[](HWND d) {
              type(d, 281, "20ns");
              click(d, IDOK);
            }}),
            1);
  // Half of the 20ns period is 10ns, or 100 units.
  EXPECT_EQ(interval, 100u);
  EXPECT_EQ(increment, 1);
}

TEST_F(DialogTest, SnappingFixesTheCountPeriodAndGrayCountsByOne) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  wed_b_env_set_snap_grid(wed_c_inst_get_db_id(w), 1);
  // One unit past the third grid step. (3001 - 1) div 1000 gives three steps; an end of 3000 would
  // give two and a different ending value.
  sca_time start = 0, end = 3001, interval = 0;
  std::vector<std::int16_t> from = bits("0000"), to(4);
  int count_type = -1;
  std::int16_t increment = 0;
  const int ok = scripted({[](HWND d) {
                             EXPECT_FALSE(is_enabled(d, 281));
                             EXPECT_EQ(text_of(d, 281), "100.0ns");  // the grid size
                             EXPECT_TRUE(is_enabled(d, 286));
                             // The 5 is typed first so that the switch to Gray code has something
                             // to undo: it puts the increment back to 1 and locks the field. Three
                             // steps run 0000, 0001, 0011, 0010.
                             type(d, 283, "5");
                             click(d, 285);
                             EXPECT_FALSE(is_enabled(d, 283));
                             EXPECT_EQ(text_of(d, 283), "1");
                             EXPECT_EQ(text_of(d, 287), "0010");  // three steps of Gray code
                             click(d, 256);
                           }},
                          [&] {
                            return wed_c_dlg_count_value(w, &start, &end, 0, 4, from.data(), to.data(), &count_type,
                                                         &increment, &interval, 0, 1);
                          });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(count_type, 1);
  EXPECT_EQ(increment, 1);
  EXPECT_EQ(interval, 1000u);
  EXPECT_EQ(text_bits(to), "0010");
  EXPECT_EQ(cfg("Waveform Editor", "WED_BINARY_COUNT_TYPE"), "OFF");
}

TEST_F(DialogTest, GivenOnlyAStartTimeTheCountDialogComputesTheEndTime) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  wed_b_env_set_snap_grid(wed_c_inst_get_db_id(w), 0);
  // An end time of 0 means that none is given. The dialog then opens the ending value for typing
  // and works out the end time from it.
  sca_time start = 0, end = 0, interval = 0;
  std::vector<std::int16_t> from = bits("0010"), to(4);
  int count_type = -1;
  std::int16_t increment = 0;
  const int ok = scripted(
      {[](HWND d) {
         EXPECT_TRUE(is_enabled(d, 287));
         click(d, 284);  // a binary count (the dialog starts with the last accepted kind)
         type(d, 281, "10ns");
         type(d, 286, "2");
         type(d, 287, "1010");
         type(d, 283, "0");  // no steps to reach it: refused on OK
         click(d, 256);
       },
       [](HWND d) {
         EXPECT_EQ(GetFocus(), GetDlgItem(d, 283));
         type(d, 283, "3");
         // From 2 to 10 is a distance of 8, and 8 div 3 makes two whole steps. Each lasts 10ns x
         // 2, so the end is 40ns, or 400 units.
         EXPECT_EQ(text_of(d, 108), "40.0ns");
         click(d, 256);
       }},
      [&] {
        return wed_c_dlg_count_value(w, &start, &end, 0, 4, from.data(), to.data(), &count_type, &increment, &interval,
                                     1, 0);
      });
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(shown(err_text(WED_ERR_BAD_COUNT_VALUE, "0"))) << boxes();
  EXPECT_EQ(end, 400u);
  EXPECT_EQ(text_bits(to), "1010");
  // The interval returned is the period times the multiplier: 100 x 2.
  EXPECT_EQ(interval, 200u);
}

// --- Group Name ------------------------------------------------------------------------------------------

TEST_F(DialogTest, AGroupMadeFromNodesNeedsANameAndSeveralGroupsDoNot) {
  HWND w = channels("end 10000\nnode a in 0:0\nnode b in 0:0\n");
  char name[WED_NAME_SIZE] = "";
  int radix = SCA_HEX;
  // Accepting without a name is refused and the dialog stays open. With no step left, the next
  // timer tick sends Escape, and that is where the result 0 comes from.
  EXPECT_EQ(scripted({[](HWND d) {
                        EXPECT_TRUE(is_checked(d, 118));
                        click(d, 256);
                      }},
                     [&] { return wed_c_dlg_group_name_dlg(w, name, SCA_INPUT, 2, &radix, 0, 1, 0); }),
            0);
  EXPECT_TRUE(shown(err_text(WED_ERR_NAME_REQUIRED))) << boxes();
  EXPECT_EQ(scripted({[](HWND d) {
                        EXPECT_FALSE(is_enabled(d, 275));
                        // 116 selects octal and 152 adds Gray code. The two controls come back
                        // together as the single radix 9.
                        click(d, 116);
                        click(d, 152);
                        click(d, 256);
                      }},
                     [&] { return wed_c_dlg_group_name_dlg(w, name, SCA_INPUT, 2, &radix, 0, 0, 1); }),
            1);
  EXPECT_EQ(radix, 9);  // octal in Gray code
  EXPECT_EQ(cfg("Waveform Editor", "WED_GROUP_RADIX"), "GRAY OCTAL");
}

// --- Sort, find and replace ---------------------------------------------------------------------------------

TEST_F(DialogTest, SortNamesTakesTheStoredOrder) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  // Stored in small letters on purpose of the comparison: the dialog has to recognise the word in
  // any case and writes it back in capitals.
  ge_put_app_cfg("Waveform Editor", "WED_SORT_NAMES_ORDER", "descend");
  // Starts at the opposite of the expected 0, so the result shows that the dialog set it.
  int order = 1;
  EXPECT_EQ(scripted({[](HWND d) {
                        EXPECT_TRUE(is_checked(d, 155));
                        click(d, 256);
                      }},
                     [&] { return wed_c_dlg_sort_names(w, &order); }),
            1);
  EXPECT_EQ(order, 0);
  EXPECT_EQ(cfg("Waveform Editor", "WED_SORT_NAMES_ORDER"), "DESCEND");
}

TEST_F(DialogTest, TheFindDialogsBoxesAndTheirKeys) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  ge_put_app_cfg("Search/Replace", "FTEXT_GO_DOWN", "off");
  ge_put_app_cfg("Search/Replace", "FTEXT_SEARCH_FOR", "a");
  // Loads the stored keys into the file's options, from which the dialog is filled. It has to
  // follow the two writes above, or the dialog would open with older settings.
  wed_b_find_get_options(db);
  const int ok = scripted({[](HWND d) {
                             EXPECT_TRUE(is_checked(d, 123));
                             EXPECT_FALSE(is_checked(d, 122));
                             EXPECT_FALSE(is_enabled(d, 127));  // no node types in a channel file
                             EXPECT_TRUE(is_checked(d, 129));
                             // 128 takes 129 along: switching it off clears 129, switching it on
                             // checks it again.
                             click(d, 128);
                             EXPECT_FALSE(is_checked(d, 129));
                             click(d, 128);
                             EXPECT_TRUE(is_checked(d, 129));
                             // With nothing to search for, OK is disabled. The change notice sent
                             // by type updates the button.
                             type(d, 120, "");
                             EXPECT_FALSE(is_enabled(d, 256));
                             type(d, 120, "b");
                             EXPECT_TRUE(is_enabled(d, 256));
                             click(d, 122);
                             click(d, 256);
                           }},
                          [&] { return wed_c_dlg_find_text(w); });
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(wed_b_find_get_go_down(db), 1);
  // The node type box was disabled in this channel file, yet its option stays on, and accepting
  // the dialog does not clear it.
  EXPECT_EQ(wed_b_find_get_node_types(db), 1);
  EXPECT_EQ(cfg("Search/Replace", "FTEXT_GO_DOWN"), "ON");
  EXPECT_EQ(cfg("Search/Replace", "FTEXT_SEARCH_FOR"), "b");
  EXPECT_EQ(cfg("Search/Replace", "FTEXT_STATE_NAMES"), "ON");
}

// The box stays at its remembered or centred place if that is clear of the match. Otherwise it
// goes above the match with a row between, and below if it would leave the window at the top.
TEST(ConfirmBox, MovesOffTheMatchedRow) {
  const SIZE box{200, 80};
  const RECT window{0, 0, 800, 600};
  struct Case {
    POINT remembered;
    RECT match;
    POINT expected;
  };
  // A remembered place of -1, -1 means none. Centring gives (800 - 200) / 2 = 300 and (600 - 80) /
  // 2 = 260. In the third row, above would be 60 - 20 - 80 = -40, so the box goes below. In the
  // last, the box starts at x 500 and the match ends at 400, so nothing overlaps.
  const Case cases[] = {
      {{-1, -1}, {10, 500, 100, 512}, {300, 260}},  // centred on the window, clear of the match
      {{-1, -1}, {250, 280, 400, 292}, {300, 280 - 20 - 80}},  // above the match, a row between
      {{300, 40}, {250, 60, 400, 72}, {300, 60 + 20 + 20}},    // no room above: below it
      {{500, 10}, {250, 60, 400, 72}, {500, 10}},              // the remembered place, clear of it
  };
  for (const Case& c : cases) {
    const POINT at = wed_c_dlg_place_confirm_box(c.remembered, box, POINT{412, 344}, window, c.match, 20);
    EXPECT_EQ(at.x, c.expected.x) << c.match.top;
    EXPECT_EQ(at.y, c.expected.y) << c.match.top;
  }
}

TEST_F(DialogTest, ReplaceWithoutConfirmationGoesRoundOnceThenSaysSo) {
  HWND w = channels("end 10000\nnode sig1 in 0:0\nnode other in 0:0\nnode sig2 in 0:1\n");
  const int runs = scripted({[](HWND d) {
                               type(d, 120, "sig");
                               type(d, 130, "wire");
                               // The confirm box opens as it was last stored, so it is clicked
                               // only when checked. A plain click would switch confirmation on
                               // whenever it was off.
                               if (is_checked(d, 131)) click(d, 131);
                               click(d, 256);
                             }},
                            [&] {
                              command(w, 0x4509);
                              return 1;
                            });
  EXPECT_EQ(runs, 1);
  const std::vector<std::string> names = node_names(w);
  // The search text matches part of a name and only that part is replaced: "sig1" becomes "wire1".
  // The nodes keep their order and "other" is untouched.
  EXPECT_EQ(names, (std::vector<std::string>{"wire1", "other", "wire2"})) << boxes();
  // The message also comes after two replacements, once the round finds nothing more to replace.
  EXPECT_TRUE(shown(err_text(WED_ERR_NOTHING_REPLACED))) << boxes();
  EXPECT_EQ(wed_b_inst_get_last_cmd(wed_c_inst_get_db_id(w)), 31);
}

// With two matching names, the first search, Find Next and Find Previous can be told apart by the
// row each one lands on.
TEST_F(DialogTest, FindPreviousSearchesUpOnceAndKeepsTheDirection) {
  HWND w = channels("end 10000\nnode b1 in 0:0\nnode a in 0:0\nnode b2 in 0:1\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  scripted({[](HWND d) {
             type(d, 120, "b*");
             click(d, 122);
             click(d, 256);
           }},
           [&] {
             command(w, 0x4502);
             return 1;
           });
  // Stops the test if no name was found, because the row comparisons below would then mean
  // nothing.
  ASSERT_EQ(wed_b_find_get_last_found_type(db), 1) << boxes();
  const int first = wed_b_find_get_last_found_row(db);
  command(w, 0x4506);  // Find Next: down to the other one
  const int second = wed_b_find_get_last_found_row(db);
  EXPECT_GT(second, first);
  command(w, 0x4507);  // Find Previous: back up
  EXPECT_LT(wed_b_find_get_last_found_row(db), second);
  // Find Previous searches upwards for that one command; the stored direction is still down
  // afterwards.
  EXPECT_EQ(wed_b_find_get_go_down(db), 1);
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 32);
}

TEST_F(DialogTest, TheMatchRectangleByKind) {
  HWND w = design("end 10000\nnode a in input 0:0\nnode bb in input 0:1\n");
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  const wed_db_id db = wed_c_inst_get_db_id(w);
  wed_b_find_set_found_name(db, "bb");
  wed_b_find_set_last_found_row(db, 2);
  // The band starts one row spacing below the top of the row and is one character high, whatever
  // the kind of match.
  const int top = wed_d_map_find_y_coord(d, 2) + wed_d_map_get_row_spacing(d);
  struct Case {
    int kind;
    int left, right;
  };
  // Kind 1 is a match in the name, so its width is that of the found text. Kind 7 spans the whole
  // tdsp area, however short the text is.
  const Case cases[] = {
      {1, wed_d_map_get_ndsp_left(d), wed_d_map_get_ndsp_left(d) + wed_d_obj_get_string_width(d, "bb")},
      {7, wed_d_map_get_tdsp_left(d), wed_d_map_get_tdsp_right(d)},
      {0, 0, 0},  // no match: only the band is given
  };
  for (const Case& c : cases) {
    wed_b_find_set_last_found_type(db, c.kind);
    RECT r{};
    wed_d_sel_calc_replace_rect(d, &r);
    EXPECT_EQ(r.top, top) << c.kind;
    EXPECT_EQ(r.bottom, top + d->char_height) << c.kind;
    EXPECT_EQ(r.left, c.left) << c.kind;
    EXPECT_EQ(r.right, c.right) << c.kind;
  }
}

// --- Grid options and node commands ------------------------------------------------------------------------

TEST_F(DialogTest, SnapToGridTwiceWritesOffThenOn) {
  HWND w = design();
  const wed_db_id db = wed_c_inst_get_db_id(w);
  // The test does not depend on the starting state: it expects the opposite after one command and
  // the same state after two.
  const int before = wed_b_env_get_snap_grid(db);
  command(w, 0x4600);
  EXPECT_EQ(cfg("Waveform Editor", "WED_SNAP_TO_GRID"), before ? "OFF" : "ON");
  command(w, 0x4600);
  EXPECT_EQ(cfg("Waveform Editor", "WED_SNAP_TO_GRID"), before ? "ON" : "OFF");
  EXPECT_EQ(wed_b_env_get_snap_grid(db), before);
  command(w, 0x4601);
  EXPECT_EQ(cfg("Waveform Editor", "WED_SHOW_GRID"), "OFF");
}

TEST_F(DialogTest, ANewNodeIsPresetFromTheIniFile) {
  struct Case {
    const char* io;
    const char* node;
    std::int32_t iob, type;
  };
  // Each key is read by itself and in any letter case. An unknown or missing word gives INPUT,
  // number 1, without disturbing the other key: "sideways" with "REG" gives 1 and 3.
  const Case cases[] = {
      {"output", nullptr, 2, 1},
      {"BURIED", "comb", 3, 4},
      {"sideways", "REG", 1, 3},
      {nullptr, "nonsense", 1, 1},
  };
  for (const Case& c : cases) {
    ge_put_app_cfg("Waveform Editor", "WED_IO_TYPE", c.io);
    ge_put_app_cfg("Waveform Editor", "WED_NODE_TYPE", c.node);
    const scf_node_info record = wed_c_node_preset_record();
    // Sending a null pointer to a stream is undefined, so a missing key is printed as a dash.
    EXPECT_EQ(record.iob_type, c.iob) << (c.io ? c.io : "-");
    EXPECT_EQ(record.attributes, c.type) << (c.node ? c.node : "-");
  }
}

TEST(NodeHierarchyName, OneBarBetweenPathAndName) {
  struct Case {
    const char* path;
    const char* node;
    const char* full;
  };
  // A bar is added only where neither side has one at the joint. Path "|" and node "|clk" share a
  // single bar, while "|top:1" and "q" get one between them.
  const Case cases[] = {
      {"|", "|clk", "|clk"},
      {"|", "clk", "|clk"},
      {"|top:1|sub:2", "|clk", "|top:1|sub:2|clk"},
      {"|top:1", "q", "|top:1|q"},
  };
  for (const Case& c : cases) {
    char full[64] = "";
    wed_c_node_join_hpath(c.path, c.node, full, sizeof full);
    EXPECT_STREQ(full, c.full);
  }
}

TEST_F(DialogTest, DoubleClickingAnEmptyRowAsksForANewNode) {
  HWND w = design();
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  // The file has one node, in row 1, so row 3 is empty. The 2 added puts the point inside the row
  // and not on its edge.
  const int y = wed_d_map_find_y_coord(d, 3) + 2;
  std::string caption;
  scripted({[&](HWND dialog) {
             char text[64] = "";
             GetWindowText(dialog, text, sizeof text);
             // The caption is copied out because the dialog is gone by the time it is checked. The
             // cancel that follows keeps a node from being inserted.
             caption = text;
             click(dialog, 257);
           }},
           [&] {
             wed_c_node_change_signal_info(w, y);
             return 1;
           });
  EXPECT_EQ(caption, "Insert Node");
}

TEST_F(DialogTest, EditingSeveralNodesAppliesOnlyAChange) {
  HWND w = design("end 10000\nnode a in input 0:0\nnode b in input 0:1\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  auto select_both = [&] {
    // Rebuilds the selection from nothing, so each run of the command starts with exactly rows 1
    // and 2.
    wed_b_sel_clear_selection(db);
    wed_b_sel_add_signal(db, 1, WED_NODE_ITEM, wed_b_dsp_get_id(db, 1));
    wed_b_sel_add_signal(db, 2, WED_NODE_ITEM, wed_b_dsp_get_id(db, 2));
    // An ASSERT inside a lambda leaves only the lambda; the test itself goes on.
    ASSERT_EQ(wed_b_sel_get_signal_count(db, h), 2);
  };
  select_both();
  // 7 is a marker: if it is still there after the dialog, the command recorded nothing for undo.
  wed_b_inst_set_last_cmd(db, 7);
  scripted({[](HWND d) {
             EXPECT_FALSE(is_enabled(d, 259));  // several nodes: no name
             click(d, 256);
           }},
           [&] {
             command(w, 0x4301);
             return 1;
           });
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 7) << "nothing changed, nothing recorded";
  select_both();
  scripted({[](HWND d) {
             // The value is the only field changed, and that is enough for the command to be
             // recorded.
             SetDlgItemText(d, 262, "1");
             click(d, 256);
           }},
           [&] {
             command(w, 0x4301);
             return 1;
           });
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 35);
}

TEST_F(DialogTest, AFloorplanLocateSendsANamePerNodeAndPerMember) {
  HWND w = channels("end 10000\nnode a in 0:0\nnode b in 0:1\nnode c0 in 0:0\nnode c1 in 0:0\nnode c2 in 0:0\n"
                    "node c3 in 0:0\ngroup c[3..0] hex c3 c2 c1 c0\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  sca_begin_read(h);
  // Rows count from 1. Nodes a and b and the group are selected; the nodes whose names start with
  // 'c' are left out, since the group already stands for them.
  for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row) {
    const int type = wed_b_dsp_get_dsp_type(db, row);
    const std::uint16_t id = wed_b_dsp_get_id(db, row);
    scf_node_info info{};
    const bool wanted = type == WED_GROUP_ITEM ||
                        (type == WED_NODE_ITEM && sca_get_node_info(h, id, &info) == SCA_OK && info.name[0] != 'c');
    if (wanted) wed_b_sel_add_signal(db, row, type, id);
  }
  // One message each for a and b and one for each of the group's four members: 1 + 1 + 4 = 6.
  EXPECT_EQ(wed_c_node_num_msgs_to_locate(db, h), 6);
  sca_end_read(h);
}

// --- In-place text ----------------------------------------------------------------------------------------

TEST_F(DialogTest, ARenameDifferingOnlyInCaseCancels) {
  HWND w = design();
  const wed_db_id db = wed_c_inst_get_db_id(w);
  wed_b_inst_set_last_cmd(db, 7);
  // The edit box is opened directly and not through the Text Tool, so the state and the edited row
  // that ending the edit relies on are set by hand.
  wed_c_inst_set_state(w, WED_TEXT_EDIT_STATE);
  wed_c_inst_set_edit_row(w, 1);
  ASSERT_EQ(wed_c_text_create_edit_box(w, 10, 10, 80, 14, 12, 0, 0, 0, "Abc"), 1);
  SetWindowText(wed_c_inst_get_edit_hwnd(w), "aBC");
  EXPECT_EQ(wed_c_text_end(w, 1), 1);
  EXPECT_EQ(wed_c_inst_get_edit_hwnd(w), nullptr);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_TEXT_TOOL_STATE);
  // The cancelled rename clears the last command, so the marker 7 is gone and there is nothing to
  // undo.
  EXPECT_EQ(wed_b_inst_get_last_cmd(db), 0);
  EXPECT_EQ(wed_c_text_end_cleanup(w), 0);  // nothing open any more
}

TEST_F(DialogTest, ACommentLeftEmptyGoesWithTheNextCleanup) {
  HWND w = design("end 10000\nnode a in input 0:0\nnode b in input 0:1\n");
  const wed_db_id db = wed_c_inst_get_db_id(w);
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  // Counted before the comment is begun, to prove below that no comment row stays behind.
  const int rows = wed_b_dsp_get_row_count(db);
  wed_c_inst_set_state(w, WED_TEXT_TOOL_STATE);
  // The middle of the waveform area, with a height a little inside row 1, so that the click lands
  // on the waveform of node a.
  const int x = (wed_d_map_get_wdsp_left(d) + wed_d_map_get_wdsp_right(d)) / 2;
  wed_c_text_warea_begin(w, x, wed_d_map_find_y_coord(d, 1) + 3, 1);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_TEXT_EDIT_STATE);
  // Ended without a word typed: no comment, no comment row, the Text Tool again.
  EXPECT_EQ(wed_c_text_end_cleanup(w), 1);
  EXPECT_EQ(wed_c_inst_get_state(w), WED_TEXT_TOOL_STATE);
  EXPECT_EQ(wed_c_inst_get_edit_hwnd(w), nullptr);
  EXPECT_EQ(wed_b_dsp_get_row_count(db), rows);
  // The count alone would not show which rows are left; row 1 must still be a node.
  EXPECT_EQ(wed_b_dsp_get_dsp_type(db, 1), WED_NODE_ITEM);
}

// The three editing calls each record their own command number. No edit box is opened, so the note
// for undo is checked apart from the text itself.
TEST_F(DialogTest, TypingInTheBoxIsNotedForUndo) {
  HWND w = design();
  const wed_db_id db = wed_c_inst_get_db_id(w);
  struct Case {
    std::function<void()> key;
    int last_cmd;
  };
  const Case cases[] = {
      {[&] { wed_c_text_enter_text(w, 'a'); }, 38},
      {[&] { wed_c_text_enter_text(w, VK_SHIFT); }, 5},  // not printable: unchanged
      {[&] { wed_c_text_edit_backspace(w); }, 39},
      {[&] { wed_c_text_edit_delete_single_char(w); }, 40},
  };
  for (const Case& c : cases) {
    // Set again before each key, so a key that records nothing leaves 5 and cannot pass on the
    // number of the key before it.
    wed_b_inst_set_last_cmd(db, 5);
    c.key();
    EXPECT_EQ(wed_b_inst_get_last_cmd(db), c.last_cmd);
  }
}


// --- Popups -------------------------------------------------------------------------------------------------

namespace popup {

// A window procedure gets no pointer of the test's own, so the spy shares its state with
// shown_popup through these variables. They must be set before a popup is shown.
WNDPROC editor_proc = nullptr;
HMENU frame_bar = nullptr;
std::vector<std::string> items;  // "text" or "text (grayed)", "-" for a separator

// Lists the entries of a popup as it is about to open, then passes every message on to the
// editor's own procedure. The menu bar sends the same message and is told apart by its handle. The
// list is taken before the editor handles the message.
LRESULT CALLBACK spy(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITMENU && reinterpret_cast<HMENU>(wparam) != frame_bar) {
    HMENU menu = reinterpret_cast<HMENU>(wparam);
    // Each popup starts a new list, so the last one opened is what shown_popup returns.
    items.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[128] = "";
      GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      // A submenu's state carries its item count in the high byte.
      const bool sub = GetSubMenu(menu, i) != nullptr;
      // Without the mask, a submenu of 8 items would give 0x0800 in the high byte, which is
      // MF_SEPARATOR, and would be listed as "-". The low byte still holds the grayed flag.
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & (sub ? 0xFFu : 0xFFFFu);
      const bool separator = (state & MF_SEPARATOR) != 0;
      std::string entry = separator ? std::string("-") : std::string(text);
      if ((state & MF_GRAYED) && !separator) entry += " (grayed)";
      items.push_back(entry);
    }
  }
  return CallWindowProc(editor_proc, w, message, wparam, lparam);
}

}  // namespace popup

// Adds to the dialog fixture a way to open a popup, read its entries and close it again, with the
// frame's menu bar laid out as under the shell.
class PopupTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The shell's product menu comes first: the editor's Edit menu is at 2.
    InsertMenu(GetMenu(frame_), 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<std::uintptr_t>(CreatePopupMenu()),
               "&Quellis");
  }
  // The items of the popup the call shows, closed again by Escape.
  std::vector<std::string> shown_popup(HWND w, const std::function<void()>& show) {
    popup::frame_bar = GetMenu(frame_);
    const LONG own = SetWindowLong(w, GWL_WNDPROC, popup::spy);
    popup::editor_proc = reinterpret_cast<WNDPROC>(static_cast<std::intptr_t>(own));
    popup::items.clear();
    // Posted before the popup is shown, because showing it does not return until the menu closes.
    // The waiting key is what closes it; posted afterwards, it would come too late.
    PostMessage(w, WM_KEYDOWN, VK_ESCAPE, 0);
    show();
    // The editor's own procedure is put back before the entries are returned, so later messages do
    // not pass through the spy.
    SetWindowLong(w, GWL_WNDPROC, own);
    return popup::items;
  }
  static void select_rows(HWND w, int first, int last) {
    // Both ends are included, and each row is added with the type and id the display holds for it.
    const wed_db_id db = wed_c_inst_get_db_id(w);
    for (int row = first; row <= last; ++row)
      wed_b_sel_add_signal(db, row, wed_b_dsp_get_dsp_type(db, row), wed_b_dsp_get_id(db, row));
  }
};

TEST_F(PopupTest, TheSignalsPopupOffersAssignOnlyForADesignFile) {
  struct Case {
    bool design;
    bool assign;
    const char* find_in_design_file;
  };
  // Assign belongs to a design file. Finding the node in the design file is offered from a channel
  // file and is grayed when the window already shows a design.
  const Case cases[] = {{false, false, "Find Node in Design File"}, {true, true, "Find Node in Design File (grayed)"}};
  for (const Case& c : cases) {
    HWND w = c.design ? design("end 10000\nnode a in input 0:0\nnode b in input 0:1\n")
                      : channels("end 10000\nnode a in 0:0\nnode b in 0:1\n");
    select_rows(w, 1, 2);
    const std::vector<std::string> items = shown_popup(w, [&] { wed_c_opt_signals_popup_menu(w, 20, 20); });
    std::string all;
    for (const std::string& i : items) all += i + "|";
    // Guards the fixed positions read below, the highest of which is 12, and prints the whole list
    // if the popup is shorter.
    ASSERT_GE(items.size(), 18u) << all;
    EXPECT_EQ(items[0], "Cut");
    EXPECT_EQ(items[5], "Insert Node...");
    // A match at position 0 is a test of the beginning, so whatever follows "Overwrite" in the
    // entry does not matter.
    EXPECT_EQ(items[12].rfind("Overwrite", 0), 0u) << all;
    EXPECT_EQ(std::count(items.begin(), items.end(), "Assign") == 1, c.assign);
    EXPECT_EQ(items.back(), c.find_in_design_file);
    // Closes the window of this round, so the next case opens its own.
    SendMessage(wed_wtest::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
  }
  // The Edit menu's shared submenu is still there after the popup went.
  HMENU edit = GetSubMenu(GetMenu(frame_), 2);
  ASSERT_NE(edit, nullptr);
  // DestroyMenu also destroys submenus that are still attached, so a popup that borrows this one
  // has to give it back before it goes.
  EXPECT_NE(GetSubMenu(edit, 5), nullptr);
  EXPECT_GT(GetMenuItemCount(GetSubMenu(edit, 5)), 5);
}

TEST_F(PopupTest, TheNamePopupHasTheClipboardItemsOnly) {
  HWND w = channels("end 10000\nnode a in 0:0\n");
  const std::vector<std::string> items = shown_popup(w, [&] { wed_c_opt_name_text_popup_menu(w, 20, 20); });
  // Exactly three entries, which also makes the positions read below valid.
  ASSERT_EQ(items.size(), 3u);
  // Only the beginning is compared, because the spy may have added " (grayed)" to the entry.
  EXPECT_EQ(items[0].rfind("Cut", 0), 0u);
  EXPECT_EQ(items[2].rfind("Paste", 0), 0u);
}

// The second step of each script runs on the confirm box for the first match, which is the active
// dialog by then. In it, 131 switches confirming, 133 skips the match and 257 stops the replacing.
TEST_F(DialogTest, AnsweringNoKeepsTheBoxAndStoppingShowsNoMessage) {
  HWND w = channels("end 10000\nnode sig1 in 0:0\nnode sig2 in 0:1\n");
  scripted({[](HWND d) {
             type(d, 120, "sig");
             type(d, 130, "wire");
             // Confirmation is needed here, so the box is clicked only when it is off; the stored
             // setting may be either.
             if (!is_checked(d, 131)) click(d, 131);
             click(d, 256);
           },
           [](HWND d) {
             click(d, 131);  // stop confirming from now on...
             click(d, 133);  // ...but skip this one
           }},
           [&] {
             // The command returns after the whole round. A further confirm box would get the
             // Escape that follows the script, and sig2 would keep its name.
             command(w, 0x4509);
             return 1;
           });
  // The first was skipped, the second replaced without asking.
  EXPECT_EQ(node_names(w), (std::vector<std::string>{"sig1", "wire2"})) << boxes();
  EXPECT_EQ(cfg("Search/Replace", "FTEXT_CONFIRM"), "OFF");
  // Empties the list, so that the check at the end sees only what the second round shows.
  wed_wtest::shell.boxes.clear();
  scripted({[](HWND d) {
             type(d, 120, "sig");
             // The first round left confirming off, so it is switched on again; without a confirm
             // box there would be nothing to stop.
             if (!is_checked(d, 131)) click(d, 131);
             click(d, 256);
           },
           [](HWND d) { click(d, 257); }},
           [&] {
             command(w, 0x4509);
             return 1;
           });
  EXPECT_EQ(node_names(w), (std::vector<std::string>{"sig1", "wire2"}));
  // Stopping is the user's own choice and must not bring up the message that ends a finished
  // round.
  EXPECT_TRUE(wed_wtest::shell.boxes.empty()) << boxes();
}

}  // namespace
