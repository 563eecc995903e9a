// The hierarchy database: projects, their trees of instance nodes, the files
// each node shows, macros (design units) with their implementations and
// parameter instances, and the numbering of parameter instances.
//
// Identifiers are the records themselves: a hierarchy id (hid) is a node file
// record (hdb_ieditor), an hnode id an instance node (hdb_inode).  Lists are
// singly linked and grow at the front unless a comment says otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "msgw/msg.h"

struct hdb_project;
struct hdb_inode;
struct hdb_ieditor;
struct hdb_file;
struct hdb_macro;
struct hdb_impl;
struct hdb_parm_inst;
struct acf_database;

using hdb_hid = hdb_ieditor*;
inline constexpr hdb_hid HRW_NULL_ID = nullptr;

// A location record as every module fills it (the message layer's record):
// kind = source type, node_path = location path, file = file name,
// hierarchy_path = hpath, design_name = macro name, instance = node number,
// node_name = object name, reserved = object macro name, net = object number,
// hierarchy_node = hid.
using hrw_location = msg_location;

// Edit states of an instance node.
inline constexpr int HDB_STATE_NONE = 0;
inline constexpr int HDB_STATE_DELETED = 1;
inline constexpr int HDB_STATE_PRESENT = 2;
inline constexpr int HDB_STATE_ADDED = 3;

// File-type indexes the hierarchy tests by number.
inline constexpr int HDB_FT_GDF = 9;
inline constexpr int HDB_FT_SCH = 75;
inline constexpr int HDB_FT_HIF = 44;

// --- Records ------------------------------------------------------------------------

struct hdb_dinfo {
  std::int32_t inode_text_rect[4];
  std::int32_t claps_buttn_rect[4];
  std::int32_t collapsed_flag;
  std::int32_t reference_pt[2];
  std::int32_t zoom_level;
};

struct hdb_inode {
  hdb_project* project = nullptr;
  std::string macro_name;
  hdb_macro* macro = nullptr;
  hdb_parm_inst* parm_inst = nullptr;
  std::int32_t edit_state = 0;
  std::int32_t saved = 0;
  std::int32_t in_compiler_tree = 0;
  std::int32_t files_open = 0;
  std::int32_t open_descendants = 0;
  std::string instance_name;
  std::int32_t node_number = 0;
  std::int32_t line = 0;
  std::int32_t column = 0;
  hdb_ieditor* first_ieditor = nullptr;
  hdb_dinfo* dinfo = nullptr;
  hdb_inode* parent = nullptr;
  hdb_inode* first_child = nullptr;
  hdb_inode* next_sibling = nullptr;
  hdb_inode* next_of_macro = nullptr;
  hdb_inode* prev_of_macro = nullptr;  // so that freeing a node does not walk its macro's list
  // The numbered children by their numbers, so that finding a child by its
  // number does not walk a list that can hold thousands of instances.
  // Every change of the children list keeps it (hdb_inode_index_child,
  // hdb_inode_forget_children).
  std::unordered_map<std::int32_t, std::vector<hdb_inode*>> children_by_number;
};

struct hdb_ieditor {
  std::int32_t open = 0;
  std::int32_t selected = 0;
  std::int32_t pic_rect[4] = {};
  hdb_file* file = nullptr;
  hdb_ieditor* next_of_inode = nullptr;
  hdb_inode* inode = nullptr;
  hdb_ieditor* next_of_file = nullptr;
  hdb_ieditor* prev_of_file = nullptr;  // so that freeing a record does not walk its file's list
};

struct hdb_file {
  hdb_project* project = nullptr;
  std::string name;       // name and extension in the project directory, else the full path
  std::string full_path;
  std::int32_t file_type = 0;
  hdb_impl* impls = nullptr;
  hdb_file* next = nullptr;
  hdb_ieditor* first_ieditor = nullptr;
};

struct hdb_file_list {
  hdb_file* file = nullptr;
  hdb_file_list* next = nullptr;
};

struct hdb_param {
  std::string name;
  std::string value;
  bool has_value = false;
  hdb_param* next = nullptr;
};

struct hdb_port {
  std::string name;
  hdb_port* next = nullptr;
};

struct hdb_parm_inst {
  hdb_impl* impl = nullptr;
  hdb_param* params = nullptr;
  hdb_port* ports = nullptr;
  std::int32_t cnf_index = 0;
  hdb_parm_inst* next = nullptr;
  // Its entry in the implementation's signature index: the signature it is
  // filed under, whether it is filed, and whether it waits to be filed
  // again because its parameters or ports changed (hdb_parm_inst_changed).
  std::string signature;
  bool filed = false;
  bool to_file = false;
};

struct hdb_impl {
  hdb_macro* macro = nullptr;
  hdb_parm_inst* parm_insts = nullptr;
  hdb_impl* next = nullptr;
  hdb_file_list* includes = nullptr;
  hdb_param* expected_params = nullptr;
  // The parameter instances by the signature of their parameters and ports,
  // so that finding the instance of a set does not compare every one; those
  // changed since they were filed wait in to_file (hrw_cmptree.cpp).
  std::unordered_multimap<std::string, hdb_parm_inst*> by_signature;
  std::vector<hdb_parm_inst*> to_file;
};

struct hdb_macro {
  hdb_project* project = nullptr;
  std::string name;
  hdb_inode* instances = nullptr;
  hdb_file_list* sources = nullptr;
  hdb_macro* next = nullptr;
  // The source file found on disk in the round of source checks numbered
  // seen_in_round (see hrw_begin_source_checks).
  const hdb_file* seen_source = nullptr;
  std::uint64_t seen_in_round = 0;
};

inline constexpr int HDB_CNF_CHUNK = 32;
struct cnf_index_table {
  std::int32_t base = 0;
  cnf_index_table* next = nullptr;
  hdb_parm_inst* slots[HDB_CNF_CHUNK] = {};
};

struct hdb_project {
  std::string name;  // directory and design name, no extension
  bool edited = false;
  bool hif_rejected = false;
  bool hif_outdated = false;
  bool acf_edited = false;
  hdb_inode* user_root = nullptr;
  hdb_inode* compiler_root = nullptr;
  cnf_index_table* cnf_tables = nullptr;
  // The chunk of cnf_tables a number was last found in: the lookups of a
  // compile and of the hierarchy file's writer go through the numbers in
  // order, 32 to a chunk.
  cnf_index_table* cnf_last_chunk = nullptr;
  hdb_file* files = nullptr;
  hdb_macro* macros = nullptr;
  hdb_project* next = nullptr;
  acf_database* acf_db = nullptr;  // the project's assignment store, shared by both trees
};

// --- Module state -------------------------------------------------------------------

// Head of the project list (newest first).
hdb_project* hdb_first_project();
// The shell's project; null when none.
hdb_project* hdb_current_project();
void hdb_set_current_project(hdb_project* project);
// The project the Hierarchy Display shows; null when none.
hdb_project* hdb_active_project();
// Makes project the active one; a change redraws the Hierarchy Display.
void hdb_set_active_project(hdb_project* project);
// Redraws the Hierarchy Display when project is the active one.
void hdb_project_update_display(const hdb_project* project);
// The file record the assignment layer marks as being edited; none when none.
hdb_hid hdb_active_ieditor_id();

// --- Reporting ----------------------------------------------------------------------

// Internal error I-95-number naming the source unit and line (the program
// goes on; the caller answers 0 or none).
void hdb_internal(int number, const char* unit, int line);
// Statement message S-95-number with a path argument.
void hdb_statement(int number, const char* path);
// Statement 6: path could not be written, for the system's reason error.
void hdb_write_failed(const char* path, int error);
// Statement message S-95-10: a schematic placed a symbol of its own design.
void hdb_recursive_symbol();
// Statement message S-95-9: user devices of two families; the project keeps family.
void hdb_family_conflict(const char* family);
// Id of the last message this module reported, 0 when none (for callers that
// must know whether a step complained).
msg_id hdb_last_message();
void hdb_clear_last_message();
// Registers the module's string table (idempotent).
void hdb_register_string_table();

// --- Instance nodes -----------------------------------------------------------------

// A new unlinked node of the project's macro of that name (made when missing),
// with one file record per source file of the macro.
hdb_inode* hdb_inode_create(hdb_project* project, const char* macro_name);
// Puts child first among parent's children; it inherits the compiler-tree mark.
void hdb_inode_add_child(hdb_inode* parent, hdb_inode* child);
// Enters a child just linked into parent's list by its number.
void hdb_inode_index_child(hdb_inode* parent, hdb_inode* child);
// Drops the whole list of children (their nodes are being freed).
void hdb_inode_forget_children(hdb_inode* node);
// Adds or revives the child instance a design names; 1 when the display must redraw.
int hdb_inode_add_sub_design(hdb_inode* parent, const hrw_location* location, int saved);
// 1 when a schematic of file_type instantiates its own macro.
int hdb_inode_is_recursive(hdb_inode* node, const hrw_location* location, int file_type);
// The first child matching macro name and number (or instance name / position).
hdb_inode* hdb_inode_find_child(hdb_inode* parent, const char* macro_name, int node_number,
                                const char* instance_name, int line, int column);
// Root of the node's tree.
hdb_inode* hdb_inode_get_root_inode(hdb_inode* node);
void hdb_inode_increment_files_open(hdb_inode* node);
void hdb_inode_decrement_files_open(hdb_inode* node);
// 1 when nothing holds the node.
int hdb_inode_ok_to_free(hdb_inode* node);
// Frees a childless node with no open file.
void hdb_inode_free(hdb_inode* node);
// Frees what may be freed of the subtree; null when node itself went.
hdb_inode* hdb_inode_free_subtree(hdb_inode* node);
int hdb_inode_is_viewable(hdb_inode* node);
// Clears the states of the whole subtree and frees what nothing holds.
void hdb_inode_free_tree(hdb_inode* root);
// Copies source's descendants below target (each level in reverse order).
void hdb_inode_copy_subtree(hdb_inode* source, hdb_inode* target);
// Merges source's descendants into target's.
void hdb_inode_merge_subtree(hdb_inode* source, hdb_inode* target);
// The node's file record for file, made when missing.
hdb_ieditor* hdb_inode_get_ieditor(hdb_inode* node, hdb_file* file);
// Makes file the node's first file record; 1 when it had a record of it.
int hdb_inode_set_source_file(hdb_inode* node, hdb_file* file, int create);
// Design source type of the node's first file (0 unknown).
int hdb_inode_get_source_type(hdb_inode* node);
// Adds file records for the files of other editable types beside the
// source (report, channel file ...); 1 when any exists.
int hdb_inode_find_ancillary_files(hdb_inode* node);
// Asks the shell to open the node's first file; the record it loaded, or none.
hdb_hid hdb_inode_open_file(hdb_inode* node);

// --- Node accessors (I-95-4 and none for no node) ------------------------------------

const char* hdb_inode_get_project_name(const hdb_inode* node);
const char* hdb_inode_get_macro_name(const hdb_inode* node);
hdb_ieditor* hdb_inode_get_first_ieditor(const hdb_inode* node);
hdb_inode* hdb_inode_get_first_child(const hdb_inode* node);
hdb_inode* hdb_inode_get_next_sibling(const hdb_inode* node);
hdb_inode* hdb_inode_get_parent(const hdb_inode* node);
// A node's display record with zoom level 2 and every other field empty.
hdb_dinfo* hdb_dinfo_alloc();
void hdb_dinfo_free(hdb_dinfo* record);

// --- File records -------------------------------------------------------------------

// The project's record for path, added to the project.
hdb_file* hdb_file_create(hdb_project* project, const char* path);
void hdb_file_free(hdb_file* file);
// The record's full path; null for none.
const char* hdb_file_get_full_pathname(const hdb_file* file);
hdb_ieditor* hdb_ieditor_create(hdb_file* file, hdb_inode* node);
// Takes the record off its file's list (it stays allocated).
void hdb_ieditor_remove_from_file_list(hdb_ieditor* record);
void hdb_ieditor_free(hdb_ieditor* record);
hdb_impl* hdb_file_get_impl_of_macro(hdb_file* file, hdb_macro* macro);
// The design source type of a file type (1 to 12), 0 for other files.
int hdb_design_type_of_file_type(int file_type);

// --- Projects -----------------------------------------------------------------------

// A new project with a new assignment store, first in the project list.
hdb_project* hdb_project_create(const char* name);
// Writes the project's changed assignments (.acf), then frees the project and
// everything it owns.
void hdb_project_free(hdb_project* project);
// Frees the project and everything it owns without writing any file.
void hdb_project_release(hdb_project* project);
void hdb_project_add_file(hdb_project* project, hdb_file* file);
void hdb_project_add_macro(hdb_project* project, hdb_macro* macro);
hdb_file* hdb_project_find_file(hdb_project* project, const char* path);
hdb_macro* hdb_project_find_macro(hdb_project* project, const char* name);
void hdb_project_mark_edited(hdb_project* project);
// Directory of the project with its trailing "/" ("" for a bare name).
std::string hdb_project_directory(const hdb_project* project);
// Design name: the last component of the project name.
std::string hdb_project_design_name(const hdb_project* project);
// The project's file record for path, made when missing.
hdb_file* hdb_project_get_file(hdb_project* project, const char* path);
// The full path of the default source file of the macro of that name (made
// when missing); empty when it has none.
std::string hdb_project_get_macro_source_file(hdb_project* project, const char* macro_name);
