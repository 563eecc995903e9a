// Gain heaps: the free members of each side ordered by gain vector (best at
// position 1, strictly-better sifting so that ties stay where they are),
// and plain lists for the locked members.  Each heap has a number 0..7; a
// cell keeps its position in heap h in heap_index[h].

#include <algorithm>
#include <vector>

#include <string>

#include "agp/agp_internal.h"
#include "genlib/ge_debug.h"

struct agp_heap_journal {
  agp_heap* heap;
  int count;
  std::vector<std::pair<int, agp_cell*>> saved;  // positions overwritten, in order
};

namespace {

agp_heap_journal* journals[AGP_NUM_HEAPS] = {};

bool better(const agp_cell* a, const agp_cell* b) {
  for (int k = 0; k < agp_max_gain; ++k)
    if (a->gain[k] != b->gain[k]) return a->gain[k] > b->gain[k];
  return false;
}

void write(agp_heap* h, int pos, agp_cell* cell) {
  if (agp_heap_journal* j = journals[h->number]; j != nullptr && j->heap == h) j->saved.emplace_back(pos, h->elems[pos]);
  h->elems[pos] = cell;
}

void place(agp_heap* h, int pos, agp_cell* cell) {
  write(h, pos, cell);
  cell->heap_index[h->number] = pos;
}

// The sifts move the cells they pass over into the hole and place the
// sifted cell once at its end: the same arrangement and positions as
// swapping it step by step, with half the writes.
int sift_up(agp_heap* h, int pos) {
  agp_cell* cell = h->elems[pos];
  const int start = pos;
  while (pos > 1 && better(cell, h->elems[pos / 2])) {
    place(h, pos, h->elems[pos / 2]);
    pos /= 2;
  }
  if (pos != start) place(h, pos, cell);
  return pos;
}

void sift_down(agp_heap* h, int pos) {
  agp_cell* cell = h->elems[pos];
  const int start = pos;
  const int count = h->count;
  while (2 * pos <= count) {
    int child = 2 * pos;
    if (child + 1 <= count && better(h->elems[child + 1], h->elems[child])) child += 1;
    if (!better(h->elems[child], cell)) break;
    place(h, pos, h->elems[child]);
    pos = child;
  }
  if (pos != start) place(h, pos, cell);
}

bool check_ordered(const agp_heap* h) {
  if (h->ordered) return true;
  agp_internal(AGP_I_UNORDERED_HEAP, "agpheap", h->number);
  return false;
}

}  // namespace

int agp_cell_cmp(const agp_cell* a, const agp_cell* b) {
  for (int k = 0; k < agp_max_gain; ++k) {
    if (a->gain[k] > b->gain[k]) return 1;
    if (a->gain[k] < b->gain[k]) return -1;
  }
  return 0;
}

agp_heap* agp_heap_new(int capacity, int ordered) {
  int number = 0;
  while (number < AGP_NUM_HEAPS && agp_heaps_used[number] != nullptr) ++number;
  if (number == AGP_NUM_HEAPS) {
    agp_internal(AGP_I_NO_HEAP_NUMBER, "agpheap");
    return nullptr;
  }
  agp_heap* h = agp_new_array<agp_heap>(1);
  h->ordered = ordered;
  h->number = number;
  h->capacity = capacity < 0 ? 0 : capacity;
  h->elems = agp_new_array<agp_cell*>(h->capacity + 4);
  agp_heaps_used[number] = h;
  return h;
}

void agp_heap_free(agp_heap** heap) {
  if (*heap == nullptr) return;
  if (agp_heaps_used[(*heap)->number] == *heap) agp_heaps_used[(*heap)->number] = nullptr;
  agp_free(&(*heap)->elems);
  agp_free(heap);
}

bool agp_heap_holds(const agp_heap* h, const agp_cell* cell) {
  const int pos = cell->heap_index[h->number];
  return pos >= 1 && pos <= h->count && h->elems[pos] == cell;
}

void agp_heap_insert(agp_heap* h, agp_cell* cell) {
  if (h == nullptr) return;
  if (h->count >= h->capacity) {
    agp_internal(AGP_I_HEAP_FULL, "agpheap", h->number);
    return;
  }
  if (agp_heap_holds(h, cell)) {
    agp_internal(AGP_I_ALREADY_IN_HEAP, "agpheap", cell->id, h->number);
    return;
  }
  h->count += 1;
  place(h, h->count, cell);
  if (h->ordered) sift_up(h, h->count);
}

void agp_heap_delete(agp_heap* h, agp_cell* cell) {
  if (h == nullptr) return;
  if (!agp_heap_holds(h, cell)) {
    agp_internal(AGP_I_HEAP_POSITION, "agpheap", cell->id, h->number);
    return;
  }
  const int pos = cell->heap_index[h->number];
  cell->heap_index[h->number] = 0;
  if (pos == h->count) {
    write(h, h->count--, nullptr);
    return;
  }
  place(h, pos, h->elems[h->count]);
  write(h, h->count--, nullptr);
  if (h->ordered) agp_heap_reheapify(h, h->elems[pos]);
}

int agp_heap_max_child(agp_heap* h, int i) {
  const int left = 2 * i;
  if (left > h->count) {
    agp_internal(AGP_I_CHILD_PAST_END, "agpheap", left, h->number);
    return 0;
  }
  if (left + 1 <= h->count && better(h->elems[left + 1], h->elems[left])) return left + 1;
  return left;
}

void agp_heap_reheapify(agp_heap* h, agp_cell* cell) {
  if (h == nullptr || !check_ordered(h)) return;
  if (!agp_heap_holds(h, cell)) {
    agp_internal(AGP_I_HEAP_POSITION, "agpheap", cell->id, h->number);
    return;
  }
  sift_down(h, sift_up(h, cell->heap_index[h->number]));
}

void agp_heap_reheapify_all(agp_heap* h) {
  if (h == nullptr || !check_ordered(h)) return;
  const int n = h->count;
  h->count = 0;
  for (int i = 1; i <= n; ++i) {
    h->count = i;
    place(h, i, h->elems[i]);
    sift_up(h, i);
  }
}

agp_cell* agp_heap_pop(agp_heap* h) {
  if (h == nullptr || !check_ordered(h) || h->count == 0) return nullptr;
  agp_cell* top = h->elems[1];
  top->heap_index[h->number] = 0;
  if (h->count > 1) place(h, 1, h->elems[h->count]);
  write(h, h->count--, nullptr);
  if (h->count > 1) sift_down(h, 1);
  if (h->count > 0 && better(h->elems[1], top)) agp_internal(AGP_I_HEAP_ORDER, "agpheap", h->number);
  return top;
}

agp_cell* agp_heap_top_next(agp_heap* h, agp_cell* cell) {
  if (h == nullptr || !check_ordered(h)) return nullptr;
  if (cell == nullptr) return h->count > 0 ? h->elems[1] : nullptr;
  const int p = cell->heap_index[h->number];
  if (p < 1 || p > h->count) return nullptr;
  const int last = 2 * p + 1 < h->count ? 2 * p + 1 : h->count;
  for (int i = p + 1; i <= last; ++i)
    if (agp_cell_cmp(h->elems[i], cell) == 0) return h->elems[i];
  return nullptr;
}

agp_heap* agp_heap_copy(const agp_heap* h) {
  agp_heap* copy = agp_heap_new(h->capacity, h->ordered);
  if (copy == nullptr) return nullptr;
  copy->count = h->count;
  for (int i = 1; i <= h->count; ++i) place(copy, i, h->elems[i]);
  return copy;
}

void agp_heap_reset(agp_heap* h) {
  if (h != nullptr) h->count = 0;
}

void agp_heap_merge(agp_heap* target, const agp_heap* a, const agp_heap* b) {
  if (target->capacity < a->count + b->count) {
    agp_internal(AGP_I_MERGE_TOO_SMALL, "agpheap", target->number);
    return;
  }
  const agp_heap* larger = a->count >= b->count ? a : b;
  const agp_heap* other = larger == a ? b : a;
  target->count = larger->count;
  for (int i = 1; i <= larger->count; ++i) place(target, i, larger->elems[i]);
  for (int i = 1; i <= other->count; ++i) agp_heap_insert(target, other->elems[i]);
}

void agp_dump_heap(const agp_heap* h) {
  if (h == nullptr || !h->ordered) return;
  ge_debug_open();
  agp_heap* copy = agp_heap_copy(h);
  while (agp_cell* cell = agp_heap_pop(copy)) {
    std::string gains;
    for (int k = 0; k < agp_max_gain; ++k) gains += std::to_string(cell->gain[k]) + " ";
    ge_debug_output("cell %d: %s\n", cell->id, gains.c_str());
  }
  ge_debug_output("\n\n");
  agp_heap_free(&copy);
  ge_debug_close();
}

// --- Pops that can be taken back ------------------------------------------------------------
// Walking a free heap in pop order normally pops a copy of it.  A journal
// pops the heap itself and notes every position it overwrites, so that the
// heap, its cells' positions included, comes back exactly as it was.

agp_heap_journal* agp_heap_journal_start(agp_heap* heap) {
  auto* j = new agp_heap_journal;
  j->heap = heap;
  j->count = heap->count;
  journals[heap->number] = j;
  return j;
}

agp_cell* agp_heap_journal_pop(agp_heap_journal* j) { return agp_heap_pop(j->heap); }

void agp_heap_journal_restore(agp_heap_journal* j) {
  agp_heap* h = j->heap;
  journals[h->number] = nullptr;
  for (auto it = j->saved.rbegin(); it != j->saved.rend(); ++it) h->elems[it->first] = it->second;
  h->count = j->count;
  for (const auto& entry : j->saved)
    if (agp_cell* cell = h->elems[entry.first]; cell != nullptr) cell->heap_index[h->number] = entry.first;
  delete j;
}

// --- Pop order without popping ---------------------------------------------------------------

namespace {

// Whether heap position i comes before j in preorder.
bool preorder_before(int i, int j) {
  const unsigned long long a = static_cast<unsigned long long>(i), b = static_cast<unsigned long long>(j);
  const unsigned long long pa = a << __builtin_clzll(a), pb = b << __builtin_clzll(b);  // paths, left-aligned
  return pa != pb ? pa < pb : i < j;  // an ancestor on the left edge comes first
}

// Whether the cell at position i comes before the one at j in pop order.
bool pops_before(const agp_heap* h, int i, int j) {
  if (better(h->elems[i], h->elems[j])) return true;
  if (better(h->elems[j], h->elems[i])) return false;
  return preorder_before(i, j);
}

}  // namespace

agp_cell* agp_heap_first_accepted(const agp_heap* h, bool (*accept)(const agp_cell*, void*), void* context,
                                  int known, int* rank, std::vector<int>* ahead) {
  static std::vector<int> stack, own;
  std::vector<int>& seen = ahead != nullptr ? *ahead : own;
  stack.clear();
  seen.clear();
  *rank = 0;
  if (h == nullptr || !h->ordered || h->count == 0) return nullptr;
  int best = known >= 1 && known <= h->count ? known : 0;
  stack.push_back(1);
  while (!stack.empty()) {
    const int pos = stack.back();
    stack.pop_back();
    // The cells below one that pops after the best come later still.
    if (best != 0 && !pops_before(h, pos, best)) continue;
    seen.push_back(pos);
    if (accept(h->elems[pos], context)) {
      best = pos;
      continue;
    }
    if (2 * pos + 1 <= h->count) stack.push_back(2 * pos + 1);
    if (2 * pos <= h->count) stack.push_back(2 * pos);
  }
  if (best == 0) return nullptr;
  // Every cell before it in pop order was seen (and not taken).
  std::size_t before = 0;
  for (int pos : seen)
    if (pos != best && pops_before(h, pos, best)) seen[before++] = pos;
  seen.resize(before);
  *rank = static_cast<int>(before) + 1;
  return h->elems[best];
}

agp_cell* agp_heap_nth_ahead(const agp_heap* h, std::vector<int>& ahead, int n) {
  if (n < 1 || n > static_cast<int>(ahead.size())) return nullptr;
  const auto nth = ahead.begin() + (n - 1);
  std::nth_element(ahead.begin(), nth, ahead.end(), [h](int i, int j) { return pops_before(h, i, j); });
  return h->elems[*nth];
}

int agp_heap_tail_below(const agp_heap* h, const agp_cell* cell, int n) {
  int below = 0;
  while (below < n && below < h->count - 1 && better(cell, h->elems[h->count - below])) below += 1;
  return below;
}
