// The print dialogs' windows, shared by PrintDlg and the dialog procedures.
#pragma once

#include <string>

#include "mw/mw_print.h"

namespace mw {

// What the dialog shows and, after OK, what the user chose.
struct PrintChoice {
  bool setup = false;   // the print-setup dialog rather than the print dialog
  DEVMODE devmode{};    // paper and orientation
  std::string port;     // the output file, "FILE:" for a file named after the document
  DWORD flags = 0;      // PD_PAGENUMS / PD_SELECTION (and PD_NO* to disable them)
  WORD copies = 1;
  WORD fromPage = 0, toPage = 0, minPage = 0, maxPage = 0;
};

// Runs the print or print-setup dialog; IDOK (choice updated), IDCANCEL, or
// -1 when the dialog could not run.
int runPrintDialog(HWND owner, PrintChoice& choice);

// Runs the output-file dialog over `path` (a directory listing of PDF files
// and folders); true with the chosen absolute path.
bool browseOutputFile(HWND owner, std::string& path);

// The layer's own instance, under which its dialog templates are registered.
HINSTANCE printDialogInstance();

}  // namespace mw
