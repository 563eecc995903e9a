// The waveform editor's horizontal scrolling: line steps to the right and
// back of a window of 60 rows (50 nodes and 10 buses of 8 more, 10^5
// changes a node) that copy the pixels which stay and repaint what is
// uncovered plus the bus boxes the window's edges cut, beside full
// repaints of the same window in the same run.  Target: a scroll step
// within 0.5x of a full repaint.  The repetitions of both run interleaved
// and their medians are compared.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"
#include "wed_bench_file.h"
#include "wedw/wed.h"
#include "wedw/wed_dsp.h"
#include "wedw/wed_wnd.h"

namespace {

constexpr int kShownNodes = 50;  // rows of their own
constexpr int kNodes = kShownNodes + 10 * 8;  // and the buses' members, shown in their buses
constexpr int kBuses = 10;
constexpr int kBusWidth = wed_bench::kBusWidth;
constexpr int kRuns = 100000;
constexpr sca_time kRun = 10;

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

HWND bench_client = nullptr;

LRESULT CALLBACK frame_proc(HWND frame, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    bench_client = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 1000, 1400, frame,
                                nullptr, nullptr, &ccs);
    return 0;
  }
  if (message > WM_USER && message < WM_USER + 100) return message == WED_QLSM_QUERY_FILE_SAVE ? 1 : 0;
  return DefFrameProc(frame, bench_client, message, wparam, lparam);
}

std::string write_file() {
  const std::string path = qls_scratch::scratch_dir() + "/scroll.scf";
  wed_bench::write_channel_file(path, kNodes, kRuns, kRun, SCA_INPUT, kBuses,
                                [](int b, int m) { return kShownNodes + b * kBusWidth + m; });
  return path;
}

// One editor window on the file, 60 rows shown, zoomed in to 2000 units across.
struct scroll_window {
  HWND frame = nullptr;
  HWND w = nullptr;
  scroll_window() {
    MwSetMessageBoxHook(quiet_box);
    MwSetScreenSize(1200, 1500);
    WNDCLASS wc{};
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = "WedScrollBenchFrame";
    RegisterClass(&wc);
    frame = CreateWindow("WedScrollBenchFrame", "Quellis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1100, 1480, nullptr,
                         nullptr, nullptr, nullptr);
    ge_mdi_frame_window = frame;
    ge_mdi_client_window = bench_client;
    wed_qls_init(frame, bench_client, MwModuleInstance("wed"));
    static const std::string path = write_file();
    w = wed_qls_entry(frame, bench_client, MwModuleInstance("wed"));
    wed_dsp_inst* d = wed_c_inst_get_dsp_id(w);
    const int height = wed_d_map_get_wdsp_top(d) + 61 * d->row_height + 40;
    MoveWindow(w, 0, 0, 1000, height, TRUE);
    wed_file_request r{0, 1, path.c_str()};
    SendMessage(w, WED_QLSM_LOAD_FILE, 0, reinterpret_cast<LPARAM>(&r));
    wed_c_inst_set_hrw_id(w, 0);
    sca_time a = 400000, b = 402000;
    d = wed_c_inst_get_dsp_id(w);
    wed_d_map_set_display_scale(d, &a, &b, &d->scale_time, &d->scale_pixel);
    wed_d_map_set_dsp_start_time(d, &a);
    wed_d_map_set_display_end_time(d);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
  }
};

scroll_window& view() {
  static scroll_window v;
  return v;
}

void BM_LineScroll(benchmark::State& state) {
  HWND w = view().w;
  bool right = true;
  for (auto _ : state) {
    SendMessage(w, WM_HSCROLL, right ? SB_LINEDOWN : SB_LINEUP, 0);
    right = !right;
  }
}

void BM_FullRepaint(benchmark::State& state) {
  HWND w = view().w;
  for (auto _ : state) {
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
  }
}

}  // namespace

BENCHMARK(BM_LineScroll)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(9);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->MinTime(0.3)->Repetitions(9);

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "line scroll step beside a full repaint", "BM_LineScroll", "BM_FullRepaint", 0.5, true,
                              0.001);
  });
}
