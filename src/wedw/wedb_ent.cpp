// Node and group information changes: what the node and group dialogs
// decide (a node's record, its conversion between an ordinary and a
// state-machine node, renames, a group's name and radix), one edit applied
// to a multiple selection, the merged record the dialog shows, new nodes
// and buses, and selected signals inserted as rows.  The caller holds the
// read and edit locks.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "genlib/ge_string.h"
#include "wedw/wed_edit.h"
#include "wedw/wed_edit_internal.h"
#include "wedw/wed_scan.h"

namespace {

// Applies node and group edits to the channel file and keeps the displayed rows in step with it. A
// single edit enters through wed_b_ent_change_node_info, which routes it to a rename or to one of
// two conversions. A multiple selection takes the same route node by node, after
// wed_b_ent_set_new_node_info has laid the edited fields over the node's current record. In the
// other direction, the records of a selection are merged into one for the dialog, with marker
// values where they differ, and those markers later mean "leave this field alone".
constexpr const char* kUnit = "wedbent";

// Compares the three slots whatever secondary_count says. A difference in letter case alone is no
// change.
bool same_secondaries(const scf_node_info& a, const scf_node_info& b) {
  for (int i = 0; i < 3; ++i)
    if (strcasecmp(a.secondary_names[i], b.secondary_names[i]) != 0) return false;
  return true;
}

// secondary_count and group_count take no part, so two records that differ just there count as
// equal.
bool records_equal(const scf_node_info& a, const scf_node_info& b) {
  return std::strcmp(a.name, b.name) == 0 && a.iob_type == b.iob_type && a.attributes == b.attributes &&
         same_secondaries(a, b);
}

// The save of the environment table checks its row count against the display's, so both tables
// must agree on the number of rows by the time this runs.
void save_tables(wed_db_id db_id, sca_handle scf_handle) {
  wed_b_dsp_save_dsp(db_id, scf_handle);
  wed_b_env_save_env(db_id, scf_handle);
}

// Changes the record and the rows' type after a conversion's level step.
int finish_conversion(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, const scf_node_info& old_record,
                      const scf_node_info& new_record, int* changed, int from_type, int to_type) {
  // The name is left out of the test because renames take another route. An edit that sets just a
  // level writes no record and leaves *changed as it was.
  if (old_record.iob_type != new_record.iob_type || old_record.attributes != new_record.attributes ||
      !same_secondaries(old_record, new_record)) {
    // A refused record change returns before the rows are retyped, so their type does not run
    // ahead of the record.
    if (sca_change_node(scf_handle, node_id, &new_record) != SCA_OK) return 0;
    *changed = 1;
  }
  // An attribute change between two ordinary kinds, say 3 to 4, also comes here. Rows that do not
  // carry from_type are passed over, so nothing is retyped then.
  if (old_record.attributes != new_record.attributes)
    wed_b_ent_change_signal_type(db_id, scf_handle, node_id, from_type, to_type);
  return 1;
}

}  // namespace

// Replaces the waveform over the document's whole time range with a single run of one level. The
// old transitions are deleted before the insert, so a return of 0 does not mean that the waveform
// is unchanged.
int wed_b_ent_overwrite_signal(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, std::int16_t level) {
  const sca_time start = db_id->start_time;
  const sca_time end = db_id->end_time;
  sca_delete_transitions(scf_handle, node_id, start, end);
  // The first argument is a length, not an end time: a range from 200 to 1000 gives a run of 800,
  // inserted at 200.
  const scf_transition run = sca_transition(end - start, level);
  return sca_insert_transitions(scf_handle, &run, 1, node_id, start) == SCA_OK ? 1 : 0;
}

// Looks at every row in use, because the same node can be shown in several. The type is tested
// along with the id, so a group row that holds the same number is not touched.
void wed_b_ent_change_signal_type(wed_db_id db_id, sca_handle, std::uint16_t node_id, int from_type, int to_type) {
  for (int row = WED_FIRST_ROW; row <= wed_b_env_get_dsp_rows(db_id); ++row)
    if (wed_row_type(db_id, row) == from_type && wed_b_dsp_get_id(db_id, row) == node_id)
      wed_b_dsp_set_dsp_type(db_id, row, to_type);
}

// Works out a level first, then changes record and rows. Given text is a state name, known or new.
// Without text, a node that was not a machine is overwritten with X, while one that already was
// keeps its waveform. For example, old attributes 3 and empty text give X over the whole range,
// but old attributes 2 and empty text change just the record.
int wed_b_ent_convert_signal_to_machine(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                        const scf_node_info& old_record, const scf_node_info& new_record,
                                        const char* level_text, int* changed, int* overwritten) {
  bool have_level = false;
  std::int16_t level = WED_LEVEL_X;
  if (level_text != nullptr && level_text[0] != '\0') {
    if (!wed_b_node_string_to_value(db_id, scf_handle, level_text, &level)) {
      std::int32_t value = 0;
      // A name that does not resolve becomes a new state, and the value handed back for it fills
      // the whole range. If it cannot be created, the waveform has not been touched yet.
      if (sca_create_node_value_alias(scf_handle, level_text, &value) != SCA_OK) return 0;
      level = static_cast<std::int16_t>(value);
    }
    have_level = true;
  } else if (old_record.attributes != WED_MACHINE_ITEM) {
    // The level is still the X it was initialised with.
    have_level = true;
  }
  if (have_level) {
    if (!wed_b_ent_overwrite_signal(db_id, scf_handle, node_id, level)) return 0;
    *overwritten = 1;
  }
  return finish_conversion(db_id, scf_handle, node_id, old_record, new_record, changed, WED_NODE_ITEM,
                           WED_MACHINE_ITEM);
}

// The counterpart of wed_b_ent_convert_signal_to_machine, with a narrower rule for the text: it
// must be one character that resolves to a level. Other text is passed over without an error, and
// no state is created for it. A former machine is then overwritten with X, since its state values
// would otherwise stay in an ordinary node, and a node that was ordinary before keeps its
// waveform.
int wed_b_ent_convert_signal_to_node(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id,
                                     const scf_node_info& old_record, const scf_node_info& new_record,
                                     const char* level_text, int* changed, int* overwritten) {
  bool have_level = false;
  std::int16_t level = WED_LEVEL_X;
  if (level_text != nullptr && std::strlen(level_text) == 1 &&
      wed_b_node_string_to_value(db_id, scf_handle, level_text, &level)) {
    have_level = true;
  } else if (old_record.attributes == WED_MACHINE_ITEM) {
    // Set again so that the result does not depend on what a failed lookup left in the variable.
    level = WED_LEVEL_X;
    have_level = true;
  }
  if (have_level) {
    if (!wed_b_ent_overwrite_signal(db_id, scf_handle, node_id, level)) return 0;
    *overwritten = 1;
  }
  return finish_conversion(db_id, scf_handle, node_id, old_record, new_record, changed, WED_MACHINE_ITEM,
                           WED_NODE_ITEM);
}

// Renames by replacement: the transitions are copied out, a new node is created from new_record,
// and the copy is put into it. The row ends up with a new id, so a caller must read the id from
// the row again afterwards. Other rows that show the old node keep it, along with the old name.
int wed_b_ent_change_node_name(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int row,
                               const scf_node_info& new_record) {
  wed_trans_list list = nullptr;
  // Must come before the delete below, after which this list can be the sole copy of the waveform.
  if (!wed_b_node_convert_scf_to_transition_list(db_id, scf_handle, node_id, db_id->start_time, db_id->end_time,
                                                 &list))
    return 0;
  const int type = wed_row_type(db_id, row);
  // Id 0 hides this row from the search that follows, which then reports just other places that
  // show the node.
  wed_b_dsp_set_id(db_id, row, 0);
  int ok = 1;
  int shown = 0;
  // The old node is deleted only when the search finds it nowhere else.
  if (!wed_b_dsp_find_signal(db_id, scf_handle, type, node_id, &shown, 1) &&
      sca_delete_node(scf_handle, node_id) != SCA_OK)
    ok = 0;
  std::uint16_t id = 0;
  if (ok && sca_create_node(scf_handle, &new_record, WED_LEVEL_X, &id) != SCA_OK) ok = 0;
  if (ok) {
    // A new node starts at level X, and that initial run has to go before the copied transitions
    // are added from the start time.
    sca_delete_transitions(scf_handle, id, db_id->start_time, db_id->end_time);
    ok = wed_b_node_add_transition_list_to_scf(db_id, scf_handle, id, db_id->start_time, list, 1);
    // Done even if adding the transitions failed, because the old node may be gone by now.
    wed_b_dsp_set_id(db_id, row, id);
    // The edit may have changed the attributes together with the name, so the row type is taken
    // from the new record.
    wed_b_dsp_set_dsp_type(db_id, row, new_record.attributes == WED_MACHINE_ITEM ? WED_MACHINE_ITEM : WED_NODE_ITEM);
  } else {
    wed_b_dsp_set_id(db_id, row, node_id);
  }
  wed_b_node_free_transition_list(&list);
  return ok;
}

// Chooses one route per call, and a rename comes first: it carries the whole new record but does
// not read level_text. The three flags tell the caller what was done. An edit without any
// difference still returns 1 and saves the tables.
int wed_b_ent_change_node_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t node_id,
                               const scf_node_info& old_record, const scf_node_info& new_record,
                               const char* level_text, int* overwritten, int* changed, int* name_changed) {
  *overwritten = *changed = *name_changed = 0;
  const bool no_level = level_text == nullptr || level_text[0] == '\0';
  int result = 1;
  if (!(records_equal(old_record, new_record) && no_level)) {
    // An empty new name means that no rename is asked for.
    if (new_record.name[0] != '\0' && strcasecmp(new_record.name, old_record.name) != 0) {
      *name_changed = 1;
      result = wed_b_ent_change_node_name(db_id, scf_handle, node_id, row, new_record);
    } else if (new_record.attributes == WED_MACHINE_ITEM) {
      result = wed_b_ent_convert_signal_to_machine(db_id, scf_handle, node_id, old_record, new_record, level_text,
                                                   changed, overwritten);
    } else {
      result = wed_b_ent_convert_signal_to_node(db_id, scf_handle, node_id, old_record, new_record, level_text,
                                                changed, overwritten);
    }
  }
  if (result == 1) save_tables(db_id, scf_handle);
  return result;
}

// Renames a group and then sets its radix, and skips the radix if the rename failed. A group shown
// in this row alone is renamed in place. If it is shown elsewhere too, this row gets a copy under
// the new name and the other rows keep the original.
int wed_b_ent_change_group_info(wed_db_id db_id, sca_handle scf_handle, int row, std::uint16_t group_id,
                                scf_group_info* record, int radix, int* radix_changed, int* name_changed,
                                const char* new_name) {
  *radix_changed = *name_changed = 0;
  sca_error_code status = SCA_OK;
  std::uint16_t id = group_id;
  if (std::strcmp(new_name, record->name) != 0) {
    // Type 0 takes this row out of the search for a moment. It is put back straight after, before
    // any step that can fail.
    wed_b_dsp_set_dsp_type(db_id, row, 0);
    int other = 0;
    const bool elsewhere = wed_b_dsp_find_signal(db_id, scf_handle, WED_GROUP_ITEM, group_id, &other, 1) != 0;
    wed_b_dsp_set_dsp_type(db_id, row, WED_GROUP_ITEM);
    if (elsewhere) {
      scf_group_info copy = *record;
      ge_strncpy(copy.name, new_name, sizeof copy.name);
      status = sca_create_group(scf_handle, &copy, &id);
      if (status == SCA_OK) {
        *name_changed = 1;
        // The first selected signal is taken to be this row's group, and it has to follow the row
        // to the copy.
        if (wed_sel_signal* first = wed_b_sel_get_first_signal(db_id, scf_handle)) first->id = id;
        wed_b_dsp_set_id(db_id, row, id);
        save_tables(db_id, scf_handle);
        wed_b_inst_set_last_cmd(db_id, 16);
      }
    } else {
      // The id stays the same here, so row and selection need no update and the tables are not
      // saved.
      status = sca_rename_group(scf_handle, group_id, new_name);
      if (status == SCA_OK) {
        *name_changed = 1;
        wed_b_inst_set_last_cmd(db_id, 36);
      }
    }
  }
  if (status == SCA_OK && radix != record->display) {
    // Uses id rather than group_id: if group 4 was copied to group 9 above, the radix is set on 9
    // and group 4 keeps its own.
    status = sca_set_group_display(scf_handle, id, radix);
    if (status == SCA_OK) *radix_changed = 1;
  }
  if (status == SCA_OK) return 1;
  if (status == SCA_GROUP_EXISTS)
    wed_u_err_ask_user(WED_ERR_BAD_NODE_NAME, new_name);
  else
    wed_u_err_must(")");
  return 0;
}

// Starts from the node's own record and takes over just the fields the user set. An iob_type of 0
// and attributes of 5 are the markers from wed_b_ent_merge_nodes_info for "differs within the
// selection" and leave the node's value in place.
scf_node_info wed_b_ent_set_new_node_info(wed_db_id db_id, const scf_node_info& shown, const scf_node_info& edited,
                                          const scf_node_info& current) {
  scf_node_info out = current;
  if (edited.iob_type != 0) out.iob_type = edited.iob_type;
  if (db_id->file_type == WED_WDF_FILE) {
    if (edited.attributes != 5) out.attributes = edited.attributes;
    if (edited.attributes == 2 || edited.attributes == 3) {
      // A secondary name is copied only if it differs from what the dialog showed. Two nodes with
      // the names A and B are shown as blank, and a blank left alone keeps A and B instead of
      // erasing both.
      for (int i = 0; i < 3; ++i)
        if (strcasecmp(edited.secondary_names[i], shown.secondary_names[i]) != 0)
          ge_strncpy(out.secondary_names[i], edited.secondary_names[i], sizeof out.secondary_names[i]);
      out.secondary_count = 3;
    }
  }
  return out;
}

// Applies one edit to every selected node and group member. The results are not checked, so a
// failure on one node does not stop the rest. The new record starts from the current one, name
// included, so the rename route is not taken and the ids in the selection list stay valid during
// the walk.
void wed_b_ent_change_sel_multi_or_group(wed_db_id db_id, sca_handle scf_handle, const scf_node_info& shown,
                                         const scf_node_info& edited, const char* level_text) {
  // The record is read afresh on each call, so a node reached twice, through two selected groups,
  // is compared with the result of the first pass.
  auto change_one = [&](int row, std::uint16_t id) {
    scf_node_info current{};
    if (sca_get_node_info(scf_handle, id, &current) != SCA_OK) return;
    const scf_node_info next = wed_b_ent_set_new_node_info(db_id, shown, edited, current);
    int overwritten = 0, changed = 0, renamed = 0;
    wed_b_ent_change_node_info(db_id, scf_handle, row, id, current, next, level_text, &overwritten, &changed,
                               &renamed);
  };
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next) {
    if (s->dsp_type == WED_NODE_ITEM || s->dsp_type == WED_MACHINE_ITEM) {
      change_one(s->row, s->id);
    } else if (s->dsp_type == WED_GROUP_ITEM) {
      auto* group = wed_u_mem_new<wed_group_record>();
      if (group == nullptr) continue;
      if (group->read(scf_handle, s->id)) {
        // Members are passed with the group's row. That does no harm because the row is used just
        // for renames.
        for (int m = 0; m < group->count(); ++m) change_one(s->row, group->members[m]);
        // The group's record holds an iob_type of its own, which must follow that of its members.
        if (edited.iob_type != 0 && edited.iob_type != group->info.iob_type) {
          group->info.iob_type = edited.iob_type;
          sca_replace_group(scf_handle, s->id, &group->info);
        }
      }
      wed_u_mem_free(&group);
    }
  }
}

// Folds one record into the merged one. A marker, once set, stays: attributes 3, 4 and 3 give 5 at
// the second record, and the third differs from 5 and so sets 5 again. Secondary names that differ
// in case alone keep the first spelling.
void wed_b_ent_merge_nodes_info(const scf_node_info& record, scf_node_info* merged) {
  if (record.iob_type != merged->iob_type) merged->iob_type = 0;
  if (record.attributes != merged->attributes) merged->attributes = 5;
  for (int i = 0; i < 3; ++i)
    if (strcasecmp(record.secondary_names[i], merged->secondary_names[i]) != 0) merged->secondary_names[i][0] = '\0';
}

// *row is both input and output: the row to start from, then the row found.
// wed_b_ent_is_group_member_changeable relies on this to step from one hit to the next.
int wed_b_ent_find_node_in_group(wed_db_id db_id, sca_handle scf_handle, std::uint16_t node_id, int* row) {
  return wed_b_node_in_group(db_id, scf_handle, node_id, row);
}

// Changing a shared member also changes the other groups that hold it. With a member in groups 4
// and 7, both shown, and just 4 selected, the search reaches the row of 7, finds it unselected and
// returns 0.
int wed_b_ent_is_group_member_changeable(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id,
                                         std::uint16_t member_id, const scf_node_info& member) {
  if (member.group_count <= 1) return 1;
  // Every shown group holding the member other than this one must be
  // selected as well.
  int row = WED_FIRST_ROW;
  for (int k = 0; k < member.group_count; ++k, ++row) {
    // Running out of rows ends the check with 1, so a group that is not displayed does not block
    // the change.
    if (!wed_b_ent_find_node_in_group(db_id, scf_handle, member_id, &row)) break;
    const std::uint16_t shown = wed_b_dsp_get_id(db_id, row);
    if (shown == group_id) continue;
    bool selected = false;
    for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr && !selected; s = s->next)
      selected = s->id == shown;
    if (!selected) return 0;
  }
  return 1;
}

// Adds a group's members to the merged record. *first is shared with the caller, so the first
// readable node of the whole selection seeds the record, whether it is a member or stands alone.
// *changeable can go from 1 to 0 here but not back.
void wed_b_ent_init_groups_info(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int* first,
                                scf_node_info* record, int* changeable) {
  auto* group = wed_u_mem_new<wed_group_record>();
  if (group == nullptr) return;
  if (group->read(scf_handle, group_id)) {
    for (int m = 0; m < group->count(); ++m) {
      scf_node_info info{};
      if (sca_get_node_info(scf_handle, group->members[m], &info) != SCA_OK) continue;
      if (*first) {
        *record = info;
        *first = 0;
      } else {
        wed_b_ent_merge_nodes_info(info, record);
      }
      if (*changeable == 1)
        *changeable = wed_b_ent_is_group_member_changeable(db_id, scf_handle, group_id, group->members[m], info);
    }
  }
  wed_u_mem_free(&group);
}

// Builds the record for the dialog from the whole selection. With nothing selected the result is a
// blank record that counts as changeable.
void wed_b_ent_init_nodes_info(wed_db_id db_id, sca_handle scf_handle, scf_node_info* record, int* changeable) {
  *changeable = 1;
  *record = scf_node_info{};
  int first = 1;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next) {
    if (s->dsp_type == WED_NODE_ITEM || s->dsp_type == WED_MACHINE_ITEM) {
      scf_node_info info{};
      if (sca_get_node_info(scf_handle, s->id, &info) != SCA_OK) continue;
      if (first) {
        *record = info;
        first = 0;
      } else {
        wed_b_ent_merge_nodes_info(info, record);
      }
      // A node selected by itself but belonging to a group locks the fields, even if that group is
      // selected too.
      if (info.group_count > 0) *changeable = 0;
    } else if (s->dsp_type == WED_GROUP_ITEM) {
      wed_b_ent_init_groups_info(db_id, scf_handle, s->id, &first, record, changeable);
    }
  }
  // The merge and the later comparison both run over three slots, so three are offered whatever
  // the nodes hold.
  record->secondary_count = 3;
  // A selection has no single name, and an empty one asks for no rename.
  record->name[0] = '\0';
}

// Pads the number with zeros to width: base "D", number 7 and width 2 give "D07". The name buffer
// must hold WED_NAME_SIZE characters, and a longer result is cut off.
void wed_b_ent_get_member_name(const char* base, long number, int width, const char* suffix, char* name) {
  std::snprintf(name, WED_NAME_SIZE, "%s%0*ld%s", base, width, number, suffix);
}

// Creates one node per number between the two bounds, in the order given, and a group over them
// named record.name. "7" and "0" give eight members counting down, and "00" and "15" give sixteen
// with two digits. Returns 0 if the range is too large or the group cannot be made, and no row is
// inserted then.
int wed_b_ent_create_group_members(wed_db_id db_id, sca_handle scf_handle, const char* base, const char* first,
                                   const char* second, const char* suffix, const scf_node_info& record,
                                   const char* level_text, int row) {
  const long a = std::strtol(first, nullptr, 10);
  const long b = std::strtol(second, nullptr, 10);
  // The shorter text sets the width, so "8" to "11" is not padded and gives 8, 9, 10, 11.
  const int width = static_cast<int>(std::min(std::strlen(first), std::strlen(second)));
  const int count = static_cast<int>(std::labs(a - b) + 1);
  if (count > WED_MAX_GROUP_MEMBERS) return 0;
  std::vector<char> names(static_cast<std::size_t>(count) * WED_NAME_SIZE);
  std::vector<scf_node_info> nodes(static_cast<std::size_t>(count), record);
  // Equal bounds give -1, which has no effect because the count is then 1.
  const long step = a < b ? 1 : -1;
  for (int i = 0; i < count; ++i)
    wed_b_ent_get_member_name(base, a + step * i, width, suffix, &names[static_cast<std::size_t>(i) * WED_NAME_SIZE]);
  const std::uint16_t id =
      wed_b_grp_create_members_and_grp(db_id, scf_handle, record.name, count, names.data(), nodes.data(), level_text);
  if (id == 0) return 0;
  return wed_b_dsp_insert_row(db_id, row, id, WED_GROUP_ITEM);
}

// Inserts a single node or a whole bus, depending on the name. It returns 1 even when there is no
// room or the creation fails, so the result does not tell whether a row was added.
int wed_b_ent_create_new_node(wed_db_id db_id, sca_handle scf_handle, int row, const scf_node_info& record,
                              const char* level_text) {
  // Room first: the display holds 4095 rows.
  if (wed_b_env_get_dsp_rows(db_id) >= WED_LAST_ROW) {
    wed_u_err_ask_user(WED_ERR_NO_ROOM);
    return 1;
  }
  const char* bracket = std::strchr(record.name, ']');
  // Cuts the name after the first ']', so that the parser sees just the part up to the bracket.
  // What follows becomes the suffix of each member name.
  const std::string head = bracket != nullptr ? std::string(record.name, bracket + 1) : std::string(record.name);
  const char* suffix = bracket != nullptr ? bracket + 1 : "";
  int position = 0;
  int result = WED_PARSE_BLANK;
  char base[WED_NAME_SIZE] = "";
  char msb[WED_INDEX_TEXT_SIZE] = "";
  char lsb[WED_INDEX_TEXT_SIZE] = "";
  wed_u_gen_parse_name(head.c_str(), &position, &result, base, msb, lsb);
  // A machine, or a range with two equal bounds, becomes one node under the full name.
  if (result == WED_PARSE_RANGE && record.attributes != WED_MACHINE_ITEM && strcasecmp(msb, lsb) != 0)
    wed_b_ent_create_group_members(db_id, scf_handle, base, msb, lsb, suffix, record, level_text, row);
  else
    wed_b_dsp_add_new_node_to_scf(db_id, scf_handle, &record, level_text, row);
  // Leaves the new row as the active selection: its name, with no time range.
  wed_b_asel_set_obj_type(db_id, WED_NAME_OBJ);
  wed_b_asel_set_start_row(db_id, row);
  wed_b_asel_set_end_row(db_id, row);
  wed_b_asel_clear_start_time(db_id);
  wed_b_asel_clear_end_time(db_id);
  wed_b_asel_set_by_section_flag(db_id, 0);
  wed_b_asel_set_copy_flag(db_id, 0);
  save_tables(db_id, scf_handle);
  return 1;
}

// Inserts the selection in list order on consecutive rows: two signals at row 3 go to rows 3 and
// 4. The room is checked for all of them beforehand, so the insertion does not stop halfway: 4090
// rows and 5 signals still fit, a sixth does not.
int wed_b_ent_add_sel_signals_at_row(wed_db_id db_id, sca_handle scf_handle, int row) {
  // Room first: every selected signal takes a row.
  if (wed_b_env_get_dsp_rows(db_id) + wed_b_sel_get_signal_count(db_id, scf_handle) > WED_LAST_ROW) {
    wed_u_err_ask_user(WED_ERR_NO_ROOM);
    return 1;
  }
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr; s = s->next)
    wed_b_dsp_insert_row(db_id, row++, s->id, s->dsp_type);
  return 1;
}
