// The assignment store of a project and its file syntax.
//
// Every assignment of a project lives in one acf_database: records grouped
// by section type and section identifier, each carrying the set of file
// kinds it belongs to (1 .acf, 2 .db0, 4 .fit, 8 .aco, 16 the compiler's
// copy).  The section and variable tables say which assignments are legal;
// the reader and writer move a store to and from the ACF text files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A node of the project hierarchy, named by its first file record.
struct hdb_ieditor;
using hrw_hnode_id = hdb_ieditor*;

// --- File kinds ---------------------------------------------------------------------

inline constexpr int ACF_FILE_ACF = 1;
inline constexpr int ACF_FILE_DB0 = 2;
inline constexpr int ACF_FILE_FIT = 4;
inline constexpr int ACF_FILE_ACO = 8;
inline constexpr int ACF_FILE_COMPILER = 16;

inline constexpr int ACF_SECTION_COUNT = 22;    // section types 1..21, 0 unused
inline constexpr int ACF_VARIABLE_LIMIT = 337;  // variable ids 0..336
inline constexpr int ACF_FREE_VARIABLE = 279;   // the free-named variable
inline constexpr int ACF_HASH_SIZE = 997;
inline constexpr int ACF_TEXT_SIZE = 1024;

// Check results of acf_sem_check_assignment and statuses of an add.
enum acf_status : int {
  ACF_OK = 0,
  ACF_NO_SECTION_ID = 1,
  ACF_SECTION_ID_NOT_ALLOWED = 2,
  ACF_NODE_MISSING = 3,
  ACF_NODE_NOT_ALLOWED = 4,
  ACF_BAD_VALUE = 5,
  ACF_VARIABLE_NOT_IN_SECTION = 6,
  ACF_UNKNOWN_SECTION = 7,
  ACF_SAME_EXISTS = 8,
  ACF_OTHER_VALUE_EXISTS = 9,
};

// The 13-word descriptor of every add, delete and search.  Callers build it
// zeroed.  record/cursor and file_types/file_kind name the same words.
struct acf_assignment_info {
  union {
    const void* record;  // 0: cursor of a search; none to start
    const void* cursor;
  };
  union {
    std::intptr_t file_types;  // 1: file kinds (normalised in place)
    std::intptr_t file_kind;
  };
  std::intptr_t section_type;     // 2
  const char* section_id;         // 3
  const char* node_name;          // 4
  std::intptr_t variable;         // 5: 0 any
  const char* variable_name;      // 6: the name of a free-named variable
  const char* value;              // 7
  std::intptr_t source;           // 8: 0 and 1 match any source
  std::intptr_t assignment_type;  // 9: searches only; 0 any
  std::intptr_t status;           // 10: set by an add
  std::intptr_t quiet;            // 11: a refused add is not reported
  std::intptr_t keep_existing;    // 12: an existing setting is not replaced
};
static_assert(sizeof(acf_assignment_info) == 13 * sizeof(void*));

// --- Store records ------------------------------------------------------------------------

struct acf_group;

struct acf_record {
  acf_group* group = nullptr;
  int file_types = 0;  // 0: dormant
  std::string node_name;
  int variable = 0;
  std::string variable_name;
  std::optional<std::string> value;
  int source = 0;
  std::size_t group_pos = 0;  // index in the group's records (oldest first)
  std::size_t hash_pos = 0;   // index in its hash bucket (oldest first)
  int line = 0;               // line of the assignments file it was read from; 0 for none
};

struct acf_group {
  int section_type = 0;
  std::string section_id;  // empty: none
  std::size_t type_pos = 0;  // index among the groups of its section type
  std::vector<std::unique_ptr<acf_record>> records;  // oldest first; lists run newest first
};

struct acf_database {
  std::array<std::vector<std::unique_ptr<acf_group>>, ACF_SECTION_COUNT> groups;
  bool acf_changed = false;
  bool corrupt_flag = false;
  bool reading = false;
  std::array<std::vector<acf_record*>, ACF_HASH_SIZE> hash_table;
  // Records every kind was removed from, taken out of the groups and
  // buckets by a sweep; kept, as a caller may still hold one.
  std::vector<std::unique_ptr<acf_record>> swept;
};

// --- The project's side (acf_store.cpp) -------------------------------------------------------

// The hierarchy, above this module, answers what the store needs to know of
// a node; it installs its answers when the program starts.  Until then no
// node has a store, a name or a path.
struct acf_project_hooks {
  acf_database* (*database_of)(hrw_hnode_id node);  // the store of the node's project; null for none
  hrw_hnode_id (*compiler_root)();                  // the current project's compiler root
  // Completes an assignment's node name to the node's full name in buffer.
  hrw_hnode_id (*full_node_name)(hrw_hnode_id node, const char* name, char* buffer, int size);
  int (*init_styles)(hrw_hnode_id node);  // the project's default styles into the store
  // The full path of the file the node's record names (empty for none).
  void (*full_path_name)(hrw_hnode_id node, char* buffer, int size);
};
// Installs the hierarchy's answers; returns the previous ones.
acf_project_hooks acf_set_project_hooks(const acf_project_hooks& hooks);
// The answers in use.
const acf_project_hooks& acf_project();

// --- Store operations ------------------------------------------------------------------------

// A new empty store; frees a store with everything in it.
acf_database* acf_alloc_database();
void acf_free_database(acf_database* db);
// Adds the assignment described; 1 when added, replaced or cleared, else 0 (status set).
int acf_add_assignment(hrw_hnode_id node, acf_assignment_info* info);
// Removes the descriptor's kinds from every matching record; 1 unless a removal failed.
int acf_delete_assignment(hrw_hnode_id node, acf_assignment_info* info);
// Removes the (normalised) kinds from one record; 0 for a missing record.
int acf_delete_record(hrw_hnode_id node, const void* record, int file_types);
// Takes the records every kind has been removed from (a search never finds
// them again) out of the node's store's groups and buckets, so that later
// searches do not walk them; the others keep their order.  A swept record
// stays readable, and a walk going on from it goes on where it would have;
// the number swept.
int acf_sweep_removed_records(hrw_hnode_id node);
// The next matching record after info->record, stored there; null at the end.
const void* acf_get_next_assignment(hrw_hnode_id node, acf_assignment_info* info);
// The first record holding one of the kinds of the next matching group.
const void* acf_get_next_group_record(hrw_hnode_id node, acf_assignment_info* info);
// Fills words 0 to 8 of info from a record; 0 when either is missing.
int acf_get_record_info(const void* record, acf_assignment_info* info);
// The line of the assignments file the record was read from; 0 when it was
// not read from one.
int acf_get_record_line(const void* record);
// The line of the file the reader is adding assignments from (0 outside a
// read); the records it adds keep it.
extern int acf_reading_line;
// Copies every record matching info into the target kinds of another node; 1 when all succeeded.
int acf_copy_assignment(hrw_hnode_id from, acf_assignment_info* info, hrw_hnode_id to, int to_types);
// Removes the kinds from every record of that source (0 or 1: any) whose node
// name the open, locked names database names_db does not hold; 1.
int acf_clear_obsolete_assignments(hrw_hnode_id node, int file_types, int source, int names_db);
// Sets or reads the store's corrupt mark (0 for a node without store).
int acf_set_corrupt_flag(hrw_hnode_id node, int flag);
int acf_get_corrupt_flag(hrw_hnode_id node);
// Whether the store has .acf changes not yet written.
int acf_get_changed_flag(hrw_hnode_id node);
// Kind 1 on the compiler tree's top node means 16.
int acf_normalize_acf_file_type(hrw_hnode_id node, int file_types);
// 1 when the sets share a bit.
int acf_file_types_equal(int a, int b);
// 1 when both nodes reach the same store.
int acf_same_databases(hrw_hnode_id a, hrw_hnode_id b);
// Case-insensitive text match: an empty pattern matches everything.
bool acf_strings_match(const char* stored, const char* pattern);

// --- Module ---------------------------------------------------------------------------------------

struct mapp_attrib_rec;

int acf_DllEntry();
// Fills the module attributes record (module 96, library module); 1.
int acf_qls_attributes(mapp_attrib_rec* record);
// Builds the table indexes once; 1.
int acf_qls_init();

// --- Sections and variables -----------------------------------------------------------------------

struct acf_section_row {
  int id;
  const char* keyword;
  bool has_identifier;
  bool free_variables;
};

struct acf_variable_row {
  int id;
  const char* keyword;
  const char* prefix;       // value prefix, may be null
  const char* old_keyword;  // may be null
  int value_kind;           // 0 text, 1 bool, 2 number, 3 family, 4 none
  const char* default_value;
  const char* allowed;      // "/"-separated, may be null
  int section;
  int assignment_type;
  int node_kind;            // 0 none, 1 full name, 2 logic option, 3 as written
  bool default_on_read;
  bool multi_valued;
  int stage;
};

// The row of a section id or variable id; null when none.
const acf_section_row* acf_sem_section_row(int section);
const acf_variable_row* acf_sem_variable_row(int variable);
// The variable table in stored order and its length.
const acf_variable_row* acf_sem_variable_table(int* count);

const char* acf_sem_get_variable_string(int variable);      // keyword, or null
const char* acf_sem_get_old_variable_string(int variable);  // old keyword, else keyword
const char* acf_sem_get_variable_prefix(int variable);
int acf_sem_get_variable_section_type(int variable);  // 0 when none
int acf_sem_get_assignment_type(int variable);
int acf_sem_get_compiler_module(int variable);  // recompile stage, 1 when none
int acf_sem_valueless_variable(int variable);
int acf_sem_is_boolean(int variable);
int acf_sem_expand_node_name(int variable);  // 0 when names are kept as written
const char* acf_sem_get_section_string(int section);
int acf_sem_get_section_type(const char* text);
// The variable id of a keyword in a section (0 any); may strip a value prefix from value.
int acf_sem_get_variable_type(int section, const char* node_name, const char* keyword, char* value,
                              int settings_only, int old_names);
// Texts of the source numbers 1..11 and back.
const char* acf_sem_get_source_string(int source);
int acf_sem_get_source_type(const char* text);
// Calls back with every variable keyword, then every section keyword.
void acf_get_all_valid_acf_keywords(void (*callback)(const char* keyword));

// --- Semantic checks ----------------------------------------------------------------------------------

// The check result 0..7 of a descriptor and two properties of its variable.
int acf_sem_check_assignment(const acf_assignment_info* info, bool* multi_valued, bool* single_valued);
// 1 when the value suits the variable row.
int acf_sem_value_of_value_type(const char* value, const acf_variable_row* row);
// Puts the table's defaults into the node's store for the kinds; 1.
int acf_sem_add_defaults(hrw_hnode_id node, int file_types);
// Reports a reader error or warning (info null: a syntax error) for file and line.
void acf_sem_error(const acf_assignment_info* info, const char* file, int line, const char* text);
// Formats a refused API add into buffer: the check result's message text.
void acf_sem_refusal_text(const acf_assignment_info* info, char* buffer, int size);
// Reports a refused API add to the user (not quiet adds only).
void acf_sem_report_refusal(const acf_assignment_info* info, const char* operation);

// The last report of the reader or the store, for callers that show or test it.
struct acf_report {
  std::uint32_t id = 0;
  std::string file;
  int line = 0;
  std::string text;
};
const acf_report& acf_sem_last_report();
int acf_sem_report_count();

// --- Files ----------------------------------------------------------------------------------------------

// Reads each asked kind's file into the node's store; 1 when a kind was asked.
int acf_read_file(hrw_hnode_id node, int file_types);
// Writes each asked kind's file (kind 8 named after chip when given); 1 when written or not needed.
int acf_write_file(hrw_hnode_id node, int file_types, const char* chip);
// Writes a value part (" = value") as the reader reads it back.
void acf_print_value(std::FILE* file, const char* text);
// The text written for a node name, variable name or identifier: quoted when needed.
std::string acf_quote_text(const char* text, bool value);
// Path of the file of a kind beside the node's design file; empty when untitled.
std::string acf_file_path(hrw_hnode_id node, int file_type, const char* chip);

// Parses one open ACF text into the store as file kind file_type; 0 at the end, 1 after a syntax error.
int acf_parse_text(hrw_hnode_id node, int file_type, const char* path, const std::string& text);
// The section id of an old section name, 0 when none.
int acf_parse_convert_section_name(const char* name);
// Rewrites an old form of a refused assignment; 1 when it should be added again.
int acf_parse_convert_assignment(acf_assignment_info* info, std::string* variable_text, std::string* value_text);
// The nodes of one written node name, bus names expanded.
std::vector<std::string> acf_parser_create_node(const char* text);
