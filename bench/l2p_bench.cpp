// Converts a generated 4-Mbit SOF of the installed part WV4000Q100 (5808
// frames of 723 bits) into a POF set for Spindle-a EPROMs, an Intel HEX and
// a TTF file, beside the baseline: srec_cat writing one Intel HEX file of
// the same configuration bytes (records of 255 bytes).  Target: the three
// files in no more time than srec_cat's one.  Ours is a call in the running
// program, srec_cat a process: its start-up (the shell and srec_cat asked
// for its version) is timed too and taken off its time for the verdict.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_verdict.h"
#include "genlib/ge_path.h"
#include "l2p/l2p.h"
#include "mw/mw_box.h"
#include "support/l2p_sof_writer.h"

namespace {

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

struct Setup {
  std::string dir, sof, rbf;
  Setup() {
    char tmpl[] = "/tmp/l2pbenchXXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    MwSetMessageBoxHook(quiet_box);
    ge_set_exe_path(QLS_BIN_DIR "/quellis");
    ge_set_src_path((dir + "/design.tdf").c_str());
    sof = dir + "/big.sof";
    const auto bytes = l2ptest::sof_bytes(l2ptest::random_sof("WV4000Q100", 1, 723u * 5808));
    std::ofstream(sof, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    rbf = dir + "/big.rbf";
    const char* names[] = {sof.c_str()};
    if (l2p_convert_sofs(names, 1, rbf.c_str(), L2P_FORMAT_RBF, 0, 0, nullptr, L2P_MODE_DIALOG) != 0) std::abort();
  }
  ~Setup() { std::filesystem::remove_all(dir); }
};

Setup& setup() {
  static Setup s;
  return s;
}

void BM_SofToPofHexTtf(benchmark::State& state) {
  Setup& s = setup();
  const char* names[] = {s.sof.c_str()};
  for (auto _ : state) {
    int r = l2p_convert_sofs(names, 1, (s.dir + "/o.pof").c_str(), L2P_FORMAT_POF, 0, 0, "SP1024D8", L2P_MODE_DIALOG);
    r |= l2p_convert_sofs(names, 1, (s.dir + "/o.hex").c_str(), L2P_FORMAT_HEX, 0, 0, nullptr, L2P_MODE_DIALOG);
    r |= l2p_convert_sofs(names, 1, (s.dir + "/o.ttf").c_str(), L2P_FORMAT_TTF, 0, 0, nullptr, L2P_MODE_DIALOG);
    if (r != 0) state.SkipWithError("conversion failed");
  }
}
BENCHMARK(BM_SofToPofHexTtf)->Unit(benchmark::kMillisecond);

// Each file alone (argument: the format), to see where the time goes.
void BM_SofToOneFormat(benchmark::State& state) {
  Setup& s = setup();
  const char* names[] = {s.sof.c_str()};
  const int format = static_cast<int>(state.range(0));
  const std::string out = s.dir + "/one." + std::to_string(format);
  for (auto _ : state)
    if (l2p_convert_sofs(names, 1, out.c_str(), format, 0, 0, "SP1024D8", L2P_MODE_DIALOG) != 0)
      state.SkipWithError("conversion failed");
}
BENCHMARK(BM_SofToOneFormat)->Arg(L2P_FORMAT_POF)->Arg(L2P_FORMAT_HEX)->Arg(L2P_FORMAT_TTF)->Unit(benchmark::kMillisecond);

void BM_SrecCatBinaryToHex(benchmark::State& state) {
  Setup& s = setup();
  const std::string cmd = "srec_cat '" + s.rbf + "' -binary -o '" + s.dir + "/s.hex' -intel -obs=255";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("srec_cat failed");
}
BENCHMARK(BM_SrecCatBinaryToHex)->Unit(benchmark::kMillisecond);

// srec_cat's process start-up, as the conversion's command starts it.
void BM_SrecCatStartUp(benchmark::State& state) {
  for (auto _ : state)
    if (std::system("srec_cat -VERSion > /dev/null") != 0) state.SkipWithError("srec_cat failed");
}
BENCHMARK(BM_SrecCatStartUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char *ours = "BM_SofToPofHexTtf", *srec = "BM_SrecCatBinaryToHex", *start = "BM_SrecCatStartUp";
    const std::string what = "POF set, Intel HEX and TTF beside srec_cat's one Intel HEX, less its start-up";
    if (!r.has(ours) || !r.has(srec) || !r.has(start) || r.real(srec) <= r.real(start)) {
      bench_verdict::print_not_measured(what, "a run failed", 1.0);
      return;
    }
    std::printf("srec_cat %.1f ms, of which its start-up %.1f ms\n", r.real(srec), r.real(start));
    bench_verdict::print_times(what, r.real(ours), r.real(srec) - r.real(start), -1, -1, 1.0);
  });
}
