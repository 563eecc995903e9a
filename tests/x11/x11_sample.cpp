// A small program on the window layer, driven by the display test: a main
// window with a button that opens a dialog (an edit, a check box, OK).  It
// reports on standard output what the test needs to find and check:
//   main L T R B / button X Y          the main window and its button's centre (screen)
//   fonts N                            names matching "*-quellis-*" on the server
//   dialog L T R B / ok X Y / caption RRGGBB   when the dialog opens
//   result text=... check=N            when OK is pressed
//   clipboard text A TEXT              then: whether the clipboard has text, and the text
//                                      (\r, \n escaped); the typed text goes there next
//   rect L T R B                       the main window after each move or size
//   closed                             when the main window is closed
// The digits 1 to 4 typed in the main window show a message box titled
// "Icon N" with the stop, question, exclamation and information icon.
#include <cstdio>
#include <string>

#include "mw/mw_windows.h"
#include "mw/mw_x11.h"

namespace {

constexpr int kIdButton = 100;
constexpr int kIdEdit = 200;
constexpr int kIdCheck = 201;

void say(const char* fmt, auto... args) {
  std::printf(fmt, args...);
  std::printf("\n");
  std::fflush(stdout);
}

void sayRect(const char* what, HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  say("%s %d %d %d %d", what, int(r.left), int(r.top), int(r.right), int(r.bottom));
}

void sayCentre(const char* what, HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  say("%s %d %d", what, int(r.left + r.right) / 2, int(r.top + r.bottom) / 2);
}

// Line ends shown as \r and \n, so that the text stays on one line.
std::string escaped(const char* s) {
  std::string out;
  for (; *s; ++s) out += *s == '\r' ? "\\r" : *s == '\n' ? "\\n" : std::string(1, *s);
  return out;
}

void copyText(HWND owner, const std::string& text) {
  HGLOBAL mem = GlobalAlloc(GHND, DWORD(text.size() + 1));
  std::string s = text;
  std::copy(s.begin(), s.end(), static_cast<char*>(GlobalLock(mem)));
  GlobalUnlock(mem);
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

std::intptr_t dialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    sayRect("dialog", dlg);
    sayCentre("ok", GetDlgItem(dlg, IDOK));
    say("caption %06X", unsigned(GetSysColor(COLOR_ACTIVECAPTION)));
    return TRUE;
  }
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
    char buf[256] = {};
    GetDlgItemText(dlg, kIdEdit, buf, int(sizeof buf));
    say("result text=%s check=%u", buf, IsDlgButtonChecked(dlg, kIdCheck));
    if (OpenClipboard(dlg)) {
      bool available = IsClipboardFormatAvailable(CF_TEXT);
      HANDLE text = GetClipboardData(CF_TEXT);
      std::string shown = "<none>";
      if (text) shown = escaped(static_cast<const char*>(GlobalLock(text)));
      if (text) GlobalUnlock(text);
      say("clipboard text %d %s", int(available), shown.c_str());
      CloseClipboard();
    }
    copyText(dlg, std::string(buf) + "\r\nline2");
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  return FALSE;
}

LRESULT mainProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == kIdButton) DialogBox(GetModuleHandleA(nullptr), "SETTINGS", h, dialogProc);
      return 0;
    case WM_SIZE:
    case WM_MOVE:
      sayRect("rect", h);
      break;
    case WM_CHAR:
      if (wp >= '1' && wp <= '4') {
        static const UINT kIcons[] = {MB_ICONSTOP, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONINFORMATION};
        const std::string title = "Icon " + std::string(1, char(wp));
        MessageBox(h, "A box with its icon.", title.c_str(), MB_OK | kIcons[wp - '1']);
        say("box %c closed", char(wp));
      }
      return 0;
    case WM_DESTROY:
      say("closed");
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

void registerResources(HINSTANCE inst) {
  MwRegisterDialog(inst, "SETTINGS",
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                                 40, 40, 180, 80, "Settings"},
                   {{"EDIT", "", kIdEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 160, 14},
                    {"BUTTON", "Enabled", kIdCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 32, 100, 12},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 56, 50, 16}});
  std::uint32_t px[16 * 16];
  bool mask[16 * 16];
  for (int i = 0; i < 16 * 16; ++i) {
    px[i] = 0xC02020;
    mask[i] = (i % 16 + i / 16) < 4;   // a clear corner
  }
  MwRegisterIcon(inst, "APP", 16, 16, px, mask);
}

}  // namespace

int main(int argc, char** argv) {
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  std::vector<std::string> names;
  say("fonts %d", MwListServerFonts("*-quellis-*", 10, &names));
  HINSTANCE inst = GetModuleHandleA(nullptr);
  MwRegisterControls();
  registerResources(inst);
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = mainProc;
  wc.hInstance = inst;
  wc.hIcon = LoadIcon(inst, "APP");
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_WINDOW + 1));
  wc.lpszClassName = "X11Sample";
  RegisterClass(&wc);
  HWND main = CreateWindow("X11Sample", "X11 Sample \xE9t\xE9", WS_OVERLAPPEDWINDOW, 40, 40, 420,
                           300, nullptr, nullptr, inst, nullptr);
  HWND button = CreateWindow("BUTTON", "Settings...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20,
                             20, 120, 30, main, reinterpret_cast<HMENU>(std::intptr_t(kIdButton)),
                             inst, nullptr);
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  sayRect("main", main);
  sayCentre("button", button);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  MwMainwinClose(inst, 1, 0);
  return int(msg.wParam);
}
