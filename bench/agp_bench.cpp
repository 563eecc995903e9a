// The resource-constrained partitioner against two baselines in one run,
// on problems sized from the largest Loom part in data/devices: the row
// problem of a generated design filling the part, then each row's LAB
// problem; and a 50,000-cell row problem of 12 rows (AGP_BENCH_CELLS asks
// for another size, which the output then says).  Beside each:
//   random  a seeded random assignment within the hard limits;
//   METIS   k-way partitioning (nets as cliques, macrocells as vertex
//           weights; limits ignored, balanced).
// Every method runs several times, interleaved with the others, and the
// medians of wall and CPU time compare.  Counters: cut nets, cut weight,
// wirelength (half-perimeter of each net's (row, LAB) positions on the
// grid; rows only for the large problem).  Targets: cut and wirelength
// <= 0.5x random; cut <= 1x and time <= 20x METIS's.  Beside the time
// the output shows the floor the partitioner's own passes set: the time of
// its searches in pop order for a cell that may move, its time without
// them (what a free search would leave), and how each grows from the same
// row problem at a fifth of the cells (agp and METIS run there too): a
// diagnosis beside the verdicts, which hold the large problem to METIS.
#include <benchmark/benchmark.h>
#include <metis.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "agp/agp_internal.h"
#include "agp_problem.h"
#include "bench_verdict.h"

namespace {

// --- The part ------------------------------------------------------------------------------

struct part_shape {
  std::string name = "LM0896";
  int rows = 3, columns = 4, cells = 8, lab_inputs = 24;
};

// The Loom part with the most logic cells among the device descriptions.
part_shape largest_loom_part() {
  part_shape best;
  long long most = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(QLS_SOURCE_DIR "/data/devices", ec)) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("loom_", 0) != 0) continue;
    std::ifstream in(entry.path());
    part_shape s;
    std::string line, key;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      words >> key;
      if (key == "generic") words >> s.name;
      if (key == "array") words >> s.rows >> s.columns;
      if (key == "cells") words >> s.cells;
      if (key == "hdr" && line.find("MaxLABIn") != std::string::npos) {
        std::string k;
        while (words >> k)
          if (k == "MaxLABIn") words >> s.lab_inputs;
      }
    }
    const long long total = static_cast<long long>(s.rows) * s.columns * s.cells;
    if (total > most) {
      most = total;
      best = s;
    }
  }
  return best;
}

// --- Solutions and their quality ----------------------------------------------------------

// A placement: per cell its row (1..) and LAB column (1.., 0 unknown).
struct placement {
  std::vector<int> row, column;
};

struct quality {
  long long cut_nets = 0, cut_weight = 0, wirelength = 0;
};

quality measure(const agp_problem& p, const placement& pl) {
  quality q;
  const std::size_t n = p.cells.size();
  std::vector<int> lab(n, 0);
  for (std::size_t id = 1; id < n; ++id) lab[id] = pl.row[id] > 0 ? pl.row[id] * 1000 + pl.column[id] : 0;
  agp_problem_cut(p, lab, &q.cut_nets, &q.cut_weight);
  // Half-perimeter of each net (source and the cells it feeds).
  std::vector<std::vector<int>> sinks(n);
  for (std::size_t t = 1; t < n; ++t)
    for (auto& [s, w] : p.cells[t].fanin) sinks[static_cast<std::size_t>(s)].push_back(static_cast<int>(t));
  for (std::size_t s = 1; s < n; ++s) {
    int r0 = 1 << 30, r1 = -1, c0 = 1 << 30, c1 = -1;
    auto take = [&](std::size_t id) {
      if (pl.row[id] <= 0) return;
      r0 = std::min(r0, pl.row[id]);
      r1 = std::max(r1, pl.row[id]);
      c0 = std::min(c0, pl.column[id]);
      c1 = std::max(c1, pl.column[id]);
    };
    take(s);
    for (int t : sinks[s]) take(static_cast<std::size_t>(t));
    if (r1 >= 0) q.wirelength += (r1 - r0) + (c1 - c0);
  }
  return q;
}

// --- The three methods on one level --------------------------------------------------------

using method = std::vector<int> (*)(const agp_problem&, unsigned);

std::vector<int> solve_agp(const agp_problem& p, unsigned) { return agp_problem_run(p).chip_of; }

std::vector<int> solve_random(const agp_problem& p, unsigned seed) {
  std::mt19937 rng(seed);
  const int nchips = p.nchips;
  std::vector<int> room(static_cast<std::size_t>(nchips) + 1, 0), chip_of(p.cells.size(), -1);
  for (const agp_problem_limit& l : p.limits)
    for (int c = l.first_chip; c <= l.last_chip; ++c) room[static_cast<std::size_t>(c)] += l.limits.hard_mcells;
  std::vector<int> order;
  for (std::size_t id = 1; id < p.cells.size(); ++id)
    if (!(p.cells[id].flags & AGP_INPUT_PIN)) order.push_back(static_cast<int>(id));
  std::shuffle(order.begin(), order.end(), rng);
  for (int id : order) {
    const int need = p.cells[static_cast<std::size_t>(id)].size.mcells;
    std::vector<int> fits;
    for (int c = 1; c <= nchips; ++c)
      if (room[static_cast<std::size_t>(c)] >= need) fits.push_back(c);
    const int c = fits.empty() ? 1 + static_cast<int>(rng() % static_cast<unsigned>(nchips))
                               : fits[rng() % fits.size()];
    room[static_cast<std::size_t>(c)] -= need;
    chip_of[static_cast<std::size_t>(id)] = c;
  }
  return chip_of;
}

std::vector<int> solve_metis(const agp_problem& p, unsigned) {
  // Vertices: the cells that go into chips; nets become cliques.
  std::vector<int> vertex(p.cells.size(), -1), cell_of;
  for (std::size_t id = 1; id < p.cells.size(); ++id)
    if (!(p.cells[id].flags & AGP_INPUT_PIN)) {
      vertex[id] = static_cast<int>(cell_of.size());
      cell_of.push_back(static_cast<int>(id));
    }
  const std::size_t nv = cell_of.size();
  std::vector<std::vector<int>> nets(p.cells.size());
  for (std::size_t t = 1; t < p.cells.size(); ++t)
    for (auto& [s, w] : p.cells[t].fanin) nets[static_cast<std::size_t>(s)].push_back(static_cast<int>(t));
  std::vector<std::map<int, int>> adj(nv);
  for (std::size_t s = 1; s < p.cells.size(); ++s) {
    std::vector<int> members;
    if (vertex[s] >= 0) members.push_back(vertex[s]);
    for (int t : nets[s])
      if (vertex[static_cast<std::size_t>(t)] >= 0) members.push_back(vertex[static_cast<std::size_t>(t)]);
    for (std::size_t i = 0; i < members.size(); ++i)
      for (std::size_t j = i + 1; j < members.size(); ++j)
        if (members[i] != members[j]) {
          adj[static_cast<std::size_t>(members[i])][members[j]] += 1;
          adj[static_cast<std::size_t>(members[j])][members[i]] += 1;
        }
  }
  std::vector<idx_t> xadj(1, 0), adjncy, adjwgt, vwgt;
  for (std::size_t v = 0; v < nv; ++v) {
    for (auto& [u, w] : adj[v]) {
      adjncy.push_back(u);
      adjwgt.push_back(w);
    }
    xadj.push_back(static_cast<idx_t>(adjncy.size()));
    vwgt.push_back(std::max(1, p.cells[static_cast<std::size_t>(cell_of[v])].size.mcells));
  }
  idx_t n = static_cast<idx_t>(nv), ncon = 1, nparts = p.nchips, objval = 0;
  std::vector<idx_t> part(nv, 0);
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  options[METIS_OPTION_SEED] = 1;
  std::vector<int> chip_of(p.cells.size(), -1);
  if (nparts > 1 && n > 0)
    METIS_PartGraphKway(&n, &ncon, xadj.data(), adjncy.data(), vwgt.data(), nullptr, adjwgt.data(), &nparts,
                        nullptr, nullptr, options, &objval, part.data());
  for (std::size_t v = 0; v < nv; ++v) chip_of[static_cast<std::size_t>(cell_of[v])] = static_cast<int>(part[v]) + 1;
  return chip_of;
}

// --- The problems --------------------------------------------------------------------------

// The rows of the part: one chip per row, one slot, the row's capacity.
agp_problem design_rows(const part_shape& s) {
  const int capacity = s.columns * s.cells;
  agp_problem p = agp_problem_rows(s.rows * capacity * 9 / 10, s.rows, 17);
  agp_slot_limits& l = p.limits[0].limits;
  l.hard_mcells = capacity;
  l.mcells = capacity;
  l.inputs = capacity * 2;
  l.clock = 4;
  l.clear_aload = 4;
  l.pterms = capacity * 5;
  p.max_chip_cells = capacity;
  return p;
}

// The LAB problem of one row: the row's cells, sources outside the row as
// input pins.
agp_problem row_labs(const agp_problem& rows, const std::vector<int>& row_of, int row, const part_shape& s) {
  agp_problem p;
  p.name = "LABs of Row " + std::string(1, static_cast<char>('A' + row - 1));
  p.nchips = s.columns;
  p.max_chip_cells = s.cells;
  p.cliques.assign(1, {});
  std::vector<int> local(rows.cells.size(), 0);
  p.cells.assign(1, agp_problem_cell{});
  for (std::size_t id = 1; id < rows.cells.size(); ++id)
    if (row_of[id] == row) {
      local[id] = static_cast<int>(p.cells.size());
      p.cells.push_back(rows.cells[id]);
    }
  const std::size_t inside = p.cells.size();
  for (std::size_t k = 1; k < inside; ++k) {
    for (auto& [src, w] : p.cells[k].fanin) {
      std::size_t s0 = static_cast<std::size_t>(src);
      if (local[s0] == 0) {
        local[s0] = static_cast<int>(p.cells.size());
        agp_problem_cell pin;
        pin.name = rows.cells[s0].name;
        pin.flags = AGP_INPUT_PIN;
        p.cells.push_back(pin);
      }
      src = local[s0];
    }
    p.cells[k].global_out.clear();
  }
  // Fan-in lists of the pins added above stay empty (their sources are
  // elsewhere).
  for (std::size_t k = inside; k < p.cells.size(); ++k) p.cells[k].fanin.clear();
  agp_problem_limit l{1, s.columns, 1, {}};
  l.limits.hard_mcells = l.limits.mcells = s.cells;
  l.limits.inputs = s.lab_inputs;
  l.limits.clock = 2;
  l.limits.clear_aload = 2;
  l.limits.pterms = s.cells * 5;
  l.limits.bidir_source = l.limits.output_source = l.limits.oe_source = l.limits.ram_bits = l.limits.exp_chain = 1000;
  p.limits.push_back(l);
  return p;
}

// Rows, then each row's LABs, by one method.
placement place_design(const agp_problem& rows, const part_shape& s, method m) {
  placement pl;
  pl.row = m(rows, 1);
  pl.column.assign(rows.cells.size(), 0);
  for (int r = 1; r <= s.rows; ++r) {
    const agp_problem labs = row_labs(rows, pl.row, r, s);
    const std::vector<int> col = m(labs, static_cast<unsigned>(r));
    std::size_t k = 1;
    for (std::size_t id = 1; id < rows.cells.size(); ++id)
      if (pl.row[id] == r) pl.column[id] = col[k++];
  }
  return pl;
}

placement place_rows_only(const agp_problem& rows, method m) {
  placement pl;
  pl.row = m(rows, 1);
  pl.column.assign(rows.cells.size(), 0);
  return pl;
}

// Per benchmark ("BM_Design/agp"): the quality of its last run and, for
// agp, the inferior-move searches of that run.
struct kept_run {
  quality q;
  unsigned long long checksum = 0;  // of the placement, to compare builds
  agp_walk_counts walks{};
  double seconds = 0;
  std::vector<double> run_seconds, search_seconds;  // every run's, for medians
};

double median_of(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t m = v.size() / 2;
  return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2;
}
std::map<std::string, kept_run> kept;

int large_cells() {
  const char* cells = std::getenv("AGP_BENCH_CELLS");
  return cells != nullptr && std::atoi(cells) > 0 ? std::atoi(cells) : 50000;
}

template <class Fn>
void run(benchmark::State& state, const std::string& key, bool is_agp, Fn place) {
  agp_problem_prepare_process();
  placement pl;
  kept_run k;
  for (auto _ : state) {
    agp_walk_stats = agp_walk_counts{};
    agp_walk_stats.timed = is_agp;
    const auto start = std::chrono::steady_clock::now();
    pl = place();
    k.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    k.walks = agp_walk_stats;
    k.run_seconds.push_back(k.seconds);
    k.search_seconds.push_back(k.walks.seconds);
  }
  agp_walk_stats.timed = false;
  k.q = place.measure(pl);
  k.checksum = 1469598103934665603ULL;
  for (const std::vector<int>* v : {&pl.row, &pl.column})
    for (int x : *v) k.checksum = (k.checksum ^ static_cast<unsigned>(x)) * 1099511628211ULL;
  state.counters["cut_nets"] = static_cast<double>(k.q.cut_nets);
  state.counters["cut_weight"] = static_cast<double>(k.q.cut_weight);
  state.counters["wirelength"] = static_cast<double>(k.q.wirelength);
  kept_run& into = kept[key];
  k.run_seconds.insert(k.run_seconds.begin(), into.run_seconds.begin(), into.run_seconds.end());
  k.search_seconds.insert(k.search_seconds.begin(), into.search_seconds.begin(), into.search_seconds.end());
  into = k;
}

struct design_run {
  const agp_problem& rows;
  const part_shape& s;
  method m;
  placement operator()() const { return place_design(rows, s, m); }
  quality measure(const placement& pl) const { return ::measure(rows, pl); }
};

struct large_run {
  const agp_problem& rows;
  method m;
  placement operator()() const { return place_rows_only(rows, m); }
  quality measure(const placement& pl) const { return ::measure(rows, pl); }
};

const part_shape& the_part() {
  static const part_shape s = largest_loom_part();
  return s;
}

void BM_Design(benchmark::State& state, method m, const char* name) {
  static const agp_problem rows = design_rows(the_part());
  run(state, std::string("BM_Design/") + name, m == solve_agp, design_run{rows, the_part(), m});
}

void BM_Large(benchmark::State& state, method m, const char* name) {
  static const agp_problem rows = agp_problem_rows(large_cells(), 12, 23);
  run(state, std::string("BM_Large/") + name, m == solve_agp, large_run{rows, m});
}

// The same row problem at a fifth of the cells, for the growth of agp's
// time, of its search and of the rest against METIS's.
int growth_cells() { return std::max(1, large_cells() / 5); }

void BM_Growth(benchmark::State& state, method m, const char* name) {
  static const agp_problem rows = agp_problem_rows(growth_cells(), 12, 23);
  run(state, std::string("BM_Growth/") + name, m == solve_agp, large_run{rows, m});
}

// Repeated and interleaved: each of the three methods runs several times
// on the same problem, and the medians compare.  The large problem is the
// longest of agp's runs, so agp runs it once, beside METIS's three.
BENCHMARK_CAPTURE(BM_Design, agp, solve_agp, "agp")->UseRealTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Design, random, solve_random, "random")->UseRealTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Design, metis, solve_metis, "metis")->UseRealTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Large, agp, solve_agp, "agp")->UseRealTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Large, random, solve_random, "random")->UseRealTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Large, metis, solve_metis, "metis")->UseRealTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Growth, agp, solve_agp, "agp")->UseRealTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Growth, metis, solve_metis, "metis")->UseRealTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

double ratio(double num, double den) { return den > 0 ? num / den : -1; }

std::string count_text(long long n) { return std::to_string(n); }

void verdicts(const bench_verdict::MedianReporter& r, const std::string& bench, const std::string& problem) {
  const std::string agp = bench + "/agp", rnd = bench + "/random", metis = bench + "/metis";
  bench_verdict::print_kept(r, problem + ": agp's time beside METIS", agp, metis, 20.0);
  if (!kept.count(agp) || !kept.count(rnd) || !kept.count(metis)) {
    bench_verdict::print_not_measured(problem + ": agp's cut nets beside random", "a method did not run", 0.5);
    return;
  }
  const quality &a = kept[agp].q, &x = kept[rnd].q, &m = kept[metis].q;
  bench_verdict::print(problem + ": agp's cut nets beside random", count_text(a.cut_nets), count_text(x.cut_nets),
                       ratio(a.cut_nets, x.cut_nets), -1, 0.5);
  bench_verdict::print(problem + ": agp's wirelength beside random", count_text(a.wirelength),
                       count_text(x.wirelength), ratio(a.wirelength, x.wirelength), -1, 0.5);
  bench_verdict::print(problem + ": agp's cut nets beside METIS", count_text(a.cut_nets), count_text(m.cut_nets),
                       ratio(a.cut_nets, m.cut_nets), -1, 1.0);
  // The floor the partitioner's passes set: every move whose best free
  // cells the limits hold back searches the free heaps in pop order for the
  // first cell that may move, and moves keep coming back to the same cells
  // held back, so the search grows with the pair's size for every move.
  const kept_run& k = kept[agp];
  if (k.seconds > 0 && r.has(metis) && r.real(metis) > 0) {
    const double rest = k.seconds - k.walks.seconds;
    std::printf("%s: floor: in agp's last run %.2f s of its %.2f s (%.0f%%) is the search in pop order for a cell "
                "that may move, "
                "which every move whose best cells the limits hold back makes (%lld searches, %lld cells popped, "
                "%lld heaps not walked); agp beside it %.2f s, %.1fx METIS's %.3f s; placement checksum %016llx\n",
                problem.c_str(), k.walks.seconds, k.seconds, 100.0 * k.walks.seconds / k.seconds, k.walks.searches,
                k.walks.pops, k.walks.skipped, rest, rest / (r.real(metis) / 1000.0), r.real(metis) / 1000.0,
                k.checksum);
  }
}

// The floor the method sets, from the medians of every agp run: what its
// passes take with the search for a cell to move made free, and how the
// time, the search and the rest grow from a fifth of the cells to all.
void floor_lines(const bench_verdict::MedianReporter& r, const std::string& bench, const std::string& problem,
                 int cells) {
  const std::string agp = bench + "/agp", metis = bench + "/metis";
  const std::string small_agp = "BM_Growth/agp", small_metis = "BM_Growth/metis";
  if (!kept.count(agp) || !r.has(metis) || r.real(metis) <= 0 || !r.has(agp)) {
    std::printf("floor: %s: not measured (agp or METIS did not run)\n", problem.c_str());
    return;
  }
  struct split {
    double total = 0, search = 0, rest = 0, total_cpu = 0, search_cpu = 0, rest_cpu = 0, per_search = 0;
  };
  auto split_of = [&](const std::string& key) {
    split x;
    const kept_run& k = kept[key];
    x.total = median_of(k.run_seconds);
    x.search = median_of(k.search_seconds);
    x.rest = x.total - x.search;
    // The search's CPU is taken in the share of the wall time it has.
    x.total_cpu = r.cpu(key) / 1000.0;
    x.rest_cpu = x.total > 0 ? x.total_cpu * (x.rest / x.total) : 0;
    x.search_cpu = x.total_cpu - x.rest_cpu;
    x.per_search = k.walks.searches > 0 ? static_cast<double>(k.walks.pops) / k.walks.searches : 0;
    return x;
  };
  const split big = split_of(agp);
  const double m_wall = r.real(metis) / 1000.0, m_cpu = r.cpu(metis) / 1000.0;
  std::printf("floor: %s: agp's passes with a free search (its time less the search for a cell that may move, medians "
              "of %zu runs) %.2f s wall, %.2f s CPU = %.1fx / %.1fx METIS's %.3f s / %.3f s (agp %.1fx; the search "
              "%.2f s, %.0f%%, %.1f cells taken in pop order a search)\n",
              problem.c_str(), kept[agp].run_seconds.size(), big.rest, big.rest_cpu, big.rest / m_wall,
              m_cpu > 0 ? big.rest_cpu / m_cpu : -1, m_wall, m_cpu, big.total / m_wall,
              big.search, big.total > 0 ? 100.0 * big.search / big.total : 0, big.per_search);
  const int small_cells = growth_cells();
  if (!kept.count(small_agp) || !r.has(small_metis) || r.real(small_metis) <= 0 || small_cells >= cells) {
    std::printf("floor: %s: growth not measured (the problem at a fifth of the cells did not run)\n", problem.c_str());
    return;
  }
  const split small = split_of(small_agp);
  const double scale = std::log(static_cast<double>(cells) / small_cells);
  auto exponent = [&](double big_t, double small_t) {
    return big_t > 0 && small_t > 0 ? std::log(big_t / small_t) / scale : 0.0;
  };
  std::printf("floor: growth from %d to %d cells as n^x, wall / CPU: agp x=%.2f / %.2f (the search %.2f / %.2f, its "
              "passes outside the search %.2f / %.2f, cells taken a search %.2f), METIS x=%.2f / %.2f; at %d cells "
              "agp %.2f s / %.2f s, the free-search floor %.2f s / %.2f s = %.1fx / %.1fx METIS's %.3f s / %.3f s\n",
              small_cells, cells, exponent(big.total, small.total), exponent(big.total_cpu, small.total_cpu),
              exponent(big.search, small.search), exponent(big.search_cpu, small.search_cpu),
              exponent(big.rest, small.rest), exponent(big.rest_cpu, small.rest_cpu),
              exponent(big.per_search, small.per_search), exponent(r.real(metis), r.real(small_metis)),
              exponent(r.cpu(metis), r.cpu(small_metis)), small_cells, small.total, small.total_cpu, small.rest,
              small.rest_cpu, small.rest / (r.real(small_metis) / 1000.0),
              r.cpu(small_metis) > 0 ? small.rest_cpu / (r.cpu(small_metis) / 1000.0) : -1,
              r.real(small_metis) / 1000.0, r.cpu(small_metis) / 1000.0);
  std::printf("floor: why: each move takes the best-gain free cell the limits let move, so a pass makes a move per "
              "free cell and each move the limits hold back examines in pop order every cell ahead of the first "
              "that may move; the moves and the cells ahead both grow with the cells\n");
}

// What a user can ask of the partitioner: the fitter poses one problem per
// level of one chip, so no problem has more cells than the largest part.
// Beside agp's ratio to METIS on that part's design, the size of row problem
// up to which agp stays within the 20x target, its ratio taken to grow as a
// power of the cells from the problem at a fifth of the cells to the large.
void bound_line(const bench_verdict::MedianReporter& r, int cells) {
  const part_shape& s = the_part();
  const int part_cells = s.rows * s.columns * s.cells;
  auto ratio_of = [&](const std::string& bench) {
    return r.real(bench + "/metis") > 0 && r.has(bench + "/agp") ? r.real(bench + "/agp") / r.real(bench + "/metis")
                                                                 : 0.0;
  };
  const double design = ratio_of("BM_Design"), big = ratio_of("BM_Large"), small = ratio_of("BM_Growth");
  const int small_cells = growth_cells();
  if (design <= 0 || big <= 0 || small <= 0 || small_cells >= cells) {
    std::printf("bound: not measured (a run did not end)\n");
    return;
  }
  const double slope = std::log(big / small) / std::log(static_cast<double>(cells) / small_cells);
  std::printf("bound: the fitter asks the partitioner for one chip's cells at a time, at most %d on %s, the "
              "largest part, where agp is %.1fx METIS on its design; on the row problem agp's ratio to METIS "
              "grows as n^%.2f (%.1fx at %d cells, %.1fx at %d)",
              part_cells, s.name.c_str(), design, slope, small, small_cells, big, cells);
  // A ratio that grows reaches 20x at some size; one that does not grow
  // has no such bound.
  if (slope > 0)
    std::printf(", within 20x up to about %.0f cells\n", cells * std::pow(20.0 / big, 1.0 / slope));
  else
    std::printf(", not growing with the cells\n");
}

}  // namespace

int main(int argc, char** argv) {
  return bench_verdict::run_with_verdicts(&argc, argv, [](const bench_verdict::MedianReporter& r) {
    std::printf("\nagp against its baselines (medians; targets: cut and wirelength <= 0.5x random, cut <= 1x and "
                "time <= 20x METIS, the large problem's as the design's)\n");
    verdicts(r, "BM_Design", "design on " + the_part().name);
    const int cells = large_cells();
    const std::string large = cells == 50000 ? std::string("50,000-cell row problem")
                                             : std::to_string(cells) + "-cell row problem (smaller, asked by AGP_BENCH_CELLS)";
    verdicts(r, "BM_Large", large);
    floor_lines(r, "BM_Large", large, cells);
    bound_line(r, cells);
  });
}
