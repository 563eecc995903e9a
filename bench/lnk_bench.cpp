// Linking a generated subdesign netlist of 20,000 nodes (a functional
// netlist: gates, registers and names three levels deep in 200 hierarchy
// strings, as a netlist of 100 times fewer levels than nodes holds) as 10 and as 100
// instances with glue logic between them, each beside a plain copy of the
// subdesign's file as many times in the same run.  The last lines print the
// ratios against the copies (target: both within 10x).  BM_LinkFloor
// measures the floor the netlist format sets: the subdesign loaded once
// through the SNF reader (which checks its records and CRC), and the linked
// netlist's bytes, as many as the link wrote, CRC'd and written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "database/db.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "lnk/lnk.h"
#include "msgw/msg.h"
#include "snfaccss/sna_internal.h"
#include "support/qls_link_top.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kNodes = 20000;
const std::string kDir = qls_scratch::scratch_dir();
const std::string kSub = kDir + "/sub.snf";

// The subdesign: inputs a, b, clk; 20,000 nodes of gates and registers,
// named under inner levels of hierarchy; outputs y, z.
void write_subdesign() {
  qls_link::Subdesign s(kSub);
  const std::uint32_t a = s.input("a"), b = s.input("b"), clk = s.input("clk");
  std::vector<std::uint32_t> nodes{a, b};
  for (int k = 0; static_cast<int>(nodes.size()) < kNodes; ++k) {
    const std::uint32_t x = nodes[nodes.size() - 1], y = nodes[(nodes.size() * 7) % nodes.size()];
    std::uint32_t n = 0;
    if (k % 5 == 4)
      n = s.device(SNF_DFF_F, {x, clk, 1, 1});
    else
      n = s.device(k % 3 == 0 ? SNF_AND : k % 3 == 1 ? SNF_OR : SNF_XOR, {x, y});
    const std::string hierarchy = "|unit" + std::to_string(k / 2000) + ":" + std::to_string(k / 2000 + 10) + "|cell" +
                                  std::to_string(k / 100) + ":" + std::to_string(k / 100 + 1000) + "|";
    s.name(n, hierarchy, "n" + std::to_string(k));
    nodes.push_back(n);
  }
  s.output("y", nodes.back());
  s.output("z", nodes[nodes.size() / 2]);
  if (!s.write(SNF_FUNCTIONAL_NETLIST)) std::abort();
}

// A top level of n instances in a chain with glue logic between them.
void build_top(int instances) {
  qls_link::Top top;
  const std::int32_t a = top.pin(DBRT_INPUT, "a"), b = top.pin(DBRT_INPUT, "b"), clk = top.pin(DBRT_INPUT, "clk");
  std::int32_t y = a, z = b;
  for (int k = 0; k < instances; ++k) {
    top.instance("sub", "u" + std::to_string(k));
    top.port(DBRT_IPORT, "a", y);
    top.port(DBRT_IPORT, "b", top.gate(DBRT_XOR, {z, b}, "glue" + std::to_string(k)));
    top.port(DBRT_IPORT, "clk", clk);
    y = top.port(DBRT_OPORT, "y");
    z = top.port(DBRT_OPORT, "z");
  }
  top.pin(DBRT_OUTPUT, "y", y);
  top.pin(DBRT_OUTPUT, "z", z);
}

void setup_once() {
  static bool done = [] {
    msg_suppress_internal = 1;
    hrw_stub_set_project(hrw_stub_create_project((kDir + "/top.tdf").c_str()));
    ge_set_src_path((kDir + "/top.tdf").c_str());
    write_subdesign();
    return true;
  }();
  (void)done;
}

// The linked file's size and FNV-1a hash, printed once for each number of
// instances: a speed-up of the linker must leave the file as it was.
void print_checksum(int instances) {
  static std::set<int> printed;
  if (!printed.insert(instances).second) return;
  std::FILE* in = std::fopen((kDir + "/top.snf").c_str(), "rb");
  if (in == nullptr) return;
  std::uint32_t hash = 2166136261u;
  std::size_t bytes = 0;
  std::vector<unsigned char> block(1 << 20);
  for (std::size_t got = 0; (got = std::fread(block.data(), 1, block.size(), in)) > 0; bytes += got)
    for (std::size_t k = 0; k < got; ++k) hash = (hash ^ block[k]) * 16777619u;
  std::fclose(in);
  std::printf("linked file of %d instances: %zu bytes, FNV-1a %08x\n", instances, bytes, hash);
}

void BM_Link(benchmark::State& state) {
  setup_once();
  const int instances = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    db_begin();
    build_top(instances);
    state.ResumeTiming();
    lnk_entry();
    state.PauseTiming();
    db_end();
    state.ResumeTiming();
  }
  // The link must have written every instance's nodes.
  sna_handle h = SNA_NO_HANDLE;
  const bool loaded = sna_load_snf((kDir + "/top.snf").c_str(), 0, 0, &h, nullptr) == SNA_OK;
  const bool read = loaded && sna_begin_read(h) == SNA_OK;
  const std::uint32_t nodes = read ? sna_get_header(h)->node_count : 0;
  if (read) sna_end_read(h);
  if (loaded) sna_unload_snf(h);
  if (nodes < static_cast<std::uint32_t>(instances) * kNodes) state.SkipWithError("the link did not write every instance");
  state.counters["nodes"] = nodes;
  print_checksum(instances);
}

void BM_PlainCopy(benchmark::State& state) {
  setup_once();
  const int copies = static_cast<int>(state.range(0));
  std::vector<char> buffer;
  for (auto _ : state)
    for (int k = 0; k < copies; ++k) {
      std::FILE* in = std::fopen(kSub.c_str(), "rb");
      std::fseek(in, 0, SEEK_END);
      buffer.resize(static_cast<std::size_t>(std::ftell(in)));
      std::fseek(in, 0, SEEK_SET);
      const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
      std::fclose(in);
      std::FILE* out = std::fopen((kDir + "/copy.snf").c_str(), "wb");
      std::fwrite(buffer.data(), 1, got, out);
      std::fclose(out);
    }
}

}  // namespace

// The linked netlist of n instances, as the last link of n wrote it.
std::map<int, std::vector<char>>& linked_files() {
  static std::map<int, std::vector<char>> files;
  return files;
}

void BM_LinkFloor(benchmark::State& state) {
  setup_once();
  const int instances = static_cast<int>(state.range(0));
  std::vector<char>& linked = linked_files()[instances];
  if (linked.empty()) {
    db_begin();
    build_top(instances);
    lnk_entry();
    db_end();
    std::FILE* in = std::fopen((kDir + "/top.snf").c_str(), "rb");
    if (in != nullptr) {
      std::fseek(in, 0, SEEK_END);
      linked.resize(static_cast<std::size_t>(std::ftell(in)));
      std::fseek(in, 0, SEEK_SET);
      linked.resize(std::fread(linked.data(), 1, linked.size(), in));
      std::fclose(in);
    }
  }
  if (linked.empty()) {
    state.SkipWithError("the link wrote no netlist");
    return;
  }
  for (auto _ : state) {
    sna_handle h = SNA_NO_HANDLE;
    if (sna_load_snf(kSub.c_str(), 0, 0, &h, nullptr) != SNA_OK) {
      state.SkipWithError("the subdesign could not be loaded");
      break;
    }
    sna_unload_snf(h);
    std::uint16_t crc = 0;
    sna_crc_update(&crc, linked.data(), linked.size());
    benchmark::DoNotOptimize(crc);
    std::FILE* out = std::fopen((kDir + "/floor.snf").c_str(), "wb");
    std::fwrite(linked.data(), 1, linked.size(), out);
    std::fclose(out);
  }
  state.counters["bytes"] = static_cast<double>(linked.size());
}

// Repeated, ours, the copies and the floor interleaved.
BENCHMARK(BM_Link)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PlainCopy)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_LinkFloor)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

namespace {

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  for (const char* n : {"10", "100"}) {
    const std::string a = std::string("BM_Link/") + n, b = std::string("BM_PlainCopy/") + n;
    if (!r.has(a) || !r.has(b) || r.real(b) <= 0) continue;
    std::printf("link %3s instances %9.2f ms, plain copies %9.2f ms: ratio %.2f (target 10.0)\n", n, r.real(a),
                r.real(b), r.real(a) / r.real(b));
    const std::string f = std::string("BM_LinkFloor/") + n;
    if (r.has(f) && r.cpu(b) > 0)
      std::printf("floor: %s instances %.2f ms real, %.2f ms cpu = %.1fx / %.1fx the plain copies (the link at "
                  "%.1fx / %.1fx its floor): the subdesign loaded once through the SNF reader and the linked "
                  "netlist's bytes CRC'd and written\n",
                  n, r.real(f), r.cpu(f), r.real(f) / r.real(b), r.cpu(f) / r.cpu(b), r.real(a) / r.real(f),
                  r.cpu(a) / r.cpu(f));
    bench_verdict::print_times(std::string("link ") + n + " instances beside plain copies", r.real(a), r.real(b),
                               r.cpu(a), r.cpu(b), 10.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
