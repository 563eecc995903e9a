// The Timing Requirements dialog driven headless: the list in each sort
// order, the values of several selected names, Add/Change writing only what
// changed, the checks of the fields, Delete and its question, a refused
// addition that puts the deleted requirement back, and the file left byte
// for byte when nothing was done or an addition was deleted again.
#include "asg_fixture.h"

#include "asgw/asg_timing.h"
#include "hrw/hrw_asg_api.h"

namespace {

using namespace asg_test;

// The values are chosen to tell sort orders apart: 1us is the longest time but has the smallest
// number. |b and |B differ in case alone and have to end up in one record.
const char* const kRequirements =
    "TIMING_POINT\nBEGIN\n"
    "\t|a : TPD = 10ns;\n"
    "\t|b : TPD = 5ns;\n"
    "\t|c : TPD = 1us;\n"
    "\t|d : TSU = 3ns;\n"
    "\t|e : CUT = ON;\n"
    "\t|f : CUT = OFF;\n"
    "\t|B : TCO = 2ns;\n"
    "END;\n";

// Reads the dialog's fields while it is open and the stored requirements at any time, so that a
// test can compare what is shown with what was written.
class Timing : public Dialogs {
 protected:
  // Returns when the steps or keys queued beforehand have closed the dialog: 1 if something was
  // edited, 0 if not.
  int run() { return asg_timing_specs_dlg_box(nullptr, nullptr); }
  // The fields in the order tpd, tsu, tco, fmax, then the state of the Cut box as a number, all
  // divided by bars. Four empty fields and a checked box give "||||1".
  std::string values() {
    return text_of(ASG_TM_TPD) + "|" + text_of(ASG_TM_TSU) + "|" + text_of(ASG_TM_TCO) + "|" + text_of(ASG_TM_FMAX) + "|" +
           std::to_string(checked(ASG_TM_CUT));
  }
  // Gives an empty string when the node has no such requirement; name needs its leading bar.
  std::string timing_of(const char* name, int variable) {
    char value[64] = "";
    hrw_asg_get_next_timing(nullptr, node_, 1, 0, name, variable, nullptr, nullptr, nullptr, 0, nullptr, value, 64);
    return value;
  }
};

TEST_F(Timing, TheListInEachOrder) {
  open_project(kRequirements);
  // The sort key outlives the dialog, so it is set before the test and put back at its end;
  // otherwise the order of the list would depend on which test ran before.
  asg_set_time_spec_key(ASG_TS_KEY_NODE);
  at([] {
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"a > tpd= 10ns", "b > tpd= 5ns; tco= 2ns", "c > tpd= 1us",
                                                      "d > tsu= 3ns", "e > cut=on", "f > cut=off"}))
        << "|b and |B share one record";
    // The sort button's id is the id of the first one plus the key, so the buttons' ids must stay
    // consecutive and in the order of the keys.
    click(ASG_TM_SORT_NODE + ASG_TS_KEY_TPD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"c > tpd= 1us", "b > tpd= 5ns; tco= 2ns", "a > tpd= 10ns",
                                                      "d > tsu= 3ns", "e > cut=on", "f > cut=off"}))
        << "texts as names: 1us before 5ns before 10ns, then the nodes without tpd by name";
    click(ASG_TM_SORT_NODE + ASG_TS_KEY_CUT);
    const std::vector<std::string> lines = list_lines();
    // An ASSERT, because the lines are indexed below and a shorter list would be read past its
    // end.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "e > cut=on");
    EXPECT_EQ(lines[1], "f > cut=off");
    EXPECT_EQ(lines[2], "a > tpd= 10ns") << "no cut last, by name";
  });
  // Queued behind the steps above, so the dialog is closed after they have run.
  key(VK_ESCAPE);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(asg_time_spec_key(), ASG_TS_KEY_CUT) << "the order chosen stays for the next opening";
  asg_set_time_spec_key(ASG_TS_KEY_NODE);
}

TEST_F(Timing, SeveralNamesShowMultipleAndAChangeLeavesTheOthers) {
  // Two equal values and one different one: agreement between some of the names is not enough for
  // the field to show a value.
  open_project("TIMING_POINT\nBEGIN\n\t|n1 : TPD = 5ns;\n\t|n2 : TPD = 5ns;\n\t|n3 : TPD = 7ns;\nEND;\n");
  select({"n1", "n2", "n3"});
  at([this] {
    EXPECT_EQ(text_of(ASG_ID_NODE), ASG_MULTIPLE_ITEMS);
    // Just tpd is set, and it differs, so the other three fields are empty. The final 2 is
    // BST_INDETERMINATE, as none of the nodes has a CUT.
    EXPECT_EQ(values(), std::string(ASG_MULTIPLE) + "|||" + "|2");
    EXPECT_EQ(add_caption(), "Change");
    put(ASG_TM_TSU, "4");
    click(ASG_ID_ADD);
    EXPECT_EQ(text_of(IDCANCEL), "Close");
    EXPECT_EQ(timing_of("|n1", 38), "5ns");
    EXPECT_EQ(timing_of("|n3", 38), "7ns") << "the tpd shown as multiple is left alone";
    EXPECT_EQ(timing_of("|n2", 40), "4ns");
  });
  key(VK_ESCAPE);
  EXPECT_EQ(run(), 1) << "an edit ended";
  EXPECT_TRUE(changed_notice(5));
}

TEST_F(Timing, FieldsAreCheckedAndNormalised) {
  open_project();
  select({"q"});
  at([this] {
    put(ASG_TM_FMAX, "100");
    click(ASG_ID_ADD);
    EXPECT_EQ(text_of(ASG_TM_FMAX), "100MHz");
    EXPECT_EQ(timing_of("|q", 41), "100MHz");
    // Text that is no time stops Add before anything is stored. The message quotes it, the focus
    // returns to the field and its three characters are selected, ready to be typed over.
    put(ASG_TM_TPD, "abc");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("'abc'")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), ASG_TM_TPD));
    DWORD from = 0, to = 0;
    SendDlgItemMessage(dialog(), ASG_TM_TPD, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 3u) << "the field's text selected";
    EXPECT_EQ(timing_of("|q", 38), "") << "nothing written";
  });
  key(VK_ESCAPE);
  run();
}

TEST_F(Timing, EmptiedFieldsAndOkAskBeforeDeleting) {
  open_project("TIMING_POINT\nBEGIN\n\t|q : TPD = 5ns;\n\t|q : TSU = 2ns;\nEND;\n");
  select({"q"});
  // The consent to the delete question that OK is going to ask.
  answers = {IDOK};
  at([] {
    put(ASG_TM_TPD, "");
    put(ASG_TM_TSU, "");
    EXPECT_FALSE(enabled(ASG_ID_ADD)) << "nothing left to add";
    EXPECT_TRUE(enabled(ASG_ID_DELETE));
    // With both fields emptied, OK has nothing to add but two stored requirements to remove, so it
    // goes the way of Delete, including the question.
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(said("Delete the assignments of the selected nodes?"));
  EXPECT_EQ(timing_of("|q", 38), "");
  EXPECT_EQ(timing_of("|q", 40), "");
}

TEST_F(Timing, ARefusedAdditionPutsTheDeletedRequirementBack) {
  open_project("TIMING_POINT\nBEGIN\n\t|r : TPD = 5ns;\nEND;\n");
  // A change deletes 5ns, tries to add 7ns and, when refused, adds 5ns again, which takes two
  // answers. Add uses the first pair; OK finds the 7 still pending and uses the second.
  RefuseNextAdd refuse("|r", {true, false, true, false});  // refused, restored, refused, restored
  select({"r"});
  at([this] {
    put(ASG_TM_TPD, "7");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("Could not add the assignment TPD = 7ns of node |r")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(timing_of("|r", 38), "5ns") << "the old requirement is back";
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"r > tpd= 5ns"}));
    click(IDOK);
  });
  at([] {
    EXPECT_EQ(caption(), "Timing Requirements") << "OK tried again, failed again and kept the dialog open";
    click(IDCANCEL);
  });
  run();
  EXPECT_TRUE(RefuseNextAdd::done());
}

TEST_F(Timing, CancelKeepsTheFileAndAnAddDeletedAgainGivesItsBytesBack) {
  open_project(kRequirements);
  // The reference is the text as the store itself writes it, not kRequirements. Opening that text
  // again makes a byte comparison fair, since differences in layout are already settled.
  const std::string original = written_acf();
  // Freed here because open_project is about to open a second store for the same fixture.
  hrw_stub_free_node(node_);
  open_project(original);
  key(VK_ESCAPE);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(written_acf(), original);

  select({"z"});
  at([] {
    put(ASG_TM_TPD, "12");
    click(ASG_ID_ADD);
    click(ASG_ID_DELETE);
  });
  key(VK_ESCAPE);
  // An addition deleted again still counts as an edit, although the file ends up with the same
  // bytes.
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(written_acf(), original);
}

// The Cut box shows the third state for a node without a CUT assignment,
// on or off for one with it; a click moves it on from the third state.
TEST_F(Timing, TheCutBoxShowsItsThirdStateWithoutACutAssignment) {
  open_project(kRequirements);
  // Nodes without CUT appear twice: a has another requirement, new is not in the file at all. Both
  // must show the third state, which keeps them apart from f with its explicit OFF.
  struct Case {
    const char* node;
    UINT state;
  } cases[] = {{"a", BST_INDETERMINATE}, {"e", BST_CHECKED}, {"f", BST_UNCHECKED}, {"new", BST_INDETERMINATE}};
  for (const Case& c : cases) {
    select({c.node});
    at([c] {
      // The low four bits of a button's window style hold its type.
      EXPECT_EQ((GetWindowLong(GetDlgItem(dialog(), ASG_TM_CUT), GWL_STYLE) & 0x0F), BS_AUTO3STATE);
      EXPECT_EQ(static_cast<UINT>(checked(ASG_TM_CUT)), c.state) << c.node;
    });
    key(VK_ESCAPE);
    run();
  }
}

// What Add/Change did is in the .acf on disk once the dialog is closed,
// before anyone else writes the store.
TEST_F(Timing, AnEditReachesTheFileWhenTheDialogCloses) {
  open_project();
  // Read straight from the disk and not through written_acf, so that the test sees what closing
  // the dialog wrote and nothing later.
  const std::string before = qls_test::read_file(acf_path());
  select({"q"});
  at([] {
    put(ASG_TM_TPD, "7");
    click(ASG_ID_ADD);
  });
  key(VK_RETURN);
  EXPECT_EQ(run(), 1);
  const std::string after = qls_test::read_file(acf_path());
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("TPD = 7ns"), std::string::npos) << after;
  EXPECT_FALSE(qls_test::file_exists(acf_path() + ".tmp")) << "written beside, then renamed";
}

}  // namespace
