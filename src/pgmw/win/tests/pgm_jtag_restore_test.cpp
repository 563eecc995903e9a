// Chain files in the chain setup dialog and in the Restore JCF command: the
// dialog takes every position of the file, an unsuited programming file
// included, and refuses it only at OK; the command refuses the file as it
// reads it and keeps the chain it had.

#include <filesystem>
#include <string>
#include <vector>

#include "genlib/app/ge_filedlg.h"
#include "genlib/ge_pof.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using namespace pgmwin_test;

class JtagRestore : public ProgrammerWindow {
 protected:
  void SetUp() override {
    ProgrammerWindow::SetUp();
    const std::string bin = file("bin");
    std::filesystem::create_directory(bin);
    for (const char* name : {"partinfo.crf", "jtaginfo.crf"})
      std::filesystem::copy_file(qls_test::bin_dir() + "/" + name, bin + "/" + name);
    ge_set_exe_path((bin + "/quellis").c_str());
    ge_free_part_and_family_info();
    hardware(Hardware::none);
    open();
  }
  std::string pof(const std::string& name, const std::string& part) {
    ge_pof_image f;
    f.begin(14, 4);
    f.text_packet(1, "t");
    f.text_packet(2, part);
    f.packet(17, 16), f.u32(0), f.u16(0), f.u32(32), f.u16(1), f.u32(0);
    f.finish();
    qls_test::write_bytes(file(name), f.bytes);
    return file(name);
  }
  static std::vector<std::string> rows(HWND d) {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < n; ++k) {
      char t[1100] = "";
      SendDlgItemMessage(d, PGM_ID_JS_LIST, LB_GETTEXT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(t));
      out.emplace_back(t);
    }
    return out;
  }
};

TEST_F(JtagRestore, TheDialogTakesTheFileAndChecksAtOk) {
  const std::string good = pof("good.pof", "SL2127J68"), unsuited = pof("unsuited.pof", "RG1032J44");
  qls_test::write_file(file("chain.jcf"), "JCF001\nSL2127J68 " + good + "\nSL2114J68 " + unsuited + "\n");
  pgm_jtag_chain_list = {{"SL2114J68", false, ""}};
  std::vector<std::string> shown;
  const int left = with_steps(
      {// Restore JCF opens the file dialog; the next steps run in it.
       click(PGM_ID_JS_RESTORE), text(GE_DLG_NAME_BOX, file("chain.jcf")), click(IDOK),
       look([&](HWND d) { shown = rows(d); }),
       click(IDOK),  // refused: the second position's file does not suit its device
       click(IDCANCEL)},
      [&] { EXPECT_EQ(pgm_jtag_setup(window), 0); });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"1\tSL2127J68\t" + good, "2\tSL2114J68\t" + unsuited}));
  EXPECT_TRUE(said("does not suit")) << texts();
  ASSERT_EQ(pgm_jtag_chain_list.size(), 1u) << "Cancel keeps the chain";
  EXPECT_EQ(pgm_jtag_chain_list[0].device_name, "SL2114J68");

  // The menu command reads the same file and refuses it, the chain unchanged.
  shell.rec.boxes.clear();
  EXPECT_EQ(pgm_jtag_restore_jcf_file(file("chain.jcf").c_str()), 0);
  EXPECT_TRUE(said("does not suit")) << texts();
  ASSERT_EQ(pgm_jtag_chain_list.size(), 1u);
  // With a suitable file it replaces the chain.
  qls_test::write_file(file("chain.jcf"), "JCF001\nSL2127J68 " + good + "\nSL2114J68 <none>\n");
  EXPECT_EQ(pgm_jtag_restore_jcf_file(file("chain.jcf").c_str()), 1);
  ASSERT_EQ(pgm_jtag_chain_list.size(), 2u);
  EXPECT_EQ(pgm_jtag_chain_list[0].file_path, good);
}

}  // namespace
