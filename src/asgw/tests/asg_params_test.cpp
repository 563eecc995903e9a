// The Global Project Parameters dialog: parameters listed in name order in
// two tabbed columns, "<none>" for no value, quotes dropped and inner blanks
// kept, a name with a blank refused, a pending entry applied when another
// line is chosen, and Delete with its question.
#include "asg_fixture.h"

namespace {

using namespace asg_test;

// Fixture for the parameter tests. A test writes the settings with open_project, queues its steps
// with at(), then calls run(). The order matters: the queued steps work on the open dialog, and
// run() comes back when that dialog has closed, so the file is checked after it.
class Parameters : public Dialogs {
 protected:
  // The result tells whether assignments were changed: the tests expect 0 when the dialog is
  // cancelled untouched and 1 once an entry was added or deleted, even if it is then left through
  // the Cancel button.
  int run() { return asg_global_prj_parameters_dlg_box(nullptr, nullptr); }
};

TEST_F(Parameters, ListedByNameInTwoColumns) {
  // WIDTH10 stands before WIDTH2 in the file and also comes first when compared character by
  // character ('1' < '2'). The expected list has WIDTH2 first, so digit runs must be compared by
  // value, 2 before 10.
  open_project("GLOBAL_PARAMETERS\nBEGIN\n\tWIDTH10 = 4;\n\tWIDTH2 = 8;\n\tEMPTY = \"\";\nEND;\n");
  at([] {
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"EMPTY\t<none>", "WIDTH2\t8", "WIDTH10\t4"}));
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    EXPECT_FALSE(enabled(ASG_ID_DELETE));
    put(ASG_GP_NAME, "width2");
    EXPECT_EQ(text_of(ASG_GP_VALUE), "8") << "names differing in case are one parameter";
    EXPECT_EQ(add_caption(), "Change");
    put(ASG_GP_NAME, "DEPTH");
    EXPECT_EQ(text_of(ASG_GP_VALUE), "<none>");
    EXPECT_EQ(add_caption(), "Add");
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(Parameters, ValuesAsStoredAndANameWithABlankRefused) {
  open_project();
  at([] {
    struct Case {
      const char* name;
      const char* typed;
      const char* line;
    };
    // Each typed value is paired with the line it must give: the outer quotes go, "<NONE>" in
    // capitals counts as no value, and outer blanks are trimmed while the one between the words
    // stays.
    for (const Case& c : {Case{"A", "\"quoted\"", "A\tquoted"}, Case{"B", "<NONE>", "B\t<none>"},
                          Case{"C", "  two words  ", "C\ttwo words"}}) {
      put(ASG_GP_NAME, c.name);
      put(ASG_GP_VALUE, c.typed);
      click(ASG_ID_ADD);
      const std::vector<std::string> lines = list_lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.typed << ": " << ::testing::PrintToString(lines);
    }
    put(ASG_GP_NAME, "MY PARAM");
    put(ASG_GP_VALUE, "1");
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("'MY PARAM' may not contain blanks")) << ::testing::PrintToString(boxes);
    // Still the three lines A, B and C: the refused name left nothing behind.
    EXPECT_EQ(list_lines().size(), 3u);
    // The three adds are already made and closing does not take them back, which is why run()
    // gives 1 below although IDCANCEL ends the dialog.
    EXPECT_EQ(text_of(IDCANCEL), "Close");
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 1);
  const std::string acf = written_acf();
  // A value with a blank inside is written in quotes, while the single word of A is written bare,
  // although it was typed with quotes.
  EXPECT_NE(acf.find("C = \"two words\";"), std::string::npos) << acf;
  EXPECT_NE(acf.find("A = quoted;"), std::string::npos) << acf;
}

TEST_F(Parameters, ChoosingAnotherLineAppliesTheEntryAndDeleteAsks) {
  open_project("GLOBAL_PARAMETERS\nBEGIN\n\tP = 1;\n\tQ = 2;\nEND;\n");
  answers = {IDOK};
  at([] {
    put(ASG_GP_NAME, "R");
    put(ASG_GP_VALUE, "3");
    choose(0);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"P\t1", "Q\t2", "R\t3"})) << "R added first";
    EXPECT_EQ(text_of(ASG_GP_NAME), "P") << "the line chosen is shown";
    put(ASG_GP_NAME, "");
    choose(1);
    EXPECT_TRUE(enabled(ASG_ID_DELETE));
    // Types the value Q already has, so OK finds nothing to change there; the 1 from run() is owed
    // to R.
    put(ASG_GP_VALUE, "2");
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  const std::string acf = written_acf();
  EXPECT_NE(acf.find("R = 3;"), std::string::npos) << acf;
  EXPECT_NE(acf.find("Q = 2;"), std::string::npos) << "an unchanged value is not rewritten: " << acf;
}

TEST_F(Parameters, DeleteRemovesTheChosenParameter) {
  open_project("GLOBAL_PARAMETERS\nBEGIN\n\tP = 1;\n\tQ = 2;\nEND;\n");
  at([] {
    choose(1);
    EXPECT_EQ(text_of(ASG_GP_NAME), "Q");
    click(ASG_ID_DELETE);
    EXPECT_EQ(list_lines(), (std::vector<std::string>{"P\t1"}));
    // With the fields emptied and Delete disabled, a second click has no parameter to act on.
    EXPECT_EQ(text_of(ASG_GP_NAME), "");
    EXPECT_FALSE(enabled(ASG_ID_DELETE));
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(written_acf().find("Q = 2;"), std::string::npos);
}

}  // namespace
