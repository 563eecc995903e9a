// The cost of a printed page: a PDF document of one page (the page buffer
// cleared, a drawing of shapes and text at 300 dpi, the page compressed into
// the file, the file put in place), for a blank page and a drawn one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace {

void drawPage(HDC dc, int shapes) {
  HBRUSH brush = CreateSolidBrush(RGB(40, 90, 200));
  HGDIOBJ old = SelectObject(dc, brush);
  for (int i = 0; i < shapes; ++i) {
    int x = (i * 97) % 2200, y = (i * 131) % 3000;
    if (i % 2) Ellipse(dc, x, y, x + 250, y + 180);
    else Rectangle(dc, x, y, x + 300, y + 120);
    TextOut(dc, x + 10, y + 10, "Quellis 6.2 page header", 23);
  }
  SelectObject(dc, old);
  DeleteObject(brush);
}

void printOnePage(benchmark::State& state) {
  const std::string out = qls_scratch::scratch_dir() + "/bench_print.pdf";
  HDC dc = CreateDC("mwpdf", "PDF file", out.c_str(), nullptr);
  for (auto _ : state) {
    DOCINFO di{sizeof(DOCINFO), "bench", nullptr, nullptr, 0};
    StartDoc(dc, &di);
    StartPage(dc);
    drawPage(dc, int(state.range(0)));
    EndPage(dc);
    benchmark::DoNotOptimize(EndDoc(dc));
  }
  DeleteDC(dc);
  std::remove(out.c_str());
}
BENCHMARK(printOnePage)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
