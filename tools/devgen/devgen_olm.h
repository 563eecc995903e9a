// devgen: the old-router flavour of a part's routing architecture
// (olm/<maf>.maf), the file the older interconnect router reads, derived
// from the part's one routing graph as the new flavour's writer laid it out
// (data/devices/README.md, "The older router's routing architecture").
#pragma once

#include <string>
#include <vector>

#include "devgen_model.h"

namespace devgen {

// What the old flavour leaves out of the graph, for devgen's report.
struct OlmCounts {
  int elements_left_out = 0;     // elements of codes the older router has no node for, not folded
  int elements_folded = 0;       // one-source or one-destination elements folded away
  int connections_folded = 0;    // connections made by folding (A->X->B as A->B)
  int connections_refused = 0;   // connections the older router refuses for their source's kind
  int connections_past_limit = 0;  // connections past the older router's slot limits
  int mappings_left_out = 0;     // peripheral mappings of elements that are no peripheral signal
};

// Families whose parts get an old-router flavour: Slate (with a routing
// architecture), Loom and Basalt.  Weave (16) never routes on the older router.
bool has_olm_flavour(const Device& d);
// The old-router flavour, read from the new flavour's image `maf` of the same
// part; throws std::runtime_error naming the part when the older router could
// not load it or could not route on it (devgen refuses the description).
std::vector<unsigned char> olm_maf_image(const Device& d, const std::vector<unsigned char>& maf, OlmCounts* counts);
// "SL2064: old-router flavour: ..." with the counts.
std::string olm_counts_text(const Device& d, const OlmCounts& counts);

}  // namespace devgen
