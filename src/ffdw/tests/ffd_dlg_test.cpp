// The Open and New dialogs run on the window layer (headless), driven by
// keys and mouse input queued before they open.  A key F12 in the queue is
// a checkpoint: the test looks at the open dialog there.  Message boxes are
// recorded and answered OK.  Also the pieces the module's dialogs share:
// the texts, the directory-list fallback and directory creation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ffdw/ffd.h"
#include "ffdw/ffd_dlg_internal.h"
#include "ffdw/tests/support/ffd_testsupport.h"
#include "genlib/ge_module.h"
#include "genlib/ge_string.h"
#include "mw/mw_box.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"
#include "support/qls_dialog_script.h"
#include "support/qls_testutil.h"

namespace fs = std::filesystem;

namespace {

using qls_test::at;
using qls_test::dialog;
using qls_test::key;
using qls_test::text_of;
using ffd_test::boxes;

void alt(char letter) {  // Alt and a letter: the control it marks
  MwInputKey(VK_MENU, true);
  key(std::toupper(static_cast<unsigned char>(letter)));
  MwInputKey(VK_MENU, false);
}
// Types into the name box (which has the focus with its text selected) and
// presses Enter.
void enter_name(const std::string& s) {
  qls_test::type(s);
  key(VK_RETURN);
}
// The same after moving the focus to the name box by its label.
void name(const std::string& s) {
  alt('n');
  enter_name(s);
}
HWND item(int id) { return GetDlgItem(dialog(), id); }
std::vector<std::string> entries(int list, UINT count_msg = LB_GETCOUNT, UINT text_msg = LB_GETTEXT) {
  std::vector<std::string> out;
  auto n = static_cast<int>(SendDlgItemMessage(dialog(), list, count_msg, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), list, text_msg, i, reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}
std::vector<std::string> file_list() { return entries(FFD_FILE_LIST); }
std::string combo_selection(int combo) { return ffd_combo_selection(dialog(), combo); }
// The file list's horizontal extent for its longest entry of chars characters.
LRESULT extent_for(int chars) {
  TEXTMETRIC metrics{};
  HDC dc = GetDC(dialog());
  GetTextMetrics(dc, &metrics);
  ReleaseDC(dialog(), dc);
  return chars * metrics.tmAveCharWidth + GetSystemMetrics(SM_CXVSCROLL);
}
LRESULT file_list_extent() { return SendDlgItemMessage(dialog(), FFD_FILE_LIST, LB_GETHORIZONTALEXTENT, 0, 0); }
// The checked kind button, 0 when none.
int checked_kind() {
  for (int id = FFD_GRAPHIC_BUTTON; id <= FFD_ALL_BUTTON; ++id)
    if (item(id) != nullptr && IsDlgButtonChecked(dialog(), id) == BST_CHECKED) return id;
  return 0;
}
// Chooses an entry of a combo box as a click into its list does.
void pick(int combo, const char* entry) {
  HWND box = item(combo);
  SendMessage(box, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
  SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}
// A double click on an entry of the file list, sent to the list (input
// queued now would come after the rest of the script).
void double_click_file(const std::string& name) {
  at([name] {
    HWND list = item(FFD_FILE_LIST);
    auto index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(name.c_str()));
    ASSERT_GE(index, 0) << name;
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    const LPARAM at_item = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
    for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
      SendMessage(list, press, MK_LBUTTON, at_item);
      SendMessage(list, WM_LBUTTONUP, 0, at_item);
    }
  });
}

// Takes the editors of some types away for one test.
class WithoutEditors {
 public:
  explicit WithoutEditors(std::vector<int> types) : types_(std::move(types)) {
    for (int t : types_) ffd_set_finfo_editor_instance(t, nullptr);
  }
  ~WithoutEditors() {
    for (const ffd_test::Claim& c : ffd_test::kClaims)
      if (std::find(types_.begin(), types_.end(), c.type) != types_.end())
        ffd_set_finfo_editor_instance(c.type, ffd_test::editor(c.editor));
  }
  WithoutEditors(const WithoutEditors&) = delete;
  WithoutEditors& operator=(const WithoutEditors&) = delete;

 private:
  std::vector<int> types_;
};

class FfdDlgTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new qls_test::TempDir;
    ffd_qls_init(nullptr, nullptr, MwModuleInstance("ffd"));
    ffd_test::start_table();
  }
  static void TearDownTestSuite() {
    ffd_test::stop_table();
    delete dir_;
  }
  void SetUp() override {
    script_ = std::make_unique<qls_test::DialogScript>();
    old_cwd_ = fs::current_path();
    proj_ = dir_->path() + "/proj" + std::to_string(++count_);
    fs::create_directories(proj_ + "/sub");
    for (const char* f : {"design.gdf", "other.sch", "top.tdf", "chip.vhd", "net.snf", "wave.scf", "pins.sym",
                          ".hidden.tdf", "sub/inner.tdf", "sub/deep.vhd"})
      qls_test::write_file(proj_ + "/" + f, "x");
    fs::current_path(proj_);
    ffd_open_remembered() = {};
    ffd_new_remembered() = {};
    boxes.clear();
    MwSetMessageBoxHook(ffd_test::record_box);
  }
  void TearDown() override {
    EXPECT_TRUE(script_->finished()) << "every checkpoint was reached";
    MwSetMessageBoxHook(nullptr);
    fs::current_path(old_cwd_);
    script_.reset();
  }
  // Runs the Open dialog on the queued input: its result and its text.
  static std::pair<int, std::string> open() {
    char out[1024] = "untouched";
    int result = ffd_dlg_open(nullptr, "Open", "*.*", out, sizeof out);
    return {result, out};
  }
  static std::pair<int, std::string> make_new() {
    char out[1024] = "untouched";
    int result = ffd_dlg_new(nullptr, "New", out, sizeof out);
    return {result, out};
  }

  static qls_test::TempDir* dir_;
  static int count_;
  std::string proj_;
  fs::path old_cwd_;
  std::unique_ptr<qls_test::DialogScript> script_;
};

qls_test::TempDir* FfdDlgTest::dir_ = nullptr;
int FfdDlgTest::count_ = 0;

const std::vector<std::string> kAllFiles = {"chip.vhd", "design.gdf", "net.snf", "other.sch",
                                            "pins.sym", "top.tdf",    "wave.scf"};

// --- Open ---------------------------------------------------------------------------------------------------

TEST_F(FfdDlgTest, TheFirstOpenListsAllFilesAndTakesATypedName) {
  at([&] {
    char caption[64] = "";
    GetWindowText(dialog(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Open");
    EXPECT_EQ(checked_kind(), FFD_ALL_BUTTON);
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.*");
    EXPECT_EQ(text_of(FFD_DIR_TEXT), proj_);
    EXPECT_EQ(text_of(FFD_PATTERN_TEXT), "");
    EXPECT_EQ(file_list(), kAllFiles) << "hidden files are not offered";
    EXPECT_EQ(file_list_extent(), extent_for(10)) << "design.gdf";
    EXPECT_EQ(GetFocus(), item(FFD_NAME_EDIT));
    // The filter lists hold the kinds' patterns, the first one chosen.
    EXPECT_EQ(entries(FFD_GRAPHIC_FILTER, CB_GETCOUNT, CB_GETLBTEXT), (std::vector<std::string>{"*.gdf", "*.sch"}));
    EXPECT_EQ(entries(FFD_WAVEFORM_FILTER, CB_GETCOUNT, CB_GETLBTEXT), (std::vector<std::string>{"*.scf", "*.wdf"}));
    const auto text_filters = entries(FFD_TEXT_FILTER, CB_GETCOUNT, CB_GETLBTEXT);
    ASSERT_EQ(text_filters.size(), 31u);
    EXPECT_EQ(text_filters[1], "*.acf");
    EXPECT_EQ(text_filters[30], "*.txt");
    EXPECT_EQ(combo_selection(FFD_GRAPHIC_FILTER), "*.gdf");
    EXPECT_EQ(combo_selection(FFD_TEXT_FILTER), "*.tdf");
    EXPECT_EQ(combo_selection(FFD_WAVEFORM_FILTER), "*.scf");
  });
  enter_name("design.gdf");
  EXPECT_EQ(open(), std::make_pair(1, proj_ + "/design.gdf"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FfdDlgTest, AFileIsPickedFromTheListAfterEnteringADirectory) {
  enter_name("sub");
  at([&] {
    EXPECT_EQ(fs::current_path().string(), proj_ + "/sub");
    EXPECT_EQ(text_of(FFD_DIR_TEXT), proj_ + "/sub");
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.*");
    EXPECT_EQ(file_list(), (std::vector<std::string>{"deep.vhd", "inner.tdf"}));
  });
  // Enter in the directory list goes up to the entry chosen there and back
  // down again; the dialog stays with the focus in the list.
  key(VK_TAB);
  key(VK_TAB);
  key(VK_END);
  key(VK_UP);
  key(VK_RETURN);
  at([&] {
    EXPECT_EQ(fs::current_path().string(), proj_);
    EXPECT_EQ(file_list(), kAllFiles);
    EXPECT_EQ(GetFocus(), item(FFD_DIR_LIST));
  });
  key(VK_END);
  key(VK_RETURN);
  at([&] { EXPECT_EQ(fs::current_path().string(), proj_ + "/sub"); });
  MwInputKey(VK_SHIFT, true);  // back to the file list
  key(VK_TAB);
  MwInputKey(VK_SHIFT, false);
  key(VK_DOWN);  // its first entry goes into the name box
  key(VK_DOWN);
  at([&] { EXPECT_EQ(text_of(FFD_NAME_EDIT), "inner.tdf"); });
  key(VK_RETURN);
  EXPECT_EQ(open(), std::make_pair(1, proj_ + "/sub/inner.tdf"));
  EXPECT_EQ(fs::current_path().string(), proj_ + "/sub") << "the next dialog lists where the user went";
}

TEST_F(FfdDlgTest, KindsAndFiltersChooseThePatternAndAreRemembered) {
  alt('t');  // the text kind lists its remembered filter
  at([&] {
    EXPECT_EQ(checked_kind(), FFD_TEXT_BUTTON);
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.tdf");
    EXPECT_EQ(file_list(), std::vector<std::string>{"top.tdf"});
    EXPECT_EQ(file_list_extent(), extent_for(7));
    pick(FFD_TEXT_FILTER, "*.vhd");
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.vhd");
    EXPECT_EQ(file_list(), std::vector<std::string>{"chip.vhd"});
  });
  key(VK_ESCAPE);
  EXPECT_EQ(open(), std::make_pair(0, std::string()));

  // The next Open starts where the last one ended.
  at([&] {
    EXPECT_EQ(checked_kind(), FFD_TEXT_BUTTON);
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.vhd");
    EXPECT_EQ(file_list(), std::vector<std::string>{"chip.vhd"});
    EXPECT_EQ(combo_selection(FFD_TEXT_FILTER), "*.vhd");
  });
  alt('s');  // the symbol kind has no filter of its own
  at([&] {
    EXPECT_EQ(checked_kind(), FFD_SYMBOL_BUTTON);
    EXPECT_EQ(file_list(), std::vector<std::string>{"pins.sym"});
    // A graphic filter chosen while another kind is checked checks the graphic kind.
    pick(FFD_GRAPHIC_FILTER, "*.sch");
    EXPECT_EQ(checked_kind(), FFD_GRAPHIC_BUTTON);
    EXPECT_EQ(file_list(), std::vector<std::string>{"other.sch"});
  });
  alt('w');
  at([&] { EXPECT_EQ(file_list(), std::vector<std::string>{"wave.scf"}); });
  alt('g');
  at([&] {
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.sch") << "the graphic kind's filter chosen last";
    EXPECT_EQ(file_list(), std::vector<std::string>{"other.sch"});
  });
  alt('a');
  at([&] { EXPECT_EQ(file_list(), kAllFiles); });
  name("top");  // no pattern of a kind to complete the name
  at([&] {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("top"), std::string::npos) << boxes[0];
  });
  alt('t');
  at([&] { EXPECT_EQ(text_of(FFD_NAME_EDIT), "*.vhd"); });
  name("chip");  // completed with the kind's extension
  EXPECT_EQ(open(), std::make_pair(1, proj_ + "/chip.vhd"));
}

TEST_F(FfdDlgTest, FilesWithoutEditorNamesAndCommandsThatDoNotFitAreRefused) {
  double_click_file("net.snf");
  at([&] {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Quellis has no editor for files with the extension \"snf\""), std::string::npos)
        << boxes[0];
    EXPECT_EQ(text_of(FFD_NAME_EDIT), "net.snf") << "the dialog stays";
  });
  enter_name("missing.tdf");
  at([&] { EXPECT_EQ(boxes.size(), 2u) << "a name that names no file"; });
  enter_name("*.sch");  // a pattern lists
  at([&] {
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(file_list(), std::vector<std::string>{"other.sch"});
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(999, 0), 0);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[2].find("ffd_open_dlg_proc"), std::string::npos) << boxes[2];
  });
  key(VK_ESCAPE);
  EXPECT_EQ(open(), std::make_pair(0, std::string()));
}

TEST_F(FfdDlgTest, TheTextHandedBackKeepsToTheCallersSize) {
  struct Case {
    int size;
    std::string out;  // what the buffer holds afterwards, up to its 24th byte
  };
  const std::string full = proj_ + "/design.gdf";
  const Case cases[] = {{1, ""}, {10, full.substr(0, 9)}, {0, "untouched"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    enter_name("design.gdf");
    char out[32] = "untouched";
    EXPECT_EQ(ffd_dlg_open(nullptr, "Open", "*.*", out, c.size), 1);
    EXPECT_EQ(std::string(out), c.out);
    fs::current_path(proj_);
  }
  char out[1024];
  enter_name(full);
  EXPECT_EQ(ffd_dlg_open(nullptr, "Open", "*.*", out, sizeof out), 1);
  EXPECT_EQ(std::string(out), full);
}

// --- Kinds without editors ---------------------------------------------------------------------------------

TEST_F(FfdDlgTest, KindsWithoutAnEditorAreDisabledInBothDialogs) {
  WithoutEditors no_graphic({9, 75});
  at([&] {
    EXPECT_FALSE(IsWindowEnabled(item(FFD_GRAPHIC_BUTTON)));
    EXPECT_FALSE(IsWindowEnabled(item(FFD_GRAPHIC_FILTER)));
    for (int id : {FFD_SYMBOL_BUTTON, FFD_TEXT_BUTTON, FFD_TEXT_FILTER, FFD_WAVEFORM_BUTTON, FFD_ALL_BUTTON})
      EXPECT_TRUE(IsWindowEnabled(item(id))) << id;
  });
  key(VK_ESCAPE);
  EXPECT_EQ(open().first, 0);
  at([&] {
    EXPECT_FALSE(IsWindowEnabled(item(FFD_GRAPHIC_BUTTON)));
    EXPECT_FALSE(IsWindowEnabled(item(FFD_GRAPHIC_FILTER)));
    EXPECT_EQ(checked_kind(), FFD_SYMBOL_BUTTON) << "the first kind that is served";
  });
  key(VK_RETURN);
  EXPECT_EQ(make_new(), std::make_pair(1, std::string("*.sym")));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FfdDlgTest, WithoutAnyEditorTheDialogsEndAtOnce) {
  WithoutEditors none({9, 75, 54, 39, 23, 52});
  EXPECT_EQ(open(), std::make_pair(0, std::string()));
  EXPECT_EQ(make_new(), std::make_pair(0, std::string()));
  ASSERT_EQ(boxes.size(), 2u);
  for (const std::string& box : boxes)
    EXPECT_NE(box.find("No editor is available for any kind of file"), std::string::npos) << box;
}

TEST_F(FfdDlgTest, InBatchModeTheDialogsShowNothingAndAreCancelled) {
  // Batch mode has no way back to the windows: the case runs in a process of
  // its own, so that the cases after it still have their dialogs.
  const auto in_batch_mode = [] {
    ge_set_command_line_mode(1);
    const auto opened = open();
    const auto made = make_new();
    const std::pair<int, std::string> cancelled{0, ""};
    return opened == cancelled && made == cancelled && boxes.empty();
  };
  EXPECT_EXIT(std::_Exit(in_batch_mode() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// --- New ----------------------------------------------------------------------------------------------------

TEST_F(FfdDlgTest, NewHandsBackTheChosenKindsExtension) {
  struct Case {
    std::function<void()> input;
    std::pair<int, std::string> result;
  };
  const Case cases[] = {
      {[] { key(VK_RETURN); }, {1, ".gdf"}},  // the first kind served
      {[] {
         alt('s');
         key(VK_RETURN);
       },
       {1, "*.sym"}},
      {[] {
         alt('t');
         key(VK_RETURN);
       },
       {1, ""}},
      {[] { key(VK_RETURN); }, {1, ""}},  // the kind chosen last
      {[] {
         alt('w');
         key(VK_RETURN);
       },
       {1, ".scf"}},
      {[] {
         alt('g');
         at([] { pick(FFD_WAVEFORM_FILTER, ".wdf"); });  // checks the waveform kind
         at([] { EXPECT_EQ(checked_kind(), FFD_WAVEFORM_BUTTON); });
         key(VK_RETURN);
       },
       {1, ".wdf"}},
      {[] {
         at([] { EXPECT_EQ(combo_selection(FFD_WAVEFORM_FILTER), ".wdf"); });
         key(VK_RETURN);
       },
       {1, ".wdf"}},
      {[] {
         at([] { pick(FFD_GRAPHIC_FILTER, ".sch"); });
         key(VK_ESCAPE);
       },
       {0, ""}},
      {[] { key(VK_RETURN); }, {1, ".sch"}},
  };
  int step = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(step++);
    c.input();
    EXPECT_EQ(make_new(), c.result);
  }
  at([] {
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(308, BN_CLICKED), 0);  // not a control of New
  });
  key(VK_ESCAPE);
  make_new();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("ffd_new_dlg_proc"), std::string::npos) << boxes[0];
}

// --- Shared pieces ---------------------------------------------------------------------------------------------

TEST_F(FfdDlgTest, SharedTextsAreCutToTheirCapacity) {
  using Setter = const char* (*)(const char*);
  using Getter = const char* (*)();
  struct Case {
    Setter set;
    Getter get;
    std::size_t capacity;
  };
  const Case cases[] = {{ffd_set_dialog_title, ffd_get_dialog_title, 100},
                        {ffd_set_initial_pathname, ffd_get_initial_pathname, 1024},
                        {ffd_set_path_specification, ffd_get_path_specification, 1024},
                        {ffd_set_specified_pathname, ffd_get_specified_pathname, 1024}};
  const std::string long_text(1500, 'p');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    EXPECT_EQ(c.set(long_text.c_str()), long_text.c_str()) << "returns its argument";
    EXPECT_EQ(std::string(c.get()), long_text.substr(0, c.capacity));
    EXPECT_EQ(c.set(nullptr), nullptr);
    EXPECT_STREQ(c.get(), "");
  }
}

TEST_F(FfdDlgTest, TheDirectoryListFallbackGoesDownAsFarAsThePathExists) {
  struct Case {
    std::string path;
    bool listed;
    std::string rest;  // the path afterwards
    std::string cwd;   // relative to the project
  };
  const Case cases[] = {
      {"sub/x.gdf", true, "sub/x.gdf", "/sub"},
      {"sub/first/second/x.gdf", false, "first/second/x.gdf", "/sub"},
      {"first/x.gdf", false, "first/x.gdf", ""},
      {proj_ + "/sub/none/x.gdf", false, "none/x.gdf", "/sub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::current_path(proj_);
    char path[1025];
    ge_strncpy(path, c.path.c_str(), sizeof path);
    EXPECT_EQ(ffd_dlg_dir_list(nullptr, path, sizeof path) != 0, c.listed);
    EXPECT_EQ(std::string(path), c.rest);
    EXPECT_EQ(fs::current_path().string(), proj_ + c.cwd);
  }
  EXPECT_EQ(ffd_drive_is_ready("sub/x.gdf"), 1);
  EXPECT_EQ(ffd_drive_is_ready("q:/x.gdf"), 0) << "no such drive";
}

TEST_F(FfdDlgTest, DirectoriesAreCreatedOneBelowTheOther) {
  EXPECT_EQ(ffd_mkdir("new/deeper"), 1);
  EXPECT_EQ(fs::current_path().string(), proj_ + "/new/deeper");
  fs::current_path(proj_);
  EXPECT_EQ(ffd_mkdir("sub/made"), 0) << "its first directory exists";
  EXPECT_FALSE(fs::exists(proj_ + "/sub/made"));
  EXPECT_EQ(fs::current_path().string(), proj_);
  EXPECT_EQ(ffd_mkdir("other/end/"), 1) << "a final separator is no directory to make";
  EXPECT_TRUE(fs::is_directory(proj_ + "/other/end"));
}

}  // namespace
