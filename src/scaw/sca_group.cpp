// Groups: channels gathered under a name and shown together as one value in
// a radix.  A group's id is its slot in the group table; its members keep
// the order given; every member channel counts the groups that list it.

#include <cstring>
#include <new>

#include "genlib/ge_string.h"
#include "scaw/sca_internal.h"

namespace {

// The first group from first_id whose name matches the pattern and whose
// I/O type equals the filter (any when 0); 0 when none.
std::uint16_t sca_group_compare(const scf_file_model& m, const char* pattern, std::int32_t filter,
                                std::size_t first_id) {
  for (std::size_t id = first_id; id <= sca_group_capacity(m); ++id) {
    const scf_group* g = m.group_table[id].get();
    // The filter is tested before the name, and empty slots are skipped, so ids need not be
    // contiguous.
    if (g == nullptr || (filter != SCA_NO_IOB && g->iob_type != filter)) continue;
    if (ge_wildcard_text_compare(pattern, g->name.c_str())) return static_cast<std::uint16_t>(id);
  }
  return 0;
}

// A record from the caller's: every member must name a channel (12) and all
// members must share the first one's I/O type (48).
sca_error_code sca_create_basic_group_data(const scf_file_model& m, const scf_group_info& info,
                                           std::uint16_t id, std::unique_ptr<scf_group>* out) {
  auto group = std::make_unique<scf_group>();
  group->id = id;
  // The caller's name is a fixed buffer that may lack a closing NUL, hence the bounded copy.
  group->name = sca_bounded_text(info.name, sizeof info.name);
  group->members.assign(info.members, info.members + info.member_count);
  group->display = info.display;
  // The type comes from the channels themselves, not from info.iob_type. An empty member list
  // fails here too, and *out is then left alone.
  if (sca_error_code rc = sca_members_iob(m, group->members, &group->iob_type)) return rc;
  *out = std::move(group);
  return SCA_OK;
}

// Puts a built record into its slot: linked to a matching state-name table,
// counted by its members and the model.
sca_error_code sca_create_group_core(const sca_ctx& ctx, std::unique_ptr<scf_group> group) {
  scf_file_model& m = *ctx.model;
  group->alias_link = 0;
  // Linking comes before counting, so when the counting fails the link has to be taken back;
  // otherwise a table would stay tied to a group that never reached its slot.
  if (sca_error_code rc = sca_check_alias_link(m, *group)) return rc;
  if (sca_error_code rc = sca_update_group_members(m, *group, +1)) {
    sca_unlink_group_alias(m, *group);
    return rc;
  }
  // Copied out because the next line gives the record away.
  const std::uint16_t id = group->id;
  m.group_table[id] = std::move(group);
  ++m.info.group_count;
  sca_mark_whole_change(ctx);
  ++m.mapping_serial;
  // The undo record holds no group, since the group is in the model now. If the record cannot be
  // kept the group still stays, so SCA_OUT_OF_MEMORY from here means made but not undoable.
  return sca_save_undo(m, SCA_UNDO_GROUP_CREATED, sca_undo_group{id, nullptr});
}

// Takes the group out of its slot; its state-name table stays, unlinked.
sca_error_code sca_delete_group_core(const sca_ctx& ctx, std::uint16_t id) {
  scf_file_model& m = *ctx.model;
  scf_group& group = *m.group_table[id];
  // The counts change for all members or for none, so a failure here leaves the group fully in
  // place.
  if (sca_update_group_members(m, group, -1) != SCA_OK) {
    sca_internal_error(SCA_I_NOT_FOUND, "scagroup", "sca_delete_group_core");
    return SCA_INTERNAL;
  }
  // Only the table's side is cleared; the removed record keeps its alias_link.
  sca_release_table_link(m, group);
  std::unique_ptr<scf_group> removed = std::move(m.group_table[id]);
  --m.info.group_count;
  sca_mark_whole_change(ctx);
  ++m.mapping_serial;
  // Ownership of the group passes to the undo data. As above, a failure to record does not bring
  // the group back.
  return sca_save_undo(m, SCA_UNDO_GROUP_DELETED, sca_undo_group{id, std::move(removed)});
}

// Replaces the record in a slot by a new one (rename, display change).
sca_error_code replace_record(const sca_ctx& ctx, std::unique_ptr<scf_group> group) {
  scf_file_model& m = *ctx.model;
  const std::uint16_t id = group->id;
  // Member counts and info.group_count are not touched, so the new record must list the same
  // members as the old; both callers start from a copy of it.
  std::unique_ptr<scf_group> old = std::move(m.group_table[id]);
  m.group_table[id] = std::move(group);
  sca_mark_whole_change(ctx);
  return sca_save_undo(m, SCA_UNDO_GROUP_CHANGED, sca_undo_group{id, std::move(old)});
}

}  // namespace

scf_group* sca_group_at(const scf_file_model& m, std::uint16_t id) {
  // The id may come straight from a caller, so it is checked against the table's present size
  // before indexing.
  if (id == 0 || id > sca_group_capacity(m)) return nullptr;
  return m.group_table[id].get();
}

sca_error_code sca_members_iob(const scf_file_model& m, const std::vector<std::uint16_t>& members,
                               std::int32_t* iob) {
  if (members.empty()) return SCA_NO_NODE;
  // All members are looked up before any types are compared, so a missing channel wins over a mix:
  // types 1 and 2 followed by an unknown id give SCA_NO_NODE, not SCA_MIXED_IOB. It also lets the
  // lookups below go without a null test.
  for (std::uint16_t member : members)
    if (sca_node_at(m, member) == nullptr) return SCA_NO_NODE;
  const std::int32_t first = sca_node_at(m, members[0])->iob_type;
  for (std::uint16_t member : members)
    if (sca_node_at(m, member)->iob_type != first) return SCA_MIXED_IOB;
  *iob = first;
  return SCA_OK;
}

sca_error_code sca_update_group_members(scf_file_model& m, const scf_group& group, int step) {
  // Checked in a pass of its own so that no count moves when a member is missing.
  for (std::uint16_t member : group.members)
    if (sca_node_at(m, member) == nullptr) return SCA_NO_NODE;
  for (std::uint16_t member : group.members) {
    scf_node* node = sca_node_at(m, member);
    // A channel listed twice is counted twice, and a step of -1 takes both off again.
    node->group_count = static_cast<std::uint16_t>(node->group_count + step);
  }
  return SCA_OK;
}

sca_error_code sca_find_group_with_iob(sca_handle handle, const char* pattern, std::int32_t iob,
                                       std::uint16_t after, std::uint16_t* id, int* found) {
  *id = 0;
  *found = 0;
  sca_ctx ctx;
  // The search starts behind after: 0 begins at slot 1, and passing back the id just found, say 3,
  // goes on from 4. The sum is made in size_t, so an after of 65535 ends the search rather than
  // wrapping to 0.
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_group_with_iob", ctx)) return rc;
  *id = sca_group_compare(*ctx.model, pattern, iob, std::size_t{after} + 1);
  *found = *id != 0 ? 1 : 0;
  return SCA_OK;
}

sca_error_code sca_find_group(sca_handle handle, const char* pattern, std::uint16_t after, std::uint16_t* id,
                              int* found) {
  // SCA_NO_IOB switches the type filter off.
  return sca_find_group_with_iob(handle, pattern, SCA_NO_IOB, after, id, found);
}

sca_error_code sca_get_group_info(sca_handle handle, std::uint16_t id, std::uint16_t capacity,
                                  scf_group_info* info, int* found) {
  // The member array belongs to the caller; its pointer is saved across the clearing of the
  // record, which would otherwise lose it.
  std::uint16_t* members = info->members;
  *info = scf_group_info{};
  info->members = members;
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_get_group_info", ctx)) return rc;
  const scf_group* group = sca_group_at(*ctx.model, id);
  if (group == nullptr) return SCA_NO_GROUP;
  // Stored before the capacity test so the caller learns the size needed: 5 members with a
  // capacity of 3 give SCA_ARRAY_TOO_SMALL and a member_count of 5.
  info->member_count = static_cast<std::uint16_t>(group->members.size());
  if (info->member_count > capacity) return SCA_ARRAY_TOO_SMALL;
  ge_strncpy(info->name, group->name.c_str(), sizeof info->name);
  std::memcpy(members, group->members.data(), group->members.size() * sizeof(std::uint16_t));
  info->display = group->display;
  info->iob_type = group->iob_type;
  *found = 1;
  return SCA_OK;
}

sca_error_code sca_create_group(sca_handle handle, const scf_group_info* info, std::uint16_t* id) try {
  *id = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_group", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  const std::string name = sca_bounded_text(info->name, sizeof info->name);
  // The same name may be used again for another I/O type; the type compared here is the one the
  // caller states.
  if (sca_group_compare(m, name.c_str(), info->iob_type, 1) != 0) return SCA_GROUP_EXISTS;
  std::unique_ptr<scf_group> group;
  // Built with id 0 for now: the slot is picked only after every check of the members, so a
  // refused request never grows the table.
  if (sca_error_code rc = sca_create_basic_group_data(m, *info, 0, &group)) return rc;
  group->id = sca_lowest_free_slot(m.group_table, SCA_GROUP_STEP);
  *id = group->id;
  const sca_error_code rc = sca_create_group_core(ctx, std::move(group));
  // After SCA_OUT_OF_MEMORY the id is kept, because the group exists and only its undo record is
  // lacking. Any other failure means no group was made.
  if (rc != SCA_OK && rc != SCA_OUT_OF_MEMORY) *id = 0;
  return rc;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_group(sca_handle handle, std::uint16_t id) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_group", ctx)) return rc;
  // The core dereferences the slot without a test, so an empty one must be turned away here.
  if (sca_group_at(*ctx.model, id) == nullptr) return SCA_NO_GROUP;
  return sca_delete_group_core(ctx, id);
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

// The new record is built and checked before the old group goes, so a
// replace that cannot be made leaves the group as it was.
sca_error_code sca_replace_group(sca_handle handle, std::uint16_t id, const scf_group_info* info) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_replace_group", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  if (sca_group_at(m, id) == nullptr) return SCA_NO_GROUP;
  std::unique_ptr<scf_group> group;
  if (sca_error_code rc = sca_create_basic_group_data(m, *info, id, &group)) return rc;
  // SCA_OUT_OF_MEMORY means the old group is already out and only its undo record was not kept, so
  // the new one must still go in.
  if (sca_error_code rc = sca_delete_group_core(ctx, id); rc != SCA_OK && rc != SCA_OUT_OF_MEMORY) return rc;
  // The new record takes the same slot, so the id stays valid for callers. A recording session
  // gets two undo records, the deletion and the creation.
  return sca_create_group_core(ctx, std::move(group));
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_rename_group(sca_handle handle, std::uint16_t id, const char* name) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_rename_group", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  scf_group* old = sca_group_at(m, id);
  if (old == nullptr) return SCA_NO_GROUP;
  const std::uint16_t first = sca_group_compare(m, name, old->iob_type, 1);
  // A match on the group itself is no clash, so renaming it to its present name passes.
  if (first != 0 && first != id) return SCA_GROUP_EXISTS;
  // The change is made on a copy, because the old record is what undo will need.
  auto group = std::make_unique<scf_group>(*old);
  group->name = name;
  group->alias_link = 0;
  // State-name tables are matched by the member names and types and must be unlinked to be chosen,
  // so the old link is released before the copy looks for one.
  sca_release_table_link(m, *old);
  if (sca_error_code rc = sca_check_alias_link(m, *group)) return rc;
  ++m.mapping_serial;
  return replace_record(ctx, std::move(group));
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_set_group_display(sca_handle handle, std::uint16_t id, std::int32_t display) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_set_group_display", ctx)) return rc;
  const scf_group* old = sca_group_at(*ctx.model, id);
  if (old == nullptr) return SCA_NO_GROUP;
  // The copy keeps its alias_link and the slot keeps its id, so the state-name table stays linked
  // without further work. The mapping serial is not raised, as no id changes.
  auto group = std::make_unique<scf_group>(*old);
  group->display = display;
  return replace_record(ctx, std::move(group));
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}
