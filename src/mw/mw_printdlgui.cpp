// The print and print-setup dialogs: templates and dialog procedures.
// Both name the printer and the output file (with Browse...); the print
// dialog adds the page range and the copies, the setup dialog the paper
// and the orientation.
#include <cstdio>
#include <filesystem>
#include <string>

#include "mw/mw_box.h"
#include "mw/mw_dlg.h"
#include "mw/mw_win.h"
#include "mw/mw_print_internal.h"
#include "mw/mw_printdlg_internal.h"

namespace mw {
namespace {

constexpr int kPrinter = 1100, kFile = 1101, kBrowse = 1102;
constexpr int kAll = 1110, kSelection = 1111, kPages = 1112, kFrom = 1113, kTo = 1114, kCopies = 1115;
constexpr int kPaper = 1120, kPortrait = 1121, kLandscape = 1122;
constexpr const char* kPrintName = "MwPrintDlg";
constexpr const char* kSetupName = "MwPrintSetupDlg";
constexpr const char* kChoiceProp = "MwPrintChoice";
constexpr WORD kMaxCopies = 9999;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD kTab = WS_TABSTOP;

// The rows every print dialog starts with: printer and output file.
constexpr MwDlgItem kHead[] = {
    {"STATIC", "Printer:", -1, SS_LEFT, 6, 8, 42, 8},
    {"STATIC", "PDF file", kPrinter, SS_LEFT, 52, 8, 160, 8},
    {"STATIC", "Output &file:", -1, SS_LEFT, 6, 24, 44, 8},
    {"EDIT", "", kFile, WS_BORDER | kTab | ES_AUTOHSCROLL, 52, 22, 110, 12},
    {"BUTTON", "&Browse...", kBrowse, BS_PUSHBUTTON | kTab, 166, 21, 48, 14},
};

constexpr MwDlgItem kPrintItems[] = {
    {"BUTTON", "Print range", -1, BS_GROUPBOX, 6, 40, 136, 56},
    {"BUTTON", "&All", kAll, BS_AUTORADIOBUTTON | WS_GROUP | kTab, 12, 52, 60, 10},
    {"BUTTON", "S&election", kSelection, BS_AUTORADIOBUTTON, 12, 64, 60, 10},
    {"BUTTON", "&Pages", kPages, BS_AUTORADIOBUTTON, 12, 78, 36, 10},
    {"STATIC", "&From:", -1, SS_LEFT, 50, 79, 20, 8},
    {"EDIT", "", kFrom, WS_BORDER | WS_GROUP | kTab, 70, 77, 24, 12},
    {"STATIC", "&To:", -1, SS_LEFT, 98, 79, 14, 8},
    {"EDIT", "", kTo, WS_BORDER | kTab, 112, 77, 24, 12},
    {"STATIC", "&Copies:", -1, SS_LEFT, 150, 52, 30, 8},
    {"EDIT", "", kCopies, WS_BORDER | WS_GROUP | kTab, 182, 50, 32, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | kTab, 110, 104, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | kTab, 164, 104, 50, 14},
};

constexpr MwDlgItem kSetupItems[] = {
    {"BUTTON", "Paper", -1, BS_GROUPBOX, 6, 40, 104, 40},
    {"STATIC", "&Size:", -1, SS_LEFT, 12, 56, 22, 8},
    {"COMBOBOX", "", kPaper, CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | kTab, 36, 54, 68, 60},
    {"BUTTON", "Orientation", -1, BS_GROUPBOX, 116, 40, 98, 40},
    {"BUTTON", "P&ortrait", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | kTab, 122, 52, 80, 10},
    {"BUTTON", "&Landscape", kLandscape, BS_AUTORADIOBUTTON, 122, 64, 80, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | kTab, 110, 88, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | kTab, 164, 88, 50, 14},
};

void registerTemplate(const char* name, const char* caption, short height, std::span<const MwDlgItem> tail) {
  std::vector<MwDlgItem> items(std::begin(kHead), std::end(kHead));
  items.insert(items.end(), tail.begin(), tail.end());
  MwRegisterDialog(printDialogInstance(), name, {kDialogStyle, 0, 0, 220, height, caption}, items);
}

void registerTemplates() {
  static bool done = false;
  if (done) return;
  done = true;
  registerTemplate(kPrintName, "Print", 124, kPrintItems);
  registerTemplate(kSetupName, "Print Setup", 108, kSetupItems);
}

PrintChoice& choiceOf(HWND dlg) { return *static_cast<PrintChoice*>(GetProp(dlg, kChoiceProp)); }

// ---- opening ---------------------------------------------------------------------------------
void initPrint(HWND dlg, const PrintChoice& c) {
  SetDlgItemInt(dlg, kCopies, c.copies, FALSE);
  SetDlgItemInt(dlg, kFrom, c.fromPage ? c.fromPage : std::max<WORD>(1, c.minPage), FALSE);
  SetDlgItemInt(dlg, kTo, c.toPage ? c.toPage : std::max<WORD>(1, c.maxPage), FALSE);
  int range = (c.flags & PD_PAGENUMS) ? kPages : (c.flags & PD_SELECTION) ? kSelection : kAll;
  CheckRadioButton(dlg, kAll, kPages, range);
  EnableWindow(GetDlgItem(dlg, kSelection), !(c.flags & PD_NOSELECTION));
  bool pages = !(c.flags & PD_NOPAGENUMS);
  for (int id : {kPages, kFrom, kTo}) EnableWindow(GetDlgItem(dlg, id), pages);
}

void initSetup(HWND dlg, const PrintChoice& c) {
  for (int i = 0; i < paperCount(); ++i) {
    SendDlgItemMessage(dlg, kPaper, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(paperAt(i).name));
    if (paperAt(i).code == c.devmode.dmPaperSize) SendDlgItemMessage(dlg, kPaper, CB_SETCURSEL, WPARAM(i), 0);
  }
  CheckRadioButton(dlg, kPortrait, kLandscape,
                   c.devmode.dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
}

// ---- OK ------------------------------------------------------------------------------------------
bool complain(HWND dlg, int focusId, const char* text) {
  MessageBox(dlg, text, "Print", MB_OK | MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dlg, focusId));
  return false;
}

std::string itemText(HWND dlg, int id) {
  char buf[1024] = "";
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

// The output file: empty for a file named after the document; otherwise its
// folder must exist and the name must not be a folder.
bool readFile(HWND dlg, PrintChoice& c) {
  std::string file = itemText(dlg, kFile);
  if (file.empty()) {
    c.port = kDefaultPort;
    return true;
  }
  std::error_code ec;
  std::filesystem::path p(file);
  std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(dir, ec) || std::filesystem::is_directory(p, ec))
    return complain(dlg, kFile, "The output file cannot be written there: its folder does not exist.");
  c.port = std::filesystem::absolute(p, ec).string();
  return true;
}

bool readPrint(HWND dlg, PrintChoice& c) {
  BOOL ok = FALSE;
  UINT copies = GetDlgItemInt(dlg, kCopies, &ok, FALSE);
  if (!ok || copies < 1 || copies > kMaxCopies) return complain(dlg, kCopies, "The number of copies must be 1 to 9999.");
  c.flags &= ~(PD_PAGENUMS | PD_SELECTION);
  if (IsDlgButtonChecked(dlg, kSelection)) c.flags |= PD_SELECTION;
  if (IsDlgButtonChecked(dlg, kPages)) {
    BOOL okFrom = FALSE, okTo = FALSE;
    UINT from = GetDlgItemInt(dlg, kFrom, &okFrom, FALSE), to = GetDlgItemInt(dlg, kTo, &okTo, FALSE);
    UINT lo = std::max<UINT>(1, c.minPage), hi = c.maxPage ? c.maxPage : 0xFFFF;
    if (!okFrom || !okTo || from < lo || to > hi || from > to) {
      char text[96];
      std::snprintf(text, sizeof text, "The pages must lie between %u and %u, the first not after the last.", lo, hi);
      return complain(dlg, kFrom, text);
    }
    c.flags |= PD_PAGENUMS;
    c.fromPage = WORD(from);
    c.toPage = WORD(to);
  }
  c.copies = WORD(copies);
  return true;
}

void readSetup(HWND dlg, PrintChoice& c) {
  LRESULT sel = SendDlgItemMessage(dlg, kPaper, CB_GETCURSEL, 0, 0);
  if (sel >= 0) {
    const Paper& p = paperAt(int(sel));
    c.devmode.dmPaperSize = p.code;
    c.devmode.dmPaperWidth = p.widthTenthMm;
    c.devmode.dmPaperLength = p.lengthTenthMm;
  }
  c.devmode.dmOrientation = IsDlgButtonChecked(dlg, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
}

void confirmDialog(HWND dlg) {
  PrintChoice& c = choiceOf(dlg);
  PrintChoice next = c;
  if (!readFile(dlg, next)) return;
  if (next.setup) readSetup(dlg, next);
  else if (!readPrint(dlg, next)) return;
  c = next;
  EndDialog(dlg, IDOK);
}

void browse(HWND dlg) {
  std::string path = itemText(dlg, kFile);
  if (browseOutputFile(dlg, path)) SetDlgItemText(dlg, kFile, path.c_str());
  SetFocus(GetDlgItem(dlg, kFile));
}

std::intptr_t printDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetProp(dlg, kChoiceProp, reinterpret_cast<HANDLE>(lp));
      PrintChoice& c = choiceOf(dlg);
      SendDlgItemMessage(dlg, kFile, EM_LIMITTEXT, 1000, 0);
      if (!defaultPort(c.port)) SetDlgItemText(dlg, kFile, c.port.c_str());
      c.setup ? initSetup(dlg, c) : initPrint(dlg, c);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: confirmDialog(dlg); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case kBrowse: browse(dlg); return TRUE;
        case kFrom:
        case kTo:  // typing a page number chooses the page range
          if (HIWORD(wp) == EN_CHANGE && GetFocus() == GetDlgItem(dlg, LOWORD(wp)))
            CheckRadioButton(dlg, kAll, kPages, kPages);
          return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY: RemoveProp(dlg, kChoiceProp); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

HINSTANCE printDialogInstance() {
  static int tag;
  return reinterpret_cast<HINSTANCE>(&tag);
}

int runPrintDialog(HWND owner, PrintChoice& choice) {
  registerTemplates();
  return DialogBoxParam(printDialogInstance(), choice.setup ? kSetupName : kPrintName, owner, printDialogProc,
                        reinterpret_cast<LPARAM>(&choice));
}

}  // namespace mw
