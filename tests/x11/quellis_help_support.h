// Helpers of the tests that ask the quellis program for help and open its
// dialogs: a project every tool opens on (examples/counter with its timing
// netlist and a channel file of stimuli), a stand-in help viewer that logs
// what it is asked for, the keywords it logged, and the topics of a help
// file, read from its plain format.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "simw/tests/sim_test_support.h"
#include "snfgen.h"
#include "support/qls_testutil.h"

namespace quellis_help_test {

inline std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Until ok holds, looked at every 5 ms, at most timeout_ms: the viewer's
// log grows within milliseconds of a key.
template <class F>
bool soon(F ok, int timeout_ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < end) {
    if (ok()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ok();
}

// <dir>/counter/counter.{tdf,snf,scf}; the project's path without extension.
inline std::string write_counter_project(const std::string& dir) {
  const std::string folder = dir + "/counter";
  std::filesystem::create_directories(folder);
  qls_test::write_file(folder + "/counter.tdf",
                       qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf"));
  std::string error;
  if (!snfgen::write_snf(qls_test::read_file(qls_test::source_dir() + "/tests/simulate/counter.snd"), "counter.snd",
                         folder + "/counter.snf", &error))
    ADD_FAILURE() << error;
  const std::string project = folder + "/counter";
  const sim_time end = 4000;
  sim_test::write_channel_file(project + ".scf", end,
                               {{"clk", SCA_INPUT, sim_test::clock(100, end)},
                                {"ena", SCA_INPUT, sim_test::steps(1, {}, end)},
                                {"clrn", SCA_INPUT, sim_test::steps(0, {200}, end)},
                                {"q3", SCA_OUTPUT, {}},
                                {"q2", SCA_OUTPUT, {}},
                                {"q1", SCA_OUTPUT, {}},
                                {"q0", SCA_OUTPUT, {}}},
                               {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
  return project;
}

// A viewer that appends its arguments, each followed by '|', as one line,
// written in one piece so that a reader never sees half a request.
inline void write_logging_viewer(const std::string& script, const std::string& log) {
  qls_test::write_file(script, "#!/bin/sh\nline=''\nfor a in \"$@\"; do line=\"$line$a|\"; done\nprintf '%s\\n' \"$line\" >> '" +
                                   log + "'\n");
  chmod(script.c_str(), 0755);
}

// The keywords the viewer was asked for, in order (the word after "-m L");
// a request without keyword is listed as its whole line.  A last line not
// yet ended is a request still being written, and is not counted.
inline std::vector<std::string> asked_keywords(const std::string& log) {
  std::vector<std::string> out;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (in.eof()) break;
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, '|');) fields.push_back(f);
    out.push_back(fields.size() >= 4 && fields[1] == "-m" ? fields[3] : line);
  }
  return out;
}

// The keywords of a help file's topics, in lower case.
inline std::set<std::string> help_topics(const std::string& path) {
  std::set<std::string> topics;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("@topic ", 0) == 0) topics.insert(lower(line.substr(7)));
  return topics;
}

}  // namespace quellis_help_test
