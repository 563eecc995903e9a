// Explanations of resource violations: debug texts naming chip, slot,
// resource and counts, each followed by a report of the offending cell with
// the resource's error code through the instance's callback.

#include <climits>
#include <vector>

#include "agp/agp_internal.h"

namespace {

// Turns resource violations into debug texts and error reports. Sizes, globals and positions have
// a pair of functions each: one explains a chip as it stands, the other what placing a cell would
// do. For sizes the second kind only adds numbers, while for globals and positions it puts the
// moving cells into the caller's counters, explains the result and takes them out again. Those
// counters are therefore borrowed, and the add and subtract steps must stay matched. Kinds are
// tested one by one, so a single call can report several violations.
constexpr const char* kSizeNames[7] = {"mcells", "pterms", "bidir_source", "output_source", "oe_source", "exp_chain", "ram_bits"};
// Runs parallel to kSizeNames. The shared index is also the kind number given to agp_size_field
// and agp_limit_of_size_kind, so a reordering here must match those functions as well.
constexpr int kSizeCodes[7] = {AGP_ERR_MCELLS, AGP_ERR_PTERMS, AGP_ERR_BIDIR_SOURCE, AGP_ERR_OUTPUT_SOURCE,
                               AGP_ERR_OE_SOURCE, AGP_ERR_EXP_CHAIN, AGP_ERR_RAM_BITS};

// The global kinds in the order of the explanations.
struct global_kind_text {
  int kind;
  const char* name;
  int code;
};
// Fixes only the order of the reports. Counters and limits are looked up through the kind stored
// in the row, never through the row's position.
constexpr global_kind_text kGlobalOrder[8] = {
    {AGP_G_CLOCK, "clock", AGP_ERR_CLOCK},         {AGP_G_CLEAR_ALOAD, "clear_aload", AGP_ERR_CLEAR_ALOAD},
    {AGP_G_PRESET, "preset", AGP_ERR_PRESET},      {AGP_G_CE, "ce", AGP_ERR_CE},
    {AGP_G_ALOAD, "aload", AGP_ERR_ALOAD},         {AGP_G_EXPANDERS, "expanders", AGP_ERR_EXPANDERS},
    {AGP_G_RAM_INPUT, "ram_input", AGP_ERR_RAM_INPUT}, {AGP_G_GROUP, "group", AGP_ERR_GROUP},
};

bool carries_kind(const agp_cell* m, int kind) {
  switch (kind) {
    case AGP_G_CLOCK: return m->clock != 0;
    case AGP_G_CLEAR_ALOAD: return m->clear != 0;
    case AGP_G_PRESET: return m->preset != 0;
    case AGP_G_CE: return m->ce != 0;
    case AGP_G_ALOAD: return m->aload != 0;
    case AGP_G_EXPANDERS: return m->expander_count != 0;
    case AGP_G_RAM_INPUT: return m->ram_input != 0;
    // Catches AGP_G_GROUP, the one kind in kGlobalOrder without a case of its own.
    default: return m->group != 0;
  }
}

// Picks the cell that stands for a violation no single cell caused: the first in member list order
// that lies in the slot, satisfies pred and has a non-empty name. With nullptr the callers still
// print their text but send no report.
template <class Pred>
agp_cell* first_named_member(agp_chip* chip, int slot, Pred pred) {
  for (int i = 0; i < chip->members.count; ++i) {
    agp_cell* m = chip->members.cells[i];
    if (m->slot == slot && pred(m) && m->name != nullptr && m->name[0] != '\0') return m;
  }
  return nullptr;
}

// The group limit comes from the caller instead of the slot limits, so this kind has to be split
// off before agp_limit_of_global_kind is asked.
int limit_or_group(const agp_slot_limits& l, int kind, int group_limit) {
  return kind == AGP_G_GROUP ? group_limit : agp_limit_of_global_kind(&l, kind);
}

}  // namespace

// Both arrays are indexed by slot number from 1, so they need nslots + 1 entries. A use equal to
// the limit is legal: 16 of 16 mcells passes, 18 of 16 prints "(18/16) mcells".
void agp_size_is_legal_error(const agp_size* used, const agp_slot_limits* limits, agp_chip* chip) {
  for (int s = 1; s <= agp_cur()->nslots; ++s)
    for (int k = 0; k < 7; ++k) {
      const int u = agp_size_field(&used[s], k), l = agp_limit_of_size_kind(&limits[s], k);
      if (u <= l) continue;
      agp_vdebug("[chip %d slot %d] has too many (%d/%d) %s", chip->id, s, u, l, kSizeNames[k]);
      agp_cell* m = first_named_member(chip, s, [k](const agp_cell* c) { return agp_size_field(&c->size, k) != 0; });
      if (m != nullptr) agp_report_error(kSizeCodes[k], m, chip);
    }
}

// Here used and limits point at one slot's entry, not at the whole array. The culprit is known, so
// the report names the cell itself. With 14 mcells used, a size of 3 and a limit of 16, the text
// shows "14->17 / 16".
void agp_size_would_be_legal_error(const agp_size* used, const agp_size* size, const agp_slot_limits* limits,
                                   agp_cell* cell, agp_chip* chip) {
  for (int k = 0; k < 7; ++k) {
    // The sum is formed in long long so that two large counts cannot overflow before the
    // comparison; agp_to_int narrows them only for printing.
    const long long u = agp_size_field(used, k), after = u + agp_size_field(size, k);
    const int l = agp_limit_of_size_kind(limits, k);
    if (after <= l) continue;
    agp_vdebug("[chip %d] has too many %s (%d->%d / %d) when cell '%s' is placed", chip->id, kSizeNames[k],
               agp_to_int(u), agp_to_int(after), l, agp_cell_name(cell));
    agp_report_error(kSizeCodes[k], cell, chip);
  }
}

void agp_globals_are_legal_error(const agp_globals* globals, const agp_slot_limits* limits, agp_chip* chip,
                                 int group_limit) {
  agp_instance* inst = agp_cur();
  for (int s = 1; s <= inst->nslots; ++s) {
    // Slots whose maxima say they have no globals are passed over, whatever their counters hold.
    if (!inst->slot_maxima[s].slot_has_globals) continue;
    for (const global_kind_text& g : kGlobalOrder) {
      const int count = agp_globals_distinct(globals, s, g.kind), l = limit_or_group(limits[s], g.kind, group_limit);
      if (count <= l) continue;
      agp_vdebug("[chip %d slot %d] has too many (%d/%d) %s", chip->id, s, count, l, g.name);
      const int kind = g.kind;
      agp_cell* m = first_named_member(chip, s, [kind](const agp_cell* c) { return carries_kind(c, kind); });
      if (m != nullptr) agp_report_error(g.code, m, chip);
    }
  }
}

void agp_globals_would_be_legal_error(agp_globals* globals, agp_cell* cell, const agp_slot_limits* limits,
                                      agp_chip* chip) {
  // A clique moves as a whole, so its own flag decides, even when this particular cell has no
  // globals.
  const bool any = cell->clique != nullptr ? cell->clique->has_globals != 0 : cell->has_globals != 0;
  if (!any) return;
  agp_instance* inst = agp_cur();
  // One flat table with a row of AGP_G_KINDS counts per slot; slot s, kind k sits at s *
  // AGP_G_KINDS + k, and row 0 stays unused. It has to be filled before the cells are added, or
  // the "before" figure in the text would equal the "after" figure.
  std::vector<int> before(static_cast<std::size_t>(inst->nslots + 1) * AGP_G_KINDS, 0);
  for (int s = 1; s <= inst->nslots; ++s)
    for (int k = 0; k < AGP_G_KINDS; ++k) before[s * AGP_G_KINDS + k] = agp_globals_distinct(globals, s, k);
  agp_for_each_mover(cell, [globals](agp_cell* m) { agp_globals_add(globals, m); });
  if (!agp_globals_are_legal(globals, limits, 0))
    for (int s = 1; s <= inst->nslots; ++s)
      for (const global_kind_text& g : kGlobalOrder) {
        const int after = agp_globals_distinct(globals, s, g.kind), l = limit_or_group(limits[s], g.kind, 0);
        if (after <= l) continue;
        agp_vdebug("[chip %d slot %d] has too many %s (%d->%d / %d) when cell '%s' is placed", chip->id, s, g.name,
                   before[s * AGP_G_KINDS + g.kind], after, l, agp_cell_name(cell));
        agp_report_error(g.code, cell, chip);
      }
  // Undoes the trial add and must be reached on every path after it, since globals is the chip's
  // live counter set.
  agp_for_each_mover(cell, [globals](agp_cell* m) { agp_globals_subtract(globals, m); });
}

// Expects the cell, or its whole clique, to be counted in positions already. That is why a count
// of 1 is fine, being the cell itself, and 2 means that another cell holds the same position.
void agp_positions_are_legal_error(agp_positions* positions, agp_cell* cell, agp_chip* chip) {
  if (positions == nullptr) return;
  if (cell->clique == nullptr) {
    if (cell->legal_position == nullptr) return;
    const int p = agp_position_of(positions, cell);
    if (p == 0)
      agp_vdebug("[chip %d] can't place cell '%s' in any mc positions -- legal mcell is zero", chip->id, agp_cell_name(cell));
    else if (positions->count[p] > 1)
      agp_vdebug("[chip %d] mc position %d already occupied -- can't place cell '%s'", chip->id, p, agp_cell_name(cell));
    else
      return;
    agp_report_error(AGP_ERR_MC_POSITION, cell, chip);
    return;
  }
  const agp_cell_list& members = cell->clique->members;
  for (int i = 0; i < members.count; ++i) {
    agp_cell* m = members.cells[i];
    // A member without a position constraint cannot clash, so it is left out here just as a single
    // cell is above.
    if (m->legal_position == nullptr) continue;
    const int p = agp_position_of(positions, m);
    const bool named = m->name != nullptr && m->name[0] != '\0';
    if (p == 0) {
      if (named)
        agp_vdebug("[chip %d] can't place clique cell '%s' in any mc positions -- legal mcell is zero", chip->id, m->name);
      else
        agp_vdebug("[chip %d] can't place cell %d of clique containing '%s' in any mc positions -- legal mcell is zero",
                   chip->id, i, agp_cell_name(cell));
    } else if (positions->count[p] > 1) {
      if (named)
        agp_vdebug("[chip %d] mc position %d already occupied -- can't place clique cell '%s'", chip->id, p, m->name);
      else
        agp_vdebug("[chip %d] mc position %d already occupied -- can't place cell %d of clique containing '%s'", chip->id,
                   p, i, agp_cell_name(cell));
    } else {
      continue;
    }
    // A nameless member is described by its index in the clique, and the report then goes to the
    // cell the caller asked about.
    agp_report_error(AGP_ERR_MC_POSITION, named ? m : cell, chip);
  }
}

// The explaining function reads counts that include the cell, so the movers are added first and
// subtracted afterwards, which leaves the chip's counts as they were. A chip without a position
// table has nothing to explain.
void agp_positions_would_be_legal_error(agp_positions* positions, agp_cell* cell, agp_chip* chip) {
  if (positions == nullptr) return;
  agp_for_each_mover(cell, [positions](agp_cell* m) { agp_positions_add(positions, m); });
  agp_positions_are_legal_error(positions, cell, chip);
  agp_for_each_mover(cell, [positions](agp_cell* m) { agp_positions_subtract(positions, m); });
}
