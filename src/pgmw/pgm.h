// The programmer's data (module 8, "pgm"), without its window: the services
// every part of it shares.  The device trees and programming files are in
// pgmw/pgm_tree.h, the log, report, conversions and test vectors in
// pgmw/pgm_file.h, the serial port in pgmw/pgm_comm.h and the JTAG chain
// in pgmw/pgm_jtag.h.
//
// Two callers use these data: the Programmer itself and the SVF writer.
// Each keeps its own messages, debug switch and flag decisions; the caller
// in force (pgm_caller) supplies them, the programmer's own by default.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "h/msg_id.h"

// ---- pgm_root.cpp: the caller, messages and internal errors ---------------------------

// Messages of the programmer's data (the Programmer's own ids; another
// caller turns them into its own).
inline constexpr msg_id PGM_I_INTERNAL = 0x4908006D;    // source unit, function
inline constexpr msg_id PGM_D_DEBUG = 0x4408009D;       // text
inline constexpr msg_id PGM_D_CRC = 0x44080099;         // stored, computed
inline constexpr msg_id PGM_S_UNKNOWN_PART = 0x5308000D;  // part name
inline constexpr msg_id PGM_M_SETTING = 0x4D080056;     // key, value
inline constexpr msg_id PGM_S_CANT_OPEN = 0x530D0003;   // path
inline constexpr msg_id PGM_S_BAD_VERSION = 0x530D0008; // path
inline constexpr msg_id PGM_S_CANT_READ = 0x530D000A;   // path
inline constexpr msg_id PGM_S_CANT_WRITE = 0x530D000C;  // path
inline constexpr msg_id PGM_S_BAD_FILE = 0x530D000E;    // path
inline constexpr msg_id PGM_S_NO_MEMORY = 0x530D0011;
inline constexpr msg_id PGM_C_TRANSMISSION_CHECKSUM = 0x4308004A;  // path, stated, computed
inline constexpr msg_id PGM_C_FUSE_CHECKSUM = 0x430800A2;          // path, stated, computed

// Thrown after an internal error has been reported: the operation ends
// and the caller's catch point takes over.
struct pgm_abort {};

// What differs between the callers of the programmer's data.
struct pgm_caller {
  // Issues message `id` (a programmer id) with its printf arguments; the
  // message module's answer.
  int (*vmessage)(msg_id id, va_list args);
  // Reports an internal error naming the programmer's source unit
  // ("pgmfile", ...) and the function.
  void (*internal_error)(const char* unit, const char* function);
  // The caller's debug switch: a wrong POF checksum is shown and the load
  // goes on, and the dumps are written.
  bool (*debug_mode)();
  // Sets the programming flags of the record in use once the control
  // file's part type is known.
  void (*set_flags)();
  // The debug dumps of the trees (after generation) and of the fuse buffer
  // (after a tree was mapped into it, with the map's fuse count).
  void (*dump_tree)();
  void (*dump_fuse_buffer)(std::uint32_t fuses);
  bool loads_sram_files;      // an SRAM object file loads its bitstream (else: no trees, no message)
  bool reports_missing_pcf;   // a missing control file is reported (0x530D0003)
  bool checks_crc_always;     // a wrong POF checksum fails the load even in debug mode
};

// The programmer's own caller, and the one in force.
extern const pgm_caller pgm_programmer_caller;
const pgm_caller& pgm_caller_in_use();
// Makes `caller` the caller in force while it lives; the previous one after.
class pgm_caller_scope {
 public:
  explicit pgm_caller_scope(const pgm_caller* caller);
  ~pgm_caller_scope();
  pgm_caller_scope(const pgm_caller_scope&) = delete;
  pgm_caller_scope& operator=(const pgm_caller_scope&) = delete;

 private:
  const pgm_caller* previous_;
};

// Issues a message through the caller in force; its answer.
int pgm_message(msg_id id, ...);
int pgm_vmessage(msg_id id, va_list args);
// A debug line (printf rules, at most 255 characters) as message 0x4408009D.
void pgm_debug_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void pgm_debug_vmessage(const char* format, va_list args);
// Asks a question; true for Yes (or OK).
bool pgm_get_y_n_response(msg_id id, ...);
// Reports an internal error naming the source unit and the function, then
// throws pgm_abort.
[[noreturn]] void pgm_internal_error(const char* unit, const char* function);
// The caller's debug switch.
bool pgm_in_debug_mode();

// The Programmer's switches and its message handle (the window sets them).
extern int pgm_debug_mode;
extern int pgm_user_debug;
extern int pgm_sound;
extern msg_handle pgm_message_handle;
// 0 or the hardware box of the attached hardware (13: the download cable).
extern int pgm_hardware_box;

// ---- pgm_root.cpp: counted memory -------------------------------------------------

// A zero-filled block from the general library's allocator, counted in
// pgm_memory_allocated (bytes) and pgm_memory_allocations (blocks); null
// when memory is exhausted.
void* pgm_alloc(std::size_t size);
// The same, counted alike, for a block its user fills before reading it
// (the containers below construct every element they hold): a large one
// is not cleared first.
void* pgm_alloc_uncleared(std::size_t size);
// Frees a block and clears the pointer; nothing for null.  A block the
// counters do not cover is an internal error and stays.
void pgm_free(void** block);
extern long pgm_memory_allocated;
extern long pgm_memory_allocations;

// A standard-library allocator on pgm_alloc: every container of the
// programmer's data is counted.  An exhausted allocator throws
// std::bad_alloc, which the loaders report as 0x530D0011.
template <class T>
struct pgm_allocator {
  using value_type = T;
  pgm_allocator() = default;
  template <class U>
  pgm_allocator(const pgm_allocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = pgm_alloc_uncleared(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { pgm_free(reinterpret_cast<void**>(&p)); }
  template <class U>
  bool operator==(const pgm_allocator<U>&) const { return true; }
};

// ---- pgm_clock.cpp: the clock and the timer ----------------------------------------

// Milliseconds of a monotonic clock: every wait of the programmer, its
// cable and its operations is timed by it.
std::uint64_t pgm_clock_ms();
// Replaces the clock (tests); null restores the system's.  Returns the old one.
using pgm_clock_fn = std::uint64_t (*)();
pgm_clock_fn pgm_set_clock(pgm_clock_fn clock);

// An operation's timer record.
struct pgm_timer_record {
  std::int64_t start_time = 0, stop_time = 0, elapsed = 0;  // seconds
  int hours = 0, minutes = 0, seconds = 0;
  char text[64] = {};
};
// Timer operations: 0 the current date and time with the time-zone name,
// 1 start, 2 stop, 3 split the elapsed time; returns the record's text.
const char* pgm_timer(int kind, pgm_timer_record* record);

// ---- pgm_root.cpp: settings ---------------------------------------------------------

// Whether the [system] key is "on" (any letter case).
bool pgm_cfg_on(const char* key);
// Whether the [system] key is "off" (any letter case).
bool pgm_cfg_off(const char* key);
// The Programmer's version line: "Quellis Programmer <version>".
std::string pgm_version_line();
// The program's rights notice (one line).
const char* pgm_rights_notice();
