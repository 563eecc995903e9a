// The semantic analysis driver: walks the parsed design list once, in
// source order, turning TITLE, CONSTANT, FUNCTION, OPTIONS, DESIGN,
// PARAMETERS, DEFINE, ASSERT and SUBDESIGN into symbol-table entries, checks
// and the elaborated network the netlist writers read.  Also the small
// helpers every walker shares: ranges of entries, the depth guard of the
// recursive walkers, and the elements of a group in written order.

#include "tdf2cnf/mdl_sem.h"

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"

// The analysis sets these four again at its start, so nothing left by an earlier compile carries
// over. The driver below reads mdl_number_of_behavior_def_ops after the walk to learn whether a
// SUBDESIGN was met.
int mdl_bit0_option = MDL_BIT0_LSB;
int mdl_number_of_arch_def_ops = 0;
int mdl_number_of_behavior_def_ops = 0;
int mdl_number_of_statement_list_op = 0;

namespace {

constexpr msg_id kNoConstruct = 0x451F0035;
constexpr msg_id kNoSubdesign = 0x451F0061;
constexpr msg_id kNothingToExtract = 0x4D1F0090;
constexpr msg_id kSubdesignInAssignments = 0x451F0056;
constexpr msg_id kDesignSectionObsolete = 0x571F0078;
constexpr msg_id kTitleTwice = 0x451F0032;
constexpr msg_id kNoParseTree = 0x491F00A4;
constexpr msg_id kNestedTooDeeply = 0x451F00B1;

// Number of mdl_depth_guard objects now alive, shared by all the walkers, so mutual recursion
// between them counts against one limit.
int walk_depth = 0;
bool depth_reported = false;

void dispatch_design_item(mdl_tree* item) {
  switch (item->type) {
    case CONSTANT_DEF_OP:
      mdl_constant_def_op(item);
      break;
    case PROTO_DEF_OP:
      mdl_proto_def_op(item);
      break;
    case TITLE_OP:
      mdl_title_op(item);
      break;
    case ASSERT_STATEMENT_OP:
      mdl_assert_statement_op(item);
      break;
    case OPTION_LIST_OP:
      mdl_option_list_op(item, true, true);
      break;
    case DEFINE_OP:
      mdl_define_op(item);
      break;
    case BEHAVIOR_DEF_OP:
      mdl_behavior_def_op(item);
      break;
    case PARAM_DEF_OP:
      mdl_param_recurse(item);
      break;
    default:
      mdl_unexpected_node(item);
      break;
  }
}

// A tree that is no design list draws both messages: the walk is skipped, the SUBDESIGN count is
// still 0 from the reset, and the second test then fails too.
void analyse_for_netlist() {
  if (mdl_parse_tree->type == DESIGN_LIST_OP) {
    mdl_design_list_op(mdl_parse_tree);
  } else {
    mdl_locate_msg(mdl_end_of_file_location(), kNoConstruct, "CONSTANT, DESIGN, FUNCTION, OPTIONS, SUBDESIGN, or TITLE",
                   "end of file");
  }
  if (mdl_number_of_behavior_def_ops > 0) {
    mdl_report_unreferenced_nodes();
  } else {
    mdl_locate_msg(mdl_end_of_file_location(), kNoSubdesign);
  }
}

// The reverse of the netlist case: a missing SUBDESIGN passes without a word, while one that is
// present gets a message.
void analyse_for_assignments() {
  if (mdl_parse_tree->type == DESIGN_LIST_OP) {
    mdl_design_list_op(mdl_parse_tree);
  } else {
    mdl_msg(kNothingToExtract, mdl_design_name);
  }
  if (mdl_number_of_behavior_def_ops > 0) mdl_msg(kSubdesignInAssignments);
}

}  // namespace

// --- Shared helpers -----------------------------------------------------------------------------

mdl_range mdl_range_of(const mdl_symbol* entry) {
  // The initializers are positional and all int, so their order must follow the fields of
  // mdl_range. A swap would still compile and would exchange bounds with digits or rows.
  return {entry->first_index, entry->last_index, entry->index_digits,
          entry->first_row,   entry->last_row,   entry->row_digits};
}

void mdl_set_range(mdl_symbol* entry, const mdl_range& range) {
  entry->first_index = range.left;
  entry->last_index = range.right;
  entry->index_digits = range.digits;
  entry->first_row = range.left2;
  entry->last_row = range.right2;
  entry->row_digits = range.digits2;
}

// The count goes up even when the guard refuses, because the destructor takes one off in either
// case. With a limit of 1000 the 1000th nested guard is still ok and the 1001st is not.
mdl_depth_guard::mdl_depth_guard(const mdl_tree* node) : ok_(++walk_depth <= MDL_MAX_WALK_DEPTH) {
  if (ok_ || depth_reported) return;
  depth_reported = true;
  if (node != nullptr && node->location.file_id != 0) {
    mdl_locate_msg(node->location, kNestedTooDeeply, MDL_MAX_WALK_DEPTH);
  } else {
    mdl_msg(kNestedTooDeeply, MDL_MAX_WALK_DEPTH);
  }
}

mdl_depth_guard::~mdl_depth_guard() { --walk_depth; }

// The report flag outlives the guards. Left set, it would make a later compile cut off deep
// expressions without any message.
void mdl_reset_depth_guard() {
  walk_depth = 0;
  depth_reported = false;
}

// For a # b # c the tree is (a # b) # c: the outer node is a link, since its left operand is an
// OR_OP marked as chained. The inner a # b is not, since its left operand is a plain name, and
// there the loop of a walker ends.
bool mdl_is_chain_link(const mdl_tree* node) {
  if (node == nullptr || (node->type != AND_OP && node->type != OR_OP && node->type != XOR_OP)) return false;
  const mdl_tree* left = node->left;
  return left != nullptr && left->type == node->type && left->flags.chained_operand;
}

std::vector<mdl_tree*> mdl_group_elements(mdl_tree* tree, int type) {
  std::vector<mdl_tree*> elements;
  std::vector<mdl_tree*> pending;
  if (tree != nullptr) pending.push_back(tree);
  while (!pending.empty()) {
    mdl_tree* node = pending.back();
    pending.pop_back();
    if (node->type != type) {
      elements.push_back(node);
      continue;
    }
    // Right goes on the stack before left so that left is popped first. For ((a, b), c) the stack
    // holds c and (a, b), then c, b and a, which yields a, b, c.
    if (node->right != nullptr) pending.push_back(node->right);
    if (node->left != nullptr) pending.push_back(node->left);
  }
  return elements;
}

const char* mdl_text_of(const mdl_tree* node) {
  const mdl_symbol* entry = mdl_info(node);
  return entry != nullptr ? entry->string.text : "";
}

// --- The analysis -------------------------------------------------------------------------------

void mdl_semantic_analysis() {
  if (mdl_parse_tree == nullptr) {
    mdl_msg(kNoParseTree);
    return;
  }
  mdl_bit0_option = MDL_BIT0_LSB;
  mdl_number_of_arch_def_ops = 0;
  mdl_number_of_behavior_def_ops = 0;
  mdl_number_of_statement_list_op = 0;
  mdl_reset_depth_guard();
  mdl_reset_generate_budget();
  mdl_reset_macro_depth();
  // The built-in names must be in the symbol table before the walk, as the design's own items may
  // refer to them. The resets stand above because this call already runs the ordinary constant
  // walker.
  mdl_pre_declare_based_constant("X", "B\"X\"");
  mdl_pre_declare_primitives();
  mdl_pre_declare_macros();
  switch (mdl_semantic_mode) {
    case MDL_MODE_COMPILE:
      analyse_for_netlist();
      break;
    case MDL_MODE_ASSIGNMENTS:
      analyse_for_assignments();
      break;
    case MDL_MODE_BACK_ANNOTATE:
      if (mdl_parse_tree->type == DESIGN_LIST_OP) mdl_design_list_op(mdl_parse_tree);
      break;
    default:
      mdl_internal_error();
      break;
  }
}

// Follows the right links in a loop, so the number of items in a design adds no recursion depth.
// The first malformed link ends the walk, leaving the items after it unanalysed.
mdl_tree* mdl_design_list_op(mdl_tree* tree) {
  for (mdl_tree* list = tree; list != nullptr; list = list->right) {
    mdl_yield_step();
    if (list->type != DESIGN_LIST_OP || list->left == nullptr) {
      mdl_unexpected_node(list);
      return tree;
    }
    mdl_tree* item = list->left;
    // The DESIGN section is handled ahead of the mode test because it is the one item that
    // back-annotation analyses as well.
    if (item->type == ARCH_DEF_OP) {
      mdl_locate_msg(item->location, kDesignSectionObsolete);
      mdl_arch_def_op(item);
    } else if (mdl_semantic_mode != MDL_MODE_BACK_ANNOTATE) {
      dispatch_design_item(item);
    }
  }
  return tree;
}

// A repeated title is reported but still processed, so the later text replaces the earlier one.
void mdl_title_op(mdl_tree* tree) {
  mdl_symbol* title = mdl_lookup_symbol("$TITLE");
  if (title->flags.defined) {
    mdl_locate_msg(tree->location, kTitleTwice);
  } else {
    title->flags.defined = 1;
  }
  mdl_tree* text = tree->left;
  if (text == nullptr || (text->type != IDENTIFIER_OP && text->type != STRING_OP)) {
    mdl_unexpected_node(text != nullptr ? text : tree);
    return;
  }
  title->value = mdl_info(text);
  title->db_type = DBRT_TITLE;
  title->flags.defined = 1;
  // The text may have been parsed as an identifier; from here on the node counts as a string in
  // both cases.
  text->type = STRING_OP;
}

void mdl_constant_def_op(mdl_tree* tree) { mdl_bind_property(tree, 0, nullptr); }

// Builds the small tree a parsed CONSTANT statement would give, name on the left and value on the
// right, so that built-in constants take the same path as written ones. The tree is freed once the
// constant is bound.
void mdl_pre_declare_based_constant(const char* name, const char* value, mdl_location location) {
  mdl_tree* definition = mdl_new_tree(CONSTANT_DEF_OP);
  mdl_tree* target = mdl_new_tree(IDENTIFIER_OP);
  mdl_set_info(target, mdl_lookup_symbol(name));
  mdl_tree* number = mdl_new_tree(BASED_NUMBER_OP);
  definition->location = target->location = number->location = location;
  mdl_set_info(number, mdl_lookup_symbol(value));
  definition->left = target;
  definition->right = number;
  mdl_constant_def_op(definition);
  mdl_free_tree(&definition);
}

mdl_symbol* mdl_link_in_variable(mdl_symbol* symbol) {
  // A null next_variable alone does not prove that an entry is unlisted, since the last one has no
  // successor either. Without the comparison with the tail, adding the last entry again would link
  // it to itself and make the list endless.
  if (symbol == nullptr || symbol->next_variable != nullptr || symbol == mdl_last_variable_symbol) return symbol;
  if (mdl_last_variable_symbol == nullptr) {
    mdl_first_variable_symbol = symbol;
  } else {
    mdl_last_variable_symbol->next_variable = symbol;
  }
  mdl_last_variable_symbol = symbol;
  return symbol;
}
