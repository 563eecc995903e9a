// Batch analysis on the worked example: the three output files, their
// layout against goldens, and failed runs that leave an existing file alone.

#include <regex>

#include "tan_test_support.h"

namespace {

using tan_test::contains;

// The header's run date and time change from run to run, so they are replaced by a fixed text
// before any comparison. The pattern needs the words "Date: " in front, so the 01/15/27 after the
// version number stays and is compared literally.
std::string masked(const std::string& text) {
  return std::regex_replace(text, std::regex("Date: [0-9/]+ [0-9:]+"), "Date: <date>");
}

class TanBatch : public tan_test::TanTest {
 protected:
  // Runs one analysis, checks its result code and returns the file it wrote, with the date masked.
  // A null name stands for the project's own top.tao, while "st" leads to st.tao. A wrong result
  // code does not stop the helper, so the text is still read and compared.
  std::string batch(int kind, const char* tao, int expected_result = 0) {
    EXPECT_EQ(tan_start_command_line_analysis(kind, tao), expected_result);
    return masked(qls_test::read_file(file(tao != nullptr ? std::string(tao) + ".tao" : "top.tao")));
  }
};

TEST_F(TanBatch, DelayMatrixFileEqualsGolden) {
  netlist(tan_test::kExample);
  // Every matrix column is 18 characters wide: a space and 17 dashes here, 8 + 1 + 9 around the
  // heading y, and 3 + 11 + 4 around 4.0ns/5.5ns. The row labels in front fill 21 characters, a
  // three-character margin and an 18-character name.
  const std::string rule = " " + std::string(17, '-');
  const std::string golden =
      "-- Quellis Version 1.0 01/15/27   Date: <date> \n\n"
      "\n" + std::string(34, ' ') + "DELAY MATRIX\n\n\n"
      "\n" + std::string(34, ' ') + "Destination\n\n" +
      std::string(21, ' ') + std::string(8, ' ') + "y" + std::string(9, ' ') + "\n" +
      std::string(21, ' ') + rule + "\n" +
      " S " + std::string(17, ' ') + "a" + "   4.0ns/5.5ns    " + "\n" +
      " o " + std::string(17, ' ') + "b" + std::string(8, ' ') + "." + std::string(9, ' ') + "\n" +
      " u " + std::string(15, ' ') + "clk" + std::string(6, ' ') + "7.0ns" + std::string(7, ' ') + "\n" +
      "\n";
  EXPECT_EQ(batch(3, nullptr), golden);
}

TEST_F(TanBatch, SetupHoldFileHoldsRegisterBlocks) {
  netlist(tan_test::kExample);
  const std::string text = batch(4, "st");
  EXPECT_TRUE(contains(text, std::string(28, ' ') + "SETUP/HOLD TIME ANALYSIS\n")) << text;
  EXPECT_TRUE(contains(text, std::string(21, ' ') + "       clk        \n")) << text;
  // The letters at the left edge of these rows run down the page, so they also fix the row order:
  // r1 opens its block, then come its inputs a and b.
  EXPECT_TRUE(contains(text, " I " + std::string(16, ' ') + "r1" + "        .         \n")) << text;
  EXPECT_TRUE(contains(text, " n " + std::string(17, ' ') + "a" + "   4.5ns/0.0ns    \n")) << text;
  EXPECT_TRUE(contains(text, " p " + std::string(17, ' ') + "b" + "   4.5ns/0.0ns    \n")) << text;
  EXPECT_FALSE(contains(text, "r2")) << text;

  // Without this setting the hold figure is written as 0.0ns. With it the negative value appears,
  // and the second run replaces st.tao before it is read again.
  ge_put_cfg("TAN_WRITE_NEGATIVE_DELAYS", "on");
  EXPECT_TRUE(contains(batch(4, "st"), "4.5ns/-2.5ns"));
}

TEST_F(TanBatch, RegisteredPerformanceFile) {
  netlist(tan_test::kExample);
  // A period of 5.5ns is 181.818 MHz, and the expected 181.81MHz shows that the last digit is cut,
  // not rounded.
  const std::string text = batch(5, nullptr);
  const std::string expected =
      "       Clock: clk\n" + std::string(27, '=') + "\n\n"
      "      Source: r1\n Destination: r2\nClock period: 5.5ns\n   Frequency: 181.81MHz\n\n" +
      std::string(27, '=') + "\n";
  EXPECT_TRUE(contains(text, std::string(29, ' ') + "REGISTERED PERFORMANCE\n\n\n" + expected)) << text;
}

// A failed run exits 1 and leaves the previous results as they were.
TEST_F(TanBatch, FailedRunsKeepTheExistingFile) {
  // No analysis writes this text, so finding it unchanged shows that a failed run neither emptied
  // nor rewrote the file.
  qls_test::write_file(file("top.tao"), "previous results\n");
  EXPECT_EQ(tan_start_command_line_analysis(3, nullptr), 1);  // no netlist
  EXPECT_EQ(qls_test::read_file(file("top.tao")), "previous results\n");
  EXPECT_GE(count("No timing netlist"), 1);

  netlist("netlist timing\ninput a\nburied x\nnot x = a delay 5\n");  // no output pin: no destination
  EXPECT_EQ(tan_start_command_line_analysis(3, nullptr), 1);
  EXPECT_EQ(qls_test::read_file(file("top.tao")), "previous results\n");
  EXPECT_GE(count("No destination node"), 1);

  netlist("netlist functional\ninput a\noutput y\nnot y = a delay 5\n");  // not a timing netlist
  EXPECT_EQ(tan_start_command_line_analysis(3, nullptr), 1);
  EXPECT_EQ(qls_test::read_file(file("top.tao")), "previous results\n");
}

}  // namespace
