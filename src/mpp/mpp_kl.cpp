// Pairwise improvement of two chips.  A pass moves free cells across one at
// a time, best gain vector first, locking each; it remembers the best
// state within the chips' limits and undoes every move after it.  Passes
// repeat until one changes nothing.  Ties among equally good cells are
// drawn at random.  Every state change goes through mpp_move_cell, which
// keeps the heaps, side sums, signal tables, net counts and exactly the
// gain vectors that changed up to date (a multi-level gain update).
// With mpp_use_kl each side is also split in halves that are improved on
// their own and recombined.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "mpp/mpp_internal.h"

int mpp_yield_num = 0;
int mpp_moves_capacity = 0;
long mpp_moves_made = 0;
long mpp_passes_made = 0;
long mpp_pair_pins_before = 0;
long mpp_pair_pins_after = 0;

namespace {

constexpr const char* kUnit = "mppkl";
constexpr int kCandidates = 100;
constexpr int kMoveLogStart = 7000;
constexpr int kMaxLevels = 64;  // the most gain levels mpp_max_gain is allowed

int move_counter = 0;

mpp_heap* heap_of(mpp_partition* p, int state) {
  switch (state) {
    case 0:
      return p->af_heap;
    case 1:
      return p->al_heap;
    case 2:
      return p->bf_heap;
    default:
      return p->bl_heap;
  }
}

constexpr std::uint32_t kStateFlag[4] = {MPP_AF, MPP_AL, MPP_BF, MPP_BL};

void add_gain(int cell, int level, int delta) {
  if (level >= mpp_max_gain) return;
  std::int16_t& g = mpp_cell[cell]->gain[level];
  g = static_cast<std::int16_t>(g + delta);
}

// Gives a net's new binding numbers to one free unit of it.
void rescore(int cell, int state, int w, int oa, int na, int ob, int nb) {
  const bool side_a = state == 0;
  const int old_own = side_a ? oa : ob, old_other = side_a ? ob : oa;
  const int new_own = side_a ? na : nb, new_other = side_a ? nb : na;
  add_gain(cell, old_own, -w);
  add_gain(cell, old_other + 1, w);
  add_gain(cell, new_own, w);
  add_gain(cell, new_other + 1, -w);
}

// Which way rescore moved a vector, from the four changes it made: the
// lowest level whose changes do not cancel decides, and the vector rose
// when that level's new value is above its old one (both as the 16-bit
// levels hold them), as comparing the vector before and after does.
// A move changes one side's binding number or both: where one side's two
// levels are equal their changes cancel, and the other side's two levels
// alone decide.
inline int rescore_direction(const std::int16_t* gain, int state, int w, int oa, int na, int ob, int nb) {
  const bool side_a = state == 0;
  const int level[4] = {side_a ? oa : ob, (side_a ? ob : oa) + 1, side_a ? na : nb, (side_a ? nb : na) + 1};
  const int delta[4] = {-w, w, w, -w};
  if (w == 0) return 0;
  const int n = mpp_max_gain;
  // Two changes left, at levels x and y: equal levels cancel, otherwise the
  // lower one decides, if the vector holds it.
  auto by_pair = [&](int x, int y, int x_delta, int y_delta) {
    if (x == y) return 0;
    const int at = x < y ? x : y;
    if (at >= n) return 0;
    const int sum = x < y ? x_delta : y_delta;
    const std::int16_t after = gain[at];
    const auto before = static_cast<std::int16_t>(after - sum);
    return after > before ? 1 : -1;
  };
  if (level[0] == level[2]) return by_pair(level[1], level[3], delta[1], delta[3]);
  if (level[1] == level[3]) return by_pair(level[0], level[2], delta[0], delta[2]);
  int first = mpp_max_gain, sum = 0;
  for (int i = 0; i < 4; ++i) {
    if (level[i] >= first) continue;
    int s = 0;
    for (int j = 0; j < 4; ++j) s += level[j] == level[i] ? delta[j] : 0;
    if (s != 0) {
      first = level[i];
      sum = s;
    }
  }
  if (first == mpp_max_gain) return 0;
  const std::int16_t after = gain[first];
  const auto before = static_cast<std::int16_t>(after - sum);
  return after > before ? 1 : -1;
}

bool side_has_room(const mpp_partition* p, int side) {
  const mpp_capacity& l = side == 0 ? mpp_chip_a_limit : mpp_chip_b_limit;
  const int mcells = side == 0 ? p->a_mcells : p->b_mcells;
  const int pterms = side == 0 ? p->a_pterms : p->b_pterms;
  return mcells < l.usable_mcells && pterms < l.usable_pterms;
}

int draw_from(const int* list, int count) { return count == 1 ? list[0] : list[mpp_rand(count)]; }

// Drops the candidates that may not move to the other side.
void drop_illegal(int* list, int* count, int to_b, mpp_partition* p) {
  for (int k = 0; k < *count;) {
    if (mpp_balanced(list[k], to_b, p)) {
      ++k;
    } else {
      list[k] = list[--*count];
    }
  }
}

void extend_ties(int* list, int* count, mpp_heap* heap) {
  while (*count < kCandidates) {
    const int next = mpp_heap_top_next(heap, list[*count - 1]);
    if (next == -1) return;
    list[(*count)++] = next;
  }
}

// The move log: mpp_moves holds the count and the first 7,000 moves; a
// longer pass continues in further blocks of 7,000, so that every move of
// it can be undone.
int** extra_blocks = nullptr;
int extra_capacity = 0;  // pointers in extra_blocks

int* move_entry(int n) {
  if (n < mpp_moves_capacity) return mpp_moves + 1 + 3 * n;
  const int block = (n - mpp_moves_capacity) / kMoveLogStart;
  if (block >= extra_capacity) {
    const int capacity = std::max(8, extra_capacity * 2);
    int** grown = mpp_calloc_of<int*>(capacity);
    if (grown == nullptr) return nullptr;
    if (extra_blocks != nullptr)
      std::memcpy(grown, extra_blocks, sizeof(int*) * static_cast<std::size_t>(extra_capacity));
    mpp_free_func(&extra_blocks);
    extra_blocks = grown;
    extra_capacity = capacity;
  }
  if (extra_blocks[block] == nullptr) extra_blocks[block] = mpp_calloc_of<int>(3L * kMoveLogStart);
  if (extra_blocks[block] == nullptr) return nullptr;
  return extra_blocks[block] + 3 * ((n - mpp_moves_capacity) % kMoveLogStart);
}

void log_move(int cell, int from, int to) {
  const int n = mpp_moves[0];
  int* entry = move_entry(n);
  if (entry == nullptr) return;
  entry[0] = cell;
  entry[1] = from;
  entry[2] = to;
  mpp_moves[0] = n + 1;
}

void ensure_move_log() {
  if (mpp_moves != nullptr && mpp_moves_capacity > 0) return;
  mpp_free_func(&mpp_moves);
  mpp_moves = mpp_calloc_of<int>(1 + 3L * kMoveLogStart);
  mpp_moves_capacity = mpp_moves != nullptr ? kMoveLogStart : 0;
}

// --- The variant: halves improved on their own ------------------------------------------------------------

void set_free_part_half(mpp_partition* half, int n, const mpp_heap* source) {
  const int rest = source->count - n;
  for (int k = 1; k <= source->count; ++k) {
    const int cell = source->element[k];
    const bool a_open = half->af_heap->count < n, b_open = half->bf_heap->count < rest;
    const bool to_a = a_open && b_open ? mpp_rand(2) == 0 : a_open;
    mpp_heap_insert(to_a ? half->af_heap : half->bf_heap, cell);
  }
}

void improve_half(mpp_partition* half, int n, const mpp_heap* source, const mpp_heap* other,
                  const mpp_heap* outside) {
  set_free_part_half(half, n, source);
  mpp_heap_merge(half->cl_heap, other, outside);
  mpp_chip_a_limit.usable_mcells = half->af_heap->count;
  mpp_chip_b_limit.usable_mcells = half->bf_heap->count;
  mpp_set_net_info(half, 0, 0);
  mpp_bipartition_loop(half);
}

void copy_into(mpp_heap* to, const mpp_heap* from) {
  mpp_heap_reset(to);
  for (int k = 1; k <= from->count; ++k) mpp_heap_insert(to, from->element[k]);
}

}  // namespace

int mpp_move_cell(int cell, mpp_partition* p, int from, int to) {
  if (from < 0 || from > 3 || to < 0 || to > 3) {
    mpp_internal(MPP_I_MOVE_STATE, kUnit, from, to);
    return 0;
  }
  mpp_cell_t* c = mpp_cell[cell];
  int d = -c->gain[1];
  const mpp_clique* q = c->clique;
  ++mpp_moves_made;
  if (move_counter++ > mpp_yield_num) {
    move_counter = 0;
    mdp_AdvanceClock();
  }
  mpp_move_cell_update_cell(p, cell, from, to, heap_of(p, from));
  if (q != nullptr) {
    for (int k = 0; k < q->in.count; ++k) mpp_net_update(q->in.items[k], cell, from, to, p);
    for (int k = 0; k < q->members.count; ++k) mpp_net_update(q->members.items[k], cell, from, to, p);
  } else {
    // Each net's record is fetched while the one before it is updated.
    const int n = c->inputs.count;
    const int* nets = c->inputs.items;
    for (int k = 0; k < n; ++k) {
      const mpp_cell_t* next = mpp_cell[k + 1 < n ? nets[k + 1] : cell];
      __builtin_prefetch(&next->flags);
      __builtin_prefetch(&next->cell_count);
      mpp_net_update(nets[k], cell, from, to, p);
    }
    mpp_net_update(cell, cell, from, to, p);
  }
  mpp_heap* to_heap = heap_of(p, to);
  mpp_for_unit(mpp_cell[cell], cell, [&](int m) { mpp_heap_insert(to_heap, m); });
  if (to == 0 || to == 2) d = c->gain[1];
  if (from / 2 == to / 2) d = 0;
  p->pins += d;
  return d;
}

void mpp_move_cell_update_cell(mpp_partition* p, int cell, int from, int to, mpp_heap* from_heap) {
  mpp_for_unit(mpp_cell[cell], cell, [&](int m) {
    mpp_cell_t* c = mpp_cell[m];
    c->flags = (c->flags & ~kStateFlag[from]) | kStateFlag[to];
    mpp_heap_delete(from_heap, m);
    mpp_clear_gain(c->gain);
    const bool from_a = from / 2 == 0, to_a = to / 2 == 0;
    mpp_delete_global(m, from_a ? p->a_globals : p->b_globals);
    (from_a ? p->a_mcells : p->b_mcells) -= c->mcells;
    (from_a ? p->a_pterms : p->b_pterms) -= c->pterms;
    mpp_add_global(m, to_a ? p->a_globals : p->b_globals);
    (to_a ? p->a_mcells : p->b_mcells) += c->mcells;
    (to_a ? p->a_pterms : p->b_pterms) += c->pterms;
  });
}

void mpp_net_update(int net, int cell, int from, int to, mpp_partition* p) {
  mpp_cell_t* n = mpp_cell[net];
  if (n->flags & MPP_NHD) return;
  --n->cell_count[from];
  ++n->cell_count[to];
  const int w = mpp_net_weight(n);
  const int oa = n->binding[0], ob = n->binding[1];
  n->binding[0] = n->cell_count[1] > 0 ? MPP_INFINITE_BINDING : n->cell_count[0];
  n->binding[1] = n->cell_count[3] > 0 ? MPP_INFINITE_BINDING : n->cell_count[2];
  const int na = n->binding[0], nb = n->binding[1];
  // The members' vectors hold levels below mpp_max_gain; a change whose
  // every level lies at or above it leaves them all as they are.
  if ((oa != na || ob != nb) && std::min({oa, na, ob, nb}) < mpp_max_gain)
    mpp_net_gain_update(net, cell, p, oa, na, ob, nb);
  if (to == 0 || to == 2) {
    const int own = n->binding[to / 2], other = n->binding[1 - to / 2];
    mpp_for_unit(mpp_cell[cell], cell, [&](int m) {
      add_gain(m, other + 1, -w);
      add_gain(m, own, w);
    });
  }
  const bool both_locked = na == MPP_INFINITE_BINDING && nb == MPP_INFINITE_BINDING;
  if (!(n->flags & MPP_NL) && both_locked) {
    n->flags |= MPP_NL;
    p->locked_cut += w;
  } else if ((n->flags & MPP_NL) && !both_locked) {
    n->flags &= ~MPP_NL;
    p->locked_cut -= w;
  }
}

namespace {

// What rescore does to every free unit of one side for one net change: the
// levels inside the vector whose changes do not cancel, with their summed
// changes, the lowest level first: it decides the way the vector moved.
// Worked out when the first free cell of the side is met.
struct side_change {
  int count = -1;  // not yet worked out
  int level[4];
  int delta[4];
};

void work_out(side_change* c, int state, int w, int oa, int na, int ob, int nb) {
  const bool side_a = state == 0;
  const int level[4] = {side_a ? oa : ob, (side_a ? ob : oa) + 1, side_a ? na : nb, (side_a ? nb : na) + 1};
  const int delta[4] = {-w, w, w, -w};
  const int n = mpp_max_gain;
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    if (level[i] >= n) continue;
    int j = 0;
    while (j < count && c->level[j] != level[i]) ++j;
    if (j == count) {
      c->level[count] = level[i];
      c->delta[count++] = 0;
    }
    c->delta[j] += delta[i];
  }
  int kept = 0, lowest = -1;
  for (int j = 0; j < count; ++j) {
    if (c->delta[j] == 0) continue;
    c->level[kept] = c->level[j];
    c->delta[kept] = c->delta[j];
    if (lowest < 0 || c->level[kept] < c->level[lowest]) lowest = kept;
    ++kept;
  }
  if (lowest > 0) {
    std::swap(c->level[0], c->level[lowest]);
    std::swap(c->delta[0], c->delta[lowest]);
  }
  c->count = kept;
}

// Applies a side's changes to one vector (16-bit levels wrap as rescore's
// single steps do) and re-sorts the cell the way its lowest changed level
// moved, as rescore_direction finds it.
void apply_side_change(const side_change& c, mpp_heap* heap, int cell, std::int16_t* gain) {
  if (c.count == 0) return;
  for (int i = 0; i < c.count; ++i)
    gain[c.level[i]] = static_cast<std::int16_t>(gain[c.level[i]] + c.delta[i]);
  const std::int16_t after = gain[c.level[0]];
  const auto before = static_cast<std::int16_t>(after - c.delta[0]);
  mpp_heap_rekey(heap, cell, after > before ? 1 : -1);
}

}  // namespace

void mpp_net_gain_update(int net, int cell, mpp_partition* p, int oa, int na, int ob, int nb) {
  const mpp_cell_t* n = mpp_cell[net];
  const int w = mpp_net_weight(n);
  const bool plain_levels = mpp_max_gain <= kMaxLevels;
  // A free cell of its own changes only where the net's change reaches a
  // level its vector holds: the changes of each side are worked out once,
  // and a side without any leaves its cells as they are.
  side_change change_a, change_b;
  // The clique marks matter only where there are cliques.
  if (mpp_first_clique != nullptr) mpp_clear_clique_visits();
  const mpp_clique* moved = mpp_cell[cell]->clique;
  auto moving = [&](int m) { return moved != nullptr ? mpp_cell[m]->clique == moved : m == cell; };
  int count = 0;
  const int* members = mpp_pair_members(net, &count);
  for (int k = 0; k < count; ++k) {
    const int m = members[k];
    mpp_cell_t* mc = mpp_cell[m];
    if (k + 1 < count) {
      // The next member's record lies elsewhere: its state and vector are
      // fetched while this one is updated.
      const mpp_cell_t* next = mpp_cell[members[k + 1]];
      __builtin_prefetch(&next->flags);
      __builtin_prefetch(&next->clique);
      __builtin_prefetch(&next->gain);
    }
    if (moved != nullptr ? mc->clique == moved : m == cell) continue;
    const std::uint32_t f = mc->flags;
    if (!(f & (MPP_AF | MPP_BF))) continue;
    if (mc->clique != nullptr || !plain_levels) {
      mpp_update_net_member(p, m, w, oa, na, ob, nb);
      continue;
    }
    // A free cell of its own, as mpp_update_net_member treats it: the
    // state its flags give first, rescored and re-sorted the way its
    // vector moved.
    if (f & MPP_AF) {
      if (change_a.count < 0) work_out(&change_a, 0, w, oa, na, ob, nb);
      apply_side_change(change_a, p->af_heap, m, mc->gain);
    } else if (!(f & MPP_AL)) {
      if (change_b.count < 0) work_out(&change_b, 2, w, oa, na, ob, nb);
      apply_side_change(change_b, p->bf_heap, m, mc->gain);
    }
  }
  if (!moving(net) && (n->flags & (MPP_AF | MPP_BF))) mpp_update_net_member(p, net, w, oa, na, ob, nb);
}

void mpp_update_net_member(mpp_partition* p, int member, int w, int oa, int na, int ob, int nb) {
  mpp_cell_t* m = mpp_cell[member];
  int state = 0;
  if (m->flags & MPP_AF) {
    state = 0;
  } else if (m->flags & MPP_AL) {
    state = 1;
  } else if (m->flags & MPP_BF) {
    state = 2;
  } else if (m->flags & MPP_BL) {
    state = 3;
  } else if (m->flags & MPP_CL) {
    state = 4;
  } else {
    mpp_internal(MPP_I_NO_STATE, kUnit, member);
  }
  mpp_clique* q = m->clique;
  if (state == 0 || state == 2) {
    mpp_heap* heap = state == 0 ? p->af_heap : p->bf_heap;
    if (q == nullptr && mpp_max_gain > kMaxLevels) {
      rescore(member, state, w, oa, na, ob, nb);
      mpp_heap_reheapify(heap, member);
    } else if (q == nullptr) {
      // The cell is re-sorted in the direction its vector moved.
      rescore(member, state, w, oa, na, ob, nb);
      mpp_heap_rekey(heap, member, rescore_direction(m->gain, state, w, oa, na, ob, nb));
    } else if (!mpp_clique_visited(q)) {
      for (int k = 0; k < q->members.count; ++k) rescore(q->members.items[k], state, w, oa, na, ob, nb);
      mpp_heap_reheapify_all(heap);
    }
  }
  if (q != nullptr) mpp_mark_clique(q);
}

int mpp_bipartition(mpp_partition* p, int a, int b) {
  int best = p->pins, result = 0;
  mpp_pair_pins_before += p->pins;
  mpp_yield_num = mpp_cell_count > 0 ? std::min(2500 / mpp_cell_count, 50) : 50;
  mpp_chip_a_limit = mpp_chip_of(a)->cap;
  mpp_chip_b_limit = mpp_chip_of(b)->cap;
  for (int iteration = 0; iteration < mpp_iteration_count; ++iteration) {
    const int draws = mpp_rand_count;
    if (mpp_use_kl) {
      mpp_kl_bipartition_improvement(p, a, b);
    } else {
      mpp_bipartition_loop(p);
    }
    if (p->pins < best) {
      best = p->pins;
      result = 1;
    } else if (mpp_rand_count == draws) {
      break;
    }
  }
  mpp_pair_pins_after += p->pins;
  return result;
}

void mpp_bipartition_loop(mpp_partition* p) {
  int before = 0;
  do {
    before = p->pins;
    mpp_bipartition_pass(p);
    mpp_free_locked_cells(p);
    if (p->pins > before || p->pins < 0) mpp_internal(MPP_I_PINS_RAISED, kUnit, before, p->pins);
    mdp_AdvanceClock();
  } while (p->pins != before);
}

int mpp_bipartition_pass(mpp_partition* p) {
  ensure_move_log();
  ++mpp_passes_made;
  int best = p->pins, current = p->pins;
  int best_ratio = mpp_current_ratio(p);
  mpp_moves[0] = 0;
  while (p->locked_cut < best) {
    const int c = mpp_get_cell_to_move(p);
    if (c == -1) break;
    int from = 0, to = 0;
    if (mpp_cell[c]->flags & MPP_AF) {
      from = 0;
      to = 3;
    } else if (mpp_cell[c]->flags & MPP_BF) {
      from = 2;
      to = 1;
    } else {
      mpp_internal(MPP_I_NOT_FREE, kUnit, c);
      break;
    }
    current += mpp_move_cell(c, p, from, to);
    const int ratio = mpp_current_ratio(p);
    if ((current < best || (current == best && ratio < best_ratio)) && mpp_currently_balanced(p)) {
      best = current;
      best_ratio = ratio;
      mpp_moves[0] = 0;
    } else {
      log_move(c, from, to);
    }
  }
  for (int k = mpp_moves[0] - 1; k >= 0; --k) {
    const int* entry = move_entry(k);
    mpp_move_cell(entry[0], p, entry[2], entry[1]);
  }
  mpp_moves[0] = 0;
  if (p->pins != best) mpp_internal(MPP_I_UNDO, kUnit, p->pins, best);
  return p->pins;
}

void mpp_free_locked_cells(mpp_partition* p) {
  const struct {
    mpp_heap* heap;
    int from, to;
  } sides[] = {{p->al_heap, 1, 0}, {p->bl_heap, 3, 2}};
  for (const auto& s : sides) {
    for (int i = s.heap->count; i >= 1;) {
      const int cell = s.heap->element[i];
      if (!mpp_unit_fixed(mpp_cell[cell])) mpp_move_cell(cell, p, s.from, s.to);
      i = std::min(i - 1, s.heap->count);
    }
  }
}

int mpp_current_ratio(const mpp_partition* p) {
  const int la = mpp_chip_a_limit.usable_mcells, lb = mpp_chip_b_limit.usable_mcells;
  const int a = la != 0 ? 100 * p->a_mcells / la : 0;
  const int b = lb != 0 ? 100 * p->b_mcells / lb : 0;
  return std::abs(a - b);
}

int mpp_get_cell_to_move(mpp_partition* p) {
  int list_a[kCandidates], list_b[kCandidates];
  int count_a = 0, count_b = 0;
  bool room_b = side_has_room(p, 1), room_a = side_has_room(p, 0);
  if (room_b && p->af_heap->count > 0) list_a[count_a++] = p->af_heap->element[1];
  if (room_a && p->bf_heap->count > 0) list_b[count_b++] = p->bf_heap->element[1];
  if (count_a > 0 && count_b > 0) {
    const int c = mpp_cell_compare(list_a[0], list_b[0]);
    if (c > 0 && mpp_balanced(list_a[0], 1, p)) {
      count_b = 0;
      room_a = false;
    } else if (c < 0 && mpp_balanced(list_b[0], 0, p)) {
      count_a = 0;
      room_b = false;
    }
  }
  if (room_b && count_a > 0) extend_ties(list_a, &count_a, p->af_heap);
  if (room_a && count_b > 0) extend_ties(list_b, &count_b, p->bf_heap);
  drop_illegal(list_a, &count_a, 1, p);
  drop_illegal(list_b, &count_b, 0, p);
  if (count_a > 0 && count_b > 0) {
    const int c = mpp_cell_compare(list_a[0], list_b[0]);
    const bool from_a = c > 0 || (c == 0 && mpp_rand(2) == 0);
    return from_a ? draw_from(list_a, count_a) : draw_from(list_b, count_b);
  }
  if (count_a > 0) return draw_from(list_a, count_a);
  if (count_b > 0) return draw_from(list_b, count_b);
  return mpp_get_inferior_cell_to_move(p);
}

int mpp_get_inferior_cell_to_move(mpp_partition* p) {
  mpp_heap* a = side_has_room(p, 1) ? mpp_heap_copy_to_pop(p->af_heap) : nullptr;
  mpp_heap* b = side_has_room(p, 0) ? mpp_heap_copy_to_pop(p->bf_heap) : nullptr;
  int answer = -1;
  for (;;) {
    const int ca = a != nullptr ? mpp_heap_pop(a) : -1;
    if (ca != -1 && mpp_balanced(ca, 1, p)) {
      answer = ca;
      break;
    }
    const int cb = b != nullptr ? mpp_heap_pop(b) : -1;
    if (cb != -1 && mpp_balanced(cb, 0, p)) {
      answer = cb;
      break;
    }
    if (ca == -1 && cb == -1) break;
  }
  mpp_heap_free(&a);
  mpp_heap_free(&b);
  return answer != -1 ? answer : mpp_get_illegal_cell_to_move(p);
}

int mpp_get_illegal_cell_to_move(mpp_partition* p) {
  if (p->af_heap->count == 0) return p->bf_heap->count > 0 ? p->bf_heap->element[1] : -1;
  if (p->bf_heap->count == 0) return p->af_heap->element[1];
  const int a = p->af_heap->element[1], b = p->bf_heap->element[1];
  const int c = mpp_cell_compare(a, b);
  if (c > 0) return a;
  if (c < 0) return b;
  return mpp_rand(2) == 0 ? a : b;
}

int mpp_balanced(int cell, int to_b, mpp_partition* p) {
  const mpp_cell_t* c = mpp_cell[cell];
  const mpp_clique* q = c->clique;
  const int mcells = q != nullptr ? q->mcells : c->mcells;
  const int pterms = q != nullptr ? q->pterms : c->pterms;
  const mpp_capacity& l = to_b ? mpp_chip_b_limit : mpp_chip_a_limit;
  const int side_mcells = to_b ? p->b_mcells : p->a_mcells;
  const int side_pterms = to_b ? p->b_pterms : p->a_pterms;
  mpp_global_table* table = to_b ? p->b_globals : p->a_globals;
  if (side_mcells + mcells > l.usable_mcells || side_pterms + pterms > l.usable_pterms) return 0;
  if (table[0].recheck) {
    mpp_for_unit(mpp_cell[cell], cell, [&](int m) { mpp_add_global(m, table); });
    const int fits = mpp_check_globals(table, &l, nullptr, nullptr);
    mpp_for_unit(mpp_cell[cell], cell, [&](int m) { mpp_delete_global(m, table); });
    if (!fits) return 0;
  }
  const std::uint32_t needs = q != nullptr ? ((q->flags & MPP_CQ_RESTRICTED) ? q->needs : 0)
                                          : ((c->flags & MPP_RESTRICTED) ? c->needs : 0);
  return mpp_part_may_hold(l.restricted, needs) ? 1 : 0;
}

int mpp_currently_balanced(const mpp_partition* p) {
  const mpp_capacity& la = mpp_chip_a_limit;
  const mpp_capacity& lb = mpp_chip_b_limit;
  if (p->a_mcells > la.usable_mcells || p->b_mcells > lb.usable_mcells) return 0;
  if (p->a_pterms > la.usable_pterms || p->b_pterms > lb.usable_pterms) return 0;
  if (!mpp_check_globals(p->a_globals, &la, nullptr, nullptr) ||
      !mpp_check_globals(p->b_globals, &lb, nullptr, nullptr))
    return 0;
  if (!mpp_restricted_cells) return 1;
  if (!mpp_part_may_hold(la.restricted, mpp_heap_check_restricted(p->af_heap) | mpp_heap_check_restricted(p->al_heap)))
    return 0;
  if (!mpp_part_may_hold(lb.restricted, mpp_heap_check_restricted(p->bf_heap) | mpp_heap_check_restricted(p->bl_heap)))
    return 0;
  return 1;
}

void mpp_kl_bipartition_improvement(mpp_partition* p, int a, int b) {
  int before = 0;
  do {
    const mpp_capacity saved_a = mpp_chip_a_limit, saved_b = mpp_chip_b_limit;
    before = p->pins;
    mpp_set_net_info(p, a, b);
    mpp_bipartition_loop(p);
    mpp_kl_mark_locked(p);
    const int n = mpp_kl_calc_sub_part_size(p);
    if (n <= 0) continue;
    mpp_scoped_partition scoped1, scoped2, scoped_trial;
    mpp_partition &half1 = scoped1.p, &half2 = scoped2.p, &trial = scoped_trial.p;
    improve_half(&half1, n, p->af_heap, p->bf_heap, p->cl_heap);
    improve_half(&half2, n, p->bf_heap, p->af_heap, p->cl_heap);
    mpp_chip_a_limit = saved_a;
    mpp_chip_b_limit = saved_b;
    mpp_kl_make_new_partition(&trial, p, &half1, &half2);
    mpp_set_net_info(&trial, a, b);
    mpp_bipartition_loop(&trial);
    // A trial that cuts fewer pins is taken only within both chips' limits.
    if (trial.pins < p->pins && mpp_currently_balanced(&trial)) mpp_assign_partition(p, &trial);
  } while (p->pins < before);
}

mpp_partition* mpp_kl_mark_locked(mpp_partition* p) { return p; }

int mpp_move_log_blocks() {
  int blocks = 1;
  for (int k = 0; k < extra_capacity; ++k) blocks += extra_blocks[k] != nullptr;
  return blocks;
}

void mpp_free_move_log() {
  for (int k = 0; k < extra_capacity; ++k) mpp_free_func(&extra_blocks[k]);
  mpp_free_func(&extra_blocks);
  extra_capacity = 0;
  mpp_free_func(&mpp_moves);
  mpp_moves_capacity = 0;
}

int mpp_kl_calc_sub_part_size(const mpp_partition* p) {
  return std::min(p->af_heap->count, p->bf_heap->count) / 2;
}

void mpp_kl_set_free_part_half(mpp_partition* half, int n, const mpp_heap* source) {
  set_free_part_half(half, n, source);
}

void mpp_kl_make_new_partition(mpp_partition* trial, const mpp_partition* p, const mpp_partition* half1,
                               const mpp_partition* half2) {
  mpp_heap_merge(trial->af_heap, half1->af_heap, half2->bf_heap);
  mpp_heap_merge(trial->bf_heap, half1->bf_heap, half2->af_heap);
  copy_into(trial->cl_heap, p->cl_heap);
  // The fixed cells stay where they are: the trial keeps p's locked heaps.
  copy_into(trial->al_heap, p->al_heap);
  copy_into(trial->bl_heap, p->bl_heap);
}
