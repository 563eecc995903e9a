// What the pairwise improvement works on: a two-chip partition (side A and
// side B, each with a free and a locked heap, and the cells outside the
// pair), the bookkeeping of every net kept in its source cell (units per
// state, binding numbers, the net flags), and the multi-level gain vector
// of every free cell.  A clique counts as one unit of a net; the cliques
// met while one net is counted are marked with the current generation of
// the visit counter, so starting a new net costs nothing.  The set-up of
// the next pair in a round over the pairs counts again only the nets that
// reach the chips of that pair and of the one before it.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "mpp/mpp_internal.h"

mpp_capacity mpp_chip_a_limit = {};
mpp_capacity mpp_chip_b_limit = {};

namespace {

std::uint32_t visit_generation = 1;

// The members of every net inside the pair, in the order of the net's
// outputs, gathered when the pair's nets are counted: a move's gain update
// visits them instead of the whole fan-out, most of which lies on the
// other chips.  Moves only change cells among the pair's four states, so
// the lists hold until the next count.  pair_start[net] .. pair_start[net+1]
// index pair_list; empty until a count.
// The lists belong to the cell table and count they were gathered for.
std::vector<int> pair_start;
std::vector<int> pair_list;
const void* pair_table = nullptr;
int pair_cell_count = -1;

constexpr std::uint32_t kStateBits = MPP_AF | MPP_AL | MPP_BF | MPP_BL;
constexpr std::uint32_t kNetBits = MPP_NL | MPP_NOC | MPP_NC | MPP_NHD;
constexpr std::uint32_t kStateFlag[5] = {MPP_AF, MPP_AL, MPP_BF, MPP_BL, MPP_CL};

bool on_a(std::uint32_t f) { return (f & (MPP_AF | MPP_AL)) != 0; }
bool on_b(std::uint32_t f) { return (f & (MPP_BF | MPP_BL)) != 0; }

bool assigned_elsewhere(const mpp_cell_t* m, const mpp_cell_t* source, int a, int b) {
  for (int k = 0; k < m->assign.count; ++k) {
    const int chip = m->assign.chips[k];
    if (chip == 0 || chip == a || chip == b) continue;
    bool source_has = false;
    for (int j = 0; j < source->assign.count && !source_has; ++j)
      source_has = source->assign.chips[j] == chip;
    if (!source_has) return true;
  }
  return false;
}

// What counting a net reads of each of its outputs, copied into one dense
// table when the pair's nets are counted: the state bits, the chip the
// cell is on and how many chips it has, and its clique.  The outputs'
// records themselves lie scattered and are read only for a cell on more
// than one chip.  Counting changes only the net bits of a net's source, so
// the copy holds for the whole count.
struct unit_view {
  std::uint32_t flags;
  int chip0;
  int chips;
  mpp_clique* clique;
};
std::vector<unit_view> unit_views;

unit_view view_of(const mpp_cell_t* c) {
  return {c->flags, c->assign.count > 0 ? c->assign.chips[0] : 0, c->assign.count, c->clique};
}

void copy_unit_views() {
  unit_views.resize(static_cast<std::size_t>(mpp_cell_count) + 1);
  for (int k = 0; k <= mpp_cell_count; ++k) unit_views[static_cast<std::size_t>(k)] = view_of(mpp_cell[k]);
}

// assigned_elsewhere for an output seen through its copy.
bool view_assigned_elsewhere(const unit_view& mv, int out, const mpp_cell_t* source, int a, int b) {
  if (mv.chips == 0) return false;
  if (mv.chips == 1 && source->assign.count <= 1) {
    const int chip = mv.chip0;
    if (chip == 0 || chip == a || chip == b) return false;
    return !(source->assign.count == 1 && source->assign.chips[0] == chip);
  }
  return assigned_elsewhere(mpp_cell[out], source, a, b);
}

void set_flag(std::uint32_t& flags, std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

// The four states inside the pair counted at once: a unit's AF, AL, BF and
// BL bits pick the word that adds one to each of its states' 16-bit
// fields (AF lowest).  The state bits lie together, BL lowest.
static_assert(MPP_BL == 1u << 24 && MPP_BF == 1u << 25 && MPP_AL == 1u << 26 && MPP_AF == 1u << 27);
constexpr int kSideShift = 24;
constexpr std::uint64_t side_counts_of(unsigned bits) {
  return ((bits & 8u) ? 1ull : 0) | ((bits & 4u) ? 1ull << 16 : 0) | ((bits & 2u) ? 1ull << 32 : 0) |
         ((bits & 1u) ? 1ull << 48 : 0);
}
constexpr std::uint64_t kSideCounts[16] = {
    side_counts_of(0),  side_counts_of(1),  side_counts_of(2),  side_counts_of(3),
    side_counts_of(4),  side_counts_of(5),  side_counts_of(6),  side_counts_of(7),
    side_counts_of(8),  side_counts_of(9),  side_counts_of(10), side_counts_of(11),
    side_counts_of(12), side_counts_of(13), side_counts_of(14), side_counts_of(15)};
constexpr int kFieldLimit = 0xFFFF;  // units a field holds before it is added up

void add_fields(int* count, std::uint64_t fields) {
  for (int s = 0; s < 4; ++s) count[s] += static_cast<int>((fields >> (16 * s)) & 0xFFFF);
}

void count_net(int i, int a, int b) {
  mpp_cell_t* src = mpp_cell[i];
  // The counts and flags gather in locals and are stored once: the pair
  // list's growth could otherwise make every step store and reload them.
  int count[5] = {};
  const std::uint32_t f = src->flags;
  for (int s = 0; s < 5; ++s) count[s] += (f & kStateFlag[s]) != 0;
  mpp_clear_clique_visits();
  if (src->clique != nullptr) mpp_mark_clique(src->clique);
  const bool src_out = (f & MPP_CL) != 0;
  const bool feeds_oe = (f & MPP_FEEDS_OE_OUTPUT) != 0;
  bool noc = false;
  // The units' state bits gather by OR: a lock or a member on a side is a
  // bit of `any`; a unit on both sides sets bit 24 of `both` (its A bits
  // folded onto 26, its B bits onto 24, 26 shifted onto 24).
  std::uint32_t any = 0, both = 0;
  std::uint64_t fields = 0;
  int in_fields = 0;
  const int n = src->outputs.count;
  const int* items = src->outputs.items;
  const unit_view* views = unit_views.data();
  for (int k = 0; k < n; ++k) {
    const int out = items[k];
    const unit_view& m = views[out];
    const std::uint32_t mf = m.flags;
    // Every member inside the pair joins the net's pair list, clique
    // members each, in the order of the outputs.
    if (mf & kStateBits) pair_list.push_back(out);
    if (m.clique != nullptr) {
      if (mpp_clique_visited(m.clique)) continue;
      mpp_mark_clique(m.clique);
    }
    fields += kSideCounts[(mf >> kSideShift) & 15u];
    count[4] += (mf & MPP_CL) != 0;
    if (++in_fields == kFieldLimit) {
      add_fields(count, fields);
      fields = 0;
      in_fields = 0;
    }
    const bool m_out = (mf & MPP_CL) != 0;
    if (!noc) noc = feeds_oe || src_out != m_out || (src_out && view_assigned_elsewhere(m, out, src, a, b));
    any |= mf;
    const std::uint32_t sides = mf | (mf >> 1);
    both |= sides & (sides >> 2);
  }
  add_fields(count, fields);
  for (int k = 0; k < 5; ++k) src->cell_count[k] = count[k];
  const bool member_a = on_a(any), member_b = on_b(any);
  const bool src_only_a = on_a(f) && !on_b(f), src_only_b = on_b(f) && !on_a(f);
  const bool locked_a = (any & MPP_AL) != 0 || (src_only_a && (f & MPP_UL));
  const bool locked_b = (any & MPP_BL) != 0 || (src_only_b && (f & MPP_UL));
  std::uint32_t flags = f;
  set_flag(flags, MPP_NL, locked_a && locked_b);
  set_flag(flags, MPP_NOC, noc);
  set_flag(flags, MPP_NC, (member_a && src_only_b) || (member_b && src_only_a) || (member_a && member_b));
  set_flag(flags, MPP_NHD, (on_a(f) && on_b(f)) || (both & MPP_BL) != 0);
  src->flags = flags;
  src->binding[0] = count[1] > 0 ? MPP_INFINITE_BINDING : count[0];
  src->binding[1] = count[3] > 0 ? MPP_INFINITE_BINDING : count[2];
}

// The contribution of one net to the vector of a free cell on side x.
void add_net(std::int16_t* gain, const mpp_cell_t* net, int x) {
  const int w = mpp_net_weight(net);
  const int own = net->binding[x], other = net->binding[1 - x];
  if (own < mpp_max_gain) gain[own] = static_cast<std::int16_t>(gain[own] + w);
  if (other + 1 < mpp_max_gain) gain[other + 1] = static_cast<std::int16_t>(gain[other + 1] - w);
}

// Clears the states and the net of a cell; input pins are outside.
void clear_cell(mpp_cell_t* c) {
  c->flags &= ~(kNetBits | kStateBits | MPP_CL);
  if (c->flags & MPP_I) c->flags |= MPP_CL;
  c->binding[0] = c->binding[1] = 0;
  for (int& n : c->cell_count) n = 0;
  mpp_clear_gain(c->gain);
}

void clear_cells() {
  for (int k = 0; k <= mpp_cell_count; ++k) clear_cell(mpp_cell[k]);
}

// Per cell, whether the last set-up found it on a chip outside its pair
// (the cells of the outside heap): the next set-up rebuilds that heap in
// cell order from it.
std::vector<char> outside_pair;

// Clears a cell and marks it outside when one of its chips lies outside
// the pair; whether it does.
bool reset_cell(mpp_cell_t* c, int a, int b) {
  clear_cell(c);
  for (int e = 0; e < c->assign.count; ++e) {
    const int chip = c->assign.chips[e];
    if (chip == a || chip == b) continue;
    c->flags |= MPP_CL;
    return true;
  }
  return false;
}

void clear_tables(mpp_partition* p) {
  mpp_clear_global_table(p->a_globals);
  mpp_clear_global_table(p->b_globals);
}

void set_gains() {
  for (int k = 0; k <= mpp_cell_count; ++k)
    if (!(mpp_cell[k]->flags & (MPP_UL | MPP_CL))) mpp_set_gain_vector(k);
}

void add_to_side(mpp_partition* p, int cell, int side) {
  const mpp_cell_t* c = mpp_cell[cell];
  (side == 0 ? p->a_mcells : p->b_mcells) += c->mcells;
  (side == 0 ? p->a_pterms : p->b_pterms) += c->pterms;
}

void load_chip(mpp_partition* p, int chip, int side) {
  const mpp_chip* ch = mpp_chip_of(chip);
  mpp_heap* locked = side == 0 ? p->al_heap : p->bl_heap;
  for (int k = 0; k < ch->cells.count; ++k) {
    const int cell = ch->cells.items[k];
    mpp_cell_t* c = mpp_cell[cell];
    if (mpp_unit_fixed(c)) {
      c->flags |= side == 0 ? MPP_AL : MPP_BL;
      mpp_heap_insert(locked, cell);
      add_to_side(p, cell, side);
    } else {
      c->flags |= side == 0 ? MPP_AF : MPP_BF;
    }
    mpp_add_global(cell, side == 0 ? p->a_globals : p->b_globals);
  }
}

// The states of the cells of a heap, and their signals on their side.
void mark_heap(const mpp_heap* heap, std::uint32_t state, mpp_global_table* table) {
  for (int k = 1; k <= heap->count; ++k) {
    const int cell = heap->element[k];
    mpp_cell[cell]->flags |= state;
    if (table != nullptr) mpp_add_global(cell, table);
  }
}

void sum_heap(mpp_partition* p, const mpp_heap* heap, int side) {
  for (int k = 1; k <= heap->count; ++k) add_to_side(p, heap->element[k], side);
}

int pins_of_net(mpp_partition* p, int i) {
  const mpp_cell_t* c = mpp_cell[i];
  const int partner = c->dualio_cell;
  const bool inside = partner != 0 && !(c->rdf_bits & RDFOUT) && !(mpp_cell[partner]->flags & MPP_CL);
  int pins = 0;
  if (c->flags & MPP_NL) p->locked_cut += mpp_net_weight(c);
  if (c->flags & MPP_NC) {
    pins += inside ? 1 : 2;
  } else if ((c->flags & MPP_NOC) && (c->binding[0] > 0 || c->binding[1] > 0)) {
    pins += inside ? 0 : 1;
  }
  if ((c->flags & MPP_O) && !(c->flags & MPP_EN) && !(c->rdf_bits & RDFIO) && partner == 0 &&
      !(c->flags & MPP_CL))
    ++pins;
  return pins;
}

// Gives a cell its vector unless it is fixed or outside, and puts a free
// one in its side's heap.
void score_cell(mpp_partition* p, int k) {
  const std::uint32_t f = mpp_cell[k]->flags;
  if (!(f & (MPP_UL | MPP_CL))) mpp_set_gain_vector(k);
  if (f & MPP_AF) {
    mpp_heap_insert(p->af_heap, k);
    add_to_side(p, k, 0);
  } else if (f & MPP_BF) {
    mpp_heap_insert(p->bf_heap, k);
    add_to_side(p, k, 1);
  }
}

// Empties a partition's tables, counts and heaps before a set-up fills them.
void empty_partition(mpp_partition* p) {
  clear_tables(p);
  p->a_mcells = p->b_mcells = p->a_pterms = p->b_pterms = p->locked_cut = 0;
  for (mpp_heap* heap : {p->al_heap, p->af_heap, p->bl_heap, p->bf_heap, p->cl_heap}) mpp_heap_reset(heap);
}

void count_pair_pins(mpp_partition* p, int a, int b) {
  int ia = 0, oa = 0, ba = 0, ib = 0, ob = 0, bb = 0;
  mpp_pin_counts(a, &ia, &oa, &ba);
  mpp_pin_counts(b, &ib, &ob, &bb);
  p->pins = ia + oa + ib + ob - ba - bb;
}

// --- The next pair's set-up ------------------------------------------------------------------------
//
// A set-up leaves every cell's pair state (its state bits, the counts,
// binding numbers and flags of its net, its vector) as the pair defines
// it.  The passes on a pair and mpp_set_chips after them change the
// states of the pair's cells and of the nets they belong to, nothing
// else.  So the set-up of the next pair needs to set again only the cells
// the chips of both pairs list (and the few cells whose chips and lists
// disagree), and count again only the nets with such a cell as source or
// output: every other cell lies on a chip outside both pairs, and its
// net's members too, so that it keeps exactly what the set-up before gave
// it.

// The pair a partition was last set up for, in the cell table and count
// it was set up in; p is nullptr when no set-up is known to hold.
struct last_setup_t {
  const mpp_partition* p = nullptr;
  const void* table = nullptr;
  int cell_count = -1;
  int a = 0, b = 0;
  bool indexed = false;  // the sources and odd cells below are found for this round
};
last_setup_t last_setup;

void remember_setup(const mpp_partition* p, int a, int b, bool indexed) {
  last_setup = {p, mpp_cell, mpp_cell_count, a, b, indexed};
}

void forget_setup(const mpp_partition* p) {
  if (last_setup.p == p) last_setup = {};
}

// Per cell, the nets whose outputs hold it: source_list[source_start[k]]
// up to source_list[source_start[k + 1]].
std::vector<int> source_start, source_list;

void index_sources() {
  const auto n = static_cast<std::size_t>(mpp_cell_count);
  source_start.assign(n + 2, 0);
  for (int i = 1; i <= mpp_cell_count; ++i) {
    const mpp_cell_list& outputs = mpp_cell[i]->outputs;
    for (int k = 0; k < outputs.count; ++k) ++source_start[static_cast<std::size_t>(outputs.items[k]) + 1];
  }
  for (std::size_t k = 1; k < n + 2; ++k) source_start[k] += source_start[k - 1];
  source_list.resize(static_cast<std::size_t>(source_start[n + 1]));
  std::vector<int> next(source_start.begin(), source_start.end() - 1);
  for (int i = 1; i <= mpp_cell_count; ++i) {
    const mpp_cell_list& outputs = mpp_cell[i]->outputs;
    for (int k = 0; k < outputs.count; ++k)
      source_list[static_cast<std::size_t>(next[static_cast<std::size_t>(outputs.items[k])]++)] = i;
  }
}

// The cells whose state may change with the pair although no chip of
// either pair lists them: a cell on several lists, on a chip that does
// not list it, on no chip (its vector is scored for every pair), or in a
// clique whose members lie on different lists.  The round's moves only
// give the cells of a pair's lists the pair's chips, so that they stay
// odd or not as they are.
std::vector<int> odd_cells;

void find_odd_cells() {
  const auto n = static_cast<std::size_t>(mpp_cell_count);
  std::vector<int> listed(n + 1, 0);  // the chip whose list holds the cell, -1 for several
  for (int chip = 1; chip <= mpp_chips_used.count; ++chip) {
    const mpp_cell_list& cells = mpp_chip_of(chip)->cells;
    for (int k = 0; k < cells.count; ++k) {
      int& l = listed[static_cast<std::size_t>(cells.items[k])];
      l = l == 0 ? chip : -1;
    }
  }
  // A clique whose members lie on different lists, by its first member.
  std::vector<char> mixed(n + 1, 0);
  for (std::size_t k = 0; k <= n; ++k) {
    const mpp_clique* q = mpp_cell[k]->clique;
    if (q != nullptr && q->members.count > 0) {
      const auto first = static_cast<std::size_t>(q->members.items[0]);
      if (listed[first] != listed[k]) mixed[first] = 1;
    }
  }
  odd_cells.clear();
  for (std::size_t k = 0; k <= n; ++k) {
    const mpp_cell_t* c = mpp_cell[k];
    const int l = listed[k];
    bool odd = l < 0 || (c->assign.count == 0 && !(c->flags & MPP_I));
    for (int e = 0; e < c->assign.count && !odd; ++e) odd = c->assign.chips[e] != 0 && c->assign.chips[e] != l;
    const mpp_clique* q = c->clique;
    if (q != nullptr && q->members.count > 0 && mixed[static_cast<std::size_t>(q->members.items[0])]) odd = true;
    if (odd) odd_cells.push_back(static_cast<int>(k));
  }
}

// The cells the next set-up sets again and the nets it counts again, each
// marked with the current generation.
std::vector<std::uint32_t> cell_seen, net_seen;
std::uint32_t seen_generation = 0;
std::vector<int> changed_cells;

void start_seen() {
  const std::size_t n = static_cast<std::size_t>(mpp_cell_count) + 1;
  cell_seen.assign(n, 0);
  net_seen.assign(n, 0);
  seen_generation = 0;
}

void next_seen_generation() {
  if (++seen_generation != 0) return;
  std::fill(cell_seen.begin(), cell_seen.end(), 0);
  std::fill(net_seen.begin(), net_seen.end(), 0);
  seen_generation = 1;
}

void add_changed(int cell) {
  std::uint32_t& seen = cell_seen[static_cast<std::size_t>(cell)];
  if (seen == seen_generation) return;
  seen = seen_generation;
  changed_cells.push_back(cell);
}

void count_again(int net) {
  if (net >= 1) net_seen[static_cast<std::size_t>(net)] = seen_generation;
}

// The cells of the chips of both pairs, the odd cells and every member of
// their cliques; the nets they belong to as source or output, the nets
// feeding them (a move updates those), and the outside cell, which no net
// counts.
void gather_changed(int a0, int b0, int a, int b) {
  next_seen_generation();
  changed_cells.clear();
  for (const int chip : {a0, b0, a, b}) {
    const mpp_cell_list& cells = mpp_chip_of(chip)->cells;
    for (int k = 0; k < cells.count; ++k) add_changed(cells.items[k]);
  }
  for (const int cell : odd_cells) add_changed(cell);
  mpp_clear_clique_visits();
  for (std::size_t i = 0; i < changed_cells.size(); ++i) {
    mpp_clique* q = mpp_cell[changed_cells[i]]->clique;
    if (q == nullptr || mpp_clique_visited(q)) continue;
    mpp_mark_clique(q);
    for (int k = 0; k < q->members.count; ++k) add_changed(q->members.items[k]);
  }
  for (const int cell : changed_cells) {
    const mpp_cell_t* c = mpp_cell[cell];
    count_again(cell);
    for (int k = 0; k < c->inputs.count; ++k) count_again(c->inputs.items[k]);
    const auto at = static_cast<std::size_t>(cell);
    for (int k = source_start[at]; k < source_start[at + 1]; ++k)
      count_again(source_list[static_cast<std::size_t>(k)]);
    if (c->clique != nullptr)
      for (int k = 0; k < c->clique->in.count; ++k) count_again(c->clique->in.items[k]);
  }
  add_changed(0);
}

// The cells the lists of the chips hold, each chip counted once.
int cells_on_chips(std::initializer_list<int> chips) {
  int cells = 0;
  for (auto chip = chips.begin(); chip != chips.end(); ++chip)
    if (std::find(chips.begin(), chip, *chip) == chip) cells += mpp_chip_of(*chip)->cells.count;
  return cells;
}

// Counts again the marked nets, in net order so that the pair lists come
// out as a count of every net leaves them; every other net keeps its
// counts and its empty pair list.  The locked nets' weights add up to the
// locked cut.
void count_marked_nets(mpp_partition* p, int a, int b) {
  pair_list.clear();
  pair_start.resize(static_cast<std::size_t>(mpp_cell_count) + 2);
  int counted = 0;
  for (int i = 1; i <= mpp_cell_count; ++i) {
    pair_start[static_cast<std::size_t>(i)] = static_cast<int>(pair_list.size());
    if (net_seen[static_cast<std::size_t>(i)] != seen_generation) continue;
    if ((counted++ & 31) == 0) mdp_AdvanceClock();
    count_net(i, a, b);
    if (mpp_cell[i]->flags & MPP_NL) p->locked_cut += mpp_net_weight(mpp_cell[i]);
  }
  pair_start[static_cast<std::size_t>(mpp_cell_count) + 1] = static_cast<int>(pair_list.size());
  pair_table = mpp_cell;
  pair_cell_count = mpp_cell_count;
}

}  // namespace

void mpp_clear_clique_visits() {
  if (++visit_generation == 0) {
    for (mpp_clique* q = mpp_first_clique; q != nullptr; q = q->next) q->visit = 0;
    visit_generation = 1;
  }
}

bool mpp_clique_visited(const mpp_clique* clique) { return clique->visit == visit_generation; }

void mpp_mark_clique(mpp_clique* clique) { clique->visit = visit_generation; }

mpp_partition* mpp_partition_new(mpp_partition* p) {
  forget_setup(p);
  *p = mpp_partition{};
  const int side = std::max(2 * mpp_max_cells_per_chip, mpp_cell_count + 1);
  p->al_heap = mpp_heap_new(side, 0);
  p->af_heap = mpp_heap_new(side, 1);
  p->bl_heap = mpp_heap_new(side, 0);
  p->bf_heap = mpp_heap_new(side, 1);
  p->cl_heap = mpp_heap_new(mpp_cell_count + 1, 0);
  p->a_globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
  p->b_globals = mpp_calloc_of<mpp_global_row>(MPP_GLOBAL_ROWS);
  return p;
}

mpp_partition* mpp_partition_free(mpp_partition* p) {
  forget_setup(p);
  for (mpp_heap** heap : {&p->al_heap, &p->af_heap, &p->bl_heap, &p->bf_heap, &p->cl_heap})
    mpp_heap_free(heap);
  mpp_free_func(&p->a_globals);
  mpp_free_func(&p->b_globals);
  *p = mpp_partition{};
  return p;
}

mpp_partition* mpp_assign_partition(mpp_partition* dst, const mpp_partition* src) {
  forget_setup(dst);
  for (mpp_heap** heap : {&dst->al_heap, &dst->af_heap, &dst->bl_heap, &dst->bf_heap, &dst->cl_heap})
    mpp_heap_free(heap);
  dst->al_heap = mpp_heap_copy(src->al_heap);
  dst->af_heap = mpp_heap_copy(src->af_heap);
  dst->bl_heap = mpp_heap_copy(src->bl_heap);
  dst->bf_heap = mpp_heap_copy(src->bf_heap);
  dst->cl_heap = mpp_heap_copy(src->cl_heap);
  dst->pins = src->pins;
  dst->locked_cut = src->locked_cut;
  dst->a_mcells = src->a_mcells;
  dst->b_mcells = src->b_mcells;
  dst->a_pterms = src->a_pterms;
  dst->b_pterms = src->b_pterms;
  std::memcpy(static_cast<void*>(dst->a_globals), src->a_globals, sizeof(mpp_global_row) * MPP_GLOBAL_ROWS);
  std::memcpy(static_cast<void*>(dst->b_globals), src->b_globals, sizeof(mpp_global_row) * MPP_GLOBAL_ROWS);
  return dst;
}

void mpp_set_partition(mpp_partition* p, int a, int b) {
  empty_partition(p);
  // One walk clears every cell and marks the cells on a chip outside the
  // pair (their marks do not depend on the pair's own states, set next).
  outside_pair.assign(static_cast<std::size_t>(mpp_cell_count) + 1, 0);
  for (int k = 0; k <= mpp_cell_count; ++k) {
    if (!reset_cell(mpp_cell[k], a, b)) continue;
    outside_pair[static_cast<std::size_t>(k)] = 1;
    mpp_heap_insert(p->cl_heap, k);
  }
  load_chip(p, a, 0);
  load_chip(p, b, 1);
  mpp_set_net_flags(a, b);
  // One walk gives each cell its vector and puts the free ones in their
  // heaps in cell order: a cell's vector reads only the nets' counts, and
  // the heap compares it only with the cells before it, already scored.
  for (int k = 0; k <= mpp_cell_count; ++k) {
    score_cell(p, k);
    if (k >= 1 && (mpp_cell[k]->flags & MPP_NL)) p->locked_cut += mpp_net_weight(mpp_cell[k]);
  }
  count_pair_pins(p, a, b);
  remember_setup(p, a, b, false);
}

void mpp_set_next_partition(mpp_partition* p, int a, int b) {
  // Where the chips of both pairs hold most of the cells, as on few chips,
  // counting every net costs no more.
  const bool known = last_setup.p == p && last_setup.table == mpp_cell && last_setup.cell_count == mpp_cell_count;
  if (!known || 2 * cells_on_chips({last_setup.a, last_setup.b, a, b}) > mpp_cell_count) {
    mpp_set_partition(p, a, b);
    return;
  }
  if (!last_setup.indexed) {
    index_sources();
    find_odd_cells();
    start_seen();
  }
  gather_changed(last_setup.a, last_setup.b, a, b);
  empty_partition(p);
  for (const int k : changed_cells) outside_pair[static_cast<std::size_t>(k)] = reset_cell(mpp_cell[k], a, b);
  load_chip(p, a, 0);
  load_chip(p, b, 1);
  for (const int k : changed_cells) unit_views[static_cast<std::size_t>(k)] = view_of(mpp_cell[k]);
  for (int k = 0; k <= mpp_cell_count; ++k)
    if (outside_pair[static_cast<std::size_t>(k)]) mpp_heap_insert(p->cl_heap, k);
  count_marked_nets(p, a, b);
  // The free cells go in their heaps in cell order, as the full set-up
  // puts them.
  std::sort(changed_cells.begin(), changed_cells.end());
  for (const int k : changed_cells) score_cell(p, k);
  count_pair_pins(p, a, b);
  remember_setup(p, a, b, true);
}

void mpp_set_net_info(mpp_partition* p, int a, int b) {
  // Every cell's state is set for this partition alone.
  last_setup = {};
  mdp_AdvanceClock();
  clear_tables(p);
  clear_cells();
  p->locked_cut = 0;
  mark_heap(p->af_heap, MPP_AF, p->a_globals);
  mark_heap(p->al_heap, MPP_AL, p->a_globals);
  mark_heap(p->bf_heap, MPP_BF, p->b_globals);
  mark_heap(p->bl_heap, MPP_BL, p->b_globals);
  mark_heap(p->cl_heap, MPP_CL, nullptr);
  // For a real pair the side sums are the chips' own, so that the balance
  // tests compare whole sides with whole chips; the halves of the variant
  // count only the changes their moves make.
  if (a != 0 && b != 0) {
    p->a_mcells = p->b_mcells = p->a_pterms = p->b_pterms = 0;
    sum_heap(p, p->af_heap, 0);
    sum_heap(p, p->al_heap, 0);
    sum_heap(p, p->bf_heap, 1);
    sum_heap(p, p->bl_heap, 1);
  }
  mpp_set_net_flags(a, b);
  set_gains();
  int pins = 0;
  for (int k = 1; k <= mpp_cell_count; ++k) pins += pins_of_net(p, k);
  mpp_heap_reheapify_all(p->af_heap);
  mpp_heap_reheapify_all(p->bf_heap);
  p->pins = pins;
}

int mpp_set_net_flags(int a, int b) {
  copy_unit_views();
  pair_list.clear();
  pair_start.assign(static_cast<std::size_t>(mpp_cell_count) + 2, 0);
  for (int i = 1; i <= mpp_cell_count; ++i) {
    // Counting a net takes well under a microsecond: the clock is looked
    // at every 32 nets.
    if ((i & 31) == 1) mdp_AdvanceClock();
    pair_start[static_cast<std::size_t>(i)] = static_cast<int>(pair_list.size());
    count_net(i, a, b);
  }
  pair_start[static_cast<std::size_t>(mpp_cell_count) + 1] = static_cast<int>(pair_list.size());
  pair_table = mpp_cell;
  pair_cell_count = mpp_cell_count;
  return a;
}

const int* mpp_pair_members(int net, int* count) {
  if (net < 1 || net > pair_cell_count || pair_table != mpp_cell || pair_cell_count != mpp_cell_count) {
    const mpp_cell_list& outputs = mpp_cell[net]->outputs;
    *count = outputs.count;
    return outputs.items;
  }
  const int first = pair_start[static_cast<std::size_t>(net)];
  *count = pair_start[static_cast<std::size_t>(net) + 1] - first;
  return pair_list.data() + first;
}

int mpp_set_gain_vector(int cell) {
  mpp_cell_t* c = mpp_cell[cell];
  const int x = (c->flags & MPP_AF) ? 0 : 1;
  const mpp_clique* q = c->clique;
  if (q == nullptr) {
    add_net(c->gain, c, x);
    for (int k = 0; k < c->inputs.count; ++k) add_net(c->gain, mpp_cell[c->inputs.items[k]], x);
    return cell;
  }
  for (int k = 0; k < q->members.count; ++k) add_net(c->gain, mpp_cell[q->members.items[k]], x);
  for (int k = 0; k < q->in.count; ++k) add_net(c->gain, mpp_cell[q->in.items[k]], x);
  return cell;
}
