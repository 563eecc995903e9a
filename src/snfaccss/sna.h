// The SNF access library (module 27, "sna"): simulator netlist files in
// memory for every tool of the program.
//
// A netlist is reached only through a handle.  The protocol every tool
// follows: sna_load_snf or sna_create_snf, sna_begin_read, for an editor
// sna_begin_edit ... sna_end_edit, then sna_end_read and sna_unload_snf.
// Several loads of one path share one netlist in memory, freed with its
// last handle; ending an edit sends QLSM 1039 (wParam 18) to the window of
// every handle on the netlist.
//
// Netlists are built by appending (nodes, devices, strings, names, tag
// fields) and edited by marking records for removal; the garbage collection
// removes the marks and renumbers every reference inside the netlist, so ids
// held outside it are stale afterwards.  Record pointers handed out stay
// valid until the next edit.  Operations return an sna_error_code (0
// success) unless stated; misuse (a bad handle, a missing lock, an id out of
// range) is reported as an internal error of module 27 first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mw/mw_types.h"

struct mapp_attrib_rec;

// --- Codes, kinds and limits -------------------------------------------------------------

using sna_handle = std::uint16_t;
inline constexpr sna_handle SNA_NO_HANDLE = 0xFFFF;

enum sna_error_code : int {
  SNA_OK = 0,
  SNA_BAD_ARGUMENT = 1,     // bad handle or argument, lock not held, inconsistency
  SNA_NO_MEMORY = 2,
  SNA_NO_FILE = 3,          // file missing or cannot be opened
  SNA_BAD_VERSION = 4,      // version outside 1 to 10
  SNA_BAD_FORMAT = 5,       // read or write failure, bad format, CRC mismatch
  SNA_CANT_CREATE = 6,      // output file cannot be created
  SNA_NOT_READABLE = 8,     // sna_get_group_count on a handle without read lock
  SNA_LOCKED = 9,           // another handle edits the netlist
  SNA_OTHER_READERS = 10,   // edit refused: other handles read the netlist
  SNA_REGISTRY_FULL = 13,
  SNA_TABLE_FULL = 14,      // handle table or file table full
  SNA_IN_MEMORY = 15,       // sna_create_snf: a netlist with this path is loaded
  SNA_NAME_EXISTS = 16,     // the name tree holds that name (letter case ignored)
  SNA_NO_GROUP_TABLE = 17,
  SNA_GROUP_TABLE_FULL = 19,
};

// snf_netlist_type, the value of tag 18.
inline constexpr int SNF_TIMING_NETLIST = 1;
inline constexpr int SNF_LINKED_TIMING_NETLIST = 2;
inline constexpr int SNF_LINKED_MIXED_NETLIST = 3;
inline constexpr int SNF_LINKED_FUNCTIONAL_NETLIST = 4;
inline constexpr int SNF_FUNCTIONAL_NETLIST = 5;

// snf_node_type.
inline constexpr std::uint8_t SNF_NODE_NONE = 0;
inline constexpr std::uint8_t SNF_NODE_INPUT = 1;
inline constexpr std::uint8_t SNF_NODE_OUTPUT = 2;
inline constexpr std::uint8_t SNF_NODE_INOUT = 3;
inline constexpr std::uint8_t SNF_NODE_INTERNAL = 4;

// snf_node_attribute.
inline constexpr std::uint8_t SNF_ATTR_BURIED = 0;
inline constexpr std::uint8_t SNF_ATTR_INPUT = 1;
inline constexpr std::uint8_t SNF_ATTR_OUTPUT = 2;
inline constexpr std::uint8_t SNF_ATTR_BIDIR = 3;
inline constexpr std::uint8_t SNF_ATTR_NONE = 4;

// snf_device_type.
enum snf_device_type : std::uint32_t {
  SNF_DEV_NONE = 0, SNF_AND = 1, SNF_DELAY = 2, SNF_DFF = 3, SNF_LATCH = 4, SNF_NAND = 5,
  SNF_NOT = 6, SNF_OR = 7, SNF_TRI = 8, SNF_WAND = 9, SNF_XOR = 10, SNF_XOR3 = 11, SNF_DFFE = 12,
  SNF_NOR = 13, SNF_XNOR = 14, SNF_TRI_F = 15, SNF_DFF_F = 16, SNF_DFFEF = 17, SNF_JKFF = 18,
  SNF_JKFFE = 19, SNF_FILTER = 20, SNF_RFDLY = 21, SNF_BDD = 22, SNF_TDD = 23,
  SNF_COMPILED_BDD = 24, SNF_COMPILED_TDD = 25, SNF_LUT3 = 26, SNF_MUX21 = 27, SNF_WIRE = 28,
  SNF_RAM = 29,
};

// snf_tag_type.
enum snf_tag_type : std::uint32_t {
  SNF_TAG_GROUP_STATE_OLD = 10,    // groups and states, oldest encoding (read only)
  SNF_TAG_SIM_PROCEDURE = 11,      // kept as opaque data
  SNF_TAG_FUNCTIONAL = 12,         // marks a functional netlist of an older writer
  SNF_TAG_PIN_INFO = 13,           // opaque to the library
  SNF_TAG_MACROCELL_INFO = 14,     // opaque to the library
  SNF_TAG_DEVICE_MODEL = 15,       // decision-diagram device models
  SNF_TAG_LUT_DATA = 16,           // opaque to the library
  SNF_TAG_GROUP_STATE_VALUES = 17, // groups and states, state values as words (read only)
  SNF_TAG_NETLIST_TYPE = 18,       // one word, snf_netlist_type
  SNF_TAG_VERSION = 19,            // NUL-terminated version text of the writer
  SNF_TAG_GROUP_STATE = 20,        // groups and states as written today
  SNF_TAG_CRC = 21,                // CRC-16/X-25 of the file; never held in memory
  SNF_TAG_RAM = 22,                // memory blocks
};

// Window messages of the change broadcast and the unload request, and the
// SNF file-type index they carry.
inline constexpr UINT SNA_MSG_FILE_CHANGED = 1039;
inline constexpr UINT SNA_MSG_UNLOAD_FILE = 1041;
inline constexpr WPARAM SNA_SNF_FILE_TYPE = 18;

// Limits of the format and of the store.
inline constexpr std::uint32_t SNA_PAGE_BYTES = 16384;       // string page, device block, data block
inline constexpr std::uint32_t SNA_RECORDS_PER_PAGE = 1024;  // node and name pages
inline constexpr std::uint32_t SNA_DEVICES_PER_POINTER_PAGE = 4096;
inline constexpr std::uint32_t SNA_MAX_DEVICE_WORDS = 256;   // D + P + 3
inline constexpr std::uint32_t SNA_MAX_STRING = SNA_PAGE_BYTES - 1;
inline constexpr std::uint32_t SNA_MAX_NAME = 1024;          // full name, pattern, path
inline constexpr std::uint32_t SNA_MAX_READERS = 32;
inline constexpr std::uint32_t SNA_MAX_HANDLES = 1360;
inline constexpr std::uint32_t SNA_MAX_FILES = 50;
inline constexpr std::uint32_t SNA_PATH_SIZE = 1024;         // path with its NUL

// --- Records ---------------------------------------------------------------------------------

// The counts of a netlist (the fields of the file's SNF header).
struct snf_header {
  std::uint16_t hierarchy_count;        // hierarchy strings, the empty one included
  std::uint16_t hierarchy_block_count;  // hierarchy pages
  std::uint32_t symbol_count;
  std::uint16_t symbol_block_count;
  std::uint32_t node_count;             // node 0 included
  std::uint32_t device_count;           // device 0 included
  std::uint16_t device_block_count;
  std::uint32_t name_count;             // name 0 included
  std::uint32_t names_root;             // root of the name tree, 0 for none
};

// A node: node 1 is constant high, node 2 constant low, node 0 means none.
struct snf_node {
  std::uint32_t first_name;     // default name, head of the node's name chain
  std::uint16_t net_id;         // source reference passed on with line and column
  std::uint8_t node_type;       // SNF_NODE_*
  std::uint8_t node_attribute;  // SNF_ATTR_*
  std::uint32_t device;         // the device that drives the node
  std::uint32_t line;
  std::uint16_t column;
};
static_assert(sizeof(snf_node) == 20 && offsetof(snf_node, device) == 8 && offsetof(snf_node, column) == 16);

// A name: a node of the right-threaded AVL tree ordered by full name (the
// hierarchy string followed by the symbol string, letter case ignored).
struct snf_name {
  std::uint32_t hier;    // hierarchy string offset
  std::uint32_t sym;     // symbol string offset, 0 for none
  std::uint32_t node;
  std::uint32_t left;
  std::uint32_t right;   // right child, or the in-order successor when thread is 1
  std::uint32_t next;    // next name of the same node
  std::uint32_t dir;     // 0 balanced, 1 left subtree taller, 2 right subtree taller
  std::uint32_t thread;
};
static_assert(sizeof(snf_name) == 32);

// A device record in 32-bit words: type, delay count D, D delays, pin count
// P, P pin node ids (pin 0 is the node the device drives).
struct snf_device {
  std::uint32_t type;
  std::uint32_t delay_count;

  std::uint32_t* words() { return reinterpret_cast<std::uint32_t*>(this); }
  const std::uint32_t* words() const { return reinterpret_cast<const std::uint32_t*>(this); }
  std::uint32_t* delays() { return words() + 2; }
  const std::uint32_t* delays() const { return words() + 2; }
  std::uint32_t& pin_count() { return words()[2 + delay_count]; }
  std::uint32_t pin_count() const { return words()[2 + delay_count]; }
  std::uint32_t* pins() { return words() + 3 + delay_count; }
  const std::uint32_t* pins() const { return words() + 3 + delay_count; }
  std::uint32_t word_count() const { return delay_count + pin_count() + 3; }
};

// The lParam of the unload request (message 1041).
struct editor_file_request {
  std::int32_t reserved;        // 0
  std::intptr_t hierarchy_id;   // 0
  const char* path;             // the netlist's path
};

// One segment of the wildcard compare machine.
struct sna_compare_segment {
  std::int32_t skip;            // '?' met before the literal
  std::int32_t star;            // nonzero when a '*' was met before the literal
  std::int32_t literal_offset;  // position of the literal in the pattern
  std::int32_t literal_length;  // 0 ends the machine
};
static_assert(sizeof(sna_compare_segment) == 16);
inline constexpr int SNA_COMPARE_SEGMENTS = 64;
inline constexpr char SNA_END_MARK = 127;

// A memory slice: one bit column of a memory over a range of addresses.
struct snf_ram_slice {
  std::uint32_t device;  // the RAM device implementing it
  std::uint16_t column;
  std::uint32_t first;
  std::uint32_t last;
};

// Component kinds and contents kinds of a memory block.
inline constexpr int SNF_RAM_FLIP_FLOPS = 1;
inline constexpr int SNF_RAM_SLICES = 2;
inline constexpr int SNF_RAM_NO_VALUES = 0;
inline constexpr int SNF_RAM_ALL_ZEROS = 1;
inline constexpr int SNF_RAM_ALL_ONES = 2;
inline constexpr int SNF_RAM_VALUES = 3;

// One entry of the symbol translation of sna_copy_symbol_block: source
// offsets from source_offset up to the next entry's move by delta.
struct sna_symbol_translation {
  std::int32_t source_offset;
  std::int32_t delta;
};

// --- Module entry (sna_module.cpp) -------------------------------------------------------

int sna_DllEntry();                               // 1
int sna_qls_attributes(mapp_attrib_rec* record);  // module 27, library; 1
int sna_qls_exit();                               // frees every netlist and handle; 1

// --- Handles, locks and notices (sna_store.cpp) ------------------------------------------

// A new handle without locks on the netlist of the file at path (shared
// with every handle loaded under the same path), with private node and
// device data spaces of the given record sizes (0: none).
sna_error_code sna_load_snf(const char* path, std::uint16_t node_size, std::uint16_t device_size,
                            sna_handle* handle, HWND window);
// An empty netlist for path, nothing read or written: 15 when the path is loaded.
sna_error_code sna_create_snf(const char* path, std::uint16_t node_size, std::uint16_t device_size,
                              sna_handle* handle, HWND window);
// Releases the handle (ending its locks); frees the netlist with its last
// handle.  1 when done (also for no handle), 0 when freeing failed.
int sna_unload_snf(sna_handle handle);
// Empties the netlist of the editing handle and forgets its path.
sna_error_code sna_clear_snf(sna_handle handle);
// Releases every handle and netlist.
sna_error_code sna_cleanup();

sna_error_code sna_begin_read(sna_handle handle);  // 9 while another handle edits
sna_error_code sna_end_read(sna_handle handle);
sna_error_code sna_begin_edit(sna_handle handle);  // needs the read lock; 9, 10
sna_error_code sna_end_edit(sna_handle handle);    // then broadcasts 1039
// 1 when the handle may read (edit); else 0 after an internal error naming operation.
int sna_valid_for_read(sna_handle handle, const char* operation);
int sna_valid_for_edit(sna_handle handle, const char* operation);

// Sends 1039 (wParam 18) to the window of every handle on the row.
sna_error_code sna_send_database_change(std::uint32_t row);
// Asks every window on the handle's netlist to let it go (message 1041);
// nonzero when all agreed.
int sna_request_new_snf(sna_handle handle);
int sna_send_unload_request(std::uint32_t row, sna_handle handle);

// Registers a variable that mirrors the address of the handle table.
sna_error_code sna_register_ptr_sna_handles(void** variable);
void* sna_update_ptr_sna_handles(void* value);

// --- Header, records, tags and private data (sna_map.cpp) ----------------------------------

const snf_header* sna_get_header(sna_handle handle);  // null without read lock
std::uint32_t sna_get_node_count(sna_handle handle);  // no checks
int sna_get_snf_type(sna_handle handle);              // 0 without read lock
// Stores the netlist type and appends a tag 18 holding it.
sna_error_code sna_set_snf_type(int type, sna_handle handle);

// Records by id (null after an internal error when out of range).
snf_node* sna_map_node(std::uint32_t node, sna_handle handle);
snf_name* sna_map_name(std::uint32_t name, sna_handle handle);
snf_device* sna_map_device(std::uint32_t device, sna_handle handle);
// The string at offset: selector 0 hierarchy strings, nonzero symbol strings.
char* sna_map_symbol(std::uint32_t offset, int selector, sna_handle handle);
// The data of tag (1 to sna_tag_count) from offset on.
std::uint8_t* sna_map_tag_field(std::uint32_t tag, std::uint32_t offset, sna_handle handle);

std::uint16_t sna_tag_count(sna_handle handle);
std::uint32_t sna_get_tag_type(std::uint32_t tag, sna_handle handle);
std::uint32_t sna_get_tag_length(std::uint32_t tag, sna_handle handle);
// Little-endian reads from a tag: the offset after the value, or -1.
long sna_read_tag_word(std::uint32_t tag, std::uint32_t offset, std::uint16_t* value, sna_handle handle);
long sna_read_tag_dword(std::uint32_t tag, std::uint32_t offset, std::uint32_t* value, sna_handle handle);
// Copies up to count bytes and zero-fills the rest of the buffer; the offset
// after the bytes copied, or -1 for a bad tag.
long sna_read_tag_buffer(std::uint32_t tag, std::uint32_t offset, void* buffer, std::uint32_t count,
                         sna_handle handle);
// The number of bytes copied, min(count, length - offset).
std::uint32_t sna_read_tag(std::uint32_t tag, std::uint32_t offset, void* buffer, std::uint32_t count,
                           sna_handle handle);

// The handle's private record of a node or device (null without a space).
void* sna_get_node_data(std::uint32_t node, sna_handle handle);
void* sna_get_device_data(std::uint32_t device, sna_handle handle);
sna_error_code sna_establish_data_spaces(sna_handle handle, std::uint16_t node_size, std::uint16_t device_size);

// --- Writing (sna_write.cpp) ------------------------------------------------------------------

// Collects the netlist and writes it as a version-10 file at path (through
// a temporary file renamed over it, so a failed write keeps the old file).
// Needs the edit lock.  Delays above 65,535 are written as 65,535; their
// number goes to *clamped when given.
sna_error_code sna_write_snf(const char* path, sna_handle handle, std::uint32_t* clamped = nullptr);

// --- Lookup (sna_lookup.cpp, sna_wildcard.cpp) ---------------------------------------------

// Name-tree order: -1, 0 or 1, ASCII letters folded to lower case.
int sna_text_compare(const char* a, const char* b);
// The full name of a name record (at most 1,024 characters) into buffer of
// 1,025 bytes: 1, or 0 and "" when it cannot be reached.
int sna_name_text(std::uint32_t name, char* buffer, sna_handle handle);
// 1 when text matches the pattern of '*' and '?' (letter case counts).
int sna_compare_with_wildcards(const char* pattern, const char* text);
// Builds the compare machine of a pattern that carries its end mark: 1, or
// 0 when it has 64 or more literal runs.
int sna_make_compare_state_machine(sna_compare_segment* segments, const char* pattern);
// Runs the machine over text (with its end mark): 1 on a match.
int sna_process_compare(const sna_compare_segment* segments, const char* pattern, const char* text);

// The next name matching pattern (exact, "*" or wildcards, case folded) after
// start name; 0 when none.
std::uint32_t sna_find_name(std::uint32_t start, const char* pattern, sna_handle handle);
// The first node after start with a matching name; 0 when none.
std::uint32_t sna_find_node(std::uint32_t start, const char* pattern, sna_handle handle);

// Full name of the node's first name into buffer (1,025 bytes): 1, or 0 and "".
int sna_node_name(std::uint32_t node, char* buffer, sna_handle handle);
int sna_full_node_name(std::uint32_t node, char* buffer, sna_handle handle);
int sna_symbol(std::uint32_t node, char* buffer, sna_handle handle);
int sna_default_symbol(std::uint32_t node, char* buffer, sna_handle handle);
int sna_name_from_name_id(std::uint32_t name, char* buffer, sna_handle handle);
// Hierarchy of the node's first name without its final "|".
int sna_node_path(std::uint32_t node, char* buffer, sna_handle handle);

// Pin predicates: 1 or 0.
int sna_input_pin(std::uint32_t node, sna_handle handle);
int sna_output_pin(std::uint32_t node, sna_handle handle);
int sna_output_or_bidir_pin(std::uint32_t node, sna_handle handle);
int sna_bidir_pin(std::uint32_t node, sna_handle handle);
int sna_buried_input_pin(std::uint32_t node, sna_handle handle);
int sna_buried_pin(std::uint32_t node, sna_handle handle);
int sna_registered_pin(std::uint32_t node, sna_handle handle);

// --- Adding (sna_add.cpp, sna_name_tree.cpp) -----------------------------------------------
// Each needs the edit lock.  What a file cannot hold is refused with 1:
// strings over 16,383 characters, full names over 1,024, device records over
// 256 words, 16-bit counts at their limit, a name tree as deep as its path
// stack.

sna_error_code sna_add_hierarchy(const char* text, std::uint16_t* index, std::uint32_t* offset, sna_handle handle);
sna_error_code sna_add_symbol(const char* text, std::uint32_t* offset, sna_handle handle);
sna_error_code sna_add_node(std::uint32_t* node, std::uint8_t node_type, std::uint8_t node_attribute,
                            std::uint32_t device, sna_handle handle);
sna_error_code sna_add_device(std::uint32_t type, std::uint32_t delay_count, const std::uint32_t* delays,
                              std::uint32_t pin_count, const std::uint32_t* pins, std::uint32_t* device,
                              sna_handle handle);
// Inserts the name (hierarchy offset, symbol offset) into the tree and
// appends it to the node's names; 16 when the tree holds that text.
sna_error_code sna_add_name(std::uint32_t node, std::uint32_t hier, std::uint32_t sym, sna_handle handle);
// As sna_add_name, but the new name becomes the node's first name.
sna_error_code sna_add_default_name(std::uint32_t node, std::uint32_t hier, std::uint32_t sym, sna_handle handle);
// A new empty tag field; its number (the new tag count) in *tag.
sna_error_code sna_add_tag_field(std::uint32_t type, std::uint32_t* tag, sna_handle handle);
sna_error_code sna_append_tag_word(std::uint32_t tag, std::uint16_t value, sna_handle handle);
sna_error_code sna_append_tag_dword(std::uint32_t tag, std::uint32_t value, sna_handle handle);
sna_error_code sna_append_tag_buffer(std::uint32_t tag, const void* bytes, std::uint32_t length, sna_handle handle);

// Numbered texts for tracing.
void sna_initialize_debug_names();
std::uint32_t sna_create_debug_name(const char* text);  // its id, 0 on failure
int sna_add_to_debug_name(std::uint32_t id, const char* text);  // appends "+text"; 1 or 0
void sna_kill_debug_name_list();

// --- Deleting and collecting (sna_delete.cpp) ------------------------------------------------
// Marks take effect at the next collection; each needs the edit lock.

sna_error_code sna_delete_node(std::uint32_t node, sna_handle handle);
sna_error_code sna_delete_device(std::uint32_t device, sna_handle handle);
sna_error_code sna_delete_name(std::uint32_t name, sna_handle handle);
sna_error_code sna_delete_hierarchy(std::uint32_t offset, sna_handle handle);
sna_error_code sna_delete_tag_field(std::uint32_t tag, sna_handle handle);
sna_error_code sna_delete_symbol(std::uint32_t offset, sna_handle handle);  // symbols stay
// Removes everything marked and renumbers every reference in the netlist; a
// reference to a removed record becomes 0.
sna_error_code sna_garbage_collect(sna_handle handle);
sna_error_code sna_free_delete_lists(std::uint32_t row);

// --- Groups and states (sna_group.cpp) -------------------------------------------------------

sna_error_code sna_get_group_count(sna_handle handle, std::uint32_t* count);
sna_error_code sna_get_group_info(sna_handle handle, std::uint32_t group, std::uint32_t* member_count,
                                  std::uint32_t* state_count, char* name);
sna_error_code sna_get_group_members(sna_handle handle, std::uint32_t group, std::uint32_t* ids);
sna_error_code sna_get_state_name(sna_handle handle, std::uint32_t group, std::uint32_t state, char* name);
sna_error_code sna_get_state_value(sna_handle handle, std::uint32_t group, std::uint32_t state,
                                   std::int16_t* values);
sna_error_code sna_get_total_state_count(sna_handle handle, std::uint32_t* count);
sna_error_code sna_add_group(sna_handle handle, const char* name, std::uint32_t member_count,
                             const std::uint32_t* members, std::uint32_t* group);
// Adds a state of as many 16-bit values as the group has members.
sna_error_code sna_add_state(sna_handle handle, std::uint32_t group, const char* name, const std::int16_t* values);
sna_error_code sna_create_group_state(sna_handle handle);  // a new empty table
// The node named exactly by name (sna_find_name from 0): 0, or 1 when none.
sna_error_code sna_get_node_id_from_name(const char* name, std::uint32_t* node, sna_handle handle);
// Writes the group table to "sna_gs.dmp" in the working directory.
void sna_dump_group_state(sna_handle handle);

// --- Memory blocks (sna_ram.cpp) -------------------------------------------------------------
// Block, row and column indexes are checked; a bad one gives 5.

sna_error_code sna_create_ram_array(sna_handle handle, std::uint16_t count);
sna_error_code sna_set_ram_count(sna_handle handle, std::uint16_t count);
sna_error_code sna_set_ram_info(sna_handle handle, std::uint16_t index, const char* name, std::uint32_t depth,
                                std::uint16_t width);
sna_error_code sna_set_ram_component(sna_handle handle, std::uint16_t index, int kind);
sna_error_code sna_set_ram_mode(sna_handle handle, std::uint16_t index, int mode);
sna_error_code sna_set_ram_config(sna_handle handle, std::uint16_t index, int configuration);
sna_error_code sna_set_component_count(sna_handle handle, std::uint16_t index, std::uint16_t count);
sna_error_code sna_create_component_array(sna_handle handle, std::uint16_t index, std::uint16_t count, int kind);
sna_error_code sna_set_slice_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                                  const snf_ram_slice* slice);
sna_error_code sna_set_ff_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                               std::uint32_t value);
// Contents kind and, for kind 3, values[address * width + bit].
sna_error_code sna_set_ram_contents(sna_handle handle, std::uint16_t index, int contents,
                                    const std::int16_t* values);

sna_error_code sna_get_ram_count(sna_handle handle, std::uint16_t* count);
sna_error_code sna_get_ram_info(sna_handle handle, std::uint16_t index, char* name, std::uint32_t* depth,
                                std::uint16_t* width);
sna_error_code sna_get_ram_index(sna_handle handle, const char* name, std::uint16_t* index);
sna_error_code sna_get_ram_index_from_device_id(sna_handle handle, std::uint32_t device, std::uint16_t* index);
sna_error_code sna_get_ram_component(sna_handle handle, std::uint16_t index, int* kind);
sna_error_code sna_get_ram_mode(sna_handle handle, std::uint16_t index, int* mode);
sna_error_code sna_get_ram_config(sna_handle handle, std::uint16_t index, int* configuration);
sna_error_code sna_get_component_count(sna_handle handle, std::uint16_t index, std::uint16_t* count);
sna_error_code sna_get_slice_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                                  snf_ram_slice* slice);
sna_error_code sna_get_ff_info(sna_handle handle, std::uint16_t index, std::uint32_t row, std::uint32_t column,
                               std::uint32_t* value);
// The initial levels of a component: one for a flip-flop, last - first + 1
// for a slice.
sna_error_code sna_get_slice_contents(sna_handle handle, std::uint16_t index, std::uint32_t row,
                                      std::uint32_t column, int* contents, std::int16_t* levels);
sna_error_code sna_get_total_slice_count(sna_handle handle, std::uint16_t* count);
// Gives the first slice of device old_id the id new_id.
sna_error_code sna_remap_ram_device_id(sna_handle handle, std::uint32_t old_id, std::uint32_t new_id);
// A one-block table "dummy_ram" on the device, for tests of tools.
sna_error_code sna_add_dummy_ram_tag(sna_handle handle, std::uint32_t device);
// Writes the memory table to "sna_ram.dmp" in the working directory.
void sna_dump_ram_tag(sna_handle handle);

// --- Copying between netlists (sna_copy.cpp) -------------------------------------------------
// The source needs a read lock, the target the edit lock.

sna_error_code sna_copy_node_block(std::uint32_t first, std::uint32_t count, sna_handle source, sna_handle target);
sna_error_code sna_copy_device_block(std::uint32_t first, std::uint32_t count, sna_handle source,
                                     sna_handle target);
// Appends the source's symbol strings of [first, first + length) (first 1
// and length 0: all) and hands out how their offsets moved.
sna_error_code sna_copy_symbol_block(std::uint32_t first, std::uint32_t length, sna_handle source,
                                     sna_handle target, std::vector<sna_symbol_translation>* table);
// The target offset of a source symbol offset by a translation table.
std::uint32_t sna_translate_symbol(const std::vector<sna_symbol_translation>& table, std::uint32_t offset);
// Gives a target without names count - 1 empty names linked as a balanced,
// right-threaded tree; the caller fills them in name order.
sna_error_code sna_create_search_tree(std::uint32_t count, sna_handle target);

// --- Text forms and dumps (sna_text.cpp) -----------------------------------------------------

const char* sna_get_node_type_string(int code);
const char* sna_get_node_attribute_string(int code);
const char* sna_get_device_type_string(int code);
const char* sna_get_tag_type_string(int code);
const char* sna_get_direction_string(int code);
// "Version <number> <date>" of this library ("RC" mark when FULL_VERSION is on).
const char* sna_version_text();
// Writes the readable dump of the netlist to path.
void sna_dump_snf(const char* path, sna_handle handle);
