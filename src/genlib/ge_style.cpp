// The packed option record and the synthesis family classes (the style
// lookups, which read the project's assignments, are in app/ge_ss_style.cpp).
#include "genlib/ge_style.h"

#include <cstring>
#include <string>

#include "genlib/ge_logopt.h"
#include "genlib/ge_module.h"
#include "genlib/ge_part.h"
#include "genlib/ge_string.h"

namespace {

// The low half, 0x43, is string 67 of module 42, whose text is only "%s", so whatever is passed
// with this code becomes the whole message.
constexpr msg_id GE_I_BAD_ARGUMENT = 0x492A0043;
// Must equal the 2 that ge_init_attribute_struct stores in each field, or a fresh record would not
// take defaults.
constexpr int not_set = GE_AT_DB_NOT_SET;
// Lies outside 0-3, so it can't be mistaken for the contents of a two-bit field.
constexpr int no_field_value = 16;  // read from options 31-37, which have no field

// Where an option's value lives in the record.
struct FieldPlace {
  // For NONE the other two members are just 0 and name no place, so test kind before using them.
  enum Kind { NONE, WHOLE, FIELD } kind;
  int word;   // for WHOLE: 0 carry, 1 cascade; for FIELD: index into fields
  int shift;  // for FIELD: the field's low bit
};

// The position in these lists fixes the bits: entry i sits at shift 30 - 2 * i, so option 7, at
// index 6, is at shift 18 of fields[0]. Inserting or reordering entries moves the fields after
// them.
constexpr int word2_options[16] = {0, 1, 2, 3, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17};
constexpr int word3_options[16] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 38, 39, 40, 41};
constexpr int word4_options[3] = {42, 43, 44};  // after the spare field at bits 31-30
// Covers the spare field and the three options, four fields of two bits in bits 31-24. The lower
// 24 bits are not option fields.
constexpr std::uint32_t word4_mask = 0xFF000000u;

// The place of an option found in the tables above.
constexpr FieldPlace search_place(int option) {
  if (option == GE_AT_CARRY_LENGTH) return {FieldPlace::WHOLE, 0, 0};
  if (option == GE_AT_CASC_LENGTH) return {FieldPlace::WHOLE, 1, 0};
  for (int i = 0; i < 16; ++i) {
    if (word2_options[i] == option) return {FieldPlace::FIELD, 0, 30 - 2 * i};
    if (word3_options[i] == option) return {FieldPlace::FIELD, 1, 30 - 2 * i};
  }
  // Starts at 28 because the spare field takes 30: options 42, 43 and 44 land at shifts 28, 26 and
  // 24.
  for (int i = 0; i < 3; ++i)
    if (word4_options[i] == option) return {FieldPlace::FIELD, 2, 28 - 2 * i};
  return {FieldPlace::NONE, 0, 0};
}

// Every option's place, searched once at compile time (the lookups run for
// every node in the synthesis passes).
struct PlaceTable {
  FieldPlace at[GE_AT_OPTION_COUNT];
};
constexpr PlaceTable make_place_table() {
  PlaceTable t{};
  for (int option = 0; option < GE_AT_OPTION_COUNT; ++option) t.at[option] = search_place(option);
  return t;
}
constexpr PlaceTable places = make_place_table();

// The place of an option; `known` is false for numbers outside 0-44.
FieldPlace place_of(int option, bool* known) {
  *known = option >= 0 && option < GE_AT_OPTION_COUNT;
  // Keeps a number outside the table from being used as an index.
  if (!*known) return search_place(option);
  return places.at[option];
}

// Returns a reference so that the caller can assign into the record; any word other than 0 means
// the cascade length.
std::int32_t& whole_word(at_struct* rec, int word) { return word == 0 ? rec->carry_length : rec->cascade_length; }

// Calls f(word index, shift) for every two-bit field, the spare one included.
template <typename F>
void for_each_field(F f) {
  // Visits 16 fields in each of the first two words and 4 in the third, stopping at 24 to leave
  // the low bits of fields[2] alone.
  for (int shift = 30; shift >= 0; shift -= 2) {
    f(0, shift);
    f(1, shift);
  }
  for (int shift = 30; shift >= 24; shift -= 2) f(2, shift);
}

int field(const at_struct* rec, int word, int shift) { return static_cast<int>((rec->fields[word] >> shift) & 3u); }

// Clears the two bits, then puts in the low two bits of value, so 16 would be stored as 0 and -1
// as 3. Storing 1 at shift 18 turns 0xAAAAAAAA into 0xAAA6AAAA.
void set_field(at_struct* rec, int word, int shift, int value) {
  rec->fields[word] = (rec->fields[word] & ~(3u << shift)) | ((static_cast<std::uint32_t>(value) & 3u) << shift);
}

}  // namespace

// --- Packed option record ---------------------------------------------------------------

at_struct* ge_init_attribute_struct(at_struct* rec) {
  // -1 marks a whole-word length as unset, as not_set does for a field.
  rec->carry_length = -1;
  rec->cascade_length = -1;
  // Hexadecimal A is binary 1010, two fields holding 2 each.
  rec->fields[0] = 0xAAAAAAAAu;
  rec->fields[1] = 0xAAAAAAAAu;
  // Only the option bits are replaced; the low 24 bits keep what the record held.
  rec->fields[2] = (rec->fields[2] & ~word4_mask) | 0xAA000000u;
  return rec;
}

void ge_set_db_value_in_at_struct(int option, int db_value, at_struct* rec) {
  bool known = false;
  const FieldPlace p = place_of(option, &known);
  if (!known) {
    ge_internal_error(GE_I_BAD_ARGUMENT, "ge_set_db_value_in_at_struct");
    return;
  }
  if (p.kind == FieldPlace::WHOLE) whole_word(rec, p.word) = db_value;
  // An option without a place, such as the style, matches neither kind and leaves the record as it
  // was, without an error.
  if (p.kind == FieldPlace::FIELD) set_field(rec, p.word, p.shift, db_value);
}

int ge_get_db_value_in_at_struct(int option, const at_struct* rec) {
  bool known = false;
  const FieldPlace p = place_of(option, &known);
  if (!known) {
    ge_internal_error(GE_I_BAD_ARGUMENT, "ge_get_db_value_in_at_struct");
    return not_set;
  }
  if (p.kind == FieldPlace::WHOLE) return p.word == 0 ? rec->carry_length : rec->cascade_length;
  if (p.kind == FieldPlace::FIELD) return field(rec, p.word, p.shift);
  return option == GE_AT_STYLE ? not_set : no_field_value;
}

void ge_set_attribute_struct(int option, int value, at_struct* rec) {
  // known gets its value from place_of on the left of the && below, so the two operands can't
  // change places. An unknown number is not caught there but goes on to the setter, which reports
  // it.
  bool known = false;
  // Options without a field keep nothing; their values need no conversion.
  if (place_of(option, &known).kind == FieldPlace::NONE && known) return;
  ge_set_db_value_in_at_struct(option, ge_at_db_value_of_value(value, option), rec);
}

// Fills only what is still unset, so run it after the explicit values are stored. What is unset in
// defaults too stays unset.
at_struct* ge_set_default_attribute_struct(at_struct* rec, const at_struct* defaults) {
  if (rec->carry_length == -1) rec->carry_length = defaults->carry_length;
  if (rec->cascade_length == -1) rec->cascade_length = defaults->cascade_length;
  for_each_field([&](int word, int shift) {
    if (field(rec, word, shift) == not_set) set_field(rec, word, shift, field(defaults, word, shift));
  });
  return rec;
}

// An unset value on either side agrees with anything, so this is no equality: a record with 0 and
// one with 1 both match an unset one, yet not each other.
int ge_compare_attribute_struct(const at_struct* a, const at_struct* b) {
  if (a->carry_length != -1 && b->carry_length != -1 && a->carry_length != b->carry_length) return 0;
  if (a->cascade_length != -1 && b->cascade_length != -1 && a->cascade_length != b->cascade_length) return 0;
  bool same = true;
  for_each_field([&](int word, int shift) {
    const int x = field(a, word, shift), y = field(b, word, shift);
    if (x != not_set && y != not_set && x != y) same = false;
  });
  return same ? 1 : 0;
}

// --- Synthesis family classes -------------------------------------------------------------

const ge_family_info ge_family_info_table[GE_SS_CLASS_COUNT] = {
    {GE_SS_RIDGE, "RIDGE"},
    {GE_SS_SLATE, "SLATE"},
    {GE_SS_BARROW, "BARROW"},
    {GE_SS_LOOM, "LOOM"},
};

// Several part family codes share a class. An unknown code is reported and then treated as RIDGE,
// so the caller still gets a usable class.
int ge_ss_family_from_partinfo(int family_code) {
  switch (family_code) {
    case 1: case 5: return GE_SS_RIDGE;
    case 2: case 10: case 11: case 15: return GE_SS_SLATE;
    case 3: case 4: return GE_SS_BARROW;
    case 6: case 7: case 12: case 16: return GE_SS_LOOM;
    default:
      ge_internal_error(GE_I_BAD_ARGUMENT, "Bad family for ge_ss_family_from_partinfo");
      return GE_SS_RIDGE;
  }
}

const ge_family_info* ge_family_get_rec_ptr(int family_class) {
  if (family_class < 0 || family_class >= GE_SS_CLASS_COUNT) return nullptr;
  return &ge_family_info_table[family_class];
}

int ge_family_get_synthesis_family(int family_class) {
  const ge_family_info* rec = ge_family_get_rec_ptr(family_class);
  if (rec == nullptr) {
    ge_internal_error(GE_I_BAD_ARGUMENT, "Accessing NULL pointer in ge_family_get_synthesis_family()");
    return GE_SS_RIDGE;
  }
  return rec->family;
}

const char* ge_family_get_synthesis_family_name(int family_class) {
  const ge_family_info* rec = ge_family_get_rec_ptr(family_class);
  if (rec == nullptr) {
    ge_internal_error(GE_I_BAD_ARGUMENT, "Accessing NULL pointer in ge_family_get_synthesis_family_name()");
    return "";
  }
  return rec->short_name;
}

// Lookups use the class number as the table index, which holds only while each row's family equals
// its position.
void ge_family_db_check() {
  for (int i = 0; i < GE_SS_CLASS_COUNT; ++i)
    if (ge_family_info_table[i].family != i)
      ge_internal_error(GE_I_BAD_ARGUMENT, "Initialization failure in ge_family_db_check()");
}

// All calls share one buffer, so the next call overwrites the text returned by the previous one.
const char* ge_ss_short_family_name(int family_class) {
  static char buffer[GE_AT_TEXT_SIZE];
  return ge_strncpy(buffer, ge_family_get_synthesis_family_name(family_class), sizeof buffer);
}

const char* ge_ss_family_name(int family_class) {
  // Each class has its own text of up to 32 characters and a terminator, so names of different
  // classes can be held together.
  static char names[GE_SS_CLASS_COUNT][33];
  static bool built[GE_SS_CLASS_COUNT];
  // The two families of each class, and the mark after the first one's name.
  static const int families[GE_SS_CLASS_COUNT][2] = {{1, 5}, {2, 10}, {3, 4}, {6, 16}};
  if (family_class < 0 || family_class >= GE_SS_CLASS_COUNT) {
    ge_internal_error(GE_I_BAD_ARGUMENT, "Bad family for ge_ss_family_name");
    return "";
  }
  char* name = names[family_class];
  if (built[family_class]) return name;
  part_info* table = nullptr;
  // Failing here leaves built false: the caller gets the still empty name, and a later call tries
  // again.
  if (!ge_get_part_info_pointer(&table) || table == nullptr) {
    ge_internal_error(GE_I_BAD_ARGUMENT, "Bad part_info for ge_ss_family_name");
    return name;
  }
  const char* first = ge_mode_family_name_of_family(GE_FRONT_END_MODE, families[family_class][0]);
  const char* second = ge_mode_family_name_of_family(GE_FRONT_END_MODE, families[family_class][1]);
  // Appending starts at the terminator, so the text has to be emptied first.
  name[0] = '\0';
  if (first != nullptr) {
    ge_strncat(name, first, sizeof names[0]);
    if (family_class == GE_SS_SLATE) ge_strncat(name, "(E,S)", sizeof names[0]);
  }
  if (second != nullptr) {
    ge_strncat(name, "/", sizeof names[0]);
    ge_strncat(name, second, sizeof names[0]);
  }
  // Set only once the name is complete; from then on the stored text is returned without
  // consulting the part information.
  built[family_class] = true;
  return name;
}
