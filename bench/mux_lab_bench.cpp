// The router's LAB placement.  Quality: on a generated Loom part of 3 x 4
// LABs, the measure of the placement mux_place_all_virtual_labs ends with
// beside the best measure of all (4!)^3 placements of the same design, each
// checked and measured as the placement is (target: within 1.25 times the
// best).  Time: on a generated Loom part of 13 x 60 LABs (the router's
// limits) filled to 80 %, the whole placement beside one
// mux_try_placement_algorithm call, the floor of a search of up to 60 such
// calls (target: within 80 times), medians of repeated runs of the two
// interleaved, CPU time beside wall time (bench_verdict.h).  devgen writes
// both parts at start-up, with the row lines of their family's rule.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "mux/mux_labpl.h"
#include "mux/mux_route.h"
#include "bench_verdict.h"
#include "support/mux_lab_design.h"

namespace {

// A Loom part of rows x columns LABs of eight cells and eight row pins a
// row, with the column and row lines of its family's rule: a group of eight
// column lines a column for every two rows, at most four groups; and, Loom
// having no LAB-local feedback, a row line for each cell's output, then the
// through lines, one for each column line of the row and one for each row
// pin (LM0896, 3 x 4: 16 column lines, 104 row lines).
std::string description(const char* generic, int rows, int columns) {
  constexpr int kCells = 8, kRowPins = 8;
  const int gv = std::min(4, (rows + 1) / 2) * kCells;
  const int gh = columns * kCells + columns * gv + kRowPins;
  return std::string("family   LOOM 6\ngeneric  ") + generic + "\nmaf      " + generic +
         "\ntype     64\nflags    0x00780000\narray    " + std::to_string(rows) + " " +
         std::to_string(columns) +
         "\ncells    8\nrowslots 0 1 2 3 4 5 6 7\ncolslots 0 1 2 3\nded      GCLK GOE GCLR DI\n"
         "hdr      MaxLABIn 24 LUTInputs 4\n"
         "aux      periph_clk 2 periph_clr 2 periph_oe 8 periph_global_clk 4 lut_model 1\n"
         "route    gh " +
         std::to_string(gh) + " gv " + std::to_string(gv) + "\ndatabits 8\n\npackage  " + generic +
         "Q1000 Q 1000 250 250\n  ded      1 2 999 1000\n";
}

// The two parts, written by devgen into a scratch directory taken as the program directory.
class Parts {
 public:
  Parts() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    dir_ = dir.data();
    std::ofstream(dir_ + "/loom_lm9990.dev") << description("LM9990", 3, 4);
    std::ofstream(dir_ + "/loom_lm9999.dev") << description("LM9999", 13, 60);
    // One run: the part list it writes names both parts.
    const std::string devgen = std::string("'") + QLS_DEVGEN + "' -o '" + dir_ + "' '" + dir_ +
                               "/loom_lm9990.dev' '" + dir_ + "/loom_lm9999.dev'";
    if (std::system(devgen.c_str()) != 0) std::abort();
    ge_set_exe_path((dir_ + "/quellis").c_str());
    ge_set_src_path((dir_ + "/top.tdf").c_str());
    mux_lab::FakeChip::install();
  }
  ~Parts() {
    mux_free_design_info();
    mux_clean_up();
    ge_close_ddf(&ddf_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void load(const char* part) {
    ge_close_ddf(&ddf_);
    ge_open_ddf(&ddf_, part);
    mux_ddf = &ddf_;
    mux_create_device(part, 0);
    chip.reset(mux_number_of_rows, mux_number_of_columns);
  }
  mux_lab::FakeChip chip;

 private:
  std::string dir_;
  ddf ddf_{};
};

Parts& parts() {
  static Parts p;
  return p;
}

// The measure of the placement the virtual LABs stand in.
int measure_now(MUXT_COUNTING_METHOD m) {
  return mux_qualify_one_placement(m, mux_check_all_placeable(m, 1));
}

// The best legal measure of every placement of the virtual LABs on the 3 x 4 part.
int best_of_all_placements(MUXT_COUNTING_METHOD m) {
  std::array<int, 4> perm = {0, 1, 2, 3};
  std::vector<std::array<int, 4>> perms;
  do perms.push_back(perm);
  while (std::next_permutation(perm.begin(), perm.end()));
  int best = -1;
  for (const auto& p0 : perms)
    for (const auto& p1 : perms)
      for (const auto& p2 : perms) {
        const std::array<int, 4>* rows[3] = {&p0, &p1, &p2};
        mux_unplace_all_virtual_labs();
        mux_init_row_and_column_info();
        for (int r = 0; r < 3; ++r)
          for (int c = 0; c < 4; ++c)
            mux_place_virtual_lab(mux_virtual_lab_of_fitter_lab(r * 4 + c), &mux_column_info[(*rows[r])[c]],
                                  m, 0);
        const int ok = mux_check_all_placeable(m, 1);
        const int q = mux_qualify_one_placement(m, ok);
        if (ok && (best == -1 || q < best)) best = q;
      }
  return best;
}

// The quality figures of the last run, for its verdict: -1 until measured.
int quality_final = -1, quality_best = -1;

void BM_QualityOnThreeByFour(benchmark::State& state) {
  Parts& p = parts();
  p.load("LM9990Q1000");
  int final_measure = -1, best = -1;
  for (auto _ : state) {
    mux_lab::Options o;
    o.seed = 5;
    o.percent = 40;
    o.driver_percent = 40;
    mux_lab::Design d(o);
    mux_init_design_info(d.list(), &p.chip);
    const int result = mux_place_all_virtual_labs();
    state.PauseTiming();
    if (result != 0) state.SkipWithError("the design has no legal placement");
    final_measure = measure_now(MUX_PESSIMISTIC_METHOD);
    // Every LAB is placed: the model stays for the exhaustive search, under
    // the pessimistic counts the first search pass uses.
    best = best_of_all_placements(MUX_PESSIMISTIC_METHOD);
    mux_free_design_info();
    state.ResumeTiming();
  }
  if (final_measure >= 0 && best > 0) {
    quality_final = final_measure;
    quality_best = best;
  }
  state.counters["final_measure"] = final_measure;
  state.counters["best_of_13824"] = best;
  state.counters["ratio"] = best > 0 ? static_cast<double>(final_measure) / best : 0.0;
}
BENCHMARK(BM_QualityOnThreeByFour)->Iterations(1)->Unit(benchmark::kMillisecond);

mux_lab::Options large_design() {
  mux_lab::Options o;
  o.seed = 3;
  o.percent = 80;
  o.driver_percent = 20;
  o.same_row_percent = 95;
  o.output_percent = 2;
  return o;
}

void BM_OneTryOnLargePart(benchmark::State& state) {
  Parts& p = parts();
  p.load("LM9999Q1000");
  mux_lab::Design d(large_design());
  mux_init_design_info(d.list(), &p.chip);
  mux_in_lab_placement = 1;
  mux_init_miscellaneous();
  mux_create_virtual_labs();
  mux_update_virtual_labs();
  mux_connect_virtual_labs();
  int legal = 0, measure = -1, rows = -1;
  for (auto _ : state)
    legal = mux_try_placement_algorithm(MUX_BEST_FIT, MUX_PESSIMISTIC_METHOD, 0, &rows, &measure, 0, 0);
  mux_in_lab_placement = 0;
  mux_free_design_info();
  state.counters["legal"] = legal;
  state.counters["measure"] = measure;
}
BENCHMARK(BM_OneTryOnLargePart)->Iterations(20)->Repetitions(7)->Unit(benchmark::kMillisecond);

// The physical column of every fitter LAB the placement handed to the
// chip, hashed in LAB order (FNV-1a).
unsigned long placement_checksum(const mux_lab::FakeChip& chip) {
  unsigned long h = 1469598103934665603ul;
  for (int r = 0; r < chip.rows; ++r)
    for (int c = 0; c < chip.columns; ++c) {
      h ^= static_cast<unsigned long>(chip.physical_column(r, c) + 1);
      h *= 1099511628211ul;
    }
  return h;
}

// The placement the last whole run ended with, printed after the verdicts:
// a speed-up must leave it as it was.
unsigned long large_placement_hash = 0;

void BM_WholePlacementOnLargePart(benchmark::State& state) {
  Parts& p = parts();
  p.load("LM9999Q1000");
  int result = -1;
  unsigned long placement_hash = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mux_lab::Design d(large_design());
    mux_init_design_info(d.list(), &p.chip);
    state.ResumeTiming();
    result = mux_place_all_virtual_labs();
    state.PauseTiming();
    placement_hash = placement_checksum(p.chip);
    mux_free_design_info();
    state.ResumeTiming();
  }
  int short_labs = 0;
  for (int l = 0; l < mux_number_of_labs; ++l) short_labs += mux_lab_info[l].input_gh != mux_ddf->hdr.MaxMC;
  state.counters["labs_with_fewer_input_lines"] = short_labs;
  state.counters["result"] = result;
  large_placement_hash = placement_hash;
  state.counters["tries"] = mux_lab_placement_tries;
  state.counters["kl_passes"] = mux_kernighan_lin_passes;
  state.counters["gh_problems"] = mux_min_gh_driver_problem;
  state.counters["gv_problems"] = mux_min_gv_line_problem;
  state.counters["input_gh_problems"] = mux_min_input_gh_line_problem;
}
BENCHMARK(BM_WholePlacementOnLargePart)->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    const char* quality = "router: LAB placement measure beside the best of all 13,824 placements";
    if (quality_best > 0)
      bench_verdict::print(quality, std::to_string(quality_final), std::to_string(quality_best),
                           static_cast<double>(quality_final) / quality_best, -1, 1.25);
    else
      bench_verdict::print_not_measured(quality, "no legal placement measured", 1.25);
    bench_verdict::print_kept(r, "router: LAB placement on 13 x 60 beside one placement try",
                              "BM_WholePlacementOnLargePart", "BM_OneTryOnLargePart", 80);
    std::printf("placement on 13 x 60: checksum %016lx of the physical columns\n", large_placement_hash);
  });
}
