// Prototypes: the built-in primitives (made known before the design is read,
// their ports declared on first use), the tri-state bus node, and FUNCTION
// statements, whose ports are declared per instance.  The port declarations
// here are also used by state machines and parameterized instances.

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kPrimitiveWithParameters = 0x451F0063;
constexpr msg_id kNotAPortOfPrimitive = 0x451F001C;
constexpr msg_id kOutputListedAsInput = 0x451F0014;
constexpr msg_id kInputListedAsOutput = 0x451F001A;
constexpr msg_id kPortListedTwice = 0x451F0065;

// db_stub_index answers with an input's index from 0 up, or with one of these two negative values.
// The output's -1 is also a valid index for db_stub_name and db_stub_is_active_low.
constexpr int kNoSuchStub = -2;
constexpr int kOutputStub = -1;

// A record type counts as a primitive here only when both flag bits are set. The range test has to
// come first, because type indexes the record table; type 0 is refused as well.
bool is_primitive_flags(int type) {
  if (type <= 0 || type >= DB_NUMBER_OF_TYPES) return false;
  const std::uint32_t flags = db_record_info_array[type].flags;
  return (flags & (1u << 30)) != 0 && (flags & (1u << 28)) != 0;
}

// A port of a primitive: its type and checks by the record type's stub.
void declare_primitive_port(mdl_symbol* primitive, int index, const char* name) {
  mdl_symbol* port = mdl_lookup_sub_symbol(primitive, name);
  // Ports of a machine reference get the machine port types, so that later type tests can tell
  // them from ordinary ports.
  const bool machine = primitive->db_type == DBRT_MACHINE_REF;
  if (index == kOutputStub) {
    port->flags.source_checked = 1;
    port->db_type = machine ? DBRT_MACHINE_OPORT : DBRT_OPORT;
  } else {
    port->flags.target_checked = 1;
    port->db_type = machine ? DBRT_MACHINE_IPORT : DBRT_IPORT;
  }
  port->flags2.active_low = db_stub_is_active_low(primitive->db_type, index) ? 1 : 0;
  port->flags.defined = 1;
}

// The name a prototype's messages give its function.
const char* function_name(const mdl_symbol* prototype) {
  // A primitive, or a prototype without a value, is named by its own symbol; otherwise the symbol
  // that value points to gives the name.
  if (mdl_is_a_primitive(prototype->db_type) || prototype->value == nullptr) return prototype->string.text;
  return prototype->value->string.text;
}

// Checks a port of a FUNCTION statement for a primitive against its stubs.
void check_primitive_stub(mdl_symbol* prototype, mdl_tree* name, mdl_symbol* port, int port_type) {
  const char* text = mdl_text_of(name);
  const int index = db_stub_index(prototype->db_type, text);
  // An unknown name is only reported: the caller still declares the port. The return keeps -2 from
  // being used as a stub index below.
  if (index == kNoSuchStub) {
    mdl_locate_msg(name->location, kNotAPortOfPrimitive, text, prototype->string.text);
    return;
  }
  // A wrong direction is reported but not corrected; mdl_declare_proto_port goes on to give the
  // port the direction it was listed with.
  if (index == kOutputStub && port_type == DBRT_IPORT) {
    mdl_locate_msg(name->location, kOutputListedAsInput, text, prototype->string.text);
  } else if (index >= 0 && port_type == DBRT_OPORT) {
    mdl_locate_msg(name->location, kInputListedAsOutput, text, prototype->string.text);
  }
  if (db_stub_is_active_low(prototype->db_type, index)) port->flags2.active_low = 1;
}

// Declares the node together with its two ports at once, unlike the primitives, whose ports wait
// for mdl_declare_primitive_prototype. As it is marked defined, a FUNCTION statement of the same
// name is refused by mdl_proto_def_op.
void declare_tri_state_node() {
  mdl_symbol* node = mdl_lookup_symbol("TRI_STATE_NODE");
  node->flags.prototype = 1;
  node->flags.defined = 1;
  node->db_type = DBRT_TRI_BUS;
  mdl_symbol* in = mdl_lookup_sub_symbol(node, "IN");
  in->flags.defined = 1;
  in->db_type = DBRT_IPORT;
  in->flags.target_checked = 1;
  in->flags.tri_node = 1;
  mdl_symbol* out = mdl_lookup_sub_symbol(node, "OUT");
  out->flags.defined = 1;
  out->db_type = DBRT_OPORT;
  out->flags.source_checked = 1;
}

}  // namespace

// Sets prototype but leaves defined clear. That difference matters: mdl_proto_def_op refuses a
// defined name, so a design may still write a FUNCTION statement for a primitive that has not been
// used yet.
void mdl_pre_declare_primitives() {
  for (int type = 0; type < DB_NUMBER_OF_TYPES; ++type) {
    if (!mdl_is_a_primitive(type)) continue;
    mdl_symbol* entry = mdl_lookup_symbol(db_record_info_array[type].name);
    entry->flags.prototype = 1;
    entry->db_type = type;
  }
  declare_tri_state_node();
}

// Needs the db_type stored by mdl_pre_declare_primitives. The name is handed back unchanged, also
// when the check fails.
const char* mdl_declare_primitive_prototype(const char* name) {
  mdl_symbol* primitive = mdl_lookup_symbol(name);
  primitive->flags.defined = 1;
  const int type = primitive->db_type;
  if (!mdl_is_a_primitive(type)) {
    mdl_check_failed("mdl_is_a_primitive(symbol->db_type)");
    return name;
  }
  // Runs from the last input down to the output's index: a type with 3 inputs is declared in the
  // order 2, 1, 0, -1. Stubs without a name get no port.
  for (int index = db_record_info_array[type].inputs - 1; index >= kOutputStub; --index) {
    const char* stub = db_stub_name(type, index);
    if (stub == nullptr || stub[0] == '\0') continue;
    declare_primitive_port(primitive, index, stub);
  }
  // The primitive is its own value, so following value from it leads back to the same symbol.
  primitive->value = primitive;
  return name;
}

void mdl_proto_def_op(mdl_tree* tree) {
  mdl_tree* name = tree->left;
  if (name == nullptr || name->type != IDENTIFIER_OP || mdl_info(name) == nullptr) {
    mdl_unexpected_node(name != nullptr ? name : tree);
    return;
  }
  mdl_symbol* prototype = mdl_info(name);
  // Only defined counts here. A primitive made known in advance has just the prototype flag and
  // passes.
  if (prototype->flags.defined) {
    mdl_double_def_msg(name->location, prototype);
    return;
  }
  // Marked before the port tree is checked, so a statement with a malformed port list still
  // occupies the name, but leaves proto_tree unset.
  prototype->flags.prototype = 1;
  prototype->flags.defined = 1;
  prototype->def_location = tree->location;
  // The type is derived anew from the name's text; a name that is no primitive becomes a subnet.
  const int type = db_symbol_type(prototype->string.text);
  prototype->db_type = is_primitive_flags(type) ? type : DBRT_SUB_NET;
  mdl_tree* ports = tree->right;  // PARAM_DEF_OP: WITH list, PROTO_PORT_OP
  if (ports == nullptr || ports->right == nullptr || ports->right->type != PROTO_PORT_OP) {
    mdl_unexpected_node(ports != nullptr ? ports : tree);
    return;
  }
  // Only a primitive's ports can be checked against stubs now. Messages come in the order inputs,
  // WITH list, outputs.
  if (prototype->db_type != DBRT_SUB_NET) {
    if (ports->right->left != nullptr) mdl_declare_proto_port_group(prototype, ports->right->left, DBRT_IPORT);
    if (ports->left != nullptr) mdl_locate_msg(ports->left->location, kPrimitiveWithParameters);
    if (ports->right->right != nullptr) mdl_declare_proto_port_group(prototype, ports->right->right, DBRT_OPORT);
  }
  // The tree is kept by pointer, not copied, so the parse tree must live as long as the prototype
  // is used.
  prototype->proto_tree = ports;
}

// Expects the PROTO_PORT_OP node itself, which is the right child of the tree kept in proto_tree.
// Inputs are declared before outputs; the merging of a port listed in both depends on that order.
void mdl_proto_port_op(mdl_tree* tree, mdl_symbol* prototype) {
  if (tree == nullptr || tree->type != PROTO_PORT_OP) {
    mdl_unexpected_node(tree);
    return;
  }
  if (tree->left != nullptr) mdl_declare_proto_port_group(prototype, tree->left, DBRT_IPORT);
  if (tree->right != nullptr) mdl_declare_proto_port_group(prototype, tree->right, DBRT_OPORT);
}

// Returns the number of ports named, not of new ones: (a, b, c) gives 3 even when b was listed
// before. An unexpected node gives 0.
int mdl_declare_proto_port_group(mdl_symbol* prototype, mdl_tree* group, int port_type) {
  switch (group->type) {
    case ARRAY_OP:
      // The expansion rewrites the node in place, and the call below dispatches on its new type.
      // If the type stayed ARRAY_OP, the recursion would not end.
      mdl_declare_array_op(prototype, group, 0);
      mdl_expand_array_op(prototype, group, 0);
      return mdl_declare_proto_port_group(prototype, group, port_type);
    case GROUP_OP: {
      // The last listed first: the ports of (a, b) are declared b, a.
      const std::vector<mdl_tree*> elements = mdl_group_elements(group);
      int count = 0;
      for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        mdl_yield_step();
        count += mdl_declare_proto_port_group(prototype, *e, port_type);
      }
      return count;
    }
    case MACHINE_IDENTIFIER_OP:
      if (port_type == DBRT_IPORT) port_type = DBRT_MACHINE_IPORT;
      if (port_type == DBRT_OPORT) port_type = DBRT_MACHINE_OPORT;
      mdl_declare_proto_port(prototype, group, port_type);
      return 1;
    case IDENTIFIER_OP:
      mdl_declare_proto_port(prototype, group, port_type);
      return 1;
    default:
      mdl_unexpected_node(group);
      return 0;
  }
}

mdl_symbol* mdl_declare_proto_port(mdl_symbol* prototype, mdl_tree* name, int port_type) {
  if (name->type != IDENTIFIER_OP && name->type != MACHINE_IDENTIFIER_OP) {
    mdl_unexpected_node(name);
    return nullptr;
  }
  mdl_symbol* port = mdl_lookup_sub_symbol(prototype, mdl_text_of(name));
  // Stubs are checked on the first listing only, so a repeated port does not repeat the stub
  // messages.
  if (mdl_is_a_primitive(prototype->db_type) && !port->flags.defined) {
    check_primitive_stub(prototype, name, port, port_type);
  }
  if (!port->flags.defined) {
    port->db_type = port_type;
    port->flags.defined = 1;
    port->def_location = name->location;
    return port;
  }
  // From here on the port was declared before. A state machine reports a double definition, other
  // prototypes name the function whose list repeats the port.
  if (prototype->db_type == DBRT_MACHINE) {
    mdl_double_def_msg(name->location, port);
  } else {
    mdl_locate_msg(name->location, kPortListedTwice, port->string.text, function_name(prototype));
  }
  // A port first listed as an input and then as an output becomes bidirectional, in addition to
  // the message. The reverse order is not merged.
  if (port->db_type == DBRT_IPORT && port_type == DBRT_OPORT) port->db_type = DBRT_IOPORT;
  return port;
}
