// The project-wide dialogs: Global Project Timing Requirements (units added,
// a refused field writing nothing), Ignore Project Assignments (All and the
// eight boxes) and Global Project Logic Synthesis (the slider, the style,
// All); in both box dialogs a value other than ON or OFF stays unless the
// user changes its box.
#include "asg_fixture.h"

#include "hrw/hrw_asg_style.h"

namespace {

using namespace asg_test;

// Gives the tests below a way to read back what a dialog has stored. They check the stored
// settings as well as the dialog's return value, which is 1 after something was written and 0
// after a cancel or an OK that changed nothing.
class Global : public Dialogs {
 protected:
  // Looks a setting up by its variable number. The buffer starts as an empty string, so a variable
  // for which the call writes nothing comes back as "", which is what the refusal test compares
  // with.
  std::string setting(int variable) {
    char text[64] = "";
    hrw_acf_get_variable(node_, ACF_FILE_ACF, 0, variable, nullptr, text, sizeof text);
    return text;
  }
};

TEST_F(Global, TimingValuesGetTheirUnits) {
  open_project("TIMING_POINT\nBEGIN\n\tCUT_ALL_CLEAR_PRESET = ON;\nEND;\n");
  // The script has to be queued before the dialog function is called: that call returns after the
  // script has closed the dialog, so the stored values can be checked right behind it.
  at([] {
    EXPECT_EQ(checked(ASG_GT_CUT_CLEAR_PRESET), 1);
    // The fields get bare numbers. The unit is added on the way to the file, so 10 is stored as
    // 10ns and 25 as 25MHz.
    put(ASG_GT_TSU, "10");
    put(ASG_GT_FREQUENCY, "25");
    // This sets the box without sending the dialog a notification, so OK itself has to read the
    // box and turn ON into OFF.
    CheckDlgButton(dialog(), ASG_GT_CUT_CLEAR_PRESET, BST_UNCHECKED);
    click(IDOK);
  });
  EXPECT_EQ(asg_gtime_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(setting(94), "10ns");
  EXPECT_EQ(setting(95), "25MHz");
  EXPECT_EQ(setting(97), "OFF");
  EXPECT_FALSE(changed_notice(0)) << "kind 0 announces nothing";
}

TEST_F(Global, ARefusedTimingValueWritesNothing) {
  open_project();
  at([] {
    // A good value stands beside a bad one. Were fields written one by one as they pass, variable
    // 94 would hold 10ns after the refusal.
    put(ASG_GT_TSU, "10");
    put(ASG_GT_TPD, "fast");
    click(IDOK);
    EXPECT_TRUE(said("'fastns'") || said("'fast'")) << ::testing::PrintToString(boxes);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), ASG_GT_TPD));
    // The refused OK leaves the dialog open with the focus on the bad field, so the script still
    // has to close it. Cancel makes the result 0.
    click(IDCANCEL);
  });
  EXPECT_EQ(asg_gtime_dlg_box(nullptr, nullptr), 0);
  EXPECT_EQ(setting(94), "") << "not even the field that passed";
  EXPECT_TRUE(said("Invalid time value (kind 4)")) << "the statement of module 41";
}

TEST_F(Global, IgnoreAllAndTheEighthBox) {
  open_project();
  // Control ids in the order they are clicked. As the next test shows, 601 belongs to variable 102
  // and 108 to variable 103.
  const int boxes8[8] = {601, 108, 610, 609, 603, 604, 606, 605};
  at([&boxes8] {
    EXPECT_EQ(checked(ASG_IG_ALL), 0);
    for (int i = 0; i < 7; ++i) {
      // Setting the state and reporting the click are two steps. The dialog works out All when it
      // is notified, so the new state must be in place first.
      CheckDlgButton(dialog(), boxes8[i], BST_CHECKED);
      click(boxes8[i]);
      EXPECT_EQ(checked(ASG_IG_ALL), 0) << i;
    }
    CheckDlgButton(dialog(), boxes8[7], BST_CHECKED);
    click(boxes8[7]);
    EXPECT_EQ(checked(ASG_IG_ALL), 1) << "the eighth box checks All";
    // All works in both directions: cleared it clears the eight, checked it sets them again. The
    // second pass leaves eight checked boxes for OK to write as ON.
    CheckDlgButton(dialog(), ASG_IG_ALL, BST_UNCHECKED);
    click(ASG_IG_ALL);
    EXPECT_EQ(checked(601), 0) << "All clears the eight";
    CheckDlgButton(dialog(), ASG_IG_ALL, BST_CHECKED);
    click(ASG_IG_ALL);
    click(IDOK);
  });
  EXPECT_EQ(asg_ignore_assignments_dlg_box(nullptr, nullptr), 1);
  for (int variable : {102, 103, 281, 101, 98, 99, 100, 104}) EXPECT_EQ(setting(variable), "ON") << variable;
}

TEST_F(Global, AThirdStateStaysUnlessItsBoxChanges) {
  // Both settings start as TRUE, which is neither ON nor OFF. The script touches box 108 and
  // leaves 601 alone, so 102 must keep its TRUE while 103 becomes OFF.
  open_project("IGNORED_ASSIGNMENTS\nBEGIN\n\tIGNORE_PIN_ASSIGNMENTS = TRUE;\n\tIGNORE_LC_ASSIGNMENTS = TRUE;\nEND;\n"
               "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tAUTO_GLOBAL_CLOCK = TRUE;\nEND;\n");
  at([] {
    EXPECT_EQ(checked(601), 1) << "shown as checked";
    CheckDlgButton(dialog(), 108, BST_UNCHECKED);
    click(108);
    click(IDOK);
  });
  EXPECT_EQ(asg_ignore_assignments_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(setting(102), "TRUE") << "left alone";
  EXPECT_EQ(setting(103), "OFF") << "changed by the user";

  // The same rule in the synthesis dialog: a plain OK must not rewrite TRUE as ON, so the result
  // is 0.
  at([] { click(IDOK); });
  EXPECT_EQ(asg_global_logic_synthesis_dlg_box(nullptr, nullptr), 0) << "nothing changed";
  EXPECT_EQ(setting(85), "TRUE");
}

TEST_F(Global, SynthesisSliderStyleAndAll) {
  // Two stored values that the dialog cannot show as they are: 12 lies beyond the slider's end at
  // 10, and GONE is replaced by NORMAL.
  open_project("GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tOPTIMIZE_FOR_SPEED = 12;\n\tSTYLE = GONE;\nEND;\n");
  at([] {
    HWND slider = GetDlgItem(dialog(), ASG_LS_SLIDER);
    EXPECT_EQ(GetScrollPos(slider, SB_CTL), 10) << "12 shows as 10";
    EXPECT_EQ(text_of(ASG_LS_STYLE), "NORMAL") << "a style that no longer exists";
    // The number appears at the label that belongs to the slider's position, while the label at 5
    // stays blank. After the slider moves to 5 the two change places.
    EXPECT_EQ(text_of(ASG_LS_LABEL_FIRST + 10), "10");
    EXPECT_EQ(text_of(ASG_LS_LABEL_FIRST + 5), "");
    EXPECT_EQ(checked(ASG_LS_ALL), 1) << "the four automatic globals default on";
    CheckDlgButton(dialog(), ASG_LS_CHECK_FIRST + 2, BST_UNCHECKED);
    click(ASG_LS_CHECK_FIRST + 2);
    EXPECT_EQ(checked(ASG_LS_ALL), 0);
    CheckDlgButton(dialog(), ASG_LS_ALL, BST_CHECKED);
    click(ASG_LS_ALL);
    EXPECT_EQ(checked(ASG_LS_CHECK_FIRST + 2), 1);
    click(IDOK);
  });
  EXPECT_EQ(asg_global_logic_synthesis_dlg_box(nullptr, nullptr), 1);
  // The shown 10 differs from the stored 12, but that alone is no edit. OK writes the style and
  // keeps the 12 because the slider was not moved.
  EXPECT_EQ(setting(20), "12") << "the slider did not move";
  EXPECT_EQ(setting(90), "NORMAL");

  // Position by position: the left end is 0, eight lines right give 8, a page right would pass the
  // end and stops at 10, and a page left goes back by 5 to 5, which is the value stored.
  at([] {
    HWND slider = GetDlgItem(dialog(), ASG_LS_SLIDER);
    // A scroll bar control names itself by its window handle in the last parameter of WM_HSCROLL,
    // so the handle has to go with each message.
    SendMessage(dialog(), WM_HSCROLL, SB_LEFT, reinterpret_cast<LPARAM>(slider));
    for (int i = 0; i < 8; ++i) SendMessage(dialog(), WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(slider));
    SendMessage(dialog(), WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(GetScrollPos(slider, SB_CTL), 10) << "paging right from 8";
    SendMessage(dialog(), WM_HSCROLL, SB_PAGELEFT, reinterpret_cast<LPARAM>(slider));
    EXPECT_EQ(text_of(ASG_LS_LABEL_FIRST + 5), "5");
    EXPECT_EQ(text_of(ASG_LS_LABEL_FIRST + 10), "");
    click(IDOK);
  });
  EXPECT_EQ(asg_global_logic_synthesis_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(setting(20), "5");
}

}  // namespace
