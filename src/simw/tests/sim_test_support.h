// What the simulator's tests share: channel files written through the
// channel-file library from waveform lists, netlists written from
// descriptions by snfgen, and a fixture that makes a project in a scratch
// directory, records every message the simulator shows and runs it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "msgw/tests/msg_test_support.h"
#include "scaw/sca.h"
#include "simw/sim.h"
#include "support/qls_testutil.h"

namespace sim_test {

// A waveform: (duration in 0.1 ns steps, level) pairs from the file's start.
using wave = std::vector<std::pair<sim_time, int>>;

struct channel {
  std::string name;
  std::int32_t iob;  // SCA_INPUT, SCA_OUTPUT or SCA_BURIED
  wave levels;       // empty: X over the whole file
};

struct group {
  std::string name;
  std::vector<std::string> members;
};

// Writes a channel file holding the channels, in order, from 0 to end.
void write_channel_file(const std::string& path, sim_time end, const std::vector<channel>& channels,
                        const std::vector<group>& groups = {});
// The waveform of a channel of a channel file on disk, its equal
// neighbours merged.
wave read_channel(const std::string& path, const std::string& name);
// The marker times of a kind in a channel file on disk.
std::vector<sim_time> markers(const std::string& path, int kind);
// A clock of half period half from 0 to end, starting at level first.
wave clock(sim_time half, sim_time end, int first = 0);
// A level from 0 changing at the times given (each toggles), up to end.
wave steps(int first, const std::vector<sim_time>& changes, sim_time end);
// The waveform as "level@start" items, e.g. "X@0 0@10 1@33".
std::string text(const wave& w);
inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
// The texts that contain part.
std::vector<std::string> with(const std::vector<std::string>& texts, const std::string& part);

// A project "top" in a scratch directory with a recording shell.
class SimTest : public ::testing::Test {
 protected:
  SimTest();
  ~SimTest() override;

  std::string file(const std::string& name) const { return dir_.file(name); }
  // Writes top.snf from a description (fails the test on a description error).
  void netlist(const std::string& description);
  // Writes top.scf.
  void stimuli(sim_time end, const std::vector<channel>& channels, const std::vector<group>& groups = {});
  // Starts the simulator (its options, the netlist, top.scf) and switches the
  // history on into top.hst.
  void start();
  // One run from the stopped state; its result code.
  int run();
  // A channel of top.scf as the simulator left it in memory.
  wave output(const std::string& name);
  // Every message shown since the fixture began, each as its text.
  std::vector<std::string> messages() const;
  // How many window messages carry the help name of id, e.g. "WSIM25"
  // (boxes show their text without it).
  int count(const std::string& help_name) const;
  // The history file.
  std::string history() const;

  qls_test::TempDir dir_;
  msg_test::Shell shell_{true};
};

}  // namespace sim_test
