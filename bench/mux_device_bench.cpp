// The router's device model on a generated Loom-like part of 13 rows and
// 60 columns of 8 macrocells (the router's limits; target: the load within
// ten times the read), beside the read of its routing architecture alone
// (ge_open_maf, the floor).  A load reads the architecture, builds the
// element types, elements and connections, runs the reach analysis and
// fills the old-format tables; the memory counter reports the router's peak.
// Medians of repeated runs of the two, interleaved, with CPU time beside
// wall time (bench_verdict.h).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "genlib/app/ge_maf.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "mux/mux_internal.h"
#include "bench_verdict.h"

namespace {

constexpr const char* kPart = "LM9999Q1000";

// 32 column lines a column (four groups of eight, the most the family's rule
// gives), 2,408 row lines a row (one for each of its 480 cells, a through
// line for each of its 1,920 column lines and for each of its 8 row pins),
// 4 column pins.
constexpr const char* kDescription =
    "family   LOOM 6\n"
    "generic  LM9999\n"
    "maf      LM9999\n"
    "type     64\n"
    "flags    0x00780000\n"
    "array    13 60\n"
    "cells    8\n"
    "rowslots 0 1 2 3 4 5 6 7\n"
    "colslots 0 1 2 3\n"
    "ded      GCLK GOE GCLR DI\n"
    "hdr      MaxLABIn 24 LUTInputs 4\n"
    "aux      periph_clk 2 periph_clr 2 periph_oe 8 periph_global_clk 4 lut_model 1\n"
    "route    gh 2408 gv 32\n"
    "databits 8\n"
    "\n"
    "package  LM9999Q1000 Q 1000 250 250\n"
    "  ded      1 2 999 1000\n";

class Part {
 public:
  Part() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/qls_bench_XXXXXX";
    std::vector<char> dir(base.begin(), base.end());
    dir.push_back('\0');
    if (mkdtemp(dir.data()) != nullptr) dir_ = dir.data();
    if (dir_.empty()) std::abort();
    std::ofstream(dir_ + "/loom_lm9999.dev") << kDescription;
    const std::string devgen =
        std::string("'") + QLS_DEVGEN + "' -o '" + dir_ + "' '" + dir_ + "/loom_lm9999.dev'";
    if (std::system(devgen.c_str()) != 0) std::abort();
    ge_set_exe_path((dir_ + "/quellis").c_str());
    ge_open_ddf(&ddf_, kPart);
    mux_ddf = &ddf_;
  }
  ~Part() {
    mux_clean_up();
    ge_close_ddf(&ddf_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
  ddf ddf_{};
};

Part& part() {
  static Part p;
  return p;
}

void BM_ReadRoutingArchitecture(benchmark::State& state) {
  part();
  for (auto _ : state) {
    maf_record m{};
    if (!ge_open_maf(&m, kPart, 1, 0)) state.SkipWithError("the architecture cannot be read");
    state.counters["elements"] = m.num_elements;
    ge_close_maf(&m);
  }
}
BENCHMARK(BM_ReadRoutingArchitecture)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(9);

// The model a load built, hashed (FNV-1a): every element's place, reach
// and ranges and its sources and destinations in order.  A speed-up must
// leave it as it was.
unsigned long model_checksum() {
  unsigned long h = 1469598103934665603ul;
  auto mix = [&h](long v) {
    h ^= static_cast<unsigned long>(v);
    h *= 1099511628211ul;
  };
  mux_for_each_element([&mix](MUX_ROUTING_ELEMENT_CLASS* e) {
    for (long v : {long{e->maf_index}, long{e->row}, long{e->column}, long{e->index}, long{e->lab},
                   long{e->vpin}, long{e->reachable_destination_type}, long{e->destination_type}})
      mix(v);
    for (int k = 0; k < 5; ++k)
      for (long v : {long{e->min_pia_lab[k]}, long{e->max_pia_lab[k]}, long{e->min_ram_pia_row[k]},
                     long{e->max_ram_pia_row[k]}})
        mix(v);
    for (const MUX_ROUTING_ELEMENT_CLASS* s : e->sources) mix(s->maf_index);
    for (const MUX_ROUTING_ELEMENT_CLASS* d : e->dests) mix(d->maf_index);
    mix(e->main_gh != nullptr ? e->main_gh->maf_index : -1);
    mix(e->main_hh != nullptr ? e->main_hh->maf_index : -1);
  });
  return h;
}
unsigned long loaded_model_hash = 0;

void BM_LoadDeviceModel(benchmark::State& state) {
  part();
  int peak = 0, elements = 0;
  for (auto _ : state) {
    try {
      mux_create_device(kPart, 1);
    } catch (const mux_stopped&) {
      state.SkipWithError("the model load stopped");
      break;
    }
    peak = std::max(peak, mux_mem_info.maximum);
    elements = mux_maf_info.num_elements;
    state.PauseTiming();
    if (loaded_model_hash == 0) loaded_model_hash = model_checksum();
    mux_free_device_info();
    state.ResumeTiming();
  }
  state.counters["elements"] = elements;
  state.counters["peak_bytes"] = peak;
}
BENCHMARK(BM_LoadDeviceModel)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(9);

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    bench_verdict::print_kept(r, "router: device model load beside the routing-architecture read",
                              "BM_LoadDeviceModel", "BM_ReadRoutingArchitecture", 10.0);
    std::printf("device model: checksum %016lx of its elements, reach and connections\n", loaded_model_hash);
  });
}
