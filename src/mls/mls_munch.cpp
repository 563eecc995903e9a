// Cascade chains after look-up-table mapping.  The design's CASCADE
// primitives still standing are merged into the cell that computes their
// input; an inverted register input fed by a two-cell OR chain is turned
// around so that the register reads the chain true; and a register (or
// macrocell) whose data input is the last cell of a chain takes that cell's
// place, its own table computing the cell's function: one cell fewer, the
// same function on every output.

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kTrue = MLS_NF_POLARITY;
constexpr std::uint32_t kFalse = MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
constexpr std::uint32_t kNoChainCell =
    MLS_NF_BOUNDARY | MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_CARRY | MLS_NF_CARRY_REDUCED;

bool output_of_logic_cell(const mls_node* n) {
  return mls_option(n, GE_AT_IMPLEMENT_AS_OUTPUT_OF_LOGIC_CELL) == MLS_OPTION_ON;
}

bool register_or_macrocell(const mls_node* n) { return n->db_type == DBRT_DFFE || n->db_type == DBRT_MCELL; }

// --- Remaining CASCADE primitives ------------------------------------------------------------------

// --- Turning an OR pair around -----------------------------------------------------------------------

// The first pair of terms of b and n (both rank-sorted) that name the same
// node in opposite effective polarities (b seen through k inversions).
bool find_opposite_pair(mls_node* b, mls_node* n, bool k, int* in_b, int* in_n) {
  int i = 0, j = 0;
  while (i < b->term_count && j < n->term_count) {
    const std::int32_t rb = mls_term_rank(b->terms[i]), rn = mls_term_rank(n->terms[j]);
    if (rb == rn) {
      if ((k != mls_is_inverted(b->terms[i])) != mls_is_inverted(n->terms[j])) {
        *in_b = i;
        *in_n = j;
        return true;
      }
      ++i;
      ++j;
    } else if (rb < rn) {
      ++i;
    } else {
      ++j;
    }
  }
  return false;
}

// Every term of the gate but the one given changes polarity; the node's
// readers will read it complemented.
void invert_all_but(mls_node* gate, int kept, mls_node* marked) {
  for (int i = 0; i < gate->term_count; ++i)
    if (i != kept) mls_invert(&gate->terms[i]);
  marked->flags |= MLS_NF_NOT_PUSHED2;
  marked->flags &= ~MLS_NF_FROM_DB;
}

// --- A register taking the last cell of a chain ------------------------------------------------------

// The cell a register's data input names, when the register may take its
// place; none otherwise.
mls_node* munch_candidate(mls_node* q) {
  if (!register_or_macrocell(q) || q->cascade_in != nullptr || q->cascade_out != nullptr ||
      q->op != MLS_OP_NONE || !mls_is_module(q) ||
      (q->flags & (MLS_NF_CARRY_REDUCED | MLS_NF_PERIPHERAL | MLS_NF_PIN)) || q->term_count == 0)
    return nullptr;
  const mls_term& in1 = q->terms[MLS_IN1];
  mls_node* t = in1.node;
  if (t == nullptr || (mls_is_inverted(in1) && !mls_debug_cascade_any_function)) return nullptr;
  if ((t->flags & kNoChainCell) || t->is_register != 0 || output_of_logic_cell(t) || t->carry_dual != nullptr ||
      t->carry_out != nullptr)
    return nullptr;
  const bool few_uses =
      (t->cascade_in != nullptr && t->fanout < 2) || (t->cascade_out != nullptr && t->fanout <= 2);
  if (!few_uses) return nullptr;
  int inputs = t->support_count;
  if (q->db_type == DBRT_DFFE && mls_term_in_use(q, MLS_ALOAD)) {
    mls_node* adata = q->term_count > MLS_ADATA ? q->terms[MLS_ADATA].node : nullptr;
    if (adata == nullptr || !mls_node_is_in_support(adata, &t->support)) ++inputs;
  }
  return inputs > 4 ? nullptr : t;
}

void take_place_of(mls_node* q, mls_node* t) {
  mls_clear_term_flags(&q->terms[MLS_IN1], MLS_TF_LUT_INPUT);
  t->flags &= ~(MLS_NF_FIXED | MLS_NF_HARD | MLS_NF_SOFT | MLS_NF_CASCADE);
  mls_substitute_thru_node(q, t);
  if (mls_node* in = t->cascade_in) {
    q->cascade_in = in;
    in->cascade_out = q;
    t->cascade_in = nullptr;
  }
  if (mls_node* o = t->cascade_out) {
    if (o == q) {
      q->cascade_in = nullptr;
    } else {
      q->cascade_out = o;
      o->cascade_in = q;
    }
    t->cascade_out = nullptr;
  }
  q->flags |= MLS_NF_CASCADE;
  if (mls_node* k = t->carry_in) {
    mls_set_carry_in(q, k);
    k->carry_out = q;
    t->carry_in = nullptr;
  }
}

}  // namespace

int mls_can_hold_cascade_primitive(const mls_node* t, const mls_node* q) {
  return !(t->flags & kNoChainCell) && t->is_register == 0 && !output_of_logic_cell(t) &&
         !(t->cascade_out != nullptr && q->cascade_out != nullptr) &&
         !(t->cascade_in != nullptr && q->cascade_in != nullptr) && t->db_type != DBRT_MCELL;
}

void mls_move_cascade_links(mls_node* from, mls_node* to) {
  if (mls_node* in = from->cascade_in) {
    to->cascade_in = in;
    in->cascade_out = to;
    from->cascade_in = nullptr;
  }
  if (mls_node* out = from->cascade_out) {
    to->cascade_out = out;
    out->cascade_in = to;
    from->cascade_out = nullptr;
  }
}

void mls_merge_all_cascades() {
  mls_init_new_terms_to_self();
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(1);
    if (q->db_type != DBRT_CASCADE || q->term_count == 0) continue;
    const mls_term input = q->terms[0];
    mls_node* t = input.node;
    const bool inverted = mls_is_inverted(input);
    if (t == nullptr || !mls_is_module(t) || !mls_can_hold_cascade_primitive(t, q) ||
        (t->flags & (inverted ? MLS_NF_POLARITY : MLS_NF_NOT_PUSHED)))
      continue;
    q->new_term = input;
    mls_move_cascade_links(q, t);
    t->flags |= inverted ? kFalse : kTrue;
    t->flags &= ~MLS_NF_SOFT;
    t->flags |= MLS_NF_HARD | MLS_NF_CASCADE | MLS_NF_KEEP | MLS_NF_NO_DUP;
  }
  mls_resolve_active_low_nodes();
  mls_update_all_nodes();
}

int mls_invert_cascade_recurse(mls_node* a) {
  mls_node* n = a->cascade_in;
  mls_node* b = a;
  bool k = false;
  if (a->term_count == 1 && a->op != MLS_OP_NONE && !(a->flags & MLS_NF_MARK) && a->terms[0].node != nullptr &&
      a->terms[0].node->fanout == 1) {
    b = a->terms[0].node;
    k = mls_is_inverted(a->terms[0]);
  }
  if (n == nullptr || n->cascade_in != nullptr || n->fanout > 1 || (b->flags & MLS_NF_MARK) ||
      (n->flags & MLS_NF_MARK) || b->op + (k ? 1 : 0) != MLS_OP_OR || n->op != MLS_OP_OR)
    return 0;
  int in_b = -1, in_n = -1;
  if (!find_opposite_pair(b, n, k, &in_b, &in_n)) return 0;
  invert_all_but(b, in_b, a);
  invert_all_but(n, in_n, n);
  return 1;
}

void mls_invert_cascade() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (r->db_type != DBRT_DFFE) continue;
    for (int slot : {MLS_SCLR, MLS_SLOAD, MLS_ADATA})
      if (slot < r->term_count && r->terms[slot].node != nullptr) r->terms[slot].node->flags |= MLS_NF_MARK;
  }
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(1);
    if (!register_or_macrocell(q) || q->term_count == 0 || !mls_is_inverted(q->terms[MLS_IN1])) continue;
    mls_node* a = q->terms[MLS_IN1].node;
    if (a != nullptr && a->cascade_in != nullptr && a->cascade_out == nullptr) mls_invert_cascade_recurse(a);
  }
  mls_resolve_active_low_nodes();
}

void mls_munch_all_cascades() {
  mls_merge_all_cascades();
  mls_invert_cascade();
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(1);
    if (mls_node* t = munch_candidate(q)) take_place_of(q, t);
  }
}
