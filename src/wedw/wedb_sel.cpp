// Selections: the current, undo and last-edit selections of a document,
// each five owning lists (waveform intervals, signal rows, texts, node
// names, markers) and a work area, with deep copies for the snapshots of
// Undo and of the return to the last edit.

#include <cstring>

#include "genlib/ge_string.h"
#include "wedw/wed_doc.h"

namespace {

// Keeps the selection records of each document and gives access to their contents through small
// functions that take the document handle. Callers fill the current selection with the add
// functions, walk it with the first/next pairs, and read or change entries through accessors that
// check the document and the list first. A selection owns its entries, so a snapshot follows a
// fixed order: clear the old lists, copy the record, then duplicate each list entry by entry.
// Snapshots therefore share no entries with the current selection. A failed check gives 0, null or
// an untouched out-parameter.
constexpr const char* kUnit = "wedbsel";

// The caller's own head pointer is moved along after each free, so it ends up null and a second
// call on the same list does nothing.
template <class Entry>
void free_list(Entry** head) {
  while (*head != nullptr) {
    // Read before the free, because the link lives inside the entry that is about to go.
    Entry* next = (*head)->next;
    wed_u_mem_free(head);
    *head = next;
  }
}

// Appends a zero-filled entry at the end of the list; null when out of memory.
template <class Entry>
Entry* append_entry(Entry** head, int* count) {
  auto* e = wed_u_mem_new<Entry>();
  // On failure neither the list nor the count has been touched.
  if (e == nullptr) return nullptr;
  // tail points at the link to fill, not at an entry, so an empty list needs no special case: tail
  // is then head itself. The walk covers the whole list on each call.
  Entry** tail = head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = e;
  // The count has to move with the link, since the count getters and wed_b_sel_contains_selection
  // read it and don't walk the list.
  ++*count;
  return e;
}

// Duplicates the entries in source order; an empty source succeeds and leaves dst alone. dst must
// be empty on entry, because its head is overwritten. On false it holds the entries copied so far,
// ended with null, and the caller has to free them.
template <class Entry>
bool copy_list(const Entry* src, Entry** dst) {
  Entry** tail = dst;
  for (; src != nullptr; src = src->next) {
    auto* e = wed_u_mem_new<Entry>();
    if (e == nullptr) return false;
    *e = *src;
    // The assignment above also copied the source's link. Without this reset, a failed allocation
    // for the next entry would leave the copy linked into the source list, and clearing the copy
    // would free the source's entries.
    e->next = nullptr;
    *tail = e;
    tail = &e->next;
  }
  return true;
}

bool doc_ok(wed_db_id db_id) { return WED_MUST(db_id != WED_NULL_INST, kUnit); }

// The current selection, checked.
wed_sel_id current(wed_db_id db_id) {
  // The order matters: sel_id is read only once the document handle has passed, as || stops at the
  // first failure.
  if (!doc_ok(db_id) || !WED_MUST(db_id->sel_id != WED_NULL_INST, kUnit)) return nullptr;
  return db_id->sel_id;
}

// The current selection with a valid work area.
wed_sel_id warea(wed_db_id db_id) {
  wed_sel_id sel = current(db_id);
  // The flag must equal TRUE exactly, while wed_b_sel_is_warea_valid returns the stored value as
  // it is. Another non-zero value would look valid there and still be refused here.
  if (sel == nullptr || !WED_MUST(db_id->sel_id->area.valid == TRUE, kUnit)) return nullptr;
  return sel;
}

// These five checks show that the document's list has at least one entry. They don't look at the
// entry handed to an accessor, which must be non-null and still allocated.
bool has_signal(wed_db_id db_id) { return current(db_id) && WED_MUST(db_id->sel_id->signal != NULL, kUnit); }
bool has_wave(wed_db_id db_id) { return current(db_id) && WED_MUST(db_id->sel_id->waveform != NULL, kUnit); }
bool has_name(wed_db_id db_id) { return current(db_id) && WED_MUST(db_id->sel_id->name != NULL, kUnit); }
bool has_text(wed_db_id db_id) { return current(db_id) && WED_MUST(db_id->sel_id->text != NULL, kUnit); }
bool has_marker(wed_db_id db_id) { return current(db_id) && WED_MUST(db_id->sel_id->marker != NULL, kUnit); }

void copy_text(char* dst, const char* src) { ge_strncpy(dst, src, WED_NAME_SIZE); }

}  // namespace

// Returns null when the allocation fails, so the result has to be tested before use.
wed_sel_id wed_b_sel_create_inst() {
  wed_sel_id sel_id = wed_u_mem_new<wed_sel_inst>();
  WED_MUST(sel_id != WED_NULL_INST, kUnit);
  return sel_id;
}

void wed_b_sel_delete_inst(wed_sel_id sel_id) {
  // Frees the record only. Its lists have to be emptied first with wed_b_sel_clear_sel_list, or
  // nothing points to their entries any more. sel_id is a by-value parameter, so the caller's own
  // pointer keeps its old value.
  if (WED_MUST(sel_id != WED_NULL_INST, kUnit)) wed_u_mem_free(&sel_id);
}

// Leaves an empty record that can be filled again: the record itself stays allocated. Null is
// accepted, so callers may clear a selection that was never created.
void wed_b_sel_clear_sel_list(wed_sel_id sel_id) {
  if (sel_id == nullptr) return;
  free_list(&sel_id->waveform);
  free_list(&sel_id->signal);
  free_list(&sel_id->text);
  free_list(&sel_id->name);
  free_list(&sel_id->marker);
  sel_id->obj_type = 0;
  sel_id->wave_count = sel_id->signal_count = sel_id->text_count = 0;
  sel_id->nodename_count = sel_id->marker_count = 0;
  // Only the flag is dropped. Rows and times keep their old values, and warea() stops the
  // accessors from reading them.
  sel_id->area.valid = 0;
}

void wed_b_sel_clear_selection(wed_db_id db_id) {
  if (doc_ok(db_id)) wed_b_sel_clear_sel_list(db_id->sel_id);
}

// Both records must exist, and dst must have been cleared beforehand, since its list heads are
// overwritten without a free. Returns 1 on success; when memory runs out it returns 0 and dst is
// empty, not half filled.
int wed_b_sel_copy_sel_list(wed_sel_id src, wed_sel_id dst) {
  *dst = *src;
  // After the record copy, dst's heads point at the source's entries. They are set to null before
  // any allocation so that the clear on failure can reach copies only, never the source.
  dst->waveform = nullptr;
  dst->signal = nullptr;
  dst->text = nullptr;
  dst->name = nullptr;
  dst->marker = nullptr;
  // The chain stops at the first list that fails. The lists after it are still null, so the partly
  // built record can be cleared as usual.
  const bool ok = copy_list(src->waveform, &dst->waveform) && copy_list(src->signal, &dst->signal) &&
                  copy_list(src->text, &dst->text) && copy_list(src->name, &dst->name) &&
                  copy_list(src->marker, &dst->marker);
  if (ok) return 1;
  wed_b_sel_clear_sel_list(dst);
  return 0;
}

// The returned record still belongs to the document, and it can be null when the document has no
// current selection.
wed_sel_id wed_b_sel_get_sel_id(wed_db_id db_id, sca_handle) { return doc_ok(db_id) ? db_id->sel_id : nullptr; }
wed_sel_id wed_b_sel_get_last_edit_sel_id(wed_db_id db_id, sca_handle) {
  return doc_ok(db_id) ? db_id->last_edit_sel_id : nullptr;
}

// --- Counts and tests ------------------------------------------------------------------------

#define WED_SEL_COUNT(what, count_field, list_field)                                   \
  int wed_b_sel_get_##what##_count(wed_db_id db_id, sca_handle) {                      \
    return doc_ok(db_id) && db_id->sel_id != nullptr ? db_id->sel_id->count_field : 0; \
  }                                                                                    \
  int wed_b_sel_is_##what(wed_db_id db_id, sca_handle) {                               \
    return doc_ok(db_id) && db_id->sel_id != nullptr && db_id->sel_id->list_field != nullptr ? 1 : 0; \
  }
// Each use makes two functions: the count getter reads the stored count, and the test looks at the
// list head. They agree only as long as code that links or frees an entry also adjusts the count.
WED_SEL_COUNT(wave, wave_count, waveform)
WED_SEL_COUNT(signal, signal_count, signal)
WED_SEL_COUNT(text, text_count, text)
WED_SEL_COUNT(nodename, nodename_count, name)
WED_SEL_COUNT(marker, marker_count, marker)
#undef WED_SEL_COUNT

int wed_b_sel_contains_selection(wed_db_id db_id, sca_handle scf_handle) {
  // One sum stands for five tests: two signals and one marker give 3, so the answer is 1. This
  // relies on no count ever going below zero.
  return wed_b_sel_get_wave_count(db_id, scf_handle) + wed_b_sel_get_signal_count(db_id, scf_handle) +
                     wed_b_sel_get_text_count(db_id, scf_handle) + wed_b_sel_get_nodename_count(db_id, scf_handle) +
                     wed_b_sel_get_marker_count(db_id, scf_handle) !=
                 0
             ? 1
             : 0;
}

int wed_b_sel_get_group_count(wed_db_id db_id, sca_handle) {
  wed_sel_id sel = current(db_id);
  if (sel == nullptr || !WED_MUST(db_id->sel_id != NULL, kUnit)) return 0;
  int groups = 0;
  // Only signal rows are looked at; a group that is selected as a waveform doesn't count.
  for (const wed_sel_signal* s = sel->signal; s != nullptr; s = s->next)
    if (s->dsp_type == WED_GROUP_ITEM) ++groups;
  return groups;
}

// --- Work area -------------------------------------------------------------------------------

int wed_b_sel_is_warea_valid(wed_db_id db_id, sca_handle) {
  return doc_ok(db_id) && db_id->sel_id != nullptr ? db_id->sel_id->area.valid : 0;
}
void wed_b_sel_set_warea_valid(wed_db_id db_id, sca_handle, int valid) {
  // Writes the flag directly and not through warea(), which refuses as long as the area is
  // invalid. Call this before the row and time setters below, or their values are dropped.
  if (doc_ok(db_id) && db_id->sel_id != nullptr) db_id->sel_id->area.valid = valid;
}
int wed_b_sel_get_warea_start_row(wed_db_id db_id, sca_handle) {
  wed_sel_id sel = warea(db_id);
  // 0 is also the answer when there is no valid area, so a caller that must tell the two apart has
  // to ask wed_b_sel_is_warea_valid first.
  return sel != nullptr ? sel->area.start_row : 0;
}
int wed_b_sel_get_warea_end_row(wed_db_id db_id, sca_handle) {
  wed_sel_id sel = warea(db_id);
  return sel != nullptr ? sel->area.end_row : 0;
}
void wed_b_sel_set_warea_start_row(wed_db_id db_id, sca_handle, int row) {
  if (wed_sel_id sel = warea(db_id)) sel->area.start_row = row;
}
void wed_b_sel_set_warea_end_row(wed_db_id db_id, sca_handle, int row) {
  if (wed_sel_id sel = warea(db_id)) sel->area.end_row = row;
}
void wed_b_sel_get_warea_start_time(wed_db_id db_id, sca_handle, sca_time* time) {
  // *time is left as it was when there is no valid area, so the caller should give it a value
  // beforehand.
  if (wed_sel_id sel = warea(db_id)) *time = sel->area.start_time;
}
void wed_b_sel_get_warea_end_time(wed_db_id db_id, sca_handle, sca_time* time) {
  if (wed_sel_id sel = warea(db_id)) *time = sel->area.end_time;
}
void wed_b_sel_set_warea_start_time(wed_db_id db_id, sca_handle, sca_time time) {
  // The time is stored as given, with no comparison to the end time; keeping start before end is
  // up to the caller.
  if (wed_sel_id sel = warea(db_id)) sel->area.start_time = time;
}
void wed_b_sel_set_warea_end_time(wed_db_id db_id, sca_handle, sca_time time) {
  if (wed_sel_id sel = warea(db_id)) sel->area.end_time = time;
}

// --- Iteration -------------------------------------------------------------------------------

#define WED_SEL_ITERATE(what, type, list_field, condition_text)                          \
  type* wed_b_sel_get_first_##what(wed_db_id db_id, sca_handle) {                        \
    return doc_ok(db_id) && db_id->sel_id != nullptr ? db_id->sel_id->list_field : nullptr; \
  }                                                                                      \
  type* wed_b_sel_get_next_##what(wed_db_id, sca_handle, type* entry) {                  \
    if (!(entry != nullptr)) {                                                           \
      wed_u_err_must(",", condition_text, kUnit, __LINE__);                              \
      return nullptr;                                                                    \
    }                                                                                    \
    return entry->next;                                                                  \
  }
// Each use makes a first/next pair for loops that run until null. The next function reads only the
// entry and ignores the document; a null entry is reported and gives null. The entries are the
// live ones, so fetch the next one before doing anything that may free the current one.
WED_SEL_ITERATE(signal, wed_sel_signal, signal, "signal != WED_NULL_INST")
WED_SEL_ITERATE(waveform, wed_sel_wave, waveform, "waveform != WED_NULL_INST")
WED_SEL_ITERATE(nodename, wed_sel_name, name, "nodename != WED_NULL_INST")
WED_SEL_ITERATE(text, wed_sel_text, text, "text != WED_NULL_INST")
WED_SEL_ITERATE(marker, wed_sel_marker, marker, "marker != WED_NULL_INST")
#undef WED_SEL_ITERATE

// --- Entry accessors -------------------------------------------------------------------------

int wed_b_sel_get_signal_row(wed_db_id, sca_handle, const wed_sel_signal* entry) {
  const wed_sel_signal* signal = entry;
  // Unlike the generated accessors below, this one tests the entry itself and ignores the
  // document.
  return WED_MUST(signal != NULL, kUnit) ? signal->row : 0;
}

// The check runs first, so entry is read only when the document has a selection with a non-empty
// list of that kind. Otherwise the result is a value-initialized one, which is 0 for the integer
// types used here.
#define WED_SEL_GET(name, type, field, check, result)                              \
  result wed_b_sel_get_##name(wed_db_id db_id, sca_handle, const type* entry) {    \
    return check(db_id) ? entry->field : result{};                                 \
  }
// Finds its check by pasting the type name: wed_sel_name gives WED_SEL_CHECK_wed_sel_name, which
// stands for has_name. A type therefore needs a line in the table below before a setter can be
// generated for it; wed_sel_wave has none.
#define WED_SEL_SET(name, type, field, value_type)                                          \
  void wed_b_sel_set_##name(wed_db_id db_id, sca_handle, type* entry, value_type value) {  \
    if (WED_SEL_CHECK_##type(db_id)) entry->field = value;                                  \
  }
#define WED_SEL_CHECK_wed_sel_signal has_signal
#define WED_SEL_CHECK_wed_sel_name has_name
#define WED_SEL_CHECK_wed_sel_text has_text
#define WED_SEL_CHECK_wed_sel_marker has_marker

// The setters made here write one field and nothing else: they don't re-sort a list, compare a
// start with its end, or touch the work area.
WED_SEL_GET(signal_dsp_type, wed_sel_signal, dsp_type, has_signal, int)
WED_SEL_GET(signal_id, wed_sel_signal, id, has_signal, std::uint16_t)
WED_SEL_SET(signal_id, wed_sel_signal, id, std::uint16_t)
WED_SEL_GET(wave_dsp_type, wed_sel_wave, dsp_type, has_wave, int)
WED_SEL_GET(wave_id, wed_sel_wave, id, has_wave, std::uint16_t)

WED_SEL_GET(nodename_row, wed_sel_name, row, has_name, int)
WED_SEL_GET(nodename_dsp_type, wed_sel_name, dsp_type, has_name, int)
WED_SEL_GET(nodename_id, wed_sel_name, id, has_name, std::uint16_t)
WED_SEL_GET(nodename_iob_type, wed_sel_name, iob_type, has_name, int)
WED_SEL_GET(nodename_start_char, wed_sel_name, start_char, has_name, int)
WED_SEL_GET(nodename_end_char, wed_sel_name, end_char, has_name, int)
WED_SEL_GET(nodename_first_dsp_char, wed_sel_name, first_dsp_char, has_name, int)
WED_SEL_GET(nodename_last_dsp_char, wed_sel_name, last_dsp_char, has_name, int)
WED_SEL_SET(nodename_row, wed_sel_name, row, int)
WED_SEL_SET(nodename_dsp_type, wed_sel_name, dsp_type, int)
WED_SEL_SET(nodename_id, wed_sel_name, id, std::uint16_t)
WED_SEL_SET(nodename_iob_type, wed_sel_name, iob_type, int)
WED_SEL_SET(nodename_start_char, wed_sel_name, start_char, int)
WED_SEL_SET(nodename_end_char, wed_sel_name, end_char, int)
WED_SEL_SET(nodename_first_dsp_char, wed_sel_name, first_dsp_char, int)
WED_SEL_SET(nodename_last_dsp_char, wed_sel_name, last_dsp_char, int)

WED_SEL_GET(text_row, wed_sel_text, row, has_text, int)
WED_SEL_GET(text_id, wed_sel_text, id, has_text, std::uint16_t)
WED_SEL_GET(text_start_char, wed_sel_text, start_char, has_text, int)
WED_SEL_GET(text_end_char, wed_sel_text, end_char, has_text, int)
WED_SEL_GET(text_first_dsp_char, wed_sel_text, first_dsp_char, has_text, int)
WED_SEL_GET(text_last_dsp_char, wed_sel_text, last_dsp_char, has_text, int)
WED_SEL_SET(text_row, wed_sel_text, row, int)
WED_SEL_SET(text_id, wed_sel_text, id, std::uint16_t)
WED_SEL_SET(text_start_char, wed_sel_text, start_char, int)
WED_SEL_SET(text_end_char, wed_sel_text, end_char, int)
WED_SEL_SET(text_first_dsp_char, wed_sel_text, first_dsp_char, int)
WED_SEL_SET(text_last_dsp_char, wed_sel_text, last_dsp_char, int)

WED_SEL_GET(marker_type, wed_sel_marker, type, has_marker, int)
WED_SEL_SET(marker_type, wed_sel_marker, type, int)
WED_SEL_SET(marker_start_time, wed_sel_marker, start_time, sca_time)
WED_SEL_SET(marker_duration, wed_sel_marker, duration, sca_time)

#undef WED_SEL_GET
#undef WED_SEL_SET

char* wed_b_sel_get_nodename_orig_name(wed_db_id db_id, sca_handle, wed_sel_name* entry) {
  // The pointer leads into the entry itself, so it is good only as long as the entry exists, and
  // writing through it changes the selection.
  return has_name(db_id) ? entry->orig_name : nullptr;
}
char* wed_b_sel_get_nodename_new_name(wed_db_id db_id, sca_handle, wed_sel_name* entry) {
  return has_name(db_id) ? entry->new_name : nullptr;
}
void wed_b_sel_set_nodename_orig_name(wed_db_id db_id, sca_handle, wed_sel_name* entry, const char* name) {
  // The text is copied with WED_NAME_SIZE as the limit, so the caller keeps its own buffer.
  if (has_name(db_id)) copy_text(entry->orig_name, name);
}
void wed_b_sel_set_nodename_new_name(wed_db_id db_id, sca_handle, wed_sel_name* entry, const char* name) {
  if (has_name(db_id)) copy_text(entry->new_name, name);
}
char* wed_b_sel_get_text_orig_name(wed_db_id db_id, sca_handle, wed_sel_text* entry) {
  return has_text(db_id) ? entry->orig_name : nullptr;
}
char* wed_b_sel_get_text_new_name(wed_db_id db_id, sca_handle, wed_sel_text* entry) {
  return has_text(db_id) ? entry->new_name : nullptr;
}
void wed_b_sel_set_text_orig_name(wed_db_id db_id, sca_handle, wed_sel_text* entry, const char* text) {
  if (has_text(db_id)) copy_text(entry->orig_name, text);
}
void wed_b_sel_set_text_new_name(wed_db_id db_id, sca_handle, wed_sel_text* entry, const char* text) {
  if (has_text(db_id)) copy_text(entry->new_name, text);
}
void wed_b_sel_get_marker_start_time(wed_db_id db_id, sca_handle, const wed_sel_marker* entry, sca_time* time) {
  if (has_marker(db_id)) *time = entry->start_time;
}
void wed_b_sel_get_marker_duration(wed_db_id db_id, sca_handle, const wed_sel_marker* entry, sca_time* time) {
  if (has_marker(db_id)) *time = entry->duration;
}

void wed_b_sel_get_wave_start(wed_db_id db_id, sca_handle, sca_time* time) {
  // The wave and text time accessors from here on take no entry and work on the head of the list.
  // With waveforms selected on three rows, only the first one's interval is read.
  if (has_wave(db_id)) *time = db_id->sel_id->waveform->start_time;
}
void wed_b_sel_get_wave_end(wed_db_id db_id, sca_handle, sca_time* time) {
  if (has_wave(db_id)) *time = db_id->sel_id->waveform->end_time;
}
void wed_b_sel_set_wave_start(wed_db_id db_id, sca_handle, sca_time time) {
  // Changes the first waveform only; the other entries and the work area keep their times.
  // wed_b_sel_change_wave_time is the function that updates them all.
  if (has_wave(db_id)) db_id->sel_id->waveform->start_time = time;
}
void wed_b_sel_set_wave_end(wed_db_id db_id, sca_handle, sca_time time) {
  if (has_wave(db_id)) db_id->sel_id->waveform->end_time = time;
}
void wed_b_sel_get_text_start_time(wed_db_id db_id, sca_handle, sca_time* time) {
  if (has_text(db_id)) *time = db_id->sel_id->text->start_time;
}
void wed_b_sel_set_text_start_time(wed_db_id db_id, sca_handle, sca_time time) {
  if (has_text(db_id)) db_id->sel_id->text->start_time = time;
}

// --- Adding entries --------------------------------------------------------------------------

wed_sel_signal* wed_b_sel_add_signal(wed_db_id db_id, int row, int dsp_type, std::uint16_t id) {
  // The add functions work on the current selection and leave obj_type and the work area alone, so
  // a caller that needs those has to set them as well.
  wed_sel_id sel = current(db_id);
  wed_sel_signal* e = sel != nullptr ? append_entry(&sel->signal, &sel->signal_count) : nullptr;
  // Overwriting the whole entry after it was linked is correct only because it is the last one,
  // whose link has to be null anyway.
  if (e != nullptr) *e = wed_sel_signal{row, dsp_type, id, nullptr};
  return e;
}

wed_sel_wave* wed_b_sel_add_wave(wed_db_id db_id, int dsp_type, std::uint16_t id, sca_time start, sca_time end) {
  wed_sel_id sel = current(db_id);
  wed_sel_wave* e = sel != nullptr ? append_entry(&sel->waveform, &sel->wave_count) : nullptr;
  if (e != nullptr) *e = wed_sel_wave{dsp_type, id, start, end, nullptr};
  return e;
}

wed_sel_marker* wed_b_sel_add_marker(wed_db_id db_id, int type, sca_time start, sca_time duration) {
  wed_sel_id sel = current(db_id);
  if (sel == nullptr) return nullptr;
  // Markers stay in ascending time order.
  auto* e = wed_u_mem_new<wed_sel_marker>();
  if (e == nullptr) return nullptr;
  *e = wed_sel_marker{type, start, duration, nullptr};
  // at walks over links, so an insertion before the first marker works like any other. Because of
  // <=, a new marker goes behind those with the same time: adding 20 to 10, 20, 30 gives 10, 20,
  // new 20, 30. The list must already be in order.
  wed_sel_marker** at = &sel->marker;
  while (*at != nullptr && (*at)->start_time <= start) at = &(*at)->next;
  e->next = *at;
  *at = e;
  ++sel->marker_count;
  return e;
}

wed_sel_text* wed_b_sel_add_text(wed_db_id db_id, int row, std::uint16_t id, sca_time start) {
  wed_sel_id sel = current(db_id);
  wed_sel_text* e = sel != nullptr ? append_entry(&sel->text, &sel->text_count) : nullptr;
  if (e == nullptr) return nullptr;
  // Fields not set here keep the zero fill from append_entry: character positions are 0 and both
  // names are empty until their setters are called.
  e->row = row;
  e->id = id;
  e->start_time = start;
  return e;
}

wed_sel_name* wed_b_sel_add_nodename(wed_db_id db_id, int row, int dsp_type, std::uint16_t id, int iob_type) {
  wed_sel_id sel = current(db_id);
  wed_sel_name* e = sel != nullptr ? append_entry(&sel->name, &sel->nodename_count) : nullptr;
  if (e == nullptr) return nullptr;
  e->row = row;
  e->dsp_type = dsp_type;
  e->id = id;
  e->iob_type = iob_type;
  return e;
}

// --- Snapshots -------------------------------------------------------------------------------

void wed_b_sel_set_undo_with_selection(wed_db_id db_id, sca_handle, wed_sel_id sel_id) {
  if (!doc_ok(db_id)) return;
  // Has to come before the copy, which overwrites the list heads. For the same reason sel_id must
  // not be the undo selection itself, as it would be emptied before it could be copied.
  wed_b_sel_clear_sel_list(db_id->undo_sel_id);
  wed_b_sel_copy_sel_list(sel_id, db_id->undo_sel_id);
  wed_b_inst_set_undo_flag(db_id, 0);
}

void wed_b_sel_set_undo(wed_db_id db_id, sca_handle scf_handle) {
  if (doc_ok(db_id)) wed_b_sel_set_undo_with_selection(db_id, scf_handle, db_id->sel_id);
}

void wed_b_sel_set_last_edit(wed_db_id db_id, sca_handle) {
  if (!doc_ok(db_id)) return;
  wed_b_sel_clear_sel_list(db_id->last_edit_sel_id);
  // A deep copy, so later changes to the current selection don't reach it. Unlike the undo
  // snapshot, this one leaves the undo flag alone.
  wed_b_sel_copy_sel_list(db_id->sel_id, db_id->last_edit_sel_id);
}

void wed_b_sel_restore_last_edit(wed_db_id db_id, sca_handle) {
  if (!doc_ok(db_id)) return;
  // Entry pointers taken from the current selection die here, as the restored entries are new
  // allocations. The last edit itself is kept and can be restored again. If it is empty, the
  // current selection ends up empty too.
  wed_b_sel_clear_sel_list(db_id->sel_id);
  wed_b_sel_copy_sel_list(db_id->last_edit_sel_id, db_id->sel_id);
}

// Goes by the lists, not by obj_type or the counts, so a record that exists but was cleared
// answers 0.
int wed_b_sel_is_last_edit(wed_db_id db_id, sca_handle) {
  if (!doc_ok(db_id) || db_id->last_edit_sel_id == nullptr) return 0;
  const wed_sel_inst& s = *db_id->last_edit_sel_id;
  return s.waveform != nullptr || s.signal != nullptr || s.text != nullptr || s.name != nullptr ||
                 s.marker != nullptr
             ? 1
             : 0;
}

int wed_b_sel_last_edit_is_wave(wed_db_id db_id, sca_handle) {
  return doc_ok(db_id) && db_id->last_edit_sel_id != nullptr && db_id->last_edit_sel_id->waveform != nullptr ? 1
                                                                                                            : 0;
}

// Builds a last edit of a single entry from plain values, without using the current selection. The
// last-edit record must exist, and for kind 11 find_text as well. An unknown kind is reported and
// leaves the last edit empty.
void wed_b_sel_create_last_edit(wed_db_id db_id, sca_handle scf_handle, int kind, std::uint16_t id, int row,
                                int dsp_type) {
  if (!doc_ok(db_id)) return;
  wed_sel_id last = db_id->last_edit_sel_id;
  wed_b_sel_clear_sel_list(last);
  if (kind == 1) {
    last->obj_type = 1;
    if (auto* e = append_entry(&last->signal, &last->signal_count)) *e = wed_sel_signal{row, dsp_type, id, nullptr};
  } else if (kind == 6) {
    last->obj_type = 6;
    if (auto* e = append_entry(&last->waveform, &last->wave_count))
      *e = wed_sel_wave{dsp_type, id, db_id->start_time, db_id->end_time, nullptr};
    // One row and the document's full time range, the same interval that the waveform entry gets.
    last->area = wed_sel_area{TRUE, row, db_id->start_time, row, db_id->end_time};
  } else if (kind == 11) {
    const wed_find_inst& f = *db_id->find_text;
    last->obj_type = 11;
    if (auto* e = append_entry(&last->text, &last->text_count)) {
      e->row = row;
      e->id = id;
      e->start_time = f.last_found_time;
      // The original name is the text that the search found, while the new name is read through
      // scf_handle for the same id and time.
      copy_text(e->orig_name, f.found_name);
      sca_get_text_string(scf_handle, id, f.last_found_time, e->new_name, WED_NAME_SIZE);
      e->start_char = e->first_dsp_char = 1;
      // Positions count from 1 and the end lies one past the last character: a found name of 3
      // characters gives 1 and 4, an empty one 1 and 1.
      e->end_char = e->last_dsp_char = static_cast<int>(std::strlen(e->orig_name)) + 1;
    }
  } else {
    wed_u_err_must(",", "kind is 1, 6 or 11", kUnit, __LINE__);
  }
}
