// Bin fitting of a macrocell position: whether the free runs of a LAB's
// macrocell positions (bins) leave room for each of its other expander
// chains (groups), each of which must fit whole into one bin.  Slot 0 of
// both arrays holds the total; lengths count slot 0.

#include <cstring>

#include "mux/mux_internal.h"

namespace {

constexpr int kSlots = MUX_MAX_MCELLS_PER_LAB + 1;

void sort_desc(int* a, int n) {
  if (n > 1) mux_qsort(a, n, sizeof(int), mux_bin_cmp);
}

// Keeps slot 0, moves the non-zero entries forward; returns the new length.
int compact(int* a, int n) {
  int k = 1;
  for (int i = 1; i < n; ++i)
    if (a[i] != 0) a[k++] = a[i];
  for (int i = k; i < n; ++i) a[i] = 0;
  return k;
}

}  // namespace

int mux_bin_cmp(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? 1 : (x > y ? -1 : 0);
}

int mux_remove_small_bins(int* bins, int n, int min) {
  for (int i = n - 1; i >= 1 && bins[i] < min; --i) {
    bins[0] -= bins[i];
    bins[i] = 0;
    --n;
  }
  return n;
}

void mux_remove_exact_fits(int* bins, int* groups, int* nb, int* ng) {
  int g = 1, b = 1;
  bool removed = false, done = false;
  while (g != *ng && b != *nb && !done) {
    if (groups[g] == bins[b]) {
      groups[0] -= groups[g];
      bins[0] -= bins[b];
      groups[g] = bins[b] = 0;
      removed = true;
      done = groups[0] == 0 || bins[0] == 0;
      ++g;
      ++b;
    } else if (groups[g] > bins[b]) {
      ++g;
    } else {
      ++b;
    }
  }
  if (removed) {
    *ng = compact(groups, *ng);
    *nb = compact(bins, *nb);
  }
}

void mux_place_groups_loc(int* bins, int* groups, int* nb, int* ng, int i) {
  (void)nb;
  if (groups[1] < bins[i]) {
    bins[i] -= groups[1];
    bins[0] -= groups[1];
    groups[0] -= groups[1];
    groups[1] = 0;
  }
  --*ng;
  if (*ng > 1) {
    for (int k = 1; k < *ng; ++k) groups[k] = groups[k + 1];
    groups[*ng] = 0;
  }
}

int mux_fit_try(int* bins, int* groups, int nb, int ng) {
  nb = mux_remove_small_bins(bins, nb, groups[ng - 1]);
  if (groups[0] > bins[0]) return 0;
  if (nb == 2) return 1;
  mux_remove_exact_fits(bins, groups, &nb, &ng);
  if (bins[0] == 0) return groups[0] == 0 ? 1 : 0;
  if (bins[1] >= groups[0]) return 1;
  if (groups[0] > bins[0]) return 0;
  for (int i = 1; i < nb; ++i) {
    if (i > 1 && bins[i] == bins[i - 1]) continue;
    int b2[kSlots], g2[kSlots];
    std::memcpy(b2, bins, sizeof b2);
    std::memcpy(g2, groups, sizeof g2);
    int nb2 = nb, ng2 = ng;
    const int before = b2[0];
    mux_place_groups_loc(b2, g2, &nb2, &ng2, i);
    if (g2[0] == 0) return 1;
    if (b2[0] == 0) return 0;
    if (b2[0] == before) return 0;
    sort_desc(b2 + 1, nb2 - 1);
    if (b2[nb2 - 1] == 0) --nb2;
    if (mux_fit_try(b2, g2, nb2, ng2)) return 1;
  }
  return 0;
}

int mux_do_groups_fit_in_bins(int* bins, int* groups, int bin_count, int group_count) {
  sort_desc(bins + 1, bin_count);
  sort_desc(groups + 1, group_count);
  return mux_fit_try(bins, groups, bin_count + 1, group_count + 1);
}
