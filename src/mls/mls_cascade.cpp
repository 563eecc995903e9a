// The design's own CASCADE primitives as cascade-chain links.  A node x
// whose cascade gate takes the output of node c has cascade_in = c, and c
// has cascade_out = x.  Before optimisation each CASCADE primitive is linked
// to the first node written in the design that reads it; links that cannot
// be honoured (a loop, a reader without a cascade gate, a primitive with two
// readers, opposite polarities, a second cascade input) are dropped with a
// warning.  A linked reader no longer reads the primitive through a term:
// the cascade gate supplies that input.  Finally a gate that only feeds its
// CASCADE primitive is folded into it.

#include <unordered_set>
#include <vector>

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kSynthesizedRecord = 0x1000;  // second word of a record the compiler made
constexpr std::uint32_t kTrue = MLS_NF_POLARITY;
constexpr std::uint32_t kFalse = MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;

bool synthesized(const mls_node* n) {
  return n->src_id > 0 && db_is_valid_record(n->src_id) && (db_ptr(n->src_id)->flags & kSynthesizedRecord) != 0;
}

// The end of a chain of visit_node links (bounded: a loop ends it).
mls_node* first_user(mls_node* p) {
  std::unordered_set<const mls_node*> seen;
  while (p->visit_node != nullptr && seen.insert(p).second) p = p->visit_node;
  return p;
}

mls_node* cascade_input(const mls_node* c) { return c->term_count > 0 ? c->terms[0].node : nullptr; }

}  // namespace

void mls_clear_cascade_flag(mls_node* n) {
  n->flags &= ~MLS_NF_CASCADE;
  if (n->cascade_out != nullptr && n->cascade_out->cascade_in == n) n->cascade_out->cascade_in = nullptr;
  n->cascade_out = nullptr;
}

void mls_check_cascade(mls_node* p, mls_node* c, int inverted) {
  p = first_user(p);
  std::vector<mls_node*> after;
  std::unordered_set<const mls_node*> seen{p};
  mls_node* x = p;
  while (x->cascade_out != nullptr && seen.insert(x->cascade_out).second) {
    x = x->cascade_out;
    after.push_back(x);
  }
  if (x == c || x == cascade_input(c)) {
    mls_locate(p);
    for (mls_node* n : after) mls_locate(n);
    mls_msg_node(MLS_W_CASCADE_CYCLE, c);
    mls_clear_cascade_flag(c);
    return;
  }
  const bool or_gate = p->op == MLS_OP_OR;
  const bool and_gate = p->op == MLS_OP_AND || p->db_type == DBRT_DFFE;
  const bool cell = p->db_type == DBRT_MCELL || p->db_type == DBRT_SOFT;
  if (!or_gate && !and_gate && !cell) {
    mls_msg_nodes(MLS_W_CASCADE_NO_GATE, c, p);
    mls_clear_cascade_flag(c);
    return;
  }
  if (c->cascade_out != nullptr && c->cascade_out != p) {
    mls_msg_nodes(MLS_W_CASCADE_TWO_READERS, c, p, c->cascade_out);
    mls_clear_cascade_flag(c);
    return;
  }
  if (p->cascade_in != nullptr && p->cascade_in != c) {
    mls_msg_nodes(MLS_W_CASCADE_SECOND_INPUT, p, c, p->cascade_in);
    mls_clear_cascade_flag(p->cascade_in);
    return;
  }
  const bool inv = inverted != 0;
  bool conflict;
  std::uint32_t on_p, on_c;
  if (or_gate) {
    conflict = (p->flags & MLS_NF_POLARITY) || (c->flags & (inv ? MLS_NF_NOT_PUSHED : MLS_NF_POLARITY));
    on_p = kFalse;
    on_c = inv ? kTrue : kFalse;
  } else if (and_gate) {
    conflict = (p->flags & MLS_NF_NOT_PUSHED) || (c->flags & (inv ? MLS_NF_POLARITY : MLS_NF_NOT_PUSHED));
    on_p = kTrue;
    on_c = inv ? kFalse : kTrue;
  } else if (c->flags & (inv ? MLS_NF_POLARITY : MLS_NF_NOT_PUSHED)) {
    conflict = (p->flags & MLS_NF_POLARITY) != 0;
    on_p = kFalse;
    on_c = 0;
  } else {
    conflict = (p->flags & MLS_NF_NOT_PUSHED) != 0;
    on_p = kTrue;
    on_c = inv ? kFalse : kTrue;
  }
  if (conflict) {
    mls_msg_nodes(MLS_W_CASCADE_POLARITY, c, p);
    return;
  }
  p->flags |= on_p;
  c->flags |= on_c;
  c->cascade_out = p;
  p->cascade_in = c;
}

void mls_fixup_cascade_terms() {
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_node* r = first_user(q);
    mls_node* c = r->cascade_in;
    if (c == nullptr) continue;
    for (int i = 0; i < mls_terms_followed(q); ++i) {
      mls_term* t = &q->terms[i];
      if (t->node != c) continue;
      --c->fanout;
      if (mls_is_inverted(*t)) {
        mls_set_gnd(t);
      } else {
        mls_set_vcc(t);
      }
      c->cascade_out = r;
      r->cascade_in = c;
    }
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->cascade_out == nullptr) n->flags &= ~MLS_NF_CASCADE;
}

void mls_fold_term_node_into_cascade() {
  mls_resolve_active_low_nodes();
  mls_init_new_terms_to_self();
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (q->db_type != DBRT_CASCADE || q->term_count == 0) continue;
    const mls_term input = q->terms[0];
    mls_node* t = input.node;
    if (t == nullptr || !mls_can_hold_cascade_primitive(t, q) || mls_is_inverted(input)) continue;
    if (t->fanout == 1) {
      mls_move_cascade_links(t, q);
      t->flags &= ~(MLS_NF_KEEP | MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CASCADE);
      q->flags |= MLS_NF_CASCADE;
    } else {
      mls_move_cascade_links(q, t);
      t->flags |= MLS_NF_POLARITY | MLS_NF_NO_DUP | MLS_NF_KEEP | MLS_NF_HARD | MLS_NF_CASCADE;
      q->flags &= ~(MLS_NF_KEEP | MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CASCADE);
      q->new_term = input;
    }
  }
  mls_update_all_nodes();
}

void mls_set_flags_on_cascades() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_node* o = n->cascade_out;
    if (o == nullptr) continue;
    o->flags &= ~MLS_NF_SOFT;
    o->flags |= MLS_NF_HARD | MLS_NF_FIXED | MLS_NF_KEEP | MLS_NF_NO_DUP;
  }
}

void mls_process_user_cascades() {
  if (!mls_is_lut_device()) return;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->visit_node = nullptr;
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next)
    for (int i = 0; i < p->term_count; ++i)
      if (mls_node* b = p->terms[i].node; b != nullptr && synthesized(b)) b->visit_node = p;
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    for (int i = 0; i < mls_terms_followed(p); ++i) {
      mls_node* c = p->terms[i].node;
      if (c != nullptr && c->db_type == DBRT_CASCADE && cascade_input(c) != nullptr)
        mls_check_cascade(p, c, mls_is_inverted(p->terms[i]) ? 1 : 0);
    }
  }
  mls_resolve_active_low_nodes();
  mls_garbage_collect();
  mls_fixup_cascade_terms();
  mls_fold_term_node_into_cascade();
  mls_set_flags_on_cascades();
}

// --- Chains of one cell ---------------------------------------------------------------------------------
//
// A cell whose chain neighbours fit into its own look-up table needs no
// chain: the neighbours' functions are absorbed (a cascade neighbour is
// ANDed in, a carry neighbour is read through) and the links are cut.

void mls_unlink_carry(mls_node* x, mls_node* k, int cut) {
  mls_node* d = x->carry_dual;
  if (k->carry_dual != nullptr) {
    k->carry_dual->carry_dual = nullptr;
    k->carry_dual = nullptr;
  }
  mls_node* p = k->carry_in;
  x->carry_in = cut ? nullptr : p;
  if (d != nullptr) d->carry_in = cut ? nullptr : p;
  k->carry_in = k->carry_out = k->sum_out = nullptr;
  if (p == nullptr) return;
  p->carry_out = nullptr;
  if (cut) return;
  if (x->flags & MLS_NF_CARRY_REDUCED) {
    p->sum_out = x;
    if (d != nullptr) p->carry_out = d;
  }
  if (x->flags & MLS_NF_CARRY) {
    p->carry_out = x;
    if (d != nullptr) p->sum_out = d;
  }
}

void mls_substitute_cascade(mls_node* x, mls_node* c) {
  const bool gate = x->op != MLS_OP_NONE;
  mls_term terms[2];
  if (gate) {
    mls_node* copy = mls_duplicate_node(x);
    copy->flags &= ~(MLS_NF_BOUNDARY | MLS_NF_FIXED | MLS_NF_HARD | MLS_NF_SOFT);
    terms[0] = {0, copy};
  } else {
    terms[0] = x->terms[0];
  }
  terms[1] = c->op != MLS_OP_NONE || c->term_count == 0 ? mls_term{0, c} : c->terms[0];
  mls_node* n = mls_create_node(terms, 2, x);
  n->op = MLS_OP_AND;
  n->db_type = DBRT_AND2;
  if ((c->flags & MLS_NF_BOUNDARY) || (gate && (x->flags & MLS_NF_BOUNDARY))) n->flags |= MLS_NF_BOUNDARY;
  if (gate) {
    mls_replace_node(x, &n);
  } else {
    mls_replace_term_node(&x->terms[0], n);
  }
  c->flags &= ~MLS_NF_FIXED;
  mls_substitute_thru_node(x, c);
  // A cascade input is read through the cascade gate, not the support: its
  // members join x's support whether or not c itself was a member.
  mls_add_support_to_node(&c->support, x);
  x->support_count = x->support.count;
}

int mls_absorb_carry_and_cascade(mls_node* x, mls_node* k, mls_node* c, int refused, int cut) {
  mls_node* d = x->carry_dual;
  if (refused == 0) {
    if ((c != nullptr && c->module_fanout > 1) || (k != nullptr && k->carry_dual != nullptr)) refused = 1;
    if (cut && k != nullptr) mls_unlink_carry(x, k, cut);
  }
  if (!(refused == 1 && cut == 0)) {
    if (c != nullptr) mls_substitute_cascade(x, c);
    if (k != nullptr) {
      k->flags &= ~MLS_NF_FIXED;
      mls_substitute_thru_node(x, k);
      if (d != nullptr) mls_substitute_thru_node(d, k);
    }
  }
  if (refused == 1) return refused;
  if (k != nullptr) mls_unlink_carry(x, k, cut);
  if (c != nullptr) {
    x->cascade_in = c->cascade_in;
    mls_node* carry = c->carry_in;
    c->cascade_in = c->cascade_out = nullptr;
    if (carry != nullptr) {
      c->carry_in = nullptr;
      x->carry_in = carry;
      carry->sum_out = x;
      x->flags |= MLS_NF_CARRY_REDUCED;
    }
    if (x->cascade_in != nullptr) x->cascade_in->cascade_out = x;
  }
  return 0;
}

namespace {

// Frees input C of a cell's table for a carry: its signal moves to input
// D when that input is free.  False when C stays taken or is kept for
// another use of the cell.
bool free_carry_input(mls_lut_input_table& table) {
  if (table[2].reserved) return false;
  if (table[2].node == nullptr) return true;
  if (table[3].node != nullptr || table[3].reserved) return false;
  table[3].node = table[2].node;
  table[2].node = nullptr;
  return true;
}

}  // namespace

int mls_reduce_trivial_cascade(mls_node* x) {
  mls_node* d = x->carry_dual;
  int ok = 0, refused = 0;
  bool absorbed = false;
  auto own_cell = [](const mls_node* n) {
    return !(n->flags & MLS_NF_BOUNDARY) && n->db_type != DBRT_MCELL &&
           mls_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL) != MLS_OPTION_ON;
  };
  for (int r = 1; r <= 2; ++r) {
    const int prev = ok;
    std::uint32_t f = MLS_NF_SOFT;
    if ((r == 2 && prev == 0) || d != nullptr || (x->flags & (MLS_NF_ABSORB | MLS_NF_CARRY))) f = x->flags;
    if (d != nullptr && !(f & MLS_NF_ABSORB)) f |= MLS_NF_CARRY;
    mls_lut_input_table table;
    mls_clear_lut_input_table(table);
    ok = mls_lut_table_ok(x, table, f, x->lut_table_owner, x->carry_in);
    if (d != nullptr) ok = mls_lut_table_ok(d, table, d->flags, d->lut_table_owner, d->carry_in);
    mls_node* c = x->cascade_in;
    mls_node* k = x->carry_in;
    std::unordered_set<const mls_node*> seen{x};
    while (ok && (c != nullptr || k != nullptr)) {
      if ((c != nullptr && !seen.insert(c).second) || (c == nullptr && !seen.insert(k).second)) break;
      mls_node* next_c = c != nullptr ? c->cascade_in : nullptr;
      mls_node* next_k = c != nullptr ? c->carry_in : k->carry_in;
      if (c != nullptr) {
        if (r == 2 && prev == 0 && c->carry_in != nullptr) {
          // Taking c's carry makes x a sum cell, whose input C carries the
          // chain: an input of x already placed there has to move to a
          // free input, or x cannot take c.
          if (!(f & (MLS_NF_CARRY_REDUCED | MLS_NF_CARRY | MLS_NF_ABSORB))) ok = free_carry_input(table);
          f |= MLS_NF_CARRY_REDUCED;
        }
        ok = ok && own_cell(c) && mls_lut_table_ok(c, table, f, x->lut_table_owner, c->carry_in);
      }
      if (ok && k != nullptr) {
        ok = own_cell(k) && !(k->flags & MLS_NF_ABSORB) &&
             mls_lut_table_ok(k, table, f, x->lut_table_owner, k->carry_in);
        if (ok && d != nullptr) ok = mls_lut_table_ok(k, table, d->flags, d->lut_table_owner, k->carry_in);
      }
      if (ok && r == 2) {
        refused = mls_absorb_carry_and_cascade(x, k, c, refused, prev);
        absorbed = true;
      }
      c = next_c;
      k = next_k;
    }
    if (r == 2 && prev == 1) {
      if (x->cascade_in != nullptr) x->cascade_in->cascade_out = nullptr;
      x->cascade_in = nullptr;
      x->carry_in = nullptr;
    }
  }
  if (x->carry_in == nullptr && !(x->flags & MLS_NF_ABSORB) && d == nullptr) x->flags &= ~MLS_NF_CARRY_REDUCED;
  return absorbed ? 1 : 0;
}

void mls_reduce_all_trivial_cascades() {
  mls_sort_by_dag_order();
  mls_compute_module_fanout();
  for (int pass = 0; pass < 2; ++pass) {
    for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
      if (q->flags & MLS_NF_CARRY) continue;
      mls_charge(1);
      std::unordered_set<const mls_node*> seen;
      bool absorbed = true;
      for (mls_node* x = q; x != nullptr && absorbed && seen.insert(x).second;) {
        mls_node* next = x->cascade_in;
        if (next == nullptr && x->carry_in != nullptr) next = x->carry_in->carry_dual;
        absorbed = mls_reduce_trivial_cascade(x) != 0;
        x = next;
      }
    }
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      if ((n->flags & MLS_NF_CARRY) && n->carry_dual == nullptr) mls_reduce_trivial_cascade(n);
  }
  int unlinked = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & MLS_NF_FROM_DB)) continue;
    const bool carry = n->db_type == DBRT_CARRY && n->carry_out == nullptr && n->sum_out == nullptr;
    const bool cascade = n->db_type == DBRT_CASCADE && n->cascade_out == nullptr;
    if (!carry && !cascade) continue;
    mls_locate(n);
    ++unlinked;
  }
  if (unlinked > 0) mls_msg(MLS_M_CHAIN_PRIMITIVES_UNLINKED, unlinked);
}
