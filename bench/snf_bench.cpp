// Writing and loading a simulator netlist file, each beside a plain copy of
// the same file in the same run.  The netlist is generated like a fitted
// chip's: 10,000 cells of five nodes and five devices each (50,000 of
// each), 20,000 names three to six levels deep, groups with states and a
// memory block.  The load checks the file's CRC.  The repetitions of all
// benchmarks run interleaved; the verdicts compare the medians' wall and
// CPU times with the copy's (target: both within 3x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "snfaccss/sna.h"
#include "support/qls_scratch.h"

namespace {

constexpr int kCells = 10000;
const std::string kFile = qls_scratch::scratch_dir() + "/bench.snf";
const std::string kCopy = qls_scratch::scratch_dir() + "/bench_copy.snf";

std::uint32_t must(sna_error_code code) {
  if (code != SNA_OK) std::abort();
  return 0;
}

// The hierarchy string of cell c: three to six levels.
std::string level_path(int c) {
  const int depth = 3 + c % 4;
  std::string path = "|top";
  for (int level = 1; level < depth; ++level) path += "|unit" + std::to_string((c >> (2 * level)) % 4) + "_" + std::to_string(level);
  return path + "|cell" + std::to_string(c) + "|";
}

// Builds the netlist under the edit lock of a new handle.
sna_handle build() {
  sna_handle h = SNA_NO_HANDLE;
  must(sna_create_snf(kFile.c_str(), 0, 0, &h, nullptr));
  must(sna_begin_read(h));
  must(sna_begin_edit(h));
  must(sna_set_snf_type(SNF_TIMING_NETLIST, h));
  std::map<std::string, std::uint32_t> hierarchies;
  std::uint32_t symbols[2];
  must(sna_add_symbol("q", &symbols[0], h));
  must(sna_add_symbol("d", &symbols[1], h));
  std::vector<std::uint32_t> registers;
  for (int c = 0; c < kCells; ++c) {
    std::uint32_t nodes[5], device = 0;
    for (std::uint32_t& n : nodes) must(sna_add_node(&n, SNF_NODE_INTERNAL, SNF_ATTR_BURIED, 0, h));
    const std::string path = level_path(c);
    std::uint16_t index = 0;
    std::uint32_t hier = 0;
    must(sna_add_hierarchy(path.c_str(), &index, &hier, h));
    must(sna_add_name(nodes[0], hier, symbols[0], h));
    must(sna_add_name(nodes[1], hier, symbols[1], h));
    const std::uint32_t delays[] = {12, 30, 7, 5, 9, 11};
    const std::uint32_t in = c > 0 ? registers.back() : 1;
    const std::uint32_t dff_pins[] = {nodes[0], nodes[1], in, 1, 2};
    must(sna_add_device(SNF_DFF, 6, delays, 5, dff_pins, &device, h));
    for (int k = 1; k < 5; ++k) {
      const std::uint32_t pins[] = {nodes[k], nodes[k - 1], in, nodes[(k + 2) % 5]};
      must(sna_add_device(k % 2 ? SNF_AND : SNF_LUT3, 2, delays, 4, pins, &device, h));
    }
    registers.push_back(nodes[0]);
  }
  std::uint32_t group = 0;
  for (int g = 0; g < 100; ++g) {
    must(sna_add_group(h, ("|top|bus" + std::to_string(g)).c_str(), 16, registers.data() + g * 16, &group));
    const std::int16_t values[16] = {1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0};
    must(sna_add_state(h, group, "IDLE", values));
  }
  must(sna_create_ram_array(h, 1));
  must(sna_set_ram_info(h, 0, "|top|mem", 256, 8));
  must(sna_create_component_array(h, 0, 8, SNF_RAM_SLICES));
  for (std::uint16_t k = 0; k < 8; ++k) {
    const snf_ram_slice slice{k + 1u, k, 0, 255};
    must(sna_set_slice_info(h, 0, 0, k, &slice));
  }
  return h;
}

long file_size(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

void BM_SnfWrite(benchmark::State& state) {
  const sna_handle h = build();
  for (auto _ : state)
    if (sna_write_snf(kFile.c_str(), h) != SNA_OK) state.SkipWithError("write failed");
  sna_unload_snf(h);
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
}

void ensure_file() {
  if (file_size(kFile) > 0) return;
  const sna_handle h = build();
  must(sna_write_snf(kFile.c_str(), h));
  sna_unload_snf(h);
}

void BM_SnfLoad(benchmark::State& state) {
  ensure_file();
  for (auto _ : state) {
    sna_handle h = SNA_NO_HANDLE;
    if (sna_load_snf(kFile.c_str(), 0, 0, &h, nullptr) != SNA_OK) state.SkipWithError("load failed");
    state.PauseTiming();
    sna_unload_snf(h);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
}

void BM_PlainCopy(benchmark::State& state) {
  ensure_file();
  std::vector<char> buffer;
  for (auto _ : state) {
    std::FILE* in = std::fopen(kFile.c_str(), "rb");
    std::fseek(in, 0, SEEK_END);
    buffer.resize(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    std::fclose(in);
    std::FILE* out = std::fopen(kCopy.c_str(), "wb");
    std::fwrite(buffer.data(), 1, got, out);
    std::fclose(out);
  }
  state.SetBytesProcessed(state.iterations() * file_size(kFile));
}

// FNV-1a over bytes, folded into a running digest.
std::uint64_t fnv(std::uint64_t digest, const void* data, std::size_t size) {
  const auto* b = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) digest = (digest ^ b[i]) * 0x100000001B3ull;
  return digest;
}
constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;

std::uint64_t file_digest(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  std::uint64_t digest = kFnvStart;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) digest = fnv(digest, buffer, got);
  std::fclose(f);
  return digest;
}

// The tables a load builds: the header, every node (its file fields),
// device, name with its text, tag field, group and memory slice.
std::uint64_t table_digest(sna_handle h) {
  std::uint64_t d = kFnvStart;
  const snf_header& header = *sna_get_header(h);
  for (std::uint32_t v : {std::uint32_t{header.hierarchy_count}, std::uint32_t{header.hierarchy_block_count},
                          header.symbol_count, std::uint32_t{header.symbol_block_count}, header.node_count,
                          header.device_count, std::uint32_t{header.device_block_count}, header.name_count,
                          header.names_root})
    d = fnv(d, &v, sizeof v);
  for (std::uint32_t n = 0; n < header.node_count; ++n) {
    const snf_node& node = *sna_map_node(n, h);
    for (std::uint32_t v : {node.first_name, std::uint32_t{node.net_id}, std::uint32_t{node.node_type},
                            std::uint32_t{node.node_attribute}, node.device, node.line, std::uint32_t{node.column}})
      d = fnv(d, &v, sizeof v);
  }
  for (std::uint32_t k = 0; k < header.device_count; ++k) {
    const snf_device& device = *sna_map_device(k, h);
    d = fnv(d, device.words(), 4 * std::size_t{device.word_count()});
  }
  for (std::uint32_t k = 1; k < header.name_count; ++k) {
    const snf_name& name = *sna_map_name(k, h);
    d = fnv(d, &name, sizeof name);
    const char* hier = sna_map_symbol(name.hier, 0, h);
    const char* sym = sna_map_symbol(name.sym, 1, h);
    d = fnv(fnv(d, hier, std::strlen(hier) + 1), sym, std::strlen(sym) + 1);
  }
  for (std::uint32_t t = 1; t <= sna_tag_count(h); ++t) {
    const std::uint32_t type = sna_get_tag_type(t, h), length = sna_get_tag_length(t, h);
    d = fnv(fnv(d, &type, sizeof type), &length, sizeof length);
    if (length > 0) d = fnv(d, sna_map_tag_field(t, 0, h), length);
  }
  std::uint32_t groups = 0;
  must(sna_get_group_count(h, &groups));
  d = fnv(d, &groups, sizeof groups);
  for (std::uint32_t g = 0; g < groups; ++g) {
    std::uint32_t members = 0, states = 0;
    char name[SNA_MAX_NAME + 1] = {};
    must(sna_get_group_info(h, g, &members, &states, name));
    std::vector<std::uint32_t> ids(members);
    must(sna_get_group_members(h, g, ids.data()));
    d = fnv(fnv(d, name, std::strlen(name)), ids.data(), 4 * ids.size());
  }
  std::uint16_t slices = 0;
  must(sna_get_total_slice_count(h, &slices));
  return fnv(d, &slices, sizeof slices);
}

// The digests of the file written and of the tables loaded back from it,
// which a faster write or load must keep.
void print_digests() {
  const sna_handle built = build();
  must(sna_write_snf(kFile.c_str(), built));
  sna_unload_snf(built);
  sna_handle h = SNA_NO_HANDLE;
  must(sna_load_snf(kFile.c_str(), 0, 0, &h, nullptr));
  must(sna_begin_read(h));
  std::printf("digest: written file %016llx (%ld bytes), loaded tables %016llx\n",
              static_cast<unsigned long long>(file_digest(kFile)), file_size(kFile),
              static_cast<unsigned long long>(table_digest(h)));
  std::fflush(stdout);
  must(sna_end_read(h));
  sna_unload_snf(h);
}

}  // namespace

// A single copy can be slowed by the disk writing back the file just
// written, and the machine's load swings from one second to the next: each
// runs nine times for half a second, interleaved with the others, and the
// medians compare.
BENCHMARK(BM_SnfWrite)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_SnfLoad)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(9);

namespace {

// The closing comparisons.
void finish(const bench_verdict::MedianReporter& r) {
  bench_verdict::print_kept(r, "write beside plain copy", "BM_SnfWrite", "BM_PlainCopy", 3.0);
  bench_verdict::print_kept(r, "load beside plain copy", "BM_SnfLoad", "BM_PlainCopy", 3.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int status = bench_verdict::run_with_verdicts(&argc, argv, finish);
  print_digests();
  sna_cleanup();
  std::remove(kFile.c_str());
  std::remove(kCopy.c_str());
  return status;
}
