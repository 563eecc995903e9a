// Batch mode cannot be left again, so it is tested in a program of its own.

#include <gtest/gtest.h>

#include "genlib/ge_module.h"

namespace {

TEST(GeModuleBatch, AnyValueSwitchesBatchModeOnForGood) {
  EXPECT_EQ(ge_in_command_line_mode(), 0);
  EXPECT_EQ(ge_set_command_line_mode(0), 0);
  EXPECT_EQ(ge_in_command_line_mode(), 1);
  EXPECT_EQ(ge_set_command_line_mode(5), 5);
  EXPECT_EQ(ge_in_command_line_mode(), 1);
}

}  // namespace
