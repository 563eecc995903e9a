// Line, rectangle-fill, text and block-transfer primitives of the window
// layer, each beside Cairo drawing the same shapes on an image surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <random>
#include <vector>

#include "mw/mw_windows.h"

namespace {

// Side of the square canvases in pixels and the bound of the random positions, so a start point
// lies in 0 to 511.
constexpr int kSize = 512;
const char kText[] = "The quick brown fox jumps over the lazy dog";

struct Shapes {
  std::vector<RECT> lines;   // left/top = start, right/bottom = end
  std::vector<RECT> rects;
  std::vector<POINT> textAt;
  Shapes() {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pos(0, kSize - 1), len(1, 100);
    // Braced initialisers are evaluated left to right, so the draws reach the fields in a fixed
    // order; constructor parentheses would leave that order open.
    for (int i = 0; i < 1000; i++) lines.push_back(RECT{pos(rng), pos(rng), pos(rng), pos(rng)});
    for (int i = 0; i < 1000; i++) {
      int x = pos(rng), y = pos(rng);
      // Right and bottom may pass the canvas edge: x = 500 with a length of 100 gives 600, so part
      // of the load is clipped drawing.
      rects.push_back(RECT{x, y, x + len(rng), y + len(rng)});
    }
    // Halving x keeps each text's start in the left half, 0 to 255, which leaves room for more of
    // the string.
    for (int i = 0; i < 100; i++) textAt.push_back(POINT{pos(rng) / 2, pos(rng)});
  }
};

const Shapes& shapes() {
  // Built on the first call and shared from then on, so both sides of each pair draw the same
  // coordinates.
  static Shapes s;
  return s;
}

struct MwCanvas {
  // Members are initialised in declaration order: the SelectObject call needs both handles above
  // it, so the three must stay in this sequence.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(kSize, kSize, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  ~MwCanvas() {
    // GDI does not delete a bitmap that is still selected into a device context, so the previous
    // one goes back first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
};

struct CairoCanvas {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
  cairo_t* cr = cairo_create(surface);
  CairoCanvas() {
    // Without antialiasing a pixel is either drawn or not, as with a plain GDI pen.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
  }
  ~CairoCanvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
};

void BM_Lines_Mw(benchmark::State& st) {
  MwCanvas c;
  for (auto _ : st) {
    for (const RECT& l : shapes().lines) {
      MoveToEx(c.dc, l.left, l.top, nullptr);
      LineTo(c.dc, l.right, l.bottom);
    }
    // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as dead
    // stores.
    benchmark::ClobberMemory();
  }
  // The 1000 is the number of lines Shapes generates; change both together or the rate is wrong.
  st.SetItemsProcessed(st.iterations() * 1000);
}

void BM_Lines_Cairo(benchmark::State& st) {
  CairoCanvas c;
  for (auto _ : st) {
    for (const RECT& l : shapes().lines) {
      // Cairo's whole coordinates lie on pixel borders. Adding 0.5 aims at the pixel's centre: a
      // vertical line at 10.5, one unit wide, covers exactly column 10.
      cairo_move_to(c.cr, l.left + 0.5, l.top + 0.5);
      cairo_line_to(c.cr, l.right + 0.5, l.bottom + 0.5);
      cairo_stroke(c.cr);
    }
    // Completes any pending drawing inside the timed loop.
    cairo_surface_flush(c.surface);
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}

void BM_FillRect_Mw(benchmark::State& st) {
  MwCanvas c;
  HBRUSH b = CreateSolidBrush(RGB(20, 40, 200));
  for (auto _ : st) {
    for (const RECT& r : shapes().rects) FillRect(c.dc, &r, b);
    benchmark::ClobberMemory();
  }
  DeleteObject(b);
  st.SetItemsProcessed(st.iterations() * 1000);
}

void BM_FillRect_Cairo(benchmark::State& st) {
  CairoCanvas c;
  // Cairo takes components from 0 to 1; the .0 forces floating-point division, since 20 / 255 in
  // integers is 0.
  cairo_set_source_rgb(c.cr, 20 / 255.0, 40 / 255.0, 200 / 255.0);
  for (auto _ : st) {
    for (const RECT& r : shapes().rects) {
      cairo_rectangle(c.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_fill(c.cr);
    }
    cairo_surface_flush(c.surface);
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}

void BM_Text_Mw(benchmark::State& st) {
  MwCanvas c;
  // A negative height asks for a character height of 13 pixels instead of a cell height, which
  // matches the size of 13 given to Cairo.
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(c.dc, f);
  SetBkMode(c.dc, TRANSPARENT);
  for (auto _ : st) {
    // The length leaves out the terminating zero: 44 bytes of array, 43 characters drawn.
    for (const POINT& p : shapes().textAt) TextOut(c.dc, p.x, p.y, kText, int(sizeof kText - 1));
    benchmark::ClobberMemory();
  }
  SelectObject(c.dc, old);
  DeleteObject(f);
  st.SetItemsProcessed(st.iterations() * 100);
}

void BM_Text_Cairo(benchmark::State& st) {
  CairoCanvas c;
  cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_DEFAULT);
  cairo_select_font_face(c.cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(c.cr, 13);
  for (auto _ : st) {
    for (const POINT& p : shapes().textAt) {
      // TextOut places the top of the text at y by default, Cairo its baseline; 12 is about the
      // ascent at size 13.
      cairo_move_to(c.cr, p.x, p.y + 12);
      cairo_show_text(c.cr, kText);
    }
    cairo_surface_flush(c.surface);
  }
  st.SetItemsProcessed(st.iterations() * 100);
}

void BM_BitBlt_Mw(benchmark::State& st) {
  MwCanvas src, dst;
  for (auto _ : st) {
    BitBlt(dst.dc, 100, 100, 256, 256, src.dc, 50, 50, SRCCOPY);
    benchmark::ClobberMemory();
  }
  st.SetBytesProcessed(st.iterations() * 256 * 256 * 4);
}

void BM_BitBlt_Cairo(benchmark::State& st) {
  CairoCanvas src, dst;
  // SOURCE replaces the destination pixels instead of blending over them, which is what SRCCOPY
  // does.
  cairo_set_operator(dst.cr, CAIRO_OPERATOR_SOURCE);
  for (auto _ : st) {
    // The offset says where the source's origin lands in the destination: pixel (100, 100) reads
    // source pixel (100 - 50, 100 - 50) = (50, 50), the corner BitBlt is given.
    cairo_set_source_surface(dst.cr, src.surface, 50, 50);
    cairo_rectangle(dst.cr, 100, 100, 256, 256);
    cairo_fill(dst.cr);
    cairo_surface_flush(dst.surface);
  }
  st.SetBytesProcessed(st.iterations() * 256 * 256 * 4);
}

void BM_XorLines_Mw(benchmark::State& st) {
  MwCanvas c;
  SetROP2(c.dc, R2_XORPEN);
  for (auto _ : st) {
    for (const RECT& l : shapes().lines) {
      MoveToEx(c.dc, l.left, l.top, nullptr);
      LineTo(c.dc, l.right, l.bottom);
    }
    benchmark::ClobberMemory();
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}

void BM_XorLines_Cairo(benchmark::State& st) {
  CairoCanvas c;
  cairo_set_operator(c.cr, CAIRO_OPERATOR_XOR);
  for (auto _ : st) {
    for (const RECT& l : shapes().lines) {
      cairo_move_to(c.cr, l.left + 0.5, l.top + 0.5);
      cairo_line_to(c.cr, l.right + 0.5, l.bottom + 0.5);
      cairo_stroke(c.cr);
    }
    cairo_surface_flush(c.surface);
  }
  st.SetItemsProcessed(st.iterations() * 1000);
}

BENCHMARK(BM_Lines_Mw);
BENCHMARK(BM_Lines_Cairo);
BENCHMARK(BM_XorLines_Mw);
BENCHMARK(BM_XorLines_Cairo);
BENCHMARK(BM_FillRect_Mw);
BENCHMARK(BM_FillRect_Cairo);
BENCHMARK(BM_Text_Mw);
BENCHMARK(BM_Text_Cairo);
BENCHMARK(BM_BitBlt_Mw);
BENCHMARK(BM_BitBlt_Cairo);

}  // namespace

BENCHMARK_MAIN();
