// The editors' small dialogs and Enter Symbol, driven headless: grid size
// and go-to checks, the find and replace boxes, pin stub types and the
// "<same as above>" placeholder, text types, update symbol, and the symbol
// libraries (the library list, old drawings beside symbol files, the
// directory restored after the dialog).
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gedc_dlg_fixture.h"
#include "gedw/main/gedc_dlg.h"
#include "genlib/ge_filetype.h"
#include "genlib/ge_libpath.h"

namespace {

using namespace gedc_test;

// A refused OK leaves the dialog open with the focus on the refused field, so those cases need a
// second checkpoint to close it. An accepted OK ends the call at once.
TEST_F(Dialogs, GridSizeRefusesWhatIsNoPositiveNumberAndFocusesThatField) {
  struct Case {
    const char *x, *y;
    int refused_field;  // 0: accepted
  };
  for (const Case& c : {Case{"0", "8", 130}, Case{"-4", "8", 130}, Case{"ab", "8", 130}, Case{"8", "0", 131},
                        Case{"999", "16", 0}}) {
    take_boxes();
    gio_point size{8, 8};
    // Checkpoints are queued before the modal call, since that call does not return until the
    // dialog closes. They run inside this iteration, so capturing the loop's locals by reference
    // holds.
    at([&] {
      EXPECT_EQ(text_of(130), "8");
      // Three characters bound what can be typed, so 999 is the largest size a user can enter; the
      // last case takes exactly that value.
      EXPECT_EQ(SendDlgItemMessage(dialog(), 130, EM_GETLIMITTEXT, 0, 0), 3);
      put(130, c.x);
      put(131, c.y);
      click(IDOK);
    });
    // Queued for refused input only: with 999,16 the dialog is gone after the first checkpoint,
    // and one left over would fail the check in TearDown.
    if (c.refused_field != 0) {
      at([&] {
        EXPECT_EQ(focus_id(), c.refused_field) << c.x << "," << c.y;
        click(IDCANCEL);
      });
    }
    const int result = ged_w_dlg_get_grid_size(&size);
    if (c.refused_field != 0) {
      // Cancelling after a refusal returns 0 and leaves the caller's size at 8, so the rejected
      // text never reaches it.
      EXPECT_EQ(result, 0);
      EXPECT_EQ(size.x, 8);
      EXPECT_EQ(shell.names, std::vector<std::string>{"S-48-47"}) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(size.x, 999);
      EXPECT_EQ(size.y, 16);
      EXPECT_TRUE(shell.boxes.empty());
    }
    // The next refused case compares the whole list with a single name, so a name left from this
    // case would break it.
    shell.names.clear();
  }
}

// Unlike the grid size, zero is a valid coordinate here and only the negative one is refused. The
// dialog is opened three times: accepted at once, accepted after a correction, and cancelled.
TEST_F(Dialogs, GoToAcceptsTheOriginAndOpensWithTheLastLocation) {
  gio_point location{-1, -1};
  at([] {
    put(123, "0");
    put(124, "0");
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_goto_loc(&location), 1);
  EXPECT_EQ(location.x, 0);
  EXPECT_EQ(location.y, 0);
  at([] {
    put(123, "12");
    put(124, "-1");
    click(IDOK);
  });
  // Runs in the same dialog after -1 was refused. Only the second field is written again, so the
  // 12 of the first must have survived the refusal for the result to be 12,5.
  at([] {
    EXPECT_EQ(focus_id(), 124);
    put(124, "5");
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_goto_loc(&location), 1);
  EXPECT_EQ(location.x, 12);
  EXPECT_EQ(location.y, 5);
  EXPECT_EQ(take_boxes().size(), 1U);
  at([] {
    EXPECT_EQ(text_of(123), "12");
    EXPECT_EQ(text_of(124), "5");
    click(IDCANCEL);
  });
  // Differs on purpose from the remembered 12,5: the fields still show 12 and 5, so the opening
  // text comes from the last accepted location and not from the argument. Cancel then leaves the 7
  // alone.
  location = {7, 7};
  EXPECT_EQ(ged_w_dlg_get_goto_loc(&location), 0);
  EXPECT_EQ(location.x, 7);
}

// Traces the mask through the boxes: 0x07 on opening, 0xFF after 110 ticks all kinds, 0xFE once
// 109 clears the lowest bit.
TEST_F(Dialogs, FindTextBoxesFollowTheMaskAndAnEmptyTextSearchesNothing) {
  char text[80] = "abc";
  int options = GED_FIND_DOWN | GED_FIND_PAUSE, mask = 0x07;
  at([] {
    EXPECT_EQ(text_of(104), "abc");
    EXPECT_EQ(checked(101), BST_CHECKED);
    EXPECT_EQ(checked(111), BST_CHECKED);
    EXPECT_EQ(checked(100), BST_UNCHECKED);
    EXPECT_EQ(GetDlgItem(dialog(), 105), nullptr) << "the find template has no replacement";
    EXPECT_EQ(checked(106), BST_CHECKED);
    // Box 110 stands for the whole mask, so the three low bits of 0x07 tick 106 but not this one.
    EXPECT_EQ(checked(110), BST_UNCHECKED);
    click(110);  // all
    EXPECT_EQ(checked(108), BST_CHECKED);
    EXPECT_EQ(checked(110), BST_CHECKED);
    click(109);  // comments off
    // Clearing a single kind must also clear the box for all, otherwise it would claim more than
    // the mask holds.
    EXPECT_EQ(checked(110), BST_UNCHECKED);
    click(100);
    // Takes the choice away from 101, which was checked on opening; this is why GED_FIND_DOWN is
    // missing from the options that come back.
    click(102);
    put(104, "xyz");
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_find_text(text, &options, &mask), 1);
  EXPECT_STREQ(text, "xyz");
  EXPECT_EQ(options, GED_FIND_WHOLE_WORD | GED_FIND_PAUSE);
  EXPECT_EQ(mask, 0xFE);
  // OK with an empty text closes the dialog with result 0, so no further checkpoint is needed, and
  // the caller's buffer keeps the earlier text.
  at([] {
    put(104, "");
    click(IDOK);
  });
  EXPECT_EQ(ged_w_dlg_get_find_text(text, &options, &mask), 0);
  EXPECT_STREQ(text, "xyz");
}

// Bits whose box is disabled must pass through unchanged. Box 108 shows unchecked although the
// mask is 0xFF, so building the mask from the boxes alone would drop its bits. Unticking 106
// clears just 0x02, giving 0xFD.
TEST_F(Dialogs, AHiddenAssignmentKindDisablesItsBoxAndKeepsItsBits) {
  ged_d_text_set_isp_flag(ged_dsp_id_current, 43, 0);
  char text[80] = "n";
  int options = 0, mask = 0xFF;
  at([] {
    EXPECT_FALSE(enabled(108));
    EXPECT_EQ(checked(108), BST_UNCHECKED);
    click(106);
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_find_text(text, &options, &mask), 1);
  EXPECT_EQ(mask, 0xFD);
}

// Here 110 covers only the three low bits, not the full 0xFF it gives in the find dialog: 0x80 on
// entry plus 0x07 makes 0x87. Unticking 103 takes the confirm bit out of the options.
TEST_F(Dialogs, ReplaceAllBoxSetsTheThreeKindsAndLeavesTheAssignmentBits) {
  char text[80] = "a", replacement[80] = "b";
  int options = GED_FIND_CONFIRM, mask = 0x80;
  at([] {
    EXPECT_EQ(text_of(105), "b");
    EXPECT_EQ(checked(103), BST_CHECKED);
    click(110);
    EXPECT_EQ(checked(110), BST_CHECKED);
    click(103);
    put(105, "c");
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_find_replace_str(text, replacement, &options, &mask), 1);
  EXPECT_EQ(mask, 0x87);
  EXPECT_EQ(options, 0);
  EXPECT_STREQ(replacement, "c");
}

// No still returns 1 and merely sets replace to 0, while Cancel returns 0. Replace starts at 9, a
// value neither answer gives, so the Cancel case shows that it was left untouched.
TEST_F(Dialogs, ConfirmAnswersYesNoAndCancelAndReturnsTheConfirmBit) {
  struct Case {
    int button;
    bool untick;
    int result, replace, options;
  };
  for (const Case& c : {Case{IDYES, false, 1, 1, GED_FIND_CONFIRM}, Case{IDNO, true, 1, 0, 0},
                        Case{IDCANCEL, false, 0, 9, GED_FIND_CONFIRM}}) {
    int replace = 9, options = GED_FIND_CONFIRM;
    at([&] {
      EXPECT_EQ(checked(103), BST_CHECKED);
      if (c.untick) click(103);
      click(c.button);
    });
    EXPECT_EQ(ged_w_dlg_confirm_replace(&replace, &options), c.result);
    EXPECT_EQ(replace, c.replace);
    EXPECT_EQ(options, c.options);
  }
}

// Field 156 holds the full name and 157 the short one. When the short name is the placeholder, the
// full name goes into text and full stays empty; when both are given, text gets the short name and
// full the long one.
TEST_F(Dialogs, PinStubTypesAndTheSameAsAbovePlaceholder) {
  char text[80] = "A", full[80] = "";
  int type = 2, display = 1;
  at([] {
    EXPECT_EQ(text_of(156), "A");
    EXPECT_EQ(text_of(157), "<same as above>");
    EXPECT_EQ(checked(148), BST_CHECKED);
    EXPECT_EQ(checked(151), BST_CHECKED);
    click(152);  // unused: 46
    click(151);  // used again: 2
    click(152);
    click(158);
    // Typed in mixed case to show that the placeholder is recognised whatever its case; otherwise
    // it would come back as the stub's short name.
    put(157, "<SAME AS Above>");
    put(156, "ADDRESS");
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_pinstub(text, full, &type, &display), 1);
  EXPECT_STREQ(text, "ADDRESS");
  EXPECT_STREQ(full, "");
  EXPECT_EQ(type, 46);
  EXPECT_EQ(display, 0);

  // A stub with a full name opens with both; a direction chosen while unused.
  std::strcpy(text, "A");
  std::strcpy(full, "ADDRESS");
  at([] {
    EXPECT_EQ(text_of(156), "ADDRESS");
    EXPECT_EQ(text_of(157), "A");
    EXPECT_EQ(checked(148), BST_CHECKED);
    EXPECT_EQ(checked(152), BST_CHECKED);
    // The type is still 46 from the run before, so the stub opens as unused. Changing the
    // direction from 148 to 150 keeps it unused and moves the type from 46 to 48.
    click(150);
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_get_pinstub(text, full, &type, &display), 1);
  EXPECT_STREQ(text, "A");
  EXPECT_STREQ(full, "ADDRESS");
  EXPECT_EQ(type, 48);

  // An empty name ends the dialog with 0 on OK, and the strings of the caller stay as they were.
  at([] {
    put(156, "");
    click(IDOK);
  });
  EXPECT_EQ(ged_w_dlg_get_pinstub(text, full, &type, &display), 0);
  EXPECT_STREQ(full, "ADDRESS");
}

// Stands in for the dialogs' own procedures, so the captions read below are those of the templates
// and no dialog code has to run.
std::intptr_t quiet_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// In every dialog of the editors each access key names one control (a label
// passes it to the field after it), so that Alt and a letter never presses
// a button the user did not mean: "&Name:" and "U&nused" in one dialog would
// make Alt+N mark the pin or port unused.
TEST_F(Dialogs, EachAccessKeyOfADialogNamesOneControl) {
  const char* const names[] = {
      "GED_DLG_SYM_ENTER",     "LPM_PMF_DLG",          "LPM_PMF_ENTER_PARAM_DLG",  "GED_DLG_TEXT_FIND",
      "GED_DLG_SYM_TEXT_FIND", "GED_DLG_TEXT_REPLACE", "GED_DLG_SYM_TEXT_REPLACE", "GED_DLG_FIND_CONFIRM",
      "GED_DLG_GRIDSIZE",      "GED_DLG_GOTO",         "GED_DLG_ENTER_STUB",       "GED_EDIT_TEXT_ATTRIB",
      "GED_UPDATE_SYM",        "GED_DLG_SHEETSIZE",    "GED_PRINT_OPTIONS",        "GED_SYM_PRINT_OPTIONS"};
  for (const char* name : names) {
    HWND d = CreateDialog(ged_main_instance, name, window_, quiet_proc);
    ASSERT_NE(d, nullptr) << name;
    std::map<char, std::vector<std::string>> users;
    for (HWND c = GetWindow(d, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      char text[256] = "";
      GetWindowText(c, text, sizeof text);
      for (const char* p = text; *p != '\0'; ++p) {
        // Captions are grouped under the lower-cased letter after the ampersand, since Alt and a
        // letter ignores case. A doubled ampersand is a literal one and names no key.
        if (*p != '&') continue;
        if (p[1] != '\0' && p[1] != '&')
          users[static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])))].push_back(text);
        break;
      }
    }
    DestroyWindow(d);
    for (const auto& [key, captions] : users)
      EXPECT_EQ(captions.size(), 1U) << name << " '" << key << "': " << ::testing::PrintToString(captions);
  }
}

TEST_F(Dialogs, TextTypesAndTheAttributesDialog) {
  struct Named {
    int type;
    const char* name;
  };
  // The table is indexed by type number; the empty name at 56 follows the last type, NEW_PROP at
  // 55.
  for (const Named& n : {Named{0, "DOC"}, Named{19, "MACRO_NAME"}, Named{41, "NET_ID"}, Named{46, "UNUSED_ISTUB"},
                         Named{54, "PARAM_VALUE"}, Named{55, "NEW_PROP"}, Named{56, ""}})
    EXPECT_STREQ(ged_text_types[n.type], n.name);
  int edit = 0, display = 1, type = 6;
  at([] {
    EXPECT_EQ(text_of(180), "n1");
    // The 55 entries are types 0 to 54, so a list index equals its type number: type 6 opens as
    // NODE_NAME, and index 41 chosen below comes back as type 41.
    EXPECT_EQ(SendDlgItemMessage(dialog(), 185, CB_GETCOUNT, 0, 0), 55) << "NEW_PROP is never offered";
    EXPECT_EQ(text_of(185), "NODE_NAME");
    SendDlgItemMessage(dialog(), 185, CB_SETCURSEL, 41, 0);
    // CB_SETCURSEL does not notify the parent, so the test sends the message a user's choice would
    // have caused.
    SendMessage(dialog(), WM_COMMAND, MAKEWPARAM(185, CBN_SELCHANGE), 0);
    click(184);
    click(182);
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_edit_text_attributes("n1", &edit, &display, &type), 1);
  EXPECT_EQ(type, 41);
  EXPECT_EQ(edit, 1);
  EXPECT_EQ(display, 0);
}

// With no selection, the choice for selected symbols (190) is disabled and 191 is preset. The
// result starts at -1 so that the 1 is seen to be written by the dialog.
TEST_F(Dialogs, UpdateSymbolWithNothingSelectedOffersAllSymbolsOnly) {
  int all = -1;
  at([] {
    EXPECT_FALSE(enabled(190));
    EXPECT_EQ(checked(191), BST_CHECKED);
    click(IDOK);
  });
  ASSERT_EQ(ged_w_dlg_update_symbol(&all), 1);
  EXPECT_EQ(all, 1);
}

// --- Symbol libraries -----------------------------------------------------------------------------

void write_header(const std::string& path, int version) {
  ge_file_header h = ge_make_header(9);
  const bool little = ge_file_type_is_little_endian(9);
  // The version is a two-byte number in the byte order of the file type: 6 is stored as 6,0 when
  // little endian and as 0,6 otherwise. The high byte is set to 0, so only versions up to 255 can
  // be written.
  h.version[little ? 0 : 1] = static_cast<std::uint8_t>(version);
  h.version[little ? 1 : 0] = 0;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&h), sizeof h);
  out << "rest of the drawing";
}

// Gives the tests three directories, one of them with a capital letter for the case checks. The
// symbol cache outlives a single dialog call, so it is freed after a test and whenever the
// configuration changes.
class Libraries : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    std::filesystem::create_directories(dir_.file("Lib"));
    std::filesystem::create_directories(dir_.file("lib2"));
    std::filesystem::create_directories(dir_.file("empty"));
  }
  void TearDown() override {
    ged_w_dlg_free_sym_cache();
    Dialogs::TearDown();
  }
  void config(const std::string& quellis_lib, const std::string& user_lib) {
    qls_test::write_file(dir_.file("quellis.ini"),
                         "[system]\nQUELLIS_LIB=" + quellis_lib + "\nUSER_LIB=" + user_lib + "\n");
    // Without this, directories cached under the earlier settings could still be listed after the
    // new ones are written.
    ged_w_dlg_free_sym_cache();
  }
};

// A drawing counts as a symbol only when its header reads as an old version: 0 and 1 are listed, 6
// is not, and a file without a valid header gives no version at all. The drawing and9 shares its
// entry with the symbol file.
TEST_F(Libraries, AnOldDrawingAndASymbolFileOfOneNameAreOneEntry) {
  const std::string lib = dir_.file("lib2");
  qls_test::write_file(lib + "/and9.sym", "x");
  write_header(lib + "/and9.gdf", 1);
  write_header(lib + "/old.gdf", 0);
  write_header(lib + "/new.gdf", 6);
  qls_test::write_file(lib + "/junk.gdf", "not a drawing");
  int version = -1;
  ASSERT_EQ(ged_w_dlg_get_version((lib + "/old.gdf").c_str(), &version), 1);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(ged_w_dlg_get_version((lib + "/junk.gdf").c_str(), &version), 0);
  std::vector<std::string> names = ged_w_dlg_dir_symbols(lib.c_str());
  // Sorted first, so the test does not depend on the order in which the directory is read.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"and9", "old"}));
}

TEST_F(Libraries, TheLibraryListKeepsEachDirectoryOnceByExactText) {
  const std::string upper = dir_.file("Lib"), lower_dir = dir_.file("lib2");
  qls_test::write_file(upper + "/a.sym", "x");
  qls_test::write_file(lower_dir + "/b.sym", "x");
  // QUELLIS_LIB: a directory with capitals, one in lower case, one without
  // symbols and an empty piece.
  config(upper + ";;" + lower_dir + ";" + dir_.file("empty"), lower_dir + ";" + upper);
  auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string upper_lower = lower(upper);
  const std::vector<std::string> cached = ged_w_dlg_cached_dirs();
  // The cache holds lower-cased paths in QUELLIS_LIB order; the empty piece and the directory
  // without symbols are left out.
  std::vector<std::string> expected_cache{upper_lower, lower(lower_dir)};
  const std::string prim = ge_installed_lib_dir("prim");
  // Whether a prim directory is installed depends on the machine, so it is expected only when one
  // is found.
  if (!prim.empty()) expected_cache.push_back(lower(prim));
  EXPECT_EQ(cached, expected_cache);
  const std::vector<std::string> list = ged_w_dlg_library_list(nullptr);
  ASSERT_GE(list.size(), 3U);
  // The design directory, USER_LIB as written, then the cached ones not yet listed.
  EXPECT_EQ(list[1], lower_dir);
  // USER_LIB keeps its capitals here, while the cached copy is in lower case. The two texts
  // differ, so the cached one is added as a further entry; for lib2 they match and nothing is
  // added.
  EXPECT_EQ(list[2], upper);
  EXPECT_EQ(std::count(list.begin(), list.end(), lower_dir), 1) << "a lower-case USER_LIB entry is listed once";
  if (upper != upper_lower)
    EXPECT_EQ(std::count(list.begin(), list.end(), upper_lower), 1) << "a capitalised one also shows in lower case";
  // Shown in lower case, it is still read where it is.
  EXPECT_EQ(ged_w_dlg_dir_symbols(upper_lower.c_str()), (std::vector<std::string>{"a"}));
}

// One dialog call passes through four checkpoints: it enters Lib, returns by a full path, is
// refused an unknown name and is cancelled.
TEST_F(Libraries, EnterSymbolListsTheDesignDirectoryAndRestoresTheCurrentDirectory) {
  qls_test::write_file(dir_.file("mine.sym"), "x");
  write_header(dir_.file("old.gdf"), 1);
  config("", "");
  const std::string before = std::filesystem::current_path().string();
  char name[1025] = "";
  at([&] {
    EXPECT_EQ(text_of(143), "*");
    std::vector<std::string> symbols = lines(141);
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "mine"), symbols.end());
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), "old"), symbols.end());
    // A directory entered and a pattern with an extension.
    put(143, "Lib");
    click(IDOK);
  });
  at([&] {
    EXPECT_EQ(text_of(143), "*");
    put(143, dir_.path() + "/m*.xyz");
    click(IDOK);
  });
  at([&] {
    // The typed extension does not narrow the list: m*.xyz still finds mine.sym, while old fails
    // the m* part.
    EXPECT_EQ(lines(141), std::vector<std::string>{"mine"});
    put(143, "nothing_here");
    click(IDOK);
  });
  // The unknown name was reported and the dialog stayed open, so this last checkpoint has to
  // cancel it.
  at([&] {
    EXPECT_EQ(shell.names.back(), "S-48-38");
    click(IDCANCEL);
  });
  EXPECT_EQ(ged_w_dlg_symbol_name(name), 0);
  EXPECT_EQ(std::filesystem::current_path().string(), before) << "the directory comes back after Lib was entered";
  // The opening entry is the bare name without directory and extension; with no earlier name it is
  // the pattern that lists everything.
  EXPECT_EQ(ged_w_dlg_initial_entry("/a/b/AND2.sym"), "AND2");
  EXPECT_EQ(ged_w_dlg_initial_entry(""), "*");
}

}  // namespace
