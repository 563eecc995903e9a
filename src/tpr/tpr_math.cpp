// Time arithmetic of the guide: the two infinities absorb finite values, and
// a finite sum beyond the range saturates to the infinity of its sign.

#include "tpr/tpr_internal.h"

std::int32_t tpr_add(std::int32_t a, std::int32_t b) {
  if (a == TPR_NEG_INF) {
    if (b == TPR_INF) {
      tpr_internal("tprmath", 94);
      return 0;
    }
    return TPR_NEG_INF;
  }
  if (a == TPR_INF) {
    if (b == TPR_NEG_INF) {
      tpr_internal("tprmath", 101);
      return 0;
    }
    return TPR_INF;
  }
  if (b == TPR_NEG_INF || b == TPR_INF) return b;
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum >= TPR_INF) return TPR_INF;
  if (sum <= TPR_NEG_INF) return TPR_NEG_INF;
  return static_cast<std::int32_t>(sum);
}

std::int32_t tpr_sub(std::int32_t a, std::int32_t b) {
  // -TPR_INF is TPR_NEG_INF and the reverse; the one value beyond them is its own negation's neighbour.
  const std::int32_t neg = b == TPR_INF ? TPR_NEG_INF : b == TPR_NEG_INF ? TPR_INF : (b == INT32_MIN ? TPR_INF : -b);
  return tpr_add(a, neg);
}
