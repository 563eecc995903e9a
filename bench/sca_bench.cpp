// A channel file of 1,000 channels of 10,000 transitions each (80 MB of
// waveforms): read into a model and written from it, beside a plain read and
// a plain write of the same bytes as the physical limits.  The last lines
// compare each with its plain counterpart (target: within 3 times).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "mw/mw_box.h"
#include "scaw/sca.h"
#include "scaw/sca_internal.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kChannels = 1000;
constexpr int kTransitions = 10000;
const std::string kPath = qls_scratch::scratch_dir() + "/bench_sca.scf";
const std::string kWritten = qls_scratch::scratch_dir() + "/bench_sca_written.scf";
const std::string kCopy = qls_scratch::scratch_dir() + "/bench_sca_copy.scf";

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

std::vector<char> file_bytes(const std::string& path) {
  std::vector<char> buffer;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return buffer;
  std::fseek(in, 0, SEEK_END);
  buffer.resize(static_cast<std::size_t>(std::ftell(in)));
  std::fseek(in, 0, SEEK_SET);
  buffer.resize(std::fread(buffer.data(), 1, buffer.size(), in));
  std::fclose(in);
  return buffer;
}

// The file: every channel a different pattern of the four levels.
void generate() {
  MwSetMessageBoxHook(quiet_box);
  sca_handle h = 0;
  sca_open_scf(nullptr, kPath.c_str(), 0, &h, 0);
  sca_begin_read(h);
  sca_begin_edit(h);
  sca_set_channel_end_time_no_ext(h, sca_time{kTransitions} * 100);
  std::vector<scf_transition> list(kTransitions);
  for (int c = 0; c < kChannels; ++c) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "top|block%d|signal%d", c / 50, c);
    info.iob_type = c % 3 + 1;
    std::uint16_t id = 0;
    sca_create_node(h, &info, SCA_LEVEL_X, &id);
    for (int t = 0; t < kTransitions; ++t)
      list[t] = sca_transition(50 + (t * 37 + c) % 100, static_cast<std::int16_t>((t + c) % 4));
    sca_delete_transitions(h, id, 0, sca_time{kTransitions} * 100);
    sca_insert_transitions(h, list.data(), list.size(), id, 0);
  }
  sca_end_edit(h);
  sca_end_read(h);
  if (sca_write_scf(h) != SCA_OK) std::fprintf(stderr, "writing the generated file failed\n");
  sca_close_scf(h);
}

// What a read leaves: a hash of every channel's id, name and transitions
// (duration and level, in order) and the number of transitions.
struct model_sum {
  std::uint64_t hash = 1469598103934665603ull;
  std::uint64_t transitions = 0;
  bool taken = false;
};
model_sum read_sum;

model_sum sum_of(const scf_file_model& m) {
  model_sum s;
  s.taken = true;
  const auto mix = [&s](std::uint64_t v) { s.hash = (s.hash ^ v) * 1099511628211ull; };
  for (std::size_t id = 1; id < m.node_table.size(); ++id) {
    const scf_node* n = m.node_table[id].get();
    if (n == nullptr) continue;
    mix(id);
    for (const char c : std::string(n->name)) mix(static_cast<unsigned char>(c));
    for (const scf_trans_page* p = n->first_page; p != nullptr; p = p->next)
      for (int k = 1; k <= p->count; ++k) {
        mix(p->entries[k].duration() << 16 ^ static_cast<std::uint16_t>(p->entries[k].level));
        ++s.transitions;
      }
  }
  return s;
}

void BM_ReadScf(benchmark::State& state) {
  for (auto _ : state) {
    sca_handle h = 0;
    sca_open_scf(nullptr, kPath.c_str(), 0, &h, 0);
    if (sca_read_scf(h) != SCA_OK) state.SkipWithError("the file did not read");
    state.PauseTiming();
    if (!read_sum.taken) read_sum = sum_of(*sca_model_of(h));
    sca_close_scf(h);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_bytes(kPath).size()));
}

// The file read whole into a buffer that is there already.
void BM_PlainRead(benchmark::State& state) {
  std::vector<char> buffer(file_bytes(kPath).size());
  for (auto _ : state) {
    std::FILE* in = std::fopen(kPath.c_str(), "rb");
    if (std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size()) state.SkipWithError("short read");
    std::fclose(in);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}

void BM_WriteScf(benchmark::State& state) {
  sca_handle h = 0;
  sca_create_temp_scf(nullptr, kPath.c_str(), &h);
  scf_file_model& model = *sca_model_of(h);
  model.path = kWritten;
  for (auto _ : state) {
    model.modified = true;
    if (sca_write_scf(h) != SCA_OK) state.SkipWithError("the file was not written");
  }
  sca_close_scf(h);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_bytes(kPath).size()));
}

void BM_PlainWrite(benchmark::State& state) {
  const std::vector<char> bytes = file_bytes(kPath);
  for (auto _ : state) {
    std::FILE* out = std::fopen(kCopy.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

// The simulator's write-back: behind the time it reached, each step
// overwrites the next stretch of a channel near its end.  The steps must cost
// the same whatever the channel holds before them: the edit starts from the
// page where the previous one began, not from the channel's first page.
void BM_WriteBack(benchmark::State& state) {
  const std::size_t before = static_cast<std::size_t>(state.range(0));
  constexpr int kSteps = 2000;
  const std::string path = qls_scratch::scratch_dir() + "/bench_sca_writeback.scf";
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  sca_begin_read(h);
  sca_begin_edit(h);
  const sca_time start = before * 10;
  sca_set_channel_end_time_no_ext(h, start + kSteps * 10);
  scf_node_info info{};
  std::snprintf(info.name, sizeof info.name, "out");
  std::uint16_t id = 0;
  sca_create_node(h, &info, SCA_LEVEL_X, &id);
  std::vector<scf_transition> history(before);
  for (std::size_t i = 0; i < before; ++i) history[i] = sca_transition(10, static_cast<std::int16_t>(i % 2));
  sca_delete_transitions(h, id, 0, start + kSteps * 10);
  sca_insert_transitions(h, history.data(), history.size(), id, 0);
  for (auto _ : state) {
    for (int step = 0; step < kSteps; ++step) {
      const sca_time t = start + sca_time{static_cast<unsigned>(step)} * 10;
      const scf_transition result = sca_transition(10, static_cast<std::int16_t>(step % 2));
      sca_delete_transitions(h, id, t, t + 10);
      sca_insert_transitions(h, &result, 1, id, t);
    }
  }
  sca_end_edit(h);
  sca_end_read(h);
  sca_close_scf(h);
  state.SetItemsProcessed(state.iterations() * kSteps);
}

}  // namespace

// Each runs five times for a second and the medians compare, so that the
// disk writing back earlier files now and then does not decide the figures.
BENCHMARK(BM_ReadScf)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_WriteScf)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);
// 2,000 steps behind 1,000 and behind 1,000,000 transitions.
BENCHMARK(BM_WriteBack)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);

namespace {

// The closing comparisons, real then CPU time, and the verdicts.
void finish(const bench_verdict::MedianReporter& r) {
  const std::pair<const char*, const char*> pairs[] = {{"BM_ReadScf", "BM_PlainRead"},
                                                       {"BM_WriteScf", "BM_PlainWrite"},
                                                       {"BM_WriteBack/1000000", "BM_WriteBack/1000"}};
  for (const bool real : {true, false})
    for (const auto& [name, plain] : pairs) {
      if (!r.has(name) || !r.has(plain)) continue;
      const double t = real ? r.real(name) : r.cpu(name), p = real ? r.real(plain) : r.cpu(plain);
      if (p <= 0) continue;
      std::printf("%-20s %-4s %8.2f ms, %-17s %8.2f ms: ratio %.2f (target 3)\n", name, real ? "real" : "cpu", t,
                  plain, p, t / p);
    }
  if (read_sum.taken)
    std::printf("the file read: %llu transitions, hash %016llx\n",
                static_cast<unsigned long long>(read_sum.transitions),
                static_cast<unsigned long long>(read_sum.hash));
  for (const auto& [ours, plain] : pairs)
    if (r.has(ours) && r.has(plain))
      bench_verdict::print_times(std::string(ours) + " beside " + plain, r.real(ours), r.real(plain), r.cpu(ours),
                                 r.cpu(plain), 3);
}

}  // namespace

int main(int argc, char** argv) {
  generate();
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
