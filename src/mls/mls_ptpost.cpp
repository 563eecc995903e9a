// After product-term mapping: every use of a mapped node is pointed at the
// node that implements it, fanin shapes are repaired, nested product terms
// are flattened, registers and XOR gates take their inputs in the order the
// macrocell needs, and the result is checked against the shapes write-back
// expects: every macrocell output a sum of products or an XOR of two, every
// product term reading only macrocell outputs and expanders.

#include <algorithm>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlspstmp";

bool is_module(const mls_node* n) { return n != nullptr && mls_is_module(n); }
bool is_register_or_latch(const mls_node* n) { return mls_is_a_ff(n) || n->db_type == DBRT_LATCH; }

void check(bool ok, int line) {
  if (!ok) mls_internal_error(kUnit, line);
}

// The network keeps every term array ended; a copy of a node's terms with
// the end word behind them.
mls_node* fresh_copy(mls_node* n) {
  mls_node* c = mls_copy_node(n);
  c->flags = n->flags & ~MLS_NF_FROM_DB;
  return c;
}

mls_node* one_term_node(mls_term* t, std::int32_t op) {
  mls_term inner = *t;
  inner.term_flags &= MLS_TF_INVERT;
  mls_node* n = mls_create_node(&inner, 1, t->node);
  n->op = op;
  n->db_type = 0;
  n->fanout = 1;
  --t->node->fanout;
  t->node = n;
  t->term_flags &= ~MLS_TF_INVERT;
  return n;
}

bool drives_pin(const mls_node* n) { return (n->flags & MLS_NF_CASCADE) != 0; }

}  // namespace

// --- Rewriting helpers --------------------------------------------------------------------------------------

void mls_supplant_node(mls_node* node, mls_term* term) {
  mls_node* s = term->node;
  if (s == nullptr || (s->fit_flags & MLS_FIT_DELETED)) mls_internal_error(kUnit, __LINE__);
  ++s->fanout;
  mls_del_term_list(&node->terms);
  node->terms = s->terms;
  node->term_count = s->term_count;
  node->op = s->op;
  node->db_type = s->db_type;
  s->terms = nullptr;
  // A macrocell output stays one: the node takes the implementing node's
  // cell kind, hard before soft, and keeps its own when that has none.
  if (!(node->flags & MLS_NF_HARD) && (s->flags & MLS_NF_HARD)) {
    node->flags &= ~MLS_NF_SOFT;
    node->flags |= MLS_NF_HARD;
  } else if (!(node->flags & MLS_NF_HARD)) {
    node->flags |= s->flags & MLS_NF_SOFT;
  }
  if (s->fanout != 1) mls_internal_error(kUnit, __LINE__);
  mls_delete_node(&s);
  term->node = node;
}

void mls_duplicate_mapped_terms(mls_node* node) {
  mls_node* m = node->new_term.node;
  if (!(node->flags & MLS_NF_ODC) || m == nullptr) mls_internal_error(kUnit, __LINE__);
  node->flags &= ~MLS_NF_ODC;
  ++m->fanout;
  mls_del_term_list(&node->terms);
  // A buffer's term takes the buffer's own polarity only later in the
  // update: a copy of it would lose that, so the node reads the buffer.
  if ((m->flags & MLS_NF_EXPANDER) || (m->flags & MLS_NF_HARD) || mls_is_buffer_node(m)) {
    node->terms = mls_create_term_array(1);
    node->terms[0] = node->new_term;
    node->term_count = 1;
    mls_set_end(&node->terms[1]);
    node->db_type = DBRT_OR2;
    node->op = MLS_OP_OR;
  } else {
    node->db_type = m->db_type;
    node->op = m->op;
    node->terms = nullptr;
    mls_realloc_node(node, m->terms, m->term_count);
    --m->fanout;
    if (mls_is_inverted(node->new_term) != ((m->flags & MLS_NF_TMP3) != 0)) node->flags ^= MLS_NF_TMP3;
  }
  node->new_term = {0, node};
}

// --- Updating terms with the mapped nodes ---------------------------------------------------------------------

namespace {

mls_term* pin_data_term(mls_node* pin) {
  if (pin->term_count == 0 || pin->terms[0].node == nullptr) return nullptr;
  mls_term* t = &pin->terms[0];
  if (mls_is_tri_or_opndrn(t->node)) t = t->node->term_count > 0 ? &t->node->terms[0] : nullptr;
  return t;
}

// A macrocell replaced by what implements it makes that a macrocell: a
// register's data sum (logic kept in the register's cell) taking a loop's
// hard cut becomes a cell its readers' product terms can read.  `last` is
// the last replaced node on the way to f, `cut` the loop cuts met there.
void hand_on_cell(mls_node* f, const mls_node* last, std::uint32_t cut) {
  constexpr std::uint32_t kCell = MLS_NF_REPORTED | MLS_NF_SOFT | MLS_NF_HARD;
  if (!(f->flags & MLS_NF_MODULE) && (last->flags & MLS_NF_MODULE)) {
    f->flags &= ~MLS_NF_REPORTED;
    f->flags |= last->flags & MLS_NF_MODULE;
  } else if (!(f->flags & kCell)) {
    f->flags |= last->flags & kCell;
  }
  f->flags |= cut | (last->flags & (MLS_NF_BOUNDARY | MLS_NF_FIXED | MLS_NF_REPORTED | MLS_NF_MARK2 | MLS_NF_MARK1));
}

void follow_replacements(mls_term* t) {
  mls_node* last = nullptr;
  // A loop's cut replaced along the way hands the cut on to the node that
  // ends the chain, whichever link it was.
  std::uint32_t cut = 0;
  while (t->node != nullptr && (t->node->flags & MLS_NF_ODC)) {
    mls_charge(1);
    last = t->node;
    cut |= last->flags & MLS_NF_BOUNDARY;
    mls_update_term_with_new_term(t);
  }
  mls_node* f = t->node;
  if (f == nullptr) return;
  if (last != nullptr) hand_on_cell(f, last, cut);
  // A node delivered complemented is read through an inversion.
  if (f->flags & MLS_NF_TMP3) mls_invert(t);
}

}  // namespace

void mls_update_terms_with_mapped_nodes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~MLS_NF_CASCADE;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_output_pin(n)) continue;
    mls_term* t = pin_data_term(n);
    if (t != nullptr && t->node != nullptr) t->node->flags |= MLS_NF_CASCADE;
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->count = 0;
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (!(q->flags & MLS_NF_ODC)) continue;
    mls_charge(2);
    mls_node* r = q->new_term.node;
    if (r == nullptr) mls_internal_error(kUnit, __LINE__);
    if (r->fanout == 0) {
      mls_term t = q->new_term;
      mls_supplant_node(q, &t);
      q->flags &= ~MLS_NF_ODC;
      q->new_term = {0, q};
    } else if (drives_pin(q) && (r->count > 0 || mls_is_tri_or_opndrn(r))) {
      // Another pin driver already uses r, or r is a tri-state buffer, the
      // cell of its own pin: this pin's driver keeps a function of its own.
      mls_duplicate_mapped_terms(q);
    } else {
      if (drives_pin(q)) r->count = 1;
      if (r->fit_record == nullptr && !(r->flags & MLS_NF_HARD)) mls_internal_error(kUnit, 1322);
      if (q->flags & MLS_NF_TMP3) mls_invert(&q->new_term);
      if (mls_is_user_expander(r)) mls_internal_error(kUnit, 1327);
    }
  }
  // A loop's cut still read and replaced by what implements it hands its
  // cell and the cut on now, before the buffers below choose between
  // reading a node and a copy of its sum: a buffer reading the end of the
  // replacements directly took it for a sum others read and got a copy,
  // which left the loop through the buffer without its cut.
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if ((q->flags & (MLS_NF_ODC | MLS_NF_BOUNDARY)) != (MLS_NF_ODC | MLS_NF_BOUNDARY) || q->fanout == 0) continue;
    const mls_node* last = q;
    std::uint32_t cut = 0;
    mls_node* f = q;
    // Replacements leading back round were refused when made; the walk
    // still stops after as many steps as there are nodes.
    for (std::int32_t steps = mls_number_of_nodes_created; f != nullptr && (f->flags & MLS_NF_ODC) && steps > 0;
         --steps) {
      last = f;
      cut |= f->flags & MLS_NF_BOUNDARY;
      f = f->new_term.node;
    }
    if (f != nullptr && f != q && !(f->flags & MLS_NF_ODC)) hand_on_cell(f, last, cut);
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->visit_node = nullptr;
  auto is_live_buffer = [](const mls_node* q) {
    return mls_is_buffer_node(q) && !(q->flags & MLS_NF_CARRY_REDUCED) && q->terms[0].node != nullptr;
  };
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next)
    if (is_live_buffer(q) && drives_pin(q)) q->terms[0].node->visit_node = q;
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next)
    if (is_live_buffer(q) && (q->flags & MLS_NF_MARK1) && !(q->flags & MLS_NF_EXPANDER) &&
        q->terms[0].node->visit_node == nullptr)
      q->terms[0].node->visit_node = q;
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next)
    if (is_live_buffer(q) && (q->flags & (MLS_NF_MARK1 | MLS_NF_EXPANDER)) && (q->flags & MLS_NF_TMP3))
      mls_invert(&q->terms[0]);
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (!is_live_buffer(q) || mls_is_user_expander(q) || !(q->flags & MLS_NF_MARK1)) continue;
    mls_term* t = &q->terms[0];
    mls_node* n = t->node;
    if (n->visit_node == nullptr) mls_internal_error(kUnit, 1392);
    if (n->flags & MLS_NF_ODC) {
      // A replacement may itself be replaced: the buffer takes the last one,
      // or a copy made for it below would be a replaced node standing for
      // itself.
      while (t->node != nullptr && (t->node->flags & MLS_NF_ODC)) mls_update_term_with_new_term(t);
      mls_node* f = t->node;
      if (f != nullptr) {
        // A macrocell replaced by what implements it makes that a macrocell,
        // as the general update below does: a register input's sum taking a
        // loop's hard cut is a cell the buffer reads, never a sum copied for
        // it.
        if (!(f->flags & MLS_NF_MODULE) && (n->flags & MLS_NF_MODULE)) {
          f->flags &= ~MLS_NF_REPORTED;
          f->flags |= n->flags & (MLS_NF_MODULE | MLS_NF_MARK2 | MLS_NF_MARK1);
        } else if (!(f->flags & (MLS_NF_REPORTED | MLS_NF_SOFT | MLS_NF_HARD))) {
          f->flags |= n->flags & (MLS_NF_REPORTED | MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_MARK2 | MLS_NF_MARK1);
        }
        f->flags |= n->flags & (MLS_NF_BOUNDARY | MLS_NF_FIXED);
        if (f->visit_node == nullptr) f->visit_node = n->visit_node;
      }
    }
    mls_node* cur = t->node;
    if (cur == nullptr) continue;
    mls_node* o = cur->visit_node;
    bool copy = false;
    if (o == q) {
      if (cur->flags & MLS_NF_REPORTED) {
        // A register input's sum others read too goes into the buffer's
        // cell as a copy.  The buffer may be its only reader: a latch always
        // enabled became a macrocell of its data, and the data's other
        // readers (its enable) went with the enable.  It then reads the sum
        // itself.
        if (is_module(cur)) mls_internal_error(kUnit, 1416);
        copy = cur->fanout > 1;
      } else {
        copy = !is_module(cur) && cur->fanout >= 2;
      }
    } else if (o != nullptr) {
      // Another buffer of the same input stands for this one, unless this
      // one drives a pin or cuts a combinational loop: the loop would lose
      // its cut.  A buffer the mapping replaced already (mapped onto its
      // input, say) keeps that replacement: it has no cell to save, and
      // its readers take its value through it.  (Made to read the other
      // buffer instead, it counted that buffer's complement twice where
      // the other was delivered complemented: a register read through a
      // GLOBAL of an input loaded the input's complement.)
      if (q->flags & MLS_NF_ODC) {
      } else if (!drives_pin(q) && !(q->flags & MLS_NF_BOUNDARY)) {
        q->flags |= MLS_NF_ODC;
        bool inv = ((q->flags & MLS_NF_TMP3) != 0) != ((o->flags & MLS_NF_TMP3) != 0);
        if (!inv) inv = mls_is_inverted(q->terms[0]) != mls_is_inverted(o->terms[0]);
        q->new_term = {inv ? MLS_TF_INVERT : 0u, o};
      } else {
        copy = !is_module(cur);
      }
    }
    if (copy) {
      mls_node* c = fresh_copy(cur);
      --cur->fanout;
      t->node = c;
      c->fanout = 1;
    }
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->flags & MLS_NF_CARRY_REDUCED) continue;
    for (int i = 0; i < n->term_count; ++i)
      if (n->terms[i].node != nullptr) follow_replacements(&n->terms[i]);
  }
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!mls_is_dff_or_latch_or_tri(r)) continue;
    for (int i = 0; i < r->term_count; ++i) {
      mls_term* term = &r->terms[i];
      mls_node* t = term->node;
      // A hard buffer is a macrocell of its own: the register reads it, as
      // it reads a soft one that others read too, whose sum stays its own.
      if (t == nullptr || t == r || !mls_is_buffer_node(t) || !(t->flags & MLS_NF_REPORTED) ||
          (t->flags & MLS_NF_HARD) || (is_module(t) && t->fanout > 1))
        continue;
      t->new_term = t->terms[0];
      t->new_term.term_flags &= MLS_TF_INVERT;
      mls_update_term_with_new_term(term);
      // The buffer's sum, still read through a buffer others read, goes
      // into the register's cell as a copy of its own.
      mls_node* s = term->node;
      if (s != nullptr && t->fanout > 0 && !is_module(s) && s->fanout > 1) {
        mls_node* c = fresh_copy(s);
        --s->fanout;
        term->node = c;
        c->fanout = 1;
      }
      if (term->node != nullptr) term->node->flags |= t->flags & (MLS_NF_REPORTED | MLS_NF_MARK2 | MLS_NF_MARK1);
      // A buffer delivered complemented passes its polarity to the register;
      // a root's or expander's term took it already, above.
      if ((t->flags & MLS_NF_TMP3) && !(t->flags & (MLS_NF_MARK1 | MLS_NF_EXPANDER))) mls_invert(term);
    }
  }
  mls_update_not_pushback_flags();
}

void mls_update_not_pushback_flags() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->flags & MLS_NF_TMP3) n->flags ^= MLS_NF_ACTIVE_LOW;
}

// --- Reduced nodes, pin inputs and macrocell input order -------------------------------------------------

void mls_delete_redundant_nodes() {
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    if (!mls_is_output_pin(p) && !mls_is_tri_or_opndrn(p)) continue;
    if (p->term_count == 0) continue;
    mls_term* pt = &p->terms[0];
    mls_node* e = pt->node;
    if (e == nullptr || (e->flags & MLS_NF_EXPANDER) || is_module(e) || e->term_count != 1) continue;
    check(!mls_is_inverted(*pt), 1678);
    const mls_term f = e->terms[0];
    check(f.node != nullptr, 1679);
    mls_node* g = f.node;
    if (is_module(g)) {
      *pt = f;
    } else if (!(g->flags & MLS_NF_EXPANDER) && g->term_count == 1) {
      check(e->op == MLS_OP_OR, 1689);
      check(g->op == MLS_OP_AND, 1690);
      const mls_term h = g->terms[0];
      check(h.node != nullptr, 1691);
      check(!mls_is_inverted(f), 1692);
      if (!(h.node->flags & MLS_NF_EXPANDER)) *pt = {h.term_flags & MLS_TF_INVERT, h.node};
    }
  }
}

int mls_substitute_reduced_node(mls_node* n) {
  if (n->flags & MLS_NF_CARRY_REDUCED) mls_internal_error(kUnit, 2017);
  bool changed = false;
  for (int i = 0; i < n->term_count; ++i) {
    mls_term* t = &n->terms[i];
    mls_node* r = t->node;
    if (r == nullptr || r == n || !(r->flags & MLS_NF_CARRY_REDUCED)) continue;
    mls_update_term_with_new_term(t);
    if (r->fanout == 0) {
      // Deleting the reduced node frees what only it read; in a loop that
      // is this node itself (a register whose data XOR reads it), which
      // must outlive the rewrite: held here, it is left to the collection.
      ++n->fanout;
      mls_del_node(&r);
      --n->fanout;
    }
    changed = true;
  }
  if (!changed) return 0;
  int reduced = 0;
  const std::int32_t type = n->db_type;
  if (mls_is_a_ff(n)) {
    n->new_term = {0, n};
    reduced = mls_epld_reduce_dff(n);
  } else if (type == DBRT_LATCH) {
    n->new_term = {0, n};
    reduced = mls_epld_reduce_latch(n);
  } else if (type == DBRT_EXP || type == DBRT_MCELL || type == DBRT_SOFT || type == DBRT_GLOBAL) {
    n->new_term = n->terms[0];
    n->new_term.term_flags &= MLS_TF_INVERT;
    reduced = 1;
  } else if (n->op == MLS_OP_AND || n->op == MLS_OP_OR) {
    reduced = mls_node_reduced_to_vcc_or_gnd(n);
  } else if (n->op == MLS_OP_XOR && n->term_count != 2) {
    // An XOR of other than two inputs is no macrocell's: only a node that
    // reduced to a constant while it was fitted still reads it (its cone
    // was never mapped), and it goes when that node goes.  Until then it
    // takes its constants as a gate does.
    reduced = mls_node_reduced_to_vcc_or_gnd(n);
  } else if (n->op == MLS_OP_XOR) {
    if (n->terms[0].node == nullptr && n->terms[1].node == nullptr) {
      const bool equal = mls_is_inverted(n->terms[0]) == mls_is_inverted(n->terms[1]);
      n->new_term = {equal ? MLS_TF_INVERT : 0u, nullptr};
      n->terms[0] = n->new_term;
      reduced = 1;
    }
  } else if (mls_is_output_pin(n) || mls_is_tri_or_opndrn(n)) {
    reduced = 0;
  } else if (n->op == MLS_OP_NONE || n->op == MLS_OP_BUFFER) {
    // Any other buffer (a wire cutting a loop, a cell kept by its type)
    // whose input reduced to a constant stands for that constant: a loop
    // through it is gone, and a buffer of no node is no macrocell.
    reduced = n->term_count == 1 && n->terms[0].node == nullptr ? 1 : 0;
    if (reduced) {
      n->new_term = n->terms[0];
      n->new_term.term_flags &= MLS_TF_INVERT;
    }
  } else {
    mls_internal_error(kUnit, 2062);
  }
  if (reduced) n->flags |= MLS_NF_CARRY_REDUCED;
  return reduced;
}

void mls_substitute_reduced_nodes() {
  bool again = true;
  while (again) {
    again = false;
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
      if (!(n->flags & MLS_NF_CARRY_REDUCED) && mls_substitute_reduced_node(n)) again = true;
  }
}

void mls_adjust_xor_inputs() {
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    if (x->op != MLS_OP_XOR) continue;
    for (int i = 0; i < x->term_count; ++i) {
      mls_term* t = &x->terms[i];
      mls_node* b = t->node;
      if (b == nullptr || is_module(b) || b->term_count != 1) continue;
      check(b->op == MLS_OP_OR, 1863);
      const mls_term e = b->terms[0];
      mls_node* f = e.node;
      if (f == nullptr || is_module(f) || f->term_count != 1) continue;
      check(!mls_is_inverted(e), 1869);
      check(f->op == MLS_OP_AND, 1870);
      const mls_term g = f->terms[0];
      if (g.node != nullptr && is_module(g.node)) {
        t->node = g.node;
        t->term_flags = (t->term_flags & ~MLS_TF_INVERT) | ((t->term_flags ^ g.term_flags) & MLS_TF_INVERT);
        ++g.node->fanout;
        --b->fanout;
      }
    }
  }
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    if (x->op != MLS_OP_XOR || x->term_count != 2) continue;
    mls_term& t0 = x->terms[0];
    mls_term& t1 = x->terms[1];
    if (t0.node != nullptr && t1.node != nullptr && !is_module(t1.node) && t1.node->term_count > 1) {
      check(is_module(t0.node) || t0.node->term_count == 1, 1907);
      std::swap(t0, t1);
    } else if (t0.node == nullptr && t1.node != nullptr && t1.node != x) {
      std::swap(t0, t1);
    }
    if (t0.node != nullptr && is_module(t0.node) && t1.node == nullptr && mls_is_inverted(t0)) {
      mls_invert(&t0);
      mls_invert(&t1);
    }
  }
}

void mls_adjust_dff_latch_tri_inputs() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    // A reduced register still in the list (read only by itself) stands
    // for its replacement; its inputs, reduced with it, are no cells.
    if (!is_register_or_latch(r) || r->term_count < 2 || (r->flags & MLS_NF_CARRY_REDUCED)) continue;
    mls_term& t0 = r->terms[0];
    mls_term& t1 = r->terms[1];
    mls_node* p = t0.node;
    if (p != nullptr && !is_module(p)) {
      check(!mls_is_inverted(t0), 1958);
      if (p->op == MLS_OP_XOR && p->term_count == 2) {
        check(p->terms[0].node != nullptr, 1965);
        t0 = p->terms[0];
        t1 = p->terms[1];
        for (mls_term* u : {&t0, &t1}) {
          u->term_flags &= MLS_TF_INVERT;
          if (u->node != nullptr) {
            ++u->node->fanout;
            if (!is_module(u->node)) u->node->flags |= p->flags;
          }
        }
        if (--p->fanout == 0) mls_del_node(&p);
      }
    }
    if (t0.node != nullptr && mls_is_inverted(t0) && t1.node == nullptr) {
      check(is_module(t0.node), 1986);
      mls_invert(&t0);
      mls_invert(&t1);
    }
  }
}

// --- Repairs of fanin shapes ---------------------------------------------------------------------------------

void mls_add_pterm(mls_term* t) { one_term_node(t, MLS_OP_AND); }

void mls_add_or_node(mls_term* t) {
  if (t->node == nullptr || t->node->op != MLS_OP_AND) mls_internal_error(kUnit, 222);
  one_term_node(t, MLS_OP_OR);
}

void mls_demote_expander_support_node(mls_term* t) {
  mls_node* e = t->node;
  mls_add_pterm(t);
  mls_add_or_node(t);
  if (e->flags & MLS_NF_MARK2) {
    e->flags &= ~MLS_NF_MARK2;
    t->node->flags |= MLS_NF_MARK2;
  }
}

void mls_demote_pos(mls_node* a) {
  if (a->op != MLS_OP_AND) mls_internal_error(kUnit, 360);
  mls_push_terms_down(a, MLS_OP_OR, 0, nullptr);
}

void mls_substitute_expander(mls_term* t) {
  mls_node* e = t->node;
  check(e != nullptr, 255);
  check(!mls_is_inverted(*t), 256);
  check(e->term_count > 0 && e->terms[0].node != nullptr, 257);
  check((e->flags & MLS_NF_EXPANDER) != 0, 258);
  if (e->db_type != DBRT_EXP) {
    check(e->op == MLS_OP_AND, 301);
    if (e->fanout < 2) {
      e->flags &= ~MLS_NF_EXPANDER;
    } else {
      mls_node* c = mls_create_node(e->terms, e->term_count, e);
      c->op = MLS_OP_AND;
      c->db_type = 0;
      c->flags = e->flags & ~(MLS_NF_EXPANDER | MLS_NF_FROM_DB);
      c->fanout = 1;
      --e->fanout;
      t->node = c;
    }
    return;
  }
  mls_node* a = e->terms[0].node;
  check(!mls_is_inverted(e->terms[0]), 263);
  check(a->op == MLS_OP_AND, 264);
  check(e->fanout >= 1, 265);
  if (e->flags & MLS_NF_BOUNDARY) {
    e->flags &= ~MLS_NF_EXPANDER;
    mls_node* o = one_term_node(&e->terms[0], MLS_OP_OR);
    o->flags |= MLS_NF_MARK2;
    e->flags |= MLS_NF_HARD;
    e->flags &= ~MLS_NF_SOFT;
    e->db_type = DBRT_MCELL;
  } else if (e->fanout == 1) {
    t->node = a;
    ++a->fanout;
    mls_del_node(&e);
  } else {
    --e->fanout;
    if (is_module(a)) {
      t->node = a;
      ++a->fanout;
    } else {
      mls_node* c = mls_create_node(a->terms, a->term_count, a);
      c->op = MLS_OP_AND;
      c->db_type = 0;
      c->fanout = 1;
      t->node = c;
    }
  }
}

namespace {

mls_term* expander_fanin(mls_term* t) {
  if (t->node == nullptr) return nullptr;
  if (t->node->flags & MLS_NF_EXPANDER) return t;
  if (is_module(t->node) || t->node->term_count != 1) return nullptr;
  mls_term* u = &t->node->terms[0];
  check(u->node != nullptr, 654);
  if (is_module(u->node)) return nullptr;
  check(!mls_is_inverted(*t), 658);
  if (u->node->flags & MLS_NF_EXPANDER) return u;
  check(!mls_is_inverted(*u), 665);
  if (u->node->term_count != 1) return nullptr;
  mls_term* w = &u->node->terms[0];
  check(w->node != nullptr, 669);
  return (w->node->flags & MLS_NF_EXPANDER) ? w : nullptr;
}

void check_pos_fanins(mls_node* a);

// Replaces a plain read of an expander by its product term.  A copy made
// for this reader has its own plain reads of expanders replaced at once:
// the walk over the list never reaches a node made during it.
void substitute_expander_and_its_copy(mls_term* t) {
  mls_node* e = t->node;
  const mls_node* own = e->db_type == DBRT_EXP && e->term_count > 0 ? e->terms[0].node : e;
  mls_substitute_expander(t);
  mls_node* c = t->node;
  if (c != nullptr && c != e && c != own && c->op == MLS_OP_AND) check_pos_fanins(c);
}

void check_pos_fanins(mls_node* a) {
  for (int i = 0; i < a->term_count; ++i) {
    mls_term* t = &a->terms[i];
    if (t->node != nullptr && !mls_is_inverted(*t) && (t->node->flags & MLS_NF_EXPANDER))
      substitute_expander_and_its_copy(t);
  }
}

void check_sop_fanins(mls_node* s) {
  for (int i = 0; i < s->term_count; ++i) {
    mls_term* t = &s->terms[i];
    if (t->node == nullptr) continue;
    if (!mls_is_inverted(*t) && (t->node->flags & MLS_NF_EXPANDER)) substitute_expander_and_its_copy(t);
    if ((t->node->flags & MLS_NF_EXPANDER) || is_module(t->node)) mls_add_pterm(t);
  }
}

void check_xor_fanins(mls_node* x) {
  check(x->term_count == 2, 749);
  mls_term* a = expander_fanin(&x->terms[0]);
  mls_term* b = expander_fanin(&x->terms[1]);
  if (a != nullptr && b != nullptr && !mls_is_inverted(*a) && !mls_is_inverted(*b)) {
    mls_invert(a);
    mls_invert(b);
  }
  for (int i = 0; i < 2; ++i) {
    mls_term* t = &x->terms[i];
    if (t->node == nullptr || is_module(t->node)) continue;
    if (t->node->flags & MLS_NF_EXPANDER) {
      if (mls_is_inverted(*t)) {
        mls_demote_expander_support_node(t);
      } else {
        substitute_expander_and_its_copy(t);
        if (t->node->op == MLS_OP_AND) mls_add_or_node(t);
      }
    } else if (t->node->op == MLS_OP_AND && !(t->node->flags & MLS_NF_MARK2)) {
      // A product term whose mapped structure is built (another register
      // input fitted as a root of its own) becomes a sum of its own in this
      // pass, wherever the list holds it; the XOR reads that sum as it is.
      mls_add_or_node(t);
    }
  }
}

// A user expander reads one product term: a macrocell output gets one of
// its own, and a one-term sum in between is dropped.
void check_expander_fanin(mls_node* x) {
  mls_term* t = &x->terms[0];
  mls_node* d = t->node;
  check(d != nullptr, 837);
  if (is_module(d)) {
    mls_add_pterm(t);
    return;
  }
  if (d->op == MLS_OP_OR) {
    check(d->term_count == 1, 847);
    check(!mls_is_inverted(*t), 848);
    const mls_term inner = d->terms[0];
    if (inner.node != nullptr && ((inner.node->flags & MLS_NF_EXPANDER) || (inner.node->flags & MLS_NF_HARD))) {
      d->op = MLS_OP_AND;
    } else {
      *t = inner;
      t->term_flags &= MLS_TF_INVERT;
      if (inner.node != nullptr) ++inner.node->fanout;
      if (--d->fanout == 0) mls_del_node(&d);
    }
  } else {
    check(d->op == MLS_OP_AND, 862);
  }
  check(!mls_is_inverted(*t), 864);
}

void check_buffer_fanin(mls_node* b) {
  mls_node* n = b->terms[0].node;
  if (n != nullptr && !is_module(n) && n->op == MLS_OP_AND) mls_demote_pos(n);
}

void merge_pterms_recurse(mls_node* a, std::vector<mls_term>& out, bool* descended) {
  for (int i = 0; i < a->term_count; ++i) {
    const mls_term& t = a->terms[i];
    if (t.node == nullptr || (t.node->flags & MLS_NF_EXPANDER) || is_module(t.node)) {
      out.push_back(t);
      continue;
    }
    check(!mls_is_inverted(t), 929);
    check(t.node->op == MLS_OP_AND, 930);
    *descended = true;
    merge_pterms_recurse(t.node, out, descended);
  }
}

}  // namespace

void mls_merge_pterms(mls_node* a) {
  check(a->op == MLS_OP_AND, 956);
  check(!mls_term_array_busy, 957);
  std::vector<mls_term> out;
  bool descended = false;
  merge_pterms_recurse(a, out, &descended);
  if (!descended) return;
  std::vector<mls_term> keep(out);
  mls_term* old = a->terms;
  a->terms = nullptr;
  mls_realloc_node(a, keep.data(), static_cast<int>(keep.size()));
  mls_decrease_nodes_fanout_on_list(old);
  mls_free(&old);
  mls_sort_terms(a);
}

void mls_merge_pterms_of_sop(mls_node* s) {
  check(s->op == MLS_OP_OR, 988);
  for (int i = 0; i < s->term_count; ++i) {
    mls_node* p = s->terms[i].node;
    if (p == nullptr) continue;
    check(!is_module(p), 992);
    mls_merge_pterms(p);
  }
}

void mls_merge_all_pterms() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    // A reduced node stands for its replacement and was never mapped: its
    // terms are no sum of product terms (one still in the list is read
    // only by reduced nodes, itself in a loop, and goes at the next
    // collection), as the checks before and after pass it by.
    if (n->flags & MLS_NF_CARRY_REDUCED) continue;
    if (n->flags & MLS_NF_EXPANDER) {
      mls_node* p = n->db_type == DBRT_EXP ? n->terms[0].node : n;
      if (p != nullptr && p->op == MLS_OP_AND) mls_merge_pterms(p);
      continue;
    }
    if (!is_module(n) && !(n->flags & MLS_NF_MARK2)) continue;
    if (mls_is_output_pin(n) || mls_is_dff_or_latch_or_tri(n) || n->db_type == DBRT_INPUT) continue;
    mls_node* s = mls_is_buffer_node(n) ? n->terms[0].node : n;
    if (s == nullptr || (s->flags & MLS_NF_CARRY_REDUCED)) continue;
    if (s->op == MLS_OP_XOR) {
      for (int i = 0; i < s->term_count; ++i) {
        mls_node* in = s->terms[i].node;
        if (in != nullptr && !is_module(in) && in->op == MLS_OP_OR) mls_merge_pterms_of_sop(in);
      }
    } else if (s->op == MLS_OP_OR && !(s != n && is_module(s))) {
      mls_merge_pterms_of_sop(s);
    }
  }
}

void mls_check_mapped_nodes_and_fanins() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    // A reduced root stands for its replacement and was never mapped; one
    // still in the list is read only by reduced nodes (itself, in a loop)
    // and goes at the next collection.
    if (!(n->flags & MLS_NF_MARK1) || (n->flags & MLS_NF_CARRY_REDUCED)) continue;
    check(!(n->flags & MLS_NF_EXPANDER), 1089);
    check((n->flags & MLS_NF_MARK2) != 0, 1090);
    check((n->flags & (MLS_NF_REPORTED | MLS_NF_SOFT | MLS_NF_HARD)) != 0, 1091);
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (mls_is_user_expander(n))
      check_expander_fanin(n);
    else if (mls_is_buffer_node(n))
      check_buffer_fanin(n);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->op == MLS_OP_AND) {
      check_pos_fanins(n);
      if (is_module(n) || (n->flags & MLS_NF_MARK2)) mls_demote_pos(n);
    } else if (n->op == MLS_OP_XOR) {
      check_xor_fanins(n);
    } else if (n->op == MLS_OP_OR) {
      check_sop_fanins(n);
    }
  }
  mls_merge_all_pterms();
}

// --- Final checks ------------------------------------------------------------------------------------------------

namespace {

void check_pos(const mls_node* a) {
  for (int i = 0; i < a->term_count; ++i) {
    const mls_node* n = a->terms[i].node;
    check(n != nullptr, 476);
    check(is_module(n) || (n->flags & MLS_NF_EXPANDER), 477);
  }
}

void check_sop(const mls_node* s) {
  for (int i = 0; i < s->term_count; ++i) {
    const mls_term& t = s->terms[i];
    check(t.node != nullptr, 502);
    check(!is_module(t.node) && !(t.node->flags & MLS_NF_MARK2), 504);
    check(t.node->op == MLS_OP_AND, 505);
    check(!mls_is_inverted(t), 506);
    check_pos(t.node);
  }
}

void check_xor(const mls_node* x) {
  check(x->term_count == 2, 530);
  for (int i = 0; i < 2; ++i) {
    const mls_term& t = x->terms[i];
    if (t.node == nullptr || is_module(t.node) || (t.node->flags & MLS_NF_MARK2)) continue;
    check(t.node->op == MLS_OP_OR, 538);
    check(!mls_is_inverted(t), 539);
    check_sop(t.node);
  }
  const mls_node* a = x->terms[0].node;
  const mls_node* b = x->terms[1].node;
  if (a != nullptr && !is_module(a) && a->term_count > 1) check(b == nullptr || is_module(b) || b->term_count <= 1, 550);
}

void check_sum_input(const mls_term& t, int need_or_line, int mark_line, int inv_line) {
  const mls_node* s = t.node;
  if (s == nullptr || is_module(s)) return;
  check(s->op == MLS_OP_OR || (need_or_line == 434 && s->op == MLS_OP_XOR), need_or_line);
  check((s->flags & MLS_NF_MARK2) != 0, mark_line);
  check(!mls_is_inverted(t), inv_line);
}

}  // namespace

void mls_check_mapping_results() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    // A reduced node stands for its replacement in every reader left; one
    // still in the list is read only by reduced nodes (a register reduced
    // while it clocks itself) and goes at the next collection.
    if (n->db_type == DBRT_INPUT || (n->flags & MLS_NF_CARRY_REDUCED)) continue;
    if (mls_is_output_pin(n)) {
      if (n->term_count > 0 && n->terms[0].node != nullptr) {
        check(mls_is_inverted(n->terms[0]) ? is_module(n->terms[0].node) : true, 613);
        check(is_module(n->terms[0].node), 614);
      }
    } else if (mls_is_tri_or_opndrn(n)) {
      check_sum_input(n->terms[0], 434, 435, 436);
      check(n->term_count < 2 || mls_is_gnd(n->terms[1]), 438);
      if (n->db_type == DBRT_TRI && n->term_count > 2) check_sum_input(n->terms[2], 449, 450, 451);
    } else if (is_register_or_latch(n)) {
      for (int i = 0; i < n->term_count; ++i) {
        if (i == 1) continue;
        if (n->terms[i].node == n) continue;
        check_sum_input(n->terms[i], 397, 398, 399);
      }
      if (n->term_count > 1 && n->terms[1].node != nullptr && !is_module(n->terms[1].node) && n->terms[1].node != n)
        check(n->terms[1].node->term_count == 1 || n->terms[1].node->op == MLS_OP_OR, 407);
    } else if (mls_is_buffer_node(n) && !(n->flags & MLS_NF_EXPANDER)) {
      check(n->term_count == 1, 573);
      const mls_term& t = n->terms[0];
      check(t.node != nullptr, 574);
      if (!is_module(t.node)) {
        check(t.node->fanout == 1, 577);
        check(!mls_is_inverted(t), 578);
        check(t.node->op == MLS_OP_OR || t.node->op == MLS_OP_XOR, 579);
        if (t.node->op == MLS_OP_XOR)
          check_xor(t.node);
        else
          check_sop(t.node);
      }
    } else if (is_module(n) || (n->flags & MLS_NF_MARK2)) {
      check(!(n->flags & MLS_NF_EXPANDER), 1579);
      if (n->op == MLS_OP_XOR)
        check_xor(n);
      else if (n->op == MLS_OP_OR)
        check_sop(n);
      else
        mls_internal_error(kUnit, 1590);
    }
  }
}

void mls_epld_clear_support_flags() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if ((n->flags & MLS_NF_PIN) || mls_is_dff_or_latch_or_tri(n) ||
        (mls_is_buffer_node(n) && !(n->flags & (MLS_NF_REPORTED | MLS_NF_SOFT | MLS_NF_HARD))))
      n->flags &= ~(MLS_NF_MARK1 | MLS_NF_MARK2);
    else if (!(n->flags & MLS_NF_MARK1))
      n->flags &= ~MLS_NF_MARK2;
  }
}

// --- Macrocell input lists, duplicate macrocells, pin drivers ---------------------------------------------------

int mls_term_arrays_are_equal(const mls_term* a, const mls_term* b) {
  for (;; ++a, ++b) {
    const bool ea = (a->term_flags & MLS_TF_END) != 0, eb = (b->term_flags & MLS_TF_END) != 0;
    if (ea || eb) return ea && eb ? 1 : 0;
    if (a->node != b->node || mls_is_inverted(*a) != mls_is_inverted(*b)) return 0;
  }
}

int mls_get_descendentes_with_flags(mls_node* node, std::uint32_t mask, mls_term* list, int capacity) {
  mls_unmark_descendants(node, MLS_NF_VISIT | MLS_NF_MARK, mask);
  node->flags |= MLS_NF_VISIT;
  int count = 0;
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    const int k = n->op == MLS_OP_NONE ? mls_terms_followed(n) : n->term_count;
    for (int i = 0; i < k; ++i) {
      mls_node* t = n->terms[i].node;
      if (t == nullptr) continue;
      if (t->flags & mask) {
        if (t->flags & MLS_NF_MARK) continue;
        t->flags |= MLS_NF_MARK;
        if (count >= capacity) mls_internal_error(kUnit, __LINE__);
        list[count++] = {n->terms[i].term_flags & MLS_TF_INVERT, t};
      } else if (!(t->flags & MLS_NF_VISIT)) {
        t->flags |= MLS_NF_VISIT;
        stack.push_back(t);
      }
    }
  }
  list[count] = {MLS_TF_END, nullptr};
  return count;
}

void mls_update_use_resource_fanin_lists() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_fit_record* f = n->fit_record;
    if (f == nullptr || f->use_resource == nullptr || f->use_resource->mcell == nullptr) continue;
    mls_mcell_resource* mc = f->use_resource->mcell;
    // A macrocell whose rebuilt list would not fit is refused as the
    // resource records say: its inputs are beyond one logic array block.
    mc->input_count = mls_get_descendentes_with_flags(n, MLS_NF_HARD | MLS_NF_SOFT, mc->inputs, mls_max_inp_to_mc);
  }
}

void mls_update_marked_fanins() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_update_marked_terms(n);
}

void mls_find_duplicate_modules() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->list_next = n->dup_list = nullptr;
    n->flags &= ~MLS_NF_MARK;
    n->new_term = {0, n};
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!is_module(n) || n->term_count != 1 || (n->flags & MLS_NF_NO_DUP)) continue;
    if (mls_option(n, GE_AT_DUPLICATE_LOGIC_EXTRACTION) != MLS_OPTION_ON) continue;
    mls_node* L = n->terms[0].node;
    if (L == nullptr) continue;
    mls_node* f = mls_least_frequent_node(L);
    if (f == nullptr) continue;
    mls_node* found = nullptr;
    for (mls_node* d = f->dup_list; d != nullptr && found == nullptr; d = d->list_next)
      if (mls_term_arrays_are_equal(d->terms[0].node->terms, L->terms)) found = d;
    // A module that cuts a combinational loop stays: merged into an equal
    // module that cuts none, the loop would be left without a cut.  Later
    // equal modules may still merge into it.
    if (found != nullptr && !(n->flags & MLS_NF_BOUNDARY)) {
      n->new_term = {0, found};
      n->flags |= MLS_NF_MARK;
    } else {
      n->list_next = f->dup_list;
      f->dup_list = n;
    }
  }
  mls_update_marked_fanins();
}

void mls_duplicate_fanins_of_iopins() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    if (!mls_is_output_pin(p) || p->term_count == 0 || p->terms[0].node == nullptr) continue;
    mls_term* t = &p->terms[0];
    if (mls_is_tri_or_opndrn(t->node)) t = t->node->term_count > 0 ? &t->node->terms[0] : nullptr;
    if (t == nullptr || t->node == nullptr || (t->node->flags & MLS_NF_PIN)) continue;
    // A pin reading a node inverted reads that node's cell as an input and
    // takes nothing into its own cell: nothing to copy for it.
    if (mls_is_inverted(*t)) continue;
    if (!(t->node->flags & MLS_NF_MARK)) {
      t->node->flags |= MLS_NF_MARK;
      continue;
    }
    // The pin takes the node into its own cell; a buffer's sum, being no
    // cell of its own, goes into that cell with it, so the copy gets a sum
    // of its own too.
    mls_node* copy = mls_duplicate_term_node(t);
    if (mls_is_buffer_node(copy) && copy->terms[0].node != nullptr && !is_module(copy->terms[0].node))
      mls_duplicate_term_node(&copy->terms[0]);
  }
}

// --- The driver ----------------------------------------------------------------------------------------------------

void mls_post_map_optimize_and_check() {
  mls_epld_clear_support_flags();
  mls_update_terms_with_mapped_nodes();
  mls_delete_redundant_nodes();
  mls_garbage_collect();
  mls_substitute_reduced_nodes();
  mls_check_mapped_nodes_and_fanins();
  mls_adjust_xor_inputs();
  mls_adjust_dff_latch_tri_inputs();
  mls_check_mapping_results();
  mls_garbage_collect();
  mls_update_use_resource_fanin_lists();
  mls_post_map_optimization();
  mls_garbage_collect();
  mls_check_mapping_results();
  mls_find_duplicate_expanders();
  mls_find_duplicate_modules();
  mls_duplicate_fanins_of_iopins();
  mls_clear_all_node_flags(MLS_NF_DONE | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_ODC | MLS_NF_FIT_MARK |
                           MLS_NF_CARRY_REDUCED | MLS_NF_CARRY | MLS_NF_ABSORB | MLS_NF_CASCADE | MLS_NF_TMP1 |
                           MLS_NF_TMP2 | MLS_NF_TMP3);
}
