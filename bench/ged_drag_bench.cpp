// Dragging 500 selected symbols of a generated schematic of 30,000 objects
// (5,000 symbols of ten bodies, 10,000 horizontal, 10,000 vertical and
// 5,000 diagonal lines on an H sheet; a drawing keeps at most 524,288 bytes
// of one record kind) with rubberbanding, in a 1600 x 1200 window at zoom
// level 11 (two units a pixel): one move step is the exclusive-or erase of the feedback, the
// move of object editing and the feedback drawn again, as the editor does
// for each pointer move.  Baseline: the same 500 outlines drawn once
// through the window layer with an exclusive-or pen, their device places
// worked out beforehand.  Target: a move step within 3 times the baseline,
// wall and CPU time, medians of interleaved runs.
// Before the runs it makes six steps and prints a digest of what they leave
// (every symbol's place, the records of every band list of the position
// lookup in their order, and the window's pixels), to compare builds by.
// The built-in face's fonts come from the program directory of the build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "clrw/clr.h"
#include "ged_bench_env.h"
#include "gedw/dsp/gedd.h"
#include "gedw/obj/gedo.h"
#include "giow/gio_internal.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "mw/mw_windows.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kViewX = 1600, kViewY = 1200;
constexpr int kSymbols = 5000, kBodies = 10, kLines = 20000, kDiagonals = 5000, kSelected = 500;

void add_line(gio_drawing_handle h, gio_record_type type, gio_point a, gio_point b) {
  const gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, a, b);
  gio_rec_connect(h, type, id, false);
}

gio_record_id add_body(gio_drawing_handle h, int n) {
  const gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  const gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_size(h, symbol, {48, 32});
  add_line(h, GIO_HLINE, {8, 8}, {40, 8});
  add_line(h, GIO_HLINE, {8, 24}, {40, 24});
  add_line(h, GIO_VLINE, {8, 8}, {8, 24});
  const std::string name = "gate" + std::to_string(n);
  const gio_record_id t = gio_text_create(h, GIO_TEXT, {10, 12}, 0, 1, 7, 1, 1, GIO_ATTR_SYMBOL_NAME, 0, "", name.c_str());
  gio_rec_connect(h, GIO_TEXT, t, false);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  return symbol;
}

void generate(gio_drawing_handle h) {
  gio_db_set_sheet_name(h, 'H');
  ged_size sheet{};
  gio_db_get_sheet_size(h, &sheet);
  const int columns = 100, rows = kSymbols / columns;
  const int dx = (sheet.width - 64) / columns, dy = (sheet.height - 64) / rows;
  for (int b = 0; b < kBodies; ++b) {
    const gio_record_id first = add_body(h, b);
    for (int i = 0; i < kSymbols / kBodies; ++i) {
      const int n = b * (kSymbols / kBodies) + i;
      const gio_record_id s = i == 0 ? first : gio_rec_create(h, GIO_SYMBOL);
      if (i != 0) gio_sym_set_graph_rec_id(h, s, gio_sym_get_graph_rec_id(h, first));
      gio_sym_set_loc(h, s, {(32 + (n % columns) * dx) & ~7, (32 + (n / columns) * dy) & ~7});
      gio_rec_connect_end(h, GIO_SYMBOL, s);
    }
  }
  const int wire_columns = 125, wire_rows = kLines / 2 / wire_columns;
  const int wx = (sheet.width - 64) / wire_columns, wy = (sheet.height - 64) / wire_rows;
  for (int w = 0; w < kLines / 2; ++w) {
    const int x = (60 + (w % wire_columns) * wx) & ~7, y = (20 + (w / wire_columns) * wy) & ~7;
    add_line(h, GIO_HLINE, {x, y}, {x + 32, y});
    add_line(h, GIO_VLINE, {x + 32, y}, {x + 32, y + 24});
    if (w < kDiagonals) add_line(h, GIO_DLINE, {x, y}, {x + 16, y + 16});
  }
}

struct Scene {
  ged_catch_point point;
  gio_drawing_handle db = 0;
  ged_dsp_id display = 0;
  HWND window = nullptr;
  HDC dc = nullptr;
  std::vector<RECT> outlines;  // device rectangles of the selected symbols
  bool ready = false;

  Scene() {
    const std::string dir = ged_bench::start_display(kViewX, kViewY);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.style = CS_OWNDC;
    wc.lpszClassName = "OVANTI_PRIMARY_ged_drag_class";
    RegisterClass(&wc);
    window = CreateWindow(wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, kViewX, kViewY, nullptr, nullptr, nullptr,
                          nullptr);
    dc = GetDC(window);
    const ged_status status = ged_run_caught(point, [&] {
      const std::string path = dir + "/bench_ged_drag.gdf";
      const gio_drawing_handle made = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(made, path.c_str());
      generate(made);
      gio_write_drawing(made);
      gio_db_delete_instance(made, false);
      db = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(db, path.c_str());
      gio_read_drawing(db, false);
      display = ged_d_draw_create_inst(window, dc, db, gio_db_get_mem_id(db), gio_db_get_err_id(db));
      ged_d_map_set_log_win_size(display, MAKELPARAM(kViewX, kViewY));
      ged_d_map_set_zoom_level(display, GED_ZOOM_NORMAL - 1);
      ged_d_map_set_log_win_size(display, MAKELPARAM(kViewX, kViewY));
      const gio_point corner{kViewX, kViewY};
      ged_d_map_center_view(display, &corner);
      ged_editor = GED_GRAPHIC;
      ged_db_id = db;
      ged_dsp_id_current = display;
      ged_err_id_current = gio_db_get_err_id(db);
      ged_rub_flag = 1;
      ged_o_obj_init();
      ged_o_sym_update_max_net_id();
      ged_o_line_set_all_node_id();
      // The 500 symbols nearest the view's corner are selected.
      int n = 0;
      for (gio_record_id s = gio_rec_first(db, GIO_SYMBOL); s != 0 && n < kSelected; s = gio_rec_next(db, GIO_SYMBOL, s)) {
        const gio_point at = gio_sym_get_loc(db, s);
        if (at.x > 2 * kViewX - 100 || at.y > 2 * kViewY - 100) continue;
        ged_o_obj_select(GIO_SYMBOL, s);
        gio_rect r{};
        gio_obj_get_border(db, GIO_SYMBOL, s, &r);
        RECT d{};
        ged_d_map_log_to_phy_rect(display, r, &d);
        outlines.push_back(d);
        ++n;
      }
      ged_o_obj_move_start(gio_point{1600, 1200}, 2);
    });
    if (status != GED_ST_NONE) {
      std::fprintf(stderr, "making the schematic failed: %s\n", ged_u_err_last_msg());
      return;
    }
    ready = outlines.size() == kSelected;
    if (!ready) std::fprintf(stderr, "only %zu symbols in the view\n", outlines.size());
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// One step of the drag, to 8 units right of the start when `right`, else
// back to the start: the erase of the feedback once `*drawn`, the move and
// the feedback drawn again (`*drawn` then set).  Nothing when the symbols
// are there already.
ged_status drag_step(Scene& s, bool right, bool* drawn) {
  return ged_run_caught(s.point, [&] {
    const gio_point p{1600 + (right ? 8 : 0), 1200};
    if (ged_o_obj_can_move(p, nullptr) == 0) return;
    if (*drawn) ged_d_draw_paint(s.display, GED_PAINT_CHANGES);
    ged_o_obj_move_cont();
    ged_d_draw_paint(s.display, GED_PAINT_CHANGES);
    *drawn = true;
  });
}

// Six steps, then a digest of every symbol's place and orientation, the
// records of each band list in order, and the window's pixels.
void print_digest() {
  Scene& s = scene();
  if (!s.ready) return;
  bool drawn = false;
  for (int k = 0; k < 6; ++k)
    if (drag_step(s, k % 2 == 0, &drawn) != GED_ST_NONE) {
      std::printf("digest: a step failed: %s\n", ged_u_err_last_msg());
      return;
    }
  bench_digest::fnv d;
  long symbols = 0, entries = 0;
  for (gio_record_id id = gio_rec_first(s.db, GIO_SYMBOL); id != 0; id = gio_rec_next(s.db, GIO_SYMBOL, id), ++symbols) {
    const gio_point at = gio_sym_get_loc(s.db, id);
    d.step(id);
    d.step(static_cast<std::uint32_t>(at.x));
    d.step(static_cast<std::uint32_t>(at.y));
    d.step(static_cast<std::uint32_t>(gio_obj_get_visible_status(s.db, GIO_SYMBOL, id)));
  }
  const std::uint64_t places = d.value;
  for (int band = 0; band < GIO_BANDS; ++band)
    for (gio_record_type type = 0; type < GIO_BAND_COLUMNS; ++type) {
      const gio_record_type etype = type == GIO_VLINE ? GIO_VLOOKUP : GIO_LOOKUP;
      d.step(0xFFFFFFFFu);
      for (gio_record_id e = gio_inst(s.db).bands[band * GIO_BAND_COLUMNS + type]; e != 0;
           e = gio_head_next(gio_head(s.db, etype, e)), ++entries)
        d.step(gio_rec<gio_lookup_rec>(s.db, etype, e).record);
    }
  const std::uint64_t lookup = d.value;
  HDC copy = CreateCompatibleDC(s.dc);
  HBITMAP bmp = CreateCompatibleBitmap(s.dc, kViewX, kViewY);
  HGDIOBJ old = SelectObject(copy, bmp);
  BitBlt(copy, 0, 0, kViewX, kViewY, s.dc, 0, 0, SRCCOPY);
  SelectObject(copy, old);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(kViewX) * kViewY);
  GetBitmapBits(bmp, static_cast<LONG>(px.size() * sizeof px[0]), px.data());
  DeleteObject(bmp);
  DeleteDC(copy);
  bench_digest::fnv p;
  p.bytes(px.data(), px.size() * sizeof px[0]);
  std::printf("digest after six steps: %ld symbols' places %016llx; with %ld lookup entries in band order %016llx; "
              "window pixels %016llx\n",
              symbols, static_cast<unsigned long long>(places), entries, static_cast<unsigned long long>(lookup),
              static_cast<unsigned long long>(p.value));
}

// Steps of the drag, 8 units right and back by turns.
void BM_DragStep(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready) {
    state.SkipWithError("no scene");
    return;
  }
  int sign = 1;
  bool drawn = false;
  for (auto _ : state) {
    const ged_status status = drag_step(s, sign > 0, &drawn);
    sign = -sign;
    if (status != GED_ST_NONE) {
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
    benchmark::ClobberMemory();
  }
}

// The step's move alone (the move of object editing, which enters every
// moved symbol in the position lookup again), without its two paints: how
// the step divides between the lookup and the drawing.
void BM_DragMoveOnly(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready) {
    state.SkipWithError("no scene");
    return;
  }
  int sign = 1;
  for (auto _ : state) {
    const ged_status status = ged_run_caught(s.point, [&] {
      const gio_point p{1600 + (sign > 0 ? 8 : 0), 1200};
      if (ged_o_obj_can_move(p, nullptr) != 0) ged_o_obj_move_cont();
    });
    sign = -sign;
    if (status != GED_ST_NONE) {
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
    benchmark::ClobberMemory();
  }
}

// The 500 outlines drawn once through the window layer.
void BM_OutlinesBaseline(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ready) {
    state.SkipWithError("no scene");
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  for (auto _ : state) {
    HGDIOBJ old = SelectObject(s.dc, pen);
    const int rop = SetROP2(s.dc, R2_XORPEN);
    for (const RECT& r : s.outlines) {
      const POINT box[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
      Polyline(s.dc, box, 5);
    }
    SetROP2(s.dc, rop);
    SelectObject(s.dc, old);
    benchmark::ClobberMemory();
  }
  DeleteObject(pen);
}

}  // namespace

// From one repetition to the next a step's time and its baseline's swing
// by up to twice on a loaded machine: with five repetitions of a second
// each, a couple of slow or fast ones moved a median and the step's ratio
// swung from 2.3x to 3.2x between whole runs of the same code.  Eleven
// short ones of each, interleaved, keep the medians side by side.
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11);
BENCHMARK(BM_OutlinesBaseline)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11);
BENCHMARK(BM_DragMoveOnly)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11);

int main(int argc, char** argv) {
  print_digest();
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "drag step of 500 symbols beside their outlines drawn once", "BM_DragStep",
                              "BM_OutlinesBaseline", 3.0);
    if (r.has("BM_DragStep") && r.real("BM_OutlinesBaseline") > 0)
      std::printf("floor: drag step of 500 symbols: 2x the baseline, %.3f ms: a step draws each outline twice (the "
                  "exclusive-or erase at the old place and the outline at the new one); ours %.2fx that floor\n",
                  2 * r.real("BM_OutlinesBaseline"), r.real("BM_DragStep") / (2 * r.real("BM_OutlinesBaseline")));
    if (r.has("BM_DragStep") && r.has("BM_DragMoveOnly") && r.real("BM_OutlinesBaseline") > 0 &&
        r.cpu("BM_OutlinesBaseline") > 0) {
      const double base = r.real("BM_OutlinesBaseline"), base_cpu = r.cpu("BM_OutlinesBaseline");
      const double move = r.real("BM_DragMoveOnly"), move_cpu = r.cpu("BM_DragMoveOnly");
      const double paints = r.real("BM_DragStep") - move, paints_cpu = r.cpu("BM_DragStep") - move_cpu;
      std::printf("parts of the step: the move with its lookup entries %.3f ms real, %.3f ms cpu = %.2fx / %.2fx the "
                  "baseline; its two paints (the step less the move) %.3f ms, %.3f ms cpu = %.2fx / %.2fx\n",
                  move, move_cpu, move / base, move_cpu / base_cpu, paints, paints_cpu, paints / base,
                  paints_cpu / base_cpu);
    }
  });
}
