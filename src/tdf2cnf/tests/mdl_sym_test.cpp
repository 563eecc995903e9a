// The default symbol and the include file of a text design: the ports and
// their kinds in declaration order, the parameter text, ranges and
// constants printed as OHDL text, the checks of the symbol pass, files that
// cannot be written, and an include file read back by another design.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "database/db_types.h"
#include "gedw/ged.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "mdl_cnfdump.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_gdfw.h"

namespace {

// A port text of a symbol: its role and its text.
struct Port {
  // The attribute type of the text: 2 for an input, a machine input included, 3 for an output and
  // 4 for a bidirectional port.
  int attr;
  std::string text;
  bool operator==(const Port&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Port.
// A failed comparison then shows a port as 2:b[3..0] instead of raw bytes.
void PrintTo(const Port& p, std::ostream* os) { *os << p.attr << ":" << p.text; }

// Each test hands a design's text to symbol() or include(). Both compile it through run() and read
// back the file it wrote, t.sym or t.inc; problems() then gives the messages of that last compile.
class Symbols : public ::testing::Test {
 protected:
  void SetUp() override {
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
    ge_set_src_path(dir.file("t.tdf").c_str());
  }
  void TearDown() override { gedutil_qls_exit(); }

  // Runs an action on text as t.tdf; 1 when the compile succeeded.
  int run(const std::string& text, int action) {
    // Outputs of an earlier run go first, so a file found afterwards comes from this compile. A
    // missing file is no error for remove, but a directory that is not empty makes it throw.
    std::filesystem::remove(dir.file("t.sym"));
    std::filesystem::remove(dir.file("t.inc"));
    qls_test::write_file(dir.file("t.tdf"), text);
    shell.clear();
    return mdl_compile_tdf(dir.file("t.tdf").c_str(), nullptr, action);
  }
  // The include file's lines after its comment header.
  std::vector<std::string> include(const std::string& text) {
    // EXPECT rather than ASSERT, because ASSERT may only be used in functions returning void.
    // After a failed compile the code goes on, and the existence check below turns a missing file
    // into an empty list.
    EXPECT_EQ(run(text, MDL_ACTION_INCLUDE_FILE), 1) << ::testing::PrintToString(shell.texts());
    std::istringstream in(qls_test::file_exists(dir.file("t.inc")) ? qls_test::read_file(dir.file("t.inc")) : "");
    std::vector<std::string> lines;
    bool body = false;
    for (std::string line; std::getline(in, line);) {
      // Once a line starts with FUNCTION, body stays true and every later line is kept. Without
      // such a line the result is empty.
      body = body || line.rfind("FUNCTION", 0) == 0;
      if (body) lines.push_back(line);
    }
    return lines;
  }
  // The port texts and the parameter text of the symbol file written.
  std::vector<Port> symbol(const std::string& text, std::string* parameters = nullptr) {
    EXPECT_EQ(run(text, MDL_ACTION_DEFAULT_SYMBOL), 1) << ::testing::PrintToString(shell.texts());
    std::vector<Port> ports;
    ged_catch_point point;
    // Declared outside the lambda so that the instance can still be deleted below when the reading
    // ends early; 0 means that none was created.
    gio_drawing_handle h = 0;
    const ged_status status = ged_run_caught(point, [&] {
      h = gio_db_create_instance(GIO_SYMBOL_EDITOR, point, false);
      gio_db_set_drawing_name(h, dir.file("t.sym").c_str());
      gio_read_drawing(h, false);
      for (gio_record_id t = gio_rec_first(h, GIO_TEXT); t != 0; t = gio_rec_next(h, GIO_TEXT, t)) {
        const int attr = gio_text_get_attr_type(h, GIO_TEXT, t);
        // Ports are kept in the order the drawing's records are walked, which the tests compare
        // with the order of declaration. Texts of other attribute types are passed over.
        if (attr >= 2 && attr <= 4) ports.push_back({attr, gio_text_get_text(h, GIO_TEXT, t)});
        // The caller's string is written only when the symbol has such a text, so a value set
        // beforehand shows whether there was one.
        if (attr == GIO_ATTR_PARAMETERS_GEN && parameters != nullptr) *parameters = gio_text_get_text(h, GIO_TEXT, t);
      }
    });
    EXPECT_EQ(status, GED_ST_NONE);
    if (h != 0) gio_db_delete_instance(h, false);
    return ports;
  }
  // The errors and warnings as "E17: text".
  std::vector<std::string> problems() const {
    std::vector<std::string> out;
    for (const mdl_test::Message& m : shell.messages) {
      if (m.type != MSG_TYPE_ERROR && m.type != MSG_TYPE_WARNING) continue;
      const msg_id id = m.id();
      // The top byte of an id is the kind letter and the low 16 bits are the number: 0x45000011
      // gives E and 17, so "E17". The bits between them are dropped.
      out.push_back(std::string(1, static_cast<char>(id >> 24)) + std::to_string(id & 0xFFFF) + ": " + m.body());
    }
    return out;
  }

  // GoogleTest makes a new fixture for each test, so files and messages do not pass from one test
  // to another. Within a test, run() does the clearing.
  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(Symbols, PortsInDeclarationOrderWithTheirKinds) {
  const std::string design =
      "SUBDESIGN T (a, b[3..0] : INPUT; c : OUTPUT; d : BIDIR; e : INPUT = VCC; m : MACHINE INPUT)\n"
      "BEGIN n = GND; END;\n";
  // The symbol keeps d before e, as declared. The default VCC leaves no trace in the text, and the
  // machine input is a plain input here.
  EXPECT_EQ(symbol(design), (std::vector<Port>{{2, "a"}, {2, "b[3..0]"}, {3, "c"}, {4, "d"}, {2, "e"}, {2, "m"}}));
  // The include file regroups the ports: inputs go in the FUNCTION list, so e moves ahead of c and
  // d, and outputs and bidirectional ports go under RETURNS. The design's name T comes out in
  // lower case.
  EXPECT_EQ(include(design), (std::vector<std::string>{"FUNCTION t (a, b[3..0], e, MACHINE m)", "    RETURNS (c, d);"}));
  // A group declared again is no double definition: each declaration has its stub.
  EXPECT_EQ(symbol("SUBDESIGN t (a[3..0] : INPUT; a[7..4] : INPUT; y : OUTPUT) BEGIN n = GND; END;"),
            (std::vector<Port>{{2, "a[3..0]"}, {2, "a[7..4]"}, {3, "y"}}));
}

TEST_F(Symbols, ParametersRangesAndConstantsAsText) {
  std::string parameters;
  // A constant made of numbers is folded: N is 4 * 2, so b[N-1..0] prints as (8) - (1). One that
  // depends on a parameter stays an expression, as W2 does, and S is replaced by its string.
  // Arithmetic operands get parentheses of their own, while those of == do not.
  EXPECT_EQ(symbol("PARAMETERS (WIDTH = 8, Mode);\nCONSTANT N = 4 * 2;\nCONSTANT W2 = (WIDTH * 2) + 1;\n"
                   "CONSTANT S = \"fast\";\nDEFINE BIGGER(a, b) = a > b ? a : b;\n"
                   "SUBDESIGN t (a[WIDTH-1..0], b[N-1..0], c[W2..0], d[N] : INPUT; q[BIGGER(WIDTH, 4)-1..0] : OUTPUT;"
                   " r[CEIL(LOG2(WIDTH))..0][1..0] : OUTPUT; k[(WIDTH == S) + 1..0] : BIDIR)\nBEGIN n = GND; END;\n",
                   &parameters),
            (std::vector<Port>{{2, "a[(WIDTH) - (1)..0]"},
                               {2, "b[(8) - (1)..0]"},
                               {2, "c[((WIDTH) * (2)) + (1)..0]"},
                               {2, "d[8]"},
                               {3, "q[(BIGGER(WIDTH,4)) - (1)..0]"},
                               {3, "r[CEIL(LOG2(WIDTH))..0][1..0]"},
                               {4, "k[(WIDTH == \"fast\") + (1)..0]"}}));
  // Names keep their case and are joined by a line feed, with none after the last. The default 8
  // of WIDTH is not written.
  EXPECT_EQ(parameters, "WIDTH=\nMode=");
  // Inside a port's range the parameter is printed in lower case, while the WITH list keeps the
  // spelling of its declaration.
  EXPECT_EQ(include("PARAMETERS (WIDTH = 8, Mode);\nSUBDESIGN t (a[WIDTH-1..0] : INPUT; y : OUTPUT) BEGIN n = GND; END;"),
            (std::vector<std::string>{"FUNCTION t (a[(width) - (1)..0])", "    WITH (WIDTH, Mode)", "    RETURNS (y);"}));
  // Without PARAMETERS there is no parameter text.
  parameters = "unset";
  symbol("SUBDESIGN t (a : INPUT) BEGIN n = GND; END;", &parameters);
  EXPECT_EQ(parameters, "unset");
}

TEST_F(Symbols, ErrorsOfTheSymbolPassWriteNothing) {
  struct Case {
    std::string text;
    std::vector<std::string> problems;
  };
  // The messages are expected in this order, warnings among them. The name dff clashes although
  // the design declares no prototype for it, and a design without a SUBDESIGN is reported in
  // addition to what the parser found.
  const Case cases[] = {
      {"", {"E53: Expected CONSTANT, DESIGN, FUNCTION, OPTIONS, SUBDESIGN, or TITLE, but found end of file",
            "E97: The design holds no SUBDESIGN section"}},
      {"DESIGN IS \"t\";\n",
       {"W120: DESIGN sections of text design files are obsolete; keep assignments in the assignment file",
        "E97: The design holds no SUBDESIGN section"}},
      {"SUBDESIGN t (a : INPUT) BEGIN n = GND; END;\nSUBDESIGN t (b : INPUT) BEGIN n = GND; END;\n",
       {"E45: A design can hold only one SUBDESIGN section"}},
      {"SUBDESIGN u (a : INPUT) BEGIN n = GND; END;\n", {"E106: SUBDESIGN name u differs from the design file's name t"}},
      {"CONSTANT C = 2 - 3;\nSUBDESIGN t (a[C..0] : INPUT) BEGIN n = GND; END;\n", {"E18: Value -1 is negative"}},
      {"PARAMETERS (W, W);\nSUBDESIGN t (a : INPUT) BEGIN n = GND; END;\n", {"E43: W is already defined as a parameter"}},
      {"SUBDESIGN t (a : INPUT; a : OUTPUT) BEGIN n = GND; END;\n", {"E43: a is already defined as an input pin"}},
      {"SUBDESIGN t (dff : INPUT) BEGIN n = GND; END;\n", {"E43: dff is already defined as a function prototype"}},
      // A macro not defined: once for the macro; a wrong CEIL: at every call.
      {"SUBDESIGN t (a[NONE(1)..0], b[NONE(2)..0], c[CEIL(1, 2)..0], d[CEIL(3, 4)..0] : INPUT) BEGIN n = GND; END;\n",
       {"E23: Macro NONE is not defined", "E24: 1 arguments expected by CEIL, 2 given",
        "E24: 1 arguments expected by CEIL, 2 given"}},
      {"SUBDESIGN t (a[(1, 2)..0] : INPUT; y[VCC..0] : OUTPUT) BEGIN n = GND; END;\n",
       {"E17: GROUP_OP cannot be part of a constant expression", "E17: VCC_OP cannot be part of a constant expression"}},
  };
  // Parameters past what a symbol's parameter text holds: 300 names of 14
  // characters with "=" and a line feed fill 4,095 characters at the 256th.
  std::string many = "PARAMETERS (";
  // Counting from 1000 keeps all names at 14 characters. The first 255 take 255 * 16 = 4080, and
  // the 256th, with i = 255, is PARAMETER_1255, the one reported. The 44 names after it bring no
  // message of their own.
  for (int i = 0; i < 300; ++i) many += (i == 0 ? "" : ", ") + ("PARAMETER_" + std::to_string(1000 + i));
  const Case too_many = {many + ");\nSUBDESIGN t (a : INPUT) BEGIN n = GND; END;\n",
                         {"E183: Parameter PARAMETER_1255 does not fit: the parameters of a symbol take at most "
                          "4095 characters"}};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(too_many);
  for (const Case& c : all) {
    // Both actions must report the same problems. They have to be read before the next run(),
    // which clears the shell.
    for (int action : {MDL_ACTION_DEFAULT_SYMBOL, MDL_ACTION_INCLUDE_FILE}) {
      EXPECT_EQ(run(c.text, action), 0) << c.text;
      EXPECT_EQ(problems(), c.problems) << c.text;
      EXPECT_FALSE(qls_test::file_exists(dir.file("t.sym")) || qls_test::file_exists(dir.file("t.inc"))) << c.text;
    }
  }
}

TEST_F(Symbols, OperatorsPrintInTheirSymbolSpellingAndInstanceNamesAreWarned) {
  // AND and DIV print as & and /, while MOD stays a word. A comparison gets parentheses only as an
  // operand of another operator, as in q, and a unary minus prints as - (B).
  EXPECT_EQ(symbol("PARAMETERS (A, B);\nSUBDESIGN t (p[A == B..0], q[(A == B) + 1..0], r[A AND B..0], "
                   "s[A MOD B..0], u[A DIV B..0], v[A add: + B..0], w[A ^ B .. -B] : INPUT) BEGIN n = GND; END;\n"),
            (std::vector<Port>{{2, "p[A == B..0]"},
                               {2, "q[(A == B) + (1)..0]"},
                               {2, "r[(A) & (B)..0]"},
                               {2, "s[(A) MOD (B)..0]"},
                               {2, "u[(A) / (B)..0]"},
                               {2, "v[(A) + (B)..0]"},
                               {2, "w[(A) ^ (B)..- (B)]"}}));
  // The name add is missing from the text of v, and the warning does not stop the symbol from
  // being written.
  EXPECT_EQ(problems(), std::vector<std::string>{"W126: Instance name add of an operator has no effect in a constant "
                                                 "expression"});
}

TEST_F(Symbols, FileThatCannotBeWrittenIsFatalAndNamesTheDesign) {
  // A directory that holds a file stands where the symbol should go, so it can be neither opened
  // for writing nor simply removed. The test compiles directly because the remove in run() would
  // throw on it.
  std::filesystem::create_directory(dir.file("t.sym"));
  qls_test::write_file(dir.file("t.sym/in the way"), "");
  qls_test::write_file(dir.file("t.tdf"), "SUBDESIGN t (a : INPUT) BEGIN n = GND; END;");
  shell.clear();
  EXPECT_EQ(mdl_compile_tdf(dir.file("t.tdf").c_str(), nullptr, MDL_ACTION_DEFAULT_SYMBOL), 0);
  EXPECT_EQ(shell.texts(MSG_TYPE_FATAL),
            std::vector<std::string>{"Error: Can't write the default symbol or include file of " + dir.file("t.tdf")});
  EXPECT_EQ(gio_db_id, 0);
}

TEST_F(Symbols, IncludeFileIsReadByAnotherDesign) {
  // This has to come first: it leaves t.inc in the directory, where the INCLUDE of the second
  // design finds it. The three lines are FUNCTION, WITH and RETURNS.
  EXPECT_EQ(include("PARAMETERS (WIDTH = 2);\nSUBDESIGN t (a[WIDTH-1..0] : INPUT; y : OUTPUT)\nBEGIN\n  y = a0;\nEND;\n")
                .size(),
            3u);
  // With WIDTH = 2 the port range (width) - (1)..0 read from the include file becomes 1..0, which
  // matches the two bits of xin. ASSERT stops the test here, since the rest reads the netlist this
  // compile writes.
  ASSERT_EQ(mdl_cnfdump::compile_netlist(dir.path(), "user",
                                         "INCLUDE \"t\";\nSUBDESIGN user (xin[1..0] : INPUT; z : OUTPUT)\nVARIABLE\n"
                                         "  inst : t WITH (WIDTH = 2);\nBEGIN\n  inst.a[] = xin[];\n  z = inst.y;\nEND;\n"),
            1)
      << ::testing::PrintToString(shell.texts());
  const std::vector<mdl_cnfdump::Image> r = mdl_cnfdump::split(qls_test::read_bytes(dir.file("user.cnf")));
  const std::vector<mdl_cnfdump::Image> instances = mdl_cnfdump::of_type(r, DBRT_SUB_NET);
  ASSERT_EQ(instances.size(), 1u);
  // The record names the function that is instantiated, not the instance inst.
  EXPECT_EQ(instances[0].text(48), "t");
  EXPECT_EQ(instances[0].word(304), 3);  // a1, a0 and y
}

}  // namespace
