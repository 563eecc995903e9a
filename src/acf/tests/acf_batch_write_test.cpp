// Writing an ACF file in command-line (batch) mode, where the writer's
// messages are printed.  Batch mode cannot be left again, so these tests
// have a program of their own: in a program shared with the other files the
// windowed tests after them would see printed boxes and internal errors that
// end the run.
#include <gtest/gtest.h>

#include <string>

#include "acf/acf.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "support/qls_testutil.h"
#include "hrw_testsupport.h"

namespace {

class AcfBatchWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    ge_set_command_line_mode(1);  // messages are printed
    node_ = hrw_stub_create_project(dir_.file("design.tdf").c_str());
    hrw_stub_set_project(node_);
  }
  void TearDown() override { hrw_stub_free_node(node_); }

  std::string acf() const { return dir_.file("design.acf"); }
  // Writes the store and returns what was printed meanwhile.
  std::string write_all() {
    hrw_get_acf_db(node_)->acf_changed = true;
    ::testing::internal::CaptureStdout();
    const int written = acf_write_file(node_, ACF_FILE_ACF, nullptr);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(written, 1) << out;
    return out;
  }

  qls_test::TempDir dir_;
  hrw_hnode_id node_ = nullptr;
};

// A text no assignment file can hold leaves its assignment out, named in a
// message; the rest of the file is written.
TEST_F(AcfBatchWrite, AnAssignmentWithALineEndIsNotWritten) {
  hrw_asg_add_probe(node_, ACF_FILE_ACF, 0, "|good", "p");
  hrw_asg_add_probe(node_, ACF_FILE_ACF, 0, "|bad", "two\nlines");
  const std::string out = write_all();
  EXPECT_NE(
      out.find("Assignment '|bad : PROBE = two?lines' holds a character an assignment file cannot hold"),
      std::string::npos)
      << out;
  const std::string written = qls_test::read_file(acf());
  EXPECT_NE(written.find("|good :\tPROBE = p;"), std::string::npos) << written;
  EXPECT_EQ(written.find("|bad"), std::string::npos) << written;
}

}  // namespace
