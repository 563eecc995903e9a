// The text editor's records and the steps its services share.  Other modules
// include ted.h only; this header is for the module's own sources and tests.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>
#include <string>

#include "tedw/ted.h"

// ---------------------------------------------------------------------------
// Memory service: instance tables and the line store (tedu_mem.cpp).
// ---------------------------------------------------------------------------

// The five record tables of the memory service.
enum ted_mem_table : int {
  TED_MEM_TABLE_MEM = 0,  // memory instances
  TED_MEM_TABLE_DOC = 1,  // documents
  TED_MEM_TABLE_DSP = 2,  // display instances (records sized by the display layer)
  TED_MEM_TABLE_IO = 3,   // file instances
  TED_MEM_TABLE_ERR = 4,  // message-service instances
};
inline constexpr int TED_MEM_TABLES = 5;

// One entry of mem_table.
struct ted_mem_table_entry {
  std::uint32_t element_size;
  std::uint32_t element_count;
  void* table;
};
extern ted_mem_table_entry mem_table[TED_MEM_TABLES];

// The six line classes.
inline constexpr int TED_LINE_TYPES = 6;
// A slot's bytes: the class size, except that the top class holds one more
// record byte than its size says, so that a line of 2028 characters (a head
// of 20 bytes, the text and its NUL: 2049 bytes) fits the 2048 class.
inline constexpr std::uint32_t TED_TOP_SLOT_BYTES = 2052;

struct ted_mem_line_type {
  std::uint32_t line_size;      // the class size callers are told
  std::uint32_t slot_bytes;     // the bytes a slot holds for the line
  std::uint32_t slots;          // slots per block (slot 0 unused)
  std::uint32_t block_bytes;    // header and every slot
};
extern ted_mem_line_type mem_line_table[TED_LINE_TYPES + 1];  // index = line type 1 to 6

// Slot header: three 32-bit words before the line's bytes.
struct ted_line_slot {
  std::uint32_t next_free;     // next free slot of the block, 0 at the end (0 while in use)
  std::uint32_t block_number;  // 0-based position of the block in its type's list
  std::uint32_t index;         // the slot's own index
};
static_assert(sizeof(ted_line_slot) == 12);

// A line block: its header, then the slots.  A block's slots are handed
// out in order, each set up as it first goes (a new block's memory is not
// walked slot by slot); a freed slot goes on the block's free chain, which
// is taken from before the slots never handed out.
struct ted_line_block {
  std::uint32_t first_free;          // first slot of the free chain, 0 when it is empty
  std::uint32_t in_open_list;        // 1 while on its type's list of blocks with room
  ted_line_block* next;              // next block of the type, in the order made
  ted_line_block* next_open;         // next block of the type with a free slot
  std::uint32_t unused;              // first slot never handed out (the type's slot count when none is left)
  std::uint32_t number;              // 0-based position of the block in its type's list
};

struct ted_mem_instance {
  std::uint16_t owner;  // message-service instance of the document
  std::uint8_t live;
  ted_line_block* heads[TED_LINE_TYPES + 1];  // first block of each type (index 1 to 6)
  ted_line_block* tails[TED_LINE_TYPES + 1];  // last block of each type
  std::uint32_t block_counts[TED_LINE_TYPES + 1];
  // Blocks of each type that have a free slot, most recently opened first:
  // allocating a line takes the first, so loading n lines costs n steps.
  ted_line_block* open[TED_LINE_TYPES + 1];
  std::uint32_t free_link;
};

// The slot header of a line pointer handed out by the line store.
ted_line_slot* ted_u_mem_slot_of(void* line);
// The head of a type's list of blocks with a free slot.
ted_line_block* ted_u_mem_get_first_open_block(ted_mem_id mem, int type);
// The record count of a table (0 when it has none).
std::uint32_t ted_u_mem_get_count(int table);
// Test seam: the next `allowed` allocations of the memory service succeed
// and the ones after them fail as when memory runs out; -1 lifts the limit.
void ted_u_mem_set_fail_after(long allowed);

// ---------------------------------------------------------------------------
// Instance pools on the memory service's tables (the memory, message and
// file services): 16-bit ids, id 0 never handed out, growth by 10 records,
// the most recently freed id reused first.
// ---------------------------------------------------------------------------

struct ted_pool_info {
  std::uint32_t first_free;  // 0 = no freed id
  std::uint32_t count;       // ids in the table
};

// Takes an id from the pool of table `table` whose records keep their free
// link at `link_offset` and their live byte at `live_offset`: 0 when the
// table cannot grow (the table and pool then stay as they were).
std::uint16_t ted_u_pool_create(int table, ted_pool_info& info, std::size_t link_offset, std::size_t live_offset);
// Returns an id to its pool.
void ted_u_pool_delete(int table, ted_pool_info& info, std::uint16_t id, std::size_t link_offset,
                       std::size_t live_offset);
// The record of an id, or null when the id is not live.
inline void* ted_u_pool_record(int table, std::uint16_t id, std::size_t live_offset) {
  const ted_mem_table_entry& t = mem_table[table];
  if (id == 0 || id >= t.element_count || t.table == nullptr) return nullptr;
  auto* rec = static_cast<unsigned char*>(t.table) + std::size_t{id} * t.element_size;
  return rec[live_offset] != 0 ? rec : nullptr;
}

// The bytes from one slot of a block of the line type to the next: the
// slot's head and the bytes it holds for the line.
inline std::uint32_t ted_u_mem_slot_stride(int type) {
  return sizeof(ted_line_slot) + mem_line_table[type].slot_bytes;
}

// Slot `index` of a block of the line type (slot 0 is never handed out).
inline ted_line_slot* ted_u_mem_slot_at(ted_line_block* block, int type, std::uint32_t index) {
  auto* base = reinterpret_cast<unsigned char*>(block) + sizeof(ted_line_block);
  return reinterpret_cast<ted_line_slot*>(base + std::size_t{index} * ted_u_mem_slot_stride(type));
}

// The line type of a record request: the smallest class that holds it
// (65 to 128 bytes is type 2, each doubling one more).  Worked out without
// a branch: the lengths of a file's lines fall on either side of a class
// edge at random, and reading a file asks this for every line.
inline int ted_u_mem_type_of_length(std::uint32_t length) {
  // Every request up to 64 bytes counts as 64; past 1024 all is the top class.
  const int type = std::bit_width((length - (length != 0 ? 1u : 0u)) | 63u) - 5;
  return type < TED_LINE_TYPES ? type : TED_LINE_TYPES;
}

// The line store's common case, inline for the callers that take a record
// for every line of a file: a slot of the type from the first block of the
// type with one free, taken off the block's free chain (and the block off
// the list of blocks with room when that was its last).  Null when the
// instance has no such block (or is not live): ted_u_mem_alloc_line then
// opens one, or reports why it cannot.
inline void* ted_u_mem_take_open_line(ted_mem_instance* inst, int type) {
  ted_line_block* block = inst->open[type];
  if (block == nullptr) return nullptr;
  ted_line_slot* s;
  if (block->first_free != 0) {
    s = ted_u_mem_slot_at(block, type, block->first_free);
    block->first_free = s->next_free;
  } else {
    // The next slot never handed out gets its header now.
    s = ted_u_mem_slot_at(block, type, block->unused);
    s->block_number = block->number;
    s->index = block->unused++;
  }
  s->next_free = 0;
  if (block->first_free == 0 && block->unused == mem_line_table[type].slots) {
    // full: off the list of blocks with room
    inst->open[type] = block->next_open;
    block->next_open = nullptr;
    block->in_open_list = 0;
  }
  return s + 1;
}
// The same by the instance's id.
inline ted_mem_instance* ted_u_mem_instance_of(ted_mem_id mem) {
  return static_cast<ted_mem_instance*>(
      ted_u_pool_record(TED_MEM_TABLE_MEM, mem, offsetof(ted_mem_instance, live)));
}
inline void* ted_u_mem_take_open_line(ted_mem_id mem, int type) {
  ted_mem_instance* inst = ted_u_mem_instance_of(mem);
  return inst != nullptr ? ted_u_mem_take_open_line(inst, type) : nullptr;
}

// ---------------------------------------------------------------------------
// Message service (tedu_err.cpp).
// ---------------------------------------------------------------------------

struct ted_err_instance {
  std::uint16_t io_id;
  std::uint8_t live;
  std::uint32_t free_link;
};

// Kinds of a prepared message.
enum ted_msg_kind : int {
  TED_MSG_INTERNAL = 0,
  TED_MSG_STATEMENT = 1,
  TED_MSG_HELP = 2,
  TED_MSG_QUESTION = 3,
  TED_MSG_YES_NO = 6,
  TED_MSG_CANCEL = 7,
  TED_MSG_DEBUG = 8,
};

inline constexpr int TED_LAST_MSG_SIZE = 1024;
extern char last_msg[TED_LAST_MSG_SIZE];
extern int last_msg_type;

// One row of the message-code table: the code, its kind, its message and
// the arguments its text takes ('s' a text, 'd' a number), in order.
struct ted_msg_code_row {
  int code;
  int kind;
  std::uint32_t id;
  const char* args;
};
// The table's rows and their number.
const ted_msg_code_row* ted_u_err_code_rows(int* count);

// Internal checks: each source file names itself for the reports.
#define TED_MUST(condition, code) ((condition) ? 1 : ted_u_err_must(0, (code), TED_UNIT, __LINE__))

// ---------------------------------------------------------------------------
// File service (tedu_io.cpp).
// ---------------------------------------------------------------------------

inline constexpr int TED_IO_SLOTS = 4;
inline constexpr int TED_IO_NAME_SIZE = 1028;
inline constexpr int TED_IO_BUFFER_SIZE = 5000;

enum ted_io_mode : int { TED_IO_CLOSED = 0, TED_IO_READ = 1, TED_IO_WRITE = 2 };

struct ted_io_slot {
  std::int32_t mode;
  char file_name[TED_IO_NAME_SIZE];
  int fd;                  // the open file, -1 when closed
  char* target;            // writing: the file the temporary file replaces
  char* temp;              // writing: the temporary file beside it
  std::uint32_t file_mode; // writing: the permission bits the file keeps
  std::uint8_t complete;   // writing: everything was written and flushed
};

struct ted_io_instance {
  ted_io_slot slots[TED_IO_SLOTS];
  std::uint16_t err_id;
  std::uint8_t live;
  std::uint32_t free_link;
};

// Reading without a copy: up to `*count` of the next bytes of the file
// being read, where they lie in the file service's buffers; `*count` says
// how many (0 with `*end_of_file` set at the end of the file).  The bytes
// stay there, and may be changed in place, until the next read of the
// file.  Null after a read error, which is reported.
char* ted_u_io_read_in_place(ted_io_id io, int slot, std::uint32_t* count, int* end_of_file);
// Writing without a copy: room for at least `want` bytes (`*room` says how
// many) at the end of what the stream of the file being written has taken;
// ted_u_io_write_taken then hands the first `count` bytes put there to the
// stream, after everything handed over before.  Null, and 0, after a
// failed write, which is reported.
char* ted_u_io_write_room(ted_io_id io, int slot, std::uint32_t want, std::uint32_t* room);
int ted_u_io_write_taken(ted_io_id io, int slot, std::uint32_t count);
// Test seam: makes the file service's writes (short writes) or its closing
// of a written file fail as a full disk would.
enum ted_io_fault : int { TED_IO_FAULT_NONE = 0, TED_IO_FAULT_WRITE = 1, TED_IO_FAULT_CLOSE = 2 };
void ted_u_io_set_fault(int fault);
// The bytes the file service has handed to the stream of the file being
// written (the stream gathers them for the disk).
std::uint64_t ted_u_io_get_stream_bytes();

// ---------------------------------------------------------------------------
// Document store (tedb_*.cpp).
// ---------------------------------------------------------------------------

inline constexpr int TED_MAX_LINE_LENGTH = 2028;  // characters a stored line may hold
inline constexpr int TED_LINE_HEAD = 20;           // bytes before a line's text
inline constexpr int TED_PATH_SIZE = 1025;         // 1024 characters and the NUL
inline constexpr int TED_FIND_SIZE = 128;          // 127 characters and the NUL
inline constexpr std::uint32_t TED_SHARED = 3;     // use stamp of what both tables share
inline constexpr std::uint32_t TED_BLOCK_ENTRY_STEP = 10;

// One stored line: its head, then its text and NUL.
struct ted_line {
  std::uint32_t use_stamp;
  std::uint8_t start_state;   // colour state where the line begins
  std::uint8_t end_state[4];  // colour state where it ends, per start state 0 to 3
  std::uint8_t spare[3];
  std::uint32_t alloc_size;   // the class size the line store granted
  std::uint32_t spare2;       // keeps the head at the 20 bytes requests count
  char* text() { return reinterpret_cast<char*>(this) + TED_LINE_HEAD; }
  const char* text() const { return reinterpret_cast<const char*>(this) + TED_LINE_HEAD; }
};
static_assert(sizeof(ted_line) == TED_LINE_HEAD);

// One entry of a table's block array.
struct ted_lineblock {
  std::uint32_t count;      // lines held, in slots 1 to count
  std::uint32_t use_stamp;
  std::uint16_t next;       // next block of the chain, 0 at the end
  ted_line** lines;         // ted_max_lineblock_size slots
};

struct ted_uselist {
  std::uint32_t first;       // first block
  std::uint32_t last;        // last block
  std::uint32_t first_free;  // first free block entry
  std::uint32_t allocated;   // block entries allocated
};

struct ted_line_table {
  std::uint32_t line_count;
  std::int32_t max_col;
  std::int32_t block_count;
  std::int32_t orig_col;
  std::int32_t insert_mode;
  std::int32_t select_mode;
  ted_point prev_free_point;
  std::int32_t word_col;
  ted_point free_point;
  ted_point anchor_point;
  ted_point prev_anchor_point;
  ted_point sel_anchor_start;
  ted_point sel_anchor_end;
  std::int32_t color_state_region_start;
  std::int32_t color_state_region_end;
  std::int32_t color_states_are_valid_flag;
  ted_lineblock* blocks;
};

struct ted_doc {
  std::int32_t use_count;
  std::int32_t modified_flag;
  std::int64_t time;
  char filename[TED_PATH_SIZE];
  ted_uselist info_uselist;
  ted_uselist undo_uselist;
  std::int32_t command_type;
  ted_line_table info;
  ted_line_table undo;
  std::uint32_t use_info;
  std::uint32_t use_undo;
  ted_io_id io_id;
  ted_mem_id mem_id;
  ted_err_id err_id;
  char find_str[TED_FIND_SIZE];
  char replace_str[TED_FIND_SIZE];
  std::int32_t stop_line;
  std::int32_t stop_col;
  std::uint16_t next_instance;
  ted_point last_edit;
  const ted_color_scheme* color_scheme;
  std::uint8_t live;
  std::uint8_t crlf;  // the file's lines end in CR LF: read without the CR, written with it
  std::uint32_t lines_cut;  // lines the read cut (too long, or a NUL): a save over the file loses their rest
};

extern ted_doc* ted_db_inst_table;
extern ted_uselist ted_db_uselist;
extern std::uint32_t ted_max_lineblock_size;

// Whether the number names a live document.
inline bool ted_b_doc_live(ted_doc_id document) {
  return document != 0 && document < ted_db_uselist.allocated && ted_db_inst_table != nullptr &&
         ted_db_inst_table[document].live != 0;
}
// After an internal error, a scratch record for a number that names no live
// document, so that a caller's reads and writes stay harmless.
ted_doc& ted_b_bad_doc();
// The document of a number.
inline ted_doc& ted_b_doc(ted_doc_id document) {
  return ted_b_doc_live(document) ? ted_db_inst_table[document] : ted_b_bad_doc();
}

// The info table (type 1) or the undo table (type 2); null after an
// internal error for any other type.
ted_line_table* ted_b_get_table(ted_doc_id document, int type);
ted_uselist* ted_b_get_uselist(ted_doc_id document, int type);
// Locates line n: its block and slot; 0 only for counts that contradict each other.
int ted_b_find_line(ted_line_table* table, ted_uselist* uselist, std::uint32_t n, std::uint32_t* block,
                    std::uint32_t* slot);
// The stored line n of the info table, or null after an internal error.
ted_line* ted_b_get_memline(ted_doc_id document, std::uint32_t n);
// The same without the internal error.
ted_line* ted_b_peek_memline(ted_doc_id document, std::uint32_t n);
int ted_b_create_table_rec(ted_doc_id document, ted_line_table* table, ted_uselist* uselist, std::uint32_t block,
                           std::uint32_t* new_block);
int ted_b_split_lineblock(ted_doc_id document, ted_line_table* table, ted_uselist* uselist, std::uint32_t block);
int ted_b_store_in_info_table(ted_doc_id document, ted_line_table* table, std::uint32_t n, std::uint32_t slot,
                              std::uint32_t block, const char* text, std::size_t length);
int ted_b_store_line_in_memory(ted_doc_id document, ted_line_table* table, std::uint32_t n, std::uint32_t block,
                               std::uint32_t slot, const char* text, std::size_t length);
// Inserts a line of `length` characters as line n (the text need not end in a NUL).
int ted_b_add_line_n_to_db(ted_doc_id document, const char* text, std::size_t length, std::uint32_t n);
// A line's text and length, as ted_b_append_lines takes them.
struct ted_text_span {
  const char* text;
  std::size_t length;
};
// Appends the lines (each of at most TED_MAX_LINE_LENGTH characters, no
// NUL among them) after the document's last line, as ted_b_add_line_n_to_db
// would one by one; 0 when one could not be stored (reported, and the lines
// before it stay).  The bytes from each line's text up to `readable_end`
// may be read (a line's copy reads a little past its end where it can).
int ted_b_append_lines(ted_doc_id document, const ted_text_span* lines, std::size_t count,
                       const char* readable_end);
void ted_b_clear_table(ted_lineblock* blocks, std::uint32_t entries);
// A new or grown line record of the info table, or null.
ted_line* ted_b_alloc_line(ted_doc_id document, std::uint32_t n, std::uint32_t wanted, ted_line* old);
ted_line* ted_b_realloc_line(ted_doc_id document, std::uint32_t n, std::uint32_t wanted, ted_line* old,
                             std::uint32_t* granted);
ted_line** ted_b_alloc_lineblock();
ted_lineblock* ted_b_alloc_table(std::uint32_t entries);
int ted_b_realloc_table(ted_line_table* table, ted_uselist* uselist);
void ted_b_free_table(ted_doc_id document, int type);
void ted_b_free_memory(void* block);

// Undo steps (tedb_undo.cpp).
int ted_b_free_undo_table(ted_doc_id document);
int ted_b_free_undo_lines(ted_doc_id document, ted_lineblock& block);
int ted_b_reset_info_table(ted_doc_id document);
int ted_b_reset_info_lines(ted_doc_id document, ted_lineblock& block);
int ted_b_create_undo_table(ted_doc_id document);
int ted_b_maintain_table(ted_doc_id document, std::uint32_t block);
std::uint32_t ted_b_find_undo_rec_id(ted_doc_id document, ted_line** lines);
int ted_b_maintain_line(ted_doc_id document, std::uint32_t block, std::uint32_t slot);

// Reading a file: the state kept between chunks.
struct ted_read_state {
  char carry[TED_MAX_LINE_LENGTH + 2];  // the unfinished line
  std::uint32_t carry_length;
  std::uint32_t next_line;              // number of the next line to add
  bool dropping;                        // the rest of a cut line is being dropped
  bool line_started;                    // the unfinished line has a byte in the file
  bool strip_cr;                        // a CR before a line feed is taken off the line
  std::uint32_t crlf_lines;             // lines that ended in CR LF
  std::uint32_t cut_lines;              // lines cut (too long, or a NUL in them)
  std::uint32_t lf_lines;               // lines that ended in a line feed alone
  std::vector<std::uint32_t> stripped;  // the lines whose CR was taken off
};
int ted_b_add_buffer_to_db(ted_doc_id document, const char* chunk, std::size_t length, ted_read_state& state,
                           int end_of_file);

// Appends the plain-text form of the text between two ordered points (tedb_clip.cpp).
void ted_b_copy_selected_area(ted_doc_id document, ted_point start, ted_point end, std::string& buffer);
// Appends the rows of a column block between its endpoints in the private
// block-text form (tabs kept, each row ended by a NUL) and as plain text
// (tabs expanded, each row ended by CR LF) (tedb_blok.cpp).
void ted_b_blok_get_private_text(ted_doc_id document, ted_point start, ted_point end, std::string& buffer,
                                 int tab_width);
void ted_b_blok_get_display_text(ted_doc_id document, ted_point start, ted_point end, std::string& buffer,
                                 int tab_width);

// Word motion steps (tedb_point.cpp).
int ted_b_isspace(int c);
int ted_b_ispunct(int c);
