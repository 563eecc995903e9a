// The 2x2 multiplexers in front of the LAB inputs of a LAB pair (LAB L and
// LAB N - 1 - L share their PIA inputs).  Per pair and PIA group a list
// holds, for every cell routed or being scored there, the set of ways its
// row line can bring its signal into the LABs of the pair it needs; a
// bounded search picks one way per cell so that no two share a PIA input
// or a PIA, and the assignment applies the picks of the latest search.

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "cmpw/cmp_sequencer.h"
#include "olm/olm_internal.h"

namespace {

// Scores row lines for a cell and applies the chosen one. Scoring puts the cell's set into the
// list of each LAB pair, counts its conflicts with the active sets, runs a counting precheck and a
// backtracking search, then makes the set inactive again. Assigning repeats that search, activates
// the set and writes the picks of all active sets of the pair and group into the shared PIA and
// PIA input arrays; unassigning undoes this for one cell. The picks are the selected flags, valid
// until the next search of the same list. Call olm_init_permutation_info before scoring; sets stay
// allocated until olm_free_permutation_array.
constexpr int kPairs = MAX_COL / 2;
constexpr int kGroups = 2;       // independent PIA groups
constexpr int kSlots = 73;       // a list holds at most 72 sets; the last slot stays empty
constexpr int kMaxSets = kSlots - 1;
// A cell that needs both LABs of the pair gets 16 permutations, one that needs a single LAB gets
// 4.
constexpr int kMaxPermutations = 16;
constexpr int kLabsInPiaGroup = 2;
// Score of a PIA by its number_which_can_feed: the fewer, the higher. A count of 0 scores 100, a
// count of 2 scores 58, and weight() gives 0 from 14 on.
constexpr int kPiaWeight[14] = {100, 90, 58, 57, 56, 55, 54, 53, 52, 51, 50, 50, 50, 50};

// One way of bringing the cell's signal in. In both bit arrays word 0 belongs to the lower LAB of
// the pair and word 1 to its partner, and a bit's position is the index within the PIA group.
struct olm_permutation {
  std::int32_t number;
  std::uint32_t pia_input_bits[2];
  std::uint32_t pia_bits[2];
  // conflicts counts the overlapping permutations in the other active sets, selected marks the
  // pick of the latest search, and straight means that each input used lies in the LAB it feeds.
  std::int32_t conflicts, selected, straight;
};

struct olm_permutation_set {
  olm_cell* cell;
  olm_gh* gh;
  // An active set takes part in conflicts, precheck and search. visited is set while the search
  // has a pick of this set on its current path.
  std::int32_t set_size, visited, active;
  olm_permutation* permutations[kMaxPermutations];
};

// Indexed by the lower LAB of the pair, the PIA group and the slot. A list is filled from the
// front and read up to its first null, so a slot must not be emptied in the middle.
olm_permutation_set* olm_permutation_array[kPairs][kGroups][kSlots];
// What the current search path occupies, per LAB of the pair. One copy serves all lists, so two
// searches cannot overlap in time.
std::uint32_t olm_current_pia_input_resource_used[2], olm_current_pia_resource_used[2];
int olm_2x2_recursion_count = 0, olm_2x2_recursion_limit = 2000, olm_permutation_count = 0,
    olm_uses_of_2x2_in_metric = -1, olm_2x2_precheck_passed = 0, olm_2x2_precheck_failed = 0;

using list_t = olm_permutation_set**;

int half_inputs() { return olm_pia_inputs_per_lab / 2; }
int half_pias() { return olm_number_of_pia_per_lab / 2; }

int weight(int count) { return count >= 0 && count < 14 ? kPiaWeight[count] : 0; }

bool holds(const olm_cell* cell, int lab) {
  for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l)
    if (*l == lab) return true;
  return false;
}

// The first input of column 0 decides for the whole line, so the line's inputs are taken to lie in
// one group. If half_inputs() is 12, index 15 gives group 1.
int group_of(const olm_gh* gh) {
  const olm_pia_input* first = gh->pia_inputs[0][0];
  OLM_CHECK(first != NULL, OLM_2X2);
  return first->index / half_inputs();
}

// The pair of a found LAB: labs lower first, and its list.
list_t pair_list(const olm_gh* gh, const olm_cell* cell, const int* found, int* labs, int* group) {
  const int n = olm_number_of_labs;
  // LAB L and its partner N - 1 - L always sort to the same order: with 10 LABs, both 2 and 7 give
  // labs 2 and 7, and so the same list.
  labs[0] = std::min(found[0], n - 1 - found[0]);
  labs[1] = std::max(found[0], n - 1 - found[0]);
  *group = group_of(gh);
  const int column = labs[0];
  OLM_CELL_CHECK(cell, column < MAX_COL / 2, OLM_2X2);
  const int pia_group = *group;
  OLM_CELL_CHECK(cell, pia_group < kGroups, OLM_2X2);
  return olm_permutation_array[labs[0]][*group];
}

// Each pair of LABs the cell feeds: f(found LABs).
template <class F>
void each_pair(const olm_cell* cell, F&& f) {
  const int n = olm_number_of_labs;
  for (int i = 0; i < n / 2; ++i) {
    // Holds the one or two LABs of this pair in llist order, -1 where there is no second. A pair
    // is visited once even when the cell feeds both of its LABs.
    int found[2] = {-1, -1};
    int k = 0;
    for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l)
      if ((*l == i || *l == n - 1 - i) && k < 2) found[k++] = *l;
    if (k > 0) f(found);
  }
}

bool overlaps(const olm_permutation* a, const olm_permutation* b) {
  return (a->pia_input_bits[0] & b->pia_input_bits[0]) != 0 || (a->pia_input_bits[1] & b->pia_input_bits[1]) != 0 ||
         (a->pia_bits[0] & b->pia_bits[0]) != 0 || (a->pia_bits[1] & b->pia_bits[1]) != 0;
}

int permutation_cmp(const void* a, const void* b) {
  const olm_permutation* x = *static_cast<olm_permutation* const*>(a);
  const olm_permutation* y = *static_cast<olm_permutation* const*>(b);
  if (x->conflicts != y->conflicts) return x->conflicts < y->conflicts ? -1 : 1;
  // Ties go by creation number, which makes the order the same on each run although qsort is not
  // stable. The least conflicted permutation comes first and is tried first.
  return x->number < y->number ? -1 : (x->number > y->number ? 1 : 0);
}

// Puts a set back into creation order, which is the table order of enumerate; update_set needs
// that to refill each permutation with its own row.
int permutation_update_cmp(const void* a, const void* b) {
  const olm_permutation* x = *static_cast<olm_permutation* const*>(a);
  const olm_permutation* y = *static_cast<olm_permutation* const*>(b);
  return x->number < y->number ? -1 : (x->number > y->number ? 1 : 0);
}

void sort_set(olm_permutation_set* set) {
  std::qsort(set->permutations, static_cast<std::size_t>(set->set_size), sizeof(olm_permutation*), permutation_cmp);
}

// The PIA of a PIA input in a LAB: the one of its two whose LAB it is (the second when both are).
olm_pia* pia_in(const olm_pia_input* x, int lab) {
  if (x == nullptr) return nullptr;
  olm_pia* found = nullptr;
  for (olm_pia* p : x->pias)
    if (p != nullptr && p->lab == lab) found = p;
  return found;
}

struct pair_inputs {
  olm_pia_input* in[2][kLabsInPiaGroup] = {};  // per LAB of the pair, in scan order
  bool needs[2] = {};
};

// Collects the line's inputs in both LABs, even when the cell needs just one, because an input of
// the partner LAB can also bring the signal in. An entry stays null where the line has fewer than
// two inputs in a LAB.
pair_inputs find_inputs(const olm_gh* gh, const olm_cell* cell, const int* labs) {
  pair_inputs r;
  for (int j = 0; j < 2; ++j) {
    r.needs[j] = holds(cell, labs[j]);
    int i2 = 0;
    for (int c = 0; c < olm_number_of_columns; ++c)
      for (olm_pia_input* x : gh->pia_inputs[c]) {
        if (x == nullptr || x->lab != labs[j]) continue;
        if (!(i2 < kLabsInPiaGroup)) olm_check_failed("i2 < MUX_LABS_IN_PIA_GROUP", __LINE__, OLM_2X2);
        r.in[j][i2++] = x;
      }
  }
  return r;
}

// Fills one permutation: the inputs' and PIAs' bits in the words of their LABs.
void fill(olm_permutation* p, const int* labs, olm_pia_input* input1, olm_pia_input* input2, olm_pia* pia1,
          olm_pia* pia2, int straight) {
  if (!((input1 != NULL) || (input2 != NULL))) olm_check_failed("(pia_input1 != NULL) || (pia_input2 != NULL)", __LINE__, OLM_2X2);
  if (!((pia1 != NULL) || (pia2 != NULL))) olm_check_failed("(pia1 != NULL) || (pia2 != NULL)", __LINE__, OLM_2X2);
  p->straight = straight;
  for (const olm_pia_input* x : {input1, input2}) {
    if (x == nullptr) continue;
    const int word = x->lab == labs[0] ? 0 : 1;
    if (word == 1 && x->lab != labs[1]) olm_check_failed("pia_input1->lab == labs[1]", __LINE__, OLM_2X2);
    // Bits are ORed in, so the words must be zero on entry. If half_inputs() is 12, index 15 sets
    // bit 3.
    p->pia_input_bits[word] |= 1u << (x->index % half_inputs());
  }
  for (const olm_pia* q : {pia1, pia2}) {
    if (q == nullptr) continue;
    const int word = q->lab == labs[0] ? 0 : 1;
    if (word == 1 && q->lab != labs[1]) olm_check_failed("pia1->lab == labs[1]", __LINE__, OLM_2X2);
    p->pia_bits[word] |= 1u << (q->index % half_pias());
  }
}

// Walks the permutations of a cell's needs in table order: f(input1, input2, pia1, pia2, straight).
template <class F>
void enumerate(const pair_inputs& r, const int* labs, F&& f) {
  olm_pia_input* a0 = r.in[0][0];
  olm_pia_input* a1 = r.in[0][1];
  olm_pia_input* b0 = r.in[1][0];
  olm_pia_input* b1 = r.in[1][1];
  if (r.needs[0] && r.needs[1]) {
    // The first input of a row feeds the lower LAB and the second the upper one. Keep this order
    // fixed: creation numbers follow it and update_set matches rows by it.
    olm_pia_input* const order[16][2] = {{a0, a0}, {a1, a1}, {b0, b0}, {b1, b1}, {a0, a1}, {a0, b0},
                                         {a0, b1}, {a1, a0}, {a1, b0}, {a1, b1}, {b0, a0}, {b0, a1},
                                         {b0, b1}, {b1, a0}, {b1, a1}, {b1, b0}};
    for (const auto& xy : order) {
      olm_pia_input* x = xy[0];
      olm_pia_input* y = xy[1];
      const bool straight = (x == a0 || x == a1) && (y == b0 || y == b1) && x != nullptr && y != nullptr;
      // When one input serves both LABs it is passed once, while its two PIAs, one in each LAB,
      // are still both passed.
      f(x, x == y ? nullptr : y, pia_in(x, labs[0]), pia_in(y, labs[1]), straight ? 1 : 0);
    }
  } else {
    const int index = r.needs[0] ? 0 : (r.needs[1] ? 1 : -1);
    const int number_of_labs = (r.needs[0] ? 1 : 0) + (r.needs[1] ? 1 : 0);
    if (!(number_of_labs == 1)) olm_check_failed("number_of_labs == 1", __LINE__, OLM_2X2);
    if (!(index != -1)) olm_check_failed("index != -1", __LINE__, OLM_2X2);
    const int t = labs[index];
    // For a single LAB all four inputs are candidates. Those lying in that LAB are straight, the
    // other two cross over from its partner.
    for (olm_pia_input* x : {a0, a1, b0, b1}) {
      const bool straight = (index == 0 && (x == a0 || x == a1)) || (index == 1 && (x == b0 || x == b1));
      f(x, nullptr, pia_in(x, t), nullptr, straight ? 1 : 0);
    }
  }
}

olm_permutation_set* create_set(olm_gh* gh, olm_cell* cell, const int* labs) {
  auto* set = olm_alloc_array<olm_permutation_set>(1);
  set->cell = cell;
  set->gh = gh;
  enumerate(find_inputs(gh, cell, labs), labs,
            [&](olm_pia_input* x, olm_pia_input* y, olm_pia* p1, olm_pia* p2, int straight) {
              if (!(set->set_size < kMaxPermutations))
                olm_check_failed("set->set_size < MUX_MAX_PERMUTATIONS_IN_SET", __LINE__, OLM_2X2);
              auto* p = olm_alloc_array<olm_permutation>(1);
              // Numbers rise across all sets, so within one set they record the row order.
              p->number = olm_permutation_count++;
              fill(p, labs, x, y, p1, p2, straight);
              set->permutations[set->set_size++] = p;
            });
  return set;
}

void update_set(olm_permutation_set* set, olm_gh* gh, olm_cell* cell, const int* labs) {
  set->gh = gh;
  OLM_CHECK(set->cell == cell, OLM_2X2);
  const pair_inputs r = find_inputs(gh, cell, labs);
  const int temp = set->set_size;
  // The list order was changed by conflict sorting; without this sort the numbers would end up on
  // other rows.
  std::qsort(set->permutations, static_cast<std::size_t>(temp), sizeof(olm_permutation*), permutation_update_cmp);
  set->set_size = 0;
  enumerate(r, labs, [&](olm_pia_input* x, olm_pia_input* y, olm_pia* p1, olm_pia* p2, int straight) {
    OLM_CHECK(set->set_size < temp, OLM_2X2);
    olm_permutation* p = set->permutations[set->set_size++];
    const int number = p->number;
    *p = olm_permutation{};
    // All but the number starts afresh, conflicts included. The set must therefore be inactive
    // here, or the other sets would keep counting overlaps that this one has forgotten;
    // connect_set checks this next.
    p->number = number;
    fill(p, labs, x, y, p1, p2, straight);
  });
  // The cell must need the same LABs of the pair as when the set was made, since the permutation
  // count depends on it (4 or 16).
  OLM_CHECK(set->set_size == temp, OLM_2X2);
}

// Keeps the rule that conflicts equals the number of overlapping permutations in other active
// sets. A permutation that overlaps two in one set and one in another gets 3, and each of those
// three gains 1.
void connect_set(list_t list, olm_permutation_set* set1) {
  OLM_CHECK(!set1->active, OLM_2X2);
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s) {
    olm_permutation_set* other = list[s];
    if (other == set1 || !other->active) continue;
    for (int i = 0; i < set1->set_size; ++i)
      for (int j = 0; j < other->set_size; ++j)
        if (overlaps(set1->permutations[i], other->permutations[j])) {
          ++set1->permutations[i]->conflicts;
          ++other->permutations[j]->conflicts;
        }
    // The other set's counts may have changed, so it is sorted again; set1 is sorted once, after
    // all its counts are known.
    sort_set(other);
  }
  set1->active = 1;
  sort_set(set1);
}

// Takes back exactly what connect_set counted, which works as long as no permutation's bits change
// while its set is active. The other sets are not sorted again here, so their order may lag behind
// their counts until the next connect.
void disconnect_set(list_t list, olm_permutation_set* set1) {
  OLM_CHECK(set1->active, OLM_2X2);
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s) {
    olm_permutation_set* other = list[s];
    if (other == set1 || !other->active) continue;
    for (int i = 0; i < set1->set_size; ++i)
      for (int j = 0; j < other->set_size; ++j)
        if (overlaps(set1->permutations[i], other->permutations[j])) {
          --set1->permutations[i]->conflicts;
          --other->permutations[j]->conflicts;
        }
  }
  set1->active = 0;
}

olm_permutation_set* set_of(list_t list, const olm_cell* cell) {
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s)
    if (list[s]->cell == cell) return list[s];
  return nullptr;
}

olm_permutation_set* create_permutations_for_cell(olm_gh* gh, olm_cell* cell, const int* labs, list_t list) {
  olm_permutation_set* cell_set = nullptr;
  int count = 0;
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s, ++count)
    if (list[s]->cell == cell) {
      OLM_CELL_CHECK(cell, cell_set == NULL, OLM_2X2);
      cell_set = list[s];
    }
  if (cell_set == nullptr) {
    // With 72 sets in the list there is no room for a new cell; the null return becomes a metric
    // of -1 in pair_metric.
    if (count >= kMaxSets) return nullptr;
    cell_set = create_set(gh, cell, labs);
    list[count] = cell_set;
  } else {
    update_set(cell_set, gh, cell, labs);
  }
  // The set is active on return, so the caller has to disconnect it again when it was needed just
  // for scoring.
  connect_set(list, cell_set);
  return cell_set;
}

void delete_permutations_for_cell(const olm_cell* cell, list_t list) {
  olm_permutation_set* set = set_of(list, cell);
  OLM_CELL_CHECK(cell, set != NULL, OLM_2X2);
  // The set keeps its slot and memory and merely goes inactive; create_permutations_for_cell finds
  // and refills it when the cell comes back.
  disconnect_set(list, set);
}

// A cheap test that can rule a search out but not promise success. If three active cells need a
// LAB and their permutations together reach two of its PIAs, the result is 0. The same count over
// straight inputs tells whether a straight-only search is worth trying.
int precheck(const int* labs, list_t list, int* straight_possible) {
  int needed[2] = {};
  std::uint32_t pias[2] = {}, straight[2] = {};
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s) {
    const olm_permutation_set* set = list[s];
    if (!set->active) continue;
    for (int p = 0; p < 2; ++p) needed[p] += holds(set->cell, labs[p]) ? 1 : 0;
    for (int i = 0; i < set->set_size; ++i) {
      const olm_permutation* q = set->permutations[i];
      for (int p = 0; p < 2; ++p) {
        pias[p] |= q->pia_bits[p];
        if (q->straight) straight[p] |= q->pia_input_bits[p];
      }
    }
  }
  auto low_bits = [](std::uint32_t word, int n) {
    // Shifting a 32-bit value by 32 is undefined in C++, so a full word is counted without a mask.
    return std::popcount(n >= 32 ? word : (word & ((1u << n) - 1u)));
  };
  int result = 1;
  *straight_possible = 1;
  for (int p = 0; p < 2; ++p) {
    if (low_bits(pias[p], half_pias()) < needed[p]) result = 0;
    if (low_bits(straight[p], half_inputs()) < needed[p]) *straight_possible = 0;
  }
  return result;
}

bool is_free(const olm_permutation* p, int straight_only) {
  return (p->pia_input_bits[0] & olm_current_pia_input_resource_used[0]) == 0 &&
         (p->pia_input_bits[1] & olm_current_pia_input_resource_used[1]) == 0 &&
         (p->pia_bits[0] & olm_current_pia_resource_used[0]) == 0 &&
         (p->pia_bits[1] & olm_current_pia_resource_used[1]) == 0 && (!straight_only || p->straight);
}

void take(const olm_permutation* p, bool on) {
  for (int w = 0; w < 2; ++w) {
    if (on) {
      olm_current_pia_input_resource_used[w] |= p->pia_input_bits[w];
      olm_current_pia_resource_used[w] |= p->pia_bits[w];
    } else {
      // Clearing is exact because a permutation is taken only after is_free found none of its bits
      // in use.
      olm_current_pia_input_resource_used[w] &= ~p->pia_input_bits[w];
      olm_current_pia_resource_used[w] &= ~p->pia_bits[w];
    }
  }
}

// Backtracking search: picks one set, tries its free permutations in order and recurses for the
// rest. It returns 1 with one permutation selected in each active set, or 0 with its own picks
// undone.
int find_disjoint_rec(list_t list, int straight_only) {
  if ((olm_2x2_recursion_count & 0x4FF) == 0) mdp_AdvanceClock();
  ++olm_2x2_recursion_count;
  olm_permutation_set* chosen = nullptr;
  int chosen_free = 0, chosen_conflicts = 0;
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s) {
    olm_permutation_set* set = list[s];
    if (!set->active || set->visited) continue;
    int free = 0, conflicts = 0;
    for (int i = 0; i < set->set_size; ++i)
      if (is_free(set->permutations[i], straight_only)) {
        ++free;
        conflicts += set->permutations[i]->conflicts;
      }
    // Goes on with the most constrained set: the fewest free permutations, and among equals the
    // most conflicts. A set with 1 free way is handled before one with 3, so dead ends show early.
    if (chosen == nullptr || free < chosen_free || (free == chosen_free && conflicts > chosen_conflicts)) {
      chosen = set;
      chosen_free = free;
      chosen_conflicts = conflicts;
    }
  }
  if (chosen == nullptr) return 1;
  // A set without a free permutation makes the picks made so far impossible, and the caller has to
  // try another.
  if (chosen_free == 0) return 0;
  chosen->visited = 1;
  int result = 0;
  for (int i = 0; i < chosen->set_size && !result; ++i) {
    // Past the limit the remaining permutations are passed over, so the call returns 0 just as if
    // no solution existed.
    if (!(olm_2x2_recursion_count < olm_2x2_recursion_limit || olm_no_recursion_limit)) continue;
    olm_permutation* p = chosen->permutations[i];
    if (!is_free(p, straight_only)) continue;
    p->selected = 1;
    take(p, true);
    result = find_disjoint_rec(list, straight_only);
    if (!result) {
      take(p, false);
      p->selected = 0;
    }
  }
  chosen->visited = 0;
  return result;
}

int find_disjoint(list_t list, int straight_only) {
  olm_current_pia_input_resource_used[0] = olm_current_pia_input_resource_used[1] = 0;
  olm_current_pia_resource_used[0] = olm_current_pia_resource_used[1] = 0;
  // The count restarts for each search, so a straight-only search and the full one after it each
  // have the whole limit.
  olm_2x2_recursion_count = 0;
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s) {
    list[s]->visited = 0;
    // Inactive sets are cleared too; a flag left from an earlier search would otherwise be
    // returned by selected_of.
    for (int i = 0; i < list[s]->set_size; ++i) list[s]->permutations[i]->selected = 0;
  }
  return find_disjoint_rec(list, straight_only);
}

const olm_permutation* selected_of(const olm_permutation_set* set) {
  for (int i = 0; i < set->set_size; ++i)
    if (set->permutations[i]->selected) return set->permutations[i];
  return nullptr;
}

// Needs a successful search of this list just before, as it reads the cell's selected permutation.
// A cell needing both LABs adds two weights: counts of 0 and 2 give 100 + 58 = 158.
int calculate_metric(const olm_cell* cell, int group, const int* labs, list_t list) {
  const olm_permutation_set* set = set_of(list, cell);
  OLM_CELL_CHECK(cell, set != NULL, OLM_2X2);
  const olm_permutation* permutation = selected_of(set);
  OLM_CELL_CHECK(cell, permutation != NULL, OLM_2X2);
  int metric = 0;
  for (int p = 0; p < 2; ++p)
    for (int b = 0; b < half_pias(); ++b)
      if ((permutation->pia_bits[p] >> b) & 1u)
        metric += weight(olm_pia_array[labs[p]][group * half_pias() + b]->number_which_can_feed);
  return metric;
}

int pair_metric(olm_gh* gh, olm_cell* cell, const int* found) {
  int labs[2], group = 0;
  list_t list = pair_list(gh, cell, found, labs, &group);
  int metric = -1;
  olm_permutation_set* set = create_permutations_for_cell(gh, cell, labs, list);
  // Nothing was connected in this case, so there is nothing to disconnect.
  if (set == nullptr) return -1;
  int straight_possible = 0;
  if (!precheck(labs, list, &straight_possible)) {
    ++olm_2x2_precheck_failed;
  } else {
    const int straight_only = straight_possible;
    if (find_disjoint(list, straight_only)) {
      // A straight solution earns 100 on top of the PIA weights, so a pair score of 158 becomes
      // 258.
      metric = calculate_metric(cell, group, labs, list) + (straight_only ? 100 : 0);
      // Reached when straight inputs alone were too few and the first search already allowed
      // crossed ones.
      if (!straight_only) ++olm_uses_of_2x2_in_metric;
    } else if (straight_possible && find_disjoint(list, 0)) {
      metric = calculate_metric(cell, group, labs, list);
      ++olm_uses_of_2x2_in_metric;
    }
    ++olm_2x2_precheck_passed;
  }
  // Undone on success and failure alike, so scoring leaves the other sets' conflicts as they were.
  // The selected flags survive, and assign_pair relies on that.
  disconnect_set(list, set);
  return metric;
}

int pia_count_of(const olm_pia_input* x, const olm_cell* source) {
  int n = 0;
  for (const olm_pia* p : x->pias) n += p != nullptr && p->source == source ? 1 : 0;
  return n;
}

void assign_pair(olm_gh* gh, olm_cell* cell, const int* found) {
  int labs[2], group = 0;
  // The chosen line's picks: searched again for this line just before they are applied.
  if (pair_metric(gh, cell, found) < 0) olm_cell_check_failed(cell, "metric >= 0", __LINE__, OLM_2X2);
  list_t list = pair_list(gh, cell, found, labs, &group);
  const int h = half_inputs(), hp = half_pias();
  // The PIA inputs of both LABs are released before any PIA: an input used
  // crossed feeds the partner LAB's PIA, whose source tells how much it fed.
  for (const int lab : labs)
    for (int i = group * h; i < group * h + h; ++i) {
      olm_pia_input* x = olm_pia_input_array[lab][i];
      if (x == nullptr || x->source == nullptr) continue;
      // How much this input added to its PIAs when it was assigned; the same amount is taken off
      // each of them.
      const int pia_count = pia_count_of(x, x->source);
      OLM_CELL_CHECK(cell, pia_count > 0, OLM_2X2);
      for (olm_pia* p : x->pias)
        if (p != nullptr) p->number_which_can_feed -= pia_count;
      x->source = nullptr;
    }
  for (const int lab : labs)
    for (int i = group * hp; i < group * hp + hp; ++i)
      if (olm_pia_array[lab][i] != nullptr) olm_pia_array[lab][i]->source = nullptr;
  for (int s = 0; s < kSlots && list[s] != nullptr; ++s) {
    olm_permutation_set* set = list[s];
    // The cell's own set is inactive at this point because pair_metric disconnected it, so it is
    // let through by name.
    if (!set->active && set->cell != cell) continue;
    // Makes the assignment lasting. Sorting moves pointers, so the selected flag stays with its
    // permutation.
    if (set->cell == cell) connect_set(list, set);
    const olm_permutation* permutation = selected_of(set);
    OLM_CELL_CHECK(cell, permutation != NULL, OLM_2X2);
    // The set's PIAs get their source before its inputs are handled, since pia_count_of below
    // counts PIAs already owned by the cell.
    for (int p = 0; p < 2; ++p)
      for (int b = 0; b < hp; ++b)
        if ((permutation->pia_bits[p] >> b) & 1u) {
          olm_pia* pia = olm_pia_array[labs[p]][group * hp + b];
          if (pia->source != nullptr)
            olm_cell_check_failed(cell, "olm_pia_array[lab_pair[i]][ pia_index]->source == NULL", __LINE__, OLM_2X2);
          pia->source = set->cell;
        }
    for (int p = 0; p < 2; ++p)
      for (int b = 0; b < h; ++b)
        if ((permutation->pia_input_bits[p] >> b) & 1u) {
          olm_pia_input* pia_input = olm_pia_input_array[labs[p]][group * h + b];
          OLM_CELL_CHECK(cell, pia_input->source == NULL, OLM_2X2);
          pia_input->source = set->cell;
          // If both PIAs of the input belong to the cell the count is 2 and each of the two rises
          // by 2; if one does, each rises by 1.
          const int pia_count = pia_count_of(pia_input, set->cell);
          OLM_CELL_CHECK(cell, pia_count > 0, OLM_2X2);
          for (olm_pia* q : pia_input->pias)
            if (q != nullptr) q->number_which_can_feed += pia_count;
        }
  }
}

// After an assignment each LAB the cell feeds must have exactly one PIA carrying it, with a
// positive feed count.
void check_2x2_routing(const olm_cell* cell) {
  for (const std::int32_t* l = cell->llist; l != nullptr && *l >= 0; ++l) {
    int count = 0;
    for (int i = 0; i < olm_number_of_pia_per_lab; ++i) {
      const olm_pia* p = olm_pia_array[*l][i];
      if (p == nullptr || p->source != cell) continue;
      OLM_CELL_CHECK(cell, olm_pia_array[*l][i]->number_which_can_feed > 0, OLM_2X2);
      ++count;
    }
    OLM_CELL_CHECK(cell, count == 1, OLM_2X2);
  }
}

}  // namespace

void olm_init_permutation_info() {
  olm_uses_of_2x2_in_metric = -1;
  olm_permutation_count = olm_2x2_precheck_passed = olm_2x2_precheck_failed = 0;
  olm_2x2_recursion_limit = olm_int_cfg_variable_value("MUX_2X2_RECURSION_LIMIT", 2000);
  // A negative limit is reported and replaced by 2000. Zero is accepted and lets the search try no
  // permutation unless olm_no_recursion_limit is set.
  if (olm_2x2_recursion_limit < 0) {
    char value[16];
    std::snprintf(value, sizeof value, "%d", olm_2x2_recursion_limit);
    olm_error(OLM_W_BAD_VALUE, "MUX_2X2_RECURSION_LIMIT", value, "2000");
    olm_2x2_recursion_limit = 2000;
  }
  // The slots are cleared without freeing, so sets of an earlier run must have been released by
  // olm_free_permutation_array first.
  for (auto& pair : olm_permutation_array)
    for (auto& list : pair)
      for (auto& slot : list) slot = nullptr;
}

void olm_free_permutation_array() {
  for (auto& pair : olm_permutation_array)
    for (auto& list : pair)
      for (auto& slot : list) {
        if (slot == nullptr) continue;
        for (int i = 0; i < slot->set_size; ++i) olm_free(&slot->permutations[i]);
        olm_free(&slot);
      }
}

void olm_print_permutation_debug() {
  // Still -1 when no line was scored since the last init, and then there is nothing to report.
  if (olm_uses_of_2x2_in_metric < 0) return;
  int assigns = 0;
  for (int l = 0; olm_pia_input_array != nullptr && l < olm_number_of_labs; ++l)
    for (int i = 0; i < olm_pia_inputs_per_lab; ++i) {
      const olm_pia_input* x = olm_pia_input_array[l][i];
      if (x == nullptr || x->source == nullptr) continue;
      // Counts crossed uses: PIAs that carry the input's source but lie in the partner LAB.
      for (const olm_pia* p : x->pias) assigns += p != nullptr && p->source == x->source && p->lab != x->lab ? 1 : 0;
    }
  int size4 = 0, size16 = 0;
  for (auto& pair : olm_permutation_array)
    for (auto& list : pair)
      for (const olm_permutation_set* set : list) {
        if (set == nullptr) continue;
        if (set->set_size == 4) {
          ++size4;
        } else {
          OLM_CHECK(set->set_size == 16, OLM_2X2);
          ++size16;
        }
      }
  olm_debug_message("used 2x2 in %d metrics and %d assigns", olm_uses_of_2x2_in_metric, assigns);
  olm_debug_message("set counts: size4 = %d  size16 = %d  all = %d", size4, size16, size4 + size16);
  // 212 is 84 + 4 * 32 and 596 is 84 + 16 * 32: a set with four-byte pointers plus its
  // permutations of 32 bytes each.
  olm_debug_message("total permutation memory = %d", 212 * size4 + 596 * size16);
  olm_debug_message("total 2x2 precheck successes = %d", olm_2x2_precheck_passed);
  olm_debug_message("total 2x2 precheck failures = %d", olm_2x2_precheck_failed);
}

int olm_2x2_gh_metric(olm_gh* gh, olm_cell* cell) {
  if (olm_uses_of_2x2_in_metric == -1) olm_uses_of_2x2_in_metric = 0;
  int total = 0;
  each_pair(cell, [&](const int* found) {
    const int m = pair_metric(gh, cell, found);
    // One failed pair makes the total -1 for good, yet the later pairs are still searched so that
    // their entries in the bad LAB list are filled in.
    if (m < 0)
      total = -1;
    else if (total >= 0)
      total += m;
    for (int k = 0; cell->llist[k] >= 0; ++k) {
      if (cell->llist[k] != found[0] && cell->llist[k] != found[1]) continue;
      OLM_CELL_CHECK(cell, k < cell->fitter_cell->bad_mux_lab_list_size, OLM_2X2);
      // Packs the device LAB from bit 16 up, the destination kind from bit 8 and the cause below;
      // 0 means that the pair could be routed.
      cell->fitter_cell->bad_mux_lab_list[k] =
          m < 0 ? (olm_lab_info[cell->llist[k]].device_lab << 16) | (OLM_DEST_LAB << 8) | OLM_CAUSE_PIA : 0;
    }
  });
  return total;
}

void olm_assign_2x2(olm_gh* gh, olm_cell* cell) {
  each_pair(cell, [&](const int* found) { assign_pair(gh, cell, found); });
  check_2x2_routing(cell);
}

void olm_unassign_2x2(olm_gh* gh, olm_cell* cell) {
  each_pair(cell, [&](const int* found) {
    int labs[2], group = 0;
    // The set leaves the conflict counts first; the picks of the other cells stay applied as they
    // are.
    delete_permutations_for_cell(cell, pair_list(gh, cell, found, labs, &group));
  });
  for (int c = 0; c < olm_number_of_columns; ++c)
    for (olm_pia_input* x : gh->pia_inputs[c]) {
      if (x == nullptr) continue;
      // Read before the loop below, which clears PIA sources and would lower the count.
      const int pia_count = x->source == cell ? pia_count_of(x, cell) : 0;
      if (x->source == cell) OLM_CELL_CHECK(cell, pia_count > 0, OLM_2X2);
      for (olm_pia* pia : x->pias) {
        if (pia == nullptr) continue;
        if (x->source == cell) {
          pia->number_which_can_feed -= pia_count;
          OLM_CELL_CHECK(cell, pia->number_which_can_feed >= 0, OLM_2X2);
        }
        // A PIA of the cell that another input of the cell feeds (the two
        // inputs of a pair reach the same PIAs) is freed with that input.
        if (pia->source == cell && x->source == cell) pia->source = nullptr;
      }
      if (x->source == cell) x->source = nullptr;
    }
}
