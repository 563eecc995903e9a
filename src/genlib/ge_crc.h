// CRC-16 and file-name extensions.
//
// The CRC is the HDLC frame check sequence of ITU-T X.25 (CRC-16/X-25):
// register starts at 0xFFFF, bits are taken least significant first with the
// reflected polynomial 0x8408, and the result is the register xor 0xFFFF.
// The CRC of "123456789" is 0x906E.
#pragma once

#include <cstddef>

// --- CRC-16 ----------------------------------------------------------------------

// Sets the register to 0xFFFF.
void ge_crc_init(unsigned short* crc);

// Feeds length bytes of data in memory order.
void ge_crc_update(unsigned short* crc, const void* data, std::size_t length);

// Feeds an integer field of size bytes (1, 2 or 4) from its least significant
// byte to its most significant, whatever the host's byte order.
void ge_crc_endian_update(unsigned short* crc, const void* field, int size);

// The register xor 0xFFFF; the register itself is left as it is.
unsigned short ge_crc_get_value(const unsigned short* crc);

// --- File-name extensions ------------------------------------------------------
// path is a buffer of 1024 bytes; ext may be given with or without its dot.

// Replaces the extension of path in place with ext (adds it when there is
// none).  Returns path.
char* ge_add_ext(char* path, const char* ext);

// Adds ext to path in place only when the path has no extension.  Returns path.
char* ge_add_default_ext(char* path, const char* ext);
