// The Programmer's inputs-and-outputs dialog driven through its controls on
// the headless window layer: the source the dialog opens with, the name box
// the lists serve as the buttons and boxes take their turn, the vector
// sources offering the design's file or the pattern, the log boxes that
// check each other, a file picked in the list, OK preparing the test only
// for another file, an unreadable file keeping the dialog open, and Cancel.

#include <string>
#include <vector>

#include "genlib/ge_cfg.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using namespace pgmwin_test;

constexpr int kVectorBox = 17930, kLogBox = 17931, kFileList = 17932, kDirList = 17933;
constexpr int kServeVectors = 17936, kServeLog = 17937, kFromScf = 17938, kFromVec = 17939, kFromPof = 17956;
constexpr int kLogAnew = 17940, kUseVectors = 17941, kWriteLog = 17942;

Step press(int id) {
  return [id](HWND d) { SendDlgItemMessage(d, id, BM_CLICK, 0, 0); };
}
bool is_checked(HWND d, int id) { return IsDlgButtonChecked(d, id) == BST_CHECKED; }
bool is_enabled(HWND d, int id) { return IsWindowEnabled(GetDlgItem(d, id)) != 0; }
// Picks a name of the file list as the mouse does.
Step pick(std::string name) {
  return [name](HWND d) {
    const LRESULT at = SendDlgItemMessage(d, kFileList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_GE(at, 0) << name << " is not listed";
    SendDlgItemMessage(d, kFileList, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    SendMessage(d, WM_COMMAND, MAKEWPARAM(kFileList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, kFileList)));
  };
}

class PgmInputsOutputs : public ProgrammerWindow {
 protected:
  void SetUp() override {
    ProgrammerWindow::SetUp();
    make_pof("RG1032J44", "counter.pof");
    for (const char* name : {"counter.scf", "other.scf"}) qls_test::write_file(file(name), "not vectors\n");
    hardware(Hardware::none);
    open();
  }
  void TearDown() override {
    if (pgm_scf_handle != SCA_NULL_ID) pgm_close_test_vectors();
    pgm_scf_name[0] = '\0';
    pgm_scf_loaded = 0;
    pgm_pof_has_vectors = 0;
    pgm_pof_vectors_loaded = 0;
    ProgrammerWindow::TearDown();
  }
  int run(std::vector<Step> steps) {
    return with_steps(std::move(steps), [] { pgm_inputs_outputs(); });
  }
};

TEST_F(PgmInputsOutputs, TheSourceItOpensWith) {
  struct Case {
    int pof_has_vectors;
    int loaded;
    const char* scf_name;
    int source;
  } const cases[] = {
      {1, 0, "", kFromPof},            // nothing loaded, the programming file has vectors
      {0, 0, "", kFromScf},            // nothing loaded, and no vectors in the programming file
      {1, 1, "counter.vec", kFromVec},  // a vector file
      {1, 1, "counter.scf", kFromScf},  // a channel file
  };
  for (const Case& c : cases) {
    pgm_pof_has_vectors = c.pof_has_vectors;
    pgm_scf_loaded = c.loaded;
    std::snprintf(pgm_scf_name, sizeof pgm_scf_name, "%s", c.scf_name[0] != '\0' ? file(c.scf_name).c_str() : "");
    const int left = run({look([&](HWND d) {
                            for (int id : {kFromScf, kFromVec, kFromPof})
                              EXPECT_EQ(is_checked(d, id), id == c.source) << c.scf_name << " button " << id;
                            EXPECT_EQ(is_enabled(d, kFromPof), c.pof_has_vectors != 0);
                            EXPECT_EQ(is_enabled(d, kVectorBox), c.loaded != 0);
                            EXPECT_EQ(is_checked(d, kServeVectors), c.loaded != 0);
                            EXPECT_EQ(is_enabled(d, kFileList), c.loaded != 0) << "the lists serve an editable box";
                          }),
                          click(IDCANCEL)});
    EXPECT_EQ(left, 0);
  }
}

TEST_F(PgmInputsOutputs, TheListsServeTheBoxInTurn) {
  pgm_scf_loaded = 0;
  pgm_logfile_on = 0;
  const int left = run({
      press(kUseVectors),
      look([](HWND d) {
        EXPECT_TRUE(is_enabled(d, kVectorBox));
        EXPECT_TRUE(is_checked(d, kServeVectors));
        EXPECT_FALSE(is_checked(d, kServeLog));
        EXPECT_TRUE(is_enabled(d, kFileList));
        EXPECT_TRUE(is_enabled(d, kDirList));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kVectorBox));
        EXPECT_EQ(item_text(d, kVectorBox), "counter.scf") << "a path of the listed directory shows its name";
      }),
      // The vector file source: no counter.vec, so the pattern.
      press(kFromVec),
      look([](HWND d) { EXPECT_EQ(item_text(d, kVectorBox), "*.vec"); }),
      press(kFromScf),
      look([](HWND d) { EXPECT_EQ(item_text(d, kVectorBox), "counter.scf"); }),
      // The log: checking start-anew checks the log, unchecking the log
      // unchecks start-anew; the lists go over to the log box.
      press(kLogAnew),
      look([](HWND d) {
        EXPECT_TRUE(is_checked(d, kWriteLog));
        EXPECT_TRUE(is_enabled(d, kLogBox));
        EXPECT_TRUE(is_checked(d, kServeLog));
        EXPECT_FALSE(is_checked(d, kServeVectors));
        EXPECT_EQ(GetFocus(), GetDlgItem(d, kLogBox));
        EXPECT_EQ(item_text(d, kLogBox), "counter.plf");
      }),
      press(kWriteLog),
      look([](HWND d) {
        EXPECT_FALSE(is_checked(d, kWriteLog));
        EXPECT_FALSE(is_checked(d, kLogAnew));
        EXPECT_FALSE(is_enabled(d, kLogBox));
        EXPECT_FALSE(is_enabled(d, kFileList)) << "a box that cannot be edited is not served";
      }),
      // The vector box takes the focus back and its lists with it; a
      // file picked in the list goes into it.
      press(kServeVectors),
      look([](HWND d) {
        EXPECT_TRUE(is_checked(d, kServeVectors));
        EXPECT_TRUE(is_enabled(d, kFileList));
      }),
      pick("other.scf"),
      look([](HWND d) { EXPECT_EQ(item_text(d, kVectorBox), "other.scf"); }),
      click(IDCANCEL),
  });
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pgm_scf_loaded, 0) << "Cancel changes nothing";
  EXPECT_STREQ(pgm_scf_name, "");
  EXPECT_EQ(pgm_logfile_on, 0);
}

TEST_F(PgmInputsOutputs, OkPreparesTheTestOnlyForAnotherFile) {
  pgm_scf_loaded = 1;
  std::snprintf(pgm_scf_name, sizeof pgm_scf_name, "%s", file("counter.scf").c_str());
  ge_put_cfg("PROGRAMMER_LOAD_SCF", nullptr);
  int left = run({click(IDOK)});
  EXPECT_EQ(left, 0);
  EXPECT_EQ(ge_get_cfg("PROGRAMMER_LOAD_SCF"), nullptr) << "the same file is not prepared again";
  EXPECT_EQ(pgm_scf_loaded, 1);

  // An unreadable file keeps the dialog open with the vector box selected.
  bool still_open = false;
  left = run({text(kVectorBox, "missing.scf"), click(IDOK),
              look([&](HWND d) {
                still_open = GetDlgItem(d, kVectorBox) != nullptr;
                EXPECT_EQ(GetFocus(), GetDlgItem(d, kVectorBox));
              }),
              pick("other.scf"), click(IDOK)});
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(said("missing.scf")) << texts();
  EXPECT_STREQ(pgm_scf_name, file("other.scf").c_str());
  EXPECT_NE(ge_get_cfg("PROGRAMMER_LOAD_SCF"), nullptr) << "another file is prepared";

  // The log: OK opens it and keeps its name; unchecking it writes "OFF".
  left = run({press(kWriteLog), press(kLogAnew), press(kUseVectors), click(IDOK)});
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pgm_scf_loaded, 0);
  EXPECT_EQ(pgm_logfile_on, 1);
  ASSERT_NE(ge_get_cfg("PROGRAMMER_LOG"), nullptr);
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_LOG"), file("counter.plf").c_str());
  left = run({look([](HWND d) {
                EXPECT_TRUE(is_checked(d, kWriteLog));
                EXPECT_EQ(item_text(d, kLogBox), "counter.plf");
              }),
              press(kWriteLog), click(IDOK)});
  EXPECT_EQ(left, 0);
  EXPECT_EQ(pgm_logfile_on, 0);
  EXPECT_STREQ(ge_get_cfg("PROGRAMMER_LOG"), "OFF");

}

}  // namespace
