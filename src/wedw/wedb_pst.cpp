// Paste and Repeat: the clipboard channel file (the layout Copy writes)
// applied to the document.  Whole signals become new rows finding or
// creating their channels by name; comment texts replace the selected
// comments; waveforms go into a block of rows, replacing the selected
// interval or inserted at the anchor, once or `count` times.

#include <algorithm>
#include <cstring>
#include <vector>

#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"
#include "wedw/wed_scan.h"

namespace {

constexpr const char* kUnit = "wedbpst";
// Tag of the clipboard word that chooses between pasting whole signals (nonzero) and pasting
// waveforms or texts (zero). A clipboard without this tag is refused by read_tables.
constexpr std::uint16_t kWholeSignalTag = 259;

// The clipboard's tables: its rows 0..R and its whole-signal flag.
struct clp_tables {
  // Entry 0 is a placeholder and the rows proper start at index 1, so loops over this table run
  // from 1 to count() inclusive.
  std::vector<wed_dsp_entry> rows;  // R + 1 entries
  int whole_signal = 0;
  int count() const { return static_cast<int>(rows.size()) - 1; }
};

bool known_row_type(std::uint32_t type) {
  return type == 0 || type == WED_NODE_ITEM || type == WED_MACHINE_ITEM || type == WED_GROUP_ITEM ||
         type == WED_TEXT_ITEM || type == WED_EMPTY_ITEM;
}

// Reads and checks the clipboard's tables: false (nothing to paste) when a
// tag is missing or short, or when a row names something the clipboard file
// does not hold (a foreign row, an unreadable group).
bool read_tables(wed_db_id db_id, sca_handle clp, clp_tables* t) {
  wed_envir_tab env{};
  if (!wed_b_env_read_scf_to_table(db_id, clp, &env)) return false;
  // One entry more than the row count, so that clipboard row k sits at index k. With 3 rows the
  // table has 4 entries and count() gives 3.
  t->rows.assign(static_cast<std::size_t>(env.dsp_rows) + 1, wed_dsp_entry{});
  if (!wed_b_dsp_read_scf_to_table(clp, t->rows.data(), env.dsp_rows + 1)) return false;
  std::uint16_t word = 0;
  if (sca_read_user_tag_word(clp, kWholeSignalTag, 0, &word) == 0) return false;
  t->whole_signal = word;
  wed_group_record group;
  // This runs before an edit is requested, so a clipboard with a bad row is refused as a whole and
  // not halfway through a paste. Row types 0, text and empty carry no id check here; the paste
  // loops deal with a text line that holds no strings.
  for (int k = 1; k <= t->count(); ++k) {
    const wed_dsp_entry& e = t->rows[static_cast<std::size_t>(k)];
    if (!known_row_type(e.type)) return false;
    scf_node_info info{};
    if ((e.type == WED_NODE_ITEM || e.type == WED_MACHINE_ITEM) && sca_get_node_info(clp, e.id, &info) != SCA_OK)
      return false;
    if (e.type == WED_GROUP_ITEM && !group.read(clp, e.id)) return false;
  }
  return true;
}

// Each flag asks about one kind of selection, and the result is true if at least one of the asked
// kinds is selected. Callers pass true for the kinds that rule out their operation.
bool is_selected(wed_db_id db_id, sca_handle h, bool wave, bool signal, bool text, bool name, bool marker) {
  return (wave && wed_b_sel_is_wave(db_id, h)) || (signal && wed_b_sel_is_signal(db_id, h)) ||
         (text && wed_b_sel_is_text(db_id, h)) || (name && wed_b_sel_is_nodename(db_id, h)) ||
         (marker && wed_b_sel_is_marker(db_id, h));
}

// Length of `count` copies laid end to end: 100 units three times give 300. The product is formed
// in 128 bits and then cut to the bits of SCA_TIME_MAX, so an oversized result wraps and does not
// saturate. The cast needs a count that is not negative; Paste passes 1 and Repeat refuses counts
// below 1.
sca_time times_count(sca_time length, int count) {
  const unsigned __int128 product = static_cast<unsigned __int128>(length) * static_cast<unsigned>(count);
  return static_cast<sca_time>(product) & SCA_TIME_MAX;
}

// The area check and the row walk accept a clipboard entry on a target row
// of this type.  A text wave fits only a text row: on a node row it would be
// looked up as a channel of another kind.
bool entry_fits(int target_type, int entry_type) {
  switch (target_type) {
    // Blank entries (type 0 or empty) are accepted on a node row. They use up the row's place in
    // the list, and the paste then leaves that channel as it is. Group rows never get this far,
    // because the area check matches them member by member.
    case WED_NODE_ITEM: return entry_type != WED_MACHINE_ITEM && entry_type != WED_TEXT_ITEM;
    case WED_MACHINE_ITEM: return entry_type == WED_MACHINE_ITEM;
    case WED_TEXT_ITEM: return entry_type == WED_TEXT_ITEM;
    case WED_EMPTY_ITEM: return entry_type == WED_EMPTY_ITEM;
    case 0: return entry_type == 0;
    default: return false;
  }
}

}  // namespace

// --- Expanded wave list and checks -------------------------------------------------------------

int wed_p_pst_expand_clp_waveforms(wed_db_id, sca_handle, sca_handle clp, int rows, const wed_dsp_entry* clp_dsp_tab,
                                   std::vector<wed_pst_entry>* list) {
  // Entry 0 is a placeholder again, so the list is 1-based like the row table. Groups are
  // flattened into their members: a node row, a group of 3 and a text row give entries 1 to 5 and
  // a return value of 5.
  list->assign(1, wed_pst_entry{});
  wed_group_record group;
  for (int k = 1; k <= rows; ++k) {
    const wed_dsp_entry& e = clp_dsp_tab[k];
    if (e.type == WED_GROUP_ITEM) {
      if (!group.read(clp, e.id)) continue;
      for (int m = 0; m < group.count(); ++m) list->push_back({WED_NODE_ITEM, group.members[m]});
    } else {
      list->push_back({static_cast<int>(e.type), e.id});
    }
  }
  return static_cast<int>(list->size()) - 1;
}

// Walks the target rows and the list in step without changing anything. Returns 0 if an entry
// meets a row it cannot go into, 1 if the list ends on a row boundary, and 2 if it runs out inside
// a group. wed_b_pst_paste_waveform repeats this walk, so the two must consume entries in the same
// way.
int wed_b_pst_is_pasteable_area(wed_db_id db_id, sca_handle scf_handle, sca_handle, int start_row, int n,
                                const wed_pst_entry* list) {
  int i = 1;
  wed_group_record group;
  for (int row = start_row; i <= n; ++row) {
    const int target = wed_row_type(db_id, row);
    if (target == WED_GROUP_ITEM) {
      if (!group.read(scf_handle, wed_b_dsp_get_id(db_id, row))) {
        wed_u_err_must(")");
        return 0;
      }
      for (int m = 0; m < group.count(); ++m, ++i) {
        // Tested before the entry is read, since `i` may already be past the list. With n = 2 and
        // a group of 3, the third member finds i = 3 and the answer is 2; with a group of 2 the
        // loops end first and the answer is 1.
        if (i > n) return 2;
        if (list[i].type == WED_MACHINE_ITEM || list[i].type == WED_TEXT_ITEM) return 0;
      }
    } else {
      if (!entry_fits(target, list[i].type)) return 0;
      ++i;
    }
  }
  return 1;
}

// Compares the selected channels with the n expanded entries. A selected group counts by its
// members, so one node and a group of 3 make 4; a group that can't be read counts as one. With no
// wave selected there is nothing to compare and the answer is yes.
int wed_b_pst_is_equal_number_of_waves(wed_db_id db_id, sca_handle scf_handle, int n) {
  if (!wed_b_sel_is_wave(db_id, scf_handle)) return 1;
  int count = 0;
  wed_group_record group;
  for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db_id, scf_handle); w != nullptr; w = w->next)
    count += w->dsp_type == WED_GROUP_ITEM && group.read(scf_handle, w->id) ? group.count() : 1;
  return count == n ? 1 : 0;
}

// Returns 0 to refuse, 1 to paste everything, and 3 to paste but leave alone a group that the list
// would fill only in part. Questions to the user come in order: no room, differing counts, then
// the partly filled group.
int wed_b_pst_ok_to_paste_waveform(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int n,
                                   const wed_pst_entry* list) {
  if (is_selected(db_id, scf_handle, false, true, true, true, false)) return 0;
  // Must choose the same start row as wed_b_pst_paste_clp_wave does, or the check would cover
  // other rows than the paste writes to.
  const int start_row =
      wed_b_sel_is_wave(db_id, scf_handle) ? db_id->sel_id->area.start_row : wed_b_inst_get_anchor_row(db_id);
  const int area = wed_b_pst_is_pasteable_area(db_id, scf_handle, clp, start_row, n, list);
  if (area == 0) {
    wed_u_err_ask_user(WED_ERR_NO_ROOM);
    return 0;
  }
  if (!wed_b_pst_is_equal_number_of_waves(db_id, scf_handle, n) &&
      wed_u_err_ask_user(WED_ERR_COUNTS_DIFFER) != MSG_ANSWER_OK)
    return 0;
  if (area == 2) {
    const int answer = wed_u_err_ask_user(WED_ERR_PASTE_BEYOND);
    // Yes fills the first members of the last group, No skips that group, and any other answer
    // cancels the whole paste.
    return answer == MSG_ANSWER_YES ? 1 : answer == MSG_ANSWER_NO ? 3 : 0;
  }
  return 1;
}

// --- Channel transfer and text waves -------------------------------------------------------------

int wed_b_pst_paste_clp_trans_to_scf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                                     std::uint16_t clp_id, std::uint16_t target_id, int node_type, sca_time start,
                                     int count) {
  // This function owns the list. It takes in the clipboard's full interval, and once converted it
  // is freed below whether or not the later steps succeed.
  wed_trans_list list = nullptr;
  if (!wed_b_node_convert_scf_to_transition_list(db_id, clp, clp_id, clp_info.start_time, clp_info.end_time, &list))
    return 0;
  // Machine channels have their state levels mapped from the clipboard file to the document before
  // the list is added. If the mapping fails, nothing is added, but control still reaches the free.
  int ok = node_type != WED_MACHINE_ITEM || wed_map_state_levels(clp, scf_handle, list) ? 1 : 0;
  if (ok) ok = wed_b_node_add_transition_list_to_scf(db_id, scf_handle, target_id, start, list, count);
  wed_b_node_free_transition_list(&list);
  return ok;
}

// Keeps the distances between the strings but moves the first one to `start`: strings at 50 and 80
// pasted at 200 land at 200 and 230. Running out of strings counts as success, even if there were
// none at all.
int wed_b_pst_paste_clp_text_wave_to_scf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp,
                                         std::uint16_t clp_line, std::uint16_t target_line, sca_time start) {
  sca_time doc_start = 0;
  wed_b_inst_get_start_time(db_id, &doc_start);
  char text[WED_NAME_SIZE];
  sca_time at = doc_start;
  // A string exactly at the starting time is fetched separately, because the loop moves on with
  // "next" calls from `at`. `have` lets the first pass use that string without such a call.
  bool have = sca_get_text_string(clp, clp_line, at, text, sizeof text) == SCA_OK;
  bool first = true;
  sca_time first_time = 0;
  for (;;) {
    if (!have) {
      int found = 0;
      if (sca_get_next_text_string(clp, clp_line, at, &at, text, sizeof text, &found) != SCA_OK || !found) return 1;
    }
    have = false;
    if (first) first_time = at;
    first = false;
    const sca_time place = start + (at - first_time);
    // The document end is exclusive: with an end of 300, a string that would land at 300 is
    // dropped. `have` is already false here, so continuing fetches the next string.
    if (place >= db_id->end_time) continue;
    sca_error_code status = sca_add_text_string(scf_handle, target_line, text, place);
    // A string already standing at this time is replaced; the add alone would report it as
    // existing and the paste would fail.
    if (status == SCA_TEXT_STRING_EXISTS) status = sca_change_text_string(scf_handle, target_line, text, place);
    if (status != SCA_OK) return 0;
  }
}

// --- Waveforms --------------------------------------------------------------------------------

int wed_b_pst_paste_waveform(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info, int n,
                             const wed_pst_entry* list, int start_row, sca_time start, int partial_group, int count) {
  // Start and end row of the active selection are set here, around the walk; the caller adds its
  // type and times after success. On an unreadable group the function returns early and the end
  // row is not set.
  wed_b_asel_set_start_row(db_id, start_row);
  int row = start_row;
  int last_row = start_row;
  int ok = 1;
  wed_group_record group;
  // A clipboard entry into one target channel.
  auto transfer = [&](const wed_pst_entry& e, std::uint16_t target, int node_type) {
    scf_node_info info{};
    // A blank entry, or one whose channel can't be read, counts as success and leaves the target
    // as it was, so the entries after it still line up with their rows.
    if (e.type == 0 || e.type == WED_EMPTY_ITEM || sca_get_node_info(clp, e.id, &info) != SCA_OK) return 1;
    return wed_b_pst_paste_clp_trans_to_scf(db_id, scf_handle, clp, clp_info, e.id, target,
                                            node_type != 0 ? node_type : info.attributes, start, count);
  };
  for (int i = 1; i <= n && ok; ++row) {
    last_row = row;
    const int target = wed_row_type(db_id, row);
    const std::uint16_t id = wed_b_dsp_get_id(db_id, row);
    if (target == WED_GROUP_ITEM) {
      if (!group.read(scf_handle, id)) {
        wed_u_err_must(")");
        return 0;
      }
      // n - i + 1 is the number of entries left. With n = 5 and i = 4 there are 2, too few for a
      // group of 3: partial_group 1 fills its first two members, while 0 moves `i` to 6, which
      // ends the walk with the group unchanged.
      if (n - i + 1 >= group.count() || partial_group == 1) {
        for (int m = 0; m < group.count() && i <= n && ok; ++m, ++i)
          ok = transfer(list[i], group.members[m], WED_NODE_ITEM);
      } else {
        i = n + 1;
      }
    } else if (target == WED_TEXT_ITEM) {
      // Takes for granted that the entry is a text line, which the area check has established
      // through entry_fits.
      ok = wed_b_pst_paste_clp_text_wave_to_scf(db_id, scf_handle, clp, list[i].id, id, start);
      ++i;
    } else if (target == 0 || target == WED_EMPTY_ITEM) {
      ++i;
    } else {
      scf_node_info info{};
      // The clipboard channel's own attributes decide whether it is transferred as a machine, and
      // so whether its state levels get mapped.
      if (list[i].type != 0 && list[i].type != WED_EMPTY_ITEM && sca_get_node_info(clp, list[i].id, &info) == SCA_OK)
        ok = transfer(list[i], id, info.attributes == WED_MACHINE_ITEM ? WED_MACHINE_ITEM : WED_NODE_ITEM);
      ++i;
    }
  }
  // `row` has already been stepped past the last one handled, hence the separate last_row.
  wed_b_asel_set_end_row(db_id, last_row);
  return ok;
}

// Places the waveforms over the selected interval or, with no wave selected, at the anchor, and
// reports the second case through at_anchor. The edit request is ended on success and on failure
// alike. Expects the checks of wed_b_pst_ok_to_paste_waveform to have passed.
int wed_b_pst_paste_clp_wave(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info, int n,
                             const wed_pst_entry* list, int count, int partial_group, sca_time*, int* at_anchor) {
  *at_anchor = 0;
  if (!wed_request_edit_scf(db_id, scf_handle, 0)) return 0;
  int start_row = 0;
  sca_time start = 0;
  const sca_time length = times_count(clp_info.end_time - clp_info.start_time, count);
  sca_time end = 0;
  int ok = 1;
  if (wed_b_sel_is_wave(db_id, scf_handle)) {
    // Copied by value before the selection's waveforms are deleted, because the rows and times are
    // still needed afterwards.
    const wed_sel_area area = db_id->sel_id->area;
    start_row = area.start_row;
    start = area.start_time;
    end = wed_time_add(start, length);
    ok = wed_b_del_wave_from_scf(db_id, scf_handle);
    // The resulting interval covers the longer of the two. Start 100 with two copies of 50 ends at
    // 200; if the selection reached 260, the end becomes 260.
    if (area.end_time > end) end = area.end_time;
  } else {
    start_row = wed_b_inst_get_anchor_row(db_id);
    wed_b_inst_get_anchor_time(db_id, &start);
    end = wed_time_add(start, length);
    *at_anchor = 1;
  }
  if (ok) ok = wed_b_pst_paste_waveform(db_id, scf_handle, clp, clp_info, n, list, start_row, start, partial_group, count);
  wed_end_request_edit_scf(db_id, scf_handle, 0);
  // The active selection's type and times and the command's interval change only after a
  // successful paste.
  if (ok) {
    wed_b_asel_set_obj_type(db_id, 8);
    wed_b_asel_set_start_time(db_id, start);
    wed_b_asel_set_end_time(db_id, end);
    wed_b_inst_set_cmd_start_time(db_id, start);
    wed_b_inst_set_cmd_end_time(db_id, end);
    wed_b_inst_set_cmd_start_row(db_id, start_row);
    wed_b_inst_set_cmd_end_row(db_id, start_row + n);
  }
  return ok;
}

namespace {

// The waveform path of Paste (count 1) and Repeat: the checks, then the placement.
int paste_waves(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                const clp_tables& t, int count, sca_time* view_time, int* at_anchor) {
  std::vector<wed_pst_entry> list;
  const int n = wed_p_pst_expand_clp_waveforms(db_id, scf_handle, clp, t.count(), t.rows.data(), &list);
  if (n < 1) return 0;
  const int checked = wed_b_pst_ok_to_paste_waveform(db_id, scf_handle, clp, n, list.data());
  if (checked == 0) return 0;
  // The answer 3 becomes partial_group 0, so a group that the list can't fill is skipped; the
  // answer 1 allows it to be filled in part.
  return wed_b_pst_paste_clp_wave(db_id, scf_handle, clp, clp_info, n, list.data(), count, checked == 3 ? 0 : 1,
                                  view_time, at_anchor);
}

}  // namespace

int wed_b_pst_do_repeat(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info, int rows,
                        const wed_dsp_entry* clp_dsp_tab, int count, sca_time* view_time, int* at_anchor) {
  clp_tables t;
  // clp_dsp_tab must hold rows + 1 entries, placeholder included. whole_signal keeps its default 0
  // here, and paste_waves does not consult it.
  t.rows.assign(clp_dsp_tab, clp_dsp_tab + rows + 1);
  return paste_waves(db_id, scf_handle, clp, clp_info, t, count, view_time, at_anchor);
}

int wed_b_pst_repeat_waveform(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, scf_info clp_info,
                              sca_time* view_time, int* at_anchor, int count) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  clp_tables t;
  // Repeat works on waveforms only: a whole-signal clipboard or a count below 1 is refused before
  // a request is made on the document.
  if (count < 1 || !read_tables(db_id, clp, &t) || t.whole_signal != 0) return 0;
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  const int ok =
      wed_b_pst_do_repeat(db_id, scf_handle, clp, clp_info, t.count(), t.rows.data(), count, view_time, at_anchor);
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return ok;
}

// --- Whole signals ---------------------------------------------------------------------------

int wed_b_pst_signals_are_different(const scf_node_info& a, const scf_node_info& b) {
  // The name must match exactly, while the three secondary names are compared without regard to
  // case. All three are compared whatever the secondary count says.
  if (std::strcmp(a.name, b.name) != 0 || a.iob_type != b.iob_type || a.attributes != b.attributes ||
      a.secondary_count != b.secondary_count)
    return 1;
  for (int i = 0; i < 3; ++i)
    if (strcasecmp(a.secondary_names[i], b.secondary_names[i]) != 0) return 1;
  return 0;
}

int wed_b_pst_paste_node(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                         std::uint16_t clp_id, std::uint16_t* target_id) {
  scf_node_info record{};
  if (sca_get_node_info(clp, clp_id, &record) != SCA_OK) return 0;
  int found = 0;
  std::uint16_t id = 0;
  // A channel is identified by its name together with its iob_type, so a channel of the same name
  // but another type is not reused.
  sca_find_node(scf_handle, record.name, record.iob_type, 0, &id, &found);
  if (found) {
    scf_node_info existing{};
    if (sca_get_node_info(scf_handle, id, &existing) != SCA_OK) return 0;
    if (wed_b_pst_signals_are_different(existing, record)) {
      // The existing channel takes over the clipboard's record but keeps its id, so rows showing
      // it stay valid. Their row type may not, so it is switched between node and machine to
      // match.
      if (sca_change_node(scf_handle, id, &record) != SCA_OK) return 0;
      if (record.attributes == WED_MACHINE_ITEM)
        wed_b_dsp_change_dsp_type(db_id, scf_handle, id, WED_NODE_ITEM, WED_MACHINE_ITEM);
      else
        wed_b_dsp_change_dsp_type(db_id, scf_handle, id, WED_MACHINE_ITEM, WED_NODE_ITEM);
    }
  } else if (sca_create_node(scf_handle, &record, WED_LEVEL_X, &id) != SCA_OK) {
    return 0;
  }
  *target_id = id;
  // The old waveform is cleared over the whole document first, so that none of its transitions
  // remain among the pasted ones. The new waveform then starts at the document start, not at the
  // anchor.
  if (sca_delete_transitions(scf_handle, id, db_id->start_time, db_id->end_time) != SCA_OK) return 1;
  return wed_b_pst_paste_clp_trans_to_scf(db_id, scf_handle, clp, clp_info, clp_id, id, record.attributes,
                                          db_id->start_time, 1);
}

int wed_b_pst_update_existing_group(wed_db_id, sca_handle scf_handle, const scf_group_info& record,
                                    std::uint16_t target_id) {
  auto* existing = wed_u_mem_new<wed_group_record>();
  if (existing == nullptr) return 0;
  // Deletes the old group only if count, display or members differ. Member order matters: 5, 6 and
  // 6, 5 are different groups. The counts are compared first, so std::equal never runs past the
  // shorter list. An equal group stays, and the caller's create then reports that it exists.
  if (existing->read(scf_handle, target_id) &&
      (existing->count() != record.member_count || existing->info.display != record.display ||
       !std::equal(existing->members, existing->members + existing->count(), record.members)))
    sca_delete_group(scf_handle, target_id);
  wed_u_mem_free(&existing);
  return 1;
}

int wed_b_pst_paste_group(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                          const wed_dsp_entry* clp_dsp_tab, int clp_row, std::uint16_t* target_id) {
  auto* group = wed_u_mem_new<wed_group_record>();
  if (group == nullptr) return 0;
  int ok = 1;
  if (!group->read(clp, clp_dsp_tab[clp_row].id)) {
    wed_u_err_must(")");
    ok = 0;
  }
  // Each member id in this working copy is replaced by the id of its channel in the document, for
  // example 3, 4 by 17, 18. This has to come before the comparison with the old group and the
  // creation, which both deal in document ids.
  for (int m = 0; ok && m < group->count(); ++m)
    ok = wed_b_pst_paste_node(db_id, scf_handle, clp, clp_info, group->members[m], &group->members[m]);
  std::uint16_t old_id = 0;
  int found = 0;
  if (ok) {
    sca_find_group_with_iob(scf_handle, group->info.name, group->info.iob_type, 0, &old_id, &found);
    if (found) ok = wed_b_pst_update_existing_group(db_id, scf_handle, group->info, old_id);
  }
  if (ok) {
    const sca_error_code status = sca_create_group(scf_handle, &group->info, target_id);
    // Expected when an identical group was kept: the paste then uses that group, and its id is
    // looked up again.
    if (status == SCA_GROUP_EXISTS) {
      int again = 0;
      ok = sca_find_group_with_iob(scf_handle, group->info.name, group->info.iob_type, 0, target_id, &again) ==
                   SCA_OK &&
                   again
               ? 1
               : 0;
    } else if (status != SCA_OK) {
      ok = 0;
    }
  }
  // A same-name group made anew: every row that showed the old one shows it.
  if (ok && found && *target_id != old_id) {
    // All rows are scanned without stopping at the first match, since several rows may show the
    // same group.
    for (int row = WED_FIRST_ROW; row <= wed_b_env_get_dsp_rows(db_id); ++row)
      if (wed_row_type(db_id, row) == WED_GROUP_ITEM && wed_b_dsp_get_id(db_id, row) == old_id)
        wed_b_dsp_set_id(db_id, row, *target_id);
  }
  wed_u_mem_free(&group);
  return ok;
}

int wed_b_pst_paste_text_signal(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, std::uint16_t clp_line,
                                std::uint16_t* target_line) {
  *target_line = 0;
  char text[WED_NAME_SIZE];
  auto put = [&](sca_time at) { return wed_put_text_string(scf_handle, target_line, text, at); };
  sca_time at = db_id->start_time;
  // Empty strings are passed over here and in the loop, so a line holding nothing else leaves
  // *target_line at 0. Unlike in the waveform paste, the strings keep their clipboard times.
  if (sca_get_text_string(clp, clp_line, at, text, sizeof text) == SCA_OK && text[0] != '\0' && !put(at)) return 0;
  for (;;) {
    int found = 0;
    if (sca_get_next_text_string(clp, clp_line, at, &at, text, sizeof text, &found) != SCA_OK || !found ||
        at >= db_id->end_time)
      return 1;
    if (text[0] != '\0' && !put(at)) return 0;
  }
}

// Makes each channel, group or text line first and then inserts a row that shows it; blank rows
// are inserted with id 0. The display and environment are saved only after all rows succeeded.
int wed_b_pst_paste_signal(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                           int insert_row, int rows, const wed_dsp_entry* clp_dsp_tab) {
  int row = insert_row;
  int ok = 1;
  for (int k = 1; k <= rows && ok; ++k, ++row) {
    const wed_dsp_entry& e = clp_dsp_tab[k];
    std::uint16_t target = 0;
    switch (e.type) {
      case WED_NODE_ITEM:
      case WED_MACHINE_ITEM: ok = wed_b_pst_paste_node(db_id, scf_handle, clp, clp_info, e.id, &target); break;
      case WED_GROUP_ITEM: ok = wed_b_pst_paste_group(db_id, scf_handle, clp, clp_info, clp_dsp_tab, k, &target); break;
      case WED_TEXT_ITEM: ok = wed_b_pst_paste_text_signal(db_id, scf_handle, clp, e.id, &target); break;
      default: break;
    }
    if (!wed_b_dsp_insert_row(db_id, row, target, static_cast<int>(e.type))) ok = 0;
  }
  if (!ok) return 0;
  wed_b_dsp_save_dsp(db_id, scf_handle);
  wed_b_env_save_env(db_id, scf_handle);
  wed_b_asel_set_obj_type(db_id, 1);
  wed_b_asel_set_start_row(db_id, insert_row);
  // `row` is one past the last inserted row: three rows inserted at 4 leave it at 7, so the
  // selection ends at 6.
  wed_b_asel_set_end_row(db_id, row - 1);
  return 1;
}

int wed_b_pst_paste_clp_signal(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const scf_info& clp_info,
                               int rows, const wed_dsp_entry* clp_dsp_tab) {
  // A block of no rows (Copy never writes one) has nothing to paste.
  if (rows < 1) return 0;
  // Selected waves, texts or names block this paste. Selected signals are replaced, and a selected
  // marker does not matter.
  if (is_selected(db_id, scf_handle, true, false, true, true, false)) {
    wed_u_err_ask_user(WED_ERR_NO_ROOM);
    return 0;
  }
  // Room first: the rows after the selected ones go must fit the 4095 rows.
  const int removed = wed_b_sel_get_signal_count(db_id, scf_handle);
  // For example, 4090 rows with 3 selected leave room for 8 new ones, which makes exactly 4095; a
  // ninth is refused. Checking now means that the selected signals are not deleted for a paste
  // that can't fit.
  if (wed_b_env_get_dsp_rows(db_id) - removed + rows > WED_LAST_ROW) {
    wed_u_err_ask_user(WED_ERR_NO_ROOM);
    return 0;
  }
  if (!wed_request_edit_scf(db_id, scf_handle, 0)) return 0;
  int insert_row = wed_b_inst_get_anchor_row(db_id);
  int ok = 1;
  if (wed_b_sel_is_signal(db_id, scf_handle)) {
    // The row of the first selected signal is read before the delete, which takes the selected
    // signals away.
    insert_row = wed_b_sel_get_first_signal(db_id, scf_handle)->row;
    ok = wed_b_del_signal_from_scf(db_id, scf_handle);
  }
  // Done after the delete, when the row count is final. If rows 9 and 10 of 10 were deleted, 8
  // remain and 9 is still allowed, which appends the block at the end.
  insert_row = std::clamp(insert_row, WED_FIRST_ROW, wed_b_env_get_dsp_rows(db_id) + 1);
  if (ok) ok = wed_b_pst_paste_signal(db_id, scf_handle, clp, clp_info, insert_row, rows, clp_dsp_tab);
  wed_end_request_edit_scf(db_id, scf_handle, 0);
  return ok;
}

// --- Comment texts ---------------------------------------------------------------------------

int wed_b_pst_pasting_text_block(wed_db_id db_id, sca_handle scf_handle) {
  // True only if texts are the sole selection and the anchor stands on a text row. Otherwise
  // wed_b_pst_paste takes the waveform path.
  return wed_o_cmd_clipboard_file_kind(db_id->clp_scf_handle) == 11 &&
                 !is_selected(db_id, scf_handle, true, true, false, true, true) &&
                 wed_b_sel_is_text(db_id, scf_handle) &&
                 wed_row_type(db_id, wed_b_inst_get_anchor_row(db_id)) == WED_TEXT_ITEM
             ? 1
             : 0;
}

int wed_b_pst_paste_text_block(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int rows,
                               const wed_dsp_entry* clp_dsp_tab) {
  if (!wed_b_sel_is_text(db_id, scf_handle) || is_selected(db_id, scf_handle, true, true, false, true, true)) {
    wed_u_err_ask_user(WED_ERR_NO_ROOM);
    return 0;
  }
  if (!wed_request_edit_scf(db_id, scf_handle, 0)) return 0;
  int ok = 1;
  // This one time, taken from the first selected text, is used for every replacement, so the loop
  // relies on the selected texts sharing it.
  const sca_time time = db_id->sel_id->text->start_time;
  char text[WED_NAME_SIZE];
  int k = 1;
  // Pairs selected texts with clipboard rows one to one until either runs out: with 5 selected and
  // 3 rows, the last two texts stay unchanged.
  for (wed_sel_text* t = db_id->sel_id->text; t != nullptr && k <= rows && ok; t = t->next, ++k) {
    // A clipboard row that is no text row, or a line without a string,
    // ends the pairing: there is nothing more to paste.
    const wed_dsp_entry& e = clp_dsp_tab[k];
    if (e.type != WED_TEXT_ITEM) break;
    // Takes the string at time 0 or, failing that, the first one after it. Further strings on the
    // same line are not used.
    if (sca_get_text_string(clp, e.id, 0, text, sizeof text) != SCA_OK) {
      sca_time at = 0;
      int found = 0;
      if (sca_get_next_text_string(clp, e.id, 0, &at, text, sizeof text, &found) != SCA_OK || !found) break;
    }
    ok = sca_change_text_string(scf_handle, t->id, text, time) == SCA_OK ? 1 : 0;
  }
  wed_end_request_edit_scf(db_id, scf_handle, 0);
  return ok;
}

// --- Paste -----------------------------------------------------------------------------------

int wed_b_pst_paste(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, scf_info clp_info, sca_time* view_time,
                    int* at_anchor, int* paste_kind) {
  *paste_kind = 0;
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return 0;
  clp_tables t;
  if (!read_tables(db_id, clp, &t)) return 0;
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return 0;
  int ok = 0;
  // The whole-signal flag is looked at first, then the text block, and waveforms are what remains.
  // *paste_kind stays 0 unless the chosen path succeeds, and at_anchor is written only on the
  // waveform path.
  if (t.whole_signal != 0) {
    ok = wed_b_pst_paste_clp_signal(db_id, scf_handle, clp, clp_info, t.count(), t.rows.data());
    if (ok) *paste_kind = 2;
  } else if (wed_b_pst_pasting_text_block(db_id, scf_handle)) {
    ok = wed_b_pst_paste_text_block(db_id, scf_handle, clp, t.count(), t.rows.data());
    if (ok) *paste_kind = 11;
  } else {
    ok = paste_waves(db_id, scf_handle, clp, clp_info, t, 1, view_time, at_anchor);
    if (ok) *paste_kind = 8;
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  return ok;
}
