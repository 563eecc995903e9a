// Register reductions: every JK, SR and T flip-flop becomes a DFFE with
// its next-state logic in front of it, an enable the device's register
// cannot take is folded into the data input as a multiplexer, and on
// devices that build latches from logic every latch becomes a logic cell
// with its own output fed back.  Also the ranking of the node list.

#include "database/db_types.h"
#include "mls/mls_internal.h"

namespace {

// A new two-term gate modelled on the register (its source and options).
mls_node* gate(std::int32_t op, std::int32_t type, mls_term a, mls_term b, const mls_node* model) {
  const mls_term terms[2] = {a, b};
  mls_node* n = mls_create_node(terms, 2, model);
  n->op = op;
  n->db_type = type;
  mls_sort_terms(n);
  return n;
}

mls_node* and2(mls_term a, mls_term b, const mls_node* m) { return gate(MLS_OP_AND, DBRT_AND2, a, b, m); }
mls_node* or2(mls_term a, mls_term b, const mls_node* m) { return gate(MLS_OP_OR, DBRT_OR2, a, b, m); }

mls_term plain(mls_node* n) { return {0, n}; }
mls_term inverted(mls_term t) { return *mls_invert(&t); }

// Term k of the register now names the node (not inverted).
void set_slot(mls_node* reg, int k, mls_node* n) {
  mls_replace_term_node(&reg->terms[k], n);
  reg->terms[k].term_flags &= ~MLS_TF_INVERT;
}

// Term k of the register becomes a constant, giving back its use.
void set_constant(mls_node* reg, int k, bool vcc) {
  mls_replace_term_node(&reg->terms[k], nullptr);
  if (vcc)
    mls_set_vcc(&reg->terms[k]);
  else
    mls_set_gnd(&reg->terms[k]);
}

}  // namespace

int mls_reduce_jkffs(int value) {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    mls_charge(5);
    if (!mls_is_a_ff(r)) continue;
    const mls_term q = plain(r);
    if (r->db_type == DBRT_JKFFE || r->db_type == DBRT_SRFFE) {
      const mls_term j = r->terms[MLS_IN1], k = r->terms[MLS_IN2];
      mls_node* a = and2(q, inverted(k), r);
      mls_node* b = and2(inverted(q), j, r);
      set_slot(r, MLS_IN1, or2(plain(a), plain(b), r));
      set_constant(r, MLS_IN2, false);
      r->db_type = DBRT_DFFE;
    }
    if (!mls_is_vcc(r->terms[MLS_CLKEN]) && mls_local_make_clk_ena(r)) {
      if (r->db_type == DBRT_TFFE)
        mls_make_enable_for_tff(r);
      else {
        mls_make_enable(r, MLS_CLKEN);
        set_constant(r, MLS_CLKEN, true);
      }
    }
    if (r->db_type == DBRT_TFFE) {
      set_slot(r, MLS_IN1, gate(MLS_OP_XOR, DBRT_XOR, q, r->terms[MLS_IN1], r));
      r->db_type = DBRT_DFFE;
    }
    if (r->db_type != DBRT_DFFE) mls_internal_error("mlsjkff", __LINE__);
  }
  return value;
}

mls_node* mls_make_enable(mls_node* node, int k) {
  const mls_term d = node->terms[MLS_IN1], e = node->terms[k], q = plain(node);
  mls_node* p1 = mls_avoid_static_hazard(node) ? and2(d, plain(or2(q, e, node)), node) : and2(d, e, node);
  mls_node* p2 = and2(q, inverted(e), node);
  set_slot(node, MLS_IN1, or2(plain(p1), plain(p2), node));
  return node;
}

void mls_make_enable_for_tff(mls_node* node) {
  set_slot(node, MLS_IN1, and2(node->terms[MLS_IN1], node->terms[MLS_CLKEN], node));
  set_constant(node, MLS_CLKEN, true);
}

int mls_reduce_latches(int value) {
  for (mls_node* l = mls_node_list; l != nullptr; l = l->next) {
    mls_charge(5);
    if (l->db_type != DBRT_LATCH) continue;
    if (mls_is_vcc(l->terms[MLS_CLK]))
      mls_msg_node(MLS_W_LATCH_BUFFER, l);
    else if (mls_is_gnd(l->terms[MLS_CLK]))
      mls_msg_node(MLS_W_LATCH_GND, l);
    mls_make_enable(l, MLS_CLK);
    for (int i = 1; i < l->term_count; ++i) mls_replace_term_node(&l->terms[i], nullptr);
    mls_truncate_terms(l, 1);
    l->db_type = DBRT_MCELL;
    l->flags &= ~MLS_NF_SOFT;
    mls_set_node_flags(l, MLS_NF_BOUNDARY | MLS_NF_HARD | MLS_NF_FIXED);
  }
  return value;
}

void mls_rank_nodes() {
  std::int32_t rank = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->rank = rank++;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_sort_terms(n);
  mls_maximum_rank = 0;
}
