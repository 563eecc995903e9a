// The waveform editor's clipboard between two programs on a virtual X
// display: what one program copies, another pastes; other clients see the
// channel-file form by its name and the picture as image/png; a paste when
// the owner is gone finds nothing to paste.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"

namespace {

using x11_test::Child;

std::string sample() { return qls_test::bin_dir() + "/wed_clip_sample"; }

// Everything a child printed until it ended.
std::string output_of(Child& c, int timeout_ms = 15000) {
  c.waitLine("\x01", timeout_ms);  // reads to the end
  std::string all;
  for (const std::string& l : c.lines()) all += l + "\n";
  return all;
}

TEST(WedClipboard, CopiedInOneProgramPastedInAnother) {
  if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(x11_test::onPath("xclip")) << "xclip is needed to list the clipboard's forms";
  x11_test::VirtualDisplay xvfb;
  ASSERT_FALSE(xvfb.name().empty()) << "Xvfb did not start";
  qls_test::TempDir dir;

  auto copier = std::make_unique<Child>(std::vector<std::string>{sample(), "copy", dir.path()}, xvfb.name());
  ASSERT_EQ(copier->waitLine("copied "), "1");

  Child targets({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"}, xvfb.name());
  const std::string forms = output_of(targets);
  EXPECT_NE(forms.find("Quellis Simulator Channel File"), std::string::npos) << forms;
  EXPECT_NE(forms.find("image/png"), std::string::npos) << "the picture beside the channel data: " << forms;

  Child paster({sample(), "paste", dir.path()}, xvfb.name());
  const std::string pasted = output_of(paster);
  EXPECT_NE(pasted.find("kind 8\n"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("pasted 1\n"), std::string::npos) << pasted;
  // The 500 copied units of a and b at time 0, what was there moved later.
  EXPECT_NE(pasted.find("runs p: {100,1} {1400,0}"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("runs q: {300,0} {200,1} {1000,0}"), std::string::npos) << pasted;

  // The owner gone: nothing to paste, no internal error.
  copier.reset();
  Child late({sample(), "paste", dir.path()}, xvfb.name());
  const std::string nothing = output_of(late);
  EXPECT_NE(nothing.find("kind 0\n"), std::string::npos) << nothing;
  EXPECT_EQ(nothing.find("box"), std::string::npos) << nothing;
}

}  // namespace
