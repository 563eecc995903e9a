// The least the partitioner's loop does before it may stop, for the mpp
// benches' floors: one set-up and one pass on each pair of the chips in use.
#pragma once

#include "mpp/mpp_internal.h"

// Runs one pass on each pair of chips, each set up as the loop's round sets
// it up; the number of pairs.
inline int mpp_bench_pass_each_pair() {
  const int n = mpp_chips_used.count;
  int pairs = 0;
  mpp_scoped_partition scoped;
  for (int a = 1; a <= n; ++a) {
    for (int b = a + 1; b <= n; ++b) {
      mpp_set_next_partition(&scoped.p, a, b);
      mpp_chip_a_limit = mpp_chip_of(a)->cap;
      mpp_chip_b_limit = mpp_chip_of(b)->cap;
      mpp_bipartition_pass(&scoped.p);
      ++pairs;
    }
  }
  return pairs;
}
