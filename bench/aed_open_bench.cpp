// Opening a chip in the floorplan model, as its window opens one, on a
// generated project of the large Loom part LM1536Q208: 20,000 node names
// with three fan-outs each (60,000 routing lines), every name placed by
// the .acf on a logic cell or a LAB.  Beside it, the same run reads the
// project's names database (src/nam) and its .acf (src/acf), which the
// open cannot do without.  The last lines print the ratio (target 2).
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
#include "nam/nam.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kNames = 20000;
constexpr int kFanOuts = 3;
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

void BM_FloorplanOpen(benchmark::State& state) {
  set_up();
  std::uint32_t lines = 0;
  for (auto _ : state) {
    const int id = open_display();
    lines = aed_graphics_table_get_line_count(aed_get_display(id)->line_table);
    state.PauseTiming();
    close_display(id);
    state.ResumeTiming();
  }
  state.counters["lines"] = lines;
}

// What the open cannot do without: the names database read from its file
// and the .acf read into the store.
void BM_ReadNamesAndAcf(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    nam_db_id id = NAM_INVALID_NAM_ID;
    nam_open_names_db(kDesign.c_str(), &id, NAM_OLD_DB);
    nam_compute_fan_in(id);
    acf_read_file(hrw_get_project_hnode_id(), ACF_FILE_ACF);
    state.PauseTiming();
    nam_close_names_db(id);
    state.ResumeTiming();
  }
}

}  // namespace

// Repeated, and the repetitions of the two interleaved (see main), so that
// both medians see the same load of the machine.
BENCHMARK(BM_FloorplanOpen)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(7);
BENCHMARK(BM_ReadNamesAndAcf)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(7);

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
    auto a = real_.find("BM_FloorplanOpen"), b = real_.find("BM_ReadNamesAndAcf");
    if (a == real_.end() || b == real_.end() || b->second <= 0) return;
    std::printf("open %9.1f ms, names and .acf read %9.1f ms: ratio %.2f (target 2.0)\n", a->second, b->second,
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
