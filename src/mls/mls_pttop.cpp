// The product-term mapper's driver: pre-mapping, bottom-up fitting of every
// root, mapping by the chosen fits and the post-mapping checks.  An error
// counted during pre-mapping or fitting stops the run before mapping; the
// fit records and limit table never outlive the run.

#include "database/db_types.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

bool no_errors() { return mls_number_of_errors_reported == 0; }

void mark_roots() {
  constexpr std::uint32_t kClear = MLS_NF_DONE | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_ODC | MLS_NF_FIT_MARK |
                                   MLS_NF_CARRY_REDUCED | MLS_NF_CARRY | MLS_NF_ABSORB | MLS_NF_TMP1 | MLS_NF_TMP2 |
                                   MLS_NF_TMP3;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~kClear;
    const std::int32_t t = n->db_type;
    if (t == DBRT_INPUT || t == DBRT_BIDIR || t == DBRT_OUTPUT)
      n->flags |= MLS_NF_ABSORB | MLS_NF_MARK2 | MLS_NF_MARK1 | MLS_NF_DONE;
    else if (mls_is_dff_or_latch_or_tri(n))
      n->flags |= MLS_NF_MARK2 | MLS_NF_MARK1;
    else if (n->flags & MLS_NF_HARD)
      n->flags |= MLS_NF_MARK1;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (mls_is_output_pin(n) && n->term_count > 0 && n->terms[0].node != nullptr)
      n->terms[0].node->flags |= MLS_NF_MARK1;
}

}  // namespace

void mls_epld_top() {
  mls_reset_rank = 1;
  // The optimisation may have given a register a second data input again
  // (a T flip-flop made a DFFE): it is folded into an XOR as at reading.
  mls_add_xor_nodes_for_dffs();
  mls_search_global_feeding_logic();
  mls_fixup_secondary_inputs_polarity();
  mls_clear_all_node_flags(MLS_NF_GLOBAL);
  if (!mls_epld_init_global_vars()) {
    // A device whose macrocell offers fewer than two product terms cannot
    // be costed: its data is refused before anything is fitted.
    mls_internal_error("mlsepld", __LINE__);
  }
  if (no_errors()) {
    mls_init_all_node_aux_rank();
    mls_check_all_expanders();
    mls_set_required_fit_result_flags();
    mls_compute_all_nodes_resources();
    mls_debug_dump("Before mls_epld_top...", 10, 1);
    mark_roots();
    for (mls_node* n = mls_node_list; n != nullptr && no_errors(); n = n->next)
      if ((n->flags & MLS_NF_MARK1) && !(n->flags & MLS_NF_DONE)) mls_fit_node(n, mls_max_inp_to_mc, nullptr);
    if (no_errors()) {
      for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
        if ((mls_is_user_expander(n) && !(n->flags & MLS_NF_CARRY_REDUCED)) ||
            ((n->flags & MLS_NF_MARK1) && !(n->flags & (MLS_NF_MARK2 | MLS_NF_CARRY_REDUCED))))
          mls_map_node(n);
      mls_epld_clean_alloc_glb_var();
      mls_delete_map_node_from_fit_record();
      mls_post_map_optimize_and_check();
      mls_clear_all_node_flags(MLS_NF_CARRY);
    }
  }
  mls_epld_clean_up();
}
