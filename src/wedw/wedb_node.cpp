// The waveform of one node: levels and changes at a time, level changes,
// inversion, cutting an interval into a transition list and inserting lists
// back, aligning to the grid and growing or shrinking an interval, the group
// row of a node and the check of a new node name.

#include <cstring>
#include <vector>

#include "genlib/ge_string.h"
#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

namespace {

// Edits work on a node's channel as a series of runs, each a duration and a level. An interval is
// copied into a list of fixed-size blocks, the list is reshaped, the old interval is deleted and
// the list goes back in through wed_b_node_add_transition_list_to_scf, which checks the room left
// in the channel. A null run reference means that the channel has no run at that time, and its
// level then reads as X. Lists belong to the caller, who frees them with
// wed_b_node_free_transition_list.
constexpr const char* kUnit = "wedbnode";

bool doc_and_handle(wed_db_id db_id, sca_handle scf_handle) {
  return WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(scf_handle != WED_NULL_SCF, kUnit);
}

// This and run_level read through the reference, so rule out a null one first.
sca_time run_length(sca_trans_ref ref) { return sca_trans_at(ref).duration(); }
std::int16_t run_level(sca_trans_ref ref) { return sca_trans_at(ref).level; }

// Whether `length` inserted into the node at `at` keeps its waveform within
// the longest time a channel file holds; a waveform that would run past it
// is refused as a paste that does not fit, before the channel file sees it.
bool insertion_fits(sca_handle scf_handle, std::uint16_t node_id, sca_time at, sca_time length) {
  sca_trans_ref ref;
  sca_time start = 0;
  // Seeking the longest possible time finds the end of the waveform. If the seek fails the answer
  // is true, which leaves it to the insertion itself to report the error.
  if (sca_goto_transition(scf_handle, node_id, SCA_TIME_MAX, &ref, &start) != SCA_OK) return true;
  sca_time end = ref ? start + run_length(ref) : start;
  // An insertion beyond the present end counts from its own position, not from the end of the
  // channel.
  if (at > end) end = at;
  // Compares with the room left instead of adding, so the sum cannot overflow. If the longest time
  // were 1000 and the waveform ended at 900, a length of 100 would fit and 101 would be refused.
  if (end <= SCA_TIME_MAX && length <= SCA_TIME_MAX - end) return true;
  wed_u_err_ask_user(WED_ERR_NO_ROOM);
  return false;
}

// The length of `count` runs, or more than SCA_TIME_MAX.
sca_time runs_length(const scf_transition* runs, int count) {
  // Adding stops at the first sum above SCA_TIME_MAX. Such a result is good for a comparison but
  // is not the true length.
  sca_time total = 0;
  for (int i = 0; i < count && total <= SCA_TIME_MAX; ++i) total += runs[i].duration();
  return total;
}

// Replaces [start, end) of the node by the list.  A deletion the channel
// file refuses leaves the node as it was (and counts as done).
int replace_interval(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start, sca_time end,
                     wed_trans_list list) {
  if (sca_delete_transitions(scf_handle, node_id, start, end) != SCA_OK) return 1;
  return wed_b_node_add_transition_list_to_scf(db_id, scf_handle, node_id, start, list, 1);
}

// The grid of the document, or 0 after the message when it is 0.
sca_time grid_of(wed_db_id db_id) {
  // Starts at 0 so that a grid that is not filled in is treated as a zero grid. Callers divide by
  // the result and must stop on 0.
  sca_time grid = 0;
  wed_b_env_get_grid_size(db_id, &grid);
  if (grid == 0) wed_u_err_ask_user(WED_ERR_BAD_TIME, "0");
  return grid;
}

// Rounds to the nearest grid line, halves upwards: with a grid of 10, 14 becomes 10 and 15 becomes
// 20. The grid must not be 0.
sca_time snapped(sca_time t, sca_time grid) { return ((wed_time_add(t, grid / 2) / grid) * grid) & SCA_TIME_MAX; }

// Appends a run to an aligned list, lengthening the block's last run when it
// has the same level.
bool append_aligned(wed_trans_list list, sca_time length, std::int16_t level) {
  wed_trans_block* last = list;
  while (last->next != nullptr) last = last->next;
  // Equal neighbours arise when alignment drops a short run between them: 0, a brief 1 and 0 again
  // become a single run of 0.
  if (last->count > 0 && last->runs[last->count - 1].level == level) {
    scf_transition& r = last->runs[last->count - 1];
    r.set_duration(r.duration() + length);
    // The block's total must follow its runs, because the insertion uses it to advance the time.
    last->total += length;
    return true;
  }
  return wed_b_node_append_run(list, length, level) == 1;
}

// Returns 0 whether or not it reports, so a failing check can return this call directly.
int report_name(int report, int err_code, const char* name) {
  if (report) wed_u_err_ask_user(err_code, name);
  return 0;
}

// The part of a name up to and including its first "]" (cut into head).
void bracket_head(const char* name, char* head) {
  int position = 0;
  const int has_bracket = wed_u_gen_find_right_bracket_in_name(name, &position);
  // For d[3]x the head is d[3]. The buffer must hold the whole name and a terminator; the caller
  // has checked the length against WED_MAX_NAME before.
  const int n = has_bracket ? position + 1 : position;
  std::memcpy(head, name, static_cast<std::size_t>(n));
  head[n] = '\0';
}

}  // namespace

// --- Levels and changes --------------------------------------------------------------------

int wed_b_node_get_level_at_time(wed_db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time time,
                                 std::int16_t* level) {
  sca_trans_ref ref;
  sca_time start = 0;
  // A failed seek returns 0 and leaves *level unchanged, whereas a time without a run succeeds and
  // gives X.
  if (sca_goto_transition(scf_handle, node_id, time, &ref, &start) != SCA_OK) return 0;
  *level = ref ? run_level(ref) : WED_LEVEL_X;
  return 1;
}

int wed_b_node_get_trans_at_time(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time time,
                                 wed_node_cursor* cursor) {
  if (!doc_and_handle(db_id, scf_handle)) return 0;
  // The cursor pairs a run with its start time; the change functions below need both, and they are
  // good only after a return of 1.
  return sca_goto_transition(scf_handle, node_id, time, &cursor->ref, &cursor->start) == SCA_OK ? 1 : 0;
}

void wed_b_node_get_next_change(wed_db_id db_id, sca_handle scf_handle, const wed_node_cursor* cursor,
                                sca_time* out) {
  // The next change is the end of the current run: one that starts at 300 and lasts 200 gives 500.
  // Without a run it is the end of the document.
  if (!doc_and_handle(db_id, scf_handle)) return;
  *out = cursor->ref ? wed_time_add(cursor->start, run_length(cursor->ref)) : db_id->end_time;
}

void wed_b_node_get_prev_change(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                const wed_node_cursor* cursor, sca_time time, sca_time* out) {
  if (!doc_and_handle(db_id, scf_handle)) return;
  // Past the channel's last run there is no current run to step back from, so the run one unit
  // earlier supplies the change. At time 0 *out stays as the caller set it.
  if (!cursor->ref) {
    wed_node_cursor before;
    if (time > 0 && wed_b_node_get_trans_at_time(db_id, scf_handle, node_id, time - 1, &before)) *out = before.start;
    return;
  }
  // Standing exactly on a change means going back one run. With runs from 0 to 300 and 300 to 500,
  // time 300 gives 0, while time 400 gives 300.
  if (cursor->start == time) {
    const sca_trans_ref prev = sca_previous_transition(cursor->ref);
    *out = prev ? wed_time_sub(cursor->start, run_length(prev)) : db_id->start_time;
    return;
  }
  *out = cursor->start;
}

void wed_b_node_get_change(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int direction,
                           sca_time time, sca_time* out) {
  *out = time;
  wed_node_cursor cursor;
  // *out already holds the given time, so a failed seek means no movement.
  if (!wed_b_node_get_trans_at_time(db_id, scf_handle, node_id, time, &cursor)) return;
  if (direction == WED_PREV_CHANGE)
    wed_b_node_get_prev_change(db_id, scf_handle, node_id, &cursor, time, out);
  else if (direction == WED_NEXT_CHANGE)
    wed_b_node_get_next_change(db_id, scf_handle, &cursor, out);
  else
    wed_u_err_must(")");
}

int wed_b_node_string_to_value(wed_db_id, sca_handle scf_handle, const char* text, std::int16_t* level) {
  // The single characters are tried before the aliases, so an alias named 1 or x cannot replace
  // the built-in level.
  if (text[0] != '\0' && text[1] == '\0') {
    switch (text[0]) {
      case '0': *level = WED_LEVEL_0; return 1;
      case '1': *level = WED_LEVEL_1; return 1;
      case 'X': case 'x': *level = WED_LEVEL_X; return 1;
      case 'Z': case 'z': *level = WED_LEVEL_Z; return 1;
      default: break;
    }
  }
  // Other texts, including other single characters, are looked up as aliases in the channel file.
  // Empty text is not looked up and fails.
  std::int32_t value = 0;
  if (text[0] != '\0' && sca_node_value_from_alias(scf_handle, text, &value) == SCA_OK) {
    *level = static_cast<std::int16_t>(value);
    return 1;
  }
  *level = -1;
  return 0;
}

// --- Edits -------------------------------------------------------------------------------------

int wed_b_node_change_level(wed_db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start, sca_time end,
                            std::int16_t level, int overwrite) {
  // Overwriting deletes the interval first and then inserts a run of the same length, so what
  // follows keeps its place. Without it the run is just inserted and lengthens the waveform.
  if (overwrite && sca_delete_transitions(scf_handle, node_id, start, end) != SCA_OK) return 0;
  const scf_transition run = sca_transition(wed_time_sub(end, start), level);
  return sca_insert_transitions(scf_handle, &run, 1, node_id, start) == SCA_OK ? 1 : 0;
}

int wed_b_node_invert(wed_db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start, sca_time end) {
  // One edit of the channel library exchanges 0 and 1 over the interval,
  // copying each run once straight into the new pages; a channel that ends
  // inside the interval is X to its end.  A channel, interval or lock the
  // edit cannot take leaves the waveform as it is and the row counts as
  // done; a start past the file's end or a lack of memory fails the row.
  switch (sca_exchange_levels(scf_handle, node_id, start, end, WED_LEVEL_0, WED_LEVEL_1)) {
    case SCA_OK:
    case SCA_NO_NODE:
    case SCA_BAD_INTERVAL:
    case SCA_LOCKED:
    case SCA_INTERNAL:
      return 1;
    default:
      return 0;
  }
}

// The list functions rely on a new block having no runs, a total of 0 and no successor.
wed_trans_block* wed_b_node_alloc_transition() { return wed_u_mem_new<wed_trans_block>(); }

void wed_b_node_free_transition_list(wed_trans_list* list) {
  while (*list != nullptr) {
    // The successor is read before the block that holds it is freed. The caller's pointer ends up
    // null, and a null list is accepted.
    wed_trans_block* next = (*list)->next;
    wed_u_mem_free(list);
    *list = next;
  }
}

int wed_b_node_append_run(wed_trans_list list, sca_time length, std::int16_t level) {
  wed_trans_block* last = list;
  while (last->next != nullptr) last = last->next;
  // Only the last block can have room, so a full one gets a successor. If that allocation fails,
  // the list is unchanged and still belongs to the caller.
  if (last->count == WED_TRANS_BLOCK_RUNS) {
    last->next = wed_b_node_alloc_transition();
    if (last->next == nullptr) return 0;
    last = last->next;
  }
  last->runs[last->count++] = sca_transition(length, level);
  // total covers this block's runs, not the whole list.
  last->total += length;
  return 1;
}

int wed_b_node_convert_scf_to_transition_list(wed_db_id, sca_handle scf_handle, std::uint16_t node_id,
                                              sca_time start, sca_time end, wed_trans_list* list) {
  *list = wed_b_node_alloc_transition();
  if (*list == nullptr) return 0;
  sca_trans_ref ref;
  sca_time run_start = 0;
  // Nothing at the start still counts as success and gives a list of one empty block, which the
  // caller must free.
  if (sca_goto_transition(scf_handle, node_id, start, &ref, &run_start) != SCA_OK || !ref) return 1;
  bool ok = true;
  sca_time pos = start;
  // Runs go on at the list's last block: the walk from the head would make
  // long waveforms quadratic.
  wed_trans_block* tail = *list;
  // The append may chain a new block, so the tail moves on afterwards and the next call starts
  // there.
  auto append = [&tail](sca_time length, std::int16_t level) {
    const bool appended = wed_b_node_append_run(tail, length, level) == 1;
    while (tail->next != nullptr) tail = tail->next;
    return appended;
  };
  // The start lies inside a run, so just the rest of it is taken, cut at end if the run goes
  // further. For a run from 0 to 300 and an interval from 100 to 500 this appends 200 and goes on
  // at 300.
  if (run_start < start) {
    const sca_time run_end = run_start + run_length(ref);
    pos = run_end < end ? run_end : end;
    ok = append(pos - start, run_level(ref));
    run_start = run_end;
    ref = sca_next_transition(ref);
  }
  // Takes the runs that end within the interval whole. Length and level are read before ref moves
  // to the next run.
  while (ok && pos < end && ref && run_start + run_length(ref) <= end) {
    ok = append(run_length(ref), run_level(ref));
    pos = run_start += run_length(ref);
    ref = sca_next_transition(ref);
  }
  // Fills the remainder, so the list's length equals the interval: a run from 300 to 600 with an
  // end of 500 contributes 200, and a channel that has ended contributes X.
  if (ok && pos < end) ok = append(end - pos, ref ? run_level(ref) : WED_LEVEL_X);
  if (ok) return 1;
  // Frees the partial list and nulls the caller's pointer, so there is nothing to release after a
  // return of 0.
  wed_b_node_free_transition_list(list);
  return 0;
}

int wed_b_node_add_transition_list_to_scf(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                          sca_time time, wed_trans_list list, int repeat) {
  if (list == nullptr) return 1;
  // A repeated list of one block is handed to the channel library as a pattern, in a single call.
  if (list->next == nullptr && repeat >= 2) {
    const sca_time once = runs_length(list->runs, list->count);
    const auto times = static_cast<sca_time>(repeat);
    // The division tests whether the product would exceed the limit before it is formed.
    // SCA_TIME_MAX + 1 then stands for any length that is too long.
    const bool too_long = once > SCA_TIME_MAX || (once != 0 && times > SCA_TIME_MAX / once);
    if (!insertion_fits(scf_handle, node_id, time, too_long ? SCA_TIME_MAX + 1 : once * times)) return 0;
    return sca_insert_repeated_pattern(scf_handle, list->runs, static_cast<std::size_t>(list->count), node_id, time,
                                       static_cast<std::size_t>(repeat)) == SCA_OK
               ? 1
               : 0;
  }
  // A list of several blocks goes in one insertion a repeat while the whole
  // repeat starts and ends before the document's end; the last one block by
  // block, stopping at the end.
  sca_time total = 0;
  std::vector<scf_transition> runs;
  // A single block skips this and leaves runs empty, which sends it to the block loop below.
  if (list->next != nullptr) {
    for (const wed_trans_block* b = list; b != nullptr; b = b->next) {
      runs.insert(runs.end(), b->runs, b->runs + b->count);
      total = wed_time_add(total, b->total);
    }
  }
  for (int r = 0; r < repeat; ++r) {
    // With the document's end at 1000 and a list of 400 inserted at 0, the repeats at 0 and 400 go
    // in whole; the third would end at 1200 and is inserted block by block.
    if (!runs.empty() && wed_time_add(time, total) < db_id->end_time) {
      if (!insertion_fits(scf_handle, node_id, time, runs_length(runs.data(), static_cast<int>(runs.size()))) ||
          sca_insert_transitions(scf_handle, runs.data(), runs.size(), node_id, time) != SCA_OK)
        return 0;
      time = wed_time_add(time, total);
      continue;
    }
    for (const wed_trans_block* b = list; b != nullptr; b = b->next) {
      // An empty block is passed over, since there is nothing to insert.
      if (b->count > 0 && (!insertion_fits(scf_handle, node_id, time, runs_length(b->runs, b->count)) ||
                           sca_insert_transitions(scf_handle, b->runs, static_cast<std::size_t>(b->count), node_id,
                                                  time) != SCA_OK))
        return 0;
      time = wed_time_add(time, b->total);
      // Tested after the insertion, so the block that reaches the end goes in whole, and the
      // remaining blocks and repeats are dropped as a success.
      if (time >= db_id->end_time) return 1;
    }
  }
  return 1;
}

int wed_b_node_align_to_grid(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                             sca_time end) {
  // Tested before the list is built, so a zero grid costs no work and shows its message once.
  if (grid_of(db_id) == 0) return 0;
  wed_trans_list list = nullptr;
  if (!wed_b_node_convert_scf_to_transition_list(db_id, scf_handle, node_id, start, end, &list)) return 0;
  const int ok = wed_b_node_align_transition_list(db_id, scf_handle, node_id, start, end, list);
  wed_b_node_free_transition_list(&list);
  return ok;
}

int wed_b_node_align_transition_list(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                     sca_time end, wed_trans_list list) {
  const sca_time grid = grid_of(db_id);
  if (grid == 0) return 0;
  wed_trans_list out = wed_b_node_alloc_transition();
  if (out == nullptr) return 0;
  sca_time boundary = snapped(start, grid);
  sca_time e = start;
  bool ok = true;
  for (const wed_trans_block* b = list; ok && b != nullptr; b = b->next) {
    for (int i = 0; ok && i < b->count; ++i) {
      // e adds up the original durations and is snapped afresh for each run, so rounding does not
      // pile up along the waveform.
      e = wed_time_add(e, b->runs[i].duration());
      const sca_time s = snapped(e, grid);
      if (s < boundary + grid) continue;  // too short after snapping: its time goes to the next run
      // With a grid of 10, start 0 and runs of 12, 2 and 16, the ends 12, 14 and 30 snap to 10, 10
      // and 30. The first run becomes 10 long, the second is dropped and the third gets 20.
      ok = append_aligned(out, s - boundary, b->runs[i].level);
      boundary = s;
    }
  }
  const int result = ok ? replace_interval(db_id, scf_handle, node_id, start, end, out) : 0;
  wed_b_node_free_transition_list(&out);
  return result;
}

int wed_b_node_grow_shrink(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                           sca_time end, sca_time new_start, sca_time new_end) {
  wed_trans_list list = nullptr;
  if (!wed_b_node_convert_scf_to_transition_list(db_id, scf_handle, node_id, start, end, &list)) return 0;
  // The list is rescaled in place by this call, so it no longer describes the old interval
  // afterwards.
  const int ok = wed_b_node_fit_wave_in_interval(db_id, scf_handle, node_id, start, end, list, new_start, new_end);
  wed_b_node_free_transition_list(&list);
  return ok;
}

int wed_b_node_fit_wave_in_interval(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, sca_time start,
                                    sca_time end, wed_trans_list list, sca_time new_start, sca_time new_end) {
  const sca_time old_length = wed_time_sub(end, start);
  const sca_time new_length = wed_time_sub(new_end, new_start);
  for (wed_trans_block* b = list; b != nullptr; b = b->next) {
    // The total is rebuilt with the new durations, as the insertion advances by it.
    b->total = 0;
    for (int i = 0; i < b->count; ++i) {
      // The 128-bit product keeps a long duration times a long interval from overflowing before
      // the division. Shrinking 400 to 100 turns a run of 200 into 50.
      const unsigned __int128 product = static_cast<unsigned __int128>(b->runs[i].duration()) * new_length;
      sca_time length = old_length != 0 ? static_cast<sca_time>(product / old_length) & SCA_TIME_MAX : 0;
      // A run scaled down to nothing keeps one unit, so no level change disappears: 3 units shrunk
      // from 400 to 100 divide to 0 and become 1.
      if (length == 0) length = 1;
      b->runs[i].set_duration(length);
      b->total += length;
    }
  }
  // A refused deletion leaves the waveform untouched and counts as done, as in replace_interval.
  if (sca_delete_transitions(scf_handle, node_id, start, end) != SCA_OK) return 1;
  // Growing to the left takes the needed time from the front of the document. Moving the start
  // from 500 to 300 removes 200 there, so what stood before the interval now ends at 300, where
  // the list goes in.
  if (new_start < start &&
      sca_delete_transitions(scf_handle, node_id, db_id->start_time, db_id->start_time + (start - new_start)) != SCA_OK)
    return 0;
  return wed_b_node_add_transition_list_to_scf(db_id, scf_handle, node_id, new_start, list, 1);
}

// --- Groups and names --------------------------------------------------------------------------

int wed_b_node_in_group(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int* row) {
  const int rows = wed_b_env_get_dsp_rows(db_id);
  // *row is input as well: a positive value is the first row examined, so continuing after a hit
  // means passing that row plus one. If no group holds the node, *row keeps its value.
  for (int r = *row > 0 ? *row : WED_FIRST_ROW; r <= rows; ++r) {
    if (wed_b_dsp_get_dsp_type(db_id, r) != WED_GROUP_ITEM) continue;
    wed_group_record g;
    // A group record that cannot be read is skipped, and the search goes on with the next row.
    if (!g.read(scf_handle, wed_b_dsp_get_id(db_id, r))) continue;
    for (int m = 0; m < g.count(); ++m) {
      if (g.members[m] == node_id) {
        *row = r;
        return 1;
      }
    }
  }
  return 0;
}

int wed_b_node_is_valid_node_name(wed_db_id, sca_handle scf_handle, const char* name, int iob_type, int node_type,
                                  std::uint16_t own_id, int accept_existing, int report, int allow_empty) {
  if (name[0] == '\0' && !allow_empty) {
    if (report) wed_u_err_ask_user(WED_ERR_NAME_REQUIRED);
    return 0;
  }
  std::uint16_t id = 0;
  int found = 0;
  if (sca_find_node(scf_handle, name, iob_type, 0, &id, &found) != SCA_OK) return 0;
  // A node may keep its own name: a match whose id is own_id is not a conflict.
  if (found && !accept_existing && id != own_id) return report_name(report, WED_ERR_NAME_USED, name);
  // This length test must stay ahead of the parsing below, which copies the name into fixed
  // buffers.
  if (std::strlen(name) > WED_MAX_NAME || !wed_b_util_has_valid_name_chars(name))
    return report_name(report, WED_ERR_BAD_NODE_NAME, name);
  // Machine names and names without brackets need no index check.
  if (node_type == WED_MACHINE_ITEM || std::strpbrk(name, "[]") == nullptr) return 1;
  char head[WED_NAME_SIZE];
  char base[WED_NAME_SIZE];
  char msb[WED_INDEX_TEXT_SIZE];
  char lsb[WED_INDEX_TEXT_SIZE];
  bracket_head(name, head);
  int position = 0;
  int result = 0;
  wed_u_gen_parse_name(head, &position, &result, base, msb, lsb);
  if (result == WED_PARSE_ERROR) return report_name(report, WED_ERR_BAD_NODE_NAME, name);
  // A range whose two ends are the same text passes, as does any range when existing names are
  // accepted.
  if (result == WED_PARSE_RANGE && std::strcmp(msb, lsb) != 0 && !accept_existing) {
    if (report) wed_u_err_ask_user(WED_ERR_NODE_RANGE);
    return 0;
  }
  return 1;
}

// Each cursor moves forward to the run that covers the time and stays there for the next call, so
// successive calls must pass times that do not go back. This saves a fresh seek for every sample.
void wed_u_gen_get_value_from_trans(sca_time time, int count, wed_node_cursor* cursors, std::int16_t* levels) {
  for (int i = 0; i < count; ++i) {
    wed_node_cursor& c = cursors[i];
    while (c.ref) {
      const sca_time end = c.start + run_length(c.ref);
      // A run that ends past SCA_TIME_MAX is reported and ends the walk, and its own level is the
      // one returned.
      if (end > SCA_TIME_MAX) {
        wed_u_err_must("*");
        break;
      }
      // A run does not include its end: with runs from 0 to 300 and 300 to 500, time 300 belongs
      // to the second.
      if (time < end) break;
      c.start = end;
      c.ref = sca_next_transition(c.ref);
    }
    levels[i] = c.ref ? run_level(c.ref) : WED_LEVEL_X;
  }
}
