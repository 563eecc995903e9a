// Undo and redo: whole edit sessions of every kind of edit taken back and
// applied again, who may undo and when, the merge of transition records,
// and the notices other windows receive.
#include "scaw/tests/sca_test_support.h"

namespace {

using namespace sca_test;

// Runs edit sessions on a scratch file, takes them back with undo, applies them again with redo
// and compares the model after each step. A session lies between begin and end, and undo works on
// a whole session, so each test closes the session that builds its data before it opens the one to
// be undone. Handles opened on the same file name work on one model and share its undo list. The
// tests leave their handles open, as the fixture's TearDown empties the tables.
class Undo : public Fixture {
 protected:
  // The dump lists transitions without page boundaries, so two equal texts prove equal waveforms
  // but not equal page layouts.
  std::string state(sca_handle h) { return dump(*sca_model_of(h)); }
};

TEST_F(Undo, EveryKindOfEditIsTakenBackAndAppliedAgain) {
  const sca_handle h = open("u.scf");
  const std::string empty = state(h);
  begin(h);
  build_rich(h);
  end(h);
  const std::string built = state(h);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  EXPECT_TRUE(state(h) == empty) << "creating everything undone";
  ASSERT_EQ(sca_redo_last_edit(h), SCA_OK);
  EXPECT_TRUE(state(h) == built) << "and redone";

  // Changes and deletions of every kind in one session.
  begin(h);
  // The literal ids in this session rest on the order of creation in build_rich: channels clk 1, a
  // 2, b 3, q 4, state 5, and groups bus 1, gray 2.
  ASSERT_EQ(sca_rename_group_value_alias(h, 2, "run", "go"), SCA_OK);
  ASSERT_EQ(sca_delete_group_value_alias(h, 2, "idle"), SCA_OK);
  ASSERT_EQ(sca_rename_group(h, 2, "grey"), SCA_OK);
  ASSERT_EQ(sca_set_group_display(h, 1, SCA_HEX), SCA_OK);
  scf_node_info info{};
  std::strcpy(info.name, "clock");
  info.iob_type = SCA_INPUT;
  ASSERT_EQ(sca_change_node(h, 1, &info), SCA_OK);
  ASSERT_EQ(sca_rename_node_value_alias(h, "IDLE", "WAIT"), SCA_OK);
  ASSERT_EQ(sca_delete_node_value_alias(h, "FETCH"), SCA_OK);
  ASSERT_EQ(sca_delete_marker(h, SCA_MARKER_PROGRESS, 5000), SCA_OK);
  ASSERT_EQ(sca_change_text_string(h, 1, "reset", 0), SCA_OK);
  ASSERT_EQ(sca_delete_text_string(h, 1, 3000), SCA_OK);
  ASSERT_EQ(sca_delete_text_line(h, 2), SCA_OK);
  ASSERT_EQ(sca_delete_user_tag(h, 258), SCA_OK);
  ASSERT_EQ(sca_create_user_tag(h, 257), SCA_OK);
  ASSERT_EQ(sca_delete_group(h, 1), SCA_OK);
  ASSERT_EQ(sca_replace_group(h, 2,
                              []() {
                                // Both objects are static because the lambda returns a pointer to
                                // g, and g points to members; as plain locals they would be gone
                                // before the call reads them.
                                static std::uint16_t members[] = {2, 3};
                                static scf_group_info g{"pair", 2, members, SCA_OCTAL, 0};
                                return &g;
                              }()),
            SCA_OK);
  // Channel 5 is in no group; a group member would be refused with SCA_NODE_IN_GROUP.
  ASSERT_EQ(sca_delete_node(h, 5), SCA_OK);
  // A delete closes the gap: channel 1 shrinks from 10000 to 1100 units, so the new end time of
  // 4000 cuts the other channels but not this one.
  ASSERT_EQ(sca_delete_transitions(h, 1, 100, 9000), SCA_OK);
  ASSERT_EQ(sca_set_channel_end_time(h, 4000), SCA_OK);
  end(h);
  const std::string changed = state(h);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  EXPECT_TRUE(state(h) == built) << "changes undone";
  ASSERT_EQ(sca_redo_last_edit(h), SCA_OK);
  EXPECT_TRUE(state(h) == changed) << "changes redone";
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  // Only the latest session can be taken back: the building session was undone earlier, but is out
  // of reach once a second one has followed.
  EXPECT_EQ(sca_undo_last_edit(h), SCA_NOTHING_TO_UNDO);
  EXPECT_TRUE(state(h) == built);
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(Undo, WhoMayUndoAndWhen) {
  const sca_handle h = editing("w.scf", 1000);
  const std::uint16_t id = channel(h, "a");
  EXPECT_EQ(sca_undo_last_edit(h), SCA_LOCKED) << "during the session";
  end(h);
  EXPECT_EQ(sca_redo_last_edit(h), SCA_NOTHING_TO_REDO);
  const sca_handle other = open("w.scf");
  EXPECT_EQ(sca_undo_last_edit(other), SCA_NOTHING_TO_UNDO) << "not the last editor";
  ASSERT_EQ(sca_begin_read(other), SCA_OK);
  EXPECT_EQ(sca_undo_last_edit(h), SCA_LOCKED) << "another handle reads";
  ASSERT_EQ(sca_end_read(other), SCA_OK);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK) << "its own read lock is allowed";
  EXPECT_EQ(sca_node_at(*sca_model_of(h), id), nullptr);
  EXPECT_EQ(sca_undo_last_edit(h), SCA_NOTHING_TO_UNDO);
  ASSERT_EQ(sca_end_read(h), SCA_OK);

  // An empty session, or another handle's session, drops the list.
  ASSERT_EQ(sca_redo_last_edit(h), SCA_OK);
  // The redo above makes the list undoable again, so the refusal below comes from the empty
  // session and not from an undo already used.
  begin(h);
  end(h);
  EXPECT_EQ(sca_undo_last_edit(h), SCA_NOTHING_TO_UNDO);
  begin(h);
  channel(h, "b");
  end(h);
  begin(other);
  end(other);
  EXPECT_EQ(sca_undo_last_edit(h), SCA_NOTHING_TO_UNDO);

  // A handle opened without undo records nothing.
  const sca_handle plain = open("w.scf", false);
  begin(plain);
  channel(plain, "c");
  end(plain);
  EXPECT_EQ(sca_undo_last_edit(plain), SCA_NOTHING_TO_UNDO);
}

TEST_F(Undo, AnOverwriteOfOneStretchKeepsOneRecord) {
  const sca_handle h = editing("m.scf", 1000);
  const std::uint16_t id = channel(h, "a");
  set_wave(h, id, {{400, 0}, {600, 1}});
  end(h);
  // A new session keeps the channel's creation and first waveform out of the list counted below.
  begin(h);
  // Level 1 gives 200/0, 100/1, 100/0, 600/1; level 0 merges back to 400/0, 600/1; the last 1
  // splits it again. Six edits leave one record.
  for (int level : {1, 0, 1}) {
    ASSERT_EQ(sca_delete_transitions(h, id, 200, 300), SCA_OK);
    const scf_transition t = sca_transition(100, static_cast<std::int16_t>(level));
    ASSERT_EQ(sca_insert_transitions(h, &t, 1, id, 200), SCA_OK);
  }
  // Only the edit lock is released, since wave_of needs the read lock, and undo accepts the
  // handle's own.
  ASSERT_EQ(sca_end_edit(h), SCA_OK);
  EXPECT_EQ(sca_model_of(h)->undo_list.size(), 1u);
  EXPECT_EQ(wave_of(h, id), (wave{{200, 0}, {100, 1}, {100, 0}, {600, 1}}));
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  EXPECT_EQ(wave_of(h, id), (wave{{400, 0}, {600, 1}}));
  pages_of(h, id);
}

TEST_F(Undo, GroupsComeBackWithTheirCountsAndStates) {
  const sca_handle h = editing("g.scf", 1000);
  const std::uint16_t a = channel(h, "a"), b = channel(h, "b");
  const std::uint16_t g = group(h, "bus", {a, b});
  const std::int16_t one[] = {0, 1};
  ASSERT_EQ(sca_create_group_value_alias(h, g, "one", 2, one), SCA_OK);
  end(h);
  begin(h);
  ASSERT_EQ(sca_delete_group(h, g), SCA_OK);
  end(h);
  const scf_file_model& m = *sca_model_of(h);
  EXPECT_EQ(sca_node_at(m, a)->group_count, 0);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  EXPECT_EQ(sca_node_at(m, a)->group_count, 1);
  ASSERT_NE(sca_group_at(m, g), nullptr);
  // The links must agree in both directions: the group names its state table and the table names
  // the group.
  EXPECT_EQ(m.group_alias_table[sca_group_at(m, g)->alias_link]->group_link, g);
  ASSERT_EQ(sca_redo_last_edit(h), SCA_OK);
  EXPECT_EQ(sca_node_at(m, b)->group_count, 0);
  EXPECT_EQ(m.group_alias_table[1]->group_link, 0) << "the table stays, unlinked";
}

TEST_F(Undo, AnEmptyTagDeletedAndTakenBackIsThereAgain) {
  const sca_handle h = editing("t.scf", 1000);
  ASSERT_EQ(sca_create_user_tag(h, 259), SCA_OK);
  end(h);
  begin(h);
  ASSERT_EQ(sca_delete_user_tag(h, 259), SCA_OK);
  end(h);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  const scf_file_model& m = *sca_model_of(h);
  // Asserted, not just expected, because the next line indexes the list.
  ASSERT_EQ(m.tag_list.size(), 1u);
  EXPECT_EQ(m.tag_list[0].number, 259);
  EXPECT_EQ(m.info.tag_count, 1);
}

TEST_F(Undo, OtherWindowsAreToldWhatTheSessionChanged) {
  HWND other = test_window();
  const sca_handle h = editing("n.scf", 1000);
  const std::uint16_t id = channel(h, "a");
  end(h);
  open("n.scf", false, false, other);
  begin(h);
  ASSERT_EQ(sca_delete_transitions(h, id, 100, 250), SCA_OK);
  end(h);
  // Empties the queue of the notice for the delete itself, so that what is counted next comes from
  // the undo alone.
  take_notices(other);
  ASSERT_EQ(sca_undo_last_edit(h), SCA_OK);
  const std::vector<scf_change_notice> n = take_notices(other);
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].whole_change, 0);
  // The undo reports the interval the delete had named, 100 to 250.
  EXPECT_EQ(n[0].changed_from[0], 100);
  EXPECT_EQ(n[0].changed_to[0], 250);
  // Undoing leaves the model marked as edited.
  EXPECT_TRUE(sca_model_of(h)->edited);
  DestroyWindow(other);
}

}  // namespace
