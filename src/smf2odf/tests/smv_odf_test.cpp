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
