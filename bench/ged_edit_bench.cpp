// Object editing on a generated schematic of 5,000 symbols and 20,000
// wires: one drag step of 100 symbols and 100 wires with rubber bands,
// closing (merge and undo list) a command that moved 1,000 wires, and the
// undo of that command, beside reading the file into the drawing database.
// The last lines compare each with the read (targets: the step and the undo
// within half of it, the close within twice), the runs of all of them
// interleaved, and the close and the undo each with its floor below (a
// diagnosis, not a verdict).  Closing and undoing are mostly position lookups: merging,
// connection dots and node numbering each ask the drawing's lookup at the
// moved wires, and a lookup reads the band lists of 64 units of the drawing
// the point or area falls in (the lines' lists through copies made again
// after a change).  Those lookups alone, made once for each moved
// wire, are timed too and printed beside each figure as its floor: timed
// on the drawing each close or undo works on, right beside it, so that a
// slow spell of the machine's memory falls on both and the ratio of the
// two is taken at one moment.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "gedw/obj/gedo.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kSymbols = 5000;
constexpr int kWires = 20000;
constexpr int kBodies = 10;
const std::string kPath = qls_scratch::scratch_dir() + "/bench_ged_edit.gdf";

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

void add_line(gio_drawing_handle h, gio_record_type type, gio_point a, gio_point b) {
  gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, a, b);
  gio_rec_connect(h, type, id, false);
}

gio_record_id add_body(gio_drawing_handle h, int n) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_size(h, symbol, {48, 32});
  add_line(h, GIO_HLINE, {8, 8}, {40, 8});
  add_line(h, GIO_VLINE, {8, 8}, {8, 24});
  std::string name = "gate" + std::to_string(n);
  gio_record_id t = gio_text_create(h, GIO_TEXT, {10, 12}, 0, 1, 7, 1, 1, GIO_ATTR_SYMBOL_NAME, 0, "", name.c_str());
  gio_rec_connect(h, GIO_TEXT, t, false);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  return symbol;
}

// Symbols on a grid, and wires as corners: a horizontal line ending on top
// of a vertical one, so that a moved horizontal line drags its vertical
// one, with a diagonal line off its other end.  A drawing keeps at most
// 524,288 bytes of one record kind: the wires are spread over the three
// kinds of line so that the copies a command makes still fit.
void generate() {
  ged_catch_point point;
  const ged_status status = ged_run_caught(point, [&] {
    gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, kPath.c_str());
    gio_db_set_sheet_name(h, 'H');
    for (int b = 0; b < kBodies; ++b) {
      gio_record_id first = add_body(h, b);
      for (int i = 0; i < kSymbols / kBodies; ++i) {
        const int n = b * (kSymbols / kBodies) + i;
        gio_record_id s = i == 0 ? first : gio_rec_create(h, GIO_SYMBOL);
        if (i != 0) gio_sym_set_graph_rec_id(h, s, gio_sym_get_graph_rec_id(h, first));
        gio_sym_set_loc(h, s, {32 + (n % 80) * 96, 32 + (n / 80) * 112});
        gio_rec_connect_end(h, GIO_SYMBOL, s);
      }
    }
    for (int w = 0; w < (kWires + 2) / 3; ++w) {
      const int x = 80 + (w % 100) * 76, y = 24 + (w / 100) * 72;
      add_line(h, GIO_HLINE, {x, y}, {x + 40, y});
      add_line(h, GIO_VLINE, {x + 40, y}, {x + 40, y + 48});
      if (3 * w + 2 < kWires) add_line(h, GIO_DLINE, {x, y}, {x + 16, y + 24});
    }
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  if (status != 0) std::fprintf(stderr, "generating the schematic failed: %s\n", ged_u_err_last_msg());
}

// The drawing read as the editor reads it, current for object editing.
struct Opened {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  Opened() {
    ged_run_caught(point, [&] {
      h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(h, kPath.c_str());
      gio_read_drawing(h, false);
      ged_editor = GED_GRAPHIC;
      ged_db_id = h;
      ged_dsp_id_current = 0;
      ged_err_id_current = gio_db_get_err_id(h);
      ged_o_obj_init();
      ged_o_sym_update_max_net_id();
      ged_o_line_set_all_node_id();
    });
  }
  ~Opened() {
    if (h != 0) gio_db_delete_instance(h, false);
    ged_db_id = 0;
  }
  // Selects every stride-th record of a type, at most count; how many.
  int select(gio_record_type type, int count, int stride) {
    int k = 0, n = 0;
    for (gio_record_id id = gio_rec_first(h, type); id != 0 && n < count; id = gio_rec_next(h, type, id), ++k)
      if (k % stride == 0) {
        ged_o_obj_select(type, id);
        ++n;
      }
    return n;
  }
};

void BM_ReadDrawing(benchmark::State& state) {
  for (auto _ : state) {
    ged_catch_point point;
    gio_drawing_handle h = 0;
    const ged_status status = ged_run_caught(point, [&] {
      h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(h, kPath.c_str());
      gio_read_drawing(h, false);
    });
    state.PauseTiming();
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
    if (h != 0) gio_db_delete_instance(h, false);
    state.ResumeTiming();
  }
}

void BM_DragStep(benchmark::State& state) {
  Opened d;
  // Rubber bands on for the drag, and the setting left as it was found:
  // the close and the undo, run between the drag's repetitions, move their
  // wires with the editor's setting whichever ran first.
  const int rub_flag = ged_rub_flag;
  ged_rub_flag = 1;
  ged_run_caught(d.point, [&] {
    d.select(GIO_SYMBOL, 100, 50);
    d.select(GIO_HLINE, 100, 100);
    ged_o_obj_move_start({4000, 2000}, 2);
  });
  int sign = 1;
  for (auto _ : state) {
    const ged_status status = ged_run_caught(d.point, [&] {
      const gio_point p{4000 + (sign > 0 ? 8 : 0), 2000 + (sign > 0 ? 8 : 0)};
      if (ged_o_obj_can_move(p, nullptr) == 1) ged_o_obj_move_cont();
    });
    sign = -sign;
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
  }
  ged_run_caught(d.point, [&] { ged_o_obj_take_back(); });
  ged_rub_flag = rub_flag;
}

// A command that moved 1,000 wires (500 of each direction, every 13th of
// the 6,667 lines of that direction: the copies of a move must fit beside
// them in the drawing's pool of that record kind), up to its close.
constexpr int kWireStride = 13;

void move_wires(Opened& d, int dy) {
  ged_o_obj_clear_selections(0, 0);
  gio_rec_delete_list(d.h, GIO_SELECT);
  const int selected = d.select(GIO_HLINE, 500, kWireStride) + d.select(GIO_VLINE, 500, kWireStride);
  ged_u_err_must(ged_err_id_current, selected == 1000, GED_ST_INTERNAL_UTIL, "fewer than 1,000 wires to move");
  ged_o_obj_move_start({4000, 2000}, 2);
  if (ged_o_obj_can_move({4000, 2000 + dy}, nullptr) == 1) ged_o_obj_move_cont();
  int attach = 1;
  ged_o_obj_move_end(&attach);
}

// Whether the drawing still has lines enough of each direction for
// move_wires: closes merge lines, so after many rounds it may not.
bool wires_to_move(Opened& d) {
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    int n = 0;
    for (gio_record_id id = gio_rec_first(d.h, type); id != 0; id = gio_rec_next(d.h, type, id)) ++n;
    if ((n + kWireStride - 1) / kWireStride < 500) return false;
  }
  return true;
}

// The 1,000 wires move_wires moves, as they lie before the move.
std::vector<std::pair<gio_record_type, gio_record_id>> moved_wires(Opened& d) {
  std::vector<std::pair<gio_record_type, gio_record_id>> wires;
  for (gio_record_type type : {GIO_HLINE, GIO_VLINE}) {
    int k = 0;
    for (gio_record_id id = gio_rec_first(d.h, type); id != 0 && wires.size() < (type == GIO_HLINE ? 500u : 1000u);
         id = gio_rec_next(d.h, type, id), ++k)
      if (k % kWireStride == 0) wires.emplace_back(type, id);
  }
  return wires;
}

// The lookups of the floors, for each wire by itself: when `closing`, an
// area query over its border for each kind of line (merging) and a point
// query at each end for each kind of line (connection dots); then, for node
// numbering, the lines at each end (the walk of a wire's net asks at each
// end of its lines; a bus pass only clears ids, asking nothing).
void lookups(gio_drawing_handle h, const std::vector<std::pair<gio_record_type, gio_record_id>>& wires,
             bool closing) {
  for (const auto& [type, id] : wires) {
    gio_point a{}, b{};
    gio_line_get_points(h, type, id, &a, &b);
    if (closing) {
      gio_rect border{};
      gio_obj_get_border(h, type, id, &border);
      for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC}) gio_find_records_area(h, t, border, false);
      gio_rec_delete_list(h, GIO_FIND);
      for (gio_point p : {a, b}) {
        for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE, GIO_ARC}) gio_find_records(h, t, p);
        gio_rec_delete_list(h, GIO_FIND);
      }
    }
    for (gio_point p : {a, b}) {
      gio_find_lines(h, p);
      gio_rec_delete_list(h, GIO_FIND);
    }
  }
}

// Wall and CPU time of the floor's lookups and of the figure beside them,
// summed over a repetition's iterations.
struct Beside {
  double figure_ms = 0;
  double floor_ms = 0;
  double floor_cpu_ms = 0;

  static double wall_now_ms() { return bench_verdict::clock_ms(CLOCK_MONOTONIC); }
  // Times the lookups at the wires move_wires moves on the drawing as it
  // is now; false when they failed.
  bool time_floor(Opened& d, bool closing) {
    const auto wires = moved_wires(d);
    const double wall = wall_now_ms(), cpu = bench_verdict::clock_ms(CLOCK_THREAD_CPUTIME_ID);
    const ged_status status = ged_run_caught(d.point, [&] { lookups(d.h, wires, closing); });
    floor_ms += wall_now_ms() - wall;
    floor_cpu_ms += bench_verdict::clock_ms(CLOCK_THREAD_CPUTIME_ID) - cpu;
    return status == 0 && wires.size() == 1000;
  }
  // The floor per iteration and the figure against it, as counters whose
  // medians over the repetitions the closing lines print.
  void report(benchmark::State& state) const {
    if (state.iterations() == 0 || floor_ms <= 0) return;
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_ms"] = floor_ms / n;
    state.counters["floor_cpu_ms"] = floor_cpu_ms / n;
    state.counters["x_floor"] = figure_ms / floor_ms;
  }
};

// Each close has its floor timed just before, outside the close's timing,
// on the same drawing: the lookups at the wires the move then moves.
void BM_CloseMoveOf1000Wires(benchmark::State& state) {
  auto d = std::make_unique<Opened>();
  int dy = 8;
  Beside beside;
  for (auto _ : state) {
    state.PauseTiming();
    // A drawing run short of lines is read afresh, outside the timing.
    if (!wires_to_move(*d)) {
      d.reset();
      d = std::make_unique<Opened>();
      dy = 8;
    }
    if (!beside.time_floor(*d, true)) {
      state.SkipWithError("the lookups of the floor failed");
      break;
    }
    if (ged_run_caught(d->point, [&] { move_wires(*d, dy); }) != 0) {
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
    dy = -dy;
    state.ResumeTiming();
    const double wall = Beside::wall_now_ms();
    const ged_status status = ged_run_caught(d->point, [&] {
      if (ged_o_obj_move_need_merge() == 1) ged_o_line_merge(1);
      ged_o_obj_save_last_command();
    });
    beside.figure_ms += Beside::wall_now_ms() - wall;
    if (status != 0) {
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
  }
  beside.report(state);
}

void BM_UndoMoveOf1000Wires(benchmark::State& state) {
  Opened d;
  const ged_status made = ged_run_caught(d.point, [&] {
    move_wires(d, 8);
    if (ged_o_obj_move_need_merge() == 1) ged_o_line_merge(1);
    ged_o_obj_save_last_command();
    ged_o_obj_clear_selections(0, 0);
    gio_rec_delete_list(d.h, GIO_SELECT);
  });
  if (made != 0 || gio_rec_first(d.h, GIO_UNDO) == 0) state.SkipWithError("the move to undo was not made");
  // Each undo has its floor timed just after, outside the undo's timing,
  // on the drawing it left.
  Beside beside;
  for (auto _ : state) {
    const double wall = Beside::wall_now_ms();
    const ged_status status = ged_run_caught(d.point, [&] {
      ged_o_obj_undo_redo();
      ged_o_line_update_all_node_id(1);
      ged_o_line_update_all_node_id(0);
      gio_db_set_undo_status(d.h, gio_db_get_undo_status(d.h) == 1 ? 2 : 1);
      beside.figure_ms += Beside::wall_now_ms() - wall;
      state.PauseTiming();
      ged_o_obj_clear_selections(0, 0);
      gio_rec_delete_list(d.h, GIO_SELECT);
      state.ResumeTiming();
    });
    if (status != 0) {
      state.SkipWithError(ged_u_err_last_msg());
      break;
    }
    state.PauseTiming();
    const bool floor_made = beside.time_floor(d, false);
    state.ResumeTiming();
    if (!floor_made) {
      state.SkipWithError("the lookups of the floor failed");
      break;
    }
  }
  beside.report(state);
}

// What closing leaves, so that a faster close can be checked against an
// older one: 24 moves of 1,000 wires to and fro, each closed, the last
// undone and redone, then the drawing written; a hash of the written bytes and one of
// every line's points, dots, width, node id and visible status.
void print_close_result() {
  Opened d;
  std::uint64_t file_hash = 1469598103934665603ull, lines_hash = file_hash;
  auto mix = [](std::uint64_t& hash, std::int64_t v) {
    for (int k = 0; k < 8; ++k) hash = (hash ^ static_cast<std::uint8_t>(v >> (8 * k))) * 1099511628211ull;
  };
  std::size_t bytes = 0;
  int lines = 0;
  const std::string out = qls_scratch::scratch_dir() + "/bench_ged_edit_closed.gdf";
  const ged_status status = ged_run_caught(d.point, [&] {
    for (int k = 0; k < 24; ++k) {
      move_wires(d, k % 4 == 3 ? -24 : k % 2 == 0 ? 8 : -8);
      if (ged_o_obj_move_need_merge() == 1) ged_o_line_merge(1);
      ged_o_obj_save_last_command();
    }
    for (int k = 0; k < 2; ++k) {
      ged_o_obj_undo_redo();
      ged_o_line_update_all_node_id(1);
      ged_o_line_update_all_node_id(0);
      gio_db_set_undo_status(d.h, gio_db_get_undo_status(d.h) == 1 ? 2 : 1);
    }
    for (gio_record_type t : {GIO_HLINE, GIO_VLINE, GIO_DLINE})
      for (gio_record_id id = gio_rec_first(d.h, t); id != 0; id = gio_rec_next(d.h, t, id), ++lines) {
        gio_point a{}, b{};
        int da = 0, db = 0;
        gio_line_get_points(d.h, t, id, &a, &b);
        gio_line_get_dots(d.h, t, id, &da, &db);
        for (std::int64_t v : {std::int64_t{t}, std::int64_t{id}, std::int64_t{a.x}, std::int64_t{a.y},
                               std::int64_t{b.x}, std::int64_t{b.y}, std::int64_t{da}, std::int64_t{db},
                               std::int64_t{gio_line_get_width(d.h, t, id)},
                               std::int64_t{gio_line_get_node_id(d.h, t, id)},
                               std::int64_t{gio_obj_get_visible_status(d.h, t, id)}})
          mix(lines_hash, v);
      }
    gio_db_set_drawing_name(d.h, out.c_str());
    gio_write_drawing(d.h);
  });
  std::ifstream in(out, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (unsigned char c : written) file_hash = (file_hash ^ c) * 1099511628211ull;
  bytes = written.size();
  std::remove(out.c_str());
  if (status != 0) {
    std::printf("close result: failed: %s\n", ged_u_err_last_msg());
    return;
  }
  std::printf("close result: %zu bytes written, hash %016llx; %d lines, hash %016llx\n", bytes,
              static_cast<unsigned long long>(file_hash), lines, static_cast<unsigned long long>(lines_hash));
}

}  // namespace

BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_CloseMoveOf1000Wires)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_UndoMoveOf1000Wires)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);

namespace {

// The closing comparisons, each with its floor where it has one.
void finish(const bench_verdict::MedianReporter& r) {
  struct Target {
    const char* name;
    const char* what;
    double target;
    const char* reason;  // what the floor timed beside ours is; none without a floor
  } targets[] = {
      {"BM_DragStep", "drag step of 100 symbols and 100 wires beside reading the file", 0.5, nullptr},
      {"BM_CloseMoveOf1000Wires", "closing a move of 1,000 wires beside reading the file", 2.0,
       "the lookups merging, connection dots and node numbering must make at each moved wire"},
      {"BM_UndoMoveOf1000Wires", "undo of a move of 1,000 wires beside reading the file", 0.5,
       "the lookups node numbering must make at both ends of each line brought back"},
  };
  const double read = r.real("BM_ReadDrawing");
  for (const Target& t : targets) {
    bench_verdict::print_kept(r, t.what, t.name, "BM_ReadDrawing", t.target);
    // The floor was timed beside each run of ours: its figures and the
    // ratio are the medians of the repetitions' own.
    const double floor = r.counter(t.name, "floor_ms");
    if (t.reason == nullptr) continue;
    if (!r.has(t.name) || floor <= 0 || read <= 0) {
      std::printf("floor: %s: not measured (%s timed no floor)\n", t.what, t.name);
      continue;
    }
    const double floor_cpu = r.counter(t.name, "floor_cpu_ms");
    std::printf("floor: %s: %.3f ms wall, %.3f ms CPU, %.2fx the read (%.2fx CPU), ours %.2fx the floor: %s, each "
                "reading the band list of 64 units of the drawing the point falls in\n",
                t.what, floor, floor_cpu, floor / read, floor_cpu / r.cpu("BM_ReadDrawing"),
                r.counter(t.name, "x_floor"), t.reason);
  }
}

}  // namespace

int main(int argc, char** argv) {
  MwSetMessageBoxHook(quiet_box);
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  generate();
  print_close_result();
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  gedutil_qls_exit();
  return 0;
}
