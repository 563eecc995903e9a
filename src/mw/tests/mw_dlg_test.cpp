// The dialog manager: templates, the modal loop driven by keys and mouse,
// default and cancel buttons, tab and group navigation, the item calls,
// message boxes as dialogs and directory lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mw/mw_windows.h"
#include "support/qls_testutil.h"

namespace {

// The three radio ids must stay consecutive: readState walks from the first to the last, and
// formProc hands CheckRadioButton the two ends as a range.
constexpr int kDlgEdit = 100, kDlgCheck = 101, kDlgRadio1 = 102, kDlgRadio2 = 103, kRadio3 = 104,
              kDlgList = 105;
constexpr int kDlgLabel = 106;

HINSTANCE dlg_inst() {
  // The address of this static serves as an instance handle that is the same on every call.
  // Templates have to be registered and opened with the same handle.
  static int tag;
  return reinterpret_cast<HINSTANCE>(&tag);
}

// What formProc saw of a dialog, copied out because a modal dialog's controls are gone once
// DialogBox has returned.
struct Seen {
  std::string text;
  UINT check = 0;
  int radio = 0;
  std::vector<int> commands;
  HWND focusAtInit = nullptr;
};
// Global because a dialog procedure is a plain function with no place for test data. Within one
// test the command list keeps growing from dialog to dialog; it is emptied between tests by SetUp.
Seen g_seen;

// Must run while the controls still exist. The text is cut at 63 characters by the buffer, and the
// radio field keeps its former value if no button of the range is checked.
void readState(HWND dlg) {
  char buf[64];
  GetDlgItemText(dlg, kDlgEdit, buf, sizeof buf);
  g_seen.text = buf;
  g_seen.check = IsDlgButtonChecked(dlg, kDlgCheck);
  for (int id = kDlgRadio1; id <= kRadio3; ++id)
    if (IsDlgButtonChecked(dlg, id)) g_seen.radio = id;
}

std::intptr_t formProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      SetDlgItemText(dlg, kDlgEdit, "init");
      CheckRadioButton(dlg, kDlgRadio1, kRadio3, kDlgRadio1);
      // The parameter 7 comes from DialogBoxParam and asks for an end before the modal loop has
      // read any input; 77 is then the result of the call. The other tests open the form without a
      // parameter.
      if (lp == 7) EndDialog(dlg, 77);
      // TRUE leaves the choice of the first focus to the dialog manager, which takes the edit, the
      // first tab stop of the form.
      return TRUE;
    case WM_COMMAND:
      // BN_CLICKED is 0, so commands made by Enter, Escape or closing are recorded like real
      // clicks, while edit notifications such as EN_CHANGE carry a nonzero high word and are left
      // out.
      if (HIWORD(wp) == BN_CLICKED) g_seen.commands.push_back(LOWORD(wp));
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        // The state is read before the dialog is ended, as nothing can be asked of the controls
        // later.
        readState(dlg);
        EndDialog(dlg, LOWORD(wp));
      }
      return TRUE;
    default: return FALSE;
  }
}

// The order of the items is the tab order. WS_GROUP on "One" opens the radio group and WS_GROUP on
// OK closes it, which the arrow keys and group navigation depend on. The label must come directly
// before the edit, so that its mnemonic leads there.
void registerForm() {
  MwRegisterDialog(dlg_inst(), "FORM",
                   {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 10, 10, 200, 120, "Form"},
                   {{"STATIC", "&Name:", kDlgLabel, SS_LEFT, 4, 4, 30, 8},
                    {"EDIT", "", kDlgEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 4, 100, 12},
                    {"BUTTON", "&Check", kDlgCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 4, 20, 60, 10},
                    {"BUTTON", "One", kDlgRadio1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 34, 60, 10},
                    {"BUTTON", "Two", kDlgRadio2, BS_AUTORADIOBUTTON, 4, 46, 60, 10},
                    {"BUTTON", "Three", kRadio3, BS_AUTORADIOBUTTON, 4, 58, 60, 10},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 40, 100, 40, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 90, 100, 40, 14}});
}

void key(int vk) {
  MwInputKey(vk, true);
  MwInputKey(vk, false);
}
// Puts in characters alone, without the key presses that would go with them.
void type(const char* s) {
  for (; *s; ++s) MwInputChar(*s);
}

class DlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MwResetWindows();
    g_seen = Seen{};
    registerForm();
  }
  // TearDown also runs after a failed assertion, so a test that switched message boxes to dialogs
  // cannot pass that setting on to the next one.
  void TearDown() override {
    MwSetMessageBoxHook(nullptr);
    MwResetWindows();
  }
  // Drains the queue without IsDialogMessage, so Tab, Enter and the like get no dialog meaning
  // here. Tests that need it run their own loop.
  static void pump() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
};

// All input is queued before the dialog exists, since DialogBox returns only when the dialog has
// ended. "One" is checked at the start, so Down moves the check to "Two". Enter then finds the
// focus on a radio button, which is no push button, and goes to OK.
TEST_F(DlgTest, KeyboardFillsTheFormAndEnterPressesTheDefaultButton) {
  type("abc");                 // the edit has the focus with its text selected: replaced
  key(VK_TAB);                 // -> check box
  key(VK_SPACE);               // checks it
  key(VK_TAB);                 // -> the checked radio button of the group
  key(VK_DOWN);                // -> "Two", checked automatically
  key(VK_RETURN);              // the default button
  EXPECT_EQ(DialogBox(dlg_inst(), "form", nullptr, formProc), IDOK) << "names match without regard to case";
  EXPECT_EQ(g_seen.text, "abc");
  EXPECT_EQ(g_seen.check, BST_CHECKED);
  EXPECT_EQ(g_seen.radio, kDlgRadio2);
}

// Four Tabs lead from the edit over the check box, the checked radio button and OK to Cancel. The
// radio group counts as one stop.
TEST_F(DlgTest, EndingKeysAndButtons) {
  struct Case {
    const char* what;
    // A plain code is a press and release, code + 1000 a press alone, code + 2000 a release alone.
    // VK_SHIFT is 16, so 1016 holds Shift down and 2016 lets it go.
    std::vector<int> keys;
    int expected;
  } cases[] = {
      {"Escape presses Cancel", {VK_ESCAPE}, IDCANCEL},
      {"Enter on a focused push button presses it", {VK_TAB, VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
      {"Shift+Tab wraps backwards to Cancel", {VK_SHIFT + 1000, VK_TAB, VK_SHIFT + 2000, VK_RETURN}, IDCANCEL},
      {"nothing left to read: the loop gives up", {}, -1},
  };
  for (const Case& c : cases) {
    MwResetWindows();
    registerForm();
    for (int k : c.keys) {
      // The larger bound is tested first, because 2016 is also above 1000 and would otherwise be
      // taken for a press.
      if (k >= 2000) MwInputKey(k - 2000, false);
      else if (k >= 1000) MwInputKey(k - 1000, true);
      else key(k);
    }
    EXPECT_EQ(DialogBox(dlg_inst(), "FORM", nullptr, formProc), c.expected) << c.what;
  }
}

TEST_F(DlgTest, CloseMissingTemplateAndEndingDuringInit) {
  HWND owner = CreateWindow("MDICLIENT", "o", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                            nullptr, nullptr, nullptr);
  EXPECT_EQ(DialogBox(dlg_inst(), "NOPE", owner, formProc), -1);
  EXPECT_EQ(DialogBoxParam(dlg_inst(), "FORM", owner, formProc, 7), 77) << "EndDialog inside WM_INITDIALOG";
  // The owner is disabled while a modal dialog runs, so both the failed opening and the early end
  // must leave it enabled.
  EXPECT_TRUE(IsWindowEnabled(owner)) << "the owner is enabled again";
  // WM_CLOSE on the dialog becomes IDCANCEL
  HWND dlg = CreateDialog(dlg_inst(), "FORM", owner, formProc);
  ASSERT_TRUE(dlg);
  SendMessage(dlg, WM_CLOSE, 0, 0);
  // Lets a command that was posted, not sent, arrive before the check. The two earlier calls
  // recorded no commands, so the list holds this one alone.
  pump();
  EXPECT_EQ(g_seen.commands, std::vector<int>{IDCANCEL});
  EXPECT_TRUE(IsWindow(dlg)) << "the dialog procedure decides; the window stays";
  DestroyWindow(dlg);
}

TEST_F(DlgTest, ModelessDialogTakesMouseClicksThroughIsDialogMessage) {
  HWND dlg = CreateDialog(dlg_inst(), "FORM", nullptr, formProc);
  ASSERT_TRUE(dlg);
  // The template has no WS_VISIBLE, and a hidden dialog would not be hit by the mouse.
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  RECT rc;
  GetWindowRect(GetDlgItem(dlg, kDlgCheck), &rc);
  // Screen coordinates, three pixels in from the left edge and at half height, where the check box
  // draws its square.
  MwInputMouse(WM_LBUTTONDOWN, rc.left + 3, (rc.top + rc.bottom) / 2);
  MwInputMouse(WM_LBUTTONUP, rc.left + 3, (rc.top + rc.bottom) / 2);
  MwInputChar('x');  // the check box has the focus now; 'x' names no control
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessage(dlg, &m)) DispatchMessage(&m);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kDlgCheck), BST_CHECKED);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kDlgCheck));
  EXPECT_EQ(g_seen.commands, std::vector<int>{kDlgCheck});
  // Alt+N jumps to the control after the label "&Name:"
  MwInputKey(VK_MENU, true);
  // The character is posted directly, because MwInputKey brings only the key itself. A label
  // cannot take the focus, so the mnemonic passes it on to the next control.
  PostMessage(GetFocus(), WM_SYSCHAR, 'n', 0);
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessage(dlg, &m)) DispatchMessage(&m);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kDlgEdit));
}

TEST_F(DlgTest, DefaultButtonFollowsTheFocusedPushButton) {
  HWND dlg = CreateDialog(dlg_inst(), "FORM", nullptr, formProc);
  HWND ok = GetDlgItem(dlg, IDOK), cancel = GetDlgItem(dlg, IDCANCEL);
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // With TRUE as the last argument the first one is a window handle; with FALSE it would be a
  // direction.
  SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cancel), TRUE);
  // The low four bits of the style hold the button type. Both buttons are checked each time, so
  // that two defaults, or none, would show.
  EXPECT_EQ(GetWindowLong(cancel, GWL_STYLE) & 0x0F, LONG(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLong(ok, GWL_STYLE) & 0x0F, LONG(BS_PUSHBUTTON));
  SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, kDlgEdit)), TRUE);
  EXPECT_EQ(GetWindowLong(ok, GWL_STYLE) & 0x0F, LONG(BS_DEFPUSHBUTTON)) << "back to the dialog's default";
  EXPECT_EQ(GetWindowLong(cancel, GWL_STYLE) & 0x0F, LONG(BS_PUSHBUTTON));
  // tab order skips disabled controls; group navigation stays inside the group
  EnableWindow(GetDlgItem(dlg, kDlgCheck), FALSE);
  EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, kDlgEdit), FALSE), GetDlgItem(dlg, kDlgRadio1));
  // The group ends before OK, so going on from "Three" wraps to "One", and going back from "One"
  // wraps to "Three".
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, kRadio3), FALSE), GetDlgItem(dlg, kDlgRadio1));
  EXPECT_EQ(GetNextDlgGroupItem(dlg, GetDlgItem(dlg, kDlgRadio1), TRUE), GetDlgItem(dlg, kRadio3));
  DestroyWindow(dlg);
}

// Tab and Shift+Tab pass over a group box and a label that their template
// marks as tab stops (they show no focus; the keys after would be lost).
TEST_F(DlgTest, TabPassesOverGroupBoxesAndLabelsMarkedAsTabStops) {
  constexpr int kFrame = 120, kText = 121, kBox = 122, kOther = 123;
  MwRegisterDialog(dlg_inst(), "FRAMED", {WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 200, 120, "Framed"},
                   {{"EDIT", "", kDlgEdit, WS_BORDER | WS_TABSTOP, 4, 4, 100, 12},
                    {"BUTTON", "Frame", kFrame, BS_GROUPBOX | WS_TABSTOP, 4, 20, 120, 50},
                    {"BUTTON", "&Box", kBox, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 32, 60, 10},
                    {"STATIC", "Text", kText, SS_LEFT | WS_TABSTOP, 10, 46, 60, 10},
                    {"BUTTON", "Other", kOther, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 58, 60, 10},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 100, 40, 14}});
  HWND dlg = CreateDialog(dlg_inst(), "FRAMED", nullptr, formProc);
  ASSERT_NE(dlg, nullptr);
  struct Step {
    int from;
    bool back;
    int to;
  };
  // Both directions are covered, with the wrap at each end: on from OK to the edit, and back from
  // the edit to OK.
  const Step steps[] = {
      {kDlgEdit, false, kBox}, {kBox, false, kOther}, {kOther, false, IDOK}, {IDOK, false, kDlgEdit},
      {kBox, true, kDlgEdit},  {kOther, true, kBox},  {kDlgEdit, true, IDOK},
  };
  for (const Step& s : steps)
    EXPECT_EQ(GetNextDlgTabItem(dlg, GetDlgItem(dlg, s.from), s.back), GetDlgItem(dlg, s.to))
        << "from " << s.from << (s.back ? " back" : " on");
  // The keys: Tab from the edit reaches the check box, and Space checks it.
  SetFocus(GetDlgItem(dlg, kDlgEdit));
  // The message is built by hand and given straight to IsDialogMessage, so neither the queue nor
  // TranslateMessage has a part in it.
  MSG m{};
  m.hwnd = GetFocus();
  m.message = WM_KEYDOWN;
  m.wParam = VK_TAB;
  IsDialogMessage(dlg, &m);
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, kBox));
  DestroyWindow(dlg);
}

TEST_F(DlgTest, DialogUnitsAndRendering) {
  HWND dlg = CreateDialog(dlg_inst(), "FORM", nullptr, formProc);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  // The OK button's template place is 40, 100 with size 40 by 14, hence 80 and 114. The height is
  // mapped from a rectangle at zero, because rounding top and bottom separately can make their
  // difference a pixel off.
  RECT px{40, 100, 80, 114}, size{0, 0, 40, 14};  // each coordinate maps on its own
  MapDialogRect(dlg, &px);
  MapDialogRect(dlg, &size);
  RECT ok;
  GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
  // Controls are placed from the client area's origin, while GetWindowRect gives screen positions,
  // so this origin is subtracted below.
  POINT o{0, 0};
  ClientToScreen(dlg, &o);
  EXPECT_EQ(ok.left - o.x, px.left);
  EXPECT_EQ(ok.top - o.y, px.top);
  EXPECT_EQ(ok.bottom - ok.top, size.bottom);
  // the default button is drawn with a black frame, the face is button colour
  EXPECT_EQ(MwScreenPixel(ok.left, ok.top), RGB(0, 0, 0));
  EXPECT_EQ(MwScreenPixel(ok.left + 4, ok.top + 4), GetSysColor(COLOR_BTNFACE));
  // a checked box shows black inside its square
  CheckDlgButton(dlg, kDlgCheck, BST_CHECKED);
  // The pixels are read from the screen, so the new check mark has to be painted first.
  UpdateWindow(dlg);
  RECT cb;
  GetWindowRect(GetDlgItem(dlg, kDlgCheck), &cb);
  // Counts black pixels in 11 rows of 9 columns at the control's left edge; each match adds one.
  int cy = (cb.top + cb.bottom) / 2, dark = 0;
  for (int y = cy - 5; y <= cy + 5; ++y)
    for (int x = cb.left + 2; x < cb.left + 11; ++x) dark += MwScreenPixel(x, y) == RGB(0, 0, 0);
  EXPECT_GT(dark, 6);
  DestroyWindow(dlg);
}

TEST_F(DlgTest, DlgItemIntParsesOnlyWholeNumbers) {
  HWND dlg = CreateDialog(dlg_inst(), "FORM", nullptr, formProc);
  struct Case {
    const char* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  } cases[] = {
      {"42", FALSE, TRUE, 42},         {" -7 ", TRUE, TRUE, UINT(-7)}, {"-7", FALSE, FALSE, 0},
      {"12a", TRUE, FALSE, 0},         {"", TRUE, FALSE, 0},           {"4294967295", FALSE, TRUE, 4294967295u},
      {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0}, {"-2147483648", TRUE, TRUE, 0x80000000u},
  };
  for (const Case& c : cases) {
    SetDlgItemText(dlg, kDlgEdit, c.text);
    // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dlg, kDlgEdit, &ok, c.isSigned), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // The value is passed as its unsigned bit pattern; without the signed flag it would read
  // 4294967281.
  SetDlgItemInt(dlg, kDlgEdit, UINT(-15), TRUE);
  char buf[16];
  GetDlgItemText(dlg, kDlgEdit, buf, sizeof buf);
  EXPECT_STREQ(buf, "-15");
  EXPECT_EQ(SendDlgItemMessage(dlg, kDlgEdit, WM_GETTEXTLENGTH, 0, 0), 3);
  DestroyWindow(dlg);
}

TEST_F(DlgTest, MessageBoxAsDialogAnswersWithTheChosenButton) {
  MwUseDialogMessageBoxes();
  struct Case {
    UINT style;
    std::vector<int> keys;  // positive: key press; negative: character
    int expected;
  } cases[] = {
      {MB_YESNO | MB_ICONQUESTION, {VK_RETURN}, IDYES},
      {MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {MB_YESNO, {VK_ESCAPE, -'n'}, IDNO},  // no Cancel: Escape does nothing; N is the mnemonic
      {MB_OK | MB_ICONHAND, {VK_ESCAPE}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {VK_RETURN}, IDIGNORE},
      {MB_RETRYCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
  };
  // The cases share one input queue with no reset between them, so each box must use up its own
  // keys; a leftover would answer the next box.
  for (const Case& c : cases) {
    for (int k : c.keys) k > 0 ? key(k) : MwInputChar(char(-k));
    EXPECT_EQ(MessageBoxA(nullptr, "Save changes to the design?", "Quellis", c.style), c.expected) << c.style;
  }
}

TEST_F(DlgTest, DirectoryListShowsFilesDirectoriesAndTheDrive) {
  qls_test::TempDir tmp;
  std::filesystem::create_directory(tmp.path() + "/sub");
  for (const char* f : {"a.txt", "b.dat", "c.txt"}) std::ofstream(tmp.path() + "/" + f) << "x";
  // DlgDirList makes the listed directory the current one of the whole process, so the old one is
  // kept and set again at the end, before the temporary directory goes.
  std::string oldCwd = std::filesystem::current_path().string();
  MwRegisterDialog(dlg_inst(), "FILES", {WS_POPUP, 0, 0, 200, 100, "Files"},
                   {{"LISTBOX", "", kDlgList, WS_BORDER | LBS_NOTIFY, 4, 4, 100, 80},
                    {"STATIC", "", kDlgLabel, SS_LEFT, 110, 4, 80, 8}});
  HWND dlg = CreateDialog(dlg_inst(), "FILES", nullptr, formProc);
  std::string pattern = tmp.path() + "/*.txt";
  // A writable copy with its terminator, because the call cuts the path down to the bare pattern
  // in place.
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back(0);
  ASSERT_EQ(DlgDirList(dlg, path.data(), kDlgList, kDlgLabel, DDL_DIRECTORY | DDL_DRIVES), 1);
  EXPECT_STREQ(path.data(), "*.txt");
  std::vector<std::string> got;
  for (int i = 0; i < SendDlgItemMessage(dlg, kDlgList, LB_GETCOUNT, 0, 0); ++i) {
    char buf[64];
    SendDlgItemMessage(dlg, kDlgList, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    got.push_back(buf);
  }
  // The pattern filters files only: "b.dat" is missing, yet directories and the drive are listed,
  // in brackets and after the files.
  EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "c.txt", "[..]", "[sub]", "[-c-]"}));
  char label[512];
  GetDlgItemText(dlg, kDlgLabel, label, sizeof label);
  // Both sides are resolved, as the temporary path may lead through a symbolic link and then
  // differ in spelling only.
  EXPECT_EQ(std::filesystem::canonical(label), std::filesystem::canonical(tmp.path()));
  struct Sel {
    const char* entry;
    const char* out;
    BOOL dir;
  } sels[] = {{"a.txt", "a.txt", FALSE}, {"[sub]", "sub/", TRUE}, {"[-c-]", "c:", FALSE}};
  for (const Sel& s : sels) {
    // Starting at -1 searches the list from its top.
    SendDlgItemMessage(dlg, kDlgList, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(s.entry));
    char out[64];
    EXPECT_EQ(DlgDirSelectEx(dlg, out, sizeof out, kDlgList), s.dir) << s.entry;
    EXPECT_STREQ(out, s.out);
  }
  // "c.txt" needs six bytes with its terminator, three more than there are.
  char small[3];
  SendDlgItemMessage(dlg, kDlgList, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("c.txt"));
  EXPECT_EQ(DlgDirSelectEx(dlg, small, sizeof small, kDlgList), FALSE) << "does not fit";
  char missing[] = "/no/such/dir/*.txt";
  EXPECT_EQ(DlgDirList(dlg, missing, kDlgList, 0, 0), 0);
  std::filesystem::current_path(oldCwd);
  DestroyWindow(dlg);
}

}  // namespace
