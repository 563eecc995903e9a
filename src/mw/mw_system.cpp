// Small system calls: the platform's version and the cursor.
#include "mw/mw_system.h"

#include <cstdint>

namespace {

// Stock cursors are identified by their id; the handle is a tag object per id.
struct StockCursor {
  std::uintptr_t id;
};
StockCursor stock_cursors[] = {{32512}, {32513}, {32514}, {32515}};

HCURSOR stock_handle(StockCursor& c) { return reinterpret_cast<HCURSOR>(&c); }

HCURSOR current_cursor = nullptr;  // null until first asked: the arrow
int cursor_display_count = 0;

}  // namespace

DWORD GetVersion() { return 0x00000A03u; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance) return nullptr;
  auto id = reinterpret_cast<std::uintptr_t>(name);
  for (StockCursor& c : stock_cursors) {
    if (c.id == id) return stock_handle(c);
  }
  return nullptr;
}

HCURSOR GetCursor() {
  if (!current_cursor) current_cursor = LoadCursorA(nullptr, IDC_ARROW);
  return current_cursor;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR previous = GetCursor();
  current_cursor = cursor;
  return previous;
}

int ShowCursor(BOOL show) { return show ? ++cursor_display_count : --cursor_display_count; }
