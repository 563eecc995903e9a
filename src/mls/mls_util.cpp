// The network's primitive operations: creating, copying, replacing and
// deleting nodes, giving nodes term arrays, redirecting terms to
// replacement terms, flag setters, support lists and state-machine records.
// Every operation charges the work budget.

#include <cstring>

#include "database/db_types.h"
#include "genlib/ge_style.h"
#include "mls/mls_internal.h"

namespace {

// prev_link holds the address of whichever pointer leads to the node: the list head for the first
// node, the next field of its predecessor otherwise. Removal thus needs neither a search nor a
// special case for the head.
void link_at_head(mls_node* node) {
  node->next = mls_node_list;
  if (mls_node_list != nullptr) mls_node_list->prev_link = &node->next;
  mls_node_list = node;
  node->prev_link = &mls_node_list;
}

// Clearing both links at the end makes a second call on the same node do nothing.
void unlink(mls_node* node) {
  if (node->prev_link != nullptr) *node->prev_link = node->next;
  if (node->next != nullptr) node->next->prev_link = node->prev_link;
  node->next = nullptr;
  node->prev_link = nullptr;
}

// Clears every persistent link of another node that names the node being
// deleted, so that no live node keeps a pointer to freed memory.
void break_links(mls_node* n) {
  // Each back link is cleared only while it still names n, because the partner may already have
  // been linked to another node.
  if (mls_node* p = n->carry_dual; p != nullptr && p->carry_dual == n) p->carry_dual = nullptr;
  if (mls_node* c = n->carry_in; c != nullptr) {
    if (c->carry_out == n) c->carry_out = nullptr;
    if (c->sum_out == n) c->sum_out = nullptr;
  }
  if (mls_node* c = n->carry_out; c != nullptr && c->carry_in == n) c->carry_in = nullptr;
  if (mls_node* s = n->sum_out; s != nullptr && s->carry_in == n) s->carry_in = nullptr;
  // A mutual cascade link counts as one use of the feeding node, so it is given back here. The
  // opposite direction below needs no count, as that use was held on n itself.
  if (mls_node* c = n->cascade_in; c != nullptr && c->cascade_out == n) {
    c->cascade_out = nullptr;
    --c->fanout;
  }
  if (mls_node* c = n->cascade_out; c != nullptr && c->cascade_in == n) c->cascade_in = nullptr;
  if (mls_node* t = n->inverted_twin; t != nullptr && t->inverted_twin == n) t->inverted_twin = nullptr;
  if (mls_node* d = n->dual_io; d != nullptr && d->dual_io == n) d->dual_io = nullptr;
  if (mls_node* a = n->auto_cascade_in; a != nullptr && a->auto_cascade_root == n)
    a->auto_cascade_root = nullptr;
  if (mls_node* r = n->auto_cascade_root; r != nullptr && r->auto_cascade_in == n)
    r->auto_cascade_in = nullptr;
}

// Stops only when every bit of MLS_NF_MODULE is set at once; a node holding just part of the mask
// passes.
void check_soft_and_hard(const mls_node* node) {
  if ((node->flags & MLS_NF_MODULE) == MLS_NF_MODULE) mls_internal_error("mlsutil", __LINE__);
}

}  // namespace

// --- Options ------------------------------------------------------------------------------------

int mls_option(const mls_node* node, int row) { return ge_get_db_value_in_at_struct(row, &node->options); }

void mls_set_option(mls_node* node, int row, int value) {
  ge_set_db_value_in_at_struct(row, value, &node->options);
}

// --- Creation and deletion -----------------------------------------------------------------------

mls_node* mls_create_node(const mls_term* terms, int count, const mls_node* model) {
  mls_charge(100);
  mls_node* node = mls_alloc_of<mls_node>();
  // Counts one use on each node named in terms. It also tests node->terms, so the fresh record
  // must start with a null array.
  mls_realloc_node(node, terms, count);
  // The type is not taken from the model; a caller that needs it sets it afterwards, as
  // mls_duplicate_node does.
  if (model != nullptr) {
    node->src_id = model->src_id;
    node->op = model->op;
    node->options = model->options;
  } else {
    node->op = MLS_OP_BUFFER;
    node->db_type = DBRT_WIRE;
  }
  // Ranks count downwards: with the counter at 0, the next two nodes get -1 and -2.
  node->rank = --mls_maximum_rank;
  node->id = mls_number_of_nodes_created++;
  link_at_head(node);
  // A node starts as its own replacement, so redirecting a term to it changes nothing until a pass
  // stores another term here. A null node would instead read as a constant.
  node->new_term = {0, node};
  node->tpd = node->tsu = node->tco = node->t_cycle = MLS_TIME_NONE;
  mls_get_intrinsic_delay(node);
  mls_clear_input_delay(node);
  mls_clear_output_delay(node);
  return node;
}

// Frees the old array without lowering the fanout of the nodes it names, and does so before
// copying, so terms must not point into that array. With terms null the slots stay blank for the
// caller to fill, as for a register.
void mls_realloc_node(mls_node* node, const mls_term* terms, int count) {
  mls_charge(200);
  if (node->terms != nullptr) mls_free(&node->terms);
  // The extra slot holds the terminator. MLS_TF_LAST marks the end of the allocation, MLS_TF_END
  // the end of the terms in use; truncation moves only the second.
  node->terms = mls_alloc_of<mls_term>(static_cast<std::size_t>(count) + 1);
  node->terms[count].term_flags = MLS_TF_LAST;
  node->term_count = count;
  if (terms != nullptr) {
    for (int i = 0; i < count; ++i) {
      mls_charge(1);
      node->terms[i] = terms[i];
      if (terms[i].node != nullptr) ++terms[i].node->fanout;
    }
  }
  mls_set_end(&node->terms[count]);
}

void mls_delete_node(mls_node** node) {
  mls_node* n = *node;
  if (n == nullptr) return;
  mls_charge(100);
  // The mark is set before anything is torn down, so deleting the node again while this runs is
  // caught.
  if (n->fit_flags & MLS_FIT_DELETED) mls_internal_error("mlsutil", __LINE__);
  n->fit_flags |= MLS_FIT_DELETED;
  mls_delete_support_list(n);
  break_links(n);
  mls_forget_node(n);
  unlink(n);
  // Only the array goes; the fanouts of the nodes it names stay as they are. mls_delete_term_list
  // is the routine that lowers them.
  if (n->terms != nullptr) mls_free(&n->terms);
  mls_delete_fit_record(&n->fit_record);
  mls_free(node);
}

// The target keeps its id, rank and options and takes over the source's logic. Terms naming the
// source are not redirected here, although the source is freed.
void mls_replace_node(mls_node* target, mls_node** source) {
  mls_node* s = *source;
  // Must precede the fanout sum: if the target was the source's single reader, this brings the
  // source's fanout from 1 to 0, and the target then gains nothing from it.
  mls_delete_term_list(&target->terms);
  target->terms = s->terms;
  target->term_count = s->term_count;
  target->fanout += s->fanout;
  target->op = s->op;
  target->db_type = s->db_type;
  // The array now belongs to the target, uses included; without this the deletion below would free
  // it.
  s->terms = nullptr;
  mls_delete_node(source);
}

mls_node* mls_duplicate_node(mls_node* node) {
  mls_node* copy = mls_create_node(node->terms, node->term_count, node);
  copy->flags = node->flags & ~MLS_NF_FROM_DB;
  copy->rdf_flags = node->rdf_flags;
  copy->is_register = node->is_register;
  copy->tpd = node->tpd;
  copy->tsu = node->tsu;
  copy->tco = node->tco;
  copy->t_cycle = node->t_cycle;
  copy->timing_flags = node->timing_flags;
  // The copy names itself as owner, never the node that the original named.
  if (node->lut_table_owner != nullptr) copy->lut_table_owner = copy;
  copy->db_type = node->db_type;
  copy->op = node->op;
  copy->support = node->support;
  // The set was copied whole, so its link must be cut or the copy would lead into the original's
  // sets.
  copy->support.next = nullptr;
  // Copies every field declared from intrinsic through d_out_slack, replacing the delays that
  // creation filled in. The range follows declaration order, so moving a field into or out of it
  // changes what a duplicate inherits.
  const std::size_t from = offsetof(mls_node, intrinsic);
  const std::size_t to = offsetof(mls_node, d_out_slack) + sizeof(std::int32_t);
  std::memcpy(reinterpret_cast<char*>(copy) + from, reinterpret_cast<const char*>(node) + from, to - from);
  return copy;
}

mls_node* mls_duplicate_term_node(mls_term* term) {
  if (term->node == nullptr) return nullptr;
  mls_node* copy = mls_duplicate_node(term->node);
  mls_replace_term_node(term, copy);
  return copy;
}

// The term's flags stay, inversion included, so a null node leaves a constant whose value the
// inversion flag decides.
void mls_replace_term_node(mls_term* term, mls_node* node) {
  mls_charge(2);
  if (term->node != nullptr) --term->node->fanout;
  term->node = node;
  if (node != nullptr) ++node->fanout;
}

void mls_delete_term_list(mls_term** array) {
  if (*array == nullptr) return;
  mls_charge(100);
  // Walks to MLS_TF_END and not to a count, so the array must be terminated.
  for (mls_term* t = *array; !(t->term_flags & MLS_TF_END); ++t) {
    mls_charge(1);
    if (t->node != nullptr) --t->node->fanout;
  }
  mls_free(array);
}

// --- Replacement terms ------------------------------------------------------------------------------

namespace {

// Redirects one term to its node's replacement term, moving the use.
void redirect(mls_term* t) {
  // Reads the replacement from the old node, which must therefore still exist; replaced nodes can
  // be freed only after their readers are updated.
  mls_node* old = t->node;
  const mls_term r = old->new_term;
  --old->fanout;
  // Inversion combines by exclusive or: an inverted term whose replacement is inverted x becomes
  // plain x. The other flags accumulate.
  t->term_flags |= r.term_flags & ~MLS_TF_INVERT;
  t->term_flags ^= r.term_flags & MLS_TF_INVERT;
  t->node = r.node;
  if (r.node != nullptr) ++r.node->fanout;
}

}  // namespace

// Each term moves one step per pass. If a is replaced by b and b by c, a term on a reads b
// afterwards.
void mls_update_all_nodes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_update_terms(n);
}

void mls_update_terms(mls_node* node) {
  mls_charge(3);
  mls_update_support(node);
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    mls_charge(1);
    if (t->node == nullptr) continue;
    if ((t->term_flags & MLS_TF_LUT_INPUT) && mls_is_module(t->node)) {
      // A look-up-table input keeps reading its cell, unless the cell
      // reduced to a constant: the support has already dropped it, and a
      // reader left on it would read a node with no cell.
      if (t->node->new_term.node != nullptr) continue;
      redirect(t);
      t->term_flags &= ~MLS_TF_LUT_INPUT;
      continue;
    }
    redirect(t);
  }
  // Replacements have other ranks, so the order must be restored. Nodes with MLS_OP_NONE are left
  // alone because their terms can be positional, as in a register's slots.
  if (node->op != MLS_OP_NONE) mls_sort_terms(node);
  if (node->cascade_in != nullptr) node->cascade_in = node->cascade_in->new_term.node;
}

// Compacts in place, dropping constants and repeats: for {a, b, c} with a and c replaced by x and
// b by a constant, the result is {x} with count 1. Writing is safe because kept never passes i.
void mls_update_support(mls_node* node) {
  mls_support_set& s = node->support;
  int kept = 0;
  for (int i = 0; i < s.count && i < MLS_SUPPORT_SIZE; ++i) {
    mls_node* m = s.nodes[i] != nullptr ? s.nodes[i]->new_term.node : nullptr;
    bool repeat = m == nullptr;
    for (int k = 0; k < kept && !repeat; ++k) repeat = s.nodes[k] == m;
    if (!repeat) s.nodes[kept++] = m;
  }
  for (int i = kept; i < MLS_SUPPORT_SIZE; ++i) s.nodes[i] = nullptr;
  s.count = kept;
}

mls_term* mls_update_new_term(mls_term* term) {
  if (term->node != nullptr) redirect(term);
  return term;
}

// --- Terms and flags --------------------------------------------------------------------------------

void mls_set_term(mls_term* term, mls_node* node, std::uint32_t flags) {
  // Overwrites all flags, end marks included, and counts no use; the caller adjusts the fanout.
  term->term_flags = flags;
  term->node = node;
}

// A null node stands for a constant, one when plain and zero when inverted, so mls_invert turns
// either into the other.
void mls_set_vcc(mls_term* term) { mls_set_term(term, nullptr, 0); }
void mls_set_gnd(mls_term* term) { mls_set_term(term, nullptr, MLS_TF_INVERT); }

mls_term* mls_invert(mls_term* term) {
  term->term_flags ^= MLS_TF_INVERT;
  return term;
}

void mls_set_end(mls_term* term) { term->term_flags |= MLS_TF_END; }

// Dropped terms keep their uses counted, so callers lower those fanouts first. Keeping MLS_TF_LAST
// matters when count is the full length and the slot is the array's last.
void mls_truncate_terms(mls_node* node, int count) {
  mls_term& end = node->terms[count];
  end.term_flags = MLS_TF_END | (end.term_flags & MLS_TF_LAST);
  end.node = nullptr;
  node->term_count = count;
}

void mls_set_term_flags(mls_term* term, std::uint32_t bits) {
  term->term_flags |= bits;
  // On a look-up-table device the term must already name a module when this flag is set, so the
  // node is assigned first.
  if ((bits & MLS_TF_LUT_INPUT) && mls_is_lut_device() &&
      (term->node == nullptr || !mls_is_module(term->node)))
    mls_internal_error("mlsutil", __LINE__);
}

void mls_clear_term_flags(mls_term* term, std::uint32_t bits) { term->term_flags &= ~bits; }

void mls_set_node_flags(mls_node* node, std::uint32_t bits) {
  node->flags |= bits;
  check_soft_and_hard(node);
}

void mls_clear_node_flags(mls_node* node, std::uint32_t bits) { node->flags &= ~bits; }

void mls_clear_all_node_flags(std::uint32_t bits) {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->flags &= ~bits;
  }
}

// Follows single-term nodes down to the first constant, stopped node or node with another term
// count. It works on a copy and changes no fanout.
mls_term mls_resolve_trivial_term(mls_term term, std::uint32_t stop_bits) {
  stop_bits |= MLS_NF_FIXED;
  bool invert = false;
  while (term.node != nullptr && term.node->term_count == 1 && !(term.node->flags & stop_bits)) {
    mls_charge(1);
    // Only inversions of the terms passed through are gathered; the final term still carries its
    // own. An inverted term on a buffer of inverted a thus resolves to plain a.
    if (mls_is_inverted(term)) invert = !invert;
    term = term.node->terms[0];
  }
  if (invert) mls_invert(&term);
  return term;
}

// --- Support lists and machines ------------------------------------------------------------------------

void mls_delete_support_list(mls_node* node) {
  for (mls_support_set* s = node->support_list; s != nullptr;) {
    mls_support_set* next = s->next;
    if (!(s->flags & MLS_SUPPORT_LISTED)) mls_internal_error("mlsutil", __LINE__);
    s->flags &= ~MLS_SUPPORT_LISTED;
    mls_free(&s);
    s = next;
  }
  node->support_list = nullptr;
}

// Keeps the order of the list and leaves the node untouched; the caller owns the result, which is
// null for an empty list.
mls_support_set* mls_duplicate_support_list(mls_node* node) {
  mls_support_set* first = nullptr;
  mls_support_set** tail = &first;
  for (const mls_support_set* s = node->support_list; s != nullptr; s = s->next) {
    mls_support_set* copy = mls_alloc_of<mls_support_set>();
    *copy = *s;
    copy->next = nullptr;
    // mls_delete_support_list stops on a set without this flag, so each copy must carry it.
    copy->flags |= MLS_SUPPORT_LISTED;
    *tail = copy;
    tail = &copy->next;
  }
  return first;
}

mls_machine* mls_create_machine() {
  mls_charge(100);
  mls_machine* m = mls_alloc_of<mls_machine>();
  m->next = mls_machine_list;
  if (mls_machine_list != nullptr) mls_machine_list->prev_link = &m->next;
  mls_machine_list = m;
  m->prev_link = &mls_machine_list;
  return m;
}

// Unlinks before freeing, by the same prev_link scheme as the node list, so the neighbours never
// point at the freed record.
void mls_delete_machine(mls_machine** machine) {
  mls_machine* m = *machine;
  if (m == nullptr) return;
  mls_charge(100);
  if (m->prev_link != nullptr) *m->prev_link = m->next;
  if (m->next != nullptr) m->next->prev_link = m->prev_link;
  mls_free(machine);
}
