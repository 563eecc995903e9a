// The text windows' display on a generated file of 1,000,000 lines (text
// design lines, a quarter of them indented by a tab): a full repaint of a
// 1600 x 1200 window whose view starts at line 500,000, and one page step
// (down and up by turns), beside the baseline: the background cleared and
// the same visible lines, tabs expanded beforehand, drawn with TextOut in
// the same font on the same device context.  Targets: a repaint within 2
// times the baseline, a page step no slower than a repaint.  The page step
// is held to a repaint of the same two pages it shows by turns: the page
// below line 500,000 holds more text than the one at it, and a repaint of
// the first page alone would time less drawing than the step does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"
#include "tedw/dsp/tedd_internal.h"

namespace {

constexpr int kViewX = 1600, kViewY = 1200;
constexpr std::int32_t kLines = 1000000, kTop = 500000;

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

LRESULT CALLBACK text_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

struct setup {
  ted_doc_id doc = 0;
  ted_dsp_id dsp = 0;
  HWND hwnd = nullptr;
};

setup& the() {
  static setup s;
  return s;
}

LRESULT CALLBACK text_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT && the().dsp != 0 && hwnd == the().hwnd) {
    ted_d_draw_process_paint_msg(the().dsp);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

const setup& start() {
  static const bool started = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    MwSetMessageBoxHook(quiet_box);
    ge_set_module_table_query(
        [](std::string_view p) { return p == "ted" || p == "sy" || p == "msg" || p == "ge"; });
    MwSetScreenSize(kViewX + 200, kViewY + 200);
    ted_u_mem_init();
    ted_u_err_init();
    ted_u_io_init();
    ted_b_init();
    ted_d_draw_init();
    std::mt19937 rng(11);
    static const char* kWords[] = {"SUBDESIGN", "count", "q[7..0]", ":", "DFF;", "=",
                                   "IF",        "THEN",  "END",     "a", "+"};
    std::string text;
    for (std::int32_t i = 0; i < kLines; ++i) {
      std::string line = rng() % 4 == 0 ? "\t" : "";
      const std::size_t want = 10 + rng() % 110;
      while (line.size() < want) line += std::string(kWords[rng() % 11]) + " ";
      text += line + "\n";
    }
    const std::string path = qls_scratch::scratch_dir() + "/view_lines.tdf";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    const ted_err_id err = ted_u_err_create_inst();
    const ted_mem_id mem = ted_u_mem_create_inst(err);
    const ted_io_id io = ted_u_io_create_inst(err);
    ted_u_err_set_io_inst_id(err, io);
    the().doc = ted_b_create_inst(io, mem, err);
    if (ted_b_read_file(the().doc, path.c_str()) != 1) std::abort();
    WNDCLASS wc{};
    wc.lpfnWndProc = text_proc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "bench_text";
    RegisterClass(&wc);
    HWND w = CreateWindow("bench_text", "", WS_POPUP | WS_VISIBLE, 0, 0, kViewX, kViewY, nullptr, nullptr,
                          nullptr, nullptr);
    the().hwnd = w;
    the().dsp = ted_d_draw_create_inst(w, GetDC(w), the().doc, err);
    ted_d_map_set_log_win_ref(the().dsp, ted_point{1, kTop});
    ted_d_draw_paint(the().dsp, TED_PAINT_ALL);
    return true;
  }();
  (void)started;
  return the();
}

void BM_TedRepaint(benchmark::State& state) {
  const setup& s = start();
  for (auto _ : state) ted_d_draw_paint(s.dsp, TED_PAINT_ALL);
  ted_point size{};
  ted_d_map_get_log_win_size(s.dsp, &size);
  state.counters["lines"] = size.line + 1;
}

void BM_TedPageStep(benchmark::State& state) {
  const setup& s = start();
  bool down = true;
  for (auto _ : state) {
    if (down)
      ted_d_map_scrl_page_down(s.dsp);
    else
      ted_d_map_scrl_page_up(s.dsp);
    down = !down;
  }
  ted_d_map_set_log_win_ref(s.dsp, ted_point{1, kTop});
}

// A whole repaint of each of the two pages the page step shows, by turns.
void BM_TedRepaintPages(benchmark::State& state) {
  const setup& s = start();
  const std::int32_t below = kTop + ted_d_dsp(s.dsp)->log_win_size.line - 1;
  bool down = true;
  for (auto _ : state) {
    ted_d_map_set_log_win_ref(s.dsp, ted_point{1, down ? below : kTop});
    ted_d_draw_paint(s.dsp, TED_PAINT_ALL);
    down = !down;
  }
  ted_d_map_set_log_win_ref(s.dsp, ted_point{1, kTop});
}

// The same visible text through the window layer.
void BM_TedTextOutBaseline(benchmark::State& state) {
  const setup& s = start();
  const ted_dsp_inst& d = *ted_d_dsp(s.dsp);
  std::vector<std::string> lines;
  std::vector<char> buffer(4100);
  for (std::int32_t l = kTop; l <= kTop + d.log_win_size.line; ++l) {
    const int n =
        ted_u_util_tab_expand(ted_b_get_line(s.doc, static_cast<std::uint32_t>(l)), buffer.data(), 4);
    lines.emplace_back(buffer.data(), static_cast<std::size_t>(n));
  }
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  const int x0 = TED_MARGIN_WIDTH + d.char_width / 2;
  for (auto _ : state) {
    RECT rc{0, 0, kViewX, kViewY};
    FillRect(d.hdc, &rc, white);
    int y = 0;
    for (const std::string& line : lines) {
      TextOut(d.hdc, x0, y, line.data(), static_cast<int>(line.size()));
      y += d.char_height;
    }
  }
  DeleteObject(white);
}

BENCHMARK(BM_TedRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TedRepaintPages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TedPageStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TedTextOutBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "repaint beside TextOut of the same lines", "BM_TedRepaint", "BM_TedTextOutBaseline",
                              2.0);
    bench_verdict::print_kept(r, "page step beside a repaint", "BM_TedPageStep", "BM_TedRepaintPages", 1.0);
  });
}
