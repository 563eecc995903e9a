// Helpers of the tests that need an X server: child processes with a pipe
// on their output, and a virtual display (Xvfb) started for one test.  The
// display keeps watch for internal errors: a test on it fails when a box
// reporting one (or any window titled "Internal Error") comes up while it
// runs, whatever the test itself checks.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct _XDisplay;

namespace x11_test {

using Clock = std::chrono::steady_clock;

// The integers in a line, in order (a program's report of coordinates).
inline std::vector<int> numbers(const std::string& s) {
  std::vector<int> v;
  std::stringstream ss(s);
  for (int n; ss >> n;) v.push_back(n);
  return v;
}

inline bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "");
  for (std::string dir; std::getline(ss, dir, ':');)
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// A child process with its standard output on a pipe; killed when the
// object goes (or the test process dies).
class Child {
 public:
  // outputOnFd3: the child writes what we read on descriptor 3 (as Xvfb's
  // -displayfd does); its standard output and error are then dropped.
  Child(const std::vector<std::string>& argv, const std::string& display, bool outputOnFd3 = false) {
    int p[2];
    if (pipe(p) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);   // never outlive a test that crashed
      if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
      int devnull = open("/dev/null", O_RDWR);
      dup2(devnull, 0);
      if (outputOnFd3) {
        dup2(p[1], 3);
        dup2(devnull, 1);
        dup2(devnull, 2);
      } else {
        dup2(p[1], 1);
      }
      std::vector<char*> a;
      for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      execvp(a[0], a.data());
      _exit(127);
    }
    close(p[1]);
    fd_ = p[0];
  }
  ~Child() {
    stop();
    if (fd_ >= 0) close(fd_);
  }
  // The next line of output starting with `prefix` (others are skipped);
  // empty on time-out or end of output.
  std::string waitLine(const std::string& prefix, int timeoutMs = 10000) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      std::size_t nl;
      while ((nl = buf_.find('\n')) != std::string::npos) {
        std::string line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        lines_.push_back(line);
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return {};
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, int(left)) <= 0) continue;
      char b[512];
      ssize_t n = read(fd_, b, sizeof b);
      if (n <= 0) return {};
      buf_.append(b, std::size_t(n));
    }
  }
  // Waits for the exit; -1 on time-out (the child is then killed).
  int waitExit(int timeoutMs) {
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0 && Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop();
    return -1;
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::vector<std::string>& lines() const { return lines_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buf_;
  std::vector<std::string> lines_;
};

// Reads the whole screen of a connection's display back (x11_screen.cpp):
// into a shared memory segment kept for the reader's life where the server
// offers one, else with a plain GetImage.  The pixels are the same either way.
class ScreenReader {
 public:
  explicit ScreenReader(_XDisplay* d);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;
  // The root window's size and pixels (0x00RRGGBB, rows top to bottom);
  // false when the server gave none.
  bool read(int* w, int* h, std::vector<std::uint32_t>* px);

  struct Impl;

 private:
  Impl* impl_;
  bool triedShared_ = false;
};

// The words the shell makes of a line of plain words (letters, digits and
// -_+.,:/=@%^), single-quoted parts and backslash escapes; nothing for a
// line with anything else in it (x11_xdotool.cpp).
std::optional<std::vector<std::string>> plainWords(const std::string& line);

// Runs xdotool on the display with the arguments of a shell command line,
// ended after `timeoutSeconds` (status 124, as timeout(1) gives); its exit
// status, -1 when it did not end by itself.  A line of plain words is
// spawned directly, any other goes through the shell (x11_xdotool.cpp).
int runXdotool(const std::string& display, const std::string& args, int timeoutSeconds);

// A connection of its own to a display, on a thread of its own, that notes
// every top-level window shown or retitled with "Internal Error" in its
// title (x11_watch.cpp).
class DisplayWatch {
 public:
  explicit DisplayWatch(const std::string& display);
  ~DisplayWatch();
  DisplayWatch(const DisplayWatch&) = delete;
  DisplayWatch& operator=(const DisplayWatch&) = delete;
  bool watching() const;
  // What was seen, one line each ("a window titled ...").
  std::vector<std::string> internalErrors() const;

 private:
  struct Impl;
  Impl* impl_;
};

// The box log of the window layer: while the object lives, MW_BOX_LOG names
// a fresh file, so that the test process and every program it starts write
// each message box they raise there (x11_watch.cpp).
class BoxLog {
 public:
  BoxLog();
  ~BoxLog();
  BoxLog(const BoxLog&) = delete;
  BoxLog& operator=(const BoxLog&) = delete;
  // Every box so far, one line each ("caption<TAB>text").
  std::vector<std::string> boxes() const;
  // The boxes whose caption or text names an internal error.
  std::vector<std::string> internalErrors() const;

 private:
  std::string dir_, path_, old_;
  bool hadOld_ = false;
};

// A virtual X display on a number Xvfb picks itself (it writes the number
// on descriptor 3 once it accepts connections); gone with the object.  The
// test fails when an internal error came up on it (see checkInternalErrors).
class VirtualDisplay {
 public:
  static bool available() { return onPath("Xvfb"); }
  // QLS_XVFB_DISPLAYS="140-159" keeps the server to those numbers (the
  // first one free), for a machine whose displays are shared out; without
  // it Xvfb takes the first number free.
  VirtualDisplay() {
    std::vector<std::string> argv{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
    int first = -1, last = -1;
    if (const char* r = std::getenv("QLS_XVFB_DISPLAYS"); r != nullptr && std::sscanf(r, "%d-%d", &first, &last) >= 1)
      last = std::max(last, first);
    for (int number = first; name_.empty() && (first < 0 ? number == first : number <= last); ++number) {
      if (number >= 0) {
        // (A number whose lock file is there is taken: Xvfb would give up on it.)
        if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0) continue;
        argv.insert(argv.begin() + 1, ":" + std::to_string(number));
      }
      xvfb_ = std::make_unique<Child>(argv, "", true);
      std::string n = xvfb_->waitLine("", 15000);
      if (!n.empty()) name_ = ":" + n;
      if (number >= 0) argv.erase(argv.begin() + 1);
    }
    if (!name_.empty()) watch_ = std::make_unique<DisplayWatch>(name_);
  }
  ~VirtualDisplay() { checkInternalErrors(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  // ":N", empty when the server did not start.
  const std::string& name() const { return name_; }

  // The internal errors seen so far: boxes whose caption or text names one,
  // windows titled with it.
  std::vector<std::string> internalErrors() const {
    std::vector<std::string> all = boxes_.internalErrors();
    if (watch_)
      for (const std::string& w : watch_->internalErrors()) all.push_back(w);
    return all;
  }
  // Fails the running test for each internal error that came up since the
  // last check (once each); the display's end checks too.  A test whose
  // own steps are known to raise one marks that with tolerate(): its errors
  // are then printed, not failed.
  void checkInternalErrors() {
    const std::vector<std::string> all = internalErrors();
    for (std::size_t i = reported_; i < all.size(); ++i) {
      if (!tolerated_.empty())
        std::printf("tolerated internal error (%s): %s\n", tolerated_.c_str(), all[i].c_str());
      else
        ADD_FAILURE() << "an internal error came up on the display: " << all[i];
    }
    if (!tolerated_.empty() && all.empty() && !toleranceNoted_) {
      std::printf("no internal error came up: the tolerance (%s) may go\n", tolerated_.c_str());
      toleranceNoted_ = true;
    }
    reported_ = all.size();
  }
  void tolerate(const std::string& why) { tolerated_ = why; }
  // Every box raised so far ("caption<TAB>text").
  std::vector<std::string> boxes() const { return boxes_.boxes(); }

 private:
  BoxLog boxes_;
  std::unique_ptr<Child> xvfb_;
  std::string name_;
  std::unique_ptr<DisplayWatch> watch_;
  std::size_t reported_ = 0;
  std::string tolerated_;
  bool toleranceNoted_ = false;
};

}  // namespace x11_test
