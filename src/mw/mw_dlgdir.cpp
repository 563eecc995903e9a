// Directory listings into dialog list boxes: DlgDirList and DlgDirSelectEx.
// Directories are shown as "[name]" and the one drive as "[-c-]".
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mw/mw_dlg.h"
#include "mw/mw_win.h"

namespace {

namespace fs = std::filesystem;

struct Split {
  std::string dir, pattern;
};

// "dir/pattern", "pattern" or "dir/" (pattern "*.*"); a path naming a directory lists it all.
Split splitPattern(const std::string& path) {
  std::error_code ec;
  if (path.empty()) return {".", "*"};
  if (fs::is_directory(path, ec)) return {path, "*"};
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1).empty() ? "*" : path.substr(slash + 1)};
}

bool matches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// Whether a file's attributes pass the DDL_* filter.
bool fileWanted(const fs::path& p, UINT type) {
  if (type & DDL_EXCLUSIVE) return (type & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)) != 0 &&
                                   ((type & DDL_READONLY) ? access(p.c_str(), W_OK) != 0 : true);
  bool hidden = p.filename().string().starts_with(".");
  return !hidden || (type & DDL_HIDDEN);
}

std::vector<std::string> listing(const Split& s, UINT type) {
  std::vector<std::string> files, dirs;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(s.dir, ec)) {
    std::string name = e.path().filename().string();
    if (e.is_directory(ec)) {
      if ((type & DDL_DIRECTORY) && !name.starts_with(".")) dirs.push_back("[" + name + "]");
    } else if (matches(s.pattern, name) && fileWanted(e.path(), type)) {
      files.push_back(name);
    }
  }
  std::sort(files.begin(), files.end());
  std::sort(dirs.begin(), dirs.end());
  if ((type & DDL_DIRECTORY) && fs::canonical(s.dir, ec) != fs::path("/")) dirs.insert(dirs.begin(), "[..]");
  std::vector<std::string> out = files;
  out.insert(out.end(), dirs.begin(), dirs.end());
  if (type & DDL_DRIVES) out.push_back("[-c-]");
  return out;
}

}  // namespace

int DlgDirList(HWND dlg, LPSTR path, int idList, int idStatic, UINT type) {
  std::string pattern = path ? path : "";
  Split s = splitPattern(pattern);
  std::error_code ec;
  if (!fs::is_directory(s.dir, ec) || chdir(s.dir.c_str()) != 0) return 0;
  if (path) std::strcpy(path, s.pattern.c_str());  // the pattern is never longer than the path given
  if (idList) {
    HWND list = GetDlgItem(dlg, idList);
    if (!list) return 0;
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : listing(Split{".", s.pattern}, type))
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  if (idStatic) {
    std::string cwd = fs::current_path(ec).string();
    SetDlgItemText(dlg, idStatic, cwd.c_str());
  }
  return 1;
}

BOOL DlgDirSelectEx(HWND dlg, LPSTR out, int size, int idList) {
  HWND list = GetDlgItem(dlg, idList);
  if (!list || !out || size <= 0) return FALSE;
  LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (sel < 0) {
    *out = 0;
    return FALSE;
  }
  LRESULT len = SendMessage(list, LB_GETTEXTLEN, WPARAM(sel), 0);
  if (len < 0) return FALSE;
  std::string text(size_t(len) + 1, '\0');
  SendMessage(list, LB_GETTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(size_t(len));
  std::string result = text;
  BOOL dir = FALSE;
  if (text.size() == 5 && text.starts_with("[-") && text.ends_with("-]")) {
    result = std::string(1, text[2]) + ":";
  } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    result = text.substr(1, text.size() - 2) + "/";
    dir = TRUE;
  }
  if (int(result.size()) >= size) return FALSE;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return dir;
}
