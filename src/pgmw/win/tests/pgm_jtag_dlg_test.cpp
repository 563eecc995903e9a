// The JTAG chain dialogs: rows added, changed, deleted and moved with their
// numbers, the statistics line, OK's checks, a device added in the device
// attributes dialog, the chain the hardware detects (the programming unit
// model posing as the download cable), and the archive of a chain.

#include <filesystem>
#include <string>
#include <vector>

#include "genlib/ge_pof.h"
#include "pgmw/win/pgm_win_devops.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using namespace pgmwin_test;

// Fixture for the chain setup dialog. A test calls start(), then hands with_steps a list of steps
// and a call that opens the dialog; the steps act on the window from inside that call. The number
// with_steps returns is the count of steps not run, so 0 shows that the dialog stayed open, or
// closed, just where the test expected.
class JtagDialogs : public ProgrammerWindow {
 protected:
  std::string bin;
  void SetUp() override {
    ProgrammerWindow::SetUp();
    // A program directory of the test's own: the dialogs write the device file there.
    bin = file("bin");
    std::filesystem::create_directory(bin);
    // Copies, because adding a device rewrites jtaginfo.crf: the installed file stays as it is,
    // and a test can read the result back from bin.
    for (const char* name : {"partinfo.crf", "jtaginfo.crf"})
      std::filesystem::copy_file(qls_test::bin_dir() + "/" + name, bin + "/" + name);
    // The path is set before the part information is dropped, so that what is loaded next comes
    // from the copies in bin. No quellis file is put there; the path serves to give the directory.
    ge_set_exe_path((bin + "/quellis").c_str());
    ge_free_part_and_family_info();
  }
  // Call once per test, before the dialog is opened. MYDEV is appended to the device list after
  // open(), so the tests can choose it by name and rely on its length of 8 and its code 0x1234.
  void start(Hardware h) {
    hardware(h);
    // Each pair is an instruction register length and an ID code, in chain order. They answer to
    // SL2114J68, SL2127J68 and MYDEV, and the lengths add up to 10 + 10 + 8 = 28.
    if (h == Hardware::cable)
      pgm_unit::unit().chain = {{10, 0x135720DD}, {10, 0x1357F0DD}, {8, 0x00001234}};
    open();
    pgm_jtag_device d;
    d.name = "MYDEV";
    d.ir_length = 8;
    d.id_code = 0x1234;
    pgm_jtag_device_info_list.push_back(d);
  }
  // Writes a small programming file whose second text packet names the part; the check for a file
  // that does not suit its device needs a readable file made for another part.
  std::string pof(const std::string& name, const std::string& part) {
    ge_pof_image f;
    f.begin(14, 4);
    f.text_packet(1, "t");
    f.text_packet(2, part);
    // The 16 is the length of the packet's body and must match the fields written after it: 4 + 2
    // + 4 + 2 + 4 bytes.
    f.packet(17, 16), f.u32(0), f.u16(0), f.u32(32), f.u16(1), f.u32(0);
    f.finish();
    qls_test::write_bytes(file(name), f.bytes);
    return file(name);
  }
  // Chooses a device in the combo box without pressing a button. CB_SETCURSEL sends no
  // notification, so the dialog sees the choice when Add is pressed.
  static Step device(const std::string& name) {
    return [name](HWND d) {
      // A start index of -1 searches the list from its top. A name that isn't found gives CB_ERR,
      // which is also -1, and CB_SETCURSEL then clears the selection.
      const LRESULT at = SendDlgItemMessage(d, PGM_ID_JS_DEVICE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(name.c_str()));
      SendDlgItemMessage(d, PGM_ID_JS_DEVICE, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    };
  }
  // Makes the row with this zero-based index the one selected row; -1 leaves none selected. Row
  // number 1 on the screen is index 0 here.
  static Step select_row(int index) {
    return [index](HWND d) {
      // With index -1, LB_SETSEL acts on the whole list, so rows selected earlier don't stay
      // selected beside the new one.
      SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_SETSEL, FALSE, -1);
      if (index >= 0) SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_SETSEL, TRUE, index);
      // A selection set by message sends no LBN_SELCHANGE. Without this line the dialog would not
      // bring its buttons up to date, such as the caption that turns from Add to Change.
      SendMessage(d, WM_COMMAND, MAKEWPARAM(PGM_ID_JS_LIST, LBN_SELCHANGE), 0);
    };
  }
  static std::vector<std::string> rows(HWND d) {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < n; ++k) {
      // LB_GETTEXT is given no buffer size, so the array must hold the longest row a test makes,
      // its path included.
      char t[1100] = "";
      SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(t));
      out.emplace_back(t);
    }
    return out;
  }
  // Presses the button that either adds or changes. With no row selected the new row goes in at
  // the top; with one selected, that row is overwritten. The new row is left selected, so tests
  // put select_row(-1) between two adds.
  static Step add(const std::string& name, const std::string& path = "") {
    return [name, path](HWND d) {
      device(name)(d);
      SetDlgItemText(d, PGM_ID_JS_FILE, path.c_str());
      SendMessage(d, WM_COMMAND, PGM_ID_JS_ADD, 0);
    };
  }
};

// The devices are added from the last to the first, since each new row goes in at the top: MYDEV,
// added first, ends as row 3.
TEST_F(JtagDialogs, RowsAreNumberedAndCounted) {
  start(Hardware::none);
  const int left = with_steps(
      {look([](HWND d) {
         EXPECT_EQ(item_text(d, PGM_ID_JS_STATS), "List is empty");
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PGM_ID_JS_CLEAR)));
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PGM_ID_JS_SAVE)));
         EXPECT_EQ(item_text(d, PGM_ID_JS_HARDWARE), "No programming hardware is installed");
       }),
       add("MYDEV"), select_row(-1), add("SL2127J68"), select_row(-1), add("SL2114J68"),
       look([](HWND d) {
         EXPECT_EQ(rows(d), (std::vector<std::string>{"1\tSL2114J68\t<none>", "2\tSL2127J68\t<none>", "3\tMYDEV\t<none>"}));
         // 28 is the sum of the register lengths: 10 for each of the two SL parts and 8 for MYDEV.
         EXPECT_EQ(item_text(d, PGM_ID_JS_STATS), "List contains 3 devices with total instruction register length of 28");
         EXPECT_EQ(item_text(d, PGM_ID_JS_ADD), "Ch&ange") << "the new row is selected";
       }),
       // Change the selected row in place.
       select_row(1), add("MYDEV"),
       look([](HWND d) {
         // Index 1 is row 2, which held SL2127J68. The count below shows that the row was replaced
         // and none added.
         EXPECT_EQ(rows(d)[1], "2\tMYDEV\t<none>");
         EXPECT_EQ(rows(d).size(), 3u);
       }),
       // Move the last row up, then delete row 1.
       select_row(2), [](HWND d) { SendMessage(d, WM_COMMAND, PGM_ID_JS_UP, 0); },
       look([](HWND d) {
         EXPECT_EQ(rows(d), (std::vector<std::string>{"1\tSL2114J68\t<none>", "2\tMYDEV\t<none>", "3\tMYDEV\t<none>"}));
       }),
       select_row(0), [](HWND d) { SendMessage(d, WM_COMMAND, PGM_ID_JS_DELETE, 0); },
       look([](HWND d) {
         // Deleting row 1 moves the others up and numbers them from 1 again. No row is selected
         // afterwards, hence the Add caption and the disabled Delete button.
         EXPECT_EQ(rows(d), (std::vector<std::string>{"1\tMYDEV\t<none>", "2\tMYDEV\t<none>"}));
         EXPECT_EQ(item_text(d, PGM_ID_JS_ADD), "&Add");
         EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, PGM_ID_JS_DELETE)));
       }),
       click(IDOK)},
      [&] { EXPECT_EQ(pgm_jtag_setup(window), 1); });
  EXPECT_EQ(left, 0);
  // OK has carried the dialog's rows into the global chain and its length into the settings, where
  // it is kept as text.
  ASSERT_EQ(pgm_jtag_chain_list.size(), 2u);
  EXPECT_EQ(pgm_jtag_chain_list[0].device_name, "MYDEV");
  EXPECT_STREQ(ge_get_cfg("PGM_JTAG_COUNT"), "2");
}

// Every label and button text of the chain dialog fits on one line of its
// control in the dialog's font with a tenth to spare, so that none is cut
// where the display's font is a little wider than the one measured here.
TEST_F(JtagDialogs, EveryLabelFitsItsControl) {
  start(Hardware::none);
  // Gathers the texts that don't fit instead of stopping at the first, so one failing run names
  // them together with their widths.
  std::vector<std::string> cut;
  with_steps({look([&](HWND d) {
                // WM_GETFONT gives null when the dialog uses the system font; the measurement
                // below then selects that font itself.
                const HFONT font = reinterpret_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0));
                for (HWND c = GetWindow(d, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
                  char cls[32] = "", text[256] = "";
                  GetClassName(c, cls, sizeof cls);
                  GetWindowText(c, text, sizeof text);
                  // Labels and buttons have fixed texts. Other controls, such as the lists and
                  // edit boxes, hold contents that may be longer than the control, and empty texts
                  // have nothing to measure.
                  if ((std::string(cls) != "STATIC" && std::string(cls) != "BUTTON") || text[0] == '\0') continue;
                  std::string shown;
                  // The ampersand marks the access key and takes no width of its own: "Ch&ange" is
                  // measured as "Change".
                  for (const char* t = text; *t; ++t)
                    if (*t != '&') shown += *t;
                  HDC dc = GetDC(c);
                  HGDIOBJ old = SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
                  SIZE size{};
                  GetTextExtentPoint(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
                  // The old font goes back before the context is released, as GDI requires of a
                  // selected object.
                  SelectObject(dc, old);
                  ReleaseDC(c, dc);
                  RECT rc;
                  GetClientRect(c, &rc);
                  // A button keeps a few pixels for its frame.
                  const int room = rc.right - rc.left - (std::string(cls) == "BUTTON" ? 4 : 0);
                  // Whole-number form of "wider than nine tenths of the room": in a room of 100
                  // pixels a text of 90 passes (900 against 900) and one of 91 is reported.
                  if (size.cx * 10 > room * 9) cut.push_back(shown + " (" + std::to_string(size.cx) + " > " + std::to_string(room) + ")");
                }
              }),
              click(IDCANCEL)},
             [&] { pgm_jtag_setup(window); });
  EXPECT_TRUE(cut.empty()) << ::testing::PrintToString(cut);
}

// A path longer than the chain list is wide scrolls sideways into view:
// the list's extent takes in the whole row, and scrolled to its right end
// the row ends at the list's right edge.
TEST_F(JtagDialogs, ALongPathScrollsIntoTheChainList) {
  start(Hardware::none);
  // 139 characters, meant to be wider than the list in the dialog's font; the first check on the
  // extent confirms that it is.
  const std::string path = "/" + std::string(60, 'd') + "/" + std::string(60, 'e') + "/chain_device.pof";
  with_steps({add("MYDEV", path),
              look([&](HWND d) {
                HWND list = GetDlgItem(d, PGM_ID_JS_LIST);
                RECT box{}, row{};
                GetClientRect(list, &box);
                const LRESULT extent = SendMessage(list, LB_GETHORIZONTALEXTENT, 0, 0);
                EXPECT_GT(extent, box.right) << "the row is wider than the list";
                HDC dc = GetDC(list);
                // Measured in the dialog's font, as the extent can only be compared with a width
                // taken in the font the rows are drawn in.
                HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(d, WM_GETFONT, 0, 0)));
                SIZE size{};
                GetTextExtentPoint32(dc, path.c_str(), static_cast<int>(path.size()), &size);
                SelectObject(dc, old);
                ReleaseDC(list, dc);
                // At least, not equal: the row also holds its number and the device name in front
                // of the path.
                EXPECT_GE(extent, size.cx) << "the extent takes in the whole path";
                SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
                EXPECT_EQ(row.left, 0);
                SendMessage(list, WM_HSCROLL, SB_RIGHT, 0);
                EXPECT_GT(GetScrollPos(list, SB_HORZ), 0);
                // LB_GETITEMRECT gives the row in client coordinates, so scrolling shifts it. With
                // an extent of 900 and a list 400 wide, the row would now run from -500 to 400.
                SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
                EXPECT_EQ(row.right, box.right) << "the row's end in view";
                SendMessage(list, WM_HSCROLL, SB_LEFT, 0);
                SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
                EXPECT_EQ(row.left, 0);
              }),
              click(IDCANCEL)},
             [&] { pgm_jtag_setup(window); });
}

// Both refusals work alike: OK reports the trouble and leaves the dialog open, so the Cancel step
// after it still has a window to act on. If OK had closed the dialog, that step would be left over
// and the count would not be 0.
TEST_F(JtagDialogs, OkRefusesUnknownDevicesAndUnsuitedFiles) {
  start(Hardware::none);
  const std::string other = pof("other.pof", "RG1032J44");
  int left = with_steps({[](HWND d) {
                           // The row is put straight into the list box, past the Add button, since
                           // the device box offers no such name to choose.
                           SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_ADDSTRING, 0,
                                              reinterpret_cast<LPARAM>("1\tNOSUCH\t<none>"));
                         },
                         click(IDOK), click(IDCANCEL)},
                        [&] { EXPECT_EQ(pgm_jtag_setup(window), 0); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(said("NOSUCH")) << texts();
  // Messages pile up in the record; clearing it lets the next check see those of the second run
  // alone.
  shell.rec.boxes.clear();
  left = with_steps({add("SL2114J68", other), click(IDOK), click(IDCANCEL)}, [&] { pgm_jtag_setup(window); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(said("does not suit")) << texts();
  EXPECT_TRUE(pgm_jtag_chain_list.empty()) << "Cancel leaves the chain as it was";
}

TEST_F(JtagDialogs, ADeviceAddedInTheAttributesHeadsTheDeviceFile) {
  start(Hardware::none);
  // The command is posted, not sent: the attributes dialog is modal, and a sent message would not
  // return until it closed, while the next steps have to run inside it.
  const int left = with_steps(
      {[](HWND d) { PostMessage(d, WM_COMMAND, PGM_ID_JS_ATTRIBUTES, 0); },
       text(PGM_ID_JA_NAME, "NEWCHIP"), text(PGM_ID_JA_IR, "6"),
       look([](HWND d) {
         EXPECT_EQ(item_text(d, PGM_ID_JA_ADD), "&Add");
         EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, PGM_ID_JA_ADD)));
       }),
       click(PGM_ID_JA_ADD), click(IDOK),
       look([](HWND d) {
         // The chain dialog was open all along, so finding the name here shows that its device box
         // was filled again after the attributes dialog closed.
         EXPECT_NE(SendDlgItemMessage(d, PGM_ID_JS_DEVICE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("NEWCHIP")),
                   CB_ERR);
       }),
       click(IDCANCEL)},
      [&] { pgm_jtag_setup(window); });
  EXPECT_EQ(left, 0);
  // The chain dialog was left with Cancel, yet the device stays: the device file is written apart
  // from the chain.
  const std::string devices = qls_test::read_file(bin + "/jtaginfo.crf");
  EXPECT_NE(devices.find("NEWCHIP"), std::string::npos) << devices;
  // Offsets in the text stand for order, so a smaller one means that the new device comes earlier
  // in the file.
  EXPECT_LT(devices.find("NEWCHIP"), devices.find("BS2062J44")) << devices;
}

TEST_F(JtagDialogs, DetectCompareTheChainTheCableFinds) {
  start(Hardware::cable);
  ASSERT_EQ(pgm_hardware_box, 13);
  // Added from the bottom up, the rows read SL2114J68, SL2127J68, MYDEV, the order in which
  // start() sets up the cable's chain.
  int left = with_steps({add("MYDEV"), select_row(-1), add("SL2127J68"), select_row(-1), add("SL2114J68"),
                         click(PGM_ID_JS_DETECT),
                         look([](HWND d) {
                           EXPECT_EQ(item_text(d, PGM_ID_JS_HARDWARE),
                                     "Detected 3 devices with total instruction register length of 28");
                         }),
                         click(IDCANCEL)},
                        [&] { pgm_jtag_setup(window); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(said("matches the list")) << texts();
  shell.rec.boxes.clear();
  // Index 1 is position 2 in the message. The length stays 10, so the ID code is the one
  // difference; the message shows it in eight digits, leading zero included.
  pgm_unit::unit().chain[1].second = 0x0BADC0DE;
  left = with_steps({add("MYDEV"), select_row(-1), add("SL2127J68"), select_row(-1), add("SL2114J68"),
                     click(PGM_ID_JS_DETECT), click(IDCANCEL)},
                    [&] { pgm_jtag_setup(window); });
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(said("position 2 (SL2127J68): expected ID code '1357F0DD', detected ID code '0BADC0DE'")) << texts();
}

// The two Basalt parts the installed device file lists with the chain
// checks' two codes may read no ID code on the chain; no other part may.
TEST_F(JtagDialogs, PgmNoIdCodeStandsOnlyForTheTwoBasaltParts) {
  // The expected lines are built from the constants the code uses, so the test fails if the device
  // file and those constants drift apart.
  const std::string devices = qls_test::read_file(bin + "/jtaginfo.crf");
  char line[64];
  std::snprintf(line, sizeof line, "BS2062J44 1 10 0 %X\n", static_cast<unsigned>(PGM_BASALT_A_JTAG_ID));
  EXPECT_NE(devices.find(line), std::string::npos) << devices;
  std::snprintf(line, sizeof line, "BS6080Q208 1 10 0 %X\n", static_cast<unsigned>(PGM_BASALT_D_JTAG_ID));
  EXPECT_NE(devices.find(line), std::string::npos) << devices;
  start(Hardware::cable);
  struct Case {
    // A code of 0 stands for a device that gives no ID code. In the first case both Basalt parts
    // do so and the chain still matches; in the second SL2127J68 does so at position 3 and is
    // reported.
    std::vector<std::pair<int, std::uint32_t>> chain;  // as the cable reads it
    const char* said;
  } const cases[] = {
      {{{10, 0}, {10, 0}, {10, 0x1357F0DD}}, "matches the list"},
      {{{10, 0}, {10, 0x15A500DD}, {10, 0}}, "position 3 (SL2127J68): expected ID code '1357F0DD', detected no ID code"},
  };
  for (const Case& c : cases) {
    // The chain is replaced for each case, and Cancel at the end of the steps keeps its rows out
    // of the next one.
    pgm_unit::unit().chain = c.chain;
    shell.rec.boxes.clear();
    // With no row selected a row is added at the top: BS2062J44, BS6080Q208, SL2127J68.
    const int left = with_steps({add("SL2127J68"), select_row(-1), add("BS6080Q208"), select_row(-1), add("BS2062J44"),
                                 look([](HWND d) {
                                   EXPECT_EQ(rows(d), (std::vector<std::string>{"1\tBS2062J44\t<none>",
                                                                                "2\tBS6080Q208\t<none>",
                                                                                "3\tSL2127J68\t<none>"}));
                                 }),
                                 click(PGM_ID_JS_DETECT), click(IDCANCEL)},
                                [&] { pgm_jtag_setup(window); });
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(said(c.said)) << texts();
  }
}

TEST_F(JtagDialogs, TheArchiveHoldsTheChainFileAndTheCopies) {
  start(Hardware::none);
  std::filesystem::create_directory(file("a"));
  std::filesystem::create_directory(file("b"));
  const std::string one = file("a/one.pof"), two = file("b/two.pof");
  qls_test::write_file(one, "1");
  qls_test::write_file(two, "2");
  // The flag is true where a position has a programming file. The files lie in two directories, so
  // the archive must bring them into one.
  pgm_jtag_chain_list = {{"SL2114J68", true, one}, {"MYDEV", false, ""}, {"SL2127J68", true, two}};
  ASSERT_EQ(pgm_jtag_archive_write(dir.path().c_str(), "top.dir/", "top.jcf"), 1);
  const std::string jcf = qls_test::read_file(file("top.dir/top.jcf"));
  // Files are named without their directories, because the copies lie beside the chain file. A
  // position without a file is written with the device's data instead: for MYDEV the length 8 and,
  // in hexadecimal, the code 1234.
  EXPECT_EQ(jcf, "JCF001\nSL2114J68 one.pof\nMYDEV (8,0,1234)\nSL2127J68 two.pof\n");
  EXPECT_EQ(qls_test::read_file(file("top.dir/one.pof")), "1");
  EXPECT_EQ(qls_test::read_file(file("top.dir/two.pof")), "2");
  // Two files of one name are refused before anything is copied.
  qls_test::write_file(file("b/one.pof"), "other");
  // a/one.pof and b/one.pof would both be copied to one.pof, and the second would overwrite the
  // first.
  pgm_jtag_chain_list[2].file_path = file("b/one.pof");
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_jtag_archive_write(dir.path().c_str(), "second.dir", "top.jcf"), 0);
  EXPECT_TRUE(said("same name")) << texts();
  // The check comes before the directory is made, so a refusal leaves nothing behind on the disk.
  EXPECT_FALSE(std::filesystem::exists(file("second.dir")));
  // A chain file name with a directory, and a path that is a file.
  pgm_jtag_chain_list[2].file_path = two;
  // With the third path put back, the chain itself is in order again and the refusals below come
  // from the names passed in.
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_jtag_archive_write(dir.path().c_str(), "x.dir", "sub/top.jcf"), 0);
  EXPECT_TRUE(said("sub/top.jcf")) << texts();
  EXPECT_EQ(pgm_jtag_archive_write(dir.path().c_str(), "a/one.pof", "top.jcf"), 0);
  EXPECT_TRUE(said("not a directory")) << texts();
  // The chain is global; emptied here, it does not show up as rows in a later test's dialog.
  pgm_free_jtag_chain_list();
}

}  // namespace
