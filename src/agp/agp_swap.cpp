// Initial placement: every cell without a chip is put into one, the cliques
// first (largest first, each into the chip of highest affinity that takes
// it), then the free cells hardest first into the best legal chip, else by
// bumping a movable member elsewhere, else into chip 1 with a local search
// that swaps cells between chips until every chip fits.  Also the
// membership rebuild that derives every chip's members and counters from
// the cells' chip fields.

#include <algorithm>
#include <climits>
#include <vector>

#include "agp/agp_internal.h"
#include "genlib/ge_sort.h"

namespace {

// Marks a chip that cannot take the cell. It shares the int result of the cost functions with real
// affinities and with INT_MAX, which stands for a shared critical global, so callers must test for
// it before they compare scores. The whole placement rests on the per-chip counters:
// agp_design_initial_placement rebuilds them, places cliques and then free cells, and rebuilds
// them again. In between, agp_add_member and agp_delete_member carry the changes, and trial moves
// are undone through the same two calls. The swap search also depends on chip->excess, which
// agp_swap_check_chip fills and agp_swap_eval_chip reads.
constexpr int kNotAllowed = -2;

int saturate(long long v) { return agp_to_int(v); }

// Such cells get no bumping and no swapping in place_free_cell: without a directly legal chip the
// placement fails.
bool is_ram_cell(const agp_cell* cell) { return cell->ram_input != 0 || cell->size.ram_bits != 0; }

// Clique members are left out because the search moves one cell at a time and would tear the
// clique apart.
bool is_swap_candidate(const agp_cell* cell, int slot) {
  return cell->slot == slot && !agp_cell_is_fixed(cell) && cell->clique == nullptr;
}

// How strongly the lists and the cell (or clique) tie to the chip's members.
long long affinity_sum(const agp_chip* chip, const agp_cell* cell, bool use_clique) {
  // An entry is above 0 when the cell is a member of the chip or feeds one. A fan-in source
  // already used there therefore adds 1, and the edge weights come on top only for neighbours that
  // are members.
  const int* use = chip->input_use;
  long long sum = 0;
  if (use_clique && cell->clique != nullptr) {
    const agp_clique* q = cell->clique;
    for (int i = 0; i < q->members.count; ++i) sum += use[q->members.cells[i]->id] > 0 ? 1 : 0;
    for (int i = 0; i < q->inputs.count; ++i) sum += use[q->inputs.cells[i]->id] > 0 ? 1 : 0;
    sum += agp_cell_cost_from_weights(chip, &q->inputs) + agp_cell_cost_from_weights(chip, &q->outputs);
  } else {
    sum += use[cell->id] > 0 ? 1 : 0;
    for (int i = 0; i < cell->fanin.count; ++i) sum += use[cell->fanin.cells[i]->id] > 0 ? 1 : 0;
    sum += agp_cell_cost_from_weights(chip, &cell->fanin) + agp_cell_cost_from_weights(chip, &cell->fanout);
  }
  return sum;
}

// Judges the chip with its present members, whereas the would_be_legal tests judge it with one
// more cell.
bool chip_is_legal(agp_chip* chip) {
  return agp_size_is_legal(chip->used, chip->limits) && agp_globals_are_legal(&chip->globals, chip->limits, 0) &&
         agp_positions_are_legal(chip->positions) && agp_set_is_legal(&chip->set);
}

// The cell alone would be legal in the chip (bumping).
bool cell_alone_fits(agp_chip* chip, agp_cell* cell) {
  const int s = cell->slot;
  return agp_size_would_be_legal(&chip->used[s], &cell->size, &chip->limits[s]) &&
         agp_globals_would_be_legal(&chip->globals, cell, chip->limits) &&
         agp_positions_would_be_legal(chip->positions, cell) && agp_set_would_be_legal(&chip->set, cell);
}

// Fill of a slot in per cent of its soft limit; a slot without room (limit
// 0) ranks after every other chip.
long long fill_percent(const agp_chip* chip, int slot, long long extra, int scale) {
  const int limit = chip->limits[slot].mcells;
  // A quarter of the range leaves room for the callers to negate the value or add an affinity to
  // it without overflow.
  if (limit <= 0) return LLONG_MAX / 4;
  // The scale sets the resolution: 12 used plus 4 extra of 16 gives 100 at scale 100 and 10 at
  // scale 10.
  return (chip->used[slot].mcells + extra) * scale / limit;
}

}  // namespace

// Keeps the list null-terminated and its per-slot size totals in step. The array has one entry
// more than capacity, so the terminator fits even after the last allowed cell; a full or
// unallocated list ignores the call.
void agp_free_cell_append(agp_cell* cell) {
  agp_free_cell_list* list = agp_cur()->free_cells;
  if (list->cells == nullptr || list->count >= list->capacity) return;
  list->cells[list->count++] = cell;
  list->cells[list->count] = nullptr;
  agp_size_add(&list->used[cell->slot], &cell->size);
}

void agp_mark_chip_changed(agp_chip* chip) {
  chip->changed = 1;
  chip->unchanged = 0;
}

// --- Affinity ------------------------------------------------------------------------------

long long agp_cell_cost_from_weights(const agp_chip* chip, const agp_edge_list* list) {
  // The nonzero count spares the walk over lists whose weights would add nothing.
  if (list->nonzero == 0) return 0;
  long long sum = 0;
  for (int i = 0; i < list->count; ++i)
    if (chip->input_use[list->cells[i]->id] >= AGP_MEMBER_BIAS) sum += list->weights[i];
  return sum;
}

// Gives kNotAllowed, INT_MAX or the affinity, tested in that order, so a shared critical global
// cannot override a failed limit. Without check only the hard macrocell limit is enforced, and the
// other resources may go over.
int agp_cell_cost(agp_chip* chip, const agp_cell* cell, int check) {
  const int s = cell->slot;
  const agp_size* size = agp_moving_size(cell);
  if (check) {
    if (!agp_size_would_be_legal(&chip->used[s], size, &chip->limits[s]) ||
        !agp_globals_would_be_legal(&chip->globals, cell, chip->limits) ||
        !agp_positions_would_be_legal(chip->positions, cell) || !agp_set_would_be_legal(&chip->set, cell))
      return kNotAllowed;
  } else if (static_cast<long long>(chip->used[s].mcells) + size->mcells > chip->limits[s].hard_mcells) {
    return kNotAllowed;
  }
  if (agp_globals_in_common_critical(&chip->globals, cell)) return INT_MAX;
  return saturate(affinity_sum(chip, cell, true) + agp_globals_in_common(&chip->globals, cell));
}

// Meant for a cell that already sits in the chip: the legality test adds nothing to the counters,
// and the affinity covers the cell alone even when it belongs to a clique.
int agp_current_cell_cost(agp_chip* chip, const agp_cell* cell, int check) {
  if (check && !chip_is_legal(chip)) return kNotAllowed;
  return saturate(affinity_sum(chip, cell, false) + agp_globals_in_common(&chip->globals, cell));
}

// --- Membership ----------------------------------------------------------------------------

void agp_clear_chip_inputs(int* input_use) {
  // The array is indexed by cell id, which starts at 1, and must hold at least ncells + 2 entries.
  std::fill(input_use, input_use + agp_cur()->ncells + 2, 0);
}

void agp_set_free_cell_list() {
  agp_instance* inst = agp_cur();
  agp_free_cell_list* list = inst->free_cells;
  // Allocated on the first call and reused later. The ncells + 2 pointers are a capacity of ncells
  // + 1 plus the terminator.
  if (list->cells == nullptr) {
    list->cells = agp_new_array<agp_cell*>(inst->ncells + 2);
    list->capacity = inst->ncells + 1;
  }
  list->count = 0;
  list->cells[0] = nullptr;
  for (int s = 0; s < inst->slot_capacity; ++s) list->used[s] = agp_size{};
  for (int c = 1; c <= inst->ncells; ++c) {
    agp_cell* cell = inst->cells[c];
    if (cell->chip != nullptr || (cell->flags & AGP_INPUT_PIN)) continue;
    // A clique with a chip has settled its members too, even if their own chip fields are still
    // null.
    if (cell->clique != nullptr && cell->clique->chip != nullptr) continue;
    agp_free_cell_append(cell);
  }
  agp_free_cells = list;
}

// Clears the counters of chips 1 to nchips before adding anything, because a member may belong to
// any of them. Chip 0 is not a bin: it is not cleared, and its cells are added nowhere.
void agp_set_chip_used_members() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    agp_chip_clear_list(chip);
    chip->movable = 0;
    agp_clear_chip_inputs(chip->input_use);
    agp_size_clear(chip->used);
    agp_globals_clear(&chip->globals);
    agp_positions_clear(chip->positions);
    agp_set_clear(&chip->set);
  }
  agp_chip* chip0 = inst->chips[0];
  for (int c = 1; c <= inst->ncells; ++c) {
    agp_charge(2);
    agp_cell* cell = inst->cells[c];
    if (cell->chip != nullptr && cell->chip != chip0) agp_add_member(cell->chip, cell);
  }
  for (int q = 1; q <= inst->ncliques; ++q) {
    agp_clique* clique = inst->cliques[q];
    if (clique->members.count == 0) continue;
    agp_charge(4);
    if (clique->members.cells[0]->clique != clique || clique->chip == nullptr) continue;
    // A clique pinned to chip 0 belongs to no bin: its members go with it.
    if (clique->chip == chip0) {
      for (int i = 0; i < clique->members.count; ++i)
        if (clique->members.cells[i]->chip == nullptr) clique->members.cells[i]->chip = chip0;
      continue;
    }
    for (int i = 0; i < clique->members.count; ++i) agp_add_member(clique->chip, clique->members.cells[i]);
  }
  // Has to come last: the free list tests the chip fields, and the loop above may just have given
  // clique members chip 0.
  agp_set_free_cell_list();
}

// Rebuilds only input_use and trusts the member lists. A member read by two other members ends at
// AGP_MEMBER_BIAS + 2, while an outside cell read once ends at 1; the comparison with the bias in
// agp_cell_cost_from_weights tells the two apart.
void agp_set_chip_used_inputs() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    agp_clear_chip_inputs(chip->input_use);
    for (int i = 0; i < chip->members.count; ++i) {
      agp_charge(5);
      const agp_cell* m = chip->members.cells[i];
      for (int k = 0; k < m->fanin.count; ++k) chip->input_use[m->fanin.cells[k]->id] += 1;
      chip->input_use[m->id] += AGP_MEMBER_BIAS;
    }
  }
}

// --- Placement order -----------------------------------------------------------------------

namespace {

// Constraints on shared signals and expanders weigh more than plain connections. A cell with a
// clock, a clear, 4 fan-ins, 2 fan-outs and one expander counts 5 + 5 + 4 + 2 + 16 = 32, which is
// then multiplied by agp_place_weight_scale. The edge weights and the bonuses for group, legal
// chip and legal position are added unscaled.
long long difficulty(const agp_cell* c) {
  const long long counted = 5LL * (c->clock != 0) + 5LL * (c->clear != 0) + 5LL * (c->ce != 0) +
                            10LL * (c->aload != 0) + (c->size.output_source != 0) + c->fanin.count +
                            c->fanout.count + 16LL * (c->expander_count + 2LL * c->shared_expander_count);
  return counted * agp_place_weight_scale + c->fanin.weight_sum + c->fanout.weight_sum +
         1000LL * (c->group != 0) + 2000LL * (c->legal_chip != nullptr) + 1000LL * (c->legal_position != nullptr);
}

}  // namespace

// Sorts the hardest cell to the front by returning -1 for the larger value. The arguments point at
// array entries, hence the extra indirection, and comparing instead of subtracting avoids
// narrowing a long long to int.
int agp_difficult_place_cmp(const void* a, const void* b) {
  const long long da = difficulty(*static_cast<agp_cell* const*>(a));
  const long long db = difficulty(*static_cast<agp_cell* const*>(b));
  return da > db ? -1 : da < db ? 1 : 0;
}

// --- Cliques -------------------------------------------------------------------------------

agp_chip* agp_find_place_clique(agp_clique* clique, int check) {
  agp_instance* inst = agp_cur();
  agp_cell* first = clique->members.cells[0];
  // The first member's slot stands for the whole clique when the fill is measured.
  const int s = first->slot;
  agp_chip* best = nullptr;
  long long best_score = LLONG_MIN;
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    const int a = agp_cell_cost(chip, first, check);
    if (a == kNotAllowed) continue;
    const long long f = fill_percent(chip, s, clique->size.mcells, 10);
    // The fill, in tenths, shifts the affinity. With an affinity of 30 and a fill of 7 the score
    // is 137 when packing and 123 when spreading out.
    long long score = a == INT_MAX ? INT_MAX : a + 100LL + (agp_spread_out ? -f : f);
    score = std::min<long long>(score, INT_MAX);
    // The strict comparison keeps the lower-numbered chip on a tie.
    if (best == nullptr || score > best_score) {
      best = chip;
      best_score = score;
    }
  }
  return best;
}

// Setting clique->chip is what makes largest_unplaced_clique pass over this clique next time, so
// the loop in place_cliques moves on.
void agp_place_clique(agp_chip* chip, agp_clique* clique) {
  for (int i = 0; i < clique->members.count; ++i) agp_add_member(chip, clique->members.cells[i]);
  clique->chip = chip;
}

namespace {

// Searches afresh on every call; cliques of equal size come in index order.
agp_clique* largest_unplaced_clique() {
  agp_instance* inst = agp_cur();
  agp_clique* best = nullptr;
  for (int q = 1; q <= inst->ncliques; ++q) {
    agp_clique* clique = inst->cliques[q];
    if (clique->members.count == 0 || clique->chip != nullptr) continue;
    if (best == nullptr || clique->size.mcells > best->size.mcells) best = clique;
  }
  return best;
}

// Wants a name for the messages. If no member has one, the last member is returned, so the clique
// must not be empty.
agp_cell* clique_named_member(const agp_clique* clique) {
  for (int i = 0; i < clique->members.count; ++i) {
    agp_cell* m = clique->members.cells[i];
    if (m->name != nullptr && m->name[0] != '\0') return m;
  }
  return clique->members.cells[clique->members.count - 1];
}

// 0 when every clique found a chip.
int place_cliques(int check) {
  for (;;) {
    agp_clique* clique = largest_unplaced_clique();
    if (clique == nullptr || clique->members.cells[0]->clique == nullptr) return 0;
    agp_chip* chip = agp_find_place_clique(clique, check);
    if (chip == nullptr) {
      agp_cell* named = clique_named_member(clique);
      agp_vdebug("Initial Placement failed for clique containing '%s' because: ", agp_cell_name(named));
      agp_place_cell_error(named);
      return 1;
    }
    agp_place_clique(chip, clique);
    agp_mark_chip_changed(chip);
  }
}

// Places one free cell by every means; 1 when it could not be placed.
int place_free_cell(agp_cell* cell, int check) {
  agp_charge(3);
  // The means are tried from the least to the most disruptive: a legal chip, then moving one
  // member elsewhere, then forcing the cell in and repairing the chips.
  if (agp_find_place_cell(cell, check)) return 0;
  if (is_ram_cell(cell)) {
    agp_place_cell_error(cell);
    agp_vdebug("Initial Placement failed for RAM cell '%s'", agp_cell_name(cell));
    return 1;
  }
  if (agp_find_place_cell_by_bumping(cell)) return 0;
  agp_place_cell_error(cell);
  agp_vdebug("Initial Placement: swapping cells around to place '%s'", agp_cell_name(cell));
  agp_chip* chip1 = agp_cur()->chips[1];
  // Added without any limit check, so chip 1 may now be over its limits; agp_swap_cells_to_fit has
  // to bring the chips back within them.
  agp_add_member(chip1, cell);
  agp_mark_chip_changed(chip1);
  if (agp_swap_cells_to_fit(cell->slot)) return 0;
  agp_vdebug("Initial Placement failed for cell '%s'", agp_cell_name(cell));
  return 1;
}

int place_free_cells(int check) {
  // The cliques have just been placed, so the rebuild is needed to drop their members from the
  // free list before it is sorted.
  agp_set_chip_used_members();
  agp_free_cell_list* list = agp_cur()->free_cells;
  if (list->count == 0) return 0;
  ge_qsort(list->cells, static_cast<unsigned>(list->count), sizeof(agp_cell*), agp_difficult_place_cmp);
  // The list is rebuilt by the steps below: walk a copy of the order.
  const std::vector<agp_cell*> order(list->cells, list->cells + list->count);
  for (agp_cell* cell : order)
    if (place_free_cell(cell, check)) return 1;
  return 0;
}

}  // namespace

int agp_design_initial_placement(agp_instance* instance, int check) {
  // Comes first because the steps below take their instance from agp_cur().
  agp_set_handle(instance);
  agp_set_chip_used_members();
  int result = place_cliques(check);
  if (result == 0) result = place_free_cells(check);
  // Runs after a failure too, so counters and free list match the cells' chip fields in either
  // case.
  agp_set_chip_used_members();
  return result;
}

// --- Single cells --------------------------------------------------------------------------

int agp_find_place_cell(agp_cell* cell, int check) {
  agp_instance* inst = agp_cur();
  const int s = cell->slot;
  agp_chip* best = nullptr;
  int best_a = 0;
  long long best_u = 0;
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    if (check && static_cast<long long>(chip->used[s].mcells) + cell->size.mcells > chip->limits[s].mcells) continue;
    const int a = agp_cell_cost(chip, cell, check);
    if (a == kNotAllowed) continue;
    long long u = fill_percent(chip, s, 0, 100);
    // A lower u wins, so packing negates the fill. With equal affinity and fills of 40 and 75 per
    // cent, spreading out picks 40, while packing compares -40 with -75 and picks 75. A chip
    // without a soft limit keeps its huge positive value and loses the tie both ways.
    if (!agp_spread_out && chip->limits[s].mcells > 0) u = -u;
    if (best == nullptr || a > best_a || (a == best_a && u < best_u)) {
      best = chip;
      best_a = a;
      best_u = u;
    }
  }
  if (best == nullptr) return 0;
  agp_add_member(best, cell);
  agp_mark_chip_changed(best);
  return 1;
}

// Takes the first exchange that works instead of comparing them. Fixed cells and clique members
// are not pushed out.
int agp_find_place_cell_by_bumping(agp_cell* cell) {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    // A member taken out and put back goes to the end of the list, so the
    // positions below the walk keep their members: each is visited once.
    for (int i = chip->members.count - 1; i >= 0; --i) {
      agp_cell* member = chip->members.cells[i];
      if (agp_cell_is_fixed(member) || member->clique != nullptr) continue;
      agp_delete_member(member, &chip->members.cells[i]);
      if (cell_alone_fits(chip, cell)) {
        // The new cell goes in before the member looks for a home, so the member is judged against
        // chips that already include it.
        agp_add_member(chip, cell);
        if (agp_find_place_cell(member, 1)) {
          agp_mark_chip_changed(chip);
          return 1;
        }
        // No chip takes the member: the cell leaves first, then the member returns, and the chip
        // has its old contents in a different order.
        agp_delete_member(cell, nullptr);
      }
      agp_add_member(chip, member);
    }
  }
  return 0;
}

void agp_place_cell_error(agp_cell* cell) {
  agp_instance* inst = agp_cur();
  agp_chip* home = cell->chip;
  // A cell still counted in its home chip would be counted twice there, so it is taken out while
  // the chips are examined and put back at the end.
  if (home != nullptr) agp_delete_member(cell, nullptr);
  for (int c = 1; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    const int s = cell->slot;
    agp_size_would_be_legal_error(&chip->used[s], agp_moving_size(cell), &chip->limits[s], cell, chip);
    agp_globals_would_be_legal_error(&chip->globals, cell, chip->limits, chip);
    agp_positions_would_be_legal_error(chip->positions, cell, chip);
  }
  if (home != nullptr) agp_add_member(home, cell);
}

// --- Swapping ------------------------------------------------------------------------------

namespace {

// The resources the swap search checks, with their weights in the score.
struct swap_resource {
  // One member pointer serves both chip->limits and chip->excess, as the two have the same type.
  int agp_slot_limits::*limit;
  int size_kind;    // 0..3, or -1 for a global kind
  int global_kind;  // AGP_G_*, or -1
  long long over_weight, room_weight;
};

// One unit over the limit costs far more than one unit of room earns: 1048576 against 1. Expanders
// count 4 times and RAM inputs 8 times as much on both sides.
constexpr swap_resource kSwapResources[] = {
    {&agp_slot_limits::mcells, 0, -1, 1048576, 1},
    {&agp_slot_limits::pterms, 1, -1, 1048576, 1},
    {&agp_slot_limits::bidir_source, 2, -1, 1048576, 1},
    {&agp_slot_limits::output_source, 3, -1, 1048576, 1},
    {&agp_slot_limits::clock, -1, AGP_G_CLOCK, 1048576, 1},
    {&agp_slot_limits::clear_aload, -1, AGP_G_CLEAR_ALOAD, 1048576, 1},
    {&agp_slot_limits::preset, -1, AGP_G_PRESET, 1048576, 1},
    {&agp_slot_limits::aload, -1, AGP_G_ALOAD, 1048576, 1},
    {&agp_slot_limits::expanders, -1, AGP_G_EXPANDERS, 4194304, 4},
    {&agp_slot_limits::ce, -1, AGP_G_CE, 1048576, 1},
    {&agp_slot_limits::ram_input, -1, AGP_G_RAM_INPUT, 8388608, 8},
};

// Exactly one of the two kinds is set in a row of the table, so the sign of size_kind is enough to
// choose the counter.
long long usage_of(const agp_chip* chip, int slot, const swap_resource& r) {
  if (r.size_kind >= 0) return agp_size_field(&chip->used[slot], r.size_kind);
  return agp_globals_distinct(&chip->globals, slot, r.global_kind);
}

// Both vectors are indexed by chip number, with entry 0 unused. A done mark can be withdrawn,
// whereas tries only grow.
struct swap_run {
  std::vector<char> done;
  std::vector<int> tries;
};

// A move kept by the search: the cell and the chip it goes to.
struct swap_move {
  long long best = LLONG_MIN;
  agp_cell* cell = nullptr;
  agp_chip* target = nullptr;

  void offer(long long h, agp_cell* c, agp_chip* to) {
    // An equal score replaces the kept move on a coin toss, so ties do not keep leading to the
    // same move. The random number is drawn only on a tie.
    if (h > best || (h == best && agp_rand(2) == 0)) {
      best = h;
      cell = c;
      target = to;
    }
  }
};

// The freeze rule: a frozen candidate thaws by half and is skipped.
bool thawed(agp_cell* cell) {
  if (cell->freeze < 1) return true;
  // A freeze of 3 becomes 1, then 0, so the cell is skipped twice and considered the third time.
  // The test changes the cell, so one pass should ask only once per candidate.
  cell->freeze >>= 1;
  return false;
}

void move_member(agp_cell* cell, agp_chip* to) {
  agp_delete_member(cell, nullptr);
  agp_add_member(to, cell);
}

// Tries each candidate of the chip in each other chip and leaves the membership as it found it.
// The walk runs downwards because a cell put back goes to the end of the list.
void search_out_of(agp_chip* chip, int slot, swap_move& move) {
  agp_instance* inst = agp_cur();
  for (int i = chip->members.count - 1; i >= 0; --i) {
    agp_cell* cand = chip->members.cells[i];
    if (!is_swap_candidate(cand, slot)) continue;
    agp_charge(20);
    if (!thawed(cand)) continue;
    agp_delete_member(cand, &chip->members.cells[i]);
    // The chip without the candidate scores the same whatever the destination, so this half of the
    // sum is computed once.
    const long long f = agp_swap_eval_chip(chip, slot);
    for (int g = 1; g <= inst->nchips; ++g) {
      agp_chip* other = inst->chips[g];
      if (other == chip) continue;
      agp_add_member(other, cand);
      move.offer(agp_swap_eval_chip(other, slot) + f, cand, other);
      agp_delete_member(cand, nullptr);
    }
    agp_add_member(chip, cand);
  }
}

// The opposite direction, from the other chips into this one. Offers use the same sum of two chip
// scores and go to the same swap_move, so both directions compete for one move.
void search_into(agp_chip* chip, int slot, swap_move& move) {
  agp_instance* inst = agp_cur();
  for (int g = 1; g <= inst->nchips; ++g) {
    agp_chip* other = inst->chips[g];
    if (other == chip) continue;
    for (int i = other->members.count - 1; i >= 0; --i) {
      agp_cell* cand = other->members.cells[i];
      if (!is_swap_candidate(cand, slot)) continue;
      agp_charge(20);
      if (!thawed(cand)) continue;
      move_member(cand, chip);
      move.offer(agp_swap_eval_chip(other, slot) + agp_swap_eval_chip(chip, slot), cand, chip);
      move_member(cand, other);
    }
  }
}

}  // namespace

// Clears what an earlier search left behind, or cells frozen then would be skipped at the start of
// this one.
void agp_swap_init() {
  agp_instance* inst = agp_cur();
  for (int c = 1; c <= inst->nchips; ++c) {
    const agp_chip* chip = inst->chips[c];
    for (int i = 0; i < chip->members.count; ++i) chip->members.cells[i]->freeze = 0;
  }
}

// Besides its verdict it records by how much each resource is over, for example 2 for 18 of 16
// mcells. Later calls of agp_swap_eval_chip read these figures, so the check must precede the
// search for a move.
int agp_swap_check_chip(agp_chip* chip, int slot) {
  agp_instance* inst = agp_cur();
  for (int s = 0; s < inst->slot_capacity; ++s) chip->excess[s] = agp_slot_limits{};
  bool ok = true;
  for (const swap_resource& r : kSwapResources) {
    const long long over = usage_of(chip, slot, r) - chip->limits[slot].*r.limit;
    if (over <= 0) continue;
    chip->excess[slot].*r.limit = agp_to_int(over);
    ok = false;
  }
  // Position and set violations have no amount to record and only turn the verdict.
  if (!agp_positions_are_legal(chip->positions) || !agp_set_is_legal(&chip->set)) ok = false;
  return ok ? 1 : 0;
}

long long agp_swap_eval_chip(agp_chip* chip, int slot) {
  long long score = 0;
  for (const swap_resource& r : kSwapResources) {
    const long long limit = chip->limits[slot].*r.limit, use = usage_of(chip, slot, r);
    if (use > limit) {
      score -= (use - limit) * r.over_weight;
    } else {
      const long long x = chip->excess[slot].*r.limit;
      // Room in a resource that was over at the last check counts 1024 times, steering the search
      // towards relieving it: one free mcell scores 1024 then, otherwise 1.
      score += (limit - use) * r.room_weight * (x > 0 ? 1024 : 1);
    }
  }
  if (!agp_positions_are_legal(chip->positions)) score -= 1048576;
  if (!agp_set_is_legal(&chip->set)) score -= 1048576;
  return score;
}

// Carries out the best single move and returns the other chip involved, whose state has changed as
// well. When no candidate was offered it returns the chip itself.
agp_chip* agp_swap_cell_from_or_into_chip(agp_chip* chip, int slot) {
  swap_move move;
  search_out_of(chip, slot, move);
  search_into(chip, slot, move);
  if (move.cell == nullptr) return chip;
  // Must be read before the move, which changes the cell's chip.
  agp_chip* source = move.cell->chip;
  move_member(move.cell, move.target);
  // The cell sits out some later passes, so it is not moved straight back.
  move.cell->freeze = agp_freeze_temperature;
  agp_mark_chip_changed(source);
  agp_mark_chip_changed(move.target);
  return move.target == chip ? source : move.target;
}

// Repairs the chips round by round, judging only the given slot's sizes and globals. On failure
// the moves made so far stay in place.
int agp_swap_cells_to_fit(int slot) {
  agp_instance* inst = agp_cur();
  swap_run run;
  run.done.assign(static_cast<std::size_t>(inst->nchips) + 1, 0);
  run.tries.assign(static_cast<std::size_t>(inst->nchips) + 1, 0);
  agp_swap_init();
  agp_freeze_temperature = 1;
  const int limit = inst->chips[1]->limits[slot].hard_mcells;
  for (;;) {
    bool changed = false;
    for (int c = 1; c <= inst->nchips; ++c) {
      agp_charge(2);
      if (run.done[c]) continue;
      agp_chip* chip = inst->chips[c];
      if (agp_swap_check_chip(chip, slot)) {
        run.done[c] = 1;
        continue;
      }
      // The macrocell count of chip 1 doubles as the number of tries. With 16, a chip gets 17
      // tries and the next failed check gives up. As tries are never reset, the search ends even
      // if no move helps.
      if (run.tries[c] > limit) return 0;
      run.tries[c] += 1;
      // The other chip gained or lost a cell, so an earlier done mark no longer holds and it must
      // be checked again.
      run.done[agp_swap_cell_from_or_into_chip(chip, slot)->id] = 0;
      changed = true;
    }
    if (!changed) return 1;
    // Later rounds freeze moved cells for longer: a freeze of 1 skips a cell once, 2 twice and 4
    // three times.
    agp_freeze_temperature += 1;
  }
}
