// The Programmer window driven by messages on the headless window layer:
// what it shows for the design's programming file, which buttons the
// hardware enables, the layout's edge cases, the status texts, the
// settings read at start-up and the design and part selection.

#include <cstdio>
#include <filesystem>
#include <string>
#include <utime.h>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using pgmwin_test::Hardware;
using pgmwin_test::ProgrammerWindow;

// Drives the Programmer window by messages and compares its globals, controls, menu and
// configuration with expected values. Files and settings are prepared before open(), because that
// is when the window reads them. Some states, such as a running operation or a filled chain, are
// made by writing the globals directly, and the tests put those back so that the fixture can close
// the window normally. Dialog tests queue steps with with_steps and expect none to be left over.
class WindowTest : public ProgrammerWindow {};

// The cast makes a negative checksum print as its 32-bit pattern: -1 gives FFFFFFFF, and 26 gives
// 0000001A.
std::string hex8(std::int32_t v) {
  char t[16];
  std::snprintf(t, sizeof t, "%08X", static_cast<unsigned>(v));
  return t;
}

TEST_F(WindowTest, ShowsTheDesignsFileAndEnablesNothingWithoutHardware) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::none);
  open();
  EXPECT_EQ(pgm_filename_text(), "File: counter.pof");
  EXPECT_EQ(pgm_part_name_text(), "Device: RG1032J44");
  // The expected value comes from the loaded record, so this checks the formatting and not the sum
  // itself.
  EXPECT_EQ(pgm_checksum_text(), "Checksum: " + hex8(pgm_single_tree_info.checksum));
  for (HWND b : {pgm_program_button, pgm_verify_button, pgm_examine_button, pgm_blank_check_button,
                 pgm_configure_button, pgm_test_button, pgm_stop_button})
    EXPECT_FALSE(enabled(b));
  EXPECT_TRUE(said("hardware")) << texts();
  // File Info depends on the loaded file alone, while the chain command stays grayed without
  // hardware.
  EXPECT_FALSE(grayed(PGM_CMD_FILE_INFO));
  EXPECT_TRUE(grayed(PGM_CMD_MULTI_DEVICE_JTAG));
}

TEST_F(WindowTest, TheUnitModelEnablesTheFuseOperationsButNotConfigure) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::unit);
  open();
  // This is the box reported for the fixture's default adapter type 12 run as a unit; the same
  // adapter run as a cable gives 13.
  EXPECT_EQ(pgm_hardware_box, 7);
  EXPECT_TRUE(enabled(pgm_program_button));
  EXPECT_TRUE(enabled(pgm_verify_button));
  EXPECT_TRUE(enabled(pgm_examine_button));
  EXPECT_TRUE(enabled(pgm_blank_check_button));
  EXPECT_FALSE(enabled(pgm_configure_button));
  EXPECT_FALSE(enabled(pgm_test_button));
  // The socket's device has no silicon ID: Verify says it is not this part, and the buttons come back.
  SendMessage(window, WM_COMMAND, PGM_CMD_VERIFY, 0);
  // SendMessage returns only when the command has been handled, so the message and the button
  // states can be checked at once.
  EXPECT_TRUE(said("silicon ID does not match")) << texts();
  EXPECT_EQ(pgm_last_command, PGM_CMD_VERIFY);
  EXPECT_TRUE(enabled(pgm_program_button));
  EXPECT_FALSE(enabled(pgm_stop_button));
}

TEST_F(WindowTest, LayoutFollowsTheClientSize) {
  hardware(Hardware::none);
  open();
  // The expected values spell out the layout arithmetic. At 316 by 288 with the test button,
  // file_top is 2 * (52 / 7) + 64 = 78 in integer division, and four boxes share 296 pixels at 74
  // each. At width 108 the Stop formula would give 4 - 33 = -29, so the expected 4 shows that the
  // left margin is a lower limit.
  struct layout_case {
    int w, h;
    bool handler, test;
    int gap, file_top, program_y, stop_x, box_width;
  };
  const layout_case cases[] = {
      {316, 256, false, false, 0, 70, 44, (316 - 208) / 3 + 4, (316 - 16) / 3},
      {108, 256, false, false, 0, 70, 44, 4, (108 - 16) / 3},
      {316, 288, false, true, 4, 2 * ((288 - 236) / 7) + 64, 48, (316 - 208) / 3 + 4, (316 - 20) / 4},
      {316, 312, true, false, 4, 2 * ((312 - 256) / 8) + 64, 48, (316 - 208) / 3 + 4, (316 - 16) / 3},
  };
  for (const layout_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // Both flags are set before the calculation because pgm_calculate_positions and pgm_layout_gap
    // receive only sizes and take the mode from these globals.
    pgm_handler = c.handler;
    pgm_funct_test = c.test;
    pgm_calculate_positions(c.w, c.h);
    EXPECT_EQ(pgm_layout_gap(c.h), c.gap);
    EXPECT_EQ(pgm_filename_rect.top, c.file_top);
    EXPECT_EQ(pgm_filename_rect.bottom, c.file_top + 20);
    RECT r{};
    GetWindowRect(pgm_program_button, &r);
    // GetWindowRect answers in screen coordinates, while the expected positions are relative to
    // the Programmer window's client area.
    POINT p{r.left, r.top};
    ScreenToClient(window, &p);
    EXPECT_EQ(p.y, c.program_y);
    GetWindowRect(pgm_stop_button, &r);
    p = POINT{r.left, r.top};
    ScreenToClient(window, &p);
    EXPECT_EQ(p.x, c.stop_x);
    EXPECT_EQ(pgm_box_info[0].rect.right - pgm_box_info[0].rect.left, c.box_width);
  }
  // The flags are globals that outlive this test, so plain mode is put back.
  pgm_handler = 0;
  pgm_funct_test = 0;
}

TEST_F(WindowTest, HandlerModeMakesTheWindowTaller) {
  hardware(Hardware::none);
  open();
  RECT plain{};
  GetWindowRect(window, &plain);
  close();
  // The setting is changed between the two openings because the window reads it as it opens; the
  // first height serves as the baseline.
  ge_put_cfg("HANDLER_INTERFACE", "on");
  open();
  RECT tall{};
  GetWindowRect(window, &tall);
  EXPECT_EQ((tall.bottom - tall.top) - (plain.bottom - plain.top), 24);
  EXPECT_EQ(pgm_handler, 1);
}

TEST_F(WindowTest, StatusTexts) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::none);
  open();
  pgm_tree_info_rec& info = pgm_single_tree_info;
  // A POF shows all eight digits. Once the name ends in .jed only the low 16 bits appear, so
  // 1234ABCD becomes ABCD; the file name alone decides, as nothing is reloaded here.
  info.checksum = 0x1234ABCD;
  EXPECT_EQ(pgm_checksum_text(), "Checksum: 1234ABCD");
  const std::string pof = info.file_name;
  info.file_name = "counter.jed";
  EXPECT_EQ(pgm_checksum_text(), "Checksum: ABCD");
  info.file_name = pof;
  pgm_last_command = PGM_CMD_VERIFY;
  pgm_pass_count = 3;
  pgm_fail_count = 1;
  // The total is passes plus failures, 3 + 1 = 4, and the verb follows the last command.
  EXPECT_EQ(pgm_counter_text(), "Verified 3 of 4");
  // The chain at rest.
  pgm_multi_device_mode = 1;
  // List and count are kept in step by hand, since the texts and the freeing work on the chain as
  // a whole.
  pgm_multi_tree_info.push_back(pgm_new_tree_info());
  pgm_multi_tree_info.push_back(pgm_new_tree_info());
  pgm_multi_tree_count = 2;
  EXPECT_EQ(pgm_filename_text(), "Multi-Device JTAG Chain");
  EXPECT_EQ(pgm_part_name_text(), "(2 Programming Files)");
  pgm_free_multi_tree_info(0);
  // One device checks the singular wording; the two earlier records are released first.
  pgm_multi_tree_info.push_back(pgm_new_tree_info());
  pgm_multi_tree_count = 1;
  EXPECT_EQ(pgm_part_name_text(), "(1 Programming File)");
  pgm_free_multi_tree_info(0);
  pgm_multi_device_mode = 0;
  // The meter.
  pgm_box_info[1].state = 1;
  pgm_box_info[1].meter_share = 0;
  // A value above the range is held at 100, which is also the state for a full meter, 2. Zero
  // brings the state back to 0.
  pgm_update_meter(150);
  EXPECT_EQ(pgm_meter_value, 100);
  EXPECT_EQ(pgm_meter_state, 2);
  EXPECT_EQ(pgm_box_info[1].percent, 100);
  pgm_update_meter(0);
  EXPECT_EQ(pgm_meter_state, 0);
  // Returns the box to rest so that closing the window does not meet a half-run operation.
  pgm_box_info[1].state = 0;
}

TEST_F(WindowTest, ButtonRulesOfTheCableAndTheChain) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::cable);
  open();
  // Fatal, because the button rules below hold for the cable only.
  ASSERT_EQ(pgm_hardware_box, 13);
  pgm_tree_info_rec& info = pgm_single_tree_info;
  const int type = info.part_type;
  // A part of type 114 that is not JTAG programmable loses Program and Verify but can still be
  // examined and blank checked. Type 87 below loses all four.
  info.part_type = 114;
  info.jtag_programmable = 0;
  pgm_enable_buttons();
  EXPECT_FALSE(enabled(pgm_program_button));
  EXPECT_FALSE(enabled(pgm_verify_button));
  EXPECT_TRUE(enabled(pgm_examine_button));
  EXPECT_TRUE(enabled(pgm_blank_check_button));
  info.part_type = 87;
  pgm_enable_buttons();
  for (HWND b : {pgm_program_button, pgm_verify_button, pgm_examine_button, pgm_blank_check_button})
    EXPECT_FALSE(enabled(b));
  // The real type goes back into the loaded record before the chain checks, which use the same
  // type for their device.
  info.part_type = type;
  // The chain: Examine and Test never.
  pgm_multi_device_mode = 1;
  pgm_tree_info_rec* d = pgm_new_tree_info();
  // These flags stand for a file that was loaded and mapped; without them the hand-made device
  // would not represent one ready to program.
  d->file_loaded = d->fuse_mapped = d->jtag_programmable = 1;
  d->part_type = type;
  // The chain list owns the record from here on, and pgm_free_multi_tree_info releases it.
  pgm_multi_tree_info.push_back(d);
  pgm_multi_tree_count = 1;
  pgm_enable_buttons();
  EXPECT_TRUE(enabled(pgm_program_button));
  EXPECT_TRUE(enabled(pgm_blank_check_button));
  EXPECT_FALSE(enabled(pgm_examine_button));
  EXPECT_FALSE(enabled(pgm_test_button));
  pgm_free_multi_tree_info(0);
  pgm_multi_device_mode = 0;
  pgm_enable_buttons();
  // The same operation twice keeps the counts; another resets them.
  pgm_set_default_action(PGM_CMD_PROGRAM);
  // The count is planted by hand: choosing Program again leaves it at 2, and switching to Examine
  // sets it to 0.
  pgm_pass_count = 2;
  pgm_set_default_action(PGM_CMD_PROGRAM);
  EXPECT_EQ(pgm_pass_count, 2u);
  pgm_set_default_action(PGM_CMD_EXAMINE);
  EXPECT_EQ(pgm_pass_count, 0u);
  // The default-button style moves along with the action. The mask 0x0F in the next check keeps
  // just the button type, so other style bits do not matter.
  EXPECT_NE(GetWindowLong(pgm_examine_button, GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
  EXPECT_EQ(GetWindowLong(pgm_program_button, GWL_STYLE) & 0x0F, BS_PUSHBUTTON);
}

TEST_F(WindowTest, StartUpRepairsAndReadsItsSettings) {
  hardware(Hardware::none);
  // A value that is neither ON nor OFF is replaced by OFF in the configuration itself, not just
  // treated as off.
  ge_put_cfg("PROGRAMMER_TESTING", "maybe");
  ge_put_cfg("PROGRAMMER_SHOW_FILE_TYPE", "POF");
  // Chain mode needs suitable hardware, so with none the stored ON is turned back to OFF at
  // start-up.
  ge_put_cfg("MULTI_DEVICE_JTAG", "ON");
  ge_put_cfg("PROGRAMMER_LOG", "on");
  open();
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_TESTING"), "OFF");
  EXPECT_EQ(pgm_auto_test, 0);
  EXPECT_EQ(pgm_dlg_file_type, 0);
  EXPECT_EQ(pgm_multi_device_mode, 0);
  EXPECT_STREQ(ge_get_cfg("MULTI_DEVICE_JTAG"), "OFF");
  EXPECT_TRUE(grayed(PGM_CMD_MULTI_DEVICE_JTAG));
  EXPECT_EQ(pgm_logfile_on, 1);
  // Any value other than OFF seems a file name to the log setting, so even "on" ends up in the
  // log's name.
  EXPECT_NE(std::string(pgm_logfile_name).find("on"), std::string::npos);
  close();
  // Lower case is accepted: "sof" selects type 66, while "POF" above gave 0.
  ge_put_cfg("PROGRAMMER_SHOW_FILE_TYPE", "sof");
  ge_put_cfg("PROGRAMMER_LOG", "OFF");
  open();
  EXPECT_EQ(pgm_dlg_file_type, 66);
  EXPECT_EQ(pgm_logfile_on, 0);
}

TEST_F(WindowTest, TheDesignsFileIsSearchedPofSofJedec) {
  hardware(Hardware::none);
  make_pof("RG1032J44", "counter.pof");
  // The search goes by the design's name, so under the name keep.pof the file is not found.
  std::filesystem::rename(file("counter.pof"), file("keep.pof"));
  open();
  EXPECT_EQ(pgm_single_tree_info.file_loaded, 0) << "no file, no message";
  EXPECT_EQ(pgm_filename_text(), "");
  std::filesystem::copy_file(file("keep.pof"), file("counter.pof"));
  // Announcing the same design again repeats the search, which now finds the copy.
  SendMessage(window, PGM_QLSM_DESIGN_CHANGE, 0, reinterpret_cast<LPARAM>(file("counter.tdf").c_str()));
  EXPECT_EQ(pgm_filename_text(), "File: counter.pof");
}

TEST_F(WindowTest, WithTheCableANewerSofWinsOverThePof) {
  make_pof("RG1032J44", "counter.pof");
  qls_test::write_file(file("counter.fit"), "fit\n");
  qls_test::write_file(file("counter.sof"), "not really\n");
  // Fixed times are set because files written moments apart could carry nearly equal stamps. The
  // fit file gets 1000000000, so the freshly written SOF is newer and wins; at 900000000 the SOF
  // is older and loses.
  utimbuf old{1000000000, 1000000000};
  utime(file("counter.fit").c_str(), &old);
  EXPECT_TRUE(pgm_part_type_is_lattix("counter"));
  utimbuf older{900000000, 900000000};
  utime(file("counter.sof").c_str(), &older);
  EXPECT_FALSE(pgm_part_type_is_lattix("counter"));
  std::filesystem::remove(file("counter.fit"));
  EXPECT_TRUE(pgm_part_type_is_lattix("counter")) << "no fit file: any SOF is current";
  hardware(Hardware::cable);
  open();
  // The SOF holds no valid data, so loading it fails, and the message naming it proves that it was
  // tried.
  EXPECT_TRUE(said("counter.sof")) << "the SOF was tried first: " << texts();
}

TEST_F(WindowTest, PruneStringAndFuseCounts) {
  char out[64];
  // Each line is trimmed, empty ones are dropped and the rest are joined by a single newline. An
  // empty input returns null instead of an empty string.
  EXPECT_STREQ(pgm_prune_string("  a  \r\n\r\n  b  ", out), "a\nb");
  EXPECT_EQ(pgm_prune_string("", out), nullptr);
  // Eleven lines go in and ten come out, without a newline after the last: 10 * 4 + 9 = 49
  // characters.
  std::string eleven;
  for (int k = 0; k < 11; ++k) eleven += "line\n";
  char many[128];
  pgm_prune_string(eleven.c_str(), many);
  EXPECT_EQ(std::string(many), "line\nline\nline\nline\nline\nline\nline\nline\nline\nline");
  // The two arrays pair up by index, so an entry must be added to or removed from both at the same
  // place. The counts ascend but the types do not.
  const std::uint32_t counts[33] = {2916,  6482,  9434,  13124, 14672, 15852, 17402, 29424,  29456,  29488,  31704,
                                    42490, 42515, 44352, 44376, 44400, 46724, 59104, 59136,  59168,  59200,  64208,
                                    73880, 73920, 73960, 85824, 86656, 89184, 118848, 118912, 189696, 222912, 304640};
  const int types[33] = {27, 28, 51, 1, 10, 84, 29, 11, 12, 13, 86, 30, 50, 14, 15, 16, 3,
                         17, 18, 19, 20, 87, 21, 22, 23, 31, 4,  24, 25, 26, 6,  8,  9};
  for (int k = 0; k < 33; ++k) EXPECT_EQ(pgm_part_type_of_fuse_count(counts[k]), types[k]) << counts[k];
  // The match is exact: 2916 is type 27, and one fuse more gives 0 for no part.
  EXPECT_EQ(pgm_part_type_of_fuse_count(2917), 0);
}

TEST_F(WindowTest, SecurityBitCyclesAndStopSetsTheAbort) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::none);
  open();
  // Without a chain the command switches between two states, here 1 to 0 and back to 1.
  pgm_security_bit = 1;
  SendMessage(window, WM_COMMAND, PGM_CMD_SECURITY_BIT, 0);
  EXPECT_EQ(pgm_security_bit, 0);
  SendMessage(window, WM_COMMAND, PGM_CMD_SECURITY_BIT, 0);
  EXPECT_EQ(pgm_security_bit, 1);
  pgm_abort = 0;
  SendMessage(window, WM_COMMAND, PGM_CMD_STOP, 0);
  EXPECT_EQ(pgm_abort, 0) << "Stop is disabled at rest";
  // A close while an operation runs waits for its end.
  pgm_active = 1;
  SendMessage(window, PGM_QLSM_CLOSE, 0, reinterpret_cast<LPARAM>(window));
  // The request is only noted while pgm_active is set, and the window stays alive.
  EXPECT_EQ(pgm_closing, 1);
  EXPECT_NE(pgm_child_window, nullptr);
  // Both flags are cleared by hand because no real operation ends here; otherwise the fixture's
  // close would be put off as well.
  pgm_active = 0;
  pgm_closing = 0;
  // The file-change broadcast frees its block whatever the type.
  void* block = ge_alloc(16);
  // The window owns the block once the message is sent, so the test must not free it, and the
  // second message needs a new one. Type 14 leaves the reload flag alone, while 23 sets it.
  SendMessage(window, PGM_QLSM_FILE_CHANGED, 14, reinterpret_cast<LPARAM>(block));
  EXPECT_EQ(pgm_reload_scf, 0);
  block = ge_alloc(16);
  SendMessage(window, PGM_QLSM_FILE_CHANGED, 23, reinterpret_cast<LPARAM>(block));
  EXPECT_EQ(pgm_reload_scf, 1);
  pgm_reload_scf = 0;
}

}  // namespace

namespace {

TEST_F(WindowTest, ADoubleClickOnTheFileLineOpensTheFileDialog) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::none);
  open();
  // The middle of the file line's rectangle is hit whatever layout the window got.
  const LPARAM at = MAKELPARAM((pgm_filename_rect.left + pgm_filename_rect.right) / 2,
                               (pgm_filename_rect.top + pgm_filename_rect.bottom) / 2);
  std::string title;
  using namespace pgmwin_test;
  const int left = with_steps({[&](HWND d) {
                                 char t[128] = "";
                                 GetWindowText(d, t, sizeof t);
                                 title = t;
                               },
                               click(IDCANCEL)},
                              [&] {
                                EXPECT_EQ(SendMessage(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at), 0);
                                // Runs anything the double click posted while the step timer is
                                // still alive; a dialog opened after with_steps had ended would
                                // have nothing to close it.
                                MSG m;
                                while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
                              });
  // Zero left shows that a dialog did open and took both steps.
  EXPECT_EQ(left, 0);
  EXPECT_EQ(title, "Select Programming File");
}

}  // namespace

namespace {

TEST_F(WindowTest, TheShellsMessagesDriveTheButtonsAndTheQueries) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::unit);
  open();
  // The checks that follow look for changes from enabled, so they mean nothing unless the button
  // starts that way.
  ASSERT_TRUE(enabled(pgm_program_button));
  // Another tool's task disables the operations; the programmer's own does not count.
  SendMessage(window, PGM_QLSM_TASK_BEGIN, 6, 0);
  EXPECT_TRUE(enabled(pgm_program_button));
  SendMessage(window, PGM_QLSM_TASK_BEGIN, 4, 0);
  EXPECT_FALSE(enabled(pgm_program_button));
  SendMessage(window, PGM_QLSM_TASK_END, 4, 0);
  EXPECT_TRUE(enabled(pgm_program_button));
  EXPECT_EQ(pgm_filename_text(), "File: counter.pof") << "the compile's end reloads the design's file";
  // The hardware setup of another client takes the hardware away and gives it back.
  SendMessage(window, PGM_QLSM_HARDWARE, 1, 0);
  // The driver is really closed, not just hidden: the handle goes to 0 and the second message
  // opens it again.
  EXPECT_EQ(pgm_driver_handle, 0);
  EXPECT_FALSE(enabled(pgm_program_button));
  SendMessage(window, PGM_QLSM_HARDWARE, 2, 0);
  EXPECT_NE(pgm_driver_handle, 0);
  EXPECT_TRUE(enabled(pgm_program_button));
  // The queries: idle yes; running, the user's answer decides and a yes stops it.
  EXPECT_EQ(SendMessage(window, PGM_QLSM_CLOSE_QUERY, 0, 0), 1);
  pgm_active = 1;
  pgm_abort = 0;
  // Cancel refuses the query and leaves the operation alone; OK grants it and also sets pgm_abort.
  shell.rec.box_answer = IDCANCEL;
  EXPECT_EQ(SendMessage(window, PGM_QLSM_QUERY_DESIGN_CHANGE, 0, 0), 0);
  EXPECT_EQ(pgm_abort, 0);
  shell.rec.box_answer = IDOK;
  EXPECT_EQ(SendMessage(window, PGM_QLSM_CLOSE_QUERY, 0, 0), 1);
  EXPECT_EQ(pgm_abort, 1);
  // The abort is only a request, so the task still counts as running until pgm_active is cleared.
  EXPECT_EQ(SendMessage(window, PGM_QLSM_IS_TASK_RUNNING, 0, 0), 1);
  pgm_active = 0;
  pgm_abort = 0;
  // The shell's run button repeats the default action through its command.
  shell.rec.boxes.clear();
  SendMessage(window, PGM_QLSM_BUTTON, 0, 0);
  // The button message leaves its command in the queue, and nothing runs until the queue is
  // pumped.
  pgmwin_test::pump();
  EXPECT_TRUE(said("silicon ID does not match")) << texts();
  EXPECT_EQ(pgm_last_command, PGM_CMD_PROGRAM);
}

TEST_F(WindowTest, MenuStatesAndTheChainMode) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::cable);
  open();
  pgm_set_menu_state();
  EXPECT_FALSE(grayed(PGM_CMD_SAVE_DATA));
  EXPECT_FALSE(grayed(PGM_CMD_MULTI_DEVICE_JTAG));
  EXPECT_TRUE(grayed(PGM_CMD_ARCHIVE_JTAG)) << "no chain list";
  EXPECT_TRUE(grayed(PGM_CMD_SAVE_JCF));
  pgm_active = 1;
  // Setting pgm_active does not touch the menu; the items change when this call computes them
  // again.
  pgm_set_menu_state();
  for (int id : {PGM_CMD_SELECT_FILE, PGM_CMD_SAVE_DATA, PGM_CMD_INPUTS_OUTPUTS, PGM_CMD_SELECT_DEVICE,
                 PGM_CMD_HARDWARE_SETUP, PGM_CMD_MULTI_DEVICE_JTAG, PGM_CMD_JTAG_SETUP, PGM_CMD_RESTORE_JCF})
    EXPECT_TRUE(grayed(id)) << std::hex << id;
  EXPECT_FALSE(grayed(PGM_CMD_OPTIONAL_VERIFY));
  pgm_active = 0;
  // The command toggles the mode and stores it in the configuration at once; sending it again
  // below undoes both.
  SendMessage(window, WM_COMMAND, PGM_CMD_MULTI_DEVICE_JTAG, 0);
  EXPECT_EQ(pgm_multi_device_mode, 1);
  EXPECT_TRUE(checked_item(PGM_CMD_MULTI_DEVICE_JTAG));
  EXPECT_STREQ(ge_get_cfg("MULTI_DEVICE_JTAG"), "ON");
  pgm_set_menu_state();
  EXPECT_TRUE(grayed(PGM_CMD_SAVE_DATA)) << "no saving in chain mode";
  // Security Bit in chain mode cycles by the chain's devices.
  pgm_security_bit = 0;
  SendMessage(window, WM_COMMAND, PGM_CMD_SECURITY_BIT, 0);
  EXPECT_EQ(pgm_security_bit, 1) << "an empty chain never gives the mixed state";
  SendMessage(window, WM_COMMAND, PGM_CMD_MULTI_DEVICE_JTAG, 0);
  EXPECT_EQ(pgm_multi_device_mode, 0);
  EXPECT_STREQ(ge_get_cfg("MULTI_DEVICE_JTAG"), "OFF");
  // Sound toggles in the same way, with each change written to the configuration.
  SendMessage(window, WM_COMMAND, PGM_CMD_SOUND, 0);
  EXPECT_EQ(pgm_sound, 1);
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_SOUND"), "ON");
  SendMessage(window, WM_COMMAND, PGM_CMD_SOUND, 0);
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_SOUND"), "OFF");
}

TEST_F(WindowTest, SaveAsProposesTheLoadedFileAndInputsOutputsKeepTheLog) {
  make_pof("RG1032J44", "counter.pof");
  hardware(Hardware::none);
  open();
  using namespace pgmwin_test;
  // The first step checks what the dialog proposes before the second overwrites the name; the
  // closing OK then saves under the new one.
  int left = with_steps({look([&](HWND d) {
                           EXPECT_EQ(item_text(d, PGM_ID_SA_NAME), file("counter.pof"));
                           EXPECT_EQ(item_text(d, PGM_ID_SA_TYPE), ".pof");
                           EXPECT_EQ(item_text(d, PGM_ID_SA_FILTER), "*.pof");
                           EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PGM_ID_SA_VECTORS))) << "no vectors loaded";
                         }),
                         text(PGM_ID_SA_NAME, file("copy.pof")), click(IDOK)},
                        [&] { SendMessage(window, WM_COMMAND, PGM_CMD_SAVE_DATA, 0); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(qls_test::file_exists(file("copy.pof"))) << texts();
  // BM_CLICK lets the control change its own check mark before it notifies the dialog, which the
  // click() helper does not do. The steps below read those marks.
  const auto press = [](int id) -> Step { return [id](HWND d) { SendDlgItemMessage(d, id, BM_CLICK, 0, 0); }; };
  // The two boxes depend on each other: checking 17940 also checks 17942, and clearing 17942
  // clears 17940. The last press turns 17942 on again so that OK keeps a log.
  left = with_steps({press(17940),
                     look([](HWND d) {
                       EXPECT_EQ(IsDlgButtonChecked(d, 17942), BST_CHECKED) << "starting anew writes a log";
                     }),
                     press(17942),
                     look([](HWND d) {
                       EXPECT_EQ(IsDlgButtonChecked(d, 17940), BST_UNCHECKED) << "no log, nothing to start anew";
                     }),
                     press(17942), text(17931, file("run.plf")), click(IDOK)},
                    [&] { SendMessage(window, WM_COMMAND, PGM_CMD_INPUTS_OUTPUTS, 0); });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pgm_logfile_on, 1);
  // The setting stores the log's path itself instead of ON, which is why start-up reads the value
  // as a name.
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_LOG"), file("run.plf").c_str());
}

}  // namespace
