// The names database with the names of a generated design of a million
// nodes (hierarchy paths 3 to 8 levels deep, 16 names per block): adding
// them, finding each once and walking them in order, each beside the same
// work on a std::map with the same keys in the same case-insensitive order;
// then writing the .ndb file and reading it back, beside a plain copy of
// the same file, and beside a scan that only decodes the file's tokens (the
// floor of a reader on one thread; the reader reads a large file's name
// lines on several).  A .ndb file holds at most 830,583 names, so the file
// benchmarks take that many of the names.  The repetitions of all
// benchmarks run interleaved; the verdicts compare the medians' wall and
// CPU times with their targets.  The read's CPU time is the process's, its
// worker threads' with it.
//
// The floor of the read: BM_ScanOnly, which reads the file and decodes
// every token on one thread, building nothing; printed beside the read as
// a diagnosis, not a verdict.  The read with its
// name lines on one thread shows what the threads cost in CPU time.  Each
// read's first database is summed up (records, links, the tree's shape and
// the path index) and the checksums printed: both reads must build the same.
// The read's CPU time beside the copy's has a floor of its own, printed
// too: the decoding and the building of the records on one thread.
#include <benchmark/benchmark.h>

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench_verdict.h"
#include "bench_digest.h"
#include "nam/nam.h"
#include "nam/nam_internal.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kNames = 1000000;
const std::string kDesign = qls_scratch::scratch_dir() + "/bench_names.tdf";
const std::string kFile = qls_scratch::scratch_dir() + "/bench_names.ndb";
const std::string kCopy = qls_scratch::scratch_dir() + "/bench_names_copy.ndb";

// Name i of the generated design: block i / 16 sits 3 to 8 levels deep.
std::string generated_name(int i) {
  const int block = i / 16;
  const int depth = 3 + block % 6;
  std::string name = "|top";
  for (int level = 1; level < depth - 1; ++level) {
    const int branch = (block >> (2 * level)) & 3;
    name += "|Unit" + std::to_string(branch) + "_" + std::to_string(level) + ":" + std::to_string(branch * 3 + level);
  }
  name += "|blk" + std::to_string(block) + ":" + std::to_string(depth) + "|n" + std::to_string(i % 16);
  return name;
}

const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    v.reserve(kNames);
    for (int i = 0; i < kNames; ++i) v.push_back(generated_name(i));
    return v;
  }();
  return all;
}

struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};
// What the map keeps per name: about what a client would want at hand.
struct Entry {
  std::uint32_t bits;
  std::int32_t database_id;
};
using NameMap = std::map<std::string, Entry, CaseLess>;

nam_db_id fill_database(int count) {
  nam_db_id id = NAM_INVALID_NAM_ID;
  nam_open_names_db(kDesign.c_str(), &id, NAM_NEW_DB);
  nam_lock_names_db(id);
  for (int i = 0; i < count; ++i)
    nam_add_name_to_db(id, names()[static_cast<std::size_t>(i)].c_str(), nullptr, 0x940, i + 1);
  return id;
}

void close_database(nam_db_id id) {
  nam_unlock_names_db(id);
  nam_close_names_db(id);
}

NameMap fill_map() {
  NameMap map;
  for (int i = 0; i < kNames; ++i) map.emplace(names()[static_cast<std::size_t>(i)], Entry{0x940, i + 1});
  return map;
}

void count_names(benchmark::State& state, int count) {
  state.counters["names"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                               benchmark::Counter::kIsRate);
}

long file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// --- The tree beside std::map -----------------------------------------------------------------

void BM_NamesAdd(benchmark::State& state) {
  names();
  for (auto _ : state) {
    const nam_db_id id = fill_database(kNames);
    state.PauseTiming();
    close_database(id);
    state.ResumeTiming();
  }
  count_names(state, kNames);
}

void BM_MapAdd(benchmark::State& state) {
  names();
  for (auto _ : state) {
    NameMap map = fill_map();
    state.PauseTiming();
    map.clear();
    state.ResumeTiming();
  }
  count_names(state, kNames);
}

void BM_NamesFind(benchmark::State& state) {
  const nam_db_id id = fill_database(kNames);
  for (auto _ : state) {
    int found = 0;
    for (const std::string& name : names()) found += nam_name_exists_in_db(id, name.c_str());
    if (found != kNames) state.SkipWithError("a name was not found");
  }
  close_database(id);
  count_names(state, kNames);
}

void BM_MapFind(benchmark::State& state) {
  const NameMap map = fill_map();
  for (auto _ : state) {
    int found = 0;
    for (const std::string& name : names()) found += map.count(name) != 0;
    if (found != kNames) state.SkipWithError("a name was not found");
  }
  count_names(state, kNames);
}

void BM_NamesWalk(benchmark::State& state) {
  const nam_db_id id = fill_database(kNames);
  const nam_db* db = nam_find_db(id);
  for (auto _ : state) {
    std::size_t seen = 0;
    nam_stack stack;
    nam_tree_node* current = db->root[NAME_NAME_KEY];
    int ok = 1;
    while (nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok)) seen += node->info->name.size();
    nam_free_stack(&stack);
    benchmark::DoNotOptimize(seen);
  }
  close_database(id);
  count_names(state, kNames);
}

void BM_MapWalk(benchmark::State& state) {
  const NameMap map = fill_map();
  for (auto _ : state) {
    std::size_t seen = 0;
    for (const auto& [name, entry] : map) seen += name.size();
    benchmark::DoNotOptimize(seen);
  }
  count_names(state, kNames);
}

// --- The file beside a plain copy -----------------------------------------------------------

void BM_NamesWrite(benchmark::State& state) {
  const nam_db_id id = fill_database(static_cast<int>(NAM_MAX_NAMES_IN_FILE));
  for (auto _ : state) {
    nam_find_db(id)->modified = true;
    if (nam_write_names_db(id) != NAME_OK) state.SkipWithError("write failed");
  }
  close_database(id);
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
  count_names(state, static_cast<int>(NAM_MAX_NAMES_IN_FILE));
}

void ensure_file() {
  if (file_size(kFile) > 0) return;
  const nam_db_id id = fill_database(static_cast<int>(NAM_MAX_NAMES_IN_FILE));
  nam_write_names_db(id);
  close_database(id);
}

// A checksum of everything a read builds: every record's fields and
// links (by the linked records' orders), the tree's shape (each node's
// balance and parent) in name order, and the symbol table with what its
// path index finds for each path.
std::uint64_t database_checksum(nam_db_id id) {
  const nam_db* db = nam_find_db(id);
  bench_digest::fnv h;
  auto mix = [&h](std::uint64_t v) { h.word(v); };
  auto mix_text = [&](std::string_view text) {
    mix(text.size());
    h.bytes(text.data(), text.size());
  };
  auto order = [](const name_info* info) -> std::uint64_t { return info != nullptr ? info->insertion_order : 0; };
  mix(db->num_name_infos);
  mix(db->next_insertion_order);
  mix(db->num_tree_nodes[NAME_NAME_KEY]);
  const nam_sym_table& table = db->sym_table;
  mix(table.hpaths_used());
  mix(table.lookup.size());
  for (std::uint32_t offset : table.indices) {
    const std::string_view path = table.text_at(static_cast<std::int32_t>(offset));
    mix(offset);
    mix_text(path);
    const auto found = table.lookup.find(path);
    mix(found != table.lookup.end() ? *found : UINT64_MAX);
  }
  nam_stack stack;
  nam_tree_node* current = db->root[NAME_NAME_KEY];
  int ok = 1;
  while (nam_tree_node* node = nam_get_next_inorder_node(&current, &stack, &ok)) {
    const name_info* info = node->info;
    mix(static_cast<std::uint64_t>(node->balance));
    mix(node->parent != nullptr ? order(node->parent->info) : 0);
    mix_text(nam_full_name(info, table));
    for (std::int64_t v : {std::int64_t{info->sym_table_index}, std::int64_t{info->path_size},
                           std::int64_t{info->ram_cells}, std::int64_t{info->bit_field},
                           std::int64_t{info->insertion_order}, std::int64_t{info->database_id},
                           std::int64_t{info->row}, std::int64_t{info->column}, std::int64_t{info->chain_type},
                           std::int64_t{info->original_sym_table_index}})
      mix(static_cast<std::uint64_t>(v));
    mix_text(info->name);
    mix_text(info->original_name.view());
    for (const name_info* linked : {info->syn_parent, info->next_syn, info->next_chain, info->chain_parent})
      mix(order(linked));
    const name_info_fans& fans = info->fan_data();
    mix(fans.fan_outs.size());
    for (const name_info* out : fans.fan_outs) mix(order(out));
    mix(fans.direct_expander_count);
    mix(fans.parallel_expander_count);
    mix(fans.shareable_expanders.size());
    for (std::int32_t e : fans.shareable_expanders) mix(static_cast<std::uint64_t>(e));
  }
  nam_free_stack(&stack);
  mix(static_cast<std::uint64_t>(ok));
  return h.value;
}

// The checksums of the reads, taken of the first database each read built.
std::map<std::string, std::uint64_t>& read_checksums() {
  static std::map<std::string, std::uint64_t> sums;
  return sums;
}

// Reads the file again and again, each database closed outside the timing;
// `pieces` is the reader's choice of threads (0) or a count of its own.
void read_repeatedly(benchmark::State& state, const char* what, std::size_t pieces) {
  ensure_file();
  nam_test_read_pieces = pieces;
  for (auto _ : state) {
    nam_db_id id = NAM_INVALID_NAM_ID;
    if (nam_read_ndb_file(kFile.c_str(), &id) != NAME_OK) state.SkipWithError("read failed");
    state.PauseTiming();
    if (id != NAM_INVALID_NAM_ID && read_checksums().count(what) == 0) read_checksums()[what] = database_checksum(id);
    nam_close_names_db(id);
    state.ResumeTiming();
  }
  nam_test_read_pieces = 0;
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
  count_names(state, static_cast<int>(NAM_MAX_NAMES_IN_FILE));
}

void BM_NamesRead(benchmark::State& state) { read_repeatedly(state, "read", 0); }

// The same read with its name lines on this thread alone: what the threads
// cost in CPU time beside it.
void BM_NamesReadOneThread(benchmark::State& state) { read_repeatedly(state, "read on one thread", 1); }

// Reads the .ndb file into buffer, kept from one call to the next; its size.
std::size_t read_file(std::vector<char>& buffer) {
  std::FILE* in = std::fopen(kFile.c_str(), "rb");
  std::fseek(in, 0, SEEK_END);
  buffer.resize(static_cast<std::size_t>(std::ftell(in)));
  std::fseek(in, 0, SEEK_SET);
  const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
  std::fclose(in);
  return got;
}

void BM_PlainCopy(benchmark::State& state) {
  ensure_file();
  std::vector<char> buffer;
  for (auto _ : state) {
    const std::size_t got = read_file(buffer);
    std::FILE* out = std::fopen(kCopy.c_str(), "wb");
    std::fwrite(buffer.data(), 1, got, out);
    std::fclose(out);
  }
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
}

// The least any reader of the file must do: read it into a buffer and
// decode each of its blank-separated tokens as a base-94 number, building
// nothing.
void BM_ScanOnly(benchmark::State& state) {
  ensure_file();
  std::vector<char> buffer;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    const std::size_t got = read_file(buffer);
    const char* p = buffer.data();
    const char* end = p + got;
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) ++p;
      std::uint32_t value = 0;
      for (; p < end && *p != ' ' && *p != '\n'; ++p) value = value * 94 + (static_cast<unsigned char>(*p) - 33u);
      sum += value;
    }
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
}

}  // namespace

BENCHMARK(BM_NamesAdd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MapAdd)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_NamesFind)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_MapFind)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_NamesWalk)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_MapWalk)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_NamesWrite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(BM_NamesRead)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7)->MeasureProcessCPUTime();
BENCHMARK(BM_NamesReadOneThread)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7)->MeasureProcessCPUTime();
// A single copy can be slowed by the disk writing back the file just
// written: each repetition of the copy runs for a while.
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7)->MeasureProcessCPUTime();
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7)->MeasureProcessCPUTime();

namespace {

// A comparison without a target: the figures only.
void show(const bench_verdict::MedianReporter& r, const char* what, const std::string& ours,
          const std::string& base) {
  if (!r.has(ours) || !r.has(base) || r.real(base) <= 0 || r.cpu(base) <= 0) return;
  std::printf("%s: %.1f ms wall, %.1f ms CPU beside %.1f ms, %.1f ms: ratio %.2fx wall, %.2fx CPU\n", what,
              r.real(ours), r.cpu(ours), r.real(base), r.cpu(base), r.real(ours) / r.real(base),
              r.cpu(ours) / r.cpu(base));
}

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  bench_verdict::print_kept(r, "add beside std::map", "BM_NamesAdd", "BM_MapAdd", 1.5);
  bench_verdict::print_kept(r, "find beside std::map", "BM_NamesFind", "BM_MapFind", 1.5);
  show(r, "walk beside std::map", "BM_NamesWalk", "BM_MapWalk");
  bench_verdict::print_kept(r, "read beside plain copy", "BM_NamesRead", "BM_PlainCopy", 3);
  show(r, "write beside plain copy", "BM_NamesWrite", "BM_PlainCopy");
  if (r.has("BM_ScanOnly") && r.has("BM_PlainCopy") && r.cpu("BM_PlainCopy") > 0)
    std::printf(
        "floor: reading the file and decoding its tokens on one thread %.1f ms wall, %.1f ms CPU (%.2fx / %.2fx "
        "the plain copy): every name line's tokens are decoded before a record can be built\n",
        r.real("BM_ScanOnly"), r.cpu("BM_ScanOnly"), r.real("BM_ScanOnly") / r.real("BM_PlainCopy"),
        r.cpu("BM_ScanOnly") / r.cpu("BM_PlainCopy"));
  // The CPU half of the read's target beside the copy sits below what the
  // method takes: the decoding alone, and the records, nodes and index made
  // of every name line besides, each a cost in CPU time on whatever thread.
  if (r.has("BM_ScanOnly") && r.has("BM_NamesReadOneThread") && r.has("BM_PlainCopy") && r.cpu("BM_PlainCopy") > 0)
    std::printf(
        "floor: the read's CPU beside the plain copy's: decoding the tokens takes %.2fx the copy's CPU and making "
        "the records, tree nodes and path index of them on one thread %.2fx more (%.1f ms), %.2fx in all for a "
        "read that builds the database (the target 3x)\n",
        r.cpu("BM_ScanOnly") / r.cpu("BM_PlainCopy"),
        (r.cpu("BM_NamesReadOneThread") - r.cpu("BM_ScanOnly")) / r.cpu("BM_PlainCopy"),
        r.cpu("BM_NamesReadOneThread") - r.cpu("BM_ScanOnly"), r.cpu("BM_NamesReadOneThread") / r.cpu("BM_PlainCopy"));
  show(r, "read beside its decoding floor", "BM_NamesRead", "BM_ScanOnly");
  show(r, "read on one thread beside its decoding floor", "BM_NamesReadOneThread", "BM_ScanOnly");
  show(r, "read beside the read on one thread", "BM_NamesRead", "BM_NamesReadOneThread");
  const auto& sums = read_checksums();
  for (const auto& [what, sum] : sums) std::printf("checksum: %s %016llx\n", what.c_str(), static_cast<unsigned long long>(sum));
  if (sums.size() > 1 && sums.begin()->second != sums.rbegin()->second)
    std::printf("checksum: the reads built different databases\n");
}

}  // namespace

int main(int argc, char** argv) {
  nam_qls_init(nullptr, nullptr, nullptr);
  const int status = bench_verdict::run_with_verdicts(&argc, argv, finish);
  nam_qls_exit();
  std::remove(kFile.c_str());
  std::remove(kCopy.c_str());
  return status;
}
