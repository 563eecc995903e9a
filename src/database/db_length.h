// Length of record images, shared by the netlist-file and database-file readers.
#pragma once

#include <cstddef>
#include <cstdio>

enum db_length_status {
  DB_LEN_OK,
  DB_LEN_SHORT,           // the bytes end before the type or a count field
  DB_LEN_BAD_TYPE,        // type outside 1..128, or GND/VCC (never records)
  DB_LEN_NOT_IN_NETLIST,  // a variable-length type without netlist rule
  DB_LEN_NEGATIVE_COUNT,
  DB_LEN_TOO_SHORT,       // an image shorter than its type and counts need
  DB_LEN_BAD_ID,
};

struct db_length_result {
  db_length_status status;
  long long length;  // bytes the image needs (when OK)
};

// The length an image needs by its type and count fields, reading at most
// `available` bytes of it.
db_length_result db_image_length(const void* image, std::size_t available, bool netlist_only);
// A short text for a fault, for the damaged-file messages.
const char* db_length_reason(db_length_status status);

// The 8-byte program file header of netlist and database files: the
// upper-case extension NUL-padded to 6 bytes, then the 16-bit version in
// the writing machine's byte order (these two file types are not swapped).
bool db_write_file_header(std::FILE* file, const char* extension, unsigned version);
// True when the 8 bytes hold the extension (any case) and the version.
bool db_check_file_header(const unsigned char* header, const char* extension, unsigned version);
