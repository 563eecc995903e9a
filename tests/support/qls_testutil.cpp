/*
 * Gives tests scratch directories, file access, a FIFO reader and ways to run the built programs.
 * A TempDir points QUELLIS_INI at itself and is also entered in a process-wide list, which an exit
 * handler empties from disk when destructors were skipped. The run helpers build shell command
 * lines around such a directory and collect the output. QUELLIS_INI belongs to the whole process,
 * so nested TempDirs must go in the reverse order of their making.
 */
#include "support/qls_testutil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace qls_test {

namespace {

// The directories of this process that are still alive, with the process
// that made each.  A test that ends the program on purpose (an internal
// error run in a death test's own process) skips the destructors; its
// exit handlers remove what that process made.  A forked child leaves its
// parent's directories alone.
struct LiveDirs {
  std::mutex lock;
  // Maps a directory's path to the process that made it; guarded by lock.
  std::map<std::string, pid_t> dirs;
};

LiveDirs& live_dirs() {
  static LiveDirs* live = new LiveDirs;  // outlives every exit handler
  return *live;
}

void remove_live_dirs() {
  LiveDirs& live = live_dirs();
  std::lock_guard<std::mutex> guard(live.lock);
  for (const auto& [path, owner] : live.dirs) {
    // A forked child inherits both this list and the exit handler, so without this test its exit
    // would delete directories the parent is still using.
    if (owner != getpid()) continue;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
}

void track_dir(const std::string& path) {
  // The static makes the registration happen once, at the first directory, however many follow.
  static const bool registered = std::atexit(remove_live_dirs) == 0;
  (void)registered;
  LiveDirs& live = live_dirs();
  std::lock_guard<std::mutex> guard(live.lock);
  live.dirs[path] = getpid();
}

void untrack_dir(const std::string& path) {
  LiveDirs& live = live_dirs();
  std::lock_guard<std::mutex> guard(live.lock);
  live.dirs.erase(path);
}

}  // namespace

FifoReader::FifoReader(std::string path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + path_);
  // The thread starts after the FIFO exists, and its open blocks until a writer opens the other
  // end.
  reader_ = std::thread([this] {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    // Set even when the open failed, so that bytes() stops trying to wake the reader and goes on
    // to join it.
    opened_ = true;
    if (fd < 0) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // Zero means that the last writer has closed its end; an error ends the reading as well.
      if (n <= 0) break;
      read_.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
}

// Joins the thread through bytes(), because destroying a std::thread that is still joinable ends
// the program.
FifoReader::~FifoReader() { bytes(); }

std::string FifoReader::bytes() {
  // Already joined by an earlier call, so the stored text is returned again.
  if (!reader_.joinable()) return read_;
  // No writer came: one that opens and closes at once ends the reader's wait
  // (it fails only until the reader is waiting in its open).
  while (!opened_) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // read_ has no lock: the thread alone appends to it, and it is read only after this join.
  reader_.join();
  return read_;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/qls-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  path_ = buf.data();
  track_dir(path_);
  // The old value is copied before setenv replaces it. With two nested TempDirs, the inner one
  // saves the outer one's path and puts it back when it goes.
  if (const char* old = std::getenv("QUELLIS_INI")) {
    had_old_ini_ = true;
    old_ini_ = old;
  }
  setenv("QUELLIS_INI", path_.c_str(), 1);
}

TempDir::~TempDir() {
  untrack_dir(path_);
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
  if (had_old_ini_)
    setenv("QUELLIS_INI", old_ini_.c_str(), 1);
  else
    unsetenv("QUELLIS_INI");
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// should ask file_exists() first.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::string s = read_file(path);
  return std::vector<std::uint8_t>(s.begin(), s.end());
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::string bin_dir() {
  // An empty variable counts as unset and gives the built-in default.
  const char* d = std::getenv("QLS_BIN_DIR");
  return d && *d ? d : QLS_BIN_DIR_DEFAULT;
}

std::string source_dir() {
  const char* d = std::getenv("QLS_SOURCE_DIR");
  return d && *d ? d : QLS_SOURCE_DIR_DEFAULT;
}

int run_command(const std::string& command, std::string* out, std::string* err) {
  std::string errfile;
  std::string cmd = command;
  if (err) {
    char templ[] = "/tmp/qls-err-XXXXXX";
    int fd = mkstemp(templ);
    if (fd >= 0) close(fd);
    errfile = templ;
    // Standard error goes to a file while the pipe carries standard output, which keeps the two
    // apart. The redirect lands on the end of the command, so in "cd x && prog" it covers prog
    // alone.
    cmd += " 2>" + errfile;
  }
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int status = pclose(p);
  if (out) *out = text;
  if (err) {
    *err = read_file(errfile);
    std::remove(errfile.c_str());
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // -1 stands for a shell that did not exit normally, as it does above for one that could not be
  // started.
  return -1;
}

Outcome run_quellis(const TempDir& dir, const std::string& args) {
  Outcome r{};
  std::string err;
  // The cd makes relative names in args resolve inside dir.
  const std::string command = "cd '" + dir.path() + "' && '" + bin_dir() + "/quellis' " + args + " </dev/null";
  r.status = run_command(command, &r.out, &err);
  r.out += err;
  return r;
}

int run_devgen(const TempDir& dir, const std::string& description, std::string* printed) {
  write_file(dir.file("x.dev"), description);
  const std::string log = dir.file("devgen.log");
  const int status = std::system((bin_dir() + "/../tools/devgen -o " + dir.path() + " " + dir.file("x.dev") + " > " +
                                  log + " 2>&1")
                                     .c_str());
  if (printed != nullptr) *printed = read_file(log);
  return status;
}

}  // namespace qls_test
