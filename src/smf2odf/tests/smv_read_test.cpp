// The state machine file reader: token classes, keywords and labels, the
// end mark, comments and commas, words cut at their limit, long lines read
// in pieces, and the symbol table.

#include "smf2odf/smv_internal.h"
#include "smv_support.h"

namespace {

using smv_test::Smv;

std::vector<std::pair<int, std::string>> tokens(const std::string& text, bool labels = false, int limit = 80) {
  init_parse_text(text);
  std::vector<std::pair<int, std::string>> out;
  std::string t;
  for (int k = 0; k < 100; ++k) {
    const int cls = labels ? get_t_o_token(&t, limit) : get_token(&t, limit);
    out.push_back({cls, t});
    if (cls == TK_EOF) break;
  }
  return out;
}

TEST_F(Smv, TokensKeywordsLabelsAndTheEndMark) {
  condcode = 1;
  using T = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(tokens("PART: PART : ( ) ; [ ] * + = & # ! / ' ?"),
            (T{{TK_KEYWORD, "PART:"}, {TK_WORD, "PART"}, {TK_PUNCT, ":"}, {TK_PUNCT, "("}, {TK_PUNCT, ")"},
               {TK_PUNCT, ";"}, {TK_PUNCT, "["}, {TK_PUNCT, "]"}, {TK_OP, "*"}, {TK_OP, "+"}, {TK_OP, "="},
               {TK_OP, "&"}, {TK_OP, "#"}, {TK_NOT, "!"}, {TK_NOT, "/"}, {TK_TICK, "'"}, {TK_ILLEGAL, "?"},
               {TK_EOF, ""}}));
  // Keywords are upper case; a mixed-case one is a label.
  EXPECT_EQ(tokens("Machine: S1: a,b%comment: c%d", true),
            (T{{TK_LABEL, "Machine"}, {TK_LABEL, "S1"}, {TK_WORD, "a"}, {TK_WORD, "b"}, {TK_WORD, "d"}, {TK_EOF, ""}}));
  // END$ ends the file whatever follows; a longer word before $ does not.
  EXPECT_EQ(tokens("a XEND$ END$ b\nc"),
            (T{{TK_WORD, "a"}, {TK_WORD, "XEND"}, {TK_ILLEGAL, "$"}, {TK_EOF, "END$"}}));
  EXPECT_EQ(tokens("x\nEND$ rest\nmore").back(), std::make_pair(TK_EOF, std::string("END$")));
}

TEST_F(Smv, LongWordsAreCutAtTheirLimitAndLongLinesReadInPieces) {
  condcode = 1;
  shell_->clear();
  auto t = tokens("ABCDEFGHIJKLMNOPQRST next", false, 16);
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[0].second, "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(t[1].second, "next");
  EXPECT_TRUE(said("Out of memory"));
  shell_->clear();
  t = tokens("ABCDEFGHIJKLMNOP", false, 16);
  EXPECT_EQ(t[0].second, "ABCDEFGHIJKLMNOP");
  EXPECT_TRUE(said("Out of memory"));
  // A line of 200 characters is two pieces: its end is on line 2.
  init_parse_text(std::string(190, ' ') + "word\nnext");
  std::string w;
  get_token(&w, 80);
  int column = 0, line = 0;
  gbufline(&column, &line);
  EXPECT_EQ(w, "word");
  EXPECT_EQ(line, 2);
}

TEST_F(Smv, SymbolsAreCaseSensitiveAndTheFirstTypeSticks) {
  condcode = 1;
  sm_reset_symbols();
  const int upper = sm_putsym("NAME", SYM_PLAIN);
  EXPECT_NE(sm_putsym("name", SYM_PLAIN), upper);
  EXPECT_EQ(sm_putsym("NAME", SYM_STATE), upper);
  EXPECT_EQ(sm_symtype(upper), SYM_STATE);
  EXPECT_EQ(sm_putsym("NAME", SYM_STATE_VARIABLE), upper);
  EXPECT_EQ(sm_symtype(upper), SYM_STATE);
  EXPECT_EQ(sm_findsym("NAME", SYM_STATE_VARIABLE), -1);
  EXPECT_EQ(sm_putsym("1", SYM_PLAIN), SYM_ONE);
  EXPECT_EQ(sm_putsym("GND", SYM_PLAIN), SYM_GND);
}

}  // namespace
