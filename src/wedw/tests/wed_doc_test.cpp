// The document, its file, its environment and display tables in the file's
// tags, snapping, selections, the area selection and overwriting by drag.
#include <cstring>
#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "wedw/tests/wed_test_support.h"

namespace {

using wed_test::Fixture;

using DocumentList = Fixture;
using EnvironmentTable = Fixture;
using DisplayTable = Fixture;
using FileRead = Fixture;
using Selections = Fixture;
using AreaSelection = Fixture;
using OverwriteByDrag = Fixture;

TEST_F(DocumentList, DefaultsSharingAndUnlinking) {
  wed_db_id a = wed_b_inst_create_inst();
  EXPECT_EQ(wed_b_inst_get_use_count(a), 1u);
  EXPECT_STREQ(wed_b_inst_get_fname(a), "");
  sca_time end = 0;
  wed_b_inst_get_end_time(a, &end);
  // A new document is 10000 time units long. The grid size test reads "10us" as 100000, so a unit
  // is 0.1 ns and the default length is 1 us.
  EXPECT_EQ(end, 10000u);
  EXPECT_EQ(wed_b_inst_get_anchor_row(a), 1);
  EXPECT_EQ(wed_b_inst_get_last_cmd(a), WED_NULL_CMD);
  EXPECT_EQ(wed_b_inst_get_cmp_match(a), nullptr);

  wed_db_id b = wed_b_inst_create_inst();
  wed_db_id c = wed_b_inst_create_inst();
  wed_b_inst_set_fname(a, "/x/a.SCF");
  wed_b_inst_set_fname(b, "/x/B.wdf");
  // The extension decides the file type and its case does not matter. The lookup of an open
  // document compares the whole name with case, so "/x/b.wdf" does not find "/x/B.wdf".
  EXPECT_EQ(wed_b_inst_get_file_type(a), WED_SCF_FILE);
  EXPECT_EQ(wed_b_inst_get_file_type(b), WED_WDF_FILE);
  EXPECT_EQ(wed_b_inst_exist_inst("/x/B.wdf"), b);
  EXPECT_EQ(wed_b_inst_exist_inst("/x/b.wdf"), WED_NULL_INST);  // another file
  wed_b_inst_set_end_time(a, 500);
  // Setting the end time also moves the simulation progress time, so the two agree without a
  // second call.
  sca_time progress = 0;
  wed_b_inst_get_sim_prog_time(a, &progress);
  EXPECT_EQ(progress, 500u);
  wed_b_inst_set_undo_flag(a, 1);
  // Recording a command clears the undo flag set just above, even when the command is
  // WED_NULL_CMD. A caller that wants the flag to stay set has to set it after the command.
  wed_b_inst_set_last_cmd(a, WED_NULL_CMD);
  EXPECT_EQ(wed_b_inst_get_undo_flag(a), 0);

  wed_b_inst_delete_inst(b);  // still used: refused
  EXPECT_TRUE(has(boxes(), "db_id->use_count == 0"));
  EXPECT_EQ(a->next, b);
  // The use count has to reach 0 before a delete takes effect. The neighbours of b are then joined
  // in both directions, which the next and prev checks confirm.
  wed_b_inst_set_use_count(b, 0);
  wed_b_inst_delete_inst(b);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->prev, a);
  for (wed_db_id d : {a, c}) {
    wed_b_inst_set_use_count(d, 0);
    wed_b_inst_delete_inst(d);
  }
  // Removing the last document must reset both ends of the list; a stale tail would leave the next
  // insertion linking to freed memory.
  EXPECT_EQ(db_inst_head, WED_NULL_INST);
  EXPECT_EQ(db_inst_tail, WED_NULL_INST);
}

TEST_F(EnvironmentTable, IniDefaultsAndWidthsWrittenBack) {
  wed_db_id d = wed_b_inst_create_inst();
  EXPECT_EQ(wed_b_env_get_name_len(d), 12);
  EXPECT_EQ(wed_b_env_get_value_len(d), 8);
  EXPECT_EQ(wed_b_env_get_show_grid(d), 1);
  EXPECT_EQ(wed_b_env_get_snap_grid(d), 1);
  EXPECT_EQ(wed_b_env_get_type_len(d), 0);  // a channel file has no type column
  wed_b_inst_set_file_type(d, WED_WDF_FILE);
  EXPECT_EQ(wed_b_env_get_type_len(d), 12);
  // A width set on one document also goes to the application configuration. The type width was
  // only read here, never set, so its key stays absent: falling back to a default does not store
  // it.
  wed_b_env_set_name_len(d, 20);
  EXPECT_STREQ(ge_get_app_cfg("Waveform Editor", "WED_NAME_DISPLAY_LENGTH"), "20");
  EXPECT_EQ(ge_get_app_cfg("Waveform Editor", "WED_TYPE_DISPLAY_LENGTH"), nullptr);

  // Four kinds of stored value: a width of 0 is refused in favour of 8, OFF is understood, an
  // unknown word leaves the default of 1, and a time with a unit is converted.
  ge_put_app_cfg("Waveform Editor", "WED_VALUE_DISPLAY_LENGTH", "0");
  ge_put_app_cfg("Waveform Editor", "WED_SHOW_GRID", "OFF");
  ge_put_app_cfg("Waveform Editor", "WED_SNAP_TO_GRID", "maybe");
  ge_put_app_cfg("Waveform Editor", "WED_GRID_SIZE", "10us");
  wed_db_id e = wed_b_inst_create_inst();
  // The 20 written through document d reaches e, because a new document takes its settings from
  // the configuration when it is created.
  EXPECT_EQ(wed_b_env_get_name_len(e), 20);
  EXPECT_EQ(wed_b_env_get_value_len(e), 8);
  EXPECT_EQ(wed_b_env_get_show_grid(e), 0);
  EXPECT_EQ(wed_b_env_get_snap_grid(e), 1);
  sca_time grid = 0;
  wed_b_env_get_grid_size(e, &grid);
  EXPECT_EQ(grid, 100000u);
}

TEST_F(EnvironmentTable, TagWordsAndOnDiskBytes) {
  doc d = open("env.scf");
  lock(d);
  wed_b_env_set_snap_grid(d.db_id, 0);
  // Three nodes in rows 1 to 3 make the row count 3, which becomes the first word of tag 257.
  for (int i = 0; i < 3; ++i) wed_b_dsp_set_row(d.db_id, i + 1, static_cast<std::uint16_t>(node(d, ("n" + std::to_string(i)).c_str())), 1);
  EXPECT_EQ(wed_b_env_save_env(d.db_id, d.h), 1);
  // In order: rows, name width, value width, type width, show grid, snap to grid, then the grid
  // size with its low word first. Snapping was switched off above, hence the 0 after the 1.
  EXPECT_EQ(tag(d, 257), (std::vector<int>{3, 12, 8, 12, 1, 0, 1000, 0, 0}));
  // The grid size does not fit in 16 bits and is split: 0x86A0 is 34464, and a high word of 1 adds
  // 65536, giving 100000.
  write_tag(d, 257, {3, 12, 8, 12, 1, 0, 0x86A0, 1, 0});
  EXPECT_EQ(wed_b_env_read_from_scf(d.db_id, d.h), 1);
  sca_time grid = 0;
  wed_b_env_get_grid_size(d.db_id, &grid);
  EXPECT_EQ(grid, 100000u);
  write_tag(d, 257, {3, 12, 8});  // short: the table stays
  // The width of 30 differs from the 12 in the short tag, so a read that applied some words before
  // failing would show up here.
  wed_b_env_set_name_len(d.db_id, 30);
  EXPECT_EQ(wed_b_env_read_from_scf(d.db_id, d.h), 0);
  EXPECT_EQ(wed_b_env_get_name_len(d.db_id), 30);
  // The tag is put back to its full nine words so that the file written next holds a known
  // sequence to search for.
  write_tag(d, 257, {3, 12, 8, 12, 1, 0, 1000, 0, 0});
  unlock(d);
  ASSERT_EQ(sca_write_scf(d.h), SCA_OK);
  const std::vector<std::uint8_t> bytes = qls_test::read_bytes(path("env.scf"));
  // Each word takes two bytes, low byte first, whatever the host order: 1000 is 0x03E8 and is
  // stored as E8, 03.
  const std::vector<std::uint8_t> words = {3, 0, 12, 0, 8, 0, 12, 0, 1, 0, 0, 0, 0xE8, 3, 0, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), words.begin(), words.end()), bytes.end());
}

TEST_F(DisplayTable, RowsInsertedPlacedAndRemoved) {
  wed_db_id d = wed_b_inst_create_inst();
  // Rows 0 and 4096 lie outside the usable range of 1 to 4095 and report 0, while an unused row
  // inside it reports WED_EMPTY_ITEM. Callers can tell the two apart.
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 0), 0);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 4096), 0);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 5), WED_EMPTY_ITEM);
  EXPECT_EQ(wed_b_dsp_set_dsp_type(d, 0, 1), 0);
  for (int r = 1; r <= 3; ++r) wed_b_dsp_insert_row(d, r, static_cast<std::uint16_t>(r), WED_NODE_ITEM);
  // An empty item placed past the last used row does not lengthen the table. A node there does,
  // and the rows skipped between, here 4 to 9, read as empty.
  wed_b_dsp_insert_row(d, 10, 0, WED_EMPTY_ITEM);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 3);
  wed_b_dsp_insert_row(d, 10, 10, WED_NODE_ITEM);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 10);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 7), WED_EMPTY_ITEM);
  // Inserting at an occupied row pushes the rest down by one: ids 2 and 3 move to rows 3 and 4,
  // and the node in row 10 moves to row 11.
  wed_b_dsp_insert_row(d, 2, 22, WED_NODE_ITEM);
  EXPECT_EQ(wed_b_dsp_get_id(d, 3), 2);
  EXPECT_EQ(wed_b_dsp_get_id(d, 4), 3);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 11);
  wed_b_dsp_place_row(d, 6, 66, WED_GROUP_ITEM);  // an empty row is filled
  // Id 10 still in row 11 shows that placing into an empty row shifted nothing; an insertion would
  // have moved it to row 12.
  EXPECT_EQ(wed_b_dsp_get_id(d, 11), 10);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 6), WED_GROUP_ITEM);
}

TEST_F(DisplayTable, SelectedRowsRemovedAndTheRowVariableMoved) {
  wed_db_id d = wed_b_inst_create_inst();
  for (int r = 1; r <= 6; ++r) wed_b_dsp_set_row(d, r, static_cast<std::uint16_t>(r), WED_NODE_ITEM);
  wed_b_sel_add_signal(d, 3, WED_NODE_ITEM, 3);
  wed_b_sel_add_signal(d, 5, WED_NODE_ITEM, 5);
  int row = 6;
  // The row variable follows its item. Two selected rows, 3 and 5, lie above row 6, so it becomes
  // 6 - 2 = 4 and still points at id 6.
  EXPECT_EQ(wed_b_dsp_delete_selected_rows(d, 1, &row), 1);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 4);
  std::vector<int> ids;
  for (int r = 1; r <= 4; ++r) ids.push_back(wed_b_dsp_get_id(d, r));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 6}));
  // Rows freed at the bottom are reset to empty, so the old contents of rows 5 and 6 do not linger
  // past the new count.
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 5), WED_EMPTY_ITEM);
}

TEST_F(DisplayTable, FullTableLimits) {
  wed_db_id d = wed_b_inst_create_inst();
  for (int r = 1; r <= 4091; ++r) wed_b_dsp_set_row(d, r, 1, WED_NODE_ITEM);
  const std::uint16_t members[5] = {11, 12, 13, 14, 15};
  // The five members replace the row they are added at: 4091 - 1 + 5 = 4095, which just fills the
  // table. They occupy rows 4 to 8, so the last one, 15, is in row 8.
  EXPECT_EQ(wed_b_dsp_add_grp_members_at_row(d, 1, 4, 5, members), 1);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 4095);
  EXPECT_EQ(wed_b_dsp_get_id(d, 8), 15);
  EXPECT_EQ(wed_b_dsp_insert_row(d, 2, 9, WED_NODE_ITEM), 0);  // row 4096 is never written
  EXPECT_TRUE(has(boxes(), "4095"));
  int row = 1;
  // Deleting from a full table moves every later row up, and row 4095, which has no successor to
  // copy from, must come out empty.
  wed_b_dsp_delete_row(d, 1, &row);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 4094);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d, 4095), WED_EMPTY_ITEM);

  wed_db_id e = wed_b_inst_create_inst();
  for (int r = 1; r <= 4092; ++r) wed_b_dsp_set_row(e, r, 1, WED_NODE_ITEM);
  // One row more than before gives 4092 - 1 + 5 = 4096, which is too many. The call fails before
  // it changes anything: the count and row 4 are as they were.
  EXPECT_EQ(wed_b_dsp_add_grp_members_at_row(e, 1, 4, 5, members), 0);
  EXPECT_EQ(wed_b_env_get_dsp_rows(e), 4092);
  EXPECT_EQ(wed_b_dsp_get_id(e, 4), 1);
}

TEST_F(DisplayTable, TagWordsRebuildAndRecheck) {
  doc d = open("dsp.scf");
  lock(d);
  std::uint16_t id = 0;
  for (int i = 1; i <= 9; ++i) id = node(d, ("n" + std::to_string(i)).c_str());
  // Node ids are handed out from 1 in order of creation. The literal channel numbers in the tags
  // below depend on that.
  ASSERT_EQ(id, 9);
  wed_b_dsp_set_row(d.db_id, 1, 7, WED_NODE_ITEM);
  wed_b_dsp_set_row(d.db_id, 2, 9, WED_NODE_ITEM);
  EXPECT_EQ(wed_b_dsp_save_dsp(d.db_id, d.h), 1);
  // Tag 258 holds three words for each row, beginning with an unused row 0. Row 1 is therefore 1,
  // 7, 0 and starts at word 3.
  EXPECT_EQ(tag(d, 258), (std::vector<int>{0, 0, 0, 1, 7, 0, 1, 9, 0}));
  EXPECT_EQ(tag(d, 260), (std::vector<int>{0}));

  // Tag 257 says 3 rows over a tag 258 of 2: the table is rebuilt (nodes by
  // id, then groups).
  write_tag(d, 257, {3, 12, 8, 12, 1, 1, 1000, 0, 0});
  write_tag(d, 258, {0, 0, 0, 1, 7, 0, 1, 9, 0, 6, 0, 0});
  const std::uint16_t g = group(d, "G[1..0]", {1, 2});
  ASSERT_EQ(wed_b_env_read_from_scf(d.db_id, d.h), 1);
  EXPECT_EQ(wed_b_dsp_read_dsp_from_scf(d.db_id, d.h), 1);
  // There are nine nodes and one group, but nodes 1 and 2 are group members and get no row of
  // their own. Nodes 3 to 9 fill rows 1 to 7 and the group takes row 8.
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), 8);
  EXPECT_EQ(wed_b_dsp_get_id(d.db_id, 1), 3);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 8), WED_GROUP_ITEM);
  EXPECT_EQ(wed_b_dsp_get_id(d.db_id, 8), g);

  // Tag 260 set: the node no row shows is appended and the flag saved as 0.
  write_tag(d, 257, {2, 12, 8, 12, 1, 1, 1000, 0, 0});
  write_tag(d, 258, {0, 0, 0, 1, 7, 0, 3, g, 0});
  write_tag(d, 260, {1});
  sca_end_edit(d.h);  // a file is read under its read lock alone
  ASSERT_EQ(wed_b_env_read_from_scf(d.db_id, d.h), 1);
  EXPECT_EQ(wed_b_dsp_read_dsp_from_scf(d.db_id, d.h), 1);
  ASSERT_EQ(sca_begin_edit(d.h), SCA_OK);
  // The stored rows show node 7 and the group, which covers nodes 1 and 2. Nodes 3, 4, 5, 6, 8 and
  // 9 are missing and are appended in id order, so 2 + 6 = 8 rows.
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), 8);
  EXPECT_EQ(wed_b_dsp_get_id(d.db_id, 3), 3);  // n1 and n2 are shown by the group
  EXPECT_EQ(tag(d, 260), (std::vector<int>{0}));
  // The read itself stored the new row count and cleared tag 260, although the caller held no edit
  // lock at that point.
  EXPECT_EQ(tag(d, 257)[0], 8);

  // A row count beyond the display is refused and the table rebuilt from the file.
  write_tag(d, 257, {5000, 12, 8, 12, 1, 1, 1000, 0, 0});
  EXPECT_EQ(wed_b_env_read_from_scf(d.db_id, d.h), 0);
  unlock(d);
}

// A stored table is taken when its last stored row shows something (or it
// stores no row) and rebuilt from the file's channels otherwise; a table
// taken holds nothing past its rows, whatever the window showed before.
TEST_F(DisplayTable, StoredTableTakenOrRebuiltByItsLastRow) {
  struct Case {
    const char* what;
    std::vector<int> words;  // tag 258: type, channel, 0 for rows 0..rows
    int rows;
    bool taken;
  };
  // In each case tag 258 has 3 * (rows + 1) words, in agreement with tag 257, so the outcome
  // depends on the content of the last row and not on a length mismatch.
  const Case cases[] = {
      {"two rows", {0, 0, 0, 1, 7, 0, 1, 9, 0}, 2, true},
      {"an empty row inside", {0, 0, 0, 1, 7, 0, 6, 0, 0, 1, 9, 0}, 3, true},
      {"no row", {0, 0, 0}, 0, true},
      {"the last row empty", {0, 0, 0, 1, 7, 0, 1, 9, 0, 6, 0, 0}, 3, false},
      {"the last row blank", {0, 0, 0, 1, 7, 0, 1, 9, 0, 0, 0, 0}, 3, false},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc d = open("taken" + std::to_string(k++) + ".scf");
    lock(d);
    for (int i = 1; i <= 9; ++i) node(d, ("n" + std::to_string(i)).c_str());
    // Six rows of other ids, 3 to 8, are put in first. If a taken table did not clear what lies
    // past its own rows, these would be seen in the checks up to row 7.
    for (int r = 1; r <= 6; ++r) wed_b_dsp_set_row(d.db_id, r, static_cast<std::uint16_t>(r + 2), WED_NODE_ITEM);
    write_tag(d, 257, {c.rows, 12, 8, 12, 1, 1, 1000, 0, 0});
    write_tag(d, 258, c.words);
    ASSERT_EQ(wed_b_env_read_from_scf(d.db_id, d.h), 1);
    EXPECT_EQ(wed_b_dsp_read_dsp_from_scf(d.db_id, d.h), 1);
    if (c.taken) {
      EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), c.rows);
      EXPECT_EQ(wed_b_dsp_get_row_count(d.db_id), c.rows);
      for (int r = 1; r <= 7; ++r) {
        const bool stored = r <= c.rows;
        // Row 0 fills words 0 to 2, so row r starts at word 3 * r. In the first case row 2 has its
        // type in word 6 and its channel, 9, in word 7.
        const int type = stored ? c.words[static_cast<std::size_t>(3 * r)] : WED_EMPTY_ITEM;
        EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, r), type) << "row " << r;
        EXPECT_EQ(wed_b_dsp_get_id(d.db_id, r), stored ? c.words[static_cast<std::size_t>(3 * r + 1)] : 0)
            << "row " << r;
      }
    } else {
      // With no groups in the file, a rebuild gives one row for each of the nine nodes and each
      // row number equals the node id.
      EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), 9);
      for (int r = 1; r <= 9; ++r) EXPECT_EQ(wed_b_dsp_get_id(d.db_id, r), r) << "row " << r;
    }
    unlock(d);
  }
}

TEST_F(FileRead, UntitledNamedSharedAndBusy) {
  doc d = open("busy.scf");
  lock(d);
  node(d, "a");
  wed_b_dsp_set_row(d.db_id, 1, 1, WED_NODE_ITEM);
  // The tables go into the file's tags while the edit lock is still held, so the later read has
  // one stored row to find.
  EXPECT_EQ(wed_b_dsp_save_dsp(d.db_id, d.h), 1);
  EXPECT_EQ(wed_b_env_save_env(d.db_id, d.h), 1);
  // While this window edits, a second window's read fails instead of
  // setting up empty tables that its next save would write over the rows.
  wed_db_id second = wed_b_inst_create_inst();
  sca_handle h2 = 0;
  int check = 0;
  EXPECT_EQ(wed_b_file_read(second, path("busy.scf").c_str(), &h2, nullptr, 0, 0, &check), 0);
  EXPECT_EQ(h2, 0);
  EXPECT_TRUE(has(boxes(), "busy"));
  unlock(d);
  // The same call on the same document succeeds once the lock is gone, so the failed attempt left
  // nothing behind that blocks a retry.
  EXPECT_EQ(wed_b_file_read(second, path("busy.scf").c_str(), &h2, nullptr, 0, 0, &check), 1);
  EXPECT_EQ(wed_b_env_get_dsp_rows(second), 1);
  const sca_handle clp = wed_b_inst_get_clp_scf_handle(second);
  EXPECT_NE(clp, 0);
  // The handle is closed before the next read stores a new one in h2, which would otherwise lose
  // the open one.
  sca_close_scf(h2);
  EXPECT_EQ(wed_b_file_read(second, path("busy.scf").c_str(), &h2, nullptr, 0, 0, &check), 1);
  EXPECT_EQ(wed_b_inst_get_clp_scf_handle(second), clp);  // opened once

  sca_handle h3 = 0;
  EXPECT_EQ(wed_b_file_read(second, path("missing.scf").c_str(), &h3, nullptr, 0, 0, &check), 0);
  EXPECT_EQ(h3, 0);
  EXPECT_TRUE(has(boxes(), "missing.scf"));
}

TEST_F(FileRead, GridSnapping) {
  wed_db_id d = wed_b_inst_create_inst();
  struct Case {
    sca_time grid, in, out;
  };
  // Times round to the nearest grid line, with an exact half going up. With a grid of 5, 7 is 2
  // past a line and goes back to 5, while 8 is 3 past and goes on to 10; comparing the remainder
  // with 5 / 2 = 2 would send 7 the wrong way. A grid of 0 leaves the time unchanged.
  for (const Case& c : {Case{1000, 1499, 1000}, Case{1000, 1500, 2000}, Case{1000, 0, 0}, Case{1000, 2000, 2000},
                        Case{5, 7, 5}, Case{5, 8, 10}, Case{0, 7, 7}}) {
    wed_b_env_set_grid_size(d, c.grid);
    sca_time t = c.in;
    wed_b_util_snap_time_to_grid(d, &t);
    EXPECT_EQ(t, c.out) << c.grid << " " << c.in;
  }
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(wed_b_util_has_valid_name_chars("BUS[7]|top:a.b~c/d-e_f"), 1);
  for (const char* bad : {"a b", "a*", "caf\xc3\xa9"}) EXPECT_EQ(wed_b_util_has_valid_name_chars(bad), 0) << bad;
  sca_time diff = 0;
  wed_b_util_diff_with_stitch(d, 1, 30, 20, &diff);
  // The end lies before the start, so the difference runs up to SCA_TIME_MAX and on from 0:
  // (SCA_TIME_MAX - 30) + 1 + 20 = SCA_TIME_MAX - 9.
  EXPECT_EQ(diff, SCA_TIME_MAX - 9);
}

TEST_F(Selections, DeepCopiesAndSnapshots) {
  wed_db_id d = wed_b_inst_create_inst();
  EXPECT_EQ(wed_b_sel_contains_selection(d, 1), 0);
  EXPECT_EQ(wed_b_sel_is_last_edit(d, 1), 0);
  wed_b_sel_add_wave(d, WED_NODE_ITEM, 3, 10, 20);
  wed_b_sel_add_wave(d, WED_GROUP_ITEM, 4, 30, 40);
  // The later marker is added first, so the check for 100 below proves sorting and not insertion
  // order. Waveforms, by contrast, come back in the order they were added.
  wed_b_sel_add_marker(d, 3, 500, 0);
  wed_b_sel_add_marker(d, 2, 100, 0);
  wed_b_sel_add_signal(d, 2, WED_GROUP_ITEM, 4);
  wed_b_sel_set_undo(d, 1);
  wed_b_sel_set_last_edit(d, 1);
  // Clearing empties the current selection only. The undo and last edit snapshots hold their own
  // entries, which is why the restore can bring back both waveforms and the signal.
  wed_b_sel_clear_selection(d);
  EXPECT_EQ(wed_b_sel_contains_selection(d, 1), 0);
  EXPECT_EQ(wed_b_sel_is_last_edit(d, 1), 1);
  wed_b_sel_restore_last_edit(d, 1);
  EXPECT_EQ(wed_b_sel_get_wave_count(d, 1), 2);
  EXPECT_EQ(wed_b_sel_get_group_count(d, 1), 1);
  wed_sel_wave* w = wed_b_sel_get_first_waveform(d, 1);
  EXPECT_EQ(wed_b_sel_get_wave_id(d, 1, w), 3);
  EXPECT_EQ(wed_b_sel_get_wave_id(d, 1, wed_b_sel_get_next_waveform(d, 1, w)), 4);
  sca_time t = 0;
  wed_b_sel_get_marker_start_time(d, 1, wed_b_sel_get_first_marker(d, 1), &t);
  EXPECT_EQ(t, 100u);  // markers in time order
  EXPECT_EQ(d->undo_sel_id->wave_count, 2);

  wed_b_sel_set_warea_valid(d, 1, 1);
  wed_b_sel_set_warea_start_row(d, 1, 4);
  wed_b_sel_clear_selection(d);
  EXPECT_EQ(wed_b_sel_is_warea_valid(d, 1), 0);
  // Clearing also invalidates the selected area. Its fields may be read only while it is valid,
  // and asking for the start row now raises a message box.
  wed_b_sel_get_warea_start_row(d, 1);
  EXPECT_TRUE(has(boxes(), "area.valid == TRUE"));

  wed_b_sel_create_last_edit(d, 1, 6, 7, 3, WED_NODE_ITEM);
  EXPECT_EQ(wed_b_sel_last_edit_is_wave(d, 1), 1);
  EXPECT_EQ(d->last_edit_sel_id->area.end_time, 10000u);
}

TEST_F(AreaSelection, FieldsAndSnapping) {
  doc d = open("asel.scf");
  lock(d);
  const std::uint16_t a = node(d, "a");
  const std::uint16_t b = node(d, "b");
  // Each pair is a duration and a level, and the durations add up to 10000. Node a changes at 100
  // and 400, node b at 370 and 470.
  set_wave(d, a, {{100, 0}, {300, 1}, {9600, 0}});
  set_wave(d, b, {{370, 0}, {100, 1}, {9530, 0}});
  wed_b_dsp_set_row(d.db_id, 1, a, WED_NODE_ITEM);
  wed_b_dsp_set_row(d.db_id, 2, b, WED_NODE_ITEM);
  wed_b_dsp_set_row(d.db_id, 3, 0, WED_EMPTY_ITEM);
  unlock(d);
  // The end row is clamped, not refused: 5000 becomes 4094, one less than the last row of the
  // display table.
  wed_b_asel_set_end_row(d.db_id, 5000);
  EXPECT_EQ(wed_b_asel_get_end_row(d.db_id), 4094);
  const std::string longest(1024, 'n');
  wed_b_asel_set_name(d.db_id, longest.c_str());
  EXPECT_TRUE(boxes().empty());
  // A name of 1024 characters is accepted without a message; the 1025th is over the limit.
  wed_b_asel_set_name(d.db_id, (longest + "n").c_str());
  EXPECT_TRUE(has(boxes(), "strlen(name)"));
  wed_b_asel_clear_area(d.db_id);
  EXPECT_EQ(wed_b_asel_get_obj_type(d.db_id), 0);
  // Section times belong to a selection made by section. Clearing the area left that flag off, so
  // the setter complains.
  wed_b_asel_set_sec_start_time(d.db_id, 5);
  EXPECT_TRUE(has(boxes(), "by_section_flag == TRUE"));

  struct Case {
    int start_row, end_row;
    sca_time time, prev, next;
  };
  // The closest edge over all selected rows wins. From 410, the previous edges are 400 in a and
  // 370 in b, so 400 is taken; the next is 470 in b. Rows given in reverse order act the same, and
  // an empty row in the range leaves the time alone.
  for (const Case& c : {Case{1, 2, 410, 400, 470}, Case{2, 1, 410, 400, 470}, Case{2, 2, 410, 370, 470},
                        Case{1, 3, 410, 410, 410}}) {
    wed_b_asel_set_start_row(d.db_id, c.start_row);
    wed_b_asel_set_end_row(d.db_id, c.end_row);
    sca_time t = c.time;
    wed_b_asel_snap_to_prev_trans(d.db_id, d.h, &t);
    EXPECT_EQ(t, c.prev) << c.start_row << ".." << c.end_row;
    t = c.time;
    wed_b_asel_snap_to_next_trans(d.db_id, d.h, &t);
    EXPECT_EQ(t, c.next) << c.start_row << ".." << c.end_row;
  }
}

TEST_F(OverwriteByDrag, LevelChoices) {
  doc d = open("drag.scf");
  lock(d);
  const std::uint16_t a = node(d, "a");
  set_wave(d, a, {{100, 0}, {200, 1}, {9700, 1}});
  wed_b_asel_set_start_time(d.db_id, 100);
  // The drag starts on the edge at 100, with level 0 before it and 1 after. The level to paint
  // depends on the direction and is chosen again on every move, so crossing the start point flips
  // it.
  ASSERT_EQ(wed_b_inst_ovrt_wave_start(d.db_id, d.h, a, 100), 1);
  EXPECT_EQ(wed_b_inst_get_ovrt_current_level(d.db_id), 0);  // right: the edge moves right
  wed_b_inst_ovrt_wave_cont(d.db_id, d.h, a, 100, 50);
  EXPECT_EQ(wed_b_inst_get_ovrt_current_level(d.db_id), 1);  // left: it moves left
  wed_b_inst_ovrt_wave_cont(d.db_id, d.h, a, 100, 150);
  EXPECT_EQ(wed_b_inst_get_ovrt_current_level(d.db_id), 0);
  EXPECT_EQ(wed_b_inst_ovrt_wave_end(d.db_id, d.h, a, 100, 150), 1);
  std::int16_t level = -1;
  // The painted span includes its start and excludes its end: 149 has the new level 0 and 150
  // keeps 1, so the edge has moved from 100 to 150.
  wed_b_node_get_level_at_time(d.db_id, d.h, a, 149, &level);
  EXPECT_EQ(level, 0);
  wed_b_node_get_level_at_time(d.db_id, d.h, a, 150, &level);
  EXPECT_EQ(level, 1);

  wed_b_asel_set_start_time(d.db_id, 200);
  wed_b_inst_ovrt_wave_start(d.db_id, d.h, a, 200);
  EXPECT_EQ(wed_b_inst_get_ovrt_current_level(d.db_id), 0);  // 1 on both sides: a pulse of 0
  wed_b_asel_set_start_time(d.db_id, 0);
  wed_b_inst_ovrt_wave_start(d.db_id, d.h, a, 0);
  EXPECT_EQ(wed_b_inst_get_ovrt_current_level(d.db_id), 1);  // at the document start: inverted

  const std::uint16_t b = node(d, "b");
  const std::uint16_t g = group(d, "G[1..0]", {a, b});
  wed_b_asel_set_start_time(d.db_id, 50);
  EXPECT_EQ(wed_b_inst_start_at_group_section(d.db_id, d.h, g), 0);
  EXPECT_EQ(wed_b_inst_get_ovrt_left_level(d.db_id), 2);
  // The group call is given no time and works from the area's start time, which must be set first.
  // At 50 neither member begins a new section; 150 is where the drag above left the edge of a.
  wed_b_asel_set_start_time(d.db_id, 150);
  EXPECT_EQ(wed_b_inst_start_at_group_section(d.db_id, d.h, g), 1);
  unlock(d);
}

}  // namespace
