// Field-at-a-time reading and writing of little-endian numbers, CRC-16 and
// name order: the per-field and per-byte costs of large netlist files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "genlib/ge_binary.h"
#include "genlib/ge_crc.h"
#include "genlib/ge_string.h"

namespace {

constexpr int kFields = 1 << 16;

void BM_PutDword(benchmark::State& state) {
  std::vector<char> sink(kFields * 4 + 64);
  for (auto _ : state) {
    // Reopened in each pass so that writing starts again at the buffer's first byte; the opening
    // and closing are timed too, spread over 65536 fields.
    std::FILE* fp = fmemopen(sink.data(), sink.size(), "wb");
    // The product is unsigned and wraps modulo 2^32: i = 2 gives 1013904226.
    for (int i = 0; i < kFields; ++i) ge_put_dword(fp, i * 2654435761u);
    std::fclose(fp);
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_PutDword);

void BM_GetWord(benchmark::State& state) {
  std::vector<char> data(kFields * 2);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31);
  // Carried over all passes and used after the loop, so that the reads cannot be optimised away.
  long sum = 0;
  for (auto _ : state) {
    std::FILE* fp = fmemopen(data.data(), data.size(), "rb");
    for (int i = 0; i < kFields; ++i) sum += ge_get_word(fp);
    std::fclose(fp);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_GetWord);

void BM_Crc(benchmark::State& state) {
  std::vector<unsigned char> data(1 << 20);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  for (auto _ : state) {
    unsigned short crc;
    // Started afresh in each pass, so that each computes the CRC of the same 1 MiB.
    ge_crc_init(&crc);
    ge_crc_update(&crc, data.data(), data.size());
    benchmark::DoNotOptimize(ge_crc_get_value(&crc));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(data.size()));
}
BENCHMARK(BM_Crc);

void BM_NameOrder(benchmark::State& state) {
  std::vector<std::string> names;
  // i = 42 gives "|top|sub5|node_42". Neighbours share "|top|sub" and differ in the number after
  // it, so each comparison must walk that prefix first.
  for (int i = 0; i < 1000; ++i) names.push_back("|top|sub" + std::to_string(i % 37) + "|node_" + std::to_string(i));
  for (auto _ : state) {
    int acc = 0;
    for (std::size_t i = 1; i < names.size(); ++i) acc += ge_lexcmp(names[i - 1].c_str(), names[i].c_str());
    benchmark::DoNotOptimize(acc);
  }
  // Comparing neighbours makes one comparison fewer than there are names: 999 for 1000.
  state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size() - 1));
}
BENCHMARK(BM_NameOrder);

}  // namespace

BENCHMARK_MAIN();
