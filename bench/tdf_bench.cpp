// Compiling text designs: a generated design of about 100,000 lines (many
// instances of a counter, a decoder and a state machine) lexed and parsed
// into its parse tree by the text design compiler, analysed, and compiled
// whole into its netlist file, beside the same design written in Verilog
// read by Yosys (read_verilog) and elaborated by it (read_verilog;
// hierarchy; proc; flatten), timed in the same run.
// Both are timed in wall time and in processor time (this process's for
// the compiler, the child's for Yosys), repeated with ours and Yosys
// interleaved and decided on the medians; Yosys's start-up alone is timed
// too and taken off.  Rates are lines of design text per second; the last
// lines compare them.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_string.h"
#include "tdf2cnf/mdl.h"
#include "tdf2cnf/mdl_parse.h"
#include "tdf2cnf/mdl_phases.h"
#include "tdf2cnf/mdl_tree.h"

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

// Processor time of this process, in seconds.
double own_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wall_seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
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

// A digest of the parse tree of one untimed parse (FNV-1a over each node's
// type, place, named entry and shape, in pre-order) and its node count, so
// that a change to the lexer or parser shows when it alters the tree.
struct TreeDigest {
  unsigned long long hash = 0;
  long nodes = 0;
  bool ok = false;
};

TreeDigest parse_tree_digest(const std::string& path) {
  TreeDigest d;
  ge_strncpy(mdl_design_name, "bench", sizeof mdl_design_name);
  mdl_semantic_mode = MDL_MODE_COMPILE;
  mdl_number_of_errors_reported = 0;
  unsigned long long h = 0xcbf29ce484222325ull;
  const auto mix = [&h](unsigned long long v) {
    for (int i = 0; i < 8; ++i, v >>= 8) h = (h ^ (v & 0xff)) * 0x100000001b3ull;
  };
  try {
    mdl_init();
    mdl_parse_tdf(path.c_str());
    d.ok = mdl_number_of_errors_reported == 0;
    std::vector<const mdl_tree*> pending{mdl_parse_tree};
    while (!pending.empty()) {
      const mdl_tree* t = pending.back();
      pending.pop_back();
      if (t == nullptr) {
        mix(0xffff);
        continue;
      }
      ++d.nodes;
      mix(static_cast<unsigned long long>(t->type));
      mix(static_cast<unsigned long long>(t->location.line) << 8 | t->location.column);
      if (t->info != nullptr)
        for (const char* c = t->info->string.text; *c != '\0'; ++c) mix(static_cast<unsigned char>(*c));
      pending.push_back(t->right);
      pending.push_back(t->left);
    }
  } catch (const mdl_catch_jump&) {
    d.ok = false;
  }
  mdl_clean_up();
  d.hash = h;
  return d;
}

// Times one iteration: its wall time as the benchmark's time, and its
// processor time (this process's, or the children's for Yosys) as the
// counter "cpu_ms", both per iteration; false when the work failed.
template <class Work>
bool timed(benchmark::State& state, double& cpu_total, bool child, Work work) {
  const double cpu0 = child ? children_cpu_seconds() : own_cpu_seconds();
  const double wall0 = wall_seconds();
  const bool ok = work();
  const double wall = wall_seconds() - wall0;
  const double cpu = (child ? children_cpu_seconds() : own_cpu_seconds()) - cpu0;
  state.SetIterationTime(wall);
  cpu_total += cpu;
  return ok;
}

void finish_counters(benchmark::State& state, double cpu_total, long lines) {
  state.counters["cpu_ms"] = 1e3 * cpu_total / static_cast<double>(state.iterations());
  if (lines > 0)
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OhdlLexAndParse(benchmark::State& state) {
  const Files& f = files();
  double cpu = 0;
  for (auto _ : state) {
    if (!timed(state, cpu, false, [&] { return read_design(f.tdf, false) == 0; })) {
      state.SkipWithError("the generated design did not parse");
      break;
    }
  }
  finish_counters(state, cpu, f.tdf_lines);
}
BENCHMARK(BM_OhdlLexAndParse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

void BM_OhdlLexParseAndAnalyse(benchmark::State& state) {
  const Files& f = files();
  double cpu = 0;
  for (auto _ : state) {
    if (!timed(state, cpu, false, [&] { return read_design(f.tdf, true) == 0; })) {
      state.SkipWithError("the generated design did not pass its analysis");
      break;
    }
  }
  finish_counters(state, cpu, f.tdf_lines);
}
BENCHMARK(BM_OhdlLexParseAndAnalyse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// The whole compile of the design into its netlist file.
void BM_OhdlCompileToNetlist(benchmark::State& state) {
  const Files& f = files();
  const std::string cnf = f.dir + "/bench.cnf";
  double cpu = 0;
  for (auto _ : state) {
    if (!timed(state, cpu, false,
               [&] { return mdl_compile_tdf(f.tdf.c_str(), cnf.c_str(), MDL_ACTION_NETLIST) == 1; })) {
      state.SkipWithError("the generated design did not compile");
      break;
    }
  }
  finish_counters(state, cpu, f.tdf_lines);
  std::error_code ec;
  state.counters["netlist MB"] = static_cast<double>(std::filesystem::file_size(cnf, ec)) / 1e6;
}
BENCHMARK(BM_OhdlCompileToNetlist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

bool run_yosys(const std::string& script) {
  const std::string command = "yosys -q -p '" + script + "' > /dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

void yosys_benchmark(benchmark::State& state, const std::string& script, const char* failure, long lines) {
  double cpu = 0;
  for (auto _ : state) {
    if (!timed(state, cpu, true, [&] { return run_yosys(script); })) {
      state.SkipWithError(failure);
      break;
    }
  }
  finish_counters(state, cpu, lines);
}

void BM_YosysStartup(benchmark::State& state) { yosys_benchmark(state, "", "yosys did not run", 0); }
BENCHMARK(BM_YosysStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

void BM_YosysReadVerilog(benchmark::State& state) {
  const Files& f = files();
  yosys_benchmark(state, "read_verilog " + f.verilog, "yosys did not read the design", f.verilog_lines);
}
BENCHMARK(BM_YosysReadVerilog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_YosysElaborate(benchmark::State& state) {
  const Files& f = files();
  yosys_benchmark(state, "read_verilog " + f.verilog + "; hierarchy; proc; flatten",
                  "yosys did not elaborate the design", f.verilog_lines);
}
BENCHMARK(BM_YosysElaborate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The medians' wall times (the benchmarks' manual time) and processor
// times (their "cpu_ms" counters), in milliseconds.
class Reporter : public bench_verdict::MedianReporter {
 public:
  using MedianReporter::MedianReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string name = r.run_name.function_name;
      auto c = r.counters.find("cpu_ms");
      if (c == r.counters.end()) continue;
      if (r.aggregate_name == "median") {
        cpu_[name] = c->second.value;
        medians_.insert(name);
      } else if (r.aggregate_name.empty() && medians_.count(name) == 0) {
        cpu_[name] = c->second.value;
      }
    }
    MedianReporter::ReportRuns(runs);
  }
  double cpu_ms(const std::string& name) const { return cpu_.count(name) ? cpu_.at(name) : 0; }

 private:
  std::map<std::string, double> cpu_;
  std::set<std::string> medians_;
};

const Reporter* reporter_of = nullptr;

// A rate comparison of ours against Yosys less its start-up, wall and CPU.
// Rates in lines per millisecond: thousands of lines a second.
void compare(const char* what, const char* ours, const char* yosys) {
  const Reporter& r = *reporter_of;
  const Files& f = files();
  if (!r.has(ours) || !r.has(yosys) || !r.has("BM_YosysStartup")) {
    bench_verdict::print_not_measured(what, r.has(ours) ? "Yosys did not run" : std::string(ours) + " did not run", 5,
                                      bench_verdict::Goal::kAtLeast);
    return;
  }
  const double ours_wall = r.real(ours), ours_cpu = r.cpu_ms(ours);
  double yosys_wall = r.real(yosys) - r.real("BM_YosysStartup");
  double yosys_cpu = r.cpu_ms(yosys) - r.cpu_ms("BM_YosysStartup");
  if (yosys_wall <= 0) yosys_wall = r.real(yosys);
  if (yosys_cpu <= 0) yosys_cpu = r.cpu_ms(yosys);
  const double ours_rate = static_cast<double>(f.tdf_lines) / ours_wall;
  const double ours_cpu_rate = static_cast<double>(f.tdf_lines) / ours_cpu;
  const double yosys_rate = static_cast<double>(f.verilog_lines) / yosys_wall;
  const double yosys_cpu_rate = static_cast<double>(f.verilog_lines) / yosys_cpu;
  std::printf("%s: ours %.1f ms (%.1f cpu) for %ld lines, Yosys %.1f ms (%.1f cpu) for %ld lines after "
              "%.1f ms (%.1f cpu) start-up: %.1fx wall, %.1fx cpu as fast (target: at least 5)\n",
              what, ours_wall, ours_cpu, f.tdf_lines, yosys_wall, yosys_cpu, f.verilog_lines,
              r.real("BM_YosysStartup"), r.cpu_ms("BM_YosysStartup"), ours_rate / yosys_rate,
              ours_cpu_rate / yosys_cpu_rate);
  char figure[64], baseline[64];
  std::snprintf(figure, sizeof figure, "%.1f klines/s", ours_rate);
  std::snprintf(baseline, sizeof baseline, "%.1f klines/s", yosys_rate);
  bench_verdict::print(what, figure, baseline, ours_rate / yosys_rate, ours_cpu_rate / yosys_cpu_rate, 5,
                       bench_verdict::Goal::kAtLeast);
}

void finish(const bench_verdict::MedianReporter&) {
  const Reporter& r = *reporter_of;
  const Files& f = files();
  if (r.has("BM_OhdlLexAndParse")) {
    const double wall_rate = static_cast<double>(f.tdf_lines) / r.real("BM_OhdlLexAndParse") * 1e3;
    const double cpu_rate = static_cast<double>(f.tdf_lines) / r.cpu_ms("BM_OhdlLexAndParse") * 1e3;
    std::printf("OHDL lex and parse: %ld lines in %.1f ms (%.1f ms cpu), %.2f million lines/s wall, %.2f cpu "
                "(target: at least 1)\n",
                f.tdf_lines, r.real("BM_OhdlLexAndParse"), r.cpu_ms("BM_OhdlLexAndParse"), wall_rate / 1e6,
                cpu_rate / 1e6);
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.2f Mlines/s", wall_rate / 1e6);
    const TreeDigest digest = parse_tree_digest(f.tdf);
    std::printf("OHDL parse tree: %ld nodes, digest %016llx%s\n", digest.nodes, digest.hash,
                digest.ok ? "" : " (the parse reported errors)");
    bench_verdict::print("lex and parse rate", rate, "1 Mlines/s", wall_rate / 1e6, cpu_rate / 1e6, 1.0,
                         bench_verdict::Goal::kAtLeast);
  } else {
    bench_verdict::print_not_measured("lex and parse rate", "BM_OhdlLexAndParse did not run", 1.0,
                                      bench_verdict::Goal::kAtLeast);
  }
  compare("lex and parse beside Yosys read_verilog", "BM_OhdlLexAndParse", "BM_YosysReadVerilog");
  compare("compile beside Yosys elaboration", "BM_OhdlCompileToNetlist", "BM_YosysElaborate");
}

}  // namespace

// Repeated, ours and Yosys interleaved, decided on the medians' wall and
// processor times.
int main(int argc, char** argv) {
  bench_verdict::initialize_interleaved(&argc, argv);
  Reporter reporter(finish);
  reporter_of = &reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
