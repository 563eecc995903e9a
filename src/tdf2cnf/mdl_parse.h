// The OHDL parser (mdl_parse.cpp), the actions of its rules (mdl_yacc.cpp),
// the parse-tree builders they call (mdl_build.cpp) and the reporting of
// syntax errors (mdl_error.cpp).
//
// The grammar is mdl_grammar.y; bison builds its LALR(1) automaton at build
// time and the parser runs it with a loop of its own, which keeps the states
// entered since the last shift so that a syntax error can say which tokens
// would have been accepted.
#pragma once

#include "tdf2cnf/mdl_tree.h"

// The value every grammar symbol carries; the parser copies one at every
// shift and reduction, so the flag sits beside the location, in the bytes
// before the first pointer.
struct mdl_yacc_tree {
  mdl_location location;
  bool upper_case;            // a name written without lower-case letters
  mdl_symbol* info;           // entry the token stream attached to a token
  mdl_symbol* instance_name;  // of a function called after an instance name
  mdl_tree* tree;             // the node built for the symbol; none for a token
};
static_assert(sizeof(void*) != 8 || sizeof(mdl_yacc_tree) == 40, "five words on a 64-bit target");

inline constexpr mdl_yacc_tree mdl_null_yacc_tree{};

// --- Parser (mdl_parse.cpp) ------------------------------------------------------------------

inline constexpr int mdl_yymaxdepth = 300;
inline constexpr int MDL_YYSLIST_SIZE = 20;
inline constexpr int MDL_YYTLIST_SIZE = 25;

extern mdl_yacc_tree mdl_yylval;  // value of the token last read
extern mdl_yacc_tree mdl_yyval;   // value of the rule last reduced by a written-out action
extern int mdl_yychar;            // the look-ahead token, -1 when none is held
extern int mdl_yynerrs;
extern int mdl_yyslist[MDL_YYSLIST_SIZE];  // states entered since the last shift
extern int mdl_yyslisti;
extern int mdl_yytlist[MDL_YYTLIST_SIZE];  // tokens that could have been shifted
extern int mdl_yytlisti;

// Parses one text design file into mdl_parse_tree; returns path.  A file that
// cannot be opened is a fatal message.
const char* mdl_parse_tdf(const char* path);
// The parser: 0 accepted (also after recovered errors), 1 abandoned.
int mdl_yyparse();
// The parser's step of the clean-up (it holds no file).
void mdl_clean_up_parser();

// --- Rule actions (mdl_yacc.cpp) -------------------------------------------------------------

extern int mdl_lookbehind;   // design block pending: 0 none, 1 DESIGN, 2 OPTIONS
extern int mdl_block_begin;  // line of the keyword that began it
extern int mdl_replaced_end_with_end_if;

// Runs the action of a rule over the values of its right-hand side
// (rhs[0] is $1); returns the value of the left-hand side.
mdl_yacc_tree mdl_reduce_rule(int rule, const mdl_yacc_tree* rhs, int length);
// True when the rule's action does nothing but pass the value of $1 up (the
// parser then leaves that value where it is).
bool mdl_rule_passes_first_value(int rule);
// True when the rule's action builds one node, a leaf or a list and its
// value is that tree alone, every other field empty (most reductions).
bool mdl_rule_builds_tree(int rule);
// Runs such a rule's action: the tree of its value, null for the empty value.
// The parser writes the value itself, so no value is copied out of the call.
mdl_tree* mdl_reduce_rule_to_tree(int rule, const mdl_yacc_tree* rhs, int length);

// --- Tree builders (mdl_build.cpp) -----------------------------------------------------------

extern int mdl_ok_to_build_tree;

bool mdl_is_null_yacc_tree(const mdl_yacc_tree& value);
// A leaf of the type from a token.
mdl_yacc_tree mdl_make_yacc_node(int type, const mdl_yacc_tree& token);
// A node of the type: children from left and right, location and entry from middle.
mdl_yacc_tree mdl_make_yacc_tree(int type, const mdl_yacc_tree& left, const mdl_yacc_tree& middle,
                                 const mdl_yacc_tree& right);
// A left-nested chain of list nodes turned into a right-linked list.
mdl_yacc_tree mdl_roll_yacc_tree_into_list(int type, const mdl_yacc_tree& chain);
// The same three, giving the tree of the value (null for the empty value).
mdl_tree* mdl_build_yacc_node(int type, const mdl_yacc_tree& token);
mdl_tree* mdl_build_yacc_tree(int type, const mdl_yacc_tree& left, const mdl_yacc_tree& middle,
                              const mdl_yacc_tree& right);
mdl_tree* mdl_roll_chain_into_list(int type, const mdl_yacc_tree& chain);
// name[range1][range2].
mdl_yacc_tree mdl_make_td_array(const mdl_yacc_tree& bracket, const mdl_yacc_tree& name,
                                const mdl_yacc_tree& range1, const mdl_yacc_tree& range2);
// name[range], where a name ending in digits and '_' spells a second dimension.
mdl_yacc_tree mdl_second_brackets_case(const mdl_yacc_tree& bracket, const mdl_yacc_tree& name,
                                       const mdl_yacc_tree& range);
// name[range]_k.
mdl_yacc_tree mdl_first_brackets_case(const mdl_yacc_tree& bracket, const mdl_yacc_tree& name,
                                      const mdl_yacc_tree& range, const mdl_yacc_tree& suffix);
int mdl_change_yacc_type(int type, const mdl_yacc_tree& value);
mdl_location mdl_change_yacc_location(mdl_location location, const mdl_yacc_tree& value);

// --- Syntax errors (mdl_error.cpp) -----------------------------------------------------------

inline constexpr int MDL_EXPECTED_TEXT_SIZE = 151;  // 150 characters

void mdl_yyerror(const char* text);
void mdl_report_yacc_syntax_error();
void mdl_abbreviate_mdl_yytlist();
void mdl_sort_mdl_yytlist();
bool mdl_token_is_in_mdl_yytlist(int code);
void mdl_delete_token_from_yytlist(int code);
void mdl_append_token_to_string(char* text, const char* prefix, int code, const char* suffix, int size);
