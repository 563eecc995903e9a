// The program's own resources: the frame's icon, the logo on the MDI
// client's background (both drawn here: a chip package in the product's
// blue), the shell's accelerator table and the loading dialog.

#include <cstdint>
#include <vector>

#include "mw/mw_windows.h"
#include "qlsw/qls.h"

namespace {

constexpr std::uint32_t kBody = 0x203870;
constexpr std::uint32_t kPin = 0xC8C8C8;
constexpr std::uint32_t kMark = 0xF0C020;
constexpr std::uint32_t kGround = 0xC0C0C0;

// A chip package of cx by cy pixels: a body with pins along the top and the
// bottom edges and a mark in the body's corner.
std::vector<std::uint32_t> chip(int cx, int cy, int pin_length, int pitch) {
  std::vector<std::uint32_t> px(static_cast<std::size_t>(cx * cy), kGround);
  auto at = [&](int x, int y) -> std::uint32_t& { return px[static_cast<std::size_t>(y * cx + x)]; };
  for (int y = pin_length; y < cy - pin_length; ++y)
    for (int x = 0; x < cx; ++x) at(x, y) = kBody;
  for (int x = pitch / 2; x + pitch / 2 < cx; x += pitch)
    for (int w = 0; w < pitch / 2; ++w)
      for (int y = 0; y < pin_length; ++y) at(x + w, y) = at(x + w, cy - 1 - y) = kPin;
  const int mark = pin_length + (cy - 2 * pin_length) / 4;
  for (int y = mark; y < mark + pitch / 2 && y < cy; ++y)
    for (int x = pitch / 2; x < pitch && x < cx; ++x) at(x, y) = kMark;
  return px;
}


void register_loading_dialog(HINSTANCE instance) {
  MwRegisterDialog(instance, "QLS_PROJECT_CHANGE",
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_BORDER, 0, 0, 220, 44, "Quellis"},
                   {{"STATIC", "", 233, SS_LEFT, 8, 8, 204, 10}, {"STATIC", "", 234, SS_LEFT, 8, 22, 204, 10}});
}

}  // namespace

void qls_register_resources(HINSTANCE instance) {
  static bool done = false;
  if (done) return;
  done = true;
  const std::vector<std::uint32_t> icon = chip(32, 32, 6, 8);
  static const bool kOpaque[32 * 32] = {};
  MwRegisterIcon(instance, "icon", 32, 32, icon.data(), kOpaque);
  const std::vector<std::uint32_t> logo = chip(160, 96, 14, 16);
  MwRegisterBitmap(instance, "logo", 160, 96, logo.data());
  // The shell's own keys; the tools' keys come with their menus.
  MwRegisterAccelerators(instance, "accelerators", {
    {FVIRTKEY | FCONTROL, 'O', QLS_CMD_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', QLS_CMD_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'I', QLS_CMD_FILE_INFO},
    {FVIRTKEY | FCONTROL, 'T', QLS_CMD_PROJECT_TOP},
    {FVIRTKEY | FCONTROL, 'J', QLS_CMD_PROJECT_NAME},
    {FVIRTKEY | FCONTROL | FSHIFT, 'J', QLS_CMD_PROJECT_SET_CURRENT},
    {FVIRTKEY | FCONTROL, 'K', QLS_CMD_SAVE_AND_CHECK},
    {FVIRTKEY | FCONTROL, 'L', QLS_CMD_SAVE_AND_COMPILE},
    {FVIRTKEY | FCONTROL | FSHIFT, 'L', QLS_CMD_SAVE_AND_SIMULATE},
    {FVIRTKEY | FCONTROL | FSHIFT, 'K', QLS_CMD_SAVE_COMPILE_AND_SIMULATE},
    {FVIRTKEY | FSHIFT, VK_F4, QLS_CMD_TILE_HORIZONTALLY},
    {FVIRTKEY | FSHIFT, VK_F5, QLS_CMD_CASCADE},
    {FVIRTKEY, VK_F1, QLS_CMD_HELP_CONTEXT},
    {FVIRTKEY | FSHIFT, VK_F1, QLS_CMD_HELP_MODE},
    {FVIRTKEY | FCONTROL | FALT | FSHIFT, 'V', QLS_CMD_FULL_VERSION},
    {FVIRTKEY | FCONTROL | FALT | FSHIFT, 'D', QLS_CMD_DEBUG},
    {FVIRTKEY | FCONTROL | FALT | FSHIFT, 'X', QLS_CMD_FORCED_CLOSE},
  });
  register_loading_dialog(instance);
}
