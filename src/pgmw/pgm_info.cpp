// What a programming file says about its part without loading it: the
// device packet of a POF or SRAM object file (through the packet reader),
// or the notes and fuse count of a JEDEC file; and the part types behind
// JEDEC fuse counts.

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "genlib/ge_devio.h"
#include "genlib/ge_file.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_part.h"
#include "pgmw/pgm_internal.h"
#include "pgmw/pgm_jtag.h"

namespace {

constexpr long kLargestFile = 0xFFFFF;

struct FuseType {
  std::uint32_t fuses;
  int type;
};
constexpr FuseType kFuseTypes[] = {
    {2916, 27},   {6482, 28},   {9434, 51},   {13124, 1},  {14672, 10},  {15852, 84},  {17402, 29},
    {29424, 11},  {29456, 12},  {29488, 13},  {31704, 86}, {42490, 30},  {42515, 50},  {44352, 14},
    {44376, 15},  {44400, 16},  {46724, 3},   {59104, 17}, {59136, 18},  {59168, 19},  {59200, 20},
    {64208, 87},  {73880, 21},  {73920, 22},  {73960, 23}, {85824, 31},  {86656, 4},   {89184, 24},
    {118848, 25}, {118912, 26}, {189696, 6},  {222912, 8}, {304640, 9}};

// A JEDEC file's fields, read as 46.110's reader reads them for the part.
struct JedecReader {
  const std::string& text;
  std::size_t pos = 0;
  bool complete = false;
  std::string part = "unknown";
  bool part_found = false;

  void spaces() {
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
  }
  std::string word() {
    spaces();
    std::size_t start = pos;
    while (pos < text.size() && !std::isspace(static_cast<unsigned char>(text[pos])) && text[pos] != '*') ++pos;
    return text.substr(start, pos - start);
  }
  void known(const std::string& name) {
    if (ge_mode_generic_part_type(GE_ALL_PARTS_MODE, name.c_str()) == 0) return;
    part = name.substr(0, 32);
    part_found = true;
  }
  void from_fuse_count(std::uint32_t fuses) {
    char name[40];
    if (!part_found && pgm_part_name_of_part_type(pgm_part_type_of_fuse_count(fuses), name)) part = name;
  }
  void note(const std::string& field) {
    if (part_found) return;
    std::size_t k = 1;
    while (k < field.size() && std::isspace(static_cast<unsigned char>(field[k]))) ++k;
    std::string rest = field.substr(k);
    if (!rest.empty() && std::toupper(static_cast<unsigned char>(rest[0])) == 'D') {
      known(JedecReader{rest.substr(1)}.word());
    } else if (rest.size() >= 5 && strncasecmp(rest.c_str(), "PART:", 5) == 0) {
      known(JedecReader{rest.substr(5)}.word());
    }
  }
  // Reads every field; true when the transmission ends with ETX and four
  // hexadecimal digits.
  void read() {
    spaces();
    if (pos >= text.size() || text[pos] != '\x02') return;
    const std::size_t star = text.find('*', pos);
    if (star == std::string::npos) return;
    pos = star;
    while (pos < text.size() && text[pos] == '*') {
      const std::size_t end = text.find('*', pos + 1);
      std::string field = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
      pos = end == std::string::npos ? text.size() : end;
      std::size_t k = 0;
      while (k < field.size() && std::isspace(static_cast<unsigned char>(field[k]))) ++k;
      field = field.substr(k);
      if (field.empty()) continue;
      if (field[0] == '\x03') return etx(field);
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
      if (c == 'N') note(field);
      if (c == 'Q' && field.size() > 1 && std::toupper(static_cast<unsigned char>(field[1])) == 'F')
        from_fuse_count(static_cast<std::uint32_t>(std::strtoul(field.c_str() + 2, nullptr, 10)));
    }
  }
  void etx(const std::string& field) {
    std::size_t k = 1, digits = 0;
    while (k < field.size() && std::isspace(static_cast<unsigned char>(field[k]))) ++k;
    while (k < field.size() && std::isxdigit(static_cast<unsigned char>(field[k])) && digits < 5) ++k, ++digits;
    while (k < field.size() && std::isspace(static_cast<unsigned char>(field[k]))) ++k;
    complete = digits == 4 && k == field.size();
  }
};

}  // namespace

int pgm_part_type_of_fuse_count(std::uint32_t fuses) {
  for (const FuseType& f : kFuseTypes)
    if (f.fuses == fuses) return f.type;
  return 0;
}

bool pgm_part_name_of_part_type(int part_type, char* name_out) {
  part_info* parts = nullptr;
  if (part_type == 0 || !ge_get_part_info_pointer(&parts)) return false;
  // The short list first, then the parts offered on request only.
  for (int list : {GE_PARTS_IN_DEFAULT_LIST, GE_PARTS_IN_FULL_LIST})
    for (int family = 0; family <= 16; ++family)
      for (int id = ge_mode_find_next_part_id(GE_ALL_PARTS_MODE, 0, list, family); id != 0;
           id = ge_mode_find_next_part_id(GE_ALL_PARTS_MODE, id, list, family)) {
        const part_info& p = parts[id];
        if (p.generic_part_type != part_type) continue;
        std::snprintf(name_out, 33, "%.32s", p.part_name);
        return true;
      }
  return false;
}

int pgm_get_pof_part_name(const char* path, int type, char* out) {
  const long size = ge_file_size(path);
  std::vector<std::uint8_t> bytes;
  if (size < 0 || size >= kLargestFile || !ge_dev_load_file(path, bytes)) return pgm_message(PGM_S_CANT_OPEN, path), 0;
  int version = 0;
  switch (ge_check_header_bytes(bytes.data(), bytes.size(), type, &version)) {
    case GE_HEADER_OK: break;
    case GE_HEADER_READ_ERROR: return pgm_message(PGM_S_CANT_READ, path), 0;
    case GE_HEADER_OTHER_TYPE: return pgm_message(PGM_S_BAD_FILE, path), 0;
    default: return pgm_message(PGM_S_BAD_VERSION, path), 0;
  }
  pgm_tree_info_rec scratch;
  scratch.file_name = path;
  if (!pgm_examine_object_file(bytes.data(), bytes.size(), &scratch, nullptr)) return 0;
  std::snprintf(out, 33, "%.32s", scratch.part_name);
  return 1;
}

int pgm_get_jed_part_name(const char* path, char* out) {
  std::snprintf(out, 33, "unknown");
  std::vector<std::uint8_t> bytes;
  if (ge_file_size(path) < 0 || ge_file_size(path) >= kLargestFile || !ge_dev_load_file(path, bytes))
    return pgm_message(PGM_S_CANT_OPEN, path), 0;
  const std::string text(bytes.begin(), bytes.end());
  JedecReader r{text};
  r.read();
  if (!r.complete) return pgm_message(PGM_S_BAD_FILE, path), 0;
  std::snprintf(out, 33, "%s", r.part.c_str());
  return 1;
}
