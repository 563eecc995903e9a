// The program's fonts on the X server: the font directory shipped beside the
// program is appended to the server's font path, and taken off again when
// the program ends (also by exit and after a fatal error); font names are
// listed on the layer's display.
#include <unistd.h>

#include <cstdlib>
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

// The directories this program put on the font path, and the display they
// are on: a server outlives the program, so they are taken off at its end.
struct Added {
  std::string display;
  std::vector<std::string> dirs;
  bool atExit = false;
};

Added& addedDirs() {
  static Added a;
  return a;
}

void setPathWithout(Display* d, const std::vector<std::string>& drop) {
  int n = 0;
  char** path = XGetFontPath(d, &n);
  std::vector<char*> keep;
  for (int i = 0; i < n; ++i) {
    bool gone = false;
    for (const std::string& dir : drop) gone = gone || withoutSlash(path[i]) == withoutSlash(dir);
    if (!gone) keep.push_back(path[i]);
  }
  if (int(keep.size()) != n) XSetFontPath(d, keep.data(), int(keep.size()));
  if (path) XFreeFontPath(path);
}

void removeAtExit() { MwRemoveAddedFontDirectories(); }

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
  if (err != 0 || !onPath(d, dir)) return FALSE;
  Added& a = addedDirs();
  a.display = DisplayString(d);
  a.dirs.push_back(withoutSlash(dir));
  if (!a.atExit) a.atExit = std::atexit(removeAtExit) == 0;
  return TRUE;
}

// On a connection of its own: the layer's may be closed already, or, after
// a fatal error, in the middle of a request.
void MwRemoveAddedFontDirectories() {
  Added& a = addedDirs();
  if (a.dirs.empty()) return;
  Display* d = XOpenDisplay(a.display.c_str());
  if (!d) return;
  setPathWithout(d, a.dirs);
  XCloseDisplay(d);
  a.dirs.clear();
}

std::string MwProgramFontDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  auto dir = exe.parent_path() / "fonts";
  if (!std::filesystem::exists(dir / "fonts.dir", ec)) return {};
  return dir.string();
}
