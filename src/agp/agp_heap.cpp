// Gain heaps: the free members of each side ordered by gain vector (best at
// position 1, strictly-better sifting so that ties stay where they are),
// and plain lists for the locked members.  Each heap has a number 0..7; a
// cell keeps its position in heap h in heap_index[h].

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

agp_heap_journal journal_store[AGP_NUM_HEAPS];  // kept, so that their room is reused

bool better(const agp_cell* a, const agp_cell* b) {
  for (int k = 0; k < agp_max_gain; ++k)
    if (a->gain[k] != b->gain[k]) return a->gain[k] > b->gain[k];
  return false;
}

void write(agp_heap* h, int pos, agp_cell* cell) { h->elems[pos] = cell; }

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
// heap comes back exactly as it was.  Only its own pops write the heap while
// it is open, and they leave the cells' positions alone: the journal puts
// every cell back where it was, and nothing reads a position meanwhile.

agp_heap_journal* agp_heap_journal_start(agp_heap* heap) {
  agp_heap_journal* j = &journal_store[heap->number];
  j->heap = heap;
  j->count = heap->count;
  j->saved.clear();
  return j;
}

// agp_heap_pop through the journal, its writes noted in line: the same
// arrangement, with the old cell of every position it overwrites saved (a
// heap of one cell ends empty the same way).  An empty or unordered heap
// gives no cell and is not written.
agp_cell* agp_heap_journal_pop(agp_heap_journal* j) {
  agp_heap* h = j->heap;
  if (!h->ordered || h->count == 0) return agp_heap_pop(h);
  agp_cell** elems = h->elems;
  auto& saved = j->saved;
  agp_cell* top = elems[1];
  const int last = h->count;
  agp_cell* cell = elems[last];
  saved.emplace_back(1, top);
  elems[1] = cell;
  saved.emplace_back(last, cell);
  elems[last] = nullptr;
  const int count = h->count = last - 1;
  int pos = 1;
  while (2 * pos <= count) {
    int child = 2 * pos;
    if (child + 1 <= count && better(elems[child + 1], elems[child])) child += 1;
    if (!better(elems[child], cell)) break;
    saved.emplace_back(pos, elems[pos]);
    elems[pos] = elems[child];
    pos = child;
  }
  if (pos != 1) {
    saved.emplace_back(pos, elems[pos]);
    elems[pos] = cell;
  }
  if (count > 0 && better(elems[1], top)) agp_internal(AGP_I_HEAP_ORDER, "agpheap", h->number);
  return top;
}

void agp_heap_journal_restore(agp_heap_journal* j) {
  agp_heap* h = j->heap;
  for (auto it = j->saved.rbegin(); it != j->saved.rend(); ++it) h->elems[it->first] = it->second;
  h->count = j->count;
  j->saved.clear();
  j->heap = nullptr;
}
