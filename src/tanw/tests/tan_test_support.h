// What the analyzer's tests share: a project "top" in a scratch directory
// whose timing netlist is written from a description by snfgen, a recording
// message shell, and the engine run directly on the loaded netlist.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "msgw/tests/msg_test_support.h"
#include "snfgen.h"
#include "support/qls_testutil.h"
#include "tanw/tan_internal.h"

namespace tan_test {

// The netlist of the analyzer's worked example: inputs a, b, clk; g1 = a & b
// into register r1; g2 = !r1 into register r2; g4 = !a; y = r2 | a | g4.
inline const char* const kExample =
    "netlist timing\n"
    "input a b clk\n"
    "output y\n"
    "and g1 = a b delay 30\n"
    "dff r1 = g1 clk vcc vcc | r1~d r1~c r1~r r1~p delay 20 15 5 0 0 10\n"
    "not g2 = r1 delay 10\n"
    "dff r2 = g2 clk vcc vcc | r2~d r2~c r2~r r2~p delay 20 15 5 0 0 10\n"
    "not g4 = a delay 15\n"
    "or y = r2 a g4 delay 40\n";

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class TanTest : public ::testing::Test {
 protected:
  TanTest() {
    qls_test::write_file(file("top.tdf"), "SUBDESIGN top ( ) BEGIN END;\n");
    ge_set_src_path(file("top.tdf").c_str());
    tan_register_string_table();
    for (const char* key : {"TAN_FAST_ALGORITHM", "TAN_THOROUGH_PATHS", "TAN_WRITE_NEGATIVE_DELAYS", "TAN_WRITE_PREPCO_DATA"})
      ge_put_cfg(key, nullptr);
  }
  ~TanTest() override {
    close();
    tan_force_search = 0;
    for (const char* key : {"TAN_FAST_ALGORITHM", "TAN_THOROUGH_PATHS", "TAN_WRITE_NEGATIVE_DELAYS", "TAN_WRITE_PREPCO_DATA"})
      ge_put_cfg(key, nullptr);
    sna_cleanup();
  }

  std::string file(const std::string& name) const { return dir_.file(name); }

  void netlist(const std::string& description) {
    std::string error;
    ASSERT_TRUE(snfgen::write_snf(description, "netlist", file("top.snf"), &error)) << error;
  }

  // Starts the analyzer as the batch entry does and sets the mode.
  void open(int mode) {
    ASSERT_EQ(tan_begin(), 1);
    opened_ = true;
    tan_set_analysis_mode(mode);
  }
  void close() {
    if (opened_) tan_end();
    opened_ = false;
  }

  // One run on the open analyzer; its success.
  int run() { return tan_perform_analysis(); }

  // The entry for a source and a destination node name of the last run, or null.
  const tan_delay_entry* entry(const std::string& source, const std::string& destination) {
    int s = -1, d = -1;
    sna_begin_read(tan_snf_handle);
    for (std::size_t i = 0; i < tan_sources.size(); ++i)
      if (tan_display_name(tan_sources[i]) == source) s = static_cast<int>(i);
    for (std::size_t i = 0; i < tan_destinations.size(); ++i)
      if (tan_display_name(tan_destinations[i]) == destination) d = static_cast<int>(i);
    sna_end_read(tan_snf_handle);
    return s < 0 || d < 0 ? nullptr : tan_find_delay_entry(d, s);
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const auto& m : shell_.rec.window)
      if (!m.text.empty()) texts.push_back(m.text);
    for (const auto& b : shell_.rec.boxes) texts.push_back(b.text);
    return texts;
  }
  // How many messages shown so far contain part of their text.
  int count(const std::string& part) const {
    int n = 0;
    for (const auto& t : messages()) n += contains(t, part) ? 1 : 0;
    return n;
  }

  qls_test::TempDir dir_;
  msg_test::Shell shell_{true};
  bool opened_ = false;
};

}  // namespace tan_test
