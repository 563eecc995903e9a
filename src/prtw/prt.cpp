// The printing module: the current printer, the print-cancel dialog and its
// abort procedure, the page header and the spooler errors.

#include "prtw/prt.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "genlib/ge_string.h"
#include "msgw/msg.h"
#include "mw/mw_clip.h"
#include "mw/mw_print.h"
#include "mw/mw_resource.h"
#include "mw/mw_windows.h"

namespace {

// Keeps one printer for the whole program as two global memory handles plus copies of the three
// names, filled by a silent query for the default printer or by Print Setup. A print job runs
// through shared state: prt_setup_abort_print clears the cancel flag, prt_display_print_abort_dlg
// puts up the dialog and disables the frame, and the abort procedure pumps messages so that a
// press of Cancel can set the flag. Cancelling and ending normally both enable the frame and drop
// the dialog handle, so prt_end_abort_print looks at the flag to avoid doing it twice. Header text
// and error reports need no printer.
constexpr msg_id kNoPrinter = 0x53370002;        // S/55/2
constexpr msg_id kNoDevMode = 0x49370003;        // I/55/3
constexpr msg_id kJobNotStarted = 0x53370004;    // S/55/4
constexpr msg_id kOutOfDisk = 0x53370005;        // S/55/5
constexpr msg_id kOutOfMemory = 0x53370006;      // S/55/6

constexpr const char* kAbortTemplate = "AbortDlg";
constexpr int kDocumentText = 280;
constexpr DWORD kPrintDlgSize = 68;
constexpr std::size_t kPublicDevMode = 124;  // DEVMODE up to and including dmDisplayFrequency

constexpr const char* kProgram = "Quellis";
constexpr const char* kVersion = "6.2";

// The handles belong to this module until keep replaces them. The names are copies, so they can be
// read without locking the DEVNAMES block.
struct PrinterInfo {
  HGLOBAL devmode_handle = nullptr;
  HGLOBAL devnames_handle = nullptr;
  char driver[31] = "";
  char device[81] = "";
  char port[264] = "";
};
PrinterInfo prt_current_printer_info;

// 0 while a job may go on, 1 from a cancel until the next prt_setup_abort_print;
// prt_end_abort_print leaves it as it is.
int prt_print_abort = 0;
int print_jobs = 0;
HWND prt_print_abort_dlg_hwnd = nullptr;
// May be null before prt_qls_init, so each use tests it first.
HWND prt_mdi_frame_window = nullptr;
HINSTANCE prt_instance = nullptr;

int window_layer_dialog(PRINTDLG* pd) { return PrintDlg(pd); }
prt_print_dialog print_dialog = window_layer_dialog;

void register_strings();

int report(msg_id id, const char* text = nullptr) {
  // Registering here as well as in prt_qls_init gives a report its text even when no init came
  // first.
  register_strings();
  return text != nullptr ? msg_msg(0, id, text) : msg_msg(0, id);
}

// The three names out of a DEVNAMES block.
void take_names(HGLOBAL devnames) {
  if (devnames == nullptr) return;
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(devnames));
  if (names == nullptr) return;
  const char* base = reinterpret_cast<const char*>(names);
  PrinterInfo& p = prt_current_printer_info;
  // The offsets count characters from the start of the block, not from the end of the DEVNAMES
  // structure, hence base is the block itself.
  ge_strncpy(p.driver, base + names->wDriverOffset, sizeof p.driver);
  ge_strncpy(p.device, base + names->wDeviceOffset, sizeof p.device);
  ge_strncpy(p.port, base + names->wOutputOffset, sizeof p.port);
  GlobalUnlock(devnames);
}

// Replaces a kept block by another (the old one freed when it differs).
void keep(HGLOBAL& kept, HGLOBAL block) {
  // A dialog may hand back the very handle it was given; freeing that one would leave kept
  // pointing at released memory. A null block just frees and forgets.
  if (kept != nullptr && kept != block) GlobalFree(kept);
  kept = block;
}

bool printer_known() {
  return prt_current_printer_info.devmode_handle != nullptr && prt_current_printer_info.devnames_handle != nullptr;
}

// Returns its argument unchanged when a device mode is held. The getters below pass the module's
// own buffers, so a caller who needs a name beyond the next printer change must copy it.
const char* name_or_error(const char* name) {
  if (prt_current_printer_info.devmode_handle == nullptr) {
    report(kNoDevMode);
    return nullptr;
  }
  return name;
}

void register_template(HINSTANCE instance) {
  // The template is registered once per instance; later jobs find it and stop here.
  if (FindResource(instance, kAbortTemplate, RT_DIALOG) != nullptr) return;
  MwRegisterDialog(instance, kAbortTemplate,
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 180, 64, "Printing"},
                   {{"STATIC", "Printing", -1, SS_CENTER, 6, 6, 168, 9},
                    {"STATIC", "", kDocumentText, SS_CENTER | SS_NOPREFIX, 6, 18, 168, 9},
                    {"BUTTON", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 40, 42, 14}});
}

// Falls back to the module's own instance when prt_qls_init was given none or has not run.
HINSTANCE instance() { return prt_instance != nullptr ? prt_instance : MwModuleInstance("prt"); }

// An upper-case copy of a caller's text (null is empty).
std::string upper_copy(const char* text) {
  std::string upper = text != nullptr ? text : "";
  // toupper takes only unsigned char values and EOF. Where char is signed, byte 0xE9 would arrive
  // as -23 without the inner cast.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// qls-string-table: module=55
const MwStringEntry kPrtStrings[] = {
    {0, "Printing"},
    {1, "PRT"},
    {2, "\1SPRT2\2No printer is installed: install one, then print again"},
    {3, "\1IPRT3\2The printer's settings were asked for before any printer was known"},
    {4, "\1SPRT4\2The print job could not be started"},
    {5, "\1SPRT5\2Printing stopped: the disk is full"},
    {6, "\1SPRT6\2Printing stopped: the printer ran out of memory"},
};

void register_strings() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterStringTable(MwModuleInstance("prt"), kPrtStrings);
}

}  // namespace

// --- Module -----------------------------------------------------------------------------------

int prt_DllEntry() { return 1; }

int prt_qls_attributes(mapp_attrib_rec* record) {
  // 55 is 0x37, the second byte of the message ids above, so the two must change together.
  ge_fill_library_attributes(record, 55, 0x8000, 0x8000, "prt");
  return 1;
}

int prt_qls_init(HWND frame, HWND, HINSTANCE module_instance) {
  register_strings();
  prt_mdi_frame_window = frame;
  prt_instance = module_instance;
  prt_print_init();
  return 1;
}

int prt_qls_exit() {
  prt_print_cleanup();
  return 1;
}

prt_print_dialog prt_set_print_dialog(prt_print_dialog dialog) {
  const prt_print_dialog previous = print_dialog;
  // Null selects the window layer, so print_dialog can be called without a test.
  print_dialog = dialog != nullptr ? dialog : window_layer_dialog;
  return previous;
}

// --- The current printer ------------------------------------------------------------------------

void prt_print_init() {
  PRINTDLG pd{};
  pd.lStructSize = kPrintDlgSize;
  // With PD_RETURNDEFAULT the dialog is not shown. Win32 requires both handles to be null on entry
  // for this flag, which the zeroed pd provides.
  pd.Flags = PD_RETURNDEFAULT;
  if (!print_dialog(&pd)) return;
  take_names(pd.hDevNames);
  keep(prt_current_printer_info.devmode_handle, pd.hDevMode);
  keep(prt_current_printer_info.devnames_handle, pd.hDevNames);
}

void prt_setup_printer(HWND owner) {
  // Without a printer the dialog has nothing to open on, and the user has already been told by
  // this call.
  if (!prt_is_printer_available()) return;
  PRINTDLG pd{};
  pd.lStructSize = kPrintDlgSize;
  pd.hwndOwner = owner;
  pd.Flags = PD_PRINTSETUP;
  pd.hDevMode = prt_current_printer_info.devmode_handle;
  pd.hDevNames = prt_current_printer_info.devnames_handle;
  // The names are reread only after a confirmed choice, so a cancel leaves the three strings as
  // they were.
  if (print_dialog(&pd)) take_names(pd.hDevNames);
  keep(prt_current_printer_info.devmode_handle, pd.hDevMode);
  keep(prt_current_printer_info.devnames_handle, pd.hDevNames);
}

int prt_is_printer_available() {
  if (printer_known()) return 1;
  // The default printer is asked for again on each call that finds none, so one installed while
  // the program runs is picked up without a restart.
  prt_print_init();
  if (printer_known()) return 1;
  report(kNoPrinter);
  return 0;
}

const char* prt_get_current_printer_driver() { return name_or_error(prt_current_printer_info.driver); }
const char* prt_get_current_printer_type() { return name_or_error(prt_current_printer_info.device); }
const char* prt_get_current_printer_port() { return name_or_error(prt_current_printer_info.port); }

void prt_get_current_printer_devmode(void* buffer) {
  // The empty string only serves to run the check and its report. buffer must have room for
  // kPublicDevMode bytes; driver-private data after them is not copied.
  if (name_or_error("") == nullptr || buffer == nullptr) return;
  const void* devmode = GlobalLock(prt_current_printer_info.devmode_handle);
  if (devmode != nullptr) std::memcpy(buffer, devmode, kPublicDevMode);
  GlobalUnlock(prt_current_printer_info.devmode_handle);
}

// A second call finds null handles and does nothing. Afterwards printer_known is false, so the
// next availability check asks for the default printer afresh.
void prt_print_cleanup() {
  keep(prt_current_printer_info.devmode_handle, nullptr);
  keep(prt_current_printer_info.devnames_handle, nullptr);
}

// --- The print-cancel dialog ----------------------------------------------------------------------

void prt_setup_abort_print(HDC dc) {
  Escape(dc, SETABORTPROC, 0, reinterpret_cast<LPCSTR>(prt_print_abort_proc), nullptr);
  // A flag left at 1 by a cancelled job would make the abort procedure stop this one at its first
  // call.
  prt_print_abort = 0;
  ++print_jobs;
}

int prt_get_print_job_count() { return print_jobs; }

void prt_display_print_abort_dlg(HWND owner, const char* document) {
  register_template(instance());
  prt_print_abort_dlg_hwnd = CreateDialogParam(instance(), kAbortTemplate, owner, prt_print_abort_dlg, 0);
  // The caller's name is shown upper-cased in a copy of its own.
  const std::string upper = upper_copy(document);
  if (prt_print_abort_dlg_hwnd != nullptr) {
    SetDlgItemText(prt_print_abort_dlg_hwnd, kDocumentText, upper.c_str());
    ShowWindow(prt_print_abort_dlg_hwnd, SW_SHOWNORMAL);
    UpdateWindow(prt_print_abort_dlg_hwnd);
  }
  // Keeps the user from changing the program's state while pages are drawn. The cancel branch of
  // the dialog procedure or prt_end_abort_print undoes it.
  if (prt_mdi_frame_window != nullptr) EnableWindow(prt_mdi_frame_window, FALSE);
}

std::intptr_t prt_print_abort_dlg(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    // Close is greyed because the procedure below handles no close message; a job is cancelled
    // through WM_COMMAND.
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED);
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    return TRUE;
  }
  // The id is not looked at: the template has a single button, and Esc reaches a dialog as
  // IDCANCEL too.
  if (message == WM_COMMAND) {
    prt_print_abort = 1;
    // The frame is enabled before the dialog goes. With a disabled owner, Windows would activate
    // some other program's window when the dialog is destroyed.
    if (prt_mdi_frame_window != nullptr) EnableWindow(prt_mdi_frame_window, TRUE);
    DestroyWindow(dialog);
    // A cleared handle stops the abort procedure from offering messages to a destroyed window.
    if (dialog == prt_print_abort_dlg_hwnd) prt_print_abort_dlg_hwnd = nullptr;
    return FALSE;
  }
  return FALSE;
}

BOOL prt_print_abort_proc(HDC, int) {
  MSG msg;
  // PeekMessage does not wait, so printing continues once the queue is empty. The flag is tested
  // each round because a message dispatched in the loop may be the cancel itself.
  while (prt_print_abort == 0 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // IsDialogMessage gives the modeless dialog its Tab, Enter and Esc handling; what it does not
    // take goes the normal way.
    if (prt_print_abort_dlg_hwnd == nullptr || !IsDialogMessage(prt_print_abort_dlg_hwnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return prt_print_abort == 0 ? TRUE : FALSE;
}

int prt_get_print_abort_status() { return prt_print_abort; }

HWND prt_get_print_abort_dialog() { return prt_print_abort_dlg_hwnd; }

void prt_end_abort_print(HWND owner, HDC, int) {
  // After a cancel the dialog is already destroyed and the frame enabled, so only the repaint and
  // the focus below remain.
  if (prt_print_abort == 0) {
    if (prt_mdi_frame_window != nullptr) EnableWindow(prt_mdi_frame_window, TRUE);
    if (prt_print_abort_dlg_hwnd != nullptr) DestroyWindow(prt_print_abort_dlg_hwnd);
    prt_print_abort_dlg_hwnd = nullptr;
  }
  if (prt_mdi_frame_window != nullptr) UpdateWindow(prt_mdi_frame_window);
  if (owner != nullptr) SetFocus(owner);
}

// --- The page header ----------------------------------------------------------------------------

void prt_get_page_header_string(char* buffer, const char* file_name, int page) {
  if (buffer == nullptr) return;
  // Date and time come from a single clock reading, so they agree even when midnight passes in
  // between.
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  char date[16] = "", time[16] = "";
  std::strftime(date, sizeof date, "%m/%d/%y", &parts);
  std::strftime(time, sizeof time, "%H:%M:%S", &parts);
  // The fixed parts take at most 60 characters; the name gets the rest.
  const std::string upper = upper_copy(file_name).substr(0, PRT_HEADER_SIZE - 61);
  const std::string header = std::string(kProgram) + " " + kVersion + "   File: " + upper + "   Date: " + date + " " +
                             time + "   Page: " + std::to_string(static_cast<std::int16_t>(page));
  ge_strncpy(buffer, header.c_str(), PRT_HEADER_SIZE);
}

std::uint32_t prt_draw_page_header(HDC dc, int x, int y, const char* file_name, int page) {
  char text[PRT_HEADER_SIZE] = "";
  prt_get_page_header_string(text, file_name, page);
  const auto length = static_cast<int>(std::strlen(text));
  TextOut(dc, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), text, length);
  SIZE size{};
  GetTextExtentPoint(dc, text, length, &size);
  // For a text 900 wide and 14 high the result is 14 * 65536 + 900 = 918404. Each part is cut to
  // 16 bits first so that neither spills into the other.
  return (static_cast<std::uint32_t>(size.cx) & 0xFFFF) | (static_cast<std::uint32_t>(size.cy) & 0xFFFF) << 16;
}

// --- Errors --------------------------------------------------------------------------------------

int prt_process_print_errors(int code, int start_failed) {
  // A failed start takes precedence: the code is then not examined, and just one box appears.
  if (start_failed) {
    report(kJobNotStarted);
  } else if ((code & SP_NOTREPORTED) != 0) {
    // Other unreported codes, such as SP_ERROR, pass without a box; the caller still gets them
    // back.
    if (code == SP_OUTOFDISK) report(kOutOfDisk);
    else if (code == SP_OUTOFMEMORY) report(kOutOfMemory);
  }
  return code;
}
