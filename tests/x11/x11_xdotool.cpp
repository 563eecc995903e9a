// xdotool started for a display test.  The tests drive the display with
// hundreds of xdotool commands; each went through a shell and timeout(1),
// two more programs to start for every key and click.  A command line of
// plain words and single-quoted parts (what the tests write) is now split
// here as the shell would split it and xdotool is spawned directly, with
// the time limit kept by this process; any other line still goes through
// the shell, unchanged.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/x11_testutil.h"

extern char** environ;

namespace x11_test {
namespace {

// Characters that stand for themselves outside quotes in sh.
bool plainChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("-_+.,:/=@%^", c) != nullptr;
}

}  // namespace

std::optional<std::vector<std::string>> plainWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else if (c == '\'') {
      const std::size_t end = line.find('\'', i + 1);
      if (end == std::string::npos) return std::nullopt;
      word += line.substr(i + 1, end - i - 1);
      inWord = true;
      i = end;
    } else if (c == '\\' && i + 1 < line.size() && line[i + 1] != '\n') {
      word += line[++i];
      inWord = true;
    } else if (plainChar(c)) {
      word += c;
      inWord = true;
    } else {
      return std::nullopt;  // anything the shell might read otherwise
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace {

// Waits for the child's end for up to `timeoutMs`; its wait status, or
// nothing when the time ran out.
std::optional<int> waitChild(pid_t pid, int timeoutMs) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) {
      if (pidfd >= 0) close(pidfd);
      return got == pid ? std::optional<int>(status) : std::optional<int>(-1);
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (pidfd >= 0) close(pidfd);
  return std::nullopt;
}

}  // namespace

int runXdotool(const std::string& display, const std::string& args, int timeoutSeconds) {
  const std::optional<std::vector<std::string>> words = plainWords(args);
  if (!words) {
    std::string out;
    return qls_test::run_command(
        "DISPLAY=" + display + " timeout " + std::to_string(timeoutSeconds) + " xdotool " + args, &out);
  }
  std::vector<std::string> argvText{"xdotool"};
  argvText.insert(argvText.end(), words->begin(), words->end());
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string displayVar = "DISPLAY=" + display;
  std::vector<char*> envp;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) envp.push_back(*e);
  envp.push_back(displayVar.data());
  envp.push_back(nullptr);
  // Its output went to a pipe nobody read; it goes nowhere now.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int e = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (e != 0) return 127;  // as the shell answers for a program it cannot start
  const std::optional<int> status = waitChild(pid, timeoutSeconds * 1000);
  if (!status) {
    // As timeout(1) ends it: TERM, and 124 for the time-out.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return 124;
  }
  // A child lost or killed by a signal: -1, as run_command gave then.
  if (*status < 0 || !WIFEXITED(*status)) return -1;
  return WEXITSTATUS(*status);
}

}  // namespace x11_test
