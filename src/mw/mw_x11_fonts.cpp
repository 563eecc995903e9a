// The program's fonts on the X server: the font directory shipped beside the
// program is appended to the server's font path, and font names are listed
// on the layer's display.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mw/mw_x11.h"
#include "mw/mw_x11_conn.h"

using namespace mw::x11;

namespace {

std::string withoutSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool onPath(Display* d, const std::string& dir) {
  int n = 0;
  char** path = XGetFontPath(d, &n);
  bool found = false;
  for (int i = 0; i < n && !found; ++i) found = withoutSlash(path[i]) == withoutSlash(dir);
  if (path) XFreeFontPath(path);
  return found;
}

}  // namespace

int MwListServerFonts(LPCSTR pattern, int max, std::vector<std::string>* names) {
  Conn* c = conn();
  if (!c || !pattern || max <= 0) return -1;
  int n = 0;
  char** list = XListFonts(c->dpy, pattern, max, &n);
  if (names) names->clear();
  for (int i = 0; i < n; ++i)
    if (names) names->emplace_back(list[i]);
  if (list) XFreeFontNames(list);
  return n;
}

BOOL MwAddFontDirectory(LPCSTR dir) {
  Conn* c = conn();
  if (!c || !dir || !*dir) return FALSE;
  Display* d = c->dpy;
  if (onPath(d, dir)) return TRUE;
  int n = 0;
  char** path = XGetFontPath(d, &n);
  std::vector<char*> next(path, path + n);
  std::string added = withoutSlash(dir) + "/";
  next.push_back(added.data());
  int err = trapErrors([&] { XSetFontPath(d, next.data(), int(next.size())); });
  if (path) XFreeFontPath(path);
  return err == 0 && onPath(d, dir);
}

std::string MwProgramFontDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  auto dir = exe.parent_path() / "fonts";
  if (!std::filesystem::exists(dir / "fonts.dir", ec)) return {};
  return dir.string();
}
