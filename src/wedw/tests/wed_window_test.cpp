// The waveform editor's window under a stand-in shell (headless): files
// loaded, shared by two windows, saved and saved as, unloaded; the
// modified query; the change notice of another handle's edit (the
// repainted interval, following a run, compare mode of check outputs); a
// busy file keeping its pixels; and the regions a change invalidates.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

#include "genlib/ge_ui.h"
#include "wedw/tests/wed_window_support.h"

namespace {

using wed_wtest::EditorTest;
using wed_wtest::pump;

constexpr COLORREF kStale = RGB(255, 0, 0);

bool nodes_include(const std::string& path, const char* name) {
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  bool found = false;
  if (sca_read_scf(h) == SCA_OK && sca_begin_read(h) == SCA_OK) {
    std::uint16_t id = 0;
    int more = 0;
    while (sca_find_node(h, "*", SCA_NO_IOB, id, &id, &more) == SCA_OK && more) {
      scf_node_info info{};
      if (sca_get_node_info(h, id, &info) == SCA_OK && std::strcmp(info.name, name) == 0) found = true;
    }
    sca_end_read(h);
  }
  sca_close_scf(h);
  return found;
}

int rows_of_type(wed_db_id db, int type) {
  int n = 0;
  for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row) n += wed_b_dsp_get_dsp_type(db, row) == type;
  return n;
}

// One change of a node through a handle of its own: level over [from, to).
void write_level(sca_handle h, const char* node, sca_time from, sca_time to, std::int16_t level) {
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  std::uint16_t id = 0;
  int found = 0;
  sca_find_node(h, node, SCA_NO_IOB, 0, &id, &found);
  ASSERT_TRUE(found);
  const scf_transition run = sca_transition(to - from, level);
  EXPECT_EQ(sca_delete_transitions(h, id, from, to), SCA_OK);
  EXPECT_EQ(sca_insert_transitions(h, &run, 1, id, from), SCA_OK);
  sca_end_edit(h);
  sca_end_read(h);
}

// Paints a rectangle of the window's own surface in the stale colour.
void stain(HWND w, const RECT& r) {
  HBRUSH red = CreateSolidBrush(kStale);
  FillRect(wed_c_inst_get_dsp_id(w)->hdc, &r, red);
  DeleteObject(red);
}

// --- Files and documents ------------------------------------------------------------------------------

TEST_F(EditorTest, TwoWindowsOnOneFileShareItsDocument) {
  const std::string path = fixture("two.scf", "end 10000\nnode a in 0:0 500:1\n");
  HWND first = open(path);
  HWND second = window();
  const std::intptr_t id = load(second, path);
  EXPECT_NE(id, 0);
  EXPECT_EQ(id, wed_c_inst_get_hrw_id(second));
  EXPECT_EQ(doc(first), doc(second));
  EXPECT_EQ(wed_b_inst_get_use_count(doc(first)), 2u);
  EXPECT_NE(wed_c_inst_get_scf_handle(first), wed_c_inst_get_scf_handle(second)) << "a handle each";
  // Closing one window keeps the document for the other, which still paints it.
  SendMessage(wed_wtest::client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
  EXPECT_EQ(wed_b_inst_get_use_count(doc(second)), 1u);
  EXPECT_EQ(wed_b_inst_exist_inst(path.c_str()), doc(second));
  repaint(second);
  const sca_time t = 600;
  const int x = wed_d_map_find_x_coord(dsp(second), &t);
  const int y = wed_d_map_find_y_coord(dsp(second), 1) + dsp(second)->row_spacing;
  EXPECT_EQ(pixel(second, x, y), RGB(0, 0, 0)) << "the level 1 of node a";
  EXPECT_EQ(wed_instance_count, 1);
  EXPECT_NE(wed_msg_handle, 0) << "the module's message handle stays while a window does";
}

TEST_F(EditorTest, AnUnloadedWindowStaysOpenWithAnEmptyDocument) {
  const std::string path = fixture("u.scf", "end 10000\nnode a in 0:0\n");
  HWND w = open(path);
  const std::intptr_t id = wed_c_inst_get_hrw_id(w);
  EXPECT_EQ(file_message(w, WED_QLSM_UNLOAD_FILE, path), id);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(wed_c_inst_get_scf_handle(w), 0);
  EXPECT_EQ(wed_c_inst_get_hrw_id(w), 0);
  EXPECT_EQ(wed_b_inst_exist_inst(path.c_str()), nullptr) << "its document went with its last window";
  repaint(w);
  EXPECT_NE(load(w, path), 0) << "and it can load again";
}

TEST_F(EditorTest, TheModifiedAnswerIsInTheHighWord) {
  const std::string path = fixture("m.scf", "end 10000\nnode a in 0:0\n");
  HWND w = open(path);
  EXPECT_EQ(file_message(w, WED_QLSM_FILE_MODIFIED, path), 0);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  ASSERT_EQ(sca_begin_read(h), SCA_OK);
  ASSERT_EQ(sca_begin_edit(h), SCA_OK);
  EXPECT_EQ(wed_b_node_change_level(doc(w), h, 1, 100, 200, 1, 1), 1);
  sca_end_edit(h);
  sca_end_read(h);
  EXPECT_EQ(file_message(w, WED_QLSM_FILE_MODIFIED, path), 0x00010000);
  EXPECT_EQ(file_message(w, WED_QLSM_SAVE_FILE, path), wed_c_inst_get_hrw_id(w));
  EXPECT_EQ(file_message(w, WED_QLSM_FILE_MODIFIED, path), 0) << "saved";
}

TEST_F(EditorTest, PathsDifferingInCaseAreTwoFiles) {
  const std::string lower = fixture("case.scf", "end 10000\nnode a in 0:0\n");
  const std::string upper = fixture("CASE.scf", "end 10000\nnode b in 0:1\n");
  HWND a = open(lower);
  HWND b = open(upper);
  ASSERT_NE(doc(a), doc(b));
  const sca_handle h = wed_c_inst_get_scf_handle(a);
  sca_begin_read(h);
  sca_begin_edit(h);
  wed_b_node_change_level(doc(a), h, 1, 100, 200, 1, 1);
  sca_end_edit(h);
  sca_end_read(h);
  EXPECT_EQ(file_message(a, WED_QLSM_FILE_MODIFIED, lower), 0x00010000);
  EXPECT_EQ(file_message(b, WED_QLSM_FILE_MODIFIED, upper), 0);
  // Saving the first window under the other's name is a Save As onto a file
  // another window shows: refused, and the window keeps its file and edits.
  const std::string before = qls_test::read_file(upper);
  EXPECT_EQ(file_message(a, WED_QLSM_SAVE_FILE, upper), 0);
  EXPECT_STREQ(wed_b_inst_get_fname(doc(a)), lower.c_str());
  EXPECT_EQ(file_message(a, WED_QLSM_FILE_MODIFIED, lower), 0x00010000);
  EXPECT_EQ(qls_test::read_file(upper), before);
  ASSERT_FALSE(wed_wtest::shell.boxes.empty());
  EXPECT_NE(wed_wtest::shell.boxes.back().find("Can't save as"), std::string::npos) << wed_wtest::shell.boxes.back();
}

TEST_F(EditorTest, SaveAsRefusedByTheFileLayerKeepsTheWindow) {
  const std::string path = fixture("keep.scf", "end 10000\nnode a in 0:0\n");
  const std::string target = fixture("busy.scf", "end 10000\nnode z in 0:0\n");
  HWND w = open(path);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  sca_begin_read(h);
  sca_begin_edit(h);
  wed_b_node_change_level(doc(w), h, 1, 100, 200, 1, 1);
  sca_end_edit(h);
  sca_end_read(h);
  // Another tool reads the target.
  sca_handle other = 0;
  sca_open_scf(nullptr, target.c_str(), 0, &other, 0);
  ASSERT_EQ(sca_read_scf(other), SCA_OK);
  ASSERT_EQ(sca_begin_read(other), SCA_OK);
  EXPECT_EQ(file_message(w, WED_QLSM_SAVE_FILE, target), 0);
  EXPECT_STREQ(wed_b_inst_get_fname(doc(w)), path.c_str());
  EXPECT_EQ(file_message(w, WED_QLSM_FILE_MODIFIED, path), 0x00010000) << "the edit is kept";
  EXPECT_EQ(wed_wtest::shell.boxes.size(), 1u);
  sca_end_read(other);
  sca_close_scf(other);
  EXPECT_TRUE(nodes_include(target, "z")) << "the target is untouched";
}

TEST_F(EditorTest, SaveAsAChannelFileDropsTheStateMachines) {
  const std::string path = fixture("sm.wdf", "end 10000\nnode a in input 0:0\nnode s out machine 0:IDLE 400:RUN\n");
  HWND w = open(path);
  ASSERT_EQ(rows_of_type(doc(w), WED_MACHINE_ITEM), 1);
  EXPECT_GT(wed_d_map_get_tdsp_right(dsp(w)), wed_d_map_get_tdsp_left(dsp(w))) << "a design file's type column";
  const std::string kept = file("kept.wdf");
  const std::intptr_t kept_id = ++next_hrw_id_;
  wed_file_request r{0, kept_id, kept.c_str()};
  EXPECT_EQ(SendMessage(w, WED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&r)), kept_id);
  EXPECT_TRUE(nodes_include(kept, "s")) << "a design file keeps its state machine";
  const std::string target = file("sm.scf");
  const std::intptr_t id = ++next_hrw_id_;
  wed_file_request s{0, id, target.c_str()};
  EXPECT_EQ(SendMessage(w, WED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&s)), id);
  EXPECT_EQ(wed_c_inst_get_hrw_id(w), id);
  EXPECT_STREQ(wed_b_inst_get_fname(doc(w)), target.c_str());
  EXPECT_EQ(rows_of_type(doc(w), WED_MACHINE_ITEM), 0);
  EXPECT_EQ(rows_of_type(doc(w), WED_NODE_ITEM), 1);
  EXPECT_TRUE(nodes_include(target, "a"));
  EXPECT_FALSE(nodes_include(target, "s"));
  EXPECT_TRUE(nodes_include(kept, "s")) << "the design file saved before is untouched";
  EXPECT_EQ(wed_d_map_get_tdsp_right(dsp(w)), wed_d_map_get_tdsp_left(dsp(w))) << "no type column now";
  EXPECT_EQ(file_message(w, WED_QLSM_FILE_MODIFIED, target), 0);
}

// Save As of an untitled document: alone in its window it takes the new
// name; shown in two windows, the saving window gets the saved file and
// the other keeps the untitled document the shell still knows it by, so
// the shell's questions about that window meet its own name.
TEST_F(EditorTest, SaveAsOfAnUntitledDocumentKeepsItForTheOtherWindows) {
  for (const bool shared : {false, true}) {
    const std::string untitled = ge_generate_untitled_name();
    HWND first = window();
    ASSERT_NE(load(first, untitled), 0);
    HWND second = shared ? window() : nullptr;
    if (shared) ASSERT_NE(load(second, untitled), 0);
    const wed_db_id before = doc(first);
    ASSERT_EQ(wed_b_inst_get_use_count(before), shared ? 2u : 1u);
    const std::string target = file(shared ? "shared.scf" : "alone.scf");
    const std::intptr_t id = ++next_hrw_id_;
    wed_file_request r{0, id, target.c_str()};
    EXPECT_EQ(SendMessage(first, WED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&r)), id) << shared;
    EXPECT_STREQ(wed_b_inst_get_fname(doc(first)), target.c_str()) << shared;
    EXPECT_TRUE(std::filesystem::exists(target)) << shared;
    EXPECT_EQ(file_message(first, WED_QLSM_FILE_MODIFIED, target), 0) << shared;
    if (!shared) {
      EXPECT_EQ(doc(first), before) << "renamed in place";
      continue;
    }
    EXPECT_NE(doc(first), doc(second));
    EXPECT_EQ(doc(second), before);
    EXPECT_EQ(wed_b_inst_get_use_count(doc(first)), 1u);
    EXPECT_EQ(wed_b_inst_get_use_count(doc(second)), 1u);
    EXPECT_STREQ(wed_b_inst_get_fname(doc(second)), untitled.c_str());
    EXPECT_EQ(file_message(second, WED_QLSM_FILE_MODIFIED, untitled), 0);
    EXPECT_EQ(file_message(second, WED_QLSM_UNLOAD_FILE, untitled), wed_c_inst_get_hrw_id(second));
  }
}

// Save As under a name of the same type shows the new document: the
// compare overlay and the selection of the old one are gone from the
// picture, which equals a whole repaint.
TEST_F(EditorTest, SaveAsUnderTheSameTypeRepaintsTheNewDocument) {
  const std::string path = fixture("own.scf", "end 10000\nnode a in 0:0\nnode b in 0:1\ngroup g bin a b\n");
  const std::string other = fixture("other.scf", "end 10000\nnode a in 0:1 3000:0\nnode b in 0:0\ngroup g bin a b\n");
  HWND w = open(path);
  ASSERT_EQ(wed_c_file_cmp_start(w, other.c_str()), 1);
  ASSERT_TRUE(wed_b_inst_get_cmp_mode(doc(w)));
  ASSERT_EQ(wed_b_sel_select_signal(doc(w), wed_c_inst_get_scf_handle(w), 1), 1);
  repaint(w);
  RECT client{};
  GetClientRect(w, &client);
  auto picture = [&] {
    std::vector<COLORREF> out;
    for (int y = client.top; y < client.bottom; y += 1)
      for (int x = client.left; x < client.right; ++x) out.push_back(pixel(w, x, y));
    return out;
  };
  const std::vector<COLORREF> compared = picture();
  const std::string target = file("copy.scf");
  const std::intptr_t id = ++next_hrw_id_;
  wed_file_request r{0, id, target.c_str()};
  ASSERT_EQ(SendMessage(w, WED_QLSM_SAVE_FILE, 0, reinterpret_cast<LPARAM>(&r)), id);
  pump();
  EXPECT_FALSE(wed_b_inst_get_cmp_mode(doc(w)));
  EXPECT_EQ(wed_b_sel_get_signal_count(doc(w), wed_c_inst_get_scf_handle(w)), 0);
  const std::vector<COLORREF> after = picture();
  repaint(w);
  EXPECT_TRUE(after == picture()) << "the picture after Save As is the new document's";
  EXPECT_FALSE(after == compared);
}

// --- Change notices --------------------------------------------------------------------------------------

constexpr const char* kRun = "end 100000\nnode a in 0:0\nnode b in 0:1\nprogress 1000\n";

TEST_F(EditorTest, AnIntervalWrittenElsewhereRepaintsOnlyThatInterval) {
  const std::string path = fixture("run.scf", kRun);
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  repaint(w);
  ASSERT_LT(d->end_time, 100000u);
  const RECT client{0, 0, d->client_rect.right, d->client_rect.bottom};
  stain(w, client);
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  write_level(writer, "a", 4000, 5000, 1);
  pump();
  const sca_time from = 4000, to = 5000;
  const int x0 = wed_d_map_find_x_coord(d, &from), x1 = wed_d_map_find_x_coord(d, &to);
  const int y = wed_d_map_find_y_coord(d, 1) + d->row_spacing;
  EXPECT_EQ(pixel(w, x0 - 2, y), kStale) << "left of the interval";
  EXPECT_EQ(pixel(w, x1 + 2, y), kStale) << "right of it";
  EXPECT_EQ(pixel(w, x0 + 3, y), RGB(0, 0, 0)) << "the new level 1 inside";
  EXPECT_NE(pixel(w, x0 - 1, y + 5), kStale) << "one pixel either side is painted again";
  EXPECT_NE(pixel(w, x1 + 1, y + 5), kStale);
  const int value_x = (wed_d_map_get_vdsp_left(d) + wed_d_map_get_vdsp_right(d)) / 2;
  EXPECT_EQ(pixel(w, value_x, y + 5), kStale) << "the cursor lies outside the interval: no value repaint";
  EXPECT_TRUE(wed_wtest::shell.boxes.empty());
  sca_close_scf(writer);
}

// Counts the paints of the windows it is put on.
struct paint_counter {
  static inline LONG original = 0;
  static inline std::map<HWND, int> paints;
  static LRESULT CALLBACK proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) ++paints[w];
    return CallWindowProc(reinterpret_cast<WNDPROC>(static_cast<std::intptr_t>(original)), w, message, wparam, lparam);
  }
  static void put_on(HWND w) {
    original = SetWindowLong(w, GWL_WNDPROC, &proc);
  }
};

TEST_F(EditorTest, NoticesQueuedTogetherArePaintedOncePerWindow) {
  const std::string path = fixture("many.scf", kRun);
  HWND first = open(path);
  HWND second = window();
  ASSERT_NE(load(second, path), 0);
  for (HWND w : {first, second}) {
    repaint(w);
    paint_counter::put_on(w);
    const wed_dsp_inst* d = dsp(w);
    stain(w, RECT{0, 0, d->client_rect.right, d->client_rect.bottom});
  }
  paint_counter::paints.clear();
  // Three sessions of the writer, three notices each window, far apart.
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  write_level(writer, "a", 4000, 5000, 1);
  write_level(writer, "b", 9000, 9500, 0);
  write_level(writer, "a", 6000, 7000, 1);
  pump();
  EXPECT_EQ(paint_counter::paints[first], 1) << "one paint for the three notices";
  EXPECT_EQ(paint_counter::paints[second], 1);
  // The second window, over the first, painted the span of the three.
  wed_dsp_inst* d = dsp(second);
  const sca_time from = 4000, gap = 5500, to = 9500;
  const int y = wed_d_map_find_y_coord(d, 1) + d->row_spacing;
  EXPECT_EQ(pixel(second, wed_d_map_find_x_coord(d, &from) - 2, y), kStale) << "left of the first interval";
  EXPECT_NE(pixel(second, wed_d_map_find_x_coord(d, &gap), y + 5), kStale) << "everything between is painted";
  EXPECT_EQ(pixel(second, wed_d_map_find_x_coord(d, &to) + 2, y), kStale) << "right of the last";
  sca_close_scf(writer);
}

TEST_F(EditorTest, AWindowFollowsAWriterAtMostEveryFortyMilliseconds) {
  const std::string path = fixture("often.scf", kRun);
  HWND w = open(path);
  paint_counter::put_on(w);
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  write_level(writer, "a", 4000, 5000, 1);
  wed_wtest::drain();  // after a quiet while: at once
  paint_counter::paints.clear();
  // The next notice 10 ms later waits for the timer, 30 ms on.
  wed_wtest::clock_now += 10;
  write_level(writer, "a", 6000, 7000, 1);
  wed_wtest::drain();
  EXPECT_EQ(paint_counter::paints[w], 0) << "not yet";
  wed_wtest::clock_now += 29;
  wed_wtest::drain();
  EXPECT_EQ(paint_counter::paints[w], 0) << "not yet, 39 ms on";
  wed_wtest::clock_now += 1;
  wed_wtest::drain();
  EXPECT_EQ(paint_counter::paints[w], 1) << "40 ms after the last";
  wed_wtest::clock_now += 1000;
  wed_wtest::drain();
  EXPECT_EQ(paint_counter::paints[w], 1) << "the timer is gone";
  sca_close_scf(writer);
}

// The sessions that end while a window waits for its timer are painted
// when it fires, each of them and the span between, nothing else; once
// handled, the next session after a quiet while is painted at once.
TEST_F(EditorTest, SessionsEndingWhileAWindowWaitsForItsTimerArePaintedWhenItFires) {
  const std::string path = fixture("held.scf", kRun);
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  repaint(w);
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  write_level(writer, "a", 1000, 2000, 1);
  wed_wtest::drain();  // after a quiet while: at once
  const RECT client{0, 0, d->client_rect.right, d->client_rect.bottom};
  stain(w, client);
  wed_wtest::clock_now += 10;
  write_level(writer, "a", 4000, 5000, 1);
  wed_wtest::drain();
  write_level(writer, "b", 9000, 9500, 0);
  wed_wtest::drain();
  write_level(writer, "a", 6000, 7000, 1);
  wed_wtest::drain();
  const int row_a = wed_d_map_find_y_coord(d, 1) + d->row_spacing,
            row_b = wed_d_map_find_y_coord(d, 2) + d->row_spacing;
  const auto x = [d](sca_time t) { return wed_d_map_find_x_coord(d, &t); };
  EXPECT_EQ(pixel(w, x(4500), row_a + 5), kStale) << "not yet";
  wed_wtest::clock_now += 30;
  wed_wtest::drain();
  EXPECT_NE(pixel(w, x(4500), row_a + 5), kStale) << "the first session";
  EXPECT_NE(pixel(w, x(6500), row_a + 5), kStale) << "the last";
  EXPECT_NE(pixel(w, x(9200), row_b + 5), kStale) << "the one between, on another row";
  EXPECT_NE(pixel(w, x(8000), row_a + 5), kStale) << "the span of the three";
  EXPECT_EQ(pixel(w, x(4000) - 2, row_a), kStale) << "left of it";
  EXPECT_EQ(pixel(w, x(9500) + 2, row_a), kStale) << "right of it";
  stain(w, client);
  wed_wtest::clock_now += 1000;
  write_level(writer, "a", 8000, 8500, 1);
  wed_wtest::drain();
  EXPECT_NE(pixel(w, x(8200), row_a + 5), kStale) << "the next session, at once";
  sca_close_scf(writer);
}

TEST_F(EditorTest, TheViewFollowsARunPastItsRightEdge) {
  const std::string path = fixture("follow.scf", kRun);
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  repaint(w);
  const sca_time shown_end = d->end_time;
  // The simulator writes up to 30000 and moves its progress mark there.
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  ASSERT_EQ(sca_begin_read(writer), SCA_OK);
  ASSERT_EQ(sca_begin_edit(writer), SCA_OK);
  sca_delete_marker(writer, SCA_MARKER_PROGRESS, 1000);
  sca_create_marker(writer, SCA_MARKER_PROGRESS, 30000, 0);
  sca_end_edit(writer);
  sca_end_read(writer);
  write_level(writer, "a", 1000, 30000, 1);
  pump();
  EXPECT_GT(d->start_time, 0u);
  EXPECT_LE(d->start_time, 30000u);
  EXPECT_GE(d->end_time, 30000u) << "the mark past the old edge (" << shown_end << ") is shown";
  sca_time progress = 0;
  wed_b_inst_get_sim_prog_time(doc(w), &progress);
  EXPECT_EQ(progress, 30000u);
  sca_close_scf(writer);
}

TEST_F(EditorTest, ACheckOutputsFileOpensComparedWithItsExpectedValues) {
  // The simulator's results go into an in-memory copy of the file, chk.SC2.
  std::string error;
  const sca_handle results = qls_scf_text::build_in_memory(file("chk.SC2"), "end 10000\nnode a out 0:0\n", &error);
  ASSERT_NE(results, 0) << error;
  sca_handle simulator = 0;
  ASSERT_TRUE(qls_scf_text::write(file("chk.scf"), "end 10000\nnode a out 0:1\ncheckoutputs\n", &error, &simulator))
      << error;
  HWND w = open(file("chk.scf"));
  EXPECT_TRUE(wed_b_inst_get_cmp_mode(doc(w)));
  char text[32] = "";
  ASSERT_EQ(sca_begin_read(wed_c_inst_get_scf_handle(w)), SCA_OK);
  EXPECT_EQ(wed_d_node_value_text(dsp(w), 1, text, sizeof text), 1);
  sca_end_read(wed_c_inst_get_scf_handle(w));
  EXPECT_STREQ(text, "1 (0)");
  // The text is centred in the value column: its ink spans what "1 (0)" measures.
  repaint(w);
  wed_dsp_inst* d = dsp(w);
  const int top = wed_d_map_find_y_coord(d, 1);
  int low = 10000, high = -1;
  // (Below the column handles, which reach into the first row.)
  for (int y = top + 6; y < top + d->row_height; ++y)
    for (int x = wed_d_map_get_vdsp_left(d) + 1; x < wed_d_map_get_vdsp_right(d); ++x)
      if (pixel(w, x, y) != RGB(255, 255, 255)) low = std::min(low, x), high = std::max(high, x);
  SIZE size{};
  SelectObject(d->hdc, wed_d_obj_get_module_font(0));
  GetTextExtentPoint(d->hdc, "1 (0)", 5, &size);
  EXPECT_NEAR(high - low + 1, size.cx, 2);
  // The notice that check outputs ended leaves compare mode.
  sca_begin_read(simulator);
  sca_begin_edit(simulator);
  sca_set_check_outputs_mode(simulator, 0);
  sca_end_edit(simulator);
  sca_end_read(simulator);
  pump();
  EXPECT_FALSE(wed_b_inst_get_cmp_mode(doc(w)));
  sca_close_scf(simulator);
  sca_close_scf(results);
}

TEST_F(EditorTest, ABusyFileKeepsItsPixelsAndShowsNoBox) {
  const std::string path = fixture("busy.scf", "end 10000\nnode a in 0:0 500:1\nseparator 300\n");
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  repaint(w);
  const RECT client{0, 0, d->client_rect.right, d->client_rect.bottom};
  stain(w, client);
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  ASSERT_EQ(sca_begin_read(writer), SCA_OK);
  ASSERT_EQ(sca_begin_edit(writer), SCA_OK);
  repaint(w);
  wed_d_draw_paint(d, WED_PAINT_ALL);
  const sca_time sep = 300;
  int selected = 0;
  wed_d_map_winxy_to_object(d, wed_d_map_find_x_coord(d, &sep), wed_d_map_get_wdsp_top(d) + 1, &selected);
  SendMessage(w, WM_MOUSEMOVE, 0, MAKELPARAM(wed_d_map_get_wdsp_left(d) + 40, wed_d_map_get_wdsp_top(d) + 5));
  EXPECT_EQ(pixel(w, wed_d_map_get_wdsp_left(d) + 40, wed_d_map_get_wdsp_top(d) + 8), kStale);
  EXPECT_TRUE(wed_wtest::shell.boxes.empty()) << wed_wtest::shell.boxes.front();
  // When the writer's session ends its notice repaints the window, all of
  // it, since a paint was refused meanwhile.
  std::uint16_t id = 0;
  int found = 0;
  sca_find_node(writer, "a", SCA_NO_IOB, 0, &id, &found);
  const scf_transition run = sca_transition(100, 0);
  sca_delete_transitions(writer, id, 9000, 9100);
  sca_insert_transitions(writer, &run, 1, id, 9000);
  sca_end_edit(writer);
  sca_end_read(writer);
  pump();
  EXPECT_NE(pixel(w, wed_d_map_get_wdsp_left(d) + 40, wed_d_map_get_wdsp_top(d) + 8), kStale);
  sca_close_scf(writer);
}

// --- Invalidation regions --------------------------------------------------------------------------------

TEST_F(EditorTest, AChangedNodeInvalidatesItsRowAndTheBusesShowingIt) {
  const std::string path =
      fixture("inv.scf", "end 100000\nnode a in 0:0\nnode b in 0:0\nnode c in 0:0\ngroup g1 hex a b\ngroup g2 hex a c\n");
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  wed_db_id db = doc(w);
  // Rows: g1, g2, and node a inserted on top.
  ASSERT_EQ(wed_b_dsp_insert_row(db, 1, 1, WED_NODE_ITEM), 1);
  d->scale_time = 1;
  d->scale_pixel = 1;
  d->start_time = 0;
  wed_d_map_set_display_end_time(d);
  ValidateRect(w, nullptr);
  const sca_time t = 5;
  wed_d_rect_invalid_scalar(d, 1, WED_NODE_ITEM, 0, 0, 0, 1, &t, &t, 0);
  RECT r{};
  ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
  const sca_time zero = 0, fifteen = 15;
  EXPECT_EQ(r.left, wed_d_map_find_x_coord(d, &zero) - 1) << "1 ns before the change";
  EXPECT_EQ(r.right, wed_d_map_find_x_coord(d, &fifteen) + 1) << "1 ns after it";
  EXPECT_EQ(r.top, wed_d_map_find_y_coord(d, 1));
  EXPECT_EQ(r.bottom, wed_d_map_find_y_coord(d, 2)) << "its own row only without the member check";
  ValidateRect(w, nullptr);
  wed_d_rect_invalid_scalar(d, 1, WED_NODE_ITEM, 0, 0, 0, 1, &t, &t, 1);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w, region, FALSE);
  const int x = wed_d_map_find_x_coord(d, &t);
  for (int row = 1; row <= 3; ++row)
    EXPECT_TRUE(PtInRegion(region, x, wed_d_map_find_y_coord(d, row) + 3)) << "row " << row;
  EXPECT_FALSE(PtInRegion(region, x, wed_d_map_find_y_coord(d, 4) + 3));
  DeleteObject(region);
}

TEST_F(EditorTest, ARepaintedStripOfALongBusBoxEqualsTheWholeRepaint) {
  const std::string path = fixture("strip.scf", "end 100000\nnode a in 0:0 20000:1\nnode b in 0:1\ngroup g hex a b\n");
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  repaint(w);
  const int top = wed_d_map_find_y_coord(d, 1), left = wed_d_map_get_wdsp_left(d), right = wed_d_map_get_wdsp_right(d);
  std::vector<COLORREF> whole;
  for (int y = top; y < top + d->row_height; ++y)
    for (int x = left; x < right; ++x) whole.push_back(pixel(w, x, y));
  // A strip through the middle of the long box (and its text) is repainted alone.
  const RECT strip{(left + right) / 2 - 6, top, (left + right) / 2 + 6, top + d->row_height};
  stain(w, strip);
  InvalidateRect(w, &strip, TRUE);
  UpdateWindow(w);
  std::size_t k = 0, differ = 0;
  for (int y = top; y < top + d->row_height; ++y)
    for (int x = left; x < right; ++x) differ += pixel(w, x, y) != whole[k++];
  EXPECT_EQ(differ, 0u);
}

// The pixels of one row's waveform area.
std::vector<COLORREF> row_pixels(HWND w, int row) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  const int top = wed_d_map_find_y_coord(d, row), left = wed_d_map_get_wdsp_left(d), right = wed_d_map_get_wdsp_right(d);
  std::vector<COLORREF> out;
  for (int y = top; y < top + d->row_height; ++y)
    for (int x = left; x < right; ++x) out.push_back(GetPixel(d->hdc, x, y));
  return out;
}

// Shows the file at one pixel for 5 ns from its start, then repaints the
// first row from each left edge between 80 and 120 ns (two pixels either
// side), as a menu closed over the window leaves such a rectangle: the
// offsets from 80 ns whose repaint left the row otherwise than the whole
// repaint drew it.
std::vector<int> repaints_that_differ(HWND w, bool labels_fit = false) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  d->scale_time = 5;
  d->scale_pixel = 1;
  d->start_time = 0;
  wed_d_map_set_display_end_time(d);
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  const std::vector<COLORREF> whole = row_pixels(w, 1);
  const int top = wed_d_map_find_y_coord(d, 1);
  const sca_time a = 800, b = 1200;
  const int xa = wed_d_map_find_x_coord(d, &a), xb = wed_d_map_find_x_coord(d, &b);
  if (labels_fit) EXPECT_GT(xb - xa, 3 * d->char_width) << "boxes wide enough for their labels";
  std::vector<int> wrong;
  for (int x = xa - 2; x <= xb + 2; ++x) {
    const RECT r{x, top, wed_d_map_get_wdsp_right(d), top + d->row_height};
    stain(w, r);
    InvalidateRect(w, &r, TRUE);
    UpdateWindow(w);
    if (row_pixels(w, 1) != whole) wrong.push_back(x - xa);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
  }
  return wrong;
}

std::string first_of(const std::vector<int>& wrong) {
  return "first left edge that differs: " + std::to_string(wrong.empty() ? 0 : wrong.front()) +
         " pixels after the change at 80 ns, " + std::to_string(wrong.size()) + " in all";
}

// Repaints of a counting bus whose left edge falls at every column of two
// short boxes (a menu closed over the window leaves such a rectangle): each
// must leave the row as the whole repaint drew it, labels included.
TEST_F(EditorTest, ARepaintStartingAnywhereInShortBusBoxesEqualsTheWholeRepaint) {
  const std::string path = fixture("count.scf",
                                   "end 3200\nnode q0 out 0:0 200:1 400:0 600:1 800:0 1000:1 1200:0 1400:1 1600:0 "
                                   "1800:1 2000:0 2200:1 2400:0 2600:1 2800:0 3000:1\n"
                                   "node q1 out 0:0 400:1 800:0 1200:1 1600:0 2000:1 2400:0 2800:1\n"
                                   "node q2 out 0:0 800:1 1600:0 2400:1\nnode q3 out 0:0 1600:1\n"
                                   "group q hex q3 q2 q1 q0\n");
  HWND w = open(path);
  const std::vector<int> wrong = repaints_that_differ(w, true);
  EXPECT_TRUE(wrong.empty()) << first_of(wrong);
}

// And for a counting bus shown with its compare chain (the compare file
// counts from another start): the compare boxes and values come out whole.
TEST_F(EditorTest, ARepaintStartingAnywhereInComparedBusBoxesEqualsTheWholeRepaint) {
  const std::string path = fixture("own.scf",
                                   "end 3200\nnode q0 out 0:0 200:1 400:0 600:1 800:0 1000:1 1200:0 1400:1\n"
                                   "node q1 out 0:0 400:1 800:0 1200:1\ngroup q hex q1 q0\n");
  const std::string other = fixture("other.scf",
                                    "end 3200\nnode q0 out 0:1 300:0 500:1 700:0 900:1 1100:0 1300:1\n"
                                    "node q1 out 0:0 500:1 900:0 1300:1\ngroup q hex q1 q0\n");
  HWND w = open(path);
  ASSERT_EQ(wed_c_file_cmp_start(w, other.c_str()), 1);
  const std::vector<int> wrong = repaints_that_differ(w);
  EXPECT_TRUE(wrong.empty()) << first_of(wrong);
}

// The same for a state machine's row: a repaint whose left edge falls at
// any column of two short state boxes leaves the row as a whole repaint drew it.
TEST_F(EditorTest, ARepaintStartingAnywhereInShortStateBoxesEqualsTheWholeRepaint) {
  const std::string path =
      fixture("states.wdf", "end 3200\nnode s out machine 0:IDLE 200:RUN 400:WAIT 600:RUN 800:IDLE 1000:RUN 1200:WAIT "
                            "1400:IDLE\n");
  HWND w = open(path);
  ASSERT_EQ(rows_of_type(doc(w), WED_MACHINE_ITEM), 1);
  const std::vector<int> wrong = repaints_that_differ(w);
  EXPECT_TRUE(wrong.empty()) << first_of(wrong);
}

// The whole window as it shows: its frame, scroll bars, gadgets and client
// area, pixel by pixel (copied out in one block: read one by one, the
// pixels of a few hundred scrolls cost seconds).
std::vector<std::uint32_t> window_pixels(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC dc = GetWindowDC(w);
  HDC copy = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ before = SelectObject(copy, bitmap);
  BitBlt(copy, 0, 0, width, height, dc, 0, 0, SRCCOPY);
  SelectObject(copy, before);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
  EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(out.size() * 4), out.data()), static_cast<LONG>(out.size() * 4));
  DeleteObject(bitmap);
  DeleteDC(copy);
  ReleaseDC(w, dc);
  return out;
}

// How many pixels of the window differ from a whole repaint of it (frame,
// scroll bars and gadgets included) made right after.
std::size_t pixels_off_whole_repaint(HWND w) {
  const std::vector<std::uint32_t> shown = window_pixels(w);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pump();
  const std::vector<std::uint32_t> whole = window_pixels(w);
  if (shown.size() != whole.size()) return shown.size() + whole.size();
  std::size_t differ = 0;
  for (std::size_t k = 0; k < shown.size(); ++k) differ += shown[k] != whole[k];
  return differ;
}

// A file of 40 rows that change often and a bus, shown zoomed in so that
// both bars move.
std::string many_rows() {
  std::string description = "end 100000\n";
  for (int n = 0; n < 40; ++n) {
    description += "node n" + std::to_string(n) + " out";
    for (int t = 0; t < 100000; t += 700 + 37 * n) description += " " + std::to_string(t) + ":" + std::to_string((t / 700) % 2);
    description += "\n";
  }
  return description + "group g hex n3 n2 n1 n0\n";
}

// Plain rows under separators 53 units apart, at no fixed phase to the
// pixels of a view: most views a scroll reaches have one in or near their
// first columns, whose box reaches left of the waveform area.
std::string marked_rows() {
  std::string description = "end 100000\n";
  for (int n = 0; n < 12; ++n) description += "node c" + std::to_string(n) + " out 0:0 " + std::to_string(5000 + 900 * n) + ":1\n";
  for (int t = 100; t < 99000; t += 53) description += "separator " + std::to_string(t) + "\n";
  return description;
}

struct scroll_case {
  const char* what;
  UINT message;
  int code;
  int position;  // -1: the middle of the horizontal bar's range, -2 its end
};

// Each scroll of the table, in order, from the file's start: the view
// moves, and the window is left as a whole repaint draws it (the bars'
// thumbs and the gadgets included); the cases that differ.
// The scale is scale_time units over scale_pixel pixels.
std::vector<std::string> scrolls_that_differ(HWND w, const std::vector<scroll_case>& cases, sca_time scale_time = 20,
                                             int scale_pixel = 1) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  d->scale_time = scale_time;
  d->scale_pixel = scale_pixel;
  d->start_time = 0;
  wed_d_map_set_display_end_time(d);
  wed_d_map_set_hscroll_bar(d);
  InvalidateRect(w, nullptr, TRUE);
  UpdateWindow(w);
  pump();
  std::vector<std::string> wrong;
  for (const scroll_case& c : cases) {
    int position = c.position;
    if (position < 0) {
      int lo = 0, hi = 0;
      GetScrollRange(w, SB_HORZ, &lo, &hi);
      position = c.position == -1 ? (lo + hi) / 2 : hi;
    }
    const sca_time start = d->start_time;
    const int top = d->top_row;
    SendMessage(w, c.message, MAKEWPARAM(c.code, position), 0);
    pump();
    EXPECT_TRUE(d->start_time != start || d->top_row != top) << c.what << ": the view moved";
    if (const std::size_t n = pixels_off_whole_repaint(w); n != 0)
      wrong.push_back(std::string(c.what) + " (" + std::to_string(n) + " pixels)");
  }
  return wrong;
}

std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& i : items) out += "  " + i + "\n";
  return out;
}

// Line scrolls right, rows scrolled by a line, a page and the thumb, and
// the thumbs of the time bar: the time scale's labels that a scroll moves
// left of the area's edge are the ones a whole repaint draws there, the
// grid's dots move with the rows they were drawn in, so the rows a repaint
// adds continue them, and rows moved down around the gadgets come whole.  Then the arrows: each step of the cursor draws the band's three
// boxes again, the interval's included.
TEST_F(EditorTest, ScrollsAndArrowsLeaveTheWindowOfAWholeRepaint) {
  HWND w = open(fixture("scroll.scf", many_rows()));
  const std::vector<std::string> wrong = scrolls_that_differ(
      w, {{"a line right", WM_HSCROLL, SB_LINEDOWN, 0},
          {"another line right", WM_HSCROLL, SB_LINEDOWN, 0},
          {"the thumb to the middle", WM_HSCROLL, SB_THUMBPOSITION, -1},
          {"a row down", WM_VSCROLL, SB_LINEDOWN, 0},
          {"another row down", WM_VSCROLL, SB_LINEDOWN, 0},
          {"a page down", WM_VSCROLL, SB_PAGEDOWN, 0},
          {"a row up", WM_VSCROLL, SB_LINEUP, 0},
          {"the thumb to row 20", WM_VSCROLL, SB_THUMBTRACK, 20},
          {"a page up", WM_VSCROLL, SB_PAGEUP, 0},
          {"the thumb to the end", WM_HSCROLL, SB_THUMBPOSITION, -2},
          {"the thumb to the start", WM_HSCROLL, SB_THUMBPOSITION, 0}});
  EXPECT_TRUE(wrong.empty()) << "scrolls whose window differs from a whole repaint:\n" << listed(wrong);
  HWND right = GetDlgItem(w, WED_ID_RIGHT_ARROW), left = GetDlgItem(w, WED_ID_LEFT_ARROW);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(left, nullptr);
  for (HWND arrow : {right, right, left}) {
    sca_time before = 0, after = 0;
    wed_b_inst_get_ref_cursor(doc(w), &before);
    SendMessage(arrow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(arrow, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    pump();
    wed_b_inst_get_ref_cursor(doc(w), &after);
    EXPECT_NE(after, before) << "the cursor stepped";
    EXPECT_EQ(pixels_off_whole_repaint(w), 0u) << (arrow == right ? "the right arrow" : "the left arrow");
  }
}

// A scale of 7 units over 3 pixels: a line or a page moves the view by a
// time that mostly spans no whole number of pixels, so every time's column
// rounds anew; what the scroll shows is still what a whole repaint draws
// (the scale's labels and the waveforms' edges not a pixel off).
TEST_F(EditorTest, ScrollsByTimesOfNoWholePixelsLeaveTheWindowOfAWholeRepaint) {
  std::string rows;
  for (int n = 0; n < 12; ++n) rows += "node c" + std::to_string(n) + " out 0:0 " + std::to_string(5000 + 900 * n) + ":1\n";
  HWND w = open(fixture("thirds.scf", "end 100000\n" + rows));
  ASSERT_EQ(wed_d_scrl_update_whole_wave(dsp(w)), 0) << "the scroll copies what stays";
  const std::vector<std::string> wrong = scrolls_that_differ(
      w,
      {{"a line right", WM_HSCROLL, SB_LINEDOWN, 0},
       {"another line right", WM_HSCROLL, SB_LINEDOWN, 0},
       {"a page right", WM_HSCROLL, SB_PAGEDOWN, 0},
       {"a line left", WM_HSCROLL, SB_LINEUP, 0},
       {"a page left", WM_HSCROLL, SB_PAGEUP, 0}},
      7, 3);
  EXPECT_TRUE(wrong.empty()) << "scrolls whose window differs from a whole repaint:\n" << listed(wrong);
}

// Bus and state boxes longer than a line step, cut by the window's edges
// before and after each scroll: their labels sit in the middle of what
// they show, and a scroll redraws the boxes whose shown part it changed.
TEST_F(EditorTest, ScrollsOverLongBoxesLeaveTheWindowOfAWholeRepaint) {
  // Enough plain rows that a scroll copies the pixels that stay.
  std::string rows;
  for (int n = 0; n < 12; ++n) rows += "node c" + std::to_string(n) + " out 0:0 " + std::to_string(5000 + 900 * n) + ":1\n";
  HWND w = open(fixture("long.scf",
                        "end 100000\nnode a out 0:0 9000:1 23000:0 31000:1 52000:0\n"
                        "node b out 0:1 14000:0 40000:1\ngroup g hex a b\n"
                        "node s out machine 0:IDLE 12000:RUN 27000:WAIT 45000:IDLE\n" + rows));
  ASSERT_EQ(wed_d_scrl_update_whole_wave(dsp(w)), 0) << "the scroll copies what stays";
  const std::vector<std::string> wrong = scrolls_that_differ(
      w, {{"a line right", WM_HSCROLL, SB_LINEDOWN, 0},
          {"another line right", WM_HSCROLL, SB_LINEDOWN, 0},
          {"a third line right", WM_HSCROLL, SB_LINEDOWN, 0},
          {"a page right", WM_HSCROLL, SB_PAGEDOWN, 0},
          {"the thumb to the middle", WM_HSCROLL, SB_THUMBPOSITION, -1},
          {"a line right from there", WM_HSCROLL, SB_LINEDOWN, 0}});
  EXPECT_TRUE(wrong.empty()) << "scrolls whose window differs from a whole repaint:\n" << listed(wrong);
}

// A file of every kind of waveform row, whose changes fall at every offset
// within a pixel of the views the scrolls reach: plain rows through 0, 1,
// Z and X, slow and fast, rows with bursts of changes closer than a pixel,
// with `boxes` a bus of slow channels (a bus hides its members' rows) and
// state machines, slow, fast and in bursts (a design file), and with
// `fast_buses` buses of fast channels (all their values shorter than two
// pixels) and of bursts.  `shift` moves every change after the start, for
// a compare file that differs from its own.
std::string every_kind_of_row(int shift, bool boxes, bool fast_buses) {
  static const char* const kLevels[] = {"0", "1", "Z", "0", "X", "1", "0", "Z", "1", "X"};
  static const int kBurst[] = {0, 3, 7, 12, 18, 25, 33, 42};
  static const char* const kStates[] = {"IDLE", "RUN", "WAIT"};
  std::string description = "end 100000\n";
  auto at = [&](int t) { return " " + std::to_string(t == 0 ? 0 : t + shift) + ":"; };
  // Levels from the table every `step` (two or three pixels apart for the
  // fast ones: at whichever time a view starts, one is likely to change
  // within its first pixel).
  auto levels = [&](const std::string& name, int step, int phase) {
    description += "node " + name + " out";
    for (int t = 0, k = phase; t < 99000; t += step) description += at(t) + kLevels[k++ % 10];
    description += "\n";
  };
  auto bursts = [&](const std::string& name, int first, int step) {
    description += "node " + name + " out 0:0";
    for (int t = first; t < 99000; t += step)
      for (int b = 0; b < 8; ++b) description += at(t + kBurst[b]) + (b % 2 == 0 ? "1" : "0");
    description += "\n";
  };
  for (int n = 0; n < 6; ++n) levels("l" + std::to_string(n), 610 + 43 * n, n);
  for (int n = 0; n < 6; ++n) levels("f" + std::to_string(n), 41 + 4 * n, n);
  for (int n = 0; n < 3; ++n) bursts("d" + std::to_string(n), 1000 + 97 * n, 2300 + 131 * n);
  if (boxes) {
    for (int n = 0; n < 3; ++n) levels("bl" + std::to_string(n), 570 + 61 * n, 2 * n);
    description += "group gl hex bl2 bl1 bl0\n";
    for (int n = 0; n < 2; ++n) {
      description += "node s" + std::to_string(n) + " out machine";
      for (int t = 0, k = 0; t < 99000; t += (n == 0 ? 530 : 47)) description += at(t) + kStates[k++ % 3];
      description += "\n";
    }
    description += "node sd out machine 0:IDLE";
    for (int t = 1500; t < 99000; t += 2900)
      for (int b = 0; b < 6; ++b) description += at(t + kBurst[b]) + kStates[(b + 1) % 3];
    description += "\n";
  }
  if (fast_buses) {
    for (int n = 0; n < 3; ++n) levels("bf" + std::to_string(n), 43 + 6 * n, 3 * n);
    for (int n = 0; n < 2; ++n) bursts("bd" + std::to_string(n), 1300 + 53 * n, 1900 + 77 * n);
    description += "group gf hex bf2 bf1 bf0\ngroup gd bin bd1 bd0\n";
  }
  return description;
}

// Scrolls each way, from the file's start: after two line scrolls right a
// page right, lines and pages left, the thumb, rows down and up; the view
// moves, and the window is left as a whole repaint draws it, for every kind
// of row and for the compare overlay (the columns a scroll moves to the
// area's left edge and those a repaint adds there are drawn alike).
TEST_F(EditorTest, ScrollsLeftAndUpLeaveTheWindowOfAWholeRepaint) {
  struct row_kind {
    const char* what;
    std::string own, compare;
  };
  const row_kind kinds[] = {
      {"plain rows", fixture("scroll.scf", many_rows()), ""},
      {"nodes of every kind", fixture("kinds.scf", every_kind_of_row(0, false, false)), ""},
      {"buses and state machines", fixture("kinds.wdf", every_kind_of_row(0, true, true)), ""},
      {"the compare overlay", fixture("own.scf", every_kind_of_row(0, false, true)),
       fixture("other.scf", every_kind_of_row(9, false, true))},
      {"separators", fixture("marked.scf", marked_rows()), ""},
  };
  for (const row_kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    HWND w = open(kind.own);
    if (!kind.compare.empty()) ASSERT_EQ(wed_c_file_cmp_start(w, kind.compare.c_str()), 1);
    ASSERT_EQ(wed_d_scrl_update_whole_wave(dsp(w)), 0) << "the scroll copies what stays";
    const std::vector<std::string> wrong = scrolls_that_differ(
        w, {{"a line right", WM_HSCROLL, SB_LINEDOWN, 0},
            {"another line right", WM_HSCROLL, SB_LINEDOWN, 0},
            {"a page right", WM_HSCROLL, SB_PAGEDOWN, 0},
            {"a line left", WM_HSCROLL, SB_LINEUP, 0},
            {"a page left", WM_HSCROLL, SB_PAGEUP, 0},
            {"the thumb to the middle", WM_HSCROLL, SB_THUMBPOSITION, -1},
            {"a line left from there", WM_HSCROLL, SB_LINEUP, 0},
            {"another line left", WM_HSCROLL, SB_LINEUP, 0},
            {"a row down", WM_VSCROLL, SB_LINEDOWN, 0},
            {"a page right from there", WM_HSCROLL, SB_PAGEDOWN, 0},
            {"a row up", WM_VSCROLL, SB_LINEUP, 0},
            {"a third line left", WM_HSCROLL, SB_LINEUP, 0}});
    EXPECT_TRUE(wrong.empty()) << "scrolls whose window differs from a whole repaint:\n" << listed(wrong);
  }
}

// Rows made mostly of dense stretches (changes of 1 to 7 units, with Z and
// X among some, at 20 units a pixel), each ending in a change a little
// shorter than a pixel's time and then a level of about a pixel's time or
// longer, each row in its own phase: nearly every view start a scroll
// reaches falls inside a stretch of some rows, where the pixels the scroll
// moves were drawn from the old view's start.  The lengths of the changes
// do not divide a pixel's time, so the blocks a stretch is drawn in fall
// elsewhere when drawn from a start whole pixels away.  `shift` moves every
// change after the start, for a compare file that differs from its own.
std::string dense_rows(int shift) {
  static const int kStretch[] = {1700, 430, 2900, 1100, 3700, 650};
  static const int kLevel[] = {20, 47, 21, 90, 33, 25, 26};
  static const char* const kSteps[] = {"3", "34", "7", "133", "3", "43", "7", "313"};
  static const char* const kLevels[] = {"01", "01", "0Z1X", "10", "0X1", "10", "01", "Z0X1"};
  std::string description = "end 40000\n";
  for (int n = 0; n < 8; ++n) {
    description += "node d" + std::to_string(n) + " out";
    const std::string steps = kSteps[n], levels = kLevels[n];
    std::size_t k = 0;
    const auto at = [&](int t) { return " " + std::to_string(t == 0 ? 0 : t + shift) + ":"; };
    const auto change = [&](int t) { description += at(t) + levels[k++ % levels.size()]; };
    for (int t = 0, piece = n; t < 39000; ++piece) {
      const int stretch_end = std::min(t + kStretch[piece % 6] + 7 * n, 39500);
      for (; t < stretch_end; t += steps[k % steps.size()] - '0') change(t);
      change(t);
      t += 11 + (piece + n) % 8;
      description += at(t) + (piece % 3 == 0 ? "X" : piece % 2 == 0 ? "1" : "0");
      t += kLevel[piece % 7];
    }
    description += "\n";
  }
  return description;
}

// Scrolls by lines and pages both ways, and by the thumb far and near,
// through dense stretches, of a file alone and under a compare file: the
// window is left as a whole repaint of the new view draws it, also where
// the new view starts inside a stretch whose blocks the moved pixels
// placed from the old view's start.
TEST_F(EditorTest, ScrollsThroughDenseStretchesLeaveTheWindowOfAWholeRepaint) {
  const std::string own = fixture("dense.scf", dense_rows(0)), other = fixture("other.scf", dense_rows(9));
  for (const std::string& compare : {std::string(), other}) {
    SCOPED_TRACE(compare.empty() ? "alone" : "under a compare file");
    HWND w = open(own);
    if (!compare.empty()) ASSERT_EQ(wed_c_file_cmp_start(w, compare.c_str()), 1);
    ASSERT_EQ(wed_d_scrl_update_whole_wave(dsp(w)), 0) << "the scroll copies what stays";
    const std::vector<std::string> wrong =
        scrolls_that_differ(w, {{"a line right", WM_HSCROLL, SB_LINEDOWN, 0},
                                {"another line right", WM_HSCROLL, SB_LINEDOWN, 0},
                                {"a third line right", WM_HSCROLL, SB_LINEDOWN, 0},
                                {"a page right", WM_HSCROLL, SB_PAGEDOWN, 0},
                                {"a line left", WM_HSCROLL, SB_LINEUP, 0},
                                {"the thumb a little right", WM_HSCROLL, SB_THUMBPOSITION, 440},
                                {"the thumb a little further", WM_HSCROLL, SB_THUMBPOSITION, 447},
                                {"the thumb a little back", WM_HSCROLL, SB_THUMBPOSITION, 443},
                                {"a page left", WM_HSCROLL, SB_PAGEUP, 0},
                                {"another line left", WM_HSCROLL, SB_LINEUP, 0},
                                {"the thumb to the middle", WM_HSCROLL, SB_THUMBPOSITION, -1},
                                {"a line right from there", WM_HSCROLL, SB_LINEDOWN, 0},
                                {"a line left from there", WM_HSCROLL, SB_LINEUP, 0},
                                {"the thumb to the end", WM_HSCROLL, SB_THUMBPOSITION, -2},
                                {"a line left from the end", WM_HSCROLL, SB_LINEUP, 0},
                                {"a page left from the end", WM_HSCROLL, SB_PAGEUP, 0}});
    EXPECT_TRUE(wrong.empty()) << "scrolls whose window differs from a whole repaint:\n" << listed(wrong);
  }
}

// Whether a line scroll of the view at a scale of scale_time units over
// scale_pixel pixels moves it by a time that spans a whole number of pixels.
bool line_spans_whole_pixels(wed_dsp_inst* d, sca_time scale_time, int scale_pixel) {
  const sca_time kept_time = d->scale_time;
  const int kept_pixel = d->scale_pixel;
  d->scale_time = scale_time;
  d->scale_pixel = scale_pixel;
  const sca_time pixels = wed_d_scrl_line_step(d) * scale_pixel / scale_time;
  const sca_time moved = pixels * scale_time / scale_pixel;
  d->scale_time = kept_time;
  d->scale_pixel = kept_pixel;
  return moved * scale_pixel % scale_time == 0;
}

// Scales whose line and page scrolls move the view by times that span no
// whole number of pixels, over every kind of row: buses and state machines
// whose boxes the edges cut, dense stretches a new start falls inside, the
// compare overlay.  Every column rounds anew, so no pixel the scroll could
// move is kept: the window is what a whole repaint of the new view draws,
// with no box or block drawn over it, and the border left of the area as
// a whole repaint leaves it when a grid line falls in the view's first
// pixel.
TEST_F(EditorTest, ScrollsByTimesOfNoWholePixelsLeaveEveryKindOfRowAsAWholeRepaint) {
  struct row_kind {
    const char* what;
    std::string own, compare;
    sca_time scale_time;
    int scale_pixel;
  };
  const row_kind kinds[] = {
      {"buses and state machines", fixture("kinds.wdf", every_kind_of_row(0, true, true)), "", 11, 4},
      {"dense stretches", fixture("dense_alone.scf", dense_rows(0)), "", 7, 3},
      {"dense stretches under a compare file", fixture("dense_own.scf", dense_rows(0)),
       fixture("other_dense.scf", dense_rows(9)), 7, 3},
      {"the compare overlay", fixture("own.scf", every_kind_of_row(0, false, true)),
       fixture("other.scf", every_kind_of_row(9, false, true)), 7, 3},
      {"separators", fixture("marked.scf", marked_rows()), "", 7, 3},
  };
  for (const row_kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    HWND w = open(kind.own);
    if (!kind.compare.empty()) ASSERT_EQ(wed_c_file_cmp_start(w, kind.compare.c_str()), 1);
    ASSERT_EQ(wed_d_scrl_update_whole_wave(dsp(w)), 0) << "the scroll copies what stays";
    ASSERT_FALSE(line_spans_whole_pixels(dsp(w), kind.scale_time, kind.scale_pixel)) << "a line is no whole pixels";
    const std::vector<std::string> wrong = scrolls_that_differ(
        w,
        {{"a line right", WM_HSCROLL, SB_LINEDOWN, 0},
         {"another line right", WM_HSCROLL, SB_LINEDOWN, 0},
         {"a page right", WM_HSCROLL, SB_PAGEDOWN, 0},
         {"a line left", WM_HSCROLL, SB_LINEUP, 0},
         {"the thumb a little right", WM_HSCROLL, SB_THUMBPOSITION, 443},
         {"a line right from there", WM_HSCROLL, SB_LINEDOWN, 0},
         {"a page left", WM_HSCROLL, SB_PAGEUP, 0}},
        kind.scale_time, kind.scale_pixel);
    EXPECT_TRUE(wrong.empty()) << "scrolls whose window differs from a whole repaint:\n" << listed(wrong);
  }
}

// Zooms in and out over separators (53 units apart), from starts at three
// phases to them, so that the views zoomed to put separators in, before
// and just after their first pixel: the boxes that reach left of the
// waveform area, and a line in the first pixel, are repainted
// with the area, before and after each zoom.
TEST_F(EditorTest, ZoomsOverSeparatorsLeaveTheWindowOfAWholeRepaint) {
  HWND w = open(fixture("marked.scf", marked_rows()));
  wed_dsp_inst* d = dsp(w);
  struct zoom_case {
    const char* what;
    sca_time start;
  };
  const zoom_case cases[] = {{"from 1530", 1530}, {"from 1540", 1540}, {"from 1520", 1520}};
  for (const zoom_case& c : cases) {
    SCOPED_TRACE(c.what);
    d->scale_time = 20;
    d->scale_pixel = 1;
    d->start_time = c.start;
    wed_d_map_set_display_end_time(d);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    pump();
    for (const bool in : {true, false, false, true}) {
      if (in)
        wed_d_map_vzoom_in(d, 0, 1);
      else
        wed_d_map_vzoom_out(d, 0, 1);
      pump();
      EXPECT_EQ(pixels_off_whole_repaint(w), 0u) << (in ? "zoomed in" : "zoomed out") << " to start " << d->start_time;
    }
  }
}

// What lies less than a pixel after the view's start (a separator, the
// progress mark, a node's edge; 20 units a pixel, the view from 10000,
// each at 10005) is drawn in the waveform area's first column, as at the start:
// the value column's border left of it shows as it does with nothing
// there (the view started at 10005), a paint of the values alone leaves the
// window as a whole repaint draws it, and so do line scrolls that move
// the first column either way.
TEST_F(EditorTest, WhatLiesInTheViewsFirstPixelIsDrawnInsideTheWaveformArea) {
  struct first_pixel {
    const char* what;
    const char* description;
  } cases[] = {
      {"a separator", "end 40000\nnode a in 0:0 30000:1\nseparator 10005\n"},
      {"the progress mark", "end 40000\nnode a in 0:0 30000:1\nprogress 10005\n"},
      {"a node's edge", "end 40000\nnode a in 0:0 10005:1 30000:0\n"},
      {"separators 13 units apart", "end 40000\nnode a in 0:0 10005:1 30000:0\n"},
  };
  int n = 0;
  for (first_pixel& c : cases) {
    SCOPED_TRACE(c.what);
    std::string description = c.description;
    if (std::strcmp(c.what, "separators 13 units apart") == 0)
      for (int t = 10005; t < 39000; t += 13) description += "separator " + std::to_string(t) + "\n";
    HWND w = open(fixture("first" + std::to_string(n++) + ".scf", description));
    wed_dsp_inst* d = dsp(w);
    const auto show_from = [&](sca_time start) {
      d->scale_time = 20;
      d->scale_pixel = 1;
      d->start_time = start;
      wed_d_map_set_display_end_time(d);
      wed_d_map_set_hscroll_bar(d);
      InvalidateRect(w, nullptr, TRUE);
      UpdateWindow(w);
      pump();
    };
    const int border = wed_d_map_get_wdsp_left(d) - 1;
    const auto border_column = [&] {
      std::vector<COLORREF> out;
      for (int y = wed_d_map_get_wdsp_top(d); y <= wed_d_map_get_wdsp_bottom(d); ++y)
        out.push_back(GetPixel(d->hdc, border, y));
      return out;
    };
    show_from(10005);
    const std::vector<COLORREF> clean = border_column();
    show_from(10000);
    EXPECT_EQ(border_column(), clean) << "the border column";
    wed_d_draw_paint(d, WED_PAINT_VALUES);
    pump();
    EXPECT_EQ(pixels_off_whole_repaint(w), 0u) << "after a paint of the values";
    // A line is an eighth of the view, in whole pixels: from a line to
    // either side the scroll ends with the view from 10000.
    const sca_time line = wed_d_map_get_span(d) / 8 / 20 * 20;
    for (const WPARAM code : {SB_LINEUP, SB_LINEDOWN}) {
      show_from(code == SB_LINEUP ? 10000 + line : 10000 - line);
      SendMessage(w, WM_HSCROLL, MAKEWPARAM(code, 0), 0);
      pump();
      EXPECT_EQ(d->start_time, 10000u) << "the view moved a line";
      EXPECT_EQ(pixels_off_whole_repaint(w), 0u) << (code == SB_LINEUP ? "a line left" : "a line right");
    }
  }
}

// A drag down the value column selects whole waveforms: the inverted area
// it draws becomes the selection's highlight as it is, so the window equals
// a whole repaint after the button's release, with the document's end in
// the view (the highlight ends at its column) and past it.
TEST_F(EditorTest, AWholeWaveformSelectionDraggedInTheValueColumnIsDrawnAsARepaintDrawsIt) {
  HWND w = open(fixture("whole.scf", "end 4000\nnode a in 0:0 1000:1\nnode b in 0:1 3000:0\nnode c in 0:0\n"));
  wed_dsp_inst* d = dsp(w);
  struct view_case {
    const char* what;
    sca_time scale_time;
  } cases[] = {{"the document's end in the view", 20}, {"the document's end past the view", 1}};
  for (const view_case& c : cases) {
    SCOPED_TRACE(c.what);
    d->scale_time = c.scale_time;
    d->scale_pixel = 1;
    d->start_time = 0;
    wed_d_map_set_display_end_time(d);
    wed_d_map_set_hscroll_bar(d);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    pump();
    ASSERT_EQ(c.scale_time == 20, wed_d_doc_end(d) < d->end_time) << "where the end lies";
    const int x = (wed_d_map_get_vdsp_left(d) + wed_d_map_get_vdsp_right(d)) / 2;
    const int y1 = wed_d_map_find_y_coord(d, 1) + d->row_height / 2, y2 = wed_d_map_find_y_coord(d, 3) + d->row_height / 2;
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y1));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, (y1 + y2) / 2));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y2));
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y2));
    pump();
    EXPECT_TRUE(wed_b_sel_is_wave(doc(w), wed_c_inst_get_scf_handle(w))) << "whole waveforms selected";
    EXPECT_EQ(pixels_off_whole_repaint(w), 0u);
  }
}

// An area dragged over the waveforms, by the mouse, in a view that shows
// the whole document: one that reaches from the document's start to its
// end is the selection of whole waveforms, drawn from the value column's
// left across the line that borders the waveforms; the frame after the
// release is the frame a repaint draws.
TEST_F(EditorTest, AnAreaDraggedOverTheWaveformsIsDrawnAsARepaintDrawsIt) {
  HWND w = open(fixture("area.scf", "end 4000\nnode a in 0:0 1000:1\nnode b in 0:1 3000:0\nnode c in 0:0\n"));
  wed_dsp_inst* d = dsp(w);
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  d->scale_time = 20;
  d->scale_pixel = 1;
  d->start_time = 0;
  wed_d_map_set_display_end_time(d);
  wed_d_map_set_hscroll_bar(d);
  struct drag_case {
    const char* what;
    sca_time from, to;
    int row_from, row_to;
    bool whole;  // the selection is of whole waveforms
  } cases[] = {
      {"from the document's start to its end", 0, 4000, 1, 2, true},
      {"from the document's end back to its start", 4000, 0, 2, 1, true},
      {"from the start to the document's end on one row", 0, 4000, 3, 3, true},
      {"a part of the waveforms from the document's start", 0, 2000, 1, 2, false},
      {"a part of the waveforms in the middle", 1000, 3000, 1, 3, false},
  };
  for (const drag_case& c : cases) {
    SCOPED_TRACE(c.what);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    pump();
    const int x1 = wed_d_map_find_x_coord(d, &c.from), x2 = wed_d_map_find_x_coord(d, &c.to);
    const int y1 = wed_d_map_find_y_coord(d, c.row_from) + d->row_height / 2;
    const int y2 = wed_d_map_find_y_coord(d, c.row_to) + d->row_height / 2;
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y1));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x1 + x2) / 2, (y1 + y2) / 2));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x2, y2));
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x2, y2));
    pump();
    ASSERT_TRUE(wed_b_sel_is_wave(db, h)) << "an area selected";
    RECT sel{};
    wed_d_sel_get_wave_rect(d, &sel);
    EXPECT_EQ(c.whole, sel.left == wed_d_map_get_vdsp_left(d)) << "drawn from the value column's left";
    EXPECT_EQ(pixels_off_whole_repaint(w), 0u);
  }
}

// A right press outside the selected area clears the selection before its
// context menu opens: the value column, which showed the values at the
// area's start, shows those at the reference time again, and the frame is
// the frame a repaint draws.
TEST_F(EditorTest, ARightPressThatClearsTheSelectionPaintsTheValuesAtTheReferenceTime) {
  HWND w = open(fixture("right.scf", "end 10000\nnode a in 0:0 4000:1\nnode b in 0:1 6000:0\nnode c in 0:0\n"));
  wed_dsp_inst* d = dsp(w);
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  // The whole document in the view, so that the area's ends are where the
  // mouse went.
  d->scale_time = 10000 / (wed_d_map_get_wdsp_right(d) - wed_d_map_get_wdsp_left(d) - 20) + 1;
  d->scale_pixel = 1;
  d->start_time = 0;
  wed_d_map_set_display_end_time(d);
  wed_d_map_set_hscroll_bar(d);
  struct press_case {
    const char* what;
    int row;  // 4: below the rows
    sca_time at;
  } cases[] = {
      {"on the selected row, after the area", 1, 9000},
      {"on another row", 3, 2500},
      {"below the rows", 4, 2500},
  };
  for (const press_case& c : cases) {
    SCOPED_TRACE(c.what);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    pump();
    const int y = wed_d_map_find_y_coord(d, 1) + d->row_height / 2;
    sca_time t1 = 1000, t2 = 7000;
    const int x1 = wed_d_map_find_x_coord(d, &t1), x2 = wed_d_map_find_x_coord(d, &t2);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x1 + x2) / 2, y));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x2, y));
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x2, y));
    pump();
    ASSERT_TRUE(wed_b_sel_is_wave(db, h)) << "an area selected";
    sca_time start = 0, reference = 0;
    wed_b_sel_get_warea_start_time(db, h, &start);
    wed_b_inst_get_ref_cursor(db, &reference);
    ASSERT_TRUE(start < 4000 && reference > 6000) << "the values differ at the area's start and at the reference time";
    const int x = wed_d_map_find_x_coord(d, &c.at);
    const int py = wed_d_map_find_y_coord(d, c.row) + d->row_height / 2;
    // The context menu that opens is closed by an Escape already waiting.
    // (Its menu state asks the hierarchy about the window's document, which
    // this fixture's made-up ids are not: the window has none meanwhile.)
    MwInputKey(VK_ESCAPE, true);
    MwInputKey(VK_ESCAPE, false);
    const std::intptr_t hrw_id = wed_c_inst_get_hrw_id(w);
    wed_c_inst_set_hrw_id(w, 0);
    SendMessage(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, py));
    SendMessage(w, WM_RBUTTONUP, 0, MAKELPARAM(x, py));
    pump();
    wed_c_inst_set_hrw_id(w, hrw_id);
    EXPECT_FALSE(wed_b_sel_is_wave(db, h)) << "the selection cleared";
    EXPECT_EQ(pixels_off_whole_repaint(w), 0u);
  }
}

// With a waveform area selected, the right arrow moves the selection's start
// to the next change, and when that is its end the selection goes: each
// press shows in both windows on the document as a repaint draws them, the
// value column (the values at the selection's start, or at the reference
// time once it is gone) and the band above the waveforms too.
TEST_F(EditorTest, AnArrowThatMovesTheSelectionsStartShowsInEveryWindowOnTheDocument) {
  std::string levels;
  for (int t = 0; t <= 2000; t += 100) levels += " " + std::to_string(t) + ":" + ((t / 100) % 2 ? "1" : "0");
  const std::string path = fixture("arrows.scf", "end 5000\nnode a in" + levels + "\nnode b in 0:1 250:0\n");
  HWND second = open(path);
  HWND first = window();
  ASSERT_NE(load(first, path), 0);
  for (HWND w : {first, second}) wed_c_inst_set_hrw_id(w, 0);
  // One above the other, both in sight.
  MoveWindow(first, 0, 0, 800, 250, TRUE);
  MoveWindow(second, 0, 250, 800, 250, TRUE);
  wed_dsp_inst* d = dsp(first);
  const wed_db_id db = doc(first);
  const sca_handle h = wed_c_inst_get_scf_handle(first);
  wed_b_env_set_snap_grid(db, 0);  // the area's ends where the mouse goes
  d->scale_time = 2;
  d->scale_pixel = 1;
  d->start_time = 0;
  wed_d_map_set_display_end_time(d);
  wed_d_map_set_hscroll_bar(d);
  InvalidateRect(first, nullptr, TRUE);
  UpdateWindow(first);
  const int y = wed_d_map_find_y_coord(d, 1) + d->row_height / 2;
  sca_time t1 = 120, t2 = 400;
  const int x1 = wed_d_map_find_x_coord(d, &t1), x2 = wed_d_map_find_x_coord(d, &t2);
  SendMessage(first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y));
  SendMessage(first, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x1 + x2) / 2, y));
  SendMessage(first, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x2, y));
  SendMessage(first, WM_LBUTTONUP, 0, MAKELPARAM(x2, y));
  pump();
  ASSERT_TRUE(wed_b_sel_is_wave(db, h)) << "an area selected";
  for (HWND w : {first, second}) ASSERT_EQ(pixels_off_whole_repaint(w), 0u);
  HWND arrow = d->arrow_wnd[1];
  int presses = 0;
  for (; wed_b_sel_is_wave(db, h) && presses < 8; ++presses) {
    SCOPED_TRACE("press " + std::to_string(presses + 1));
    SendMessage(arrow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessage(arrow, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    pump();
    EXPECT_EQ(pixels_off_whole_repaint(first), 0u) << "the window pressed";
    EXPECT_EQ(pixels_off_whole_repaint(second), 0u) << "the other window";
  }
  EXPECT_GE(presses, 2) << "the start moved before the selection went";
  EXPECT_FALSE(wed_b_sel_is_wave(db, h)) << "the selection went";
}

// The information band's pixels, from the first box's label to the last value.
std::vector<COLORREF> band_pixels(HWND w) {
  wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
  const RECT& a = d->info_rect[WED_INFO_REF_LABEL];
  const RECT& b = d->info_rect[WED_INFO_INT_VALUE];
  std::vector<COLORREF> out;
  for (int y = a.top - 1; y <= b.bottom; ++y)
    for (int x = a.left - 1; x <= b.right; ++x) out.push_back(GetPixel(d->hdc, x, y));
  return out;
}

// The band changes mode (a signal gets selected) without being drawn; a
// repaint of a strip through its first box (a menu closed over it) must
// not leave the rest showing the other mode: the band ends up as a whole
// repaint draws it, in both directions of the change.
TEST_F(EditorTest, ARepaintedStripOfTheBandAfterAModeChangeEqualsTheWholeRepaint) {
  const std::string path = fixture("band.scf", "end 10000\nnode a in 0:0 4000:1\nnode b in 0:1\n");
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  wed_b_inst_set_ref_cursor(db, 4000);
  repaint(w);
  const RECT label = d->info_rect[WED_INFO_REF_LABEL];
  const RECT strip{(label.left + label.right) / 2, label.top, d->info_rect[WED_INFO_REF_VALUE].right, label.bottom};
  for (const bool select : {true, false}) {
    SCOPED_TRACE(select ? "into the selection's boxes" : "back to the cursor's boxes");
    if (select) {
      ASSERT_EQ(wed_b_sel_select_signal(db, h, 1), 1);
    } else {
      wed_b_sel_clear_selection(db);
    }
    stain(w, strip);
    InvalidateRect(w, &strip, TRUE);
    UpdateWindow(w);
    pump();
    const std::vector<COLORREF> partial = band_pixels(w);
    repaint(w);
    EXPECT_TRUE(partial == band_pixels(w));
  }
}

// An area selected, then a press that clears the selection: the band goes
// back to the reference cursor's three boxes, the Interval box too, as a
// whole repaint draws them.  The Text Tool's press begins an edit whose
// repaint covers the drawing areas only; the Selection Tool's press is
// looked at before its release.
TEST_F(EditorTest, APressThatClearsAnAreaSelectionDrawsTheCursorsBoxes) {
  const std::string path = fixture("clears.scf", "end 10000\nnode a in 0:0 4000:1\nnode b in 0:1 6000:0\n");
  HWND w = open(path);
  wed_dsp_inst* d = dsp(w);
  const wed_db_id db = doc(w);
  const sca_handle h = wed_c_inst_get_scf_handle(w);
  struct press_case {
    const char* what;
    int tool;  // the palette's command
    int row;
    bool release;
  } cases[] = {
      {"the Text Tool in the waveform area", 0x4802, 1, true},
      {"the Text Tool below the rows", 0x4802, 3, true},
      {"the Selection Tool, before the release", 0x4800, 2, false},
  };
  for (const press_case& c : cases) {
    SCOPED_TRACE(c.what);
    SendMessage(w, WM_COMMAND, 0x4800, 0);
    repaint(w);
    const int y = wed_d_map_find_y_coord(d, 1) + d->row_height / 2;
    sca_time t1 = 1000, t2 = 7000;
    const int x1 = wed_d_map_find_x_coord(d, &t1), x2 = wed_d_map_find_x_coord(d, &t2);
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x1, y));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((x1 + x2) / 2, y));
    SendMessage(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x2, y));
    SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x2, y));
    pump();
    ASSERT_TRUE(wed_b_sel_is_wave(db, h)) << "an area selected";
    SendMessage(w, WM_COMMAND, static_cast<WPARAM>(c.tool), 0);
    sca_time t = 2500;
    const int x = wed_d_map_find_x_coord(d, &t);
    const int py = wed_d_map_find_y_coord(d, c.row) + d->row_height / 2;
    SendMessage(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, py));
    if (c.release) SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x, py));
    pump();
    EXPECT_FALSE(wed_b_sel_is_wave(db, h)) << "the selection cleared";
    const std::vector<COLORREF> shown = band_pixels(w);
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pump();
    EXPECT_TRUE(shown == band_pixels(w)) << "the band as a whole repaint draws it";
    if (!c.release) SendMessage(w, WM_LBUTTONUP, 0, MAKELPARAM(x, py));
    wed_c_inst_cleanup(w);
    pump();
  }
}

}  // namespace
