// Converts a generated 4-Mbit SOF (723-bit frames) into a POF, an Intel HEX
// and a TTF file, beside the baseline: srec_cat writing one Intel HEX file
// of the same configuration bytes (records of 255 bytes).  Target: the three
// files in no more time than srec_cat's one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    if (!l2ptest::set_up_parts(dir)) std::abort();
    sof = dir + "/big.sof";
    const auto bytes = l2ptest::sof_bytes(l2ptest::random_sof("WB4000Q240", 1));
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
    int r = l2p_convert_sofs(names, 1, (s.dir + "/o.pof").c_str(), L2P_FORMAT_POF, 0, 0, "SPD", L2P_MODE_DIALOG);
    r |= l2p_convert_sofs(names, 1, (s.dir + "/o.hex").c_str(), L2P_FORMAT_HEX, 0, 0, nullptr, L2P_MODE_DIALOG);
    r |= l2p_convert_sofs(names, 1, (s.dir + "/o.ttf").c_str(), L2P_FORMAT_TTF, 0, 0, nullptr, L2P_MODE_DIALOG);
    if (r != 0) state.SkipWithError("conversion failed");
  }
}
BENCHMARK(BM_SofToPofHexTtf)->Unit(benchmark::kMillisecond);

void BM_SrecCatBinaryToHex(benchmark::State& state) {
  Setup& s = setup();
  const std::string cmd = "srec_cat '" + s.rbf + "' -binary -o '" + s.dir + "/s.hex' -intel -obs=255";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("srec_cat failed");
}
BENCHMARK(BM_SrecCatBinaryToHex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
