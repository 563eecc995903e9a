// Internal pieces of the parser shared by its source files.
#pragma once

#include <cstddef>

#include "pargen/pg_parser.h"

// The text stored for the innermost marked node being matched: 64
// characters live in place, longer texts grow from the alloc callback.
struct pg_store_target {
  char inline_text[65];
  char* text;   // inline_text or a grown copy
  int length;   // characters stored
  int capacity; // characters that fit before the next growth
};

inline constexpr int PG_EOF = -1;

// --- reports (null environment, null setter argument) ---
void pg_environment_error(const char* name);
void pg_setter_error(const char* name);
void pg_set_fatal(pg_env* env, const char* text);

// --- input ---
bool pg_read_file(pg_env* env);
int pg_next_char(pg_env* env);
void pg_put_back(pg_env* env);
void pg_next_word(pg_env* env, char* word, int size);

// --- pool and tree ---
void* pg_pool_alloc(pg_env* env, std::size_t size);
void pg_free_blocks(pg_env* env, void* first_unit);
pg_tree* pg_mark(pg_env* env, const pg_node& node);
void pg_take_back(pg_env* env, pg_tree* marked, pg_tree* saved_tail);

// --- store ---
void pg_store_begin(pg_store_target* target);
void pg_do_store(pg_env* env, int c);
void pg_store_unstore(pg_env* env);
void pg_store_release(pg_env* env, pg_store_target* target);

// --- matching ---
int pg_process_expression(pg_env* env, int start);
int pg_match_node(pg_env* env, const pg_node& node);
int pg_process_match_fail(pg_env* env, const pg_node& node);
