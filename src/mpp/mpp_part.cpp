// Placing the cells on chips and the partition loop around it.  Initial
// placement puts the placeable cliques first, largest first, then the free
// cells by falling fan-in, each on the chip it shares most signals with;
// when nothing fits, an automatic chip grows, the user may drop
// assignments, or a chip is added.  The loop then improves every changed
// pair of chips by bipartition, runs each chip's precheck and cuts back the
// chips that fail it, which frees cells for the next cycle.

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

#include "genlib/ge_path.h"
#include "genlib/ge_sort.h"
#include "genlib/ge_string.h"
#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"

// Stays 0 until an initial placement has gone through or mpp_assign_all_cells is about to return;
// this code sets it to 1 and does not clear it again.
int mpp_ok_to_report_status = 0;

namespace {

constexpr const char* kUnit = "mpppart";
// Must stay in ascending order: mpp_low_usage_warning stops at the first entry that matches, which
// is then the tightest bound above the current usage.
constexpr int kThresholds[] = {1, 2, 3, 4, 5, 10, 15, 20, 30, 40, 50};
// Room for 1024 characters and the terminator. A buffer handed to mpp_fit_precheck_loop must be at
// least this long.
constexpr std::size_t kTextSize = 1025;

// Yields 0 or 1, not the use count, so a signal that ten cells of the chip take weighs no more
// than one taken once. A chip without a use table counts as using nothing.
int uses(const mpp_chip* ch, int cell) { return ch->input_use != nullptr && ch->input_use[cell] > 0 ? 1 : 0; }

// The number of a cell's signals already on the chip.
int cell_affinity(const mpp_chip* ch, int cell) {
  const mpp_cell_t* c = mpp_cell[cell];
  // The cell's own output counts too when cells on the chip take it as an input, so the result
  // runs from 0 to the input count plus one.
  int affinity = uses(ch, cell);
  for (int k = 0; k < c->inputs.count; ++k) affinity += uses(ch, c->inputs.items[k]);
  return affinity;
}

int clique_affinity(const mpp_chip* ch, const mpp_clique* q) {
  int affinity = 0;
  for (int k = 0; k < q->members.count; ++k) affinity += uses(ch, q->members.items[k]);
  for (int k = 0; k < q->in.count; ++k) affinity += uses(ch, q->in.items[k]);
  return affinity;
}

// Whether the unit's control signals fit the chip with those already on it.
bool signals_fit(mpp_chip* ch, int cell) {
  // A trial run on the chip's live table: the unit's signals are added, tested and taken out
  // again. Both walks must cover the same unit, or the table would keep entries of a cell that is
  // not on the chip.
  mpp_for_unit(mpp_cell[cell], cell, [&](int m) { mpp_add_global(m, ch->globals); });
  const bool fits = mpp_check_globals(ch->globals, &ch->cap, nullptr, nullptr) != 0;
  mpp_for_unit(mpp_cell[cell], cell, [&](int m) { mpp_delete_global(m, ch->globals); });
  return fits;
}

// Resetting failed_pairs along with the flag gives the chip a full new set of pair attempts in
// mpp_design_improvement before it counts as settled again.
void mark_changed(int chip) {
  mpp_chip* ch = mpp_chip_of(chip);
  ch->changed = 1;
  ch->failed_pairs = 0;
}

int usage_percent(const mpp_chip* ch) {
  // Integer percent, rounded down: 30 of 64 cells gives 46. A chip with no usable cells reports 0
  // instead of dividing by zero.
  return ch->cap.usable_mcells != 0 ? ch->mcells_used * 100 / ch->cap.usable_mcells : 0;
}

// The next clique of the clique phase: the largest unplaced placeable one.
mpp_clique* next_clique() {
  mpp_clique* best = nullptr;
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    // A nonzero chips[0] means already placed. mpp_place_clique sets it, and that is what takes a
    // clique out of this search and lets the clique phase come to an end.
    if (q->merge != nullptr || !(q->flags & MPP_CQ_PLACEABLE) || q->chips == nullptr || q->chips[0] != 0)
      continue;
    if (mpp_is_output_clique(q) && !mpp_global_signal_feeds_clique(q)) continue;
    // The strict comparison keeps the earlier clique in the list when two are equally large.
    if (best == nullptr || q->mcells > best->mcells) best = q;
  }
  return best;
}

// Passes on the result of mpp_create_more_room: 2 when something changed and placement should be
// tried again, 1 when no room can be made. It does not return 0, so callers can tell it from
// success.
int failed_placement(int cell) {
  const mpp_clique* q = mpp_cell[cell]->clique;
  mpp_place_cell_debug(q != nullptr ? q->members.items[0] : cell);
  return mpp_create_more_room(mpp_unit_restricted(mpp_cell[cell]) ? 1 : 0);
}

int place_free_cells(int check) {
  for (int k = 0; k < mpp_free_cells.count; ++k) {
    mdp_AdvanceClock();
    const int cell = mpp_free_cells.items[k];
    mpp_clique* q = mpp_cell[cell]->clique;
    // The first free member met takes its whole clique along, so the other members find chips[0]
    // set when their turn comes and must be skipped, or they would be added twice.
    if (q != nullptr && q->chips != nullptr && q->chips[0] != 0) continue;
    const int chip = q != nullptr ? mpp_find_place_clique(q, check) : mpp_find_place_cell(cell, check);
    if (chip == 0) return failed_placement(cell);
    if (q != nullptr) {
      mpp_place_clique(chip, q);
    } else {
      mpp_add_member(chip, cell);
    }
    mark_changed(chip);
  }
  return 0;
}

// Chips that existed when cells were last placed: a chip added since then
// is empty only because nothing was placed on it yet.
int placed_chip_count = 0;

// An empty chip that cannot move to a part with more pins, among the first
// `chips`.
bool empty_chip_without_more_pins(bool unrestricted_only, int chips = mpp_chips_used.count) {
  // The default for the chip count is evaluated at each call, so it covers the chips that exist at
  // that moment. With unrestricted_only set, chips on restricted parts do not count.
  for (int chip = 1; chip <= chips; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    if (ch->mcells_used == 0 && mpp_auto_get_more_pins(chip) == 0 &&
        (!unrestricted_only || !ch->cap.restricted))
      return true;
  }
  return false;
}

// The text of the last question to drop assignments that was declined (or
// never shown, as in batch): the reason a partition that then fails gives;
// where a chip needs more logic cells than its part has, the chip and the
// design signals that take the most of them, told after it.
std::string declined_reason;
std::string declined_chip;
std::string declined_signals;

// Asks whether to drop assignments with the text of a message; true when
// assignments were dropped.
bool offer_ignore(int chip, msg_id id, const char* argument = nullptr) {
  char text[kTextSize];
  std::snprintf(text, sizeof text, "%s",
                argument != nullptr ? mpp_get_vstring(id, argument) : mpp_get_vstring(id));
  const bool dropped = mpp_ignore_user_assignments(text, chip, 1) != 0;
  declined_reason = dropped ? std::string() : std::string(text);
  // The chip and signal names belong to a reason stored by mpp_check_legal_assignments. They are
  // cleared here so that they are not reported beside a different reason.
  declined_chip.clear();
  declined_signals.clear();
  return dropped;
}

// Takes one growth step on the first automatic chip that accepts a larger part, then stops. The
// caller returns 2, so placement is retried before any further chip grows.
bool grow_first_auto_chip() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mdp_AdvanceClock();
    const mpp_chip* ch = mpp_chip_of(chip);
    if (!ch->is_auto || ch->mcell_growth_blocked) continue;
    const int part = mpp_auto_get_more_mc(chip);
    if (part != 0 && mpp_auto_set_new_part(chip, part)) return true;
  }
  return false;
}

// --- New chips -----------------------------------------------------------------------------

bool chip_name_taken(const char* name) {
  // Compares without regard to case, so names that differ only in case count as the same. The chip
  // being named is also in the range, but its name is still empty and cannot match a candidate
  // that ends in a number.
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
    if (strcasecmp(mpp_chip_of(chip)->pof_name, name) == 0) return true;
  return false;
}

void name_new_chip(mpp_chip* ch) {
  char file[kTextSize] = "";
  const char* design = ge_get_design_name();
  ge_splitpath(design != nullptr ? design : "", nullptr, nullptr, file, nullptr);
  char base[256];
  std::snprintf(base, sizeof base, "%.255s", file);
  // Names are kept to 8 characters unless some chip already has a longer one, in which case the
  // limit becomes 255.
  std::size_t limit = 8;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip)
    if (std::strlen(mpp_chip_of(chip)->pof_name) > 8) limit = 255;
  for (;;) {
    // Shortens the base to leave room for the number. With limit 8, "controller" and number 3 give
    // "control3"; with number 12 a second character goes and the result is "contro12".
    if (std::strlen(base) >= limit) base[limit - 1] = '\0';
    if (mpp_new_pof_num >= 10 && std::strlen(base) > limit - 2) base[limit - 2] = '\0';
    char candidate[sizeof ch->pof_name];
    // The counter advances even when the candidate turns out to be taken, which is what moves the
    // loop on to another name. It also persists between calls, so later chips continue the
    // numbering.
    std::snprintf(candidate, sizeof candidate, "%s%d", base, mpp_new_pof_num++);
    if (chip_name_taken(candidate)) continue;
    std::snprintf(ch->pof_name, sizeof ch->pof_name, "%s", candidate);
    return;
  }
}

void copy_device_settings(db_part* part) {
  const std::int32_t header = db_get_header_record();
  // Without a title record as header there is nothing to copy, and the part keeps its initial
  // attributes.
  if (!mpp_is_type(header, DBRT_TITLE)) return;
  const db_title* t = db_rec<db_title>(header);
  std::uint32_t& word = part->attributes.fields[1];
  // Copies three two-bit fields, at bits 10, 18 and 20, from the title's attribute word and leaves
  // the part's other bits as they are.
  for (int shift : {10, 18, 20}) word = (word & ~(3u << shift)) | (t->attributes.fields[1] & (3u << shift));
  part->lattix_devopt_options = t->lattix_devopt_options;
  part->lattix_devopt_res_ppins = t->lattix_devopt_res_ppins;
  part->lattix_devopt_tristate_ppins = t->lattix_devopt_tristate_ppins;
  part->jtag_user_code = t->jtag_user_code;
  // The reserved pins are worked out from the copied pins and the copied options, so both
  // assignments above must come first.
  part->lattix_devopt_res_ppins =
      mpp_reserve_pins_caused_by_dev_opts(part->lattix_devopt_res_ppins, part->lattix_devopt_options);
}

// Undoes a chip that mpp_create_new_chip could not finish. It must be the highest-numbered chip,
// because removal is just a lower count and no other chip is moved into the gap.
void drop_new_chip(int chip) {
  mpp_chip* ch = mpp_chip_of(chip);
  if (mpp_is_type(ch->part_rdf_id, DBRT_PART)) db_free_record(ch->part_rdf_id);
  mpp_free_func(&ch->input_use);
  mpp_free_func(&ch->globals);
  *ch = mpp_chip{};
  --mpp_chips_used.count;
}

// --- Resource reduction ------------------------------------------------------------------------

struct limits_cut {
  int mcells = 0, pterms = 0;
};

// With sign 1 the cut is taken off the chip's limits, with -1 it is given back. Calls must be
// paired with the same cut to restore the old values.
void lower_limits(mpp_chip* ch, const limits_cut& cut, int sign) {
  ch->cap.usable_mcells -= sign * cut.mcells;
  ch->cap.usable_pterms -= sign * cut.pterms;
}

// Counts what the chip holds beyond its limits as if it were free: 60 cells used against a limit
// of 56 adds 4 to the free sum. Undoing it with sign -1 gives the old sums only while the limits
// are the same as when it was done, so it has to happen before they are restored.
void move_free_sums(const mpp_chip* ch, int sign) {
  mpp_free_cells.mcells += sign * (ch->mcells_used - ch->cap.usable_mcells);
  mpp_free_cells.second += sign * (ch->pterms_used - ch->cap.usable_pterms);
}

void unplace(int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  if (c->assign.capacity >= 1) {
    c->assign.chips[0] = 0;
    c->assign.count = 0;
  }
  // A metric of -1 keeps the cell from being picked again by best_metric_member while it still
  // stands in the chip's cell list.
  c->metric = -1;
}

int best_metric_member(const mpp_chip* ch) {
  // Starting at -1 with a strict comparison leaves out cells whose metric is -1, those with no
  // other chip to go to and those already freed. The result 0 means no candidate, which works
  // because cell numbers start at 1.
  int best = -1, chosen = 0;
  for (int k = 0; k < ch->cells.count; ++k) {
    const int cell = ch->cells.items[k];
    const mpp_cell_t* c = mpp_cell[cell];
    if (mpp_unit_fixed(c)) continue;
    if (c->metric > best) {
      best = c->metric;
      chosen = cell;
    }
  }
  return best >= 0 ? chosen : 0;
}

}  // namespace

// --- Initial placement ---------------------------------------------------------------------------

void mpp_set_chip_used_inputs() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* ch = mpp_chip_of(chip);
    // The table is indexed by cell number, which starts at 1, hence the extra element. It is
    // allocated once per chip and cleared on later calls; if the allocation fails the chip is
    // skipped and uses() treats it as using nothing.
    if (ch->input_use == nullptr) ch->input_use = mpp_calloc_of<int>(mpp_cell_count + 1);
    if (ch->input_use == nullptr) continue;
    std::memset(ch->input_use, 0, sizeof(int) * static_cast<std::size_t>(mpp_cell_count + 1));
    for (int k = 0; k < ch->cells.count; ++k) {
      const mpp_cell_t* m = mpp_cell[ch->cells.items[k]];
      // Counts how many of the chip's cells take each signal, so a signal shared by three cells
      // gets 3.
      for (int i = 0; i < m->inputs.count; ++i) ++ch->input_use[m->inputs.items[i]];
    }
    mdp_AdvanceClock();
  }
}

// Scores a cell that is already on the chip. The checks therefore look at the chip's present
// totals and do not add the cell's own size, unlike mpp_cell_cost. With check set, -1 means the
// chip is over a limit or its part cannot hold the unit.
int mpp_current_cell_cost(int chip, int cell, int check) {
  mpp_chip* ch = mpp_chip_of(chip);
  if (check) {
    if (ch->mcells_used > ch->cap.usable_mcells || ch->pterms_used > ch->cap.usable_pterms ||
        !mpp_check_globals(ch->globals, &ch->cap, nullptr, nullptr))
      return -1;
    if (!mpp_part_may_hold(ch->cap.restricted, mpp_unit_needs(mpp_cell[cell]))) return -1;
  }
  return cell_affinity(ch, cell);
}

// Scores a cell that is not yet on the chip. A clique member is judged by the size and signals of
// its whole clique, since the clique moves as one. With check set, -1 means it does not fit;
// without it the result is at least 0.
int mpp_cell_cost(int chip, int cell, int check) {
  mpp_chip* ch = mpp_chip_of(chip);
  const mpp_cell_t* c = mpp_cell[cell];
  const mpp_clique* q = c->clique;
  if (check) {
    const int mcells = q != nullptr ? q->mcells : c->mcells;
    const int pterms = q != nullptr ? q->pterms : c->pterms;
    if (ch->mcells_used + mcells > ch->cap.usable_mcells || ch->pterms_used + pterms > ch->cap.usable_pterms)
      return -1;
    if (!mpp_part_may_hold(ch->cap.restricted, mpp_unit_needs(mpp_cell[cell]))) return -1;
    // The signal test comes after the plain size comparisons because it has to change and restore
    // the chip's signal table.
    if (!signals_fit(ch, cell)) return -1;
  }
  return q != nullptr ? clique_affinity(ch, q) : cell_affinity(ch, cell);
}

// Returns the chip with the highest affinity, and on a tie the one with the lower percentage in
// use, or 0 when none will do. With check 0 the limits are ignored, so 0 is returned only when
// there are no chips.
int mpp_find_place_cell(int cell, int check) {
  const mpp_cell_t* c = mpp_cell[cell];
  int best = -1, best_usage = 100, choice = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    if (check && (ch->mcells_used + c->mcells > ch->cap.usable_mcells ||
                  ch->pterms_used + c->pterms > ch->cap.usable_pterms))
      continue;
    const int affinity = mpp_cell_cost(chip, cell, check);
    const int usage = usage_percent(ch);
    // The test against -1 matters because best also starts at -1: without it a chip that cannot
    // hold the cell could win as a tie.
    if (affinity > best || (affinity == best && affinity != -1 && usage < best_usage)) {
      best = affinity;
      best_usage = usage;
      choice = chip;
      // Ends the search at a chip whose affinity equals the cell's input count, without scoring
      // the remaining chips.
      if (affinity == c->inputs.count) break;
    }
  }
  return choice;
}

int mpp_find_place_clique(mpp_clique* clique, int check) {
  int choice = 0, best = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    // Every member scores the clique's own affinity.
    const int each = mpp_cell_cost(chip, clique->members.items[0], check);
    if (check && each == -1) continue;
    const int usable = ch->cap.usable_mcells != 0 ? ch->cap.usable_mcells : 1;
    // Shared signals raise the score and a fuller chip lowers it. Affinity 3 with 4 members, a
    // clique of 4 cells and 28 of 64 cells used gives 12 + 1000 - 320 / 64 = 1007. Filling a chip
    // completely costs just 10 points, so fullness mostly decides between chips of similar
    // affinity.
    const int score = each * clique->members.count + 1000 - (clique->mcells + ch->mcells_used) * 10 / usable;
    // Accepting the first usable chip whatever its score means that best needs no special starting
    // value. On equal scores the lower chip number stays.
    if (choice == 0 || score > best) {
      best = score;
      choice = chip;
    }
  }
  return choice;
}

void mpp_place_clique(int chip, mpp_clique* clique) {
  for (int k = 0; k < clique->members.count; ++k) mpp_add_member(chip, clique->members.items[k]);
  if (clique->chips != nullptr) clique->chips[0] = chip;
}

// Returns 0 when the cells are placed, 2 when a cell did not fit but room was made, and 1 when no
// room could be made. On 1 or 2 the cells placed so far stay where they are, and the caller
// decides whether to run it again.
int mpp_design_initial_placement(int check) {
  // Has to be recorded before any placement, because a failed one may add a chip, and that chip
  // must not count as left empty by this run.
  placed_chip_count = mpp_chips_used.count;
  for (mpp_clique* q = next_clique(); q != nullptr; q = next_clique()) {
    const int chip = mpp_find_place_clique(q, check);
    if (chip == 0) return failed_placement(q->members.items[0]);
    mpp_place_clique(chip, q);
    mark_changed(chip);
  }
  mpp_set_chip_used_members();
  if (mpp_free_cells.count > 1)
    ge_qsort(mpp_free_cells.items, static_cast<unsigned>(mpp_free_cells.count), sizeof(int), mpp_fanin_cmp);
  const int result = place_free_cells(check);
  mpp_set_chip_used_members();
  return result;
}

void mpp_show_declined_reason() {
  if (!declined_reason.empty()) mpp_error(MPP_E_TEXT, declined_reason.c_str());
  if (!declined_reason.empty() && !declined_signals.empty())
    mpp_info(MPP_M_LARGEST_SIGNALS, declined_chip.c_str(), declined_signals.c_str());
  // Forgetting the reason after showing it keeps it from being reported a second time.
  mpp_forget_declined_reason();
}

void mpp_cannot_partition() {
  mpp_show_declined_reason();
  mpp_error(MPP_E_CANNOT_PARTITION);
}

void mpp_forget_declined_reason() {
  declined_reason.clear();
  declined_chip.clear();
  declined_signals.clear();
}

int mpp_create_more_room(int restricted) {
  // Stuck means that a restricted unit found no place while an empty chip on an unrestricted part
  // cannot move to one with more pins. Neither growing a chip nor adding one is then tried, which
  // leaves dropping assignments as the remaining way out.
  const bool stuck = restricted && empty_chip_without_more_pins(true);
  if (!stuck && grow_first_auto_chip()) return 2;
  // When no chip may be added the question is about missing room. Otherwise it is asked only if
  // there are cliques, and it comes before a new chip is created, so dropping assignments can make
  // that chip unnecessary.
  if (!mpp_ok_to_add_chips && !stuck) {
    if (offer_ignore(0, MPP_E_NO_ROOM)) return 2;
  } else if (mpp_first_clique != nullptr) {
    if (offer_ignore(0, MPP_E_CLIQUES_BLOCK)) return 2;
  }
  if (mpp_ok_to_add_chips && !stuck) return mpp_create_new_chip(1) ? 2 : 1;
  return 1;
}

int mpp_create_new_chip(int min_mcells) {
  // The count is raised first so that the new chip is in range for the calls below. Each failing
  // path must lower it again, either here or in drop_new_chip.
  const int n = ++mpp_chips_used.count;
  // Chips are numbered from 1 and the number must stay below mpp_max_num_chips, so a maximum of 21
  // allows 20 chips; the message names that lower figure.
  if (n >= mpp_max_num_chips) {
    mpp_error(MPP_E_CHIP_LIMIT, mpp_max_num_chips - 1);
    --mpp_chips_used.count;
    return 0;
  }
  mpp_chip* ch = mpp_chip_of(n);
  *ch = mpp_chip{};
  ch->globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
  ch->part_rdf_id = db_malloc_record(DBRT_PART, sizeof(db_part));
  db_part* part = db_rec<db_part>(ch->part_rdf_id);
  ge_init_attribute_struct(&part->attributes);
  part->chip_number = n;
  const int capacity = mpp_max_cells_per_chip > 0 ? mpp_max_cells_per_chip : 1;
  ch->cells = {0, capacity, mpp_alloc_of<int>(MPP_POOL_MPPID, capacity)};
  ch->input_use = mpp_calloc_of<int>(mpp_cell_count + 1);
  ch->changed = 1;
  ch->is_auto = 1;
  ch->options = mpp_chips_avail.options;
  ch->device = mpp_auto_ddf;
  name_new_chip(ch);
  ge_strncpy(part->pof, ch->pof_name, sizeof part->pof);
  const int first = mpp_auto_get_auto_part(n);
  if (first == 0) {
    drop_new_chip(n);
    return 0;
  }
  mpp_auto_set_new_part_silent(n, first);
  // Tries at least one step up from the first part, then goes on until the chip has min_mcells
  // usable cells. Running out of larger parts is not a failure: the smaller chip is kept, and
  // mpp_check_chip_count goes on adding chips while it is still short.
  do {
    const int larger = mpp_auto_get_more_mc(n);
    if (larger == 0 || !mpp_auto_set_new_part_silent(n, larger)) break;
  } while (ch->cap.usable_mcells < min_mcells);
  copy_device_settings(db_rec<db_part>(ch->part_rdf_id));
  char family[100] = "";
  if (const hrw_hnode_id tree = hrw_get_compiler_tree_id(); tree != nullptr)
    hrw_get_device_family(tree, family, sizeof family);
  mpp_info(MPP_M_NEW_CHIP, ch->pof_name, family);
  mpp_low_usage_warning();
  return 1;
}

void mpp_low_usage_warning() {
  long total = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) total += mpp_chip_of(chip)->cap.mcells;
  if (total <= 0) return;
  const int usage = static_cast<int>(mpp_macrocell_count * 100L / total);
  for (int threshold : kThresholds) {
    // Warns once per threshold passed on the way down. With an old value of 35 and a usage of 12,
    // the entry 15 is reported and 12 stored; a later 11 stays silent, while 8 reports 10.
    if (usage < threshold && threshold <= mpp_old_percent_usage) {
      mpp_info(MPP_M_LOW_USAGE, threshold);
      mpp_old_percent_usage = usage;
      return;
    }
  }
}

// --- The partition loop ----------------------------------------------------------------------------

int mpp_assign_all_cells() {
  int state = 2;
  // Each 2 means that assignments were dropped, so the precheck is repeated until the chips pass
  // or the user declines. A final 1 skips the work in the loop below and goes straight to the
  // closing steps.
  while ((state = mpp_check_legal_assignments()) == 2) {
  }
  // Every round that makes room changes the chips or drops assignments, so
  // a partition that still needs rounds after this many goes in circles:
  // it fails instead of running for ever.
  int rounds_left = 100 + mpp_cell_count + mpp_max_num_chips;
  do {
    if (state == 2 && --rounds_left < 0) {
      state = 1;
      break;
    }
    mpp_advance_meter(0, 1);
    int percent = 0;
    if (state == 2) state = 0;
    if (state == 0) {
      state = mpp_check_chip_count(0);
      // Here 3 says that automatic chips were enlarged and everything now fits, which is as good
      // as 0 before placement has begun.
      if (state == 3) state = 0;
    }
    if (state == 0) {
      mpp_set_chip_changed();
      int r = 0;
      // Repeats after a part change (3) or while cells are still free. A 1 from
      // mpp_adjust_partition with free cells therefore means another cycle, whereas 2 goes back to
      // the outer loop and 4 gives up even though cells are free.
      for (bool first = true; first || r == 3 || (mpp_free_cells.count > 0 && r != 2 && r != 4);
           first = false) {
        mpp_set_chip_used_inputs();
        r = mpp_design_initial_placement(1);
        if (first) cmp_show_stop_status_button(1);
        if (r == 1 || r == 2) break;
        mpp_ok_to_report_status = 1;
        mpp_prt_output_status(1);
        percent = mpp_design_improvement(percent);
        // mpp_set_chips clears the use tables of the pairs it rewrites and does not refill them,
        // so they are counted again before the chips are reported and prechecked.
        mpp_set_chip_used_inputs();
        mpp_prt_output_status(2);
        r = mpp_adjust_partition();
      }
      if (r == 1 || r == 2 || r == 4) state = r;
    }
  } while (state == 2);
  // After a failure the remaining cells are placed with the limits ignored, so they still get a
  // chip. The result is not used: state stays nonzero and the function returns 0.
  if ((state == 1 || state == 4) && mpp_free_cells.count > 0) mpp_design_initial_placement(0);
  mpp_ok_to_report_status = 1;
  mpp_advance_meter(100, 1);
  return state == 0 ? 1 : 0;
}

// Stops at the first chip that fails its precheck and returns its number, or 0 when they all pass.
// The reason is cut to 1024 characters and is empty when the precheck gives no text.
int mpp_fit_precheck_loop(char* reason) {
  reason[0] = '\0';
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    char* text = nullptr;
    if (mpp_fit_precheck(chip, &text)) continue;
    const std::size_t n = text != nullptr ? std::min(std::strlen(text), kTextSize - 1) : 0;
    if (n > 0) std::memcpy(reason, text, n);
    reason[n] = '\0';
    return chip;
  }
  return 0;
}

// Returns 0 when the chips pass their precheck, 2 when assignments were dropped and the check
// should be repeated, and 1 when they were not.
int mpp_check_legal_assignments() {
  char reason[kTextSize];
  const int chip = mpp_fit_precheck_loop(reason);
  if (chip == 0) return 0;
  // The chip's signals are named before the assignments may change.
  const std::string signals = mpp_largest_signals(chip);
  const std::string chip_name = mpp_chip_of(chip)->pof_name;
  if (mpp_ignore_user_assignments(reason, chip, 1)) return 2;
  // Kept: the reason a partition that then fails gives (in batch the
  // question is never shown).
  declined_reason = reason;
  declined_chip = chip_name;
  declined_signals = signals;
  return 1;
}

// Does more than check: it may enlarge automatic chips, drop user assignments or add chips. It
// returns 0 when the free cells fit by their totals, 3 when they do after automatic chips grew, 2
// when assignments were dropped, and 1 when room is still missing.
int mpp_check_chip_count(int stop_when_stuck) {
  int free_mcells = 0, free_pterms = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    // Each chip is clamped at 0 so that an overfull one does not cancel out room that exists
    // elsewhere.
    free_mcells += std::max(0, ch->cap.usable_mcells - ch->mcells_used);
    free_pterms += std::max(0, ch->cap.usable_pterms - ch->pterms_used);
  }
  const int per_cell = mpp_pterms_per_cell > 0 ? mpp_pterms_per_cell : 1;
  const int mcell_need = std::max(0, mpp_free_cells.mcells - free_mcells);
  // Turns missing product terms into cells, rounded up: 23 missing at 5 per cell gives 27 / 5 = 5.
  // With terms to spare this can be negative, and the maximum with mcell_need below keeps the
  // request at 0 or more.
  const int pterm_need = (mpp_free_cells.second - free_pterms + per_cell - 1) / per_cell;
  int result = 0;
  const int gained = mpp_change_auto_chips(std::max(mcell_need, pterm_need));
  if (gained >= 1) {
    free_mcells += gained;
    free_pterms += gained * per_cell;
    result = 3;
  }
  auto short_of = [&] {
    // Positive as soon as either resource is short, since the larger of the two shortfalls counts.
    return std::max(mpp_free_cells.mcells - free_mcells, mpp_free_cells.second - free_pterms);
  };
  bool dropped = false;
  if (short_of() > 0 && !mpp_ok_to_add_chips) {
    char text[kTextSize];
    std::snprintf(text, sizeof text, "%s", mpp_get_vstring(MPP_E_NO_ROOM));
    // One chip of a fixed part: its fit for the report names the count.
    if (!mpp_one_fixed_chip()) mpp_error(MPP_E_TEXT, text);
    dropped = mpp_ignore_user_assignments(text, 0, 1) != 0;
  }
  if (short_of() > 0 && mpp_ok_to_add_chips && !dropped) {
    // Stuck: a chip that placement left empty.  Chips added since the last
    // placement are empty only because their cells are still free.
    if (stop_when_stuck &&
        empty_chip_without_more_pins(false, std::min(placed_chip_count, mpp_chips_used.count))) {
      result = 1;
    } else {
      // Keeps adding chips until both totals suffice. The shortfall is recomputed for each one as
      // its minimum size, and a failed creation ends the loop with the shortfall still standing,
      // so 1 is returned.
      while (short_of() > 0 && mpp_create_new_chip(short_of())) {
        const mpp_chip* ch = mpp_chip_of(mpp_chips_used.count);
        free_mcells += ch->cap.usable_mcells;
        free_pterms += ch->cap.usable_pterms;
      }
    }
  }
  if (dropped) return 2;
  if (short_of() > 0) return 1;
  return result;
}

// Enlarges automatic chips in order until the requested number of cells is gained and returns the
// gain, which may overshoot: a need of 10 met by going from 32 to 64 cells returns 32. A need of 0
// changes nothing.
int mpp_change_auto_chips(int needed) {
  int gain = 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    mpp_chip* ch = mpp_chip_of(chip);
    while (gain < needed && ch->is_auto && !ch->mcell_growth_blocked && !ch->no_larger_part) {
      const int part = mpp_auto_get_more_mc(chip);
      if (part == 0) break;
      // Has to be computed before the part is set, because the chip's own limits change with the
      // part.
      const int more = mpp_chips_avail.items[part].cap.usable_mcells - ch->cap.usable_mcells;
      if (!mpp_auto_set_new_part(chip, part)) break;
      gain += more;
    }
  }
  return gain;
}

void mpp_set_chip_changed() {
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) mark_changed(chip);
}

int mpp_design_improvement(int percent) {
  const int n = mpp_chips_used.count;
  mpp_scoped_partition scoped;
  mpp_partition& p = scoped.p;
  // With a single chip this is 0, but the division by it sits inside the pair loop, which then
  // does not run.
  const int pairs = n * (n - 1) / 2;
  int dump = 0;
  for (bool improved = true; improved;) {
    improved = false;
    // Each pass uses up a 25th of what is left on the meter, rounded down: from 0 it goes to 4,
    // then 7, then 10. Above 75 the step is 0, so the final jump to 100 is left to
    // mpp_assign_all_cells. The returned percent lets the next cycle go on from there.
    const int base = percent, step = (100 - base) / 25;
    int pair = 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        ++pair;
        mpp_chip* a = mpp_chip_of(i);
        mpp_chip* b = mpp_chip_of(j);
        // A pair is skipped only when neither chip has changed; one changed chip is enough to try
        // it again.
        if (!a->changed && !b->changed) continue;
        mpp_advance_meter(base + step * pair / pairs, 1);
        mpp_set_next_partition(&p, i, j);
        mpp_debug_dump_cell_list(dump++);
        if (mpp_bipartition(&p, i, j)) {
          mpp_set_chips(&p, i, j);
          improved = true;
          mark_changed(i);
          mark_changed(j);
          mpp_debug_dump_cell_list(dump++);
        } else {
          for (mpp_chip* ch : {a, b})
            if (++ch->failed_pairs >= n - 1) ch->changed = 0;
        }
        mpp_debug_dump_cell_list(dump++);
      }
    }
    percent = base + step;
  }
  return percent;
}

void mpp_set_chips(mpp_partition* p, int a, int b) {
  // Both chips are emptied completely before either is refilled, since the totals and tables below
  // are built up by adding. Their use tables are left at zero for mpp_set_chip_used_inputs to
  // count.
  for (const int chip : {a, b}) {
    mpp_chip* ch = mpp_chip_of(chip);
    ch->cells.count = 0;
    // The table is filled only by adding and deleting cells, so clearing
    // each column's run leaves every byte zero, as clearing all 66 KB did.
    mpp_clear_global_table(ch->globals);
    if (ch->input_use != nullptr)
      std::memset(ch->input_use, 0, sizeof(int) * static_cast<std::size_t>(mpp_cell_count + 1));
    ch->mcells_used = ch->pterms_used = 0;
  }
  const struct {
    const mpp_heap* heap;
    int chip;
    bool free;
  } sources[] = {
      {p->af_heap, a, true}, {p->al_heap, a, false}, {p->bf_heap, b, true}, {p->bl_heap, b, false}};
  for (const auto& s : sources) {
    mpp_chip* ch = mpp_chip_of(s.chip);
    // The heaps keep their elements from index 1 up to and including count.
    for (int k = 1; k <= s.heap->count; ++k) {
      const int cell = s.heap->element[k];
      mpp_cell_t* c = mpp_cell[cell];
      // A list full at its capacity grows: no cell of the pair is lost.
      if (ch->cells.count >= ch->cells.capacity) mpp_realloc_cell_list(&ch->cells, 32);
      ch->cells.items[ch->cells.count++] = cell;
      ch->pterms_used += c->pterms;
      ch->mcells_used += c->mcells;
      mpp_add_global(cell, ch->globals);
      // Cells from the locked heaps go back on the chip's list and into its totals, but their
      // assignment is left alone; only cells that were free to move get the chip recorded for
      // themselves and their clique.
      if (!s.free) continue;
      if (c->assign.capacity >= 1) {
        c->assign.chips[0] = s.chip;
        c->assign.count = 1;
      }
      if (c->clique != nullptr && c->clique->chips != nullptr) c->clique->chips[0] = s.chip;
    }
  }
}

// Returns 0 when the chips pass, 1 when some failed and were cut or cannot be cut, 2 when
// assignments were dropped, 3 when a part was changed, and 4 when a chip cannot be cut after an
// earlier one had already freed cells.
int mpp_adjust_partition() {
  int result = 0;
  bool freed = false;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    if (mpp_fit_precheck(chip, nullptr)) continue;
    if (result != 3) result = 1;
    mark_changed(chip);
    const int r = mpp_reduce_resources(chip, 0);
    if (r == 2) return 2;
    if (r == 3) {
      result = 3;
    } else if (r == 1) {
      // The distinction matters to mpp_assign_all_cells: with cells free, 1 would start another
      // cycle, while 4 ends the attempt.
      return freed ? 4 : 1;
    } else {
      freed = freed || mpp_free_cells.mcells > 0 || mpp_free_cells.second > 0;
    }
  }
  return result;
}

// Kind 0 cuts cells and 1 cuts product terms. A part with more pins is tried first; failing that,
// the limit is lowered and cells are freed to meet it. Every way out clears no_larger_part, so the
// flag does not carry over to the next call.
int mpp_reduce_resources(int chip, int kind) {
  mpp_chip* ch = mpp_chip_of(chip);
  int result = 0;
  if (ch->is_auto && !ch->no_larger_part) {
    const int part = mpp_auto_get_more_pins(chip);
    if (part != 0) {
      // Compared before the part is replaced. If more pins cost cells, growth by cell count is
      // blocked, so that the growing functions do not undo this choice later.
      if (mpp_chips_avail.items[part].cap.mcells < ch->cap.mcells) ch->mcell_growth_blocked = 1;
      mpp_auto_set_new_part(chip, part);
      ch->no_larger_part = 0;
      return 3;
    }
  }
  limits_cut cut;
  if (kind == 0 || kind == 1) {
    const int amount = mpp_reduce_chip_count(chip, kind);
    if (amount <= 0) {
      ch->no_larger_part = 0;
      // An amount of 0 means that nothing can be cut, which is reported as 1; a negative one means
      // that assignments were dropped and the caller should start over.
      return amount == 0 ? 1 : 2;
    }
    (kind == 0 ? cut.mcells : cut.pterms) = amount;
  } else {
    mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    ch->no_larger_part = 0;
    return 1;
  }
  lower_limits(ch, cut, 1);
  // With the limits lowered, the cells that no longer fit are added to the free sums, so
  // mpp_check_chip_count tells whether the design could take them elsewhere and makes room if not.
  move_free_sums(ch, 1);
  const int avail = ch->avail_index;
  const int r = mpp_check_chip_count(1);
  if (r == 2 || r == 3) {
    // Room came from elsewhere, so the cut is given back, but not beyond the part's own capacity.
    // If the chip was moved to another part meanwhile, its new limits already apply and must not
    // be raised.
    if (ch->avail_index == avail) {
      ch->cap.usable_mcells = std::min(ch->cap.usable_mcells + cut.mcells, ch->cap.mcells);
      ch->cap.usable_pterms = std::min(ch->cap.usable_pterms + cut.pterms, ch->cap.pterms);
    }
    mpp_set_chip_used_members();
    ch->no_larger_part = 0;
    return r;
  }
  move_free_sums(ch, -1);
  // The full limits must be back before the metrics are computed: mpp_current_cell_cost returns -1
  // for a chip over its limits, and mpp_set_metric_to_move reports that as an internal error.
  lower_limits(ch, cut, -1);
  if (r == 1) {
    ch->no_larger_part = 0;
    return 1;
  }
  for (int k = 0; k < ch->cells.count; ++k) {
    mdp_AdvanceClock();
    mpp_set_metric_to_move(chip, ch->cells.items[k]);
  }
  // This second cut stays in force after the return, so the next placement cannot simply fill the
  // chip to its old level again.
  lower_limits(ch, cut, 1);
  bool part_changed = false;
  if (ch->is_auto) {
    const int part = mpp_auto_get_more_pins(chip);
    if (part != 0 && mpp_auto_set_new_part(chip, part)) {
      part_changed = true;
      result = 3;
    }
  }
  const int excess_mcells = kind == 0 ? ch->mcells_used - ch->cap.usable_mcells : 0;
  const int excess_pterms = kind == 1 ? ch->pterms_used - ch->cap.usable_pterms : 0;
  if (excess_mcells <= 0 && excess_pterms <= 0 && !part_changed)
    mpp_internal(MPP_I_NOTHING_TO_FREE, kUnit, chip);
  if (excess_mcells > 0 || excess_pterms > 0)
    result = mpp_free_best_cells(std::max(0, excess_mcells), std::max(0, excess_pterms), chip);
  ch->no_larger_part = 0;
  return result;
}

int mpp_reduce_chip_count(int chip, int kind) {
  const mpp_chip* ch = mpp_chip_of(chip);
  int movable_mcells = 0, movable_pterms = 0;
  for (int k = 0; k < ch->cells.count; ++k) {
    const mpp_cell_t* c = mpp_cell[ch->cells.items[k]];
    // Cells with this flag cannot be freed, so they do not count towards what the chip can give
    // up.
    if (c->flags & MPP_UL) continue;
    movable_mcells += c->mcells;
    movable_pterms += c->pterms;
  }
  if (kind != 0 && kind != 1) return 0;
  if ((kind == 0 ? movable_mcells : movable_pterms) == 0)
    return offer_ignore(chip, MPP_E_NOTHING_MOVABLE, ch->pof_name) ? -1 : 0;
  if (kind == 0) {
    // Gives up a twentieth of the limit, rounded up, but no more than is movable. With a limit of
    // 64, 60 used and plenty movable, r is 83 / 20 = 4 and the cut 4 + 64 - 60 = 8. The new limit
    // is 56, exactly 4 below the present use.
    const int r = std::min(movable_mcells, (ch->cap.usable_mcells + 19) / 20);
    const int cut = r + ch->cap.usable_mcells - ch->mcells_used;
    // A cut as large as the whole limit would leave the chip with room for nothing, so it counts
    // as no cut possible.
    return cut == ch->cap.usable_mcells ? 0 : cut;
  }
  const int r = std::min(movable_pterms, (ch->cap.usable_pterms + 19) / 20);
  return r + ch->cap.usable_pterms - ch->pterms_used;
}

// Rates a cell by its affinity to its own chip against the best among the other chips that can
// take it. Own affinity 2 and best 5 give 997. The offset of 1000 keeps ordinary values from going
// negative, because -1 is reserved for a cell that no other chip can take.
void mpp_set_metric_to_move(int chip, int cell) {
  int best = -1;
  for (int other = 1; other <= mpp_chips_used.count; ++other)
    if (other != chip) best = std::max(best, mpp_cell_cost(other, cell, 1));
  const int own = mpp_current_cell_cost(chip, cell, 1);
  if (own == -1) mpp_internal(MPP_I_METRIC, kUnit, cell);
  mpp_cell_t* c = mpp_cell[cell];
  c->metric = best == -1 ? -1 : own - best + 1000;
  if (best != -1 && c->metric < 0) mpp_internal(MPP_I_METRIC, kUnit, cell);
}

// Takes the free cell with the highest metric until both amounts are reached or no candidate is
// left. The metrics must have been set for the chip's cells beforehand, as mpp_reduce_resources
// does.
int mpp_free_best_cells(int mcells, int pterms, int chip) {
  mpp_chip* ch = mpp_chip_of(chip);
  int freed_mcells = 0, freed_pterms = 0;
  while (freed_mcells < mcells || freed_pterms < pterms) {
    mdp_AdvanceClock();
    const int cell = best_metric_member(ch);
    if (cell == 0) break;
    mpp_clique* q = mpp_cell[cell]->clique;
    if (q != nullptr) {
      // A clique is freed as a whole, since placement handles it as a unit, so more may be freed
      // than was asked for. Clearing chips[0] makes it available to placement again.
      for (int k = 0; k < q->members.count; ++k) unplace(q->members.items[k]);
      if (q->chips != nullptr) q->chips[0] = 0;
      freed_mcells += q->mcells;
      freed_pterms += q->pterms;
    } else {
      unplace(cell);
      freed_mcells += mpp_cell[cell]->mcells;
      freed_pterms += mpp_cell[cell]->pterms;
    }
  }
  int result = 0;
  if (freed_mcells < mcells || freed_pterms < pterms) {
    // If too little could be freed, the limit is raised by the difference so that the remaining
    // cells fit it: asked for 4 and freed 3 turns a limit of 56 into 57, the number of cells still
    // there.
    if (freed_mcells < mcells) ch->cap.usable_mcells += mcells - freed_mcells;
    if (freed_pterms < pterms) ch->cap.usable_pterms += pterms - freed_pterms;
    // Assignments are questioned only when not a single cell or term came free; a partial success
    // returns 0 and the loop goes on with what was freed.
    if (freed_mcells == 0 && freed_pterms == 0) result = offer_ignore(chip, MPP_E_NO_ROOM) ? 2 : 1;
  }
  mpp_set_chip_used_members();
  return result;
}

// Writes debug text and changes no placement data. Any phase other than 1 is headed as design
// improvement.
void mpp_prt_output_status(int phase) {
  mpp_debug(MPP_D_TEXT, phase == 1 ? "MPP: Initial placement\n" : "MPP: Design improvement\n");
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    mpp_debug(MPP_D_TEXT, mpp_debug_vmsg("MPP: chip%2d(%s): soft_mc: %3d/%3d, inputs: %2d, outputs: %2d\n",
                                         chip, ch->part_name, ch->mcells_used, ch->cap.usable_mcells,
                                         mpp_input_count(chip), mpp_output_count(chip)));
  }
  mpp_debug(MPP_D_TEXT, "\n");
}
