// What leaves a Message Processor window: printed pages (a PDF from the
// window layer's printer, read back as pixels), the text
// message file of "Save Messages As", the select command's dialog, and the
// floorplan names handed to the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "msg_window_fixture.h"
#include "prtw/prt.h"
#include "nam/nam.h"

namespace fs = std::filesystem;

// Print jobs begun since the test last looked.
int runs_base = 0;
// The job count is not set back between tests, so a test sees its own jobs as the difference from
// runs_base, which has to be moved up before the step to be counted.
int print_runs() { return prt_get_print_job_count() - runs_base; }

namespace {

using namespace msg_window_test;

// Tests call this before the command that opens a dialog: SendMessage returns only when the dialog
// has been answered, so its keys must already be waiting.
void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}
void type(const std::string& s) {
  for (char c : s) MwInputChar(c);
}

bool have(const char* tool) {
  return qls_test::run_command(std::string("command -v ") + tool + " >/dev/null", nullptr) == 0;
}

// Gives -1 when pdfinfo fails or prints no "Pages:" entry. The 6 skips the label and atoi passes
// over the padding: "Pages:   2" gives 2.
int pages(const std::string& pdf) {
  std::string out;
  if (qls_test::run_command("pdfinfo '" + pdf + "'", &out) != 0) return -1;
  auto at = out.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 6);
}

// A page rendered to grey pixels (pdftoppm, binary PGM).
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // Counts the rows from `from` up to, but not including, `to` that hold at least one pixel below
  // 128. `to` may lie past the page; `from` must not be negative, as it goes into the pixel index.
  int dark_rows(int from, int to) const {
    int rows = 0;
    for (int y = from; y < to && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixels[static_cast<std::size_t>(y * width + x)] < 128) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }
};

// With -singlefile the page number is left out of the file name, so the next call overwrites
// page.pgm; the pixels are therefore read into memory here. A failed run gives a Grey of height 0.
Grey render(const std::string& pdf, int page, const std::string& dir) {
  Grey g;
  const std::string base = dir + "/page";
  if (qls_test::run_command("pdftoppm -gray -r 40 -singlefile -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf + "' '" + base + "'",
                            nullptr) != 0) {
    return g;
  }
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int max = 0;
  in >> magic >> g.width >> g.height >> max;
  // One whitespace byte ends the PGM header and >> leaves it in the stream; without this get every
  // pixel would sit one place too far.
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width * g.height));
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

class MsgOutput : public MsgWindow {
 protected:
  void SetUp() override {
    MsgWindow::SetUp();
    // The current directory belongs to the whole process, so TearDown has to give it back or later
    // tests would run in this test's directory.
    old_cwd_ = fs::current_path();
    fs::current_path(dir_.path());  // the printer's file lands here
    runs_base = prt_get_print_job_count();
    msg_print_headers = 0;
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    MsgWindow::TearDown();
  }
  // Every print goes to this one name, so a test has to render the pages it wants before it prints
  // again.
  std::string pdf() const { return dir_.path() + "/Messages.pdf"; }
  fs::path old_cwd_;
};

// --- Printing -------------------------------------------------------------------------------------------------

// Line height and page height of the window layer's printer, measured as a
// print run measures a message.
struct PrinterPage {
  int line = 0;
  int height = 0;
};
PrinterPage printer_page() {
  PrinterPage p;
  HDC dc = CreateDC(nullptr, "PDF file", nullptr, nullptr);
  if (dc == nullptr) return p;
  p.height = GetDeviceCaps(dc, VERTRES);
  // DT_CALCRECT draws nothing: it wraps within this width and puts the measured height, external
  // leading included, into r.bottom.
  RECT r{0, 0, GetDeviceCaps(dc, HORZRES), 0};
  DrawText(dc, "Info: line", -1, &r,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX);
  p.line = r.bottom;
  DeleteDC(dc);
  return p;
}

// The last pixel row with ink, as a fraction of the page (0 for a blank page).
double last_ink(const Grey& g) {
  // Searching upwards, the first dark row found is the lowest. Its lower edge counts: on a page of
  // 440 rows, ink ending in row 219 gives 220 / 440 = 0.5. A page of height 0 never reaches the
  // division.
  for (int y = g.height - 1; y >= 0; --y) {
    if (g.dark_rows(y, y + 1) > 0) return static_cast<double>(y + 1) / g.height;
  }
  return 0;
}

TEST_F(MsgOutput, AMessageThatDoesNotFitStartsTheNextPage) {
  if (!have("pdftoppm") || !have("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
  const PrinterPage page = printer_page();
  ASSERT_GT(page.line, 0);
  // With 60 lines to a page, 50 single lines leave room for ten. The block has 1 + 28 + 1 = 30
  // lines, so it has to move to page 2 whole.
  const int per_page = page.height / page.line;
  // Single lines up to ten lines above the bottom, then a block of 30 lines.
  const int singles = per_page - 10;
  for (int i = 0; i < singles; ++i) add(MSG_TYPE_INFO, "Info: single " + std::to_string(i));
  std::string block = "Error: block begins";
  for (int i = 0; i < 28; ++i) block += "\n\tline " + std::to_string(i);
  block += "\nblock ends";
  add(MSG_TYPE_ERROR, block);
  add(MSG_TYPE_INFO, "Info: after the block");
  ASSERT_EQ(msg_print_messages(frame_, list()->first), 1);
  EXPECT_EQ(print_runs(), 1);
  ASSERT_EQ(pages(pdf()), 2);
  Grey first = render(pdf(), 1, dir_.path());
  Grey second = render(pdf(), 2, dir_.path());
  ASSERT_GT(first.height, 0);
  ASSERT_GT(second.height, 0);
  // As a fraction of the page, the printer's units can be compared with the rendered pixels.
  const double line = static_cast<double>(page.line) / page.height;
  // Ink ends a little above the lower edge of its line, hence the tolerance of 1.5 lines; a block
  // split over the pages would fill about ten more lines here and fail.
  EXPECT_NEAR(last_ink(first), singles * line, 1.5 * line) << "page 1 ends with the last single line";
  EXPECT_NEAR(last_ink(second), 31 * line, 1.5 * line) << "the whole block and the message after it on page 2";
  EXPECT_GT(first.dark_rows(0, first.height / 20), 0) << "page 1 starts at the top";
  EXPECT_GT(second.dark_rows(0, second.height / 20), 0) << "so does page 2";
}

// The same message is printed without and with headers, so whatever stands above the text on both
// pages cancels out and the header line alone remains as the difference.
TEST_F(MsgOutput, HeadersAddALineAtTheTopOfEveryPage) {
  if (!have("pdftoppm")) GTEST_SKIP() << "poppler-utils are not installed";
  add(MSG_TYPE_INFO, "Info: one message");
  ASSERT_EQ(msg_print_messages(frame_, list()->first), 1);
  const double plain = last_ink(render(pdf(), 1, dir_.path()));
  msg_print_headers = 1;
  ASSERT_EQ(msg_print_messages(frame_, list()->first), 1);
  const double with_header = last_ink(render(pdf(), 1, dir_.path()));
  const PrinterPage page = printer_page();
  const double line = static_cast<double>(page.line) / page.height;
  EXPECT_NEAR(with_header - plain, line, 0.5 * line);

  char header[256];
  prt_get_page_header_string(header, "Messages", 3);
  const std::string text = header;
  EXPECT_EQ(text.rfind("Quellis ", 0), 0u);
  EXPECT_NE(text.find("   File: MESSAGES   Date: "), std::string::npos);
  // The expected ending is exactly ten characters long, so this also shows that nothing follows
  // the page number.
  EXPECT_EQ(text.substr(text.size() - 10), "   Page: 3") << text;
}

TEST_F(MsgOutput, PrintDialogChoosesCopiesAndHeaders) {
  add(MSG_TYPE_INFO, "Info: printed");
  struct Case {
    const char* what;
    std::string copies;  // typed over the field
    bool click_headers;
    bool cancel;
    int runs;
    int headers;
  };
  // The cases run in this order and share msg_print_headers, which SetUp put to 0. In the last one
  // the check box changes the setting at the click, so Escape stops the printing but does not take
  // the setting back.
  const Case cases[] = {
      {"three copies, three jobs", "3", false, false, 3, 0},
      {"zero copies print nothing", "0", false, false, 0, 0},
      {"no number prints nothing", "x", false, false, 0, 0},
      {"headers switched on and cancelled: the setting stays", "1", true, true, 0, 1},
  };
  for (const Case& c : cases) {
    runs_base = prt_get_print_job_count();
    // Clears the proposed number first, so that the typed one stands alone in the field.
    key(VK_BACK);
    type(c.copies);
    if (c.click_headers) {
      key(VK_TAB);
      key(VK_SPACE);  // the headers check box
    }
    key(c.cancel ? VK_ESCAPE : VK_RETURN);
    SendMessage(window_, WM_COMMAND, IDM_MSG_PRINT, 0);
    EXPECT_EQ(print_runs(), c.runs) << c.what;
    EXPECT_EQ(msg_print_headers, c.headers) << c.what;
  }
  // The toolbar's immediate print prints once with the setting the dialog left.
  runs_base = prt_get_print_job_count();
  // Removed so that the file found below must come from this print and not from the three copies.
  fs::remove(pdf());
  SendMessage(window_, WM_COMMAND, IDM_MSG_PRINT_NOW, 0);
  EXPECT_EQ(print_runs(), 1);
  EXPECT_TRUE(fs::exists(pdf()));
}

// --- Save Messages As ----------------------------------------------------------------------------------------------

TEST_F(MsgOutput, SaveMessagesAsWritesTheTextMessageFile) {
  // \1 and \2 enclose a help name, which the saved text leaves out. They are octal escapes, so the
  // character after one must not be a digit from 0 to 7: "\27" would be a single character.
  add(MSG_TYPE_WARNING, "Warning: \1WGE 25\2first");
  add(MSG_TYPE_ERROR, "Error: second\n  continued");
  key(VK_RETURN);  // the proposed name
  SendMessage(window_, WM_COMMAND, IDM_MSG_SAVE_AS, 0);
  const std::string text = qls_test::read_file(dir_.path() + "/chip.mtf");
  EXPECT_EQ(text.rfind("% Quellis", 0), 0u) << "the header line";
  EXPECT_NE(text.find("\n\nWarning: first\nError: second\n  continued\n"), std::string::npos) << text;

  // Typed without directory or extension: the file still lands beside the design and gets .mtf.
  type("other");  // a name of the user's
  key(VK_RETURN);
  SendMessage(window_, WM_COMMAND, IDM_MSG_SAVE_AS, 0);
  EXPECT_TRUE(qls_test::file_exists(dir_.path() + "/other.mtf"));
  key(VK_ESCAPE);
  SendMessage(window_, WM_COMMAND, IDM_MSG_SAVE_AS, 0);
  EXPECT_FALSE(qls_test::file_exists(dir_.path() + "/chip.mtb"));
}

// --- The select command --------------------------------------------------------------------------------------------

TEST_F(MsgOutput, SelectCommandRestoresTheChosenEntry) {
  add(MSG_TYPE_ERROR, "Error: of the compiler");
  // Saves the compiler's messages as the first entry; the simulator's MSGM_DONE below adds the
  // second, and this order decides what the Down key reaches.
  SendMessage(window_, MSGM_DONE, 0, 0);
  msg_handle simulator = 0;
  msg_init(nullptr, 25, "Simulator", &simulator);
  msg_activate(simulator);
  HWND sim_window = msg_get_handle_record(simulator)->message_window;
  SendMessage(sim_window, MSGM_ADD, 0, reinterpret_cast<LPARAM>(make(MSG_TYPE_INFO, "Info: of the simulator")));
  SendMessage(sim_window, MSGM_DONE, 0, 0);
  msg_terminate(simulator);
  pump();
  ASSERT_FALSE(IsWindow(sim_window));

  // A new window for nothing yet offers the saved entries; Down picks the second.
  msg_current_handle = 0;
  HWND fresh = reinterpret_cast<HWND>(SendMessage(frame_, QLSM_CREATE_APP, 7, 0));
  ASSERT_TRUE(msg_is_processor_window(fresh));
  key(VK_DOWN);
  key(VK_RETURN);
  SendMessage(fresh, WM_COMMAND, IDM_MSG_SELECT, 0);
  // Taken from the new window directly, because list() looks at window_, the window of the
  // fixture's own handle.
  msg_error_struct* restored = msg_list_of(fresh);
  ASSERT_EQ(restored->message_count, 1);
  EXPECT_STREQ(restored->first->text, "Info: of the simulator");
  char title[128] = "";
  GetWindowText(fresh, title, sizeof title);
  EXPECT_STREQ(title, "Messages - Simulator (Restored)");
}

// --- Floorplan names ------------------------------------------------------------------------------------------------

TEST_F(MsgOutput, FloorplanNamesComeFromTheNamesDatabase) {
  const std::string design = dir_.path() + "/chip.tdf";
  qls_test::write_file(design, "");
  hrw_hnode_id project = hrw_stub_create_project(design.c_str());
  hrw_stub_set_project(project);
  hrw_stub_create_child(project, "|sub:3");
  int names = 0;
  ASSERT_EQ(nam_open_names_db(design.c_str(), &names, 2), 0);
  // Opening reports success with 0, locking with a value other than 0. The names are added between
  // lock and unlock.
  ASSERT_NE(nam_lock_names_db(names), 0);
  for (const char* n : {"|a", "|sub:3|q", "|sub:3|r"})
    nam_add_name_to_db(names, n, n, NAMC_OBSERVABLE_NODE | NAMC_USER_ENTERED, 0);
  nam_unlock_names_db(names);

  // Three nodes, one of them twice and one unknown; a NOT suffix and a port are cut.
  add(MSG_TYPE_WARNING, "Warning: nodes",
      {file_location("", 1, "|a"), file_location("", 2, "|sub:3|q~NOT"), file_location("", 3, "|a"),
       file_location("", 4, "|sub:3|r.port"), file_location("", 5, "|nothing")});
  add(MSG_TYPE_WARNING, "Warning: unknown node", {file_location("", 1, "|nothing")});
  msg_idm_next(window_);
  SendMessage(window_, WM_COMMAND, IDC_MSG_FLOORPLAN, 0);
  EXPECT_TRUE(msg_floorplan_marked(state()));
  // Five locations give three names: the second "|a" and "|nothing" drop out, while "|sub:3|q~NOT"
  // and "|sub:3|r.port" are cut to names the database holds.
  EXPECT_EQ(state()->fled_count, 3);
  EXPECT_EQ(text_of(state()->location_counter), "0 of 3");
  EXPECT_TRUE(IsWindowEnabled(state()->locate_all_button));

  // While the floorplan mark is set, Locate sends one name at a time through QLSM_FLED_LOCATE in
  // place of a source location.
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE, 0);
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE, 0);
  ASSERT_EQ(shell.fled.size(), 2u);
  EXPECT_EQ(shell.fled[0], std::vector<std::string>{"|a"});
  EXPECT_EQ(shell.fled[1], std::vector<std::string>{"|sub:3|q"});
  EXPECT_EQ(text_of(state()->location_counter), "2 of 3");
  SendMessage(window_, WM_COMMAND, IDC_MSG_LOCATE_ALL, 0);
  ASSERT_EQ(shell.fled.size(), 3u);
  EXPECT_EQ(shell.fled[2], (std::vector<std::string>{"|a", "|sub:3|q", "|sub:3|r"})) << "all in one request";
  EXPECT_EQ(text_of(state()->location_counter), "2 of 3") << "Locate All leaves the counter";
  EXPECT_TRUE(shell.locates.empty()) << "no source was opened";

  msg_idm_next(window_);  // the message whose node nobody knows
  EXPECT_FALSE(IsWindowEnabled(state()->locate_button));
  EXPECT_FALSE(IsWindowEnabled(state()->locate_all_button));
  // Without the mark the message's source location counts again, so Locate comes back; Locate All
  // needs the mark and stays off.
  SendMessage(window_, WM_COMMAND, IDC_MSG_FLOORPLAN, 0);  // cleared again
  EXPECT_TRUE(IsWindowEnabled(state()->locate_button));
  EXPECT_FALSE(IsWindowEnabled(state()->locate_all_button));

  // The fixture's TearDown knows nothing of the names database and the stub project, so the test
  // gives them back itself.
  nam_close_names_db(names);
  hrw_stub_free_node(project);
}

}  // namespace
