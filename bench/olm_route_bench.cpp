// The older router on LM0896J84 (3 x 4 LABs of eight cells, the largest
// part the older router has a routing architecture for) beside
// nextpnr-generic's router2 on the same graph: the old-flavour routing
// architecture the router loads, read with the general library's reader.
//
// The design fills three quarters of the macrocells in LABs as the fitter
// leaves them; each cell feeds up to three others, 85% of them in its own
// row (bench/mux_route_bench draws its reads the same way on the newer
// router's large part, which has no old-router file).  The route
// (olm_init_design_info, olm_route_design(0, 0)) is timed five times and
// the median printed; the last result gives the elements used (every node
// carrying a cell's signal but its source), the unrouted cells and a lower
// bound (per net: one LAB input a LAB it reaches, plus the longest of its
// shortest paths, less one).  nextpnr-generic then routes the same nets
// from the sources the router chose (bench/nextpnr_peer.h), three times;
// its time is the median of router2's own figure or, where that falls
// below its 10 ms steps, of the route's span from the pre-route to the
// post-route script.  Targets: every cell routed; time within 3x nextpnr's.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/db.h"
#include "database/db_types.h"
#include "genlib/app/ge_maf.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "mux/mux_route.h"
#include "mux/mux_support.h"
#include "bench_verdict.h"
#include "nextpnr_peer.h"
#include "olm_bench_part.h"
#include "olm/olm_internal.h"
#include "support/mux_lab_design.h"

namespace {

using olm_bench::kPart;
constexpr int kRoutes = 5;
constexpr int kNextpnrTimeout = 300;  // seconds
constexpr int kNextpnrRuns = 3;

const char* kind_name(int code) {
  switch (code) {
    case 1: return "MCELL";
    case 4: return "PIA";
    case 6: return "HIO";
    case 7: return "VIO";
    case 8: return "GH";
    case 9: return "FGH";
    case 13: return "GV";
    case 19: return "FINP";
    case 21: return "PIAINP";
    default: return "PERIPH";
  }
}

// The part, and its old-flavour routing architecture as plain wires.
class Part : public olm_bench::Part {
 public:
  Part() { graph_read_ = loaded() && read_graph(maf_path()); }
  bool ready() const { return graph_read_; }
  const nextpnr_peer::Wires& wires() const { return wires_; }

 private:
  bool read_graph(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    maf_record maf{};
    if (image.empty() || ge_parse_maf(&maf, image.data(), image.size(), 1, 0) != 0) return false;
    wires_.columns = maf.columns;
    wires_.labs = maf.rows * maf.columns;
    for (int i = 0; i < maf.num_elements; ++i) {
      const maf_element* e = maf.elements[i];
      const int code = maf.element_types[e->type_index].type;
      nextpnr_peer::Wire w;
      w.kind = kind_name(code);
      w.x = e->column >= 0 ? e->column : maf.columns / 2;
      w.y = e->row >= 0 ? e->row : maf.rows / 2;
      if (code == 4) w.lab = e->row * maf.columns + e->column;
      w.dests.assign(e->dests, e->dests + e->num_dests);
      wires_.wires.push_back(std::move(w));
    }
    ge_close_maf(&maf);
    return true;
  }

  bool graph_read_ = false;
  nextpnr_peer::Wires wires_;
};

mux_lab::Options design_options() {
  mux_lab::Options o;
  o.seed = 7;
  o.percent = 75;
  o.output_percent = 0;
  o.same_row_percent = 85;
  o.fanout = 3;
  o.driver_percent = 100;
  return o;
}

// The router's result of the cells routed now: per cell feeding LABs its
// source element, the LABs and every other node carrying its signal.
nextpnr_peer::Routed collect(const nextpnr_peer::Wires& w) {
  nextpnr_peer::Routed r;
  std::vector<std::vector<int>> carried(static_cast<std::size_t>(olm_number_of_cells));
  auto index_of = [](const olm_cell* c) {
    for (int i = 0; i < olm_number_of_cells; ++i)
      if (olm_cell_list[i] == c) return i;
    return -1;
  };
  auto carry = [&](const olm_cell* source, int element) {
    if (source == nullptr || element < 0) return;
    if (const int i = index_of(source); i >= 0) carried[static_cast<std::size_t>(i)].push_back(element);
  };
  for (int row = 0; row < olm_number_of_rows; ++row) {
    for (int i = 0; i < olm_number_of_gh_per_row; ++i)
      if (const olm_gh* g = olm_gh_array[row][i]) carry(g->source, g->element);
    for (int i = 0; i < olm_number_of_fast_gh_per_row; ++i)
      if (olm_fast_gh_array != nullptr && olm_fast_gh_array[row] != nullptr)
        if (const olm_gh* g = olm_fast_gh_array[row][i]) carry(g->source, g->element);
    for (int i = 0; i < olm_number_of_io_per_row; ++i)
      if (const olm_io* io = olm_row_io_array[row][i]; io != nullptr && io->source != nullptr && !io->source->is_input)
        carry(io->source, io->element);
  }
  for (int c = 0; c < olm_number_of_columns; ++c) {
    for (int i = 0; i < olm_number_of_gv_per_column; ++i)
      if (const olm_gv* g = olm_gv_array[c][i]) carry(g->source, g->element);
    for (int i = 0; i < olm_number_of_io_per_column; ++i)
      if (const olm_io* io = olm_column_io_array[c][i]; io != nullptr && io->source != nullptr && !io->source->is_input)
        carry(io->source, io->element);
  }
  for (int l = 0; l < olm_number_of_labs; ++l) {
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i)
      if (const olm_pia* p = olm_pia_array[l][i]) carry(p->source, p->element);
    for (int i = 0; i < olm_pia_inputs_per_lab && olm_pia_input_array != nullptr; ++i)
      if (const olm_pia_input* p = olm_pia_input_array[l][i]) carry(p->source, p->element);
  }
  for (int i = 0; i < olm_number_of_cells; ++i) {
    const olm_cell* c = olm_cell_list[i];
    nextpnr_peer::Net net;
    for (const std::int32_t* l = c->llist; l != nullptr && *l >= 0; ++l) net.labs.push_back(*l);
    if (net.labs.empty()) continue;
    net.routed = c->fitter_cell->bad_user_mux == 0;
    if (!net.routed) {
      ++r.unrouted;
      for (int k = 0; k < c->fitter_cell->bad_mux_lab_list_size; ++k) {
        const std::uint32_t e = static_cast<std::uint32_t>(c->fitter_cell->bad_mux_lab_list[k]);
        if (((e >> 8) & 0xFF) != 0 && (e & 0xFF) <= 5) ++r.causes[e & 0xFF];
      }
    }
    net.source = c->mcell != nullptr ? c->mcell->element : c->io != nullptr ? c->io->element : -1;
    if (net.source < 0) continue;
    net.tree = carried[static_cast<std::size_t>(i)];
    std::sort(net.tree.begin(), net.tree.end());
    net.tree.erase(std::unique(net.tree.begin(), net.tree.end()), net.tree.end());
    r.elements += static_cast<long long>(net.tree.size());
    r.bound += nextpnr_peer::bound_of(w, net.source, net.labs);
    r.nets.push_back(std::move(net));
  }
  return r;
}

void BM_RouteLM0896(benchmark::State& state) {
  static Part part;
  if (!part.ready()) {
    state.SkipWithError("the part's routing architectures do not load");
    return;
  }
  mux_lab::Design design(design_options());
  std::vector<double> times;
  nextpnr_peer::Routed result;
  int route = -1;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    try {
      olm_init_design_info(design.list(), nullptr);
      route = olm_route_design(0, 0);
    } catch (const olm_stopped&) {
      state.SkipWithError("the router stopped");
      return;
    }
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    result = collect(part.wires());
    olm_free_design_info();
    for (fit_cell* c : design.cells()) c->pin = 0;
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  const double seconds = times[times.size() / 2];
  // router2 three times, the medians of its figures kept.
  nextpnr_peer::Baseline np;
  std::vector<double> np_router, np_span, np_process;
  for (int k = 0; k < kNextpnrRuns; ++k) {
    np = nextpnr_peer::route(part.wires(), result, kNextpnrTimeout);
    if (!np.ran) break;
    np_router.push_back(np.router_seconds);
    np_span.push_back(np.route_span_seconds);
    np_process.push_back(np.process_seconds);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  if (np.ran) {
    np.router_seconds = median(np_router);
    np.route_span_seconds = median(np_span);
    np.process_seconds = median(np_process);
  }
  // router2's own figure comes in 10 ms steps; below them the route's span
  // between the pre- and post-route scripts stands for it.
  const bool own_figure = np.ran && np.router_seconds > 0;
  const double np_seconds = own_figure ? np.router_seconds : np.route_span_seconds;
  state.SetLabel(kPart);
  state.counters["cells"] = static_cast<double>(design.cells().size());
  state.counters["nets"] = static_cast<double>(result.nets.size());
  state.counters["result"] = route;
  state.counters["route_ms"] = seconds * 1e3;
  state.counters["elements"] = static_cast<double>(result.elements);
  state.counters["unrouted"] = result.unrouted;
  state.counters["bound"] = static_cast<double>(result.bound);
  std::printf("older router: %zu cells, %zu nets; route %.2f ms (median of %zu), %lld elements, %d unrouted "
              "(target 0), bound %lld (%.3fx)\n",
              design.cells().size(), result.nets.size(), seconds * 1e3, times.size(), result.elements,
              result.unrouted, result.bound,
              result.bound > 0 ? static_cast<double>(result.elements) / static_cast<double>(result.bound) : 0.0);
  if (result.unrouted > 0)
    std::printf("older router: unrouted cells' failure entries by cause: positional %d, other %d, column lines %d, "
                "row lines %d, LAB path %d\n",
                result.causes[1], result.causes[2], result.causes[3], result.causes[4], result.causes[5]);
  bench_verdict::print("older router: unrouted cells", std::to_string(result.unrouted), "0", result.unrouted, -1, 0);
  if (np.ran && np_seconds > 0) {
    bench_verdict::print("older router: route beside nextpnr-generic router2", bench_verdict::ms(seconds * 1e3),
                         bench_verdict::ms(np_seconds * 1e3) + (own_figure ? "" : " (route span)"),
                         seconds / np_seconds, -1, 3.0);
  } else {
    bench_verdict::print_not_measured("older router: route beside nextpnr-generic router2",
                                      np.ran ? "router2's route took no measurable time" : np.why, 3.0);
  }
  if (np.ran) {
    state.counters["nextpnr_ms"] = np_seconds * 1e3;
    state.counters["nextpnr_elements"] = static_cast<double>(np.elements);
    state.counters["time_ratio"] = np_seconds > 0 ? seconds / np_seconds : 0;
    std::printf("nextpnr-generic router2: own figure %.1f ms (10 ms steps), route span %.2f ms (from the pre-route "
                "to the post-route script), whole program %.0f ms (medians of %zu), %lld elements; time %.2fx "
                "the %s (target 3x)\n",
                np.router_seconds * 1e3, np.route_span_seconds * 1e3, np.process_seconds * 1e3, np_router.size(),
                np.elements, np_seconds > 0 ? seconds / np_seconds : 0.0, own_figure ? "own figure" : "route span");
  } else {
    std::printf("nextpnr-generic: not measured (%s)\n", np.why.c_str());
  }
}
BENCHMARK(BM_RouteLM0896)->Iterations(kRoutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
