// The waveform editor's clipboard with blocks larger than one request of
// the display: another client reads the whole block (the program sends it
// in chunks), and a block that client offers the program pastes whole
// (the program reads it in chunks).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"

namespace {

using x11_test::Child;

std::string sample() { return qls_test::bin_dir() + "/wed_clip_sample"; }

std::string output_of(Child& c, int timeout_ms = 30000) {
  c.waitLine("\x01", timeout_ms);  // reads to the end
  std::string all;
  for (const std::string& l : c.lines()) all += l + "\n";
  return all;
}

TEST(WedClipboardIncremental, LargeBlocksGoBothWaysInChunks) {
  if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_TRUE(x11_test::onPath("xclip")) << "xclip is needed to read and fill the clipboard";
  x11_test::VirtualDisplay xvfb;
  ASSERT_FALSE(xvfb.name().empty()) << "Xvfb did not start";
  qls_test::TempDir dir;

  auto copier = std::make_unique<Child>(std::vector<std::string>{sample(), "copy", dir.path(), "big"}, xvfb.name());
  ASSERT_EQ(copier->waitLine("copied "), "1");
  const long block = std::stol(copier->waitLine("block "));
  ASSERT_GT(block, 1 << 20) << "more than one request of the display";

  // Another client reads the block whole.
  const std::string saved = dir.file("block.bin");
  Child reader({"sh", "-c", "xclip -o -selection clipboard -t 'Quellis Simulator Channel File' > " + saved},
               xvfb.name());
  EXPECT_EQ(reader.waitExit(30000), 0);
  ASSERT_TRUE(qls_test::file_exists(saved));
  EXPECT_EQ(static_cast<long>(qls_test::read_bytes(saved).size()), block);

  // That client offers it back after the program is gone; the program
  // pastes it whole.
  copier.reset();
  Child offer({"xclip", "-i", "-quiet", "-selection", "clipboard", "-t", "Quellis Simulator Channel File", saved},
              xvfb.name());
  std::string pasted;
  // xclip takes the selection a moment after it starts.
  for (int attempt = 0; attempt < 50 && pasted.find("pasted 1") == std::string::npos; ++attempt) {
    Child paster({sample(), "paste", dir.path(), "big"}, xvfb.name());
    pasted = output_of(paster);
  }
  EXPECT_NE(pasted.find("kind 8\n"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("pasted 1\n"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("runs p 100001\n"), std::string::npos) << pasted;
  EXPECT_NE(pasted.find("runs q 100000\n"), std::string::npos) << pasted;
  EXPECT_EQ(pasted.find("box"), std::string::npos) << pasted;
}

}  // namespace
