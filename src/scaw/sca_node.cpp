// Channels: found by name pattern and I/O type, read, created, changed and
// deleted.  A channel's id is its slot in the channel table, stable while it
// exists and reused after its deletion.

#include <new>

#include "genlib/ge_string.h"
#include "scaw/sca_internal.h"

namespace {

// The first channel from first_id to the table's end whose name matches the
// pattern and whose I/O type equals the filter (any when 0); 0 when none.
std::uint16_t sca_node_compare(const scf_file_model& m, const char* pattern, std::int32_t filter,
                               std::size_t first_id) {
  // Ids start at 1, and first_id is wider than an id: sca_find_node passes its start id plus one,
  // so 65535 becomes 65536 and finds nothing instead of wrapping to 0.
  for (std::size_t id = first_id; id <= sca_node_capacity(m); ++id) {
    const scf_node* n = m.node_table[id].get();
    if (n == nullptr || (filter != SCA_NO_IOB && n->iob_type != filter)) continue;
    if (ge_wildcard_text_compare(pattern, n->name.c_str())) return static_cast<std::uint16_t>(id);
  }
  return 0;
}

// A record built from the caller's: name, type, attributes and all three
// secondary input slots (missing ones empty).
std::unique_ptr<scf_node> sca_create_basic_node_data(const scf_node_info& info, std::uint16_t id) {
  auto node = std::make_unique<scf_node>();
  node->name = sca_bounded_text(info.name, sizeof info.name);
  node->id = id;
  node->iob_type = info.iob_type;
  node->attributes = info.attributes;
  // A count above 3 is cut to the three slots here; sca_create_node and sca_change_node refuse
  // such a count before they call.
  for (int i = 0; i < info.secondary_count && i < 3; ++i)
    node->secondary_inputs[i] = sca_bounded_text(info.secondary_names[i], sizeof info.secondary_names[i]);
  return node;
}

// One transition of the level over the whole file; none in an empty file.
void sca_init_trans_list(const scf_file_model& m, scf_node& node, std::int16_t level) {
  if (m.info.end_time <= m.info.start_time) return;
  scf_trans_page* page = sca_alloc_new_trans_page();
  // Transitions sit in a page from index 1. For a file from 0 to 1000 the page holds one entry of
  // duration 1000, and the page's own duration must be the same 1000.
  page->entries[1] = sca_transition(m.info.end_time - m.info.start_time, level);
  page->count = 1;
  page->duration = m.info.end_time - m.info.start_time;
  scf_trans_page* last = nullptr;
  sca_append_trans_page(node, last, page);
}

}  // namespace

// Returns null for id 0, an id past the table and an empty slot alike, so callers test one result.
// The record still belongs to the table; the pointer is good until the slot's record is deleted or
// replaced.
scf_node* sca_node_at(const scf_file_model& m, std::uint16_t id) {
  if (id == 0 || id > sca_node_capacity(m)) return nullptr;
  return m.node_table[id].get();
}

// Grows in whole steps until the id fits; the one extra element is slot 0, which no channel uses.
// The table holds pointers, so growing it does not move the records themselves.
void sca_grow_node_table(scf_file_model& m, std::size_t id) {
  std::size_t capacity = sca_node_capacity(m);
  while (capacity < id) capacity += SCA_NODE_STEP;
  m.node_table.resize(capacity + 1);
}

// Unlinks and relinks the alias table of each group holding the channel. sca_change_node calls it
// once the new record is in the table, because the link has to be worked out from the channel's
// new data. The first failing link ends the walk and leaves later groups as they were.
sca_error_code sca_check_node_groups(scf_file_model& m, std::uint16_t id) {
  const scf_node* node = sca_node_at(m, id);
  if (node == nullptr) return SCA_OK;
  // The channel's group count lets the walk stop early: with a count of 2 it ends after the second
  // group found, however long the table is.
  int left = node->group_count;
  for (std::size_t g = 1; g <= sca_group_capacity(m) && left > 0; ++g) {
    scf_group* group = m.group_table[g].get();
    if (group == nullptr) continue;
    bool member = false;
    for (std::uint16_t mid : group->members) member = member || mid == id;
    if (!member) continue;
    --left;
    sca_unlink_group_alias(m, *group);
    if (sca_error_code rc = sca_check_alias_link(m, *group)) return rc;
  }
  return SCA_OK;
}

// The search starts after start_id, so a caller begins with 0 and passes each id found back in to
// walk through the matches. No match is still SCA_OK, with id and found both 0.
sca_error_code sca_find_node(sca_handle handle, const char* pattern, std::int32_t iob_filter,
                             std::uint16_t start_id, std::uint16_t* id, int* found) {
  *id = 0;
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_node", ctx)) return rc;
  *id = sca_node_compare(*ctx.model, pattern, iob_filter, std::size_t{start_id} + 1);
  *found = *id != 0 ? 1 : 0;
  return SCA_OK;
}

sca_error_code sca_get_node_info(sca_handle handle, std::uint16_t id, scf_node_info* info) {
  *info = scf_node_info{};
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_get_node_info", ctx)) return rc;
  const scf_node* node = sca_node_at(*ctx.model, id);
  if (node == nullptr) return SCA_NO_NODE;
  ge_strncpy(info->name, node->name.c_str(), sizeof info->name);
  info->iob_type = node->iob_type;
  info->attributes = node->attributes;
  // All three slots are reported, with empty text for unused ones, so this is not the number of
  // inputs in use.
  info->secondary_count = 3;
  for (int i = 0; i < 3; ++i)
    ge_strncpy(info->secondary_names[i], node->secondary_inputs[i].c_str(), sizeof info->secondary_names[i]);
  info->group_count = node->group_count;
  return SCA_OK;
}

sca_error_code sca_create_node(sca_handle handle, const scf_node_info* info, std::int16_t initial_level,
                               std::uint16_t* id) try {
  *id = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_node", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  const std::string name = sca_bounded_text(info->name, sizeof info->name);
  // The I/O type is the filter, so the same name may exist again under another type; a type of 0
  // compares against channels of any type.
  if (sca_node_compare(m, name.c_str(), info->iob_type, 1) != 0) return SCA_NODE_EXISTS;
  if (info->secondary_count > 3) return SCA_TOO_MANY_SECONDARY;
  const std::uint16_t new_id = sca_lowest_free_slot(m.node_table, SCA_NODE_STEP);
  auto node = sca_create_basic_node_data(*info, new_id);
  sca_init_trans_list(m, *node, initial_level);
  // The record is complete before it enters the table, so running out of memory while building it
  // leaves the slot empty and the channel count unchanged.
  m.node_table[new_id] = std::move(node);
  ++m.info.node_count;
  sca_mark_whole_change(ctx);
  ++m.mapping_serial;
  *id = new_id;
  return sca_save_undo(m, SCA_UNDO_NODE_CREATED, sca_undo_node{new_id, nullptr});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_node(sca_handle handle, std::uint16_t id) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_node", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  const scf_node* node = sca_node_at(m, id);
  if (node == nullptr) return SCA_NO_NODE;
  // A grouped channel is refused because the group's member list would go on naming an empty slot.
  if (node->group_count != 0) return SCA_NODE_IN_GROUP;
  // The record moves out with its transitions and passes to the undo list, which leaves the slot
  // null and free for reuse.
  std::unique_ptr<scf_node> removed = std::move(m.node_table[id]);
  --m.info.node_count;
  sca_mark_whole_change(ctx);
  ++m.mapping_serial;
  return sca_save_undo(m, SCA_UNDO_NODE_DELETED, sca_undo_node{id, std::move(removed)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_change_node(sca_handle handle, std::uint16_t id, const scf_node_info* info) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_change_node", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  scf_node* old = sca_node_at(m, id);
  if (old == nullptr) return SCA_NO_NODE;
  const std::string name = sca_bounded_text(info->name, sizeof info->name);
  const std::uint16_t first = sca_node_compare(m, name.c_str(), info->iob_type, 1);
  // A match on the channel itself is no clash, so a change that keeps the name and type passes.
  if (first != 0 && first != id) return SCA_NODE_EXISTS;
  if (info->secondary_count > 3) return SCA_TOO_MANY_SECONDARY;
  auto node = sca_create_basic_node_data(*info, id);
  node->group_count = old->group_count;
  // The transitions move to the new record instead of being copied. The old record, kept for undo,
  // therefore holds the former name, type, attributes and inputs but not the waveform.
  std::swap(node->first_page, old->first_page);
  std::swap(node->transition_count, old->transition_count);
  std::swap(node->duration, old->duration);
  // The old record's cursor and index refer to pages that now belong to the new one, so both are
  // dropped before it goes to the undo list.
  old->cursor_page = nullptr;
  old->index.valid = false;
  std::unique_ptr<scf_node> replaced = std::move(m.node_table[id]);
  m.node_table[id] = std::move(node);
  sca_mark_whole_change(ctx);
  ++m.mapping_serial;
  // The undo result is held back so that the groups are relinked even when saving failed; an error
  // from the groups takes precedence over it.
  const sca_error_code undo_rc =
      sca_save_undo(m, SCA_UNDO_NODE_CHANGED, sca_undo_node{id, std::move(replaced)});
  if (sca_error_code rc = sca_check_node_groups(m, id)) return rc;
  return undo_rc;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}
