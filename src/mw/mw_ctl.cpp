// Shared pieces of the standard controls: registration, parent notification,
// fonts and background brushes.
#include "mw/mw_ctl.h"

#include "mw/mw_gdi.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win.h"

namespace mw {

// The send is synchronous: the parent's handler runs before this returns and may destroy ctl, so
// callers must look up their state again afterwards.
void notifyParent(HWND ctl, UINT code) {
  HWND parent = GetParent(ctl);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(ctl), code),
              reinterpret_cast<LPARAM>(ctl));
}

// The font previously in dc is not handed back; a caller that must restore it has to save it
// first.
void selectControlFont(HWND, HDC dc, HFONT font) {
  SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
}

HBRUSH controlBrush(HWND ctl, HDC dc, UINT ctlColorMsg) {
  HWND parent = GetParent(ctl);
  // The parent may also set text colours on dc while answering; a zero answer falls back to the
  // system window brush.
  LRESULT r = parent ? SendMessage(parent, ctlColorMsg, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(ctl))
                     : 0;
  return r ? reinterpret_cast<HBRUSH>(r) : GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace mw

namespace {

void registerOne(LPCSTR name, WNDPROC proc, UINT style) {
  WNDCLASS wc{};
  // A name already registered keeps its class, so repeated calls change nothing.
  if (GetClassInfo(nullptr, name, &wc)) return;
  wc.style = CS_GLOBALCLASS | style;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace

void MwRegisterControls() {
  registerOne("BUTTON", mw::buttonProc, CS_DBLCLKS | CS_PARENTDC);
  registerOne("STATIC", mw::staticProc, CS_PARENTDC);
  registerOne("EDIT", mw::editProc, CS_DBLCLKS);
  registerOne("LISTBOX", mw::listBoxProc, CS_DBLCLKS);
  registerOne("COMBOBOX", mw::comboProc, CS_DBLCLKS);
  registerOne("SCROLLBAR", mw::scrollBarProc, CS_DBLCLKS);
}
