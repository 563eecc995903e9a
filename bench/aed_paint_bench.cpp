// A full repaint of the LAB view of the large Loom part LM1536Q208 (8 rows
// of 24 LABs, 1,536 cells) at zoom level 4 in a 1280 x 1024 viewer, with
// 2,000 names placed on its cells and LABs and their routing lines shown,
// beside one BitBlt of a bitmap of the viewer's size.  The last lines print
// the ratio (target 20).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
constexpr int kRows = 8, kColumns = 24, kCells = 8;
const std::string kDesign = qls_scratch::scratch_dir() + "/top.tdf";

std::string name_of(int i) { return "|blk" + std::to_string(i / 16) + "|n" + std::to_string(i % 16); }

// The LAB of name i and, for the first names of each LAB, its cell.
std::string location_of(int i) {
  const int lab = i % (kRows * kColumns);
  const std::string lab_name = std::string(1, static_cast<char>('A' + lab / kColumns)) + std::to_string(lab % kColumns + 1);
  const int round = i / (kRows * kColumns);
  if (round < kCells) return "LC" + std::to_string(round + 1) + "_" + lab_name;
  return "LAB_" + lab_name;
}

LRESULT swallow(HWND, UINT, WPARAM, LPARAM) { return 0; }
bool every_module(std::string_view) { return true; }

void write_project() {
  std::FILE* tdf = std::fopen(kDesign.c_str(), "w");
  std::fputs("SUBDESIGN top\n(\n)\nBEGIN\nEND;\n", tdf);
  std::fclose(tdf);
  nam_db_id id = NAM_INVALID_NAM_ID;
  nam_open_names_db(kDesign.c_str(), &id, NAM_NEW_DB);
  nam_lock_names_db(id);
  for (int i = 0; i < kNames; ++i) nam_add_name_to_db(id, name_of(i).c_str(), nullptr, 0x958, 0);
  for (int i = 0; i < kNames; ++i) {
    nam_increment_fan_out_count(id, name_of(i).c_str(), kFanOuts);
    for (int k = 1; k <= kFanOuts; ++k)
      nam_add_source_destination_pair(id, name_of(i).c_str(), name_of((i + k * 97) % kNames).c_str());
  }
  nam_write_names_db(id);
  nam_unlock_names_db(id);
  nam_close_names_db(id);
  std::FILE* acf = std::fopen((qls_scratch::scratch_dir() + "/top.acf").c_str(), "w");
  std::fputs("CHIP top\nBEGIN\n\tDEVICE = LM1536Q208;\n", acf);
  for (int i = 0; i < kNames; ++i) {
    const std::string where = location_of(i);
    std::fprintf(acf, "\t%s : LOCATION = %s;\n", name_of(i).c_str(), where.c_str());
  }
  std::fputs("END;\n", acf);
  std::fclose(acf);
}

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
  ge_register_supervisor_callback(swallow);
  ge_set_module_table_query(every_module);
  ge_set_command_line_mode(1);
  msg_suppress_debug = 1;
  aed_display_init();
  write_project();
  hrw_project_change(kDesign.c_str());
}

// A display on the chip, opened as the Floorplan Editor's window opens one.
int open_display() {
  const int id = aed_create_display_instance();
  aed_display* d = aed_get_display(id);
  aed_open_names_db(&d->name_db_id);
  d->name_table_id = aed_create_unassigned_names_info(d->name_db_id);
  char chip[AEDC_CHIP_NAME_SIZE] = "";
  aed_get_next_chip(id, chip, sizeof chip);
  aed_set_current_chip_name(id, chip);
  char device[64] = "";
  aed_get_device_of_chip(id, chip, device, sizeof device);
  d->line_table = aed_graphics_table_create();
  d->db_id = aed_create_database_instance(chip, device);
  aed_object_table_set_view_type(d->db_id->object_table, AEDC_LAB_VIEW);
  aed_graphics_table_add_grid_lines(d->line_table, d->db_id->object_table);
  aed_load_assignment_info(id, chip, 1);  // with the routing counts
  aed_load_routing_info_for_names(id);
  aed_graphics_table_visible_line_array_create(d->line_table);
  d->undo_db = aed_undo_db_create();
  return id;
}

void close_display(int id) {
  aed_display* d = aed_get_display(id);
  aed_delete_assignment_info(id);
  aed_delete_database_instance(d->db_id);
  aed_name_table_clear_all_route_lines(d->name_table_id);
  aed_graphics_table_destroy(&d->line_table);
  aed_delete_unassigned_names_info(d->name_table_id);
  aed_undo_db_destroy(&d->undo_db);
  aed_close_names_db(d->name_db_id);
  aed_delete_display_instance(id);
}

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

void BM_PaintLabView(benchmark::State& state) {
  set_up();
  aed_create_resources();
  const int id = open_display();
  aed_display* d = aed_get_display(id);
  d->zoom_level = 4;
  d->client_rect = RECT{0, 0, kWidth, kHeight};
  d->show_routing = 3;
  // The lines of the first hundred cells' names shown.
  int shown = 0;
  aed_object_table_for_each(d->db_id->object_table, [&](AEDS_OBJECT* o) {
    if (shown < 100 && o->base.type == AEDE_LCELL_OBJECT && aed_object_get_assignment_count(o) != 0) {
      aed_add_to_selected_lists(d->db_id, AEDC_LAB_VIEW, o);
      aed_draw_rout_lines_for_object(d, nullptr, o, 3);
      ++shown;
    }
  });
  Surface s;
  RECT all{0, 0, kWidth, kHeight};
  for (auto _ : state) {
    FillRect(s.dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    aed_draw_viewer(id, s.dc, nullptr);
  }
  state.counters["lines"] = aed_graphics_table_visible_line_array_get_count(d->line_table);
  close_display(id);
  aed_free_resources();
}

void BM_BlitViewSizedBitmap(benchmark::State& state) {
  Surface from, to;
  RECT all{0, 0, kWidth, kHeight};
  FillRect(from.dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  for (auto _ : state) BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
}

}  // namespace

BENCHMARK(BM_PaintLabView)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);
BENCHMARK(BM_BlitViewSizedBitmap)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5);

namespace {

// Keeps each benchmark's time, its median once it has one, for the closing
// comparison.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string name = r.run_name.function_name;
      if (r.aggregate_name == "median") {
        real_[name] = r.GetAdjustedRealTime();
        medians_.insert(name);
      } else if (r.aggregate_name.empty() && medians_.count(name) == 0) {
        real_[name] = r.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto a = real_.find("BM_PaintLabView"), b = real_.find("BM_BlitViewSizedBitmap");
    if (a == real_.end() || b == real_.end() || b->second <= 0) return;
    std::printf("repaint %9.3f ms, BitBlt %9.3f ms: ratio %.1f (target 20)\n", a->second, b->second,
                a->second / b->second);
  }

 private:
  std::map<std::string, double> real_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
