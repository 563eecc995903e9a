// The Waveform Editor's File > Print in the quellis program on a virtual X
// display, driven with xdotool: two pages across and two down, names on the
// first page across only, printed to PDF, give four pages headed 1 to 4
// with the names on pages 1 and 2.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_scf_text.h"
#include "support/qls_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

namespace fs = std::filesystem;
using x11_test::Child;
using x11_test::eventually;

// Prints a waveform from the running program and checks the PDF by its text. SetUp writes a
// one-line project and an ini file naming it, so the program starts with that project open. The
// test generates a channel file of 80 signals, opens it through the menu and fills in the Print
// dialog by key and mouse. find_pdf is then polled until the printout turns up in the temporary
// directory, and pages_of splits its extracted text into pages for the checks.
class QuellisWedPrint : public x11_test::DisplayTest {
 protected:
  QuellisWedPrint() : DisplayTest("quellis_wed_print") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = tmp_.file("proj");
    qls_test::write_file(project_ + ".tdf", "SUBDESIGN proj (a : INPUT; b : OUTPUT;) BEGIN b = a; END;\n");
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project_ + "\n");
  }
  std::string find_pdf() const {
    // With the error code, a directory that cannot be opened gives an empty range instead of an
    // exception; the empty result means no PDF yet.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(tmp_.path(), ec))
      if (entry.path().extension() == ".pdf") return entry.path().string();
    return "";
  }

  qls_test::TempDir tmp_;
  std::string project_;
};

// Splits at form feeds, which pdftotext puts after each page. "A\fB\f\n" gives "A" and "B": the
// blank tail is dropped, but an empty page between two form feeds still counts.
std::vector<std::string> pages_of(const std::string& text) {
  std::vector<std::string> pages;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find('\f', from)) != std::string::npos; from = at + 1)
    pages.push_back(text.substr(from, at - from));
  if (from < text.size() && text.find_first_not_of(" \n", from) != std::string::npos) pages.push_back(text.substr(from));
  return pages;
}

TEST_F(QuellisWedPrint, TwoAcrossTwoDownToPdfThroughTheMenu) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  ASSERT_TRUE(x11_test::onPath("pdftotext")) << "pdftotext (poppler-utils) reads the printout";
  std::string rows = "end 100000\n";
  for (int i = 0; i < 80; ++i) {
    char line[64];
    // Each signal rises at its own time, sig00 at 1000 and sig79 at 80000, all before the end at
    // 100000. Two digits keep the names equally long.
    std::snprintf(line, sizeof line, "node sig%02d in 0:0 %d:1\n", i, 1000 * (i + 1));
    rows += line;
  }
  std::string error;
  const std::string path = tmp_.file("pages.scf");
  ASSERT_TRUE(qls_scf_text::write(path, rows, &error)) << error;
  auto app = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(project_), 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(xdotool("key alt+f o"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 20 " + path), 0);
  ASSERT_EQ(xdotool("key Return"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  // File > Print... (its mnemonic is shared with other items: clicked).
  ASSERT_EQ(xdotool("key alt+f"), 0);
  keep("file_menu.png", 300);
  ASSERT_EQ(xdotool("mousemove 123 514 click 1"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Print") != 0; })) << "the Print dialog";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Ctrl+A selects the field's old value, so the typed 2 replaces it.
  ASSERT_EQ(xdotool("key alt+a ctrl+a"), 0);
  ASSERT_EQ(xdotool("type 2"), 0);
  ASSERT_EQ(xdotool("key alt+d ctrl+a"), 0);
  ASSERT_EQ(xdotool("type 2"), 0);
  // Names on the first page across only: the box, checked at first, cleared.
  ASSERT_EQ(xdotool("mousemove 511 393 click 1"), 0);
  keep("print_dialog.png", 300);
  ASSERT_EQ(xdotool("key Return"), 0);
  std::string pdf;
  EXPECT_TRUE(eventually([&] { return !(pdf = find_pdf()).empty(); }, 15000)) << "a PDF file";
  // The file can be found while it is still being written; the pause lets the writer finish.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_FALSE(pdf.empty());
  std::string text;
  ASSERT_EQ(qls_test::run_command("pdftotext -layout '" + pdf + "' -", &text), 0);
  const std::vector<std::string> pages = pages_of(text);
  // Must stop the test on a mismatch, as the checks below index pages 0 to 3.
  ASSERT_EQ(pages.size(), 4u) << text;
  for (int p = 0; p < 4; ++p) EXPECT_NE(pages[p].find("Page: " + std::to_string(p + 1)), std::string::npos) << pages[p];
  // Pages run down before across: sig00 on page 1 and sig79 on page 2 are the top and bottom of
  // the first column, pages 3 and 4 the second column, without names.
  EXPECT_NE(pages[0].find("sig00"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("sig79"), std::string::npos) << pages[1];
  for (int p = 2; p < 4; ++p) EXPECT_EQ(pages[p].find("sig"), std::string::npos) << pages[p];
  std::error_code ec;
  // A failed copy lands in ec and does not fail the test.
  fs::copy_file(pdf, x11_test::artifactDir("quellis_wed_print") + "/printed.pdf", fs::copy_options::overwrite_existing,
                ec);
}

}  // namespace
