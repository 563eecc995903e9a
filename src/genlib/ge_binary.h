// Binary field access and byte order.
//
// The files exchanged between hosts store their numbers little-endian,
// whatever the host.  Readers and writers move each numeric field through
// these functions, one value of 8, 16 or 32 bits at a time, on a buffered
// stdio stream.
//
// Readers do not report end of file: a byte read past the end (or after a
// read error) counts as 0xFF.  Callers check feof/ferror on the stream or
// rely on the counts in their own headers.  Writers return 1 when every byte
// was written, 0 when one could not be (writing stops at that byte).
#pragma once

#include <cstdio>

// --- Readers ---------------------------------------------------------------

// One byte, unsigned (0..255).
int ge_get_byte(std::FILE* fp);
// One byte, signed (-128..127).
int ge_get_char(std::FILE* fp);
// One byte, signed (same as ge_get_char).
int ge_get_sbyte(std::FILE* fp);
// Two bytes, low first, unsigned (0..65535).
int ge_get_word(std::FILE* fp);
// Two bytes, low first, signed (-32768..32767).
int ge_get_sword(std::FILE* fp);
// Four bytes, lowest first, the 32 bits as an int.
int ge_get_dword(std::FILE* fp);
// Same as ge_get_dword.
int ge_get_sdword(std::FILE* fp);

// --- Writers -----------------------------------------------------------------

// The low 8 bits of value.
int ge_put_byte(std::FILE* fp, int value);
// Same as ge_put_byte.
int ge_put_char(std::FILE* fp, int value);
// Same as ge_put_byte.
int ge_put_sbyte(std::FILE* fp, int value);
// The low 16 bits of value, low byte first.
int ge_put_word(std::FILE* fp, int value);
// Same as ge_put_word.
int ge_put_sword(std::FILE* fp, int value);
// The 32 bits of value, lowest byte first.
int ge_put_dword(std::FILE* fp, int value);
// Same as ge_put_dword.
int ge_put_sdword(std::FILE* fp, int value);

// --- Fields already in memory ------------------------------------------------

// Reverses the order of length bytes at field in place (null is left alone).
// Returns field.
void* ge_swap_bytes(void* field, int length);
