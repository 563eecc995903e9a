// Multi-word unsigned arithmetic and 48-bit simulation time.
//
// A number is an array of 16-bit words, least significant first, in host
// byte order; its word count travels beside it.  In every two-operand call
// the result has the first operand's width na, and the second operand b is
// read as an na-word number (its words from nb up count as 0, words above
// na are not looked at).  The result may be the same array as an operand.
// Divisions and remainders accept at most BM_MAX_WORDS words.  The general
// forms marked inline have their bodies in bm_fast.h.
#pragma once

#include <cstdint>

using bm_word = std::uint16_t;

inline constexpr int BM_TIME_WORDS = 3;   // bm_time48: steps of 0.1 ns
inline constexpr int BM_96_WORDS = 6;     // products and quotients of times
inline constexpr int BM_256_WORDS = 16;
inline constexpr int BM_MAX_WORDS = 16;
inline constexpr int BM_TIME_TEXT_SIZE = 32;    // output buffer of a time text
inline constexpr int BM_RADIX_TEXT_SIZE = 257;  // output buffer of a radix text

// Time unit codes.
enum : int {
  BM_UNIT_NONE = 0,
  BM_UNIT_S = 1,
  BM_UNIT_MS = 2,
  BM_UNIT_US = 3,
  BM_UNIT_NS = 4,
  BM_UNIT_AUTO = 5,
  BM_UNIT_MHZ = 6,
};

// Constants: 10^0 .. 10^14 as 3-word numbers, and the all-ones values.
extern const bm_word bm_powers_of_10[15][BM_TIME_WORDS];
extern const bm_word bm_max_48_bit_value[BM_TIME_WORDS];
extern const bm_word bm_max_96_bit_value[BM_96_WORDS];

// --- Compare: 1 when a > b, -1 when a < b, 0 when equal -------------------
inline int bm_comp(const bm_word* a, short na, const bm_word* b, short nb);
int bm_comp32(const bm_word* a, short na, std::uint32_t v);
int bm_comp16(const bm_word* a, short na, std::uint16_t v);

// --- Add and subtract: r = a +/- b mod 2^(16 na); return carry/borrow -----
inline int bm_add(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
int bm_add32(const bm_word* a, short na, std::uint32_t v, bm_word* r);
int bm_add16(const bm_word* a, short na, std::uint16_t v, bm_word* r);
inline int bm_sub(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
int bm_sub32(const bm_word* a, short na, std::uint32_t v, bm_word* r);
int bm_sub16(const bm_word* a, short na, std::uint16_t v, bm_word* r);

// --- Set and truncate -----------------------------------------------------
// Clears nr words of r, then copies the na (<= nr) words of a.
void bm_set(bm_word* r, short nr, const bm_word* a, short na);
void bm_set32(bm_word* r, short nr, std::uint32_t v);
void bm_set16(bm_word* r, short nr, std::uint16_t v);
// The low n words of a into r.
void bm_trunc(bm_word* r, short n, const bm_word* a);
// The low 32 bits of a as a 32-bit value at p.
void bm_32trunc(std::uint32_t* p, const bm_word* a);
// Reverses the order of n words in place.
void bm_swap_bytes(bm_word* words, short n);

// --- Multiply: r receives 6 words (the product mod 2^96) ------------------
inline void bm_mul(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
void bm_mul32(const bm_word* a, short na, std::uint32_t v, bm_word* r);
void bm_mul16(const bm_word* a, short na, std::uint16_t v, bm_word* r);
// The 256-bit forms: r receives 16 words (the product mod 2^256).
void bm_256mul(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
void bm_256mul16(const bm_word* a, std::uint16_t v, bm_word* r);

// --- Divide: q (na words) = a / b rounded down; all ones when b is 0 ------
inline void bm_div(const bm_word* a, short na, const bm_word* b, short nb, bm_word* q);
void bm_div32(const bm_word* a, short na, std::uint32_t v, bm_word* q);
void bm_div16(const bm_word* a, short na, std::uint16_t v, bm_word* q);
void bm_256div(const bm_word* a, short na, const bm_word* b, short nb, bm_word* q);
void bm_256div16(const bm_word* a, std::uint16_t v, bm_word* q);

// --- Remainder: r (na words) = a mod b; r = a when b is 0 -----------------
// The 16-bit forms write the one-word remainder to r[0] only.
inline void bm_rem(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
void bm_rem32(const bm_word* a, short na, std::uint32_t v, bm_word* r);
void bm_rem16(const bm_word* a, short na, std::uint16_t v, bm_word* r);
void bm_256rem(const bm_word* a, short na, const bm_word* b, short nb, bm_word* r);
void bm_256rem16(const bm_word* a, std::uint16_t v, bm_word* r);

// --- Time texts -----------------------------------------------------------
// Parses a time text such as 10.5ns or 25MHz into t; 1 on success, 0 when
// the text is not a valid time (t then holds a partial value).
int bm_time_to_48(const char* text, bm_word* t);
// Writes t as a time text in unit 1..6 (5: chosen by size); text holds at
// least BM_TIME_TEXT_SIZE characters.  Returns 1.
int bm_48_to_time(char* text, const bm_word* t, int unit);
// Turns a digit string of a step count into a time text in place (the
// buffer holds at least BM_TIME_TEXT_SIZE characters).  Returns 1.
int bm_add_time_units(char* digits, int unit);
// Removes blanks between a number and its unit, or appends the unit's text
// when the text has none (the buffer has room for 3 more characters).
int bm_add_default_time_units(char* text, int unit);
// Adds the value of a decimal digit string (at most 15 digits) to t;
// 0 on a non-digit or when the sum leaves 48 bits (t unchanged then).
int bm_decimal_to_48(const char* digits, bm_word* t);
// The unit code of a unit text, case ignored; 0 for anything else.
int bm_get_time_units(const char* unit_text);
// The unit code of the text after the last digit; 0 without one.
int bm_get_time_units_from_string(const char* text);

// --- Radix texts ----------------------------------------------------------
// Digits of x in radix 2..62 (buffer of BM_RADIX_TEXT_SIZE); returns 1,
// 0 with an empty text for a radix outside 2..62.
int bm_96_to_string(char* text, const bm_word* x, int radix);
int bm_256_to_string(char* text, const bm_word* x, int radix);
// Parses digits in radix 2..62 (at most 256 characters) into the 16-word x;
// 0 on a character that is not a digit of the radix.
int bm_string_to_256(const char* text, bm_word* x, int radix);

// --- Module entry ---------------------------------------------------------
struct mapp_attrib_rec;
// 1: bound.
int bm_DllEntry();
// Fills the module attributes record (module 5, a library module); 1.
int bm_qls_attributes(mapp_attrib_rec* record);

#include "bigmaths/bm_fast.h"
