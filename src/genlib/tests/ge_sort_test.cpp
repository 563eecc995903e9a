// The sort routines: ascending order for every size and initial order, and
// a comparison that is no order stopped without leaving the array.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_recorder.h"
#include "genlib/ge_sort.h"

namespace {

int compare_int_values(const void* a, const void* b) {
  int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? -1 : x > y;
}

struct Record {
  int key;
  char pad[13];
};
int compare_records(const void* a, const void* b) {
  return compare_int_values(&static_cast<const Record*>(a)->key, &static_cast<const Record*>(b)->key);
}
int always_less(const void*, const void*) { return -1; }

std::vector<int> keys(int n, const std::string& order) {
  std::vector<int> v(static_cast<std::size_t>(n));
  std::mt19937 rng(static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    if (order == "sorted") v[i] = i;
    else if (order == "reversed") v[i] = n - i;
    else if (order == "equal") v[i] = 7;
    else if (order == "few") v[i] = static_cast<int>(rng() % 5);
    else v[i] = static_cast<int>(rng() % 100000);
  }
  return v;
}

TEST(GeSort, BothRoutinesSortEverySizeAndOrder) {
  for (int n : {0, 1, 2, 10, 11, 12, 100, 1000, 20000}) {
    for (const char* order : {"sorted", "reversed", "equal", "few", "random"}) {
      std::vector<int> v = keys(n, order);
      std::vector<int> want = v;
      std::sort(want.begin(), want.end());
      // ge_sort: an array of pointers to the values
      std::vector<void*> ptrs;
      for (int& x : v) ptrs.push_back(&x);
      ge_sort(ptrs.data(), n, compare_int_values);
      std::vector<int> got;
      for (void* p : ptrs) got.push_back(*static_cast<int*>(p));
      EXPECT_EQ(got, want) << "ge_sort " << n << " " << order;
      // ge_qsort: the records themselves
      std::vector<Record> recs;
      for (int x : v) recs.push_back(Record{x, {}});
      ge_qsort(recs.data(), static_cast<unsigned>(n), sizeof(Record), compare_records);
      got.clear();
      for (const Record& r : recs) got.push_back(r.key);
      EXPECT_EQ(got, want) << "ge_qsort " << n << " " << order;
    }
  }
}

TEST(GeSort, LexsortUsesNameOrder) {
  std::vector<std::string> names{"a10", "a9", "B", "a", "x_2", "x1"};
  std::vector<char*> p;
  for (std::string& s : names) p.push_back(s.data());
  ge_lexsort(p.data(), static_cast<int>(p.size()));
  std::vector<std::string> got(p.begin(), p.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a", "a9", "a10", "B", "x1", "x_2"}));
}

TEST(GeSort, ABrokenComparisonIsReportedAndStaysInsideTheArray) {
  BoxRecorder boxes;
  for (int n : {5, 11, 200}) {
    BoxRecorder::texts().clear();
    // Exactly sized allocations: the sanitizer sees any access outside.
    std::vector<int> v = keys(n, "random");
    std::vector<void*> ptrs;
    for (int& x : v) ptrs.push_back(&x);
    ge_sort(ptrs.data(), n, always_less);
    std::vector<Record> recs(static_cast<std::size_t>(n));
    ge_qsort(recs.data(), static_cast<unsigned>(n), sizeof(Record), always_less);
    // Short arrays only see the insertion pass; longer ones the partition,
    // whose index runs out of its segment.
    EXPECT_EQ(BoxRecorder::texts().size(), n > 10 ? 2u : 0u) << n;
  }
  BoxRecorder::texts().clear();
  std::vector<void*> two{nullptr, nullptr};
  ge_sort(two.data(), 2, nullptr);
  EXPECT_EQ(BoxRecorder::texts().size(), 1u);
}

}  // namespace
