// The shell's buttons on the toolbar, with the program's own module table:
// a launch button for each tool in product-menu order, then the fifteen
// standard buttons (the last five placeholders, never enabled), laid out on
// the frame's toolbar; a click on the Open button runs the Open dialog, a
// click on a launch button brings up its tool.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qls_shell_fixture.h"
#include "tlmw/tlm.h"
#include "tlmw/tlm_internal.h"

namespace {

using namespace shell_test;

// Brings up the shell once for the whole suite on its real module table, then checks the toolbar
// from two sides: the button records kept in the shell's database entry, and the positions laid
// out on screen. For the screen side, button turns a command value into a point, click presses and
// releases the mouse there and pumps messages, and the tests read the outcome through
// open_dialogs, active_tool and take_boxes.
class ToolbarTest : public ShellTest {
 protected:
  // The program's module table, not the fakes.
  static void SetUpTestSuite() {
    dir = std::make_unique<qls_test::TempDir>();
    ge_put_cfg("REGTEST", "ON");
    MwSetMessageBoxHook(answer_box);
    // The config value, the message box hook and the module table are in place before the windows
    // are created, so start-up already runs with them.
    qls_set_dll_table(qls_dll_table);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(qls_create_shell_windows(instance, SW_SHOWNORMAL), 1);
    qls_start_windowed_session(instance, "");
    started_ = true;
    pump();
    // The result is dropped on purpose: start-up boxes must not turn up in the tests that compare
    // the list exactly.
    take_boxes();
  }
  static const tlm_map_entry& shell_entry() { return tlm_database[tlm_b_map_mod_id_to_db_id(tlm_sup_mod_id)]; }
  // The screen point in the middle of the toolbar button sending wparam.
  static POINT button(WPARAM wparam) {
    const int entry = tlm_b_map_mod_id_to_db_id(tlm_sup_mod_id);
    for (int p = 1; p <= tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR); ++p) {
      // A toolbar position can belong to another module's entry, and a tool index means something
      // only within its own entry, so foreign positions are skipped first.
      if (tlm_d_dsp_get_db_id(TLM_AREA_TOOLBAR, p) != entry) continue;
      const int index = tlm_d_dsp_get_tool_id(TLM_AREA_TOOLBAR, p);
      // The first match wins. The five placeholders all carry 0, so looking up 0 cannot tell them
      // apart.
      if (tlm_b_map_get_wparam(entry, TLM_TOOLBAR_BUTTON, index) != wparam) continue;
      POINT at{};
      tlm_d_dsp_map_pos_id_to_point(TLM_AREA_TOOLBAR, p, &at);
      at.x += 10;
      at.y += 10;
      ClientToScreen(qls_get_toolbar_window(), &at);
      return at;
    }
    // This records a failure without stopping the test; the caller carries on with the point 0, 0.
    ADD_FAILURE() << "no button sends " << wparam;
    return POINT{};
  }
  static void click(POINT p) {
    MwInputMouse(WM_LBUTTONDOWN, p.x, p.y);
    MwInputMouse(WM_LBUTTONUP, p.x, p.y);
    pump();
  }
};

TEST_F(ToolbarTest, ALaunchButtonForEveryToolThenTheStandardButtons) {
  const std::vector<std::string> tools = {"Hierarchy Display", "Graphic Editor", "Symbol Editor", "Text Editor",
                                          "Waveform Editor", "Floorplan Editor", "Compiler", "Simulator",
                                          "Timing Analyzer", "Programmer", "Message Processor"};
  // The bitmap name only labels a failure; the test checks that a bitmap is present, not which
  // one. Command 0 marks a placeholder.
  const struct {
    const char* bitmap;
    const char* keyword;
    WPARAM command;
  } standard[] = {
      {"fnew", "QLS File New...", 6929},
      {"fopen", "QLS File Open...", 6930},
      {"fsave", "QLS File Save", 6934},
      {"fcheck", "QLS File Project Save & Check", 6914},
      {"ftop", "QLS File Hierarchy Project Top", 6937},
      {"fproj_name", "QLS File Project Name...", 6912},
      {"fproj_curfile", "QLS File Project Set Project to Current File", 6913},
      {"fcompile", "QLS File Project Save & Compile", 6915},
      {"fsim", "QLS File Project Save & Simulate", 6916},
      {"help", "QLS Context-Sensitive Help", 12289},
      {"fprint", "QLS File Print", 0},
      {"copy", "QLS Edit Copy", 0},
      {"cut", "QLS Edit Cut", 0},
      {"paste", "QLS Edit Paste", 0},
      {"undo", "QLS Edit Undo", 0},
  };
  const std::vector<tlm_button_rec>& buttons = shell_entry().toolbar;
  // 11 launch buttons plus 15 standard ones. The assertion stops the test here because the loops
  // below index up to buttons[25].
  ASSERT_EQ(buttons.size(), 26u);
  const std::uint16_t* menu = qls_get_sorted_mapp_list();
  for (std::size_t i = 0; i < tools.size(); ++i) {
    EXPECT_EQ(std::string(buttons[i].keyword), "QLS Quellis " + tools[i]);
    EXPECT_EQ(buttons[i].message, WM_COMMAND);
    // The command is the base plus the module id, not the place in the menu, so a click leads back
    // to the module whatever the sort order.
    EXPECT_EQ(buttons[i].wparam, QLS_CMD_FIRST_TOOL + menu[i]) << tools[i];
    EXPECT_EQ(buttons[i].button_id, 0);
    EXPECT_NE(buttons[i].bitmap, nullptr) << tools[i];
    EXPECT_EQ(buttons[i].enabled, 1) << tools[i];
  }
  for (std::size_t i = 0; i < 15; ++i) {
    const tlm_button_rec& b = buttons[tools.size() + i];
    EXPECT_EQ(std::string(b.keyword), standard[i].keyword);
    EXPECT_EQ(b.wparam, standard[i].command) << standard[i].keyword;
    EXPECT_EQ(b.button_id, static_cast<int>(standard[i].command));
    // A placeholder sends nothing: "QLS Edit Cut" has command 0, so its id and message are 0 too.
    EXPECT_EQ(b.message, standard[i].command != 0 ? WM_COMMAND : 0u);
    EXPECT_EQ(b.toggle, 0);
    EXPECT_NE(b.bitmap, nullptr) << standard[i].bitmap;
  }
  // Standard rows 10 to 14 are buttons[21] to buttons[25].
  for (std::size_t i = 10; i < 15; ++i) EXPECT_EQ(buttons[tools.size() + i].enabled, 0) << "a placeholder";
  EXPECT_EQ(buttons[tools.size() + 1].enabled, 1) << "Open";
  EXPECT_EQ(buttons[tools.size() + 2].enabled, 0) << "Save: no file is open";
  // The Message Processor's own buttons are in its entry.
  EXPECT_EQ(tlm_b_map_get_num_tools(tlm_b_map_prefix_to_db_id("MSG"), TLM_TOOLBAR_BUTTON), 2);
  EXPECT_TRUE(IsWindowVisible(qls_get_toolbar_window()));
  // Only the shell's 26 buttons have positions here; the Message Processor's two are registered
  // but not laid out.
  EXPECT_EQ(tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR), 26);
  EXPECT_TRUE(take_boxes().empty());
}

TEST_F(ToolbarTest, TheOpenButtonRunsTheOpenDialog) {
  click(button(QLS_CMD_FILE_OPEN));
  EXPECT_EQ(open_dialogs, 1);
  EXPECT_NE(GetFocus(), qls_get_toolbar_window()) << "the focus goes back to the frame";
}

TEST_F(ToolbarTest, ALaunchButtonBringsUpItsTool) {
  // The Programmer opens; with no hardware chosen it says so.
  ge_put_cfg("PROGRAMMER_DRIVER", "NONE");
  const std::uint16_t programmer = qls_instance_to_mapp_id(MwModuleInstance("pgm"));
  click(button(QLS_CMD_FIRST_TOOL + programmer));
  pump();
  HWND programmer_window = active_tool();
  ASSERT_NE(programmer_window, nullptr);
  // Goes from window to iapp id, to its record, to the module id, proving the active window
  // belongs to the clicked tool.
  EXPECT_EQ(qls_get_iapp_mapp_id(qls_get_iapp_rec_ptr(qls_window_to_iapp_id(programmer_window))), programmer);
  EXPECT_EQ(take_boxes(), std::vector<std::string>{"No programming hardware is available: choose it with Hardware Setup"});
  const std::uint16_t processor = qls_instance_to_mapp_id(MwModuleInstance("msg"));
  click(button(QLS_CMD_FIRST_TOOL + processor));
  HWND window = active_tool();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(qls_get_iapp_mapp_id(qls_get_iapp_rec_ptr(qls_window_to_iapp_id(window))), processor);
  // The Message Processor's own tools join the toolbar while it is active.
  const int msg_entry = tlm_b_map_prefix_to_db_id("MSG");
  // One position owned by the entry is enough; the number placed is not checked.
  bool placed = false;
  for (int p = 1; p <= tlm_d_dsp_get_last_pos_id(TLM_AREA_TOOLBAR); ++p)
    placed = placed || tlm_d_dsp_get_db_id(TLM_AREA_TOOLBAR, p) == msg_entry;
  EXPECT_TRUE(placed);
}

}  // namespace
