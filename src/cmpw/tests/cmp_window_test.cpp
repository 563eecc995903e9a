// The window procedure's paths a compile without a window takes: compile
// requests by mode, the answer before a simulation, a request refused while
// a compile runs, design changes and task notices.

#include <gtest/gtest.h>

#include <string>

#include "cmp_test_support.h"

namespace {

using cmp_test::CompilerTest;

// Sends messages straight to cmp_window_proc with a null window handle and checks the returned
// answer, the printed text and the compiler's global state. request() sends one compile request by
// mode and captures what it prints. Tests that look at stage calls read them from fakes_, after
// record_services() has been called. Two tests set cmp_compile_state by hand, so they need no
// compile that is really in progress.
class WindowProcedure : public CompilerTest {
 protected:
  LRESULT request(int mode, std::string* out = nullptr) {
    ::testing::internal::CaptureStdout();
    const LRESULT answer = cmp_window_proc(nullptr, CMP_QLSM_COMPILE, static_cast<WPARAM>(mode),
                                           reinterpret_cast<LPARAM>(hrw_get_project_tree_id()));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (out != nullptr) *out = printed;
    return answer;
  }
};

TEST_F(WindowProcedure, ACompileBeforeASimulationAnswersItsOutcome) {
  record_services();
  std::string out;
  EXPECT_EQ(request(CMP_MODE_COMPILE_FOR_SIM, &out), 0);
  EXPECT_EQ(out.find("Project compilation was successful"), std::string::npos) << "no message on success: " << out;
  // The hook raises one error message inside a stage, which turns the answer from 0 to -1 and
  // gives the count in "1 errors".
  fakes_.on["ls_process"] = [] { eh_msg(0x452A0022, "X"); };
  EXPECT_EQ(request(CMP_MODE_COMPILE_FOR_SIM, &out), -1);
  EXPECT_NE(out.find("Project compilation was unsuccessful: 1 errors"), std::string::npos) << out;
}

TEST_F(WindowProcedure, ASecondCompileRequestDuringACompileStartsNothing) {
  record_services();
  cmp_compile_state = 1;
  EXPECT_EQ(request(CMP_MODE_COMPILE), 0);
  EXPECT_TRUE(fakes_.calls.empty());
  EXPECT_EQ(cmp_window_proc(nullptr, CMP_QLSM_IS_TASK_RUNNING, 1, 0), 1);
  cmp_compile_state = 2;
  EXPECT_EQ(cmp_window_proc(nullptr, CMP_QLSM_IS_TASK_RUNNING, 1, 0), 0);
}

TEST_F(WindowProcedure, AnIncludeFileRequestRunsTheBuildersAction) {
  record_services();
  request(CMP_MODE_INCLUDE_FILE);
  // Stops the test when fewer than two calls were recorded, since the next line indexes the second
  // one.
  ASSERT_GE(fakes_.calls.size(), 2u);
  EXPECT_EQ(fakes_.calls[1], "dbb_entry:4:0");
}

TEST_F(WindowProcedure, AnUnknownModeIsAnInternalError) {
  // The process exits with status 1, so the request has to run in the child process of a gtest
  // death test.
  EXPECT_EXIT(request(7), ::testing::ExitedWithCode(1), "");
}

TEST_F(WindowProcedure, TaskNoticesAndDesignChangeQueries) {
  cmp_window_proc(nullptr, CMP_QLSM_TASK_BEGIN, 5, 0);
  EXPECT_EQ(cmp_a_bkg_task_is_active, 1);
  cmp_window_proc(nullptr, CMP_QLSM_TASK_END, 5, 0);
  EXPECT_EQ(cmp_a_bkg_task_is_active, 0);
  EXPECT_EQ(cmp_window_proc(nullptr, CMP_QLSM_QUERY_DESIGN_CHANGE, 0, 0), 1);
  // While compiling, batch answers the question affirmatively and the compile is stopped.
  cmp_compile_state = 1;
  EXPECT_EQ(cmp_qlsm_query_design_change(), 1);
  EXPECT_EQ(cmp_stop_compile, 1);
  cmp_compile_state = 2;
  EXPECT_STREQ(reinterpret_cast<const char*>(cmp_window_proc(nullptr, 1056, 0, 0)), "Version 1.0");
}

}  // namespace
