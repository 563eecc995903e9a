// The editors' display repainting a generated schematic on an H sheet
// (5,000 symbols of ten bodies in their eight orientations, 20,000 lines,
// 10,000 texts in the built-in face: 4,000 free, 3,000 on lines and 3,000 on
// symbols) whole in a 1600 x 1200 window at zoom levels 12 and 10, and one
// scroll step of the view (a line, down and up by turns), beside the
// baseline: the same primitives (every line, the symbols' bodies, every
// text) in the same view drawn straight through the window layer with
// plain pens and the built-in face, their device positions worked out
// beforehand.  The drawing is written and read back as the editor opens
// it.  "inked" counts the pixels (every second row and column) a paint left
// apart from the background.  Targets: a repaint within 2 times the
// baseline, a scroll step under a fifth of a repaint.  The built-in face's
// fonts come from the program directory of the build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "clrw/clr.h"
#include "ged_bench_env.h"
#include "gedw/dsp/gedd.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "giow/gio.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kViewX = 1600, kViewY = 1200;
constexpr int kSymbols = 5000;
constexpr int kBodies = 10;
constexpr int kLines = 20000;
constexpr int kFreeTexts = 4000, kLineTexts = 3000, kSymbolTexts = 3000;

// What the generator put where, in drawing units, for the baseline.
struct Segment {
  gio_point a, b;
  int width;
};
struct Label {
  gio_point at;
  std::string text;
};
struct Placed {
  std::vector<Segment> lines;
  std::vector<gio_point> symbols;  // lower-left corners, bodies 48 x 32
  std::vector<Label> texts;
};

// The display being painted, for the window's paint message.
ged_dsp_id painted = 0;
ged_catch_point* painting_point = nullptr;

LRESULT CALLBACK paint_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT && painted != 0 && painting_point != nullptr) {
    const ged_status status =
        ged_run_caught(*painting_point, [&] { ged_d_draw_process_paint_msg(painted, wparam); });
    if (status != GED_ST_NONE) std::fprintf(stderr, "painting failed: %s\n", ged_u_err_last_msg());
    return 0;
  }
  return DefWindowProc(window, message, wparam, lparam);
}

void add_line(gio_drawing_handle h, gio_record_type type, gio_point a, gio_point b, int width, Placed& placed) {
  const gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, a, b);
  gio_line_set_width(h, type, id, width);
  gio_rec_connect(h, type, id, false);
  placed.lines.push_back(Segment{a, b, width});
}

// A body drawn as a box open on the right with an arc and its name.
gio_record_id add_body(gio_drawing_handle h, int n) {
  const gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  const gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_size(h, symbol, {48, 32});
  Placed ignored;
  add_line(h, GIO_HLINE, {8, 8}, {40, 8}, 0, ignored);
  add_line(h, GIO_HLINE, {8, 24}, {40, 24}, 0, ignored);
  add_line(h, GIO_VLINE, {8, 8}, {8, 24}, 0, ignored);
  const gio_record_id arc = gio_rec_create(h, GIO_ARC);
  gio_arc_set_coordinates(h, arc, {40, 16}, 8, 270, 180);
  gio_arc_set_points(h, arc, {40, 8}, {40, 24});
  gio_rec_connect(h, GIO_ARC, arc, false);
  const std::string name = "gate" + std::to_string(n);
  const gio_record_id t =
      gio_text_create(h, GIO_TEXT, {10, 12}, 0, 1, 7, 1, 1, GIO_ATTR_SYMBOL_NAME, 0, "", name.c_str());
  gio_rec_connect(h, GIO_TEXT, t, false);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  return symbol;
}

// The schematic over the whole H sheet: symbols on a grid, an L of two lines
// in every cell between them, free texts beside them.
void generate(gio_drawing_handle h, Placed& placed) {
  gio_db_set_sheet_name(h, 'H');
  ged_size sheet{};
  gio_db_get_sheet_size(h, &sheet);
  const int columns = 100;
  const int rows = kSymbols / columns;
  const int dx = (sheet.width - 64) / columns, dy = (sheet.height - 64) / rows;
  for (int b = 0; b < kBodies; ++b) {
    const gio_record_id first = add_body(h, b);
    for (int i = 0; i < kSymbols / kBodies; ++i) {
      const int n = b * (kSymbols / kBodies) + i;
      const gio_record_id s = i == 0 ? first : gio_rec_create(h, GIO_SYMBOL);
      if (i != 0) gio_sym_set_graph_rec_id(h, s, gio_sym_get_graph_rec_id(h, first));
      const gio_point at{32 + (n % columns) * dx, 32 + (n / columns) * dy};
      gio_sym_set_loc(h, s, at);
      gio_sym_set_orientation(h, s, n % 8);
      gio_rec_connect_end(h, GIO_SYMBOL, s);
      placed.symbols.push_back(at);
      if (n < kSymbolTexts) {
        const std::string text = "u" + std::to_string(n);
        const gio_record_id t =
            gio_text_create(h, GIO_SYMTEXT, {0, 36}, 0, 1, 4, 1, 1, GIO_ATTR_FREE, 0, "", text.c_str());
        gio_rec_set_parent(h, GIO_SYMTEXT, t, GIO_SYMBOL, s);
        gio_rec_connect(h, GIO_SYMTEXT, t, false);
        placed.texts.push_back(Label{{at.x, at.y + 36}, text});
      }
    }
  }
  // Two wires per cell: 10,000 cells of the grid over the sheet.
  const int wire_columns = 125, wire_rows = kLines / 2 / wire_columns;
  const int wx = (sheet.width - 64) / wire_columns, wy = (sheet.height - 64) / wire_rows;
  for (int w = 0; w < kLines / 2; ++w) {
    const int x = 60 + (w % wire_columns) * wx, y = 20 + (w / wire_columns) * wy;
    add_line(h, GIO_HLINE, {x, y}, {x + 32, y}, w % 7 == 0 ? 1 : 0, placed);
    add_line(h, GIO_VLINE, {x + 32, y}, {x + 32, y + 24}, 0, placed);
    if (w % (kLines / 2 / kLineTexts) != 0 || w / (kLines / 2 / kLineTexts) >= kLineTexts) continue;
    const gio_record_id line = gio_rec_list_last(h, GIO_HLINE);
    const std::string name = "n" + std::to_string(w);
    const gio_record_id t =
        gio_text_create(h, GIO_LINETEXT, {x + 2, y + 2}, 1, 0, 8, 1, 1, GIO_ATTR_NODE_NAME, 0, "", name.c_str());
    gio_rec_set_parent(h, GIO_LINETEXT, t, GIO_HLINE, line);
    gio_rec_connect(h, GIO_LINETEXT, t, false);
    placed.texts.push_back(Label{{x + 2, y + 2}, name});
  }
  const int text_columns = 80, text_rows = kFreeTexts / text_columns;
  const int tx = (sheet.width - 64) / text_columns, ty = (sheet.height - 64) / text_rows;
  for (int n = 0; n < kFreeTexts; ++n) {
    const gio_point at{40 + (n % text_columns) * tx, 48 + (n / text_columns) * ty};
    const std::string text = "note " + std::to_string(n);
    const gio_record_id t = gio_text_create(h, GIO_TEXT, at, 0, 1, 7, 1, 1, GIO_ATTR_FREE, 0, "", text.c_str());
    gio_rec_connect(h, GIO_TEXT, t, false);
    placed.texts.push_back(Label{at, text});
  }
}

// The display module, the drawing and a display on a window of the view's
// client size, made once.
struct Scene {
  ged_catch_point point;
  gio_drawing_handle db = 0;
  ged_dsp_id display = 0;
  HWND window = nullptr;
  HDC dc = nullptr;
  Placed placed;
  bool ready = false;

  Scene() {
    const std::string dir = ged_bench::start_display(kViewX, kViewY);
    WNDCLASS wc{};
    wc.lpfnWndProc = paint_proc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "OVANTI_PRIMARY_ged_class";
    RegisterClass(&wc);
    window = CreateWindow(wc.lpszClassName, "", WS_POPUP | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, kViewX,
                          kViewY, nullptr, nullptr, nullptr, nullptr);
    dc = GetDC(window);
    const ged_status status = ged_run_caught(point, [&] {
      // Written and read back, as the editor opens a file: reading builds
      // the position lookup the repaint searches.
      const std::string path = dir + "/bench_ged.gdf";
      const gio_drawing_handle made = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(made, path.c_str());
      generate(made, placed);
      gio_write_drawing(made);
      gio_db_delete_instance(made, false);
      db = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(db, path.c_str());
      gio_read_drawing(db, false);
      display = ged_d_draw_create_inst(window, dc, db, gio_db_get_mem_id(db), gio_db_get_err_id(db));
      // Grow the window until its client area is the view's size beside
      // the scroll bars the display sets.
      for (int i = 0; i < 4; ++i) {
        RECT r, outer;
        GetClientRect(window, &r);
        GetWindowRect(window, &outer);
        if (r.right != kViewX || r.bottom != kViewY)
          MoveWindow(window, 0, 0, outer.right - outer.left + (kViewX - r.right),
                     outer.bottom - outer.top + (kViewY - r.bottom), TRUE);
        GetClientRect(window, &r);
        ged_d_map_set_log_win_size(display, MAKELPARAM(r.right, r.bottom));
      }
    });
    if (status != GED_ST_NONE) {
      std::fprintf(stderr, "making the schematic failed: %s\n", ged_u_err_last_msg());
      return;
    }
    painted = display;
    painting_point = &point;
    ready = true;
  }

  // The view at a zoom level, its origin in the middle of the sheet.
  bool show(int level) {
    return ged_run_caught(point, [&] {
             ged_d_map_set_zoom_level(display, level);
             RECT r;
             GetClientRect(window, &r);
             ged_d_map_set_log_win_size(display, MAKELPARAM(r.right, r.bottom));
             ged_size sheet{};
             gio_db_get_sheet_size(db, &sheet);
             const gio_point middle{sheet.width / 2, sheet.height / 2};
             ged_d_map_center_view(display, &middle);
             ValidateRect(window, nullptr);
           }) == GED_ST_NONE;
  }
};

// Pixels of the client area that are not the background, every second row
// and column: what a paint left, to show both sides draw as much.
double inked(HWND window) {
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const COLORREF background = MwScreenPixel(origin.x, origin.y);
  int n = 0;
  for (int y = 0; y < kViewY; y += 2)
    for (int x = 0; x < kViewX; x += 2)
      if (MwScreenPixel(origin.x + x, origin.y + y) != background) ++n;
  return n;
}

Scene& scene() {
  static Scene s;
  return s;
}

void BM_GedRepaint(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready || !s.show(static_cast<int>(state.range(0)))) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
    InvalidateRect(s.window, nullptr, FALSE);
    UpdateWindow(s.window);
    benchmark::ClobberMemory();
  }
  state.counters["inked"] = inked(s.window);
  // What the drawing read back holds of the sheet's own objects.
  double texts = 0, symbols = 0;
  for (gio_record_id r = gio_rec_first(s.db, GIO_TEXT); r != 0; r = gio_rec_next(s.db, GIO_TEXT, r)) ++texts;
  for (gio_record_id r = gio_rec_first(s.db, GIO_SYMBOL); r != 0; r = gio_rec_next(s.db, GIO_SYMBOL, r)) {
    ++symbols;
    for (gio_record_id t = gio_rec_first_kid(s.db, GIO_SYMBOL, r, GIO_SYMTEXT); t != 0;
         t = gio_rec_next(s.db, GIO_SYMTEXT, t))
      ++texts;
  }
  for (gio_record_id r = gio_rec_first(s.db, GIO_HLINE); r != 0; r = gio_rec_next(s.db, GIO_HLINE, r))
    for (gio_record_id t = gio_rec_first_kid(s.db, GIO_HLINE, r, GIO_LINETEXT); t != 0;
         t = gio_rec_next(s.db, GIO_LINETEXT, t))
      ++texts;
  state.counters["texts"] = texts;
  state.counters["symbols"] = symbols;
}
BENCHMARK(BM_GedRepaint)->Arg(12)->Arg(10)->Unit(benchmark::kMillisecond);

// One line step at level 12, down and up by turns.
void BM_GedScrollStep(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready || !s.show(GED_ZOOM_NORMAL)) {
    state.SkipWithError("no display");
    return;
  }
  bool down = true;
  for (auto _ : state) {
    ged_run_caught(s.point, [&] { ged_d_scrl_generic(s.display, down ? 1 : 0, 1); });
    down = !down;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GedScrollStep)->Unit(benchmark::kMillisecond);

// The baseline: what lies in the view, drawn through the window layer.
void BM_WindowLayerBaseline(benchmark::State& state) {
  Scene& s = scene();
  const int level = static_cast<int>(state.range(0));
  if (!s.ready || !s.show(level)) {
    state.SkipWithError("no display");
    return;
  }
  // Device positions of everything in the visible area, before timing.
  gio_rect view{};
  ged_d_map_get_log_win_size(s.display, &view);
  auto inside = [&](gio_point p) { return p.x >= view.x1 && p.x <= view.x2 && p.y >= view.y1 && p.y <= view.y2; };
  auto device = [&](gio_point p) {
    POINT out{};
    ged_d_map_log_to_phy_point(s.display, p, &out);
    return out;
  };
  struct DeviceLine {
    POINT a, b;
    int width;
  };
  std::vector<DeviceLine> lines;
  std::vector<std::pair<POINT, const std::string*>> texts;
  std::vector<POINT> symbols;
  for (const Segment& l : s.placed.lines)
    if (inside(l.a) || inside(l.b)) lines.push_back(DeviceLine{device(l.a), device(l.b), l.width});
  for (const Label& t : s.placed.texts)
    if (inside(t.at)) texts.emplace_back(device(t.at), &t.text);
  for (const gio_point& p : s.placed.symbols)
    if (inside(p)) symbols.push_back(device(p));
  const int scale = level == GED_ZOOM_NORMAL ? 1 : 2;  // units a pixel
  HPEN thin = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  LOGFONT lf{};
  lf.lfHeight = level == GED_ZOOM_NORMAL ? -10 : -7;
  lf.lfWeight = 400;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", level == GED_ZOOM_NORMAL ? "fntmidi" : "fntmidh");
  HFONT font = CreateFontIndirect(&lf);
  HDC dc = s.dc;
  HGDIOBJ old_pen = SelectObject(dc, thin);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  RECT client{0, 0, kViewX, kViewY};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  for (auto _ : state) {
    FillRect(dc, &client, white);
    for (const DeviceLine& l : lines) {
      SelectObject(dc, l.width != 0 ? thick : thin);
      MoveToEx(dc, l.a.x, l.a.y, nullptr);
      LineTo(dc, l.b.x, l.b.y);
    }
    SelectObject(dc, thin);
    for (const POINT& p : symbols) {
      const int u = scale;
      MoveToEx(dc, p.x + 40 / u, p.y - 8 / u, nullptr);
      LineTo(dc, p.x + 8 / u, p.y - 8 / u);
      LineTo(dc, p.x + 8 / u, p.y - 24 / u);
      LineTo(dc, p.x + 40 / u, p.y - 24 / u);
      Arc(dc, p.x + 32 / u, p.y - 24 / u, p.x + 48 / u, p.y - 8 / u, p.x + 40 / u, p.y - 24 / u, p.x + 40 / u,
          p.y - 8 / u);
      TextOut(dc, p.x + 10 / u, p.y - 12 / u, "gate0", 5);
    }
    for (const auto& [at, text] : texts) TextOut(dc, at.x, at.y, text->c_str(), static_cast<int>(text->size()));
    benchmark::ClobberMemory();
  }
  SelectObject(dc, old_pen);
  SelectObject(dc, old_font);
  DeleteObject(thin);
  DeleteObject(thick);
  DeleteObject(font);
  state.counters["inked"] = inked(s.window);
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["symbols"] = static_cast<double>(symbols.size());
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_WindowLayerBaseline)->Arg(12)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    for (const char* level : {"12", "10"})
      bench_verdict::print_kept(r, std::string("repaint at zoom level ") + level + " beside the window layer's drawing",
                                std::string("BM_GedRepaint/") + level, std::string("BM_WindowLayerBaseline/") + level,
                                2.0);
    bench_verdict::print_kept(r, "scroll step beside a repaint at zoom level 12", "BM_GedScrollStep",
                              "BM_GedRepaint/12", 0.2);
  });
}
