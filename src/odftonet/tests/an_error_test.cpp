// ODF designs with faults: each reports its message, at its line, and no
// netlist is written; the default symbol and include file of a design.

#include <cstring>

#include "an_support.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_style.h"

namespace {

using an_test::Odf;

std::string design(const std::string& inputs, const std::string& outputs, const std::string& network,
                   const std::string& equations = "") {
  std::string text = "Fault\nPART: AUTO\nINPUTS: " + inputs + "\nOUTPUTS: " + outputs + "\nNETWORK:\n" + network;
  if (!equations.empty()) text += "EQUATIONS:\n" + equations;
  return text + "END$\n";
}

// One faulty design and what it must report. The message must contain PATH, which the test
// replaces by the real path; without it find gives npos and replace throws.
struct Fault {
  // Serves as file name and as test name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::string text;
  const char* message;  // the first error or warning, as shown
};

// Printed by its name: printed as bytes, its addresses would change the test's name with every build.
void PrintTo(const Fault& f, std::ostream* out) { *out << f.name; }

class OdfFaults : public Odf, public ::testing::WithParamInterface<Fault> {};

TEST_P(OdfFaults, ReportTheirMessageAndWriteNothing) {
  const Fault& f = GetParam();
  const int result = compile(f.name, f.text);
  std::vector<std::string> shown = texts(MSG_TYPE_ERROR);
  const std::vector<std::string> warnings = texts(MSG_TYPE_WARNING);
  // Warnings count only when there is no error. A design that gives both is judged by its first
  // error.
  if (shown.empty()) shown = warnings;
  ASSERT_FALSE(shown.empty()) << testing::PrintToString(texts());
  const std::string path = dir_.file(std::string(f.name) + ".odf");
  EXPECT_EQ(shown[0], std::string(f.message).replace(std::string(f.message).find("PATH"), 4, path))
      << testing::PrintToString(texts());
  // A design that only warns, such as buried_number, is not held to a result of 0 or to a missing
  // netlist.
  if (!texts(MSG_TYPE_ERROR).empty()) {
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(qls_test::file_exists(dir_.file(std::string(f.name) + ".cnf")));
  }
  // Checked for warnings too: whether or not a netlist was written, its temporary file must be
  // gone.
  EXPECT_FALSE(qls_test::file_exists(dir_.file(std::string(f.name) + ".cnf.tmp")));
}

const std::string kIn = "a = INP(a)\n";
const Fault kFaults[] = {
    {"syntax", design("a", "y", kIn + "y = OUT(a\n"),
     "Error: Line 7, File PATH:\nSyntax error: expected , or ) in the argument list"},
    {"unknown_primitive", design("a", "y", kIn + "y = FOO(a)\n"),
     "Error: Line 7, File PATH:\nSyntax error: expected a primitive name"},
    {"repeated_pin", design("a, a", "y", kIn + "y = OUT(a)\n"),
     "Error: Line 3, File PATH:\nPin 'a' is declared more than once"},
    {"pin_numbers", design("io @ 1", "io @ 2", "r = INP(io)\nio = OUT(r)\n"),
     "Error: Line 4, File PATH:\nBidirectional pin 'io' is given two different pin numbers"},
    {"vcc_output", design("a", "y", kIn + "y = OUT(a)\nVCC = NOT(a)\n"),
     "Error: Line 8, File PATH:\nVCC cannot be the output of a network statement"},
    {"undriven_node", design("a", "y", kIn + "y = OUT(n)\n"),
     "Error: Line 7, File PATH:\nNode 'n' is not driven by anything"},
    {"second_driver", design("a", "y", kIn + "y = OUT(n)\nn = NOT(a)\nn = NOT(a)\n"),
     "Error: Line 7, File PATH:\nNode 'n' is driven more than once"},
    {"outputs", design("a", "y", kIn + "y, z = AND(a, a)\n"),
     "Error: Line 7, File PATH:\nThe outputs of the statement do not fit its primitive"},
    {"arguments", design("a", "y", kIn + "y = OUT(n)\nn = XOR(a, a, a)\n"),
     "Error: Line 8, File PATH:\nThe arguments of the statement do not fit its primitive"},
    {"too_many", design("a", "y", kIn + "y = OUT(n)\nn = AND(a,a,a,a,a,a,a,a,a,a,a,a,a)\n"),
     "Error: Line 8, File PATH:\nA gate takes at most 12 named arguments"},
    {"bad_node", design("a", "y", kIn + "y = OUT(n)\nn = NOT(b$c)\n"),
     "Error: Line 8, File PATH:\nNode name 'b$c' holds a character other than a letter, digit, '_', '.' or '~'"},
    {"unknown_pin", design("a", "y", kIn + "y = OUT(a)\nb = INP(q)\n"),
     "Error: Line 8, File PATH:\nPin 'q' is not declared as a pin of the kind the statement needs"},
    {"long_pin", design("abcdefghijkl", "y", "abcdefghij = INP(abcdefghijkl)\ny = OUT(abcdefghij)\n"),
     "Error: Line 3, File PATH:\nPin name 'abcdefghijkl' is longer than 10 characters; its first 10 are used"},
    {"long_node", design("a", "y", kIn + "y = OUT(abcdefghijk)\nabcdefghijk = NOT(a)\n"),
     "Error: Line 7, File PATH:\nNode name 'abcdefghijk' is longer than 10 characters; its first 10 are used"},
    {"unread_input", design("a, b", "y", kIn + "y = OUT(a)\n"),
     "Error: Line 3, File PATH:\nPin 'b' is not read by any statement"},
    {"undriven_output", design("a", "y, z", kIn + "y = OUT(a)\n"),
     "Error: Line 4, File PATH:\nPin 'z' is not driven by any statement"},
    // A pin listed as input and output is bidirectional: read and never
    // driven, it is an undriven pin of the design.
    {"undriven_bidir", design("io", "y, io", "r = INP(io)\ny = OUT(r)\n"),
     "Error: Line 3, File PATH:\nPin 'io' is not driven by any statement"},
    {"two_readers", design("a", "y", kIn + "b = INP(a)\ny = OUT(b)\n"),
     "Error: Line 7, File PATH:\nInput pin 'a' is read by more than one statement"},
    {"two_drivers", design("a", "y", kIn + "y = OUT(a)\ny = OUT(a)\n"),
     "Error: Line 8, File PATH:\nOutput pin 'y' is driven by more than one statement"},
    {"buried_number", design("a, c", "y, r @ 5", kIn + "c = INP(c)\ny = OUT(r)\nr = NORF(a, c, , )\n"),
     "Warning: Line 4, File PATH:\nBuried output 'r' is not a pin; its pin number is ignored"},
};

INSTANTIATE_TEST_SUITE_P(Table, OdfFaults, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Odf, AMissingDesignFileIsFatal) {
  const std::string path = dir_.file("absent.odf");
  // Called directly, with a path at which no file was made. The fatal error does not escape as an
  // exception: the call returns 0 after one message.
  EXPECT_EQ(an_compile_odf(path.c_str(), dir_.file("absent.cnf").c_str(), AN_NETLIST), 0);
  ASSERT_EQ(texts(MSG_TYPE_FATAL).size(), 1u) << testing::PrintToString(texts());
  EXPECT_EQ(texts(MSG_TYPE_FATAL)[0], "Error: Can't open or create file '" + path + "'");
}

TEST_F(Odf, AMissingGrammarTableIsFatalWithTheParsersText) {
  // The grammar table is looked for in the directory of the executable's path. Pointing that path
  // into the test directory makes the table missing; the design itself has no fault.
  ge_set_exe_path(dir_.file("quellis").c_str());
  EXPECT_EQ(compile("nogrammar", design("a", "y", "a = INP(a)\ny = OUT(a)\n")), 0);
  ASSERT_EQ(texts(MSG_TYPE_FATAL).size(), 1u) << testing::PrintToString(texts());
  EXPECT_EQ(texts(MSG_TYPE_FATAL)[0], "Error: The ODF parser failed: Can't open " + dir_.file("an_gram.ptf"));
}

// The compiler keeps its records, nodes, counters and error flag in globals, and the broken design
// stops in the middle of a statement. The third compile shows that nothing left behind changes the
// outcome. Only the sizes of the two netlists are compared, not their bytes.
TEST_F(Odf, ASecondRunAfterAFailedOneGivesTheSameNetlist) {
  const std::string good = design("a", "y", "a = INP(a)\ny = OUT(n)\nn = NOT(a)\n");
  ASSERT_EQ(compile("first", good), 1);
  EXPECT_EQ(compile("broken", design("a", "y", "a = INP(a)\ny = OUT(n\n")), 0);
  ASSERT_EQ(compile("second", good), 1);
  EXPECT_EQ(qls_test::read_bytes(dir_.file("first.cnf")).size(), qls_test::read_bytes(dir_.file("second.cnf")).size());
}

TEST_F(Odf, TheDefaultSymbolAndIncludeFileCarryEveryPin) {
  // Pin c is listed as input and as output, which makes it bidirectional. The include file must
  // then name it once, under RETURNS, and not among the arguments.
  const std::string text = design("a, b, c", "x, c", "a = INP(a)\nb = INP(b)\nr = INP(c)\nc = OUT(r)\n"
                                                     "x = OUT(n)\nn = AND(a, b)\n");
  ASSERT_EQ(compile("design", text, AN_INCLUDE), 1) << testing::PrintToString(texts());
  const std::string inc = qls_test::read_file(dir_.file("design.inc"));
  EXPECT_NE(inc.find("FUNCTION design (a, b)\n    RETURNS (c, x);"), std::string::npos) << inc;
  // Asking for an include file must not write a netlist as well.
  EXPECT_FALSE(qls_test::file_exists(dir_.file("design.cnf")));
  ASSERT_EQ(compile("design", text, AN_SYMBOL), 1) << testing::PrintToString(texts());
  EXPECT_TRUE(qls_test::file_exists(dir_.file("design.sym")));
  // A design with an error writes neither.
  EXPECT_EQ(compile("faulty", design("a", "y", "y = OUT(a)\n"), AN_INCLUDE), 0);
  // The network has no INP statement, so nothing drives node a and the compile fails.
  EXPECT_FALSE(qls_test::file_exists(dir_.file("faulty.inc")));
}

}  // namespace

namespace {

TEST_F(Odf, TurboAndSecurityReachThePartRecordAsWritten) {
  struct Case {
    const char* options;
    int turbo, security;
  };
  // The values read 0 for on, 1 for off and 2 for an option not given. The first case gives turbo
  // off and security on, hence 1 and 0; the second leaves turbo out, hence 2 and 1. The cases also
  // mix forms with and without '=' and a lower-case value.
  const Case cases[] = {{"OPTIONS: TURBO = OFF, SECURITY ON\n", 1, 0},
                        {"OPTIONS: SECURITY = off\n", 2, 1},
                        {"", 2, 2}};
  for (const Case& c : cases) {
    const std::string text = std::string("Options\n") + c.options +
                             "PART: AUTO\nINPUTS: a\nOUTPUTS: y\nNETWORK:\na = INP(a)\ny = OUT(a)\nEND$\n";
    // Every case uses the same file name, so the netlist read below must be the one this compile
    // wrote.
    ASSERT_EQ(compile("options", text), 1) << c.options << testing::PrintToString(texts());
    const std::vector<std::uint8_t> bytes = qls_test::read_bytes(dir_.file("options.cnf"));
    at_struct attributes{};
    // The PART record follows the NETLIST (292 bytes) and TITLE records.
    std::int32_t title_length = 0;
    // The title's length is the last 4 of its record's 56 fixed bytes, at 8 + 292 + 52 = 352. It
    // is copied out because the position in a byte buffer need not suit an int32.
    std::memcpy(&title_length, bytes.data() + 8 + 292 + 52, 4);
    // The title text lies between the fixed part and the next record. With 10 bytes of it, PART
    // starts at 356 + 10 = 366, and its attributes 12 bytes further on.
    const std::size_t part = 8 + 292 + 56 + static_cast<std::size_t>(title_length);
    std::memcpy(&attributes, bytes.data() + part + 12, sizeof attributes);
    EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_TURBO_BIT, &attributes), c.turbo) << c.options;
    EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_SECURITY, &attributes), c.security) << c.options;
    // No case sets this option, so it must read as not given each time.
    EXPECT_EQ(ge_get_db_value_in_at_struct(GE_AT_ASSIGN_GLOBAL_CLOCK, &attributes), 2);
  }
}

TEST_F(Odf, AHeaderTooLongForTheTitleRecordIsAnErrorOfTheDesign) {
  std::string header;
  // Each line has 59 characters with its newline, so 400 of them make 23600, well above the 15943
  // that fit.
  for (int k = 0; k < 400; ++k) header += "A header line long enough to fill the title record quickly\n";
  const int result = compile("long", header + "PART: AUTO\nINPUTS: a\nOUTPUTS: y\nNETWORK:\na = INP(a)\ny = OUT(a)\nEND$\n");
  EXPECT_EQ(result, 0);
  // The whole list is compared: the long header must give this error once and no other.
  EXPECT_EQ(texts(MSG_TYPE_ERROR), std::vector<std::string>{"Error: The header text of the design is longer than its "
                                                            "netlist's title record holds (15943 characters)"});
  // Too much text is the user's error and must not surface as an internal one.
  EXPECT_TRUE(texts(MSG_TYPE_INTERNAL).empty());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("long.cnf")));
}

TEST_F(Odf, MoreNamesThanTheSymbolTableHoldsAreAnErrorOfTheDesign) {
  std::string network = "a = INP(a)\ny = OUT(n0)\n", equations;
  // Each round adds two new names, such as n5 and n6x. With terminators, n0 to n1999 take 10890
  // bytes and n1x to n2000x take 12893, together 23783 against a limit of 15999. All stay under 10
  // characters, so none is reported as too long, and the equations drive every node that the NOT
  // gates read.
  for (int k = 0; k < 2000; ++k) {
    network += "n" + std::to_string(k) + " = NOT(n" + std::to_string(k + 1) + "x)\n";
    equations += "n" + std::to_string(k + 1) + "x = a;\n";
  }
  const int result = compile("names", "Names\nPART: AUTO\nINPUTS: a\nOUTPUTS: y\nNETWORK:\n" + network +
                                          "EQUATIONS:\n" + equations + "END$\n");
  EXPECT_EQ(result, 0);
  const std::vector<std::string> errors = texts(MSG_TYPE_ERROR);
  ASSERT_FALSE(errors.empty());
  // Only the first error is fixed here; others may follow once names are refused.
  EXPECT_EQ(errors[0], "Error: The design has more names than its netlist's symbol table holds (15999 bytes)");
  EXPECT_TRUE(texts(MSG_TYPE_INTERNAL).empty());
  EXPECT_FALSE(qls_test::file_exists(dir_.file("names.cnf")));
}

TEST_F(Odf, ACheckOnlyCompileWritesNothing) {
  // The result is still 1, so success does not imply that a file exists.
  EXPECT_EQ(compile("check", design("a", "y", "a = INP(a)\ny = OUT(a)\n"), AN_CHECK_ONLY), 1);
  EXPECT_FALSE(qls_test::file_exists(dir_.file("check.cnf")));
}

}  // namespace
