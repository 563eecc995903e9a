// The Compiler window's settings dialogs, each opened on the window and
// driven by keys and clicks: what they show, what they refuse and what they
// store; with the time scale check, the vendor presets file and the VHDL
// user library list on their own.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cmp_window_fixture.h"
#include "drc/drc.h"
#include "genlib/ge_cfg.h"

namespace {

using cmp_window_test::boxes;
using cmp_window_test::DialogScript;
using cmp_window_test::focus;
using cmp_window_test::key;
using cmp_window_test::type;
using Step = DialogScript::Step;

constexpr int kOk = 185;

// The buffer starts empty, so a call that writes nothing into it reads back as an empty string.
// The variables are given by number, and the fitter test compares them as text.
std::string variable(int id) {
  char text[256] = "";
  cmp_project_variable_text(id, text, sizeof text);
  return text;
}

// GetDlgItemText cuts the text to the buffer, here 1024 characters and the terminator, so a longer
// entry compares by its beginning.
std::string item_text(HWND dialog, int id) {
  char text[1025] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// A box in the indeterminate state counts as not checked, since the result is compared with
// BST_CHECKED and not just tested for nonzero.
bool is_checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Script steps.
Step click(int id) {
  // The control is looked up when the step runs, because the dialog does not exist yet while the
  // script is being built. SendMessage returns after the click has been handled, so the next step
  // sees its effect.
  return [id](HWND dialog) { SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0); };
}
Step enter(int id, const char* text) {
  // Keeps the pointer and not a copy of the text, so the text must live until the step has run.
  // Literals do. The c_str() of a temporary does too when the script is built inside the dialog()
  // call, since temporaries last to the end of that full expression. With a script held in a named
  // variable, such as the one in the debug dialog's test, a temporary's text would be gone before
  // the dialog opens.
  return [id, text](HWND dialog) {
    // Moving the focus here also takes it from the box typed in before. Several tests rely on
    // this: a value is clamped or a name looked up when its box is left, so one enter() triggers
    // the check of the previous one.
    focus(dialog, id);
    type(text);
  };
}
Step press(int vk) {
  // The dialog's handle is not used: the key goes out with no target of its own, so the focus left
  // by the steps before it matters.
  return [vk](HWND) { key(vk); };
}
// Gives a lambda the type of a script step. The checks capture the test's locals by reference,
// which holds because the script runs while those locals are still in scope.
Step look(std::function<void(HWND)> check) { return check; }

// The compiler's messages to the user show in message boxes while a dialog is open.
class Dialogs : public cmp_window_test::CompilerWindow {
 protected:
  // Looks for a part of the text in all the recorded boxes, whatever their order. Tests that care
  // which message came last compare boxes.back() instead.
  static bool said(const std::string& part) {
    for (const std::string& m : boxes)
      if (m.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Dialogs, FitterSettingsOpenBasicAndGrowWithinTheScreenToShowTheCustomGroup) {
  RECT before{}, after{}, last_control{};
  auto on_screen = [](const RECT& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= GetSystemMetrics(SM_CXSCREEN) &&
           r.bottom <= GetSystemMetrics(SM_CYSCREEN);
  };
  dialog("CMP_FITTER_SETTINGS", cmp_do_fitter_settings,
         {look([&](HWND d) {
            GetWindowRect(d, &before);
            // Both rectangles come from GetWindowRect and so are in screen coordinates. The custom
            // group exists from the start, but lies at or under the dialog's bottom edge until
            // Customize makes the dialog taller.
            RECT custom{};
            GetWindowRect(GetDlgItem(d, 313), &custom);
            EXPECT_GE(custom.top, before.bottom) << "the custom group lies below the basic part";
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, 319))) << "no \"Custom settings\" title in the basic view";
          }),
          click(301),
          look([&](HWND d) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, 319))) << "the custom group's title";
            GetWindowRect(d, &after);
            GetWindowRect(GetDlgItem(d, 323), &last_control);
          }),
          press(VK_ESCAPE)});
  EXPECT_TRUE(on_screen(before)) << before.top << ".." << before.bottom;
  EXPECT_TRUE(on_screen(after)) << after.top << ".." << after.bottom;
  // The order of the integer arithmetic matters: a basic height of 200 gives 200 * 11 / 4 = 550,
  // while 11 / 4 worked out first would be 2 and give 400.
  EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) * 11 / 4);
  EXPECT_LE(last_control.bottom, after.bottom) << "the whole custom group shows";
}

TEST_F(Dialogs, FitterPercentagesAreClampedAndWrittenToTheAssignments) {
  std::string shown_after_leaving;
  // The percentages stay disabled until Custom is chosen, so the two clicks must come before the
  // typing. Typing in 303 leaves 304, so the look after it finds 304 already clamped from 5 to 10.
  // Box 309 still has the focus at Enter, so its bad text has to be dealt with on the way out
  // through OK.
  const int result = dialog("CMP_FITTER_SETTINGS", cmp_do_fitter_settings,
                            {
                                look([](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 304))); }),
                                click(301),  // Customize
                                click(300),  // Custom
                                enter(304, "5"),
                                enter(303, "1500"),
                                look([&](HWND d) { shown_after_leaving = item_text(d, 304); }),
                                enter(309, "abc"),
                                press(VK_RETURN),
                            });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown_after_leaving, "10") << "a box shows its clamped value when left";
  EXPECT_EQ(variable(256), "CUSTOM");
  EXPECT_EQ(variable(262), "10");
  // The upper limit is 1000, not 100: 1500 typed in box 303 is stored as 1000.
  EXPECT_EQ(variable(261), "1000");
  EXPECT_EQ(variable(260), "50") << "no number: the default";
  EXPECT_EQ(variable(263), "100");
  EXPECT_NE(qls_test::read_file(dir_.file("top.acf")).find("CUSTOM"), std::string::npos) << "the assignments were saved";

  // Opened again it shows what was stored; Cancel keeps it.
  std::vector<std::string> shown;
  EXPECT_EQ(dialog("CMP_FITTER_SETTINGS", cmp_do_fitter_settings,
                   {look([&](HWND d) {
                      // The boxes are read in the order of their ids, which differs from that of
                      // the variables: 302 shows variable 263, 303 shows 261, 304 shows 262 and
                      // 309 shows 260.
                      for (int id : {302, 303, 304, 309}) shown.push_back(item_text(d, id));
                      EXPECT_TRUE(is_checked(d, 300));
                    }),
                    press(VK_ESCAPE)}),
            0);
  EXPECT_EQ(shown, (std::vector<std::string>{"100", "1000", "10", "50"}));
}

TEST_F(Dialogs, VerilogTimeScaleIsCheckedAndAnSdfChoiceMovesTheOtherWriters) {
  // The two other writers start in different states, one with an SDF file of the other version and
  // one with its delays in the netlist, so a single choice of SDF 2.1 shows which of them is moved
  // and which is left alone.
  std::snprintf(cmp_opt.vhdl_delay_constructs, CMP_OPT_TEXT_SIZE, "SDF_1.0");
  std::snprintf(cmp_opt.edif_delay_constructs, CMP_OPT_TEXT_SIZE, "EDO_FILE");
  std::string after_refusal;
  bool focused = false;
  const int result = dialog("CMPVERILOG_OUTPUT", cmp_do_vlg_writer_settings,
                            {
                                look([](HWND d) { EXPECT_EQ(item_text(d, 285), "0.1ns"); }),
                                enter(285, "100ns"),
                                press(VK_RETURN),
                                look([&](HWND d) {
                                  after_refusal = item_text(d, 285);
                                  // Read inside the script, since the box exists only while the
                                  // dialog is open. That this step runs with the box still there
                                  // is itself the proof that the Enter before it was refused.
                                  focused = GetFocus() == GetDlgItem(d, 285);
                                }),
                                click(275),  // SDF 2.1
                                enter(285, " 10 "),
                                press(VK_RETURN),
                            });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(after_refusal, "100ns") << "the dialog stayed open with the text as typed";
  EXPECT_TRUE(focused);
  EXPECT_TRUE(said("'100ns' is not a valid netlist time scale")) << ::testing::PrintToString(boxes);
  // The typed " 10 " loses its blanks and gets the default unit.
  EXPECT_STREQ(cmp_opt.netlist_time_scale, "10ns");
  EXPECT_STREQ(cmp_opt.verilog_delay_constructs, "SDF_2.1");
  EXPECT_STREQ(cmp_opt.vhdl_delay_constructs, "SDF_2.1") << "the other SDF version follows";
  EXPECT_STREQ(cmp_opt.edif_delay_constructs, "EDO_FILE") << "delays in the netlist stay";
  EXPECT_STREQ(cmp_opt.sdf_version, "2.1");
  // The last box, because the refused time scale put up one of its own earlier in the same run.
  EXPECT_EQ(boxes.back(), "SDF version 2.1 will be used for all output netlists (EDIF, VHDL, Verilog) "
                          "for which SDF output has been requested.");
  EXPECT_STREQ(ge_get_prj_cfg("VHDL_DELAY_PROPERTIES"), "SDF_2.1") << "the options were written";
}

TEST_F(Dialogs, VhdlWriterAndXnfReaderStoreTheirChoices) {
  std::snprintf(cmp_opt.verilog_delay_constructs, CMP_OPT_TEXT_SIZE, "VO_FILE");
  EXPECT_EQ(dialog("CMPVHDL_OUTPUT", cmp_do_vhd_writer_settings,
                   {look([](HWND d) { EXPECT_TRUE(is_checked(d, 276)); }), click(282), click(278), press(VK_RETURN)}),
            1);
  EXPECT_STREQ(cmp_opt.vhdl_delay_constructs, "SDF_1.0");
  EXPECT_STREQ(cmp_opt.sdf_version, "1.0");
  EXPECT_EQ(cmp_opt.vhdl_generate_configuration, 1);
  EXPECT_TRUE(boxes.empty()) << "no other writer used SDF 2.1: " << ::testing::PrintToString(boxes);

  // Cancel stores nothing.
  EXPECT_EQ(dialog("CMPVHDL_OUTPUT", cmp_do_vhd_writer_settings, {click(276), press(VK_ESCAPE)}), 0);
  EXPECT_STREQ(cmp_opt.vhdl_delay_constructs, "SDF_1.0");

  // XNF: neither tri-state radio checked stores device pins (1).
  cmp_opt.xnf_tri_state_option = 0;
  // Both options start at 0, so the 1s expected below can only come from the dialog.
  cmp_opt.xnf_write_tdx = 0;
  EXPECT_EQ(dialog("CMP_XNF_READER", cmp_do_xnf_reader,
                   {look([](HWND d) {
                      EXPECT_TRUE(is_checked(d, 258));
                      // A click cannot clear a radio button, so the state is set directly to reach
                      // the case where neither of the two is checked.
                      CheckDlgButton(d, 258, BST_UNCHECKED);
                    }),
                    click(259), press(VK_RETURN)}),
            1);
  EXPECT_EQ(cmp_opt.xnf_tri_state_option, 1);
  EXPECT_EQ(cmp_opt.xnf_write_tdx, 1);
}

TEST_F(Dialogs, ReportAllBoxFollowsTheFourAndSetsThem) {
  cmp_opt.rpt_user_assignments = cmp_opt.rpt_hierarchy = cmp_opt.rpt_lcell_interconnect = cmp_opt.rpt_equations = 1;
  // Each flag starts at the opposite of what is expected, so the test fails if a look step does
  // not run.
  bool all_at_start = false, all_after_one_off = true;
  EXPECT_EQ(dialog("CMPREPORTFILE", cmp_do_report_file,
                   {look([&](HWND d) { all_at_start = is_checked(d, 102); }), click(117),
                    look([&](HWND d) { all_after_one_off = is_checked(d, 102); }), click(137), click(102), click(102),
                    press(VK_RETURN)}),
            1);
  EXPECT_TRUE(all_at_start);
  EXPECT_FALSE(all_after_one_off);
  // All checked turned the four on, then off again.
  EXPECT_EQ(cmp_opt.rpt_user_assignments + cmp_opt.rpt_hierarchy + cmp_opt.rpt_lcell_interconnect + cmp_opt.rpt_equations,
            0);
}

TEST_F(Dialogs, VetterShowsTheRuleSetItsBoxesEqual) {
  cmp_opt.drc_rule_set = DRC_RULES_EPLD;
  const int* mpld = drc_get_rule_pattern(DRC_RULES_MPLD);
  const int* epld = drc_get_rule_pattern(DRC_RULES_EPLD);
  // An assertion that ends the test, since both patterns are read through these pointers further
  // down.
  ASSERT_NE(mpld, nullptr);
  ASSERT_NE(epld, nullptr);
  std::vector<int> shown;
  EXPECT_EQ(dialog("CMP_DRC_DLG", cmp_do_drc_dlg,
                   {look([](HWND d) {
                      EXPECT_TRUE(is_checked(d, 1102));
                      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 1111))) << "the rules wait for Advanced";
                    }),
                    click(1104),  // MPLD: all on
                    look([&](HWND d) {
                      // The ids stand in the order of the rule pattern and not in numeric order,
                      // because the result is compared with the pattern element by element. The
                      // last one, 1123, is the master reset rule, the one switched off afterwards
                      // to get the Custom set.
                      for (int id : {1111, 1112, 1113, 1114, 1119, 1116, 1117, 1120, 1122, 1118, 1121, 1123})
                        shown.push_back(is_checked(d, id) ? 1 : 0);
                    }),
                    click(1106), click(1123),  // a rule off: Custom
                    look([](HWND d) { EXPECT_TRUE(is_checked(d, 1105)); }), press(VK_RETURN)}),
            1);
  EXPECT_EQ(shown, std::vector<int>(mpld, mpld + DRC_RULE_COUNT));
  EXPECT_EQ(cmp_opt.drc_rule_set, DRC_RULES_CUSTOM);
  EXPECT_EQ(cmp_opt.drc_ripple_clocks, 1);
  EXPECT_EQ(cmp_opt.drc_master_reset, 0);

  // The custom rules shown again equal EPLD's: the EPLD set is named.
  for (int i = 0; i < DRC_RULE_COUNT; ++i) {
    // The fields must stand in the same order as the rule pattern, with one entry for each of the
    // DRC_RULE_COUNT rules, since field i gets epld[i].
    int* fields[] = {&cmp_opt.drc_ripple_clocks,    &cmp_opt.drc_gated_clocks,    &cmp_opt.drc_multi_level_clocks,
                     &cmp_opt.drc_multi_clock_nets, &cmp_opt.drc_preset_and_clear, &cmp_opt.drc_user_hazards,
                     &cmp_opt.drc_logsyn_hazards,   &cmp_opt.drc_asynch_inputs,   &cmp_opt.drc_race,
                     &cmp_opt.drc_delay_chains,     &cmp_opt.drc_expanders,       &cmp_opt.drc_master_reset};
    *fields[i] = epld[i];
  }
  EXPECT_EQ(dialog("CMP_DRC_DLG", cmp_do_drc_dlg, {press(VK_RETURN)}), 1);
  // The set was stored as Custom by the first run and nobody picked another. Pressing Enter alone
  // is enough for the name to change, because the dialog compares the rules themselves.
  EXPECT_EQ(cmp_opt.drc_rule_set, DRC_RULES_EPLD);
}

TEST_F(Dialogs, DebugSwitchesMaskAndSettingsByName) {
  // Both stages start off, so the partitioner can only come on through the click on the fitter.
  cmp_opt.do_mpp = cmp_opt.do_fit = 0;
  cmp_opt.logsyn_debug = 0;
  std::string mask_shown, value_shown;
  bool partitioner_followed = false;
  // The script is built by hand here because cmp_qls_debug opens the dialog itself, while dialog()
  // takes the procedure to call. It has to stay alive until that call returns.
  cmp_window_test::DialogScript script({
      click(119),  // the fitter needs the partitioner
      look([&](HWND d) { partitioner_followed = is_checked(d, 138); }),
      enter(136, "1f"),
      enter(203, "NO_SUCH_SETTING"),
      look([&](HWND d) {
        // The mask was left when the next box was typed in, so it already shows as eight
        // hexadecimal digits: 1f becomes 0000001f. Moving the focus to 204 then leaves the name
        // box and brings up the message about the unknown name.
        mask_shown = item_text(d, 136);
        focus(d, 204);
      }),
      enter(203, "NETLIST_OUTPUT_TIME_SCALE"),
      enter(204, "1ns"),
      look([&](HWND d) { value_shown = item_text(d, 204); }),
      press(VK_RETURN),
  });
  // The argument comes back unchanged whatever is done in the dialog; 7 is an arbitrary value.
  EXPECT_EQ(cmp_qls_debug(7), 7);
  EXPECT_TRUE(partitioner_followed);
  EXPECT_EQ(mask_shown, "0000001f");
  EXPECT_EQ(value_shown, "1ns");
  EXPECT_TRUE(said("Unknown setting name 'NO_SUCH_SETTING'")) << ::testing::PrintToString(boxes);
  EXPECT_EQ(cmp_opt.logsyn_debug, 0x1f);
  EXPECT_EQ(cmp_opt.do_mpp, 1);
  EXPECT_EQ(cmp_opt.do_fit, 1);
  EXPECT_STREQ(ge_get_prj_cfg("NETLIST_OUTPUT_TIME_SCALE"), "1ns");
  EXPECT_STREQ(cmp_opt.netlist_time_scale, "1ns") << "the options were read again";
}

// Returns the lines in the order the list box shows them, which the library test depends on.
// LB_GETTEXT takes no buffer size, so a line must stay shorter than the 512 characters here.
std::vector<std::string> list_lines(HWND dialog) {
  std::vector<std::string> lines;
  const LRESULT count = SendDlgItemMessage(dialog, 1126, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = "";
    SendDlgItemMessage(dialog, 1126, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.emplace_back(text);
  }
  return lines;
}

TEST_F(Dialogs, UserLibrariesAreEditedInTheListAndStoredAtOk) {
  const std::string work = dir_.file("a/work"), lib2 = dir_.file("b/lib2");
  // Both directories have to exist: adding a library whose directory is missing brings up a
  // message and no line, as the "gone" entry shows.
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(lib2);
  ge_put_prj_cfg("VHDL_USER_LIB_LOGICAL_NAMES", "work;lib2;");
  ge_put_prj_cfg("VHDL_USER_LIB_PHYSICAL_NAMES", (work + ";" + lib2 + ";").c_str());
  std::vector<std::string> opened, after_adds;
  LRESULT selected_at_opening = -1;
  // Starts empty, so a look step that did not run cannot pass for "off".
  std::string delete_enabled_before;
  const int result = dialog(
      "CMPVHDL_USER_LIBRARIES", cmp_do_vhd_reader_settings,
      {
          look([&](HWND d) {
            opened = list_lines(d);
            selected_at_opening = SendDlgItemMessage(d, 1126, LB_GETCURSEL, 0, 0);
            delete_enabled_before = IsWindowEnabled(GetDlgItem(d, 1125)) ? "on" : "off";
          }),
          enter(1127, "work"), enter(1128, (work + "/").c_str()), click(1124),  // the same name: its line is replaced
          enter(1127, "LIB2"), enter(1128, work.c_str()), click(1124),            // another case: a second line
          enter(1127, "gone"), enter(1128, dir_.file("missing").c_str()), click(1124),
          look([&](HWND d) { after_adds = list_lines(d); }), press(VK_RETURN),
      });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(opened, (std::vector<std::string>{"lib2 = " + lib2, "work = " + work})) << "reverse order";
  EXPECT_EQ(selected_at_opening, 0);
  EXPECT_EQ(delete_enabled_before, "off");
  // The list box compares names exactly: LIB2's line goes in at the selected line.
  EXPECT_EQ(after_adds, (std::vector<std::string>{"lib2 = " + lib2, "LIB2 = " + work, "work = " + work}));
  EXPECT_TRUE(said(dir_.file("missing"))) << ::testing::PrintToString(boxes);
  // One pair per name whatever its case (the assignments keep a value that differs only in case).
  EXPECT_STRCASEEQ(ge_get_prj_cfg("VHDL_USER_LIB_LOGICAL_NAMES"), "work;lib2;");
  // The pairs keep the order of the names above. The path of work has the slash that was typed,
  // although its list line shows none, and lib2 has the path typed for LIB2.
  EXPECT_EQ(std::string(ge_get_prj_cfg("VHDL_USER_LIB_PHYSICAL_NAMES")), work + "/;" + work + ";");

  // Cancel stores nothing; settings of unequal counts open an empty list.
  ge_put_prj_cfg("VHDL_USER_LIB_LOGICAL_NAMES", "a;b;c;");
  // Filled beforehand, so that the empty list expected below must come from the dialog and not
  // from a step that was skipped. There are now three names against the two paths stored above.
  std::vector<std::string> mismatched{"not looked"};
  EXPECT_EQ(dialog("CMPVHDL_USER_LIBRARIES", cmp_do_vhd_reader_settings,
                   {look([&](HWND d) { mismatched = list_lines(d); }), click(1125), press(VK_ESCAPE)}),
            0);
  EXPECT_TRUE(mismatched.empty());
  EXPECT_STREQ(ge_get_prj_cfg("VHDL_USER_LIB_LOGICAL_NAMES"), "a;b;c;");
}

TEST(UserLibraryList, PairsFromSettingsAndBack) {
  qls_test::TempDir dir;
  // Blanks around an entry are dropped and empty entries skipped before the two sides are counted,
  // so both strings give three entries in spite of the double and the trailing semicolon.
  cmp_vhd_element* list = cmp_vhd_store_names("a ;b;;c", "d1; d2 ;d3;", nullptr);
  std::vector<std::string> pairs;
  for (cmp_vhd_element* e = list; e != nullptr; e = e->next) pairs.push_back(std::string(e->logical) + "=" + e->physical);
  EXPECT_EQ(pairs, (std::vector<std::string>{"a=d1", "b=d2", "c=d3"}));
  EXPECT_STREQ(cmp_vhd_get_physical_name(list, "B"), "d2");
  // An unknown name gives an empty string and not null, so the result can be used as text without
  // a check.
  EXPECT_STREQ(cmp_vhd_get_physical_name(list, "x"), "");
  // An add with an empty name or an empty path leaves the list as it was; the positions checked
  // below would shift otherwise.
  list = cmp_vhd_add_to_vhd_list(list, "", "d9");
  list = cmp_vhd_add_to_vhd_list(list, "x", "");
  list = cmp_vhd_add_to_vhd_list(list, "C", "d4");
  EXPECT_STREQ(list->next->next->logical, "C") << "replaced with the new case";
  EXPECT_STREQ(list->next->next->physical, "d4");
  // The first element goes here, so the returned head must be kept: the old pointer no longer
  // starts the list. The name matches whatever its case, and an unknown one changes nothing.
  list = cmp_vhd_del_from_vhd_list(list, "A");
  list = cmp_vhd_del_from_vhd_list(list, "none");
  EXPECT_STREQ(list->logical, "b");
  EXPECT_EQ(list->next->next, nullptr);
  // The null returned here is also the empty list that the 120 adds below start from.
  list = cmp_vhd_free_list(list);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(cmp_vhd_store_names("a;b;c;", "d1;d2;", nullptr), nullptr) << "counts differ";
  EXPECT_EQ(cmp_vhd_store_names(nullptr, nullptr, nullptr), nullptr);
  // At most 99 pairs.
  for (int i = 0; i < 120; ++i) list = cmp_vhd_add_to_vhd_list(list, ("n" + std::to_string(i)).c_str(), "d");
  // The names n0 to n119 all differ, so no add replaces an earlier pair: 99 are taken and 21
  // dropped.
  int count = 0;
  for (cmp_vhd_element* e = list; e != nullptr; e = e->next) ++count;
  EXPECT_EQ(count, 99);
  cmp_vhd_free_list(list);
}

// The EDIF dialogs with a vendor file of our own beside the program.
class EdifDialogs : public Dialogs {
 protected:
  void SetUp() override {
    Dialogs::SetUp();
    // The vendor file is looked for in the program's directory. Naming a program inside the test's
    // own directory makes the dialogs read the file that write_vendors puts there.
    ge_set_exe_path(dir_.file("quellis").c_str());
    // The vendor table and this flag are globals that outlive a test. They are reset before and
    // after, so that no test works with the table read from another one's file.
    cmp_edif_vdr_default_read = 0;
    lmf_ = dir_.file("alpha.lmf");
    qls_test::write_file(lmf_, "library mapping\n");
  }
  void TearDown() override {
    cmp_edif_vdr_default_read = 0;
    cmp_vdr_info.clear();
    num_vendors = 0;
    Dialogs::TearDown();
  }
  void write_vendors(const std::string& text) { qls_test::write_file(dir_.file("edfsetup.def"), text); }
  // The two vendors differ in more than their names: Alpha uses a library mapping file and leaves
  // character mapping out, Beta does the reverse. Each has the same VCC and GND names for input
  // and output, so the one file serves the reader's and the writer's tests.
  void write_two_vendors() {
    write_vendors("[edif]\nEDIF_NUMBER_OF_VENDORS=2\nEDIF_VENDOR_NAME1=Alpha\nEDIF_VENDOR_NAME2=Beta\n"
                  "[Alpha]\nEDIF_VCC=a_vcc\nEDIF_GND=a_gnd\nEDIF_VCC_OUTPUT=a_vcc\nEDIF_GND_OUTPUT=a_gnd\n"
                  "EDIF_USE_LMF1=on\nEDIF_LMF1=" + lmf_ + "\nEDIF_DELAY_PROPERTIES=EDO_FILE\n"
                  "[Beta]\nEDIF_VCC=b_vcc\nEDIF_GND=b_gnd\nEDIF_VCC_OUTPUT=b_vcc\nEDIF_GND_OUTPUT=b_gnd\n"
                  "EDIF_CHAR_MAPPING=on\nEDIF_DELAY_PROPERTIES=EDO_FILE\n");
  }
  // The options as Alpha's reader preset has them.
  void options_of_alpha() {
    std::snprintf(cmp_opt.edif_vcc, CMP_OPT_TEXT_SIZE, "a_vcc");
    std::snprintf(cmp_opt.edif_gnd, CMP_OPT_TEXT_SIZE, "a_gnd");
    std::snprintf(cmp_opt.edif_lmf1, CMP_OPT_TEXT_SIZE, "%s", lmf_.c_str());
    cmp_opt.edif_use_lmf1 = 1;
    // Needed for the match: with the second mapping file on, the options would equal Alpha's twin
    // and not Alpha.
    cmp_opt.edif_use_lmf2 = 0;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const cmp_vdr_entry& e : cmp_vdr_info) out.emplace_back(e.name);
    return out;
  }
  static std::vector<std::string> combo(HWND dialog) {
    std::vector<std::string> out;
    const LRESULT count = SendDlgItemMessage(dialog, 207, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[64] = "";
      SendDlgItemMessage(dialog, 207, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.emplace_back(text);
    }
    return out;
  }
  static std::string chosen(HWND dialog) {
    const LRESULT index = SendDlgItemMessage(dialog, 207, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected, and that must not be passed on
    // as an index.
    if (index < 0) return "";
    char text[64] = "";
    SendDlgItemMessage(dialog, 207, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // CB_SETCURSEL does not notify the dialog, so the CBN_SELCHANGE that a user's choice would cause
  // is sent by hand. The search is for the exact text, because "Alpha" is also the beginning of
  // "Alpha + Lmf2".
  static Step pick(const char* vendor) {
    return [vendor](HWND d) {
      const LRESULT index =
          SendDlgItemMessage(d, 207, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(vendor));
      SendDlgItemMessage(d, 207, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      SendMessage(d, WM_COMMAND, MAKEWPARAM(207, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(d, 207)));
    };
  }

  // The same path goes into the vendor file and into the options; the two must agree for the
  // preset to be recognised.
  std::string lmf_;
};

TEST_F(EdifDialogs, VendorFileBuildsTheTable) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    std::vector<std::string> names;
  };
  const std::string long_name(40, 'L');
  const Case cases[] = {
      {"no file", "", {"Custom"}},
      {"count no number", "[edif]\nEDIF_NUMBER_OF_VENDORS=two\nEDIF_VENDOR_NAME1=A\n", {"Custom"}},
      {"count absent", "[edif]\nEDIF_VENDOR_NAME1=A\n", {"Custom"}},
      {"two named", "[edif]\nEDIF_NUMBER_OF_VENDORS=2\nEDIF_VENDOR_NAME1=A\nEDIF_VENDOR_NAME2=B\n",
       {"A", "", "B", "", "Custom"}},
      {"second unnamed", "[edif]\nEDIF_NUMBER_OF_VENDORS=2\nEDIF_VENDOR_NAME1=A\n", {"A", "", "", "", "Custom"}},
      {"long name", "[edif]\nEDIF_NUMBER_OF_VENDORS=1\nEDIF_VENDOR_NAME1=" + long_name + "\n",
       {long_name.substr(0, 28), "", "Custom"}},
  };
  for (const Case& c : cases) {
    // Removed for each case, or the one without a file would read what an earlier case wrote.
    std::filesystem::remove(dir_.file("edfsetup.def"));
    if (!c.file.empty()) write_vendors(c.file);
    boxes.clear();
    cmp_read_vdr_default_info();
    EXPECT_EQ(names(), c.names) << c.name;
    // Each vendor takes two rows, its own and that of its twin, and Custom comes last. num_vendors
    // counts the rows before Custom, so two vendors give 4 and a table of 5.
    EXPECT_EQ(num_vendors + 1, static_cast<int>(c.names.size())) << c.name;
    // The message is only for a missing file. A count that is absent or no number leaves just
    // Custom in the table, without a message naming the file.
    EXPECT_EQ(said("edfsetup.def"), c.file.empty()) << c.name << ": " << ::testing::PrintToString(boxes);
  }

  // A switch the file leaves out is off, even where the defaults have it on;
  // a twin uses library mapping file 2.
  const int old_mapping = cmp_default_opt.edif_char_mapping;
  // Set against what is expected, so that the 0 checked for Alpha cannot simply be the default. It
  // is put back before the checks, since the defaults are shared with other tests.
  cmp_default_opt.edif_char_mapping = 1;
  write_two_vendors();
  cmp_read_vdr_default_info();
  cmp_default_opt.edif_char_mapping = old_mapping;
  EXPECT_EQ(cmp_vdr_info[0].settings.edif_char_mapping, 0);
  EXPECT_EQ(cmp_vdr_info[2].settings.edif_char_mapping, 1);
  EXPECT_STREQ(cmp_vdr_info[0].settings.edif_vcc, "a_vcc");
  EXPECT_STREQ(cmp_vdr_info[0].settings.edif_lmf1, lmf_.c_str());
  EXPECT_EQ(cmp_vdr_info[1].settings.edif_use_lmf2, 1);
  EXPECT_STREQ(cmp_vdr_info[1].settings.edif_vcc, "a_vcc");
  // The id is the row in the table: the second vendor stands at 2, after Alpha and Alpha's twin.
  EXPECT_EQ(cmp_id_of_vendor_name("Beta"), 2);
  EXPECT_EQ(cmp_id_of_vendor_name("Gamma"), -1);
}

TEST_F(EdifDialogs, ReaderNamesThePresetItsSettingsEqual) {
  write_two_vendors();
  options_of_alpha();
  std::vector<std::string> listed, with_lmf2;
  std::string at_opening, twin, after_typing, beta_vcc;
  const int result = dialog("CMPEDIF_INPUT", cmp_do_edif_io,
                            {
                                look([&](HWND d) {
                                  listed = combo(d);
                                  at_opening = chosen(d);
                                  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 183))) << "basic size first";
                                }),
                                click(209),  // Advanced
                                click(133),  // use library mapping file 2
                                look([&](HWND d) {
                                  twin = chosen(d);
                                  with_lmf2 = combo(d);
                                }),
                                click(133),
                                enter(183, "x"),
                                look([&](HWND d) { after_typing = chosen(d); }),
                                pick("Beta"),
                                look([&](HWND d) { beta_vcc = item_text(d, 183); }),
                                press(VK_RETURN),
                            });
  EXPECT_EQ(result, 1);
  // Custom and the twins are missing from the list as long as the settings equal a plain vendor; a
  // twin joins it once the second mapping file is in use.
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(at_opening, "Alpha");
  EXPECT_EQ(twin, "Alpha + Lmf2");
  EXPECT_EQ(with_lmf2, (std::vector<std::string>{"Alpha", "Alpha + Lmf2", "Beta"})) << "the twin follows its vendor";
  EXPECT_EQ(after_typing, "Custom");
  // num_vendors is the index of the last row, Custom. The typed value is still there although Beta
  // was picked afterwards.
  EXPECT_STREQ(cmp_vdr_info[static_cast<std::size_t>(num_vendors)].settings.edif_vcc, "x") << "Custom keeps what was typed";
  EXPECT_EQ(beta_vcc, "b_vcc");
  EXPECT_STREQ(cmp_opt.edif_vcc, "b_vcc");
  // Beta's section does not mention the first mapping file, so picking Beta switches off what
  // Alpha's options had on.
  EXPECT_EQ(cmp_opt.edif_use_lmf1, 0);
  EXPECT_STREQ(ge_get_prj_cfg("EDIF_VCC"), "b_vcc") << "the options were written";
}

TEST_F(EdifDialogs, WriterMatchesOnlyWithDelaysInTheNetlistAndChecksItsFiles) {
  write_two_vendors();
  // Makes the output options equal Beta's preset, so the dialog opens with that name before the
  // SDF choice breaks the match.
  std::snprintf(cmp_opt.edif_vcc_output, CMP_OPT_TEXT_SIZE, "b_vcc");
  std::snprintf(cmp_opt.edif_gnd_output, CMP_OPT_TEXT_SIZE, "b_gnd");
  cmp_opt.edif_char_mapping = 1;
  std::vector<std::string> listed;
  std::string at_opening, with_sdf;
  // Set by a step that follows a refused Enter. The command file is then switched off again, or
  // its missing file would refuse the later Enters too, before the time scale is looked at or the
  // dialog can close.
  bool stayed_open = false;
  const int result = dialog("CMPEDIF_OUTPUT", cmp_do_edif_io,
                            {
                                look([&](HWND d) {
                                  listed = combo(d);
                                  at_opening = chosen(d);
                                }),
                                click(209), click(181),  // SDF 2.1
                                look([&](HWND d) { with_sdf = chosen(d); }),
                                click(115),  // use a command file
                                enter(114, "nosuch.edc"),
                                press(VK_RETURN),  // refused: no such file
                                look([&](HWND d) { stayed_open = IsWindow(d) != 0; }),
                                click(115),
                                enter(284, "100ns"),
                                press(VK_RETURN),  // refused: the time scale
                                enter(284, "1ns"),
                                press(VK_RETURN),
                            });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(at_opening, "Beta");
  EXPECT_EQ(with_sdf, "Custom");
  EXPECT_TRUE(stayed_open);
  EXPECT_TRUE(said("nosuch.edc")) << ::testing::PrintToString(boxes);
  EXPECT_TRUE(said("'100ns' is not a valid netlist time scale"));
  EXPECT_STREQ(cmp_opt.edif_delay_constructs, "SDF_2.1");
  EXPECT_STREQ(cmp_opt.netlist_time_scale, "1ns");
  EXPECT_EQ(cmp_opt.edif_use_edc, 0);
}

TEST(TimeScale, OnlyPowersOfTenFromOnePicosecondToTenNanoseconds) {
  struct Case {
    const char* typed;
    const char* stored;  // null: refused
  };
  // The limits are on the value in nanoseconds: 0.01us is 10ns and just passes, 1us is 1000ns and
  // does not. Units other than ns and us are refused, so 1ps fails although 0.001ns is the same
  // time. A number alone gets ns, and 0 is accepted as 0ns.
  const Case cases[] = {
      {"1", "1ns"},          {"0.1ns", "0.1ns"},   {"10ns", "10ns"},   {"0.001ns", "0.001ns"},
      {"0.01us", "0.01us"},  {"1 ns", "1ns"},      {" 10 ", "10ns"},   {"100ns", nullptr},
      {"0.0001ns", nullptr}, {"1us", nullptr},     {"1ps", nullptr},   {"1NS", nullptr},
      {"2ns", nullptr},      {"11ns", nullptr},    {"1.0.0ns", nullptr}, {"ns", nullptr},
      {"", nullptr},         {"0", "0ns"},       {"1nss", nullptr},
  };
  for (const Case& c : cases) {
    char text[64];
    // A writable copy, because the check edits the text in place when it drops blanks or adds the
    // unit.
    std::snprintf(text, sizeof text, "%s", c.typed);
    const int good = cmp_is_good_time_scale_value(text);
    EXPECT_EQ(good, c.stored != nullptr ? 1 : 0) << "\"" << c.typed << "\"";
    // A refused text must come back exactly as typed; the dialogs leave it in the box for the user
    // to correct.
    EXPECT_STREQ(text, c.stored != nullptr ? c.stored : c.typed) << "\"" << c.typed << "\"";
  }
}

}  // namespace
