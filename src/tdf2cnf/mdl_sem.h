// Semantic analysis and elaboration of a parsed text design: the walkers of
// the declarations and statements, the group analyses, and the elaboration
// they call (constant expressions and ranges, dotted names, parameters,
// generate statements, macros, in-line functions, ASSERT, library modules).
//
// Everything works on the parse trees and the symbol table of mdl_tree.h and
// reports through mdl_msg.h.  The walkers accept groups in both shapes: the
// parser builds them left-nested ((a, b), c), elaboration right-nested
// (a, (b, c)).  Long groups and lists are walked with stacks of their own;
// the recursion that remains follows the nesting of expressions and is
// bounded by mdl_depth_guard.
#pragma once

#include <vector>

#include "tdf2cnf/mdl_tree.h"

// --- Shared state of the analysis (mdl_sem.cpp) ------------------------------------------------

extern int mdl_bit0_option;  // 0 MSB, 1 LSB (the default), 2 ANY
extern int mdl_number_of_arch_def_ops;
extern int mdl_number_of_behavior_def_ops;
extern int mdl_number_of_statement_list_op;

inline constexpr int MDL_BIT0_MSB = 0;
inline constexpr int MDL_BIT0_LSB = 1;
inline constexpr int MDL_BIT0_ANY = 2;

// The evaluated subscript of a group: the last (or only) subscript's bounds
// as written and the digit count of its element numbers, then the first
// subscript of a two-dimensional group (-1, -1, 0 when there is none).
struct mdl_range {
  int left = -1;
  int right = -1;
  int digits = 0;
  int left2 = -1;
  int right2 = -1;
  int digits2 = 0;
  bool operator==(const mdl_range&) const = default;
};

// The declared range of an entry, and storing one.
mdl_range mdl_range_of(const mdl_symbol* entry);
void mdl_set_range(mdl_symbol* entry, const mdl_range& range);

// Bounds the depth of the recursive walkers: a design that nests
// expressions deeper than the limit gets one error instead of exhausting
// the stack.  ok() is false past the limit; the walker then gives up on
// the node with a neutral result.
class mdl_depth_guard {
 public:
  explicit mdl_depth_guard(const mdl_tree* node);
  ~mdl_depth_guard();
  mdl_depth_guard(const mdl_depth_guard&) = delete;
  mdl_depth_guard& operator=(const mdl_depth_guard&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};
inline constexpr int MDL_MAX_WALK_DEPTH = 1000;
// Clears the depth count and its once-per-compile report.
void mdl_reset_depth_guard();
// Whether a node is a logic operator whose left operand continues a chain
// of the same operator written without parentheses (a # b # c, which the
// parser nests to the left).  The walkers go down such a chain in a loop,
// so that a long chain is not taken for deep nesting.
bool mdl_is_chain_link(const mdl_tree* node);

// The elements of a group in written order: every node below the GROUP_OP
// nodes of type `type` reached from tree (tree itself when it is no such
// node), whatever the nesting.
std::vector<mdl_tree*> mdl_group_elements(mdl_tree* tree, int type = GROUP_OP);

// The name text of a node's entry ("" when it has none).
const char* mdl_text_of(const mdl_tree* node);

// --- Driver and design list (mdl_sem.cpp) ------------------------------------------------------

void mdl_semantic_analysis();
mdl_tree* mdl_design_list_op(mdl_tree* tree);
void mdl_title_op(mdl_tree* tree);
void mdl_constant_def_op(mdl_tree* tree);
// Declares name as a named constant of the based-number text value, as a
// CONSTANT statement at location would.
void mdl_pre_declare_based_constant(const char* name, const char* value, mdl_location location = {0, 0, 1});
// Appends an entry to the variable list unless it is in it; returns it.
mdl_symbol* mdl_link_in_variable(mdl_symbol* symbol);

// --- Prototypes and primitives (mdl_proto.cpp) ------------------------------------------------

void mdl_pre_declare_primitives();
// Declares the ports of the primitive of that name; returns the name.
const char* mdl_declare_primitive_prototype(const char* name);
void mdl_proto_def_op(mdl_tree* tree);
void mdl_proto_port_op(mdl_tree* tree, mdl_symbol* prototype);
// Declares every port named in a group; returns how many.
int mdl_declare_proto_port_group(mdl_symbol* prototype, mdl_tree* group, int port_type);
mdl_symbol* mdl_declare_proto_port(mdl_symbol* prototype, mdl_tree* name, int port_type);

// --- SUBDESIGN header, ports and arrays (mdl_header.cpp) ----------------------------------------

void mdl_behavior_def_op(mdl_tree* tree);
void mdl_behavior_header_op(mdl_tree* tree);
void mdl_behavior_body_op(mdl_tree* tree);
void mdl_parameter_list_op(mdl_tree* list);
void mdl_parameter_op(mdl_tree* tree);
void mdl_param_group_op(mdl_tree* group, int kind, int default_seed, bool inverted);
mdl_symbol* mdl_define_pin(mdl_tree* name, int kind, int default_seed, bool inverted);
void mdl_declare_array_op(mdl_symbol* parent, mdl_tree* array, int type);

// --- VARIABLE declarations (mdl_var.cpp) -------------------------------------------------------

void mdl_define_variables(mdl_tree* list);
void mdl_variable_op(mdl_tree* tree);
// The prototype entry of a VARIABLE type.
mdl_symbol* mdl_variable_type_op(mdl_tree* type);
mdl_tree* mdl_roll_group_to_right(mdl_tree* tree);
void mdl_declare_variable_group(mdl_tree* names, mdl_symbol* prototype);
mdl_symbol* mdl_declare_variable(mdl_symbol* symbol, mdl_location location, mdl_symbol* prototype);
// Puts "target = source" at the head of mdl_function_tree; returns target.
mdl_symbol* mdl_define_assignment_statement(mdl_symbol* target, mdl_symbol* source);
// Declares the memory of a VARIABLE declaration (the memory compiler).
void mdl_declare_ram_op(mdl_tree* declaration);

// --- State machines and constant values (mdl_machine.cpp) -------------------------------------

mdl_symbol* mdl_machine_def_op(mdl_tree* tree);
void mdl_state_def_op(mdl_symbol* machine, mdl_tree* state, int bits);
// The value entry of a number or named constant ("0" after an error).
mdl_symbol* mdl_cvalue(mdl_tree* node);

// --- DESIGN section and OPTIONS (mdl_design.cpp) ----------------------------------------------

void mdl_arch_def_op(mdl_tree* tree);
void mdl_option_list_op(mdl_tree* list, bool apply_bit0, bool top_level);
void mdl_option_op(mdl_tree* option, bool apply_bit0, bool top_level);
void mdl_device_def_op(mdl_tree* tree);
mdl_symbol* mdl_device_header_op(mdl_tree* tree);
void mdl_clique_def_op(mdl_tree* tree);
void mdl_connected_pins_def_op(mdl_tree* tree);
void mdl_resource_op(mdl_tree* tree);
void mdl_clique_resource_op(mdl_tree* tree);
void mdl_connected_pins_resource_op(mdl_tree* tree);

// --- Statements (mdl_stmt.cpp) -----------------------------------------------------------------

void mdl_statement_list_op(mdl_tree* list);
void mdl_default_list_op(mdl_tree* list);
void mdl_default_def_op(mdl_tree* def);
void mdl_assign_op(mdl_tree* assignment);
void mdl_if_op(mdl_tree* tree);
void mdl_if_body_op(mdl_tree* body);
void mdl_case_op(mdl_tree* tree);
void mdl_when_list_op(mdl_tree* list, int width, mdl_symbol* machine);
void mdl_when_op(mdl_tree* when, int width, mdl_symbol* machine);
void mdl_others_op(mdl_tree* others);
void mdl_cgroup_list_op(mdl_tree* choices, int width);
void mdl_sgroup_list_op(mdl_tree* choices, mdl_symbol* machine);
void mdl_sgroup_op(mdl_tree* choice, mdl_symbol* machine);

// --- Value groups (mdl_rgroup.cpp) -------------------------------------------------------------

// Both passes over a value; its final width (at least 1).
int mdl_rgroup_op(mdl_tree* value, int machine_port);
// One pass: measuring with target 0 (the width, negative when stretchable),
// expanding with a positive target.
int mdl_rgroup_recurse(mdl_tree* node, int width, int expand, int machine_port);
int mdl_id_rgroup_recurse(mdl_tree* node, int width, int expand, int machine_port);

// --- Constant groups and targets (mdl_lgroup.cpp) ---------------------------------------------

// The width of a constant group fitted to target (0: no target).
int mdl_cgroup_op(mdl_tree* group, int target);
// The width of an assignment target; 0 when it is left open.
int mdl_lgroup_op(mdl_tree* group);

// --- Truth tables (mdl_table.cpp) --------------------------------------------------------------

void mdl_table_op(mdl_tree* table);
bool mdl_table_header_is_ok(mdl_tree* inputs, mdl_tree* outputs);
bool mdl_table_tree_transformed_ok(mdl_tree* inputs, mdl_tree* outputs, mdl_tree* body);
void mdl_check_table_row(mdl_tree* row, mdl_tree* inputs, mdl_tree* outputs);
void mdl_copy_header_data_to_rows(mdl_tree* row_list, mdl_tree* header_list, mdl_tree* row);

// --- State-machine comparisons (mdl_smcmp.cpp) -------------------------------------------------

bool mdl_check_state_machine_compare(mdl_tree* comparison);

// --- Definition and port diagnostics (mdl_diag.cpp) ---------------------------------------------

void mdl_double_def_msg(mdl_location location, mdl_symbol* symbol);
void mdl_bad_port_msg(mdl_location location, mdl_symbol* port);
void mdl_report_unreferenced_nodes();

// --- Dotted names and array references (mdl_dot.cpp) ---------------------------------------------

int mdl_expand_dot_op_ok(mdl_tree* dot);
int mdl_dot_symbol_list_ok(mdl_symbol_list** list_out, mdl_tree* tree);
mdl_tree* mdl_distribute_dot_op(mdl_symbol* instance, mdl_tree* port_group, mdl_tree* group);
mdl_tree* mdl_distribute_dot_array_op(mdl_symbol* instance, mdl_tree* reference, mdl_tree* group);
void mdl_expand_array_op(mdl_symbol* parent, mdl_tree* reference, int allow_flatten);
int mdl_process_2d_as_1d_q(mdl_symbol* parent, mdl_tree* reference);
void mdl_convert_2d_to_1d(mdl_symbol* parent, mdl_tree* reference);

// --- Constant expressions, ranges and group builders (mdl_expr.cpp, mdl_range.cpp) --------------

int mdl_expression_recurse(mdl_tree* tree);
int mdl_exponentiate(int base, int exponent);
int mdl_in_range(int a, int b, int c);
mdl_range mdl_get_subrange(mdl_symbol* symbol, mdl_tree* subscript);
// The first subscript of a pair evaluated alone, its bounds checked against
// the declared first subscript (left2, right2) of symbol.
mdl_range mdl_get_first_subrange(mdl_symbol* symbol, mdl_tree* subscript);
void mdl_check_range(mdl_symbol* symbol, mdl_range& range, mdl_tree* tree);
mdl_range mdl_get_range(mdl_symbol* parent, mdl_tree* reference);
int mdl_get_placeholder_range_ok(mdl_range* out, mdl_tree* reference);
mdl_tree* mdl_prepend_symbol_to_group(mdl_location location, mdl_symbol* symbol, mdl_tree* group);
mdl_tree* mdl_prepend_tree_to_group(mdl_tree* tree, mdl_tree* group);

// --- Library modules for arithmetic (mdl_lpm.cpp) ----------------------------------------------

mdl_symbol* mdl_create_entry(int db_type, const char* name, mdl_symbol* previous, mdl_location location);
mdl_tree* mdl_insert_lpm_add_sym(mdl_tree* node);
mdl_tree* mdl_insert_lpm_comp_sym(mdl_tree* node);

// --- Parameters and property binding (mdl_param.cpp) ---------------------------------------------

int mdl_tree_is_exp(const mdl_tree* tree);
int mdl_tree_is_exp_or_num(const mdl_tree* tree);
void mdl_param_recurse(mdl_tree* tree);
void mdl_bind_property(mdl_tree* node, int flag, mdl_symbol* owner);
mdl_symbol* mdl_link_in_parameter(mdl_symbol* param, mdl_symbol* owner);
mdl_symbol* mdl_create_param_proto(mdl_tree* name, mdl_tree* with_list);
void mdl_replace_bound_var(const char* name, mdl_tree* actual, mdl_tree* tree, int in_call);

// --- IF GENERATE and FOR GENERATE (mdl_gen.cpp) -----------------------------------------------

void mdl_ifgen_op(mdl_tree* element);
void mdl_forgen_op(mdl_tree* element);
mdl_tree* mdl_stitch_lists(mdl_tree* node, mdl_tree* list);
inline constexpr long MDL_MAX_LOOP_ITERATIONS = 32768;    // one FOR GENERATE
inline constexpr long MDL_MAX_GENERATED_COPIES = 262144;  // all of them in one compile
// Clears the count of generated copies (start of an analysis).
void mdl_reset_generate_budget();

// --- DEFINE macros and built-in functions (mdl_macro.cpp) ----------------------------------------

void mdl_define_op(mdl_tree* node);
int mdl_pre_declare_macros(int arg = 0);
int mdl_exp_func_eval(mdl_tree* call);
int mdl_is_special_macro(const char* name);
int mdl_special_func_eval(mdl_tree* call);
int mdl_regular_func_eval(mdl_tree* call);
// The built-ins, given the call's name and its arguments in written order.
int mdl_ciel_floor_eval(mdl_tree* name, const std::vector<mdl_tree*>& args);
int mdl_used_eval(mdl_tree* name, const std::vector<mdl_tree*>& args);
mdl_tree* mdl_roll_tree(int type, mdl_tree* chain);
int mdl_num_func_args(const mdl_tree* list);
int mdl_ceil_log2(int n);
inline constexpr int MDL_MAX_MACRO_DEPTH = 64;
void mdl_reset_macro_depth();

// --- Function instances (mdl_func.cpp) ---------------------------------------------------------

int mdl_func_op(mdl_tree* call, int width, int widen);
// The input and output groups of an instance, made of the instance's ports
// named like the ports of its prototype proto.
void mdl_get_func_port_trees(mdl_location location, mdl_symbol* proto, mdl_symbol* instance, mdl_tree** inputs,
                             mdl_tree** outputs, int* input_count, int* output_count);
void mdl_add_func_assign(const char* function_name, mdl_tree* port_group, mdl_tree* actual_group);
int mdl_numgroup_elem(const mdl_tree* group);

// --- ASSERT (mdl_assert.cpp) -------------------------------------------------------------------

void mdl_assert_statement_op(mdl_tree* statement);
msg_id mdl_assert_msg_type(const mdl_tree* severity);
