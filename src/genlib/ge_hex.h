// Intel HEX memory files (.hex), whose addresses count memory words, and
// bit segments of a memory content array.  Shares the content array, the
// callbacks and the messages of the memory initialisation files (ge_mif.h).
#pragma once

#include "genlib/ge_mif.h"

// Reads a .hex file into ret_content; 1 without error, 0 when an error was
// reported.  A bad checksum is a warning: the record's data is kept.
int ge_hex_read_file(const char* path, unsigned ram_depth, int ram_width, unsigned num_bytes,
                     ge_ram_message_func message, ge_ram_location_func location, unsigned char* ret_content);
// Writes the array as a .hex file, one data record a word; memories of more
// than 65536 words get extended linear address records.  1 written, 0 not.
int ge_hex_write_file(const char* path, unsigned ram_depth, int ram_width, const unsigned char* byte_array,
                      unsigned num_bytes, ge_ram_message_func message, ge_ram_location_func location);
// Stores the n data bytes of one data record (digit pairs at text) from
// byte offset start, each word most significant byte first in the file;
// the sum of the bytes modulo 256.
unsigned char ge_hex_hex_to_byte_array(const char* text, unsigned n, unsigned char* content, unsigned num_bytes,
                                       std::uint64_t start);
// Bit number bit of the count words from address, one 0/1 byte each into
// out; 1 extracted, 0 when the arguments were rejected.
int ge_ram_get_content_of_segment(const unsigned char* content, unsigned depth, int width, unsigned num_bytes,
                                  unsigned address, int bit, unsigned count, ge_ram_message_func message,
                                  ge_ram_location_func location, unsigned char* out);
