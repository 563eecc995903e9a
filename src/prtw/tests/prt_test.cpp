// The printing services: the current printer and Print Setup, the print-
// cancel dialog and its abort procedure, the page header and the spooler
// errors.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "mw/mw_box.h"
#include "mw/mw_clip.h"
#include "mw/mw_ctl.h"
#include "mw/mw_print.h"
#include "mw/mw_windows.h"
#include "prtw/prt.h"

namespace {

// Runs the printing services against a substitute print dialog and a message box hook, so nothing
// waits for a user. The settings below steer the dialog's answers, while the boxes and the dialog
// count record what the module did. The fixture resets all of them and ends each test with
// prt_qls_exit, because the module keeps its printer in static state that would otherwise carry
// over. Tests that need a printer call prt_qls_init themselves, after choosing the answers.
std::vector<std::string> boxes;
int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
  boxes.emplace_back(text != nullptr ? text : "");
  return IDOK;
}

bool no_printer = false;
int setup_answer = TRUE;
int dialogs = 0;
// The window layer's default printer, unless the test has none; Print Setup
// confirmed or cancelled without showing.
int print_dialog(PRINTDLG* pd) {
  // Counted before any refusal, so a test can see attempts that brought no printer.
  ++dialogs;
  if (no_printer) return FALSE;
  if ((pd->Flags & PD_PRINTSETUP) == 0) return PrintDlg(pd);
  if (!setup_answer) return FALSE;
  // A different printer chosen: a fresh DEVNAMES block.
  const char names[] = "drv\0Other Printer\0/tmp/other.pdf";
  // sizeof names includes the terminator the compiler adds after the last string, so the port name
  // is terminated inside the block.
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, sizeof(DEVNAMES) + sizeof names);
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(block));
  dn->wDriverOffset = sizeof(DEVNAMES);
  // "drv" and its terminator take 4 bytes, "Other Printer" and its terminator 14, so the device
  // starts at 4 and the port at 4 + 14 = 18.
  dn->wDeviceOffset = sizeof(DEVNAMES) + 4;
  dn->wOutputOffset = sizeof(DEVNAMES) + 18;
  std::memcpy(reinterpret_cast<char*>(dn) + sizeof(DEVNAMES), names, sizeof names);
  GlobalUnlock(block);
  GlobalFree(pd->hDevNames);
  pd->hDevNames = block;
  return TRUE;
}

class Prt : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    MwRegisterControls();
    // Must precede prt_qls_init, which already asks for the default printer.
    prt_set_print_dialog(print_dialog);
    MwSetMessageBoxHook(record_box);
    boxes.clear();
    no_printer = false;
    setup_answer = TRUE;
    dialogs = 0;
    frame_ = CreateWindow("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Drops the printer handles. A later test that expects no printer would otherwise find this
    // test's one.
    prt_qls_exit();
    prt_set_print_dialog(nullptr);
    MwSetMessageBoxHook(nullptr);
    MwResetWindows();
  }
  HWND frame_ = nullptr;
};

TEST_F(Prt, WithoutAPrinterTheNextAttemptAsksAgain) {
  no_printer = true;
  prt_qls_init(frame_, nullptr, nullptr);
  EXPECT_EQ(prt_is_printer_available(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("No printer"), std::string::npos);
  // Print Setup first checks for a printer, which is the third query; that fails, so the setup
  // dialog itself is never requested.
  prt_setup_printer(frame_);  // does not open
  EXPECT_EQ(dialogs, 3) << "init, the attempt, the setup's attempt";
  no_printer = false;  // installed later
  EXPECT_EQ(prt_is_printer_available(), 1);
  EXPECT_STRNE(prt_get_current_printer_type(), "");
}

TEST_F(Prt, PrintSetupKeepsTheNamesWhenCancelled) {
  prt_qls_init(frame_, nullptr, nullptr);
  // A copy is needed: the getter returns the module's buffer, which the confirmed setup further
  // down overwrites.
  const std::string device = prt_get_current_printer_type();
  setup_answer = FALSE;
  prt_setup_printer(frame_);
  EXPECT_EQ(prt_get_current_printer_type(), device);
  setup_answer = TRUE;
  prt_setup_printer(frame_);
  EXPECT_STREQ(prt_get_current_printer_type(), "Other Printer");
  EXPECT_STREQ(prt_get_current_printer_port(), "/tmp/other.pdf");
  DEVMODE devmode{};
  prt_get_current_printer_devmode(&devmode);
  // dmSize lies within the copied public part, so a value above 0 shows that the copy took place.
  EXPECT_GT(devmode.dmSize, 0);
}

TEST_F(Prt, CancelEndsTheJobAndEnablesTheFrame) {
  prt_qls_init(frame_, nullptr, nullptr);
  char name[] = "top.tdf";
  prt_setup_abort_print(nullptr);
  prt_display_print_abort_dlg(frame_, name);
  EXPECT_STREQ(name, "top.tdf") << "the caller's text is its own";
  HWND dialog = prt_get_print_abort_dialog();
  ASSERT_NE(dialog, nullptr);
  char shown[64] = "";
  GetDlgItemText(dialog, 280, shown, sizeof shown);
  EXPECT_STREQ(shown, "TOP.TDF");
  EXPECT_FALSE(IsWindowEnabled(frame_));
  EXPECT_EQ(GetMenuState(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  // Nothing has cancelled yet, so the procedure drains the queue and lets printing go on.
  EXPECT_EQ(prt_print_abort_proc(nullptr, 0), TRUE);
  // Posted rather than sent: the message waits in the queue until the abort procedure pumps it, as
  // a real click during printing would.
  PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);  // Cancel pressed while a page prints
  EXPECT_EQ(prt_print_abort_proc(nullptr, 0), FALSE);
  EXPECT_EQ(prt_get_print_abort_status(), 1);
  EXPECT_TRUE(IsWindowEnabled(frame_));
  EXPECT_FALSE(IsWindow(dialog));
  // The flag is still 1, so this call must not destroy the dialog a second time; it only repaints
  // and moves the focus.
  prt_end_abort_print(frame_, nullptr, 0);  // leaves the dialog that is gone
  EXPECT_EQ(GetFocus(), frame_);
  // A job that ends normally closes its dialog.
  prt_setup_abort_print(nullptr);
  // The setup call before this one cleared the flag of the cancelled job; without it
  // prt_end_abort_print would leave this dialog standing.
  prt_display_print_abort_dlg(frame_, name);
  dialog = prt_get_print_abort_dialog();
  prt_end_abort_print(frame_, nullptr, 1);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(IsWindowEnabled(frame_));
}

TEST_F(Prt, TheHeaderNamesTheFileDateAndPage) {
  char header[PRT_HEADER_SIZE];
  prt_get_page_header_string(header, "top.tdf", 12);
  EXPECT_TRUE(std::regex_match(header, std::regex(R"(Quellis 6\.2   File: TOP\.TDF   Date: \d\d/\d\d/\d\d \d\d:\d\d:\d\d   Page: 12)")))
      << header;
  const std::string long_name(1000, 'a');
  // The name is far longer than the buffer, so it must be cut while the page survives at the end:
  // 70000 - 65536 = 4464.
  prt_get_page_header_string(header, long_name.c_str(), 70000);
  EXPECT_LT(std::strlen(header), static_cast<std::size_t>(PRT_HEADER_SIZE));
  EXPECT_NE(std::string(header).find("   Page: 4464"), std::string::npos) << "the page is a 16-bit number";
}

TEST_F(Prt, TheDrawnHeaderReturnsItsExtent) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 800, 100);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  // Two font heights show that the extent follows the font selected in the DC and is not a fixed
  // size.
  for (int height : {12, 24}) {
    HFONT font = CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Helvetica");
    HGDIOBJ old_font = SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    const std::uint32_t extent = prt_draw_page_header(dc, 0, 0, "top.tdf", 1);
    EXPECT_EQ(static_cast<int>(extent >> 16), tm.tmHeight) << height;
    // The header has over 60 characters, so 20 average widths is a loose lower bound that does not
    // depend on the font's exact metrics.
    EXPECT_GT(static_cast<int>(extent & 0xFFFF), 20 * tm.tmAveCharWidth) << height;
    // A GDI object must not be deleted while selected into a DC, so the old font goes back first;
    // the bitmap below is handled the same way.
    SelectObject(dc, old_font);
    DeleteObject(font);
  }
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

TEST_F(Prt, SpoolerErrorsAreReportedOnce) {
  struct Case {
    int code;
    int start_failed;
    const char* box;
  };
  // The first two cases set the rule apart: a failed start is reported whatever the code, while
  // the others depend on the code alone.
  for (const Case& c : {Case{-1, 1, "could not be started"}, Case{SP_OUTOFDISK, 0, "disk is full"},
                        Case{SP_OUTOFMEMORY, 0, "out of memory"}, Case{SP_ERROR, 0, nullptr},
                        Case{SP_USERABORT, 0, nullptr}}) {
    boxes.clear();
    EXPECT_EQ(prt_process_print_errors(c.code, c.start_failed), c.code);
    if (c.box == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.code;
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.code;
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    }
  }
}

}  // namespace
