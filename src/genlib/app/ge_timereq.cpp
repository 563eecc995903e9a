// Timing requirement texts.
#include "genlib/app/ge_timereq.h"

#include <cstring>
#include <string>

#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_logopt.h"
#include "genlib/ge_string.h"
#include "msgw/msg.h"

namespace {

constexpr msg_id GE_S_BAD_TIMING_VALUE = 0x532A0009;  // the value text

// Needs a buffer of GE_AT_ERROR_SIZE bytes; whatever message was there before is dropped.
void timing_error(char* error_text, const std::string& value) {
  error_text[0] = '\0';
  msg_get_text_msg(0, error_text, GE_AT_ERROR_SIZE, GE_S_BAD_TIMING_VALUE, value.c_str());
}

// The text of a parsed item's value.
std::string value_text(int value, int number, const char* string) {
  // The two special codes say that the value is in string or in number; any other code is a named
  // choice with a text of its own.
  if (value == GE_AT_STRING_VALUE) return string;
  if (value == GE_AT_LENGTH_VALUE) return std::to_string(number);
  return ge_get_attribute_value_string(value);
}

// Checks a time value and stores it, with its unit, into field.
bool store_time(const std::string& value, int default_unit, char* field) {
  // The validation works in place and may append a unit of up to 3 characters, hence the extra
  // room and the copy. field is written after the check, so a bad value leaves it as it was.
  char text[GE_AT_ITEM_SIZE + 4];
  ge_strncpy(text, value.c_str(), GE_AT_ITEM_SIZE);
  if (!ge_validate_time_string(text, default_unit)) return false;
  ge_strncpy(field, text, GE_TIMING_FIELD_SIZE);
  return true;
}

// The field of a time attribute and its default unit; null for others.
char* time_field(ge_timing_struct* rec, int option, int* unit) {
  *unit = BM_UNIT_NS;
  // Frequency is the one item whose bare number is not taken as nanoseconds. The null for other
  // options makes the caller reject them.
  switch (option) {
    case GE_AT_TPD: return rec->tpd;
    case GE_AT_TCO: return rec->tco;
    case GE_AT_TSU: return rec->tsu;
    case GE_AT_FMAX: *unit = BM_UNIT_MHZ; return rec->fmax;
    default: return nullptr;
  }
}

void append_item(char* text, int limit, const char* name, const char* value) {
  const unsigned size = static_cast<unsigned>(limit);
  // The comma goes in front of an item when something precedes it, so there is none at either end:
  // TPD=10ns, then TPD=10ns,CUT=cut.
  if (text[0] != '\0') ge_strncat(text, ",", size);
  ge_strncat(text, name, size);
  ge_strncat(text, "=", size);
  ge_strncat(text, value, size);
}

}  // namespace

int ge_validate_time_string(char* text, int default_unit) {
  char* start = text;
  ge_remove_space(&start);
  // Source and target overlap in the same buffer, so this must be memmove; the + 1 brings the
  // terminator along.
  std::memmove(text, start, std::strlen(start) + 1);
  // A blank text counts as valid and means that no time is given.
  if (text[0] == '\0') return 1;
  bm_add_default_time_units(text, default_unit);
  if (text[0] == '\0') return 1;
  // The converted time is thrown away; the conversion serves to tell whether the text is a valid
  // time.
  bm_word steps[BM_TIME_WORDS];
  return bm_time_to_48(text, steps);
}

int ge_timing_string_to_struct(const char* text, ge_timing_struct* rec, char* error_text) {
  *rec = ge_timing_struct{};
  // rec is cleared before parsing, so a null or empty text succeeds with nothing set. After a
  // failure rec still holds the items stored before the bad one, and a repeated item overwrites
  // the earlier one.
  error_text[0] = '\0';
  const char* p = text;
  while (p != nullptr && *p != '\0') {
    int option = 0, value = 0, number = 0;
    char string[GE_AT_ITEM_SIZE] = {};
    const char* rest = nullptr;
    // The parser gets error_text itself, so no message is added here when it fails.
    if (!ge_parse_attribute_name_value(p, &rest, &option, &value, &number, string, error_text)) return 0;
    int unit = 0;
    char* field = time_field(rec, option, &unit);
    // Tested before the null check on field, since time_field has no field for this option and it
    // would be refused as unknown.
    if (option == GE_AT_CUT) {
      // cut and on are both the attribute's first choice.
      rec->cut = ge_at_db_value_of_value(value, option) == GE_AT_DB_FIRST ? 1 : 0;
    } else if (field == nullptr || !store_time(value_text(value, number, string), unit, field)) {
      timing_error(error_text, value_text(value, number, string));
      return 0;
    }
    p = rest;
  }
  return 1;
}

void ge_timing_struct_to_string(const ge_timing_struct* rec, char* text, int limit) {
  // Without room for even the terminator, text is not written at all.
  if (limit <= 0) return;
  text[0] = '\0';
  // The order of this table is the order of the items in the text; the cut item follows them.
  const struct {
    int option;
    const char* field;
  } times[] = {{GE_AT_TPD, rec->tpd}, {GE_AT_TCO, rec->tco}, {GE_AT_TSU, rec->tsu}, {GE_AT_FMAX, rec->fmax}};
  for (const auto& t : times)
    if (t.field[0] != '\0') append_item(text, limit, ge_get_attribute_name_string(t.option), t.field);
  // A zero cut is left out, and reading the text back gives 0 again because the record starts
  // cleared.
  if (rec->cut)
    append_item(text, limit, ge_get_attribute_name_string(GE_AT_CUT), ge_get_attribute_value_string(GE_AT_CUT_VALUE));
}
