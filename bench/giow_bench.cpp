// A generated schematic of 5,000 symbols and 20,000 wires: reading it into
// the drawing database (records, symbol bodies, the position lookup) and
// writing it, beside a plain copy of the same file as the physical limit.
// Rates are in bytes of drawing file per second; the last lines compare the
// read and the write with the copy.
//
// A drawing keeps at most 524,288 bytes of one kind of record, which is some
// 4,300 texts of one kind: the symbols carry their names in their ten bodies
// and no texts of their own, and 2,000 of the wires carry a node name.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "gedw/ged.h"
#include "giow/gio.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kSymbols = 5000;
constexpr int kWires = 20000;
constexpr int kBodies = 10;
constexpr int kNamedWires = 2000;
const std::string kPath = qls_scratch::scratch_dir() + "/bench_giow.gdf";
const std::string kWritten = qls_scratch::scratch_dir() + "/bench_giow_written.gdf";
const std::string kCopy = qls_scratch::scratch_dir() + "/bench_giow_copy.gdf";

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

long file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

void add_line(gio_drawing_handle h, gio_record_type type, gio_point a, gio_point b, int width) {
  gio_record_id id = gio_rec_create(h, type);
  gio_line_set_points(h, type, id, a, b);
  gio_line_set_width(h, type, id, width);
  gio_rec_connect(h, type, id, false);
}

// A body drawn as a box with an arc and its name.
gio_record_id add_body(gio_drawing_handle h, int n) {
  gio_record_id symbol = gio_rec_create(h, GIO_SYMBOL);
  gio_record_id body = gio_rec_create(h, GIO_BODY);
  gio_sym_set_graph_rec_id(h, symbol, body);
  gio_db_set_sym_mode(h, symbol);
  gio_sym_set_size(h, symbol, {48, 32});
  add_line(h, GIO_HLINE, {8, 8}, {40, 8}, 0);
  add_line(h, GIO_HLINE, {8, 24}, {40, 24}, 0);
  add_line(h, GIO_VLINE, {8, 8}, {8, 24}, 0);
  gio_record_id arc = gio_rec_create(h, GIO_ARC);
  gio_arc_set_coordinates(h, arc, {40, 16}, 8, 270, 180);
  gio_arc_set_points(h, arc, {40, 8}, {40, 24});
  gio_rec_connect(h, GIO_ARC, arc, false);
  std::string name = "gate" + std::to_string(n);
  gio_record_id t = gio_text_create(h, GIO_TEXT, {10, 12}, 0, 1, 7, 1, 1, GIO_ATTR_SYMBOL_NAME, 0, "", name.c_str());
  gio_rec_connect(h, GIO_TEXT, t, false);
  gio_db_set_sym_mode(h, gio_sym_get_drawing_id(h));
  return symbol;
}

// The schematic: symbols on a grid in groups of one body, wires between
// them, every fifth horizontal wire named.
void generate() {
  ged_catch_point point;
  ged_status status = ged_run_caught(point, [&] {
    gio_drawing_handle h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, kPath.c_str());
    gio_db_set_sheet_name(h, 'H');
    for (int b = 0; b < kBodies; ++b) {
      gio_record_id first = add_body(h, b);
      for (int i = 0; i < kSymbols / kBodies; ++i) {
        int n = b * (kSymbols / kBodies) + i;
        gio_record_id s = i == 0 ? first : gio_rec_create(h, GIO_SYMBOL);
        if (i != 0) gio_sym_set_graph_rec_id(h, s, gio_sym_get_graph_rec_id(h, first));
        gio_sym_set_loc(h, s, {32 + (n % 80) * 96, 32 + (n / 80) * 112});
        gio_sym_set_orientation(h, s, n % 8);
        gio_rec_connect_end(h, GIO_SYMBOL, s);
      }
    }
    for (int w = 0; w < kWires / 2; ++w) {
      int x = 80 + (w % 100) * 76, y = 20 + (w / 100) * 70;
      add_line(h, GIO_HLINE, {x, y}, {x + 40, y}, w % 7 == 0 ? 1 : 0);
      add_line(h, GIO_VLINE, {x + 40, y}, {x + 40, y + 50}, 0);
      if (w % (kWires / 2 / kNamedWires) != 0) continue;
      gio_record_id line = gio_rec_list_last(h, GIO_HLINE);
      std::string name = "n";
      name += std::to_string(w);
      gio_record_id t = gio_text_create(h, GIO_LINETEXT, {x + 2, y + 2}, 1, 0, 8, 1, 1, GIO_ATTR_NODE_NAME, 0, "",
                                        name.c_str());
      gio_rec_set_parent(h, GIO_LINETEXT, t, GIO_HLINE, line);
      gio_rec_connect(h, GIO_LINETEXT, t, false);
    }
    gio_write_drawing(h);
    gio_db_delete_instance(h, false);
  });
  if (status != 0) std::fprintf(stderr, "generating the schematic failed: %s\n", ged_u_err_last_msg());
}

void BM_ReadDrawing(benchmark::State& state) {
  for (auto _ : state) {
    ged_catch_point point;
    gio_drawing_handle h = 0;
    ged_status status = ged_run_caught(point, [&] {
      h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
      gio_db_set_drawing_name(h, kPath.c_str());
      gio_read_drawing(h, false);
    });
    state.PauseTiming();
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
    if (h != 0) gio_db_delete_instance(h, false);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

void BM_WriteDrawing(benchmark::State& state) {
  ged_catch_point point;
  gio_drawing_handle h = 0;
  ged_run_caught(point, [&] {
    h = gio_db_create_instance(GIO_GRAPHIC_EDITOR, point, false);
    gio_db_set_drawing_name(h, kPath.c_str());
    gio_read_drawing(h, false);
    gio_db_set_drawing_name(h, kWritten.c_str());
  });
  for (auto _ : state) {
    ged_status status = ged_run_caught(point, [&] { gio_write_drawing(h); });
    if (status != 0) state.SkipWithError(ged_u_err_last_msg());
  }
  if (h != 0) gio_db_delete_instance(h, false);
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

void BM_PlainCopy(benchmark::State& state) {
  std::vector<char> buffer;
  for (auto _ : state) {
    std::FILE* in = std::fopen(kPath.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    std::fclose(in);
    std::FILE* out = std::fopen(kCopy.c_str(), "wb");
    std::fwrite(buffer.data(), 1, got, out);
    std::fclose(out);
  }
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
}

}  // namespace

// Files written to disk are slowed now and then by the disk writing back
// earlier ones: each runs five times for a second and the medians compare.
BENCHMARK(BM_ReadDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_WriteDrawing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

namespace {

// The closing comparisons, real then CPU time, and the verdicts.
void finish(const bench_verdict::MedianReporter& r) {
  if (r.has("BM_PlainCopy"))
    for (const bool real : {true, false}) {
      const double copy = real ? r.real("BM_PlainCopy") : r.cpu("BM_PlainCopy");
      if (copy <= 0) continue;
      for (const char* name : {"BM_ReadDrawing", "BM_WriteDrawing"}) {
        if (!r.has(name)) continue;
        const double t = real ? r.real(name) : r.cpu(name);
        std::printf("%-16s %-4s %8.3f ms, plain copy %8.3f ms: ratio %.2f (target 5)\n", name, real ? "real" : "cpu", t,
                    copy, t / copy);
      }
    }
  for (const char* name : {"BM_ReadDrawing", "BM_WriteDrawing"})
    if (r.has(name) && r.has("BM_PlainCopy"))
      bench_verdict::print_times(std::string(name) + " beside plain copy", r.real(name), r.real("BM_PlainCopy"),
                                 r.cpu(name), r.cpu("BM_PlainCopy"), 5);
}

}  // namespace

int main(int argc, char** argv) {
  MwSetMessageBoxHook(quiet_box);
  gedutil_qls_init(nullptr, nullptr, nullptr);
  gio_qls_init(nullptr, nullptr, nullptr);
  generate();
  std::printf("schematic: %d symbols, %d wires, %ld bytes\n", kSymbols, kWires, file_size(kPath));
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  gedutil_qls_exit();
  for (const std::string& p : {kPath, kWritten, kCopy}) std::remove(p.c_str());
  return 0;
}
