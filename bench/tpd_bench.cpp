// The timing-requirement checker on a generated layered timing netlist of
// about 100,000 devices: 4,000 input pins and 4,000 register outputs feed
// eleven layers of gates 8,000 wide whose strides give every node a cone of
// about 100 sources; the last layer drives the 4,000 registers (one clock
// net) and 4,000 output pins.  Every input pin has a tpd and a tsu
// requirement, every output a tco requirement, every register and the
// clock an fmax requirement.  tpd_entry runs beside a plain read of the
// netlist file's bytes, in the same run, the repetitions of all
// benchmarks interleaved; the verdict compares the medians' wall and CPU
// times (target: within 20x of the read).
//
// The floor: the checker loads the netlist through the SNF library, finds
// the node of every timing assignment (16,001 here) by its name in the
// netlist's name table, and writes one report row per checked pair (some
// 412,000 rows, 39 MB here).  BM_LibraryLoad, BM_RequirementLookup (the
// assignments read and their names looked up in the loaded netlist) and
// BM_ReportWrite (the finished report's bytes written to a new file in one
// call) time those three alone; their sum is printed beside the figure, and
// the check's ratio to it is a diagnosis, not a verdict.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "cmpw/cmp.h"
#include "genlib/ge_path.h"
#include "hrw/hrw_asg_api.h"
#include "hrw/hrw_project.h"
#include "hrw_testsupport.h"
#include "msgw/msg.h"
#include "support/qls_scratch.h"
#include "support/qls_snf_text.h"
#include "tpd/tpd.h"

namespace {

constexpr int kPins = 4000;
constexpr int kWidth = 2 * kPins;
constexpr int kStrides[] = {1, 2, 4, 8, 16, 32, 37, 0, 0, 0, 0};  // 0: a NOT of the node above
const std::string kDir = qls_scratch::scratch_dir();
const std::string kSnf = kDir + "/top.snf";

std::string name(const char* prefix, int k) {
  std::string text(prefix);
  text += std::to_string(k);
  return text;
}

void write_netlist() {
  qls_snf_text::Builder b(kSnf);
  std::vector<std::uint32_t> layer;
  for (int k = 0; k < kPins; ++k) layer.push_back(b.input(name("i", k)));
  const std::uint32_t clk = b.input("clk");
  std::vector<std::uint32_t> outputs, registers;
  for (int k = 0; k < kPins; ++k) outputs.push_back(b.output(name("o", k)));
  for (int k = 0; k < kPins; ++k) registers.push_back(b.node(name("r", k)));
  layer.insert(layer.end(), registers.begin(), registers.end());
  const std::uint32_t ck = b.node("ck");
  b.device(SNF_DELAY, ck, {20}, {clk});
  for (std::size_t l = 0; l < std::size(kStrides); ++l) {
    std::vector<std::uint32_t> next;
    for (int j = 0; j < kWidth; ++j) {
      const std::uint32_t n = b.node(name(("l" + std::to_string(l) + "_").c_str(), j));
      if (kStrides[l] == 0)
        b.device(SNF_NOT, n, {3}, {layer[j]});
      else
        b.device(SNF_AND, n, {static_cast<std::uint32_t>(5 + (j + l) % 7)},
                 {layer[j], layer[(j + kStrides[l]) % kWidth]});
      next.push_back(n);
    }
    layer = std::move(next);
  }
  for (int k = 0; k < kPins; ++k) {
    b.device(SNF_DFF, registers[k], {10, 20, 0, 0, 0, 5}, {layer[k], ck});
    b.device(SNF_WIRE, outputs[k], {10}, {layer[kPins + k]});
  }
  if (!b.write()) std::abort();
}

void assign_requirements() {
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  for (int k = 0; k < kPins; ++k) {
    hrw_asg_add_timing(node, 1, 0, name("i", k).c_str(), 38, "100ns");
    hrw_asg_add_timing(node, 1, 0, name("i", k).c_str(), 40, "100ns");
    hrw_asg_add_timing(node, 1, 0, name("o", k).c_str(), 39, "100ns");
    hrw_asg_add_timing(node, 1, 0, name("r", k).c_str(), 41, "10MHz");
  }
  hrw_asg_add_timing(node, 1, 0, "clk", 41, "10MHz");
}

void setup_once() {
  static bool done = [] {
    msg_suppress_internal = 1;
    msg_suppress_debug = 1;
    hrw_stub_set_project(hrw_stub_create_project((kDir + "/top.tdf").c_str()));
    ge_set_src_path((kDir + "/top.tdf").c_str());
    write_netlist();
    assign_requirements();
    return true;
  }();
  (void)done;
}

void BM_CheckRequirements(benchmark::State& state) {
  setup_once();
  for (auto _ : state) {
    state.PauseTiming();
    std::remove((kDir + "/top.rpt").c_str());
    state.ResumeTiming();
    if (tpd_entry() != 1) state.SkipWithError("the checker failed");
  }
  std::FILE* report = std::fopen((kDir + "/top.rpt").c_str(), "rb");
  long rows = 0;
  for (int c; report != nullptr && (c = std::fgetc(report)) != EOF;) rows += c == '\n';
  if (report != nullptr) std::fclose(report);
  state.counters["report_lines"] = static_cast<double>(rows);
}

void BM_PlainRead(benchmark::State& state) {
  setup_once();
  std::vector<char> buffer;
  for (auto _ : state) {
    std::FILE* in = std::fopen(kSnf.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
    std::fclose(in);
  }
  state.counters["bytes"] = static_cast<double>(buffer.size());
}

// The report of one check, kept for BM_ReportWrite.
std::vector<char> report_bytes;

void BM_ReportWrite(benchmark::State& state) {
  setup_once();
  if (report_bytes.empty()) {
    std::remove((kDir + "/top.rpt").c_str());
    if (tpd_entry() != 1) state.SkipWithError("the checker failed");
    std::FILE* in = std::fopen((kDir + "/top.rpt").c_str(), "rb");
    if (in != nullptr) {
      std::fseek(in, 0, SEEK_END);
      report_bytes.resize(static_cast<std::size_t>(std::ftell(in)));
      std::fseek(in, 0, SEEK_SET);
      report_bytes.resize(std::fread(report_bytes.data(), 1, report_bytes.size(), in));
      std::fclose(in);
    }
  }
  const std::string copy = kDir + "/copy.rpt";
  for (auto _ : state) {
    std::FILE* out = std::fopen(copy.c_str(), "wb");
    std::fwrite(report_bytes.data(), 1, report_bytes.size(), out);
    std::fclose(out);
  }
  state.counters["bytes"] = static_cast<double>(report_bytes.size());
}

void BM_LibraryLoad(benchmark::State& state) {
  setup_once();
  for (auto _ : state) {
    sna_handle h = SNA_NO_HANDLE;
    if (sna_load_snf(kSnf.c_str(), 0, 0, &h, nullptr) != SNA_OK || sna_begin_read(h) != SNA_OK)
      state.SkipWithError("the netlist did not load");
    sna_end_read(h);
    sna_unload_snf(h);
  }
}

void BM_RequirementLookup(benchmark::State& state) {
  setup_once();
  sna_handle h = SNA_NO_HANDLE;
  if (sna_load_snf(kSnf.c_str(), 0, 0, &h, nullptr) != SNA_OK || sna_begin_read(h) != SNA_OK) {
    state.SkipWithError("the netlist did not load");
    return;
  }
  const hrw_hnode_id node = hrw_get_compiler_hnode_id();
  long found = 0;
  for (auto _ : state) {
    char name[1025], value[1025];
    int source = 0, variable = 0;
    found = 0;
    for (const void* cursor = nullptr;
         (cursor = hrw_asg_get_next_timing(cursor, node, 1, 0, "", 0, "", &source, name, sizeof name - 1,
                                           &variable, value, sizeof value - 1)) != nullptr;) {
      // As the checker does: a leading "|" the netlist does not hold is dropped.
      std::uint32_t id = sna_find_name(0, name, h);
      if (id == 0 && name[0] == '|') id = sna_find_name(0, name + 1, h);
      const snf_name* n = id != 0 ? sna_map_name(id, h) : nullptr;
      found += n != nullptr && n->node != 0;
    }
    benchmark::DoNotOptimize(found);
  }
  sna_end_read(h);
  sna_unload_snf(h);
  state.counters["found"] = static_cast<double>(found);
}

}  // namespace

BENCHMARK(BM_CheckRequirements)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_LibraryLoad)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_ReportWrite)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);
BENCHMARK(BM_RequirementLookup)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);

namespace {

// The closing comparison, with the floor beside it.
void finish(const bench_verdict::MedianReporter& r) {
  const char *check = "BM_CheckRequirements", *read = "BM_PlainRead", *load = "BM_LibraryLoad",
             *write = "BM_ReportWrite", *lookup = "BM_RequirementLookup";
  bench_verdict::print_kept(r, "requirement check beside a plain read of the netlist", check, read, 20.0);
  if (r.has(check) && r.has(read) && r.has(load) && r.has(write) && r.has(lookup) && r.real(read) > 0 &&
      r.cpu(read) > 0) {
    const double wall = r.real(load) + r.real(lookup) + r.real(write),
                 cpu = r.cpu(load) + r.cpu(lookup) + r.cpu(write);
    std::printf(
        "floor: SNF library load %.2f ms + finding the assignments' nodes by name %.2f ms + writing the "
        "report's %zu bytes %.2f ms = %.2f ms wall, %.2f ms CPU (%.1fx / %.1fx the plain read; the check is "
        "%.1fx / %.1fx this floor): the checker loads the netlist through the library, looks every timing "
        "assignment's node up by its name there, and writes one report row per checked pair\n",
        r.real(load), r.real(lookup), report_bytes.size(), r.real(write), wall, cpu, wall / r.real(read),
        cpu / r.cpu(read), r.real(check) / wall, r.cpu(check) / cpu);
  } else {
    std::printf("floor: not measured (the check or its parts did not run)\n");
  }
}

}  // namespace

int main(int argc, char** argv) { return bench_verdict::run_with_verdicts(&argc, argv, finish); }
