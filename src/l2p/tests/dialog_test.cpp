// The Combine Programming Files dialog on the window layer (headless),
// driven by keys and commands queued before it opens: the address edit, the
// list editing, the checks that refuse OK, the entries the converter gets,
// and the notice to the frame window after a successful combination.

#include <deque>
#include <filesystem>
#include <memory>

#include "genlib/ge_cfg.h"
#include "l2p/l2p_dialog.h"
#include "l2p/tests/l2p_fixture.h"
#include "msgw/msg.h"
#include "mw/mw_resource.h"
#include "support/qls_dialog_script.h"

namespace {

using l2ptest::World;
using qls_test::at;
using qls_test::dialog;
using qls_test::key;
using qls_test::text_of;

std::vector<std::string> updates;  // output paths of QLSM_L2P_UPDATE
std::vector<std::string> shown;    // message boxes
std::deque<int> answers;           // answers to question boxes (default: yes)

LRESULT frame_proc(HWND w, UINT message, WPARAM wp, LPARAM lp) {
  if (message == L2P_QLSM_L2P_UPDATE) updates.emplace_back(reinterpret_cast<const char*>(lp));
  return DefWindowProc(w, message, wp, lp);
}

int answer_box(HWND, LPCSTR text, LPCSTR, UINT style) {
  shown.emplace_back(text ? text : "");
  if ((style & 0x0F) != MB_YESNO && (style & 0x0F) != MB_YESNOCANCEL) return IDOK;
  if (answers.empty()) return IDYES;
  const int a = answers.front();
  answers.pop_front();
  return a;
}

void command(int id, int code = BN_CLICKED) {
  at([=] { SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(id, code), 0); });
}
void add(const std::string& name) {
  qls_test::type(name);
  key(VK_RETURN);
}
void choose_format(int format) {
  at([=] {
    SendDlgItemMessage(dialog(), L2P_ID_FORMAT, CB_SETCURSEL, static_cast<WPARAM>(format), 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(L2P_ID_FORMAT, CBN_SELCHANGE), 0);
  });
}
void set_output(const std::string& path) {
  at([=] { SetFocus(GetDlgItem(dialog(), L2P_ID_OUTPUT)); });
  at([=] { SetDlgItemText(dialog(), L2P_ID_OUTPUT, path.c_str()); });
}
// The lines of a list box of the running dialog.
std::vector<std::string> lines_of(int list) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessage(dialog(), list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}
std::vector<std::string> entries() { return lines_of(L2P_ID_FILES); }
std::vector<std::string> directory_files() { return lines_of(L2P_ID_DIR_FILES); }
bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog(), id)) != FALSE; }

class DialogTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    script_ = std::make_unique<qls_test::DialogScript>();
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "L2pTestFrame";
    RegisterClass(&wc);
    frame_ = CreateWindow("L2pTestFrame", "Quellis", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                          nullptr);
    l2p_qls_init(frame_, nullptr, MwModuleInstance("l2p"));
    MwSetMessageBoxHook(answer_box);
    updates.clear();
    shown.clear();
    answers.clear();
    ge_put_cfg("L2P_ALLOW_DAISY_CHAIN", "");
    ge_put_cfg("BITSTREAM_PADDING", "");
  }
  void TearDown() override {
    EXPECT_TRUE(qls_test::DialogScript::finished()) << "every checkpoint was reached: " << qls_test::DialogScript::checkpoints().size() << " left";
    ge_put_cfg("L2P_ALLOW_DAISY_CHAIN", "");
    ge_put_cfg("BITSTREAM_PADDING", "");
    script_.reset();
    World::TearDown();
  }
  std::string sof(const char* name, const char* part, unsigned seed) {
    return put_sof(name, l2ptest::random_sof(part, seed));
  }
  // Shows which message boxes came up (their first words).
  static bool saw(const std::string& prefix) {
    for (const std::string& s : shown)
      if (s.find(prefix) != std::string::npos) return true;
    return false;
  }
  void run() { l2p_combine_programming_files(frame_); }

  std::unique_ptr<qls_test::DialogScript> script_;
  HWND frame_ = nullptr;
};

TEST_F(DialogTest, TheAddressEditKeepsUpperCaseHexDigitsAndFollowsTheDirection) {
  at([] {
    EXPECT_EQ(text_of(L2P_ID_ADDRESS), "00000");
    EXPECT_FALSE(enabled(L2P_ID_ADDRESS)) << "POF is chosen at first";
    EXPECT_TRUE(enabled(L2P_ID_EPROM));
    EXPECT_EQ(SendDlgItemMessage(dialog(), L2P_ID_EPROM, CB_GETCOUNT, 0, 0), 3) << "the family-7 parts";
    EXPECT_EQ(text_of(L2P_ID_INPUT), "design.sof");
    EXPECT_EQ(text_of(L2P_ID_OUTPUT), "design.pof");
  });
  choose_format(L2P_FORMAT_HEX);
  at([this] {
    EXPECT_TRUE(enabled(L2P_ID_ADDRESS));
    EXPECT_FALSE(enabled(L2P_ID_EPROM));
    EXPECT_EQ(text_of(L2P_ID_OUTPUT), "design.hex");
    EXPECT_STREQ(l2p_dialog_info->output_path, (dir + "/design.hex").c_str());
  });
  command(L2P_ID_DESCENDING);
  at([] { EXPECT_EQ(text_of(L2P_ID_ADDRESS), "3FFFF") << "descending from 00000"; });
  command(L2P_ID_ASCENDING);
  at([] {
    EXPECT_EQ(text_of(L2P_ID_ADDRESS), "00000");
    SetFocus(GetDlgItem(dialog(), L2P_ID_ADDRESS));
    SendDlgItemMessage(dialog(), L2P_ID_ADDRESS, EM_SETSEL, 0, -1);
  });
  qls_test::type("1g2");
  at([] { EXPECT_EQ(text_of(L2P_ID_ADDRESS), "12"); });
  qls_test::type("a");
  at([] { EXPECT_EQ(text_of(L2P_ID_ADDRESS), "12A") << "the caret stayed at the end"; });
  at([] { SetDlgItemText(dialog(), L2P_ID_ADDRESS, "12345"); });
  command(L2P_ID_DESCENDING);
  at([] { EXPECT_EQ(text_of(L2P_ID_ADDRESS), "12345") << "another address stays"; });
  // (The focus sits on the descending button, which the format disables:
  // one checkpoint both chooses and looks.)
  at([] {
    SendDlgItemMessage(dialog(), L2P_ID_FORMAT, CB_SETCURSEL, L2P_FORMAT_TTF_BITSLICE, 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(L2P_ID_FORMAT, CBN_SELCHANGE), 0);
    EXPECT_FALSE(enabled(L2P_ID_ADDRESS));
    EXPECT_EQ(text_of(L2P_ID_OUTPUT), "design.ttf");
    SetFocus(GetDlgItem(dialog(), L2P_ID_FILES));
  });
  key(VK_ESCAPE);
  run();
  EXPECT_TRUE(updates.empty());
}

TEST_F(DialogTest, ListEditingAsksBeforeADuplicateAndMovesEntries) {
  const std::string a = sof("a.sof", "LM0896J84", 1), b = sof("b.sof", "LM0896J84", 2);
  add("a.sof");
  add("b");  // the extension is completed
  answers = {IDNO};
  add("a.sof");
  at([&] {
    EXPECT_EQ(entries(), (std::vector<std::string>{a, b})) << "no: the list stays as it was";
    EXPECT_TRUE(saw("already in the list"));
    EXPECT_FALSE(enabled(L2P_ID_DELETE));
  });
  add("a.sof");  // yes this time
  command(L2P_ID_NEW_CONFIG);
  at([&] {
    EXPECT_EQ(entries(), (std::vector<std::string>{a, b, a, L2P_NEW_CONFIGURATION}));
    SendDlgItemMessage(dialog(), L2P_ID_FILES, LB_SETCURSEL, 1, 0);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(L2P_ID_FILES, LBN_SELCHANGE), 0);
    EXPECT_TRUE(enabled(L2P_ID_DELETE));
    EXPECT_TRUE(enabled(L2P_ID_UP));
    EXPECT_TRUE(enabled(L2P_ID_DOWN));
    EXPECT_EQ(text_of(L2P_ID_INPUT), "b.sof") << "the selected file goes into the input edit";
  });
  command(L2P_ID_UP);
  at([&] {
    EXPECT_EQ(entries(), (std::vector<std::string>{b, a, a, L2P_NEW_CONFIGURATION}));
    EXPECT_EQ(SendDlgItemMessage(dialog(), L2P_ID_FILES, LB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(enabled(L2P_ID_UP)) << "the first entry cannot move up";
  });
  command(L2P_ID_DELETE);
  at([&] {
    EXPECT_EQ(entries(), (std::vector<std::string>{a, a, L2P_NEW_CONFIGURATION}));
    EXPECT_STREQ(l2p_dialog_info->input_path, b.c_str());
  });
  key(VK_ESCAPE);
  run();
}

// The checks before a conversion: each refusal leaves the dialog open with
// its message; Escape closes it afterwards.
struct Refusal {
  const char* name;
  std::vector<std::string> files;  // "-" is a separator
  int format;
  int eprom;  // index in the EPROM list
  const char* message;
};

TEST_F(DialogTest, ChecksRefuseOkWithTheirMessages) {
  const Refusal cases[] = {
      {"two families", {"a6", "c12"}, L2P_FORMAT_HEX, 0, "one family"},
      {"Weave POF for a Spindle-b", {"w16"}, L2P_FORMAT_POF, 1, "EPROM SPB cannot configure"},
      {"nine bit slices", {"a6", "a6", "a6", "a6", "a6", "a6", "a6", "a6", "a6"}, L2P_FORMAT_HEX_BITSLICE, 0,
       "at most 8 files"},
      {"two then one", {"a6", "a6", "-", "a6"}, L2P_FORMAT_RBF_BITSLICE, 0, "the same number of files"},
  };
  sof("a6.sof", "LM0896J84", 1);
  sof("c12.sof", "LT0032J44", 2);
  sof("w16.sof", "WV1064Q100", 3);
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    shown.clear();
    answers.assign(9, IDYES);  // duplicates are added
    for (const std::string& f : c.files) {
      if (f == "-") command(L2P_ID_NEW_CONFIG);
      else add(f + ".sof");
    }
    choose_format(c.format);
    at([&] { SendDlgItemMessage(dialog(), L2P_ID_EPROM, CB_SETCURSEL, static_cast<WPARAM>(c.eprom), 0); });
    set_output(dir + "/out");
    command(IDOK);
    at([&] {
      EXPECT_NE(dialog(), nullptr) << "the dialog stays open";
      EXPECT_TRUE(saw(c.message)) << (shown.empty() ? "no message" : shown.back());
    });
    key(VK_ESCAPE);
    run();
    EXPECT_TRUE(updates.empty());
    EXPECT_FALSE(std::filesystem::exists(dir + "/out")) << "no file is left behind";
  }
}

TEST_F(DialogTest, FamilySixSofsBecomeOneConfigurationEachUnlessDaisyChainsAreAllowed) {
  std::vector<std::string> sofs;
  for (unsigned k = 0; k < 3; ++k) sofs.push_back(sof(("s" + std::to_string(k) + ".sof").c_str(), "LM0896J84", k));
  const std::string sep = L2P_NEW_CONFIGURATION;
  for (const char* daisy : {"", "ON"}) {
    SCOPED_TRACE(daisy);
    ge_put_cfg("L2P_ALLOW_DAISY_CHAIN", daisy);
    for (const std::string& s : sofs) add(s);
    choose_format(L2P_FORMAT_HEX);
    set_output(dir + "/dialog.hex");
    command(IDOK);
    run();
    const std::vector<std::string> expected =
        *daisy ? sofs : std::vector<std::string>{sofs[0], sep, sofs[1], sep, sofs[2]};
    std::vector<std::string> passed;
    ASSERT_TRUE(l2p_entries_to_pass(sofs, L2P_FORMAT_HEX, 6, &passed));
    EXPECT_EQ(passed, expected);
    ASSERT_EQ(convert(expected, dir + "/direct.hex", L2P_FORMAT_HEX), L2P_OK);
    EXPECT_EQ(slurp(dir + "/dialog.hex"), slurp(dir + "/direct.hex"));
    EXPECT_EQ(updates, std::vector<std::string>{dir + "/dialog.hex"});
    updates.clear();
  }
  // Bit slices and other families pass the list as it stands.
  std::vector<std::string> passed;
  ASSERT_TRUE(l2p_entries_to_pass(sofs, L2P_FORMAT_HEX_BITSLICE, 6, &passed));
  EXPECT_EQ(passed, sofs);
  ASSERT_TRUE(l2p_entries_to_pass(sofs, L2P_FORMAT_TTF, 12, &passed));
  EXPECT_EQ(passed, sofs);
}

TEST_F(DialogTest, BitSliceHexEqualsTheConvertersAndOnlySuccessNotifiesTheFrame) {
  ge_put_cfg("BITSTREAM_PADDING", "2");
  std::vector<std::string> list;
  for (unsigned k = 0; k < 4; ++k) {
    if (k == 2) list.push_back(L2P_NEW_CONFIGURATION);
    list.push_back(sof(("b" + std::to_string(k) + ".sof").c_str(), "LT0032J44", k + 7));
  }
  for (const std::string& e : list) {
    if (e == L2P_NEW_CONFIGURATION) command(L2P_ID_NEW_CONFIG);
    else add(e);
  }
  choose_format(L2P_FORMAT_HEX_BITSLICE);
  set_output(dir + "/slices.hex");
  command(IDOK);
  run();
  EXPECT_EQ(l2p_n_pad_bytes, 2) << "read when the dialog opened";
  // Unreadable settings give the default of 4 bytes.
  for (const char* bad : {"-1", "2x", "", "99999999999", "2000000"}) {
    ge_put_cfg("BITSTREAM_PADDING", bad);
    key(VK_ESCAPE);
    run();
    EXPECT_EQ(l2p_n_pad_bytes, 4) << bad;
  }
  ASSERT_EQ(convert(list, dir + "/direct.hex", L2P_FORMAT_HEX_BITSLICE), L2P_OK);
  EXPECT_EQ(slurp(dir + "/slices.hex"), slurp(dir + "/direct.hex"));
  EXPECT_EQ(updates, std::vector<std::string>{dir + "/slices.hex"});

  // A start address that puts data past 0xFFFFFFFF fails in the converter:
  // the dialog closes all the same, with no notice and no file.
  updates.clear();
  shown.clear();
  add(list[0]);
  choose_format(L2P_FORMAT_HEX);
  at([] { SetDlgItemText(dialog(), L2P_ID_ADDRESS, "FFFFFFF0"); });
  set_output(dir + "/range.hex");
  command(IDOK);
  run();
  EXPECT_TRUE(saw("32-bit address range"));
  EXPECT_TRUE(updates.empty());
  EXPECT_FALSE(std::filesystem::exists(dir + "/range.hex"));
}

TEST_F(DialogTest, SeparatorsAloneCloseWithoutAFileAndAnEmptyListStaysOpen) {
  command(IDOK);
  at([] { EXPECT_NE(dialog(), nullptr) << "an empty list leaves the dialog open"; });
  command(L2P_ID_NEW_CONFIG);
  set_output(dir + "/nothing.pof");
  command(IDOK);
  run();
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_TRUE(updates.empty());
  EXPECT_FALSE(std::filesystem::exists(dir + "/nothing.pof"));
}

TEST_F(DialogTest, ProjectFilesOnlyListsTheDesignsSofAndLocksTheDirectories) {
  sof("design.sof", "LM0896J84", 1);
  sof("other.sof", "LM0896J84", 2);
  at([] { EXPECT_EQ(directory_files(), (std::vector<std::string>{"design.sof", "other.sof"})); });
  at([] {
    CheckDlgButton(dialog(), L2P_ID_PROJECT_ONLY, BST_CHECKED);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(L2P_ID_PROJECT_ONLY, BN_CLICKED), 0);
    EXPECT_EQ(directory_files(), std::vector<std::string>{"design.sof"}) << "a project without chips: its design";
    EXPECT_FALSE(enabled(L2P_ID_DIRS));
    EXPECT_FALSE(enabled(L2P_ID_DRIVES));
    EXPECT_EQ(text_of(L2P_ID_FILTER), "");
    EXPECT_TRUE(enabled(L2P_ID_ADD)) << "the design's SOF can be added";
  });
  at([] {
    CheckDlgButton(dialog(), L2P_ID_PROJECT_ONLY, BST_UNCHECKED);
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(L2P_ID_PROJECT_ONLY, BN_CLICKED), 0);
    EXPECT_EQ(directory_files(), (std::vector<std::string>{"design.sof", "other.sof"}));
    EXPECT_TRUE(enabled(L2P_ID_DIRS));
    EXPECT_EQ(text_of(L2P_ID_FILTER), "*.sof");
  });
  key(VK_ESCAPE);
  run();
}

TEST_F(DialogTest, AWeavePofForASpindleAIsASetOfFiles) {
  const std::string w = sof("w.sof", "WV1064Q100", 5);
  add("w.sof");
  set_output(dir + "/w.pof");
  command(IDOK);
  run();
  EXPECT_TRUE(std::filesystem::exists(dir + "/w.pof"));
  EXPECT_EQ(updates, std::vector<std::string>{dir + "/w.pof"});
  ASSERT_EQ(convert({w}, dir + "/d.pof", L2P_FORMAT_POF, 0, 0, "SPA"), L2P_OK);
  EXPECT_EQ(slurp(dir + "/w.pof").size(), slurp(dir + "/d.pof").size());
}

}  // namespace
