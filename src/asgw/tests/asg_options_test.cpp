// The device options dialogs and their percentage fields: a setting the file
// lacks opens in the third state and an untouched OK writes nothing; a
// stored percentage above 99 shows clamped and stays; the SlateS user code
// is checked and written in upper case; the Loom scheme sets the pins and
// the DCLK box; Weave's user code stops at 7F; untouched chip options stay; the
// arrows repeat on the timer while held.
#include "asg_fixture.h"
#include "genlib/ge_ui.h"
#include "hrw/hrw_asg_api.h"

namespace {

using namespace asg_test;

// Builds one section of the settings file. The body has to bring its own tabs, semicolons and line
// ends, because just the frame is added here.
std::string section(const std::string& name, const std::string& body) {
  return name + "\nBEGIN\n" + body + "END;\n";
}
std::string family(const std::string& f) {
  return section("GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS", "\tDEVICE_FAMILY = " + f + ";\n");
}

// Offers three ways into the same dialog code: for the project, for one chip, and for a template
// opened by name.
class Options : public Dialogs {
 protected:
  // The options dialog of the project (global) or of a chip of a family.
  int run_global() { return asg_device_options_dlg_box(nullptr, 1, nullptr); }
  // The dialog takes chip and family from the current selection, so both are set before it opens.
  // The local copies exist because the setters take writable text.
  int run_chip(const std::string& chip, const std::string& family_name) {
    std::string c = chip, f = family_name;
    asg_set_n_get_selected_chip(1, c.data(), 0);
    asg_set_n_get_selected_family(1, f.data(), 0);
    return asg_device_options_dlg_box(nullptr, 0, nullptr);
  }
  // A product-term template run directly (the SlateS family has no parts
  // installed): jtag is the dialog parameter.
  int run_template(const char* name, int global, int jtag) {
    // This path does not go through the function that normally opens the dialog, so the project
    // ids and the global flag are set here first.
    asg_set_hrw_ids_and_project_state(nullptr);
    asg_set_n_get_default_flag(1, &global);
    return ge_dialog_box_param(asg_dialog_instance(), name, nullptr, asg_device_options_dlg_proc, jtag);
  }
};

TEST_F(Options, AnUntouchedProductTermDialogWritesNothingAndKeepsAClampedPercentage) {
  open_project(family("SLATE") + section("GLOBAL_PROJECT_DEVICE_OPTIONS", "\tRESERVED_PINS_PERCENT = 150;\n"));
  // The store's own defaults may be there; the third state needs SECURITY_BIT gone.
  hrw_acf_set_variable(node_, ACF_FILE_ACF, 1, 107, nullptr);
  // Taken after the variable was removed, so a difference later on can come from the dialog alone.
  const std::string before = written_acf();
  at([] {
    EXPECT_EQ(GetDlgItem(dialog(), ASG_DO_JTAG), nullptr) << "not the SlateS template";
    // The third state stands for a setting that the file lacks. It must survive OK without being
    // written as ON or OFF.
    EXPECT_EQ(checked(ASG_DO_SECURITY), BST_INDETERMINATE);
    // The file holds 150, the field shows 99, and the unchanged file text below proves that the
    // shown value did not replace the stored one.
    EXPECT_EQ(text_of(ASG_SP_IO_PINS), "99");
    click(IDOK);
  });
  EXPECT_EQ(run_global(), 0);
  EXPECT_EQ(written_acf(), before);
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

TEST_F(Options, TheSecurityBitIsWrittenAndTheEditAnnouncedAsADeviceOptionEdit) {
  open_project(family("SLATE"));
  at([] {
    CheckDlgButton(dialog(), ASG_DO_SECURITY, BST_CHECKED);
    click(IDOK);
  });
  EXPECT_EQ(run_global(), 1);
  EXPECT_NE(written_acf().find("SECURITY_BIT = ON;"), std::string::npos);
  EXPECT_TRUE(changed_notice(7));
}

TEST_F(Options, TheSlatesUserCodeIsCheckedAndWrittenInUpperCase) {
  struct Case {
    const char* text;
    int value;
  };
  // -1 means that no code was given and -2 that the text is wrong, so 0 stays a valid code of its
  // own. 12345 fails for its five digits, 0x1 and g for characters that are not hexadecimal
  // digits.
  for (const Case& c : {Case{"", -1}, Case{"ab", 0xAB}, Case{"0", 0}, Case{"FFFF", 0xFFFF}, Case{"12345", -2},
                        Case{"0x1", -2}, Case{"g", -2}})
    EXPECT_EQ(asg_dvcop_parse_slates_code(c.text), c.value) << c.text;
  open_project(family("SLATE"));
  at([] {
    put(ASG_DO_USER_CODE, "12345");
    click(IDOK);
    EXPECT_TRUE(said("1 to 4 hexadecimal digits"));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog(), ASG_DO_USER_CODE)) << "the field keeps the focus";
    // Starting from 1 and 0 makes sure that the expected 0 and 5 were really filled in by the edit
    // field.
    DWORD from = 1, to = 0;
    SendDlgItemMessage(dialog(), ASG_DO_USER_CODE, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                       reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 5u) << "the text is selected";
    // The refusal left the dialog open, so the same script can correct the code and press OK
    // again.
    put(ASG_DO_USER_CODE, "ab");
    click(IDOK);
  });
  EXPECT_EQ(run_template(ASG_T_SLATES_GLOBAL_OPTIONS, 1, 1), 1);
  EXPECT_NE(written_acf().find("SLATES_JTAG_USER_CODE = AB;"), std::string::npos) << written_acf();
}

TEST_F(Options, AChipOptionPutIntoTheThirdStateIsDeletedAndNothingAdded) {
  open_project(family("SLATE") + section("CHIP top", "\tDEVICE = SL2064J68;\n\tSECURITY = ON;\n\tTURBO_BIT = OFF;\n"));
  at([] {
    EXPECT_EQ(checked(ASG_DO_SECURITY), BST_CHECKED);
    EXPECT_EQ(checked(ASG_DO_TURBO), BST_UNCHECKED);
    // For a chip, the third state means that it has no option of its own, so OK must delete
    // SECURITY and leave TURBO_BIT as it stands.
    CheckDlgButton(dialog(), ASG_DO_SECURITY, BST_INDETERMINATE);
    click(IDOK);
  });
  EXPECT_EQ(run_chip("top", "SLATE"), 1);
  const std::string acf = written_acf();
  // The blank and the equals sign belong to the search text: they keep it from matching a longer
  // name such as SECURITY_BIT.
  EXPECT_EQ(acf.find("SECURITY ="), std::string::npos) << acf;
  EXPECT_NE(acf.find("TURBO_BIT = OFF;"), std::string::npos) << acf;
  EXPECT_TRUE(changed_notice(7)) << "the individual variant ends its edit log too";
}

TEST_F(Options, ALoomSchemeSetsThePinsAndTheDclkBox) {
  open_project(family("LOOM"));
  at([] {
    EXPECT_EQ(combo_items(ASG_LX_SCHEME).size(), 6u) << "no global setting to fall back on";
    // Both boxes are checked before the scheme is picked, to tell what it overrides from what it
    // leaves alone: 1005 is cleared and disabled, 1002 keeps its check.
    CheckDlgButton(dialog(), 1005, BST_CHECKED);  // DCLK output
    CheckDlgButton(dialog(), 1002, BST_CHECKED);  // user clock
    pick(ASG_LX_SCHEME, "Passive Serial");
    EXPECT_FALSE(enabled(1005));
    EXPECT_EQ(checked(1005), BST_UNCHECKED);
    EXPECT_EQ(checked(1002), BST_CHECKED) << "other options stay as they were";
    // A pin has two boxes, one for reserved and one for tri-stated. Both checked means reserved
    // and tri-stated, the first alone means the pin drives out, as with 1023 and 1024.
    EXPECT_EQ(checked(1014), BST_CHECKED);  // DATA0 reserved, tri-stated
    EXPECT_EQ(checked(1015), BST_CHECKED);
    EXPECT_EQ(checked(1023), BST_CHECKED);  // SDOUT drives out
    EXPECT_EQ(checked(1024), BST_UNCHECKED);
    EXPECT_EQ(checked(1021), BST_UNCHECKED);  // RDCLK unreserved
    // The pin pairs follow each other.
    CheckDlgButton(dialog(), 1017, BST_CHECKED);
    CheckDlgButton(dialog(), 1018, BST_CHECKED);
    // These calls change the boxes without telling the dialog. The click that follows makes it
    // apply the rule, and by then 1017 must already be clear.
    CheckDlgButton(dialog(), 1017, BST_UNCHECKED);
    click(1017);
    EXPECT_EQ(checked(1018), BST_UNCHECKED) << "not reserved means not tri-stated";
    // The opposite direction: just the tri-stated box is checked, and the click has to check 1021
    // too. That is how RDCLK comes to be written as RESERVED_TRI_STATED below.
    CheckDlgButton(dialog(), 1022, BST_CHECKED);
    click(1022);
    EXPECT_EQ(checked(1021), BST_CHECKED) << "tri-stated means reserved";
    click(IDOK);
  });
  EXPECT_EQ(run_global(), 1);
  const std::string acf = written_acf();
  // The lines cover the picked scheme, the pair set by hand, the box left alone and the box that
  // the scheme cleared.
  for (const char* line : {"CONFIG_SCHEME = PASSIVE_SERIAL;", "RDCLK = RESERVED_TRI_STATED;", "USER_CLOCK = ON;",
                           "ENABLE_DCLK_OUTPUT = OFF;"})
    EXPECT_NE(acf.find(line), std::string::npos) << line << "\n" << acf;
}

TEST_F(Options, TheIndividualLoomDialogOffersTheGlobalSettingAndKeepsUntouchedOptions) {
  open_project(family("LOOM") + section("CHIP top", "\tDEVICE = LM0896J84;\n\tCONFIG_SCHEME = ACTIVE_SERIAL;\n"));
  // Option 61 is added straight to the store; in the file it reads USER_CLOCK = ON. The copy of
  // the file is taken after it, so the first OK is measured against both options.
  ASSERT_TRUE(hrw_asg_add_device_option(node_, ACF_FILE_ACF, 1, "top", 61, "ON"));
  const std::string before = written_acf();
  at([] {
    // One entry more than in the global dialog: a chip can also fall back on the project's
    // setting.
    EXPECT_EQ(combo_items(ASG_LX_SCHEME).size(), 7u);
    click(IDOK);
  });
  EXPECT_EQ(run_chip("top", "LOOM"), 0) << "an untouched dialog writes nothing";
  EXPECT_EQ(written_acf(), before);
  at([] {
    // Falling back is stored by deleting the chip's option and not by writing a value, so the
    // lookup of option 66 must find nothing afterwards.
    pick(ASG_LX_SCHEME, "Use Global Project Setting");
    click(IDOK);
  });
  EXPECT_EQ(run_chip("top", "LOOM"), 1);
  const std::string acf = written_acf();
  EXPECT_EQ(hrw_asg_get_next_device_option(nullptr, node_, ACF_FILE_ACF, 0, "top", 66, nullptr, nullptr, nullptr, 0,
                                           nullptr, nullptr, 0),
            nullptr)
      << "the chip's scheme is gone\n" << acf;
  EXPECT_NE(acf.find("USER_CLOCK = ON;"), std::string::npos) << "an untouched box keeps its option\n" << acf;
}

TEST_F(Options, AGlobalSettingTheFileLacksShowsClearedAndStaysUnsetUntilChanged) {
  open_project(family("LOOM"));
  // A null value removes the variable. Both have to be gone before the file text is copied for the
  // comparison.
  hrw_acf_set_variable(node_, ACF_FILE_ACF, 1, 108, nullptr);  // USER_CLOCK
  hrw_acf_set_variable(node_, ACF_FILE_ACF, 1, 119, nullptr);  // RDCLK
  const std::string before = written_acf();
  at([] {
    // Here a missing setting shows as a clear box and not in the third state, so the box alone
    // cannot tell OFF from unset. OK must compare with what was shown at the start.
    EXPECT_EQ(checked(1002), BST_UNCHECKED);
    EXPECT_EQ(checked(1021), BST_UNCHECKED);
    click(IDOK);
  });
  EXPECT_EQ(run_global(), 0);
  EXPECT_EQ(written_acf(), before) << "shown cleared is not written as OFF";
  at([] {
    // Changing one box must write that one setting. RDCLK was not touched and has to stay out of
    // the file.
    CheckDlgButton(dialog(), 1002, BST_CHECKED);
    click(IDOK);
  });
  EXPECT_EQ(run_global(), 1);
  const std::string acf = written_acf();
  EXPECT_NE(acf.find("USER_CLOCK = ON;"), std::string::npos) << acf;
  EXPECT_EQ(acf.find("RDCLK ="), std::string::npos) << acf;
}

TEST_F(Options, TheWeaveUserCodeStopsAt7F) {
  struct Case {
    const char* text;
    int value;
  };
  // 7F is the highest code accepted, so 80, one more, gives -2 although both its digits are legal.
  // As with the other family, -1 stands for an empty field.
  for (const Case& c : {Case{"", -1}, Case{"7F", 0x7F}, Case{"a", 0xA}, Case{"80", -2}, Case{"100", -2},
                        Case{"8", 8}, Case{"0g", -2}})
    EXPECT_EQ(asg_ltxop_parse_weave_code(c.text), c.value) << c.text;
  open_project(family("WEAVE"));
  at([] {
    EXPECT_EQ(combo_items(ASG_LX_SCHEME).size(), 3u);
    put(ASG_DO_USER_CODE, "80");
    click(IDOK);
    EXPECT_TRUE(said("from 0 to 7F"));
    // The second try in the same dialog, in lower case; the file gets 7E.
    put(ASG_DO_USER_CODE, "7e");
    click(IDOK);
  });
  EXPECT_EQ(run_global(), 1);
  EXPECT_NE(written_acf().find("WEAVE_JTAG_USER_CODE = 7E;"), std::string::npos) << written_acf();
}

TEST_F(Options, AHeldArrowRepeatsOnTheTimerAndTheReleaseStepsOnceMore) {
  open_project(family("SLATE"));
  at([] {
    HWND up = GetDlgItem(dialog(), ASG_SP_LC_UP);
    // The timer runs from the moment the dialog opens, at 500 ms, whether or not an arrow is held.
    // A tick therefore has to check for a pushed arrow before it changes a field.
    EXPECT_EQ(MwTimerPeriod(dialog(), 1), 500u);
    put(ASG_SP_LOGIC_CELLS, "5");
    SendMessage(dialog(), WM_TIMER, 1, 0);
    EXPECT_EQ(text_of(ASG_SP_LOGIC_CELLS), "5") << "no arrow held yet";
    // This puts the button into its pushed look without a click, as a mouse button held down
    // would.
    SendMessage(up, BM_SETSTATE, TRUE, 0);
    // Paints at once. The ticks below are sent directly, with no message loop in between to do the
    // painting.
    UpdateWindow(up);  // drawn pressed
    EXPECT_EQ(MwTimerPeriod(dialog(), 1), 500u) << "the delay before repeating";
    EXPECT_EQ(text_of(ASG_SP_LOGIC_CELLS), "5");
    // The first tick with the arrow held steps from 5 to 6 and shortens the period from 500 to 50
    // ms, so the second step to 7 would come much sooner.
    SendMessage(dialog(), WM_TIMER, 1, 0);
    EXPECT_EQ(text_of(ASG_SP_LOGIC_CELLS), "6");
    EXPECT_EQ(MwTimerPeriod(dialog(), 1), 50u);
    SendMessage(dialog(), WM_TIMER, 1, 0);
    EXPECT_EQ(text_of(ASG_SP_LOGIC_CELLS), "7");
    // The push has to end before the click is reported: the click steps to 8, and the tick after
    // it must find no arrow held.
    SendMessage(up, BM_SETSTATE, FALSE, 0);
    click(ASG_SP_LC_UP);  // the release is the button's click
    EXPECT_EQ(text_of(ASG_SP_LOGIC_CELLS), "8");
    SendMessage(dialog(), WM_TIMER, 1, 0);
    EXPECT_EQ(text_of(ASG_SP_LOGIC_CELLS), "8") << "a tick without a pushed arrow does nothing";
    // The field's bounds and a text that is no number.
    put(ASG_SP_IO_PINS, "99");
    // At either end an arrow leaves the value alone: 99 does not go up and 0 does not go down.
    click(ASG_SP_IO_UP);
    EXPECT_EQ(text_of(ASG_SP_IO_PINS), "99");
    put(ASG_SP_IO_PINS, "0");
    click(ASG_SP_IO_DOWN);
    EXPECT_EQ(text_of(ASG_SP_IO_PINS), "0");
    // Text that is no number counts as 0 for the arrows, so one step up gives 1.
    put(ASG_SP_IO_PINS, "ab");
    click(ASG_SP_IO_UP);
    EXPECT_EQ(text_of(ASG_SP_IO_PINS), "1");
    // A bad I/O pin field stops the check before the logic cells.
    put(ASG_SP_IO_PINS, "5%");
    // Also out of range, which is the point of the single message box expected below: the check
    // ends at the pin field and does not report this one.
    put(ASG_SP_LOGIC_CELLS, "100");
    // Both start at 0, a legal percentage, so the -1 expected in each shows that a failure sets
    // both results, even the one that was not checked.
    int pins = 0, cells = 0;
    EXPECT_EQ(asg_spin_get_final_percentages(dialog(), &pins, &cells), 0);
    EXPECT_EQ(pins, -1);
    EXPECT_EQ(cells, -1);
    EXPECT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
    click(IDCANCEL);
  });
  EXPECT_EQ(run_global(), 0);
}

TEST_F(Options, TheFinalCheckOfAPercentage) {
  struct Case {
    const char* text;
    int value;
    const char* says;
  };
  // Leading zeros are allowed and an empty field counts as 0. A sign, a percent sign or a blank is
  // refused as a character, while 100 passes that test and fails on its range.
  for (const Case& c : {Case{"007", 7, nullptr}, Case{"", 0, nullptr}, Case{"99", 99, nullptr},
                        Case{"100", -1, "between 0 and 99"}, Case{"-5", -1, "digits 0 to 9 only"},
                        Case{"5%", -1, "digits 0 to 9 only"}, Case{" 5", -1, "digits 0 to 9 only"}}) {
    // Cleared for each case, because a legal text must produce no message at all.
    boxes.clear();
    EXPECT_EQ(asg_spin_check_final_percent(c.text), c.value) << c.text;
    if (c.says != nullptr) EXPECT_TRUE(said(c.says)) << c.text << ": " << ::testing::PrintToString(boxes);
    else EXPECT_TRUE(boxes.empty()) << c.text;
  }
}

}  // namespace
