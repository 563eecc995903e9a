// The watch every display test keeps on its virtual display: a thread with
// a connection of its own hears of each top-level window that is mapped or
// retitled and keeps the titles that name an internal error.  The boxes the
// programs raise are read from their box log (MW_BOX_LOG), which the
// display's object names for the test process and the programs it starts.
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "x11/x11_testutil.h"
// Xlib last: it defines short macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace x11_test {
namespace {

constexpr const char* kMark = "Internal Error";

// Windows vanish between an event and the request that reads them; errors
// of the watch's own connection are passed over, every other one goes to
// the handler that was in force before.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
std::mutex g_handlerLock;
std::set<Display*> g_watchDisplays;
ErrorHandler g_otherErrors = nullptr;
bool g_handlerInstalled = false;

int passOverWatchErrors(Display* d, XErrorEvent* e) {
  {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    if (g_watchDisplays.count(d) != 0) return 0;
  }
  return g_otherErrors != nullptr ? g_otherErrors(d, e) : 0;
}

std::string titleOf(Display* d, Window w) {
  std::string title;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  if (XGetWindowProperty(d, w, netName, 0, 4096, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
          Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), n);
    XFree(data);
  }
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name != nullptr) {
    if (title.find(kMark) == std::string::npos) title = name;
    XFree(name);
  }
  return title;
}

}  // namespace

struct DisplayWatch::Impl {
  Display* d = nullptr;
  std::thread thread;
  int wake[2] = {-1, -1};
  std::mutex lock;
  std::vector<std::string> found;
  std::set<Window> mapped;

  void note(Window w) {
    const std::string title = titleOf(d, w);
    if (title.find(kMark) == std::string::npos) return;
    std::lock_guard<std::mutex> g(lock);
    for (const std::string& f : found)
      if (f == "a window titled \"" + title + "\"") return;
    found.push_back("a window titled \"" + title + "\"");
  }

  void onEvent(XEvent& e) {
    switch (e.type) {
      case CreateNotify: XSelectInput(d, e.xcreatewindow.window, PropertyChangeMask); break;
      case MapNotify:
        mapped.insert(e.xmap.window);
        note(e.xmap.window);
        break;
      case UnmapNotify: mapped.erase(e.xunmap.window); break;
      case DestroyNotify: mapped.erase(e.xdestroywindow.window); break;
      case PropertyNotify:
        if (mapped.count(e.xproperty.window) != 0) note(e.xproperty.window);
        break;
      default: break;
    }
  }

  void run() {
    pollfd p[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake[0], POLLIN, 0}};
    for (;;) {
      while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        onEvent(e);
      }
      if (poll(p, 2, -1) < 0) continue;
      if (p[1].revents != 0) return;
    }
  }
};

DisplayWatch::DisplayWatch(const std::string& display) : impl_(new Impl) {
  XInitThreads();   // the watch's thread beside the test's own connections
  impl_->d = XOpenDisplay(display.c_str());
  if (impl_->d == nullptr || pipe(impl_->wake) != 0) return;
  {
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_watchDisplays.insert(impl_->d);
    if (!g_handlerInstalled) {
      g_otherErrors = XSetErrorHandler(passOverWatchErrors);
      g_handlerInstalled = true;
    }
  }
  Display* d = impl_->d;
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  Window r, parent, *kids = nullptr;
  unsigned n = 0;
  if (XQueryTree(d, root, &r, &parent, &kids, &n)) {
    for (unsigned i = 0; i < n; ++i) {
      XSelectInput(d, kids[i], PropertyChangeMask);
      XWindowAttributes a;
      if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable) {
        impl_->mapped.insert(kids[i]);
        impl_->note(kids[i]);
      }
    }
    if (kids) XFree(kids);
  }
  XFlush(d);
  impl_->thread = std::thread([this] { impl_->run(); });
}

DisplayWatch::~DisplayWatch() {
  if (impl_->thread.joinable()) {
    const char stop = 1;
    if (write(impl_->wake[1], &stop, 1) != 1) impl_->thread.detach();
    else impl_->thread.join();
  }
  for (int fd : impl_->wake)
    if (fd >= 0) close(fd);
  if (impl_->d != nullptr) {
    XCloseDisplay(impl_->d);
    std::lock_guard<std::mutex> lock(g_handlerLock);
    g_watchDisplays.erase(impl_->d);
  }
  delete impl_;
}

bool DisplayWatch::watching() const { return impl_->d != nullptr && impl_->thread.joinable(); }

std::vector<std::string> DisplayWatch::internalErrors() const {
  std::lock_guard<std::mutex> g(impl_->lock);
  return impl_->found;
}

// ---- the box log -------------------------------------------------------------

BoxLog::BoxLog() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/qls_boxes_XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return;
  dir_ = dir;
  path_ = dir + "/boxes.log";
  const char* old = std::getenv("MW_BOX_LOG");
  hadOld_ = old != nullptr;
  if (hadOld_) old_ = old;
  setenv("MW_BOX_LOG", path_.c_str(), 1);
}

BoxLog::~BoxLog() {
  if (dir_.empty()) return;
  if (hadOld_) setenv("MW_BOX_LOG", old_.c_str(), 1);
  else unsetenv("MW_BOX_LOG");
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<std::string> BoxLog::boxes() const {
  std::vector<std::string> out;
  std::ifstream in(path_);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> BoxLog::internalErrors() const {
  std::vector<std::string> out;
  for (const std::string& line : boxes())
    if (line.find(kMark) != std::string::npos) out.push_back("a box \"" + line + "\"");
  return out;
}

}  // namespace x11_test
