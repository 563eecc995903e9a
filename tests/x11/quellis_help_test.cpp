// Help on every menu command of the quellis program, asked for as a user
// asks: with each tool's window active (none: the Manager), the test walks
// the frame's menu bar from the keyboard (F10, Down, Right into a submenu,
// Escape and Right to the next menu) and presses F1 on every title and
// every item (the Waveform Editor's window opened on the project's channel
// file by File > Open).  A stand-in viewer logs the keyword each F1 asks for; every
// keyword must have its topic in the installed help file, quellis.hlp.
// The Help menu's own commands, chosen in the Manager, each show a page the
// help files hold.  The help file is read here from its plain format
// ("@topic <keyword>" lines), without the program's reader.
#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/qls_testutil.h"
#include "x11/quellis_help_support.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace {

using x11_test::Child;
using x11_test::eventually;

struct Tool {
  const char* name;  // the test's name for it
  const char* keys;  // what opens its window from the Manager ("" for none)
  const char* prefix;  // the keywords' prefix while it is active
  const char* file = nullptr;  // the project's file File > Open opens in its window, if any
  const char* also = nullptr;  // a second prefix the tool's own commands keep, if any
  const char* dialog = nullptr;  // a dialog the window may open at once, closed with Escape
};

const Tool kTools[] = {
    {"Manager", "", "qls"},
    {"HierarchyDisplay", "alt+q h", "HRW"},
    {"MessageProcessor", "alt+q m", "MSG"},
    {"Compiler", "alt+q c", "CMP"},
    {"Simulator", "alt+q s s Return", "SIM"},
    {"TimingAnalyzer", "alt+q a", "TAN"},
    {"TextEditor", "alt+q t", "TED"},
    {"WaveformEditor", "", "WED", ".scf"},
    {"FloorplanEditor", "alt+q f", "FED"},
    {"GraphicEditor", "alt+q g", "GED"},
    // The Symbol Editor shares the Graphic Editor's topics, but for the
    // commands the help module keeps under its own prefix.
    {"SymbolEditor", "alt+q b", "GED", nullptr, "SED"},
    // The Programmer asks for its hardware while none was ever chosen.
    {"Programmer", "alt+q p", "PGM", nullptr, nullptr, "Hardware Setup"},
};

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.name; }

class HelpTest : public x11_test::DisplayTest {
 protected:
  HelpTest() : DisplayTest("quellis_help") {}
  void SetUp() override {
    DisplayTest::SetUp();
    if (!ready()) return;
    project_ = quellis_help_test::write_counter_project(tmp_.path());
    log_ = tmp_.file("viewer.log");
    quellis_help_test::write_logging_viewer(tmp_.file("viewer.sh"), log_);
    qls_test::write_file(tmp_.file("quellis.ini"),
                         "[system]\nDESIGN_NAME=" + project_ + "\nHELP_VIEWER=" + tmp_.file("viewer.sh") + "\n");
  }

  // Presses keys, then waits for the viewer's next request: its keyword.
  std::string ask(const std::string& keys) {
    const std::size_t before = asked_.size();
    EXPECT_EQ(xdotool("key " + keys), 0) << keys;
    quellis_help_test::soon([&] { return (asked_ = quellis_help_test::asked_keywords(log_)).size() > before; });
    if (asked_.size() <= before) {
      ADD_FAILURE() << "no help asked for after " << keys;
      return {};
    }
    return asked_[before];
  }
  void press(const std::string& keys) { EXPECT_EQ(xdotool("key " + keys), 0) << keys; }

  // The items of an open submenu, from its first; Left closes it.
  void walk_submenu(std::vector<std::string>& found) {
    const std::string first = ask("Down F1");
    for (std::string k = first; !k.empty();) {
      found.push_back(k);
      const std::string next = ask("Down F1");
      if (next == first || found.size() > 2000) break;
      k = next;
    }
    press("Left");
  }
  // The items of the dropdown under the selected title, opened with Down.
  // An item that is no dialog command is tried with Right: a submenu opens
  // and keeps the keyword, anything else moves to the next menu, from which
  // Left and Downs come back.
  void walk_dropdown(std::vector<std::string>& found) {
    const std::string first = ask("Down F1");
    int downs = 1;
    std::string back;  // the keys that come back to the item after a probe moved on
    for (std::string k = first; !k.empty();) {
      found.push_back(k);
      if (k.size() < 3 || k.compare(k.size() - 3, 3, "...") != 0) {
        if (ask("Right F1") == k) {
          walk_submenu(found);
          back.clear();
        } else {
          back = "Left";
          for (int i = 0; i < downs; ++i) back += " Down";
          back += " ";
        }
      }
      const std::string next = ask(back + "Down F1");
      back.clear();
      ++downs;
      if (next == first || found.size() > 2000 || stuck(found, next)) break;
      k = next;
    }
  }
  // Whether the keys no longer move through the menus: the same keyword
  // asked a third time running (a window that took the keys answers each
  // F1 alike, and the walk would never come back to its first entry).
  static bool stuck(const std::vector<std::string>& found, const std::string& next) {
    const std::size_t n = found.size();
    if (n < 2 || found[n - 1] != next || found[n - 2] != next) return false;
    ADD_FAILURE() << "the walk stopped moving at " << next;
    return true;
  }
  // Every title of the bar and everything under it.
  std::vector<std::string> walk_menu_bar() {
    std::vector<std::string> found;
    const std::string first = ask("F10 F1");
    for (std::string title = first; !title.empty();) {
      found.push_back(title);
      walk_dropdown(found);
      const std::string next = ask("Escape Right F1");
      if (next == first || found.size() > 2000 || stuck(found, next)) break;
      title = next;
    }
    press("Escape Escape");
    return found;
  }

  qls_test::TempDir tmp_;
  std::string project_, log_;
  std::vector<std::string> asked_;
};

class EveryMenuCommand : public HelpTest, public ::testing::WithParamInterface<Tool> {};
using TheHelpMenusCommands = HelpTest;

TEST_P(EveryMenuCommand, HasAHelpTopic) {
  const Tool& tool = GetParam();
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(project_), 0u);
  if (*tool.keys != '\0') {
    press(tool.keys);
    ASSERT_TRUE(eventually([&] { return peer_->find("Quellis - " + project_) != 0; }, 15000))
        << "the tool's window is active";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  if (tool.dialog != nullptr && eventually([&] { return peer_->find(tool.dialog) != 0; }, 5000)) {
    press("Escape");
    ASSERT_TRUE(eventually([&] { return peer_->find(tool.dialog) == 0; })) << tool.dialog << " closed";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  if (tool.file != nullptr) {
    press("alt+f o");
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
    ASSERT_EQ(xdotool("type --delay 20 " + project_ + tool.file), 0);
    press("Return");
    ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
  }
  const auto started = x11_test::Clock::now();
  const std::vector<std::string> found = walk_menu_bar();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(x11_test::Clock::now() - started).count();
  std::printf("walked %zu menu entries in %lld ms\n", found.size(), static_cast<long long>(ms));
  ASSERT_GT(found.size(), 20u) << "the walk went through the menus";
  auto has_prefix = [](const std::string& k, const char* prefix) {
    return prefix != nullptr && strncasecmp(k.c_str(), prefix, std::strlen(prefix)) == 0;
  };
  for (const std::string& k : found)
    EXPECT_TRUE(has_prefix(k, tool.prefix) || has_prefix(k, tool.also)) << k << ": the tool's prefix";
  const std::set<std::string> topics = quellis_help_test::help_topics(qls_test::bin_dir() + "/quellis.hlp");
  ASSERT_GT(topics.size(), 5u) << "the help file's topics";
  std::string missing;
  for (const std::string& k : found)
    if (!topics.count(quellis_help_test::lower(k))) missing += "  " + k + "\n";
  EXPECT_TRUE(missing.empty()) << "menu entries without a help topic:\n" << missing;
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(15000), 0);
}

// The Help menu's commands, chosen in the Manager: each shows a page the
// help files have (or the viewer's own contents, search and help on help).
TEST_F(TheHelpMenusCommands, ShowAPage) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(project_), 0u);
  const std::set<std::string> topics = quellis_help_test::help_topics(qls_test::bin_dir() + "/quellis.hlp");
  const std::set<std::string> readme = quellis_help_test::help_topics(qls_test::bin_dir() + "/readme.hlp");
  ASSERT_FALSE(readme.empty()) << "readme.hlp";
  // Help: Search, Quellis Table of Contents, the tool's help (a submenu of
  // seven), then eleven pages; About, the last, is a dialog.
  std::vector<std::string> keys;
  auto downs = [](int n) {
    std::string k;
    for (int i = 0; i < n; ++i) k += " Down";
    return k;
  };
  for (int i : {1, 2}) keys.push_back("alt+h" + downs(i) + " Return");
  for (int j = 1; j <= 7; ++j) keys.push_back("alt+h" + downs(3) + " Right" + downs(j) + " Return");
  for (int i = 4; i <= 14; ++i) keys.push_back("alt+h" + downs(i) + " Return");
  int pages = 0;
  for (const std::string& k : keys) {
    SCOPED_TRACE(k);
    const std::size_t before = quellis_help_test::asked_keywords(log_).size();
    ASSERT_EQ(xdotool("key " + k), 0);
    std::vector<std::string> asked;
    ASSERT_TRUE(eventually([&] { return (asked = quellis_help_test::asked_keywords(log_)).size() > before; }, 5000))
        << "the viewer was not asked";
    const std::string& request = asked[before];
    if (request.find('|') == std::string::npos) {
      // A keyword: its page is in the main help file.
      EXPECT_EQ(topics.count(quellis_help_test::lower(request)), 1u) << "no page \"" << request << "\"";
      ++pages;
    } else if (request.find("/readme.hlp|") != std::string::npos) {
      ++pages;  // the readme file's contents
    } else {
      EXPECT_TRUE(request.find("|-k|") != std::string::npos || request.find("|-h|") != std::string::npos ||
                  request.find("/quellis.hlp|") != std::string::npos)
          << request;
    }
  }
  EXPECT_GE(pages, 17) << "the tool's seven pages and ten of the Help menu's";
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(15000), 0);
}

// F1 in the Waveform Editor's dialogs, each opened from its menu with the
// editor's window on the project's channel file: the keyword is the
// editor's prefix and the dialog's title, and the help file has its topic.
TEST_F(TheHelpMenusCommands, TheWaveformEditorsDialogsHaveTopics) {
  app_ = std::make_unique<Child>(std::vector<std::string>{qls_test::bin_dir() + "/quellis"}, xvfb_->name());
  ASSERT_NE(startedFrame(project_), 0u);
  press("alt+f o");
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") != 0; })) << "the Open dialog";
  ASSERT_EQ(xdotool("type --delay 20 " + project_ + ".scf"), 0);
  press("Return");
  ASSERT_TRUE(eventually([&] { return peer_->find("Open") == 0; })) << "the dialog took the file";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::set<std::string> topics = quellis_help_test::help_topics(qls_test::bin_dir() + "/quellis.hlp");
  const struct {
    const char* keys;
    const char* title;
  } kDialogs[] = {
      {"alt+f e", "End Time"},       {"alt+f m", "Compare"},          {"alt+f f", "Import Vector File"},
      {"alt+f b", "Create Table File"}, {"alt+f p", "Print"},         {"alt+v t", "Time Range"},
      {"alt+n i", "Insert Node"},    {"alt+u g", "Go To"},            {"alt+u f", "Find Text"},
      {"alt+u r", "Search & Replace"}, {"alt+o z", "Grid Size"},
  };
  for (const auto& dialog : kDialogs) {
    SCOPED_TRACE(dialog.title);
    press(dialog.keys);
    if (!eventually([&] { return peer_->find(dialog.title) != 0; })) {
      ADD_FAILURE() << "the dialog did not open";
      press("Escape");
      continue;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string keyword = ask("F1");
    EXPECT_EQ(keyword, std::string("WED ") + dialog.title);
    EXPECT_EQ(topics.count(quellis_help_test::lower(keyword)), 1u) << "no topic \"" << keyword << "\"";
    press("Escape");
    EXPECT_TRUE(eventually([&] { return peer_->find(dialog.title) == 0; })) << "the dialog closed";
  }
  ASSERT_EQ(xdotool("key alt+F4"), 0);
  ASSERT_TRUE(eventually([&] { return peer_->find("Quellis") != 0; })) << "the close question";
  ASSERT_EQ(xdotool("key Return"), 0);
  EXPECT_EQ(app_->waitExit(15000), 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, EveryMenuCommand, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& info) { return std::string(info.param.name); });

}  // namespace
