// Shared plumbing of the device-data readers (part table, DDF, MAF, DAF):
// bounds-checked big-endian decoding of an in-memory file image, the program
// file header check, the program directory, the error route and the block
// pools the readers allocate from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"

// Thrown when a reader meets a fatal failure or a failed internal check; the
// compile's catch point (or the program's top level) catches it.  The message
// has already been reported when it is thrown.
struct ge_fatal_error : std::runtime_error {
  ge_fatal_error(std::uint32_t id, const std::string& text) : std::runtime_error(text), msg_id(id) {}
  std::uint32_t msg_id;
};

// ---- Message ids used by the device-data readers --------------------------
constexpr std::uint32_t GE_MSG_FAILED_CHECK = 0x492A002D;   // failed check (text, unit, line)
constexpr std::uint32_t GE_MSG_UNEXPECTED = 0x492A002E;     // unexpected case (unit, line)
constexpr std::uint32_t GE_MSG_DDF_READ = 0x492A003F;       // device description read failure
constexpr std::uint32_t GE_MSG_BAD_ARGUMENT = 0x492A0043;   // bad argument (text)
constexpr std::uint32_t GE_MSG_BAD_PIN_MASK = 0x492A0044;   // pin mask fits no class
constexpr std::uint32_t GE_MSG_BAD_GRID = 0x492A0045;       // grid package not square
constexpr std::uint32_t GE_MSG_BAD_PIN_INDEX = 0x492A0046;  // package pin index out of range
constexpr std::uint32_t GE_MSG_BAD_LAB_INDEX = 0x492A0047;  // LAB index out of range
constexpr std::uint32_t GE_MSG_PARTINFO = 0x492A0048;       // part-information file damaged
constexpr std::uint32_t GE_MSG_MAF_INTERNAL = 0x492A0050;   // routing architecture message text
constexpr std::uint32_t GE_MSG_OUT_OF_MEMORY = 0x530D0011;  // statement: out of memory

// ---- Big-endian decoding of a file image -----------------------------------
// A cursor over bytes held in memory.  Every take is checked against the end;
// a failed take leaves the cursor where it was and returns false.
struct ge_be_reader {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;

  std::size_t left() const { return size - pos; }
  // Points *p at the next n bytes and moves past them.
  bool take(std::size_t n, const std::uint8_t** p);
  bool i16(std::int16_t* v);
  bool i32(std::int32_t* v);
  bool u32(std::uint32_t* v);
  bool bytes(void* dst, std::size_t n);
};

std::int16_t ge_be_i16(const std::uint8_t* p);
std::int32_t ge_be_i32(const std::uint8_t* p);
std::uint32_t ge_be_u32(const std::uint8_t* p);

// Checks the 8-byte program file header of a big-endian device-data file:
// 0 the extension (any case) and exactly `version`; 1 too short; 2 another
// type (cursor back at 0); 3 wrong version.
int ge_dev_check_header(ge_be_reader& in, const char* ext, int version);

// ---- Files and the program directory --------------------------------------
// Reads a whole file; false when it cannot be opened or read.
bool ge_dev_load_file(const std::string& path, std::vector<std::uint8_t>& out);
bool ge_dev_file_exists(const std::string& path);
// Path of <program directory>/<name>.<ext> (ge_get_exe_path).
std::string ge_dev_exe_path(const std::string& name, const std::string& ext);

// ---- Error route -----------------------------------------------------------
// Reports a message whose only argument is `text` through ge_internal_error
// (the compiler message layer while it has a handle, else the message
// module).  Returns; callers decide whether to go on.
void ge_dev_report(std::uint32_t msg_id, const std::string& text);
// Reports a failed check (0x492A002D: check, unit, line) or another internal
// error with printf arguments through ge_internal_error.
void ge_dev_report_check(const char* check, const char* unit, int line);
// Reports a message with printf arguments (fmt is the message's own text,
// used for the recorded copy); ge_internal_error takes the arguments.
template <class... Args>
void ge_dev_reportf(std::uint32_t msg_id, const char* fmt, Args... args);
// Reports a statement or box message without arguments (ge_error).
void ge_dev_report_plain(std::uint32_t msg_id);
// Reports and throws ge_fatal_error.
[[noreturn]] void ge_dev_fatal(std::uint32_t msg_id, const std::string& text);
// A failed internal check of `unit` at `line` (message 0x492A002D); throws.
[[noreturn]] void ge_dev_check_failed(const char* check, const char* unit, int line);
// The last message reported through the route (for tests and the fuzzers).
std::uint32_t ge_dev_last_msg_id();
const std::string& ge_dev_last_msg_text();
int ge_dev_msg_count();
// Receiver of every report instead of the message layer (tests, fuzzers);
// null restores the real route.  Returns the previous one.
using ge_dev_report_hook = void (*)(std::uint32_t msg_id, const std::string& text);
ge_dev_report_hook ge_dev_set_report_hook(ge_dev_report_hook hook);
ge_dev_report_hook ge_dev_get_report_hook();

void ge_dev_report_formatted(std::uint32_t msg_id, const std::string& text);
template <class... Args>
void ge_dev_reportf(std::uint32_t msg_id, const char* fmt, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, fmt, args...);
  if (ge_dev_get_report_hook())
    ge_dev_report_formatted(msg_id, text);
  else {
    ge_dev_report_formatted(msg_id, std::string());
    ge_internal_error(msg_id, args...);
  }
}

// An unexpected case of `unit` at `line` (message 0x492A002E); returns.
inline void ge_dev_unexpected(const char* unit, int line) {
  ge_dev_reportf(GE_MSG_UNEXPECTED, "Impossible case in %s line %d", unit, line);
}

#define GE_DEV_CHECK(cond, unit) \
  do { if (!(cond)) ge_dev_check_failed(#cond, unit, __LINE__); } while (0)

// ---- Zeroed blocks and pools -------------------------------------------------
void* ge_dev_alloc(std::size_t size);
void ge_dev_free_raw(void* p);
// Frees *p (null accepted) and clears the pointer.
template <class T>
void ge_dev_free(T** p) {
  ge_dev_free_raw(const_cast<void*>(static_cast<const void*>(*p)));
  *p = nullptr;
}

// A pool of zeroed blocks of GE_DEV_POOL_BLOCK bytes from the module
// allocator (larger requests get a block of their own size), freed in one call.
constexpr std::size_t GE_DEV_POOL_BLOCK = 64000;
struct ge_dev_pool {
  ge_module_handle head = nullptr;  // the pool's module allocation list
  std::uint8_t* next = nullptr;     // next free byte of the current block
  std::size_t left = 0;             // bytes left in the current block
  std::int32_t alloc_calls = 0;     // blocks taken
  std::int32_t alloc_bytes = 0;     // bytes taken
};
// Zeroed memory from the pool; null when no block could be had.
void* ge_dev_pool_alloc(ge_dev_pool* pool, std::size_t size);
void ge_dev_pool_free(ge_dev_pool* pool);
