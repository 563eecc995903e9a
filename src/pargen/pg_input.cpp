// The character source: a string read in place, or a stream or descriptor
// read through a buffer that keeps 64 characters of look-back.
#include <unistd.h>

#include <cstring>

#include "pargen/pg_internal.h"

namespace {

constexpr unsigned char END_MARKER = PG_END_MARKER;

bool allocate_buffer(pg_env* env) {
  if (env->input_buffer != nullptr) return true;
  env->input_buffer = static_cast<unsigned char*>(env->alloc(env, PG_BUFFER_SIZE));
  if (env->input_buffer == nullptr) {
    pg_set_fatal(env, "Out of memory");
    return false;
  }
  std::memset(env->input_buffer, 0, PG_BUFFER_SIZE);
  return true;
}

// Reads up to one block behind the look-back area; the count read.
std::size_t read_block(pg_env* env, unsigned char* into) {
  if (env->input_kind == PG_INPUT_STREAM) return std::fread(into, 1, PG_READ_SIZE, env->stream);
  ssize_t n = ::read(env->descriptor, into, PG_READ_SIZE);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Refills the buffer; false when nothing more could be read.
bool pg_read_file(pg_env* env) {
  if (env->input_kind != PG_INPUT_STREAM && env->input_kind != PG_INPUT_DESCRIPTOR) {
    env->internal_error(env, "Bad pg_file_input in pg_read_file()");
    return false;
  }
  bool had_fill = env->input_buffer != nullptr && env->input_end != nullptr;
  if (!allocate_buffer(env)) return false;
  unsigned char* data = env->input_buffer + PG_LOOK_BACK;
  if (had_fill) std::memmove(env->input_buffer, env->input_end - PG_LOOK_BACK, PG_LOOK_BACK);
  std::size_t n = read_block(env, data);
  env->input_start = env->input_buffer;
  env->cursor = data;
  env->input_end = data + n;
  *env->input_end = END_MARKER;
  return n > 0;
}

int pg_next_char_at_marker(pg_env* env) {
  unsigned char c = *env->cursor;
  while (c == END_MARKER) {
    bool refill = env->cursor == env->input_end && env->input_kind != PG_INPUT_STRING && !env->fatal;
    if (!refill || !pg_read_file(env)) {
      env->at_end = 1;
      return PG_EOF;
    }
    c = *env->cursor;
  }
  ++env->cursor;
  ++env->consumed;
  if (c == '\n') ++env->line;
  if (env->storing && !env->error_mode) pg_do_store(env, c);
  return c;
}

// The next word of the buffered input, for a syntax-error report; nothing
// is consumed.
void pg_next_word(pg_env* env, char* word, int size) {
  int n = 0;
  const unsigned char* p = env->at_end ? nullptr : env->cursor;
  if (p != nullptr) {
    while (*p != END_MARKER && is_blank(*p)) ++p;
    while (*p != END_MARKER && !is_blank(*p) && n < size - 1 && n < 64) word[n++] = static_cast<char>(*p++);
  }
  word[n] = '\0';
}
