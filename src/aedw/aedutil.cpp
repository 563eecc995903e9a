// Object and location texts of the floorplan: the display prefixes that
// tell object names from the bare location texts of the assignment store,
// bin texts from grid numbers, the row and column parts of LAB names, the
// hierarchical node-name forms, bus ranges, the device-family questions and
// the case-insensitive hash of the name tables.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "aedw/aed_db.h"
#include "aedw/aed_ddb.h"
#include "aedw/aed_dsp.h"
#include "aedw/aed_msg.h"
#include "aedw/aed_otbl.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"

namespace {

constexpr const char* kUnit = "aedutil";

// Null means the type has no prefix, and both callers then leave the text unchanged. The row
// prefix ends in a line break, matching the row bin text built below.
const char* prefix_of(int type) {
  switch (type) {
    case AEDE_IOC_OBJECT: return "IOC_";
    case AEDE_LCELL_OBJECT: return "LC";
    case AEDE_EC_OBJECT: return "EC";
    case AEDE_EAB_OBJECT: return "EAB_";
    case AEDE_COLUMN_OBJECT: return "Col ";
    case AEDE_ROW_OBJECT: return "Row\n";
    default: return nullptr;
  }
}

// Ignores case. A text shorter than the prefix can't match, because the comparison meets its
// terminating zero first.
bool begins_with(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Rows count from 1: row 1 gives A and row 3 gives C.
char row_letter(int row) { return static_cast<char>('A' + row - 1); }

}  // namespace

void aed_add_prefix_to_object_name(int type, char* text) {
  const char* prefix = prefix_of(type);
  // A text that already carries the prefix is left alone, so a second call changes nothing: for an
  // IOC, A1 becomes IOC_A1 and stays so.
  if (prefix == nullptr || begins_with(text, prefix)) return;
  const std::size_t n = std::strlen(prefix);
  // The text moves up within the caller's buffer, which must have room for the prefix too. The
  // ranges overlap, hence memmove, and the + 1 carries the terminating zero along.
  std::memmove(text + n, text, std::strlen(text) + 1);
  std::memcpy(text, prefix, n);
}

void aed_strip_prefix_from_object_name(int type, char* text) {
  const char* prefix = prefix_of(type);
  if (prefix == nullptr || !begins_with(text, prefix)) return;
  const std::size_t n = std::strlen(prefix);
  std::memmove(text, text + n, std::strlen(text + n) + 1);
}

void aed_get_bin_name_from_location(aed_ddb* db_id, int bin_kind, int column, int row, char* buffer, int size) {
  // Without a database, or with eab_column at 0, no column is treated as the EAB column.
  const int eab_column = db_id != nullptr ? db_id->info.eab_column : 0;
  const bool eab = eab_column > 0 && column == eab_column;
  // For row 2, column 4, kind 0 gives B4. If column 4 is the EAB column it gives EAB_B, and a
  // column below 1 gives just B. An unlisted kind leaves the buffer untouched.
  switch (bin_kind) {
    case 0:
      if (eab)
        std::snprintf(buffer, size, "%s%c", "EAB_", row_letter(row));
      else if (column < 1)
        std::snprintf(buffer, size, "%c", row_letter(row));
      else
        std::snprintf(buffer, size, "%c%d", row_letter(row), column);
      break;
    case 1: std::snprintf(buffer, size, "Row\n%c", row_letter(row)); break;
    case 2:
      if (eab)
        std::snprintf(buffer, size, "Col EAB");
      else
        std::snprintf(buffer, size, "Col %d", column);
      break;
    case 3: std::snprintf(buffer, size, "Any\nRow"); break;
    case 4: std::snprintf(buffer, size, "Any Col"); break;
    case 5: std::snprintf(buffer, size, "AoD"); break;
    default: break;
  }
}

void aed_reduce_row_col_name(char* text) {
  const char* brk = std::strchr(text, '\n');
  // Keeps what follows the first line break: Row, break, C becomes C. A text without a break, such
  // as Col 3, stays whole.
  if (brk != nullptr) std::memmove(text, brk + 1, std::strlen(brk + 1) + 1);
}

void aed_get_row_col_name_from_lab_name(const char* lab_name, char* buffer, int size, int row_flag) {
  std::size_t letters = 0;
  while (lab_name[letters] != '\0' && std::isalpha(static_cast<unsigned char>(lab_name[letters]))) ++letters;
  // The split falls after the leading letters: B12 gives B when row_flag is set and 12 otherwise.
  std::string part = row_flag ? std::string(lab_name, letters) : std::string(lab_name + letters);
  ge_strncpy(buffer, part.c_str(), static_cast<unsigned>(size));
}

void aed_append_object_name(aed_ddb*, AEDS_OBJECT* object, char* text, int size) {
  std::string name = aed_object_get_text(object);
  // Row texts hold a line break, which would split the one-line form, so it becomes a space.
  for (char& c : name)
    if (c == '\n') c = ' ';
  std::string appended = std::string(" @ ") + name;
  if (object->base.type == AEDE_PIN_OBJECT) appended += aed_object_pin_get_prog_name(object);
  ge_strncat(text, appended.c_str(), static_cast<unsigned>(size));
}

void aed_create_full_node_name(char* name) {
  if (name[0] == '|') return;
  // The buffer must have one spare byte for the leading bar.
  std::memmove(name + 1, name, std::strlen(name) + 1);
  name[0] = '|';
}

void aed_check_top_level_name(char* name) {
  // Only a name whose single bar is the leading one loses it: |top becomes top, while |a|b stays.
  // Moving strlen(name) bytes from the second character includes the terminating zero.
  if (name[0] == '|' && std::strchr(name + 1, '|') == nullptr) std::memmove(name, name + 1, std::strlen(name));
}

// Reads the range from the end backwards. For data[7..0] it finds 0, the dots, then 7, and leaves
// text as data with upper 7 and lower 0. The two numbers may come in either order, and one dot or
// more separates them.
bool aed_is_legal_bus_name(char* text, int* upper, int* lower) {
  const int n = static_cast<int>(std::strlen(text));
  if (n < 2 || text[n - 1] != ']') return false;
  int p = n - 2;
  const int second_end = p;
  while (p >= 0 && std::isdigit(static_cast<unsigned char>(text[p]))) --p;
  if (p == second_end) return false;
  const int second = std::atoi(text + p + 1);
  const int dots_end = p;
  while (p >= 0 && text[p] == '.') --p;
  if (p == dots_end) return false;
  const int first_end = p;
  while (p >= 0 && std::isdigit(static_cast<unsigned char>(text[p]))) --p;
  if (p == first_end) return false;
  const int first = std::atoi(text + p + 1);
  // The bracket must have at least one character before it, so a bare range has no bus name and is
  // refused.
  if (p <= 0 || text[p] != '[') return false;
  // The range is cut from the caller's text, so a caller that still needs the full name must keep
  // a copy.
  text[p] = '\0';
  if (std::strchr(text, '[') != nullptr || std::strchr(text, ']') != nullptr) return false;
  // The bounds are written only when both pointers are given.
  if (upper != nullptr && lower != nullptr) {
    *upper = first > second ? first : second;
    *lower = first > second ? second : first;
  }
  return true;
}

int aed_is_lattix(int dsp_id) {
  const aed_display* d = aed_get_display(dsp_id);
  return d->db_id != nullptr && aed_db_device_has_row_col(d->db_id) ? 1 : 0;
}

int aed_get_current_device_family(aed_ddb* db_id) {
  AED_ASSERT(db_id != nullptr, "db_id != 0", kUnit);
  char part[33];
  ge_strncpy(part, aed_object_table_get_package_name(db_id->object_table), sizeof part);
  part_info* table = nullptr;
  // Without a part table the family is reported as 0, which aed_is_chain_part doesn't count as a
  // chain family.
  if (!ge_get_part_info_pointer(&table) || table == nullptr) return 0;
  return table[ge_part_id_of_part_name(part)].family_code;
}

int aed_is_chain_part(int dsp_id) {
  const aed_display* d = aed_get_display(dsp_id);
  // Checked first because aed_get_current_device_family asserts that a database is there.
  if (d->db_id == nullptr) return 0;
  const int family = aed_get_current_device_family(d->db_id);
  return family == 6 || family == 12 || family == 16 ? 1 : 0;
}

// Folds a to z into capitals, so names differing only in the case of those letters share a value.
// For A: (0 ^ 65) * 83 = 5395, shifted right by 3 gives 674; adding B gives 674 + 736 * 83 =
// 61762, hence 7720. An empty text gives 0.
std::uint16_t aed_get_hash_value(const char* text) {
  std::uint16_t h = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    // The explicit signed type gives bytes above 127 the same sign extension whether or not the
    // platform's plain char is signed.
    auto c = static_cast<signed char>(*p);
    if (c >= 'a' && c <= 'z') c = static_cast<signed char>(c - 'a' + 'A');
    const std::uint32_t wide = static_cast<std::uint32_t>(static_cast<std::int32_t>(c));
    const std::uint32_t t = h + (h ^ wide) * 83u;
    h = static_cast<std::uint16_t>(t >> 3);
  }
  return h;
}
