// Copy: the current selection written into the document's scratch
// clipboard channel file "wedclp" (waveform intervals from time 0 with
// channels named by a running number, whole signals under their own
// records, or comment texts at their own times), with the clipboard's
// tables (tags 257, 258, 259), then serialised into a memory block.

#include <cstdio>
#include <cstring>
#include <vector>

#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"
#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

namespace {

// Turns the current selection into a memory block by way of the clipboard channel file.
// wed_b_cpy_create_scf erases that file and picks a writer by the kind of selection; the writer
// gathers the selected items, sets the clipboard's end time and hands both to write_items. That
// function copies each item by its display type, notes the id it got in the clipboard, and writes
// the tables last. All of this runs inside a read of the source and an edit of the clipboard file,
// and serialising follows once both have ended.
constexpr const char* kUnit = "wedbcpy";
constexpr std::uint16_t kWholeSignalTag = 259;

// Owns both tables, so that each early return in write_items releases them.
struct copy_tables {
  wed_envir_tab* envir = nullptr;
  wed_dsp_entry* dsp = nullptr;
  ~copy_tables() {
    wed_b_cpy_delete_envir_table(&envir);
    wed_b_cpy_delete_dsp_table(&dsp);
  }
};

// One item of the selection: its display type, id and the time interval.
struct copy_item {
  int dsp_type;
  std::uint16_t id;
};

// Writes the items of a copy (in order) and the tables.
template <class Items>
int write_items(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, const Items& items, int count,
                sca_time start, sca_time end, bool numbered, int whole_signal) {
  int ok = 1;
  copy_tables t;
  t.envir = wed_b_cpy_create_envir_table(&ok);
  // Items fill rows 1 to count, so the table needs one row more: three items use rows 1 to 3 of 4.
  if (ok) t.dsp = wed_b_cpy_create_dsp_table(count + 1, &ok);
  if (!ok) return 0;
  // 0 means that channels keep their source records; any other value is the name of the next
  // numbered channel.
  int number = numbered ? 1 : 0;
  int k = 0;
  for (const copy_item& item : items) {
    if (!ok) break;
    ++k;
    std::uint16_t clp_id = 0;
    switch (item.dsp_type) {
      case WED_NODE_ITEM:
        ok = wed_b_cpy_write_node_to_clpscf(db_id, scf_handle, clp, number, item.id, &clp_id, start, end);
        if (number) ++number;
        break;
      case WED_MACHINE_ITEM:
        ok = wed_b_cpy_write_mach_to_clpscf(db_id, scf_handle, clp, number, item.id, &clp_id, start, end);
        if (number) ++number;
        break;
      case WED_GROUP_ITEM:
        // The group takes the counter by address and advances it once per member, so it is not
        // advanced again here. A node, a group of three and another node get the names 1, then 2
        // to 4, then 5.
        ok = wed_b_cpy_write_group_to_clpscf(db_id, scf_handle, clp, &number, item.id, &clp_id, start, end);
        break;
      case WED_TEXT_ITEM:
        ok = wed_b_cpy_write_text_sel_to_clpscf(db_id, scf_handle, clp, item.id, &clp_id, start, end);
        if (number) ++number;
        break;
      default: break;
    }
    t.dsp[k] = wed_dsp_entry{static_cast<std::uint32_t>(item.dsp_type), clp_id, 0};
  }
  if (!ok) return 0;
  // This holds the number of items, while the table written below has count + 1 rows.
  t.envir->dsp_rows = static_cast<std::uint16_t>(count);
  return wed_b_cpy_write_tables_to_clpscf(db_id, scf_handle, clp, t.envir, t.dsp, whole_signal, count + 1);
}

// Inserts the list from time 0 of the clipboard channel, in one insertion
// (the blocks one after the other).
bool insert_list(sca_handle clp, std::uint16_t clp_id, wed_trans_list list) {
  // Joining the blocks first lets the whole waveform go in at time 0 without tracking where each
  // block begins. An empty list counts as success. The list stays the caller's to free.
  std::vector<scf_transition> runs;
  for (const wed_trans_block* b = list; b != nullptr; b = b->next) runs.insert(runs.end(), b->runs, b->runs + b->count);
  return runs.empty() || sca_insert_transitions(clp, runs.data(), runs.size(), clp_id, 0) == SCA_OK;
}

// Creates or finds the channel, then fills it only if it is new. The clipboard's node count before
// and after the creation tells the two cases apart, since wed_b_cpy_create_node_in_clpscf reports
// success for both.
int write_channel(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int number, int node_type,
                  std::uint16_t node_id, std::uint16_t* clp_id, sca_time start, sca_time end) {
  scf_info before{};
  sca_get_scf_info(clp, &before);
  if (!wed_b_cpy_create_node_in_clpscf(db_id, scf_handle, clp, number, node_type, node_id, clp_id)) return 0;
  scf_info after{};
  sca_get_scf_info(clp, &after);
  // A channel copied before (a member of a copied group shown on its own
  // row too) holds its waveform already.
  if (after.node_count == before.node_count) return 1;
  // The new channel's filler run of X gives way to the waveform.
  if (sca_delete_transitions(clp, *clp_id, 0, after.end_time) != SCA_OK) return 0;
  wed_trans_list list = nullptr;
  if (!wed_b_node_convert_scf_to_transition_list(db_id, scf_handle, node_id, start, end, &list)) return 0;
  // Only state machine levels are mapped between the two files, and this must come before the
  // insertion. A failed mapping skips the insertion, but the list is still freed below.
  bool ok = node_type != WED_MACHINE_ITEM || wed_map_state_levels(scf_handle, clp, list);
  ok = ok && insert_list(clp, *clp_id, list);
  wed_b_node_free_transition_list(&list);
  return ok ? 1 : 0;
}

}  // namespace

// A nonzero number makes a fresh record named by its decimal digits, without an I/O type; 0 takes
// over the source node's record, name included.
int wed_b_cpy_create_node_in_clpscf(wed_db_id, sca_handle scf_handle, sca_handle clp, int number, int node_type,
                                    std::uint16_t node_id, std::uint16_t* clp_id) {
  scf_node_info info{};
  if (number != 0) {
    std::snprintf(info.name, sizeof info.name, "%d", number);
    info.iob_type = SCA_NO_IOB;
    info.attributes = node_type == WED_MACHINE_ITEM ? 2 : 5;
  } else if (sca_get_node_info(scf_handle, node_id, &info) != SCA_OK) {
    return 0;
  }
  const sca_error_code status = sca_create_node(clp, &info, WED_LEVEL_X, clp_id);
  if (status == SCA_OK) return 1;
  // An existing node is no failure: its id is looked up by name and I/O type. This happens when a
  // whole signal is copied both on its own and as a member of a group, and both then refer to one
  // channel.
  if (status != SCA_NODE_EXISTS) return 0;
  int found = 0;
  return sca_find_node(clp, info.name, info.iob_type, 0, clp_id, &found) == SCA_OK && found ? 1 : 0;
}

int wed_b_cpy_write_node_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int number,
                                   std::uint16_t node_id, std::uint16_t* clp_id, sca_time start, sca_time end) {
  return write_channel(db_id, scf_handle, clp, number, WED_NODE_ITEM, node_id, clp_id, start, end);
}

int wed_b_cpy_write_mach_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int number,
                                   std::uint16_t node_id, std::uint16_t* clp_id, sca_time start, sca_time end) {
  return write_channel(db_id, scf_handle, clp, number, WED_MACHINE_ITEM, node_id, clp_id, start, end);
}

// Members are copied first, because the group record must list their ids in the clipboard file,
// not those in the source. The other fields of the record come from the source group.
int wed_b_cpy_write_group_to_clpscf(wed_db_id db_id, sca_handle scf_handle, sca_handle clp, int* number,
                                    std::uint16_t group_id, std::uint16_t* clp_id, sca_time start, sca_time end) {
  auto* source = wed_u_mem_new<wed_group_record>();
  auto* ids = static_cast<std::uint16_t*>(wed_u_mem_alloc(WED_MAX_GROUP_MEMBERS * sizeof(std::uint16_t)));
  int ok = source != nullptr && ids != nullptr && source->read(scf_handle, group_id) ? 1 : 0;
  const bool numbered = *number != 0;
  for (int m = 0; ok && m < source->count(); ++m) {
    ok = wed_b_cpy_write_node_to_clpscf(db_id, scf_handle, clp, *number, source->members[m], &ids[m], start, end);
    // A counter of 0 must stay 0, or the members after the first would get numbers instead of
    // their own names.
    if (numbered) ++*number;
  }
  if (ok) {
    scf_group_info group = source->info;
    group.members = ids;
    ok = sca_create_group(clp, &group, clp_id) == SCA_OK ? 1 : 0;
  }
  // The group record points at ids until sca_create_group has run, so the buffer can be released
  // only here. Success and failure both pass through these two calls.
  wed_u_mem_free(&ids);
  wed_u_mem_free(&source);
  return ok;
}

// Copies the strings that begin in [start, end), keeping their times. With strings at 100, 200 and
// 300 and the interval 100 to 300, the lookup at start finds the first, the loop the second, and
// the third is left out. Empty strings are skipped.
int wed_b_cpy_write_text_sel_to_clpscf(wed_db_id, sca_handle scf_handle, sca_handle clp, std::uint16_t line,
                                       std::uint16_t* clp_id, sca_time start, sca_time end) {
  char text[WED_NAME_SIZE];
  *clp_id = 0;
  auto put = [&](sca_time at) { return wed_put_text_string(clp, clp_id, text, at); };
  if (sca_get_text_string(scf_handle, line, start, text, sizeof text) == SCA_OK && text[0] != '\0' && !put(start))
    return 0;
  sca_time t = start;
  for (;;) {
    sca_time next = 0;
    int found = 0;
    if (sca_get_next_text_string(scf_handle, line, t, &next, text, sizeof text, &found) != SCA_OK || !found ||
        next >= end)
      return 1;
    if (text[0] != '\0' && !put(next)) return 0;
    // The search goes on from the string just handled; without this step it would find the same
    // one again.
    t = next;
  }
}

wed_envir_tab* wed_b_cpy_create_envir_table(int* ok) {
  auto* t = wed_u_mem_new<wed_envir_tab>();
  *ok = t != nullptr ? 1 : 0;
  return t;
}

wed_dsp_entry* wed_b_cpy_create_dsp_table(int rows, int* ok) {
  auto* t = static_cast<wed_dsp_entry*>(wed_u_mem_alloc(sizeof(wed_dsp_entry) * static_cast<std::size_t>(rows)));
  *ok = t != nullptr ? 1 : 0;
  return t;
}

void wed_b_cpy_delete_envir_table(wed_envir_tab** table) { wed_u_mem_free(table); }
void wed_b_cpy_delete_dsp_table(wed_dsp_entry** table) { wed_u_mem_free(table); }

int wed_b_cpy_write_tables_to_clpscf(wed_db_id db_id, sca_handle, sca_handle clp, const wed_envir_tab* envir,
                                     const wed_dsp_entry* dsp, int whole_signal, int rows) {
  // The chain stops at the first failure, and the tag has to exist before its word is appended.
  return wed_b_env_write_table_to_scf(db_id, clp, envir) && wed_b_dsp_write_table_to_scf(db_id, clp, dsp, rows) &&
                 sca_create_user_tag(clp, kWholeSignalTag) == SCA_OK &&
                 sca_append_user_tag_word(clp, kWholeSignalTag, static_cast<std::uint32_t>(whole_signal)) == SCA_OK
             ? 1
             : 0;
}

int wed_b_cpy_write_wave_to_clpscf(wed_db_id db_id, sca_handle scf_handle) {
  const sca_handle clp = db_id->clp_scf_handle;
  std::vector<copy_item> items;
  for (wed_sel_wave* w = wed_b_sel_get_first_waveform(db_id, scf_handle); w != nullptr; w = w->next)
    items.push_back({w->dsp_type, w->id});
  sca_time start = db_id->sel_id->waveform->start_time;
  sca_time end = db_id->sel_id->waveform->end_time;
  // The selection may hold its times in either order, and the length below needs them sorted: 500
  // and 200 become 200 and 500, giving a clipboard 300 long.
  wed_u_gen_sort_start_end_time(&start, &end);
  // The end time must be set before any item is written, as write_channel clears a new channel up
  // to the clipboard's end time.
  if (sca_set_channel_end_time(clp, end - start) != SCA_OK) return 0;
  return write_items(db_id, scf_handle, clp, items, static_cast<int>(items.size()), start, end, true, 0);
}

int wed_b_cpy_write_signal_to_clpscf(wed_db_id db_id, sca_handle scf_handle) {
  const sca_handle clp = db_id->clp_scf_handle;
  std::vector<copy_item> items;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next)
    items.push_back({s->dsp_type, s->id});
  scf_info info{};
  if (sca_get_scf_info(scf_handle, &info) != SCA_OK || sca_set_channel_end_time(clp, info.end_time) != SCA_OK)
    return 0;
  // Whole signals span the source file's full time range and keep their own names, hence no
  // numbering.
  return write_items(db_id, scf_handle, clp, items, static_cast<int>(items.size()), info.start_time, info.end_time,
                     false, 1);
}

int wed_b_cpy_write_text_to_clpscf(wed_db_id db_id, sca_handle scf_handle) {
  const sca_handle clp = db_id->clp_scf_handle;
  std::vector<copy_item> items;
  for (wed_sel_text* t = wed_b_sel_get_first_text(db_id, scf_handle); t != nullptr; t = t->next)
    items.push_back({WED_TEXT_ITEM, t->id});
  scf_info info{};
  if (sca_get_scf_info(scf_handle, &info) != SCA_OK || sca_set_channel_end_time(clp, info.end_time) != SCA_OK)
    return 0;
  // Exactly the one string that begins at the text selection's time.
  const sca_time time = db_id->sel_id->text->start_time;
  return write_items(db_id, scf_handle, clp, items, static_cast<int>(items.size()), time, time, false, 0);
}

HGLOBAL wed_b_cpy_create_scf(wed_db_id db_id, sca_handle scf_handle) {
  if (!WED_MUST(db_id != WED_NULL_INST, kUnit)) return nullptr;
  const sca_handle clp = db_id->clp_scf_handle;
  if (!WED_MUST(clp != WED_NULL_SCF, kUnit)) return nullptr;
  if (!wed_request_read_scf(db_id, scf_handle, 0)) return nullptr;
  int ok = 0;
  if (sca_begin_read(clp) == SCA_OK) {
    if (sca_begin_edit(clp) == SCA_OK) {
      // Channels left from an earlier copy would carry the same running numbers, and write_channel
      // would take them for already copied and keep their old waveforms.
      sca_erase_scf(clp);
      // When the selection is of none of the three kinds, ok stays 0 and no block is made.
      if (wed_b_sel_is_wave(db_id, scf_handle)) ok = wed_b_cpy_write_wave_to_clpscf(db_id, scf_handle);
      if (wed_b_sel_is_signal(db_id, scf_handle)) ok = wed_b_cpy_write_signal_to_clpscf(db_id, scf_handle);
      if (wed_b_sel_is_text(db_id, scf_handle)) ok = wed_b_cpy_write_text_to_clpscf(db_id, scf_handle);
      sca_end_edit(clp);
    }
    sca_end_read(clp);
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
  if (!ok) return nullptr;
  HGLOBAL block = nullptr;
  // Serialising needs only the clipboard file, so the source has been released by now. The block
  // is handed to the caller and not freed here.
  if (sca_write_scf_to_clp(clp, &block) != SCA_OK || block == nullptr) {
    wed_u_err_ask_user(WED_ERR_WRITE_FILE, "clipboard");
    return nullptr;
  }
  return block;
}
