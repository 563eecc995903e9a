// Table-driven parser: loads a grammar table (.ptf), matches text read from a
// string, a stdio stream or a file descriptor against it and returns the
// list of the nodes the grammar marked.  All memory comes from the caller's
// allocation callback; the caller owns the environment record.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

// One grammar node of a table, 13 big-endian 32-bit integers in the file.
struct pg_node {
  std::int32_t symbol;        // symbol given to a tree node marked here
  std::int32_t operand;       // 0 terminal, 1 end of input, >= 2 sub-expression
  std::int32_t text_offset;   // terminal text in the terminal texts
  std::int32_t kind;          // 2 character ranges, else a literal string
  std::int32_t text_length;   // bytes of the terminal text
  std::int32_t repeat;        // PG_REPEAT_*
  std::int32_t count;         // N of PG_REPEAT_EXACTLY / PG_REPEAT_UP_TO
  std::int32_t error_offset;  // 0 none, else a text in the error texts
  std::int32_t recover;       // PG_RECOVER_*
  std::int32_t store;         // PG_STORE_*
  std::int32_t case_mode;     // 1 case-sensitive, 2 ignore case, else keep
  std::int32_t op;            // PG_OP_*
  std::int32_t next;          // next node of the chain for select / sequence
};
static_assert(sizeof(pg_node) == 52);

enum : std::int32_t {
  PG_OPERAND_TERMINAL = 0,
  PG_OPERAND_EOF = 1,
  PG_KIND_RANGES = 2,
  PG_REPEAT_ONCE = 0,
  PG_REPEAT_OPTIONAL = 1,
  PG_REPEAT_NOT = 2,
  PG_REPEAT_LOOK_AHEAD = 3,
  PG_REPEAT_ANY = 4,
  PG_REPEAT_EXACTLY = 5,
  PG_REPEAT_UP_TO = 6,
  PG_RECOVER_QUIET = 1,
  PG_RECOVER_CONTINUE = 2,
  PG_RECOVER_SKIP = 3,
  PG_RECOVER_CONTINUE2 = 4,
  PG_RECOVER_FAIL = 5,
  PG_STORE_NONE = 0,
  PG_STORE_ON = 1,
  PG_STORE_MARK = 2,
  PG_STORE_MARK_STORE = 3,
  PG_STORE_OFF = 4,
  PG_CASE_SENSITIVE = 1,
  PG_CASE_IGNORE = 2,
  PG_OP_END = 0,
  PG_OP_SELECT = 1,
  PG_OP_SEQUENCE = 2,
};

// One marked node of a parse, in input order.
// The two 32-bit fields share one word: a node takes 24 bytes of the pool.
struct pg_tree {
  pg_tree* next;
  char* text;  // stored text, null when nothing was stored
  std::int32_t line;
  std::int32_t symbol;
};

struct pg_env;
struct pg_store_target;
struct pg_node_aid;

using pg_alloc_func = void* (*)(pg_env* env, std::size_t size);
using pg_free_func = void (*)(pg_env* env, void* block);
using pg_fatal_func = void (*)(pg_env* env, const char* format, ...);
using pg_text_func = void (*)(pg_env* env, const char* text);
using pg_syntax_func = void (*)(pg_env* env, int line, const char* error_text, const char* next_word);

enum : int { PG_INPUT_STRING = 0, PG_INPUT_STREAM = 1, PG_INPUT_DESCRIPTOR = 2 };
inline constexpr int PG_LOOK_BACK = 64;
inline constexpr int PG_READ_SIZE = 1024;
inline constexpr int PG_BUFFER_SIZE = PG_LOOK_BACK + PG_READ_SIZE + 1;
// Nesting of sub-expressions a parse may reach before it stops with a fatal
// error (deep input or a damaged table must not overflow the stack).
inline constexpr int PG_MAX_DEPTH = 1000;

// The parser environment, filled by pg_init and the setters.
struct pg_env {
  pg_node* nodes;
  char* terminal_texts;
  char* error_texts;
  unsigned char* cursor;
  std::uint32_t node_count;
  std::int32_t input_kind;
  std::int32_t line;
  std::int32_t error_mode;
  std::int32_t storing;
  std::int32_t case_sensitive;
  std::int32_t look_ahead;
  pg_store_target* store;  // store target of the innermost marked node
  pg_tree* tree_head;
  std::int32_t descriptor;
  std::FILE* stream;
  std::int32_t last_descriptor;
  std::FILE* last_stream;
  pg_tree* tree_tail;
  unsigned char* pool_block;
  unsigned char* input_buffer;
  std::int32_t pool_used;
  std::int32_t pool_capacity;
  std::int32_t fatal;
  pg_alloc_func alloc;
  pg_free_func free;
  pg_fatal_func fatal_error;
  pg_text_func internal_error;
  pg_text_func grammar_error;
  pg_syntax_func syntax_error;
  // Sizes of the loaded texts, used to check the offsets of the nodes.
  std::uint32_t terminal_size;
  std::uint32_t error_size;
  // Input bookkeeping: the first character that may be put back, the end
  // marker of the buffered input, whether the input has been read to its
  // end, and the characters consumed so far.
  unsigned char* input_start;
  unsigned char* input_end;
  std::int32_t at_end;
  std::int64_t consumed;
  std::int32_t depth;
  // The pool's last allocation, which a failed mark may give back.
  unsigned char* pool_last;
  std::int32_t pool_last_units;
  // What the loaded table's nodes let the matcher take in one step (the
  // characters of each range terminal as a set, and which nodes form a
  // chain of one plain terminal), worked out when the table is loaded;
  // null when there was no memory for it, and every node is then matched
  // step by step.
  pg_node_aid* aids;
};

// Saved input and tables of a nested use (pg_save / pg_restore).
struct pg_saved_state {
  std::int32_t descriptor;
  std::int32_t last_descriptor;
  std::FILE* stream;
  std::FILE* last_stream;
  unsigned char* input_buffer;
  unsigned char* cursor;
  pg_node* nodes;
  char* terminal_texts;
  char* error_texts;
  std::int32_t input_kind;
  std::uint32_t node_count;
  std::uint32_t terminal_size;
  std::uint32_t error_size;
  unsigned char* input_start;
  unsigned char* input_end;
  std::int32_t at_end;
  pg_node_aid* aids;
};

// --- set-up ---
// Clears every field: no table, no input, line 1, case-sensitive, no callbacks.
pg_env* pg_init(pg_env* env);
pg_env* pg_set_alloc(pg_env* env, pg_alloc_func f);
pg_env* pg_set_free(pg_env* env, pg_free_func f);
pg_env* pg_set_parser_fatal_error(pg_env* env, pg_fatal_func f);
pg_env* pg_set_parser_internal_error(pg_env* env, pg_text_func f);
pg_env* pg_set_parser_grammar_error(pg_env* env, pg_text_func f);
void pg_set_parser_syntax_error(pg_env* env, pg_syntax_func f);

// --- tables ---
// Loads the grammar table at path; 1 loaded, 0 failed (fatal-error callback).
int pg_start(pg_env* env, const char* path);
// Gives back the table and the input buffer and clears the fatal flag; 1.
int pg_finish(pg_env* env);

// --- parsing ---
// Parses a terminated string from grammar node start; line is in/out.
pg_tree* pg_sparse(pg_env* env, char* text, int start, int* line);
// Parses a stdio stream, going on where the last parse of it stopped.
pg_tree* pg_fparse(pg_env* env, std::FILE* stream, int start, int* line);
// Parses a file descriptor, going on where the last parse of it stopped.
pg_tree* pg_parse(pg_env* env, int descriptor, int start, int* line);
// Gives back every pool block of the parse whose tree this is.
pg_env* pg_free_tree(pg_env* env, pg_tree* tree);

// --- nesting ---
// Moves input and tables aside so another table and input can be used.
pg_saved_state* pg_save(pg_env* env);
// Releases the nested use and moves the saved input and tables back; 1.
int pg_restore(pg_env* env, pg_saved_state* saved);

// --- module entry ---
struct mapp_attrib_rec;
int pg_DllEntry();
// Fills the module attributes: module 22, library module, prefix "pg".
int pg_qls_attributes(mapp_attrib_rec* record);
int pg_qls_init();
// Registers the parser's message texts (module 22); done once.
void pg_register_string_table();
