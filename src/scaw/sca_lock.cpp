// Read and edit locks, edit sessions, the check-outputs and quiet modes, and
// the change notice every other window holding a file receives when an edit
// session ends.  Locks never wait: a request that cannot be granted is
// refused at once.

#include <algorithm>
#include <cstring>

#include "genlib/ge_alloc.h"
#include "genlib/ge_string.h"
#include "mw/mw_batch.h"
#include "mw/mw_win.h"
#include "scaw/sca_internal.h"

namespace {

void put_time(std::uint16_t (&words)[3], sca_time t) {
  words[0] = static_cast<std::uint16_t>(t);
  words[1] = static_cast<std::uint16_t>(t >> 16);
  words[2] = static_cast<std::uint16_t>(t >> 32);
}

sca_time time_of(const std::uint16_t (&words)[3]) {
  return words[0] | (sca_time{words[1]} << 16) | (sca_time{words[2]} << 32);
}

// The answer of sca_begin_edit for a validated handle.
sca_error_code edit_refusal(const sca_ctx& ctx) {
  const scf_file_model& m = *ctx.model;
  if (m.private_copy) return SCA_READ_ONLY;
  if (m.edit_handle != 0) return SCA_LOCKED;
  if (m.reader_count > 1 || (m.reader_count == 1 && !ctx.entry->reading)) return SCA_LOCKED;
  return SCA_OK;
}

}  // namespace

sca_error_code sca_begin_read(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_begin_read", ctx)) return SCA_INTERNAL;
  if (ctx.model->edit_handle != 0) return SCA_LOCKED;
  if (!ctx.entry->reading) {
    ctx.entry->reading = true;
    ++ctx.model->reader_count;
  }
  ++ctx.entry->read_depth;
  return SCA_OK;
}

sca_error_code sca_end_read(sca_handle handle) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_end_read", ctx)) return rc;
  if (--ctx.entry->read_depth == 0) {
    ctx.entry->reading = false;
    --ctx.model->reader_count;
  }
  return SCA_OK;
}

sca_error_code sca_begin_edit(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_begin_edit", ctx)) return SCA_INTERNAL;
  if (sca_error_code rc = edit_refusal(ctx)) return rc;
  scf_file_model& m = *ctx.model;
  m.edit_handle = handle;
  m.last_edit_handle = 0;
  m.undo_enabled = ctx.entry->undo_wanted;
  sca_free_undo_list(m);
  m.whole_change = false;
  m.changed_from = m.info.end_time;
  m.changed_to = 0;
  return SCA_OK;
}

sca_error_code sca_end_edit(sca_handle handle) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_end_edit", ctx)) return rc;
  ctx.model->last_edit_handle = handle;
  ctx.model->edit_handle = 0;
  if (!ctx.model->quiet) sca_announce_change(handle);
  return SCA_OK;
}

sca_error_code sca_ok_to_begin_edit(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_ok_to_begin_edit", ctx)) return SCA_INTERNAL;
  return edit_refusal(ctx);
}

int sca_locked_for_edit(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_locked_for_edit", ctx)) return 0;
  return ctx.model->edit_handle == handle ? 1 : 0;
}

int sca_locked_for_read(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_locked_for_read", ctx)) return 0;
  return ctx.entry->reading ? 1 : 0;
}

sca_error_code sca_get_check_outputs_mode(sca_handle handle, int* mode) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_get_check_outputs_mode", ctx)) return rc;
  *mode = ctx.model->check_outputs ? 1 : 0;
  return SCA_OK;
}

sca_error_code sca_set_check_outputs_mode(sca_handle handle, int mode) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_set_check_outputs_mode", ctx)) return rc;
  ctx.model->check_outputs = mode != 0;
  sca_mark_whole_change(ctx);
  return SCA_OK;
}

sca_error_code sca_set_quiet_mode(sca_handle handle, int mode) {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_set_quiet_mode", ctx)) return rc;
  ctx.model->quiet = mode != 0;
  ctx.model->whole_change = true;
  return SCA_OK;
}

void sca_post_change_notice(HWND window, bool whole_change, sca_time from, sca_time to,
                            const std::string& path) {
  auto* notice = static_cast<scf_change_notice*>(ge_alloc(sizeof(scf_change_notice)));
  if (notice == nullptr) return;  // that window goes without
  notice->whole_change = whole_change ? 1 : 0;
  put_time(notice->changed_from, from);
  put_time(notice->changed_to, to);
  ge_strncpy(notice->path, path.c_str(), sizeof notice->path);
  if (!PostMessage(window, SCA_QLSM_FILE_CHANGED, SCA_FILE_CHANGED_WPARAM, reinterpret_cast<LPARAM>(notice)))
    ge_free_alloc_ptr(&notice);
}

namespace {

// Whether `receiver` is the only handle of its window on the file of row
// `file_row`: only then is every notice of that file queued for the window
// the receiver's own (a window holding two handles gets one for each).
bool sole_receiver(const sca_window_entry& receiver, int receiver_row, std::uint16_t file_row) {
  for (int h = 1; h <= sca_window_rows_high; ++h) {
    const sca_window_entry* e = sca_window_table[h].get();
    if (h != receiver_row && e != nullptr && e->file_row == file_row && e->window == receiver.window)
      return false;
  }
  return true;
}

// Folds a change into a notice: the whole-change flag of either, and the
// interval from the earlier start to the later end (an empty interval,
// from after to, adds none).
void widen_notice(scf_change_notice& notice, bool whole, sca_time from, sca_time to) {
  if (whole) notice.whole_change = 1;
  if (from > to) return;
  const sca_time had_from = time_of(notice.changed_from), had_to = time_of(notice.changed_to);
  const bool empty = had_from > had_to;
  put_time(notice.changed_from, empty ? from : std::min(had_from, from));
  put_time(notice.changed_to, empty ? to : std::max(had_to, to));
}

// Folds an edit session's change into the notice of the same file the
// window has not read yet, when that notice is the last message posted to
// it (a writer ending sessions faster than the window reads them, as the
// simulator does, queues one notice, not one a session).  Only this
// library posts SCA_QLSM_FILE_CHANGED with SCA_FILE_CHANGED_WPARAM, so such
// a message holds an scf_change_notice.  The fold is what a receiver
// gathering notices makes of them: the whole-change flag of either, and
// the interval from the earlier start to the later end (an empty interval,
// from after to, adds none).
constexpr int kNoticeLookBack = 8;
bool fold_into_queued(HWND window, const scf_file_model& m) {
  const MSG* last = MwLastPosted(window, kNoticeLookBack);
  if (last == nullptr || last->message != SCA_QLSM_FILE_CHANGED || last->wParam != SCA_FILE_CHANGED_WPARAM)
    return false;
  auto* notice = reinterpret_cast<scf_change_notice*>(last->lParam);
  const std::size_t length = m.path.size();  // a path too long for a notice is not compared
  if (notice == nullptr || length >= sizeof notice->path ||
      std::memcmp(notice->path, m.path.c_str(), length + 1) != 0)
    return false;
  widen_notice(*notice, m.whole_change, m.changed_from, m.changed_to);
  return true;
}

// Folds a session's change into what the handle holds (the rule of
// fold_into_queued).
void hold_session(sca_window_entry& e, bool whole, sca_time from, sca_time to) {
  if (whole) e.held_whole = true;
  if (from > to) return;
  const bool empty = e.held_from > e.held_to;
  e.held_from = empty ? from : std::min(e.held_from, from);
  e.held_to = empty ? to : std::max(e.held_to, to);
}

void end_hold(sca_window_entry& e) {
  e.holding = false;
  e.held_whole = false;
  e.held_from = 1;
  e.held_to = 0;
}

bool holds_any(const sca_window_entry& e) { return e.held_whole || e.held_from <= e.held_to; }

}  // namespace

sca_error_code sca_announce_change(sca_handle handle) {
  sca_ctx ctx;
  if (!sca_validate(handle, "sca_announce_change", ctx)) return SCA_INTERNAL;
  const scf_file_model& m = *ctx.model;
  for (int h = 1; h <= sca_window_rows_high; ++h) {
    sca_window_entry* e = sca_window_table[h].get();
    if (h == handle || e == nullptr || e->file_row != ctx.row || e->window == nullptr) continue;
    if (e->holding) {
      hold_session(*e, m.whole_change, m.changed_from, m.changed_to);
      continue;
    }
    if (sole_receiver(*e, h, ctx.row) && fold_into_queued(e->window, m)) continue;
    sca_post_change_notice(e->window, m.whole_change, m.changed_from, m.changed_to, m.path);
  }
  return SCA_OK;
}

int sca_hold_notices(HWND window, const char* path) {
  if (window == nullptr || path == nullptr) return 0;
  const std::size_t length = std::strlen(path);
  if (length >= sizeof scf_change_notice::path) return 0;  // no notice carries such a path whole
  int holding = 0;
  for (int h = 1; h <= sca_window_rows_high; ++h) {
    sca_window_entry* e = sca_window_table[h].get();
    if (e == nullptr || e->window != window) continue;
    const scf_file_model* m = sca_file_table[e->file_row].get();
    if (m == nullptr || m->path.size() != length || std::memcmp(m->path.data(), path, length) != 0) continue;
    e->holding = true;
    holding = 1;
  }
  return holding;
}

void sca_release_notices(HWND window, scf_change_notice* into) {
  if (window == nullptr) return;
  for (int h = 1; h <= sca_window_rows_high; ++h) {
    sca_window_entry* e = sca_window_table[h].get();
    if (e == nullptr || e->window != window || !e->holding) continue;
    if (into != nullptr) widen_notice(*into, e->held_whole, e->held_from, e->held_to);
    end_hold(*e);
  }
}

void sca_flush_held_notices(sca_window_entry& e, const std::string& path) {
  if (!e.holding) return;
  if (holds_any(e) && e.window != nullptr)
    sca_post_change_notice(e.window, e.held_whole, e.held_from, e.held_to, path);
  end_hold(e);
}
