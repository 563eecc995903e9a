// The diagnostics of semantic analysis as one table of small designs: each
// design with the exact messages it draws (kind and number of the message
// id, the line it points at, and its text with the arguments filled in).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace {

// "E43 3: text": kind and number of the id, line, text.
std::string describe(const mdl_test::Message& m) {
  const msg_id id = m.id();
  return std::string(1, static_cast<char>(id >> 24)) + std::to_string(id & 0xFFFF) + " " + std::to_string(m.line()) +
         ": " + m.body();
}

// In decimal the low parts are 137 (input pin), 138 (node) and 140 (instance), the numbers the
// "names nothing uses" case expects as W137, W138 and W140. Number 139 is not among them and would
// still reach the compared list.
bool is_unused_warning(msg_id id) { return id == 0x571F0089 || id == 0x571F008A || id == 0x571F008C; }

// Both pointers are borrowed. Many tables fill text from logic(...).c_str(), whose string lives
// until the end of the full expression, here the whole run({...}) call. Moving such a table into a
// named variable first would leave text dangling.
struct Case {
  const char* name;
  const char* text;
  // Compared as a whole vector, so order, count and exact wording all matter; an empty list means
  // the design must draw nothing.
  std::vector<std::string> messages;
  // It stands last with a default so that a case can leave it out; set it to true when the
  // unused-name warnings are themselves what is tested.
  bool with_unused = false;  // also the warnings about names nothing uses
};

// GoogleTest builds a new fixture for each TEST_F, but the cases inside one test share its
// directory and shell and run one after the other.
class Diagnostics : public ::testing::Test {
 protected:
  // Writes the design to disk, analyses it and returns its messages in the order they were
  // reported. The default file name matters: the SUBDESIGN name is checked against it, which is
  // why the designs here are called t and one called other draws E106.
  std::vector<std::string> analyse(const Case& c, const char* file = "t.tdf") {
    const std::string path = dir.file(file);
    qls_test::write_file(path, c.text);
    ge_set_src_path(path.c_str());
    // The shell is shared by the cases of a test; without clearing it, a second case would also be
    // compared with the messages of the first.
    shell.clear();
    mdl_test::analyse(path);
    std::vector<std::string> out;
    for (const mdl_test::Message& m : shell.messages) {
      // Most designs here leave some pins idle: those built by logic() declare six inputs and use
      // a few. Their warnings would pad almost every expected list, so they are dropped unless the
      // case asks for them.
      if (!c.with_unused && is_unused_warning(m.id())) continue;
      out.push_back(describe(m));
    }
    return out;
  }
  // EXPECT_EQ rather than ASSERT_EQ lets the remaining cases run after a mismatch. The name and
  // the source text are printed with it, since the line GoogleTest reports is the same for the
  // whole table.
  void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(analyse(c), c.messages) << c.name << ":\n" << c.text;
  }

  qls_test::TempDir dir;
  // The analysis is handed just a path; what it reports is read back from here.
  mdl_test::Shell shell;
};

// Several cases show that analysis goes on after an error. In the array case q is first four bits
// wide, then declared again as q[2..0]; the later assignment is checked against the new range,
// hence the target width of 3 against a value of 4.
TEST_F(Diagnostics, Declarations) {
  run({
      // Located at the end of the file: line 1 of an empty one.
      {"empty file", "", {"E53 1: Expected CONSTANT, DESIGN, FUNCTION, OPTIONS, SUBDESIGN, or TITLE, but found end of file",
                          "E97 1: The design holds no SUBDESIGN section"}},
      {"only prototypes", "FUNCTION f (a) RETURNS (b);\n", {"E97 2: The design holds no SUBDESIGN section"}},
      {"SUBDESIGN named unlike its file",
       "SUBDESIGN other (a : INPUT; b : OUTPUT)\nBEGIN\n  b = a;\nEND;\n",
       {"E106 1: SUBDESIGN name other differs from the design file's name t"}},
      {"second SUBDESIGN",
       "SUBDESIGN t (a : INPUT; b : OUTPUT) BEGIN b = a; END;\nSUBDESIGN t (c : INPUT; d : OUTPUT) BEGIN d = c; END;\n",
       {"E45 2: A design can hold only one SUBDESIGN section"}},
      {"second TITLE",
       "TITLE \"one\";\nTITLE \"two\";\nSUBDESIGN t (a : INPUT; b : OUTPUT) BEGIN b = a; END;\n",
       {"E50 2: TITLE is given more than once"}},
      {"default on an output",
       "SUBDESIGN t (a : INPUT = VCC; b : OUTPUT = GND)\nBEGIN\n  b = a;\nEND;\n",
       {"E40 1: Only INPUT and BIDIR ports can have a default value"}},
      {"port and constant redeclared",
       "CONSTANT k = 1;\nSUBDESIGN t (a, a, x, k, DFF, CEIL : INPUT; b : BIDIR; b : OUTPUT)\nBEGIN\n"
       "  b = a;\nEND;\n",
       {"E43 2: a is already defined as an input pin", "E43 2: x is already defined as a reserved identifier",
        "E43 2: k is already defined as a constant", "E43 2: DFF is already defined as a function prototype",
        "E43 2: CEIL is already defined as a macro",
        "E43 2: b is already defined as an output pin"}},
      {"array redeclared with another range, BIT0 warnings",
       "SUBDESIGN t (a[0..3] : INPUT; q[3..0] : OUTPUT)\nVARIABLE\n  q[2..0] : DFF;\nBEGIN\n  q[] = a[];\nEND;\n",
       {"W122 1: Range of a starts at 0 and runs upward, but with BIT0 = LSB ranges run downward",
        "E9 3: Array q is declared again with another range",
        "E59 5: Target width 3 is not a multiple of the value width 4"}},
  });
}


TEST_F(Diagnostics, VariablesPrototypesAndMachines) {
  // For the encodings, q[1..0] gives the machine two bits, so values run from 0 to 3: both 7 and
  // the constant c = 5 are too wide. State names share one scope across machines, so idle in s2
  // clashes with idle in s1.
  run({
      {"the redeclaration matrix",
       "SUBDESIGN t (a, i, j : INPUT; o : OUTPUT; mi : MACHINE INPUT; mo : MACHINE OUTPUT)\nVARIABLE\n"
       "  o : DFF;\n  i : MACHINE;\n  a : DFF;\n  mi : MACHINE;\n  mo : NODE;\n  n : NODE;\n  n : NODE;\n"
       "  u : TRI_STATE_NODE;\n  u : DFF;\nBEGIN\n  o = i;\nEND;\n",
       {"E43 5: a is already defined as an input pin", "E43 6: mi is already defined as a state machine",
        "E43 7: mo is already defined as a machine output", "E44 9: n is already defined (WIRE)",
        "E44 11: u is already defined ()"}},
      {"a type that is no prototype",
       "SUBDESIGN t (a : INPUT; b : OUTPUT)\nVARIABLE\n  u : foo;\nBEGIN\n  b = a;\nEND;\n",
       {"E82 3: foo is not a function prototype or primitive"}},
      {"FUNCTION statements of primitives",
       "FUNCTION DFF (D, CLK) WITH (W) RETURNS (Q);\nFUNCTION JKFF (Q, NOPE) RETURNS (J);\n"
       "FUNCTION f (a, b) RETURNS (a);\nFUNCTION f (c) RETURNS (d);\nCONSTANT k = 1;\nFUNCTION k (c) RETURNS (d);\n"
       "SUBDESIGN t (a : INPUT; b : OUTPUT)\nVARIABLE\n  u : f;\nBEGIN\n  b = a;\nEND;\n",
       // The ports of one list are declared from the last to the first; a
       // FUNCTION's ports only when it is instantiated.
       {"E99 1: A primitive takes no parameters (WITH)", "E28 2: NOPE is not a port of primitive JKFF",
        "E20 2: Output Q of primitive JKFF is listed as an input",
        "E26 2: Input J of primitive JKFF is listed in RETURNS", "E43 4: f is already defined as a function prototype",
        "E43 6: k is already defined as a constant", "E101 3: Port a is listed more than once in the prototype of f"}},
      {"state encodings and constant values",
       "CONSTANT c = 5;\nSUBDESIGN t (a : INPUT; b : OUTPUT)\nVARIABLE\n"
       "  s1 : MACHINE OF BITS (q[1..0]) WITH STATES (i0 = 0, i1 = 7, i2 = c, i3 = a, i4 = nothing);\n"
       "  s2 : MACHINE WITH STATES (j0 = nothing, j1 = 'r', j0);\nBEGIN\n  b = a;\nEND;\n",
       {"W136 4: State value 7 is wider than the state machine's bits",
        "W136 4: State value c is wider than the state machine's bits", "E33 4: a is not a constant",
        "E110 4: Constant nothing is not defined", "E110 5: Constant r is not defined",
        "E43 5: j0 is already defined as a state identifier"}},
      {"states named twice across machines",
       "SUBDESIGN t (a : INPUT; b : OUTPUT)\nVARIABLE\n  s1 : MACHINE WITH STATES (idle, go);\n"
       "  s2 : MACHINE WITH STATES (idle);\nBEGIN\n  b = a;\nEND;\n",
       {"E43 4: idle is already defined as a state identifier"}},
  });
}

// The two BIT0 conventions mirror each other: with MSB the falling range a[3..0] draws W121 and
// b[0..3] is accepted; with LSB the rising b[0..3] draws W122 and a[3..0] is accepted.
TEST_F(Diagnostics, DesignSectionAndOptions) {
  // In the first case the message for BIT0 = UP quotes "bit0", the spelling met first in the
  // statement. The DEVICE without a name collides with DEVICE t, since it counts as the chip named
  // after the design. The design name is compared with regard to case, so "T" differs from "t".
  run({
      {"DESIGN sections, devices and options",
       "OPTIONS bit0 = msb, NOSUCH = ON, BIT0 = UP, STYLE = fast, TURBO_BIT = ON;\n"
       "DESIGN IS \"T\"\nBEGIN\n  DEVICE IS EPM;\n  DEVICE t IS EPM2 BEGIN OPTIONS TURBO_BIT = ON; a : INPUT (BIT0 = MSB); END;\n"
       "  CLIQUE c BEGIN a @ 1, b : INPUT; END;\n  CONNECTED_PINS BEGIN OPTIONS TURBO_BIT = ON; p @ 2 : INPUT (SLOW = ON); END;\n"
       "END;\nDESIGN IS \"t\";\nSUBDESIGN t (a : INPUT; b : OUTPUT) BEGIN b = a; END;\n",
       {"W133 1: Options other than BIT0 in OPTIONS statements have no effect on the text design",
        "E6 1: Unknown logic option name \"NOSUCH\"", "E6 1: Illegal value \"UP\" for \"bit0\"",
        "W133 1: Options other than BIT0 in OPTIONS statements have no effect on the text design",
        "W120 2: DESIGN sections of text design files are obsolete; keep assignments in the assignment file",
        "E41 2: DESIGN IS name \"T\" differs from the design name \"t\"",
        "E47 5: Chip t is described more than once", "E98 6: A CLIQUE member cannot be assigned a pin",
        "E114 7: CONNECTED_PINS cannot hold OPTIONS", "E117 7: CONNECTED_PINS members cannot have attributes",
        "E118 7: A CONNECTED_PINS member cannot be assigned a pin",
        "W120 9: DESIGN sections of text design files are obsolete; keep assignments in the assignment file",
        "E46 9: A design can hold only one DESIGN section"}},
      {"BIT0 = MSB before the SUBDESIGN",
       "OPTIONS BIT0 = MSB;\nSUBDESIGN t (a[3..0] : INPUT; b[0..3] : OUTPUT)\nBEGIN\n  b[] = a[];\nEND;\n",
       {"W121 2: Range of a runs down to 0, but with BIT0 = MSB ranges run upward"}},
      // The case that counts is the one written, not the one the name was
      // first seen in.
      {"bit0 after BIT0 is another option",
       "OPTIONS BIT0 = LSB;\nOPTIONS bit0 = MSB;\nSUBDESIGN t (a[3..0] : INPUT; b[0..3] : OUTPUT)\nBEGIN\n"
       "  b[] = a[];\nEND;\n",
       {"W133 2: Options other than BIT0 in OPTIONS statements have no effect on the text design",
        "W122 3: Range of b starts at 0 and runs upward, but with BIT0 = LSB ranges run downward"}},
      {"BIT0 after bit0 sets the convention",
       "OPTIONS bit0 = LSB;\nOPTIONS BIT0 = MSB;\nSUBDESIGN t (a[3..0] : INPUT; b[0..3] : OUTPUT)\nBEGIN\n"
       "  b[] = a[];\nEND;\n",
       {"W133 1: Options other than BIT0 in OPTIONS statements have no effect on the text design",
        "W121 3: Range of a runs down to 0, but with BIT0 = MSB ranges run upward"}},
  });
}


// The logic section of a design with the ports of the cases below, from
// line 5 on.
std::string logic(const std::string& statements, const std::string& variables = "  n : NODE;\n") {
  return "SUBDESIGN t (a, b, c, d[3..0], e[3..0], f[2..0] : INPUT; w, y : OUTPUT; q[3..0] : OUTPUT; io : BIDIR)\n"
         "VARIABLE\n" + variables + "BEGIN\n" + statements + "END;\n";
}

// Checks just kind, number and line, so that many small statements fit in one table; the wording
// of the width messages is covered by MessageTexts.
TEST_F(Diagnostics, StatementsAndWidths) {
  const std::string cases[][2] = {
      {"  DEFAULTS w = VCC; END DEFAULTS;\n  y = a;\n  DEFAULTS q[] = 3; END DEFAULTS;\n", "E39 7"},
      {"  IF a THEN DEFAULTS w = VCC; END DEFAULTS; END IF;\n", "E39 5"},
      {"  w = 1;\n", "E35 5"},
      {"  w = (a, b);\n", "E61 5"},
      {"  q[2..0] = (a, b);\n", "E59 5"},
      {"  q[] = d[] & e[2..0];\n", "E60 5"},
      {"  IF (a, b) THEN w = a; END IF;\n", "E90 5"},
      {"  CASE f[] IS WHEN 9 => w = a; WHEN B\"11\" => y = a; WHEN 5, VCC => w = b; END CASE;\n", "E36 5,E32 5"},
      // once per operator node: the second statement has a node of its own
      {"  q[] = d[] * e[];\n  q[] = d[] * e[];\n", "E29 5,E29 6"},
      {"  w = a > b;\n  y = d[] + b;\n", "E104 5,E103 6,E61 6"},
      {"  q[] = d[] & B\"1X0X\";\n  w = d[] > B\"1X0X\";\n  y = d[] == B\"1X0X\";\n", "E7 5,W123 6"},
      {"  q[] = d[] & B\"1\";\n  q[] = B\"1\";\n", "W124 5"},
      {"  w = g;\n  y = g;\n", "E111 5"},
      {"  w = n.nope;\n", "E27 5"},
      // a name dotted that is no instance is reported once; its ports are
      // then unchecked, but no value either
      {"  w = a.q;\n  y = a.q;\n", "E16 5,E21 5,E29 6"},
  };
  for (const auto& c : cases) {
    std::string got;
    // Name and messages stay empty because analyse() does not read them. The temporary text
    // outlives the call that needs it, and the returned vector is kept alive by the loop.
    for (const std::string& m : analyse({"", logic(c[0]).c_str(), {}})) {
      // The first colon is the one describe() puts after the line number, so "E39 7: ..." is cut
      // to "E39 7" whatever colons the text holds.
      got += (got.empty() ? "" : ",") + m.substr(0, m.find(':'));
    }
    EXPECT_EQ(got, c[1]) << c[0];
  }
}

// Width examples: 17 needs five bits, which do not go into the four of q[]. In the constant group
// (B"11", 7) compared with the four-bit d[], B"11" takes two bits and leaves two, too few for 7,
// whereas (0, B"11") fits.
TEST_F(Diagnostics, MessageTexts) {
  // Repeats are reported sparingly: a = c after a = b draws no second E72, and WHEN a written
  // twice gives one E33. An assignment to the whole group d does report each of its four bits,
  // from d3 down to d0. Ports appear in upper case in the texts even when written as u.clk.
  run({
      {"widths of targets and values",
       logic("  q[2..0] = (a, b);\n  w = (a, b);\n  q[] = d[] & e[2..0];\n  q[] = 17;\n").c_str(),
       {"E59 5: Target width 3 is not a multiple of the value width 2",
        "E61 6: A single-bit target cannot take a value wider than one bit", "E60 7: Widths differ: 4 bits and 3 bits",
        "E59 8: Target width 4 is not a multiple of the value width 5"}},
      {"targets", logic("  X = a;\n  a = b;\n  a = c;\n  d = q;\n  io = a;\n  io = b;\n  n.out = a;\n").c_str(),
       {"E77 5: Number or constant X cannot be assigned", "E72 6: Input pin a cannot be assigned",
        "W129 8: d[]: a group used without a subscript stands for all its elements",
        "E72 8: Input pin d3 cannot be assigned", "E72 8: Input pin d2 cannot be assigned",
        "E72 8: Input pin d1 cannot be assigned", "E72 8: Input pin d0 cannot be assigned",
        "W129 8: q[]: a group used without a subscript stands for all its elements",
        "E78 10: Bidirectional pin io is assigned more than once", "E74 11: Output port n.OUT cannot be assigned"}},
      {"names as values",
       logic("  w = u;\n  y = u.clk;\n  q[] = DFF;\n", "  u : DFF;\n  g2 : fn;\n").c_str(),
       {"E82 4: fn is not a function prototype or primitive", "E73 7: Input port u.CLK cannot be used as a value",
        "E75 8: DFF names a function, not a node"}},
      {"constant groups",
       logic("  CASE d[] IS WHEN (B\"11\", 7) => w = a; WHEN (0, B\"11\") => y = a; WHEN a => w = b; WHEN a => "
             "y = b; END CASE;\n").c_str(),
       {"E36 5: Number is wider than the bits left for it", "E33 5: a is not a constant"}},
  });
}


// The two sides of a table row are counted separately. Under the header a, b => q[2..0], w the row
// 1 => B"10" is short on both sides and draws E108 twice, while 2 => 3, 4 is short on the left
// alone and draws it once.
TEST_F(Diagnostics, TablesMachinesAndNames) {
  // A wrong state or port name is reported at its first use: the second ss = nope and the second
  // u.bogus are silent. Machine port m lists no states, so idle and run are accepted as new ones.
  // The long input names of wide show the list being cut to "..." after the second. In the last
  // case the trailing true keeps the unused-name warnings, given per bit for c[1..0].
  run({
      {"truth-table rows of the wrong length and widths",
       // no row of a table with a faulty row is analysed
       logic("  TABLE a, b => q[2..0], w;\n    0, 1, 1 => 1, 0;\n    1 => B\"10\";\n    2 => 3, 4;\n  END TABLE;\n")
           .c_str(),
       {"E108 6: Table row has another number of values than the table header",
        "E108 7: Table row has another number of values than the table header",
        "E108 7: Table row has another number of values than the table header",
        "E108 8: Table row has another number of values than the table header"}},
      {"truth-table widths",
       logic("  TABLE d[] => q[1..0], w;\n    5 => B\"101\", 1;\n    B\"11\" => 1, (VCC, GND);\n  END TABLE;\n"
             "  TABLE a => q[2..0];\n    1 => B\"10\";\n  END TABLE;\n")
           .c_str(),
       {"E36 6: Number is wider than the bits left for it", "E107 7: The header is 4 bits wide, the value 2 bits",
        "E61 7: A single-bit target cannot take a value wider than one bit",
        "E107 10: The header is 3 bits wide, the value 2 bits"}},
      {"state machines assigned and compared",
       logic("  ss = go;\n  ss = nope;\n  ss = nope;\n  ss = (a, b);\n  w = ss == a;\n  y = idle == a;\n"
             "  IF ss == (a, b) THEN w = VCC; END IF;\n  CASE ss IS WHEN 0 => w = a; WHEN (idle, go) => w = b; "
             "WHEN other => y = a; END CASE;\n  w = ss;\n  y = idle == VCC;\n",
             "  ss : MACHINE WITH STATES (idle, go);\n")
           .c_str(),
       {"E95 6: nope is not a state of state machine ss", "E79 8: State machine ss can only be assigned one of its states",
        "E95 9: a is not a state of state machine ss", "E85 10: A state can only be compared with its state machine",
        "E30 11: State machine ss can only be compared with one of its states",
        "E37 12: A number, VCC or GND cannot be a state choice", "E58 12: A group cannot be a state choice",
        "E95 12: other is not a state of state machine ss", "E65 13: State machine ss cannot be used as a value"}},
      {"machines declared elsewhere take new states",
       "SUBDESIGN t (m : MACHINE INPUT; o : MACHINE OUTPUT; a : INPUT; w, y : OUTPUT)\nBEGIN\n"
       "  w = m == idle;\n  CASE m IS WHEN run => y = a; WHEN OTHERS => y = GND; END CASE;\n  o = a;\n  o = m;\n"
       "END;\n",
       {"E84 5: Machine o can only be assigned a state machine"}},
      {"ports an instance's function does not have",
       "FUNCTION counter (clk, ena) RETURNS (q0, q1);\nFUNCTION wide (a_very_long_input_name_number_one, "
       "a_very_long_input_name_number_two, a_very_long_input_name_number_three) RETURNS (y);\n"
       "SUBDESIGN t (a : INPUT; w, y : OUTPUT)\nVARIABLE\n  u : counter;\n  v : wide;\nBEGIN\n"
       "  w = u.bogus;\n  y = u.bogus;\n  v.nope = a;\n  u.clk = a;\n  w = u;\n  y = u.q0;\nEND;\n",
       // an instance's ports are listed in the order they were declared: the
       // last of a list first
       {"E27 8: bogus is not a port of u, whose inputs are ena, clk and outputs q1, q0",
        "E27 10: nope is not a port of v, whose inputs are a_very_long_input_name_number_three, "
        "a_very_long_input_name_number_two, ... and outputs y",
        "E80 12: Instance u needs a port here; its outputs are q1, q0"}},
      {"names nothing uses",
       "SUBDESIGN t (a, b, c[1..0] : INPUT; y : OUTPUT)\nVARIABLE\n  n, m : NODE;\n  r : DFF;\nBEGIN\n"
       "  m = a;\n  y = b;\nEND;\n",
       // in the symbol table's order; a node assigned but not read is
       // reported at its declaration, since the assignment drives its input
       {"W138 3: Node m is not used", "W138 3: Node n is not used", "W140 4: Instance r is not used",
        "W137 1: Input pin c1 is not used", "W137 1: Input pin c0 is not used"},
       true},
  });
}

}  // namespace
