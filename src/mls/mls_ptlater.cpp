// Strategies of the product-term fitter built later, each standing in with
// an outcome its own description allows: XOR expansion finds no fit and the
// expander cover of a sum is empty (as for a sum too large to cover).

#include "mls/mls_pt.h"

int mls_get_num_exp_in_cover(mls_node*) { return 0; }
int mls_cover_expander_count(const mls_node*) { return 0; }
int mls_fit_xor_expansion(mls_node*, int, const mls_fit_resource*, int, int, std::uint32_t*, mls_fit_cost**) {
  return 0;
}
