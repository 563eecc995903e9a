// What the state-machine converter's tests share: a scratch directory, the
// converter's messages collected by a stand-in shell, and conversions of
// state machine files given as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "qls_compile_shell.h"
#include "smf2odf/smv.h"
#include "support/qls_testutil.h"

namespace smv_test {

class Smv : public ::testing::Test {
 protected:
  void SetUp() override {
    smv_register_string_table();
    shell_ = std::make_unique<qls_cnf::CompileShell>();
  }
  void TearDown() override {
    smv_cleanup();
    shell_.reset();
  }
  // Writes d.smf and converts it; smverter's result.
  int convert(const std::string& smf) {
    qls_test::write_file(dir_.file("d.smf"), smf);
    shell_->clear();
    return smverter(dir_.file("d").c_str());
  }
  std::string odf() { return qls_test::read_file(dir_.file("d.odf")); }
  bool odf_exists() { return qls_test::file_exists(dir_.file("d.odf")); }
  std::vector<std::string> texts(msg_type type = 0) const { return shell_->texts(type); }
  bool said(const std::string& part) const {
    for (const std::string& t : shell_->texts()) {
      if (t.find(part) != std::string::npos) return true;
    }
    return false;
  }
  void expect_golden(const std::string& name, const std::string& text) {
    const std::string path = qls_test::source_dir() + "/src/smf2odf/tests/golden/" + name;
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_file(path, text);
    EXPECT_EQ(text, qls_test::read_file(path)) << "golden file " << name;
  }

  qls_test::TempDir dir_;
  std::unique_ptr<qls_cnf::CompileShell> shell_;
};

}  // namespace smv_test
