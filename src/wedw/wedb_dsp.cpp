// The display table: what each of the window's 4095 rows shows (a node, a
// state-machine node, a group, a text line or nothing), kept in the channel
// file as user tag 258 with the re-check flag in tag 260, and rebuilt from
// the file's nodes and groups when the file has no usable table.

#include <algorithm>
#include <cstring>
#include <vector>

#include "wedw/wed_scan.h"
#include "wedw/wed_wave.h"

namespace {

// Keeps the table of display rows in memory and moves it to and from user tags of the channel
// file. The table is an array indexed by row number, while the row count is held by the
// environment functions and means the highest row in use, so empty rows may lie below it.
// Functions that insert, append or remove rows must keep the two in step. Loading reads the table
// with the stored count and falls back to a rebuild from the file's nodes and groups; the check
// then adds plain nodes that no row shows. Saving the table does not save the count, so callers
// save the environment as well.
constexpr const char* kUnit = "wedbdsp";
constexpr std::uint16_t kDspTag = 258;
constexpr std::uint16_t kRecheckTag = 260;

bool table_ok(wed_db_id db_id) {
  return WED_MUST(db_id != WED_NULL_INST, kUnit) && WED_MUST(db_id->dsp_tab != NULL, kUnit);
}

// Two values stand for an empty row: 0, as in cleared memory, and WED_EMPTY_ITEM, as set
// explicitly. Both have to be tested.
bool row_shows_something(std::uint32_t type) { return type != 0 && type != WED_EMPTY_ITEM; }

void set_rows(wed_db_id db_id, int rows) { wed_b_env_set_dsp_rows(db_id, rows); }
int rows_of(wed_db_id db_id) { return wed_b_env_get_dsp_rows(db_id); }

// The row type that shows a node in this document.
int node_row_type(wed_db_id db_id, const scf_node_info& info) {
  // The machine attribute counts only in a WED_WDF_FILE document; in other file types the same
  // node gets a plain node row.
  return info.attributes == WED_MACHINE_ITEM && db_id->file_type == WED_WDF_FILE ? WED_MACHINE_ITEM
                                                                                  : WED_NODE_ITEM;
}

// Reports two things: whether the tag is there at all, and whether its first word is non-zero. A
// missing tag and a flag of 0 both return false, so a caller that cares must look at tag_exists.
bool recheck_requested(sca_handle scf_handle, bool* tag_exists) {
  std::uint16_t word = 0;
  *tag_exists = sca_read_user_tag_word(scf_handle, kRecheckTag, 0, &word) != 0;
  return *tag_exists && word != 0;
}

// Removes the rows marked in `removed` (indexed by row), moving the rows
// below up and the caller's row variable with them.
int remove_rows(wed_db_id db_id, const std::vector<bool>& removed, int* row_variable) {
  auto* shift = static_cast<int*>(wed_u_mem_alloc(sizeof(int) * WED_MAX_DISPLAY_ROW));
  if (shift == nullptr) return 0;
  int count = 0;
  for (int row = WED_FIRST_ROW; row <= WED_LAST_ROW; ++row) {
    // Each row records how many removed rows lie before it. With rows 2 and 4 removed, row 3 gets
    // 1 and row 5 gets 2, so they move to rows 2 and 3.
    shift[row] = count;
    if (removed[static_cast<std::size_t>(row)]) ++count;
  }
  // A variable on a removed row ends up at the row that takes its place: with rows 2 and 4
  // removed, 4 becomes 3, where old row 5 now stands. Values outside the table, such as the 0 some
  // callers pass, are left alone.
  if (row_variable != nullptr && *row_variable >= WED_FIRST_ROW && *row_variable <= WED_LAST_ROW)
    *row_variable -= shift[*row_variable];
  // Going upwards matters: each entry moves to a lower row whose old content has already been
  // moved or removed.
  for (int row = WED_FIRST_ROW; row <= WED_LAST_ROW; ++row)
    if (!removed[static_cast<std::size_t>(row)] && shift[row] > 0) db_id->dsp_tab[row - shift[row]] = db_id->dsp_tab[row];
  // The last rows of the table have no successors to fill them, so as many as were removed are
  // cleared.
  for (int row = WED_LAST_ROW - count + 1; row <= WED_LAST_ROW; ++row) db_id->dsp_tab[row] = wed_dsp_entry{};
  // The count is found by a new scan instead of by subtraction, so empty rows left at the end are
  // no longer counted.
  set_rows(db_id, wed_b_dsp_get_row_count(db_id));
  wed_u_mem_free(&shift);
  return 1;
}

}  // namespace

// The caller owns the table and gives it back through wed_b_dsp_delete_dsp. If memory runs out,
// the check reports it and null is returned.
wed_dsp_tab wed_b_dsp_create_dsp() {
  auto* dsp_tab = static_cast<wed_dsp_entry*>(wed_u_mem_alloc(sizeof(wed_dsp_entry) * WED_MAX_DISPLAY_ROW));
  WED_MUST(dsp_tab != NULL, kUnit);
  return dsp_tab;
}

// The pointer is passed by value, so the caller's own copy is not reset and must not be used
// afterwards.
void wed_b_dsp_delete_dsp(wed_dsp_tab table) { wed_u_mem_free(&table); }

int wed_b_dsp_get_dsp_type(wed_db_id db_id, int row) {
  if (!table_ok(db_id) || !WED_MUST(row >= 0, kUnit)) return 0;
  if (row == WED_NULL_ROW || row > WED_LAST_ROW) return 0;
  const std::uint32_t type = db_id->dsp_tab[row].type;
  // An unused entry is reported as WED_EMPTY_ITEM, which leaves 0 to mean that the row is not in
  // the table.
  return type == 0 ? WED_EMPTY_ITEM : static_cast<int>(type);
}

int wed_b_dsp_set_dsp_type(wed_db_id db_id, int row, int type) {
  if (!table_ok(db_id) || !WED_MUST(row >= 0, kUnit)) return 0;
  if (row == WED_NULL_ROW || row > WED_LAST_ROW) return 0;
  // Only the type changes. The row count is not adjusted, unlike in wed_b_dsp_set_row.
  db_id->dsp_tab[row].type = static_cast<std::uint32_t>(type);
  return 1;
}

std::uint16_t wed_b_dsp_get_id(wed_db_id db_id, int row) {
  if (!table_ok(db_id) || row < 0 || row > WED_LAST_ROW) return 0;
  return db_id->dsp_tab[row].id;
}

void wed_b_dsp_set_id(wed_db_id db_id, int row, std::uint16_t id) {
  if (table_ok(db_id) && row >= 0 && row <= WED_LAST_ROW) db_id->dsp_tab[row].id = id;
}

std::uint16_t wed_b_dsp_get_cmp_id(wed_db_id db_id, int row) {
  if (!table_ok(db_id)) return 0;
  const int tab_rows = rows_of(db_id);
  // The limit here is the current row count, not the end of the table.
  if (!WED_MUST(row <= tab_rows, kUnit) || row < 0) return 0;
  return db_id->dsp_tab[row].cmp_id;
}

// Scans from the end, so the result is the highest row that shows something, not the number of
// such rows: with only rows 1 and 5 filled it is 5. An empty table gives 0.
int wed_b_dsp_get_row_count_from_table(const wed_dsp_entry* table) {
  for (int row = WED_LAST_ROW; row >= WED_FIRST_ROW; --row)
    if (row_shows_something(table[row].type)) return row;
  return 0;
}

int wed_b_dsp_get_row_count(wed_db_id db_id) {
  return table_ok(db_id) ? wed_b_dsp_get_row_count_from_table(db_id->dsp_tab) : 0;
}

void wed_b_dsp_set_row(wed_db_id db_id, int row, std::uint16_t id, int type) {
  if (!table_ok(db_id) || row < WED_FIRST_ROW || row > WED_LAST_ROW) return;
  db_id->dsp_tab[row].id = id;
  db_id->dsp_tab[row].type = static_cast<std::uint32_t>(type);
  // The count can only grow here. Writing an empty type neither extends it nor lowers it.
  if (row > rows_of(db_id) && row_shows_something(static_cast<std::uint32_t>(type))) set_rows(db_id, row);
}

int wed_b_dsp_insert_row(wed_db_id db_id, int row, std::uint16_t id, int type) {
  if (!table_ok(db_id) || row < WED_FIRST_ROW) return 0;
  const int rows = rows_of(db_id);
  // A row within the used range needs a free row at the end for the shift, while a row past the
  // range needs only to exist in the table.
  if (row > WED_LAST_ROW || (row <= rows && rows >= WED_LAST_ROW)) {
    wed_u_err_ask_user(WED_ERR_DISPLAY_FULL);
    return 0;
  }
  if (row <= rows) {
    // Opens a gap by moving this row and all used rows after it: with 10 rows and an insert at 4,
    // the 7 entries 4 to 10 go to 5 to 11 and the count becomes 11. The ranges overlap, so memmove
    // is required.
    std::memmove(&db_id->dsp_tab[row + 1], &db_id->dsp_tab[row], sizeof(wed_dsp_entry) * static_cast<std::size_t>(rows - row + 1));
    set_rows(db_id, rows + 1);
  } else if (row_shows_something(static_cast<std::uint32_t>(type))) {
    // Past the used range nothing moves. The count jumps to the new row, leaving empty rows
    // between, unless the new entry is itself empty.
    set_rows(db_id, row);
  }
  db_id->dsp_tab[row] = wed_dsp_entry{static_cast<std::uint32_t>(type), id, 0};
  return 1;
}

int wed_b_dsp_append_row(wed_db_id db_id, std::uint16_t id, int type, bool* reported) {
  if (!table_ok(db_id)) return 0;
  const int row = rows_of(db_id) + 1;
  if (row > WED_LAST_ROW) {
    // The caller keeps the reported flag across a whole scan, so the user sees the message once
    // and not for each node that finds no room.
    if (!*reported) wed_u_err_ask_user(WED_ERR_DISPLAY_FULL);
    *reported = true;
    return 0;
  }
  db_id->dsp_tab[row] = wed_dsp_entry{static_cast<std::uint32_t>(type), id, 0};
  set_rows(db_id, row);
  return 1;
}

int wed_b_dsp_place_row(wed_db_id db_id, int row, std::uint16_t id, int type) {
  if (!table_ok(db_id)) return 0;
  const int current = wed_b_dsp_get_dsp_type(db_id, row);
  // An occupied row is pushed down by an insert; an empty one is filled in place, without moving
  // the rows after it. A row outside the table yields type 0 and is caught by the range check
  // below.
  if (current != 0 && current != WED_EMPTY_ITEM) return wed_b_dsp_insert_row(db_id, row, id, type);
  if (row < WED_FIRST_ROW || row > WED_LAST_ROW) {
    wed_u_err_ask_user(WED_ERR_DISPLAY_FULL);
    return 0;
  }
  wed_b_dsp_set_row(db_id, row, id, type);
  return 1;
}

void wed_b_dsp_change_dsp_type(wed_db_id db_id, sca_handle, std::uint16_t id, int from_type, int to_type) {
  if (!table_ok(db_id)) return;
  for (int row = WED_FIRST_ROW; row <= rows_of(db_id); ++row) {
    wed_dsp_entry& e = db_id->dsp_tab[row];
    // Id and type must both match, so a row of another kind with the same id keeps its type. Every
    // matching row is changed, not just the first.
    if (e.id == id && e.type == static_cast<std::uint32_t>(from_type)) e.type = static_cast<std::uint32_t>(to_type);
  }
}

int wed_b_dsp_delete_row(wed_db_id db_id, sca_handle, int* row_variable) {
  if (!table_ok(db_id)) return 0;
  std::vector<bool> removed(WED_MAX_DISPLAY_ROW, false);
  // The variable names the row to delete and is also adjusted by remove_rows. Its number stays the
  // same, so afterwards it points at the row that moved up.
  const int row = *row_variable;
  if (row >= WED_FIRST_ROW && row <= WED_LAST_ROW) removed[static_cast<std::size_t>(row)] = true;
  return remove_rows(db_id, removed, row_variable);
}

// All selected rows are marked first and removed in one pass. Deleting them one at a time would
// shift the later rows and make the row numbers in the selection stale. A row selected twice is
// simply marked twice.
int wed_b_dsp_delete_selected_rows(wed_db_id db_id, sca_handle scf_handle, int* row_variable) {
  if (!table_ok(db_id)) return 0;
  std::vector<bool> removed(WED_MAX_DISPLAY_ROW, false);
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(db_id, scf_handle); s != nullptr;
       s = wed_b_sel_get_next_signal(db_id, scf_handle, s)) {
    const int row = wed_b_sel_get_signal_row(db_id, scf_handle, s);
    if (row >= WED_FIRST_ROW && row <= WED_LAST_ROW) removed[static_cast<std::size_t>(row)] = true;
  }
  return remove_rows(db_id, removed, row_variable);
}

int wed_b_dsp_find_signal(wed_db_id db_id, sca_handle scf_handle, int type, std::uint16_t id, int* row_out,
                          int by_type) {
  if (!table_ok(db_id)) return 0;
  for (int row = WED_FIRST_ROW; row <= rows_of(db_id); ++row) {
    const wed_dsp_entry& e = db_id->dsp_tab[row];
    if (e.id == id && (!by_type || e.type == static_cast<std::uint32_t>(type))) {
      *row_out = row;
      return 1;
    }
  }
  // Only nodes can be shown through a group, so a typed search for anything else ends here, with
  // row_out untouched.
  if (by_type && type != WED_NODE_ITEM) return 0;
  int row = WED_FIRST_ROW;
  // No row of its own was found, so the node is looked for as a member of a group. From here on
  // row_out is written even if the search fails; callers must go by the return value.
  const int found = wed_b_node_in_group(db_id, scf_handle, id, &row);
  *row_out = row;
  return found;
}

int wed_b_dsp_find_signal_by_name(wed_db_id db_id, sca_handle scf_handle, const char* name, int* row_out) {
  std::uint16_t id = 0;
  int found = 0;
  if (sca_find_node(scf_handle, name, SCA_NO_IOB, 0, &id, &found) == SCA_OK && found) {
    // The plain node type comes first, and with it the search inside groups. A name that belongs
    // to a node but is not shown returns 0 without being tried as a group name.
    for (int type : {WED_NODE_ITEM, WED_MACHINE_ITEM, WED_TEXT_ITEM})
      if (wed_b_dsp_find_signal(db_id, scf_handle, type, id, row_out, 1)) return 1;
    return 0;
  }
  if (sca_find_group_with_iob(scf_handle, name, SCA_NO_IOB, 0, &id, &found) == SCA_OK && found)
    return wed_b_dsp_find_signal(db_id, scf_handle, WED_GROUP_ITEM, id, row_out, 1);
  return 0;
}

int wed_b_dsp_add_new_node_to_scf(wed_db_id db_id, sca_handle scf_handle, const scf_node_info* node,
                                  const char* value_text, int row) {
  std::int16_t level = WED_LEVEL_X;
  // The text is first taken as a known value; only if that fails is an alias created for it and
  // its number used as the level. Null or empty text leaves the level at WED_LEVEL_X.
  if (value_text != nullptr && value_text[0] != '\0' &&
      !wed_b_node_string_to_value(db_id, scf_handle, value_text, &level)) {
    std::int32_t value = 0;
    if (!wed_u_gen_sca_to_wed_status(sca_create_node_value_alias(scf_handle, value_text, &value), db_id)) return 0;
    level = static_cast<std::int16_t>(value);
  }
  std::uint16_t id = 0;
  sca_error_code status = sca_create_node(scf_handle, node, level, &id);
  // An existing node of that name is not an error: its id is looked up and the new row shows that
  // node. The status of the search replaces that of the creation.
  if (status == SCA_NODE_EXISTS) {
    int found = 0;
    status = sca_find_node(scf_handle, node->name, node->iob_type, 0, &id, &found);
    if (!found) return 0;
  }
  if (!wed_u_gen_sca_to_wed_status(status, db_id)) return 0;
  return wed_b_dsp_place_row(db_id, row, id, node->attributes == WED_MACHINE_ITEM ? WED_MACHINE_ITEM : WED_NODE_ITEM);
}

int wed_b_dsp_add_group_to_display(wed_db_id db_id, sca_handle scf_handle, std::uint16_t group_id, int type) {
  if (!table_ok(db_id)) return 0;
  wed_sel_signal* first = wed_b_sel_get_first_signal(db_id, scf_handle);
  // The target row is read before the selected rows are deleted, so the group appears where the
  // selection began. Without a selection it goes after the last used row.
  const int row = first != nullptr ? first->row : rows_of(db_id) + 1;
  int none = 0;
  if (!wed_b_dsp_delete_selected_rows(db_id, scf_handle, &none)) return 0;
  for (wed_sel_signal* s = first; s != nullptr; s = wed_b_sel_get_next_signal(db_id, scf_handle, s)) {
    int shown = 0;
    // The rows are already gone, so a selected group found now is shown by another row and is
    // kept. Removing rows leaves the selection list intact, and it is cleared only after this
    // loop.
    if (s->dsp_type == WED_GROUP_ITEM && !wed_b_dsp_find_signal(db_id, scf_handle, WED_GROUP_ITEM, s->id, &shown, 1))
      sca_delete_group(scf_handle, s->id);
  }
  wed_b_dsp_insert_row(db_id, row, group_id, type);
  wed_b_sel_clear_selection(db_id);
  wed_b_inst_set_cmd_start_row(db_id, row);
  wed_b_asel_set_obj_type(db_id, WED_NAME_OBJ);
  wed_b_asel_set_start_row(db_id, row);
  wed_b_asel_set_end_row(db_id, row);
  return 1;
}

// Replaces the entry at the row by the members, one node row each, and widens the selected area to
// include them. If the used rows and the added ones do not fit, it returns 0 without a message and
// changes nothing.
int wed_b_dsp_add_grp_members_at_row(wed_db_id db_id, sca_handle, int row, int count,
                                     const std::uint16_t* member_ids) {
  if (!table_ok(db_id) || count < 1 || row < WED_FIRST_ROW) return 0;
  const int rows = rows_of(db_id);
  if (rows + count - 1 > WED_LAST_ROW) return 0;
  // Only the rows after this one move, as the row itself is overwritten. With 10 rows, row 4 and 3
  // members, entries 5 to 10 go to 7 to 12, the members take 4 to 6, and the count becomes 12.
  if (rows > row)
    std::memmove(&db_id->dsp_tab[row + count], &db_id->dsp_tab[row + 1],
                 sizeof(wed_dsp_entry) * static_cast<std::size_t>(rows - row));
  for (int i = 0; i < count; ++i) db_id->dsp_tab[row + i] = wed_dsp_entry{WED_NODE_ITEM, member_ids[i], 0};
  set_rows(db_id, std::max(rows, row) + count - 1);
  wed_b_asel_set_obj_type(db_id, WED_NAME_OBJ);
  wed_b_asel_set_start_time(db_id, db_id->start_time);
  wed_b_asel_set_end_time(db_id, db_id->end_time);
  wed_b_asel_set_by_section_flag(db_id, 0);
  wed_b_asel_set_copy_flag(db_id, 0);
  const int start = wed_b_asel_get_start_row(db_id);
  const int end = wed_b_asel_get_end_row(db_id);
  // A bound of 0 counts as not set. Otherwise the area only grows, so calls for several groups add
  // up to one range.
  if (start == 0 || start > row) wed_b_asel_set_start_row(db_id, row);
  if (end == 0 || end < row + count - 1) wed_b_asel_set_end_row(db_id, row + count - 1);
  return 1;
}

int wed_b_dsp_write_table_to_scf(wed_db_id, sca_handle scf_handle, const wed_dsp_entry* table, int count) {
  bool success = sca_create_user_tag(scf_handle, kDspTag) == SCA_OK;
  for (int i = 0; success && i < count; ++i) {
    const wed_dsp_entry& e = table[i];
    // An entry takes three 16-bit words in the order type, id, cmp_id, which
    // wed_b_dsp_read_scf_to_table relies on. The type is wider in memory and is cut to its low 16
    // bits.
    success = sca_append_user_tag_word(scf_handle, kDspTag, e.type & 0xFFFFu) == SCA_OK &&
              sca_append_user_tag_word(scf_handle, kDspTag, e.id) == SCA_OK &&
              sca_append_user_tag_word(scf_handle, kDspTag, e.cmp_id) == SCA_OK;
  }
  WED_MUST(success, kUnit);
  return success ? 1 : 0;
}

int wed_b_dsp_save_dsp(wed_db_id db_id, sca_handle scf_handle) {
  if (!table_ok(db_id)) return 0;
  // Saving also resets the re-check flag to 0. If that fails, the table is not written.
  bool success = sca_create_user_tag(scf_handle, kRecheckTag) == SCA_OK &&
                 sca_append_user_tag_word(scf_handle, kRecheckTag, 0) == SCA_OK;
  WED_MUST(success, kUnit);
  if (!success) return 0;
  // Row 0 is stored too, hence one entry more than the row count; reading uses the same rule.
  return wed_b_dsp_write_table_to_scf(db_id, scf_handle, db_id->dsp_tab, rows_of(db_id) + 1);
}

int wed_b_dsp_read_scf_to_table(sca_handle scf_handle, wed_dsp_entry* table, int count) {
  count = std::min(count, WED_MAX_DISPLAY_ROW);
  std::size_t cursor = 0;
  for (int i = 0; i < count; ++i) {
    std::uint16_t w[3] = {};
    for (std::uint16_t& word : w) {
      // Each read returns the position for the next one, and 0 means that no word could be read.
      // Three rows need 4 entries, so 12 words. Entries read before a failure remain in the table,
      // which is why the loader passes a scratch table.
      cursor = sca_read_user_tag_word(scf_handle, kDspTag, cursor, &word);
      if (cursor == 0) return 0;
    }
    table[i] = wed_dsp_entry{w[0], w[1], w[2]};
  }
  return 1;
}

int wed_b_dsp_read_dsp_from_scf(wed_db_id db_id, sca_handle scf_handle) {
  if (!table_ok(db_id)) return 0;
  const int rows = rows_of(db_id);
  int read = 1;
  bool rebuilt = false;
  wed_dsp_tab scratch = wed_b_dsp_create_dsp();
  if (scratch != nullptr) {
    read = rows <= WED_LAST_ROW ? wed_b_dsp_read_scf_to_table(scf_handle, scratch, rows + 1) : 0;
    // The scratch table comes zeroed and only rows 0..rows are read into
    // it: its row count is the stored one exactly when no row was stored or
    // the last one read shows something (no scan of the whole table).
    const bool counted = read && (rows == 0 || (rows > 0 && row_shows_something(scratch[rows].type)));
    if (counted) {
      // After the swap scratch holds the old table, so the delete below frees that one. Without a
      // swap it frees the unused scratch table, and the live table has not been touched by the
      // read.
      std::swap(db_id->dsp_tab, scratch);
    } else if (read) {
      wed_b_dsp_reset_dsp_from_scf(db_id, scf_handle);
      rebuilt = true;
    }
    wed_b_dsp_delete_dsp(scratch);
  }
  bool tag_exists = false;
  // A rebuilt table has just been made from the file's nodes and groups, so the re-check is left
  // out for it.
  if (!rebuilt && recheck_requested(scf_handle, &tag_exists)) wed_b_dsp_check_display_table(db_id, scf_handle);
  return read;
}

void wed_b_dsp_reset_dsp_from_scf(wed_db_id db_id, sca_handle scf_handle) {
  if (!table_ok(db_id)) return;
  std::memset(db_id->dsp_tab, 0, sizeof(wed_dsp_entry) * WED_MAX_DISPLAY_ROW);
  set_rows(db_id, 0);
  scf_info info{};
  if (sca_get_scf_info(scf_handle, &info) != SCA_OK) return;
  bool reported = false;
  bool room = true;
  wed_for_each_node(scf_handle, info.node_count, [&](std::uint16_t id, const scf_node_info& node) {
    // A node that belongs to a group gets no row of its own, as the group's row stands for it.
    // When the table is full, room turns false, which stops this scan and skips the groups.
    if (node.group_count == 0) room = wed_b_dsp_append_row(db_id, id, node_row_type(db_id, node), &reported);
    return room;
  });
  if (room)
    wed_for_each_group(scf_handle, info.group_count, [&](std::uint16_t id, const scf_group_info* group) {
      // A group without information is passed over and the scan goes on; only a full table stops
      // it. The reported flag is shared with the node scan, so the message comes once at most.
      return group == nullptr || wed_b_dsp_append_row(db_id, id, WED_GROUP_ITEM, &reported);
    });
}

void wed_b_dsp_check_display_table(wed_db_id db_id, sca_handle scf_handle) {
  if (!table_ok(db_id)) return;
  scf_info info{};
  if (sca_get_scf_info(scf_handle, &info) != SCA_OK) return;
  bool added = false;
  bool reported = false;
  wed_for_each_node(scf_handle, info.node_count, [&](std::uint16_t id, const scf_node_info& node) {
    const int type = node_row_type(db_id, node);
    int row = 0;
    // Nodes already shown, directly or through a group, need nothing. A state-machine node that
    // has no row is not added either; only plain nodes are.
    if (wed_b_dsp_find_signal(db_id, scf_handle, type, id, &row, 1) || type != WED_NODE_ITEM) return true;
    if (!wed_b_dsp_append_row(db_id, id, WED_NODE_ITEM, &reported)) return false;
    added = true;
    return true;
  });
  bool tag_exists = false;
  const bool requested = recheck_requested(scf_handle, &tag_exists);
  // A file without the flag tag is never written here, though the rows added in memory stay. With
  // the tag, saving is needed for new rows or to reset a flag that was set.
  if (!tag_exists || (!added && !requested)) return;
  // Read access is taken first, then edit access, and they are given back in reverse order. If
  // either is refused, no message is shown and the added rows remain in memory only.
  if (!wed_request_read_scf_no_err_msg(db_id, scf_handle, 0)) return;
  if (wed_request_edit_scf_no_err_msg(db_id, scf_handle)) {
    wed_b_dsp_save_dsp(db_id, scf_handle);
    wed_b_env_save_env(db_id, scf_handle);
    wed_end_request_edit_scf(db_id, scf_handle, 0);
  }
  wed_end_request_read_scf(db_id, scf_handle, 0);
}
