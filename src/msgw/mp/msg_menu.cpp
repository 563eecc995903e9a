// The Message Processor's menus and keys: the menu bar the shell completes
// with its own popups while a Message Processor window is active (the
// window's commands go into the File popup, beside the shell's items), and
// the keys that work while such a window is active.

#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

void msg_register_menus(HINSTANCE instance) {
  if (FindResource(instance, "qlsmenu", RT_MENU) != nullptr) return;
  MwRegisterMenu(instance, "qlsmenu",
                 {{MF_POPUP | MF_END, 0, "&File"},
                  {MF_STRING, IDM_MSG_SELECT, "Select &Messages..."},
                  {MF_STRING, IDM_MSG_SAVE_AS, "Save Messages &As..."},
                  {MF_SEPARATOR, 0, nullptr},
                  {MF_STRING, IDM_MSG_PRINT, "&Print...\tCtrl+P"},
                  {MF_STRING | MF_END, IDM_MSG_PRINTER_SETUP, "Print Set&up..."}});
  // F8 steps to the next message, as the Message button's right half does.
  MwRegisterAccelerators(instance, "accelerators",
                         {{FVIRTKEY | FCONTROL, 'P', IDM_MSG_PRINT}, {FVIRTKEY, VK_F8, IDC_MSG_MESSAGE}});
}
