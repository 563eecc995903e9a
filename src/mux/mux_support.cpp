// Support services of the router: messages and checks, elapsed time,
// settings, counted memory and the device memory manager, debug files and
// the module's entry points.

#include "mux/mux_support.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_sort.h"
#include "mux/mux.h"
#include "mw/mw_kernel.h"

// Counters for both mux_alloc blocks and the chunks of mux_device_memory. A phase copies them at
// its start and passes the copy to mux_report_memory at its end.
MUX_MEMORY_INFO_CLASS mux_mem_info;
MUX_MEMORY_MANAGER_CLASS mux_device_memory;

namespace {

mux_report_observer observer = nullptr;
std::uint32_t platform_ticks() { return static_cast<std::uint32_t>(GetTickCount()); }
mux_tick_source tick_source = platform_ticks;

// mux_qls_init registers the addresses of these two pointers with the database, so they need
// static storage.
db_record** mux_db_record_ptr = nullptr;
const struct db_record_info* mux_db_record_info = nullptr;

// Reports the message and, for an internal or fatal error, leaves: through
// the compile's catch point when one is active, else by mux_stopped.
void report(msg_id id, va_list args) {
  // The observer runs before the message is reported, because the reporting below may not return.
  // It gets its own copy of the argument list, as formatting uses a list up and eh_report_vmsg
  // still needs the original.
  if (observer != nullptr) {
    char text[EH_STRING_SIZE] = "";
    va_list copy;
    va_copy(copy, args);
    eh_get_vstring(text, id, copy);
    va_end(copy);
    observer(id, text);
  }
  if (eh_report_vmsg(id, args)) mdp_check_errors(id);
}

[[noreturn]] void leave(msg_id id, va_list args) {
  report(id, args);
  va_end(args);
  // Reached only when the report came back, so that no caller continues after a failed check.
  throw mux_stopped{};
}

}  // namespace

mux_report_observer mux_set_report_observer(mux_report_observer o) {
  mux_report_observer old = observer;
  observer = o;
  return old;
}

void mux_internal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  leave(id, args);
}

void mux_fatal_error(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  leave(id, args);
}

static void mux_msg(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  report(id, args);
  va_end(args);
}

// Text beyond 1024 characters is cut off. The formatted line then travels as the argument of a
// "%s" entry, so percent signs in it are not interpreted a second time.
void mux_debug_message(const char* format, ...) {
  char text[1025];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  mux_msg(MUX_D_DEBUG, text);
}

// ---- Elapsed time ----------------------------------------------------------------------
mux_tick_source mux_set_tick_source(mux_tick_source source) {
  mux_tick_source old = tick_source;
  // Null puts the platform's clock back, so tick_source can be called without a check.
  tick_source = source != nullptr ? source : platform_ticks;
  return old;
}
void MUX_TIME_ELAPSED_CLASS::begin() { start = tick_source(); }
void MUX_TIME_ELAPSED_CLASS::end() { stop = tick_source(); }
const char* MUX_TIME_ELAPSED_CLASS::get_time_string() {
  // Unsigned subtraction stays right when the tick count wraps once between begin and end. 61005
  // ms prints as "61.005 seconds"; the text lives in the object and the next call overwrites it.
  const std::uint32_t ms = stop - start;
  std::snprintf(text, sizeof text, "%ld.%03ld seconds", static_cast<long>(ms / 1000), static_cast<long>(ms % 1000));
  return text;
}

// ---- Settings --------------------------------------------------------------------------
namespace {

// The project setting, else the program setting, else null.
const char* setting(const char* key, bool* from_program) {
  *from_program = false;
  if (const char* v = ge_get_prj_cfg(key)) return v;
  *from_program = true;
  // When neither source has the key this returns null with *from_program true, so callers must
  // look at the value before the flag.
  return ge_get_cfg(key);
}

void report_changed(const char* key, const char* value, bool from_program) {
  if (from_program)
    mux_msg(MUX_M_INI_SETTING, key, value);
  else
    mux_msg(MUX_M_PRJ_SETTING, ge_get_design_name(), key, value);
}

}  // namespace

// A value other than the default is announced even if it then proves unusable. With the default
// "ON", "off" is announced and gives 0, while "maybe" is announced, warned about and gives 1. An
// unset key takes the default text and stays silent.
int mux_cfg_variable_is_on(const char* key, const char* default_text) {
  bool from_program = false;
  const char* value = setting(key, &from_program);
  if (value == nullptr) value = default_text;
  if (strcasecmp(value, default_text) != 0) report_changed(key, value, from_program);
  if (strcasecmp(value, "ON") == 0) return 1;
  if (strcasecmp(value, "OFF") == 0) return 0;
  // Neither ON nor OFF: warned about, then read as the default.
  mux_msg(MUX_W_ON_OFF, key, value, default_text);
  return strcasecmp(default_text, "ON") == 0 ? 1 : 0;
}

int mux_int_cfg_variable_value(const char* key, int default_value) {
  bool from_program = false;
  const char* value = setting(key, &from_program);
  if (value == nullptr) return default_value;
  // Text without a leading number reads as 0, and "12abc" reads as 12. Only a result that differs
  // from the default is announced.
  const int result = std::atoi(value);
  if (result != default_value) report_changed(key, value, from_program);
  return result;
}

// ---- Memory ----------------------------------------------------------------------------
namespace {
// The cumulative figures and call counts are 32-bit and only ever read as
// differences over a phase, so they count modulo 2^32: a long session that
// allocates past 2 GB in all wraps them instead of overflowing.
void wrap_add(std::int32_t& counter, long amount) {
  // The sum is formed unsigned because signed overflow is undefined. A counter at 2147483647 plus
  // 1 becomes -2147483648, and wrap_difference between the two still gives 1.
  counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(amount));
}
int wrap_difference(std::int32_t now, std::int32_t then) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(then));
}
}  // namespace

void MUX_MEMORY_INFO_CLASS::record_alloc(long memory, long calls) {
  MUX_CHECK(calls >= 0, "muxmem.h");
  MUX_CHECK(memory >= 0, "muxmem.h");
  // Unlike the wrapping counters, total is the amount held now, and the peak is taken from it.
  total += static_cast<std::int32_t>(memory);
  wrap_add(cumulative, memory);
  wrap_add(alloc_calls, calls);
  if (total > maximum) maximum = total;
}

void MUX_MEMORY_INFO_CLASS::record_free(long memory, long calls) {
  MUX_CHECK(calls >= 0, "muxmem.h");
  MUX_CHECK(memory >= 0, "muxmem.h");
  total -= static_cast<std::int32_t>(memory);
  wrap_add(free_calls, calls);
  // A negative total means more was freed than was ever recorded, so each free must report the
  // same size as its allocation did.
  MUX_CHECK(this->total >= 0, "muxmem.h");
}

void mux_report_memory(const char* label, const MUX_MEMORY_INFO_CLASS& before) {
  const MUX_MEMORY_INFO_CLASS& m = mux_mem_info;
  // BA is the bytes allocated since `before`, MI the net change in bytes held, and BF, the bytes
  // freed, follows as BA - MI. Allocating 100 and freeing 30 gives BA 100, MI 70, BF 30.
  const int ba = wrap_difference(m.cumulative, before.cumulative), mi = m.total - before.total;
  mux_debug_message("%s : BA : %d, BF : %d, MI : %d, NC : %d, DC : %d, AC : %d, FC : %d", label, ba,
                    wrap_difference(ba, mi), mi, wrap_difference(m.new_calls, before.new_calls),
                    wrap_difference(m.delete_calls, before.delete_calls),
                    wrap_difference(m.alloc_calls, before.alloc_calls),
                    wrap_difference(m.free_calls, before.free_calls));
}

void* mux_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  // The compile's clean-up (mux_clean_up) releases whatever the router
  // holds; freeing here would pull the model from under its callers.
  if (block == nullptr) mux_fatal_error(MUX_F_MEMORY);
  // The size is asked of the allocator rather than taken from the request, since mux_free_block
  // can only ask the allocator and the two figures must cancel out.
  mux_mem_info.record_alloc(static_cast<long>(ge_alloc_size(block)), 1);
  return block;
}

void mux_free_block(void** pointer) {
  if (*pointer == nullptr) return;
  // The size has to be read while the block still exists, hence before the release.
  mux_mem_info.record_free(static_cast<long>(ge_alloc_size(*pointer)), 1);
  ge_free_alloc_ptr(pointer);
}

void mux_qsort(void* base, int count, std::size_t size, int (*compare)(const void*, const void*)) {
  ge_qsort(base, static_cast<unsigned>(count), static_cast<unsigned>(size), compare);
}

// An object counts twice, in alloc_calls through mux_alloc and in new_calls here.
void* mux_object::operator new(std::size_t size) {
  void* p = mux_alloc(size);
  ++mux_mem_info.new_calls;
  return p;
}

void mux_object::operator delete(void* pointer) {
  mux_free_block(&pointer);
  ++mux_mem_info.delete_calls;
}

// Hands out consecutive pieces of a chunk; a piece cannot be freed by itself, only all of them
// through free_all_memory.
void* MUX_MEMORY_MANAGER_CLASS::alloc(std::size_t size) {
  if (pool == nullptr || left < size) {
    // What is left of the previous chunk is given up. With 100 bytes left, a request for 200 opens
    // a chunk of 64000 and leaves 63800; a request for 70000 gets a chunk of exactly that size and
    // leaves 0.
    const std::size_t chunk = size > 64000 ? size : 64000;
    void* block = ge_module_alloc(&pool, chunk);
    if (block == nullptr) mux_fatal_error(MUX_F_MEMORY);
    current = static_cast<std::uint8_t*>(block);
    left = static_cast<std::uint32_t>(chunk);
    mux_mem_info.record_alloc(static_cast<long>(chunk), 1);
    ++calls;
    total_memory += static_cast<std::int32_t>(chunk);
  }
  void* result = current;
  current += size;
  left -= static_cast<std::uint32_t>(size);
  return result;
}

// Every pointer obtained from alloc is invalid afterwards. The chunks are taken off the counters
// in one sum, and the reset to defaults lets the manager be used again.
void MUX_MEMORY_MANAGER_CLASS::free_all_memory() {
  ge_module_free_all_memory(&pool);
  if (calls > 0)
    mux_mem_info.record_free(total_memory, calls);
  else
    MUX_CHECK(this->total_memory == 0, "muxmem.C");
  *this = MUX_MEMORY_MANAGER_CLASS{};
}

// ---- Debug files -----------------------------------------------------------------------
std::FILE* mux_open_file(const char* path, const char* mode) {
  std::FILE* f = std::fopen(path, mode);
  if (f == nullptr) mux_fatal_error(MUX_F_OPEN, path);
  // The buffer must be set before the first read or write on the stream.
  std::setvbuf(f, nullptr, _IOFBF, 60000);
  return f;
}

void mux_close_file(std::FILE** stream, const char* path) {
  if (*stream == nullptr) return;
  // The error flag is read first because the stream is gone after fclose. The result of fclose
  // matters too: it writes out the buffered rest, so a full disk may show only there.
  const bool failed = std::ferror(*stream) != 0;
  const bool close_failed = std::fclose(*stream) != 0;
  *stream = nullptr;
  // Raised after the caller's pointer is cleared, so clean-up that runs while the error leaves
  // cannot close the stream twice.
  if (failed || close_failed) mux_fatal_error(MUX_F_WRITE, path);
}

// ---- Module entry points ---------------------------------------------------------------
int mux_DllEntry() { return 1; }

int mux_qls_attributes(mapp_attrib_rec* record) {
  ge_fill_library_attributes(record, 69, 0x8000, 0x8000, "mux");
  return 1;
}

int mux_qls_init(HWND, HWND, HINSTANCE) {
  // Registered before anything else here, so the module's message texts are in place first.
  mux_register_string_table();
  db_register_ptr_db_record_ptr(&mux_db_record_ptr);
  db_register_ptr_db_record_info(&mux_db_record_info);
  return 1;
}
