// Gain-driven bipartition passes: for every pair of chips of which one
// changed, the members are loaded into the bipartition record and one free
// cell at a time (the best gain vector whose move keeps both sides legal)
// moves to the other side and is locked there; the moves behind the best
// cost are undone, the moved cells freed again, and an improved pair is
// written back into its chips.

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <vector>

#include "agp/agp_internal.h"

agp_walk_counts agp_walk_stats{};

// A pass on a large problem stops after a fixed number of moves.  A pass
// moves every free cell once and keeps the best prefix; on a problem many
// times larger than any part's (the largest part has 1,536 logic cells, and
// a chip's problem holds at most its cells and pins) the kept prefix is a
// small part of the pass, while the later moves, made when the limits hold
// back the best cells, each search the free heaps for a cell that may move:
// the passes grew with the square of the cells.  Bounded, a pass's time
// grows with the pair's cells only through its set-up and searches, and the
// passes that follow pick up what one pass leaves.  Problems of parts' size
// keep their whole passes, so their partitions are the same.
int agp_large_problem_cells = 8192;
long long agp_large_pass_moves = 300;

namespace {

constexpr std::uint32_t kStateBit[4] = {AGP_FREE_A, AGP_LOCKED_A, AGP_FREE_B, AGP_LOCKED_B};
constexpr int kHeapOfState[4] = {AGP_HEAP_FREE_A, AGP_HEAP_LOCKED_A, AGP_HEAP_FREE_B, AGP_HEAP_LOCKED_B};
constexpr int kLocked = 9999;
constexpr int kListRoom = 100;

agp_partition agp_module_partition;

bool is_free_state(int state) { return state == AGP_STATE_FREE_A || state == AGP_STATE_FREE_B; }
bool is_free(const agp_cell* c) { return (c->flags & (AGP_FREE_A | AGP_FREE_B)) != 0; }
int side_of(const agp_cell* c) { return (c->flags & (AGP_FREE_A | AGP_LOCKED_A)) ? 0 : 1; }

bool same_clique(const agp_cell* a, const agp_cell* b) { return a == b || (a->clique != nullptr && a->clique == b->clique); }

void add_gain(agp_cell* cell, int k, long long w) {
  if (k >= 0 && k < agp_max_gain) cell->gain[k] += w;
}

// A side has room when one more macrocell fits some slot.
bool side_has_room(const agp_side& side) {
  agp_size probe{};
  probe.mcells = 1;
  for (int s = 1; s <= agp_cur()->nslots; ++s)
    if (agp_size_would_be_legal(&side.used[s], &probe, &side.limits[s])) return true;
  return false;
}

struct candidate_list {
  agp_cell* cells[kListRoom];
  int count = 0;
  void add(agp_cell* c) {
    if (count < kListRoom) cells[count++] = c;
  }
  agp_cell* choose() { return count == 1 ? cells[0] : cells[agp_rand(count)]; }
};

void walk_ties(agp_partition* p, agp_heap* heap, agp_cell* cell, int to_side, candidate_list& list) {
  const int k_max = agp_cur()->options.max_move_candidate;
  for (int k = 0; k < k_max && cell != nullptr; ++k) {
    if (agp_partition_would_be_legal(cell, to_side, p)) list.add(cell);
    cell = agp_heap_top_next(heap, cell);
  }
}

bool legal_in_search(const agp_cell* cell, int to_side, agp_partition* p);

// Pops in order from a copy of the free heap, or from the heap itself
// through a journal that puts it back.  A walk through the journal leaves
// the cells' positions as they were, so a cell ahead of the scan's first
// legal cell in the heap's order, which the scan found held back, is not
// checked again.
struct pop_walk {
  agp_heap* copy = nullptr;
  agp_heap_journal* journal = nullptr;
  int number = 0;
  int first_legal = -1;  // position of the scan's first legal cell, or -1
  void start(agp_heap* heap, int scanned_first_legal) {
    if (agp_speedups & AGP_FAST_INFERIOR_WALK) {
      journal = agp_heap_journal_start(heap);
      number = heap->number;
      first_legal = scanned_first_legal;
    } else {
      copy = agp_heap_copy(heap);
    }
  }
  bool legal(const agp_cell* cell, int to_side, agp_partition* p) const {
    if (first_legal > 0) {
      const int pos = cell->heap_index[number];
      if (pos < first_legal) return false;
      if (pos == first_legal) return true;
    }
    return legal_in_search(cell, to_side, p);
  }
  bool active() const { return copy != nullptr || journal != nullptr; }
  agp_cell* pop() {
    agp_walk_stats.pops += 1;
    if (journal != nullptr) return agp_heap_journal_pop(journal);
    return copy != nullptr ? agp_heap_pop(copy) : nullptr;
  }
  void finish() {
    if (journal != nullptr) agp_heap_journal_restore(journal);
    agp_heap_free(&copy);
    journal = nullptr;
  }
};

// The secondary-signal check of a move depends only on the target side and
// on the moving cell's slot and signal ids, and a search for a cell to move
// changes no side: within one search the check of a single cell is made
// once per signature and side.  Cliques and cells without signals are
// checked as they are.
struct signature_memo {
  std::vector<int> of_cell;           // per cell id: signature, 0 none
  std::vector<unsigned> known[2];     // per signature and side: search that checked it
  std::vector<unsigned char> legal[2];
  unsigned search = 0;

  void build(const agp_instance* inst) {
    std::map<std::vector<int>, int> ids;
    of_cell.assign(static_cast<std::size_t>(inst->ncells) + 1, 0);
    for (int id = 1; id <= inst->ncells; ++id) {
      const agp_cell* c = inst->cells[id];
      if (c == nullptr || c->clique != nullptr || !c->has_globals) continue;
      std::vector<int> key{c->slot, c->clock, c->clear, c->aload, c->preset, c->ce, c->ram_input, c->group,
                           c->expander_count, c->shared_expander_count};
      if (c->shared_expander_count != 0 && c->shared_expanders != nullptr)
        for (const int* x = c->shared_expanders; *x != 0; ++x) key.push_back(*x);
      of_cell[static_cast<std::size_t>(id)] = ids.emplace(key, static_cast<int>(ids.size()) + 1).first->second;
    }
    for (int side = 0; side < 2; ++side) {
      known[side].assign(ids.size() + 1, 0);
      legal[side].assign(ids.size() + 1, 0);
    }
    search = 0;
  }
  void next_search() {
    if (++search != 0) return;
    for (auto& k : known) std::fill(k.begin(), k.end(), 0);
    search = 1;
  }
  // The secondary-signal check of moving the cell to the side.
  bool globals_legal(const agp_cell* cell, int to_side, agp_side& side) {
    const std::size_t id = static_cast<std::size_t>(cell->id);
    const int sig = id < of_cell.size() && inst_cells_match(cell) ? of_cell[id] : 0;
    if (sig == 0) return agp_globals_would_be_legal(&side.globals, cell, side.limits) != 0;
    const std::size_t k = static_cast<std::size_t>(sig);
    if (known[to_side][k] != search) {
      known[to_side][k] = search;
      legal[to_side][k] = agp_globals_would_be_legal(&side.globals, cell, side.limits) ? 1 : 0;
    }
    return legal[to_side][k] != 0;
  }
  // The memo holds for the instance it was built for, while its pair loop runs.
  const agp_instance* built_for = nullptr;
  bool inst_cells_match(const agp_cell* cell) const { return built_for == agp_cur() && cell->clique == nullptr; }
};

signature_memo memo;

// agp_partition_would_be_legal, with the secondary-signal check taken from
// the memo of the current search.
bool legal_in_search(const agp_cell* cell, int to_side, agp_partition* p) {
  if (!(agp_speedups & AGP_FAST_LEGAL_SCAN)) return agp_partition_would_be_legal(cell, to_side, p) != 0;
  agp_side& side = p->side[to_side ? 1 : 0];
  const int s = cell->slot;
  return agp_size_would_be_legal(&side.used[s], agp_moving_size(cell), &side.limits[s]) &&
         memo.globals_legal(cell, to_side ? 1 : 0, side) && agp_positions_would_be_legal(side.positions, cell) &&
         agp_set_would_be_legal(&side.set, cell) && agp_inputs_would_be_legal(&side.inputs, cell);
}

// Whether a walk of the free heap towards the side can accept a cell.  The
// walk accepts the first cell in pop order whose move is legal, and the
// checks change nothing, so a heap none of whose cells may move there is
// not walked at all: late in a pass, when every free cell is held back by
// the other side's limits, popping it whole for each move made the passes
// quadratic in the pair's size.  The scan stops at the first legal cell and
// gives its position (0 when there is none, -1 when the scan is off).
int first_legal_position(agp_heap* heap, int to_side, agp_partition* p) {
  if (!(agp_speedups & AGP_FAST_LEGAL_SCAN)) return -1;
  // The cells lie far apart in memory: the ones a few steps ahead are
  // fetched while these are checked.
  constexpr int kAhead = 8;
  const int count = heap->count;
  for (int i = 1; i <= count; ++i) {
    if (i + kAhead <= count) __builtin_prefetch(&heap->elems[i + kAhead]->slot);
    if (legal_in_search(heap->elems[i], to_side, p)) return i;
  }
  agp_walk_stats.skipped += 1;
  return 0;
}

void append_move(agp_cell* cell, int from, int to, bool* full) {
  agp_move_log* log = agp_moves;
  if (log->count >= log->capacity || log->count > agp_cur()->max_moves) {
    agp_internal(AGP_I_MOVE_LOG_FULL, "agpkl", log->count);
    *full = true;
    return;
  }
  log->entries[log->count++] = agp_move{cell, from, to};
}

}  // namespace

agp_heap* agp_heap_of_state(agp_partition* p, int state) { return p->heaps[kHeapOfState[state]]; }

// --- Pair loop -----------------------------------------------------------------------------

void agp_update_unchanged_count(int i, int j) {
  agp_instance* inst = agp_cur();
  for (int c : {i, j}) {
    agp_chip* chip = inst->chips[c];
    chip->unchanged += 1;
    if (chip->unchanged >= inst->nchips - 1) chip->changed = 0;
  }
}

namespace {

// The chip's first member fills slot 1 with its clique alone.
bool filled_by_first_clique(const agp_chip* chip) {
  if (chip->members.count == 0) return false;
  const agp_clique* q = chip->members.cells[0]->clique;
  return q != nullptr && q->size.mcells >= chip->limits[1].mcells;
}

}  // namespace

agp_instance* agp_design_improvement(agp_instance* instance, int* counter) {
  *counter += 1;
  agp_charge(1);
  agp_partition* p = &agp_module_partition;
  agp_partition_new(p);
  memo.build(instance);
  memo.built_for = instance;
  bool improved = true;
  for (int pass = 0; pass < instance->options.max_global_pass && improved && !agp_stop_and_gen_rpt; ++pass) {
    improved = false;
    for (int i = 1; i <= instance->nchips && !agp_stop_and_gen_rpt; ++i)
      for (int j = i + 1; j <= instance->nchips && !agp_stop_and_gen_rpt; ++j) {
        agp_chip* a = instance->chips[i];
        agp_chip* b = instance->chips[j];
        if (!a->changed && !b->changed) continue;
        if ((a->movable == 0 && b->movable == 0) || filled_by_first_clique(a) || filled_by_first_clique(b)) {
          agp_update_unchanged_count(i, j);
        } else if (agp_bipartition(p, a, b)) {
          agp_updated_chip_from_partition(p, a, b);
          improved = true;
        } else {
          agp_update_unchanged_count(i, j);
        }
      }
  }
  agp_partition_free(p);
  memo.built_for = nullptr;
  return instance;
}

int agp_bipartition(agp_partition* p, agp_chip* chip_a, agp_chip* chip_b) {
  agp_set_partition(p, chip_a, chip_b);
  if (p->cost <= 0 && agp_partition_is_legal(p)) return 0;
  int improved = 0;
  for (int pass = 0; pass < agp_cur()->options.max_bipartition_pass; ++pass) {
    agp_charge(10);
    const int better = agp_bipartition_pass(p);
    agp_free_locked_cells(p);
    if (!better) break;
    improved = 1;
  }
  return improved;
}

int agp_bipartition_pass(agp_partition* p) {
  const long long start = p->cost;
  long long best = start, current = start;
  int best_ratio = agp_current_ratio(p);
  agp_moves->count = 0;
  const long long n = p->heaps[AGP_HEAP_FREE_A]->count + p->heaps[AGP_HEAP_FREE_B]->count;
  long long max_moves = n * agp_cur()->options.max_move_percentage / 100;
  if (agp_cur()->ncells > agp_large_problem_cells) max_moves = std::min(max_moves, agp_large_pass_moves);
  bool full = false;
  for (long long moves = 0; moves < max_moves && !full; ++moves) {
    agp_charge(static_cast<int>(n / 2));
    if (p->lower_bound > best) break;
    agp_cell* cell = agp_get_cell_to_move(p);
    if (cell == nullptr) break;
    int from, to;
    if (cell->flags & AGP_FREE_A) {
      from = AGP_STATE_FREE_A;
      to = AGP_STATE_LOCKED_B;
    } else if (cell->flags & AGP_FREE_B) {
      from = AGP_STATE_FREE_B;
      to = AGP_STATE_LOCKED_A;
    } else {
      agp_internal(AGP_I_NOT_FREE, "agpkl", cell->id);
      break;
    }
    current += agp_move_cell(cell, p, from, to);
    const int ratio = agp_current_ratio(p);
    if ((current < best || (current == best && ratio < best_ratio)) && agp_partition_is_legal(p)) {
      best = current;
      best_ratio = ratio;
      agp_moves->count = 0;
    } else {
      append_move(cell, from, to, &full);
    }
  }
  while (agp_moves->count > 0) {
    const agp_move m = agp_moves->entries[--agp_moves->count];
    agp_move_cell(m.cell, p, m.to, m.from);
  }
  if (p->cost != best) agp_internal(AGP_I_COST_MISMATCH, "agpkl", agp_to_int(best), agp_to_int(p->cost));
  if (best > start) agp_vdebug("ERROR: partition cut size increases from %lld to %lld", start, best);
  return best < start ? 1 : 0;
}

// --- Choosing the cell to move -------------------------------------------------------------

agp_cell* agp_get_cell_to_move(agp_partition* p) {
  const bool a_room = side_has_room(p->side[0]), b_room = side_has_room(p->side[1]);
  agp_heap* free_a = p->heaps[AGP_HEAP_FREE_A];
  agp_heap* free_b = p->heaps[AGP_HEAP_FREE_B];
  agp_cell* from_b = a_room ? agp_heap_top_next(free_b, nullptr) : nullptr;
  agp_cell* from_a = b_room ? agp_heap_top_next(free_a, nullptr) : nullptr;
  candidate_list to_b, to_a;
  if (from_a != nullptr && from_b != nullptr) {
    const int cmp = agp_cell_cmp(from_a, from_b);
    if (cmp > 0 && agp_partition_would_be_legal(from_a, 1, p)) {
      to_b.add(from_a);
      from_a = agp_heap_top_next(free_a, from_a);
      from_b = nullptr;
    } else if (cmp < 0 && agp_partition_would_be_legal(from_b, 0, p)) {
      to_a.add(from_b);
      from_b = agp_heap_top_next(free_b, from_b);
      from_a = nullptr;
    }
  }
  walk_ties(p, free_a, from_a, 1, to_b);
  walk_ties(p, free_b, from_b, 0, to_a);
  if (to_b.count > 0 && to_a.count > 0) {
    const int cmp = agp_cell_cmp(to_b.cells[0], to_a.cells[0]);
    if (cmp > 0 || (cmp == 0 && agp_rand(2) == 0)) return to_b.choose();
    return to_a.choose();
  }
  if (to_b.count > 0) return to_b.choose();
  if (to_a.count > 0) return to_a.choose();
  return agp_get_inferior_cell_to_move(p);
}

namespace {

agp_cell* inferior_cell_to_move(agp_partition* p);

}  // namespace

agp_cell* agp_get_inferior_cell_to_move(agp_partition* p) {
  agp_walk_stats.searches += 1;
  if (!agp_walk_stats.timed) return inferior_cell_to_move(p);
  const auto start = std::chrono::steady_clock::now();
  agp_cell* cell = inferior_cell_to_move(p);
  agp_walk_stats.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return cell;
}

namespace {

agp_cell* inferior_cell_to_move(agp_partition* p) {
  memo.next_search();
  const bool a_room = side_has_room(p->side[0]), b_room = side_has_room(p->side[1]);
  pop_walk walk_a, walk_b;
  if (b_room) {
    if (const int first = first_legal_position(p->heaps[AGP_HEAP_FREE_A], 1, p); first != 0)
      walk_a.start(p->heaps[AGP_HEAP_FREE_A], first);
  }
  if (a_room) {
    if (const int first = first_legal_position(p->heaps[AGP_HEAP_FREE_B], 0, p); first != 0)
      walk_b.start(p->heaps[AGP_HEAP_FREE_B], first);
  }
  agp_cell* accepted = nullptr;
  bool a_left = walk_a.active(), b_left = walk_b.active();
  while (accepted == nullptr && (a_left || b_left)) {
    if (a_left) {
      agp_cell* c = walk_a.pop();
      if (c == nullptr)
        a_left = false;
      else if (walk_a.legal(c, 1, p))
        accepted = c;
    }
    if (accepted == nullptr && b_left) {
      agp_cell* c = walk_b.pop();
      if (c == nullptr)
        b_left = false;
      else if (walk_b.legal(c, 0, p))
        accepted = c;
    }
  }
  walk_b.finish();
  walk_a.finish();
  return accepted != nullptr ? accepted : agp_get_illegal_cell_to_move(p);
}

}  // namespace

agp_cell* agp_get_illegal_cell_to_move(agp_partition* p) {
  agp_cell* a = agp_heap_top_next(p->heaps[AGP_HEAP_FREE_A], nullptr);
  agp_cell* b = agp_heap_top_next(p->heaps[AGP_HEAP_FREE_B], nullptr);
  if (a == nullptr || b == nullptr) return a != nullptr ? a : b;
  const int cmp = agp_cell_cmp(a, b);
  if (cmp > 0) return a;
  if (cmp < 0) return b;
  return agp_rand(2) == 0 ? a : b;
}

int agp_current_ratio(const agp_partition* p) {
  long long sum = 0;
  for (int s = 1; s <= agp_cur()->nslots; ++s) {
    const long long la = std::max(1, p->side[0].limits[s].mcells + 1), lb = std::max(1, p->side[1].limits[s].mcells + 1);
    const long long qa = 100LL * p->side[0].used[s].mcells / la, qb = 100LL * p->side[1].used[s].mcells / lb;
    sum += qa > qb ? qa - qb : qb - qa;
  }
  return agp_to_int(sum);
}

// --- Moving a cell -------------------------------------------------------------------------

long long agp_move_cell(agp_cell* cell, agp_partition* p, int from, int to) {
  if (from < 0 || from > 3 || to < 0 || to > 3) {
    agp_internal(AGP_I_BAD_STATE, "agpkl", from < 0 || from > 3 ? from : to);
    return 0;
  }
  const long long first_order = cell->gain[1];
  agp_move_cell_update_cell(cell, p, from, to);
  if (cell->clique != nullptr) {
    const agp_clique* q = cell->clique;
    for (int i = 0; i < q->inputs.count; ++i) {
      agp_charge(1);
      agp_net_update(q->inputs.cells[i], cell, from, to, p);
    }
    for (int i = 0; i < q->members.count; ++i) {
      agp_charge(1);
      agp_net_update(q->members.cells[i], cell, from, to, p);
    }
  } else {
    for (int i = 0; i < cell->fanin.count; ++i) {
      if (cell->fanin.cells[i] == cell) continue;  // its own net follows
      agp_charge(1);
      agp_net_update(cell->fanin.cells[i], cell, from, to, p);
    }
    agp_charge(1);
    agp_net_update(cell, cell, from, to, p);
  }
  agp_IO_weight_gain_update(p, cell, from / 2 != to / 2);
  agp_heap* to_heap = agp_heap_of_state(p, to);
  agp_for_each_mover(cell, [to_heap](agp_cell* m) { agp_heap_insert(to_heap, m); });
  long long result = 0;
  if (from / 2 != to / 2) result = is_free_state(to) ? cell->gain[1] : -first_order;
  p->cost += result;
  return result;
}

void agp_move_cell_update_cell(agp_cell* cell, agp_partition* p, int from, int to) {
  agp_heap* from_heap = agp_heap_of_state(p, from);
  agp_side& from_side = p->side[from / 2];
  agp_side& to_side = p->side[to / 2];
  agp_for_each_mover(cell, [&](agp_cell* m) {
    m->flags = (m->flags & ~kStateBit[from]) | kStateBit[to];
    agp_heap_delete(from_heap, m);
    for (long long& g : m->gain) g = 0;
    agp_globals_subtract(&from_side.globals, m);
    agp_size_subtract(&from_side.used[m->slot], &m->size);
    agp_positions_subtract(from_side.positions, m);
    agp_inputs_subtract(&from_side.inputs, m);
    agp_set_subtract(&from_side.set, m);
    agp_globals_add(&to_side.globals, m);
    agp_size_add(&to_side.used[m->slot], &m->size);
    agp_positions_add(to_side.positions, m);
    agp_inputs_add(&to_side.inputs, m);
    agp_set_add(&to_side.set, m);
  });
}

void agp_net_update(agp_cell* net, agp_cell* moved, int from, int to, agp_partition* p) {
  agp_net& n = net->net;
  const int old_a = n.side_count[0], old_b = n.side_count[1];
  n.state_count[from] -= 1;
  n.state_count[to] += 1;
  n.side_count[0] = n.state_count[AGP_STATE_LOCKED_A] == 0 ? n.state_count[AGP_STATE_FREE_A] : kLocked;
  n.side_count[1] = n.state_count[AGP_STATE_LOCKED_B] == 0 ? n.state_count[AGP_STATE_FREE_B] : kLocked;
  const int new_a = n.side_count[0], new_b = n.side_count[1];
  const long long w = agp_net_price(net);
  if ((old_a != new_a || old_b != new_b) &&
      (old_a <= agp_max_gain || new_a <= agp_max_gain || old_b <= agp_max_gain || new_b <= agp_max_gain))
    agp_net_gain_update(net, moved, p, old_a, new_a, old_b, new_b);
  if (is_free_state(to)) {
    const int s = n.side_count[to / 2], o = n.side_count[1 - to / 2];
    agp_for_each_mover(moved, [&](agp_cell* m) {
      if (s < agp_max_gain) m->gain[s] += w;
      if (o + 1 < agp_max_gain) m->gain[o + 1] -= w;
    });
  }
  const bool both_locked = new_a == kLocked && new_b == kLocked;
  if (!(net->flags & AGP_NET_LOCKED_CUT) && both_locked) {
    net->flags |= AGP_NET_LOCKED_CUT;
    p->lower_bound += w;
  } else if ((net->flags & AGP_NET_LOCKED_CUT) && !both_locked) {
    net->flags &= ~AGP_NET_LOCKED_CUT;
    p->lower_bound -= w;
  }
}

void agp_net_gain_update(agp_cell* net, agp_cell* moved, agp_partition* p, int old_a, int new_a, int old_b,
                         int new_b) {
  agp_clique_marks_clear();
  const long long w = agp_net_price(net);
  for (int i = 0; i < net->fanout.count; ++i) {
    agp_cell* f = net->fanout.cells[i];
    if (f != net && is_free(f) && !same_clique(f, moved)) agp_update_net_member(p, f, w, old_a, new_a, old_b, new_b);
  }
  if (is_free(net) && !same_clique(net, moved)) agp_update_net_member(p, net, w, old_a, new_a, old_b, new_b);
}

void agp_update_net_member(agp_partition* p, agp_cell* cell, long long w, int old_a, int new_a, int old_b,
                           int new_b) {
  if (cell->flags & AGP_OUTSIDE) return;
  int state = agp_cell_state(cell);
  if (state < 0) {
    agp_internal(AGP_I_NO_STATE, "agpkl", cell->id);
    state = AGP_STATE_FREE_A;
  }
  if (!is_free_state(state)) return;
  auto apply = [&](agp_cell* m) {
    if (state == AGP_STATE_FREE_A) {
      add_gain(m, old_a, -w);
      add_gain(m, old_b + 1, w);
      add_gain(m, new_a, w);
      add_gain(m, new_b + 1, -w);
    } else {
      add_gain(m, old_b, -w);
      add_gain(m, old_a + 1, w);
      add_gain(m, new_b, w);
      add_gain(m, new_a + 1, -w);
    }
  };
  agp_heap* heap = agp_heap_of_state(p, state);
  if (cell->clique == nullptr) {
    apply(cell);
    agp_heap_reheapify(heap, cell);
    return;
  }
  if (agp_clique_is_marked(cell->clique)) return;
  agp_for_each_mover(cell, apply);
  agp_heap_reheapify_all(heap);
  agp_clique_mark(cell->clique);
}

void agp_IO_weight_gain_update(agp_partition* p, agp_cell* cell, int side_changed) {
  const agp_edge_list* out = cell->clique != nullptr ? &cell->clique->outputs : &cell->fanout;
  const agp_edge_list* in = cell->clique != nullptr ? &cell->clique->inputs : &cell->fanin;
  if (out->nonzero != 0) agp_weight_gain_update(p, cell, out, side_changed);
  if (in->nonzero != 0) agp_weight_gain_update(p, cell, in, side_changed);
}

void agp_weight_gain_update(agp_partition* p, agp_cell* cell, const agp_edge_list* list, int side_changed) {
  const bool cell_free = is_free(cell);
  const int cell_side = side_of(cell);
  for (int i = 0; i < list->count; ++i) {
    const int e = list->weights[i];
    agp_cell* x = list->cells[i];
    if (e == 0 || x == cell || !(x->flags & AGP_STATE_BITS)) continue;
    const bool same_side = side_of(x) == cell_side;
    if (cell_free) agp_add_first_order_gain(p, cell, same_side ? -e : e, 0);
    if (side_changed && is_free(x)) agp_add_first_order_gain(p, x, same_side ? -2LL * e : 2LL * e, 1);
  }
}

void agp_add_first_order_gain(agp_partition* p, agp_cell* cell, long long delta, int resift) {
  if (!is_free(cell)) return;
  agp_for_each_mover(cell, [&](agp_cell* m) {
    m->gain[1] += delta;
    if (resift) agp_heap_reheapify(agp_heap_of_state(p, agp_cell_state(m)), m);
  });
}

void agp_free_locked_cells(agp_partition* p) {
  constexpr int kPairs[2][2] = {{AGP_STATE_LOCKED_A, AGP_STATE_FREE_A}, {AGP_STATE_LOCKED_B, AGP_STATE_FREE_B}};
  for (const auto& pair : kPairs) {
    agp_heap* locked = agp_heap_of_state(p, pair[0]);
    for (int pos = locked->count; pos > 0; pos = std::min(pos - 1, locked->count)) {
      agp_cell* cell = locked->elems[pos];
      if (!agp_cell_is_fixed(cell)) agp_move_cell(cell, p, pair[0], pair[1]);
    }
  }
}

// --- Writing a pair back -------------------------------------------------------------------

namespace {

void chip_empty(agp_chip* chip) {
  agp_instance* inst = agp_cur();
  agp_chip_clear_list(chip);
  chip->movable = 0;
  agp_globals_clear(&chip->globals);
  agp_clear_chip_inputs(chip->input_use);
  chip->input_use[inst->ncells + 1] = 0;
  agp_size_clear(chip->used);
  agp_positions_clear(chip->positions);
  agp_set_clear(&chip->set);
}

void chip_take(agp_chip* chip, agp_cell* cell, bool set_chip) {
  if (chip->members.count >= chip->members.capacity) {
    agp_internal(AGP_I_MEMBERS_FULL, "agpkl", chip->id);
    return;
  }
  agp_chip_append(chip, cell);
  if (!(cell->flags & AGP_FIXED)) chip->movable += 1;
  agp_size_add(&chip->used[cell->slot], &cell->size);
  agp_globals_add(&chip->globals, cell);
  agp_positions_add(chip->positions, cell);
  agp_set_add(&chip->set, cell);
  if (!set_chip) return;
  cell->chip = chip;
  if (cell->clique != nullptr) cell->clique->chip = chip;
}

void take_heap(agp_chip* chip, const agp_heap* heap, bool set_chip) {
  for (int i = 1; i <= heap->count; ++i) chip_take(chip, heap->elems[i], set_chip);
}

}  // namespace

void agp_set_chips(agp_partition* p, agp_chip* chip_a, agp_chip* chip_b) {
  chip_empty(chip_a);
  chip_empty(chip_b);
  take_heap(chip_a, p->heaps[AGP_HEAP_FREE_A], true);
  take_heap(chip_a, p->heaps[AGP_HEAP_LOCKED_A], false);
  take_heap(chip_b, p->heaps[AGP_HEAP_FREE_B], true);
  take_heap(chip_b, p->heaps[AGP_HEAP_LOCKED_B], false);
}

void agp_updated_chip_from_partition(agp_partition* p, agp_chip* chip_a, agp_chip* chip_b) {
  agp_set_chips(p, chip_a, chip_b);
  for (agp_chip* chip : {chip_a, chip_b}) {
    chip->changed = 1;
    chip->unchanged = 0;
  }
}
