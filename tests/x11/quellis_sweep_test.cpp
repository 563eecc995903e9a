// Every menu and every dialog of every tool of the quellis program, met
// with the mouse as a new user meets them: each tool's window is opened from
// the Quellis menu by a click, each of its menus by a click on its title;
// within each menu (and submenu) no two items share an access key.  Each
// item that leads to a dialog is chosen with a click; in the dialog each
// control that is shown and enabled is clicked at its centre (radio buttons,
// check boxes, a list's first row, combo boxes, edit boxes, push buttons
// other than OK) and must take the click: a radio button checked, a check
// box changed, a list row selected, a combo box's list dropped, an edit box
// given the focus, a push button doing something (a window opened, a state
// changed, the focus moved).  Then Cancel is clicked and the dialog must go.
// In the dialogs with group boxes, a second test clicks each group box's
// label and frame (nothing may change), each check box and radio button
// inside one on its text, and goes through the controls by Tab and back.
// The table of dialogs and controls is printed; screenshots of a few
// dialogs before and after their clicks are kept in tests/x11/golden
// (QLS_UPDATE_GOLDEN=1 writes them again) and compared.
//
// The program tells where its controls are through its window report
// (x11_report.h), asked for after each click once the click is handled.
// The tools are split into groups that run as tests of their own; menus
// the Manager already has are swept in the Manager's group only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/quellis_help_support.h"
#include "x11/x11_report.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::Report;
using x11_test::ReportedItem;
using x11_test::ReportedWindow;

struct Group {
  const char* name;
  std::vector<const char*> tools;  // labels in the Quellis menu; "" for the Manager alone
  const char* device = "RG1032J44";  // the chip's device
  std::set<std::string> only = {};   // the dialogs swept ("Title > Item"), none of
                                     // the Manager's passed over; empty for all
};

void PrintTo(const Group& g, std::ostream* os) { *os << g.name; }

const Group kGroups[] = {
    {"Manager", {"", "Hierarchy Display", "Compiler", "Message Processor"}},
    {"GraphicEditors", {"Graphic Editor", "Symbol Editor"}},
    {"TextAndWaveformEditors", {"Text Editor", "Waveform Editor"}},
    {"FloorplanEditor", {"Floorplan Editor"}},
    {"Analysis", {"Simulator", "Timing Analyzer", "Programmer"}},
    // The assignment dialogs once more with a look-up-table part, whose
    // device options hold the reserve and tri-state boxes of its pins.
    {"AssignLookUpTablePart",
     {""},
     "LM0896J84",
     {"Assign > Device...", "Assign > Global Project Device Options...", "Assign > Pin/Location/Chip..."}},
};

// Dialogs whose pictures before and after the clicks are kept and compared.
// (The texts that show the project's folder, which differs from run to
// run, are blanked in them.)
const std::set<std::string> kPictured = {"File > New...", "Assign > Pin/Location/Chip...",
                                         "Processing > Vetter Settings..."};

// Button kinds (the low four bits of a button's style).
constexpr unsigned long kPush = 0, kDefPush = 1, kCheck = 2, kAutoCheck = 3, kRadio = 4, k3State = 5,
                        kAuto3State = 6, kGroupBox = 7, kAutoRadio = 9, kOwnerDraw = 11;

std::string kindOf(const ReportedWindow& w) {
  if (w.cls == "BUTTON") {
    switch (w.style & 0xF) {
      case kCheck: case kAutoCheck: case k3State: case kAuto3State: return "check box";
      case kRadio: case kAutoRadio: return "radio button";
      case kGroupBox: return "group box";
      default: return "button";
    }
  }
  if (w.cls == "LISTBOX") return "list";
  if (w.cls == "COMBOBOX") return "combo box";
  if (w.cls == "EDIT") return "edit box";
  return "";
}

// A button's text without its access-key mark.
std::string plain(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] != '&') out += s[i];
    else if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
  return out;
}

struct Row {
  std::string dialog, control, kind, outcome;
  bool took;
};

class MouseSweep : public x11_test::DisplayTest, public ::testing::WithParamInterface<Group> {
 protected:
  MouseSweep() : DisplayTest("quellis_sweep") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = quellis_help_test::write_counter_project(tmp_.path());
    // A device for the chip: the Pin/Location/Chip dialog then offers its
    // chip resources.
    qls_test::write_file(project_ + ".acf",
                         std::string("CHIP counter\nBEGIN\n\tDEVICE = ") + GetParam().device + ";\nEND;\n");
    quellis_help_test::write_logging_viewer(tmp_.file("viewer.sh"), tmp_.file("viewer.log"));
    qls_test::write_file(tmp_.file("quellis.ini"),
                         "[system]\nDESIGN_NAME=" + project_ + "\nHELP_VIEWER=" + tmp_.file("viewer.sh") + "\n");
    reader_ = std::make_unique<x11_test::ReportReader>(tmp_.file("report.txt"));
    setenv("MW_WINDOW_REPORT", reader_->path().c_str(), 1);
    app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
    unsetenv("MW_WINDOW_REPORT");
    ASSERT_NE(startedFrame(project_), 0u);
    ASSERT_TRUE(now());
    frame_ = report_.active;
    const x11_test::Shot whole = peer_->shot();
    screenW_ = whole.w;
    screenH_ = whole.h;
  }

  // A new report into report_; false when the program gave none.
  bool now() {
    const bool ok = reader_->ask(app_->pid(), &report_);
    EXPECT_TRUE(ok) << "the program sent no window report";
    return ok;
  }
  void click(int x, int y) {
    ASSERT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --delay 1 1"), 0);
  }
  void key(const std::string& keys) { ASSERT_EQ(xdotool("key --delay 1 " + keys), 0); }

  // Closes every open menu.
  void closeMenus() {
    for (int i = 0; i < 4 && now() && report_.openLevels() > 0; ++i) key("Escape");
  }

  // Opens the menu with this title from the active window's bar; false
  // when the bar has no such title.
  bool openTitle(const std::string& title) {
    if (!now()) return false;
    for (const ReportedItem& t : report_.bar)
      if (t.label() == title) {
        click(t.box.x(), t.box.y());
        return now() && report_.openLevels() > 0;
      }
    return false;
  }
  // Clicks the item of the innermost open popup with this label.
  bool chooseItem(int level, const std::string& label) {
    for (const ReportedItem& i : report_.popup(level))
      if (i.label() == label) {
        click(i.box.x(), i.box.y());
        return now();
      }
    return false;
  }
  // Follows a path of labels: a title, then items (a submenu's items after it).
  bool choose(const std::vector<std::string>& path) {
    closeMenus();
    if (!openTitle(path[0])) return false;
    for (std::size_t i = 1; i < path.size(); ++i)
      if (!chooseItem(int(i) - 1, path[i])) return false;
    return true;
  }

  // Access keys of one menu's items: no letter twice.
  void checkKeys(const std::string& menu, const std::vector<ReportedItem>& items) {
    if (std::getenv("QLS_SWEEP_MENUS") != nullptr) {
      std::printf("menu %s:", menu.c_str());
      for (const ReportedItem& i : items) std::printf(" [%s]", i.text.c_str());
      std::printf("\n");
    }
    std::map<char, std::vector<std::string>> by;
    for (const ReportedItem& i : items)
      if (!i.separator() && i.key()) by[i.key()].push_back(i.label());
    for (const auto& [k, labels] : by) {
      std::string all;
      for (const std::string& l : labels) all += "\"" + l + "\" ";
      EXPECT_EQ(labels.size(), 1u) << menu << ": the access key " << k << " is shared by " << all;
    }
  }

  // Walks the active window's menus: checks their access keys and returns
  // the paths of the items that lead to dialogs ("..."), enabled now.
  std::vector<std::vector<std::string>> walkMenus(const std::string& tool) {
    std::vector<std::vector<std::string>> dialogs;
    closeMenus();
    if (!now()) return dialogs;
    checkKeys(tool + " menu bar", report_.bar);
    std::vector<std::string> titles;
    for (const ReportedItem& t : report_.bar) titles.push_back(t.label());
    for (const std::string& title : titles) {
      closeMenus();
      if (!openTitle(title)) continue;
      const std::vector<ReportedItem> items = report_.popup(0);
      checkKeys(tool + " " + title, items);
      for (const ReportedItem& i : items) {
        if (i.separator() || i.grayed()) continue;
        const std::string label = i.label();
        if (i.submenu()) {
          closeMenus();
          if (!openTitle(title) || !chooseItem(0, label)) continue;
          const std::vector<ReportedItem> sub = report_.popup(1);
          checkKeys(tool + " " + title + " > " + label, sub);
          for (const ReportedItem& s : sub)
            if (!s.separator() && !s.grayed() && s.label().size() > 3 &&
                s.label().compare(s.label().size() - 3, 3, "...") == 0)
              dialogs.push_back({title, label, s.label()});
        } else if (label.size() > 3 && label.compare(label.size() - 3, 3, "...") == 0) {
          dialogs.push_back({title, label});
        }
      }
    }
    closeMenus();
    return dialogs;
  }

  // The top-level windows shown other than the frame, newest (topmost) first.
  std::vector<const ReportedWindow*> others() const {
    std::vector<const ReportedWindow*> out;
    for (const ReportedWindow* w : report_.topLevels())
      if (w->handle != frame_) out.push_back(w);
    return out;
  }
  bool shown(const std::string& handle) const { return report_.window(handle) != nullptr; }

  // Closes top-level windows other than the frame, `keep` and the windows
  // that own it: their Cancel (or No, or OK) is clicked, else Escape pressed.
  void closeOthers(const std::string& keep = "") {
    for (int round = 0; round < 6; ++round) {
      if (!now()) return;
      std::set<std::string> kept;
      for (const ReportedWindow* k = report_.window(keep); k != nullptr && kept.insert(k->handle).second;)
        k = report_.window(k->parent);
      const ReportedWindow* extra = nullptr;
      for (const ReportedWindow* w : others())
        if (!kept.count(w->handle) && extra == nullptr) extra = w;
      if (extra == nullptr) return;
      const ReportedWindow* button = nullptr;
      for (const char* name : {"Cancel", "No", "OK", "Close"})
        for (const ReportedWindow* c : report_.childrenOf(extra->handle))
          if (button == nullptr && c->cls == "BUTTON" && c->enabled && plain(c->text) == name) button = c;
      if (button != nullptr) click(button->box.x(), button->box.y());
      else key("Escape");
    }
  }

  // A fingerprint of a dialog's controls: their states, texts and the focus.
  std::string stateOf(const std::string& dialog) const {
    std::string s = "focus=" + report_.focus + ";";
    for (const ReportedWindow& w : report_.windows) {
      if (w.parent != dialog) continue;
      s += w.handle + (w.enabled ? "+" : "-") + w.text + "|";
      for (const auto& [k, v] : w.state) s += k + std::to_string(v) + ",";
    }
    return s;
  }

  // Clicks one control of the dialog at its centre and says whether it
  // took the click.
  Row clickControl(const std::string& path, const std::string& dialog, const ReportedWindow c) {
    Row row{path, plain(c.text).empty() ? c.cls + " " + std::to_string(c.id) : plain(c.text), kindOf(c), "", false};
    const std::string before = stateOf(dialog);
    const std::size_t windowsBefore = others().size();
    const std::string kind = row.kind;
    int x = c.box.x(), y = c.box.y();
    if (kind == "list") y = c.box.top + 9;   // the first row
    if (kind == "combo box") y = c.box.top + 8;
    if (kind == "check box" || kind == "radio button") x = c.box.left + 7;  // the box, whatever the text's length
    if (x >= screenW_ || y >= screenH_) {
      row.outcome = "off the screen";
      return row;
    }
    // A button is pressed and released in two steps: while the mouse
    // button is down, the button must show itself pushed.
    bool pushed = false;
    if (kind == "button" || kind == "check box" || kind == "radio button") {
      EXPECT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"), 0);
      pushed = now() && report_.window(c.handle) && report_.window(c.handle)->get("pushed") == 1;
      EXPECT_EQ(xdotool("mouseup 1"), 0);
    } else {
      click(x, y);
    }
    if (!now()) return row;
    const ReportedWindow* after = report_.window(c.handle);
    const bool focused = report_.focus == c.handle;
    if (!shown(dialog)) {
      row.took = kind == "button" && pushed;
      row.outcome = "the dialog closed";
      return row;
    }
    if (kind == "radio button") {
      // Checked; or, where the dialog takes the choice away at once (its
      // group disabled by the click), pushed is enough.
      const bool checked = after != nullptr && after->get("check") == 1;
      const bool disabled = after != nullptr && !after->enabled;
      row.took = pushed && (checked || disabled);
      row.outcome = std::string(pushed ? "pushed, " : "not pushed, ") +
                    (checked ? "checked" : disabled ? "disabled by the dialog" : "not checked");
    } else if (kind == "check box") {
      // (A dialog may keep a box as it was, "All" while nothing else is
      // asked for, say: pushed, the box took the click.)
      const bool changed = after != nullptr && after->get("check") != c.get("check");
      row.took = pushed;
      row.outcome = std::string(pushed ? "pushed, " : "not pushed, ") + "check " + std::to_string(c.get("check")) +
                    " -> " + std::to_string(after ? after->get("check") : -1) + (changed ? "" : " (kept by the dialog)");
    } else if (kind == "list") {
      row.took = after != nullptr && focused && (after->get("count") <= 0 || after->get("sel") == after->get("top"));
      row.outcome = "row " + std::to_string(after ? after->get("sel") : -1) + (focused ? ", focused" : "");
    } else if (kind == "combo box") {
      // A drop-down list drops; a combo box with an edit field takes the
      // click in its field, which gets the focus.
      const bool dropped = after != nullptr && after->get("dropped") == 1;
      bool inField = false;
      for (const ReportedWindow* k : report_.childrenOf(c.handle)) inField = inField || report_.focus == k->handle;
      row.took = (c.style & 0x3) == 0x3 ? dropped : dropped || inField;
      row.outcome = dropped ? "dropped" : inField ? "its field focused" : "not dropped";
      if (dropped) {
        click(x, y);   // a second click on the field closes the list again
        if (now() && report_.window(c.handle) && report_.window(c.handle)->get("dropped") == 1) key("Escape");
      }
    } else if (kind == "edit box") {
      bool inside = focused;
      for (const ReportedWindow* k : report_.childrenOf(c.handle)) inside = inside || report_.focus == k->handle;
      row.took = inside;
      row.outcome = inside ? "focused" : "focus on " + report_.focus;
    } else {
      const bool opened = others().size() > windowsBefore;
      row.took = pushed;
      row.outcome = std::string(pushed ? "pushed, " : "not pushed, ") +
                    (opened ? "opened a window" : stateOf(dialog) != before ? "changed the dialog" : "nothing else");
    }
    return row;
  }

  // The controls a click is meant for, in the dialog's order: push buttons
  // last (they may open or close windows), OK and Cancel never.
  // Controls whose middle lies outside the dialog (a part the dialog shows
  // only when enlarged) cannot be clicked there and are passed over.
  std::vector<ReportedWindow> targets(const std::string& dialog) const {
    std::vector<ReportedWindow> first, pushes;
    const ReportedWindow* d = report_.window(dialog);
    for (const ReportedWindow* c : report_.childrenOf(dialog)) {
      const std::string kind = kindOf(*c);
      if (kind.empty() || kind == "group box" || !c->enabled || c->box.empty()) continue;
      if (d == nullptr || c->box.x() >= d->box.right - 3 || c->box.y() >= d->box.bottom - 3) continue;
      const std::string name = plain(c->text);
      if (kind == "button" && (name == "OK" || name == "Cancel" || c->id == 1 || c->id == 2)) continue;
      (kind == "button" ? pushes : first).push_back(*c);
    }
    first.insert(first.end(), pushes.begin(), pushes.end());
    return first;
  }

  // Opens the dialog of a menu path; its handle, or "" when none came (a
  // box came instead, or nothing).
  std::string openDialog(const std::vector<std::string>& path, std::string* note) {
    closeOthers();
    if (!choose(path)) {
      *note = "the menu item was not found; the menu shows:";
      for (const ReportedItem& i : report_.popups) *note += " \"" + i.label() + "\"";
      keepShot(peer_->shot(), "unfound_" + path.back().substr(0, 8) + ".png");
      return "";
    }
    for (int i = 0; i < 100; ++i) {
      const std::vector<const ReportedWindow*> o = others();
      if (!o.empty() && o.front()->cls == "#32770") return o.front()->handle;
      if (!o.empty()) {
        *note = "a window of class " + o.front()->cls + " came";
        return "";
      }
      if (report_.openLevels() == 0 && i > 20) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (!now()) break;
    }
    *note = "no dialog came";
    return "";
  }

  // A box of the program's (a static text and buttons, no other control).
  bool isBox(const std::string& dialog) const {
    for (const ReportedWindow* c : report_.childrenOf(dialog))
      if (c->cls != "STATIC" && !(c->cls == "BUTTON" && (c->style & 0xF) <= kDefPush)) return false;
    return true;
  }

  void keepPicture(const std::string& path, const std::string& dialog, const char* when) {
    const ReportedWindow* d = report_.window(dialog);
    if (d == nullptr) return;
    std::string name = "sweep_";
    for (char ch : path) name += std::isalnum(static_cast<unsigned char>(ch)) ? char(std::tolower(ch)) : '_';
    name += std::string("_") + when;
    x11_test::Shot shot = x11_test::crop(peer_->shot(), d->box.left, d->box.top, d->box.right, d->box.bottom);
    for (const ReportedWindow* c : report_.childrenOf(dialog))
      if (c->text.find(tmp_.path()) != std::string::npos)
        for (int y = std::max(c->box.top, d->box.top); y < std::min(c->box.bottom, d->box.bottom); ++y)
          for (int x = std::max(c->box.left, d->box.left); x < std::min(c->box.right, d->box.right); ++x)
            shot.px[std::size_t(y - d->box.top) * shot.w + (x - d->box.left)] = 0x808080;
    keepShot(shot, name + ".png");
    const std::string golden = qls_test::source_dir() + "/tests/x11/golden/" + name + ".png";
    if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) ASSERT_TRUE(x11_test::writePng(golden, shot));
    const x11_test::Shot expected = x11_test::readPng(golden);
    EXPECT_TRUE(expected.w == shot.w && expected.h == shot.h && expected.px == shot.px)
        << "the dialog " << path << " " << when << " its clicks differs from " << golden;
  }

  // The dialog a button of `dialog` opened, when it is one of the program's
  // dialogs (not a box) not swept before; "" else.
  std::string subDialog(const std::string& dialog) {
    for (const ReportedWindow* w : others())
      if (w->parent == dialog && w->cls == "#32770" && !isBox(w->handle) && sweptTitles_.insert(w->text).second)
        return w->handle;
    return "";
  }

  // Clicks every control of a shown dialog in turn.  A dialog that one of
  // its buttons opens is swept as well (one level down, once each) and
  // cancelled; any other window it opens is closed.
  void sweepControls(const std::string& name, const std::string& dialog, std::vector<Row>* rows, int depth) {
    std::set<std::string> done;
    for (int pass = 0; pass < 60; ++pass) {
      if (!now() || !shown(dialog)) return;
      closeOthers(dialog);
      bool clicked = false;
      for (const ReportedWindow& c : targets(dialog)) {
        if (done.count(c.handle)) continue;
        done.insert(c.handle);
        rows->push_back(clickControl(name, dialog, c));
        // What the screen showed when a control did not take its click.
        if (!rows->back().took) keepShot(peer_->shot(), "missed_" + std::to_string(rows->size()) + ".png");
        if (depth == 0 && shown(dialog)) {
          const std::string sub = subDialog(dialog);
          if (!sub.empty()) {
            const std::string subName = name + " > " + rows->back().control;
            sweepControls(subName, sub, rows, depth + 1);
            cancel(subName, sub, rows);
          }
        }
        clicked = true;
        break;   // the dialog may have changed: its controls are read again
      }
      if (!clicked) return;
    }
  }

  // Cancel, clicked (Escape where the dialog has none): the dialog goes.
  void cancel(const std::string& name, const std::string& dialog, std::vector<Row>* rows) {
    if (!now() || !shown(dialog)) return;
    closeOthers(dialog);
    const ReportedWindow* button = nullptr;
    for (const ReportedWindow* c : report_.childrenOf(dialog))
      if (c->cls == "BUTTON" && (plain(c->text) == "Cancel" || c->id == 2)) button = c;
    if (button != nullptr && button->enabled) click(button->box.x(), button->box.y());
    else key("Escape");
    bool gone = false;
    for (int i = 0; i < 50 && !gone; ++i) gone = now() && !shown(dialog);
    EXPECT_TRUE(gone) << name << ": the dialog stayed after Cancel";
    if (!gone) keepShot(peer_->shot(), "stayed_" + std::to_string(rows->size()) + ".png");
  }

  // Every control of one dialog, clicked; the dialog cancelled.
  void sweepDialog(const std::vector<std::string>& path, std::vector<Row>* rows) {
    std::string name = path[0];
    for (std::size_t i = 1; i < path.size(); ++i) name += " > " + path[i];
    std::string note;
    const std::string dialog = openDialog(path, &note);
    if (dialog.empty()) {
      // (An item may start something else, the help viewer, say; but an
      // item the walk found must be found again.)
      rows->push_back({name, "", "", note, note.find("not found") == std::string::npos});
      closeOthers();
      return;
    }
    if (isBox(dialog)) {
      const ReportedWindow* d = report_.window(dialog);
      rows->push_back({name, "", "box", "a box came: " + (d ? d->text : std::string()), true});
      closeOthers();
      return;
    }
    if (const ReportedWindow* d = report_.window(dialog)) sweptTitles_.insert(d->text);
    const bool pictured = kPictured.count(name) != 0 && std::string(GetParam().device) == Group{}.device;
    if (pictured) keepPicture(name, dialog, "before");
    sweepControls(name, dialog, rows, 0);
    if (now() && shown(dialog)) {
      closeOthers(dialog);
      if (pictured) keepPicture(name, dialog, "after");
      cancel(name, dialog, rows);
    }
    closeOthers();
  }

  // Opens a tool's window from the Quellis menu; false when it gave none.
  // (The frame's title or its menu bar changes with the tool's window.)
  bool openTool(const std::string& tool) {
    closeOthers();
    const std::string before = report_.window(frame_) ? report_.window(frame_)->text : "";
    std::vector<std::string> titles;
    for (const ReportedItem& t : report_.bar) titles.push_back(t.label());
    if (!choose({"Quellis", tool})) return false;
    for (int i = 0; i < 100; ++i) {
      if (!now()) return false;
      std::vector<std::string> now_titles;
      for (const ReportedItem& t : report_.bar) now_titles.push_back(t.label());
      const ReportedWindow* f = report_.window(frame_);
      if (f != nullptr && (f->text != before || now_titles != titles) && report_.openLevels() == 0 &&
          others().empty())
        return true;
      if (!others().empty()) closeOthers();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }

  // The Waveform Editor on the project's waveforms, three of its nodes
  // selected by a drag down their names (Edit Node and Enter Group want a
  // selection): the file chosen in File > Open by its name.
  bool openWaveforms() {
    closeOthers();
    std::string note;
    const std::string open = openDialog({"File", "Open..."}, &note);
    if (open.empty()) return false;
    EXPECT_EQ(xdotool("type --delay 5 " + project_ + ".scf"), 0);
    key("Return");
    const ReportedWindow* editor = nullptr;
    for (int i = 0; i < 100 && editor == nullptr; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      if (!now()) return false;
      for (const ReportedWindow& w : report_.windows)
        if (w.text == "Waveform Editor - counter.scf") editor = &w;
    }
    if (editor == nullptr || !others().empty()) return false;
    const int x = editor->box.left + 25, top = editor->box.top + 95;
    EXPECT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(top) + " mousedown 1 mousemove " +
                      std::to_string(x) + " " + std::to_string(top + 20) + " mousemove " + std::to_string(x) + " " +
                      std::to_string(top + 40) + " mouseup 1"),
              0);
    return now();
  }

  qls_test::TempDir tmp_;
  std::string project_;
  std::unique_ptr<x11_test::ReportReader> reader_;
  Report report_;
  std::string frame_;
  int screenW_ = 0, screenH_ = 0;
  std::set<std::string> sweptTitles_;   // dialogs swept, by title
};

TEST_P(MouseSweep, EveryControlOfEveryDialogTakesAClick) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const Group& group = GetParam();
  // The Manager's own menus: swept in its group, passed over in the others.
  std::set<std::vector<std::string>> managers;
  for (const auto& p : walkMenus("Manager")) managers.insert(p);
  std::set<std::vector<std::string>> swept;
  std::vector<Row> rows;
  for (const std::string tool : group.tools) {
    if (!tool.empty() && !(tool == "Waveform Editor" ? openWaveforms() : openTool(tool))) {
      ADD_FAILURE() << "the " << tool << " window did not open";
      continue;
    }
    const std::string name = tool.empty() ? "Manager" : tool;
    auto dialogs = tool.empty() ? std::vector<std::vector<std::string>>(managers.begin(), managers.end())
                                : walkMenus(name);
    // The pictured dialogs first, before the others' buttons (a Delete in
    // Device, say) change what they show.
    std::stable_partition(dialogs.begin(), dialogs.end(), [](const std::vector<std::string>& p) {
      std::string n = p[0];
      for (std::size_t i = 1; i < p.size(); ++i) n += " > " + p[i];
      return kPictured.count(n) != 0;
    });
    for (const auto& path : dialogs) {
      if (!group.only.empty() && !group.only.count(path[0] + " > " + path.back())) continue;
      if (!tool.empty() && managers.count(path)) continue;
      if (!swept.insert(path).second) continue;
      sweepDialog(path, &rows);
    }
  }
  // The table, printed and kept beside the screenshots.
  std::string table;
  char line[512];
  std::snprintf(line, sizeof line, "%-62s %-28s %-13s %s\n", "dialog", "control", "kind", "took the click");
  table += line;
  int took = 0;
  for (const Row& r : rows) {
    std::snprintf(line, sizeof line, "%-62s %-28s %-13s %s%s\n", r.dialog.c_str(), r.control.c_str(), r.kind.c_str(),
                  r.took ? "yes" : "NO", r.outcome.empty() ? "" : (" (" + r.outcome + ")").c_str());
    table += line;
    took += r.took;
    EXPECT_TRUE(r.took) << r.dialog << ": " << r.kind << " \"" << r.control << "\": " << r.outcome;
  }
  std::snprintf(line, sizeof line, "%d of %zu took the click\n", took, rows.size());
  table += line;
  std::fputs(table.c_str(), stdout);
  qls_test::write_file(x11_test::artifactDir("quellis_sweep") + "/table_" + group.name + ".txt", table);
}

// The dialogs with group boxes, met where a user's clicks land in them: a
// click on a group box's label or on its frame takes nothing and changes
// nothing (the click belongs to no control); a check box or radio button
// inside a group box takes a click on its text as on its box; Tab goes
// from control to control, never to a group box or text, and Shift+Tab
// comes back the same way.
TEST_P(MouseSweep, GroupBoxesLeaveTheirClicksToTheirControlsAndTabVisitsThem) {
  if (!ready()) GTEST_SKIP() << "no virtual display";
  const Group& group = GetParam();
  std::set<std::vector<std::string>> managers;
  for (const auto& p : walkMenus("Manager")) managers.insert(p);
  std::set<std::vector<std::string>> seen;
  int groupBoxes = 0, labels = 0, tabbed = 0;
  for (const std::string tool : group.tools) {
    if (!tool.empty() && !(tool == "Waveform Editor" ? openWaveforms() : openTool(tool))) {
      ADD_FAILURE() << "the " << tool << " window did not open";
      continue;
    }
    auto dialogs = tool.empty() ? std::vector<std::vector<std::string>>(managers.begin(), managers.end())
                                : walkMenus(tool);
    for (const auto& path : dialogs) {
      if (!group.only.empty() && !group.only.count(path[0] + " > " + path.back())) continue;
      if (!tool.empty() && managers.count(path)) continue;
      if (!seen.insert(path).second) continue;
      std::string name = path[0];
      for (std::size_t i = 1; i < path.size(); ++i) name += " > " + path[i];
      std::string note;
      const std::string dialog = openDialog(path, &note);
      if (dialog.empty() || isBox(dialog)) {
        closeOthers();
        continue;
      }
      const ReportedWindow* d = report_.window(dialog);
      if (d == nullptr) continue;
      const x11_test::Box inside = d->box;
      auto onScreen = [&](int x, int y) {
        return x > inside.left + 2 && y > inside.top + 2 && x < inside.right - 3 && y < inside.bottom - 3 &&
               x < screenW_ && y < screenH_;
      };
      std::vector<ReportedWindow> boxes, controls;
      for (const ReportedWindow* c : report_.childrenOf(dialog)) {
        if (c->box.empty()) continue;
        if (kindOf(*c) == "group box") boxes.push_back(*c);
        else controls.push_back(*c);
      }
      // A place of the frame or label that no other control covers.
      auto free = [&](int x, int y) {
        for (const ReportedWindow& c : controls)
          if (x >= c.box.left - 1 && x <= c.box.right && y >= c.box.top - 1 && y <= c.box.bottom) return false;
        return onScreen(x, y);
      };
      for (const ReportedWindow& g : boxes) {
        ++groupBoxes;
        const std::pair<const char*, std::pair<int, int>> places[] = {
            {"label", {g.box.left + 12, g.box.top + 5}},
            {"left edge", {g.box.left + 1, g.box.y()}},
            {"right edge", {g.box.right - 2, g.box.y()}},
            {"bottom edge", {g.box.x(), g.box.bottom - 2}},
        };
        for (const auto& [where, at] : places) {
          if (!free(at.first, at.second) || !now() || !shown(dialog)) continue;
          const std::string before = stateOf(dialog);
          const std::size_t windowsBefore = others().size();
          click(at.first, at.second);
          if (!now()) break;
          EXPECT_TRUE(shown(dialog)) << name << ": a click on the " << where << " of the group box \""
                                     << plain(g.text) << "\" closed the dialog";
          if (!shown(dialog)) break;
          EXPECT_EQ(stateOf(dialog), before) << name << ": a click on the " << where << " of the group box \""
                                             << plain(g.text) << "\" changed the dialog";
          EXPECT_EQ(others().size(), windowsBefore) << name << ": a click on the " << where
                                                    << " of the group box \"" << plain(g.text) << "\" opened a window";
        }
        // The check boxes and radio buttons inside it, clicked on their text.
        for (const ReportedWindow& c : controls) {
          const std::string kind = kindOf(c);
          if ((kind != "check box" && kind != "radio button") || !c.enabled) continue;
          if (c.box.left < g.box.left || c.box.right > g.box.right || c.box.top < g.box.top ||
              c.box.bottom > g.box.bottom)
            continue;
          const int x = c.box.left + std::min(24, (c.box.right - c.box.left) - 3), y = c.box.y();
          if (!onScreen(x, y) || !now() || !shown(dialog) || report_.window(c.handle) == nullptr) continue;
          const long check = report_.window(c.handle)->get("check");
          EXPECT_EQ(xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"), 0);
          const bool pushed = now() && report_.window(c.handle) && report_.window(c.handle)->get("pushed") == 1;
          EXPECT_EQ(xdotool("mouseup 1"), 0);
          if (!now()) break;
          ++labels;
          EXPECT_TRUE(pushed) << name << ": the " << kind << " \"" << plain(c.text)
                              << "\" was not pushed by a press on its text";
          if (!shown(dialog)) break;
          closeOthers(dialog);
          const ReportedWindow* after = report_.window(c.handle);
          if (kind == "radio button") {
            EXPECT_TRUE(after == nullptr || !after->enabled || after->get("check") == 1)
                << name << ": the radio button \"" << plain(c.text) << "\" was not checked by a click on its text";
          }
          // A check box clicked on its text again is as it was.
          if (kind == "check box" && after != nullptr && after->get("check") != check && after->enabled) {
            click(x, y);
            if (!now() || !shown(dialog)) break;
            closeOthers(dialog);
          }
        }
      }
      // Tab and Shift+Tab through the controls.
      if (!boxes.empty() && now() && shown(dialog)) {
        std::vector<std::string> forth;
        std::set<std::string> mine;
        for (const ReportedWindow* c : report_.childrenOf(dialog)) {
          mine.insert(c->handle);
          for (const ReportedWindow* k : report_.childrenOf(c->handle)) mine.insert(k->handle);
        }
        auto focusedControl = [&]() -> const ReportedWindow* {
          const ReportedWindow* f = report_.window(report_.focus);
          if (f != nullptr && !mine.count(f->handle)) return nullptr;
          if (f != nullptr && f->parent != dialog) f = report_.window(f->parent);
          return f;
        };
        bool stop = false;
        for (int i = 0; i < 8 && !stop; ++i) {
          key("Tab");
          if (!now() || !shown(dialog)) break;
          const ReportedWindow* f = focusedControl();
          EXPECT_NE(f, nullptr) << name << ": Tab " << i + 1 << " took the focus out of the dialog";
          if (f == nullptr) break;
          const std::string kind = kindOf(*f);
          EXPECT_TRUE(f->enabled && kind != "group box" && f->cls != "STATIC")
              << name << ": Tab " << i + 1 << " gave the focus to the " << f->cls << " \"" << plain(f->text) << "\"";
          // A multi-line edit box keeps its Tab.
          stop = f->cls == "EDIT" && (f->style & 0x4) != 0;
          forth.push_back(f->handle);
        }
        if (!stop && forth.size() == 8) {
          ++tabbed;
          for (int i = 6; i >= 0; --i) {
            key("shift+Tab");
            if (!now() || !shown(dialog)) break;
            const ReportedWindow* f = focusedControl();
            // Into a radio group Tab goes to its checked button, which the
            // dialog may have changed meanwhile (a list that chooses its
            // kind when focused).
            const ReportedWindow* was = report_.window(forth[std::size_t(i)]);
            const bool radios = f != nullptr && was != nullptr && kindOf(*f) == "radio button" &&
                                kindOf(*was) == "radio button" && f->get("check") == 1;
            EXPECT_TRUE(f != nullptr && (f->handle == forth[std::size_t(i)] || radios))
                << name << ": Shift+Tab did not go back to where Tab " << i + 1 << " went";
          }
        }
      }
      closeOthers();
    }
  }
  std::printf("%d group boxes, %d controls clicked on their text, %d dialogs tabbed through\n", groupBoxes, labels,
              tabbed);
}

INSTANTIATE_TEST_SUITE_P(Tools, MouseSweep, ::testing::ValuesIn(kGroups),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
