// Tick count and yielding on top of the window layer's clock and queue; the
// thread's last error; starting other programs.
#include "mw/mw_kernel.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "mw/mw_win.h"

DWORD GetTickCount() { return MwNow(); }

void Yield() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;  // left for the program's own loop
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// ---- last error ----------------------------------------------------------

namespace {
thread_local DWORD lastError = 0;
}  // namespace

void SetLastError(DWORD code) { lastError = code; }

DWORD GetLastError() { return lastError; }

// ---- starting programs -----------------------------------------------------

std::vector<std::string> MwSplitCommandLine(LPCSTR commandLine) {
  std::vector<std::string> words;
  if (!commandLine) return words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = commandLine; *p; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *p;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

namespace {

DWORD errorOfErrno(int e) {
  switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    default: return 0;
  }
}

// Where the program may be: the word itself when it holds a slash, else
// each folder of PATH.  The search is ours, not execvp's, which would hand
// a file it cannot run to the shell.
std::vector<std::string> candidates(const std::string& program) {
  if (program.find('/') != std::string::npos) return {program};
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    out.push_back((dir.empty() ? std::string(".") : dir) + "/" + program);
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return out;
}

// The program runs in a grandchild, so that it is nobody's child to wait
// for here; the grandchild reports a failed exec on a pipe that closes by
// itself when the exec succeeds.  Returns the exec's errno, 0 on success
// (of several places, EACCES wins over a file that is not there).
int spawnDetached(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> places = candidates(words[0]);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return errno;
  pid_t child = fork();
  if (child < 0) {
    int e = errno;
    close(fds[0]);
    close(fds[1]);
    return e;
  }
  if (child == 0) {
    close(fds[0]);
    setsid();
    if (fork() == 0) {
      int e = ENOENT;
      for (const std::string& place : places) {
        execv(place.c_str(), argv.data());
        const int now = errno;
        if (now == EACCES) {
          e = EACCES;  // there but not runnable: told over "not there" elsewhere
        } else if (now != ENOENT && now != ENOTDIR) {
          e = now;     // found, and it cannot run
          break;
        } else if (e != EACCES) {
          e = now;
        }
      }
      ssize_t n = write(fds[1], &e, sizeof e);
      (void)n;
      _exit(127);
    }
    _exit(0);
  }
  close(fds[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
  int e = 0;
  ssize_t n;
  while ((n = read(fds[0], &e, sizeof e)) < 0 && errno == EINTR) {}
  close(fds[0]);
  return n == ssize_t(sizeof e) ? e : 0;
}

}  // namespace

UINT WinExec(LPCSTR commandLine, UINT) {
  std::vector<std::string> words = MwSplitCommandLine(commandLine);
  if (words.empty() || words[0].empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return ERROR_FILE_NOT_FOUND;
  }
  const int e = spawnDetached(words);
  if (e == 0) {
    SetLastError(ERROR_SUCCESS);
    return 33;
  }
  const DWORD error = errorOfErrno(e);
  SetLastError(error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY);
  return UINT(error);
}
