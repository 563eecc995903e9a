// The fixture of the tests that drive a program on a virtual X display:
// a display of the test's own (skipped without Xvfb), a peer connection
// that looks at it, the program under test, whose output is printed when
// a test fails, and a folder beside the test program for its screenshots.
// Include after the test's other headers: Xlib defines short macros.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "support/qls_testutil.h"
#include "x11/x11_peer.h"
#include "x11/x11_testutil.h"

namespace x11_test {

// The folder `name` beside the test program, made when missing.
inline std::string artifactDir(const std::string& name) {
  const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/" + name;
  std::filesystem::create_directories(dir);
  return dir;
}

class DisplayTest : public ::testing::Test {
 protected:
  // `folder`: where the test's screenshots go, beside the test program.
  explicit DisplayTest(std::string folder) : folder_(std::move(folder)) {}

  // Starts the display and the peer; a subclass's SetUp calls this first
  // and goes on only when ready().
  void SetUp() override {
    if (!VirtualDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(onPath("xdotool")) << "xdotool is needed to drive the display";
    XInitThreads();
    xvfb_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(xvfb_->name().empty()) << "Xvfb did not start";
    peer_ = std::make_unique<Peer>(xvfb_->name());
  }
  void TearDown() override {
    if (xvfb_) xvfb_->checkInternalErrors();
    if (HasFailure() && app_ != nullptr)
      for (const std::string& l : app_->lines()) std::printf("program: %s\n", l.c_str());
    app_.reset();
    peer_.reset();
    xvfb_.reset();
  }
  bool ready() const { return !IsSkipped() && !HasFatalFailure(); }
  // The test's own steps are known to raise an internal error (`why` says
  // which and where it is being mended): it is printed, not failed.
  void tolerateInternalErrors(const std::string& why) {
    if (xvfb_) xvfb_->tolerate(why);
  }

  int xdotool(const std::string& args) { return runXdotool(xvfb_->name(), args, 10); }
  // Keeps a screenshot in the test's folder and says where.
  bool keepShot(const Shot& shot, const std::string& name) {
    const std::string dir = artifactDir(folder_);
    const bool written = writePng(dir + "/" + name, shot, true);
    std::printf("screenshot: %s/%s\n", dir.c_str(), name.c_str());
    return written;
  }
  // The screen once drawing has settled, kept as `name`.
  Shot keep(const std::string& name, int settleMs = 400) {
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    Shot shot = peer_->shot();
    EXPECT_TRUE(keepShot(shot, name));
    return shot;
  }
  // Waits for the program's line "<prefix> <text>", exactly this text.
  bool reported(const std::string& prefix, const std::string& text, int timeoutMs = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (app_->waitLine(prefix + " ", static_cast<int>(left)) == text) return true;
    }
    return false;
  }
  // The program's frame for a project, once the project's loading box has
  // come and gone; 0 when the frame never showed.
  Window startedFrame(const std::string& project) {
    Window w = 0;
    eventually([&] { return (w = peer_->find("Quellis Manager - " + project)) != 0; }, 20000);
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; }, 20000)) << "the loading box";
    EXPECT_TRUE(eventually([&] { return peer_->find("Quellis") == 0; }, 20000));
    return w;
  }

  std::unique_ptr<VirtualDisplay> xvfb_;
  std::unique_ptr<Peer> peer_;
  std::unique_ptr<Child> app_;

 private:
  std::string folder_;
};

}  // namespace x11_test
