// The Automatic Device Selection dialog and the clean-up of the automatic
// device list: the family's parts offered unlimited when the ACF names none,
// numbers kept in 1..99, entries of other families left alone, OK enabled
// only with a part left, the ask-before-adding box written only when
// changed, and the clean-up keeping only the design's family.
#include "asg_fixture.h"
#include "genlib/ge_part.h"

namespace {

using namespace asg_test;

// Wraps entries in the section the device list is read from. The body goes in as it stands, so
// each entry has to bring its own line end, as entry() does.
std::string devices(const std::string& body) { return "DEFAULT_DEVICES\nBEGIN\n" + body + "END;\n"; }

// One AUTO_DEVICE line as the ACF writes it (a part with a number is quoted).
std::string entry(const std::string& part, const std::string& number = "") {
  return "\tAUTO_DEVICE = " + (number.empty() ? part : "\"" + part + " " + number + "\"") + ";\n";
}

// The default-list parts of a family, straight from the part table.
std::vector<std::string> default_parts(const char* family) {
  // Part id 0 both starts the search and ends it, so the loop feeds each id found back in until 0
  // returns. The list comes back empty when the part table can't be had; SetUp asserts on the
  // sizes, so a test doesn't go on with no parts.
  std::vector<std::string> out;
  part_info* table = nullptr;
  if (!ge_get_part_info_pointer(&table)) return out;
  const int code = ge_mode_family_of_family_name(GE_FRONT_END_MODE, family);
  for (int id = ge_mode_find_next_part_id(GE_FRONT_END_MODE, 0, GE_PARTS_IN_DEFAULT_LIST, code); id != 0;
       id = ge_mode_find_next_part_id(GE_FRONT_END_MODE, id, GE_PARTS_IN_DEFAULT_LIST, code))
    out.emplace_back(table[id].part_name);
  return out;
}

// The AUTO_DEVICE values of a written ACF, sorted (the store keeps its own order).
std::vector<std::string> auto_lines(const std::string& acf) {
  // "AUTO_DEVICE = " is 14 characters long, so the value runs from at + 14 up to the semicolon. A
  // line ending in "X 3"; with its quotes gives X 3, the same form the tests build by hand for a
  // part with a number.
  std::vector<std::string> out;
  for (std::size_t at = acf.find("AUTO_DEVICE = "); at != std::string::npos;
       at = acf.find("AUTO_DEVICE = ", at + 1)) {
    std::string value = acf.substr(at + 14, acf.find(';', at) - at - 14);
    if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
    out.push_back(value);
  }
  std::sort(out.begin(), out.end());
  return out;
}
// Takes its argument by value, so sorting an expected list leaves the fixture's loom_ in
// part-table order, which the row checks rely on.
std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

void select_lines(const std::vector<int>& lines) {
  // Index -1 addresses every row, so this drops the old selection before the wanted rows are added
  // to it.
  SendDlgItemMessage(dialog(), ASG_AD_SELECTED, LB_SETSEL, FALSE, -1);
  for (int l : lines) SendDlgItemMessage(dialog(), ASG_AD_SELECTED, LB_SETSEL, TRUE, l);
  // LB_SETSEL doesn't notify the parent, so the selection change is sent by hand; without it the
  // dialog wouldn't update its buttons and number field.
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(ASG_AD_SELECTED, LBN_SELCHANGE), 0);
}

// Types a number as a user does: into the field, then away from it.
void type_number(const std::string& text) {
  // The number is taken over when the field loses focus, so the field must have the focus first
  // and the list must get it afterwards. Setting the text alone would leave the row as it was.
  SetFocus(GetDlgItem(dialog(), ASG_AD_NUMBER));
  put(ASG_AD_NUMBER, text);
  SetFocus(GetDlgItem(dialog(), ASG_AD_SELECTED));
}

// Starts each test with Loom as the selected family and the show-all choice reset, because that
// choice outlives a dialog run and would otherwise leak from one test into the next.
class AutoDevices : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    asg_autop_reset_show_all();
    char family[33] = "LOOM";
    asg_set_n_get_selected_family(1, family, sizeof family);
    loom_ = default_parts("LOOM");
    slate_ = default_parts("SLATE");
    // The tests index loom_ up to 2 and slate_ at 0. A failed assertion in SetUp keeps the test
    // body from running, so those accesses stay in range.
    ASSERT_GE(loom_.size(), 3u);
    ASSERT_FALSE(slate_.empty());
  }
  int run() { return asg_auto_device_selection_dlg_box(nullptr, nullptr); }
  std::vector<std::string> loom_, slate_;
};

TEST_F(AutoDevices, AFamilyWithoutEntriesOffersEveryPartAndOkWritesThem) {
  open_project(devices(entry(slate_[0], "3")));
  std::vector<std::string> expected;
  // The number column is two characters wide before the tab: "U " for unlimited, "4 " for one
  // digit, "99" for two.
  for (const std::string& p : loom_) expected.push_back("U \t" + p);
  const auto parts = loom_;
  at([&] {
    EXPECT_EQ(text_of(ASG_AD_FAMILY), "LOOM");
    EXPECT_EQ(list_lines(ASG_AD_SELECTED), expected) << "the Slate entry is not shown";
    EXPECT_EQ(list_lines(ASG_AD_AVAILABLE), parts);
    EXPECT_EQ(checked(ASG_AD_RESTRICTED), BST_CHECKED);
    EXPECT_EQ(checked(ASG_AD_ASK), BST_CHECKED) << "the store's default";
    EXPECT_FALSE(enabled(ASG_AD_LEFT));
    EXPECT_TRUE(enabled(IDOK));
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  const std::string acf = written_acf();
  // The hidden Slate entry must survive OK with its number 3, next to one plain entry for each
  // offered Loom part.
  std::vector<std::string> written = {slate_[0] + " 3"};
  written.insert(written.end(), loom_.begin(), loom_.end());
  EXPECT_EQ(auto_lines(acf), sorted(written)) << acf;
}

TEST_F(AutoDevices, NumbersAreKeptBetweenOneAndNinetyNine) {
  open_project(devices(entry(loom_[0], "150") + entry(loom_[1]) + entry(loom_[2], "4")));
  const auto parts = loom_;
  at([&] {
    // 150 is shown as 99, an entry without a number as U, and 4 stays 4.
    EXPECT_EQ(list_lines(ASG_AD_SELECTED),
              (std::vector<std::string>{"99\t" + parts[0], "U \t" + parts[1], "4 \t" + parts[2]}));
    struct Case {
      const char* typed;
      const char* line;
    };
    // Zero and text that isn't a number both end at the lower limit 1, 120 is cut to 99, and 7
    // passes unchanged.
    for (const Case& c : {Case{"0", "1 \t"}, Case{"abc", "1 \t"}, Case{"120", "99\t"}, Case{"7", "7 \t"}}) {
      select_lines({1});
      click(ASG_AD_LIMITED);
      EXPECT_EQ(checked(ASG_AD_LIMITED), BST_CHECKED);
      // Clicking Limited starts again at 1 even when the row already has a number: in the last
      // round the row still holds 99 from the 120 before it.
      EXPECT_EQ(text_of(ASG_AD_NUMBER), "1");
      type_number(c.typed);
      EXPECT_EQ(list_lines(ASG_AD_SELECTED)[1], c.line + parts[1]) << c.typed;
    }
    // Two parts with different numbers: neither button, a blank field;
    // Unlimited then makes both unlimited.
    select_lines({0, 1});
    // Row 0 holds 99 from the file and row 1 holds 7 from the last case, so no single state fits
    // both.
    EXPECT_EQ(checked(ASG_AD_LIMITED), BST_UNCHECKED);
    EXPECT_EQ(checked(ASG_AD_UNLIMITED), BST_UNCHECKED);
    EXPECT_EQ(text_of(ASG_AD_NUMBER), " ");
    CheckDlgButton(dialog(), ASG_AD_UNLIMITED, BST_CHECKED);
    click(ASG_AD_UNLIMITED);
    EXPECT_EQ(list_lines(ASG_AD_SELECTED),
              (std::vector<std::string>{"U \t" + parts[0], "U \t" + parts[1], "4 \t" + parts[2]}));
    select_lines({2});
    EXPECT_EQ(checked(ASG_AD_LIMITED), BST_CHECKED);
    EXPECT_EQ(text_of(ASG_AD_NUMBER), "4");
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  // The first two parts lose their numbers in the file as well, while the third, selected but not
  // edited, keeps its 4.
  EXPECT_EQ(auto_lines(written_acf()), sorted({loom_[0], loom_[1], loom_[2] + " 4"}));
}

TEST_F(AutoDevices, ShownNinetyNineIsStoredNinetyNine) {
  open_project(devices(entry(loom_[0], "150")));
  at([] { click(IDOK); });
  // OK returns 1 although the user touched nothing: cutting 150 to 99 already counts as a change.
  // With numbers in range, an untouched OK returns 0.
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(auto_lines(written_acf()), (std::vector<std::string>{loom_[0] + " 99"}));
}

TEST_F(AutoDevices, RemovingEveryPartDisablesOkAndARemovedPartComesBackUnlimited) {
  open_project(devices(entry(loom_[0], "5") + entry(loom_[1], "2")));
  const auto parts = loom_;
  at([&] {
    select_lines({0, 1});
    click(ASG_AD_LEFT);
    EXPECT_TRUE(list_lines(ASG_AD_SELECTED).empty());
    EXPECT_FALSE(enabled(IDOK));
    EXPECT_FALSE(enabled(ASG_AD_LEFT));
    // Back from the available list: the first part again, unlimited.
    SendDlgItemMessage(dialog(), ASG_AD_AVAILABLE, LB_SETSEL, TRUE, 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(ASG_AD_AVAILABLE, LBN_SELCHANGE), 0);
    EXPECT_TRUE(enabled(ASG_AD_RIGHT));
    click(ASG_AD_RIGHT);
    // The part had the number 5 before it was removed; adding it again doesn't bring that back.
    EXPECT_EQ(list_lines(ASG_AD_SELECTED), (std::vector<std::string>{"U \t" + parts[0]}));
    EXPECT_TRUE(enabled(IDOK));
    EXPECT_FALSE(enabled(ASG_AD_RIGHT));
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(auto_lines(written_acf()), (std::vector<std::string>{loom_[0]}));
}

TEST_F(AutoDevices, CancelAndAnUnchangedOkKeepTheFileAndTheAskBoxIsWrittenWhenChanged) {
  const std::string text = devices(entry(loom_[0], "2") + entry(slate_[0]));
  open_project(text);
  // The comparison starts from the written form, not from the input text, since the store may
  // order and lay out entries its own way.
  const std::string before = written_acf();
  at([] { click(IDCANCEL); });
  EXPECT_EQ(run(), 0);
  at([] { click(IDOK); });
  // OK without a change reports 0, just as Cancel does, so a caller can't tell the two apart by
  // the result.
  EXPECT_EQ(run(), 0) << "nothing changed";
  EXPECT_EQ(written_acf(), before);
  at([] {
    EXPECT_EQ(checked(ASG_AD_ASK), BST_CHECKED);
    CheckDlgButton(dialog(), ASG_AD_ASK, BST_UNCHECKED);
    click(IDOK);
  });
  EXPECT_EQ(run(), 1);
  EXPECT_NE(written_acf().find("ASK_BEFORE_ADDING_EXTRA_DEVICES = OFF;"), std::string::npos);
  // Changing the ask box alone leaves both device entries as they were, the other family's
  // included.
  EXPECT_EQ(auto_lines(written_acf()), (std::vector<std::string>{loom_[0] + " 2", slate_[0]}));
}

TEST_F(AutoDevices, TheRestrictedChoiceIsKeptForTheRun) {
  // Slate lists parts beyond its default list.
  char family[33] = "SLATE";
  // Replaces the Loom choice made in SetUp before the dialog opens.
  asg_set_n_get_selected_family(1, family, sizeof family);
  open_project();
  at([] {
    CheckDlgButton(dialog(), ASG_AD_RESTRICTED, BST_UNCHECKED);
    click(ASG_AD_RESTRICTED);
    // The first run ends with Cancel, so the second shows that the choice is kept even when the
    // dialog's edits are dropped.
    click(IDCANCEL);
  });
  run();
  // Filled in while the second dialog is open. Starting at 0 makes the last check fail if that
  // action doesn't run.
  std::size_t full = 0;
  at([&] {
    EXPECT_EQ(checked(ASG_AD_RESTRICTED), BST_UNCHECKED);
    full = list_lines(ASG_AD_AVAILABLE).size();
    click(IDCANCEL);
  });
  run();
  EXPECT_GT(full, slate_.size());
}

TEST_F(AutoDevices, TheCleanUpKeepsOnlyTheDesignsFamily) {
  struct Case {
    std::string family;
    std::string entries;
    std::vector<std::string> left;
  };
  // In the first case the Slate entry goes and 150 stays 150, since the clean-up doesn't apply the
  // dialog's limit of 99. In the second nothing of Loom is left after the clean-up, so the whole
  // default list takes its place.
  const std::vector<Case> cases = {
      {"LOOM", entry(slate_[0], "3") + entry(loom_[1], "150"), {loom_[1] + " 150"}},
      {"LOOM", entry(slate_[0]), sorted(loom_)},
      // The store refuses an unknown family: without one nothing is done.
      {"NOSUCH", entry(loom_[0]), {loom_[0]}},
  };
  for (const Case& c : cases) {
    open_project("GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = " + c.family +
                 ";\nEND;\n" + devices(c.entries));
    EXPECT_EQ(asg_autop_clean_up_auto_devices_in_user_acf(nullptr), nullptr);
    EXPECT_EQ(auto_lines(written_acf()), c.left) << c.family << ": " << c.entries;
    // Each case opens a project of its own, so the node is freed here. Clearing the pointer keeps
    // the freed node from being used or released again later.
    hrw_stub_free_node(node_);
    node_ = nullptr;
  }
}

}  // namespace
