// The last resort of the 48-macrocell Barrow placer: where the grown
// placements and their swaps all fail the placement test, every cell is
// placed and then moved, or exchanged with a cell of another LAB, by
// simulated annealing on the sum of what the test counts against the
// placement: macrocells, pins, inputs and global cells over a LAB's
// figures, global cells over the part's, registers away from their clock's
// LAB and signals that leave a LAB without a global cell.  A dense design
// whose signals must cross LABs through few global cells has placements the
// greedy growth does not reach; the search finds them.  The random
// sequence is seeded the same for every compile, so a design is always
// placed alike.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cmpw/cmp.h"
#include "fitter/fit_anneal.h"
#include "fitter/fit_barrow_a_search.h"
#include "fitter/fit_internal.h"

namespace {

bool is_input_cell(const fit_cell* c) { return (c->rdfbits & RDFINP) && c->dual == nullptr; }

// The placed cells that c feeds in other LABs than its own.
int readers_outside(const fit_cell* c) {
  int n = 0;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) n += (*o)->lab != 0 && (*o)->lab != c->lab;
  return n;
}

bool leaves_lab(const fit_cell* c) { return readers_outside(c) > 0; }

// What the placement test counts against the placement now (0: none of it).
int placement_cost() {
  const ddf_hdr& h = fit_hdr();
  fit_barrow_a_mark_globals();
  int cost = std::max(LABInfo[1].inputs - static_cast<int>(h.TotalDINum), 0);
  for (int n = h.LABNum; n >= 2; --n) cost += fit_barrow_a_lab_excess(&LABInfo[n]);
  cost += fit_barrow_a_globals_over();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p) {
    const fit_cell* c = *p;
    if ((c->rdfbits & RDFSYN) && LABInfo[c->lab].sclock != c->sclock_index) cost += 2;
    if (!c->is_global) continue;
    // Global cells that the part cannot make global where its interconnect
    // takes a global cell from its pin: a dual I/O register read outside
    // its LAB, an output whose enable is logic.  Each costs one more for
    // every reader outside its LAB, so that the search draws the readers in
    // one by one.
    if (fit_barrow_a_dual_register_keeps_local(c) && leaves_lab(c)) cost += 1 + readers_outside(c);
    if (fit_barrow_a_enable_keeps_local(c)) cost += 1 + std::max(readers_outside(c), 1);
  }
  return cost + 2 * fit_barrow_a_count_illegal_connects();
}

bool may_move(const fit_cell* c) {
  return c->lab != 0 && c->userlab == 0 && c->pin == 0 && !(c->rdfbits & RDFCLK) && (c->clique == nullptr || c->clique == c);
}

// The LABs a cell may take: an input a dedicated input too, a synchronous
// register only the LABs of its clock.
std::vector<int> labs_for(const fit_cell* c) {
  std::vector<int> labs;
  for (int n = is_input_cell(c) ? 1 : 2; n <= fit_hdr().LABNum; ++n) {
    if (n >= 2 && (c->rdfbits & RDFSYN) && LABInfo[n].sclock != c->sclock_index) continue;
    labs.push_back(n);
  }
  return labs;
}

}  // namespace

int fit_barrow_a_anneal(int effort, int* left) {
  fit_barrow_a_place_all_cells();
  std::vector<fit_cell*> movable;
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (may_move(*p)) {
      const std::vector<int> labs = labs_for(*p);
      if (labs.size() > 1 || (labs.size() == 1 && labs[0] != (*p)->lab)) movable.push_back(*p);
    }
  if (movable.empty()) {
    const int r = fit_barrow_a_check_placement();
    if (left != nullptr) *left = r == FIT_GOOD ? 0 : std::max(placement_cost(), 1);
    return r;
  }
  std::mt19937 rng(20261231u);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  int cost = placement_cost();
  const long moves = 4000L * std::max(effort, 1) * static_cast<long>(movable.size());
  double temperature = 2.0;
  const double cooling = std::pow(0.02 / temperature, 1.0 / static_cast<double>(moves));
  for (long k = 0; k < moves && cost > 0 && !fit_stop_and_gen_rpt; ++k, temperature *= cooling) {
    if ((k & 1023) == 0) mdp_AdvanceClock();
    fit_cell* a = movable[pick(movable.size())];
    const std::vector<int> labs = labs_for(a);
    const int from = a->lab, to = labs[pick(labs.size())];
    if (to == from) continue;
    // Half the moves exchange a with a cell of the other LAB that may take a's.
    fit_cell* b = nullptr;
    if (rng() & 1) {
      std::vector<fit_cell*> there;
      for (fit_cell* c : movable)
        if (c->lab == to) {
          const std::vector<int> its = labs_for(c);
          if (std::find(its.begin(), its.end(), from) != its.end()) there.push_back(c);
        }
      if (!there.empty()) b = there[pick(there.size())];
    }
    fit_anneal_exchange(a, b, to, &cost, temperature, rng, placement_cost);
  }
  fit_barrow_a_mark_globals();
  if (fit_print_barrow_a_dump) fit_vdebug("Annealing: %zu cells moved, %d left against the placement test\n", movable.size(), cost);
  const int r = cost == 0 ? fit_barrow_a_check_placement() : FIT_BAD;
  if (left != nullptr) *left = r == FIT_GOOD ? 0 : std::max(cost, 1);
  return r;
}

// --- The model search ----------------------------------------------------------------------------------

namespace {

// Whether the part can make c's macrocell global: not an output whose
// enable is logic, nor a dual I/O register, where its interconnect takes a
// global cell from its pin.
bool can_be_global(const fit_cell* c) {
  if (fit_barrow_a_dual_register_keeps_local(c)) return false;
  return !(fit_is_pin_cell(c) && fit_barrow_a_enable_keeps_local(c));
}

// Fan-outs clocked by two secondary clocks lie in two LABs: the cell is global.
bool clocks_split(const fit_cell* c) {
  int s = (c->rdfbits & RDFSYN) ? c->sclock_index : -1;
  for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
    if (!((*o)->rdfbits & RDFSYN)) continue;
    if (s == -1)
      s = (*o)->sclock_index;
    else if ((*o)->sclock_index != s)
      return true;
  }
  return false;
}

// The model of the placed cells (model LAB = the fitter's LAB - 1), cells
// that may not move kept where they are; clock cells are left out.
struct built {
  fit_bw::model m;
  std::vector<fit_cell*> cells;
  std::vector<int> lab_of;
};

built build_model() {
  const ddf_hdr& h = fit_hdr();
  built b;
  b.m.logic_labs = h.LABNum - 1;
  b.m.dedicated = h.TotalDINum;
  b.m.positions = h.MaxMC;
  b.m.globals = h.LABGlobalNum;
  b.m.lab_inputs = h.MaxLABIn;
  b.m.inputs_share = fit_barrow_a_inputs_share_macrocells();
  b.m.buried_share = fit_barrow_a_buried_cells_share_pins();
  for (fit_cell** p = Single_Cell_List; *p != nullptr; ++p)
    if (!((*p)->rdfbits & RDFCLK) && (*p)->lab != 0) {
      (*p)->mark = static_cast<int>(b.cells.size());
      b.cells.push_back(*p);
    } else {
      (*p)->mark = -1;
    }
  for (fit_cell* c : b.cells) {
    fit_bw::cell k;
    if (may_move(c)) {
      for (int n : labs_for(c)) k.labs.push_back(n - 1);
    } else {
      k.labs.push_back(c->lab - 1);
    }
    k.positions = c->mcells_needed + (is_input_cell(c) ? c->inputs_needed : 0);
    k.input = is_input_cell(c) && c->inputs_needed > 0;
    k.buried = !fit_is_pin_cell(c) && c->mcells_needed > 0;
    k.always_global = ((c->rdfbits & RDFINP) && c->dual != nullptr) || clocks_split(c);
    k.never_global = !can_be_global(c);
    k.local_line = fit_feeds_own_lab_locally(c);
    for (fit_cell** o = c->olist; o != nullptr && *o != nullptr; ++o) {
      if (*o == c) k.reads_itself = true;
      else if ((*o)->mark >= 0) k.readers.push_back((*o)->mark);
    }
    b.m.cells.push_back(std::move(k));
    b.lab_of.push_back(c->lab - 1);
  }
  // A bidirectional pin and its macrocell take one position, and the
  // fitter's records move them together.
  for (std::size_t k = 0; k < b.cells.size(); ++k) {
    const fit_cell* d = b.cells[k]->dual;
    if (d != nullptr && d->mark >= 0 && static_cast<std::size_t>(d->mark) != k) b.m.cells[k].tied = d->mark;
  }
  // The dedicated inputs the clocks take (once for each LAB they clock) are
  // no model cell's.
  int in_model = 0;
  for (const fit_cell* c : b.cells) in_model += c->lab == 1 ? c->inputs_needed : 0;
  b.m.dedicated = std::max(h.TotalDINum - (LABInfo[1].inputs - in_model), 0);
  return b;
}

}  // namespace

int fit_barrow_a_model_place(long moves, int* left_out) {
  fit_barrow_a_place_all_cells();
  built b = build_model();
  const int left = fit_bw::model_search(b.m, b.lab_of, moves, 4, 20261231u);
  if (left_out != nullptr) *left_out = left;
  if (fit_print_barrow_a_dump) fit_vdebug("Model search: %zu cells, %d left\n", b.cells.size(), left);
  if (left != 0) return FIT_BAD;
  std::vector<int> was;
  for (std::size_t k = 0; k < b.cells.size(); ++k) {
    was.push_back(b.cells[k]->lab);
    if (b.cells[k]->lab != b.lab_of[k] + 1) fit_move_unit(b.cells[k], b.lab_of[k] + 1);
  }
  fit_barrow_a_mark_globals();
  if (fit_barrow_a_check_placement() == FIT_GOOD) return FIT_GOOD;
  // The part holds less than the model says (a fixture without global
  // positions): the cells go back, so that the annealing starts where it
  // would have.
  for (std::size_t k = 0; k < b.cells.size(); ++k)
    if (b.cells[k]->lab != was[k]) fit_move_unit(b.cells[k], was[k]);
  fit_barrow_a_mark_globals();
  return FIT_BAD;
}
