// Delete: waveform intervals cut out of their rows (the rest closing the
// gap), whole signal rows with the channels, groups and text lines that no
// other row shows, markers, comment texts, and characters of a node name
// being edited in place.

#include <algorithm>
#include <cstring>

#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"
#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

namespace {

// Carries out the delete commands on the channel file, the display table and the name edit buffer.
// File edits run inside wed_with_edit_lock, with the work itself in the *_from_scf functions or in
// a lambda, so those functions expect the lock to be held already. Signal deletion first takes the
// selected rows out of the display table and only then asks, through shown_elsewhere, whether a
// channel or group still appears in a remaining row. The selection list drives the loops and is
// read again after the rows are gone. The name editing functions touch only the entry's buffer and
// caret and take no lock.
constexpr const char* kUnit = "wedbdel";

// Removes [start, end) of a text line: a blank string keeps the line at the
// document end, the strings inside the interval go, later ones stay.
void delete_text_interval(wed_db_id db_id, sca_handle scf_handle, std::uint16_t line, sca_time start, sca_time end) {
  // The blank string is written before anything is deleted, so the line has a string at the
  // document end throughout. An existing string there is changed rather than added a second time.
  const sca_time doc_end = db_id->end_time;
  char text[WED_NAME_SIZE];
  if (sca_get_text_string(scf_handle, line, doc_end, text, sizeof text) == SCA_OK)
    sca_change_text_string(scf_handle, line, " ", doc_end);
  else
    sca_add_text_string(scf_handle, line, " ", doc_end);
  // A string exactly at the start is removed on its own, before the loop looks for later ones. If
  // the start is the document end, the delete is skipped, as it would take away the blank string
  // just written.
  if (start != doc_end && sca_get_text_string(scf_handle, line, start, text, sizeof text) == SCA_OK)
    sca_delete_text_string(scf_handle, line, start);
  sca_time t = start;
  while (t < doc_end) {
    sca_time next = 0;
    int found = 0;
    if (sca_get_next_text_string(scf_handle, line, t, &next, text, sizeof text, &found) != SCA_OK || !found) break;
    // The end is exclusive: with an interval of 100 to 200, a string at 199 goes and one at 200
    // stays.
    if (next >= end) break;
    sca_delete_text_string(scf_handle, line, next);
    t = next;
  }
}

// Asks for a row of exactly this type. For WED_NODE_ITEM the search goes on into groups when no
// row matches, so a node can count as shown without a row of its own. Rows being deleted must
// already be out of the table, or they would be found here.
bool shown_elsewhere(wed_db_id db_id, sca_handle scf_handle, int type, std::uint16_t id) {
  int row = 0;
  return wed_b_dsp_find_signal(db_id, scf_handle, type, id, &row, 1) != 0;
}

}  // namespace

int wed_b_del_wave_from_scf(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  wed_sel_wave* first = wed_b_sel_get_first_waveform(db_id, scf_handle);
  if (first == nullptr) return 1;
  // The first selected waveform supplies the interval for all rows. Its two times may come in
  // either order, so they are sorted before use.
  sca_time start = first->start_time;
  sca_time end = first->end_time;
  wed_u_gen_sort_start_end_time(&start, &end);
  int result = 1;
  wed_group_record group;
  for (wed_sel_wave* w = first; w != nullptr && result; w = w->next) {
    switch (w->dsp_type) {
      case 0:
      case WED_EMPTY_ITEM: break;
      case WED_NODE_ITEM:
      case WED_MACHINE_ITEM:
        // An empty interval has no transitions to cut, so the call is left out and the row counts
        // as done.
        if (start != end && sca_delete_transitions(scf_handle, w->id, start, end) != SCA_OK) result = 0;
        break;
      case WED_GROUP_ITEM:
        if (!group.read(scf_handle, w->id)) {
          result = 0;
          break;
        }
        // A group has no transitions of its own here: the cut is made in each member node, and the
        // first failure ends both this loop and the outer one.
        for (int m = 0; m < group.count() && result && start != end; ++m)
          if (sca_delete_transitions(scf_handle, group.members[m], start, end) != SCA_OK) result = 0;
        break;
      case WED_TEXT_ITEM: delete_text_interval(db_id, scf_handle, w->id, start, end); break;
      default:
        wed_u_err_must(")");
        result = 0;
        break;
    }
  }
  if (result) {
    const wed_sel_area& a = db_id->sel_id->area;
    wed_b_inst_set_cmd_start_row(db_id, a.start_row);
    wed_b_inst_set_cmd_end_row(db_id, a.end_row);
    wed_b_inst_set_cmd_start_time(db_id, start);
    // The affected range runs to the document end, not to the end of the cut, because everything
    // after the cut moves when the gap closes.
    wed_b_inst_set_cmd_end_time(db_id, db_id->end_time);
  }
  // The waveform area is marked invalid after a failure too, since some rows may have been cut
  // before it.
  wed_b_sel_set_warea_valid(db_id, scf_handle, 0);
  return result;
}

int wed_b_del_waveform(wed_db_id db_id, sca_handle scf_handle) {
  // A refused lock deletes nothing and says so (0): the caller then records
  // no edit that Undo could take back.
  return wed_with_edit_lock(db_id, scf_handle, 0, [&] { return wed_b_del_wave_from_scf(db_id, scf_handle); });
}

int wed_b_del_grp_signal_from_scf(wed_db_id db_id, sca_handle scf_handle, int dsp_type, std::uint16_t group_id) {
  // Another row still shows this group, so the group and its members stay. That counts as success.
  if (shown_elsewhere(db_id, scf_handle, dsp_type, group_id)) return 1;
  auto* group = wed_u_mem_new<wed_group_record>();
  if (group == nullptr) return 0;
  // The members are read before the group is deleted, as the loop below needs their ids. The group
  // goes before its members are tested because the node search also looks into groups.
  if (group->read(scf_handle, group_id) && sca_delete_group(scf_handle, group_id) == SCA_OK) {
    for (int m = 0; m < group->count(); ++m) {
      const std::uint16_t id = group->members[m];
      // Both row types are checked, since a node can be shown either as a plain node or as a
      // state-machine node. Either one keeps it in the file.
      if (!shown_elsewhere(db_id, scf_handle, WED_NODE_ITEM, id) &&
          !shown_elsewhere(db_id, scf_handle, WED_MACHINE_ITEM, id))
        sca_delete_node(scf_handle, id);
    }
  }
  wed_u_mem_free(&group);
  return 1;
}

int wed_b_del_signal_from_scf(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  int none = 0;
  // The rows leave the table first, so that the searches below see only what remains. The zero
  // passed as row variable is no row to be moved along, so it stays unchanged.
  wed_b_dsp_delete_selected_rows(db_id, scf_handle, &none);
  int result = 1;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next) {
    switch (s->dsp_type) {
      case WED_NODE_ITEM:
      case WED_MACHINE_ITEM:
        if (!shown_elsewhere(db_id, scf_handle, s->dsp_type, s->id)) sca_delete_node(scf_handle, s->id);
        break;
      case WED_GROUP_ITEM: result = wed_b_del_grp_signal_from_scf(db_id, scf_handle, s->dsp_type, s->id); break;
      case WED_TEXT_ITEM: sca_delete_text_line(scf_handle, s->id); break;
      default: break;
    }
  }
  wed_b_dsp_save_dsp(db_id, scf_handle);
  // The row count is kept through the environment functions and the table is read back with it, so
  // the two are saved together.
  wed_b_env_save_env(db_id, scf_handle);
  return result;
}

int wed_b_del_signal(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  // Without a selected signal there is nothing to do: the result is 1 and no lock is requested.
  if (!wed_b_sel_is_signal(db_id, scf_handle)) return 1;
  return wed_with_edit_lock(db_id, scf_handle, 0, [&] { return wed_b_del_signal_from_scf(db_id, scf_handle); });
}

int wed_b_del_marker(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  const int result = wed_with_edit_lock(db_id, scf_handle, 0, [&] {
    for (wed_sel_marker* m = wed_b_sel_get_first_marker(db_id, scf_handle); m != nullptr; m = m->next)
      sca_delete_marker(scf_handle, m->type, m->start_time);
    return 1;
  });
  // The selected area is cleared even if the lock was refused; only the result, then 0, tells the
  // two cases apart.
  wed_b_asel_clear_area(db_id);
  return result;
}

int wed_b_del_text(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  const int result = wed_with_edit_lock(db_id, scf_handle, 0, [&] {
    wed_sel_text* first = wed_b_sel_get_first_text(db_id, scf_handle);
    const sca_time time = first != nullptr ? first->start_time : 0;
    for (wed_sel_text* t = first; t != nullptr; t = t->next) {
      wed_b_inst_set_cmd_start_row(db_id, t->row);
      wed_keep_blank_string(scf_handle, t->id, db_id->end_time);
      sca_delete_text_string(scf_handle, t->id, time);
    }
    return 1;
  });
  wed_b_asel_clear_area(db_id);
  return result;
}

int wed_b_del_sel_text(wed_db_id, sca_handle, wed_sel_name* entry) {
  if (entry->start_char == entry->end_char) return 0;
  const int length = static_cast<int>(std::strlen(entry->new_name));
  const int first = std::clamp(entry->start_char, 0, length);
  const int last = std::clamp(entry->end_char, first, length);
  // The move includes the terminating zero, hence the + 1. For "clock" with characters 1 to 3
  // selected, the 3 bytes from index 3 ("ck" and the zero) go to index 1, giving "cck".
  std::memmove(entry->new_name + first, entry->new_name + last, static_cast<std::size_t>(length - last + 1));
  // The selection collapses to a caret where the removed text began.
  entry->end_char = entry->start_char;
  return 1;
}

int wed_b_del_one_char(wed_db_id, sca_handle, wed_sel_name* entry, int direction) {
  char* name = entry->new_name;
  const int length = static_cast<int>(std::strlen(name));
  int at = -1;
  // Direction 1 removes the character before the caret and moves the caret back; direction 2
  // removes the one at the caret and leaves the caret alone. At the matching end of the name
  // nothing is removed and the result is 0.
  if (direction == 1 && entry->start_char > 0 && entry->start_char <= length) {
    at = entry->start_char - 1;
    --entry->start_char;
    --entry->end_char;
  } else if (direction == 2 && entry->start_char >= 0 && entry->start_char < length) {
    at = entry->start_char;
  }
  if (at < 0) return 0;
  // Moves the tail and its terminating zero down by one: in "abc" with at = 1, the two bytes "c"
  // and zero move to index 1, leaving "ac".
  std::memmove(name + at, name + at + 1, static_cast<std::size_t>(length - at));
  return 1;
}

int wed_b_del_sel_text_or_one_char(wed_db_id db_id, sca_handle scf_handle, int direction, int* changed) {
  *changed = 0;
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit) || !wed_b_sel_is_nodename(db_id, scf_handle)) return 1;
  wed_sel_name* entry = wed_b_sel_get_first_nodename(db_id, scf_handle);
  *changed = 1;
  // A selected range takes precedence. The single character is tried only when start and end
  // coincide, which is why wed_b_del_one_char can move both by one. The outcome goes into changed;
  // the return value is 1 either way.
  if (!wed_b_del_sel_text(db_id, scf_handle, entry)) *changed = wed_b_del_one_char(db_id, scf_handle, entry, direction);
  return 1;
}
