// Stand-in for multi-level synthesis's remapping of a look-up-table mask
// (mls_rearrange_lut_inputs), which is not built yet (a weak definition:
// its own replaces it; this file goes when it lands).  Register packing on
// a look-up-table part needs it; until then it reports that it is not
// available and leaves the mask as it is.

#include "cmpw/cmp_services.h"
#include "mpp/mpp_internal.h"

__attribute__((weak)) int mls_rearrange_lut_inputs(std::int32_t rdf, const std::int32_t*) {
  cmp_service_unavailable("multi-level synthesis", "mls_rearrange_lut_inputs");
  return mpp_rdf(rdf)->lut_mask;
}
