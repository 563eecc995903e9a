// The waveform editor's display and its change notices.
//
// Dense repaint: 100 node rows of 10^6 transitions each and 20 buses of 8
// members, zoomed to the whole file on a 1000-pixel waveform area (so that
// about 1000 transitions fall in every pixel column), painted whole; beside
// the same rows with one change per pixel column, which is as much drawing.
// Target: within 2x.  Each row is a channel of its own (10^8 transitions
// in all, about 800 MB in memory), so that a repaint reads every row's
// pages from memory as a file of that size makes it.
//
// Following a writer: 10^4 intervals appended to a file by another handle,
// each in an edit session of its own (as the simulator writes its
// results), while two editor windows show the file; the writer yields to
// the message loop after every interval, as the simulator does, or only
// at the end; beside the writer alone, yielding as often.  Target: within
// 1.5x.  Two plain windows with handles on the file, freeing each notice,
// show what the notices cost before the editor does anything with them.
//
// After its runs each picture (the two repainted views, the screen with
// the two editor windows) is printed as a digest of its pixels, so that a
// change of speed can be checked to leave the pictures as they were.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "genlib/ge_alloc.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"
#include "wed_bench_file.h"
#include "wedw/wed.h"
#include "wedw/wed_dsp.h"
#include "wedw/wed_wnd.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

void init_module() {
  static const bool done = [] {
    MwSetMessageBoxHook(quiet_box);
    return wed_qls_init(nullptr, nullptr, MwModuleInstance("wed")) == 1;
  }();
  (void)done;
}

// The digests of the pictures each bench leaves, printed after the runs.
std::map<std::string, std::string>& digests() {
  static std::map<std::string, std::string> all;
  return all;
}

// Keeps the digest of the pixels of `dc`'s picture of cx x cy.
void keep_digest(const std::string& what, HDC dc, int cx, int cy) {
  HDC copy = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(copy, bmp);
  BitBlt(copy, 0, 0, cx, cy, dc, 0, 0, SRCCOPY);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(cx) * cy);
  GetBitmapBits(bmp, static_cast<LONG>(px.size() * sizeof px[0]), px.data());
  SelectObject(copy, old);
  DeleteObject(bmp);
  DeleteDC(copy);
  bench_digest::fnv d;
  for (std::uint32_t p : px) d.step(p);
  char text[96];
  std::snprintf(text, sizeof text, "%dx%d pixels, digest %016llx", cx, cy,
                static_cast<unsigned long long>(d.value));
  digests()[what] = text;
}

constexpr int kWidth = 1000;  // pixels of the waveform area
constexpr int kRows = 100;
constexpr int kBuses = 20;

// A channel file of kRows nodes of `runs` alternating runs of `length`
// (node k shifted by k units) and 20 buses of 8 of those nodes.
std::string write_file(const char* name, int runs, sca_time length) {
  const std::string path = qls_scratch::scratch_dir() + "/" + name;
  wed_bench::write_channel_file(path, kRows, runs, length, SCA_OUTPUT, kBuses,
                                [](int b, int m) { return (b * wed_bench::kBusWidth + m) % kRows; });
  return path;
}

// The file in a display on a memory surface, 100 node rows and 20 bus rows.
struct painted_view {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  wed_db_id db = wed_b_inst_create_inst();
  sca_handle h = 0;
  wed_dsp_inst* d = nullptr;

  explicit painted_view(const std::string& path) {
    int check = 0;
    wed_b_file_read(db, path.c_str(), &h, nullptr, 0, 0, &check);
    // Rows: every node once, then the buses.
    std::vector<wed_dsp_entry> buses;
    for (int row = 1; row <= wed_b_dsp_get_row_count(db); ++row)
      if (wed_b_dsp_get_dsp_type(db, row) == WED_GROUP_ITEM) buses.push_back(db->dsp_tab[row]);
    for (int row = 1; row <= kRows; ++row)
      wed_b_dsp_set_row(db, row, static_cast<std::uint16_t>(row), WED_NODE_ITEM);
    for (std::size_t b = 0; b < buses.size(); ++b)
      wed_b_dsp_set_row(db, kRows + 1 + static_cast<int>(b), buses[b].id, WED_GROUP_ITEM);
    wed_b_env_set_dsp_rows(db, wed_b_dsp_get_row_count(db));
    HFONT font = wed_d_obj_get_module_font(0);
    SelectObject(dc, font);
    d = wed_d_inst_create_inst(nullptr, dc, db, WED_DSP_WINDOW);
    const int left = wed_d_map_get_wdsp_left(d);
    const int width = left + kWidth - 1, height = wed_d_map_get_wdsp_top(d) + (kRows + kBuses + 1) * d->row_height;
    bmp = CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    d->client_rect = RECT{0, 0, width, height};
    wed_d_inst_set_scf_handle(d, h);
    wed_d_map_find_max_scale(d, &d->scale_time, &d->scale_pixel);
    wed_d_map_set_display_end_time(d);
    paint();  // the view as shown: what is measured is its repaint
  }
  ~painted_view() {
    wed_d_inst_delete_inst(d);
    sca_close_scf(h);
    wed_b_inst_set_use_count(db, 0);
    wed_b_inst_delete_inst(db);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  __attribute__((noinline)) void paint() {
    sca_begin_read(h);
    sca_time t0 = d->start_time, t1 = d->end_time;
    wed_d_draw_paint_rgns(d, 1, 1, 1, 1, 1, 1, kRows + kBuses, &t0, &t1);
    sca_end_read(h);
  }
};

__attribute__((noinline)) void repaint(painted_view& v) { v.paint(); }

const std::string& dense_file() {
  static const std::string path = write_file("dense.scf", 1000000, 10);
  return path;
}

const std::string& sparse_file() {
  static const std::string path = write_file("sparse.scf", kWidth, 10);
  return path;
}

void BM_RepaintDense(benchmark::State& state) {
  init_module();
  painted_view v(dense_file());
  for (auto _ : state) repaint(v);
}

void BM_RepaintOneChangePerPixel(benchmark::State& state) {
  init_module();
  painted_view v(sparse_file());
  for (auto _ : state) repaint(v);
}

// A view of the file painted once more after the runs, its digest kept
// (made last, in a fixed order, so that it does not depend on the order
// the benches ran in).
void keep_view_digest(const std::string& what, const std::string& path) {
  init_module();
  painted_view v(path);
  keep_digest(what, v.dc, v.d->client_rect.right, v.d->client_rect.bottom);
}

// --- Following a writer ---------------------------------------------------------------------------------

HWND bench_client = nullptr;

LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    bench_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1000, 700, frame,
                                nullptr, nullptr, &ccs);
    return 0;
  }
  if (message > WM_USER && message < WM_USER + 100) return 0;
  return DefFrameProc(frame, bench_client, message, wparam, lparam);
}

__attribute__((noinline)) void pump() {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

// The layer's clock: real milliseconds, plus the idle waits skipped.
DWORD skipped_ms = 0;
DWORD bench_clock() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) + skipped_ms;
}

constexpr int kIntervals = 10000;
constexpr sca_time kInterval = 100;

// Appends kIntervals intervals to node 1, each in an edit session of its
// own, yielding to the message loop after every `yield_every` of them.
__attribute__((noinline)) void write_intervals(sca_handle writer, int yield_every) {
  for (int i = 0; i < kIntervals; ++i) {
    const sca_time at = static_cast<sca_time>(i) * kInterval;
    const scf_transition run = sca_transition(kInterval, static_cast<std::int16_t>(i & 1));
    sca_begin_read(writer);
    sca_begin_edit(writer);
    sca_delete_transitions(writer, 1, at, at + kInterval);
    sca_insert_transitions(writer, &run, 1, 1, at);
    sca_end_edit(writer);
    sca_end_read(writer);
    if ((i + 1) % yield_every == 0) pump();
  }
  // The last notices, when gathered for the window's timer, are handled
  // now: the idle wait for the timer is skipped on the layer's clock.
  pump();
  skipped_ms += WED_CHANGES_EVERY_MS;
  pump();
}

std::string writer_file() {
  const std::string path = qls_scratch::scratch_dir() + "/run.scf";
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  sca_begin_read(h);
  sca_begin_edit(h);
  sca_set_channel_end_time(h, kIntervals * kInterval);
  for (int k = 0; k < 8; ++k) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "q%d", k);
    info.iob_type = SCA_OUTPUT;
    std::uint16_t id = 0;
    sca_create_node(h, &info, SCA_LEVEL_X, &id);
  }
  sca_end_edit(h);
  sca_write_scf(h);
  sca_end_read(h);
  sca_close_scf(h);
  return path;
}

void BM_WriterWithTwoWindows(benchmark::State& state) {
  init_module();
  MwResetWindows();
  MwSetClock(bench_clock);
  wed_qls_init(nullptr, nullptr, MwModuleInstance("wed"));
  WNDCLASS wc{};
  wc.lpfnWndProc = frame_proc;
  wc.lpszClassName = "WedBenchFrame";
  RegisterClass(&wc);
  HWND frame = CreateWindow("WedBenchFrame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 740, nullptr, nullptr,
                            nullptr, nullptr);
  ge_mdi_frame_window = frame;
  const std::string path = writer_file();
  std::intptr_t id = 1;
  for (int k = 0; k < 2; ++k) {
    HWND w = wed_qls_entry(frame, bench_client, MwModuleInstance("wed"));
    MoveWindow(w, 0, 0, 900, 600, TRUE);
    wed_file_request r{0, id++, path.c_str()};
    SendMessage(w, WED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&r));
  }
  pump();
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  for (auto _ : state) write_intervals(writer, static_cast<int>(state.range(0)));
  sca_close_scf(writer);
  HDC screen = GetDC(nullptr);
  keep_digest("screen with two editor windows, yielding every " + std::to_string(state.range(0)), screen,
              1000, 740);
  ReleaseDC(nullptr, screen);
  MwResetWindows();
  MwSetClock(nullptr);
}

// The notices alone: two plain windows with handles on the file, which
// free each notice as it comes (what the channel-file layer and the
// message queue cost before any editor work).
LRESULT CALLBACK bare_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WED_QLSM_FILE_CHANGED) {
    auto* notice = reinterpret_cast<scf_change_notice*>(lparam);
    ge_free_alloc_ptr(&notice);
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

void BM_WriterWithTwoBareWindows(benchmark::State& state) {
  init_module();
  MwResetWindows();
  WNDCLASS wc{};
  wc.lpfnWndProc = bare_proc;
  wc.lpszClassName = "WedBenchBare";
  RegisterClass(&wc);
  const std::string path = writer_file();
  sca_handle handles[2] = {0, 0};
  for (sca_handle& h : handles) {
    HWND w = CreateWindow("WedBenchBare", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    sca_open_scf(w, path.c_str(), 0, &h, 0);
    sca_read_scf(h);
  }
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  for (auto _ : state) write_intervals(writer, static_cast<int>(state.range(0)));
  sca_close_scf(writer);
  for (sca_handle h : handles) sca_close_scf(h);
  MwResetWindows();
}

void BM_WriterAlone(benchmark::State& state) {
  init_module();
  const std::string path = writer_file();
  sca_handle writer = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &writer, 0);
  sca_read_scf(writer);
  for (auto _ : state) write_intervals(writer, static_cast<int>(state.range(0)));
  sca_close_scf(writer);
}

BENCHMARK(BM_RepaintDense)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintOneChangePerPixel)->Unit(benchmark::kMillisecond);
// Yielding after every interval, as the simulator does, and once at the end.
BENCHMARK(BM_WriterWithTwoWindows)->Arg(1)->Arg(kIntervals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterWithTwoBareWindows)->Arg(1)->Arg(kIntervals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterAlone)->Arg(1)->Arg(kIntervals)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    keep_view_digest("dense repaint", dense_file());
    keep_view_digest("repaint of one change per pixel column", sparse_file());
    for (const auto& [what, digest] : digests())
      std::printf("picture, %s: %s\n", what.c_str(), digest.c_str());
    bench_verdict::print_kept(r, "dense repaint beside one change per pixel column", "BM_RepaintDense",
                              "BM_RepaintOneChangePerPixel", 2.0);
    for (const int every : {1, kIntervals}) {
      const std::string arg = "/" + std::to_string(every);
      bench_verdict::print_kept(r,
                                std::string("writer with two editor windows beside the writer alone, yielding ") +
                                    (every == 1 ? "after every interval" : "at the end"),
                                "BM_WriterWithTwoWindows" + arg, "BM_WriterAlone" + arg, 1.5);
    }
  });
}
