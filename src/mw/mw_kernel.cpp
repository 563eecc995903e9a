// Tick count and yielding on top of the window layer's clock and queue; the
// thread's last error; starting other programs.
#include "mw/mw_kernel.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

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

// The program runs in a grandchild, so that it is nobody's child to wait
// for here; the grandchild reports a failed exec on a pipe that closes by
// itself when the exec succeeds.  Returns the exec's errno, 0 on success.
int spawnDetached(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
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
      execvp(argv[0], argv.data());
      int e = errno;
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
