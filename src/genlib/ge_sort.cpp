// Iterative quicksort with median-of-three pivots and a final insertion pass.
#include "genlib/ge_sort.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "genlib/ge_module.h"
#include "genlib/ge_string.h"

namespace {

constexpr msg_id GE_SORT_BAD_ORDER = 0x492A0031;    // an index ran out of its segment
constexpr msg_id GE_SORT_STACK_FULL = 0x492A0032;   // more than 31 pending segments
constexpr msg_id GE_SORT_NO_COMPARE = 0x492A0040;   // null comparison function
constexpr msg_id GE_SORT_NO_TEMP = 0x492A0041;      // no temporary element
constexpr int STACK_SIZE = 31;
constexpr long SHORT_SEGMENT = 9;  // hi - lo of a segment left to the insertion pass

// Elements of size bytes at base; compare gets what the routine's contract says.
struct Elements {
  unsigned char* base;
  std::size_t size;
  bool pointer_values;  // ge_sort: compare the pointers stored, not their addresses
  ge_compare_func compare;
  unsigned char* temp;  // two elements: the pivot and a swap buffer
  const char* name;

  unsigned char* at(long i) const { return base + static_cast<std::size_t>(i) * size; }
  const void* arg(const unsigned char* e) const {
    return pointer_values ? *reinterpret_cast<void* const*>(e) : static_cast<const void*>(e);
  }
  int cmp(const unsigned char* a, const unsigned char* b) const { return compare(arg(a), arg(b)); }
  int cmp(long i, long j) const { return cmp(at(i), at(j)); }
  void swap(long i, long j) const {
    if (i == j) return;
    unsigned char* t = temp + size;
    std::memcpy(t, at(i), size);
    std::memcpy(at(i), at(j), size);
    std::memcpy(at(j), t, size);
  }
};

struct Segment {
  long lo, hi;
};

// Orders lo, mid and hi; the pivot is copied from mid.
void median_of_three(const Elements& e, long lo, long mid, long hi) {
  if (e.cmp(lo, hi) > 0) e.swap(lo, hi);
  if (e.cmp(lo, mid) > 0) e.swap(lo, mid);
  else if (e.cmp(mid, hi) > 0) e.swap(mid, hi);
  std::memcpy(e.temp, e.at(mid), e.size);
}

// Partitions lo..hi around the pivot; false when an index ran out of the
// segment (the comparison is no consistent order).
bool partition(const Elements& e, long lo, long hi, long* i_out, long* j_out) {
  const unsigned char* pivot = e.temp;
  long i = lo;
  long j = hi;
  for (;;) {
    do {
      if (++i > hi) return false;
    } while (e.cmp(e.at(i), pivot) < 0);
    do {
      if (--j < lo) return false;
    } while (e.cmp(pivot, e.at(j)) < 0);
    if (i > j) break;
    e.swap(i, j);
  }
  *i_out = i;
  *j_out = j;
  return true;
}

// The insertion pass over the whole array.
void insertion_pass(const Elements& e, long count) {
  unsigned char* t = e.temp + e.size;
  for (long k = 1; k < count; ++k) {
    std::memcpy(t, e.at(k), e.size);
    long m = k;
    while (m > 0 && e.cmp(t, e.at(m - 1)) < 0) --m;
    if (m == k) continue;
    std::memmove(e.at(m + 1), e.at(m), static_cast<std::size_t>(k - m) * e.size);
    std::memcpy(e.at(m), t, e.size);
  }
}

void quicksort(const Elements& e, long count) {
  Segment stack[STACK_SIZE];
  int pending = 0;
  Segment s{0, count - 1};
  for (;;) {
    if (s.hi - s.lo <= SHORT_SEGMENT) {
      if (pending == 0) break;
      s = stack[--pending];
      continue;
    }
    long mid = s.lo + (s.hi - s.lo) / 2;
    median_of_three(e, s.lo, mid, s.hi);
    long i = 0, j = 0;
    if (!partition(e, s.lo, s.hi, &i, &j)) {
      ge_internal_error(GE_SORT_BAD_ORDER, e.name);
      return;
    }
    if (pending == STACK_SIZE) {
      ge_internal_error(GE_SORT_STACK_FULL, e.name);
      return;
    }
    if (i > mid) {
      stack[pending++] = {s.lo, j};
      s = {i, s.hi};
    } else {
      stack[pending++] = {i, s.hi};
      s = {s.lo, j};
    }
  }
  insertion_pass(e, count);
}

void sort_elements(void* base, long count, std::size_t size, bool pointer_values, ge_compare_func compare,
                   const char* name) {
  if (compare == nullptr) {
    ge_internal_error(GE_SORT_NO_COMPARE, name);
    return;
  }
  if (count <= 1 || size == 0) return;
  // A comparison may end the compile (a stop jumps back to its catch point),
  // so the buffer is released on that path too.
  const std::unique_ptr<unsigned char, void (*)(void*)> temp(static_cast<unsigned char*>(std::malloc(2 * size)), std::free);
  if (temp == nullptr) {
    ge_internal_error(GE_SORT_NO_TEMP, name);
    return;
  }
  quicksort(Elements{static_cast<unsigned char*>(base), size, pointer_values, compare, temp.get(), name}, count);
}

int lexcmp_adapter(const void* a, const void* b) {
  return ge_lexcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

}  // namespace

void ge_sort(void** array, int count, ge_compare_func compare) {
  sort_elements(array, count, sizeof(void*), true, compare, "ge_sort()");
}

void ge_lexsort(char** names, int count) { ge_sort(reinterpret_cast<void**>(names), count, lexcmp_adapter); }

void ge_qsort(void* base, unsigned count, unsigned size, ge_compare_func compare) {
  sort_elements(base, static_cast<long>(count), size, false, compare, "ge_qsort()");
}
