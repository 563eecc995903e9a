// Services of other subsystems that the Message Processor uses: the help
// module and the printing module.  Until those modules are built,
// msg_unbuilt_hlp.cpp and msg_unbuilt_prt.cpp answer for them (the help
// request reports that help is not available; printing goes to the window
// layer's printer); their own definitions replace these.
#pragma once

#include "mw/mw_types.h"

// Help module: shows a help topic.
void hlp_display_help_topic(const char* topic);
// Sets the help topic of the dialog box being opened; null clears it.
void hlp_set_msg_name_for_dialog_box(const char* name);

// Printing module.
// Non-zero when a current printer is known (the default one is asked for
// when none is known yet).
int prt_is_printer_available();
const char* prt_get_current_printer_driver();
const char* prt_get_current_printer_type();
const char* prt_get_current_printer_port();
// Copies the current printer's device settings (a DEVMODE) into buffer.
void prt_get_current_printer_devmode(void* buffer);
// The printer set-up dialog for owner.
void prt_setup_printer(HWND owner);
// Installs the cancel procedure on a printer device context.
void prt_setup_abort_print(HDC dc);
// Shows the cancel state for a document and disables the frame.
void prt_display_print_abort_dlg(HWND owner, const char* name);
// Ends the cancel state; the focus goes back to window.
void prt_end_abort_print(HWND window, HDC dc, int completed);
// Non-zero after the user cancelled.
int prt_get_print_abort_status();
// "Quellis <version>   File: <NAME>   Date: <date> <time>   Page: <page>".
void prt_get_page_header_string(char* buffer, const char* name, int page);
// Reports a failed start (starting) or an out-of-disk or out-of-memory
// result; returns result.
int prt_process_print_errors(int result, int starting);
