// The Pin/Location/Chip dialog and its model: which assignments a new one
// replaces, how typed resources are stored, the order of a node's
// assignments and of the list by assignment, row cutting, the resource
// lists and captions of each kind of device, a refused write repaired and
// reported, and Cancel or Add-then-Delete leaving the file byte for byte.
#include <algorithm>

#include "asg_fixture.h"
#include "asgw/asg_plc.h"
#include "hrw/hrw_asg_api.h"

namespace {

using namespace asg_test;
namespace plc = asg_plc;

// Builds one CHIP section for the settings text. The name and device go in as they are, without
// quotes, so pass plain words.
std::string chip_section(const std::string& name, const std::string& device) {
  return "CHIP " + name + "\nBEGIN\n\tDEVICE = " + device + ";\nEND;\n";
}
const std::string kLoom = "GLOBAL_PROJECT_SYNTHESIS_ASSIGNMENT_OPTIONS\nBEGIN\n\tDEVICE_FAMILY = LOOM;\nEND;\n";

// One assignment in the form hrw_asg_add_chip_spec takes. The variable is the keyword's number; as
// the expected texts show, 44 is the chip alone, 45 a pin of unspecified type, 46 an input, 47 an
// output and 48 a bidirectional pin, 50 a cell, 51 a LAB and 52 a row. For 44 the value is empty.
struct Location {
  std::string node, chip;
  int variable;
  std::string value;
};

// Fixture for the Pin/Location/Chip tests. add() and specs() go straight to the assignment file
// through the hrw calls, so what the dialog did is checked against the file and not against the
// dialog's own model.
class Plc : public Dialogs {
 protected:
  // A and B have the same device, so one pin name is valid on both and a test can tell chips apart
  // by name alone. S has another device, one without rows and columns.
  void open_loom(const std::string& extra = "") {
    open_project(kLoom + chip_section("A", "LM0896J84") + chip_section("B", "LM0896J84") +
                 chip_section("S", "SL2064J68") + extra);
  }
  // Writes an assignment without the dialog. The ASSERT leaves just this helper when the write is
  // refused: the test is marked failed, but its body runs on.
  void add(const Location& s) {
    ASSERT_TRUE(hrw_asg_add_chip_spec(node_, ACF_FILE_ACF, 1, s.node.c_str(), s.chip.c_str(), s.variable,
                                      s.value.c_str()));
  }
  // The location assignments of the file: "node chip KEYWORD = value", sorted.
  std::vector<std::string> specs() {
    std::vector<std::string> out;
    char name[1025] = "", chip[256] = "", value[276] = "";
    int source = 0, variable = 0;
    // The walk starts from nullptr and passes each record back to get the one after it, until
    // nullptr ends it. The same buffers are filled again by each call, so the text is built before
    // moving on.
    for (const void* r = hrw_asg_get_next_chip_spec(nullptr, node_, ACF_FILE_ACF, 0, nullptr, nullptr, 0, nullptr,
                                                    &source, name, sizeof name, chip, sizeof chip, &variable,
                                                    value, sizeof value);
         r != nullptr; r = hrw_asg_get_next_chip_spec(r, node_, ACF_FILE_ACF, 0, nullptr, nullptr, 0, nullptr,
                                                      &source, name, sizeof name, chip, sizeof chip, &variable,
                                                      value, sizeof value))
      out.push_back(std::string(name) + " " + chip + " " + asg_assignment_text(variable, value));
    // Sorted so that the tests do not depend on where in the file a new assignment is put.
    std::sort(out.begin(), out.end());
    return out;
  }
  int run() { return asg_pin_loc_chip_dlg_box(nullptr, nullptr); }
};

// Puts text in a field as if typed. Setting a combo box's text from a program sends no
// CBN_EDITCHANGE, so the notification is sent by hand; without it the dialog would not refresh its
// lists and buttons. The node field is an edit control and gets EN_CHANGE instead.
void type(int id, const std::string& text) {
  SetDlgItemText(dialog(), id, text.c_str());
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, id == ASG_ID_NODE ? EN_CHANGE : CBN_EDITCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog(), id)));
}
// CheckRadioButton moves the mark within the id range from ASG_PL_PIN to ASG_PL_COLUMN but does
// not notify the dialog; the click does that.
void radio(int id) {
  CheckRadioButton(dialog(), ASG_PL_PIN, ASG_PL_COLUMN, id);
  click(id);
}
// The first item of a combo box that begins with prefix.
std::string item(int id, const std::string& prefix) {
  // rfind with position 0 can match at the start alone, which makes it a prefix test. No match
  // gives an empty string, which callers use as "the list has none".
  for (const std::string& s : combo_items(id))
    if (s.rfind(prefix, 0) == 0) return s;
  return {};
}

// The fields of one Add: the chip, the radio, the resource and the pin type.
struct Edit {
  std::string chip;
  int radio;
  std::string resource;  // "PIN0".."PIN2": the list's pins by position
  std::string pin_type;
};

// Fills the fields in the order they depend on each other: the chip decides which pins and cells
// are listed, the radio decides which combo box takes the resource. Looking up the resource before
// the chip is set would read another device's lists.
void fill(const Edit& e) {
  type(ASG_PL_CHIP, e.chip);
  radio(e.radio);
  std::string r = e.resource;
  // "PIN2" becomes the third pin of the list. A single digit is read, and at() throws if the list
  // is shorter than that.
  if (r.rfind("PIN", 0) == 0) r = combo_items(ASG_PL_PINS).at(static_cast<std::size_t>(r[3] - '0'));
  if (r == "FIRST_LC") r = item(ASG_PL_CELLS, "LC");
  // The chip-only radio has no resource box to fill, so the resource is skipped for it.
  if (e.radio != ASG_PL_CHIP_ONLY) type(plc::asg_chip_rsrc_radio_to_combobox(e.radio), r);
  if (!e.pin_type.empty()) pick(ASG_PL_PIN_TYPE, e.pin_type);
}

// Runs the dialog twice for each case: once to read the device's pin names and cancel, then again
// to make the edit on top of the assignments written in between.
TEST_F(Plc, AnAddReplacesWhatItConflictsWith) {
  struct Case {
    const char* what;
    std::vector<Location> before;
    Edit edit;
    std::vector<std::string> after;  // "PINn" as in the edit
  };
  // In the first case |n has a bidir on PIN0 and an input on PIN1. Adding an output on PIN2
  // removes the bidir, but the input stays, as a node may hold an input and an output pin
  // together. The LC case removes the row because both say where the node is placed, which the
  // input pin does not.
  const std::vector<Case> cases = {
      {"output replaces bidir, keeps input",
       {{"|n", "A", 48, "PIN0"}, {"|n", "A", 46, "PIN1"}},
       {"A", ASG_PL_PIN, "PIN2", "Output"},
       {"|n A INPUT_PIN = PIN1", "|n A OUTPUT_PIN = PIN2"}},
      {"an input on another chip stays",
       {{"|n", "B", 46, "PIN0"}},
       {"A", ASG_PL_PIN, "PIN1", "Input"},
       {"|n A INPUT_PIN = PIN1", "|n B INPUT_PIN = PIN0"}},
      {"the same input with the chip in another case stays one",
       {{"|n", "a", 46, "PIN0"}},
       {"A", ASG_PL_PIN, "PIN0", "Input"},
       {"|n A INPUT_PIN = PIN0"}},
      {"an LC replaces a row and keeps the pins",
       {{"|n", "A", 52, "A"}, {"|n", "A", 46, "PIN0"}},
       {"A", ASG_PL_CELL, "FIRST_LC", ""},
       {"|n A INPUT_PIN = PIN0", "|n A LOCATION = 1_A1"}},  // stored without its prefix
      {"the chip alone needs no resource",
       {},
       {"B", ASG_PL_CHIP_ONLY, "", ""},
       {"|n B LOCATION"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open_loom();
    std::vector<std::string> pins;
    // The pins of the device, by position in the list.
    at([&] {
      type(ASG_PL_CHIP, "A");
      radio(ASG_PL_PIN);
      pins = combo_items(ASG_PL_PINS);
      click(IDCANCEL);
    });
    run();
    ASSERT_GE(pins.size(), 3u);
    // Swaps a "PINn" placeholder for the device's real pin name. In "|n A INPUT_PIN = PIN1" the
    // keyword is left alone, since its PIN is not followed by a digit, and the last word becomes
    // pins[1]. Text without a placeholder comes back unchanged.
    auto pin = [&](std::string s) {
      for (int i = 0; i < 3; ++i) {
        const std::string key = "PIN" + std::to_string(i);
        if (const auto at = s.find(key); at != std::string::npos) s.replace(at, key.size(), pins[i]);
      }
      return s;
    };
    for (Location s : c.before) {
      s.value = pin(s.value);
      add(s);
    }
    select({"|n"});
    at([&] {
      fill(c.edit);
      EXPECT_TRUE(enabled(ASG_ID_ADD));
      click(ASG_ID_ADD);
      click(IDCANCEL);
    });
    EXPECT_EQ(run(), 1);
    std::vector<std::string> want;
    for (const std::string& s : c.after) want.push_back(pin(s));
    // Sorted after the placeholders are replaced, as the real pin names may sort differently;
    // specs() is sorted too, so the two lists can be compared directly.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(specs(), want);
    EXPECT_TRUE(changed_notice(6));
    // The fixture is taken down and set up again by hand so that no case sees the assignments of
    // the one before. The last SetUp is matched by the framework's own TearDown.
    TearDown();
    node_ = nullptr;
    SetUp();
  }
}

TEST_F(Plc, TypedCellsAreStoredWithoutTheirPrefixAndUnlistedOnesRefused) {
  open_loom();
  select({"|n"});
  std::string ioc;
  at([&] {
    // The prefix is recognised in lower case too: "lc12" on chip S gives the value "12" and the
    // type LC.
    fill({"S", ASG_PL_CELL, "lc12", ""});
    std::string value, chip;
    // Verifying reads and checks the fields without writing; the assignment file stays empty
    // through all these calls.
    EXPECT_EQ(plc::asg_plc_verify_input_fields(dialog(), &value, &chip), plc::PLC_DONE);
    EXPECT_EQ(value, "12");
    EXPECT_EQ(plc::asg_get_new_asgt_plc_type(dialog()), plc::ASG_PLC_LC);
    type(ASG_PL_CHIP, "A");
    ioc = item(ASG_PL_CELLS, "IOC_");
    ASSERT_FALSE(ioc.empty()) << "a device with rows lists its I/O cells";
    type(ASG_PL_CELLS, ioc);
    EXPECT_EQ(plc::asg_plc_verify_input_fields(dialog(), &value, &chip), plc::PLC_DONE);
    // "IOC_" is four characters long, so the stored value is what follows them. The type is then
    // the one thing that tells an I/O cell from a logic cell.
    EXPECT_EQ(value, ioc.substr(4));
    EXPECT_EQ(plc::asg_get_new_asgt_plc_type(dialog()), plc::ASG_PLC_IOC);
    type(ASG_PL_CELLS, "LC999");
    // A cell the device does not list is reported as a field error with a message, before anything
    // is written.
    EXPECT_EQ(plc::asg_plc_add_change_button(dialog()), plc::PLC_FIELD);
    EXPECT_TRUE(said("not one of the device's"));
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(specs().empty());
}

TEST_F(Plc, NodesOnDifferentChipsShowMultipleAndChangeNothing) {
  open_loom();
  add({"|m", "A", 44, ""});
  add({"|n", "B", 44, ""});
  select({"|m", "|n"});
  at([] {
    EXPECT_EQ(text_of(ASG_ID_NODE), ASG_MULTIPLE_ITEMS);
    EXPECT_EQ(text_of(ASG_PL_CHIP), ASG_MULTIPLE);
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    // Calls the handler directly, past the disabled button, to show that it refuses by itself
    // while the chip field stands for several chips.
    EXPECT_EQ(plc::asg_plc_add_change_button(dialog()), plc::PLC_MULTIPLE);
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(specs().size(), 2u);
}

TEST_F(Plc, TheOrderOfANodesAssignmentsAndOfTheListByAssignment) {
  open_loom();
  // Added in mixed order, with two nodes on the same input pin 10, so that neither the file's
  // order nor the pin alone can give the expected lists.
  add({"|n", "B", 46, "9"});
  add({"|n", "A", 51, "A"});
  add({"|n", "A", 46, "10"});
  add({"|p", "A", 47, "4"});
  add({"|m", "A", 46, "10"});
  add({"|q", "B", 44, ""});
  add({"|r", "A", 44, ""});
  // No dialog runs here, so the test prepares the model itself: set the ids, clear what an earlier
  // use left, choose the sort key, read the assignments, then sort them. The order arrays are
  // filled from what was read, so sorting comes last.
  asg_set_hrw_ids_and_project_state(nullptr);
  plc::asg_plc_clear_global_memory();
  // Key 10 orders the list by assignment, key 1 by node name.
  plc::asg_plc_sort_key = 10;
  ASSERT_EQ(plc::asg_get_existing_plcs(), 1);
  ASSERT_EQ(plc::asg_plc_sort_order_arrays(), 1);
  std::vector<std::string> node_order;
  // The node was added as "|n" and is looked up as "|N": names are found whatever their case.
  for (const plc::asg_plc_asgn* a : plc::asg_plc_node_asgns(plc::asg_plc_find_node("|N")))
    node_order.push_back(plc::asg_create_existing_asgn_listbox_string(*a));
  EXPECT_EQ(node_order, (std::vector<std::string>{"chip = A; LAB = A", "chip = A; Input Pin = 10",
                                                  "chip = B; Input Pin = 9"}))
      << "the place, the pins on its chip, the pins on other chips";
  std::vector<std::string> by_asgn;
  for (const plc::asg_plc_asgn* a : plc::model.asgn_order)
    by_asgn.push_back(a->node->name + " " + plc::asg_create_existing_asgn_listbox_string(*a));
  EXPECT_EQ(by_asgn, (std::vector<std::string>{"|n chip = B; Input Pin = 9", "|m chip = A; Input Pin = 10",
                                               "|n chip = A; Input Pin = 10", "|p chip = A; Output Pin = 4",
                                               "|n chip = A; LAB = A", "|r chip = A", "|q chip = B"}))
      << "inputs first, 9 before 10, ties by node; chips alone by chip";
  // The model and the sort key are globals that outlive the test, so both are put back and the
  // names database is closed.
  plc::asg_plc_clear_global_memory();
  plc::asg_plc_sort_key = 1;
  asg_open_n_close_names_db(0);
}

// The rows are written over what the last build left: a build into a list
// holding longer and more rows gives the rows, header marks and list
// indices of a build into an empty one, in every order and layout.
TEST_F(Plc, RowsBuiltOverAnEarlierListEqualAFreshBuild) {
  open_loom();
  add({"|n", "B", 46, "9"});
  add({"|n", "A", 51, "A"});
  add({"|n", "A", 46, "10"});
  add({"|p", "A", 47, "4"});
  add({"|top|m", "A", 46, "10"});
  add({"|q", "B", 44, ""});
  asg_set_hrw_ids_and_project_state(nullptr);
  for (const int key : {1, 10})
    for (const bool tree : {true, false}) {
      plc::asg_plc_clear_global_memory();
      plc::asg_plc_sort_key = key;
      ASSERT_EQ(plc::asg_get_existing_plcs(), 1);
      ASSERT_EQ(plc::asg_plc_sort_order_arrays(), 1);
      // The reused list starts with 40 rows of 300 characters, more and longer than these six
      // assignments give, and with header marks all set. A row, tail or mark left over from it
      // would show as a difference.
      std::vector<std::string> fresh, reused(40, std::string(300, 'z'));
      std::vector<bool> fresh_headers, reused_headers(40, true);
      ASSERT_EQ(plc::asg_plc_build_rows(tree, &fresh, &fresh_headers), 1);
      std::vector<int> indices;
      // The build stores each row's position in the nodes and assignments themselves. The
      // positions are saved now because the second build runs on the same model and writes them
      // again.
      for (const plc::asg_plc_node* n : plc::model.node_order) {
        indices.push_back(n->list_index);
        for (const auto& a : n->chain) indices.push_back(a->list_index);
      }
      ASSERT_EQ(plc::asg_plc_build_rows(tree, &reused, &reused_headers), 1);
      EXPECT_EQ(reused, fresh) << key << " " << tree;
      EXPECT_EQ(reused_headers, fresh_headers) << key << " " << tree;
      std::vector<int> again;
      for (const plc::asg_plc_node* n : plc::model.node_order) {
        again.push_back(n->list_index);
        for (const auto& a : n->chain) again.push_back(a->list_index);
      }
      EXPECT_EQ(again, indices) << key << " " << tree;
      // Sorted by node, a header row comes first and its assignments follow, indented. Root-level
      // names lose their bar, while "|top|m" keeps its path.
      if (key == 1 && tree)
        EXPECT_EQ(fresh, (std::vector<std::string>{"n", "     chip = A; LAB = A", "     chip = A; Input Pin = 10",
                                                   "     chip = B; Input Pin = 9", "p",
                                                   "     chip = A; Output Pin = 4", "q", "     chip = B",
                                                   "|top|m", "     chip = A; Input Pin = 10"}));
      // Five rows for six assignments: |q has no pin and is left out of the flat layout.
      if (key == 10 && !tree)
        EXPECT_EQ(fresh, (std::vector<std::string>{"n > chip = B; Input Pin = 9", "n > chip = A; Input Pin = 10",
                                                   "|top|m > chip = A; Input Pin = 10", "p > chip = A; Output Pin = 4",
                                                   "n > chip = A; LAB = A"}))
            << "the pins' nodes, shown flat; the chip alone's buried node is left out";
    }
  plc::asg_plc_clear_global_memory();
  plc::asg_plc_sort_key = 1;
  asg_open_n_close_names_db(0);
}

TEST_F(Plc, RowsAreCutAt1054Characters) {
  open_loom();
  // In the flat layout this row would need over 1280 characters: the 1000 of the name, 255 of the
  // chip, and the words and pin between them. It has to be cut to fit 1054.
  const std::string long_name = "|" + std::string(1000, 'x');
  // Pins, so that the flat layout shows them too.
  add({long_name, std::string(255, 'c'), 45, "1"});
  add({"|short", "A", 45, "2"});
  for (const int key : {1, 10}) {
    // With 0 the dialog opens in the flat layout, one row per assignment.
    plc::asg_show_buried = 0;
    plc::asg_plc_sort_key = key;
    at([] {
      for (const std::string& row : plc::asg_plc_rows()) EXPECT_LE(row.size(), 1054u);
      EXPECT_EQ(plc::asg_plc_rows().size(), 2u);
      // The tree layout too.
      CheckDlgButton(dialog(), ASG_PL_SHOW_BURIED, BST_CHECKED);
      // CheckDlgButton just sets the mark; the click makes the dialog rebuild its rows.
      click(ASG_PL_SHOW_BURIED);
      // Four rows now, as each of the two nodes gets a header above its assignment.
      EXPECT_EQ(plc::asg_plc_rows().size(), 4u);
      for (const std::string& row : plc::asg_plc_rows()) EXPECT_LE(row.size(), 1054u);
      click(IDCANCEL);
    });
    run();
    // Ticking the box changed this global, so it is reset for the next sort key and the tests
    // after it.
    plc::asg_show_buried = 0;
  }
  plc::asg_plc_sort_key = 1;
}

// Four chips go from one kind of device to another: S has logic cells alone, L adds rows, columns
// and I/O cells, W adds the EC and EAB captions, and X is AUTO, with no device to list resources
// from.
TEST_F(Plc, TheResourceListsAndCaptionsFollowTheDevice) {
  open_project(chip_section("S", "SL2064J68") + chip_section("L", "LM0896J84") + chip_section("W", "WV1064Q100") +
               chip_section("X", "AUTO"));
  at([] {
    type(ASG_PL_CHIP, "S");
    EXPECT_EQ(text_of(ASG_PL_CELL), "&LC:");
    EXPECT_FALSE(enabled(ASG_PL_ROW));
    EXPECT_FALSE(enabled(ASG_PL_COLUMN));
    EXPECT_FALSE(enabled(ASG_PL_ROWS));
    EXPECT_TRUE(item(ASG_PL_CELLS, "IOC_").empty());
    type(ASG_PL_CHIP, "L");
    EXPECT_EQ(text_of(ASG_PL_CELL), "&LC/IOC:");
    EXPECT_FALSE(item(ASG_PL_CELLS, "IOC_").empty());
    EXPECT_EQ(combo_items(ASG_PL_ROWS).at(0), "ANY");
    EXPECT_EQ(combo_items(ASG_PL_COLUMNS).at(0), "ANY");
    EXPECT_EQ(text_of(ASG_PL_BLOCK), "LA&B:");
    type(ASG_PL_CHIP, "W");
    EXPECT_EQ(text_of(ASG_PL_CELL), "&LC/IOC/EC:");
    EXPECT_EQ(text_of(ASG_PL_BLOCK), "LA&B/EAB:");
    type(ASG_PL_CHIP, "X");
    for (int r : {ASG_PL_PIN, ASG_PL_CELL, ASG_PL_BLOCK, ASG_PL_ROW, ASG_PL_COLUMN}) EXPECT_FALSE(enabled(r)) << r;
    EXPECT_TRUE(enabled(ASG_PL_CHIP_ONLY));
    type(ASG_ID_NODE, "q0");
    radio(ASG_PL_CHIP_ONLY);
    EXPECT_TRUE(enabled(ASG_ID_ADD)) << "a node and the chip radio are enough on an AUTO chip";
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
}

TEST_F(Plc, AProjectWithoutChipsOffersTheDesignsChip) {
  open_project(kLoom);
  at([] {
    // Without a CHIP section the list is not empty: it offers one name, so that an assignment can
    // still be made.
    EXPECT_EQ(combo_items(ASG_PL_CHIP), std::vector<std::string>{"top"});
    click(IDCANCEL);
  });
  run();
}

TEST_F(Plc, CancelAndAddThenDeleteKeepTheFileByteForByte) {
  open_loom();
  add({"|a", "A", 44, ""});
  // Read after the first assignment is written, so the comparison covers a file that already holds
  // an assignment as well as the chip sections.
  const std::string before = written_acf();
  at([] { click(IDCANCEL); });
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(written_acf(), before);
  select({"|q0"});
  at([] {
    fill({"A", ASG_PL_PIN, "PIN0", "Output"});
    click(ASG_ID_ADD);
    EXPECT_EQ(text_of(IDCANCEL), "Close");
    EXPECT_TRUE(enabled(ASG_ID_DELETE));
    click(ASG_ID_DELETE);
    EXPECT_EQ(text_of(ASG_ID_NODE), "");
    click(IDCANCEL);
  });
  // The result is 1 although the file ends up as it began: it tells that writes were made, not
  // that the text differs.
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(written_acf(), before);
}

TEST_F(Plc, ARefusedWriteIsRepairedReportedAndOkKeepsTheDialogOpen) {
  open_loom();
  add({"|q0", "A", 52, "ANY"});
  // The state to be restored. A cell replaces the row assignment, so a refused add would lose the
  // row if the dialog did not put it back.
  const std::vector<std::string> before = specs();
  select({"|q0"});
  // The Add and the Add of OK are refused; each repair's re-add goes through.
  RefuseNextAdd refuse("|q0", {true, false, true, false});
  at([] {
    fill({"A", ASG_PL_CELL, "FIRST_LC", ""});
    click(ASG_ID_ADD);
    EXPECT_TRUE(said("Could not add")) << ::testing::PrintToString(boxes) << RefuseNextAdd::done();
    // The fields still hold the entry that was refused, so OK tries to add it again and meets the
    // second refusal.
    click(IDOK);
    EXPECT_NE(dialog(), nullptr);
    EXPECT_TRUE(IsWindow(dialog())) << "a refused write keeps the dialog open";
  });
  // The second checkpoint is reached only while the dialog is still open.
  at([] { click(IDCANCEL); });
  run();
  EXPECT_TRUE(RefuseNextAdd::done());
  EXPECT_EQ(specs(), before) << "the row assignment is back";
}

TEST_F(Plc, TheListsRowsAnswerClicksAndTypedLetters) {
  open_loom();
  add({"|beta", "A", 45, "7"});
  add({"|alpha", "A", 46, "5"});
  add({"|alpha", "A", 51, "A"});
  add({"|delta", "A", 47, "8"});
  add({"|gamma", "A", 50, "1_A1"});  // a cell only: buried, the names database does not hold it
  plc::asg_show_buried = 0;
  at([] {
    EXPECT_EQ(plc::asg_plc_rows(), (std::vector<std::string>{"alpha > chip = A; LAB = A",
                                                             "alpha > chip = A; Input Pin = 5",
                                                             "beta > chip = A; Unspecified Pin = 7",
                                                             "delta > chip = A; Output Pin = 8"}))
        << "a root-level name without its |, the buried node left out";
    // A typed letter jumps to the next row that begins with it, wrapping round.
    SendMessage(dialog(), ASG_LBN_CHAR, 'b', 0);
    // Rows count from 0 and |alpha takes the first two, so |beta is row 2.
    EXPECT_EQ(SendDlgItemMessage(dialog(), ASG_ID_LIST, ASG_LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(text_of(ASG_ID_NODE), "|beta");
    EXPECT_EQ(text_of(ASG_PL_PINS), "7");
    // The search goes on from the row after |beta, finds no 'a' in |delta and wraps round to row
    // 0.
    SendMessage(dialog(), ASG_LBN_CHAR, 'a', 0);
    EXPECT_EQ(SendDlgItemMessage(dialog(), ASG_ID_LIST, ASG_LB_GETCURSEL, 0, 0), 0);
    SendMessage(dialog(), ASG_LBN_CHAR, ' ', 0);
    EXPECT_EQ(SendDlgItemMessage(dialog(), ASG_ID_LIST, ASG_LB_GETCURSEL, 0, 0), 0) << "a blank does nothing";
    // The tree layout shows the buried node; a header row stands for the row below it.
    CheckDlgButton(dialog(), ASG_PL_SHOW_BURIED, BST_CHECKED);
    click(ASG_PL_SHOW_BURIED);
    // Nine rows: four node headers and five assignments, with |alpha having two.
    EXPECT_EQ(plc::asg_plc_rows().size(), 9u);
    // The rows are alpha 0 to 2, beta 3 and 4, delta 5 and 6, gamma 7 and 8, so 7 is a header.
    // Setting the selection from a program sends no notification, hence the message after it.
    SendDlgItemMessage(dialog(), ASG_ID_LIST, ASG_LB_SETCURSEL, 7, 0);  // "gamma"
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(ASG_ID_LIST, ASG_LBN_SELCHANGE), 0);
    EXPECT_EQ(text_of(ASG_ID_NODE), "|gamma");
    // Stored as "1_A1"; the field shows the prefix again.
    EXPECT_EQ(text_of(ASG_PL_CELLS), "LC1_A1");
    EXPECT_EQ(checked(ASG_PL_CELL), BST_CHECKED);
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  // Two nodes with pins of different types show the Multiple type, and Add waits for a type.
  select({"|beta", "|delta"});
  at([] {
    // Both nodes have a pin, so the pin radio can be set for the two together; their types,
    // unspecified and output, differ.
    EXPECT_EQ(checked(ASG_PL_PIN), BST_CHECKED);
    EXPECT_EQ(text_of(ASG_PL_PIN_TYPE), ASG_MULTIPLE);
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    pick(ASG_PL_PIN_TYPE, "Bidir");
    EXPECT_EQ(add_caption(), "Change");
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 0);
  plc::asg_show_buried = 0;
}

TEST_F(Plc, OkWithoutAChipAsksBeforeDeletingAndCancelKeepsTheDialog) {
  open_loom();
  add({"|q0", "A", 44, ""});
  select({"|q0"});
  // Answers for the two questions in turn: the first OK is called back, the second goes through.
  answers = {IDCANCEL, IDOK};
  at([] {
    type(ASG_PL_CHIP, "");
    // Without a chip there is nothing to add, but the node still has an assignment that can be
    // deleted.
    EXPECT_FALSE(enabled(ASG_ID_ADD));
    EXPECT_TRUE(enabled(ASG_ID_DELETE));
    click(IDOK);
    EXPECT_TRUE(said("Delete the assignments")) << ::testing::PrintToString(boxes);
  });
  // Reached only while the dialog is open; OK asked again deletes.
  at([] { click(IDOK); });
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(specs().empty());
}

TEST_F(Plc, TheDeviceButtonReloadsTheDialogAfterAChange) {
  open_project(kLoom + chip_section("X", "AUTO"));
  at([] {
    type(ASG_PL_CHIP, "X");
    EXPECT_FALSE(enabled(ASG_PL_PIN)) << "an AUTO chip offers only the chip";
    // The Device dialog runs inside the click (the next checkpoint).
    click(ASG_PL_DEVICE);
    EXPECT_TRUE(enabled(ASG_PL_PIN)) << "the chip's new device offers its pins";
    EXPECT_FALSE(combo_items(ASG_PL_PINS).empty());
    click(IDCANCEL);
  });
  // Queued second but run in the middle of the first steps: the click on the Device button opens
  // that dialog and returns once OK has closed it.
  at([] {
    EXPECT_EQ(caption(), "Device");
    pick(ASG_DV_DEVICE, "LM0896J84");
    click(IDOK);
  });
  // Cancelling does not undo the new device, which was already written, so the result is still 1.
  EXPECT_EQ(run(), 1);
  EXPECT_NE(written_acf().find("DEVICE = LM0896J84;"), std::string::npos);
}

TEST_F(Plc, ABusNameSelectsItsMembersAndUnknownNamesTakeTheUnspecifiedPinType) {
  open_loom();
  at([] {
    type(ASG_PL_CHIP, "A");
    type(ASG_ID_NODE, "d[1..0]");
    // "d[1..0]" stands for the two nodes d1 and d0.
    EXPECT_EQ(asg_selected_count(), 2);
    EXPECT_EQ(checked(ASG_PL_CELL), BST_CHECKED) << "names the names database does not hold go to a cell";
    radio(ASG_PL_PIN);
    EXPECT_EQ(text_of(ASG_PL_PIN_TYPE), "Unspecified");
    type(ASG_PL_PINS, combo_items(ASG_PL_PINS).at(0));
    EXPECT_TRUE(enabled(ASG_ID_ADD));
    click(ASG_ID_ADD);
    EXPECT_EQ(text_of(ASG_ID_NODE), "d[1..0]") << "the field keeps the bus name";
    click(IDCANCEL);
  });
  EXPECT_EQ(run(), 1);
  const std::vector<std::string> s = specs();
  ASSERT_EQ(s.size(), 2u) << ::testing::PrintToString(s);
  // The rows are sorted, so |d0 comes first although the bus name begins with d1. The comparison
  // stops before the pin, whose name comes from the device's list.
  EXPECT_EQ(s[0].rfind("|d0 A PIN = ", 0), 0u) << s[0];
  EXPECT_EQ(s[1].rfind("|d1 A PIN = ", 0), 0u) << s[1];
}

}  // namespace
