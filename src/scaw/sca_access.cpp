// Markers (time points of a kind: the simulator's progress mark, the
// waveform editor's separators) and text lines (comment rows, each a list
// of texts stamped with the time at which they stand).

#include <cstring>
#include <new>
#include <utility>

#include "genlib/ge_string.h"
#include "scaw/sca_internal.h"

namespace {

// The line of an id, or null when it does not exist.
scf_text_line* line_at(scf_file_model& m, std::uint16_t line) {
  // An empty slot counts as no line, so a line exists exactly as long as it holds a string. Slot 0
  // is refused even if the table has it, which leaves 0 free to mean "no line" in
  // sca_create_text_line. The returned pointer goes into text_table and does not survive a resize
  // of it.
  if (line == 0 || line >= m.text_table.size() || m.text_table[line].empty()) return nullptr;
  return &m.text_table[line];
}

// The index of the first string whose time is not earlier than time.
std::size_t lower_index(const scf_text_line& line, sca_time time) {
  // Relies on the strings standing in ascending time order. For times 10, 20, 30 a search for 20
  // gives 1, for 25 gives 2, and for 40 gives 3, the size, which is also the right place to
  // append.
  std::size_t i = 0;
  while (i < line.size() && line[i].time < time) ++i;
  return i;
}

// Returns true when the text is null or has no characters, after reporting it as an internal error
// under the caller's name. The editing functions call it before they touch the model, so a refused
// text changes nothing.
bool empty_text(const char* text, const char* function) {
  if (text != nullptr && text[0] != '\0') return false;
  sca_internal_error(SCA_I_EMPTY_TEXT, function);
  return true;
}

// Common start of a text-string edit: the lock, the text and the line.
sca_error_code enter_line_edit(sca_handle handle, const char* function, std::uint16_t line, sca_ctx& ctx,
                               scf_text_line** found) {
  // A nonzero code means the edit could not be entered. The model in ctx is used only after this
  // test.
  if (sca_error_code rc = sca_enter_edit(handle, function, ctx)) return rc;
  *found = line_at(*ctx.model, line);
  return *found == nullptr ? SCA_NO_TEXT_LINE : SCA_OK;
}

// The index of the string exactly at time in the line, or the line's size.
std::size_t exact_index(const scf_text_line& line, sca_time time) {
  const std::size_t i = lower_index(line, time);
  // The size serves as "not found", so callers must compare with it before indexing. With times 10
  // and 20, a search for 15 finds lower index 1, sees 20 there and returns 2.
  return i < line.size() && line[i].time == time ? i : line.size();
}

}  // namespace

// --- Markers ------------------------------------------------------------------------------------------

sca_error_code sca_find_marker(sca_handle handle, std::int32_t kind, sca_time time, sca_time* second) {
  *second = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_marker", ctx)) return rc;
  for (const scf_marker& mk : ctx.model->marker_list) {
    // Kind and time together identify a marker; markers of different kinds may share a time.
    if (mk.kind == kind && mk.time == time) {
      *second = mk.second;
      return SCA_OK;
    }
  }
  return SCA_NO_MARKER;
}

// Finding nothing is not an error: the result is SCA_OK with found at 0. The comparison is strict,
// so a caller can walk through a kind by passing each returned time as the next after.
sca_error_code sca_find_next_marker(sca_handle handle, std::int32_t kind, sca_time after, sca_time* time,
                                    sca_time* second, int* found) {
  *time = *second = 0;
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_next_marker", ctx)) return rc;
  for (const scf_marker& mk : ctx.model->marker_list) {
    if (mk.kind != kind || mk.time <= after) continue;
    *time = mk.time;
    *second = mk.second;
    *found = 1;
    // The first match is the nearest one because marker_list is in time order, an order
    // sca_create_marker keeps.
    break;
  }
  return SCA_OK;
}

// Walks the whole list and lets each later match overwrite the earlier one, so the last one before
// the limit remains. With markers of the kind at 10, 20 and 30 and before = 30, it stores 10, then
// 20, and skips 30.
sca_error_code sca_find_previous_marker(sca_handle handle, std::int32_t kind, sca_time before, sca_time* time,
                                        sca_time* second, int* found) {
  *time = *second = 0;
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_find_previous_marker", ctx)) return rc;
  for (const scf_marker& mk : ctx.model->marker_list) {
    if (mk.kind != kind || mk.time >= before) continue;
    *time = mk.time;
    *second = mk.second;
    *found = 1;
  }
  return SCA_OK;
}

sca_error_code sca_create_marker(sca_handle handle, std::int32_t kind, sca_time time, sca_time second) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_marker", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  std::size_t i = 0;
  // One pass both looks for a duplicate and finds the insertion point. Markers at the same time
  // but of another kind are passed over, so the new one lands behind them. With times 10, 20, 20,
  // 30 a new marker at 20 goes to index 3.
  for (; i < m.marker_list.size(); ++i) {
    const scf_marker& mk = m.marker_list[i];
    if (mk.time == time && mk.kind == kind) return SCA_MARKER_EXISTS;
    if (mk.time > time) break;
  }
  m.marker_list.insert(m.marker_list.begin() + static_cast<long>(i), scf_marker{time, kind, second});
  ++m.info.marker_count;
  sca_mark_changed(ctx);
  sca_widen_interval(m, time, time);
  // The undo record holds the index of the new marker and no old value, since nothing was
  // replaced. sca_delete_marker records the removed marker in the same place.
  return sca_save_undo(m, SCA_UNDO_MARKER_CREATED, sca_undo_marker{i, std::nullopt});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_marker(sca_handle handle, std::int32_t kind, sca_time time) try {
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_delete_marker", ctx)) return rc;
  scf_file_model& m = *ctx.model;
  for (std::size_t i = 0; i < m.marker_list.size(); ++i) {
    if (m.marker_list[i].kind != kind || m.marker_list[i].time != time) continue;
    // Copied before the erase, which would otherwise destroy the only record of the marker that
    // undo needs.
    const scf_marker removed = m.marker_list[i];
    m.marker_list.erase(m.marker_list.begin() + static_cast<long>(i));
    --m.info.marker_count;
    sca_mark_changed(ctx);
    sca_widen_interval(m, time, time);
    return sca_save_undo(m, SCA_UNDO_MARKER_DELETED, sca_undo_marker{i, removed});
  }
  return SCA_NO_MARKER;
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

// --- Text lines ------------------------------------------------------------------------------------------

sca_error_code sca_get_text_string(sca_handle handle, std::uint16_t line, sca_time time, char* text,
                                   std::size_t size) {
  // Emptied before anything can fail, so an error return leaves an empty text. A size of 0 means
  // there is no byte to write.
  if (size > 0) text[0] = '\0';
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_get_text_string", ctx)) return rc;
  const scf_text_line* l = line_at(*ctx.model, line);
  if (l == nullptr) return SCA_NO_TEXT_LINE;
  const std::size_t i = exact_index(*l, time);
  if (i == l->size()) return SCA_NO_TEXT_STRING;
  ge_strncpy(text, (*l)[i].text.c_str(), static_cast<unsigned>(size));
  return SCA_OK;
}

sca_error_code sca_get_next_text_string(sca_handle handle, std::uint16_t line, sca_time after, sca_time* time,
                                        char* text, std::size_t size, int* found) {
  *time = 0;
  if (size > 0) text[0] = '\0';
  *found = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_read(handle, "sca_get_next_text_string", ctx)) return rc;
  const scf_text_line* l = line_at(*ctx.model, line);
  if (l == nullptr) return SCA_NO_TEXT_LINE;
  for (const scf_text_string& s : *l) {
    // Strings are in time order, so the first one past the limit is the next one. As with markers,
    // reaching the end gives SCA_OK with found at 0, while a missing line is an error.
    if (s.time <= after) continue;
    *time = s.time;
    ge_strncpy(text, s.text.c_str(), static_cast<unsigned>(size));
    *found = 1;
    break;
  }
  return SCA_OK;
}

sca_error_code sca_create_text_line(sca_handle handle, const char* text, sca_time time,
                                    std::uint16_t* line) try {
  *line = 0;
  sca_ctx ctx;
  if (sca_error_code rc = sca_enter_edit(handle, "sca_create_text_line", ctx)) return rc;
  if (empty_text(text, "sca_create_text_line")) return SCA_INTERNAL;
  scf_file_model& m = *ctx.model;
  std::size_t id = 1;
  while (id < m.text_table.size() && !m.text_table[id].empty()) ++id;
  // With no free slot, id is the old size, and after growing it names the first of the new empty
  // slots. The others stay free for later lines.
  if (id == m.text_table.size()) m.text_table.resize(m.text_table.size() + SCA_TEXT_STEP);
  m.text_table[id].push_back(scf_text_string{time, text});
  ++m.info.text_line_count;
  sca_mark_whole_change(ctx);
  *line = static_cast<std::uint16_t>(id);
  // The empty line in the record reflects that the slot held nothing before.
  return sca_save_undo(m, SCA_UNDO_TEXT_LINE_CREATED, sca_undo_text_line{*line, {}});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_add_text_string(sca_handle handle, std::uint16_t line, const char* text,
                                   sca_time time) try {
  sca_ctx ctx;
  scf_text_line* l = nullptr;
  if (sca_error_code rc = enter_line_edit(handle, "sca_add_text_string", line, ctx, &l)) return rc;
  if (empty_text(text, "sca_add_text_string")) return SCA_INTERNAL;
  const std::size_t i = lower_index(*l, time);
  // A line has at most one string per time; replacing a text is left to sca_change_text_string.
  // Inserting at the lower index keeps the time order that the searches depend on.
  if (i < l->size() && (*l)[i].time == time) return SCA_TEXT_STRING_EXISTS;
  l->insert(l->begin() + static_cast<long>(i), scf_text_string{time, text});
  sca_mark_whole_change(ctx);
  return sca_save_undo(*ctx.model, SCA_UNDO_TEXT_STRING_ADDED, sca_undo_text_string{line, i, std::nullopt});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_change_text_string(sca_handle handle, std::uint16_t line, const char* text,
                                      sca_time time) try {
  sca_ctx ctx;
  scf_text_line* l = nullptr;
  if (sca_error_code rc = enter_line_edit(handle, "sca_change_text_string", line, ctx, &l)) return rc;
  if (empty_text(text, "sca_change_text_string")) return SCA_INTERNAL;
  const std::size_t i = exact_index(*l, time);
  if (i == l->size()) return SCA_NO_TEXT_STRING;
  // Swaps in the new string and keeps the old one for undo. The time is the same, so the order of
  // the line is unaffected.
  scf_text_string previous = std::exchange((*l)[i], scf_text_string{time, text});
  sca_mark_whole_change(ctx);
  return sca_save_undo(*ctx.model, SCA_UNDO_TEXT_STRING_CHANGED,
                       sca_undo_text_string{line, i, std::move(previous)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_text_string(sca_handle handle, std::uint16_t line, sca_time time) try {
  sca_ctx ctx;
  scf_text_line* l = nullptr;
  if (sca_error_code rc = enter_line_edit(handle, "sca_delete_text_string", line, ctx, &l)) return rc;
  const std::size_t i = exact_index(*l, time);
  if (i == l->size()) return SCA_NO_TEXT_STRING;
  // Moved out before the erase so that undo gets the text without copying it.
  scf_text_string removed = std::move((*l)[i]);
  l->erase(l->begin() + static_cast<long>(i));
  // Removing the last string ends the line, as line_at then treats the slot as missing. The count
  // has to follow here, just as in sca_delete_text_line.
  if (l->empty()) --ctx.model->info.text_line_count;
  sca_mark_whole_change(ctx);
  return sca_save_undo(*ctx.model, SCA_UNDO_TEXT_STRING_DELETED,
                       sca_undo_text_string{line, i, std::move(removed)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}

sca_error_code sca_delete_text_line(sca_handle handle, std::uint16_t line) try {
  sca_ctx ctx;
  scf_text_line* l = nullptr;
  if (sca_error_code rc = enter_line_edit(handle, "sca_delete_text_line", line, ctx, &l)) return rc;
  scf_text_line removed = std::move(*l);
  // A moved-from container is not guaranteed to be empty, yet emptiness is what marks the slot as
  // free. The slot itself stays in the table, because erasing it would shift the ids of all later
  // lines.
  l->clear();
  --ctx.model->info.text_line_count;
  sca_mark_whole_change(ctx);
  return sca_save_undo(*ctx.model, SCA_UNDO_TEXT_LINE_DELETED, sca_undo_text_line{line, std::move(removed)});
} catch (const std::bad_alloc&) {
  return SCA_OUT_OF_MEMORY;
}
