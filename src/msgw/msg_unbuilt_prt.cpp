// Stand-ins for the printing module (prt) while it is not built (weak
// definitions: its own replace them; this file goes when it lands).
// Printing uses the window layer's one printer with its default settings.

#include <cstdio>
#include <cstring>

#include "genlib/ge_module.h"
#include "msgw/msg_internal.h"
#include "msgw/msg_neighbours.h"
#include "mw/mw_windows.h"

namespace {

// Serves printing from one shared printer record, copied out of the system's print dialog.
// prt_is_printer_available fills it on first need, and the getters just hand out what it holds, so
// it has to succeed before they are called. While a job prints, prt_display_print_abort_dlg locks
// the main window and prt_end_abort_print must follow to unlock it.
constexpr msg_id kNoPrinter = 0x53020013;          // S/2/19
constexpr msg_id kDocumentNotStarted = 0x53020014;  // S/2/20
constexpr msg_id kPrinterOutOfDisk = 0x53020015;   // S/2/21
constexpr msg_id kPrinterOutOfMemory = 0x53020016;  // S/2/22

struct Printer {
  bool known = false;
  char driver[64] = "";
  char device[64] = "";
  char port[1024] = "";
  DEVMODE devmode{};
  bool cancelled = false;
};
Printer printer;

// Copies the printer's blocks out of a print dialog record.
void keep_printer(const PRINTDLG& pd) {
  // Takes over both global blocks: each is freed once copied, so the caller must not use the
  // handles in pd again.
  if (pd.hDevNames != nullptr) {
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    const char* base = reinterpret_cast<const char*>(names);
    // The offsets count characters from the start of the DEVNAMES block; a name too long for its
    // field is cut.
    std::snprintf(printer.driver, sizeof printer.driver, "%s", base + names->wDriverOffset);
    std::snprintf(printer.device, sizeof printer.device, "%s", base + names->wDeviceOffset);
    std::snprintf(printer.port, sizeof printer.port, "%s", base + names->wOutputOffset);
    GlobalUnlock(pd.hDevNames);
    GlobalFree(pd.hDevNames);
  }
  if (pd.hDevMode != nullptr) {
    std::memcpy(&printer.devmode, GlobalLock(pd.hDevMode), sizeof printer.devmode);
    GlobalUnlock(pd.hDevMode);
    GlobalFree(pd.hDevMode);
  }
  printer.known = true;
}

BOOL abort_procedure(HDC, int) {
  MSG msg;
  // PeekMessage does not wait, so printing goes on as soon as the queue is empty, while windows
  // still get their messages.
  while (!printer.cancelled && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return printer.cancelled ? FALSE : TRUE;
}

}  // namespace

__attribute__((weak)) int prt_is_printer_available() {
  if (printer.known) return 1;
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  // PD_RETURNDEFAULT fills the record without showing a dialog; it requires hDevNames and hDevMode
  // to be null, as pd{} leaves them.
  pd.Flags = PD_RETURNDEFAULT;
  if (PrintDlg(&pd)) keep_printer(pd);
  if (!printer.known) msg_msg(0, kNoPrinter);
  return printer.known ? 1 : 0;
}

__attribute__((weak)) const char* prt_get_current_printer_driver() { return printer.driver; }
__attribute__((weak)) const char* prt_get_current_printer_type() { return printer.device; }
__attribute__((weak)) const char* prt_get_current_printer_port() { return printer.port; }

__attribute__((weak)) void prt_get_current_printer_devmode(void* buffer) {
  if (buffer != nullptr) std::memcpy(buffer, &printer.devmode, sizeof printer.devmode);
}

__attribute__((weak)) void prt_setup_printer(HWND owner) {
  if (!prt_is_printer_available()) return;
  PRINTDLG pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  pd.Flags = PD_PRINTSETUP;
  // PrintDlg returns zero when the user cancels, and the printer chosen before stays.
  if (PrintDlg(&pd)) keep_printer(pd);
}

__attribute__((weak)) void prt_setup_abort_print(HDC dc) {
  printer.cancelled = false;
  SetAbortProc(dc, abort_procedure);
}

__attribute__((weak)) void prt_display_print_abort_dlg(HWND, const char*) {
  // Keeps the user from starting another command while the abort procedure dispatches messages.
  if (ge_mdi_frame_window != nullptr) EnableWindow(ge_mdi_frame_window, FALSE);
}

__attribute__((weak)) void prt_end_abort_print(HWND window, HDC, int) {
  if (ge_mdi_frame_window != nullptr) {
    // The frame is enabled before the focus moves, since a window inside a disabled frame cannot
    // take it.
    EnableWindow(ge_mdi_frame_window, TRUE);
    UpdateWindow(ge_mdi_frame_window);
  }
  if (window != nullptr) SetFocus(window);
}

__attribute__((weak)) int prt_get_print_abort_status() { return printer.cancelled ? 1 : 0; }

__attribute__((weak)) void prt_get_page_header_string(char* buffer, const char* name, int page) {
  char upper[256] = "";
  std::snprintf(upper, sizeof upper, "%s", name != nullptr ? name : "");
  // toupper takes only unsigned char values or EOF, so a letter above 127 must not reach it as a
  // negative char.
  for (char* c = upper; *c != '\0'; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  char date[16], time[16];
  msg_date_time(date, time);
  std::sprintf(buffer, "%s %s   File: %s   Date: %s %s   Page: %d", MSG_PROGRAM_NAME, msg_version_text(false),
               upper, date, time, static_cast<std::int16_t>(page));
}

__attribute__((weak)) int prt_process_print_errors(int result, int starting) {
  // A failed start is reported as such whatever the result; the result goes back unchanged, also
  // when no message fits it.
  if (starting) {
    msg_msg(0, kDocumentNotStarted);
  } else if (result == SP_OUTOFMEMORY) {
    msg_msg(0, kPrinterOutOfMemory);
  } else if (result == SP_OUTOFDISK) {
    msg_msg(0, kPrinterOutOfDisk);
  }
  return result;
}
