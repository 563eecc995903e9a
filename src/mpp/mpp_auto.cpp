// Automatic device selection: the searches over the available parts (the
// smallest or largest usable part, the next larger device, a part with
// more macrocells or more pins, the smallest part that holds a chip's
// cells) and giving a chip a new part with the usage counts, its capacity
// block and its PART record in step.  Entries 1 and up are sorted by size,
// and the packages of one device stand next to each other.

#include <cstring>
#include <strings.h>

#include "hrw/hrw_asg_style.h"
#include "hrw/hrw_project.h"
#include "mpp/mpp_internal.h"

namespace {

constexpr const char* kUnit = "mppauto";

mpp_avail_part& entry(int k) { return mpp_chips_avail.items[k]; }

bool same_device(const mpp_avail_part& a, const char* generic) { return strcasecmp(a.generic_name, generic) == 0; }

bool available(const mpp_avail_part& a) {
  // A limit of -1 means unlimited and 0 bars the part outright. With a limit of 2, a part used
  // once is available; used twice, it is available only while mpp_fit_set_auto is set.
  return a.allowed == -1 || a.used < a.allowed || (a.allowed != 0 && a.used == a.allowed && mpp_fit_set_auto);
}

// Under the restriction rule a chip whose part offers what its restricted
// cells need may only move to parts that offer it too.
bool qualifies(int chip, int k) {
  const mpp_chip* c = mpp_chip_of(chip);
  const std::uint32_t needs = mpp_is_restricted_cells_in_chip(chip);
  // A chip whose present part already lacks a needed feature is not held to the rule, so its
  // candidates pass unfiltered.
  if (needs != 0 && mpp_part_may_hold(c->cap.restricted, needs)) return mpp_part_may_hold(entry(k).cap.restricted, needs);
  return true;
}

// The first entry from `from` upward that passes `test` and has a usable
// package of its device.
template <class Test>
int scan_up(int from, Test test) {
  // Starting no lower than 1 keeps entry 0 out of the search, so a result of 0 can mean that
  // nothing was found.
  for (int k = from > 1 ? from : 1; k < mpp_chips_avail.count; ++k) {
    if (!test(k)) continue;
    if (const int u = mpp_auto_get_unique(k); u != 0) return u;
  }
  return 0;
}

// Leaves the usage counts alone: callers adjust them, and must do so before this overwrites
// avail_index.
void take_part(mpp_chip* c, int k) {
  const mpp_avail_part& a = entry(k);
  c->avail_index = k;
  // The capacity is a copy, so later changes to the chip's block do not reach the list entry.
  c->cap = a.cap;
  std::snprintf(c->part_name, sizeof c->part_name, "%s", a.part_name);
  std::snprintf(c->generic_name, sizeof c->generic_name, "%s", a.generic_name);
  c->device = a.device;
  if (mpp_is_type(c->part_rdf_id, DBRT_PART))
    std::snprintf(db_rec<db_part>(c->part_rdf_id)->part_name, sizeof db_part::part_name, "%s", a.part_name);
}

}  // namespace

int mpp_auto_get_unique(int index) {
  if (index < 0 || index >= mpp_chips_avail.count) return 0;
  const char* generic = entry(index).generic_name;
  int first = index, last = index;
  // For a real part the walk down stops at 1, so entry 0 never joins a device's packages.
  const int floor = index >= 1 ? 1 : 0;
  while (first - 1 >= floor && same_device(entry(first - 1), generic)) --first;
  while (last + 1 < mpp_chips_avail.count && same_device(entry(last + 1), generic)) ++last;
  // Packages marked in_use win over the others; within each pass the lowest index wins.
  for (int k = first; k <= last; ++k)
    if (entry(k).in_use && available(entry(k))) return k;
  for (int k = first; k <= last; ++k)
    if (available(entry(k))) return k;
  return 0;
}

int mpp_auto_get_smallest() {
  for (int k = 1; k < mpp_chips_avail.count; ++k)
    if (const int u = mpp_auto_get_unique(k); u != 0) return u;
  return 0;
}

int mpp_auto_get_largest() {
  for (int k = mpp_chips_avail.count - 1; k >= 1; --k)
    if (const int u = mpp_auto_get_unique(k); u != 0) return u;
  return 0;
}

// Other packages of the chip's own device are skipped by name, since they follow it in the list
// without being larger.
int mpp_auto_get_larger(int chip) {
  const mpp_chip* c = mpp_chip_of(chip);
  return scan_up(c->avail_index + 1,
                 [&](int k) { return strcasecmp(entry(k).generic_name, c->generic_name) != 0 && qualifies(chip, k); });
}

int mpp_auto_get_more_mc(int chip) {
  const mpp_chip* c = mpp_chip_of(chip);
  return scan_up(c->avail_index, [&](int k) { return entry(k).cap.mcells > c->cap.mcells && qualifies(chip, k); });
}

int mpp_auto_get_more_pins(int chip) {
  const mpp_chip* c = mpp_chip_of(chip);
  const int pins = c->cap.dedicated_inputs + c->cap.io_pins;
  auto more_pins = [&](int k) { return entry(k).cap.dedicated_inputs + entry(k).cap.io_pins > pins && qualifies(chip, k); };
  // Pin counts need not rise with the size order, so the search restarts at the smallest part
  // instead of the chip's own.
  const int smallest = mpp_auto_get_smallest();
  if (const int u = scan_up(smallest, [&](int k) { return more_pins(k) && entry(k).cap.mcells >= c->cap.mcells; }); u != 0)
    return u;
  // Second choice: a part with fewer macrocells in total is accepted as long as it has no fewer
  // usable ones.
  return scan_up(smallest, [&](int k) { return more_pins(k) && entry(k).cap.usable_mcells >= c->cap.usable_mcells; });
}

// Tries parts on the chip itself, then puts the old part back. The result is the first part that
// fits, else the last one tried, and 0 only when no part was available.
int mpp_auto_get_auto_part(int chip) {
  mpp_chip* c = mpp_chip_of(chip);
  const mpp_capacity saved = c->cap;
  const int saved_index = c->avail_index;
  int result = 0;
  bool tried = false, fitted = false;
  // mpp_auto_get_larger reads the chip's current part, so each trial assignment is what moves the
  // search onward.
  for (int b = mpp_auto_get_smallest(); b != 0 && !fitted; b = mpp_auto_get_larger(chip)) {
    result = b;
    tried = true;
    mpp_auto_set_new_part_silent(chip, b);
    fitted = c->mcells_used <= c->cap.usable_mcells && mpp_fit_precheck(chip, nullptr) != 0;
  }
  if (tried) {
    // The silent form is needed here because it accepts index 0, the state of a chip that had no
    // part yet.
    if (mpp_auto_set_new_part_silent(chip, saved_index) == 0) mpp_internal(MPP_I_BAD_REQUEST, kUnit);
    // Putting the part back loaded the capacity from its list entry; the chip's own block may have
    // differed from it.
    c->cap = saved;
  }
  return result;
}

// Returns 0 with nothing changed when the index is out of range, is 0, or names another part whose
// limit is used up.
int mpp_auto_set_new_part(int chip, int index) {
  mpp_chip* c = mpp_chip_of(chip);
  if (index <= 0 || index >= mpp_chips_avail.count) return 0;
  if (index != c->avail_index && entry(index).allowed != -1 && entry(index).allowed <= entry(index).used) return 0;
  const int old = c->avail_index;
  // Adding before subtracting leaves the count unchanged when a chip is given its present part
  // again: 2 goes to 3 and back to 2.
  ++entry(index).used;
  if (old != 0) --entry(old).used;
  // The name must be saved before take_part overwrites it, as the comparison below decides whether
  // the pin and buried assignments are dropped.
  char old_name[sizeof c->part_name];
  std::snprintf(old_name, sizeof old_name, "%s", c->part_name);
  take_part(c, index);
  if (old != 0 && strcasecmp(old_name, c->part_name) != 0) {
    const int had_pins = c->has_pin_assignments;
    if (mpp_clear_pin_assignments(chip) && had_pins) mpp_auto_ignore_pin_warning(0);
    const int had_buried = c->has_buried_assignments;
    if (mpp_clear_buried_assignments(chip) && had_buried) mpp_auto_ignore_pin_warning(0);
  }
  if (old == 0) {
    char family[100] = "";
    if (const hrw_hnode_id tree = hrw_get_compiler_tree_id(); tree != nullptr) hrw_get_device_family(tree, family, sizeof family);
    mpp_info(MPP_M_AUTO_PART, family, c->pof_name);
  }
  return 1;
}

// Unlike mpp_auto_set_new_part it keeps the chip's assignments and prints nothing, which suits
// trials. Index 0 is accepted and takes the part away; entry 0 has no usage count kept.
int mpp_auto_set_new_part_silent(int chip, int index) {
  mpp_chip* c = mpp_chip_of(chip);
  if (index < 0 || index >= mpp_chips_avail.count) return 0;
  if (index != 0 && index != c->avail_index && entry(index).allowed != -1 && entry(index).allowed <= entry(index).used)
    return 0;
  if (index != 0) ++entry(index).used;
  if (c->avail_index != 0) --entry(c->avail_index).used;
  take_part(c, index);
  return 1;
}

std::uint32_t mpp_is_restricted_cells_in_chip(int chip) {
  if (!mpp_restricted_cells) return 0;
  const mpp_chip* c = mpp_chip_of(chip);
  // The needs are joined bit by bit: cells needing masks 1 and 2 give 3, and a part must then
  // offer both.
  std::uint32_t needs = 0;
  for (int k = 0; k < c->cells.count; ++k) {
    const mpp_cell_t* m = mpp_cell[c->cells.items[k]];
    if (m->flags & MPP_RESTRICTED) needs |= m->needs;
  }
  return needs;
}

// Warns once until the flag is reset, so dropping both pin and buried assignments gives a single
// message. The argument is handed back unchanged.
int mpp_auto_ignore_pin_warning(int x) {
  if (mpp_ignore_pin_on_auto_warn == 0) {
    mpp_ignore_pin_on_auto_warn = 1;
    mpp_warning(MPP_W_ASSIGNMENTS_DROPPED);
  }
  return x;
}
