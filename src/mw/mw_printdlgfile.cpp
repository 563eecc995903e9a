// The output-file dialog behind the print dialogs' Browse... button: a file
// name and a listing of the PDF files and folders of one folder.  Listing a
// folder makes it current while the dialog runs; the program's current
// directory is given back afterwards.
#include <filesystem>
#include <string>
#include <vector>

#include "mw/mw_dlg.h"
#include "mw/mw_win.h"
#include "mw/mw_printdlg_internal.h"

namespace mw {
namespace {

constexpr int kName = 1130, kList = 1131, kFolder = 1132;
constexpr const char* kTemplate = "MwPrintFileDlg";
constexpr const char* kResultProp = "MwPrintFile";

void registerTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  MwRegisterDialog(printDialogInstance(), kTemplate,
                   {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 212, 140, "Output File"},
                   {{"STATIC", "File &name:", -1, SS_LEFT, 6, 8, 40, 8},
                    {"EDIT", "", kName, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 50, 6, 156, 12},
                    {"STATIC", "", kFolder, SS_LEFT | SS_NOPREFIX, 6, 22, 200, 8},
                    {"LISTBOX", "", kList, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT | WS_TABSTOP, 6, 34, 200, 80},
                    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 100, 120, 50, 14},
                    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 156, 120, 50, 14}});
}

// Lists a folder's PDF files and subfolders (and makes it current).
bool listFolder(HWND dlg, const std::string& folder) {
  std::string pattern = (folder.empty() ? std::string(".") : folder) + "/*.pdf";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return DlgDirList(dlg, buf.data(), kList, kFolder, DDL_DIRECTORY) != 0;
}

std::string nameText(HWND dlg) {
  char buf[1024] = "";
  GetDlgItemText(dlg, kName, buf, sizeof buf);
  return buf;
}

void pickEntry(HWND dlg, bool open) {
  char entry[512];
  if (DlgDirSelectEx(dlg, entry, sizeof entry, kList)) {  // a folder
    if (open) listFolder(dlg, entry);
    return;
  }
  if (!entry[0]) return;
  SetDlgItemText(dlg, kName, entry);
  if (open) PostMessage(dlg, WM_COMMAND, IDOK, 0);
}

void confirm(HWND dlg) {
  std::string name = nameText(dlg);
  if (name.empty()) return;
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    listFolder(dlg, name);
    SetDlgItemText(dlg, kName, "");
    return;
  }
  *static_cast<std::string*>(GetProp(dlg, kResultProp)) = std::filesystem::absolute(name, ec).string();
  EndDialog(dlg, IDOK);
}

std::intptr_t fileDialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetProp(dlg, kResultProp, reinterpret_cast<HANDLE>(lp));
      std::filesystem::path start(*reinterpret_cast<std::string*>(lp));
      std::error_code ec;
      bool inFolder = start.has_parent_path() && std::filesystem::is_directory(start.parent_path(), ec);
      if (!inFolder || !listFolder(dlg, start.parent_path().string())) listFolder(dlg, ".");
      SetDlgItemText(dlg, kName, start.filename().string().c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) confirm(dlg);
      else if (LOWORD(wp) == IDCANCEL) EndDialog(dlg, IDCANCEL);
      else if (LOWORD(wp) == kList && (HIWORD(wp) == LBN_SELCHANGE || HIWORD(wp) == LBN_DBLCLK))
        pickEntry(dlg, HIWORD(wp) == LBN_DBLCLK);
      return TRUE;
    case WM_DESTROY: RemoveProp(dlg, kResultProp); return FALSE;
    default: return FALSE;
  }
}

}  // namespace

bool browseOutputFile(HWND owner, std::string& path) {
  registerTemplate();
  std::error_code ec;
  std::filesystem::path cwd = std::filesystem::current_path(ec);
  std::string result = path;
  int r = DialogBoxParam(printDialogInstance(), kTemplate, owner, fileDialogProc, reinterpret_cast<LPARAM>(&result));
  if (!cwd.empty()) std::filesystem::current_path(cwd, ec);
  if (r != IDOK) return false;
  path = result;
  return true;
}

}  // namespace mw
