// Records and internal operations of the names database.  Other modules
// include nam.h only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "msgw/msg_id.h"
#include "nam/nam.h"

// --- Records ------------------------------------------------------------------------------

struct name_info;

// Zero-filled memory of the module's own: areas of 2 MiB and more are
// mapped on huge-page boundaries, rounded up to whole huge pages and offered
// to the kernel for huge pages (a page fault per 2 MiB instead of per 4 KiB);
// smaller ones come from the heap.
struct nam_area_free {
  std::size_t mapped = 0;  // the mapping's length; 0 for heap memory
  void operator()(std::byte* memory) const;
};
using nam_area = std::unique_ptr<std::byte[], nam_area_free>;
// At least `bytes` of zeroed memory, its usable size in *got; null when
// none is left.
nam_area nam_allocate_area(std::size_t bytes, std::size_t* got);
// Gives back memory of nam_allocate_area by the size it was asked for.
void nam_free_area(void* memory, std::size_t bytes);

// An allocator of such memory, for the tables that hold a slot per name.
template <class T>
struct nam_area_allocator {
  using value_type = T;
  nam_area_allocator() = default;
  template <class U>
  nam_area_allocator(const nam_area_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    std::size_t got = 0;
    nam_area area = nam_allocate_area(n * sizeof(T), &got);
    if (area == nullptr) throw std::bad_alloc();
    return reinterpret_cast<T*>(area.release());
  }
  void deallocate(T* memory, std::size_t n) noexcept { nam_free_area(memory, n * sizeof(T)); }
  friend bool operator==(const nam_area_allocator&, const nam_area_allocator&) { return true; }
};
// The records of a database by insertion order, while it is read or copied.
using nam_info_table = std::vector<name_info*, nam_area_allocator<name_info*>>;

// A text of its own allocation, for texts that few records hold; empty when
// none.
class nam_text {
 public:
  nam_text() = default;
  // Copies the text (may throw std::bad_alloc); an empty text holds nothing.
  void assign(std::string_view text);
  void clear() { text_.reset(); }
  bool empty() const { return text_ == nullptr; }
  std::string_view view() const { return text_ != nullptr ? std::string_view(text_.get()) : std::string_view(); }
  bool operator==(std::string_view other) const { return view() == other; }

 private:
  std::unique_ptr<char[]> text_;
};

// What the fitter records on a name besides chains: its fan lists and
// expanders.  Most names have none, so a record keeps them apart.
struct name_info_fans {
  std::vector<name_info*> fan_outs;  // fan_out_count slots; empty slots are null
  std::vector<name_info*> fan_ins;   // derived from the fan-out lists
  std::uint32_t parallel_expander_count = 0;
  std::uint32_t direct_expander_count = 0;
  std::vector<std::int32_t> shareable_expanders;  // -1 marks an unfilled slot

  bool empty() const {
    return fan_outs.empty() && fan_ins.empty() && parallel_expander_count == 0 && direct_expander_count == 0 &&
           shareable_expanders.empty();
  }
};

// The record of one node name.  Its links point at records of the same
// database.
struct name_info {
  // The fields that every search reads come first, in one cache line.
  std::int32_t sym_table_index = 0;  // byte offset of the hierarchy path
  std::uint16_t path_size = 0;       // length of that path's text; 0 for the null path
  std::uint8_t ram_cells = 0;
  std::string name;                  // leaf part (after its hierarchy path)
  std::uint32_t bit_field = 0;
  std::uint32_t insertion_order = 0;  // unique in the database
  char insertion_order_text[4] = {};  // cached base-94 text; empty until computed
  std::int32_t database_id = 0;
  std::int32_t row = 0;
  std::int32_t column = 0;
  name_info* syn_parent = nullptr;  // class head; none for a head
  name_info* next_syn = nullptr;    // next member of the class
  name_info* next_chain = nullptr;
  name_info* chain_parent = nullptr;          // chain head (not set on the head)
  std::int32_t chain_type = NAME_NULL_CHAIN;  // type of the link to next_chain
  std::int32_t original_sym_table_index = 0;  // byte offset of the original name's path
  nam_text original_name;                     // leaf of the original name (NAMC_CONTAINS_ORIGINAL_NAME)
  std::unique_ptr<name_info_fans> fans;       // none while the name has no fan list or expander
  // On a class head: its last member when last known (a hint, checked
  // before use; cleared when a member leaves the class).
  name_info* class_tail = nullptr;

  // The fan lists and expanders; an empty set for a name without any.
  const name_info_fans& fan_data() const;
  // The same for changing them; made on first use (may throw std::bad_alloc).
  name_info_fans& fan_data_to_change();
  // Gives the set back when nothing is left in it.
  void tidy_fans() {
    if (fans != nullptr && fans->empty()) fans.reset();
  }
  std::uint32_t fan_out_count() const { return static_cast<std::uint32_t>(fan_data().fan_outs.size()); }
  std::uint32_t fan_in_count() const { return static_cast<std::uint32_t>(fan_data().fan_ins.size()); }
  std::uint32_t shareable_expander_count() const {
    return static_cast<std::uint32_t>(fan_data().shareable_expanders.size());
  }
};

struct nam_tree_node {
  nam_tree_node* left;
  nam_tree_node* right;
  nam_tree_node* parent;
  std::int32_t balance;  // right height minus left height
  name_info* info;       // owned
};

struct nam_sym_table;

// The case-insensitive hash of a path text: texts equal but for the case
// of their letters hash alike.
std::uint64_t nam_path_hash(std::string_view path);

// Case-insensitive index of the symbol table's paths: the offset of the
// first entry of each path text, found by the text without copying it.
// Open addressing over slots of a hash and an offset each, so that adding
// a path makes no heap node and a search mostly reads one slot.
class nam_path_index {
 public:
  explicit nam_path_index(const nam_sym_table* table) : table_(table) {}
  nam_path_index(const nam_path_index&) = delete;
  nam_path_index& operator=(const nam_path_index&) = delete;

  std::size_t size() const { return size_; }
  // Room for n paths without growing (may throw std::bad_alloc).
  void reserve(std::size_t n);
  // Indexes the entry at offset unless an entry of its text is indexed
  // already; whether it was added (may throw std::bad_alloc).
  bool insert(std::uint32_t offset);
  // The same for an entry whose text and hash are known.
  bool insert(std::uint32_t offset, std::string_view text, std::uint64_t hash);
  // Asks the memory for the slot a hash starts its search at.
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_], 1);
  }
  // The offset of the first entry of the path's text, or end() when none.
  const std::uint32_t* find(std::string_view path) const;
  const std::uint32_t* end() const { return nullptr; }
  void clear();

 private:
  // A slot: an entry's offset (kEmpty for none) and the low 32 bits of its text's hash.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;  // a table is shorter than 4 GB
  struct slot {
    std::uint32_t offset = kEmpty;
    std::uint32_t hash = 0;
  };
  void grow(std::size_t capacity);

  const nam_sym_table* table_;
  std::vector<slot> slots_;  // a power of two of them, at most half in use
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

// The hierarchy paths of a database, each stored once, packed as
// NUL-terminated texts; names refer to a path by its byte offset.
struct nam_sym_table {
  std::vector<char> hpaths;              // hpaths_used() bytes in use
  std::vector<std::uint32_t> indices;    // offset of each entry, in order of addition
  nam_path_index lookup{this};           // first entry of each path text
  mutable std::int32_t last_found = -1;  // offset of the path last found

  nam_sym_table() = default;
  nam_sym_table(const nam_sym_table&) = delete;
  nam_sym_table& operator=(const nam_sym_table&) = delete;

  std::uint32_t hpaths_used() const { return static_cast<std::uint32_t>(hpaths.size()); }
  std::uint32_t num_indices() const { return static_cast<std::uint32_t>(indices.size()); }
  const char* text_at(std::int32_t offset) const { return hpaths.data() + offset; }
};

inline constexpr int NAME_NAME_KEY = 0;
inline constexpr int NAME_MAX_KEY = 1;

// One open names database.
struct nam_db {
  std::string path;                      // its .ndb file
  std::uint32_t next_insertion_order = 0;  // last order handed out
  std::vector<nam_db_id> ids;              // ids denoting it, newest first
  nam_info_table name_infos;               // while read or copied: slot k holds order k
  nam_db* next = nullptr;                  // next open database
  bool locked = false;
  bool old_or_merged_db = false;
  bool modified = false;
  bool names_deleted = false;
  bool update_pending = false;
  bool fan_ins_computed = false;
  std::uint16_t use_count = 0;
  std::uint32_t num_name_infos = 0;
  std::uint32_t num_tree_nodes[NAME_MAX_KEY] = {};
  nam_tree_node* root[NAME_MAX_KEY] = {};
  nam_sym_table sym_table;
};

// An explicit stack of tree nodes for in-order walks.
struct nam_stack {
  std::vector<nam_tree_node*> entries;
  std::size_t top() const { return entries.size(); }
};

// --- Module state ---------------------------------------------------------------------

extern nam_db_id nam_global_id;      // next id to hand out; ids are never reused
extern nam_db* nam_db_list_head;     // open databases, newest first
extern HWND nam_mdi_frame_window;    // receiver of the update notice
// One-entry name cache of the recording operations.
extern char nam_cached_name[1025];
extern name_info* nam_cached_name_ptr;
extern nam_db_id nam_cached_db_id;

inline constexpr const char* NAM_NULL_HPATH = "&null_hpath&";
inline constexpr std::size_t NAM_MAX_NAME = 1024;  // full names, paths and leaves

// --- Reporting (nam_module.cpp) -----------------------------------------------------------

// Internal error I-90-3 naming the failed condition and the place; the
// program ends (a compile in progress stops at its catch point).
// (The place defaults to the caller's file and line.)
[[noreturn]] void nam_internal_error(const char* condition, const char* file = __builtin_FILE(),
                                     int line = __builtin_LINE());
// Internal error I-90-4 naming only the place.
[[noreturn]] void nam_internal_error_at(const char* file = __builtin_FILE(), int line = __builtin_LINE());
// Checks a precondition: a false one is nam_internal_error(condition).
inline void nam_require(bool ok, const char* condition, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE()) {
  if (!ok) nam_internal_error(condition, file, line);
}
// Shows a message of the subsystem on its own message handle ("Names
// Database", made on first use); returns id.
msg_id nam_debug_message(msg_id id, ...);
// Reports an error that the compiled design brought about: as a compiler
// message during a compile, else on the subsystem's handle.
void nam_design_error(msg_id id, ...);
// The out-of-memory statement (S-13-17).
void nam_out_of_memory();

// --- Memory (nam_pool.cpp, nam_module.cpp) ----------------------------------------------------

// A zero-filled block of the module pool (a record or a tree node), or null.
void* nam_alloc(std::size_t size);
// Returns a block to the pool and clears the pointer.
void nam_free_alloc_ptr(void** pointer);
// The same for a block known to be a record or a tree node.
void nam_free_record_block(void* block);
void nam_free_node_block(void* block);
// A record's or a tree node's block as the pool holds it, not zeroed, or
// null: a record must be made with placement new, a node have every field
// set.  Released as any record or node.
void* nam_take_record_block();
void* nam_take_node_block();
// Frees the whole pool at once, with the memory the file reader keeps.
void nam_free_all_memory();
// Gives back the memory that the file reader keeps from one read for the
// next (its text's and its table's).
void nam_release_read_buffers();
// Up to `count` record blocks side by side, for records made in bulk: the
// first in *run, the next ones a record's size apart; how many (0 when no
// memory is left; a single block while blocks given back are left).  The
// blocks are not zeroed: each must be made a record with placement new,
// after which it is released as any record.
std::size_t nam_take_record_run(std::size_t count, name_info** run);
// The same for tree nodes: each block must have every field set before
// use, and is released as any node.
std::size_t nam_take_node_run(std::size_t count, nam_tree_node** run);

// A new, empty name record or tree node from the pool, or null.
name_info* nam_new_name_info();
nam_tree_node* nam_new_tree_node(name_info* info);
// Destroys a record, returns it to the pool and clears the pointer.
void nam_release_name_info(name_info** info);
void nam_release_tree_node(nam_tree_node** node);

// --- Names and the trees (nam_tree.cpp) ------------------------------------------------

// A name text as the subsystem sees it: cut to 1,024 characters; empty for null.
std::string_view nam_name_view(const char* text);
// Case-insensitive order of the subsystem (letters compare as lower case).
int nam_stricmp(std::string_view a, std::string_view b);
// Compares a name text with a record's full name, as nam_stricmp would.
int nam_compare_with_record(std::string_view key, const name_info* info, const nam_sym_table& table);
// The same when the first `from` characters are known to be equal; *common
// receives the length of the equal start.
int nam_compare_with_record_from(std::string_view key, const name_info* info, const nam_sym_table& table,
                                 std::size_t from, std::size_t* common);
// Compares two records' full names.
int nam_compare_records(const name_info* a, const name_info* b, const nam_sym_table& table);
// The same for the first n characters of prefix against the record's full name.
int nam_compare_prefix_with_record(std::string_view prefix, std::size_t n, const name_info* info,
                                   const nam_sym_table& table);
// Writes the record's full name (cut to size - 1); returns buffer.
char* nam_get_full_source_name(const name_info* info, const nam_sym_table& table, char* buffer, std::size_t size);
// The same for a path offset and a leaf.
char* nam_get_full_text(std::int32_t offset, std::string_view leaf, const nam_sym_table& table, char* buffer,
                        std::size_t size);
std::string nam_full_name(const name_info* info, const nam_sym_table& table);
// The same name appended to text.
void nam_append_full_name(const name_info* info, const nam_sym_table& table, std::string* text);

// Where a search for key ended: the node holding it, or the parent below
// which it would be linked (none for an empty tree) and on which side.
struct nam_place {
  nam_tree_node* found;
  nam_tree_node* parent;
  bool go_left;
};
nam_place nam_find_place(std::string_view key, nam_tree_node* root, const nam_sym_table& table);

int nam_attach_node_to_tree(nam_tree_node* node, nam_tree_node** slot, const nam_sym_table& table, int key,
                            int name_known);
// Links node as the child of parent (left when go_left) or as the root of
// the empty tree in slot, and rebalances up to the slot; the slot's growth.
int nam_link_and_rebalance(nam_tree_node* node, nam_tree_node* parent, bool go_left, nam_tree_node** slot);
int nam_remove_node_from_tree(std::string_view full_name, nam_tree_node** slot, const nam_sym_table& table, int key,
                              int fan_ins_computed);
int nam_rotate_tree_left(nam_tree_node** slot);
int nam_rotate_tree_right(nam_tree_node** slot);
void nam_delete_name_info(name_info** info, int fan_ins_computed);
// Dissolves the whole chain a record belongs to: no member keeps a link.
void nam_dissolve_chain(name_info* info);
name_info* nam_init_bogus_name_info(const name_info* info);
void nam_free_tree(nam_tree_node* node, int free_records);
void nam_free_all_trees(nam_db* db, int free_records);
void nam_free_sym_table_data(nam_sym_table* table);
void nam_free_id_list(std::vector<nam_db_id>* ids);
void nam_free_db(nam_db** db);

// The parts of a record as the file reader and the copy hand them over.
struct nam_name_info_fields {
  std::uint32_t next_syn = 0, syn_parent = 0;  // insertion orders; 0 none
  std::uint32_t bit_field = 0;
  std::int32_t sym_table_index = 0;
  std::uint16_t path_size = 0;  // length of the path's text, 0 for the null path
  std::int32_t original_sym_table_index = 0;
  std::string_view name;
  std::string_view original_name;
  std::int32_t row = NAMC_NULL_ROW;
  std::int32_t column = NAMC_NULL_COLUMN;
  std::uint32_t next_chain = 0;
  std::int32_t chain_type = NAME_NULL_CHAIN;
  std::uint32_t chain_parent = 0;
  std::vector<name_info*> fan_outs;
  std::uint32_t direct_expander_count = 0;
  std::uint32_t parallel_expander_count = 0;
  std::vector<std::int32_t> shareable_expanders;
  std::int32_t database_id = 0;
  std::uint8_t ram_cells = 0;
};
// Fills the record that the table holds for the order; 1, or 0 when memory ran out.
int nam_initialize_name_info(nam_info_table& table, std::uint32_t order, nam_name_info_fields& fields);
// The steps every filling of a record shares: the plain fields copied, the
// fields' fan-outs and expanders moved into the record (nothing made when
// there are none), and, when memory ran out part way, the record's strings
// and fan data dropped.
inline void nam_copy_plain_fields(name_info* info, const nam_name_info_fields& fields) {
  info->bit_field = fields.bit_field;
  info->sym_table_index = fields.sym_table_index;
  info->path_size = fields.path_size;
  info->original_sym_table_index = fields.original_sym_table_index;
  info->row = fields.row;
  info->column = fields.column;
}
inline void nam_move_fans(name_info* info, nam_name_info_fields& fields) {
  if (fields.fan_outs.empty() && fields.shareable_expanders.empty() && fields.direct_expander_count == 0 &&
      fields.parallel_expander_count == 0)
    return;
  name_info_fans& fans = info->fan_data_to_change();
  fans.fan_outs = std::move(fields.fan_outs);
  fans.shareable_expanders = std::move(fields.shareable_expanders);
  fans.direct_expander_count = fields.direct_expander_count;
  fans.parallel_expander_count = fields.parallel_expander_count;
}
inline void nam_drop_filled(name_info* info) {
  std::string().swap(info->name);
  info->original_name.clear();
  info->fans.reset();
}
// Renumbers the names 1 to n in name order.
void nam_reset_insertion_orders(nam_db* db);
std::uint32_t nam_recursively_reset_insertion_orders(nam_tree_node* subtree, std::uint32_t first);

// --- Opening and the open list (nam_api.cpp) ---------------------------------------------

nam_db* nam_find_db(nam_db_id id);
// nam_find_db, then requires the lock ("db->locked").
nam_db* nam_find_locked_db(nam_db_id id, const char* file = __builtin_FILE(), int line = __builtin_LINE());
int nam_add_id(nam_db* db, nam_db_id id);
nam_db_id nam_make_empty_names_db(const char* path, nam_db** db);
int nam_create_new_names_db(const char* path, nam_db_id* id);
int nam_open_existing_names_db(const char* path, nam_db_id* id);
void nam_unlink_and_free_db(nam_db** db);
// Frees every open database, locked or shared or not (the program ends).
void nam_free_open_databases();
// Links a database at the head of the open list.
void nam_link_db(nam_db* db);
// Empties the name cache.
void nam_clear_name_cache();

int nam_stack_is_empty(const nam_stack* stack);
int nam_push_on_stack(nam_tree_node* node, nam_stack* stack);
nam_tree_node* nam_pop_stack_top(nam_stack* stack);
void nam_free_stack(nam_stack* stack);
nam_tree_node* nam_get_next_inorder_node(nam_tree_node** current, nam_stack* stack, int* ok);

// --- Names and paths (nam_names.cpp) ----------------------------------------------------

name_info* nam_find_name_info(std::string_view full_name, nam_tree_node* root, const nam_sym_table& table);
name_info* nam_find_name_info_struct_for_name(std::string_view full_name, nam_tree_node* root,
                                              const nam_sym_table& table);
// nam_find_name_info on a database.
name_info* nam_lookup(const nam_db* db, const char* name);
char* nam_get_full_original_name(const name_info* info, const nam_sym_table& table, char* buffer, std::size_t size);
void nam_split_hpath(const char* full_name, char* path, unsigned path_size, char* leaf, unsigned leaf_size,
                     int original_split);
// The same on a text: the path (the null path when empty) and the leaf.
void nam_split_view(std::string_view full_name, int original_split, std::string_view* path, std::string_view* leaf);
int nam_get_sym_table_index(const nam_sym_table& table, std::string_view hpath, std::int32_t* offset);
int nam_add_hpath_to_db(nam_db* db, std::string_view hpath);
int nam_set_original_name_for_name_info(nam_db* db, name_info* info, const char* original_name);
int nam_has_legal_name_characters(std::string_view text);
// The characters a name, leaf or path may hold, a flag each.
inline constexpr std::array<bool, 256> nam_legal_name_characters = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  for (unsigned char c : std::string_view("_|:.-~/[]")) table[c] = true;
  return table;
}();
inline bool nam_is_legal_name_character(char c) { return nam_legal_name_characters[static_cast<unsigned char>(c)]; }
// Removes a record's name from the database's tree and counts.
void nam_remove_name(nam_db* db, const name_info* info);

// --- The file (nam_file.cpp) ---------------------------------------------------------------

void nam_decimal_to_base_94(std::uint32_t value, char* buffer, std::size_t size);
int nam_base_94_to_decimal(std::string_view text, std::uint32_t* value);
// How many pieces, each read on a thread of its own, the name lines of a
// file are read in, when they take `bytes` of it: one per MiB, no more than
// the cores the process may run on and no more than 8.
std::size_t nam_read_pieces(std::size_t bytes);
// Tests set this to read every file's name lines in that many pieces; 0
// leaves the choice to nam_read_pieces.
extern std::size_t nam_test_read_pieces;
void nam_check_validity(nam_db* db);
void nam_recursively_check_validity(nam_db* db, nam_tree_node* subtree);
int nam_dump_names_database(nam_db* db, nam_tree_node* root, std::FILE* file);

// --- Queries (nam_query.cpp) ----------------------------------------------------------------

int nam_wildcard_text_compare(const char* pattern, const char* name);
int nam_do_masks_match(std::uint32_t bits, std::uint32_t must_have, std::uint32_t must_not_have,
                       std::uint32_t any_of);
int nam_verify_node_type_mask(std::uint32_t bits);
nam_tree_node* nam_find_wc_subtree(const char* pattern, nam_tree_node* root, const nam_sym_table& table);
int nam_add_name_info_to_list(nam_names_list** list, name_info* info, const nam_sym_table& table, int synonyms);
int nam_process_one_name_info_for_syns(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                       std::uint32_t any_of, int synonyms, name_info* info,
                                       const nam_sym_table& table, nam_names_list** list);
int nam_process_subtree_for_syns(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                 std::uint32_t any_of, int synonyms, nam_tree_node* subtree,
                                 const nam_sym_table& table, nam_names_list** list);
int nam_process_one_name_info(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                              std::uint32_t any_of, name_info* info, const nam_sym_table& table,
                              nam_names_list** list);
// The synonyms-mode walks (as the two above) with the entries appended to a
// block; an allocation that fails throws std::bad_alloc.
void nam_add_name_info_to_block(nam_names_block* block, name_info* info, const nam_sym_table& table, int synonyms);
void nam_process_one_name_info_for_block(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                         std::uint32_t any_of, int synonyms, name_info* info,
                                         const nam_sym_table& table, nam_names_block* block);
void nam_process_subtree_for_block(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                                   std::uint32_t any_of, int synonyms, nam_tree_node* subtree,
                                   const nam_sym_table& table, nam_names_block* block);
int nam_process_subtree(const char* pattern, std::uint32_t must_have, std::uint32_t must_not_have,
                        std::uint32_t any_of, nam_tree_node* subtree, const nam_sym_table& table,
                        nam_names_list** list);

// --- Copy and merge (nam_merge.cpp) --------------------------------------------------------

int nam_copy_db(nam_db* source, nam_db** copy, nam_db_id* copy_id);
int nam_copy_symbol_table(const nam_sym_table& source, nam_sym_table* target);
int nam_copy_trees(nam_db* source, nam_db* copy);
int nam_recursive_tree_copy(nam_info_table& table, const nam_tree_node* source, nam_tree_node* copy);
int nam_insert_nodes(nam_db_id target, nam_db_id source, std::uint32_t insert);
int nam_get_next_common_names(nam_tree_node** first_current, nam_tree_node** second_current,
                              const nam_sym_table& first_table, const nam_sym_table& second_table,
                              name_info** second_name, name_info** first_name);
int nam_duplicate_attributes(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                             const nam_sym_table& destination_table, std::uint32_t mask);
int nam_copy_carry_and_cascade_chains(nam_tree_node* copy_tree, nam_tree_node* destination_tree,
                                      const nam_sym_table& copy_table, const nam_sym_table& destination_table);
int nam_copy_fan_outs(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                      const nam_sym_table& destination_table);
int nam_copy_expanders(nam_tree_node* copy_tree, nam_tree_node* destination_tree, const nam_sym_table& copy_table,
                       const nam_sym_table& destination_table);
int nam_replace_db(nam_db* copy, nam_db** destination);

// --- Masks and classes (nam_mask.cpp) --------------------------------------------------------

int nam_perform_action_on_mask_for_name(nam_db_id id, const char* name, std::uint32_t mask, int whole_class,
                                        int action);
void nam_set_n_clear_mask_for_all_names(int set, nam_db_id id, std::uint32_t mask);
void nam_set_n_clear_mask_for_all_names_in_tree(int set, nam_tree_node* tree, std::uint32_t mask);
name_info* nam_insertion_sort_merge_lists(name_info* head, name_info* other);
int nam_make_name_infos_equivalent(name_info* first, name_info* second, const nam_sym_table& table);
int nam_test_primitive_equivalence_for_tree(nam_tree_node* tree, char* buffer, std::size_t size,
                                            const nam_sym_table& table);
// The head of a record's synonym class.
inline name_info* nam_class_head(name_info* info) { return info->syn_parent != nullptr ? info->syn_parent : info; }
