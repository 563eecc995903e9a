// The data model the whole text design compiler shares: parse-tree nodes
// and their types (mdl_tree.cpp), the hashed symbol table with its
// hierarchical names, the parameter and macro entries (mdl_symt.cpp), and
// the id and symbol lists through which bit vectors travel (mdl_list.cpp).
//
// Everything here lives for one pass of a compile: every node and every list
// is also linked into a global list of its kind, so that the driver's
// clean-up releases the lot in one sweep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tdf2cnf/mdl_msg.h"

// --- Parse-tree node types ------------------------------------------------------------------

enum mdl_tree_type : int {
  NULL_OP = 0,
  DESIGN_LIST_OP,
  CONSTANT_DEF_OP,
  PROTO_DEF_OP,
  PROTO_PORT_OP,
  TITLE_OP,
  ARCH_DEF_OP,
  ARCH_LIST_OP,
  ASSERT_STATEMENT_OP,
  ASSERT_LIST_OP,
  OPTION_LIST_OP,
  OPTION_OP,
  BOUND_VAR_OP,
  DEFINE_OP,
  DEFINE_BODY_OP,
  DEVICE_DEF_OP,
  CLIQUE_DEF_OP,
  CONNECTED_PINS_DEF_OP,
  DEVICE_HEADER_OP,
  DEVICE_LIST_OP,
  RESOURCE_OP,
  RESOURCE_LIST_OP,
  RESOURCE_ASSIGN_OP,
  BEHAVIOR_DEF_OP,
  BEHAVIOR_HEADER_OP,
  BEHAVIOR_BODY_OP,
  PARAM_DEF_OP,
  PARAMETER_LIST_OP,
  PARAMETER_OP,
  PARAMETER_TYPE_OP,
  PROPERTY_LIST_OP,
  PROPERTY_OP,
  REPORT_OP,
  REPORT_LIST_OP,
  VARIABLE_LIST_OP,
  VARIABLE_OP,
  RAM_OP,
  RAM_ATTRIB_LIST_OP,
  RAM_ATTRIB_OP,
  RAM_IMPL_OP,
  MACHINE_DEF_OP,
  STATE_LIST_OP,
  STATE_DEF_OP,
  ARRAY_OP,
  RANGE_OP,
  COND_OP,
  GROUP_OP,
  NE_OP,
  EQ_OP,
  GE_OP,
  GT_OP,
  LT_OP,
  LE_OP,
  AND_OP,
  OR_OP,
  XOR_OP,
  NAND_OP,
  NOR_OP,
  XNOR_OP,
  PLUS_OP,
  MINUS_OP,
  MULT_OP,
  DIV_OP,
  LOG2_OP,
  POWER_OP,
  MOD_OP,
  NOT_OP,
  UNARY_MINUS_OP,
  UNARY_PLUS_OP,
  DOT_OP,
  FUNC_OP,
  STATEMENT_LIST_OP,
  ASSIGN_LIST_OP,
  ASSIGN_OP,
  CASE_OP,
  WHEN_LIST_OP,
  WHEN_OP,
  OTHERS_OP,
  CGROUP_LIST_OP,
  IDENT_LIST_OP,
  NO_OPERATION_OP,
  IF_OP,
  IF_BODY_OP,
  IFGEN_OP,
  IFGEN_BODY_OP,
  FORGEN_OP,
  FOR_ITERATOR_OP,
  TABLE_OP,
  TABLE_BODY_OP,
  TABLE_EQ_OP,
  TABLE_ASSIGN_OP,
  RGROUP_LIST_OP,
  LGROUP_LIST_OP,
  PGROUP_LIST_OP,
  DEFAULT_LIST_OP,
  DEFAULT_DEF_OP,
  PORT_OP,
  INPUT_OP,
  OUTPUT_OP,
  BIDIR_OP,
  BURIED_OP,
  MACRO_OP,
  MACHINE_INPUT_OP,
  MACHINE_OUTPUT_OP,
  NODE_OP,
  GND_OP,
  TRI_NODE_OP,
  VCC_OP,
  BASED_NUMBER_OP,
  IDENTIFIER_OP,
  MACHINE_IDENTIFIER_OP,
  MACRO_FUNCTION_OP,
  NUMBER_OP,
  STRING_OP,
  ST_OP,
  PLACEHOLDER_OP,
};
inline constexpr int MDL_NUMBER_OF_TREE_TYPES = 116;
static_assert(AND_OP == 53 && FUNC_OP == 70 && IDENTIFIER_OP == 109 &&
              PLACEHOLDER_OP == MDL_NUMBER_OF_TREE_TYPES - 1);

struct mdl_type_row {
  int type;
  const char* name;
};
extern const mdl_type_row mdl_type_table[MDL_NUMBER_OF_TREE_TYPES];

// --- Records ------------------------------------------------------------------------------

struct mdl_symbol;
struct mdl_id_list;
struct mdl_ram;  // memory descriptor of a MEMORY symbol

struct mdl_tree_flags {
  std::uint8_t parenthesized : 1;    // a group or expression written in parentheses
  std::uint8_t chained_operand : 1;  // left operand of an unparenthesised AND, OR or XOR of its own type
  std::uint8_t has_dont_cares : 1;   // the number's text holds don't-care digits
  std::uint8_t split_number : 1;     // a number the parser split off the end of a name (a3_[..])
  std::uint8_t upper_case : 1;       // a name written without lower-case letters (symbols keep the
                                     // first spelling of a name, whatever case later ones use)
  std::uint8_t named_instance : 1;   // an instance name is kept for the node (mdl_instance_name)
};

// A node's source location: the fields of an mdl_location without the
// padding after its column, so that the node's flags and type fill the rest
// of its first eight bytes.  It reads and assigns as an mdl_location.
struct [[gnu::packed]] mdl_tree_location {
  std::int32_t line;
  mdl_file_id file_id;
  std::uint8_t column;

  mdl_tree_location() = default;
  explicit mdl_tree_location(const mdl_location& at)
      : line(at.line), file_id(at.file_id), column(at.column) {}
  mdl_tree_location& operator=(const mdl_location& at) {
    line = at.line;
    file_id = at.file_id;
    column = at.column;
    return *this;
  }
  operator mdl_location() const { return {line, column, file_id}; }
};
static_assert(sizeof(mdl_tree_location) == 9);

// A parse-tree node.  Lists in trees are right-linked: the element in left,
// the rest of the list in right.  A parse makes hundreds of thousands of
// them, so the node is kept to 40 bytes: location, flags and type share its
// first eight (a type fits in 16 bits), and the rare instance name written
// before a function's name is kept beside the nodes (mdl_instance_name).
struct mdl_tree {
  mdl_tree_location location;
  mdl_tree_flags flags;
  std::int16_t type;
  int width;  // bits, from semantic analysis; negative while still stretchable
  mdl_tree* left;
  mdl_tree* right;
  mdl_symbol* info;  // read through mdl_info, which follows the alias
};
static_assert(MDL_NUMBER_OF_TREE_TYPES <= INT16_MAX && sizeof(mdl_tree_flags) == 1);
static_assert(offsetof(mdl_tree, type) == 10 && offsetof(mdl_tree, width) == 12 && sizeof(mdl_tree) == 40);

// The name record of an entry, allocated with it.
struct mdl_string {
  int cnf_index;      // offset of the name in the CNF name pool; 0 until needed
  char cnf_name[20];  // name written to the CNF in place of text; "INVALID": none
  char* text;         // the name as looked up
};

struct mdl_symbol_flags {
  unsigned referenced : 1;
  unsigned assigned : 1;
  unsigned defined : 1;
  unsigned instance : 1;
  unsigned prototype : 1;
  unsigned target_checked : 1;
  unsigned source_checked : 1;
  unsigned constant_id : 1;
  unsigned parameter : 1;
  unsigned tri_node : 1;
  unsigned range_error : 1;
  unsigned declared_node : 1;
  unsigned constant_error_reported : 1;
  unsigned bad_port_reported : 1;
  unsigned operator_reported : 1;
  unsigned expression_error_reported : 1;  // a once-only message about a constant expression node, a
                                           // macro's calls, or USED of an undefined name was given
  unsigned instance_warned : 1;
  unsigned open_instance : 1;         // an instance of a type without prototype: its ports go unchecked
  unsigned value_from_hierarchy : 1;  // a parameter that took its value from the instantiating level
  unsigned operand_symbol_reported : 1;  // once-only marks of the constant-expression messages
  unsigned range_reported : 1;
  unsigned subscript_reported : 1;
  unsigned log2_reported : 1;
  unsigned division_reported : 1;
  unsigned redefinition_reported : 1;  // on a macro: a second DEFINE of its name was reported
  unsigned gate_name_reported : 1;     // on an operator's name: its gate names were too long
};

struct mdl_symbol_flags2 {
  unsigned is_array : 1;
  unsigned active_low : 1;
  unsigned inverted : 1;
  unsigned is_unique : 1;
  unsigned array_element : 1;
  unsigned is_quoted_id : 1;
  unsigned tilde_state_bit : 1;
  unsigned round_up : 1;    // on the entry of a DIV or LOG2 node: CEIL rounds an inexact result up
  unsigned round_down : 1;  // FLOOR rounds it down
};

// A symbol-table entry.  Entries are never freed one by one during a pass.
struct mdl_symbol {
  mdl_string string;
  mdl_symbol* parent;           // owner of a sub-symbol; none at top level
  mdl_symbol* alias;            // the entry this one stands for
  mdl_symbol* hash_next;        // next in the bucket; next in the parameter or macro list
  mdl_symbol* next_variable;    // next of the design's variable list
  mdl_symbol* next_sub_symbol;  // on a parent its first sub-symbol, on a sub-symbol the next
  mdl_symbol* next_lpm;         // next of the library-module list
  mdl_symbol* property;         // first property of an instance or prototype; on a property the next
  mdl_symbol_flags flags;
  int operator_instance;  // 1 on the instance name of a named operator
  mdl_symbol_flags2 flags2;
  int pin_type;  // record type of a declared port kind
  int db_type;   // record type of the symbol; 0 untyped
  int cnf_id;
  int pin_id;
  int pending_condition;
  int first_index, last_index, index_digits;
  int first_row, last_row, row_digits;
  mdl_location def_location;
  int default_seed;
  int default_value;  // from DEFAULTS: 0 none, 1, -1, 9 or -9
  mdl_symbol* value;
  int accumulated_value;
  int prev_pass_value;
  mdl_tree* proto_tree;     // owned by the tree list
  mdl_ram* ram;             // owned; released with the table
  mdl_id_list* driver_ids;  // owned; released with the table
  mdl_tree* macro_body;     // on a DEFINE macro entry: its DEFINE_BODY_OP
};
// The two fields the table's release reads of every entry share one cache
// line (entries start on 16-byte boundaries).
static_assert(offsetof(mdl_symbol, ram) % 16 == 0 &&
              offsetof(mdl_symbol, driver_ids) == offsetof(mdl_symbol, ram) + 8);
// What a lookup reads of an entry it finds (the name's address, the parent
// and the alias) lies within 24 bytes, mostly in one cache line.
static_assert(offsetof(mdl_symbol, parent) == offsetof(mdl_symbol, string.text) + 8 &&
              offsetof(mdl_symbol, alias) == offsetof(mdl_symbol, parent) + 8);

// --- Parse trees (mdl_tree.cpp) -------------------------------------------------------------

inline mdl_tree* const MDL_NULL_ID = nullptr;

extern mdl_tree* mdl_list_of_trees;  // head node of the node store; none before mdl_init
extern mdl_tree* mdl_parse_tree;     // root of the compiled file's tree
extern mdl_tree* mdl_function_tree;  // statements made by semantic analysis

// Creates the head of the list of all nodes (part of mdl_init).
void mdl_init_tree_list();
// Frees every node still alive, then the head; clears the two roots.
void mdl_free_all_trees();
// A new zero-filled node of the type.  Nodes live in one store, given back
// whole by mdl_free_all_trees; they are not linked to each other.
mdl_tree* mdl_new_tree(int type);
// The nodes made and not freed since the store was made (its head not counted).
long mdl_live_tree_count();
// Frees the node with its subtrees and clears the caller's pointer.
void mdl_free_tree(mdl_tree** node);
// Moves source's content (children included) into target.
void mdl_copy_tree(mdl_tree* target, mdl_tree* source);
// A deep copy; entries are shared.
mdl_tree* mdl_duplicate_copy_of_tree(const mdl_tree* source);
// The node's entry, or its alias (one step); none for no entry.
mdl_symbol* mdl_info(const mdl_tree* node);
void mdl_set_info(mdl_tree* node, mdl_symbol* entry);
// The instance name written before a function's name in a call (u2: f(...)),
// or none.  Copies and moves of the node keep it.
mdl_symbol* mdl_instance_name(const mdl_tree* node);
// Gives the node its instance name (none: takes it away).
void mdl_set_instance_name(mdl_tree* node, mdl_symbol* entry);
// The name of a node type; null for an unknown code.
const char* mdl_string_of_type(int type);

inline std::int16_t& TYPE(mdl_tree* t) { return t->type; }
inline mdl_tree*& LEFT(mdl_tree* t) { return t->left; }
inline mdl_tree*& RIGHT(mdl_tree* t) { return t->right; }
inline mdl_symbol* INFO(const mdl_tree* t) { return mdl_info(t); }

// --- Symbol table (mdl_symt.cpp) ------------------------------------------------------------

inline constexpr int MDL_HASH_TABLE_SIZE = 128;
inline constexpr int MDL_MAX_NAME = 1024;  // longer names are looked up by their first 1024 characters

struct mdl_symbol_table_rec;  // the buckets and their index
extern mdl_symbol_table_rec* mdl_symbol_table;
extern mdl_symbol* mdl_first_param_entry;
extern mdl_symbol* mdl_first_macro_def;
extern unsigned long mdl_next_unique_symbol_number;
extern mdl_symbol* mdl_first_variable_symbol;
extern mdl_symbol* mdl_last_variable_symbol;
extern mdl_symbol* mdl_first_lpm_symbol;
extern mdl_symbol* mdl_last_lpm_symbol;

// Creates the empty table and resets the counters and lists that hang off it.
mdl_symbol_table_rec* mdl_init_symbol_table();
// Frees every entry (with its memory descriptor and driver list), then the table.
void mdl_free_symbol_table(mdl_symbol_table_rec** table);
// Bucket 0..127 of (parent, name).
int mdl_get_hash_index(const mdl_symbol* parent, const char* name);
// Finds or creates the entry of the name under the parent (none: top level).
mdl_symbol* mdl_lookup_sub_symbol(mdl_symbol* parent, const char* name);
mdl_symbol* mdl_lookup_symbol(const char* name);
// The same for a name of length characters, none of them a zero, with a zero
// after them, in a buffer that can be read up to the next multiple of eight
// bytes past the name (a token's text).
mdl_symbol* mdl_lookup_symbol_of_length(const char* name, std::size_t length);
// Iterates over the whole table in bucket order; none starts and ends it.
mdl_symbol* mdl_find_next_symbol(mdl_symbol* entry);
// Visits the same entries as that iteration, in the order they were made,
// which is their order in memory: the fast walk where the order does not
// matter.
void mdl_for_each_symbol(const std::function<void(mdl_symbol*)>& visit);
// A new top-level entry with a generated name "~00000", "~00001", ...
mdl_symbol* mdl_make_unique_symbol();
// A new parameter entry for the name, every time.
mdl_symbol* mdl_lookup_param(const char* name);
void mdl_free_param_symbols();
// The macro entry of the name, created when missing.
mdl_symbol* mdl_lookup_macro(const char* name);
void mdl_free_macro_symbols();
// The entry's name, for an array followed by its range "[first..last]".
char* mdl_pin_name_of_symbol(char* buffer, std::size_t size, const mdl_symbol* entry);
// True for the record types that are primitives usable in text designs.
bool mdl_is_a_primitive(int record_type);
// Frees a memory descriptor (null accepted).
void mdl_free_ram(mdl_ram* ram);

// --- Id and symbol lists (mdl_list.cpp) -----------------------------------------------------

struct mdl_id_flags {
  unsigned buffered : 1;
};

struct mdl_id_elem {
  int cnf_id;  // a record id; 1 VCC, -1 GND, 9 don't care, 0 none, negative: complement
  mdl_id_flags id_flags;
};

// A bit vector of record ids, least significant bit first.
struct mdl_id_list {
  int count;
  mdl_id_elem* id;  // count elements, allocated with the list
  mdl_id_list* prev;
  mdl_id_list* next;
};

struct mdl_symbol_list {
  int count;
  mdl_symbol** symbol;  // count slots, allocated with the list
  mdl_symbol_list* prev;
  mdl_symbol_list* next;
};

extern mdl_id_list* mdl_id_list_head;
extern mdl_symbol_list* mdl_symbol_list_head;

mdl_id_list* mdl_alloc_id_list(int count);
void mdl_free_id_list(mdl_id_list** list);
mdl_symbol_list* mdl_alloc_symbol_list(int count);
void mdl_free_symbol_list(mdl_symbol_list** list);
// Frees every list of each kind (the driver's clean-up).
void mdl_free_all_symbol_lists();
void mdl_free_all_id_lists();
