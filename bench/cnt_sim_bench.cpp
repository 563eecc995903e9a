// The whole batch simulation of a 16-bit counter beside Icarus Verilog, end
// to end: `quellis -s cnt16 -vec -tbl` (200,000 vector rows converted into
// the channel file, 100,000 clocks of 100 ns simulated, the channel file
// and the table file written), once on the functional netlist and once on
// the timing netlist of RG1032J44, beside `vvp` running the same counter
// and clock with a VCD of the same outputs.  Each side is a whole process,
// timed alike by this bench (wall time, and its CPU time from wait4), five
// rounds interleaved, medians compared.  The compiles (ours and iverilog's)
// run once before and are reported apart.  Both sides must end at 0x86A0
// (100,000 counts of 16 bits), and each side's outputs (the channel file and
// the table file) are printed as a digest, the same in every round.  Target:
// the batch run within Icarus's time (at most 1x).  Without Icarus the comparisons are "not measured"
// and the bench exits 2.
//
// The same clock is also written as a repeating clock (INTERVAL 50 and a
// relative pattern of two rows over the whole run, the clear as a timed
// pattern of its own), run on both netlists and held to 1x vvp alike; its
// table file is the same as the row-by-row form's.
//
// Two more figures are timed in the same rounds.  The floor: the vector
// file's grammar-table parse alone (in this process, the table the program
// loads, every statement asked for and freed), which the converter once
// could not go below, since the language is read one character at a time
// through the table and every pattern word becomes a tree node; it now
// reads plain patterns directly, and the figure shows what that saves (a
// diagnosis, not a verdict).
// And our fixed cost: the same batch run on a vector file of three rows.

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_digest.h"
#include "bench_verdict.h"
#include "pargen/pg_parser.h"
#include "support/qls_scratch.h"
#include "vecpgf_nodes.h"

namespace {

constexpr int kClocks = 100000;
constexpr int kRounds = 5;
constexpr const char* kExpected = "86A0";

const char* const kDesign = R"(SUBDESIGN cnt16
(
  clk, clrn : INPUT;
  q[15..0] : OUTPUT;
)
VARIABLE
  count[15..0] : DFF;
BEGIN
  count[].clk = clk;
  count[].clrn = clrn;
  count[].d = count[].q + 1;
  q[] = count[].q;
END;
)";

// The same counter and stimulus: clear until 20 ns, the clock rising at 50
// ns and every 100 ns after, the outputs dumped, the final value printed.
const char* const kVerilog = R"(`timescale 1ns/100ps
module cnt16(input clk, input clrn, output reg [15:0] q);
  always @(posedge clk or negedge clrn)
    if (!clrn) q <= 16'h0000;
    else q <= q + 16'h0001;
endmodule
module tb;
  reg clk = 0, clrn = 0;
  wire [15:0] q;
  cnt16 u(.clk(clk), .clrn(clrn), .q(q));
  initial begin
    $dumpfile("cnt16.vcd");
    $dumpvars(0, q);
    #20 clrn = 1;
  end
  always begin
    #50 clk = 1;
    #50 clk = 0;
  end
  initial begin
    #10000000;
    $display("final %h", q);
    $finish;
  end
endmodule
)";

std::string bin_dir() {
  const char* dir = std::getenv("QLS_BIN_DIR");
  return dir != nullptr && *dir != '\0' ? dir : QLS_BIN_DIR_DEFAULT;
}

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string read(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 200,000 rows: clear low for 20 ns, then each clock's rising and falling
// edge, the outputs unknown until simulated.
std::string vectors() {
  std::string text = "UNIT ns;\nSTART 0;\nSTOP 10000000;\nINPUTS clk clrn;\nOUTPUTS q[15..0];\nPATTERN\n";
  text += "0> 0 0 = X\n20> 0 1 = X\n";
  char row[64];
  for (int k = 0; k < kClocks; ++k) {
    std::snprintf(row, sizeof row, "%d> 1 1 = X\n", k * 100 + 50);
    text += row;
    if (k + 1 < kClocks) {
      std::snprintf(row, sizeof row, "%d> 0 1 = X\n", k * 100 + 100);
      text += row;
    }
  }
  text += ";\n";
  return text;
}

// The same stimulus as a repeating clock: a row of 50 ns low and one high
// from START to STOP, the clear low until 20 ns.
std::string repeating_clock() {
  return "UNIT ns;\nSTART 0;\nSTOP 10000000;\nINTERVAL 50;\nINPUTS clk;\nOUTPUTS q[15..0];\nPATTERN\n0 = X\n1 = X\n;\n"
         "INPUTS clrn;\nPATTERN\n0> 0\n20> 1\n;\n";
}

// The same design's shortest run: cleared, released, one clock.
std::string few_rows() {
  return "UNIT ns;\nSTART 0;\nSTOP 100;\nINPUTS clk clrn;\nOUTPUTS q[15..0];\nPATTERN\n0> 0 0 = X\n20> 0 1 = X\n"
         "50> 1 1 = X\n;\n";
}

struct Timed {
  int status = -1;
  double wall = 0, cpu = 0;  // seconds
};

// Runs a shell command in a folder, its output into `log`; its wall time and
// the CPU time of the process and its children.
Timed run(const std::string& dir, const std::string& command, const std::string& log) {
  Timed t;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const std::string line = command + " > '" + log + "' 2>&1 < /dev/null";
    execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return t;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The counter's last known value in a table file: the last row before the
// closing row of unknowns.
std::string final_value(const std::string& table) {
  std::istringstream in(table);
  std::string last;
  for (std::string line; std::getline(in, line);) {
    const std::size_t eq = line.find("= ");
    if (eq == std::string::npos || line.find('>') == std::string::npos) continue;
    std::string value = line.substr(eq + 2);
    while (!value.empty() && (value.back() == ' ' || value.back() == ';')) value.pop_back();
    if (value.find('X') == std::string::npos) last = value;
  }
  return last;
}

double cpu_now() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void* parse_alloc(pg_env*, std::size_t size) { return std::calloc(1, size); }
void parse_free(pg_env*, void* block) { std::free(block); }
void parse_fatal(pg_env*, const char*, ...) {}
void parse_text(pg_env*, const char*) {}
void parse_syntax(pg_env*, int, const char*, const char*) {}

struct Parsed {
  bool ok = false;
  long statements = 0, words = 0;
  double wall = 0, cpu = 0;
};

// The vector file parsed statement by statement through the grammar table
// as the converter asks for it (each tree walked and freed), nothing done
// with the statements.
Parsed parse_vector_file(const std::string& table, const std::string& path) {
  Parsed p;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = cpu_now();
  pg_env env{};
  pg_init(&env);
  pg_set_alloc(&env, parse_alloc);
  pg_set_free(&env, parse_free);
  pg_set_parser_fatal_error(&env, parse_fatal);
  pg_set_parser_internal_error(&env, parse_text);
  pg_set_parser_grammar_error(&env, parse_text);
  pg_set_parser_syntax_error(&env, parse_syntax);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file != nullptr && pg_start(&env, table.c_str())) {
    int line = 1;
    for (;;) {
      const std::int64_t before = env.consumed;
      pg_tree* tree = pg_fparse(&env, file, vecpgf_grammar::START_vec_statement, &line);
      const bool end = tree != nullptr && tree->symbol == vecpgf_grammar::SYM_END_INPUT;
      for (const pg_tree* t = tree; t != nullptr; t = t->next) ++p.words;
      pg_free_tree(&env, tree);
      if (end) {
        p.ok = true;
        break;
      }
      if (tree == nullptr && env.consumed == before) break;
      ++p.statements;
    }
    pg_finish(&env);
  }
  if (file != nullptr) std::fclose(file);
  p.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  p.cpu = cpu_now() - cpu;
  return p;
}

// A digest of what a batch run leaves: the channel file's bytes, then the
// table file's without its date line and the line naming the channel file's
// path (the bench's folder differs between runs), so that a speed-up is seen
// to leave both files as they were.
std::string outputs_digest(const std::string& dir) {
  bench_digest::fnv d;
  const std::string channel = read(dir + "/cnt16.scf");
  d.bytes(channel.data(), channel.size());
  d.word(channel.size());
  std::istringstream table(read(dir + "/cnt16.tbl"));
  std::size_t kept = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.find("Date:") != std::string::npos || line.find("Generated From:") != std::string::npos) continue;
    line += '\n';
    d.bytes(line.data(), line.size());
    kept += line.size();
  }
  d.word(kept);
  char text[96];
  std::snprintf(text, sizeof text, "channel file %zu bytes, table file %zu bytes, digest %016llx", channel.size(),
                kept, static_cast<unsigned long long>(d.value));
  return text;
}

// A side's verdict beside vvp.
std::string beside_vvp_what(const char* side) {
  return std::string("counter batch run, ") + side + ", beside vvp with a VCD";
}

struct Side {
  const char* name;
  std::string dir;
  std::vector<double> wall, cpu;
  std::string value;
  std::string outputs;  // outputs_digest of the first round
  bool differs = false;  // a later round left other outputs
  bool failed = false;
};

}  // namespace

int main() {
  const std::string root = qls_scratch::scratch_dir();
  setenv("QUELLIS_INI", root.c_str(), 1);
  const std::string quellis = "'" + bin_dir() + "/quellis'";
  const std::string vec = vectors();
  Side functional{"functional", root + "/functional", {}, {}, "", "", false, false};
  Side timing{"timing", root + "/timing", {}, {}, "", "", false, false};
  Side fixed{"functional, three rows", root + "/fixed", {}, {}, "", "", false, false};
  Side rep_functional{"functional, repeating clock", root + "/rep_functional", {}, {}, "", "", false, false};
  Side rep_timing{"timing, repeating clock", root + "/rep_timing", {}, {}, "", "", false, false};
  const std::vector<Side*> sides = {&functional, &timing, &rep_functional, &rep_timing, &fixed};
  const std::vector<Side*> compared = {&functional, &timing, &rep_functional, &rep_timing};
  for (Side* s : sides) {
    std::filesystem::create_directories(s->dir);
    write(s->dir + "/cnt16.tdf", kDesign);
    const bool repeating = s == &rep_functional || s == &rep_timing;
    write(s->dir + "/cnt16.vec", s == &fixed ? few_rows() : repeating ? repeating_clock() : vec);
    std::string acf = "CHIP cnt16\nBEGIN\n\tDEVICE = RG1032J44;\nEND;\n";
    if (s != &timing && s != &rep_timing) acf += "COMPILER_PROCESSING_CONFIGURATION\nBEGIN\n\tFUNCTIONAL_SNF_EXTRACTOR = ON;\nEND;\n";
    write(s->dir + "/cnt16.acf", acf);
    const Timed c = run(s->dir, quellis + " -c cnt16", s->dir + "/compile.out");
    if (c.status != 0) {
      std::printf("%s compile failed (%s/compile.out)\n", s->name, s->dir.c_str());
      return 1;
    }
    std::printf("our %s compile: %.3f s wall, %.3f s CPU (not in the comparison)\n", s->name, c.wall, c.cpu);
  }
  const std::string vdir = root + "/icarus";
  std::filesystem::create_directories(vdir);
  write(vdir + "/cnt16.v", kVerilog);
  bool icarus = std::system("command -v iverilog > /dev/null 2>&1 && command -v vvp > /dev/null 2>&1") == 0;
  std::string why_not = icarus ? "" : "Icarus Verilog (iverilog, vvp) is not installed";
  if (icarus) {
    const Timed c = run(vdir, "iverilog -o cnt16.vvp cnt16.v", vdir + "/iverilog.out");
    if (c.status != 0) {
      icarus = false;
      why_not = "iverilog failed (" + vdir + "/iverilog.out)";
    } else {
      std::printf("iverilog compile: %.3f s wall, %.3f s CPU (not in the comparison)\n", c.wall, c.cpu);
    }
  }
  std::vector<double> vvp_wall, vvp_cpu, floor_wall, floor_cpu;
  std::string vvp_value;
  const std::string table = bin_dir() + "/vecpgf.ptf";
  Parsed parsed;
  for (int round = 0; round < kRounds; ++round) {
    parsed = parse_vector_file(table, functional.dir + "/cnt16.vec");
    if (parsed.ok) {
      floor_wall.push_back(parsed.wall);
      floor_cpu.push_back(parsed.cpu);
    }
    for (Side* s : sides) {
      const Timed t = run(s->dir, quellis + " -s cnt16 -vec -tbl", s->dir + "/simulate.out");
      if (t.status != 0) {
        s->failed = true;
        continue;
      }
      s->wall.push_back(t.wall);
      s->cpu.push_back(t.cpu);
      s->value = final_value(read(s->dir + "/cnt16.tbl"));
      const std::string outputs = outputs_digest(s->dir);
      if (s->outputs.empty()) s->outputs = outputs;
      else if (outputs != s->outputs) s->differs = true;
    }
    if (icarus) {
      const Timed t = run(vdir, "vvp -n cnt16.vvp", vdir + "/vvp.out");
      if (t.status != 0) {
        icarus = false;
        why_not = "vvp failed (" + vdir + "/vvp.out)";
        continue;
      }
      vvp_wall.push_back(t.wall);
      vvp_cpu.push_back(t.cpu);
      const std::string out = read(vdir + "/vvp.out");
      const std::size_t at = out.find("final ");
      vvp_value = at == std::string::npos ? "" : out.substr(at + 6, 4);
      for (char& ch : vvp_value) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  int rc = 0;
  for (Side* s : sides) {
    if (s->failed) {
      std::printf("our %s batch run failed (%s/simulate.out)\n", s->name, s->dir.c_str());
      rc = 1;
      continue;
    }
    std::printf("quellis -s cnt16 -vec -tbl, %s: %.3f s wall, %.3f s CPU (median of %d); final value %s%s\n",
                s->name, median(s->wall), median(s->cpu), kRounds, s->value.c_str(),
                s == &fixed ? (s->value == "0001" ? " (our fixed cost)" : " (WRONG)")
                            : s->value == kExpected ? "" : " (WRONG)");
    if (s->value != (s == &fixed ? "0001" : kExpected)) rc = 1;
    std::printf("  outputs, %s: %s%s\n", s->name, s->outputs.c_str(),
                s->differs ? " (DIFFERS in a later round)" : "");
    if (s->differs) rc = 1;
  }
  if (floor_wall.size() == static_cast<std::size_t>(kRounds)) {
    std::printf("floor: the grammar-table parse of cnt16.vec alone, %ld statements, %ld tree nodes: %.3f s wall, "
                "%.3f s CPU (median of %d)\n",
                parsed.statements, parsed.words, median(floor_wall), median(floor_cpu), kRounds);
    std::printf("floor: reason: the grammar table reads the vector file one character at a time and makes every "
                "pattern word a tree node; the converter reads plain patterns directly and is not held to it\n");
  } else {
    std::printf("floor: the grammar-table parse of cnt16.vec failed (%s)\n", table.c_str());
    rc = 1;
  }
  if (!icarus) {
    std::printf("Icarus vvp: not measured (%s)\n", why_not.c_str());
    for (Side* s : compared) bench_verdict::print_not_measured(beside_vvp_what(s->name), "Icarus not measured", 1.0);
    return rc != 0 ? rc : 2;
  }
  std::printf("vvp -n cnt16.vvp with a VCD of q: %.3f s wall, %.3f s CPU (median of %d); final value %s%s\n",
              median(vvp_wall), median(vvp_cpu), kRounds, vvp_value.c_str(), vvp_value == kExpected ? "" : " (WRONG)");
  if (vvp_value != kExpected) rc = 1;
  if (!floor_wall.empty() && median(vvp_wall) > 0)
    std::printf("floor beside vvp with a VCD: %.2fx wall, %.2fx CPU; our fixed cost (three rows) %.2fx wall, "
                "%.2fx CPU\n",
                median(floor_wall) / median(vvp_wall), median(floor_cpu) / median(vvp_cpu),
                fixed.wall.empty() ? 0.0 : median(fixed.wall) / median(vvp_wall),
                fixed.cpu.empty() ? 0.0 : median(fixed.cpu) / median(vvp_cpu));
  for (Side* s : compared)
    if (!s->failed)
      bench_verdict::print_times(beside_vvp_what(s->name), median(s->wall) * 1e3, median(vvp_wall) * 1e3,
                                 median(s->cpu) * 1e3, median(vvp_cpu) * 1e3, 1.0);
  return rc;
}
