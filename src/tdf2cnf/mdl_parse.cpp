// The parser: runs the LALR(1) automaton that bison builds from
// mdl_grammar.y (its tables packed by row displacement, small enough to stay
// in the cache) over the token stream, with default reductions, a stack of
// 300 states, and error recovery at the grammar's error rules (a second
// error is reported only after three tokens were shifted).  It keeps the
// states entered since the last shift; at a syntax error the tokens those
// states could have shifted are what the message says was expected.

#include "tdf2cnf/mdl_parse.h"

#include <array>
#include <cstdint>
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

// The action of a state for a terminal column, from the packed tables: 0
// when the state has none of its own for it.  A state whose row base is
// negative has no actions of its own at all and takes its default without
// reading the look-ahead.
inline int packed_action(int state, const tables::Row& row, int column) {
  const tables::Packed& entry = tables::kPackedAction[row.base + column];
  return entry.check == state ? entry.value : 0;
}

// The action of a state for a token: 0 when the token has none of its own.
int action_of(int state, int code) {
  const int column = column_of(code);
  const tables::Row& row = tables::kStateRow[state];
  return column == tables::kNoColumn || row.base < 0 ? 0 : packed_action(state, row, column);
}

// How a rule's value is made.  keep: a rule of length one or more whose
// action passes $1 up and does nothing else; reducing it leaves the value on
// the stack where it is.  tree: the action builds a tree and the value is
// that tree alone; the parser writes it in place of the symbols taken off.
// run: any other action, whose value is copied there.
enum class Reduce : unsigned char { run, keep, tree };
const auto kReduceBy = [] {
  std::array<Reduce, tables::kRules> by{};
  for (int r = 0; r < tables::kRules; ++r) {
    if (tables::kRuleLength[r] > 0 && mdl_rule_passes_first_value(r)) {
      by[r] = Reduce::keep;
    } else if (mdl_rule_builds_tree(r)) {
      by[r] = Reduce::tree;
    }
  }
  return by;
}();

// What a reduction by a rule reads, in one eight-byte record: the symbols it
// takes off, how its value is made, and the packed goto row of its
// left-hand side.
struct RuleStep {
  std::uint8_t length;
  Reduce by;
  std::int16_t lhs;
  std::int16_t goto_base;
  std::int16_t goto_fallback;
};
static_assert(sizeof(RuleStep) == 8);
const auto kRuleStep = [] {
  std::array<RuleStep, tables::kRules> steps{};
  for (int r = 0; r < tables::kRules; ++r) {
    const int lhs = tables::kRuleLhs[r];
    steps[r] = {static_cast<std::uint8_t>(tables::kRuleLength[r]), kReduceBy[r],
                static_cast<std::int16_t>(lhs), tables::kGotoRow[lhs].base, tables::kGotoRow[lhs].fallback};
  }
  return steps;
}();

// The state after reducing by a rule from a state (one that has a goto on
// its left-hand side).
inline int goto_after(const RuleStep& step, int state) {
  const tables::Packed& entry = tables::kPackedGoto[step.goto_base + state];
  return entry.check == step.lhs ? entry.value : step.goto_fallback;
}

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
  // Whether a stack of depth states has no room for another (reported).
  static bool full(int depth) {
    if (depth < mdl_yymaxdepth) return false;
    mdl_yyerror("yacc stack overflow");
    return true;
  }
  bool enter(int state, const mdl_yacc_tree& value) {
    if (full(stack_.depth)) return false;
    stack_.values[stack_.depth] = value;
    stack_.states[stack_.depth] = state;
    ++stack_.depth;
    note_entered(state);
    return true;
  }
  // Keeps the state in the list of the states entered since the last shift.
  static void note_entered(int state) {
    if (mdl_yyslisti < MDL_YYSLIST_SIZE) mdl_yyslist[mdl_yyslisti] = state;
    ++mdl_yyslisti;
  }
  int top() const { return stack_.states[stack_.depth - 1]; }

  Step error();
  Step moves();

  Stack stack_;
  int error_state_ = 0;
};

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

// The moves from the state on top of the stack up to an accept, an abort
// or a syntax error (which is left to error()).  The depth, the state on
// top, the look-ahead's column, the error state and the count of the
// states entered since the last shift are kept in locals while the moves
// go on: the rule actions and the scanner, which see the stack's values,
// cannot move them, and only a syntax error reads that list.  Shifts are
// told apart first, then reductions by an action of the state, then its
// default.
Parser::Step Parser::moves() {
  int depth = stack_.depth;
  int state = stack_.states[depth - 1];
  int entered = mdl_yyslisti < MDL_YYSLIST_SIZE ? mdl_yyslisti : MDL_YYSLIST_SIZE;
  int column = lookahead_column;
  int error_state = error_state_;
  const auto note = [&entered](int s) {
    if (entered < MDL_YYSLIST_SIZE) mdl_yyslist[entered++] = s;
  };
  const auto leave = [&] {
    stack_.depth = depth;
    mdl_yyslisti = entered;
    error_state_ = error_state;
  };
  for (;;) {
    const tables::Row& row = tables::kStateRow[state];
    int action = 0;
    if (row.base >= 0) {
      if (mdl_yychar == kNoToken) {
        read_lookahead();
        column = lookahead_column;
      }
      if (column != tables::kNoColumn) action = packed_action(state, row, column);
    }
    if (action > 0) {
      if (action == tables::kAccept) {
        leave();
        return Step::accept;
      }
      // Shift.
      entered = 0;
      mdl_yychar = kNoToken;
      if (error_state != 0) [[unlikely]]
        --error_state;
      if (full(depth)) {
        leave();
        return Step::abort;
      }
      state = action - 1;
      stack_.values[depth] = mdl_yylval;
      stack_.states[depth] = state;
      ++depth;
      note(state);
      continue;
    }
    int rule;
    if (action < 0) {
      if (action == tables::kExplicitError) break;
      rule = -action;
    } else {
      const int fallback = row.fallback;
      if (fallback == tables::kAccept) {
        leave();
        return Step::accept;
      }
      if (fallback == 0) break;
      rule = fallback;
    }
    // Reduce.
    const RuleStep& step = kRuleStep[rule];
    const int length = step.length;
    depth -= length;
    state = goto_after(step, stack_.states[depth - 1]);
    const Reduce by = step.by;
    if (by == Reduce::tree) {
      mdl_tree* const built = mdl_reduce_rule_to_tree(rule, &stack_.values[depth], length);
      if (full(depth)) {
        leave();
        return Step::abort;
      }
      stack_.values[depth] = mdl_null_yacc_tree;
      stack_.values[depth].tree = built;
    } else if (by == Reduce::run) {
      mdl_yyval = mdl_reduce_rule(rule, &stack_.values[depth], length);
      if (full(depth)) {
        leave();
        return Step::abort;
      }
      stack_.values[depth] = mdl_yyval;
    }
    // Reduce::keep leaves the value in the place of the symbols just taken off.
    stack_.states[depth] = state;
    ++depth;
    note(state);
  }
  leave();
  return Step::next;
}

int Parser::run() {
  mdl_yychar = kNoToken;
  mdl_yynerrs = 0;
  mdl_yyslisti = 0;
  if (!enter(0, mdl_null_yacc_tree)) return 1;
  for (;;) {
    switch (moves()) {
      case Step::accept:
        return 0;
      case Step::abort:
        return 1;
      case Step::next:
        break;
    }
    // A syntax error.
    switch (error()) {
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
