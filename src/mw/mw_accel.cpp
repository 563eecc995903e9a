// Keyboard accelerator tables and their translation into commands.
#include <unordered_map>

#include "mw/mw_menu.h"
#include "mw/mw_rsrc.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

struct AccelState {
  std::unordered_map<std::uintptr_t, std::vector<ACCEL>> tables;
  std::uintptr_t next = 0x400000;
};

AccelState& as() {
  static AccelState s;
  return s;
}

std::vector<ACCEL>* tableOf(HACCEL h) {
  auto it = as().tables.find(reinterpret_cast<std::uintptr_t>(h));
  return it == as().tables.end() ? nullptr : &it->second;
}

bool down(int vk) { return GetKeyState(vk) < 0; }

// The key message carries Alt in its context bit only while Ctrl is up (a
// Ctrl+Alt key is a plain WM_KEYDOWN); the key state holds Alt either way.
bool matches(const ACCEL& a, const MSG& m) {
  bool alt = ((m.lParam >> 29) & 1) || down(VK_MENU);
  bool virt = a.fVirt & FVIRTKEY;
  bool keyMsg = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool charMsg = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (virt) {
    if (!keyMsg || a.key != m.wParam) return false;
    return bool(a.fVirt & FSHIFT) == down(VK_SHIFT) && bool(a.fVirt & FCONTROL) == down(VK_CONTROL) &&
           bool(a.fVirt & FALT) == alt;
  }
  if (!charMsg || a.key != m.wParam) return false;
  return bool(a.fVirt & FALT) == alt;
}

// Finds the command in the window's menu; false when it is there but disabled.
bool commandEnabled(HWND hwnd, WORD cmd) {
  HMENU menu = GetMenu(hwnd);
  if (!menu) return true;
  UINT state = GetMenuState(menu, cmd, MF_BYCOMMAND);
  if (state == UINT(-1)) return true;
  SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  state = GetMenuState(menu, cmd, MF_BYCOMMAND);
  return state == UINT(-1) || !(state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace
}  // namespace mw

using namespace mw;

HACCEL CreateAcceleratorTable(const ACCEL* accels, int count) {
  if (!accels || count <= 0) return nullptr;
  auto key = as().next;
  as().next += 0x10;
  as().tables[key].assign(accels, accels + count);
  return reinterpret_cast<HACCEL>(key);
}

HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name) {
  const auto* t = findAccelTemplate(inst, name);
  return t ? CreateAcceleratorTable(t->data(), int(t->size())) : nullptr;
}

BOOL DestroyAcceleratorTable(HACCEL accel) {
  return as().tables.erase(reinterpret_cast<std::uintptr_t>(accel)) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL accel, ACCEL* out, int count) {
  auto* t = tableOf(accel);
  if (!t) return 0;
  if (!out) return int(t->size());
  int n = std::min<int>(count, int(t->size()));
  for (int i = 0; i < n; i++) out[i] = (*t)[std::size_t(i)];
  return n;
}

// A matching key whose command is a disabled menu item is used up without a
// command, as a user choosing the grayed item would get nothing.
int TranslateAccelerator(HWND hwnd, HACCEL accel, MSG* msg) {
  auto* t = tableOf(accel);
  if (!t || !msg || !win(hwnd)) return 0;
  for (const ACCEL& a : *t) {
    if (!matches(a, *msg)) continue;
    if (a.cmd >= 0xF000) {
      SendMessage(hwnd, WM_SYSCOMMAND, a.cmd, 0);
      return 1;
    }
    if (!IsIconic(hwnd) && !commandEnabled(hwnd, a.cmd)) return 1;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
