// The drawing utilities started for a test, with boxes recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gedw/ged.h"
#include "mw/mw_box.h"
#include "support/qls_testutil.h"

namespace ged_test {

inline std::vector<std::string>& boxes() {
  static std::vector<std::string> shown;
  return shown;
}

inline int record_box(HWND, LPCSTR text, LPCSTR caption, UINT style) {
  boxes().push_back(std::string(caption != nullptr ? caption : "") + "|" + (text != nullptr ? text : ""));
  return MwMessageBoxDefaultAnswer(style);
}

class Utilities : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes().clear();
    old_hook_ = MwSetMessageBoxHook(record_box);
    gedutil_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    gedutil_qls_exit();
    MwSetMessageBoxHook(old_hook_);
  }

  // An error instance with a memory and an io instance bound to it.
  ged_err_id make(int editor_kind = 0) {
    err_ = ged_u_err_create_inst(editor_kind);
    mem_ = ged_u_mem_create_inst(err_);
    io_ = ged_u_io_create_inst(err_, mem_);
    ged_u_err_set_io_inst_id(err_, io_);
    return err_;
  }

  qls_test::TempDir dir_;
  ged_err_id err_ = 0;
  ged_mem_id mem_ = 0;
  ged_io_id io_ = 0;
  MwMessageBoxHook old_hook_ = nullptr;
};

}  // namespace ged_test
