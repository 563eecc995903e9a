// The scanner and the token stream, as the parser sees them: one table of
// source texts (with their include files), the tokens read from each with
// their positions, and the messages given on the way.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mdl_testsupport.h"
#include "support/qls_testutil.h"
#include "genlib/ge_path.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"

namespace {

// One row of the scanner table. The test writes source as main.tdf and the entries of includes
// beside it, then compares the token dump and the list of messages with the last two members. The
// rows are plain aggregates, so the member order here is the order of the values in every row of
// the table.
struct LexCase {
  const char* name;
  std::string source;
  // File name to file text, the name with its .inc ending even where the INCLUDE statement leaves
  // the ending out. Empty for a case that reads the main file only, or one that wants the include
  // file to be missing.
  std::map<std::string, std::string> includes;
  // One line per token, each ended by a newline: line:column, the token's name, then its text if
  // it has one. "@2" after the position marks a token of the first include file read, "@3" one of
  // the second; reading the same file again also takes a new number. Tokens of main.tdf carry no
  // mark. "inst=" gives the instance name written before the token.
  std::string tokens;
  std::vector<std::string> messages;  // "File" paths relative to the design's directory
};

// Replaces each occurrence of from, left to right. The search goes on behind the inserted text, so
// a replacement that holds from itself is not replaced again. from must not be empty: an empty
// string is found at every position and the loop would not end. An empty to simply deletes, which
// is how the directory is taken out of the messages.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Longer than both limits its case tests: the name is cut to 253 characters, and the z behind it,
// really at column 302, is reported at column 255, where columns stop. It must stay defined above
// the table, whose initializer reads it; objects of one source file are initialized in the order
// of their definitions.
const std::string long_name(300, 'a');

// Positions are counted by hand from the source text: in "x = add1: + y;" the '+' is the eleventh
// character, so it is dumped as 1:11, and add1 with its colon gives no token of its own. A message
// need not mean an ERROR token: an empty B"" is reported but still comes out as BASED_NUMBER,
// while an unclosed H"1F gives ERROR. The literal with \xC3\xA9 is split before the d because a
// hex escape takes in every hex digit that follows.
const LexCase kCases[] = {
    {"comments",
     "a % one\ntwo % b -- rest\nc",
     {},
     "1:1 IDENTIFIER a\n2:7 IDENTIFIER b\n3:1 IDENTIFIER c\n",
     {}},
    {"a line comment that the file ends in", "a -- no line end", {}, "1:1 IDENTIFIER a\n", {}},
    {"comment never closed",
     "a\n  % open",
     {},
     "1:1 IDENTIFIER a\n",
     {"Error: Line 2, File main.tdf:\nComment beginning with '%' is not closed before the end of the file"}},
    {"strings", "\"say \"\"hi\"\"\" \"x\"", {}, "1:1 STRING say \"hi\"\n1:14 STRING x\n", {}},
    {"string broken by a newline",
     "\"broken\nnext",
     {},
     "1:1 ERROR\n2:1 IDENTIFIER next\n",
     {"Error: Line 1, File main.tdf:\nString is not closed by a double quote before the end of the line"}},
    {"numbers in every base",
     "12 0..7 B\"1010_0101\" h\"1F\" o\"17\" q\"7\" x\"FF\" 1_000 2x",
     {},
     "1:1 NUMBER 12\n1:4 NUMBER 0\n1:5 '..'\n1:7 NUMBER 7\n1:9 BASED_NUMBER B\"10100101\"\n"
     "1:22 BASED_NUMBER h\"1F\"\n1:28 BASED_NUMBER o\"17\"\n1:34 BASED_NUMBER q\"7\"\n"
     "1:39 BASED_NUMBER x\"FF\"\n1:45 IDENTIFIER 1_000\n1:51 IDENTIFIER 2x\n",
     {}},
    {"based numbers that are not closed or empty",
     "B\"\" H\"1F\nz",
     {},
     "1:1 BASED_NUMBER B\"\"\n1:5 ERROR\n2:1 IDENTIFIER z\n",
     {"Error: Line 1, File main.tdf:\n'B\"\"' is not a valid number: unknown radix, or digits not enclosed "
      "in double quotes",
      "Error: Line 1, File main.tdf:\nBased number is not closed by a double quote"}},
    {"division and names with slashes",
     "a/b a / b a /b 4/2 x/ 2",
     {},
     "1:1 IDENTIFIER a/b\n1:5 IDENTIFIER a\n1:7 '/'\n1:9 IDENTIFIER b\n1:11 IDENTIFIER a\n"
     "1:13 IDENTIFIER /b\n1:16 IDENTIFIER 4/2\n1:20 IDENTIFIER x/\n1:23 NUMBER 2\n",
     {}},
    {"the 253-character cut and column 255",
     long_name + " z",
     {},
     "1:1 IDENTIFIER " + long_name.substr(0, 253) + "\n1:255 IDENTIFIER z\n",
     {}},
    {"runs of blanks past column 255 and over lines, a name at the end",
     "a" + std::string(300, ' ') + "b\n\t \r\n  c\n\n   name_2/x~",
     {},
     "1:1 IDENTIFIER a\n1:255 IDENTIFIER b\n3:3 IDENTIFIER c\n5:4 IDENTIFIER name_2/x~\n",
     {}},
    {"names of 15, 16, 17, 30, 31 and 32 characters, a keyword, numbers, one the file ends in",
     std::string(15, 'a') + " " + std::string(16, 'b') + ";" + std::string(17, 'c') + "\n" +
         std::string(31, 'd') + "[" + std::string(32, 'e') + "]" + std::string(30, 'f') + "\nEnDiF x9_ 255 7..0 0",
     {},
     "1:1 IDENTIFIER " + std::string(15, 'a') + "\n1:17 IDENTIFIER " + std::string(16, 'b') + "\n1:33 ';'\n" +
         "1:34 IDENTIFIER " + std::string(17, 'c') + "\n2:1 IDENTIFIER " + std::string(31, 'd') + "\n2:32 '['\n" +
         "2:33 IDENTIFIER " + std::string(32, 'e') + "\n2:65 ']'\n2:66 IDENTIFIER " + std::string(30, 'f') +
         "\n3:1 ENDIF\n3:7 IDENTIFIER x9_\n3:11 NUMBER 255\n3:15 NUMBER 7\n3:16 '..'\n3:18 NUMBER 0\n"
         "3:20 NUMBER 0\n",
     {}},
    {"keywords in any case and quoted names",
     "SubDesign subdesign 'SUBDESIGN' END eNd 'a-b/c~'",
     {},
     "1:1 SUBDESIGN\n1:11 SUBDESIGN\n1:21 IDENTIFIER SUBDESIGN\n1:33 END\n1:37 END\n1:41 IDENTIFIER a-b/c~\n",
     {}},
    {"empty quoted name",
     "''",
     {},
     "1:1 ERROR\n1:2 ERROR\n",
     {"Error: Line 1, File main.tdf:\nQuoted name is empty or holds a character other than a letter, digit, "
      "'_', '/', '-' or '~'",
      "Error: Line 1, File main.tdf:\nQuoted name is empty or holds a character other than a letter, digit, "
      "'_', '/', '-' or '~'"}},
    {"IN is a keyword only in the header of a FOR",
     "FOR i IN 0 TO 7 GENERATE in IN\nFOR j IN a IN",
     {},
     "1:1 FOR\n1:5 IDENTIFIER i\n1:7 IN\n1:10 NUMBER 0\n1:12 TO\n1:15 NUMBER 7\n1:17 GENERATE\n"
     "1:26 IDENTIFIER in\n1:29 IDENTIFIER IN\n2:1 FOR\n2:5 IDENTIFIER j\n2:7 IN\n2:10 IDENTIFIER a\n"
     "2:12 IDENTIFIER IN\n",
     {}},
    {"operators",
     "a->b a-b a--b\nc !! != !$ !& !# == => = <= < >= > & # $",
     {},
     "1:1 IDENTIFIER a\n1:2 '->'\n1:4 IDENTIFIER b\n1:6 IDENTIFIER a\n1:7 '-'\n1:8 IDENTIFIER b\n"
     "1:10 IDENTIFIER a\n2:1 IDENTIFIER c\n2:3 NOT\n2:4 NOT\n2:6 '!='\n2:9 XNOR\n2:12 NAND\n2:15 NOR\n"
     "2:18 '=='\n2:21 '=>'\n2:24 '='\n2:26 '<='\n2:29 '<'\n2:31 '>='\n2:34 '>'\n2:36 AND\n2:38 OR\n2:40 "
     "XOR\n",
     {}},
    {"carriage returns and characters of 128 and more",
     "a\r\nb\r\nc\xC3\xA9"
     "d",
     {},
     "1:1 IDENTIFIER a\n2:1 IDENTIFIER b\n3:1 IDENTIFIER c\n3:2 #195\n3:3 #169\n3:4 IDENTIFIER d\n",
     {}},
    {"device names after DESIGN",
     "DESIGN IS \"x\"\n|cnt:3|q\n|a:b:c\n|a: INPUT\na:3 X-15 a.b 12 !x\nSUBDESIGN a.b",
     {},
     "1:1 DESIGN\n1:8 IS\n1:11 STRING x\n2:1 IDENTIFIER |cnt:3|q\n3:1 IDENTIFIER |a:b\n3:5 ':'\n3:6 "
     "IDENTIFIER c\n"
     "4:1 IDENTIFIER |a\n4:3 ':'\n4:5 INPUT\n5:1 IDENTIFIER a\n5:2 IDENTIFIER :3\n5:5 IDENTIFIER X-15\n"
     "5:10 IDENTIFIER a.b\n5:14 IDENTIFIER 12\n5:17 '!'\n5:18 IDENTIFIER x\n6:1 SUBDESIGN\n6:11 IDENTIFIER "
     "a\n"
     "6:12 '.'\n6:13 IDENTIFIER b\n",
     {}},
    {"instance names before operators and in-line calls",
     "x = add1: + y;\nz = u1: f(a);\nc ? a : -b;\ncnt : ctr WITH (WIDTH = 4);\na : NOT b",
     {},
     "1:1 IDENTIFIER x\n1:3 '='\n1:11 '+' inst=add1\n1:13 IDENTIFIER y\n1:14 ';'\n"
     "2:1 IDENTIFIER z\n2:3 '='\n2:9 IDENTIFIER f inst=u1\n2:10 '('\n2:11 IDENTIFIER a\n2:12 ')'\n2:13 ';'\n"
     "3:1 IDENTIFIER c\n3:3 '?'\n3:5 IDENTIFIER a\n3:7 ':'\n3:9 '-'\n3:10 IDENTIFIER b\n3:11 ';'\n"
     "4:1 IDENTIFIER cnt\n4:5 ':'\n4:7 IDENTIFIER ctr\n4:11 WITH\n4:16 '('\n4:17 IDENTIFIER WIDTH\n4:23 '='\n"
     "4:25 NUMBER 4\n4:26 ')'\n4:27 ';'\n5:1 IDENTIFIER a\n5:3 ':'\n5:5 NOT\n5:9 IDENTIFIER b\n",
     {}},
    {"an include file read twice, once after a name",
     "INCLUDE \"defs\"; a INCLUDE \"defs.inc\"; b",
     {{"defs.inc", "CONSTANT W = 8;"}},
     "1:1@2 CONSTANT\n1:10@2 IDENTIFIER W\n1:12@2 '='\n1:14@2 NUMBER 8\n1:15@2 ';'\n1:17 IDENTIFIER a\n"
     "1:1@3 CONSTANT\n1:10@3 IDENTIFIER W\n1:12@3 '='\n1:14@3 NUMBER 8\n1:15@3 ';'\n1:39 IDENTIFIER b\n",
     {}},
    {"an include file ending in a name",
     "INCLUDE \"defs\";\nx",
     {{"defs.inc", "CONSTANT A = B"}},
     "1:1@2 CONSTANT\n1:10@2 IDENTIFIER A\n1:12@2 '='\n1:14@2 IDENTIFIER B\n2:1 IDENTIFIER x\n",
     {}},
    {"an empty include file", "INCLUDE \"empty\"; x", {{"empty.inc", ""}}, "1:18 IDENTIFIER x\n", {}},
    {"an include file that includes another",
     "INCLUDE \"inner\"; x",
     {{"inner.inc", "INCLUDE \"defs\";"}, {"defs.inc", "CONSTANT W = 8;"}},
     "1:1@2 ERROR\n1:9@2 STRING defs\n1:15@2 ';'\n1:18 IDENTIFIER x\n",
     {"Error: Line 1, File inner.inc:\nAn include file cannot hold an INCLUDE statement",
      "Warning: Line 1, File inner.inc:\nAn include file should hold only function prototypes, constants and "
      "DEFINE statements"}},
    {"an include file holding a SUBDESIGN",
     "INCLUDE \"sub\";",
     {{"sub.inc", "FUNCTION f (a) RETURNS (b);\nSUBDESIGN s (a : INPUT) BEGIN END;"}},
     "1:1@2 FUNCTION\n1:10@2 IDENTIFIER f\n1:12@2 '('\n1:13@2 IDENTIFIER a\n1:14@2 ')'\n1:16@2 RETURNS\n"
     "1:24@2 '('\n1:25@2 IDENTIFIER b\n1:26@2 ')'\n1:27@2 ';'\n2:1@2 SUBDESIGN\n2:11@2 IDENTIFIER s\n"
     "2:13@2 '('\n2:14@2 IDENTIFIER a\n2:16@2 ':'\n2:18@2 INPUT\n2:23@2 ')'\n2:25@2 BEGIN\n2:31@2 "
     "END\n2:34@2 ';'\n",
     {"Warning: Line 2, File sub.inc:\nAn include file should hold only function prototypes, constants and "
      "DEFINE statements"}},
    {"a missing include file ends the compile",
     "a;\nINCLUDE \"nothere\"; x",
     {},
     "1:1 IDENTIFIER a\n1:2 ';'\n",
     {"Error: Line 2, File main.tdf:\nCan't open or create file 'nothere.inc'"}},
    {"INCLUDE without a string or without its semicolon",
     "INCLUDE defs;\nINCLUDE \"defs\" x",
     {},
     "1:9 ERROR\n1:13 ';'\n2:16 ERROR\n",
     {"Error: Line 1, File main.tdf:\nINCLUDE must be followed by the file name in double quotes",
      "Error: Line 2, File main.tdf:\nThe file name of an INCLUDE statement must be followed by ';'"}},
};

// Each row runs the whole way from files on disk to dump and messages, so a row that fails does
// not keep the later ones from running.
TEST(Lexer, TokensAndMessagesOfEveryCase) {
  for (const LexCase& c : kCases) {
    // Names the row in the output of a failure; without it the checks below would look the same
    // for every row.
    SCOPED_TRACE(c.name);
    // A new directory and a new shell for each row. The defs.inc of one row must not be found by
    // the next, and messages must not add up from row to row.
    qls_test::TempDir dir;
    mdl_test::Shell shell;
    qls_test::write_file(dir.file("main.tdf"), c.source);
    for (const auto& [name, text] : c.includes) qls_test::write_file(dir.file(name), text);
    // Include files are found in the project directory.
    ge_set_src_path(dir.file("main.tdf").c_str());
    EXPECT_EQ(mdl_test::dump_tokens(dir.file("main.tdf")), c.tokens);
    std::vector<std::string> messages;
    // The directory differs from run to run, so it is removed together with its slash:
    // ".../main.tdf" becomes "main.tdf", as the table has it. Messages without the path pass
    // through unchanged.
    for (const std::string& text : shell.texts()) messages.push_back(replace_all(text, dir.path() + "/", ""));
    // Compares the whole list, so an extra message, a lacking one or a changed order fails.
    EXPECT_EQ(messages, c.messages);
  }
}

// The text of a file is read into the storage the file before left: a short
// file read after a longer one ends at its own end, its last name not run
// on into what the longer one left there.
TEST(Lexer, AShortFileAfterALongerOneEndsAtItsOwnEnd) {
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  // Two names of 100 characters with a blank between them, so the second starts at column 102. The
  // file is far longer than the two characters of the short one, which leaves plenty of old text
  // behind its end.
  const std::string q(100, 'q'), r(100, 'r');
  qls_test::write_file(dir.file("long.tdf"), q + " " + r);
  qls_test::write_file(dir.file("short.tdf"), "ab");
  // The long file has to be read first; in the other order there would be nothing left over for
  // the short file to run into.
  EXPECT_EQ(mdl_test::dump_tokens(dir.file("long.tdf")),
            "1:1 IDENTIFIER " + q + "\n1:102 IDENTIFIER " + r + "\n");
  EXPECT_EQ(mdl_test::dump_tokens(dir.file("short.tdf")), "1:1 IDENTIFIER ab\n");
  // Covers both dumps, since the shell is not cleared between them.
  EXPECT_TRUE(shell.texts().empty());
}

TEST(Lexer, MessagesInAnIncludeFileNameTheIncludeFile) {
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  ge_set_src_path(dir.file("main.tdf").c_str());
  qls_test::write_file(dir.file("main.tdf"), "x\nINCLUDE \"bad\";\n");
  // The empty first line and the two blanks give the error a position that cannot be confused with
  // the start of the file.
  qls_test::write_file(dir.file("bad.inc"), "\n  \"open");
  // The dump is not looked at here; the call is made for the messages it leaves in the shell.
  mdl_test::dump_tokens(dir.file("main.tdf"));
  // ASSERT and not EXPECT, because the first message is indexed right below.
  ASSERT_EQ(shell.messages.size(), 2u);
  // The design file itself: the hierarchy node's text design file (kind 3).
  // An include file: a named file (kind 5).
  const mdl_test::Location& at = shell.messages[0].locations.at(0);
  EXPECT_EQ(at.kind, 5);
  EXPECT_EQ(at.file, dir.file("bad.inc"));
  EXPECT_EQ(at.line, 2);
  // The opening quote is at column 3 and the text "open with its quote takes columns 3 to 7, so 8
  // is the column just behind the last character read: the error is placed where the string breaks
  // off, not where it begins.
  EXPECT_EQ(at.column, 8);
  EXPECT_EQ(at.node_path, "|");
}

// The file exists and could be read, so the refusal of the shell alone must lead to the same error
// as a missing file.
TEST(Lexer, IncludeFileIsReadOnlyWhenTheShellAgrees) {
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  ge_set_src_path(dir.file("main.tdf").c_str());
  qls_test::write_file(dir.file("main.tdf"), "INCLUDE \"defs\"; x");
  qls_test::write_file(dir.file("defs.inc"), "CONSTANT W = 8;");
  // Has to be set before the dump, as the question is asked while the INCLUDE statement is being
  // read.
  shell.refuse_file_save = true;
  // Even the x after the statement is absent: the failed include ends the compile instead of being
  // skipped.
  EXPECT_EQ(mdl_test::dump_tokens(dir.file("main.tdf")), "");
  // One INCLUDE statement asks once; a refusal is not followed by a second try.
  EXPECT_EQ(shell.file_save_queries, 1);
  ASSERT_EQ(shell.messages.size(), 1u);
  // Looks for a part of the text, because the full message begins with its line and the path of
  // the temporary directory.
  EXPECT_NE(shell.messages[0].text.find("Can't open or create file 'defs.inc'"), std::string::npos);
}

TEST(Lexer, IncludePathWithADirectoryMustExistAsWritten) {
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  ge_set_src_path(dir.file("main.tdf").c_str());
  std::filesystem::create_directory(dir.file("lib"));
  qls_test::write_file(dir.file("lib/defs.inc"), "CONSTANT W = 8;");
  // One more than the longest path, for the terminating null.
  char found[MDL_MAX_PATH + 1];
  // The search returns 0 when it finds the file and writes the path into the buffer; any other
  // result means not found.
  EXPECT_EQ(mdl_search_config_paths(dir.file("lib/defs.inc").c_str(), found), 0);
  EXPECT_EQ(std::string(found), dir.file("lib/defs.inc"));
  // A name with a directory part is not searched for in the library directories.
  qls_test::write_file(dir.file("defs.inc"), "CONSTANT W = 8;");
  EXPECT_NE(mdl_search_config_paths("nothere/defs.inc", found), 0);
  // The buffer still held the path from the call above, so the empty string shows that a failed
  // search overwrites it.
  EXPECT_EQ(std::string(found), "");
  // The same file name without a directory is found beside the design, so the failure above came
  // from the directory part and not from a lacking defs.inc.
  EXPECT_EQ(mdl_search_config_paths("defs.inc", found), 0);
  EXPECT_EQ(std::string(found), dir.file("defs.inc"));
}

// Every keyword is found whatever its case, its spelling with a character
// added or taken off is a name, and so is what differs in one character.
TEST(Lexer, EveryKeywordAndNoNameNearOne) {
  // Kept to recognize altered spellings that are keywords themselves: NAND without its first
  // letter is AND, for instance. Such a word is left out of the check for names below if the table
  // holds it.
  std::set<std::string> spellings;
  for (const mdl_keyword& k : mdl_keyword_table) spellings.insert(k.spelling);
  // Looks a word up with IN allowed as a keyword, then sets the state back to 0. The state is a
  // global shared with the scanner, so leaving it at 2 would change what later code reads.
  const auto code_of = [](const std::string& text) {
    mdl_lexer_state = 2;  // after FOR, where IN is a keyword too
    const int code = mdl_keyword_of_string(text.c_str());
    mdl_lexer_state = 0;
    return code;
  };
  const auto lower = [](std::string text) {
    // tolower is defined only for values of unsigned char and EOF, hence the cast before the call.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const mdl_keyword& k : mdl_keyword_table) {
    const std::string spelling = k.spelling;
    SCOPED_TRACE(spelling);
    EXPECT_EQ(code_of(spelling), k.code);
    EXPECT_EQ(code_of(lower(spelling)), k.code);
    std::string mixed = lower(spelling);
    // First letter as in the table, the rest in lower case: SUBDESIGN becomes Subdesign.
    mixed[0] = spelling[0];
    EXPECT_EQ(code_of(mixed), k.code);
    // Six words one step away from the keyword. For CASE they are CASEX, CASE_, CAS, ASE, XCASE
    // and CAS0, so a lookup that compares only a prefix, a suffix or the length would be caught.
    const std::string near[] = {
        spelling + "X",     spelling + "_", spelling.substr(0, spelling.size() - 1),
        spelling.substr(1), "X" + spelling, spelling.substr(0, spelling.size() - 1) + "0"};
    for (const std::string& name : near) {
      if (spellings.count(name) == 0) EXPECT_EQ(code_of(name), IDENTIFIER_TOK) << name;
    }
  }
}

// A name scanned from the text is a keyword exactly when the lookup of its
// spelling says so, whatever its case and length (the scanner reads the
// name from its token buffer sixteen bytes at a time).
TEST(Lexer, ScannedNamesAreKeywordsAsTheirSpellingsAre) {
  qls_test::TempDir dir;
  mdl_test::Shell shell;
  std::vector<std::string> words;
  for (const mdl_keyword& k : mdl_keyword_table) {
    std::string lower = k.spelling;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string mixed = lower;
    mixed[0] = k.spelling[0];
    const std::string spelling = k.spelling;
    // Seven words for each keyword; END gives END, end, End, ENDx, ND, EN_ and
    // END0123456789ABCDEF. The last adds sixteen characters, so the name always runs past the
    // first sixteen bytes and its beginning alone must not decide.
    for (const std::string& w :
         {spelling, lower, mixed, spelling + "x", spelling.substr(1),
          spelling.substr(0, spelling.size() - 1) + "_", spelling + "0123456789ABCDEF"}) {
      // Drops what is left empty or does not begin with a letter.
      if (!w.empty() && std::isalpha(static_cast<unsigned char>(w[0]))) words.push_back(w);
    }
  }
  // Words around CONNECTED_PINS, which has 14 characters: another last letter, one character more,
  // and the keyword itself in mixed case. Then two very short names.
  words.insert(words.end(), {"connected_pinz", "CONNECTED_PINSX", "ConNecTed_PinS", "ab", "x"});
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    // The lookup depends on this state, so it starts from 0 for each word, whatever the scan of
    // the word before did to it.
    mdl_lexer_state = 0;
    const int code = mdl_keyword_of_string(w.c_str());
    // FOR, IN and TO keep a state of their own; INCLUDE is read by the stream.
    if (code == IN_TOK || code == TO_TOK || code == FOR_TOK || code == INCLUDE_TOK) continue;
    // The word is the whole file, with no newline, so the end of the file is also what ends the
    // name.
    qls_test::write_file(dir.file("main.tdf"), w);
    const std::string tokens = mdl_test::dump_tokens(dir.file("main.tdf"));
    if (code == IDENTIFIER_TOK) {
      // The name must come back in the case it was written in, and as a single token.
      EXPECT_EQ(tokens, "1:1 IDENTIFIER " + w + "\n");
    } else {
      // A keyword is dumped by its token name, so the word IDENTIFIER must not occur anywhere in
      // the dump.
      EXPECT_EQ(tokens.find("IDENTIFIER"), std::string::npos) << tokens;
      // rfind with start 0 can match only at the beginning, so this tests for a prefix. It also
      // fails on an empty dump, which the check above would let pass.
      EXPECT_EQ(tokens.rfind("1:1 ", 0), 0u) << tokens;
    }
  }
  mdl_lexer_state = 0;
}

// Names of tokens as messages print them. A single character is put in quotes, and a code without
// a name gives a null pointer, so a caller has to test the result before printing it.
TEST(Lexer, TokenNames) {
  EXPECT_STREQ(mdl_string_of_token(';'), "';'");
  EXPECT_STREQ(mdl_string_of_token(IDENTIFIER_TOK), "a symbolic name");
  EXPECT_STREQ(mdl_string_of_token(AND_TOK), "AND");
  // The printed name is the word SEGMENTS, not the name of the constant.
  EXPECT_STREQ(mdl_string_of_token(SLICES_TOK), "SEGMENTS");
  EXPECT_STREQ(mdl_string_of_token(-1), "end of file");
  EXPECT_EQ(mdl_string_of_token(QUOTED_IDENTIFIER_TOK), nullptr);
  EXPECT_EQ(mdl_string_of_token(' '), nullptr);
  EXPECT_EQ(mdl_string_of_token(200), nullptr);
  // The keyword table is sorted the same way with and without regard to case.
  for (int i = 1; i < MDL_KEYWORDS; ++i) {
    // Strictly less, so a spelling entered twice fails as well as one out of order.
    EXPECT_LT(std::string(mdl_keyword_table[i - 1].spelling), std::string(mdl_keyword_table[i].spelling));
  }
}

}  // namespace
