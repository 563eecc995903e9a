// The parser: runs the LALR(1) automaton that bison builds from
// mdl_grammar.y over the token stream, with default reductions, a stack of
// 300 states, and error recovery at the grammar's error rules (a second
// error is reported only after three tokens were shifted).  It keeps the
// states entered since the last shift; at a syntax error the tokens those
// states could have shifted are what the message says was expected.

#include "tdf2cnf/mdl_parse.h"

#include <array>
#include <memory>

#include "mdl_yacc_tables.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"

namespace tables = mdl_yacc_tables;

mdl_yacc_tree mdl_yylval{};
mdl_yacc_tree mdl_yyval{};
int mdl_yychar = -1;
int mdl_yynerrs = 0;
int mdl_yyslist[MDL_YYSLIST_SIZE];
int mdl_yyslisti = 0;
int mdl_yytlist[MDL_YYTLIST_SIZE];
int mdl_yytlisti = 0;

namespace {

constexpr int kNoToken = -1;
constexpr int kErrorToken = 256;

struct Stack {
  int states[mdl_yymaxdepth];
  mdl_yacc_tree values[mdl_yymaxdepth];
  int depth = 0;
};

int column_of(int code) {
  if (code < 0 || code > tables::kMaxCode) return tables::kNoColumn;
  return tables::kColumnOfCode[code];
}

// The action of a state for a token: 0 when the token has none of its own.
int action_of(int state, int code) {
  const int column = column_of(code);
  return column == tables::kNoColumn ? 0 : tables::kAction[state][column];
}

// Whether a state reads the look-ahead before it takes its default action:
// it shifts some token or acts otherwise than by default on one.
constexpr auto kReadsLookahead = [] {
  std::array<bool, tables::kStates> reads{};
  for (int s = 0; s < tables::kStates; ++s) reads[s] = tables::kHasShift[s] || tables::kHasExceptions[s];
  return reads;
}();

// The rules of length one or more whose action passes $1 up and does nothing
// else: reducing one leaves the value on the stack where it is.
const auto kKeepsFirstValue = [] {
  std::array<bool, tables::kRules> keeps{};
  for (int r = 0; r < tables::kRules; ++r)
    keeps[r] = tables::kRuleLength[r] > 0 && mdl_rule_passes_first_value(r);
  return keeps;
}();

bool is_shift(int action) { return action > 0 && action != tables::kAccept; }

bool state_shifts(int state, int code) { return is_shift(action_of(state, code)); }

// The terminal column of the look-ahead, kept while it is held.
int lookahead_column = tables::kNoColumn;

void read_lookahead() {
  if (mdl_yychar != kNoToken) return;
  mdl_yychar = mdl_yylex();
  if (mdl_yychar < 0) mdl_yychar = 0;
  lookahead_column = column_of(mdl_yychar);
}

// The tokens the states entered since the last shift could have shifted, in
// ascending code order per state.
void fill_expected_tokens() {
  mdl_yytlisti = 0;
  const int states = mdl_yyslisti < MDL_YYSLIST_SIZE ? mdl_yyslisti : MDL_YYSLIST_SIZE;
  for (int i = 0; i < states; ++i) {
    for (int code = 1; code <= tables::kMaxCode; ++code) {
      if (code == kErrorToken || !state_shifts(mdl_yyslist[i], code)) continue;
      if (mdl_token_is_in_mdl_yytlist(code) || mdl_yytlisti >= MDL_YYTLIST_SIZE) continue;
      mdl_yytlist[mdl_yytlisti++] = code;
    }
  }
}

class Parser {
 public:
  int run();

 private:
  enum class Step { next, accept, abort };

  // Pushes a state with its value; false on a stack overflow.
  bool enter(int state, const mdl_yacc_tree& value) {
    if (stack_.depth >= mdl_yymaxdepth) {
      mdl_yyerror("yacc stack overflow");
      return false;
    }
    stack_.values[stack_.depth] = value;
    push_state(state);
    return true;
  }
  // Pushes a state over the value already in its place (the stack has room).
  void push_state(int state) {
    stack_.states[stack_.depth] = state;
    ++stack_.depth;
    if (mdl_yyslisti < MDL_YYSLIST_SIZE) mdl_yyslist[mdl_yyslisti] = state;
    ++mdl_yyslisti;
  }
  int top() const { return stack_.states[stack_.depth - 1]; }

  Step shift(int target) {
    mdl_yyslisti = 0;
    mdl_yychar = kNoToken;
    if (error_state_ > 0) --error_state_;
    return enter(target, mdl_yylval) ? Step::next : Step::abort;
  }

  Step reduce(int rule) {
    const int length = tables::kRuleLength[rule];
    stack_.depth -= length;
    const int target = tables::kGoto[top()][tables::kRuleLhs[rule]];
    if (kKeepsFirstValue[rule]) {
      mdl_yyval = stack_.values[stack_.depth];
      push_state(target);  // in the place of the symbols just taken off
      return Step::next;
    }
    mdl_yyval = mdl_reduce_rule(rule, &stack_.values[stack_.depth], length);
    return enter(target, mdl_yyval) ? Step::next : Step::abort;
  }

  Step act(int action);
  Step error();
  Step step();

  Stack stack_;
  int error_state_ = 0;
};

Parser::Step Parser::act(int action) {
  if (action == tables::kAccept) return Step::accept;
  if (action == tables::kExplicitError || action == 0) return error();
  if (action > 0) return shift(action - 1);
  return reduce(-action);
}

// One move from the state on top of the stack.
Parser::Step Parser::step() {
  const int state = top();
  if (kReadsLookahead[state]) {
    read_lookahead();
    const int action = lookahead_column == tables::kNoColumn ? 0 : tables::kAction[state][lookahead_column];
    if (action != 0) return act(action);
  }
  const int fallback = tables::kDefault[state];
  if (fallback == tables::kAccept) return Step::accept;
  return fallback != 0 ? reduce(fallback) : error();
}

// No action for the look-ahead: report (error state 0), recover at the
// nearest state that shifts the error token, or skip the look-ahead.
Parser::Step Parser::error() {
  if (error_state_ == 0) {
    fill_expected_tokens();
    mdl_yyerror("syntax error");
    ++mdl_yynerrs;
  }
  if (error_state_ == 3) {
    if (mdl_yychar == 0) return Step::abort;
    mdl_yychar = kNoToken;
    return Step::next;
  }
  error_state_ = 3;
  while (stack_.depth > 0) {
    const int action = action_of(top(), kErrorToken);
    if (is_shift(action)) return enter(action - 1, mdl_null_yacc_tree) ? Step::next : Step::abort;
    --stack_.depth;
  }
  return Step::abort;
}

int Parser::run() {
  mdl_yychar = kNoToken;
  mdl_yynerrs = 0;
  mdl_yyslisti = 0;
  if (!enter(0, mdl_null_yacc_tree)) return 1;
  for (;;) {
    switch (step()) {
      case Step::next:
        break;
      case Step::accept:
        return 0;
      case Step::abort:
        return 1;
    }
  }
}

}  // namespace

int mdl_yyparse() {
  // The stacks are large; they live on the heap for the parse.
  auto parser = std::make_unique<Parser>();
  return parser->run();
}

const char* mdl_parse_tdf(const char* path) {
  if (!mdl_init_yylex_is_ok(path)) {
    mdl_msg(MDL_MSG_CANNOT_OPEN, path);
    return path;
  }
  mdl_ok_to_build_tree = 1;
  mdl_lookbehind = 0;
  mdl_replaced_end_with_end_if = 0;
  mdl_yyparse();
  mdl_close_yylex();
  return path;
}

void mdl_clean_up_parser() {}
