// In batch mode a located message is one printed line that names the file
// and the line, on standard output and in the project's text message file,
// so that the fault can be found from the terminal alone.

#include <gtest/gtest.h>

#include <string>

#include "errhand/eh.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace {

TEST(BatchMode, LocatedMessagesNameFileAndLineOnOneLine) {
  qls_test::TempDir dir;
  ge_set_command_line_mode(1);
  ge_set_src_path(dir.file("top.tdf").c_str());
  msg_handle handle = 0;
  ASSERT_EQ(msg_init(nullptr, 47, "Compiler", &handle), MSG_DONE);
  eh_set_module_id_for_errors(handle);
  qls_test::write_file(dir.file("defs.inc"), "CONSTANT W = 8;\nSUBDESIGN x;\n");
  qls_test::write_file(dir.file("top.tdf"),
                       "INCLUDE \"defs\";\nSUBDESIGN top (a : INPUT)\nBEGIN\n  a = ;\nEND;\n");

  ::testing::internal::CaptureStdout();
  EXPECT_EQ(mdl_compile_tdf(dir.file("top.tdf").c_str(), dir.file("top.cnf").c_str(), MDL_ACTION_NETLIST), 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  msg_close_mtf(0);

  const std::string warning = "Warning: Line 2, File " + dir.file("defs.inc") +
                              ": An include file should hold only function prototypes, constants and DEFINE "
                              "statements\n";
  const std::string error =
      "Error: Line 4, File " + dir.file("top.tdf") + ": Expected '(' or an expression, but found ';'\n";
  EXPECT_NE(out.find(warning), std::string::npos) << out;
  EXPECT_NE(out.find(error), std::string::npos) << out;
  const std::string mtf = qls_test::read_file(dir.file("top.mtf"));
  EXPECT_NE(mtf.find(warning), std::string::npos) << mtf;
  EXPECT_NE(mtf.find(error), std::string::npos) << mtf;
  eh_set_module_id_for_errors(0);
  msg_terminate(handle);
}

}  // namespace
