// The ODF files the state-machine converter writes, byte for byte: the
// header and version line, the lists, generated input lines, register
// lines, and the equations of machines and truth tables with their layout.

#include "smv_support.h"

namespace {

using smv_test::Smv;

// Variables Q1 and Q0; IDLE 00, RUN 01, DONE 11, on a part that allows T
// flip-flops.
const char* const kWorkedExample =
    "Title: handshake\nDesigner: test\n"
    "PART: BW0610\n"
    "INPUTS: CLK@1, GO\n"
    "OUTPUTS: BUSY\n"
    "NETWORK:\nCLK = INP(CLK)\nBUSY = CONF(RUN, VCC)\n"
    "MACHINE: CTRL\n"
    "CLOCK: CLK\n"
    "STATES: [Q1 Q0]\n"
    "  IDLE [0 0]\n  RUN [0 1]\n  DONE [1 1]\n"
    "IDLE: IF GO THEN RUN\n"
    "RUN: DONE\n"
    "DONE: IDLE\n"
    "END$\n";

TEST_F(Smv, TheWorkedExampleConvertsByteForByte) {
  ASSERT_EQ(convert(kWorkedExample), 1) << ::testing::PrintToString(texts());
  expect_golden("worked_example.odf", odf());
  const std::string text = odf();
  for (const char* line : {"Q1.d = DONE.n;\n", "Q0.t = IDLE & RUN.n\n     + DONE & IDLE.n;\n",
                           "Q1 = NORF(Q1.d, CLK, GND, GND)\n", "Q0 = NOTF(Q0.t, CLK, GND, GND)\n",
                           "RUN.n = (IDLE & (GO));\n", "IDLE.n = (DONE)\n       + (IDLE) & ((GO))';\n",
                           "DONE.n = (RUN);\n", "IDLE = Q1'&Q0';\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(texts().empty()) << ::testing::PrintToString(texts());
}

}  // namespace

namespace {

TEST_F(Smv, LayoutOfHeaderListsAndEmptySections) {
  // The version line goes before OPTIONS: when there is one, else before
  // PART:; END$ right after OUTPUTS gives generated inputs only.
  ASSERT_EQ(convert("Title\nOPTIONS: TURBO = ON\nPART: bw0610d24\nINPUTS: A B@3\nOUTPUTS: Y\nEND$ junk\n"), 1);
  EXPECT_EQ(odf(),
            "Title\n@(#) SMV Version 1.3  7/7/88 16:25:32 47.1\nOPTIONS: TURBO = ON\nPART: BW0610D24\n"
            "\nINPUTS:\nA, B@3\n\nOUTPUTS:\nY\n\nNETWORK:\nA = INP(A)\nB = INP(B)\n\nEQUATIONS:\n\nEND$\n");
  // Lists are broken before 64 columns, each broken line ending in ", ".
  std::string inputs;
  for (int k = 0; k < 12; ++k) inputs += " SIGNAL_" + std::to_string(k);
  ASSERT_EQ(convert("PART: MACRO\nINPUTS:" + inputs + "\nOUTPUTS:\nEND$\n"), 1);
  EXPECT_NE(odf().find("\nINPUTS:\nSIGNAL_0, SIGNAL_1, SIGNAL_2, SIGNAL_3, SIGNAL_4, SIGNAL_5, \n"
                       "SIGNAL_6, SIGNAL_7, SIGNAL_8, SIGNAL_9, SIGNAL_10, SIGNAL_11\n\nOUTPUTS:\n\n"),
            std::string::npos)
      << odf();
  // PART: must start its line; PART: followed by INPUTS: takes the keyword.
  EXPECT_EQ(convert(" PART: MACRO\nINPUTS: A\nOUTPUTS: Y\nEND$\n"), 0);
  EXPECT_TRUE(said("Missing Part Section"));
  ASSERT_EQ(convert("PART: INPUTS: A\nOUTPUTS: Y\nEND$\n"), 1) << ::testing::PrintToString(texts());
  EXPECT_NE(odf().find("PART: INPUTS:\n"), std::string::npos);
}

TEST_F(Smv, TruthTablesWriteTheLastRowFirst) {
  ASSERT_EQ(convert("PART: MACRO\nINPUTS: A, B, EN\nOUTPUTS: Y, Z\nT_TAB: A B : Y Z ;\n"
                    "1 0 : 1 0 ;\nX 1 : 1 EN ;\n% a comment %\n1, X : 0 1 ;\nEND$\n"),
            1)
      << ::testing::PrintToString(texts());
  EXPECT_NE(odf().find("\nEQUATIONS:\n%\nBoolean Equation \"Truth Table\"\n%\nY = B\n  + A & B';\n"
                       "Z = A\n  + B & EN;\n\nEND$\n"),
            std::string::npos)
      << odf();
  // An empty table is reported and the conversion goes on.
  ASSERT_EQ(convert("PART: MACRO\nINPUTS: A\nOUTPUTS: Y\nT_TAB: A : Y ;\nEND$\n"), 1);
  EXPECT_TRUE(said("Empty truth table: no statements"));
  struct Case {
    const char* table;
    const char* message;
  } cases[] = {{"A B : Y ; 1 0 1 : 1 ;", "Truth table: too many/few input arguments"},
               {"1 : Y ; 1 : 1 ;", "Truth table: missing input declarations"},
               {"A : ; 1 : 1 ;", "Truth table: missing output declarations"},
               {"A : Y ; 1 : 1 0 ;", "Truth table: too many/few output arguments"},
               {"A : Y ; 1 : [ ;", "Illegal character in Truth Table section"},
               {"A : Y ; 1 : 1", "Unexpected EOF in Truth Table"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(convert(std::string("PART: MACRO\nINPUTS: A, B\nOUTPUTS: Y\nT_TAB: ") + c.table + "\nEND$\n"), 0);
    EXPECT_TRUE(said(c.message)) << ::testing::PrintToString(texts());
    EXPECT_FALSE(odf_exists());
  }
}

TEST_F(Smv, RegistersFollowTheCheaperFlipFlopAndLongEquationsWrap) {
  // An X in a state code, or a part without T flip-flops, gives D registers
  // only; a variable declared as an output gets the registered-output form.
  const std::string machine =
      "INPUTS: CLK, GO, STOP\nOUTPUTS: Q0\n"
      "MACHINE: M\nCLOCK: CLK\nCLEAR: STOP\nSTATES: [Q1 Q0]\n"
      "A [0 0]\nB [0 1]\nC [1 X]\n"
      "A: IF GO THEN B\nB: CASE GO : C, !GO : A ENDCASE\nC: A\nEND$\n";
  ASSERT_EQ(convert("PART: BW0610\n" + machine), 1) << ::testing::PrintToString(texts());
  const std::string text = odf();
  EXPECT_EQ(text.find("NOTF"), std::string::npos) << text;
  EXPECT_NE(text.find("Q1 = NORF(Q1.d, CLK, STOP, GND)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Q0, Q0 = RORF(Q0.d, CLK, STOP, GND, VCC)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("C = Q1;\n"), std::string::npos) << text;
  // A right-hand side past column 70 goes on at the column after "= ".
  std::string long_condition = "X0";
  for (int k = 1; k < 12; ++k) long_condition += " & X" + std::to_string(k);
  std::string inputs = "CLK";
  for (int k = 0; k < 12; ++k) inputs += ", X" + std::to_string(k);
  ASSERT_EQ(convert("PART: MACRO\nINPUTS: " + inputs + "\nOUTPUTS: Y\nMACHINE: M\nCLOCK: CLK\nSTATES: [S]\n"
                    "STATE_NUMBER_1 [0]\nSTATE_NUMBER_2 [1]\n"
                    "STATE_NUMBER_1: IF " + long_condition + " THEN STATE_NUMBER_2\n"
                    "STATE_NUMBER_2: STATE_NUMBER_1\nEND$\n"),
            1)
      << ::testing::PrintToString(texts());
  EXPECT_NE(odf().find("STATE_NUMBER_2.n = (STATE_NUMBER_1 & (X0 & X1 & X2 & X3 & X4 & X5 & X6 & \n"
                       "                   X7 & X8 & X9 & X10 & X11));\n"),
            std::string::npos)
      << odf();
}

}  // namespace
