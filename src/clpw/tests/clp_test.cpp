// The clipboard module on the platform's clipboard: the status word, put
// and fetch by data-type code, and the internal errors of bad requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "clpw/clp.h"
#include "genlib/ge_module.h"
#include "msgw/tests/msg_test_support.h"
#include "mw/mw_clip.h"
#include "mw/mw_windows.h"

namespace {

// Runs the clipboard module against the platform layer's clipboard, with message boxes recorded by
// a test shell instead of being answered by a user. The fixture resets the clipboard and registers
// the private formats before each test. The tests then put, fetch and query data by code, and look
// at the last recorded box to see which error was raised.
bool known_module(std::string_view prefix) { return prefix == "clp" || prefix == "msg" || prefix == "ge"; }

// SetUp installs the module query before clp_init runs, and TearDown puts the old one back so that
// it does not leak into other tests.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetClipboard();
    old_query_ = ge_set_module_table_query(known_module);
    ASSERT_EQ(clp_init(), 1);
  }
  void TearDown() override {
    MwResetClipboard();
    ge_set_module_table_query(old_query_);
  }
  // GHND zeroes the memory, so the one extra byte ends the string although only the characters are
  // copied.
  static HGLOBAL block(const char* text) {
    HGLOBAL h = GlobalAlloc(GHND, static_cast<DWORD>(std::strlen(text) + 1));
    std::memcpy(GlobalLock(h), text, std::strlen(text));
    GlobalUnlock(h);
    return h;
  }
  std::string last_box() { return shell_.rec.boxes.empty() ? "" : shell_.rec.boxes.back().text; }

  msg_test::Shell shell_{false};
  ge_module_table_query old_query_ = nullptr;
};

TEST_F(Clipboard, StatusIsTheUnionOfTheCodesOnIt) {
  EXPECT_EQ(clp_check_clipboard_status(), 0u);
  // Another program's text and a metafile picture.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block("text"));
  SetClipboardData(CF_METAFILEPICT, block("picture"));
  // This number belongs to no row of the code table, so it must leave the status word unchanged.
  SetClipboardData(0xC123, block("not ours"));
  CloseClipboard();
  EXPECT_EQ(clp_check_clipboard_status(), 0x14u);

  // Without this the text and the picture would still show in the next status.
  clp_clear_clipboard(0);
  clp_cut_data(CLP_QLS_SCF, block("channels"));
  clp_cut_data(CLP_BITMAP, block("bits"));
  EXPECT_EQ(clp_check_clipboard_status(), CLP_QLS_SCF | CLP_BITMAP);
  HANDLE h = clp_retrieve_data(CLP_QLS_SCF);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "channels");
  GlobalUnlock(h);
  EXPECT_TRUE(shell_.rec.boxes.empty());
}

TEST_F(Clipboard, BadRequestsAreInternalErrorsAndChangeNothing) {
  clp_clear_clipboard(0);
  clp_cut_data(CLP_TEXT, block("kept"));
  const struct {
    unsigned code;
    bool put;
    const char* says;
  } cases[] = {
      {0x3, true, "unknown"},       // two bits
      {0x20000, true, "unknown"},   // outside the table
      {0x3, false, "unknown"},
      {CLP_QLS_SCF, false, "Quellis SCF"},  // not on the clipboard
  };
  for (const auto& c : cases) {
    // Emptied for each case, so that last_box cannot return the message of an earlier one.
    shell_.rec.boxes.clear();
    if (c.put) {
      EXPECT_EQ(clp_cut_data(c.code, block("lost")), c.code);
    } else {
      EXPECT_EQ(clp_retrieve_data(c.code), nullptr);
    }
    EXPECT_NE(last_box().find(c.says), std::string::npos) << c.code << ": " << last_box();
    EXPECT_NE(last_box().find("CLP"), std::string::npos) << last_box();
    // The text put there first must still be the only data, whether the bad request was a put or a
    // fetch.
    EXPECT_EQ(clp_check_clipboard_status(), CLP_TEXT);
  }
  shell_.rec.boxes.clear();
  clp_cut_data(CLP_TEXT, nullptr);
  EXPECT_NE(last_box().find("No data"), std::string::npos) << last_box();
  // Another window keeps the clipboard open: status 0 and the error.
  ASSERT_TRUE(OpenClipboard(nullptr));
  shell_.rec.boxes.clear();
  EXPECT_EQ(clp_check_clipboard_status(), 0u);
  EXPECT_NE(last_box().find("open the clipboard"), std::string::npos) << last_box();
  CloseClipboard();
}

TEST_F(Clipboard, TheProgramsInitRegistersTheChannelFileFormat) {
  MwResetClipboard();
  // Zeroed so that the number looked up below can only come from the registration inside
  // clp_qls_init.
  clp_cf_qls_scf = 0;
  EXPECT_EQ(clp_qls_init(nullptr, nullptr, nullptr), 1);
  char name[64] = {};
  GetClipboardFormatName(clp_cf_qls_scf, name, sizeof name);
  EXPECT_STREQ(name, "Quellis Simulator Channel File");
}

}  // namespace
