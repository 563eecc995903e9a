// Groups (buses) of a document: values at a time in the edited or the
// compare file, value changes, values as text in the group's radix or as a
// state name and back, name checks and proposals, member creation, and the
// edits a group receives by applying the node edits to every member.

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "genlib/ge_string.h"
#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

namespace {

// Works on a group by running node operations on its members and combining their results. The
// member order stored in the group record links the parts: entry m of a levels or cursor array
// belongs to member m. Finding a change takes two steps, since wed_b_grp_get_trans_at_time must
// fill one cursor per member before the next or previous change can be worked out from them. Text
// conversion tries state names before the radix in both directions. Nothing is kept here between
// calls; state lives in the document and its files.
constexpr const char* kUnit = "wedbgrp";

using group_record = wed_group_record;

// The && stops at the first failed check, so a null document is reported without the handle being
// tested as well.
bool doc_and_handle(wed_db_id db_id, sca_handle scf_handle) {
  return WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(scf_handle != WED_NULL_SCF, kUnit);
}

// Applies edit(member) to every member in order; 0 at the first failure or
// for a group that can't be read.
template <class Edit>
int for_each_member(sca_handle scf_handle, std::uint16_t group_id, bool need_members, Edit edit) {
  group_record g;
  if (!g.read(scf_handle, group_id) || (need_members && g.count() == 0)) return 0;
  for (int m = 0; m < g.count(); ++m)
    if (!edit(m, g.members[m])) return 0;
  return 1;
}

// Splits a name at its index position (its first "]", else its last digit):
// head up to and including it, and the suffix after it.
void split_at_index(const char* name, char* head, char* suffix) {
  // "D[3]_n" splits into "D[3]" and "_n", and "D3_n" into "D3" and "_n". A name with neither a
  // bracket nor a digit goes whole into head and leaves suffix empty. Both buffers must hold
  // WED_NAME_SIZE characters.
  int position = 0;
  if (!wed_u_gen_find_right_bracket_in_name(name, &position) && !wed_u_gen_find_last_digit_in_name(name, &position))
    position = static_cast<int>(std::strlen(name)) - 1;
  const int n = position + 1;
  std::memcpy(head, name, static_cast<std::size_t>(n));
  head[n] = '\0';
  ge_strncpy(suffix, name + n, WED_NAME_SIZE);
}

// One member's parsed name for a proposed bus name.
struct member_name {
  char base[WED_NAME_SIZE];
  char suffix[WED_NAME_SIZE];
  // Kept as text beside value because its length, leading zeros included, sets the padding of a
  // proposed bus name.
  char index[WED_INDEX_TEXT_SIZE];
  char last[WED_INDEX_TEXT_SIZE];
  long value = 0;

  // Succeeds only for a name that stands for one bit: a single index, or a range whose two ends
  // are the same text. The fields are filled in either case, so they mean something only after a
  // true result.
  bool parse(const char* name) {
    char head[WED_NAME_SIZE];
    split_at_index(name, head, suffix);
    int position = 0;
    int result = 0;
    wed_u_gen_parse_name(head, &position, &result, base, index, last);
    const bool single = result == WED_PARSE_INDEX || (result == WED_PARSE_RANGE && std::strcmp(index, last) == 0);
    // Base 10 is given explicitly so that an index such as "010" reads as 10 and not as octal 8.
    value = std::strtol(index, nullptr, 10);
    return single && index[0] != '\0';
  }
};

}  // namespace

// --- Values and changes ------------------------------------------------------------------

int wed_b_grp_get_value_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int compare,
                                sca_time time, std::int16_t* levels) {
  // levels needs room for one entry per member. On failure, the entries before the failing member
  // have already been written.
  if (!doc_and_handle(db_id, scf_handle)) return 0;
  sca_handle read_from = scf_handle;
  if (compare) {
    // Only the handle for reading levels is switched. The group record still comes from the edited
    // file, and its member ids are mapped to the compare file one by one.
    wed_b_cmp_get_scf_handle(db_id, &read_from);
    // The display reads the compare file while painting: a busy compare
    // file gives no value, and no message.
    if (!wed_request_read_scf_no_err_msg(db_id, read_from, 0)) return 0;
  }
  group_record g;
  int ok = g.read(scf_handle, group_id) ? 1 : 0;
  // A failure ends the loop through ok instead of returning, so the read request on the compare
  // file is still ended below.
  for (int m = 0; ok && m < g.count(); ++m) {
    const std::uint16_t id = compare ? wed_b_cmp_map_scf_id(db_id, g.members[m]) : g.members[m];
    ok = wed_b_node_get_level_at_time(db_id, read_from, id, time, &levels[m]);
  }
  if (compare) wed_end_request_read_scf(db_id, read_from, 0);
  return ok;
}

int wed_b_grp_get_trans_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int compare,
                                sca_time time, int* count, wed_node_cursor* cursors) {
  // cursors needs one entry per member. *count is set before the members are visited, so a return
  // of 0 can leave it set with the cursors only partly filled.
  if (!doc_and_handle(db_id, scf_handle)) return 0;
  group_record g;
  if (!g.read(scf_handle, group_id)) return 0;
  *count = g.count();
  const sca_handle handle = compare ? db_id->cmp_scf_handle : scf_handle;
  for (int m = 0; m < g.count(); ++m) {
    const std::uint16_t id = compare ? wed_b_cmp_map_scf_id(db_id, g.members[m]) : g.members[m];
    // Id 0 means the member has no counterpart in the compare file; one such member fails the
    // whole group.
    if (id == 0 || !wed_b_node_get_trans_at_time(db_id, handle, id, time, &cursors[m])) return 0;
  }
  return 1;
}

void wed_b_grp_get_next_change(wed_db_id db_id, sca_handle scf_handle, int count, const wed_node_cursor* cursors,
                               sca_time* out) {
  // A group changes as soon as one member does, so the earliest member change wins: with changes
  // at 40 and 25 and an end time of 100 the result is 25. With no members it is the document's end
  // time.
  if (!doc_and_handle(db_id, scf_handle)) return;
  *out = db_id->end_time;
  for (int m = 0; m < count; ++m) {
    sca_time change = 0;
    wed_b_node_get_next_change(db_id, scf_handle, &cursors[m], &change);
    *out = std::min(*out, change);
  }
}

void wed_b_grp_get_prev_change(wed_db_id db_id, sca_handle scf_handle, sca_time time, int count,
                               const std::uint16_t* member_ids, const wed_node_cursor* cursors, sca_time* out) {
  // The mirror of the next change: the latest member change before the time wins, so 20 and 35
  // give 35. With no members the result is the document's start time.
  if (!doc_and_handle(db_id, scf_handle)) return;
  *out = db_id->start_time;
  for (int m = 0; m < count; ++m) {
    // Preset to the start time, the lowest candidate, so a member for which no change is written
    // can't raise the maximum.
    sca_time change = db_id->start_time;
    wed_b_node_get_prev_change(db_id, scf_handle, member_ids[m], &cursors[m], time, &change);
    *out = std::max(*out, change);
  }
}

void wed_b_grp_get_change(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int direction,
                          sca_time time, sca_time* out) {
  *out = time;
  // Sized for the largest group, because the member count is known only after the call below. On
  // failure *out keeps the time passed in, which callers see as no movement.
  wed_node_cursor cursors[WED_MAX_GROUP_MEMBERS];
  int count = 0;
  if (!wed_b_grp_get_trans_at_time(db_id, scf_handle, group_id, 0, time, &count, cursors)) return;
  if (direction == WED_NEXT_CHANGE) {
    wed_b_grp_get_next_change(db_id, scf_handle, count, cursors, out);
  } else if (direction == WED_PREV_CHANGE) {
    // The previous change needs the member ids as well as the cursors, so the record is read again
    // here.
    group_record g;
    if (g.read(scf_handle, group_id)) wed_b_grp_get_prev_change(db_id, scf_handle, time, count, g.members, cursors, out);
  } else {
    wed_u_err_must(")");
  }
}

// --- Values as text ------------------------------------------------------------------------

int wed_b_grp_get_value_in_radix(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                                 const std::int16_t* levels, char* text, int prefix) {
  // Cleared first so that every failure leaves an empty string instead of old text.
  text[0] = '\0';
  group_record g;
  if (!doc_and_handle(db_id, scf_handle) || !g.read(scf_handle, group_id)) return 0;
  if (std::strcmp(wed_u_gen_radix_to_string(g.info.display), "UNDEFINED") == 0) {
    wed_u_err_must(")");
    return 0;
  }
  if (prefix) std::strcpy(text, wed_u_gen_radix_prefix(g.info.display));
  // The digits are written at the current end of text, after the prefix if there is one, so text
  // must have room for both.
  sca_level_to_string(levels, text + std::strlen(text), g.info.display, g.count());
  return 1;
}

int wed_b_grp_value_to_string(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                              const std::int16_t* levels, char* text, int prefix) {
  // A state name defined for these levels takes precedence over the number. The prefix flag
  // matters only when no such name is found.
  char alias[WED_NAME_SIZE] = "";
  if (sca_alias_from_group_value(scf_handle, group_id, levels, alias) == SCA_OK && alias[0] != '\0') {
    wed_u_gen_remove_hrw_from_alias(alias, text);
    return 1;
  }
  return wed_b_grp_get_value_in_radix(db_id, scf_handle, group_id, levels, text, prefix);
}

int wed_b_grp_string_to_value(wed_db_id, sca_handle scf_handle, std::uint16_t group_id, const char* text,
                              const scf_group_info* group, std::int16_t* levels) {
  // State names are tried first, so text that is both a state name and a valid number gives the
  // state's levels. Otherwise the caller's group record supplies the radix and the member count.
  if (sca_group_value_from_alias(scf_handle, group_id, text, levels) == SCA_OK) return 1;
  return sca_string_to_level(text, levels, group->display, group->member_count);
}

int wed_b_grp_is_in_cmp_file(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id) {
  // One unmapped member is enough for 0, while an empty group gives 1.
  return for_each_member(scf_handle, group_id, false,
                         [&](int, std::uint16_t id) { return wed_b_cmp_map_scf_id(db_id, id) != 0; });
}

// --- Names ---------------------------------------------------------------------------------

int wed_b_grp_is_valid_group_name(wed_db_id db_id, sca_handle scf_handle, const char* name, int iob_type,
                                  int member_count, std::uint16_t own_id, int own_name_refused, int report) {
  // Every refusal returns 0; report only decides whether the user also sees a message, so a caller
  // can test a name silently.
  const auto refuse = [&](int err_code) {
    if (report) wed_u_err_ask_user(err_code, name);
    return 0;
  };
  if (std::strpbrk(name, "[]") != nullptr) {
    if (std::strlen(name) > WED_MAX_NAME || !wed_b_util_has_valid_name_chars(name)) return refuse(WED_ERR_BAD_GROUP_NAME);
    char head[WED_NAME_SIZE];
    int position = 0;
    wed_u_gen_find_right_bracket_in_name(name, &position);
    // Text after the closing bracket is cut off before parsing, so a suffix doesn't disturb the
    // reading of the index.
    const int n = name[position] == ']' ? position + 1 : position;
    std::memcpy(head, name, static_cast<std::size_t>(n));
    head[n] = '\0';
    char base[WED_NAME_SIZE];
    char msb[WED_INDEX_TEXT_SIZE];
    char lsb[WED_INDEX_TEXT_SIZE];
    int result = 0;
    position = 0;
    wed_u_gen_parse_name(head, &position, &result, base, msb, lsb);
    if (result == WED_PARSE_ERROR) return refuse(WED_ERR_BAD_GROUP_NAME);
    // The range may run either way: [7..0] and [0..7] both give 7 + 1 = 8 and need 8 members. The
    // width is compared only when the parser reports a range.
    const long width = std::labs(std::strtol(msb, nullptr, 10) - std::strtol(lsb, nullptr, 10)) + 1;
    if (result == WED_PARSE_RANGE && width != member_count) return refuse(WED_ERR_BAD_GROUP_NAME);
  }
  bool found_self = false;
  bool found_other = false;
  if (wed_request_read_scf(db_id, scf_handle, 0)) {
    std::uint16_t after = 0;
    std::uint16_t id = 0;
    int found = 0;
    while (sca_find_group_with_iob(scf_handle, name, iob_type, after, &id, &found) == SCA_OK && found) {
      // An own_id of 0 stands for a group that doesn't exist yet, so the first match already means
      // the name is taken.
      if (own_id == 0) {
        found_other = true;
        break;
      }
      if (id == own_id) {
        found_self = true;
        break;
      }
      // Resuming after the last match is what moves the search on; without it the same group would
      // be found again.
      after = id;
    }
    wed_end_request_read_scf(db_id, scf_handle, 0);
  }
  if (found_other) return refuse(WED_ERR_GROUP_USED);
  if (name[0] == '\0') {
    if (report) wed_u_err_ask_user(WED_ERR_NAME_REQUIRED);
    return 0;
  }
  // The group already bears this name; own_name_refused lets the caller decide whether that is
  // acceptable.
  if (found_self && own_name_refused) return refuse(WED_ERR_BAD_GROUP_NAME);
  return 1;
}

void wed_b_grp_get_group_name(const char* base, const char* first, const char* last, const char* suffix,
                              char* name) {
  // The shorter index text sets the minimum width: "07" and "00" give [07..00], while "7" and "10"
  // give [7..10]. The width only pads, so a longer number is never cut.
  const int width = static_cast<int>(std::min(std::strlen(first), std::strlen(last)));
  std::snprintf(name, WED_NAME_SIZE, "%s[%0*ld..%0*ld]%s", base, width, std::strtol(first, nullptr, 10), width,
                std::strtol(last, nullptr, 10), suffix);
}

void wed_b_grp_init_group_name(wed_db_id, sca_handle scf_handle, scf_group_info* group) {
  // Proposes a bus name when the members share base and suffix, ignoring case, and their indexes
  // run by one. Members D[3], D[2], D[1] give D[3..1], and a single D[3] gives D[3..3]. If the
  // first member can't be parsed the name is emptied; if a later one breaks the pattern the name
  // stays as it was.
  if (group->member_count == 0) return;
  scf_node_info node{};
  member_name first;
  if (sca_get_node_info(scf_handle, group->members[0], &node) != SCA_OK || !first.parse(node.name)) {
    group->name[0] = '\0';
    return;
  }
  long expected = first.value;
  int step = 0;
  char last_index[WED_INDEX_TEXT_SIZE];
  ge_strncpy(last_index, first.index, sizeof last_index);
  for (int m = 1; m < group->member_count; ++m) {
    member_name next;
    if (sca_get_node_info(scf_handle, group->members[m], &node) != SCA_OK || !next.parse(node.name) ||
        strcasecmp(next.base, first.base) != 0 || strcasecmp(next.suffix, first.suffix) != 0)
      return;
    // The second member fixes the direction for the rest. Indexes 3, 2 set step to -1, so a
    // following 0 is rejected because 1 is due; a repeated index leaves step at 0 and ends the
    // attempt.
    if (step == 0) step = next.value == expected + 1 ? 1 : next.value == expected - 1 ? -1 : 0;
    if (step == 0 || next.value != expected + step) return;
    expected = next.value;
    ge_strncpy(last_index, next.index, sizeof last_index);
  }
  wed_b_grp_get_group_name(first.base, first.index, last_index, first.suffix, group->name);
}

void wed_b_grp_set_init_info(wed_db_id db_id, sca_handle scf_handle, int* radix) {
  bool first = true;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr;
       s = wed_b_sel_get_next_signal(db_id, scf_handle, s)) {
    group_record g;
    // Selected signals that can't be read as groups don't count. If none can be read, *radix keeps
    // the caller's value.
    if (!g.read(scf_handle, wed_b_sel_get_signal_id(db_id, scf_handle, s))) continue;
    // The first group sets the radix to compare with; once a different one turns up, the result
    // stays WED_RADIX_MIXED.
    if (first)
      *radix = g.info.display;
    else if (g.info.display != *radix)
      *radix = WED_RADIX_MIXED;
    first = false;
  }
}

// --- Members -------------------------------------------------------------------------------

std::uint16_t wed_b_grp_create_one_scf_member(wed_db_id db_id, sca_handle scf_handle, scf_node_info* node,
                                              const char* value_text) {
  std::int16_t level = WED_LEVEL_X;
  // Reset to X on failure, so a missing or unreadable value never leaves a half-converted level
  // behind.
  if (value_text == nullptr || !wed_b_node_string_to_value(db_id, scf_handle, value_text, &level)) level = WED_LEVEL_X;
  std::uint16_t id = 0;
  const sca_error_code status = sca_create_node(scf_handle, node, level, &id);
  if (status == SCA_OK) return id;
  // An existing node is reused: its id is looked up by name and iob type, and value_text is not
  // applied to it here. Other errors give 0.
  if (status != SCA_NODE_EXISTS) return 0;
  int found = 0;
  if (sca_find_node(scf_handle, node->name, node->iob_type, 0, &id, &found) != SCA_OK || !found) return 0;
  return id;
}

std::uint16_t wed_b_grp_create_members_and_grp(wed_db_id db_id, sca_handle scf_handle, const char* group_name,
                                               int member_count, const char* member_names, scf_node_info* nodes,
                                               const char* value_text) {
  // Keeps the fixed members array within bounds; a negative count becomes 0.
  member_count = std::clamp(member_count, 0, WED_MAX_GROUP_MEMBERS);
  std::uint16_t members[WED_MAX_GROUP_MEMBERS] = {};
  scf_group_info group{};
  ge_strncpy(group.name, group_name, sizeof group.name);
  group.member_count = static_cast<std::uint16_t>(member_count);
  group.members = members;
  group.display = wed_u_gen_get_cfg_group_display();
  // The first node decides the type of the whole group.
  group.iob_type = member_count > 0 ? nodes[0].iob_type : SCA_NO_IOB;
  for (int i = 0; i < member_count; ++i) {
    // member_names is one flat block with WED_NAME_SIZE characters per name, so name 2 starts at 2
    // * WED_NAME_SIZE. The names are also written into the caller's nodes.
    ge_strncpy(nodes[i].name, member_names + static_cast<std::size_t>(i) * WED_NAME_SIZE, sizeof nodes[i].name);
    members[i] = wed_b_grp_create_one_scf_member(db_id, scf_handle, &nodes[i], value_text);
  }
  std::uint16_t id = 0;
  return sca_create_group(scf_handle, &group, &id) == SCA_OK ? id : 0;
}

int wed_b_grp_is_scalar_member(wed_db_id, sca_handle scf_handle, std::uint16_t group_id, std::uint16_t node_id) {
  group_record g;
  if (!g.read(scf_handle, group_id)) return 0;
  // The end pointer from std::find means the node isn't a member. An unreadable group also gives
  // 0.
  return std::find(g.members, g.members + g.count(), node_id) != g.members + g.count() ? 1 : 0;
}

int wed_b_grp_get_mem_count(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !WED_MUST(group_id != 0, kUnit)) return 0;
  group_record g;
  // A result of 0 can mean an empty group as well as one that couldn't be read.
  return g.read(scf_handle, group_id) ? g.count() : 0;
}

// --- Edits ---------------------------------------------------------------------------------

int wed_b_grp_change_level(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                           const std::int16_t* levels, sca_time start, sca_time end, int overwrite) {
  // levels holds one level per member in group order. Only a node result of exactly 1 counts as
  // success; another value stops the walk.
  return for_each_member(scf_handle, group_id, false, [&](int m, std::uint16_t id) {
    return wed_b_node_change_level(db_id, scf_handle, id, start, end, levels[m], overwrite) == 1;
  });
}

int wed_b_grp_invert(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, sca_time start, sca_time end) {
  return for_each_member(scf_handle, group_id, false, [&](int, std::uint16_t id) {
    return wed_b_node_invert(db_id, scf_handle, id, start, end) == 1;
  });
}

int wed_b_grp_align_to_grid(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, sca_time start,
                            sca_time end) {
  // Unlike the other edits here, this one fails for an empty group, because need_members is true.
  return for_each_member(scf_handle, group_id, true, [&](int, std::uint16_t id) {
    return wed_b_node_align_to_grid(db_id, scf_handle, id, start, end) == 1;
  });
}

int wed_b_grp_grow_shrink(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, sca_time start,
                          sca_time end, sca_time new_start, sca_time new_end) {
  // Each member gets the same old and new interval, so the bits of the bus stay lined up with each
  // other.
  return for_each_member(scf_handle, group_id, false, [&](int, std::uint16_t id) {
    return wed_b_node_grow_shrink(db_id, scf_handle, id, start, end, new_start, new_end) == 1;
  });
}
