// The text editor's clipboard between programs on a virtual X display: what
// it copies, xclip prints; what xclip offers, it pastes as lines; a column
// block is offered in the editor's block-text form by its name as well.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"

namespace {

using x11_test::Child;

std::string sample() { return qls_test::bin_dir() + "/ted_clip_sample"; }

// Everything a child printed until it ended.
std::string output_of(Child& c, int timeout_ms = 15000) {
  c.waitLine("\x01", timeout_ms);  // reads to the end
  std::string all;
  for (const std::string& l : c.lines()) all += l + "\n";
  return all;
}

class TedClipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x11_test::onPath("xclip")) << "xclip is needed to read and fill the clipboard";
    xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
    ASSERT_FALSE(xvfb_->name().empty()) << "Xvfb did not start";
  }
  std::string display() const { return xvfb_->name(); }

  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
  qls_test::TempDir dir_;
};

TEST_F(TedClipboard, ACopyIsWhatOtherProgramsRead) {
  Child copier({sample(), "copy", dir_.path()}, display());
  ASSERT_EQ(copier.waitLine("copied "), "1");
  Child out({"xclip", "-o", "-selection", "clipboard"}, display());
  const std::string text = output_of(out);
  // Lines 1 to 3 with their breaks, as line feeds on the display.
  EXPECT_EQ(text, "SUBDESIGN top\n(\n\ta : INPUT;\n");
}

TEST_F(TedClipboard, TextFromAnotherProgramPastesAsLines) {
  qls_test::write_file(dir_.file("offer.txt"), "one\ntwo\n\nthree\n");
  Child offer({"xclip", "-i", "-quiet", "-selection", "clipboard", dir_.file("offer.txt")}, display());
  std::string pasted;
  // xclip takes the selection a moment after it starts.
  for (int attempt = 0; attempt < 50 && pasted.find("line 2: one") == std::string::npos; ++attempt) {
    Child paster({sample(), "paste", dir_.path()}, display());
    pasted = output_of(paster);
  }
  EXPECT_NE(pasted.find("pasted 6\n"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("line 1: first\nline 2: one\nline 3: two\nline 4: \nline 5: three\nline 6: last\n"),
            std::string::npos)
      << pasted;
  EXPECT_EQ(pasted.find("box"), std::string::npos) << pasted;
}

TEST_F(TedClipboard, ABlockCopyOffersTheBlockTextForm) {
  Child copier({sample(), "block", dir_.path()}, display());
  ASSERT_EQ(copier.waitLine("copied "), "1");
  Child targets({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, display());
  const std::string forms = output_of(targets);
  EXPECT_NE(forms.find("Quellis Block Text Format"), std::string::npos) << forms;
  // Another program of ours pastes the block as a column.
  Child paster({sample(), "paste", dir_.path()}, display());
  const std::string pasted = output_of(paster);
  // "UB" of the first line; the second line, "(", does not reach the
  // block: its row is empty and makes an empty last line.
  EXPECT_NE(pasted.find("pasted 3\nline 1: first\nline 2: UBlast\nline 3: \n"), std::string::npos) << pasted;
}

}  // namespace
