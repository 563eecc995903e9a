// The XNF converter on generated netlists of 100,000 and 10,000 symbols:
// 64 inputs and a clock, gates of two to four inputs reading earlier nets
// (three in four of them among the last 256 made, the rest anywhere),
// flip-flops, tri-state buses of four drivers with a pull-up, and one
// output buffer for every 25th net; internal nodes keep their names.  Timed: x2c_root writing the compiler
// netlist (no text export).  Beside it, in the same run: reading the XNF
// file whole and writing as many bytes as the netlist takes.  The last
// lines give the ratios (targets: the conversion within 20 times the plain
// read and write; 100,000 symbols within 12 times 10,000).  BM_ParseFloor
// measures the floor the netlist formats set: the XNF file read, every
// record cut into its fields, every pin's net found or filed by name in a
// hash table (pins join by net name), and the netlist's bytes written.
// It and its own scaling are printed beside the verdicts as a diagnosis.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench_verdict.h"
#include "cmpw/cmp_options.h"
#include "support/qls_scratch.h"
#include "x2c/x2c.h"

namespace {

std::string xnf_path(int symbols) { return qls_scratch::scratch_dir() + "/bench" + std::to_string(symbols) + ".xnf"; }
std::string cnf_path(int symbols) { return qls_scratch::scratch_dir() + "/bench" + std::to_string(symbols) + ".cnf"; }

// Nets are named by lower-case letters only (base 24: without g and v, so
// that no net is named VCC or GND in any case), pins and the clock with
// digits, so that the names of 100,000 symbols stay within the netlist's
// 512 KB of names.
std::string net_name(int k) {
  static const char kLetters[] = "abcdefhijklmnopqrstuwxyz";
  std::string name;
  do {
    name.push_back(kLetters[k % 24]);
    k /= 24;
  } while (k > 0);
  return name;
}

// A prefix and a number (not "text" + std::to_string(k), which GCC 12 warns
// about wrongly when inlined).
std::string named(const char* prefix, size_t k) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%zu", prefix, k);
  return text;
}

void generate(int symbols) {
  std::mt19937 random(static_cast<unsigned>(symbols));
  std::string x = "LCANET, 4\nPROG, LCA2XNF, 5.0\nPART, 4005PC84\n";
  std::vector<std::string> nets;
  for (int k = 0; k < 64; ++k) nets.push_back(named("i", static_cast<size_t>(k)));
  static const char* const kGates[] = {"AND", "OR", "XOR", "NAND", "NOR"};
  std::vector<std::string> outputs;
  // Three inputs in four come from the last 256 nets, as in logic cones;
  // the others from anywhere before.
  auto pick = [&] {
    const size_t n = nets.size();
    if (random() % 4 != 0 && n > 256) return nets[n - 1 - random() % 256];
    return nets[random() % n];
  };
  int made = 0;
  while (made < symbols) {
    const std::string out = net_name(made);
    const unsigned kind = random() % 10;
    if (kind < 7) {
      const int inputs = 2 + static_cast<int>(random() % 3);
      x += named("SYM, g", static_cast<size_t>(made)) + ", " + kGates[random() % 5] + "\n";
      for (int p = 0; p < inputs; ++p) {
        x += named("PIN, ", static_cast<size_t>(p + 1)) + ", I, " + pick() + (random() % 4 == 0 ? ", INV\n" : "\n");
      }
      x += "PIN, O, O, " + out + "\nEND\n";
      ++made;
    } else if (kind < 9) {
      x += named("SYM, f", static_cast<size_t>(made)) + ", DFF\nPIN, D, I, " + pick() + "\nPIN, C, I, c0\nPIN, Q, O, " +
           out + "\nEND\n";
      ++made;
    } else {
      for (int d = 0; d < 4; ++d) {
        x += named("SYM, t", static_cast<size_t>(4 * made + d)) + ", TBUF\nPIN, I, I, " + pick() + "\nPIN, T, I, " +
             pick() + "\nPIN, O, O, " + out + "\nEND\n";
      }
      x += named("SYM, u", static_cast<size_t>(made)) + ", PULLUP\nPIN, O, O, " + out + "\nEND\n";
      made += 5;
    }
    nets.push_back(out);
    if (nets.size() % 25 == 0) {
      const std::string pin = named("o", outputs.size());
      x += "SYM, b" + pin + ", OBUF\nPIN, I, I, " + out + "\nPIN, O, O, " + pin + "\nEND\n";
      outputs.push_back(pin);
    }
  }
  for (int k = 0; k < 64; ++k) x += named("EXT, i", static_cast<size_t>(k)) + ", I\n";
  x += "EXT, c0, I\n";
  for (const std::string& o : outputs) x += "EXT, " + o + ", O\n";
  x += "EOF\n";
  std::FILE* f = std::fopen(xnf_path(symbols).c_str(), "wb");
  std::fwrite(x.data(), 1, x.size(), f);
  std::fclose(f);
}

// A checksum (FNV-1a) of a file's bytes, the scratch folder's name (which
// the netlist records with its source) read as "<scratch>": printed so that
// runs before and after a change to the converter can be compared.
unsigned long long file_checksum(const std::string& path) {
  std::string bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char block[65536];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) bytes.append(block, n);
    std::fclose(f);
  }
  const std::string folder = qls_scratch::scratch_dir();
  for (std::size_t at = bytes.find(folder); at != std::string::npos; at = bytes.find(folder, at))
    bytes.replace(at, folder.size(), "<scratch>");
  unsigned long long h = 1469598103934665603ull;
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

long file_size(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : 0;
}

void BM_ConvertXnf(benchmark::State& state) {
  const int symbols = static_cast<int>(state.range(0));
  const std::string xnf = xnf_path(symbols), cnf = cnf_path(symbols);
  for (auto _ : state) {
    if (x2c_root(xnf.c_str(), cnf.c_str(), 1) != 1) state.SkipWithError("the conversion failed");
  }
  state.SetBytesProcessed(state.iterations() * file_size(xnf));
}

void BM_PlainReadWrite(benchmark::State& state) {
  const int symbols = static_cast<int>(state.range(0));
  const std::string xnf = xnf_path(symbols), out = cnf_path(symbols) + ".plain";
  const long written = file_size(cnf_path(symbols));
  std::vector<char> buffer;
  // Made once: a block of megabytes made anew in every iteration costs as
  // much as the reading and writing or nothing, as the allocator's state
  // that the conversion run before it leaves makes it (mapped afresh, its
  // pages faulted in, or reused), and so would the ratio to the conversion.
  const std::vector<char> bytes(static_cast<std::size_t>(written), 'x');
  for (auto _ : state) {
    std::FILE* in = std::fopen(xnf.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), in));
    std::fclose(in);
    std::FILE* o = std::fopen(out.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), o);
    std::fclose(o);
  }
  std::remove(out.c_str());
}

void BM_ParseFloor(benchmark::State& state) {
  const int symbols = static_cast<int>(state.range(0));
  const std::string xnf = xnf_path(symbols), out = cnf_path(symbols) + ".floor";
  const long written = file_size(cnf_path(symbols));
  std::vector<char> buffer;
  const std::vector<char> bytes(static_cast<std::size_t>(written), 'x');  // made once, as for the plain write
  std::size_t pins = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(xnf.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    buffer.resize(std::fread(buffer.data(), 1, buffer.size(), in));
    std::fclose(in);
    std::unordered_map<std::string_view, std::size_t> nets;
    nets.reserve(static_cast<std::size_t>(symbols) * 2);
    std::vector<std::string_view> fields;
    pins = 0;
    const std::string_view text(buffer.data(), buffer.size());
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      fields.clear();
      for (std::size_t f = at; f <= end;) {
        std::size_t comma = text.find(',', f);
        if (comma == std::string_view::npos || comma > end) comma = end;
        std::size_t b = f, e = comma;
        while (b < e && text[b] == ' ') ++b;
        fields.push_back(text.substr(b, e - b));
        f = comma + 1;
      }
      if (fields.size() >= 4 && fields[0] == "PIN") {
        nets.try_emplace(fields[3], nets.size());
        ++pins;
      }
      at = end + 1;
    }
    benchmark::DoNotOptimize(nets.size());
    std::FILE* o = std::fopen(out.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), o);
    std::fclose(o);
  }
  state.counters["pins"] = static_cast<double>(pins);
  std::remove(out.c_str());
}

}  // namespace

BENCHMARK(BM_ConvertXnf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(3);
BENCHMARK(BM_PlainReadWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);
BENCHMARK(BM_ParseFloor)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

namespace {

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  for (const char* n : {"10000", "100000"}) {
    const std::string c = "BM_ConvertXnf/" + std::string(n), p = "BM_PlainReadWrite/" + std::string(n);
    const double convert = r.real(c), plain = r.real(p);
    if (plain > 0) {
      std::printf("%s symbols: convert %.2f ms, plain %.2f ms: ratio %.2f (target 20)\n", n, convert, plain,
                  convert / plain);
      const std::string f = "BM_ParseFloor/" + std::string(n);
      if (r.has(f) && r.cpu(p) > 0 && r.real(f) > 0)
        std::printf("floor: %s symbols %.2f ms real, %.2f ms cpu = %.1fx / %.1fx the plain read and write (the "
                    "conversion at %.1fx / %.1fx its floor): the XNF read, every record cut into fields, every "
                    "pin's net found or filed by name in a hash table, and the netlist's bytes written\n",
                    n, r.real(f), r.cpu(f), r.real(f) / plain, r.cpu(f) / r.cpu(p), convert / r.real(f),
                    r.cpu(c) / r.cpu(f));
      bench_verdict::print_times(std::string(n) + " symbols: convert beside plain read and write", convert, plain,
                                 r.cpu(c), r.cpu(p), 20);
    }
  }
  const double small = r.real("BM_ConvertXnf/10000"), large = r.real("BM_ConvertXnf/100000");
  if (small > 0) {
    std::printf("100000 against 10000 symbols: ratio %.2f (target 12)\n", large / small);
    const bool floor_scaled = r.real("BM_ParseFloor/10000") > 0 && r.cpu("BM_ParseFloor/10000") > 0 &&
                              r.cpu("BM_ConvertXnf/10000") > 0;
    double floor_real = 0, floor_cpu = 0, cpu = 0;
    if (floor_scaled) {
      floor_real = r.real("BM_ParseFloor/100000") / r.real("BM_ParseFloor/10000");
      floor_cpu = r.cpu("BM_ParseFloor/100000") / r.cpu("BM_ParseFloor/10000");
      cpu = r.cpu("BM_ConvertXnf/100000") / r.cpu("BM_ConvertXnf/10000");
      std::printf("floor: the floor's own scaling, 100000 against 10000 symbols, %.1fx real, %.1fx cpu (the same "
                  "work per record, its table of net names ten times larger and out of the cache); the "
                  "conversion's scaling at %.2fx / %.2fx the floor's\n",
                  floor_real, floor_cpu, (large / small) / floor_real, cpu / floor_cpu);
    }
    bench_verdict::print_times("convert 100000 beside 10000 symbols", large, small, r.cpu("BM_ConvertXnf/100000"),
                               r.cpu("BM_ConvertXnf/10000"), 12);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
  cmp_get_options()->xnf_write_tdx = 0;
  cmp_get_options()->xnf_translate_internal_nodes = 0;
  for (int n : {10000, 100000}) {
    generate(n);
    // The netlist's size, for the plain write.
    x2c_root(xnf_path(n).c_str(), cnf_path(n).c_str(), 1);
    std::printf("netlist of %d symbols: %ld bytes, checksum %016llx\n", n, file_size(cnf_path(n)),
                file_checksum(cnf_path(n)));
  }
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
