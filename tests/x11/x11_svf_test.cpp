// The SVF dialog on a virtual X display (Xvfb), driven with xdotool as a
// user drives it: Utilities > Create SVF File... in the Compiler window, a
// POF path typed (the SVF path follows it, ".POF" clears it), the TCK
// frequency 2.5 MHz, OK; the file is written.  Screenshots are kept in
// <build>/tests/x11_svf/.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/qls_testutil.h"
#include "support/svf_parts.h"
#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include "x11/x11_peer.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Peer;
using x11_test::Shot;

std::string artifacts() {
  const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/x11_svf";
  std::filesystem::create_directories(dir);
  return dir;
}

int differing(const Shot& a, const Shot& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

class SvfDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!x11_test::VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(x11_test::onPath("xdotool")) << "xdotool is needed to drive the display";
    XInitThreads();
    xvfb_ = std::make_unique<x11_test::VirtualDisplay>();
    ASSERT_FALSE(xvfb_->name().empty()) << "Xvfb did not start";
    peer_ = std::make_unique<Peer>(xvfb_->name());
  }
  void TearDown() override {
    if (HasFailure() && app_ != nullptr)
      for (const std::string& l : app_->lines()) std::printf("sample: %s\n", l.c_str());
    app_.reset();
    peer_.reset();
    xvfb_.reset();
  }
  int xdotool(const std::string& args) {
    std::string out;
    return qls_test::run_command("DISPLAY=" + xvfb_->name() + " timeout 10 xdotool " + args, &out);
  }
  void keys(const std::string& args) {
    ASSERT_EQ(xdotool(args), 0) << args;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  Shot keep(const char* name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Shot shot = peer_->shot();
    EXPECT_TRUE(x11_test::writePng(artifacts() + "/" + name, shot));
    std::printf("screenshot: %s/%s\n", artifacts().c_str(), name);
    return shot;
  }

  qls_test::TempDir tmp_;
  std::unique_ptr<x11_test::VirtualDisplay> xvfb_;
  std::unique_ptr<Peer> peer_;
  std::unique_ptr<Child> app_;
};

TEST_F(SvfDialog, APofTypedAndTwoAndAHalfMegahertzWriteTheFile) {
  const std::string project = tmp_.path();
  ASSERT_TRUE(svftest::write_file(project + "/chip.pof",
                                  svftest::pof_bytes(svftest::random_pof("SL2114J68", 114, 5))));
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/svf_sample", project},
                                 xvfb_->name());
  ASSERT_EQ(app_->waitLine("ready", 20000), "");
  const Shot window = keep("compiler.png");

  keys("key alt+u");
  keys("key s");
  ASSERT_TRUE(eventually([&] { return peer_->find("Create SVF File") != 0; }, 10000)) << "the dialog";
  const Shot dialog = keep("dialog.png");
  EXPECT_GT(differing(window, dialog), 5000) << "the dialog opened";

  // The POF path: typed over the proposed one; ".POF" is not a POF.
  keys("key End");
  keys("key --repeat 40 --delay 10 BackSpace");
  keys("type --delay 20 '" + project + "/chip.POF'");
  const Shot upper = keep("dialog_upper_pof.png");
  keys("key BackSpace BackSpace BackSpace");
  keys("type --delay 20 pof");
  const Shot lower = keep("dialog_pof.png");
  EXPECT_GT(differing(upper, lower), 50) << "the SVF path followed the POF path";

  keys("key alt+t");
  keys("key End");
  keys("key --repeat 12 --delay 10 BackSpace");
  keys("type --delay 20 '2.5 MHz'");
  keep("dialog_tck.png");
  keys("key Return");
  const std::string svf = project + "/chip.svf";
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(svf); }, 20000)) << "the file was written";
  ASSERT_TRUE(eventually([&] { return peer_->find("Create SVF File") == 0; }, 10000)) << "the dialog closed";
  keep("written.png");
  const std::string text = qls_test::read_file(svf);
  EXPECT_NE(text.find("!TCK frequency: 2500KHz\n"), std::string::npos);
  EXPECT_NE(text.find("!POF: " + project + "/chip.pof\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 13), "STATE RESET;\n");
  EXPECT_NE(text.find("RUNTEST 25000 TCK ENDSTATE IDLE; !wait 10000 us"), std::string::npos);
  EXPECT_EQ(svftest::play_on_openocd(svf), 0);
}

}  // namespace
