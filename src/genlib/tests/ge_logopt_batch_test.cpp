// Logic-option values without a database value, reported in command-line
// (batch) mode, where messages are printed.  Batch mode cannot be left
// again, so this file has a program of its own.
#include "genlib/ge_logopt.h"

#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_module.h"

namespace {

// Values the table accepts for option 28 have no database value: they are
// reported as an ordinary error, the program goes on and the value is unset.
TEST(GeLogopt, AcceptedValueWithoutDatabaseValueIsAClearError) {
  ge_set_command_line_mode(1);  // messages are printed
  ge_qls_init(nullptr, nullptr, nullptr);  // the library's message handle
  for (const char* text : {"msb", "any", "lsb"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(ge_get_db_value_from_string(GE_AT_BIT0, text), GE_AT_DB_NOT_SET);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(text), std::string::npos) << out;
    EXPECT_NE(out.find("bit0"), std::string::npos) << out;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(ge_at_db_value_of_value(GE_AT_ANY, GE_AT_BIT0), GE_AT_DB_NOT_SET);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("any"), std::string::npos);
  ge_qls_exit();
}

}  // namespace
