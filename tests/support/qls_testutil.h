// Shared helpers for the tests: a scratch directory that becomes the ini
// directory, file helpers and the locations of the built programs.
#pragma once

#include <cstdint>
#include <string>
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
