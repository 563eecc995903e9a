// Multi-level factoring: every AND or OR node that reads as a two-level
// expression and is not a level-0 kernel becomes a tree of smaller gates.
// Literal terms are set aside, the common cube is pulled out, the rest is
// divided by a kernel (or its upgraded form, whichever leaves less), the
// quotient's common cube and the division by the cube-free quotient are
// folded into the divisor, and divisor, quotient and remainder are
// decomposed again until every piece is a level-0 kernel.  Every new gate
// is matched against existing nodes through the aux lists.

#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

bool has(const mls_term& t, std::uint32_t bits) { return (t.term_flags & bits) != 0; }

// Applies fn to every term of q.
template <class Fn>
void each_term(mls_node* q, Fn&& fn) {
  for (int i = 0; i < q->term_count; ++i) fn(q->terms[i].term_flags);
}

void set(std::uint32_t& f, std::uint32_t bits, bool on) {
  if (on)
    f |= bits;
  else
    f &= ~bits;
}

void delete_node(mls_node** n) {
  if (*n != nullptr) mls_dlt_node(n);
}

void free_cube(mls_term** cube) {
  if (*cube != nullptr) mls_free(cube);
}

int covered_count(const mls_node* q) {
  int n = 0;
  for (int i = 0; i < q->term_count; ++i)
    if (has(q->terms[i], MLS_TF_DEL)) ++n;
  return n;
}

// A node of the operator with `count` zeroed slots, modelled on `model`.
mls_node* new_gate(const mls_node* model, std::int32_t op, int count) {
  mls_node* n = mls_create_node(nullptr, count, model);
  n->op = op;
  return n;
}

// Gives the node a term array of `size` slots holding its current terms.
void grow_terms(mls_node* n, int size) {
  mls_term* array = mls_create_term_array(size);
  for (int i = 0; i < n->term_count; ++i) array[i] = n->terms[i];
  const int count = n->term_count;
  mls_free(&n->terms);
  n->terms = array;
  n->term_count = count;
  array[count].term_flags |= MLS_TF_END;
}

}  // namespace

// --- Mark operations on the terms of q -----------------------------------------------------------------

void mls_tmp_rm_del_terms(mls_node* q) {
  each_term(q, [](std::uint32_t& f) {
    const bool covered = (f & MLS_TF_DEL) != 0;
    if (covered) f &= ~MLS_TF_ABSORBED;
    set(f, MLS_TF_TMP_DEL, covered);
  });
}

void mls_set_tmp_del_flags(mls_node* q) {
  each_term(q, [](std::uint32_t& f) {
    if ((f & MLS_TF_DEL) && (f & MLS_TF_ABSORBED)) f = (f & ~MLS_TF_DEL) | MLS_TF_TMP_DEL;
  });
}

void mls_rm_del_tmpop_terms(mls_node* q) {
  each_term(q, [](std::uint32_t& f) {
    if ((f & MLS_TF_DEL) && (f & MLS_TF_ABSORBED)) f &= ~MLS_TF_ABSORBED;
  });
}

void mls_reset_del_tmpop_terms(mls_node* q) {
  each_term(q, [](std::uint32_t& f) {
    if (f & MLS_TF_DEL) f |= MLS_TF_ABSORBED;
  });
}

void mls_get_tmp_del_terms(mls_node* q) {
  each_term(q, [](std::uint32_t& f) { set(f, MLS_TF_DEL, (f & MLS_TF_TMP_DEL) != 0); });
}

void mls_mark_del_terms(mls_node* q) {
  each_term(q, [](std::uint32_t& f) {
    if (f & MLS_TF_DEL) f = (f & ~MLS_TF_DEL) | MLS_TF_MARKED | MLS_TF_ABSORBED;
  });
}

void mls_get_marked_del_terms(mls_node* q) {
  each_term(q, [](std::uint32_t& f) {
    set(f, MLS_TF_DEL, (f & MLS_TF_MARKED) && (f & (MLS_TF_DEL | MLS_TF_ABSORBED)));
  });
}

// --- Literal terms and cubes put aside and back -----------------------------------------------------------

int mls_count_marked_terms(const mls_node* n) {
  int k = 0;
  for (int i = 0; i < n->term_count; ++i)
    if (has(n->terms[i], MLS_TF_MARKED)) ++k;
  return k;
}

mls_term* mls_get_marked_terms(mls_node* n, int k) {
  mls_term* marked = mls_create_term_array(k);
  int m = 0, kept = 0;
  for (int i = 0; i < n->term_count; ++i) {
    const mls_term t = n->terms[i];
    if (has(t, MLS_TF_MARKED) && m < k)
      marked[m++] = t;
    else
      n->terms[kept++] = t;
  }
  mls_truncate_terms(n, kept);
  return marked;
}

void mls_attach_marked_terms(mls_node** node, mls_term** marked, int k, std::int32_t op) {
  if (k == 0) return;
  mls_node* n = *node;
  mls_check_dpl_fanins(n);
  if (n->op == op) {
    const int count = n->term_count;
    grow_terms(n, count + k);
    for (int i = 0; i < k; ++i) n->terms[count + i] = (*marked)[i];
    mls_truncate_terms(n, count + k);
  } else {
    mls_node* p = new_gate(n, op, k + 1);
    mls_check_node_and_set_term(&p->terms[0], node);
    for (int i = 0; i < k; ++i) p->terms[1 + i] = (*marked)[i];
    *node = p;
  }
  mls_sort_terms(*node);
  mls_free(marked);
}

void mls_attach_cube(mls_node** node, mls_term** cube, int n, std::int32_t op) {
  if (*cube == nullptr) return;
  if (n < 0) mls_internal_error("mlsfctr", __LINE__);
  mls_check_dpl_fanins(*node);
  int at = 0;
  if ((*node)->op == op) {
    mls_node* p = new_gate(*node, mls_dual_op(op), n + 1);
    mls_check_node_and_set_term(&p->terms[0], node);
    *node = p;
    at = 1;
  } else {
    at = (*node)->term_count;
    grow_terms(*node, at + n);
    mls_truncate_terms(*node, at + n);
  }
  for (int i = 0; i < n; ++i) {
    const mls_term& l = (*cube)[i];
    mls_set_term(&(*node)->terms[at + i], l.node, l.term_flags & MLS_TF_INVERT);
    if (l.node != nullptr) ++l.node->fanout;
  }
  mls_sort_terms(*node);
  mls_free(cube);
}

// --- The product of a factoring ------------------------------------------------------------------------------

namespace {

// The gate being built holds a literal beside its complement: the terms
// taken so far are given back and the gate is constant, 0 for an AND and
// 1 for an OR.
void make_constant(mls_node* n, int* count) {
  for (int i = 0; i < *count; ++i) {
    mls_node* f = n->terms[i].node;
    if (f != nullptr && --f->fanout == 0) mls_dlt_node(&f);
    n->terms[i] = {};
  }
  if (n->op == MLS_OP_AND)
    mls_set_gnd(&n->terms[0]);
  else
    mls_set_vcc(&n->terms[0]);
  *count = 1;
}

// Adds a literal of a pulled-out cube to the gate being built.  The
// quotient or divisor folded in before may already hold that literal: it
// is not added twice (a gate holding a literal twice is not cube-free by
// the literal counts, and factoring it again finds the gate itself as its
// kernel, without end), and against its complement the gate is constant.
void add_cube_literal(mls_node* n, const mls_term& l, int* count) {
  for (int i = 0; l.node != nullptr && i < *count; ++i) {
    const mls_term& u = n->terms[i];
    if (u.node != l.node) continue;
    if (((u.term_flags ^ l.term_flags) & MLS_TF_INVERT) != 0) make_constant(n, count);
    return;
  }
  mls_set_term(&n->terms[(*count)++], l.node, l.term_flags & MLS_TF_INVERT);
  if (l.node != nullptr) ++l.node->fanout;
}

// Adds a term of a folded-in quotient or divisor of the gate's operator;
// its fanout reference moves to the gate.  The two parts may hold the
// same literal (x·a folded with x·b): it is kept once, for the reason
// given above, and against its complement the gate is constant.  Terms
// after the gate turned constant (0 for an AND, 1 for an OR) are given
// back.
void add_part_term(mls_node* n, const mls_term& t, int* count) {
  auto release = [&] {
    mls_node* f = t.node;
    if (--f->fanout == 0) mls_dlt_node(&f);
  };
  if (t.node == nullptr) {
    n->terms[(*count)++] = t;
    return;
  }
  const bool constant = *count > 0 && (n->op == MLS_OP_AND ? mls_is_gnd(n->terms[0]) : mls_is_vcc(n->terms[0]));
  if (constant) {
    release();
    return;
  }
  for (int i = 0; i < *count; ++i) {
    const mls_term& u = n->terms[i];
    if (u.node != t.node) continue;
    const bool complement = ((u.term_flags ^ t.term_flags) & MLS_TF_INVERT) != 0;
    release();
    if (complement) make_constant(n, count);
    return;
  }
  n->terms[(*count)++] = t;
}

}  // namespace

void mls_insert_fanin(mls_node* n, mls_node** x, int* count) {
  mls_term t{};
  mls_check_node_and_set_term(&t, x);
  if (n->op != MLS_OP_AND && n->op != MLS_OP_OR) mls_internal_error("mlsfctr", __LINE__);
  int outcome = 0;  // 1 already there, 2 constant
  for (int i = 0; i < *count; ++i) {
    const mls_term& u = n->terms[i];
    if (u.node == nullptr || u.node->rank != t.node->rank) continue;
    outcome = ((u.term_flags ^ t.term_flags) & MLS_TF_INVERT) ? 2 : 1;
    break;
  }
  if (outcome == 0) {
    if (has(n->terms[*count], MLS_TF_END)) mls_internal_error("mlsfctr", __LINE__);
    n->terms[(*count)++] = t;
    return;
  }
  --t.node->fanout;
  if (outcome == 2) make_constant(n, count);
}

void mls_combine_nodes(mls_node* n, mls_node** divisor, mls_node** quotient, mls_term** cube, int cube_size) {
  mls_check_dpl_fanins(*divisor);
  mls_check_dpl_fanins(*quotient);
  n->op = mls_dual_op(n->op);
  const int size = ((*divisor)->op == n->op ? (*divisor)->term_count : 1) +
                   ((*quotient)->op == n->op ? (*quotient)->term_count : 1) + (*cube != nullptr ? cube_size : 0);
  if (n->terms != nullptr) mls_del_term_list(&n->terms);
  n->terms = mls_create_term_array(size);
  int count = 0;
  for (mls_node** part : {quotient, divisor}) {
    if ((*part)->op != n->op) continue;
    for (int i = 0; i < (*part)->term_count; ++i) {
      if (count >= size) mls_internal_error("mlsfctr", __LINE__);
      add_part_term(n, (*part)->terms[i], &count);
    }
    mls_truncate_terms(*part, 0);
    mls_dlt_node(part);
  }
  auto constant_first = [&] { return count > 0 && n->terms[0].node == nullptr; };
  if (*quotient != nullptr) mls_insert_fanin(n, quotient, &count);
  if (*divisor != nullptr) {
    if (!constant_first())
      mls_insert_fanin(n, divisor, &count);
    else
      mls_dlt_node(divisor);
  }
  if (!constant_first() && *cube != nullptr) {
    for (int i = 0; i < cube_size && !constant_first(); ++i) {
      if (count >= size) mls_internal_error("mlsfctr", __LINE__);
      add_cube_literal(n, (*cube)[i], &count);
    }
  }
  free_cube(cube);
  if (count > size) mls_internal_error("mlsfctr", __LINE__);
  mls_truncate_terms(n, count);
  mls_sort_terms(n);
  *divisor = *quotient = nullptr;
}

// --- Choosing a factoring -----------------------------------------------------------------------------------

namespace {

struct Attempt {
  mls_node* divisor = nullptr;
  mls_node* quotient = nullptr;
  mls_term* cube = nullptr;
  int n = 0;
};

void drop_attempt(Attempt& a) {
  delete_node(&a.divisor);
  delete_node(&a.quotient);
  free_cube(&a.cube);
  a.n = 0;
}

// Divides q by the divisor; the quotient when a cube was selected.
mls_node* divide(mls_node* q, mls_node* divisor) {
  mls_make_division(q, divisor);
  return q->work_count1 > 0 ? mls_get_quotient(q) : nullptr;
}

int extract_common_cube(mls_node* node, mls_term** cube) {
  const int n = mls_extract_cube(node, cube);
  if (n < 0) mls_internal_error("mlsfctr", __LINE__);
  return n;
}

// Step 4 of an attempt: the upgraded kernel, kept when it leaves less.
void try_upgraded(mls_node* q, Attempt& a, mls_node** q2, mls_node* k2, mls_node* qc, int h, int* r, int r2) {
  if (h != 0)
    mls_set_tmp_del_flags(q);
  else if (a.quotient->term_count == 1)
    mls_tmp_rm_del_terms(q);
  mls_node* q3 = divide(q, k2);
  if (q3 == nullptr) {
    delete_node(&k2);
    delete_node(&qc);
    mls_get_tmp_del_terms(q);
    return;
  }
  r2 -= mls_comp_mult(q, k2, q3);
  mls_update_function(qc, q3, nullptr, 0);
  mls_dlt_node(&q3);
  mls_update_divisor(k2, qc);
  mls_term* c2 = nullptr;
  int m = 0;
  mls_node* q4 = nullptr;
  if (r2 != 0) {
    m = extract_common_cube(qc, &c2);
    mls_rm_del_tmpop_terms(q);
    q4 = divide(q, qc);
    if (q4 != nullptr) r2 -= mls_comp_mult(q, qc, q4);
  }
  if (r2 < *r) {
    *r = r2;
    free_cube(&a.cube);
    a.cube = c2;
    a.n = m;
    delete_node(&a.divisor);
    delete_node(&a.quotient);
    a.divisor = k2;
    a.quotient = qc;
    delete_node(q2);
    *q2 = q4;
  } else {
    delete_node(&k2);
    delete_node(&qc);
    delete_node(&q4);
    free_cube(&c2);
    mls_reset_del_tmpop_terms(q);
    mls_get_tmp_del_terms(q);
  }
}

// One factoring attempt from a kernel and its upgraded form.
void get_a_factoring(mls_node* q, Attempt& a, mls_node* k2) {
  a.cube = nullptr;
  a.n = 0;
  a.quotient = divide(q, a.divisor);
  if (a.quotient == nullptr) {
    delete_node(&k2);
    q->work_count1 = q->term_count;
    return;
  }
  mls_node* qc = k2 != nullptr ? mls_duplicate_whole_node(a.quotient) : nullptr;
  int r = q->term_count - mls_comp_mult(q, a.divisor, a.quotient);
  const int r2 = r;
  int h = 0;
  mls_node* q2 = nullptr;
  if (r != 0 && a.quotient->term_count > 1) {
    a.n = extract_common_cube(a.quotient, &a.cube);
    mls_tmp_rm_del_terms(q);
    q2 = divide(q, a.quotient);
    if (q2 != nullptr) {
      h = mls_comp_mult(q, a.quotient, q2);
      r -= h;
    }
  }
  if (r != 0 && k2 != nullptr) {
    try_upgraded(q, a, &q2, k2, qc, h, &r, r2);
  } else {
    delete_node(&k2);
    delete_node(&qc);
  }
  if (q2 != nullptr) {
    mls_update_function(a.divisor, q2, a.cube, a.n);
    free_cube(&a.cube);
    a.n = 0;
    mls_dlt_node(&q2);
    a.divisor->pos_count = 0;
  }
  if (a.divisor->pos_count != 0) mls_update_function(a.divisor, nullptr, nullptr, 0);
  q->work_count1 = r;
}

// Steps 5 and 6 of choosing: the quotient and divisor decomposed in turn.
void decompose_part(mls_node** part) {
  if (!mls_is_level_0_kernel(*part)) mls_get_decomposition(part);
  mls_check_redun_nodes(*part);
}

}  // namespace

mls_term* mls_factor(mls_node* q, mls_node** divisor, mls_node** quotient, int* cube_size) {
  Attempt first;
  mls_set_flags_to_unmarked_terms(q);
  mls_compute_kernel_1(q);
  mls_node* k2 = mls_get_kernels(q, &first.divisor);
  *divisor = *quotient = nullptr;
  *cube_size = 0;
  if (first.divisor == nullptr) {
    delete_node(&k2);
    q->work_count1 = q->term_count;
    return nullptr;
  }
  mls_node* copy = mls_duplicate_whole_node(first.divisor);
  get_a_factoring(q, first, k2);
  const int r1 = q->work_count1;
  if (r1 != 0 && first.quotient != nullptr) {
    Attempt second;
    mls_set_flags_to_unmarked_terms(q);
    mls_compute_kernel_2(q);
    mls_node* k2b = mls_get_kernels(q, &second.divisor);
    if (second.divisor == nullptr || mls_whole_nodes_are_equal(second.divisor, copy)) {
      q->work_count1 = r1;
      delete_node(&second.divisor);
      delete_node(&k2b);
    } else {
      mls_mark_del_terms(q);
      get_a_factoring(q, second, k2b);
      if (second.quotient != nullptr && q->work_count1 < r1) {
        drop_attempt(first);
        first = second;
      } else {
        q->work_count1 = r1;
        drop_attempt(second);
        mls_get_marked_del_terms(q);
      }
    }
  }
  mls_dlt_node(&copy);
  if (first.quotient == nullptr) {
    drop_attempt(first);
    return nullptr;
  }
  if (first.quotient->term_count == 1) {
    mls_node* only = first.quotient->terms[0].node;
    mls_truncate_terms(first.quotient, 0);
    mls_delete_node(&first.quotient);
    --only->fanout;
    first.quotient = only;
  } else {
    decompose_part(&first.quotient);
  }
  decompose_part(&first.divisor);
  *divisor = first.divisor;
  *quotient = first.quotient;
  *cube_size = first.n;
  return first.cube;
}

// --- Decomposition -------------------------------------------------------------------------------------------

void mls_decomp(mls_node** node) {
  for (;;) {
    mls_node* q = *node;
    mls_node* divisor = nullptr;
    mls_node* quotient = nullptr;
    int n = 0;
    mls_term* cube = mls_factor(q, &divisor, &quotient, &n);
    if (divisor == nullptr || quotient == nullptr || covered_count(q) < 2) {
      // Fewer than two cubes covered: factoring gains nothing, and the
      // expression stays as it is.
      delete_node(&divisor);
      delete_node(&quotient);
      free_cube(&cube);
      return;
    }
    const int r = q->work_count1;
    if (r <= 0) {
      mls_del_term_list(&q->terms);
      mls_combine_nodes(q, &divisor, &quotient, &cube, n);
      return;
    }
    mls_node* p = mls_create_node(nullptr, r + 1, q);
    int slot = 1;
    for (int i = 0; i < q->term_count; ++i) {
      mls_term& t = q->terms[i];
      if (has(t, MLS_TF_DEL)) {
        if (t.node != nullptr && t.node->fanout == 1)
          mls_del_node(&t.node);
        else if (t.node != nullptr)
          --t.node->fanout;
        continue;
      }
      if (slot > r) mls_internal_error("mlsfctr", __LINE__);
      mls_set_term(&p->terms[slot++], t.node, 0);
    }
    if (slot != r + 1) mls_internal_error("mlsfctr", __LINE__);
    mls_free(&q->terms);
    mls_combine_nodes(q, &divisor, &quotient, &cube, n);
    mls_set_term(&p->terms[0], q, 0);
    ++q->fanout;
    *node = p;
    if (mls_is_level_0_kernel(p)) return;
  }
}

void mls_get_decomposition(mls_node** node) {
  mls_node* q = *node;
  const std::int32_t op = q->op;
  const int k = mls_count_marked_terms(q);
  if (k >= q->term_count) {
    mls_check_redun_nodes(q);
    return;
  }
  mls_term* marked = k > 0 ? mls_get_marked_terms(q, k) : nullptr;
  mls_term* cube = nullptr;
  const int n = mls_extract_cube(q, &cube);
  if (n > 0) {
    mls_count_literals(q);
    mls_update_pterm_flags(q, MLS_TF_MARKED);
    mls_get_decomposition(node);
  } else {
    mls_decomp(node);
    mls_check_redun_nodes(*node);
  }
  if (n > 0) mls_attach_cube(node, &cube, n, op);
  if (k > 0) mls_attach_marked_terms(node, &marked, k, op);
}

mls_node* mls_check_and_decomp(mls_node* node) {
  mls_mark_fanout_fanins(node, 1);
  if (!mls_is_sop_or_pos(node) || mls_is_level_0_kernel(node)) return nullptr;
  mls_node* p = mls_create_node(node->terms, node->term_count, node);
  mls_create_aux_lists(node);
  mls_get_decomposition(&p);
  mls_delete_aux_lists(node);
  return p;
}

void mls_factor_all_nodes() {
  mls_check_all_fanins_absorption(0);
  mls_reduce();
  mls_sort_by_dag_order();
  mls_clear_aux_fields(0);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(5);
    if (mls_option(n, GE_AT_MULTI_LEVEL_FACTORING) != MLS_OPTION_ON) continue;
    if (mls_node* r = mls_check_and_decomp(n)) mls_replace_node(n, &r);
  }
  mls_garbage_collect();
}
