// A fit's own pins assigned back fit again.  Each design of the table is
// compiled for its part, the pins its fit gave are written back as pin
// assignments and it is compiled once more; on look-up-table parts, whose
// I/O pins each take an input, an output or both, also once with those
// pins dealt out again among the same signals.  The second compile is
// checked as the random sweep checks its designs
// (support/random_design_check.h: the chip read back from its programming
// file and the timing netlist stepped beside the design's netlist over its
// vector file) and must keep every assigned pin.  The designs are from
// outside the project (tests/designs) and random ones, made as the soak
// makes them (scripts/soak -P).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "support/qls_testutil.h"
#include "support/random_design.h"
#include "support/random_design_check.h"
#include "support/user_style.h"

namespace {

struct Case {
  const char* part;
  const char* outside;  // a design of tests/designs, or null for a random one
  std::uint32_t seed;   // a random design's seed, size and family
  double size;
  const char* family;
  bool shuffled;  // the pins dealt out again, not the fit's own
  const char* assignments = "";  // the soak's -a FILE ("" none)
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.part << " " << (c.outside != nullptr ? c.outside : std::to_string(c.seed)) << (c.shuffled ? " shuffled" : "");
}

// The random designs are capped as the soak's sweeps cap them (-c 200).
constexpr int kMostCells = 200;
constexpr int kLimit = 900;

// No global clock, clear, preset or output enable taken on its own, no
// open-drain pins made, and the synthesis weighing area alone.
constexpr const char* kNoGlobals =
    "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n"
    "\tAUTO_GLOBAL_CLOCK = OFF;\n"
    "\tAUTO_GLOBAL_CLEAR = OFF;\n"
    "\tAUTO_GLOBAL_PRESET = OFF;\n"
    "\tAUTO_GLOBAL_OE = OFF;\n"
    "\tAUTO_OPEN_DRAIN_PINS = OFF;\n"
    "\tOPTIMIZE_FOR_SPEED = 0;\n"
    "END;\n";

// Each Weave case placed the driver of a column pin in the partner column
// of the pin's, which none of the pin's column lines reach, and was
// refused; the Loom cases fitted so before.  Each Ridge case has a
// bidirectional pin whose driving logic other logic reads: the buried cell
// that logic moves into answered to the pin's name as well, took the
// pin's assignment and was refused ("'io1' and 'io1' are both assigned to
// logic cell 33").
const Case kCases[] = {
    {"WV1064Q100", "rm11", 0, 0, "", false},
    {"WV1064Q100", "rm11", 0, 0, "", true},
    {"WV4000Q100", "rm11", 0, 0, "", true},
    {"LM1048J44", "rm11", 0, 0, "", false},
    {"LM1536Q208", "c499", 0, 0, "", false},
    {"WV1064Q100", nullptr, 26900013, 0.75, "latch", false},
    {"WV1064Q100", nullptr, 26900043, 0.5, "logic", false},
    {"WV4000Q100", nullptr, 26900003, 0.75, "registers", false},
    {"WV4000Q100", nullptr, 26900027, 0.75, "open-drain", false},
    {"WV4000Q100", nullptr, 26900087, 0.75, "open-drain", true},
    {"RG3064J84", nullptr, 28700050, 0.25, "everything", false, kNoGlobals},
    {"RG1164J68", nullptr, 28700066, 0.5, "everything", false, kNoGlobals},
    {"RG1256Q208", nullptr, 28700069, 0.5, "everything", false, kNoGlobals},
    // With no automatic global signals, the second compile read two input
    // pins of one slot on different rows in one row of LABs, where both
    // share a single line, and was refused.
    {"LM0896G100", nullptr, 28700015, 0.5, "open-drain", false, kNoGlobals},
    {"LM0896J84", nullptr, 28700034, 0.9, "open-drain", false, kNoGlobals},
    {"LM0896J84", nullptr, 28700074, 0.5, "everything", false, kNoGlobals},
    {"LM0896J84", nullptr, 28700134, 0.5, "logic", false, kNoGlobals},
    {"LM0896G100", nullptr, 28700135, 0.5, "logic", false, kNoGlobals},
    {"LM0896J84", nullptr, 28700154, 0.9, "logic", false, kNoGlobals},
    // Once those readers moved, only a cell driving an output pin failed,
    // which spare macrocells cannot help: every attempt repeated the same
    // rows and failure until new rows were built for it.
    {"LM0896J84", nullptr, 29801334, 0.9, "open-drain", false, kNoGlobals},
    // Each repeated the same failed routing over several attempts from the
    // same rows and was refused, with and without automatic global signals.
    {"LM0896J84", nullptr, 29920148, 0.9, "open-drain", false, kNoGlobals},
    {"LM1048J44", nullptr, 29920634, 0.5, "everything", false, kNoGlobals},
    {"LM0896J84", nullptr, 29921576, 0.5, "latch", false, kNoGlobals},
    {"LM0896G100", nullptr, 29920033, 0.5, "everything", false},
    {"LM1048J44", nullptr, 29920346, 0.5, "open-drain", false},
    // Readers of two same-slot row pins met in one row again, and the row
    // the slot was free in had no empty place: a reader now changes places
    // with a cell of that row.
    {"LM0896J84", nullptr, 30650060, 0.9, "latch", false, kNoGlobals},
    {"LM1048J44", nullptr, 30651486, 0.9, "logic", false, kNoGlobals},
    // An exchange with a cell of a row that reads the other pin of the
    // slot, where that cell is the row's only reader of it.
    {"LM0896J84", nullptr, 30650680, 0.5, "logic", false, kNoGlobals},
    {"LM1048J44", nullptr, 30652082, 0.5, "logic", false, kNoGlobals},
    // There the reader that had to leave drove a column pin, and such a
    // cell never moved; it may go to another row of its column.
    {"LM0896G100", nullptr, 28700035, 0.5, "logic", false, kNoGlobals},
    {"LM1048J44", nullptr, 30650378, 0.5, "latch", false, kNoGlobals},
    // The driver of a column pin can reach it from one macrocell position
    // of its LAB, which the driver of a row pin of the same slot also
    // needs; the LAB partition did not know the column pin's position, put
    // both in one LAB and the router found no path to the column pin (on
    // LM1048J44 31260022: "The output pins could not be reached from 'o2'").
    {"LM0896J84", nullptr, 31260004, 0.9, "logic", false, kNoGlobals},
    {"LM1048J44", nullptr, 31260022, 0.9, "latch", false, kNoGlobals},
    {"LM1048J44", nullptr, 31260150, 0.9, "open-drain", false, kNoGlobals},
    {"LM0896G100", nullptr, 31260085, 0.9, "logic", false, kNoGlobals},
    // The row partition put readers of two row pins of one slot into one
    // row again and again, where no single move or exchange afterwards
    // freed the slot's line ("'i2' could not be routed to LAB C2 because its
    // designated row Spanline paths are already used"); it now keeps the
    // readers of such pins apart itself.
    {"LM0896G100", nullptr, 31740229, 0.5, "everything", false, kNoGlobals},
    {"LM0896J84", nullptr, 31740252, 0.5, "registers", false, kNoGlobals},
    {"LM0896J84", nullptr, 31740256, 0.75, "registers", false, kNoGlobals},
    {"LM0896G100", nullptr, 31740265, 0.5, "latch", false, kNoGlobals},
    {"LM1048J44", nullptr, 31261214, 0.9, "registers", false, kNoGlobals},
    {"LM0896J84", nullptr, 31340194, 0.5, "logic", false},
    {"LM0896G100", nullptr, 31340215, 0.75, "logic", false},
    {"LM1048J44", nullptr, 31340776, 0.75, "counters", false},
    // The drivers of fixed row pins were kept out of every row's first
    // column: the macrocells that reach such a pin were read from the
    // second on, so a row with drivers of its pins in most of its LABs
    // found no LAB for that column ("'o1' could not be given a pin: the
    // pins that the lines of row A and column 1 reach are taken").
    {"LM0896J84", nullptr, 31930030, 0.9, "open-drain", false},
    {"LM0896G100", nullptr, 31930126, 0.5, "logic", false},
    {"LM0896J84", nullptr, 31935020, 0.75, "registers", false, kNoGlobals},
    {"LM1048J44", nullptr, 31935057, 0.9, "open-drain", false, kNoGlobals},
    {"LM0896G100", nullptr, 31935171, 0.75, "registers", false, kNoGlobals},
    // A register on the global clock and an array-clocked one in one LAB of
    // the 48-macrocell Barrow part, as the first fit placed them, were
    // refused on those pins before placement.
    {"BW0948J68", nullptr, 29940094, 0.5, "everything", false},
    {"BW0948J68", nullptr, 29940262, 0.5, "open-drain", false},
    {"BW0948J68", nullptr, 29940696, 0.9, "open-drain", false},
    // A clock that serves three LABs of that part is driven from the clock
    // pin of each; the fit file has a line for each pin, and the assigned
    // pin was not the first of them.
    {"BW0948J68", nullptr, 29961152, 0.9, "registers", false},
    // Registers of a clock that the user's pins put in the one LAB its
    // clock may take were counted twice, as the clock's registers and as
    // macrocells the LAB no longer had free, and every clock assignment was
    // refused ("'o0' could not be placed").  Under the user style the
    // refusal went on to a larger synthesis that no longer fitted ("The
    // design needs 53 logic cells, but the part has 48").
    {"BW0948J68", nullptr, 29941088, 0.25, "open-drain", false},
    {"BW0948J68", nullptr, 29941942, 0.5, "open-drain", false},
    {"BW0948J68", nullptr, 29941956, 0.9, "open-drain", false},
    {"BW0948J68", nullptr, 29960225, 0.9, "open-drain", false, random_check::kUserStyle},
    // A Loom chip a few logic cells short of its part, whose first pass
    // failed: the retry with cells in front of the fixed output pins that a
    // carry chain drives made the chip larger than the part, and that
    // refusal for cells, which no other attempt can help, ended the fit; the
    // compile ended on the refusal of its larger timing-driven synthesis
    // ("The design needs 53 logic cells, but the part has 48").  The retry
    // without those cells fits.
    {"LM1048J44", nullptr, 32150180, 0.9, "registers", false, random_check::kUserStyle},
    // The check of the assignments before placement charged a LAB an
    // interconnect input for every feeder of its pinned cells not placed
    // yet, among them buried cells that the fit had put beside their
    // readers, where they take none ("With the assignments LAB C needs 30
    // interconnect inputs, but it has 24"; the fit's LAB C took 24).
    {"BW0948J68", nullptr, 30606272, 0.9, "logic", false},
    // The router found no path for an input pin into a LAB that read it,
    // a LAB far below its interconnect inputs, and lowering that LAB's
    // limit stopped at half the part's figure: no unit left the LAB, and
    // every router try failed alike ("'i9' could not be routed to LAB 'D'
    // because its path into the LAB is already used").
    {"SL2064J68", nullptr, 29970111, 0.9, "latch", false, kNoGlobals},
    {"SL2064J68", nullptr, 29970171, 0.9, "latch", false, kNoGlobals},
    {"SL2064J68", nullptr, 29970411, 0.9, "latch", false, kNoGlobals},
    {"SL2064J68", nullptr, 29977525, 0.5, "registers", false},
    // Without pins each fits (37 and 53 logic cells); on the fit's pins the
    // settled run with SOFT buffers made expanders was refused (39 and 66
    // logic cells), the compile started again without the step and was
    // refused in more (40 and 67), and that refusal stood: the weighing of
    // deep logic kept as buffers and the trial with the bits of sums
    // unbuffered started from it, and the part was said to be too small.
    // From the refusal with the step (the compile's second pass) those
    // take them to a fit.
    {"RG1164J68", nullptr, 31800880, 0.9, "latch", false},
    {"BS1064J44", nullptr, 31800607, 0.9, "everything", false},
    // On its fit's pins the carry chains cut took as many logic cells as
    // built (18 of 16), the compile went back to them as built, and the
    // trial without the bits of sums and comparisons buffered ran from that
    // run alone (21 cells): refused ("The design needs 18 logic cells, but
    // the part has 16").  The trial from the cut chains takes 13, as the
    // compile without pins does.
    {"BW0610J28", nullptr, 31977653, 0.75, "counters", false},
    {"BW0610J28", nullptr, 31977653, 0.75, "counters", true},
    // The same with the pins dealt out again, the cut chains refused at more
    // logic cells than as built (62 against 57 of 48): the trial from the
    // chains as built took 57, the one from the cut chains takes 45.
    {"BW0948J68", nullptr, 32125508, 0.9, "xor-heavy", true},
};

class PinsBack : public ::testing::TestWithParam<Case> {};

TEST_P(PinsBack, AFitsOwnPinsAssignedBackFitAgain) {
  const Case& c = GetParam();
  const random_check::Part* part = random_check::part_named(c.part);
  ASSERT_NE(part, nullptr);
  qls_test::TempDir dir;
  std::string project;
  if (c.outside != nullptr) {
    project = c.outside;
    for (const char* ext : {".tdf", ".vec"})
      std::filesystem::copy_file(qls_test::source_dir() + "/tests/designs/" + project + ext, dir.file(project + ext));
  } else {
    const random_design::Family* family = random_design::family_named(c.family);
    ASSERT_NE(family, nullptr);
    random_design::Options options =
        random_check::sized_for(*part, random_check::resources(*part), c.size, *family, c.seed);
    options.cells = std::min(options.cells, kMostCells);
    const random_design::Design d = random_design::generate(options);
    random_design::write(d, dir.path());
    project = d.name;
  }
  random_check::Outcome first;
  const random_check::Outcome o = random_check::run_with_pins_back(
      *part, dir.path(), project, c.assignments, c.shuffled ? c.seed + 1 : 0, kLimit, &first);
  ASSERT_EQ(first.result, random_check::Result::Ok) << "the first compile: " << first.detail;
  EXPECT_EQ(o.result, random_check::Result::Ok) << random_check::result_name(o.result) << "\n" << o.detail;
}

INSTANTIATE_TEST_SUITE_P(Cases, PinsBack, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           const Case& c = i.param;
                           return std::string(c.part) + "_" +
                                  (c.outside != nullptr ? std::string(c.outside) : std::to_string(c.seed)) +
                                  (c.shuffled ? "_shuffled" : "");
                         });

// The assignments name every pin of the fit file once, as the fit file
// writes them; shuffled, the signals on I/O pins take those same pins in
// another order and a dedicated input keeps its own.
TEST(FittedPinAssignments, OwnPinsAsWrittenAndShuffledAmongTheIoPins) {
  const random_check::Part* part = random_check::part_named("WV1064Q100");
  ASSERT_NE(part, nullptr);
  qls_test::TempDir dir;
  for (const char* ext : {".tdf", ".vec"})
    std::filesystem::copy_file(qls_test::source_dir() + "/tests/designs/rm11" + ext, dir.file(std::string("rm11") + ext));
  ASSERT_EQ(random_check::run(*part, dir.path(), "rm11").result, random_check::Result::Ok);
  const std::string fit = qls_test::read_file(dir.file("rm11.fit"));
  const std::string own = random_check::fitted_pin_assignments(*part, fit);
  const std::string shuffled = random_check::fitted_pin_assignments(*part, fit, 7);
  EXPECT_NE(own.find("\t\"clk\" : INPUT_PIN = "), std::string::npos) << own;
  EXPECT_NE(own, shuffled);
  auto pins = [](const std::string& text) {
    std::multiset<std::string> at;
    for (std::size_t k = text.find(" = "); k != std::string::npos; k = text.find(" = ", k + 1))
      at.insert(text.substr(k + 3, text.find(';', k) - k - 3));
    return at;
  };
  EXPECT_EQ(pins(own), pins(shuffled));
  auto line_of = [](const std::string& text, const std::string& name) {
    const std::size_t at = text.find("\"" + name + "\"");
    return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
  };
  EXPECT_EQ(line_of(own, "clk"), line_of(shuffled, "clk")) << "the clock is on a dedicated input";
}

}  // namespace
