// The character source: a string read in place, or a stream or descriptor
// read through a buffer that keeps 64 characters of look-back.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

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

namespace {

// The bytes that follow the buffered input, read from a stream or
// descriptor that can seek and given back to it, until a word after blanks
// is whole (or the input ends): a word that runs past the buffer's end is
// reported whole, wherever the buffer's blocks happen to fall.
std::string read_ahead(pg_env* env) {
  std::string ahead;
  const bool stream = env->input_kind == PG_INPUT_STREAM;
  if (env->fatal || (!stream && env->input_kind != PG_INPUT_DESCRIPTOR)) return ahead;
  if (stream ? std::ftell(env->stream) < 0 : ::lseek(env->descriptor, 0, SEEK_CUR) < 0) return ahead;
  char block[PG_READ_SIZE];
  bool word = false;
  while (ahead.size() < (std::size_t{1} << 16)) {
    std::size_t n = 0;
    if (stream) {
      n = std::fread(block, 1, sizeof block, env->stream);
    } else {
      const ssize_t r = ::read(env->descriptor, block, sizeof block);
      n = r > 0 ? static_cast<std::size_t>(r) : 0;
    }
    ahead.append(block, n);
    std::size_t k = ahead.size() - n;
    while (k < ahead.size() && !word && is_blank(static_cast<unsigned char>(ahead[k]))) ++k;
    word = word || k < ahead.size();
    if (n < sizeof block || (word && ahead.size() - k >= 64)) break;
  }
  const auto back = static_cast<long>(ahead.size());
  if (stream) {
    std::clearerr(env->stream);
    std::fseek(env->stream, -back, SEEK_CUR);
  } else {
    ::lseek(env->descriptor, -back, SEEK_CUR);
  }
  return ahead;
}

}  // namespace

// The next word of the buffered input, for a syntax-error report; nothing
// is consumed.  A word at the buffer's end goes on in what the input holds
// after it.
void pg_next_word(pg_env* env, char* word, int size) {
  int n = 0;
  const unsigned char* p = env->at_end ? nullptr : env->cursor;
  if (p != nullptr) {
    std::string text;
    while (*p != END_MARKER) text += static_cast<char>(*p++);
    if (p == env->input_end) text += read_ahead(env);
    std::size_t k = 0;
    while (k < text.size() && is_blank(static_cast<unsigned char>(text[k]))) ++k;
    while (k < text.size() && static_cast<unsigned char>(text[k]) != END_MARKER &&
           !is_blank(static_cast<unsigned char>(text[k])) && n < size - 1 && n < 64)
      word[n++] = text[k++];
  }
  word[n] = '\0';
}
