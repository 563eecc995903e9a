// Import Vector File, Create Table File and the timing-analysis points of a
// waveform editor window under a stand-in shell (headless).
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "wedw/tests/wed_window_support.h"
#include "genlib/ge_path.h"

namespace {

using wed_wtest::EditorTest;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A table file without the lines that name its date and its path.
std::string without_stamps(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test. Each kept line gets its own newline, so a missing one at the end of the file
  // makes no difference.
  while (std::getline(in, line))
    if (line.rfind("% Quellis Version", 0) != 0 && line.rfind("% File Generated From", 0) != 0) out += line + "\n";
  return out;
}

int rows_showing_nodes(wed_db_id db) {
  int n = 0;
  for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row) n += wed_b_dsp_get_dsp_type(db, row) == 1;
  return n;
}

// Stands in for the usual hook where a test needs the user to decline. It records the text as
// well, so the question can still be checked.
int cancel_hook(HWND, LPCSTR text, LPCSTR, UINT) {
  wed_wtest::shell.boxes.emplace_back(text != nullptr ? text : "");
  return IDCANCEL;
}

class ImportTest : public EditorTest {
 protected:
  // The converter reads its grammar table beside the program.
  void SetUp() override {
    EditorTest::SetUp();
    ge_set_exe_path((qls_test::bin_dir() + "/quellis").c_str());
  }
  HWND open_named(const std::string& name, const std::string& description) {
    HWND w = open(fixture(name, description));
    wed_c_inst_set_hrw_id(w, 0);
    return w;
  }
  static std::string boxes() {
    std::string all;
    for (const std::string& b : wed_wtest::shell.boxes) all += b + "\n";
    return all;
  }
};

TEST_F(ImportTest, AVectorFileIntoADesignFileShowsItsNodes) {
  HWND w = open_named("imp.wdf", "end 1000\nnode old in 0:0\n");
  // The stream below is a temporary that closes at the end of its statement, so the file is
  // complete before the converter opens it.
  const std::string vec = file("imp.vec");
  std::ofstream(vec) << "STOP 400;\nINTERVAL 100;\nINPUTS a b;\nPATTERN 0 1 1 0 0 1 1 1;\n";
  // A design file is converted without the project's netlist.
  EXPECT_EQ(wed_c_vec_import(w, vec.c_str()), 1) << boxes();
  const wed_db_id db = doc(w);
  // STOP 400 arrives as 4000 in the document's time units, ten to one, replacing the end of 1000
  // the file was opened with.
  sca_time end = 0;
  wed_b_inst_get_end_time(db, &end);
  EXPECT_EQ(end, 4000u);
  EXPECT_GE(rows_showing_nodes(db), 2);
  // A faulty vector file is reported by the converter and changes nothing.
  std::ofstream(vec) << "STOP 400;\nINPUTS a?;\n";
  EXPECT_EQ(wed_c_vec_import(w, vec.c_str()), 0);
  wed_b_inst_get_end_time(db, &end);
  EXPECT_EQ(end, 4000u);
}

TEST_F(ImportTest, UnsavedEditsAreAskedAboutFirst) {
  HWND w = open_named("dirty.scf", "end 1000\nnode a in 0:0\n");
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  // An edit needs the read lock first, then the edit lock, and both are released in reverse order
  // before the command runs.
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  std::uint16_t id = 0;
  int found = 0;
  sca_find_node(h, "a", SCA_NO_IOB, 0, &id, &found);
  const scf_transition run = sca_transition(500, 1);
  // The old level is removed up to 500 before the new run goes in, so the two do not overlap.
  sca_delete_transitions(h, id, 0, 500);
  sca_insert_transitions(h, &run, 1, id, 0);
  sca_end_edit(h);
  sca_end_read(h);
  int edited = 0;
  // Without a recorded edit there would be nothing to ask about, so this is made sure of first.
  ASSERT_EQ(sca_scf_file_edited(h, &edited), SCA_OK);
  ASSERT_TRUE(edited);
  // The declining hook is in place for this one call only; boxes after it get the usual answer
  // again.
  MwSetMessageBoxHook(cancel_hook);
  wed_c_vec_convert_to_scf(w);
  MwSetMessageBoxHook(wed_wtest::box_hook);
  ASSERT_EQ(wed_wtest::shell.boxes.size(), 1u) << boxes();
  EXPECT_NE(boxes().find("dirty.scf"), std::string::npos) << boxes();
  // Declined: the document is as it was.
  EXPECT_EQ(sca_scf_file_edited(h, &edited), SCA_OK);
  EXPECT_TRUE(edited);
}

TEST_F(ImportTest, ATableFileIsProposedBesideTheFileWrittenAndReported) {
  HWND w = open_named("tab.scf", "end 2000\nnode a in 0:0 500:1 1500:0\nnode b out 0:1 1000:X\n");
  char proposal[1025] = "";
  wed_c_vec_propose_tbl_path(w, proposal);
  EXPECT_EQ(std::string(proposal), file("tab.tbl"));
  // The proposed path is passed on unchanged, so the same name is used for writing, for the report
  // and for the comparison.
  ASSERT_EQ(wed_c_vec_write_tbl(w, proposal), 1);
  EXPECT_NE(boxes().find(file("tab.tbl")), std::string::npos) << boxes();
  // The golden is rewritten with QLS_UPDATE_GOLDEN=1.
  const std::string golden = qls_test::source_dir() + "/src/wedw/tests/golden/tab.tbl";
  // An update run stores the new table before the comparison, so it compares the file with its own
  // copy.
  if (std::getenv("QLS_UPDATE_GOLDEN") != nullptr) qls_test::write_bytes(golden, qls_test::read_bytes(proposal));
  EXPECT_EQ(without_stamps(read_file(proposal)), without_stamps(read_file(golden)));
}

TEST_F(ImportTest, TimingPointsGoToTheShellOneASignalInOrder) {
  HWND w = open_named("points.scf", "end 1000\nnode a in 0:0\nnode b in 0:1\nnode c in 0:0\nnode d in 0:1\n"
                                    "group bus hex c d\n");
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  // Select every row: the two nodes and the bus.
  wed_b_asel_set_obj_type(db, WED_OBJ_NAME);
  wed_b_asel_set_start_row(db, 1);
  wed_b_asel_set_end_row(db, wed_b_env_get_dsp_rows(db));
  wed_b_sel_set_objects(db, h);
  // c and d are shown only through the bus, so four nodes and a group make three rows: a, b and
  // bus.
  ASSERT_EQ(wed_b_sel_get_signal_count(db, h), 3);
  wed_wtest::shell.notices.clear();
  wed_c_dlay_source(w);
  int sources = 0;
  // Counts one kind of notice, whatever else was sent; a bus counts as one signal and not as its
  // two members.
  for (UINT m : wed_wtest::shell.notices) sources += m == 1049;
  EXPECT_EQ(sources, 3);
  // Starts an empty list, so that exactly two notices, in the order of the calls, can be demanded.
  wed_wtest::shell.notices.clear();
  wed_c_dlay_predict(w);
  wed_c_dlay_clear(w);
  ASSERT_EQ(wed_wtest::shell.notices.size(), 2u);
  EXPECT_EQ(wed_wtest::shell.notices[0], 1052u);
  EXPECT_EQ(wed_wtest::shell.notices[1], 1054u);
  // A location names the signal, cut to 32 characters.
  msg_location location{};
  // The first selected signal is row 1, so the location has to carry the name of node a.
  ASSERT_EQ(wed_c_dlay_create_location_name(w, wed_b_sel_get_first_signal(db, h), &location), 1);
  EXPECT_STREQ(location.node_name, "a");
}

}  // namespace
