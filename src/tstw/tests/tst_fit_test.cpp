// The tester's model from the project's fit results: the fitted part's
// pins named by the chip's pin assignments (node names cleaned of their
// quotes and a top-level bar), the connected-pin groups and their limits,
// a project of several chips, and an SRAM part without its SRAM object
// file.
#include <gtest/gtest.h>

#include <string>

#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_load.h"
#include "msgw/tests/msg_test_support.h"
#include "support/qls_testutil.h"
#include "tstw/tst_internal.h"

namespace {

// The pins text is inserted as it stands and END follows directly, so each pin line must bring its
// own semicolon and newline.
std::string chip(const std::string& part, const std::string& pins) {
  return "CHIP \"top\"\nBEGIN\n    DEVICE = \"" + part + "\";\n" + pins + "END;\n";
}

// Two inputs and two outputs, so that the group cases can join one output with two inputs or put
// two outputs together.
const std::string kPins =
    "    \"a\" : INPUT_PIN = 4;\n    \"b\" : INPUT_PIN = 5;\n    \"y\" : OUTPUT_PIN = 6;\n"
    "    \"z\" : OUTPUT_PIN = 8;\n";

// Each read() builds a project in a directory of its own, opens it and leaves the resulting model
// in info_, where pin() and the cases look at it.
class TesterFit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Part data left by an earlier case is dropped before the executable path is set.
    ge_free_part_and_family_info();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  }
  // No project outlives the case: its directory is about to go.
  void TearDown() override { hdb_qls_exit(); }
  // The model of a fresh project whose fit file holds fit (none when empty).
  int read(const std::string& fit) {
    // A case may call read() several times. The list keeps the earlier directories in place until
    // the fixture is destroyed.
    dirs_.emplace_back();
    const qls_test::TempDir& dir = dirs_.back();
    qls_test::write_file(dir.file("top.tdf"), "SUBDESIGN top ( ) BEGIN END;\n");
    if (!fit.empty()) qls_test::write_file(dir.file("top.fit"), fit);
    ge_set_src_path(dir.file("top.tdf").c_str());
    EXPECT_EQ(hrw_project_change(dir.file("top.tdf").c_str()), 1);
    // info_ is reused by every read(), so the previous model is cleared before the next one is
    // filled in.
    tst_cleanup(&info_);
    return tst_read_ddf_and_fit(&info_);
  }
  // Returns null when no node has the number. The pointer leads into info_.nodes, so it must not
  // be kept across another read().
  const tst_node* pin(int number) const {
    for (const tst_node& n : info_.nodes)
      if (n.pin_number == number) return &n;
    return nullptr;
  }

  // Declared first and therefore destroyed last, after the shell and the model.
  std::list<qls_test::TempDir> dirs_;
  msg_test::Shell shell_{true};
  tst_info info_;
};

TEST_F(TesterFit, PinsOfTheFittedPartNamedByTheChipsAssignments) {
  ASSERT_EQ(read(chip("RG1032J44",
                      "    \"|a\" : INPUT_PIN = 4;\n    \"|sub|x\" : BIDIR_PIN = 5;\n"
                      "    \"y\" : OUTPUT_PIN = 6;\n    \"|w\" : PIN = 8;\n")),
            TST_OK);
  EXPECT_EQ(info_.part_name, "RG1032J44");
  EXPECT_EQ(info_.sram_device, 0);
  // INPUT_PIN gives kind 1, OUTPUT_PIN 2, and both BIDIR_PIN and plain PIN give 3. Pin 9 has no
  // assignment, yet it must still have a node, with an empty name and kind 0.
  const struct {
    int number;
    const char* name;
    int kind;
  } pins[] = {{4, "a", 1}, {5, "|sub|x", 3}, {6, "y", 2}, {8, "w", 3}, {9, "", 0}};
  for (const auto& p : pins) {
    SCOPED_TRACE(p.number);
    const tst_node* n = pin(p.number);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->name, p.name);
    EXPECT_EQ(n->kind, p.kind);
  }
  EXPECT_STREQ(pin(4)->pin_label, "4");
  EXPECT_TRUE(info_.pin_groups.empty());
}

// A leading bar goes only when it is the sole one: "|top" becomes "top", but "|sub|a" keeps its
// path. In the quoted form, x:"a"|"b" is reduced to its last part, b.
TEST_F(TesterFit, NodeNamesAreCleaned) {
  const struct {
    const char* name;
    const char* cleaned;
  } cases[] = {
      {"|top", "top"}, {"|sub|a", "|sub|a"}, {"\"q0\"", "q0"}, {"x:\"a\"|\"b\"", "b"}, {"plain", "plain"}};
  for (const auto& c : cases) EXPECT_EQ(tst_clean_node_name(c.name), c.cleaned) << c.name;
}

TEST_F(TesterFit, FailuresOfTheFitResults) {
  const struct {
    const char* what;
    std::string fit;
    int result;
  } cases[] = {
      {"no fit file", "", TST_NO_FIT},
      {"a pin the part does not have", chip("RG1032J44", "    \"a\" : INPUT_PIN = 99;\n"), TST_BAD_FIT},
      {"two chips of a part that is no module quarter",
       chip("RG1032J44", kPins) + "CHIP \"other\"\nBEGIN\n    DEVICE = \"RG1032J44\";\nEND;\n",
       TST_NOT_A_MODULE},
      {"an SRAM part without its SRAM object file", chip("LM0896J84", ""), TST_NO_SOF},
  };
  // EXPECT rather than ASSERT, so one wrong result does not hide the cases after it.
  for (const auto& c : cases) EXPECT_EQ(read(c.fit), c.result) << c.what;
}

// Members are written with a leading bar while kPins has bare names, so a match also relies on the
// cleaning of names.
TEST_F(TesterFit, ConnectedPinGroups) {
  const struct {
    const char* what;
    const char* members;
    int result;
  } cases[] = {
      {"one output and two inputs", "|y : OUTPUT_PIN = ON;\n|a : INPUT_PIN = ON;\n|b : INPUT_PIN = ON;\n",
       TST_OK},
      {"one pin only", "|a : INPUT_PIN = ON;\n", TST_BAD_FIT},
      {"two outputs", "|y : OUTPUT_PIN = ON;\n|z : OUTPUT_PIN = ON;\n", TST_GROUP_OUTPUTS},
      {"a first pin that names no pin", "|nothing : INPUT_PIN = ON;\n|a : INPUT_PIN = ON;\n", TST_NO_PIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read(chip("RG1032J44", kPins) + "CONNECTED_PINS link\nBEGIN\n" + c.members + "END;\n"),
              c.result);
    // The checks below describe the one successful case: a and b are its inputs and y its output.
    if (c.result != TST_OK) continue;
    ASSERT_EQ(info_.pin_groups.size(), 1u);
    const tst_pin_group& g = info_.pin_groups.front();
    EXPECT_EQ(g.input_count, 2);
    EXPECT_EQ(g.output_count, 1);
    EXPECT_EQ(g.outputs.front()->name, "y");
    EXPECT_EQ(pin(4)->grouped, 1);
    // Pin 8 is z, which is assigned on the chip but is no member of the group, so it must stay
    // unmarked.
    EXPECT_EQ(pin(8)->grouped, 0);
  }
}

}  // namespace
