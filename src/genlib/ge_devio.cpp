// Shared plumbing of the device-data readers.
#include "genlib/ge_devio.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "genlib/ge_module.h"
#include "genlib/ge_path.h"

// ---- Big-endian decoding ----------------------------------------------------

std::int16_t ge_be_i16(const std::uint8_t* p) {
  // The bytes FF FE join to 0xFFFE, which the signed cast turns into -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((p[0] << 8) | p[1]));
}

std::uint32_t ge_be_u32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more shifted by
  // 24 would not fit.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::int32_t ge_be_i32(const std::uint8_t* p) { return static_cast<std::int32_t>(ge_be_u32(p)); }

bool ge_be_reader::take(std::size_t n, const std::uint8_t** p) {
  // Comparing with the bytes left, not pos + n with size, keeps a huge n from wrapping around. It
  // relies on pos never exceeding size.
  if (n > left()) return false;
  *p = data + pos;
  pos += n;
  return true;
}

bool ge_be_reader::i16(std::int16_t* v) {
  const std::uint8_t* p;
  if (!take(2, &p)) return false;
  *v = ge_be_i16(p);
  return true;
}

bool ge_be_reader::i32(std::int32_t* v) {
  const std::uint8_t* p;
  if (!take(4, &p)) return false;
  *v = ge_be_i32(p);
  return true;
}

bool ge_be_reader::u32(std::uint32_t* v) {
  const std::uint8_t* p;
  if (!take(4, &p)) return false;
  *v = ge_be_u32(p);
  return true;
}

bool ge_be_reader::bytes(void* dst, std::size_t n) {
  const std::uint8_t* p;
  if (!take(n, &p)) return false;
  // An empty image may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n) std::memcpy(dst, p, n);
  return true;
}

int ge_dev_check_header(ge_be_reader& in, const char* ext, int version) {
  const std::uint8_t* p;
  // The header is six name bytes, padded with zeros when shorter, then a two-byte big-endian
  // version.
  if (!in.take(8, &p)) return 1;
  // The seventh byte stays zero, so a name that fills all six bytes is still terminated for
  // strlen.
  char name[7] = {};
  std::memcpy(name, p, 6);
  std::size_t n = std::strlen(ext);
  // Lengths are compared first, so a mere prefix does not match and the loop stays inside both
  // strings. An ext longer than six characters can never match.
  bool same = std::strlen(name) == n;
  for (std::size_t i = 0; same && i < n; ++i)
    same = std::toupper(static_cast<unsigned char>(name[i])) ==
           std::toupper(static_cast<unsigned char>(ext[i]));
  if (!same) {
    // Rewinding lets the caller test the same image for another type. A wrong version leaves the
    // cursor behind the header instead.
    in.pos = 0;
    return 2;
  }
  int v = (p[6] << 8) | p[7];
  return v == version ? 0 : 3;
}

// ---- Files and the program directory ---------------------------------------

bool ge_dev_load_file(const std::string& path, std::vector<std::uint8_t>& out) {
  // Cleared before any check, so a file that cannot be opened does not leave the caller with old
  // bytes.
  out.clear();
  // A directory opens as a stream but cannot be read: no file.
  struct stat st;
  const bool known = stat(path.c_str(), &st) == 0;
  if (known && S_ISDIR(st.st_mode)) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  try {
    // A regular file is read whole at the size it has; the rest (a file
    // still growing, or no regular file) byte by byte.
    if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
      out.resize(static_cast<std::size_t>(st.st_size));
      f.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
      // Cuts the buffer to what really arrived, in case the file shrank after stat.
      out.resize(static_cast<std::size_t>(f.gcount()));
      // End of file here means fewer bytes came than stat promised, so nothing is left to read. A
      // read of exactly the full size does not set it, and the code goes on to look for bytes
      // added since.
      if (f.eof()) return !f.bad();
      if (f.fail()) return false;
    }
    out.insert(out.end(), std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    out.clear();
    return false;  // a read error the stream reports by throwing
  }
  return !f.bad();
}

bool ge_dev_file_exists(const std::string& path) {
  struct stat st;
  // Only regular files count, so a directory or a device of that name gives false. stat follows
  // symbolic links and judges their target.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ge_dev_exe_path(const std::string& name, const std::string& ext) {
  char out[GE_PATH_SIZE];
  // Accepts the extension with or without its dot: "ddf" becomes ".ddf", while ".ddf" and an empty
  // one pass unchanged.
  std::string e = ext.empty() || ext[0] == '.' ? ext : "." + ext;
  ge_get_exe_path(out, name.c_str(), e.c_str());
  return out;
}

// ---- Error route --------------------------------------------------------------

namespace {
std::uint32_t g_last_id = 0;
std::string g_last_text;
int g_msg_count = 0;
ge_dev_report_hook g_hook = nullptr;

// The reporting functions call this before the hook or the message layer, so the last id, text and
// count are already current when a hook looks at them.
void note(std::uint32_t msg_id, const std::string& text) {
  g_last_id = msg_id;
  g_last_text = text;
  ++g_msg_count;
}
}  // namespace

ge_dev_report_hook ge_dev_set_report_hook(ge_dev_report_hook hook) {
  // The former hook is handed back so that a temporary one can be undone by setting the old one
  // again.
  ge_dev_report_hook old = g_hook;
  g_hook = hook;
  return old;
}

ge_dev_report_hook ge_dev_get_report_hook() { return g_hook; }

// Records a message reported by ge_dev_reportf; hands it to the hook when
// one is installed (the caller reports it through the library otherwise).
void ge_dev_report_formatted(std::uint32_t msg_id, const std::string& text) {
  note(msg_id, text);
  if (g_hook) g_hook(msg_id, text);
}

void ge_dev_report_plain(std::uint32_t msg_id) {
  note(msg_id, std::string());
  if (g_hook)
    g_hook(msg_id, std::string());
  else
    ge_error(msg_id);
}

void ge_dev_report(std::uint32_t msg_id, const std::string& text) {
  note(msg_id, text);
  // ge_internal_error goes through the compiler message layer when that
  // module is built in and can show the message, else to the message module.
  if (g_hook)
    g_hook(msg_id, text);
  else
    ge_internal_error(msg_id, text.c_str());
}

void ge_dev_report_check(const char* check, const char* unit, int line) {
  std::string text = std::string("Check '") + check + "' failed in " + unit + " line " + std::to_string(line);
  note(GE_MSG_FAILED_CHECK, text);
  // The hook gets the finished sentence, whereas ge_internal_error gets the three parts as
  // separate arguments for its own message text.
  if (g_hook)
    g_hook(GE_MSG_FAILED_CHECK, text);
  else
    ge_internal_error(GE_MSG_FAILED_CHECK, check, unit, line);
}

void ge_dev_fatal(std::uint32_t msg_id, const std::string& text) {
  ge_dev_report(msg_id, text);
  // Reached also when a hook took the report, so installing a hook does not turn a fatal error
  // into a return.
  throw ge_fatal_error(msg_id, text);
}

void ge_dev_check_failed(const char* check, const char* unit, int line) {
  ge_dev_report_check(check, unit, line);
  // The exception text holds only the check; unit and line are found in the recorded message.
  throw ge_fatal_error(GE_MSG_FAILED_CHECK, check);
}

std::uint32_t ge_dev_last_msg_id() { return g_last_id; }
const std::string& ge_dev_last_msg_text() { return g_last_text; }
int ge_dev_msg_count() { return g_msg_count; }

// ---- Zeroed blocks and pools ----------------------------------------------------

void* ge_dev_alloc(std::size_t size) { return ge_alloc(size ? size : 1); }

void ge_dev_free_raw(void* p) {
  // Clears only this local copy; ge_dev_free is the form that also nulls the caller's pointer.
  if (p) ge_free_alloc_ptr(&p);
}

void* ge_dev_pool_alloc(ge_dev_pool* pool, std::size_t size) {
  // Rounds up to a multiple of 8, so 13 becomes 16 and 16 stays 16.
  size = (size + 7) & ~std::size_t{7};  // keeps pointers and 64-bit values aligned
  if (size > pool->left) {
    // A new block replaces the current one, whose unused tail is not handed out again but is
    // released with the pool.
    std::size_t want = size > GE_DEV_POOL_BLOCK ? size : GE_DEV_POOL_BLOCK;
    auto* block = static_cast<std::uint8_t*>(ge_module_alloc(&pool->head, want));
    if (!block) return nullptr;
    std::size_t got = ge_module_alloc_size(block);
    pool->alloc_calls += 1;
    pool->alloc_bytes += static_cast<std::int32_t>(got);
    // The new block is already on the pool's list and freed with it; next and left still describe
    // the previous block, which stays usable.
    if (got < size) return nullptr;
    pool->next = block;
    pool->left = got;
  }
  void* p = pool->next;
  pool->next += size;
  pool->left -= size;
  return p;
}

void ge_dev_pool_free(ge_dev_pool* pool) {
  // One call releases every block, so all pointers handed out by this pool become invalid
  // together. The reset then leaves an empty pool that can be used again.
  if (pool->head) ge_module_free_all_memory(&pool->head);
  *pool = ge_dev_pool{};
}
