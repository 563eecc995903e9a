// Channel-file documents: the file table of shared models, the window table
// of handles, the handle life cycle (open, private copy, close, re-read,
// erase) and the file-wide operations (information record, end time,
// edited flag, numbering check).

#include <algorithm>
#include <new>
#include <utility>

#include "scaw/sca_internal.h"

// Keeps the shared channel-file models in one table and the handles that use them in another, each
// handle naming its model by row. Opening a path finds or makes its model, adds a handle and
// raises use_count; closing takes the handle away and frees the model with its last user. Other
// calls first resolve the handle into an sca_ctx, and several then require the read or edit lock
// before they touch the model. Row 0 stays empty in both tables, so 0 can mean no row and no
// handle.
std::array<std::unique_ptr<scf_file_model>, SCA_FILE_ROWS + 1> sca_file_table;
std::array<std::unique_ptr<sca_window_entry>, SCA_WINDOW_ROWS + 1> sca_window_table;
int sca_window_rows_high = 0;

std::uint16_t sca_scf_found_in_file_table(const char* path) {
  for (std::uint16_t row = 1; row <= SCA_FILE_ROWS; ++row) {
    const scf_file_model* m = sca_file_table[row].get();
    // Paths are compared exactly, case included. A private copy is passed over, so a later open of
    // its path never joins it.
    if (m != nullptr && !m->private_copy && m->path == path) return row;
  }
  return 0;
}

namespace {

// A handle in the lowest free row: 0, or 5 when the table is full.
sca_error_code sca_add_window_to_window_table(HWND window, std::uint16_t row, bool undo_wanted, bool editor,
                                              sca_handle* handle) {
  for (int h = 1; h <= SCA_WINDOW_ROWS; ++h) {
    if (sca_window_table[h] != nullptr) continue;
    auto entry = std::make_unique<sca_window_entry>();
    entry->window = window;
    entry->file_row = row;
    entry->undo_wanted = undo_wanted;
    entry->editor = editor;
    sca_window_table[h] = std::move(entry);
    sca_window_rows_high = std::max(sca_window_rows_high, h);
    *handle = static_cast<sca_handle>(h);
    return SCA_OK;
  }
  // A full table leaves *handle as it was; both callers clear it beforehand.
  sca_internal_error(SCA_I_TABLE_FULL, "sca_add_window_to_window_table");
  return SCA_INTERNAL;
}

// True when another handle on the model is an editor handle.
bool other_editor_on(std::uint16_t row, sca_handle except) {
  // The closing handle is still in its row when sca_close_scf asks, hence the exception.
  for (int h = 1; h <= SCA_WINDOW_ROWS; ++h) {
    const sca_window_entry* e = sca_window_table[h].get();
    if (h != except && e != nullptr && e->file_row == row && e->editor) return true;
  }
  return false;
}

// Moves the file's end and fits each channel to it. With an old end of 100, a new end of 60
// removes [60, 100) from every channel; a new end of 150 with extend adds one transition of 50 at
// 100, at the level in force at 99. Without extend, a later end leaves the waveforms alone.
sca_error_code sca_set_channel_end_time_root(sca_handle handle, sca_time end, bool extend,
                                             const char* function) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, function, ctx)) return rc;
  scf_file_model& m = *ctx.model;
  if (end <= m.info.start_time || end > SCA_TIME_MAX) return SCA_BAD_TIME;
  const sca_time old_end = m.info.end_time;
  m.info.end_time = end;
  sca_error_code result = SCA_OK;
  for (std::size_t id = 1; id <= sca_node_capacity(m); ++id) {
    scf_node* node = m.node_table[id].get();
    if (node == nullptr) continue;
    sca_error_code rc = SCA_OK;
    if (end < old_end) {
      rc = sca_delete_trans_root(ctx, *node, end, old_end);
    } else if (end > old_end && extend && old_end != 0) {
      // An old end of 0 never gets here: there would be no earlier instant to take the level from.
      const scf_transition t = sca_transition(end - old_end, sca_level_at(m, *node, old_end - 1));
      rc = sca_insert_trans_root(ctx, *node, &t, 1, old_end, 1);
    }
    // The first failure is kept but the loop goes on, since the new end already stands in the info
    // record and the other channels must still be fitted to it.
    if (result == SCA_OK) result = rc;
  }
  sca_mark_whole_change(ctx);
  // The old end is recorded after the channels' own transition records, so an undo walk, which
  // runs backwards, meets it first. Its failure is returned only when no channel failed before.
  if (sca_error_code rc = sca_save_undo(m, SCA_UNDO_END_TIME, old_end); rc != SCA_OK && result == SCA_OK)
    result = rc;
  return result;
}

}  // namespace

// --- Shared helpers ------------------------------------------------------------------------

sca_window_entry* sca_entry_of(sca_handle handle) {
  if (handle == 0 || handle > SCA_WINDOW_ROWS) return nullptr;
  return sca_window_table[handle].get();
}

scf_file_model* sca_model_of(sca_handle handle) {
  const sca_window_entry* e = sca_entry_of(handle);
  // A row in range can still be empty, so the table slot itself may also give null.
  if (e == nullptr || e->file_row == 0 || e->file_row > SCA_FILE_ROWS) return nullptr;
  return sca_file_table[e->file_row].get();
}

bool sca_validate(sca_handle handle, const char* function, sca_ctx& ctx) {
  ctx.handle = handle;
  ctx.entry = sca_entry_of(handle);
  ctx.model = sca_model_of(handle);
  // A model is found only through an entry, so this one test covers both pointers. On failure
  // ctx.row is not set.
  if (ctx.model == nullptr) {
    sca_internal_error(SCA_I_BAD_HANDLE, function);
    return false;
  }
  ctx.row = ctx.entry->file_row;
  return true;
}

sca_error_code sca_enter_read(sca_handle handle, const char* function, sca_ctx& ctx) {
  if (!sca_validate(handle, function, ctx)) return SCA_INTERNAL;
  // The read lock is a flag of the handle's own entry; another handle reading the same model does
  // not count.
  if (!ctx.entry->reading) {
    sca_internal_error(SCA_I_NO_LOCK, function);
    return SCA_INTERNAL;
  }
  return SCA_OK;
}

sca_error_code sca_enter_edit(sca_handle handle, const char* function, sca_ctx& ctx) {
  if (!sca_validate(handle, function, ctx)) return SCA_INTERNAL;
  // The edit lock is a single field of the model, so at most one handle can pass here at a time.
  if (ctx.model->edit_handle != handle) {
    sca_internal_error(SCA_I_NO_LOCK, function);
    return SCA_INTERNAL;
  }
  return SCA_OK;
}

void sca_mark_changed(const sca_ctx& ctx) {
  ctx.model->modified = true;
  ctx.model->loaded = true;
  // Changes through a handle that is not an editor leave edited as it was; sca_close_scf relies on
  // the flag to decide on a re-read.
  if (ctx.entry->editor) ctx.model->edited = true;
}

void sca_mark_whole_change(const sca_ctx& ctx) {
  sca_mark_changed(ctx);
  ctx.model->whole_change = true;
}

void sca_widen_interval(scf_file_model& model, sca_time from, sca_time to) {
  // Once the whole changed, the interval no longer matters. Otherwise it only grows: [100, 200]
  // widened by 50 to 150 becomes [50, 200].
  if (model.whole_change) return;
  if (from < model.changed_from) model.changed_from = from;
  if (to > model.changed_to) model.changed_to = to;
}

void sca_init_scf_basics(scf_file_model& model) {
  // Undo records point into the channels' page chains, so they go before the chains do. The path,
  // the locks and the use count are left alone, which lets sca_erase_scf empty a model that is in
  // use.
  sca_free_undo_list(model);
  model.info = scf_info{};
  model.marker_list.clear();
  model.tag_list.clear();
  model.node_table.clear();
  // One more than the step, because slot 0 is never used: ids 1 to 192 fit at first. The clear
  // before it matters, as resize alone would keep the old items.
  model.node_table.resize(SCA_NODE_STEP + 1);
  model.group_table.clear();
  model.group_table.resize(SCA_GROUP_STEP + 1);
  model.group_alias_table.clear();
  model.group_alias_table.resize(SCA_GROUP_ALIAS_STEP + 1);
  model.node_alias_table.clear();
  // No extra slot here: the values 0 to 255 are the indexes themselves.
  model.node_alias_table.resize(SCA_NODE_ALIAS_STEP);
  model.text_table.clear();
  model.text_table.resize(SCA_TEXT_STEP);
}

sca_error_code sca_add_scf_to_file_table(const char* path, std::uint16_t* row) {
  for (std::uint16_t r = 1; r <= SCA_FILE_ROWS; ++r) {
    if (sca_file_table[r] != nullptr) continue;
    auto model = std::make_unique<scf_file_model>();
    // A model already open under the path is not looked for; callers that want to share one search
    // first.
    model->path = path;
    sca_init_scf_basics(*model);
    // The row is filled only once the model is complete, so an exception on the way leaves it
    // empty.
    sca_file_table[r] = std::move(model);
    *row = r;
    return SCA_OK;
  }
  sca_internal_error(SCA_I_TABLE_FULL, "sca_add_scf_to_file_table");
  return SCA_INTERNAL;
}

void sca_free_scf_row(std::uint16_t row) {
  // Handles that name the row are not touched; the caller has to remove them or move them to
  // another row.
  if (row == 0 || row > SCA_FILE_ROWS || sca_file_table[row] == nullptr) return;
  sca_free_undo_list(*sca_file_table[row]);
  sca_file_table[row].reset();
}

// --- Handles ----------------------------------------------------------------------------------

sca_error_code sca_open_scf(HWND window, const char* path, int undo_wanted, sca_handle* handle,
                            int editor) try {
  *handle = SCA_NULL_ID;
  std::uint16_t row = sca_scf_found_in_file_table(path);
  // Remembered so that a failure below frees only a model made by this call, never one that other
  // handles share.
  const bool created = row == 0;
  if (created) {
    if (sca_error_code rc = sca_add_scf_to_file_table(path, &row)) return rc;
  }
  if (sca_error_code rc =
          sca_add_window_to_window_table(window, row, undo_wanted != 0, editor != 0, handle)) {
    if (created) sca_free_scf_row(row);
    return rc;
  }
  // Counted only when the handle exists. The file is not read here: a new model stays empty with
  // loaded false.
  ++sca_file_table[row]->use_count;
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_create_temp_scf(HWND window, const char* path, sca_handle* handle) try {
  *handle = SCA_NULL_ID;
  std::uint16_t row = 0;
  if (sca_error_code rc = sca_add_scf_to_file_table(path, &row)) return rc;
  // The handle is kept in a local until the read succeeds, so the caller never sees one that is
  // taken back.
  sca_handle h = 0;
  if (sca_error_code rc = sca_add_window_to_window_table(window, row, false, false, &h)) {
    sca_free_scf_row(row);
    return rc;
  }
  ++sca_file_table[row]->use_count;
  if (sca_error_code rc = sca_read_scf(h)) {
    // The entry goes before its model, so no handle is left naming a freed row.
    sca_window_table[h].reset();
    sca_free_scf_row(row);
    return rc;
  }
  // From here on searches by path skip the model, and an open of the same path gets another one.
  sca_file_table[row]->private_copy = true;
  *handle = h;
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_close_scf(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_close_scf", ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  // A handle counts once in reader_count however deep its reads are nested, so one decrement
  // matches the whole depth.
  if (ctx.entry->reading) {
    ctx.entry->reading = false;
    ctx.entry->read_depth = 0;
    --m.reader_count;
  }
  if (m.edit_handle == handle) {
    m.last_edit_handle = handle;
    // The lock is cleared before the announcement, while the handle is still in its row.
    m.edit_handle = 0;
    sca_announce_change(handle);
  }
  // When the last editor leaves a model that others still use, its unsaved edits are dropped by
  // reading the file again. This must come before the entry is reset, because the re-read needs a
  // valid handle.
  if (m.edited && m.use_count > 1 && !other_editor_on(ctx.row, handle)) sca_refresh_scf(handle);
  sca_window_table[handle].reset();
  // The model may be gone after this, so m must not be used any further.
  if (--m.use_count == 0) sca_free_scf_row(ctx.row);
  return SCA_OK;
}

sca_error_code sca_refresh_scf(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_refresh_scf", ctx)) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  // With any lock held nothing is re-read, yet the result is still SCA_OK.
  if (m.reader_count > 0 || m.edit_handle != 0) return SCA_OK;
  sca_cleanup_scf(ctx.row);
  m.loaded = false;
  const sca_error_code rc = sca_read_scf(handle);
  // The flags are reset and the change announced even if the read failed; its code is returned at
  // the end.
  m.modified = false;
  m.edited = false;
  m.whole_change = true;
  ++m.mapping_serial;
  sca_announce_change(handle);
  return rc;
}

sca_error_code sca_erase_scf(sca_handle handle) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_erase_scf", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  // Handles and the edit lock survive the erase. No undo record is made and the earlier ones are
  // dropped, so it cannot be undone.
  sca_init_scf_basics(m);
  m.modified = false;
  m.edited = false;
  m.whole_change = true;
  ++m.mapping_serial;
  return SCA_OK;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_scf_file_edited(sca_handle handle, int* flag) {
  *flag = 0;
  sca_ctx ctx;
  // A valid handle is enough here; no read lock is asked for.
  if (!sca_validate(handle, "sca_scf_file_edited", ctx)) return SCA_INTERNAL;
  *flag = ctx.model->edited ? 1 : 0;
  return SCA_OK;
}

sca_error_code sca_clear_edited_flag(sca_handle handle) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_clear_edited_flag", ctx)) return rc;
  ctx.model->edited = false;
  // Undo cannot go back past this point.
  sca_free_undo_list(*ctx.model);
  return SCA_OK;
}

sca_error_code sca_get_scf_info(sca_handle handle, scf_info* info) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_get_scf_info", ctx)) return rc;
  *info = ctx.model->info;
  return SCA_OK;
}

int sca_invalid_mapping(sca_handle handle) {
  sca_ctx ctx;
  if (sca_enter_read(handle, "sca_invalid_mapping", ctx) != SCA_OK) return 0;
  // Each handle is told once per change of the serial, however many raises it missed: seen 4 and
  // serial 6 gives 1, then 0 until the next raise. A failed check also gives 0.
  if (ctx.entry->mapping_seen == ctx.model->mapping_serial) return 0;
  ctx.entry->mapping_seen = ctx.model->mapping_serial;
  return 1;
}

sca_error_code sca_set_channel_end_time(sca_handle handle, sca_time end) try {
  return sca_set_channel_end_time_root(handle, end, true, "sca_set_channel_end_time");
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_set_channel_end_time_no_ext(sca_handle handle, sca_time end) try {
  return sca_set_channel_end_time_root(handle, end, false, "sca_set_channel_end_time_no_ext");
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_take_content(sca_handle target, sca_handle source) {
  sca_ctx to;
  sca_ctx from;
  if (sca_error_code rc = sca_enter_edit(target, "sca_take_content", to)) return rc;
  if (sca_error_code rc = sca_enter_read(source, "sca_take_content", from)) return rc;
  // Both handles may share one model, and there would be nothing to exchange.
  if (to.model == from.model) {
    sca_internal_error(SCA_I_NOT_FOUND, "scafile", "sca_take_content");
    return SCA_INTERNAL;
  }
  scf_file_model& m = *to.model;
  scf_file_model& s = *from.model;
  // The target's undo records refer to the chains about to move to the source, so they are dropped
  // before the exchange.
  sca_free_undo_list(m);
  // The content is exchanged, not copied: the source ends up with what the target held. Paths,
  // locks and use counts stay where they are.
  std::swap(m.info, s.info);
  std::swap(m.node_table, s.node_table);
  std::swap(m.group_table, s.group_table);
  std::swap(m.group_alias_table, s.group_alias_table);
  std::swap(m.node_alias_table, s.node_alias_table);
  std::swap(m.marker_list, s.marker_list);
  std::swap(m.tag_list, s.tag_list);
  std::swap(m.text_table, s.text_table);
  // Ids may mean other channels on both sides now, so handles of both models must be told.
  ++m.mapping_serial;
  ++s.mapping_serial;
  sca_mark_whole_change(to);
  return SCA_OK;
}
