// The fit viewer's full repaint of the placed view (800 x 600 pixels) of a
// generated chip of 12 rows and 52 columns, 8 macrocells per LAB, every
// position of the device record present and every other macrocell placed
// with a display type of its own, at scales 1 and 8 (target: within 20
// times the baseline), beside the baseline: one BitBlt of a view-sized
// bitmap between two memory pictures.  After the runs each scale's picture
// is painted once more and printed as a digest of its pixels, so that a
// change of speed can be checked to leave the picture as it was (made last,
// so that its buffer does not change where the timed pictures lie).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "database/db_types.h"
#include "fed/fed_internal.h"
#include "fitter/fit_types.h"
#include "genlib/ge_ddf.h"
#include "mw/mw_gdi.h"

namespace {

constexpr int kViewX = 800, kViewY = 600;

struct Canvas {
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  Canvas() {
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateBitmap(kViewX, kViewY, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

// The generated chip: its device record and the model with placed cells.
struct Chip {
  std::vector<ddf_vp> vps{ddf_vp{}};
  ddf device{};
  std::deque<fit_cell> cells;
  void add(std::uint32_t mask, int row, int col, int index, bool mc) {
    ddf_vp v{};
    v.mask = mask;
    v.row = static_cast<std::int16_t>(mc ? -1 : row);
    v.col = static_cast<std::int16_t>(mc ? -1 : col);
    v.periph_index = static_cast<std::int16_t>(index);
    v.cell_row = static_cast<std::int16_t>(mc ? row : -1);
    v.cell_col = static_cast<std::int16_t>(mc ? col : -1);
    v.cell_index = static_cast<std::int16_t>(mc ? index : 0);
    vps.push_back(v);
  }
  Chip() {
    fed_num_rows = 12;
    fed_num_cols = 52;
    fed_num_mc_per_lab = 8;
    fed_num_io_per_gh = 16;
    fed_num_io_per_gv = 4;
    fed_num_inputs = 4;
    fed_gh_max_width = 144;
    fed_gv_max_width = 16;
    fed_part_mask = GE_DDF_LOOM;
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 52; ++c)
        for (int i = 0; i < 8; ++i) add(RDFMC, r, c, i, true);
    const std::uint32_t io = RDFPIN | RDFOUT | RDFINP;
    for (int r = 0; r < 12; ++r)
      for (int i = 0; i < 16; ++i) add(io, r, -1, i, false);
    for (int c = 0; c < 52; ++c)
      for (int i = 0; i < 4; ++i) add(io, -1, c, i, false);
    for (int i = 0; i < 4; ++i) add(RDFPIN | RDFINP, -1, -1, i, false);
    device.vp = vps.data();
    device.hdr.VPNum = static_cast<std::int16_t>(vps.size() - 1);
    fed_ddf = &device;
    fed_alloc_chip_data_memory();
    fed_set_layout();
    for (int r = 0; r < 12; ++r) {
      fed_data.rows[static_cast<std::size_t>(r)].gh_count[0] = 40;
      fed_data.rows[static_cast<std::size_t>(r)].gh_count[1] = 60;
      for (int c = 0; c < 52; ++c)
        for (int i = 0; i < 8; i += 2) {
          fed_cell* p = fed_get_fed_cell(r, c, i);
          p->cell[0] = &cells.emplace_back();
          p->type = 1 + (r + c + i) % 8;
        }
    }
    for (int c = 0; c < 52; ++c) fed_data.cols[static_cast<std::size_t>(c)].gv_count = c % 17;
  }
  ~Chip() {
    fed_free_chip_data_memory();
    fed_ddf = nullptr;
  }
};

Chip& chip() {
  static Chip c;
  return c;
}

void BM_FedFullRepaint(benchmark::State& state) {
  chip();
  fed_scale = static_cast<int>(state.range(0));
  fed_x0[0] = fed_y0[0] = 0;
  Canvas canvas;
  fed_pens pens(fed_scale);
  const RECT view{0, 0, kViewX, kViewY};
  for (auto _ : state) {
    FillRect(canvas.dc, &view, pens.lab_brush);
    fed_paint(0, canvas.dc, pens, view);
    benchmark::ClobberMemory();
  }
}

void print_picture(int scale) {
  chip();
  fed_scale = scale;
  fed_x0[0] = fed_y0[0] = 0;
  Canvas canvas;
  fed_pens pens(fed_scale);
  const RECT view{0, 0, kViewX, kViewY};
  FillRect(canvas.dc, &view, pens.lab_brush);
  fed_paint(0, canvas.dc, pens, view);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kViewX) * kViewY);
  GetBitmapBits(canvas.bmp, static_cast<LONG>(px.size() * sizeof px[0]), px.data());
  bench_digest::fnv d;
  for (std::uint32_t p : px) d.step(p);
  std::printf("picture at scale %d: %dx%d pixels, digest %016llx\n", scale, kViewX, kViewY,
              static_cast<unsigned long long>(d.value));
}
BENCHMARK(BM_FedFullRepaint)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_BitBltBaseline(benchmark::State& state) {
  Canvas from, to;
  for (auto _ : state) {
    BitBlt(to.dc, 0, 0, kViewX, kViewY, from.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BitBltBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    for (int scale : {1, 8}) print_picture(scale);
    for (const char* scale : {"1", "8"})
      bench_verdict::print_kept(r, std::string("full repaint of the placed view at scale ") + scale + " beside a BitBlt",
                                std::string("BM_FedFullRepaint/") + scale, "BM_BitBltBaseline", 20.0, true, 0.001);
  });
}
