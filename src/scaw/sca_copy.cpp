// Copying channel files (Save As): the handle's model moves to the new path
// when the handle is its only user, else the handle gets a deep copy of its
// own.  A model already open under the new path is dropped and its windows
// are moved to the copy.

#include <cstring>
#include <new>

#include "scaw/sca_internal.h"

namespace {

std::unique_ptr<scf_node> copy_node(const scf_node& src) {
  auto n = std::make_unique<scf_node>();
  n->name = src.name;
  n->id = src.id;
  n->iob_type = src.iob_type;
  n->attributes = src.attributes;
  n->secondary_inputs = src.secondary_inputs;
  n->group_count = src.group_count;
  scf_trans_page* last = nullptr;
  for (const scf_trans_page* p = src.first_page; p != nullptr; p = p->next) {
    scf_trans_page* page = sca_alloc_new_trans_page();
    std::memcpy(&page->entries[1], &p->entries[1], p->count * sizeof(scf_transition));
    page->count = p->count;
    page->duration = p->duration;
    sca_append_trans_page(*n, last, page);
  }
  return n;
}

// The deep copy of every table into a fresh model (same slots and order).
sca_error_code sca_copy_scf_instance(scf_file_model& dst, const scf_file_model& src) {
  dst.info = src.info;
  dst.node_table.resize(src.node_table.size());
  for (std::size_t id = 1; id < src.node_table.size(); ++id)
    if (src.node_table[id] != nullptr) dst.node_table[id] = copy_node(*src.node_table[id]);
  dst.group_table.resize(src.group_table.size());
  for (std::size_t id = 1; id < src.group_table.size(); ++id) {
    if (src.group_table[id] == nullptr) continue;
    scf_group& g = *(dst.group_table[id] = std::make_unique<scf_group>(*src.group_table[id]));
    if (sca_error_code rc = sca_members_iob(dst, g.members, &g.iob_type)) return rc;
  }
  dst.group_alias_table.resize(src.group_alias_table.size());
  for (std::size_t id = 1; id < src.group_alias_table.size(); ++id)
    if (src.group_alias_table[id] != nullptr)
      dst.group_alias_table[id] = std::make_unique<scf_group_alias_record>(*src.group_alias_table[id]);
  dst.node_alias_table = src.node_alias_table;
  dst.marker_list = src.marker_list;
  dst.tag_list = src.tag_list;
  dst.text_table = src.text_table;
  dst.loaded = dst.modified = true;
  dst.undo_enabled = src.undo_enabled;
  return SCA_OK;
}

// Moves the handles of the model in old_row to the model in new_row, frees
// the old model and tells each moved window that everything changed.
void sca_overwrite_scf(std::uint16_t new_row, std::uint16_t old_row) {
  scf_file_model& target = *sca_file_table[new_row];
  target.use_count = static_cast<std::uint16_t>(target.use_count + sca_file_table[old_row]->use_count);
  // What the moved handles held is the old file's: told under its path.
  for (int h = 1; h <= SCA_WINDOW_ROWS; ++h)
    if (sca_window_entry* e = sca_window_table[h].get(); e != nullptr && e->file_row == old_row)
      sca_flush_held_notices(*e, sca_file_table[old_row]->path);
  sca_free_scf_row(old_row);
  for (int h = 1; h <= SCA_WINDOW_ROWS; ++h) {
    sca_window_entry* e = sca_window_table[h].get();
    if (e == nullptr || e->file_row != old_row) continue;
    e->file_row = new_row;
    if (e->window != nullptr) sca_post_change_notice(e->window, true, 0, 0, target.path);
  }
}

// The fork: the handle leaves its model for a deep copy under the new path.
sca_error_code fork(const sca_ctx& ctx, const char* new_path) {
  std::uint16_t row = 0;
  if (sca_error_code rc = sca_add_scf_to_file_table(new_path, &row)) return rc;
  scf_file_model& copy = *sca_file_table[row];
  sca_error_code rc = SCA_OK;
  try {
    rc = sca_copy_scf_instance(copy, *ctx.model);
  } catch (const std::bad_alloc&) {
    rc = SCA_OUT_OF_MEMORY;
  }
  if (rc != SCA_OK) {
    sca_free_scf_row(row);
    return rc;
  }
  ctx.entry->file_row = row;
  copy.use_count = 1;
  --ctx.model->use_count;
  copy.edited = ctx.entry->editor;
  if (ctx.entry->reading) {
    --ctx.model->reader_count;
    copy.reader_count = 1;
  }
  return SCA_OK;
}

}  // namespace

sca_error_code sca_copy_scf(sca_handle handle, const char* new_path, int overwrite_allowed) try {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_copy_scf", ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  const std::uint16_t target_row = sca_scf_found_in_file_table(new_path);
  if (target_row != 0) {
    const scf_file_model& target = *sca_file_table[target_row];
    if (!overwrite_allowed || target_row == ctx.row || target.reader_count != 0 || target.edit_handle != 0 ||
        target.edited)
      return SCA_TARGET_IN_USE;
  }
  if (m.edit_handle != 0) return SCA_SOURCE_EDITED;
  // The handle leaves the path: what it held is told under the old one.
  sca_flush_held_notices(*ctx.entry, m.path);
  std::uint16_t copy_row = ctx.row;
  if (m.use_count == 1) {
    m.path = new_path;
    m.modified = m.loaded = true;
    if (ctx.entry->editor) m.edited = true;
    sca_free_undo_list(m);
  } else {
    if (sca_error_code rc = fork(ctx, new_path)) return rc;
    copy_row = ctx.entry->file_row;
  }
  if (target_row != 0) sca_overwrite_scf(copy_row, target_row);
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}
