// Syntax errors: the exact text (what was expected, what was found), the
// place, recovery to later errors, and the parser's stack limit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"

namespace {

struct Reported {
  std::string text;  // without the "Error: Line n, File f:" prefix
  int line;
  int column;
  bool operator==(const Reported&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reported& r) {
  return out << r.line << ":" << r.column << " " << r.text;
}

class SyntaxErrors : public ::testing::Test {
 protected:
  // Parses text as the first pass of a compile does; returns its errors and
  // in *result 1 when the parse was clean.
  std::vector<Reported> parse(const std::string& text, int* result = nullptr) {
    qls_test::write_file(dir.file("t.tdf"), text);
    shell.clear();
    int counted = 0;
    mdl_test::parse_and_dump(dir.file("t.tdf"), &counted);
    if (result != nullptr) *result = counted == 0 ? 1 : 0;
    std::vector<Reported> errors;
    for (const mdl_test::Message& m : shell.messages) {
      if (m.type != MSG_TYPE_ERROR) continue;
      const std::size_t body = m.text.find('\n');
      const mdl_test::Location at = m.locations.empty() ? mdl_test::Location{} : m.locations[0];
      errors.push_back({body == std::string::npos ? m.text : m.text.substr(body + 1), at.line, at.column});
    }
    return errors;
  }
  // The body statements of a SUBDESIGN, from line 3.
  std::vector<Reported> in_body(const std::string& statements, int* result = nullptr) {
    return parse("SUBDESIGN t (a : INPUT)\nBEGIN\n" + statements + "\nEND;\n", result);
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

TEST_F(SyntaxErrors, ExpectedTokensFoundTokenAndPlace) {
  struct Case {
    const char* statements;
    Reported error;
  };
  const Case cases[] = {
      {"a = b c;", {"Expected '(', '.', ';', '[', or an operator, but found a symbolic name \"c\"", 3, 7}},
      {"a = ;", {"Expected '(' or an expression, but found ';'", 3, 5}},
      {"a b = c;", {"Expected '.', '[', or '=', but found a symbolic name \"b\"", 3, 3}},
      {"IF x THEN a = b;; END IF;", {"Expected a symbolic name, but found ';'", 3, 17}},
      {"IF a THEN b = c; END CASE;", {"Expected ';' or IF, but found CASE", 3, 22}},
      {"a = f(x) y;",
       {"Expected '.', ';', RETURNS, WITH, or an operator, but found a symbolic name \"y\"", 3, 10}},
      {"a = b == c == d;",
       {"Expected '(', '*', '+', '-', '.', '/', '[', '^', DIV, or MOD, but found '=='", 3, 12}},
      {"a = 12 13;", {"Expected '(', '.', ';', or an operator, but found a number \"13\"", 3, 8}},
      {"CASE s IS WHEN OTHERS => a = b; END CASE;", {"Expected a symbolic name, but found OTHERS", 3, 16}},
      {"a = b\xC3;",
       {"Expected '(', '.', ';', '[', or an operator, but found the character with code 195", 3, 6}},
  };
  for (const Case& c : cases) {
    int result = -1;
    EXPECT_EQ(in_body(c.statements, &result), std::vector<Reported>{c.error}) << c.statements;
    EXPECT_EQ(result, 0) << c.statements;
  }
}

TEST_F(SyntaxErrors, WholeFiles) {
  struct Case {
    std::string text;
    Reported error;
  };
  const Case cases[] = {
      {"xyz",
       {"Expected ASSERT, CONSTANT, DEFINE, DESIGN, FUNCTION, OPTIONS, PARAMETERS, SUBDESIGN, or TITLE, "
        "but found a symbolic name \"xyz\"",
        1, 1}},
      {"TITLE xyz;", {"Expected a string, but found a symbolic name \"xyz\"", 1, 7}},
      {"CONSTANT k = b c;",
       {"Expected '(', '.', ';', '[', or an operator, but found a symbolic name \"c\"", 1, 16}},
      {"SUBDESIGN t (a : INPUT)\nBEGIN\n  a = b;\n",
       {"Expected a symbolic name, but found end of file", 4, 1}},
      {"SUBDESIGN t (a : INPUT)\nBEGIN\n  a = b;\nEND", {"Expected ';', but found end of file", 4, 4}},
      {"SUBDESIGN t (a : INPUT) BEGIN END;", {"Expected a symbolic name, but found END", 1, 31}},
      {"SUBDESIGN t (a : INPUT) VARIABLE BEGIN a = b; END;",
       {"Expected '(', IF, a symbolic name, or a number, but found BEGIN", 1, 34}},
      {"DESIGN IS x DEVICE d IS p BEGIN clk 1 : INPUT; END;",
       {"Expected '@', but found a symbolic name \"1\"", 1, 37}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text), std::vector<Reported>{c.error}) << c.text;
  }
}

TEST_F(SyntaxErrors, WhereListsMayEndInASeparatorOrBeEmpty) {
  struct Case {
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {"SUBDESIGN t (a : INPUT; b : OUTPUT;) BEGIN b = a; END;", true},
      {"SUBDESIGN t (a : INPUT) VARIABLE m : MEMORY (WIDTH = 8; DEPTH = 4;) OF SEGMENTS (s[1..0]); "
       "BEGIN m = a; END;",
       true},
      {"DESIGN IS x BEGIN END;", true},
      {"DESIGN IS x DEVICE d IS p BEGIN END;", true},
      {"PARAMETERS (W = 1,);", false},
      {"FUNCTION f (a, ) RETURNS (b);", false},
      {"SUBDESIGN t (a : INPUT) BEGIN IF a THEN END IF; END;", false},
      {"SUBDESIGN t (a : INPUT) BEGIN IF a THEN b = a; ELSE END IF; END;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.text).empty(), c.accepted) << c.text;
}

TEST_F(SyntaxErrors, RecoveryGoesOnToLaterErrors) {
  // Each faulty statement is skipped up to its ';', and the ones after it are
  // still parsed and their errors reported.
  EXPECT_EQ(in_body("a = ;\nb = c;\nd = e f;\ng = h;\ni = ;"),
            (std::vector<Reported>{
                {"Expected '(' or an expression, but found ';'", 3, 5},
                {"Expected '(', '.', ';', '[', or an operator, but found a symbolic name \"f\"", 5, 7},
                {"Expected '(' or an expression, but found ';'", 7, 5}}));
  // A second fault within three tokens of the first is not reported.
  EXPECT_EQ(in_body("a = = b c;\nd = e;"),
            (std::vector<Reported>{{"Expected '(' or an expression, but found '='", 3, 5}}));
  // A faulty item of a comma list is skipped up to the next ','.
  EXPECT_EQ(parse("PARAMETERS (W = , X = 2, Y = 3 3, Z);"),
            (std::vector<Reported>{
                {"Expected '(' or an expression, but found ','", 1, 17},
                {"Expected '(', ')', ',', '.', or an operator, but found a number \"3\"", 1, 32}}));
}

TEST_F(SyntaxErrors, LexicalErrorsAreNotReportedTwice) {
  // The scanner reports the bad quoted name; the parser only recovers.
  EXPECT_EQ(in_body("a = 'b c;\nd = e;"),
            (std::vector<Reported>{
                {"Quoted name is empty or holds a character other than a letter, digit, '_', '/', '-' or '~'",
                 3, 7}}));
}

TEST_F(SyntaxErrors, NestingDeeperThanTheParserStackIsFatalNotACrash) {
  const std::string deep = "a = " + std::string(400, '(') + "b" + std::string(400, ')') + ";";
  int result = -1;
  in_body(deep, &result);
  EXPECT_EQ(result, 0);
  const std::vector<std::string> fatal = shell.texts(MSG_TYPE_FATAL);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_NE(fatal[0].find("Line 3, File " + dir.file("t.tdf") +
                          ":\nConstructs are nested too deeply: the parser's stack is full"),
            std::string::npos);
  // Nesting within the limit parses.
  const std::string fine = "a = " + std::string(100, '(') + "b" + std::string(100, ')') + ";";
  EXPECT_TRUE(in_body(fine, &result).empty());
  EXPECT_EQ(result, 1);
}

// Statements nest on the same stack: a parse tree is never deeper than the
// stack allows, so the walks over statements that follow stay bounded.
TEST_F(SyntaxErrors, StatementsNestedDeeperThanTheParserStackAreFatalNotACrash) {
  auto nested_ifs = [](int depth) {
    std::string text;
    for (int k = 0; k < depth; ++k) text += "IF b THEN\n";
    text += "a = c;\n";
    for (int k = 0; k < depth; ++k) text += "END IF;\n";
    return text;
  };
  int result = -1;
  in_body(nested_ifs(400), &result);
  EXPECT_EQ(result, 0);
  const std::vector<std::string> fatal = shell.texts(MSG_TYPE_FATAL);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_NE(fatal[0].find("Constructs are nested too deeply: the parser's stack is full"), std::string::npos);
  EXPECT_TRUE(in_body(nested_ifs(20), &result).empty());
  EXPECT_EQ(result, 1);
}

}  // namespace
