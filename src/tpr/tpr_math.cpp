// Time arithmetic of the guide: the two infinities absorb finite values, and
// a finite sum beyond the range saturates to the infinity of its sign.

#include "tpr/tpr_internal.h"

std::int32_t tpr_add(std::int32_t a, std::int32_t b) { return tpr_add_in_line(a, b); }

std::int32_t tpr_sub(std::int32_t a, std::int32_t b) { return tpr_sub_in_line(a, b); }
