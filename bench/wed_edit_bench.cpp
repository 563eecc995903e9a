// The editor's edits on long waveforms: an overwrite by drag (start, move,
// end) over 1,000 units in the middle of a node of 10^6 transitions and its
// Undo, and Invert over 100 rows of 10^5 transitions each, each beside the
// channel-file library deleting and inserting the same intervals (and, for
// the drag, undoing them) in the same run as the floor.  Target: within
// 1.5x of the floor.  What the drag (its row and the shown rows) and the
// invert leave is hashed once outside the timing and printed: a speed-up
// must leave the hashes as they were.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "support/qls_wed_doc.h"
#include "wedw/wed.h"
#include "wedw/wed_ocmd.h"

namespace {

constexpr sca_time kLength = 10;

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

// A document of `rows` node rows of `runs` alternating runs of kLength.
struct wave_doc {
  wed_db_id db_id = WED_NULL_INST;
  sca_handle h = 0;
  std::vector<std::uint16_t> ids;
  sca_time end = 0;

  wave_doc(const std::string& name, int rows, int runs) : end(static_cast<sca_time>(runs) * kLength) {
    MwSetMessageBoxHook(quiet_box);
    db_id = qls_test::open_empty_wed_document(qls_scratch::scratch_dir() + "/" + name, end, &h);
    sca_begin_read(h);
    sca_begin_edit(h);
    ids = qls_test::add_wave_rows(db_id, h, rows, runs, kLength, end);
    wed_b_dsp_save_dsp(db_id, h);
    wed_b_env_save_env(db_id, h);
    sca_end_edit(h);
    sca_end_read(h);
  }
  ~wave_doc() {
    sca_close_scf(h);
    wed_b_inst_set_use_count(db_id, 0);
    wed_b_inst_delete_inst(db_id);
  }
  wave_doc(const wave_doc&) = delete;
  wave_doc& operator=(const wave_doc&) = delete;
};

// A hash of every row's transitions (duration and level) and their number.
struct wave_sum {
  std::uint64_t hash = 1469598103934665603ull;
  std::uint64_t count = 0;
};
wave_sum sum_of(const wave_doc& d) {
  wave_sum s;
  sca_begin_read(d.h);
  for (std::uint16_t id : d.ids) {
    sca_trans_ref ref;
    sca_time start = 0;
    if (sca_goto_transition(d.h, id, 0, &ref, &start) != SCA_OK) continue;
    for (; ref; ref = sca_next_transition(ref)) {
      const scf_transition& t = sca_trans_at(ref);
      s.hash = (s.hash ^ (t.duration() << 16 ^ static_cast<std::uint16_t>(t.level))) * 1099511628211ull;
      ++s.count;
    }
  }
  sca_end_read(d.h);
  return s;
}

constexpr int kDragRuns = 1000000;
constexpr sca_time kDragStart = kDragRuns / 2 * kLength + 5;  // inside a run
constexpr sca_time kDragEnd = kDragStart + 1000;

// The shown rows (type and channel of each) folded into a hash.
wave_sum with_rows(wave_sum s, const wave_doc& d) {
  const int rows = wed_b_dsp_get_row_count(d.db_id);
  for (int row = 0; row <= rows; ++row) {
    const std::uint64_t e = static_cast<std::uint64_t>(wed_b_dsp_get_dsp_type(d.db_id, row)) << 16 |
                            wed_b_dsp_get_id(d.db_id, row);
    s.hash = (s.hash ^ e) * 1099511628211ull;
  }
  s.hash = (s.hash ^ static_cast<std::uint64_t>(rows)) * 1099511628211ull;
  return s;
}

// What the drag leaves, taken once outside the timing: the row and the
// shown table before, after the drag and after its Undo.
wave_sum drag_sums[3];
bool drag_summed = false;

// The drag as the gesture runs it: start, one move, end; then Undo.  The
// first drag is summed before the timing.
void BM_DragOverwriteAndUndo(benchmark::State& state) {
  wave_doc d("drag.scf", 1, kDragRuns);
  const std::uint16_t id = d.ids[0];
  const auto drag = [&](wave_sum* after) {
    wed_b_asel_clear_area(d.db_id);
    wed_b_sel_clear_selection(d.db_id);
    wed_b_asel_set_obj_type(d.db_id, 8);
    wed_b_asel_set_start_row(d.db_id, 1);
    wed_b_asel_set_end_row(d.db_id, 1);
    wed_b_asel_set_start_time(d.db_id, kDragStart);
    wed_b_asel_set_end_time(d.db_id, kDragEnd);
    const sca_time s = kDragStart, e = kDragEnd;
    if (wed_o_cmd_ovrt_wave_start(d.db_id, d.h, id, &s) != 1) {
      state.SkipWithError("the drag did not start");
      return false;
    }
    wed_o_cmd_ovrt_wave_cont(d.db_id, d.h, id, &s, &e);
    if (wed_o_cmd_ovrt_wave_end(d.db_id, d.h, &s, &e) != 1) {
      state.SkipWithError("the drag wrote nothing");
      return false;
    }
    if (after != nullptr) *after = with_rows(sum_of(d), d);
    wed_b_inst_set_last_cmd(d.db_id, 7);
    wed_o_cmd_undo(d.db_id, d.h);
    return true;
  };
  if (!drag_summed) {
    drag_sums[0] = with_rows(sum_of(d), d);
    if (!drag(&drag_sums[1])) return;
    drag_sums[2] = with_rows(sum_of(d), d);
    drag_summed = true;
  }
  for (auto _ : state)
    if (!drag(nullptr)) return;
}

// The library's own delete, insert and undo of the same interval.
void BM_DragFloor(benchmark::State& state) {
  wave_doc d("dragfloor.scf", 1, kDragRuns);
  const std::uint16_t id = d.ids[0];
  const scf_transition run = sca_transition(kDragEnd - kDragStart, 1);
  for (auto _ : state) {
    sca_begin_read(d.h);
    sca_begin_edit(d.h);
    sca_delete_transitions(d.h, id, kDragStart, kDragEnd);
    sca_insert_transitions(d.h, &run, 1, id, kDragStart);
    sca_end_edit(d.h);
    sca_undo_last_edit(d.h);
    sca_end_read(d.h);
  }
}

constexpr int kInvertRows = 100;
constexpr int kInvertRuns = 100000;

// What the invert leaves, taken once outside the timing: the rows before,
// after one invert and after a second.
wave_sum invert_sums[3];
bool invert_summed = false;

void BM_InvertRows(benchmark::State& state) {
  wave_doc d("invert.scf", kInvertRows, kInvertRuns);
  wed_b_asel_set_obj_type(d.db_id, 1);
  wed_b_asel_set_start_row(d.db_id, 1);
  wed_b_asel_set_end_row(d.db_id, kInvertRows);
  wed_b_sel_set_objects(d.db_id, d.h);
  if (!invert_summed) {
    invert_summed = true;
    invert_sums[0] = sum_of(d);
    for (int k = 1; k <= 2; ++k) {
      wed_o_cmd_invert_waveform_segment(d.db_id, d.h);
      invert_sums[k] = sum_of(d);
    }
  }
  for (auto _ : state)
    if (wed_o_cmd_invert_waveform_segment(d.db_id, d.h) != 1) {
      state.SkipWithError("the invert failed");
      return;
    }
}

// Every row's waveform deleted and its inverse inserted.
void BM_InvertFloor(benchmark::State& state) {
  wave_doc d("invertfloor.scf", kInvertRows, kInvertRuns);
  std::vector<scf_transition> waves[2];
  for (int phase = 0; phase < 2; ++phase)
    for (int i = 0; i < kInvertRuns; ++i)
      waves[phase].push_back(sca_transition(kLength, static_cast<std::int16_t>((i + phase + 1) & 1)));
  int phase = 0;
  for (auto _ : state) {
    sca_begin_read(d.h);
    sca_begin_edit(d.h);
    for (std::uint16_t id : d.ids) {
      sca_delete_transitions(d.h, id, 0, d.end);
      sca_insert_transitions(d.h, waves[phase].data(), waves[phase].size(), id, 0);
    }
    sca_end_edit(d.h);
    sca_end_read(d.h);
    phase ^= 1;
  }
}

// The drag and its floor each spend most of a step (about 0.1 ms) in the
// same walk of the row's 7,900 pages after the Undo, about a megabyte of
// page heads: twice a core's own cache.  A neighbour sharing the core or
// the last-level cache for a while slows whichever of the two runs then by
// half: with five repetitions of each, one such spell moved a median and
// the ratio swung from 0.7x to 1.5x between whole runs.  Eleven short ones
// of each, interleaved, keep the medians side by side.
BENCHMARK(BM_DragOverwriteAndUndo)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11);
BENCHMARK(BM_DragFloor)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11);
// The invert and its floor both swing with the load of the machine by a
// third from one repetition to the next: eleven of each, interleaved, for
// medians that hold from run to run.
BENCHMARK(BM_InvertRows)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(11);
BENCHMARK(BM_InvertFloor)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(11);

void verdicts(const bench_verdict::MedianReporter& r) {
  const auto one = [&](const char* what, const char* ours, const char* floor) {
    if (!r.has(ours) || !r.has(floor)) {
      bench_verdict::print_not_measured(what, "a run failed", 1.5);
      return;
    }
    bench_verdict::print_times(what, r.real(ours), r.real(floor), r.cpu(ours), r.cpu(floor), 1.5);
  };
  one("overwrite by drag and Undo, 10^6 transitions", "BM_DragOverwriteAndUndo", "BM_DragFloor");
  one("Invert, 100 rows x 10^5 transitions", "BM_InvertRows", "BM_InvertFloor");
  // Each line gives the three sums' transition counts and hashes, in the order taken.
  auto print_sums = [](const char* format, const wave_sum (&sums)[3]) {
    std::printf(format, static_cast<unsigned long long>(sums[0].count), static_cast<unsigned long long>(sums[0].hash),
                static_cast<unsigned long long>(sums[1].count), static_cast<unsigned long long>(sums[1].hash),
                static_cast<unsigned long long>(sums[2].count), static_cast<unsigned long long>(sums[2].hash));
  };
  if (drag_summed)
    print_sums("Drag's row and shown rows: %llu transitions, hash %016llx before; %llu, %016llx after the drag; "
               "%llu, %016llx after Undo\n",
               drag_sums);
  if (invert_summed)
    print_sums("Invert's rows: %llu transitions, hash %016llx before; %llu, %016llx after one invert; %llu, "
               "%016llx after two\n",
               invert_sums);
}

}  // namespace

int main(int argc, char** argv) {
  bench_verdict::initialize_interleaved(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_verdict::MedianReporter reporter(verdicts);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
