// Products compared literal by literal (both sorted by rank, a constant
// counting as rank -1): which one's literals are a subset of the other's.

#include "mls/mls_internal.h"

// Bit 2: x's literals are a subset of y's; bit 1: y's are a subset of x's;
// 3 when equal; 0 when neither, or when a literal meets its complement.
int mls_absorbed(const mls_node* x, const mls_node* y) {
  const int nx = x->term_count, ny = y->term_count;
  int r = 3;
  if (nx < ny) r &= ~1;
  if (nx > ny) r &= ~2;
  int i = 0, j = 0;
  while (r != 0) {
    mls_charge(1);
    if (i == nx) {
      if (j < ny) r &= ~1;
      break;
    }
    if (j == ny) {
      r &= ~2;
      break;
    }
    const mls_term& a = x->terms[i];
    const mls_term& b = y->terms[j];
    const std::int32_t ra = mls_term_rank(a), rb = mls_term_rank(b);
    if (ra < rb) {
      r &= ~2;
      if (nx - ++i < ny - j) r = 0;
    } else if (rb < ra) {
      r &= ~1;
      if (ny - ++j < nx - i) r = 0;
    } else {
      if ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) r = 0;
      ++i;
      ++j;
    }
  }
  if ((r == 3 && nx != ny) || ((r & 2) && nx > ny) || ((r & 1) && ny > nx))
    mls_internal_error("mlsflat1", 927);
  return r;
}
