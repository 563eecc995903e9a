// The names database (module 90, "nam"): every node name of a compiled
// project with its synonyms, node-type mask, fitted location, chains, fan-in
// and fan-out and expander data, kept per open database in a balanced tree
// and saved as the project's text file <design>.ndb.
//
// Clients reach a database only through its id: open, lock, update and
// query, unlock, close.  Names are full hierarchical names ("|top:1|reg.q");
// they compare ignoring letter case, and a top-level name is found with or
// without its leading "|".  Texts longer than 1,024 characters are cut.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mw/mw_types.h"

struct mapp_attrib_rec;

// --- Ids, modes, status codes and constants ---------------------------------------------

using nam_db_id = int;
inline constexpr nam_db_id NAM_INVALID_NAM_ID = -1;  // never an id: no database
inline constexpr nam_db_id NAM_NULL_DB_ID = -2;      // never an id: opening failed

// Open modes of nam_open_names_db.
inline constexpr int NAM_NEW_DB = 1;  // find or make the compile's new, empty database
inline constexpr int NAM_OLD_DB = 2;  // find or read the project's database from its file

// Status codes.
inline constexpr int NAME_OK = 0;
inline constexpr int NAME_OUT_OF_MEMORY = 1;
inline constexpr int NAME_ALREADY_EXISTS = 2;
inline constexpr int NAME_FILE_NOT_FOUND = 3;
inline constexpr int NAME_FILE_ERROR = 4;
inline constexpr int NAME_DB_ALREADY_OPEN = 6;
inline constexpr int NAME_NOT_FOUND = 7;
inline constexpr int NAME_ILLEGAL_CHARACTERS = 8;
inline constexpr int NAME_NO_DEFAULT_NAME = 10;
// The request contradicts what the database holds (a second location over a
// stored one, a RAM-cell count out of range, two primitive names joined); an
// error naming the node has been reported and nothing changed.
inline constexpr int NAME_CONFLICT = 11;

// Bits of a name's mask (bit_field).
inline constexpr std::uint32_t NAMC_INPUT_NODE = 0x1;
inline constexpr std::uint32_t NAMC_OUTPUT_NODE = 0x2;
inline constexpr std::uint32_t NAMC_BIDIR_NODE = 0x4;
inline constexpr std::uint32_t NAMC_BURIED_NODE = 0x8;
inline constexpr std::uint32_t NAMC_REGISTERED_NODE = 0x10;
inline constexpr std::uint32_t NAMC_COMBINATORIAL_NODE = 0x20;
inline constexpr std::uint32_t NAMC_OBSERVABLE_NODE = 0x40;
inline constexpr std::uint32_t NAMC_USER_ENTERED = 0x80;
inline constexpr std::uint32_t NAMC_COMPILER_ENTERED = 0x100;
inline constexpr std::uint32_t NAMC_IS_DEFAULT_NAME = 0x200;
inline constexpr std::uint32_t NAMC_IS_SYNONYM = 0x400;
inline constexpr std::uint32_t NAMC_IS_PRIMITIVE_NAME = 0x800;
inline constexpr std::uint32_t NAMC_INVERTED = 0x1000;
inline constexpr std::uint32_t NAMC_IN_LIST = 0x2000;
inline constexpr std::uint32_t NAMC_MPP_GENERATED = 0x4000;
inline constexpr std::uint32_t NAMC_LOGSYN_GENERATED = 0x8000;
inline constexpr std::uint32_t NAMC_CONTAINS_SYN_PARENT = 0x10000;
inline constexpr std::uint32_t NAMC_CONTAINS_NEXT_SYN = 0x20000;
inline constexpr std::uint32_t NAMC_CONTAINS_LOCATION = 0x40000;
inline constexpr std::uint32_t NAMC_CONTAINS_NEXT_CHAIN = 0x80000;
inline constexpr std::uint32_t NAMC_CONTAINS_CHAIN_PARENT = 0x100000;
inline constexpr std::uint32_t NAMC_CONTAINS_FAN_OUT = 0x200000;
inline constexpr std::uint32_t NAMC_CONTAINS_DIRECT_EXPANDERS = 0x400000;
inline constexpr std::uint32_t NAMC_CONTAINS_SHAREABLE_EXPANDERS = 0x800000;
inline constexpr std::uint32_t NAMC_CONTAINS_PARALLEL_EXPANDERS = 0x1000000;
inline constexpr std::uint32_t NAMC_CONTAINS_DATABASE_ID = 0x2000000;
inline constexpr std::uint32_t NAMC_CONTAINS_ORIGINAL_NAME = 0x4000000;
inline constexpr std::uint32_t NAMC_RAM_NODE = 0x8000000;
inline constexpr std::uint32_t NAMC_GROUP_NAME = 0x10000000;
inline constexpr std::uint32_t NAMC_FITTER_MARK = 0x20000000;
// The NAMC_CONTAINS_ bits: kept by the database, refused by the mask operations.
inline constexpr std::uint32_t NAM_NON_USER_ATTRIBUTES = 0x07FF0000;

// No location.
inline constexpr std::int32_t NAMC_NULL_ROW = -1;
inline constexpr std::int32_t NAMC_NULL_COLUMN = -1;

// Chain link types.
inline constexpr std::int32_t NAME_NULL_CHAIN = 0;
inline constexpr std::int32_t NAME_CARRY_CHAIN = 1;
inline constexpr std::int32_t NAME_CASCADE_CHAIN = 2;
inline constexpr std::int32_t NAME_CARRY_CASCADE_CHAIN = 3;
inline constexpr std::int32_t NAME_MAX_CHAIN = 4;

// Actions of nam_perform_action_on_mask_for_name.
inline constexpr int NAM_CLEAR_MASK = 1;
inline constexpr int NAM_SET_MASK = 2;
inline constexpr int NAM_REPLACE_MASK = 3;

// The most names a .ndb file can hold: insertion orders are written in at
// most three base-94 digits.
inline constexpr std::uint32_t NAM_MAX_NAMES_IN_FILE = 94u * 94u * 94u - 1u;  // 830,583

// Supervisor message sent on unlock after a merge or a write (wParam the id).
inline constexpr UINT NAM_QLSM_NAMES_DB_UPDATE = 1077;

// --- Names lists (nam_lists.cpp, nam_query.cpp) ----------------------------------------

// A synonym of a listed name.
struct nam_names_list_syn {
  std::string name;  // full name
  std::uint32_t bit_field = 0;
  std::int32_t database_id = 0;
  nam_names_list_syn* next = nullptr;
};

// One entry of a names list; the client owns the list and frees it with
// nam_free_names_list.  Lists run in descending name order.
struct nam_names_list {
  std::string name;  // full name (the class head in synonyms mode)
  std::uint32_t bit_field = 0;
  std::int32_t row = NAMC_NULL_ROW;
  std::int32_t column = NAMC_NULL_COLUMN;
  std::int32_t database_id = 0;
  nam_names_list_syn* synonyms = nullptr;  // synonyms mode: the class's other members
  nam_names_list* next = nullptr;
};

// A names list in one block (nam_get_block_for_search_dlg_box): the
// entries and synonyms a nam_names_list would hold, with their names alone,
// each name followed by a NUL in one text.  A long listing so takes a few
// allocations instead of two per name.
struct nam_names_block {
  struct name {
    std::uint32_t offset = 0;  // where the name starts in text
    std::uint32_t size = 0;    // its length (the NUL after it not counted)
  };
  struct entry {
    name full;                         // full name (the class head in synonyms mode)
    std::uint32_t synonyms_begin = 0;  // synonyms[synonyms_begin, synonyms_end) are the class's other members
    std::uint32_t synonyms_end = 0;
  };
  std::string text;  // at most 4 GiB: a longer listing is refused as memory run out
  std::vector<entry> entries;  // ascending name order: a nam_names_list's entries reversed
  std::vector<name> synonyms;
  // The text of a name of this block, followed by its NUL.
  const char* c_str(const name& n) const { return text.data() + n.offset; }
};

// --- Module entry points (nam_module.cpp) ---------------------------------------------

int nam_DllEntry();                               // 1
int nam_qls_attributes(mapp_attrib_rec* record);  // module 90, library module; 1
// Keeps the frame window, the target of the update notice; 1.
int nam_qls_init(HWND frame, HWND client, HINSTANCE instance);
// Closes every open database and frees the module's memory; 1.
int nam_qls_exit();

// --- Opening, sharing, locking and closing (nam_api.cpp) ----------------------------

// Opens the names database of the project whose top design file is path
// (the .ndb beside it) in mode NAM_NEW_DB or NAM_OLD_DB; the id goes to *id.
// NAME_OK; NAME_OUT_OF_MEMORY; NAME_DB_ALREADY_OPEN (new mode, with the id).
int nam_open_names_db(const char* path, nam_db_id* id, int mode);
// Drops one use; the last use frees the database (it must not be locked).
void nam_close_names_db(nam_db_id id);
// 1 when the lock was taken, 0 when the database was already locked.
int nam_lock_names_db(nam_db_id id);
// Releases the lock; sends the update notice while a merge or write is pending.
void nam_unlock_names_db(nam_db_id id);
int nam_is_db_locked(nam_db_id id);
// TRUE when names, paths or masks changed since made, read or written.
int nam_needs_to_be_written_out(nam_db_id id);
int nam_is_db_empty(nam_db_id id);
// TRUE when both ids denote one database.
int nam_is_same_db(nam_db_id first, nam_db_id second);
// Removes every name and hierarchy path of a locked database.
void nam_clear_names_db(nam_db_id id);

// --- The file (nam_file.cpp) ----------------------------------------------------------

// Writes a locked database to its .ndb when it changed, through a temporary
// file renamed over the old one; a new database then takes the place and the
// ids of the old database of its path.  NAME_OK, NAME_FILE_ERROR or
// NAME_OUT_OF_MEMORY.
int nam_write_names_db(nam_db_id id);
// Reads a .ndb file into a new open database; NAME_OK with *id set, else
// NAME_OUT_OF_MEMORY or NAME_FILE_ERROR with *id -1 and nothing loaded.
int nam_read_ndb_file(const char* path, nam_db_id* id);

// --- Names, paths and original names (nam_names.cpp) ---------------------------------
// "Lock" marks operations that require the database's lock.

// Lock.  NAME_OK, NAME_OUT_OF_MEMORY, NAME_ALREADY_EXISTS or
// NAME_ILLEGAL_CHARACTERS (after a statement naming the name).
int nam_add_name_to_db(nam_db_id id, const char* name, const char* original_name, std::int32_t mask,
                       std::int32_t database_id);
// Lock.  Deletes the name, or with whole_class every name of its class; NAME_OK or NAME_NOT_FOUND.
int nam_delete_name_from_db(nam_db_id id, const char* name, int whole_class);
// Lock.  TRUE when the database holds the name.
int nam_name_exists_in_db(nam_db_id id, const char* name);
// Lock.  Stores (or, when empty or null, clears) the name's original name;
// NAME_OK, NAME_OUT_OF_MEMORY or NAME_NOT_FOUND.
int nam_set_original_name_for_node_name(nam_db_id id, const char* name, const char* original_name);
// Lock.  The full original name (empty when none); NAME_OK or NAME_NOT_FOUND.
int nam_get_original_name_for_node_name(nam_db_id id, const char* name, char* buffer, int size);
// The name's unique id (its insertion order, stable between two writes); NAME_OK.
int nam_get_unique_id_for_name(nam_db_id id, const char* name, std::uint32_t* unique_id);
// The compiler-database record the name came from; 0 when none or not found.
std::int32_t nam_get_database_id_for_name(nam_db_id id, const char* name);

// --- Name lists and locations (nam_lists.cpp) ----------------------------------------
// All six require the lock.  The lists: TRUE when built (maybe empty),
// FALSE when memory ran out; *list is empty first in every case.

// Selects by mask: with mask_required every bit of mask, else any of them.
int nam_get_names_list(nam_db_id id, const char* pattern, int reserved, std::uint32_t mask, int mask_required,
                       int synonyms, nam_names_list** list);
int nam_get_list_for_search_dlg_box(nam_db_id id, const char* pattern, int reserved, int synonyms,
                                    std::uint32_t must_have, std::uint32_t must_not_have, std::uint32_t any_of,
                                    nam_names_list** list);
// The list of nam_get_list_for_search_dlg_box appended to a block (its
// entries in ascending order); on FALSE the block is left as it was.
int nam_get_block_for_search_dlg_box(nam_db_id id, const char* pattern, int reserved, int synonyms,
                                     std::uint32_t must_have, std::uint32_t must_not_have, std::uint32_t any_of,
                                     nam_names_block* block);
// Every matching name gets its own entry, synonyms included.
int nam_get_list_with_masks(nam_db_id id, const char* pattern, int reserved, std::uint32_t must_have,
                            std::uint32_t must_not_have, std::uint32_t any_of, nam_names_list** list);
// The location of the name's class head; NAME_OK, or NAME_NOT_FOUND with -1, -1.
int nam_get_location_for_name(nam_db_id id, const char* name, std::int32_t* row, std::int32_t* column);
// Stores (row, column) on the name, or clears it with -1, -1; NAME_OK,
// NAME_NOT_FOUND, or NAME_CONFLICT when another location is stored.
int nam_set_location_for_name(nam_db_id id, const char* name, std::int32_t row, std::int32_t column);
// Frees a list with every entry and synonym; *list becomes empty.
void nam_free_names_list(nam_names_list** list);

// --- Copy and merge (nam_merge.cpp) -----------------------------------------------------

// Both locked.  Copies the source, enriches the copy from the destination
// (bits in duplicate, missing names with bits in insert, chains, fan-outs,
// expanders) and lets it take the destination's place under its ids; 1, or
// 0 with both databases as they were.
int nam_merge_databases(nam_db_id destination, nam_db_id source, std::uint32_t duplicate, std::uint32_t insert,
                        int copy_chains, int copy_fan_outs);

// --- Chains, fan-in and fan-out, expanders, RAM cells (nam_fan.cpp) -----------------
// None requires the lock.

// Links source to destination (both primitive names); NAME_OK or NAME_NOT_FOUND.
int nam_set_chain_nodes(nam_db_id id, const char* source, const char* destination, std::int32_t chain_type);
// The successor's full name and the link's type (0 and empty when none).
int nam_get_chain_destination_for_source(nam_db_id id, const char* source, std::int32_t* chain_type, char* buffer,
                                         int size);
// The predecessor's full name and its link's type (0 and empty when none).
int nam_get_chain_source_for_destination(nam_db_id id, const char* destination, std::int32_t* chain_type,
                                         char* buffer, int size);
// Removes every chain link; 1, or 0 when the walk failed.
int nam_delete_all_chains(nam_db_id id);
// Resizes the source's fan-out list by change slots; NAME_OK or NAME_OUT_OF_MEMORY.
int nam_increment_fan_out_count(nam_db_id id, const char* source, std::int32_t change);
// Puts destination in the source's first empty fan-out slot.
void nam_add_source_destination_pair(nam_db_id id, const char* source, const char* destination);
// Computes every fan-in list from the fan-out lists; 1, or 0 when memory ran out.
int nam_compute_fan_in(nam_db_id id);
int nam_get_fan_out_count(nam_db_id id, const char* source, std::uint32_t* count);       // NAME_OK or NOT_FOUND
int nam_get_fan_in_count(nam_db_id id, const char* destination, std::uint32_t* count);  // fan-ins computed
// Iterators: start with an empty buffer, pass back the text returned; an
// empty buffer ends.  NAME_OK, or NAME_NOT_FOUND with an empty buffer.
int nam_get_next_fan_out_of_name(nam_db_id id, const char* source, char* buffer, int size);
int nam_get_next_fan_in_of_name(nam_db_id id, const char* destination, char* buffer, int size);
// A name's record, for a caller asking many questions of many names at once
// (the floorplan's open): found once by its text, then asked directly.  It
// stays valid while the database is open and no name is added or removed.
struct name_info;
// The record of a name, as the text queries find it; none when not there.
const name_info* nam_find_record(nam_db_id id, const char* name);
std::uint32_t nam_record_mask(const name_info* record);  // the name's mask (bit_field)
// The record's fan-outs or fan-ins (fan-ins computed), in the iterators'
// order; an empty slot is none, where the iterators stop.
std::span<name_info* const> nam_record_fan_outs(const name_info* record);
std::span<name_info* const> nam_record_fan_ins(const name_info* record);
// Its full name, as the iterators return it (cut at 1,024 characters).
std::string nam_record_full_name(nam_db_id id, const name_info* record);
// Removes every fan-out and fan-in list; 1, or 0 when the walk failed.
int nam_clear_all_source_destination_pairs(nam_db_id id);
void nam_set_parallel_expander_count(nam_db_id id, const char* name, std::uint32_t count);
void nam_set_direct_expander_count(nam_db_id id, const char* name, std::uint32_t count);
// A list of count empty slots; NAME_OK or NAME_OUT_OF_MEMORY.
int nam_set_shareable_expander_count(nam_db_id id, const char* name, std::uint32_t count);
void nam_add_shareable_expander(nam_db_id id, const char* name, std::int32_t expander);
std::uint32_t nam_get_parallel_expander_count(nam_db_id id, const char* name);   // 0 when not found
std::uint32_t nam_get_direct_expander_count(nam_db_id id, const char* name);     // 0 when not found
std::uint32_t nam_get_shareable_expander_count(nam_db_id id, const char* name);  // 0 when not found
// Iterator: pass -1 to start, then the number returned; -1 ends.
int nam_get_next_shareable_expander(nam_db_id id, const char* name, std::int32_t* expander);
// Removes every name's expander data; 1, or 0 when the walk failed.
int nam_clear_all_expander_info(nam_db_id id);
// Stores the low 8 bits of count; a RAM node needs 1 to 255 cells, any other
// name 0.  NAME_OK, or NAME_CONFLICT after an error naming the node.
int nam_set_ram_cells(nam_db_id id, const char* name, std::uint32_t count);
int nam_get_ram_cells(nam_db_id id, const char* name, std::uint32_t* count);  // NAME_OK or NAME_NOT_FOUND

// --- Node-type masks and synonym classes (nam_mask.cpp) ------------------------------

// Lock.  Set or clear the mask's bits on the name (whole_class: on its class).
void nam_set_mask_for_name(nam_db_id id, const char* name, int whole_class, std::uint32_t mask);
void nam_clear_mask_for_name(nam_db_id id, const char* name, int whole_class, std::uint32_t mask);
// Lock.  The mask becomes the bit field; NAME_OK or NAME_NOT_FOUND.
int nam_replace_mask_for_name(nam_db_id id, const char* name, int whole_class, std::uint32_t mask);
// Lock.  TRUE when the name has any of the bits.
int nam_test_mask_for_name(nam_db_id id, const char* name, std::uint32_t bits);
// Lock.  The whole bit field; NAME_OK or NAME_NOT_FOUND.
int nam_get_mask_for_name(nam_db_id id, const char* name, std::uint32_t* bits);
// Lock.  Set or clear the bits on every name.
void nam_set_mask_for_all_names(nam_db_id id, std::uint32_t mask);
void nam_clear_mask_for_all_names(nam_db_id id, std::uint32_t mask);
// Lock.  Joins the two names' classes; NAME_OK, or NAME_CONFLICT when both
// classes are headed by primitive names (an error names both).
int nam_make_names_equivalent(nam_db_id id, const char* first, const char* second);
// The class's default name; NAME_OK, NAME_NOT_FOUND or NAME_NO_DEFAULT_NAME.
int nam_find_default_name(nam_db_id id, const char* name, char* buffer, int size);
// The full name of the class head; NAME_OK or NAME_NOT_FOUND.
int nam_get_primitive_name(nam_db_id id, const char* name, char* buffer, int size);
// Lock.  TRUE when every name is tied to a primitive name.
int nam_are_all_names_equivalent_to_primitive(nam_db_id id);
