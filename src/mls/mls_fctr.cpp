// The two-level reading of AND and OR nodes that minimisation and
// factoring stand on: whether a node is a sum of products (or product of
// sums), De Morgan rewriting of inverted sub-gates, removal of absorbed and
// repeated fanins, the duplicate-lookup lists through which an existing
// node equal to a new one is found, and the term-array helpers.

#include <strings.h>
#include <vector>

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

// Set and cleared together by mls_is_sop_or_pos. is_literal reads only MLS_TF_MARKED, so its
// answer counts only once that function has run on the node.
constexpr std::uint32_t kLiteralMarks = MLS_TF_MARKED | MLS_TF_KERNEL | MLS_TF_DEL;

bool is_literal(const mls_term& t) { return (t.term_flags & MLS_TF_MARKED) != 0; }
bool is_absorbed(const mls_term& t) { return (t.term_flags & MLS_TF_ABSORBED) != 0; }

// Lowers k, the count of surviving terms, once per call, so a term should be absorbed once;
// mls_delete_absorbed_fanins later checks its own count against k.
void absorb(mls_term& t, int& k) {
  t.term_flags |= MLS_TF_ABSORBED;
  --k;
}

// Step 3 of absorption: literal terms against every other term.
bool absorb_by_literals(mls_node* n, int& k) {
  bool constant = false;
  for (int i = 0; i < n->term_count; ++i) {
    mls_term& t = n->terms[i];
    for (int j = 0; j < n->term_count; ++j) {
      mls_charge(1);
      mls_term& u = n->terms[j];
      // Skipping absorbed terms is what keeps one copy of a repeated literal: with x, x the first
      // is absorbed by the second, and the second then finds no live partner.
      if (j == i || is_absorbed(u)) continue;
      if (is_literal(u)) {
        if (mls_term_rank(u) != mls_term_rank(t)) continue;
        // Opposite polarities of one node settle the whole gate: x·x' is 0 and x + x' is 1.
        // absorb_terms picks the constant from the operator.
        if ((u.term_flags ^ t.term_flags) & MLS_TF_INVERT)
          constant = true;
        else
          absorb(t, k);
        break;
      }
      // x + x·y is x, and dually x·(x + y) is x: a cube that holds t as a literal of the same
      // polarity adds nothing beside t.
      if (mls_is_a_fanin(u.node, &t)) absorb(u, k);
    }
  }
  return constant;
}

// Step 5 of absorption: cubes against the earlier cubes.  A pair neither of
// whose rank signatures lies within the other's holds no cube within the
// other: its walk is skipped.
void absorb_cubes(mls_node* n, int& k) {
  std::vector<std::uint64_t> signature(static_cast<std::size_t>(n->term_count), 0);
  for (int i = 0; i < n->term_count; ++i)
    if (!is_literal(n->terms[i]) && n->terms[i].node != nullptr)
      signature[static_cast<std::size_t>(i)] = mls_rank_signature(n->terms[i].node);
  for (int i = 0; i < n->term_count; ++i) {
    mls_term& t = n->terms[i];
    if (is_literal(t) || is_absorbed(t)) continue;
    const std::uint64_t st = signature[static_cast<std::size_t>(i)];
    // Looking only at earlier cubes compares each pair once, and the scan stops as soon as t
    // itself is absorbed.
    for (int j = 0; j < i && !is_absorbed(t); ++j) {
      mls_charge(1);
      mls_term& u = n->terms[j];
      if (is_literal(u) || is_absorbed(u)) continue;
      const std::uint64_t su = signature[static_cast<std::size_t>(j)];
      // A cube within another has its signature bits within the other's too. With st = 0110 and su
      // = 0011 each has a bit the other lacks, so neither can absorb. Passing this test proves
      // nothing, since different ranks may share a bit.
      if ((su & ~st) != 0 && (st & ~su) != 0) continue;
      const int r = mls_absorbed(u.node, t.node);
      // Bit 2 means u's literals lie within t's, as a·b within a·b·c, so t goes. Equal cubes give
      // 3 and also take this branch, which keeps the earlier one and never drops both.
      if (r & 2)
        absorb(t, k);
      else if (r & 1)
        absorb(u, k);
    }
  }
}

// The string at `offset` of the ASSIGN record's table; empty when none.
void assignment_text(std::int32_t assign, std::uint32_t offset, char* text) {
  text[0] = '\0';
  if (offset != 0 && db_ptr(assign)->symbol_table != 0) db_get_string(text, assign, offset);
}

}  // namespace

// --- Term arrays ----------------------------------------------------------------------------------

mls_term* mls_create_term_array(int n) {
  if (n <= 0) mls_internal_error("mlsfctr", __LINE__);
  mls_charge(100);
  mls_term* a = mls_alloc_of<mls_term>(static_cast<std::size_t>(n) + 1);
  // The extra slot holds the end mark on which the term loops stop; they take no count.
  a[n].term_flags = MLS_TF_END | MLS_TF_LAST;
  return a;
}

// Copies the terms without the end mark and leaves all fanouts alone; a caller that keeps both
// arrays wants mls_add_term_array instead.
void mls_copy_term_array(const mls_term* from, mls_term* to, int start) {
  for (const mls_term* t = from; !(t->term_flags & MLS_TF_END); ++t) {
    mls_charge(1);
    // The target's own end mark bounds the copy: two terms written from slot 2 of a three-term
    // array reach it at slot 3 and raise the error.
    if (to[start].term_flags & MLS_TF_END) mls_internal_error("mlsfctr", __LINE__);
    to[start++] = *t;
  }
}

// Both arrays refer to the fanins afterwards, so each non-constant term counts as one more use of
// its node.
void mls_add_term_array(const mls_term* from, mls_term* to, int start) {
  mls_copy_term_array(from, to, start);
  for (const mls_term* t = from; !(t->term_flags & MLS_TF_END); ++t)
    if (t->node != nullptr) ++t->node->fanout;
}

void mls_del_term_list(mls_term** array) {
  if (*array == nullptr) return;
  mls_decrease_nodes_fanout_on_list(*array);
  mls_free(array);
}

// Gives up the node's uses of its fanins before the node goes. mls_delete_node is called alone
// where those uses pass to someone else, as in mls_check_redun_nodes.
void mls_del_node(mls_node** node) {
  if (*node == nullptr) return;
  mls_del_term_list(&(*node)->terms);
  mls_delete_node(node);
}

void mls_clear_all_term_flags(mls_node* node, std::uint32_t marks) {
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) t->term_flags &= ~marks;
}

// Copies two levels: the node and a private copy of each fanin. What the fanins read stays shared,
// and a fanin read by two terms is copied twice.
mls_node* mls_duplicate_whole_node(mls_node* node) {
  mls_node* copy = mls_create_node(nullptr, node->term_count, node);
  copy->flags = node->flags & ~MLS_NF_FROM_DB;
  copy->db_type = node->db_type;
  copy->op = node->op;
  for (int i = 0; i < node->term_count; ++i) {
    const mls_term& t = node->terms[i];
    mls_node* fanin = t.node != nullptr ? mls_duplicate_node(t.node) : nullptr;
    // The new term is the copy's only reader.
    if (fanin != nullptr) fanin->fanout = 1;
    mls_set_term(&copy->terms[i], fanin, t.term_flags);
  }
  return copy;
}

// --- Form and absorption -----------------------------------------------------------------------------

int mls_is_sop_or_pos(mls_node* node) {
  if (node == nullptr || (node->op != MLS_OP_AND && node->op != MLS_OP_OR) || node->term_count < 2) return 0;
  // A constant term makes the answer 0, but the walk goes on so that the other terms still get
  // their marks. A node made of literals alone also answers 1.
  int answer = 1;
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    mls_charge(1);
    mls_node* m = t->node;
    if (m == nullptr) {
      answer = 0;
      continue;
    }
    t->term_flags &= ~kLiteralMarks;
    const bool openable = !mls_is_module(m) && m->term_count >= 1 && !(t->term_flags & MLS_TF_CANT_FACTOR);
    // A plain term of the dual operator is already a cube, such as b + c under an AND; it stays
    // unmarked.
    if (openable && !mls_is_inverted(*t) && m->op == mls_dual_op(node->op)) continue;
    if (openable && mls_is_inverted(*t) && m->op == node->op) {
      if (m->fanout < 1) mls_internal_error("mlsfctr", __LINE__);
      // An inverted term of the same operator becomes a cube by De Morgan: under an AND, (d·e)'
      // turns into d' + e'. This rewrites the fanin in place, so it is done only when this term is
      // its sole reader; a shared one stays a literal.
      if (m->fanout == 1) {
        mls_demorgan_invert(t);
        continue;
      }
    }
    t->term_flags |= kLiteralMarks;
  }
  return answer;
}

// Moves the inversion from the term into its node: the operator turns into its dual and every
// input is inverted, so the term keeps its value while the node now yields the complement. The
// fanout is not checked here; another reader of the node would see its value change.
void mls_demorgan_invert(mls_term* term) {
  if (!mls_is_inverted(*term)) return;
  mls_node* n = term->node;
  if (n->op != MLS_OP_AND && n->op != MLS_OP_OR) mls_internal_error("mlsfctr", __LINE__);
  term->term_flags &= ~MLS_TF_INVERT;
  n->op = mls_dual_op(n->op);
  n->flags ^= MLS_NF_ACTIVE_LOW;
  for (mls_term* t = n->terms; !(t->term_flags & MLS_TF_END); ++t) mls_invert(t);
}

void mls_mark_fanout_fanins(mls_node* node, int kind) {
  if (node->op != MLS_OP_AND && node->op != MLS_OP_OR) return;
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    const mls_node* m = t->node;
    if (m == nullptr) continue;
    // A fanin so marked is kept as a literal by mls_is_sop_or_pos. Sharing fixes it under any
    // kind; kinds 1 and 2 also fix fanins whose own option is not on.
    const bool fixed = m->fanout > 1 ||
                       (kind == 1 && mls_option(m, GE_AT_MULTI_LEVEL_FACTORING) != MLS_OPTION_ON) ||
                       (kind == 2 && mls_option(m, GE_AT_MINIMIZATION) != MLS_OPTION_ON);
    if (fixed)
      t->term_flags |= MLS_TF_CANT_FACTOR;
    else
      t->term_flags &= ~MLS_TF_CANT_FACTOR;
  }
}

namespace {

void absorb_terms(mls_node* node) {
  int k = node->term_count;
  mls_clear_all_term_flags(node, MLS_TF_ABSORBED);
  if (absorb_by_literals(node, k)) {
    // The uses must be given up while the terms still name their fanins; the next step overwrites
    // the first term with the constant.
    mls_decrease_nodes_fanout_on_list(node->terms);
    if (node->op == MLS_OP_AND)
      mls_set_gnd(&node->terms[0]);
    else
      mls_set_vcc(&node->terms[0]);
    mls_truncate_terms(node, 1);
    return;
  }
  absorb_cubes(node, k);
  if (k < node->term_count) {
    // Hands the expected number of survivors to mls_delete_absorbed_fanins, which raises an error
    // on any other count.
    node->work_count1 = k;
    mls_delete_absorbed_fanins(node);
  }
}

}  // namespace

void mls_check_fanins_absorption(mls_node* node) {
  // Absorption only compares cubes, so shared fanins may be opened here as well; marks left by
  // mls_mark_fanout_fanins would hide them as literals.
  mls_clear_all_term_flags(node, MLS_TF_CANT_FACTOR);
  if (!mls_is_sop_or_pos(node)) {
    node->flags |= MLS_NF_TMP1;
    return;
  }
  // A fanin given up is deleted with the nodes only it read, down its cone;
  // through a loop that may reach the node's own readers and the node
  // itself, which is held while its terms change.  Left unread, it goes
  // with the next collection of unread nodes.
  ++node->fanout;
  absorb_terms(node);
  --node->fanout;
}

int mls_check_all_fanins_absorption(int value) {
  mls_clear_aux_fields(0);
  // The walk goes on from the node just checked, which is still in the
  // list: a node after it that a check deleted (a register read only by an
  // absorbed fanin) has already left the list, never the link to the next.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_check_fanins_absorption(n);
  return value;
}

// Needs work_count1 set to the number of terms not marked absorbed. Survivors are packed in place
// and keep their order: with the second of four absorbed, terms 0, 2 and 3 move to 0, 1 and 2.
void mls_delete_absorbed_fanins(mls_node* node) {
  int kept = 0;
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(1);
    mls_term t = node->terms[i];
    if (!is_absorbed(t)) {
      node->terms[kept++] = t;
      continue;
    }
    if (t.node == nullptr) continue;
    // The last reader takes the fanin and its uses with it; otherwise only this one use is given
    // up.
    if (t.node->fanout == 1)
      mls_del_node(&t.node);
    else
      --t.node->fanout;
  }
  if (kept != node->work_count1) mls_internal_error("mlsfctr", __LINE__);
  mls_truncate_terms(node, kept);
}

int mls_is_a_fanin(const mls_node* cube, const mls_term* term) {
  const std::int32_t rank = mls_term_rank(*term);
  for (const mls_term* l = cube->terms; !(l->term_flags & MLS_TF_END); ++l) {
    mls_charge(1);
    // Relies on terms sorted by ascending rank: the first literal not below the wanted rank
    // decides. Looking for 6 among 3, 5, 9 stops at 9 with no match.
    if (mls_term_rank(*l) < rank) continue;
    return l->node == term->node && ((l->term_flags ^ term->term_flags) & MLS_TF_INVERT) == 0 ? 1 : 0;
  }
  return 0;
}

// --- Duplicates ----------------------------------------------------------------------------------------

int mls_nodes_are_identical(const mls_node* a, const mls_node* b) {
  if (a->term_count != b->term_count || a->op != b->op) return 0;
  // Compares position by position, so both nodes must have their terms in the same rank order.
  for (int i = 0; i < a->term_count; ++i) {
    const mls_term& x = a->terms[i];
    const mls_term& y = b->terms[i];
    if (x.node != y.node || ((x.term_flags ^ y.term_flags) & MLS_TF_INVERT)) return 0;
  }
  return 1;
}

int mls_whole_nodes_are_equal(const mls_node* a, const mls_node* b) {
  if (a->term_count != b->term_count) return 0;
  // Each fanin of b answers for one fanin of a only: {x, x} against {x, y} fails on the second x.
  // Taking the first match is enough, because fanins identical to the same one are identical to
  // each other.
  std::vector<bool> paired(static_cast<std::size_t>(b->term_count), false);
  for (int i = 0; i < a->term_count; ++i) {
    bool found = false;
    for (int j = 0; j < b->term_count && !found; ++j) {
      mls_charge(1);
      const mls_node* x = a->terms[i].node;
      const mls_node* y = b->terms[j].node;
      if (paired[static_cast<std::size_t>(j)] || x == nullptr || y == nullptr ||
          !mls_nodes_are_identical(x, y))
        continue;
      paired[static_cast<std::size_t>(j)] = found = true;
    }
    if (!found) return 0;
  }
  return 1;
}

mls_node* mls_check_duplicate_node(mls_node* node, int* inverted) {
  *inverted = 0;
  if (node->flags & MLS_NF_NO_DUP) return nullptr;
  // An equal node is filed under the same least frequent fanin by mls_add_node_to_aux_list, so
  // only that one list is searched. A node that was never filed is not found.
  const mls_node* f = mls_least_frequent_node(node);
  if (f == nullptr) return nullptr;
  const mls_node* previous = nullptr;
  for (mls_node* m = f->fanout_list; m != nullptr; m = m->list_next) {
    mls_charge(2);
    if (previous != nullptr && previous->id == m->id) mls_internal_error("mlsfctr", __LINE__);
    previous = m;
    if (m != node && mls_nodes_are_equal(node, m, inverted)) return m;
  }
  *inverted = 0;
  return nullptr;
}

// Takes over *node: when an equal node exists the new one is deleted and *node names the existing
// one, so the caller must not keep its old pointer. Either way the term adds one use.
void mls_check_node_and_set_term(mls_term* term, mls_node** node) {
  int inverted = 0;
  if (mls_node* m = mls_check_duplicate_node(*node, &inverted)) {
    mls_del_node(node);
    *node = m;
  }
  mls_set_term(term, *node, inverted ? MLS_TF_INVERT : 0);
  ++(*node)->fanout;
}

void mls_check_dpl_fanins(mls_node* node) {
  // Goes on only for a node nothing reads yet whose first fanin has no other reader.
  if (node->fanout != 0 || node->term_count == 0 || node->terms[0].node == nullptr ||
      node->terms[0].node->fanout != 1)
    return;
  bool changed = false;
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    mls_node* f = t->node;
    if (f == nullptr || f->term_count < 1 || f->fanout != 1 || f->dup_list != nullptr) continue;
    int inverted = 0;
    mls_node* m = mls_check_duplicate_node(f, &inverted);
    if (m == nullptr) continue;
    // Two inversions cancel: an inverted term whose match is the complement of f reads the match
    // plainly.
    const std::uint32_t invert = (t->term_flags & MLS_TF_INVERT) ^ (inverted ? MLS_TF_INVERT : 0);
    mls_del_node(&f);
    mls_set_term(t, m, invert);
    ++m->fanout;
    changed = true;
  }
  // The replacements carry other ranks, and mls_is_a_fanin and mls_nodes_are_identical depend on
  // sorted terms.
  if (changed) mls_sort_terms(node);
}

// Makes terms read past one-term fanins. Only one level is skipped per term, so of two such nodes
// in a row the inner one remains.
void mls_check_redun_nodes(mls_node* node) {
  if (node == nullptr) return;
  bool changed = false;
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    mls_node* f = t->node;
    if (f == nullptr || f->term_count != 1 || (f->flags & MLS_NF_KEEP)) continue;
    // Copied first, since f may be deleted below.
    const mls_term inner = f->terms[0];
    mls_set_term(t, inner.node, inner.term_flags ^ (t->term_flags & MLS_TF_INVERT));
    // If t was the only reader, f's use of the inner node passes to t and its fanout stays the
    // same. Otherwise f lives on and the inner node gains a reader: f goes from 2 to 1, the inner
    // node from 1 to 2.
    if (f->fanout == 1) {
      mls_delete_node(&f);
    } else {
      --f->fanout;
      if (inner.node != nullptr) ++inner.node->fanout;
    }
    changed = true;
  }
  if (changed) mls_sort_terms(node);
}

// --- Aux lists ------------------------------------------------------------------------------------------

int mls_clear_aux_fields(int value) {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    // In the lookup lists fanout_list is the head kept at a fanin, chain_next names that fanin
    // from each member, and list_next and dup_list lead to the next and previous members.
    // Flattening chains its products through chain_next as well.
    n->fanout_list = n->chain_next = n->dup_list = n->list_next = nullptr;
  }
  return value;
}

void mls_add_node_to_aux_list(mls_node* node) {
  // A set chain_next means the node is already filed.
  if (node->chain_next != nullptr) return;
  mls_node* f = mls_least_frequent_node(node);
  if (f == nullptr) return;
  mls_node* first = f->fanout_list;
  if ((first != nullptr && first->chain_next != f) || node->dup_list != nullptr)
    mls_internal_error("mlsfctr", __LINE__);
  // Inserts at the head: adding A before B sets A's list_next to B and B's dup_list to A. A's
  // dup_list stays null, which marks the head.
  node->chain_next = f;
  node->list_next = first;
  if (first != nullptr) first->dup_list = node;
  f->fanout_list = node;
}

void mls_dlt_node_from_aux_list(mls_node* node) {
  if (node == nullptr) return;
  if (mls_node* owner = node->chain_next) {
    if (owner->fanout_list == nullptr) mls_internal_error("mlsfctr", __LINE__);
    if (owner->fanout_list == node) {
      owner->fanout_list = node->list_next;
    } else {
      if (node->dup_list == nullptr) mls_internal_error("mlsfctr", __LINE__);
      node->dup_list->list_next = node->list_next;
    }
    // For a removed head dup_list is null, so its successor becomes a proper head.
    if (node->list_next != nullptr) node->list_next->dup_list = node->dup_list;
  } else if (node->dup_list != nullptr || node->list_next != nullptr) {
    mls_internal_error("mlsfctr", __LINE__);
  }
  node->chain_next = node->dup_list = node->list_next = nullptr;
}

// Files the nodes two levels down, the fanins of each cube, so that new cubes' fanins can be
// matched against them. The literal marks must be current, and nodes barred from sharing are left
// out.
void mls_create_aux_lists(mls_node* node) {
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    if (is_literal(*t) || t->node == nullptr) continue;
    for (mls_term* l = t->node->terms; !(l->term_flags & MLS_TF_END); ++l) {
      mls_node* m = l->node;
      if (m != nullptr && m->chain_next == nullptr && !(m->flags & MLS_NF_NO_DUP))
        mls_add_node_to_aux_list(m);
    }
  }
}

void mls_delete_aux_lists(mls_node* node) {
  for (mls_term* t = node->terms; !(t->term_flags & MLS_TF_END); ++t) {
    if (is_literal(*t) || t->node == nullptr) continue;
    for (mls_term* l = t->node->terms; !(l->term_flags & MLS_TF_END); ++l) {
      mls_node* m = l->node;
      if (m == nullptr || (m->flags & MLS_NF_NO_DUP) || m->chain_next == nullptr) continue;
      // Empties the owner's list without walking it; each member clears its own links when this
      // walk reaches it. The literal marks must therefore be as they were in mls_create_aux_lists.
      m->chain_next->fanout_list = nullptr;
      m->chain_next = m->dup_list = m->list_next = nullptr;
    }
  }
}

// --- Queries ---------------------------------------------------------------------------------------------

char* mls_output_assignment(const mls_node* node, char* text) {
  text[0] = '\0';
  // The size is checked before the cast, since the record may be too short to have an Assign
  // field.
  if (!db_is_valid_record(node->src_id) || db_record_size(node->src_id) < sizeof(db_node)) return text;
  const std::int32_t assign = db_rec<db_node>(node->src_id)->Assign;
  if (!db_is_valid_record(assign) || db_ptr(assign)->type != DBRT_ASSIGN) return text;
  const db_assign* a = db_rec<db_assign>(assign);
  const db_assign_entry* e = db_tail<db_assign_entry>(a);
  for (std::int32_t i = 0; i < a->cnt; ++i) {
    // The first entry with either bit of the mask decides; later entries are not read even if it
    // yields no text.
    if (!(e[i].assign_flags & 6)) continue;
    assignment_text(assign, e[i].mc, text);
    if (text[0] == '\0') assignment_text(assign, e[i].pin_assignment, text);
    break;
  }
  return text;
}

int mls_nodes_have_same_assignment(const mls_node* a, const mls_node* b) {
  char x[MLS_NAME_BUFFER], y[MLS_NAME_BUFFER];
  mls_output_assignment(a, x);
  mls_output_assignment(b, y);
  // A node without an assignment agrees with any other, so agreement does not carry over: an
  // unassigned node matches both X and Y, which do not match each other. Case is ignored.
  return x[0] == '\0' || y[0] == '\0' || strcasecmp(x, y) == 0 ? 1 : 0;
}

int mls_is_tri_node_from_opndrn(const mls_node* node) {
  if (node->db_type != DBRT_TRI || node->src_id <= 24 || !db_is_valid_record(node->src_id)) return 0;
  // Type and size are confirmed before the record is read as a db_tri.
  if (db_ptr(node->src_id)->type != DBRT_TRI || db_record_size(node->src_id) < sizeof(db_tri)) return 0;
  return (db_rec<db_tri>(node->src_id)->open_drain_word & 0x80000000u) ? 1 : 0;
}
