// The actions of the grammar's rules, by rule number (mdl_grammar.y): each
// builds the tree of its construct from the values of the rule's symbols
// ($1 is rhs[0]), and a few report accepted variant keywords, bare ENDs and
// the extent of DESIGN and OPTIONS sections.

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_phases.h"

int mdl_lookbehind = 0;
int mdl_block_begin = 0;
int mdl_replaced_end_with_end_if = 0;

namespace {

constexpr msg_id kVariantKeyword = 0x571F0087;
constexpr msg_id kBareEndClosedIf = 0x4D1F008F;

constexpr int kDesignBlock = 1;
constexpr int kOptionsBlock = 2;

using Y = mdl_yacc_tree;

Y tree(int type, const Y& left, const Y& middle, const Y& right) { return mdl_make_yacc_tree(type, left, middle, right); }
Y leaf(int type, const Y& token) { return mdl_make_yacc_node(type, token); }
Y list(int type, const Y& chain) { return mdl_roll_yacc_tree_into_list(type, chain); }
// The leaf of an empty group element, made from the token after it.
Y placeholder() { return mdl_make_yacc_node(PLACEHOLDER_OP, mdl_yylval); }
Y retyped(int type, const Y& value) {
  mdl_change_yacc_type(type, value);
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
  if (mdl_replaced_end_with_end_if) {
    mdl_locate_msg(v[0].location, kBareEndClosedIf, "END IF", static_cast<int>(v[0].location.line));
    mdl_replaced_end_with_end_if = 0;
  }
  return result;
}

Y quoted_identifier(const Y& string) {
  if (mdl_ok_to_build_tree && string.tree != nullptr) {
    mdl_change_yacc_type(IDENTIFIER_OP, string);
    if (mdl_symbol* entry = mdl_info(string.tree)) entry->flags2.is_quoted_id = 1;
  }
  return string;
}

Y parenthesized(const Y& group) {
  if (mdl_ok_to_build_tree && group.tree != nullptr) group.tree->flags.parenthesized = 1;
  return group;
}

Y relocated(const Y& value, const Y& token) {
  mdl_change_yacc_location(token.location, value);
  return value;
}

Y complete_design(const Y* v, bool empty) {
  if (!empty) {
    mdl_parse_tree = v[0].tree;
    return v[0];
  }
  mdl_parse_tree = mdl_ok_to_build_tree ? mdl_new_tree(NULL_OP) : nullptr;
  Y value{};
  value.tree = mdl_parse_tree;
  return value;
}

// Files, sections, DEFINE, PARAMETERS, TITLE, CONSTANT, FUNCTION, OPTIONS,
// DESIGN and SUBDESIGN headers (rules 1 to 106).
bool reduce_sections(int rule, const Y* v, Y& r) {
  switch (rule) {
    case 1: r = complete_design(v, false); return true;
    case 2: r = complete_design(v, true); return true;
    case 12: r = tree(DEFINE_OP, v[1], v[0], v[2]); return true;
    case 13: r = tree(DEFINE_BODY_OP, v[1], v[2], v[4]); return true;
    case 16: r = tree(PARAM_DEF_OP, v[2], v[0], mdl_null_yacc_tree); return true;
    case 17: r = tree(PROPERTY_OP, v[0], v[0], v[1]); return true;
    case 19: r = v[1]; return true;
    case 20: r = tree(TITLE_OP, v[1], v[0], mdl_null_yacc_tree); return true;
    case 21: r = tree(CONSTANT_DEF_OP, v[1], v[2], v[3]); return true;
    case 22: r = tree(PROTO_DEF_OP, v[1], v[0], v[2]); return true;
    case 23: r = tree(PROTO_DEF_OP, retyped(IDENTIFIER_OP, v[1]), v[0], v[2]); return true;
    case 24: r = tree(PARAM_DEF_OP, v[3], v[2], tree(PROTO_PORT_OP, v[1], v[4], v[6])); return true;
    case 26: r = v[2]; return true;
    case 29:
      begin_design_block(kOptionsBlock, v[0]);
      r = v[1];
      return true;
    case 30: r = tree(OPTION_OP, v[0], v[1], v[2]); return true;
    case 31:
      r = tree(ARCH_DEF_OP, v[2], v[0], v[3]);
      begin_design_block(kDesignBlock, v[0]);
      return true;
    case 33: r = list(ARCH_LIST_OP, v[0]); return true;
    case 34: r = v[1]; return true;
    case 39: r = tree(DEVICE_DEF_OP, relocated(v[1], v[0]), v[0], v[2]); return true;
    case 40: r = tree(DEVICE_HEADER_OP, v[0], v[1], v[2]); return true;
    case 41: r = tree(DEVICE_HEADER_OP, mdl_null_yacc_tree, v[0], v[1]); return true;
    case 43:
    case 44: r = retyped(STRING_OP, v[0]); return true;
    case 46: r = list(DEVICE_LIST_OP, v[0]); return true;
    case 47: r = v[1]; return true;
    case 50: r = tree(RESOURCE_OP, v[0], v[1], v[2]); return true;
    case 51: r = tree(RESOURCE_ASSIGN_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 53: r = v[1]; return true;
    case 55: r = tree(PORT_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 62: r = v[1]; return true;
    case 63: r = tree(CLIQUE_DEF_OP, relocated(v[1], v[0]), v[0], v[2]); return true;
    case 64: r = tree(CONNECTED_PINS_DEF_OP, mdl_null_yacc_tree, v[0], v[1]); return true;
    case 65: r = tree(BEHAVIOR_DEF_OP, v[1], v[0], v[2]); return true;
    case 66: r = tree(BEHAVIOR_HEADER_OP, v[0], v[1], v[2]); return true;
    case 67: r = tree(BEHAVIOR_HEADER_OP, retyped(IDENTIFIER_OP, v[0]), v[1], v[2]); return true;
    case 68: r = tree(PARAMETER_OP, v[0], v[1], v[2]); return true;
    case 69: r = tree(PARAMETER_TYPE_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 76: r = v[1]; return true;
    case 79: r = tree(BEHAVIOR_BODY_OP, v[0], v[1], v[2]); return true;
    case 81: r = v[1]; return true;
    case 82: r = tree(VARIABLE_OP, v[0], v[1], v[2]); return true;
    case 84: r = tree(PARAM_DEF_OP, v[0], v[0], v[1]); return true;
    case 85: r = tree(PARAM_DEF_OP, retyped(IDENTIFIER_OP, v[0]), v[0], v[1]); return true;
    case 90: r = tree(RAM_OP, v[2], v[0], v[7]); return true;
    case 91: r = tree(RAM_ATTRIB_OP, v[0], v[0], v[2]); return true;
    case 92: r = tree(IFGEN_OP, v[1], v[0], v[2]); return true;
    case 93: r = tree(IFGEN_BODY_OP, v[1], v[0], v[2]); return true;
    case 95: r = v[2]; return true;
    case 96: r = tree(MACHINE_DEF_OP, v[1], v[0], v[2]); return true;
    case 97: r = tree(MACHINE_DEF_OP, mdl_null_yacc_tree, v[0], mdl_null_yacc_tree); return true;
    case 99:
    case 100: r = v[3]; return true;
    case 101: r = tree(STATE_DEF_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 103: r = v[1]; return true;
    default: return false;
  }
}

// Ranges and statements (rules 107 to 148).
bool reduce_statements(int rule, const Y* v, Y& r) {
  switch (rule) {
    case 107: r = tree(RANGE_OP, v[0], v[1], v[2]); return true;
    case 111: r = tree(ASSIGN_OP, v[0], v[1], v[2]); return true;
    case 119:
    case 120: r = tree(CASE_OP, v[1], v[0], v[3]); return true;
    case 122: variant_keyword(v[0], "END CASE", "ENDCASE"); return false;
    case 123: variant_keyword(v[0], "END CASE", "END"); return false;
    case 124: r = tree(WHEN_OP, v[1], v[0], v[3]); return true;
    case 125: r = tree(OTHERS_OP, mdl_null_yacc_tree, v[0], v[3]); return true;
    case 126: r = if_statement(v); return true;
    case 128: variant_keyword(v[0], "END IF", "ENDIF"); return false;
    case 129:
      variant_keyword(v[0], "END IF", "END");
      mdl_replaced_end_with_end_if = 1;
      return false;
    case 130: r = tree(IF_BODY_OP, v[1], v[0], v[2]); return true;
    case 133: variant_keyword(v[0], "ELSIF", "ELSEIF"); [[fallthrough]];
    case 132: r = list(STATEMENT_LIST_OP, tree(IF_OP, v[1], v[0], v[2])); return true;
    case 134: r = v[1]; return true;
    case 135: r = tree(IFGEN_OP, v[1], v[0], v[2]); return true;
    case 136: r = tree(IFGEN_BODY_OP, v[1], v[0], v[2]); return true;
    case 138: r = v[2]; return true;
    case 139: r = tree(FORGEN_OP, v[1], v[0], v[2]); return true;
    case 140: r = v[1]; return true;
    case 141: r = tree(FOR_ITERATOR_OP, v[0], v[1], v[2]); return true;
    case 142: r = tree(RANGE_OP, v[0], v[1], v[2]); return true;
    case 143: r = tree(TABLE_OP, v[1], v[0], v[2]); return true;
    case 145: variant_keyword(v[0], "END TABLE", "ENDTABLE"); return false;
    case 146: variant_keyword(v[0], "END TABLE", "END"); return false;
    case 147: r = tree(TABLE_BODY_OP, v[1], v[0], v[3]); return true;
    case 148:
      r = tree(IF_OP, v[0], v[1], tree(IF_BODY_OP, v[2], mdl_null_yacc_tree, mdl_null_yacc_tree));
      return true;
    default: return false;
  }
}

// The binary operators of values (rules 203 to 223).
int binary_operator_type(int rule) {
  switch (rule) {
    case 203: return PLUS_OP;
    case 204: return MINUS_OP;
    case 205: return MULT_OP;
    case 206: return POWER_OP;
    case 207: return MOD_OP;
    case 208:
    case 209: return DIV_OP;
    case 211: return EQ_OP;
    case 212: return GE_OP;
    case 213: return GT_OP;
    case 214: return LE_OP;
    case 215: return LT_OP;
    case 216: return NE_OP;
    case 217: return OR_OP;
    case 218: return NOR_OP;
    case 220: return AND_OP;
    case 221: return NAND_OP;
    case 222: return XOR_OP;
    case 223: return XNOR_OP;
    default: return NULL_OP;
  }
}

// Groups, names, values, calls, DEFAULTS and ASSERT (rules 149 to 263).
bool reduce_groups(int rule, const Y* v, Y& r) {
  if (const int type = binary_operator_type(rule); type != NULL_OP) {
    r = tree(type, v[0], v[1], v[2]);
    return true;
  }
  switch (rule) {
    case 150: r = retyped(MACHINE_IDENTIFIER_OP, v[1]); return true;
    case 152: case 160: case 167: case 176: case 187: case 237: case 247:
      r = tree(GROUP_OP, v[0], v[1], v[2]);
      return true;
    case 154: r = v[0]; return true;
    case 156: case 162: case 169: r = retyped(IDENTIFIER_OP, v[0]); return true;
    case 157: case 163: r = tree(ARRAY_OP, v[0], v[1], v[2]); return true;
    case 158: case 165: case 173: case 179: case 244: r = v[1]; return true;
    case 164: case 172: case 183: case 193: r = mdl_make_td_array(v[1], v[0], v[2], v[5]); return true;
    case 170: case 181: case 191: r = mdl_second_brackets_case(v[1], v[0], v[2]); return true;
    case 171: case 182: case 192: r = mdl_first_brackets_case(v[1], v[0], v[2], v[4]); return true;
    case 174: case 185: case 235: case 245: r = placeholder(); return true;
    case 177: case 188: case 238: case 248: r = tree(GROUP_OP, v[0], v[1], placeholder()); return true;
    case 178: case 189: r = tree(DOT_OP, v[0], v[1], v[2]); return true;
    case 184: case 219: r = tree(NOT_OP, v[1], v[0], mdl_null_yacc_tree); return true;
    case 190: r = parenthesized(v[1]); return true;
    case 199: r = quoted_identifier(v[0]); return true;
    case 200: r = tree(UNARY_MINUS_OP, v[1], v[0], mdl_null_yacc_tree); return true;
    case 201: r = v[1]; return true;
    case 202: case 226: r = tree(COND_OP, v[0], v[1], v[2]); return true;
    case 210: r = tree(LOG2_OP, v[2], v[0], mdl_null_yacc_tree); return true;
    case 224: case 225: r = tree(FUNC_OP, v[0], v[0], v[1]); return true;
    case 227: r = tree(PARAMETER_LIST_OP, v[1], v[2], v[3]); return true;
    case 228: r = tree(PARAMETER_LIST_OP, v[0], mdl_yylval, v[1]); return true;
    case 231: r = tree(ASSIGN_OP, v[1], v[2], v[3]); return true;
    case 232: r = v[1]; return true;
    case 234: r = v[2]; return true;
    case 249: r = relocated(v[1], v[0]); return true;
    case 250: r = tree(DEFAULT_DEF_OP, v[0], v[1], v[2]); return true;
    case 251: r = tree(ASSERT_STATEMENT_OP, v[1], v[0], v[2]); return true;
    case 254: case 259: r = tree(ASSERT_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 256: r = tree(REPORT_OP, v[1], v[0], v[2]); return true;
    case 261: case 263: r = v[1]; return true;
    default: return false;
  }
}

// Terminal wrappers (rules 264 to 278).
int leaf_type(int rule) {
  static constexpr int kTypes[] = {BASED_NUMBER_OP, IDENTIFIER_OP,    NUMBER_OP,         STRING_OP, VCC_OP,
                                   GND_OP,          INPUT_OP,         OUTPUT_OP,         BIDIR_OP,  BURIED_OP,
                                   MACRO_OP,        MACHINE_INPUT_OP, MACHINE_OUTPUT_OP, NODE_OP,   TRI_NODE_OP};
  return rule >= 264 && rule <= 278 ? kTypes[rule - 264] : NULL_OP;
}

// List completion (rules 283 to 306): the list type each rolls into.
int rolled_list_type(int rule) {
  static constexpr int kTypes[] = {
      ASSIGN_LIST_OP,     ASSIGN_LIST_OP,    DESIGN_LIST_OP,   ARCH_LIST_OP,      OPTION_LIST_OP,
      DEVICE_LIST_OP,     RESOURCE_LIST_OP,  PARAMETER_LIST_OP, RAM_ATTRIB_LIST_OP, PROPERTY_LIST_OP,
      VARIABLE_LIST_OP,   STATE_LIST_OP,     STATEMENT_LIST_OP, WHEN_LIST_OP,     WHEN_LIST_OP,
      CGROUP_LIST_OP,     REPORT_LIST_OP,    RGROUP_LIST_OP,   LGROUP_LIST_OP,    STATEMENT_LIST_OP,
      DEFAULT_LIST_OP,    STATEMENT_LIST_OP, AND_OP,           IDENT_LIST_OP};
  return rule >= 283 && rule <= 306 ? kTypes[rule - 283] : NULL_OP;
}

// List bodies (rules 307 to 387).
bool reduce_list_bodies(int rule, const Y* v, Y& r) {
  switch (rule) {
    case 307: end_design_block(v[1]); return false;
    case 309:
      end_design_block(v[2]);
      r = tree(DESIGN_LIST_OP, v[0], mdl_null_yacc_tree, v[1]);
      return true;
    case 313: r = tree(ARCH_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 316: r = tree(OPTION_LIST_OP, v[0], v[1], v[2]); return true;
    case 320: r = tree(DEVICE_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 323: r = tree(RESOURCE_LIST_OP, v[0], v[1], v[2]); return true;
    case 326: r = tree(REPORT_LIST_OP, v[0], v[1], v[2]); return true;
    case 329: case 331: r = tree(ASSIGN_LIST_OP, v[0], v[1], v[2]); return true;
    case 333: r = tree(PROPERTY_LIST_OP, v[0], v[1], v[2]); return true;
    case 340: r = tree(PARAMETER_LIST_OP, v[0], mdl_null_yacc_tree, v[2]); return true;
    case 346: r = tree(RAM_ATTRIB_LIST_OP, v[0], mdl_null_yacc_tree, v[2]); return true;
    case 350: r = tree(VARIABLE_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 353: r = tree(STATE_LIST_OP, v[0], v[1], v[2]); return true;
    case 357: case 380: r = tree(STATEMENT_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 359: case 361: r = tree(WHEN_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 363: r = tree(CGROUP_LIST_OP, v[0], v[1], v[2]); return true;
    case 366: r = tree(IDENT_LIST_OP, v[0], v[1], v[2]); return true;
    case 369: r = tree(RGROUP_LIST_OP, v[0], v[1], v[2]); return true;
    case 372: r = tree(LGROUP_LIST_OP, v[0], v[1], v[2]); return true;
    case 376: r = tree(DEFAULT_LIST_OP, v[0], mdl_null_yacc_tree, v[1]); return true;
    case 382: r = tree(TABLE_ASSIGN_OP, mdl_null_yacc_tree, v[0], v[0]); return true;
    case 383:
      r = tree(STATEMENT_LIST_OP, v[0], v[1], tree(TABLE_ASSIGN_OP, mdl_null_yacc_tree, v[2], v[2]));
      return true;
    case 385: r = tree(TABLE_EQ_OP, mdl_null_yacc_tree, v[0], v[0]); return true;
    case 386: r = tree(AND_OP, v[0], v[1], tree(TABLE_EQ_OP, mdl_null_yacc_tree, v[2], v[2])); return true;
    default: return false;
  }
}

}  // namespace

mdl_yacc_tree mdl_reduce_rule(int rule, const mdl_yacc_tree* rhs, int length) {
  // Rules without an action of their own pass $1 up, or none when empty.
  Y result = length > 0 ? rhs[0] : mdl_null_yacc_tree;
  if (const int type = leaf_type(rule); type != NULL_OP) return leaf(type, rhs[0]);
  if (const int type = rolled_list_type(rule); type != NULL_OP) return list(type, rhs[0]);
  if (rule <= 106) {
    reduce_sections(rule, rhs, result);
  } else if (rule <= 148) {
    reduce_statements(rule, rhs, result);
  } else if (rule <= 263) {
    reduce_groups(rule, rhs, result);
  } else {
    reduce_list_bodies(rule, rhs, result);
  }
  return result;
}
