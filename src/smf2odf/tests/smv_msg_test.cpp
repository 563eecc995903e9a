// The converter's messages: what stops a conversion (no ODF file is left)
// and what is reported while the conversion goes on, each shown with the
// source line it belongs to.

#include "smv_support.h"

namespace {

using smv_test::Smv;

const char* const kHead = "PART: MACRO\nINPUTS: CLK, GO\nOUTPUTS: Y\n";

// Calls smverter directly, because convert would create d.smf first. The old ODF file must survive
// here, whereas the aborting cases below, which have an input to read, must remove it.
TEST_F(Smv, AMissingFileLeavesAnOldOdfFileAlone) {
  qls_test::write_file(dir_.file("d.odf"), "old");
  shell_->clear();
  EXPECT_EQ(smverter(dir_.file("d").c_str()), 0);
  EXPECT_EQ(odf(), "old");
  ASSERT_EQ(texts().size(), 1u) << ::testing::PrintToString(texts());
  EXPECT_EQ(texts()[0], "Error: Can't open file '" + dir_.file("d.smf") + "'");
}

TEST_F(Smv, AbortingMessagesLeaveNoOdfFile) {
  // Holds seventeen names, V0 to V16, one more than the limit of 16. The other lists pass their
  // limits just as narrowly: 64 inputs against 63, 256 outputs against 255.
  std::string sixteen;
  for (int k = 0; k < 17; ++k) sixteen += " V" + std::to_string(k);
  std::string many_inputs, many_outputs, long_condition = "GO";
  for (int k = 0; k < 64; ++k) many_inputs += " I" + std::to_string(k);
  for (int k = 0; k < 256; ++k) many_outputs += " O" + std::to_string(k);
  // 41 operands and 40 operators make 81 condition elements, above the limit of 77.
  for (int k = 0; k < 40; ++k) long_condition += " & GO";
  std::string wide_table, many_tables;
  for (int k = 0; k < 81; ++k) wide_table += " I" + std::to_string(k);
  // Tables of 80 new names each, until the symbol table is full.
  for (int t = 0; t < 7; ++t) {
    many_tables += "T_TAB:";
    // 80 names keep a table within its own limit, so the symbol table fills first: seven tables
    // bring N0 to N559, more than its 512 places.
    for (int k = 0; k < 80; ++k) many_tables += " N" + std::to_string(t * 80 + k);
    many_tables += " : Y ;\n";
  }
  const std::string machine = "MACHINE: M\nCLOCK: CLK\nSTATES: [Q]\nA [0]\nB [1]\n";
  struct Case {
    std::string smf;
    // Part of a reported text is enough, since said looks for a substring; one entry can therefore
    // stop before its closing parenthesis.
    std::string message;
  } cases[] = {
      {std::string(kHead) + "FOO: bar\nEND$\n", "Unrecognized section"},
      {std::string(kHead) + "NETWORK:\nY = OUT(GO)\n", "Unexpected EOF in Network Section"},
      {std::string(kHead) + "MACHINE: M\nCLOCK: CLK\nSTATES: [" + sixteen + "]\n", "Too many state variables (max = 16)"},
      {std::string(kHead) + machine + "A: IF GO GO THEN B\nEND$\n", "Missing operator in M"},
      {std::string(kHead) + machine + "A: IF (GO THEN B\nEND$\n", "Mismatched parentheses in M"},
      {std::string(kHead) + machine + "A: IF B THEN A\nEND$\n", "Can't use state name in expression: B"},
      {std::string(kHead) + machine + "A: IF GO THEN C\nEND$\n", "Undefined state:  (C) in M"},
      {std::string(kHead) + machine + "A: OUTPUTS: Y\nEND$\n", "Can't use state output names in Outputs Section: Y"},
      {std::string(kHead) + "MACHINE: M\nCLOCK: CLK\nSTATES: [Q]\nA [0]\nB [0]\nEND$\n",
       "Duplicate state variable name: (B)"},
      {std::string(kHead) + "NETWORK:\nX = INP(NOPE)\nEND$\n", "Undeclared input: (NOPE)"},
      {"PART: MACRO\nINPUTS: CLK, B @\n", "Illegal pin assignment: (32768,B)"},
      {"PART: MACRO\nINPUTS: CLK\nNETWORK:\nEND$\n", "Missing Outputs Section"},
      // Limits that are messages instead of overruns.
      {"PART: MACRO\nINPUTS:" + many_inputs + "\nOUTPUTS: Y\nEND$\n", "Too many inputs (max = 63)"},
      {"PART: MACRO\nINPUTS: A\nOUTPUTS:" + many_outputs + "\nEND$\n", "Too many outputs (max = 255)"},
      {std::string(kHead) + machine + "A: IF " + long_condition + " THEN B\nEND$\n",
       "Too many condition elements (max = 77) in M"},
      {std::string(kHead) + "T_TAB:" + wide_table + " : Y ;\nEND$\n", "Too many truth table entries (max = 80)"},
      {std::string(kHead) + many_tables + "END$\n", "Too many names (max = 512 symbols"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case gets an old file again, so its absence afterwards shows that the aborted
    // conversion removed it, not merely that it wrote nothing.
    qls_test::write_file(dir_.file("d.odf"), "old");
    EXPECT_EQ(convert(c.smf), 0);
    EXPECT_TRUE(said(c.message)) << ::testing::PrintToString(texts());
    EXPECT_FALSE(odf_exists());
  }
}

TEST_F(Smv, ReportsThatContinueStillWriteTheOdfFile) {
  const std::string machine = "MACHINE: M\nCLOCK: CLK\nSTATES: [Q]\nA [0]\nB [1]\n";
  struct Case {
    std::string smf;
    std::string message;
  } cases[] = {
      {std::string(kHead) + machine + "A: B C\nB: A\nEND$\n", "Unreachable unconditional statement:  (C) in M"},
      {std::string(kHead) + machine + "A: B IF GO THEN A\nB: A\nEND$\n", "Unreachable conditional statement in M"},
      {"PART: BW0610\nINPUTS: CLK, GO\nOUTPUTS: Y\n" + machine + "A: IF GO THEN B\nEND$\n",
       "No exit from state:  (B) in M"},
      {std::string(kHead) + "T_TAB: GO : Y ;\nEND$\n", "Empty truth table: no statements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(convert(c.smf), 1);
    EXPECT_TRUE(odf_exists());
    EXPECT_TRUE(said(c.message)) << ::testing::PrintToString(texts());
    // Counted as an error of the compile.
    EXPECT_EQ(shell_->count(MSG_TYPE_ERROR), 1);
  }
  // S0 then goes to S1 only.
  ASSERT_EQ(convert(std::string(kHead) + machine + "A: B A\nB: A\nEND$\n"), 1);
  // In "A: B A" the first unconditional destination wins, so A is the only source of B and the
  // second destination adds no equation.
  EXPECT_NE(odf().find("B.n = (A);\n"), std::string::npos) << odf();
  EXPECT_EQ(odf().find("A.n"), std::string::npos) << odf();
}

TEST_F(Smv, TheSourceLineIsShownInAWindowOfItsColumn) {
  // The error sits past column 100 of a line of 120 characters: the window
  // runs from 32 characters before the read column, 65 characters long.
  std::string line = "A: IF GO";
  while (line.size() < 100) line += " & GO";
  // The loop stops at 103 characters (8 + 19 * 5). The doubled operator then has its second & at
  // index 106, and padding brings 117 characters up to 120.
  line += " & & GO THEN B";
  while (line.size() < 120) line += " ";
  ASSERT_EQ(convert(std::string(kHead) + "MACHINE: M\nCLOCK: CLK\nSTATES: [Q]\nA [0]\nB [1]\n" + line + "\nEND$\n"), 0);
  // Just past the second &, here 107. The window starts at 75 and substr stops at the line's end,
  // so 45 characters are expected, not 65.
  const size_t column = line.find("& &") + 3;
  const std::string expected = "\nLine 9: " + line.substr(column - 32, 65);
  // Guards the index size() - 2 below, which would wrap round with fewer than two messages.
  ASSERT_GE(texts().size(), 2u);
  EXPECT_EQ(texts()[texts().size() - 2], "Info: " + expected);
  EXPECT_EQ(texts().back(), "Error: Missing node name in M");
  // A short line is shown whole.
  EXPECT_EQ(convert(std::string(kHead) + "FOO: bar\n"), 0);
  EXPECT_EQ(texts()[0], "Info: \nLine 4: FOO: bar");
}

// No smv_cleanup runs between the two conversions, so smverter itself has to drop the first one's
// symbols.
TEST_F(Smv, ASecondConversionStartsAfresh) {
  const std::string smf = std::string(kHead) + "MACHINE: M\nCLOCK: CLK\nSTATES: [Q]\nA [0]\nB [1]\nA: B\nB: A\nEND$\n";
  ASSERT_EQ(convert(smf), 1) << ::testing::PrintToString(texts());
  // Copied now because the second run writes to the same d.odf.
  const std::string first = odf();
  // Had the state variable stayed in the symbol table, this would be a
  // duplicate.
  ASSERT_EQ(convert(smf), 1) << ::testing::PrintToString(texts());
  EXPECT_EQ(odf(), first);
}

}  // namespace
