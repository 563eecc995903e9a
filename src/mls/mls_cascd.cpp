// Module fanout: how many modules read each node, counted from the pins
// through the modules' support sets, cascade inputs and primitive inputs.

#include "database/db_types.h"
#include "mls/mls_internal.h"

namespace {

void append_to_list(mls_node* node, mls_node**& tail) {
  if (node->flags & MLS_NF_DONE) return;
  node->flags |= MLS_NF_DONE;
  node->chain_next = nullptr;
  *tail = node;
  tail = &node->chain_next;
}

}  // namespace

void mls_compute_module_fanout() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->module_fanout = n->support_count = 0;
    n->flags &= ~(MLS_NF_DONE | MLS_NF_MARK1);
  }
  mls_node* head = nullptr;
  mls_node** tail = &head;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->db_type == DBRT_OUTPUT || n->db_type == DBRT_BIDIR) append_to_list(n, tail);
  for (mls_node* w = head; w != nullptr; w = w->chain_next) {
    mls_charge(2);
    if (w->cascade_in != nullptr) {
      append_to_list(w->cascade_in, tail);
      ++w->cascade_in->module_fanout;
    }
    for (int i = 0; i < w->support.count; ++i) {
      mls_node* s = w->support.nodes[i];
      ++w->support_count;
      append_to_list(s, tail);
      if (mls_is_module(w) && s != w->cascade_in) ++s->module_fanout;
    }
    if (w->op != MLS_OP_NONE) continue;
    for (int i = 1; i < w->term_count; ++i) {
      mls_node* t = w->terms[i].node;
      if (t == nullptr) continue;
      append_to_list(t, tail);
      ++t->module_fanout;
    }
  }
}
