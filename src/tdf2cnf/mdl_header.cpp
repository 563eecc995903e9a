// The SUBDESIGN section: its name is checked against the file's, every port
// of its header becomes a pin entry with its kind, default and polarity, and
// its body goes to the VARIABLE and statement walkers.  Also the declaration
// of array names that ports, VARIABLE names, FUNCTION ports and state bits
// share, with the warnings of the BIT0 option.

#include <strings.h>

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kSecondSubdesign = 0x451F002D;
constexpr msg_id kSubdesignName = 0x451F006A;
constexpr msg_id kDefaultNotAllowed = 0x451F0028;
constexpr msg_id kArrayRangeChanged = 0x451F0009;
constexpr msg_id kRangeAgainstMsb = 0x571F0079;
constexpr msg_id kRangeAgainstLsb = 0x571F007A;

// A result of 0 stands for no kind: mdl_parameter_op then drops the port, so none of its names is
// declared.
int port_kind(const mdl_tree* kind) {
  switch (kind->type) {
    case INPUT_OP:
      return DBRT_INPUT;
    case OUTPUT_OP:
      return DBRT_OUTPUT;
    case BIDIR_OP:
      return DBRT_BIDIR;
    case MACHINE_INPUT_OP:
      return DBRT_MACHINE_INPUT;
    case MACHINE_OUTPUT_OP:
      return DBRT_MACHINE_OUTPUT;
    default:
      mdl_unexpected_node(kind);
      return 0;
  }
}

// The default of a port: +1 VCC, -1 GND, 0 none (or not allowed for the kind).
int port_default(mdl_tree* value, int kind) {
  if (value == nullptr) return 0;
  // A default on any other kind is reported but does not stop the port, which is still defined,
  // with a seed of 0.
  if (kind != DBRT_INPUT && kind != DBRT_BIDIR) {
    mdl_locate_msg(value->location, kDefaultNotAllowed);
    return 0;
  }
  return value->type == VCC_OP ? 1 : value->type == GND_OP ? -1 : 0;
}

// Reads the range stored in the symbol, so mdl_set_range must have run first. With MDL_BIT0_MSB a
// falling range is reported: [7..0] has last 0 < first 7 and the message carries 0. With
// MDL_BIT0_LSB a rising one is: [0..7] has first 0 < last 7, again with 0. The message thus names
// the smaller end, equal ends give no message, and rows are tested apart from indexes.
void warn_against_bit0(const mdl_symbol* array, const mdl_tree* node) {
  const char* name = array->string.text;
  if (mdl_bit0_option == MDL_BIT0_MSB) {
    if (array->last_index < array->first_index)
      mdl_locate_msg(node->location, kRangeAgainstMsb, name, array->last_index);
    if (array->last_row < array->first_row) mdl_locate_msg(node->location, kRangeAgainstMsb, name, array->last_row);
  } else if (mdl_bit0_option == MDL_BIT0_LSB) {
    if (array->first_index < array->last_index)
      mdl_locate_msg(node->location, kRangeAgainstLsb, name, array->first_index);
    if (array->first_row < array->last_row) mdl_locate_msg(node->location, kRangeAgainstLsb, name, array->first_row);
  }
}

}  // namespace

void mdl_behavior_def_op(mdl_tree* tree) {
  // A second section is reported but still walked, so its own errors show up too; the count stays
  // at 1.
  if (mdl_number_of_behavior_def_ops > 0) {
    mdl_locate_msg(tree->location, kSecondSubdesign);
  } else {
    mdl_number_of_behavior_def_ops = 1;
  }
  if (tree->left == nullptr || tree->right == nullptr) {
    mdl_unexpected_node(tree);
    return;
  }
  // The header goes first so that the ports are already marked defined when the VARIABLE section
  // and the statements are walked.
  mdl_behavior_header_op(tree->left);
  mdl_behavior_body_op(tree->right);
}

void mdl_behavior_header_op(mdl_tree* tree) {
  mdl_tree* name = tree->left;
  if (name == nullptr || name->type != IDENTIFIER_OP || mdl_info(name) == nullptr) {
    mdl_unexpected_node(name != nullptr ? name : tree);
    return;
  }
  const char* text = mdl_text_of(name);
  // Letter case is ignored, and a mismatch is only reported: the ports below are declared either
  // way.
  if (strcasecmp(text, mdl_design_name) != 0) mdl_locate_msg(name->location, kSubdesignName, text, mdl_design_name);
  mdl_parameter_list_op(tree->right);
}

void mdl_behavior_body_op(mdl_tree* tree) {
  if (tree->left != nullptr) mdl_define_variables(tree->left);
  mdl_number_of_statement_list_op = 0;
  mdl_statement_list_op(tree->right);
}

// An empty list declares nothing. A malformed node ends the walk, but ports before it stay
// defined.
void mdl_parameter_list_op(mdl_tree* list) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->type != PARAMETER_LIST_OP || node->left == nullptr || node->left->type != PARAMETER_OP) {
      mdl_unexpected_node(node);
      return;
    }
    mdl_parameter_op(node->left);
  }
}

// The left side holds the port names, the right side a PARAMETER_TYPE_OP whose left is the kind
// and whose right is the default, null when none is written.
void mdl_parameter_op(mdl_tree* tree) {
  mdl_tree* type = tree->right;
  if (tree->left == nullptr || type == nullptr || type->type != PARAMETER_TYPE_OP || type->left == nullptr) {
    mdl_unexpected_node(tree);
    return;
  }
  const int kind = port_kind(type->left);
  if (kind == 0) return;
  mdl_param_group_op(tree->left, kind, port_default(type->right, kind), false);
}

void mdl_param_group_op(mdl_tree* group, int kind, int default_seed, bool inverted) {
  switch (group->type) {
    case ARRAY_OP:
      // Must precede the expansion, since the declaration takes the range from the node while it
      // is still an ARRAY_OP.
      mdl_declare_array_op(nullptr, group, kind);
      mdl_expand_array_op(nullptr, group, 0);
      // Walks the same node again, relying on the expansion to have changed its type in place; a
      // node still of type ARRAY_OP would recurse without end.
      mdl_param_group_op(group, kind, default_seed, inverted);
      break;
    case GROUP_OP:
      for (mdl_tree* element : mdl_group_elements(group)) {
        mdl_yield_step();
        mdl_param_group_op(element, kind, default_seed, inverted);
      }
      break;
    case NOT_OP:
      // Each NOT flips the polarity for everything beneath it, so a doubled NOT cancels out.
      mdl_param_group_op(group->left, kind, default_seed, !inverted);
      break;
    case IDENTIFIER_OP:
    case ST_OP:
      mdl_define_pin(group, kind, default_seed, inverted);
      break;
    default:
      mdl_unexpected_node(group);
      break;
  }
}

// The name must already have a symbol, as it is used without a null check. On a double definition
// the earlier symbol is returned unchanged, so its kind, default and place survive.
mdl_symbol* mdl_define_pin(mdl_tree* name, int kind, int default_seed, bool inverted) {
  mdl_symbol* pin = mdl_info(name);
  if (pin->flags.defined || pin->flags.prototype) {
    mdl_double_def_msg(name->location, pin);
    return pin;
  }
  pin->pin_type = kind;
  // Only a machine input has a db_type that differs from its pin_type.
  pin->db_type = kind == DBRT_MACHINE_INPUT ? DBRT_MACHINE_REF : kind;
  pin->flags.source_checked = 1;
  if (kind == DBRT_OUTPUT || kind == DBRT_BIDIR || kind == DBRT_MACHINE_OUTPUT) {
    pin->flags.target_checked = 1;
    pin->flags.referenced = 1;
  }
  pin->flags.defined = 1;
  pin->def_location = name->location;
  pin->default_seed = default_seed;
  // Polarity is kept apart from the default, which is not inverted: an inverted port with default
  // VCC has default_seed 1 and active_low 1.
  pin->flags2.active_low = inverted ? 1 : 0;
  mdl_link_in_variable(pin);
  return pin;
}

void mdl_declare_array_op(mdl_symbol* parent, mdl_tree* array, int type) {
  mdl_tree* name = array->left;
  if (array->type != ARRAY_OP || name == nullptr || (name->type != IDENTIFIER_OP && name->type != ST_OP)) {
    mdl_unexpected_node(array);
    return;
  }
  mdl_symbol* entry = mdl_lookup_sub_symbol(parent, mdl_text_of(name));
  // Declaring an array name again is accepted here; only a prototype or a defined name that is not
  // an array counts as a double definition.
  if (entry->flags.prototype || (entry->flags.defined && !entry->flags2.is_array)) {
    mdl_double_def_msg(array->location, entry);
    return;
  }
  const mdl_range range = mdl_get_range(parent, array);
  // Compared before mdl_set_range overwrites the old range. After [7..0], a second declaration
  // with [3..0] is reported, and [3..0] is what the entry then holds.
  if (entry->flags.defined && entry->flags2.is_array && !(range == mdl_range_of(entry))) {
    mdl_locate_msg(array->location, kArrayRangeChanged, entry->string.text);
  }
  mdl_set_range(entry, range);
  entry->flags2.is_array = 1;
  entry->flags.defined = 1;
  entry->def_location = array->location;
  entry->db_type = type;
  // The first nonzero pin_type stays through later declarations, whereas db_type follows the
  // latest one.
  if (entry->pin_type == 0) entry->pin_type = type;
  mdl_link_in_variable(entry);
  warn_against_bit0(entry, array);
}
