// Helpers shared by the device-data tests: the generated parts in the program
// directory, a scratch program directory with copies of them, and a report
// hook that records what the readers report.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genlib/ge_devio.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "support/qls_testutil.h"

namespace ge_devtest {

struct Report {
  std::uint32_t id;
  std::string text;
};

inline std::vector<Report>& reports() {
  static std::vector<Report> r;
  return r;
}

inline void record(std::uint32_t id, const std::string& text) { reports().push_back({id, text}); }

// Points the program directory at `dir` and starts with a fresh part table.
inline void use_program_dir(const std::string& dir) {
  ge_free_part_and_family_info();
  ge_set_exe_path((dir + "/quellis").c_str());
}

// Every test starts with the generated parts and a recording report hook.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reports().clear();
    old_hook_ = ge_dev_set_report_hook(record);
    use_program_dir(qls_test::bin_dir());
  }
  void TearDown() override {
    ge_dev_set_report_hook(old_hook_);
    ge_free_part_and_family_info();
  }
  // A scratch program directory holding copies of the named generated files.
  void copy_to_scratch(const std::vector<std::string>& names) {
    for (const std::string& n : names)
      qls_test::write_bytes(scratch_.file(n), qls_test::read_bytes(qls_test::bin_dir() + "/" + n));
    use_program_dir(scratch_.path());
  }
  std::vector<std::uint8_t> generated(const std::string& name) {
    return qls_test::read_bytes(qls_test::bin_dir() + "/" + name);
  }
  qls_test::TempDir scratch_;
  ge_dev_report_hook old_hook_ = nullptr;
};

// Big-endian field access for building damaged files.
inline void put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}
inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (24 - 8 * i)) & 0xFF);
}
inline std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// The parts every generated part table lists.
inline const std::vector<std::string>& all_parts() {
  static const std::vector<std::string> parts = {"BW0610D24", "BW0610J28", "BW0610T32", "RG1032J44", "SL2064J68",
                                                 "BS1064J44", "LM0896J84", "LM0896G100", "WV1064Q100"};
  return parts;
}

}  // namespace ge_devtest
