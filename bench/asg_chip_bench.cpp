// The Pin/Location/Chip dialog's opening work on a generated .acf of 20,000
// location assignments of 8,000 nodes on four chips (pins of every type,
// cells, LABs, rows, columns and chips alone): loading them into the
// dialog's model, sorting by node name and by assignment, and building the
// list's rows, beside acf_read_file of the same .acf in the same run.  The
// last line prints the ratio with its target.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "acf/acf.h"
#include "asgw/asg_internal.h"
#include "asgw/asg_plc.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "mw/mw_box.h"
#include "nam/nam.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kAssignments = 20000;
const std::string kDesign = qls_scratch::scratch_dir() + "/bench_asg_chip.tdf";

// The .acf, written once by the store's own writer.
void write_acf() {
  static bool done = false;
  if (done) return;
  done = true;
  hrw_hnode_id node = hrw_stub_create_project(kDesign.c_str());
  hrw_stub_set_project(node);
  const char* const chips[4] = {"c0", "c1", "c2", "c3"};
  for (const char* c : chips) hrw_asg_add_device_option(node, ACF_FILE_ACF, 1, c, 56, "LM1536Q208");
  // Variables: input, output, bidir and unspecified pins, LC, LAB, row, column, the chip alone.
  const int variables[9] = {46, 47, 48, 45, 50, 51, 52, 53, 44};
  for (int i = 0; i < kAssignments; ++i) {
    const int node_index = (i * 7919) % 8000;
    const std::string name = "|top|unit" + std::to_string(node_index / 100) + "|q" + std::to_string(node_index % 100);
    const int variable = variables[i % 9];
    std::string value;
    switch (variable) {
      case 50: value = std::to_string(1 + i % 8) + "_" + static_cast<char>('A' + i % 8) + std::to_string(1 + i % 24); break;
      case 51: value = static_cast<char>('A' + i % 8) + std::to_string(1 + i % 24); break;
      case 52: value = std::string(1, static_cast<char>('A' + i % 8)); break;
      case 53: value = std::to_string(1 + i % 24); break;
      case 44: break;
      default: value = std::to_string(1 + i % 208); break;
    }
    hrw_asg_add_chip_spec(node, ACF_FILE_ACF, 1, name.c_str(), chips[i % 4], variable, value.c_str());
  }
  hrw_get_acf_db(node)->acf_changed = true;
  acf_write_file(node, ACF_FILE_ACF, nullptr);
  hrw_stub_free_node(node);
}

hrw_hnode_id read_project() {
  hrw_hnode_id node = hrw_stub_create_project(kDesign.c_str());
  hrw_stub_set_project(node);
  acf_read_file(node, ACF_FILE_ACF);
  return node;
}

void BM_AcfRead(benchmark::State& state) {
  write_acf();
  for (auto _ : state) {
    state.PauseTiming();
    hrw_hnode_id node = hrw_stub_create_project(kDesign.c_str());
    hrw_stub_set_project(node);
    state.ResumeTiming();
    acf_read_file(node, ACF_FILE_ACF);
    state.PauseTiming();
    hrw_stub_free_node(node);
    state.ResumeTiming();
  }
}

// Load, the sort the list needs (by node or by assignment), the rows.
void open_dialog_model(benchmark::State& state, int sort_key, bool tree) {
  write_acf();
  hrw_hnode_id node = read_project();
  asg_set_hrw_ids_and_project_state(nullptr);
  std::vector<std::string> rows;
  std::vector<bool> headers;
  for (auto _ : state) {
    asg_plc::asg_plc_clear_global_memory();
    asg_plc::asg_plc_sort_key = sort_key;
    if (!asg_plc::asg_get_existing_plcs() || !asg_plc::asg_plc_sort_order_arrays() ||
        !asg_plc::asg_plc_build_rows(tree, &rows, &headers))
      state.SkipWithError("the model did not load");
    asg_open_n_close_names_db(0);
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  // A hash of the rows the open built (texts and header marks), so that a
  // change to the open shows whether the list is the same.
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (unsigned char c : rows[i]) h = (h ^ c) * 1099511628211ull;
    h = (h ^ (headers[i] ? 0x100u : 0x200u)) * 1099511628211ull;
  }
  state.counters["rows_hash"] = static_cast<double>(h & 0xffffffffu);
  // Printed once a sort key, and again should a repetition build other rows.
  static std::map<int, std::uint64_t> seen;
  auto [it, first] = seen.emplace(sort_key, h);
  if (first || it->second != h)
    std::printf("open by %s: %zu rows, hash %016llx%s\n", sort_key == 1 ? "node" : "assignment", rows.size(),
                static_cast<unsigned long long>(h), first ? "" : " (DIFFERS from the first repetition)");
  asg_plc::asg_plc_clear_global_memory();
  asg_plc::asg_plc_sort_key = 1;
  hrw_stub_free_node(node);
}

void BM_PlcOpenByNode(benchmark::State& state) { open_dialog_model(state, 1, true); }
void BM_PlcOpenByAssignment(benchmark::State& state) { open_dialog_model(state, 10, true); }

}  // namespace

// Seven repetitions of each, interleaved in random order, and the medians
// compare.
BENCHMARK(BM_AcfRead)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_PlcOpenByNode)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);
BENCHMARK(BM_PlcOpenByAssignment)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7);

namespace {

void compare(const bench_verdict::MedianReporter& r, const char* what, const char* ours) {
  if (r.has(ours) && r.has("BM_AcfRead") && r.real("BM_AcfRead") > 0)
    std::printf("open %-14s %8.1f ms, .acf read %8.1f ms: ratio %.2f (target 1.0)\n", what, r.real(ours),
                r.real("BM_AcfRead"), r.real(ours) / r.real("BM_AcfRead"));
  bench_verdict::print_kept(r, std::string("dialog open ") + what + " beside the .acf read", ours, "BM_AcfRead", 1.0);
}

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  compare(r, "by node", "BM_PlcOpenByNode");
  compare(r, "by assignment", "BM_PlcOpenByAssignment");
}

int answer_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

}  // namespace

int main(int argc, char** argv) {
  MwSetMessageBoxHook(answer_box);
  nam_qls_init(nullptr, nullptr, nullptr);
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  nam_qls_exit();
  return 0;
}
