// What the XNF converter's tests share: a fresh converter state, its
// messages collected by a stand-in shell, and netlists read from text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qls_compile_shell.h"
#include "x2c/x2c_internal.h"

namespace x2c_test {

// The header a file written by the vendor's tools carries.
inline constexpr const char* kHeader = "LCANET, 4\nPROG, LCA2XNF, 5.0\n";

class Xnf : public ::testing::Test {
 protected:
  void SetUp() override {
    x2c_register_string_table();
    shell_ = std::make_unique<qls_cnf::CompileShell>();
    x2c_begin();
  }
  void TearDown() override {
    x2c_end();
    shell_.reset();
  }
  // Reads a netlist from text; x2c_load_xnf's result.
  int load(const std::string& text, bool device_pins = false) {
    x2c_begin();
    if (device_pins) x2c_emulate_tbuf = 0;
    shell_->clear();
    return x2c_load_xnf_text(text, "t.xnf");
  }
  // The same from an exact copy of the text, kept to the test's end: a read
  // past its end is caught.
  int load_exact(const std::string& text) {
    exact_.reset(new char[text.size()]);
    std::memcpy(exact_.get(), text.data(), text.size());
    x2c_begin();
    shell_->clear();
    return x2c_load_xnf_text(std::string_view(exact_.get(), text.size()), "t.xnf");
  }
  x2c_primitive* find(const char* name) { return x2c_find_primitive(name); }
  std::vector<std::string> texts(msg_type type = 0) const { return shell_->texts(type); }

  std::unique_ptr<qls_cnf::CompileShell> shell_;
  std::unique_ptr<char[]> exact_;
};

}  // namespace x2c_test
