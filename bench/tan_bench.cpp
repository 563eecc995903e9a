// The timing analyzer's default delay matrix (64 input pins by 64 output
// pins) on a generated netlist of 4,000 cells: 64 inputs (one of them the
// clock), 512 registers and 3,424 two-input gates of 0.1 to 0.8 ns in 30
// levels, each gate fed from the level below and from two levels below, so
// that paths reconverge everywhere.  Timed: the analysis run with the
// netlist already loaded.  In the same run OpenSTA (sta) reads the same
// design as Verilog with a Liberty file of constant delays, and one sta
// process times `report_checks -path_delay min_max` itself, wall and CPU,
// after each re-definition of the constraints (which throws its arrival
// times away), once untimed to build its graph and then kRuns times.  Ours
// and sta's runs alternate in rounds; the verdict compares the medians'
// wall and CPU times (target: at most 1.0 times OpenSTA).  A plain
// topological longest-path walk over the generated graph is timed too.
// Without OpenSTA, or when it fails, the comparison is "not measured" and
// the bench exits 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "snfgen.h"
#include "support/qls_scratch.h"
#include "tanw/tan_internal.h"

namespace {

constexpr int kInputs = 64;  // i0..i62 and clk
constexpr int kOutputs = 64;
constexpr int kRegisters = 512;
constexpr int kLevels = 30;
constexpr int kGates = 4000 - kRegisters - kOutputs;
constexpr int kDelays = 8;  // gate delays 1..8 (0.1 ns units)

struct Gate {
  bool is_or;
  int a, b;  // signal indexes
  int delay;
};

// Signals: inputs, then register outputs, then gates in level order.
struct Design {
  std::vector<Gate> gates;
  std::vector<int> register_d;  // signal feeding each register
  std::vector<Gate> outputs;
  int registers_first = kInputs;
  int gates_first = kInputs + kRegisters;
};

std::string signal_name(const Design& d, int s) {
  if (s < kInputs - 1) return "i" + std::to_string(s);
  if (s == kInputs - 1) return "clk";
  if (s < d.gates_first) return "r" + std::to_string(s - d.registers_first);
  return "g" + std::to_string(s - d.gates_first);
}

Design generate() {
  std::mt19937 random(45);
  Design d;
  std::vector<std::vector<int>> levels(1);
  for (int s = 0; s < d.gates_first; ++s)
    if (s != kInputs - 1) levels[0].push_back(s);
  const int per_level = kGates / kLevels;
  for (int level = 1; level <= kLevels; ++level) {
    levels.emplace_back();
    const int count = level == kLevels ? kGates - per_level * (kLevels - 1) : per_level;
    for (int k = 0; k < count; ++k) {
      const auto& near = levels[level - 1];
      const auto& far = levels[level >= 2 ? level - 2 : 0];
      Gate g{random() % 2 == 0, near[random() % near.size()], far[random() % far.size()],
             1 + static_cast<int>(random() % kDelays)};
      levels[level].push_back(d.gates_first + static_cast<int>(d.gates.size()));
      d.gates.push_back(g);
    }
  }
  const auto& last = levels[kLevels];
  const auto& before = levels[kLevels - 1];
  for (int r = 0; r < kRegisters; ++r) d.register_d.push_back(before[random() % before.size()]);
  for (int o = 0; o < kOutputs; ++o)
    d.outputs.push_back({true, last[random() % last.size()], last[random() % last.size()], 1});
  return d;
}

std::string description(const Design& d) {
  std::ostringstream out;
  out << "netlist timing\ninput";
  for (int s = 0; s < kInputs; ++s) out << " " << signal_name(d, s);
  out << "\noutput";
  for (int o = 0; o < kOutputs; ++o) out << " o" << o;
  out << "\n";
  for (int r = 0; r < kRegisters; ++r)
    out << "dff r" << r << " = " << signal_name(d, d.register_d[r]) << " clk vcc vcc | r" << r << "~1 r" << r << "~2 r"
        << r << "~3 r" << r << "~4 delay 30 15 5 0 0 0\n";
  for (std::size_t g = 0; g < d.gates.size(); ++g) {
    const Gate& x = d.gates[g];
    out << (x.is_or ? "or g" : "and g") << g << " = " << signal_name(d, x.a) << " " << signal_name(d, x.b) << " delay "
        << x.delay << "\n";
  }
  for (int o = 0; o < kOutputs; ++o)
    out << "or o" << o << " = " << signal_name(d, d.outputs[o].a) << " " << signal_name(d, d.outputs[o].b)
        << " delay 1\n";
  return out.str();
}

std::string liberty() {
  std::ostringstream out;
  const auto arc = [&out](const char* pin, const char* sense, double ns) {
    out << "      timing() { related_pin : \"" << pin << "\"; timing_sense : " << sense << ";\n"
        << "        cell_rise(scalar) { values(\"" << ns << "\"); } cell_fall(scalar) { values(\"" << ns << "\"); }\n"
        << "        rise_transition(scalar) { values(\"0\"); } fall_transition(scalar) { values(\"0\"); } }\n";
  };
  out << "library(bench) {\n  delay_model : table_lookup;\n  time_unit : \"1ns\";\n  voltage_unit : \"1V\";\n"
         "  current_unit : \"1mA\";\n  capacitive_load_unit(1, pf);\n  pulling_resistance_unit : \"1kohm\";\n"
         "  leakage_power_unit : \"1nW\";\n";
  for (int delay = 1; delay <= kDelays; ++delay)
    for (const char* kind : {"AND2", "OR2"}) {
      out << "  cell(" << kind << "_" << delay << ") {\n    area : 1;\n"
          << "    pin(A) { direction : input; capacitance : 0; }\n    pin(B) { direction : input; capacitance : 0; }\n"
          << "    pin(Y) { direction : output; function : \"" << (kind[0] == 'A' ? "A&B" : "A|B") << "\";\n";
      arc("A", "positive_unate", delay / 10.0);
      arc("B", "positive_unate", delay / 10.0);
      out << "    }\n  }\n";
    }
  out << "  cell(DFF) {\n    area : 1;\n    ff(IQ, IQN) { clocked_on : \"CK\"; next_state : \"D\"; }\n"
         "    pin(CK) { direction : input; capacitance : 0; clock : true; }\n"
         "    pin(D) { direction : input; capacitance : 0;\n"
         "      timing() { related_pin : \"CK\"; timing_type : setup_rising;\n"
         "        rise_constraint(scalar) { values(\"1.5\"); } fall_constraint(scalar) { values(\"1.5\"); } } }\n"
         "    pin(Q) { direction : output; function : \"IQ\";\n"
         "      timing() { related_pin : \"CK\"; timing_type : rising_edge;\n"
         "        cell_rise(scalar) { values(\"3\"); } cell_fall(scalar) { values(\"3\"); }\n"
         "        rise_transition(scalar) { values(\"0\"); } fall_transition(scalar) { values(\"0\"); } } }\n  }\n}\n";
  return out.str();
}

std::string verilog(const Design& d) {
  std::ostringstream out;
  out << "module top(";
  for (int s = 0; s < kInputs; ++s) out << signal_name(d, s) << ", ";
  for (int o = 0; o < kOutputs; ++o) out << "o" << o << (o + 1 < kOutputs ? ", " : ");\n");
  for (int s = 0; s < kInputs; ++s) out << "  input " << signal_name(d, s) << ";\n";
  for (int o = 0; o < kOutputs; ++o) out << "  output o" << o << ";\n";
  for (int r = 0; r < kRegisters; ++r) out << "  wire r" << r << ";\n";
  for (std::size_t g = 0; g < d.gates.size(); ++g) out << "  wire g" << g << ";\n";
  for (int r = 0; r < kRegisters; ++r)
    out << "  DFF ur" << r << " (.CK(clk), .D(" << signal_name(d, d.register_d[r]) << "), .Q(r" << r << "));\n";
  for (std::size_t g = 0; g < d.gates.size(); ++g) {
    const Gate& x = d.gates[g];
    out << "  " << (x.is_or ? "OR2_" : "AND2_") << x.delay << " ug" << g << " (.A(" << signal_name(d, x.a) << "), .B("
        << signal_name(d, x.b) << "), .Y(g" << g << "));\n";
  }
  for (int o = 0; o < kOutputs; ++o)
    out << "  OR2_1 uo" << o << " (.A(" << signal_name(d, d.outputs[o].a) << "), .B(" << signal_name(d, d.outputs[o].b)
        << "), .Y(o" << o << "));\n";
  out << "endmodule\n";
  return out.str();
}

// The longest arrival at every output from any input, in one topological pass.
int longest_walk(const Design& d) {
  std::vector<int> arrival(static_cast<std::size_t>(d.gates_first) + d.gates.size(), 0);
  for (int r = 0; r < kRegisters; ++r) arrival[d.registers_first + r] = 30;  // clock to output
  for (std::size_t g = 0; g < d.gates.size(); ++g) {
    const Gate& x = d.gates[g];
    arrival[d.gates_first + g] = std::max(arrival[x.a], arrival[x.b]) + x.delay;
  }
  int worst = 0;
  for (const Gate& o : d.outputs) worst = std::max(worst, std::max(arrival[o.a], arrival[o.b]) + 1);
  return worst;
}

// Runs of each side per round, and rounds: ours and sta's alternate.
constexpr int kRuns = 3;
constexpr int kRounds = 3;

struct Results {
  std::vector<double> ours, ours_cpu, sta, sta_cpu;  // seconds per run
  std::vector<double> sta_first;  // each sta process's untimed first report, which builds its graph
  double walk = 0;
  int cells = 0, worst_ours = 0, worst_walk = 0;
  std::string why_not;  // why OpenSTA was not measured, when it was not
} results;

// Exit status of a run whose peer could not be measured: not a pass.
constexpr int kNotMeasured = 2;

const std::string kDir = qls_scratch::scratch_dir();

int quiet_box(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }
LRESULT quiet_shell(HWND, UINT, WPARAM, LPARAM) { return 0; }

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The constraints, re-applied before each timed report so that sta
// computes its arrival times anew.
const char* const kConstraints =
    "create_clock -name clk -period 1000 [get_ports clk]\n"
    "set_input_delay 0 -clock clk [delete_from_list [all_inputs] [get_ports clk]]\n"
    "set_output_delay 0 -clock clk [all_outputs]\n";

// One sta process: the design read and linked, one report into
// checks.out untimed, then kRuns reports timed by sta itself, each line
// "timed <wall microseconds> <user CPU seconds>".  False when sta failed.
bool run_sta(int round) {
  const std::string out = kDir + "/sta" + std::to_string(round) + ".out";
  if (std::system(("cd '" + kDir + "' && sta -no_init -no_splash checks.tcl > '" + out + "' 2>&1").c_str()) != 0)
    return false;
  std::ifstream in(out);
  int timed = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string tag;
    double wall_us = 0, cpu_s = 0;
    if (words >> tag >> wall_us && tag == "first") results.sta_first.push_back(wall_us * 1e-6);
    if (words >> cpu_s && tag == "timed") {
      results.sta.push_back(wall_us * 1e-6);
      results.sta_cpu.push_back(cpu_s);
      ++timed;
    }
  }
  return timed == kRuns;
}

void BM_DelayMatrix(benchmark::State& state) {
  const Design d = generate();
  MwSetMessageBoxHook(quiet_box);
  msg_suppress_internal = 1;
  ge_register_supervisor_callback(quiet_shell);
  std::ofstream(kDir + "/top.tdf") << "SUBDESIGN top ( ) BEGIN END;\n";
  ge_set_src_path((kDir + "/top.tdf").c_str());
  std::string error;
  if (!snfgen::write_snf(description(d), "generated", kDir + "/top.snf", &error)) state.SkipWithError(error.c_str());
  // OpenSTA's inputs: the same design and constant delays.
  std::ofstream(kDir + "/bench.lib") << liberty();
  std::ofstream(kDir + "/top.v") << verilog(d);
  {
    std::ofstream tcl(kDir + "/checks.tcl");
    tcl << "read_liberty bench.lib\nread_verilog top.v\nlink_design top\n" << kConstraints
        << "set w0 [clock microseconds]\nreport_checks -path_delay min_max > checks.out\n"
        << "puts \"first [expr {[clock microseconds] - $w0}]\"\n"
        << "for {set k 0} {$k < " << kRuns << "} {incr k} {\n"
        << kConstraints
        << "  set c0 [user_run_time]\n  set w0 [clock microseconds]\n"
        << "  report_checks -path_delay min_max > /dev/null\n"
        << "  puts \"timed [expr {[clock microseconds] - $w0}] [expr {[user_run_time] - $c0}]\"\n}\nexit\n";
  }
  const bool have_sta = std::system("command -v sta > /dev/null 2>&1") == 0;
  if (!have_sta) results.why_not = "OpenSTA (sta) is not installed";
  sna_cleanup();
  tan_begin();
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      for (int run = 0; run < kRuns; ++run) {
        tan_set_analysis_mode(DELAY_MATRIX);
        const double c0 = cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (tan_perform_analysis() != 1) state.SkipWithError("the analysis failed");
        results.ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        results.ours_cpu.push_back(cpu_seconds() - c0);
      }
      if (have_sta && results.why_not.empty() && !run_sta(round)) results.why_not = "an OpenSTA run failed";
    }
    state.SetIterationTime(median(results.ours));
  }
  for (const auto& row : tan_delays)
    for (const auto& [s, e] : row) results.worst_ours = std::max(results.worst_ours, e.max_data);
  tan_end();
  results.cells = static_cast<int>(d.gates.size() + d.outputs.size()) + kRegisters;
  const auto t0 = std::chrono::steady_clock::now();
  for (int k = 0; k < 100; ++k) results.worst_walk = longest_walk(d);
  results.walk = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 100;
  if (!results.why_not.empty()) return;
  std::ifstream report(kDir + "/checks.out");
  const std::string text((std::istreambuf_iterator<char>(report)), std::istreambuf_iterator<char>());
  if (text.find("data arrival time") == std::string::npos) {
    std::printf("OpenSTA did not report its paths:\n%s\n", text.substr(0, 2000).c_str());
    results.why_not = "OpenSTA did not report its paths";
  }
}
BENCHMARK(BM_DelayMatrix)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto list = [](const char* who, const std::vector<double>& v) {
    std::printf("%s runs (ms):", who);
    for (double x : v) std::printf(" %.2f", x * 1e3);
    std::printf("\n");
  };
  list("Delay matrix", results.ours);
  list("OpenSTA report_checks", results.sta);
  list("OpenSTA first report_checks of each process (untimed)", results.sta_first);
  const double ours = median(results.ours), ours_cpu = median(results.ours_cpu);
  std::printf("Delay matrix on %d cells: median of %zu runs %.4f s wall, %.4f s CPU; longest delay %d (walk: %d)\n",
              results.cells, results.ours.size(), ours, ours_cpu, results.worst_ours, results.worst_walk);
  std::printf("Topological longest-path walk: %.6f s; ratio %.1fx the walk\n", results.walk, ours / results.walk);
  const std::string what = "delay matrix beside OpenSTA report_checks";
  if (!results.why_not.empty() || results.sta.empty()) {
    std::printf("OpenSTA: not measured (%s)\n",
                results.why_not.empty() ? "the analysis did not run" : results.why_not.c_str());
    std::printf("Ratio: not measured (target: at most 1.0)\n");
    bench_verdict::print_not_measured(what, "OpenSTA not measured", 1.0);
    return kNotMeasured;
  }
  const double sta = median(results.sta), sta_cpu = median(results.sta_cpu);
  std::printf("OpenSTA report_checks -path_delay min_max in one sta process: median of %zu runs %.4f s wall, %.4f s "
              "CPU\n",
              results.sta.size(), sta, sta_cpu);
  std::printf("Ratio: %.2fx wall, %.2fx CPU OpenSTA (target: at most 1.0)\n", ours / sta,
              sta_cpu > 0 ? ours_cpu / sta_cpu : 0.0);
  bench_verdict::print_times(what, ours * 1e3, sta * 1e3, ours_cpu * 1e3, sta_cpu * 1e3, 1.0);
  return 0;
}
