// In-line function references: f(x, y) WITH (...) RETURNS (...), with an
// optional instance name, used inside a value.  The reference becomes an
// instance of the function's prototype; one connection per input group is
// queued in mdl_function_tree, and the reference is replaced in the tree by
// the group of the instance's outputs it stands for.

#include "database/db_types.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_sem.h"

namespace {

constexpr msg_id kNotAPrototype = 0x451F0052;
constexpr msg_id kNotAFunction = 0x451F005E;
constexpr msg_id kPrimitiveWithParameters = 0x451F0063;
constexpr msg_id kInputWidth = 0x451F000B;

// The instance symbol of a reference: its written name, or a new one.
mdl_symbol* instance_of(mdl_tree* call, mdl_tree* name) {
  // A name that is already taken is reported, but the call still gets an instance under a new
  // symbol, so mdl_func_op can go on.
  const mdl_symbol* written = mdl_instance_name(name);
  if (written == nullptr) return mdl_make_unique_symbol();
  mdl_symbol* instance = mdl_lookup_symbol(written->string.text);
  if (!instance->flags.defined && !instance->flags.prototype) return instance;
  mdl_double_def_msg(call->location, instance);
  return mdl_make_unique_symbol();
}

void connect_named_inputs(mdl_tree* inputs, mdl_symbol* instance, const char* function) {
  // A malformed item is reported and skipped, and the remaining connections are still queued.
  // Ports are resolved against the instance, so two calls of one function stay apart.
  for (mdl_tree* node = inputs; node != nullptr; node = node->right) {
    mdl_tree* connection = node->left;
    if (connection == nullptr || connection->type != ASSIGN_OP || connection->left == nullptr ||
        connection->right == nullptr) {
      mdl_unexpected_node(connection != nullptr ? connection : node);
      continue;
    }
    mdl_tree* port = mdl_distribute_dot_op(instance, connection->left, nullptr);
    mdl_add_func_assign(function, port, connection->right);
  }
}

// The outputs a RETURNS list names, in written order.
mdl_tree* returned_outputs(mdl_tree* returns, mdl_symbol* instance) {
  mdl_tree* group = nullptr;
  for (mdl_tree* node = returns; node != nullptr; node = node->right) {
    if (node->type != ASSIGN_LIST_OP || node->left == nullptr) {
      mdl_unexpected_node(node);
      continue;
    }
    group = mdl_prepend_tree_to_group(group, mdl_distribute_dot_op(instance, node->left, nullptr));
  }
  return group;
}

}  // namespace

// The instance is built first, then its input connections are queued, and last the call node is
// overwritten with the outputs. Returns the number of outputs, or a width for a single output that
// may be widened; a failed call returns 1.
int mdl_func_op(mdl_tree* call, int width, int widen) {
  mdl_tree* name = call->left;
  mdl_tree* holder = call->right != nullptr ? call->right->right : nullptr;
  if (call->type != FUNC_OP || name == nullptr || call->right == nullptr || call->right->left == nullptr ||
      holder == nullptr) {
    mdl_unexpected_node(call);
    return 1;
  }
  mdl_symbol* function = mdl_info(name);
  if (function == nullptr || !function->flags.prototype) {
    // At width 0 the failure stays silent and 1 is returned, so a value evaluated first at 0 and
    // then at its full width is reported once.
    if (width != 0) {
      const bool defined = function != nullptr && function->flags.defined;
      mdl_locate_msg(name->location, defined ? kNotAFunction : kNotAPrototype, mdl_text_of(name));
    }
    return 1;
  }
  mdl_tree* inputs = call->right->left;
  // The inputs are detached because they live on in the queued assignment, while the call node
  // that held them is overwritten below.
  call->right->left = nullptr;
  const bool named = inputs->type == ASSIGN_LIST_OP;
  mdl_tree* returns = holder->right;
  if (!function->flags.defined) mdl_declare_primitive_prototype(function->string.text);
  mdl_symbol* instance = instance_of(call, name);
  mdl_symbol* prototype = nullptr;
  if (mdl_is_a_primitive(function->db_type) && holder->left != nullptr) {
    mdl_locate_msg(name->location, kPrimitiveWithParameters);
    prototype = mdl_create_param_proto(name, nullptr);
  } else {
    prototype = mdl_create_param_proto(name, holder->left);
  }
  // The instance must be declared before the port groups are collected, since they are read from
  // its sub-symbols.
  mdl_declare_variable(instance, name->location, prototype);
  mdl_tree* input_group = nullptr;
  mdl_tree* output_group = nullptr;
  int input_count = 0;
  int output_count = 0;
  // A call that names both its inputs and its outputs does not need the prototype's full port
  // lists.
  if (!(named && returns != nullptr)) {
    mdl_get_func_port_trees(call->location, prototype, instance, &input_group, &output_group, &input_count,
                            &output_count);
  }
  if (named) {
    connect_named_inputs(inputs, instance, function->string.text);
  } else if (input_count > 0) {
    mdl_add_func_assign(function->string.text, input_group, inputs);
  }
  mdl_tree* result = output_group;
  if (returns != nullptr) {
    result = returned_outputs(returns, instance);
    output_count = result != nullptr ? mdl_numgroup_elem(result) : 0;
  }
  if (result == nullptr) result = mdl_prepend_symbol_to_group(call->location, nullptr, nullptr);
  // Copying over the call keeps the parent's pointer to this node valid; the temporary group is
  // then freed.
  mdl_copy_tree(call, result);
  mdl_free_tree(&result);
  // A single output that may be widened returns 8 at width 8 and 1 at width 0; three outputs
  // return 3 whatever the width.
  if (output_count == 1 && widen) return width > 1 ? width : 1;
  return output_count;
}

void mdl_get_func_port_trees(mdl_location location, mdl_symbol* proto, mdl_symbol* instance, mdl_tree** inputs,
                             mdl_tree** outputs, int* input_count, int* output_count) {
  // The prototype is walked for its port names, but the groups hold the instance's own symbols.
  // The counters are added to and the groups extended, so the caller must start them at 0 and
  // null.
  for (mdl_symbol* port = proto->next_sub_symbol; port != nullptr; port = port->next_sub_symbol) {
    mdl_yield_step();
    if (port->flags2.is_array) continue;
    mdl_symbol* own = mdl_lookup_sub_symbol(instance, port->string.text);
    switch (own->db_type) {
      case DBRT_IPORT:
      case DBRT_MACHINE_IPORT:
        ++*input_count;
        *inputs = mdl_prepend_symbol_to_group(location, own, *inputs);
        break;
      case DBRT_OPORT:
      case DBRT_MACHINE_OPORT:
        ++*output_count;
        *outputs = mdl_prepend_symbol_to_group(location, own, *outputs);
        break;
      case DBRT_IOPORT:
        // A bidirectional port goes on both sides, so it adds 1 to each counter.
        ++*input_count;
        *inputs = mdl_prepend_symbol_to_group(location, own, *inputs);
        ++*output_count;
        *outputs = mdl_prepend_symbol_to_group(location, own, *outputs);
        break;
      default:
        mdl_internal_error();
        break;
    }
  }
}

void mdl_add_func_assign(const char* function_name, mdl_tree* port_group, mdl_tree* actual_group) {
  const int port_width = mdl_lgroup_op(port_group);
  // The first pass, at width 0, finds the value's own width, whose sign is dropped; the second
  // applies the larger of that and the port width. For a port group of width 4 and a value of
  // width 6, the second pass runs at 6 and, if it yields 6, the mismatch of 6 against 4 is
  // reported.
  int actual = mdl_rgroup_recurse(actual_group, 0, 1, 1);
  if (actual < 0) actual = -actual;
  if (actual <= 0) mdl_check_failed("actual_width > 0");
  const int expanded = mdl_rgroup_recurse(actual_group, port_width > actual ? port_width : actual, 1, 1);
  if (expanded <= 0) mdl_check_failed("actual_width > 0");
  if (expanded != port_width) {
    mdl_locate_msg(actual_group->location, kInputWidth, function_name, expanded, port_width);
  }
  mdl_tree* assignment = mdl_new_tree(ASSIGN_OP);
  assignment->width = expanded;
  assignment->location = actual_group->location;
  assignment->left = port_group;
  assignment->right = actual_group;
  mdl_tree* statement = mdl_new_tree(STATEMENT_LIST_OP);
  statement->location = actual_group->location;
  statement->left = assignment;
  // New statements go on the head of the list, so the last connection queued comes first. A width
  // mismatch does not stop the queuing.
  statement->right = mdl_function_tree;
  mdl_function_tree = statement;
}

int mdl_numgroup_elem(const mdl_tree* group) {
  if (group == nullptr) {
    mdl_internal_error();
    return 0;
  }
  int count = 0;
  for (const mdl_tree* element : mdl_group_elements(const_cast<mdl_tree*>(group))) {
    if (element->type == ST_OP || element->type == PLACEHOLDER_OP) ++count;
  }
  return count;
}
