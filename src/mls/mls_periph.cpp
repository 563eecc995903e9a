// The pin each tri-state drives: every pin points to itself, and a TRI or
// OPNDRN driving pins to the first OUTPUT among them, else the last BIDIR.

#include "database/db_types.h"
#include "mls/mls_internal.h"

void mls_point_tri_to_pin() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->tri_pin = nullptr;
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if (p->db_type == DBRT_INPUT) p->tri_pin = p;
    if (p->db_type != DBRT_OUTPUT && p->db_type != DBRT_BIDIR) continue;
    p->tri_pin = p;
    mls_node* d = p->terms[0].node;
    if (d == nullptr || (d->db_type != DBRT_TRI && d->db_type != DBRT_OPNDRN)) continue;
    if (d->tri_pin == nullptr || d->tri_pin->db_type == DBRT_BIDIR) d->tri_pin = p;
  }
}
