// Tick count and yielding on top of the window layer's clock and queue.
#include "mw/mw_kernel.h"

#include "mw/mw_win.h"

DWORD GetTickCount() { return MwNow(); }

void Yield() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (msg.message == WM_QUIT) return;  // left for the program's own loop
    PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
