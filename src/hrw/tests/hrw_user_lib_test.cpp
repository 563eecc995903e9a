// User Libraries as the user runs it: the file-type module's dialog, driven
// by keys, adds a directory, and the loaded hierarchy then finds a
// subdesign that lies only there.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ffdw/ffd.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_edit.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "hrw/hrw_subtree.h"
#include "hrw/hrw_tree.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

// The hierarchy names sub.tdf without a directory, so finding the file is left to the search this
// test changes.
const char* const kHif =
    "HIF003\n"
    "FILES\n{\n\tsub.tdf\n\t{\n\t\tsub [] [];\n\t}\n}\n"
    "TREE\n{\n\ttop::(0,0):(0): top.tdf\n\t{\n"
    "\t\tsub::(3,1):(7,u1): sub.tdf;\n"
    "\t}\n}\n";

constexpr int kAddButton = 319;  // the dialog's Add

// Answers every message box with OK at once, so that none waits for a user.
int no_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// The files the hierarchy takes for a design's source.
std::string sources_of(const char* design) {
  // The first design of that name in any project decides the result. Its files are joined with ";"
  // and entries without a file are skipped, so a design with no files gives "", which differs from
  // "<no design>".
  for (hdb_project* p = hdb_first_project(); p != nullptr; p = p->next)
    for (hdb_macro* m = p->macros; m != nullptr; m = m->next)
      if (m->name == design) {
        std::string out;
        for (hdb_file_list* f = m->sources; f != nullptr; f = f->next)
          if (f->file != nullptr) out += (out.empty() ? "" : ";") + f->file->full_path;
        return out;
      }
  return "<no design>";
}

class UserLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the change below, since TearDown has to leave the temporary directory again.
    old_cwd_ = fs::current_path();
    script_ = std::make_unique<qls_test::DialogScript>();
    ffd_qls_init(nullptr, nullptr, MwModuleInstance("ffd"));
    MwSetMessageBoxHook(no_box);
    proj_ = dir_.file("proj");
    lib_ = dir_.file("lib");
    fs::create_directories(proj_);
    fs::create_directories(lib_);
    // The text of top does not instantiate sub; the link between them comes from the .hif alone.
    qls_test::write_file(proj_ + "/top.tdf", "SUBDESIGN top ( a : INPUT; ) BEGIN END;\n");
    qls_test::write_file(proj_ + "/top.hif", kHif);
    qls_test::write_file(lib_ + "/sub.tdf", "SUBDESIGN sub ( a : INPUT; ) BEGIN END;\n");
    // A library setting left from elsewhere could let sub be found too early.
    ge_put_cfg("USER_LIB", nullptr);
    fs::current_path(proj_);
    ASSERT_EQ(hrw_project_change((proj_ + "/top.tdf").c_str()), 1);
    ge_set_src_path((proj_ + "/top.tdf").c_str());
  }
  // The script is checked for unused input while it still exists, and the setting and the message
  // box hook are cleared so that nothing reaches the next test. Projects are released rather than
  // freed, which writes no files.
  void TearDown() override {
    EXPECT_TRUE(qls_test::DialogScript::finished());
    while (hdb_first_project() != nullptr) hdb_project_release(hdb_first_project());
    ge_put_cfg("USER_LIB", nullptr);
    MwSetMessageBoxHook(nullptr);
    script_.reset();
    fs::current_path(old_cwd_);
  }

  qls_test::TempDir dir_;
  std::unique_ptr<qls_test::DialogScript> script_;
  std::string proj_, lib_;
  fs::path old_cwd_;
};

TEST_F(UserLibTest, ADirectoryAddedInTheDialogIsSearchedForTheHierarchysDesigns) {
  ASSERT_NE(hrw_load_hierarchy(nullptr, (proj_ + "/top.tdf").c_str()), nullptr);
  const std::string unfound = sources_of("sub");
  EXPECT_EQ(unfound.find(lib_), std::string::npos) << "sub lies in no directory searched yet: " << unfound;

  // Cancel changes nothing.
  qls_test::key(VK_ESCAPE);
  // The key is queued first because the call returns only after the dialog has closed. The command
  // hands its argument back, here 5, whether the dialog was cancelled or confirmed.
  EXPECT_EQ(hrw_cmd_user_libraries(5), 5);
  EXPECT_EQ(sources_of("sub"), unfound);

  // The library directory typed, Add, OK.
  qls_test::type(lib_);
  // Runs in its turn between the typed text and Return, when the dialog exists to receive the
  // click.
  qls_test::at([] { SendMessage(qls_test::dialog(), WM_COMMAND, MAKEWPARAM(kAddButton, BN_CLICKED), 0); });
  qls_test::key(VK_RETURN);
  EXPECT_EQ(hrw_cmd_user_libraries(5), 5);
  ASSERT_NE(ge_get_cfg("USER_LIB"), nullptr);
  EXPECT_EQ(std::string(ge_get_cfg("USER_LIB")), lib_);
  // The hierarchy is not loaded again here: closing the dialog with OK must itself have renewed
  // the sources.
  EXPECT_EQ(sources_of("sub"), lib_ + "/sub.tdf");
}

}  // namespace
