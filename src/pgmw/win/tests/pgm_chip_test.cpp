// The design's programming file by the project's chip assignment: the
// chip's POF, SOF or JEDEC file in that order, and statement 0x53080036
// naming the chip when it has none.

#include <string>

#include "hrw/hrw_tree.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using pgmwin_test::Hardware;
using pgmwin_test::ProgrammerWindow;

class ChipSearch : public ProgrammerWindow {
 protected:
  void TearDown() override {
    close();
    while (hdb_first_project() != nullptr) hdb_project_free(hdb_first_project());
    ProgrammerWindow::TearDown();
  }
};

TEST_F(ChipSearch, TheChipsFilesAreSearchedAndAMissingOneIsNamed) {
  ASSERT_EQ(hrw_project_change(file("counter.tdf").c_str()), 1);
  hrw_hnode_id node = hrw_get_compiler_hnode_id();
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(hrw_asg_add_device_option(node, 4, 0, "mychip", 56, "RG1032J44"), 1);
  char chip[64] = "";
  ASSERT_NE(hrw_asg_get_next_chip_group(nullptr, node, 4, 0, nullptr, chip, sizeof chip), nullptr);
  ASSERT_STREQ(chip, "mychip");
  make_pof("RG1032J44", "counter.pof");  // the design's own file is not the chip's
  hardware(Hardware::none);
  open();
  EXPECT_TRUE(said("No programming file was found for chip 'mychip'")) << texts();
  EXPECT_FALSE(pgm_single_tree_info.file_loaded);
  close();
  shell.rec.boxes.clear();
  shell.rec.window.clear();
  make_pof("RG1032J44", "mychip.pof");
  qls_test::write_file(file("mychip.jed"), "not looked at\n");
  open();
  EXPECT_TRUE(pgm_single_tree_info.file_loaded) << texts();
  EXPECT_NE(pgm_single_tree_info.file_name.find("mychip.pof"), std::string::npos) << pgm_single_tree_info.file_name;
  EXPECT_FALSE(said("mychip'")) << texts();
}

}  // namespace
