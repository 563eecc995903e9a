// Reading the equations of one chip back from a generated report of about
// 10 MB, as View Equations does: the report holds four chips, each with
// the fitter's sections of text and 8,300 node blocks; the chip read is
// the third, and its node names are in the display's name table.  Beside
// it, the same run reads the file into memory.  The last lines print the
// ratio (target 5).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "aedw/aed_eqn.h"
#include "aedw/aed_model.h"
#include "aedw/aed_ntbl.h"
#include "aedw/aed_wnd.h"
#include "bench_digest.h"
#include "bench_verdict.h"
#include "msgw/msg.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kChips = 4;
constexpr int kBlocks = 8300;

std::string chip_name(int c) { return "chip" + std::to_string(c); }

std::string& report_path() {
  static std::string path;
  return path;
}

std::vector<aed_name*>& node_names() {
  static std::vector<aed_name*> names;
  return names;
}

int display() {
  static int dsp = 0;
  if (dsp != 0) return dsp;
  msg_suppress_debug = 1;
  aed_display_init();
  dsp = aed_create_display_instance();
  aed_display* d = aed_get_display(dsp);
  d->name_table_id = aed_name_table_create(kBlocks, nullptr);
  aed_name_table_hash_table_create(d->name_table_id);
  for (int i = 0; i < kBlocks; ++i)
    node_names().push_back(aed_name_table_name_create_add(d->name_table_id, ("n" + std::to_string(i)).c_str(),
                                                          i % 3 == 0 ? AEDE_OUTPUT_NAME : AEDE_BURIED_NAME));
  aed_set_current_chip_name(dsp, chip_name(2).c_str());
  return dsp;
}

void write_report() {
  if (!report_path().empty()) return;
  report_path() = qls_scratch::scratch_dir() + "/top.rpt";
  std::ofstream out(report_path(), std::ios::binary);
  out << "Quellis Compiler Report File\nVersion 6.2\n\n";
  for (int c = 0; c < kChips; ++c) {
    const std::string header = "\n\f\nDevice-Specific Information:        /bench/top.rpt\n" + chip_name(c) + "\n\n";
    // Sections of text the reader passes over: a pin table and a resource listing.
    out << header << "***** Logic for device '" << chip_name(c) << "' compiled without errors.\n\n";
    for (int i = 0; i < kBlocks / 4; ++i)
      out << "   " << i << "      INPUT    n" << i << "      LC" << i % 64 << "    -    - *  @ - - t  c\n";
    out << header << "** EQUATIONS **\n\nclk      : INPUT;\n\n";
    for (int i = 0; i < kBlocks; ++i) {
      const std::string n = "n" + std::to_string(i);
      out << "-- Node name is '" << n << "' = '|top:" << i << "|" << n << "' from file \"top.tdf\" line " << i
          << ", column 4\n";
      out << "-- Equation name is '_" << n << "', location is LC" << i % 16 + 1 << "_" << char('A' + i % 8)
          << ", type is " << (i % 3 == 0 ? "output" : "buried") << ".\n";
      out << " " << n << "      = DFFE( _EQ" << i << ", GLOBAL( clk),  VCC,  VCC,  VCC);\n";
      out << "  _EQ" << i << " = !n" << (i + 1) % kBlocks << " &  n" << (i + 2) % kBlocks << "\n         # n"
          << (i + 3) % kBlocks << " & !n" << (i + 4) % kBlocks << ";   -- two terms\n\n";
    }
  }
}

// A digest of everything a read leaves: each stored equation's name and
// text in table order and the equation index every node record learnt.
// It is printed once and again should a later read leave another, so that
// a change to the reader shows whether its results stay the same.
void check_read(std::int16_t id) {
  bench_digest::fnv h;
  const std::uint32_t count = aed_eqn_table_count(id);
  h.word(count);
  for (std::uint32_t k = 1; k <= count; ++k) {
    for (const char* t : {aed_eqn_get_equation_name(id, k), aed_eqn_get_equation(id, k)}) {
      const std::string_view v = t != nullptr ? t : "";
      h.bytes(v.data(), v.size());
      h.step(0x100);
    }
  }
  for (const aed_name* n : node_names()) h.word(aed_name_get_eqn_index(n));
  static std::uint64_t first = 0;
  if (first == 0 || first != h.value)
    std::printf("equations read: %u equations, digest %016llx%s\n", count, static_cast<unsigned long long>(h.value),
                first == 0 ? "" : " (DIFFERS from the first read)");
  if (first == 0) first = h.value;
}

// The page faults of the calling thread so far: both sides read the file
// into memory they have just been given, so both pay for its first touch;
// the counter "faults" shows how many each repetition takes a read.
long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt;
}

void BM_ReadEquations(benchmark::State& state) {
  write_report();
  const int dsp = display();
  std::uint32_t count = 0;
  const long faults = minor_faults();
  for (auto _ : state) {
    const std::int16_t id = static_cast<std::int16_t>(aed_eqn_read_equations_from_file(dsp, report_path()));
    count = aed_eqn_table_count(id);
    state.PauseTiming();
    check_read(id);
    for (aed_name* n : node_names()) n->eqn_index = 0;  // so that each read must set them again
    aed_eqn_delete_tables();
    state.ResumeTiming();
  }
  state.counters["equations"] = count;
  state.counters["faults"] = static_cast<double>(minor_faults() - faults) / static_cast<double>(state.iterations());
}

void BM_ReadFile(benchmark::State& state) {
  write_report();
  std::size_t bytes = 0;
  const long faults = minor_faults();
  for (auto _ : state) {
    std::ifstream in(report_path(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["faults"] = static_cast<double>(minor_faults() - faults) / static_cast<double>(state.iterations());
}

}  // namespace

// The repetitions of the two run interleaved in random order
// (bench_verdict::run_with_verdicts): many short ones, so that a slow spell
// of the machine falls on both alike and their medians compare.
BENCHMARK(BM_ReadEquations)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(15);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(15);

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char *ours = "BM_ReadEquations", *base = "BM_ReadFile";
    if (r.has(ours) && r.has(base) && r.real(base) > 0)
      std::printf("equations read %9.2f ms (cpu %.2f), file read %9.2f ms (cpu %.2f): ratio %.2f, cpu %.2f (target 5.0)\n",
                  r.real(ours), r.cpu(ours), r.real(base), r.cpu(base), r.real(ours) / r.real(base),
                  r.cpu(base) > 0 ? r.cpu(ours) / r.cpu(base) : 0.0);
    bench_verdict::print_kept(r, "report equations beside the file read", ours, base, 5.0);
  });
}
