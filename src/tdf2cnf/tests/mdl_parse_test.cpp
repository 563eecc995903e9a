// The grammar and the tree builders: the trees of whole designs against
// golden dumps, operator precedence and associativity, the group, array
// and list shapes, variant keywords and the design-block reports.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "genlib/ge_path.h"
#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_parse.h"

namespace {

// The DESIGN blocks handed to the old-project converter are observed here.
std::vector<std::pair<int, int>> comment_blocks;
// Receiver for the test below: appends the first and last line of each reported block in the order
// of the calls. The list is shared by the whole file, so a test has to clear it before use.
void observe_comment_block(int first_line, int last_line) { comment_blocks.emplace_back(first_line, last_line); }

// The path lies in the source tree and not in the temporary directory, so writing a golden file
// through it changes the checked-in fixture.
std::string fixture(const std::string& name) {
  return qls_test::source_dir() + "/src/tdf2cnf/tests/fixtures/" + name;
}

// Each test gets a directory and a shell of its own. Within one test the shell keeps collecting
// messages over all parses until it is cleared, while parse writes the same t.tdf anew each time,
// so only the last text is on disk.
class Parse : public ::testing::Test {
 protected:
  // Parses text as a file of its own; returns the tree dump.
  std::string parse(const std::string& text, int* errors = nullptr) {
    qls_test::write_file(dir.file("t.tdf"), text);
    // With errors left null the caller does not ask for the number of errors and compares the dump
    // only.
    return mdl_test::parse_and_dump(dir.file("t.tdf"), errors);
  }

  qls_test::TempDir dir;
  mdl_test::Shell shell;
};

// --- Whole designs against golden dumps ---------------------------------------------------

TEST_F(Parse, FixtureDesignsGiveTheirGoldenTrees) {
  // Set QLS_UPDATE_GOLDEN=1 to write the dumps after a deliberate change.
  const bool update = std::getenv("QLS_UPDATE_GOLDEN") != nullptr;
  for (const char* name : {"counter", "traffic", "decoder", "alu", "device"}) {
    SCOPED_TRACE(name);
    // All files are copied in each round, so any design finds the others and defs.inc beside it.
    // From the second round on they already exist, and copy_file would throw without
    // overwrite_existing.
    for (const char* file :
         {"counter.tdf", "traffic.tdf", "decoder.tdf", "alu.tdf", "device.tdf", "defs.inc"}) {
      std::filesystem::copy_file(fixture(file), dir.file(file),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    const std::string design = dir.file(std::string(name) + ".tdf");
    // Include files are looked for in the directory of this path, so it must be set before the
    // parse.
    ge_set_src_path(design.c_str());
    shell.clear();
    // Starts at -1 so that a count that was never written is not taken for 0 errors.
    int errors = -1;
    const std::string tree = mdl_test::parse_and_dump(design, &errors);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(shell.messages.size(), 0u);
    const std::string golden = fixture(std::string(name) + ".tree");
    // In an update run the file is written first and then compared with itself, so the tree check
    // passes; the checks for errors and messages above still hold.
    if (update) qls_test::write_file(golden, tree);
    EXPECT_EQ(tree, qls_test::read_file(golden));
  }
}

// A file without sections gives the single node NULL_OP. Sections form a list that leans to the
// right: each DESIGN_LIST_OP has a section on its left and the rest on its right, and the last one
// has no right side. A constant definition takes the position of its '=', 1:12 in the first
// example, not that of the keyword.
TEST_F(Parse, EmptyFileAndSectionLists) {
  EXPECT_EQ(parse(""), "NULL_OP\n");
  EXPECT_EQ(parse("% only a comment %\n-- and another\n"), "NULL_OP\n");
  EXPECT_EQ(parse("CONSTANT a = 1;"),
            "DESIGN_LIST_OP 1:12\n"
            "  L CONSTANT_DEF_OP 1:12\n"
            "    L IDENTIFIER_OP 'a' 1:10\n"
            "    R NUMBER_OP '1' 1:14\n");
  EXPECT_EQ(parse("TITLE \"one\"; CONSTANT a = 1; CONSTANT b = 2;"),
            "DESIGN_LIST_OP\n"
            "  L TITLE_OP 1:1\n"
            "    L STRING_OP 'one' 1:7\n"
            "  R DESIGN_LIST_OP\n"
            "    L CONSTANT_DEF_OP 1:25\n"
            "      L IDENTIFIER_OP 'a' 1:23\n"
            "      R NUMBER_OP '1' 1:27\n"
            "    R DESIGN_LIST_OP\n"
            "      L CONSTANT_DEF_OP 1:41\n"
            "        L IDENTIFIER_OP 'b' 1:39\n"
            "        R NUMBER_OP '2' 1:43\n");
}

// --- Expressions as S-expressions -----------------------------------------------------------

std::string lower_type(int type) {
  // Type names end in "_OP", so cutting three characters turns PLUS_OP into "plus".
  std::string name = mdl_string_of_type(type);
  name = name.substr(0, name.size() - 3);  // without "_OP"
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// (type~flags left right); leaves by their text, a placeholder as "_".
std::string sexpr(const mdl_tree* t) {
  // Walks the tree from the top, left side before right, so "a - b - c" comes out as (minus (minus
  // a b) c). A node with one child prints the same whether the child is on its left or right.
  if (t == nullptr) return "";
  std::string marks;
  // "~c" is put before "~p", so the expected strings need only one order.
  if (t->flags.chained_operand) marks += "~c";
  if (t->flags.parenthesized) marks += "~p";
  if (t->type == PLACEHOLDER_OP) return "_" + marks;
  // A node without children but with text prints that text alone. One without text, such as VCC,
  // falls through and prints as its type in parentheses: (vcc).
  if (t->left == nullptr && t->right == nullptr && mdl_info(t) != nullptr) {
    return std::string(mdl_info(t)->string.text) + marks;
  }
  std::string out = "(" + lower_type(t->type) + marks;
  if (t->left != nullptr) out += " " + sexpr(t->left);
  if (t->right != nullptr) out += " " + sexpr(t->right);
  return out + ")";
}

// The two sides of the one assignment in "SUBDESIGN t (a : INPUT) BEGIN <statement>; END;".
std::pair<std::string, std::string> assignment(const std::string& path, int* errors) {
  // Stays a pair of empty strings when the parse breaks off or gives no tree; the error count then
  // tells the caller what happened.
  std::pair<std::string, std::string> sides;
  // The parser is called directly here, so the globals it works with are set by hand before each
  // run.
  mdl_number_of_errors_reported = 0;
  mdl_semantic_mode = MDL_MODE_COMPILE;
  mdl_supress_clk = 0;
  try {
    mdl_init();
    mdl_parse_tdf(path.c_str());
    if (mdl_parse_tree != nullptr) {
      // DESIGN_LIST_OP > BEHAVIOR_DEF_OP > BEHAVIOR_BODY_OP > STATEMENT_LIST_OP > ASSIGN_OP
      const mdl_tree* assign = mdl_parse_tree->left->right->right->left;
      // The sides are copied into strings now, while the tree is still there; nothing of it is
      // used after the clean-up.
      sides = {sexpr(assign->left), sexpr(assign->right)};
    }
  } catch (const mdl_catch_jump&) {
  }
  *errors = mdl_number_of_errors_reported;
  // Stands behind the try block so that it runs after a parse that threw as well, and after the
  // error count has been read.
  mdl_clean_up();
  return sides;
}

// Each value is parsed as the right side of an assignment to x and printed as nested parentheses,
// which makes the grouping visible.
TEST_F(Parse, PrecedenceAndAssociativity) {
  struct Case {
    const char* value;
    const char* tree;
  };
  // "~c" marks the inner node of an unparenthesized run of one operator: b & c & d gives (and
  // (and~c b c) d), while (b & c) & d has "~p" there instead. The arithmetic operators and !& get
  // no such mark. A condition is two nested cond nodes, the test on the left of the outer one and
  // both branches in the inner one. "_" stands for an item left out between commas.
  const Case cases[] = {
      {"b + c * d", "(plus b (mult c d))"},
      {"(b + c) * d", "(mult (plus~p b c) d)"},
      {"a - b - c", "(minus (minus a b) c)"},
      {"a / b DIV c MOD d * e", "(mult (mod (div (div a b) c) d) e)"},
      {"b ^ c ^ d", "(power (power b c) d)"},
      {"- a ^ b", "(power (unary_minus a) b)"},
      {"a ^ - b", "(power a (unary_minus b))"},
      {"a * - b", "(mult a (unary_minus b))"},
      {"+ b", "b"},
      {"- b", "(unary_minus b)"},
      {"b & c & d", "(and (and~c b c) d)"},
      {"(b & c) & d", "(and (and~p b c) d)"},
      {"b & (c & d)", "(and b (and~p c d))"},
      {"b # c # d $ e $ f", "(or (or~c b c) (xor (xor~c d e) f))"},
      {"b !& c !& d", "(nand (nand b c) d)"},
      {"b !# c $ d", "(nor b (xor c d))"},
      {"a # b $ c & d", "(or a (xor b (and c d)))"},
      {"a + b == c & d", "(and (eq (plus a b) c) d)"},
      {"a != b # c < d", "(or (ne a b) (lt c d))"},
      {"NOT a & b", "(and (not a) b)"},
      {"!a $ !b", "(xor (not a) (not b))"},
      {"NOT a.b", "(not (dot a b))"},
      {"a.b.c", "(dot (dot a b) c)"},
      {"a ? b : c ? d : e", "(cond a (cond b (cond c (cond d e))))"},
      {"a ? b ? c : d : e", "(cond a (cond (cond b (cond c d)) e))"},
      {"a # b ? c : d", "(cond (or a b) (cond c d))"},
      {"LOG2(a) * 2", "(mult (log2 a) 2)"},
      {"f(a, b)", "(func f (parameter_list (group a b) (parameter_list)))"},
      {"f(.p = a) WITH (W = 2) RETURNS (.q)",
       "(func f (parameter_list (assign_list (assign p a)) "
       "(parameter_list (property_list (property W 2)) (assign_list q))))"},
      {"(a, , b)", "(group~p (group a _) b)"},
      {"()", "_~p"},
      {"(a, )", "(group~p a _)"},
      {"x[3][4]", "(array x (array 3 4))"},
      {"x3_[4]", "(array x (array (range 3 3) 4))"},
      {"x[3]_4", "(array x (array 3 (range 4 4)))"},
      {"x_[4]", "(array x_ 4)"},
      {"x[7..0]", "(array x (range 7 0))"},
      {"x[].y", "(dot (array x) y)"},
      {"VCC # GND # H\"F\" # \"q\"", "(or (or~c (or~c (vcc) (gnd)) H\"F\") q)"},
  };
  for (const Case& c : cases) {
    qls_test::write_file(dir.file("t.tdf"),
                         std::string("SUBDESIGN t (a : INPUT) BEGIN x = ") + c.value + "; END;");
    int errors = -1;
    // second is the value; the target on the left is always x and is not looked at here.
    EXPECT_EQ(assignment(dir.file("t.tdf"), &errors).second, c.tree) << c.value;
    EXPECT_EQ(errors, 0) << c.value;
  }
}

// Looks at the left side of the assignment, where a target may be negated, a group or an array
// element.
TEST_F(Parse, TargetsBindTheDotTighterThanNot) {
  const std::string path = dir.file("t.tdf");
  qls_test::write_file(path, "SUBDESIGN t (a : INPUT) BEGIN NOT x.y = a; END;");
  int errors = -1;
  EXPECT_EQ(assignment(path, &errors).first, "(not (dot x y))");
  qls_test::write_file(path, "SUBDESIGN t (a : INPUT) BEGIN (x, , y[2]) = a; END;");
  // The empty place between the commas becomes a placeholder, as in a value, but the group of a
  // target carries no "~p" mark although it is written in parentheses.
  EXPECT_EQ(assignment(path, &errors).first, "(group (group x _) (array y 2))");
}

// Parses the preferred and the variant spelling inside the same design and expects equal dumps,
// with messages for the variant only.
TEST_F(Parse, VariantKeywordsWarnAndBuildThePreferredTree) {
  struct Case {
    const char* variant;
    const char* preferred;
    std::vector<std::string> messages;
  };
  // The dumps hold line and column, so both spellings must keep later tokens in place. That is why
  // ELSIF is followed by two blanks in its row: ELSIF with two and ELSEIF with one both take seven
  // characters, and d stays in the same column.
  const Case cases[] = {
      {"IF a THEN b = c; END;",
       "IF a THEN b = c; END IF;",
       {"Warning: Line 1, File t.tdf:\nEND IF is the preferred spelling of END",
        "Info: Line 1, File t.tdf:\nEND was taken as END IF closing the IF statement of line 1"}},
      {"IF a THEN b = c; ENDIF;",
       "IF a THEN b = c; END IF;",
       {"Warning: Line 1, File t.tdf:\nEND IF is the preferred spelling of ENDIF"}},
      {"CASE s IS WHEN 0 => a = b; ENDCASE;",
       "CASE s IS WHEN 0 => a = b; END CASE;",
       {"Warning: Line 1, File t.tdf:\nEND CASE is the preferred spelling of ENDCASE"}},
      {"CASE s IS WHEN 0 => a = b; END;",
       "CASE s IS WHEN 0 => a = b; END CASE;",
       {"Warning: Line 1, File t.tdf:\nEND CASE is the preferred spelling of END"}},
      {"IF a THEN b = c; ELSEIF d THEN e = f; END IF;",
       "IF a THEN b = c; ELSIF  d THEN e = f; END IF;",
       {"Warning: Line 1, File t.tdf:\nELSIF is the preferred spelling of ELSEIF"}},
      {"TABLE a => b; 0 => 1; ENDTABLE;",
       "TABLE a => b; 0 => 1; END TABLE;",
       {"Warning: Line 1, File t.tdf:\nEND TABLE is the preferred spelling of ENDTABLE"}},
      {"TABLE a => b; 0 => 1; END;",
       "TABLE a => b; 0 => 1; END TABLE;",
       {"Warning: Line 1, File t.tdf:\nEND TABLE is the preferred spelling of END"}},
  };
  ge_set_src_path(dir.file("t.tdf").c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variant);
    const std::string body = "SUBDESIGN t (a : INPUT) BEGIN ";
    // Cleared once for each row, before the preferred spelling. That parse must leave the shell
    // empty, so whatever is collected afterwards comes from the variant.
    shell.clear();
    const std::string preferred = parse(body + c.preferred + " END;");
    EXPECT_TRUE(shell.messages.empty());
    const std::string variant = parse(body + c.variant + " END;");
    EXPECT_EQ(variant, preferred);
    std::vector<std::string> messages;
    // Taken by value because the text is changed in the loop. Every message must contain the path
    // of the directory: if find did not succeed, replace would throw.
    for (std::string text : shell.texts())
      messages.push_back(text.replace(text.find(dir.path() + "/"), dir.path().size() + 1, ""));
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(Parse, DesignAndOptionsSectionsAreReportedInBackAnnotation) {
  for (const char* file : {"device.tdf"}) {
    std::filesystem::copy_file(fixture(file), dir.file(file));
  }
  // The list outlives a single test, so it is emptied before the receiver is put in place.
  comment_blocks.clear();
  // Setting a receiver returns the one before it, which is put back at the end so that later tests
  // do not report into this list.
  const mdl_design_block_receiver previous = mdl_set_design_block_receiver(observe_comment_block);
  // An ordinary compile reports nothing; back-annotation passes the lines on.
  // (Both fail all the same: the file holds no SUBDESIGN.)
  mdl_compile_tdf(dir.file("device.tdf").c_str(), dir.file("device.cnf").c_str(), MDL_ACTION_NETLIST);
  // Proves that the blocks below come from the back-annotation run alone, as the receiver was
  // already in place for this compile.
  EXPECT_TRUE(comment_blocks.empty());
  EXPECT_EQ(mdl_compile_tdf(dir.file("device.tdf").c_str(), nullptr, MDL_ACTION_BACK_ANNOTATE), 0);
  EXPECT_EQ(comment_blocks, (std::vector<std::pair<int, int>>{{1, 1}, {2, 18}}));
  mdl_set_design_block_receiver(previous);
}

}  // namespace
