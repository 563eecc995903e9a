// The timing netlist optimiser with DDM_NAME_FLAG ALL on two generated
// timing netlists of reconvergent cones, a 32-bit ripple-carry adder and a
// 64-input parity tree (made of AND, OR and NOT gates, every gate output
// named, every output pin behind a tri-state buffer), each beside loading
// and writing the same netlist in the same run.  The repetitions of all
// benchmarks run interleaved; the verdicts compare the medians' wall and
// CPU times (target: within 10x).
//
// The floor: the optimiser combines every output's cone from its leaves,
// one apply per gate input, each apply memoising every operand pair and
// each result reduced level by level through a sort; a node walked in an
// earlier output's cone is not walked again but its recorded walk replayed
// (its diagram renumbered, its splits made again).  BM_CombineCones times
// that phase alone, with the load, the pruning and the write outside the
// clock: on the adder, where each of the 33 outputs reaches back through
// the whole carry chain below it and every path delay is a variable of its
// own, each gate is combined once, but the gates next to an output combine
// diagrams of up to 400 vertices (the size at which a cone is split), a
// few applies, copies and frees of that size per output: the cost the
// method sets, printed beside the figure as a diagnosis.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_verdict.h"
#include "ddm/ddm.h"
#include "ddm/ddm_internal.h"
#include "genlib/ge_cfg.h"
#include "genlib/ge_path.h"
#include "hrw_testsupport.h"
#include "msgw/msg.h"
#include "snfaccss/sna.h"
#include "support/qls_scratch.h"

namespace {

const std::string kDir = qls_scratch::scratch_dir();

class Builder {
 public:
  explicit Builder(const std::string& path) : path_(path) {
    ok_ = sna_create_snf(path.c_str(), 0, 0, &h_, nullptr) == SNA_OK && sna_begin_read(h_) == SNA_OK &&
          sna_begin_edit(h_) == SNA_OK && sna_set_snf_type(SNF_TIMING_NETLIST, h_) == SNA_OK;
  }
  std::uint32_t node(const std::string& name, std::uint8_t type = 0, std::uint8_t attribute = 0) {
    std::uint32_t n = 0, sym = 0;
    ok_ = ok_ && sna_add_node(&n, type, attribute, 0, h_) == SNA_OK && sna_add_symbol(name.c_str(), &sym, h_) == SNA_OK &&
          sna_add_name(n, 0, sym, h_) == SNA_OK;
    return n;
  }
  std::uint32_t gate(std::uint32_t type, std::uint32_t delay, std::vector<std::uint32_t> inputs) {
    const std::uint32_t out = node("g" + std::to_string(++count_));
    inputs.insert(inputs.begin(), out);
    std::uint32_t d = 0;
    const std::uint32_t delays[4] = {delay, 0, 0, 0};
    ok_ = ok_ && sna_add_device(type, type == SNF_TRI ? 4 : 1, delays, static_cast<std::uint32_t>(inputs.size()),
                                inputs.data(), &d, h_) == SNA_OK;
    if (ok_) sna_map_node(out, h_)->device = d;
    return out;
  }
  std::uint32_t input(const std::string& name) { return node(name, SNF_NODE_INOUT, SNF_ATTR_INPUT); }
  void output(std::uint32_t data) {
    const std::uint32_t tri = gate(SNF_TRI, 10, {data, 1, 0, 0});
    sna_map_node(tri, h_)->node_type = SNF_NODE_OUTPUT;
    sna_map_node(tri, h_)->node_attribute = SNF_ATTR_OUTPUT;
  }
  std::uint32_t exclusive(std::uint32_t a, std::uint32_t b) {
    return gate(SNF_OR, 3, {gate(SNF_AND, 2, {a, gate(SNF_NOT, 0, {b})}), gate(SNF_AND, 2, {gate(SNF_NOT, 0, {a}), b})});
  }
  bool write() {
    ok_ = ok_ && sna_write_snf(path_.c_str(), h_) == SNA_OK;
    sna_end_edit(h_);
    sna_end_read(h_);
    sna_unload_snf(h_);
    return ok_;
  }

 private:
  std::string path_;
  sna_handle h_ = SNA_NO_HANDLE;
  bool ok_ = false;
  int count_ = 0;
};

std::string adder() {
  const std::string path = kDir + "/adder.snf";
  Builder b(path);
  std::uint32_t carry = b.input("cin");
  for (int k = 0; k < 32; ++k) {
    const std::uint32_t a = b.input("a" + std::to_string(k)), x = b.input("b" + std::to_string(k));
    const std::uint32_t half = b.exclusive(a, x);
    b.output(b.exclusive(half, carry));
    carry = b.gate(SNF_OR, 3, {b.gate(SNF_AND, 2, {a, x}), b.gate(SNF_AND, 2, {half, carry})});
  }
  b.output(carry);
  if (!b.write()) std::abort();
  return path;
}

std::string parity() {
  const std::string path = kDir + "/parity.snf";
  Builder b(path);
  std::vector<std::uint32_t> level;
  for (int k = 0; k < 64; ++k) level.push_back(b.input("i" + std::to_string(k)));
  while (level.size() > 1) {
    std::vector<std::uint32_t> next;
    for (std::size_t k = 0; k + 1 < level.size(); k += 2) next.push_back(b.exclusive(level[k], level[k + 1]));
    level = next;
  }
  b.output(level.front());
  if (!b.write()) std::abort();
  return path;
}

const std::string& netlist(int which) {
  static const std::string paths[2] = {[] {
                                         msg_suppress_internal = 1;
                                         hrw_stub_set_project(hrw_stub_create_project((kDir + "/top.tdf").c_str()));
                                         ge_set_src_path((kDir + "/top.tdf").c_str());
                                         ge_put_cfg("DDM_NAME_FLAG", "ALL");
                                         return adder();
                                       }(),
                                       parity()};
  return paths[which];
}

std::vector<char> read_bytes(const std::string& path) {
  std::vector<char> bytes;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return bytes;
  std::fseek(in, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(std::ftell(in)));
  std::fseek(in, 0, SEEK_SET);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  std::fclose(in);
  return bytes;
}

void write_bytes(const std::string& path, const std::vector<char>& bytes) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

void BM_Optimise(benchmark::State& state) {
  const std::vector<char> source = read_bytes(netlist(static_cast<int>(state.range(0))));
  const std::string top = kDir + "/top.snf";
  for (auto _ : state) {
    state.PauseTiming();
    write_bytes(top, source);
    state.ResumeTiming();
    if (ddm_entry() != 1) state.SkipWithError("the optimiser failed");
  }
  state.counters["bytes_after"] = static_cast<double>(read_bytes(top).size());
}

// The cones combined, without the load before and the pruning and the
// write after.
void BM_CombineCones(benchmark::State& state) {
  const std::vector<char> source = read_bytes(netlist(static_cast<int>(state.range(0))));
  const std::string top = kDir + "/top.snf";
  for (auto _ : state) {
    state.PauseTiming();
    write_bytes(top, source);
    const bool opened = ddm_init() && ddm_open_snf();
    state.ResumeTiming();
    const bool combined = opened && ddm_optimize_snf();
    state.PauseTiming();
    const bool written = combined && ddm_prune_snf() && ddm_close_snf();
    ddm_cleanup();
    if (!written) state.SkipWithError("the optimiser failed");
    state.ResumeTiming();
  }
}

void BM_LoadAndWrite(benchmark::State& state) {
  const std::string path = netlist(static_cast<int>(state.range(0)));
  const std::string copy = kDir + "/copy.snf";
  for (auto _ : state) {
    sna_handle h = SNA_NO_HANDLE;
    sna_load_snf(path.c_str(), 0, 0, &h, nullptr);
    sna_begin_read(h);
    sna_begin_edit(h);
    sna_write_snf(copy.c_str(), h);
    sna_end_edit(h);
    sna_end_read(h);
    sna_unload_snf(h);
  }
}

}  // namespace

BENCHMARK(BM_Optimise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_CombineCones)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_LoadAndWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(7);

namespace {

// The closing comparisons, with the floor beside each.
void finish(const bench_verdict::MedianReporter& r) {
  const char* names[2] = {"32-bit adder", "64-input parity"};
  for (int k = 0; k < 2; ++k) {
    const std::string a = "BM_Optimise/" + std::to_string(k), c = "BM_CombineCones/" + std::to_string(k),
                      b = "BM_LoadAndWrite/" + std::to_string(k);
    const std::string what = std::string(names[k]) + ": optimise beside load and write";
    bench_verdict::print_kept(r, what, a, b, 10.0);
    if (r.has(c) && r.has(b) && r.real(b) > 0 && r.cpu(b) > 0)
      std::printf(
          "floor: %s: combining the cones alone %.2f ms wall, %.2f ms CPU (%.1fx / %.1fx load and write; the "
          "rest "
          "%.2f ms wall, %.2f ms CPU): each gate combined once (a walk seen in an earlier cone is replayed), "
          "one "
          "memoised apply per gate input and a sorted reduction per level, diagrams of up to 400 vertices "
          "next to "
          "each output (the rest: the two medians' difference)\n",
          names[k], r.real(c), r.cpu(c), r.real(c) / r.real(b), r.cpu(c) / r.cpu(b),
          std::max(0.0, r.real(a) - r.real(c)), std::max(0.0, r.cpu(a) - r.cpu(c)));
    if (r.has(a) && r.has(c))
      bench_verdict::print_floor(std::string(names[k]) + ": optimise beside combining the cones alone", r.real(a),
                                 r.real(c), r.cpu(a), r.cpu(c));
  }
}

}  // namespace

int main(int argc, char** argv) { return bench_verdict::run_with_verdicts(&argc, argv, finish); }
