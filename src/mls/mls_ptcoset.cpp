// Coset-based fitting: when two parts of a sum are never true together,
// their OR is their XOR, so a sum too large for one XOR input may fit the
// macrocell as the XOR of two smaller sums.  The split is looked for first
// as cosets (groups of product terms, each orthogonal to every term of the
// other groups), then as a pseudo coset (one product term narrowed until it
// is orthogonal to all the others).  The two halves go to the mapper's work
// nodes and are fitted on the two XOR inputs.

#include <unordered_map>
#include <vector>

#include "genlib/ge_logopt.h"
#include "mls/mls_pt.h"

mls_pterm_set* mls_coset_list = nullptr;

namespace {

constexpr const char* kUnit = "mlscoset";
constexpr int kMaxTerms = MLS_WORK_NODE_TERMS;

// A literal of a product term with the inversion it has through the term
// (an inverted OR node is the AND of its complemented terms).
mls_term literal_of(const mls_term& product, int i) {
  mls_term t = product.node->terms[i];
  if (mls_is_inverted(product)) t.term_flags ^= MLS_TF_INVERT;
  return t;
}

bool is_product(const mls_term& t) {
  return t.node != nullptr && t.node->op == (mls_is_inverted(t) ? MLS_OP_OR : MLS_OP_AND);
}

// Work fields of one product-term node during the pseudo-coset search.
struct PseudoWork {
  std::vector<mls_term> literals;
  bool ruled_out = false;
};

}  // namespace

int mls_pterms_are_orthogonal(const mls_term* a, const mls_term* b) {
  if (!is_product(*a) || !is_product(*b)) return 0;
  const int na = a->node->term_count, nb = b->node->term_count;
  int i = 0, j = 0;
  while (i < na && j < nb) {
    mls_charge(1);
    const mls_term x = literal_of(*a, i), y = literal_of(*b, j);
    const std::int32_t rx = mls_term_rank(x), ry = mls_term_rank(y);
    if (rx < ry) {
      ++i;
    } else if (rx > ry) {
      ++j;
    } else {
      if (mls_is_inverted(x) != mls_is_inverted(y)) return 1;
      ++i;
      ++j;
    }
  }
  return 0;
}

int mls_pterm_is_orthogonal_to_set(const mls_pterm_set* coset, const mls_term* term) {
  for (const mls_set_member* m = coset->head; m != nullptr; m = m->next)
    if (!mls_pterms_are_orthogonal(m->term, term)) return 0;
  return 1;
}

int mls_find_normal_cosets(mls_node* sum) {
  if (mls_coset_list != nullptr) mls_internal_error(kUnit, __LINE__);
  int count = 0;
  if (sum->term_count < 2) return 0;
  for (int i = 0; i < sum->term_count; ++i) {
    mls_term* t = &sum->terms[i];
    mls_pterm_set* joined = nullptr;
    for (mls_pterm_set** link = &mls_coset_list; *link != nullptr;) {
      mls_charge(3);
      mls_pterm_set* c = *link;
      if (!mls_pterm_is_orthogonal_to_set(c, t)) {
        if (joined != nullptr) {
          // t meets both: the two cosets are one.
          mls_merge_sets(joined, c);
          *link = c->next;
          mls_delete_set(&c);
          --count;
          continue;
        }
        mls_add_pterm_into_set(t, 0, c);
        joined = c;
      }
      link = &c->next;
    }
    if (joined == nullptr) {
      mls_add_pterm_into_set(t, 0, mls_create_set(nullptr, &mls_coset_list));
      ++count;
    }
  }
  return count;
}

void mls_partition_sets(const mls_pterm_set* first, std::vector<mls_term>* a, std::vector<mls_term>* b) {
  a->clear();
  b->clear();
  for (const mls_set_member* m = first->head; m != nullptr; m = m->next) a->push_back(*m->term);
  for (const mls_pterm_set* s = mls_coset_list; s != nullptr; s = s->next) {
    if (s == first) continue;
    for (const mls_set_member* m = s->head; m != nullptr; m = m->next) b->push_back(*m->term);
  }
}

namespace {

// Minimises one half in place; true when it changed.
bool minimise_half(mls_node* half) {
  mls_node* m = mls_minexp(half, 1);
  if (m == nullptr) return false;
  if (m->term_count > kMaxTerms) {
    mls_del_node(&m);
    return false;
  }
  const std::vector<mls_term> terms(m->terms, m->terms + m->term_count);
  mls_decrease_nodes_fanout_on_list(half->terms);
  mls_fill_work_node(half, terms);
  mls_delete_node(&m);  // its uses now belong to the half
  half->flags &= ~MLS_NF_TMP1;
  return true;
}

}  // namespace

mls_node* mls_pre_fit_2_exps(mls_node* sum, mls_node* first, mls_node* second) {
  if (mls_option(sum, GE_AT_MINIMIZATION) != MLS_OPTION_ON) return sum;
  const bool a = minimise_half(first);
  const bool b = minimise_half(second);
  if (!a && !b) return sum;
  // The sum takes the halves' terms (and with them the uses they count).
  std::vector<mls_term> terms(first->terms, first->terms + first->term_count);
  terms.insert(terms.end(), second->terms, second->terms + second->term_count);
  mls_term* array = mls_create_term_array(static_cast<int>(terms.size()));
  for (std::size_t i = 0; i < terms.size(); ++i) array[i] = terms[i];
  mls_set_end(&array[terms.size()]);
  mls_free(&sum->terms);
  sum->terms = array;
  sum->term_count = static_cast<int>(terms.size());
  mls_set_lut_input_flags_recurse(sum);
  return sum;
}

int mls_find_pseudo_cosets(mls_node* sum) {
  const int n = sum->term_count;
  if (n < 2) return 0;
  std::unordered_map<const mls_node*, PseudoWork> work;
  for (int k = 0; k < n; ++k) work[sum->terms[k].node];
  int ruled = 0;
  auto rule_out = [&](PseudoWork& w) {
    if (!w.ruled_out) {
      w.ruled_out = true;
      ++ruled;
    }
  };
  auto collect = [](PseudoWork& w, const mls_term* literal) {
    if (w.ruled_out) return;
    for (const mls_term& l : w.literals)
      if (l.node == literal->node && mls_is_inverted(l) == mls_is_inverted(*literal)) return;
    w.literals.push_back(*literal);
  };
  int centre = -1;
  for (int ia = 0; ia < n && centre < 0 && ruled < n; ++ia) {
    const mls_term* a = &sum->terms[ia];
    PseudoWork& wa = work[a->node];
    for (int ib = ia + 1; ib < n && ruled < n; ++ib) {
      const mls_term* b = &sum->terms[ib];
      PseudoWork& wb = work[b->node];
      if ((wa.ruled_out && wb.ruled_out) || mls_pterms_are_orthogonal(a, b)) continue;
      mls_charge(3);
      const mls_term* only_a = nullptr;
      const mls_term* only_b = nullptr;
      mls_diff_on_only_one_fanin(a->node, b->node, &only_a, &only_b, nullptr);
      if (only_a != nullptr)
        collect(wb, only_a);
      else
        rule_out(wb);
      if (only_b != nullptr)
        collect(wa, only_b);
      else
        rule_out(wa);
    }
    if (!wa.ruled_out) centre = ia;
  }
  if (centre < 0 || ruled >= n) return 0;
  const mls_term& a = sum->terms[centre];
  const std::vector<mls_term>& ys = work[a.node].literals;
  // A term orthogonal to all others is a coset of its own, not a centre.
  if (ys.empty()) return 0;
  std::vector<mls_term> w;
  for (mls_term y : ys) w.push_back(*mls_invert(&y));
  w.insert(w.end(), a.node->terms, a.node->terms + a.node->term_count);
  mls_node* z = mls_create_node(w.data(), static_cast<int>(w.size()), a.node);
  z->db_type = 0;
  z->op = MLS_OP_AND;
  z->fanout = 1;
  mls_sort_terms(z);
  mls_fill_work_node(mls_epld_node2, {mls_term{0, z}});
  std::vector<mls_term> others;
  for (int k = 0; k < n; ++k)
    if (k != centre) others.push_back(sum->terms[k]);
  mls_fill_work_node(mls_epld_node1, others);
  return 1;
}

mls_fit_record* mls_fit_by_cosets(mls_node* sum, int force, const mls_fit_resource* r, std::int32_t* bound,
                                  int limit, mls_mcell_resource* resource) {
  if (sum->term_count > kMaxTerms) return nullptr;
  mls_node* n1 = mls_epld_node1;
  mls_node* n2 = mls_epld_node2;
  mls_take_work_node(n1, sum);
  mls_take_work_node(n2, sum);
  const int g = mls_cover_expander_count(sum);
  std::int32_t budget = *bound - g;
  mls_fit_record* fit = nullptr;
  if (mls_find_normal_cosets(sum) > 1) {
    std::vector<mls_term> a, b;
    mls_partition_sets(mls_coset_list, &a, &b);
    mls_fill_work_node(n1, a);
    mls_fill_work_node(n2, b);
    mls_pre_fit_2_exps(sum, n1, n2);
    fit = mls_fit_2_exps_into_xor(sum, n1, n2, force, r, &budget, limit, resource);
    if (fit != nullptr) fit->method_value = 1;
  } else if (!mls_epld_in1_in2_share && mls_find_pseudo_cosets(sum)) {
    mls_node* z = n2->terms[0].node;
    fit = mls_fit_2_exps_into_xor(sum, n1, n2, force, r, &budget, limit, resource);
    // The centre's use by the work node ends here.
    if (--z->fanout == 0) mls_del_node(&z);
  }
  mls_delete_all_sets(&mls_coset_list);
  if (fit != nullptr) {
    const std::int32_t total = budget + g;
    if (total > *bound) {
      mls_delete_fit_record(&fit);
    } else {
      *bound = total;
      fit->result_flags |= mls_fit_by_find_exp_cover(sum, fit->cost);
    }
  }
  mls_free_global_node(n1);
  mls_free_global_node(n2);
  return fit;
}
