// The shell utilities (messages, errors, allocation list, hash, flags)
// and the string pool.
// (One part of qlsw/qls.h, which includes them all.)
#pragma once

#include "qlsw/qls_modules.h"

// ---------------------------------------------------------------------------
// qls_util.cpp: messages, errors, allocation list, hash and flags.
// ---------------------------------------------------------------------------

// Report a numbered message through the message layer; return id.
msg_id qls_message(msg_id id, ...);
msg_id qls_warning(msg_id id, ...);
msg_id qls_error_message(msg_id id, ...);
// Runs a modal dialog (ge_dialog_box) and returns its result; -1 (no dialog
// was made) is an internal error.
int qls_dialog_box(HINSTANCE instance, const char* name, HWND owner, GeDlgProc procedure);

// Show a broken assumption (internal) or exhausted resources (fatal) and end
// the program: with a frame, its forced close; in batch mode the text goes
// to standard error and the program exits with 1; otherwise a box, then exit 1.
void qls_internal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void qls_fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int QLS_MAX_MEMORY_BLOCKS = 1000;
// A zero-filled block recorded in the shell's allocation list, or null.
void* qls_alloc(std::size_t size);
// Frees a block of the list (nothing for a block the list does not hold).
void qls_free_alloc_ptr(void* block);
// Frees blocks 1 to used - 1 of a registry's block table and then the
// table, all of the list, and forgets the table.
template <class Block>
void qls_free_block_table(Block**& table, std::uint16_t used) {
  for (std::uint16_t b = 1; table != nullptr && b < used; ++b) qls_free_alloc_ptr(table[b]);
  qls_free_alloc_ptr(table);
  table = nullptr;
}
// Frees every block of the list.
void qls_free_alloc_memory_blocks();
// The entry the next block takes (a freed one first); fatal when all are in use.
std::uint16_t qls_query_memory_block_index();
std::uint16_t qls_assign_memory_block_index();
// Frees the list and the shared allocator's memory (program end).
void qls_clean_up();

// 1..modulus from the text, case and the eighth bit ignored.
std::uint16_t qls_hash_function(std::uint16_t modulus, const char* text);
// Removes every '&' in place (the text is cut to 1,000 characters); returns text.
char* qls_strip_ampersands(char* text);
// 1 for the background module types 4, 5, 6, 11 and 12.
int qls_is_background_application(int module_type);

// The shell's state flags.
void qls_set_accelerators(HACCEL table);
HACCEL qls_get_accelerators();
void qls_set_add_editor_menu_items(int flag);
int qls_get_add_editor_menu_items();
void qls_set_end_session(int flag);
int qls_get_end_session();
void qls_set_ending_session_on_ie(int flag);
int qls_get_ending_session_on_ie();
void qls_set_create_mapp_rec_id(std::uint16_t mapp_id);
std::uint16_t qls_get_create_mapp_rec_id();
// Task flags of the background types only (another type: internal error).
void qls_set_task_running(int module_type, int flag);
int qls_get_task_running(int module_type);

// The program's instance handle (the shell's own, module 1).
void qls_set_current_instance(HINSTANCE instance);
HINSTANCE qls_get_current_instance();
// The frame window (none in batch mode).
void qls_set_frame_window(HWND frame);
HWND qls_get_frame_window();
// Registers the shell's string table (idempotent).
void qls_register_string_table();

// ---------------------------------------------------------------------------
// qls_strpool.cpp: the string pool.
// ---------------------------------------------------------------------------

using qls_string_id = std::uint16_t;

inline constexpr int QLS_STRING_BUCKETS = 20;
inline constexpr int QLS_STRING_RECS_PER_BLOCK = 2665;
inline constexpr int QLS_STRING_REC_BLOCKS = 25;
inline constexpr int QLS_STRING_BLOCK_SIZE = 8000;
inline constexpr int QLS_STRING_BLOCK_TEXT = 7992;
inline constexpr int QLS_STRING_BLOCKS = 100;

struct qls_string_rec {
  std::uint16_t block_id;  // 1..99
  std::uint16_t offset;    // in the block's text area
  qls_string_id next;      // next record of the hash chain
};
static_assert(sizeof(qls_string_rec) == 6);

void qls_initialize_string_records();
void qls_initialize_strings();
// Frees the texts and their records and forgets every id, so that the two
// initialisations above may run again.
void qls_release_strings();
// The id of the text (case ignored), adding it when new.
qls_string_id qls_get_string_id(const char* text);
// The stored text, or null for 0 and ids not assigned.
const char* qls_get_string(qls_string_id id);
// Chain index 1..20 of a text.
std::uint16_t qls_string_hash_function(const char* text);
// The record of an id, or null.
qls_string_rec* qls_get_string_rec_ptr(qls_string_id id);
// The next id to be assigned.
qls_string_id qls_query_string_id();
