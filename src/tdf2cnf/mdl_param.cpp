// Parameters and property binding.  A PARAMETERS entry takes the value the
// instantiating level gives it through the database builder, else its
// default, and is bound as a numeric named constant or as a string; CONSTANT
// statements bind the same way.  An instance of a FUNCTION gets a prototype
// of its own, whose parameters are the prototype's WITH list merged with
// the instance's, substituted into a copy of the port declaration.

#include <string>
#include <strings.h>

#include "database/db_types.h"
#include "dbb/dbb.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_const.h"
#include "tdf2cnf/mdl_sem.h"
#include "tdf2cnf/mdl_standin.h"

namespace {

constexpr msg_id kParameterWithoutValue = 0x451F0064;
constexpr msg_id kNegativeValue = 0x451F0012;
constexpr msg_id kValueTakenAsString = 0x571F0082;
constexpr msg_id kNotAPrototype = 0x451F0052;
constexpr msg_id kPrimitiveWithParameters = 0x451F0063;
constexpr msg_id kParameterTwice = 0x451F0031;
constexpr msg_id kNameTakenAsString = 0x571F0080;

constexpr int kValueSize = 1025;

// Leaves are left out on purpose: NUMBER_OP, BASED_NUMBER_OP and IDENTIFIER_OP give false, so
// callers test for those types themselves.
bool is_expression_type(int type) {
  switch (type) {
    case UNARY_MINUS_OP:
    case MULT_OP:
    case DIV_OP:
    case POWER_OP:
    case MOD_OP:
    case MINUS_OP:
    case LOG2_OP:
    case PLUS_OP:
    case NOT_OP:
    case EQ_OP:
    case NE_OP:
    case LE_OP:
    case GE_OP:
    case GT_OP:
    case LT_OP:
    case AND_OP:
    case NAND_OP:
    case XOR_OP:
    case XNOR_OP:
    case OR_OP:
    case NOR_OP:
    case FUNC_OP:
    case COND_OP:
    case ARRAY_OP:
    case DOT_OP:
    case PLACEHOLDER_OP:
    case GROUP_OP:
    case VCC_OP:
    case GND_OP:
      return true;
    default:
      return false;
  }
}

mdl_tree* number_node(int value, mdl_location at) {
  mdl_tree* node = mdl_new_tree(NUMBER_OP);
  node->location = at;
  mdl_set_info(node, mdl_lookup_symbol(std::to_string(value).c_str()));
  return node;
}

// A PARAMETERS entry: registered with the hierarchy, given the value the
// hierarchy supplies (which wins over the default), and bound.
void parameter_entry(mdl_tree* entry) {
  // The name must carry a symbol, because its flags are written further down and mdl_bind_property
  // binds that same symbol.
  mdl_tree* name = entry->left;
  if (name == nullptr || name->type != IDENTIFIER_OP || mdl_info(name) == nullptr) {
    mdl_unexpected_node(entry);
    return;
  }
  mdl_tree* fallback = entry->right;
  // Only a plain leaf has text to register. A default of 8 is passed as "8", while 2 * 4, or the
  // name of a numeric constant, counts as an expression and is passed as null.
  const char* default_text =
      fallback != nullptr && !mdl_tree_is_exp(fallback) && mdl_info(fallback) != nullptr ? mdl_text_of(fallback)
                                                                                          : nullptr;
  dbb_add_expected_parameter(mdl_text_of(name), default_text);
  char supplied[kValueSize] = "";
  if (!dbb_get_parameter_value(mdl_text_of(name), supplied)) {
    // With neither a supplied value nor a default, the entry is reported and left unbound, and its
    // name is not flagged as a parameter. With a default, entry->right stays as parsed and is
    // bound below.
    if (fallback == nullptr) {
      mdl_locate_msg(entry->location, kParameterWithoutValue, mdl_text_of(name));
      return;
    }
  } else {
    mdl_tree* value = mdl_new_tree(IDENTIFIER_OP);
    // The location is copied now because the default's tree is freed a few lines down; fallback
    // must not be used after that.
    value->location = fallback != nullptr ? fallback->location : entry->location;
    mdl_set_info(value, mdl_lookup_param(supplied));
    // Supplied text that is no numeric constant is marked as a string here, so mdl_bind_property
    // takes it as it stands, without looking it up as a name or issuing kValueTakenAsString.
    if (!mdl_constant_is_ok(value, true)) mdl_info(value)->flags2.is_quoted_id = 1;
    mdl_free_tree(&entry->right);
    entry->right = value;
    mdl_info(name)->flags.value_from_hierarchy = 1;
  }
  mdl_bind_property(entry, 0, nullptr);
  mdl_info(name)->flags.parameter = 1;
}

// The value a name stands for before binding: a string-valued name its
// string, a word that names nothing itself, as a string.
void resolve_name_value(mdl_tree* value) {
  // There are four cases: a quoted string stays as it is, a string-valued name gives way to its
  // string, a numeric constant is kept for the caller to evaluate, and an unbound word becomes a
  // parameter entry with its own spelling.
  mdl_symbol* x = mdl_info(value);
  if (x == nullptr || x->flags2.is_quoted_id) return;
  if (!x->flags.constant_id && x->value != nullptr) {
    // This holds because mdl_bind_property marks the value it stores as quoted whenever it does
    // not make the name a numeric constant.
    if (!x->value->flags2.is_quoted_id) mdl_check_failed("value->is_quoted_id");
    mdl_set_info(value, x->value);
  } else if (x->flags.constant_id) {
    if (x->value == nullptr) mdl_check_failed("value != NULL");
  } else {
    mdl_set_info(value, mdl_lookup_param(x->string.text));
  }
}

// Merges one WITH entry of an instance into the formal list; a name the
// prototype does not list is passed on all the same.
mdl_tree* merge_actual(mdl_tree* formals, mdl_tree* actual) {
  const char* name = mdl_text_of(actual->left);
  bool listed = false;
  for (mdl_tree* node = formals; node != nullptr; node = node->right) {
    mdl_tree* formal = node->left;
    if (formal == nullptr || strcasecmp(mdl_text_of(formal->left), name) != 0) continue;
    listed = true;
    // The first value given wins. With formals WIDTH and DEPTH, WIDTH = 8 fills the empty entry; a
    // later WIDTH = 4 finds it filled, is reported and changes nothing. The value is copied
    // because the caller frees the formal list, while the instance keeps its own tree.
    if (formal->right == nullptr) {
      formal->right = mdl_duplicate_copy_of_tree(actual->right);
      return formals;
    }
    mdl_locate_msg(actual->location, kParameterTwice, name);
  }
  if (listed) return formals;
  // An unlisted name goes in front of the list, so the caller must take the returned head. A
  // second entry of that name then finds this one and is reported as a duplicate.
  mdl_tree* cell = mdl_new_tree(PROPERTY_LIST_OP);
  cell->location = actual->location;
  cell->left = mdl_duplicate_copy_of_tree(actual);
  cell->right = formals;
  return cell;
}

// Replaces one identifier spelled like a bound name by the actual value.
void substitute(mdl_tree* node, mdl_tree* actual) {
  if (actual->type == IDENTIFIER_OP && !mdl_tree_is_exp_or_num(actual)) {
    const mdl_symbol* given = mdl_info(actual);
    const char* text = mdl_text_of(actual);
    if (given != nullptr && !given->flags2.is_quoted_id) mdl_locate_msg(actual->location, kNameTakenAsString, text, text);
    mdl_symbol* word = mdl_lookup_param(text);
    // The quoted mark also keeps mdl_replace_bound_var from matching this word when a later
    // parameter happens to be spelled the same.
    word->flags2.is_quoted_id = 1;
    mdl_set_info(node, word);
    return;
  }
  const int v = mdl_expression_recurse(actual);
  if (v > 0) {
    // The node is rewritten in place, so the parent's link to it stays valid.
    node->type = NUMBER_OP;
    mdl_set_info(node, mdl_lookup_symbol(std::to_string(v).c_str()));
    return;
  }
  // The node was an identifier leaf and becomes an operator whose only operand is on the left, so
  // nothing may hang on the right.
  if (node->right != nullptr) mdl_check_failed("RIGHT(tree) == MDL_NULL_ID");
  node->type = UNARY_MINUS_OP;
  mdl_set_info(node, nullptr);
  mdl_tree* magnitude = mdl_new_tree(NUMBER_OP);
  magnitude->location = node->location;
  // Widening before the negation keeps the lowest int from overflowing: -2147483648 gives the
  // magnitude 2147483648.
  mdl_set_info(magnitude, mdl_lookup_symbol(std::to_string(-static_cast<long long>(v)).c_str()));
  node->left = magnitude;
}

}  // namespace

// A name bound to a number counts as an expression because it can be evaluated; a literal number
// does not, and mdl_tree_is_exp_or_num adds that case. Null is simply no expression here, whereas
// mdl_tree_is_exp_or_num treats it as an internal error.
int mdl_tree_is_exp(const mdl_tree* tree) {
  if (tree == nullptr) return 0;
  if (is_expression_type(tree->type)) return 1;
  const mdl_symbol* entry = mdl_info(tree);
  return tree->type == IDENTIFIER_OP && entry != nullptr && entry->flags.constant_id ? 1 : 0;
}

int mdl_tree_is_exp_or_num(const mdl_tree* tree) {
  if (tree == nullptr) {
    mdl_internal_error();
    return 0;
  }
  return mdl_tree_is_exp(tree) || tree->type == BASED_NUMBER_OP || tree->type == NUMBER_OP ? 1 : 0;
}

void mdl_param_recurse(mdl_tree* tree) {
  if (tree == nullptr) return;
  switch (tree->type) {
    case PARAM_DEF_OP:
      if (tree->right != nullptr) mdl_check_failed("RIGHT(tree) == MDL_NULL_ID");
      mdl_param_recurse(tree->left);
      break;
    case PROPERTY_LIST_OP:
      // The list is walked along its right links and recursion only enters the left child, so a
      // long list does not deepen the call stack. A cell of the wrong type ends the walk, and the
      // entries after it are not bound.
      for (mdl_tree* node = tree; node != nullptr; node = node->right) {
        mdl_yield_step();
        if (node->type != PROPERTY_LIST_OP) {
          mdl_unexpected_node(node);
          break;
        }
        mdl_param_recurse(node->left);
      }
      break;
    case PROPERTY_OP:
      parameter_entry(tree);
      break;
    default:
      mdl_unexpected_node(tree);
      break;
  }
}

void mdl_bind_property(mdl_tree* node, int /*flag*/, mdl_symbol* owner) {
  mdl_tree* name = node->left;
  mdl_tree* value = node->right;
  if ((node->type != CONSTANT_DEF_OP && node->type != PROPERTY_OP) || name == nullptr ||
      name->type != IDENTIFIER_OP || value == nullptr ||
      (value->type != NUMBER_OP && value->type != BASED_NUMBER_OP && value->type != IDENTIFIER_OP &&
       !mdl_tree_is_exp(value))) {
    mdl_unexpected_node(node);
    return;
  }
  // Without an owner the name's own symbol is bound. With one, the entry comes from
  // mdl_lookup_param and is linked to the owner at the end.
  mdl_symbol* bound = owner != nullptr ? mdl_lookup_param(mdl_text_of(name)) : mdl_info(name);
  // A name already defined keeps its first value; the duplicate is reported and its value is
  // neither resolved nor evaluated.
  if (bound->flags.defined || bound->flags.prototype) {
    mdl_double_def_msg(name->location, bound);
    return;
  }
  if (value->type == IDENTIFIER_OP) resolve_name_value(value);
  // Expressions are folded before binding: 2 * 4 becomes a NUMBER_OP node for 8, and -3 is
  // reported and bound as 0. The result replaces node->right, which mdl_create_param_proto reads
  // after this call to substitute into the ports.
  if (mdl_tree_is_exp(value)) {
    int v = mdl_expression_recurse(value);
    if (v < 0) {
      mdl_locate_msg(value->location, kNegativeValue, v);
      v = 0;
    }
    // The new node takes the location from the old tree, so it has to be made before that tree is
    // freed.
    mdl_tree* number = number_node(v, value->location);
    mdl_free_tree(&node->right);
    node->right = value = number;
  }
  // Cleared first, so that only a value accepted as a number below makes the name a numeric
  // constant. Other text is held as a string, with a message if it was not already quoted.
  bound->flags.constant_id = 0;
  mdl_symbol* held = mdl_info(value);
  if (mdl_constant_is_ok(value, true) && !held->flags2.is_quoted_id) {
    bound->flags.constant_id = 1;
  } else if (!held->flags2.is_quoted_id) {
    mdl_locate_msg(value->location, kValueTakenAsString, held->string.text, held->string.text);
    held->flags2.is_quoted_id = 1;
  }
  bound->value = held;
  bound->flags.defined = 1;
  bound->def_location = node->location;
  if (owner != nullptr) {
    mdl_link_in_parameter(bound, owner);
    bound->db_type = DBRT_MODULE_PROPERTY;
  }
}

mdl_symbol* mdl_link_in_parameter(mdl_symbol* param, mdl_symbol* owner) {
  if (param == nullptr) return nullptr;
  // The parameter goes to the head of the owner's list, so the list runs from the last one bound
  // to the first.
  param->property = owner->property;
  owner->property = param;
  return param;
}

mdl_symbol* mdl_create_param_proto(mdl_tree* name, mdl_tree* with_list) {
  mdl_symbol* function = mdl_info(name);
  if (name == nullptr || function == nullptr) {
    mdl_internal_error();
    return mdl_make_unique_symbol();
  }
  if (!function->flags.prototype) {
    mdl_locate_msg(name->location, kNotAPrototype, function->string.text);
    return mdl_make_unique_symbol();
  }
  // A prototype that is flagged but not yet defined is declared as a primitive on first use.
  // Primitives share one symbol among their instances, so parameters given here are reported and
  // not applied.
  if (!function->flags.defined) {
    if (with_list != nullptr) mdl_locate_msg(with_list->location, kPrimitiveWithParameters);
    mdl_declare_primitive_prototype(function->string.text);
    return function;
  }
  if (mdl_is_a_primitive(function->db_type)) return function;
  if (function->proto_tree == nullptr) {
    mdl_check_failed("proto_tree != NULL");
    return function;
  }
  // Each instance gets its own symbol, since its parameters may change the ports; value leads back
  // to the function it was made from.
  mdl_symbol* prototype = mdl_make_unique_symbol();
  prototype->def_location = function->def_location;
  prototype->flags.defined = 1;
  prototype->flags.prototype = 1;
  prototype->db_type = DBRT_SUB_NET;
  prototype->value = function;
  // Both halves are copied because merging, binding and substitution rewrite nodes, and the stored
  // declaration must stay intact for the next instance.
  mdl_tree* formals = mdl_duplicate_copy_of_tree(function->proto_tree->left);
  mdl_tree* ports = mdl_duplicate_copy_of_tree(function->proto_tree->right);
  for (mdl_tree* node = with_list; node != nullptr; node = node->right) {
    if (node->left != nullptr && node->left->left != nullptr) formals = merge_actual(formals, node->left);
  }
  for (mdl_tree* node = formals; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* formal = node->left;
    // A formal that has no value after the merge is neither bound nor substituted, so its name
    // stays in the port copy.
    if (formal == nullptr || formal->right == nullptr) continue;
    // Binding comes first: it folds formal->right to its final value, which is what gets
    // substituted into the ports.
    mdl_bind_property(formal, 0, prototype);
    mdl_replace_bound_var(mdl_text_of(formal->left), formal->right, ports, 0);
  }
  // The ports are declared only after every substitution, so that their ranges hold the actual
  // values.
  mdl_proto_port_op(ports, prototype);
  for (mdl_symbol* port = prototype->next_sub_symbol; port != nullptr; port = port->next_sub_symbol) {
    port->def_location = name->location;
  }
  mdl_free_tree(&formals);
  mdl_free_tree(&ports);
  return prototype;
}

void mdl_replace_bound_var(const char* name, mdl_tree* actual, mdl_tree* tree, int in_call) {
  // A work list replaces recursion, so deep trees do not use up the call stack. The int beside
  // each node tells whether it stands directly among a function call's arguments.
  std::vector<std::pair<mdl_tree*, int>> pending;
  if (tree != nullptr) pending.emplace_back(tree, in_call);
  while (!pending.empty()) {
    const auto [node, call] = pending.back();
    pending.pop_back();
    mdl_yield_step();
    auto search = [&pending](mdl_tree* child, int c) {
      if (child != nullptr) pending.emplace_back(child, c);
    };
    switch (node->type) {
      case FUNC_OP:
        // The function's own name is not searched, only its arguments.
        if (node->right != nullptr) search(node->right->left, 1);
        continue;
      case ARRAY_OP:
        // An array's plain name is kept while its range is searched: with WIDTH bound to 8,
        // DATA[WIDTH-1..0] becomes DATA[8-1..0], even if a parameter is called DATA.
        if (node->left != nullptr && node->left->type != IDENTIFIER_OP) search(node->left, 0);
        search(node->right, 0);
        continue;
      case GROUP_OP:
        for (mdl_tree* child : {node->left, node->right}) {
          // Plain names in a group are left alone, except among call arguments, where they stand
          // for values.
          if (child != nullptr && (child->type != IDENTIFIER_OP || call)) search(child, call);
        }
        continue;
      default:
        break;
    }
    const mdl_symbol* entry = mdl_info(node);
    if (node->type == IDENTIFIER_OP && entry != nullptr && !entry->flags2.is_quoted_id &&
        strcasecmp(entry->string.text, name) == 0) {
      substitute(node, actual);
      // The substituted node is not searched again, so a value is never expanded a second time for
      // the same name.
      continue;
    }
    search(node->left, 0);
    search(node->right, 0);
  }
}
