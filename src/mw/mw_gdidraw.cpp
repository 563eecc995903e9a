// Raster drawing into pixel buffers: lines with the platform's pixel rules,
// rectangles, ellipses, arcs, polygons, brush fills, raster operations and
// block transfers.  Shapes are aliased and exact on integer coordinates.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "mw/mw_batch.h"
#include "mw/mw_gdi.h"
#include "mw/mw_win.h"
#include "mw/mw_gdi_internal.h"

namespace mw {
namespace {

constexpr std::uint32_t kMask = 0xFFFFFF;
constexpr double kPi = 3.14159265358979323846;

bool hatchBit(int hatch, int x, int y) {
  x &= 7;
  y &= 7;
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    default: return x == y || x + y == 7;
  }
}

std::uint32_t monoOf(std::uint32_t p) {
  int sum = int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF);
  return sum >= 384 ? kMask : 0;
}

// A colour as it lands on the DC's surface.
std::uint32_t surfColor(const Dc& dc, COLORREF c) {
  std::uint32_t p = toPixel(paletteColor(dc, c));
  return dc.surface && dc.surface->mono ? monoOf(p) : p;
}

std::uint32_t rop3Apply(BYTE code, std::uint32_t P, std::uint32_t S, std::uint32_t D) {
  switch (code) {
    case 0xCC: return S;
    case 0xEE: return S | D;
    case 0x88: return S & D;
    case 0x66: return S ^ D;
    case 0x44: return S & ~D & kMask;
    case 0x33: return ~S & kMask;
    case 0x11: return ~(S | D) & kMask;
    case 0xC0: return P & S;
    case 0xBB: return (~S | D) & kMask;
    case 0xF0: return P;
    case 0xFB: return (P | ~S | D) & kMask;
    case 0x5A: return P ^ D;
    case 0x55: return ~D & kMask;
    case 0x00: return 0;
    case 0xFF: return kMask;
    case 0xAA: return D;
    default: break;
  }
  std::uint32_t out = 0;
  for (int i = 0; i < 8; i++) {
    if (!((code >> i) & 1)) continue;
    out |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return out & kMask;
}

bool ropUsesSource(BYTE code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool ropUsesPattern(BYTE code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// The first clip rectangle that reaches below row y.  The clip is a region's
// rectangles in y-x bands, so their bottoms never decrease along the list and
// every rectangle before this one ends at or above y: a clip of many bands
// (a view with its selectors cut out) is not walked from its top for every
// row drawn.
std::size_t firstClipBelow(const std::vector<RECT>& rects, int y) {
  return std::size_t(std::partition_point(rects.begin(), rects.end(), [y](const RECT& r) { return r.bottom <= y; }) -
                     rects.begin());
}

// Clip rectangles that may touch row y (the list is sorted by top).
template <typename F>
void forClipRow(Dc& dc, int y, int x0, int x1, F&& f) {
  const std::vector<RECT>& rects = dc.clipRects;
  for (std::size_t i = firstClipBelow(rects, y); i < rects.size(); i++) {
    const RECT& r = rects[i];
    if (r.top > y) break;
    if (y >= r.bottom) continue;
    int a = std::max(x0, int(r.left)), b = std::min(x1, int(r.right));
    if (a < b) f(a, b);
  }
}

bool clipped(const Dc& dc, int x, int y) {
  const std::vector<RECT>& rects = dc.clipRects;
  for (std::size_t i = firstClipBelow(rects, y); i < rects.size(); i++) {
    const RECT& r = rects[i];
    if (r.top > y) break;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return false;
  }
  return true;
}

Pen currentPen(const Dc& dc) {
  Pen* p = penOf(dc.st.pen);
  return p ? *p : Pen{PS_SOLID, 1, 0};
}

Brush currentBrush(const Dc& dc) {
  Brush* b = brushOf(dc.st.brush);
  if (b) return *b;
  Brush n;
  n.style = BS_NULL;
  return n;
}

// ---- lines -------------------------------------------------------------

const std::vector<int>& styleDashes(int style) {
  static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3}, solid{};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

struct StyleCursor {
  const std::vector<int>* dashes;
  int pos = 0;
  bool on() const {
    if (dashes->empty()) return true;
    int total = 0;
    for (int d : *dashes) total += d;
    int p = pos % total;
    for (std::size_t i = 0; i < dashes->size(); i++) {
      if (p < (*dashes)[i]) return i % 2 == 0;
      p -= (*dashes)[i];
    }
    return true;
  }
};

// Bresenham from (x0,y0) towards (x1,y1), leaving out the end point.
template <typename F>
void bresenham(int x0, int y0, int x1, int y1, F&& plot) {
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  if (dx >= dy) {
    int err = 2 * dy - dx;
    for (int i = 0; i < dx; i++) {
      plot(x0, y0);
      if (err > 0) y0 += sy, err -= 2 * dx;
      err += 2 * dy;
      x0 += sx;
    }
  } else {
    int err = 2 * dx - dy;
    for (int i = 0; i < dy; i++) {
      plot(x0, y0);
      if (err > 0) x0 += sx, err -= 2 * dy;
      err += 2 * dx;
      y0 += sy;
    }
  }
}

// The pixels [y0, y1) of column x, clip rectangle by clip rectangle: the
// pixels putPixel would set one by one, walked down the column with one
// address step a pixel.
void fillColumn(Dc& dc, int x, int y0, int y1, std::uint32_t color, int rop2) {
  if (!dc.surface || y0 >= y1) return;
  const std::vector<RECT>& rects = dc.clipRects;
  const std::size_t stride = std::size_t(dc.surface->w);
  for (std::size_t i = firstClipBelow(rects, y0); i < rects.size(); i++) {
    const RECT& r = rects[i];
    if (r.top >= y1) break;
    if (x < r.left || x >= r.right) continue;
    const int ya = std::max<int>(y0, r.top), yb = std::min<int>(y1, r.bottom);
    if (ya >= yb) continue;
    std::uint32_t* p = dc.surface->row(ya) + x;
    if (rop2 == R2_COPYPEN)
      for (int y = ya; y < yb; y++, p += stride) *p = color;
    else if (rop2 == R2_XORPEN)
      for (int y = ya; y < yb; y++, p += stride) *p ^= color;
    else
      for (int y = ya; y < yb; y++, p += stride) *p = rop2Apply(rop2, color, *p);
  }
}

void fillPolygonDevice(Dc& dc, const POINT* pts, std::size_t n, bool winding, std::uint32_t color, int rop2,
                       const Brush* brush);
void fillPolygonDevice(Dc& dc, const std::vector<POINT>& pts, bool winding, std::uint32_t color, int rop2,
                       const Brush* brush);

void thickLine(Dc& dc, POINT a, POINT b, const Pen& pen) {
  double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  if (len == 0) return;
  double nx = -dy / len * pen.width / 2.0, ny = dx / len * pen.width / 2.0;
  const POINT quad[4] = {{LONG(std::lround(a.x + nx)), LONG(std::lround(a.y + ny))},
                         {LONG(std::lround(b.x + nx)), LONG(std::lround(b.y + ny))},
                         {LONG(std::lround(b.x - nx)), LONG(std::lround(b.y - ny))},
                         {LONG(std::lround(a.x - nx)), LONG(std::lround(a.y - ny))}};
  fillPolygonDevice(dc, quad, 4, true, surfColor(dc, pen.color), dc.st.rop2, nullptr);
}

void lineDevice(Dc& dc, POINT a, POINT b, int& styleCounter) {
  Pen pen = currentPen(dc);
  if (pen.style == PS_NULL) return;
  if (pen.width > 1 && (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME)) {
    thickLine(dc, a, b, pen);
    return;
  }
  std::uint32_t color = surfColor(dc, pen.color);
  int rop = dc.st.rop2;
  if (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME) {
    if (a.y == b.y && a.x != b.x) {   // horizontal: one span
      int x0 = a.x < b.x ? a.x : b.x + 1, x1 = a.x < b.x ? b.x : a.x + 1;
      fillSpan(dc, a.y, x0, x1, color, rop);
      return;
    }
    if (a.x == b.x && a.y != b.y) {   // vertical: one column
      int y0 = a.y < b.y ? a.y : b.y + 1, y1 = a.y < b.y ? b.y : a.y + 1;
      fillColumn(dc, a.x, y0, y1, color, rop);
      return;
    }
    bresenham(a.x, a.y, b.x, b.y, [&](int x, int y) { putPixel(dc, x, y, color, rop); });
    return;
  }
  StyleCursor sc{&styleDashes(pen.style), styleCounter};
  bool opaque = dc.st.bkMode == OPAQUE;
  std::uint32_t bk = surfColor(dc, dc.st.bkColor);
  bresenham(a.x, a.y, b.x, b.y, [&](int x, int y) {
    if (sc.on()) putPixel(dc, x, y, color, rop);
    else if (opaque) putPixel(dc, x, y, bk, rop);
    sc.pos++;
  });
  styleCounter = sc.pos;
}

// ---- filled shapes -------------------------------------------------------

void fillSpanBrush(Dc& dc, int y, int x0, int x1, const Brush& br, int rop2) {
  if (br.style == BS_NULL || x0 >= x1) return;
  if (br.style == BS_SOLID) {
    fillSpan(dc, y, x0, x1, surfColor(dc, br.color), rop2);
    return;
  }
  if (br.style == BS_HATCHED) {
    // brushPixel's hatching, its eight pixels of this row and its two
    // colours worked out once a span, not once a pixel.
    const std::uint32_t fg = surfColor(dc, br.color), bg = surfColor(dc, dc.st.bkColor);
    const bool opaque = dc.st.bkMode == OPAQUE;
    const int bx0 = -dc.origin.x - dc.st.brushOrg.x, by = y - dc.origin.y - dc.st.brushOrg.y;
    bool on[8];
    for (int k = 0; k < 8; k++) on[k] = hatchBit(br.hatch, k, by);
    forClipRow(dc, y, x0, x1, [&](int a, int b) {
      std::uint32_t* row = dc.surface->row(y);
      for (int x = a; x < b; x++) {
        const int k = (x + bx0) & 7;
        if (on[k])
          row[x] = rop2 == R2_COPYPEN ? fg : rop2Apply(rop2, fg, row[x]);
        else if (opaque)
          row[x] = rop2 == R2_COPYPEN ? bg : rop2Apply(rop2, bg, row[x]);
      }
    });
    return;
  }
  forClipRow(dc, y, x0, x1, [&](int a, int b) {
    std::uint32_t* row = dc.surface->row(y);
    for (int x = a; x < b; x++) {
      bool transparent = false;
      std::uint32_t p = brushPixel(dc, br, x, y, &transparent);
      if (!transparent) row[x] = rop2Apply(rop2, p, row[x]);
    }
  });
}

// floor and ceiling of n / d for d > 0.
std::int64_t floorDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
std::int64_t ceilDiv(std::int64_t n, std::int64_t d) { return n >= 0 ? (n + d - 1) / d : -((-n) / d); }

// The same rule in floating point, every edge tested on every row: for
// coordinates too large for the exact stepping below.
void fillPolygonFar(Dc& dc, const POINT* pts, std::size_t n, bool winding, std::uint32_t color, int rop2,
                    const Brush* brush) {
  int ymin = pts[0].y, ymax = pts[0].y;
  for (std::size_t i = 0; i < n; i++) ymin = std::min<int>(ymin, pts[i].y), ymax = std::max<int>(ymax, pts[i].y);
  ymin = std::max<int>(ymin, dc.clipBox.top);
  ymax = std::min<int>(ymax, dc.clipBox.bottom);
  std::vector<std::pair<double, int>> xs;
  for (int y = ymin; y < ymax; y++) {
    const double cy = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < n; i++) {
      const POINT& p = pts[i];
      const POINT& q = pts[i + 1 == n ? 0 : i + 1];
      if (p.y == q.y) continue;
      const bool up = p.y < q.y;
      const double y0 = up ? p.y : q.y, y1 = up ? q.y : p.y;
      if (cy < y0 || cy >= y1) continue;
      xs.emplace_back(p.x + (cy - p.y) * double(q.x - p.x) / double(q.y - p.y), up ? 1 : -1);
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); i++) {
      wind += xs[i].second;
      if (!(winding ? wind != 0 : i % 2 == 0)) continue;
      const double a = std::ceil(xs[i].first - 0.5), b = std::ceil(xs[i + 1].first - 0.5);
      const int ia = int(std::clamp(a, double(INT32_MIN / 2), double(INT32_MAX / 2)));
      const int ib = int(std::clamp(b, double(INT32_MIN / 2), double(INT32_MAX / 2)));
      if (brush) fillSpanBrush(dc, y, ia, ib, *brush, rop2);
      else fillSpan(dc, y, ia, ib, color, rop2);
    }
  }
}

#if defined(__SSE2__)
// Lanes [0, n) of four set, for n of 0 to 4.
alignas(16) constexpr std::uint32_t kLeadingLanes[5][4] = {
    {0, 0, 0, 0}, {~0u, 0, 0, 0}, {~0u, ~0u, 0, 0}, {~0u, ~0u, ~0u, 0}, {~0u, ~0u, ~0u, ~0u}};
#endif

// The pixels [x0, x1) of a row of an edge run; a span of at most four that
// has four pixels of the row from its start (x0 <= last) in one load and one
// store of four masked pixels (a pixel past the span keeps its value).
template <bool Xor>
inline void fillEdgeRow(std::uint32_t* row, std::int64_t x0, std::int64_t x1, std::int64_t last, std::uint32_t color) {
  const std::int64_t n = x1 - x0;
  if (n <= 0) return;
  if (n <= 4 && x0 <= last) {
    std::uint32_t* p = row + x0;
#if defined(__SSE2__)
    const __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(kLeadingLanes[n]));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i c = _mm_and_si128(m, _mm_set1_epi32(int(color)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                     Xor ? _mm_xor_si128(v, c) : _mm_or_si128(_mm_andnot_si128(m, v), c));
#else
    for (int k = 0; k < 4; k++) {
      const std::uint32_t m = 0u - std::uint32_t(k < n);
      if constexpr (Xor)
        p[k] ^= color & m;
      else
        p[k] = (p[k] & ~m) | (color & m);
    }
#endif
  } else if constexpr (Xor) {
    for (std::int64_t x = x0; x < x1; x++) row[x] ^= color;
  } else {
    std::fill(row + x0, row + x1, color);
  }
}

// One edge on to the next row: the remainder's borrow carries into the
// ceiling q, as fillPolygonDevice steps its edges.
inline void stepEdge(std::int64_t& q, std::int64_t& rem, std::int64_t qs, std::int64_t rs, std::int64_t d) {
  rem -= rs;
  const std::int64_t borrow = rem >> 63;
  q += qs - borrow;
  rem += d & borrow;
}

// Rows of a shape between two edges that are stepped row by row (the
// ceilings q of their crossings with remainders rem, as fillPolygonDevice
// keeps them): each of the rows from row down fills [min q, max q) clipped
// to [left, right) with the colour, copied or XORed.  A row of at most four
// pixels that has four pixels of the surface row from its start is done as
// four masked pixels (a pixel past the span keeps its value), so that the
// rows of a thin slanted line do not branch on their width.
template <bool Xor>
[[gnu::noinline]] void fillEdgeRun(std::uint32_t* row, int stride, std::int64_t left, std::int64_t right,
                                   std::uint32_t color, int rows, std::int64_t& q0, std::int64_t& rem0, std::int64_t qs0,
                                   std::int64_t rs0, std::int64_t d0, std::int64_t& q1, std::int64_t& rem1,
                                   std::int64_t qs1, std::int64_t rs1, std::int64_t d1) {
  std::int64_t a0 = q0, r0 = rem0, a1 = q1, r1 = rem1;
  const std::int64_t last = std::int64_t(stride) - 4;  // the last start with four pixels of the row
  for (int i = 0; i < rows; i++, row += stride) {
    const std::int64_t x0 = std::max(std::min(a0, a1), left), x1 = std::min(std::max(a0, a1), right);
    fillEdgeRow<Xor>(row, x0, x1, last, color);
    stepEdge(a0, r0, qs0, rs0, d0);
    stepEdge(a1, r1, qs1, rs1, d1);
  }
  q0 = a0, rem0 = r0, q1 = a1, rem1 = r1;
}

// The rows of a run between two edges with the same steps, lo's crossing
// never right of hi's (n of lo at most n of hi, and both grow alike, so
// their ceilings keep that order): as fillEdgeRun, with one set of steps
// and no ordering of the two ceilings on each row.
// Both out of line, so that their loops get the registers to themselves.
template <bool Xor>
[[gnu::noinline]] void fillParallelRun(std::uint32_t* row, int stride, std::int64_t left, std::int64_t right,
                                       std::uint32_t color, int rows, std::int64_t& qlo, std::int64_t& remlo,
                                       std::int64_t& qhi, std::int64_t& remhi, std::int64_t qs, std::int64_t rs,
                                       std::int64_t d) {
  std::int64_t a0 = qlo, r0 = remlo, a1 = qhi, r1 = remhi;
  const std::int64_t last = std::int64_t(stride) - 4;
  for (int i = 0; i < rows; i++, row += stride) {
    const std::int64_t x0 = std::max(a0, left), x1 = std::min(a1, right);
    fillEdgeRow<Xor>(row, x0, x1, last, color);
    stepEdge(a0, r0, qs, rs, d);
    stepEdge(a1, r1, qs, rs, d);
  }
  qlo = a0, remlo = r0, qhi = a1, remhi = r1;
}

void fillPolygonDevice(Dc& dc, const POINT* pts, std::size_t n, bool winding, std::uint32_t color, int rop2,
                       const Brush* brush) {
  if (n < 3) return;
  constexpr LONG kNear = LONG(1) << 28;  // the exact stepping's products stay below 2^60
  for (std::size_t i = 0; i < n; i++)
    if (pts[i].x > kNear || pts[i].x < -kNear || pts[i].y > kNear || pts[i].y < -kNear) {
      fillPolygonFar(dc, pts, n, winding, color, rop2, brush);
      return;
    }
  // A rectangle with sides along the axes (a wide pen's straight line, a
  // box): its rows [top, bottom) get the pixels [left, right), the same the
  // crossings below give, filled clip rectangle by clip rectangle.
  if (n == 4 && ((pts[0].x == pts[1].x && pts[1].y == pts[2].y && pts[2].x == pts[3].x && pts[3].y == pts[0].y) ||
                 (pts[0].y == pts[1].y && pts[1].x == pts[2].x && pts[2].y == pts[3].y && pts[3].x == pts[0].x))) {
    const int left = std::min<int>(pts[0].x, pts[2].x), right = std::max<int>(pts[0].x, pts[2].x);
    const int top = std::max<int>(std::min<int>(pts[0].y, pts[2].y), dc.clipBox.top);
    const int bottom = std::min<int>(std::max<int>(pts[0].y, pts[2].y), dc.clipBox.bottom);
    if (top >= bottom || left >= right) return;
    if (brush == nullptr && dc.surface && rop2 != R2_NOP) {
      const std::vector<RECT>& rects = dc.clipRects;
      for (std::size_t i = firstClipBelow(rects, top); i < rects.size(); i++) {
        const RECT& r = rects[i];
        if (r.top >= bottom) break;
        const int y0 = std::max<int>(top, r.top), y1 = std::min<int>(bottom, r.bottom);
        const int x0 = std::max<int>(left, r.left), x1 = std::min<int>(right, r.right);
        if (y0 >= y1 || x0 >= x1) continue;
        for (int y = y0; y < y1; y++) {
          std::uint32_t* row = dc.surface->row(y);
          if (rop2 == R2_COPYPEN)
            std::fill(row + x0, row + x1, color);
          else if (rop2 == R2_XORPEN)
            for (int x = x0; x < x1; x++) row[x] ^= color;
          else
            for (int x = x0; x < x1; x++) row[x] = rop2Apply(rop2, color, row[x]);
        }
      }
      return;
    }
    for (int y = top; y < bottom; y++) {
      if (brush) fillSpanBrush(dc, y, left, right, *brush, rop2);
      else fillSpan(dc, y, left, right, color, rop2);
    }
    return;
  }
  // A row y is filled from the crossings of its centre line y + 0.5 with
  // the edges: an edge from p to q (p.y != q.y) crosses it for the rows
  // [min y, max y) at x = p.x + (y + 0.5 - p.y) dx / dy, and a span runs
  // from ceil(x - 0.5) of one crossing to that of the next.  The ceiling is
  // kept exactly as a rational with a remainder and stepped row by row, so
  // that no row divides; the crossings of an edge are only worked out on
  // the rows it is active.
  struct Edge {
    std::int64_t n0, d;  // ceil(x - 0.5) = ceil(n / d) on row ylo, d > 0
    std::int64_t step;   // n grows by step each row
    std::int64_t q, rem, qs, rs;
    int ylo, yhi, dir;
  };
  constexpr std::size_t kInline = 16;
  Edge inline_edges[kInline];
  std::vector<Edge> heap_edges;
  Edge* edges = inline_edges;
  if (n > kInline) {
    heap_edges.resize(n);
    edges = heap_edges.data();
  }
  std::size_t count = 0;
  int ymin = pts[0].y, ymax = pts[0].y, xmin = pts[0].x, xmax = pts[0].x;
  for (std::size_t i = 0; i < n; i++) {
    const POINT& p = pts[i];
    const POINT& q = pts[i + 1 == n ? 0 : i + 1];
    ymin = std::min<int>(ymin, p.y), ymax = std::max<int>(ymax, p.y);
    xmin = std::min<int>(xmin, p.x), xmax = std::max<int>(xmax, p.x);
    if (p.y == q.y) continue;
    const bool up = p.y < q.y;
    const std::int64_t dx = std::int64_t(q.x) - p.x, dy = std::int64_t(q.y) - p.y;
    const int ylo = up ? p.y : q.y;
    // x - 0.5 = ((2 p.x - 1) dy + (2 y + 1 - 2 p.y) dx) / (2 dy)
    std::int64_t num = (2 * std::int64_t(p.x) - 1) * dy + (2 * std::int64_t(ylo) + 1 - 2 * std::int64_t(p.y)) * dx;
    std::int64_t den = 2 * dy, step = 2 * dx;
    if (den < 0) num = -num, den = -den, step = -step;
    edges[count++] = Edge{num, den, step, 0, 0, 0, 0, ylo, up ? q.y : p.y, up ? 1 : -1};
  }
  ymin = std::max<int>(ymin, dc.clipBox.top);
  ymax = std::min<int>(ymax, dc.clipBox.bottom);
  if (ymin >= ymax || count == 0) return;
  // Every span lies within [xmin, xmax): a shape beside the clip box leaves
  // no pixel.
  if (xmax <= dc.clipBox.left || xmin >= dc.clipBox.right) return;
  const bool direct = brush == nullptr && dc.surface && rop2 != R2_NOP;
  auto start = [](Edge& e, int y) {
    const std::int64_t num = e.n0 + e.step * (std::int64_t(y) - e.ylo);
    e.q = ceilDiv(num, e.d);
    e.rem = e.q * e.d - num;
    e.qs = floorDiv(e.step, e.d);
    e.rs = e.step - e.qs * e.d;
  };
  // On to the next row: n + step, its ceiling and remainder (a borrow of
  // the remainder carries into the ceiling, without a branch).
  auto advance = [](Edge& e) {
    e.rem -= e.rs;
    const std::int64_t borrow = e.rem >> 63;  // -1 when the remainder went below 0
    e.q += e.qs - borrow;
    e.rem += e.d & borrow;
  };
  auto span = [&](int y, std::int64_t a, std::int64_t b) {
    if (a >= b) return;
    if (direct) {
      // One colour: the row's pixels at once, clip rectangle by clip rectangle.
      std::uint32_t* row = dc.surface->row(y);
      const std::vector<RECT>& rects = dc.clipRects;
      // A clip of one rectangle (the rows are inside it) needs no search.
      for (std::size_t i = rects.size() == 1 ? 0 : firstClipBelow(rects, y); i < rects.size(); i++) {
        const RECT& r = rects[i];
        if (r.top > y) break;
        if (y >= r.bottom) continue;
        const std::int64_t x0 = std::max<std::int64_t>(a, r.left), x1 = std::min<std::int64_t>(b, r.right);
        if (x0 >= x1) continue;
        if (rop2 == R2_COPYPEN)
          std::fill(row + x0, row + x1, color);
        else if (rop2 == R2_XORPEN)
          for (std::int64_t x = x0; x < x1; x++) row[x] ^= color;
        else
          for (std::int64_t x = x0; x < x1; x++) row[x] = rop2Apply(rop2, color, row[x]);
      }
      return;
    }
    const int ia = int(std::clamp<std::int64_t>(a, INT32_MIN / 2, INT32_MAX / 2));
    const int ib = int(std::clamp<std::int64_t>(b, INT32_MIN / 2, INT32_MAX / 2));
    if (brush) fillSpanBrush(dc, y, ia, ib, *brush, rop2);
    else fillSpan(dc, y, ia, ib, color, rop2);
  };
  // A boundary that goes down once and up once (every convex shape, a wide
  // line's quad among them) meets each row's centre line exactly twice: on
  // an edge of the way down and on one of the way up, whatever the fill mode.
  int turns = 0;
  for (std::size_t i = 0; i < count; i++) turns += edges[i].dir != edges[i + 1 == count ? 0 : i + 1].dir;
  std::sort(edges, edges + count, [](const Edge& a, const Edge& b) { return a.ylo < b.ylo; });
  if (turns == 2) {
    Edge* inline_chain[2][kInline];
    std::vector<Edge*> heap_chain[2];
    Edge** chain[2] = {inline_chain[0], inline_chain[1]};
    if (count > kInline)
      for (int c = 0; c < 2; c++) heap_chain[c].resize(count), chain[c] = heap_chain[c].data();
    std::size_t len[2] = {0, 0};
    for (std::size_t i = 0; i < count; i++) {
      const int c = edges[i].dir > 0 ? 0 : 1;
      chain[c][len[c]++] = &edges[i];
    }
    // Each chain's edges follow one another down the rows.
    std::size_t at[2] = {0, 0};
    for (int c = 0; c < 2; c++) {
      while (at[c] < len[c] && chain[c][at[c]]->yhi <= ymin) at[c]++;
      if (at[c] < len[c]) start(*chain[c][at[c]], std::max(ymin, chain[c][at[c]]->ylo));
    }
    // The rows between two breaks of the chains (an edge ending on either)
    // are one run between the same two edges.  Under a clip of one
    // rectangle, one colour, copy or XOR, the run keeps both edges' state in
    // locals and fills each row straight into the surface: a wide line's
    // rows of two to four pixels each cost a few instructions and no branch
    // on their width.
    const std::vector<RECT>& rects = dc.clipRects;
    const bool plain = direct && rects.size() == 1 && (rop2 == R2_COPYPEN || rop2 == R2_XORPEN);
    auto run = [&](Edge& e0, Edge& e1, int y0, int y1) {
      if (!plain || y0 < rects[0].top || y1 > rects[0].bottom) {
        for (int y = y0; y < y1; y++) {
          span(y, std::min(e0.q, e1.q), std::max(e0.q, e1.q));
          advance(e0);
          advance(e1);
        }
        return;
      }
      std::uint32_t* row = dc.surface->row(y0);
      const int w = dc.surface->w;
      const LONG left = rects[0].left, right = rects[0].right;
      // Two edges with the same steps (the long sides of a wide line) keep
      // the same order and one set of steps for both.
      if (e0.qs == e1.qs && e0.rs == e1.rs && e0.d == e1.d) {
        const bool firstLeft = e0.q * e0.d - e0.rem <= e1.q * e1.d - e1.rem;
        Edge& lo = firstLeft ? e0 : e1;
        Edge& hi = firstLeft ? e1 : e0;
        if (rop2 == R2_XORPEN)
          fillParallelRun<true>(row, w, left, right, color, y1 - y0, lo.q, lo.rem, hi.q, hi.rem, e0.qs, e0.rs, e0.d);
        else
          fillParallelRun<false>(row, w, left, right, color, y1 - y0, lo.q, lo.rem, hi.q, hi.rem, e0.qs, e0.rs, e0.d);
        return;
      }
      if (rop2 == R2_XORPEN)
        fillEdgeRun<true>(row, w, left, right, color, y1 - y0, e0.q, e0.rem, e0.qs, e0.rs, e0.d, e1.q, e1.rem, e1.qs,
                          e1.rs, e1.d);
      else
        fillEdgeRun<false>(row, w, left, right, color, y1 - y0, e0.q, e0.rem, e0.qs, e0.rs, e0.d, e1.q, e1.rem, e1.qs,
                           e1.rs, e1.d);
    };
    int y = ymin;
    while (y < ymax) {
      for (int c = 0; c < 2; c++)
        if (at[c] < len[c] && chain[c][at[c]]->yhi <= y && ++at[c] < len[c]) start(*chain[c][at[c]], y);
      if (at[0] >= len[0] || at[1] >= len[1]) break;
      Edge& e0 = *chain[0][at[0]];
      Edge& e1 = *chain[1][at[1]];
      const int stop = std::min({ymax, e0.yhi, e1.yhi});
      const int top = std::max(e0.ylo, e1.ylo);
      if (y < top) {  // above the shape (its top row is ymin): rows left as they are
        y = std::min(top, stop);
        continue;
      }
      run(e0, e1, y, stop);
      y = stop;
    }
    return;
  }
  // Equal ceilings give empty spans between them whatever their order, so
  // ordering the crossings by their ceiling fills what ordering by x does.
  std::pair<std::int64_t, int> inline_xs[kInline];
  std::vector<std::pair<std::int64_t, int>> heap_xs;
  std::pair<std::int64_t, int>* xs = inline_xs;
  if (count > kInline) {
    heap_xs.resize(count);
    xs = heap_xs.data();
  }
  std::size_t next = 0;   // the first edge not yet started
  std::size_t first = 0;  // edges before it have ended (they are kept in start order)
  for (int y = ymin; y < ymax; y++) {
    while (next < count && edges[next].ylo <= y) start(edges[next++], y);
    while (first < next && edges[first].yhi <= y) first++;
    std::size_t k = 0;
    for (std::size_t i = first; i < next; i++) {
      Edge& e = edges[i];
      if (y >= e.yhi) continue;
      const std::pair<std::int64_t, int> c{e.q, e.dir};
      std::size_t j = k++;
      while (j > 0 && c < xs[j - 1]) {
        xs[j] = xs[j - 1];
        j--;
      }
      xs[j] = c;
      advance(e);
    }
    int wind = 0;
    for (std::size_t i = 0; i + 1 < k; i++) {
      wind += xs[i].second;
      const bool inside = winding ? wind != 0 : (i % 2 == 0);
      if (inside) span(y, xs[i].first, xs[i + 1].first);
    }
  }
}

void fillPolygonDevice(Dc& dc, const std::vector<POINT>& pts, bool winding, std::uint32_t color, int rop2,
                       const Brush* brush) {
  fillPolygonDevice(dc, pts.data(), pts.size(), winding, color, rop2, brush);
}

// A shape given as one inclusive span per row; the pen draws its boundary
// (pixels with an outside neighbour) and the brush fills the rest.
struct RowSpan {
  int x0, x1;   // inclusive; x0 > x1 for an empty row
};

bool spanHas(const std::vector<RowSpan>& rows, int i, int x) {
  if (i < 0 || i >= int(rows.size())) return false;
  return x >= rows[i].x0 && x <= rows[i].x1;
}

void drawSpanShape(Dc& dc, int top, const std::vector<RowSpan>& rows, bool outline, bool fill,
                   const std::vector<bool>* keepPixel = nullptr, int left = 0, int width = 0) {
  Pen pen = currentPen(dc);
  Brush br = currentBrush(dc);
  bool drawPen = outline && pen.style != PS_NULL;
  std::uint32_t pc = surfColor(dc, pen.color);
  int rop = dc.st.rop2;
  auto keep = [&](int x, int i) {
    if (!keepPixel) return true;
    if (x < left || x >= left + width) return false;
    return bool((*keepPixel)[std::size_t(i) * width + (x - left)]);
  };
  // Only the part inside the clip box is visited, so that a shape far
  // larger than the surface costs what its visible part does.
  for (int i = 0; i < int(rows.size()); i++) {
    int y = top + i;
    if (y < dc.clipBox.top || y >= dc.clipBox.bottom) continue;
    const RowSpan& s = rows[i];
    const int lo = std::max<int>(s.x0, dc.clipBox.left), hi = std::min<int>(s.x1, dc.clipBox.right - 1);
    int runStart = INT32_MIN;
    for (int x = lo; x <= hi + 1 && lo <= hi; x++) {
      bool in = x <= hi;
      bool edge = in && (x == s.x0 || x == s.x1 || !spanHas(rows, i - 1, x) || !spanHas(rows, i + 1, x));
      bool fillHere = in && fill && !(drawPen && edge) && keep(x, i);
      if (fillHere && runStart == INT32_MIN) runStart = x;
      if (!fillHere && runStart != INT32_MIN) {
        if (!keepPixel) fillSpanBrush(dc, y, runStart, x, br, rop);
        else for (int k = runStart; k < x; k++) fillSpanBrush(dc, y, k, k + 1, br, rop);
        runStart = INT32_MIN;
      }
      if (drawPen && edge && (!keepPixel || keep(x, i))) putPixel(dc, x, y, pc, rop);
    }
  }
}

struct EllipseGeo {
  double cx, cy, a, b;
};

EllipseGeo ellipseGeo(POINT p, POINT q) {
  int l = std::min(p.x, q.x), r = std::max(p.x, q.x), t = std::min(p.y, q.y), b = std::max(p.y, q.y);
  return EllipseGeo{(l + r - 1) / 2.0, (t + b - 1) / 2.0, (r - 1 - l) / 2.0 + 0.5, (b - 1 - t) / 2.0 + 0.5};
}

std::vector<RowSpan> ellipseRows(const EllipseGeo& g, int top, int n) {
  std::vector<RowSpan> rows;
  for (int i = 0; i < n; i++) {
    double dy = (top + i) - g.cy;
    double f = 1.0 - (dy * dy) / (g.b * g.b);
    if (f < 0) {
      rows.push_back(RowSpan{1, 0});
      continue;
    }
    double half = g.a * std::sqrt(f);
    rows.push_back(RowSpan{int(std::ceil(g.cx - half - 1e-9)), int(std::floor(g.cx + half + 1e-9))});
  }
  return rows;
}

double angleOf(const EllipseGeo& g, double x, double y) { return std::atan2(-(y - g.cy), x - g.cx); }

bool angleBetween(double t, double s, double e) {
  auto norm = [](double v) { return std::fmod(std::fmod(v, 2 * kPi) + 2 * kPi, 2 * kPi); };
  double span = norm(e - s);
  if (span == 0) return true;
  return norm(t - s) <= span;
}

enum class ArcKind { Arc, Chord, Pie };

// The rows [*first, *first + *count) of a shape's rows [top, top + n) that
// can touch the clip box: those inside it and one on each side (their spans
// tell the boundary pixels of the rows inside).
void visibleRows(const Dc& d, int top, int n, int* first, int* count) {
  const long long a = std::max<long long>(top, static_cast<long long>(d.clipBox.top) - 1);
  const long long b = std::min<long long>(static_cast<long long>(top) + n, static_cast<long long>(d.clipBox.bottom) + 1);
  *first = static_cast<int>(a);
  *count = b > a ? static_cast<int>(b - a) : 0;
}

bool arcShape(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind) {
  Dc* d = dcOf(hdc);
  if (!d) return FALSE;
  MW_META(d, arcShape(to, l, t, r, b, xs, ys, xe, ye, kind));
  POINT p = toDevice(*d, l, t), q = toDevice(*d, r, b);
  POINT s = toDevice(*d, xs, ys), e = toDevice(*d, xe, ye);
  EllipseGeo g = ellipseGeo(p, q);
  int top = std::min(p.y, q.y), n = std::abs(q.y - p.y);
  int left = std::min(p.x, q.x), width = std::abs(q.x - p.x);
  if (n <= 0 || width <= 0) return TRUE;
  double as = angleOf(g, s.x, s.y), ae = angleOf(g, e.x, e.y);
  // The rows and columns computed are those the clip box can show.
  const int fullTop = top;
  visibleRows(*d, fullTop, n, &top, &n);
  const int fullLeft = left;
  left = std::max<int>(fullLeft, d->clipBox.left);
  width = std::min<int>(fullLeft + width, d->clipBox.right) - left;
  if (n <= 0 || width <= 0) return TRUE;
  std::vector<RowSpan> rows = ellipseRows(g, top, n);
  std::vector<bool> keep(std::size_t(n) * width, false);
  double chordA = 0, chordB = 0, chordC = 0;
  POINT ps{LONG(std::lround(g.cx + g.a * std::cos(as))), LONG(std::lround(g.cy - g.b * std::sin(as)))};
  POINT pe{LONG(std::lround(g.cx + g.a * std::cos(ae))), LONG(std::lround(g.cy - g.b * std::sin(ae)))};
  if (kind == ArcKind::Chord) {
    chordA = pe.y - ps.y;
    chordB = ps.x - pe.x;
    chordC = -(chordA * ps.x + chordB * ps.y);
  }
  double midAngle = as + std::fmod(std::fmod(ae - as, 2 * kPi) + 2 * kPi, 2 * kPi) / 2;
  double midSide = chordA * (g.cx + std::cos(midAngle)) + chordB * (g.cy - std::sin(midAngle)) + chordC;
  for (int i = 0; i < n; i++)
    for (int x = std::max(rows[i].x0, left); x <= std::min(rows[i].x1, left + width - 1); x++) {
      bool in = kind == ArcKind::Chord
                    ? (chordA * x + chordB * (top + i) + chordC) * midSide >= 0
                    : angleBetween(angleOf(g, x, top + i), as, ae);
      keep[std::size_t(i) * width + (x - left)] = in;
    }
  drawSpanShape(*d, top, rows, true, kind != ArcKind::Arc, &keep, left, width);
  if (kind == ArcKind::Arc) return TRUE;
  int styleCounter = 0;
  POINT c{LONG(std::lround(g.cx)), LONG(std::lround(g.cy))};
  if (kind == ArcKind::Pie) {
    lineDevice(*d, c, ps, styleCounter);
    lineDevice(*d, pe, c, styleCounter);
  } else {
    lineDevice(*d, pe, ps, styleCounter);
  }
  return TRUE;
}

struct PenStyleState {
  int counter = 0;
};

PenStyleState& styleState() {
  static PenStyleState s;
  return s;
}

}  // namespace

// ---- primitives shared with the text and window code -------------------

std::uint32_t toPixel(COLORREF c) {
  return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

COLORREF toColorref(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

std::uint32_t rop2Apply(int rop2, std::uint32_t P, std::uint32_t D) {
  switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(P | D) & kMask;
    case R2_MASKNOTPEN: return ~P & D & kMask;
    case R2_NOTCOPYPEN: return ~P & kMask;
    case R2_MASKPENNOT: return P & ~D & kMask;
    case R2_NOT: return ~D & kMask;
    case R2_XORPEN: return P ^ D;
    case R2_NOTMASKPEN: return ~(P & D) & kMask;
    case R2_MASKPEN: return P & D;
    case R2_NOTXORPEN: return ~(P ^ D) & kMask;
    case R2_NOP: return D;
    case R2_MERGENOTPEN: return (~P | D) & kMask;
    case R2_MERGEPENNOT: return (P | ~D) & kMask;
    case R2_MERGEPEN: return P | D;
    case R2_WHITE: return kMask;
    default: return P;
  }
}

void fillSpan(Dc& dc, int y, int x0, int x1, std::uint32_t color, int rop2) {
  if (!dc.surface || y < dc.clipBox.top || y >= dc.clipBox.bottom) return;
  std::uint32_t* row = dc.surface->row(y);
  forClipRow(dc, y, x0, x1, [&](int a, int b) {
    if (rop2 == R2_COPYPEN) std::fill(row + a, row + b, color);
    else if (rop2 == R2_NOP) return;
    else for (int x = a; x < b; x++) row[x] = rop2Apply(rop2, color, row[x]);
  });
}

void putPixel(Dc& dc, int x, int y, std::uint32_t color, int rop2) {
  if (!dc.surface || clipped(dc, x, y)) return;
  std::uint32_t& p = dc.surface->row(y)[x];
  p = rop2 == R2_COPYPEN ? color : rop2Apply(rop2, color, p);
}

std::uint32_t brushPixel(const Dc& dc, const Brush& br, int x, int y, bool* transparent) {
  *transparent = false;
  int bx = x - dc.origin.x - dc.st.brushOrg.x, by = y - dc.origin.y - dc.st.brushOrg.y;
  switch (br.style) {
    case BS_SOLID: return surfColor(dc, br.color);
    case BS_HATCHED:
      if (hatchBit(br.hatch, bx, by)) return surfColor(dc, br.color);
      if (dc.st.bkMode != OPAQUE) *transparent = true;
      return surfColor(dc, dc.st.bkColor);
    case BS_PATTERN: {
      std::uint32_t p = br.pattern->row(by & 7)[bx & 7];
      if (br.pattern->mono) return surfColor(dc, p ? dc.st.bkColor : dc.st.textColor);
      return dc.surface && dc.surface->mono ? monoOf(p) : p;
    }
    default: *transparent = true; return 0;
  }
}

namespace {

// The pixels of r inside the clip, each set to op(pixel), clip rectangle by
// clip rectangle; a one-pixel column walked one address step a pixel.
template <typename Op>
void fillRectSolid(Dc& dc, const RECT& r, Op op) {
  const std::vector<RECT>& rects = dc.clipRects;
  const std::size_t stride = std::size_t(dc.surface->w);
  for (std::size_t i = firstClipBelow(rects, r.top); i < rects.size(); i++) {
    const RECT& k = rects[i];
    if (k.top >= r.bottom) break;
    const int x0 = std::max(r.left, k.left), x1 = std::min(r.right, k.right);
    const int y0 = std::max(r.top, k.top), y1 = std::min(r.bottom, k.bottom);
    if (x0 >= x1 || y0 >= y1) continue;
    std::uint32_t* row = dc.surface->row(y0) + x0;
    const int n = x1 - x0;
    if (n == 1) {
      for (int y = y0; y < y1; y++, row += stride) *row = op(*row);
    } else {
      for (int y = y0; y < y1; y++, row += stride)
        for (int x = 0; x < n; x++) row[x] = op(row[x]);
    }
  }
}

// The pixels of r, each set to op(pixel), where r lies inside one clip
// rectangle (no clipping left to do).
template <typename Op>
void fillRectUnclipped(Dc& dc, const RECT& r, Op op) {
  const std::size_t stride = std::size_t(dc.surface->w);
  std::uint32_t* row = dc.surface->row(r.top) + r.left;
  const int n = r.right - r.left;
  if (n == 1) {
    for (int y = r.top; y < r.bottom; y++, row += stride) *row = op(*row);
  } else {
    for (int y = r.top; y < r.bottom; y++, row += stride)
      for (int x = 0; x < n; x++) row[x] = op(row[x]);
  }
}

// Whether one clip rectangle of the DC holds all of r (the first one below
// its top, since the clip rectangles are in bands from the top down).
bool inOneClip(const Dc& dc, const RECT& r) {
  const std::vector<RECT>& clips = dc.clipRects;
  const std::size_t k = firstClipBelow(clips, r.top);
  return k < clips.size() && clips[k].left <= r.left && clips[k].top <= r.top && clips[k].right >= r.right &&
         clips[k].bottom >= r.bottom;
}

// The non-empty ones of `count` rectangles filled with colour c under rop2
// (the DC has a surface), the raster operation chosen once, not a pixel.
// When one clip rectangle holds them all (a small shape in a window), they
// are filled without clipping each.
void fillRectsSolid(Dc& dc, const RECT* rects, int count, std::uint32_t c, int rop2) {
  RECT all{0, 0, 0, 0};
  bool any = false;
  for (int i = 0; i < count; i++) {
    const RECT& r = rects[i];
    if (r.left >= r.right || r.top >= r.bottom) continue;
    all = any ? RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                     std::max(all.bottom, r.bottom)}
              : r;
    any = true;
  }
  if (!any) return;
  const bool inOne = inOneClip(dc, all);
  auto each = [&](auto op) {
    for (int i = 0; i < count; i++) {
      const RECT& r = rects[i];
      if (r.left >= r.right || r.top >= r.bottom) continue;
      if (inOne) fillRectUnclipped(dc, r, op);
      else fillRectSolid(dc, r, op);
    }
  };
  switch (rop2) {
    case R2_NOP: return;
    case R2_COPYPEN: each([c](std::uint32_t) { return c; }); return;
    case R2_XORPEN: each([c](std::uint32_t D) { return c ^ D; }); return;
    case R2_NOT: each([](std::uint32_t D) { return ~D & kMask; }); return;
    case R2_NOTXORPEN: each([c](std::uint32_t D) { return ~(c ^ D) & kMask; }); return;
    default: each([c, rop2](std::uint32_t D) { return rop2Apply(rop2, c, D); }); return;
  }
}

// The n pixels from p mixed with c by exclusive-or, four at a time (one
// vector operation) while four are left.
void xorRow(std::uint32_t* p, int n, std::uint32_t c) {
  int x = 0;
  for (; x + 4 <= n; x += 4) {
    p[x] ^= c;
    p[x + 1] ^= c;
    p[x + 2] ^= c;
    p[x + 3] ^= c;
  }
  for (; x < n; x++) p[x] ^= c;
}

// A one-pixel frame whose outer edges are o (not empty), in colour c under
// rop2 (exclusive-or or copy; the DC has a surface), where one clip
// rectangle holds it: its top row, its bottom row, and its two side columns
// between them, walked together, each pixel once (the pixels of the
// frame's four bands); true as well for a frame wholly outside the clip's
// bounds (nothing to draw); false, drawing nothing, otherwise.
bool frameInOneClip(Dc& dc, const RECT& o, std::uint32_t c, int rop2) {
  const RECT& box = dc.clipBox;
  if (o.right <= box.left || o.left >= box.right || o.bottom <= box.top || o.top >= box.bottom) return true;
  if (rop2 != R2_XORPEN && rop2 != R2_COPYPEN) return false;
  if (!inOneClip(dc, o)) return false;
  const std::size_t stride = std::size_t(dc.surface->w);
  const int n = o.right - o.left, rows = o.bottom - o.top;
  std::uint32_t* top = dc.surface->row(o.top) + o.left;
  std::uint32_t* bottom = top + std::size_t(rows - 1) * stride;
  std::uint32_t* side = top + stride;
  const std::size_t across = std::size_t(n - 1);
  if (rop2 == R2_XORPEN) {
    xorRow(top, n, c);
    if (rows < 2) return true;
    xorRow(bottom, n, c);
    if (n == 1) {
      for (int y = 2; y < rows; y++, side += stride) *side ^= c;
    } else {
      for (int y = 2; y < rows; y++, side += stride) side[0] ^= c, side[across] ^= c;
    }
  } else {
    std::fill(top, top + n, c);
    if (rows < 2) return true;
    std::fill(bottom, bottom + n, c);
    for (int y = 2; y < rows; y++, side += stride) side[0] = c, side[across] = c;
  }
  return true;
}

}  // namespace

void fillRectRop(Dc& dc, RECT r, const Brush& br, int rop2) {
  // A hollow brush or an empty width paints nothing.
  if (br.style == BS_NULL || r.left >= r.right) return;
  if (br.style == BS_SOLID && dc.surface) {
    // One colour, clip rectangle by clip rectangle (each pixel once, as the
    // clip rectangles do not overlap).
    fillRectsSolid(dc, &r, 1, surfColor(dc, br.color), rop2);
    return;
  }
  r.top = std::max(r.top, dc.clipBox.top);
  r.bottom = std::min(r.bottom, dc.clipBox.bottom);
  for (int y = r.top; y < r.bottom; y++) fillSpanBrush(dc, y, r.left, r.right, br, rop2);
}

void fillRectPat(Dc& dc, RECT r, DWORD rop) {
  BYTE code = BYTE(rop >> 16);
  Brush br = currentBrush(dc);
  if (code == 0xF0) {
    fillRectRop(dc, r, br, R2_COPYPEN);
    return;
  }
  r.top = std::max(r.top, dc.clipBox.top);
  r.bottom = std::min(r.bottom, dc.clipBox.bottom);
  bool usesPat = ropUsesPattern(code);
  for (int y = r.top; y < r.bottom; y++) {
    std::uint32_t* row = dc.surface->row(y);
    forClipRow(dc, y, r.left, r.right, [&](int a, int b) {
      for (int x = a; x < b; x++) {
        bool transparent = false;
        std::uint32_t p = usesPat ? brushPixel(dc, br, x, y, &transparent) : 0;
        if (!transparent) row[x] = rop3Apply(code, p, 0, row[x]);
      }
    });
  }
}

}  // namespace mw

using namespace mw;

// ---- lines -------------------------------------------------------------

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, MoveToEx(to, x, y, nullptr));
  if (old) *old = d->st.pos;
  d->st.pos = POINT{x, y};
  styleState().counter = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* p) {
  Dc* d = dcOf(dc);
  if (!d || !p) return FALSE;
  *p = d->st.pos;
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, LineTo(to, x, y));
  POINT a = toDevice(*d, d->st.pos.x, d->st.pos.y), b = toDevice(*d, x, y);
  lineDevice(*d, a, b, styleState().counter);
  d->st.pos = POINT{x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
  Dc* d = dcOf(dc);
  if (!d || !pts || count < 2) return FALSE;
  std::vector<POINT> v;
  if (d->meta) v.assign(pts, pts + count);
  MW_META(d, Polyline(to, v.data(), count));
  int counter = 0;
  for (int i = 0; i + 1 < count; i++)
    lineDevice(*d, toDevice(*d, pts[i].x, pts[i].y), toDevice(*d, pts[i + 1].x, pts[i + 1].y), counter);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* pts, int count) {
  Dc* d = dcOf(dc);
  if (!d || !pts || count < 2) return FALSE;
  std::vector<POINT> v;
  if (d->meta) v.assign(pts, pts + count);
  MW_META(d, Polygon(to, v.data(), count));
  std::vector<POINT> dev;
  for (int i = 0; i < count; i++) dev.push_back(toDevice(*d, pts[i].x, pts[i].y));
  Brush br = currentBrush(*d);
  fillPolygonDevice(*d, dev, d->st.polyFill == WINDING, 0, d->st.rop2, &br);
  int counter = 0;
  for (int i = 0; i < count; i++) lineDevice(*d, dev[i], dev[(i + 1) % count], counter);
  return TRUE;
}

// ---- rectangles and ellipses -------------------------------------------

BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, Rectangle(to, l, t, r, b));
  POINT p = toDevice(*d, l, t), q = toDevice(*d, r, b);
  int L = std::min(p.x, q.x), R = std::max(p.x, q.x), T = std::min(p.y, q.y), B = std::max(p.y, q.y);
  if (R - L < 1 || B - T < 1) return TRUE;
  static const Pen kDefaultPen{PS_SOLID, 1, 0};
  static const Brush kHollow = [] {
    Brush n;
    n.style = BS_NULL;
    return n;
  }();
  // The selected pen and brush (currentPen's and currentBrush's), not copied.
  const Pen* selectedPen = penOf(d->st.pen);
  const Brush* selectedBrush = brushOf(d->st.brush);
  const Pen& pen = selectedPen ? *selectedPen : kDefaultPen;
  const Brush& br = selectedBrush ? *selectedBrush : kHollow;
  int rop = d->st.rop2;
  if (pen.style == PS_NULL) {
    fillRectRop(*d, RECT{L, T, R - 1, B - 1}, br, rop);
    return TRUE;
  }
  // A one-pixel outline with a hollow brush (outlines and moving images) in
  // one clip rectangle, or outside the clip: its frame alone, as below but
  // without the empty fill and the bands.
  const bool outline = pen.style == PS_SOLID && pen.width <= 1 && br.style == BS_NULL && d->surface;
  if (outline && frameInOneClip(*d, RECT{L, T, R, B}, surfColor(*d, pen.color), rop)) return TRUE;
  int w = pen.style == PS_INSIDEFRAME || pen.width <= 1 ? 1 : pen.width;
  int in = pen.style == PS_INSIDEFRAME ? std::max(1, pen.width) : w;
  RECT outer = pen.style == PS_INSIDEFRAME ? RECT{L, T, R, B}
                                           : RECT{L - (w - 1) / 2, T - (w - 1) / 2, R + w / 2, B + w / 2};
  RECT inner{outer.left + in, outer.top + in, outer.right - in, outer.bottom - in};
  fillRectRop(*d, inner, br, rop);
  if (pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) {
    int counter = 0;
    POINT c[5] = {{L, T}, {R - 1, T}, {R - 1, B - 1}, {L, B - 1}, {L, T}};
    for (int i = 0; i < 4; i++) lineDevice(*d, c[i], c[i + 1], counter);
    return TRUE;
  }
  RECT bands[4] = {{outer.left, outer.top, outer.right, std::min(inner.top, outer.bottom)},
                   {outer.left, std::max(inner.bottom, inner.top), outer.right, outer.bottom},
                   {outer.left, inner.top, std::min(inner.left, outer.right), inner.bottom},
                   {std::max(inner.right, inner.left), inner.top, outer.right, inner.bottom}};
  if (d->surface) {
    // The frame's four bands in the pen's colour, as solid fills with the
    // colour and raster operation worked out once; a one-pixel frame in
    // one clip rectangle (a small outline in a window) drawn directly, and
    // one outside the clip not at all.
    const std::uint32_t color = surfColor(*d, pen.color);
    if (w == 1 && in == 1 && frameInOneClip(*d, outer, color, rop)) return TRUE;
    fillRectsSolid(*d, bands, 4, color, rop);
    return TRUE;
  }
  Brush penBrush;
  penBrush.color = pen.color;
  for (RECT& band : bands)
    if (band.bottom > band.top && band.right > band.left) fillRectRop(*d, band, penBrush, rop);
  return TRUE;
}

BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, Ellipse(to, l, t, r, b));
  POINT p = toDevice(*d, l, t), q = toDevice(*d, r, b);
  int top = std::min(p.y, q.y), n = std::abs(q.y - p.y);
  if (n <= 0 || p.x == q.x) return TRUE;
  EllipseGeo g = ellipseGeo(p, q);
  visibleRows(*d, top, n, &top, &n);
  if (n > 0) drawSpanShape(*d, top, ellipseRows(g, top, n), true, true);
  return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Arc);
}

BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Chord);
}

BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(dc, l, t, r, b, xs, ys, xe, ye, ArcKind::Pie);
}

BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, RoundRect(to, l, t, r, b, w, h));
  POINT p = toDevice(*d, l, t), q = toDevice(*d, r, b);
  int L = std::min(p.x, q.x), R = std::max(p.x, q.x), T = std::min(p.y, q.y), B = std::max(p.y, q.y);
  int ew = std::min(scaleX(*d, std::abs(w)), R - L), eh = std::min(scaleY(*d, std::abs(h)), B - T);
  if (R - L < 1 || B - T < 1) return TRUE;
  EllipseGeo g = ellipseGeo(POINT{L, T}, POINT{L + ew, T + eh});
  std::vector<RowSpan> rows;
  for (int y = T; y < B - 1 + 1 && y < B; y++) {
    int ey = y < T + eh / 2 ? y : (y >= B - 1 - eh / 2 ? y - (B - T - eh) : -1);
    int inset = 0;
    if (ey >= 0 && eh > 0) {
      auto er = ellipseRows(g, ey, 1)[0];
      inset = er.x0 <= er.x1 ? er.x0 - L : ew / 2;
    }
    rows.push_back(RowSpan{L + inset, R - 2 - inset});
  }
  rows.pop_back();
  drawSpanShape(*d, T, rows, true, true);
  return TRUE;
}

// ---- brush fills -------------------------------------------------------

namespace {

HBRUSH resolveBrush(HBRUSH br) {
  auto v = reinterpret_cast<std::uintptr_t>(br);
  if (v > 0 && v <= std::uintptr_t(MW_SYS_COLOR_COUNT)) return GetSysColorBrush(int(v) - 1);
  return br;
}

RECT deviceBox(Dc& d, const RECT* rc) {
  POINT p = toDevice(d, rc->left, rc->top), q = toDevice(d, rc->right, rc->bottom);
  return RECT{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

}  // namespace

int FillRect(HDC dc, const RECT* rc, HBRUSH brush) {
  Dc* d = dcOf(dc);
  Brush* b = brushOf(resolveBrush(brush));
  if (!d || !rc || !b) return 0;
  const RECT box = *rc;
  HGDIOBJ copy = d->meta ? metaKeep(*d, resolveBrush(brush)) : nullptr;
  MW_META(d, FillRect(to, &box, static_cast<HBRUSH>(copy)));
  fillRectRop(*d, deviceBox(*d, rc), *b, R2_COPYPEN);
  return 1;
}

int FrameRect(HDC dc, const RECT* rc, HBRUSH brush) {
  Dc* d = dcOf(dc);
  Brush* b = brushOf(resolveBrush(brush));
  if (!d || !rc || !b) return 0;
  const RECT box = *rc;
  HGDIOBJ copy = d->meta ? metaKeep(*d, resolveBrush(brush)) : nullptr;
  MW_META(d, FrameRect(to, &box, static_cast<HBRUSH>(copy)));
  RECT r = deviceBox(*d, rc);
  if (r.right <= r.left || r.bottom <= r.top) return 1;
  RECT bands[4] = {{r.left, r.top, r.right, r.top + 1},
                   {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                   {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (RECT& band : bands)
    if (band.bottom > band.top) fillRectRop(*d, band, *b, R2_COPYPEN);
  return 1;
}

BOOL InvertRect(HDC dc, const RECT* rc) {
  Dc* d = dcOf(dc);
  if (!d || !rc) return FALSE;
  const RECT box = *rc;
  MW_META(d, InvertRect(to, &box));
  fillRectPat(*d, deviceBox(*d, rc), DSTINVERT);
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rc) {
  Dc* d = dcOf(dc);
  if (!d || !rc) return FALSE;
  const RECT box = *rc;
  MW_META(d, DrawFocusRect(to, &box));
  RECT r = deviceBox(*d, rc);
  for (int x = r.left; x < r.right; x += 2) {
    putPixel(*d, x, r.top, kMask, R2_XORPEN);
    if (r.bottom - 1 > r.top) putPixel(*d, x, r.bottom - 1, kMask, R2_XORPEN);
  }
  for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
    putPixel(*d, r.left, y, kMask, R2_XORPEN);
    if (r.right - 1 > r.left) putPixel(*d, r.right - 1, y, kMask, R2_XORPEN);
  }
  return TRUE;
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  Dc* d = dcOf(dc);
  Rgn* g = rgnOf(rgn);
  Brush* b = brushOf(resolveBrush(brush));
  if (!d || !g || !b) return FALSE;
  HGDIOBJ area = d->meta ? metaKeep(*d, rgn) : nullptr;
  HGDIOBJ copy = d->meta ? metaKeep(*d, resolveBrush(brush)) : nullptr;
  MW_META(d, FillRgn(to, static_cast<HRGN>(area), static_cast<HBRUSH>(copy)));
  for (RECT r : g->rects()) {
    r = deviceBox(*d, &r);
    fillRectRop(*d, r, *b, R2_COPYPEN);
  }
  return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
  Dc* d = dcOf(dc);
  return d && FillRgn(dc, rgn, d->st.brush);
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  Dc* d = dcOf(dc);
  Rgn* g = rgnOf(rgn);
  if (!d || !g) return FALSE;
  HGDIOBJ area = d->meta ? metaKeep(*d, rgn) : nullptr;
  MW_META(d, InvertRgn(to, static_cast<HRGN>(area)));
  for (RECT r : g->rects()) fillRectPat(*d, deviceBox(*d, &r), DSTINVERT);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  Rgn* g = rgnOf(rgn);
  if (!g) return FALSE;
  Rgn inner = *g;
  for (int dx : {-w, w}) {
    Rgn s = *g;
    s.offset(dx, 0);
    inner = Rgn::combine(inner, s, RGN_AND);
  }
  for (int dy : {-h, h}) {
    Rgn s = *g;
    s.offset(0, dy);
    inner = Rgn::combine(inner, s, RGN_AND);
  }
  Rgn frame = Rgn::combine(*g, inner, RGN_DIFF);
  HRGN tmp = CreateRectRgn(0, 0, 0, 0);
  *rgnOf(tmp) = frame;
  BOOL ok = FillRgn(dc, tmp, brush);
  DeleteObject(tmp);
  return ok;
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 3) return CreateRectRgn(0, 0, 0, 0);
  RECT box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
  for (int i = 0; i < count; i++) {
    box.left = std::min(box.left, pts[i].x);
    box.top = std::min(box.top, pts[i].y);
    box.right = std::max(box.right, pts[i].x);
    box.bottom = std::max(box.bottom, pts[i].y);
  }
  // Rasterise into a scratch surface, then collect the row spans.
  int w = box.right - box.left, h = box.bottom - box.top;
  std::vector<RECT> rows;
  if (w > 0 && h > 0) {
    Dc scratch;
    scratch.surface = std::make_shared<Surface>(w, h);
    scratch.vis = Rgn(RECT{0, 0, w, h});
    updateClip(scratch);
    std::vector<POINT> dev;
    for (int i = 0; i < count; i++) dev.push_back(POINT{pts[i].x - box.left, pts[i].y - box.top});
    fillPolygonDevice(scratch, dev, fillMode == WINDING, 1, R2_COPYPEN, nullptr);
    for (int y = 0; y < h; y++) {
      const std::uint32_t* row = scratch.surface->row(y);
      for (int x = 0; x < w;) {
        if (!row[x]) { x++; continue; }
        int s = x;
        while (x < w && row[x]) x++;
        rows.push_back(RECT{box.left + s, box.top + y, box.left + x, box.top + y + 1});
      }
    }
  }
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  *rgnOf(r) = Rgn::fromSpans(rows);
  return r;
}

// ---- pixels ------------------------------------------------------------

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Dc* d = dcOf(dc);
  if (!d) return CLR_INVALID;
  MW_META(d, SetPixel(to, x, y, color));
  POINT p = toDevice(*d, x, y);
  if (clipped(*d, p.x, p.y)) return CLR_INVALID;
  std::uint32_t c = surfColor(*d, color);
  d->surface->row(p.y)[p.x] = c;
  return toColorref(c);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = dcOf(dc);
  if (!d) return CLR_INVALID;
  POINT p = toDevice(*d, x, y);
  if (clipped(*d, p.x, p.y)) return CLR_INVALID;
  return toColorref(d->surface->row(p.y)[p.x]);
}

// ---- block transfers ---------------------------------------------------

BOOL PatBlt(HDC dc, int x, int y, int cx, int cy, DWORD rop) {
  Dc* d = dcOf(dc);
  if (!d) return FALSE;
  MW_META(d, PatBlt(to, x, y, cx, cy, rop));
  RECT rc{x, y, x + cx, y + cy};
  fillRectPat(*d, deviceBox(*d, &rc), rop);
  return TRUE;
}

namespace {

// Source pixel as the destination sees it (monochrome conversions).
struct SourceMap {
  bool srcMono, dstMono;
  std::uint32_t fg, bg, srcBk;
  std::uint32_t operator()(std::uint32_t s) const {
    if (srcMono && !dstMono) return s ? bg : fg;
    if (!srcMono && dstMono) return s == srcBk ? kMask : 0;
    return s;
  }
};

SourceMap sourceMap(const Dc& dst, const Dc* src) {
  SourceMap m{src && src->surface->mono, dst.surface->mono, toPixel(dst.st.textColor),
              toPixel(dst.st.bkColor), src ? toPixel(src->st.bkColor) : 0};
  return m;
}

// Plain copy between two surfaces: clip rectangle by clip rectangle, row by row.
void copyRows(Dc& dst, const RECT& dr, const Surface& from, int offX, int offY) {
  for (const RECT& k : dst.clipRects) {
    if (k.top >= dr.bottom) break;
    int x0 = std::max({dr.left, k.left, LONG(-offX)}), x1 = std::min({dr.right, k.right, LONG(from.w - offX)});
    int y0 = std::max({dr.top, k.top, LONG(-offY)}), y1 = std::min({dr.bottom, k.bottom, LONG(from.h - offY)});
    if (x0 >= x1) continue;
    for (int y = y0; y < y1; y++)
      std::memcpy(dst.surface->row(y) + x0, from.px.data() + std::size_t(y + offY) * from.w + (x0 + offX),
                  std::size_t(x1 - x0) * 4);
  }
}

bool transfer(Dc& dst, RECT dr, Dc* src, RECT sr, DWORD rop) {
  BYTE code = BYTE(rop >> 16);
  bool usesSrc = ropUsesSource(code);
  if (usesSrc && (!src || !src->surface)) return false;
  if (!usesSrc) {
    fillRectPat(dst, dr, rop);
    return true;
  }
  int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  if (!dw || !dh || !sw || !sh) return true;
  SourceMap map = sourceMap(dst, src);
  if (code == 0xCC && !map.srcMono && !map.dstMono && dw == sw && dh == sh && dw > 0 && dh > 0 &&
      src->surface != dst.surface) {
    copyRows(dst, dr, *src->surface, sr.left - dr.left, sr.top - dr.top);
    return true;
  }
  // Copy the source first so that overlapping transfers on one surface work.
  std::shared_ptr<Surface> from = src->surface;
  if (from == dst.surface) from = std::make_shared<Surface>(*from);
  Brush br = currentBrush(dst);
  bool usesPat = ropUsesPattern(code);
  bool plain = code == 0xCC && !map.srcMono && !map.dstMono && dw == sw && dh == sh && dw > 0 && dh > 0;
  int x0 = std::min(dr.left, dr.right), x1 = std::max(dr.left, dr.right);
  int y0 = std::max<int>(std::min(dr.top, dr.bottom), dst.clipBox.top);
  int y1 = std::min<int>(std::max(dr.top, dr.bottom), dst.clipBox.bottom);
  for (int y = y0; y < y1; y++) {
    int sy = sr.top + int((long long)(y - dr.top) * sh / dh);
    if (dh < 0) sy = sr.top + int((long long)(y - dr.top + 1) * sh / dh) - 1;
    if (sy < 0 || sy >= from->h) continue;
    const std::uint32_t* srow = from->row(sy);
    std::uint32_t* drow = dst.surface->row(y);
    forClipRow(dst, y, x0, x1, [&](int a, int b) {
      if (plain) {
        int sa = sr.left + (a - dr.left), sb = sa + (b - a);
        int ca = std::max(sa, 0), cb = std::min(sb, from->w);
        if (ca < cb) std::memcpy(drow + a + (ca - sa), srow + ca, std::size_t(cb - ca) * 4);
        return;
      }
      for (int x = a; x < b; x++) {
        int sx = sr.left + int((long long)(x - dr.left) * sw / dw);
        if (sx < 0 || sx >= from->w) continue;
        bool transparent = false;
        std::uint32_t p = usesPat ? brushPixel(dst, br, x, y, &transparent) : 0;
        drow[x] = rop3Apply(code, p, map(srow[sx]), drow[x]);
      }
    });
  }
  return true;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
  Dc* d = dcOf(dst);
  if (!d) return FALSE;
  Dc* s = src ? dcOf(src) : nullptr;
  // A metafile keeps the source's pixels as they are now.
  const MetaSource copy = d->meta && s ? metaSnapshot(*d, src, sx, sy, cx, cy) : MetaSource{};
  MW_META(d, copy.blit(to, x, y, cx, cy, rop));
  POINT p = toDevice(*d, x, y), q = toDevice(*d, x + cx, y + cy);
  RECT dr{p.x, p.y, q.x, q.y};
  RECT sr{sx, sy, sx + cx, sy + cy};
  if (s) {
    POINT a = toDevice(*s, sx, sy), b = toDevice(*s, sx + cx, sy + cy);
    sr = RECT{a.x, a.y, b.x, b.y};
  }
  return transfer(*d, dr, s, sr, rop);
}

namespace {

// Copies source column `sx` (device) to the sorted device columns `cols`
// over the device rows [top, bottom), sy the source row of top: what
// copyRows does for each column one by one, clip rectangle by clip
// rectangle and row by row.
void copyColumns(Dc& dst, const std::vector<int>& cols, int top, int bottom, const Surface& from, int sx,
                 int sy) {
  if (sx < 0 || sx >= from.w) return;
  const int offY = sy - top;
  for (const RECT& k : dst.clipRects) {
    if (k.top >= bottom) break;
    const int y0 = std::max({top, int(k.top), -offY}), y1 = std::min({bottom, int(k.bottom), from.h - offY});
    auto first = std::lower_bound(cols.begin(), cols.end(), int(k.left));
    auto last = std::lower_bound(first, cols.end(), int(k.right));
    if (first == last) continue;
    for (int y = y0; y < y1; y++) {
      std::uint32_t* row = dst.surface->row(y);
      const std::uint32_t p = from.px[std::size_t(y + offY) * from.w + sx];
      for (auto c = first; c != last; ++c) row[*c] = p;
    }
  }
}

}  // namespace

BOOL MwBitBltColumns(HDC dst, const int* xs, int count, int y, int cy, HDC src, int sx, int sy) {
  Dc* d = dcOf(dst);
  if (!d) return FALSE;
  if (count <= 0) return TRUE;
  Dc* s = src ? dcOf(src) : nullptr;
  const bool plain = s && s->surface && !d->meta && !s->surface->mono && !d->surface->mono &&
                     s->surface != d->surface && cy > 0;
  std::vector<int> cols;
  POINT a{}, b{};
  if (plain) {
    a = toDevice(*s, sx, sy);
    b = toDevice(*s, sx + 1, sy + cy);
  }
  const POINT first = toDevice(*d, xs[0], y), firstEnd = toDevice(*d, xs[0] + 1, y + cy);
  const int rows = firstEnd.y - first.y;
  // The row-by-row copy is BitBlt's plain copy: one pixel wide and as many
  // rows tall at both ends; any other column takes BitBlt itself.
  const bool same = plain && b.x - a.x == 1 && b.y - a.y == rows && rows > 0;
  for (int i = 0; i < count; i++) {
    const POINT p = toDevice(*d, xs[i], y), q = toDevice(*d, xs[i] + 1, y + cy);
    if (same && q.x - p.x == 1 && p.y == first.y && q.y == firstEnd.y)
      cols.push_back(p.x);
    else
      BitBlt(dst, xs[i], y, 1, cy, src, sx, sy, SRCCOPY);
  }
  if (cols.empty()) return TRUE;
  std::sort(cols.begin(), cols.end());
  copyColumns(*d, cols, first.y, firstEnd.y, *s->surface, a.x, a.y);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy,
                DWORD rop) {
  Dc* d = dcOf(dst);
  if (!d) return FALSE;
  Dc* s = src ? dcOf(src) : nullptr;
  const MetaSource copy = d->meta && s ? metaSnapshot(*d, src, sx, sy, scx, scy) : MetaSource{};
  MW_META(d, copy.stretch(to, x, y, cx, cy, scx, scy, rop));
  POINT p = toDevice(*d, x, y), q = toDevice(*d, x + cx, y + cy);
  RECT sr{sx, sy, sx + scx, sy + scy};
  if (s) {
    POINT a = toDevice(*s, sx, sy), b = toDevice(*s, sx + scx, sy + scy);
    sr = RECT{a.x, a.y, b.x, b.y};
  }
  return transfer(*d, RECT{p.x, p.y, q.x, q.y}, s, sr, rop);
}
