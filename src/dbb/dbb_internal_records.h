// The database builder internals: record kinds and checked access, and
// the message layer.
// (One part of dbb/dbb_internal.h, which includes them all.)
#pragma once

#include "dbb/dbb_internal_state.h"

// ---------------------------------------------------------------------------
// dbb_records.cpp: record kinds and checked access.
// ---------------------------------------------------------------------------

// A reference without its sign, and a reference inverted.  A word read from
// a file may hold any value: the one that has no opposite names nothing (0).
constexpr std::int32_t dbb_abs(std::int32_t id) { return id == INT32_MIN ? 0 : (id < 0 ? -id : id); }
constexpr std::int32_t dbb_negate(std::int32_t id) { return id == INT32_MIN ? 0 : -id; }
// The record checks below are inline: the builder asks them for nearly
// every record it reads.
// The type of a valid record, 0 for none (sign ignored).
inline std::int32_t dbb_type(std::int32_t id) {
  const std::int32_t a = dbb_abs(id);
  return db_is_valid_record(a) ? db_ptr(a)->type : 0;
}
// A valid record (sign ignored).
inline bool dbb_is_valid(std::int32_t id) { return db_is_valid_record(dbb_abs(id)) != 0; }
// Record-type flag bit 30.
inline bool dbb_is_logic_primitive_type(std::int32_t type) {
  return type > 0 && type < DB_NUMBER_OF_TYPES && (db_record_info_array[type].flags & DB_PRIMITIVE) != 0;
}
// INPUT, MACHINE_INPUT
inline bool dbb_is_input_pin_type(std::int32_t type) {
  return type == DBRT_INPUT || type == DBRT_MACHINE_INPUT;
}
// OUTPUT, MACHINE_OUTPUT, BIDIR
inline bool dbb_is_output_pin_type(std::int32_t type) {
  return type == DBRT_OUTPUT || type == DBRT_MACHINE_OUTPUT || type == DBRT_BIDIR;
}
// BIDIR, INPUT, OUTPUT, MACHINE_INPUT/OUTPUT
inline bool dbb_is_pin_type(std::int32_t type) {
  return dbb_is_input_pin_type(type) || dbb_is_output_pin_type(type);
}
// IOPORT, OPORT, MACHINE_OPORT
inline bool dbb_is_output_port_type(std::int32_t type) {
  return type == DBRT_IOPORT || type == DBRT_OPORT || type == DBRT_MACHINE_OPORT;
}
// IPORT, MACHINE_IPORT
inline bool dbb_is_input_port_type(std::int32_t type) {
  return type == DBRT_IPORT || type == DBRT_MACHINE_IPORT;
}
// IOPORT, IPORT, OPORT, MACHINE_OPORT/IPORT
inline bool dbb_is_port_type(std::int32_t type) {
  return dbb_is_output_port_type(type) || dbb_is_input_port_type(type);
}
// A record viewed as T when it is valid and of one of the types; else null.
template <class T>
T* dbb_rec(std::int32_t id, std::initializer_list<std::int32_t> types) {
  const std::int32_t t = dbb_type(id);
  for (std::int32_t type : types)
    if (t == type) return db_rec<T>(id < 0 ? -id : id);
  return nullptr;
}
// The parts joined into one text (built by appending, part after part).
std::string dbb_join(std::initializer_list<std::string_view> parts);
// The record's name string (empty for a zero index).
std::string dbb_string(std::int32_t id, std::uint32_t index);
// The record's name string compared with name without regard to case, as
// dbb_same_text(dbb_string(id, index), name) compares it, read in place when
// it can be.
bool dbb_string_is(std::int32_t id, std::uint32_t index, const char* name);
// The length of a record's name string, without copying it.
std::size_t dbb_string_length(std::int32_t id, std::uint32_t index);
// The NET_DESC record, or null.
db_net_desc* dbb_net_desc(std::int32_t id);
// The number of inputs of a record's type.
int dbb_input_count(std::int32_t id);
// The next record id after id in the database (0 at the end).
std::int32_t dbb_next(std::int32_t id);
// Ticks compiler control's clock.
void dbb_tick();
// Ticks the clock in a loop over records, at every 64th record id: a
// record's work is far shorter than a read of the clock, and the heartbeat
// throttles itself to a tenth of a second anyway.
inline void dbb_tick_at_record(std::int32_t id) {
  if ((id & 63) == 0) dbb_tick();
}
// Two names equal without regard to case.
bool dbb_same_text(const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------
// dbb_messages.cpp: the message layer.
// ---------------------------------------------------------------------------

// Thrown when a fatal or internal error was reported outside a compile's
// catch point; dbb_entry ends the action with 0.
struct dbb_abandoned {};

void dbb_message(msg_id id, ...);
void dbb_error(msg_id id, ...);
// Reports an error of a check and marks the pass as failed.
void dbb_check_error(msg_id id, ...);
// Reports a fatal or internal error; never returns.
[[noreturn]] void dbb_fatal(msg_id id, ...);
// Reports only with DBB_SHOW_DEBUG_MESSAGES; returns id.
msg_id dbb_debug(msg_id id, ...);
// Traces of the debug messages.
void dbb_trace(const char* text);                                      // D 94/135
void dbb_trace_error(const char* text);                                // D 94/131
void dbb_trace_number(const char* text, long number);                  // D 94/134
void dbb_trace_text(const char* text, const char* argument);           // D 94/138
void dbb_trace_param(const char* tag, const char* name, const char* value);  // D 94/137, parameters
// The formatted text of a message in one static buffer (the next call overwrites it).
const char* dbb_call_string(msg_id id, ...);
// I 94/95 and I 94/96 with the source unit and line; never return.
[[noreturn]] void dbb_internal_error(const char* file, int line);
[[noreturn]] void dbb_assertion_failed(const char* condition, const char* file, int line);
#define DBB_INTERNAL() dbb_internal_error(__FILE__, __LINE__)
#define DBB_ASSERT(condition) \
  do {                        \
    if (!(condition)) dbb_assertion_failed(#condition, __FILE__, __LINE__); \
  } while (0)
// Reports a message located at a node of the project's ACF (null: its root).
void dbb_locate_acf_msg(const char* node_name, msg_id id, ...);
// Reports a message located at a name in the project's ACF.
void dbb_locate_str_in_acf(const char* node_name, msg_id id, ...);
// Reports a message located at a line of the project's .acf.
void dbb_locate_acf_line_msg(int line, msg_id id, ...);
// The location and message callbacks of the memory-file readers.
int dbb_ram_error(msg_id id, va_list args);
int dbb_ram_locate_error(msg_location* location);
// E-94-18 for every port without a pin of its name.
void dbb_rpt_pin_port_mismatch_errors(int pin_count, int port_count, std::int32_t first_pin_id,
                                      std::int32_t first_port_id);
