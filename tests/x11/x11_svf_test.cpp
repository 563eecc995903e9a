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
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;
using x11_test::Shot;

int differing(const Shot& a, const Shot& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i) n += a.px[i] != b.px[i];
  return n;
}

class SvfDialog : public x11_test::DisplayTest {
 protected:
  SvfDialog() : DisplayTest("x11_svf") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
  }
  void keys(const std::string& args) {
    ASSERT_EQ(xdotool(args), 0) << args;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  Shot keep(const char* name) { return DisplayTest::keep(name, 300); }

  qls_test::TempDir tmp_;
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
