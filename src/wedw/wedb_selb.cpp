// Selection building and queries: a finished gesture (the area selection)
// turned into entries of the current selection, the direct changes the
// window makes, and the questions the window, the menus and the edit
// commands ask about what is selected.

#include <algorithm>
#include <vector>

#include "genlib/ge_string.h"
#include "wedw/wed_s2s.h"
#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

namespace {

// Turns a finished gesture, held in the document's area selection, into entries of the current
// selection, and answers questions about what is selected. wed_b_sel_set_objects leads the way: it
// orders the rows, calls the builder for the gesture's kind, drops the whole selection if that
// builder fails, and finally clears the area selection. The signal, waveform, name and text
// builders read the area selection themselves, so they have to run before it is cleared. Signals
// and markers toggle, waveforms are appended, and a name or text edit replaces its list. The
// queries leave the selection unchanged.
constexpr const char* kUnit = "wedbsel";

bool sel_ok(wed_db_id db_id) {
  return WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(db_id->sel_id != WED_NULL_INST, kUnit);
}

template <class Entry>
Entry* new_entry() {
  return wed_u_mem_new<Entry>();
}

// A waveform entry at the end of the list; the selection's kind becomes 8
// when the list was empty.
bool append_wave(wed_sel_id sel, int dsp_type, std::uint16_t id, sca_time start, sca_time end) {
  auto* e = new_entry<wed_sel_wave>();
  // Nothing has been linked yet, so the list and its count are still as they were.
  if (e == nullptr) return false;
  *e = wed_sel_wave{dsp_type, id, start, end, nullptr};
  wed_sel_wave** tail = &sel->waveform;
  // Tested before the new entry is linked, while an empty list can still be recognized; later
  // entries leave the kind alone.
  if (*tail == nullptr) sel->obj_type = 8;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = e;
  ++sel->wave_count;
  return true;
}

// Scans entries for the display types met (1, 2, 3, 5, 6).
template <class Entry>
void scan_types(const Entry* e, int* node, int* machine, int* group, int* text, int* empty) {
  *node = *machine = *group = *text = *empty = 0;
  // Stops early once all five flags are set, because further entries can't change the answer.
  for (; e != nullptr && !(*node && *machine && *group && *text && *empty); e = e->next) {
    switch (e->dsp_type) {
      // Type 0 is passed over without a report. Any other value not listed is reported, and the
      // scan goes on.
      case 0: break;
      case WED_NODE_ITEM: *node = 1; break;
      case WED_MACHINE_ITEM: *machine = 1; break;
      case WED_GROUP_ITEM: *group = 1; break;
      case WED_TEXT_ITEM: *text = 1; break;
      case WED_EMPTY_ITEM: *empty = 1; break;
      default: wed_u_err_must(",", "", kUnit, __LINE__); break;
    }
  }
}

}  // namespace

// --- Building from the area selection --------------------------------------------------------

int wed_b_sel_set_objects(wed_db_id db_id, sca_handle scf_handle) {
  if (!sel_ok(db_id) || !WED_MUST(db_id->asel_id != nullptr, kUnit)) return 0;
  wed_asel_inst& a = *db_id->asel_id;
  // wed_b_sel_set_waves counts up from start_row to end_row, so a drag from row 7 up to row 3
  // would select nothing without this swap. The times are not swapped here.
  if (a.start_row > a.end_row) std::swap(a.start_row, a.end_row);
  db_id->sel_id->obj_type = 0;
  int result = 1;
  switch (a.obj_type) {
    case 1:
    case 2:
    case 3: result = wed_b_sel_set_signals(db_id, scf_handle); break;
    case 4: result = wed_b_sel_set_edit_name(db_id, scf_handle); break;
    case 5: result = wed_b_sel_set_edit_text(db_id, scf_handle); break;
    case 6:
    case 8:
    case 9:
    case 10: result = wed_b_sel_set_waves(db_id, scf_handle); break;
    // Adds no entry and still counts as success: the existing entries stay and only the work area
    // is given up.
    case 7: db_id->sel_id->area.valid = 0; break;
    case 11: result = wed_b_sel_set_text_obj(db_id, scf_handle); break;
    case 16: result = wed_b_sel_set_markers(db_id, scf_handle, a.start_time, a.end_time, SCA_MARKER_SEPARATOR); break;
    default: break;
  }
  // A builder that ran out of memory may have handled some of its rows already. Everything is
  // dropped, earlier entries included, so that no half-built selection remains.
  if (result != 1) wed_b_sel_clear_selection(db_id);
  // Runs after success and failure alike, so one gesture can't be applied twice.
  wed_b_asel_clear_area(db_id);
  return result;
}

int wed_b_sel_set_signals(wed_db_id db_id, sca_handle) {
  if (!sel_ok(db_id)) return 0;
  wed_sel_inst& sel = *db_id->sel_id;
  const wed_asel_inst& a = *db_id->asel_id;
  const int low = std::min(a.start_row, a.end_row);
  const int high = std::max(a.start_row, a.end_row);
  int result = 1;
  // Each row in the range is toggled by itself. With rows 2 and 3 selected, a gesture over 3 to 4
  // removes 3 and adds 4, which leaves 2 and 4.
  for (int row = low; row <= high; ++row) {
    const int type = wed_b_dsp_get_dsp_type(db_id, row);
    const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
    // The first entry whose row is not below this one (or the last entry).
    wed_sel_signal** at = &sel.signal;
    while (*at != nullptr && (*at)->row < row) at = &(*at)->next;
    // The search above depends on ascending rows. When all rows are lower, at is the null link at
    // the end, hence the null test; otherwise a different row means that the new entry belongs
    // right here.
    if (*at != nullptr && (*at)->row == row) {
      // Keeps hold of the entry, since the link that led to it is moved past it before the free.
      wed_sel_signal* gone = *at;
      *at = gone->next;
      wed_u_mem_free(&gone);
      --sel.signal_count;
      continue;
    }
    auto* e = new_entry<wed_sel_signal>();
    if (e == nullptr) {
      // Rows handled before this point keep their change; it is wed_b_sel_set_objects that clears
      // them when it sees the 0.
      result = 0;
      break;
    }
    // The first entry takes over the gesture's own kind, which is 1, 2 or 3 when called from
    // wed_b_sel_set_objects.
    if (sel.signal == nullptr) sel.obj_type = a.obj_type;
    *e = wed_sel_signal{row, type, id, *at};
    *at = e;
    ++sel.signal_count;
  }
  sel.area.valid = 0;
  return result;
}

int wed_b_sel_set_waves(wed_db_id db_id, sca_handle) {
  if (!sel_ok(db_id)) return 0;
  wed_sel_inst& sel = *db_id->sel_id;
  const wed_asel_inst& a = *db_id->asel_id;
  const sca_time t0 = a.start_time;
  const sca_time t1 = a.end_time;
  // An interval of no width selects nothing but counts as success, so wed_b_sel_set_objects
  // doesn't clear what was selected before.
  if (t0 == t1) return 1;
  int result = 1;
  for (int row = a.start_row; row <= a.end_row; ++row) {
    if (!append_wave(&sel, wed_b_dsp_get_dsp_type(db_id, row), wed_b_dsp_get_id(db_id, row), t0, t1)) {
      result = 0;
      break;
    }
  }
  // Covers the rows of this gesture only, with rows and times in ascending order. The entries keep
  // the dragged order: a drag from time 500 back to 200 stores start 500 and end 200 in each
  // entry, while the area gets 200 to 500.
  sel.area = wed_sel_area{TRUE, std::min(a.start_row, a.end_row), std::min(t0, t1), std::max(a.start_row, a.end_row),
                          std::max(t0, t1)};
  return result;
}

namespace {

// The one name or text entry of an in-place edit, from the area selection.
template <class Entry>
void free_entries(Entry** head, int* count) {
  while (*head != nullptr) {
    Entry* next = (*head)->next;
    wed_u_mem_free(head);
    *head = next;
  }
  *count = 0;
}

// Shared by the three edit builders: kind 4 makes a name entry, kind 5 a text entry without a time
// and kind 11 one with a time. Only the list of its own sort is replaced; the other lists stay.
void set_edit_entry(wed_db_id db_id, int obj_type, bool name, bool with_time) {
  wed_sel_inst& sel = *db_id->sel_id;
  // The entry is the whole list: one being edited before it goes.
  if (name)
    free_entries(&sel.name, &sel.nodename_count);
  else
    free_entries(&sel.text, &sel.text_count);
  const wed_asel_inst& a = *db_id->asel_id;
  sel.obj_type = obj_type;
  const int row = a.start_row;
  // A drag to the left gives its characters in reverse, so 7 to 3 is stored as 3 to 7.
  const int first = std::min(a.start_char, a.end_char);
  const int last = std::max(a.start_char, a.end_char);
  if (name) {
    auto* e = new_entry<wed_sel_name>();
    // The old entry is already gone here, so a failed allocation leaves an empty list with count
    // 0.
    if (e == nullptr) return;
    e->row = row;
    e->dsp_type = wed_b_dsp_get_dsp_type(db_id, row);
    e->id = wed_b_dsp_get_id(db_id, row);
    e->iob_type = a.iob_type;
    // Both names start out as the same text. wed_b_sel_set_nodename_new_name later changes only
    // the second one, so the original stays available.
    ge_strncpy(e->orig_name, a.name, WED_NAME_SIZE);
    ge_strncpy(e->new_name, a.name, WED_NAME_SIZE);
    e->start_char = first;
    e->end_char = last;
    e->first_dsp_char = a.first_dsp_char;
    e->last_dsp_char = a.last_dsp_char;
    // Setting the head and a count of 1 directly is right only because the list was emptied at the
    // top.
    sel.name = e;
    sel.nodename_count = 1;
    return;
  }
  auto* e = new_entry<wed_sel_text>();
  if (e == nullptr) return;
  e->row = row;
  e->id = wed_b_dsp_get_id(db_id, row);
  // For kind 11 the time matters later: wed_b_sel_is_object_sel recognizes a selected text by its
  // row and this start time.
  e->start_time = with_time ? a.start_time : 0;
  ge_strncpy(e->orig_name, a.name, WED_NAME_SIZE);
  ge_strncpy(e->new_name, a.name, WED_NAME_SIZE);
  e->start_char = first;
  e->end_char = last;
  e->first_dsp_char = a.first_dsp_char;
  e->last_dsp_char = a.last_dsp_char;
  sel.text = e;
  sel.text_count = 1;
}

}  // namespace

int wed_b_sel_set_edit_name(wed_db_id db_id, sca_handle) {
  if (sel_ok(db_id)) set_edit_entry(db_id, 4, true, false);
  return 1;
}

int wed_b_sel_set_edit_text(wed_db_id db_id, sca_handle) {
  if (sel_ok(db_id)) set_edit_entry(db_id, 5, false, false);
  return 1;
}

int wed_b_sel_set_text_obj(wed_db_id db_id, sca_handle) {
  if (sel_ok(db_id)) set_edit_entry(db_id, 11, false, true);
  return 1;
}

// A toggle for one marker. Time and kind come from the parameters, not from the area selection, so
// this can also be called without a gesture.
int wed_b_sel_set_markers(wed_db_id db_id, sca_handle, sca_time time, sca_time duration, int kind) {
  if (!sel_ok(db_id)) return 0;
  wed_sel_inst& sel = *db_id->sel_id;
  sel.area.valid = 0;
  if (sel.marker == nullptr) {
    auto* e = new_entry<wed_sel_marker>();
    if (e == nullptr) return 0;
    sel.obj_type = 17;
    *e = wed_sel_marker{kind, time, duration, nullptr};
    sel.marker = e;
    sel.marker_count = 1;
    return 1;
  }
  // The walk stops on the last entry at the latest and never on the null link, so here can be read
  // without a test. That needs a non-empty list, which the branch above makes sure of.
  wed_sel_marker** at = &sel.marker;
  while ((*at)->next != nullptr && (*at)->start_time < time) at = &(*at)->next;
  wed_sel_marker* here = *at;
  // The marker is already there, so this call takes it out. Unlinking through at works for the
  // first marker as well as for later ones.
  if (here->type == kind && here->start_time == time) {
    *at = here->next;
    wed_u_mem_free(&here);
    --sel.marker_count;
    return 1;
  }
  auto* e = new_entry<wed_sel_marker>();
  if (e == nullptr) return 0;
  *e = wed_sel_marker{kind, time, 0, nullptr};
  // Only a time later than all markers goes behind here; otherwise the new marker goes in front of
  // it. With markers at 10 and 30, time 20 stops at 30 and is put before it, while 40 also stops
  // at 30 and is put after it.
  if (here->next == nullptr && here->start_time < time) {
    here->next = e;
  } else {
    e->next = here;
    *at = e;
  }
  ++sel.marker_count;
  return 1;
}

// --- Direct changes -------------------------------------------------------------------------

int wed_b_sel_select_signal(wed_db_id db_id, sca_handle, int row) {
  if (!sel_ok(db_id)) return 0;
  auto* e = new_entry<wed_sel_signal>();
  if (e == nullptr) return 0;
  *e = wed_sel_signal{row, wed_b_dsp_get_dsp_type(db_id, row), wed_b_dsp_get_id(db_id, row), db_id->sel_id->signal};
  db_id->sel_id->signal = e;
  ++db_id->sel_id->signal_count;
  return 1;
}

// Gives the selected signals waveform entries over one common interval. The signal list is kept,
// and it must not be empty, as its first entry supplies the first row.
void wed_b_sel_change_signal_to_wave(wed_db_id db_id, sca_handle, sca_time start, sca_time end) {
  if (!sel_ok(db_id) || !WED_MUST(db_id->sel_id->signal != NULL, kUnit)) return;
  wed_sel_inst& sel = *db_id->sel_id;
  // Built as a new list (the intervals a former call made are dropped), so
  // that the count always equals the list.
  free_entries(&sel.waveform, &sel.wave_count);
  sel.obj_type = 8;
  sel.area.valid = TRUE;
  sel.area.start_row = sel.signal->row;
  int last_row = sel.signal->row;
  for (const wed_sel_signal* s = sel.signal; s != nullptr; s = s->next) {
    // The work area can describe only one unbroken block of rows, so the loop ends at the first
    // gap: rows 3, 4 and 6 give waveforms for 3 and 4, and an area that ends at 4. The first entry
    // is exempt because last_row starts out as its own row.
    if (s != sel.signal && s->row != last_row + 1) break;
    if (!append_wave(&sel, s->dsp_type, s->id, start, end)) break;
    // Moved on only after the append succeeded, so that the area doesn't reach past the last row
    // that got an entry.
    last_row = s->row;
  }
  sel.obj_type = 8;
  sel.area.end_row = last_row;
  sel.area.start_time = start;
  sel.area.end_time = end;
  wed_b_asel_clear_area(db_id);
}

void wed_b_sel_change_wave_time(wed_db_id db_id, sca_handle, sca_time start, sca_time end) {
  if (!sel_ok(db_id)) return;
  // All waveforms get the same interval, stored in the order given, whereas the work area below
  // gets it sorted. The area's valid flag is not changed.
  for (wed_sel_wave* w = db_id->sel_id->waveform; w != nullptr; w = w->next) {
    w->start_time = start;
    w->end_time = end;
  }
  db_id->sel_id->area.start_time = std::min(start, end);
  db_id->sel_id->area.end_time = std::max(start, end);
}

// --- Queries ---------------------------------------------------------------------------------

void wed_b_sel_get_wave_type(wed_db_id db_id, sca_handle, int* node, int* machine, int* group, int* text,
                             int* empty) {
  *node = *machine = *group = *text = *empty = 0;
  // The outputs were zeroed before this check, so the caller gets defined answers even when there
  // is no selection.
  if (sel_ok(db_id)) scan_types(db_id->sel_id->waveform, node, machine, group, text, empty);
}

void wed_b_sel_get_signal_type(wed_db_id db_id, sca_handle, int* node, int* machine, int* group, int* text,
                               int* empty) {
  *node = *machine = *group = *text = *empty = 0;
  if (sel_ok(db_id)) scan_types(db_id->sel_id->signal, node, machine, group, text, empty);
}

// Tells whether the selected signals could form one group: they must agree in iob type and
// attributes, and together have at least 2 and at most WED_MAX_GROUP_MEMBERS members.
int wed_b_sel_is_group(wed_db_id db_id, sca_handle scf_handle) {
  if (!sel_ok(db_id) || db_id->sel_id->signal == nullptr) return 0;
  // Once this request is granted, it must be matched by wed_end_request_read_scf. That is why the
  // loop below leaves with break and never with return.
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  bool possible = true;
  bool have_reference = false;
  std::int32_t iob = 0;
  std::int32_t node_type = 0;
  int bits = 0;
  // A node (or a group's first member) must agree with the first one counted.
  auto agree = [&](const scf_node_info& info) {
    if (!have_reference) {
      have_reference = true;
      iob = info.iob_type;
      node_type = info.attributes;
      return true;
    }
    return info.iob_type == iob && info.attributes == node_type;
  };
  wed_group_record group_record;
  wed_group_record* group = &group_record;
  for (const wed_sel_signal* s = db_id->sel_id->signal; s != nullptr && possible; s = s->next) {
    if (s->dsp_type == WED_NODE_ITEM) {
      scf_node_info info{};
      if (sca_get_node_info(scf_handle, s->id, &info) != SCA_OK || info.attributes == WED_MACHINE_ITEM ||
          !agree(info)) {
        possible = false;
        break;
      }
      ++bits;
    } else if (s->dsp_type == WED_GROUP_ITEM) {
      int found = 0;
      group->info = scf_group_info{};
      // Resetting info has also wiped its pointer to the member buffer, so it has to be set again
      // before each read.
      group->info.members = group->members;
      // A group that can't be read (none, or more than 256 members) can't be
      // part of a new group: the answer is no.
      if (sca_get_group_info(scf_handle, s->id, WED_MAX_GROUP_MEMBERS, &group->info, &found) != SCA_OK ||
          group->count() < 1) {
        possible = false;
        break;
      }
      scf_node_info info{};
      // The first member stands for the whole group; the other members are not compared.
      if (sca_get_node_info(scf_handle, group->members[0], &info) != SCA_OK || !agree(info)) {
        possible = false;
        break;
      }
      bits += group->count();
    } else if (s->dsp_type != WED_EMPTY_ITEM) {
      // Empty rows are skipped without being counted; any other type rules out a group.
      possible = false;
    }
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  // One node alone gives 1 bit and the answer 0, while a node plus a group of 4 gives 5 and the
  // answer 1.
  return possible && bits > 1 && bits <= WED_MAX_GROUP_MEMBERS ? 1 : 0;
}

// A waveform takes precedence over a signal. type and id are written on success and must not be
// null; start and end may be null, and are written only when both are given.
int wed_b_sel_get_first_node_or_group_info(wed_db_id db_id, sca_handle, sca_time* start, sca_time* end, int* type,
                                           std::uint16_t* id) {
  if (db_id == WED_NULL_INST || db_id->sel_id == nullptr) return 0;
  const wed_sel_inst& sel = *db_id->sel_id;
  sca_time s = 0;
  sca_time e = 0;
  if (sel.waveform != nullptr) {
    *type = sel.waveform->dsp_type;
    *id = sel.waveform->id;
    s = sel.waveform->start_time;
    e = sel.waveform->end_time;
  } else if (sel.signal != nullptr) {
    *type = sel.signal->dsp_type;
    *id = sel.signal->id;
    // A signal entry has no times of its own, so the document's range is used.
    s = db_id->start_time;
    e = db_id->end_time;
  } else {
    return 0;
  }
  if (start != nullptr && end != nullptr) {
    *start = s;
    *end = e;
    // Needed because waveform entries can hold their times in the dragged order, the later one
    // first.
    wed_u_gen_sort_start_end_time(start, end);
  }
  return 1;
}

int wed_b_sel_is_whole_waveform(wed_db_id db_id, sca_handle) {
  if (!sel_ok(db_id) || db_id->sel_id->waveform == nullptr) return 0;
  // Looks at the first waveform only, and both ends must match exactly; the same range stored in
  // reverse answers 0.
  const wed_sel_wave& w = *db_id->sel_id->waveform;
  return w.start_time == db_id->start_time && w.end_time == db_id->end_time ? 1 : 0;
}

int wed_b_sel_is_nodename_at_row(wed_db_id db_id, sca_handle, int row) {
  if (!sel_ok(db_id)) return 0;
  for (const wed_sel_name* n = db_id->sel_id->name; n != nullptr; n = n->next)
    if (n->row == row) return 1;
  return 0;
}

int wed_b_sel_is_marker_sel(wed_db_id db_id, sca_time time, int kind) {
  if (db_id == WED_NULL_INST || db_id->sel_id == nullptr) return 0;
  // Times are compared exactly, without tolerance, so the caller has to pass the marker's own time
  // and not one close to it.
  for (const wed_sel_marker* m = db_id->sel_id->marker; m != nullptr; m = m->next)
    if (m->type == kind && m->start_time == time) return 1;
  return 0;
}

int wed_b_sel_is_object_sel(HWND window, int obj_type, int row, sca_time time, sca_time hit_time) {
  wed_db_id db_id = wed_c_inst_get_db_id(window);
  wed_dsp_inst* dsp_id = wed_c_inst_get_dsp_id(window);
  if (db_id == WED_NULL_INST || db_id->sel_id == nullptr) return 0;
  const wed_sel_inst& sel = *db_id->sel_id;
  const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
  // The list to search follows from obj_type. Kind 12 is accepted for signals and for waveforms,
  // but this branch returns either way, so waveforms are tried for it only when no signal is
  // selected.
  if ((obj_type == 1 || obj_type == 2 || obj_type == 3 || obj_type == 12) && sel.signal != nullptr) {
    for (const wed_sel_signal* s = sel.signal; s != nullptr; s = s->next)
      if (s->row == row) return 1;
    return 0;
  }
  if (obj_type == 11 && sel.text != nullptr) {
    sca_time begin = hit_time;
    // A text entry stores the time at which its text begins, while hit_time may lie anywhere
    // inside the text. It is therefore turned into the begin time before the comparison.
    wed_d_text_warea_calc_begin_time(dsp_id, row, id, &begin);
    for (const wed_sel_text* t = sel.text; t != nullptr; t = t->next)
      if (t->row == row && t->start_time == begin) return 1;
    return 0;
  }
  if ((obj_type == 6 || obj_type == 8 || obj_type == 9 || obj_type == 10 || obj_type == 12) &&
      sel.waveform != nullptr) {
    const int type = wed_b_dsp_get_dsp_type(db_id, row);
    // Waveform entries carry no row, so they are matched by type and id; an item shown on two rows
    // matches on both. Both ends belong to the interval: 200 to 500 includes 200 and 500.
    for (const wed_sel_wave* w = sel.waveform; w != nullptr; w = w->next)
      if (w->dsp_type == type && w->id == id && w->start_time <= time && w->end_time >= time) return 1;
    return 0;
  }
  // Kinds 17 and 19 go through the same marker search and differ only in the marker type they ask
  // for.
  if (obj_type == 17) return wed_b_sel_is_marker_sel(db_id, time, 2);
  if (obj_type == 19) return wed_b_sel_is_marker_sel(db_id, time, SCA_MARKER_SEPARATOR);
  return 0;
}

namespace {

// The nearest change before (1) or after (2) time over the items of a list.
template <class Entry>
void nearest_change(wed_db_id db_id, sca_handle scf_handle, const Entry* e, int direction, sca_time time,
                    sca_time* result) {
  *result = direction == WED_PREV_CHANGE ? db_id->start_time : db_id->end_time;
  // The result starts at the document's start or end time, and this limit is what the caller gets
  // when no item has a change in that direction.
  for (; e != nullptr; e = e->next) {
    // Preset to time itself, so that an item for which the call leaves it alone fails the strict
    // comparisons below and doesn't count.
    sca_time change = time;
    if (e->dsp_type == WED_NODE_ITEM || e->dsp_type == WED_MACHINE_ITEM)
      wed_b_node_get_change(db_id, scf_handle, e->id, direction, time, &change);
    else if (e->dsp_type == WED_GROUP_ITEM)
      wed_b_grp_get_change(db_id, scf_handle, e->id, direction, time, &change);
    else
      continue;
    // Keeps the change closest to time. Searching backwards from 100, changes at 40 and 70 give
    // 70; searching forwards, changes at 130 and 160 give 130. A change exactly at 100 is ignored,
    // so repeated steps move on.
    if (direction == WED_PREV_CHANGE ? (change > *result && change < time) : (change < *result && change > time))
      *result = change;
  }
}

}  // namespace

void wed_b_sel_find_next_wave_trans(wed_db_id db_id, sca_handle scf_handle, int direction, sca_time time,
                                    sca_time* result) {
  // *result is left untouched when the document or its selection is missing.
  if (sel_ok(db_id)) nearest_change(db_id, scf_handle, db_id->sel_id->waveform, direction, time, result);
}

void wed_b_sel_find_next_sig_trans(wed_db_id db_id, sca_handle scf_handle, int direction, sca_time time,
                                   sca_time* result) {
  // The same search over the selected signal rows; the selected waveforms play no part in it.
  if (sel_ok(db_id)) nearest_change(db_id, scf_handle, db_id->sel_id->signal, direction, time, result);
}

