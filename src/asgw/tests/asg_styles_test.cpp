// Logic options and synthesis styles: the Logic Options dialog assigning a
// style (a refused one undone, long names kept whole), the Individual Logic
// Options dialog writing only what changed (only what the user changed on
// differing nodes), the Define Synthesis Style dialog rewriting a style's
// four sections and deleting the project's default style, and the checks
// of style names.
#include "asg_fixture.h"

#include "asgw/asg_iloss.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_asg_style.h"

namespace {

using namespace asg_test;

// Two ways of reading back a result: option asks the open store for a value, section returns the
// raw text of the written file. The text is needed where a test must tell an option left alone
// from one rewritten with the same value, since the two differ in their {tdf} mark.
class Styles : public Dialogs {
 protected:
  // value starts empty, so a lookup that fills in nothing reads as an empty string; the tests use
  // that to prove an option was deleted.
  std::string option(const std::string& node, int variable) {
    char value[64] = "";
    hrw_asg_get_next_logic_option(nullptr, node_, 1, 0, 0, node.c_str(), variable, "", nullptr, nullptr, 0, nullptr, value,
                                  sizeof value);
    return value;
  }
  // The lines of one section of the written .acf.
  std::vector<std::string> section(const std::string& head) {
    const std::string acf = written_acf();
    std::vector<std::string> lines;
    // The header has to be followed directly by its BEGIN line. A section that is missing and one
    // without lines both come back as an empty list.
    std::size_t at = acf.find(head + "\nBEGIN\n");
    if (at == std::string::npos) return lines;
    // 7 is the length of "\nBEGIN\n", which puts at on the first character of the section's body.
    at += head.size() + 7;
    // Lines keep their leading tab and lose their newline, so expected texts start with \t. The
    // walk ends at a line that begins with END; in its first column, or when no newline is left.
    for (std::size_t end; (end = acf.find('\n', at)) != std::string::npos && acf.compare(at, 4, "END;") != 0; at = end + 1)
      lines.push_back(acf.substr(at, end - at));
    return lines;
  }
};

TEST_F(Styles, AStyleAssignedToANode) {
  open_project();
  asg_set_selected_style("");
  select({"q0"});
  // The steps are handed over before the dialog is opened, because the dialog call below does not
  // return until the dialog is closed. They therefore have to end with something that closes it,
  // here Cancel.
  at([] {
    EXPECT_EQ(text_of(ASG_LO_STYLE), "<none>");
    EXPECT_FALSE(enabled(ASG_ID_ADD)) << "no style chosen";
    pick(ASG_LO_STYLE, "FAST");
    EXPECT_TRUE(enabled(ASG_ID_ADD));
    click(ASG_ID_ADD);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"q0 : Style = FAST"}));
    EXPECT_EQ(add_caption(), "Change");
    EXPECT_FALSE(enabled(ASG_ID_ADD)) << "the style is the node's";
    click(IDCANCEL);
  });
  EXPECT_EQ(asg_logic_options_dlg_box(nullptr, nullptr), 1) << "Cancel reads Close";
  // The node was selected as q0 and is listed as q0, but the store knows it as |q0, so lookups
  // need the bar.
  EXPECT_EQ(option("|q0", 15), "FAST");
  EXPECT_TRUE(changed_notice(4));
}

TEST_F(Styles, ARefusedStyleKeepsTheOldOneAndLongNamesStayWhole) {
  const std::string long_name = "|" + std::string(300, 'n');
  open_project("LOGIC_OPTIONS\nBEGIN\n\t|s : STYLE = FAST;\nEND;\n");
  {
    // The answers are used up in order by the additions to |s: true refuses NORMAL, false lets the
    // addition that puts FAST back go through. The inner block keeps the refusals away from the
    // long name tried afterwards.
    RefuseNextAdd refuse("|s", {true, false});  // refused, restored
    select({"s"});
    at([] {
      pick(ASG_LO_STYLE, "NORMAL");
      click(IDOK);
    });
    // A second set of steps gets its turn because the refused OK left the dialog open; its Cancel
    // is what finally ends the call.
    at([] {
      EXPECT_EQ(caption(), "Logic Options") << "the pending style was refused and OK kept the dialog open";
      EXPECT_TRUE(said("Could not add the assignment STYLE = NORMAL of node |s")) << ::testing::PrintToString(boxes);
      EXPECT_EQ(list_lines(), (std::vector<std::string>{"s : Style = FAST"}));
      click(IDCANCEL);
    });
    asg_logic_options_dlg_box(nullptr, nullptr);
  }
  EXPECT_EQ(option("|s", 15), "FAST") << "the node keeps its style";

  select({long_name});
  at([] {
    pick(ASG_LO_STYLE, "WYSIWYG");
    // OK is clicked without Add, so it has to write the pending style itself.
    click(IDOK);
  });
  asg_logic_options_dlg_box(nullptr, nullptr);
  EXPECT_EQ(option(long_name, 15), "WYSIWYG") << "a node name of 300 characters is not cut: " << ::testing::PrintToString(boxes);
}

TEST_F(Styles, IndividualOptionsWriteOnlyWhatChanged) {
  // The {tdf} marks act as tracers: an option the dialog writes loses its mark, so a mark still
  // present afterwards proves that the line was not rewritten.
  open_project(
      "LOGIC_OPTIONS\nBEGIN\n\t|n : CARRY_CHAIN = AUTO;\n\t|n : MINIMIZATION = NONE {tdf};\n\t|n : XOR_SYNTHESIS = ON {tdf};\nEND;\n");
  select({"|n"});
  at([] {
    EXPECT_EQ(checked(ASG_IL_CHECK_FIRST + 1), 1) << "XOR Synthesis on";
    EXPECT_EQ(text_of(ASG_IL_CHOICE_FIRST), "Default") << "NONE reads as Default";
    EXPECT_EQ(text_of(ASG_IL_CHOICE_FIRST + 2), "Auto");
    EXPECT_TRUE(enabled(ASG_IL_LENGTH_FIRST + 1)) << "the carry chain length follows Auto";
    // CB_SETCURSEL does not notify the parent window, so the CBN_SELCHANGE a user's choice would
    // cause is sent by hand. Without it the dialog would not learn of the choice and the length
    // field would stay enabled.
    SendDlgItemMessage(dialog(), ASG_IL_CHOICE_FIRST + 2, CB_SETCURSEL, 1, 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(ASG_IL_CHOICE_FIRST + 2, CBN_SELCHANGE), 0);
    EXPECT_FALSE(enabled(ASG_IL_LENGTH_FIRST + 1));
    // CheckDlgButton sends no click notification either, so this change has to be picked up from
    // the state of the box when OK is handled.
    CheckDlgButton(dialog(), ASG_IL_CHECK_FIRST, BST_CHECKED);
    click(IDOK);
  });
  EXPECT_EQ(asg_individual_logic_options_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(option("|n", 18), "") << "Default deletes the carry chain";
  // NONE is shown as Default, and choosing Default deletes an option, as it did with the carry
  // chain. Writing all fields back would therefore lose this line.
  EXPECT_EQ(option("|n", 21), "NONE") << "an unchanged Default is left as written";
  EXPECT_EQ(option("|n", 22), "ON");
  // The deleted CARRY_CHAIN has no line, and the new SLOW_SLEW_RATE has no source mark because it
  // was set in the dialog. The written form has a tab after the colon where the input had a space.
  EXPECT_EQ(section("LOGIC_OPTIONS"), (std::vector<std::string>{"\t|n :\tSLOW_SLEW_RATE = ON;",
                                                                 "\t|n :\tMINIMIZATION = NONE {tdf};",
                                                                 "\t|n :\tXOR_SYNTHESIS = ON {tdf};"}))
      << "only the changes written: the others keep their source";
}

TEST_F(Styles, OnDifferingNodesOnlyTheOptionsTheUserChangedAreWritten) {
  open_project("LOGIC_OPTIONS\nBEGIN\n\t|a : XOR_SYNTHESIS = ON;\n\t|a : CARRY_CHAIN = AUTO;\n\t|b : XOR_SYNTHESIS = OFF;\nEND;\n");
  select({"|a", "|b"});
  at([] {
    EXPECT_EQ(checked(ASG_IL_CHECK_FIRST + 1), BST_INDETERMINATE) << "the nodes differ: every box not assigned";
    CheckDlgButton(dialog(), ASG_IL_CHECK_FIRST, BST_CHECKED);
    click(IDOK);
  });
  EXPECT_EQ(asg_individual_logic_options_dlg_box(nullptr, nullptr), 1);
  // 22 is the option of the box just checked, which neither node had before. 23 is the one on
  // which they differ: it must keep ON for |a and OFF for |b instead of taking one value for both.
  EXPECT_EQ(option("|a", 22), "ON");
  EXPECT_EQ(option("|b", 22), "ON");
  EXPECT_EQ(option("|a", 23), "ON") << "left alone";
  EXPECT_EQ(option("|a", 18), "AUTO");
  EXPECT_EQ(option("|b", 23), "OFF");
}

TEST_F(Styles, SavingAStyleRewritesItsFourSections) {
  // A style has no section of its own name; it is spread over four sections named after it with
  // different endings. The first two carry {tdf} marks, so a rewrite shows in them even though no
  // value changes.
  open_project("DEFINE_LOGIC_SYNTHESIS_STYLE MY.LOOM\nBEGIN\n\tCARRY_CHAIN = AUTO {tdf};\n\tSLOW_SLEW_RATE = ON {tdf};\nEND;\n"
               "DEFINE_LOGIC_SYNTHESIS_STYLE MY.RIDGE\nBEGIN\n\tSLOW_SLEW_RATE = OFF {tdf};\nEND;\n"
               "DEFINE_LOGIC_SYNTHESIS_STYLE MY.SLATE\nBEGIN\n\tSLOW_SLEW_RATE = OFF;\nEND;\n"
               "DEFINE_LOGIC_SYNTHESIS_STYLE MY.BARROW\nBEGIN\n\tSLOW_SLEW_RATE = OFF;\nEND;\n");
  asg_set_selected_style("MY");
  at([] {
    EXPECT_EQ(text_of(ASG_IL_STYLE), "MY");
    EXPECT_TRUE(enabled(ASG_IL_DELETE_STYLE));
    // Nothing is edited before OK. Unlike the individual options, a style is written in full
    // anyway, which is why the marks are gone below.
    click(IDOK);
  });
  EXPECT_EQ(asg_define_synthesis_style_dlg_box(nullptr, nullptr), 1);
  EXPECT_EQ(section("DEFINE_LOGIC_SYNTHESIS_STYLE MY.LOOM"),
            (std::vector<std::string>{"\tCARRY_CHAIN = AUTO;", "\tSLOW_SLEW_RATE = ON;"}))
      << "written whole, by the user";
  EXPECT_EQ(section("DEFINE_LOGIC_SYNTHESIS_STYLE MY.RIDGE"), (std::vector<std::string>{"\tSLOW_SLEW_RATE = OFF;"}));
}

TEST_F(Styles, DeletingTheDefaultStyleSetsNormal) {
  open_project("DEFINE_LOGIC_SYNTHESIS_STYLE MY.LOOM\nBEGIN\n\tSLOW_SLEW_RATE = ON;\nEND;\n"
               "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tSTYLE = MY;\nEND;\n");
  asg_set_selected_style("MY");
  // The answer to the delete question must be in place before the dialog runs, since the question
  // comes up while the steps are being played.
  answers = {IDYES};
  at([] {
    click(ASG_IL_DELETE_STYLE);
    EXPECT_EQ(text_of(ASG_IL_STYLE), "<new>") << ::testing::PrintToString(boxes);
    EXPECT_EQ(text_of(IDCANCEL), "Close");
    click(IDCANCEL);
  });
  EXPECT_EQ(asg_define_synthesis_style_dlg_box(nullptr, nullptr), 1);
  EXPECT_TRUE(said("Delete style MY?")) << ::testing::PrintToString(boxes);
  EXPECT_TRUE(section("DEFINE_LOGIC_SYNTHESIS_STYLE MY.LOOM").empty());
  // The project named MY as its style. Once MY is deleted that name would point at nothing, so
  // NORMAL must have replaced it.
  char style[32] = "";
  hrw_acf_get_variable(node_, 1, 0, 90, nullptr, style, sizeof style);
  EXPECT_STREQ(style, "NORMAL");
}

TEST_F(Styles, StyleNamesAreChecked) {
  open_project("DEFINE_LOGIC_SYNTHESIS_STYLE MINE.LOOM\nBEGIN\n\tSLOW_SLEW_RATE = ON;\nEND;\n");
  // The check is called here without a dialog, so the test sets up the project state itself and
  // then fills the list of styles in which MINE has to be found.
  asg_set_hrw_ids_and_project_state(nullptr);
  asg_iloss_set_up_styles_list();
  struct Case {
    std::string name;
    bool deleting;
    bool legal;
    // One text for each expected message box. The number of boxes is compared as well, so a
    // surplus message fails the case.
    std::vector<std::string> said;
  };
  // A dot divides a style's name from the ending of its section, as in MINE.LOOM, so it cannot be
  // part of the name. a.b draws two messages, fresh none, and Normal is recognised as built in
  // despite its mixed case.
  const std::vector<Case> cases = {
      {"a.b", false, false, {"may not contain '.'", "'a.b' is not a legal style name"}},
      {"<new>", false, false, {"may not contain '.'"}},
      {std::string(33, 'x'), false, false, {"is not a legal style name"}},
      {"SYS_NORMAL", false, false, {"'SYS_NORMAL' is not a legal style name"}},
      {"Normal", true, false, {"Style Normal is built in"}},
      {"MINE", false, true, {"Style MINE exists already. Replace it?"}},
      {"fresh", false, true, {}},
  };
  for (const Case& c : cases) {
    boxes.clear();
    // Set anew for each case, so that an answer nobody asked for does not carry over to the next.
    // IDOK is the consent to replace MINE, which makes that name legal.
    answers = {IDOK};
    EXPECT_EQ(asg_iloss_legal_style_name(c.name, c.deleting), c.legal) << c.name;
    EXPECT_EQ(boxes.size(), c.said.size()) << c.name << ": " << ::testing::PrintToString(boxes);
    for (const std::string& s : c.said) EXPECT_TRUE(said(s)) << c.name << ": " << s;
  }
}

}  // namespace
