// The default symbol and the include file of a text design.  A reduced
// analysis, the symbol pass, reads only what a symbol needs (CONSTANT,
// DEFINE, FUNCTION, PARAMETERS and the SUBDESIGN header) and builds a symbol
// drawing in the drawing database: one port text with its pin stub per
// declared port or port group, in declaration order, and a parameter text.
// When it counted no error the drawing database lays the symbol out and
// writes the symbol file, the include file or both beside the design.
//
// Port ranges and constants may depend on parameters, so they are kept as
// OHDL text; the expression printer turns an expression tree back into it.

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "database/db_types.h"
#include "gedw/ged.h"
#include "genlib/ge_string.h"
#include "giow/gio.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_lexer.h"
#include "tdf2cnf/mdl_gdfw.h"
#include "tdf2cnf/mdl_phases.h"
#include "tdf2cnf/mdl_sem.h"

// The drawing under construction, or 0 when there is none. The clean-up paths rely on the 0 to
// avoid deleting a drawing twice.
gio_drawing_handle gio_db_id = 0;
char mdl_param_assignment_buffer[MDL_PARAM_BUFFER_SIZE] = "";
// Index of the terminating zero in the parameter text, which is where the next line is written.
std::size_t mdl_current_parambuf_pos = 0;
int mdl_sym_number_of_behavior_def_ops = 0;

namespace {

constexpr msg_id kNoConstruct = 0x451F0035;
constexpr msg_id kParameterTextFull = 0x451F00B7;
constexpr msg_id kNoSubdesign = 0x451F0061;
constexpr msg_id kDesignSectionObsolete = 0x571F0078;
constexpr msg_id kSecondSubdesign = 0x451F002D;
constexpr msg_id kSubdesignName = 0x451F006A;
constexpr msg_id kNegativeValue = 0x451F0012;
constexpr msg_id kNotInExpression = 0x451F0011;
constexpr msg_id kInstanceNameIgnored = 0x571F007E;
constexpr msg_id kMacroUndefined = 0x451F0017;
constexpr msg_id kArgumentCount = 0x451F0018;
constexpr msg_id kNamedArguments = 0x451F0019;
constexpr msg_id kCannotWriteSymbol = 0x461F0004;
constexpr int kGioSourceTextDesign = 3;

// The DBRT code of a port-type node; 0 after an internal error.
int port_code(const mdl_tree* kind) {
  // A missing node is read as NULL_OP and so ends in the default case. The callers take the 0 as
  // already reported.
  switch (kind != nullptr ? int{kind->type} : NULL_OP) {
    case INPUT_OP: return DBRT_INPUT;
    case OUTPUT_OP: return DBRT_OUTPUT;
    case BIDIR_OP: return DBRT_BIDIR;
    case MACHINE_INPUT_OP: return DBRT_MACHINE_INPUT;
    case MACHINE_OUTPUT_OP: return DBRT_MACHINE_OUTPUT;
    default:
      mdl_unexpected_node(kind);
      return 0;
  }
}

bool reads_only(int code) { return code == DBRT_INPUT || code == DBRT_MACHINE_INPUT; }

// Operators whose entry is no instance name: leaves, groups, and the
// operators that carry an entry of their own.
bool carries_no_instance_name(int type) {
  switch (type) {
    case ARRAY_OP: case GROUP_OP: case DIV_OP: case LOG2_OP: case MOD_OP: case DOT_OP: case FUNC_OP: case GND_OP:
    case VCC_OP: case BASED_NUMBER_OP: case IDENTIFIER_OP: case NUMBER_OP: case ST_OP: case PLACEHOLDER_OP:
      return true;
    default:
      return false;
  }
}

// Null also tells the expression printer that the operator is not binary. Operands are printed
// before they are placed in the form, so its brackets keep the grouping of the tree: a sum of A
// and B multiplied by C becomes "((A) + (B)) * (C)".
const char* binary_form(int type) {
  switch (type) {
    case NE_OP: return "(%s) != (%s)";
    case EQ_OP: return "%s == %s";
    case GE_OP: return "(%s) >= (%s)";
    case GT_OP: return "(%s) > (%s)";
    case LT_OP: return "(%s) < (%s)";
    case LE_OP: return "(%s) <= (%s)";
    case AND_OP: return "(%s) & (%s)";
    case OR_OP: return "(%s) # (%s)";
    case XOR_OP: return "(%s) $ (%s)";
    case NAND_OP: return "(%s) !& (%s)";
    case NOR_OP: return "(%s) !# (%s)";
    case XNOR_OP: return "(%s) !$ (%s)";
    case PLUS_OP: return "(%s) + (%s)";
    case MINUS_OP: return "(%s) - (%s)";
    case MULT_OP: return "(%s) * (%s)";
    case DIV_OP: return "(%s) / (%s)";
    case POWER_OP: return "(%s) ^ (%s)";
    case MOD_OP: return "(%s) MOD (%s)";
    default: return nullptr;
  }
}

// A printf-style form with two or three %s filled in.
std::string fill(const char* form, const std::vector<std::string>& parts) {
  // Inserted parts are not scanned again, so a percent sign inside an operand stays as it is. A
  // form with more places than parts gets empty text for the rest.
  std::string out;
  std::size_t next = 0;
  for (const char* p = form; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += next < parts.size() ? parts[next++] : "";
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The pieces are views, not copies. Temporary strings may be passed because they last until the
// call is complete, but a null character pointer may not.
std::string join(std::initializer_list<std::string_view> pieces) {
  std::string out;
  for (std::string_view piece : pieces) out += piece;
  return out;
}

std::string quoted_if(const mdl_symbol* entry) {
  return entry->flags2.is_quoted_id ? join({"\"", entry->string.text, "\""}) : entry->string.text;
}

std::string leaf_text(const mdl_tree* node) {
  const mdl_symbol* entry = mdl_info(node);
  if (entry == nullptr) {
    mdl_unexpected_node(node);
    return "";
  }
  // A constant prints as its value and not its name, so the symbol text does not depend on the
  // CONSTANT statement. After CONSTANT W = 3 + 5 a use of W prints as 8, while a parameter prints
  // as its own name.
  if (!entry->flags.constant_id) return quoted_if(entry);
  if (entry->value == nullptr) {
    mdl_internal_error();
    return "";
  }
  return quoted_if(entry->value);
}

// An array, group, dotted name, VCC, GND or placeholder in a printed
// expression: reported once per node entry.
void report_no_text(mdl_tree* node) {
  // The reported flag lives in the symbol entry, so a node without one is given a fresh symbol to
  // carry it. Otherwise a second visit would report the node again.
  if (node->info == nullptr) mdl_set_info(node, mdl_make_unique_symbol());
  mdl_symbol* entry = mdl_info(node);
  if (entry->flags.expression_error_reported) return;
  entry->flags.expression_error_reported = 1;
  mdl_locate_msg(node->location, kNotInExpression, mdl_string_of_type(node->type));
}

void warn_instance_name(const mdl_tree* node) {
  mdl_symbol* entry = mdl_info(node);
  // For the operators that remain after this test, an entry on the node is an instance name, which
  // has no meaning in a printed expression. The flag limits the warning to one per entry.
  if (entry == nullptr || carries_no_instance_name(node->type) || entry->flags.instance_warned) return;
  entry->flags.instance_warned = 1;
  mdl_locate_msg(entry->def_location, kInstanceNameIgnored, entry->string.text);
}

// The arguments of a macro call in written order; named arguments come back
// as the ASSIGN_LIST_OP itself.
std::vector<mdl_tree*> call_arguments(const mdl_tree* call, bool* named) {
  // An empty result can mean no arguments, a placeholder or named arguments, so callers must test
  // the named flag before they compare counts.
  mdl_tree* arguments = call->right != nullptr ? call->right->left : nullptr;
  *named = arguments != nullptr && arguments->type == ASSIGN_LIST_OP;
  if (arguments == nullptr || arguments->type == PLACEHOLDER_OP || *named) return {};
  return mdl_group_elements(arguments);
}

// Set when a parameter line did not fit the parameter text of this run.
bool parameter_text_full = false;

// Appends one parameter line.  A line that does not fit is refused at the
// parameter's name (once a run), which leaves the symbol and the include
// file unwritten: a symbol without some of its parameters would be wrong.
void append_parameter_line(const char* name, mdl_location at) {
  const std::size_t length = std::strlen(name) + 2;  // "=" and the line feed
  // The comparison keeps one byte for the terminating zero. If the size were 16 and the position
  // 10, "ABC" would need 5 bytes and fit with its zero at index 15, while "ABCD" would need 6 and
  // be refused.
  if (mdl_current_parambuf_pos + length >= MDL_PARAM_BUFFER_SIZE) {
    if (!parameter_text_full) mdl_locate_msg(at, kParameterTextFull, name, static_cast<int>(MDL_PARAM_BUFFER_SIZE - 1));
    parameter_text_full = true;
    return;
  }
  // The size passed includes the terminating zero, but the position moves on by the length alone,
  // so the next line overwrites that zero.
  std::snprintf(mdl_param_assignment_buffer + mdl_current_parambuf_pos, length + 1, "%s=\n", name);
  mdl_current_parambuf_pos += length;
}

void add_stub(int code, const std::string& text) {
  // Each stub is added at the origin, since the layout is made later. What counts here is the
  // order of the calls, which gives the order of the ports.
  gio_sym_auto_gen_stub_rec(gio_db_id, mdl_sym_giotype_of_dbtype(code), text.c_str(), gio_point{0, 0});
}

// The expression of a CONSTANT's value once resolved: the printed text of a
// parameter-dependent value, else the evaluated number.
mdl_tree* resolved_value(mdl_symbol* constant, mdl_tree* value) {
  mdl_tree* replacement = nullptr;
  // A value that depends on a parameter cannot be reduced to a number, so its text becomes the
  // name of a symbol. Marking the constant as a parameter carries the dependence on: with
  // parameter W and CONSTANT TOP = W - 1, TOP prints as "(W) - (1)", and a constant computed from
  // TOP is kept as text too.
  if (mdl_expntree_has_parameters(value)) {
    replacement = mdl_new_tree(IDENTIFIER_OP);
    mdl_set_info(replacement, mdl_lookup_symbol(mdl_expntree_to_string(value).c_str()));
    constant->flags.parameter = 1;
  } else {
    long v = mdl_expression_recurse(value);
    // A negative result is reported and replaced by 0, so 3 - 5 is reported as -2 and the constant
    // gets the value 0.
    if (v < 0) {
      mdl_locate_msg(value->location, kNegativeValue, static_cast<int>(v));
      v = 0;
    }
    replacement = mdl_new_tree(NUMBER_OP);
    mdl_set_info(replacement, mdl_lookup_symbol(std::to_string(v).c_str()));
  }
  replacement->location = value->location;
  return replacement;
}

}  // namespace

// --- A generation run ----------------------------------------------------------------------

const char* mdl_make_sym_inc(const char* source_path, int what) {
  // The path copy, the drawing id and the parameter text are shared by all runs, so one run must
  // not start inside another. The caller gets its own pointer back, not this copy.
  static char path[1025];
  ge_strncpy(path, source_path, sizeof path);
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    // The id is stored before anything else can fail, so the error path below can delete the
    // drawing. The parameter text must be reset before the analysis, which appends to it.
    gio_db_id = gio_sym_auto_gen_begin(point, path, kGioSourceTextDesign);
    mdl_param_assignment_buffer[0] = '\0';
    mdl_current_parambuf_pos = 0;
    parameter_text_full = false;
    mdl_sym_semantic_analysis();
    // Removes the last line feed. The text "W=", line feed, "D=", line feed has length 6; the zero
    // goes to index 5, and the feed between the lines stays.
    if (mdl_current_parambuf_pos > 0) mdl_param_assignment_buffer[--mdl_current_parambuf_pos] = '\0';
    // Both counts must be 0, because a pass that reported something may have left out ports or
    // printed empty ranges. In that case the drawing is deleted and no file is written.
    if (mdl_number_of_errors_reported == 0 && mdl_number_of_internal_errors == 0) {
      gio_sym_auto_gen_files_w_params(gio_db_id, mdl_param_assignment_buffer, what);
      gio_db_id = 0;  // deleted with the files written
    } else {
      mdl_clean_up_gdf();
    }
  });
  if (status != GED_ST_NONE) t2c_error(status, gio_db_id, path);
  gio_db_id = 0;
  return source_path;
}

void t2c_error(int status, gio_drawing_handle drawing, const char* source_path) {
  if (drawing != 0) gio_db_delete_instance(drawing, false);
  gio_db_id = 0;
  // The test relies on the file statuses being consecutive from GED_ST_FILE_OPEN to
  // GED_ST_FILE_WRITE. Other failures are treated as internal errors.
  if (status >= GED_ST_FILE_OPEN && status <= GED_ST_FILE_WRITE) {
    mdl_msg(kCannotWriteSymbol, source_path);
  } else {
    mdl_internal_error();
  }
}

void mdl_clean_up_gdf() {
  // May be called again without effect, since the id is 0 after the first call.
  if (gio_db_id != 0) gio_db_delete_instance(gio_db_id, false);
  gio_db_id = 0;
}

// --- The symbol pass -----------------------------------------------------------------------

void mdl_sym_semantic_analysis() {
  if (mdl_parse_tree == nullptr) {
    mdl_internal_error();
    return;
  }
  mdl_sym_number_of_behavior_def_ops = 0;
  mdl_bit0_option = MDL_BIT0_LSB;
  mdl_number_of_arch_def_ops = 0;
  mdl_reset_depth_guard();
  mdl_reset_macro_depth();
  // The predeclared names must be in place before the walk, because items of the design may refer
  // to them.
  mdl_pre_declare_based_constant("X", "B\"X\"");
  mdl_pre_declare_primitives();
  mdl_pre_declare_macros();
  if (mdl_parse_tree->type != DESIGN_LIST_OP) {
    mdl_locate_msg(mdl_end_of_file_location(), kNoConstruct, "CONSTANT, DESIGN, FUNCTION, OPTIONS, SUBDESIGN, or TITLE",
                   "end of file");
  } else {
    mdl_sym_design_list_op(mdl_parse_tree);
  }
  // This can only be judged after the whole walk. A design without any construct gets this message
  // as well as the one above.
  if (mdl_sym_number_of_behavior_def_ops == 0) mdl_locate_msg(mdl_end_of_file_location(), kNoSubdesign);
}

void mdl_sym_design_list_op(mdl_tree* list) {
  // Items are handled in source order, and that order matters: a constant has its value, and a
  // parameter its flag, only once its own statement has been reached. A malformed list node ends
  // the walk.
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    mdl_tree* item = node->left;
    if (node->type != DESIGN_LIST_OP || item == nullptr) {
      mdl_unexpected_node(node);
      return;
    }
    switch (item->type) {
      case CONSTANT_DEF_OP: mdl_sym_constant_def_op(item); break;
      case PROTO_DEF_OP: mdl_proto_def_op(item); break;
      // These items add nothing to a symbol and are passed over without a message.
      case TITLE_OP: case ASSERT_STATEMENT_OP: case OPTION_LIST_OP: break;
      case ARCH_DEF_OP:
        mdl_locate_msg(item->location, kDesignSectionObsolete);
        mdl_arch_def_op(item);
        break;
      case DEFINE_OP: mdl_define_op(item); break;
      case BEHAVIOR_DEF_OP: mdl_sym_behavior_def_op(item); break;
      case PARAM_DEF_OP: mdl_sym_param_recurse(item); break;
      default: mdl_unexpected_node(item); break;
    }
  }
}

void mdl_sym_constant_def_op(mdl_tree* node) {
  mdl_tree* name = node->left;
  mdl_tree* value = node->right;
  mdl_symbol* constant = mdl_info(name);
  if (name == nullptr || value == nullptr || constant == nullptr) {
    mdl_unexpected_node(node);
    return;
  }
  // The first definition stands; the value of a second one is not evaluated.
  if (constant->flags.defined || constant->flags.prototype) {
    mdl_double_def_msg(name->location, constant);
    return;
  }
  mdl_symbol* named = mdl_info(value);
  // A value that is a single unquoted name is resolved first. A name that is no constant is
  // replaced by the quoted value it holds, or else by what the parameter lookup gives. A name that
  // is a constant stays, but must already have a value.
  if (value->type == IDENTIFIER_OP && named != nullptr && !named->flags2.is_quoted_id) {
    if (!named->flags.constant_id && named->value != nullptr) {
      if (!named->value->flags2.is_quoted_id) mdl_internal_error();
      mdl_set_info(value, named->value);
    } else if (!named->flags.constant_id) {
      mdl_set_info(value, mdl_lookup_param(named->string.text));
    } else if (named->value == nullptr) {
      mdl_internal_error();
    }
  }
  if (mdl_tree_is_exp(value)) {
    // The replacement is built from the old tree, so the old tree may be freed only afterwards.
    mdl_tree* replacement = resolved_value(constant, value);
    mdl_free_tree(&node->right);
    node->right = replacement;
  }
  // The flags are set after the value has been worked out, so within its own definition the name
  // does not yet count as a constant. The value is read from the node again because the subtree
  // may have been replaced.
  constant->flags.constant_id = 1;
  constant->flags.defined = 1;
  constant->value = mdl_info(node->right);
  constant->def_location = node->location;
}

void mdl_sym_param_recurse(mdl_tree* node) {
  if (node == nullptr) return;
  switch (node->type) {
    case PARAM_DEF_OP:
      if (node->right != nullptr) mdl_unexpected_node(node);
      mdl_sym_param_recurse(node->left);
      break;
    case PROPERTY_LIST_OP:
      // The list is walked in a loop, so its length does not add to the recursion depth. A tail
      // that is not a list node is taken as the last item.
      for (mdl_tree* list = node; list != nullptr; list = list->right) {
        mdl_yield_step();
        if (list->type != PROPERTY_LIST_OP) {
          mdl_sym_param_recurse(list);
          break;
        }
        mdl_sym_param_recurse(list->left);
      }
      break;
    case PROPERTY_OP: {
      mdl_symbol* parameter = mdl_info(node->left);
      if (parameter == nullptr) {
        mdl_unexpected_node(node);
        return;
      }
      if (parameter->flags.defined || parameter->flags.prototype) {
        mdl_double_def_msg(node->left->location, parameter);
      } else {
        parameter->flags.defined = 1;
        // This flag is what mdl_expntree_has_parameters looks for, so a parameter must be declared
        // before the constants that depend on it.
        parameter->flags.parameter = 1;
      }
      mdl_sprintf_param_to_buffer(node);
      break;
    }
    default:
      mdl_unexpected_node(node);
      break;
  }
}

void mdl_sprintf_param_to_buffer(mdl_tree* property) {
  // Only the name is written, not a default value: a parameter WIDTH with default 8 gives the line
  // "WIDTH=".
  append_parameter_line(mdl_text_of(property->left), property->left->location);
}

void mdl_sym_behavior_def_op(mdl_tree* node) {
  // A second SUBDESIGN is reported but still read, so errors in its header are found as well.
  if (++mdl_sym_number_of_behavior_def_ops > 1) mdl_locate_msg(node->location, kSecondSubdesign);
  if (node->left == nullptr) {
    mdl_unexpected_node(node);
    return;
  }
  mdl_sym_behavior_header_op(node->left);
}

void mdl_sym_behavior_header_op(mdl_tree* node) {
  mdl_tree* name = node->left;
  if (name == nullptr || mdl_info(name) == nullptr) {
    mdl_unexpected_node(node);
    return;
  }
  // Case is ignored in the comparison. A wrong name does not stop the ports from being read.
  if (strcasecmp(mdl_text_of(name), mdl_design_name) != 0) {
    mdl_locate_msg(name->location, kSubdesignName, mdl_text_of(name), mdl_design_name);
  }
  mdl_sym_parameter_list_op(node->right);
}

void mdl_sym_parameter_list_op(mdl_tree* list) {
  for (mdl_tree* node = list; node != nullptr; node = node->right) {
    mdl_yield_step();
    if (node->type != PARAMETER_LIST_OP || node->left == nullptr) {
      mdl_unexpected_node(node);
      return;
    }
    mdl_sym_parameter_op(node->left);
  }
}

void mdl_sym_parameter_op(mdl_tree* node) {
  mdl_tree* type = node->right;
  if (node->type != PARAMETER_OP || node->left == nullptr || type == nullptr || type->type != PARAMETER_TYPE_OP) {
    mdl_unexpected_node(node);
    return;
  }
  const int code = port_code(type->left);
  // A code of 0 means the port type was already reported, so its names are left out.
  if (code != 0) mdl_sym_param_group_op(node->left, code);
}

void mdl_sym_param_group_op(mdl_tree* node, int code) {
  for (mdl_tree* element : mdl_group_elements(node)) {
    mdl_yield_step();
    while (element->type == NOT_OP && element->left != nullptr) element = element->left;
    // Leading NOT operators have been stripped by now, so an inverted name is entered like a plain
    // one. The names of one group share a port type but each gets its own stub.
    switch (element->type) {
      case ARRAY_OP:
        mdl_sym_add_group(element, code);
        break;
      case IDENTIFIER_OP:
      case ST_OP:
        mdl_sym_define_pin(element, code);
        mdl_sym_add_pin(element, code);
        break;
      default:
        mdl_unexpected_node(element);
        break;
    }
  }
}

void mdl_sym_define_pin(mdl_tree* node, int code) {
  // The node must have a symbol entry, as it is used here without a test.
  mdl_symbol* pin = mdl_info(node);
  if (pin->flags.defined || pin->flags.prototype) {
    mdl_double_def_msg(node->location, pin);
    return;
  }
  pin->flags.source_checked = 1;
  // Ports that can be driven from inside the design, outputs and bidirectional ones, are also
  // marked as target and as referenced; pure inputs are not.
  if (!reads_only(code)) {
    pin->flags.target_checked = 1;
    pin->flags.referenced = 1;
  }
  pin->flags.defined = 1;
  // A machine input is stored as a reference to a machine, while pin_type keeps the code as it was
  // declared.
  pin->db_type = code == DBRT_MACHINE_INPUT ? DBRT_MACHINE_REF : code;
  pin->pin_type = code;
  pin->def_location = node->location;
}

void mdl_sym_add_pin(mdl_tree* node, int code) { add_stub(code, mdl_text_of(node)); }

void mdl_sym_add_group(mdl_tree* node, int code) {
  mdl_tree* name = node->left;
  mdl_symbol* group = mdl_info(name);
  if (name == nullptr || group == nullptr) {
    mdl_unexpected_node(node);
    return;
  }
  // A group name may be declared again with another range, as in d[7..4] and then d[3..0], but not
  // if it is already a single name or a prototype. On a repeat, db_type and the location follow
  // the latest declaration while pin_type keeps the first.
  if ((group->flags.defined && !group->flags2.is_array) || group->flags.prototype) {
    mdl_double_def_msg(node->location, group);
    return;
  }
  group->flags2.is_array = 1;
  group->flags.defined = 1;
  group->def_location = node->location;
  group->db_type = code;
  if (group->pin_type == 0) group->pin_type = code;
  add_stub(code, join({group->string.text, mdl_sym_string_of_range(node->right)}));
}

gio_text_attr_type mdl_sym_giotype_of_dbtype(int code) {
  switch (code) {
    case DBRT_INPUT: return 2;
    case DBRT_OUTPUT: return 3;
    case DBRT_BIDIR: return 4;
    case DBRT_MACHINE_INPUT: return 56;
    case DBRT_MACHINE_OUTPUT: return 57;
    // An unknown code is an internal error; the input type is returned just so that the caller has
    // a valid value.
    default:
      mdl_internal_error();
      return 2;
  }
}

// --- Ranges and expressions as text ------------------------------------------------------------

std::string mdl_sym_string_of_range(mdl_tree* node) {
  if (node == nullptr) {
    mdl_internal_error();
    return "";
  }
  // Several dimensions are held as nested ARRAY_OP nodes and are printed left to right, giving
  // text such as "[3..0][7..0]".
  if (node->type == ARRAY_OP) return mdl_sym_string_of_range(node->left) + mdl_sym_string_of_range(node->right);
  if (node->type == RANGE_OP) {
    // A range from WIDTH - 1 down to 0 becomes "[(WIDTH) - (1)..0]"; the parameter stays in the
    // text unevaluated.
    return join({"[", mdl_expntree_to_string(node->left), "..", mdl_expntree_to_string(node->right), "]"});
  }
  return join({"[", mdl_expntree_to_string(node), "]"});
}

std::string mdl_expntree_to_string(mdl_tree* node) {
  if (node == nullptr) {
    mdl_internal_error();
    return "";
  }
  // The guard bounds the recursion. A tree that is nested too deeply prints as empty text.
  mdl_depth_guard guard(node);
  if (!guard.ok()) return "";
  warn_instance_name(node);
  std::optional<std::string> text;
  if (const char* form = binary_form(node->type); form != nullptr) {
    // The elements of a braced list are evaluated from left to right, so messages about the
    // operands come in written order.
    text = fill(form, {mdl_expntree_to_string(node->left), mdl_expntree_to_string(node->right)});
  } else {
    switch (node->type) {
      case COND_OP:
        // The right child holds both branches, the true one on its left and the false one on its
        // right.
        if (node->right == nullptr) {
          mdl_unexpected_node(node);
          break;
        }
        text = fill("(%s) ? (%s) : (%s)", {mdl_expntree_to_string(node->left), mdl_expntree_to_string(node->right->left),
                                           mdl_expntree_to_string(node->right->right)});
        break;
      case LOG2_OP:
      case NOT_OP:
      case UNARY_MINUS_OP:
        if (node->right != nullptr) mdl_unexpected_node(node);
        text = fill(node->type == LOG2_OP ? "LOG2(%s)" : node->type == NOT_OP ? "!(%s)" : "- (%s)",
                    {mdl_expntree_to_string(node->left)});
        break;
      case FUNC_OP:
        text = mdl_sym_func_print(node);
        break;
      case IDENTIFIER_OP:
      case ST_OP:
      case NUMBER_OP:
      case BASED_NUMBER_OP:
        text = leaf_text(node);
        break;
      case ARRAY_OP:
      case GROUP_OP:
      case DOT_OP:
      case VCC_OP:
      case GND_OP:
      case PLACEHOLDER_OP:
        report_no_text(node);
        break;
      default:
        mdl_unexpected_node(node);
        break;
    }
  }
  if (text.has_value()) return *text;
  // An expression without text must leave an error behind, or a symbol with an empty range could
  // be written. If no case has reported one, it is counted here as an internal error.
  if (mdl_number_of_errors_reported == 0) mdl_internal_error();
  return "";
}

std::optional<std::string> mdl_sym_func_print(mdl_tree* node) {
  mdl_tree* name = node->left;
  if (name == nullptr || name->type != IDENTIFIER_OP) {
    mdl_unexpected_node(node);
    return std::nullopt;
  }
  return mdl_is_special_macro(mdl_text_of(name)) ? mdl_sym_special_func_print(node) : mdl_sym_regular_func_print(node);
}

std::optional<std::string> mdl_sym_special_func_print(mdl_tree* node) {
  mdl_tree* name = node->left;
  bool named = false;
  const std::vector<mdl_tree*> arguments = call_arguments(node, &named);
  if (named) {
    mdl_locate_msg(name->location, kNamedArguments, mdl_text_of(name));
    return std::nullopt;
  }
  // Special macros take exactly one argument. No flag is kept for them, so each wrong call is
  // reported.
  if (arguments.size() != 1) {
    mdl_locate_msg(name->location, kArgumentCount, 1, mdl_text_of(name), static_cast<int>(arguments.size()));
    return std::nullopt;
  }
  return join({mdl_text_of(name), "(", mdl_expntree_to_string(arguments[0]), ")"});
}

std::optional<std::string> mdl_sym_regular_func_print(mdl_tree* node) {
  mdl_tree* name = node->left;
  mdl_symbol* macro = mdl_lookup_macro(mdl_text_of(name));
  // One error is reported per macro, not per call. Later calls of the same macro give no text and
  // no further message.
  if (macro->flags.expression_error_reported) return std::nullopt;
  bool named = false;
  const std::vector<mdl_tree*> arguments = call_arguments(node, &named);
  const auto report = [&](msg_id id, auto... values) {
    macro->flags.expression_error_reported = 1;
    mdl_locate_msg(name->location, id, values...);
    return std::nullopt;
  };
  if (named) return report(kNamedArguments, macro->string.text);
  if (!macro->flags.defined || macro->macro_body == nullptr) return report(kMacroUndefined, macro->string.text);
  const mdl_tree* formals = macro->macro_body->left;
  const int formal_count = mdl_num_func_args(formals);
  if (formal_count != static_cast<int>(arguments.size())) {
    return report(kArgumentCount, formal_count, macro->string.text, static_cast<int>(arguments.size()));
  }
  for (const mdl_tree* f = formals; f != nullptr; f = f->right) {
    if (f->left == nullptr || f->left->type != IDENTIFIER_OP) mdl_unexpected_node(f);
  }
  // The call is printed as a call, with its arguments expanded but not the macro body: MAX with
  // WIDTH and 2 becomes "MAX(WIDTH,2)".
  std::string text = join({macro->string.text, "("});
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ",";
    text += mdl_expntree_to_string(arguments[i]);
  }
  return text + ")";
}

int mdl_expntree_has_parameters(const mdl_tree* node) {
  // The explicit stack takes the place of recursion, so no depth guard is needed here. The order
  // of the visits does not matter, because one flagged identifier decides the result; a null tree
  // gives 0.
  std::vector<const mdl_tree*> pending;
  if (node != nullptr) pending.push_back(node);
  while (!pending.empty()) {
    const mdl_tree* n = pending.back();
    pending.pop_back();
    const mdl_symbol* entry = mdl_info(n);
    if (n->type == IDENTIFIER_OP && entry != nullptr && entry->flags.parameter) return 1;
    if (n->left != nullptr) pending.push_back(n->left);
    if (n->right != nullptr) pending.push_back(n->right);
  }
  return 0;
}
