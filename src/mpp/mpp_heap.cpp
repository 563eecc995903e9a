// Gain heaps of the pairwise improvement: binary max-heaps of cells ordered
// by their gain vectors, and unordered lists of cells, in at most 25 slots.
// Every cell records its position in every slot's heap, so membership,
// deletion and re-sorting one cell need no search.  The layout decides
// which of two equal cells comes first, and with it which cells a pass
// collects as ties (mpp_heap_top_next): equal vectors never swap.

#include <algorithm>
#include <cstring>

#include "genlib/ge_debug.h"
#include "mpp/mpp_internal.h"

mpp_heap* mpp_heaps_used[MPP_HEAPS] = {};

namespace {

constexpr const char* kUnit = "mppheap";

int& position(int cell, const mpp_heap* heap) { return mpp_cell[cell]->heap_pos[heap->slot]; }

void place_keyed(mpp_heap* heap, int at, int cell, const std::int16_t* key) {
  heap->element[at] = cell;
  heap->key[at] = key;
  position(cell, heap) = at;
}

void place(mpp_heap* heap, int at, int cell) { place_keyed(heap, at, cell, mpp_cell[cell]->gain); }

void swap_elements(mpp_heap* heap, int a, int b) {
  const int ca = heap->element[a], cb = heap->element[b];
  const std::int16_t *ka = heap->key[a], *kb = heap->key[b];
  place_keyed(heap, a, cb, kb);
  place_keyed(heap, b, ca, ka);
}

const std::int16_t* gain_of(int cell) { return mpp_cell[cell]->gain; }

int compare_vectors(const std::int16_t* ga, const std::int16_t* gb) { return mpp_gain_compare(ga, gb); }

// The sifts hold the moving cell aside and shift the others through the
// hole it leaves, placing it once where it stops: the same layout as
// swapping it step by step, with one write per level instead of two.
int sift_up(mpp_heap* heap, int p) {
  const int cell = heap->element[p];
  const std::int16_t* g = heap->key[p];
  while (p != 1) {
    const std::int16_t* gp = heap->key[p / 2];
    if (compare_vectors(g, gp) <= 0) break;
    place_keyed(heap, p, heap->element[p / 2], gp);
    p /= 2;
  }
  place_keyed(heap, p, cell, g);
  return p;
}

void sift_down(mpp_heap* heap, int p) {
  const int n = heap->count;
  if (p > n / 2) return;
  const int cell = heap->element[p];
  const std::int16_t* g = heap->key[p];
  while (p <= n / 2) {
    int child = 2 * p;
    const std::int16_t* gc = heap->key[child];
    if (n >= child + 1) {
      const std::int16_t* gr = heap->key[child + 1];
      if (compare_vectors(gr, gc) > 0) {
        ++child;
        gc = gr;
      }
    }
    if (compare_vectors(gc, g) <= 0) break;
    place_keyed(heap, p, heap->element[child], gc);
    p = child;
  }
  place_keyed(heap, p, cell, g);
}

bool ordered(const mpp_heap* heap) {
  if (heap->ordered) return true;
  mpp_internal(MPP_I_HEAP_UNORDERED, kUnit);
  return false;
}

bool holds(const mpp_heap* heap, int cell) {
  const int p = position(cell, heap);
  return p >= 1 && p <= heap->count && heap->element[p] == cell;
}

// Copies the elements of `from` into `to` (whose capacity suffices) and
// rewrites the cells' positions for `to`'s slot.
void copy_elements(mpp_heap* to, const mpp_heap* from) {
  to->count = from->count;
  for (int k = 1; k <= from->count; ++k) place(to, k, from->element[k]);
}

}  // namespace

int mpp_cell_compare(int a, int b) { return compare_vectors(gain_of(a), gain_of(b)); }

mpp_heap* mpp_heap_new(int capacity, int is_ordered) {
  int slot = 0;
  while (slot < MPP_HEAPS && mpp_heaps_used[slot] != nullptr) ++slot;
  if (slot == MPP_HEAPS) {
    mpp_internal(MPP_I_HEAP_SLOTS, kUnit);
    return nullptr;
  }
  // The header, the keys, then the elements: one block.
  const long bytes = static_cast<long>(sizeof(mpp_heap)) +
                     static_cast<long>(capacity + 1) * static_cast<long>(sizeof(const std::int16_t*) + sizeof(int));
  auto* heap = static_cast<mpp_heap*>(mpp_calloc(1, bytes));
  if (heap == nullptr) return nullptr;
  heap->ordered = is_ordered;
  heap->slot = slot;
  heap->capacity = capacity;
  heap->key = reinterpret_cast<const std::int16_t**>(heap + 1);
  heap->element = reinterpret_cast<int*>(heap->key + capacity + 1);
  mpp_heaps_used[slot] = heap;
  return heap;
}

void mpp_heap_free(mpp_heap** heap) {
  if (heap == nullptr || *heap == nullptr) return;
  if (mpp_heaps_used[(*heap)->slot] == *heap) mpp_heaps_used[(*heap)->slot] = nullptr;
  mpp_free_func(heap);
}

void mpp_heap_free_all() {
  for (mpp_heap*& heap : mpp_heaps_used) {
    mpp_heap* h = heap;
    heap = nullptr;
    mpp_free_func(&h);
  }
}

void mpp_heap_reset(mpp_heap* heap) { heap->count = 0; }

void mpp_heap_insert(mpp_heap* heap, int cell) {
  if (heap->capacity < heap->count + 1) {
    mpp_internal(MPP_I_HEAP_FULL, kUnit, heap->capacity);
    return;
  }
  if (holds(heap, cell)) {
    mpp_internal(MPP_I_HEAP_TWICE, kUnit, cell);
    return;
  }
  place(heap, ++heap->count, cell);
  if (heap->ordered) sift_up(heap, heap->count);
}

void mpp_heap_delete(mpp_heap* heap, int cell) {
  const int p = position(cell, heap);
  if (p < 1 || p > heap->count || heap->element[p] != cell) {
    mpp_internal(MPP_I_HEAP_DELETE, kUnit, cell);
    return;
  }
  swap_elements(heap, p, heap->count);
  --heap->count;
  if (heap->ordered && p <= heap->count) mpp_heap_reheapify(heap, heap->element[p]);
}

void mpp_heap_reheapify(mpp_heap* heap, int cell) {
  if (!ordered(heap)) return;
  sift_down(heap, sift_up(heap, position(cell, heap)));
}

void mpp_heap_rekey(mpp_heap* heap, int cell, int change) {
  if (!ordered(heap)) return;
  // A cell whose vector rose cannot fall below its children, and one whose
  // vector fell cannot rise above its parent: one sift suffices, and none
  // when the vector is unchanged.
  if (change > 0) {
    sift_up(heap, position(cell, heap));
  } else if (change < 0) {
    sift_down(heap, position(cell, heap));
  }
}

void mpp_heap_reheapify_all(mpp_heap* heap) {
  if (!ordered(heap)) return;
  const int n = heap->count;
  heap->count = 0;
  for (int k = 1; k <= n; ++k) {
    ++heap->count;
    position(heap->element[k], heap) = k;
    sift_up(heap, k);
  }
}

int mpp_heap_pop(mpp_heap* heap) {
  if (!ordered(heap) || heap->count == 0) return -1;
  const int top = heap->element[1];
  swap_elements(heap, 1, heap->count);
  --heap->count;
  if (heap->count > 0) {
    sift_down(heap, 1);
    if (mpp_cell_compare(top, heap->element[1]) < 0) mpp_internal(MPP_I_HEAP_ORDER, kUnit);
  }
  return top;
}

int mpp_heap_top_next(mpp_heap* heap, int cell) {
  if (!ordered(heap) || heap->count == 0) return -1;
  if (cell == -1) return heap->element[1];
  const int p = position(cell, heap);
  const int last = std::min(2 * p + 1, heap->count);
  for (int k = p + 1; k <= last; ++k)
    if (mpp_cell_compare(heap->element[k], cell) == 0) return heap->element[k];
  return -1;
}

void mpp_heap_merge(mpp_heap* dst, const mpp_heap* h1, const mpp_heap* h2) {
  if (dst->capacity < h1->count + h2->count) {
    mpp_internal(MPP_I_HEAP_MERGE, kUnit);
    return;
  }
  const mpp_heap* copied = h1->count < h2->count ? h1 : h2;
  const mpp_heap* inserted = copied == h1 ? h2 : h1;
  copy_elements(dst, copied);
  for (int k = 1; k <= inserted->count; ++k) mpp_heap_insert(dst, inserted->element[k]);
}

mpp_heap* mpp_heap_copy(const mpp_heap* heap) {
  mpp_heap* copy = mpp_heap_new(heap->capacity, heap->ordered);
  if (copy != nullptr) copy_elements(copy, heap);
  return copy;
}

mpp_heap* mpp_heap_copy_to_pop(const mpp_heap* heap) {
  mpp_heap* copy = mpp_heap_new(heap->count, heap->ordered);
  if (copy != nullptr) copy_elements(copy, heap);
  return copy;
}

int mpp_heap_member(const mpp_heap* heap, int cell) { return holds(heap, cell) ? 1 : 0; }

std::uint32_t mpp_heap_check_restricted(const mpp_heap* heap) {
  std::uint32_t needs = 0;
  for (int k = 1; k <= heap->count; ++k) {
    const mpp_cell_t* m = mpp_cell[heap->element[k]];
    if (m->flags & MPP_RESTRICTED) needs |= m->needs;
  }
  return needs;
}

void mpp_dump_heap(const mpp_heap* heap) {
  if (!ge_debug_open()) return;
  mpp_heap* copy = mpp_heap_copy(heap);
  if (copy != nullptr) {
    if (copy->ordered) {
      for (int cell = mpp_heap_pop(copy); cell != -1; cell = mpp_heap_pop(copy)) {
        std::string vector;
        for (int k = 0; k < mpp_max_gain; ++k) vector += std::to_string(mpp_cell[cell]->gain[k]) + " ";
        ge_debug_output("cell %d: %s\n", cell, vector.c_str());
      }
    }
    ge_debug_output("\n\n");
    mpp_heap_free(&copy);
  }
  ge_debug_close();
}
