// State machine declarations: a MACHINE type with bits or states becomes a
// hidden prototype (control ports, state bits, states with their encodings)
// that VARIABLE declarations instantiate like any other; a bare MACHINE
// stands for the primitive MACHINE_REF.  Also the value of a number or named
// constant, which encodings, expressions and range bounds use.

#include "database/db.h"
#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kEncodingTooWide = 0x571F0088;
constexpr msg_id kQuotedNameAsValue = 0x451F0044;
constexpr msg_id kNotAConstant = 0x451F0021;
constexpr msg_id kUndefinedConstant = 0x451F006E;

constexpr int kOutputStub = -1;

mdl_symbol* zero() { return mdl_lookup_symbol("0"); }

// Walks the stubs from kOutputStub (-1) up to the last input and skips those without a name. The
// ports are marked defined and checked here because no source text declares them.
void declare_control_ports(mdl_symbol* machine) {
  for (int index = kOutputStub; index < db_record_info_array[DBRT_MACHINE].inputs; ++index) {
    const char* stub = db_stub_name(DBRT_MACHINE, index);
    if (stub == nullptr || stub[0] == '\0') continue;
    mdl_symbol* port = mdl_lookup_sub_symbol(machine, stub);
    port->db_type = DBRT_IPORT;
    port->flags.target_checked = 1;
    port->flags.defined = 1;
    port->flags2.active_low = db_stub_is_active_low(DBRT_MACHINE, index) ? 1 : 0;
  }
}

// The value entry of a named constant: its value, followed through named
// constants to the first that is none.
mdl_symbol* constant_value(mdl_symbol* constant) {
  mdl_symbol* value = constant->value;
  // Follows chains such as A = B, B = 5 to the entry of 5. The limit of 64 steps ends the walk
  // when constants refer to each other in a circle; a missing value counts as 0.
  for (int steps = 0; value != nullptr && value->flags.constant_id && value->value != nullptr && steps < 64;
       ++steps) {
    value = value->value;
  }
  return value != nullptr ? value : zero();
}

// Only a named constant yields its own value. Every other name yields 0 after a message, so
// callers never get a null entry.
mdl_symbol* name_value(mdl_tree* node) {
  mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) {
    mdl_unexpected_node(node);
    return zero();
  }
  if (entry->flags.constant_id) return constant_value(entry);
  if (entry->flags2.is_quoted_id) {
    // The flag sits on the name's entry, so repeated uses of the same name give one message.
    if (!entry->flags.constant_error_reported) {
      entry->flags.constant_error_reported = 1;
      mdl_locate_msg(node->location, kQuotedNameAsValue, entry->string.text);
    }
    entry->value = zero();
  } else if (entry->flags.defined) {
    if (!entry->flags.constant_error_reported) {
      entry->flags.constant_error_reported = 1;
      mdl_locate_msg(node->location, kNotAConstant, entry->string.text);
    }
    if (entry->value == nullptr) entry->value = zero();
  } else {
    mdl_locate_msg(node->location, kUndefinedConstant, entry->string.text);
    // Turning the unknown name into a constant of value 0 lets later uses take the constant branch
    // above, without a second message.
    entry->flags.defined = 1;
    entry->flags.constant_id = 1;
    entry->value = zero();
  }
  return zero();
}

}  // namespace

mdl_symbol* mdl_machine_def_op(mdl_tree* tree) {
  if (tree->type != MACHINE_DEF_OP) {
    mdl_unexpected_node(tree);
    return nullptr;
  }
  // Neither bits nor states: the shared primitive is used, and its prototype is declared only if
  // no earlier use has done so.
  if (tree->left == nullptr && tree->right == nullptr) {
    const char* name = db_record_info_array[DBRT_MACHINE_REF].name;
    mdl_symbol* reference = mdl_lookup_symbol(name);
    if (!reference->flags.defined) mdl_declare_primitive_prototype(name);
    return reference;
  }
  mdl_symbol* machine = mdl_make_unique_symbol();
  machine->db_type = DBRT_MACHINE;
  machine->flags.prototype = 1;
  machine->flags.defined = 1;
  declare_control_ports(machine);
  // The number of state bits limits the encodings checked below; 0 means that none were declared.
  // The bits are therefore declared before the states.
  const int bits = tree->left != nullptr ? mdl_declare_proto_port_group(machine, tree->left, DBRT_STATE_BIT) : 0;
  for (mdl_tree* node = tree->right; node != nullptr; node = node->right) {
    mdl_yield_step();
    // A malformed cell ends the walk, and the machine keeps the states declared up to there.
    if (node->type != STATE_LIST_OP || node->left == nullptr) {
      mdl_unexpected_node(node);
      break;
    }
    mdl_state_def_op(machine, node->left, bits);
  }
  return machine;
}

// Declares one state and, if it has an encoding, stores the value and checks its width. A state
// without an encoding leaves here with its value untouched.
void mdl_state_def_op(mdl_symbol* machine, mdl_tree* state, int bits) {
  if (state->type != STATE_DEF_OP || state->left == nullptr) {
    mdl_unexpected_node(state);
    return;
  }
  mdl_symbol* entry = mdl_declare_proto_port(machine, state->left, DBRT_STATE);
  mdl_tree* encoding = state->right;
  if (entry == nullptr || encoding == nullptr) return;
  entry->value = mdl_cvalue(encoding);
  // With bits = 2, an encoding that needs 3 is reported, but its value stays stored. Without
  // declared bits there is no width to check against. The value can be dereferenced because
  // mdl_cvalue falls back to the entry of 0.
  if (bits > 0 && bits < mdl_constant_width(entry->value->string.text)) {
    mdl_locate_msg(encoding->location, kEncodingTooWide, mdl_text_of(encoding));
  }
}

mdl_symbol* mdl_cvalue(mdl_tree* node) {
  switch (node->type) {
    case NUMBER_OP:
    case BASED_NUMBER_OP:
      // A number that fails the check has its node's entry replaced by 0, so the tree itself
      // carries the substitute from then on.
      if (mdl_info(node) == nullptr || !mdl_constant_is_ok(node, false)) mdl_set_info(node, zero());
      return mdl_info(node);
    case IDENTIFIER_OP:
    case ST_OP:
      return name_value(node);
    default:
      mdl_unexpected_node(node);
      return zero();
  }
}
