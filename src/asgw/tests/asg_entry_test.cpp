// The dialogs' entries and shared services: Cancel on every unedited dialog
// keeps the .acf byte for byte and the entry answers 0; a design outside the
// project shows its path in red; a store marked corrupt opens nothing; the
// design path shortened to fit its field; locating names in the floorplan
// editor with and without asking.
#include "asg_fixture.h"

#include <algorithm>
#include <functional>

#include "acf/acf.h"

namespace {

using namespace asg_test;

// Has sections for several of the dialogs, so that they load existing assignments and do not
// merely open empty. Most entries are for |q, the name selected before each dialog.
const char* const kFull =
    "GLOBAL_PARAMETERS\nBEGIN\n\tWIDTH = 8;\nEND;\n"
    "TIMING_POINT\nBEGIN\n\t|q : TPD = 5ns;\n\tTSU = 3ns;\nEND;\n"
    "CLIQUE C\nBEGIN\n\t|q : CLIQUE;\nEND;\n"
    "CONNECTED_PINS G\nBEGIN\n\t|p : INPUT_PIN;\nEND;\n"
    "PROBES\nBEGIN\n\t|q : PROBE = P;\nEND;\n"
    "LOGIC_OPTIONS\nBEGIN\n\t|q : STYLE = FAST;\n\t|q : CARRY_CHAIN = AUTO;\nEND;\n";

class Entries : public Dialogs {};

TEST_F(Entries, CancelOnEveryUneditedDialogKeepsTheFileByteForByte) {
  open_project(kFull);
  // The text goes through the store twice: it is read, written, and read again from what was
  // written. Defaults added at the first reading are then already in the original that each
  // dialog's result is compared with.
  const std::string original = written_acf();
  // Freed here because open_project() overwrites node_ without releasing the old project.
  hrw_stub_free_node(node_);
  open_project(original);
  // The dialogs share one signature, which lets a single loop run them; the name identifies the
  // one that failed.
  struct Entry {
    const char* name;
    int (*run)(void*, HWND);
  };
  const Entry entries[] = {
      {"timing", asg_timing_specs_dlg_box},
      {"parameters", asg_global_prj_parameters_dlg_box},
      {"global timing", asg_gtime_dlg_box},
      {"probe", asg_probe_dlg_box},
      {"connected pins", asg_cpins_dlg_box},
      {"clique", asg_clique_dlg_box},
      {"ignore", asg_ignore_assignments_dlg_box},
      {"logic options", asg_logic_options_dlg_box},
      {"define style", asg_define_synthesis_style_dlg_box},
      {"individual options", asg_individual_logic_options_dlg_box},
      {"global synthesis", asg_global_logic_synthesis_dlg_box},
  };
  for (const Entry& e : entries) {
    select({"q"});
    // Reading a caption shows that a dialog really opened, since an entry that opened nothing
    // would also answer 0. The checkpoint and the Escape after it are queued before the call,
    // which does not return until the dialog closes.
    at([e] { EXPECT_NE(caption(), "") << e.name; });
    key(VK_ESCAPE);
    EXPECT_EQ(e.run(nullptr, nullptr), 0) << e.name;
    // Compared after each dialog and not once at the end, so that a change is put down to the
    // dialog that made it.
    EXPECT_EQ(written_acf(), original) << e.name;
  }
  EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
}

// A dialog that wrote the file and closed without ending its edit log
// leaves no log running: the next dialog, closed unedited, answers that
// nothing changed instead of reporting the first dialog's edits.
TEST_F(Entries, AnEditLogEndsWithItsDialog) {
  // Each edit runs one dialog to its OK, queueing its own checkpoint first and checking that the
  // entry answers 1.
  struct Case {
    const char* name;
    const char* acf;
    std::function<void()> edit;
  };
  const std::vector<Case> cases = {
      {"Automatic Device Selection OK", "",
       [] {
         asg_autop_reset_show_all();
         char family[33] = "LOOM";
         // The .acf of this case is empty and names no family, so the family is handed over as the
         // selected one.
         asg_set_n_get_selected_family(1, family, sizeof family);
         at([] { click(IDOK); });
         EXPECT_EQ(asg_auto_device_selection_dlg_box(nullptr, nullptr), 1);
       }},
      {"Individual Logic Options OK", "LOGIC_OPTIONS\nBEGIN\n\t|n : XOR_SYNTHESIS = OFF;\nEND;\n",
       [this] {
         select({"|n"});
         at([] {
           CheckDlgButton(dialog(), ASG_IL_CHECK_FIRST, BST_CHECKED);
           click(IDOK);
         });
         EXPECT_EQ(asg_individual_logic_options_dlg_box(nullptr, nullptr), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_project(c.acf);
    c.edit();
    EXPECT_EQ(asg_edit_log_running(), 0);
    key(VK_ESCAPE);
    // A log still running from the first dialog would make this untouched one answer 1.
    EXPECT_EQ(asg_timing_specs_dlg_box(nullptr, nullptr), 0)
        << "the Timing Requirements dialog changed nothing";
    // Freed and cleared in each round, since open_project() would lose the old node and TearDown()
    // would free the last one again.
    hrw_stub_free_node(node_);
    node_ = nullptr;
  }
}

// A dialog opened from another leaves its edit log to the one that opened
// it: what the inner dialog wrote is announced once, as logic options,
// when the Logic Options dialog ends, and no log is left running.
TEST_F(Entries, EditsOfADialogOpenedFromLogicOptionsAreAnnouncedWhenItEnds) {
  // The button opens the inner dialog from Logic Options, and inner is the checkpoint that runs in
  // it.
  struct Case {
    const char* name;
    const char* acf;
    int button;
    std::function<void()> inner;
  };
  const std::vector<Case> cases = {
      {"Individual Logic Options", "LOGIC_OPTIONS\nBEGIN\n\t|n : XOR_SYNTHESIS = OFF;\nEND;\n",
       ASG_LO_INDIVIDUAL,
       [] {
         EXPECT_EQ(caption(), "Individual Logic Options");
         CheckDlgButton(dialog(), ASG_IL_CHECK_FIRST, BST_CHECKED);
         click(IDOK);
       }},
      {"Define Synthesis Style",
       "DEFINE_LOGIC_SYNTHESIS_STYLE MY.LOOM\nBEGIN\n\tSLOW_SLEW_RATE = ON;\nEND;\n", ASG_LO_DEFINE,
       [] {
         EXPECT_EQ(caption(), "Define Synthesis Style");
         pick(ASG_IL_STYLE, "MY");
         click(IDOK);
       }},
  };
  // Counts the notices instead of asking whether there was one, so that announcing the same edits
  // twice fails too.
  const auto announced = [] {
    return std::count(notices.begin(), notices.end(), std::pair<UINT, WPARAM>{1064, 4});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_project(c.acf);
    asg_set_selected_style("MY");
    select({"|n"});
    notices.clear();
    // This checkpoint is queued before the inner one but finishes after it: the click on the
    // button returns only when the inner dialog has closed. The checks below it therefore see the
    // state between the two dialogs' ends.
    at([&] {
      click(c.button);
      EXPECT_EQ(asg_edit_log_running(), 1) << "the log is left to the Logic Options dialog";
      EXPECT_EQ(announced(), 0) << "nothing announced before the outer dialog ends";
      EXPECT_EQ(text_of(IDCANCEL), "Close");
      click(IDCANCEL);
    });
    at(c.inner);
    // The answer is 1 although the outer dialog is left through IDCANCEL, because the inner one's
    // edits count as its own.
    EXPECT_EQ(asg_logic_options_dlg_box(nullptr, nullptr), 1);
    EXPECT_EQ(announced(), 1) << ::testing::PrintToString(notices);
    EXPECT_EQ(asg_edit_log_running(), 0);
    hrw_stub_free_node(node_);
    node_ = nullptr;
  }
}

TEST_F(Entries, ADesignOutsideTheProjectShowsItsPathInRed) {
  open_project();
  qls_test::write_file(dir_->file("other.tdf"), "SUBDESIGN other ( a : INPUT; ) BEGIN END;\n");
  // Created but not made the current project, which is what puts it outside. The fixture does not
  // know this node, so the test frees it itself.
  hrw_hnode_id other = hrw_stub_create_project(dir_->file("other.tdf").c_str());
  // The null hierarchy is the counter-case, in which the dialog shows the project's own path. The
  // cast gives both list elements one type.
  for (hrw_hnode_id hier : {other, static_cast<hrw_hnode_id>(nullptr)}) {
    at([hier] {
      HWND path = GetDlgItem(dialog(), ASG_ID_PATH);
      HDC dc = GetDC(path);
      // Calls the colour handler directly with the field's device context, as a paint would, so
      // the colour can be read back without drawing. A null brush means the handler left the field
      // alone.
      const HBRUSH brush = asg_color_file_path(dialog(), WM_CTLCOLORSTATIC, dc, path);
      if (hier != nullptr) {
        EXPECT_NE(brush, nullptr);
        EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
        EXPECT_NE(text_of(ASG_ID_PATH).find("other.tdf"), std::string::npos) << text_of(ASG_ID_PATH);
      } else {
        EXPECT_EQ(brush, nullptr) << "the project's own path in the default colours";
      }
      ReleaseDC(path, dc);
    });
    key(VK_ESCAPE);
    asg_gtime_dlg_box(hier, nullptr);
  }
  hrw_stub_free_node(other);
}

TEST_F(Entries, ACorruptStoreOpensNothing) {
  open_project();
  acf_set_corrupt_flag(node_, 1);
  answers = {IDCANCEL};
  EXPECT_EQ(asg_timing_specs_dlg_box(nullptr, nullptr), 0);
  // No checkpoint was queued, and a dialog that opened would have had none to close it; the entry
  // has to return by itself.
  EXPECT_TRUE(qls_test::DialogScript::finished());
  acf_set_corrupt_flag(node_, 0);
}

TEST_F(Entries, ALongPathLosesItsLeadingDirectories) {
  open_project();
  at([] {
    const std::string path = "/very/long/path/to/some/deep/folder/design.tdf";
    asg_fill_top_of_hierarchy(dialog(), ASG_ID_PATH, path.c_str());
    EXPECT_EQ(text_of(ASG_ID_PATH), path) << "it fits";
    // Narrows the field to 140 by 12 where it stands, so the path that fitted a moment ago now has
    // to be shortened.
    SetWindowPos(GetDlgItem(dialog(), ASG_ID_PATH), nullptr, 0, 0, 140, 12, SWP_NOMOVE | SWP_NOZORDER);
    asg_fill_top_of_hierarchy(dialog(), ASG_ID_PATH, path.c_str());
    const std::string shown = text_of(ASG_ID_PATH);
    // Searching backwards from position 0 tests for a prefix. The mark is written with backslashes
    // although the path has slashes, and the file name has to survive the cut.
    EXPECT_EQ(shown.rfind("\\...\\", 0), 0u) << shown;
    EXPECT_NE(shown.find("design.tdf"), std::string::npos) << shown;
    asg_fill_top_of_hierarchy(dialog(), ASG_ID_PATH, "plain.tdf");
    EXPECT_EQ(text_of(ASG_ID_PATH), "plain.tdf") << "no separator: as it is";
  });
  key(VK_ESCAPE);
  asg_gtime_dlg_box(nullptr, nullptr);
}

TEST_F(Entries, LocatingInTheFloorplanEditor) {
  open_project();
  const char* names[2] = {"|a", "|b"};
  // The last argument chooses the way: 1 sends the names at once, 0 asks in a dialog first.
  asg_locate_node_in_fled(nullptr, 2, names, 1);
  EXPECT_EQ(located, (std::vector<std::string>{"|a |b"})) << "direct: no question";

  at([] {
    EXPECT_EQ(text_of(ASG_ID_NODE), ASG_MULTIPLE_ITEMS);
    EXPECT_EQ(text_of(ASG_ID_PATH), "|");
    click(IDOK);
  });
  // The field showed only a placeholder for the two names. Left untouched, it has to stand for the
  // caller's list and not be sent as a name.
  asg_locate_node_in_fled(nullptr, 2, names, 0);
  EXPECT_EQ(located.back(), "|a |b") << "the proposal left: the caller's names";

  at([] {
    put(ASG_ID_NODE, "typed");
    click(IDOK);
  });
  asg_locate_node_in_fled(nullptr, 0, nullptr, 0);
  EXPECT_EQ(located.back(), "|typed") << "a typed relative name made absolute";

  // Cleared so that a request left from the steps above cannot hide or imitate one made after the
  // cancel.
  located.clear();
  at([] { click(IDCANCEL); });
  asg_locate_node_in_fled(nullptr, 1, names, 0);
  EXPECT_TRUE(located.empty()) << "cancelled: nothing located";
}

}  // namespace
