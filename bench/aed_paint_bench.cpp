// A full repaint of the LAB view of the large Loom part LM1536Q208 (8 rows
// of 24 LABs, 1,536 cells) at zoom level 4 in a 1280 x 1024 viewer, with
// 2,000 names placed on its cells and LABs and their routing lines shown,
// beside one BitBlt of a bitmap of the viewer's size.  The last lines print
// the ratio (target 20).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench_verdict.h"
#include "aed_bench_project.h"
#include "aedw/aed.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_load.h"
#include "hrw/hrw_project.h"
#include "msgw/msg.h"
#include "mw/mw_windows.h"
#include "nam/nam.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kNames = 2000;
constexpr int kFanOuts = 2;
constexpr int kWidth = 1280, kHeight = 1024;

// A memory DC of the viewer's size.
struct Surface {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Surface() {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

// The display of the view as the bench paints it: zoom 4 in the viewer,
// routing shown, the lines of the first hundred cells' names drawn.
int paint_set_up() {
  aed_bench::set_up(kNames, kFanOuts);
  aed_create_resources();
  const int id = aed_bench::open_display();
  aed_display* d = aed_get_display(id);
  d->zoom_level = 4;
  d->client_rect = RECT{0, 0, kWidth, kHeight};
  d->show_routing = 3;
  int shown = 0;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (shown < 100 && o->base.type == AEDE_LCELL_OBJECT && aed_object_get_assignment_count(o) != 0) {
      aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, o);
      aed_draw_rout_lines_for_object(d, nullptr, o, 3);
      ++shown;
    }
  });
  return id;
}

void paint_tear_down(int id) {
  aed_bench::close_display(id);
  aed_free_resources();
}

void BM_PaintLabView(benchmark::State& state) {
  const int id = paint_set_up();
  aed_display* d = aed_get_display(id);
  Surface s;
  RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    aed_draw_viewer(id, s.dc, nullptr);
  }
  state.counters["lines"] = aed_graphics_table_visible_line_array_get_count(d->line_table);
  // A hash of the repaint's pixels, printed once and again should a
  // repetition leave other pixels, so that a change to the drawing shows
  // whether the picture is the same.
  std::vector<std::uint32_t> px(std::size_t(kWidth) * kHeight);
  GetBitmapBits(s.bmp, static_cast<LONG>(px.size() * sizeof px[0]), px.data());
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t p : px) h = (h ^ p) * 1099511628211ull;
  static std::uint64_t first = 0;
  if (first == 0 || first != h)
    std::printf("repaint pixels: hash %016llx%s\n", static_cast<unsigned long long>(h),
                first == 0 ? "" : " (DIFFERS from the first repetition)");
  if (first == 0) first = h;
  paint_tear_down(id);
}

// The floor the window layer sets: the same drawing calls the repaint
// makes (recorded once in a metafile) played back into the bitmap, without
// any of the floorplan's own work.  Counter "same" is 1 when the playback
// leaves the very pixels the repaint leaves.
void BM_PlayBackRepaintCalls(benchmark::State& state) {
  const int id = paint_set_up();
  RECT all{0, 0, kWidth, kHeight};
  HDC record = CreateMetaFile(nullptr);
  aed_draw_viewer(id, record, nullptr);
  HMETAFILE calls = CloseMetaFile(record);
  Surface painted, s;
  FillRect(painted.dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  aed_draw_viewer(id, painted.dc, nullptr);
  for (auto _ : state) {
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    PlayMetaFile(s.dc, calls);
  }
  std::vector<std::uint32_t> a(std::size_t(kWidth) * kHeight), b(a.size());
  const LONG bytes = static_cast<LONG>(a.size() * sizeof a[0]);
  GetBitmapBits(painted.bmp, bytes, a.data());
  GetBitmapBits(s.bmp, bytes, b.data());
  state.counters["same"] = a == b ? 1 : 0;
  DeleteMetaFile(calls);
  paint_tear_down(id);
}

void BM_BlitViewSizedBitmap(benchmark::State& state) {
  Surface from, to;
  RECT all{0, 0, kWidth, kHeight};
  FillRect(from.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (auto _ : state) BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
}

}  // namespace

// The repetitions of the three run interleaved in random order
// (bench_verdict::run_with_verdicts): many short ones, so that a slow spell
// of the machine falls on the repaint and the BitBlt alike and their
// medians compare.
BENCHMARK(BM_PaintLabView)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(21);
BENCHMARK(BM_PlayBackRepaintCalls)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(21);
BENCHMARK(BM_BlitViewSizedBitmap)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(21);

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char *ours = "BM_PaintLabView", *floor = "BM_PlayBackRepaintCalls", *base = "BM_BlitViewSizedBitmap";
    if (r.has(ours) && r.has(base) && r.real(base) > 0)
      std::printf("repaint %9.3f ms (cpu %.3f), BitBlt %9.3f ms (cpu %.3f): ratio %.1f, cpu %.1f (target 20)\n",
                  r.real(ours), r.cpu(ours), r.real(base), r.cpu(base), r.real(ours) / r.real(base),
                  r.cpu(base) > 0 ? r.cpu(ours) / r.cpu(base) : 0.0);
    if (r.has(floor) && r.has(base) && r.real(base) > 0)
      std::printf("floor: the repaint's own drawing calls played back %9.3f ms (cpu %.3f): %.1fx the BitBlt, cpu %.1fx "
                  "(the window layer's rasterizing of the same lines, boxes and texts)\n",
                  r.real(floor), r.cpu(floor), r.real(floor) / r.real(base),
                  r.cpu(base) > 0 ? r.cpu(floor) / r.cpu(base) : 0.0);
    bench_verdict::print_kept(r, "repaint beside BitBlt", ours, base, 20);
  });
}
