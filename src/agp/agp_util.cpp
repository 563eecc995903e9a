// The current instance and its working copies, the random numbers, the
// work budget that keeps the compiler clock going, the options with their
// ini overrides, clique marks, and chip membership.

#include <climits>
#include <cstdlib>
#include <cstring>

#include "agp/agp_internal.h"
#include "cmpw/cmp_sequencer.h"
#include "genlib/ge_cfg.h"
#include <strings.h>

// Keeps the process-wide state behind the current instance and the bookkeeping that puts cells on
// chips. agp_set_handle copies an instance's gain limit, seed and work lists into globals, and
// agp_rand then runs on the copied seed. Options are built in order: defaults, ini overrides,
// clamping, then the scaled net costs. Membership has two layers: agp_chip_append maintains just
// the null-terminated list, while agp_add_member and agp_delete_member also keep the chip's
// tallies in step with it.
agp_instance* agp_global_handle = nullptr;
agp_instance agp_tmp_handle{};
int agp_max_gain = AGP_GAIN_ROOM;
std::uint32_t agp_rand_seed = 0;
int agp_rand_count = 0;
agp_move_log* agp_moves = nullptr;
agp_free_cell_list* agp_free_cells = nullptr;
int agp_adv_clk_count = 0;
long long agp_net_cost1 = 1, agp_net_cost2 = 5;
int agp_place_weight_scale = 1, agp_swap_weight_scale = 1;
int agp_suppress_internal = 0;
int agp_stop_and_gen_rpt = 0;
int agp_spread_out = 1;
int agp_freeze_temperature = 1;
agp_heap* agp_heaps_used[AGP_NUM_HEAPS] = {};
unsigned agp_speedups = AGP_FAST_ALL;

namespace {

agp_clock_hook clock_hook = nullptr;
// Generation number of the current clique marks; 0 means that no clear has happened yet in epoch
// mode.
unsigned clique_epoch = 0;

// Numbers that ini keys may give without breaking the arithmetic.
constexpr int kMaxNetCost = 1000000;
// With costs up to 1000000 and this scale, a scaled net cost is at most 1000000000.
constexpr int kMaxSwapScale = 1000;
constexpr int kMaxPlaceScale = 1000000;

int clamp_int(long long v, long long lo, long long hi) { return static_cast<int>(agp_clamp_ll(v, lo, hi)); }

// A decimal integer as atoi reads it, saturated instead of overflowing.
int read_number(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  // Once v reaches ten billion, further digits are consumed but not added, so v cannot overflow.
  // The value is already outside int by then, and the clamp gives the same result: "3000000000"
  // becomes 2147483647. Text without digits gives 0.
  for (; *p >= '0' && *p <= '9'; ++p) v = v < 10000000000LL ? v * 10 + (*p - '0') : v;
  return clamp_int(negative ? -v : v, INT_MIN, INT_MAX);
}

bool name_is(const char* name, const char* wanted) { return strcasecmp(name, wanted) == 0; }

// Looks a key up; announces it for the row problem.
const char* ini_value(const char* key, bool announce) {
  const char* value = ge_get_cfg(key);
  if (value != nullptr && announce) agp_announce(key, value);
  return value;
}

// A missing key leaves the field as it was. A key that is present decides it both ways: "on" in
// any case gives 1, and everything else, "1" and "yes" included, gives 0.
void read_switch(const char* key, int* field, bool announce) {
  if (const char* v = ini_value(key, announce)) *field = strcasecmp(v, "ON") == 0 ? 1 : 0;
}

void read_int(const char* key, int* field, bool announce) {
  if (const char* v = ini_value(key, announce)) *field = read_number(v);
}

// Runs after the ini keys are read, because read_int stores whatever number the text gives. The
// two weight scales are globals but are clamped here too, since they multiply the net costs.
void clamp_options(agp_partition_options& o) {
  o.max_gain = clamp_int(o.max_gain, 1, AGP_GAIN_ROOM);
  o.max_move_candidate = clamp_int(o.max_move_candidate, 1, 99);
  o.max_global_pass = clamp_int(o.max_global_pass, 0, INT_MAX);
  o.max_bipartition_pass = clamp_int(o.max_bipartition_pass, 0, INT_MAX);
  o.max_move_percentage = clamp_int(o.max_move_percentage, 0, INT_MAX);
  // A cut net leaving the pair costs at least 1, so that halving net_cost2
  // reaches 2 x net_cost1 >= net_cost2 and the restarts end.
  o.net_cost1 = clamp_int(o.net_cost1, 1, kMaxNetCost);
  o.net_cost2 = clamp_int(o.net_cost2, 0, kMaxNetCost);
  agp_swap_weight_scale = clamp_int(agp_swap_weight_scale, 1, kMaxSwapScale);
  agp_place_weight_scale = clamp_int(agp_place_weight_scale, 1, kMaxPlaceScale);
}

}  // namespace

long long agp_clamp_ll(long long v, long long lo, long long hi) { return v < lo ? lo : v > hi ? hi : v; }

int agp_to_int(long long v) { return static_cast<int>(agp_clamp_ll(v, INT_MIN, INT_MAX)); }

void agp_set_clock_hook(agp_clock_hook hook) { clock_hook = hook; }

// --- Current instance ----------------------------------------------------------------------

void agp_set_handle(agp_instance* instance) {
  agp_global_handle = instance;
  // For null or the temporary handle just the current pointer changes; the copied globals keep the
  // values of the instance set before.
  if (instance == nullptr || instance == &agp_tmp_handle) return;
  agp_max_gain = clamp_int(instance->options.max_gain, 1, AGP_GAIN_ROOM);
  // agp_rand advances the global seed, not the instance's, so setting the same handle again
  // restarts the sequence from whatever rand_seed the instance then holds.
  agp_rand_seed = instance->rand_seed;
  agp_moves = instance->moves;
  // Unlike the move log, a null free-cell list is not copied; the previous pointer stays in use.
  if (instance->free_cells != nullptr) agp_free_cells = instance->free_cells;
}

// Steps the seed modulo 2^32 and returns bits 16 to 30 reduced by bound, so results never exceed
// 32767. From seed 0 the next seed is 2531011, whose upper bits give 38, and a bound of 10 returns
// 8. A bound of 0 or less returns 0 but still advances the seed and the count, which shifts all
// later numbers.
int agp_rand(int bound) {
  agp_rand_seed = agp_rand_seed * 214013u + 2531011u;
  const int value = static_cast<int>((agp_rand_seed >> 16) & 0x7FFF);
  agp_rand_count += 1;
  return bound > 0 ? value % bound : 0;
}

// Integer division with a floor of 1: a max_weight of 100 gives 3, and anything below 64 gives 1.
void agp_set_place_max_weight(int max_weight) { agp_place_weight_scale = max_weight / 32 >= 1 ? max_weight / 32 : 1; }

void agp_set_swap_max_weight(int max_weight) { agp_swap_weight_scale = max_weight / 2 >= 1 ? max_weight / 2 : 1; }

// --- Work budget ---------------------------------------------------------------------------

void agp_charge(int units) {
  // The clock advances when the budget drops below zero, not at zero: after a refill, 65536 units
  // pass silently and the next one triggers it. A single large charge still advances it once, as
  // the refill discards the overshoot.
  agp_adv_clk_count -= units;
  if (agp_adv_clk_count >= 0) return;
  agp_adv_clk_count = 65536;
  if (clock_hook != nullptr)
    clock_hook();
  else
    mdp_AdvanceClock();
}

void agp_advance_meter(int) { agp_charge(1); }

// --- Options -------------------------------------------------------------------------------

void agp_set_default_partition_options() {
  agp_partition_options& o = agp_cur()->options;
  // Resets every option first, so those not set below return to their initial values. Ini
  // overrides must therefore be read after this call.
  o = agp_partition_options{};
  o.net_cost1 = 1;
  o.net_cost2 = 5;
  o.max_gain = 5;
  o.group_threshold = 1000;
  o.max_global_pass = 1000;
  o.max_bipartition_pass = 2;
  o.max_move_candidate = 8;
  o.max_move_percentage = 100;
}

void agp_get_partition_options() {
  agp_instance* inst = agp_cur();
  agp_partition_options& o = inst->options;
  // The instance name selects the cost keys, and just the row problem announces the values it
  // finds.
  const bool row = name_is(inst->name, "AGP chip");
  const bool announce = row;
  const char* cost1 = row ? "agp_row_cost1" : name_is(inst->name, "LATTIX sections") ? "agp_sect_cost1" : "agp_col_cost1";
  const char* cost2 = row ? "agp_row_cost2" : name_is(inst->name, "LATTIX sections") ? "agp_sect_cost2" : "agp_col_cost2";
  read_int(cost1, &o.net_cost1, announce);
  read_int(cost2, &o.net_cost2, announce);
  read_switch("agp_check_inputs", &o.check_inputs, announce);
  read_switch("agp_check_feedback", &o.check_feedback, announce);
  read_switch("agp_minimize_total", &o.minimize_total, announce);
  read_switch("agp_try_lower_limit", &o.try_lower_limit, announce);
  // This switch and the two weight scales go to globals, so a value read for one instance stays in
  // force for the next when the key is absent.
  read_switch("agp_suppress_internal", &agp_suppress_internal, announce);
  read_int("agp_max_gain", &o.max_gain, announce);
  read_int("agp_max_global_pass", &o.max_global_pass, announce);
  read_int("agp_max_bipartition_pass", &o.max_bipartition_pass, announce);
  read_int("agp_max_move_candidate", &o.max_move_candidate, announce);
  read_int("agp_max_move_percentage", &o.max_move_percentage, announce);
  read_int("agp_swap_weight_scale", &agp_swap_weight_scale, announce);
  read_int("agp_place_weight_scale", &agp_place_weight_scale, announce);
  clamp_options(o);
  // Uses the scale after ini and clamping, so agp_set_swap_max_weight must run earlier to have an
  // effect here. With a max_weight of 32 the scale is 16, and default costs 1 and 5 become 16 and
  // 80.
  agp_net_cost1 = static_cast<long long>(o.net_cost1) * agp_swap_weight_scale;
  agp_net_cost2 = static_cast<long long>(o.net_cost2) * agp_swap_weight_scale;
}

// --- Clique marks --------------------------------------------------------------------------

void agp_clique_marks_clear() {
  // Advancing the epoch makes all older stamps stale without touching a clique. Marks set in one
  // mode are not seen in the other, so the speed-up bit must not change between clearing and
  // testing.
  if (agp_speedups & AGP_FAST_CLIQUE_MARKS) {
    if (++clique_epoch == 0) {  // wrapped: clear every stamp once
      agp_instance* inst = agp_cur();
      for (int q = 0; q <= inst->ncliques; ++q) inst->cliques[q]->mark_epoch = 0;
      clique_epoch = 1;
    }
    return;
  }
  agp_instance* inst = agp_cur();
  for (int q = 1; q <= inst->ncliques; ++q) inst->cliques[q]->flags &= ~AGP_CLIQUE_VISITED;
}

void agp_clique_mark(agp_clique* clique) {
  if (clique == nullptr) return;
  if (agp_speedups & AGP_FAST_CLIQUE_MARKS)
    clique->mark_epoch = clique_epoch;
  else
    clique->flags |= AGP_CLIQUE_VISITED;
}

bool agp_clique_is_marked(const agp_clique* clique) {
  if (clique == nullptr) return false;
  // Before the first clear the epoch is 0 and would match a zero stamp; the second test makes such
  // cliques count as unmarked.
  if (agp_speedups & AGP_FAST_CLIQUE_MARKS) return clique->mark_epoch == clique_epoch && clique_epoch != 0;
  return (clique->flags & AGP_CLIQUE_VISITED) != 0;
}

// --- Per-slot tables -----------------------------------------------------------------------

namespace {

template <class T>
void grow_table(T** table, int old_size, int new_size) {
  // Entries are copied bytewise, so T must be trivially copyable. The old table is freed after the
  // copy, and pointers into it are invalid from then on.
  T* grown = agp_new_array<T>(new_size);
  if (*table != nullptr) std::memcpy(grown, *table, sizeof(T) * static_cast<std::size_t>(old_size));
  agp_free(table);
  *table = grown;
}

}  // namespace

// Makes every per-slot table of the instance hold the slot (slots past 15
// serve the section problem, one slot per row).
void agp_ensure_slot_capacity(int slot) {
  agp_instance* inst = agp_cur();
  if (slot < inst->slot_capacity) return;
  // Doubles from the current capacity, which must be positive for the loop to end: capacity 16 and
  // slot 40 give 64.
  int size = inst->slot_capacity;
  while (size <= slot) size *= 2;
  for (int c = 0; c <= inst->nchips; ++c) {
    agp_chip* chip = inst->chips[c];
    grow_table(&chip->limits, inst->slot_capacity, size);
    grow_table(&chip->used, inst->slot_capacity, size);
    grow_table(&chip->excess, inst->slot_capacity, size);
  }
  grow_table(&inst->slot_maxima, inst->slot_capacity, size);
  grow_table(&inst->free_cells->used, inst->slot_capacity, size);
  // Updated last, because each grow_table call above takes the old capacity as the number of
  // entries to copy.
  inst->slot_capacity = size;
}

// --- Membership ----------------------------------------------------------------------------

bool agp_cell_is_fixed(const agp_cell* cell) {
  return (cell->flags & AGP_FIXED) != 0 || (cell->clique != nullptr && (cell->clique->flags & AGP_CLIQUE_FIXED) != 0);
}

void agp_realloc_cell_list(agp_cell_list* list, int extra) {
  const int capacity = list->capacity + extra;
  // Allocates one entry beyond capacity for the closing null. The null itself is not copied here;
  // agp_chip_append writes it after the new cell.
  agp_cell** cells = agp_new_array<agp_cell*>(capacity + 1);
  if (list->count > 0) std::memcpy(cells, list->cells, sizeof(agp_cell*) * static_cast<std::size_t>(list->count));
  agp_free(&list->cells);
  list->cells = cells;
  list->capacity = capacity;
}

// Changes the list and the cell's back-links, but no tallies, and does not look for duplicates;
// agp_add_member does both.
void agp_chip_append(agp_chip* chip, agp_cell* cell) {
  agp_cell_list& list = chip->members;
  if (list.count >= list.capacity) agp_realloc_cell_list(&list, 32);
  cell->member_of = chip;
  cell->member_pos = list.count;
  list.cells[list.count++] = cell;
  list.cells[list.count] = nullptr;
}

void agp_chip_clear_list(agp_chip* chip) {
  for (int i = 0; i < chip->members.count; ++i) {
    agp_cell* m = chip->members.cells[i];
    // A cell appended to another chip since then points there, and that link must survive. The
    // tallies, movable and cell->chip are left untouched.
    if (m->member_of == chip) m->member_of = nullptr;
  }
  chip->members.count = 0;
  if (chip->members.cells != nullptr) chip->members.cells[0] = nullptr;
}

int agp_chip_member(const agp_cell* cell, const agp_chip* chip) {
  if (cell->member_of == chip) return 1;
  // member_of names the latest chip the cell was appended to. Null answers no at once; a different
  // chip requires the scan, since a cell can be in more than one list.
  if (cell->member_of == nullptr) return 0;
  for (int i = 0; i < chip->members.count; ++i)
    if (chip->members.cells[i] == cell) return 1;
  return 0;
}

namespace {

// An entry combines two facts: one count for each fanin reference from a member, plus
// AGP_MEMBER_BIAS when the cell is itself a member. A member referenced three times holds
// AGP_MEMBER_BIAS + 3. Sign -1 undoes exactly what +1 added, provided the fanin list has not
// changed in between.
void add_input_use(agp_chip* chip, const agp_cell* cell, int sign) {
  for (int i = 0; i < cell->fanin.count; ++i) chip->input_use[cell->fanin.cells[i]->id] += sign;
  chip->input_use[cell->id] += sign * AGP_MEMBER_BIAS;
}

int find_member(const agp_chip* chip, const agp_cell* cell, agp_cell** hint) {
  const agp_cell_list& list = chip->members;
  // The hint may be outdated, so it is read only if it lies within the current array, and used
  // only if it still holds this cell.
  if (hint != nullptr && hint >= list.cells && hint < list.cells + list.count && *hint == cell)
    return static_cast<int>(hint - list.cells);
  if (cell->member_of == chip && cell->member_pos < list.count && list.cells[cell->member_pos] == cell)
    return cell->member_pos;
  for (int i = 0; i < list.count; ++i)
    if (list.cells[i] == cell) return i;
  return -1;
}

}  // namespace

void agp_add_member(agp_chip* chip, agp_cell* cell) {
  if (agp_chip_member(cell, chip)) return;
  agp_chip_append(chip, cell);
  agp_globals_add(&chip->globals, cell);
  // The slot indexes the table directly, so agp_ensure_slot_capacity must have covered it before.
  agp_size_add(&chip->used[cell->slot], &cell->size);
  agp_positions_add(chip->positions, cell);
  agp_set_add(&chip->set, cell);
  add_input_use(chip, cell, 1);
  // Fixed cells count in all tallies above, but get no chip here and do not add to movable.
  if (cell->flags & AGP_FIXED) return;
  cell->chip = chip;
  chip->movable += 1;
  // A member carries its clique along: the clique is where its members are.
  if (cell->clique != nullptr && cell->clique->chip == nullptr) cell->clique->chip = chip;
}

void agp_delete_member(agp_cell* cell, agp_cell** slot_hint) {
  agp_chip* chip = cell->chip;
  if (chip == nullptr) return;
  const int pos = find_member(chip, cell, slot_hint);
  if (pos < 0) {
    agp_internal(AGP_I_NOT_MEMBER, "agputil", cell->id, chip->id);
    return;
  }
  agp_cell_list& list = chip->members;
  // The last member fills the gap, so order is not kept: removing B from A B C D leaves A D C. A
  // caller walking the list forward must look at this position again.
  list.cells[pos] = list.cells[list.count - 1];
  list.cells[pos]->member_pos = pos;
  list.count -= 1;
  list.cells[list.count] = nullptr;
  if (cell->member_of == chip) cell->member_of = nullptr;
  agp_globals_subtract(&chip->globals, cell);
  agp_size_subtract(&chip->used[cell->slot], &cell->size);
  agp_positions_subtract(chip->positions, cell);
  agp_set_subtract(&chip->set, cell);
  add_input_use(chip, cell, -1);
  if (!(cell->flags & AGP_FIXED)) chip->movable -= 1;
  cell->chip = nullptr;
  if (cell->clique != nullptr) cell->clique->chip = nullptr;
}
