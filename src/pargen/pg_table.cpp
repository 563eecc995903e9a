// Loading and releasing grammar tables.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "pargen/pg_internal.h"

namespace {

// Reads exactly size bytes; false on a short read or an error.
bool read_all(int fd, void* data, std::size_t size) {
  auto* p = static_cast<unsigned char*>(data);
  while (size > 0) {
    ssize_t n = ::read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

bool read_be32(int fd, std::uint32_t* value) {
  unsigned char b[4];
  if (!read_all(fd, b, 4)) return false;
  *value = be32(b);
  return true;
}

void give_back(pg_env* env, void* block) {
  if (block != nullptr) env->free(env, block);
}

void release_tables(pg_env* env) {
  give_back(env, env->nodes);
  give_back(env, env->terminal_texts);
  give_back(env, env->error_texts);
  give_back(env, env->aids);
  env->aids = nullptr;
  env->nodes = nullptr;
  env->terminal_texts = nullptr;
  env->error_texts = nullptr;
  env->node_count = 0;
  env->terminal_size = 0;
  env->error_size = 0;
}

enum class Load { ok, io, memory, bad };

// Reads a byte count and that many bytes into a terminated text of its own.
Load read_texts(pg_env* env, int fd, std::uint64_t left, char** text, std::uint32_t* size) {
  if (!read_be32(fd, size)) return Load::io;
  if (*size > left) return Load::io;
  *text = static_cast<char*>(env->alloc(env, std::size_t{*size} + 1));
  if (*text == nullptr) return Load::memory;
  if (!read_all(fd, *text, *size)) return Load::io;
  (*text)[*size] = '\0';
  return Load::ok;
}

Load read_nodes(pg_env* env, int fd, std::uint64_t file_size) {
  std::uint32_t count = 0;
  if (!read_be32(fd, &count)) return Load::io;
  std::uint64_t bytes = std::uint64_t{count} * sizeof(pg_node);
  if (bytes + 4 > file_size) return Load::io;
  env->nodes = static_cast<pg_node*>(env->alloc(env, bytes == 0 ? 1 : bytes));
  if (env->nodes == nullptr) return Load::memory;
  if (!read_all(fd, env->nodes, bytes)) return Load::io;
  // The file is big-endian whatever the host: convert every field in place.
  auto* raw = reinterpret_cast<unsigned char*>(env->nodes);
  auto* fields = reinterpret_cast<std::int32_t*>(env->nodes);
  for (std::uint64_t i = 0; i < bytes / 4; ++i) fields[i] = static_cast<std::int32_t>(be32(raw + 4 * i));
  env->node_count = count;
  return Load::ok;
}

bool in_range(std::int64_t offset, std::int64_t length, std::uint32_t size) {
  return offset >= 0 && length >= 0 && offset + length <= std::int64_t{size};
}

// Every offset and index a node holds must lie inside the loaded table, so
// that a damaged file cannot send the engine outside it.
bool node_is_sound(const pg_env* env, const pg_node& n) {
  const std::int64_t count = env->node_count;
  if (n.operand < 0 || n.operand >= count) return false;
  if (n.operand == PG_OPERAND_TERMINAL) {
    if (!in_range(n.text_offset, n.text_length, env->terminal_size)) return false;
    if (n.kind == PG_KIND_RANGES && n.text_length % 2 != 0) return false;
  }
  if (n.error_offset != 0) {
    if (!in_range(n.error_offset, 1, env->error_size)) return false;
    if (std::memchr(env->error_texts + n.error_offset, '\0', env->error_size - n.error_offset) == nullptr)
      return false;
  }
  if ((n.op == PG_OP_SELECT || n.op == PG_OP_SEQUENCE) && (n.next < 0 || n.next >= count)) return false;
  return true;
}

bool table_is_sound(const pg_env* env) {
  for (std::uint32_t i = 0; i < env->node_count; ++i)
    if (!node_is_sound(env, env->nodes[i])) return false;
  return true;
}

Load load_table(pg_env* env, int fd, std::uint64_t file_size) {
  Load r = read_nodes(env, fd, file_size);
  if (r != Load::ok) return r;
  r = read_texts(env, fd, file_size, &env->terminal_texts, &env->terminal_size);
  if (r != Load::ok) return r;
  r = read_texts(env, fd, file_size, &env->error_texts, &env->error_size);
  if (r != Load::ok) return r;
  return table_is_sound(env) ? Load::ok : Load::bad;
}

int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Whether a range terminal takes character c, the bytes compared as signed
// values and, with case ignored, all three in upper case.
bool range_takes(const pg_env* env, const pg_node& node, int c, bool case_sensitive) {
  const char* pairs = env->terminal_texts + node.text_offset;
  const int sc = static_cast<signed char>(c);
  const int ch = case_sensitive ? sc : upper(sc);
  for (int i = 0; i + 1 < node.text_length; i += 2) {
    int lo = static_cast<signed char>(pairs[i]);
    int hi = static_cast<signed char>(pairs[i + 1]);
    if (!case_sensitive) {
      lo = upper(lo);
      hi = upper(hi);
    }
    if (lo <= ch && ch <= hi) return true;
  }
  return false;
}

// Chains nested deeper than this are not given a first-character set.
constexpr int kMaxFirstNesting = 48;

struct FirstSets {
  const pg_env* env;
  pg_node_aid* aids;
  unsigned char* state;  // by node index: 0 not worked out, 1 being worked out, 2 done
};

void add_char(std::uint64_t* set, int c) { set[c >> 6] |= std::uint64_t{1} << (c & 63); }

int chain_first(FirstSets& f, std::uint32_t start, int level);

// What matching node n once does when the next character is outside the
// set it adds to *set: -1 when it might succeed, consume, or change
// anything; else it fails cleanly, and the result is the nesting of chains
// it goes through.  A node qualifies when it marks, stores and recovers
// nothing, keeps the case setting and must match at least once; its own
// terminal fails on a character outside the terminal's set in either case
// mode, and its sub-expression when that chain qualifies.
int node_first(FirstSets& f, const pg_node& n, std::uint64_t* set, int level) {
  if (n.store != PG_STORE_NONE || n.case_mode == PG_CASE_SENSITIVE || n.case_mode == PG_CASE_IGNORE) return -1;
  if (n.recover != PG_RECOVER_QUIET) return -1;
  if (n.repeat != PG_REPEAT_ONCE && !(n.repeat == PG_REPEAT_EXACTLY && n.count >= 1)) return -1;
  if (n.operand == PG_OPERAND_EOF) return n.repeat == PG_REPEAT_ONCE ? 0 : -1;
  if (n.operand == PG_OPERAND_TERMINAL) {
    if (n.kind == PG_KIND_RANGES) {
      const pg_node_aid& a = f.aids[&n - f.env->nodes];
      for (int w = 0; w < 4; ++w) set[w] |= a.exact[w] | a.folded[w];
      return 0;
    }
    if (n.text_length < 1) return -1;
    const int want = static_cast<unsigned char>(f.env->terminal_texts[n.text_offset]);
    add_char(set, want);
    if (want >= 'a' && want <= 'z') add_char(set, want - 'a' + 'A');
    if (want >= 'A' && want <= 'Z') add_char(set, want - 'A' + 'a');
    return 0;
  }
  const int depth = chain_first(f, static_cast<std::uint32_t>(n.operand), level + 1);
  if (depth == 0) return -1;
  const pg_node_aid& sub = f.aids[n.operand];
  for (int w = 0; w < 4; ++w) set[w] |= sub.first[w];
  return depth;
}

// The first-character set of the chain at start (kept in its aid): a chain
// fails cleanly when its first node does and the chain ends or goes on only
// after a success, or, for a select, when every alternative does.  Its
// nesting, or 0 when the chain does not qualify.
int chain_first(FirstSets& f, std::uint32_t start, int level) {
  if (level > kMaxFirstNesting || f.state[start] == 1) return 0;
  if (f.state[start] == 2) return f.aids[start].first_depth;
  f.state[start] = 1;
  std::uint64_t set[4] = {0, 0, 0, 0};
  int depth = 1;
  bool ok = false;
  std::uint32_t index = start;
  for (std::uint32_t steps = 0; steps < f.env->node_count; ++steps) {
    const pg_node& n = f.env->nodes[index];
    const int nested = node_first(f, n, set, level);
    if (nested < 0) break;
    depth = std::max(depth, nested + 1);
    if (n.op == PG_OP_END || n.op == PG_OP_SEQUENCE) {
      ok = true;
      break;
    }
    if (n.op != PG_OP_SELECT || n.next <= 0) break;
    index = static_cast<std::uint32_t>(n.next);
  }
  pg_node_aid& a = f.aids[start];
  a.first_depth = ok ? depth : 0;
  if (ok) std::memcpy(a.first, set, sizeof a.first);
  else std::memset(a.first, 0, sizeof a.first);
  f.state[start] = 2;
  return a.first_depth;
}

}  // namespace

void pg_build_aids(pg_env* env) {
  env->aids = nullptr;
  if (env->node_count == 0) return;
  auto* aids = static_cast<pg_node_aid*>(env->alloc(env, sizeof(pg_node_aid) * env->node_count));
  if (aids == nullptr) return;
  for (std::uint32_t i = 0; i < env->node_count; ++i) {
    const pg_node& n = env->nodes[i];
    pg_node_aid& a = aids[i];
    std::memset(&a, 0, sizeof a);
    if (n.operand == PG_OPERAND_TERMINAL && n.kind == PG_KIND_RANGES) {
      for (int c = 0; c < 256; ++c) {
        if (range_takes(env, n, c, true)) a.exact[c >> 6] |= std::uint64_t{1} << (c & 63);
        if (range_takes(env, n, c, false)) a.folded[c >> 6] |= std::uint64_t{1} << (c & 63);
      }
    }
    const bool plain = n.store == PG_STORE_NONE && n.case_mode != PG_CASE_SENSITIVE && n.case_mode != PG_CASE_IGNORE;
    a.plain_step = !plain ? 0 : n.operand != PG_OPERAND_EOF && n.repeat == PG_REPEAT_ONCE ? 2 : 1;
    a.plain_terminal = n.operand == PG_OPERAND_TERMINAL && n.op == PG_OP_END && n.repeat == PG_REPEAT_ONCE &&
                       n.store == PG_STORE_NONE && n.case_mode != PG_CASE_SENSITIVE &&
                       n.case_mode != PG_CASE_IGNORE && n.recover == PG_RECOVER_QUIET;
  }
  // First-character sets, left out without memory for the work.
  if (auto* state = static_cast<unsigned char*>(env->alloc(env, env->node_count))) {
    std::memset(state, 0, env->node_count);
    FirstSets f{env, aids, state};
    for (std::uint32_t i = 0; i < env->node_count; ++i) chain_first(f, i, 0);
    env->free(env, state);
  }
  env->aids = aids;
}

int pg_start(pg_env* env, const char* path) {
  if (env == nullptr) {
    pg_environment_error("pg_start");
    return 0;
  }
  env->fatal = 0;
  release_tables(env);
  int fd = ::open(path, O_RDONLY);
  if (fd < 0) {
    env->fatal_error(env, "Can't open %s", path);
    return 0;
  }
  struct stat st {};
  Load r = ::fstat(fd, &st) == 0 ? load_table(env, fd, static_cast<std::uint64_t>(st.st_size)) : Load::io;
  ::close(fd);
  if (r == Load::ok) {
    pg_build_aids(env);
    return 1;
  }
  if (r == Load::io) env->fatal_error(env, "File I/O error when reading %s", path);
  if (r == Load::memory) env->fatal_error(env, "Out of memory");
  if (r == Load::bad) env->fatal_error(env, "Bad grammar table %s", path);
  release_tables(env);
  return 0;
}

int pg_finish(pg_env* env) {
  if (env == nullptr) {
    pg_environment_error("pg_finish");
    return 0;
  }
  release_tables(env);
  give_back(env, env->input_buffer);
  env->input_buffer = nullptr;
  env->cursor = nullptr;
  env->input_start = nullptr;
  env->input_end = nullptr;
  env->last_descriptor = -1;
  env->last_stream = nullptr;
  env->fatal = 0;
  return 1;
}
