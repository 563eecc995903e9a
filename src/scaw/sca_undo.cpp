// Undo and redo: one edit session deep.  The model keeps the records of the
// latest edit session; undo applies them newest first and redo oldest first,
// each by removing, restoring or exchanging what it recorded.  A record holds
// whatever of its edit is not in the model at present, so one step serves
// both directions: undoing a creation is redoing a deletion.

#include <algorithm>
#include <new>

#include "scaw/sca_internal.h"

namespace {

sca_error_code inconsistent(const char* unit, const char* function) {
  sca_internal_error(SCA_I_NOT_FOUND, unit, function);
  return SCA_INTERNAL;
}

// True when the step applied now takes the item out of the model.
bool removing(const scf_undo_record& r, int created_kind) {
  // Toggle 0 means that the edit is in force, 1 that it has been undone. A created item goes out
  // at toggle 0 and comes back at 1; for a deleted one it is the other way round. Kinds that
  // change or rename must be handled before this is asked, as they would count as deletions.
  return (r.kind == created_kind) == (r.toggle == 0);
}

// The marker is either in the list or in the record, never in both after a step. The index is its
// place in the list at the time of the edit, which holds again because the records are applied in
// strict reverse order.
sca_error_code sca_marker_undo(scf_file_model& m, scf_undo_record& r) {
  auto& d = std::get<sca_undo_marker>(r.data);
  if (removing(r, SCA_UNDO_MARKER_CREATED)) {
    if (d.index >= m.marker_list.size()) return inconsistent("scaundo", "sca_marker_undo");
    d.marker = m.marker_list[d.index];
    m.marker_list.erase(m.marker_list.begin() + static_cast<long>(d.index));
    --m.info.marker_count;
  } else {
    if (!d.marker) return inconsistent("scaundo", "sca_marker_undo");
    // An index beyond the end is cut to the end, so the insertion stays inside the list.
    m.marker_list.insert(m.marker_list.begin() + static_cast<long>(std::min(d.index, m.marker_list.size())),
                         *d.marker);
    d.marker.reset();
    ++m.info.marker_count;
  }
  return SCA_OK;
}

sca_error_code sca_node_undo(scf_file_model& m, scf_undo_record& r) {
  auto& d = std::get<sca_undo_node>(r.data);
  // Slot 0 is never a channel, so an id of 0 marks a damaged record just as one beyond the
  // capacity does.
  if (d.id == 0 || d.id > sca_node_capacity(m)) return inconsistent("scaundo", "sca_node_undo");
  std::unique_ptr<scf_node>& slot = m.node_table[d.id];
  if (r.kind == SCA_UNDO_NODE_CHANGED) {
    if (slot == nullptr || d.node == nullptr) return inconsistent("scaundo", "sca_node_undo");
    // These three are swapped here and again with the whole nodes below, so the waveform stays
    // with the live channel while its other properties change. Transition edits have records of
    // their own, which expect to find the current chain in the slot.
    std::swap(d.node->first_page, slot->first_page);
    std::swap(d.node->transition_count, slot->transition_count);
    std::swap(d.node->duration, slot->duration);
    // The number of groups holding the channel is also a fact of the present model, so the
    // incoming node takes over the live value, not the one it was saved with.
    d.node->group_count = slot->group_count;
    // The chains have just changed nodes, so an index or cursor kept from before would point into
    // the other node's pages.
    d.node->index.valid = slot->index.valid = false;
    d.node->cursor_page = slot->cursor_page = nullptr;
    std::swap(d.node, slot);
    return sca_check_node_groups(m, d.id);
  }
  if (removing(r, SCA_UNDO_NODE_CREATED)) {
    if (slot == nullptr) return inconsistent("scaundo", "sca_node_undo");
    // The node object itself changes owner, with all it holds; the slot is left null, which is
    // what the restoring branch checks for.
    d.node = std::move(slot);
    --m.info.node_count;
  } else {
    if (slot != nullptr || d.node == nullptr) return inconsistent("scaundo", "sca_node_undo");
    slot = std::move(d.node);
    ++m.info.node_count;
  }
  return SCA_OK;
}

sca_error_code sca_node_alias_undo(scf_file_model& m, scf_undo_record& r) {
  auto& d = std::get<sca_undo_node_alias>(r.data);
  // The sign is tested before the cast, which would turn a negative value into a huge index.
  if (d.value < 0 || static_cast<std::size_t>(d.value) >= m.node_alias_table.size())
    return inconsistent("scaundo", "sca_node_alias_undo");
  std::optional<std::string>& slot = m.node_alias_table[d.value];
  if (r.kind == SCA_UNDO_NODE_ALIAS_RENAMED) {
    std::swap(slot, d.name);
  } else if (removing(r, SCA_UNDO_NODE_ALIAS_CREATED)) {
    if (!slot) return inconsistent("scaundo", "sca_node_alias_undo");
    d.name = std::move(slot);
    // Moving from an optional leaves it engaged with a moved-from string, so the reset is what
    // makes the slot count as free. The same holds for the record's name in the other branch.
    slot.reset();
    --m.info.node_alias_count;
  } else {
    if (slot || !d.name) return inconsistent("scaundo", "sca_node_alias_undo");
    slot = std::move(d.name);
    d.name.reset();
    ++m.info.node_alias_count;
  }
  return SCA_OK;
}

// Puts a group record back into its slot: counted by its members, linked
// again to the table it names.
sca_error_code restore_group(scf_file_model& m, std::unique_ptr<scf_group>& slot,
                             std::unique_ptr<scf_group>& saved) {
  // The members are counted before anything else is touched, so on failure the slot is still empty
  // and the record still owns the group.
  if (sca_update_group_members(m, *saved, +1) != SCA_OK) return SCA_NO_NODE;
  if (scf_group_alias_record* table = sca_linked_table(m, *saved)) table->group_link = saved->id;
  slot = std::move(saved);
  ++m.info.group_count;
  return SCA_OK;
}

sca_error_code sca_group_undo(scf_file_model& m, scf_undo_record& r) {
  auto& d = std::get<sca_undo_group>(r.data);
  if (d.id == 0 || d.id > sca_group_capacity(m)) return inconsistent("scaundo", "sca_group_undo");
  std::unique_ptr<scf_group>& slot = m.group_table[d.id];
  if (r.kind == SCA_UNDO_GROUP_CHANGED) {
    if (slot == nullptr || d.group == nullptr) return inconsistent("scaundo", "sca_group_undo");
    // Links run both ways: the group names its table and the table names the group. The old table
    // is let go only when the two versions name different ones; then the table of the returning
    // version is pointed at this group.
    if (slot->alias_link != d.group->alias_link) sca_release_table_link(m, *slot);
    if (scf_group_alias_record* table = sca_linked_table(m, *d.group)) table->group_link = d.id;
    std::swap(slot, d.group);
    return SCA_OK;
  }
  if (removing(r, SCA_UNDO_GROUP_CREATED)) {
    if (slot == nullptr) return inconsistent("scaundo", "sca_group_undo");
    // Both the member counts and the table link are read from the group, so they are settled while
    // the slot still holds it.
    if (sca_update_group_members(m, *slot, -1) != SCA_OK) return inconsistent("scagroup", "sca_group_undo");
    sca_release_table_link(m, *slot);
    d.group = std::move(slot);
    --m.info.group_count;
    return SCA_OK;
  }
  if (slot != nullptr || d.group == nullptr) return inconsistent("scaundo", "sca_group_undo");
  return restore_group(m, slot, d.group);
}

// The group must be present at this moment. Strict order sees to that: an alias added to a new
// group is taken out before the group is, and put back after it.
sca_error_code sca_group_alias_undo(scf_file_model& m, scf_undo_record& r) {
  auto& d = std::get<sca_undo_group_alias>(r.data);
  scf_group* group = sca_group_at(m, d.group);
  if (group == nullptr) return inconsistent("scaundo", "sca_group_alias_undo");
  scf_group_alias_record* table = sca_linked_table(m, *group);
  if (r.kind == SCA_UNDO_GROUP_ALIAS_RENAMED) {
    if (table == nullptr || d.index >= table->aliases.size() || !d.entry)
      return inconsistent("scaundo", "sca_group_alias_undo");
    // The entry in the record stays engaged and now holds the other name, so the next step swaps
    // the two back.
    std::swap(table->aliases[d.index], *d.entry);
    return SCA_OK;
  }
  if (removing(r, SCA_UNDO_GROUP_ALIAS_CREATED)) {
    if (table == nullptr || d.index >= table->aliases.size())
      return inconsistent("scaundo", "sca_group_alias_undo");
    d.entry = std::move(table->aliases[d.index]);
    table->aliases.erase(table->aliases.begin() + static_cast<long>(d.index));
    --m.info.group_alias_count;
    // Called after the erase, since only then can the table turn out to have lost its last entry.
    sca_release_empty_group_alias(m, *group);
    return SCA_OK;
  }
  if (!d.entry) return inconsistent("scaundo", "sca_group_alias_undo");
  // Taking out the last alias may have released the table, so it is made again before the entry
  // goes in, and looked up anew because the pointer was null.
  if (table == nullptr) {
    if (sca_error_code rc = sca_create_group_alias_record(m, *group, false)) return rc;
    table = sca_linked_table(m, *group);
  }
  table->aliases.insert(table->aliases.begin() + static_cast<long>(std::min(d.index, table->aliases.size())),
                        std::move(*d.entry));
  d.entry.reset();
  ++m.info.group_alias_count;
  return SCA_OK;
}

// One kind covers creation, replacement and deletion, because the step simply exchanges the tag in
// the list with what is recorded. After a first creation of tag 300 the record says absent: undo
// takes 300 out and keeps it as present, and redo finds none in the list and puts it back. A
// replacement counts down and up again, so tag_count is unchanged.
sca_error_code sca_tag_undo(scf_file_model& m, scf_undo_record& r) {
  auto& d = std::get<sca_undo_tag>(r.data);
  const std::uint16_t number = d.tag.number;
  std::optional<scf_user_tag> current = sca_remove_tag(m.tag_list, number);
  if (current) --m.info.tag_count;
  if (d.present) {
    sca_insert_tag(m.tag_list, std::move(d.tag));
    ++m.info.tag_count;
  }
  d.present = current.has_value();
  d.tag = current ? std::move(*current) : scf_user_tag{number, {}};
  return SCA_OK;
}

sca_error_code sca_text_undo(scf_file_model& m, scf_undo_record& r) {
  // An empty line means that the line does not exist, and text_line_count counts the others. Whole
  // lines are handled here, single strings below.
  if (r.kind == SCA_UNDO_TEXT_LINE_CREATED || r.kind == SCA_UNDO_TEXT_LINE_DELETED) {
    auto& d = std::get<sca_undo_text_line>(r.data);
    if (d.line == 0 || d.line >= m.text_table.size()) return inconsistent("scaundo", "sca_text_undo");
    scf_text_line& slot = m.text_table[d.line];
    if (removing(r, SCA_UNDO_TEXT_LINE_CREATED)) {
      if (slot.empty()) return inconsistent("scaundo", "sca_text_undo");
      d.strings = std::move(slot);
      // A moved-from container need not be empty, and emptiness is what marks the slot as free.
      slot.clear();
      --m.info.text_line_count;
    } else {
      if (!slot.empty() || d.strings.empty()) return inconsistent("scaundo", "sca_text_undo");
      slot = std::move(d.strings);
      d.strings.clear();
      ++m.info.text_line_count;
    }
    return SCA_OK;
  }
  auto& d = std::get<sca_undo_text_string>(r.data);
  if (d.line == 0 || d.line >= m.text_table.size()) return inconsistent("scaundo", "sca_text_undo");
  scf_text_line& line = m.text_table[d.line];
  if (r.kind == SCA_UNDO_TEXT_STRING_CHANGED) {
    if (d.index >= line.size() || !d.string) return inconsistent("scaundo", "sca_text_undo");
    std::swap(line[d.index], *d.string);
  } else if (removing(r, SCA_UNDO_TEXT_STRING_ADDED)) {
    if (d.index >= line.size()) return inconsistent("scaundo", "sca_text_undo");
    d.string = std::move(line[d.index]);
    line.erase(line.begin() + static_cast<long>(d.index));
    // Taking the last string ends the line, so the line count drops; putting a string into an
    // empty line raises it, which must be tested before the insertion.
    if (line.empty()) --m.info.text_line_count;
  } else {
    if (!d.string) return inconsistent("scaundo", "sca_text_undo");
    if (line.empty()) ++m.info.text_line_count;
    line.insert(line.begin() + static_cast<long>(std::min(d.index, line.size())), std::move(*d.string));
    d.string.reset();
  }
  return SCA_OK;
}

sca_error_code apply(scf_file_model& m, scf_undo_record& r) {
  switch (r.kind) {
    case SCA_UNDO_MARKER_CREATED:
    case SCA_UNDO_MARKER_DELETED:
      return sca_marker_undo(m, r);
    case SCA_UNDO_NODE_CREATED:
    case SCA_UNDO_NODE_DELETED:
    case SCA_UNDO_NODE_CHANGED:
      return sca_node_undo(m, r);
    case SCA_UNDO_NODE_ALIAS_CREATED:
    case SCA_UNDO_NODE_ALIAS_DELETED:
    case SCA_UNDO_NODE_ALIAS_RENAMED:
      return sca_node_alias_undo(m, r);
    case SCA_UNDO_GROUP_CREATED:
    case SCA_UNDO_GROUP_DELETED:
    case SCA_UNDO_GROUP_CHANGED:
      return sca_group_undo(m, r);
    case SCA_UNDO_GROUP_ALIAS_CREATED:
    case SCA_UNDO_GROUP_ALIAS_DELETED:
    case SCA_UNDO_GROUP_ALIAS_RENAMED:
      return sca_group_alias_undo(m, r);
    case SCA_UNDO_TRANS_INSERTED:
    case SCA_UNDO_TRANS_DELETED:
      // Needs neither kind nor toggle: it exchanges the recorded run of pages with the one now in
      // the chain, which is the same step for insertions and deletions in both directions.
      return sca_trans_undo(m, std::get<sca_undo_trans>(r.data));
    case SCA_UNDO_TAG:
      return sca_tag_undo(m, r);
    case SCA_UNDO_TEXT_LINE_CREATED:
    case SCA_UNDO_TEXT_STRING_DELETED:
    case SCA_UNDO_TEXT_LINE_DELETED:
    case SCA_UNDO_TEXT_STRING_ADDED:
    case SCA_UNDO_TEXT_STRING_CHANGED:
      return sca_text_undo(m, r);
    case SCA_UNDO_END_TIME:
      std::swap(m.info.end_time, std::get<sca_time>(r.data));
      return SCA_OK;
    default:
      return inconsistent("scaundo", "sca_undo");
  }
}

// Kinds whose undo can change channel or group numbering.
bool renumbers(int kind) {
  // Relies on the created, deleted and changed kinds lying next to each other in the enumeration;
  // a kind added between them would count as renumbering too.
  return (kind >= SCA_UNDO_NODE_CREATED && kind <= SCA_UNDO_NODE_CHANGED) ||
         (kind >= SCA_UNDO_GROUP_CREATED && kind <= SCA_UNDO_GROUP_CHANGED);
}

// Applies every record from the head on; the list comes out reversed with
// flipped toggles.  A failure drops the whole list.
sca_error_code sca_undo(scf_file_model& m) {
  bool renumbered = false;
  for (auto it = m.undo_list.rbegin(); it != m.undo_list.rend(); ++it) {
    const sca_error_code rc = apply(m, *it);
    it->toggle ^= 1;
    if (rc != SCA_OK) {
      // Records already applied are not rolled back, and the rest no longer fit the model, so
      // neither undo nor redo can go on from this list.
      sca_free_undo_list(m);
      return rc;
    }
    m.modified = true;
    renumbered = renumbered || renumbers(it->kind);
  }
  // Each pass starts at the back. Records made as A, B, C are undone C, B, A and then stored in
  // that order, so the redo runs A, B, C, and another reversal restores the first order.
  std::reverse(m.undo_list.begin(), m.undo_list.end());
  // Raised once for the whole pass, however many records renumber.
  if (renumbered) ++m.mapping_serial;
  return SCA_OK;
}

sca_error_code undo_or_redo(sca_handle handle, int wanted_toggle, sca_error_code nothing,
                            const char* function) {
  sca_ctx ctx;
  if (!sca_validate(handle, function, ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  // Refused while an edit session is open or another handle reads. The caller's own read lock does
  // not stand in the way when it is the only one.
  if (m.edit_handle != 0 || m.reader_count > 1 || (m.reader_count == 1 && !ctx.entry->reading))
    return SCA_LOCKED;
  // Only the handle that made the latest edit session may step it. A pass flips all toggles
  // together, so the newest record's toggle speaks for the list: 0 means there is something to
  // undo, 1 something to redo.
  if (m.last_edit_handle != handle || m.undo_list.empty() || m.undo_list.back().toggle != wanted_toggle)
    return nothing;
  if (sca_error_code rc = sca_undo(m)) return rc;
  if (ctx.entry->editor) m.edited = true;
  sca_announce_change(handle);
  return SCA_OK;
}

}  // namespace

sca_error_code sca_save_undo(scf_file_model& m, int kind, decltype(scf_undo_record::data) data) try {
  if (!m.undo_enabled) return SCA_OK;
  // Repeated edits at one place need one record. If the first edit replaced run P by Q and the
  // next replaces Q by R between the same two neighbour pages, the newest record already holds P,
  // and undo exchanges it directly for R. Only the newest record is compared, so edits of other
  // things in between keep their order.
  if (const auto* t = std::get_if<sca_undo_trans>(&data); t != nullptr && !m.undo_list.empty()) {
    const scf_undo_record& head = m.undo_list.back();
    if (const auto* h = std::get_if<sca_undo_trans>(&head.data);
        h != nullptr && sca_skip_trans_undo(kind, *t, head.kind, *h))
      return SCA_OK;
  }
  // New records start at toggle 0, in force, and go to the back, where sca_undo begins.
  m.undo_list.push_back(scf_undo_record{0, kind, std::move(data)});
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

int sca_edit_session_changed(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_edit_session_changed", ctx)) return 0;
  const scf_file_model& m = *ctx.model;
  if (m.edit_handle != handle && m.last_edit_handle != handle) return 0;
  // Judged by the records alone: 1 when the newest is in force, 0 when there are none or the
  // session has been undone, and 1 again after a redo.
  return m.undo_list.empty() || m.undo_list.back().toggle != 0 ? 0 : 1;
}

void sca_free_undo_list(scf_file_model& m) {
  // Newest first, as the records were made.
  while (!m.undo_list.empty()) m.undo_list.pop_back();
}

sca_error_code sca_undo_last_edit(sca_handle handle) try {
  return undo_or_redo(handle, 0, SCA_NOTHING_TO_UNDO, "sca_undo_last_edit");
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_redo_last_edit(sca_handle handle) try {
  return undo_or_redo(handle, 1, SCA_NOTHING_TO_REDO, "sca_redo_last_edit");
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}
