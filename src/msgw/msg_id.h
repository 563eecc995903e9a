// The message id and the message handle: the two small types every module
// passes to the reporting functions.  Kept apart so that the general library
// and the message module can both name them without including each other.
#pragma once

#include <cstdint>

// Kind letter in bits 31..24, module number in 23..16, string number in 15..0.
using msg_id = std::uint32_t;

// Index 1..254 into the message module's handle table; 0 means no handle.
using msg_handle = int;

// Builds an id from its kind letter, module number and string number.
constexpr msg_id msg_make_id(char kind, int module, int number) {
  return (static_cast<msg_id>(static_cast<unsigned char>(kind)) << 24) |
         (static_cast<msg_id>(module & 0xff) << 16) | static_cast<msg_id>(number & 0xffff);
}
// The kind letter (top byte) of an id.
constexpr char msg_id_kind(msg_id id) { return static_cast<char>((id >> 24) & 0xff); }
// The module number whose string table holds the id's text.
constexpr int msg_id_module(msg_id id) { return static_cast<int>((id >> 16) & 0xff); }
// The string number of the id's text in that table.
constexpr int msg_id_number(msg_id id) { return static_cast<int>(id & 0xffff); }
