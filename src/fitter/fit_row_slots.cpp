// Row pins the user fixed that share a row line.  A Loom row pin enters
// every row of its window over its slot's through line, and the pins of
// that slot in the other rows drive the same line, so a row can read only
// one of them.  The row partition counts cells, not lines: left to itself
// it puts readers of two such pins into one row, and the router then
// finds the line taken.  The plan here gives each shared line of each row
// to one of its pins, the partition runs again with every reader kept to
// the rows whose lines carry all its fixed pins, and where that run fails
// the first partition stands as it was.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "fitter/fit_bme_walk.h"
#include "mux/mux.h"

namespace w = fit_bme_walk;

namespace {

// A unit no row can take, or a fixed unit outside the rows it may take.
constexpr long long kUnserved = 1LL << 40;
// A macrocell more than the rows a set of units is kept to can hold.
constexpr long long kOverRoom = 1LL << 20;
// The rows up to which every set of rows is checked for room (beyond it
// each row alone and all rows together).
constexpr int kRowsOfEverySet = 6;
constexpr int kRestarts = 64;

class planner {
 public:
  explicit planner(const fit_bme_slot_problem& problem) : p_(problem) {
    const std::size_t pins = p_.lines.size();
    contest_of_.assign(pins, std::vector<int>(static_cast<std::size_t>(p_.rows) + 1, -1));
    for (int r = 1; r <= p_.rows; ++r) {
      std::map<int, std::vector<int>> by_line;
      for (std::size_t k = 0; k < pins; ++k)
        if (line(static_cast<int>(k), r) > 0) by_line[line(static_cast<int>(k), r)].push_back(static_cast<int>(k));
      for (const auto& [id, list] : by_line) {
        if (list.size() < 2) continue;
        for (const int k : list) contest_of_[static_cast<std::size_t>(k)][static_cast<std::size_t>(r)] = static_cast<int>(contests_.size());
        contests_.push_back(list);
      }
    }
    owner_.assign(contests_.size(), 0);
  }

  std::vector<std::vector<char>> plan() {
    if (contests_.empty() || fixed_readers_meet()) return {};
    start_from_rows();
    long long best = climb();
    std::vector<int> best_owner = owner_;
    std::uint32_t seed = 0x2545F491u;
    for (int k = 0; k < kRestarts && best >= kOverRoom; ++k) {
      for (std::size_t c = 0; c < contests_.size(); ++c) {
        seed = seed * 1103515245u + 12345u;
        owner_[c] = static_cast<int>((seed >> 16) % contests_[c].size());
      }
      const long long v = climb();
      if (v < best) {
        best = v;
        best_owner = owner_;
      }
    }
    owner_ = best_owner;
    std::vector<std::vector<char>> out(p_.units.size());
    for (std::size_t u = 0; u < p_.units.size(); ++u) {
      const fit_bme_slot_problem::unit& x = p_.units[u];
      const std::uint32_t m = rows_of(x);
      if (x.fixed && (m >> x.row & 1u) == 0) return {};
      if (m == 0) continue;
      out[u].assign(static_cast<std::size_t>(p_.rows) + 1, 0);
      for (int r = 1; r <= p_.rows; ++r) out[u][static_cast<std::size_t>(r)] = static_cast<char>(m >> r & 1u);
    }
    return out;
  }

 private:
  int line(int pin, int r) const {
    return p_.lines[static_cast<std::size_t>(pin)][static_cast<std::size_t>(r)];
  }
  // Whether row r's line carries the pin under the current owners.
  bool carries(int pin, int r) const {
    if (line(pin, r) == 0) return false;
    const int c = contest_of_[static_cast<std::size_t>(pin)][static_cast<std::size_t>(r)];
    return c < 0 || contests_[static_cast<std::size_t>(c)][static_cast<std::size_t>(owner_[static_cast<std::size_t>(c)])] == pin;
  }
  // The rows (bit r) whose lines carry every pin the unit reads.
  std::uint32_t rows_of(const fit_bme_slot_problem::unit& u) const {
    std::uint32_t m = 0;
    for (int r = 1; r <= p_.rows; ++r)
      if (std::all_of(u.pins.begin(), u.pins.end(), [&](int k) { return carries(k, r); })) m |= 1u << r;
    return m;
  }
  // Each contested line goes to the pin whose readers hold the most of
  // that row now (the fixed ones before all).
  void start_from_rows() {
    for (std::size_t c = 0; c < contests_.size(); ++c) {
      const std::vector<int>& pins = contests_[c];
      long long most = -1;
      for (std::size_t i = 0; i < pins.size(); ++i) {
        const int r = row_of_contest(c);
        long long weight = 0;
        for (const fit_bme_slot_problem::unit& u : p_.units)
          if (u.row == r && std::find(u.pins.begin(), u.pins.end(), pins[i]) != u.pins.end())
            weight += u.fixed ? kOverRoom : u.demand;
        if (weight > most) {
          most = weight;
          owner_[c] = static_cast<int>(i);
        }
      }
    }
  }
  // Whether fixed readers of two pins of one line hold one row: no plan
  // keeps both, so none is looked for.
  bool fixed_readers_meet() const {
    for (std::size_t c = 0; c < contests_.size(); ++c) {
      const int r = row_of_contest(c);
      int read = -1;
      for (const fit_bme_slot_problem::unit& u : p_.units) {
        if (!u.fixed || u.row != r) continue;
        for (const int k : u.pins) {
          if (std::find(contests_[c].begin(), contests_[c].end(), k) == contests_[c].end()) continue;
          if (read >= 0 && read != k) return true;
          read = k;
        }
      }
    }
    return false;
  }
  int row_of_contest(std::size_t c) const {
    const int pin = contests_[c].front();
    for (int r = 1; r <= p_.rows; ++r)
      if (contest_of_[static_cast<std::size_t>(pin)][static_cast<std::size_t>(r)] == static_cast<int>(c)) return r;
    return 0;
  }
  // Macrocells that leave their rows, plus what cannot be served.
  long long cost() const {
    long long v = 0;
    std::map<std::uint32_t, long long> by_rows;
    for (const fit_bme_slot_problem::unit& u : p_.units) {
      std::uint32_t m = rows_of(u);
      const bool in_row = u.row > 0 && (m >> u.row & 1u) != 0;
      if (u.fixed) {
        if (!in_row) v += kUnserved;
        m = 1u << u.row;
      } else if (m == 0) {
        v += kUnserved;
        continue;
      } else if (!in_row) {
        v += u.demand;
      }
      by_rows[m] += u.demand;
    }
    const std::uint32_t all = ((1u << p_.rows) - 1u) << 1;
    auto over = [&](std::uint32_t set) {
      long long need = 0, room = 0;
      for (const auto& [m, d] : by_rows)
        if ((m & ~set) == 0) need += d;
      for (int r = 1; r <= p_.rows; ++r)
        if (set >> r & 1u) room += p_.room[static_cast<std::size_t>(r)];
      return std::max(0LL, need - room);
    };
    if (p_.rows <= kRowsOfEverySet) {
      for (std::uint32_t set = 2; set <= all; set += 2)
        if ((set & ~all) == 0) v += kOverRoom * over(set);
    } else {
      for (int r = 1; r <= p_.rows; ++r) v += kOverRoom * over(1u << r);
      v += kOverRoom * over(all);
    }
    return v;
  }
  // Gives a line to another pin while that lowers the cost, the change
  // that lowers it most first.
  long long climb() {
    long long best = cost();
    for (int step = 0; step < 1000; ++step) {
      std::size_t at = contests_.size();
      int to = 0;
      for (std::size_t c = 0; c < contests_.size(); ++c) {
        const int old = owner_[c];
        for (int k = 0; k < static_cast<int>(contests_[c].size()); ++k) {
          if (k == old) continue;
          owner_[c] = k;
          const long long v = cost();
          if (v < best) {
            best = v;
            at = c;
            to = k;
          }
        }
        owner_[c] = old;
      }
      if (at == contests_.size()) break;
      owner_[at] = to;
    }
    return best;
  }

  const fit_bme_slot_problem& p_;
  std::vector<std::vector<int>> contests_;     // each row's lines that two or more pins share: their pins
  std::vector<std::vector<int>> contest_of_;  // [pin][row]: the contest of the pin's line there, -1 none
  std::vector<int> owner_;                    // per contest: the index of the pin it carries
};

// The legal-chip tables the plan gave the row instance's cells; they live
// as long as the instance, or until a new plan replaces them.
std::deque<std::vector<int>> plan_tables;
std::vector<agp_cell*> planned_cells;

void drop_plan(bool instance_alive) {
  if (instance_alive)
    for (agp_cell* a : planned_cells) a->legal_chip = nullptr;
  planned_cells.clear();
  plan_tables.clear();
}

// The virtual row of the router's 0-based row; 0 none.
int virtual_row(int router_row) {
  for (int v = 1; v <= fit_bme_rows(); ++v)
    if (fit_bme_row_rec(v)->phys == router_row + 1) return v;
  return 0;
}

// The router's record of each bonded row pin.
std::map<int, const mux_old_io*> row_ios() {
  std::map<int, const mux_old_io*> out;
  const mux_maf_device_data* d = mux_get_maf_device_data_ptrs();
  if (d == nullptr || d->header == nullptr || d->hios == nullptr) return out;
  for (int r = 0; r < d->header->rows && r < MUX_OLD_MAX_ROWS; ++r) {
    if (d->hios[r] == nullptr) continue;
    for (int i = 0; i < d->header->hio_per_row; ++i) {
      const mux_old_io* io = d->hios[r][i];
      if (io != nullptr && io->vpin > 0) out[io->vpin] = io;
    }
  }
  return out;
}

// The row cells of the partition that stand for a reader: itself, or the
// owners of a paired cell.
template <class F>
void row_cells_of(fit_cell* d, F&& f) {
  auto one = [&](fit_cell* c) {
    if (c == nullptr || c->bme == nullptr || fit_bme_is_paired(c) || w::is_periphery(c)) return;
    if (agp_cell* a = c->bme->agp_row_cell; a != nullptr) f(a);
  };
  if (fit_bme_is_paired(d)) {
    one(d->carry_partner);
    one(d->packed_dual);
  } else {
    one(d);
  }
}

}  // namespace

std::vector<std::vector<char>> fit_bme_plan_slot_rows(const fit_bme_slot_problem& problem) {
  if (problem.rows < 1 || problem.rows > 30 || problem.room.size() <= static_cast<std::size_t>(problem.rows)) return {};
  for (const std::vector<int>& l : problem.lines)
    if (l.size() <= static_cast<std::size_t>(problem.rows)) return {};
  for (const fit_bme_slot_problem::unit& u : problem.units)
    if (u.row < 0 || u.row > problem.rows || (u.fixed && u.row == 0)) return {};
  return planner(problem).plan();
}

std::vector<agp_slot_limits> fit_bme_chip_limits(const agp_instance* instance) {
  std::vector<agp_slot_limits> out;
  if (instance == nullptr) return out;
  for (int c = 0; c <= instance->nchips; ++c)
    for (int s = 0; s <= instance->nslots; ++s) out.push_back(instance->chips[c]->limits[s]);
  return out;
}

void fit_bme_clear_slot_plan() { drop_plan(false); }

void fit_bme_keep_slot_readers_apart(agp_instance* inst, const std::vector<agp_slot_limits>* initial) {
  if (inst == nullptr || inst->nchips < 2) return;
  const int rows = std::min(fit_bme_rows(), inst->nchips);
  const std::map<int, const mux_old_io*> ios = row_ios();
  if (ios.empty()) return;
  // The fixed row pins with readers in the rows, and the lines they enter each row over.
  struct pin_lines {
    fit_cell* cell;
    std::vector<const mux_old_row_line*> line;  // per row; null: none
    std::vector<int> count;                      // per row: the lines into it
  };
  std::vector<pin_lines> pins;
  w::cells([&](fit_cell* c) {
    if (!w::is_periphery(c) || c->userpin == 0 || c->pin <= 0 || c->olist == nullptr || c->olist[0] == nullptr) return;
    const auto it = ios.find(c->pin);
    if (it == ios.end()) return;
    const mux_old_io* io = it->second;
    // A pin that drives a column line as well has other ways into the rows.
    if (std::any_of(std::begin(io->gv), std::end(io->gv), [](const mux_old_gv* g) { return g != nullptr; })) return;
    pin_lines p{c, std::vector<const mux_old_row_line*>(static_cast<std::size_t>(rows) + 1, nullptr),
                std::vector<int>(static_cast<std::size_t>(rows) + 1, 0)};
    for (const mux_old_row_line* l : io->gh) {
      if (l == nullptr) continue;
      const int r = virtual_row(l->row);
      if (r < 1 || r > rows) continue;
      p.line[static_cast<std::size_t>(r)] = l;
      ++p.count[static_cast<std::size_t>(r)];
    }
    pins.push_back(std::move(p));
  });
  // Only the pins that share a line with another of them take part.
  std::map<const mux_old_row_line*, int> sharing;
  for (const pin_lines& p : pins)
    for (int r = 1; r <= rows; ++r)
      if (p.count[static_cast<std::size_t>(r)] == 1) ++sharing[p.line[static_cast<std::size_t>(r)]];
  fit_bme_slot_problem problem;
  problem.rows = rows;
  std::vector<fit_cell*> pin_cells;
  std::map<const mux_old_row_line*, int> ids;
  for (const pin_lines& p : pins) {
    bool shares = false;
    for (int r = 1; r <= rows; ++r)
      shares = shares || (p.count[static_cast<std::size_t>(r)] == 1 && sharing[p.line[static_cast<std::size_t>(r)]] > 1);
    if (!shares) continue;
    std::vector<int> l(static_cast<std::size_t>(rows) + 1, 0);
    for (int r = 1; r <= rows; ++r) {
      const int n = p.count[static_cast<std::size_t>(r)];
      if (n > 1) {
        l[static_cast<std::size_t>(r)] = -1;
      } else if (n == 1) {
        const auto [at, added] = ids.emplace(p.line[static_cast<std::size_t>(r)], static_cast<int>(ids.size()) + 1);
        l[static_cast<std::size_t>(r)] = at->second;
      }
    }
    problem.lines.push_back(std::move(l));
    pin_cells.push_back(p.cell);
  }
  if (pin_cells.empty()) return;
  // The readers, a partition clique as one unit.
  std::map<const void*, int> unit_of;
  std::vector<std::vector<agp_cell*>> unit_cells;
  for (std::size_t k = 0; k < pin_cells.size(); ++k)
    for (fit_cell** o = pin_cells[k]->olist; o != nullptr && *o != nullptr; ++o)
      row_cells_of(*o, [&](agp_cell* a) {
        if (a->chip == nullptr || a->chip->id < 1 || a->chip->id > rows) return;
        const void* key = a->clique != nullptr ? static_cast<const void*>(a->clique) : a;
        auto [at, added] = unit_of.emplace(key, static_cast<int>(problem.units.size()));
        if (added) {
          fit_bme_slot_problem::unit u;
          u.row = a->chip->id;
          if (a->clique != nullptr)
            unit_cells.emplace_back(a->clique->members.cells,
                                    a->clique->members.cells + a->clique->members.count);
          else
            unit_cells.push_back({a});
          u.demand = 0;
          for (const agp_cell* m : unit_cells.back()) u.demand += m->size.mcells;
          u.fixed = std::any_of(unit_cells.back().begin(), unit_cells.back().end(), agp_cell_is_fixed);
          problem.units.push_back(u);
        }
        std::vector<int>& read = problem.units[static_cast<std::size_t>(at->second)].pins;
        if (std::find(read.begin(), read.end(), static_cast<int>(k)) == read.end())
          read.push_back(static_cast<int>(k));
      });
  if (problem.units.empty()) return;
  // Room: what each row holds, less the fixed cells that read none of the pins.
  problem.room.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (int r = 1; r <= rows; ++r)
    problem.room[static_cast<std::size_t>(r)] = inst->chips[r]->limits[1].hard_mcells;
  std::vector<char> in_unit(static_cast<std::size_t>(inst->ncells) + 1, 0);
  for (const std::vector<agp_cell*>& list : unit_cells)
    for (const agp_cell* a : list)
      if (a->id >= 0 && a->id <= inst->ncells) in_unit[static_cast<std::size_t>(a->id)] = 1;
  for (int k = 1; k <= inst->ncells; ++k) {
    const agp_cell* a = inst->cells[k];
    if (in_unit[static_cast<std::size_t>(k)] || !agp_cell_is_fixed(a) || a->chip == nullptr ||
        a->chip->id < 1 || a->chip->id > rows)
      continue;
    problem.room[static_cast<std::size_t>(a->chip->id)] -= a->size.mcells;
  }
  const std::vector<std::vector<char>> plan = fit_bme_plan_slot_rows(problem);
  if (plan.empty()) return;
  std::vector<std::size_t> leaving;
  for (std::size_t u = 0; u < plan.size(); ++u)
    if (!problem.units[u].fixed && !plan[u].empty() &&
        plan[u][static_cast<std::size_t>(problem.units[u].row)] == 0)
      leaving.push_back(u);
  // A partition that already keeps the readers apart stands as it is.
  if (leaving.empty()) return;

  // What the first partition left, for the way back.
  std::vector<agp_chip*> cell_chips(static_cast<std::size_t>(inst->ncells) + 1, nullptr);
  std::vector<agp_chip*> clique_chips(static_cast<std::size_t>(inst->ncliques) + 1, nullptr);
  for (int k = 1; k <= inst->ncells; ++k) cell_chips[static_cast<std::size_t>(k)] = inst->cells[k]->chip;
  for (int q = 1; q <= inst->ncliques; ++q) clique_chips[static_cast<std::size_t>(q)] = inst->cliques[q]->chip;
  const std::vector<agp_slot_limits> limits = fit_bme_chip_limits(inst);
  const agp_partition_options options = inst->options;
  auto set_limits = [&](const std::vector<agp_slot_limits>& from) {
    std::size_t i = 0;
    for (int c = 0; c <= inst->nchips; ++c)
      for (int s = 0; s <= inst->nslots && i < from.size(); ++s) inst->chips[c]->limits[s] = from[i++];
  };

  drop_plan(true);
  for (std::size_t u = 0; u < plan.size(); ++u) {
    const fit_bme_slot_problem::unit& x = problem.units[u];
    if (x.fixed || plan[u].empty()) continue;
    bool every_row = true;
    for (int r = 1; r <= rows; ++r) every_row = every_row && plan[u][static_cast<std::size_t>(r)] != 0;
    if (every_row) continue;
    std::vector<int>& t = plan_tables.emplace_back(static_cast<std::size_t>(inst->nchips) + 1, 0);
    for (int r = 1; r <= rows; ++r) t[static_cast<std::size_t>(r)] = plan[u][static_cast<std::size_t>(r)];
    for (agp_cell* a : unit_cells[u]) {
      a->legal_chip = t.data();
      planned_cells.push_back(a);
    }
  }
  auto take_out = [](agp_cell* a) {
    a->chip = nullptr;
    if (a->clique != nullptr) a->clique->chip = nullptr;
  };
  auto back = [&] {
    for (int k = 1; k <= inst->ncells; ++k) inst->cells[k]->chip = cell_chips[static_cast<std::size_t>(k)];
    for (int q = 1; q <= inst->ncliques; ++q) inst->cliques[q]->chip = clique_chips[static_cast<std::size_t>(q)];
  };
  // The run again reports nothing of its own: where it fails, the first
  // partition's outcome is the one that counts.
  const agp_error_callback report = inst->report_error;
  auto run = [&](bool widest) {
    set_limits(initial != nullptr && initial->size() == limits.size() ? *initial : limits);
    if (widest)
      for (int r = 1; r <= rows; ++r) {
        agp_slot_limits& l = inst->chips[r]->limits[1];
        for (int agp_slot_limits::*k : {&agp_slot_limits::clock, &agp_slot_limits::aload, &agp_slot_limits::clear_aload,
                                        &agp_slot_limits::ce, &agp_slot_limits::expanders})
          if (l.*k >= 0) l.*k = std::max(l.*k, fit_max_secondary_per_row.*k);
      }
    inst->options = options;
    inst->report_error = nullptr;
    const int ok = agp_assign_all_cells(inst, nullptr);
    inst->report_error = report;
    return ok == 1;
  };
  // First only the readers that leave their rows are placed again; where
  // that finds no room (the rows' other limits, a clear or clock too many,
  // stand in the way), every cell that is not fixed, and at last with the
  // rows' secondary signals allowed up to what their LABs hold.
  int cells_out = 0;
  for (const std::size_t u : leaving) {
    for (agp_cell* a : unit_cells[u]) take_out(a);
    cells_out += problem.units[u].demand;
  }
  if (run(false)) {
    fit_vdebug("Rows: %d macrocells of readers of fixed row pins that share a row line moved to rows whose line is theirs",
               cells_out);
    return;
  }
  for (const bool widest : {false, true}) {
    back();
    for (int k = 1; k <= inst->ncells; ++k) {
      agp_cell* a = inst->cells[k];
      if (a->chip != nullptr && a->chip->id >= 1 && !agp_cell_is_fixed(a)) take_out(a);
    }
    if (run(widest)) {
      fit_vdebug("Rows: the cells partitioned again with the readers of fixed row pins that share a row line apart%s",
                 widest ? ", the rows' secondary signals up to what their LABs hold" : "");
      return;
    }
  }
  drop_plan(true);
  back();
  set_limits(limits);
  inst->options = options;
  agp_cells_fit_in_limits(inst);  // counts the chips' members again
  fit_vdebug("Rows: the readers of fixed row pins that share a row line found no rows apart; the partition stands");
}
