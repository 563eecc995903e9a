// Find and replace: the find state of a document, its options in the ini
// file, the search over the displayed rows (node and group names, node type
// words, state names of state machines and group values, comments), and
// the replacement of the last match in the channel file.

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <string>
#include <unordered_map>
#include <vector>

#include "genlib/ge_cfg.h"
#include "genlib/ge_string.h"
#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"
#include "wedw/wed_scan.h"

namespace {

// Searches the displayed rows for a pattern and replaces the last match in the channel file.
// wed_b_find_text walks the rows up or down from the last match and hands each row to a matcher
// for its type, which records row, kind, time and text in the document's find state. That state is
// the sole link to the replacement: wed_b_find_replace_text picks its helper from the recorded
// kind and row type, so rows must not move between the two. It takes the edit lock, and the
// helpers give it back early when they have to show a message.
constexpr const char* kUnit = "wedbfind";
constexpr const char* kSection = "Search/Replace";
constexpr int WED_NULL_TEXT = 0;
constexpr int WED_MAX_TEXT = 11;

// Stored in last_found_type, where 0 stands for no match. The values choose the replacement later.
// FOUND_NODE_TYPE has none, so a match on a type word can be found but not replaced.
enum found_kind : int {
  FOUND_NODE_NAME = 1,
  FOUND_GROUP_NAME = 2,
  FOUND_COMMENT = 4,
  FOUND_GROUP_STATE = 5,
  FOUND_MACHINE_STATE = 6,
  FOUND_NODE_TYPE = 7,
};

// Returns null if the document or its find state is missing, so callers must test the result
// before use.
wed_find_inst* find_of(wed_db_id db_id) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(db_id->find_text != WED_NULL_INST, kUnit)) return nullptr;
  return db_id->find_text;
}

// Reads an option: `on_unless` names the value that turns a default-on
// option off ("OFF"); a default-off option is on only for "ON".
int read_flag(const char* key, bool default_on) {
  const char* v = ge_get_app_cfg(kSection, key);
  if (v == nullptr) return default_on ? 1 : 0;
  // An unknown word leaves the option at its default: "maybe" gives 1 for a default-on option and
  // 0 for a default-off one.
  if (default_on) return strcasecmp(v, "OFF") == 0 ? 0 : 1;
  return strcasecmp(v, "ON") == 0 ? 1 : 0;
}

// Ties an ini key to a member of the find state, so that loading and saving run over the same
// table and a new option needs just one more entry.
struct flag_key {
  const char* key;
  int wed_find_inst::*field;
  bool default_on;
};

const flag_key kFlags[] = {
    {"FTEXT_WHOLE_WORD", &wed_find_inst::whole_word, false},
    {"FTEXT_PAUSE_AT_END", &wed_find_inst::pause_at_end, false},
    {"FTEXT_GO_DOWN", &wed_find_inst::go_down, true},
    {"FTEXT_CONFIRM", &wed_find_inst::confirm, true},
    {"FTEXT_NODE_AND_GROUP_NAMES", &wed_find_inst::node_grp_names, true},
    {"FTEXT_NODE_TYPES", &wed_find_inst::node_types, true},
    {"FTEXT_STATE_NAMES", &wed_find_inst::state_names, true},
    {"FTEXT_COMMENTS", &wed_find_inst::comments, true},
};

// These words are what the pattern is compared with, so they must stay the ones the user looks
// for. Values other than 2, 3 and 4 count as "INPUT".
const char* node_type_word(std::int32_t node_type) {
  switch (node_type) {
    case 2: return "MACHINE";
    case 3: return "REG";
    case 4: return "COMB";
    default: return "INPUT";
  }
}

// Does not set int_start and int_end: a matcher that finds an interval must store them itself. The
// name kept here is the text that the comment and state replacements start from.
void record_match(wed_find_inst* f, int row, int kind, const char* name, sca_time time) {
  f->last_found_row = row;
  f->last_found_type = kind;
  if (name != nullptr) ge_strncpy(f->found_name, name, WED_NAME_SIZE);
  f->last_found_time = time;
}

}  // namespace

wed_find_inst* wed_b_find_create_inst() { return wed_u_mem_new<wed_find_inst>(); }

void wed_b_find_delete_inst(wed_find_inst* find_text) { wed_u_mem_free(&find_text); }

// --- Options -----------------------------------------------------------------------------------

void wed_b_find_get_options(wed_db_id db_id) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return;
  for (const flag_key& k : kFlags) f->*k.field = read_flag(k.key, k.default_on);
  const char* pattern = ge_get_app_cfg(kSection, "FTEXT_SEARCH_FOR");
  const char* replace = ge_get_app_cfg(kSection, "FTEXT_REPLACE_WITH");
  ge_strncpy(f->pattern, pattern != nullptr ? pattern : "", WED_NAME_SIZE);
  ge_strncpy(f->replace, replace != nullptr ? replace : "", WED_NAME_SIZE);
  // Forgets the last match, so the next search starts at the end of the document that its
  // direction calls for.
  f->last_found_row = WED_NULL_ROW;
  f->last_found_time = 0;
  f->last_found_type = WED_NULL_TEXT;
  f->int_start = f->int_end = 0;
  f->edit_scf = 0;
  f->found_name[0] = '\0';
}

// Stores the options and the two texts. The search position belongs to the document and is not
// written.
void wed_b_find_set_options(wed_db_id db_id) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return;
  for (const flag_key& k : kFlags) ge_put_app_cfg(kSection, k.key, f->*k.field ? "ON" : "OFF");
  ge_put_app_cfg(kSection, "FTEXT_SEARCH_FOR", f->pattern);
  ge_put_app_cfg(kSection, "FTEXT_REPLACE_WITH", f->replace);
}

// --- Accessors ---------------------------------------------------------------------------------

#define WED_FIND_TEXT_FIELD(field)                                                   \
  void wed_b_find_set_##field(wed_db_id db_id, const char* text) {                   \
    wed_find_inst* f = find_of(db_id);                                               \
    if (f != nullptr && WED_MUST(text != NULL, kUnit)) ge_strncpy(f->field, text, WED_NAME_SIZE); \
  }                                                                                  \
  void wed_b_find_get_##field(wed_db_id db_id, char* buffer, int size) {             \
    wed_find_inst* f = find_of(db_id);                                               \
    if (f != nullptr && size > 0) ge_strncpy(buffer, f->field, static_cast<unsigned>(size)); \
  }
// The getters leave the buffer alone if there is no find state or the size is not positive, so the
// caller should initialise it.
WED_FIND_TEXT_FIELD(pattern)
WED_FIND_TEXT_FIELD(replace)
WED_FIND_TEXT_FIELD(found_name)
#undef WED_FIND_TEXT_FIELD

#define WED_FIND_FLAG_FIELD(field)                                                              \
  void wed_b_find_set_##field(wed_db_id db_id, int value) {                                     \
    if (wed_find_inst* f = find_of(db_id)) f->field = value;                                    \
  }                                                                                             \
  int wed_b_find_get_##field(wed_db_id db_id) {                                                 \
    wed_find_inst* f = find_of(db_id);                                                          \
    return f != nullptr ? f->field : 0;                                                         \
  }
WED_FIND_FLAG_FIELD(whole_word)
WED_FIND_FLAG_FIELD(pause_at_end)
WED_FIND_FLAG_FIELD(go_down)
WED_FIND_FLAG_FIELD(confirm)
WED_FIND_FLAG_FIELD(node_grp_names)
WED_FIND_FLAG_FIELD(node_types)
WED_FIND_FLAG_FIELD(state_names)
WED_FIND_FLAG_FIELD(comments)
WED_FIND_FLAG_FIELD(edit_scf)
#undef WED_FIND_FLAG_FIELD

void wed_b_find_set_last_found_type(wed_db_id db_id, int type) {
  wed_find_inst* f = find_of(db_id);
  // Kinds outside 0 to 11 are rejected and the old one stays.
  if (f != nullptr && WED_MUST(type >= WED_NULL_TEXT, kUnit) && WED_MUST(type <= WED_MAX_TEXT, kUnit))
    f->last_found_type = type;
}
int wed_b_find_get_last_found_type(wed_db_id db_id) {
  wed_find_inst* f = find_of(db_id);
  return f != nullptr ? f->last_found_type : 0;
}
void wed_b_find_set_last_found_row(wed_db_id db_id, int row) {
  wed_find_inst* f = find_of(db_id);
  if (f != nullptr && WED_MUST(row >= WED_NULL_ROW, kUnit)) f->last_found_row = row;
}
int wed_b_find_get_last_found_row(wed_db_id db_id) {
  wed_find_inst* f = find_of(db_id);
  return f != nullptr ? f->last_found_row : 0;
}

// These getters write through a pointer and leave it untouched without a find state, unlike the
// flag getters, which return 0.
#define WED_FIND_TIME_FIELD(name, field)                                                      \
  void wed_b_find_set_##name(wed_db_id db_id, sca_time time) {                                \
    if (wed_find_inst* f = find_of(db_id)) f->field = time;                                   \
  }                                                                                           \
  void wed_b_find_get_##name(wed_db_id db_id, sca_time* time) {                               \
    if (wed_find_inst* f = find_of(db_id)) *time = f->field;                                  \
  }
WED_FIND_TIME_FIELD(last_found_time, last_found_time)
WED_FIND_TIME_FIELD(int_start, int_start)
WED_FIND_TIME_FIELD(int_end, int_end)
#undef WED_FIND_TIME_FIELD

// --- Matching ----------------------------------------------------------------------------------

int wed_b_find_match_string_with_pattern(wed_db_id db_id, const char* text) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  // With whole_word the pattern must cover the entire text, otherwise a part of it is enough. The
  // position of that part is dropped here, and wed_b_find_replace_string_with_pattern looks it up
  // again.
  if (f->whole_word) return ge_wildcard_text_compare(f->pattern, text);
  short first = 0;
  short last = 0;
  return ge_wildcard_substr_compare(f->pattern, text, &first, &last);
}

int wed_b_find_match_text_with_type(wed_db_id db_id, int row, std::int32_t node_type) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr || !wed_b_find_match_string_with_pattern(db_id, node_type_word(node_type))) return 0;
  // found_name keeps its earlier text, which does not matter because type words are not replaced.
  f->last_found_row = row;
  f->last_found_type = FOUND_NODE_TYPE;
  f->last_found_time = db_id->start_time;
  return 1;
}

namespace {

// Where a state search of this row continues: after the last match's run
// on the same row, else from `other_row_start`.
sca_time state_search_start(const wed_find_inst* f, int row, sca_time other_row_start) {
  if (row != f->last_found_row) return other_row_start;
  // If the last match was a state run, its time equals int_start and the search goes on at the end
  // of the run: after a match on 300 to 500 it resumes at 500, not at 300 again. A match of
  // another kind resumes at its own time.
  return f->last_found_time == f->int_start ? f->int_end : f->last_found_time;
}

}  // namespace

// Walks the runs of a machine's waveform and compares the state name of each with the pattern.
int wed_b_find_match_text_with_mach_value(wed_db_id db_id, sca_handle scf_handle, int row) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  sca_time s = state_search_start(f, row, 0);
  wed_node_cursor cursor;
  if (!wed_b_node_get_trans_at_time(db_id, scf_handle, id, s, &cursor) || !cursor.ref) return 0;
  char name[WED_NAME_SIZE];
  // Begins at the start of the run that holds the search time, which can lie before that time.
  // Adding up the durations keeps it in step with ref.
  sca_time start = cursor.start;
  for (sca_trans_ref ref = cursor.ref; ref; ref = sca_next_transition(ref)) {
    const scf_transition& t = sca_trans_at(ref);
    // Values below SCA_FIRST_STATE_VALUE are plain levels and have no state name to compare.
    if (t.level >= SCA_FIRST_STATE_VALUE && sca_alias_from_node_value(scf_handle, t.level, name) == SCA_OK &&
        name[0] != '\0' && wed_b_find_match_string_with_pattern(db_id, name)) {
      record_match(f, row, FOUND_MACHINE_STATE, name, start);
      // wed_b_find_replace_mach_state_name later changes the level over exactly this interval.
      f->int_start = start;
      f->int_end = start + t.duration();
      return 1;
    }
    start += t.duration();
  }
  return 0;
}

namespace {

// A group's state names for repeated lookups of values: the states without
// X by their exact level vector, the few holding X scanned in table order.
// A value's name is that of the first state in table order that matches
// (an X in a state matching any level), as the channel-file layer answers.
class group_states {
 public:
  // Reads the alias table once. The index counts every alias, even one whose levels cannot be
  // read, so it keeps the table order that decides between two matches.
  group_states(sca_handle h, std::uint16_t group, int width) : width_(width) {
    char name[WED_NAME_SIZE] = "";
    std::vector<std::int16_t> levels(static_cast<std::size_t>(width));
    int found = 0;
    // The name is also the position in the table: empty asks for the first alias, and each
    // returned name leads to the next.
    for (int index = 0; sca_find_next_group_alias(h, group, name, &found) == SCA_OK && found; ++index) {
      if (sca_group_value_from_alias(h, group, name, levels.data()) != SCA_OK) continue;
      const bool has_x = std::find(levels.begin(), levels.end(), WED_LEVEL_X) != levels.end();
      if (has_x)
        with_x_.push_back({index, name, levels});
      else
        exact_.emplace(key(levels.data()), state{index, name, levels});
    }
  }
  // The state name of a value, empty when none.
  const char* name_of(const std::int16_t* levels) const {
    // Takes the exact hit first, then looks for an earlier state with X that matches too. With
    // state 0 "IDLE" as (0, X) and state 1 "RUN" as (0, 1), the value (0, 1) hits "RUN", but
    // "IDLE" stands earlier and is the answer.
    const state* best = nullptr;
    if (auto it = exact_.find(key(levels)); it != exact_.end()) best = &it->second;
    for (const state& s : with_x_) {
      // with_x_ was filled in table order, so no later entry can come before the exact hit.
      if (best != nullptr && s.index > best->index) break;
      bool match = true;
      // X is a wildcard in the state alone: an X in the value is matched just by an X in the
      // state.
      for (int m = 0; m < width_ && match; ++m)
        match = s.levels[static_cast<std::size_t>(m)] == WED_LEVEL_X || s.levels[static_cast<std::size_t>(m)] == levels[m];
      if (match) {
        best = &s;
        break;
      }
    }
    return best != nullptr ? best->name.c_str() : "";
  }

 private:
  struct state {
    int index;
    std::string name;
    std::vector<std::int16_t> levels;
  };
  // Uses the raw bytes of the levels as a hash key. The length is given explicitly because levels
  // can contain zero bytes, which would end the string early.
  std::string key(const std::int16_t* levels) const {
    return std::string(reinterpret_cast<const char*>(levels), static_cast<std::size_t>(width_) * sizeof(std::int16_t));
  }
  int width_;
  std::unordered_map<std::string, state> exact_;
  std::vector<state> with_x_;
};

}  // namespace

// Splits the group's time range into sections in which no member changes, and compares the state
// name of each section's value with the pattern.
int wed_b_find_match_text_with_grp_value(wed_db_id db_id, sca_handle scf_handle, int row, const scf_group_info& group) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr || group.member_count < 1) return 0;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  // Sized for the largest group, since the real member count is known only after the cursors have
  // been set.
  std::vector<wed_node_cursor> cursors(WED_MAX_GROUP_MEMBERS);
  std::vector<std::int16_t> levels(WED_MAX_GROUP_MEMBERS);
  sca_time section = state_search_start(f, row, db_id->start_time);
  int count = 0;
  if (!wed_b_grp_get_trans_at_time(db_id, scf_handle, id, 0, section, &count, cursors.data())) return 0;
  // Built once per row, because the same table is consulted for every section.
  const group_states states(scf_handle, id, count);
  for (;;) {
    // The value is read before the next change is looked up, as both calls work on the same
    // cursors.
    wed_u_gen_get_value_from_trans(section, count, cursors.data(), levels.data());
    sca_time next = 0;
    wed_b_grp_get_next_change(db_id, scf_handle, count, cursors.data(), &next);
    const char* name = states.name_of(levels.data());
    if (wed_b_find_match_string_with_pattern(db_id, name)) {
      record_match(f, row, FOUND_GROUP_STATE, name, section);
      f->int_start = section;
      f->int_end = next;
      return 1;
    }
    // The second test ends the loop if the time does not advance, which would otherwise repeat the
    // same section for ever.
    if (next >= db_id->end_time || next <= section) return 0;
    section = next;
  }
}

// Tries name, type word and state names in that order and stops at the first hit. A repeated
// search returns to the same row and moves on: with pattern "A" and a machine named "ALU" in a
// design file, the first search stops at the name and the second at "MACHINE".
int wed_b_find_match_text_in_node(wed_db_id db_id, sca_handle scf_handle, int row, const scf_node_info& node) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  const bool same_row = row == f->last_found_row;
  // The name is first in the order, so it is skipped on the row of the last match, where it would
  // be found again and again.
  if (f->node_grp_names && !same_row && wed_b_find_match_string_with_pattern(db_id, node.name)) {
    record_match(f, row, FOUND_NODE_NAME, node.name, db_id->start_time);
    return 1;
  }
  if (db_id->file_type == WED_WDF_FILE && f->node_types && (!same_row || f->last_found_type != FOUND_NODE_TYPE) &&
      wed_b_find_match_text_with_type(db_id, row, node.attributes))
    return 1;
  return f->state_names && node.attributes == WED_MACHINE_ITEM &&
                 wed_b_find_match_text_with_mach_value(db_id, scf_handle, row)
             ? 1
             : 0;
}

// Follows the same order as wed_b_find_match_text_in_node. The group must have at least one
// member, which wed_b_find_match_text_in_row checks before the call.
int wed_b_find_match_text_in_group(wed_db_id db_id, sca_handle scf_handle, int row, const scf_group_info& group) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  const bool same_row = row == f->last_found_row;
  if (f->node_grp_names && !same_row && wed_b_find_match_string_with_pattern(db_id, group.name)) {
    record_match(f, row, FOUND_GROUP_NAME, group.name, db_id->start_time);
    return 1;
  }
  if (db_id->file_type == WED_WDF_FILE && f->node_types && (!same_row || f->last_found_type != FOUND_NODE_TYPE)) {
    // A group has no type of its own, so its first member's stands for it.
    scf_node_info first{};
    if (sca_get_node_info(scf_handle, group.members[0], &first) == SCA_OK &&
        wed_b_find_match_text_with_type(db_id, row, first.attributes))
      return 1;
  }
  return f->state_names && wed_b_find_match_text_with_grp_value(db_id, scf_handle, row, group) ? 1 : 0;
}

// Searches the comments of a text row in order of time. On a new row the comment at time 0 is
// tried by itself, because the loop asks for the one that follows a given time. On the row of the
// last match it goes on from that match.
int wed_b_find_match_text_in_warea(wed_db_id db_id, sca_handle scf_handle, int row, wed_dsp_inst* dsp_id) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr || !f->comments) return 0;
  const std::uint16_t line = wed_b_dsp_get_id(db_id, row);
  char text[WED_NAME_SIZE];
  sca_time t = 0;
  bool matched = false;
  if (row != f->last_found_row) {
    matched = sca_get_text_string(scf_handle, line, 0, text, sizeof text) == SCA_OK &&
              wed_b_find_match_string_with_pattern(db_id, text);
  } else {
    t = f->last_found_time;
  }
  while (!matched) {
    sca_time next = 0;
    int found = 0;
    if (sca_get_next_text_string(scf_handle, line, t, &next, text, sizeof text, &found) != SCA_OK) return 0;
    matched = wed_b_find_match_string_with_pattern(db_id, text);
    if (!found) {
      if (!matched) return 0;
      break;
    }
    // Moves on to the comment just read, so t is the time of the match when the loop ends and the
    // replacement can find the comment by it.
    t = next;
  }
  record_match(f, row, FOUND_COMMENT, text, t);
  f->int_start = t;
  // A comment has no length. The interval first gets a defined end and is then extended to the end
  // time of the display.
  f->int_end = t;
  wed_d_map_get_dsp_end_time(dsp_id, &f->int_end);
  return 1;
}

// Chooses the matcher by row type and reads the record it needs. Rows of another type, and nodes
// or groups that cannot be read, count as no match.
int wed_b_find_match_text_in_row(wed_db_id db_id, sca_handle scf_handle, int row, wed_dsp_inst* dsp_id) {
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  switch (wed_row_type(db_id, row)) {
    case WED_NODE_ITEM:
    case WED_MACHINE_ITEM: {
      scf_node_info node{};
      return sca_get_node_info(scf_handle, id, &node) == SCA_OK &&
                     wed_b_find_match_text_in_node(db_id, scf_handle, row, node)
                 ? 1
                 : 0;
    }
    case WED_GROUP_ITEM: {
      auto* group = wed_u_mem_new<wed_group_record>();
      if (group == nullptr) return 0;
      // The order of the tests matters: the record is valid only after a successful read, and the
      // group matcher uses the first member without a check.
      const int r = group->read(scf_handle, id) && group->count() > 0 &&
                            wed_b_find_match_text_in_group(db_id, scf_handle, row, group->info)
                        ? 1
                        : 0;
      wed_u_mem_free(&group);
      return r;
    }
    case WED_TEXT_ITEM: return wed_b_find_match_text_in_warea(db_id, scf_handle, row, dsp_id);
    default: return 0;
  }
}

// Starts on the row of the last match itself, since that row may hold further matches. With the
// last match on row 5 of 8 it goes through 5 to 8, then from the first row to 5. If pause_at_end
// is set, the user must agree before the wrap.
int wed_b_find_match_text_down(wed_db_id db_id, sca_handle scf_handle, wed_dsp_inst* dsp_id) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  const int from = f->last_found_row;
  const int rows = wed_b_env_get_dsp_rows(db_id);
  for (int row = from; row <= rows; ++row)
    if (row > WED_NULL_ROW && wed_b_find_match_text_in_row(db_id, scf_handle, row, dsp_id)) return 1;
  if (f->pause_at_end && wed_u_err_ask_user(WED_ERR_SEARCH_DOWN_WRAP) != MSG_ANSWER_YES) return 0;
  for (int row = WED_FIRST_ROW; row <= from; ++row)
    if (wed_b_find_match_text_in_row(db_id, scf_handle, row, dsp_id)) return 1;
  return 0;
}

// Reverses just the order of the rows; within a row the search still runs forward in time. With
// the last match on row 3 of 8 it goes 3, 2, 1, then 8 down to 3.
int wed_b_find_match_text_up(wed_db_id db_id, sca_handle scf_handle, wed_dsp_inst* dsp_id) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  const int from = f->last_found_row;
  const int rows = wed_b_env_get_dsp_rows(db_id);
  // Without an earlier match it starts at the last row, and this one pass then covers all rows.
  for (int row = from > 0 ? from : rows; row >= WED_FIRST_ROW; --row)
    if (wed_b_find_match_text_in_row(db_id, scf_handle, row, dsp_id)) return 1;
  if (f->pause_at_end && wed_u_err_ask_user(WED_ERR_SEARCH_UP_WRAP) != MSG_ANSWER_YES) return 0;
  // The wrap goes down to the row where this search began (the last match).
  if (from > 0)
    for (int row = rows; row >= from; --row)
      if (wed_b_find_match_text_in_row(db_id, scf_handle, row, dsp_id)) return 1;
  return 0;
}

int wed_b_find_text(wed_db_id db_id, sca_handle scf_handle, wed_dsp_inst* dsp_id) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr || !WED_MUST(scf_handle != WED_NULL_SCF, kUnit)) return 0;
  // A failed search puts the whole state back, so the last match remains the starting point for
  // the next one.
  const wed_find_inst before = *f;
  const int found = f->go_down ? wed_b_find_match_text_down(db_id, scf_handle, dsp_id)
                               : wed_b_find_match_text_up(db_id, scf_handle, dsp_id);
  if (!found) *f = before;
  return found;
}

// --- Replace -----------------------------------------------------------------------------------

int wed_b_find_replace_string_with_pattern(wed_db_id db_id, char* text) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return 0;
  std::size_t start = 0;
  const char c = f->pattern[0];
  // Looks up where the match begins. A pattern that starts with a wildcard, or a whole-word match,
  // replaces from the first character on.
  if (c != '?' && c != '*' && !f->whole_word) {
    short first = 0;
    short last = 0;
    if (ge_wildcard_substr_compare(f->pattern, text, &first, &last)) start = static_cast<std::size_t>(first);
  }
  std::string result(text, std::min(start, std::strlen(text)));
  result += f->replace;
  // Without '*' the pattern is as long as the text it matched, because '?' stands for one
  // character. With "OLD" and "NEW", "DATA_OLD_1" keeps 5 characters, skips to position 8 and
  // gives "DATA_NEW_1". The pattern "OLD*" has no fixed length, so the rest is dropped and
  // "DATA_NEW" remains.
  if (!f->whole_word && std::strchr(f->pattern, '*') == nullptr) {
    const std::size_t skip = start + std::strlen(f->pattern);
    if (skip < std::strlen(text)) result += text + skip;
  }
  // A result beyond the 1024 characters a name or comment holds is refused.
  if (result.size() > static_cast<std::size_t>(WED_MAX_NAME)) return 0;
  // The text is changed in place and can grow, so the caller's buffer must hold WED_NAME_SIZE
  // characters.
  std::memcpy(text, result.c_str(), result.size() + 1);
  return 1;
}

namespace {

// The replaced form of old_text into out: false when nothing changes (equal,
// empty, or too long).
bool replaced(wed_db_id db_id, const char* old_text, char* out) {
  ge_strncpy(out, old_text, WED_NAME_SIZE);
  if (!wed_b_find_replace_string_with_pattern(db_id, out)) return false;
  return out[0] != '\0' && std::strcmp(out, old_text) != 0;
}

void release_edit(wed_db_id db_id, sca_handle scf_handle) {
  // edit_scf tells whether the lock is still held. The helpers release it before a message, so
  // that the file is not locked while the user reads, and the call at the end of
  // wed_b_find_replace_text then does nothing.
  if (db_id->find_text->edit_scf) {
    sca_end_edit(scf_handle);
    db_id->find_text->edit_scf = 0;
  }
}

}  // namespace

// Replaces the name through wed_b_ent_change_node_name, which makes a new node. All other fields
// of the record must therefore be passed along, not just the name.
void wed_b_find_replace_node_name(wed_db_id db_id, sca_handle scf_handle) {
  wed_find_inst* f = db_id->find_text;
  const int row = f->last_found_row;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  scf_node_info node{};
  if (sca_get_node_info(scf_handle, id, &node) != SCA_OK) return;
  char name[WED_NAME_SIZE];
  if (!replaced(db_id, node.name, name)) return;
  // A name must pass the name checks: it is also looked up as a pattern.
  if (!wed_b_util_has_valid_name_chars(name)) {
    release_edit(db_id, scf_handle);
    wed_u_err_ask_user(WED_ERR_BAD_NODE_NAME, name);
    return;
  }
  std::uint16_t other = 0;
  int found = 0;
  if (sca_find_node(scf_handle, name, node.iob_type, 0, &other, &found) != SCA_OK) return;
  // Finding the node itself is no conflict; just another node with that name is.
  if (found && other != id) {
    release_edit(db_id, scf_handle);
    wed_u_err_ask_user(WED_ERR_NAME_USED, name);
    return;
  }
  scf_node_info renamed = node;
  ge_strncpy(renamed.name, name, sizeof renamed.name);
  if (!wed_b_ent_change_node_name(db_id, scf_handle, id, row, renamed)) return;
  // The row now holds another id, so the display table in the file has to be written again.
  wed_b_dsp_save_dsp(db_id, scf_handle);
  wed_b_env_save_env(db_id, scf_handle);
  // The id is read from the row once more because the one above belongs to the node before the
  // rename.
  wed_b_sel_create_last_edit(db_id, scf_handle, 1, wed_b_dsp_get_id(db_id, row), row, wed_row_type(db_id, row));
}

// Renames in place: the group keeps its id, so unlike for a node no table has to be saved.
void wed_b_find_replace_group_name(wed_db_id db_id, sca_handle scf_handle) {
  wed_find_inst* f = db_id->find_text;
  const int row = f->last_found_row;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  auto* group = wed_u_mem_new<wed_group_record>();
  if (group == nullptr) return;
  char name[WED_NAME_SIZE];
  if (group->read(scf_handle, id) && group->count() > 0 && replaced(db_id, group->info.name, name)) {
    if (!wed_b_util_has_valid_name_chars(name)) {
      release_edit(db_id, scf_handle);
      wed_u_err_ask_user(WED_ERR_BAD_GROUP_NAME, name);
    } else if (sca_rename_group(scf_handle, id, name) == SCA_OK) {
      wed_b_sel_create_last_edit(db_id, scf_handle, 1, id, row, WED_GROUP_ITEM);
    }
  }
  wed_u_mem_free(&group);
}

// Renames the alias in the group's own table, so every section with that state shows the new name,
// not just the one found. A machine state is replaced differently, in the found run alone.
void wed_b_find_replace_group_state_name(wed_db_id db_id, sca_handle scf_handle) {
  wed_find_inst* f = db_id->find_text;
  const int row = f->last_found_row;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  char name[WED_NAME_SIZE];
  if (!replaced(db_id, f->found_name, name)) return;
  // The rename is attempted only with valid characters, and both failures lead to the same
  // message.
  if (!wed_b_util_has_valid_name_chars(name) ||
      sca_rename_group_value_alias(scf_handle, id, f->found_name, name) != SCA_OK) {
    release_edit(db_id, scf_handle);
    wed_u_err_ask_user(WED_ERR_STATE_RENAME, name);
    return;
  }
  wed_b_sel_create_last_edit(db_id, scf_handle, 6, id, row, WED_GROUP_ITEM);
}

// The comment is identified by its row's id and the time of the match. It is free text, so the
// name checks do not apply.
void wed_b_find_replace_comment_text(wed_db_id db_id, sca_handle scf_handle) {
  wed_find_inst* f = db_id->find_text;
  const int row = f->last_found_row;
  const std::uint16_t line = wed_b_dsp_get_id(db_id, row);
  char text[WED_NAME_SIZE];
  if (!replaced(db_id, f->found_name, text)) return;
  if (sca_change_text_string(scf_handle, line, text, f->last_found_time) == SCA_OK)
    wed_b_sel_create_last_edit(db_id, scf_handle, 11, line, row, WED_TEXT_ITEM);
}

// Gives the found run another state instead of renaming the state. If "IDLE" was found on 300 to
// 500 and becomes "WAIT", just that interval changes and other "IDLE" runs stay.
void wed_b_find_replace_mach_state_name(wed_db_id db_id, sca_handle scf_handle) {
  wed_find_inst* f = db_id->find_text;
  const int row = f->last_found_row;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  char name[WED_NAME_SIZE];
  if (!replaced(db_id, f->found_name, name)) return;
  if (!wed_b_util_has_valid_name_chars(name)) {
    release_edit(db_id, scf_handle);
    wed_u_err_ask_user(WED_ERR_STATE_RENAME, name);
    return;
  }
  std::int32_t value = 0;
  // An existing state with the new name is reused, and a new one is created only if there is none.
  if (sca_node_value_from_alias(scf_handle, name, &value) != SCA_OK &&
      sca_create_node_value_alias(scf_handle, name, &value) != SCA_OK)
    return;
  if (wed_b_node_change_level(db_id, scf_handle, id, f->int_start, f->int_end, static_cast<std::int16_t>(value), 1))
    wed_b_sel_create_last_edit(db_id, scf_handle, 6, id, row, WED_MACHINE_ITEM);
}

// Needs a match recorded by wed_b_find_text. The edit lock is taken here, and the caller must
// already hold the read lock, which comes first.
void wed_b_find_replace_text(wed_db_id db_id, sca_handle scf_handle) {
  wed_find_inst* f = find_of(db_id);
  if (f == nullptr) return;
  const int type = wed_row_type(db_id, f->last_found_row);
  const int kind = f->last_found_type;
  if (!wed_request_edit_scf(db_id, scf_handle, 0)) return;
  // Must be set before a helper runs, because release_edit gives the lock back only if this flag
  // is set.
  f->edit_scf = 1;
  const bool node_row = type == WED_NODE_ITEM || type == WED_MACHINE_ITEM;
  switch (kind) {
    case FOUND_NODE_NAME:
    case FOUND_GROUP_NAME:
      // The row type, not the recorded kind, decides between node and group.
      if (node_row)
        wed_b_find_replace_node_name(db_id, scf_handle);
      else
        wed_b_find_replace_group_name(db_id, scf_handle);
      break;
    case FOUND_COMMENT: wed_b_find_replace_comment_text(db_id, scf_handle); break;
    case FOUND_GROUP_STATE:
    case FOUND_MACHINE_STATE:
      if (type == WED_MACHINE_ITEM)
        wed_b_find_replace_mach_state_name(db_id, scf_handle);
      else
        wed_b_find_replace_group_state_name(db_id, scf_handle);
      break;
    default: break;
  }
  // Covers the helpers that return early without a message, for example when the replacement
  // changes nothing.
  release_edit(db_id, scf_handle);
}
