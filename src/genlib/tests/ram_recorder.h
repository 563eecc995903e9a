// Records what the memory file functions report through their callbacks:
// each message with the line of the location reported before it and its
// arguments as text.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "genlib/ge_mif.h"

struct RamMessage {
  msg_id id;
  int line;
  std::string args;
  bool operator==(const RamMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const RamMessage& m) {
  char id[16];
  std::snprintf(id, sizeof id, "%08X", m.id);
  return o << "{" << id << " line " << m.line << " (" << m.args << ")}";
}

namespace ram_recorder {

inline std::vector<RamMessage> messages;
inline int location_line = -1;

// Argument types of each message, as printf would take them.
inline const char* format_of(msg_id id) {
  switch (id) {
    case GE_RAM_ADDRESS_BEYOND_DEPTH: return "%s";  // the radix code follows for .mif
    case GE_RAM_UNEXPECTED_TOKEN: return "%s";
    case GE_RAM_EXPECTED_TOKEN: return "%s,%s";
    case GE_RAM_NO_WIDTH_DEPTH: return "%u,%d";
    case GE_RAM_BAD_HEX_DIGIT: return "%c";
    case GE_RAM_SHORT_RECORD: return "%u,%u,%u";
    case GE_RAM_BAD_DATA_DIGITS: return "%s";
    case GE_RAM_BAD_RECORD_TYPE: return "%u";
    case GE_RAM_NUMBER_TOO_BIG: return "%s";
    case GE_RAM_CANNOT_OPEN: return "%s";
    case GE_RAM_DEPTH_DIFFERS: return "%u,%u";
    case GE_RAM_WIDTH_DIFFERS: return "%d,%d";
    case GE_RAM_BAD_CHECKSUM: return "%u";
    case GE_RAM_COUNT_NOT_WORDS: return "%u,%u";
    case GE_RAM_DEBUG: return "%s";
    case GE_RAM_CANNOT_CREATE: return "%s";
    default: return "";
  }
}

inline int message(msg_id id, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format_of(id), args);
  messages.push_back({id, location_line, text});
  location_line = -1;
  return 0;
}

inline int location(msg_location* l) {
  location_line = l->line;
  return 0;
}

inline std::vector<msg_id> ids() {
  std::vector<msg_id> out;
  for (const RamMessage& m : messages) out.push_back(m.id);
  return out;
}

}  // namespace ram_recorder
