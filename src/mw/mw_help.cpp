// Starting and ending the help viewer with posix_spawnp.
#include "mw/mw_help.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

std::string& viewer() {
  static std::string v = "winhelp";
  return v;
}

pid_t& child() {
  static pid_t p = 0;
  return p;
}

// Collects a viewer that has ended, so it leaves no zombie behind.
void reap() {
  if (child() > 0 && waitpid(child(), nullptr, WNOHANG) == child()) child() = 0;
}

std::vector<std::string> argumentsFor(LPCSTR file, UINT command, std::uintptr_t data) {
  std::vector<std::string> args{viewer()};
  if (command == HELP_HELPONHELP) {
    args.push_back("-h");
    return args;
  }
  if (file && *file) args.push_back(file);
  if ((command == HELP_KEY || command == HELP_PARTIALKEY) && data) {
    args.push_back("-k");
    args.push_back(reinterpret_cast<const char*>(data));
  } else if (command == HELP_MULTIKEY && data) {
    // MULTIKEYHELP: DWORD size, char table letter, then the keyword
    const char* p = reinterpret_cast<const char*>(data);
    args.push_back("-m");
    args.push_back(std::string(1, p[4]));
    args.push_back(p + 5);
  } else if (command == HELP_CONTEXT) {
    args.push_back("-c");
    args.push_back(std::to_string(data));
  }
  return args;
}

// The viewer is spawned, not forked: a fork copies the whole of a large
// program's page tables only for the exec to throw them away.  A file the
// system cannot run as a program (a script without "#!") goes to the shell,
// as execvp would.
BOOL start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int e = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (e == ENOEXEC) {
    std::vector<char*> shell{const_cast<char*>("/bin/sh")};
    shell.insert(shell.end(), argv.begin(), argv.end());
    e = posix_spawn(&pid, shell[0], nullptr, nullptr, shell.data(), environ);
  }
  if (e != 0) return FALSE;
  child() = pid;
  return TRUE;
}

}  // namespace

void MwSetHelpViewer(LPCSTR program) { viewer() = program && *program ? program : "winhelp"; }

BOOL WinHelp(HWND, LPCSTR file, UINT command, std::uintptr_t data) {
  reap();
  if (command == HELP_QUIT) {
    if (child() > 0) {
      kill(child(), SIGTERM);
      waitpid(child(), nullptr, 0);
      child() = 0;
    }
    return TRUE;
  }
  // One viewer at a time: a new request replaces the page shown.
  if (child() > 0) {
    kill(child(), SIGTERM);
    waitpid(child(), nullptr, 0);
    child() = 0;
  }
  return start(argumentsFor(file, command, data));
}
