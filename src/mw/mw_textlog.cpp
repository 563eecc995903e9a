// The texts the windows show: while recording is on, every text run drawn
// on a window's context is kept with its window (in the window's client
// coordinates, so that a moved window keeps its texts), until the window
// paints over that place again (its texts move with the window's contents
// when it scrolls).  What windows show can then be checked as
// words: where each lies, which way it reads and whether its window or its
// clip rectangle cut part of it.  With MW_TEXT_LOG naming a file in the
// environment, recording starts at once and the file is written anew (a
// temporary file, then a rename) after every paint that changed it.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "mw/mw_file.h"
#include "mw/mw_gdi.h"
#include "mw/mw_gdi_internal.h"
#include "mw/mw_win.h"

namespace mw {
namespace {

struct Kept {
  std::string text;
  RECT box;  // client coordinates of the window
  bool upward;
  bool cut;
};

// A paint under way: its update region (screen coordinates), and whether
// it covers the whole client area (then every run it draws is kept, also
// those its window cuts away entirely).
struct Painting {
  Rgn update;
  bool whole = false;
};

struct TextLog {
  bool on = false;
  bool dirty = false;
  std::string file;
  std::map<HWND, std::vector<Kept>> texts;
  std::map<HWND, Painting> painting;
};

TextLog& textLog() {
  static TextLog log = [] {
    TextLog l;
    if (const char* file = std::getenv("MW_TEXT_LOG"); file != nullptr && file[0] != '\0') {
      l.on = true;
      l.file = file;
    }
    return l;
  }();
  return log;
}

bool isChild(HWND h) { return (GetWindowLong(h, GWL_STYLE) & WS_CHILD) != 0; }

// The part of the screen a window may draw on: its client area within the
// client areas of its parents.
RECT drawableArea(HWND h) {
  RECT area{};
  GetClientRect(h, &area);
  POINT o{0, 0};
  ClientToScreen(h, &o);
  OffsetRect(&area, o.x, o.y);
  for (HWND p = isChild(h) ? GetParent(h) : nullptr; p != nullptr; p = isChild(p) ? GetParent(p) : nullptr) {
    RECT c{};
    GetClientRect(p, &c);
    POINT po{0, 0};
    ClientToScreen(p, &po);
    OffsetRect(&c, po.x, po.y);
    IntersectRect(&area, &area, &c);
  }
  return area;
}

bool within(const RECT& box, const RECT& area) {
  RECT both{};
  IntersectRect(&both, &box, &area);
  return EqualRect(&both, &box) != 0;
}

// "Floorplan Editor>AED_CONTROL_PANEL>Static#16395": the window's class
// after those of its parents, and its control id.
std::string pathOf(HWND h) {
  std::string path;
  for (HWND w = h; w != nullptr; w = isChild(w) ? GetParent(w) : nullptr) {
    char cls[100] = "";
    GetClassName(w, cls, sizeof cls);
    path = path.empty() ? std::string(cls) : std::string(cls) + ">" + path;
  }
  return path + "#" + std::to_string(GetDlgCtrlID(h));
}

std::string clean(const std::string& text) {
  std::string out;
  for (char c : text) out += static_cast<unsigned char>(c) < 32 ? ' ' : c;
  return out;
}

void writeFile(const TextLog& log) {
  const std::string temp = log.file + ".new";
  std::FILE* f = std::fopen(temp.c_str(), "w");
  if (f == nullptr) return;
  for (const MwShownText& t : MwShownTexts())
    std::fprintf(f, "%s\t%d\t%d\t%ld %ld %ld %ld\t%ld %ld %ld %ld\t%s\n", pathOf(t.window).c_str(), t.upward ? 1 : 0,
                 t.cut ? 1 : 0, static_cast<long>(t.box.left), static_cast<long>(t.box.top),
                 static_cast<long>(t.box.right), static_cast<long>(t.box.bottom), static_cast<long>(t.area.left),
                 static_cast<long>(t.area.top), static_cast<long>(t.area.right), static_cast<long>(t.area.bottom),
                 clean(t.text).c_str());
  const bool ok = std::fclose(f) == 0;
  if (!ok || mw_put_file(temp.c_str(), log.file.c_str()) != 0) std::remove(temp.c_str());
}

}  // namespace

void textLogRun(Dc& dc, const RECT& box, std::string_view text, const RECT* clip, bool upward) {
  TextLog& log = textLog();
  if (!log.on || dc.hwnd == nullptr || dc.memory || dc.print || dc.windowDc || text.empty()) return;
  if (box.right <= box.left || box.bottom <= box.top) return;
  // A run that reaches nothing the paint may change leaves what was kept
  // for that place as it was.
  const auto paint = log.painting.find(dc.hwnd);
  if (paint != log.painting.end() ? !paint->second.whole && !paint->second.update.intersects(box)
                                  : !dc.vis.intersects(box))
    return;
  // Cut by the window or by the run's own clip rectangle.  A clip region
  // the painter chose (a part repainted) is no cut: what lies outside it
  // stays on the screen as it was.
  RECT area = drawableArea(dc.hwnd);
  if (clip != nullptr) IntersectRect(&area, &area, clip);
  const bool cut = !within(box, area);
  POINT o{0, 0};
  ClientToScreen(dc.hwnd, &o);
  RECT local = box;
  OffsetRect(&local, -o.x, -o.y);
  log.texts[dc.hwnd].push_back({std::string(text), local, upward, cut});
  log.dirty = true;
}

void textLogPaintBegin(HWND hwnd, const Rgn& update) {
  TextLog& log = textLog();
  if (!log.on) return;
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  RECT client{};
  GetClientRect(hwnd, &client);
  OffsetRect(&client, o.x, o.y);
  const bool whole = Rgn::combine(Rgn(client), update, RGN_DIFF).empty();
  log.painting[hwnd] = Painting{update, whole};
  std::vector<Kept>& kept = log.texts[hwnd];
  for (std::size_t i = kept.size(); i-- > 0;) {
    RECT screenBox = kept[i].box;
    OffsetRect(&screenBox, o.x, o.y);
    if (whole || update.intersects(screenBox)) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
  }
  log.dirty = true;
}

void textLogScroll(HWND hwnd, int dx, int dy, const RECT& moved) {
  TextLog& log = textLog();
  if (!log.on) return;
  auto it = log.texts.find(hwnd);
  if (it == log.texts.end()) return;
  for (Kept& k : it->second) {
    RECT both{};
    if (IntersectRect(&both, &k.box, &moved)) OffsetRect(&k.box, dx, dy);
  }
  log.dirty = true;
}

void textLogPaintEnd(HWND hwnd) {
  TextLog& log = textLog();
  if (!log.on) return;
  log.painting.erase(hwnd);
  if (!log.dirty || log.file.empty()) return;
  log.dirty = false;
  writeFile(log);
}

}  // namespace mw

using namespace mw;

void MwRecordShownTexts(bool on) {
  textLog().on = on;
  if (!on) textLog().texts.clear();
}

std::vector<MwShownText> MwShownTexts() {
  std::vector<MwShownText> out;
  for (auto& [window, kept] : textLog().texts) {
    if (!IsWindow(window) || !IsWindowVisible(window)) continue;
    POINT o{0, 0};
    ClientToScreen(window, &o);
    const RECT area = drawableArea(window);
    for (const Kept& k : kept) {
      RECT box = k.box;
      OffsetRect(&box, o.x, o.y);
      out.push_back({window, k.text, box, k.upward, k.cut, area});
    }
  }
  return out;
}
