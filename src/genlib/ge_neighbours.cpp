// The shell's colour service as the library sees it while the colour module
// is not built: every entry has its default colour (the user cannot change
// colours without the module's dialog), mapped for the device drawn on.  The
// colour module's own definition replaces this one.

#include "genlib/ge_neighbours.h"

#include "mw/mw_windows.h"

namespace {

// The default colour of an entry: the palette colour of its default id, the
// three system entries taking the system's colours.
COLORREF default_color(int object) {
  switch (object) {
    case CLR_ACTIVE_MODULE: return RGB(0, 0, 255);
    case CLR_APPLICATION_WORKSPACE: return GetSysColor(COLOR_APPWORKSPACE);
    case CLR_INACTIVE_MODULE: return RGB(0, 255, 255);
    case CLR_MESSAGES_ERROR: return RGB(255, 0, 0);
    case CLR_MESSAGE_INFO: return RGB(0, 128, 0);
    case CLR_MESSAGES_WARNING: return RGB(0, 0, 255);
    case CLR_TEXT: return GetSysColor(COLOR_WINDOWTEXT);
    case CLR_WINDOW_BACKGROUND: return GetSysColor(COLOR_WINDOW);
    default: return RGB(0, 0, 0);
  }
}

}  // namespace

__attribute__((weak)) COLORREF clr_c_sys_get_color(HDC dc, int object) {
  COLORREF color = default_color(object);
  if (dc == nullptr) return color;
  switch (GetDeviceCaps(dc, TECHNOLOGY)) {
    case DT_RASDISPLAY: return GetNearestColor(dc, color);
    case DT_RASPRINTER: return object == CLR_WINDOW_BACKGROUND ? RGB(255, 255, 255) : RGB(0, 0, 0);
    default: return color;
  }
}
