// The drawing utilities (module gedutil): the error, memory and io
// instances that every drawing instance of the drawing database is bound to,
// and a few general helpers of the graphic editors.
//
// Failures never come back as return codes.  An operation that fails formats
// a message for a status code into the module-wide last message and resumes
// the caller at its catch point: a ged_failure exception caught by the
// ged_catch_point the error instance names.  ged_u_err_haveto raises
// environmental failures, ged_u_err_must broken invariants.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "genlib/ge_module.h"
#include "msgw/msg_id.h"
#include "mw/mw_types.h"

// ---------------------------------------------------------------------------
// Status codes (ged_status): what a failure passes to its catch point; each
// chooses a message of module 48.
// ---------------------------------------------------------------------------

using ged_status = int;

inline constexpr ged_status GED_ST_NONE = 0;
inline constexpr ged_status GED_ST_FILE_OPEN = 10;      // a file cannot be opened
inline constexpr ged_status GED_ST_FILE_CONTENT = 11;   // bad header, missing label, bad record
inline constexpr ged_status GED_ST_FILE_READ = 12;      // a read or reposition failed
inline constexpr ged_status GED_ST_FILE_WRITE = 13;     // a write failed
inline constexpr ged_status GED_ST_OUT_OF_MEMORY = 37;
inline constexpr ged_status GED_ST_INTERNAL_COMMAND = 38;  // graphic-editor command layer
inline constexpr ged_status GED_ST_INTERNAL_DISPLAY = 39;  // display layer
inline constexpr ged_status GED_ST_INTERNAL_EDIT = 40;     // object editing
inline constexpr ged_status GED_ST_INTERNAL_UTIL = 41;     // this utility layer
inline constexpr ged_status GED_ST_INTERNAL_DB = 42;       // drawing database
inline constexpr ged_status GED_ST_ORCAD_GRAPHICS = 43;    // OrCAD import warnings: a part no library holds
inline constexpr ged_status GED_ST_ORCAD_SORT = 44;        // two part names map to one name
inline constexpr ged_status GED_ST_ORCAD_LIBRARY = 45;     // a primitive whose pins did not all match
inline constexpr ged_status GED_ST_ORCAD_EXPORT = 51;      // OrCAD export: a symbol name
inline constexpr ged_status GED_ST_NOT_AVAILABLE = 56;     // a file needs a module not built (names the file)
inline constexpr ged_status GED_ST_OUT_OF_RANGE = 57;      // a value does not fit its file field (names the file)
inline constexpr ged_status GED_ST_NOT_BUILT_COMMAND = 58;  // an editor command not available in this build (names it)

// True for the statuses whose first extra argument is a channel number: the
// message names that channel's file and the channel is closed.
bool ged_u_err_is_file_status(ged_status status);

// ---------------------------------------------------------------------------
// Catch points.  A caller that enters the drawing database declares a
// ged_catch_point on its stack and registers it (at instance creation, or
// again with ged_u_err_set_catch_buf); a failure raised against the error
// instance throws a ged_failure aimed at it.  Catch points live on the stack
// only, so the live ones form a stack: a failure is never aimed at a frame
// that has returned.
// ---------------------------------------------------------------------------

// A failure on its way to a catch point.
class ged_failure : public std::exception {
 public:
  ged_failure(ged_status status, std::uint64_t target, bool reported)
      : status_(status), target_(target), reported_(reported) {}
  const char* what() const noexcept override;
  ged_status status() const { return status_; }
  // Serial of the catch point it is aimed at; 0: the nearest one.
  std::uint64_t target() const { return target_; }
  // True when the failure was shown already (raised with no live catch point).
  bool reported() const { return reported_; }

 private:
  ged_status status_;
  std::uint64_t target_;
  bool reported_;
};

class ged_catch_point {
 public:
  ged_catch_point();
  ~ged_catch_point();
  ged_catch_point(const ged_catch_point&) = delete;
  ged_catch_point& operator=(const ged_catch_point&) = delete;

  std::uint64_t serial() const { return serial_; }
  // The status of a failure aimed here (or at the nearest catch point);
  // rethrows a failure aimed at an outer catch point.
  ged_status take(const ged_failure& failure) const;

 private:
  std::uint64_t serial_;
};

// True while the catch point of that serial is live.
bool ged_catch_point_is_live(std::uint64_t serial);

// Runs body under the catch point: 0 when it completed, else the status that
// a failure brought back to it.
template <class Body>
ged_status ged_run_caught(const ged_catch_point& point, Body&& body) {
  try {
    body();
    return GED_ST_NONE;
  } catch (const ged_failure& failure) {
    return point.take(failure);
  }
}

// ---------------------------------------------------------------------------
// Error instances and messages (ged_err.cpp)
// ---------------------------------------------------------------------------

using ged_err_id = std::uint16_t;
using ged_mem_id = std::uint16_t;
using ged_io_id = std::uint16_t;

// Receives the formatted text of each OrCAD import warning.
using ged_orcad_warning_proc = void (*)(const char* text);

// Severity classes of the last message.
inline constexpr int GED_CLASS_INTERNAL = 0;
inline constexpr int GED_CLASS_STATEMENT = 1;
inline constexpr int GED_CLASS_HELP = 2;
inline constexpr int GED_CLASS_QUESTION = 3;
inline constexpr int GED_CLASS_CANCEL = 4;
inline constexpr int GED_CLASS_PROMPT = 5;
inline constexpr int GED_CLASS_NEGATIVE = 6;
inline constexpr int GED_CLASS_YESNO = 7;

inline constexpr int GED_LAST_MSG_SIZE = 2047;  // 2046 characters and a terminator

// Empties the error-instance table.
void ged_u_err_init();
// Nothing to release.
void ged_u_err_end();
// A new error instance for the editor kind (0 graphic, else symbol editor).
ged_err_id ged_u_err_create_inst(int editor_kind);
// Returns the instance to the free list.
void ged_u_err_delete_inst(ged_err_id id);
// Binds the io instance whose file names appear in file messages.
void ged_u_err_set_io_inst_id(ged_err_id id, ged_io_id io);
// Registers the caller's catch point, replacing the previous one.
void ged_u_err_set_catch_buf(ged_err_id id, const ged_catch_point& point);
// The serial of the registered catch point (0: none), and registering one
// by its serial again (a frame puts back the catch point it replaced).
std::uint64_t ged_u_err_get_catch_serial(ged_err_id id);
void ged_u_err_set_catch_serial(ged_err_id id, std::uint64_t serial);
// The editor kind of an instance.
int ged_u_err_get_editor_kind(ged_err_id id);

// Environmental check: returns when condition holds; otherwise formats the
// status's message (file statuses: first extra argument the channel) and
// resumes at the instance's catch point.
void ged_u_err_haveto(ged_err_id id, bool condition, ged_status status, ...);
// Consistency check: returns when condition holds; otherwise formats the
// internal-error message of the status with `where` and resumes at the
// catch point.
[[noreturn]] void ged_u_err_must_fail(ged_err_id id, ged_status status, const char* where);
inline void ged_u_err_must(ged_err_id id, bool condition, ged_status status, const char* where) {
  if (!condition) ged_u_err_must_fail(id, status, where);
}

// Formats the message of a status into the last message; returns the status.
ged_status ged_u_err_set_last_msg(ged_status status, std::va_list args);
// The same from extra arguments; returns the last-message text.
const char* ged_u_err_make_msg(ged_status status, ...);
// Shows the last message in the box its class chooses; the answer code.
int ged_u_err_display_last_msg(ged_err_id id);
// Formats a status's message and shows it; the answer code.
int ged_u_err_ask_user(ged_err_id id, ged_status status, ...);
// Installs the OrCAD warning callback of an instance.
void ged_u_err_set_orcad_warning(ged_err_id id, ged_orcad_warning_proc callback);
// Formats an OrCAD warning (codes 43 to 45) and passes it to the callback.
void ged_u_err_call_orcad_warning(ged_err_id id, ged_status code, ...);

// The last message: its text, id and severity class.
const char* ged_u_err_last_msg();
msg_id ged_u_err_last_msg_id();
int ged_u_err_last_msg_type();

// ---------------------------------------------------------------------------
// Memory contexts (ged_mem.cpp).  Tables grow by whole units and are freed
// whole; none holds more than 524,288 bytes.
// ---------------------------------------------------------------------------

inline constexpr int GED_MEM_MEMORY_INST = 0;
inline constexpr int GED_MEM_ERROR_INST = 1;
inline constexpr int GED_MEM_IO_INST = 2;
inline constexpr int GED_MEM_DISPLAY_INST = 3;
inline constexpr int GED_MEM_DRAWING_INST = 4;
inline constexpr int GED_MEM_COMMAND_INST = 5;
inline constexpr int GED_MEM_CLIPBOARD = 6;
inline constexpr int GED_MEM_TEMP = 7;
inline constexpr int GED_MEM_FIRST_RECORD_CLASS = 8;   // horizontal lines
inline constexpr int GED_MEM_LAST_CLASS = 29;          // vertical lookup entries
inline constexpr int GED_MEM_CLASSES = 30;
inline constexpr std::size_t GED_MEM_TABLE_LIMIT = 524288;

// Empties the memory-instance table and the global tables.
void ged_u_mem_init();
// Frees the global tables of classes 0 to 5 and the temporary buffer.
void ged_u_mem_end();
// Sets the size of one unit of a class (the drawing database and the editors
// register the sizes of their records and instances).
void ged_u_mem_set_unit_size(int mem_class, std::size_t size);
std::size_t ged_u_mem_get_unit_size(int mem_class);
// A memory instance whose failures are raised against the error instance.
ged_mem_id ged_u_mem_create_inst(ged_err_id err);
// Frees its 22 tables and returns the id.
void ged_u_mem_delete_inst(ged_mem_id id);
// Grows a table by count units, handed out cleared; its storage, which may
// have moved.  The storage past the units a table holds is not cleared.
void* ged_u_mem_alloc(ged_mem_id id, int mem_class, std::int32_t count);
// ged_u_mem_alloc for a caller that sets every unit it hands out itself
// (a record pool clears each record as it takes it): the units added are
// left as the storage held them, so that they are not cleared twice.
void* ged_u_mem_alloc_uncleared(ged_mem_id id, int mem_class, std::int32_t count);
// Makes a table's storage hold at least `count` units (up to the table
// limit) without adding any, so that growing to them moves nothing; a
// reserve the heap refuses is left out (the table grows as before).  The
// storage, which may have moved with the units it holds.
void* ged_u_mem_reserve(ged_mem_id id, int mem_class, std::int32_t count);
// Grows a global table so that it holds `capacity` units (slot 0
// included); its storage.
void* ged_u_mem_grow_global_to(int mem_class, std::int32_t capacity);
// Frees one table.
void ged_u_mem_free(ged_mem_id id, int mem_class);
// A table's size in bytes, its unit count and its storage (null when empty).
std::size_t ged_u_mem_get_size(ged_mem_id id, int mem_class);
std::int32_t ged_u_mem_get_count(ged_mem_id id, int mem_class);
void* ged_u_mem_get_storage(ged_mem_id id, int mem_class);
// The clipboard block's global memory handle (class 6 only).
HGLOBAL ged_u_mem_get_handle(ged_mem_id id, int mem_class);
// Adopts a global memory block handed in; its storage, locked.
void* ged_u_mem_set_handle(ged_mem_id id, int mem_class, HGLOBAL handle);
// Unlocks and forgets the block without freeing it.
void ged_u_mem_clear_handle(ged_mem_id id, int mem_class);
// The shared temporary buffer, at least size bytes.
void* ged_u_mem_alloc_temp(ged_mem_id id, std::size_t size);
void ged_u_mem_free_temp();
// Sizes a text buffer: on entry *capacity holds the length needed (at most
// 2047); the buffer becomes the smallest power of two from 8 that holds it
// and its terminator, *capacity that size less one.
void ged_u_mem_alloc_text(ged_mem_id id, char** buffer, std::uint16_t* capacity);
void ged_u_mem_free_text(char** buffer, std::uint16_t* capacity);
// Counts text buffers held elsewhere (a drawing's own store of them):
// bytes taken (positive) or given back (negative).
void ged_u_mem_count_text(long bytes);
// Bytes held in text buffers.
long ged_u_mem_total_text_mem();

// ---------------------------------------------------------------------------
// Buffered drawing-file io (ged_io.cpp).  Each io instance has five
// channels; all share one 512-byte buffer, so one channel streams at a time.
// ---------------------------------------------------------------------------

using ged_io_channel = int;
inline constexpr ged_io_channel GED_IO_DRAWING = 0;   // graphic design file or OrCAD schematic
inline constexpr ged_io_channel GED_IO_SYMBOL = 1;    // symbol file
inline constexpr ged_io_channel GED_IO_CLIPBOARD = 2; // clipboard block in global memory
inline constexpr ged_io_channel GED_IO_TEXT = 3;      // text output (include file)
inline constexpr ged_io_channel GED_IO_LIBRARY = 4;   // OrCAD library
inline constexpr int GED_IO_CHANNELS = 5;

inline constexpr int GED_IO_CLOSED = 0;
inline constexpr int GED_IO_READ = 1;
inline constexpr int GED_IO_WRITE = 2;

inline constexpr int GED_IO_NO_LABEL = 127;
inline constexpr int GED_IO_BUFFER_SIZE = 512;
inline constexpr int GED_IO_NAME_SIZE = 1025;  // 1024 characters and a terminator

// Empties the io table.
void ged_u_io_init();
void ged_u_io_end();
// A new io instance with five closed channels.
ged_io_id ged_u_io_create_inst(ged_err_id err, ged_mem_id mem);
// Closes all five channels (discarding unfinished writes) and returns the id.
void ged_u_io_delete_inst(ged_io_id id);
// Stores at most 1024 characters of a channel's file name.
void ged_u_io_set_file_name(ged_io_id id, ged_io_channel channel, const char* name);
const char* ged_u_io_get_file_name(ged_io_id id, ged_io_channel channel);
// The channel's mode (closed, reading, writing).
int ged_u_io_get_mode(ged_io_id id, ged_io_channel channel);
// 1 when the channel's file is an OrCAD schematic (the drawing channel with
// a name ending in ".sch"), whose header opening reads and writes; else 0.
int ged_u_io_is_orcad_file(ged_io_id id, ged_io_channel channel);
// Opens a channel: mode 1 reads, 2 writes.  argument: the file version (in
// and out), or for reading the clipboard the block's handle.  1, or 0 for a
// channel 4 read of a file that is not an OrCAD library.
int ged_u_io_open_file(ged_io_id id, ged_io_channel channel, int mode, std::intptr_t* argument);
// Closes a channel; a written file replaces its target only now.
void ged_u_io_close_file(ged_io_id id, ged_io_channel channel);
// Marks the instance's open write channels abandoned: closing them discards
// what was written and leaves the target file as it was.
void ged_u_io_abandon_writes(ged_io_id id);
void ged_u_io_seek_file(ged_io_id id, ged_io_channel channel, long offset);
void ged_u_io_read_file(ged_io_id id, ged_io_channel channel, void* target, std::size_t count);
// As ged_u_io_read_file; the number of bytes read, short only at the end
// of the file.
std::size_t ged_u_io_read_file_some(ged_io_id id, ged_io_channel channel, void* target, std::size_t count);
// The size in bytes of the file an open file channel reads or writes; 0
// for the clipboard, a closed channel or a size the system does not give.
std::size_t ged_u_io_file_size(ged_io_id id, ged_io_channel channel);
// The next count bytes of a drawing or symbol file being read, consumed, when
// its buffer holds them (valid until the channel is read again); else null,
// nothing consumed, and the caller reads them with ged_u_io_read_file.
const unsigned char* ged_u_io_take_buffered(ged_io_id id, ged_io_channel channel, std::size_t count);
// The bytes of a drawing or symbol file being read that its buffer holds
// from the channel's position on, not consumed (valid until the channel is
// read again), their count in *count; null and 0 for any other channel.  A
// reader that works through a run of records in place consumes them with
// ged_u_io_take_buffered, leaving at least one byte buffered.
const unsigned char* ged_u_io_peek_buffered(ged_io_id id, ged_io_channel channel, std::size_t* count);
void ged_u_io_write_file(ged_io_id id, ged_io_channel channel, const void* source, std::size_t count);
void ged_u_io_write_file_end(ged_io_id id, ged_io_channel channel);
// Reads a count-byte little-endian value into a size-byte host value,
// zero-extended.
void ged_u_io_read_bytes(ged_io_id id, ged_io_channel channel, void* target, int size, int count);
// Writes a size-byte host value little-endian (converting it in place).
void ged_u_io_write_bytes(ged_io_id id, ged_io_channel channel, void* source, int size);
// Reverses size bytes in place.
void ged_swap_bytes(void* buffer, int size);
// Bytes of a reading channel not yet consumed: the clipboard block's rest,
// or what the buffer of a file channel holds.
std::size_t ged_u_io_bytes_left(ged_io_channel channel);
// The next unread byte, or 127 when there is none.
int ged_u_io_get_label(ged_io_channel channel);
// Whether the next byte is the label; required: a mismatch raises status 11.
bool ged_u_io_is_label(ged_io_id id, ged_io_channel channel, int label, bool required);
// As ged_u_io_is_label, consuming the label when it matches.
bool ged_u_io_read_label(ged_io_id id, ged_io_channel channel, int label, bool required);
bool ged_u_io_file_exist(const char* path);
// OrCAD signatures: 0 (version -2 or -1), 1 read failure, 2 no signature.
int ged_u_io_read_orc_header(int fd, int* version);
int ged_u_io_read_lib_header(int fd, int* version);
// 0, or 1 on a short write.
int ged_u_io_write_orc_header(int fd, int version);
int ged_u_io_write_lib_header(int fd, int version);

// ---------------------------------------------------------------------------
// Module entries and general utilities (ged_gen.cpp)
// ---------------------------------------------------------------------------

int gedutil_DllEntry();
int gedutil_qls_attributes(mapp_attrib_rec* record);
// Memory, then error, then io module.
int gedutil_qls_init(HWND frame, HWND client, HINSTANCE instance);
int gedutil_qls_exit();
// Registers the module's string table (idempotent).
void ged_register_string_table();

struct ged_size {
  std::int32_t width;
  std::int32_t height;
};

// Width and height of a sheet letter ('a'-'h' turned, others H); the letter.
int ged_u_gen_sheet_size_from_name(int letter, ged_size* size);
// Direction bits of a move vector: 1 left, 4 right, 2 up, 8 down.
int ged_u_gen_get_move_type(std::int32_t x, std::int32_t y);
// Moves *text past leading white space and cuts trailing white space.
void ged_u_gen_remove_space(char** text);
// True for a name holding '[', then "..", then ']'.
bool ged_u_gen_is_bus_name(const char* name);
// The date of title blocks, yyyy-mm-dd, into a buffer of 32 bytes; the
// buffer.  The clock is the system's unless a test has set one or
// SOURCE_DATE_EPOCH gives the seconds since 1970.
char* ged_u_gen_get_time_and_date(char* buffer);
// Sets the clock of the date (seconds since 1970, UTC); 0 goes back to the
// system's.
void ged_u_gen_set_clock(long long seconds);
