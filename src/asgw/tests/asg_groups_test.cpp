// The Clique, Connected Pins and Probe dialogs: members moved between
// cliques (an emptied clique goes), a pin's type changed in its group, pin
// types from the names database, a probe renamed, the Probe dialog refusing
// a bus, and a refused addition named and undone from the dialog's model.
#include "asg_fixture.h"

#include "hrw/hrw_asg_api.h"

namespace {

using namespace asg_test;

// The helpers read assignments back from the project itself, so the tests compare what was stored
// and not what the list box shows.
class Groups : public Dialogs {
 protected:
  // Starting from a null record asks for the node's first clique. The buffer begins empty, so a
  // node for which nothing is found gives "".
  std::string clique_of(const char* node) {
    char clique[64] = "";
    int variable = 0;
    hrw_asg_get_next_clique(nullptr, node_, 1, 0, node, 0, "", nullptr, nullptr, 0, &variable, clique, sizeof clique);
    return clique;
  }
  // Walks the node's pin assignments by handing each record back in until null is returned. An
  // entry is the variable number and the group, such as "14 G" for a bidirectional pin in G.
  std::vector<std::string> pins_of(const char* node) {
    std::vector<std::string> out;
    char group[64];
    int variable = 0;
    for (const void* r = nullptr; (r = hrw_asg_get_next_connected_pin(r, node_, 1, 0, node, 0, "", nullptr, nullptr, 0,
                                                                        &variable, group, sizeof group));)
      out.push_back(std::to_string(variable) + " " + group);
    return out;
  }
  std::string probe_of(const char* node) {
    char probe[64] = "";
    hrw_asg_get_next_probe(nullptr, node_, 1, 0, node, "", nullptr, nullptr, 0, probe, sizeof probe);
    return probe;
  }
};

TEST_F(Groups, AMemberMovedToAnotherCliqueDropsTheEmptiedOne) {
  open_project();
  at([] {
    EXPECT_TRUE(list_lines().empty());
    // Add is off while the fields are empty and comes on once a node and a clique name are both
    // filled in.
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    // One entry may name several nodes separated by a comma. A single Add then gives each node its
    // own line.
    put(ASG_ID_NODE, "q0, q1");
    put(ASG_CQ_NAME, "C1");
    EXPECT_TRUE(enabled(ASG_ID_ADD));
    click(ASG_ID_ADD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"q0 > C1", "q1 > C1"}));
    // Entering a node that already has a clique fills in the clique's name and turns the button's
    // caption into Change.
    put(ASG_ID_NODE, "q1");
    EXPECT_EQ(text_of(ASG_CQ_NAME), "C1");
    EXPECT_EQ(add_caption(), "Change");
    put(ASG_CQ_NAME, "C2");
    click(ASG_ID_ADD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"q0 > C1", "q1 > C2"}));
    // q1 left C1 in the step before, so q0 is its last member. Moving q0 to C2 empties C1, and the
    // name must then vanish from the combo box as well.
    put(ASG_ID_NODE, "q0");
    put(ASG_CQ_NAME, "C2");
    click(ASG_ID_ADD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"q0 > C2", "q1 > C2"}));
    EXPECT_EQ(combo_items(ASG_CQ_NAME), (std::vector<std::string>{"C2"})) << "C1 went with its last member";
    // Seen by clique, the list has a line for the clique and its members indented below it, where
    // the view by node has one line per member.
    click(ASG_CQ_BY_CLIQUE);
    CheckRadioButton(dialog(), ASG_CQ_BY_NODE, ASG_CQ_BY_CLIQUE, ASG_CQ_BY_CLIQUE);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"C2", "     q0", "     q1"}));
    click(ASG_CQ_BY_NODE);
    // Escape closes the dialog but does not undo what the button has already applied: the result
    // is 1 and the project holds both moves.
    key(VK_ESCAPE);
  });
  EXPECT_EQ(asg_clique_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(clique_of("|q0"), "C2");
  EXPECT_EQ(clique_of("|q1"), "C2");
  EXPECT_TRUE(changed_notice(2));
}

TEST_F(Groups, NodesInTwoCliquesShowMultipleAndEnterCloses) {
  // The two nodes belong to different cliques, so the name field shows the text for multiple
  // values. That text is no clique to assign, which is why Add stays off and OK closes with
  // nothing written.
  open_project("CLIQUE A\nBEGIN\n\t|a : CLIQUE;\nEND;\nCLIQUE B\nBEGIN\n\t|b : CLIQUE;\nEND;\n");
  select({"a", "b"});
  at([] {
    EXPECT_EQ(text_of(ASG_CQ_NAME), ASG_MULTIPLE);
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    click(IDOK);
  });
  EXPECT_EQ(asg_clique_dlg_box(nullptr, nullptr), 0);
}

TEST_F(Groups, ARefusedCliqueAdditionIsNamedAndTheFileRestored) {
  open_project("CLIQUE A\nBEGIN\n\t|a : CLIQUE;\nEND;\n");
  // An attempt uses up two entries: the new assignment B is refused, then the old assignment A is
  // let through to restore the file. The Add click takes the first pair and OK takes the second.
  RefuseNextAdd refuse("|a", {true, false, true, false});  // refused, restored, refused, restored
  select({"a"});
  at([] {
    put(ASG_CQ_NAME, "B");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("Could not add the assignment CLIQUE = B of node |a")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"a > A"})) << "the model is unchanged";
    click(IDOK);
  });
  // This second script runs in the same dialog, which is still open after OK failed to add the
  // assignment.
  at([] {
    EXPECT_EQ(caption(), "Clique") << "Enter tried again, failed again and kept the dialog open";
    click(IDCANCEL);
  });
  asg_clique_dlg_box(nullptr, nullptr);
  EXPECT_EQ(clique_of("|a"), "A") << "restored from the model";
}

TEST_F(Groups, APinChangedFromInputToBidirRewritesOneAssignment) {
  // Both pins start as inputs, so the unchanged line of r shows that the edit reached p alone.
  open_project("CONNECTED_PINS G\nBEGIN\n\t|p : INPUT_PIN;\n\t|r : INPUT_PIN;\nEND;\n");
  select({"p"});
  at([] {
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"G", "     INPUT > p", "     INPUT > r"}));
    EXPECT_EQ(text_of(ASG_CP_TYPE), "Input");
    EXPECT_EQ(text_of(ASG_CP_GROUP), "G");
    pick(ASG_CP_TYPE, "Bidir");
    click(ASG_ID_ADD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"G", "     BIDIR > p", "     INPUT > r"}));
    key(VK_ESCAPE);
  });
  EXPECT_EQ(asg_cpins_dlg_box(nullptr, nullptr), 1);
  // The list has a single entry, so the input assignment was replaced and did not stay beside the
  // new one.
  EXPECT_EQ(pins_of("|p"), (std::vector<std::string>{"14 G"}));
  EXPECT_FALSE(changed_notice(3)) << "connected pins announce nothing";
}

TEST_F(Groups, PinTypesOfNodesInNoGroupComeFromTheNamesDatabase) {
  open_project();
  // The database is created under the design's own name and must be written and closed before the
  // dialog opens. It holds |p1 but not p2, so p2 shows as Unspecified and the two together as
  // multiple.
  nam_db_id id = NAM_NULL_DB_ID;
  ASSERT_EQ(nam_open_names_db(design_.c_str(), &id, NAM_NEW_DB), NAME_OK);
  nam_lock_names_db(id);
  nam_add_name_to_db(id, "|p1", nullptr, 0x1 | 0x300, 0);
  nam_write_names_db(id);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
  at([] {
    put(ASG_ID_NODE, "p1");
    EXPECT_EQ(text_of(ASG_CP_TYPE), "Input");
    put(ASG_ID_NODE, "p2");
    EXPECT_EQ(text_of(ASG_CP_TYPE), "Unspecified");
    put(ASG_ID_NODE, "p1, p2");
    EXPECT_EQ(text_of(ASG_CP_TYPE), ASG_MULTIPLE) << "different types";
    key(VK_ESCAPE);
  });
  // Looking nodes up fills the type field but assigns nothing, so the result is 0.
  EXPECT_EQ(asg_cpins_dlg_box(nullptr, nullptr), 0);
}

TEST_F(Groups, AProbeRenamedAndAProbeOnABusRefused) {
  open_project("PROBES\nBEGIN\n\t|x : PROBE = P;\nEND;\n");
  select({"x"});
  at([] {
    EXPECT_EQ(text_of(ASG_PR_NAME), "P");
    put(ASG_PR_NAME, "Q");
    click(ASG_ID_ADD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"x >probe= Q"}));
    key(VK_ESCAPE);
  });
  EXPECT_EQ(asg_probe_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(probe_of("|x"), "Q");
  EXPECT_TRUE(changed_notice(1));

  // No script is queued for this call. The dialog function reports the bus, which stands for d0
  // and d1, and returns 0 by itself.
  select({"d[0..1]"});
  EXPECT_EQ(asg_probe_dlg_box(nullptr, nullptr), 0);
  EXPECT_TRUE(said("A probe is assigned to one node")) << ::testing::PrintToString(boxes);
}

}  // namespace
