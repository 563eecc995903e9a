// Count patterns on a 32-bit group: a binary count by one over 10^6 periods
// (the fast way, a few channel-file calls a bit) and a count by 3 over 10^5
// periods (the general way, built period by period), each beside inserting
// the same final waveforms directly through the channel-file library (one
// deletion and one insertion a member) as the floor.  Targets: within 2x
// (fast) and 4x (general) of the floor.  After the runs each count is made
// once more and its members' waveforms printed as a digest, so that a change
// of speed can be checked to leave the waveforms as they were.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "wedw/wed.h"

namespace {

constexpr int kBits = 32;
constexpr sca_time kPeriod = 10;

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

// A document on a file holding one group of 32 members over the interval.
struct count_file {
  wed_db_id db_id = WED_NULL_INST;
  sca_handle h = 0;
  std::uint16_t group = 0;
  std::vector<std::uint16_t> members;
  sca_time end = 0;

  count_file(const std::string& name, sca_time end_time) : end(end_time) {
    MwSetMessageBoxHook(quiet_box);
    db_id = wed_b_inst_create_inst();
    wed_b_inst_set_end_time(db_id, end);
    sca_open_scf(nullptr, (qls_scratch::scratch_dir() + "/" + name).c_str(), 0, &h, 0);
    sca_begin_read(h);
    sca_begin_edit(h);
    sca_set_channel_end_time(h, end);
    for (int i = 0; i < kBits; ++i) {
      scf_node_info info{};
      std::snprintf(info.name, sizeof info.name, "c%d", kBits - 1 - i);
      info.iob_type = SCA_INPUT;
      std::uint16_t id = 0;
      sca_create_node(h, &info, 0, &id);
      members.push_back(id);
    }
    scf_group_info g{};
    std::snprintf(g.name, sizeof g.name, "C[%d..0]", kBits - 1);
    g.member_count = kBits;
    g.members = members.data();
    sca_create_group(h, &g, &group);
  }
  ~count_file() {
    sca_end_edit(h);
    sca_end_read(h);
    sca_close_scf(h);
    wed_b_inst_set_use_count(db_id, 0);
    wed_b_inst_delete_inst(db_id);
  }
  count_file(const count_file&) = delete;
  count_file& operator=(const count_file&) = delete;

  int count(std::int16_t increment, sca_time periods) {
    std::vector<std::int16_t> value(kBits, 0);
    return wed_b_cnt_do_count_edit(db_id, h, group, 0, periods * kPeriod, kBits, value.data(), 0, increment,
                                   kPeriod, 1);
  }
  std::vector<scf_transition> runs_of(std::uint16_t id) const {
    std::vector<scf_transition> out;
    sca_trans_ref ref;
    sca_time start = 0;
    sca_goto_transition(h, id, 0, &ref, &start);
    for (; ref; ref = sca_next_transition(ref)) out.push_back(sca_trans_at(ref));
    return out;
  }
};

void run_count(benchmark::State& state, std::int16_t increment, sca_time periods) {
  count_file f("count.scf", periods * kPeriod);
  if (f.count(increment, periods) != 1) {
    state.SkipWithError("the count was not written");
    return;
  }
  wed_cnt_channel_calls = 0;
  for (auto _ : state) benchmark::DoNotOptimize(f.count(increment, periods));
  state.counters["channel_calls_per_bit"] =
      static_cast<double>(wed_cnt_channel_calls) / static_cast<double>(state.iterations() * kBits);
}

// The same final waveforms written straight into the members.
void run_floor(benchmark::State& state, std::int16_t increment, sca_time periods) {
  count_file f("floor.scf", periods * kPeriod);
  f.count(increment, periods);
  std::vector<std::vector<scf_transition>> finals;
  for (std::uint16_t id : f.members) finals.push_back(f.runs_of(id));
  for (auto _ : state) {
    for (std::size_t m = 0; m < f.members.size(); ++m) {
      sca_delete_transitions(f.h, f.members[m], 0, f.end);
      sca_insert_transitions(f.h, finals[m].data(), finals[m].size(), f.members[m], 0);
    }
  }
}

void print_waveforms(const char* what, std::int16_t increment, sca_time periods) {
  count_file f("digest.scf", periods * kPeriod);
  if (f.count(increment, periods) != 1) {
    std::printf("%s: the count was not written\n", what);
    return;
  }
  bench_digest::fnv d;
  std::size_t runs = 0;
  for (std::uint16_t id : f.members)
    for (const scf_transition& r : f.runs_of(id)) {
      d.word(r.duration());
      d.step(static_cast<std::uint16_t>(r.level));
      ++runs;
    }
  std::printf("%s: %zu runs in %d members, digest %016llx\n", what, runs, kBits,
              static_cast<unsigned long long>(d.value));
}

void BM_FastBinaryCount(benchmark::State& state) { run_count(state, 1, 1000000); }
void BM_FastBinaryFloor(benchmark::State& state) { run_floor(state, 1, 1000000); }
void BM_GeneralCountBy3(benchmark::State& state) { run_count(state, 3, 100000); }
void BM_GeneralCountBy3Floor(benchmark::State& state) { run_floor(state, 3, 100000); }

BENCHMARK(BM_FastBinaryCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastBinaryFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralCountBy3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeneralCountBy3Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    print_waveforms("binary count over 10^6 periods", 1, 1000000);
    print_waveforms("count by 3 over 10^5 periods", 3, 100000);
    bench_verdict::print_kept(r, "binary count over 10^6 periods beside the library's inserts", "BM_FastBinaryCount",
                              "BM_FastBinaryFloor", 2.0);
    bench_verdict::print_kept(r, "count by 3 over 10^5 periods beside the library's inserts", "BM_GeneralCountBy3",
                              "BM_GeneralCountBy3Floor", 4.0);
  });
}
