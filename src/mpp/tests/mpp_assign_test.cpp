// The user's assignments as the partitioner reads them.  Projects of a
// counter are compiled by the program through logic synthesis with
// assignment files of two and three chips, read back and modelled: the
// ASSIGN lines of the cells in <design>.AP1 and the messages form a table;
// the messages are located at the line of the node's assignment.

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "mpp_testenv.h"

namespace {

using mpp_test::kCounter;
using mpp_test::kTail;

struct Case {
  const char* name;
  const char* chips;                  // the CHIP sections (and more) of the assignment file
  bool fit_file;                      // <design>.fit exists
  const char* cell;                   // the cell whose ASSIGN line is checked
  const char* assign;                 // its "Chip ... vpin ... type ..." part
  std::vector<std::string> messages;  // errors and warnings, in order
  int turbo = -1;                     // the TURBO_BIT field of the cell's entry 0 (-1: not checked)
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string assign_line(const std::string& dump, const std::string& cell) {
  std::istringstream in(dump);
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("CELL", 0) == 0)
      found = line.size() >= cell.size() && line.compare(line.size() - cell.size(), cell.size(), cell) == 0 &&
              line[line.size() - cell.size() - 1] == ' ';
    if (found && line.rfind("ASSIGN(", 0) == 0) {
      const std::size_t chip = line.find("Chip ");
      const std::size_t rdf = line.find(" rdf_id");
      return line.substr(0, line.find(": ") + 2) + line.substr(chip, rdf - chip);
    }
  }
  return "(none)";
}

class MppAssign : public mpp_test::Env, public testing::WithParamInterface<Case> {};

TEST_P(MppAssign, TheCellsListsAndTheMessages) {
  const Case& c = GetParam();
  compile_project(dir_.path(), kCounter, std::string(c.chips) + kTail);
  if (c.fit_file) qls_test::write_file(dir_.file("top.fit"), "");
  auto_devices_of_family();
  mpp_test::messages().clear();
  mpp_init();
  mpp_dump_debug = 1;
  mpp_debug_dump_cell_list(1);
  EXPECT_EQ(assign_line(qls_test::read_file(dir_.file("top.AP1")), c.cell), c.assign);
  std::vector<std::string> seen;
  for (const auto& m : mpp_test::messages()) {
    const char kind = static_cast<char>(m.id >> 24);
    if (kind == 'E' || kind == 'W') seen.push_back(std::string(1, kind) + ": " + m.text);
  }
  EXPECT_EQ(seen, c.messages);
  if (c.turbo >= 0) {
    int cell = 0;
    for (int k = 1; k <= mpp_cell_count; ++k)
      if (std::string(mpp_cell_name(k)) == c.cell) cell = k;
    ASSERT_NE(cell, 0);
    EXPECT_EQ(static_cast<int>((mpp_cell[cell]->assign.attributes[0].fields[1] >> 10) & 3u), c.turbo);
  }
  EXPECT_TRUE(mpp_test::ids_of_kind('I').empty());
}

// The pins of RG1032J44: pin 5 is virtual pin 2, pin 6 virtual pin 3,
// pin 7 virtual pin 4; LC20 another virtual pin.  Type 20 is an output pin
// item (0x4) with a pin text (0x10).
const Case kCases[] = {
    {"OnePinTwiceIsMergedSilently",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q0 : OUTPUT_PIN = 5;\n\t|count0 : OUTPUT_PIN = 5;\nEND;\n",
     true,
     "q0",
     "ASSIGN(01/01): Chip (1) vpin (2) type (20)",
     {}},
    {"TwoPinsInOneRecordAreAnError",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q1 : OUTPUT_PIN = 5;\n\t|q1 : LOCATION = LC20;\nEND;\n",
     true,
     "q1",
     "ASSIGN(01/02): Chip (1) vpin (2) type (20)",
     {"E: Line 4, File top.acf:\n'q1' is assigned to two locations of one chip: a@5 and a@LC20"}},
    {"APinRecordOnOneChipAndARegisterRecordOnAnotherKeepsThePins",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q1 : OUTPUT_PIN = 6;\nEND;\nCHIP b\nBEGIN\n\tDEVICE = "
     "AUTO;\n\t|count1 : "
     "LOCATION = ANY;\nEND;\n",
     true,
     "q1",
     "ASSIGN(01/01): Chip (1) vpin (3) type (20)",
     {"W: Line 4, File top.acf:\nThe register assignment of 'count1' (b) disagrees with the pin assignment of 'q1' (a@6) and is "
      "ignored"}},
    {"ThreeChipsInOneRecordKeepTheFirst",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q2 : LOCATION = ANY;\nEND;\nCHIP b\nBEGIN\n\tDEVICE = "
     "AUTO;\n\t|q2 : "
     "LOCATION = ANY;\nEND;\nCHIP c\nBEGIN\n\tDEVICE = AUTO;\n\t|q2 : LOCATION = ANY;\nEND;\n",
     true,
     "q2",
     "ASSIGN(01/03): Chip (1) vpin (0) type (0)",
     {"E: Line 9, File top.acf:\n'q2' is assigned to more than one chip",
      "E: Line 14, File top.acf:\n'q2' is assigned to more than one chip"}},
    {"TurboBitOnAndOffEndsOn",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q3 : OUTPUT_PIN = 7;\n\t|count3 : LOCATION = "
     "ANY;\nEND;\nLOGIC_OPTIONS\nBEGIN\n\t|q3 "
     ": TURBO_BIT = ON;\n\t|count3 : TURBO_BIT = OFF;\nEND;\n",
     true,
     "q3",
     "ASSIGN(01/01): Chip (1) vpin (4) type (20)",
     {"W: Line 5, File top.acf:\n'count3' has conflicting Turbo Bit settings; Turbo Bit is on"},
     0},
    {"PinAssignmentsWithoutAFitFileAreWarned",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q0 : OUTPUT_PIN = 5;\nEND;\n",
     false,
     "q0",
     "ASSIGN(01/01): Chip (1) vpin (2) type (20)",
     {"W: The project was never fitted: its pin and logic cell assignments may make the design harder to "
      "fit"}},
    {"NoWarningWithAFitFile",
     "CHIP a\nBEGIN\n\tDEVICE = RG1032J44;\n\t|q0 : OUTPUT_PIN = 5;\nEND;\n",
     true,
     "q0",
     "ASSIGN(01/01): Chip (1) vpin (2) type (20)",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Projects, MppAssign, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
