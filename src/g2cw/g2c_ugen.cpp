// General utilities of the schematic extractor: record types by symbol
// name, component kinds, name and point comparison, bus range overlap, the
// canonical text of a bus name, flag texts, the top-level flag and the
// compiler clock.

#include <algorithm>
#include <array>
#include <cstring>
#include <strings.h>

#include "cmpw/cmp.h"
#include "database/db_types.h"
#include "g2cw/g2c_internal.h"
#include "genlib/ge_name.h"
#include "genlib/ge_string.h"

namespace {

struct TypeName {
  const char* name;
  std::int32_t code;
};
// Starts out zeroed; a null name in the first entry tells the lookup that the table has not been
// built.
std::array<TypeName, DB_NUMBER_OF_TYPES> cnf_type_table{};
int top_level = 0;

// Sorting and searching share this case-insensitive order. The binary search fails if the two ever
// differ.
int compare_names(const char* a, const char* b) { return strcasecmp(a, b); }

void build_cnf_type_table() {
  // The record type is the index in db_record_info_array, so it is stored with the name before
  // sorting moves the entries.
  for (int i = 0; i < DB_NUMBER_OF_TYPES; ++i) cnf_type_table[i] = {db_record_info_array[i].name, i};
  std::sort(cnf_type_table.begin(), cnf_type_table.end(),
            [](const TypeName& a, const TypeName& b) { return compare_names(a.name, b.name) < 0; });
}

// The threshold below which a range written with more digits names no bit
// of a range written with `digits` digits.
std::int32_t digit_threshold(int digits) {
  // Gives 10 to the power of digits: 2 gives 100, and 0 gives 0. The loop stops at 1000000000, the
  // largest power of ten that fits in 32 signed bits.
  std::int32_t t = digits <= 0 ? 0 : 1;
  for (int i = 0; i < digits && t < 1000000000; ++i) t *= 10;
  return t;
}

bool within(std::uint32_t v, const std::uint32_t r[2]) { return v >= r[0] && v <= r[1]; }

}  // namespace

// Has to run before g2c_u_gen_find_cnf_record_type, which answers 0 for every name until the table
// is built.
void g2c_u_gen_init(int is_root) {
  top_level = is_root;
  g2c_is_root = is_root;
  build_cnf_type_table();
}

int g2c_u_gen_is_top_level_design() { return top_level; }

void g2c_u_gen_move_clock() { mdp_AdvanceClock(); }

// A null text equals nothing, not even another null.
int g2c_u_gen_str_equal(const char* a, const char* b) {
  return a != nullptr && b != nullptr && strcasecmp(a, b) == 0 ? 1 : 0;
}

int g2c_u_gen_point_equal(g2c_point p, g2c_point q) { return p.x == q.x && p.y == q.y ? 1 : 0; }

// An unknown name gives 0, which g2c_u_gen_find_comp_type turns into a subdesign.
std::int32_t g2c_u_gen_find_cnf_record_type(const char* name) {
  if (name == nullptr || cnf_type_table[0].name == nullptr) return 0;
  int low = 0, high = DB_NUMBER_OF_TYPES - 1;
  std::int32_t code = 0;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = compare_names(name, cnf_type_table[middle].name);
    if (c == 0) {
      code = cnf_type_table[middle].code;
      break;
    }
    if (c < 0) high = middle - 1; else low = middle + 1;
  }
  // The variants ending in C are folded into the plain pin types, so code using this result needs
  // to test only DBRT_INPUT, DBRT_OUTPUT and DBRT_BIDIR.
  if (code == DBRT_INPUTC) return DBRT_INPUT;
  if (code == DBRT_OUTPUTC) return DBRT_OUTPUT;
  if (code == DBRT_BIDIRC) return DBRT_BIDIR;
  return code;
}

int g2c_u_gen_find_comp_type(std::int32_t record_type) {
  if (record_type == 0) return G2C_COMP_SUBDESIGN;
  // The range check protects the array access below. The primitive flag is then tested before the
  // switch, so it takes precedence over the cases there.
  if (record_type < 1 || record_type >= DB_NUMBER_OF_TYPES) return 0;
  if (db_record_info_array[record_type].flags & DB_PRIMITIVE) return G2C_COMP_PRIMITIVE;
  switch (record_type) {
    case DBRT_PIN: case DBRT_INPUT: case DBRT_OUTPUT: case DBRT_BIDIR:
    case DBRT_INPUTC: case DBRT_OUTPUTC: case DBRT_BIDIRC:
      return G2C_COMP_PIN;
    case DBRT_TITLE: return G2C_COMP_TITLE;
    case DBRT_VCC: return G2C_COMP_VCC;
    case DBRT_GND: return G2C_COMP_GND;
    default:
      return 0;  // a record type that names no kind of symbol: the caller reports the drawing
  }
}

void g2c_u_gen_sort_bus_range(const g2c_bus_range& range, std::int32_t low_high[2]) {
  // Bounds are ordered as unsigned numbers: 7..0 gives 0 and 7, while a negative bound sorts as
  // the high end.
  const auto from = static_cast<std::uint32_t>(range.from), to = static_cast<std::uint32_t>(range.to);
  low_high[0] = static_cast<std::int32_t>(std::min(from, to));
  low_high[1] = static_cast<std::int32_t>(std::max(from, to));
}

int g2c_u_gen_is_intersect(const g2c_bus_range& a, const g2c_bus_range& b) {
  std::int32_t la[2], lb[2];
  g2c_u_gen_sort_bus_range(a, la);
  g2c_u_gen_sort_bus_range(b, lb);
  const std::uint32_t ra[2] = {static_cast<std::uint32_t>(la[0]), static_cast<std::uint32_t>(la[1])};
  const std::uint32_t rb[2] = {static_cast<std::uint32_t>(lb[0]), static_cast<std::uint32_t>(lb[1])};
  // Testing both ends of each range against the other also catches the case where one range lies
  // wholly inside the other.
  const bool meet = within(ra[0], rb) || within(ra[1], rb) || within(rb[0], ra) || within(rb[1], ra);
  if (!meet || a.digits == b.digits) return meet ? 1 : 0;
  // With different digit counts, numerically equal bits may be written differently. 07..00 against
  // 7..0 overlaps in number, but the low end 0 is below 10, so the answer is 0. For 12..10 with
  // two digits against 15..8 with one, the low end 10 reaches the threshold and the answer is 1.
  const bool a_more = a.digits > b.digits;
  const std::uint32_t low = a_more ? ra[0] : rb[0];
  const int fewer = a_more ? b.digits : a.digits;
  return low >= static_cast<std::uint32_t>(digit_threshold(fewer)) ? 1 : 0;
}

void g2c_u_gen_restore_name(const char* base, const char* from, const char* to, const char* from2, const char* to2,
                            char* out, std::size_t out_size) {
  const unsigned size = static_cast<unsigned>(out_size);
  ge_strncpy(out, base, size);
  // Without a first index the result is the base alone, and a second range is not looked at.
  if (from == nullptr || from[0] == '\0') return;
  ge_strncat(out, "[", size);
  ge_strncat(out, from, size);
  // Equal bounds collapse to one index: D with 7 and 0 becomes D[7..0], while D with 3 and 3
  // becomes D[3].
  if (to != nullptr && strcasecmp(to, from) != 0) {
    ge_strncat(out, "..", size);
    ge_strncat(out, to, size);
  }
  if (from2 != nullptr && from2[0] != '\0') {
    ge_strncat(out, "][", size);
    ge_strncat(out, from2, size);
    if (to2 != nullptr && strcasecmp(to2, from2) != 0) {
      ge_strncat(out, "..", size);
      ge_strncat(out, to2, size);
    }
  }
  ge_strncat(out, "]", size);
}

// OFF gives 1 and ON gives 0, so the result is not a plain on/off value. A null text ends up as 3,
// like any other word.
int g2c_u_gen_is_flag_name(const char* text) {
  if (g2c_u_gen_str_equal(text, "OFF")) return 1;
  if (g2c_u_gen_str_equal(text, "ON")) return 0;
  if (g2c_u_gen_str_equal(text, "DEFAULT")) return 2;
  return 3;
}

namespace {

// The parameter lookup of index expressions, bounded to the evaluator's buffer.
int index_query(const char* name, char* out) {
  // The value is fetched into a buffer of its own size and then cut to the evaluator's. When there
  // is no value, out is left untouched.
  char value[G2C_VALUE_SIZE];
  if (!g2c_n_util_get_val(name, value)) return 0;
  ge_strncpy(out, value, GE_EXPR_TEXT_SIZE);
  return 1;
}

}  // namespace

// Reads one element per call and advances position, so callers repeat it until it returns 0, as
// elements_of does.
int g2c_u_gen_parse_name_size(const char* text, int* position, int* kind, char* base, char* msb, char* lsb,
                              char* msb2, char* lsb2) {
  const int more = ge_parse_names(text, position, kind, base, msb, lsb, msb2, lsb2, index_query);
  // Kinds outside the listed ones, 6 among them, are reported as G2C_NAME_BAD_CHARACTER; the
  // return value still tells whether more text follows.
  switch (*kind) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 7: case 8: break;
    default: *kind = G2C_NAME_BAD_CHARACTER;
  }
  return more;
}
