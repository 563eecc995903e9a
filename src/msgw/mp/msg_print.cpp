// Printing the message list on the current printer: the print dialog (copies
// and page headers) and the print run, each message word-wrapped to the page
// width; a message that does not fit on the rest of a page starts the next.

#include <algorithm>
#include <cstring>
#include <string>

#include "genlib/ge_module.h"
#include "genlib/ge_ui.h"
#include "msgw/msg_internal.h"
#include "prtw/prt.h"
#include "msgw/mp/msg_window.h"
#include "mw/mw_windows.h"

namespace {

// Prints a message list through one printer device context per run and supplies the dialogs that
// go with it. The print command asks for a number of copies and repeats the whole run that often.
// Within a run a single page-state record travels through the header, measuring, drawing and
// page-ending steps, so text is placed below whatever was drawn last. Page breaks are decided by
// measuring a message before drawing it. The header choice is shared: the dialog sets it and each
// run reads it. The dialog templates have to be registered before either dialog is opened by name.
constexpr msg_id kPrinterSettingsFailed = 0x53020005;  // S/2/5
constexpr const char* kDocument = "Messages";
constexpr UINT kMeasure = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP | DT_EXTERNALLEADING | DT_NOPREFIX;
// The same flags as for measuring, minus the one that suppresses drawing, so the wrapped lines
// drawn take exactly the height that was measured.
constexpr UINT kDraw = kMeasure & ~DT_CALCRECT;

constexpr int kCopiesField = 110;
constexpr int kPrinterText = 112;
constexpr int kHeadersBox = 108;

// Tries the current printer with its stored settings first. If that yields no device context, the
// user is told and the driver's own defaults are used. The second attempt can also return null, so
// the caller has to check; it also owns the result and must delete it.
HDC make_printer_dc() {
  DEVMODE devmode{};
  prt_get_current_printer_devmode(&devmode);
  HDC dc = CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(),
                    &devmode);
  if (dc != nullptr) return dc;
  msg_msg(0, kPrinterSettingsFailed);
  return CreateDC(prt_get_current_printer_driver(), prt_get_current_printer_type(), prt_get_current_printer_port(),
                  nullptr);
}

// One print run's page state.
struct Run {
  // Borrowed from msg_print_messages, which creates and deletes it.
  HDC dc;
  int width;
  int height;
  int position = 0;
  int content_start = 0;  // below the page's header line
  int page = 1;
  // True until the page's header is drawn, so that header can be called before each message yet
  // prints once per page.
  bool page_begun = true;
};

// Draws text at the current position; the position moves below it.
void draw_block(Run& run, const std::string& text) {
  RECT r{0, run.position, run.width, run.height};
  DrawText(run.dc, text.c_str(), static_cast<int>(text.size()), &r, kDraw);
  // Starts with no height; DT_CALCRECT keeps the width for wrapping and pushes the bottom down to
  // the end of the last line.
  RECT measured{0, run.position, run.width, run.position};
  DrawText(run.dc, text.c_str(), static_cast<int>(text.size()), &measured, kMeasure);
  run.position = measured.bottom;
}

// With headers switched off nothing moves, and content_start stays at 0, the top of the page.
void header(Run& run) {
  if (!run.page_begun || !msg_print_headers) return;
  run.page_begun = false;
  char text[MSG_TEXT_SIZE];
  prt_get_page_header_string(text, kDocument, run.page);
  draw_block(run, text);
  run.content_start = run.position;
}

// Ends a page; false after the printing module reported a failure.
bool new_page(Run& run) {
  int result = Escape(run.dc, NEWFRAME, 0, nullptr, nullptr);
  if (result < 0) {
    prt_process_print_errors(result, 0);
    return false;
  }
  // The position must go back to the top together with content_start: their being equal is how
  // print_message recognises a page that holds no message yet.
  run.position = 0;
  run.content_start = 0;
  run.page_begun = true;
  ++run.page;
  return true;
}

// Prints one message, starting a new page when it does not fit on the rest
// of this one.  A message taller than a whole page is printed on a page of
// its own, cut at the page's bottom.
bool print_message(Run& run, const msg_error_msg* message) {
  const std::string text = msg_message_text(message);
  for (;;) {
    header(run);
    RECT measured{0, run.position, run.width, run.position};
    DrawText(run.dc, text.c_str(), static_cast<int>(text.size()), &measured, kMeasure);
    // Say the page is 3000 high, its header ends at 100 and the position is 2900. A message 200
    // high would end at 3100, so a new page starts and it is drawn from 100 to 300. The second
    // test ends the loop for a message that fits no page: on a fresh page it is drawn anyway,
    // where otherwise pages would be ejected forever.
    if (measured.bottom < run.height || run.position == run.content_start) {
      draw_block(run, text);
      return true;
    }
    if (!new_page(run)) return false;
  }
}

}  // namespace

// --- Print dialog ---------------------------------------------------------------------------------------------

void msg_process_idm_print(HWND window, msg_error_msg* first) {
  if (!prt_is_printer_available()) return;
  const int copies = ge_dialog_box(msg_mp.instance, "MSG_PRINT", msg_mp.frame, msg_print_dialog_procedure);
  // Each copy is a print job of its own, with page numbers starting at 1 again. A result of 0 or
  // below from the dialog prints nothing.
  for (int i = 0; i < copies; ++i) msg_print_messages(window, first);
}

std::intptr_t msg_print_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      ge_dlg_center_window(dialog);
      SetDlgItemInt(dialog, kCopiesField, 1, FALSE);
      std::string printer = std::string(prt_get_current_printer_type()) + " on " + prt_get_current_printer_port();
      SetDlgItemText(dialog, kPrinterText, printer.c_str());
      CheckDlgButton(dialog, kHeadersBox, msg_print_headers ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: {
          BOOL ok = FALSE;
          UINT copies = GetDlgItemInt(dialog, kCopiesField, &ok, FALSE);
          // The dialog's result is the number of copies: 5000 becomes 999, while an empty or
          // non-numeric field gives 0, the same as Cancel.
          EndDialog(dialog, ok ? static_cast<int>(std::min<UINT>(copies, 999)) : 0);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case kHeadersBox:
          // Goes straight into the shared setting at the click; OK only has to deliver the copies.
          if (HIWORD(wparam) == BN_CLICKED) msg_print_headers = IsDlgButtonChecked(dialog, kHeadersBox) == BST_CHECKED;
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

// --- One print run ---------------------------------------------------------------------------------------------------

int msg_print_messages(HWND window, msg_error_msg* first) {
  if (!prt_is_printer_available()) return 0;
  HDC dc = make_printer_dc();
  if (dc == nullptr) return 0;
  Run run{dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
  prt_setup_abort_print(dc);
  prt_display_print_abort_dlg(window, kDocument);
  // The length counts the terminating null: 9 for "Messages".
  int started = Escape(dc, STARTDOC, static_cast<int>(std::strlen(kDocument) + 1), kDocument, nullptr);
  if (started < 0) {
    prt_process_print_errors(started, 1);
    prt_end_abort_print(window, dc, 0);
    DeleteDC(dc);
    return 0;
  }
  bool printed = true;
  // Stops at the first message whose page change failed; new_page has by then reported the error,
  // so the code below only closes the run.
  for (const msg_error_msg* message = first; message != nullptr && printed; message = message->next) {
    printed = print_message(run, message);
  }
  int result = 0;
  if (!printed) {
    prt_end_abort_print(window, dc, 0);
  } else if (!prt_get_print_abort_status()) {
    // The last page is still open after the loop and has to be ended before the document is; only
    // when both steps are reached does the run count as printed.
    if (new_page(run)) {
      Escape(dc, ENDDOC, 0, nullptr, nullptr);
      prt_end_abort_print(window, dc, 1);
      result = 1;
    } else {
      prt_end_abort_print(window, dc, 0);
    }
  }
  if (result == 0) Escape(dc, ABORTDOC, 0, nullptr, nullptr);  // no half-written file stays behind
  DeleteDC(dc);
  return result;
}

// --- Dialog templates ----------------------------------------------------------------------------------------------------

void msg_register_dialogs(HINSTANCE instance) {
  // Both templates are registered together, so finding the first stands for both and a repeated
  // call does nothing.
  if (FindResource(instance, "MSG_PRINT", RT_DIALOG) != nullptr) return;
  MwRegisterDialog(instance, "MSG_PRINT",
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 200, 86,
                                 "Print Messages"},
                   {{"STATIC", "Printer:", -1, SS_LEFT, 8, 8, 40, 9},
                    {"STATIC", "", kPrinterText, SS_LEFT | SS_NOPREFIX, 50, 8, 142, 9},
                    {"STATIC", "&Copies:", -1, SS_LEFT, 8, 26, 40, 9},
                    {"EDIT", "1", kCopiesField, WS_BORDER | WS_TABSTOP, 50, 24, 30, 12},
                    {"BUTTON", "Print Page &Headers", kHeadersBox, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 44, 120, 12},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 96, 64, 44, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 148, 64, 44, 14}});
  // The ids 119 and 103 must match kProjectText and kSourceList in msg_restore_dlg.cpp, whose
  // dialog procedure fills these controls.
  MwRegisterDialog(instance, "MSG_RESTORE_DLG",
                   MwDlgTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, 0, 0, 220, 130,
                                 "Select Messages"},
                   {{"STATIC", "Project:", -1, SS_LEFT, 8, 8, 40, 9},
                    {"STATIC", "", 119, SS_LEFT | SS_NOPREFIX, 50, 8, 162, 9},
                    {"STATIC", "&Messages of:", -1, SS_LEFT, 8, 24, 100, 9},
                    {"LISTBOX", "", 103, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 8, 34, 150, 88},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 166, 34, 46, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 166, 52, 46, 14}});
}
