// The SVF writer's test fixture: a temporary program and project directory
// with the test parts, message boxes recorded and answered, and the module
// state reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "support/qls_testutil.h"
#include "support/svf_parts.h"
#include "svf/svf_internal.h"

namespace svftest {

class World : public ::testing::Test {
 protected:
  qls_test::TempDir dir;
  std::vector<std::string> boxes;
  int answer = IDOK;
  std::optional<pgm_caller_scope> caller;  // the programmer's data speaks as the SVF writer

  static World*& current() {
    static World* w = nullptr;
    return w;
  }
  static int record_box(HWND, LPCSTR text, LPCSTR, UINT) {
    if (current() == nullptr) return IDOK;
    current()->boxes.emplace_back(text ? text : "");
    return current()->answer;
  }

  void SetUp() override {
    current() = this;
    caller.emplace(&svf_caller);
    MwSetMessageBoxHook(record_box);
    ASSERT_TRUE(set_up_parts(dir.path(), qls_test::bin_dir()));
    ge_set_src_path(dir.file("design.tdf").c_str());
    svf_register_string_table();
    reset_state();
  }
  void TearDown() override {
    pgm_free_all_trees(&pgm_single_tree_info, 1);
    pgm_release_temp_names();
    reset_state();
    MwSetMessageBoxHook(nullptr);
    caller.reset();
    current() = nullptr;
    ge_free_part_and_family_info();
  }
  static void reset_state() {
    svf_output.clear();
    svf_current_instruction = -1;
    svf_current_column = SVF_NO_COLUMN;
    svf_delay = 5;
    svf_debug_mode = 0;
    svf_force_runtest_endstate.clear();
    svf_always_reload_sr = 1;
    svf_performing_bulk_erase = 0;
    pgm_security_bit = 0;
    svf_margin_level = 1;
    pgm_single_tree_info.part_type = 0;
    svf_data = svf_dialog_info{};
    svf_data.tck_hz = 10000000;
    svf_data.operation = SVF_OP_PROGRAM;
    svf_data.blank_check = svf_data.verify_low = svf_data.verify_high = 1;
  }

  std::string put_pof(const std::string& name, const Pof& p) {
    const std::string path = dir.file(name);
    write_file(path, pof_bytes(p));
    return path;
  }
  // Whether a recorded box holds the text.
  bool shown(const std::string& text) const {
    for (const std::string& b : boxes)
      if (b.find(text) != std::string::npos) return true;
    return false;
  }
  // Generates an SVF file from an object file with the current settings;
  // every file written must play on OpenOCD.
  int generate(const std::string& object, const std::string& svf) {
    std::snprintf(svf_data.pof_name, sizeof svf_data.pof_name, "%s", object.c_str());
    std::snprintf(svf_data.svf_name, sizeof svf_data.svf_name, "%s", svf.c_str());
    const int written = svf_create_output_file();
    if (written) {
      EXPECT_EQ(play_on_openocd(svf), 0) << svf;
    }
    return written;
  }
};

}  // namespace svftest
