// The 2x2 permutation search: a signal reaching a row line that enters a LAB
// pair gets a permutation set for the pair and PIA group; the sets of all
// signals entering the pair and group are searched for one permutation each,
// pairwise disjoint, and the chosen permutations' LAB inputs and LAB-input
// multiplexers are assigned.  Binding and connecting sets is recorded on the
// undo stack so that an evaluation is taken back like any other.

#include <cstdint>

#include "cmpw/cmp_options.h"
#include "cmpw/cmp_sequencer.h"
#include "mux/mux_perm.h"

// Decides whether the signals entering a LAB pair in one PIA group can all get in together, and
// assigns the result. Each list in this array ends at its first null slot, so sets fill it without
// gaps. A trial binds a row line to the cell's set, which rebuilds its masks, connects the set to
// count overlaps, prechecks the list and then searches it. The search leaves its answer in the
// chosen flags, which the assignment reads. mux_init_permutation_info must run first, because the
// masks depend on the per-LAB counts it loads.
MUXS_PERMUTATION_SET* mux_permutation_array[MUX_MAX_LABS_PER_GROUP][MUX_MAX_INDEPENDENT_PIA_GROUPS]
                                           [MUX_PERMUTATION_LIST_SIZE] = {};
// Source of permutation ids. It grows across all sets, so ids are unique within a phase and rise
// in order of creation inside a set.
int mux_permutation_count = 0;
int mux_pia_inputs_per_lab = 0, mux_pia_per_lab = 0;
int mux_2x2_recursion_limit = 0, mux_2x2_recursion_count = 0, mux_max_2x2_recursion_count = 0;
// Bit masks of what the running search has taken, indexed by side of the pair: 0 for the lower
// LAB, 1 for its mirror. They mean nothing between searches.
int mux_current_pia_input_resource_used[2] = {}, mux_current_pia_resource_used[2] = {};

namespace {

constexpr const char* kUnit = "muxperm";

int type_count(int code) {
  const MUX_ELEMENT_TYPE_CLASS* type = mux_device_info.get_element_type(code);
  MUX_CHECK(type != NULL, kUnit);
  return type->index_count();
}

// The bit of an element in its side's mask: its index modulo half the LAB's elements.
int element_bit(const MUX_ROUTING_ELEMENT_CLASS* element, int per_lab) {
  const int half = per_lab / 2;
  MUX_CHECK(half > 0, kUnit);
  const int bit = element->index % half;
  MUX_CHECK(bit < 32, kUnit);
  return 1 << bit;
}

// With 16 LABs, LAB 3 mirrors to 12 and 12 back to 3. A LAB number out of range gives a mirror out
// of range too, which callers check.
int mirror_lab(int lab) { return mux_number_of_labs - lab - 1; }

// The list of the pair the destination enters and the row line's group.
MUXS_PERMUTATION_SET** list_of(const MUX_ROUTING_ELEMENT_CLASS* gh, const MUX_CELL_DESTINATION_CLASS* dest,
                               int lab_pair[2], int* group) {
  // The pair is put in ascending order, so both of its LABs lead to the same list. With 16 LABs, a
  // destination in LAB 12 or in LAB 3 gives the pair 3, 12 and the lists of LAB 3.
  const int l = dest->get_lab(), m = mirror_lab(l);
  lab_pair[0] = l < m ? l : m;
  lab_pair[1] = l < m ? m : l;
  const int first_lab = lab_pair[0];
  const int pia_group = mux_get_pia_group_from_gh(gh);
  MUX_CHECK(first_lab >= 0, kUnit);
  MUX_CHECK(first_lab < MUX_MAX_LABS_PER_GROUP, kUnit);
  MUX_CHECK(pia_group >= 0, kUnit);
  MUX_CHECK(pia_group < MUX_MAX_INDEPENDENT_PIA_GROUPS, kUnit);
  if (group != nullptr) *group = pia_group;
  return mux_permutation_array[first_lab][pia_group];
}

// The set owns its permutation records, so they go first. set_size must cover all of them, which
// is why a rebuild has to end with the size it began with.
void free_set(MUXS_PERMUTATION_SET* set) {
  for (int p = 0; p < set->set_size; ++p) mux_free(&set->permutations[p]);
  mux_free(&set);
}

// Frees every set and clears every slot.
void free_all_sets() {
  for (auto& lab : mux_permutation_array)
    for (auto& list : lab)
      for (MUXS_PERMUTATION_SET*& slot : list)
        if (slot != nullptr) {
          free_set(slot);
          slot = nullptr;
        }
}

// Runs f on every active set of the list other than `set`.
template <class F>
void for_other_active_sets(MUXS_PERMUTATION_SET** list, const MUXS_PERMUTATION_SET* set, F&& f) {
  for (int i = 0; list[i] != nullptr; ++i)
    if (list[i] != set && list[i]->active) f(list[i]);
}

// Adds `delta` to the conflicts of every overlapping pair of permutations of
// two sets; 1 when any pair overlapped.
int count_overlaps(MUXS_PERMUTATION_SET* a, MUXS_PERMUTATION_SET* b, int delta) {
  int any = 0;
  for (int i = 0; i < a->set_size; ++i)
    for (int j = 0; j < b->set_size; ++j)
      if (mux_permutations_overlap(a->permutations[i], b->permutations[j])) {
        a->permutations[i]->conflicts += delta;
        b->permutations[j]->conflicts += delta;
        any = 1;
      }
  return any;
}

}  // namespace

// ---- Phase data --------------------------------------------------------------------------------
void mux_init_permutation_info() {
  // Ids restart at 0 with each phase. No old id can clash, since the earlier sets are freed below.
  mux_permutation_count = 0;
  const int fallback = cmp_get_fitter_setting() == 1 ? 200000000 : 10000;
  const int limit = mux_int_cfg_variable_value("MUX_2X2_RECURSION_LIMIT", fallback);
  // A configured value below 1 becomes 0. The search then stops before trying its first
  // permutation, so a list with an active set always fails.
  mux_2x2_recursion_limit = limit < 1 ? 0 : limit;
  // A new phase starts from an empty array; the previous phase's sets are
  // freed, not dropped.
  free_all_sets();
  // Cached because element_bit, the group number and the assignment all divide by half of these
  // counts and must agree. Until they are loaded they are 0 and the checks on half fail.
  mux_pia_inputs_per_lab = type_count(DB_MT_PIA_INPUT);
  mux_pia_per_lab = type_count(DB_MT_PIA);
}

void mux_free_permutation_array() {
  free_all_sets();
  // The maximum covers all searches since the last report, and is cleared so that the next phase
  // reports its own.
  if (mux_max_2x2_recursion_count != 0) {
    mux_debug_message("maximum 2x2 recursion count = %d", mux_max_2x2_recursion_count);
    mux_max_2x2_recursion_count = 0;
  }
}

// ---- Sets of a cell ----------------------------------------------------------------------------
int mux_get_pia_group_from_gh(const MUX_ROUTING_ELEMENT_CLASS* gh) {
  // The first destination stands for the whole row line, so it must be a LAB input. With 8 inputs
  // per LAB, index 6 lies in group 6 / 4 = 1.
  const int index = 0;
  const auto& list = gh->dests;
  MUX_CHECK(index < list.list_size, kUnit);
  const MUX_ROUTING_ELEMENT_CLASS* dest = list.array[index];
  MUX_CHECK(dest->is_type(DB_MT_PIA_INPUT), kUnit);
  const int half = mux_pia_inputs_per_lab / 2;
  MUX_CHECK(half > 0, kUnit);
  return dest->index / half;
}

// Looks for the same cell's destination in the mirror LAB. Null is a normal answer: the cell then
// needs one LAB of the pair and gets a set of 4 permutations instead of 16.
MUX_CELL_DESTINATION_CLASS* mux_get_partner_cell_dest(MUX_CELL_CLASS* cell,
                                                      const MUX_CELL_DESTINATION_CLASS* dest) {
  const int lab = dest->get_lab(), partner_lab = mirror_lab(lab);
  if (lab < 0) cell->cell_check_failed("lab >= 0", __LINE__, kUnit);
  if (lab >= mux_number_of_labs) cell->cell_check_failed("lab < mux_number_of_labs", __LINE__, kUnit);
  if (partner_lab < 0) cell->cell_check_failed("partner_lab >= 0", __LINE__, kUnit);
  if (partner_lab >= mux_number_of_labs)
    cell->cell_check_failed("partner_lab < mux_number_of_labs", __LINE__, kUnit);
  for (int i = 0; i < cell->dests.size(); ++i)
    if (cell->dests.array[i]->get_lab() == partner_lab) return cell->dests.array[i];
  return nullptr;
}

// Finds or creates the cell's one set in the list, binds it to the row line and connects it. An
// existing set must be unbound and inactive by now, or the checks in the binding and connecting
// steps fail. Returns null when the list is full and holds no set for the cell; the caller takes
// that as no path.
MUXS_PERMUTATION_SET* mux_create_permutations_for_cell(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                                                       MUX_CELL_DESTINATION_CLASS* dest, int lab_pair[2],
                                                       MUXS_PERMUTATION_SET*** list_out) {
  MUXS_PERMUTATION_SET** list = list_of(gh, dest, lab_pair, nullptr);
  MUXS_PERMUTATION_SET* cell_set = nullptr;
  int used = 0;
  // The scan runs to the end of the list even after a match. That proves the cell has no second
  // set, and leaves used at the first empty slot for a new one.
  for (; used < MUX_MAX_PERMUTATION_SETS && list[used] != nullptr; ++used)
    if (list[used]->cell == cell) {
      if (cell_set != nullptr) cell->cell_check_failed("cell_set == NULL", __LINE__, kUnit);
      cell_set = list[used];
    }
  if (cell_set == nullptr && used < MUX_MAX_PERMUTATION_SETS) {
    cell_set = mux_create_permutation_set(gh, cell, dest, lab_pair);
    list[used] = cell_set;
  } else if (cell_set != nullptr) {
    mux_set_permutation_set_gh(cell_set, gh);
  }
  if (cell_set != nullptr) mux_connect_permutation_set(list, cell_set);
  *list_out = list;
  return cell_set;
}

MUXS_PERMUTATION_SET* mux_create_permutation_set(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                                                 MUX_CELL_DESTINATION_CLASS* dest, const int lab_pair[2]) {
  // Size, row line and active flag are not set here, yet the steps that follow need them to be
  // zero, so this relies on mux_alloc returning cleared memory.
  auto* set = static_cast<MUXS_PERMUTATION_SET*>(mux_alloc(sizeof(MUXS_PERMUTATION_SET)));
  set->cell = cell;
  MUX_CELL_DESTINATION_CLASS* partner = mux_get_partner_cell_dest(cell, dest);
  // cell_dest is indexed by side, like the masks: the lower LAB's destination goes in slot 0
  // whichever of the two the path reached.
  if (dest->get_lab() == lab_pair[0]) {
    set->cell_dest[0] = dest;
    set->cell_dest[1] = partner;
  } else {
    const MUX_CELL_DESTINATION_CLASS* cell_dest = dest;
    if (cell_dest->get_lab() != lab_pair[1])
      cell->cell_check_failed("cell_dest->get_lab() == lab_pair[1]", __LINE__, kUnit);
    set->cell_dest[0] = partner;
    set->cell_dest[1] = dest;
  }
  const int number_of_labs = partner != nullptr ? 2 : 1;
  // The count must equal what the rebuild produces. With 4 inputs, two LABs give 4 single-input
  // choices plus 4 * 3 ordered pairs, 16 in all; one LAB gives just the 4.
  mux_create_permutations(set, number_of_labs == 2 ? 16 : 4);
  mux_set_permutation_set_gh(set, gh);
  return set;
}

void mux_create_permutations(MUXS_PERMUTATION_SET* set, int count) {
  for (int k = 0; k < count; ++k) {
    if (set->set_size >= MUX_MAX_PERMUTATIONS_IN_SET)
      set->cell->cell_check_failed("set->set_size < MUX_MAX_PERMUTATIONS_IN_SET", __LINE__, kUnit);
    auto* p = static_cast<MUXS_GH_TO_LAB_PERMUTATION*>(mux_alloc(sizeof(MUXS_GH_TO_LAB_PERMUTATION)));
    p->id = mux_permutation_count++;
    set->permutations[set->set_size++] = p;
  }
}

void mux_set_permutation_set_gh(MUXS_PERMUTATION_SET* set, MUX_ROUTING_ELEMENT_CLASS* gh) {
  // A bound set must be cleared before it takes another row line. Binding rebuilds the masks and
  // zeroes the permutations' conflicts, so it has to come before connecting, which counts them
  // again.
  MUX_CHECK(set->gh == NULL, kUnit);
  set->gh = gh;
  mux_update_permutation_set(set, gh);
  mux_record_undo(MUX_UNDO_SET_PERMUTATION_SET_GH, set, gh);
}

void mux_clear_permutation_set_gh(MUXS_PERMUTATION_SET* set, MUX_ROUTING_ELEMENT_CLASS* gh) {
  MUX_CHECK(set->gh != NULL, kUnit);
  MUX_CHECK(set->gh == gh, kUnit);
  // The masks are left as they are, so a disconnect that follows still finds the same overlaps to
  // subtract.
  set->gh = nullptr;
  mux_record_undo(MUX_UNDO_CLEAR_PERMUTATION_SET_GH, set, gh);
}

// ---- Permutations of a bound set ---------------------------------------------------------------
namespace {

// The LAB inputs a row line feeds in the pair: both of the lower LAB, then
// both of the mirror; and the multiplexer each drives in each LAB.
struct MUXS_PAIR_ELEMENTS {
  // Indexed by side, then by order among the row line's destinations. A slot stays null when the
  // row line feeds fewer inputs in that LAB.
  MUX_ROUTING_ELEMENT_CLASS* input[2 * MUX_MAX_LABS_IN_PIA_GROUP] = {};
  // The second index is the LAB of the multiplexer, not of the input: an input in one LAB can
  // drive a multiplexer in either.
  MUX_ROUTING_ELEMENT_CLASS* pia[2 * MUX_MAX_LABS_IN_PIA_GROUP][2] = {};
};

// The pair of LABs a bound set stands for; `side` the one LAB a
// single-LAB set needs.
int set_labs(const MUXS_PERMUTATION_SET* set, int lab[2], int* side) {
  const int number_of_labs = (set->cell_dest[0] != nullptr ? 1 : 0) + (set->cell_dest[1] != nullptr ? 1 : 0);
  *side = set->cell_dest[0] != nullptr ? 0 : 1;
  // In the two-LAB case side is 0 and the caller ignores it. For one LAB, say only LAB 12 of 16,
  // side is 1 and the pair becomes 3, 12, so the masks keep their usual sides.
  if (number_of_labs == 2) {
    lab[0] = set->cell_dest[0]->get_lab();
    lab[1] = set->cell_dest[1]->get_lab();
    return 2;
  }
  if (number_of_labs != 1) set->cell->cell_check_failed("number_of_labs == 1", __LINE__, kUnit);
  lab[*side] = set->cell_dest[*side]->get_lab();
  lab[1 - *side] = mirror_lab(lab[*side]);
  return 1;
}

MUXS_PAIR_ELEMENTS pair_elements(const MUX_CELL_CLASS* cell, MUX_ROUTING_ELEMENT_CLASS* gh,
                                 const int lab[2]) {
  MUXS_PAIR_ELEMENTS found;
  for (int s = 0; s < 2; ++s) {
    int i2 = 0;
    for (MUX_ROUTING_ELEMENT_CLASS* e : gh->dests) {
      if (!e->is_type(DB_MT_PIA_INPUT) || e->lab != lab[s]) continue;
      if (i2 >= MUX_MAX_LABS_IN_PIA_GROUP)
        cell->cell_check_failed("i2 < MUX_MAX_LABS_IN_PIA_GROUP", __LINE__, kUnit);
      found.input[s * MUX_MAX_LABS_IN_PIA_GROUP + i2++] = e;
    }
  }
  for (int x = 0; x < 2 * MUX_MAX_LABS_IN_PIA_GROUP; ++x)
    for (int t = 0; t < 2 && found.input[x] != nullptr; ++t)
      for (MUX_ROUTING_ELEMENT_CLASS* d : found.input[x]->dests)
        if (d->lab == lab[t]) found.pia[x][t] = d;
  return found;
}

}  // namespace

void mux_update_permutation_set(MUXS_PERMUTATION_SET* set, MUX_ROUTING_ELEMENT_CLASS* gh) {
  int lab[2], side = 0;
  const int number_of_labs = set_labs(set, lab, &side);
  const MUXS_PAIR_ELEMENTS e = pair_elements(set->cell, gh, lab);
  const int temp = set->set_size;
  // Set to 0 because mux_update_permutation appends through set_size. The records themselves stay
  // in the array and are overwritten in turn.
  set->set_size = 0;
  // Refilled in id order, so that each combination keeps its record.
  mux_qsort(set->permutations, temp, sizeof(MUXS_GH_TO_LAB_PERMUTATION*), mux_permutation_update_cmp);
  constexpr int kInputs = 2 * MUX_MAX_LABS_IN_PIA_GROUP;
  if (number_of_labs == 2) {
    // One input serves both LABs through its two multiplexers. These fill positions 0 to 3 when
    // there are 4 inputs.
    for (int x = 0; x < kInputs; ++x)
      mux_update_permutation(set, lab, e.input[x], nullptr, e.pia[x][0], e.pia[x][1]);
    // Two inputs, x for the lower LAB and y for the mirror. Order matters, so x=0, y=1 is position
    // 4 and x=1, y=0 is position 7. Equal values are skipped because the loop above covers them.
    for (int x = 0; x < kInputs; ++x)
      for (int y = 0; y < kInputs; ++y)
        if (y != x) mux_update_permutation(set, lab, e.input[x], e.input[y], e.pia[x][0], e.pia[y][1]);
  } else {
    // The inputs of both LABs are tried, since the signal may enter through the mirror LAB's
    // input. The multiplexer must be in the LAB that needs the signal.
    for (int x = 0; x < kInputs; ++x)
      mux_update_permutation(set, lab, e.input[x], nullptr, e.pia[x][side], nullptr);
  }
  if (set->set_size != temp) set->cell->cell_check_failed("set->set_size == temp", __LINE__, kUnit);
}

namespace {

// Sets the element's bit in the mask of its side of the pair.
void mark_side(int masks[2], const MUX_ROUTING_ELEMENT_CLASS* element, const int lab_array[2], int per_lab,
               const char* condition) {
  int side = 0;
  // An element in neither LAB of the pair would set a bit on the wrong side, so it is reported
  // with the caller's own condition text.
  if (element->get_lab() != lab_array[0]) {
    if (element->get_lab() != lab_array[1]) mux_internal_error(MUX_I_CHECK, condition, __LINE__, kUnit);
    side = 1;
  }
  masks[side] |= element_bit(element, per_lab);
}

}  // namespace

void mux_update_permutation(MUXS_PERMUTATION_SET* set, const int lab_array[2],
                            MUX_ROUTING_ELEMENT_CLASS* pia_input1, MUX_ROUTING_ELEMENT_CLASS* pia_input2,
                            MUX_ROUTING_ELEMENT_CLASS* pia1, MUX_ROUTING_ELEMENT_CLASS* pia2) {
  MUX_CHECK((pia_input1 != NULL) || (pia_input2 != NULL), kUnit);
  MUX_CHECK((pia1 != NULL) || (pia2 != NULL), kUnit);
  if (set->set_size >= MUX_MAX_PERMUTATIONS_IN_SET)
    set->cell->cell_check_failed("set->set_size < MUX_MAX_PERMUTATIONS_IN_SET", __LINE__, kUnit);
  // Reuses the record already at this position. Only its id survives the reset on the next line;
  // masks, conflicts and the chosen flag start again from zero.
  MUXS_GH_TO_LAB_PERMUTATION* p = set->permutations[set->set_size++];
  *p = MUXS_GH_TO_LAB_PERMUTATION{p->id, {0, 0}, {0, 0}, 0, 0};
  if (pia_input1 != nullptr)
    mark_side(p->pia_inputs, pia_input1, lab_array, mux_pia_inputs_per_lab,
              "pia_input1->get_lab() == lab_array[1]");
  if (pia_input2 != nullptr)
    mark_side(p->pia_inputs, pia_input2, lab_array, mux_pia_inputs_per_lab,
              "pia_input2->get_lab() == lab_array[1]");
  if (pia1 != nullptr)
    mark_side(p->pias, pia1, lab_array, mux_pia_per_lab, "pia1->get_lab() == lab_array[1]");
  if (pia2 != nullptr)
    mark_side(p->pias, pia2, lab_array, mux_pia_per_lab, "pia2->get_lab() == lab_array[1]");
}

// One shared bit on either side, in inputs or multiplexers, is enough. Multiplexer masks 5 and 6
// on the same side share bit 4 and overlap; 5 and 2 do not.
int mux_permutations_overlap(const MUXS_GH_TO_LAB_PERMUTATION* a, const MUXS_GH_TO_LAB_PERMUTATION* b) {
  for (int s = 0; s < 2; ++s)
    if ((a->pia_inputs[s] & b->pia_inputs[s]) != 0 || (a->pias[s] & b->pias[s]) != 0) return 1;
  return 0;
}

int mux_permutation_cmp(const void* a, const void* b) {
  const auto* x = *static_cast<MUXS_GH_TO_LAB_PERMUTATION* const*>(a);
  const auto* y = *static_cast<MUXS_GH_TO_LAB_PERMUTATION* const*>(b);
  // Fewest conflicts first, which is the order the search tries them in. The id breaks ties, so
  // the result does not depend on how the sort treats equal items.
  if (x->conflicts != y->conflicts) return x->conflicts < y->conflicts ? -1 : 1;
  return x->id < y->id ? -1 : x->id > y->id ? 1 : 0;
}

int mux_permutation_update_cmp(const void* a, const void* b) {
  const auto* x = *static_cast<MUXS_GH_TO_LAB_PERMUTATION* const*>(a);
  const auto* y = *static_cast<MUXS_GH_TO_LAB_PERMUTATION* const*>(b);
  return x->id < y->id ? -1 : x->id > y->id ? 1 : 0;
}

void mux_sort_permutation_set(MUXS_PERMUTATION_SET* set) {
  mux_qsort(set->permutations, set->set_size, sizeof(MUXS_GH_TO_LAB_PERMUTATION*), mux_permutation_cmp);
}

// ---- Sharing within a list ---------------------------------------------------------------------
void mux_connect_permutation_set(MUXS_PERMUTATION_SET** list, MUXS_PERMUTATION_SET* set1) {
  // Counts the other sets that overlap this one at the moment of connecting, not the overlapping
  // pairs: two overlapping sets out of three give 2. The metric is taken from this number.
  set1->conflicts = 0;
  for_other_active_sets(list, set1, [set1](MUXS_PERMUTATION_SET* q) {
    const int overlapped = count_overlaps(set1, q, 1);
    // The other set's counts have just risen, so its trial order is refreshed. This set is sorted
    // once, at the end, when all the others have been counted.
    mux_sort_permutation_set(q);
    if (overlapped) ++set1->conflicts;
  });
  MUX_CHECK(!set1->active, kUnit);
  set1->active = 1;
  mux_sort_permutation_set(set1);
  mux_record_undo(MUX_UNDO_CONNECT_PERMUTATION_SET, list, set1);
}

void mux_disconnect_permutation_set(MUXS_PERMUTATION_SET** list, MUXS_PERMUTATION_SET* set1) {
  // Takes back exactly what connecting added, so the masks must still be those of that time.
  for_other_active_sets(list, set1, [set1](MUXS_PERMUTATION_SET* q) { count_overlaps(set1, q, -1); });
  MUX_CHECK(set1->active, kUnit);
  set1->active = 0;
  mux_record_undo(MUX_UNDO_DISCONNECT_PERMUTATION_SET, list, set1);
}

int mux_run_permutation_undo_command(const MUX_UNDO_CLASS& r, int redo) {
  // Both casts read the same pointer, but only one type is right for a given command: a list for
  // connect and disconnect, a set for the row line commands.
  auto* list = static_cast<MUXS_PERMUTATION_SET**>(r.target);
  auto* set = static_cast<MUXS_PERMUTATION_SET*>(r.target);
  const bool forward = redo != 0;
  switch (r.command) {
    case MUX_UNDO_CONNECT_PERMUTATION_SET:
    case MUX_UNDO_DISCONNECT_PERMUTATION_SET:
      // Undoing a disconnect and redoing a connect both come down to connecting, hence the
      // comparison of direction with command. The row line commands below follow the same pattern.
      if (forward == (r.command == MUX_UNDO_CONNECT_PERMUTATION_SET))
        mux_connect_permutation_set(list, static_cast<MUXS_PERMUTATION_SET*>(r.argument));
      else
        mux_disconnect_permutation_set(list, static_cast<MUXS_PERMUTATION_SET*>(r.argument));
      return 1;
    case MUX_UNDO_SET_PERMUTATION_SET_GH:
    case MUX_UNDO_CLEAR_PERMUTATION_SET_GH:
      if (forward == (r.command == MUX_UNDO_SET_PERMUTATION_SET_GH))
        mux_set_permutation_set_gh(set, static_cast<MUX_ROUTING_ELEMENT_CLASS*>(r.argument));
      else
        mux_clear_permutation_set_gh(set, static_cast<MUX_ROUTING_ELEMENT_CLASS*>(r.argument));
      return 1;
    default:
      // Not a permutation command, so the caller learns that nothing was done.
      return 0;
  }
}

void mux_unassign_2x2_for_cell(MUX_CELL_CLASS* cell) {
  for (auto& lab : mux_permutation_array)
    for (auto& list : lab)
      for (int i = 0; list[i] != nullptr; ++i)
        if (list[i]->cell == cell) {
          MUXS_PERMUTATION_SET* set = list[i];
          // An inactive set is left alone. The set is not removed from the list in either case: it
          // keeps its slot, which avoids gaps, and is bound again when the cell next reaches this
          // pair and group.
          if (set->active) {
            mux_clear_permutation_set_gh(set, set->gh);
            mux_disconnect_permutation_set(list, set);
          }
          break;
        }
}

// ---- The search --------------------------------------------------------------------------------
int mux_precheck_permutations(const int lab_pair[2], MUXS_PERMUTATION_SET** list) {
  int needed[2] = {0, 0}, offered[2] = {0, 0};
  for (int i = 0; list[i] != nullptr; ++i) {
    const MUXS_PERMUTATION_SET* set = list[i];
    if (!set->active) continue;
    for (int j = 0; j < 2; ++j) {
      if (set->cell_dest[j] == nullptr) continue;
      if (set->cell_dest[j]->get_lab() != lab_pair[j])
        set->cell->cell_check_failed("set->cell_dest[j]->get_lab() == lab_pair[j]", __LINE__, kUnit);
      ++needed[j];
    }
    for (int p = 0; p < set->set_size; ++p)
      for (int j = 0; j < 2; ++j) offered[j] |= set->permutations[p]->pias[j];
  }
  const int half = mux_pia_per_lab / 2;
  // Shifting a 32-bit value by 32 is undefined, so a half of 32 or more takes the full mask
  // directly. A half of 4 gives mask 15.
  const unsigned mask = half >= 32 ? ~0u : (1u << half) - 1u;
  for (int j = 0; j < 2; ++j)
    if (__builtin_popcount(static_cast<unsigned>(offered[j]) & mask) < needed[j]) return 0;
  return 1;
}

namespace {

int is_free(const MUXS_GH_TO_LAB_PERMUTATION* p) {
  for (int s = 0; s < 2; ++s)
    if ((p->pia_inputs[s] & mux_current_pia_input_resource_used[s]) != 0 ||
        (p->pias[s] & mux_current_pia_resource_used[s]) != 0)
      return 0;
  return 1;
}

void take(const MUXS_GH_TO_LAB_PERMUTATION* p, bool on) {
  for (int s = 0; s < 2; ++s) {
    if (on) {
      mux_current_pia_input_resource_used[s] |= p->pia_inputs[s];
      mux_current_pia_resource_used[s] |= p->pias[s];
    } else {
      // Clearing is exact because a permutation is taken only when is_free found none of its bits
      // in use, so no bit here belongs to another set.
      mux_current_pia_input_resource_used[s] &= ~p->pia_inputs[s];
      mux_current_pia_resource_used[s] &= ~p->pias[s];
    }
  }
}

// The active set not busy with the fewest free permutations (on a tie, the
// larger sum of their conflicts); none when every set is busy.
MUXS_PERMUTATION_SET* most_constrained_set(MUXS_PERMUTATION_SET** list, int* free_count) {
  MUXS_PERMUTATION_SET* best = nullptr;
  int best_free = 0, best_conflicts = 0;
  for (int i = 0; list[i] != nullptr; ++i) {
    MUXS_PERMUTATION_SET* set = list[i];
    // Busy marks sets that already hold a permutation higher up the recursion.
    if (!set->active || set->busy) continue;
    int count = 0, conflicts = 0;
    for (int p = 0; p < set->set_size; ++p)
      if (is_free(set->permutations[p])) {
        ++count;
        conflicts += set->permutations[p]->conflicts;
      }
    if (best == nullptr || count < best_free || (count == best_free && conflicts > best_conflicts)) {
      best = set;
      best_free = count;
      best_conflicts = conflicts;
    }
  }
  *free_count = best_free;
  // A null set also comes with a count of 0, so the caller must test the set first: null means all
  // are placed, while a set with count 0 is a dead end.
  return best;
}

// Backtracking: each call places one set and recurses for the rest. Say A offers masks 1 and 2,
// and B only 1. B has fewer free choices and takes 1, A is left with 2, and the third call finds
// no set to place and returns 1.
int find_disjoint(MUXS_PERMUTATION_SET** list) {
  if ((mux_2x2_recursion_count & 0x4FF) == 0) mdp_AdvanceClock();
  ++mux_2x2_recursion_count;
  if (mux_2x2_recursion_count > mux_max_2x2_recursion_count)
    mux_max_2x2_recursion_count = mux_2x2_recursion_count;
  int free_count = 0;
  MUXS_PERMUTATION_SET* set = most_constrained_set(list, &free_count);
  if (set == nullptr) return 1;
  if (free_count == 0) return 0;
  set->busy = 1;
  int found = 0;
  for (int p = 0; p < set->set_size && !found; ++p) {
    // The count is of calls in the whole search, not of depth, and it never falls while unwinding.
    // Once the limit is hit, each level above stops too, and giving up reads the same as finding
    // no solution.
    if (mux_2x2_recursion_count >= mux_2x2_recursion_limit) break;
    MUXS_GH_TO_LAB_PERMUTATION* permutation = set->permutations[p];
    if (!is_free(permutation)) continue;
    permutation->chosen = 1;
    take(permutation, true);
    found = find_disjoint(list);
    if (!found) {
      // Undone only on failure. On success the chosen flags stay set all the way up, and they are
      // the search's result.
      take(permutation, false);
      permutation->chosen = 0;
    }
  }
  // Cleared on success as well, since busy matters only during the recursion.
  set->busy = 0;
  return found;
}

}  // namespace

int mux_find_disjoint_permutations(MUXS_PERMUTATION_SET** list) {
  // The previous search may have succeeded and left its masks and chosen flags behind. They are
  // cleared for inactive sets too, or a later assignment could pick a stale choice.
  for (int s = 0; s < 2; ++s) mux_current_pia_input_resource_used[s] = mux_current_pia_resource_used[s] = 0;
  mux_2x2_recursion_count = 0;
  for (int i = 0; list[i] != nullptr; ++i) {
    list[i]->busy = 0;
    for (int p = 0; p < list[i]->set_size; ++p) list[i]->permutations[p]->chosen = 0;
  }
  return find_disjoint(list);
}

int mux_calculate_2x2_metric(MUX_CELL_CLASS* cell, const MUXS_PERMUTATION_SET* set) {
  if (set == nullptr) cell->cell_check_failed("set != NULL", __LINE__, kUnit);
  const int metric = mux_active_source_bonus(set->conflicts);
  if (metric < 0) cell->cell_check_failed("metric >= 0", __LINE__, kUnit);
  return metric;
}

// Binds and connects the cell's set as a side effect and does not take it back, even on failure.
// The caller has to unwind the undo stack. The cheap precheck comes before the search so that
// hopeless lists cost little.
int mux_2x2_pair_metric(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                        MUX_CELL_DESTINATION_CLASS* dest) {
  int lab_pair[2];
  MUXS_PERMUTATION_SET** list = nullptr;
  MUXS_PERMUTATION_SET* set = mux_create_permutations_for_cell(gh, cell, dest, lab_pair, &list);
  if (set != nullptr && mux_precheck_permutations(lab_pair, list) && mux_find_disjoint_permutations(list))
    return mux_calculate_2x2_metric(cell, set);
  return MUX_NULL_METRIC;
}

int mux_2x2_metric(MUXS_PATH_EVALUATION_INFO* info, MUX_ROUTING_ELEMENT_CLASS* gh, int length, int metric) {
  MUX_CELL_CLASS* cell = info->cell;
  // Taken before any change, so that unwinding to this depth removes the binding, the connection
  // and any trial assignment.
  const int depth = mux_undo_stack->get_depth();
  if (metric < 0) cell->cell_check_failed("current_metric >= 0", __LINE__, kUnit);
  const int pair_metric = mux_2x2_pair_metric(gh, cell, info->dest);
  int result = MUX_NULL_METRIC;
  if (pair_metric < 0) {
    cell->set_blocked_cause_by_type(info->dest, FITE_MUX_LAB_PATH);
  } else {
    result = metric + pair_metric;
    // Strictly greater, so among equal results the path found first is kept.
    if (result > info->best_metric) {
      // The assignment is made for real so that the saved stack contains it. The unwinding below
      // then removes it, and the saved copy is what remains.
      mux_assign_2x2_pair(gh, cell, info->dest);
      info->best_metric = result;
      info->best_length = length;
      if (info->stack == nullptr) cell->cell_check_failed("path_info->stack != NULL", __LINE__, kUnit);
      // The whole path from its start, so that replaying it links the row
      // line to its source as well.
      mux_save_routing_element_stack(info->depth, info->stack);
    }
  }
  mux_undo_routing_element_stack(depth);
  return result;
}

// ---- Resources ---------------------------------------------------------------------------------
void mux_unassign_set(MUXS_PERMUTATION_SET* set, const int lab_pair[2], MUX_CELL_CLASS*) {
  // The elements are collected before any is released, because delete_cell_dest changes the list
  // being walked. The queue is borrowed from the bank and has to be given back at the end.
  MUX_ROUTING_ELEMENT_QUEUE_CLASS* queue =
      mux_routing_element_queue_bank->get_free_item_with_size(mux_maf_info.num_elements);
  MUX_CHECK(set->gh != NULL, kUnit);
  for (MUX_ROUTING_ELEMENT_CLASS* e : set->gh->cell_dests)
    if ((e->lab == lab_pair[0] || e->lab == lab_pair[1]) && e->is_used()) queue->push(e);
  while (MUX_ROUTING_ELEMENT_CLASS* e = queue->pop()) {
    set->gh->delete_cell_dest(e);
    e->unroute();
  }
  for (MUX_CELL_DESTINATION_CLASS* d : set->cell_dest)
    if (d != nullptr && d->routing_element != nullptr) d->clear_routing_element();
  mux_routing_element_queue_bank->put_free_item(queue);
}

void mux_assign_2x2_pair(MUX_ROUTING_ELEMENT_CLASS* gh, MUX_CELL_CLASS* cell,
                         MUX_CELL_DESTINATION_CLASS* dest) {
  int lab_pair[2], group = 0;
  MUXS_PERMUTATION_SET** list = list_of(gh, dest, lab_pair, &group);
  // A new solution may move the other signals, so all of them are released before anything is
  // assigned. Doing both in one pass could meet an element still held by a later set and fail the
  // checks for unassigned elements.
  for (int i = 0; list[i] != nullptr; ++i)
    if (list[i]->active && list[i]->cell != cell) mux_unassign_set(list[i], lab_pair, cell);
  for (int i = 0; list[i] != nullptr; ++i) {
    MUXS_PERMUTATION_SET* set = list[i];
    if (set->cell == cell) set->gh->assign_cell(cell);
    // Relies on a search of this same list having just succeeded, since each active set must have
    // a chosen permutation.
    if (set->active) mux_assign_permutation_resources(set, group, lab_pair, cell);
  }
}

void mux_assign_permutation_resources(MUXS_PERMUTATION_SET* set, int group, const int lab_pair[2],
                                      MUX_CELL_CLASS* cell) {
  const MUXS_GH_TO_LAB_PERMUTATION* permutation = nullptr;
  for (int p = 0; p < set->set_size && permutation == nullptr; ++p)
    if (set->permutations[p]->chosen) permutation = set->permutations[p];
  MUX_CHECK(permutation != NULL, kUnit);
  const MUX_ELEMENT_TYPE_CLASS* inputs = mux_device_info.get_element_type(DB_MT_PIA_INPUT);
  const int half = mux_pia_inputs_per_lab / 2;
  for (int k = 0; k < 2; ++k)
    for (int f = 0; f < half; ++f) {
      if ((permutation->pia_inputs[k] & (1 << f)) == 0) continue;
      // Turns a mask bit back into an element index, the reverse of element_bit: group 1, half 4
      // and bit 2 give index 6, and 6 % 4 is 2 again.
      MUX_ROUTING_ELEMENT_CLASS* pia_input = inputs->get_element_in_group(lab_pair[k], group * half + f);
      MUX_CHECK(pia_input->assigned_cell() == NULL, kUnit);
      set->gh->add_cell_dest(pia_input);
      pia_input->assign_cell(set->cell);
      mux_assign_pia_input_to_pia(pia_input, set, permutation, lab_pair, cell);
    }
}

void mux_assign_pia_input_to_pia(MUX_ROUTING_ELEMENT_CLASS* pia_input, MUXS_PERMUTATION_SET* set,
                                 const MUXS_GH_TO_LAB_PERMUTATION* permutation, const int lab_pair[2],
                                 MUX_CELL_CLASS*) {
  for (MUX_ROUTING_ELEMENT_CLASS* dest : pia_input->dests)
    for (int i = 0; i < 2; ++i) {
      // Of the multiplexers this input feeds, only those in the permutation's masks are linked. An
      // input that serves both LABs is linked once on each side.
      if (dest->lab != lab_pair[i] || (permutation->pias[i] & element_bit(dest, mux_pia_per_lab)) == 0)
        continue;
      MUX_CHECK(dest->assigned_cell() == NULL, kUnit);
      pia_input->add_cell_dest(dest);
      dest->assign_cell(set->cell);
      MUX_CHECK(set->cell_dest[i] != NULL, kUnit);
      // The route to this LAB ends at the multiplexer. For a single-LAB set the other side's mask
      // is 0, so its null destination is not reached.
      set->cell_dest[i]->set_routing_element(dest);
    }
}
