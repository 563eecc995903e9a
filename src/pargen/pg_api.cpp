// Parser entry points: environment set-up, the three parse calls, freeing a
// tree, nesting, and the module entry.
#include <cstring>

#include "genlib/ge_module.h"
#include "msgw/msg.h"
#include "pargen/pg_internal.h"

namespace {

// Each parse call checks the environment, start node and table, clears the per-parse state, points
// the environment at its input and evaluates the start node. The tree is not returned by the
// matcher: marks append to the environment during the match, and the calls hand back its head. All
// state lives in pg_env, so pg_init comes first, then the callback setters, then the table load,
// then parses. Saving and restoring swap the input and tables held there for a nested use.
constexpr msg_id PG_BAD_SETTER = 0x49160002;
constexpr msg_id PG_NO_ENVIRONMENT = 0x49160003;

void pg_msg_msg(msg_id id, ...) {
  // A report can come before pg_qls_init has run, so the texts are registered here too.
  pg_register_string_table();
  va_list args;
  va_start(args, id);
  msg_vmsg(0, id, args);
  va_end(args);
}


// Starts a new parse: empty tree and pool, no error mode, no storing.
void reset_parse(pg_env* env) {
  // The pool pointers are dropped, not freed: an earlier tree belongs to the caller until
  // pg_free_tree. The fatal flag and the input position stay as they are.
  env->tree_head = nullptr;
  env->tree_tail = nullptr;
  env->pool_block = nullptr;
  env->pool_used = 0;
  env->pool_capacity = 0;
  env->pool_last = nullptr;
  env->error_mode = 0;
  env->storing = 0;
  env->case_sensitive = 1;
  env->look_ahead = 0;
  env->store = nullptr;
  env->depth = 0;
}

bool ready_to_parse(pg_env* env, int start) {
  if (env->nodes == nullptr) {
    env->internal_error(env, "PG not initialized");
    return false;
  }
  if (start < 0 || static_cast<std::uint32_t>(start) >= env->node_count) {
    env->internal_error(env, "Start node outside the grammar table");
    return false;
  }
  return true;
}

// Evaluates the start node with the caller's line counter.
void run_parse(pg_env* env, int start, int* line) {
  // A fatal error from an earlier parse blocks later ones until pg_finish clears the flag; the
  // caller's line then stays unchanged.
  if (env->fatal) return;
  env->line = line ? *line : 1;
  // The match result is dropped, so a failed match reaches the caller only through the callbacks
  // and the tree.
  pg_process_expression(env, start);
  if (line) *line = env->line;
}

// Sets up buffered input; a new stream or descriptor starts a fresh buffer.
void select_buffered_input(pg_env* env, int kind, std::FILE* stream, int descriptor) {
  env->input_kind = kind;
  env->stream = stream;
  env->descriptor = descriptor;
  bool same = kind == PG_INPUT_STREAM ? stream == env->last_stream : descriptor == env->last_descriptor;
  // Characters already buffered but not yet parsed would be lost by a refill, so the same source
  // keeps its cursor and its end state.
  if (same && env->input_end != nullptr) return;
  env->last_stream = kind == PG_INPUT_STREAM ? stream : nullptr;
  env->last_descriptor = kind == PG_INPUT_DESCRIPTOR ? descriptor : -1;
  env->at_end = 0;
  // With input_end null, pg_read_file copies no look-back, so characters of the previous source
  // cannot be put back into this one.
  env->input_end = nullptr;
  env->cursor = nullptr;
  pg_read_file(env);
}

pg_tree* buffered_parse(pg_env* env, int kind, std::FILE* stream, int descriptor, int start, int* line) {
  if (!ready_to_parse(env, start)) return nullptr;
  reset_parse(env);
  select_buffered_input(env, kind, stream, descriptor);
  run_parse(env, start, line);
  return env->tree_head;
}

}  // namespace

void pg_environment_error(const char* name) { pg_msg_msg(PG_NO_ENVIRONMENT, name); }
void pg_setter_error(const char* name) { pg_msg_msg(PG_BAD_SETTER, name); }

void pg_set_fatal(pg_env* env, const char* text) {
  // The text goes through "%s" so that a percent sign in it is not taken as a format.
  env->fatal_error(env, "%s", text);
  env->fatal = 1;
}

pg_env* pg_init(pg_env* env) {
  if (env == nullptr) {
    pg_environment_error("pg_init");
    return nullptr;
  }
  // This also clears the callbacks and forgets any table or buffer without freeing it, so run
  // pg_finish before reusing a record.
  std::memset(env, 0, sizeof *env);
  env->line = 1;
  env->case_sensitive = 1;
  // 0 is a valid descriptor, so -1 stands for none.
  env->descriptor = -1;
  env->last_descriptor = -1;
  return env;
}

// The function name becomes the reported text, as in "pg_set_alloc()". A null callback is reported
// but still stored.
#define PG_SETTER(fn, field, type)        \
  pg_env* fn(pg_env* env, type f) {       \
    if (env == nullptr) {                 \
      pg_environment_error(#fn "()");     \
      return nullptr;                     \
    }                                     \
    if (f == nullptr) pg_setter_error(#fn "()"); \
    env->field = f;                       \
    return env;                           \
  }

PG_SETTER(pg_set_alloc, alloc, pg_alloc_func)
PG_SETTER(pg_set_free, free, pg_free_func)
PG_SETTER(pg_set_parser_fatal_error, fatal_error, pg_fatal_func)
PG_SETTER(pg_set_parser_internal_error, internal_error, pg_text_func)
PG_SETTER(pg_set_parser_grammar_error, grammar_error, pg_text_func)
#undef PG_SETTER

void pg_set_parser_syntax_error(pg_env* env, pg_syntax_func f) {
  if (env == nullptr) {
    pg_environment_error("pg_set_parser_syntax_error()");
    return;
  }
  if (f == nullptr) pg_setter_error("pg_set_parser_syntax_error()");
  env->syntax_error = f;
}

pg_tree* pg_sparse(pg_env* env, char* text, int start, int* line) {
  if (env == nullptr) {
    pg_environment_error("pg_sparse");
    return nullptr;
  }
  if (!ready_to_parse(env, start) || text == nullptr) return nullptr;
  reset_parse(env);
  // A string is read in place; the buffered input of a stream stays as it
  // was, so a later parse of that stream goes on where it stopped.
  int kind = env->input_kind;
  unsigned char* cursor = env->cursor;
  unsigned char* first = env->input_start;
  unsigned char* end = env->input_end;
  int at_end = env->at_end;
  std::size_t length = std::strlen(text);
  auto* s = reinterpret_cast<unsigned char*>(text);
  // The string kind keeps the matcher from refilling at the end marker.
  env->input_kind = PG_INPUT_STRING;
  env->cursor = env->input_start = s;
  env->input_end = s + length;
  env->at_end = 0;
  // The marker replaces the terminator during the parse: "ab" becomes a, b, 0xFF with input_end at
  // offset 2. The text must therefore be writable, and a 0xFF byte inside it ends the input early.
  s[length] = 0xFF;
  run_parse(env, start, line);
  s[length] = '\0';
  env->input_kind = kind;
  env->cursor = cursor;
  env->input_start = first;
  env->input_end = end;
  env->at_end = at_end;
  // After a fatal error the partial tree is freed and null returned, whereas buffered_parse
  // returns what was marked so far.
  if (env->fatal && env->tree_head != nullptr) {
    pg_free_blocks(env, env->tree_head);
    reset_parse(env);
  }
  return env->tree_head;
}

pg_tree* pg_fparse(pg_env* env, std::FILE* stream, int start, int* line) {
  if (env == nullptr) {
    pg_environment_error("pg_fparse");
    return nullptr;
  }
  return buffered_parse(env, PG_INPUT_STREAM, stream, -1, start, line);
}

pg_tree* pg_parse(pg_env* env, int descriptor, int start, int* line) {
  if (env == nullptr) {
    pg_environment_error("pg_parse");
    return nullptr;
  }
  return buffered_parse(env, PG_INPUT_DESCRIPTOR, nullptr, descriptor, start, line);
}

pg_env* pg_free_tree(pg_env* env, pg_tree* tree) {
  if (env == nullptr) {
    pg_environment_error("pg_free_tree");
    return nullptr;
  }
  pg_free_blocks(env, tree);
  // Only the current tree resets the parse state, which would otherwise point into freed blocks;
  // freeing an older tree leaves the current one usable.
  if (tree != nullptr && tree == env->tree_head) reset_parse(env);
  return env;
}

pg_saved_state* pg_save(pg_env* env) {
  if (env == nullptr) {
    pg_environment_error("pg_save");
    return nullptr;
  }
  // Allocating before anything moves leaves input and tables in place on failure. The record is
  // filled by position below, so its order must match the fields of pg_saved_state.
  auto* s = static_cast<pg_saved_state*>(env->alloc(env, sizeof(pg_saved_state)));
  if (s == nullptr) {
    pg_set_fatal(env, "Out of memory");
    return nullptr;
  }
  *s = pg_saved_state{env->descriptor,     env->last_descriptor, env->stream,     env->last_stream,
                      env->input_buffer,   env->cursor,          env->nodes,      env->terminal_texts,
                      env->error_texts,    env->input_kind,      env->node_count, env->terminal_size,
                      env->error_size,     env->input_start,     env->input_end,  env->at_end,
                      env->aids};
  // Ownership has moved to the record; clearing the pointers keeps a nested pg_finish from
  // releasing the saved buffer and tables.
  env->descriptor = env->last_descriptor = -1;
  env->stream = env->last_stream = nullptr;
  env->input_buffer = env->cursor = env->input_start = env->input_end = nullptr;
  env->nodes = nullptr;
  env->terminal_texts = env->error_texts = nullptr;
  env->aids = nullptr;
  env->input_kind = 0;
  env->node_count = env->terminal_size = env->error_size = 0;
  env->at_end = 0;
  return s;
}

int pg_restore(pg_env* env, pg_saved_state* s) {
  if (env == nullptr) {
    pg_environment_error("pg_restore");
    return 0;
  }
  // The nested table and buffer must go before the saved pointers come back, or pg_finish would
  // release the saved ones. With a null record this is all that happens.
  pg_finish(env);
  if (s == nullptr) return 0;
  env->descriptor = s->descriptor;
  env->last_descriptor = s->last_descriptor;
  env->stream = s->stream;
  env->last_stream = s->last_stream;
  env->input_buffer = s->input_buffer;
  env->cursor = s->cursor;
  env->nodes = s->nodes;
  env->terminal_texts = s->terminal_texts;
  env->error_texts = s->error_texts;
  env->input_kind = s->input_kind;
  env->node_count = s->node_count;
  env->terminal_size = s->terminal_size;
  env->error_size = s->error_size;
  env->input_start = s->input_start;
  env->input_end = s->input_end;
  env->at_end = s->at_end;
  env->aids = s->aids;
  // The record came from the alloc callback in pg_save and is spent here, so it can be restored
  // only once.
  env->free(env, s);
  return 1;
}

int pg_DllEntry() { return 1; }

int pg_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 22, 0x8000, 0x8000, "pg");
  return 1;
}

int pg_qls_init() {
  // Registration is done once, so it does not matter whether a message came first.
  pg_register_string_table();
  return 1;
}
