// Hierarchical names, bus names and name hashing.
//
// A hierarchical name is segments separated by "|"; its leaf is the text
// after the last "|".  A leaf may name a bus or a member: a[7..0], a[3],
// a12 (member 12 of a), a[3..0][1..0] and a12_3 (two dimensions).
#pragma once

#include "genlib/ge_expr.h"

inline constexpr int GE_MAXIMUM_HPATH_LENGTH = 1024;  // buffers hold 1025 bytes
inline constexpr int GE_NAME_INDEX_SIZE = 16;         // an index text: 15 characters

// Kind of a parsed name (ge_parse_names).
enum ge_name_kind : int {
  GE_NAME_NONE = 0,            // empty text
  GE_NAME_SIMPLE = 1,          // a plain name
  GE_NAME_RANGE = 2,           // one bracketed index or range
  GE_NAME_NUMBERED = 3,        // a name ending in a member number
  GE_NAME_RESERVED = 4,        // VCC or GND
  GE_NAME_TWO_DIM = 5,         // two indexes or ranges
  GE_NAME_NOT_A_NAME = 6,      // an unexpected character
  GE_NAME_INDEX_TOO_BIG = 7,   // an index above 255
  GE_NAME_BAD_INDEX = 8,       // a malformed index or a stray "]"
};

// --- Hierarchical names -------------------------------------------------------------------

// Splits full_name into path (up to and including the last "|") and leaf;
// with split_port the leaf's first "." outside brackets splits instead.
// A null or empty name is an internal error.  Returns full_name.
const char* ge_split_hpath(const char* full_name, char* path, unsigned path_size, char* leaf, unsigned leaf_size,
                           int split_port);

// 0 for the empty text, 1 VCC, 2 GND, 3 NONE, 4 any other name (case ignored).
int ge_is_reserved_name(const char* name);

// --- Bus names -----------------------------------------------------------------------------

// Parses one name of a comma-separated list from text[*pos], leaving *pos
// after the last character read.  base holds GE_MAXIMUM_HPATH_LENGTH + 1
// bytes, msb, lsb, msb2 and lsb2 GE_NAME_INDEX_SIZE bytes each.  Returns 1
// when a "," ended the name, else 0.
int ge_parse_names(const char* text, int* pos, int* kind, char* base, char* msb, char* lsb, char* msb2, char* lsb2,
                   ge_expr_query query);

// Evaluates the index expression at the start of text (up to the next "."
// or "]"); returns its length, 0 when there is none or it fails.  Stores the
// value and the expression's ge_count_digits.
int ge_eval_expr(const char* text, int* value, ge_expr_query query, int* digits);
// Copies the characters before the first "." or "]" into out (at least
// GE_EXPR_TEXT_SIZE bytes) and returns their number; 0 with out empty when
// the text ends before either or the expression is longer than 255.
int ge_get_expression(const char* text, char* out);
// Number of digits when text is blanks, decimal digits, blanks; else 0.
int ge_count_digits(const char* text);
// Writes msb and lsb (buffers of GE_NAME_INDEX_SIZE), zero-padded to the
// smaller digit count when that is above 0.  Returns msb_out.
char* ge_construct_msb_lsb_str(char* msb_out, char* lsb_out, int msb, int lsb, int msb_digits, int lsb_digits);

// --- Hashing -------------------------------------------------------------------------------

// Case-insensitive hash of text, 0 to entries - 1 (entries > 0).
int ge_get_hash_index(const char* text, int entries);
