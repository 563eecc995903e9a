// The netlist writer of the text design compiler: an analysed design
// becomes its compiler netlist file (CNF).
//
// The writer runs its record writers twice in the same order: a counting
// pass without a file gives every record its id, stores those ids in the
// symbols and names every string, and a writing pass emits the identical
// sequence, so that a record may refer to one written after it.
//
//   mdl_cnf.cpp       the passes, emitting a record, the string pool, and
//                     the records of the declarations (netlist, title,
//                     part, pins, instances, library modules, primitives)
//   mdl_cnfop.cpp     gates with constant folding, buffers
//   mdl_cnfsm.cpp     state machines and state references
//   mdl_ram.cpp       MEMORY declarations and their records
//   mdl_cnflogic.cpp  the logic network: statements, expressions, targets,
//                     hold-state defaults, groups and tri-state buses
//   mdl_cnfarith.cpp  arithmetic and magnitude comparisons, gates or modules
//   mdl_dict.cpp      the instance names of operators already used
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tdf2cnf/mdl_tree.h"

// --- Writer state (mdl_cnf.cpp) ----------------------------------------------------------

extern int mdl_next_cnf_record_id;     // id of the next record
extern int mdl_next_cnf_symbol_index;  // pool index of the next new name
extern long mdl_cnf_length;            // record bytes of the counting pass

// Naming of the gates of an operator written with an instance name
// (mdl_cnflogic.cpp): on, its base name and the gates named so far.
inline constexpr int MDL_INST_BASENAME_SIZE = 32;
extern int mdl_create_instname;
extern char mdl_inst_basename[MDL_INST_BASENAME_SIZE];
extern int mdl_gate_count;
extern mdl_symbol* mdl_inst_entry;  // the name's entry; none when a test names gates directly
// The longest gate name the compiler database takes.
inline constexpr int MDL_MAX_GATE_NAME = 32;
// Whether a gate may carry the name: false, with the name refused once at
// the operator and the naming stopped, when it is longer than the database
// takes (a base name cut to fit would no longer tell two operators apart).
bool mdl_cnf_gate_name_ok(const char* name, mdl_location location);

// A record being built: zero-filled bytes of its length, reached through the
// compiler database's layouts.  Records up to 360 bytes live in the object.
class mdl_cnf_image {
 public:
  mdl_cnf_image(int type, std::size_t length);
  mdl_cnf_image(const mdl_cnf_image&) = delete;
  mdl_cnf_image& operator=(const mdl_cnf_image&) = delete;

  template <class T>
  T* as() {
    return reinterpret_cast<T*>(data_);
  }
  std::int32_t* word(std::size_t offset) { return reinterpret_cast<std::int32_t*>(bytes() + offset); }
  unsigned char* bytes() { return reinterpret_cast<unsigned char*>(data_); }
  std::size_t length() const { return length_; }
  // Emits the record; the id it got.
  int write();

 private:
  static constexpr std::size_t kInlineWords = 45;
  std::uint64_t inline_[kInlineWords];
  std::vector<std::uint64_t> heap_;
  std::uint64_t* data_;
  std::size_t length_;
};

// --- The passes and the declaration records (mdl_cnf.cpp) --------------------------------

void mdl_process_cnf_records();
// Emits one record (counting or writing); the id it got.
int mdl_write_cnf_record(const void* record, int length);
// The pool index of a name, assigned on first use (0 for the empty name).
int mdl_cnf_symbol_index(mdl_string* name);
void mdl_write_cnf_netlist_record();
void mdl_write_cnf_header();
void mdl_write_cnf_part();
void mdl_write_cnf_pins();
void mdl_write_cnf_subnets();
void mdl_write_cnf_lpm_mods();
void mdl_write_cnf_primitives();
void mdl_write_cnf_symbol_table();

// Fills the node head every logic record starts with: the own id the record
// is about to get, and the source line and column.
void mdl_cnf_node_head(mdl_cnf_image& image, mdl_location location);

// --- Gates (mdl_cnfop.cpp) -----------------------------------------------------------------

int mdl_write_cnf_logic_wide_gate(int type, int a, int b, mdl_location location, int chained);
int mdl_write_cnf_logic(int type, int a, int b, mdl_location location);
// The folded result of a gate, or 0 when the gate is needed.
int mdl_reduce_cnf_logic_id(int type, int a, int b);
int mdl_write_cnf_buffer(int id, mdl_location location);
int mdl_write_cnf_buffered_logic(int type, int a, int b, mdl_location location);

// --- State machines (mdl_cnfsm.cpp) ---------------------------------------------------------

extern std::int32_t* mdl_machine_bits_ptr;  // the MACHINE_BITS record of the machine being written
void mdl_write_cnf_state_machines();
int mdl_write_cnf_state(mdl_symbol* state, int width);
void mdl_write_cnf_state_bit(mdl_symbol* bit);
void mdl_write_cnf_state_refs();

// --- Memories (mdl_ram.cpp) -----------------------------------------------------------------

struct mdl_ram;
void mdl_process_ram_attributes(mdl_ram* ram, mdl_tree* ram_node);
void mdl_store_ram_attrib(mdl_ram* ram, const char* name, mdl_tree* value);
int mdl_count_slices_in_decl(mdl_tree* tree);
void mdl_write_cnf_ram();
void mdl_write_cnf_ram_slices(mdl_ram* ram);
void mdl_write_cnf_ram_recurse(mdl_tree* tree, mdl_ram* ram);
void mdl_write_cnf_one_ram_slice(mdl_tree* name, mdl_ram* ram);

// --- The logic network (mdl_cnflogic.cpp) ----------------------------------------------------

extern mdl_symbol** mdl_state_list;  // the sorted states while the hold-state defaults are written
void mdl_write_cnf_logic_network();
void mdl_cnf_statement_op(mdl_tree* tree, int enable);
mdl_id_list* mdl_cnf_rgroup_op(mdl_tree* tree);
mdl_symbol_list* mdl_cnf_lgroup_op(mdl_tree* tree);
void mdl_do_cnf_assign_op(mdl_tree* node, mdl_symbol_list* targets, mdl_id_list* values, int enable);
void mdl_cnf_case_op(mdl_tree* node, int enable);
int mdl_cnf_when_op(mdl_tree* entry, int enable, int rest, mdl_id_list* selector);
mdl_id_list* mdl_do_cnf_logic_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right);
int mdl_do_cnf_logic_comp_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right);
void mdl_cnf_defaults();
mdl_symbol** mdl_alloc_st_ptr_list(int db_type, int* count);
int mdl_st_ptr_compare(const void* a, const void* b);
void mdl_write_cnf_groups();
void mdl_write_single_cnf_group(mdl_symbol* symbol);
void mdl_write_cnf_tristates();
// Switches the naming of an operator's gates on when the node carries an
// instance name not used yet (mdl_insert_key); warns once when it is.
void mdl_cnf_start_naming(mdl_tree* node);
// Switches it off again.
void mdl_cnf_stop_naming();

// --- Arithmetic and comparisons (mdl_cnfarith.cpp) ------------------------------------------

mdl_id_list* mdl_do_cnf_arith_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right);
mdl_id_list* mdl_do_cnf_arith_comp_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right);
mdl_id_list* mdl_do_cnf_lpm_arith_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right);
mdl_id_list* mdl_do_cnf_lpm_comp_op(mdl_tree* node, mdl_id_list* left, mdl_id_list* right);
bool mdl_is_constant_id(const mdl_id_elem& element);
bool mdl_is_buffered_id(const mdl_id_elem& element);
bool mdl_is_mostly_constant_ids(const mdl_id_list* list);
bool mdl_is_buffered_or_constant_ids(const mdl_id_list* list);

// --- Instance-name dictionary (mdl_dict.cpp) --------------------------------------------------

struct mdl_dict_node {
  char* key;  // owned copy of the name
  mdl_dict_node* left;
  mdl_dict_node* right;
  mdl_dict_node* parent;
  int balance;  // height of the right subtree minus that of the left
};

void mdl_init_dict();
// 1 inserted, 0 present already, 2 out of memory.
int mdl_insert_key(const char* name);
void mdl_destroy_dict();
// The root of the dictionary (none when empty), for the tests.
const mdl_dict_node* mdl_dict_root();
int mdl_dict_attach_node_to_tree(mdl_dict_node* node, mdl_dict_node** subtree, int* result);
void mdl_dict_rotate_tree_left(mdl_dict_node** subtree);
void mdl_dict_rotate_tree_right(mdl_dict_node** subtree);
void mdl_dict_delete_tree(mdl_dict_node* root);
