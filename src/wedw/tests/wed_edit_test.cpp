// Editing a document: selections built from gestures and their queries,
// delete, and the selections Undo moves.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "clpw/clp.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_sort.h"
#include "mw/mw_clip.h"
#include "mw/mw_windows.h"
#include "wedw/tests/wed_test_support.h"
#include "wedw/wed_scan.h"

namespace {

using wed_test::Fixture;

using SelectionBuild = Fixture;
using Delete = Fixture;
using Undo = Fixture;
using NodeChanges = Fixture;
using FindReplace = Fixture;
using SortNames = Fixture;
using MenuRules = Fixture;

// Walks the whole-row selection in list order, so a comparison against it checks the order of the
// entries as well as which rows are selected. Intervals and markers are in other lists and do not
// show up here.
std::vector<int> signal_rows(wed_db_id d) {
  std::vector<int> rows;
  for (wed_sel_signal* s = wed_b_sel_get_first_signal(d, 1); s != nullptr; s = s->next) rows.push_back(s->row);
  return rows;
}

// Plays a finished mouse gesture: the anchor selection gets its object type, rows and times first,
// and wed_b_sel_set_objects then turns it into entries of the current selection. The entries are
// toggled against what is already selected, so a test that wants a fresh start clears the
// selection before it calls this. Object type 1 selects whole rows and 8 selects intervals; the
// times matter for 8.
void gesture(wed_db_id d, int obj_type, int row_1, int row_2, sca_time t1 = 0, sca_time t2 = 0) {
  wed_b_asel_set_obj_type(d, obj_type);
  wed_b_asel_set_start_row(d, row_1);
  wed_b_asel_set_end_row(d, row_2);
  wed_b_asel_set_start_time(d, t1);
  wed_b_asel_set_end_time(d, t2);
  wed_b_sel_set_objects(d, 1);
}

// Follows one selection through whole rows, intervals and markers. The rows are the nodes a to f
// in rows 1 to 6, and the steps build on each other except where the selection is cleared in
// between.
TEST_F(SelectionBuild, RowsTogglesIntervalsAndMarkers) {
  auto doc = open("sel.scf");
  lock(doc);
  for (const char* n : {"a", "b", "c", "d", "e", "f"}) {
    const std::uint16_t id = node(doc, n);
    // The row count is read again for each insertion, so every node lands below the one before it
    // and a to f become rows 1 to 6.
    wed_b_dsp_insert_row(doc.db_id, wed_b_env_get_dsp_rows(doc.db_id) + 1, id, WED_NODE_ITEM);
  }
  unlock(doc);
  wed_db_id d = doc.db_id;
  gesture(d, 1, 3, 5);
  EXPECT_EQ(signal_rows(d), (std::vector<int>{3, 4, 5}));
  gesture(d, 1, 6, 4);  // the rows swapped select the same
  // Rows 3, 4 and 5 were selected and the gesture covers 4, 5 and 6: 4 and 5 toggle off, 6 toggles
  // on, and 3 is untouched.
  EXPECT_EQ(signal_rows(d), (std::vector<int>{3, 6}));
  EXPECT_EQ(wed_b_sel_get_signal_count(d, 1), 2);
  EXPECT_EQ(wed_b_sel_is_warea_valid(d, 1), 0);

  // Rows 3 and 6 are still selected at this point; without the clear they would still count as a
  // selection when the empty gesture below is checked.
  wed_b_sel_clear_selection(d);
  gesture(d, 8, 2, 4, 500, 500);  // equal times: nothing
  EXPECT_EQ(wed_b_sel_contains_selection(d, 1), 0);
  gesture(d, 8, 2, 4, 700, 300);
  // Rows 2 to 4 give one interval entry per row. The area is the ordered frame around them (300 to
  // 700), so code that needs start before end has to read the area and not the entries.
  EXPECT_EQ(wed_b_sel_get_wave_count(d, 1), 3);
  EXPECT_EQ(d->sel_id->area.start_time, 300u);
  EXPECT_EQ(d->sel_id->area.end_time, 700u);
  EXPECT_EQ(d->sel_id->waveform->start_time, 700u);  // the entries keep the gesture's order
  EXPECT_EQ(d->sel_id->area.end_row, 4);

  wed_b_sel_clear_selection(d);
  // A marker time set twice is removed again. The list is kept in time order: 200 is added after
  // 900 yet comes first. Once both times have been toggled off, the list has to be empty and the
  // count 0.
  wed_b_sel_set_markers(d, 1, 900, 0, 3);
  wed_b_sel_set_markers(d, 1, 200, 0, 3);
  EXPECT_EQ(d->sel_id->marker->start_time, 200u);
  wed_b_sel_set_markers(d, 1, 200, 0, 3);
  wed_b_sel_set_markers(d, 1, 900, 0, 3);
  EXPECT_EQ(wed_b_sel_get_marker_count(d, 1), 0);
  EXPECT_EQ(d->sel_id->marker, nullptr);

  // Rows 2, 3, 5 as intervals: only the first run of rows, 2 and 3.
  wed_b_sel_clear_selection(d);
  // Row 4 is missing from the selection, so the run that starts at row 2 ends at row 3, and row 5
  // gets no interval.
  for (int row : {5, 3, 2}) wed_b_sel_select_signal(d, 1, row);
  wed_b_sel_change_signal_to_wave(d, 1, 100, 400);
  EXPECT_EQ(wed_b_sel_get_wave_count(d, 1), 2);
  EXPECT_EQ(d->sel_id->area.start_row, 2);
  EXPECT_EQ(d->sel_id->area.end_row, 3);
  wed_b_sel_change_signal_to_wave(d, 1, 100, 400);  // again: the count stays equal to the list
  EXPECT_EQ(wed_b_sel_get_wave_count(d, 1), 2);
}

// Checks first which selected rows may form a group, then the search for the nearest change among
// selected intervals. Nothing is inserted into the display, because the selection entries are
// given their item types and ids directly.
TEST_F(SelectionBuild, GroupCheckAndNearestChange) {
  auto doc = open("group.scf");
  lock(doc);
  const std::uint16_t a = node(doc, "a", SCA_INPUT);
  const std::uint16_t b = node(doc, "b", SCA_INPUT);
  const std::uint16_t o = node(doc, "o", SCA_OUTPUT);
  const std::uint16_t m = node(doc, "m", SCA_INPUT, 2, 2);
  // The group gets 256 one-bit members, so adding a single node to it in the table below makes 257
  // bits.
  std::vector<std::uint16_t> wide;
  for (int i = 0; i < 256; ++i) wide.push_back(node(doc, ("w" + std::to_string(i)).c_str()));
  const std::uint16_t g = group(doc, "W[255..0]", wide);
  // The pairs are a duration and a level, and they add up to the file's end time of 10000. Channel
  // a therefore changes at 100 and 300, and b at 150.
  set_wave(doc, a, {{100, 0}, {200, 1}, {9700, 0}});
  set_wave(doc, b, {{150, 0}, {9850, 1}});
  unlock(doc);
  wed_db_id d = doc.db_id;
  struct item {
    int type;
    std::uint16_t id;
  };
  const struct {
    std::vector<item> items;
    int groupable;
  } cases[] = {
      {{{WED_NODE_ITEM, a}}, 0},                                             // one node
      {{{WED_NODE_ITEM, a}, {WED_EMPTY_ITEM, 0}, {WED_NODE_ITEM, b}}, 1},     // two of one I/O type
      {{{WED_NODE_ITEM, a}, {WED_NODE_ITEM, o}}, 0},                          // I/O types differ
      {{{WED_NODE_ITEM, a}, {WED_GROUP_ITEM, g}}, 0},                         // 257 bits
      {{{WED_NODE_ITEM, a}, {WED_NODE_ITEM, m}}, 0},                          // a state machine
      {{{WED_NODE_ITEM, a}, {WED_TEXT_ITEM, 1}}, 0},                          // a text row
  };
  for (const auto& c : cases) {
    wed_b_sel_clear_selection(d);
    int row = 1;
    // The row numbers just count up from 1 for each case; the answer depends on the types and ids,
    // with the empty row in the second case passed over.
    for (const item& i : c.items) wed_b_sel_add_signal(d, row++, i.type, i.id);
    EXPECT_EQ(wed_b_sel_is_group(d, doc.h), c.groupable) << c.items.size();
  }
  wed_b_sel_clear_selection(d);
  // The intervals name the channels to search, not the range of the search: both end at 10, yet
  // the changes found lie at 150 and 100.
  wed_b_sel_add_wave(d, WED_NODE_ITEM, a, 0, 10);
  wed_b_sel_add_wave(d, WED_NODE_ITEM, b, 0, 10);
  sca_begin_read(doc.h);
  sca_time t = 0;
  // Direction 2 searches forward and 1 backward. From 120 the candidates ahead are 300 on a and
  // 150 on b, and the nearer one wins; behind it there is just the change of a at 100.
  wed_b_sel_find_next_wave_trans(d, doc.h, 2, 120, &t);
  EXPECT_EQ(t, 150u);
  wed_b_sel_find_next_wave_trans(d, doc.h, 1, 120, &t);
  EXPECT_EQ(t, 100u);
  wed_b_sel_clear_selection(d);
  // Channel o was given no waveform and has no change ahead, so the search answers with the end
  // time of the file.
  wed_b_sel_add_wave(d, WED_NODE_ITEM, o, 0, 10);
  wed_b_sel_find_next_wave_trans(d, doc.h, 2, 120, &t);
  EXPECT_EQ(t, 10000u);
  sca_end_read(doc.h);
}

// Runs the deletions on one file in sequence, and later steps rely on earlier ones: the row
// deletion moves the text line up to row 1, and the interval deletion leaves the blank string at
// the end time that the text deletion then has to avoid.
TEST_F(Delete, IntervalsRowsTextsAndNameCharacters) {
  auto doc = open("del.scf");
  lock(doc);
  const std::uint16_t a = node(doc, "a");
  const std::uint16_t b = node(doc, "b");
  const std::uint16_t c = node(doc, "c");
  const std::uint16_t g = group(doc, "G", {b, c});
  set_wave(doc, a, {{100, 0}, {200, 1}, {9700, 0}});
  std::uint16_t line = 0;
  ASSERT_EQ(sca_create_text_line(doc.h, "one", 50, &line), SCA_OK);
  sca_add_text_string(doc.h, line, "two", 150);
  sca_add_text_string(doc.h, line, "three", 400);
  wed_db_id d = doc.db_id;
  // The rows become 1 a, 2 the text line, 3 the group G of b and c, 4 b and 5 a again. Nodes a and
  // b are thus shown twice, counting b's place in the group, while c is reachable through the
  // group alone. The row deletion below depends on this.
  for (auto [id, type] : {std::pair{a, WED_NODE_ITEM}, {line, WED_TEXT_ITEM}, {g, WED_GROUP_ITEM}, {b, WED_NODE_ITEM},
                          {a, WED_NODE_ITEM}})
    wed_b_dsp_insert_row(d, wed_b_env_get_dsp_rows(d) + 1, id, type);
  unlock(doc);

  // [100, 200) from rows 1 and 2, selected right to left.
  wed_b_sel_add_wave(d, WED_NODE_ITEM, a, 200, 100);
  wed_b_sel_add_wave(d, WED_TEXT_ITEM, line, 200, 100);
  // The area is filled in by hand, in the order start row, start time, end row, end time. It holds
  // ordered times although the two entries run from 200 back to 100.
  d->sel_id->area = wed_sel_area{TRUE, 1, 100, 2, 200};
  EXPECT_EQ(wed_b_del_waveform(d, doc.h), 1);
  sca_begin_read(doc.h);
  // Channel a was high from 100 to 300. Cutting 100 to 200 leaves 100 of that level and moves the
  // rest to the left; the last run keeps its length of 9700, so the runs now add up to 9900.
  EXPECT_EQ(runs(doc, a), (std::vector<std::pair<sca_time, int>>{{100, 0}, {100, 1}, {9700, 0}}));
  char text[64];
  // The string at 150 lies inside the deleted interval and is gone. The text line does not close
  // the gap as the node's waveform does, and it ends with a blank string at 10000.
  EXPECT_EQ(sca_get_text_string(doc.h, line, 150, text, sizeof text), SCA_NO_TEXT_STRING);
  EXPECT_EQ(sca_get_text_string(doc.h, line, 400, text, sizeof text), SCA_OK);  // later strings keep their times
  EXPECT_EQ(sca_get_text_string(doc.h, line, 10000, text, sizeof text), SCA_OK);
  EXPECT_STREQ(text, " ");
  sca_end_read(doc.h);
  // The deleted interval no longer exists, so the selection's area must not stay valid after the
  // command.
  EXPECT_EQ(wed_b_sel_is_warea_valid(d, doc.h), 0);

  // Rows: the group row goes, b stays (row 4 shows it), c goes with the group;
  // row 1's channel stays (row 5 shows it).
  wed_b_sel_clear_selection(d);
  wed_b_sel_add_signal(d, 1, WED_NODE_ITEM, a);
  wed_b_sel_add_signal(d, 3, WED_GROUP_ITEM, g);
  EXPECT_EQ(wed_b_del_signal(d, doc.h), 1);
  // Five rows lose rows 1 and 3. The text line, b and a remain, in that order, as rows 1 to 3.
  EXPECT_EQ(wed_b_env_get_dsp_rows(d), 3);
  sca_begin_read(doc.h);
  scf_node_info info{};
  EXPECT_EQ(sca_get_node_info(doc.h, a, &info), SCA_OK);
  EXPECT_EQ(sca_get_node_info(doc.h, b, &info), SCA_OK);
  EXPECT_EQ(sca_get_node_info(doc.h, c, &info), SCA_NO_NODE);
  sca_end_read(doc.h);

  // The last comment: a blank string stays at the end time, 0.1 ns earlier
  // when one is there already.
  wed_b_sel_clear_selection(d);
  // The text line is row 1 now, since the rows above it and below it were removed by the step
  // before.
  wed_b_sel_add_text(d, 1, line, 400);
  EXPECT_EQ(wed_b_del_text(d, doc.h), 1);
  sca_begin_read(doc.h);
  EXPECT_EQ(sca_get_text_string(doc.h, line, 400, text, sizeof text), SCA_NO_TEXT_STRING);
  // The interval deletion already left a blank at 10000, so the new one is found one time unit
  // earlier, at 9999.
  EXPECT_EQ(sca_get_text_string(doc.h, line, 9999, text, sizeof text), SCA_OK);
  sca_end_read(doc.h);

  // Characters of a name being edited.
  const struct {
    // The range is from start up to but not including end: 1 to 3 of DATA removes A and T and
    // leaves DA with the caret at 1. With start equal to end, one character goes: direction 1
    // takes the one before the caret, 2 the one after it. At caret 0, direction 1 has nothing to
    // take and reports no change.
    int start, end, direction;
    const char* after;
    int changed, caret;
  } chars[] = {{1, 3, 1, "DA", 1, 1}, {0, 0, 1, "DATA", 0, 0}, {0, 0, 2, "ATA", 1, 0}, {4, 4, 1, "DAT", 1, 3}};
  for (const auto& c : chars) {
    wed_b_sel_clear_selection(d);
    wed_sel_name* n = wed_b_sel_add_nodename(d, 1, WED_NODE_ITEM, a, 1);
    // The edit works on new_name, so the text and the caret are put there directly, as if the user
    // had been typing in the row.
    std::strcpy(n->new_name, "DATA");
    n->start_char = c.start;
    n->end_char = c.end;
    int changed = -1;
    wed_b_del_sel_text_or_one_char(d, doc.h, c.direction, &changed);
    EXPECT_STREQ(n->new_name, c.after);
    EXPECT_EQ(changed, c.changed) << c.after;
    EXPECT_EQ(n->start_char, c.caret);
    EXPECT_EQ(n->end_char, c.caret);
  }

  // A busy file deletes nothing and says so.
  sca_handle other = 0;
  ASSERT_EQ(sca_open_scf(nullptr, path("del.scf").c_str(), 0, &other, 1), SCA_OK);
  // The second handle takes the read lock first and the edit lock inside it, and gives them back
  // in reverse order. While it holds them, the deletion through the document's own handle has to
  // return 0 and tell the user.
  sca_begin_read(other);
  sca_begin_edit(other);
  wed_b_sel_clear_selection(d);
  wed_b_sel_add_signal(d, 1, WED_NODE_ITEM, a);
  EXPECT_EQ(wed_b_del_signal(d, doc.h), 0);
  EXPECT_TRUE(has(boxes(), "busy"));
  sca_end_edit(other);
  sca_end_read(other);
  sca_close_scf(other);
}

// The selection rule of every last-command code: what the current selection
// holds after one Undo, given current = {row 1}, undo = {row 2}, last = {row 3}.
TEST_F(Undo, EveryCommandCodeMovesTheSelectionsByItsRule) {
  // No file is opened here: the instance stands alone and the handle 1 is just a number, because
  // the test looks at how the selections move and not at file contents.
  wed_db_id d = wed_b_inst_create_inst();
  // An emptied selection reads as row 0, which is how the expected values below write a selection
  // that has been cleared.
  auto row_of = [](wed_sel_id s) { return s->signal != nullptr ? s->signal->row : 0; };
  for (int code = 0; code < WED_MAX_CMD; ++code) {
    // All three lists are emptied for each code, because the Undo of the code before may have
    // moved entries from one list to another.
    for (wed_sel_id s : {d->sel_id, d->undo_sel_id, d->last_edit_sel_id}) wed_b_sel_clear_sel_list(s);
    wed_b_sel_add_signal(d, 1, WED_NODE_ITEM, 1);
    // The undo and last-edit selections are built by hand, so the count has to be set together
    // with the entry; list and count must agree.
    d->undo_sel_id->signal = wed_u_mem_new<wed_sel_signal>();
    *d->undo_sel_id->signal = wed_sel_signal{2, WED_NODE_ITEM, 2, nullptr};
    d->undo_sel_id->signal_count = 1;
    d->last_edit_sel_id->signal = wed_u_mem_new<wed_sel_signal>();
    *d->last_edit_sel_id->signal = wed_sel_signal{3, WED_NODE_ITEM, 3, nullptr};
    d->last_edit_sel_id->signal_count = 1;
    wed_b_inst_set_last_cmd(d, code);
    // The flag is flipped by each Undo. Starting every code at 0 makes 1 the expected value after
    // a single call, also for codes that leave the selections alone.
    d->undo_flag = 0;
    wed_b_undo_edit(d, 1);
    int expect[3] = {1, 2, 3};  // current, undo, last edit
    switch (code) {
      // Current and undo selection change places, so a second Undo would bring the first state
      // back.
      case 1: expect[0] = 2, expect[1] = 1; break;
      // The current selection {1} is dropped: the undo selection becomes current, the last edit
      // becomes the undo selection, and the old undo selection becomes the last edit. With rows 1,
      // 2, 3 this gives 2, 3, 2, and a second Undo would give 3, 2, 3, so the command toggles
      // between the states before and after it.
      case 2: case 5: case 6: case 7: case 9: case 11: case 12: case 13: case 16: case 17:
        expect[0] = 2, expect[1] = 3, expect[2] = 2;
        break;
      // The undo selection becomes current and also stays where it is; the last edit is emptied.
      case 8: case 14: case 15: expect[0] = 2, expect[2] = 0; break;
      // The undo selection becomes current and the last edit moves into its place, which leaves
      // the last edit empty.
      case 18: expect[0] = 2, expect[1] = 3, expect[2] = 0; break;
      // The remaining codes, 0 and 3 among them, must leave all three selections as they were.
      default: break;
    }
    EXPECT_EQ(row_of(d->sel_id), expect[0]) << "code " << code;
    EXPECT_EQ(row_of(d->undo_sel_id), expect[1]) << "code " << code;
    EXPECT_EQ(row_of(d->last_edit_sel_id), expect[2]) << "code " << code;
    EXPECT_EQ(d->undo_flag, 1) << "code " << code;
  }
}

// Repeats Undo on the same command to see it toggle: a paste moves whole selections, a node rename
// swaps two names inside one entry, and a sort touches neither.
TEST_F(Undo, PasteTogglesAndNameChangesSwap) {
  wed_db_id d = wed_b_inst_create_inst();
  // Paste: before = interval on row 1, after = pasted area on row 2.
  wed_b_sel_add_wave(d, WED_NODE_ITEM, 1, 0, 100);
  // The state before the command has to be stored before the selection is cleared and rebuilt, and
  // the state after it once the pasted area is selected. Stored the other way round, both would
  // hold the same interval.
  wed_b_sel_set_undo(d, 1);
  wed_b_sel_clear_selection(d);
  wed_b_sel_add_wave(d, WED_NODE_ITEM, 2, 0, 100);
  wed_b_sel_set_last_edit(d, 1);
  wed_b_inst_set_last_cmd(d, 5);
  // Starting from current 2, undo 1 and last edit 2, the first Undo gives 1, 2, 1 and the second
  // 2, 1, 2. The current interval therefore goes 1, 2, 1 over three calls.
  for (int id : {1, 2, 1}) {
    wed_b_undo_edit(d, 1);
    EXPECT_EQ(d->sel_id->waveform->id, id);
  }
  // Change Node A -> B.
  wed_b_sel_clear_selection(d);
  wed_sel_name* n = wed_b_sel_add_nodename(d, 1, WED_NODE_ITEM, 1, 1);
  std::strcpy(n->orig_name, "A");
  std::strcpy(n->new_name, "B");
  wed_b_sel_set_undo(d, 1);
  // For code 35 the entry itself stays current and its original and new names trade places, so the
  // name to apply next is always in new_name. Two calls restore the first order.
  wed_b_inst_set_last_cmd(d, 35);
  wed_b_undo_edit(d, 1);
  EXPECT_STREQ(d->sel_id->name->orig_name, "B");
  EXPECT_STREQ(d->sel_id->name->new_name, "A");
  EXPECT_EQ(d->sel_id->name->end_char, 1);
  wed_b_undo_edit(d, 1);
  EXPECT_STREQ(d->sel_id->name->new_name, "B");
  // Sort Names: only the flag.
  wed_b_inst_set_last_cmd(d, 37);
  // The flag has been flipped several times by now, so it is compared with its value just before
  // the call rather than with a fixed number.
  const int flag = d->undo_flag;
  wed_b_undo_edit(d, 1);
  EXPECT_NE(d->undo_flag, flag);
  EXPECT_STREQ(d->sel_id->name->new_name, "B");
}

// Gives one text per display row: a node or state machine by its name, a group as its name, a
// colon and its members in order, such as "G: m". Text rows and empty rows give an empty string,
// so their positions still show up in a comparison.
std::vector<std::string> row_names(const Fixture::doc& d) {
  std::vector<std::string> names;
  // Callers use this both between lock and unlock and after unlock. It takes a read lock where
  // none is held and gives back just that one, so a lock of the caller survives the call.
  const bool lock_here = !sca_locked_for_read(d.h);
  if (lock_here) sca_begin_read(d.h);
  for (int row = 1; row <= wed_b_env_get_dsp_rows(d.db_id); ++row) {
    const std::uint16_t id = wed_b_dsp_get_id(d.db_id, row);
    if (wed_b_dsp_get_dsp_type(d.db_id, row) == WED_GROUP_ITEM) {
      wed_group_record g;
      g.read(d.h, id);
      std::string text = std::string(g.info.name) + ":";
      for (int m = 0; m < g.count(); ++m) {
        scf_node_info info{};
        sca_get_node_info(d.h, g.members[m], &info);
        text += std::string(" ") + info.name;
      }
      names.push_back(text);
    } else {
      const int type = wed_b_dsp_get_dsp_type(d.db_id, row);
      scf_node_info info{};
      // The id of a text row names a text line, not a node, so it must not be looked up as one.
      // The zeroed record then supplies the empty name.
      if (type == WED_NODE_ITEM || type == WED_MACHINE_ITEM) sca_get_node_info(d.h, id, &info);
      names.push_back(info.name);
    }
  }
  if (lock_here) sca_end_read(d.h);
  return names;
}

// Creates one node per case from a typed name and compares the display. A range in brackets makes
// a group whose members run from the first index to the second, so D[7..0] starts with D7. The
// digits keep their width (D00) and text after the bracket goes to each member (A0X). A range of a
// single index, D[3..3], stays one node, shown by the missing colon.
TEST_F(NodeChanges, NewNodesAndBuses) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
  } cases[] = {
      {"D[7..0]", {"D[7..0]: D7 D6 D5 D4 D3 D2 D1 D0"}},
      {"D[00..03]", {"D[00..03]: D00 D01 D02 D03"}},
      {"D[3..3]", {"D[3..3]"}},
      {"A[0..3]X", {"A[0..3]X: A0X A1X A2X A3X"}},
      {"clk", {"clk"}},
  };
  for (const auto& c : cases) {
    // The position in the table goes into the file name, so each case starts with a file and a
    // display of its own.
    auto d = open(std::string("new") + std::to_string(&c - cases) + ".scf");
    lock(d);
    scf_node_info record{};
    std::strcpy(record.name, c.name);
    record.iob_type = SCA_INPUT;
    record.attributes = 1;
    EXPECT_EQ(wed_b_ent_create_new_node(d.db_id, d.h, 1, record, "0"), 1);
    EXPECT_EQ(row_names(d), c.rows) << c.name;
    // After the creation the anchor selection is on the name, the same object type that editing a
    // name uses.
    EXPECT_EQ(d.db_id->asel_id->obj_type, WED_NAME_OBJ);
    unlock(d);
  }
}

// Changes the records of nodes and groups. The steps share one file: the node becomes a state
// machine, turns back into a node, and is then renamed while two rows show it.
TEST_F(NodeChanges, ConversionsRenamesAndMergedRecords) {
  auto d = open("change.scf");
  lock(d);
  const std::uint16_t a = node(d, "a");
  const std::uint16_t b = node(d, "b", SCA_OUTPUT);
  const std::uint16_t m = node(d, "m");
  const std::uint16_t g = group(d, "G", {m});
  // Channel a is put in rows 1 and 2 on purpose: a change of type made through row 1 has to reach
  // both rows, while a rename made through row 1 has to stay in row 1. Row 3 is b and row 4 the
  // group G.
  for (auto [id, type] : {std::pair{a, WED_NODE_ITEM}, {a, WED_NODE_ITEM}, {b, WED_NODE_ITEM}, {g, WED_GROUP_ITEM}})
    wed_b_dsp_insert_row(d.db_id, wed_b_env_get_dsp_rows(d.db_id) + 1, id, type);
  set_wave(d, a, {{100, 0}, {9900, 1}});
  // This copy of the record is the "before" state handed to the calls below and the base for the
  // changed records, so each of those differs from it in one field.
  scf_node_info old_a{};
  sca_get_node_info(d.h, a, &old_a);

  // To a state machine with a new state name: its value is 32 over the whole waveform.
  scf_node_info machine = old_a;
  machine.attributes = 2;
  int overwritten = 0, changed = 0, renamed = 0;
  EXPECT_EQ(wed_b_ent_change_node_info(d.db_id, d.h, 1, a, old_a, machine, "IDLE", &overwritten, &changed, &renamed), 1);
  EXPECT_EQ(runs(d, a), (std::vector<std::pair<sca_time, int>>{{10000, 32}}));
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 1), WED_MACHINE_ITEM);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 2), WED_MACHINE_ITEM);
  // Both flags have to be 1: the sum is 2 only if the waveform was overwritten and the record
  // changed.
  EXPECT_EQ(overwritten + changed, 2);
  // Back to a node with the text 1.
  EXPECT_EQ(wed_b_ent_change_node_info(d.db_id, d.h, 1, a, machine, old_a, "1", &overwritten, &changed, &renamed), 1);
  // Changing back does not restore the old waveform of 100 at 0 and 9900 at 1. The value typed in
  // the dialog, 1, is written over the whole length of 10000.
  EXPECT_EQ(runs(d, a), (std::vector<std::pair<sca_time, int>>{{10000, 1}}));
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 2), WED_NODE_ITEM);

  // Renaming the node of row 1, which row 2 shows too: a second channel.
  scf_node_info renamed_a = old_a;
  std::strcpy(renamed_a.name, "a2");
  EXPECT_EQ(wed_b_ent_change_node_info(d.db_id, d.h, 1, a, old_a, renamed_a, "", &overwritten, &changed, &renamed), 1);
  EXPECT_EQ(renamed, 1);
  // Row 2 keeps a under its old name. With an empty value text the waveform is not overwritten, so
  // the new channel a2 has the same runs as a.
  EXPECT_EQ(row_names(d), (std::vector<std::string>{"a2", "a", "b", "G: m"}));
  EXPECT_EQ(runs(d, wed_b_dsp_get_id(d.db_id, 1)), runs(d, a));

  // Merged records: I/O types differ; a node held by a group is not changeable.
  wed_b_sel_add_signal(d.db_id, 2, WED_NODE_ITEM, a);
  wed_b_sel_add_signal(d.db_id, 3, WED_NODE_ITEM, b);
  scf_node_info merged{};
  int changeable = 0;
  wed_b_ent_init_nodes_info(d.db_id, d.h, &merged, &changeable);
  EXPECT_EQ(merged.iob_type, 0);
  EXPECT_EQ(changeable, 1);
  wed_b_sel_add_signal(d.db_id, 4, WED_GROUP_ITEM, g);
  // Node m has no display row of its own; the entry is added directly to have a member of G in the
  // selection, and that alone has to make the set unchangeable.
  wed_b_sel_add_signal(d.db_id, 5, WED_NODE_ITEM, m);
  wed_b_ent_init_nodes_info(d.db_id, d.h, &merged, &changeable);
  EXPECT_EQ(changeable, 0);

  // A group renamed to a name in use: error 21, nothing changes.
  const std::uint16_t h = group(d, "H", {node(d, "n")});
  // The record is read once and serves both calls. The first passes the group's present radix, so
  // the name is the one thing it asks to change; the second passes a new radix and a free name,
  // and the sum of 2 shows that both took effect.
  wed_group_record rec;
  rec.read(d.h, g);
  int radix_changed = 0, name_changed = 0;
  EXPECT_EQ(wed_b_ent_change_group_info(d.db_id, d.h, 4, g, &rec.info, rec.info.display, &radix_changed,
                                        &name_changed, "H"),
            0);
  EXPECT_TRUE(has(boxes(), "'H'"));
  EXPECT_NE(h, 0);
  EXPECT_EQ(wed_b_ent_change_group_info(d.db_id, d.h, 4, g, &rec.info, SCA_BINARY, &radix_changed, &name_changed,
                                        "K"),
            1);
  EXPECT_EQ(name_changed + radix_changed, 2);
  EXPECT_EQ(wed_b_inst_get_last_cmd(d.db_id), 36);
  unlock(d);
}

// Sets pattern, whole-word option and replacement on the instance, then matches and replaces plain
// strings without a file. The options part at the end goes through the configuration instead.
TEST_F(FindReplace, PatternsAndReplacementsAsATable) {
  wed_db_id d = wed_b_inst_create_inst();
  // Letter case is ignored in matching but the replacement is inserted as typed: clk matches CLK
  // and gives ck. With whole_word the pattern has to cover the entire text, so clk does not match
  // SYSCLK, and an empty pattern matches just an empty text.
  const struct {
    const char* pattern;
    int whole_word;
    const char* text;
    int matches;
    const char* replace;
    const char* result;
  } cases[] = {
      {"clk", 0, "SYSCLK", 1, "X", "SYSX"},
      {"clk", 1, "SYSCLK", 0, "", ""},
      {"clk", 1, "CLK", 1, "ck", "ck"},
      {"a*c", 0, "xabbcz", 1, "Q", "xQ"},
      {"bb", 0, "abbc", 1, "X", "aXc"},
      {"?b", 0, "xyab", 1, "X", "Xab"},
      {"aab", 0, "aaab", 0, "", ""},
      {"", 1, "", 1, "", ""},
      {"", 0, "abc", 0, "", ""},
  };
  for (const auto& c : cases) {
    wed_b_find_set_pattern(d, c.pattern);
    wed_b_find_set_whole_word(d, c.whole_word);
    wed_b_find_set_replace(d, c.replace);
    EXPECT_EQ(wed_b_find_match_string_with_pattern(d, c.text), c.matches) << c.pattern << " in " << c.text;
    if (!c.matches) continue;
    // The replacement is made in place, so the text sits in a full-size name buffer that has room
    // for a result longer than the input.
    char text[WED_NAME_SIZE];
    std::strcpy(text, c.text);
    EXPECT_EQ(wed_b_find_replace_string_with_pattern(d, text), 1);
    EXPECT_STREQ(text, c.result) << c.pattern << " in " << c.text;
  }
  // A result beyond 1024 characters is refused and the text kept.
  const std::string long_replace(1020, 'r');
  // Replacing the one b of the eight characters by 1020 gives 8 - 1 + 1020 = 1027 characters, past
  // the limit.
  wed_b_find_set_pattern(d, "b");
  wed_b_find_set_whole_word(d, 0);
  wed_b_find_set_replace(d, long_replace.c_str());
  char text[WED_NAME_SIZE] = "abcdefgh";
  EXPECT_EQ(wed_b_find_replace_string_with_pattern(d, text), 0);
  EXPECT_STREQ(text, "abcdefgh");

  // Options: absent keys, then values read as the options say.
  wed_b_find_get_options(d);
  // With no keys stored, whole word and pause at end are off, while going down, confirming and
  // comments are on.
  EXPECT_EQ(d->find_text->whole_word, 0);
  EXPECT_EQ(d->find_text->pause_at_end, 0);
  EXPECT_EQ(d->find_text->go_down, 1);
  EXPECT_EQ(d->find_text->confirm, 1);
  EXPECT_EQ(d->find_text->comments, 1);
  // An option leaves its default only for the exact opposite word: pause_at_end is turned on by
  // "on" and go_down turned off by "off". "Yes" and "no" are not understood, so whole_word stays
  // off and comments stays on. Writing the options back replaces "Yes" by "OFF".
  ge_put_app_cfg("Search/Replace", "FTEXT_WHOLE_WORD", "Yes");
  ge_put_app_cfg("Search/Replace", "FTEXT_COMMENTS", "no");
  ge_put_app_cfg("Search/Replace", "FTEXT_PAUSE_AT_END", "on");
  ge_put_app_cfg("Search/Replace", "FTEXT_GO_DOWN", "off");
  wed_b_find_get_options(d);
  EXPECT_EQ(d->find_text->whole_word, 0);
  EXPECT_EQ(d->find_text->comments, 1);
  EXPECT_EQ(d->find_text->pause_at_end, 1);
  EXPECT_EQ(d->find_text->go_down, 0);
  wed_b_find_set_options(d);
  EXPECT_STREQ(ge_get_app_cfg("Search/Replace", "FTEXT_WHOLE_WORD"), "OFF");
}

// Searches the display of a file and replaces what was found. Each replacement works on the match
// that the last successful find left in find_text, so the order of find and replace calls matters
// throughout.
TEST_F(FindReplace, SearchWrapAndReplaceInTheFile) {
  auto doc = open("find.scf");
  lock(doc);
  wed_db_id d = doc.db_id;
  const std::uint16_t sys = node(doc, "SYSCLK");
  const std::uint16_t clk = node(doc, "clk");
  const std::uint16_t m = node(doc, "m", SCA_INPUT, 2, 2);
  std::int32_t idle = 0, run = 0;
  sca_create_node_value_alias(doc.h, "IDLE", &idle);
  sca_create_node_value_alias(doc.h, "RUN", &run);
  // The state machine holds IDLE from 0 to 100 and from 200 to 300, and RUN in between and after
  // that. The search and the replacement below refer to these two IDLE runs.
  set_wave(doc, m, {{100, idle}, {100, run}, {100, idle}, {9700, run}});
  for (auto [id, type] : {std::pair{sys, WED_NODE_ITEM}, {clk, WED_NODE_ITEM}, {m, WED_MACHINE_ITEM}})
    wed_b_dsp_insert_row(d, wed_b_env_get_dsp_rows(d) + 1, id, type);
  unlock(doc);
  sca_begin_read(doc.h);
  wed_b_find_get_options(d);
  wed_b_find_set_pattern(d, "clk");
  std::vector<int> rows;
  // Each find continues after the row found before: SYSCLK in row 1, clk in row 2, then past the
  // end and back to row 1.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(wed_b_find_text(d, doc.h, nullptr), 1);
    rows.push_back(d->find_text->last_found_row);
  }
  EXPECT_EQ(rows, (std::vector<int>{1, 2, 1}));  // wrapped without a question
  EXPECT_TRUE(boxes().empty());
  wed_b_find_set_pause_at_end(d, 1);
  // The search stands on row 1 again, so this call moves it to row 2, the last match. The next one
  // has to wrap, and with pause at end set it asks first; the answer No ends it with row 2 still
  // the last match.
  wed_b_find_text(d, doc.h, nullptr);  // row 2
  shell_.rec.box_answer = IDNO;
  EXPECT_EQ(wed_b_find_text(d, doc.h, nullptr), 0);
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_EQ(d->find_text->last_found_row, 2);
  shell_.rec.box_answer = IDOK;
  // Searching up without a match starts at the last row: the state names.
  wed_b_find_get_options(d);
  // The options have just been read again, which turns go_down on, so the direction has to be set
  // after that call and not before it.
  wed_b_find_set_go_down(d, 0);
  wed_b_find_set_pattern(d, "IDLE");
  wed_b_find_set_whole_word(d, 1);
  ASSERT_EQ(wed_b_find_text(d, doc.h, nullptr), 1);
  // Type 6 is a state name of a state machine; the name of a group value is reported as type 5.
  EXPECT_EQ(d->find_text->last_found_type, 6);
  ASSERT_EQ(wed_b_find_text(d, doc.h, nullptr), 1);
  EXPECT_EQ(d->find_text->int_start, 200u);  // the next run of that name
  sca_end_read(doc.h);

  // Replace the state of the matched run by a new name.
  wed_b_find_set_replace(d, "WAIT");
  sca_begin_read(doc.h);
  // WAIT does not exist yet and is created as a new state value. Just the matched run, 200 to 300,
  // takes it; the IDLE run at the start keeps its value.
  wed_b_find_replace_text(d, doc.h);
  std::int32_t wait = 0;
  EXPECT_EQ(sca_node_value_from_alias(doc.h, "WAIT", &wait), SCA_OK);
  EXPECT_EQ(runs(doc, m), (std::vector<std::pair<sca_time, int>>{{100, idle}, {100, run}, {100, wait}, {9700, run}}));
  sca_end_read(doc.h);

  // A node renamed to a name in use, or to a pattern: refused, nothing changes.
  sca_begin_read(doc.h);
  wed_b_find_get_options(d);
  wed_b_find_set_pattern(d, "SYS");
  ASSERT_EQ(wed_b_find_text(d, doc.h, nullptr), 1);
  // Replacing SYS by nothing turns SYSCLK into CLK, which clashes with clk because case does not
  // count. Replacing it by * gives *CLK, which holds a pattern character. Neither name may reach
  // the file.
  for (const char* bad : {"", "*"}) {
    wed_b_find_set_replace(d, bad);
    wed_b_find_replace_text(d, doc.h);
  }
  EXPECT_TRUE(has(boxes(), "'*CLK'"));
  wed_b_find_set_whole_word(d, 1);
  // The pattern is changed without a new find. The match in row 1 still stands, and the
  // replacement now covers the whole name instead of its first three letters.
  wed_b_find_set_pattern(d, "SYSCLK");
  wed_b_find_set_replace(d, "CLK");
  wed_b_find_replace_text(d, doc.h);
  EXPECT_TRUE(has(boxes(), "'CLK'"));
  scf_node_info info{};
  sca_get_node_info(doc.h, wed_b_dsp_get_id(d, 1), &info);
  EXPECT_STREQ(info.name, "SYSCLK");
  wed_b_find_set_replace(d, "MAINCLK");
  wed_b_find_replace_text(d, doc.h);
  // The id is taken from row 1 again, so the check is on the channel that the row shows after the
  // rename.
  sca_get_node_info(doc.h, wed_b_dsp_get_id(d, 1), &info);
  EXPECT_STREQ(info.name, "MAINCLK");
  // The renamed row has to be in the last-edit selection, which is where Undo looks for the state
  // after a command.
  EXPECT_EQ(d->last_edit_sel_id->signal->row, 1);
  sca_end_read(doc.h);
}

// The window's Sort Names command over the selected rows (or all rows).
void sort_rows(const Fixture::doc& d, bool ascending) {
  // The read lock covers the building of the list, the sort and the update of the rows, so the
  // names cannot change in between.
  sca_begin_read(d.h);
  const bool selected = wed_b_sel_is_signal(d.db_id, d.h) != 0;
  const int slots = selected ? wed_b_sel_get_signal_count(d.db_id, d.h) : wed_b_env_get_dsp_rows(d.db_id);
  // The list is sized by the number of rows, while count says how many entries were really filled
  // in. The two can differ, so the calls after the build go by count.
  auto** list = static_cast<char**>(wed_u_mem_alloc(sizeof(char*) * static_cast<std::size_t>(slots + 1)));
  int count = 0;
  const int built = selected ? wed_b_sort_make_sel_nodename_list(d.db_id, d.h, list, &count)
                             : wed_b_sort_make_all_nodename_list(d.db_id, d.h, list, &count);
  if (built) {
    // The sort itself runs upwards; the direction is applied later, when the names are assigned to
    // rows.
    ge_lexsort(list, count);
    if (selected)
      wed_b_sort_update_sel_dsptab(d.db_id, d.h, list, count, ascending);
    else
      wed_b_sort_update_all_dsptab(d.db_id, d.h, list, count, ascending);
  }
  // Reached also when the list could not be built; count starts at 0, so it is valid on that path
  // too.
  wed_b_sort_free_name_list(list, count);
  sca_end_read(d.h);
}

// Sorts selected rows, then all rows, then rows with equal names. The display carries over from
// one step to the next, so the expected row lists depend on the sorts before them.
TEST_F(SortNames, SelectedRowsGatherAndAllRowsKeepTexts) {
  auto d = open("sort.scf");
  lock(d);
  const char* names[] = {"r1", "r2", "C", "x4", "A", "x6", "B", "r8"};
  for (const char* n : names) wed_b_dsp_insert_row(d.db_id, wed_b_env_get_dsp_rows(d.db_id) + 1, node(d, n), 1);
  const std::uint16_t m = node(d, "M", SCA_INPUT, 2, 2);
  unlock(d);
  // Rows 3, 5 and 7 hold C, A and B. Sorted, they are gathered from row 3 on as A, B, C, and the
  // unselected x4 and x6 that lay between them move below in their old order.
  for (int row : {7, 5, 3}) wed_b_sel_select_signal(d.db_id, d.h, row);
  sort_rows(d, true);
  EXPECT_EQ(row_names(d), (std::vector<std::string>{"r1", "r2", "A", "B", "C", "x4", "x6", "r8"}));
  wed_b_sel_clear_selection(d.db_id);
  for (int row : {5, 4, 3}) wed_b_sel_select_signal(d.db_id, d.h, row);
  sort_rows(d, false);
  EXPECT_EQ(row_names(d), (std::vector<std::string>{"r1", "r2", "C", "B", "A", "x4", "x6", "r8"}));

  // All rows: a text row and an empty row stay, a state machine keeps type 2.
  lock(d);
  std::uint16_t line = 0;
  sca_create_text_line(d.h, "note", 0, &line);
  // The insertions shift each other: the text goes to row 2, the empty row to row 5, and the state
  // machine then goes in at row 1 and pushes them to rows 3 and 6. Those two rows have to stay put
  // while the nine named rows are sorted around them.
  wed_b_dsp_insert_row(d.db_id, 2, line, WED_TEXT_ITEM);
  wed_b_dsp_insert_row(d.db_id, 5, 0, WED_EMPTY_ITEM);
  wed_b_dsp_insert_row(d.db_id, 1, m, WED_MACHINE_ITEM);
  unlock(d);
  // With no row selected, sort_rows takes the path for all rows.
  wed_b_sel_clear_selection(d.db_id);
  sort_rows(d, true);
  EXPECT_EQ(row_names(d), (std::vector<std::string>{"A", "B", "", "C", "M", "", "r1", "r2", "r8", "x4", "x6"}));
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 3), WED_TEXT_ITEM);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 5), WED_MACHINE_ITEM);
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 6), WED_EMPTY_ITEM);

  // Two nodes of one name and different I/O types: each still shown once.
  lock(d);
  // The names are equal, so a row can be told from the other just by its id. An update that looked
  // ids up by name alone could show one node twice and lose the other, and the two counts below
  // would catch that.
  const std::uint16_t in = node(d, "S", SCA_INPUT);
  const std::uint16_t out = node(d, "S", SCA_OUTPUT);
  wed_b_dsp_insert_row(d.db_id, 1, out, WED_NODE_ITEM);
  wed_b_dsp_insert_row(d.db_id, 1, in, WED_NODE_ITEM);
  unlock(d);
  wed_b_sel_clear_selection(d.db_id);
  for (int row : {3, 2, 1}) wed_b_sel_select_signal(d.db_id, d.h, row);
  sort_rows(d, false);
  std::vector<std::uint16_t> ids;
  for (int row = 1; row <= 3; ++row) ids.push_back(wed_b_dsp_get_id(d.db_id, row));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::count(ids.begin(), ids.end(), in), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), out), 1);
}

// Asks the menu rules for a set of selections on the rows 1 a, 2 b, 3 the state machine m and 4
// the group G of a and b, then for Undo, for a full display and for Paste with both kinds of
// clipboard contents.
TEST_F(MenuRules, TheRulesCasesAsATable) {
  auto d = open("menu.wdf");
  lock(d);
  const std::uint16_t a = node(d, "a");
  const std::uint16_t b = node(d, "b");
  const std::uint16_t m = node(d, "m", SCA_INPUT, 2, 2);
  const std::uint16_t g = group(d, "G", {a, b});
  for (auto [id, type] : {std::pair{a, WED_NODE_ITEM}, {b, WED_NODE_ITEM}, {m, WED_MACHINE_ITEM}, {g, WED_GROUP_ITEM}})
    wed_b_dsp_insert_row(d.db_id, wed_b_env_get_dsp_rows(d.db_id) + 1, id, type);
  unlock(d);
  wed_db_id db = d.db_id;
  // Flags: count overwrite, count insert, clock, values, invert, group value,
  // state, overwrite menu, insert menu, group, ungroup.
  struct rule_case {
    const char* what;
    std::vector<int> rows;
    int file_type;
    int anchor_obj;
    std::vector<int> expect;
  };
  // The two state machine cases differ in the file type alone: the state command needs a waveform
  // design file, and in the other type all eleven flags are 0. In the last case nothing is
  // selected, so the overwrite commands are off and the anchor on a group is enough for the insert
  // side.
  const rule_case cases[] = {
      {"one group row", {4}, WED_WDF_FILE, 0, {1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 1}},
      {"one state machine (wdf)", {3}, WED_WDF_FILE, 0, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0}},
      {"one state machine (scf)", {3}, WED_SCF_FILE, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"two node rows", {1, 2}, WED_WDF_FILE, 0, {0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 0}},
      {"a node with the group", {2, 4}, WED_WDF_FILE, 0, {0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 0}},
      {"nothing, anchor on a group", {}, WED_WDF_FILE, 10, {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
  };
  for (const rule_case& c : cases) {
    wed_b_sel_clear_selection(db);
    for (auto it = c.rows.rbegin(); it != c.rows.rend(); ++it) wed_b_sel_select_signal(db, d.h, *it);
    // File type and anchor belong to the instance and outlast a case, so both are set each time
    // rather than just where they differ.
    wed_b_inst_set_file_type(db, c.file_type);
    wed_b_inst_set_anchor_obj_type(db, c.anchor_obj);
    int count_o = 0, count_i = 0, clock_o = 0, clock_i = 0;
    wed_b_menu_enable_ovr_ins_count(db, d.h, &count_o, &count_i);
    wed_b_menu_enable_ovr_ins_clock(db, d.h, &clock_o, &clock_i);
    const std::vector<int> got = {count_o,
                                  count_i,
                                  clock_o,
                                  wed_b_menu_enable_ovr_ins_values(db, d.h),
                                  wed_b_menu_enable_ovr_invert(db, d.h),
                                  wed_b_menu_enable_ovr_ins_group(db, d.h),
                                  wed_b_menu_enable_ovr_ins_mach(db, d.h),
                                  wed_b_menu_enable_overwrite_menu(db, d.h),
                                  wed_b_menu_enable_insert_menu(db, d.h),
                                  wed_b_menu_enable_group(db, d.h),
                                  wed_b_menu_enable_ungroup(db, d.h)};
    EXPECT_EQ(got, c.expect) << c.what;
  }
  // Undo: none, after a find, after an edit.
  for (auto [cmd, enabled] : {std::pair{0, 0}, {32, 0}, {33, 0}, {5, 1}, {37, 1}}) {
    wed_b_inst_set_last_cmd(db, cmd);
    EXPECT_EQ(wed_b_menu_enable_undo(db), enabled) << cmd;
  }
  // Ungroup with 4095 rows used; Insert Node on a full display or a busy file.
  wed_b_sel_clear_selection(db);
  wed_b_sel_select_signal(db, d.h, 4);
  const int rows = wed_b_env_get_dsp_rows(db);
  // Only the row count is raised; the rows behind it are not filled. The menu rules tested here
  // look at the count, and the true value is put back before the rows are used again.
  wed_b_env_set_dsp_rows(db, WED_LAST_ROW);
  EXPECT_EQ(wed_b_menu_enable_ungroup(db, d.h), 0);
  EXPECT_EQ(wed_b_menu_enable_insert_node(db, d.h), 0);
  wed_b_env_set_dsp_rows(db, rows);
  EXPECT_EQ(wed_b_menu_enable_insert_node(db, d.h), 1);
  // Paste: whole signals need signal rows or an anchor row; waveforms need
  // intervals or the anchor on a waveform area.
  MwResetClipboard();
  clp_init();
  wed_b_sel_clear_selection(db);
  wed_b_sel_select_signal(db, d.h, 1);
  // The block is built from the selected row 1 and so holds a whole signal. It is put on the
  // clipboard after the clear, since clearing later would take it away again.
  HGLOBAL block = wed_b_cpy_create_scf(db, d.h);
  ASSERT_NE(block, nullptr);
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_SCF, block);
  EXPECT_EQ(wed_b_menu_enable_paste(db, d.h, 0), 1);
  wed_b_sel_clear_selection(db);
  // With the selection empty, the anchor row alone decides: 0 means there is no place to paste, 2
  // names a row.
  wed_b_inst_set_anchor_row(db, 0);
  EXPECT_EQ(wed_b_menu_enable_paste(db, d.h, 0), 0);
  wed_b_inst_set_anchor_row(db, 2);
  EXPECT_EQ(wed_b_menu_enable_paste(db, d.h, 0), 1);
  EXPECT_EQ(wed_b_menu_enable_repeat(db, d.h), 0);
  wed_b_sel_add_wave(db, WED_NODE_ITEM, a, 0, 100);
  // Unlike a gesture, wed_b_sel_add_wave is followed here by setting the area by hand: row 1, from
  // 0 to 100. The block built next is a waveform block and no longer a whole signal.
  d.db_id->sel_id->area = wed_sel_area{TRUE, 1, 0, 1, 100};
  block = wed_b_cpy_create_scf(db, d.h);
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_SCF, block);
  EXPECT_EQ(wed_b_menu_enable_paste(db, d.h, 0), 1);
  EXPECT_EQ(wed_b_menu_enable_repeat(db, d.h), 1);
  wed_b_sel_clear_selection(db);
  // The selection is empty again, so for a waveform block the object type under the anchor
  // decides: 2 is not a waveform area and refuses the paste, 9 is one and allows it.
  wed_b_inst_set_anchor_obj_type(db, 2);
  EXPECT_EQ(wed_b_menu_enable_paste(db, d.h, 0), 0);
  wed_b_inst_set_anchor_obj_type(db, 9);
  EXPECT_EQ(wed_b_menu_enable_paste(db, d.h, 0), 1);
  EXPECT_TRUE(boxes().empty());
}

// Pastes and row insertions check the room first: row 4096 is never written.
TEST_F(NodeChanges, RoomIsCheckedBeforeRowsAreAdded) {
  auto d = open("full.scf");
  lock(d);
  const std::uint16_t a = node(d, "a");
  wed_b_dsp_insert_row(d.db_id, 1, a, WED_NODE_ITEM);
  // The table is filled directly up to the last row, and the count is set afterwards to match. All
  // rows show the same node, so one channel is enough to fill the display.
  for (int row = 2; row <= WED_LAST_ROW; ++row) d.db_id->dsp_tab[row] = wed_dsp_entry{WED_NODE_ITEM, a, 0};
  wed_b_env_set_dsp_rows(d.db_id, WED_LAST_ROW);
  unlock(d);
  // Row tables count from 1, so entry 0 is a filler and the single row to paste is entry 1.
  const wed_dsp_entry clip_rows[2] = {{0, 0, 0}, {WED_NODE_ITEM, 1, 0}};
  scf_info info{};
  EXPECT_EQ(wed_b_pst_paste_clp_signal(d.db_id, d.h, d.db_id->clp_scf_handle, info, 1, clip_rows), 0);
  EXPECT_TRUE(has(boxes(), "do not fit"));
  lock(d);
  wed_b_sel_select_signal(d.db_id, d.h, 1);
  // This call and the node creation below return 1 although no row is added; the refusal shows in
  // the message and in the unchanged row count checked at the end.
  EXPECT_EQ(wed_b_ent_add_sel_signals_at_row(d.db_id, d.h, 1), 1);
  EXPECT_TRUE(has(boxes(), "do not fit"));
  scf_node_info record{};
  std::strcpy(record.name, "b");
  EXPECT_EQ(wed_b_ent_create_new_node(d.db_id, d.h, 1, record, ""), 1);
  EXPECT_TRUE(has(boxes(), "do not fit"));
  unlock(d);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), WED_LAST_ROW);
  EXPECT_EQ(d.db_id->dsp_tab[WED_LAST_ROW].id, a);
}

// A whole-signal block of no rows (Copy never writes one) pastes nothing:
// no row is added and no internal error is shown.
TEST_F(NodeChanges, ABlockOfNoRowsPastesNothing) {
  auto d = open("norows.scf");
  lock(d);
  wed_b_dsp_insert_row(d.db_id, 1, node(d, "a"), WED_NODE_ITEM);
  unlock(d);
  // The anchor gives the paste a valid row, so a missing target is not what makes it return 0.
  wed_b_inst_set_anchor_row(d.db_id, 1);
  const wed_dsp_entry clip_rows[1] = {{0, 0, 0}};
  scf_info info{};
  EXPECT_EQ(wed_b_pst_paste_clp_signal(d.db_id, d.h, d.db_id->clp_scf_handle, info, 0, clip_rows), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), 1);
}

// Whether the object under the pointer of a window is selected, with the
// window's control data in its first extra word.
TEST_F(SelectionBuild, ObjectUnderThePointer) {
  auto d = open("hit.scf");
  lock(d);
  const std::uint16_t a = node(d, "a");
  wed_b_dsp_insert_row(d.db_id, 1, a, WED_NODE_ITEM);
  wed_b_dsp_insert_row(d.db_id, 2, a, WED_NODE_ITEM);
  wed_b_dsp_insert_row(d.db_id, 3, 0, WED_EMPTY_ITEM);
  wed_b_dsp_insert_row(d.db_id, 4, a, WED_NODE_ITEM);
  unlock(d);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  // An editor window keeps the shell's word first and its control instance second.
  wc.cbWndExtra = 2 * sizeof(void*);
  wc.lpszClassName = "WedHitTest";
  RegisterClass(&wc);
  HWND window = CreateWindow("WedHitTest", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The window keeps a pointer to this local structure, so the window has to be destroyed before
  // the test returns, as the last statement does.
  wed_ctrl_inst ctrl{window, d.h, d.db_id, nullptr};
  SetWindowLongPtr(window, sizeof(void*), reinterpret_cast<std::intptr_t>(&ctrl));
  // Only the interval 100 to 200 of node a and the marker at 700 are selected. The interval counts
  // its end: 200 is inside and 201 is not. It belongs to the item, so row 2, which shows a as
  // well, also answers yes.
  wed_b_sel_add_wave(d.db_id, WED_NODE_ITEM, a, 100, 200);
  wed_b_sel_set_markers(d.db_id, d.h, 700, 0, 3);
  const struct {
    int obj_type, row;
    sca_time time;
    int selected;
  } cases[] = {
      {8, 1, 100, 1}, {8, 1, 200, 1}, {8, 1, 201, 0},
      {8, 2, 150, 1},  // the item shown on another row
      {12, 3, 150, 0}, {19, 0, 700, 1}, {17, 0, 700, 0}, {1, 1, 150, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wed_b_sel_is_object_sel(window, c.obj_type, c.row, c.time, c.time), c.selected)
        << c.obj_type << " row " << c.row << " at " << c.time;
  // Signal rows answer for an empty row before the intervals do.
  wed_b_sel_select_signal(d.db_id, d.h, 4);
  EXPECT_EQ(wed_b_sel_is_object_sel(window, 12, 3, 150, 150), 0);
  // A selected row counts at all times, so 5000 is a hit although it lies far outside the
  // interval; row 3 was not selected and gives no hit.
  EXPECT_EQ(wed_b_sel_is_object_sel(window, 12, 4, 5000, 5000), 1);
  DestroyWindow(window);
}

// State names of group values: a state holding X names every value it
// matches, the others their exact value.
TEST_F(FindReplace, GroupStateNamesInTableOrder) {
  auto doc = open("states.scf");
  lock(doc);
  const std::uint16_t a = node(doc, "a");
  const std::uint16_t b = node(doc, "b");
  const std::uint16_t g = group(doc, "G", {a, b});
  // Node b is 0 up to 100 and 1 from there on, so the group value changes once, at 100, and splits
  // the file into the two runs the table expects.
  set_wave(doc, b, {{100, 0}, {9900, 1}});
  // The entry with X at the first member matches a group value whenever b is 1, whatever a is. The
  // exact value 0 1 is therefore already named, and giving it a second name has to fail.
  const std::int16_t any[2] = {WED_LEVEL_X, 1}, one[2] = {0, 1}, zero[2] = {0, 0};
  ASSERT_EQ(sca_create_group_value_alias(doc.h, g, "ANY", 2, any), SCA_OK);
  EXPECT_NE(sca_create_group_value_alias(doc.h, g, "ONE", 2, one), SCA_OK);  // ANY names it already
  ASSERT_EQ(sca_create_group_value_alias(doc.h, g, "ZERO", 2, zero), SCA_OK);
  wed_b_dsp_insert_row(doc.db_id, 1, g, WED_GROUP_ITEM);
  unlock(doc);
  sca_begin_read(doc.h);
  const struct {
    const char* pattern;
    int found;
    sca_time start, end;
  } cases[] = {{"ZERO", 1, 0, 100}, {"ANY", 1, 100, 10000}, {"ONE", 0, 0, 0}};
  for (const auto& c : cases) {
    // Reading the options sets whole_word from the configuration again, so it has to come before
    // the two settings that follow.
    wed_b_find_get_options(doc.db_id);
    wed_b_find_set_whole_word(doc.db_id, 1);
    wed_b_find_set_pattern(doc.db_id, c.pattern);
    EXPECT_EQ(wed_b_find_text(doc.db_id, doc.h, nullptr), c.found) << c.pattern;
    if (!c.found) continue;
    EXPECT_EQ(doc.db_id->find_text->last_found_type, 5);
    EXPECT_EQ(doc.db_id->find_text->int_start, c.start) << c.pattern;
    EXPECT_EQ(doc.db_id->find_text->int_end, c.end) << c.pattern;
  }
  sca_end_read(doc.h);
  // Renamed through Replace: every value that carried the name carries the new one.
  wed_b_find_get_options(doc.db_id);
  wed_b_find_set_whole_word(doc.db_id, 1);
  wed_b_find_set_pattern(doc.db_id, "ZERO");
  wed_b_find_set_replace(doc.db_id, "IDLE");
  sca_begin_read(doc.h);
  ASSERT_EQ(wed_b_find_text(doc.db_id, doc.h, nullptr), 1);
  wed_b_find_replace_text(doc.db_id, doc.h);
  char name[WED_NAME_SIZE] = "";
  // The name is asked for by the value 0 0, not by searching for it, so this shows that the value
  // kept its place in the table and just its name changed.
  sca_alias_from_group_value(doc.h, g, zero, name);
  EXPECT_STREQ(name, "IDLE");
  sca_end_read(doc.h);
}

}  // namespace
