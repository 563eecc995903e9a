// Internals of the SNF access library: the file table and the handle table,
// the pages that hold a netlist's records, the group and memory tables, and
// the steps the library's parts share.  Other modules include sna.h only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "msgw/msg_id.h"
#include "snfaccss/sna.h"

// --- Messages ------------------------------------------------------------------------------

inline constexpr msg_id kSnaInconsistent = 0x491B0002;    // I-27-2: unit, operation, line
inline constexpr msg_id kSnaBadHandle = 0x491B0003;       // I-27-3: operation
inline constexpr msg_id kSnaOutOfRange = 0x491B0004;      // I-27-4: operation
inline constexpr msg_id kSnaTooManyHandles = 0x491B0005;  // I-27-5: operation
inline constexpr msg_id kSnaFileTableFull = 0x491B0006;   // I-27-6: operation
inline constexpr msg_id kSnaLockNotHeld = 0x491B0007;     // I-27-7: operation
inline constexpr msg_id kSnaAlreadyReading = 0x491B0008;  // I-27-8: operation
inline constexpr msg_id kSnaSysCantWrite = 0x530D000C;    // S-13-12: path
inline constexpr msg_id kSnaSysOutOfMemory = 0x530D0011;  // S-13-17

// Reports a message of the library (no owner window); returns the id.
msg_id sna_internal_error(msg_id id, ...);
msg_id sna_error(msg_id id, ...);
void sna_register_string_table();

// Internal error 4 naming the operation (an id, offset or size out of range); 1.
sna_error_code sna_refuse(const char* operation);
// The system's out-of-memory message; 2.
sna_error_code sna_out_of_memory();

// Internal error 2 naming this source file, the operation and the line.
#define SNA_INCONSISTENT(operation) sna_report_inconsistency(__FILE__, (operation), __LINE__)
void sna_report_inconsistency(const char* file, const char* operation, int line);

// --- Memory of the library -----------------------------------------------------------------

extern long sna_total_mem;
extern long sna_num_allocs;

// A zero-filled block (null after the out-of-memory message; size 0: null).
void* sna_alloc(std::size_t size);
void* sna_realloc(void* block, std::size_t size);
void sna_free_func(void** block);
int sna_confirm_cleanup(int value);

struct sna_block_free {
  void operator()(void* block) const { sna_free_func(&block); }
};
// A block of the library owned by its holder.
template <class T>
using sna_block = std::unique_ptr<T, sna_block_free>;
template <class T>
sna_block<T> sna_new_block(std::size_t size = sizeof(T)) {
  return sna_block<T>(static_cast<T*>(sna_alloc(size)));
}

// --- Pages and tables of one netlist ---------------------------------------------------------

using snf_node_page = std::array<snf_node, SNA_RECORDS_PER_PAGE>;
using snf_name_page = std::array<snf_name, SNA_RECORDS_PER_PAGE>;
using snf_string_page = std::array<char, SNA_PAGE_BYTES>;
using snf_device_pointer_page = std::array<snf_device*, SNA_DEVICES_PER_POINTER_PAGE>;
static_assert(sizeof(snf_node_page) == 20480 && sizeof(snf_name_page) == 32768);

inline constexpr std::uint32_t SNA_DEVICE_BLOCK_WORDS = SNA_PAGE_BYTES / 4;

// Device records packed one after another; a record never spans two blocks.
struct snf_device_block {
  std::uint32_t last;   // id of its last device
  std::uint32_t first;  // id of its first device
  std::uint32_t words[SNA_DEVICE_BLOCK_WORDS];
};

struct snf_tag_field {
  std::uint32_t allocated = 0;  // bytes of the buffer, grown in steps of 1024
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  sna_block<std::uint8_t> data;
};
inline constexpr std::uint32_t SNA_TAG_STEP = 1024;
inline constexpr std::uint32_t SNA_MAX_TAGS = 0xFFFF;

// A handle's private per-node or per-device records, in blocks of 16 KB.
struct sna_data_space {
  std::uint32_t record_size = 0;  // 0: no space
  std::uint32_t records_per_block = 0;
  std::vector<sna_block<std::uint8_t>> blocks;
};

struct sna_handle_slot {
  std::uint32_t file_row = SNA_NO_HANDLE;  // SNA_NO_HANDLE: free
  HWND window = nullptr;
  int read_flag = 0;
  int edit_flag = 0;
  bool releasing = false;  // being unloaded: a window's unload meanwhile does nothing
  sna_data_space node_data;
  sna_data_space device_data;
};

// Pending removals of one netlist, each kind in ascending order.
struct sna_delete_lists {
  std::set<std::uint32_t> hierarchies;
  std::set<std::uint32_t> symbols;  // never filled: symbol strings stay
  std::set<std::uint32_t> nodes;
  std::set<std::uint32_t> devices;
  std::set<std::uint32_t> tags;
  std::set<std::uint32_t> names;
};

struct snf_state_entry {
  std::string name;
  std::uint32_t id = 0;
  std::vector<std::int16_t> values;  // the group's member count when added
};

struct snf_group_entry {
  std::string name;
  std::uint32_t id = 0;
  std::vector<std::uint32_t> members;
  std::vector<snf_state_entry> states;
};

// Groups and states, in the order of addition.
struct snf_group {
  std::vector<snf_group_entry> groups;
};
inline constexpr std::uint32_t SNA_MAX_GROUPS = 65535;

struct snf_ram_block {
  std::string name;
  std::uint32_t depth = 0;
  std::uint16_t width = 0;
  std::uint16_t component_count = 0;
  std::int32_t component_kind = 0;  // SNF_RAM_FLIP_FLOPS or SNF_RAM_SLICES
  std::int32_t mode = 0;
  std::int32_t configuration = 0;
  std::uint32_t rows = 0;                 // component_count / width once the components exist
  std::vector<std::uint32_t> flip_flops;  // rows x width, row by row
  std::vector<snf_ram_slice> slices;      // rows x width, row by row
  std::int32_t contents = 0;
  std::vector<std::int16_t> values;       // depth x width, address by address (contents 3)
};

struct snf_ram_table {
  std::uint16_t count = 0;
  std::vector<snf_ram_block> blocks;
};

// One netlist in memory, shared by the handles of its row.
struct sna_file_entry {
  std::string path;  // empty in a free row and after clearing
  std::unique_ptr<snf_header> header;
  std::vector<sna_block<snf_string_page>> hierarchy_pages;
  std::vector<sna_block<snf_string_page>> symbol_pages;
  std::vector<sna_block<snf_node_page>> node_pages;
  std::vector<sna_block<snf_device_block>> device_blocks;
  std::vector<sna_block<snf_device_pointer_page>> device_pointer_pages;
  std::vector<snf_tag_field> tags;
  bool has_tag_table = false;
  std::unique_ptr<sna_delete_lists> delete_lists;
  std::vector<sna_block<snf_name_page>> name_pages;
  std::uint32_t symbol_length = 0;
  std::uint32_t hierarchy_length = 0;
  std::uint32_t use_count = 0;
  int edit_flag = 0;
  sna_handle editing_handle = SNA_NO_HANDLE;
  std::uint32_t reader_count = 0;
  int netlist_type = SNF_TIMING_NETLIST;
  std::unique_ptr<snf_group> group_table;
  std::unique_ptr<snf_ram_table> ram_table;
  // A collection stopped midway: the tables no longer agree, so the netlist
  // is neither read, edited nor written again.
  bool damaged = false;
};

// --- Module-global state -------------------------------------------------------------------

extern std::vector<std::unique_ptr<sna_file_entry>> sna_file_table;
extern std::uint32_t sna_file_count;
extern std::vector<sna_handle_slot> sna_handles;
extern std::uint16_t sna_handle_count;
extern sna_file_entry* read_file_table;
extern sna_file_entry* write_file_table;
extern sna_file_entry* delete_file_table;
extern std::array<std::uint32_t, 33> sna_sort_stack;

// --- Store internals (sna_store.cpp) -------------------------------------------------------

sna_error_code sna_get_file_table_entry(std::uint32_t* row);
bool sna_find_file(const char* path, std::uint32_t* row);
sna_error_code sna_create_handle(std::uint32_t row, sna_handle* handle, HWND window);
sna_error_code sna_create_handle_table();
sna_error_code sna_extend_handle_table();
sna_error_code sna_cleanup_handle(sna_handle handle);
sna_error_code sna_cleanup_file(std::uint32_t row);
sna_error_code sna_create_new_snf(std::uint32_t row);
// Releases a handle and frees its row when that was the row's last handle
// (a failed load or creation).
void sna_release_new_row(std::uint32_t row, sna_handle handle);

// sna_valid_for_read's checks made inline for the lookups that run once a
// name, node, device or text: a handle that fails them goes through it for
// its message.
inline bool sna_readable(sna_handle handle, const char* operation) {
  if (handle != SNA_NO_HANDLE && handle < sna_handles.size()) {
    const sna_handle_slot& slot = sna_handles[handle];
    if (slot.file_row < sna_file_table.size()) {
      const sna_file_entry& e = *sna_file_table[slot.file_row];
      if (!e.damaged && slot.read_flag && e.reader_count != 0) return true;
    }
  }
  return sna_valid_for_read(handle, operation) != 0;
}

// The row of a handle already checked by sna_valid_for_read or _edit.
inline sna_file_entry& sna_entry_of(sna_handle handle) { return *sna_file_table[sna_handles[handle].file_row]; }
inline std::uint32_t sna_row_of(sna_handle handle) { return sna_handles[handle].file_row; }

// --- Records by id, unchecked (the callers check ranges) -------------------------------------

inline snf_node* sna_node_at(sna_file_entry& e, std::uint32_t id) {
  return &(*e.node_pages[id / SNA_RECORDS_PER_PAGE])[id % SNA_RECORDS_PER_PAGE];
}
inline snf_name* sna_name_at(sna_file_entry& e, std::uint32_t id) {
  return &(*e.name_pages[id / SNA_RECORDS_PER_PAGE])[id % SNA_RECORDS_PER_PAGE];
}
inline snf_device* sna_device_at(sna_file_entry& e, std::uint32_t id) {
  return (*e.device_pointer_pages[id / SNA_DEVICES_PER_POINTER_PAGE])[id % SNA_DEVICES_PER_POINTER_PAGE];
}
inline snf_device*& sna_device_slot(sna_file_entry& e, std::uint32_t id) {
  return (*e.device_pointer_pages[id / SNA_DEVICES_PER_POINTER_PAGE])[id % SNA_DEVICES_PER_POINTER_PAGE];
}
inline char* sna_string_at(sna_file_entry& e, std::uint32_t offset, int selector) {
  auto& pages = selector == 0 ? e.hierarchy_pages : e.symbol_pages;
  return &(*pages[offset / SNA_PAGE_BYTES])[offset % SNA_PAGE_BYTES];
}
inline std::uint32_t sna_string_length(const sna_file_entry& e, int selector) {
  return selector == 0 ? e.hierarchy_length : e.symbol_length;
}

// The handles on a row, in slot order.
template <class F>
void sna_for_each_handle_on(std::uint32_t row, F&& visit) {
  for (std::size_t slot = 0; slot < sna_handles.size(); ++slot)
    if (sna_handles[slot].file_row == row) visit(static_cast<sna_handle>(slot), sna_handles[slot]);
}

// --- Private data spaces (sna_map.cpp) -------------------------------------------------------

// Sets up a space of record size for count records.
sna_error_code sna_size_data_space(sna_data_space& space, std::uint32_t size, std::uint32_t count);
// Grows the nodes' (devices') spaces of every handle on the row to hold
// record ids below count.
sna_error_code sna_resize_tables(bool nodes, std::uint32_t count, std::uint32_t row);

// --- Adding internals (sna_add.cpp, sna_name_tree.cpp) --------------------------------------

// grow_tables false: the caller grows the handles' device spaces once,
// after a run of records.
sna_error_code sna_insert_device_record(std::uint32_t type, std::uint32_t delay_count, const std::uint32_t* delays,
                                        std::uint32_t pin_count, const std::uint32_t* pins,
                                        std::uint32_t* device, sna_handle handle, bool grow_tables = true);
sna_error_code sna_add_device_pointer(sna_file_entry& e, std::uint32_t id, snf_device* record);
// A new name record (tree links empty); its id in *name.
sna_error_code sna_create_name(sna_file_entry& e, std::uint32_t* name);
// Appends a string page (2) and counts it (1 at the 16-bit limit).
sna_error_code sna_add_string_page(sna_file_entry& e, int selector, const char* operation);
// The text of a name record as hierarchy and symbol parts.
struct sna_name_parts {
  const char* hier;
  const char* sym;
};
sna_name_parts sna_name_parts_of(sna_file_entry& e, const snf_name& name);
// 1 when offset starts a string of the hierarchy (selector 0) or symbol table.
inline bool sna_is_string_start(sna_file_entry& e, int selector, std::uint32_t offset) {
  if (offset >= sna_string_length(e, selector)) return false;
  return offset % SNA_PAGE_BYTES == 0 || sna_string_at(e, offset - 1, selector)[0] == '\0';
}
// Order of text against the full name of parts (sna_text_compare).
int sna_compare_text_with_parts(const char* text, sna_name_parts parts);
int sna_compare_parts(sna_name_parts a, sna_name_parts b);
// The in-order successor of a name; the first name for 0.
std::uint32_t sna_next_name_in_order(sna_file_entry& e, std::uint32_t name);
// Fills ids (sized names + 1) with the ids of names, in ascending order, at
// the heap positions that a complete tree walks in order.
void sna_place_in_heap(const std::vector<std::uint32_t>& names, std::vector<std::uint32_t>& ids);
// Links ids[1 ..] as a complete tree by heap position (children of position
// p at 2p and 2p + 1), threads to in-order successors and balances.
void sna_link_heap_tree(sna_file_entry& e, const std::vector<std::uint32_t>& ids);
const char* sna_get_debug_name(std::uint32_t id);  // null when unknown

// --- Collection internals (sna_delete.cpp) ----------------------------------------------------

// An offset table of the collection: new value of v = v - offset of the last
// entry whose key <= v; a removed record maps to 0.
struct sna_transpose_entry {
  std::uint32_t key;
  std::uint32_t offset;
  bool removed;
};
struct sna_transpose {
  std::vector<sna_transpose_entry> entries;
  std::size_t cursor = 1;
};
std::uint32_t sna_find_offset(sna_transpose& table, std::uint32_t value);
// The new value of an old reference (0 for a removed record).
std::uint32_t sna_map_reference(sna_transpose& table, std::uint32_t value);

// --- Checks shared by the loader and the writer (sna_check.cpp) -----------------------------

// The records the loader has checked while reading them, by the rules below.
struct sna_checked_on_read {
  bool nodes = false;
  bool devices = false;
  bool names = false;
};
// Checks every id and offset the netlist holds (but for the records done
// checked already): 0, or 5 with what is wrong.
sna_error_code sna_check_netlist(sna_file_entry& e, std::string* problem, sna_checked_on_read done = {});

// The rules for one record: null when it is sound, else what is wrong with
// it (to follow "node 7" or "name 7").  A node names a name and a device; a
// name's offsets start strings and its node and links exist.
inline const char* sna_node_problem(const snf_header& h, const snf_node& node) {
  if (node.first_name >= h.name_count) return " names no name";
  if (node.device >= h.device_count) return " names no device";
  return nullptr;
}
inline const char* sna_name_problem(sna_file_entry& e, const snf_name& name) {
  const snf_header& h = *e.header;
  if (!sna_is_string_start(e, 0, name.hier) || !sna_is_string_start(e, 1, name.sym))
    return " has no string at its offsets";
  if (name.node >= h.node_count) return " names no node";
  if (name.left >= h.name_count || name.right >= h.name_count || name.next >= h.name_count) return " links to no name";
  if (name.dir > 2 || name.thread > 1) return " has a bad balance or thread";
  return nullptr;
}
// Every pin of a device is on a node.
inline bool sna_pins_ok(const snf_header& h, const snf_device& device) {
  const std::uint32_t* pins = device.pins();
  std::uint32_t bad = 0;
  for (std::uint32_t p = 0, count = device.pin_count(); p < count; ++p) bad |= pins[p] >= h.node_count;
  return bad == 0;
}

// The checks of sna_check_netlist made by a pass that takes the records in
// id order, nodes before names (the writer's): each step is true while the
// netlist is sound so far, and the netlist is sound when every step and
// finish() are.
class sna_record_checker {
 public:
  explicit sna_record_checker(sna_file_entry& e);
  // Its links, and (but for node 0) that its name chain ends.
  bool node(std::uint32_t id, const snf_node& node) {
    return sna_node_problem(h_, node) == nullptr && (id == 0 || node.first_name == 0 || chain_ends(e_, id, walked_by_));
  }
  bool device(const snf_device& device) const { return sna_pins_ok(h_, device); }
  // Its fields, and that it links no name linked before (name 0 is not checked).
  bool name(std::uint32_t id, const snf_name& name) {
    return id == 0 || (sna_name_problem(e_, name) == nullptr && count_children(h_, name, parents_) == 0);
  }
  // The root and the walk of the tree, groups and memories.
  bool finish();

  // Walks the name chain of node n, marking each name with n: false when it
  // comes back to a name of its own walk (a cycle) or leaves the names.
  static bool chain_ends(sna_file_entry& e, std::uint32_t n, std::vector<std::uint32_t>& walked_by);
  // Counts the children of a name: the child linked twice (or the root
  // linked as a child), or 0.
  static std::uint32_t count_children(const snf_header& h, const snf_name& name, std::vector<std::uint8_t>& parents) {
    for (std::uint32_t child : {name.left, name.thread ? 0u : name.right})
      if (child != 0 && (child == h.names_root || parents[child]++ != 0)) return child;
    return 0;
  }

 private:
  sna_file_entry& e_;
  const snf_header& h_;
  std::vector<std::uint32_t> walked_by_;  // the node whose chain walk met a name
  std::vector<std::uint8_t> parents_;     // names linking each name as a child
};

// --- Groups and memories for the loader, writer and collection ------------------------------

sna_error_code sna_init_gs_tag(sna_handle handle);
sna_error_code sna_transfer_gs_to_tag(std::uint32_t tag, sna_handle handle);
sna_error_code sna_remap_gs_member_ids(sna_handle handle, sna_transpose& nodes);
void sna_clean_group_state(sna_file_entry& e);
sna_error_code sna_init_ram_from_tag(sna_handle handle);
sna_error_code sna_read_ram_tag(sna_handle handle, std::uint32_t tag);
sna_error_code sna_transfer_ram_to_tag(sna_handle handle);
void sna_destroy_ram_array(sna_file_entry& e);
// Deletes the first group-and-state tag (types 17, 10, 20).
sna_error_code sna_delete_gs_tag(sna_handle handle);

// --- Reading a tag's data -----------------------------------------------------------------------

// Little-endian values read from the data of a tag field while it is parsed
// at load; a read past the end clears ok, and later reads give zeros.
struct sna_tag_cursor {
  const std::uint8_t* data;
  std::uint32_t length;
  std::uint32_t offset = 0;
  bool ok = true;

  explicit sna_tag_cursor(const snf_tag_field& tag) : data(tag.data.get()), length(tag.length) {}
  bool has(std::uint64_t count) const { return ok && offset <= length && length - offset >= count; }
  std::uint32_t value(unsigned size) {
    if (!has(size)) {
      ok = false;
      return 0;
    }
    std::uint32_t v = 0;
    for (unsigned i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(data[offset + i]) << (8 * i);
    offset += size;
    return v;
  }
  std::uint32_t word() { return value(2); }
  std::uint32_t dword() { return value(4); }
  // A NUL-terminated text of at most 1,024 characters.
  std::string text() {
    if (!ok || offset >= length) {
      ok = false;
      return std::string();
    }
    const auto* start = reinterpret_cast<const char*>(data + offset);
    const std::uint32_t room = std::min<std::uint32_t>(length - offset, SNA_MAX_NAME + 1);
    const void* end = std::memchr(start, '\0', room);
    if (end == nullptr) {
      ok = false;
      return std::string();
    }
    std::string t(start, static_cast<const char*>(end));
    offset += static_cast<std::uint32_t>(t.size()) + 1;
    return t;
  }
};

// Appends little-endian values and texts to a byte buffer.
struct sna_tag_bytes {
  std::vector<std::uint8_t> bytes;
  void word(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void dword(std::uint32_t v) {
    word(v & 0xFFFF);
    word(v >> 16);
  }
  void text(const std::string& t) { bytes.insert(bytes.end(), t.c_str(), t.c_str() + t.size() + 1); }
};

// The first tag field of a type (its number from 1), 0 when none.
std::uint32_t sna_find_tag(const sna_file_entry& e, std::uint32_t type);

// --- CRC (sna_crc.cpp) -------------------------------------------------------------------------

// The X.25 CRC register fed a run of bytes (the general library's CRC).
void sna_crc_update(std::uint16_t* crc, const void* data, std::size_t length);

// --- Debug names -------------------------------------------------------------------------------

struct sna_debug_name {
  std::uint32_t id;
  std::string text;
};
