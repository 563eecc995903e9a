// The simulator on a generated netlist of 2,000 two-input gates of 1.0 ns
// (so inertial and transport delays agree) in ten layers, 64 inputs and 32
// outputs, driven by 100,000 random vectors of 20 ns each: events applied
// per second from the start of the run up to its last write-back into the
// channel file.  In the same run Icarus Verilog (vvp) simulates the same
// netlist as gate primitives with #1 delays, reading the vectors with
// $readmemh and dumping the outputs; only vvp is timed, and its rate is our
// event count over its time.  Both must end with the same outputs.  The
// last line compares the two rates (target: at least 3 times Icarus).
// Without Icarus the comparison is "not measured" and the bench exits 2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_module.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mw/mw_box.h"
#include "scaw/sca.h"
#include "simw/sim_internal.h"
#include "snfgen.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kInputs = 64;
constexpr int kOutputs = 32;
constexpr int kGates = 2000;
constexpr int kLayers = 10;
constexpr int kSteps = 100000;
constexpr sim_time kStep = 200;  // 20 ns
const std::string kDir = qls_scratch::scratch_dir();

struct Gate {
  std::string kind;  // and or nand nor xor xnor
  int a, b;          // signal numbers: inputs first, then gates
};

struct Design {
  std::vector<Gate> gates;
  std::vector<std::uint64_t> vectors;
};

std::string signal(int s) {
  if (s < kInputs) return "i" + std::to_string(s);
  const int g = s - kInputs;
  return g >= kGates - kOutputs ? "o" + std::to_string(g - (kGates - kOutputs)) : "g" + std::to_string(g);
}

Design generate() {
  std::mt19937_64 random(20240611);
  Design d;
  const char* kinds[] = {"and", "or", "nand", "nor", "xor", "xnor"};
  const int per_layer = kGates / kLayers;
  for (int g = 0; g < kGates; ++g) {
    // A gate reads the inputs or the layer before its own.
    const int layer = g / per_layer;
    const int first = layer == 0 ? 0 : kInputs + (layer - 1) * per_layer;
    const int count = layer == 0 ? kInputs : per_layer;
    d.gates.push_back({kinds[random() % 6], first + static_cast<int>(random() % count),
                       first + static_cast<int>(random() % count)});
  }
  for (int k = 0; k < kSteps; ++k) d.vectors.push_back(random());
  return d;
}

std::string description(const Design& d) {
  std::ostringstream out;
  out << "netlist timing\ninput";
  for (int i = 0; i < kInputs; ++i) out << " i" << i;
  out << "\noutput";
  for (int o = 0; o < kOutputs; ++o) out << " o" << o;
  out << "\n";
  for (int g = 0; g < kGates; ++g)
    out << d.gates[g].kind << ' ' << signal(kInputs + g) << " = " << signal(d.gates[g].a) << ' '
        << signal(d.gates[g].b) << " delay 10\n";
  return out.str();
}

void write_channel_file(const Design& d, const std::string& path) {
  sca_handle h = 0;
  sca_open_scf(nullptr, path.c_str(), 0, &h, 0);
  sca_begin_read(h);
  sca_begin_edit(h);
  const sim_time end = kStep * kSteps;
  sca_set_channel_end_time_no_ext(h, end);
  for (int i = 0; i < kInputs + kOutputs; ++i) {
    scf_node_info info{};
    std::snprintf(info.name, sizeof info.name, "%s",
                  i < kInputs ? signal(i).c_str() : ("o" + std::to_string(i - kInputs)).c_str());
    info.iob_type = i < kInputs ? SCA_INPUT : SCA_OUTPUT;
    std::uint16_t id = 0;
    sca_create_node(h, &info, SCA_LEVEL_X, &id);
    if (i >= kInputs) continue;
    std::vector<scf_transition> list;
    for (int k = 0; k < kSteps; ++k) {
      const auto level = static_cast<std::int16_t>((d.vectors[k] >> i) & 1);
      if (!list.empty() && list.back().level == level)
        list.back().set_duration(list.back().duration() + kStep);
      else
        list.push_back(sca_transition(kStep, level));
    }
    sca_delete_transitions(h, id, 0, end);
    sca_insert_transitions(h, list.data(), list.size(), id, 0);
  }
  sca_end_edit(h);
  sca_write_scf(h);
  sca_end_read(h);
  sca_close_scf(h);
}

std::string verilog(const Design& d) {
  std::ostringstream v;
  v << "`timescale 1ns/100ps\nmodule top;\n  reg [63:0] vec [0:" << kSteps - 1
    << "];\n  reg [63:0] in;\n  integer k;\n";
  for (int i = 0; i < kInputs; ++i) v << "  wire i" << i << " = in[" << i << "];\n";
  for (int g = 0; g < kGates; ++g) v << "  wire " << signal(kInputs + g) << ";\n";
  for (int g = 0; g < kGates; ++g)
    v << "  " << d.gates[g].kind << " #1 (" << signal(kInputs + g) << ", " << signal(d.gates[g].a) << ", "
      << signal(d.gates[g].b) << ");\n";
  v << "  initial begin\n    $readmemh(\"vectors.hex\", vec);\n    $dumpfile(\"outputs.vcd\");\n    "
       "$dumpvars(1";
  for (int o = 0; o < kOutputs; ++o) v << ", o" << o;
  v << ");\n    for (k = 0; k < " << kSteps
    << "; k = k + 1) begin\n      in = vec[k];\n      #20;\n    end\n";
  v << "    $display(\"outputs %b\", {";
  for (int o = kOutputs - 1; o >= 0; --o) v << "o" << o << (o > 0 ? ", " : "");
  v << "});\n    $finish;\n  end\nendmodule\n";
  return v.str();
}

// Our final outputs as Icarus prints them, o31 first.
std::string our_outputs() {
  std::string bits;
  const sca_handle h = sim_globals.channel_handle;
  sca_begin_read(h);
  for (int o = kOutputs - 1; o >= 0; --o) {
    std::uint16_t id = 0;
    int found = 0;
    sca_find_node(h, ("o" + std::to_string(o)).c_str(), SCA_OUTPUT, 0, &id, &found);
    sca_trans_ref ref;
    sca_time start = 0;
    sca_goto_transition(h, id, kStep * kSteps - 1, &ref, &start);
    const int level = ref ? sca_trans_at(ref).level : 2;
    bits += level == 0 ? '0' : level == 1 ? '1' : 'x';
  }
  sca_end_read(h);
  return bits;
}

struct Results {
  double our_seconds = 0, vvp_seconds = 0;
  std::uint64_t events = 0;
  std::string ours, theirs;
  std::string why_not;  // why Icarus was not measured, when it was not
} results;

// Exit status of a run whose peer could not be measured: not a pass.
constexpr int kNotMeasured = 2;

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

std::chrono::steady_clock::time_point run_start, written;
bool marked = false;

// The shell's turn: marks the first turn after the last write-back.
LRESULT shell(HWND, UINT message, WPARAM, LPARAM) {
  if (message == SIM_QLSM_YIELD && !marked && sim_state == SIM_STATE_STARTING && sim_end_time != 0 &&
      sim_last_scf_update == sim_end_time) {
    written = std::chrono::steady_clock::now();
    marked = true;
  }
  return 0;
}

void BM_Simulator(benchmark::State& state) {
  const Design d = generate();
  MwSetMessageBoxHook(quiet_box);
  msg_suppress_internal = 1;
  ge_register_supervisor_callback(shell);
  std::ofstream(kDir + "/top.tdf") << "SUBDESIGN top ( ) BEGIN END;\n";
  ge_set_src_path((kDir + "/top.tdf").c_str());
  std::string error;
  if (!snfgen::write_snf(description(d), "generated", kDir + "/top.snf", &error))
    state.SkipWithError(error.c_str());
  sna_cleanup();
  for (auto _ : state) {
    write_channel_file(d, kDir + "/top.scf");
    sim_init(nullptr);
    const std::uint64_t before = sim_event_count;
    marked = false;
    run_start = std::chrono::steady_clock::now();
    sim_start_simulation();
    results.events = sim_event_count - before;
    results.our_seconds = std::chrono::duration<double>(written - run_start).count();
    state.SetIterationTime(results.our_seconds);
    results.ours = our_outputs();
    sim_terminate();
  }
  state.counters["events"] = static_cast<double>(results.events);
  state.counters["events_per_second"] = static_cast<double>(results.events) / results.our_seconds;
  // Icarus on the same netlist, in the same run.
  std::ofstream(kDir + "/top.v") << verilog(d);
  std::ofstream hex(kDir + "/vectors.hex");
  char line[32];
  for (std::uint64_t v : d.vectors)
    std::snprintf(line, sizeof line, "%016llx\n", static_cast<unsigned long long>(v)), hex << line;
  hex.close();
  if (std::system("command -v iverilog > /dev/null 2>&1 && command -v vvp > /dev/null 2>&1") != 0) {
    results.why_not = "Icarus Verilog (iverilog, vvp) is not installed";
    return;
  }
  if (std::system(("cd '" + kDir + "' && iverilog -o top.vvp top.v > iverilog.out 2>&1").c_str()) != 0) {
    results.why_not = "iverilog failed to compile the netlist (" + kDir + "/iverilog.out)";
    return;
  }
  const auto t0 = std::chrono::steady_clock::now();
  const int status = std::system(("cd '" + kDir + "' && vvp -n top.vvp > vvp.out").c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (status != 0) {
    results.why_not = "vvp failed (" + kDir + "/vvp.out)";
    return;
  }
  std::ifstream out(kDir + "/vvp.out");
  for (std::string l; std::getline(out, l);)
    if (l.rfind("outputs ", 0) == 0) results.theirs = l.substr(8);
  if (results.theirs.empty()) {
    results.why_not = "vvp printed no final outputs (" + kDir + "/vvp.out)";
    return;
  }
  results.vvp_seconds = seconds;
}
BENCHMARK(BM_Simulator)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double ours = static_cast<double>(results.events) / results.our_seconds;
  std::printf("Simulator: %llu events in %.3f s up to the last write-back: %.0f events/s\n",
              static_cast<unsigned long long>(results.events), results.our_seconds, ours);
  if (results.vvp_seconds == 0) {
    std::printf("Icarus vvp: not measured (%s)\n",
                results.why_not.empty() ? "the simulation did not run" : results.why_not.c_str());
    std::printf("Ratio: not measured (target: at least 3x)\n");
    bench_verdict::print_not_measured("events/s beside Icarus vvp", "Icarus not measured", 3,
                                      bench_verdict::Goal::kAtLeast);
    return kNotMeasured;
  }
  const double theirs = static_cast<double>(results.events) / results.vvp_seconds;
  std::printf("Icarus vvp: %.3f s, %.0f events/s of ours\n", results.vvp_seconds, theirs);
  std::printf("Final outputs %s: ours %s, Icarus %s\n", results.ours == results.theirs ? "agree" : "DIFFER",
              results.ours.c_str(), results.theirs.c_str());
  std::printf("Ratio: %.2fx Icarus (target: at least 3x)\n", ours / theirs);
  char figure[64], baseline[64];
  std::snprintf(figure, sizeof figure, "%.0f events/s", ours);
  std::snprintf(baseline, sizeof baseline, "%.0f events/s", theirs);
  bench_verdict::print("events/s beside Icarus vvp", figure, baseline, ours / theirs, -1, 3,
                       bench_verdict::Goal::kAtLeast);
  return results.ours == results.theirs ? 0 : 1;
}
