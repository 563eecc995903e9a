// What the ODF compiler's tests share: the modules started in a scratch
// directory with the program directory of the built grammar table, a
// stand-in shell that collects the compiler's messages, and a fresh
// compiler database for reading the netlists back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/db.h"
#include "gedw/ged.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "odftonet/an.h"
#include "qls_cnf_eval.h"
#include "qls_compile_shell.h"
#include "support/qls_testutil.h"

namespace an_test {

class Odf : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
    ge_set_src_path(dir_.file("design.odf").c_str());
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    an_qls_init(nullptr, nullptr, nullptr);
    shell_ = std::make_unique<qls_cnf::CompileShell>();
    ASSERT_TRUE(db_begin());
  }
  void TearDown() override {
    db_end();
    shell_.reset();
    an_cleanup();
    gedutil_qls_exit();
  }
  // Writes <name>.odf and compiles it into <name>.cnf; an_compile_odf's result.
  int compile(const std::string& name, const std::string& text, int action = AN_NETLIST) {
    qls_test::write_file(dir_.file(name + ".odf"), text);
    return an_compile_odf(dir_.file(name + ".odf").c_str(), dir_.file(name + ".cnf").c_str(), action);
  }
  qls_cnf::Design netlist(const std::string& name) {
    qls_cnf::Design d;
    std::string error;
    EXPECT_TRUE(d.read_cnf(dir_.file(name + ".cnf"), &error)) << error;
    return d;
  }
  std::vector<std::string> texts(msg_type type = 0) const { return shell_->texts(type); }

  qls_test::TempDir dir_;
  std::unique_ptr<qls_cnf::CompileShell> shell_;
};

}  // namespace an_test
