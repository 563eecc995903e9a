// Dropping kinds of user assignments from the partitioner's model when they
// make a partition or a fit impossible: cliques, chip assignments, pin and
// I/O locations, buried logic-cell locations and the capacity reserve, and
// making every chip automatic.  Options the user set (or chose in the
// ignore dialog) are applied; the project's assignment file is never
// changed.  The problems found while the assignments were read wait in
// five text slots until their kind is ignored or the user declines.

#include <vector>

#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppignor";

// Either headroom counts as a reserve; mpp_ignore_user_assignments compares this before and after
// the dialog to see whether the user gave it up.
bool reserve_on() { return mpp_chips_avail.headroom != 0 || mpp_chips_avail.pin_headroom != 0; }

bool chip_matches(int chip, int entry_chip) { return chip == 0 || entry_chip == chip; }

// Empties an input or output list of a cell: the records its entries made
// lose their user locations.  True when an entry held a virtual pin.
bool drop_pin_list(mpp_assign_list* list) {
  // Entry 0 is written below even when count is 0, so a list without storage must leave here.
  if (list->capacity == 0 || list->chips == nullptr) return false;
  bool dropped = false;
  for (int k = 0; k < list->count; ++k) {
    mpp_clear_rdf_user_location(list->rdf_ids[k]);
    // An entry with virtual pin 0 has its record cleared above, but does not make the result true.
    if (list->vpins[k] == 0) continue;
    list->chips[k] = list->part_ids[k] = list->vpins[k] = list->lab_row_col[k] = 0;
    dropped = true;
  }
  list->count = 0;
  // The loop skips entries with virtual pin 0, so entry 0 could still hold a chip or part; it is
  // zeroed whatever the count was.
  list->chips[0] = list->part_ids[0] = list->vpins[0] = list->lab_row_col[0] = 0;
  return dropped;
}

// Clears the located entries of the given kinds in every cell's chip list.
bool drop_located(int chip, int kinds) {
  // Only the location goes: chips[k] and the count stay, so the cell keeps its chip. The result
  // tells whether a nonzero location was lost, not whether an entry matched.
  bool dropped = false;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mpp_assign_list& a = mpp_cell[cell]->assign;
    for (int k = 0; k < a.count; ++k) {
      if (!(a.types[k] & kinds) || !chip_matches(chip, a.chips[k])) continue;
      dropped = dropped || a.vpins[k] != 0 || a.lab_row_col[k] != 0;
      a.vpins[k] = a.lab_row_col[k] = 0;
      mpp_clear_rdf_user_location(a.rdf_ids[k]);
    }
  }
  return dropped;
}

template <class Flag>
int clear_chip_flags(int chip, Flag flag) {
  // The result is the OR of the flags that remain, which the callers store as the design-wide
  // flag. With chip 2 cleared and chip 3 still at 1 it is 1; with chip 0 all flags are cleared and
  // it is 0.
  int any = 0;
  for (int k = 1; k <= mpp_chips_used.count; ++k) {
    mpp_chip* c = mpp_chip_of(k);
    if (chip == 0 || k == chip) c->*flag = 0;
    any |= c->*flag;
  }
  return any;
}

bool is_plain_user_clique(const mpp_clique* q) {
  return !(q->flags & (MPP_CQ_HW_MERGED | MPP_CQ_HW)) && q->type != 1;
}

// The slot's address is passed because the loop in mpp_ignore_necessary depends on a freed slot
// reading as null.
void free_slot(int slot) { mpp_free_func(&mpp_must_ignore[slot]); }

}  // namespace

// This changes the record in the database, not just the model's lists. Ids of another record type
// are passed over, so callers need not check them.
void mpp_clear_rdf_user_location(std::int32_t rdf) {
  if (!mpp_is_type(rdf, DBRT_RDF)) return;
  db_rdf* r = mpp_rdf(rdf);
  r->userpin = r->userlab = r->userrow = r->usercolumn = 0;
}

// Options already on are applied first. If that drops a buried or pin location, the result is 1
// and no question is put; otherwise, with ask nonzero, the dialog may switch on further options,
// which are then applied.
int mpp_ignore_user_assignments(const char* reason, int chip, int ask) {
  // The dialog changes these globals directly, so copies from before it are needed to tell which
  // options it changed.
  const mpp_ignore_assign_flags saved = mpp_ignore_assign;
  const int saved_auto = mpp_make_chips_auto;
  const bool saved_reserve = reserve_on();
  const mpp_chip* c = chip >= 1 && chip <= mpp_chips_used.count ? mpp_chip_of(chip) : nullptr;
  bool dropped = false;
  if (mpp_ignore_assign.buried && (chip == 0 || (c != nullptr && c->has_buried_assignments)))
    dropped = mpp_clear_buried_assignments(chip) != 0;
  // The clearing call stands before "|| dropped" so that short-circuiting cannot skip it when
  // buried locations were already dropped.
  if (mpp_ignore_assign.pins && (chip == 0 || (c != nullptr && c->has_pin_assignments)))
    dropped = mpp_clear_pin_assignments(chip) != 0 || dropped;
  int answer = 1;
  if (!dropped && ask) {
    answer = mpp_query_ignore_assign_ask(reason, ask);
    // Only options that differ from the saved copies are acted on. Cliques, chips, reserve and
    // automatic chips are handled for the whole design; only the pin and buried calls take the
    // chip.
    if (mpp_ignore_assign.cliques != saved.cliques) mpp_clear_clique_assignments();
    if (mpp_ignore_assign.pins != saved.pins) mpp_clear_pin_assignments(chip);
    if (mpp_ignore_assign.buried != saved.buried) mpp_clear_buried_assignments(chip);
    if (mpp_ignore_assign.chips != saved.chips) mpp_clear_chip_assignments();
    if (reserve_on() != saved_reserve) mpp_reset_headroom();
    if (mpp_make_chips_auto != saved_auto) mpp_set_chips_to_auto();
  }
  if (answer == 1) mpp_reset_chip_headroom();
  return answer;
}

// Returns 1 when no problem text is left and 0 otherwise. A text in the AUTO slot ends it at once,
// since no option handled below frees that slot.
int mpp_ignore_necessary() {
  if (mpp_must_ignore[MPP_MUST_IGNORE_AUTO] != nullptr) return 0;
  auto any_open = [] {
    for (int slot = 0; slot < MPP_MUST_IGNORE_AUTO; ++slot)
      if (mpp_must_ignore[slot] != nullptr) return true;
    return false;
  };
  int answer = 1;
  while (any_open() && answer == 1) {
    const char* text = nullptr;
    // The first filled slot in this order supplies the text: with a pin and a clique problem
    // waiting, the pin text is shown first.
    for (int slot :
         {MPP_MUST_IGNORE_CHIP, MPP_MUST_IGNORE_PIN, MPP_MUST_IGNORE_LCELL, MPP_MUST_IGNORE_CLIQUE})
      if (text == nullptr) text = mpp_must_ignore[slot];
    if (text == nullptr) {
      mpp_internal(MPP_I_BAD_CASE, kUnit);
      break;
    }
    answer = mpp_ignore_user_assignments(text, 0, 1);
    if (answer != 1) break;
    if (mpp_ignore_assign.pins) free_slot(MPP_MUST_IGNORE_PIN);
    if (mpp_ignore_assign.buried) free_slot(MPP_MUST_IGNORE_LCELL);
    // Either option settles a clique problem, because dropping the chip assignments also empties
    // the cliques' own chip lists.
    if (mpp_ignore_assign.cliques || mpp_ignore_assign.chips) free_slot(MPP_MUST_IGNORE_CLIQUE);
    if (mpp_ignore_assign.chips) free_slot(MPP_MUST_IGNORE_CHIP);
  }
  for (const char* text : mpp_must_ignore)
    if (text != nullptr) return 0;
  return 1;
}

int mpp_clear_clique_assignments() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mpp_cell_t* c = mpp_cell[cell];
    if (c->clique != nullptr && is_plain_user_clique(c->clique)) c->clique = nullptr;
  }
  mpp_user_assign.cliques = 0;
  // The cliques made while rebuilding are not visited: the walk takes the
  // list as it stood.
  std::vector<mpp_clique*> cliques;
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) cliques.push_back(q);
  for (mpp_clique* q : cliques) {
    // A clique with only MPP_CQ_HW is left alone. One with MPP_CQ_HW_MERGED is of a kept kind but
    // is still rebuilt, unless it has itself been merged into another.
    const bool kept_kind = (q->flags & (MPP_CQ_HW | MPP_CQ_HW_MERGED)) || q->type == 1;
    const bool rebuild = (q->flags & (MPP_CQ_HW_MERGED | MPP_CQ_PACKED_PAIR)) && q->merge == nullptr;
    if (kept_kind && !rebuild) continue;
    if (rebuild) {
      // The members are detached first, so that a cell which neither separation step takes up
      // again ends without a clique.
      for (int k = 0; k < q->members.count; ++k) mpp_cell[q->members.items[k]]->clique = nullptr;
      mpp_separate_hw_cliques(q);
      mpp_separate_packed_cliques(q);
    }
    q->flags &= ~MPP_CQ_PLACEABLE;
  }
  if (mpp_family_flags() & 0x80000) mpp_hw_clique_setup();
  return 0;
}

int mpp_clear_chip_assignments() {
  bool dropped = false;
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mpp_cell_t* c = mpp_cell[cell];
    mpp_assign_list& a = c->assign;
    // Only a first entry naming a chip counts as a change; cleared pin lists do not affect the
    // result.
    if (a.count > 0 && a.chips[0] != 0) dropped = true;
    for (int k = 0; k < a.count; ++k) mpp_clear_rdf_user_location(a.rdf_ids[k]);
    a.count = 0;
    if (a.chips != nullptr) a.chips[0] = a.part_ids[0] = a.vpins[0] = a.lab_row_col[0] = 0;
    c->flags &= ~MPP_UL;
    drop_pin_list(&c->input_assign);
    drop_pin_list(&c->output_assign);
  }
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    if (q->chips != nullptr) q->chips[0] = 0;
    q->flags &= ~MPP_CQ_FIXED;
  }
  mpp_user_assign.chips = 0;
  if (dropped) mpp_set_chip_used_members();
  return dropped ? 1 : 0;
}

int mpp_clear_pin_assignments(int chip) {
  bool dropped = drop_located(chip, MPP_ASG_INPUT_PIN | MPP_ASG_OUTPUT_PIN);
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    mpp_cell_t* c = mpp_cell[cell];
    // The list is emptied before the earlier result is consulted, so every cell's lists are
    // processed.
    dropped = drop_pin_list(&c->input_assign) || dropped;
    dropped = drop_pin_list(&c->output_assign) || dropped;
  }
  if (chip >= 1 && chip <= mpp_chips_used.count) {
    const std::int32_t part = mpp_chip_of(chip)->part_rdf_id;
    if (mpp_is_type(part, DBRT_PART))
      for (std::int32_t r = db_find_next_rdf(0, part); r != 0; r = db_find_next_rdf(r, part))
        mpp_clear_rdf_user_location(r);
  }
  // Pins on other chips keep the design-wide flag set when a single chip was cleared.
  mpp_user_assign.pins = clear_chip_flags(chip, &mpp_chip::has_pin_assignments);
  return dropped ? 1 : 0;
}

int mpp_clear_buried_assignments(int chip) {
  const bool dropped = drop_located(chip, MPP_ASG_LCELL);
  mpp_user_assign.buried = clear_chip_flags(chip, &mpp_chip::has_buried_assignments);
  return dropped ? 1 : 0;
}

void mpp_reset_headroom() {
  auto reset = [](mpp_capacity& c) {
    c.usable_mcells = c.mcells;
    c.usable_pterms = c.pterms;
    c.usable_dedicated_inputs = c.dedicated_inputs;
    c.usable_io_pins = c.io_pins;
  };
  for (int k = 0; k < mpp_chips_avail.count; ++k) reset(mpp_chips_avail.items[k].cap);
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) reset(mpp_chip_of(chip)->cap);
}

void mpp_reset_chip_headroom() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* c = mpp_chip_of(chip);
    if (c->avail_index < 0 || c->avail_index >= mpp_chips_avail.count) continue;
    const mpp_capacity& part = mpp_chips_avail.items[c->avail_index].cap;
    // Only macrocells and product terms are taken back from the part table; the usable inputs and
    // I/O pins keep their values.
    c->cap.usable_mcells = part.usable_mcells;
    c->cap.usable_pterms = part.usable_pterms;
  }
}

void mpp_set_chips_to_auto() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* c = mpp_chip_of(chip);
    if (c->is_auto) continue;
    c->is_auto = 1;
    mpp_avail_part& part = mpp_chips_avail.items[c->avail_index];
    // An allowance of -1 is not a count and stays; an allowance of 2 becomes 3.
    if (part.allowed != -1) ++part.allowed;
    // A chip that passes the precheck keeps its part, as does one for which no better part is
    // found (0).
    if (mpp_fit_precheck(chip, nullptr)) continue;
    if (const int better = mpp_auto_get_auto_part(chip); better != 0) mpp_auto_set_new_part(chip, better);
  }
}
