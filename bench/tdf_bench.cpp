// Compiling text designs: a generated design of about 100,000 lines (many
// instances of a counter, a decoder and a state machine) lexed and parsed
// into its parse tree by the text design compiler, analysed, and compiled
// whole into its netlist file, beside the same design written in Verilog
// read by Yosys (read_verilog) and elaborated by it (read_verilog;
// hierarchy; proc; flatten), timed in the same run.
// Both are timed in processor time (this process's for the compiler, the
// child's for Yosys), so that other work on a shared machine does not skew
// the comparison; Yosys's start-up alone is timed too and taken off.  Rates
// are lines of design text per second; the last lines compare them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_phases.h"

namespace {

constexpr int kInstances = 4000;

struct Files {
  std::string dir;
  std::string tdf;
  std::string verilog;
  long tdf_lines = 0;
  long verilog_lines = 0;
};

long count_lines(const std::string& text) {
  long n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

std::string ohdl_design() {
  std::string variables, body;
  for (int i = 0; i < kInstances; ++i) {
    const std::string n = std::to_string(i);
    variables += "  cnt" + n + "x[7..0] : DFF;\n  dec" + n + "x[3..0] : NODE;\n" + "  sm" + n +
                 " : MACHINE WITH STATES (idle" + n + ", run" + n + ", stop" + n + ");\n";
    body += "  cnt" + n + "x[].clk = clk;\n" + "  IF clr THEN\n    cnt" + n + "x[].d = 0;\n" +
            "  ELSIF ena THEN\n    cnt" + n + "x[].d = cnt" + n + "x[].q + 1;\n" + "  ELSE\n    cnt" + n +
            "x[].d = cnt" + n + "x[].q;\n  END IF;\n" + "  CASE cnt" + n + "x[1..0].q IS\n" +
            "    WHEN 0 => dec" + n + "x[] = B\"0001\";\n    WHEN 1 => dec" + n + "x[] = B\"0010\";\n" +
            "    WHEN 2 => dec" + n + "x[] = B\"0100\";\n    WHEN OTHERS => dec" + n + "x[] = B\"1000\";\n" +
            "  END CASE;\n" + "  sm" + n + ".clk = clk;\n" + "  CASE sm" + n + " IS\n" +
            "    WHEN idle" + n + " => IF go THEN sm" + n + " = run" + n + "; END IF;\n" + "    WHEN run" + n +
            " => IF cnt" + n + "x[].q == 255 THEN sm" + n + " = stop" + n + "; END IF;\n" + "    WHEN stop" + n +
            " => sm" + n + " = idle" + n + ";\n" + "  END CASE;\n" + "  y" + n + " = dec" + n + "x[0] & (sm" + n +
            " == run" + n + ");\n";
  }
  std::string ports;
  for (int i = 0; i < kInstances; ++i) {
    ports += i == 0 ? "\n  " : i % 16 == 0 ? ",\n  " : ", ";
    ports += 'y';
    ports += std::to_string(i);
  }
  return "-- Generated: counters, decoders and state machines\n"
         "SUBDESIGN bench\n(\n  clk, clr, ena, go : INPUT;" +
         ports + " : OUTPUT;\n)\nVARIABLE\n" + variables + "BEGIN\n" + body + "END;\n";
}

std::string verilog_design() {
  std::string declarations, body, ports;
  for (int i = 0; i < kInstances; ++i) {
    ports += i % 16 == 0 ? ",\n  " : ", ";
    ports += 'y';
    ports += std::to_string(i);
  }
  for (int i = 0; i < kInstances; ++i) {
    const std::string n = std::to_string(i);
    declarations += "  reg [7:0] cnt" + n + ";\n  reg [3:0] dec" + n + ";\n  reg [1:0] sm" + n + ";\n";
    body += "  always @(posedge clk)\n    if (clr)\n      cnt" + n + " <= 0;\n" +
            "    else if (ena)\n      cnt" + n + " <= cnt" + n + " + 1;\n" + "    else\n      cnt" + n +
            " <= cnt" + n + ";\n" + "  always @*\n    case (cnt" + n + "[1:0])\n" + "      0: dec" + n +
            " = 4'b0001;\n      1: dec" + n + " = 4'b0010;\n" + "      2: dec" + n +
            " = 4'b0100;\n      default: dec" + n + " = 4'b1000;\n" + "    endcase\n" +
            "  always @(posedge clk)\n    case (sm" + n + ")\n" + "      0: if (go) sm" + n + " <= 1;\n" +
            "      1: if (cnt" + n + " == 255) sm" + n + " <= 2;\n" + "      2: sm" + n +
            " <= 0;\n    endcase\n" + "  assign y" + n + " = dec" + n + "[0] & (sm" + n + " == 1);\n";
  }
  return "// Generated: counters, decoders and state machines\n"
         "module bench (clk, clr, ena, go" +
         ports + ");\n  input clk, clr, ena, go;\n  output" + ports.substr(1) + ";\n" + declarations + body +
         "endmodule\n";
}

const Files& files() {
  static const Files f = [] {
    Files made;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qls-bench-tdf-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    made.dir = pattern;
    made.tdf = made.dir + "/bench.tdf";
    made.verilog = made.dir + "/bench.v";
    const std::string tdf = ohdl_design(), verilog = verilog_design();
    std::ofstream(made.tdf) << tdf;
    std::ofstream(made.verilog) << verilog;
    made.tdf_lines = count_lines(tdf);
    made.verilog_lines = count_lines(verilog);
    return made;
  }();
  // Made after the files, so it is destroyed before them: the scratch
  // directory goes at exit, while its name still exists.
  static const struct Remover {
    ~Remover() {
      std::error_code ignored;
      std::filesystem::remove_all(f.dir, ignored);
    }
  } remover;
  return f;
}

double ohdl_seconds = 0, yosys_seconds = 0, yosys_startup_seconds = 0;
double compile_seconds = 0, elaborate_seconds = 0;

// The median of the times of a benchmark's iterations: one iteration slowed
// by a busy spell of the machine does not move it, as it moves the mean.
double median_of(std::vector<double> times) {
  if (times.empty()) return 0;
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

// Processor time of this process, in seconds.
double own_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Processor time of the finished child processes, in seconds.
double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

// One pass of a compile up to the end of its parse, or of its semantic
// analysis (with its messages suppressed: the design's unused decoder bits
// draw warnings); the count of errors (-1 after a fatal message).
int read_design(const std::string& path, bool analyse) {
  ge_strncpy(mdl_design_name, "bench", sizeof mdl_design_name);
  mdl_semantic_mode = MDL_MODE_COMPILE;
  mdl_supress_clk = analyse ? 1 : 0;
  mdl_number_of_errors_reported = 0;
  int errors = -1;
  try {
    mdl_init();
    mdl_parse_tdf(path.c_str());
    if (analyse && mdl_number_of_errors_reported == 0) mdl_semantic_analysis();
    errors = mdl_number_of_errors_reported;
  } catch (const mdl_catch_jump&) {
  }
  mdl_clean_up();
  mdl_supress_clk = 0;
  return errors;
}

void BM_OhdlLexAndParse(benchmark::State& state) {
  const Files& f = files();
  std::vector<double> times;
  for (auto _ : state) {
    const double start = own_cpu_seconds();
    if (read_design(f.tdf, false) != 0) {
      state.SkipWithError("the generated design did not parse");
      break;
    }
    const double seconds = own_cpu_seconds() - start;
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  ohdl_seconds = median_of(times);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(f.tdf_lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines"] = static_cast<double>(f.tdf_lines);
}
BENCHMARK(BM_OhdlLexAndParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OhdlLexParseAndAnalyse(benchmark::State& state) {
  const Files& f = files();
  for (auto _ : state) {
    const double start = own_cpu_seconds();
    if (read_design(f.tdf, true) != 0) {
      state.SkipWithError("the generated design did not pass its analysis");
      break;
    }
    state.SetIterationTime(own_cpu_seconds() - start);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(f.tdf_lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OhdlLexParseAndAnalyse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The whole compile of the design into its netlist file.
void BM_OhdlCompileToNetlist(benchmark::State& state) {
  const Files& f = files();
  const std::string cnf = f.dir + "/bench.cnf";
  std::vector<double> times;
  for (auto _ : state) {
    const double start = own_cpu_seconds();
    const int ok = mdl_compile_tdf(f.tdf.c_str(), cnf.c_str(), MDL_ACTION_NETLIST);
    const double seconds = own_cpu_seconds() - start;
    if (ok != 1) {
      state.SkipWithError("the generated design did not compile");
      break;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  compile_seconds = median_of(times);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(f.tdf_lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["netlist MB"] = static_cast<double>(std::filesystem::file_size(cnf)) / 1e6;
}
BENCHMARK(BM_OhdlCompileToNetlist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

double run_yosys(const std::string& script) {
  const std::string command = "yosys -q -p '" + script + "' > /dev/null 2>&1";
  const double start = children_cpu_seconds();
  const int status = std::system(command.c_str());
  const double seconds = children_cpu_seconds() - start;
  return status == 0 ? seconds : -1;
}

void BM_YosysStartup(benchmark::State& state) {
  std::vector<double> times;
  for (auto _ : state) {
    const double seconds = run_yosys("");
    if (seconds < 0) {
      state.SkipWithError("yosys did not run");
      break;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  yosys_startup_seconds = median_of(times);
}
BENCHMARK(BM_YosysStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YosysReadVerilog(benchmark::State& state) {
  const Files& f = files();
  std::vector<double> times;
  for (auto _ : state) {
    const double seconds = run_yosys("read_verilog " + f.verilog);
    if (seconds < 0) {
      state.SkipWithError("yosys did not read the design");
      break;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  yosys_seconds = median_of(times);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(f.verilog_lines), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["lines"] = static_cast<double>(f.verilog_lines);
}
BENCHMARK(BM_YosysReadVerilog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_YosysElaborate(benchmark::State& state) {
  const Files& f = files();
  std::vector<double> times;
  for (auto _ : state) {
    const double seconds = run_yosys("read_verilog " + f.verilog + "; hierarchy; proc; flatten");
    if (seconds < 0) {
      state.SkipWithError("yosys did not elaborate the design");
      break;
    }
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  elaborate_seconds = median_of(times);
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(f.verilog_lines), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_YosysElaborate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Files& f = files();
  if (ohdl_seconds > 0 && yosys_seconds > 0) {
    const double ohdl_rate = static_cast<double>(f.tdf_lines) / ohdl_seconds;
    const double reader = yosys_seconds - yosys_startup_seconds;
    const double yosys_rate = static_cast<double>(f.verilog_lines) / (reader > 0 ? reader : yosys_seconds);
    std::printf("OHDL lex and parse: %ld lines in %.1f ms, %.2f million lines/s (target: at least 1)\n",
                f.tdf_lines, ohdl_seconds * 1e3, ohdl_rate / 1e6);
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.2f Mlines/s", ohdl_rate / 1e6);
    bench_verdict::print("lex and parse rate", rate, "1 Mlines/s", ohdl_rate / 1e6, -1, 1.0,
                         bench_verdict::Goal::kAtLeast);
    std::printf("Yosys read_verilog: %ld lines in %.1f ms after %.1f ms start-up, %.2f million lines/s\n",
                f.verilog_lines, reader * 1e3, yosys_startup_seconds * 1e3, yosys_rate / 1e6);
    std::printf("OHDL reads %.1f times as fast as Yosys (target: at least 5)\n", ohdl_rate / yosys_rate);
    char figure[64], baseline[64];
    std::snprintf(figure, sizeof figure, "%.2f Mlines/s", ohdl_rate / 1e6);
    std::snprintf(baseline, sizeof baseline, "%.2f Mlines/s", yosys_rate / 1e6);
    bench_verdict::print("lex and parse beside Yosys read_verilog", figure, baseline, ohdl_rate / yosys_rate, -1, 5,
                         bench_verdict::Goal::kAtLeast);
  }
  if (compile_seconds > 0 && elaborate_seconds > 0) {
    const double ohdl_rate = static_cast<double>(f.tdf_lines) / compile_seconds;
    const double elaborate = elaborate_seconds - yosys_startup_seconds;
    const double yosys_rate = static_cast<double>(f.verilog_lines) / (elaborate > 0 ? elaborate : elaborate_seconds);
    std::printf("OHDL compile to netlist: %ld lines in %.1f ms, %.1f thousand lines/s\n", f.tdf_lines,
                compile_seconds * 1e3, ohdl_rate / 1e3);
    std::printf("Yosys read_verilog; hierarchy; proc; flatten: %ld lines in %.1f ms after start-up, %.1f thousand "
                "lines/s\n",
                f.verilog_lines, elaborate * 1e3, yosys_rate / 1e3);
    std::printf("OHDL compiles %.1f times as fast as Yosys elaborates (target: at least 5)\n", ohdl_rate / yosys_rate);
    char figure[64], baseline[64];
    std::snprintf(figure, sizeof figure, "%.1f klines/s", ohdl_rate / 1e3);
    std::snprintf(baseline, sizeof baseline, "%.1f klines/s", yosys_rate / 1e3);
    bench_verdict::print("compile beside Yosys elaboration", figure, baseline, ohdl_rate / yosys_rate, -1, 5,
                         bench_verdict::Goal::kAtLeast);
  }
  return 0;
}
