// The status bar looks its key up on every repaint, that is on every change
// of the tool under the pointer: through the hash of 1013 buckets it walks
// one short chain.  Measured beside the baseline of scanning the same keys
// in file order, as a plain list would, for a file of 2,000 entries (the
// shipped one has under a hundred); and a repeated key, which costs one
// comparison and no repaint.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <strings.h>
#include <vector>

#include "genlib/ge_path.h"
#include "mw/mw_windows.h"
#include "tlmw/tlm.h"

namespace {

constexpr int kEntries = 2000;

std::string key_of(int i) { return "QLS Menu " + std::to_string(i % 40) + " Item " + std::to_string(i); }

// Writes and loads a status file of kEntries entries in a scratch directory
// (removed again at once); the keys in file order.
std::vector<std::string> load_entries() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qls-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> keys;
  {
    std::ofstream out(dir / "quellis.sta");
    for (int i = 0; i < kEntries; ++i) {
      keys.push_back(key_of(i));
      out << '"' << keys.back() << "\"  \"What item " << i << " does\"\n";
    }
  }
  ge_set_exe_path((dir / "quellis").c_str());
  tlm_b_stat_init();
  std::filesystem::remove_all(dir);
  return keys;
}

const std::vector<std::string>& keys() {
  static const std::vector<std::string> k = load_entries();
  return k;
}

// Keys spread over the file, each looked up in turn.
void BM_StatusLookupHashed(benchmark::State& state) {
  const auto& k = keys();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tlm_b_stat_get_info(k[i].c_str()));
    i = (i + 397) % k.size();
  }
}
BENCHMARK(BM_StatusLookupHashed);

void BM_StatusLookupScanBaseline(benchmark::State& state) {
  const auto& k = keys();
  std::size_t i = 0;
  for (auto _ : state) {
    const char* wanted = k[i].c_str();
    std::size_t found = 0;
    while (found < k.size() && strcasecmp(k[found].c_str(), wanted) != 0) ++found;
    benchmark::DoNotOptimize(found);
    i = (i + 397) % k.size();
  }
}
BENCHMARK(BM_StatusLookupScanBaseline);

// The pointer staying on one tool: the same key again and again.
void BM_StatusRepeatedKey(benchmark::State& state) {
  keys();
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "bench_frame";
  RegisterClass(&wc);
  tlm_root_init();
  HWND frame = CreateWindow("bench_frame", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr,
                            nullptr, nullptr);
  HWND bar = tlm_api_create_status_bar(frame);
  ShowWindow(bar, SW_SHOW);
  tlm_c_stat_update_status_bar(bar, 1, key_of(7).c_str(), 0);
  for (auto _ : state) benchmark::DoNotOptimize(tlm_c_stat_update_status_bar(bar, 1, key_of(7).c_str(), 0));
  DestroyWindow(frame);
}
BENCHMARK(BM_StatusRepeatedKey);

}  // namespace

BENCHMARK_MAIN();
