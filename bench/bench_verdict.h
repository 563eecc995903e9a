// The line a bench prints for each of its targets, which `make bench`
// gathers from every bench into its closing table (scripts/bench_summary):
//
//   verdict: what | figure | baseline | wall ratio | CPU ratio | target | met
//
// The last field is "met", "not met" or "not measured".  A target is met
// when the wall ratio meets it and, where CPU time was measured, the CPU
// ratio meets it too: on a loaded machine one of the two alone can flatter.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench_verdict {

// Whether the ratio must stay at or below the target (a cost against its
// baseline) or reach it (a speed-up).
enum class Goal { kAtMost, kAtLeast };

// The time of a clock (CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID, ...), in
// milliseconds: for benches that time a part of a repetition themselves.
inline double clock_ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline std::string ms(double milliseconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g ms", milliseconds);
  if (milliseconds >= 1000) std::snprintf(text, sizeof text, "%.0f ms", milliseconds);
  return text;
}

inline std::string ratio_text(double ratio) {
  if (ratio < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3gx", ratio);
  return text;
}

inline bool meets(double ratio, double target, Goal goal) {
  return goal == Goal::kAtMost ? ratio <= target : ratio >= target;
}

inline std::string target_text(double target, Goal goal) {
  return (goal == Goal::kAtMost ? "<= " : ">= ") + ratio_text(target);
}

// Which of the ratios a verdict is decided on: both (the default), or CPU
// time alone where the baseline does no input or output that the figure's
// wall time takes in (its wall ratio is then shown and not judged).
enum class Decide { kWallAndCpu, kCpuOnly };

// A measured target; cpu_ratio < 0 when CPU time was not measured.  Returns
// whether it was met.
inline bool print(const std::string& what, const std::string& figure, const std::string& baseline,
                  double wall_ratio, double cpu_ratio, double target, Goal goal = Goal::kAtMost,
                  Decide decide = Decide::kWallAndCpu) {
  const bool met = decide == Decide::kCpuOnly
                       ? cpu_ratio >= 0 && meets(cpu_ratio, target, goal)
                       : meets(wall_ratio, target, goal) && (cpu_ratio < 0 || meets(cpu_ratio, target, goal));
  std::printf("verdict: %s | %s | %s | %s | %s | %s | %s\n", what.c_str(), figure.c_str(), baseline.c_str(),
              ratio_text(wall_ratio).c_str(), ratio_text(cpu_ratio).c_str(), target_text(target, goal).c_str(),
              met ? "met" : "not met");
  std::fflush(stdout);
  return met;
}

// Times in milliseconds, ours against the baseline's (CPU times < 0 when
// not measured).
inline bool print_times(const std::string& what, double ours_ms, double base_ms, double ours_cpu_ms,
                        double base_cpu_ms, double target, Goal goal = Goal::kAtMost,
                        Decide decide = Decide::kWallAndCpu) {
  const double cpu = ours_cpu_ms >= 0 && base_cpu_ms > 0 ? ours_cpu_ms / base_cpu_ms : -1;
  return print(what, ms(ours_ms), ms(base_ms), base_ms > 0 ? ours_ms / base_ms : -1, cpu, target, goal, decide);
}

// A target the run could not measure (its peer is missing or failed).
inline void print_not_measured(const std::string& what, const std::string& why, double target,
                               Goal goal = Goal::kAtMost) {
  std::printf("verdict: %s | - | %s | - | - | %s | not measured\n", what.c_str(), why.c_str(),
              target_text(target, goal).c_str());
  std::fflush(stdout);
}

// A figure beside a floor of the method's own (what the work it must do
// costs when done alone): a diagnosis printed beside the verdicts, never a
// verdict itself, since such a floor moves with the method.
inline void print_floor(const std::string& what, double ours_ms, double floor_ms, double ours_cpu_ms = -1,
                        double floor_cpu_ms = -1) {
  std::printf("floor: %s: %s beside %s: %s wall, %s CPU (a diagnosis, not a verdict)\n", what.c_str(),
              ms(ours_ms).c_str(), ms(floor_ms).c_str(), ratio_text(floor_ms > 0 ? ours_ms / floor_ms : -1).c_str(),
              ratio_text(ours_cpu_ms >= 0 && floor_cpu_ms > 0 ? ours_cpu_ms / floor_cpu_ms : -1).c_str());
  std::fflush(stdout);
}

// Initialises the benchmark library with the repetitions of all benchmarks
// run interleaved in random order, so that a slow spell of the machine falls
// on ours and the baseline alike and their medians compare (an explicit
// --benchmark_enable_random_interleaving on the command line wins).
inline void initialize_interleaved(int* argc, char** argv) {
  static std::string flag = "--benchmark_enable_random_interleaving=true";
  static std::vector<char*> args;
  args.assign(argv, argv + *argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), flag.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  for (int k = 0; k < count; ++k) argv[k] = args[static_cast<std::size_t>(k)];
  *argc = count;
}

// A console reporter that keeps each benchmark's wall and CPU time (in the
// benchmark's unit): its median once repetitions give one, else its run.
// A benchmark with arguments is kept under its name and its arguments
// ("BM_Guide/4").  A run that was skipped keeps no time.  `finish` runs
// after the console's last line, for the closing comparison.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  explicit MedianReporter(std::function<void(const MedianReporter&)> finish) : finish_(std::move(finish)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name =
          r.run_name.function_name + (r.run_name.args.empty() ? std::string() : "/" + r.run_name.args);
      if (r.aggregate_name == "median") {
        times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        for (const auto& [key, c] : r.counters) counters_[name][key] = c.value;
        medians_.insert(name);
      } else if (r.aggregate_name.empty() && medians_.count(name) == 0) {
        times_[name] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        for (const auto& [key, c] : r.counters) counters_[name][key] = c.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (finish_) finish_(*this);
  }
  bool has(const std::string& name) const { return times_.count(name) != 0; }
  double real(const std::string& name) const { return has(name) ? times_.at(name).first : 0; }
  double cpu(const std::string& name) const { return has(name) ? times_.at(name).second : 0; }
  // The median of a benchmark's counter over its repetitions (its run's
  // value without repetitions); 0 without one.
  double counter(const std::string& name, const std::string& key) const {
    const auto it = counters_.find(name);
    if (it == counters_.end()) return 0;
    const auto c = it->second.find(key);
    return c == it->second.end() ? 0 : c->second;
  }

 private:
  std::function<void(const MedianReporter&)> finish_;
  std::map<std::string, std::pair<double, double>> times_;
  std::set<std::string> medians_;
  std::map<std::string, std::map<std::string, double>> counters_;
};

// The verdict of two benchmarks the reporter kept, ours against the
// baseline (CPU times compared too when `with_cpu`), or "not measured"
// when either has no time.  `ms_per_unit` turns the benchmarks' unit into
// milliseconds (0.001 for microseconds).
inline bool print_kept(const MedianReporter& r, const std::string& what, const std::string& ours,
                       const std::string& base, double target, bool with_cpu = true, double ms_per_unit = 1,
                       Goal goal = Goal::kAtMost, Decide decide = Decide::kWallAndCpu) {
  if (!r.has(ours) || !r.has(base) || r.real(base) <= 0) {
    print_not_measured(what, !r.has(ours) ? ours + " did not run" : base + " did not run", target, goal);
    return false;
  }
  const double k = ms_per_unit;
  return print_times(what, k * r.real(ours), k * r.real(base), with_cpu ? k * r.cpu(ours) : -1,
                     with_cpu ? k * r.cpu(base) : -1, target, goal, decide);
}

// Runs the registered benchmarks, their repetitions interleaved, through
// a reporter whose `finish` prints the verdicts.
inline int run_with_verdicts(int* argc, char** argv, std::function<void(const MedianReporter&)> finish) {
  initialize_interleaved(argc, argv);
  MedianReporter reporter(std::move(finish));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_verdict
