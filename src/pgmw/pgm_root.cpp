// The services the programmer's data shares: the caller in force and its
// messages, internal errors, counted memory and a few settings.

#include <strings.h>

#include <cstdio>

#include "genlib/ge_alloc.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_pof.h"
#include "msgw/msg.h"
#include "mw/mw_win.h"
#include "pgmw/pgm_file.h"
#include "pgmw/pgm_internal.h"
#include "pgmw/pgm_tree.h"

// Sends messages, internal errors and debug queries through one table of function pointers, the
// caller in force. It starts as the Programmer's own table; a pgm_caller_scope swaps in another
// and puts the former back when it ends. The message functions pack their arguments into a va_list
// and meet in pgm_vmessage. The two allocators and pgm_free share a pair of totals, which stay
// right only if blocks from here are also freed here.
int pgm_debug_mode = 0;
int pgm_user_debug = 0;
int pgm_sound = 1;
msg_handle pgm_message_handle = 0;
int pgm_hardware_box = 0;
long pgm_memory_allocated = 0;
long pgm_memory_allocations = 0;

namespace {

// The kinds the Message Processor shows as a box: I, P, Q, R, S, H, C, N, Y.
bool box_kind(msg_id id) {
  // The top byte of an id is its kind letter: 0x5108007D gives 0x51, 'Q', so it counts as a box.
  switch (static_cast<char>(id >> 24)) {
    case 'I': case 'P': case 'Q': case 'R': case 'S': case 'H': case 'C': case 'N': case 'Y': return true;
    default: return false;
  }
}

int programmer_vmessage(msg_id id, va_list args) {
  if (pgm_sound && box_kind(id)) MessageBeep(0);
  va_list copy;
  // msg_vmsg uses up args, so the log needs a copy taken before that call.
  va_copy(copy, args);
  const int answer = msg_vmsg(pgm_message_handle, id, args);
  // Without the Programmer window (the cable used from Hardware Setup
  // alone) there is no handle of its own to finish.
  if (pgm_message_handle != 0) msg_done(pgm_message_handle);
  if (pgm_logfile_on) pgm_log_vprintf(id, copy);
  va_end(copy);
  return answer;
}

void programmer_internal_error(const char* unit, const char* function) {
  msg_msg(0, PGM_I_INTERNAL, unit, function);
}

bool programmer_debug_mode() { return pgm_debug_mode != 0; }

void programmer_dump_tree() {
  if (pgm_cfg_on("PROGRAMMER_DUMP_TREE")) pgm_dump_tree();
}

const pgm_caller* caller_in_force = &pgm_programmer_caller;

// The comma expression runs the registration during static initialisation and yields true; the
// constant exists only to carry that call.
[[maybe_unused]] const bool kTextsRegistered = (msg_add_string_table_registration(pgm_register_string_table), true);

}  // namespace

// The members are filled by position, so their order must follow the declaration of pgm_caller.
const pgm_caller pgm_programmer_caller = {
    programmer_vmessage, programmer_internal_error, programmer_debug_mode, pgm_set_device_programming_flags,
    programmer_dump_tree, pgm_write_fuse_buffer_file, true, false, false,
};

const pgm_caller& pgm_caller_in_use() { return *caller_in_force; }

// previous_ is saved before the body overwrites the pointer. Only the address is kept, so the
// caller must outlive the scope, and scopes must end in reverse order.
pgm_caller_scope::pgm_caller_scope(const pgm_caller* caller) : previous_(caller_in_force) {
  caller_in_force = caller != nullptr ? caller : &pgm_programmer_caller;
}

// Also runs while pgm_abort unwinds the stack, so a failed operation does not leave its caller in
// force.
pgm_caller_scope::~pgm_caller_scope() { caller_in_force = previous_; }

int pgm_vmessage(msg_id id, va_list args) { return caller_in_force->vmessage(id, args); }

int pgm_message(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = pgm_vmessage(id, args);
  va_end(args);
  return answer;
}

void pgm_debug_vmessage(const char* format, va_list args) {
  char text[256];
  // Longer texts are cut to 255 characters and the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  pgm_message(PGM_D_DEBUG, text);
}

void pgm_debug_message(const char* format, ...) {
  va_list args;
  va_start(args, format);
  pgm_debug_vmessage(format, args);
  va_end(args);
}

bool pgm_get_y_n_response(msg_id id, ...) {
  va_list args;
  va_start(args, id);
  const int answer = pgm_vmessage(id, args);
  va_end(args);
  return answer == MSG_ANSWER_OK || answer == MSG_ANSWER_YES;
}

// Does not return: once the caller in force has reported the error, pgm_abort is thrown.
void pgm_internal_error(const char* unit, const char* function) {
  caller_in_force->internal_error(unit, function);
  throw pgm_abort{};
}

bool pgm_in_debug_mode() { return caller_in_force->debug_mode(); }

void* pgm_alloc(std::size_t size) {
  void* block = ge_alloc(size);
  if (block == nullptr) return nullptr;
  // Counts the size the allocator reports, not the one asked for, because pgm_free can only
  // subtract the former.
  pgm_memory_allocated += static_cast<long>(ge_alloc_size(block));
  ++pgm_memory_allocations;
  return block;
}

void* pgm_alloc_uncleared(std::size_t size) {
  // Small blocks come from the general library's pools, which the
  // uncleared path passes by; clearing them costs next to nothing.
  constexpr std::size_t kLargeBlock = 256;
  void* block = size >= kLargeBlock ? ge_alloc_uncleared(size) : ge_alloc(size);
  if (block == nullptr) return nullptr;
  pgm_memory_allocated += static_cast<long>(ge_alloc_size(block));
  ++pgm_memory_allocations;
  return block;
}

void pgm_free(void** block) {
  if (block == nullptr || *block == nullptr) return;
  // The size must be read while the block still exists.
  const long size = static_cast<long>(ge_alloc_size(*block));
  // Refuses a block that would take the totals below zero, say 120 bytes when 100 are counted. The
  // block stays allocated, and the error is reported without a throw.
  if (size > pgm_memory_allocated || pgm_memory_allocations <= 0) {
    caller_in_force->internal_error("pgmroot", "pgm_free");
    return;
  }
  ge_free_alloc_ptr(block);
  pgm_memory_allocated -= size;
  --pgm_memory_allocations;
}

// A missing key or any other value is neither on nor off, so this is not the opposite of
// pgm_cfg_off.
bool pgm_cfg_on(const char* key) {
  const char* v = ge_get_cfg(key);
  return v != nullptr && strcasecmp(v, "on") == 0;
}

bool pgm_cfg_off(const char* key) {
  const char* v = ge_get_cfg(key);
  return v != nullptr && strcasecmp(v, "off") == 0;
}

std::string pgm_version_line() { return std::string("Quellis Programmer ") + ge_pof_release_text(); }

const char* pgm_rights_notice() { return "Copyright (C) the Quellis developers. All rights reserved."; }
