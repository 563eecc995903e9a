// The whole compile of irregular logic beside ABC's look-up-table mapping of
// the same netlist: random netlists (tests/support/random_design.h: gates,
// XOR trees, comparisons and D flip-flops) at one quarter, one half and
// three quarters of LM1536Q208 and WV4000Q100, and the outside circuit c3540
// (tests/designs) on LM1536Q208.  Each design is compiled by the installed
// program (`quellis -c`, every stage to the programming file), and the
// same text, written as BLIF by the reader below (which knows the OHDL of
// these designs: equations of !, &, $, # and bus comparisons, and DFFs),
// is mapped by berkeley-abc with `strash; dch; if -K 4`.  For each design:
// the compile's wall and CPU time against ABC's, target at most 50x, and
// the compile's logic cells against ABC's look-up tables, target at most
// 1.1x; and for each part the growth exponent of the compile time in its
// logic cells (the slope of log time over log cells across the three
// sizes).  A target not met says so, with the figures.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "support/random_design.h"

namespace {

// An unset variable and an empty one are treated alike: both fall back to the folder fixed at
// build time.
std::string bin_dir() {
  const char* d = std::getenv("QLS_BIN_DIR");
  return d != nullptr && *d != '\0' ? d : QLS_BIN_DIR_DEFAULT;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// One run of a program in a folder, its output to a file: wall and CPU
// time (the child's user and system time) in milliseconds.
struct Run {
  int status = -1;
  double wall_ms = 0, cpu_ms = 0;
  std::string out;
};

// Forks, runs argv in `dir` and waits for it. Both programs of a case write to the same run.out,
// truncated at each start, so the text is copied into the result before returning. `dir` should be
// absolute, since the child opens out_path after its chdir.
Run run(const std::string& dir, const std::vector<std::string>& argv) {
  Run r;
  const std::string out_path = dir + "/run.out";
  std::fflush(stdout);  // the child must not write the parent's buffered lines again
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // A failure before or at the exec ends the child with 127 through _exit, which leaves the
    // stdio buffers and exit handlers copied from the parent alone. The caller sees 127 as an
    // ordinary nonzero status.
    if (chdir(dir.c_str()) != 0) _exit(127);
    // Set after the fork, so the parent's own environment stays unchanged.
    setenv("QUELLIS_INI", dir.c_str(), 1);
    std::FILE* out = std::freopen(out_path.c_str(), "w", stdout);
    if (out == nullptr) _exit(127);
    // Error messages join standard output in run.out, so a failed run leaves its reason there.
    dup2(fileno(stdout), 2);
    // The pointers refer to the strings in argv, which stay alive until the exec replaces the
    // process; execvp needs the closing null.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child and the descendants it waited for, so the figures of
  // earlier runs are not mixed in, as they would be with getrusage over all children.
  wait4(pid, &status, 0, &usage);
  r.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  r.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  // A child ended by a signal has no exit code and is reported as -1, the same as the initial
  // value.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = read_file(out_path);
  return r;
}

// ---- The OHDL of the benched designs as BLIF -----------------------------------------------
// An expression tree: a name, a constant, NOT, AND, XOR, OR, or a bus
// comparison (its operands the bits, most significant first).
struct Expr {
  // Not has one entry in args; And, Xor and Or have two or more, because a chain of one operator
  // is kept flat. Compare leaves args empty and uses left and right.
  enum Kind { Name, Const, Not, And, Xor, Or, Compare } kind = Name;
  std::string name;  // Name; Compare: the operator
  bool value = false;
  std::vector<Expr> args, left, right;
};

// Recursive descent over one right-hand side, with a cursor that moves forward without
// backtracking. `a # b & !c` becomes Or(a, And(b, Not(c))). Input it can't read raises
// std::runtime_error, which to_blif() turns into its error text.
class Parser {
 public:
  explicit Parser(const std::string& text) : t_(text) {}
  Expr expression() { return binary(0); }
  // expression() stops at the first character that can't continue it, so the caller must ask this
  // to notice leftover text.
  bool at_end() {
    skip();
    return p_ >= t_.size();
  }

 private:
  void skip() {
    while (p_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[p_]))) ++p_;
  }
  // On a mismatch the cursor has moved past white space and no further, so the next alternative
  // can be tried straight away. At the end of the text the comparison is with an empty string and
  // fails.
  bool take(const std::string& s) {
    skip();
    if (t_.compare(p_, s.size(), s) != 0) return false;
    p_ += s.size();
    return true;
  }
  // Operators from the loosest: #, $, &.
  Expr binary(int level) {
    static const char* ops[3] = {"#", "$", "&"};
    static const Expr::Kind kinds[3] = {Expr::Or, Expr::Xor, Expr::And};
    // Each level reads its operands one level tighter; past `&` there are just the prefix and
    // primary forms.
    if (level == 3) return unary();
    Expr first = binary(level + 1);
    Expr e;
    e.kind = kinds[level];
    e.args.push_back(first);
    while (true) {
      skip();
      if (p_ < t_.size() && t_[p_] == ops[level][0]) {
        ++p_;
        e.args.push_back(binary(level + 1));
      } else {
        break;
      }
    }
    // Without an operator at this level the operand is returned bare, so a single name does not
    // come back wrapped in Or, Xor and And nodes. The caller relies on this when it takes a
    // clock's name from the top node.
    return e.args.size() == 1 ? first : e;
  }
  // The dot counts as part of a name, so `r3.q` is one signal. An empty result means the next
  // character can't start a name.
  std::string word() {
    skip();
    std::size_t q = p_;
    while (q < t_.size() && (std::isalnum(static_cast<unsigned char>(t_[q])) || t_[q] == '_' || t_[q] == '.')) ++q;
    std::string w = t_.substr(p_, q - p_);
    p_ = q;
    return w;
  }
  // Called with the opening parenthesis and the first item already read; consumes the rest through
  // the closing parenthesis.
  std::vector<Expr> tuple_rest(Expr first) {
    std::vector<Expr> items{first};
    while (take(",")) items.push_back(expression());
    if (!take(")")) throw std::runtime_error("')' expected");
    return items;
  }
  Expr unary() {
    if (take("!")) {
      Expr e;
      e.kind = Expr::Not;
      e.args.push_back(unary());
      return e;
    }
    if (take("(")) {
      Expr inner = expression();
      skip();
      // A parenthesis can open a grouping or the left side of a comparison, and the two look alike
      // until the first item is read. A comma decides for the comparison, so its left side has at
      // least two bits.
      if (p_ < t_.size() && t_[p_] == ',') {
        std::vector<Expr> left = tuple_rest(inner);
        Expr e;
        e.kind = Expr::Compare;
        // The two-character operators come first: with `<` tried before `<=`, the `=` would be
        // left over and the following `(` not found.
        for (const char* op : {"==", "!=", "<=", ">=", "<", ">"})
          if (take(op)) {
            e.name = op;
            break;
          }
        if (e.name.empty() || !take("(")) throw std::runtime_error("comparison expected");
        e.left = left;
        e.right = tuple_rest(expression());
        return e;
      }
      if (!take(")")) throw std::runtime_error("')' expected");
      return inner;
    }
    const std::string w = word();
    if (w.empty()) throw std::runtime_error("a name expected at " + t_.substr(p_, 20));
    Expr e;
    if (w == "VCC" || w == "GND") {
      e.kind = Expr::Const;
      e.value = w == "VCC";
      return e;
    }
    e.name = w;
    return e;
  }

  // Held by value because to_blif() passes a temporary substring.
  const std::string t_;
  std::size_t p_ = 0;
};

// Collects the distinct names in order of first appearance. That order becomes the column order of
// the truth table, and constants add nothing to it.
void support(const Expr& e, std::vector<std::string>* names) {
  if (e.kind == Expr::Name) {
    if (std::find(names->begin(), names->end(), e.name) == names->end()) names->push_back(e.name);
    return;
  }
  for (const auto* list : {&e.args, &e.left, &e.right})
    for (const Expr& a : *list) support(a, names);
}

// Computes the expression for one assignment. `v` must hold each name support() found, since at()
// throws on a missing one.
bool eval(const Expr& e, const std::map<std::string, bool>& v) {
  switch (e.kind) {
    case Expr::Name: return v.at(e.name);
    case Expr::Const: return e.value;
    case Expr::Not: return !eval(e.args[0], v);
    case Expr::And: {
      bool r = true;
      for (const Expr& a : e.args) r = r && eval(a, v);
      return r;
    }
    case Expr::Or: {
      bool r = false;
      for (const Expr& a : e.args) r = r || eval(a, v);
      return r;
    }
    // Over a flat list this is parity: true when an odd number of operands are true.
    case Expr::Xor: {
      bool r = false;
      for (const Expr& a : e.args) r = r != eval(a, v);
      return r;
    }
    // Both sides are built as unsigned numbers, first bit highest: (1,0) gives 2 and (0,1) gives
    // 1, so `>` holds. The last return serves `>=`, the one operator left.
    case Expr::Compare: {
      unsigned long a = 0, b = 0;
      for (const Expr& x : e.left) a = a << 1 | (eval(x, v) ? 1u : 0u);
      for (const Expr& x : e.right) b = b << 1 | (eval(x, v) ? 1u : 0u);
      if (e.name == "==") return a == b;
      if (e.name == "!=") return a != b;
      if (e.name == "<") return a < b;
      if (e.name == ">") return a > b;
      if (e.name == "<=") return a <= b;
      return a >= b;
    }
  }
  return false;
}

// Turns `r3.q` into `r3_q`, the same name the .latch line gives that register's output, which is
// how reads of a register connect to it.
std::string blif_name(std::string n) {
  for (char& c : n)
    if (c == '.') c = '_';
  return n;
}

// The names of a declaration list ("a, b, c : INPUT;").
std::vector<std::string> names_of(const std::string& list) {
  std::vector<std::string> out;
  std::istringstream in(list);
  // White space is dropped wherever it stands, line breaks included, and empty items are skipped,
  // so a trailing comma does no harm.
  for (std::string n; std::getline(in, n, ',');) {
    std::string name;
    for (char ch : n)
      if (!std::isspace(static_cast<unsigned char>(ch))) name += ch;
    if (!name.empty()) out.push_back(name);
  }
  return out;
}

// The design's text as BLIF; "" with `error` set when it holds what the
// reader does not know.
std::string to_blif(const std::string& tdf, std::string* error) {
  // Comments (between % signs) out.
  std::string text;
  bool comment = false;
  for (char ch : tdf) {
    if (ch == '%') comment = !comment;
    else if (!comment) text += ch;
  }
  // Searched after the comments are gone, so the same words inside a comment can't be taken for
  // the body's limits.
  const std::size_t begin = text.find("BEGIN"), end = text.rfind("END;");
  // The declarations before BEGIN: "names : KIND;", the port list's too.
  std::vector<std::string> inputs, outputs, registers;
  std::istringstream head(text.substr(0, begin == std::string::npos ? 0 : begin));
  for (std::string d; std::getline(head, d, ';');) {
    const std::size_t colon = d.rfind(':');
    // A piece without a colon, such as the port list's closing parenthesis, declares nothing.
    if (colon == std::string::npos) continue;
    std::string kind;
    for (char ch : d.substr(colon + 1))
      if (!std::isspace(static_cast<unsigned char>(ch))) kind += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string list = d.substr(0, colon);
    // What comes before the names: "SUBDESIGN top (", "VARIABLE".
    for (const char* lead : {"(", "VARIABLE"}) {
      // The first declaration after the ports arrives as `) VARIABLE r0, r1 : DFF`; cutting after
      // the keyword leaves `r0, r1`. A piece without either lead is kept whole.
      const std::size_t at = list.rfind(lead);
      if (at != std::string::npos) list = list.substr(at + std::string(lead).size());
    }
    const std::vector<std::string> names = names_of(list);
    // Names of other kinds are dropped here: BLIF needs no declaration for inner signals, which
    // exist once a .names line drives them.
    if (kind == "INPUT") inputs.insert(inputs.end(), names.begin(), names.end());
    if (kind == "OUTPUT") outputs.insert(outputs.end(), names.begin(), names.end());
    if (kind == "DFF") registers.insert(registers.end(), names.begin(), names.end());
  }
  if (begin == std::string::npos || end == std::string::npos) {
    *error = "no BEGIN ... END";
    return "";
  }
  const std::set<std::string> regs(registers.begin(), registers.end());
  // Signals that drive a clk port. They are left out of .inputs below, as the .latch lines name no
  // clock.
  std::set<std::string> clocks;
  std::ostringstream names_out, latches;
  std::istringstream body(text.substr(begin + 5, end - begin - 5));
  try {
    for (std::string statement; std::getline(body, statement, ';');) {
      // The first `=` is the assignment; later ones belong to comparison operators in the
      // expression.
      const std::size_t eq = statement.find('=');
      if (eq == std::string::npos) continue;
      std::string lhs;
      for (char ch : statement.substr(0, eq))
        if (!std::isspace(static_cast<unsigned char>(ch))) lhs += ch;
      Parser p(statement.substr(eq + 1));
      const Expr e = p.expression();
      if (!p.at_end()) throw std::runtime_error("text after the expression of " + lhs);
      const std::size_t dot = lhs.find('.');
      if (dot != std::string::npos && regs.count(lhs.substr(0, dot))) {
        const std::string port = lhs.substr(dot + 1);
        if (port == "clk") {
          clocks.insert(e.name);
          continue;
        }
        // Other ports, such as a clear, have no counterpart in the latches written here, so the
        // design is refused instead of being mapped as different logic.
        if (port != "d") throw std::runtime_error("register port " + lhs);
        // `r3.d` becomes the signal `r3_d`, driven by the .names table below and fed to `.latch
        // r3_d r3_q 0`, whose 0 is the starting value. `dot` still marks the end of the register's
        // name after the change.
        lhs = lhs.substr(0, dot) + "_d";
        latches << ".latch " << lhs << " " << blif_name(lhs.substr(0, dot)) << "_q 0\n";
      }
      std::vector<std::string> sup;
      support(e, &sup);
      // The table is found by trying every assignment, so 16 signals already mean 65,536
      // evaluations for one equation.
      if (sup.size() > 16) throw std::runtime_error(lhs + " reads more than 16 signals");
      names_out << ".names";
      for (const std::string& s : sup) names_out << " " << blif_name(s);
      names_out << " " << blif_name(lhs) << "\n";
      std::map<std::string, bool> v;
      // Bit k of m is the value of the k-th name, and just the true rows are written. For `a &
      // !b`, m = 1 gives a = 1, b = 0 and the row `10 1`. A function that is never true gets no
      // rows, which BLIF reads as constant 0. Without names there is one pass: VCC writes `1`, GND
      // nothing.
      for (unsigned m = 0; m < (1u << sup.size()); ++m) {
        for (std::size_t k = 0; k < sup.size(); ++k) v[sup[k]] = ((m >> k) & 1) != 0;
        if (!eval(e, v)) continue;
        for (std::size_t k = 0; k < sup.size(); ++k) names_out << (((m >> k) & 1) != 0 ? '1' : '0');
        names_out << (sup.empty() ? "1\n" : " 1\n");
      }
    }
  } catch (const std::exception& x) {
    *error = x.what();
    return "";
  }
  std::ostringstream blif;
  blif << ".model top\n.inputs";
  for (const std::string& i : inputs)
    if (!clocks.count(i)) blif << " " << blif_name(i);
  blif << "\n.outputs";
  for (const std::string& o : outputs) blif << " " << blif_name(o);
  blif << "\n" << latches.str() << names_out.str() << ".end\n";
  return blif.str();
}

// ---- Cases ----------------------------------------------------------------------------------
struct Case {
  std::string name, part;
  int part_cells = 0;
  double fraction = 0;  // 0: the outside design
  double scale = 1;     // the generator's estimate taken as this share of the fraction
};

// `why` is filled when `ok` stays false; the fields of steps not reached then keep their initial
// values.
struct Result {
  bool ok = false;
  std::string why;
  int cells = 0, luts = 0;
  Run compile, abc;
};

// Takes the number before the slash, or -1 when the report is missing or has no such line, which
// measure() counts as a failed compile.
int report_cells(const std::string& report) {
  std::smatch m;
  return std::regex_search(report, m, std::regex(R"(Total logic cells used:\s+(\d+)/)")) ? std::stoi(m[1]) : -1;
}

// Prepares one case in its own folder and runs both programs on the same logic. The BLIF is made
// before the compile, so a design the reader refuses costs no compile time.
Result measure(const Case& c, const std::string& dir) {
  Result r;
  std::filesystem::create_directories(dir);
  std::string tdf;
  if (c.fraction == 0) {
    tdf = read_file(std::string(QLS_SOURCE_DIR_DEFAULT) + "/tests/designs/" + c.name + ".tdf");
  } else {
    random_design::Options o;
    o.seed = 1;
    o.family = {"routing", random_design::kGates | random_design::kXorTrees | random_design::kComparisons |
                               random_design::kDff};
    // For one half of LM1536Q208 this is 1536 * 0.5 * 1.15 = 883.2, so 883 cells are asked for.
    // The comparison later uses the count from the report, not this request.
    o.cells = static_cast<int>(c.part_cells * c.fraction * c.scale);
    // The share of 64 pins grows faster than the cells and is capped at 0.9: a quarter gives 22
    // pins, a half 44, three quarters 57.
    o.pins = std::max(6, static_cast<int>(64 * std::min(0.9, c.fraction * 1.4)));
    o.cells_per_gate = 0.6;
    o.cells_per_xor_tree = 1.5;
    o.cells_per_compare_bit = 0.7;
    tdf = random_design::generate(o, "top").text;
  }
  const std::string project = c.fraction == 0 ? c.name : "top";
  write_file(dir + "/" + project + ".tdf", tdf);
  write_file(dir + "/" + project + ".acf", "CHIP " + project + "\nBEGIN\n\tDEVICE = " + c.part + ";\nEND;\n");
  std::string error;
  const std::string blif = to_blif(tdf, &error);
  if (blif.empty()) {
    r.why = "the design could not be written as BLIF: " + error;
    return r;
  }
  write_file(dir + "/" + project + ".blif", blif);
  r.compile = run(dir, {bin_dir() + "/quellis", "-c", project});
  r.cells = report_cells(read_file(dir + "/" + project + ".rpt"));
  if (r.compile.status != 0 || r.cells <= 0) {
    r.why = "the compile ended with status " + std::to_string(r.compile.status);
    return r;
  }
  // No shell is involved, so the semicolons reach ABC as one script. After `if -K 4` the nodes
  // print_stats counts are the look-up tables.
  r.abc = run(dir, {"berkeley-abc", "-c", "read_blif " + project + ".blif; strash; dch; if -K 4; print_stats"});
  std::smatch m;
  if (r.abc.status != 0 || !std::regex_search(r.abc.out, m, std::regex(R"(nd\s*=\s*(\d+))"))) {
    r.why = "berkeley-abc gave no mapping";
    return r;
  }
  r.luts = std::stoi(m[1]);
  r.ok = true;
  return r;
}

// Least-squares slope through the points' logarithms. Going from 400 cells in 100 ms to 800 cells
// in 400 ms gives ln 4 / ln 2 = 2, quadratic growth. Both coordinates must be above zero. Points
// that share one x leave the slope undefined, and 0 is returned.
double slope(const std::vector<std::pair<double, double>>& points) {
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sx += std::log(x);
    sy += std::log(y);
    sxx += std::log(x) * std::log(x);
    sxy += std::log(x) * std::log(y);
  }
  const double n = static_cast<double>(points.size());
  const double d = n * sxx - sx * sx;
  return d != 0 ? (n * sxy - sx * sy) / d : 0;
}

}  // namespace

int main() {
  const std::vector<Case> cases = {
      {"c3540", "LM1536Q208", 1536, 0, 1},
      {"random 1/4", "LM1536Q208", 1536, 0.25, 1.1},
      {"random 1/2", "LM1536Q208", 1536, 0.5, 1.15},
      {"random 3/4", "LM1536Q208", 1536, 0.75, 1.2},
      {"random 1/4", "WV4000Q100", 1024, 0.25, 1.05},
      {"random 1/2", "WV4000Q100", 1024, 0.5, 1.08},
      {"random 3/4", "WV4000Q100", 1024, 0.75, 1.16},
  };
  // The process id keeps benches running at the same time out of each other's folders.
  const std::string root =
      (std::filesystem::temp_directory_path() / ("qls-compile-abc-" + std::to_string(getpid()))).string();
  std::map<std::string, std::vector<std::pair<double, double>>> growth;  // part -> (cells, compile ms)
  int unmeasured = 0;
  std::printf("%-11s %-10s %6s %6s %10s %10s %10s %10s\n", "part", "design", "cells", "LUTs", "compile", "CPU",
              "ABC", "ABC CPU");
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // The folder is named by index because case names hold spaces and slashes.
    const Result r = measure(c, root + "/" + std::to_string(k));
    const std::string what = "compile of " + c.name + " on " + c.part;
    // A case that fails still prints a verdict line, and the remaining cases go on.
    if (!r.ok) {
      std::printf("%-11s %-10s  %s\n", c.part.c_str(), c.name.c_str(), r.why.c_str());
      std::printf("verdict: %s | - | ABC strash; dch; if -K 4 | - | - | <= 50x | not measured\n", what.c_str());
      ++unmeasured;
      continue;
    }
    std::printf("%-11s %-10s %6d %6d %10s %10s %10s %10s\n", c.part.c_str(), c.name.c_str(), r.cells, r.luts,
                bench_verdict::ms(r.compile.wall_ms).c_str(), bench_verdict::ms(r.compile.cpu_ms).c_str(),
                bench_verdict::ms(r.abc.wall_ms).c_str(), bench_verdict::ms(r.abc.cpu_ms).c_str());
    // ABC's CPU time can be accounted as 0 on a small netlist; the floor of 0.001 ms keeps that
    // ratio finite.
    bench_verdict::print(what + " against ABC's mapping", bench_verdict::ms(r.compile.wall_ms),
                         "ABC strash; dch; if -K 4 " + bench_verdict::ms(r.abc.wall_ms),
                         r.compile.wall_ms / r.abc.wall_ms, r.compile.cpu_ms / std::max(1e-3, r.abc.cpu_ms), 50);
    // The cast matters: 440 cells to 400 tables is 1.1, which integer division would turn into 1.
    const double cell_ratio = static_cast<double>(r.cells) / r.luts;
    // The -1 fills the place of the CPU ratio, which a count of cells does not have.
    bench_verdict::print("logic cells of " + c.name + " on " + c.part + " against ABC's LUTs",
                         std::to_string(r.cells) + " cells", std::to_string(r.luts) + " LUTs", cell_ratio, -1, 1.1);
    // The outside circuit is kept out: its logic is of another kind, and its point would bend the
    // slope across the generated sizes.
    if (c.fraction > 0) growth[c.part].push_back({static_cast<double>(r.cells), r.compile.wall_ms});
  }
  for (const auto& [part, points] : growth)
    if (points.size() >= 2)
      std::printf("growth of the compile time in logic cells on %s: exponent %.2f over %zu sizes\n", part.c_str(),
                  slope(points), points.size());
  // With the error code a failed removal does not throw, so it can't change the exit status after
  // the results are printed.
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  // A missed target shows in the verdict lines and leaves the status at 0; 2 means at least one
  // case was not measured.
  return unmeasured > 0 ? 2 : 0;
}
