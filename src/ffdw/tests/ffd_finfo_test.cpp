// The file-type and editor table: the start-up check's rewritten patterns,
// the accessors' index check, editor registration and the default text
// editor, the design and editable orders, and classification by extension.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffdw/ffd.h"
#include "ffdw/tests/support/ffd_testsupport.h"
#include "genlib/ge_cfg.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "support/qls_testutil.h"

namespace {

using ffd_test::boxes;
using ffd_test::editor;

// One process holds one table: the check and the registrations run once, in
// the order the shell runs them.
class FfdTest : public ::testing::Test {
 protected:
  // The hook goes in before the table starts, so a box raised by the start-up check reaches
  // record_box and none is shown.
  static void SetUpTestSuite() {
    dir = new qls_test::TempDir;
    MwSetMessageBoxHook(ffd_test::record_box);
    // The value 1 is not a real window; it only makes the frame handle non-null without creating
    // one.
    msg_mdi_frame_window = reinterpret_cast<HWND>(1);
    ffd_test::start_table();
  }
  static void TearDownTestSuite() {
    MwSetMessageBoxHook(nullptr);
    ffd_test::stop_table();
    msg_mdi_frame_window = nullptr;
    delete dir;
  }
  // Only the recorded boxes start afresh for each test. The table is shared, so editors assigned
  // in one test are still there in the next.
  void SetUp() override { boxes.clear(); }

  static qls_test::TempDir* dir;
};

qls_test::TempDir* FfdTest::dir = nullptr;

TEST_F(FfdTest, TheCheckRewritesPatternsToTheLibraryExtensions) {
  EXPECT_TRUE(boxes.empty()) << "the stored table passes its own check";
  struct Case {
    int index;
    const char* spec;  // null: none
  } cases[] = {{9, "*.gdf"}, {72, "*.sdo"}, {69, "*.v"}, {101, "*.txt"}, {0, "*.*"}, {92, "*.*"}, {18, nullptr}};
  for (const Case& c : cases) {
    const char* spec = ffd_get_finfo_path_spec(c.index);
    // The rows without a pattern must give a null pointer; an empty string would fail here.
    if (c.spec == nullptr) EXPECT_EQ(spec, nullptr) << c.index;
    else EXPECT_STREQ(spec, c.spec) << c.index;
  }
  EXPECT_EQ(ffd_get_finfo_file_type(9), FFD_BINARY_FILE);
  EXPECT_EQ(ffd_get_finfo_file_type(39), FFD_TEXT_FILE);
  EXPECT_STREQ(ffd_get_finfo_file_description(39), "Text Design File");
  EXPECT_EQ(ffd_get_finfo_qlsw_file_type(57), 57);
}

TEST_F(FfdTest, AnIndexOutsideTheTableIsReportedByTheAccessor) {
  // 103 is one past 102, the highest index used in these tests. A getter answers a bad index with
  // 0 and one box.
  EXPECT_EQ(ffd_get_finfo_design_type(103), 0);
  EXPECT_EQ(ffd_get_finfo_design_type(-1), 0);
  // The setter hands back the index it was given, here 200, so its result alone does not show that
  // nothing was stored.
  EXPECT_EQ(ffd_set_finfo_editor_instance(200, editor("ted")), 200);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find("ffd_get_finfo_design_type()"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[2].find("ffd_set_finfo_editor_instance()"), std::string::npos) << boxes[2];
  EXPECT_EQ(ffd_get_finfo_rec_ptr(103), nullptr);
  EXPECT_EQ(boxes.size(), 3u) << "the row pointer says nothing";
}

TEST_F(FfdTest, EditorsAreRegisteredOncePerType) {
  EXPECT_EQ(ffd_to_editor_instance(9), editor("ged"));
  EXPECT_EQ(ffd_get_finfo_editor_type(9), 2);
  ffd_assign_qlsw_editor(9, editor("ged"), 2);
  EXPECT_TRUE(boxes.empty()) << "the same editor again is silent";
  ffd_assign_qlsw_editor(9, editor("sed"), 3);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\"gdf\""), std::string::npos) << boxes[0];
  EXPECT_EQ(ffd_to_editor_instance(9), editor("ged")) << "the first editor stays";
  // Type 39 already has an editor as well, so a second one is refused. This box names the type by
  // its description, not by its extension as for type 9.
  ffd_assign_qlsw_editor(39, editor("sed"), 3);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("text design"), std::string::npos) << boxes[1];
}

TEST_F(FfdTest, TheTextEditorTakesTheListedTextTypes) {
  for (int listed : {0, 8, 46, 89, 92, 101}) EXPECT_EQ(ffd_to_editor_instance(listed), editor("ted")) << listed;
  EXPECT_EQ(ffd_to_editor_instance(18), nullptr) << "binary";
  EXPECT_EQ(ffd_to_editor_instance(11), nullptr) << "text without a pattern";
  EXPECT_EQ(ffd_to_editor_instance_with_msg(11), nullptr);
  EXPECT_EQ(ffd_to_editor_instance_with_msg(18), nullptr);
  // Four lookups failed but only two boxes were recorded: the plain lookup is silent, the one with
  // the message reports.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("Quellis has no editor for files with the extension \"nif\""), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find("\"snf\""), std::string::npos) << boxes[1];
  // With SYS_TEXT_EDITOR on (any case) every text type goes to the text editor.
  ge_put_cfg("SYS_TEXT_EDITOR", "On");
  // The setting is read when the editors are assigned, so it has to be stored first. Type 11 now
  // gets the text editor, while 18 stays without one because it is binary.
  ffd_assign_def_text_editor(0);
  EXPECT_EQ(ffd_to_editor_instance(11), editor("ted"));
  EXPECT_EQ(ffd_to_editor_instance(18), nullptr);
}

TEST_F(FfdTest, DesignAndEditableOrders) {
  std::vector<int> designs;
  // 0 both starts the walk and ends it. The order is fixed by the table's own list, not by number:
  // 9 is followed by 52, then 49.
  for (int t = ffd_get_next_design_file_type(0); t != 0; t = ffd_get_next_design_file_type(t)) designs.push_back(t);
  EXPECT_EQ(designs, (std::vector<int>{9, 52, 49, 67, 48, 47, 31, 75, 39}));
  EXPECT_EQ(ffd_get_next_design_file_type(39), 0);
  EXPECT_EQ(ffd_get_next_editable_file_type(18), 20) << "sav is not offered";
  EXPECT_EQ(ffd_get_next_editable_file_type(102), 0);
}

TEST_F(FfdTest, PathsAreClassifiedByTheirWholeExtension) {
  struct Case {
    const char* path;
    int type;
  } cases[] = {{"design.GDF", 9}, {"/a/b/netlist.vo", 70}, {"x.vmo", 100}, {"x.vho", 68}, {"x.v", 69},
               {"noext", 0},      {"ends.", 0},          {"", 0},         {nullptr, 0}};
  // The cases .v, .vo, .vho and .vmo share letters, so a match on part of the extension would give
  // a wrong type. 0 means no type was found.
  for (const Case& c : cases) EXPECT_EQ(ffd_to_qlsw_file_type(c.path), c.type) << (c.path ? c.path : "null");
  // The path is 1029 characters long. It gives 0 although .gdf alone would give 9.
  EXPECT_EQ(ffd_to_qlsw_file_type(std::string(1025, 'a').append(".gdf").c_str()), 0);
}

}  // namespace
