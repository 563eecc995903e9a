// Parse-tree nodes: creation from one store (whatever a pass left behind
// goes with it at its clean-up; a count of the live nodes is kept), freeing,
// moving and copying subtrees, and the table of node-type names.

#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_nodes.h"
#include "tdf2cnf/mdl_pool.h"
#include "tdf2cnf/mdl_tree.h"

// Keeps the parse trees of a pass in a pool and their rare instance names in a map keyed by node
// address. The store must be initialised before nodes are made; its head node serves as the mark
// that this has happened. Creation, freeing and copying keep three things in step: the pool, the
// live count and the pairing of each named_instance flag with its map entry. Every node has one
// owner, because freeing follows both child links without looking for sharing.
mdl_tree* mdl_list_of_trees = nullptr;
mdl_tree* mdl_parse_tree = nullptr;
mdl_tree* mdl_function_tree = nullptr;

// Rows are matched by their type field, not by position. A row left out would leave a zero-filled
// one at the end, and the lookup of its type would return null.
const mdl_type_row mdl_type_table[MDL_NUMBER_OF_TREE_TYPES] = {
    {NULL_OP, "NULL_OP"},
    {DESIGN_LIST_OP, "DESIGN_LIST_OP"},
    {CONSTANT_DEF_OP, "CONSTANT_DEF_OP"},
    {PROTO_DEF_OP, "PROTO_DEF_OP"},
    {PROTO_PORT_OP, "PROTO_PORT_OP"},
    {TITLE_OP, "TITLE_OP"},
    {ARCH_DEF_OP, "ARCH_DEF_OP"},
    {ARCH_LIST_OP, "ARCH_LIST_OP"},
    {ASSERT_STATEMENT_OP, "ASSERT_STATEMENT_OP"},
    {ASSERT_LIST_OP, "ASSERT_LIST_OP"},
    {OPTION_LIST_OP, "OPTION_LIST_OP"},
    {OPTION_OP, "OPTION_OP"},
    {BOUND_VAR_OP, "BOUND_VAR_OP"},
    {DEFINE_OP, "DEFINE_OP"},
    {DEFINE_BODY_OP, "DEFINE_BODY_OP"},
    {DEVICE_DEF_OP, "DEVICE_DEF_OP"},
    {CLIQUE_DEF_OP, "CLIQUE_DEF_OP"},
    {CONNECTED_PINS_DEF_OP, "CONNECTED_PINS_DEF_OP"},
    {DEVICE_HEADER_OP, "DEVICE_HEADER_OP"},
    {DEVICE_LIST_OP, "DEVICE_LIST_OP"},
    {RESOURCE_OP, "RESOURCE_OP"},
    {RESOURCE_LIST_OP, "RESOURCE_LIST_OP"},
    {RESOURCE_ASSIGN_OP, "RESOURCE_ASSIGN_OP"},
    {BEHAVIOR_DEF_OP, "BEHAVIOR_DEF_OP"},
    {BEHAVIOR_HEADER_OP, "BEHAVIOR_HEADER_OP"},
    {BEHAVIOR_BODY_OP, "BEHAVIOR_BODY_OP"},
    {PARAM_DEF_OP, "PARAM_DEF_OP"},
    {PARAMETER_LIST_OP, "PARAMETER_LIST_OP"},
    {PARAMETER_OP, "PARAMETER_OP"},
    {PARAMETER_TYPE_OP, "PARAMETER_TYPE_OP"},
    {PROPERTY_LIST_OP, "PROPERTY_LIST_OP"},
    {PROPERTY_OP, "PROPERTY_OP"},
    {REPORT_OP, "REPORT_OP"},
    {REPORT_LIST_OP, "REPORT_LIST_OP"},
    {VARIABLE_LIST_OP, "VARIABLE_LIST_OP"},
    {VARIABLE_OP, "VARIABLE_OP"},
    {RAM_OP, "RAM_OP"},
    {RAM_ATTRIB_LIST_OP, "RAM_ATTRIB_LIST_OP"},
    {RAM_ATTRIB_OP, "RAM_ATTRIB_OP"},
    {RAM_IMPL_OP, "RAM_IMPL_OP"},
    {MACHINE_DEF_OP, "MACHINE_DEF_OP"},
    {STATE_LIST_OP, "STATE_LIST_OP"},
    {STATE_DEF_OP, "STATE_DEF_OP"},
    {ARRAY_OP, "ARRAY_OP"},
    {RANGE_OP, "RANGE_OP"},
    {COND_OP, "COND_OP"},
    {GROUP_OP, "GROUP_OP"},
    {NE_OP, "NE_OP"},
    {EQ_OP, "EQ_OP"},
    {GE_OP, "GE_OP"},
    {GT_OP, "GT_OP"},
    {LT_OP, "LT_OP"},
    {LE_OP, "LE_OP"},
    {AND_OP, "AND_OP"},
    {OR_OP, "OR_OP"},
    {XOR_OP, "XOR_OP"},
    {NAND_OP, "NAND_OP"},
    {NOR_OP, "NOR_OP"},
    {XNOR_OP, "XNOR_OP"},
    {PLUS_OP, "PLUS_OP"},
    {MINUS_OP, "MINUS_OP"},
    {MULT_OP, "MULT_OP"},
    {DIV_OP, "DIV_OP"},
    {LOG2_OP, "LOG2_OP"},
    {POWER_OP, "POWER_OP"},
    {MOD_OP, "MOD_OP"},
    {NOT_OP, "NOT_OP"},
    {UNARY_MINUS_OP, "UNARY_MINUS_OP"},
    {UNARY_PLUS_OP, "UNARY_PLUS_OP"},
    {DOT_OP, "DOT_OP"},
    {FUNC_OP, "FUNC_OP"},
    {STATEMENT_LIST_OP, "STATEMENT_LIST_OP"},
    {ASSIGN_LIST_OP, "ASSIGN_LIST_OP"},
    {ASSIGN_OP, "ASSIGN_OP"},
    {CASE_OP, "CASE_OP"},
    {WHEN_LIST_OP, "WHEN_LIST_OP"},
    {WHEN_OP, "WHEN_OP"},
    {OTHERS_OP, "OTHERS_OP"},
    {CGROUP_LIST_OP, "CGROUP_LIST_OP"},
    {IDENT_LIST_OP, "IDENT_LIST_OP"},
    {NO_OPERATION_OP, "NO_OPERATION_OP"},
    {IF_OP, "IF_OP"},
    {IF_BODY_OP, "IF_BODY_OP"},
    {IFGEN_OP, "IFGEN_OP"},
    {IFGEN_BODY_OP, "IFGEN_BODY_OP"},
    {FORGEN_OP, "FORGEN_OP"},
    {FOR_ITERATOR_OP, "FOR_ITERATOR_OP"},
    {TABLE_OP, "TABLE_OP"},
    {TABLE_BODY_OP, "TABLE_BODY_OP"},
    {TABLE_EQ_OP, "TABLE_EQ_OP"},
    {TABLE_ASSIGN_OP, "TABLE_ASSIGN_OP"},
    {RGROUP_LIST_OP, "RGROUP_LIST_OP"},
    {LGROUP_LIST_OP, "LGROUP_LIST_OP"},
    {PGROUP_LIST_OP, "PGROUP_LIST_OP"},
    {DEFAULT_LIST_OP, "DEFAULT_LIST_OP"},
    {DEFAULT_DEF_OP, "DEFAULT_DEF_OP"},
    {PORT_OP, "PORT_OP"},
    {INPUT_OP, "INPUT_OP"},
    {OUTPUT_OP, "OUTPUT_OP"},
    {BIDIR_OP, "BIDIR_OP"},
    {BURIED_OP, "BURIED_OP"},
    {MACRO_OP, "MACRO_OP"},
    {MACHINE_INPUT_OP, "MACHINE_INPUT_OP"},
    {MACHINE_OUTPUT_OP, "MACHINE_OUTPUT_OP"},
    {NODE_OP, "NODE_OP"},
    {GND_OP, "GND_OP"},
    {TRI_NODE_OP, "TRI_NODE_OP"},
    {VCC_OP, "VCC_OP"},
    {BASED_NUMBER_OP, "BASED_NUMBER_OP"},
    {IDENTIFIER_OP, "IDENTIFIER_OP"},
    {MACHINE_IDENTIFIER_OP, "MACHINE_IDENTIFIER_OP"},
    {MACRO_FUNCTION_OP, "MACRO_FUNCTION_OP"},
    {NUMBER_OP, "NUMBER_OP"},
    {STRING_OP, "STRING_OP"},
    {ST_OP, "ST_OP"},
    {PLACEHOLDER_OP, "PLACEHOLDER_OP"},
};

// Every node of a pass comes from here; the clean-up gives them all back at once.
mdl_record_pool<mdl_tree> mdl_node_pool;
long mdl_live_trees = 0;

namespace {

// The pool supplies bare memory; the empty braces zero it, so children, entry and flags start out
// clear.
mdl_tree* allocate_node() {
  void* memory = mdl_node_pool.take();
  if (memory == nullptr) {
    mdl_msg(MDL_MSG_OUT_OF_MEMORY);
    return nullptr;
  }
  return new (memory) mdl_tree{};
}

// The instance names of the nodes marked named_instance: few nodes have one,
// so the node does not carry the pointer.
std::unordered_map<const mdl_tree*, mdl_symbol*> instance_names;

}  // namespace

// A repeated call changes nothing while a store exists. The head bypasses mdl_new_tree and so
// stays out of the count.
void mdl_init_tree_list() {
  if (mdl_list_of_trees == nullptr) {
    mdl_list_of_trees = allocate_node();
    mdl_live_trees = 0;
  }
}

void mdl_free_all_trees() {
  // Every live node goes with the pool.
  mdl_node_pool.release();
  // The keys are node addresses, which mean nothing once the pool has taken the nodes back.
  instance_names.clear();
  mdl_live_trees = 0;
  mdl_list_of_trees = nullptr;
  mdl_parse_tree = nullptr;
  mdl_function_tree = nullptr;
}

mdl_tree* mdl_new_tree(int type) {
  if (mdl_list_of_trees == nullptr) mdl_internal_error();
  mdl_tree* node = allocate_node();
  node->type = type;
  ++mdl_live_trees;
  return node;
}

long mdl_live_tree_count() { return mdl_live_trees; }

// Frees the right link too, so passing a list node releases the rest of the list; to drop a single
// element, unlink its successors first. A null pointer in the caller's variable is accepted. An
// operator with two leaves lowers the live count by three.
void mdl_free_tree(mdl_tree** node) {
  // With a stack of its own: expression chains nest as deep as they are long.
  std::vector<mdl_tree*> pending;
  if (*node != nullptr) pending.push_back(*node);
  *node = nullptr;
  while (!pending.empty()) {
    mdl_tree* current = pending.back();
    pending.pop_back();
    // The children are read before the node goes back to the pool, as its memory must not be
    // touched after that.
    if (current->left != nullptr) pending.push_back(current->left);
    if (current->right != nullptr) pending.push_back(current->right);
    --mdl_live_trees;
    // The name goes before the address can be handed out again for another node.
    if (current->flags.named_instance) instance_names.erase(current);
    mdl_node_pool.give(current);
    mdl_yield_step();
  }
}

// Source must not lie below target, because target's old children are freed before source is read.
// The source node itself stays alive with its type, entry and instance name, and loses only its
// children; the caller still has to free it.
void mdl_copy_tree(mdl_tree* target, mdl_tree* source) {
  if (target == nullptr || source == nullptr || target == source) {
    mdl_internal_error();
    return;
  }
  mdl_free_tree(&target->left);
  mdl_free_tree(&target->right);
  mdl_symbol* const instance = mdl_instance_name(source);
  // Target's old name is removed while its own flag still tells that there is one; the struct copy
  // below overwrites that flag.
  mdl_set_instance_name(target, nullptr);
  *target = *source;
  // The flag copied from source has no map entry for target behind it. It is set again together
  // with the entry.
  target->flags.named_instance = 0;
  mdl_set_instance_name(target, instance);
  // The children now belong to target; left here as well, they would be freed twice.
  source->left = source->right = nullptr;
}

// Each pending pair holds a source node and the address of the pointer that will receive its copy.
// These addresses lie in the local result or in pool nodes, not in the vector, so its growth does
// not disturb them. The right link of the source is followed as well: passing a list node copies
// the rest of the list, passing its left only the element.
mdl_tree* mdl_duplicate_copy_of_tree(const mdl_tree* source) {
  // With a stack of its own, like mdl_free_tree: generated groups and
  // statement lists nest as deep as they are long.
  mdl_tree* copy = nullptr;
  std::vector<std::pair<const mdl_tree*, mdl_tree**>> pending;
  if (source != nullptr) pending.emplace_back(source, &copy);
  while (!pending.empty()) {
    // Taken by value, since pop_back destroys the pair.
    const auto [from, slot] = pending.back();
    pending.pop_back();
    mdl_tree* node = mdl_new_tree(from->type);
    *node = *from;
    // The struct copy brought in the source's own child pointers; an absent child has to stay null
    // and a present one is filled in later through its slot.
    node->left = node->right = nullptr;
    if (from->flags.named_instance) {
      node->flags.named_instance = 0;
      mdl_set_instance_name(node, mdl_instance_name(from));
    }
    *slot = node;
    if (from->right != nullptr) pending.emplace_back(from->right, &node->right);
    if (from->left != nullptr) pending.emplace_back(from->left, &node->left);
    mdl_yield_step();
  }
  return copy;
}

// The alias is followed at each read, so one set after the node received its entry still takes
// effect.
mdl_symbol* mdl_info(const mdl_tree* node) {
  if (node == nullptr || node->info == nullptr) return nullptr;
  return node->info->alias != nullptr ? node->info->alias : node->info;
}

void mdl_set_info(mdl_tree* node, mdl_symbol* entry) { node->info = entry; }

mdl_symbol* mdl_instance_name(const mdl_tree* node) {
  if (node == nullptr || !node->flags.named_instance) return nullptr;
  const auto found = instance_names.find(node);
  // A set flag without a map entry breaks the pairing that mdl_set_instance_name keeps.
  if (found == instance_names.end()) {
    mdl_internal_error();
    return nullptr;
  }
  return found->second;
}

// Flag and map entry change together here. A second name replaces the first, and clearing a node
// without a name is harmless.
void mdl_set_instance_name(mdl_tree* node, mdl_symbol* entry) {
  if (entry == nullptr) {
    if (node->flags.named_instance) instance_names.erase(node);
    node->flags.named_instance = 0;
    return;
  }
  instance_names[node] = entry;
  node->flags.named_instance = 1;
}

// A linear search, so codes outside the table, such as -1 or 116, run through it and give null.
const char* mdl_string_of_type(int type) {
  for (const mdl_type_row& row : mdl_type_table) {
    if (row.type == type) return row.name;
  }
  return nullptr;
}
