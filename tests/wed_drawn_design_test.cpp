// A waveform design drawn from an empty file through the editor window's
// own commands and dialogs (headless): three nodes, a state machine with
// named states, a clock and a count; saved, then compiled by `quellis -c`.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "genlib/ge_ui.h"
#include "support/qls_testutil.h"
#include "wedw/tests/wed_dialog_script.h"
#include "wedw/tests/wed_window_support.h"

namespace {

using wed_dlgtest::click;
using wed_dlgtest::scripted;
using wed_dlgtest::text_of;
using wed_dlgtest::type;

constexpr int kOk = 256;

struct NewNode {
  const char* name;
  int io;     // 263 INPUT, 264 OUTPUT, 265 BURIED
  int kind;   // 266 INPUT, 267 MACHINE, 268 REG, 269 COMB
  const char* value;
  const char* clock;
};

class WedDrawnDesign : public wed_wtest::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    MwSetClock(wed_dlgtest::fast_clock);
  }
  static std::string boxes() {
    std::string all;
    for (const std::string& b : wed_wtest::shell.boxes) all += b + "\n";
    return all;
  }
  static void command(HWND w, int id) { SendMessage(w, WM_COMMAND, static_cast<WPARAM>(id), 0); }
  // Runs a command whose dialog the steps answer.
  static void with_dialog(HWND w, int id, std::vector<wed_dlgtest::Step> steps) {
    scripted(std::move(steps), [&] {
      command(w, id);
      return 1;
    });
  }
  static int row_of(HWND w, const char* name) {
    const sca_handle h = wed_c_inst_get_scf_handle(w);
    int row = 0;
    sca_begin_read(h);
    const int found = wed_b_dsp_find_signal_by_name(doc(w), h, name, &row);
    sca_end_read(h);
    return found ? row : 0;
  }
  // The waveform of a row over [start, end) as the selection.
  static void select_waveform(HWND w, int row, sca_time start, sca_time end) {
    const wed_db_id db = doc(w);
    wed_b_sel_clear_selection(db);
    wed_b_asel_set_obj_type(db, 8);
    wed_b_asel_set_start_row(db, row);
    wed_b_asel_set_end_row(db, row);
    wed_b_asel_set_start_time(db, start);
    wed_b_asel_set_end_time(db, end);
    wed_b_sel_set_objects(db, wed_c_inst_get_scf_handle(w));
  }
  static void select_rows(HWND w, std::initializer_list<int> rows) {
    const wed_db_id db = doc(w);
    wed_b_sel_clear_selection(db);
    for (int row : rows) wed_b_sel_add_signal(db, row, wed_b_dsp_get_dsp_type(db, row), wed_b_dsp_get_id(db, row));
  }
};

TEST_F(WedDrawnDesign, ADesignDrawnFromAnEmptyFileCompiles) {
  HWND w = window();
  ASSERT_NE(load(w, ge_generate_untitled_name()), 0);
  ASSERT_EQ(wed_b_inst_get_file_type(doc(w)), WED_WDF_FILE);
  // The nodes, each through Insert Node and its dialog.
  const NewNode nodes[] = {
      {"m", 265, 267, "IDLE", "clk"},  // a buried state machine clocked by clk
      {"c0", 263, 266, "0", ""},
      {"c1", 263, 266, "0", ""},
      {"clk", 263, 266, "0", ""},
  };
  for (const NewNode& n : nodes) {
    wed_b_sel_clear_selection(doc(w));
    with_dialog(w, 0x4300, {[&](HWND d) {
                  SetDlgItemText(d, 259, n.name);
                  click(d, n.io);
                  click(d, n.kind);
                  SetDlgItemText(d, 262, n.value);
                  if (n.clock[0] != '\0') SetDlgItemText(d, 270, n.clock);
                  click(d, kOk);
                }});
    ASSERT_NE(row_of(w, n.name), 0) << n.name << "\n" << boxes();
  }
  // c1 and c0 as the bus c[1..0].
  select_rows(w, {row_of(w, "c1"), row_of(w, "c0")});
  std::string offered;
  with_dialog(w, 0x4302, {[&](HWND d) {
                offered = text_of(d, 275);
                click(d, kOk);
              }});
  EXPECT_EQ(offered, "c[1..0]");
  const int bus = row_of(w, "c[1..0]");
  ASSERT_NE(bus, 0) << boxes();
  // A clock on clk, a count on the bus over the whole file (10000 units).
  select_waveform(w, row_of(w, "clk"), 0, 10000);
  with_dialog(w, 0x420A, {[](HWND d) { click(d, IDOK); }});
  select_waveform(w, bus, 0, 10000);
  with_dialog(w, 0x420B, {[](HWND d) {
                click(d, 284);  // binary
                click(d, kOk);
              }});
  // The machine runs from 300 ns on, a rising edge of the clock (which
  // starts low and changes every grid step of 100 ns).
  select_waveform(w, row_of(w, "m"), 3000, 10000);
  with_dialog(w, 0x420D, {[](HWND d) {
                type(d, 273, "RUN");
                click(d, kOk);
              }});
  EXPECT_EQ(wed_b_inst_get_last_cmd(doc(w)), 7) << boxes();

  // What was drawn, read back through the channel library.
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  auto level_at = [&](const char* name, sca_time t) {
    std::uint16_t id = 0;
    int found = 0;
    std::int16_t level = -1;
    sca_begin_read(h);
    if (sca_find_node(h, name, SCA_NO_IOB, 0, &id, &found) == SCA_OK && found)
      wed_b_node_get_level_at_time(doc(w), h, id, t, &level);
    sca_end_read(h);
    return level;
  };
  auto state_at = [&](sca_time t) {
    const std::int16_t level = level_at("m", t);
    char alias[WED_NAME_SIZE] = "";
    sca_begin_read(h);
    sca_alias_from_node_value(h, level, alias);
    sca_end_read(h);
    return std::string(alias);
  };
  EXPECT_EQ(state_at(1000), "IDLE");
  EXPECT_EQ(state_at(4000), "RUN");
  EXPECT_EQ(state_at(9000), "RUN");
  std::string clk, count;
  for (sca_time t = 500; t < 10000; t += 1000) {
    clk += level_at("clk", t) == WED_LEVEL_1 ? '1' : '0';
    count += std::to_string((level_at("c1", t) == WED_LEVEL_1 ? 2 : 0) + (level_at("c0", t) == WED_LEVEL_1 ? 1 : 0));
  }
  EXPECT_EQ(clk, "0101010101");
  EXPECT_NE(count.find("0123"), std::string::npos) << count;

  // Saved under its name, then compiled as a user compiles a project.
  const std::string path = file("top.wdf");
  ASSERT_NE(file_message(w, WED_QLSM_SAVE_FILE, path), 0) << boxes();
  const std::string rung = qls_test::source_dir() + "/tests/compile/ladder/1_builder/";
  qls_test::write_file(file("quellis.ini"), qls_test::read_file(rung + "quellis.ini"));
  qls_test::write_file(file("top.acf"), qls_test::read_file(rung + "top.acf"));
  const qls_test::Outcome r = qls_test::run_quellis(dir_, "-c top");
  EXPECT_NE(r.out.find("**** Compiler Netlist Extractor  ****\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("**** Database Builder  ****\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Project compilation was successful: 0 errors, 0 warnings\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
