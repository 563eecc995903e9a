// State names.  Channel state names name level values from 32 in one table
// per file.  Group state names name level vectors of a group's members; a
// group's table remembers the members by name and I/O type, so it outlives
// its group and is linked again to a group over the same channels.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "genlib/ge_string.h"
#include "scaw/sca_internal.h"

namespace {

// The size given to ge_strncpy for every name copied out here, terminator included, so a caller's
// name buffer needs room for this many chars.
constexpr std::size_t kNameSize = SCA_MAX_NAME_LENGTH + 1;

// --- Channel state names ---------------------------------------------------------------------------

// The lowest value from 32 whose name matches (case ignored unless with_case); -1 when none.
std::int32_t sca_find_node_alias(const scf_file_model& m, const char* name, bool with_case) {
  for (std::size_t v = SCA_FIRST_STATE_VALUE; v < m.node_alias_table.size(); ++v) {
    const std::optional<std::string>& n = m.node_alias_table[v];
    // An empty slot is a value without a name and is passed over. Slots are tested in rising
    // order, so when two names differ only in case, a search that ignores case finds the one with
    // the lower value.
    if (n && (with_case ? *n == name : sca_same_name(*n, name))) return static_cast<std::int32_t>(v);
  }
  return -1;
}

// Takes the lowest unnamed value, so values freed by a deletion are used again before the table
// grows. When 32 to 63 are all named in a table of 64 slots, it grows by SCA_NODE_ALIAS_STEP and
// the answer is 64. The growth can move the slots, so don't hold a reference to one across this
// call.
std::int32_t free_node_alias_value(scf_file_model& m) {
  for (std::size_t v = SCA_FIRST_STATE_VALUE; v < m.node_alias_table.size(); ++v)
    if (!m.node_alias_table[v]) return static_cast<std::int32_t>(v);
  const std::size_t v = m.node_alias_table.size();
  m.node_alias_table.resize(v + SCA_NODE_ALIAS_STEP);
  return static_cast<std::int32_t>(v);
}

// --- Group state names ---------------------------------------------------------------------------------

// A stored vector names the given one when they agree where the stored level is not X.
bool stored_matches(const std::vector<std::int16_t>& stored, const std::int16_t* given) {
  // The test works one way only: a stored {1, X} matches a given {1, 0}, but a stored {1, 0} does
  // not match a given {1, X}. The given array must hold at least as many levels as the stored one;
  // its length isn't known here.
  for (std::size_t i = 0; i < stored.size(); ++i)
    if (stored[i] != SCA_LEVEL_X && stored[i] != given[i]) return false;
  return true;
}

// The index of the first state name equal to name (case ignored), or -1.
long find_by_name(const scf_group_alias_record& table, const char* name) {
  for (std::size_t i = 0; i < table.aliases.size(); ++i)
    if (sca_same_name(table.aliases[i].name, name)) return static_cast<long>(i);
  return -1;
}

// The group and its table for a look-up or an edit: 0, 18, 22 (no table when needed).
struct group_view {
  scf_group* group = nullptr;
  scf_group_alias_record* table = nullptr;
};
sca_error_code view_group(const scf_file_model& m, std::uint16_t id, group_view* v) {
  v->group = sca_group_at(m, id);
  if (v->group == nullptr) return SCA_NO_GROUP;
  // A group without a table still gives SCA_OK with a null table, and each caller decides what
  // that means. Both pointers are borrowed from the model, and the table pointer dies when
  // sca_release_empty_group_alias frees the record.
  v->table = sca_linked_table(m, *v->group);
  return SCA_OK;
}

// Only a table that no group holds can match, so one in use is not taken over. Members are
// compared in order, because the stored levels are by position: a table over A, B does not fit a
// group over B, A. The nodes are used without a null test, so the caller must have checked that
// all members exist.
bool table_matches_group(const scf_file_model& m, const scf_group_alias_record& t, const scf_group& g) {
  if (t.group_link != 0 || t.member_names.size() != g.members.size()) return false;
  for (std::size_t i = 0; i < g.members.size(); ++i) {
    const scf_node* node = sca_node_at(m, g.members[i]);
    if (t.member_iob[i] != node->iob_type || !sca_same_name(t.member_names[i], node->name)) return false;
  }
  return true;
}

}  // namespace

bool sca_same_name(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The buffer needs no terminator: the text ends at the first NUL or after size chars, whichever
// comes first.
std::string sca_bounded_text(const char* buffer, std::size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

// Orders level vectors by their first difference, and a vector that is the start of a longer one
// comes first: {0, 1} < {1} < {1, 0}. X is compared by its number like any other level, not as a
// wildcard.
int sca_compare_levels(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Inserts before the first greater vector, which keeps the list in strictly rising order. An equal
// vector is refused and the list stays as it was. The model's count of state names is left to the
// caller.
sca_error_code sca_add_alias_to_alias_list(scf_value_alias alias, std::vector<scf_value_alias>& list) {
  auto it = list.begin();
  for (; it != list.end(); ++it) {
    const int c = sca_compare_levels(it->levels, alias.levels);
    if (c == 0) return SCA_BAD_LEVEL_COUNT;
    if (c > 0) break;
  }
  list.insert(it, std::move(alias));
  return SCA_OK;
}

scf_group_alias_record* sca_linked_table(const scf_file_model& m, const scf_group& group) {
  // Link 0 means no table; slots count from 1. A link past the table's end or to an empty slot
  // also gives null, so callers can't tell these cases apart without looking at alias_link
  // themselves.
  if (group.alias_link == 0 || group.alias_link > sca_group_alias_capacity(m)) return nullptr;
  return m.group_alias_table[group.alias_link].get();
}

void sca_release_table_link(const scf_file_model& m, const scf_group& group) {
  scf_group_alias_record* table = sca_linked_table(m, group);
  // The back link is cleared only if it names this group, so a table that is now linked to another
  // group keeps that link. The group's own alias_link stays; sca_unlink_group_alias clears both
  // sides.
  if (table != nullptr && table->group_link == group.id) table->group_link = 0;
}

void sca_unlink_group_alias(scf_file_model& m, scf_group& group) {
  // This must come first, as the table is found through the alias_link that the next line clears.
  sca_release_table_link(m, group);
  group.alias_link = 0;
}

// Links the group to the first free table with the same members. Finding none is no error: the
// result is SCA_OK and alias_link is unchanged.
sca_error_code sca_check_alias_link(scf_file_model& m, scf_group& group) {
  // All members are checked before any table is compared, because table_matches_group uses their
  // nodes without a null test.
  for (std::uint16_t member : group.members) {
    if (sca_node_at(m, member) == nullptr) {
      sca_internal_error(SCA_I_NOT_FOUND, "scardscf", "sca_check_alias_link");
      return SCA_INTERNAL;
    }
  }
  // Counts the occupied slots seen, so the scan can stop after the last record instead of running
  // through the empty tail. This relies on group_alias_record_count being exact: if it were too
  // low, later tables would be missed.
  std::size_t visited = 0;
  for (std::size_t slot = 1; slot <= sca_group_alias_capacity(m) && visited < m.info.group_alias_record_count;
       ++slot) {
    scf_group_alias_record* table = m.group_alias_table[slot].get();
    if (table == nullptr) continue;
    ++visited;
    if (!table_matches_group(m, *table, group)) continue;
    table->group_link = group.id;
    group.alias_link = static_cast<std::uint16_t>(slot);
    return SCA_OK;
  }
  return SCA_OK;
}

// Builds a table without names in the lowest empty slot and links it both ways. If no slot is
// empty, the table grows or, with grow false, the call fails as an internal error.
sca_error_code sca_create_group_alias_record(scf_file_model& m, scf_group& group, bool grow) {
  std::size_t slot = 1;
  while (slot <= sca_group_alias_capacity(m) && m.group_alias_table[slot] != nullptr) ++slot;
  if (slot > sca_group_alias_capacity(m)) {
    if (!grow) {
      sca_internal_error(SCA_I_NOT_FOUND, "scaundo", "sca_group_alias_undo");
      return SCA_INTERNAL;
    }
    // Growing moves only the owning pointers; the records stay where they are, so pointers to
    // other tables remain good.
    m.group_alias_table.resize(m.group_alias_table.size() + SCA_GROUP_ALIAS_STEP);
  }
  auto table = std::make_unique<scf_group_alias_record>();
  table->id = static_cast<std::uint16_t>(slot);
  table->group_link = group.id;
  table->group_name = group.name;
  for (std::uint16_t member : group.members) {
    const scf_node* node = sca_node_at(m, member);
    // The new record is still held locally, so failing here discards it without touching the slot,
    // the links or the counts.
    if (node == nullptr) {
      sca_internal_error(SCA_I_NOT_FOUND, "scastate", "sca_create_group_alias_record");
      return SCA_INTERNAL;
    }
    table->member_names.push_back(node->name);
    table->member_iob.push_back(node->iob_type);
  }
  m.group_alias_table[slot] = std::move(table);
  group.alias_link = static_cast<std::uint16_t>(slot);
  ++m.info.group_alias_record_count;
  // This total covers the members of all tables. sca_release_empty_group_alias subtracts the
  // number of member names, which equals what is added here because the loop stored one name for
  // each member.
  m.info.group_alias_member_count =
      static_cast<std::uint16_t>(m.info.group_alias_member_count + group.members.size());
  return SCA_OK;
}

// Frees the group's table once its last state name is gone, and does nothing if names remain or no
// table is linked. Pointers to the record are dangling afterwards.
void sca_release_empty_group_alias(scf_file_model& m, scf_group& group) {
  const scf_group_alias_record* table = sca_linked_table(m, group);
  if (table == nullptr || !table->aliases.empty()) return;
  // The member count has to be read before the reset below destroys the record.
  m.info.group_alias_member_count =
      static_cast<std::uint16_t>(m.info.group_alias_member_count - table->member_names.size());
  --m.info.group_alias_record_count;
  m.group_alias_table[group.alias_link].reset();
  group.alias_link = 0;
}

// --- Channel state names ---------------------------------------------------------------------------

sca_error_code sca_alias_from_node_value(sca_handle handle, std::int32_t value, char* name) {
  // Cleared before anything can fail, so the caller has an empty string on every error. A value
  // inside the table that has no name also gives an empty string, but with SCA_OK.
  name[0] = '\0';
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_alias_from_node_value", ctx)) return rc;
  const scf_file_model& m = *ctx.model;
  // The lower bound is tested first, so a negative value is refused before the cast could turn it
  // into a huge index.
  if (value < SCA_FIRST_STATE_VALUE || static_cast<std::size_t>(value) >= m.node_alias_table.size())
    return SCA_BAD_ALIAS_VALUE;
  if (const auto& n = m.node_alias_table[value]) ge_strncpy(name, n->c_str(), kNameSize);
  return SCA_OK;
}

sca_error_code sca_node_value_from_alias(sca_handle handle, const char* name, std::int32_t* value) {
  *value = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_node_value_from_alias", ctx)) return rc;
  const std::int32_t v = sca_find_node_alias(*ctx.model, name, false);
  if (v < 0) return SCA_NO_NODE_ALIAS;
  *value = v;
  return SCA_OK;
}

sca_error_code sca_create_node_value_alias(sca_handle handle, const char* name, std::int32_t* value) try {
  *value = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_node_value_alias", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  if (sca_find_node_alias(m, name, false) >= 0) return SCA_NODE_ALIAS_EXISTS;
  // The value is fetched in a statement of its own because the call may resize the table that the
  // next line indexes.
  const std::int32_t v = free_node_alias_value(m);
  m.node_alias_table[v] = std::string(name);
  ++m.info.node_alias_count;
  sca_mark_whole_change(ctx);
  *value = v;
  // The empty optional tells the undo record that the value had no name before.
  return sca_save_undo(m, SCA_UNDO_NODE_ALIAS_CREATED, sca_undo_node_alias{v, std::nullopt});
} catch (const std::bad_alloc&) {
  // In a function try block the locals, ctx among them, are already destroyed when this handler
  // runs.
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_node_value_alias(sca_handle handle, const char* name) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_node_value_alias", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  const std::int32_t v = sca_find_node_alias(m, name, false);
  if (v < 0) return SCA_NO_NODE_ALIAS;
  std::optional<std::string> removed = std::move(m.node_alias_table[v]);
  // Moving from an optional leaves it holding a value, so without this reset the slot would still
  // count as named and its value could not be given out again.
  m.node_alias_table[v].reset();
  --m.info.node_alias_count;
  sca_mark_whole_change(ctx);
  return sca_save_undo(m, SCA_UNDO_NODE_ALIAS_DELETED, sca_undo_node_alias{v, std::move(removed)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_rename_node_value_alias(sca_handle handle, const char* old_name,
                                           const char* new_name) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_rename_node_value_alias", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  // The comparison is exact here, unlike in creation, so "run" can be renamed to "Run". This test
  // runs before the look-up of the old name, so SCA_NODE_ALIAS_EXISTS wins when both would fail.
  if (sca_find_node_alias(m, new_name, true) >= 0) return SCA_NODE_ALIAS_EXISTS;
  const std::int32_t v = sca_find_node_alias(m, old_name, false);
  if (v < 0) return SCA_NO_NODE_ALIAS;
  // The value keeps its slot; only the text changes, and the old text goes into the undo record.
  std::optional<std::string> previous = std::exchange(m.node_alias_table[v], std::string(new_name));
  sca_mark_whole_change(ctx);
  return sca_save_undo(m, SCA_UNDO_NODE_ALIAS_RENAMED, sca_undo_node_alias{v, std::move(previous)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_find_next_node_alias(sca_handle handle, std::int32_t after, char* name,
                                        std::int32_t* value, int* found) {
  name[0] = '\0';
  *value = 0;
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_next_node_alias", ctx)) return rc;
  const scf_file_model& m = *ctx.model;
  // Any start below 32, negative ones included, begins at the first value. With 32 and 35 named,
  // after = 0 finds 32, after = 32 finds 35, and after = 35 gives SCA_OK with found still 0.
  const std::size_t from =
      after < SCA_FIRST_STATE_VALUE ? SCA_FIRST_STATE_VALUE : static_cast<std::size_t>(after) + 1;
  for (std::size_t v = from; v < m.node_alias_table.size(); ++v) {
    if (!m.node_alias_table[v]) continue;
    ge_strncpy(name, m.node_alias_table[v]->c_str(), kNameSize);
    *value = static_cast<std::int32_t>(v);
    *found = 1;
    break;
  }
  return SCA_OK;
}

// --- Group state names ---------------------------------------------------------------------------------

sca_error_code sca_alias_from_group_value(sca_handle handle, std::uint16_t group, const std::int16_t* levels,
                                          char* name) {
  name[0] = '\0';
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_alias_from_group_value", ctx)) return rc;
  group_view v;
  if (sca_error_code rc = view_group(*ctx.model, group, &v)) return rc;
  // A group without state names is not an error: the name stays empty.
  if (v.table == nullptr) return SCA_OK;
  for (const scf_value_alias& a : v.table->aliases) {
    // The size test comes first because it keeps stored_matches from reading past the caller's
    // array, which must hold one level for each member. Several stored vectors may match because
    // of X; the first in list order gives the name.
    if (a.levels.size() != v.group->members.size() || !stored_matches(a.levels, levels)) continue;
    ge_strncpy(name, a.name.c_str(), kNameSize);
    break;
  }
  return SCA_OK;
}

sca_error_code sca_group_value_from_alias(sca_handle handle, std::uint16_t group, const char* name,
                                          std::int16_t* levels) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_group_value_from_alias", ctx)) return rc;
  group_view v;
  if (sca_error_code rc = view_group(*ctx.model, group, &v)) return rc;
  if (v.table == nullptr) return SCA_NO_GROUP_VALUE;
  const long i = find_by_name(*v.table, name);
  if (i < 0) return SCA_NO_GROUP_VALUE;
  const std::vector<std::int16_t>& found = v.table->aliases[i].levels;
  // Writes one level for each stored position, X included, so levels needs room for the whole
  // vector. On an error the array is left untouched.
  std::copy(found.begin(), found.end(), levels);
  return SCA_OK;
}

sca_error_code sca_create_group_value_alias(sca_handle handle, std::uint16_t group, const char* name,
                                            int level_count, const std::int16_t* levels) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_group_value_alias", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  group_view v;
  if (sca_error_code rc = view_group(m, group, &v)) return rc;
  if (level_count != static_cast<int>(v.group->members.size())) return SCA_BAD_LEVEL_COUNT;
  // A link that leads to no table means the model is inconsistent. Without this test the code
  // below would take it for a group that has no table yet and overwrite the link.
  if (v.group->alias_link != 0 && v.table == nullptr) {
    sca_internal_error(SCA_I_NOT_FOUND, "scastate", "sca_create_group_value_alias");
    return SCA_INTERNAL;
  }
  // The table is made with the group's first state name, and the view is refreshed to point to it.
  if (v.table == nullptr) {
    if (sca_error_code rc = sca_create_group_alias_record(m, *v.group, true)) return rc;
    v.table = sca_linked_table(m, *v.group);
  }
  for (const scf_value_alias& a : v.table->aliases) {
    // A stored X covers any level, so an existing {1, X} blocks {1, 0}. The reverse is allowed:
    // with only {1, 0} stored, {1, X} can be added.
    if (a.levels.size() == static_cast<std::size_t>(level_count) && stored_matches(a.levels, levels)) {
      sca_release_empty_group_alias(m, *v.group);
      return SCA_GROUP_ALIAS_EXISTS;
    }
  }
  scf_value_alias alias{std::vector<std::int16_t>(levels, levels + level_count), name};
  // Finds the first greater vector, which keeps the order that sca_add_alias_to_alias_list keeps.
  // An equal vector can't get this far, as the loop above has refused it.
  auto at = std::find_if(v.table->aliases.begin(), v.table->aliases.end(), [&](const scf_value_alias& a) {
    return sca_compare_levels(a.levels, alias.levels) > 0;
  });
  // Computed before the insertion, which invalidates the iterator; the undo record needs the
  // position.
  const std::size_t index = static_cast<std::size_t>(at - v.table->aliases.begin());
  v.table->aliases.insert(at, std::move(alias));
  ++m.info.group_alias_count;
  sca_mark_whole_change(ctx);
  return sca_save_undo(m, SCA_UNDO_GROUP_ALIAS_CREATED, sca_undo_group_alias{group, index, std::nullopt});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_group_value_alias(sca_handle handle, std::uint16_t group, const char* name) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_group_value_alias", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  group_view v;
  if (sca_error_code rc = view_group(m, group, &v)) return rc;
  // A missing table and an unknown name both become -1 and give the same error.
  const long i = v.table != nullptr ? find_by_name(*v.table, name) : -1;
  if (i < 0) return SCA_NO_GROUP_ALIAS;
  scf_value_alias removed = std::move(v.table->aliases[i]);
  v.table->aliases.erase(v.table->aliases.begin() + i);
  --m.info.group_alias_count;
  // If that was the last name, this frees the table, so v.table must not be used below. The undo
  // record therefore holds the group number and position, not a pointer.
  sca_release_empty_group_alias(m, *v.group);
  sca_mark_whole_change(ctx);
  return sca_save_undo(m, SCA_UNDO_GROUP_ALIAS_DELETED,
                       sca_undo_group_alias{group, static_cast<std::size_t>(i), std::move(removed)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_rename_group_value_alias(sca_handle handle, std::uint16_t group, const char* old_name,
                                            const char* new_name) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_rename_group_value_alias", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  group_view v;
  if (sca_error_code rc = view_group(m, group, &v)) return rc;
  if (v.table == nullptr) return SCA_NO_GROUP_ALIAS;
  // Case is ignored and the entry being renamed is searched too, so "run" to "Run" is refused
  // here, unlike for channel state names.
  if (find_by_name(*v.table, new_name) >= 0) return SCA_GROUP_ALIAS_EXISTS;
  const long i = find_by_name(*v.table, old_name);
  if (i < 0) return SCA_NO_GROUP_ALIAS;
  // A copy, not a move, because the entry keeps its levels. The list is ordered by levels alone,
  // so a new name does not change its position.
  scf_value_alias previous = v.table->aliases[i];
  v.table->aliases[i].name = new_name;
  sca_mark_whole_change(ctx);
  return sca_save_undo(m, SCA_UNDO_GROUP_ALIAS_RENAMED,
                       sca_undo_group_alias{group, static_cast<std::size_t>(i), std::move(previous)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

// Here name is both input and output: empty asks for the first state name, otherwise for the one
// after it in list order. With idle and run stored, "" gives idle, idle gives run, and run gives
// an empty name with found 0. A loop must stop at found 0, since passing the empty name again
// starts over.
sca_error_code sca_find_next_group_alias(sca_handle handle, std::uint16_t group, char* name, int* found) {
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_next_group_alias", ctx)) return rc;
  group_view v;
  if (sca_error_code rc = view_group(*ctx.model, group, &v)) return rc;
  std::size_t next = 0;
  if (v.table != nullptr && name[0] != '\0') {
    const long i = find_by_name(*v.table, name);
    // An unknown name is treated as the end of the list, not as an error.
    next = i < 0 ? v.table->aliases.size() : static_cast<std::size_t>(i) + 1;
  }
  if (v.table == nullptr || next >= v.table->aliases.size()) {
    name[0] = '\0';
    return SCA_OK;
  }
  ge_strncpy(name, v.table->aliases[next].name.c_str(), kNameSize);
  *found = 1;
  return SCA_OK;
}
