// The menu position of the frame's menu bar for an MDI child.
#include "genlib/ge_search.h"
#include "mw/mw_win.h"
#include "mw/mw_winconst.h"

// A maximised MDI child puts its system menu in front of the menu bar.
int ge_get_menu_index(HWND mdi_child, int index) {
  return (GetWindowLong(mdi_child, GWL_STYLE) & WS_MAXIMIZE) != 0 ? index + 1 : index;
}
