// Internal pieces of the parser shared by its source files.
#pragma once

#include <cstddef>
#include <cstdint>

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
inline constexpr unsigned char PG_END_MARKER = 0xFF;

// What one grammar node lets the matcher take in one step, by node index.
struct pg_node_aid {
  std::uint64_t exact[4];   // a range terminal's characters compared case-sensitively
  std::uint64_t folded[4];  // and with case ignored
  // The node alone is a whole chain that matches its terminal once and
  // changes nothing else: no mark, store, case, repetition or recovery.
  std::int32_t plain_terminal;
  // The node marks and stores nothing and keeps the case setting:
  // evaluating it saves and restores nothing (1), and when it also matches
  // once, its match is a single one (2).
  std::int32_t plain_step;
  // For the chain that starts at this node: when first_depth > 0, a next
  // character outside `first` makes the chain fail at once, consuming
  // nothing and changing nothing (no mark, store, report or recovery on
  // the way), through at most first_depth nested chains.
  std::int32_t first_depth;
  std::uint64_t first[4];
};

inline bool pg_in_set(const std::uint64_t* set, int c) {
  return ((set[static_cast<unsigned>(c) >> 6] >> (static_cast<unsigned>(c) & 63)) & 1) != 0;
}

// --- reports (null environment, null setter argument) ---
void pg_environment_error(const char* name);
void pg_setter_error(const char* name);
void pg_set_fatal(pg_env* env, const char* text);

// --- tables ---
// Works out the aids of the loaded table (env->aids stays null without memory).
void pg_build_aids(pg_env* env);

// --- input ---
bool pg_read_file(pg_env* env);
// The next character when the cursor stands on an end marker.
int pg_next_char_at_marker(pg_env* env);
// Makes room for 64 more characters of a store target; false after a
// fatal error (the text is then given back).
bool pg_grow_store(pg_env* env, pg_store_target* t);
void pg_store_unstore(pg_env* env);

inline void pg_do_store(pg_env* env, int c) {
  pg_store_target* t = env->store;
  if (env->error_mode || env->fatal || t == nullptr) return;
  if (t->length == t->capacity && !pg_grow_store(env, t)) return;
  t->text[t->length++] = static_cast<char>(c);
}

inline int pg_next_char(pg_env* env) {
  if (env->at_end || env->cursor == nullptr) return PG_EOF;
  const unsigned char c = *env->cursor;
  if (c == PG_END_MARKER) return pg_next_char_at_marker(env);
  ++env->cursor;
  ++env->consumed;
  if (c == '\n') ++env->line;
  if (env->storing && !env->error_mode) pg_do_store(env, c);
  return c;
}

// Whether the next character is known without reading on and lies outside
// set: false at the end of the input or on a buffer's end marker, where the
// caller matches as usual.
inline bool pg_next_char_misses(const pg_env* env, const std::uint64_t* set) {
  if (env->at_end || env->cursor == nullptr) return false;
  const unsigned char c = *env->cursor;
  return c != PG_END_MARKER && !pg_in_set(set, c);
}

inline void pg_put_back(pg_env* env) {
  if (env->at_end || env->cursor == nullptr || env->cursor <= env->input_start) return;
  --env->cursor;
  --env->consumed;
  if (*env->cursor == '\n') --env->line;
  if (env->storing && !env->error_mode) pg_store_unstore(env);
}
void pg_next_word(pg_env* env, char* word, int size);

// --- pool and tree ---
void* pg_pool_alloc(pg_env* env, std::size_t size);
void pg_free_blocks(pg_env* env, void* first_unit);
pg_tree* pg_mark(pg_env* env, const pg_node& node);
void pg_take_back(pg_env* env, pg_tree* marked, pg_tree* saved_tail);

// --- store ---
void pg_store_begin(pg_store_target* target);
void pg_store_release(pg_env* env, pg_store_target* target);

// --- matching ---
int pg_process_expression(pg_env* env, int start);
int pg_match_node(pg_env* env, const pg_node& node);
int pg_process_match_fail(pg_env* env, const pg_node& node);
