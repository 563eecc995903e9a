// Text files read into a text editor document and written back from it:
// a generated file of 200,000 lines (10 MB of design text with tabs) and one
// of 1,000,000 short lines, each beside a plain copy of the same file (read
// whole, written whole) as the physical limit.  The last lines compare each
// with its copy (target: within 3 times) and with the floor the record
// layout sets (a diagnosis), and the time per line at the two
// sizes; the first 200,000 of the short lines, read and written as a file of
// their own, show that the time per line stays the same as lines grow in
// number (target: within 25%).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "genlib/ge_module.h"
#include "mw/mw_box.h"
#include "support/qls_scratch.h"
#include "tedw/ted.h"

namespace {

struct sample_file {
  const char* name;
  std::int64_t lines;
  std::string path;
};

sample_file kFiles[] = {
    {"200000", 200000, qls_scratch::scratch_dir() + "/long_lines.tdf"},
    {"1000000", 1000000, qls_scratch::scratch_dir() + "/short_lines.tdf"},
    {"200000 short", 200000, qls_scratch::scratch_dir() + "/fewer_short_lines.tdf"},
};

int quiet_box(HWND, LPCSTR, LPCSTR, UINT style) { return MwMessageBoxDefaultAnswer(style); }

std::size_t file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

// A hash of a file's bytes (FNV-1a) and whether it ran.
struct file_sum {
  std::uint64_t hash = 1469598103934665603ull;
  std::size_t bytes = 0;
  bool taken = false;
};
file_sum sum_of_file(const std::string& path) {
  file_sum s;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return s;
  s.taken = true;
  char buffer[1 << 16];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
    for (std::size_t i = 0; i < got; ++i) s.hash = (s.hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    s.bytes += got;
  }
  std::fclose(f);
  return s;
}
// What the editor wrote of each file, and the file itself.
file_sum written_sums[3], source_sums[3];

// Lines of design text averaging 50 bytes, and lines of 1 to 9 characters.
void generate() {
  std::mt19937 rng(7);
  static const char* kWords[] = {"SUBDESIGN", "count", "q[7..0]", ":", "DFF;", "=", "IF", "THEN", "END", "a", "+", "b"};
  std::string text;
  while (text.size() < 10'000'000 - 200) {
    std::string line = rng() % 4 == 0 ? "\t" : "";
    const std::size_t want = 20 + rng() % 59;
    while (line.size() < want) line += std::string(kWords[rng() % 12]) + " ";
    text += line.substr(0, want) + "\n";
  }
  // Exactly 200,000 lines: the last ones made up to the count.
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  std::string out;
  std::size_t taken = 0, at = 0;
  while (taken < 200000 && at < text.size()) {
    const std::size_t end = text.find('\n', at);
    out.append(text, at, end - at + 1);
    at = end + 1;
    ++taken;
  }
  while (taken++ < 200000) out += "\tq[7..0] = count + 1;\n";
  std::FILE* f = std::fopen(kFiles[0].path.c_str(), "wb");
  std::fwrite(out.data(), 1, out.size(), f);
  std::fclose(f);
  std::string shorts;
  std::size_t first_200000 = 0;
  for (int i = 0; i < 1000000; ++i) {
    shorts += std::string(1 + rng() % 9, static_cast<char>('a' + i % 26)) + "\n";
    if (i == 199999) first_200000 = shorts.size();
  }
  f = std::fopen(kFiles[1].path.c_str(), "wb");
  std::fwrite(shorts.data(), 1, shorts.size(), f);
  std::fclose(f);
  f = std::fopen(kFiles[2].path.c_str(), "wb");
  std::fwrite(shorts.data(), 1, first_200000, f);
  std::fclose(f);
}

void start_editor() {
  static const bool started = [] {
    setenv("QUELLIS_INI", qls_scratch::scratch_dir().c_str(), 1);
    MwSetMessageBoxHook(quiet_box);
    ge_set_module_table_query([](std::string_view p) { return p == "ted" || p == "sy" || p == "msg" || p == "ge"; });
    ted_u_mem_init();
    ted_u_err_init();
    ted_u_io_init();
    ted_b_init();
    return true;
  }();
  (void)started;
}

struct window {
  ted_err_id err;
  ted_mem_id mem;
  ted_io_id io;
  ted_doc_id doc;
};

window open_window() {
  window w{};
  w.err = ted_u_err_create_inst();
  w.mem = ted_u_mem_create_inst(w.err);
  w.io = ted_u_io_create_inst(w.err);
  ted_u_err_set_io_inst_id(w.err, w.io);
  w.doc = ted_b_create_inst(w.io, w.mem, w.err);
  return w;
}

void close_window(const window& w) {
  ted_b_delete_inst(w.doc);
  ted_u_mem_delete_inst(w.mem);
  ted_u_io_delete_inst(w.io);
  ted_u_err_delete_inst(w.err);
}

// Reads the file into a new document and writes it back to another file;
// closing the document is left out of the time.
void BM_TedReadWrite(benchmark::State& state) {
  start_editor();
  const sample_file& file = kFiles[state.range(0)];
  const std::string written = file.path + ".written";
  for (auto _ : state) {
    const window w = open_window();
    if (ted_b_read_file(w.doc, file.path.c_str()) != 1 || ted_b_get_max_lines(w.doc) != file.lines)
      state.SkipWithError("the file did not read");
    if (ted_b_write_file(w.doc, written.c_str()) != 1) state.SkipWithError("the file was not written");
    state.PauseTiming();
    close_window(w);
    state.ResumeTiming();
  }
  if (file_size(written) != file_size(file.path)) state.SkipWithError("the written file differs in size");
  if (!written_sums[state.range(0)].taken) {
    written_sums[state.range(0)] = sum_of_file(written);
    source_sums[state.range(0)] = sum_of_file(file.path);
  }
  state.SetItemsProcessed(state.iterations() * file.lines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file_size(file.path)));
}

// The two halves on their own: reading into a new document, and writing
// a document read before.
void BM_TedRead(benchmark::State& state) {
  start_editor();
  const sample_file& file = kFiles[state.range(0)];
  for (auto _ : state) {
    const window w = open_window();
    if (ted_b_read_file(w.doc, file.path.c_str()) != 1) state.SkipWithError("the file did not read");
    state.PauseTiming();
    close_window(w);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * file.lines);
}

void BM_TedWrite(benchmark::State& state) {
  start_editor();
  const sample_file& file = kFiles[state.range(0)];
  const std::string written = file.path + ".written";
  const window w = open_window();
  ted_b_read_file(w.doc, file.path.c_str());
  for (auto _ : state)
    if (ted_b_write_file(w.doc, written.c_str()) != 1) state.SkipWithError("the file was not written");
  close_window(w);
  state.SetItemsProcessed(state.iterations() * file.lines);
}

// The file read whole into a buffer that is there already and written whole.
void BM_PlainCopy(benchmark::State& state) {
  const sample_file& file = kFiles[state.range(0)];
  const std::string copy = file.path + ".copy";
  std::vector<char> buffer(file_size(file.path));
  for (auto _ : state) {
    std::FILE* in = std::fopen(file.path.c_str(), "rb");
    if (std::fread(buffer.data(), 1, buffer.size(), in) != buffer.size()) state.SkipWithError("short read");
    std::fclose(in);
    std::FILE* out = std::fopen(copy.c_str(), "wb");
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    std::fclose(out);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * file.lines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}

// The floor the document's layout sets: each line is a record of its own, at
// least 64 bytes behind a 12-byte slot head, carved from zero-filled blocks
// of 78 slots, and the lines are listed in blocks of pointers; the file is
// read in 10,000-byte requests and written through a temporary file renamed
// over the old one.  This loop does only that (no messages, no page-break
// translation, no undo stamps), so a short line costs its record's cache
// lines here as in the editor, whatever the editor's own code costs.
void BM_RecordFloor(benchmark::State& state) {
  const sample_file& file = kFiles[state.range(0)];
  const std::string written = file.path + ".floor", temporary = written + ".tmp";
  constexpr std::size_t kSlot = 12 + 64, kSlots = 78, kLinesPerBlock = 15000;
  for (auto _ : state) {
    std::vector<std::unique_ptr<char[]>> slabs;
    std::vector<std::unique_ptr<char*[]>> lists;
    std::size_t in_slab = kSlots, in_list = kLinesPerBlock;
    std::vector<std::size_t> counts;
    std::string carry;
    char chunk[10000];
    std::FILE* in = std::fopen(file.path.c_str(), "rb");
    const auto add = [&](const char* text, std::size_t n) {
      const std::size_t need = 12 + n + 21;
      const std::size_t slots = need <= kSlot ? 1 : (need + kSlot - 1) / kSlot;
      if (in_slab + slots > kSlots) {
        slabs.emplace_back(new char[kSlots * kSlot]());
        in_slab = 0;
      }
      char* record = slabs.back().get() + in_slab * kSlot;
      in_slab += slots;
      std::memcpy(record + 12 + 20, text, n);
      record[12 + 20 + n] = '\0';
      if (in_list == kLinesPerBlock) {
        lists.emplace_back(new char*[kLinesPerBlock + 1]());
        counts.push_back(0);
        in_list = 0;
      }
      lists.back()[++in_list] = record + 12 + 20;
      ++counts.back();
    };
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, in)) > 0;) {
      std::size_t at = 0;
      while (at < got) {
        const void* lf = std::memchr(chunk + at, '\n', got - at);
        const std::size_t end = lf != nullptr ? static_cast<const char*>(lf) - chunk : got;
        if (lf != nullptr && carry.empty()) {
          add(chunk + at, end - at);
        } else {
          carry.append(chunk + at, end - at);
          if (lf == nullptr) break;
          add(carry.data(), carry.size());
          carry.clear();
        }
        at = end + 1;
      }
    }
    std::fclose(in);
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    static char batch[64 * 1024 + 2100];
    std::size_t used = 0;
    for (std::size_t b = 0; b < lists.size(); ++b)
      for (std::size_t i = 1; i <= counts[b]; ++i) {
        char* end = static_cast<char*>(memccpy(batch + used, lists[b][i], '\0', 2049));
        end[-1] = '\n';
        used = static_cast<std::size_t>(end - batch);
        if (used >= 64 * 1024) {
          std::fwrite(batch, 1, used, out);
          used = 0;
        }
      }
    std::fwrite(batch, 1, used, out);
    std::fclose(out);
    std::rename(temporary.c_str(), written.c_str());
    state.PauseTiming();
    slabs.clear();
    lists.clear();
    state.ResumeTiming();
  }
  if (file_size(written) != file_size(file.path)) state.SkipWithError("the floor's file differs in size");
  state.SetItemsProcessed(state.iterations() * file.lines);
}

}  // namespace

// Each runs five times and the medians compare, so that the disk writing
// back earlier files now and then does not decide the figures.
// Nine repetitions of half a second rather than five of a second: the
// interleaving is finer, so that a busy spell of the machine falls on the
// files and their baselines alike.
BENCHMARK(BM_TedReadWrite)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_TedRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_TedWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_PlainCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_RecordFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

namespace {

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  for (int i = 0; i < 3; ++i)
    if (written_sums[i].taken)
      std::printf("%8s lines: written %zu bytes, hash %016llx (the file read: %zu bytes, %016llx): %s\n",
                  kFiles[i].name, written_sums[i].bytes, static_cast<unsigned long long>(written_sums[i].hash),
                  source_sums[i].bytes, static_cast<unsigned long long>(source_sums[i].hash),
                  written_sums[i].hash == source_sums[i].hash && written_sums[i].bytes == source_sums[i].bytes
                      ? "the same"
                      : "DIFFERENT");
  double per_line[2] = {0, 0};  // ns per line of the two files
  for (int i = 0; i < 2; ++i) {
    const std::string arg = std::to_string(i);
    const double ted = r.real("BM_TedReadWrite/" + arg), plain = r.real("BM_PlainCopy/" + arg);
    if (ted <= 0 || plain <= 0) return;
    per_line[i] = ted * 1e6 / static_cast<double>(kFiles[i].lines);
    std::printf("%8s lines: read and written %8.2f ms, plain copy %7.2f ms: ratio %.2f (target 3): %s\n",
                kFiles[i].name, ted, plain, ted / plain, ted / plain <= 3.0 ? "met" : "NOT met");
    bench_verdict::print_times(std::string(kFiles[i].name) + " lines: read and written beside plain copy", ted,
                               plain, r.cpu("BM_TedReadWrite/" + arg), r.cpu("BM_PlainCopy/" + arg), 3.0);
    const double floor = r.real("BM_RecordFloor/" + arg);
    if (floor > 0) {
      const double floor_cpu = r.cpu("BM_RecordFloor/" + arg), plain_cpu = r.cpu("BM_PlainCopy/" + arg);
      const double cpu_ratio = plain_cpu > 0 ? floor_cpu / plain_cpu : 0;
      std::printf("%8s lines: the record layout's floor %7.2f ms (%.2f x the plain copy, %.2f x its CPU: a record "
                  "of at least 64 bytes per line); the editor at %.2f x that floor\n",
                  kFiles[i].name, floor, floor / plain, cpu_ratio, ted / floor);
      if (floor / plain > 3.0 || cpu_ratio > 3.0)
        std::printf("%8s lines: the floor alone is past 3 x the plain copy (%.2f x, %.2f x CPU): the layout's own "
                    "record per line sets the figure beside the copy, not the editor's code\n",
                    kFiles[i].name, floor / plain, cpu_ratio);
    }
  }
  const double fewer = r.real("BM_TedReadWrite/2") * 1e6 / static_cast<double>(kFiles[2].lines);
  std::printf("per line: %.1f ns at 200,000 lines of 50 bytes, %.1f ns at 1,000,000 short lines\n", per_line[0],
              per_line[1]);
  std::printf("per short line: %.1f ns at 200,000 lines, %.1f ns at 1,000,000 (target: the same, within 25%%): %s\n",
              fewer, per_line[1], per_line[1] <= fewer * 1.25 && fewer <= per_line[1] * 1.25 ? "met" : "NOT met");
  char figure[32], baseline[32];
  std::snprintf(figure, sizeof figure, "%.1f ns/line", per_line[1]);
  std::snprintf(baseline, sizeof baseline, "%.1f ns/line", fewer);
  const double spread = per_line[1] > fewer ? per_line[1] / fewer : fewer / per_line[1];
  bench_verdict::print("per short line at 1,000,000 beside 200,000 lines", figure, baseline, spread, -1, 1.25);
}

}  // namespace

int main(int argc, char** argv) {
  generate();
  bench_verdict::initialize_interleaved(&argc, argv);
  bench_verdict::MedianReporter reporter(finish);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
