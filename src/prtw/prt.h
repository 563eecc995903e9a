// The printing services every printing tool shares: the program's one
// current printer (the default printer, or the one chosen in Print Setup),
// the modeless print-cancel dialog with its abort procedure, the standard
// page header and the reports of spooler errors.  The tools lay out and draw
// their pages themselves, in this order: prt_is_printer_available; a device
// context from the current names and device mode; prt_setup_abort_print and
// prt_display_print_abort_dlg; STARTDOC (a failure: prt_process_print_errors
// with start_failed, prt_end_abort_print); per page the header and the
// contents, NEWFRAME; ENDDOC unless cancelled; prt_end_abort_print.
#pragma once

#include <cstdint>

#include "genlib/ge_module.h"
#include "mw/mw_types.h"

struct PRINTDLG;

// Module entry points (module 55, a library module).
int prt_DllEntry();
int prt_qls_attributes(mapp_attrib_rec* record);
int prt_qls_init(HWND frame, HWND client, HINSTANCE instance);
int prt_qls_exit();

// --- The current printer -----------------------------------------------------------------

// Asks for the default printer; nothing changes when there is none.
void prt_print_init();
// Print Setup: opens on the current printer; a confirmed choice becomes it.
void prt_setup_printer(HWND owner);
// 1 when a printer is known (asking for the default one again first); else
// the box "no printer" and 0.
int prt_is_printer_available();
// The names of the current printer; null after an internal error when none
// is known.
const char* prt_get_current_printer_driver();
const char* prt_get_current_printer_type();
const char* prt_get_current_printer_port();
// Copies the public part of the current DEVMODE (124 bytes) into buffer.
void prt_get_current_printer_devmode(void* buffer);
// Frees the printer's blocks (module exit).
void prt_print_cleanup();
// The print dialog the module calls (tests put one of their own; null
// restores the window layer's); returns the previous one.
using prt_print_dialog = int (*)(PRINTDLG* pd);
prt_print_dialog prt_set_print_dialog(prt_print_dialog dialog);

// --- The print-cancel dialog ------------------------------------------------------------------

// Installs the abort procedure on dc and clears the cancel flag; before
// prt_display_print_abort_dlg.
void prt_setup_abort_print(HDC dc);
// Shows the document name in upper case in the modeless dialog "AbortDlg"
// and disables the frame window.  The caller's text is left as it is.
void prt_display_print_abort_dlg(HWND owner, const char* document);
std::intptr_t prt_print_abort_dlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Keeps the dialog alive while a page prints; FALSE once cancelled.
BOOL prt_print_abort_proc(HDC dc, int code);
int prt_get_print_abort_status();
// Ends the job's cancel state: the dialog goes (unless cancelled already),
// the frame is enabled and the focus goes back to owner.
void prt_end_abort_print(HWND owner, HDC dc, int done);
// The number of jobs begun in this run (prt_setup_abort_print calls).
int prt_get_print_job_count();
// The dialog of the job now printing, null when none.
HWND prt_get_print_abort_dialog();

// --- The page header ---------------------------------------------------------------------------

// Characters a header takes at most, with its terminator; a longer file
// name is cut so that the header fits.
inline constexpr int PRT_HEADER_SIZE = 256;
// "Quellis 6.2   File: NAME   Date: mm/dd/yy hh:mm:ss   Page: n" into
// buffer (PRT_HEADER_SIZE characters); the name in upper case, the page a
// 16-bit number.
void prt_get_page_header_string(char* buffer, const char* file_name, int page);
// Draws the header at (x, y) with the DC's font; its extent, the width in
// the low and the height in the high 16 bits.
std::uint32_t prt_draw_page_header(HDC dc, int x, int y, const char* file_name, int page);

// --- Errors ------------------------------------------------------------------------------------

// Reports a job that could not start, or a spooler error the spooler did
// not report itself (out of disk space, out of memory); returns code.
int prt_process_print_errors(int code, int start_failed);
