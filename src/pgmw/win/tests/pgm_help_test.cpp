// Context help of the Programmer window: the topics of the commands, of
// the controls and areas under a point, and the general topic otherwise.

#include <string>
#include <vector>

#include "hlpw/hlp.h"
#include "mw/mw_help.h"
#include "pgmw/win/tests/pgm_win_fixture.h"

namespace {

using pgmwin_test::Hardware;
using pgmwin_test::ProgrammerWindow;

std::vector<std::string> topics;
BOOL record_viewer(HWND, const char*, UINT command, std::uintptr_t data) {
  topics.push_back(command == HELP_MULTIKEY ? hlp_multikey_keyword(data) : "?");
  return TRUE;
}

class HelpTest : public ProgrammerWindow {
 protected:
  void SetUp() override {
    ProgrammerWindow::SetUp();
    old_viewer = hlp_set_viewer_call(record_viewer);
    topics.clear();
  }
  void TearDown() override {
    hlp_set_viewer_call(old_viewer);
    ProgrammerWindow::TearDown();
  }
  // The topic shown for a request, and the request's result.
  std::string topic(int kind, LPARAM value, int* result = nullptr) {
    topics.clear();
    const int r = pgm_process_help_message(kind, value);
    if (result != nullptr) *result = r;
    return topics.size() == 1 ? topics[0] : "(" + std::to_string(topics.size()) + " topics)";
  }
  static LPARAM point(int x, int y) { return MAKELPARAM(x, y); }
  static LPARAM centre(const RECT& r) { return point((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
  hlp_viewer_call old_viewer = nullptr;
};

TEST_F(HelpTest, CommandsControlsAndAreasHaveTheirTopics) {
  hardware(Hardware::unit);
  open();
  const struct {
    int id;
    const char* topic;
  } commands[] = {{0x4600, "pr_tool_program"}, {0x4601, "pr_tool_verify"},   {0x4602, "pr_tool_exam"},
                  {0x4603, "pr_tool_blank"},   {0x4604, "pr_tool_config"},   {0x4605, "pr_tool_test"},
                  {0x4625, "pr_tool_security"}, {0x4626, "pr_tool_openscf"}, {0x4628, "pr_tool_stopbut"}};
  for (const auto& c : commands) {
    int result = 0;
    EXPECT_EQ(topic(1, c.id, &result), c.topic) << c.id;
    EXPECT_EQ(result, 1);
  }
  int result = 1;
  EXPECT_EQ(topic(1, 0x4000, &result), "PGM context");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(topic(3, 0, &result), "PGM context");
  EXPECT_EQ(result, 0);

  // A control under the point gives its command's topic.
  RECT button{};
  GetWindowRect(pgm_verify_button, &button);
  POINT origin{0, 0};
  ClientToScreen(pgm_child_window, &origin);
  OffsetRect(&button, -origin.x, -origin.y);
  EXPECT_EQ(topic(2, centre(button)), "pr_tool_verify");
  // The areas of the status display.
  const struct {
    const RECT* rect;
    const char* topic;
  } areas[] = {{&pgm_box_info[0].rect, "pr_tool_exbox"},   {&pgm_box_info[1].rect, "pr_tool_probox"},
               {&pgm_box_info[2].rect, "pr_tool_verbox"},  {&pgm_filename_rect, "pr_tool_poffield"},
               {&pgm_part_name_rect, "pr_tool_devfield"}, {&pgm_checksum_rect, "pr_tool_checksum"},
               {&pgm_counter_rect, "pr_tool_counter"},     {&pgm_window_meter_rect, "pr_tool_meter"}};
  for (const auto& a : areas) EXPECT_EQ(topic(2, centre(*a.rect)), a.topic) << a.topic;
  // The Test box has its topic only while it is shown.
  ASSERT_EQ(pgm_funct_test, 1);
  EXPECT_EQ(topic(2, centre(pgm_box_info[3].rect)), "pr_tool_testbox");
  pgm_funct_test = 0;
  EXPECT_NE(topic(2, centre(pgm_box_info[3].rect)), "pr_tool_testbox");
  pgm_funct_test = 1;
}

}  // namespace
