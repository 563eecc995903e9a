// Shared helpers for the tests: a scratch directory that becomes the ini
// directory, file helpers and the locations of the built programs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qls_test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.  While it lives, QUELLIS_INI names
// it, so nothing a test does reaches the user's home.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
  std::string old_ini_;
  bool had_old_ini_ = false;
};

// A FIFO made at path and read by a thread of its own from the moment it is
// made: a write into it does not block for want of a reader.  bytes()
// returns what came through once the writer closed it (or nothing, when no
// writer ever opened it); the FIFO itself stays for the test to examine.
class FifoReader {
 public:
  explicit FifoReader(std::string path);
  ~FifoReader();
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  std::string bytes();

 private:
  std::string path_;
  std::string read_;
  std::atomic<bool> opened_{false};
  std::thread reader_;
};

std::string read_file(const std::string& path);
std::vector<std::uint8_t> read_bytes(const std::string& path);
void write_file(const std::string& path, const std::string& text);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool file_exists(const std::string& path);

// Where the build put the programs and their data (build/bin).
std::string bin_dir();
// The root of the source tree (for fixtures).
std::string source_dir();

// Runs a command through the shell; returns its exit status and puts what it
// wrote on standard output (and, when err is given, standard error) in out.
int run_command(const std::string& command, std::string* out, std::string* err = nullptr);

// Runs the device generator on a description, written as x.dev into dir,
// with the files it writes going into dir too; its exit status, and what it
// printed in *printed.
int run_devgen(const TempDir& dir, const std::string& description, std::string* printed);

// What a run of the built program gave: its exit status and what it printed
// (standard output, then standard error).
struct Outcome {
  int status;
  std::string out;
};
// Runs quellis with the arguments in dir, with nothing on standard input.
Outcome run_quellis(const TempDir& dir, const std::string& args);

}  // namespace qls_test
