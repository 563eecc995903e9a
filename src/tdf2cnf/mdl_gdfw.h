// The default symbol and include file of a text design (mdl_gdfw.cpp): the
// symbol pass, the parameter text, and the printer that turns expression
// trees back into OHDL text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "giow/gio.h"
#include "tdf2cnf/mdl_tree.h"

inline constexpr std::size_t MDL_PARAM_BUFFER_SIZE = 4096;

extern gio_drawing_handle gio_db_id;  // the symbol drawing being built; 0 when none
// The parameter text: one "name=" line per parameter, at most 4,095 characters.
extern char mdl_param_assignment_buffer[MDL_PARAM_BUFFER_SIZE];
extern std::size_t mdl_current_parambuf_pos;
extern int mdl_sym_number_of_behavior_def_ops;

// Handles a failure of the drawing database during a run: deletes the
// drawing, then reports a file that could not be handled (fatal) or an
// internal error.
void t2c_error(int status, gio_drawing_handle drawing, const char* source_path);

// The steps of the symbol pass, one per node kind.
void mdl_sym_semantic_analysis();
void mdl_sym_design_list_op(mdl_tree* list);
void mdl_sym_constant_def_op(mdl_tree* node);
void mdl_sym_param_recurse(mdl_tree* node);
void mdl_sprintf_param_to_buffer(mdl_tree* property);
void mdl_sym_behavior_def_op(mdl_tree* node);
void mdl_sym_behavior_header_op(mdl_tree* node);
void mdl_sym_parameter_list_op(mdl_tree* list);
void mdl_sym_parameter_op(mdl_tree* node);
void mdl_sym_param_group_op(mdl_tree* node, int code);
void mdl_sym_define_pin(mdl_tree* node, int code);
void mdl_sym_add_pin(mdl_tree* node, int code);
void mdl_sym_add_group(mdl_tree* node, int code);
// The port-text role of a port kind (DBRT code).
gio_text_attr_type mdl_sym_giotype_of_dbtype(int code);

// The range part of a port group's name, as written: "[7..0]", "[(W) - (1)..0]".
std::string mdl_sym_string_of_range(mdl_tree* node);
// The OHDL text of an expression tree ("" after an error).
std::string mdl_expntree_to_string(mdl_tree* node);
// The text of a macro call; none after an error.
std::optional<std::string> mdl_sym_func_print(mdl_tree* node);
std::optional<std::string> mdl_sym_special_func_print(mdl_tree* node);
std::optional<std::string> mdl_sym_regular_func_print(mdl_tree* node);
// Nonzero when the tree names a parameter.
int mdl_expntree_has_parameters(const mdl_tree* node);
