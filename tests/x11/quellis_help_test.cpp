// Help on every menu command of the quellis program, asked for as a user
// asks: with each tool's window active (none: the Manager), the test walks
// the frame's menu bar from the keyboard (F10, Down, Right into a submenu,
// Escape and Right to the next menu) and presses F1 on every title and
// every item.  A stand-in viewer logs the keyword each F1 asks for; every
// keyword must have its topic in the installed help file, quellis.hlp.
// The help file is read here from its plain format ("@topic <keyword>"
// lines), without the program's reader.
#include <gtest/gtest.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "snfgen.h"
#include "support/qls_testutil.h"
#include "x11/quellis_help_support.h"
// Xlib last: it defines short macros.
#include "x11/x11_fixture.h"

namespace fs = std::filesystem;

namespace {

using x11_test::Child;
using x11_test::eventually;

struct Tool {
  const char* name;  // the test's name for it
  const char* keys;  // what opens its window from the Manager ("" for none)
  const char* prefix;  // the keywords' prefix while it is active
};

const Tool kTools[] = {
    {"Manager", "", "qls"},
    {"HierarchyDisplay", "alt+q h", "HRW"},
    {"MessageProcessor", "alt+q m", "MSG"},
    {"Compiler", "alt+q c", "CMP"},
    {"Simulator", "alt+q s s Return", "SIM"},
    {"TimingAnalyzer", "alt+q a", "TAN"},
};

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.name; }

class EveryMenuCommand : public x11_test::DisplayTest, public ::testing::WithParamInterface<Tool> {
 protected:
  EveryMenuCommand() : DisplayTest("quellis_help") {}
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
    eventually([&] { return (asked_ = quellis_help_test::asked_keywords(log_)).size() > before; }, 5000);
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
    for (std::string k = first; !k.empty();) {
      found.push_back(k);
      if (k.size() < 3 || k.compare(k.size() - 3, 3, "...") != 0) {
        if (ask("Right F1") == k) {
          walk_submenu(found);
        } else {
          std::string back = "Left";
          for (int i = 0; i < downs; ++i) back += " Down";
          press(back);
        }
      }
      const std::string next = ask("Down F1");
      ++downs;
      if (next == first || found.size() > 2000) break;
      k = next;
    }
  }
  // Every title of the bar and everything under it.
  std::vector<std::string> walk_menu_bar() {
    std::vector<std::string> found;
    const std::string first = ask("F10 F1");
    for (std::string title = first; !title.empty();) {
      found.push_back(title);
      walk_dropdown(found);
      const std::string next = ask("Escape Right F1");
      if (next == first || found.size() > 2000) break;
      title = next;
    }
    press("Escape Escape");
    return found;
  }

  qls_test::TempDir tmp_;
  std::string project_, log_;
  std::vector<std::string> asked_;
};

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
  const auto started = x11_test::Clock::now();
  const std::vector<std::string> found = walk_menu_bar();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(x11_test::Clock::now() - started).count();
  std::printf("walked %zu menu entries in %lld ms\n", found.size(), static_cast<long long>(ms));
  ASSERT_GT(found.size(), 20u) << "the walk went through the menus";
  for (const std::string& k : found)
    EXPECT_EQ(strncasecmp(k.c_str(), tool.prefix, std::strlen(tool.prefix)), 0) << k << ": the tool's prefix";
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

INSTANTIATE_TEST_SUITE_P(Tools, EveryMenuCommand, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<Tool>& info) { return std::string(info.param.name); });

}  // namespace
