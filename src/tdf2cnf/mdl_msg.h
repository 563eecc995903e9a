// Messages of the text design compiler, source locations and the list of the
// source files one compile pass reads (mdl_msg.cpp).
//
// Every message of the compiler goes through mdl_msg or a located variant:
// they count errors, turn a fatal message into a jump back to the compile
// driver's catch point, stay silent during silent back-annotation, and put
// "Line n, File f:" in front of a located message so that the user finds the
// place.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "msgw/msg_id.h"

// A source location: line (from 1), column (from 1, saturating at 255) and
// the id of the file in the file list.
// Ids of the source files of one compile: wide enough that no count of
// include files makes two files share one.
using mdl_file_id = std::uint32_t;

struct mdl_location {
  std::int32_t line;
  std::uint8_t column;
  mdl_file_id file_id;
};

// --- Message ids shared by several parts of the compiler --------------------------------

inline constexpr msg_id MDL_MSG_OUT_OF_MEMORY = 0x460D0010;   // F, no arguments
inline constexpr msg_id MDL_MSG_CANNOT_OPEN = 0x460D0002;     // F, a path
inline constexpr msg_id MDL_MSG_INTERNAL_AT = 0x491F009C;     // I, source file, line
inline constexpr msg_id MDL_MSG_INTERNAL_CHECK = 0x491F0092;  // I, condition, source file, line
inline constexpr msg_id MDL_MSG_INTERNAL_NODE =
    0x491F0094;  // I, type, line, column, file id, source file, line
inline constexpr msg_id MDL_MSG_INTERNAL_FILE_ID = 0x491F0097;  // I, a file id
inline constexpr msg_id MDL_MSG_INTERNAL_KIND = 0x491F009A;     // I, a message type

// --- The catch point ----------------------------------------------------------------------

// Thrown by a fatal message to the compile driver's catch point
// (mdl_catch_buf): code 1 in silent back-annotation, 2 otherwise.
struct mdl_catch_jump {
  int code;
};

// --- Reporting ------------------------------------------------------------------------------

// Reports a message with printf arguments for its text; counts E and F, and
// for F releases the compiler's memory and jumps back to the catch point.
// Returns id.
msg_id mdl_msg(msg_id id, ...);
// Reports a message located at a source location.
void mdl_locate_msg(mdl_location location, msg_id id, ...);
// The same, with the location as line, column and file id (the last two
// taken modulo 256).
void mdl_lcf_locate_msg(int line, int column, int file_id, msg_id id, ...);
// The worker of the two above.
void mdl_locate_msg_argptr(mdl_location location, msg_id id, va_list args);
// Records the location for the next message.
void mdl_locate(mdl_location location);

// Internal errors: a violated invariant at the caller's source line, a failed
// condition, and a node of an unexpected type.  The defaults name the caller.
void mdl_internal_error(const char* file = __builtin_FILE(), int line = __builtin_LINE());
void mdl_check_failed(const char* condition, const char* file = __builtin_FILE(),
                      int line = __builtin_LINE());
struct mdl_tree;
void mdl_unexpected_node(const mdl_tree* node, const char* file = __builtin_FILE(),
                         int line = __builtin_LINE());

// --- The file list ------------------------------------------------------------------------

// One opening of a source file in the current pass; newest first.
struct mdl_filename_rec {
  mdl_filename_rec* next;  // the record added before this one
  mdl_file_id file_id;
  int is_include;  // 0 the design file, 1 an include file
  char* path;      // as opened; allocated with the record
};

extern mdl_filename_rec* mdl_filename_list;
extern mdl_file_id mdl_next_file_id;

// Sets the next file id to 1 (the design file is opened).
void mdl_init_file_id();
// Adds a record at the head of the list; returns its file id.
int mdl_add_to_filename_list(const char* path, int is_include);
// The path of the newest record with the id ("" after an internal error).
const char* mdl_filename_of_id(int file_id);
// Include-file records, newest first: none gives the first.
mdl_filename_rec* mdl_get_next_include_file_rec(mdl_filename_rec* record);
// Frees every record; mdl_clean_up_error is the clean-up step of the driver.
void mdl_clean_up_filename_list();
void mdl_clean_up_error();
