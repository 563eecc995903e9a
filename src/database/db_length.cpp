// Full length of a record image: its type's base size plus the trailing
// array its own count fields give.  Both file readers check every image
// against it, so that no count makes a reader step outside the image.

#include <cstring>
#include <strings.h>

#include "database/db_internal.h"
#include "database/db_length.h"

namespace {

struct TailRule {
  int offset;      // byte offset of the count field
  int multiplier;  // bytes per counted entry
};

// The rule of a variable-length type; netlist_only limits it to the types a
// compiler netlist file may hold.
bool tail_rule(std::int32_t type, bool netlist_only, TailRule* rule) {
  switch (type) {
    case DBRT_DB_EQUATION: case DBRT_PTERM: case DBRT_CONNECTED_PINS: *rule = {12, 4}; return true;
    case DBRT_GROUP: case DBRT_MACHINE_BITS: case DBRT_STATE_VALUE: *rule = {32, 4}; return true;
    case DBRT_TITLE: *rule = {52, 1}; return true;
    case DBRT_EQUATION: *rule = {72, 4}; return true;
    case DBRT_SYMBOLS: case DBRT_RAM_CONTENT: *rule = {12, 1}; return true;
    case DBRT_RAM: *rule = {104, 4}; return true;
    case DBRT_TRI_BUS: *rule = {84, 4}; return true;
    default: break;
  }
  if (netlist_only) return false;
  switch (type) {
    case DBRT_ASSIGN: *rule = {12, 124}; return true;
    case DBRT_CLIQUE: *rule = {12, 4}; return true;
    case DBRT_MUX_ELEMENT: *rule = {44, 4}; return true;
    case DBRT_BIT_ADDRESS: *rule = {12, 12}; return true;
    case DBRT_EXP_PLACEMENT: *rule = {12, 4}; return true;
    default: *rule = {0, 0}; return true;  // MISC, MDL_TREE: base size only
  }
}

std::int32_t read_word(const unsigned char* image, int offset) {
  std::int32_t v;
  std::memcpy(&v, image + offset, sizeof v);
  return v;
}

}  // namespace

db_length_result db_image_length(const void* image, std::size_t available, bool netlist_only) {
  const auto* bytes = static_cast<const unsigned char*>(image);
  if (available < sizeof(std::int32_t)) return {DB_LEN_SHORT, 0};
  std::int32_t type = read_word(bytes, 0);
  if (type < 1 || type >= DB_NUMBER_OF_TYPES || db_record_info_array[type].size == 0) return {DB_LEN_BAD_TYPE, 0};
  const struct db_record_info& info = db_record_info_array[type];
  long long size = info.size;
  if (!(info.flags & DB_VARIABLE_LENGTH)) return {DB_LEN_OK, size};
  TailRule rule;
  if (!tail_rule(type, netlist_only, &rule)) return {DB_LEN_NOT_IN_NETLIST, 0};
  if (rule.multiplier == 0) return {DB_LEN_OK, size};
  if (available < static_cast<std::size_t>(rule.offset) + 4) return {DB_LEN_SHORT, 0};
  std::int32_t count = read_word(bytes, rule.offset);
  if (count < 0) return {DB_LEN_NEGATIVE_COUNT, 0};
  return {DB_LEN_OK, size + static_cast<long long>(rule.multiplier) * count};
}

const char* db_length_reason(db_length_status status) {
  switch (status) {
    case DB_LEN_OK: return "no fault";
    case DB_LEN_SHORT: return "the file ends inside a record";
    case DB_LEN_BAD_TYPE: return "a record has an unknown type";
    case DB_LEN_NOT_IN_NETLIST: return "a record has a type that a netlist file can't hold";
    case DB_LEN_NEGATIVE_COUNT: return "a record holds a negative count";
    case DB_LEN_TOO_SHORT: return "a record is shorter than its type and counts need";
    case DB_LEN_BAD_ID: return "a record has an id out of range or out of order";
  }
  return "unknown fault";
}

bool db_write_file_header(std::FILE* file, const char* extension, unsigned version) {
  unsigned char header[8] = {};
  std::strncpy(reinterpret_cast<char*>(header), extension, 6);
  auto v = static_cast<std::uint16_t>(version);
  std::memcpy(header + 6, &v, sizeof v);
  return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

bool db_check_file_header(const unsigned char* header, const char* extension, unsigned version) {
  char ext[7] = {};
  std::memcpy(ext, header, 6);
  std::uint16_t v;
  std::memcpy(&v, header + 6, sizeof v);
  return strcasecmp(ext, extension) == 0 && v == version;
}
