// Compiler netlist files of half a million records (the store holds at most
// 527,976): writing them, reading them back into the store, scanning the
// gates by type, and a plain copy of the same file as the physical limit.
// Rates are in bytes of netlist file per second; two runs of each make a
// million records.  The last lines compare the read with the plain copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "database/db.h"
#include "support/qls_scratch.h"

namespace {

constexpr std::int32_t kGates = 500000;
const std::string kPath = qls_scratch::scratch_dir() + "/bench_database.cnf";
const std::string kCopy = qls_scratch::scratch_dir() + "/bench_database_copy.cnf";

// A netlist: NETLIST, TITLE, PART, two inputs, a chain of gates, SYMBOLS.
void build_netlist() {
  db_reset();
  db_malloc_record(DBRT_NETLIST, 292);
  std::int32_t title = db_malloc_record(DBRT_TITLE, 66);
  db_rec<db_title>(title)->length = 10;
  std::memcpy(db_tail<char>(db_rec<db_title>(title)), "Untitled\n", 10);
  db_malloc_record(DBRT_PART, 356);
  std::int32_t a = db_malloc_record(DBRT_INPUT, 92);
  std::int32_t b = db_malloc_record(DBRT_INPUT, 92);
  std::int32_t previous = a;
  for (std::int32_t i = 0; i < kGates; ++i) {
    std::int32_t type = (i % 3 == 0) ? DBRT_AND2 : (i % 3 == 1) ? DBRT_OR2 : DBRT_XOR;
    std::int32_t g = db_malloc_record(type, 80);
    db_rec<db_gate>(g)->source[0] = previous;
    db_rec<db_gate>(g)->source[1] = -b;
    db_rec<db_gate>(g)->n.net_id = i;
    previous = g;
  }
  std::int32_t symbols = db_malloc_record(DBRT_SYMBOLS, 17);
  db_rec<db_symbols>(symbols)->length = 1;
}

long file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// The netlist file that the read, scan and copy work on, written once when
// an earlier benchmark has not left it (so that each runs on its own too).
void ensure_netlist_file() {
  if (file_size(kPath) > 0) return;
  build_netlist();
  db_cnf_arrange_records(kPath.c_str(), DB_FIRST_ID);
  db_reset();
}

void BM_WriteNetlist(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    build_netlist();
    state.ResumeTiming();
    db_cnf_arrange_records(kPath.c_str(), DB_FIRST_ID);
  }
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
  state.counters["records"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kGates + 6),
                                                 benchmark::Counter::kIsRate);
}

void BM_ReadNetlist(benchmark::State& state) {
  ensure_netlist_file();
  for (auto _ : state) {
    state.PauseTiming();
    db_reset();
    state.ResumeTiming();
    long n = db_cnf_read(kPath.c_str(), 0);
    if (n != kGates + 6) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * file_size(kPath));
  state.counters["records"] = benchmark::Counter(static_cast<double>(state.iterations()) * (kGates + 6),
                                                 benchmark::Counter::kIsRate);
}

void BM_ScanByType(benchmark::State& state) {
  ensure_netlist_file();
  db_reset();
  db_cnf_read(kPath.c_str(), 0);
  for (auto _ : state) {
    long seen = 0;
    for (std::int32_t type : {DBRT_AND2, DBRT_OR2, DBRT_XOR})
      for (std::int32_t id = db_find_next_record(0, type); id != 0; id = db_find_next_record(id, type)) ++seen;
    benchmark::DoNotOptimize(seen);
  }
  state.counters["records"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kGates, benchmark::Counter::kIsRate);
}

void BM_PlainCopy(benchmark::State& state) {
  ensure_netlist_file();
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

BENCHMARK(BM_WriteNetlist)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadNetlist)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ScanByType)->Unit(benchmark::kMillisecond);
// A single copy can be slowed by the disk writing back the file just
// written: the copy runs for at least a second.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(1.0);

namespace {

// The closing comparison, real then CPU time.
void finish(const bench_verdict::MedianReporter& r) {
  if (!r.has("BM_ReadNetlist") || !r.has("BM_PlainCopy")) return;
  for (const bool real : {true, false}) {
    const double read = real ? r.real("BM_ReadNetlist") : r.cpu("BM_ReadNetlist");
    const double copy = real ? r.real("BM_PlainCopy") : r.cpu("BM_PlainCopy");
    if (copy <= 0) continue;
    std::printf("read %-4s %8.1f ms, plain copy %8.1f ms: ratio %.2f\n", real ? "real" : "cpu", read, copy, read / copy);
  }
}

}  // namespace

int main(int argc, char** argv) {
  db_begin();
  benchmark::Initialize(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  db_end();
  std::remove(kPath.c_str());
  std::remove(kCopy.c_str());
  return 0;
}
