// The print dialog "WPR": the printer, the range (typed or the whole
// file), pages across and down, copies, the names on every page and the
// page header; OK checks the choices and prints.

#include <cstdio>
#include <cstdlib>

#include "cprw/wpr_internal.h"
#include "bigmaths/bm_bigmaths.h"
#include "genlib/ge_ui.h"
#include "mw/mw_dlg.h"
#include "prtw/prt.h"

namespace {

constexpr int kPrinterText = 128;
constexpr int kFrom = 105, kTo = 106;
// The two ids must stay adjacent and in this order: CheckRadioButton takes them as a range, clears
// it and checks one.
constexpr int kTypedRange = 124, kWholeFile = 125;
constexpr int kAcross = 114, kDown = 115, kCopiesField = 117;
constexpr int kNamesEveryPage = 129, kHeader = 130;
constexpr int kOk = 1, kCancel = 2;

// Registers the dialog template once: when FindResource already finds "WPR" under the instance,
// nothing is added. The instance normally comes from wpr_qls_init, and the module's own is looked
// up only when that left it null.
void register_template() {
  if (wpr.dlg_instance == nullptr) wpr.dlg_instance = MwModuleInstance("wpr");
  if (FindResource(wpr.dlg_instance, "WPR", RT_DIALOG) != nullptr) return;
  constexpr DWORD kModal = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  constexpr DWORD kField = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  // Neither the radio buttons nor the check boxes are of the automatic kind, so a click alone
  // changes nothing on screen. dialog_proc has to set their state itself for each click.
  constexpr DWORD kRadio = BS_RADIOBUTTON | WS_TABSTOP;
  constexpr DWORD kCheck = BS_CHECKBOX | WS_TABSTOP;
  MwRegisterDialog(wpr.dlg_instance, "WPR", {kModal, 0, 0, 230, 150, "Print"},
                   {{"STATIC", "", kPrinterText, SS_LEFT, 8, 6, 214, 10},
                    {"BUTTON", "&Time Range:", kTypedRange, kRadio | WS_GROUP, 8, 22, 70, 10},
                    {"STATIC", "&From:", -1, SS_LEFT, 20, 36, 24, 10},
                    {"EDIT", "", kFrom, kField, 46, 34, 60, 12},
                    {"STATIC", "T&o:", -1, SS_LEFT, 112, 36, 16, 10},
                    {"EDIT", "", kTo, kField, 130, 34, 60, 12},
                    {"BUTTON", "&Entire File", kWholeFile, kRadio, 8, 52, 70, 10},
                    {"STATIC", "Pages &Across:", -1, SS_LEFT, 8, 70, 60, 10},
                    {"EDIT", "", kAcross, kField | WS_GROUP, 70, 68, 30, 12},
                    {"STATIC", "Pages &Down:", -1, SS_LEFT, 8, 86, 60, 10},
                    {"EDIT", "", kDown, kField, 70, 84, 30, 12},
                    {"STATIC", "&Copies:", -1, SS_LEFT, 8, 102, 60, 10},
                    {"EDIT", "", kCopiesField, kField, 70, 100, 30, 12},
                    {"BUTTON", "&Names on Every Page", kNamesEveryPage, kCheck, 112, 70, 110, 10},
                    {"BUTTON", "Page &Header", kHeader, kCheck, 112, 86, 110, 10},
                    {"BUTTON", "OK", kOk, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 116, 128, 50, 14},
                    {"BUTTON", "Cancel", kCancel, BS_PUSHBUTTON | WS_TABSTOP, 172, 128, 50, 14}});
}

// Reads a whole decimal number from an edit field. An empty field, or text after the digits as in
// "3x", gives -1, which lies below every lower limit in wpr_check_entry, so bad text is refused
// with the same message as a number out of range.
int number(HWND dialog, int id) {
  char text[32] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') return -1;
  return static_cast<int>(n);
}

// Parses the field's time text into three words, lowest first, and joins them into one 48-bit
// value: words 5, 1, 0 make 5 + 65536 = 65541. When the text is no time it answers false and
// leaves *t as it was.
bool time_of(HWND dialog, int id, sca_time* t) {
  char text[40] = "";
  GetDlgItemText(dialog, id, text, 32);
  bm_word words[BM_TIME_WORDS] = {};
  if (!bm_time_to_48(text, words)) return false;
  *t = words[0] | (sca_time{words[1]} << 16) | (sca_time{words[2]} << 32);
  return true;
}

void toggle(HWND dialog, int id) {
  CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

// Collects the fields without judging them; the answer is 1 whatever they hold, and
// wpr_check_entry decides.
bool read_entry(HWND dialog, wpr_dialogue_entry* e) {
  e->copies = number(dialog, kCopiesField);
  e->pages_across = number(dialog, kAcross);
  e->pages_down = number(dialog, kDown);
  e->names_every_page = IsDlgButtonChecked(dialog, kNamesEveryPage) == BST_CHECKED ? 1 : 0;
  e->header = IsDlgButtonChecked(dialog, kHeader) == BST_CHECKED ? 1 : 0;
  e->range_chosen = IsDlgButtonChecked(dialog, kTypedRange) == BST_CHECKED ? 1 : 0;
  e->from = e->to = 0;
  // A time that can't be parsed makes the range empty (to equal to from), which wpr_check_entry
  // refuses with message 2. No separate error path is needed for bad time text.
  if (e->range_chosen && (!time_of(dialog, kFrom, &e->from) || !time_of(dialog, kTo, &e->to))) e->to = e->from;
  return true;
}

// Answers 1 for a message it has handled and 0 for the rest. The dialog ends with 1 only after OK
// with accepted choices, and with 0 on Cancel; wpr_main prints on 1 alone.
std::intptr_t dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      ge_dlg_center_window(dialog);
      char printer[512];
      std::snprintf(printer, sizeof printer, "%s on %s", prt_get_current_printer_type(), prt_get_current_printer_port());
      SetDlgItemText(dialog, kPrinterText, printer);
      SetDlgItemText(dialog, kFrom, wpr_time_text(wpr.range_start).c_str());
      SetDlgItemText(dialog, kTo, wpr_time_text(wpr.range_end).c_str());
      for (int id : {kAcross, kDown, kCopiesField}) SetDlgItemText(dialog, id, "1");
      CheckDlgButton(dialog, kNamesEveryPage, BST_CHECKED);
      CheckDlgButton(dialog, kHeader, BST_CHECKED);
      // This has to come after the From and To texts are set: filling a single-line edit field
      // sends EN_CHANGE, and the handler below answers that by selecting the typed range. Done
      // earlier, the dialog would open with the wrong button checked.
      CheckRadioButton(dialog, kTypedRange, kWholeFile, kWholeFile);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      // Typing in either time field selects the typed range, so that the user's times aren't
      // ignored because Entire File was still checked.
      if ((id == kFrom || id == kTo) && HIWORD(wparam) == EN_CHANGE) {
        CheckRadioButton(dialog, kTypedRange, kWholeFile, kTypedRange);
        return 1;
      }
      switch (id) {
        case kTypedRange:
        case kWholeFile: CheckRadioButton(dialog, kTypedRange, kWholeFile, id); return 1;
        case kNamesEveryPage:
        case kHeader: toggle(dialog, id); return 1;
        case kCancel: EndDialog(dialog, 0); return 1;
        case kOk: {
          wpr_dialogue_entry e;
          read_entry(dialog, &e);
          const int refused = wpr_check_entry(e, wpr.file_start, wpr.file_end);
          // A refused choice is reported and the dialog stays open with its fields as typed, so
          // the user can correct them.
          if (refused != 0) {
            wpr_report_check(refused, wpr.file_start, wpr.file_end);
            return 1;
          }
          // The choices outlive the dialog only through wpr.entry; they must be stored here for
          // wpr_main to hand them to wpr_print.
          wpr.entry = e;
          EndDialog(dialog, 1);
          return 1;
        }
        default: return 0;
      }
    }
    default: return 0;
  }
}

}  // namespace

// Both start and end are read without a test, so they must point to times; they only fill the From
// and To fields. The answer is 1 even when the file can't be read, the user cancels or the job
// fails.
int wpr_main(HWND window, sca_handle scf_handle, const char* file_name, int display_rows, const sca_time* start,
             const sca_time* end) {
  wpr_register_strings();
  register_template();
  // The file's times must be known before the dialog opens: OK checks the range against them, and
  // wpr_print takes them as the range for Entire File.
  if (!wpr_read_file_times(scf_handle)) return 1;
  wpr.range_start = *start;
  wpr.range_end = *end;
  if (ge_dialog_box(wpr.dlg_instance, "WPR", window, dialog_proc) == 1)
    wpr_print(window, scf_handle, file_name, display_rows, wpr.entry);
  return 1;
}
