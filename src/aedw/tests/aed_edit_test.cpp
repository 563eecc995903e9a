// Assignment edits as the store sees them: undo gives back the very
// assignments (and the .acf byte for byte), a refused write changes
// nothing, a paste that writes nothing records nothing, undo announces
// itself, the last edit is found, the delay commands send the right names
// and the assignment of a node is resolved as the load resolves it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aedw/tests/support/aed_fixture.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "nam/nam.h"

namespace {

using aed_test::Environment;

// Every location assignment of the current assignments, as the store lists them.
std::vector<std::string> store_locations() {
  std::vector<std::string> found;
  // A null cursor starts the listing, each call returns the cursor for the next one, and null ends
  // it.
  const void* cursor = nullptr;
  while (true) {
    int source = 0, variable = 0;
    char node[256] = "", chip[256] = "", value[256] = "";
    cursor = hrw_asg_get_next_chip_spec(cursor, hrw_get_project_hnode_id(), 1, 0, "", "", 0, "", &source, node,
                                        sizeof node, chip, sizeof chip, &variable, value, sizeof value);
    if (cursor == nullptr) break;
    // One entry reads as node, chip, variable number and value, for example "|b top 47 4". Tests
    // compare whole lists of these or search for a single one.
    found.push_back(std::string(node) + " " + chip + " " + std::to_string(variable) + " " + value);
  }
  return found;
}

// Reading the supervisor messages also uses them up, so each call counts only the notices since
// the last read. That is why an edit and its undo each give 1 rather than 1 and then 2.
int notices(Environment& env) {
  int n = 0;
  for (unsigned m : env.supervisor()) n += m == 1064 ? 1 : 0;
  return n;
}

// Selects exactly the given names, as the old selection is cleared first. The names have to be in
// the unassigned array.
void pick(int dsp, const std::vector<const char*>& texts) {
  aed_name_table* t = aed_get_display(dsp)->name_table_id;
  aed_clear_all_names_selection(t);
  for (const char* text : texts) {
    const std::uint32_t at = aed_name_table_unassigned_array_get_name_index_by_text(t, text, AEDE_ANY_NAME);
    // A failed ASSERT leaves only this helper. The calling test goes on, with just the names
    // before the missing one selected.
    ASSERT_NE(at, AEDC_INVALID_INDEX) << text;
    aed_toggle_name_selected_state(t, at, 0);
  }
}

class Edits : public ::testing::Test {
 protected:
  // The device, the names database and the .acf have to exist before the project and the display
  // are opened, as these load from them. Node c starts on LC1_A1, d is unrouted but has an old
  // location, and a and b have no assignment.
  void SetUp() override {
    parts = aed_test::install_device(aed_test::kRowColDevice);
    auto of = [](const char* name, std::uint32_t mask) {
      aed_test::node n;
      n.name = name;
      n.mask = mask;
      return n;
    };
    aed_test::write_names_db(env.design(), {of("|a", NAMC_INPUT_NODE), of("|b", NAMC_OUTPUT_NODE),
                                            of("|c", NAMC_BURIED_NODE | NAMC_REGISTERED_NODE),
                                            of("|d", NAMC_BURIED_NODE | NAMC_REGISTERED_NODE)});
    env.write("top.acf",
              "CHIP top\nBEGIN\n\tDEVICE = WX1066Q100;\n\t|c : LOCATION = LC1_A1;\n\t|d : UNROUTED;\n"
              "\t|d : LOCATION = LC9_C6;\nEND;\n");
    env.open_project();
    dsp = aed_test::open_display(0);
    // Discards the messages and boxes that opening caused, so that a test counts only its own.
    env.supervisor();
    env.boxes();
  }
  // Runs before the fixture's members are destroyed, so the display is closed while the project
  // and the device description still exist.
  void TearDown() override { aed_test::close_display(dsp); }

  AEDS_OBJECT* object(const char* name) { return aed_test::object_named(dsp, name); }
  aed_display* display() { return aed_get_display(dsp); }

  Environment env;
  std::unique_ptr<qls_test::TempDir> parts;
  int dsp = 0;
};

TEST_F(Edits, UndoGivesBackTheStoreAndTheFileByteForByte) {
  const std::string before = env.read("top.acf");
  const std::vector<std::string> locations = store_locations();
  // A drop of two names, one of them unrouted (its UNROUTED and old place go).
  pick(dsp, {"a", "d"});
  aed_add_assignments(dsp, object("B3"));
  EXPECT_NE(env.read("top.acf"), before);
  // Two names were dropped, yet the edit is announced once.
  EXPECT_EQ(notices(env), 1);
  aed_undo_edit(dsp);
  EXPECT_EQ(store_locations(), locations);
  EXPECT_EQ(env.read("top.acf"), before);
  EXPECT_EQ(notices(env), 1);  // undo announces itself
  // There is one step to take back, and the undo has used it up.
  EXPECT_FALSE(aed_undo_db_undo_available(display()->undo_db));
  // A move and its undo.
  aed_add_to_selected_lists(display()->db_id, 0, object("LC1_A1"));
  aed_move_assignments(dsp, object("Row\nB"));
  EXPECT_NE(store_locations(), locations);
  aed_undo_edit(dsp);
  EXPECT_EQ(store_locations(), locations);
  // The store alone is not enough: the name in memory has to point at its old cell again too.
  EXPECT_EQ(aed_name_get_associated_object_id(aed_test::name_named(dsp, "c")), object("LC1_A1"));
}

TEST_F(Edits, AWriteTheStoreRefusesChangesNothing) {
  // A successful edit comes first so that there is something to undo. Without it the last check of
  // this test would hold even if the refused edit left the undo record alone.
  pick(dsp, {"a"});
  aed_add_assignments(dsp, object("3"));
  ASSERT_TRUE(aed_undo_db_undo_available(display()->undo_db));
  // Drops the notice of the first edit; otherwise the check for zero notices below would count it.
  env.supervisor();
  const std::string before = env.read("top.acf");
  const std::vector<std::string> locations = store_locations();
  aed_set_current_chip_name(dsp, "");  // no chip: the store has no section for it
  pick(dsp, {"b"});
  aed_add_assignments(dsp, object("B3"));
  aed_name* b = aed_test::name_named(dsp, "b");
  // The refused edit must leave memory as it was too: b has no object, B3 has no assignment, and b
  // can still be picked from the unassigned names.
  EXPECT_EQ(aed_name_get_associated_object_id(b), nullptr);
  EXPECT_EQ(object("B3")->assignments, nullptr);
  EXPECT_NE(aed_name_table_unassigned_array_get_name_index(display()->name_table_id, b), AEDC_INVALID_INDEX);
  EXPECT_EQ(store_locations(), locations);
  EXPECT_EQ(env.read("top.acf"), before);
  EXPECT_EQ(notices(env), 0);
  const std::vector<std::string> shown = env.boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("refused to place 'b' on B3"), std::string::npos) << shown[0];
  // Like an edit that changed nothing, it leaves nothing to undo.
  EXPECT_FALSE(aed_undo_db_undo_available(display()->undo_db));
}

TEST_F(Edits, APasteThatWritesNothingRecordsNothing) {
  // Called once for both pastes: the first leaves nothing to undo, and the second is recorded
  // without another call.
  aed_undo_db_advance_undo_info(display()->undo_db);
  aed_add_assignment_by_name(dsp, object("LC1_A1"), 0, AEDE_BURIED_NAME, "|c");  // there already
  EXPECT_FALSE(aed_undo_db_undo_available(display()->undo_db));
  EXPECT_EQ(notices(env), 0);
  // Pasting a name where it already stands must not enter it a second time.
  EXPECT_EQ(aed_object_get_assignment_count(object("LC1_A1")), 1u);
  // A paste that writes is recorded, and undone it takes its assignment back.
  const std::vector<std::string> locations = store_locations();
  aed_add_assignment_by_name(dsp, object("4"), 1, AEDE_OUTPUT_NAME, "|b");
  EXPECT_TRUE(aed_undo_db_undo_available(display()->undo_db));
  EXPECT_EQ(notices(env), 1);
  // This one paste leaves two entries in the store, variable 47 with the pin and variable 43 with
  // ON. Comparing the full list after the undo shows that both are gone.
  std::vector<std::string> now = store_locations();
  EXPECT_NE(std::find(now.begin(), now.end(), "|b top 47 4"), now.end());
  EXPECT_NE(std::find(now.begin(), now.end(), "|b top 43 ON"), now.end());
  aed_undo_edit(dsp);
  EXPECT_EQ(store_locations(), locations);
}

TEST_F(Edits, FindLastEditSelectsWhereRemovedNamesWere) {
  aed_add_to_selected_lists(display()->db_id, 0, object("LC1_A1"));
  // Takes c off LC1_A1, which makes that cell the place the search has to find although no name is
  // left on it.
  aed_delete_assignments(dsp);
  aed_add_to_selected_lists(display()->db_id, 0, object("LC2_A1"));  // cleared by the search
  aed_find_last_edit(dsp);
  aed_ddb* db = display()->db_id;
  ASSERT_EQ(aed_get_first_selected_rec_id(db), object("LC1_A1"));
  EXPECT_EQ(aed_get_next_selected_rec_id(db), nullptr) << "the cell alone";
  // After the search there is no step left to undo.
  EXPECT_FALSE(aed_undo_db_undo_available(display()->undo_db));
}

LRESULT collect_delay(HWND, UINT message, WPARAM, LPARAM lparam);
// Global because the callback has no parameter through which a test could pass its own list. Each
// round clears it first.
std::vector<std::string> delay_names;

LRESULT collect_delay(HWND, UINT message, WPARAM, LPARAM lparam) {
  // For message 1049 lparam points at a node name, which is copied here; a null one is skipped.
  // The other two messages are recorded by their number.
  if (message == 1049 && lparam != 0) delay_names.push_back(reinterpret_cast<const char*>(lparam));
  if (message == 1052 || message == 1054) delay_names.push_back(std::to_string(message));
  return 0;
}

TEST_F(Edits, DelayRequestsSendTheSelectedNames) {
  // c is already on this cell, so selecting the cell now stands for two names. They are sent
  // without the leading bar they have in the store.
  aed_add_assignment_by_name(dsp, object("LC1_A1"), 0, AEDE_INPUT_NAME, "|a");
  aed_add_to_selected_lists(display()->db_id, 0, object("LC1_A1"));
  // The old callback is put back at the end. Only EXPECT checks lie between, so a failed check
  // does not skip that.
  ge_supervisor_proc old = ge_get_supervisor_callback();
  ge_register_supervisor_callback(collect_delay);
  delay_names.clear();
  aed_process_delay(dsp, 1049);
  EXPECT_EQ(delay_names, (std::vector<std::string>{"a", "c"}));
  delay_names.clear();
  // With the field set, the request covers c alone although a is on the selected cell as well.
  aed_set_assignment_field(dsp, "c");
  aed_process_delay(dsp, 1049);
  aed_delay_predict(0);
  aed_delay_clear(0);
  EXPECT_EQ(delay_names, (std::vector<std::string>{"c", "1052", "1054"}));
  ge_register_supervisor_callback(old);
}

TEST_F(Edits, TheAssignmentOfANodeResolvesAsTheLoadDoes) {
  const struct {
    const char* acf_value;
    int variable;
    int kind, bin;
    const char* text;
    const char* object;
  } rows[] = {{"ROW_B", 52, AEDE_REC_BIN, AEDE_BIN_ROW, "B", "Row\nB"},
              {"COL_4", 53, AEDE_REC_BIN, AEDE_BIN_COLUMN, "4", "Col 4"},
              {"ROW_any", 52, AEDE_REC_BIN, AEDE_BIN_ANY_ROW, "Any Row", "Any\nRow"},
              {"COL_Any", 53, AEDE_REC_BIN, AEDE_BIN_ANY_COLUMN, "Any Column", "Any Col"},
              {"EAB_C", 267, AEDE_REC_BIN, AEDE_BIN_LAB, "C", "EAB_C"},
              {"EC3_C", 266, AEDE_REC_CELL, AEDE_BIN_NONE, "3_C", "EC3_C"},
              {"ANY", 44, AEDE_REC_BIN, AEDE_BIN_DEVICE, "Anywhere \non Device", "AoD"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.acf_value);
    // Every row uses the same node, so the assignment of the row before has to go first or it
    // could be the one that is found.
    hrw_asg_delete_chip_spec(hrw_get_project_hnode_id(), 1, 0, "|a", "top", 0, "");
    std::string value = r.acf_value;
    const std::string::size_type cut = value.find('_');
    // Cuts the value down to what the store takes beside the variable number: ROW_B becomes B and
    // COL_4 becomes 4. For variable 266 only the first two characters go, so EC3_C becomes 3_C,
    // and ANY has no prefix and stays whole.
    if (r.variable != 44) value = value.substr(r.variable == 266 ? 2 : cut + 1);
    ASSERT_TRUE(hrw_asg_add_chip_spec(hrw_get_project_hnode_id(), 1, 1, "|a", "top", r.variable, value.c_str()));
    char chip[64] = "";
    int kind = -1, bin = -1;
    char text[64] = "";
    AEDS_OBJECT* found = nullptr;
    // The node is asked for as a, without the bar, although it was stored as |a.
    ASSERT_EQ(aed_get_asg_info(dsp, "a", chip, sizeof chip, &kind, &bin, text, sizeof text, &found), 1);
    EXPECT_EQ(std::string(chip), "top");
    EXPECT_EQ(kind, r.kind);
    EXPECT_EQ(bin, r.bin);
    EXPECT_EQ(std::string(text), r.text);
    EXPECT_EQ(found, object(r.object));
  }
}

}  // namespace
