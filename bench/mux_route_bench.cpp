// The router on the largest generated Loom part (LM1536Q208, 8 rows of 24
// LABs of 8 macrocells): a design using three quarters of the macrocells,
// its fan-in mostly from its own row, built to leave room for every signal
// in each LAB's inputs and each row's 48 row lines: each LAB's first
// macrocell feeds two cells of its own LAB and one cell of three other LABs
// of its row; the second macrocell of LABs 0, 4 and 8 feeds two cells of
// the LAB below it over a column line, which enters the next row on a row
// line no other column line of the design takes (a row signal of the LABs
// sharing that row line must then sit on another of its positions).  One
// routing of the placed design (`mux_init_design_info`,
// `mux_route_design(0, 0, 0)`) prints the route time, the routing elements
// used beyond each signal's source, the signals left unrouted and the
// lower bound of the elements (per signal: its destination LABs plus the
// longest of its shortest paths to them, less one).  Target: every signal
// routed, elements within 1.5x the bound.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "database/db.h"
#include "errhand/eh.h"
#include "genlib/ge_ddf.h"
#include "genlib/ge_part.h"
#include "genlib/ge_path.h"
#include "msgw/msg.h"
#include "mux/mux_route.h"

namespace {

constexpr const char* kPart = "LM1536Q208";
constexpr int kRows = 8, kColumns = 24, kCellsUsed = 6;

void assign_pin(fit_cell* cell, int vpin) { cell->pin = vpin; }

// The placed design: fitter cells with their placement records.
struct Design {
  std::deque<fit_cell> cells;
  std::deque<fit_bme_cell> places;
  std::deque<std::vector<fit_cell*>> fanouts;
  std::deque<std::vector<std::int32_t>> bad;
  std::vector<fit_cell*> list, drivers;
  fit_cell* at[kRows][kColumns][kCellsUsed] = {};

  Design() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c)
        for (int k = 0; k < kCellsUsed; ++k) {
          fit_cell& cell = cells.emplace_back();
          fit_bme_cell& place = places.emplace_back();
          place.row = r + 1;
          place.col = c + 1;
          cell.bme = &place;
          cell.name = "m";
          cell.rdfbits = MUX_RDFMC;
          std::vector<std::int32_t>& entries = bad.emplace_back(8, 0);
          cell.bad_mux_lab_list = entries.data();
          cell.bad_mux_lab_list_size = 8;
          at[r][c][k] = &cell;
          list.push_back(&cell);
        }
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        feed(at[r][c][0], {at[r][c][1], at[r][c][2], at[r][(c + 1) % kColumns][3],
                           at[r][(c + 5) % kColumns][4], at[r][(c + 11) % kColumns][5]});
        // A column line enters every row on row line (4 x column + line) mod
        // 48: the column lines of LABs 0, 4 and 8 enter on lines of their own.
        if (c % 4 == 0 && c < 12) feed(at[r][c][1], {at[(r + 1) % kRows][c][4], at[(r + 1) % kRows][c][5]});
      }
    list.push_back(nullptr);
  }
  void feed(fit_cell* source, std::vector<fit_cell*> sinks) {
    sinks.push_back(nullptr);
    source->olist = fanouts.emplace_back(std::move(sinks)).data();
    drivers.push_back(source);
  }
};

// Steps from `from` to the nearest LAB-input multiplexer of `lab`.
int shortest_path(const MUX_ROUTING_ELEMENT_CLASS* from, int lab) {
  std::map<const MUX_ROUTING_ELEMENT_CLASS*, int> seen{{from, 0}};
  std::queue<const MUX_ROUTING_ELEMENT_CLASS*> queue;
  queue.push(from);
  while (!queue.empty()) {
    const MUX_ROUTING_ELEMENT_CLASS* e = queue.front();
    queue.pop();
    const int d = seen[e];
    if (e->is_type(DB_MT_PIA) && e->lab == lab) return d;
    for (int i = 0; i < e->dests.size(); ++i)
      if (seen.emplace(e->dests.array[i], d + 1).second) queue.push(e->dests.array[i]);
  }
  return 0;
}

int tree_size(const MUX_ROUTING_ELEMENT_CLASS* e) {
  int n = 1;
  for (int i = 0; i < e->cell_dests.size(); ++i) n += tree_size(e->cell_dests.array[i]);
  return n;
}

struct Result {
  double seconds = 0;
  int answer = -1, unrouted = 0;
  long elements = 0, bound = 0;
};

Result route_once() {
  Design design;
  const auto start = std::chrono::steady_clock::now();
  mux_init_design_info(design.list.data(), nullptr);
  Result r;
  r.answer = mux_route_design(0, 0, 0);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (fit_cell* d : design.drivers) {
    const MUX_CELL_CLASS* cell = mux_get_cell_from_fitter_cell(d);
    bool routed = cell->routing_element != nullptr;
    std::set<int> labs;
    int longest = 0;
    for (int i = 0; i < cell->dests.size(); ++i) {
      routed = routed && cell->dests.array[i]->routing_element != nullptr;
      labs.insert(cell->dests.array[i]->get_lab());
    }
    if (!routed) {
      ++r.unrouted;
      continue;
    }
    for (int lab : labs) longest = std::max(longest, shortest_path(cell->routing_element, lab));
    r.elements += tree_size(cell->routing_element) - 1;
    r.bound += static_cast<long>(labs.size()) + longest - 1;
  }
  mux_free_design_info();
  return r;
}

class Router {
 public:
  Router() {
    ge_set_exe_path((std::string(QLS_BIN_DIR_DEFAULT) + "/quellis").c_str());
    mux_register_string_table();
    msg_init(nullptr, 47, "Compiler", &handle_);
    eh_set_module_id_for_errors(handle_);
    db_begin();
    ge_open_ddf(&ddf_, kPart);
    part_ = db_malloc_record(DBRT_PART, sizeof(db_part));
    std::snprintf(db_rec<db_part>(part_)->part_name, 33, "%s", kPart);
    mux_fitter_services services;
    services.place_and_assign_pin = assign_pin;
    mux_set_fitter_services(services);
    mux_init_device_info(part_, &ddf_, 0);
  }
  ~Router() {
    mux_clean_up();
    ge_close_ddf(&ddf_);
    db_end();
    msg_terminate(handle_);
  }

 private:
  ddf ddf_{};
  std::int32_t part_ = 0;
  msg_handle handle_ = 0;
};

void BM_RouteLargeLoom(benchmark::State& state) {
  static Router router;
  Result r;
  for (auto _ : state) r = route_once();
  state.counters["route_s"] = r.seconds;
  state.counters["answer"] = r.answer;
  state.counters["unrouted"] = r.unrouted;
  state.counters["elements"] = static_cast<double>(r.elements);
  state.counters["bound"] = static_cast<double>(r.bound);
  state.counters["elements_per_bound"] = r.bound > 0 ? static_cast<double>(r.elements) / r.bound : 0;
}
BENCHMARK(BM_RouteLargeLoom)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
