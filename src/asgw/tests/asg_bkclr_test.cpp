// Back-Annotate and Clear Assignments: the boxes that exclude each other,
// the last fit copied into the user's assignments, the stable-synthesis
// questions whose Cancel leaves the file as it was, and the kinds cleared.
#include "asg_fixture.h"
#include "hrw/hrw_asg_api.h"

namespace {

using namespace asg_test;

// The TIMING_POINT section is written only when a value is given, so a test can also start from a
// file that says nothing about stable synthesis.
std::string family(const std::string& f, const std::string& maintain = "") {
  std::string text = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = " + f + ";\nEND;\n";
  if (!maintain.empty())
    text += "TIMING_POINT\nBEGIN\n\tMAINTAIN_STABLE_SYNTHESIS = " + maintain + ";\nEND;\n";
  return text;
}

class BackAnnotate : public Dialogs {
 protected:
  // The last fit: a pin, a cell and the chip's device.
  void fit(const std::string& device) {
    // These records go in under file 4, apart from the user's assignments, which Clear's assign()
    // fills under ACF_FILE_ACF. They need node_, so open_project has to come first.
    hrw_asg_add_chip_spec(node_, 4, 0, "|clk", "top", 45, "43");
    hrw_asg_add_chip_spec(node_, 4, 0, "|q", "top", 50, "5");
    hrw_asg_add_device_option(node_, 4, 0, "top", 56, device.c_str());
  }
  int run() { return asg_back_annotate_dlg_box(nullptr, nullptr); }
};

TEST_F(BackAnnotate, TheBoxesExcludeEachOtherAndOkNeedsOne) {
  open_project(family("SLATE"));
  at([] {
    EXPECT_EQ(checked(ASG_BA_PINS_CELLS_DEVICES), BST_CHECKED);
    EXPECT_TRUE(enabled(IDOK));
    // CheckDlgButton changes the box without telling the dialog; the click that follows makes it
    // react and clear the boxes that don't go together. The same pair is used for every box here.
    CheckDlgButton(dialog(), ASG_BA_PINS_DEVICES, BST_CHECKED);
    click(ASG_BA_PINS_DEVICES);
    EXPECT_EQ(checked(ASG_BA_PINS_CELLS_DEVICES), BST_UNCHECKED);
    CheckDlgButton(dialog(), ASG_BA_CHIPS, BST_CHECKED);
    click(ASG_BA_CHIPS);
    EXPECT_EQ(checked(ASG_BA_PINS_DEVICES), BST_UNCHECKED);
    CheckDlgButton(dialog(), ASG_BA_DEVICES, BST_CHECKED);
    click(ASG_BA_DEVICES);
    EXPECT_EQ(checked(ASG_BA_CHIPS), BST_CHECKED) << "chips and devices go together";
    // Chips and devices are both checked at this point, so both must be cleared before no box is
    // left and OK goes grey.
    CheckDlgButton(dialog(), ASG_BA_CHIPS, BST_UNCHECKED);
    click(ASG_BA_CHIPS);
    CheckDlgButton(dialog(), ASG_BA_DEVICES, BST_UNCHECKED);
    click(ASG_BA_DEVICES);
    EXPECT_FALSE(enabled(IDOK));
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(BackAnnotate, PinsCellsAndDevicesLandInTheUsersAssignments) {
  open_project(family("SLATE"));
  fit("SL2064J68");
  at([] { click(IDOK); });
  EXPECT_EQ(run(), 1);
  const std::string acf = written_acf();
  // The fitted values come back in the user's own syntax: 43 as a pin number, 5 as cell LC5, and
  // the device name unchanged.
  for (const char* line : {"|clk :\tPIN = 43;", "|q :\tLOCATION = LC5;", "DEVICE = SL2064J68;"})
    EXPECT_NE(acf.find(line), std::string::npos) << line << "\n" << acf;
  EXPECT_TRUE(changed_notice(6));
  EXPECT_TRUE(boxes.empty()) << "a product-term family is never asked";
}

TEST_F(BackAnnotate, ALoomProjectIsAskedAboutStableSynthesisAndCancelCopiesNothing) {
  open_project(family("LOOM", "OFF"));
  fit("LM0896J84");
  at([] {
    // The answer is queued before the click, because the question comes up while OK is being
    // handled.
    answers.push_back(IDCANCEL);
    click(IDOK);
    EXPECT_TRUE(said("Maintain Current Synthesis"));
    // Cancel at the question returns to the dialog instead of closing it, which lets the second
    // action below work in the same run.
    EXPECT_TRUE(IsWindow(dialog()));
  });
  at([] {
    answers.push_back(IDYES);
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  const std::string acf = written_acf();
  // Answering Yes turns the setting from OFF to ON and then lets the copy go ahead.
  EXPECT_NE(acf.find("MAINTAIN_STABLE_SYNTHESIS = ON;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("DEVICE = LM0896J84;"), std::string::npos) << acf;
}

TEST_F(BackAnnotate, CancelAtTheQuestionLeavesTheFileByteForByte) {
  open_project(family("LOOM", "OFF"));
  fit("LM0896J84");
  // Taken after fit(), so that any difference found later can come only from the dialog.
  const std::string before = written_acf();
  at([] {
    answers.push_back(IDCANCEL);
    click(IDOK);
    // The first Cancel answers the question; this one closes the dialog that is still open, and so
    // the run returns 0.
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(written_acf(), before);
}

class Clear : public Dialogs {
 protected:
  int run() { return asg_clear_assignments_dlg_box(nullptr, nullptr); }
  // Fills the user's own assignments with a pin, a second node record with an empty value, and a
  // device, so that Clear has something of different kinds to remove.
  void assign() {
    hrw_asg_add_chip_spec(node_, ACF_FILE_ACF, 1, "|a", "top", 45, "4");
    hrw_asg_add_chip_spec(node_, ACF_FILE_ACF, 1, "|b", "top", 44, "");
    hrw_asg_add_device_option(node_, ACF_FILE_ACF, 1, "top", 56, "SL2064J68");
  }
};

TEST_F(Clear, AnUncompiledProjectKeepsObsoleteDisabledAndAllFollowsTheBoxes) {
  open_project(family("SLATE"));
  at([] {
    EXPECT_FALSE(enabled(ASG_CL_OBSOLETE));
    EXPECT_FALSE(enabled(IDOK));
    CheckDlgButton(dialog(), ASG_CL_ALL, BST_CHECKED);
    click(ASG_CL_ALL);
    // The six kinds have consecutive control ids starting at ASG_CL_DEVICES; the loop and the + 1
    // below depend on that.
    for (int id = ASG_CL_DEVICES; id < ASG_CL_DEVICES + 6; ++id) EXPECT_EQ(checked(id), BST_CHECKED) << id;
    EXPECT_EQ(checked(ASG_CL_PLACE_FIRST), BST_CHECKED);
    EXPECT_TRUE(enabled(IDOK));
    CheckDlgButton(dialog(), ASG_CL_DEVICES + 1, BST_UNCHECKED);
    click(ASG_CL_DEVICES + 1);
    // All mirrors the other boxes in both directions: clearing one kind clears it, and checking
    // that kind again sets it without a click on All itself.
    EXPECT_EQ(checked(ASG_CL_ALL), BST_UNCHECKED);
    CheckDlgButton(dialog(), ASG_CL_DEVICES + 1, BST_CHECKED);
    click(ASG_CL_DEVICES + 1);
    EXPECT_EQ(checked(ASG_CL_ALL), BST_CHECKED) << "the six kinds and the first placement box make All";
    CheckDlgButton(dialog(), ASG_CL_PLACE_FIRST + 1, BST_CHECKED);
    click(ASG_CL_PLACE_FIRST + 1);
    // The two placement boxes exclude each other. All needs the first one, so it goes off here
    // although the six kinds are still checked.
    EXPECT_EQ(checked(ASG_CL_PLACE_FIRST), BST_UNCHECKED);
    EXPECT_EQ(checked(ASG_CL_ALL), BST_UNCHECKED);
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(Clear, AllClearsTheKindsAndEveryNodeAssignmentAndKeepsTheCutsOn) {
  open_project(family("SLATE") + "TIMING_POINT\nBEGIN\n\tTPD = 10ns;\n\tCUT_ALL_BIDIR = OFF;\nEND;\n");
  assign();
  at([] {
    CheckDlgButton(dialog(), ASG_CL_ALL, BST_CHECKED);
    click(ASG_CL_ALL);
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  const std::string acf = written_acf();
  // "|b :" looks for the node's whole line, so the record with the empty value must be gone too,
  // not just its contents.
  for (const char* gone : {"PIN = 4", "|b :", "DEVICE = SL2064J68", "TPD ="})
    EXPECT_EQ(acf.find(gone), std::string::npos) << gone << "\n" << acf;
  // Clearing sets the cuts to ON instead of dropping them: CUT_ALL_BIDIR was OFF in the file, and
  // CUT_ALL_CLEAR_PRESET wasn't in it at all.
  EXPECT_NE(acf.find("CUT_ALL_BIDIR = ON;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("CUT_ALL_CLEAR_PRESET = ON;"), std::string::npos) << acf;
  EXPECT_TRUE(changed_notice(6));
}

TEST_F(Clear, ALoomProjectWithStableSynthesisIsAskedOnlyForDevicesAndPlaces) {
  open_project(family("LOOM", "ON"));
  assign();
  // Includes the assignments just added, so the comparison after Cancel proves that they are still
  // there.
  const std::string before = written_acf();
  at([] {
    CheckDlgButton(dialog(), ASG_CL_DEVICES, BST_CHECKED);
    click(ASG_CL_DEVICES);
    answers.push_back(IDCANCEL);
    click(IDOK);
    EXPECT_TRUE(said("Maintain Current Synthesis"));
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(written_acf(), before) << "Cancel at the question clears nothing";
  at([] {
    CheckDlgButton(dialog(), ASG_CL_DEVICES + 1, BST_CHECKED);
    click(ASG_CL_DEVICES + 1);
    click(IDOK);
  });
  // The first run recorded its question in boxes. Without this the check below would see that old
  // question and fail.
  boxes.clear();
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(boxes.empty()) << "cliques alone ask nothing";
}

}  // namespace
