// Checks of the DESIGN section (devices, chips described once, resources,
// cliques, connected pins) and of OPTIONS statements against the
// logic-option table, so that their errors carry source locations.  The one
// option that changes how the design itself is read, BIT0, is applied here.

#include <cstring>
#include <strings.h>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kSecondDesignSection = 0x451F002E;
constexpr msg_id kDesignName = 0x451F0029;
constexpr msg_id kOptionError = 0x451F0006;
constexpr msg_id kOptionIgnored = 0x571F0085;
constexpr msg_id kChipTwice = 0x451F002F;
constexpr msg_id kCliquePin = 0x451F0062;
constexpr msg_id kConnectedPinsOptions = 0x451F0072;
constexpr msg_id kConnectedPinsAttributes = 0x451F0075;
constexpr msg_id kConnectedPinsPin = 0x451F0076;

// Any value id other than GE_AT_MSB and GE_AT_ANY yields MDL_BIT0_LSB, so the result is one of the
// three conventions whatever id comes in.
int bit0_of_value(int value) {
  switch (value) {
    case GE_AT_MSB:
      return MDL_BIT0_MSB;
    case GE_AT_ANY:
      return MDL_BIT0_ANY;
    default:
      return MDL_BIT0_LSB;
  }
}

// Reports every member of a resource list written with an "@" pin.
void report_pins(mdl_tree* resource, msg_id id) {
  for (mdl_tree* node = resource->left; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* member = node->left;
    // The pin hangs as the right child of the member. A member without one passes silently, and
    // each pin found gets a message at its own location.
    if (member != nullptr && member->right != nullptr) mdl_locate_msg(member->right->location, id);
  }
}

// The items of a DEVICE or CLIQUE body.
template <class Resource>
void check_items(mdl_tree* items, Resource&& resource) {
  // Cells are chained through right and carry the item on left. An empty cell is skipped and an
  // item of the wrong type is reported without ending the walk, so one pass shows the errors of
  // the whole body.
  for (mdl_tree* node = items; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    if (item == nullptr) continue;
    if (item->type == OPTION_LIST_OP) {
      mdl_option_list_op(item, true, false);
    } else if (item->type == RESOURCE_OP) {
      resource(item);
    } else {
      mdl_unexpected_node(item);
    }
  }
}

}  // namespace

void mdl_arch_def_op(mdl_tree* tree) {
  // A second section is reported but still checked in full. The counter is raised only after the
  // test, so the first section passes with 0.
  if (mdl_number_of_arch_def_ops > 0) mdl_locate_msg(tree->location, kSecondDesignSection);
  ++mdl_number_of_arch_def_ops;
  mdl_tree* name = tree->left;
  if (name == nullptr || name->type != STRING_OP || mdl_info(name) == nullptr) {
    // Without a usable name the function returns here and the items of the section stay unchecked.
    mdl_unexpected_node(name != nullptr ? name : tree);
    return;
  }
  // The comparison is byte by byte, so a section named adder in the design ADDER draws the
  // message. The items are checked all the same.
  if (std::strcmp(mdl_text_of(name), mdl_design_name) != 0) {
    mdl_locate_msg(name->location, kDesignName, mdl_text_of(name), mdl_design_name);
  }
  for (mdl_tree* node = tree->right; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    if (item == nullptr) continue;
    switch (item->type) {
      case OPTION_LIST_OP:
        mdl_option_list_op(item, true, false);
        break;
      case DEVICE_DEF_OP:
        mdl_device_def_op(item);
        break;
      case CLIQUE_DEF_OP:
        mdl_clique_def_op(item);
        break;
      case CONNECTED_PINS_DEF_OP:
        mdl_connected_pins_def_op(item);
        break;
      default:
        mdl_unexpected_node(item);
        break;
    }
  }
}

void mdl_option_list_op(mdl_tree* list, bool apply_bit0, bool top_level) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->left != nullptr) mdl_option_op(node->left, apply_bit0, top_level);
  }
}

// The steps depend on each other: the name check supplies the table row, and the value can only be
// checked against that row. A bad name therefore ends the check with one message, and the value is
// not looked at.
void mdl_option_op(mdl_tree* option, bool apply_bit0, bool top_level) {
  mdl_tree* name = option->left;
  mdl_tree* value = option->right;
  if (option->type != OPTION_OP || name == nullptr || value == nullptr) {
    mdl_unexpected_node(option);
    return;
  }
  char error[GE_AT_ERROR_SIZE] = "";
  int row = 0;
  if (!ge_check_attribute_name(mdl_text_of(name), &row, error)) {
    mdl_locate_msg(name->location, kOptionError, error);
    return;
  }
  // STYLE leaves before the value check, so its value is accepted here as written, at top level
  // too.
  if (row == GE_AT_STYLE) return;
  int value_id = 0;
  if (!ge_check_attribute_value(mdl_text_of(value), row, &value_id, error)) {
    mdl_locate_msg(value->location, kOptionError, error);
    return;
  }
  // Only BIT0 written in upper case sets the convention.  The symbol keeps
  // the first spelling of the name, so the case is that of this occurrence.
  if (strcasecmp(mdl_text_of(name), "BIT0") == 0 && name->flags.upper_case) {
    // With apply_bit0 false, as for the options of a single resource, the option is checked and
    // then has no effect. Otherwise the last one read wins, because the setting is simply
    // overwritten.
    if (apply_bit0 && row == GE_AT_BIT0) mdl_bit0_option = bit0_of_value(value_id);
    return;
  }
  // A valid option gets here unless it is STYLE or an upper-case BIT0. Inside a DESIGN section
  // top_level is false and nothing is said.
  if (top_level) mdl_locate_msg(name->location, kOptionIgnored);
}

void mdl_device_def_op(mdl_tree* tree) {
  if (tree->left == nullptr) {
    mdl_unexpected_node(tree);
    return;
  }
  mdl_device_header_op(tree->left);
  // The items are checked even when the header was malformed, since nothing below uses the symbol
  // the header returns.
  check_items(tree->right, mdl_resource_op);
}

mdl_symbol* mdl_device_header_op(mdl_tree* tree) {
  if (tree->right == nullptr) {
    mdl_unexpected_node(tree);
    return nullptr;
  }
  const char* chip = tree->left != nullptr ? mdl_text_of(tree->left) : "";
  // An unnamed chip takes the design name. Two unnamed devices, or an unnamed one and one named
  // like the design, are thus the same chip and the second is reported.
  if (chip[0] == '\0') chip = mdl_design_name;
  mdl_symbol* entry = mdl_lookup_sub_symbol(mdl_lookup_symbol("$DEVICE"), chip);
  if (entry->flags.defined) mdl_locate_msg(tree->location, kChipTwice, chip);
  entry->flags.defined = 1;
  entry->db_type = DBRT_PART;
  // A repeated chip is reported above but still stored, so the entry ends up with the part of the
  // last header read.
  entry->value = mdl_info(tree->right);
  return entry;
}

void mdl_clique_def_op(mdl_tree* tree) { check_items(tree->right, mdl_clique_resource_op); }

void mdl_connected_pins_def_op(mdl_tree* tree) {
  for (mdl_tree* node = tree->right; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    if (item == nullptr) continue;
    if (item->type == OPTION_LIST_OP) {
      // The list is rejected as a whole with one message; its options are not checked one by one.
      mdl_locate_msg(item->location, kConnectedPinsOptions);
    } else if (item->type == RESOURCE_OP) {
      mdl_connected_pins_resource_op(item);
    } else {
      mdl_unexpected_node(item);
    }
  }
}

void mdl_resource_op(mdl_tree* tree) {
  mdl_tree* port = tree->right;
  if (port == nullptr || port->type != PORT_OP) {
    mdl_unexpected_node(tree);
    return;
  }
  // Both flags are false, so an option on a resource can neither set the BIT0 convention nor draw
  // the message for ignored options.
  if (port->right != nullptr) mdl_option_list_op(port->right, false, false);
}

void mdl_clique_resource_op(mdl_tree* tree) { report_pins(tree, kCliquePin); }

void mdl_connected_pins_resource_op(mdl_tree* tree) {
  mdl_tree* port = tree->right;
  // A missing port is tolerated here, unlike in mdl_resource_op, and the members are still
  // searched for pins.
  if (port != nullptr && port->right != nullptr) mdl_locate_msg(port->right->location, kConnectedPinsAttributes);
  report_pins(tree, kConnectedPinsPin);
}
