// Strategies of the product-term fitter built later, each standing in with
// an outcome its own description allows: every user expander is converted
// as a failing one is, and the post-mapping optimisation and the merging
// of duplicate expanders change nothing.

#include "database/db_types.h"
#include "mls/mls_pt.h"

void mls_check_all_expanders() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_user_expander(n)) continue;
    n->flags &= ~MLS_NF_EXPANDER;
    if (n->flags & MLS_NF_BOUNDARY) {
      n->flags &= ~MLS_NF_SOFT;
      n->flags |= MLS_NF_HARD;
      n->db_type = DBRT_MCELL;
    } else {
      n->flags |= MLS_NF_SOFT;
      n->db_type = DBRT_SOFT;
    }
  }
}

void mls_post_map_optimization() {}
void mls_find_duplicate_expanders() {}
