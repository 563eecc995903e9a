// Cliques: groups of cells the partitioner keeps on one chip.  They come
// from the user's clique assignments, from carry and cascade chains and
// from output pins with the cell that drives them (hardware cliques), and
// from packed register pairs.  Cliques that share a cell are merged, so a
// cell belongs to at most one live clique.  Setup gives each clique its
// sorted members, the cells feeding it from outside, the chips its
// members' assignments allow, its sizes and flags.

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

#include "errhand/eh.h"
#include "genlib/ge_sort.h"
#include "mpp/mpp_internal.h"

// Keeps cliques on a global list headed by mpp_first_clique: user assignments and hardware ties
// create them, and merging folds one into another. A merged record stays on the list with its
// merge pointer set, so a held pointer is resolved through mpp_live_clique before use. Once
// grouping is done, the setup functions derive each clique's data, which the size checks at the
// end read. The separate functions go the other way and regroup the cells of one clique into
// smaller ones. The buffer declared here is shared scratch for collecting inputs, allocated by
// whichever setup function runs first.
int* mpp_clique_cell_buffer = nullptr;

namespace {

constexpr const char* kUnit = "mppcliq";
// Size of the scratch buffer in ints; mpp_clique_set_inputs stops short of it, storing at most
// 2998 inputs.
constexpr int kInputLimit = 3000;
constexpr int kMaxChips = 99;
constexpr int kMemberGrowth = 32;

char* pool_copy(const char* text) {
  const std::size_t n = std::strlen(text);
  char* copy = mpp_alloc_of<char>(MPP_POOL_CHAR, static_cast<int>(n + 1));
  if (copy != nullptr) std::memcpy(copy, text, n + 1);
  return copy;
}

// Resolves merges, so two cells can be compared by the returned pointer to see whether they share
// a clique.
mpp_clique* live_of_cell(int cell) {
  mpp_clique* q = mpp_cell[cell]->clique;
  return q != nullptr ? mpp_live_clique(q) : nullptr;
}

// Tests MPP_CQ_HW only; a user clique that took in hardware cells carries MPP_CQ_HW_MERGED and
// gives false here.
bool is_hw(const mpp_clique* q) { return (q->flags & MPP_CQ_HW) != 0; }


const char* clique_label(const mpp_clique* q) {
  if (q->name != nullptr) return q->name;
  return q->members.count > 0 ? mpp_cell_name(q->members.items[0]) : "";
}

// Merges the clique of `cell` into `into`, or adds the cell; the live result.
mpp_clique* join(mpp_clique* into, int cell) {
  mpp_clique* other = live_of_cell(cell);
  // A cell that already has a live clique brings that whole clique along. Adding just the cell
  // would leave it listed in two live cliques.
  if (other != nullptr && other != into) return mpp_merge_cliques(into, other);
  mpp_clique_add_member(into, cell);
  return into;
}

// The successors of a chain head, the head first.
std::vector<int> chain_of(int head) {
  std::vector<int> chain;
  // Cell 0 ends the chain. The size test stops a chain that loops: with 3 cells in the design, the
  // walk ends after 4 entries at the latest.
  for (int c = head; c != 0 && static_cast<int>(chain.size()) <= mpp_cell_count; c = mpp_cell[c]->borrower_cell)
    chain.push_back(c);
  return chain;
}

// A cell with neither neighbour is not a head, so a chain that starts here has at least two cells.
bool is_chain_head(int cell) { return mpp_cell[cell]->borrower_cell != 0 && mpp_cell[cell]->lender_cell == 0; }

// The walk to the chain's end and back must return to its head.
bool chain_is_sound(int head) {
  const std::vector<int> chain = chain_of(head);
  int c = chain.back();
  // Follows the back links from the last cell, with a step limit against loops. If the chain is 1,
  // 2, 3 but cell 3 points back to 5, the walk ends at 5 instead of 1 and the chain is reported.
  for (int steps = 0; mpp_cell[c]->lender_cell != 0 && steps <= mpp_cell_count; ++steps) c = mpp_cell[c]->lender_cell;
  if (c == head) return true;
  mpp_internal(MPP_I_CHAIN, kUnit, mpp_cell[c]->rdf_id);
  return false;
}

// The cell whose logic cell drives an output or periphery cell's first
// input equation; 0 when there is none.
int driver_of(int cell) {
  // The sign of the literal is dropped, so both polarities name the same driver. Constants and
  // records of other types count as no driver.
  const std::int32_t literal = DB_ABS(mpp_first_literal(mpp_rdf(mpp_cell[cell]->rdf_id)->input_eqs[0]));
  if (literal == 0 || literal == DB_VCC_ID || !mpp_is_type(literal, DBRT_RDF)) return 0;
  return mpp_rdf(literal)->index;
}

// Stores the pair on the output cell itself, output first and driver second, so that
// mpp_separate_hw_cliques can rebuild it after the clique is broken up.
void set_output_clique(int cell, int driver) {
  mpp_cell_t* c = mpp_cell[cell];
  c->output_clique = {2, 2, mpp_alloc_of<int>(MPP_POOL_MPPID, 2)};
  if (c->output_clique.items == nullptr) return;
  c->output_clique.items[0] = cell;
  c->output_clique.items[1] = driver;
}

// The LAB limits of the family's reference device.
int lab_dual_limit(const ddf_hdr& h) {
  if (h.LABGlobalNum > 0) return h.LABGlobalNum;
  // Without an explicit limit the global count is spread over one LAB fewer than the device has:
  // 16 globals and 5 LABs give 16 / 4 = 4. The test keeps the divisor above zero.
  return h.LABNum > 1 ? h.GlobalNum / (h.LABNum - 1) : h.GlobalNum;
}

int distinct_expanders(const mpp_clique* q) {
  // Flag bit 0x1 on the database records marks expanders already counted, so any earlier use of
  // that bit is lost. Members listing {7, 8} and {8, 9} count as 3.
  db_clear_all_flags(0x1);
  int n = 0;
  for (int k = 0; k < q->members.count; ++k) {
    const mpp_cell_list& e = mpp_cell[q->members.items[k]]->exp_inputs;
    for (int i = 0; i < e.count; ++i) {
      db_record* r = db_ptr(e.items[i]);
      if (r->flags & 0x1) continue;
      r->flags |= 0x1;
      ++n;
    }
  }
  return n;
}

// The message names the clique if it has a name, otherwise the member whose assignment set the
// chip. The same text is also handed to mpp_keep_must_ignore.
void report_chip_conflict(const mpp_clique* q, int member, const char* setter) {
  const mpp_assign_list& a = mpp_cell[member]->assign;
  const std::int32_t assign = a.assign_ids != nullptr ? a.assign_ids[0] : 0;
  const int entry = a.assign_index != nullptr ? a.assign_index[0] : 0;
  mpp_locate(assign, entry);
  char text[EH_STRING_SIZE];
  if (q->name != nullptr) {
    std::snprintf(text, sizeof text, "%s", mpp_get_vstring(MPP_E_CLIQUE_CHIPS, mpp_cell_name(member), q->name));
    mpp_error_locate(assign, entry, 1, MPP_E_CLIQUE_CHIPS, mpp_cell_name(member), q->name);
  } else {
    std::snprintf(text, sizeof text, "%s", mpp_get_vstring(MPP_E_CHAIN_CHIPS, mpp_cell_name(member), setter));
    mpp_error_locate(assign, entry, 1, MPP_E_CHAIN_CHIPS, mpp_cell_name(member), setter);
  }
  mpp_keep_must_ignore(MPP_MUST_IGNORE_CLIQUE, text);
}

// The order matters: mpp_clique_set_inputs looks members up by binary search and needs them
// sorted, and mpp_clique_set_flags reads the input count through the LAB check.
void setup_one(mpp_clique* q) {
  if (q->members.count > 1)
    ge_qsort(q->members.items, static_cast<unsigned>(q->members.count), sizeof(int), mpp_mpp_id_cmp);
  mpp_clique_set_inputs(q);
  mpp_clique_set_chips(q);
  mpp_clique_set_flags(q);
  mdp_AdvanceClock();
}

}  // namespace

// Follows merge links to the end: if A went into B and B into C, A gives C. Null gives null.
mpp_clique* mpp_live_clique(mpp_clique* clique) {
  while (clique != nullptr && clique->merge != nullptr) clique = clique->merge;
  return clique;
}

// Fields not assigned here, such as merge and flags, are expected to come zeroed from the pool.
mpp_clique* mpp_clique_create(int cell, const char* name, std::int32_t assign_id) {
  auto* q = mpp_alloc_of<mpp_clique>(MPP_POOL_CLIQUE, 1);
  if (q == nullptr) return nullptr;
  if (mpp_first_clique == nullptr) {
    mpp_first_clique = q;
  } else {
    // New cliques go in right behind the first, so the list head stays put once set. Creating A,
    // B, C gives the order A, C, B.
    q->next = mpp_first_clique->next;
    mpp_first_clique->next = q;
  }
  q->name = name != nullptr ? pool_copy(name) : nullptr;
  q->assign_id = assign_id;
  q->type = mpp_is_type(assign_id, DBRT_ASSIGN) ? db_rec<db_assign>(assign_id)->clique_type : 0;
  mpp_clique_add_member(q, cell);
  return q;
}

// Appends at the end, so the list may be unsorted until setup runs. The cell is pointed at this
// clique but is not removed from the list of a previous one; a caller that wants the two combined
// must merge them.
void mpp_clique_add_member(mpp_clique* clique, int cell) {
  if (mpp_in_cell_list(&clique->members, cell)) return;
  if (clique->members.count >= clique->members.capacity) mpp_realloc_cell_list(&clique->members, kMemberGrowth);
  if (clique->members.items == nullptr) return;
  clique->members.items[clique->members.count++] = cell;
  mpp_cell[cell]->clique = clique;
}

// Valid only while the members are in ascending order, that is, after setup has sorted them and
// before another cell is appended.
int mpp_clique_member(const mpp_clique* clique, int cell) {
  const int* begin = clique->members.items;
  const int* end = begin + clique->members.count;
  return begin != nullptr && std::binary_search(begin, end, cell) ? 1 : 0;
}

// Both inputs must be ascending, and out needs room for both counts together. Repeated values are
// written once: {2, 5, 5} and {5, 9} give {2, 5, 9}.
void mpp_merge_cell_lists(mpp_cell_list* out, const mpp_cell_list* a, const mpp_cell_list* b) {
  int i = 0, j = 0, n = 0;
  while (i < a->count || j < b->count) {
    int v;
    if (j >= b->count || (i < a->count && a->items[i] < b->items[j])) {
      v = a->items[i++];
    } else if (i >= a->count || b->items[j] < a->items[i]) {
      v = b->items[j++];
    } else {
      v = a->items[i++];
      ++j;
    }
    if (n == 0 || out->items[n - 1] != v) out->items[n++] = v;
  }
  out->count = n;
}

// The order of the arguments does not matter. Type 1 beats everything, then 4 cancels to 0, then
// 5, 3 and 2 win in that order: 3 with 5 gives 5, 4 with 5 gives 0, 1 with 4 gives 1.
int mpp_choose_merge_clique_type(int t1, int t2) {
  auto either = [&](int t) { return t1 == t || t2 == t; };
  if (either(1)) return 1;
  if (either(4)) return 0;
  for (int t : {5, 3, 2})
    if (either(t)) return t;
  return 0;
}

// The first clique survives and keeps its name. Inputs, chips and sizes are not recomputed here,
// so they are stale until setup runs again.
mpp_clique* mpp_merge_cliques(mpp_clique* c1, mpp_clique* c2) {
  mpp_clique* l1 = mpp_live_clique(c1);
  mpp_clique* l2 = mpp_live_clique(c2);
  if (l1 == l2 || l1 == nullptr || l2 == nullptr) return l1 != nullptr ? l1 : l2;
  // Both are live and different at this point, so the link cannot close a loop that would trap
  // mpp_live_clique.
  l2->merge = l1;
  if (l1->name != nullptr && l2->name != nullptr) mpp_info(MPP_M_CLIQUES_MERGED, l1->name, l2->name);
  const int total = l1->members.count + l2->members.count;
  // The first half holds the two sorted copies, the second half their union. With 3 and 4 members
  // that is 15 ints: copies at 0 and 3, union at 7. The extra one keeps the request above zero.
  int* scratch = mpp_calloc_of<int>(2 * total + 1);
  if (scratch == nullptr) {
    mpp_fatal(MPP_F_MERGE_MEMORY);
    return l1;
  }
  // Both lists are taken in ascending order, however they were built.
  mpp_cell_list a{l1->members.count, l1->members.count, scratch};
  mpp_cell_list b{l2->members.count, l2->members.count, scratch + l1->members.count};
  std::copy(l1->members.items, l1->members.items + a.count, a.items);
  std::copy(l2->members.items, l2->members.items + b.count, b.items);
  std::sort(a.items, a.items + a.count);
  std::sort(b.items, b.items + b.count);
  mpp_cell_list u{0, total, scratch + total};
  mpp_merge_cell_lists(&u, &a, &b);
  // A union no larger than the surviving list means that list already holds every member, so it is
  // left as it is.
  if (u.count > l1->members.count) {
    if (l1->members.capacity < u.count) {
      // The old contents can be dropped because the union in scratch includes them.
      l1->members.count = 0;
      l1->members.capacity = 0;
      mpp_realloc_cell_list(&l1->members, u.count + kMemberGrowth);
    }
    if (l1->members.items != nullptr) std::copy(u.items, u.items + u.count, l1->members.items);
    l1->members.count = u.count;
  }
  mpp_free_func(&scratch);
  // The absorbed clique keeps its own member list; only the cells' pointers move.
  for (int k = 0; k < l2->members.count; ++k) mpp_cell[l2->members.items[k]]->clique = l1;
  // Types are combined only when both are set; otherwise the survivor keeps its own. The packed
  // pair flag below is still passed on from either side.
  if (l1->type != 0 && l2->type != 0) l1->type = mpp_choose_merge_clique_type(l1->type, l2->type);
  if (l1->type == 1 || l2->type == 1) l1->flags |= MPP_CQ_PACKED_PAIR;
  return l1;
}

void mpp_get_clique_assign(std::int32_t assign_id, int cell) {
  const db_assign* a = db_rec<db_assign>(assign_id);
  char clique_name[1025] = "";
  db_get_string(clique_name, assign_id, a->clique);
  // Names are cut to 32 characters and compared without case, so names that differ only after that
  // point select the same clique.
  clique_name[32] = '\0';
  const mpp_cell_t* c = mpp_cell[cell];
  // Such cells are refused: the assignment is located and warned about, and the cell joins no
  // clique.
  if ((c->flags & MPP_I) || ((mpp_family_flags() & 0x80000) && (c->rdf_bits & 0x80000001u))) {
    char node[1025] = "";
    db_get_string(node, assign_id, a->hierarchy);
    for (int k = 0; k < a->cnt; ++k) mpp_locate(assign_id, k);
    mpp_warning_locate(assign_id, 0, 0, MPP_W_CLIQUE_PIN, node, clique_name);
    return;
  }
  mpp_user_assign.cliques = 1;
  mpp_clique* found = nullptr;
  for (mpp_clique* q = mpp_first_clique; q != nullptr && found == nullptr; q = q->next)
    if (q->name != nullptr && strcasecmp(q->name, clique_name) == 0) found = q;
  // Must be read before the cell is added, because adding overwrites the cell's clique pointer.
  mpp_clique* previous = c->clique;
  if (found != nullptr) {
    mpp_clique_add_member(found, cell);
  } else {
    found = mpp_clique_create(cell, clique_name, assign_id);
  }
  // A cell named in two clique assignments ties both cliques together, with the one named by this
  // assignment passed as the survivor.
  if (previous != nullptr && found != nullptr && previous != found) mpp_merge_cliques(found, previous);
}

void mpp_create_hw_cliques() {
  // Chains go first, so an output pin driven from a chain joins the chain's clique. In the reverse
  // order the chain pass would meet hardware cliques and report them as internal errors.
  if (mpp_family_flags() & 0x300000) mpp_create_carry_casc_cliques();
  mpp_create_output_cliques();
}

void mpp_create_carry_casc_cliques() {
  for (int head = 1; head <= mpp_cell_count; ++head) {
    if (!is_chain_head(head) || !chain_is_sound(head)) continue;
    const std::vector<int> chain = chain_of(head);
    mpp_clique* c = nullptr;
    // Looks for the first chain cell that already has a clique. Finding a hardware clique is
    // reported, but the chain is still joined to it.
    for (int cell : chain)
      if ((c = live_of_cell(cell)) != nullptr) {
        if (is_hw(c)) mpp_internal(MPP_I_CHAIN_IN_HW, kUnit, mpp_cell[cell]->rdf_id);
        break;
      }
    if (c == nullptr) {
      c = mpp_clique_create(head, nullptr, 0);
      if (c == nullptr) continue;
      // No chain cell has a clique here, so plain adding is enough and nothing needs merging.
      for (std::size_t k = 1; k < chain.size(); ++k) mpp_clique_add_member(c, chain[k]);
      c->flags |= MPP_CQ_HW;
      continue;
    }
    // With chain 4, 5, 6, where 5 is in A and 6 in B, A is the start: 4 is added, 5 is already
    // there, and 6 merges B into A.
    c = join(c, head);
    for (std::size_t k = 1; k < chain.size(); ++k) c = join(c, chain[k]);
    c->flags |= MPP_CQ_HW_MERGED;
  }
}

void mpp_create_output_cliques() {
  for (int cell = 1; cell <= mpp_cell_count; ++cell) {
    if (!(mpp_cell[cell]->flags & MPP_O) && !mpp_cell_is_buried_periph(cell)) continue;
    const int driver = driver_of(cell);
    if (driver <= 0) continue;
    mpp_clique* c1 = live_of_cell(cell);
    mpp_clique* c2 = live_of_cell(driver);
    if (c1 == nullptr && c2 == nullptr) {
      c1 = mpp_clique_create(cell, nullptr, 0);
      if (c1 == nullptr) continue;
      mpp_clique_add_member(c1, driver);
      c1->flags |= MPP_CQ_HW;
    } else if (c1 != nullptr && c2 != nullptr) {
      if (c1 != c2) {
        // Marks a hardware clique that absorbs an ordinary one as mixed. Two hardware cliques
        // merged together stay plain hardware.
        const bool hw2 = is_hw(c2);
        c1 = mpp_merge_cliques(c1, c2);
        if (!hw2) c1->flags |= MPP_CQ_HW_MERGED;
      }
    } else if (c1 != nullptr) {
      mpp_clique_add_member(c1, driver);
    } else {
      mpp_clique_add_member(c2, cell);
      c1 = c2;
    }
    if (!is_hw(c1)) c1->flags |= MPP_CQ_HW_MERGED;
    // Recorded whichever way the cells were grouped, since a later split relies on the pair and
    // not on the clique's flags.
    set_output_clique(cell, driver);
  }
}

void mpp_clique_setup() {
  if (mpp_clique_cell_buffer == nullptr) mpp_clique_cell_buffer = mpp_calloc_of<int>(kInputLimit);
  // Absorbed cliques are set up too, though mpp_clique_set_flags stops early for them;
  // mpp_hw_clique_setup skips them.
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) setup_one(q);
}

void mpp_hw_clique_setup() {
  if (mpp_clique_cell_buffer == nullptr) mpp_clique_cell_buffer = mpp_calloc_of<int>(kInputLimit);
  for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next)
    if (q->merge == nullptr && is_hw(q)) setup_one(q);
}

void mpp_clique_set_inputs(mpp_clique* clique) {
  mpp_int_node* all = nullptr;
  for (int k = 0; k < clique->members.count; ++k) {
    const mpp_cell_list& in = mpp_cell[clique->members.items[k]]->inputs;
    for (int i = 0; i < in.count; ++i) mpp_place_int(&all, in.items[i]);
  }
  int kept = 0;
  for (const mpp_int_node* n = all; n != nullptr; n = n->next) {
    // Signals made inside the clique are not inputs: for members {3, 4}, with 4 fed by 3 and 9,
    // only 9 is kept.
    if (mpp_clique_member(clique, n->value)) continue;
    // Also covers a scratch buffer that could not be allocated. The node list is freed before the
    // error, and the clique's input list is left as it was.
    if (kept + 1 >= kInputLimit - 1 || mpp_clique_cell_buffer == nullptr) {
      mpp_free_int_list(&all);
      mpp_fatal(MPP_F_CLIQUE_INPUTS, clique_label(clique), clique->members.count);
      return;
    }
    mpp_clique_cell_buffer[kept++] = n->value;
  }
  mpp_free_int_list(&all);
  clique->in = {kept, kept, mpp_alloc_of<int>(MPP_POOL_MPPID, kept > 0 ? kept : 1)};
  if (clique->in.items != nullptr) std::copy(mpp_clique_cell_buffer, mpp_clique_cell_buffer + kept, clique->in.items);
}

void mpp_clique_set_chips(mpp_clique* clique) {
  int chips[kMaxChips + 1] = {};
  int n = 0;
  const char* setter = "";
  for (int k = 0; k < clique->members.count; ++k) {
    const int member = clique->members.items[k];
    const mpp_assign_list& a = mpp_cell[member]->assign;
    if (a.count <= 0 || a.chips[0] == 0) continue;
    // The first member with a chip assignment decides the list for the whole clique. Later members
    // are compared by their first chip only: after {2, 3}, a member with {2, 5} passes and one
    // with {3, 2} is reported.
    if (n == 0) {
      for (int i = 0; i < a.count && n < kMaxChips; ++i) chips[n++] = a.chips[i];
      clique->flags |= MPP_CQ_FIXED;
      setter = mpp_cell_name(member);
    } else if (a.chips[0] != chips[0]) {
      report_chip_conflict(clique, member, setter);
    }
  }
  // One slot more than there are chips, and two when there are none: 3 chips take 4 slots. The
  // copy writes only the chips.
  const int size = (n > 0 ? n : 1) + 1;
  clique->chips = mpp_alloc_of<int>(MPP_POOL_INT, size);
  if (clique->chips != nullptr) std::copy(chips, chips + n, clique->chips);
}

void mpp_clique_set_flags(mpp_clique* clique) {
  // Sizes restart from zero so setup can be repeated, while flags and needs only accumulate from
  // one run to the next.
  clique->mcells = clique->pterms = 0;
  for (int k = 0; k < clique->members.count; ++k) {
    const mpp_cell_t* m = mpp_cell[clique->members.items[k]];
    clique->mcells += m->mcells;
    clique->pterms += m->pterms;
    if (m->flags & MPP_RESTRICTED) {
      clique->flags |= MPP_CQ_RESTRICTED;
      clique->needs |= m->needs;
    }
  }
  // An absorbed clique gets its sizes but is not judged for placement.
  if (clique->merge != nullptr) return;
  const ddf* d = mpp_auto_ddf;
  const bool array = d != nullptr && d->aux_hdr.rows > 1 && d->aux_hdr.columns > 1;
  // On a device with several rows and columns the LAB check is skipped and the clique is marked
  // placeable at once.
  if (array || mpp_clique_lab_precheck(clique)) clique->flags |= MPP_CQ_PLACEABLE;
}

int mpp_clique_lab_precheck(const mpp_clique* q) {
  const int family = mpp_family_code();
  if (family != 1 && family != 2 && family != 11 && family != 15) return 0;
  if (mpp_auto_ddf == nullptr) return 0;
  const ddf_hdr& h = mpp_auto_ddf->hdr;
  if (q->mcells > h.MaxMC || q->pterms > h.MaxMC * mpp_pterms_per_cell) return 0;
  // Macrocells the clique leaves free add to the input allowance: with MaxMC 16, 10 used, MaxLABIn
  // 24 and TotalDINum 4, the limit is 6 + 24 + 4 = 34.
  if (q->in.count > h.MaxMC - q->mcells + h.MaxLABIn + h.TotalDINum) return 0;
  int outputs = 0, duals = 0;
  for (int k = 0; k < q->members.count; ++k) {
    const mpp_cell_t* m = mpp_cell[q->members.items[k]];
    outputs += (m->flags & MPP_O) != 0;
    duals += m->dualio_cell != 0;
  }
  if (outputs > h.LABPins || duals > lab_dual_limit(h)) return 0;
  // Comes last, so records are marked only when the other limits hold.
  return distinct_expanders(q) <= h.MaxExp ? 1 : 0;
}

// Expects a live clique, since cells are compared with it after merges are resolved. Its member
// list is never changed here, which keeps the three loops valid while cells are pointed at new
// cliques.
void mpp_separate_hw_cliques(mpp_clique* old) {
  auto clique_of = [old](int cell) {
    mpp_clique* q = live_of_cell(cell);
    // A cell still in the old clique counts as having none, so the code below can tell which cells
    // have already been regrouped.
    return q == old ? nullptr : q;
  };
  for (int k = 0; k < old->members.count; ++k) {
    const int head = old->members.items[k];
    if (!is_chain_head(head)) continue;
    const std::vector<int> chain = chain_of(head);
    mpp_clique* c = mpp_clique_create(head, nullptr, 0);
    if (c == nullptr) continue;
    for (std::size_t i = 1; i < chain.size(); ++i) mpp_clique_add_member(c, chain[i]);
    c->flags |= MPP_CQ_HW;
  }
  for (int k = 0; k < old->members.count; ++k) {
    const mpp_cell_list& pair = mpp_cell[old->members.items[k]]->output_clique;
    if (pair.count < 2) continue;
    const int a = pair.items[0], b = pair.items[1];
    mpp_clique* ca = clique_of(a);
    mpp_clique* cb = clique_of(b);
    // Chains were rebuilt first, so either cell may already sit in a new clique. The pair extends
    // or joins what exists and gets its own clique only when both cells are still ungrouped.
    if (ca != nullptr && cb != nullptr) {
      mpp_merge_cliques(ca, cb);
    } else if (ca != nullptr) {
      mpp_clique_add_member(ca, b);
    } else if (cb != nullptr) {
      mpp_clique_add_member(cb, a);
    } else if (mpp_clique* c = mpp_clique_create(a, nullptr, 0)) {
      mpp_clique_add_member(c, b);
      c->flags |= MPP_CQ_HW;
    }
  }
  for (int k = 0; k < old->members.count; ++k) {
    const int cell = old->members.items[k];
    const mpp_cell_t* c = mpp_cell[cell];
    // Cells with a chain neighbour, a recorded output pair or the output flag must have left the
    // old clique by now; one that has not is reported.
    const bool needs = c->borrower_cell != 0 || c->lender_cell != 0 || c->output_clique.count > 0 || (c->flags & MPP_O);
    if (needs && clique_of(cell) == nullptr) mpp_internal(MPP_I_NO_CLIQUE, kUnit, cell);
  }
}

mpp_clique* mpp_separate_packed_cliques(mpp_clique* old) {
  mpp_clique* last = nullptr;
  for (int k = 0; k < old->members.count; ++k) {
    const int r = old->members.items[k];
    const mpp_cell_t* rc = mpp_cell[r];
    if (!(rc->flags2 & MPP_F2_PACKED_LOCAL)) continue;
    const int partner = rc->packed_cell > 0 ? rc->packed_cell : 0;
    // Looks for a clique to extend in a fixed order: the cell's own, its partner's, then that of
    // its first output that has one. The old clique does not count.
    mpp_clique* c = live_of_cell(r);
    if (c == old) c = nullptr;
    if (c == nullptr && partner != 0 && live_of_cell(partner) != old) c = live_of_cell(partner);
    for (int i = 0; c == nullptr && i < rc->outputs.count; ++i) {
      const int o = rc->outputs.items[i];
      if (o != 0 && live_of_cell(o) != nullptr && live_of_cell(o) != old) c = live_of_cell(o);
    }
    if (c != nullptr) {
      // Each join can merge in a further clique, so the result is carried on to the next call.
      c = join(c, r);
      if (partner != 0) c = join(c, partner);
      for (int i = 0; i < rc->outputs.count; ++i)
        if (rc->outputs.items[i] != 0) c = join(c, rc->outputs.items[i]);
      c->flags |= MPP_CQ_PACKED_PAIR;
    } else {
      // No related cell has a clique apart from the old one, so adding only moves their pointers.
      c = mpp_clique_create(r, nullptr, 0);
      if (c == nullptr) continue;
      if (partner != 0) mpp_clique_add_member(c, partner);
      for (int i = 0; i < rc->outputs.count; ++i)
        if (rc->outputs.items[i] != 0) mpp_clique_add_member(c, rc->outputs.items[i]);
      c->flags |= MPP_CQ_PACKED;
    }
    // Type 1 wins any later merge with a clique that also has a type. The clique is marked
    // placeable without the LAB check.
    c->type = 1;
    c->flags |= MPP_CQ_PLACEABLE;
    last = c;
  }
  // The last clique created or extended, or null when no member has the packed flag.
  return last;
}

int mpp_is_output_clique(const mpp_clique* clique) {
  // The size and flag alone would also match a two-cell carry chain, so one member must hold a
  // recorded output pair.
  if (clique == nullptr || !is_hw(clique) || clique->members.count != 2) return 0;
  for (int k = 0; k < 2; ++k)
    if (mpp_cell[clique->members.items[k]]->output_clique.count > 0) return 1;
  return 0;
}

int mpp_global_signal_feeds_clique(const mpp_clique* clique) {
  for (int k = 0; k < clique->members.count; ++k)
    if (mpp_cell[clique->members.items[k]]->uses_control) return 1;
  return 0;
}

int mpp_clique_has_ram(const mpp_clique* clique) {
  if (clique == nullptr) return 0;
  for (int k = 0; k < clique->members.count; ++k)
    if (mpp_cell[clique->members.items[k]]->ram_rdf_id != 0) return 1;
  return 0;
}

namespace {

// The most logic cells a chip may hold: a chip's fixed part, or when chips
// may be automatic (any is, or more may be added), the largest part of the
// automatic list.
int largest_usable_chip() {
  int largest = 0;
  bool automatic = mpp_ok_to_add_chips != 0;
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_chip* ch = mpp_chip_of(chip);
    // An automatic chip's own capacity is ignored in favour of the allowed parts: a fixed chip of
    // 64 and an automatic one with parts of 32 and 128 give 128.
    if (ch->is_auto) automatic = true;
    else largest = std::max(largest, ch->cap.usable_mcells);
  }
  for (int k = 1; automatic && k < mpp_chips_avail.count; ++k)
    if (mpp_chips_avail.items[k].allowed != 0) largest = std::max(largest, mpp_chips_avail.items[k].cap.usable_mcells);
  return largest;
}

}  // namespace

// Reads the macrocell totals, so setup must have run. Each clique over the limit is reported
// before 0 is returned; one exactly at the limit fits.
int mpp_cliques_fit_a_part() {
  const int largest = largest_usable_chip();
  // With no known capacity there is nothing to compare against, so the check passes.
  if (largest <= 0) return 1;
  int fits = 1;
  for (const mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) {
    if (q->merge != nullptr || q->mcells <= largest) continue;
    mpp_error(MPP_E_CLIQUE_TOO_LARGE, q->name != nullptr ? q->name : "", q->mcells, largest);
    fits = 0;
  }
  return fits;
}

int mpp_cell_is_buried_periph(int cell) {
  const std::uint32_t b = mpp_cell[cell]->rdf_bits;
  // Needs the top bit set and RDFOUT clear. mpp_create_output_cliques pairs such cells with their
  // drivers just like output pins.
  return (b & 0x80000000u) && !(b & RDFOUT) ? 1 : 0;
}

// Only adds bits to the mask passed in. Rising option bits map to falling reserve bits: options
// 0xA0 add 0x20000000 and 0x8000000, together 0x28000000.
std::uint32_t mpp_reserve_pins_caused_by_dev_opts(std::uint32_t reserved, std::uint32_t options) {
  if (options & 0x20) reserved |= 0x20000000u;
  if (options & 0x40) reserved |= 0x10000000u;
  if (options & 0x80) reserved |= 0x8000000u;
  return reserved;
}
