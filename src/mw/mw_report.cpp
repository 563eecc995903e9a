// The window report: with MW_WINDOW_REPORT naming a file, the program
// writes there, each time it is sent SIGUSR1 and has handled all input it
// had, what a person would see: the active window, the focus and capture,
// every shown window with its class, id, style, screen rectangle, text and
// control state, the menu bar of the active window and the open menus.
// Tests that drive the program with the mouse find the controls they click
// in it; the program's behaviour does not depend on it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "mw/mw_ctl.h"
#include "mw/mw_file.h"
#include "mw/mw_win_internal.h"

namespace mw {
namespace {

struct ReportState {
  std::string path;
  int wake[2] = {-1, -1};   // the signal's self-pipe: the display's wait sees it
  unsigned sequence = 0;
};

ReportState& rs() {
  static ReportState s;
  return s;
}

volatile sig_atomic_t g_requested = 0;

void onRequest(int) {
  g_requested = 1;
  const char one = 1;
  if (rs().wake[1] >= 0) (void)!write(rs().wake[1], &one, 1);
}

std::string hex(const void* p) {
  char b[32];
  std::snprintf(b, sizeof b, "%lx", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p)));
  return b;
}

std::string rect(const RECT& r) {
  char b[64];
  std::snprintf(b, sizeof b, "%d,%d,%d,%d", int(r.left), int(r.top), int(r.right), int(r.bottom));
  return b;
}

// Tabs and line breaks of a text written as spaces, so that a line holds
// one record.
std::string flat(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

std::string className(HWND h) {
  char c[64] = "";
  GetClassName(h, c, sizeof c);
  return c;
}

// The state of a standard control as its messages give it.
std::string controlState(HWND h) {
  const std::string cls = className(h);
  char b[160] = "";
  if (cls == "BUTTON") {
    std::snprintf(b, sizeof b, "check=%d pushed=%d", int(SendMessage(h, BM_GETCHECK, 0, 0)),
                  (SendMessage(h, BM_GETSTATE, 0, 0) & BST_PUSHED) ? 1 : 0);
  } else if (cls == "LISTBOX") {
    std::snprintf(b, sizeof b, "sel=%d count=%d top=%d itemh=%d", int(SendMessage(h, LB_GETCURSEL, 0, 0)),
                  int(SendMessage(h, LB_GETCOUNT, 0, 0)), int(SendMessage(h, LB_GETTOPINDEX, 0, 0)),
                  int(SendMessage(h, LB_GETITEMHEIGHT, 0, 0)));
  } else if (cls == "COMBOBOX") {
    std::snprintf(b, sizeof b, "sel=%d count=%d dropped=%d", int(SendMessage(h, CB_GETCURSEL, 0, 0)),
                  int(SendMessage(h, CB_GETCOUNT, 0, 0)), int(SendMessage(h, CB_GETDROPPEDSTATE, 0, 0)));
  } else if (cls == "EDIT") {
    DWORD from = 0, to = 0;
    SendMessage(h, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    std::snprintf(b, sizeof b, "selfrom=%u selto=%u", unsigned(from), unsigned(to));
  }
  return b;
}

void appendWindow(std::string& out, HWND h) {
  Window* w = win(h);
  if (!w || !reallyVisible(*w)) return;
  char text[256] = "";
  GetWindowText(h, text, sizeof text);
  out += "W\t" + hex(h) + "\t" + hex(isTopLevel(*w) ? w->owner : w->parent) + "\t" + className(h) + "\t" +
         std::to_string(w->id) + "\t" + hex(reinterpret_cast<void*>(std::uintptr_t(w->style))) + "\t" +
         (IsWindowEnabled(h) ? "1" : "0") + "\t" + rect(windowRectScreen(*w)) + "\t" +
         controlState(h) + "\t" + flat(text) + "\n";
  for (HWND c : childrenOf(h)) appendWindow(out, c);
}

std::string report() {
  std::string out = "R\t" + std::to_string(++rs().sequence) + "\n";
  out += "A\t" + hex(GetActiveWindow()) + "\t" + hex(GetFocus()) + "\t" + hex(GetCapture()) + "\n";
  for (HWND h : childrenOf(nullptr)) appendWindow(out, h);
  appendMenuReport(out);
  out += "E\t" + std::to_string(rs().sequence) + "\n";
  return out;
}

}  // namespace

void startWindowReport() {
  const char* path = std::getenv("MW_WINDOW_REPORT");
  if (path == nullptr || *path == 0 || rs().wake[0] >= 0) return;
  if (pipe(rs().wake) != 0) return;
  for (int fd : rs().wake) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  rs().path = path;
  struct sigaction sa {};
  sa.sa_handler = onRequest;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGUSR1, &sa, nullptr);
}

int windowReportWakeFd() { return rs().wake[0]; }

void writeWindowReportIfAsked() {
  if (!g_requested || rs().path.empty()) return;
  g_requested = 0;
  char drain[64];
  while (read(rs().wake[0], drain, sizeof drain) > 0) {}
  const std::string text = report();
  const std::string tmp = rs().path + ".tmp";
  if (std::FILE* f = std::fopen(tmp.c_str(), "w")) {
    std::fputs(text.c_str(), f);
    if (std::fclose(f) != 0 || mw_put_file(tmp.c_str(), rs().path.c_str()) != 0) std::remove(tmp.c_str());
  }
}

}  // namespace mw
