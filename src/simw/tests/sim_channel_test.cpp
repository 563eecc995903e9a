// The channel file of a run: mapping channels to nodes (bidirectional pins,
// duplicates, unknown names, unused inputs, memory cells), the inputs'
// refills, the write-back of results (one buffer for several channels,
// pulses within one time point, the end time, a write-back refused for the
// edit lock), the fitting of the start and end times, and the channel
// file's groups.

#include <algorithm>
#include <cstring>
#include <string>

#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"

namespace {

using namespace sim_test;

class ChannelTest : public SimTest {
 protected:
  bool said(const std::string& part) const {
    const std::vector<std::string> all = messages();
    return std::any_of(all.begin(), all.end(), [&](const std::string& m) { return contains(m, part); });
  }
};

TEST_F(ChannelTest, ChannelsMapToTheNodesTheyName) {
  netlist(
      "bidir io\ninput a b\noutput y z\nburied n\nsynonym a a2\nsynonym y y2\n"
      "wire y = io~in delay 10\nand z = a b delay 10\nwire n = a delay 10\n");
  stimuli(400, {{"io", SCA_INPUT, steps(0, {100}, 400)},
                {"a", SCA_INPUT, steps(0, {200}, 400)},
                {"a2", SCA_INPUT, steps(1, {300}, 400)},
                {"ghost", SCA_INPUT, {{400, 1}}},
                {"y", SCA_OUTPUT, {}},
                {"y2", SCA_OUTPUT, {}},
                {"z", SCA_BURIED, {}},
                {"n", SCA_BURIED, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  // A bidirectional pin's channel drives its input side.
  EXPECT_EQ(text(output("y")), "0@0 1@110");
  // Two channels naming one node (by its synonyms) show the same results.
  EXPECT_EQ(text(output("y2")), text(output("y")));
  EXPECT_EQ(text(output("n")), "0@0 1@210");
  EXPECT_TRUE(said("Channel 'a2' is ignored: its node is already driven by channel 'a'"));
  EXPECT_TRUE(said("No input node of the netlist matches channel 'ghost'"));
  EXPECT_TRUE(said("No buried node of the netlist matches channel 'z'"));
  EXPECT_TRUE(said("Input node b is driven by no channel"));
  EXPECT_EQ(text(output("z")), "X@0") << "a channel mapped to nothing keeps its waveform";
}

TEST_F(ChannelTest, APulseWithinOneTimePointLeavesNothingInTheFile) {
  // y = a & !a with no delay rises and falls again in one time point.
  netlist("input a\noutput y\nburied na\nnot na = a\nand y = a na\n");
  stimuli(400, {{"a", SCA_INPUT, steps(0, {100}, 400)}, {"y", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(text(output("y")), "0@0");
}

TEST_F(ChannelTest, ResultsAreWrittenUpToTheEndTimeOnly) {
  netlist("input a\noutput y\nwire y = a\n");
  stimuli(1000, {{"a", SCA_INPUT, steps(0, {300, 600}, 1000)}, {"y", SCA_OUTPUT, {}}});
  start();
  ASSERT_EQ(sim_change_end_time(500), 1);
  EXPECT_EQ(run(), SIM_OK);
  // The step at 60 ns passed the end at 50 ns: beyond it the channel stays X.
  EXPECT_EQ(text(output("y")), "0@0 1@300 X@500");
  EXPECT_EQ(markers(file("top.scf"), SCA_MARKER_PROGRESS), std::vector<sim_time>{500});
}

// A supervisor that, while a run goes on, holds a read lock of another
// tool on the channel file from 10 ns until the time give (0: to the end),
// so that the simulator cannot take the edit lock meanwhile.
struct ReaderHolder {
  static ReaderHolder*& current() {
    static ReaderHolder* holder = nullptr;
    return holder;
  }
  static LRESULT supervisor(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    ReaderHolder* h = current();
    if (message == SIM_QLSM_YIELD && h != nullptr && sim_state == SIM_STATE_RUNNING) {
      if (!h->held && !h->done && sim_current_time >= 100) {
        sca_open_scf(nullptr, h->path.c_str(), 0, &h->handle, 0);
        h->held = sca_begin_read(h->handle) == SCA_OK;
      }
      if (h->held && h->give != 0 && sim_current_time >= h->give) h->release();
    }
    return msg_test::supervisor(window, message, wparam, lparam);
  }
  void release() {
    sca_end_read(handle);
    sca_close_scf(handle);
    held = false;
    done = true;
  }
  std::string path;
  sim_time give = 0;
  bool held = false, done = false;
  sca_handle handle = 0;
};

TEST_F(ChannelTest, AWriteBackRefusedForTheLockIsTriedAgainAndNeverLost) {
  netlist("input clk\noutput y\nnot y = clk delay 10\n");
  const wave clk = clock(100, 10000);
  // y is the clock inverted 1.0 ns later.
  wave inverted = {{110, 1}};
  for (sim_time t = 110; t < 10000; t += 100)
    inverted.emplace_back(std::min<sim_time>(100, 10000 - t), (t - 110) / 100 % 2);
  for (const bool released : {true, false}) {
    SCOPED_TRACE(released ? "lock given back during the run" : "lock held to the end");
    stimuli(10000, {{"clk", SCA_INPUT, clk}, {"y", SCA_OUTPUT, {}}});
    start();
    ReaderHolder holder;
    holder.path = file("top.scf");
    holder.give = released ? 5000 : 0;
    ReaderHolder::current() = &holder;
    ge_register_supervisor_callback(ReaderHolder::supervisor);
    const std::size_t before = messages().size();
    EXPECT_EQ(run(), SIM_OK);
    if (holder.held) holder.release();
    ReaderHolder::current() = nullptr;
    ge_register_supervisor_callback(msg_test::supervisor);
    const std::vector<std::string> all = messages();
    const bool refused =
        std::any_of(all.begin() + static_cast<long>(before), all.end(),
                    [](const std::string& m) { return contains(m, "another tool keeps it busy"); });
    EXPECT_EQ(refused, !released) << "only the last refusal of a run is said";
    // Every transition reaches the file once the lock is given back.
    if (released) {
      EXPECT_EQ(text(output("y")), text(inverted));
    }
    sim_terminate();
  }
}

TEST_F(ChannelTest, MemoryCellsShowInOutputAndBuriedChannels) {
  std::string lines = "input din we a0 a1\noutput dout.Q\nram dout.Q = din we a0 a1";
  for (int i = 2; i < 16; ++i) lines += " gnd";
  netlist(lines +
          " | r0 r1 r2 r3 delay 10 20 15 5 0 0 0 0 30 0\nmemory MEM depth 4 width 1 config 1 contents values "
          "0 1 0 1\n"
          "slice MEM 0 0 dout.Q 0 3\n");
  stimuli(1000, {{"din", SCA_INPUT, {{1000, 0}}},
                 {"we", SCA_INPUT, steps(0, {300, 400}, 1000)},
                 {"a0", SCA_INPUT, steps(0, {100}, 1000)},
                 {"a1", SCA_INPUT, {{1000, 0}}},
                 {"MEM1_0", SCA_OUTPUT, {}},
                 {"MEM3_0", SCA_BURIED, {}},
                 {"MEM4_0", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_EQ(text(output("MEM1_0")), "1@0 0@400");
  EXPECT_EQ(text(output("MEM3_0")), "1@0");
  EXPECT_TRUE(said("No output node of the netlist matches channel 'MEM4_0'"))
      << "address 4 is beyond the depth";
  // The cells' node ids count on from the netlist's across both passes.
  std::vector<std::uint32_t> pseudo;
  for (const auto& cell : sim_ram_bank[0].slices[0][0].observed)
    if (cell) pseudo.push_back(cell->pseudo_node);
  std::sort(pseudo.begin(), pseudo.end());
  EXPECT_EQ(pseudo, (std::vector<std::uint32_t>{sim_node_count + 1, sim_node_count + 2}));
}

TEST_F(ChannelTest, InputsOfMoreChangesThanOneRefillReachTheirNodesAtEveryChange) {
  // Each input's changes are queued a batch at a time, the batch shared out
  // among the inputs: these two take several refills each, at different
  // times, and every change must reach its own node when it is due.
  netlist("input a b\noutput y z\nwire y = a\nwire z = b\n");
  const wave a = clock(5, 20000), b = clock(7, 20000, 1);
  stimuli(20000, {{"a", SCA_INPUT, a}, {"b", SCA_INPUT, b}, {"y", SCA_OUTPUT, {}}, {"z", SCA_OUTPUT, {}}});
  start();
  EXPECT_EQ(run(), SIM_OK);
  EXPECT_GT(b.size(), 2 * static_cast<std::size_t>(sim_inputs_per_channel)) << "several refills";
  EXPECT_EQ(text(output("y")), text(a));
  EXPECT_EQ(text(output("z")), text(b));
}

TEST_F(ChannelTest, TheRunsTimesFitTheChannelFile) {
  netlist("input a\noutput y\nwire y = a\n");
  stimuli(10000, {{"a", SCA_INPUT, {{10000, 0}}}, {"y", SCA_OUTPUT, {}}});
  const struct {
    sim_time start, end;
    sim_time fitted_start, fitted_end;
    bool corrected;
  } cases[] = {
      {0, 0, 0, 10000, false},     // the end becomes the file's end
      {10000, 0, 0, 10000, true},  // a start at the file's end is corrected, with a message
      {2000, 5000, 2000, 5000, false},
      {2000, 20000, 2000, 10000, false},
  };
  start();
  for (const auto& c : cases) {
    sim_start_time = c.start;
    sim_end_time = c.end;
    const std::size_t before = messages().size();
    ASSERT_EQ(sca_begin_read(sim_globals.channel_handle), SCA_OK);
    EXPECT_EQ(sim_set_start_end(0), SCA_OK);
    sca_end_read(sim_globals.channel_handle);
    EXPECT_EQ(sim_start_time, c.fitted_start);
    EXPECT_EQ(sim_end_time, c.fitted_end);
    EXPECT_EQ(messages().size() > before, c.corrected);
  }
}

TEST_F(ChannelTest, AChannelGroupOfMoreThan256MembersIsLeftOut) {
  netlist("input a\noutput y\nwire y = a\ngroup wide = y\n");
  std::vector<channel> channels = {{"a", SCA_INPUT, {{100, 0}}}};
  group wide{"wide", {}};
  for (int i = 0; i < 257; ++i) {
    channels.push_back({"c" + std::to_string(i), SCA_BURIED, {}});
    wide.members.push_back("c" + std::to_string(i));
  }
  stimuli(100, channels, {wide});
  start();
  EXPECT_EQ(count("WSIM94"), 1);
  // Without members it is dropped from the table when the groups are checked
  // (W-25-30), and the netlist's group of that name is found instead.
  EXPECT_EQ(count("WSIM30"), 1);
  int is_channel = 1, index = -1;
  ASSERT_TRUE(sim_grp_find_index_from_name("WIDE", &is_channel, &index));
  is_channel = 0;
  ASSERT_TRUE(sim_grp_find_index_from_name("WIDE", &is_channel, &index));
  EXPECT_EQ(is_channel, 0);
}

}  // namespace
