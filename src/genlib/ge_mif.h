// Memory initialisation files (.mif): the text form of a memory's initial
// contents, read into and written from a caller's memory content array.
// Also what the Intel HEX memory files (ge_hex.h) share with them: the
// content array layout, the two reporting callbacks, the hexadecimal-digit
// conversions and the module state of one memory file operation.
//
// Memory content array: depth words of width bits, B bytes a word (see
// ge_ram_get_bytes_per_word), word a at bytes a*B .. a*B+B-1, least
// significant byte first.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

#include "h/msg_id.h"

// Reports one message with its arguments (as for msg_vmsg).
using ge_ram_message_func = int (*)(msg_id id, va_list args);
// Receives the location of the next message.
using ge_ram_location_func = int (*)(msg_location* location);

// --- message ids of the memory file functions ---
inline constexpr msg_id GE_RAM_ADDRESS_BEYOND_DEPTH = 0x452A0021;  // E 42/33
inline constexpr msg_id GE_RAM_UNEXPECTED_TOKEN = 0x452A0022;      // E 42/34
inline constexpr msg_id GE_RAM_EXPECTED_TOKEN = 0x452A0023;        // E 42/35
inline constexpr msg_id GE_RAM_NO_WIDTH_DEPTH = 0x452A0024;        // E 42/36
inline constexpr msg_id GE_RAM_BAD_HEX_DIGIT = 0x452A0025;         // E 42/37
inline constexpr msg_id GE_RAM_SHORT_RECORD = 0x452A0026;          // E 42/38
inline constexpr msg_id GE_RAM_LETTERS_IN_HEADER = 0x452A0027;     // E 42/39
inline constexpr msg_id GE_RAM_BAD_DATA_DIGITS = 0x452A0028;       // E 42/40
inline constexpr msg_id GE_RAM_BAD_RECORD_TYPE = 0x452A0029;       // E 42/41
inline constexpr msg_id GE_RAM_BAD_SEGMENT_RECORD = 0x452A002A;    // E 42/42
inline constexpr msg_id GE_RAM_BAD_LINEAR_RECORD = 0x452A002B;     // E 42/43
inline constexpr msg_id GE_RAM_BAD_EOF_RECORD = 0x452A002C;        // E 42/44
inline constexpr msg_id GE_RAM_NUMBER_TOO_BIG = 0x452A004F;        // E 42/79
// A memory file that cannot be opened is a warning and the read counts as
// done, the contents untouched; a caller that needs the file makes it an
// error of its own.
inline constexpr msg_id GE_RAM_CANNOT_OPEN = 0x572A0019;           // W 42/25
inline constexpr msg_id GE_RAM_DEPTH_DIFFERS = 0x572A001A;         // W 42/26
inline constexpr msg_id GE_RAM_WIDTH_DIFFERS = 0x572A001B;         // W 42/27
inline constexpr msg_id GE_RAM_BEYOND_ARRAY = 0x572A001C;          // W 42/28
inline constexpr msg_id GE_RAM_NO_END = 0x572A001D;                // W 42/29
inline constexpr msg_id GE_RAM_NO_DATA = 0x572A001E;               // W 42/30
inline constexpr msg_id GE_RAM_BAD_CHECKSUM = 0x572A001F;          // W 42/31
inline constexpr msg_id GE_RAM_COUNT_NOT_WORDS = 0x572A0020;       // W 42/32
inline constexpr msg_id GE_RAM_DEBUG = 0x442A004E;                 // D 42/78
inline constexpr msg_id GE_RAM_CANNOT_CREATE = 0x460D0002;         // F 13/2
inline constexpr msg_id GE_RAM_FAILED_CHECK = 0x492A002D;          // I 42/45
inline constexpr msg_id GE_RAM_UNEXPECTED_CASE = 0x492A002E;       // I 42/46

// --- reader states and flags ---
enum : int {
  GE_MIF_IDLE = 0,
  GE_MIF_WIDTH = 2,
  GE_MIF_DEPTH = 3,
  GE_MIF_DATA_RADIX = 4,
  GE_MIF_ADDRESS_RADIX = 5,
  GE_MIF_CONTENT = 6,
  GE_MIF_BEGIN = 7,
  GE_MIF_ENTRY = 8,
  GE_MIF_RANGE_START = 9,
  GE_MIF_RANGE_END = 10,
  GE_MIF_VALUES = 11,
  GE_MIF_END = 12,
};
enum : unsigned {
  GE_MIF_IN_COMMENT = 0x1,
  GE_MIF_LINE_COMMENT = 0x2,
  GE_MIF_VALUE_SEEN = 0x4,
  GE_MIF_BEGIN_SEEN = 0x8,
  GE_MIF_EXPECT_EQUALS = 0x10,
  GE_MIF_EXPECT_COLON = 0x20,
  GE_MIF_EXPECT_DOTS = 0x40,
  GE_MIF_BRACKET_OPEN = 0x80,
  GE_MIF_CONTENT_OPEN = 0x200,
  GE_MIF_DATA_STORED = 0x400,
};
// Radix codes.
enum : int { GE_RADIX_BIN = 1, GE_RADIX_OCT = 2, GE_RADIX_DEC = 3, GE_RADIX_HEX = 4 };

// --- module state of the current memory file operation ---
extern ge_ram_message_func ge_ram_message;
extern ge_ram_location_func ge_ram_location;
extern char ge_ram_file_name[1025];
extern int ge_ram_line;
extern unsigned char* ge_ram_ret_content;
extern unsigned ge_ram_num_bytes;
extern int ge_ram_width;
extern unsigned ge_ram_depth;
extern int ge_mif_state;
extern unsigned ge_mif_bits;

// --- memory initialisation files ---
// Reads a .mif file into ret_content; 1 without error, 0 when an error was
// reported (every error of the file is reported first).
int ge_mif_read_file(const char* path, unsigned ram_depth, int ram_width, unsigned num_bytes,
                     ge_ram_message_func message, ge_ram_location_func location, unsigned char* ret_content);
// Writes the array as a .mif file (through a temporary file); 1 written, 0 not.
int ge_mif_write_file(const char* path, unsigned ram_depth, int ram_width, const unsigned char* byte_array,
                      unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location);

// --- shared helpers ---
// Bytes of one word of width bits (0 for width 0).
unsigned ge_ram_get_bytes_per_word(int width);
// Reports a message: first its location (this file, this line), then the message.
void ge_ram_display_error(msg_id id, ...);
// Two lower-case hexadecimal digits of byte at out[0], out[1] (no terminator).
void ge_byte_to_hex_ascii(unsigned char byte, char* out);
// Value of the hexadecimal digit at p; other characters report E 42/37 and give 0.
unsigned char ge_hex_ascii_2_byte(const char* p);
// The byte of the two hexadecimal digits at p.
unsigned char ge_hex_get_byte(const char* p);
// Errors reported through ge_ram_display_error since the last entry point began.
int ge_ram_error_count();
// Starts an entry point: stores the callbacks, the path, the line; resets the error count.
void ge_ram_begin(const char* path, int line, ge_ram_message_func message, ge_ram_location_func location);
// Checks the preconditions shared by the entry points; false after an internal error.
bool ge_ram_check_args(const void* array, const char* array_condition, unsigned ram_depth, int ram_width,
                       unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location);
// The program's version line of written memory files.
const char* ge_ram_version_text();
// Creates a temporary file beside path for a writer; null when it cannot.
std::FILE* ge_ram_create_temp(const char* path, std::string* temp);
// The shared start of a memory-file writer: checks the arguments, starts the
// entry point and opens the temporary file that will replace path; null after
// the report when the arguments are bad or the file cannot be created.
std::FILE* ge_ram_begin_write(const char* path, unsigned ram_depth, int ram_width, const unsigned char* byte_array,
                              unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location,
                              std::string* temp);
// Puts the written temporary file in place of path; 0 after F 13/2 when that failed.
int ge_ram_commit_temp(std::FILE* f, const std::string& temp, const char* path);
