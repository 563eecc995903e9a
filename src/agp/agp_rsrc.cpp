// The resource families that keep a chip's (or a bipartition side's) usage
// current while cells come and go, and the checks on them: sizes per slot,
// distinct global signals per slot, macrocell positions, inputs and allowed
// chips.  Every record changes incrementally, so a question costs one pass
// over the slots or one cell's ids.

#include <algorithm>
#include <climits>
#include <vector>

#include "agp/agp_internal.h"

// --- Sizes ---------------------------------------------------------------------------------

namespace {


// Calls fn(used, added, limit) for each kind in the order of
// agp_size_field, as long as it returns true; whether every call did.
template <class Fn>
bool each_kind(const agp_size* used, const agp_size* size, const agp_slot_limits* limits, Fn fn) {
  // A null size stands for adding nothing, which lets the same walk check present usage.
  static const agp_size none{};
  const agp_size& add = size != nullptr ? *size : none;
  return fn(used->mcells, add.mcells, limits->mcells) && fn(used->pterms, add.pterms, limits->pterms) &&
         fn(used->bidir_source, add.bidir_source, limits->bidir_source) &&
         fn(used->output_source, add.output_source, limits->output_source) &&
         fn(used->oe_source, add.oe_source, limits->oe_source) &&
         fn(used->exp_chain, add.exp_chain, limits->exp_chain) &&
         fn(used->ram_bits, add.ram_bits, limits->ram_bits);
}

// Adds up the excess of the kinds that are over; slack in one kind does not offset another. With
// 18 + 2 mcells against 16 and 70 + 5 pterms against 80 the sum is 4. The callback returns true
// throughout so that no kind is skipped.
int size_excess_sum(const agp_size* used, const agp_size* size, const agp_slot_limits* limits) {
  long long sum = 0;
  each_kind(used, size, limits, [&sum](int u, int a, int limit) {
    const long long v = static_cast<long long>(u) + a - limit;
    if (v > 0) sum += v;
    return true;
  });
  return agp_to_int(sum);
}

}  // namespace

// Any kind outside 0 to 5 reads ram_bits. The numbering must stay in step with
// agp_limit_of_size_kind, so that a kind's usage is compared with its own limit.
int agp_size_field(const agp_size* size, int kind) {
  switch (kind) {
    case 0: return size->mcells;
    case 1: return size->pterms;
    case 2: return size->bidir_source;
    case 3: return size->output_source;
    case 4: return size->oe_source;
    case 5: return size->exp_chain;
    default: return size->ram_bits;
  }
}

int agp_limit_of_size_kind(const agp_slot_limits* limits, int kind) {
  switch (kind) {
    case 0: return limits->mcells;
    case 1: return limits->pterms;
    case 2: return limits->bidir_source;
    case 3: return limits->output_source;
    case 4: return limits->oe_source;
    case 5: return limits->exp_chain;
    default: return limits->ram_bits;
  }
}

// A clique moves as a whole, so its total size is what a target must take in.
const agp_size* agp_moving_size(const agp_cell* cell) {
  return cell->clique != nullptr ? &cell->clique->size : &cell->size;
}

// A new size field has to be handled here, in agp_size_subtract and in each_kind alike, or the
// running usage and its check drift apart.
void agp_size_add(agp_size* used, const agp_size* size) {
  used->mcells += size->mcells;
  used->pterms += size->pterms;
  used->bidir_source += size->bidir_source;
  used->output_source += size->output_source;
  used->oe_source += size->oe_source;
  used->exp_chain += size->exp_chain;
  used->ram_bits += size->ram_bits;
}

// Nothing is clamped at zero: each subtraction must match an earlier addition of the same,
// unchanged size.
void agp_size_subtract(agp_size* used, const agp_size* size) {
  used->mcells -= size->mcells;
  used->pterms -= size->pterms;
  used->bidir_source -= size->bidir_source;
  used->output_source -= size->output_source;
  used->oe_source -= size->oe_source;
  used->exp_chain -= size->exp_chain;
  used->ram_bits -= size->ram_bits;
}

// Slots count from 1, so the array needs nslots + 1 entries and entry 0 is left as it is.
void agp_size_clear(agp_size* used) {
  for (int s = 1; s <= agp_cur()->nslots; ++s) used[s] = agp_size{};
}

// Takes whole arrays indexed by slot, while the would-be checks below take the records of a single
// slot.
int agp_size_is_legal(const agp_size* used, const agp_slot_limits* limits) {
  for (int s = 1; s <= agp_cur()->nslots; ++s)
    if (size_excess_sum(&used[s], nullptr, &limits[s]) > 0) return 0;
  return 1;
}

// No kind over its limit (the excess sum zero), the first kind over ending the check.
int agp_size_would_be_legal(const agp_size* used, const agp_size* size, const agp_slot_limits* limits) {
  return each_kind(used, size, limits,
                   [](int u, int a, int limit) { return static_cast<long long>(u) + a <= limit; })
             ? 1
             : 0;
}

// Returns 0 for a fit and otherwise a penalty that grows with the overflow: 4 over gives -10004,
// which ranks below any smaller overflow.
int agp_size_would_be_legal_eval(const agp_size* used, const agp_size* size, const agp_slot_limits* limits) {
  const int sum = size_excess_sum(used, size, limits);
  return sum == 0 ? 0 : agp_to_int(-(10000LL + sum));
}

// --- Global signals ------------------------------------------------------------------------

namespace {

// Belongs to the current instance and is filled by agp_globals_init, so the right handle must be
// set before any of the global signal checks.
agp_slot_maxima& maxima(int slot) { return agp_cur()->slot_maxima[slot]; }

void raise(int* max, int id) {
  if (id > *max) *max = id;
}

// Counts one id of a kind in; true when it became distinct.
void count_in(agp_global_kind& k, int id, int delta) {
  // Ids of zero or less mean that the cell has no such signal; ids beyond the table are ignored
  // too, when adding as well as when removing.
  if (id <= 0 || id >= k.size) return;
  const int before = k.use[id];
  k.use[id] += delta;
  // Only the first user and the last one change the distinct count: three cells on clock 5 make
  // use[5] 3 but one distinct clock.
  if (delta > 0 && before == 0) k.distinct += 1;
  if (delta < 0 && k.use[id] == 0) k.distinct -= 1;
}

// A group counts as distinct only while more than threshold cells belong to it. With threshold 3
// the fourth cell adds one and going back to three takes it off. The tests for equality rely on
// delta being 1 or -1 and on the threshold staying the same in between.
void count_group(agp_global_kind& k, int id, int delta) {
  if (id <= 0 || id >= k.size) return;
  const int threshold = agp_cur()->options.group_threshold;
  const int before = k.use[id];
  k.use[id] += delta;
  if (delta > 0 && before == threshold) k.distinct += 1;
  if (delta < 0 && k.use[id] == threshold) k.distinct -= 1;
}

// Adding and subtracting share this one walk, so the two stay exact opposites as long as the
// cell's ids and slot do not change in between.
void globals_change(agp_globals* globals, const agp_cell* cell, int delta) {
  if (!cell->has_globals || globals->slots == nullptr) return;
  if (cell->slot > globals->nslots) return;
  agp_globals_slot& e = globals->slots[cell->slot];
  count_in(e.kind[AGP_G_CLOCK], cell->clock, delta);
  count_in(e.kind[AGP_G_CLEAR_ALOAD], cell->clear, delta);
  // An aload uses a place in the combined clear and aload kind as well as in its own. If clear and
  // aload are both 4, the combined use[4] rises by 2 but the id is distinct once.
  count_in(e.kind[AGP_G_CLEAR_ALOAD], cell->aload, delta);
  count_in(e.kind[AGP_G_ALOAD], cell->aload, delta);
  count_in(e.kind[AGP_G_RAM_INPUT], cell->ram_input, delta);
  count_group(e.kind[AGP_G_GROUP], cell->group, delta);
  // In a simple slot agp_globals_init found no preset, ce or expanders, so the rest would count
  // nothing.
  if (maxima(cell->slot).slot_simple) return;
  count_in(e.kind[AGP_G_PRESET], cell->preset, delta);
  count_in(e.kind[AGP_G_CE], cell->ce, delta);
  // The list of shared expanders ends with a zero.
  if (cell->shared_expander_count != 0 && cell->shared_expanders != nullptr)
    for (const int* x = cell->shared_expanders; *x != 0; ++x) count_in(e.kind[AGP_G_EXPANDERS], *x, delta);
  // A cell's own expanders have no ids to share, so their number goes straight into the distinct
  // count: expander_count 2 adds 2 on top of the distinct shared ones.
  e.kind[AGP_G_EXPANDERS].distinct += delta * cell->expander_count;
}

// For a clique the clique's flag decides, since any of its members may bring the signals.
bool has_any_globals(const agp_cell* cell) {
  return cell->clique != nullptr ? cell->clique->has_globals != 0 : cell->has_globals != 0;
}

// Stamp of the latest agp_globals_in_common call, shared by all tables.
unsigned mark_epoch = 0;

}  // namespace

// Groups have no entry in the slot limits; their limit is passed to agp_globals_are_legal instead.
int agp_limit_of_global_kind(const agp_slot_limits* limits, int kind) {
  switch (kind) {
    case AGP_G_CLOCK: return limits->clock;
    case AGP_G_CLEAR_ALOAD: return limits->clear_aload;
    case AGP_G_PRESET: return limits->preset;
    case AGP_G_ALOAD: return limits->aload;
    case AGP_G_EXPANDERS: return limits->expanders;
    case AGP_G_CE: return limits->ce;
    case AGP_G_RAM_INPUT: return limits->ram_input;
    default: return 0;
  }
}

int agp_globals_distinct(const agp_globals* globals, int slot, int kind) {
  if (globals->slots == nullptr || slot > globals->nslots) return 0;
  return globals->slots[slot].kind[kind].distinct;
}

// Has to run before agp_globals_malloc, which sizes its tables by the highest ids found here. An
// id that grows later would fall outside the tables and go uncounted.
void agp_globals_init() {
  agp_instance* inst = agp_cur();
  bool any_expander_count = false;
  for (int s = 0; s < inst->slot_capacity; ++s) inst->slot_maxima[s] = agp_slot_maxima{};
  // Indexed by slot number from 1; the loop below relies on each cell's slot being at most nslots.
  std::vector<bool> special(static_cast<std::size_t>(inst->nslots) + 1, false);
  std::vector<bool> any(static_cast<std::size_t>(inst->nslots) + 1, false);
  for (int c = 1; c <= inst->ncells; ++c) {
    const agp_cell* cell = inst->cells[c];
    agp_slot_maxima& m = maxima(cell->slot);
    raise(&m.max_id[AGP_G_CLOCK], cell->clock);
    raise(&m.max_id[AGP_G_CLEAR_ALOAD], cell->clear);
    raise(&m.max_id[AGP_G_CLEAR_ALOAD], cell->aload);
    raise(&m.max_id[AGP_G_PRESET], cell->preset);
    raise(&m.max_id[AGP_G_ALOAD], cell->aload);
    raise(&m.max_id[AGP_G_CE], cell->ce);
    raise(&m.max_id[AGP_G_RAM_INPUT], cell->ram_input);
    raise(&m.max_id[AGP_G_GROUP], cell->group);
    bool shared = false;
    if (cell->shared_expander_count != 0 && cell->shared_expanders != nullptr)
      for (const int* x = cell->shared_expanders; *x != 0; ++x) {
        raise(&m.max_id[AGP_G_EXPANDERS], *x);
        shared = shared || *x > 0;
      }
    // Holds for the whole instance: one cell with expanders of its own makes all slots count as
    // having globals and none as simple.
    if (cell->expander_count > 0) any_expander_count = true;
    if (cell->preset > 0 || cell->ce > 0 || shared) special[cell->slot] = true;
    if (cell->clock > 0 || cell->clear > 0 || cell->preset > 0 || cell->aload > 0 || cell->ce > 0 ||
        cell->ram_input > 0 || cell->group > 0 || shared)
      any[cell->slot] = true;
  }
  for (int s = 1; s <= inst->nslots; ++s) {
    agp_slot_maxima& m = maxima(s);
    m.slot_has_globals = any[s] || any_expander_count ? 1 : 0;
    m.slot_simple = !special[s] && !any_expander_count ? 1 : 0;
  }
}

void agp_globals_malloc(agp_globals* globals) {
  agp_instance* inst = agp_cur();
  globals->nslots = inst->nslots;
  globals->slots = agp_new_array<agp_globals_slot>(inst->nslots + 1);
  for (int s = 1; s <= inst->nslots; ++s)
    for (int k = 0; k < AGP_G_KINDS; ++k) {
      agp_global_kind& g = globals->slots[s].kind[k];
      // One more than the highest id, so that the id itself is the index: a highest clock of 7
      // gives 8 counters, with entry 0 unused.
      g.size = maxima(s).max_id[k] + 1;
      g.use = agp_new_array<int>(g.size);
      g.mark = agp_new_array<int>(g.size);
    }
}

void agp_globals_free(agp_globals* globals) {
  if (globals->slots == nullptr) return;
  // Uses the table's own slot count, not that of the current instance, and frees the inner arrays
  // before the slots that point to them.
  for (int s = 1; s <= globals->nslots; ++s)
    for (int k = 0; k < AGP_G_KINDS; ++k) {
      agp_free(&globals->slots[s].kind[k].use);
      agp_free(&globals->slots[s].kind[k].mark);
    }
  agp_free(&globals->slots);
  globals->nslots = 0;
}

void agp_globals_add(agp_globals* globals, const agp_cell* cell) { globals_change(globals, cell, 1); }

void agp_globals_subtract(agp_globals* globals, const agp_cell* cell) { globals_change(globals, cell, -1); }

// The marks need no clearing, because they are only compared with the stamp of the current call.
void agp_globals_clear(agp_globals* globals) {
  if (globals->slots == nullptr) return;
  for (int s = 1; s <= globals->nslots; ++s)
    for (agp_global_kind& g : globals->slots[s].kind) {
      g.distinct = 0;
      for (int i = 0; i < g.size; ++i) g.use[i] = 0;
    }
}

// Marks are left out of the copy, as they mean nothing beyond one call. Tables of different size
// are copied as far as both reach.
void agp_globals_copy(agp_globals* to, const agp_globals* from) {
  if (to->slots == nullptr || from->slots == nullptr) return;
  for (int s = 1; s <= to->nslots && s <= from->nslots; ++s)
    for (int k = 0; k < AGP_G_KINDS; ++k) {
      agp_global_kind& t = to->slots[s].kind[k];
      const agp_global_kind& f = from->slots[s].kind[k];
      t.distinct = f.distinct;
      for (int i = 0; i < t.size && i < f.size; ++i) t.use[i] = f.use[i];
    }
}

// A group_limit of 0 forbids any group above the threshold, as for the sides of a bipartition;
// INT_MAX switches the group check off.
int agp_globals_are_legal(const agp_globals* globals, const agp_slot_limits* limits, int group_limit) {
  if (globals->slots == nullptr) return 1;
  for (int s = 1; s <= globals->nslots; ++s) {
    const agp_slot_maxima& m = maxima(s);
    if (!m.slot_has_globals) continue;
    const agp_globals_slot& e = globals->slots[s];
    const agp_slot_limits& l = limits[s];
    if (e.kind[AGP_G_CLOCK].distinct > l.clock || e.kind[AGP_G_ALOAD].distinct > l.aload ||
        e.kind[AGP_G_CLEAR_ALOAD].distinct > l.clear_aload || e.kind[AGP_G_RAM_INPUT].distinct > l.ram_input ||
        e.kind[AGP_G_GROUP].distinct > group_limit)
      return 0;
    if (m.slot_simple) continue;
    if (e.kind[AGP_G_PRESET].distinct > l.preset || e.kind[AGP_G_CE].distinct > l.ce ||
        e.kind[AGP_G_EXPANDERS].distinct > l.expanders)
      return 0;
  }
  return 1;
}

// Adds the cell or its whole clique for a trial, checks all slots and takes it out again, so the
// table ends as it began but is not constant meanwhile. An excess that was there before also gives
// 0, except for a cell without globals, which passes at once.
int agp_globals_would_be_legal(agp_globals* globals, const agp_cell* cell, const agp_slot_limits* limits) {
  if (!has_any_globals(cell)) return 1;
  agp_for_each_mover(cell, [globals](const agp_cell* m) { agp_globals_add(globals, m); });
  const int legal = agp_globals_are_legal(globals, limits, 0);
  agp_for_each_mover(cell, [globals](const agp_cell* m) { agp_globals_subtract(globals, m); });
  return legal;
}

int agp_globals_would_be_legal_eval(agp_globals* globals, const agp_cell* cell, const agp_slot_limits* limits) {
  return agp_globals_would_be_legal(globals, cell, limits) ? 0 : -10000;
}

// Counts the distinct signals of the mover that the table already uses. For a clique of three
// cells on clock 4, with clock 4 in use, the answer is 1: the first cell stamps the mark and the
// others find it.
int agp_globals_in_common(agp_globals* globals, const agp_cell* cell) {
  if (!has_any_globals(cell) || globals->slots == nullptr) return 0;
  // The mark tables hold the stamp of the current call instead of being
  // cleared per call.
  if (++mark_epoch == 0) {
    for (int s = 1; s <= globals->nslots; ++s)
      for (agp_global_kind& g : globals->slots[s].kind)
        for (int i = 0; i < g.size; ++i) g.mark[i] = 0;
    mark_epoch = 1;
  }
  const int stamp = static_cast<int>(mark_epoch);
  int count = 0;
  auto note = [&count, stamp](agp_global_kind& g, int id) {
    if (id <= 0 || id >= g.size || g.use[id] == 0 || g.mark[id] == stamp) return;
    g.mark[id] = stamp;
    count += 1;
  };
  agp_for_each_mover(cell, [&](const agp_cell* m) {
    if (m->slot > globals->nslots) return;
    agp_globals_slot& e = globals->slots[m->slot];
    note(e.kind[AGP_G_CLOCK], m->clock);
    note(e.kind[AGP_G_CLEAR_ALOAD], m->clear);
    // Looked up under its own kind only, so that an aload is not counted again in the combined
    // kind.
    note(e.kind[AGP_G_ALOAD], m->aload);
    note(e.kind[AGP_G_RAM_INPUT], m->ram_input);
    if (maxima(m->slot).slot_simple) return;
    note(e.kind[AGP_G_PRESET], m->preset);
    note(e.kind[AGP_G_CE], m->ce);
    if (m->shared_expander_count != 0 && m->shared_expanders != nullptr)
      for (const int* x = m->shared_expanders; *x != 0; ++x) note(e.kind[AGP_G_EXPANDERS], *x);
  });
  return count;
}

// Tells whether the mover shares a ram_input already in use. A yes or no needs no marks, so the
// table can stay constant.
int agp_globals_in_common_critical(const agp_globals* globals, const agp_cell* cell) {
  if (globals->slots == nullptr) return 0;
  bool critical = false;
  agp_for_each_mover(cell, [&](const agp_cell* m) {
    if (m->ram_input <= 0 || m->slot > globals->nslots) return;
    const agp_global_kind& g = globals->slots[m->slot].kind[AGP_G_RAM_INPUT];
    if (m->ram_input < g.size && g.use[m->ram_input] > 0) critical = true;
  });
  return critical ? 1 : 0;
}

// --- Macrocell positions -------------------------------------------------------------------

int agp_position_of(const agp_positions* positions, const agp_cell* cell) {
  // Position 0 collects the cells with no usable position in this chip. The callers must have
  // checked that legal_position is not null.
  const int p = cell->legal_position[positions->chip];
  return p < 0 || p > positions->npositions ? 0 : p;
}

// Entry 0 is for cells without a usable position, hence the extra counter. The chip field is not
// set here, yet agp_position_of indexes with it, so it must be set before cells are added.
agp_positions* agp_positions_malloc(int npositions) {
  agp_positions* p = agp_new_array<agp_positions>(1);
  p->npositions = npositions < 0 ? 0 : npositions;
  p->count = agp_new_array<int>(p->npositions + 1);
  return p;
}

void agp_positions_free(agp_positions** positions) {
  if (*positions == nullptr) return;
  agp_free(&(*positions)->count);
  agp_free(positions);
}

// A null record means that positions are not checked, and a cell without a position table may sit
// anywhere; neither is counted.
void agp_positions_add(agp_positions* positions, const agp_cell* cell) {
  if (positions == nullptr || cell->legal_position == nullptr) return;
  positions->count[agp_position_of(positions, cell)] += 1;
}

void agp_positions_subtract(agp_positions* positions, const agp_cell* cell) {
  if (positions == nullptr || cell->legal_position == nullptr) return;
  positions->count[agp_position_of(positions, cell)] -= 1;
}

void agp_positions_clear(agp_positions* positions) {
  if (positions == nullptr) return;
  for (int p = 0; p <= positions->npositions; ++p) positions->count[p] = 0;
}

void agp_positions_copy(agp_positions* to, const agp_positions* from) {
  if (to == nullptr || from == nullptr) return;
  for (int p = 0; p <= to->npositions && p <= from->npositions; ++p) to->count[p] = from->count[p];
}

int agp_positions_are_legal(const agp_positions* positions) {
  if (positions == nullptr) return 1;
  // A cell without a usable position makes the whole record illegal, as do two cells on one
  // position.
  if (positions->count[0] > 0) return 0;
  for (int p = 1; p <= positions->npositions; ++p)
    if (positions->count[p] > 1) return 0;
  return 1;
}

int agp_positions_would_be_legal(agp_positions* positions, const agp_cell* cell) {
  if (positions == nullptr) return 1;
  // Members of a clique may clash with each other as well as with cells already there, so the
  // whole clique is tried and taken out again. A lone cell needs just a look at its own position.
  if (cell->clique != nullptr) {
    agp_for_each_mover(cell, [positions](const agp_cell* m) { agp_positions_add(positions, m); });
    const int legal = agp_positions_are_legal(positions);
    agp_for_each_mover(cell, [positions](const agp_cell* m) { agp_positions_subtract(positions, m); });
    return legal;
  }
  if (cell->legal_position == nullptr) return 1;
  const int p = agp_position_of(positions, cell);
  return p == 0 || positions->count[p] > 0 ? 0 : 1;
}

int agp_positions_would_be_legal_eval(agp_positions* positions, const agp_cell* cell) {
  return agp_positions_would_be_legal(positions, cell) ? 0 : -10000;
}

// --- Inputs --------------------------------------------------------------------------------

void agp_inputs_malloc(agp_inputs* inputs, int limit) {
  *inputs = agp_inputs{};
  // A capacity of 0 marks input checking as off, and the other input functions test it before
  // touching the arrays.
  if (!agp_cur()->options.check_inputs) return;
  // Both arrays are indexed by cell id, which starts at 1.
  inputs->capacity = agp_cur()->ncells + 1;
  inputs->fanin = agp_new_array<int>(inputs->capacity);
  inputs->member = agp_new_array<int>(inputs->capacity);
  inputs->limit = limit;
}

void agp_inputs_free(agp_inputs* inputs) {
  if (inputs->capacity == 0) return;
  agp_free(&inputs->fanin);
  agp_free(&inputs->member);
  *inputs = agp_inputs{};
}

// fanin[id] counts the uses of a source by the members. A source in use is internal if it is a
// member itself and external otherwise. Say cell 3 is in and fed by 7, so external is 1. Adding 7,
// fed by 2 and 3, turns 7 internal, then counts 2 as external and 3 as internal: external 1,
// internal 2.
void agp_inputs_add(agp_inputs* in, const agp_cell* cell) {
  if (in->capacity == 0) return;
  in->member[cell->id] = 1;
  if (in->fanin[cell->id] > 0) {
    in->external -= 1;
    in->internal += 1;
  }
  for (int i = 0; i < cell->fanin.count; ++i) {
    const agp_cell* s = cell->fanin.cells[i];
    // A cell's feedback to itself is not counted as an input, here or in the other input
    // functions.
    if (s == cell) continue;
    if (++in->fanin[s->id] == 1) (in->member[s->id] ? in->internal : in->external) += 1;
  }
}

void agp_inputs_subtract(agp_inputs* in, const agp_cell* cell) {
  if (in->capacity == 0) return;
  for (int i = 0; i < cell->fanin.count; ++i) {
    const agp_cell* s = cell->fanin.cells[i];
    if (s == cell) continue;
    // Just the last use going away takes the source off its count, mirroring the first use in
    // agp_inputs_add.
    if (--in->fanin[s->id] == 0) (in->member[s->id] ? in->internal : in->external) -= 1;
  }
  in->member[cell->id] = 0;
  // Members that stay behind still need the leaving cell's signal, so it turns from an internal
  // source into an external one.
  if (in->fanin[cell->id] > 0) {
    in->external += 1;
    in->internal -= 1;
  }
}

void agp_inputs_clear(agp_inputs* in) {
  if (in->capacity == 0) return;
  for (int i = 0; i < in->capacity; ++i) in->fanin[i] = in->member[i] = 0;
  in->external = in->internal = 0;
}

// The target keeps its own limit; only the counters are taken over.
void agp_inputs_copy(agp_inputs* to, const agp_inputs* from) {
  if (to->capacity == 0 || from->capacity == 0) return;
  for (int i = 0; i < to->capacity && i < from->capacity; ++i) {
    to->fanin[i] = from->fanin[i];
    to->member[i] = from->member[i];
  }
  to->external = from->external;
  to->internal = from->internal;
}

// Internal sources do not count against the limit, whatever check_feedback says.
int agp_inputs_are_legal(const agp_inputs* in) { return in->capacity == 0 || in->external <= in->limit ? 1 : 0; }

int agp_inputs_would_be_legal(const agp_inputs* in, const agp_cell* cell) {
  if (in->capacity == 0) return 1;
  long long e = in->external;
  // A cell that already feeds members stops being an external input once it joins them. With
  // external 10, limit 10 and one new source, the count returns to 10 and the cell fits.
  if (in->fanin[cell->id] > 0) e -= 1;
  for (int i = 0; i < cell->fanin.count; ++i) {
    const agp_cell* s = cell->fanin.cells[i];
    if (s != cell && !in->member[s->id] && in->fanin[s->id] == 0) e += 1;
  }
  return e <= in->limit ? 1 : 0;
}

// Works out both sides' counts as if the cell had moved, without changing either. Both matter,
// because the side it leaves can gain an input too. Returns 0 when inputs are not checked.
int agp_inputs_would_be_legal_eval(const agp_inputs* from, const agp_inputs* to, const agp_cell* cell) {
  if (from->capacity == 0 || to->capacity == 0) return 0;
  long long e_to = to->external, i_to = to->internal;
  if (to->fanin[cell->id] > 0) {
    e_to -= 1;
    i_to += 1;
  }
  for (int i = 0; i < cell->fanin.count; ++i) {
    const agp_cell* s = cell->fanin.cells[i];
    if (s == cell || to->fanin[s->id] != 0) continue;
    (to->member[s->id] ? i_to : e_to) += 1;
  }
  long long v = 0;
  // Each side over its limit costs 10000 plus its excess: 3 over in the target and 1 over in the
  // source give -20004.
  if (e_to > to->limit) v -= 10000 + (e_to - to->limit);
  long long e_from = from->external, i_from = from->internal;
  for (int i = 0; i < cell->fanin.count; ++i) {
    const agp_cell* s = cell->fanin.cells[i];
    // A count of exactly 1 means that the moving cell was the source's last user on this side.
    if (s == cell || from->fanin[s->id] != 1) continue;
    (from->member[s->id] ? i_from : e_from) -= 1;
  }
  if (from->fanin[cell->id] > 0) {
    e_from += 1;
    i_from -= 1;
  }
  if (e_from > from->limit) v -= 10000 + (e_from - from->limit);
  if (v < 0) return agp_to_int(v);
  // Among legal moves the score favours a small maximum of the two sides: 12 and 20 inputs give
  // 9980. With check_feedback internal sources weigh in as well.
  const long long m = agp_cur()->options.check_feedback ? std::max(e_from + i_from, e_to + i_to) : std::max(e_from, e_to);
  return agp_to_int(10000 - m);
}

// --- Allowed chips -------------------------------------------------------------------------

namespace {

// A cell without a legal_chip table may go into any chip.
bool not_allowed(const agp_set* set, const agp_cell* cell) {
  return cell->legal_chip != nullptr && cell->legal_chip[set->chip] == 0;
}

}  // namespace

void agp_set_add(agp_set* set, const agp_cell* cell) {
  if (not_allowed(set, cell)) set->illegal += 1;
}

void agp_set_subtract(agp_set* set, const agp_cell* cell) {
  if (!not_allowed(set, cell)) return;
  set->illegal -= 1;
  // The count is put back to zero because at -1 the next forbidden cell would bring it to 0 and
  // pass as legal.
  if (set->illegal < 0) {
    agp_internal(AGP_I_SET_NEGATIVE, "agprsrc", set->illegal);
    set->illegal = 0;
  }
}

void agp_set_clear(agp_set* set) { set->illegal = 0; }

int agp_set_is_legal(const agp_set* set) { return set->illegal == 0 ? 1 : 0; }

int agp_set_would_be_legal(const agp_set* set, const agp_cell* cell) {
  return set->illegal == 0 && !not_allowed(set, cell) ? 1 : 0;
}

// Grades how bad the set would be: two forbidden cells already there plus this one give -10003, a
// legal result 0.
int agp_set_would_be_legal_eval(const agp_set* set, const agp_cell* cell) {
  int v = -set->illegal - (not_allowed(set, cell) ? 1 : 0);
  if (v < 0) v -= 10000;
  return v;
}

// --- Both sides of a bipartition -----------------------------------------------------------

int agp_partition_is_legal(agp_partition* p) {
  // Inputs are not part of this check; agp_inputs_are_legal answers for them.
  for (agp_side& side : p->side)
    if (!agp_size_is_legal(side.used, side.limits) || !agp_globals_are_legal(&side.globals, side.limits, 0) ||
        !agp_positions_are_legal(side.positions) || !agp_set_is_legal(&side.set))
      return 0;
  return 1;
}

namespace {

// Leaves inputs to the callers, which judge them differently. The size test comes first and spares
// the trial additions when it fails; those additions are why the side is not constant.
bool target_fits(const agp_cell* cell, agp_side& side) {
  const int s = cell->slot;
  return agp_size_would_be_legal(&side.used[s], agp_moving_size(cell), &side.limits[s]) &&
         agp_globals_would_be_legal(&side.globals, cell, side.limits) &&
         agp_positions_would_be_legal(side.positions, cell) && agp_set_would_be_legal(&side.set, cell);
}

}  // namespace

// Any nonzero to_side means side 1. Only the target's inputs are tested, while the graded version
// below weighs those of both sides.
int agp_partition_would_be_legal(const agp_cell* cell, int to_side, agp_partition* p) {
  agp_side& side = p->side[to_side ? 1 : 0];
  return target_fits(cell, side) && agp_inputs_would_be_legal(&side.inputs, cell) ? 1 : 0;
}

int agp_partition_would_be_legal_eval(const agp_cell* cell, int to_side, agp_partition* p) {
  agp_side& to = p->side[to_side ? 1 : 0];
  agp_side& from = p->side[to_side ? 0 : 1];
  // A failure of anything but inputs gets one flat penalty, without grading by excess.
  if (!target_fits(cell, to)) return -10000;
  return agp_inputs_would_be_legal_eval(&from.inputs, &to.inputs, cell);
}
