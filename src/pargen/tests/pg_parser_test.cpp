// The parser against the sample grammar (compiled by ptfgen in the build)
// and against small grammars and damaged tables written by the tests.
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pargen/pg_parser.h"
#include "pg_sample_nodes.h"
#include "support/qls_testutil.h"

namespace {

using namespace pg_sample_grammar;

struct Mark {
  int symbol;
  std::string text;  // "<null>" when nothing was stored
  int line;
  bool operator==(const Mark&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Mark& m) {
  return o << "{" << m.symbol << ", \"" << m.text << "\", " << m.line << "}";
}

// An environment whose callbacks record what the parser reports.
struct Parser {
  pg_env env{};
  std::vector<std::string> fatal, internal, grammar, syntax;
  long live_blocks = 0;
  long fail_alloc_after = -1;  // allocations left before "out of memory"

  Parser() {
    pg_init(&env);
    pg_set_alloc(&env, [](pg_env* e, std::size_t n) -> void* {
      Parser* p = self(e);
      if (p->fail_alloc_after == 0) return nullptr;
      if (p->fail_alloc_after > 0) --p->fail_alloc_after;
      ++p->live_blocks;
      return std::malloc(n);
    });
    pg_set_free(&env, [](pg_env* e, void* b) {
      --self(e)->live_blocks;
      std::free(b);
    });
    pg_set_parser_fatal_error(&env, record_fatal);
    pg_set_parser_internal_error(&env, [](pg_env* e, const char* t) { self(e)->internal.push_back(t); });
    pg_set_parser_grammar_error(&env, [](pg_env* e, const char* t) { self(e)->grammar.push_back(t); });
    pg_set_parser_syntax_error(&env, [](pg_env* e, int line, const char* t, const char* w) {
      self(e)->syntax.push_back(std::to_string(line) + ": " + t + " [" + w + "]");
    });
  }
  ~Parser() { pg_finish(&env); }
  static Parser* self(pg_env* e) { return reinterpret_cast<Parser*>(e); }
  static void record_fatal(pg_env* e, const char* f, ...) {
    char buf[512];
    va_list a;
    va_start(a, f);
    std::vsnprintf(buf, sizeof buf, f, a);
    va_end(a);
    self(e)->fatal.push_back(buf);
  }

  static std::vector<Mark> marks(const pg_tree* t) {
    std::vector<Mark> out;
    for (; t != nullptr; t = t->next) out.push_back({t->symbol, t->text ? t->text : "<null>", t->line});
    return out;
  }
  // Parses a string and frees the tree; the marks.
  std::vector<Mark> sparse(std::string text, int start = START_statement, int* line_io = nullptr) {
    int line = 1;
    pg_tree* t = pg_sparse(&env, text.data(), start, line_io ? line_io : &line);
    auto m = marks(t);
    pg_free_tree(&env, t);
    return m;
  }
};
static_assert(offsetof(Parser, env) == 0);

// Compiles a grammar text with ptfgen into dir; the table's path.
std::string compile(const qls_test::TempDir& dir, const std::string& grammar) {
  qls_test::write_file(dir.file("g.grm"), grammar);
  std::string cmd = qls_test::bin_dir() + "/ptfgen " + dir.file("g.grm") + " --name g --ptf " + dir.file("g.ptf");
  std::string out, err;
  EXPECT_EQ(qls_test::run_command(cmd, &out, &err), 0) << err;
  return dir.file("g.ptf");
}

int load(Parser& p, const std::string& path) { return pg_start(&p.env, path.c_str()); }

class SampleGrammar : public ::testing::Test {
 protected:
  Parser p;
  void SetUp() override { ASSERT_EQ(pg_start(&p.env, PG_SAMPLE_PTF), 1); }
};

TEST_F(SampleGrammar, StatementsGiveTheMarkedTreeInInputOrder) {
  struct Case {
    const char* input;
    std::vector<Mark> marks;
    std::vector<std::string> syntax;
  };
  const Case cases[] = {
      // look-ahead puts the first digit back, so it is part of the number
      {"abc = 12;", {{SYM_NAME, "abc", 1}, {SYM_NUMBER, "12", 1}}, {}},
      {"\n\n x_1 =\n7 ;", {{SYM_NAME, "x_1", 3}, {SYM_NUMBER, "7", 4}}, {}},
      // up to 8 digits; mode-3 recovery skips to the ";" and reports once
      {"n = 1234567890;", {{SYM_NAME, "n", 1}, {SYM_NUMBER, "12345678", 1}}, {"1: expected ; [90;]"}},
      // look-ahead failure: the report names the word that is there
      {"n = y;", {{SYM_NAME, "n", 1}}, {"1: expected a number [y;]"}},
      // literal without regard to case, exactly four digits, not five
      {"PiN: 0aF3;", {{SYM_PIN, "0aF3", 1}}, {}},
      {"pin: 0aF;", {}, {"1: pin code has 4 digits [;]"}},
      {"pin: 0aF3b;", {{SYM_PIN, "0aF3", 1}}, {"1: pin code too long [;]"}},
      // mode-2 recovery: a missing ")" is reported and taken as read
      {"% key1 )", {{SYM_KEY, "key1", 1}}, {}},
      {"% key2 ;", {{SYM_KEY, "key2", 1}}, {"1: expected ) [;]"}},
      // a mark without storing has a null text
      {"(())", {{SYM_GROUP, "<null>", 1}}, {}},
      {"", {{SYM_END, "<null>", 1}}, {}},
  };
  for (const Case& c : cases) {
    p.syntax.clear();
    EXPECT_EQ(p.sparse(c.input), c.marks) << c.input;
    EXPECT_EQ(p.syntax, c.syntax) << c.input;
  }
  EXPECT_TRUE(p.fatal.empty());
  EXPECT_TRUE(p.internal.empty());
}

TEST_F(SampleGrammar, AFailedMarkLeavesNoTreeNode) {
  // "(()" fails in the inner group: the GROUP mark is taken back whole.
  EXPECT_EQ(p.sparse("(()"), std::vector<Mark>{});
  EXPECT_EQ(p.syntax, std::vector<std::string>{"1: expected ) []"});
}

TEST_F(SampleGrammar, SecondParseOfAStreamGoesOnWhereTheFirstStopped) {
  // Long enough that the buffer is refilled between statements.
  std::string text;
  for (int i = 0; i < 300; ++i) text += "v" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  std::FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  int line = 1;
  for (int i = 0; i < 300; ++i) {
    pg_tree* t = pg_fparse(&p.env, f, START_statement, &line);
    std::vector<Mark> want{{SYM_NAME, "v" + std::to_string(i), i + 1}, {SYM_NUMBER, std::to_string(i), i + 1}};
    ASSERT_EQ(Parser::marks(t), want) << i;
    pg_free_tree(&p.env, t);
  }
  pg_tree* end = pg_fparse(&p.env, f, START_statement, &line);
  EXPECT_EQ(Parser::marks(end), (std::vector<Mark>{{SYM_END, "<null>", 301}}));
  pg_free_tree(&p.env, end);
  EXPECT_EQ(line, 301);
  std::fclose(f);
}

TEST_F(SampleGrammar, DescriptorInputAndAnEndByte) {
  qls_test::TempDir dir;
  qls_test::write_file(dir.file("in.txt"), std::string("a = 1;\xff b = 2;"));
  int fd = ::open(dir.file("in.txt").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int line = 1;
  pg_tree* t = pg_parse(&p.env, fd, START_statement, &line);
  EXPECT_EQ(Parser::marks(t), (std::vector<Mark>{{SYM_NAME, "a", 1}, {SYM_NUMBER, "1", 1}}));
  pg_free_tree(&p.env, t);
  // The byte 0xFF ends the input: nothing of "b = 2;" is read.
  t = pg_parse(&p.env, fd, START_statement, &line);
  EXPECT_EQ(Parser::marks(t), (std::vector<Mark>{{SYM_END, "<null>", 1}}));
  pg_free_tree(&p.env, t);
  ::close(fd);
}

TEST_F(SampleGrammar, DeepNestingIsAFatalErrorNotAStackOverflow) {
  std::string deep(100000, '(');
  EXPECT_EQ(p.sparse(deep), std::vector<Mark>{});
  ASSERT_EQ(p.fatal.size(), 1u);
  EXPECT_NE(p.fatal[0].find("Nesting deeper"), std::string::npos);
  // After a fatal error every parse gives nothing until the table is reloaded.
  EXPECT_EQ(p.sparse("a = 1;"), std::vector<Mark>{});
  ASSERT_EQ(pg_start(&p.env, PG_SAMPLE_PTF), 1);
  EXPECT_EQ(p.sparse("a = 1;").size(), 2u);
}

TEST_F(SampleGrammar, OutOfMemoryStopsParsesUntilRestart) {
  std::FILE* f = std::tmpfile();
  std::fputs("a = 1;\nb = 2;\n", f);
  std::rewind(f);
  int line = 1;
  p.fail_alloc_after = 1;  // the input buffer, then nothing
  EXPECT_EQ(pg_fparse(&p.env, f, START_statement, &line), nullptr);
  EXPECT_EQ(p.fatal, std::vector<std::string>{"Out of memory"});
  p.fail_alloc_after = -1;
  EXPECT_EQ(pg_fparse(&p.env, f, START_statement, &line), nullptr);
  pg_finish(&p.env);
  ASSERT_EQ(pg_start(&p.env, PG_SAMPLE_PTF), 1);
  pg_tree* t = pg_fparse(&p.env, f, START_statement, &line);
  EXPECT_FALSE(Parser::marks(t).empty());
  pg_free_tree(&p.env, t);
  std::fclose(f);
}

TEST_F(SampleGrammar, EveryPoolBlockAndTextIsGivenBack) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "% k" + std::string(100, 'x') + std::to_string(i) + ")\n";
  std::FILE* f = std::tmpfile();
  std::fputs(text.c_str(), f);
  std::rewind(f);
  int line = 1;
  for (int i = 0; i < 200; ++i) {
    pg_tree* t = pg_fparse(&p.env, f, START_statement, &line);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t->text).size(), 101u + std::to_string(i).size());
    pg_free_tree(&p.env, t);
  }
  std::fclose(f);
  pg_finish(&p.env);
  EXPECT_EQ(p.live_blocks, 0);
}

TEST(PgSmallGrammars, RepeatModesAndCase) {
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(load(p, compile(dir, "symbol T = 1;\n"
                                          "abc = \"ABC\"<nocase mark=T store> ;\n"
                                          "three = [0-9]{3}<mark=T store> ;\n"
                                          "rest = [0-9]* [a-z]<mark=T store> ;\n"
                                          "notx = !\"x\" [a-z]<mark=T store> ;\n"
                                          "opt = \"a\"? [a-z]<mark=T store> ;\n"
                                          "lit = \"ab\" [a-z]<mark=T store> | [a-z]{2}<mark=T store> ;\n")),
            1);
  struct Case {
    const char* rule;
    int start;
    const char* input;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"abc", 2, "aBc", {"aBc"}},
      {"three", 3, "12x", {}},          // fails with 1 and 2 consumed ...
      {"rest", 4, "123q", {"q"}},
      {"notx", 6, "y", {"y"}},
      {"notx", 6, "x", {}},
      {"opt", 8, "ab", {"b"}},
      {"opt", 8, "b", {"b"}},
      {"lit", 10, "abz", {"z"}},
      // a literal that fails puts back what it read: the select goes on
      {"lit", 10, "ax", {"ax"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    for (const Mark& m : p.sparse(c.input, c.start)) texts.push_back(m.text);
    EXPECT_EQ(texts, c.texts) << c.rule << " " << c.input;
  }
  // Case-sensitive literal: a, b, X fails and leaves the cursor before the a.
  ASSERT_EQ(load(p, compile(dir, "symbol T = 1;\n"
                                          "s = \"abc\"<case> | [a-z]*<mark=T store> ;\n"
                                          "three = ([0-9]{3} | [0-9x]*<mark=T store>) ;\n")),
            1);
  EXPECT_EQ(p.sparse("abX", 2), (std::vector<Mark>{{1, "ab", 1}}));
  // Exactly three digits against 1, 2, x: the 1 and 2 stay consumed.
  EXPECT_EQ(p.sparse("12x", 4), (std::vector<Mark>{{1, "x", 1}}));
}

// The pool packs tree nodes and stored texts of every length, through many
// blocks and past a block's size: each node aligned, every text and line
// as read, every block given back.
TEST(PgSmallGrammars, ManyMarksOfEveryTextLengthKeepTheirTexts) {
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(load(p, compile(dir, "symbol W = 1;\nsymbol N = 2;\n"
                                 "list = ( [ \\n]* ( word<mark=W store> | num<mark=N> ) )* [ \\n]* \";\" ;\n"
                                 "word = [a-z] [a-z]* ;\n"
                                 "num = [0-9] [0-9]* ;\n")),
            1);
  std::string input;
  std::vector<Mark> expected;
  int line = 1;
  auto add_word = [&](std::size_t length, char letter) {
    const std::string word(length, letter);
    input += word + (expected.size() % 7 == 6 ? "\n" : " ");
    expected.push_back({1, word, line});
    if (input.back() == '\n') ++line;
  };
  for (int round = 0; round < 30; ++round)
    for (std::size_t length = 1; length <= 80; ++length) {
      add_word(length, static_cast<char>('a' + (round + length) % 26));
      if (length % 5 == 0) {
        input += std::to_string(length) + " ";
        expected.push_back({2, "<null>", line});
      }
    }
  add_word(3000, 'q');  // longer than a block
  add_word(2, 'z');
  input += ";";
  int at_line = 1;
  pg_tree* tree = pg_sparse(&p.env, input.data(), 2, &at_line);
  ASSERT_NE(tree, nullptr);
  for (const pg_tree* t = tree; t != nullptr; t = t->next)
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(t) % alignof(pg_tree), 0u);
  EXPECT_EQ(Parser::marks(tree), expected);
  pg_free_tree(&p.env, tree);
  EXPECT_TRUE(p.syntax.empty());
  EXPECT_TRUE(p.fatal.empty());
  // Only the input buffer and the table's blocks are left.
  const long left = p.live_blocks;
  EXPECT_EQ(p.sparse("ab 12 c;", 2), (std::vector<Mark>{{1, "ab", 1}, {2, "<null>", 1}, {1, "c", 1}}));
  EXPECT_EQ(p.live_blocks, left);
}

TEST(PgSmallGrammars, LiteralRunningIntoTheEndLeavesOnlyEndOfInput) {
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(load(p, compile(dir, "symbol E = 1;\ns = \"abc\" | EOF<mark=E> | \"ab\"<mark=E store> ;\n")), 1);
  EXPECT_EQ(p.sparse("ab"), (std::vector<Mark>{{1, "<null>", 1}}));
}

TEST(PgSmallGrammars, SkipRecoveryReportsOnceThenAgainAfterRecovery) {
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(load(p, compile(dir, "symbol S = 1;\n"
                                          "file = stmt* EOF ;\n"
                                          "stmt = word<mark=S store> ws \";\"<error=\"expected ;\" recover=3> ws ;\n"
                                          "word = [a-z] [a-z]* ;\n"
                                          "ws = [ \\n]* ;\n")),
            1);
  std::vector<Mark> want{{1, "ab", 1}, {1, "cd", 2}, {1, "ef", 3}, {1, "gh", 4}};
  EXPECT_EQ(p.sparse("ab ;\ncd x ;\nef y z ;\ngh ;", 2), want);
  EXPECT_EQ(p.syntax, (std::vector<std::string>{"2: expected ; [x]", "3: expected ; [y]"}));
}

// The word a syntax error is reported near is taken whole when it runs past
// the end of the block the parser has buffered: read ahead from a file or
// descriptor and given back, so that the parse goes on as before.  Input
// that cannot seek (a pipe) keeps what the block holds.
TEST(PgSmallGrammars, TheWordNearAnErrorRunsPastTheBufferedBlock) {
  qls_test::TempDir dir;
  const std::string table = compile(dir, "symbol S = 1;\n"
                                         "file = stmt* EOF ;\n"
                                         "stmt = word<mark=S store> ws \";\"<error=\"expected ;\" recover=3> ws ;\n"
                                         "word = [a-z] [a-z]* ;\n"
                                         "ws = [ \\n]* ;\n");
  std::string text;
  std::vector<Mark> want;
  for (int i = 1; i <= 204; ++i) text += "ab ;\n", want.push_back({1, "ab", i});
  text += "ab wxyz ;\n";  // "wxyz" at bytes 1023 to 1026
  want.push_back({1, "ab", 205});
  for (int i = 206; i <= 215; ++i) text += "cd ;\n", want.push_back({1, "cd", i});
  qls_test::write_file(dir.file("in.txt"), text);
  const struct {
    const char* how;
    const char* near;
  } cases[] = {{"stream", "wxyz"}, {"descriptor", "wxyz"}, {"pipe", "w"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Parser p;  // each input new to the parser
    ASSERT_EQ(load(p, table), 1);
    int line = 1;
    pg_tree* t = nullptr;
    const std::string how = c.how;
    if (how == "stream") {
      std::FILE* f = std::fopen(dir.file("in.txt").c_str(), "rb");
      ASSERT_NE(f, nullptr);
      t = pg_fparse(&p.env, f, 2, &line);
      EXPECT_EQ(Parser::marks(t), want);
      pg_free_tree(&p.env, t);
      std::fclose(f);
    } else {
      int fd = -1;
      int ends[2] = {-1, -1};
      if (how == "descriptor") {
        fd = ::open(dir.file("in.txt").c_str(), O_RDONLY);
      } else {
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(ends[1]);
        fd = ends[0];
      }
      ASSERT_GE(fd, 0);
      t = pg_parse(&p.env, fd, 2, &line);
      EXPECT_EQ(Parser::marks(t), want);
      pg_free_tree(&p.env, t);
      ::close(fd);
    }
    EXPECT_EQ(p.syntax, (std::vector<std::string>{std::string("205: expected ; [") + c.near + "]"}));
  }
}

TEST(PgSmallGrammars, StoreWithoutMarkIsAGrammarError) {
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(load(p, compile(dir, "s = [a-z]*<store> ;\n")), 1);
  EXPECT_TRUE(p.sparse("abc").empty());
  EXPECT_EQ(p.grammar, std::vector<std::string>{"STORE without MARK"});
}

// Writes a table by hand: nodes of 13 fields, terminal and error texts.
std::string table_bytes(const std::vector<std::vector<int>>& nodes, const std::string& terms,
                        const std::string& errors) {
  std::string out;
  auto be = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>(v >> s));
  };
  be(static_cast<std::uint32_t>(nodes.size()));
  for (const auto& n : nodes)
    for (int i = 0; i < 13; ++i) be(static_cast<std::uint32_t>(i < static_cast<int>(n.size()) ? n[i] : 0));
  be(static_cast<std::uint32_t>(terms.size()));
  out += terms;
  be(static_cast<std::uint32_t>(errors.size()));
  out += errors;
  return out;
}

TEST(PgTables, DamagedTablesAreRefusedOrStopped) {
  qls_test::TempDir dir;
  const std::vector<int> zero(13, 0);
  // symbol operand off kind len repeat count err recover store case op next
  struct Case {
    const char* what;
    std::string bytes;
    const char* fatal;  // expected text of the load failure, or null
    const char* internal;  // expected run-time internal error, or null
  };
  std::vector<Case> cases = {
      {"terminal text beyond the texts", table_bytes({zero, zero, {0, 0, 2, 1, 9, 0, 0, 0, 1}}, "abc", ""),
       "Bad grammar table", nullptr},
      {"operand beyond the nodes", table_bytes({zero, zero, {0, 7, 0, 0, 0, 0, 0, 0, 1}}, "", ""),
       "Bad grammar table", nullptr},
      {"error text without terminator", table_bytes({zero, zero, {0, 1, 0, 0, 0, 0, 0, 1, 1}}, "", "\0ab"),
       "Bad grammar table", nullptr},
      {"odd range text", table_bytes({zero, zero, {0, 0, 0, 2, 3, 0, 0, 0, 1}}, "abc", ""),
       "Bad grammar table", nullptr},
      {"next beyond the nodes", table_bytes({zero, zero, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 2, 99}}, "", ""),
       "Bad grammar table", nullptr},
      {"short file", table_bytes({zero, zero, zero}, "", "").substr(0, 60), "File I/O error", nullptr},
      {"huge node count", std::string("\x7f\xff\xff\xff", 4), "File I/O error", nullptr},
      // A node whose sub-expression is itself recurses without end.
      {"self-referencing node", table_bytes({zero, zero, {0, 2, 0, 0, 0, 0, 0, 0, 1}}, "", ""), nullptr,
       nullptr},
      // A chain whose next node points back: it would never end.
      {"chain cycle", table_bytes({zero, zero, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 2}}, "", ""), nullptr,
       "Grammar chain does not end"},
      {"bad recover mode", table_bytes({zero, zero, {0, 0, 0, 1, 1, 0, 0, 0, 9}}, "q", ""), nullptr,
       "Bad recover mode"},
      {"no next node", table_bytes({zero, zero, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0}}, "", ""), nullptr,
       "No next node for sequence"},
  };
  for (const Case& c : cases) {
    Parser p;
    qls_test::write_file(dir.file("t.ptf"), c.bytes);
    int loaded = pg_start(&p.env, dir.file("t.ptf").c_str());
    if (c.fatal != nullptr) {
      EXPECT_EQ(loaded, 0) << c.what;
      ASSERT_EQ(p.fatal.size(), 1u) << c.what;
      EXPECT_NE(p.fatal[0].find(c.fatal), std::string::npos) << c.what << ": " << p.fatal[0];
      continue;
    }
    ASSERT_EQ(loaded, 1) << c.what;
    EXPECT_TRUE(p.sparse("x", 2).empty()) << c.what;
    if (c.internal != nullptr) {
      EXPECT_EQ(p.internal, std::vector<std::string>{c.internal}) << c.what;
    } else {
      EXPECT_EQ(p.fatal.size(), 1u) << c.what;
    }
  }
}

TEST(PgTables, NoTableLoadedAndBadStartNode) {
  Parser p;
  EXPECT_TRUE(p.sparse("x", 2).empty());
  EXPECT_EQ(p.internal, std::vector<std::string>{"PG not initialized"});
  p.internal.clear();
  ASSERT_EQ(pg_start(&p.env, "/nonexistent/x.ptf"), 0);
  EXPECT_EQ(p.fatal, std::vector<std::string>{"Can't open /nonexistent/x.ptf"});
}

TEST(PgTables, SaveAndRestoreNestAnotherTableAndInput) {
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(pg_start(&p.env, PG_SAMPLE_PTF), 1);
  std::FILE* f = std::tmpfile();
  std::fputs("a = 1;\nb = 2;\n", f);
  std::rewind(f);
  int line = 1;
  pg_free_tree(&p.env, pg_fparse(&p.env, f, START_statement, &line));
  pg_saved_state* s = pg_save(&p.env);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(load(p, compile(dir, "symbol W = 1;\nw = [a-z]*<mark=W store> ;\n")), 1);
  EXPECT_EQ(p.sparse("inner", 2), (std::vector<Mark>{{1, "inner", 1}}));
  ASSERT_EQ(pg_restore(&p.env, s), 1);
  // The outer table comes back with what the matcher worked out for it.
  EXPECT_NE(p.env.aids, nullptr);
  pg_tree* t = pg_fparse(&p.env, f, START_statement, &line);
  EXPECT_EQ(Parser::marks(t), (std::vector<Mark>{{SYM_NAME, "b", 2}, {SYM_NUMBER, "2", 2}}));
  pg_free_tree(&p.env, t);
  std::fclose(f);
  pg_finish(&p.env);
  EXPECT_EQ(p.live_blocks, 0);
}

}  // namespace

#include "genlib/ge_module.h"

namespace {

TEST(PgModule, Attributes) {
  mapp_attrib_rec rec{};
  EXPECT_EQ(pg_DllEntry(), 1);
  EXPECT_EQ(pg_qls_attributes(&rec), 1);
  EXPECT_EQ(rec.module_id, 22);
  EXPECT_EQ(rec.version, 1);
  EXPECT_EQ(rec.module_type, MAPP_TYPE_LIBRARY);
  EXPECT_EQ(rec.file_types[0], 0);
  EXPECT_EQ(rec.init_priority, 0x8000);
  EXPECT_EQ(rec.exit_priority, 0x8000);
  EXPECT_STREQ(rec.prefix, "pg");
  EXPECT_STREQ(rec.menu_text, "");
}

}  // namespace

namespace {

// The table compiler: the file it writes, field by field, and its reports
// on grammar texts it cannot compile.
TEST(PgCompiler, WritesTheTableBigEndian) {
  qls_test::TempDir dir;
  std::string ptf = compile(dir, "symbol T = 3;\ns = \"ab\"<mark=T store> EOF<error=\"end?\" recover=2> ;\n");
  const std::vector<int> zero(13, 0);
  // symbol operand offset kind length repeat count error recover store case op next
  std::string want = table_bytes({zero, zero, {3, 0, 0, 1, 2, 0, 0, 0, 1, 3, 0, 2, 3}, {0, 1, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0}},
                                 "ab", std::string("\0end?\0", 6));
  EXPECT_EQ(qls_test::read_file(ptf), want);
}

TEST(PgCompiler, BadGrammarsAreReportedWithTheirLine) {
  qls_test::TempDir dir;
  const std::pair<const char*, const char*> cases[] = {
      {"s = t ;\n", "g.grm:1: undefined rule t"},
      {"s = \"a\" ;\n\ns = \"b\" ;\n", "g.grm:3: rule s defined twice"},
      {"s = \"a ;\n", "g.grm:1: unterminated text"},
      {"s = \"a\"<loud> ;\n", "g.grm:1: unknown attribute loud"},
      {"s = [] ;\n", "g.grm:1: empty range set"},
      {"s = \"a\" \n", "g.grm:2: expected ';'"},
      {"s = \"a\"?* ;\n", "g.grm:1: expected ';'"},
  };
  for (const auto& [grammar, message] : cases) {
    qls_test::write_file(dir.file("g.grm"), grammar);
    std::string out, err;
    std::string cmd = "cd " + dir.path() + " && " + qls_test::bin_dir() + "/ptfgen g.grm --name g --ptf g.ptf";
    EXPECT_EQ(qls_test::run_command(cmd, &out, &err), 1) << grammar;
    EXPECT_NE(err.find(message), std::string::npos) << grammar << " gave: " << err;
  }
}

}  // namespace

namespace {

TEST(PgSmallGrammars, ARepetitionThatConsumesNothingEnds) {
  // ("a"?)* matches the empty text at every step; without a guard the
  // repetition would never end.
  qls_test::TempDir dir;
  Parser p;
  ASSERT_EQ(load(p, compile(dir, "symbol T = 1;\ns = (\"a\"?)* (\"x\"?){1000000} \"b\"<mark=T store> ;\n")), 1);
  EXPECT_EQ(p.sparse("aab"), (std::vector<Mark>{{1, "b", 1}}));
  EXPECT_EQ(p.sparse("b"), (std::vector<Mark>{{1, "b", 1}}));
}

}  // namespace

namespace {

// Range terminals are matched against character sets worked out when the
// table is loaded, and a chain of one plain terminal is matched in place.
// Without those aids (no memory for them) every node is matched step by
// step; both ways must give the same trees, reports, lines and consumed
// input, statement after statement of one stream.
struct Outcome {
  std::vector<std::vector<Mark>> trees;
  std::vector<std::string> fatal, internal, grammar, syntax;
  int line = 0;
  std::int64_t consumed = 0;
  long live_blocks = 0;
  bool operator==(const Outcome&) const = default;
};

Outcome parse_stream(const std::string& table, int start, const std::string& input, bool aided) {
  Outcome o;
  Parser p;
  EXPECT_EQ(pg_start(&p.env, table.c_str()), 1);
  if (aided) {
    EXPECT_NE(p.env.aids, nullptr);
  } else {
    p.env.free(&p.env, p.env.aids);
    p.env.aids = nullptr;
  }
  std::FILE* f = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), f);
  std::rewind(f);
  int line = 1;
  for (int i = 0; i < 400; ++i) {
    const std::int64_t before = p.env.consumed;
    pg_tree* t = pg_fparse(&p.env, f, start, &line);
    o.trees.push_back(Parser::marks(t));
    const bool ended = t != nullptr && t->symbol == 9;
    pg_free_tree(&p.env, t);
    if (ended || p.env.consumed == before || p.env.fatal) break;
  }
  std::fclose(f);
  o.fatal = p.fatal;
  o.internal = p.internal;
  o.grammar = p.grammar;
  o.syntax = p.syntax;
  o.line = line;
  o.consumed = p.env.consumed;
  pg_finish(&p.env);
  o.live_blocks = p.live_blocks;
  return o;
}

TEST(PgAids, MatchingInOneStepGivesWhatMatchingNodeByNodeGives) {
  qls_test::TempDir dir;
  const std::string table = compile(
      dir,
      "symbol END = 9;\nsymbol WORD = 1;\nsymbol KEY = 2;\nsymbol ARG = 3;\nsymbol NUM = 4;\n"
      "start = stmt<nocase> ;\n"
      "stmt = ws ( EOF<mark=END> | key | pattern | number | exact | skip ) ;\n"
      "ws = ( [ \\t\\r\\n] | \"%\" [\\x01-$&-\\x7f\\x80-\\xfe]* \"%\"<error=\"comment not closed\" recover=5> )* ;\n"
      "arg = [a-z0-9\\x80-\\xfe] [a-z0-9\\x80-\\xfe]* ;\n"
      "key = \"KEY\"<mark=KEY> ![a-z] ws arg<mark=ARG store error=\"expected an argument\" recover=5> ws "
      "\";\"<error=\"expected ;\" recover=3> ;\n"
      "token = tokchar tokchar* ;\n"
      "tokchar = [\\x01-\\x08\\x0e-\\x1f!-$&-:<-\\x7f\\x80-\\xfe] ;\n"
      "pattern = \"PATTERN\"<mark=KEY> ( ws token<mark=WORD store> )* ws \";\"<error=\"expected ;\" recover=5> ;\n"
      "number = \"N\"<mark=KEY> ws &[0-9]<error=\"expected a digit\" recover=5> [0-9]{,4}<mark=NUM store> ws \";\"? ;\n"
      "exact = \"X\"<mark=KEY> ws \"abc\"<case mark=ARG store error=\"expected abc\" recover=2> ws \";\"? ;\n"
      "skip = \"\\x01\\x01\"<error=\"unknown statement\" recover=2> [\\x01-:<-\\x7f\\x80-\\xfe]* \";\"? ;\n");
  std::string rows = "PATTERN\n";
  for (int k = 0; k < 300; ++k) rows += std::to_string(k * 50) + "> " + (k % 2 ? "1" : "0") + " 1 = X\n";
  rows += ";\n";
  std::string every_byte = "PATTERN ";
  for (int c = 1; c < 255; ++c) every_byte += static_cast<char>(c);
  std::string token_bytes = "PATTERN ";
  for (int c = 1; c < 255; ++c)
    if (std::string(" \t\r\n\x0b\x0c;%").find(static_cast<char>(c)) == std::string::npos) token_bytes += static_cast<char>(c);
  const std::string cases[] = {
      every_byte,
      token_bytes + " " + token_bytes.substr(8) + ";",
      "KEY aqz; PATTERN aqb qq q ;",
      "KEY abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\x80\xfe;",
      "",
      "KEY abc; key 12 ;\nKEY  \xe4\xf6 ;",
      "PATTERN 0> 1 0 = X\n50> 0 1 = X;\n",
      "% a note % PATTERN a b ; % another\n note % KEY z;",
      "% never closed",
      "KEY ;\nKEY abc x y ;\nKEY q;",
      "FOO bar; KEYS x; PATTERN a;",
      "N 12; N x; N 123456;",
      "X abc; x ABC; X aBc",
      "PATTERN \x80\xfe\x81 ;",
      "PATTERN a \xff b;",
      "PATTERN " + std::string(3000, 'a') + " b;\nKEY " + std::string(1500, '7') + ";",
      rows + rows,
      "pattern\r\n\t1\x0b 2 ;",
  };
  for (const std::string& input : cases) {
    const Outcome aided = parse_stream(table, 2, input, true);
    EXPECT_EQ(aided, parse_stream(table, 2, input, false)) << input.substr(0, 60);
    EXPECT_EQ(aided.live_blocks, 0) << input.substr(0, 60);
  }
  // The sample language: look-ahead, exact counts, negation, recovery, and
  // nesting up to the depth limit and beyond it.
  const std::string sample_cases[] = {
      "a = 1;\nb_2 = 12345678;\npin: 12aB;\nPIN:0000",
      "pin: 12ABC;\n% k x)\n% kk\na = ;\nz = 5 x ;",
      "((()))\n(()",
      std::string(400, '(') + std::string(400, ')'),
      std::string(1200, '('),
  };
  for (const std::string& input : sample_cases) {
    const Outcome aided = parse_stream(PG_SAMPLE_PTF, START_statement, input, true);
    EXPECT_EQ(aided, parse_stream(PG_SAMPLE_PTF, START_statement, input, false)) << input.substr(0, 60);
  }
}

// A sub-expression that cannot begin with the next character is passed over
// without being walked, and white space before a word is taken character by
// character: keywords in any case, alternatives with errors, recovery, case
// changes, counts, recursion and end of input must come out as walking
// every node gives, also where the input buffer is refilled.
TEST(PgAids, PassingOverWhatCannotBeginGivesWhatWalkingGives) {
  qls_test::TempDir dir;
  const std::string table = compile(
      dir,
      "symbol END = 9;\nsymbol WORD = 1;\nsymbol KEY = 2;\nsymbol NUM = 3;\nsymbol NEST = 4;\n"
      "start = stmt<nocase> ;\n"
      "stmt = sp ( EOF<mark=END> | kw | pair | cased | nums | deep | hashed | word | bad ) ;\n"
      "sp = ( [ \\t\\r\\n] | \"%\" [a-z ]* \"%\" | \"/\" \"/\" [a-z ]* \"/\" )* ;\n"
      "hsp = ( [ \\n] | \"#\" [a-z]* \"#\"<error=\"hash not closed\" recover=5> )* ;\n"
      "hashed = \"H\"<mark=KEY> hsp [0-9]<mark=NUM store> hsp ;\n"
      "kw = ( \"begin\" | \"end\" | \"Loop\" | \"_x\" )<mark=KEY store> ![a-z] sp \";\"? ;\n"
      "pair = \"[\" sp ( \"x\" | \"y\" ){2}<mark=KEY store> sp \"]\"<error=\"expected ]\" recover=2> ;\n"
      "cased = \"Q\"<mark=KEY> sp ( \"ab\"<case mark=WORD store> | \"AB\"<mark=WORD store> | "
      "[a-z]<case mark=WORD store> ) sp ;\n"
      "nums = [0-9] [0-9]*<mark=NUM> ( \".\" [0-9]{,3}<mark=NUM store> )? sp ;\n"
      "deep = \"(\" sp ( deep | \"x\" | EOF )<mark=NEST> sp \")\"? sp ;\n"
      "word = [a-z] [a-z]*<mark=WORD> sp ;\n"
      "bad = \"\\x01\\x01\"<error=\"unknown\" recover=2> [\\x01-:<-\\x7f]* \";\"? ;\n");
  std::string long_run;
  for (int k = 0; k < 120; ++k) long_run += std::string(static_cast<std::size_t>(k % 13), ' ') + (k % 3 ? "begin " : "Q aB ");
  const std::string cases[] = {
      "BEGIN; bEgIn end LOOP loop _X _x endx; beginning",
      "[ x y ] [yy] [ x z ] [x] [xyx]",
      "Q ab Q AB Q Ab Q aB Q z Q Z Q 1",
      "12 3.4 5.6789 7. 8",
      "((x)) ( ( ( x ) ) ) ((( (x",
      "H 1 H #ab# 2 H #ab 3 H#x#4 H",
      "% note % begin %unclosed",
      "// slashes / end / /x",
      "\x01\x01 what; = ; ?! end",
      std::string(1500, ' ') + "end " + std::string(1019, '\n') + "loop",
      long_run,
      "",
      "   ",
  };
  for (const std::string& input : cases) {
    const Outcome aided = parse_stream(table, 2, input, true);
    EXPECT_EQ(aided, parse_stream(table, 2, input, false)) << input.substr(0, 60);
    EXPECT_EQ(aided.live_blocks, 0) << input.substr(0, 60);
  }
}

}  // namespace
