// The actions of the grammar's rules, by rule number (mdl_grammar.y).  Most
// rules build one node from the values of their symbols ($1 is rhs[0]), pass
// one symbol's value up, make a leaf of a token or roll a chain into a list;
// those are tables below.  The rest are written out: they retype, relocate
// or mark trees, build two-dimensional array references, report accepted
// variant keywords and bare ENDs, and record the extent of DESIGN and
// OPTIONS sections.

#include <array>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_phases.h"

// Maps the number of a reduced grammar rule to the value its reduction yields. Four tables and a
// list of special rule numbers are folded at compile time into kActions, one entry per rule, and
// mdl_reduce_rule switches on the entry's kind. Special rules go on to one of two hand-written
// switches, split at rule 150. mdl_reduce_rule_to_tree does the same work but hands back a bare
// tree node. The three globals below carry state from one reduction to a later one: an open
// section, its first line, and an IF closed by a bare END.
int mdl_lookbehind = 0;
// Line of the keyword that opened the section; it has meaning only while mdl_lookbehind is
// nonzero.
int mdl_block_begin = 0;
// Set by rule 129 and consumed by rule 126, when the IF statement itself is reduced.
int mdl_replaced_end_with_end_if = 0;

namespace {

constexpr msg_id kVariantKeyword = 0x571F0087;
constexpr msg_id kBareEndClosedIf = 0x4D1F008F;

constexpr int kDesignBlock = 1;
constexpr int kOptionsBlock = 2;
// Size of kActions, so valid rule numbers run from 1 to 387. Index 0 exists but stands for no
// rule.
constexpr int kRules = 388;

using Y = mdl_yacc_tree;

// A rule that builds one node: its type, and the symbols ($n, 0 for none)
// that give its LEFT, its location and entry (the middle) and its RIGHT.
struct NodeRule {
  // For example, {12, DEFINE_OP, 2, 1, 3} makes a DEFINE_OP with $2 on the left and $3 on the
  // right, placed at the location of $1.
  short rule;
  short type;
  signed char left, middle, right;
};

// clang-format off
constexpr NodeRule kNodeRules[] = {
    {12, DEFINE_OP, 2, 1, 3},             {13, DEFINE_BODY_OP, 2, 3, 5},        {16, PARAM_DEF_OP, 3, 1, 0},
    {17, PROPERTY_OP, 1, 1, 2},           {20, TITLE_OP, 2, 1, 0},              {21, CONSTANT_DEF_OP, 2, 3, 4},
    {22, PROTO_DEF_OP, 2, 1, 3},          {30, OPTION_OP, 1, 2, 3},             {40, DEVICE_HEADER_OP, 1, 2, 3},
    {41, DEVICE_HEADER_OP, 0, 1, 2},      {50, RESOURCE_OP, 1, 2, 3},           {51, RESOURCE_ASSIGN_OP, 1, 0, 2},
    {55, PORT_OP, 1, 0, 2},               {64, CONNECTED_PINS_DEF_OP, 0, 1, 2}, {65, BEHAVIOR_DEF_OP, 2, 1, 3},
    {66, BEHAVIOR_HEADER_OP, 1, 2, 3},    {68, PARAMETER_OP, 1, 2, 3},          {69, PARAMETER_TYPE_OP, 1, 0, 2},
    {79, BEHAVIOR_BODY_OP, 1, 2, 3},      {82, VARIABLE_OP, 1, 2, 3},           {84, PARAM_DEF_OP, 1, 1, 2},
    {90, RAM_OP, 3, 1, 8},                {91, RAM_ATTRIB_OP, 1, 1, 3},         {92, IFGEN_OP, 2, 1, 3},
    {93, IFGEN_BODY_OP, 2, 1, 3},         {96, MACHINE_DEF_OP, 2, 1, 3},        {97, MACHINE_DEF_OP, 0, 1, 0},
    {101, STATE_DEF_OP, 1, 0, 2},         {107, RANGE_OP, 1, 2, 3},             {111, ASSIGN_OP, 1, 2, 3},
    {119, CASE_OP, 2, 1, 4},              {120, CASE_OP, 2, 1, 4},              {124, WHEN_OP, 2, 1, 4},
    {125, OTHERS_OP, 0, 1, 4},            {130, IF_BODY_OP, 2, 1, 3},           {135, IFGEN_OP, 2, 1, 3},
    {136, IFGEN_BODY_OP, 2, 1, 3},        {139, FORGEN_OP, 2, 1, 3},            {141, FOR_ITERATOR_OP, 1, 2, 3},
    {142, RANGE_OP, 1, 2, 3},             {143, TABLE_OP, 2, 1, 3},             {147, TABLE_BODY_OP, 2, 1, 4},
    {152, GROUP_OP, 1, 2, 3},             {157, ARRAY_OP, 1, 2, 3},             {160, GROUP_OP, 1, 2, 3},
    {163, ARRAY_OP, 1, 2, 3},             {167, GROUP_OP, 1, 2, 3},             {176, GROUP_OP, 1, 2, 3},
    {178, DOT_OP, 1, 2, 3},               {184, NOT_OP, 2, 1, 0},               {187, GROUP_OP, 1, 2, 3},
    {189, DOT_OP, 1, 2, 3},               {200, UNARY_MINUS_OP, 2, 1, 0},       {202, COND_OP, 1, 2, 3},
    {203, PLUS_OP, 1, 2, 3},              {204, MINUS_OP, 1, 2, 3},             {205, MULT_OP, 1, 2, 3},
    {206, POWER_OP, 1, 2, 3},             {207, MOD_OP, 1, 2, 3},               {208, DIV_OP, 1, 2, 3},
    {209, DIV_OP, 1, 2, 3},               {210, LOG2_OP, 3, 1, 0},              {211, EQ_OP, 1, 2, 3},
    {212, GE_OP, 1, 2, 3},                {213, GT_OP, 1, 2, 3},                {214, LE_OP, 1, 2, 3},
    {215, LT_OP, 1, 2, 3},                {216, NE_OP, 1, 2, 3},                {217, OR_OP, 1, 2, 3},
    {218, NOR_OP, 1, 2, 3},               {219, NOT_OP, 2, 1, 0},               {220, AND_OP, 1, 2, 3},
    {221, NAND_OP, 1, 2, 3},              {222, XOR_OP, 1, 2, 3},               {223, XNOR_OP, 1, 2, 3},
    {224, FUNC_OP, 1, 1, 2},              {225, FUNC_OP, 1, 1, 2},              {226, COND_OP, 1, 2, 3},
    {227, PARAMETER_LIST_OP, 2, 3, 4},    {231, ASSIGN_OP, 2, 3, 4},            {237, GROUP_OP, 1, 2, 3},
    {247, GROUP_OP, 1, 2, 3},             {250, DEFAULT_DEF_OP, 1, 2, 3},       {251, ASSERT_STATEMENT_OP, 2, 1, 3},
    {254, ASSERT_LIST_OP, 1, 0, 2},       {256, REPORT_OP, 2, 1, 3},            {259, ASSERT_LIST_OP, 1, 0, 2},
    {313, ARCH_LIST_OP, 1, 0, 2},         {316, OPTION_LIST_OP, 1, 2, 3},       {320, DEVICE_LIST_OP, 1, 0, 2},
    {323, RESOURCE_LIST_OP, 1, 2, 3},     {326, REPORT_LIST_OP, 1, 2, 3},       {329, ASSIGN_LIST_OP, 1, 2, 3},
    {331, ASSIGN_LIST_OP, 1, 2, 3},       {333, PROPERTY_LIST_OP, 1, 2, 3},     {340, PARAMETER_LIST_OP, 1, 0, 3},
    {346, RAM_ATTRIB_LIST_OP, 1, 0, 3},   {350, VARIABLE_LIST_OP, 1, 0, 2},     {353, STATE_LIST_OP, 1, 2, 3},
    {357, STATEMENT_LIST_OP, 1, 0, 2},    {359, WHEN_LIST_OP, 1, 0, 2},         {361, WHEN_LIST_OP, 1, 0, 2},
    {363, CGROUP_LIST_OP, 1, 2, 3},       {366, IDENT_LIST_OP, 1, 2, 3},        {369, RGROUP_LIST_OP, 1, 2, 3},
    {372, LGROUP_LIST_OP, 1, 2, 3},       {376, DEFAULT_LIST_OP, 1, 0, 2},      {380, STATEMENT_LIST_OP, 1, 0, 2},
    {382, TABLE_ASSIGN_OP, 0, 1, 1},      {385, TABLE_EQ_OP, 0, 1, 1},
};

// Rules that pass the value of one of their symbols up: {rule, $n}.  Rules
// not listed anywhere pass $1 up (none when they are empty).
constexpr short kPassRules[][2] = {
    {19, 2}, {26, 3}, {34, 2}, {47, 2}, {53, 2}, {62, 2}, {76, 2}, {81, 2}, {95, 3}, {99, 4}, {100, 4},
    {103, 2}, {134, 2}, {138, 3}, {140, 2}, {158, 2}, {165, 2}, {173, 2}, {179, 2}, {201, 2}, {232, 2},
    {234, 3}, {244, 2}, {261, 2}, {263, 2},
};

// Terminal wrappers, rules 264 to 278: a leaf of the token.
constexpr short kLeafTypes[] = {
    BASED_NUMBER_OP, IDENTIFIER_OP, NUMBER_OP, STRING_OP, VCC_OP, GND_OP, INPUT_OP, OUTPUT_OP, BIDIR_OP,
    BURIED_OP, MACRO_OP, MACHINE_INPUT_OP, MACHINE_OUTPUT_OP, NODE_OP, TRI_NODE_OP,
};

// List completion, rules 283 to 306: the chain of $1 rolled into a list.
constexpr short kListTypes[] = {
    ASSIGN_LIST_OP, ASSIGN_LIST_OP, DESIGN_LIST_OP, ARCH_LIST_OP, OPTION_LIST_OP, DEVICE_LIST_OP,
    RESOURCE_LIST_OP, PARAMETER_LIST_OP, RAM_ATTRIB_LIST_OP, PROPERTY_LIST_OP, VARIABLE_LIST_OP, STATE_LIST_OP,
    STATEMENT_LIST_OP, WHEN_LIST_OP, WHEN_LIST_OP, CGROUP_LIST_OP, REPORT_LIST_OP, RGROUP_LIST_OP,
    LGROUP_LIST_OP, STATEMENT_LIST_OP, DEFAULT_LIST_OP, STATEMENT_LIST_OP, AND_OP, IDENT_LIST_OP,
};
// clang-format on

enum class Kind : unsigned char { first, pass, node, leaf, list, special };

// What the fields mean depends on the kind. A node uses all of them, a leaf or list only the type,
// and a pass keeps its $n in left. A first or special action needs nothing but the kind.
struct Action {
  Kind kind = Kind::first;
  short type = 0;
  signed char left = 0, middle = 0, right = 0;
};

// The action of every rule, from the tables; the rest are written out below.
constexpr std::array<Action, kRules> kActions = [] {
  // Every entry starts as Kind::first, which is how a rule named in no table comes to pass $1 up.
  // Since this runs at compile time, a rule number outside the array stops the build.
  std::array<Action, kRules> a{};
  for (const NodeRule& n : kNodeRules) a[n.rule] = {Kind::node, n.type, n.left, n.middle, n.right};
  for (const auto& p : kPassRules) a[p[0]] = {Kind::pass, 0, static_cast<signed char>(p[1]), 0, 0};
  // The tables are positional: rule 266 takes kLeafTypes[2], NUMBER_OP. Inserting a grammar rule
  // in this range shifts every type after it, so the table and the bounds must change together.
  for (int r = 264; r <= 278; ++r) a[r] = {Kind::leaf, kLeafTypes[r - 264], 0, 0, 0};
  // Rule 283 takes the first list type and rule 306 the 24th, IDENT_LIST_OP.
  for (int r = 283; r <= 306; ++r) a[r] = {Kind::list, kListTypes[r - 283], 0, 0, 0};
  for (int r : {1,   2,   23,  24,  29,  31,  33,  39,  43,  44,  46,  63,  67,  85,  122, 123, 126, 128,
                129, 132, 133, 145, 146, 148, 150, 156, 162, 164, 169, 170, 171, 172, 174, 177, 181, 182,
                183, 185, 188, 190, 191, 192, 193, 199, 228, 235, 238, 245, 248, 249, 307, 309, 383, 386}) {
    // Each number listed here needs a case in the hand-written switch for its half of the rules;
    // without one, the default there quietly passes $1 up.
    a[r].kind = Kind::special;
  }
  return a;
}();

// $n of the rule's values, none for 0.
const Y& symbol(const Y* v, int n) { return n == 0 ? mdl_null_yacc_tree : v[n - 1]; }
// $1, none for a rule of length 0.
const Y& first_value(const Y* v, int length) { return length > 0 ? v[0] : mdl_null_yacc_tree; }

Y tree(int type, const Y& left, const Y& middle, const Y& right) {
  return mdl_make_yacc_tree(type, left, middle, right);
}
Y list(int type, const Y& chain) { return mdl_roll_yacc_tree_into_list(type, chain); }
// The leaf of an empty group element, made from the token after it.
Y placeholder() { return mdl_make_yacc_node(PLACEHOLDER_OP, mdl_yylval); }
// Hands back the value it was given, so that a retyping can stand as an argument inside a call to
// tree.
Y retyped(int type, const Y& value) {
  mdl_change_yacc_type(type, value);
  return value;
}
// Moves a value to the location of another token. Rules 39, 63 and 249 use it to place $2 at the
// location of $1.
Y relocated(const Y& value, const Y& token) {
  mdl_change_yacc_location(token.location, value);
  return value;
}

void variant_keyword(const Y& keyword, const char* preferred, const char* used) {
  mdl_locate_msg(keyword.location, kVariantKeyword, preferred, used);
}

void begin_design_block(int kind, const Y& keyword) {
  mdl_lookbehind = kind;
  mdl_block_begin = keyword.location.line;
}

void end_design_block(const Y& semicolon) {
  if (mdl_lookbehind == 0) return;
  mdl_report_design_block(mdl_block_begin, semicolon.location.line);
  mdl_lookbehind = 0;
}

Y if_statement(const Y* v) {
  const Y result = tree(IF_OP, v[1], v[0], v[2]);
  // Rule 129 left this mark when a bare END closed the IF. The message is placed at the IF
  // keyword, whose line is known only now, and the mark is cleared so that the next IF does not
  // inherit it.
  if (mdl_replaced_end_with_end_if) {
    mdl_locate_msg(v[0].location, kBareEndClosedIf, "END IF", static_cast<int>(v[0].location.line));
    mdl_replaced_end_with_end_if = 0;
  }
  return result;
}

Y quoted_identifier(const Y& string) {
  if (mdl_ok_to_build_tree && string.tree != nullptr) {
    mdl_change_yacc_type(IDENTIFIER_OP, string);
    // The leaf has been retyped to an identifier before its entry is looked up. The entry can be
    // null, and then no mark is made.
    if (mdl_symbol* entry = mdl_info(string.tree)) entry->flags2.is_quoted_id = 1;
  }
  return string;
}

Y parenthesized(const Y& group) {
  // Marks the node itself instead of adding one for the parentheses, so the shape of the tree is
  // the same with or without them.
  if (mdl_ok_to_build_tree && group.tree != nullptr) group.tree->flags.parenthesized = 1;
  return group;
}

Y complete_design(const Y* v, bool empty) {
  if (!empty) {
    mdl_parse_tree = v[0].tree;
    return v[0];
  }
  // An empty design still yields a NULL_OP node, so a null mdl_parse_tree in this case means that
  // trees are not being built.
  mdl_parse_tree = mdl_ok_to_build_tree ? mdl_new_tree(NULL_OP) : nullptr;
  Y value{};
  value.tree = mdl_parse_tree;
  return value;
}

// clang-format off
// Sections, headers, statements and variant keywords.
Y reduce_statement_rule(int rule, const Y* v, const Y& passed) {
  switch (rule) {
    case 1: return complete_design(v, false);
    case 2: return complete_design(v, true);
    case 23: return tree(PROTO_DEF_OP, retyped(IDENTIFIER_OP, v[1]), v[0], v[2]);
    // Seven symbols go into two nodes: the outer one holds $4 and, on its right, a PROTO_PORT_OP
    // made of $2, $5 and $7.
    case 24: return tree(PARAM_DEF_OP, v[3], v[2], tree(PROTO_PORT_OP, v[1], v[4], v[6]));
    case 29: begin_design_block(kOptionsBlock, v[0]); return v[1];
    case 31: {
      const Y result = tree(ARCH_DEF_OP, v[2], v[0], v[3]);
      // Opens the section at the line of $1; rule 307 or 309 closes it at the semicolon.
      begin_design_block(kDesignBlock, v[0]);
      return result;
    }
    case 33: return list(ARCH_LIST_OP, v[0]);
    case 39: return tree(DEVICE_DEF_OP, relocated(v[1], v[0]), v[0], v[2]);
    case 43: case 44: return retyped(STRING_OP, v[0]);
    case 46: return list(DEVICE_LIST_OP, v[0]);
    case 63: return tree(CLIQUE_DEF_OP, relocated(v[1], v[0]), v[0], v[2]);
    case 67: return tree(BEHAVIOR_HEADER_OP, retyped(IDENTIFIER_OP, v[0]), v[1], v[2]);
    case 85: return tree(PARAM_DEF_OP, retyped(IDENTIFIER_OP, v[0]), v[0], v[1]);
    // The variant spellings are only reported. The value goes up as it would for the preferred
    // keyword, and the parse continues.
    case 122: variant_keyword(v[0], "END CASE", "ENDCASE"); return passed;
    case 123: variant_keyword(v[0], "END CASE", "END"); return passed;
    case 126: return if_statement(v);
    case 128: variant_keyword(v[0], "END IF", "ENDIF"); return passed;
    case 129:
      variant_keyword(v[0], "END IF", "END");
      mdl_replaced_end_with_end_if = 1;
      return passed;
    case 133: variant_keyword(v[0], "ELSIF", "ELSEIF"); [[fallthrough]];
    // An ELSIF arm becomes an IF_OP of its own inside a statement list, so a chain of arms turns
    // into nested IFs.
    case 132: return list(STATEMENT_LIST_OP, tree(IF_OP, v[1], v[0], v[2]));
    case 145: variant_keyword(v[0], "END TABLE", "ENDTABLE"); return passed;
    case 146: variant_keyword(v[0], "END TABLE", "END"); return passed;
    // Builds an IF from $1 and $3 whose body has only a left part; the right one stays empty.
    case 148: return tree(IF_OP, v[0], v[1], tree(IF_BODY_OP, v[2], mdl_null_yacc_tree, mdl_null_yacc_tree));
    default: return passed;
  }
}

// Groups, names, values, calls, DEFAULTS and the list bodies.
Y reduce_group_rule(int rule, const Y* v, const Y& passed) {
  switch (rule) {
    case 150: return retyped(MACHINE_IDENTIFIER_OP, v[1]);
    case 156: case 162: case 169: return retyped(IDENTIFIER_OP, v[0]);
    // These three lines differ in which index expressions they hand over: both for a full
    // two-dimensional reference, only the second when the first brackets are empty, and only the
    // first when the second are.
    case 164: case 172: case 183: case 193: return mdl_make_td_array(v[1], v[0], v[2], v[5]);
    case 170: case 181: case 191: return mdl_second_brackets_case(v[1], v[0], v[2]);
    case 171: case 182: case 192: return mdl_first_brackets_case(v[1], v[0], v[2], v[4]);
    case 174: case 185: case 235: case 245: return placeholder();
    // A group that ends in a comma gets a placeholder as its right element, so the empty position
    // still counts as one.
    case 177: case 188: case 238: case 248: return tree(GROUP_OP, v[0], v[1], placeholder());
    case 190: return parenthesized(v[1]);
    case 199: return quoted_identifier(v[0]);
    // The location comes from mdl_yylval, the token last read, and not from one of the rule's own
    // symbols.
    case 228: return tree(PARAMETER_LIST_OP, v[0], mdl_yylval, v[1]);
    case 249: return relocated(v[1], v[0]);
    case 307: end_design_block(v[1]); return passed;
    case 309: {
      // The semicolon is $3 here and $2 in rule 307, because this rule has the list so far in
      // front.
      end_design_block(v[2]);
      return tree(DESIGN_LIST_OP, v[0], mdl_null_yacc_tree, v[1]);
    }
    // Wraps $3 in the same TABLE_ASSIGN_OP that rule 382 builds for the first entry, so later
    // entries look like the first. Rule 386 does this for TABLE_EQ_OP and rule 385.
    case 383: return tree(STATEMENT_LIST_OP, v[0], v[1], tree(TABLE_ASSIGN_OP, mdl_null_yacc_tree, v[2], v[2]));
    case 386: return tree(AND_OP, v[0], v[1], tree(TABLE_EQ_OP, mdl_null_yacc_tree, v[2], v[2]));
    default: return passed;
  }
}
// clang-format on

// The written-out actions, kept apart from the table-driven ones, which are
// most of the reductions of a parse.
[[gnu::noinline]] Y reduce_special_rule(int rule, const Y* v, int length) {
  // Goes through first_value because a special rule may be empty, in which case v[0] must not be
  // read.
  const Y& passed = first_value(v, length);
  // The split has to match the cases: 148 is the last rule in the first switch and 150 the first
  // in the second.
  return rule < 150 ? reduce_statement_rule(rule, v, passed) : reduce_group_rule(rule, v, passed);
}

}  // namespace

// Lets a caller find out that a reduction would do no more than hand $1 up. Numbers out of range
// answer false, although mdl_reduce_rule passes $1 up for them too.
bool mdl_rule_passes_first_value(int rule) {
  return rule > 0 && rule < kRules && kActions[static_cast<std::size_t>(rule)].kind == Kind::first;
}

bool mdl_rule_builds_tree(int rule) {
  if (rule <= 0 || rule >= kRules) return false;
  const Kind kind = kActions[static_cast<std::size_t>(rule)].kind;
  // Special rules answer false even where they build nodes, because their side effects and values
  // go through mdl_reduce_rule.
  return kind == Kind::node || kind == Kind::leaf || kind == Kind::list;
}

mdl_tree* mdl_reduce_rule_to_tree(int rule, const mdl_yacc_tree* rhs, int length) {
  // There is no range test here, unlike in mdl_reduce_rule, so the caller must pass a number below
  // kRules that is not negative.
  const Action& a = kActions[static_cast<std::size_t>(rule)];
  switch (a.kind) {
    case Kind::node:
      return mdl_build_yacc_tree(a.type, symbol(rhs, a.left), symbol(rhs, a.middle), symbol(rhs, a.right));
    case Kind::leaf:
      return mdl_build_yacc_node(a.type, rhs[0]);
    case Kind::list:
      return mdl_roll_chain_into_list(a.type, rhs[0]);
    default:
      // First, pass and special rules take the general path, and only the tree of the resulting
      // value is kept.
      return mdl_reduce_rule(rule, rhs, length).tree;
  }
}

mdl_yacc_tree mdl_reduce_rule(int rule, const mdl_yacc_tree* rhs, int length) {
  if (rule <= 0 || rule >= kRules) return first_value(rhs, length);
  const Action& a = kActions[static_cast<std::size_t>(rule)];
  switch (a.kind) {
    case Kind::first:
      return first_value(rhs, length);
    case Kind::pass:
      return symbol(rhs, a.left);
    case Kind::node:
      return tree(a.type, symbol(rhs, a.left), symbol(rhs, a.middle), symbol(rhs, a.right));
    case Kind::leaf:
      // Leaf and list rules read rhs[0] without looking at length, so the rules given these kinds
      // must have at least one symbol.
      return mdl_make_yacc_node(a.type, rhs[0]);
    case Kind::list:
      return list(a.type, rhs[0]);
    case Kind::special:
      return reduce_special_rule(rule, rhs, length);
  }
  return first_value(rhs, length);
}
