// Enter Nodes from SNF on a fixture netlist written by the SNF library (an
// input bus with states, inputs, an output, a bidirectional pin, a
// registered buried node and a 2 x 8 memory MEM), the Select Nodes dialog
// driven by keys; and the ports of a waveform design file's default symbol.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gedw/ged.h"
#include "giow/gio.h"
#include "mw/mw_windows.h"
#include "snfaccss/tests/sna_test_support.h"
#include "support/qls_dialog_script.h"
#include "wedw/tests/wed_test_support.h"

namespace {

using qls_test::at;
using qls_test::dialog;
using qls_test::key;

// Letter virtual-key codes equal the upper-case characters, so the letter is raised first. The
// cast keeps toupper defined for a char with a negative value. Alt stays down around the key press
// so that the dialog sees a mnemonic, not typed text.
void alt(char letter) {
  MwInputKey(VK_MENU, true);
  key(std::toupper(static_cast<unsigned char>(letter)));
  MwInputKey(VK_MENU, false);
}

// Enter in the name box: the default button, OK.
void ok() {
  // Alt+N moves the focus to the name box first, because Enter on a focused push button would
  // press that button instead of the default one.
  alt('n');
  key(VK_RETURN);
}

// Reads the list box of the open dialog, so it has to run inside an at() step. LB_GETTEXT is given
// no buffer size, so an entry must fit in the 1100 bytes. LB_ERR is -1, which skips the loop and
// yields an empty list.
std::vector<std::string> entries(int list) {
  std::vector<std::string> out;
  const auto n = static_cast<int>(SendDlgItemMessage(dialog(), list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[1100] = "";
    SendDlgItemMessage(dialog(), list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// Lies in the source tree, so an update run rewrites the goldens kept with the tests.
std::string golden_dir() { return qls_test::source_dir() + "/src/wedw/tests/golden"; }

// Compares a file with its golden; QLS_UPDATE_GOLDEN=1 writes the golden.
void expect_golden(const std::string& file, const std::string& golden) {
  // Only the presence of the variable counts, not its value. In this mode nothing is compared.
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) {
    qls_test::write_bytes(golden_dir() + "/" + golden, qls_test::read_bytes(file));
    return;
  }
  EXPECT_EQ(qls_test::read_bytes(file), qls_test::read_bytes(golden_dir() + "/" + golden)) << golden;
}

class EnterNodes : public wed_test::Fixture {
 protected:
  void TearDown() override {
    sna_cleanup();
    Fixture::TearDown();
  }

  // The fixture netlist beside the documents (no project: the netlist of a
  // document is the one of its name).
  void write_netlist(const std::string& name) {
    // The ASSERT_ macros need a void function and return from this helper alone, so the calling
    // test carries on after a failed step.
    const std::string file = path(name);
    sna_test::Builder b(file);
    b.hierarchy("");
    const auto pin = [&](const char* n, std::uint8_t type, std::uint8_t attr) { return b.named_node("", n, type, attr); };
    const std::uint32_t d1 = pin("D1", SNF_NODE_INOUT, SNF_ATTR_INPUT);
    const std::uint32_t d0 = pin("D0", SNF_NODE_INOUT, SNF_ATTR_INPUT);
    pin("A1", SNF_NODE_INOUT, SNF_ATTR_INPUT);
    pin("B9", SNF_NODE_INOUT, SNF_ATTR_INPUT);
    pin("B10", SNF_NODE_INOUT, SNF_ATTR_INPUT);
    pin("Y", SNF_NODE_OUTPUT, SNF_ATTR_OUTPUT);
    pin("IO", SNF_NODE_OUTPUT, SNF_ATTR_BIDIR);
    const std::uint32_t q = pin("Q", SNF_NODE_OUTPUT, SNF_ATTR_BURIED);
    b.device(SNF_DFF, {}, {q, d0, d1});
    // Most significant bit first, to match the name D[1..0]. The state values below hold one level
    // for each member in this same order.
    const std::uint32_t members[] = {d1, d0};
    std::uint32_t group = 0;
    ASSERT_EQ(sna_add_group(b.h, "D[1..0]", 2, members, &group), SNA_OK);
    const std::int16_t idle[] = {0, 0};
    const std::int16_t run[] = {1, 1};
    ASSERT_EQ(sna_add_state(b.h, group, "IDLE", idle), SNA_OK);
    ASSERT_EQ(sna_add_state(b.h, group, "RUN", run), SNA_OK);
    // The array needs its one slot before slot 0 can be described. The 16 components below are 2
    // words times 8 bits.
    ASSERT_EQ(sna_create_ram_array(b.h, 1), SNA_OK);
    ASSERT_EQ(sna_set_ram_info(b.h, 0, "MEM", 2, 8), SNA_OK);
    ASSERT_EQ(sna_create_component_array(b.h, 0, 16, SNF_RAM_FLIP_FLOPS), SNA_OK);
    ASSERT_EQ(sna_write_snf(file.c_str(), b.h), SNA_OK) << all_boxes();
    b.finish();
    sna_unload_snf(b.h);
  }

  std::string all_boxes() {
    std::string all;
    for (const std::string& b : boxes()) all += b + "\n";
    return all;
  }
  wed_ctrl_inst window(const doc& d) { return wed_ctrl_inst{nullptr, d.h, d.db_id, nullptr}; }

  std::vector<std::string> node_names(const doc& d) {
    std::vector<std::string> names;
    sca_begin_read(d.h);
    scf_info info{};
    sca_get_scf_info(d.h, &info);
    // Ids can have holes after a deletion, so the loop ends on the number of nodes found, not on
    // the id. With two nodes at ids 2 and 3, id 1 is skipped and the loop stops after 3.
    for (std::uint16_t id = 1, seen = 0; seen < info.node_count; ++id) {
      scf_node_info n{};
      if (sca_get_node_info(d.h, id, &n) != SCA_OK) continue;
      ++seen;
      names.push_back(std::string(n.name) + "/" + std::to_string(n.iob_type));
    }
    sca_end_read(d.h);
    return names;
  }

  // Keys and at() steps are queued before wed_s2s_snf_to_scf is called, and are played while its
  // dialog is up.
  qls_test::DialogScript script_;
};

TEST_F(EnterNodes, ListingOrderKindsAndTheWrittenFile) {
  write_netlist("enter.snf");
  doc d = open("enter.scf", 2000);
  wed_ctrl_inst ctrl = window(d);
  std::vector<std::string> listed;
  alt('l');
  // Runs during the call below and fills the list by reference, so the variable must outlive that
  // call.
  at([&] { listed = entries(WED_S2S_AVAILABLE); });
  alt('d');
  ok();
  ASSERT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 1) << all_boxes();
  EXPECT_TRUE(qls_test::DialogScript::finished());
  // Inputs come first, then outputs, then the group, with names descending inside the first two.
  // Digits compare as numbers: B10 stands before B9, where a descending character order would put
  // B9 first. The bidirectional IO is listed once for each direction, and the buried Q does not
  // appear.
  EXPECT_EQ(listed, (std::vector<std::string>{"IO (I)", "D1 (I)", "D0 (I)", "B10 (I)", "B9 (I)", "A1 (I)", "Y (O)",
                                              "IO (O)", "D[1..0] (I)"}));
  EXPECT_EQ(node_names(d), (std::vector<std::string>{"IO/1", "D1/1", "D0/1", "B10/1", "B9/1", "A1/1", "Y/2", "IO/2"}));
  // Nodes outside groups by id, then the group with its states.
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), 7);
  // Eight nodes less the members D1 and D0 leave six rows, so the group takes row 7.
  EXPECT_EQ(wed_b_dsp_get_dsp_type(d.db_id, 7), WED_GROUP_ITEM);
  sca_begin_read(d.h);
  std::int16_t levels[2] = {};
  EXPECT_EQ(sca_group_value_from_alias(d.h, wed_b_dsp_get_id(d.db_id, 7), "RUN", levels), SCA_OK);
  EXPECT_EQ(levels[0], 1);
  sca_end_read(d.h);
  // The netlist is held in globals, so a finished run must leave no use counted and no handle
  // behind.
  EXPECT_EQ(wed_snf_use_count, 0);
  EXPECT_EQ(wed_snf_handle, SNA_NO_HANDLE);
  // The golden is compared with the bytes on disk, so the document has to be written first.
  ASSERT_EQ(sca_write_scf(d.h), SCA_OK);
  expect_golden(path("enter.scf"), "enter.scf");

  // Add mode: a node entered again gets a second row and nothing new.
  qls_test::type("A1");
  alt('l');
  alt('d');
  ok();
  ASSERT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 1);
  EXPECT_EQ(node_names(d).size(), 8u);
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), 8);
  // A1 was the sixth node created above, so the new row 8 points to the existing id 6.
  EXPECT_EQ(wed_b_dsp_get_id(d.db_id, 8), 6);
}

TEST_F(EnterNodes, AMemoryWordBecomesItsBitsAndABuriedGroup) {
  write_netlist("mem.snf");
  doc d = open("mem.scf");
  wed_ctrl_inst ctrl = window(d);
  std::vector<std::string> listed;
  qls_test::type("MEM*");
  alt('w');
  alt('l');
  at([&] {
    listed = entries(WED_S2S_AVAILABLE);
    // Deselects entry 1, MEM1_[7..0], so that Alt+D takes over the first word alone: one group of
    // eight nodes.
    SendDlgItemMessage(dialog(), WED_S2S_AVAILABLE, LB_SETSEL, FALSE, 1);
  });
  alt('d');
  ok();
  ASSERT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 1);
  EXPECT_EQ(listed, (std::vector<std::string>{"MEM0_[7..0] (B)", "MEM1_[7..0] (B)"}));
  const std::vector<std::string> names = node_names(d);
  ASSERT_EQ(names.size(), 8u);
  EXPECT_EQ(names[0], "MEM0_0/3");
  EXPECT_EQ(names[7], "MEM0_7/3");
  ASSERT_EQ(wed_b_env_get_dsp_rows(d.db_id), 1);
  sca_begin_read(d.h);
  std::uint16_t members[256];
  scf_group_info g{};
  // The caller supplies the member buffer, so it must be set before the call, which is told its
  // capacity of 256.
  g.members = members;
  int found = 0;
  ASSERT_EQ(sca_get_group_info(d.h, wed_b_dsp_get_id(d.db_id, 1), 256, &g, &found), SCA_OK);
  EXPECT_STREQ(g.name, "MEM0_[7..0]");
  EXPECT_EQ(g.iob_type, SCA_BURIED);
  // Nodes are created from bit 0 upwards while the group starts at bit 7, so member 0 is the last
  // node, MEM0_7.
  scf_node_info first{};
  sca_get_node_info(d.h, members[0], &first);
  EXPECT_STREQ(first.name, "MEM0_7");
  sca_end_read(d.h);
}

TEST_F(EnterNodes, ReplaceModeAndFailures) {
  write_netlist("rep.snf");
  doc d = open("rep.scf", 3000);
  lock(d);
  node(d, "OLD");
  wed_b_dsp_set_row(d.db_id, 1, 1, WED_NODE_ITEM);
  unlock(d);
  wed_ctrl_inst ctrl = window(d);

  // Nothing chosen in replace mode: asked twice, then an empty file.
  alt('k');
  ok();
  ASSERT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 1);
  const std::vector<std::string> shown = boxes();
  EXPECT_TRUE(has(shown, "No node is chosen")) << ::testing::PrintToString(shown);
  EXPECT_TRUE(has(shown, "will be replaced"));
  EXPECT_TRUE(node_names(d).empty());
  sca_begin_read(d.h);
  scf_info info{};
  sca_get_scf_info(d.h, &info);
  // The end time given when the document was opened survives the replacement.
  EXPECT_EQ(info.end_time, 3000u);
  sca_end_read(d.h);

  // A fill that fails (here: a full display in add mode) keeps what the
  // file and the display held.
  lock(d);
  node(d, "KEEP");
  unlock(d);
  // All rows show the same item, so one node is enough to leave no row free for Y.
  for (int r = 1; r <= WED_LAST_ROW; ++r) wed_b_dsp_set_row(d.db_id, r, 1, WED_NODE_ITEM);
  qls_test::type("Y");
  alt('l');
  alt('d');
  ok();
  EXPECT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 0);
  EXPECT_TRUE(has(boxes(), "4095"));
  // Y must be absent here, since the failed fill may not leave a node without a row.
  EXPECT_EQ(node_names(d), (std::vector<std::string>{"KEEP/1"}));
  EXPECT_EQ(wed_b_env_get_dsp_rows(d.db_id), WED_LAST_ROW);

  // A busy file is reported at once.
  sca_handle other = 0;
  // A second handle on the same file holds the edit lock, which makes the file busy for the
  // document under test.
  sca_open_scf(nullptr, path("rep.scf").c_str(), 0, &other, 0);
  sca_begin_read(other);
  sca_begin_edit(other);
  ok();
  EXPECT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 0);
  EXPECT_TRUE(has(boxes(), "busy"));
  sca_end_edit(other);
  sca_end_read(other);
  sca_close_scf(other);
}

TEST_F(EnterNodes, NoNetlistIsReported) {
  doc d = open("none.scf");
  wed_ctrl_inst ctrl = window(d);
  // No keys are queued, so the call has to fail before a dialog waits for input.
  EXPECT_EQ(wed_s2s_snf_to_scf(&ctrl, d.db_id->fname), 0);
  const std::vector<std::string> shown = boxes();
  // Fatal, because the checks below index the first box.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("none.snf"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("does not exist"), std::string::npos) << shown[0];
  EXPECT_EQ(wed_snf_use_count, 0);
}

// --- The default symbol ------------------------------------------------------------------------

class DefaultSymbol : public wed_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    gedutil_qls_init(nullptr, nullptr, nullptr);
    gio_qls_init(nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    gedutil_qls_exit();
    Fixture::TearDown();
  }
  // The ports the document gives, as the drawing holds them before layout.
  std::vector<std::string> ports(const doc& d) {
    std::vector<std::string> out;
    ged_catch_point point;
    gio_drawing_handle h = 0;
    const std::string file = path("design.sym");
    EXPECT_EQ(ged_run_caught(point, [&] {
                // The drawing is begun, filled with the ports and then written as both the symbol
                // and the include file. The handle is cleared only after the last step, so a
                // nonzero value afterwards means the run stopped early and the drawing still has
                // to be deleted.
                h = gio_sym_auto_gen_begin(point, file.c_str(), GIO_GEN_WAVEFORM);
                wed_b_sym_create_symbol(d.db_id, d.h, h);
                gio_sym_auto_gen_files(h, GIO_GEN_SYMBOL_FILE | GIO_GEN_INCLUDE_FILE);
                h = 0;
              }),
              0);
    if (h != 0) gio_db_delete_instance(h, false);
    return out;
  }
};

TEST_F(DefaultSymbol, PortsOfTheSignals) {
  doc d = open("design.wdf");
  lock(d);
  const std::uint16_t gap = node(d, "GONE");
  // The same name as output and input, the form in which a bidirectional pin is entered from a
  // netlist.
  node(d, "IO", SCA_OUTPUT);
  node(d, "A", SCA_INPUT);
  node(d, "IO", SCA_INPUT);
  node(d, "HIDDEN", SCA_BURIED);
  const std::uint16_t q1 = node(d, "q1", SCA_OUTPUT);
  const std::uint16_t q0 = node(d, "q0", SCA_OUTPUT);
  group(d, "Q[1..0]", {q1, q0});
  const std::uint16_t b0 = node(d, "b0", SCA_BURIED);
  group(d, "B[0..0]", {b0});
  const std::uint16_t m = node(d, "m", SCA_INPUT);
  const std::uint16_t n = node(d, "n", SCA_INPUT);
  group(d, "M[1..0]", {m, n});
  // Deleted only after the other nodes have their ids, so that a hole remains at the front of the
  // id range.
  ASSERT_EQ(sca_delete_node(d.h, gap), SCA_OK);
  unlock(d);
  ports(d);
  expect_golden(path("design.sym"), "design.sym");
  std::istringstream in(qls_test::read_file(path("design.inc")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The first ten lines are left out of the comparison, so there must be at least one more for the
  // body to hold anything.
  ASSERT_GT(lines.size(), 10u);
  std::string body;
  for (std::size_t i = 10; i < lines.size(); ++i) body += lines[i] + "\n";
  // The update stores the same cut body that a normal run compares, so both modes agree on where
  // it starts.
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr)
    qls_test::write_file(golden_dir() + "/design.inc.body", body);
  else
    EXPECT_EQ(body, qls_test::read_file(golden_dir() + "/design.inc.body"));
}

}  // namespace
