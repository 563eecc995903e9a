// The router on the large generated Loom part (LM1536Q208, 8 x 24 LABs of
// eight cells) beside nextpnr-generic's router2 on the same routing graph.
//
// The design fills three quarters of the macrocells.  Each cell reads two
// to four signals, mostly of its own row (85% of the reads drawn from it; a
// second design draws 60%), every other read a signal of another row that
// rides a column line: per column line one cell of its column drives it.
// Every read drawn is made (Loom gives each cell a row line of its own, so
// no read needs a route found for it beforehand).  The bench's placer puts
// the cells in their LABs; the router chooses their macrocells and routes
// them (mux_init_design_info, mux_route_design(0, 0, 0)).
//
// The route is timed five times in wall and CPU time (the medians are
// printed); the last result
// gives the routing elements used (every element of the routed trees but
// the sources), the unrouted nets and a lower bound (per net: its distinct
// final elements, one LAB input a LAB it reaches, plus the longest of its
// shortest paths, in elements, less one).  One more route with every cell
// pinned on its home macrocell parts the path search from the choice of
// macrocells.  Between the first three routes nextpnr-generic routes the
// same graph and nets (bench/nextpnr_peer.h; the medians of its three runs,
// its whole program's CPU time beside): each net's source fixed on the macrocell the
// router chose (on its home macrocell when the router left it without
// one), each LAB the net reaches a sink fed by the LAB's inputs (router2,
// 300 s timeout).  Its router time and wires (less each net's source and
// sink wires) stand beside the router's, or "not measured".  Targets: every
// net routed; time within 2x nextpnr's, elements within 1.1x its count and
// within 1.5x the bound.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_verdict.h"
#include "fitrec/fit_types.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_path.h"
#include "mux/mux_internal.h"
#include "mux/mux_route.h"
#include "nextpnr_peer.h"

namespace {

constexpr const char* kPart = "LM1536Q208";
constexpr double kUse = 0.75;         // share of the macrocells the design uses
constexpr int kRoutes = 5;            // routes timed; the median is reported
constexpr int kPeerRuns = 3;          // nextpnr runs, between the first routes; the median is reported
constexpr int kNextpnrTimeout = 300;  // seconds

using Element = MUX_ROUTING_ELEMENT_CLASS;

// The router's messages go to standard error.
void print_message(msg_id id, const char* text) {
  if (text == nullptr || static_cast<char>(id >> 24) == 'D') return;
  const char* visible = std::strchr(text, '\2');
  std::fprintf(stderr, "[%08x] %s\n", static_cast<unsigned>(id), visible != nullptr ? visible + 1 : text);
}

// A new directory under TMPDIR; "" when none can be made.
std::string make_temp_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::string(tmp != nullptr ? tmp : "/tmp") + "/mux_route_bench_XXXXXX";
  std::vector<char> dir(base.begin(), base.end());
  dir.push_back('\0');
  return mkdtemp(dir.data()) != nullptr ? std::string(dir.data()) : std::string();
}

// ---- The part ------------------------------------------------------------------------------------------------------
class Part {
 public:
  Part() {
    // The router's settings are its defaults: an empty program settings
    // file of the bench's own, whatever the user's holds.
    ini_dir_ = make_temp_dir();
    if (!ini_dir_.empty()) ::setenv("QUELLIS_INI", ini_dir_.c_str(), 1);
    mux_register_string_table();
    mux_set_report_observer(print_message);
    const char* bin = std::getenv("QLS_BIN_DIR");
    ge_set_exe_path((std::string(bin != nullptr ? bin : QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    ge_open_ddf(&ddf_, kPart);
    mux_ddf = &ddf_;
    try {
      mux_create_device(kPart, 1);
      loaded_ = true;
    } catch (const mux_stopped&) {
    }
    if (!loaded_) return;
    mux_for_each_element([this](Element* e) {
      index_[e] = static_cast<int>(elements_.size());
      elements_.push_back(e);
    });
  }
  ~Part() {
    mux_clean_up();
    ge_close_ddf(&ddf_);
    std::error_code ec;
    if (!ini_dir_.empty()) std::filesystem::remove_all(ini_dir_, ec);
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;

  bool loaded() const { return loaded_; }
  const std::vector<Element*>& elements() const { return elements_; }
  int index(const Element* e) const { return index_.at(e); }
  Element* mcell(int row, int column, int i) const {
    return mux_device_info.get_element(DB_MT_MCELL, row, column, i);
  }

 private:
  std::string ini_dir_;
  ddf ddf_{};
  bool loaded_ = false;
  std::vector<Element*> elements_;
  std::unordered_map<const Element*, int> index_;
};

// ---- The design ----------------------------------------------------------------------------------------------------
struct BenchCell {
  fit_cell cell{};
  fit_bme_cell bme{};
  std::string name;
  int row = 0, col = 0;  // the placer's LAB, 1-based
  std::vector<std::int32_t> bad;
  std::vector<fit_cell*> olist{nullptr}, ilist{nullptr};
};

class Design {
 public:
  // own_row_percent: the share of reads drawn from the reader's own row.
  Design(const Part& part, int own_row_percent) : part_(part), own_row_percent_(own_row_percent) { build(); }
  std::vector<fit_cell*> cell_list() {
    std::vector<fit_cell*> l;
    for (auto& c : cells_) l.push_back(&c->cell);
    l.push_back(nullptr);
    return l;
  }
  // Puts every cell back in its LAB, unrouted and without a pin, or with
  // pinned set on its home macrocell.
  void reset(bool pinned) {
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      BenchCell* c = cells_[k].get();
      c->bme.row = c->row;
      c->bme.col = c->col;
      c->cell.pin = pinned ? part_.mcell(homes_[k].row, homes_[k].column, homes_[k].index)->vpin : 0;
      c->cell.bad_user_mux = 0;
      std::fill(c->bad.begin(), c->bad.end(), 0);
    }
  }
  // The macrocell the placer gave the cell: the next free one of its LAB.
  const Element* home(const fit_cell* c) const {
    const Home& h = homes_[static_cast<std::size_t>(number_.at(c))];
    return part_.mcell(h.row, h.column, h.index);
  }
  int cells() const { return static_cast<int>(cells_.size()); }
  int connections() const { return connections_; }
  int other_row_connections() const { return other_row_; }
  int exporters() const { return exporters_; }

 private:
  struct Home {
    int row, column, index;  // 0-based
  };

  void connect(int source, int reader) {
    BenchCell& s = *cells_[static_cast<std::size_t>(source)];
    BenchCell& r = *cells_[static_cast<std::size_t>(reader)];
    s.olist.back() = &r.cell;
    s.olist.push_back(nullptr);
    r.ilist.back() = &s.cell;
    r.ilist.push_back(nullptr);
    ++connections_;
  }

  void build() {
    const int rows = mux_number_of_rows, columns = mux_number_of_columns, per_lab = mux_mcells_per_lab;
    const int labs = rows * columns, total = static_cast<int>(kUse * labs * per_lab + 0.5);
    // The placer: cells spread evenly over the LABs, on their LABs' first positions.
    std::vector<std::vector<int>> in_lab(static_cast<std::size_t>(labs)), in_row(static_cast<std::size_t>(rows));
    for (int l = 0; l < labs; ++l) {
      const int count = total * (l + 1) / labs - total * l / labs;
      for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<BenchCell>();
        c->name = "c" + std::to_string(cells_.size());
        c->cell.name = c->name.c_str();
        c->cell.rdfbits = MUX_RDFMC;
        c->row = c->bme.row = l / columns + 1;
        c->col = c->bme.col = l % columns + 1;
        c->cell.bme = &c->bme;
        c->bad.assign(static_cast<std::size_t>(labs + 8), 0);
        c->cell.bad_mux_lab_list = c->bad.data();
        c->cell.bad_mux_lab_list_size = labs + 8;
        const int k = static_cast<int>(cells_.size());
        in_lab[static_cast<std::size_t>(l)].push_back(k);
        in_row[static_cast<std::size_t>(l / columns)].push_back(k);
        number_[&c->cell] = k;
        homes_.push_back({l / columns, l % columns, i});
        cells_.push_back(std::move(c));
      }
    }
    // The signals other rows read: per column line (a column's cells of one
    // index modulo its lines share it), one cell of the column drives it.
    std::mt19937 random(74);
    const int lines = mux_device_info.get_gv_per_column();
    std::vector<int> exporters;
    for (int c = 0; c < columns; ++c)
      for (int j = 0; j < lines; ++j) {
        std::vector<int> drivers;
        for (std::size_t k = 0; k < homes_.size(); ++k)
          if (homes_[k].column == c && homes_[k].index % lines == j) drivers.push_back(static_cast<int>(k));
        if (!drivers.empty()) exporters.push_back(drivers[random() % drivers.size()]);
      }
    exporters_ = static_cast<int>(exporters.size());
    // Reads: two to four a cell, mostly any cell of its own row (every cell
    // has a row line of its own), else a signal of another row on its
    // column line.  Every read drawn is made; a source drawn twice or the
    // reader itself is drawn again.
    for (int l = 0; l < labs; ++l) {
      const int row = l / columns;
      for (int reader : in_lab[static_cast<std::size_t>(l)]) {
        const int fanin = 2 + static_cast<int>(random() % 3);
        std::vector<int> read;
        while (static_cast<int>(read.size()) < fanin) {
          int source = 0;
          const bool own = static_cast<int>(random() % 100) < own_row_percent_;
          if (own) {
            const auto& r = in_row[static_cast<std::size_t>(row)];
            source = r[random() % r.size()];
          } else {
            source = exporters[random() % exporters.size()];
            if (homes_[static_cast<std::size_t>(source)].row == row) continue;
          }
          if (source == reader || std::find(read.begin(), read.end(), source) != read.end()) continue;
          read.push_back(source);
          connect(source, reader);
          if (!own) ++other_row_;
        }
      }
    }
    for (auto& c : cells_) {
      c->cell.olist = c->olist.data();
      c->cell.ilist = c->ilist.data();
    }
  }

  const Part& part_;
  const int own_row_percent_;
  std::vector<std::unique_ptr<BenchCell>> cells_;
  std::vector<Home> homes_;  // by cell
  std::unordered_map<const fit_cell*, int> number_;  // a fitter cell's place in cells_
  int connections_ = 0, other_row_ = 0, exporters_ = 0;
};

// The fitter's placement calls: the cell's LAB, at most a LAB's macrocells in one.
std::vector<int> lab_fill;
int lab_of(int row, int column) { return (row - 1) * mux_number_of_columns + (column - 1); }
void place_cell(fit_cell* c, int row, int column) {
  c->bme->row = row;
  c->bme->col = column;
  ++lab_fill[static_cast<std::size_t>(lab_of(row, column))];
}
void unplace_cell(fit_cell* c, int) {
  if (c->bme->row > 0) --lab_fill[static_cast<std::size_t>(lab_of(c->bme->row, c->bme->col))];
  c->bme->row = c->bme->col = 0;
}
int cell_would_be_legal(fit_cell*, int row, int column) {
  return lab_fill[static_cast<std::size_t>(lab_of(row, column))] < mux_mcells_per_lab;
}
void assign_pin(fit_cell* c, int vpin) { c->pin = vpin; }
void unassign_pin(fit_cell* c) { c->pin = 0; }

// ---- The routed result ---------------------------------------------------------------------------------------------
const nextpnr_peer::Graph* current_graph = nullptr;
// The source of a cell the router left without a position: its home
// macrocell, or another free one of its LAB.
const Design* current_design = nullptr;
int fallback_source(const MUX_CELL_CLASS* c, std::vector<char>& taken) {
  const nextpnr_peer::Graph* g = current_graph;
  const Element* h = current_design->home(c->fitter_cell);
  if (!taken[static_cast<std::size_t>(g->index.at(h))]) return g->index.at(h);
  for (int i = 0; i < mux_mcells_per_lab; ++i)
    if (const Element* m = mux_device_info.get_element(DB_MT_MCELL, h->row, h->column, i);
        !taken[static_cast<std::size_t>(g->index.at(m))])
      return g->index.at(m);
  return -1;
}

// ---- The benchmark -------------------------------------------------------------------------------------------------
// Releases the last route and puts the cells back in their LABs.
void prepare(Design& design, const std::vector<fit_cell*>& list, bool pinned) {
  mux_free_design_info();
  design.reset(pinned);
  lab_fill.assign(static_cast<std::size_t>(mux_number_of_labs), 0);
  for (fit_cell* c : list)
    if (c != nullptr) ++lab_fill[static_cast<std::size_t>(lab_of(c->bme->row, c->bme->col))];
}

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double children_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  auto sec = [](const timeval& v) { return static_cast<double>(v.tv_sec) + 1e-6 * static_cast<double>(v.tv_usec); };
  return sec(u.ru_utime) + sec(u.ru_stime);
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One route from scratch, timed in wall and CPU time: the router's answer,
// -1 when it stopped.
int route_once(std::vector<fit_cell*>& list, double* seconds, double* cpu_seconds = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = process_cpu_seconds();
  int route = -1;
  try {
    mux_init_design_info(list.data(), nullptr);
    route = mux_route_design(0, 0, 0);
  } catch (const mux_stopped&) {
    return -1;
  }
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (cpu_seconds != nullptr) *cpu_seconds = process_cpu_seconds() - cpu_start;
  return route;
}
void BM_RouteLoomChip(benchmark::State& state) {
  Part part;
  if (!part.loaded()) {
    state.SkipWithError("the part's routing architecture cannot be loaded");
    return;
  }
  mux_fitter_services services;
  services.place_cell = place_cell;
  services.unplace_cell = unplace_cell;
  services.cell_would_be_legal = cell_would_be_legal;
  services.place_and_assign_pin = assign_pin;
  services.unassign_pin = unassign_pin;
  mux_set_fitter_services(services);
  const nextpnr_peer::Graph graph;
  current_graph = &graph;
  nextpnr_peer::Routed result;
  std::vector<double> times, cpu_times;
  // nextpnr routes the nets of the first routes between them, so that a
  // slow spell of the machine falls on both.
  std::vector<double> np_router, np_process, np_cpu;
  nextpnr_peer::Baseline np;
  int route = -1;
  Design design(part, static_cast<int>(state.range(0)));
  current_design = &design;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<fit_cell*> list = design.cell_list();
    prepare(design, list, false);
    state.ResumeTiming();
    double t = 0, cpu = 0;
    route = route_once(list, &t, &cpu);
    state.PauseTiming();
    if (route < 0) {
      state.SkipWithError("the router stopped");
      break;
    }
    times.push_back(t);
    cpu_times.push_back(cpu);
    result = nextpnr_peer::collect(graph, fallback_source);
    if (static_cast<int>(np_router.size()) < kPeerRuns && (np_router.empty() || np.ran)) {
      const double children = children_cpu_seconds();
      np = nextpnr_peer::route(graph, result, kNextpnrTimeout);
      if (np.ran) {
        np_router.push_back(np.router_seconds);
        np_process.push_back(np.process_seconds);
        np_cpu.push_back(children_cpu_seconds() - children);
      }
    }
    state.ResumeTiming();
  }
  if (route < 0) return;
  const double seconds = median(times), cpu_seconds = median(cpu_times);
  if (np.ran) {
    np.router_seconds = median(np_router);
    np.process_seconds = median(np_process);
  }
  const double np_cpu_seconds = median(np_cpu);
  // The same route with every cell pinned on its home macrocell: what the
  // path search alone costs, without the choice of positions.
  std::vector<fit_cell*> pinned_list = design.cell_list();
  prepare(design, pinned_list, true);
  double pinned_seconds = 0;
  const int pinned_route = route_once(pinned_list, &pinned_seconds);
  const nextpnr_peer::Routed pinned = pinned_route >= 0 ? nextpnr_peer::collect(graph, fallback_source) : nextpnr_peer::Routed{};
  mux_free_design_info();
  mux_set_fitter_services(mux_fitter_services{});
  current_graph = nullptr;
  current_design = nullptr;

  state.SetLabel(kPart);
  state.counters["cells"] = design.cells();
  state.counters["connections"] = design.connections();
  state.counters["other_row_connections"] = design.other_row_connections();
  state.counters["nets"] = static_cast<double>(result.nets.size());
  state.counters["result"] = route;
  state.counters["route_ms"] = seconds * 1e3;
  state.counters["elements"] = static_cast<double>(result.elements);
  state.counters["unrouted"] = result.unrouted;
  state.counters["bound"] = static_cast<double>(result.bound);
  state.counters["over_bound"] = result.bound > 0 ? static_cast<double>(result.elements) / result.bound : 0;
  state.counters["route_cpu_ms"] = cpu_seconds * 1e3;
  std::printf("router: %d cells (%.0f%% of the part), %d connections, every read kept (%d from other rows over %d "
              "column-line signals), %zu nets; route %.1f ms, CPU %.1f ms (medians of %zu), %lld elements, %d "
              "unrouted (target 0), bound %lld (%.3fx)\n",
              design.cells(), kUse * 100, design.connections(), design.other_row_connections(), design.exporters(),
              result.nets.size(), seconds * 1e3, cpu_seconds * 1e3, times.size(), result.elements, result.unrouted,
              result.bound, result.bound > 0 ? static_cast<double>(result.elements) / result.bound : 0.0);
  state.counters["pinned_route_ms"] = pinned_seconds * 1e3;
  state.counters["pinned_unrouted"] = pinned.unrouted;
  std::printf("router, cells pinned on their home macrocells: route %.1f ms, %lld elements, %d unrouted%s\n",
              pinned_seconds * 1e3, pinned.elements, pinned.unrouted, pinned_route < 0 ? " (stopped)" : "");
  if (result.unrouted > 0)
    std::printf("router: unrouted nets' failure entries by cause: positional %d, other %d, column lines %d, "
                "row lines %d, LAB path %d (their partial trees count in the elements)\n",
                result.causes[1], result.causes[2], result.causes[3], result.causes[4], result.causes[5]);
  const std::string label = "design " + std::to_string(state.range(0)) + ": ";
  if (np.ran) {
    state.counters["nextpnr_ms"] = np.router_seconds * 1e3;
    state.counters["nextpnr_process_ms"] = np.process_seconds * 1e3;
    state.counters["nextpnr_elements"] = static_cast<double>(np.elements);
    state.counters["time_ratio"] = np.router_seconds > 0 ? seconds / np.router_seconds : 0;
    state.counters["elements_ratio"] = np.elements > 0 ? static_cast<double>(result.elements) / np.elements : 0;
    std::printf("nextpnr-generic router2: %.1f ms (its own figure, 10 ms steps; whole program %.0f ms wall, %.0f ms "
                "CPU; medians of %zu), %lld elements, every net routed (a run that cannot route them all fails) beside the router's %d "
                "unrouted; time %.2fx (target 2x), elements %.3fx (target 1.1x), bound %.3fx (target 1.5x)\n",
                np.router_seconds * 1e3, np.process_seconds * 1e3, np_cpu_seconds * 1e3, np_router.size(),
                np.elements, result.unrouted,
                np.router_seconds > 0 ? seconds / np.router_seconds : 0.0,
                np.elements > 0 ? static_cast<double>(result.elements) / np.elements : 0.0,
                result.bound > 0 ? static_cast<double>(result.elements) / result.bound : 0.0);
    bench_verdict::print_times(label + "route beside nextpnr-generic router2", seconds * 1e3,
                               np.router_seconds * 1e3, -1, -1, 2.0);
    bench_verdict::print(label + "routing elements beside nextpnr-generic router2",
                         std::to_string(result.elements), std::to_string(np.elements),
                         np.elements > 0 ? static_cast<double>(result.elements) / np.elements : -1, -1, 1.1);
  } else {
    std::printf("nextpnr-generic: not measured (%s)\n", np.why.c_str());
    bench_verdict::print_not_measured(label + "route beside nextpnr-generic router2", "nextpnr-generic not measured", 2.0);
  }
  bench_verdict::print(label + "unrouted nets",
                       std::to_string(result.unrouted), "0", result.unrouted, -1, 0);
}
BENCHMARK(BM_RouteLoomChip)->Arg(85)->Arg(60)->Iterations(kRoutes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
