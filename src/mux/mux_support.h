// The router's support services: its messages and consistency checks, the
// elapsed-time measurement, settings, counted memory with the chunked
// memory manager of the device model, and debug files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>

#include "msgw/msg_id.h"

// ---- Messages (module 69) --------------------------------------------------------------
inline constexpr msg_id MUX_I_STATE = 0x49450002;       // I 69/2 (source, line, text)
inline constexpr msg_id MUX_I_VALUE = 0x49450004;       // I 69/4 (value, expression, line, source)
inline constexpr msg_id MUX_I_CHECK = 0x49450005;       // I 69/5 (expression, line, source)
inline constexpr msg_id MUX_I_CELL_CHECK = 0x49450006;  // I 69/6 (expression, line, source, cell, number, id)
inline constexpr msg_id MUX_I_RESERVED = 0x49450007;    // I 69/7 (source, line, element, two cells)
inline constexpr msg_id MUX_D_DEBUG = 0x44450008;       // D 69/8 (text)
inline constexpr msg_id MUX_M_PRJ_SETTING = 0x4D450009; // M 69/9 (design, key, value)
inline constexpr msg_id MUX_M_INI_SETTING = 0x4D45000A; // M 69/10 (key, value)
inline constexpr msg_id MUX_W_ON_OFF = 0x5745000B;      // W 69/11 (key, value, default)
inline constexpr msg_id MUX_F_OPEN = 0x460D0002;        // F 13/2 (file)
inline constexpr msg_id MUX_F_WRITE = 0x460D000B;       // F 13/11 (file)
inline constexpr msg_id MUX_F_MAF = 0x460D0009;         // F 13/9 (routing-architecture name)
inline constexpr msg_id MUX_F_MEMORY = 0x460D0010;      // F 13/16

// Thrown after an internal or fatal error outside a compile's catch point:
// the router never carries on after a failed check.
struct mux_stopped : std::exception {
  const char* what() const noexcept override { return "router stopped"; }
};

// Reports an internal or fatal error and leaves the router's work.
[[noreturn]] void mux_internal_error(msg_id id, ...);
[[noreturn]] void mux_fatal_error(msg_id id, ...);
// Reports one debug line (at most 1024 characters).
void mux_debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define MUX_CHECK(cond, unit)                                    \
  do {                                                           \
    if (!(cond)) mux_internal_error(MUX_I_CHECK, #cond, __LINE__, unit); \
  } while (0)

// Test hook: every message the router raises, with its formatted text.
using mux_report_observer = void (*)(msg_id id, const char* text);
mux_report_observer mux_set_report_observer(mux_report_observer observer);

// ---- Elapsed time ----------------------------------------------------------------------
struct MUX_TIME_ELAPSED_CLASS {
  std::uint32_t start = 0;
  std::uint32_t stop = 0;
  char text[36] = "";
  void begin();
  void end();
  const char* get_time_string();
};
// The millisecond tick count (replaceable in tests).
using mux_tick_source = std::uint32_t (*)();
mux_tick_source mux_set_tick_source(mux_tick_source source);

// ---- Settings --------------------------------------------------------------------------
int mux_cfg_variable_is_on(const char* key, const char* default_text);
int mux_int_cfg_variable_value(const char* key, int default_value);

// ---- Memory ----------------------------------------------------------------------------
struct MUX_MEMORY_INFO_CLASS {
  std::int32_t total = 0;
  std::int32_t cumulative = 0;
  std::int32_t maximum = 0;
  std::int32_t new_calls = 0;
  std::int32_t delete_calls = 0;
  std::int32_t alloc_calls = 0;
  std::int32_t free_calls = 0;
  void record_alloc(long memory, long calls);
  void record_free(long memory, long calls);
};
extern MUX_MEMORY_INFO_CLASS mux_mem_info;
// The memory line of a phase: the counters' differences since `before`.
void mux_report_memory(const char* label, const MUX_MEMORY_INFO_CLASS& before);

struct ge_module_mem;
struct MUX_MEMORY_MANAGER_CLASS {
  ge_module_mem* pool = nullptr;
  std::uint8_t* current = nullptr;
  std::uint32_t left = 0;
  std::int32_t total_memory = 0;
  std::int32_t calls = 0;
  void* alloc(std::size_t size);
  void free_all_memory();
};
extern MUX_MEMORY_MANAGER_CLASS mux_device_memory;

// Zero-filled counted memory; fatal error 0x460D0010 when none is left.
void* mux_alloc(std::size_t size);
void mux_free_block(void** pointer);
template <class T>
void mux_free(T** pointer) {
  void* p = *pointer;
  mux_free_block(&p);
  *pointer = nullptr;
}
// Sorts with the general library's sort.
void mux_qsort(void* base, int count, std::size_t size, int (*compare)(const void*, const void*));

// Base of the router's objects: counted operator new and delete.
class mux_object {
 public:
  virtual ~mux_object() = default;
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer);
};

// ---- Debug files -----------------------------------------------------------------------
std::FILE* mux_open_file(const char* path, const char* mode);
void mux_close_file(std::FILE** stream, const char* path);
