// The installed program met by a user who clicks about: from a seed, a
// session opens some of the tools' windows with the mouse (the Quellis
// menu, File > Open of the project's files, drawings, a symbol and
// waveforms), then takes a few hundred random actions at places inside the
// program's shown windows: clicks, double clicks, right clicks, drags short
// and long (across window edges, in lists, scroll bars and the editors'
// drawing areas), double clicks on list items, clicks, double clicks and
// drags that start on what an editor or display has drawn, the controls of
// a dialog in front (each kind of control alike, group boxes' insides too),
// wheel turns and keys (Escape, Return, Tab, arrows, Delete, letters, Ctrl+Z/C/V).  After
// each action the program must still run and answer, with no internal
// error and no sanitizer report, and the user must still reach it: not
// every window it shows disabled, no control holding the mouse once the
// buttons are up.
//
// Every action is written down as the xdotool command line it was (the
// session's folder as $DIR), so that a session replays exactly and a
// failure reduces to a few lines.  The places come from the program's
// window report (x11_report.h).  Kept away from: the frame's caption (its
// close box), menu items that end the program (and their access keys
// while their menu is open), and folders outside the session's own (a
// file dialog that shows another folder is cancelled), so that every file
// written stays in the test's temporary folder; a box that asks a
// question gets one of its buttons clicked.
//
// The test runs a few fixed seeds with short sessions; more by hand:
//   QLS_EDIT_SEEDS=26400000,26400001 QLS_EDIT_ACTIONS=300 QLS_EDIT_SECONDS=600
//   QLS_EDIT_KEEP=<folder for failed sessions>     (x11_random_edit.h)
//   QLS_EXPLORE_REPLAY=<actions.txt of a failure>  replays that file's commands
//   QLS_EXPLORE_PRINT=1                            prints each session's actions
//   QLS_EXPLORE_FAVOUR=Simulator,Programmer        each session opens one of these
//                                                  tools first
//   QLS_EXPLORE_BESIDE=Simulator+Waveform Editor,...  each session opens one of
//                                                  these pairs first and tiles
//   QLS_EXPLORE_REPAINT=N                          compares the frame with a fresh
//                                                  repaint at the end and every N
//                                                  actions (N > 1); stale pixels fail
//   QLS_EXPLORE_REDUCE=<actions.txt of a failure>  the shortest part of it that
//                                                  still meets the same fault
//   QLS_EXPLORE_OUTSIDE=rs1,c499 (or 1: all)       each session's project is one of
//                                                  these designs of tests/designs,
//                                                  compiled and simulated in batch
//                                                  mode before the program starts
//                                                  (the session's log says which)
// The faults the sessions met are a table of their reduced sequences, each
// taken in a fresh program (ReducedSequencesLeaveTheProgramWell).
// Screenshots are kept in <build>/tests/quellis_explore/.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/quellis_help_support.h"
#include "x11/x11_report.h"
// Xlib last: it defines short macros.
#include "x11/x11_keepwork.h"
#include "x11/x11_random_edit.h"

namespace {

using x11_test::Box;
using x11_test::EditLog;
using x11_test::Report;
using x11_test::ReportedItem;
using x11_test::ReportedWindow;

constexpr int kScreenW = 1024, kScreenH = 768;
// The step "compare the frame with a fresh repaint" in a log of actions.
const std::string kCompare = "(compare with a fresh repaint)";
// Pixels a blinking caret may differ by between two pictures.
constexpr int kCaretPixels = 40;

// The tools a session may open from the Quellis menu.
const std::vector<std::string> kTools = {
    "Graphic Editor", "Symbol Editor",   "Text Editor", "Waveform Editor",   "Floorplan Editor", "Compiler",
    "Simulator",      "Timing Analyzer", "Programmer",  "Hierarchy Display", "Message Processor"};
// Files of the session's folder a session may open with File > Open.
const std::vector<std::string> kFiles = {"counter/counter.tdf",
                                         "counter/counter.scf",
                                         "rs1.tdf",
                                         "top.gdf",
                                         "sub.gdf",
                                         "every_kind.sym",
                                         "busy.scf"};
// Test data copied into the session's folder (from the source tree), so
// that the editors open with something to click on: drawings with
// symbols, wires and texts, a symbol, waveforms.
const std::vector<std::pair<std::string, std::string>> kData = {
    {"tests/designs/rs1.tdf", "rs1.tdf"},
    {"fuzz/corpus/fuzz_ged_edit/top.gdf", "top.gdf"},
    {"fuzz/corpus/fuzz_ged_edit/sub.gdf", "sub.gdf"},
    {"fuzz/corpus/fuzz_ged_edit/every_kind.sym", "every_kind.sym"},
    {"tests/wed/busy.scf", "busy.scf"}};
// Designs of tests/designs that the project did not write, and the device
// each is compiled for (AUTO: the compiler chooses); a session's project
// may be one of them (QLS_EXPLORE_OUTSIDE), with its compiled results.
const std::vector<std::pair<std::string, std::string>> kOutside = {
    {"rs1", "AUTO"}, {"rs6", "AUTO"}, {"rm11", "AUTO"}, {"c499", "LM1536Q208"}, {"c3540", "LM1536Q208"}};
// The log's note of a session on an outside design, before its name.
const std::string kOutsideNote = "(outside design ";
// The files of an outside design's folder a session may open.
std::vector<std::string> outsideFiles(const std::string& name) {
  const std::string base = name + "/" + name;
  return {base + ".tdf", base + ".scf", base + ".rpt", base + ".acf"};
}

// Classes of the standard controls: the other windows draw for themselves
// (the editors' drawing areas, lists of their own, displays).
const std::set<std::string> kControls = {"BUTTON",   "STATIC",    "EDIT",      "LISTBOX",
                                         "COMBOBOX", "COMBOLBOX", "SCROLLBAR", "MDICLIENT"};

const std::vector<std::string> kKeys = {
    "Escape",    "Return",     "Tab",  "shift+Tab", "Up",    "Down",   "Left",   "Right",     "Delete",
    "BackSpace", "a",          "q",    "x",         "1",     "space",  "ctrl+z", "ctrl+c",    "ctrl+v",
    "ctrl+x",    "shift+Down", "Home", "End",       "Prior", "Next",   "ctrl+a", "ctrl+Home", "ctrl+End",
    "shift+End", "Insert",     "F2",   "F5",        "F6",    "ctrl+F6"};
// Keys pressed while a mouse button is held.
const std::vector<std::string> kHeldKeys = {"Escape", "Delete", "ctrl+z", "Return", "Tab", "space"};

std::string num(int v) { return std::to_string(v); }
bool starts(const std::string& s, const std::string& with) { return s.rfind(with, 0) == 0; }

// A box of the program's: a static text and push buttons, nothing else.
bool isBox(const Report& r, const std::string& handle) {
  bool any = false;
  for (const ReportedWindow* c : r.childrenOf(handle)) {
    any = true;
    if (c->cls != "STATIC" && !(c->cls == "BUTTON" && (c->style & 0xF) <= 1)) return false;
  }
  return any;
}

// The first line of what went wrong: the kind of fault a reduced sequence
// must still meet.
std::string firstLine(const std::string& trouble) { return trouble.substr(0, trouble.find('\n')); }

// Where the frame differed from its fresh repaint ("N pixels in L,T to
// R,B"), or an empty box for a fault of another kind.
Box staleBox(const std::string& trouble) {
  Box b;
  const std::size_t in = trouble.find(" pixels in ");
  if (in == std::string::npos ||
      std::sscanf(trouble.c_str() + in, " pixels in %d,%d to %d,%d", &b.left, &b.top, &b.right, &b.bottom) != 4)
    return Box{};
  return b;
}
// Whether a replay meets the same fault as the one being reduced: the same
// kind, and stale pixels about where they were (each edge of the place
// within a few pixels), so that a reduction does not drift onto other
// stale pixels the shorter sequence happens to leave.
bool sameFault(const std::string& trouble, const std::string& first) {
  if (firstLine(trouble) != firstLine(first)) return false;
  const Box a = staleBox(first), b = staleBox(trouble);
  if (a.empty()) return true;
  constexpr int kNear = 24;
  return std::abs(a.left - b.left) <= kNear && std::abs(a.top - b.top) <= kNear &&
         std::abs(a.right - b.right) <= kNear && std::abs(a.bottom - b.bottom) <= kNear;
}

class QuellisExplore : public x11_test::RandomEditTest {
 protected:
  QuellisExplore() : RandomEditTest("quellis_explore") {}

  // The session's folder: the counter project (its netlist and waveforms),
  // and a design of tests/designs beside it.
  // A test's own step on the folder (`before`) comes last, before the
  // program starts; it returns what went wrong, or "".
  // With an outside design (outside_) the project is that design instead,
  // in a folder of its own, compiled and simulated on its vectors.
  std::string prepare(const std::function<std::string(const std::string&)>& before = {}) {
    const std::string dir = session_dir();
    std::string project = quellis_help_test::write_counter_project(dir);
    qls_test::write_file(dir + "/counter/counter.acf", "CHIP counter\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n");
    for (const auto& [from, to] : kData)
      qls_test::write_bytes(dir + "/" + to, qls_test::read_bytes(qls_test::source_dir() + "/" + from));
    if (!outside_.empty()) {
      const auto named = std::find_if(kOutside.begin(), kOutside.end(), [&](const auto& d) { return d.first == outside_; });
      if (named == kOutside.end()) return "no outside design " + outside_ + "\n";
      if (std::string e = compileOutside(dir, *named); !e.empty()) return e;
      project = dir + "/" + outside_ + "/" + outside_;
    }
    if (before)
      if (std::string e = before(dir); !e.empty()) return e;
    quellis_help_test::write_logging_viewer(dir + "/viewer.sh", dir + "/viewer.log");
    ini(project, "HELP_VIEWER=" + dir + "/viewer.sh\n");
    // The program's current folder is the session's: a file it writes by a
    // name alone lands there.
    const std::string here = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
    const bool up = start();
    std::filesystem::current_path(here);
    if (!up) return "the frame did not come up";
    return look() ? "" : "the program gave no window report";
  }

  // An outside design copied into its own folder of the session's, compiled
  // for its device and simulated on its vectors in batch mode; what went
  // wrong, or "".
  static std::string compileOutside(const std::string& dir, const std::pair<std::string, std::string>& design) {
    const std::string& name = design.first;
    const std::string folder = dir + "/" + name;
    std::filesystem::create_directories(folder + "/batch");
    for (const char* ext : {".tdf", ".vec"})
      qls_test::write_bytes(folder + "/" + name + ext,
                            qls_test::read_bytes(qls_test::source_dir() + "/tests/designs/" + name + ext));
    qls_test::write_file(folder + "/" + name + ".acf",
                         "CHIP " + name + "\nBEGIN\n\tDEVICE = " + design.second + ";\nEND;\n");
    const std::string batch = "cd '" + folder + "' && QUELLIS_INI='" + folder + "/batch' '" + qls_test::bin_dir() + "/quellis' ";
    std::string out;
    if (qls_test::run_command(batch + "-c " + name + " </dev/null", &out) != 0)
      return "the batch compile of " + name + " failed\n" + out;
    if (qls_test::run_command(batch + "-s " + name + " -vec </dev/null", &out) != 0)
      return "the batch simulation of " + name + " failed\n" + out;
    return "";
  }
  // The outside design a replay's commands name in their note; "" for none.
  static std::string outsideOf(const std::vector<std::string>& commands) {
    for (const std::string& c : commands)
      if (starts(c, kOutsideNote) && c.back() == ')')
        return c.substr(kOutsideNote.size(), c.size() - kOutsideNote.size() - 1);
    return "";
  }

  // The program's window report into report_; false when none came.
  bool look(int timeoutMs = 10000) {
    if (idle_ == nullptr || app_ == nullptr || !x11_test::running(idle_pid_)) return false;
    return idle_->ask(idle_pid_, &report_, timeoutMs);
  }

  // A command line with the session's folder put in for $DIR.
  std::string expand(std::string line) const {
    for (std::size_t at; (at = line.find("$DIR")) != std::string::npos;) line.replace(at, 4, session_dir());
    return line;
  }

  // Takes one action, written into the log; then what went wrong, or "".
  std::string perform(EditLog& log, const std::string& command) {
    log.note(command);
    xdotool(expand(command));
    std::string t = check();
    if (t.empty() && std::getenv("QLS_EXPLORE_PRINT") != nullptr) {
      if (report_.capture != "0" && report_.openLevels() == 0) {
        const ReportedWindow* w = report_.window(report_.capture);
        std::printf("after %zu: capture held by %s %s\n", log.count(), report_.capture.c_str(),
                    w ? (w->cls + " " + w->text).c_str() : "(not shown)");
      }
      if (report_.focus != "0" && report_.window(report_.focus) == nullptr)
        std::printf("after %zu: focus on a window not shown %s\n", log.count(), report_.focus.c_str());
    }
    return t;
  }
  std::string check() {
    const bool reported = look(10000);
    std::string trouble = problems(reported ? 5000 : 15000);
    if (xvfb_ != nullptr) {
      const std::vector<std::string> errors = xvfb_->internalErrors();
      for (std::size_t i = errorsSeen_; i < errors.size(); ++i)
        trouble += "internal error on the display: " + errors[i] + "\n";
      errorsSeen_ = errors.size();
    }
    if (!trouble.empty() && app_ != nullptr && !x11_test::running(app_->pid()))
      trouble += "exit status " + num(app_->waitExit(1000)) + "\n";
    if (trouble.empty() && !reported) trouble = "the program gave no window report\n";
    if (trouble.empty() && !stuck().empty()) {
      // (A moment later, for a state that passes by itself.)
      settle(1000);
      if (look()) trouble = stuck();
    }
    return trouble;
  }
  // A program the user can no longer reach: every window it shows
  // disabled, or a control holding the mouse with no button down; "" when
  // neither.  A combo box's dropped list (a shown list of its own, not a
  // child) holds the mouse while it is dropped, as it should: a click
  // anywhere closes it.
  std::string stuck() const {
    bool any = false;
    for (const ReportedWindow* w : report_.topLevels()) any = any || w->enabled;
    if (!any && report_.openLevels() == 0) return "every window of the program is disabled\n";
    if (const ReportedWindow* w = report_.window(report_.capture);
        w != nullptr && report_.openLevels() == 0 && !(w->cls == "LISTBOX" && !w->child()))
      for (const char* cls : {"BUTTON", "LISTBOX", "EDIT", "SCROLLBAR", "COMBOBOX", "COMBOLBOX"})
        if (w->cls == cls && !held_)
          return "the mouse stays captured by a " + w->cls + " \"" + w->text + "\"\n";
    return "";
  }

  // A menu open, or the bar's title still picked after Escape closed its
  // menu (the next Escape leaves the bar).
  bool inMenu() const {
    if (report_.openLevels() > 0) return true;
    for (const ReportedItem& t : report_.bar)
      if (t.level >= 0) return true;
    return false;
  }

  // The frame (its title names the tool in front and the project).
  const ReportedWindow* frame() const {
    for (const ReportedWindow* w : report_.topLevels())
      if (starts(w->text, "Quellis ")) return w;
    return nullptr;
  }
  // The top of the frame's client part (below its caption), where clicks
  // may go.
  int frameTop() const {
    const ReportedWindow* f = frame();
    int top = f != nullptr ? f->box.top + 24 : 24;
    for (const ReportedItem& t : report_.bar) top = std::min(top, t.box.top);
    return std::max(top, f != nullptr ? f->box.top + 18 : 18);
  }

  // Opens a tool's window with the mouse: the Quellis title, then the item.
  std::string openTool(EditLog& log, const std::string& tool) {
    for (const ReportedItem& t : report_.bar)
      if (t.label() == "Quellis") {
        if (std::string e = perform(log, "mousemove " + num(t.box.x()) + " " + num(t.box.y()) + " click 1");
            !e.empty())
          return e;
        for (const ReportedItem& i : report_.popup(0))
          if (i.label() == tool)
            return perform(log, "mousemove " + num(i.box.x()) + " " + num(i.box.y()) + " click 1");
        return perform(log, "key Escape");
      }
    return "";
  }
  // File > Open of a file of the session's folder, the dialog reached with
  // the mouse and given the name.
  std::string openFile(EditLog& log, const std::string& name) {
    for (const ReportedItem& t : report_.bar)
      if (t.label() == "File") {
        if (std::string e = perform(log, "mousemove " + num(t.box.x()) + " " + num(t.box.y()) + " click 1");
            !e.empty())
          return e;
        for (const ReportedItem& i : report_.popup(0))
          if (i.label() == "Open...") {
            if (std::string e =
                    perform(log, "mousemove " + num(i.box.x()) + " " + num(i.box.y()) + " click 1");
                !e.empty())
              return e;
            // (xdotool's type takes every word after it as text: the
            // Return is a command of its own.)
            if (std::string e = perform(log, "sleep 0.3 type --delay 5 $DIR/" + name); !e.empty()) return e;
            return perform(log, "sleep 0.1 key Return sleep 0.5");
          }
        return perform(log, "key Escape");
      }
    return "";
  }

  // The windows a random place may fall in: the active top-level window
  // and the windows inside it, most of the time; any shown window else.
  std::vector<const ReportedWindow*> candidates(EditLog& log) const {
    const std::vector<const ReportedWindow*> tops = report_.topLevels();
    std::vector<const ReportedWindow*> out;
    const std::string* only = nullptr;
    if (!tops.empty() && log.chance(75)) only = &tops.front()->handle;
    for (const ReportedWindow& w : report_.windows) {
      if (w.box.empty() || !w.enabled) continue;
      if (only != nullptr) {
        const ReportedWindow* up = &w;
        while (up != nullptr && up->child()) up = report_.window(up->parent);
        if (up == nullptr || up->handle != *only) continue;
      }
      out.push_back(&w);
    }
    return out;
  }
  // The part of a window its parents leave to be seen.
  Box visible(const ReportedWindow& w) const {
    Box b = w.box;
    for (const ReportedWindow* up = &w; up->child() && (up = report_.window(up->parent)) != nullptr;) {
      b.left = std::max(b.left, up->box.left);
      b.top = std::max(b.top, up->box.top);
      b.right = std::min(b.right, up->box.right);
      b.bottom = std::min(b.bottom, up->box.bottom);
    }
    return b;
  }
  // A random place inside a shown window, kept off the frame's caption.
  bool place(EditLog& log, int* x, int* y) {
    const std::vector<const ReportedWindow*> c = candidates(log);
    if (c.empty()) return false;
    const Box b = visible(*log.one_of(c));
    const int top = frameTop();
    const int l = std::max(b.left, 0), r = std::min(b.right, kScreenW) - 1;
    const int t = std::max(b.top, top), bo = std::min(b.bottom, kScreenH) - 1;
    if (r < l || bo < t) return false;
    *x = log.between(l, r);
    *y = log.between(t, bo);
    return true;
  }

  // A shown dialog that lists a folder outside the session's: its text
  // names that folder.
  const ReportedWindow* outsideFolder() const {
    for (const ReportedWindow* w : report_.topLevels())
      for (const ReportedWindow* c : report_.childrenOf(w->handle))
        if ((c->cls == "STATIC" || c->cls == "EDIT") && starts(c->text, "/") &&
            !starts(c->text, session_dir()))
          return w;
    return nullptr;
  }

  // The next random action as a command line.
  std::string next(EditLog& log) {
    const std::vector<const ReportedWindow*> tops = report_.topLevels();
    if (outsideFolder() != nullptr) return "key Escape";
    // A box asks: one of its buttons answers.  The question whether to end
    // the program (an Exit chosen by a drag's release, which the menu's
    // keep-away cannot see coming) is always answered by Cancel.
    if (!tops.empty() && isBox(report_, tops.front()->handle) && log.chance(70)) {
      std::vector<const ReportedWindow*> buttons;
      bool quit = false;
      for (const ReportedWindow* c : report_.childrenOf(tops.front()->handle))
        if (c->cls == "STATIC" && c->text.find("Quit Quellis") != std::string::npos) quit = true;
      for (const ReportedWindow* c : report_.childrenOf(tops.front()->handle))
        if (c->cls == "BUTTON" && c->enabled && (!quit || c->text == "Cancel")) buttons.push_back(c);
      if (!buttons.empty()) {
        const ReportedWindow* b = log.one_of(buttons);
        return "mousemove " + num(b->box.x()) + " " + num(b->box.y()) + " click 1";
      }
    }
    // A dialog open for long: Escape.
    if (tops.size() > 1 && tops.front() != frame()) {
      if (++inDialog_ > 25) {
        inDialog_ = 0;
        return "key Escape";
      }
    } else {
      inDialog_ = 0;
    }
    // A menu title pressed in the last action: the button goes up on an
    // item of the menu (never one that ends the program) or anywhere.
    if (held_) {
      held_ = false;
      std::vector<ReportedItem> items;
      for (const ReportedItem& i : report_.popups)
        if (!starts(i.label(), "Exit")) items.push_back(i);
      int x = log.between(0, kScreenW - 1), y = log.between(frameTop(), kScreenH - 1);
      if (!items.empty() && log.chance(80)) {
        x = log.one_of(items).box.x();
        y = log.one_of(items).box.y();
      }
      return "mousemove " + num(x) + " " + num(y) + " sleep 0.05 mouseup 1";
    }
    // An open menu: most of the time one of its items (never one that ends
    // the program).
    if (report_.openLevels() > 0 && log.chance(65)) {
      std::vector<ReportedItem> items;
      for (const ReportedItem& i : report_.popup(report_.openLevels() - 1))
        if (!i.separator() && !starts(i.label(), "Exit")) items.push_back(i);
      if (!items.empty()) {
        const ReportedItem& i = log.one_of(items);
        return "mousemove " + num(i.box.x()) + " " + num(i.box.y()) + " click 1";
      }
    }
    if (std::string c = dialogControl(log); !c.empty()) return c;
    int x = 0, y = 0;
    switch (log.weighted({30, 8, 7, 16, 7, 22, 12, 5, 4, 3, 6, 5, 5, 10})) {
      case 12:
        if (std::string c = listItem(log); !c.empty()) return c;
        break;
      case 13:
        if (std::string c = onInk(log); !c.empty()) return c;
        break;
      case 0:
        if (place(log, &x, &y)) return "mousemove " + num(x) + " " + num(y) + " click 1";
        break;
      case 1:
        if (place(log, &x, &y))
          return "mousemove " + num(x) + " " + num(y) + " click --repeat 2 --delay 60 1";
        break;
      case 2:
        if (place(log, &x, &y)) return "mousemove " + num(x) + " " + num(y) + " click 3";
        break;
      case 3:
        if (place(log, &x, &y)) {
          int x2 = 0, y2 = 0;
          if (log.chance(50)) {
            x2 = std::clamp(x + log.between(-40, 40), 0, kScreenW - 1);
            y2 = std::clamp(y + log.between(-40, 40), frameTop(), kScreenH - 1);
          } else if (!place(log, &x2, &y2)) {
            x2 = log.between(0, kScreenW - 1);
            y2 = log.between(frameTop(), kScreenH - 1);
          }
          const std::string button = log.chance(85) ? "1" : "3";
          return "mousemove " + num(x) + " " + num(y) + " mousedown " + button + " sleep 0.05 mousemove " +
                 num((x + x2) / 2) + " " + num((y + y2) / 2) + " sleep 0.05 mousemove " + num(x2) + " " +
                 num(y2) + " sleep 0.05 mouseup " + button;
        }
        break;
      case 4:
        if (place(log, &x, &y))
          return "mousemove " + num(x) + " " + num(y) + " click --repeat " + num(log.between(1, 4)) + " " +
                 (log.chance(50) ? "4" : "5");
        break;
      case 5:
        return keyOf(log.one_of(kKeys));
      case 6:
        if (!report_.bar.empty()) {
          const ReportedItem& t = log.one_of(report_.bar);
          return "mousemove " + num(t.box.x()) + " " + num(t.box.y()) + " click 1";
        }
        break;
      case 7:
        // Shift or Ctrl held for a click or a drag.
        if (place(log, &x, &y)) {
          const std::string mod = log.chance(50) ? "shift" : "ctrl";
          int x2 = std::clamp(x + log.between(-60, 60), 0, kScreenW - 1);
          int y2 = std::clamp(y + log.between(-60, 60), frameTop(), kScreenH - 1);
          return "mousemove " + num(x) + " " + num(y) + " keydown " + mod +
                 " mousedown 1 sleep 0.05 mousemove " + num(x2) + " " + num(y2) +
                 " sleep 0.05 mouseup 1 keyup " + mod;
        }
        break;
      case 8:
        // A key while a drag is on: the drag goes on after it.
        if (place(log, &x, &y)) {
          const std::string button = log.chance(80) ? "1" : "3";
          int x2 = std::clamp(x + log.between(-80, 80), 0, kScreenW - 1);
          int y2 = std::clamp(y + log.between(-80, 80), frameTop(), kScreenH - 1);
          return "mousemove " + num(x) + " " + num(y) + " mousedown " + button + " sleep 0.05 mousemove " +
                 num((x + x2) / 2) + " " + num((y + y2) / 2) + " key " + log.one_of(kHeldKeys) +
                 " sleep 0.05 mousemove " + num(x2) + " " + num(y2) + " sleep 0.05 mouseup " + button;
        }
        break;
      case 9:
        // The other button pressed while one is held; a middle click.
        if (place(log, &x, &y)) {
          if (log.chance(50)) return "mousemove " + num(x) + " " + num(y) + " click 2";
          return "mousemove " + num(x) + " " + num(y) +
                 " mousedown 1 sleep 0.05 click 3 sleep 0.05 mousemove " + num(x + 10) + " " + num(y + 5) +
                 " mouseup 1";
        }
        break;
      case 11:
        // A menu title pressed and held (let go in the next action).
        if (!report_.bar.empty()) {
          const ReportedItem& t = log.one_of(report_.bar);
          held_ = true;
          return "mousemove " + num(t.box.x()) + " " + num(t.box.y()) + " mousedown 1 sleep 0.1 mousemove " +
                 num(t.box.x()) + " " + num(t.box.y() + 12);
        }
        break;
      case 10:
        // A window with a caption taken by a corner, an edge or its caption
        // (the frame by its lower right corner only) and dragged anywhere:
        // sized small or large, moved partly off its parent.
        if (std::string drag = frameDrag(log); !drag.empty()) return drag;
        break;
    }
    return keyOf(log.one_of(kKeys));
  }
  // A dialog in front (not a box that asks): now and then one of its
  // controls, the kind picked first (push button, check box, radio button,
  // group box, edit, list, combo box, scroll bar, text), so that each kind
  // the dialog has is met alike; a click, a double click, a right click or
  // a short drag at a place inside it (inside a group box's frame: the
  // controls it holds lie there too).  "" when none is taken.
  std::string dialogControl(EditLog& log) const {
    const std::vector<const ReportedWindow*> tops = report_.topLevels();
    if (tops.size() < 2 || tops.front() == frame() || isBox(report_, tops.front()->handle) || !log.chance(40))
      return "";
    std::map<std::string, std::vector<const ReportedWindow*>> kinds;
    for (const ReportedWindow* c : report_.childrenOf(tops.front()->handle)) {
      if (!c->enabled || c->box.empty()) continue;
      std::string kind = c->cls;
      if (c->cls == "BUTTON") {
        const unsigned long style = c->style & 0xF;
        kind += style == 7 ? " group" : style == 4 || style == 9 ? " radio" : style >= 2 ? " check" : " push";
      }
      kinds[kind].push_back(c);
    }
    if (kinds.empty()) return "";
    auto kind = kinds.begin();
    std::advance(kind, log.below(static_cast<int>(kinds.size())));
    const ReportedWindow* c = log.one_of(kind->second);
    const Box b = visible(*c);
    const int top = std::max(b.top + (kind->first == "BUTTON group" ? 10 : 1), frameTop());
    const int l = std::max(b.left + 1, 0), r = std::min(b.right - 2, kScreenW - 1);
    const int bo = std::min(b.bottom - 2, kScreenH - 1);
    if (r < l || bo < top) return "";
    const int x = log.between(l, r), y = log.between(top, bo);
    const std::string at = "mousemove " + num(x) + " " + num(y);
    switch (log.weighted({50, 20, 15, 15})) {
      case 0: return at + " click 1";
      case 1: return at + " click --repeat 2 --delay 60 1";
      case 2: return at + " click 3";
      default: {
        const int x2 = std::clamp(x + log.between(-50, 50), 0, kScreenW - 1);
        const int y2 = std::clamp(y + log.between(-30, 30), frameTop(), kScreenH - 1);
        return at + " mousedown 1 sleep 0.05 mousemove " + num((x + x2) / 2) + " " + num((y + y2) / 2) +
               " sleep 0.05 mousemove " + num(x2) + " " + num(y2) + " sleep 0.05 mouseup 1";
      }
    }
  }
  // A double click (or a click) on an item a shown list holds.
  std::string listItem(EditLog& log) const {
    std::vector<const ReportedWindow*> lists;
    for (const ReportedWindow& w : report_.windows)
      if (w.cls == "LISTBOX" && w.enabled && w.get("count", 0) > 0 && w.get("itemh", 0) > 0 && !w.box.empty())
        lists.push_back(&w);
    if (lists.empty()) return "";
    const ReportedWindow* l = log.one_of(lists);
    const Box b = visible(*l);
    const long h = l->get("itemh"), shown = std::max<long>((l->box.bottom - l->box.top - 2) / h, 1);
    const long row = log.below(static_cast<int>(std::min(shown, l->get("count") - l->get("top", 0))));
    const int y = l->box.top + 1 + static_cast<int>(row * h + h / 2);
    const int x = log.between(l->box.left + 2, std::max(l->box.left + 2, l->box.x()));
    if (y < b.top || y >= b.bottom || x < b.left || x >= b.right || y < frameTop()) return "";
    return "mousemove " + num(x) + " " + num(y) +
           (log.chance(75) ? " click --repeat 2 --delay 60 1" : " click 1");
  }
  // A window that draws for itself (an editor's drawing area, a display)
  // met where it has drawn something: a double click, a click, or a drag
  // that starts there (objects moved, wires drawn from a pin).
  std::string onInk(EditLog& log) {
    std::vector<const ReportedWindow*> own;
    for (const ReportedWindow* w : candidates(log))
      if (w->child() && kControls.count(w->cls) == 0 && report_.childrenOf(w->handle).empty())
        own.push_back(w);
    if (own.empty()) return "";
    const Box b = visible(*log.one_of(own));
    const x11_test::Shot s = peer_->shot();
    std::vector<std::pair<int, int>> ink;
    for (int y = std::max(b.top + 1, frameTop()); y < std::min(b.bottom - 1, s.h); ++y)
      for (int x = std::max(b.left + 1, 0); x < std::min(b.right - 1, s.w); ++x) {
        const std::uint32_t p = s.at(x, y);
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96) ink.emplace_back(x, y);
      }
    if (ink.empty()) return "";
    const auto [x, y] = ink[static_cast<std::size_t>(log.below(static_cast<int>(ink.size())))];
    const std::string at = "mousemove " + num(x) + " " + num(y);
    switch (log.below(10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        return at + " click --repeat 2 --delay 60 1";
      case 4:
      case 5:
        return at + " click 1";
      default: {
        const int x2 = std::clamp(x + log.between(-120, 120), 0, kScreenW - 1);
        const int y2 = std::clamp(y + log.between(-120, 120), frameTop(), kScreenH - 1);
        return at + " mousedown 1 sleep 0.05 mousemove " + num((x + x2) / 2) + " " + num((y + y2) / 2) +
               " sleep 0.05 mousemove " + num(x2) + " " + num(y2) + " sleep 0.05 mouseup 1";
      }
    }
  }
  std::string frameDrag(EditLog& log) {
    std::vector<const ReportedWindow*> framed;
    for (const ReportedWindow& w : report_.windows)
      if ((w.style & 0x00C00000ul) == 0x00C00000ul && !w.box.empty()) framed.push_back(&w);
    if (framed.empty()) return "";
    const ReportedWindow* w = log.one_of(framed);
    const Box& b = w->box;
    int x = b.right - 2, y = b.bottom - 2;
    if (w != frame()) {
      switch (log.below(4)) {
        case 0:
          break;
        case 1:
          x = b.left + 1;
          y = (b.top + b.bottom) / 2;
          break;
        case 2:
          x = (b.left + b.right) / 2;
          y = b.top + 1;
          break;
        case 3:
          x = (b.left + b.right) / 2;
          y = b.top + 10;
          break;
      }
    }
    x = std::clamp(x, 0, kScreenW - 1);
    y = std::clamp(y, frameTop(), kScreenH - 1);
    const int x2 = log.between(0, kScreenW - 1), y2 = log.between(frameTop(), kScreenH - 1);
    return "mousemove " + num(x) + " " + num(y) + " mousedown 1 sleep 0.05 mousemove " + num((x + x2) / 2) +
           " " + num((y + y2) / 2) + " sleep 0.05 mousemove " + num(x2) + " " + num(y2) +
           " sleep 0.05 mouseup 1";
  }
  // Escape instead of a command whose pointer goes to an open menu's item
  // that ends the program (a random place can fall on one).
  std::string offExit(const std::string& command) const {
    std::istringstream in(command);
    for (std::string word; in >> word;) {
      if (word != "mousemove") continue;
      int x = -1, y = -1;
      in >> x >> y;
      for (const ReportedItem& i : report_.popups)
        if (starts(i.label(), "Exit") && x >= i.box.left && x < i.box.right && y >= i.box.top &&
            y < i.box.bottom)
          return "key Escape";
    }
    return command;
  }
  // A key to press; Escape instead of the access key of an open menu's
  // item that ends the program.
  std::string keyOf(const std::string& key) const {
    if (key.size() == 1)
      for (const ReportedItem& i : report_.popups)
        if (starts(i.label(), "Exit") && i.key() == std::toupper(static_cast<unsigned char>(key[0])))
          return "key Escape";
    return "key " + key;
  }

  // A seeded session: a few tools and files opened, then `actions` random
  // actions.
  // The project is one of `outside` (names of kOutside) when any is given;
  // QLS_EXPLORE_OUTSIDE gives them when the caller does not.
  std::string session(EditLog& log, int actions, std::vector<std::string> outside = {}) {
    std::vector<std::string> files = kFiles;
    outside_.clear();
    if (const char* o = std::getenv("QLS_EXPLORE_OUTSIDE"); outside.empty() && o != nullptr && *o != '\0') {
      std::stringstream in(o);
      for (std::string one; std::getline(in, one, ',');)
        for (const auto& d : kOutside)
          if (one == "1" || one == d.first) outside.push_back(d.first);
    }
    {
      const std::vector<std::string>& names = outside;
      if (!names.empty()) {
        outside_ = log.one_of(names);
        log.note(kOutsideNote + outside_ + ")");
        const std::vector<std::string> more = outsideFiles(outside_);
        files.insert(files.end(), more.begin(), more.end());
      }
    }
    if (std::string e = prepare(); !e.empty()) return e;
    inDialog_ = 0;
    held_ = false;
    std::vector<std::string> tools = kTools;
    // Tools asked for first (QLS_EXPLORE_FAVOUR): one of them opens before
    // the random ones, so that a run can dwell on the windows others reach
    // least.
    if (const char* f = std::getenv("QLS_EXPLORE_FAVOUR"); f != nullptr && *f != '\0') {
      std::vector<std::string> favoured;
      std::stringstream in(f);
      for (std::string one; std::getline(in, one, ',');)
        if (std::find(tools.begin(), tools.end(), one) != tools.end()) favoured.push_back(one);
      if (!favoured.empty()) {
        const std::string tool = log.one_of(favoured);
        if (std::string e = openTool(log, tool); !e.empty()) return e;
        tools.erase(std::find(tools.begin(), tools.end(), tool));
      }
    }
    // Two tools asked for side by side (QLS_EXPLORE_BESIDE, pairs joined by
    // '+'): one pair opens first and the windows are tiled, so that each
    // repaints beside what the other changes.
    bool beside = false;
    if (const char* b = std::getenv("QLS_EXPLORE_BESIDE"); b != nullptr && *b != '\0') {
      std::vector<std::string> pairs;
      std::stringstream in(b);
      for (std::string one; std::getline(in, one, ',');)
        if (one.find('+') != std::string::npos) pairs.push_back(one);
      if (!pairs.empty()) {
        const std::string pair = log.one_of(pairs);
        const std::size_t plus = pair.find('+');
        for (const std::string& tool : {pair.substr(0, plus), pair.substr(plus + 1)}) {
          const auto at = std::find(tools.begin(), tools.end(), tool);
          if (at == tools.end()) continue;
          if (std::string e = openTool(log, tool); !e.empty()) return e;
          tools.erase(at);
        }
        beside = true;
      }
    }
    for (int i = 0, n = log.between(beside ? 0 : 1, beside ? 2 : 4); i < n && !tools.empty(); ++i) {
      const std::size_t at = static_cast<std::size_t>(log.below(static_cast<int>(tools.size())));
      if (std::string e = openTool(log, tools[at]); !e.empty()) return e;
      tools.erase(tools.begin() + static_cast<long>(at));
    }
    for (int i = 0, n = log.between(0, 2); i < n; ++i)
      if (std::string e = openFile(log, log.one_of(files)); !e.empty()) return e;
    // Most sessions then set the windows beside each other (Window > Tile),
    // so that clicks in one meet what the other shows and repaints.
    if (beside || log.chance(60)) {
      const char* item = log.chance(50) ? "Tile Vertically" : "Tile Horizontally";
      if (barTitle("Window") != nullptr)
        if (std::string e = menuItem(log, "Window", item); !e.empty() && !starts(e, "no item")) return e;
    }
    const bool print = std::getenv("QLS_EXPLORE_PRINT") != nullptr;
    for (int i = 0; i < actions; ++i) {
      if (std::string e = perform(log, offExit(next(log))); !e.empty()) return e;
      if (compareEvery_ > 1 && i % compareEvery_ == compareEvery_ - 1 && i + 1 < actions)
        if (std::string e = compareRepaint(log); !e.empty()) return e;
      if (print && i % 50 == 49)
        keepShot(peer_->shot(), "seed" + num(static_cast<int>(log.seed())) + "_" + num(i + 1) + ".png");
    }
    if (compareEvery_ > 0)
      if (std::string e = compareRepaint(log); !e.empty()) return e;
    if (print) {
      std::printf("%s", log.text().c_str());
      for (const std::string& b : xvfb_->boxes()) std::printf("box: %s\n", b.c_str());
      app_->waitLine("\x01", 200);
      for (const std::string& l : app_->lines()) std::printf("program: %s\n", l.c_str());
    }
    return "";
  }

  // The frame as it shows beside a fresh repaint of it (menus and dialogs
  // closed by Escape, then the frame minimised from its system menu and
  // restored by a double click on its icon, as quellis_repaint_test does).
  // What differs is stale: a window not redrawn when its state changed.
  // More than a caret's worth of pixels fails, both pictures kept.  Its
  // commands are not logged one by one: the log holds kCompare in their
  // place, which a replay takes as this whole step.
  // `allowed`: pixels that may differ (a caret's by default).
  std::string compareRepaint(EditLog& log, int allowed = kCaretPixels) {
    log.note(kCompare);
    for (int i = 0; i < 4 && look() && (inMenu() || report_.topLevels().size() > 1); ++i)
      if (std::string e = act("key Escape"); !e.empty()) return e;
    // A dropped combo box closed by a click on its arrow (the click on the
    // system menu would close it between the pictures).
    for (int i = 0; i < 3 && look(); ++i) {
      const ReportedWindow* dropped = nullptr;
      for (const ReportedWindow& w : report_.windows)
        if (w.cls == "COMBOBOX" && w.get("dropped", 0) == 1) dropped = &w;
      if (dropped == nullptr) break;
      if (std::string e =
              act("mousemove " + num(dropped->box.right - 8) + " " + num(dropped->box.top + 8) + " click 1");
          !e.empty())
        return e;
    }
    const ReportedWindow* f = look() ? frame() : nullptr;
    if (f == nullptr) return "";
    const Box before = f->box;
    // The pointer on the system menu's box first, where it will be for the
    // fresh repaint: what follows the pointer (a time readout; a button's
    // hint in the status bar, which goes within a second of the pointer
    // leaving the bars) then shows the same in both pictures.
    const std::string box = "mousemove " + num(before.left + 12) + " " + num(before.top + 12);
    x11_test::Shot shown;
    // In help mode (the toolbar's context help button) Minimize is taken as
    // a question, which ends help mode but leaves the frame as it is; a
    // double click meant for the icon would then land on the caption and
    // maximise the frame.  So the frame must be minimised before it is
    // restored, and if it was not, the picture is taken again out of help
    // mode and the step done once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (std::string e = act(box); !e.empty()) return e;
      settle(1200);
      shown = peer_->shot();
      if (std::string e = act(box + " click 1"); !e.empty()) return e;
      bool unanswered = false;  // Minimize clicked, the frame as it was
      for (const ReportedItem& i : report_.popups)
        if (i.label() == "Minimize") {
          if (std::string e = act("mousemove " + num(i.box.x()) + " " + num(i.box.y()) + " click 1");
              !e.empty())
            return e;
          const ReportedWindow* icon = look() ? frame() : nullptr;
          if (icon == nullptr) break;
          if (icon->box.left == before.left && icon->box.top == before.top &&
              icon->box.right == before.right && icon->box.bottom == before.bottom) {
            unanswered = true;
            break;
          }
          if (std::string e = act("mousemove " + num(icon->box.x()) + " " + num(icon->box.top + 8) +
                                  " click --repeat 2 --delay 60 1");
              !e.empty())
            return e;
          break;
        }
      if (!unanswered) break;
      // Whatever the question opened (a help window) is closed as for the
      // first picture.
      for (int i = 0; i < 4 && look() && (inMenu() || report_.topLevels().size() > 1); ++i)
        if (std::string e = act("key Escape"); !e.empty()) return e;
    }
    settle(300);
    if (!look()) return "the program gave no window report\n";
    const x11_test::Shot fresh = peer_->shot();
    int n = 0;
    Box where{kScreenW, kScreenH, 0, 0};
    for (int y = std::max(before.top, 0); y < std::min(before.bottom, kScreenH); ++y)
      for (int x = std::max(before.left, 0); x < std::min(before.right, kScreenW); ++x)
        if (shown.at(x, y) != fresh.at(x, y)) {
          ++n;
          where = Box{std::min(where.left, x), std::min(where.top, y), std::max(where.right, x + 1),
                      std::max(where.bottom, y + 1)};
        }
    if (n <= allowed) return "";
    const std::string name =
        "seed" + num(static_cast<int>(log.seed())) + "_" + num(static_cast<int>(log.count()));
    keepShot(shown, name + "_shown.png");
    keepShot(fresh, name + "_fresh.png");
    return "the frame differs from a fresh repaint\n" + num(n) + " pixels in " + num(where.left) + "," +
           num(where.top) + " to " + num(where.right) + "," + num(where.bottom) + "; pictures " + name +
           "_shown.png and _fresh.png\n";
  }
  // One command of a step that logs itself as a whole; what went wrong, or "".
  std::string act(const std::string& command) {
    xdotool(expand(command));
    return check();
  }

  // A session that takes these commands in turn ("(...)" lines are notes).
  std::string replay(EditLog& log, const std::vector<std::string>& commands) {
    outside_ = outsideOf(commands);
    if (!outside_.empty()) log.note(kOutsideNote + outside_ + ")");
    if (std::string e = prepare(); !e.empty()) return e;
    for (const std::string& c : commands) {
      if (c == kCompare) {
        if (std::string e = compareRepaint(log); !e.empty()) return e;
      } else if (!c.empty() && c[0] != '(') {
        if (std::string e = perform(log, c); !e.empty()) return e;
      }
    }
    if (std::getenv("QLS_EXPLORE_PRINT") != nullptr) keepShot(peer_->shot(), "replay_end.png");
    return "";
  }

  // The commands replayed in a fresh program: what went wrong, or "".
  std::string replayOnce(const std::vector<std::string>& commands) {
    begin_session(0);
    EditLog log(0);
    errorsSeen_ = xvfb_->internalErrors().size();
    const std::string trouble = replay(log, commands);
    end_session();
    return trouble;
  }
  // Takes away runs of commands, halving their length, while the replay
  // still meets the same fault; prints the shortest sequence found.
  void reduce(std::vector<std::string> commands) {
    const std::string trouble = replayOnce(commands);
    const std::string fault = firstLine(trouble);
    ASSERT_FALSE(fault.empty()) << "the actions replayed meet no fault";
    std::printf("reducing %zu actions that meet: %s\n", commands.size(), trouble.c_str());
    for (std::size_t run = std::max<std::size_t>(commands.size() / 2, 1);; run /= 2) {
      for (std::size_t at = 0; at < commands.size();) {
        std::vector<std::string> fewer = commands;
        fewer.erase(fewer.begin() + long(at), fewer.begin() + long(std::min(at + run, fewer.size())));
        if (!fewer.empty() && sameFault(replayOnce(fewer), trouble)) {
          commands = fewer;
          std::printf("  %zu actions\n", commands.size());
          std::fflush(stdout);
        } else {
          at += run;
        }
      }
      if (run == 1) break;
    }
    std::printf("reduced to %zu actions:\n", commands.size());
    for (const std::string& c : commands) std::printf("  \"%s\",\n", c.c_str());
    if (fault.find("internal error") != std::string::npos) tolerateInternalErrors("the fault being reduced");
  }

  // A fresh program on a fresh session folder, for a test that drives it
  // step by step; what went wrong, or "".
  // `outside`: the project is that design of kOutside, compiled.
  std::string fresh(const std::function<std::string(const std::string&)>& before = {},
                    const std::string& outside = "") {
    begin_session(0);
    outside_ = outside;
    errorsSeen_ = xvfb_->internalErrors().size();
    return prepare(before);
  }
  // The menu bar's title of this label; nullptr when the bar has none.
  const ReportedItem* barTitle(const std::string& label) const {
    for (const ReportedItem& t : report_.bar)
      if (t.label() == label) return &t;
    return nullptr;
  }
  // A click on the bar's title, then on the item of its menu; what went
  // wrong, or "".
  std::string menuItem(EditLog& log, const std::string& title, const std::string& item) {
    const ReportedItem* t = barTitle(title);
    if (t == nullptr) return "no title " + title + " in the menu bar\n";
    if (std::string e = perform(log, "mousemove " + num(t->box.x()) + " " + num(t->box.y()) + " click 1");
        !e.empty())
      return e;
    for (const ReportedItem& i : report_.popup(0))
      if (i.label() == item) return perform(log, "mousemove " + num(i.box.x()) + " " + num(i.box.y()) + " click 1");
    return "no item " + item + " in the menu " + title + "\n";
  }
  // A fresh program with a Text Editor open, its frame sized by its lower
  // right corner to about 300 pixels wide, so that the menu bar wraps onto
  // further lines; what went wrong, or "".
  std::string narrowFrame(EditLog& log) {
    if (std::string e = fresh(); !e.empty()) return e;
    if (std::string e = openTool(log, "Text Editor"); !e.empty()) return e;
    const ReportedWindow* f = frame();
    if (f == nullptr) return "no frame\n";
    const Box wide = f->box;
    if (std::string e = perform(log, "mousemove " + num(wide.right - 2) + " " + num(wide.bottom - 2) +
                                         " mousedown 1 sleep 0.05 mousemove 400 500 sleep 0.05 mousemove " +
                                         num(wide.left + 300) + " " + num(wide.bottom - 60) +
                                         " sleep 0.05 mouseup 1");
        !e.empty())
      return e;
    settle(300);
    if (!look() || (f = frame()) == nullptr) return "no frame after the drag\n";
    if (f->box.right - f->box.left >= 320) return "the frame kept its width\n" + log.text();
    return "";
  }
  // The pixels of a colour inside a box of a picture.
  static int pixelsOf(const x11_test::Shot& s, const Box& b, std::uint32_t rgb) {
    int n = 0;
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, s.h); ++y)
      for (int x = std::max(b.left, 0); x < std::min(b.right, s.w); ++x) n += s.at(x, y) == rgb;
    return n;
  }

  // Compare with a fresh repaint at a session's end (1) and every so many
  // actions (more than 1): QLS_EXPLORE_REPAINT; 0 never.
  int compareEvery_ =
      std::getenv("QLS_EXPLORE_REPAINT") != nullptr ? std::atoi(std::getenv("QLS_EXPLORE_REPAINT")) : 0;
  Report report_;
  std::string outside_;         // the session's outside design (kOutside), or ""
  int inDialog_ = 0;            // actions taken while a dialog showed
  bool held_ = false;           // the mouse button held down on a menu title
  std::size_t errorsSeen_ = 0;  // internal errors of the display already told
};

// The commands of a kept actions.txt: its numbered lines, up to the blank
// line before what went wrong.
std::vector<std::string> readActions(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);  // "seed N"
  while (std::getline(in, line) && !line.empty()) {
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) out.push_back(line.substr(space + 1));
  }
  return out;
}

TEST_F(QuellisExplore, RandomMouseAndKeySessionsLeaveTheProgramWell) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  if (const char* r = std::getenv("QLS_EXPLORE_REDUCE"); r != nullptr && *r != '\0') {
    reduce(readActions(r));
    return;
  }
  if (const char* r = std::getenv("QLS_EXPLORE_REPLAY"); r != nullptr && *r != '\0') {
    const std::vector<std::string> commands = readActions(r);
    ASSERT_FALSE(commands.empty()) << "no actions in " << r;
    run_sessions(x11_test::edit_plan({0}, 0), [&](EditLog& log) { return replay(log, commands); });
    return;
  }
  const x11_test::EditPlan plan = x11_test::edit_plan({26400000, 26400001, 26400002}, 60);
  run_sessions(plan, [&](EditLog& log) { return session(log, plan.actions); });
}

// Sessions whose project is a design the project did not write (each of
// tests/designs, one seed each), compiled and simulated before the program
// starts, so that the editors, the Floorplan and the Timing Analyzer open
// on its netlist, fit and waveforms; the frame is compared with a fresh
// repaint along the way and at the end.
TEST_F(QuellisExplore, SessionsOnOutsideDesignsLeaveTheProgramWell) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  std::vector<unsigned> seeds;
  for (unsigned i = 0; i < kOutside.size(); ++i) seeds.push_back(31520000u + i);
  const x11_test::EditPlan plan = x11_test::edit_plan(seeds, 40);
  if (compareEvery_ == 0) compareEvery_ = 20;
  run_sessions(plan, [&](EditLog& log) {
    const std::string& design = kOutside[(log.seed() - 31520000u) % kOutside.size()].first;
    return session(log, plan.actions, {design});
  });
}

// The faults the sessions met, each as the shortest sequence of actions
// that met it (QLS_EXPLORE_REDUCE), taken in a fresh program on a fresh
// session folder: the program must come out of each well.
struct Reduced {
  const char* fault;
  std::vector<std::string> commands;
};
const Reduced kReduced[] = {
    // Seed 31520009 (and 31526001 on c3540): an outside design's project,
    // the Simulator and the Compiler from the Quellis menu, the Compiler's
    // Start.  The compile emptied and wrote anew the netlist the Simulator
    // had loaded; on the change notice the Simulator's unload gave its
    // shared delays back through the old records (a damaged block's guard,
    // an internal error; a bad read under the sanitizer).
    {"a compile that writes the netlist the Simulator has loaded",
     {"(outside design rm11)", "mousemove 39 34 click 1", "mousemove 102 196 click 1", "mousemove 39 34 click 1",
      "mousemove 102 176 click 1", "mousemove 235 253 click 1 sleep 4"}},
    // Seed 26400611: a tool from the Quellis menu, an assignment dialog and
    // its Search Node Database dialog; its check box pressed, Tab while the
    // button is down, then let go.  The check box kept the mouse for good.
    {"a check box that lost the focus while pressed kept the mouse",
     {"mousemove 39 34 click 1", "mousemove 102 196 click 1", "mousemove 342 34 click 1",
      "mousemove 482 96 click 1", "mousemove 827 232 click 1",
      "mousemove 520 345 mousedown 1 sleep 0.05 mousemove 521 340 key Tab sleep 0.05 mousemove 522 336 sleep "
      "0.05 mouseup 1"}},
    // Seed 26570000: a Waveform Editor from the Quellis menu, a second
    // window on its untitled document (Window > New Window), File > Project
    // > Save & Check asks for a name: "x", OK.  The shell's next question
    // about the other window met the saved name (internal error).
    {"Save As of an untitled waveform document shown in two windows",
     {"mousemove 39 34 mousedown 1 sleep 0.1 mousemove 39 46", "mousemove 102 136 sleep 0.05 mouseup 1",
      "mousemove 546 34 mousedown 1 sleep 0.1 mousemove 546 46", "mousemove 649 56 click 1",
      "mousemove 98 34 click 1", "mousemove 207 56 click 1", "mousemove 567 118 click 1", "key x",
      "mousemove 742 304 click 1"}},
    // Seed 26570009: the toolbar's context help button, then a click on the
    // empty client area behind the tools' windows (internal error box).
    {"context help clicked on the frame's empty client area",
     {"mousemove 618 56 click 1", "mousemove 745 94 click 1"}},
    // Seed 26571003: the Symbol Editor and the Timing Analyzer from the
    // Quellis menu, the menu opened over the Timing Analyzer and closed.
    // The part of its matrix the menu covered was repainted with the row
    // label centred on that part: a second "Source", shifted.
    {"the Timing Analyzer's row label repainted where a menu covered it",
     {"mousemove 39 34 click 1", "mousemove 102 96 click 1", "mousemove 39 34 click 1",
      "mousemove 102 216 click 1", "mousemove 39 34 click 1", kCompare}},
    // Seed 26562009: a Graphic Editor from the Quellis menu; File > Open of
    // the project's assignment file (a double click on it in the list, then
    // OK), Window > New Window, a key typed into the second window, File >
    // Project > Save & Check, and Space on the box that asks.  The second
    // window has a hierarchy id of its own; reading the saved file again
    // released it and loaded the file anew by the path, which gave the
    // first window's id (internal error over inconsistent hierarchy ids).
    {"an assignment file read again after Project Save & Check",
     {"mousemove 39 34 click 1", "mousemove 102 76 click 1", "mousemove 98 34 click 1", "mousemove 204 144 click 1",
      "mousemove 271 311 click --repeat 2 --delay 60 1", "key shift+Down", "mousemove 747 238 click 1",
      "mousemove 553 34 click 1", "mousemove 661 56 click 1", "key 1",
      "mousemove 118 34 mousedown 1 sleep 0.1 mousemove 118 46", "mousemove 578 98 click 1", "key space"}},
    // A Waveform Editor on counter.scf (File > Open by its keys), the row
    // "ena" selected by a click on its name, then a right click on the empty
    // waveform area below the rows and its popup menu closed.  The right
    // click cleared the selection, but the reference cursor, hidden while a
    // row is selected, was not drawn again, nor were the Cut and Copy
    // buttons told.
    {"the reference cursor and the toolbar after a right click cleared the selection",
     {"key ctrl+o", "sleep 0.5 type --delay 5 $DIR/counter/counter.scf", "key Return", "sleep 1",
      "mousemove 70 185 click 1", "mousemove 400 300 click 3", "key Escape", kCompare}},
    // The same editor, the reference cursor dragged by its handle from 0 ns
    // to the right.  The value column, which shows the values at the
    // reference time, still showed those at 0 ns.
    {"the value column after the reference cursor was dragged",
     {"key ctrl+o", "sleep 0.5 type --delay 5 $DIR/counter/counter.scf", "key Return", "sleep 1",
      "mousemove 197 133 mousedown 1 sleep 0.1 mousemove 250 133 sleep 0.1 mousemove 320 140 sleep 0.1 "
      "mousemove 400 140 sleep 0.1 mouseup 1",
      "sleep 0.3", kCompare}},
    // Seed 28500007: a Text Editor on the project's assignment file, the
    // Compiler's window opened (which writes that file), and the editor's
    // left border dragged across it: the box asking to load the changed
    // file again opened during the drag, and the drag went on under the box
    // and after it; the frame then showed the editor where it was not.
    {"a box that opened while a window was being sized",
     {"mousemove 39 34 click 1", "mousemove 102 256 click 1", "mousemove 39 34 click 1",
      "mousemove 102 56 click 1", "mousemove 39 34 click 1", "mousemove 102 96 click 1",
      "mousemove 98 34 click 1", "mousemove 180 104 click 1",
      "mousemove 294 231 click --repeat 2 --delay 60 1", "mousemove 39 34 click 1",
      "mousemove 102 176 click 1",
      "mousemove 108 323 mousedown 1 sleep 0.05 mousemove 403 373 sleep 0.05 mousemove 699 424 sleep 0.05 "
      "mouseup 1",
      "mousemove 320 328 click 1", kCompare}},
    // Seed 28000012: a Waveform Editor among other tools' windows, drags in
    // its drawing area (one out past its edge), then clicks on its
    // horizontal scroll bar: the view moved by a time that spans no whole
    // number of pixels, and the scale's labels the scroll's pixel copy moved
    // stood a pixel off where a repaint puts them.
    {"a waveform view scrolled by a time of no whole number of pixels",
     {"mousemove 39 34 click 1", "mousemove 102 76 click 1", "mousemove 39 34 click 1",
      "mousemove 102 56 click 1", "mousemove 39 34 click 1", "mousemove 102 96 click 1",
      "mousemove 39 34 click 1", "mousemove 102 136 click 1", "mousemove 98 34 click 1",
      "mousemove 207 104 click 1", "key Escape",
      "mousemove 212 230 mousedown 1 sleep 0.05 mousemove 204 247 sleep 0.05 mousemove 197 265 sleep "
      "0.05 mouseup 1",
      "mousemove 579 429 mousedown 1 sleep 0.05 mousemove 778 550 sleep 0.05 mousemove 977 672 sleep "
      "0.05 mouseup 1", "mousemove 39 34 mousedown 1 sleep 0.1 mousemove 39 46",
      "mousemove 102 236 sleep 0.05 mouseup 1", "mousemove 399 490 click 1", "mousemove 507 483 click 1",
      kCompare}},
    // Seed 26600037: a Graphic Editor from the Quellis menu, an item picked
    // from the list of the toolbar's font box.  The toolbar gave the focus
    // to the editor, but the box took it back and showed its field
    // highlighted.
    {"the focus after an item was picked from a toolbar combo box's list",
     {"mousemove 39 34 click 1", "mousemove 102 76 click 1", "sleep 1", "mousemove 713 55 click 1",
      "mousemove 660 82 click 1", "sleep 0.3", kCompare}},
    // Seed 26600014: a Hierarchy Display zoomed in, then printed from the
    // toolbar (the window moved so that its tree lies under the printing
    // box).  The part the box had covered was drawn again at the page's
    // zoom level and origin, which the print sets while it runs.
    {"the Hierarchy Display where the printing box covered it",
     {"mousemove 39 34 click 1", "mousemove 102 56 click 1", "sleep 1",
      "mousemove 300 84 mousedown 1 sleep 0.1 mousemove 450 200 sleep 0.1 mousemove 650 330 sleep 0.1 mouseup 1",
      "sleep 0.5", "mousemove 18 126 click 1", "sleep 0.5", "mousemove 88 56 click 1", "sleep 1", kCompare}},
    // Seed 28500016: "a" typed into a Text Editor, then a drag in its
    // selection margin from below the last line up and out of the window.
    // The drag drew whole lines; the release left "a" selected as text and
    // drew nothing, so the frame showed no selection.
    {"a drag in a text window's selection margin that began past the last line",
     {"mousemove 39 34 click 1", "mousemove 102 256 click 1", "mousemove 39 34 click 1",
      "mousemove 102 116 click 1",
      "mousemove 766 574 mousedown 1 sleep 0.05 mousemove 872 517 sleep 0.05 mousemove 979 461 sleep 0.05 "
      "mouseup 1",
      "mousemove 563 34 mousedown 1 sleep 0.1 mousemove 563 46", "mousemove 657 96 sleep 0.05 mouseup 1",
      "mousemove 507 163 mousedown 1 sleep 0.05 mousemove 752 343 sleep 0.05 mousemove 997 523 sleep 0.05 "
      "mouseup 1",
      "key a", "mousemove 876 158 mousedown 1 sleep 0.05 mousemove 832 171 sleep 0.05 mouseup 1", kCompare}},
    // Seed 28500068: counter.scf opened from File > Open and compared,
    // part of its waveforms selected with a Shift+drag, then BackSpace
    // (Delete).  The change notice that ended the comparison repainted
    // nothing, so the red compare waveforms and "v (w)" values stayed.
    {"the compared look left on a waveform window after a delete ended the comparison",
     {"mousemove 39 34 click 1", "mousemove 102 256 click 1", "mousemove 39 34 click 1",
      "mousemove 102 176 click 1", "mousemove 39 34 click 1", "mousemove 102 96 click 1",
      "mousemove 421 34 mousedown 1 sleep 0.1 mousemove 421 46", "mousemove 520 76 sleep 0.05 mouseup 1", "key q",
      "mousemove 543 449 click 1", "mousemove 382 328 click 1", "mousemove 372 54 click 1",
      "mousemove 433 401 click 1", "mousemove 98 34 mousedown 1 sleep 0.1 mousemove 98 46",
      "mousemove 207 264 sleep 0.05 mouseup 1", "mousemove 234 301 click --repeat 2 --delay 60 1",
      "mousemove 313 203 click --repeat 2 --delay 60 1", "mousemove 485 250 click 1",
      "mousemove 215 317 keydown shift mousedown 1 sleep 0.05 mousemove 162 363 sleep 0.05 mouseup 1 keyup shift",
      "mousemove 632 34 click 1", "mousemove 587 542 click 1", "key BackSpace", kCompare}},
    // Seed 28800005: the Programmer from the Quellis menu, the toolbar's
    // context help button, File > Project opened by a drag and closed by a
    // press on the toolbar, then Assign and an item of it by the right
    // button.  In help mode the MDI client swallowed its background's erase,
    // so where the Project submenu had lain on it the menu stayed drawn.
    {"the MDI client's background where a menu closed in help mode",
     {"mousemove 39 34 click 1", "mousemove 102 236 click 1", "key Escape", "mousemove 617 62 click 1",
      "mousemove 98 34 mousedown 1 sleep 0.1 mousemove 98 46", "mousemove 219 186 sleep 0.05 mouseup 1",
      "mousemove 104 59 mousedown 1 sleep 0.05 mousemove 377 143 sleep 0.05 mousemove 651 228 sleep 0.05 "
      "mouseup 1",
      "mousemove 286 34 click 1", "mousemove 557 219 click 3", kCompare}},
    // Seed 28850009 (reduced by hand from 16 actions): a Waveform Editor
    // with its reference cursor at 0 ns, the view's first time, then End.
    // The cursor's handle and the left pixel of its line lie left of the
    // waveforms, on the value column's border; the view's repaint took the
    // cursor's rectangle in the new view, where it no longer stands, and
    // those pixels stayed.
    {"the reference cursor at the view's first time after End moved the view",
     {"mousemove 39 34 click 1", "mousemove 102 136 click 1", "sleep 0.5", "key End", kCompare}},
    // Seed 28800036: the frame made smaller by its corner, a Floorplan
    // Editor from the Quellis menu, Layout > Current Assignments Floorplan,
    // then a press on a cell (here the start of a drag).  The cell was
    // repainted within its outline only, and the selection's frame, which
    // the pen draws across the outline, showed a pixel of its three.
    {"a floorplan cell selected by a press, its selection frame",
     {"mousemove 766 574 mousedown 1 sleep 0.05 mousemove 670 483 sleep 0.05 mousemove 575 392 sleep 0.05 mouseup 1",
      "mousemove 39 34 click 1", "mousemove 193 157 click 1", "mousemove 204 34 click 1", "mousemove 315 104 click 1",
      "mousemove 446 263 click 1", kCompare}},
    // Seed 29110030: the toolbar's context help button, then the compare
    // step.  Help mode took the step's Minimize as a question, and the
    // double click meant for the icon maximised the frame on its caption:
    // a difference of the step's own making, which hid what the session
    // was there to see.
    {"the compare step taken in help mode", {"mousemove 618 56 click 1", kCompare}},
    // Seed 28800104: a Symbol Editor (toolbar button) in a frame sized
    // small, the toolbar's colour box clicked (its list dropped, then
    // closed by its arrow).  The frame's minimise and restore took the
    // focus from the box to the editor, as though a list were still open.
    {"the frame's minimise and restore took the focus from a toolbar box",
     {"mousemove 766 574 mousedown 1 sleep 0.05 mousemove 525 647 sleep 0.05 mousemove 285 720 sleep 0.05 "
      "mouseup 1",
      "mousemove 270 63 click 1",
      "mousemove 285 720 mousedown 1 sleep 0.05 mousemove 619 401 sleep 0.05 mousemove 954 83 sleep 0.05 "
      "mouseup 1",
      "mousemove 799 53 click 1", kCompare}},
    // Seed 28850118: a Text Editor with a second window on its document
    // (Window > New Window), "x" typed, then a drag in the front window
    // (Escape pressed on the way).  The selection it made showed in the
    // front window only; the window behind drew it after a fresh repaint.
    {"a selection made in one text window not shown in the other window on its document",
     {"mousemove 39 34 click 1", "mousemove 102 96 click 1", "mousemove 39 34 click 1", "mousemove 102 116 click 1",
      "mousemove 39 34 click 1", "mousemove 102 236 click 1",
      "mousemove 729 310 mousedown 1 sleep 0.05 mousemove 734 314 sleep 0.05 mousemove 740 319 sleep 0.05 "
      "mouseup 1",
      "mousemove 741 345 mousedown 1 sleep 0.05 mousemove 732 323 key ctrl+z sleep 0.05 mousemove 723 301 sleep "
      "0.05 mouseup 1",
      "mousemove 309 467 click 1",
      "mousemove 78 388 mousedown 1 sleep 0.05 mousemove 58 400 sleep 0.05 mousemove 38 412 sleep 0.05 mouseup 1",
      "mousemove 533 34 mousedown 1 sleep 0.1 mousemove 533 46", "mousemove 627 56 click 1", "key x",
      "mousemove 120 275 mousedown 1 sleep 0.05 mousemove 159 276 key Escape sleep 0.05 mousemove 199 278 sleep "
      "0.05 mouseup 1",
      kCompare}},
    // Seed 29990001 (reduced by hand from 18 actions): a Waveform Editor
    // on counter.scf, the reference cursor placed by a click at a later
    // time, then a click in the value column below the rows, which selects
    // whole waveforms from 0 ns.  The value column went on showing the
    // values at the old reference time.
    {"the value column after a click in it selected whole waveforms",
     {"key ctrl+o", "sleep 0.5 type --delay 5 $DIR/counter/counter.scf", "key Return", "sleep 1",
      "mousemove 450 300 click 1", "mousemove 170 260 click 1", kCompare}},
    // Seed 29980017: four tools' windows, File > Open of top.gdf, a double
    // click on its empty drawing (Enter Symbol), a click on the symbol
    // files' list, Shift+End and Return: every_kind entered into the
    // drawing.  The hierarchy was told of the new sub-design without its
    // name, and the Hierarchy Display met a nameless node (internal error).
    {"a symbol entered into a drawing while the Hierarchy Display is open",
     {"mousemove 39 34 click 1", "mousemove 102 116 click 1", "mousemove 39 34 click 1", "mousemove 102 156 click 1",
      "mousemove 39 34 click 1", "mousemove 102 256 click 1", "mousemove 39 34 click 1", "mousemove 102 56 click 1",
      "mousemove 98 34 click 1", "mousemove 219 104 click 1", "sleep 0.3 type --delay 5 $DIR/top.gdf",
      "sleep 0.1 key Return sleep 0.5", "mousemove 219 422 click --repeat 2 --delay 60 1",
      "mousemove 155 308 click 1", "key shift+End", "key Return"}},
    // Seed 29996003 (reduced from 68 actions, then a click and a drag in
    // place of its last click): the Hierarchy Display, a Waveform Editor
    // (Untitled) and the Programmer from the Quellis menu, the compare step,
    // a double click in the waveforms, Window > New Window, Ctrl+End,
    // then a click and a drag in the new window's waveforms.  The window
    // behind, on the same document, kept its band's old "Time:" and
    // "Interval:" (the pointer's time) and its Ref boxes where the drag's
    // selection shows Start and End.
    {"the band of a second window on a waveform document",
     {"mousemove 39 34 click 1", "mousemove 102 56 click 1", "mousemove 39 34 click 1", "mousemove 102 136 click 1",
      "mousemove 39 34 click 1", "mousemove 102 236 click 1", kCompare,
      "mousemove 595 213 click --repeat 2 --delay 60 1", "mousemove 546 34 click 1", "mousemove 649 56 click 1",
      "key ctrl+End", "mousemove 450 350 click 1",
      "mousemove 500 320 mousedown 1 sleep 0.05 mousemove 560 320 sleep 0.05 mouseup 1", kCompare}},
    // Seed 29990177 (reduced from 167 actions): counter.scf opened in a
    // Waveform Editor, drags in and around it, a Ctrl+drag and a click that
    // leave part of a waveform selected, then the band's right arrow, which
    // moved the selection's start onto its end: the selection went and the
    // band showed Ref and Time again, but "Interval:" kept the selection's
    // length.
    {"the band's interval after an arrow button emptied a waveform selection",
     {"mousemove 39 34 click 1",
      "mousemove 102 76 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 176 click 1",
      "mousemove 98 34 click 1",
      "sleep 0.3 type --delay 5 $DIR/busy.scf",
      "mousemove 98 34 click 1",
      "mousemove 207 104 click 1",
      "sleep 0.3 type --delay 5 $DIR/counter/counter.scf",
      "sleep 0.1 key Return sleep 0.5",
      "mousemove 261 148 mousedown 1 sleep 0.05 mousemove 251 176 sleep 0.05 mousemove 241 205 sleep 0.05 mouseup 1",
      "mousemove 569 97 keydown shift mousedown 1 sleep 0.05 mousemove 550 82 sleep 0.05 mouseup 1 keyup shift",
      "mousemove 88 380 mousedown 1 sleep 0.05 mousemove 84 224 sleep 0.05 mousemove 80 69 sleep 0.05 mouseup 1",
      "mousemove 84 299 mousedown 1 sleep 0.05 mousemove 502 522 sleep 0.05 mousemove 921 745 sleep 0.05 mouseup 1",
      "mousemove 187 208 keydown ctrl mousedown 1 sleep 0.05 mousemove 137 219 sleep 0.05 mouseup 1 keyup ctrl",
      "mousemove 181 298 click 1",
      "mousemove 216 237 click 1",
      kCompare}},
    // Seed 31506025 (reduced from 42 actions; 31506023 met the same): the
    // Hierarchy Display, the Compiler and a Waveform Editor (Untitled) from
    // the Quellis menu, Window > Tile Vertically (the waveform window left
    // with a waveform area a pixel wide), a drag from its names out of the
    // window, then a press on the band's right arrow.  The view
    // moved to the document's end put the cursor less than a pixel after
    // the view's start, which mapped onto the value column's border; the
    // value column's paint then took half of the two-pixel line.
    {"the reference cursor less than a pixel after a narrow view's start",
     {"mousemove 39 34 click 1",
      "mousemove 102 56 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 176 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 136 click 1",
      "mousemove 563 34 click 1",
      "mousemove 666 96 click 1",
      "mousemove 141 399 mousedown 1 sleep 0.05 mousemove 369 223 sleep 0.05 mousemove 598 47 sleep 0.05 mouseup 1",
      "mousemove 219 339 mousedown 1 sleep 0.05 mousemove 267 306 sleep 0.05 mousemove 315 274 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31503028 (reduced from 96 actions): the Symbol Editor from the
    // Quellis menu, maximised by a double click on its caption, a drag that
    // selects the symbol's name text, the frame made smaller by its corner,
    // then a Shift+drag beside the sheet: the area from the anchor to the
    // pointer takes the text out of the selection, but its red mark stayed
    // drawn (the selection's paint covered only the records still in it).
    {"a Shift+drag that takes a symbol's text out of the selection",
     {"mousemove 39 34 click 1",
      "mousemove 102 96 click 1",
      "mousemove 448 83 click --repeat 2 --delay 60 1",
      "mousemove 434 226 mousedown 1 sleep 0.05 mousemove 413 204 sleep 0.05 mousemove 392 182 sleep 0.05 mouseup 1",
      "mousemove 766 574 mousedown 1 sleep 0.05 mousemove 784 486 sleep 0.05 mousemove 803 398 sleep 0.05 mouseup 1",
      "mousemove 710 211 keydown shift mousedown 1 sleep 0.05 mousemove 665 215 sleep 0.05 mouseup 1 keyup shift",
      kCompare}},
    // Seed 31510023 (reduced from 80 actions): five tools from the Quellis
    // menu, a drawing and a symbol opened, then a Waveform Editor; in its
    // waveform area a press, a right click while the button is down (its
    // context menu opens and takes the release), then Ctrl+F6.  The editor
    // kept the mouse after the menu, so the frame's restore for the fresh
    // repaint was taken by it and brought it to the top (137956 pixels).
    {"a context menu opened during a drag in the waveform area",
     {"mousemove 39 34 click 1",
      "mousemove 102 116 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 216 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 96 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 156 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 196 click 1",
      "mousemove 98 34 click 1",
      "sleep 0.3 type --delay 5 $DIR/sub.gdf",
      "mousemove 98 34 click 1",
      "mousemove 204 104 click 1",
      "sleep 0.3 type --delay 5 $DIR/every_kind.sym",
      "sleep 0.1 key Return sleep 0.5",
      "mousemove 431 58 click 1",
      "mousemove 405 478 click 1",
      "mousemove 39 34 mousedown 1 sleep 0.1 mousemove 39 46",
      "mousemove 102 136 sleep 0.05 mouseup 1",
      "mousemove 341 340 mousedown 1 sleep 0.05 click 3 sleep 0.05 mousemove 351 345 mouseup 1",
      "key ctrl+F6",
      kCompare}},
    // Seed 31513058 (reduced from 47 actions): counter.scf opened in a
    // Waveform Editor, maximised, an area dragged, Shift+End, a double click
    // on the time scale, then a drag down the value column, which selects
    // whole waveforms.  Its inverted area reached the waveform area's right
    // edge, the selection it became only the column of the document's end,
    // shown in the view: one column stayed inverted (285 pixels).
    {"whole waveforms dragged in the value column with the document's end in view",
     {"mousemove 39 34 click 1",
      "mousemove 102 96 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 136 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 56 click 1",
      "mousemove 98 34 click 1",
      "sleep 0.3 type --delay 5 $DIR/counter/counter.tdf",
      "mousemove 98 34 click 1",
      "mousemove 204 104 click 1",
      "sleep 0.3 type --delay 5 $DIR/counter/counter.scf",
      "sleep 0.1 key Return sleep 0.5",
      "mousemove 546 34 click 1",
      "mousemove 656 96 click 1",
      "mousemove 399 312 mousedown 1 sleep 0.05 mousemove 427 205 sleep 0.05 mousemove 455 98 sleep 0.05 mouseup 1",
      "key shift+End",
      "mousemove 449 101 click --repeat 2 --delay 60 1",
      "mousemove 182 412 mousedown 1 sleep 0.05 mousemove 323 259 sleep 0.05 mousemove 465 106 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31513036 (reduced from 99 actions): a Floorplan Editor, the
    // frame made larger by its corner, the chip box's list dropped, then a
    // press on the menu bar (it closes the list, which gives up the
    // pointer's grab) let go below the frame, outside the program.  That
    // release never came, so the next move in the floorplan went as a drag
    // that kept the mouse, and a later press beside it drew a selection's
    // lines that no repaint shows (158 pixels).
    {"a press that closed a dropped list let go outside the program",
     {"mousemove 39 34 click 1",
      "mousemove 102 156 click 1",
      "mousemove 667 262 mousedown 1 sleep 0.05 mousemove 544 233 sleep 0.05 mousemove 422 204 sleep 0.05 mouseup 1",
      "mousemove 766 574 mousedown 1 sleep 0.05 mousemove 866 521 sleep 0.05 mousemove 966 469 sleep 0.05 mouseup 1",
      "mousemove 624 34 click 1",
      "mousemove 966 469 mousedown 1 sleep 0.05 mousemove 552 605 sleep 0.05 mousemove 138 742 sleep 0.05 mouseup 1",
      "mousemove 23 150 click 1",
      "mousemove 192 104 mousedown 1 sleep 0.05 mousemove 172 96 sleep 0.05 mousemove 153 88 sleep 0.05 mouseup 1",
      "mousemove 480 34 mousedown 1 sleep 0.1 mousemove 480 46",
      "mousemove 385 524 sleep 0.05 mouseup 1",
      "mousemove 84 278 mousedown 1 sleep 0.05 mousemove 216 362 sleep 0.05 mousemove 349 447 sleep 0.05 mouseup 1",
      "mousemove 246 120 mousedown 1 sleep 0.05 mousemove 472 248 sleep 0.05 mousemove 698 377 sleep 0.05 mouseup 1",
      "mousemove 328 34 click 1",
      kCompare}},
    // Seed 31526118 (reduced from 169 actions): the Symbol Editor and the
    // Text Editor from the Quellis menu, File > Open and the File menu's
    // commands, clicks and drags in the windows, the toolbar's context help
    // button, then a Ctrl+drag on the Text Editor behind.  The window came
    // to the front in help mode and its menu bar was held back from the
    // frame, whose bar (the tool's before) was then destroyed: after a
    // fresh repaint the frame had no menu bar at all.
    {"a window activated by a click in help mode",
     {"mousemove 39 34 click 1", "mousemove 102 96 click 1", "mousemove 39 34 click 1",
      "mousemove 102 136 click 1", "mousemove 98 34 click 1", "sleep 0.3 type --delay 5 $DIR/busy.scf",
      "mousemove 285 138 mousedown 1 sleep 0.05 mousemove 314 104 key space sleep 0.05 mousemove 343 71 sleep "
      "0.05 mouseup 1",
      "mousemove 98 34 click 1", "mousemove 219 84 click 1", "mousemove 480 415 click 1",
      "mousemove 650 333 mousedown 1 sleep 0.05 mousemove 632 366 key space sleep 0.05 mousemove 615 400 sleep "
      "0.05 mouseup 1",
      "mousemove 124 126 mousedown 1 sleep 0.05 mousemove 118 122 sleep 0.05 mousemove 112 119 sleep 0.05 "
      "mouseup 1",
      "mousemove 618 59 click 1",
      "mousemove 144 500 keydown ctrl mousedown 1 sleep 0.05 mousemove 187 538 sleep 0.05 mouseup 1 keyup ctrl",
      kCompare}},
    // Seed 31523037 (reduced from 41 actions): the Simulator, the Waveform
    // Editor and the Message Processor from the Quellis menu, the Waveform
    // Editor brought up by the Window menu, a click on a row's handle in
    // its name column, then another on it.  The first selected the row but
    // left the band above the waveforms showing the reference cursor's
    // time (a repaint shows the selection's start and end).
    {"a row selected and let go again by clicks on its handle",
     {"mousemove 39 34 click 1", "mousemove 102 196 click 1", "mousemove 39 34 click 1",
      "mousemove 102 136 click 1", "mousemove 39 34 click 1", "mousemove 102 256 click 1",
      "mousemove 306 34 click 1", "mousemove 414 56 click 1", "mousemove 51 485 click 1", kCompare,
      "mousemove 51 485 click 1", kCompare}},
    // Seed 31523061 (reduced from 74 actions; 31526129 met the same): a
    // Floorplan Editor on an outside design from the Quellis menu,
    // Ctrl+Home, View > Zoom In, then a drag begun on the viewer's
    // horizontal scroll bar up past the viewer's top.  The zoom left the
    // viewer's first row as the old scale drew it (a line under the control
    // panel); the band, begun by a move, left a dot where it began.
    {"a Floorplan zoomed in and a band begun on its scroll bar",
     {"(outside design rs1)", "mousemove 39 34 mousedown 1 sleep 0.1 mousemove 39 46",
      "mousemove 102 156 sleep 0.05 mouseup 1", "key ctrl+Home",
      "mousemove 266 34 mousedown 1 sleep 0.1 mousemove 266 46", "mousemove 379 136 sleep 0.05 mouseup 1",
      "mousemove 690 544 mousedown 1 sleep 0.05 mousemove 490 389 sleep 0.05 mousemove 290 235 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31516042 (reduced from 83 actions): the Simulator and the
    // Floorplan Editor from the Quellis menu, letters typed over the File
    // menu, a click on the toolbar's box (its list dropped), then on the
    // Floorplan and a Ctrl+drag from its chip box.  The toolbar, built anew
    // for another tool since, still took its box for dropped: minimising
    // the frame gave the focus to the tool's window and the chip box lost
    // it (its field drawn highlighted before, not after a restore).
    {"the focus of a tool's control over a minimise and restore",
     {"mousemove 39 34 click 1", "mousemove 102 196 click 1", "mousemove 39 34 click 1",
      "mousemove 102 156 click 1", "mousemove 98 34 click 1", "sleep 0.3 type --delay 5 $DIR/rs1.tdf",
      "mousemove 98 34 click 1", "sleep 0.3 type --delay 5 $DIR/counter/counter.scf", "mousemove 710 52 click 1",
      "mousemove 760 204 click 1",
      "mousemove 229 114 keydown ctrl mousedown 1 sleep 0.05 mousemove 169 94 sleep 0.05 mouseup 1 keyup ctrl",
      kCompare}},
    // Seed 31530014 (reduced from 163 actions): a Compiler maximised, a
    // Waveform Editor from the Quellis menu, clicks and drags in it, then a
    // press in the waveform area with a right click while the button is
    // down.  The context menu took the mouse and the release, so the drag
    // never ended: the reference cursor's box kept its old time while a
    // repaint showed the new one.
    {"a right press while a drag in the waveform area goes on",
     {"mousemove 39 34 click 1", "mousemove 102 176 click 1", "mousemove 612 88 click --repeat 2 --delay 60 1",
      "mousemove 59 34 mousedown 1 sleep 0.1 mousemove 59 46", "mousemove 200 138 sleep 0.05 mouseup 1",
      "mousemove 766 574 mousedown 1 sleep 0.05 mousemove 666 441 sleep 0.05 mousemove 567 308 sleep 0.05 mouseup 1",
      "mousemove 421 75 click 1", kCompare, "mousemove 189 281 click 1", "mousemove 196 34 click 1",
      "mousemove 309 164 click 1", "mousemove 500 264 click 1",
      "mousemove 564 179 mousedown 1 sleep 0.05 mousemove 498 176 sleep 0.05 mousemove 433 173 sleep 0.05 mouseup 1",
      "mousemove 424 258 mousedown 1 sleep 0.05 click 3 sleep 0.05 mousemove 434 263 mouseup 1", kCompare}},
    // Seed 31519700 (reduced from 166 actions): four tools from the Quellis
    // menu and a symbol, the frame made narrow by its corner, then the
    // Compiler's Start.  The output files' pictures under the module boxes,
    // wider than the narrow boxes, were drawn only inside each box's area as
    // the compile went on (their sides blank until a repaint).
    {"a compile in a Compiler window narrower than its module boxes' pictures",
     {"mousemove 39 34 click 1", "mousemove 102 216 click 1", "mousemove 39 34 click 1",
      "mousemove 102 76 click 1", "mousemove 39 34 click 1", "mousemove 102 176 click 1",
      "mousemove 39 34 click 1", "mousemove 102 136 click 1", "mousemove 98 34 click 1",
      "mousemove 207 104 click 1", "sleep 0.3 type --delay 5 $DIR/every_kind.sym",
      "sleep 0.1 key Return sleep 0.5",
      "mousemove 404 168 mousedown 1 sleep 0.05 mousemove 219 433 sleep 0.05 mousemove 35 699 sleep 0.05 mouseup 1",
      "mousemove 650 517 click --repeat 2 --delay 60 1",
      "mousemove 190 536 keydown shift mousedown 1 sleep 0.05 mousemove 170 545 sleep 0.05 mouseup 1 keyup shift",
      "mousemove 404 54 click 1",
      "mousemove 766 554 mousedown 1 sleep 0.05 mousemove 412 598 sleep 0.05 mousemove 59 642 sleep 0.05 mouseup 1",
      "mousemove 43 154 click 1", "mousemove 64 327 click 1", "mousemove 58 495 click 1", kCompare}},
    // Seed 31533049 (reduced from 139 actions): busy.scf opened by File >
    // Open, the Window menu's second item, the frame made narrow by its
    // corner (the waveform area past its right edge), a click in a row's
    // value column, then Ctrl+X.  The cut repainted the waves it changed but left the
    // selected row's value cell inverted.
    {"a cut of a whole waveform selected in a narrow window's value column",
     {"mousemove 98 34 click 1", "mousemove 207 104 click 1", "sleep 0.3 type --delay 5 $DIR/busy.scf",
      "sleep 0.1 key Return sleep 0.5", "mousemove 546 34 click 1", "mousemove 654 76 click 1",
      "mousemove 766 574 mousedown 1 sleep 0.05 mousemove 466 611 sleep 0.05 mousemove 167 648 sleep 0.05 mouseup 1",
      "mousemove 146 524 click 1", "key ctrl+x", kCompare}},
    // Seed 31533056 (reduced from 71 actions): an outside design's
    // Compiler, Simulator and Message Processor, the Waveform Editor on its
    // vectors reached by the Window menu, clicks, an area dragged and
    // Delete, with the reference cursor past the view's end.  The rows'
    // repaint stopped at the view's end, so the value column kept the
    // values at the cursor from before the delete.
    {"a delete with the reference cursor past the view's end",
     {"(outside design rs6)", "mousemove 39 34 click 1", "mousemove 102 176 click 1", "mousemove 39 34 click 1",
      "mousemove 102 196 click 1", "mousemove 39 34 click 1", "mousemove 102 256 click 1",
      "mousemove 306 34 click 1", "mousemove 414 56 click 1", "mousemove 255 380 click 1",
      "mousemove 493 34 click 1", "mousemove 601 96 click 1", "mousemove 673 517 click 1",
      "mousemove 585 455 mousedown 1 sleep 0.05 mousemove 624 438 sleep 0.05 mousemove 663 422 sleep 0.05 mouseup 1",
      "key Delete", "mousemove 389 34 mousedown 1 sleep 0.1 mousemove 389 46",
      "mousemove 296 256 mousedown 1 sleep 0.05 mousemove 301 265 sleep 0.05 mousemove 306 275 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31540017 (reduced from 47 actions): rs1's project, five tools
    // from the Quellis menu tiled, the Simulator's Open SCF (rs1.scf in a
    // Waveform Editor), a double click on a waveform (a section selected:
    // the value column shows the values at its start), then a drag down
    // the names that selects two rows instead.  The value column went on
    // showing the section start's values, not the reference time's.
    {"rows selected by a drag in the names after a waveform section",
     {"(outside design rs1)",
      "mousemove 39 34 click 1",
      "mousemove 102 176 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 196 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 96 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 256 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 136 click 1",
      "mousemove 546 34 click 1",
      "mousemove 654 76 click 1",
      "mousemove 224 533 click 1",
      "mousemove 426 303 click --repeat 2 --delay 60 1",
      "mousemove 198 336 mousedown 1 sleep 0.05 mousemove 202 351 sleep 0.05 mousemove 206 367 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31545028 (reduced from 131 actions): c3540's project, its
    // assignment file opened from the Hierarchy Display in a Text Editor,
    // Insert pressed there (the status field shows OVR), then clicks and
    // keys in the windows while the file was unloaded and read again.  The
    // unload set the window back to inserting and the field went on
    // showing OVR.
    {"the Text Editor's overwrite mode through its file read again",
     {"(outside design c3540)",
      "mousemove 39 34 click 1",
      "mousemove 102 56 click 1",
      "mousemove 39 34 click 1",
      "mousemove 102 196 click 1",
      "mousemove 493 34 click 1",
      "mousemove 601 76 click 1",
      "mousemove 60 158 click --repeat 2 --delay 60 1",
      "mousemove 670 100 click --repeat 2 --delay 60 1",
      "mousemove 827 201 click 1",
      "key ctrl+F6",
      "mousemove 444 328 click 1",
      "key Insert",
      "mousemove 606 310 click --repeat 1 5",
      "key Home",
      "key F6",
      "mousemove 625 472 mousedown 1 sleep 0.05 mousemove 647 517 sleep 0.05 mousemove 670 563 sleep 0.05 mouseup 1",
      "key shift+Tab",
      "mousemove 319 328 click 1",
      "mousemove 510 306 mousedown 1 sleep 0.05 mousemove 541 270 sleep 0.05 mousemove 573 234 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31533047 (reduced from 50 actions): an outside design's tools
    // and two text files, an item of the Window menu, a drag, then a press
    // on one text window's INS pane dragged out of the frame.  The pane's
    // press was shared by every text window, so another window's INS pane,
    // painted while the press went on, was drawn sunk and stayed so.
    {"a press on one text window's INS pane drawn in another's",
     {"(outside design rs6)", "mousemove 39 34 click 1", "mousemove 102 76 click 1", "mousemove 39 34 click 1",
      "mousemove 102 156 click 1", "mousemove 39 34 click 1", "mousemove 102 256 click 1", "mousemove 39 34 click 1",
      "mousemove 102 176 click 1", "mousemove 98 34 click 1", "sleep 0.3 type --delay 5 $DIR/rs6/rs6.rpt",
      "mousemove 98 34 click 1", "mousemove 204 104 click 1", "sleep 0.3 type --delay 5 $DIR/rs1.tdf",
      "sleep 0.1 key Return sleep 0.5", "mousemove 533 34 click 1", "mousemove 719 96 click 1",
      "mousemove 483 173 mousedown 1 sleep 0.05 mousemove 504 357 sleep 0.05 mousemove 525 541 sleep 0.05 mouseup 1",
      "mousemove 464 543 mousedown 1 sleep 0.05 mousemove 416 596 sleep 0.05 mousemove 369 650 sleep 0.05 mouseup 1",
      kCompare}},
    // Seed 31539017 (reduced from 135 actions): tools from the Quellis
    // menu, a Waveform Editor with an area selected, then, with the Text
    // Tool, a click in its waveform area that activates it and begins an
    // edit.  The selection went, the Ref and Time boxes came back, but the
    // Interval box kept the selection's interval.
    {"a click that clears the selection and activates the Waveform Editor",
     {"mousemove 39 34 click 1", "mousemove 102 156 click 1", "mousemove 39 34 click 1", "mousemove 102 116 click 1",
      "mousemove 39 34 click 1", "mousemove 102 176 click 1", "mousemove 39 34 click 1", "mousemove 102 196 click 1",
      "mousemove 493 34 click 1", "mousemove 679 76 click 1", "mousemove 647 325 click --repeat 2 --delay 60 1",
      "mousemove 191 511 click 1", kCompare, "mousemove 643 517 click 1", "mousemove 177 531 click 1",
      "mousemove 566 34 click 1", "mousemove 227 141 click 1", "key F2", "mousemove 59 34 click 1",
      "mousemove 122 236 click 1", "mousemove 500 484 click 1", "mousemove 590 482 click 1", kCompare}},
    // Seed 31533055: a c3540 simulation with the glitch check on keeps the
    // program busy with warnings for minutes; the Simulation menu opens
    // and closes during it and the Simulator's Stop, clicked, ends it, so
    // that the program is idle and answers again.
    {"a simulation busy with glitch warnings, its menu opened and Stop clicked",
     {"(outside design c3540)", "mousemove 39 34 click 1", "mousemove 102 196 click 1", "mousemove 281 220 click 1",
      "mousemove 392 220 click 1 key Home key 1",
      "mousemove 94 315 click 1 sleep 4 mousemove 171 34 click 1 sleep 0.6 key Escape sleep 0.2 key Escape "
      "sleep 0.4 mousemove 280 315 click 1 sleep 0.5",
      "mousemove 171 34 click 1", "key Escape", kCompare}},
    // Seed 31540009 (reduced from 81 actions): four editors from the
    // Quellis menu, a symbol and busy.scf opened and tiled, drags and a
    // click in the Waveform Editor, then a Shift+drag from the waveform
    // area's bottom edge that selects from the document's start to its end.
    // That selection is drawn from the value column's left, over the line
    // that borders the waveforms, which the dragged area and the value
    // column's repaint both left out: the line showed black in the area.
    {"an area from the document's start to its end by a Shift+drag",
     {"mousemove 39 34 click 1", "mousemove 102 156 click 1", "mousemove 39 34 click 1", "mousemove 102 96 click 1",
      "mousemove 39 34 click 1", "mousemove 102 56 click 1", "mousemove 39 34 click 1", "mousemove 102 76 click 1",
      "mousemove 98 34 click 1", "sleep 0.3 type --delay 5 $DIR/every_kind.sym", "mousemove 98 34 click 1",
      "mousemove 180 104 click 1", "sleep 0.3 type --delay 5 $DIR/busy.scf", "sleep 0.1 key Return sleep 0.5",
      "mousemove 546 34 click 1", "mousemove 732 96 click 1",
      "mousemove 684 399 mousedown 1 sleep 0.05 mousemove 708 389 sleep 0.05 mousemove 732 379 sleep 0.05 mouseup 1",
      "mousemove 522 431 mousedown 1 sleep 0.05 mousemove 279 342 sleep 0.05 mousemove 37 253 sleep 0.05 mouseup 1",
      "mousemove 485 321 mousedown 1 sleep 0.05 mousemove 529 325 sleep 0.05 mousemove 574 329 sleep 0.05 mouseup 1",
      "mousemove 318 352 click 1",
      "mousemove 714 538 keydown shift mousedown 1 sleep 0.05 mousemove 708 517 sleep 0.05 mouseup 1 keyup shift",
      kCompare}},
    // The same busy simulation, the Simulation menu opened during it and
    // closed by one Escape, which leaves its title selected (the menu bar
    // in its keyboard mode), then a click on the Simulator's Stop.  The
    // menu mode took the press for itself only to end, and the simulation
    // went on for minutes (the program busy, no window report).
    {"Stop clicked after one Escape closed a menu during a busy simulation",
     {"(outside design c3540)", "mousemove 39 34 click 1", "mousemove 102 196 click 1", "mousemove 281 220 click 1",
      "mousemove 392 220 click 1 key Home key 1",
      "mousemove 94 315 click 1 sleep 4 mousemove 171 34 click 1 sleep 0.6 key Escape sleep 0.4 mousemove 280 315 "
      "click 1 sleep 0.3",
      "mousemove 171 34 click 1", "key Escape", kCompare}},
    // Seed 31545039 (reduced from 170 actions): c499's project, five tools
    // from the Quellis menu, the Waveform Editor on c499.scf through the
    // Window menu, a double click and a drag out of the frame in its
    // waveforms that selects an area, then a right click on the waveforms
    // outside it.  The press cleared the selection but left the value
    // column showing the values at the area's start, not those at the
    // reference time.
    {"a right click that clears an area selected in the waveforms",
     {"(outside design c499)", "mousemove 39 34 click 1", "mousemove 102 56 click 1", "mousemove 39 34 click 1",
      "mousemove 102 136 click 1", "mousemove 39 34 click 1", "mousemove 102 256 click 1", "mousemove 39 34 click 1",
      "mousemove 102 196 click 1", "mousemove 39 34 click 1", "mousemove 102 176 click 1", "mousemove 98 34 click 1",
      "sleep 0.3 type --delay 5 $DIR/rs1.tdf", "mousemove 533 34 click 1", "mousemove 641 224 click 1",
      "mousemove 450 381 click 1", "mousemove 624 221 click --repeat 2 --delay 60 1",
      "mousemove 579 429 mousedown 1 sleep 0.05 mousemove 382 564 sleep 0.05 mousemove 185 699 sleep 0.05 mouseup 1",
      "mousemove 373 234 click 3", kCompare, "mousemove 492 334 click 1", kCompare}},
    // Seed 31555002 (reduced from 108 actions): rs1's project, tools from
    // the Quellis menu, rs1.scf in two windows (Window > New Window) in a
    // narrow frame, drags in them, a double click that selects a waveform
    // section, then Shift and a press on the arrow button that moves the
    // selection's start: its start reached its end and the selection went.
    // The value column kept the values at the selection's start, and the
    // other window kept the selection's Start and End boxes.
    {"an arrow button that moves a selection's start until it goes, two windows on the document",
     {"(outside design rs1)", "mousemove 39 34 click 1", "mousemove 102 216 click 1", "mousemove 39 34 click 1",
      "mousemove 102 96 click 1", "mousemove 39 34 click 1", "mousemove 102 176 click 1", "mousemove 98 34 click 1",
      "mousemove 219 104 click 1", "sleep 0.3 type --delay 5 $DIR/rs1/rs1.scf", "sleep 0.1 key Return sleep 0.5",
      "mousemove 546 34 click 1", "mousemove 732 96 click 1", "mousemove 524 34 click 1", "mousemove 710 56 click 1",
      "mousemove 111 174 click 1", "mousemove 558 34 click 1", "mousemove 744 96 click 1",
      "mousemove 423 144 mousedown 1 sleep 0.05 mousemove 412 186 sleep 0.05 mousemove 402 229 sleep 0.05 mouseup 1",
      "mousemove 420 250 mousedown 1 sleep 0.05 mousemove 379 232 sleep 0.05 mousemove 339 214 sleep 0.05 mouseup 1",
      "mousemove 766 574 mousedown 1 sleep 0.05 mousemove 554 661 sleep 0.05 mousemove 342 748 sleep 0.05 mouseup 1",
      "mousemove 300 498 click --repeat 2 --delay 60 1",
      "mousemove 209 263 keydown shift mousedown 1 sleep 0.05 mousemove 242 216 sleep 0.05 mouseup 1 keyup shift",
      "mousemove 196 34 click 1", kCompare}},
};

// Sessions not yet reduced, kept whole as actions files in the source tree
// (tests/x11/explore_sessions/); replayed like the reduced sequences.
struct KeptSession {
  const char* fault;
  const char* file;
};
const std::vector<KeptSession> kKept = {
    // Seed 31506023: a Waveform Editor tiled beside four tools, so narrow
    // that its waveform area is one column inside the value column's
    // reach; an Edit command's paint of the values took the reference
    // cursor's line from that column.
    {"the reference cursor in a waveform area narrower than the value column", "seed31506023.txt"},
    // Seed 31545061: rm11's project, 106 actions ending in File > Project >
    // Save, Compile & Simulate.  The project's family read as no known one
    // while the Compiler's current family was another, and the compile's
    // start gave the hierarchy an empty family name (internal error).
    {"a compile started on a project whose family is no longer known", "seed31545061.txt"},
    // Seed 31565012: c499's project, the Simulator beside the Waveform
    // Editor, 152 actions; a new waveform file without rows, and Utilities >
    // Edit Time Range answered in its box, which selected rows 1 to 0
    // (internal error).
    {"a time range chosen in a waveform file without rows", "seed31565012.txt"},
};

TEST_F(QuellisExplore, ReducedSequencesLeaveTheProgramWell) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  std::vector<Reduced> cases(std::begin(kReduced), std::end(kReduced));
  for (const KeptSession& k : kKept) {
    const std::string path = qls_test::source_dir() + "/tests/x11/explore_sessions/" + k.file;
    cases.push_back({k.fault, readActions(path)});
    ASSERT_FALSE(cases.back().commands.empty()) << "no actions in " << path;
  }
  for (const Reduced& r : cases) {
    begin_session(0);
    EditLog log(0);
    const std::string trouble = replay(log, r.commands);
    end_session();
    EXPECT_EQ(trouble, "") << r.fault << "\n" << log.text();
  }
}


// The frame made narrow by its corner, with a tool's window in it (the bar's
// titles then reach past the frame's width): the bar wraps onto further
// lines inside the frame, the bars below it move down, and each title opens
// its menu by a click at its place, drawn selected there.
TEST_F(QuellisExplore, ANarrowFramesMenuBarWrapsAndEveryTitleOpensByTheMouse) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(narrowFrame(log), "");
  const ReportedWindow* f = frame();
  const Box narrow = f->box;
  std::set<int> lines;
  int barBottom = 0;
  for (const ReportedItem& t : report_.bar) {
    EXPECT_GE(t.box.left, narrow.left) << t.label();
    EXPECT_LE(t.box.right, narrow.right) << t.label() << " lies past the frame's right edge";
    lines.insert(t.box.top);
    barBottom = std::max(barBottom, t.box.bottom);
  }
  EXPECT_GE(lines.size(), 2u) << "the bar wraps";
  for (const ReportedWindow* c : report_.childrenOf(f->handle))
    EXPECT_GE(c->box.top, barBottom - 1) << c->cls << " under the menu bar";
  for (const std::string title : {"Quellis", "Window", "Help"}) {
    SCOPED_TRACE(title);
    const ReportedItem* t = barTitle(title);
    ASSERT_NE(t, nullptr);
    const Box at = t->box;
    ASSERT_EQ(perform(log, "mousemove " + num(at.x()) + " " + num(at.y()) + " click 1"), "");
    settle(200);
    ASSERT_TRUE(look());
    EXPECT_EQ(report_.openLevels(), 1) << "a click on the title opens its menu";
    for (const ReportedItem& i : report_.popup(0)) EXPECT_GE(i.box.top, at.bottom - 1) << i.label();
    // Drawn selected where it lies: the highlight's dark blue fills most of it.
    const int blue = pixelsOf(peer_->shot(), at, 0x000080u);
    EXPECT_GT(blue, (at.right - at.left) * (at.bottom - at.top) / 2) << "the title drawn selected";
    ASSERT_EQ(perform(log, "key Escape"), "");
    ASSERT_EQ(perform(log, "key Escape"), "");
  }
  EXPECT_EQ(compareRepaint(log), "");
  end_session();
}

// An editor's drawing area pressed, then a right click while the button is
// down (a context menu opens and takes the release), then Escape: no
// window holds the mouse afterwards, and Ctrl+F6 and the frame's restore
// for the fresh repaint leave the windows as they are.  The editor kept the
// mouse before, and the restore's click brought it to the top.
TEST_F(QuellisExplore, NoWindowHoldsTheMouseAfterAContextMenuOpenedDuringADrag) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  for (const char* tool : {"Waveform Editor", "Graphic Editor", "Symbol Editor", "Text Editor"}) {
    SCOPED_TRACE(tool);
    EditLog log(0);
    ASSERT_EQ(fresh(), "");
    ASSERT_EQ(openTool(log, "Hierarchy Display"), "");
    ASSERT_EQ(openTool(log, tool), "");
    settle(300);
    ASSERT_TRUE(look());
    const ReportedWindow* editor = nullptr;
    for (const ReportedWindow& w : report_.windows)
      if (starts(w.text, tool)) editor = &w;
    ASSERT_NE(editor, nullptr) << log.text();
    const Box box = editor->box;
    const int x = box.left + (box.right - box.left) * 3 / 5, y = box.top + (box.bottom - box.top) * 3 / 5;
    ASSERT_EQ(perform(log, "mousemove " + num(x) + " " + num(y) + " mousedown 1 sleep 0.05 click 3 sleep 0.05 mousemove " +
                               num(x + 10) + " " + num(y + 5) + " mouseup 1"),
              "");
    ASSERT_EQ(perform(log, "key Escape"), "");
    settle(200);
    ASSERT_TRUE(look());
    EXPECT_EQ(report_.openLevels(), 0) << "the menu closed";
    EXPECT_EQ(report_.capture, "0") << "the mouse held by " << report_.capture << "\n" << log.text();
    ASSERT_EQ(perform(log, "key ctrl+F6"), "");
    EXPECT_EQ(compareRepaint(log), "") << log.text();
    end_session();
  }
}

// A Waveform Editor (Untitled) with the Text Tool (F2): a double click in
// the waveform area opens a text entry, then a click on one of the band's
// arrow buttons (the reference cursor at 0 ns, the view's first time)
// closes it and steps the cursor.  The cursor's handle above the time
// scale shows after the click, and the window equals a fresh repaint.
// The entry's place still waited to be painted when the button moved the
// cursor in XOR; the value column's paint took that place with it and
// erased the cursor there.
TEST_F(QuellisExplore, TheReferenceCursorShowsAfterAnArrowButtonClosedATextEntry) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  constexpr int kLeftArrow = 18177, kRightArrow = 18176;  // the band's buttons' ids
  struct Case {
    const char* what;
    int arrow;
    bool handle;        // the handle at 0 ns after the click (the right arrow
                        // takes the cursor to the document's end)
  } cases[] = {
      {"left arrow", kLeftArrow, true},
      {"right arrow", kRightArrow, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditLog log(0);
    ASSERT_EQ(fresh(), "");
    ASSERT_EQ(openTool(log, "Waveform Editor"), "");
    settle(300);
    ASSERT_TRUE(look());
    const ReportedWindow* editor = nullptr;
    for (const ReportedWindow& w : report_.windows)
      if (w.cls == "ovanti_primary_wed_class") editor = &w;
    ASSERT_NE(editor, nullptr) << log.text();
    const Box area = editor->box;
    Box arrow;
    for (const ReportedWindow* b : report_.childrenOf(editor->handle))
      if (b->id == c.arrow) arrow = b->box;
    ASSERT_FALSE(arrow.empty()) << "the arrow button in the report";
    // The strip above the time scale where the cursor's handle stands.
    const Box strip{area.left, arrow.bottom + 4, area.right, arrow.bottom + 36};
    const int handle = pixelsOf(peer_->shot(), strip, 0x0000FFu);
    ASSERT_GT(handle, 0) << "the cursor's handle before the entry";
    ASSERT_EQ(perform(log, "key F2"), "");
    const int x = area.left + (area.right - area.left) * 3 / 5, y = area.top + (area.bottom - area.top) * 2 / 5;
    ASSERT_EQ(perform(log, "mousemove " + num(x) + " " + num(y) + " click --repeat 2 --delay 60 1"), "");
    ASSERT_EQ(perform(log, "mousemove " + num(arrow.x()) + " " + num(arrow.y()) + " click 1"), "");
    settle(300);
    if (c.handle) {
      EXPECT_EQ(pixelsOf(peer_->shot(), strip, 0x0000FFu), handle) << "the cursor's handle";
    }
    EXPECT_EQ(compareRepaint(log), "") << log.text();
    end_session();
  }
}

// On a narrow frame's wrapped menu bar, a title of the first line opens its
// menu below the whole bar, as a desktop drops it: the titles of the lines
// below stay drawn as they were, and the pointer moved down from the title
// to a title of the last line reaches that title (its menu opens in place
// of the first), not the open menu.
TEST_F(QuellisExplore, AWrappedBarsFirstLineTitleDropsItsMenuBelowTheWholeBar) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(narrowFrame(log), "");
  int firstTop = kScreenH, barBottom = 0;
  for (const ReportedItem& t : report_.bar) {
    firstTop = std::min(firstTop, t.box.top);
    barBottom = std::max(barBottom, t.box.bottom);
  }
  std::vector<ReportedItem> lower;  // the titles below the first line
  for (const ReportedItem& t : report_.bar)
    if (t.box.top > firstTop) lower.push_back(t);
  ASSERT_FALSE(lower.empty()) << "the bar wraps";
  // The first title of the last line, under the first line's first titles.
  const ReportedItem below = *std::min_element(lower.begin(), lower.end(), [](const auto& a, const auto& b) {
    return a.box.top != b.box.top ? a.box.top > b.box.top : a.box.left < b.box.left;
  });
  const x11_test::Shot closed = peer_->shot();
  for (const std::string title : {"Quellis", "File"}) {
    SCOPED_TRACE(title);
    const ReportedItem* t = barTitle(title);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->box.top, firstTop) << "a title of the first line";
    const Box at = t->box;
    ASSERT_EQ(perform(log, "mousemove " + num(at.x()) + " " + num(at.y()) + " click 1"), "");
    settle(200);
    ASSERT_TRUE(look());
    ASSERT_EQ(report_.openLevels(), 1);
    for (const ReportedItem& i : report_.popup(0)) EXPECT_GE(i.box.top, barBottom) << i.label();
    const x11_test::Shot open = peer_->shot();
    for (const ReportedItem& l : lower) {
      int changed = 0;
      for (int y = l.box.top; y < l.box.bottom; ++y)
        for (int x = l.box.left; x < l.box.right; ++x) changed += open.at(x, y) != closed.at(x, y);
      EXPECT_EQ(changed, 0) << l.label() << " drawn over";
    }
    // Down to the last line's title: its menu is the one open.
    ASSERT_EQ(perform(log, "mousemove " + num(below.box.x()) + " " + num(at.bottom - 2) + " sleep 0.05 mousemove " +
                               num(below.box.x()) + " " + num(below.box.y())),
              "");
    settle(200);
    ASSERT_TRUE(look());
    const ReportedItem* now = barTitle(below.label());
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->level, now->index) << "the pointer on " << below.label() << " selects it";
    EXPECT_EQ(report_.openLevels(), 1);
    for (const ReportedItem& i : report_.popup(0)) EXPECT_GE(i.box.top, barBottom) << i.label();
    ASSERT_EQ(perform(log, "key Escape"), "");
    ASSERT_EQ(perform(log, "key Escape"), "");
  }
  // The document window maximised (a double click on its caption): its
  // system menu box at the start of the bar's first line drops its menu
  // below the whole bar too.
  const ReportedWindow* doc = nullptr;
  for (const ReportedWindow& w : report_.windows)
    if (w.child() && (w.style & 0x00C00000ul) == 0x00C00000ul && !w.box.empty()) doc = &w;
  ASSERT_NE(doc, nullptr) << "the Text Editor's window";
  const Box caption = visible(*doc);  // (the window reaches past the narrow frame)
  ASSERT_EQ(perform(log, "mousemove " + num(caption.x()) + " " + num(caption.top + 8) +
                             " click --repeat 2 --delay 60 1"),
            "");
  settle(300);
  ASSERT_TRUE(look());
  int top = kScreenH, bottom = 0, left = kScreenW;
  for (const ReportedItem& t : report_.bar) {
    top = std::min(top, t.box.top);
    bottom = std::max(bottom, t.box.bottom);
  }
  for (const ReportedItem& t : report_.bar)
    if (t.box.top == top) left = std::min(left, t.box.left);
  ASSERT_GT(bottom - top, 30) << "the bar still wraps";
  ASSERT_EQ(perform(log, "mousemove " + num(left - 10) + " " + num(top + 8) + " click 1"), "");
  settle(200);
  ASSERT_TRUE(look());
  ASSERT_EQ(report_.openLevels(), 1) << "the document window's system menu";
  for (const ReportedItem& i : report_.popup(0)) EXPECT_GE(i.box.top, bottom) << i.label();
  ASSERT_EQ(perform(log, "key Escape"), "");
  EXPECT_EQ(compareRepaint(log), "");
  end_session();
}

// The Floorplan Editor's list of unassigned names (a compiled project whose
// fit is gone): a click on a name at its place selects it (drawn in the
// highlight colour), then the chip box is dropped by a click and its chip
// chosen by a key.  With no model shown, choosing a chip (the same one too)
// loads its assignments anew, which rebuilds the list with nothing
// selected; the list then shows what it holds: the window equals a fresh
// repaint.  The list kept the selection's highlight drawn over a name no
// longer selected.
TEST_F(QuellisExplore, TheFloorplanListShowsItsSelectionAfterAChipIsChosen) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  struct Case {
    const char* what;
    const char* device;
    bool current;  // the Current Assignments view (from the Layout menu)
  } cases[] = {
      {"no fit: the chip's assignments load anew", "AUTO", false},
      {"the current assignments of a chip with a device: nothing to load", "RG1032J44", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditLog log(0);
    // The project compiled in batch mode for its names before the program
    // starts, its fit then taken away (the editor shows the names, no
    // floorplan).
    const auto compiled = [&](const std::string& dir) -> std::string {
      const std::string folder = dir + "/counter";
      qls_test::write_file(folder + "/counter.acf",
                           std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + c.device + ";\nEND;\n");
      std::filesystem::create_directories(folder + "/batch");
      std::string out;
      if (qls_test::run_command("cd '" + folder + "' && QUELLIS_INI='" + folder + "/batch' '" + qls_test::bin_dir() +
                                    "/quellis' -c counter </dev/null",
                                &out) != 0)
        return "the batch compile failed\n" + out;
      return std::filesystem::remove(folder + "/counter.fit") ? "" : "no fit written\n" + out;
    };
    ASSERT_EQ(fresh(compiled), "");
    ASSERT_EQ(openTool(log, "Floorplan Editor"), "");
    if (c.current) {
      ASSERT_EQ(menuItem(log, "Layout", "Current Assignments Floorplan"), "");
    }
    settle(500);
    ASSERT_TRUE(look());
    const ReportedWindow* list = nullptr;
    for (const ReportedWindow& w : report_.windows)
      if (w.cls == "AED_LIST_WINDOW") list = &w;
    ASSERT_NE(list, nullptr) << log.text();
    const Box names = visible(*list);
    const ReportedWindow* chips = nullptr;
    for (const ReportedWindow* w : report_.childrenOf(list->parent))
      if (w->cls == "COMBOBOX" && (chips == nullptr || w->box.top < chips->box.top)) chips = w;
    ASSERT_NE(chips, nullptr) << "the chip box";
    const Box chipBox = chips->box;
    const std::string chipHandle = chips->handle;  // (report_ is read anew below)
    ASSERT_EQ(pixelsOf(peer_->shot(), names, 0x000080u), 0) << "no name selected at first";
    // The second name of the list.
    ASSERT_EQ(perform(log, "mousemove " + num(names.left + 60) + " " + num(names.top + 26) + " click 1"), "");
    settle(300);
    ASSERT_GT(pixelsOf(peer_->shot(), names, 0x000080u), 0) << "the clicked name drawn selected";
    // The chip box dropped by a click on its arrow, Home (the first chip:
    // the same, the only one), Return.
    ASSERT_EQ(perform(log, "mousemove " + num(chipBox.right - 8) + " " + num(chipBox.top + 8) + " click 1"), "");
    settle(300);
    ASSERT_TRUE(look());
    ASSERT_EQ(report_.window(chipHandle) != nullptr ? report_.window(chipHandle)->get("dropped", 0) : 0, 1)
        << "the chip box's list dropped";
    ASSERT_EQ(perform(log, "key Home"), "");
    ASSERT_EQ(perform(log, "key Return"), "");
    settle(500);
    EXPECT_EQ(compareRepaint(log), "") << log.text();
    end_session();
  }
}

// The Floorplan's viewer on a fitted design, zoomed by its View menu and
// dragged over by area-selection bands, each step taken by the mouse at
// the item's or the viewer's place: afterwards the frame is as a fresh
// repaint draws it to the pixel (the viewer has no caret).  A zoom left the
// viewer's first row as the old scale drew it; a band started by a move
// (its press taken by the scroll bar) left a dot where it began.
TEST_F(QuellisExplore, TheFloorplanViewerIsDrawnAsARepaintDrawsItAfterZoomsAndBands) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(fresh({}, "rs1"), "");
  ASSERT_EQ(openTool(log, "Floorplan Editor"), "");
  settle(500);
  ASSERT_TRUE(look());
  const ReportedWindow* viewer = nullptr;
  for (const ReportedWindow& w : report_.windows)
    if (w.cls == "AED_VIEWER") viewer = &w;
  ASSERT_NE(viewer, nullptr) << log.text();
  const Box v = visible(*viewer);
  // Empty space at the viewer's lower right, inside its scroll bars.
  const int x = v.right - 80, y = v.bottom - 60;
  const auto drag = [&](int x1, int y1, int x2, int y2) {
    return "mousemove " + num(x1) + " " + num(y1) + " mousedown 1 sleep 0.05 mousemove " + num((x1 + x2) / 2) +
           " " + num((y1 + y2) / 2) + " sleep 0.05 mousemove " + num(x2) + " " + num(y2) + " sleep 0.05 mouseup 1";
  };
  struct Step {
    const char* what;
    const char* item;  // an item of the View menu, or nullptr
    std::string command;
  } steps[] = {
      {"View > Zoom In", "Zoom In", ""},
      {"View > Zoom In again", "Zoom In", ""},
      {"View > Zoom Out", "Zoom Out", ""},
      {"a band over empty space", nullptr, drag(x, y, x - 120, y - 60)},
      {"a band up past the viewer's top", nullptr, drag(x, y, x - 200, v.top - 6)},
      {"a band begun on the horizontal scroll bar", nullptr, drag(x, v.bottom - 8, x - 150, y - 80)},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.item != nullptr) {
      ASSERT_EQ(menuItem(log, "View", s.item), "") << log.text();
    } else {
      ASSERT_EQ(perform(log, s.command), "");
    }
    settle(400);
    EXPECT_EQ(compareRepaint(log, 0), "") << log.text();
  }
  end_session();
}

// Two Text Editor windows side by side on one file.  While the mouse
// selects in one, the other shows the same selection as it grows, also
// while the pointer is held below the window and the view scrolls on (the
// other window scrolled to the lines it takes); then a click clears it in
// both, also after Escape was pressed during the drag, and the caret's
// line and column the click gave show in both.
TEST_F(QuellisExplore, AMouseSelectionInOneTextWindowShowsInTheOtherAsItGoes) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(fresh(), "");
  ASSERT_EQ(openFile(log, "rs1.tdf"), "");
  ASSERT_EQ(menuItem(log, "Window", "New Window"), "");
  ASSERT_EQ(menuItem(log, "Window", "Tile Vertically"), "");
  settle(500);
  ASSERT_TRUE(look());
  // The text areas of the two windows (the front one on the right), right
  // of their selection margins and left of their scroll bars.
  std::vector<Box> areas;
  for (const ReportedWindow& w : report_.windows)
    if (w.cls == "MARGIN_WINDOW")
      for (const ReportedWindow* s : report_.childrenOf(w.parent))
        if (s->cls == "SCROLLBAR" && (s->style & 1) != 0)
          areas.push_back(Box{w.box.right, w.box.top, s->box.left, w.box.bottom});
  ASSERT_EQ(areas.size(), 2u);
  std::sort(areas.begin(), areas.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  const Box back = areas[0], front = areas[1];
  // The window behind scrolled a page down, to lines the drag reaches as
  // the front view scrolls on.
  const ReportedWindow* bar = nullptr;
  for (const ReportedWindow& w : report_.windows)
    if (w.cls == "SCROLLBAR" && (w.style & 1) != 0 && w.box.left >= back.right - 2 && w.box.left < front.left)
      bar = &w;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(perform(log, "mousemove " + num(bar->box.x()) + " " + num(bar->box.bottom - 60) + " click 1"), "");
  settle(300);
  const int plain = pixelsOf(peer_->shot(), back, 0);  // the text alone
  struct Case {
    const char* what;
    std::string drag;  // ends with the button held
  } cases[] = {
      {"held below the window", "mousemove " + num(front.left + 40) + " " + num(front.top + 8) +
                                    " mousedown 1 sleep 0.05 mousemove " + num(front.left + 100) + " " +
                                    num(front.top + 200) + " sleep 0.05 mousemove " + num(front.left + 180) +
                                    " " + num(front.bottom + 60) + " sleep 1.5"},
      {"Escape during the drag", "mousemove " + num(front.left + 40) + " " + num(front.top + 8) +
                                     " mousedown 1 sleep 0.05 mousemove " + num(front.left + 100) + " " +
                                     num(front.top + 200) + " key Escape sleep 0.05 mousemove " +
                                     num(front.left + 180) + " " + num(front.top + 300) + " sleep 0.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(perform(log, c.drag), "");
    const int held = pixelsOf(peer_->shot(), back, 0);
    ASSERT_EQ(perform(log, "mouseup 1"), "");
    settle(300);
    const int up = pixelsOf(peer_->shot(), back, 0);
    EXPECT_EQ(held, up) << "the window behind while the button was held";
    // A click on a line of the front window takes the selection away.
    ASSERT_EQ(perform(log, "mousemove " + num(front.left + 60) + " " + num(front.bottom - 30) + " click 1"), "");
    settle(300);
    EXPECT_EQ(pixelsOf(peer_->shot(), back, 0), plain) << "the selection cleared in the window behind";
  }
  // (The window behind shows the caret's line and column as the front one.)
  EXPECT_EQ(compareRepaint(log), "");
  end_session();
}

// Two windows on one text, side by side: a press on the left one's INS
// pane (which activates that window), held while the pointer goes down out
// of the frame, then let go there.  The press is that pane's alone: the
// other window's pane keeps its raised frame (its white highlight) while
// the button is held and after, and the frame ends as a repaint draws it.
TEST_F(QuellisExplore, APressOnOneTextWindowsInsPaneLeavesTheOthersRaised) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(fresh(), "");
  ASSERT_EQ(openFile(log, "rs1.tdf"), "");
  ASSERT_EQ(menuItem(log, "Window", "New Window"), "");
  ASSERT_EQ(menuItem(log, "Window", "Tile Vertically"), "");
  settle(500);
  ASSERT_TRUE(look());
  std::vector<Box> panes;
  for (const ReportedWindow& w : report_.windows)
    if (w.cls == "OVANTI_GADGET_INSERT_WINDOW") panes.push_back(w.box);
  ASSERT_EQ(panes.size(), 2u);
  std::sort(panes.begin(), panes.end(), [](const Box& a, const Box& b) { return a.left < b.left; });
  const Box pressed = panes[0], other = panes[1];
  const int raised = pixelsOf(peer_->shot(), other, 0xFFFFFFu);
  ASSERT_GT(raised, 0) << "the pane's highlight";
  ASSERT_EQ(perform(log, "mousemove " + num(pressed.x()) + " " + num(pressed.y()) +
                             " mousedown 1 sleep 0.05 mousemove " + num(pressed.x() - 40) + " " +
                             num(pressed.y() + 50) + " sleep 0.05 mousemove " + num(pressed.x() - 80) + " " +
                             num(pressed.y() + 110) + " sleep 0.3"),
            "");
  EXPECT_LT(pixelsOf(peer_->shot(), pressed, 0xFFFFFFu), raised) << "the pressed pane drawn sunk";
  EXPECT_EQ(pixelsOf(peer_->shot(), other, 0xFFFFFFu), raised) << "the other pane while the button is held";
  ASSERT_EQ(perform(log, "mouseup 1"), "");
  settle(300);
  EXPECT_EQ(pixelsOf(peer_->shot(), other, 0xFFFFFFu), raised) << "the other pane after the release";
  EXPECT_EQ(compareRepaint(log), "");
  end_session();
}

// Tool windows tiled beside each other, each maximised by a double click
// on its title bar and the tiling taken up again by the Window menu: the
// window double-clicked fills the frame's client, and each step leaves the
// frame as a fresh repaint draws it.
TEST_F(QuellisExplore, ADoubleClickOnEachToolWindowsTitleMaximisesItAndTheTilingRestoresIt) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const std::vector<std::string> tools = {"Waveform Editor", "Simulator", "Graphic Editor", "Compiler",
                                          "Floorplan Editor", "Text Editor"};
  EditLog log(0);
  ASSERT_EQ(fresh(), "");
  for (const std::string& tool : tools) ASSERT_EQ(openTool(log, tool), "") << tool;
  ASSERT_EQ(menuItem(log, "Window", "Tile Vertically"), "");
  settle(500);
  ASSERT_TRUE(look());
  // The tool windows by their captions (children with a title bar).
  auto captioned = [&]() {
    std::vector<ReportedWindow> out;
    for (const ReportedWindow& w : report_.windows)
      if (w.child() && (w.style & 0x00C00000ul) == 0x00C00000ul && !w.box.empty()) out.push_back(w);
    return out;
  };
  const std::vector<ReportedWindow> tiled = captioned();
  ASSERT_GE(tiled.size(), tools.size());
  for (const ReportedWindow& w : tiled) {
    SCOPED_TRACE(w.text);
    ASSERT_TRUE(look());
    const ReportedWindow* now = report_.window(w.handle);
    if (now == nullptr) continue;
    const Box before = now->box;
    ASSERT_EQ(perform(log, "mousemove " + num(before.x()) + " " + num(before.top + 9) +
                               " click --repeat 2 --delay 60 1"),
              "");
    settle(500);
    ASSERT_TRUE(look());
    const ReportedWindow* after = report_.window(w.handle);
    ASSERT_NE(after, nullptr) << "the window went";
    EXPECT_GT(after->box.right - after->box.left, before.right - before.left) << "not maximised";
    EXPECT_GT(after->box.bottom - after->box.top, before.bottom - before.top) << "not maximised";
    EXPECT_EQ(compareRepaint(log), "");
    ASSERT_EQ(menuItem(log, "Window", "Tile Vertically"), "");
    settle(500);
    ASSERT_TRUE(look());
    EXPECT_EQ(compareRepaint(log), "") << "after the tiling";
  }
  end_session();
}

// A new waveform file, which has no rows yet, given Utilities > Edit Time
// Range by the mouse and its box's OK: nothing to select, no internal
// error, and the frame as a fresh repaint draws it.
TEST_F(QuellisExplore, AWaveformFileWithoutRowsTakesAnEditTimeRangeByTheMouse) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(fresh(), "");
  // A click on the control of the dialog in front whose text is `label`.
  auto clickIn = [&](const std::string& label) -> std::string {
    if (!look()) return "no window report\n";
    const std::vector<const ReportedWindow*> tops = report_.topLevels();
    if (tops.empty() || tops.front() == frame()) return "no dialog in front\n";
    for (const ReportedWindow* c : report_.childrenOf(tops.front()->handle)) {
      std::string text;
      for (char ch : c->text)
        if (ch != '&') text += ch;
      if (text == label) return perform(log, "mousemove " + num(c->box.x()) + " " + num(c->box.y()) + " click 1");
    }
    return "no control " + label + " in the dialog\n";
  };
  ASSERT_EQ(menuItem(log, "File", "New..."), "");
  ASSERT_EQ(clickIn("Waveform Editor file"), "");
  ASSERT_EQ(clickIn("OK"), "");
  settle(500);
  ASSERT_TRUE(look());
  ASSERT_NE(barTitle("Utilities"), nullptr) << "no Waveform Editor in front";
  ASSERT_EQ(menuItem(log, "Utilities", "Edit Time Range..."), "");
  ASSERT_EQ(clickIn("OK"), "");
  settle(300);
  EXPECT_EQ(compareRepaint(log), "");
  end_session();
}

// The long text of an outside design (c3540) in the Text Editor, moved
// through by the mouse: the vertical scroll bar's thumb dragged down and
// back, the wheel, a double click on a word and a drag over lines.  Each
// step must show what it did (the text area's pixels change, a selection
// shows) and leave nothing that a fresh repaint draws otherwise.
TEST_F(QuellisExplore, AnOutsideDesignsLongTextMovesAndSelectsByTheMouse) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(fresh({}, "c3540"), "");
  ASSERT_EQ(openFile(log, "c3540/c3540.tdf"), "");
  settle(500);
  ASSERT_TRUE(look());
  // Its line 7 is longer than a line of the editor holds: a box tells so;
  // its OK button clicked at its place.
  const ReportedWindow* ok = nullptr;
  for (const ReportedWindow& w : report_.windows)
    if (w.cls == "BUTTON" && w.text == "OK") ok = &w;
  ASSERT_NE(ok, nullptr) << "the box about the long line\n" << log.text();
  ASSERT_EQ(perform(log, "mousemove " + num(ok->box.x()) + " " + num(ok->box.y()) + " click 1"), "");
  settle(300);
  ASSERT_TRUE(look());
  ASSERT_EQ(report_.topLevels().size(), 1u) << "the box went";
  const ReportedWindow* margin = nullptr;
  for (const ReportedWindow& w : report_.windows)
    if (w.cls == "MARGIN_WINDOW") margin = &w;
  ASSERT_NE(margin, nullptr) << log.text();
  const ReportedWindow* bar = nullptr;
  for (const ReportedWindow* s : report_.childrenOf(margin->parent))
    if (s->cls == "SCROLLBAR" && (s->style & 1) != 0) bar = s;
  ASSERT_NE(bar, nullptr);
  const Box area{margin->box.right, margin->box.top, bar->box.left, margin->box.bottom};
  const Box shaft = bar->box;
  const int arrow = shaft.right - shaft.left;  // the arrows are square
  const int x = shaft.x(), thumbTop = shaft.top + arrow + 3, middle = (shaft.top + shaft.bottom) / 2;
  const auto text = [&](const x11_test::Shot& shot) { return pixelsOf(shot, area, 0); };
  // The selection shows white on black: runs of black wider than any
  // character draws, counted by their rows.
  const auto selected = [&](const x11_test::Shot& shot) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left, run = 0; x < area.right; ++x) {
        run = shot.at(x, y) == 0 ? run + 1 : 0;
        n += run == 24;
      }
    return n;
  };
  const x11_test::Shot first = peer_->shot();
  ASSERT_GT(text(first), 0) << "the text shows";
  ASSERT_EQ(selected(first), 0) << "nothing selected at first";
  const std::string at = "mousemove " + num(area.left + 60) + " " + num(area.top + 40);
  enum View { kMoves, kStays, kEither };
  struct Step {
    const char* what;
    std::string command;
    View view;     // whether the view shows other lines after it
    bool selects;  // a selection shows after it
  } steps[] = {
      {"the thumb dragged to the shaft's middle",
       "mousemove " + num(x) + " " + num(thumbTop) + " mousedown 1 sleep 0.05 mousemove " + num(x) + " " +
           num(middle - 20) + " sleep 0.05 mousemove " + num(x) + " " + num(middle) + " sleep 0.05 mouseup 1",
       kMoves, false},
      // The wheel is not a button of the program's: it neither moves the
      // view nor clicks.
      {"the wheel turned down", at + " click --repeat 3 --delay 40 5", kStays, false},
      {"the wheel turned up", at + " click --repeat 3 --delay 40 4", kStays, false},
      {"a double click on a word", "mousemove " + num(area.left + 50) + " " + num(area.top + 40) +
                                       " click --repeat 2 --delay 60 1",
       kStays, true},
      {"a drag over lines", at + " mousedown 1 sleep 0.05 mousemove " + num(area.left + 120) + " " +
                                num(area.top + 90) + " sleep 0.05 mouseup 1",
       kStays, true},
      {"a click that ends the selection", at + " click 1", kStays, false},
      {"a click in the shaft below the thumb: a page down",
       "mousemove " + num(x) + " " + num(shaft.bottom - arrow - 4) + " click 1", kMoves, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const x11_test::Shot before = peer_->shot();
    ASSERT_EQ(perform(log, s.command), "");
    settle(400);
    const x11_test::Shot after = peer_->shot();
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int xx = area.left; xx < area.right; ++xx) changed += before.at(xx, y) != after.at(xx, y);
    if (s.view == kMoves) EXPECT_GT(changed, 200) << "the view moved\n" << log.text();
    if (s.view == kStays && !s.selects && s.command.find("click 1") == std::string::npos)
      EXPECT_LE(changed, kCaretPixels) << "the view stayed\n" << log.text();
    EXPECT_EQ(selected(after) > 0, s.selects) << log.text();
    EXPECT_EQ(compareRepaint(log), "") << log.text();
  }
  // The thumb dragged back to the shaft's top: the first lines again.
  ASSERT_EQ(perform(log, "mousemove " + num(x) + " " + num(middle) + " mousedown 1 sleep 0.05 mousemove " + num(x) +
                             " " + num(shaft.top) + " sleep 0.05 mouseup 1"),
            "");
  settle(400);
  const x11_test::Shot back = peer_->shot();
  int differ = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int xx = area.left; xx < area.right; ++xx) differ += first.at(xx, y) != back.at(xx, y);
  EXPECT_LE(differ, kCaretPixels) << "the first lines shown again\n" << log.text();
  EXPECT_EQ(compareRepaint(log), "") << log.text();
  end_session();
}

// The Timing Analyzer on an outside design's compiled netlist, driven by
// the mouse: Start at its place, the box that ends the run answered at its
// OK button, a click on each of the matrix's first row labels and cells (a
// cell's second click deselects it), List Paths of a selected cell, and a
// double click on the first path it listed in the Message Processor, which
// locates it.  After each step the frame equals a fresh repaint; no step
// may raise an internal error.
TEST_F(QuellisExplore, TheTimingAnalyzerOnOutsideDesignsAnalysesListsAndLocatesByTheMouse) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  for (const char* design : {"rs1", "c499"}) {
    SCOPED_TRACE(design);
    EditLog log(0);
    ASSERT_EQ(fresh({}, design), "");
    ASSERT_EQ(openTool(log, "Timing Analyzer"), "");
    settle(500);
    ASSERT_TRUE(look());
    const auto button = [&](const std::string& label) -> const ReportedWindow* {
      for (const ReportedWindow& w : report_.windows) {
        std::string t = w.text;
        t.erase(std::remove(t.begin(), t.end(), '&'), t.end());
        if (w.cls == "BUTTON" && t == label) return &w;
      }
      return nullptr;
    };
    const auto click = [&](const Box& b, const char* how = "click 1") {
      return perform(log, "mousemove " + num(b.x()) + " " + num(b.y()) + " " + how);
    };
    // Waits for a box of the program's over the frame and clicks its OK.
    const auto answerBox = [&](int seconds) -> std::string {
      for (int i = 0; i < seconds * 4; ++i) {
        if (look() && report_.topLevels().size() > 1)
          if (const ReportedWindow* ok = button("OK"); ok != nullptr) return click(ok->box);
        settle(250);
      }
      return "no box with an OK button came\n";
    };
    const ReportedWindow* start = button("Start");
    ASSERT_NE(start, nullptr) << log.text();
    const ReportedWindow* analyzer = report_.window(start->parent);
    ASSERT_NE(analyzer, nullptr);
    const Box at = analyzer->box;  // the window, its caption included
    ASSERT_NE(button("List Paths"), nullptr);
    const std::string listPaths = button("List Paths")->handle;
    ASSERT_EQ(click(start->box), "");
    ASSERT_EQ(answerBox(180), "") << log.text();
    settle(500);
    EXPECT_EQ(compareRepaint(log), "") << log.text();
    // The matrix's rows under its column titles: a row's label, then its
    // first destination's cell.
    const auto label = [&](int row) { return Box{at.left + 45, at.top + 116 + 24 * row, at.left + 160, at.top + 136 + 24 * row}; };
    const auto cell = [&](int row) { return Box{at.left + 170, at.top + 116 + 24 * row, at.left + 286, at.top + 136 + 24 * row}; };
    const auto inverted = [&](const Box& b) {
      return pixelsOf(peer_->shot(), b, 0) > (b.right - b.left) * (b.bottom - b.top) / 2;
    };
    struct Step {
      const char* what;
      Box place;
      bool selected;  // the place shows inverted after the click
      bool paths;     // List Paths may be pressed after it
    } steps[] = {
        {"the first row's label", label(0), true, false},
        {"the first row's cell", cell(0), true, true},
        {"the same cell again: it is deselected", cell(0), false, false},
        {"the third row's label", label(2), true, false},
        {"the second row's cell", cell(1), true, true},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      ASSERT_EQ(click(s.place), "");
      settle(400);
      ASSERT_TRUE(look());
      EXPECT_EQ(inverted(s.place), s.selected) << log.text();
      const ReportedWindow* paths = report_.window(listPaths);
      ASSERT_NE(paths, nullptr);
      EXPECT_EQ(paths->enabled, s.paths) << "List Paths is there for a selected cell\n" << log.text();
      EXPECT_EQ(compareRepaint(log), "") << log.text();
    }
    // The second row's cell, still selected: its paths listed into the
    // Message Processor, the first of them located by a double click.
    ASSERT_TRUE(look());
    ASSERT_EQ(click(report_.window(listPaths)->box), "");
    ASSERT_EQ(answerBox(120), "") << log.text();
    settle(500);
    ASSERT_TRUE(look());
    const ReportedWindow* messages = nullptr;
    for (const ReportedWindow& w : report_.windows)
      if (w.text == "Messages - Timing Analyzer") messages = &w;
    ASSERT_NE(messages, nullptr) << "the paths listed in the Message Processor\n" << log.text();
    const Box first{messages->box.left + 20, messages->box.top + 26, messages->box.left + 300, messages->box.top + 38};
    const std::string client = messages->parent, messagesHandle = messages->handle;
    ASSERT_GT(pixelsOf(peer_->shot(), first, 0x008000u), 20) << "a path's information line, in green";
    // Located in the source's Text Editor, then with the check box "Locate
    // in Floorplan Editor" clicked, in the Floorplan Editor.
    const auto shows = [&](const std::string& title) {
      for (const ReportedWindow* w : report_.childrenOf(client))
        if (starts(w->text, title)) return true;
      return false;
    };
    const std::pair<const char*, std::string> locations[] = {{"", "Text Editor - " + std::string(design) + ".tdf"},
                                                             {"Locate in Floorplan Editor", "Floorplan Editor"}};
    for (const auto& [box, title] : locations) {
      SCOPED_TRACE(title);
      if (*box != '\0') {
        ASSERT_EQ(perform(log, "mousemove " + num(messages->box.x()) + " " + num(messages->box.top + 10) + " click 1"), "");
        ASSERT_NE(button(box), nullptr) << log.text();
        const std::string check = button(box)->handle;
        ASSERT_EQ(click(button(box)->box), "");
        ASSERT_TRUE(look());
        ASSERT_NE(report_.window(check), nullptr);
        ASSERT_EQ(report_.window(check)->get("check", 0), 1) << log.text();
      }
      ASSERT_FALSE(shows(title)) << log.text();
      ASSERT_EQ(click(first, "click --repeat 2 --delay 60 1"), "");
      settle(2000);
      ASSERT_TRUE(look());
      EXPECT_TRUE(shows(title)) << "the path located\n" << log.text();
      // The Floorplan's view is moved to the node it selected, which shows
      // drawn with the selection's blue.
      for (const ReportedWindow* w : report_.childrenOf(client))
        if (starts(w->text, "Floorplan Editor"))
          for (const ReportedWindow* c : report_.childrenOf(w->handle))
            if (c->cls == "AED_VIEWER")
              EXPECT_GT(pixelsOf(peer_->shot(), c->box, 0x0000FFu), 20) << "the located node in the viewer\n" << log.text();
      EXPECT_EQ(compareRepaint(log), "") << log.text();
      ASSERT_TRUE(look());
      messages = report_.window(messagesHandle);
      ASSERT_NE(messages, nullptr);
    }
    keepShot(peer_->shot(), std::string("timing_") + design + ".png");
    end_session();
  }
}

}  // namespace

// Two tools' windows; the toolbar's context help button, then a click in
// the Text Editor behind brings it to the front in help mode.  The frame's
// menu bar becomes that tool's, is drawn (and stays after a fresh repaint),
// and its titles open their menus by the mouse.
TEST_F(QuellisExplore, AWindowClickedInHelpModeBringsItsMenuBarToTheFrame) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  EditLog log(0);
  ASSERT_EQ(fresh(), "");
  ASSERT_EQ(openTool(log, "Text Editor"), "");
  settle(300);
  ASSERT_TRUE(look());
  ASSERT_EQ(openTool(log, "Symbol Editor"), "");
  settle(300);
  ASSERT_TRUE(look());
  const ReportedWindow* behind = nullptr;
  for (const ReportedWindow& w : report_.windows)
    if (w.text.rfind("Text Editor", 0) == 0) behind = &w;
  ASSERT_NE(behind, nullptr) << log.text();
  const Box text = behind->box;
  ASSERT_NE(barTitle("File"), nullptr);
  ASSERT_EQ(perform(log, "mousemove 618 56 click 1"), "");  // context help
  // The Text Editor's left side, which the Symbol Editor leaves uncovered.
  ASSERT_EQ(perform(log, "mousemove " + num(text.left + 8) + " " + num((text.top + text.bottom) / 2) + " click 1"),
            "");
  settle(500);
  ASSERT_TRUE(look());
  ASSERT_FALSE(report_.bar.empty()) << "the frame has a menu bar";
  const ReportedItem* file = barTitle("File");
  ASSERT_NE(file, nullptr);
  const Box at = file->box;
  // The title's text drawn in black on the bar.
  EXPECT_GT(pixelsOf(peer_->shot(), at, 0x000000u), 10) << "the bar's titles drawn";
  EXPECT_EQ(compareRepaint(log), "") << log.text();
  ASSERT_TRUE(look());
  ASSERT_NE(barTitle("File"), nullptr) << "the bar after a fresh repaint";
  ASSERT_EQ(perform(log, "mousemove " + num(at.x()) + " " + num(at.y()) + " click 1"), "");
  settle(200);
  ASSERT_TRUE(look());
  EXPECT_EQ(report_.openLevels(), 1) << "a click on the title opens its menu";
  ASSERT_EQ(perform(log, "key Escape"), "");
  end_session();
}
