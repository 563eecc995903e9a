// The fixture of the tests that edit in the installed program as a user
// does and check that no work is lost: the program runs with REGTEST on
// (an internal error is then written to the project's .err file) and with
// the sanitizers' reports going to files of the test's own; after every
// step a test may ask for the problems seen so far: an internal error, a
// sanitizer report, a program that ended or stopped answering the display.
// Include after the test's other headers: Xlib defines short macros.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x11/x11_fixture.h"
#include "x11/x11_report.h"

namespace x11_test {

// The first `limit` bytes of a file, or "".
inline std::string head_of(const std::string& path, std::size_t limit = 4000) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.size() > limit ? text.substr(0, limit) + "..." : text;
}

// Whether a process still runs (a zombie has ended).
inline bool running(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'Z';
}

// A connection of its own that asks a window whether its program still
// answers (_NET_WM_PING, which the window layer answers on the root).
class Pinger {
 public:
  explicit Pinger(const std::string& display) : d_(XOpenDisplay(display.c_str())) {
    if (d_ != nullptr) XSelectInput(d_, DefaultRootWindow(d_), SubstructureNotifyMask);
  }
  ~Pinger() {
    if (d_ != nullptr) XCloseDisplay(d_);
  }
  Pinger(const Pinger&) = delete;
  Pinger& operator=(const Pinger&) = delete;
  // True when the window's program answers within the time.
  bool answers(Window w, int timeoutMs) {
    if (d_ == nullptr || w == 0) return false;
    const long serial = ++serial_;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "_NET_WM_PING", False));
    e.xclient.data.l[1] = serial;
    e.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(d_, w, False, NoEventMask, &e);
    XFlush(d_);
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      while (XPending(d_) > 0) {
        XEvent got;
        XNextEvent(d_, &got);
        if (got.type == ClientMessage && got.xclient.data.l[1] == serial) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  Display* d_;
  long serial_ = 0;
};

class KeepWorkTest : public DisplayTest {
 protected:
  explicit KeepWorkTest(std::string folder) : DisplayTest(std::move(folder)) {}

  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    reports_ = tmp_.file("reports");
    std::filesystem::create_directories(reports_);
    pinger_ = std::make_unique<Pinger>(xvfb_->name());
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      const char* now = std::getenv(name);
      sanitizer_options_.push_back(now != nullptr ? now : "");
    }
  }
  void TearDown() override {
    if (app_ != nullptr && ready()) {
      EXPECT_EQ(reports(), "") << "reports of the program's run";
    }
    pinger_.reset();  // before the display goes
    DisplayTest::TearDown();
  }

  // The settings of the project (a path without extension): REGTEST on, so
  // that internal errors are written down, and the lines of `extra`.
  void ini(const std::string& project, const std::string& extra = "") {
    project_ = project;
    qls_test::write_file(tmp_.file("quellis.ini"), "[system]\nDESIGN_NAME=" + project + "\nREGTEST=ON\n" + extra);
  }
  // The program started on the project with the sanitizers' reports in
  // files of the test; false when its frame did not come up.
  bool start() {
    const auto with_log = [&](const char* name, const std::string& now, const char* base, const char* file) {
      setenv(name, ((now.empty() ? base : now) + ":log_path=" + reports_ + "/" + file).c_str(), 1);
    };
    with_log("ASAN_OPTIONS", sanitizer_options_[0], "detect_leaks=1:abort_on_error=1", "asan");
    with_log("UBSAN_OPTIONS", sanitizer_options_[1], "print_stacktrace=1:halt_on_error=1", "ubsan");
    // A report of an earlier program would be read as this one's.
    const std::string report = tmp_.file("window_report.txt");
    std::error_code gone;
    std::filesystem::remove(report, gone);
    setenv("MW_WINDOW_REPORT", report.c_str(), 1);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    unsetenv("MW_WINDOW_REPORT");
    idle_ = std::make_unique<ReportReader>(report);
    idle_pid_ = app_->pid();
    frame_ = 0;
    eventually([&] { return (frame_ = peer_->find("Quellis Manager - " + project_)) != 0; }, 30000);
    if (frame_ == 0) return false;
    // The modules load after the frame shows; the program answers once its
    // message loop runs.
    settle(300);
    return pinger_->answers(frame_, 30000);
  }
  void settle(int ms = 300) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  // Waits until the program started by start() has handled the input it
  // was given so far, its windows brought up to date on the display (it
  // writes its window report only then); false when it did not in time.
  // A title read before then may still be the one before the last key.
  bool handled(int timeoutMs = 10000) {
    if (app_ == nullptr || idle_ == nullptr || app_->pid() != idle_pid_ || !running(idle_pid_)) return false;
    Report r;
    return idle_->ask(idle_pid_, &r, timeoutMs);
  }
  // The display's answer to an xdotool command line, checked.
  void act(const std::string& args) { EXPECT_EQ(xdotool(args), 0) << args; }

  // What went wrong so far: internal errors the program wrote down and the
  // sanitizers' reports; "" when nothing did.
  std::string reports() const {
    std::string out;
    const std::string err = project_ + ".err";
    if (std::filesystem::exists(err)) out += "internal error:\n" + head_of(err) + "\n";
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(reports_, ec))
      out += "sanitizer report " + f.path().filename().string() + ":\n" + head_of(f.path().string()) + "\n";
    return out;
  }
  // reports(), and whether the program still runs and answers.
  std::string problems(int answerMs = 15000) const {
    std::string out = reports();
    if (app_ == nullptr || !running(app_->pid())) return out + "the program ended\n";
    if (!pinger_->answers(frame_, answerMs)) out += "the program does not answer\n";
    return out;
  }

  // The Open dialog of File > Open (Ctrl+O) given a path; false when the
  // dialog did not come or did not take the path.
  bool try_open_file(const std::string& path) {
    // A key the program gets while it still loads its modules is lost: asked again.
    for (int tries = 0; tries < 3 && peer_->find("Open") == 0; ++tries) {
      xdotool("key ctrl+o");
      eventually([&] { return peer_->find("Open") != 0; }, 5000);
    }
    if (peer_->find("Open") == 0) return false;
    xdotool("type --delay 10 " + path);
    xdotool("key Return");
    const bool taken = eventually([&] { return peer_->find("Open") == 0; });
    settle(600);
    return taken;
  }
  void open_file(const std::string& path) { ASSERT_TRUE(try_open_file(path)) << "File > Open of " << path; }
  // File > Save As given a path; false when the dialog did not come or did
  // not take the path.
  bool try_save_as(const std::string& path) {
    xdotool("key alt+f a");
    if (!eventually([&] { return peer_->find("Save As") != 0; })) return false;
    xdotool("type --delay 10 " + path);
    xdotool("key Return");
    const bool taken = eventually([&] { return peer_->find("Save As") == 0; });
    settle(500);
    return taken;
  }
  void save_as(const std::string& path) { ASSERT_TRUE(try_save_as(path)) << "File > Save As " << path; }
  // A top-level window other than the frame that shows now (a box or a
  // dialog), 0 when none.
  Window other_window() const {
    Window found = 0;
    peer_->each_shown([&](Window w, const char*) {
      if (w != frame_) found = w;
      return found == 0;
    });
    return found;
  }
  // Ends the program with Alt+F4, each box that comes answered with
  // `answer` (Return for a box that does not take it); its exit status, -1
  // while it still runs after 20 s (it is then left running, its screen
  // as it is).
  int quit(const std::string& answer = "Return") {
    act("key alt+F4");
    for (int box = 0; box < 8; ++box) {
      Window shown = 0;
      if (!eventually([&] { return (shown = other_window()) != 0 || !running(app_->pid()); }, 3000) || shown == 0)
        break;
      act("key " + answer);
      if (!eventually([&] { return other_window() != shown; }, 2000)) act("key Return");
      eventually([&] { return other_window() != shown; }, 2000);
    }
    if (!eventually([&] { return !running(app_->pid()); }, 20000)) return -1;
    return app_->waitExit(1000);
  }

  qls_test::TempDir tmp_;
  std::string project_;
  std::string reports_;
  Window frame_ = 0;
  std::unique_ptr<Pinger> pinger_;
  std::vector<std::string> sanitizer_options_;  // the test's own, as it started
  std::unique_ptr<ReportReader> idle_;          // the window report of the program start() started
  pid_t idle_pid_ = -1;
};

}  // namespace x11_test
