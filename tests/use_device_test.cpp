// Use Device on the counter example (examples/counter, its design named
// top), fitted by the installed program for a product-term part and a
// look-up-table part.  The programming unit model holds the chip that the
// project's own programming file describes, read back by the independent
// decoders of tests/support (JEDEC file, SRAM object file) and stepped by
// their cycle model at every read of the tester's channels.  The simulator
// drives counter.vec's stimuli onto it through the functional tester,
// which takes its pins from the project's fit results; q3 to q0 read back
// match the batch simulation of the fitted netlist at every vector.  A chip
// with one fuse flipped, or an output stuck on the board, differs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chip_model.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_load.h"
#include "lut_chip_decoder.h"
#include "phmw/phm_internal.h"
#include "pt_chip_decoder.h"
#include "simw/sim_internal.h"
#include "simw/tests/sim_test_support.h"
#include "support/pgm_unit_model.h"
#include "support/qls_testutil.h"
#include "tstw/tst.h"

namespace {

using namespace sim_test;

constexpr sim_time kEnd = 4000;      // 400 ns in 0.1 ns
constexpr sim_time kInterval = 100;  // counter.vec's vectors: every 10 ns
const char* const kOutputs[] = {"q3", "q2", "q1", "q0"};

// counter.vec's stimuli: a 20 ns clock, clear low for the first 20 ns,
// enable high up to 300 ns; the outputs at X.
const std::vector<channel> kChannels = {
    {"clk", SCA_INPUT, clock(100, kEnd)},
    {"ena", SCA_INPUT, steps(1, {3000}, kEnd)},
    {"clrn", SCA_INPUT, steps(0, {200}, kEnd)},
    {"q3", SCA_OUTPUT, {}},
    {"q2", SCA_OUTPUT, {}},
    {"q1", SCA_OUTPUT, {}},
    {"q0", SCA_OUTPUT, {}},
};

// The level of a waveform at a time (-1 past its end).
int level_at(const wave& w, sim_time t) {
  sim_time at = 0;
  for (const auto& [duration, level] : w) {
    if (t < at + duration) return level;
    at += duration;
  }
  return -1;
}

// The chip in the unit's socket: its netlist stepped at every read of the
// channels, each pin of the part on its tester channel.
struct SocketChip {
  chip_model::Netlist netlist;
  std::unique_ptr<chip_model::Simulator> sim;
  std::vector<std::pair<int, int>> pins;  // package pin, tester channel
};

bool channel_bit(const pgm_unit::Channels& w, int c) {
  return (w[static_cast<std::size_t>(c / 16)] >> (c % 16) & 1) != 0;
}

pgm_unit::Behaviour run_in_socket(const std::shared_ptr<SocketChip>& chip) {
  chip->sim = std::make_unique<chip_model::Simulator>(chip->netlist);
  return [chip](const pgm_unit::Channels& enables, const pgm_unit::Channels& levels,
                pgm_unit::Channels* out) {
    for (const auto& [pin, c] : chip->pins)
      chip->sim->set(pin, channel_bit(enables, c) ? (channel_bit(levels, c) ? chip_model::V1 : chip_model::V0)
                                                  : chip_model::VZ);
    chip->sim->step();
    for (const auto& [pin, c] : chip->pins)
      if (chip->sim->pin(pin) == chip_model::V1)
        (*out)[static_cast<std::size_t>(c / 16)] |= static_cast<std::uint16_t>(1u << (c % 16));
  };
}

template <typename Part>
std::vector<std::pair<int, int>> tester_pins(const Part& part) {
  std::vector<std::pair<int, int>> pins;
  for (int v = 1; v <= part.device().hdr.VPNum; ++v) {
    const int c = part.device().vp[v].tester_channel, pin = part.package_pin(v);
    if (c >= 0 && pin > 0) pins.emplace_back(pin, c);
  }
  return pins;
}

struct Case {
  const char* part;
  bool sram;  // configured from an SRAM object file
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.part; }

class UseDevice : public SimTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    std::string design = qls_test::read_file(qls_test::source_dir() + "/examples/counter/counter.tdf");
    const std::size_t name = design.find("SUBDESIGN counter");
    ASSERT_NE(name, std::string::npos);
    design.replace(name, 17, "SUBDESIGN top");
    qls_test::write_file(file("top.tdf"), design);
    qls_test::write_file(file("top.acf"), std::string("CHIP top\nBEGIN\n\tDEVICE = ") + c.part + ";\nEND;\n");
    const qls_test::Outcome compiled = qls_test::run_quellis(dir_, "-c top");
    ASSERT_EQ(compiled.status, 0) << compiled.out;
    // The batch simulation of the fitted netlist.
    stimuli(kEnd, kChannels, {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
    const qls_test::Outcome simulated = qls_test::run_quellis(dir_, "-s top -scf top");
    ASSERT_EQ(simulated.status, 0) << simulated.out;
    for (const char* q : kOutputs) simulated_[q] = read_channel(file("top.scf"), q);
    stimuli(kEnd, kChannels, {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});

    // The chip the project's programming file describes, read back.
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    const char* generic = ge_mode_generic_part_name(12, c.part);
    ASSERT_NE(generic, nullptr);
    socket_ = std::make_shared<SocketChip>();
    const std::string fit = qls_test::read_file(file("top.fit"));
    if (c.sram) {
      lut_ = std::make_unique<lut_decode::Part>(qls_test::bin_dir(), c.part, generic);
      ASSERT_EQ(lut_->error(), "");
      const lut_decode::Bits b = lut_decode::sof_bits(*lut_, qls_test::read_bytes(file("top.sof")));
      ASSERT_EQ(b.error, "");
      bits_ = b.bits;
      decode_ = [this](const std::vector<int>& bits) {
        return lut_decode::ChipDecoder(*lut_, bits).netlist();
      };
      socket_->pins = tester_pins(*lut_);
      pins_ = lut_decode::fit_pins(*lut_, fit);
    } else {
      pt_ = std::make_unique<pt_decode::Part>(qls_test::bin_dir(), c.part, generic);
      ASSERT_EQ(pt_->error(), "");
      const pt_decode::Bits b = pt_decode::jedec_bits(*pt_, qls_test::read_file(file("top.jed")));
      ASSERT_EQ(b.error, "");
      bits_ = b.bits;
      decode_ = [this](const std::vector<int>& bits) { return pt_decode::ChipDecoder(*pt_, bits).netlist(); };
      socket_->pins = tester_pins(*pt_);
      pins_ = chip_model::fit_pins(fit);
    }
    for (const char* name : {"CLK", "ENA", "CLRN", "Q0"}) ASSERT_GT(pins_[name], 0) << name;
    socket_->netlist = decode_(bits_);

    // The unit bound through the hardware manager.
    phm_module_list.clear();
    phm_free_driver_table();
    pgm_unit::install();
    pgm_unit::unit().status = 1;
    ge_put_cfg("PROGRAMMER_DRIVER", pgm_unit::kDriverFile);
    ge_put_cfg("PROGRAMMER_ADDRESS", "280");
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "use_device_client";
    RegisterClass(&wc);
    window_ = CreateWindow("use_device_client", "simulator", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_EQ(hrw_project_change(file("top.tdf").c_str()), 1);
  }
  void TearDown() override {
    sim_terminate();
    phm_module_list.clear();
    phm_remove_linked_drivers();
    ge_put_cfg("PROGRAMMER_DRIVER", nullptr);
    ge_put_cfg("PROGRAMMER_ADDRESS", nullptr);
  }

  // One Use Device run with the chip in the socket; the outputs read back.
  std::map<std::string, wave> run_device(const std::shared_ptr<SocketChip>& chip, int expected = SIM_OK) {
    pgm_unit::unit().behaviour = run_in_socket(chip);
    stimuli(kEnd, kChannels, {{"q[3..0]", {"q3", "q2", "q1", "q0"}}});
    start();
    sim_current_window = window_;
    sim_set_hardware(1);
    std::map<std::string, wave> read;
    const int r = run();
    EXPECT_EQ(r, expected) << ::testing::PrintToString(messages()) << pgm_unit::unit().log();
    if (r != SIM_OK) return read;
    for (const char* q : kOutputs) read[q] = output(q);
    sim_set_hardware(0);
    sim_terminate();
    return read;
  }

  // The vectors at which an output read back differs from the simulation's
  // value just before the next rising clock edge: the fitted netlist's
  // outputs follow an edge one clock-to-output delay later, the chip's at
  // once.  compared counts the vectors whose simulated value is known.
  std::vector<std::string> differences(const std::map<std::string, wave>& read, int* compared) {
    std::vector<std::string> found;
    *compared = 0;
    for (const char* q : kOutputs)
      for (sim_time t = 0; t < kEnd; t += kInterval) {
        sim_time next_rise = 100;  // the clock rises at 10 ns and every 20 ns after
        while (next_rise <= t) next_rise += 200;
        const int want = level_at(simulated_.at(q), next_rise - 1);
        if (want != 0 && want != 1) continue;
        ++*compared;
        const int got = read.count(q) != 0 ? level_at(read.at(q), t) : -1;
        if (got != want)
          found.push_back(std::string(q) + " at " + std::to_string(t / 10) + " ns: " + std::to_string(got) +
                          ", simulated " + std::to_string(want));
      }
    return found;
  }

  // The tester channel of a design pin, from the fit and the part's pins.
  int channel_of(const char* name) {
    for (const auto& [pin, c] : socket_->pins)
      if (pin == pins_[name]) return c;
    return -1;
  }

  std::map<std::string, wave> simulated_;
  std::vector<int> bits_;
  std::unique_ptr<pt_decode::Part> pt_;
  std::unique_ptr<lut_decode::Part> lut_;
  std::map<std::string, int> pins_;  // package pin by design pin name (upper case)
  std::function<chip_model::Netlist(const std::vector<int>&)> decode_;
  std::shared_ptr<SocketChip> socket_;
  HWND window_ = nullptr;
};

TEST_P(UseDevice, TheProgrammedCounterMatchesTheSimulationAtEveryVector) {
  const std::map<std::string, wave> read = run_device(socket_);
  int compared = 0;
  EXPECT_EQ(differences(read, &compared), std::vector<std::string>{});
  EXPECT_GE(compared, 4 * 36);  // every vector but the first and the last
  if (GetParam().sram) {
    // The tester configured the part with its SRAM object file's bitstream.
    ASSERT_FALSE(pgm_unit::unit().configurations.empty());
    EXPECT_GT(pgm_unit::unit().configurations.back().size, 0u);
  } else {
    EXPECT_TRUE(pgm_unit::unit().configurations.empty());
  }
}

// A driver that asks for the SRAM object file itself is given the whole
// file (a product-term part is never configured).
TEST_P(UseDevice, ADriverThatTakesTheFileIsConfiguredWithTheWholeSramObjectFile) {
  pgm_unit::unit().need_sof = 1;
  const std::map<std::string, wave> read = run_device(socket_);
  int compared = 0;
  EXPECT_EQ(differences(read, &compared), std::vector<std::string>{});
  if (!GetParam().sram) {
    EXPECT_TRUE(pgm_unit::unit().configurations.empty());
    return;
  }
  const std::vector<std::uint8_t> sof = qls_test::read_bytes(file("top.sof"));
  ASSERT_FALSE(pgm_unit::unit().configurations.empty());
  const pgm_unit::Configuration& c = pgm_unit::unit().configurations.back();
  EXPECT_EQ(c.size, 8 * sof.size());
  EXPECT_TRUE(c.bytes == sof);

  // A part that refuses its configuration fails the run with the message.
  pgm_unit::unit().configure_ok = false;
  run_device(socket_, SIM_HARDWARE_FAILED);
  EXPECT_EQ(with(messages(), "could not be configured").size(), 1u);
  sim_set_hardware(0);
}

TEST_P(UseDevice, OneFlippedFuseOrAStuckOutputDiffers) {
  // A fuse whose flip changes what the chip does on the counter's stimuli,
  // found by stepping both chips beside each other over fuses in a fixed
  // random order (most of the array is unused by a counter).
  std::vector<std::size_t> order(bits_.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::shared_ptr<SocketChip> flipped;
  int tried = 0;
  for (std::size_t i = 0; i < order.size() && flipped == nullptr && tried < 2000; ++i, ++tried) {
    std::vector<int> bits = bits_;
    bits[order[i]] ^= 1;
    auto candidate = std::make_shared<SocketChip>();
    candidate->netlist = decode_(bits);
    candidate->pins = socket_->pins;
    chip_model::Simulator a(socket_->netlist), b(candidate->netlist);
    bool differs = false;
    for (sim_time t = 0; t < kEnd && !differs; t += kInterval) {
      for (const channel& ch : kChannels) {
        if (ch.iob != SCA_INPUT) continue;
        std::string upper = ch.name;
        for (char& ch_ : upper) ch_ = static_cast<char>(std::toupper(static_cast<unsigned char>(ch_)));
        const chip_model::Value v = level_at(ch.levels, t) == 1 ? chip_model::V1 : chip_model::V0;
        a.set(pins_[upper], v);
        b.set(pins_[upper], v);
      }
      a.step();
      b.step();
      for (const auto& [pin, c] : socket_->pins) differs = differs || a.pin(pin) != b.pin(pin);
    }
    if (differs) flipped = candidate;
  }
  ASSERT_NE(flipped, nullptr) << tried << " fuses tried";
  int compared = 0;
  EXPECT_FALSE(differences(run_device(flipped), &compared).empty());

  // The unflipped chip with q0 held low on the board.
  const int q0 = channel_of("Q0");
  ASSERT_GE(q0, 0);
  pgm_unit::unit().stuck[q0] = 0;
  auto again = std::make_shared<SocketChip>();
  again->netlist = socket_->netlist;
  again->pins = socket_->pins;
  const std::vector<std::string> stuck = differences(run_device(again), &compared);
  ASSERT_FALSE(stuck.empty());
  for (const std::string& d : stuck) EXPECT_EQ(d.rfind("q0 ", 0), 0u) << d;
}

INSTANTIATE_TEST_SUITE_P(Parts, UseDevice,
                         ::testing::Values(Case{"RG1032J44", false}, Case{"LM0896J84", true}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.part);
                         });

}  // namespace
