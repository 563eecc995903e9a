// The simulator's dialog templates.  Only the item ids are fixed; the
// layouts are ours.

#include "mw/mw_windows.h"
#include "simw/sim_internal.h"
#include "simw/sim_resources.h"

namespace {

constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;

MwDlgItem ok(short x, short y) { return {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14}; }
MwDlgItem cancel(short x, short y) { return {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14}; }

void register_debug_dialog(HINSTANCE instance) {
  MwRegisterDialog(instance, "SIM_DEBUG_DLG", {kModal, 0, 0, 210, 100, "Simulator Debug"},
                   {{"BUTTON", "&Debug mode", 101, kCheck, 8, 8, 130, 10},
                    {"BUTTON", "Dump &queue", 196, kCheck, 8, 22, 130, 10},
                    {"BUTTON", "Event &header", 197, kCheck, 20, 34, 118, 10},
                    {"BUTTON", "&Event queue", 198, kCheck, 20, 46, 118, 10},
                    {"BUTTON", "&Active devices", 199, kCheck, 8, 60, 130, 10},
                    {"BUTTON", "&Output buffers", 200, kCheck, 8, 74, 130, 10},
                    ok(152, 8),
                    cancel(152, 26)});
}

}  // namespace

void sim_register_resources(HINSTANCE instance) {
  register_debug_dialog(instance);
}
