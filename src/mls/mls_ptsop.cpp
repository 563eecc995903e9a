// Sum-of-products fitting of a node: the fit of a node with a single
// fanin.

#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mls_sop";
constexpr std::uint32_t kTrivialTrue = 0x09020022, kTrivialCompl = 0x01020024;

}  // namespace

// Returns null with *bound untouched when the fanin is an expander or the cost is too high;
// otherwise sets *bound to the cost and returns a new record.
mls_fit_record* mls_fit_sop_with_trivial_fanin(mls_node* node, int force, std::int32_t* bound,
                                               const mls_fit_record* parent) {
  if (node->term_count != 1) mls_internal_error(kUnit, __LINE__);
  const mls_node* fanin = node->terms[0].node;
  if (fanin != nullptr && (fanin->flags & MLS_NF_EXPANDER)) return nullptr;
  // A constant or hard fanin adds no metric, leaving only the base cost.
  const std::int32_t spt =
      fanin == nullptr || (fanin->flags & MLS_NF_HARD) ? 0 : mls_get_spt_metric(node, parent, node->terms);
  // A cost equal to the bound still passes.
  if (*bound < spt + mls_epld_base_metric) return nullptr;
  *bound = spt + mls_epld_base_metric;
  mls_fit_record* r =
      mls_init_fit_record(mls_init_cost(1, 0, 1, 0), (force & MLS_RESULT_TRUE) ? kTrivialTrue : kTrivialCompl);
  r->spt_metric = spt;
  r->fit_terms = mls_create_term_array(1);
  r->fit_terms[0] = node->terms[0];
  // Walks over fit_terms stop at the first MLS_TF_END, so a mark copied from the node's list would
  // hide this fanin; the slot after it carries the mark.
  r->fit_terms[0].term_flags &= ~(MLS_TF_END | MLS_TF_LAST);
  r->fit_terms[1].term_flags |= MLS_TF_END;
  mls_get_use_resource_for_trivial_fanin(node, r);
  return r;
}
