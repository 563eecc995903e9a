// The algebraic building blocks of multi-level factoring, on an expression
// node q read as a sum of products (a product of sums by duality):
// literal occurrence counts over the cubes in play, kernels with their
// co-kernels and upgraded kernels, kernel and quotient nodes, the cubes a
// divisor times a quotient covers, the rebuilding of a divisor and the
// common cube; then Boolean division, which also accepts quotient cubes
// whose products with some divisor cubes vanish (x·x' = 0).  Everything
// works in place through term marks and per-node counters; comparisons
// are merge walks over rank-sorted literal lists.

#include <vector>

#include "mls/mls_internal.h"

namespace {

// With several bits given, one match is enough: a test for MLS_TF_DEL | MLS_TF_KERNEL accepts a
// literal carrying either.
bool has(const mls_term& t, std::uint32_t bits) { return (t.term_flags & bits) != 0; }
bool same_polarity(const mls_term& a, const mls_term& b) {
  return ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) == 0;
}

// A cube of q in the literal walks: not left out, naming a node.
bool walked(const mls_term& t) { return !has(t, MLS_TF_KERNEL) && t.node != nullptr; }

// Calls fn(literal) for every literal of the walk over q.
template <class Fn>
void for_each_literal(mls_node* q, Fn&& fn) {
  for (int i = 0; i < q->term_count; ++i) {
    const mls_term& t = q->terms[i];
    if (!walked(t)) continue;
    mls_node* c = t.node;
    for (int j = 0; j < c->term_count; ++j) {
      mls_term& l = c->terms[j];
      mls_charge(1);
      if (!has(l, MLS_TF_DEL) && l.node != nullptr) fn(l, c);
    }
  }
}

// Inverted literals are counted in pos_count and plain ones in neg_count, so this must stay in
// step with mls_count_literals. The value is as old as the last counting walk; marking literals
// MLS_TF_DEL does not lower it.
std::int32_t occurrence(const mls_term& l) {
  return mls_is_inverted(l) ? l.node->pos_count : l.node->neg_count;
}

// The kernel step shared by both methods: the cubes in play, counted.
int start_kernel(mls_node* q) {
  int k = 0;
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (has(t, MLS_TF_KERNEL) || t.node == nullptr) continue;
    mls_node* c = t.node;
    // From here work_count1 is the number of the cube's literals not marked MLS_TF_DEL. Whoever
    // sets or clears that mark must adjust it, because copy_cube sizes its node by it.
    c->work_count1 = c->term_count;
    // On a cube node pos_count means restored literals, not occurrences as on a node that a
    // literal names.
    c->pos_count = 0;
    mls_clear_all_term_flags(c, MLS_TF_DIV1 | MLS_TF_DEL);
    ++k;
  }
  return k;
}

// Divides every cube in play by the literal, leaving out those without it.
void divide_by_literal(mls_node* q, const mls_term& literal, int* k) {
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (!walked(t)) continue;
    if (mls_term* l = mls_check_term_in_node(t.node, &literal)) {
      l->term_flags |= MLS_TF_DEL;
      --t.node->work_count1;
    } else {
      t.term_flags |= MLS_TF_KERNEL;
      --*k;
    }
  }
}

using Chooser = void (*)(mls_node*, int*, mls_term**);

// Divides q by one repeated literal after another until no live literal is shared. For abc + abd +
// ae + f with least set: b (2 uses) is chosen, f is left out as isolated, ae for lacking b; the
// next round strips a, now in both cubes, leaving the kernel c + d with co-kernel ab as the
// MLS_TF_DEL literals.
void compute_kernel(mls_node* q, bool least, Chooser choose) {
  int k = start_kernel(q);
  int best = least ? 0 : q->term_count;
  while (least ? best < q->term_count : best > 1) {
    mls_count_literals(q);
    mls_get_cube_free(q, k);
    mls_term* literal = nullptr;
    choose(q, &best, &literal);
    if (least ? best == q->term_count : best < 2) break;
    const mls_term chosen = *literal;
    // Must run before the division, while the counts still match the marks. The chosen literal
    // occurs at least twice, so no cube holding it is dropped here, and k ends as the number of
    // cubes that hold it.
    k -= mls_update_pterm_flags(q, MLS_TF_KERNEL);
    divide_by_literal(q, chosen, &k);
  }
  // mls_extract_kernel sizes the new node from this count.
  q->work_count1 = k;
}

// A new cube node holding the literals of the source cube not divided
// out; its term in the new node is a literal term when it holds one.
mls_node* copy_cube(mls_node* source, mls_term* slot) {
  // The flags travel with the copied literals, so a restored literal keeps its MLS_TF_DIV1 in the
  // copy, where mls_update_divisor and rebuild_cube look for it.
  mls_node* c = mls_create_node(nullptr, source->work_count1, source);
  int n = 0;
  for (int j = 0; j < source->term_count && n < c->term_count; ++j) {
    const mls_term& l = source->terms[j];
    if (has(l, MLS_TF_DEL)) continue;
    c->terms[n++] = l;
    if (l.node != nullptr) ++l.node->fanout;
  }
  if (n != c->term_count) mls_internal_error("mlsfctr", __LINE__);
  c->pos_count = source->pos_count;
  c->fanout = 1;
  mls_set_term(slot, c, c->term_count == 1 ? MLS_TF_MARKED : 0);
  return c;
}

// A new node of q's operator from the cubes of q that pass the test.
template <class Test>
mls_node* build_from_cubes(mls_node* q, Test&& selected) {
  // The caller must have set work_count1 to the number of cubes the test will select; a count too
  // high ends in the internal error below, and zero gives a null result.
  if (q->work_count1 < 1) return nullptr;
  mls_node* k = mls_create_node(nullptr, q->work_count1, q);
  int slot = k->term_count;
  for (int i = 0; i < q->term_count && slot > 0; ++i) {
    const mls_term& t = q->terms[i];
    if (t.node == nullptr || !selected(t)) continue;
    // Slots fill from the last to the first, so the copies stand in reverse order of q's terms.
    copy_cube(t.node, &k->terms[--slot]);
  }
  if (slot != 0) mls_internal_error("mlsfctr", __LINE__);
  return k;
}

// Releases one literal's use: its node goes with its terms when this was
// its last use.
void release_literal(mls_term& l) {
  if (l.node == nullptr) return;
  if (l.node->fanout == 1)
    mls_del_node(&l.node);
  else
    --l.node->fanout;
}

// Rebuilds one cube of a divisor: the extracted cube's literals first, then
// the cube's own literals less the restored ones still on trial.
void rebuild_cube(mls_node* node, mls_term& term, const mls_term* cube, int n) {
  mls_node* c = term.node;
  // pos_count must equal the number of literals marked MLS_TF_DIV1. For a cube abc with b on trial
  // and an extracted cube x, the size is 3 + 1 - 1 = 3 and the result holds x, a and c.
  const int size = c->term_count + n - c->pos_count;
  mls_term* array = mls_create_term_array(size);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    array[k++] = cube[i];
    // One extracted cube is put into several divisor cubes, so each insertion takes its own use of
    // the literal's node.
    if (cube[i].node != nullptr) ++cube[i].node->fanout;
  }
  for (int i = 0; i < c->term_count; ++i) {
    mls_term& l = c->terms[i];
    if (has(l, MLS_TF_DIV1)) {
      release_literal(l);
      continue;
    }
    if (k >= size) mls_internal_error("mlsfctr", __LINE__);
    array[k++] = l;
  }
  // A cube that gains literals no longer stands for a single literal.
  if (n != 0 && has(term, MLS_TF_MARKED)) term.term_flags &= ~MLS_TF_MARKED;
  // Just the array goes: the uses held by its literals were either released above or moved into
  // the new array.
  mls_free(&c->terms);
  c->terms = array;
  mls_truncate_terms(c, k);
  (void)node;
  mls_sort_terms(c);
}

}  // namespace

// --- Occurrences and literals ------------------------------------------------------------------------

void mls_count_literals(mls_node* q) {
  // Zeroing needs a pass of its own, because several literals can name one node and a reset during
  // counting would wipe earlier counts.
  for_each_literal(q, [](mls_term& l, mls_node*) { l.node->pos_count = l.node->neg_count = 0; });
  for_each_literal(q, [](mls_term& l, mls_node*) {
    if (mls_is_inverted(l))
      ++l.node->pos_count;
    else
      ++l.node->neg_count;
  });
}

// Finds the most frequent live literal, the first one met winning a tie. When none repeats, the
// count is 1 and the literal null, which is how callers learn that there is nothing left to divide
// by.
void mls_comp_max_term(mls_node* q, int* count, mls_term** literal) {
  *count = 1;
  *literal = nullptr;
  for_each_literal(q, [&](mls_term& l, mls_node*) {
    if (occurrence(l) > *count) {
      *count = occurrence(l);
      *literal = &l;
    }
  });
}

// Finds the least frequent literal that still repeats. A count equal to q->term_count means none
// was found, so a literal occurring that often is never offered; compute_kernel strips literals
// common to the cubes in play beforehand.
void mls_comp_best_term(mls_node* q, int* count, mls_term** literal) {
  *count = q->term_count;
  *literal = nullptr;
  for_each_literal(q, [&](mls_term& l, mls_node*) {
    if (occurrence(l) > 1 && occurrence(l) < *count) {
      *count = occurrence(l);
      *literal = &l;
    }
  });
}

// A literal that occurs k times among k cubes is in all of them, so it belongs to the co-kernel.
// Needs fresh counts and the exact number of cubes in play.
void mls_get_cube_free(mls_node* q, int k) {
  for_each_literal(q, [&](mls_term& l, mls_node* cube) {
    if (occurrence(l) != k) return;
    l.term_flags |= MLS_TF_DEL;
    --cube->work_count1;
  });
}

// Marks cubes whose live literals occur nowhere else, including cubes with no live literal. The
// result counts just the cubes marked by this call, so the caller can subtract it when the marks
// include MLS_TF_KERNEL.
int mls_update_pterm_flags(mls_node* q, std::uint32_t marks) {
  int marked = 0;
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (!walked(t)) continue;
    bool isolated = true;
    for (int j = 0; j < t.node->term_count && isolated; ++j) {
      const mls_term& l = t.node->terms[j];
      if (!has(l, MLS_TF_DEL) && l.node != nullptr && occurrence(l) >= 2) isolated = false;
    }
    if (isolated) {
      t.term_flags |= marks;
      ++marked;
    }
  }
  return marked;
}

// Returns 1 when no literal repeats among the cubes not left out. Otherwise the isolated cubes get
// MLS_TF_MARKED and leave play, a split that mls_set_flags_to_unmarked_terms then acts on.
int mls_is_level_0_kernel(mls_node* q) {
  for (int i = 0; i < q->term_count; ++i)
    if (q->terms[i].node != nullptr) mls_clear_all_term_flags(q->terms[i].node, MLS_TF_DIV1 | MLS_TF_DEL);
  mls_count_literals(q);
  int count = 0;
  mls_term* literal = nullptr;
  mls_comp_max_term(q, &count, &literal);
  if (count == 1) return 1;
  mls_update_pterm_flags(q, MLS_TF_MARKED | MLS_TF_KERNEL);
  return 0;
}

// Makes the unmarked cubes the working set: they return to play and get the MLS_TF_ABSORBED that
// mls_upgrade_kernel, mls_make_division and mls_comp_mult require of a cube.
void mls_set_flags_to_unmarked_terms(mls_node* q) {
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (has(t, MLS_TF_MARKED)) {
      t.term_flags &= ~MLS_TF_ABSORBED;
    } else {
      t.term_flags &= ~MLS_TF_KERNEL;
      t.term_flags |= MLS_TF_ABSORBED;
    }
  }
}

// --- Kernels ---------------------------------------------------------------------------------------------

void mls_compute_kernel_1(mls_node* q) { compute_kernel(q, true, mls_comp_best_term); }
// Dividing by the most frequent literal keeps as many cubes as possible at each step, while the
// first method narrows quickly to a small kernel.
void mls_compute_kernel_2(mls_node* q) { compute_kernel(q, false, mls_comp_max_term); }

// Relies on the cube being sorted by rank: the first literal whose rank is not lower settles the
// answer. A literal of the other polarity or one already divided out counts as absent.
mls_term* mls_check_term_in_node(mls_node* cube, const mls_term* literal) {
  const std::int32_t rank = mls_term_rank(*literal);
  for (int j = 0; j < cube->term_count; ++j) {
    mls_term& l = cube->terms[j];
    mls_charge(1);
    if (mls_term_rank(l) < rank) continue;
    if (l.node == literal->node && same_polarity(l, *literal) && !has(l, MLS_TF_DEL)) return &l;
    return nullptr;
  }
  return nullptr;
}

mls_node* mls_extract_kernel(mls_node* q) {
  return build_from_cubes(q, [](const mls_term& t) { return !has(t, MLS_TF_KERNEL); });
}

// Tests the proposed co-kernel literals of a kernel cube against one cube outside the kernel. If
// the outside cube lacks a live literal of the cube, nothing changes; otherwise only proposals it
// also holds survive. With ab divided out of abc, the outside cube acf keeps a and withdraws b.
void mls_update_selected_terms(mls_node* cube, mls_node* outside, int* count) {
  mls_clear_all_term_flags(cube, MLS_TF_DIV2);
  int i = 0, j = 0;
  while (i < cube->term_count && j < outside->term_count) {
    mls_charge(1);
    const mls_term& c = cube->terms[i];
    const mls_term& x = outside->terms[j];
    const std::int32_t rc = mls_term_rank(c), rx = mls_term_rank(x);
    if (rc < rx) {
      if (!has(c, MLS_TF_DEL)) return;
      ++i;
    } else if (rx < rc) {
      ++j;
    } else {
      if (has(c, MLS_TF_DEL)) {
        // MLS_TF_DIV2 is scratch here: it records that the outside cube holds this proposal too.
        // Withdrawal waits until the whole walk has succeeded, since an early return must leave
        // the proposals alone.
        if (has(c, MLS_TF_DIV1) && same_polarity(c, x)) cube->terms[i].term_flags |= MLS_TF_DIV2;
      } else if (!same_polarity(c, x)) {
        return;
      }
      ++i;
      ++j;
    }
  }
  for (; i < cube->term_count; ++i)
    if (!has(cube->terms[i], MLS_TF_DEL)) return;
  for (int k = 0; k < cube->term_count; ++k) {
    mls_term& l = cube->terms[k];
    if (has(l, MLS_TF_DIV1) && !has(l, MLS_TF_DIV2)) {
      l.term_flags &= ~MLS_TF_DIV1;
      --*count;
    }
  }
}

// Puts back co-kernel literals into the kernel cubes where the outside cubes allow it. For abc +
// abd with co-kernel ab and outside cube acf, the cube c regains a, the cube d regains a and b; a
// is then common and is stripped again, giving c + bd.
void mls_upgrade_kernel(mls_node* q) {
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (has(t, MLS_TF_ABSORBED) && has(t, MLS_TF_KERNEL))
      t.term_flags |= MLS_TF_DIV1;
    else
      t.term_flags &= ~MLS_TF_DIV1;
  }
  for (int i = 0; i < q->term_count; ++i) {
    const mls_term& t = q->terms[i];
    if (!walked(t)) continue;
    mls_node* c = t.node;
    int proposed = 0;
    for (int j = 0; j < c->term_count; ++j) {
      mls_term& l = c->terms[j];
      if (has(l, MLS_TF_DEL)) {
        l.term_flags |= MLS_TF_DIV1;
        ++proposed;
      } else {
        l.term_flags &= ~MLS_TF_DIV1;
      }
    }
    for (int x = 0; x < q->term_count && proposed > 0; ++x) {
      const mls_term& o = q->terms[x];
      if (has(o, MLS_TF_DIV1) && o.node != nullptr) mls_update_selected_terms(c, o.node, &proposed);
    }
    // Saves the size before restoring; the last loop turns it into the number of literals gained.
    c->pos_count = c->work_count1;
    for (int j = 0; j < c->term_count; ++j) {
      mls_term& l = c->terms[j];
      if (!has(l, MLS_TF_DIV1)) continue;
      l.term_flags &= ~MLS_TF_DEL;
      ++c->work_count1;
    }
  }
  mls_count_literals(q);
  // Literals restored in all the kernel cubes would only rebuild part of the co-kernel, so the
  // kernel is made cube-free again. This must precede the final subtraction, which counts what
  // remains.
  mls_get_cube_free(q, q->work_count1);
  q->pos_count = 0;
  for (int i = 0; i < q->term_count; ++i) {
    const mls_term& t = q->terms[i];
    if (!walked(t)) continue;
    t.node->pos_count = t.node->work_count1 - t.node->pos_count;
    if (t.node->pos_count != 0) ++q->pos_count;
  }
}

mls_node* mls_get_kernels(mls_node* q, mls_node** kernel) {
  *kernel = mls_extract_kernel(q);
  if (*kernel == nullptr) return nullptr;
  // The plain kernel had to be copied out first, because upgrading clears MLS_TF_DEL on the
  // restored literals of q itself.
  mls_upgrade_kernel(q);
  (*kernel)->pos_count = 0;
  // A null result means either no kernel at all or no upgrade; *kernel tells the two apart.
  if (q->pos_count == 0) return nullptr;
  mls_node* upgraded = mls_extract_kernel(q);
  if (upgraded != nullptr) upgraded->pos_count = q->pos_count;
  return upgraded;
}

// Needs the MLS_TF_DIV1 marks and q->work_count1 that mls_make_division leaves behind.
mls_node* mls_get_quotient(mls_node* q) {
  return build_from_cubes(q, [](const mls_term& t) { return has(t, MLS_TF_DIV1); });
}

// --- Products and divisors ---------------------------------------------------------------------------------

namespace {

// The product d·e as a literal list, merged by rank; false when d and e
// hold a literal each way round (the product is empty).
bool product_of(const mls_node* d, const mls_node* e, std::vector<mls_term>& product) {
  // Both lists must be sorted by rank. ab times bc gives abc, the shared b entering once; ab times
  // a'c is empty, and the partly filled list is then not to be used.
  product.clear();
  int i = 0, j = 0;
  while (i < d->term_count || j < e->term_count) {
    mls_charge(1);
    if (j == e->term_count || (i < d->term_count && mls_term_rank(d->terms[i]) < mls_term_rank(e->terms[j]))) {
      product.push_back(d->terms[i++]);
    } else if (i == d->term_count || mls_term_rank(e->terms[j]) < mls_term_rank(d->terms[i])) {
      product.push_back(e->terms[j++]);
    } else {
      if (!same_polarity(d->terms[i], e->terms[j])) return false;
      product.push_back(d->terms[i++]);
      ++j;
    }
  }
  return true;
}

// Whether cube c's literal list is that product.
bool is_product(const mls_node* c, const std::vector<mls_term>& product) {
  // Comparing position by position works because both lists are in rank order.
  if (static_cast<std::size_t>(c->term_count) != product.size()) return false;
  for (int k = 0; k < c->term_count; ++k) {
    mls_charge(1);
    const mls_term& l = c->terms[k];
    if (l.node != product[static_cast<std::size_t>(k)].node ||
        !same_polarity(l, product[static_cast<std::size_t>(k)]))
      return false;
  }
  return true;
}

}  // namespace

// Each product of a divisor cube and a quotient cube is merged once and
// then compared with the cubes of q.
int mls_comp_mult(mls_node* q, mls_node* divisor, mls_node* quotient) {
  int covered = 0;
  std::vector<mls_term> product;
  for (int a = 0; a < divisor->term_count; ++a) {
    const mls_node* d = divisor->terms[a].node;
    if (d == nullptr) continue;
    for (int b = 0; b < quotient->term_count; ++b) {
      const mls_node* e = quotient->terms[b].node;
      if (e == nullptr) continue;
      if (!product_of(d, e, product)) continue;
      for (int i = 0; i < q->term_count; ++i) {
        mls_term& c = q->terms[i];
        // MLS_TF_DEL on a term marks a cube already covered, so a product that arises twice is
        // counted once. Terms still carrying it from earlier are skipped as well.
        if (!has(c, MLS_TF_ABSORBED) || has(c, MLS_TF_DEL) || c.node == nullptr) continue;
        if (!is_product(c.node, product)) continue;
        c.term_flags |= MLS_TF_DEL | MLS_TF_KERNEL;
        ++covered;
        break;
      }
    }
  }
  return covered;
}

// Applies the outcome of mls_update_divisor: literals still on trial go, the n literals of the
// common cube join each divisor cube, and the cubes of extra are added as further terms.
void mls_update_function(mls_node* node, mls_node* extra, const mls_term* cube, int n) {
  const bool has_extra = extra != nullptr && extra->term_count > 0;
  if (node->pos_count != 0 || n != 0) {
    for (int i = 0; i < node->term_count; ++i) {
      mls_term& t = node->terms[i];
      if (t.node == nullptr || (n == 0 && t.node->pos_count == 0)) continue;
      rebuild_cube(node, t, cube, n);
    }
  }
  if (has_extra) {
    mls_term* array = mls_create_term_array(node->term_count + extra->term_count);
    int k = 0;
    for (int i = 0; i < extra->term_count; ++i) array[k++] = extra->terms[i];
    for (int i = 0; i < node->term_count; ++i) array[k++] = node->terms[i];
    // The cubes now belong to node; emptying extra keeps them from being owned twice, so their
    // fanouts need no change.
    mls_truncate_terms(extra, 0);
    mls_free(&node->terms);
    node->terms = array;
    node->term_count = k;
  }
  mls_sort_terms(node);
}

// Expects counts taken with all cubes in play. The array passes to the caller, but its entries
// hold no uses of their own; rebuild_cube takes them when it inserts the literals.
int mls_obtain_cube(mls_node* q, mls_term** cube) {
  mls_get_cube_free(q, q->term_count);
  *cube = nullptr;
  if (q->term_count == 0 || q->terms[0].node == nullptr) return 0;
  // Common literals are in all cubes, so reading them off the first one is enough.
  const mls_node* first = q->terms[0].node;
  int n = 0;
  for (int j = 0; j < first->term_count; ++j)
    if (has(first->terms[j], MLS_TF_DEL)) ++n;
  if (n == 0) return 0;
  *cube = mls_create_term_array(n);
  int k = 0;
  for (int j = 0; j < first->term_count; ++j)
    if (has(first->terms[j], MLS_TF_DEL)) (*cube)[k++] = first->terms[j];
  return n;
}

// Removes the literals shared by all cubes and returns them. abc + abd + abe gives the cube ab (n
// = 2) and leaves c + d + e.
int mls_extract_cube(mls_node* q, mls_term** cube) {
  *cube = nullptr;
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    t.term_flags &= ~MLS_TF_KERNEL;
    if (t.node == nullptr) return 0;
    t.node->work_count1 = t.node->term_count;
    mls_clear_all_term_flags(t.node, MLS_TF_DEL);
  }
  mls_count_literals(q);
  int count = 0;
  mls_term* literal = nullptr;
  mls_comp_max_term(q, &count, &literal);
  // With one cube the count 1 equals term_count, yet no literal was picked; the null test makes
  // that case return 0.
  if (count != q->term_count || literal == nullptr) return 0;
  const int n = mls_obtain_cube(q, cube);
  if (n == 0) return 0;
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    mls_node* c = t.node;
    const int m = c->term_count - n;
    mls_term* old = c->terms;
    // A cube equal to the common cube has nothing left, but still gets an array of one slot.
    mls_term* fresh = mls_create_term_array(m > 0 ? m : 1);
    int k = 0;
    for (int j = 0; j < c->term_count; ++j) {
      if (has(old[j], MLS_TF_DEL)) continue;
      fresh[k] = old[j];
      // The new array takes its uses before the old one gives its own back, so a kept literal's
      // fanout does not touch zero in between.
      if (old[j].node != nullptr) ++old[j].node->fanout;
      ++k;
    }
    // A cube with other users must keep its full literal list for them, so this term gets a copy
    // of its own.
    if (c->fanout > 1) {
      --c->fanout;
      mls_node* copy = mls_create_node(nullptr, 0, c);
      mls_free(&copy->terms);
      copy->terms = fresh;
      mls_truncate_terms(copy, k);
      copy->fanout = 1;
      t.node = copy;
    } else {
      mls_term* released = old;
      c->terms = fresh;
      mls_truncate_terms(c, k);
      mls_decrease_nodes_fanout_on_list(released);
      mls_free(&released);
    }
  }
  mls_sort_terms(q);
  return n;
}

// --- Boolean division ----------------------------------------------------------------------------------------

namespace {

// The division's working lists: the literals common to the divisor cubes
// so far, and a copy of the current divisor cube.
constexpr int kDivisionList = 1200;

// mls_boolean_division copies divisor cubes into lists of fixed length; a longer cube makes it
// return without any quotient.
bool divisor_too_long(const mls_node* divisor) {
  for (int i = 0; i < divisor->term_count; ++i) {
    const mls_node* d = divisor->terms[i].node;
    if (d != nullptr && d->term_count > kDivisionList) return true;
  }
  return false;
}

}  // namespace

// Divides the MLS_TF_ABSORBED cubes and leaves the result ready for mls_get_quotient. On terms
// MLS_TF_KERNEL means out of play or used up; on a cube's literals it means covered by a divisor
// cube.
void mls_make_division(mls_node* q, mls_node* divisor) {
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    t.term_flags &= ~MLS_TF_DIV1;
    if (has(t, MLS_TF_ABSORBED) && t.node != nullptr) {
      t.term_flags &= ~MLS_TF_KERNEL;
      t.node->work_count1 = t.node->term_count;
      mls_clear_all_term_flags(t.node, MLS_TF_DEL);
    } else {
      t.term_flags |= MLS_TF_KERNEL;
    }
  }
  mls_boolean_division(q, divisor);
  q->work_count1 = 0;
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (!has(t, MLS_TF_DIV1) || t.node == nullptr) continue;
    ++q->work_count1;
    for (int j = 0; j < t.node->term_count; ++j) {
      mls_term& l = t.node->terms[j];
      // Literals still covered by the divisor are not needed in the quotient cube; those the
      // division found necessary have lost MLS_TF_KERNEL and stay.
      if (has(l, MLS_TF_DEL) || !has(l, MLS_TF_KERNEL)) continue;
      l.term_flags |= MLS_TF_DEL;
      --t.node->work_count1;
    }
  }
}

// Keeps in MLS_TF_DIV1 the quotient candidates valid for the divisor cubes so far. For a'b + ac +
// bc divided by a + b: ac starts as a candidate, bc matches it and reduces it to c, and a'b joins
// because a' times a vanishes. The quotient is a' + c.
void mls_boolean_division(mls_node* q, mls_node* divisor) {
  if (divisor->term_count == 0 || divisor->terms[0].node == nullptr || divisor_too_long(divisor)) return;
  mls_node* first = divisor->terms[0].node;
  for (int i = 0; i < q->term_count; ++i) {
    mls_term& t = q->terms[i];
    if (walked(t) && mls_partial_quotient(first, t.node)) t.term_flags |= MLS_TF_DIV1 | MLS_TF_KERNEL;
  }
  std::vector<mls_term> common(kDivisionList + 1), current(kDivisionList + 1);
  mls_ini_term_array(common.data(), first->terms, first->term_count);
  for (int k = 1; k < divisor->term_count; ++k) {
    mls_node* d = divisor->terms[k].node;
    if (d == nullptr) continue;
    // MLS_TF_DIV2 collects the candidates that survive this divisor cube and replaces MLS_TF_DIV1
    // at the end of the round.
    for (int i = 0; i < q->term_count; ++i) q->terms[i].term_flags &= ~MLS_TF_DIV2;
    mls_ini_term_array(current.data(), d->terms, d->term_count);
    for (int i = 0; i < q->term_count; ++i) {
      mls_term& c = q->terms[i];
      if (!walked(c) || !mls_partial_quotient(d, c.node)) continue;
      c.term_flags |= MLS_TF_KERNEL;
      bool matched = false;
      for (int s = 0; s < q->term_count && !matched; ++s) {
        mls_term& st = q->terms[s];
        if (!has(st, MLS_TF_DIV1) || has(st, MLS_TF_DIV2) || st.node == nullptr) continue;
        if (mls_nodes_are_pseudo_equal(c.node, st.node)) {
          st.term_flags |= MLS_TF_DIV2;
          matched = true;
        }
      }
      // No earlier candidate fits, so this cube can start one only if its product with all
      // previous divisor cubes vanishes. An opposite of a literal common to them ensures that.
      if (!matched && mls_check_tolerable_terms(common.data(), c.node)) c.term_flags |= MLS_TF_DIV2;
    }
    // A candidate with no partner for this divisor cube survives if their product vanishes.
    for (int s = 0; s < q->term_count; ++s) {
      mls_term& st = q->terms[s];
      if (has(st, MLS_TF_DIV1) && !has(st, MLS_TF_DIV2) && st.node != nullptr &&
          mls_check_tolerable_terms(current.data(), st.node))
        st.term_flags |= MLS_TF_DIV2;
    }
    for (int s = 0; s < q->term_count; ++s) {
      mls_term& st = q->terms[s];
      if (has(st, MLS_TF_DIV2))
        st.term_flags |= MLS_TF_DIV1;
      else
        st.term_flags &= ~MLS_TF_DIV1;
    }
    // Comes last, since the test for new candidates needs the literals common to the previous
    // divisor cubes without the current one.
    mls_intersection(common.data(), current.data());
  }
}

// Returns 1 when the cube holds all literals of d, marking those MLS_TF_KERNEL. On a 0 some marks
// may already be set; the next call on the cube clears them.
int mls_partial_quotient(mls_node* d, mls_node* cube) {
  mls_clear_all_term_flags(cube, MLS_TF_KERNEL);
  int i = 0, j = 0;
  while (i < d->term_count) {
    mls_charge(1);
    if (j == cube->term_count) return 0;
    const mls_term& a = d->terms[i];
    mls_term& b = cube->terms[j];
    const std::int32_t ra = mls_term_rank(a), rb = mls_term_rank(b);
    if (ra < rb) return 0;
    if (rb < ra) {
      ++j;
      continue;
    }
    if (!same_polarity(a, b)) return 0;
    b.term_flags |= MLS_TF_KERNEL;
    ++i;
    ++j;
  }
  return 1;
}

// Compares two cubes as quotients, where a literal covered by the divisor is optional because x·x
// = x. On success s is narrowed to the common quotient; c is only read.
int mls_nodes_are_pseudo_equal(mls_node* c, mls_node* s) {
  // On the literals of s, MLS_TF_DIV2 will mean also present in c, and MLS_TF_ABSORBED not
  // required by c. Both are scratch, so a failed comparison leaves the MLS_TF_DEL and
  // MLS_TF_KERNEL marks of s intact.
  for (int j = 0; j < s->term_count; ++j) {
    s->terms[j].term_flags &= ~MLS_TF_DIV2;
    s->terms[j].term_flags |= MLS_TF_ABSORBED;
  }
  int i = 0, j = 0;
  for (;;) {
    mls_charge(1);
    while (j < s->term_count && has(s->terms[j], MLS_TF_DEL)) ++j;
    if (i == c->term_count || j == s->term_count) break;
    const mls_term& a = c->terms[i];
    mls_term& b = s->terms[j];
    const std::int32_t ra = mls_term_rank(a), rb = mls_term_rank(b);
    if (ra < rb) {
      if (!has(a, MLS_TF_KERNEL)) return 0;
      ++i;
    } else if (rb < ra) {
      if (!has(b, MLS_TF_KERNEL)) return 0;
      ++j;
    } else {
      if (same_polarity(a, b)) {
        b.term_flags |= MLS_TF_DIV2;
        if (!has(a, MLS_TF_KERNEL)) b.term_flags &= ~MLS_TF_ABSORBED;
      } else if (!has(a, MLS_TF_KERNEL) || !has(b, MLS_TF_KERNEL)) {
        return 0;
      }
      ++i;
      ++j;
    }
  }
  for (; i < c->term_count; ++i)
    if (!has(c->terms[i], MLS_TF_KERNEL)) return 0;
  for (; j < s->term_count; ++j)
    if (!has(s->terms[j], MLS_TF_DEL | MLS_TF_KERNEL)) return 0;
  for (int k = 0; k < s->term_count; ++k) {
    mls_term& l = s->terms[k];
    if (has(l, MLS_TF_DEL)) continue;
    // An optional literal that c lacks must leave the quotient.
    if (!has(l, MLS_TF_DIV2)) {
      l.term_flags |= MLS_TF_DEL;
      --s->work_count1;
    } else if (!has(l, MLS_TF_ABSORBED)) {
      // c needs this literal, so it stops being optional and will remain in the quotient.
      l.term_flags &= ~MLS_TF_KERNEL;
    }
  }
  return 1;
}

// Tells whether a live literal of the cube opposes one in the list, which must end in MLS_TF_END.
// An empty list gives 0.
int mls_check_tolerable_terms(const mls_term* list, mls_node* cube) {
  int j = 0;
  for (const mls_term* t = list; !has(*t, MLS_TF_END);) {
    mls_charge(1);
    while (j < cube->term_count && has(cube->terms[j], MLS_TF_DEL)) ++j;
    if (j == cube->term_count) return 0;
    mls_term& c = cube->terms[j];
    const std::int32_t rt = mls_term_rank(*t), rc = mls_term_rank(c);
    if (rt == rc && t->node == c.node) {
      if (!same_polarity(*t, c)) {
        // The product vanishes because of this literal, so it must stay in the quotient even if
        // the divisor covers it.
        c.term_flags &= ~MLS_TF_KERNEL;
        return 1;
      }
      ++t;
      ++j;
    } else if (rt < rc) {
      ++t;
    } else {
      ++j;
    }
  }
  return 0;
}

// Works in place: kept never passes i, so no unread entry is overwritten, and the rank order
// survives for mls_check_tolerable_terms.
mls_term* mls_intersection(mls_term* list, const mls_term* other) {
  int kept = 0;
  for (int i = 0; !has(list[i], MLS_TF_END); ++i) {
    for (const mls_term* u = other; !has(*u, MLS_TF_END); ++u) {
      if (u->node == list[i].node && same_polarity(*u, list[i])) {
        list[kept++] = list[i];
        break;
      }
    }
  }
  list[kept] = {MLS_TF_END, nullptr};
  return list;
}

// The list needs room for n + 1 entries because of the end mark.
mls_term* mls_ini_term_array(mls_term* list, const mls_term* from, int n) {
  for (int i = 0; i < n; ++i) list[i] = from[i];
  list[n] = {MLS_TF_END, nullptr};
  return list;
}

// Returns 1 when the product of b and e vanishes through an opposing pair.
int mls_contain_inverted_terms(mls_node* b, mls_node* e) {
  int i = 0, j = 0;
  while (i < b->term_count && j < e->term_count) {
    mls_charge(1);
    mls_term& x = b->terms[i];
    const mls_term& y = e->terms[j];
    const std::int32_t rx = mls_term_rank(x), ry = mls_term_rank(y);
    if (rx < ry) {
      ++i;
    } else if (ry < rx) {
      ++j;
    } else {
      if (!same_polarity(x, y)) {
        // If a restored literal makes the product vanish, it is indispensable: losing MLS_TF_DIV1
        // takes it off trial, so rebuild_cube will keep it.
        if (has(x, MLS_TF_DIV1)) {
          x.term_flags &= ~MLS_TF_DIV1;
          ++b->neg_count;
        }
        return 1;
      }
      ++i;
      ++j;
    }
  }
  return 0;
}

namespace {

// What is dropped is the trial mark, not the literal: the literal becomes a fixed part of the
// divisor cube. neg_count counts such decisions.
void drop_restored(mls_node* b, mls_term& l) {
  l.term_flags &= ~MLS_TF_DIV1;
  ++b->neg_count;
}

// Drops the restored literals of b that the quotient cube e does not hold.
void narrow_by_quotient_cube(mls_node* b, const mls_node* e) {
  int i = 0, j = 0;
  while (i < b->term_count) {
    mls_charge(1);
    mls_term& g = b->terms[i];
    if (!has(g, MLS_TF_DIV1)) {
      ++i;
      continue;
    }
    // e has no literals left, so the remaining restored ones are missing from it and must be kept
    // in the divisor.
    if (j == e->term_count) {
      drop_restored(b, g);
      ++i;
      continue;
    }
    const std::int32_t rg = mls_term_rank(g), re = mls_term_rank(e->terms[j]);
    if (rg < re) {
      drop_restored(b, g);
      ++i;
    } else if (rg > re) {
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
}

}  // namespace

// Decides which restored literals the divisor needs. In c + bd with b restored, b is redundant if
// all quotient cubes hold it, and stays on trial for rebuild_cube to remove; a quotient cube af
// lacks it, so b becomes permanent.
mls_node* mls_update_divisor(mls_node* kernel, mls_node* quotient) {
  int n = kernel->pos_count;
  for (int a = 0; a < kernel->term_count && n > 0; ++a) {
    mls_node* b = kernel->terms[a].node;
    if (b == nullptr || b->pos_count == 0) continue;
    --n;
    b->neg_count = 0;
    for (int k = 0; k < quotient->term_count; ++k) {
      const mls_node* e = quotient->terms[k].node;
      if (e == nullptr) continue;
      if (!mls_contain_inverted_terms(b, const_cast<mls_node*>(e))) narrow_by_quotient_cube(b, e);
      // Nothing is left on trial in this cube, so further quotient cubes cannot change it, and the
      // kernel has one cube fewer to rebuild.
      if (b->neg_count == b->pos_count) {
        --kernel->pos_count;
        break;
      }
    }
    // Afterwards pos_count again equals the number of MLS_TF_DIV1 literals, which rebuild_cube
    // uses for its size.
    if (b->neg_count != 0) b->pos_count -= b->neg_count;
  }
  return kernel;
}
