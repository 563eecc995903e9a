// The VARIABLE section: each declaration's type becomes a prototype entry,
// and every declared name an instance entry with one sub-entry per port of
// the prototype, in the variable list the netlist writers walk.  IF
// GENERATE items of the section are resolved first.

#include <string>

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

// Turns the tree of a VARIABLE section into symbol entries. The list is walked twice, first to
// resolve generate items and then to declare what is left. For each declaration the type tree
// yields one prototype, which is handed to every name in the group on the left; RAM declarations
// branch off before that. Each name ends in mdl_declare_variable, which fills its entry, copies
// the prototype's ports and publishes machine states, some of them as new statements put at the
// head of mdl_function_tree.
constexpr msg_id kNotAPrototype = 0x451F0052;

bool is_machine_type(int type) { return type == DBRT_MACHINE || type == DBRT_MACHINE_REF; }

// May an entry already defined be declared again with this prototype?
bool may_redeclare(const mdl_symbol* entry, const mdl_symbol* prototype) {
  if (!entry->flags.defined) return true;
  // make_instance overwrites db_type with the prototype's type, so a pin that was already
  // redeclared normally fails this comparison and is refused the next time.
  if (prototype == nullptr || entry->pin_type != entry->db_type) return false;
  if (entry->pin_type == DBRT_MACHINE_INPUT) return false;
  const int type = prototype->db_type;
  const bool output = entry->pin_type == DBRT_OUTPUT || entry->pin_type == DBRT_BIDIR;
  // A pin that is neither OUTPUT nor BIDIR can be redeclared only as a machine. With a primitive
  // prototype, an OUTPUT pin passes here and at the next test, while an INPUT pin stops here.
  if (!output && !is_machine_type(type)) return false;
  return mdl_is_a_primitive(type) || is_machine_type(type);
}

// The source and target validity of an instance's port by its type.
void set_port_direction(mdl_symbol* port) {
  switch (port->db_type) {
    case DBRT_IOPORT:
      port->flags.target_checked = 1;
      port->flags.source_checked = 1;
      break;
    case DBRT_IPORT:
    case DBRT_MACHINE_IPORT:
      port->flags.target_checked = 1;
      break;
    case DBRT_OPORT:
    case DBRT_STATE:
    case DBRT_STATE_BIT:
    case DBRT_STATE_REF:
    case DBRT_MACHINE_OPORT:
      port->flags.source_checked = 1;
      break;
    default:
      mdl_internal_error();
      break;
  }
}

void copy_port(mdl_symbol* port, const mdl_symbol* from) {
  port->db_type = from->db_type;
  port->flags2.is_array = from->flags2.is_array;
  port->flags2.active_low = from->flags2.active_low;
  port->value = from->value;
  port->flags.tri_node = from->flags.tri_node;
  port->flags2.tilde_state_bit = from->flags2.tilde_state_bit;
  if (from->flags2.is_array) mdl_set_range(port, mdl_range_of(from));
  port->flags.defined = 1;
  port->def_location = from->def_location;
  // Direction is worked out from db_type, so the type must be copied first. An array port gets no
  // direction flags of its own here; its single bits do.
  if (!from->flags2.is_array) set_port_direction(port);
}

// A state or state bit of a machine becomes usable by its bare name; one
// named like an OUTPUT port (its name holds a "~": "s1~", or "st~0" for
// an element of st[]) drives that port instead.  A group of such bits is
// published bit by bit.
void publish_machine_port(mdl_symbol* port) {
  if (port->flags2.tilde_state_bit) {
    if (port->flags2.is_array) return;
    std::string name = port->string.text;
    // Only the tilde goes, so "st~0" gives "st0" and "s1~" gives "s1". The flag tested above must
    // imply a tilde in the name, since erase throws when find returns npos.
    name.erase(name.find('~'), 1);
    mdl_define_assignment_statement(mdl_lookup_symbol(name.c_str()), port);
    return;
  }
  mdl_symbol* top = mdl_lookup_symbol(port->string.text);
  if (top->flags.defined && top->db_type != DBRT_OUTPUT) {
    mdl_double_def_msg(port->def_location, top);
  } else {
    // Reached for an undefined name or one whose type is still DBRT_OUTPUT. Taking over the port's
    // type means that a later port of the same name is reported as a double definition.
    top->flags.defined = 1;
    top->db_type = port->db_type;
  }
  top->alias = port;
}

void make_instance(mdl_symbol* entry, mdl_symbol* prototype) {
  entry->flags.instance = 1;
  // An instance of a primitive points at the prototype entry itself, any other at the prototype's
  // own value.
  entry->value = mdl_is_a_primitive(prototype->db_type) ? prototype : prototype->value;
  entry->db_type = prototype->db_type;
  entry->flags2.active_low = prototype->flags2.active_low;
  entry->property = prototype->property;
  const bool machine = entry->db_type == DBRT_MACHINE;
  // A machine can be both read and assigned by its own name. For other instances both flags are
  // cleared, and the validity lies with the ports.
  entry->flags.source_checked = machine ? 1 : 0;
  entry->flags.target_checked = machine ? 1 : 0;
  mdl_link_in_variable(entry);
}

void declare_names(mdl_tree* names, mdl_symbol* prototype) {
  for (mdl_tree* name : mdl_group_elements(names)) {
    mdl_yield_step();
    while (name->type == NOT_OP && name->left != nullptr) name = name->left;
    // Any number of NOTs has been stripped by now, so !a declares a.
    switch (name->type) {
      case ARRAY_OP:
        mdl_declare_array_op(nullptr, name, 0);
        mdl_expand_array_op(nullptr, name, 0);
        // Expansion rewrites the node in place, so the recursion sees its elements. A node that is
        // still an ARRAY_OP was not expanded, and recursing on it would come back here without
        // end.
        if (name->type != ARRAY_OP) declare_names(name, prototype);
        break;
      case IDENTIFIER_OP:
        mdl_declare_variable(mdl_info(name), name->location, prototype);
        break;
      default:
        mdl_unexpected_node(name);
        break;
    }
  }
}

}  // namespace

void mdl_define_variables(mdl_tree* list) {
  // This pass must finish before the next one, which accepts nothing but VARIABLE_LIST_OP nodes
  // and gives up on the rest of the section at the first other node.
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->left != nullptr && node->left->type == IFGEN_OP) mdl_ifgen_op(node);
  }
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->type != VARIABLE_LIST_OP || node->left == nullptr) {
      mdl_unexpected_node(node);
      return;
    }
    if (node->left->type != NO_OPERATION_OP) mdl_variable_op(node->left);
  }
}

void mdl_variable_op(mdl_tree* tree) {
  if (tree->type != VARIABLE_OP || tree->left == nullptr || tree->right == nullptr) {
    mdl_unexpected_node(tree);
    return;
  }
  if (tree->right->type == RAM_OP) {
    mdl_declare_ram_op(tree);
    return;
  }
  mdl_symbol* prototype = mdl_variable_type_op(tree->right);
  // The rolled group is stored back because the root may have changed; the old root is now
  // somewhere down the right side.
  tree->left = mdl_roll_group_to_right(tree->left);
  mdl_declare_variable_group(tree->left, prototype);
}

mdl_symbol* mdl_variable_type_op(mdl_tree* type) {
  mdl_symbol* prototype = nullptr;
  switch (type->type) {
    case PARAM_DEF_OP:
      prototype = mdl_create_param_proto(type->left, type->right);
      break;
    case MACHINE_DEF_OP:
      prototype = mdl_machine_def_op(type);
      break;
    case NODE_OP:
      prototype = mdl_lookup_symbol("WIRE");
      if (!prototype->flags.defined) mdl_declare_primitive_prototype("WIRE");
      break;
    case TRI_NODE_OP:
      prototype = mdl_lookup_symbol("TRI_STATE_NODE");
      // Unlike WIRE, which is declared on first use, this prototype must already exist.
      if (!prototype->flags.defined) mdl_check_failed("return_sym->defined");
      break;
    default:
      mdl_unexpected_node(type);
      return nullptr;
  }
  if (prototype == nullptr) return nullptr;
  if (type->type != PARAM_DEF_OP && !prototype->flags.prototype) {
    mdl_locate_msg(type->location, kNotAPrototype, prototype->string.text);
  } else if (prototype->flags.prototype) {
    prototype->def_location = type->location;
  }
  return prototype;
}

// Rotates left-nested groups without changing the order of names: ((a, b), c) becomes (a, (b, c)).
// Only the left spine from the root is rolled.
mdl_tree* mdl_roll_group_to_right(mdl_tree* tree) {
  mdl_tree* top = tree;
  while (top != nullptr && top->type == GROUP_OP && top->left != nullptr && top->left->type == GROUP_OP) {
    mdl_tree* left = top->left;
    top->left = left->right;
    left->right = top;
    top = left;
  }
  return top;
}

void mdl_declare_variable_group(mdl_tree* names, mdl_symbol* prototype) { declare_names(names, prototype); }

mdl_symbol* mdl_declare_variable(mdl_symbol* symbol, mdl_location location, mdl_symbol* prototype) {
  if (symbol->flags.prototype || !may_redeclare(symbol, prototype)) {
    mdl_double_def_msg(location, symbol);
    return symbol;
  }
  // Without a usable prototype the name becomes a plain node with no ports. It can be read, and
  // assigned too unless it is an INPUT pin.
  if (prototype == nullptr || !prototype->flags.prototype) {
    symbol->flags.declared_node = 1;
    symbol->flags.source_checked = 1;
    if (symbol->pin_type != DBRT_INPUT) symbol->flags.target_checked = 1;
    symbol->flags.defined = 1;
    symbol->def_location = location;
    symbol->value = prototype;
    return symbol;
  }
  symbol->flags.defined = 1;
  symbol->def_location = location;
  if (!prototype->flags.defined) mdl_check_failed("prototype->defined");
  make_instance(symbol, prototype);
  const bool machine = prototype->db_type == DBRT_MACHINE;
  // The prototype heads its own chain of ports, so the walk starts at the entry after it.
  for (mdl_symbol* from = prototype->next_sub_symbol; from != nullptr; from = from->next_sub_symbol) {
    mdl_yield_step();
    mdl_symbol* port = mdl_lookup_sub_symbol(symbol, from->string.text);
    copy_port(port, from);
    // copy_port must run first, since publishing reads the port's type, flags and location. Array
    // ports are published for machines only.
    if ((machine && port->flags2.is_array) || port->db_type == DBRT_STATE_BIT || port->db_type == DBRT_STATE) {
      publish_machine_port(port);
    }
    mdl_link_in_variable(port);
  }
  return symbol;
}

mdl_symbol* mdl_define_assignment_statement(mdl_symbol* target, mdl_symbol* source) {
  mdl_tree* to = mdl_prepend_symbol_to_group(source->def_location, target, nullptr);
  mdl_tree* from = mdl_prepend_symbol_to_group(source->def_location, source, nullptr);
  to->width = from->width = 1;
  target->flags.assigned = 1;
  mdl_tree* assignment = mdl_new_tree(ASSIGN_OP);
  assignment->location = source->def_location;
  assignment->left = to;
  assignment->right = from;
  assignment->width = 1;
  mdl_tree* statement = mdl_new_tree(STATEMENT_LIST_OP);
  statement->location = source->def_location;
  // New statements go in front: publishing "s1~" and then "s2~" leaves the assignment to s2 ahead
  // of the one to s1.
  statement->left = assignment;
  statement->right = mdl_function_tree;
  mdl_function_tree = statement;
  return target;
}
