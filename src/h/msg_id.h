// The message id and the message handle, the message kinds and the source
// location record: what every module, the general library included, names
// when it reports a message.  Kept below the general library and the message
// module so that both can name them without including each other.
#pragma once

#include <cstddef>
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

// Message kinds (msg_get_msg_type).
using msg_type = int;
inline constexpr msg_type MSG_TYPE_NONE = 0;        // no valid kind letter
inline constexpr msg_type MSG_TYPE_INTERNAL = 1;    // I
inline constexpr msg_type MSG_TYPE_DEBUG = 2;       // D
inline constexpr msg_type MSG_TYPE_WARNING = 3;     // W
inline constexpr msg_type MSG_TYPE_ERROR = 4;       // E
inline constexpr msg_type MSG_TYPE_FATAL = 5;       // F
inline constexpr msg_type MSG_TYPE_RESERVED = 6;    // T
inline constexpr msg_type MSG_TYPE_APPEND = 7;      // A
inline constexpr msg_type MSG_TYPE_PROMPT = 8;      // P
inline constexpr msg_type MSG_TYPE_QUESTION = 9;    // Q
inline constexpr msg_type MSG_TYPE_RETRY = 10;      // R
inline constexpr msg_type MSG_TYPE_STATEMENT = 11;  // S
inline constexpr msg_type MSG_TYPE_INFO = 12;       // M
inline constexpr msg_type MSG_TYPE_HELP = 13;       // H
inline constexpr msg_type MSG_TYPE_CANCEL = 14;     // C
inline constexpr msg_type MSG_TYPE_NEGATIVE = 15;   // N
inline constexpr msg_type MSG_TYPE_YESNO = 16;      // Y
inline constexpr msg_type MSG_TYPE_DRC_WARNING = 17;  // X

// A message's source location.

// A 48-bit simulation time in 0.1 ns: three 16-bit words, least significant
// first (the same layout as the general library's bm_time48).
struct msg_time48 {
  std::uint16_t word[3];
};

inline constexpr int MSG_LOC_NODE_PATH_SIZE = 1028;
inline constexpr int MSG_LOC_FILE_SIZE = 1026;
inline constexpr int MSG_LOC_HPATH_SIZE = 1026;
inline constexpr int MSG_LOC_DESIGN_SIZE = 256;
inline constexpr int MSG_LOC_NODE_NAME_SIZE = 34;
inline constexpr int MSG_LOC_RESERVED_SIZE = 258;
inline constexpr int MSG_LOC_PORT_SIZE = 36;

// Source kinds of a location: the net source type of the file it names.
// The text kinds count lines; the graphic and waveform designs (2, 7, 10)
// and the simulator's channel files place their locations otherwise.
inline constexpr std::int32_t MSG_SRC_ODF = 1;
inline constexpr std::int32_t MSG_SRC_TDF = 3;
inline constexpr std::int32_t MSG_SRC_NIF = 4;
inline constexpr std::int32_t MSG_SRC_TEXT = 5;  // a plain text file
inline constexpr std::int32_t MSG_SRC_EDIF = 6;
inline constexpr std::int32_t MSG_SRC_SMF = 8;
inline constexpr std::int32_t MSG_SRC_XNF = 9;
inline constexpr std::int32_t MSG_SRC_VHDL = 11;
inline constexpr std::int32_t MSG_SRC_ACF = 12;  // printed as "Line n, File f"

// A source location that reporting code fills (clear it, set line and column
// to 1) and attaches to its next message with msg_add_location.
struct msg_location {
  std::int32_t kind;  // net source type of the file (MSG_SRC_...)
  char node_path[MSG_LOC_NODE_PATH_SIZE];  // levels separated by "|"
  std::int32_t line;    // 1-based
  std::int16_t column;  // 1-based
  char file[MSG_LOC_FILE_SIZE];
  std::uint16_t channel;
  msg_time48 start_time;
  msg_time48 end_time;
  char hierarchy_path[MSG_LOC_HPATH_SIZE];
  char design_name[MSG_LOC_DESIGN_SIZE];
  std::int32_t instance;
  char node_name[MSG_LOC_NODE_NAME_SIZE];
  char reserved[MSG_LOC_RESERVED_SIZE];
  std::int32_t net;
  char port_name[MSG_LOC_PORT_SIZE];
  void* hierarchy_node;  // resolved project-hierarchy node, running program only
};

// The record's fields keep their fixed widths, in this order.
static_assert(sizeof(msg_time48) == 6);
static_assert(sizeof(msg_location::node_path) == 1028 && sizeof(msg_location::file) == 1026 &&
              sizeof(msg_location::hierarchy_path) == 1026 && sizeof(msg_location::design_name) == 256 &&
              sizeof(msg_location::node_name) == 34 && sizeof(msg_location::reserved) == 258 &&
              sizeof(msg_location::port_name) == 36);
static_assert(offsetof(msg_location, node_path) == 4 && offsetof(msg_location, line) == 1032 &&
              offsetof(msg_location, column) == 1036 && offsetof(msg_location, file) == 1038 &&
              offsetof(msg_location, channel) == 2064 && offsetof(msg_location, start_time) == 2066 &&
              offsetof(msg_location, end_time) == 2072 && offsetof(msg_location, hierarchy_path) == 2078 &&
              offsetof(msg_location, design_name) == 3104 && offsetof(msg_location, instance) == 3360 &&
              offsetof(msg_location, node_name) == 3364 && offsetof(msg_location, reserved) == 3398 &&
              offsetof(msg_location, net) == 3656 && offsetof(msg_location, port_name) == 3660 &&
              offsetof(msg_location, hierarchy_node) == 3696);
