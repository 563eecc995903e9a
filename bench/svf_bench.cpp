// The SVF writer on the type-62 Basalt test part (tests/support/svf_parts.h:
// about 506,000 fuses over 2,000 columns) with a generated full design: the
// device trees built from the POF and the file written with blank check and
// both verifies.  Baseline: writing the same bytes to a file at once.
// Target: within five times the baseline.  Counter: the file's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_verdict.h"
#include "genlib/ge_path.h"
#include "mw/mw_box.h"
#include "support/svf_parts.h"
#include "svf/svf_internal.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

struct Setup {
  std::string dir, pof, svf, text;
  Setup() {
    char tmpl[] = "/tmp/svfbenchXXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    MwSetMessageBoxHook(quiet_box);
    if (!svftest::set_up_parts(dir, QLS_BENCH_BIN_DIR)) std::abort();
    ge_set_src_path((dir + "/design.tdf").c_str());
    pof = dir + "/design.pof";
    svf = dir + "/design.svf";
    if (!svftest::write_file(pof, svftest::pof_bytes(svftest::random_pof("BS2062J44", 62, 1)))) std::abort();
    svf_data.tck_hz = 10000000;
    svf_data.operation = SVF_OP_PROGRAM;
    svf_data.blank_check = svf_data.verify_low = svf_data.verify_high = 1;
    std::snprintf(svf_data.pof_name, sizeof svf_data.pof_name, "%s", pof.c_str());
    std::snprintf(svf_data.svf_name, sizeof svf_data.svf_name, "%s", svf.c_str());
    if (!svf_create_output_file()) std::abort();
    std::FILE* f = std::fopen(svf.c_str(), "rb");
    text.resize(std::filesystem::file_size(svf));
    if (f == nullptr || std::fread(text.data(), 1, text.size(), f) != text.size()) std::abort();
    std::fclose(f);
  }
  ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_SvfBasaltProgramAndVerify(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state)
    if (!svf_create_output_file()) state.SkipWithError("generation failed");
  state.counters["bytes"] = static_cast<double>(s.text.size());
}
BENCHMARK(BM_SvfBasaltProgramAndVerify)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_WriteTheSameBytes(benchmark::State& state) {
  Setup& s = setup();
  const std::string out = s.dir + "/plain.svf";
  for (auto _ : state) {
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr || std::fwrite(s.text.data(), 1, s.text.size(), f) != s.text.size()) state.SkipWithError("write");
    if (f) std::fclose(f);
  }
  state.counters["bytes"] = static_cast<double>(s.text.size());
}
BENCHMARK(BM_WriteTheSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

// Repeated, the writer and the plain write interleaved, and decided on the
// medians' wall and CPU times.
int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "SVF program and verify beside writing its bytes", "BM_SvfBasaltProgramAndVerify",
                              "BM_WriteTheSameBytes", 5.0);
  });
}
