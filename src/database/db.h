// The compiler database: typed records addressed by integer ids, from
// db_begin to db_end of one compilation.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_module.h"
#include "hrw/hrw_project.h"
#include "msgw/msg_id.h"

// --- Module entry --------------------------------------------------------------------
int db_DllEntry();                               // 1
int db_qls_init(HWND frame, HWND client, HINSTANCE instance);  // 1
int db_qls_attributes(mapp_attrib_rec* record);  // module 7, library module; 1
void db_register_string_table();                 // idempotent

// --- Store state -------------------------------------------------------------------------
struct db_type_index {
  std::int32_t first;
  std::int32_t last;
  std::int32_t count;
};
extern db_record** db_record_ptr;                 // id table
extern std::int32_t db_number_of_record_ptr_blocks;
extern std::int32_t db_next_record_id;
extern db_type_index* db_record_type;             // 129 entries
extern const struct db_record_info* db_record_info;      // the record-type table
extern long db_memory_usage;
extern long db_max_memory_usage;

// --- Lifecycle -----------------------------------------------------------------------------
int db_begin();   // starts a store; 0 when the per-type index cannot be allocated
int db_end();     // releases everything; 1
void db_reset();  // empties the store, next id 24

// --- Records -------------------------------------------------------------------------------
std::int32_t db_malloc_record(std::int32_t type, std::uint32_t size);  // new id, 0 on failure
// As db_malloc_record, the record holding a copy of the `size` bytes at
// `bytes` (a record read whole, its type word `type`).
std::int32_t db_malloc_record_copy(std::int32_t type, std::uint32_t size, const void* bytes);
int db_free_record(std::int32_t id);                       // 1 freed, 0 invalid
int db_change_type(std::int32_t id, std::int32_t type);    // 1 changed in place
std::int32_t db_duplicate_records(std::int32_t first, std::int32_t count);  // first copy or 0
int db_free_to_last_record(std::int32_t mark);             // 1 when every free succeeded
std::int32_t db_get_last_record();                         // the next id
// Every record and the per-type index as they are, so that the store can
// be put back to them after a step was tried (db_restore_snapshot): the
// records freed since come back at their ids, those made since go.
struct db_snapshot {
  std::int32_t next_id = 0;
  std::vector<std::pair<std::int32_t, std::vector<unsigned char>>> records;  // id, bytes
  std::vector<db_type_index> types;
};
db_snapshot db_take_snapshot();
void db_restore_snapshot(const db_snapshot& snapshot);
void db_reserve_next_record_id();                          // table covers the next id
std::uint32_t db_record_size(std::int32_t id);             // allocated size, 0 invalid
// 1 when the id has a record.  Inline: the builder asks it for nearly every
// record it reads.
inline int db_is_valid_record(std::int32_t id) {
  const bool valid = id >= DB_FIRST_ID && id < db_next_record_id && db_record_ptr != nullptr;
  return valid && db_record_ptr[id] != nullptr ? 1 : 0;
}
inline db_record* db_ptr(std::int32_t id) { return db_record_ptr[DB_ABS(id)]; }
template <class T>
inline T* db_rec(std::int32_t id) { return reinterpret_cast<T*>(db_ptr(id)); }

// --- Iteration, counting, flags -------------------------------------------------------------
std::int32_t db_find_next_record(std::int32_t id, std::int32_t type);  // next of type, 0 none
std::int32_t db_next_record(std::int32_t id);                         // next of any type
std::int32_t db_find_next_rdf(std::int32_t id, std::int32_t part);
std::int32_t db_find_next_clique(std::int32_t id, std::int32_t part);
std::int32_t db_find_next_assignable_record(std::int32_t id);
std::int32_t db_record_count(std::int32_t type);
std::int32_t db_rdf_count(std::int32_t part);
// The logic cells the pins reach (output cells, inputs kept though unread,
// and `more_roots`), through equations (a memory slice's in its RDF_RAM
// record), product terms, expanders and paired cells.
std::set<std::int32_t> db_cells_reached_from_pins(const std::set<std::int32_t>& more_roots = {});
// Frees a logic cell no one reads; a node that named it names none.
void db_free_cell(std::int32_t cell);
std::uint32_t db_set_all_flags(std::uint32_t bits);
std::uint32_t db_clear_all_flags(std::uint32_t bits);

// --- Index maintenance -----------------------------------------------------------------------
void db_update_record_type(std::int32_t id);          // enters the record in its type's entry
void db_update_record_type_for_del(std::int32_t id);  // removes it before free or retype

// --- Memory ----------------------------------------------------------------------------------
void* db_malloc(std::size_t size);    // zero-filled, not counted
void* db_allocate(std::size_t size);  // zero-filled, counted in db_memory_usage
void db_free(void** pointer, std::size_t size);

// --- Registered copies of the id table ---------------------------------------------------------
void db_register_ptr_db_record_ptr(db_record*** variable);
void db_register_ptr_db_record_info(const struct db_record_info** variable);
void db_update_one_ptr_db_record_ptr(int slot);
void db_update_ptr_db_record_ptr();
void db_alloc_db_record_ptr(std::int32_t block);  // grows the table to hold the block
void db_free_ptr_db_record_ptr();                 // frees every record and the table

// --- Messages -----------------------------------------------------------------------------------
void db_message(msg_id id, ...);
void db_fatal_error(msg_id id, ...);
void db_internal_error(msg_id id, ...);  // writes the dump "database.ddd" first
char* db_sprintf(msg_id id, ...);        // text of a message in a static buffer
void db_fprintf(std::FILE* file, msg_id id, ...);
// Observer of every message the module reports (tests); null for none.
using db_report_observer = void (*)(msg_id id, const char* first_text_argument);
void db_set_report_observer(db_report_observer observer);

// --- Database files ---------------------------------------------------------------------------------
int db_write_database(const char* path);  // 1 written
int db_read_database(const char* path);   // 1 read completely
void db_fixup_hierarchy_ids();
int db_read_and_check_header(const char* path, int fd, int file_type);
int db_get_swap_filename(char* buffer);

// --- Compiler netlist files --------------------------------------------------------------------------
// Length of a record image by its type and its own count fields; -1 for a
// type that cannot occur in a netlist file.  `available` bounds the bytes
// that may be read (the count fields must lie inside them).
long db_cnf_record_length(const void* image, std::size_t available);
void db_cnf_arrange_records(const char* path, std::int32_t first_id);
std::int32_t db_cnf_init(std::int32_t first_id);
std::int32_t db_cnf_add_entry_to_table(std::int32_t id);
std::int32_t db_cnf_find_new_id(std::int32_t id);
std::int32_t db_cnf_find_old_id(std::int32_t new_id);
void db_cnf_map_to_new_id();
void db_cnf_map_sources(std::int32_t first_id);
void db_cnf_generate_cnf(const char* path);
// Reads a netlist file into new records, relocating its ids; net_desc is the
// reading NET_DESC (filled in) or 0.  The number of records read, -1 on failure.
long db_cnf_read(const char* path, std::int32_t net_desc);
long db_cnf_read_bytes(const unsigned char* data, std::size_t size, const char* name, std::int32_t net_desc);

// --- Record types: name lookup and port stubs -------------------------------------------------------------
std::int32_t db_symbol_type(const char* name);
int db_symbol_is_primitive(const char* name);
int db_compare_resource(const struct db_record_info* a, const struct db_record_info* b);
void db_init_resource_table();
int db_stub_index(std::int32_t type, const char* port_name);
const char* db_stub_name(std::int32_t type, int index);
int db_stub_is_active_low(std::int32_t type, int index);
int db_check_database();

// --- Hierarchical names and netlist lookup --------------------------------------------------------------
int db_get_string(char* buffer, std::int32_t id, std::uint32_t reference);
std::int32_t db_get_net_desc(std::int32_t id);
std::int32_t db_get_header_record();
int db_get_hierarchy(char* name_buffer, char* hpath_buffer, std::int32_t instance);
std::int32_t db_get_hierarchy_id(std::int32_t id);
std::int32_t db_get_name_and_netid_l_c(std::int32_t id, char* name, std::int32_t* line, std::int16_t* col);
std::int32_t db_find_netlist_id(const char* location_text);
int db_get_path_name(char* hpath, std::int32_t id);
char* db_get_hpath_of_primitive(char* hpath, std::int32_t id);
char* db_get_default_hpath_of_node(char* hpath, std::int32_t id);
int db_get_next_hpath_synonym(int position, char* hpath, std::int32_t id, int suffix);
char* db_get_rdf_hpath(char* hpath, std::int32_t rdf, int kind);
int db_get_sub_net_path_name(char* hpath, std::int32_t id);
char* db_add_reg_pin_id_suf_to_hpath(char* hpath, int number);
char* db_add_not_suf_to_hpath(char* hpath);
char* db_add_lcell_suffix_to_hpath_and_modify(char* hpath, const char* text);

// --- Names database and assignments ------------------------------------------------------------------------
extern int db_new_names_db_id, db_old_names_db_id;
extern int db_new_names_db_locked, db_old_names_db_locked;
int db_lock_names_database(int which);
void db_unlock_names_database(int close, int which);
std::int32_t db_nam_get_node_type_mask(std::int32_t rdf);
void db_add_rdf_name_to_names_db(std::int32_t rdf, const char* name, std::int32_t extra, int row, int column,
                                 int register_name);
const char* db_make_names_equivalent(const char* name, const char* other);
std::int32_t db_add_rdf_to_names_db(std::int32_t rdf, std::int32_t extra);
int db_find_matching_assignment(std::int32_t id);
int db_compare_prim_with_assignment(const char* name, std::int32_t assign);
std::int32_t db_find_macro_assignment(std::int32_t id);
// Names a primitive that synthesis made (through the namer the database
// builder installs when the program starts) and finds its assignment;
// returns id.
std::int32_t db_register_synthesized_prim(std::int32_t id);
// The database builder, above this module, names synthesized primitives.
using db_synthesized_prim_namer = int (*)(std::int32_t id);
// Installs the namer (null: none); returns the previous one.
db_synthesized_prim_namer db_set_synthesized_prim_namer(db_synthesized_prim_namer namer);

// --- Synthesis options -----------------------------------------------------------------------------------
extern int db_partinfo_family;
int db_get_synthesis_option(std::int32_t id, int row, int own_only);
// Whether the node's assignment ties it to a place of its own: a chip, cell,
// pin, LAB, row, column or clique (a logic option alone is no such tie).
bool db_assigned_a_place(std::int32_t node);
void db_get_attribute_struct(std::int32_t id, at_struct* record);
int db_set_synth_value_in_header(std::int32_t header);
at_struct* db_set_security_in_header(at_struct* record);
void db_update_family();
void db_forget_synthesis_defaults();
const char* db_property_type_to_name(int type);
int db_property_name_to_type(const char* name);
int db_is_rdf_global_cell(std::int32_t rdf, int kind);
int db_is_rdf_global_source(std::int32_t rdf, int kind);

// --- Equation evaluation, cell-rule tests, locations ---------------------------------------------------------
int db_set_input_level(std::int32_t rdf, int pattern, int bit);
int db_eval_pterm(std::int32_t cell, std::int32_t pterm);
int db_eval_equation(std::int32_t cell, std::int32_t equation);
int db_eval_rdf_equations(std::int32_t cell);
std::int32_t db_reset_equation(std::int32_t equation);
void db_reset_rdf_equations(std::int32_t cell);
int db_check_lattix_equation_value(std::int32_t cell, std::int32_t a, std::int32_t b, std::int32_t c,
                                   std::int32_t d, std::int32_t f, std::int32_t cin, int value);
int db_test_async_data_eq(std::int32_t cell);
int db_test_clk_enable_eq(std::int32_t cell);
int db_test_packed_d_eq(std::int32_t cell);
int db_test_lattix_equation(std::int32_t cell);
int db_test_all_lattix_equations();
int db_does_eq_match_mask(const void* device, std::int32_t cell, int slot, unsigned mask);
int db_locate(std::int32_t id);
std::int32_t db_get_part_record();

// --- Text dump --------------------------------------------------------------------------------------------
void db_dump_database(const char* name);
void db_dump_record(std::FILE* file, std::int32_t id);
const char* db_dump_attributes(const at_struct* record);
const char* db_dump_attrib(unsigned code);
void db_dump_names_database();
