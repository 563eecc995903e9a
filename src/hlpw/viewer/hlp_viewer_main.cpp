// quellis_help: the help viewer the help module starts (through the window
// layer's WinHelp) with the help file and the request as arguments.  It
// shows one topic in a window of its own; Esc or closing the window ends
// it.
#include <cstdio>
#include <string>
#include <vector>

#include "hlpw/hlp.h"
#include "mw/mw_windows.h"
#include "mw/mw_x11.h"

namespace {

// Set once in main before the window exists; the window procedure only reads it, so a repaint
// needs no file access.
hlp_topic shown;
HFONT title_font = nullptr;

LRESULT CALLBACK viewer_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r{};
      GetClientRect(window, &r);
      RECT text = {r.left + 12, r.top + 10, r.right - 12, r.bottom - 10};
      // Falls back to the stock font if CreateFont failed. The font selected before is kept and
      // put back before EndPaint, so the title font is not left in the device context when it is
      // deleted.
      HGDIOBJ old = SelectObject(dc, title_font != nullptr ? title_font : GetStockObject(SYSTEM_FONT));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 128));
      // DrawText returns the height it used, so the body starts 10 pixels below the title even
      // when that wraps. A title 16 high moves the top from 10 to 36. DT_NOPREFIX keeps ampersands
      // in the text as they are.
      text.top += DrawText(dc, shown.title.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX) + 10;
      SelectObject(dc, GetStockObject(SYSTEM_FONT));
      SetTextColor(dc, RGB(0, 0, 0));
      DrawText(dc, shown.text.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
      SelectObject(dc, old);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      // Esc takes the same way out as closing: WM_DESTROY posts the quit message that ends the
      // loop in main.
      if (wparam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(window, message, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::vector<hlp_topic> topics;
  std::string error;
  // A file that cannot be read is reported on stderr, but the program goes on and still opens a
  // window with whatever the request yields.
  if (!args.empty() && args[0] != "-h" && !hlp_read_help_file(args[0], topics, error))
    std::fprintf(stderr, "quellis_help: %s\n", error.c_str());
  shown = hlp_topic_for_request(topics, args);
  MwMainwinInit(argc, argv, 1, MW_INIT_PROGRAM | MW_INIT_OWN_WINDOWS, "Ovanti Corporation");
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASS wc{};
  wc.lpfnWndProc = viewer_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(std::intptr_t(COLOR_WINDOW + 1));
  wc.lpszClassName = "ms_winhelp";
  RegisterClass(&wc);
  // The negative height asks for a character height of 16, without the internal leading.
  title_font = CreateFont(-16, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helvetica");
  const std::string caption = "Quellis Help - " + shown.title;
  HWND window = CreateWindow("ms_winhelp", caption.c_str(), WS_OVERLAPPEDWINDOW, 60, 60, 480, 320, nullptr, nullptr,
                             instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The loop has ended, so no more painting can need the font.
  if (title_font != nullptr) DeleteObject(title_font);
  MwMainwinClose(instance, 1, 0);
  return 0;
}
