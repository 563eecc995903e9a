// Record kinds and checked access.  Netlists come from files, so a record
// reached through an id is only viewed as a layout after its type was
// checked: an id that names a record of another kind is no record of the
// kind asked for.

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "dbb/dbb_internal.h"
#include "genlib/ge_name.h"

std::string dbb_join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

namespace {

// The common case of a record's name string, read in place from the
// record's symbol table as db_get_string would copy it: empty past the
// table's end, cut at the longest name a buffer holds.  False when the
// record has no symbol table (db_get_string then reports what is wrong).
bool string_in_place(std::int32_t id, std::uint32_t index, std::string_view* out) {
  *out = {};
  if (index == 0 || !dbb_is_valid(id)) return true;
  const std::int32_t table = db_ptr(dbb_abs(id))->symbol_table;
  const auto* symbols = table > 0 ? dbb_rec<db_symbols>(table, {DBRT_SYMBOLS}) : nullptr;
  if (symbols == nullptr) return false;
  if (index >= static_cast<std::uint32_t>(symbols->length)) return true;
  const char* text = db_tail<char>(symbols) + index;
  const std::size_t length = strnlen(text, static_cast<std::size_t>(symbols->length) - index);
  *out = std::string_view(text, std::min<std::size_t>(length, GE_MAXIMUM_HPATH_LENGTH));
  return true;
}

}  // namespace

std::string dbb_string(std::int32_t id, std::uint32_t index) {
  std::string_view text;
  if (string_in_place(id, index, &text)) return std::string(text);
  char buffer[GE_MAXIMUM_HPATH_LENGTH + 1];
  buffer[0] = '\0';
  db_get_string(buffer, dbb_abs(id), index);
  return buffer;
}

bool dbb_string_is(std::int32_t id, std::uint32_t index, const char* name) {
  std::string_view text;
  if (!string_in_place(id, index, &text)) return dbb_same_text(dbb_string(id, index), name);
  // The text holds no NUL: it equals name when their first text.size()
  // characters do and name ends there.
  return (text.empty() || strncasecmp(text.data(), name, text.size()) == 0) && name[text.size()] == '\0';
}

std::size_t dbb_string_length(std::int32_t id, std::uint32_t index) {
  const std::int32_t table = dbb_is_valid(id) ? db_ptr(dbb_abs(id))->symbol_table : 0;
  const auto* symbols = dbb_rec<db_symbols>(table, {DBRT_SYMBOLS});
  if (symbols == nullptr || index >= static_cast<std::uint32_t>(symbols->length)) return 0;
  return strnlen(db_tail<char>(symbols) + index, static_cast<std::size_t>(symbols->length) - index);
}

db_net_desc* dbb_net_desc(std::int32_t id) { return dbb_rec<db_net_desc>(id, {DBRT_NET_DESC}); }

int dbb_input_count(std::int32_t id) {
  const std::int32_t type = dbb_type(id);
  return type == 0 ? 0 : db_record_info_array[type].inputs;
}

std::int32_t dbb_next(std::int32_t id) { return id + 1 < db_get_last_record() ? db_next_record(id) : 0; }

void dbb_tick() { mdp_AdvanceClock(); }

bool dbb_same_text(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }
