// The window report of a program on the window layer (MW_WINDOW_REPORT):
// the test names a file for it in the program's environment, asks for it
// with SIGUSR1 and reads back what the program shows once it has handled
// its input: windows and controls with their screen rectangles and state,
// the active window's menu bar and the open menus.  With it a test finds the
// controls and menu items it then clicks with the mouse.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace x11_test {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int x() const { return (left + right) / 2; }
  int y() const { return (top + bottom) / 2; }
  bool empty() const { return right <= left || bottom <= top; }
};

inline Box parseBox(const std::string& s) {
  Box b;
  std::sscanf(s.c_str(), "%d,%d,%d,%d", &b.left, &b.top, &b.right, &b.bottom);
  return b;
}

struct ReportedWindow {
  std::string handle, parent, cls, text;
  int id = 0;
  unsigned long style = 0;
  bool enabled = true;
  Box box;
  std::map<std::string, long> state;  // check, sel, count, top, dropped, selfrom, selto
  long get(const std::string& key, long fallback = -1) const {
    auto it = state.find(key);
    return it == state.end() ? fallback : it->second;
  }
  bool child() const { return (style & 0x40000000ul) != 0; }
};

struct ReportedItem {
  int level = 0;       // the popup's depth; for bar titles the selected title
  int index = 0;
  unsigned flags = 0;  // MF_GRAYED 0x1, MF_DISABLED 0x2, MF_POPUP 0x10, MF_SEPARATOR 0x800
  Box box;
  std::string text, accelerator;
  bool grayed() const { return (flags & 0x3) != 0; }
  bool separator() const { return (flags & 0x800) != 0; }
  bool submenu() const { return (flags & 0x10) != 0; }
  // The text without its access-key mark and accelerator.
  std::string label() const {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '&' && i + 1 < text.size()) out += text[++i];
      else out += text[i];
    }
    return out;
  }
  // The access key, upper case; 0 when the text marks none.
  char key() const {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      if (text[i] != '&') continue;
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
  }
};

struct Report {
  unsigned sequence = 0;
  std::string active, focus, capture;
  std::vector<ReportedWindow> windows;  // shown windows, each before its children
  std::vector<ReportedItem> bar, popups;

  const ReportedWindow* window(const std::string& handle) const {
    for (const ReportedWindow& w : windows)
      if (w.handle == handle) return &w;
    return nullptr;
  }
  std::vector<const ReportedWindow*> childrenOf(const std::string& handle) const {
    std::vector<const ReportedWindow*> out;
    for (const ReportedWindow& w : windows)
      if (w.child() && w.parent == handle) out.push_back(&w);
    return out;
  }
  std::vector<const ReportedWindow*> topLevels() const {
    std::vector<const ReportedWindow*> out;
    for (const ReportedWindow& w : windows)
      if (!w.child()) out.push_back(&w);
    return out;
  }
  // The items of the open popup at `level`.
  std::vector<ReportedItem> popup(int level) const {
    std::vector<ReportedItem> out;
    for (const ReportedItem& i : popups)
      if (i.level == level) out.push_back(i);
    return out;
  }
  int openLevels() const {
    int n = 0;
    for (const ReportedItem& i : popups) n = std::max(n, i.level + 1);
    return n;
  }
};

// The fields of a line between its tabs.  A report has a line for each
// window and menu item, and a test asks for hundreds of reports: the
// fields are views of the text, copied only where a record keeps them.
inline void splitTabs(std::string_view line, std::vector<std::string_view>* f) {
  f->clear();
  for (;;) {
    const std::size_t tab = line.find('\t');
    f->push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return;
    line.remove_prefix(tab + 1);
  }
}

// A whole report (from "R" to its "E"); false when the text holds none.
inline bool parseReport(const std::string& text, Report* out) {
  Report r;
  bool ended = false;
  std::vector<std::string_view> f;
  const auto str = [](std::string_view v) { return std::string(v); };
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    splitTabs(line, &f);
    if (f[0] == "R" && f.size() >= 2) {
      r.sequence = unsigned(std::stoul(str(f[1])));
    } else if (f[0] == "A" && f.size() >= 4) {
      r.active = f[1];
      r.focus = f[2];
      r.capture = f[3];
    } else if (f[0] == "W" && f.size() >= 10) {
      ReportedWindow& w = r.windows.emplace_back();
      w.handle = f[1];
      w.parent = f[2];
      w.cls = f[3];
      w.id = std::atoi(str(f[4]).c_str());
      w.style = std::strtoul(str(f[5]).c_str(), nullptr, 16);
      w.enabled = f[6] == "1";
      w.box = parseBox(str(f[7]));
      std::string_view st = f[8];
      while (!st.empty()) {
        const std::size_t from = st.find_first_not_of(" \t\n\v\f\r");
        if (from == std::string_view::npos) break;
        st.remove_prefix(from);
        const std::size_t to = std::min(st.find_first_of(" \t\n\v\f\r"), st.size());
        const std::string_view kv = st.substr(0, to);
        st.remove_prefix(to);
        const std::size_t eq = kv.find('=');
        if (eq != std::string_view::npos)
          w.state[str(kv.substr(0, eq))] = std::atol(str(kv.substr(eq + 1)).c_str());
      }
      w.text = f[9];
      for (std::size_t i = 10; i < f.size(); ++i) {
        w.text += ' ';
        w.text += f[i];
      }
    } else if ((f[0] == "B" || f[0] == "P") && f.size() >= 6) {
      ReportedItem& i = (f[0] == "B" ? r.bar : r.popups).emplace_back();
      i.level = std::atoi(str(f[1]).c_str());
      i.index = std::atoi(str(f[2]).c_str());
      i.flags = unsigned(std::strtoul(str(f[3]).c_str(), nullptr, 16));
      i.box = parseBox(str(f[4]));
      i.text = f[5];
      if (f.size() >= 7) i.accelerator = f[6];
    } else if (f[0] == "E") {
      ended = true;
    }
  }
  if (!ended) return false;
  *out = std::move(r);
  return true;
}

// Asks a program for its report and waits for it.
class ReportReader {
 public:
  explicit ReportReader(std::string path) : path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // The program's report once it has handled its input; false when none
  // came in time (the program busy or gone).  The program puts each report
  // in place whole (written beside, then renamed), so the file is read and
  // parsed again only once it is another file or has changed.
  bool ask(pid_t pid, Report* out, int timeoutMs = 10000) {
    if (pid <= 0 || kill(pid, SIGUSR1) != 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (changed()) {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        Report r;
        if (parseReport(text.str(), &r) && r.sequence > last_) {
          last_ = r.sequence;
          *out = std::move(r);
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return false;
  }

 private:
  // Whether the file may be another one, or written, since last looked at.
  // A file written in the last 50 ms always may: the clock of file times
  // ticks coarsely, and a number of a file gone may come again.
  bool changed() {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) return false;
    const Seen now{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    timespec clock{};
    clock_gettime(CLOCK_REALTIME, &clock);
    const long long age = (clock.tv_sec - now.sec) * 1000000000LL + (clock.tv_nsec - now.nsec);
    if (now == seen_ && age > 50000000LL) return false;
    seen_ = now;
    return true;
  }
  struct Seen {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long sec = 0, nsec = 0;
    bool operator==(const Seen&) const = default;
  };

  std::string path_;
  unsigned last_ = 0;
  Seen seen_;
};

}  // namespace x11_test
