// The state a bipartition pass starts from: two chips loaded into the
// bipartition record with its four heaps, cut cost and per-side resource
// records; the flags and counters of every net that touches the pair; each
// free cell's gain vector; and the chip-level counts of inputs, outputs and
// cut weight.

#include <algorithm>

#include "agp/agp_internal.h"

namespace {

// Indexed by state number: side * 2, plus 1 when locked. load_members computes that index and
// agp_cell_state inverts it, so the order here must not change.
constexpr std::uint32_t kStateBit[4] = {AGP_FREE_A, AGP_LOCKED_A, AGP_FREE_B, AGP_LOCKED_B};
// Side count given to a side that holds a locked cell. It has to be at least agp_max_gain, so that
// add_net_terms drops the term: free moves can never empty that side.
constexpr int kLocked = 9999;

bool on_side_a(const agp_cell* c) { return (c->flags & (AGP_FREE_A | AGP_LOCKED_A)) != 0; }
bool on_side_b(const agp_cell* c) { return (c->flags & (AGP_FREE_B | AGP_LOCKED_B)) != 0; }

// Both sides are sized from chip 1 although any pair may be loaded later, so the record is made
// once per instance and not once per pair.
void side_new(agp_side& side, const agp_chip* chip1) {
  agp_instance* inst = agp_cur();
  side.limits = agp_new_array<agp_slot_limits>(inst->slot_capacity);
  side.used = agp_new_array<agp_size>(inst->slot_capacity);
  side.positions = chip1->positions != nullptr ? agp_positions_malloc(chip1->positions->npositions) : nullptr;
  agp_globals_malloc(&side.globals);
  agp_inputs_malloc(&side.inputs, agp_inputs_limit_sum(chip1));
}

void side_free(agp_side& side) {
  agp_free(&side.limits);
  agp_free(&side.used);
  agp_globals_free(&side.globals);
  agp_positions_free(&side.positions);
  agp_inputs_free(&side.inputs);
}

// Leaves the side empty but with the chip's limits and identity; load_members then adds the cells
// one by one.
void side_load(agp_side& side, const agp_chip* chip) {
  agp_instance* inst = agp_cur();
  agp_globals_clear(&side.globals);
  agp_size_clear(side.used);
  agp_positions_clear(side.positions);
  if (side.positions != nullptr) side.positions->chip = chip->id;
  agp_inputs_clear(&side.inputs);
  agp_set_clear(&side.set);
  side.set.chip = chip->set.chip;
  for (int s = 0; s < inst->slot_capacity; ++s) side.limits[s] = chip->limits[s];
}

// The five records must change together, or the legality checks would judge a side by different
// sets of cells.
void side_add(agp_side& side, const agp_cell* cell) {
  agp_globals_add(&side.globals, cell);
  agp_size_add(&side.used[cell->slot], &cell->size);
  agp_positions_add(side.positions, cell);
  agp_inputs_add(&side.inputs, cell);
  agp_set_add(&side.set, cell);
}

// Heap room: every cell the two largest chips hold can end on one side.
int heap_capacity() {
  agp_instance* inst = agp_cur();
  long long formula = 0;
  int first = 0, second = 0;
  for (int c = 1; c <= inst->nchips; ++c) {
    const agp_chip* chip = inst->chips[c];
    // Starts at 1 to allow for the unused heap position 0.
    long long sum = 1;
    // A negative limit counts as 0, so that it cannot take away room that another slot needs.
    for (int s = 1; s <= inst->nslots; ++s)
      sum += static_cast<long long>(std::max(0, chip->limits[s].hard_mcells)) + std::max(0, chip->limits[s].inputs) +
             std::max(0, chip->limits[s].cell_capacity);
    formula = std::max(formula, sum);
    const int n = chip->members.count;
    // Keeps the two largest member counts. A tie with the largest falls to the second branch, so
    // two chips of 10 cells give 10 and 10.
    if (n > first) {
      second = first;
      first = n;
    } else if (n > second) {
      second = n;
    }
  }
  // Example: a formula of 12, largest chips of 10 and 7 cells and 15 cells in all give max(12, 18)
  // = 18, cut to 15 + 1 = 16, since no heap can hold more than all the cells.
  return static_cast<int>(std::min<long long>(std::max<long long>(formula, first + second + 1), inst->ncells + 1));
}

// Only fixed cells enter a heap here. Free cells wait for gain_members, because their heap order
// rests on gains, and those need the net counts of both sides.
void load_members(agp_partition* p, agp_chip* chip, int side) {
  for (int i = 0; i < chip->members.count; ++i) {
    agp_cell* m = chip->members.cells[i];
    const bool fixed = agp_cell_is_fixed(m);
    const int state = side * 2 + (fixed ? 1 : 0);
    m->flags |= kStateBit[state];
    if (fixed) agp_heap_insert(agp_heap_of_state(p, state), m);
    side_add(p->side[side], m);
    m->flags &= ~AGP_OUTSIDE;
  }
}

// Second pass over the members, run once the net flags are set. Each member of a clique is filed
// separately, with the gain of the whole clique.
void gain_members(agp_partition* p, agp_chip* chip, int side) {
  const std::uint32_t free_bit = side == 0 ? AGP_FREE_A : AGP_FREE_B;
  for (int i = 0; i < chip->members.count; ++i) {
    agp_cell* m = chip->members.cells[i];
    if (!(m->flags & free_bit)) continue;
    agp_set_gain_vector(m);
    agp_heap_insert(p->heaps[side == 0 ? AGP_HEAP_FREE_A : AGP_HEAP_FREE_B], m);
  }
}

void add_net_terms(agp_cell* cell, const agp_cell* net, int from, int to) {
  const long long price = agp_net_price(net);
  // Entry k of the gain vector holds what depends on k movers. A net priced 5 with a = 1 and b = 2
  // adds 5 to gain[1], as this move clears the side, and takes 5 from gain[3]. With a = 2 and b =
  // 0 it adds 5 to gain[2] and takes 5 from gain[1], as the move would cut a whole net.
  const int a = net->net.side_count[from], b = net->net.side_count[to];
  // The bound also filters out kLocked, which would otherwise index far beyond the vector.
  if (a < agp_max_gain) cell->gain[a] += price;
  if (b + 1 < agp_max_gain) cell->gain[b + 1] -= price;
}

}  // namespace

int agp_cell_state(const agp_cell* cell) {
  for (int s = 0; s < 4; ++s)
    if (cell->flags & kStateBit[s]) return s;
  // Reached for cells of other chips, which carry none of the four bits; callers must test for it
  // before using the result as an index.
  return -1;
}

long long agp_net_price(const agp_cell* net) { return (net->flags & AGP_NET_EXTERNAL) ? agp_net_cost1 : agp_net_cost2; }

int agp_inputs_limit_sum(const agp_chip* chip) {
  long long sum = 0;
  for (int s = 1; s <= agp_cur()->nslots; ++s) sum += chip->limits[s].inputs;
  return agp_to_int(sum);
}

// Overwrites the record without freeing it, so it must not own anything yet. The instance
// remembers one partition; if another is already registered, that one stays registered.
void agp_partition_new(agp_partition* p) {
  agp_instance* inst = agp_cur();
  if (inst->partition != nullptr && inst->partition != p)
    agp_internal(AGP_I_SECOND_PARTITION, "agpkl");
  else
    inst->partition = p;
  *p = agp_partition{};
  const int capacity = heap_capacity();
  p->heaps[AGP_HEAP_LOCKED_A] = agp_heap_new(capacity, 0);
  p->heaps[AGP_HEAP_FREE_A] = agp_heap_new(capacity, 1);
  p->heaps[AGP_HEAP_LOCKED_B] = agp_heap_new(capacity, 0);
  p->heaps[AGP_HEAP_FREE_B] = agp_heap_new(capacity, 1);
  // A pass moves at most every free cell of the pair once.
  if (inst->moves->capacity < 2 * capacity + 2) {
    agp_free(&inst->moves->entries);
    inst->moves->capacity = 2 * capacity + 2;
    inst->moves->entries = agp_new_array<agp_move>(inst->moves->capacity);
    inst->moves->count = 0;
  }
  // One below the log's size, and never lowered: 34 entries give at least 33 moves.
  inst->max_moves = std::max(inst->max_moves, inst->moves->capacity - 1);
  // With no chips in use this falls back to entry 0, so there is still a chip to take the sizes
  // from.
  const agp_chip* chip1 = inst->chips[inst->nchips >= 1 ? 1 : 0];
  side_new(p->side[0], chip1);
  side_new(p->side[1], chip1);
}

void agp_partition_free(agp_partition* p) {
  if (p == nullptr) return;
  for (agp_heap*& h : p->heaps) agp_heap_free(&h);
  side_free(p->side[0]);
  side_free(p->side[1]);
  *p = agp_partition{};
  agp_instance* inst = agp_cur();
  // The registration is dropped only if it is this record, so freeing a scratch copy leaves the
  // instance's own partition in place.
  if (inst != nullptr && inst->partition == p) inst->partition = nullptr;
}

// The order is fixed: clear all cells, load both sides, flag the nets, compute gains, then add up
// the cost. Each step reads what the one before it wrote.
void agp_set_partition(agp_partition* p, agp_chip* chip_a, agp_chip* chip_b) {
  agp_instance* inst = agp_cur();
  side_load(p->side[0], chip_a);
  side_load(p->side[1], chip_b);
  for (agp_heap* h : p->heaps) agp_heap_reset(h);
  for (int c = 1; c <= inst->ncells; ++c) {
    agp_cell* cell = inst->cells[c];
    // Keeps the low 25 flag bits and clears the upper seven, then counts the cell as outside;
    // load_members takes that back for members of the pair.
    cell->flags = (cell->flags & 0x01FFFFFFu) | AGP_OUTSIDE;
    cell->net = agp_net{};
    for (long long& g : cell->gain) g = 0;
  }
  load_members(p, chip_a, 0);
  load_members(p, chip_b, 1);
  // Must follow both loads: a net's flags depend on the side bits of its source and its sinks,
  // which may lie on either chip.
  agp_set_net_flags(chip_a, chip_b);
  gain_members(p, chip_a, 0);
  gain_members(p, chip_b, 1);
  p->cost = agp_weight_count(chip_a, chip_b);
  p->lower_bound = 0;
  for (int c = 1; c <= inst->ncells; ++c) {
    const agp_cell* cell = inst->cells[c];
    if (!(cell->flags & AGP_NET_CUT)) continue;
    const long long price = agp_net_price(cell);
    p->cost += price;
    // A net with locked cells on both sides stays cut whatever the free cells do, so its price is
    // a floor under the cost.
    if (cell->flags & AGP_NET_LOCKED_CUT) p->lower_bound += price;
  }
}

void agp_set_net_flags(agp_chip* chip_a, agp_chip* chip_b) {
  agp_instance* inst = agp_cur();
  // With at most two chips the pair covers the whole design, so picking out the nets that touch it
  // would save nothing.
  if (inst->nchips <= 2) {
    for (int c = 1; c <= inst->ncells; ++c) agp_set_single_net_flags(inst->cells[c]);
    return;
  }
  for (int c = 1; c <= inst->ncells; ++c) {
    agp_cell* cell = inst->cells[c];
    cell->net_mark = 0;
    // Default for nets that do not touch the pair: not cut, and external. The nets marked below
    // get their real flags afterwards.
    cell->flags = (cell->flags & ~(AGP_NET_CUT | AGP_NET_LOCKED_CUT)) | AGP_NET_EXTERNAL;
  }
  for (const agp_chip* chip : {chip_a, chip_b})
    for (int i = 0; i < chip->members.count; ++i) {
      agp_cell* m = chip->members.cells[i];
      m->net_mark = 1;
      // A net is known by its source cell, so marking the members and the sources that feed them
      // finds each net with a pin in the pair.
      for (int e = 0; e < m->fanin.count; ++e) m->fanin.cells[e]->net_mark = 1;
    }
  for (int c = 1; c <= inst->ncells; ++c)
    if (inst->cells[c]->net_mark) agp_set_single_net_flags(inst->cells[c]);
}

// Counts movers, not pins, because a clique moves as one. A free source on A with one lone free
// sink on A and two sinks in one clique on B gives free A = 2 and free B = 1, and the net is cut.
void agp_set_single_net_flags(agp_cell* source) {
  if (source == nullptr) {
    agp_internal(AGP_I_NO_NET_SOURCE, "agpkl", "source", __LINE__, "agp_kl.cpp");
    return;
  }
  agp_net& net = source->net;
  const bool src_a = on_side_a(source), src_b = on_side_b(source);
  const bool src_locked_a = src_a && !src_b && (source->flags & AGP_FIXED);
  const bool src_locked_b = src_b && !src_a && (source->flags & AGP_FIXED);
  if (const int state = agp_cell_state(source); state >= 0) net.state_count[state] += 1;
  if (src_a && src_b)
    agp_internal(AGP_I_SOURCE_BOTH_SIDES, "agpkl", "!(source_on_a && source_on_b)", __LINE__, "agp_kl.cpp",
                 agp_cell_name(source));
  agp_clique_marks_clear();
  // Marking the source's own clique first makes the loop skip sinks that move together with the
  // source, which is already counted.
  agp_clique_mark(source->clique);
  const bool src_in_pair = src_a || src_b;
  bool any_a = false, any_b = false, locked_a = false, locked_b = false, external = false;
  for (int i = 0; i < source->fanout.count; ++i) {
    agp_cell* f = source->fanout.cells[i];
    if (f == source) continue;  // a cell feeding itself is counted once, as the source
    if (f->clique != nullptr) {
      if (agp_clique_is_marked(f->clique)) continue;
      agp_clique_mark(f->clique);
    }
    const bool f_a = on_side_a(f), f_b = on_side_b(f);
    any_a = any_a || f_a;
    any_b = any_b || f_b;
    locked_a = locked_a || (f->flags & AGP_LOCKED_A);
    locked_b = locked_b || (f->flags & AGP_LOCKED_B);
    // External means that part of the net lies where moves within the pair cannot reach: a source
    // outside the pair has a sink on another chip, or a source in the pair has a sink on neither
    // side.
    if ((!src_in_pair && f->chip != source->chip) || (src_in_pair && !f_a && !f_b)) external = true;
    if (f->flags & AGP_FREE_A)
      net.state_count[AGP_STATE_FREE_A] += 1;
    else if (f->flags & AGP_FREE_B)
      net.state_count[AGP_STATE_FREE_B] += 1;
    else if (f->flags & AGP_LOCKED_A)
      net.state_count[AGP_STATE_LOCKED_A] += 1;
    else if (f->flags & AGP_LOCKED_B)
      net.state_count[AGP_STATE_LOCKED_B] += 1;
  }
  const bool locked_cut = (src_locked_a || locked_a) && (src_locked_b || locked_b);
  // Covers a source on one side with a sink on the other, and also a source outside the pair whose
  // sinks lie on both sides.
  const bool cut = (any_a && src_b && !src_a) || (any_b && src_a && !src_b) || (any_a && any_b);
  // The order decides: AGP_ALWAYS_EXTERNAL wins over the input-pin option, so a pin with both
  // flags stays external.
  if (source->flags & AGP_ALWAYS_EXTERNAL)
    external = true;
  else if ((source->flags & AGP_INPUT_PIN) && agp_cur()->options.min_input_pin_fanout)
    external = false;
  source->flags &= ~(AGP_NET_CUT | AGP_NET_EXTERNAL | AGP_NET_LOCKED_CUT);
  if (cut) source->flags |= AGP_NET_CUT;
  if (external) source->flags |= AGP_NET_EXTERNAL;
  if (locked_cut) source->flags |= AGP_NET_LOCKED_CUT;
  // One locked cell outweighs any number of free ones, since the side can then not be emptied.
  net.side_count[0] = net.state_count[AGP_STATE_LOCKED_A] > 0 ? kLocked : net.state_count[AGP_STATE_FREE_A];
  net.side_count[1] = net.state_count[AGP_STATE_LOCKED_B] > 0 ? kLocked : net.state_count[AGP_STATE_FREE_B];
}

void agp_set_gain_vector(agp_cell* cell) {
  // Anything not free on A is taken to be on B, so call this only for free cells.
  const int from = (cell->flags & AGP_FREE_A) ? 0 : 1, to = 1 - from;
  if (cell->clique == nullptr) {
    add_net_terms(cell, cell, from, to);
    // A cell that feeds itself is among its own inputs, and its net was already added on the line
    // above.
    for (int i = 0; i < cell->fanin.count; ++i)
      if (cell->fanin.cells[i] != cell) add_net_terms(cell, cell->fanin.cells[i], from, to);
  } else {
    // A clique's gain covers the nets its members drive and the nets that feed it, so each member
    // ends up with the same vector.
    const agp_clique* q = cell->clique;
    for (int i = 0; i < q->members.count; ++i) add_net_terms(cell, q->members.cells[i], from, to);
    for (int i = 0; i < q->inputs.count; ++i) add_net_terms(cell, q->inputs.cells[i], from, to);
  }
  agp_set_gain_vector_IO_weights(cell);
}

void agp_set_gain_vector_IO_weights(agp_cell* cell) {
  const agp_edge_list* out = cell->clique != nullptr ? &cell->clique->outputs : &cell->fanout;
  const agp_edge_list* in = cell->clique != nullptr ? &cell->clique->inputs : &cell->fanin;
  // The count of nonzero weights spares a walk over lists that carry none.
  if (out->nonzero != 0) agp_set_gain_vector_weights(cell, out);
  if (in->nonzero != 0) agp_set_gain_vector_weights(cell, in);
}

void agp_set_gain_vector_weights(agp_cell* cell, const agp_edge_list* list) {
  const bool cell_a = on_side_a(cell);
  for (int i = 0; i < list->count; ++i) {
    const int w = list->weights[i];
    const agp_cell* x = list->cells[i];
    // Cells outside the pair have no state bits and are skipped: a move between the two chips does
    // not change whether such an edge crosses chips.
    if (w == 0 || x == cell || !(x->flags & AGP_STATE_BITS)) continue;
    // Weights act on the first move alone, hence entry 1. An edge of weight 4 to a cell on the
    // other side adds 4, as the move joins them; to a cell on the same side it takes 4 away.
    cell->gain[1] += on_side_a(x) == cell_a ? -w : w;
  }
}

void agp_reset_gain_vector(agp_cell* cell) {
  if (!(cell->flags & (AGP_FREE_A | AGP_FREE_B))) return;
  // The whole clique is recomputed, because its members share one gain and would otherwise
  // disagree. Heap positions are not touched here.
  agp_for_each_mover(cell, [](agp_cell* m) {
    for (long long& g : m->gain) g = 0;
    agp_set_gain_vector(m);
  });
}

void agp_save_partition(agp_partition* p) {
  constexpr int kHeaps[4] = {AGP_HEAP_FREE_A, AGP_HEAP_LOCKED_A, AGP_HEAP_FREE_B, AGP_HEAP_LOCKED_B};
  constexpr int kStates[4] = {AGP_STATE_FREE_A, AGP_STATE_LOCKED_A, AGP_STATE_FREE_B, AGP_STATE_LOCKED_B};
  for (int k = 0; k < 4; ++k) {
    const agp_heap* h = p->heaps[kHeaps[k]];
    for (int i = 1; i <= h->count; ++i) h->elems[i]->saved_side = kStates[k];
  }
}

void agp_restore_partition(agp_partition* p) {
  constexpr int kHeaps[4] = {AGP_HEAP_FREE_A, AGP_HEAP_LOCKED_A, AGP_HEAP_FREE_B, AGP_HEAP_LOCKED_B};
  constexpr int kStates[4] = {AGP_STATE_FREE_A, AGP_STATE_LOCKED_A, AGP_STATE_FREE_B, AGP_STATE_LOCKED_B};
  for (int k = 0; k < 4; ++k) {
    agp_heap* h = p->heaps[kHeaps[k]];
    for (int i = 1; i <= h->count;) {
      agp_cell* cell = h->elems[i];
      // A cell moved into a heap that is visited later already matches its saved state there, so
      // it is not moved again.
      if (cell->saved_side != kStates[k]) {
        agp_move_cell(cell, p, kStates[k], cell->saved_side);
        // Moving a cell out can put another one at position i, which must be examined before going
        // on. Example: if position 2 is vacated and the last cell fills it, i stays 2.
        if (i <= h->count && h->elems[i] != cell) continue;  // another cell took position i
      }
      ++i;
    }
  }
}

void agp_assign_partition(agp_partition* to, const agp_partition* from) {
  // Also sets the target's pointers to null, so the allocations below do not leak the old ones.
  agp_partition_free(to);
  agp_instance* inst = agp_cur();
  for (int h = 0; h < 4; ++h) to->heaps[h] = agp_heap_copy(from->heaps[h]);
  to->cost = from->cost;
  to->lower_bound = from->lower_bound;
  const agp_chip* chip1 = inst->chips[inst->nchips >= 1 ? 1 : 0];
  for (int s = 0; s < 2; ++s) {
    side_new(to->side[s], chip1);
    for (int k = 0; k < inst->slot_capacity; ++k) {
      to->side[s].limits[k] = from->side[s].limits[k];
      to->side[s].used[k] = from->side[s].used[k];
    }
    agp_globals_copy(&to->side[s].globals, &from->side[s].globals);
    agp_positions_copy(to->side[s].positions, from->side[s].positions);
    if (to->side[s].positions != nullptr && from->side[s].positions != nullptr)
      to->side[s].positions->chip = from->side[s].positions->chip;
    agp_inputs_copy(&to->side[s].inputs, &from->side[s].inputs);
    to->side[s].set = from->side[s].set;
  }
}

// Goes by the cells' chip pointers, not by side flags. Walking only chip A's members, over both
// their inputs and outputs, meets an edge between the chips from one end, so it is not added
// twice.
long long agp_weight_count(const agp_chip* chip_a, const agp_chip* chip_b) {
  long long sum = 0;
  for (int i = 0; i < chip_a->members.count; ++i) {
    const agp_cell* m = chip_a->members.cells[i];
    for (const agp_edge_list* list : {&m->fanin, &m->fanout}) {
      if (list->nonzero == 0) continue;
      for (int e = 0; e < list->count; ++e)
        if (list->cells[e]->chip == chip_b) sum += list->weights[e];
    }
  }
  return sum;
}

int agp_input_feeds_cell_globally(const agp_cell* source, const agp_cell* target) {
  // A connection between chips always counts as global; the per-output flags matter only within
  // one chip.
  if (source->chip != target->chip) return 1;
  if (source->output_global == nullptr) return 0;
  // output_global runs parallel to outputs. If the target is listed more than once, the first
  // entry decides.
  for (int i = 0; i < source->outputs.count; ++i)
    if (source->outputs.cells[i] == target) return source->output_global[i] != 0 ? 1 : 0;
  return 0;
}

int agp_input_count(const agp_chip* chip) {
  agp_instance* inst = agp_cur();
  // Marks left by an earlier call must go first, or the sources of another chip would be counted
  // here.
  for (int c = 1; c <= inst->ncells; ++c) inst->cells[c]->flags &= ~AGP_INPUT_MARK;
  for (int i = 0; i < chip->members.count; ++i) {
    const agp_cell* m = chip->members.cells[i];
    for (int e = 0; e < m->fanin.count; ++e) {
      agp_cell* s = m->fanin.cells[e];
      // The mark makes a source count once: one that feeds three members adds 1, not 3. Input pins
      // count even when they sit on this chip.
      if ((s->flags & AGP_INPUT_PIN) || agp_input_feeds_cell_globally(s, m)) s->flags |= AGP_INPUT_MARK;
    }
  }
  int count = 0;
  for (int c = 1; c <= inst->ncells; ++c)
    if (inst->cells[c]->flags & AGP_INPUT_MARK) ++count;
  return count;
}

int agp_output_count(const agp_chip* chip) {
  int total = 0;
  for (int i = 0; i < chip->members.count; ++i) {
    const agp_cell* m = chip->members.cells[i];
    for (int o = 0; o < m->outputs.count; ++o)
      if (m->outputs.cells[o]->chip != m->chip || (m->output_global != nullptr && m->output_global[o] != 0)) {
        total += 1;
        // One global sink is enough: the cell counts as one output however many sinks lie
        // elsewhere.
        break;
      }
    // Added independently of the loop, so a cell with this flag and an outside sink counts 2.
    if (m->flags & AGP_EXTRA_OUTPUT) total += 1;
  }
  return total;
}
