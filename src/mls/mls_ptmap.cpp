// Mapping fitted product-term nodes: each root's fit record is turned into
// network structure (macrocell sums, shared expanders, XOR gates), and
// `new_term` records which node now stands for a mapped node.  Fanins are
// mapped on demand, so the order of the driver's loop does not matter.

#include <vector>

#include "database/db_types.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsmap";
constexpr std::uint32_t kTrivialTrue = 0x08000022, kTrivialCompl = 0x00000024;

bool is_wire(std::uint32_t flags) {
  flags &= ~(MLS_FF_SINGLE | MLS_FF_SOP);
  return flags == (MLS_FF_DIRECT | MLS_FF_WIRE | MLS_FF_TRUE) || flags == (MLS_FF_WIRE | MLS_FF_COMPL);
}

bool is_cell(const mls_node* n) { return n != nullptr && (n->flags & (MLS_NF_HARD | MLS_NF_SOFT)) != 0; }

// Whether a mapped node's fit delivers its complement.
bool delivers_complement(const mls_node* n) {
  const mls_fit_record* F = n->fit_record;
  return F != nullptr && (F->result_flags & (MLS_FF_TRUE | MLS_FF_COMPL)) &&
         mls_get_fit_result(F->result_flags) == MLS_RESULT_COMPL;
}

void take_array(mls_term* a) { mls_take_scratch_array(a); }

// Whether the replacements from T lead back to the node; then `polarity` is
// the inversion of the node's own output that the way round gives its
// macrocell (each replaced node's term taken in the polarity it stands for).
bool replacements_lead_back(const mls_node* node, const mls_term& T, std::uint32_t* polarity) {
  std::uint32_t inv = T.term_flags & MLS_TF_INVERT;
  const mls_node* r = T.node;
  for (std::int32_t steps = 0; r != nullptr && r != node && (r->flags & MLS_NF_ODC); ++steps) {
    if (steps > mls_number_of_nodes_created || r->new_term.node == r) return false;
    inv ^= r->new_term.term_flags & MLS_TF_INVERT;
    if (r->flags & MLS_NF_TMP3) inv ^= MLS_TF_INVERT;
    r = r->new_term.node;
  }
  if (r != node) return false;
  *polarity = inv;
  return true;
}

}  // namespace

// --- Rewriting operations ---------------------------------------------------------------------------------

mls_node* mls_create_expander(const mls_term* terms, int n, const mls_node* model) {
  mls_node* e = mls_create_node(terms, n, model);
  for (int i = 0; i < n; ++i) {
    mls_invert(&e->terms[i]);
    e->terms[i].term_flags |= MLS_TF_LUT_INPUT;
  }
  e->op = MLS_OP_AND;
  e->db_type = 0;
  e->flags |= MLS_NF_EXPANDER;
  mls_sort_terms(e);
  return e;
}

void mls_invert_sop_to_pterm(mls_node* node) {
  for (int i = 0; i < node->term_count; ++i) {
    mls_term* t = &node->terms[i];
    mls_invert(t);
    mls_node* p = t->node;
    if (p == nullptr || (p->flags & (MLS_NF_EXPANDER | MLS_NF_MARK))) continue;
    if (!mls_is_inverted(*t) || p->op != MLS_OP_AND) mls_internal_error(kUnit, __LINE__);
    p->flags |= MLS_NF_EXPANDER;
    t->term_flags |= MLS_TF_LUT_INPUT;
  }
  node->op = MLS_OP_AND;
}

void mls_get_xor_by_add_vcc(mls_node* node) {
  const mls_term vcc{0, nullptr};
  mls_push_terms_down(node, MLS_OP_XOR, 0, &vcc);
}

void mls_convert_sop_to_xor(mls_node* node) {
  mls_invert_sop_to_pterm(node);
  mls_get_xor_by_add_vcc(node);
}

mls_node* mls_map_direct_or_on_exp(mls_node* node, std::uint32_t flags) {
  if (flags & MLS_FF_VIA_EXPANDER) {
    if (!(flags & MLS_FF_TRUE)) mls_internal_error(kUnit, __LINE__);
    mls_node* e = mls_push_terms_down(node, node->op, MLS_TF_INVERT | MLS_TF_LUT_INPUT, nullptr);
    mls_invert_sop_to_pterm(e);
    e->flags |= MLS_NF_EXPANDER;
  } else if (flags & MLS_FF_TRUE) {
    mls_convert_sop_to_xor(node);
  } else if (flags & MLS_FF_IN2_CONST) {
    mls_get_xor_by_add_vcc(node);
  } else {
    mls_invert_sop_to_pterm(node);
  }
  return node;
}

mls_node* mls_factor_out_single_literals(mls_node* node, int s, std::uint32_t flags) {
  take_array(mls_epld_term_array1);
  take_array(mls_epld_term_array2);
  const int n = node->term_count;
  std::vector<mls_term> lits, rest;
  mls_node* made = nullptr;
  if (flags & MLS_FF_FACTOR_ONE_EXP) {
    for (int i = 0; i < n; ++i) ((node->terms[i].node != nullptr && (node->terms[i].node->flags & MLS_NF_MARK)) ? lits : rest).push_back(node->terms[i]);
    if (static_cast<int>(lits.size()) != s) mls_internal_error(kUnit, __LINE__);
    made = mls_create_expander(lits.data(), s, node);
    for (const mls_term& t : lits) --t.node->fanout;
    rest.push_back({MLS_TF_INVERT | MLS_TF_LUT_INPUT, made});
  } else if (flags & MLS_FF_FACTOR_SPREAD) {
    mls_term* T = mls_min_fanin_not_fed_by_exp(node);
    if (T == nullptr) mls_internal_error(kUnit, __LINE__);
    std::swap(*T, node->terms[n - 1]);
    for (int i = 0; i < n; ++i) ((node->terms[i].node != nullptr && (node->terms[i].node->flags & MLS_NF_MARK)) ? lits : rest).push_back(node->terms[i]);
    const mls_term last = rest.back();
    mls_node* p = last.node;
    const int g = p->term_count;
    made = mls_create_node(nullptr, g, p);
    made->db_type = 0;
    for (int k = 0; k < g; ++k) {
      std::vector<mls_term> group = lits;
      group.push_back(p->terms[k]);
      mls_node* e = mls_create_expander(group.data(), static_cast<int>(group.size()), node);
      made->terms[g - 1 - k] = {MLS_TF_INVERT | MLS_TF_LUT_INPUT, e};
      e->fanout = 1;
    }
    for (const mls_term& t : lits) --t.node->fanout;
    rest.back() = {0, made};
    if (--p->fanout == 0) mls_del_node(&p);
  } else {
    mls_internal_error(kUnit, __LINE__);
  }
  made->fanout = 0;
  // Moves the array in place: the uses of its terms stay as they are.
  mls_term* array = mls_create_term_array(static_cast<int>(rest.size()));
  for (std::size_t i = 0; i < rest.size(); ++i) array[i] = rest[i];
  mls_free(&node->terms);
  node->terms = array;
  node->term_count = static_cast<int>(rest.size());
  mls_set_end(&node->terms[node->term_count]);
  made->fanout = 1;
  mls_sort_terms(node);
  mls_release_scratch_array(mls_epld_term_array1);
  mls_release_scratch_array(mls_epld_term_array2);
  return node;
}

mls_node* mls_map_sop_into_one_mc(mls_node* node, const mls_fit_record* fit) {
  const std::uint32_t flags = fit->result_flags;
  if (flags & (MLS_FF_DIRECT_FIT | MLS_FF_ON_EXP)) return mls_map_direct_or_on_exp(node, flags);
  if (flags & MLS_FF_FACTOR) {
    if (flags & MLS_FF_COMPL) mls_internal_error(kUnit, __LINE__);
    return mls_factor_out_single_literals(node, mls_get_num_spt_fanins(node), flags);
  }
  if (flags & MLS_FF_XOR_EXP) {
    const int s = mls_get_num_spt_fanins(node);
    return (flags & MLS_FF_TRUE) ? mls_map_normal_xor_exp(node, s, fit->fit_resource)
                                 : mls_map_invert_xor_exp(node, s, fit->fit_resource);
  }
  return node;
}

// --- Mapping a sum-of-products fit ---------------------------------------------------------------------------

mls_node* mls_map_sop(mls_node* node, const mls_fit_record* fit) {
  if (node == nullptr) mls_internal_error(kUnit, __LINE__);
  if (node->op == MLS_OP_XOR) {
    if (node->term_count != 1) mls_internal_error(kUnit, __LINE__);
    node->op = MLS_OP_OR;
  } else if (node->op == MLS_OP_AND) {
    if (!(fit->result_flags & MLS_FF_SINGLE)) mls_internal_error(kUnit, __LINE__);
    mls_push_terms_down(node, MLS_OP_OR, 0, nullptr);
  }
  const std::uint32_t f = fit->result_flags;
  if ((f & MLS_FF_UNCHANGED) && !(f & MLS_FF_GROUP)) return node;
  mls_set_lut_input_flags_recurse(node);
  if (f & MLS_FF_GROUP)
    mls_map_by_simple_grouping(node, fit);
  else if (f & MLS_FF_DIRECT)
    mls_map_sop_into_one_mc(node, fit);
  else
    mls_internal_error(kUnit, __LINE__);
  return node;
}

mls_term* mls_map_sop_node(mls_term* term, mls_fit_record* fit) {
  mls_node* node = term->node;
  if (fit->fit_terms == nullptr) mls_internal_error(kUnit, __LINE__);
  for (mls_term* t = fit->fit_terms; !(t->term_flags & MLS_TF_END); ++t) {
    mls_node* s = t->node;
    if (s == nullptr || (s->flags & (MLS_NF_HARD | MLS_NF_CARRY_REDUCED))) continue;
    s->flags |= MLS_NF_SOFT | MLS_NF_MARK1;
    s->flags &= ~MLS_NF_REPORTED;
    if (!(s->flags & MLS_NF_MARK2)) mls_map_node(s);
  }
  mls_unmark_descendants(node, MLS_NF_VISIT | MLS_NF_MARK, MLS_NF_HARD);
  for (mls_term* t = fit->fit_terms; !(t->term_flags & MLS_TF_END); ++t)
    if (t->node != nullptr) t->node->flags |= MLS_NF_MARK;
  if (fit->result_flags & MLS_FF_TO_EXP) mls_internal_error(kUnit, __LINE__);  // no strategy turns nodes into expanders yet
  const std::uint32_t kind = fit->result_flags & ~(MLS_FF_TO_EXP | MLS_FF_SINGLE | MLS_FF_SOP);
  if (kind == kTrivialTrue || kind == kTrivialCompl) {
    const bool one_cell_fanin = node->term_count == 1 && is_cell(node->terms[0].node);
    if (mls_get_fit_result(fit->result_flags) == MLS_RESULT_COMPL) {
      if (!one_cell_fanin) mls_internal_error(kUnit, __LINE__);
      mls_invert(&node->terms[0]);
    }
    if (one_cell_fanin) {
      term->term_flags = node->terms[0].term_flags & MLS_TF_INVERT;
      term->node = node->terms[0].node;
    }
  } else if (fit->result_flags & (MLS_FF_FBK1 | MLS_FF_FBK2)) {
    mls_map_sop_with_fbk(node, fit);
  } else if (fit->result_flags & MLS_FF_TWO_EXP) {
    mls_map_2_exps_into_xor(node, fit);
  } else {
    mls_map_sop(node, fit);
  }
  if (fit->result_flags & MLS_FF_OWN_MC) {
    node->flags |= MLS_NF_SOFT;
    node->flags &= ~MLS_NF_REPORTED;
  }
  node->aux_rank = node->rank;
  return term;
}

// --- Mapping roots -----------------------------------------------------------------------------------------

mls_node* mls_get_map_node(mls_node* m, mls_term* term, int k) {
  mls_node* r = m->new_term.node;
  if (r == nullptr) mls_internal_error(kUnit, __LINE__);
  if (r->fanout >= 1) {
    term->term_flags ^= m->new_term.term_flags & MLS_TF_INVERT;
    return r;
  }
  if (k < 2) {
    term->term_flags ^= m->new_term.term_flags & MLS_TF_INVERT;
    m->flags &= ~MLS_NF_ODC;
    return r;
  }
  if (r->flags & (MLS_NF_EXPANDER | MLS_NF_SOFT | MLS_NF_HARD)) return m;
  term->term_flags ^= m->new_term.term_flags & MLS_TF_INVERT;
  mls_node* c = mls_copy_node(r);
  c->flags = r->flags & MLS_NF_SOFT;
  return c;
}

void mls_map_by_fit_record(mls_term* term, mls_fit_record* fit) {
  mls_node* n = term->node;
  if (mls_is_inverted(*term)) mls_internal_error(kUnit, __LINE__);
  const std::uint32_t f = fit->result_flags;
  if (f & MLS_FF_SOP) {
    mls_map_sop_node(term, fit);
    return;
  }
  if (f & MLS_FF_XOR) {
    mls_map_xor_node(n, fit);
    return;
  }
  if (!(f & MLS_FF_BY_FANIN) || n->term_count != 1) mls_internal_error(kUnit, __LINE__);
  if (n->op == MLS_OP_XOR) n->op = MLS_OP_OR;
  mls_term* t0 = &n->terms[0];
  mls_node* m = t0->node;
  if (m == nullptr) mls_internal_error(kUnit, __LINE__);
  const bool had_mark = (m->flags & MLS_NF_MARK1) != 0;
  m->flags |= MLS_NF_MARK1;
  // A buffer's own term as the network gives it: mapping the buffer by a
  // fit that delivers its complement inverts that term in place (the buffer
  // is then marked delivered complemented), and a reader going past the
  // buffer to its source takes the buffer's value, not its mapped term's.
  const mls_term buffer_term = mls_is_buffer_node(m) ? m->terms[0] : mls_term{0, nullptr};
  mls_map_node(m);
  if (!had_mark) m->flags &= ~MLS_NF_MARK1;
  n->flags |= MLS_NF_CARRY;
  if (mls_is_buffer_node(n)) return;
  if (!mls_is_user_expander(m)) {
    mls_node* r = m;
    mls_node* b = nullptr;  // the buffer between the node and its source
    mls_node* own_copy = nullptr;
    bool take_replacement = false;
    // The term reads the buffer's replacement, in the polarity that stands
    // for the buffer's value (the buffer's own term counted in it).
    bool through_buffer = false;
    const int k = m->fanout;
    // The inversion between the term's node and m: the node's own term, or
    // through a buffer the buffer's term from before the buffer was mapped.
    std::uint32_t inner_invert = t0->term_flags & MLS_TF_INVERT;
    if (mls_is_buffer_node(m)) {
      term->term_flags = t0->term_flags & MLS_TF_INVERT;
      t0 = &m->terms[0];
      b = m;
      m = t0->node;
      inner_invert = (m == buffer_term.node ? buffer_term : *t0).term_flags & MLS_TF_INVERT;
      if (k <= 1 || (b->flags & MLS_NF_HARD)) {
        r = m;
      } else if ((b->flags & MLS_NF_ODC) && !(b->flags & MLS_NF_CARRY)) {
        // The buffer, mapped onto another node, stands for it: the term takes
        // the replacement's inversion, which holds the buffer's own term, and
        // the complement the buffer's fit delivers.
        r = mls_get_map_node(b, term, k);
        if (r != b) {
          through_buffer = true;
          if (b->flags & MLS_NF_TMP3) mls_invert(term);
        }
      } else if (!(b->flags & (MLS_NF_SOFT | MLS_NF_HARD))) {
        // A buffer that is no macrocell (a GLOBAL fed by logic) read by
        // several: this reader gets its own copy of the buffer's source,
        // which a sum can take, where a copy of the buffer could only stand
        // between a sum and its product term.
        if (m == nullptr) {
          r = mls_copy_node(b);
        } else if (is_cell(m)) {
          r = m;
        } else if (m->flags & MLS_NF_ODC) {
          // A source mapped onto another node: this reader takes that
          // node, as one reached through its own fanin does, below.
          r = m;
          take_replacement = true;
        } else {
          r = own_copy = mls_copy_node(m);
        }
      } else {
        // The soft buffer is a macrocell this node reads: a root of its own,
        // as a soft node its fits read is.
        r = b;
        b->flags |= MLS_NF_MARK1;
      }
    }
    bool polarity_done = false;
    if (m != nullptr && (!through_buffer || r == m) &&
        (take_replacement || ((m->flags & MLS_NF_CARRY) && (m->flags & MLS_NF_ODC)))) {
      // m, mapped through its own fanin (or, behind a shared buffer, onto
      // another node), stands for its replacement in the polarity m's fit
      // delivers: the term takes the inversions on the way to m (through a
      // buffer as well), both fits' polarities and the replacement's own.
      const bool way = through_buffer ? mls_is_inverted(*term)
                                      : ((term->term_flags ^ inner_invert) & MLS_TF_INVERT) != 0;
      mls_term via{0, nullptr};
      r = mls_get_map_node(m, &via, k);
      if (r != m) {
        const bool inv = way != ((f & MLS_FF_COMPL) != 0) != delivers_complement(m) != mls_is_inverted(via);
        term->term_flags = (term->term_flags & ~MLS_TF_INVERT) | (inv ? MLS_TF_INVERT : 0u);
        polarity_done = true;
      }
    }
    if (polarity_done) {
    } else if (through_buffer) {
      // The buffer's term is in the term already (an XOR input read through
      // a buffer of a complemented product, mapped onto the product, counted
      // the inversion twice and read the product itself).
      if (f & MLS_FF_COMPL) mls_invert(term);
    } else if (r == m || (own_copy != nullptr && r == own_copy)) {
      term->term_flags ^= inner_invert;
      if (f & MLS_FF_COMPL) mls_invert(term);
    } else if (r == b && (f & MLS_FF_COMPL)) {
      // The buffer stays the macrocell this node reads, and its readers
      // take its own value: the term, which reads the node's value through
      // it, takes the complement the fit delivers, as a term reading the
      // buffer's source does above.  (An XOR input fitted by its fanin
      // through a soft buffer once kept the node's value where its XOR
      // counted the complement.)
      mls_invert(term);
    }
    term->node = r;
    if (r == n) {
      // The single fanins lead back to the node itself (a loop cut whose
      // loop holds only buffers and one-input gates, such as GLOBALs fed
      // by logic): its macrocell reads its own output, in the polarity
      // the loop gives it, instead of a buffer no cell implements.
      const std::uint32_t polarity = term->term_flags & MLS_TF_INVERT;
      mls_replace_term_node(&n->terms[0], n);
      n->terms[0].term_flags = polarity;
      term->term_flags &= ~MLS_TF_INVERT;
    }
  } else if (f & MLS_FF_COMPL) {
    mls_invert(t0);
  }
}

mls_node* mls_map_node(mls_node* node) {
  if (node->db_type != DBRT_EXP && !(node->flags & MLS_NF_MARK1)) return node;
  if (node->flags & MLS_NF_MARK2) return node;
  mls_fit_record* F = node->fit_record;
  if (!(node->flags & MLS_NF_DONE) || F == nullptr) mls_internal_error(kUnit, __LINE__);
  mls_charge(10);
  node->new_term = {0, node};
  node->flags |= MLS_NF_MARK2;
  if (F->result_flags == (MLS_FF_DIRECT | MLS_FF_WIRE | MLS_FF_TRUE)) return node;
  mls_node* m = node;
  const std::uint32_t f = F->result_flags;
  if (f & MLS_FF_SOP) {
    if (F->map_node != nullptr) {
      m = F->map_node;
    } else {
      if (!(f & (MLS_FF_SINGLE | MLS_FF_TWO_EXP))) mls_internal_error(kUnit, __LINE__);
      if (!(node->flags & MLS_NF_HARD) && node->fanout > 1 && !is_wire(f)) m = mls_copy_node(node);
      if (m->op == MLS_OP_XOR) {
        if (m->term_count == 1) {
          // An XOR of one input (one whose constant half was dropped) is a
          // sum of that input, and its sum fit maps as a sum's: the single
          // fanin, or the fanin's sum rebuilt as two expressions on the
          // XOR inputs.
          m->op = MLS_OP_OR;
        } else if (!(f & MLS_FF_TWO_EXP)) {
          mls_internal_error(kUnit, __LINE__);
        }
      }
    }
  } else if (f & MLS_FF_XOR) {
    if (F->map_node != nullptr) mls_internal_error(kUnit, __LINE__);
    if (node->fanout >= 2 && !(node->flags & MLS_NF_HARD)) {
      m = mls_copy_node(node);
      m->buffer_node = node->buffer_node;
    }
  } else if (!(f & MLS_FF_BY_FANIN)) {
    mls_internal_error(kUnit, __LINE__);
  }
  F->map_node = nullptr;
  F->map_node_borrowed = false;
  mls_term T{0, m};
  if ((f & (MLS_FF_FBK1 | MLS_FF_FBK2)) && !(f & MLS_FF_SOP)) {
    mls_map_xor_node_with_fbk(m, F);
  } else {
    mls_map_by_fit_record(&T, F);
    m = T.node;
  }
  if (m != node && !mls_is_hard_buffer_node(node)) {
    std::uint32_t polarity = 0;
    if (replacements_lead_back(node, T, &polarity)) {
      // The node is replaced by a node replaced, in the end, by the node
      // itself (a loop of nodes each implemented by the next): the
      // replacements would go round for ever.  The node's macrocell reads
      // its own output instead, in the polarity the loop gives it.
      mls_term self{polarity, node};
      mls_decrease_nodes_fanout_on_list(node->terms);
      mls_realloc_node(node, &self, 1);
      node->op = MLS_OP_OR;
    } else {
      node->new_term = T;
      node->flags |= MLS_NF_ODC;
    }
  }
  if (F->result_flags & (MLS_FF_TRUE | MLS_FF_COMPL)) {
    if (mls_get_fit_result(F->result_flags) == MLS_RESULT_COMPL) node->flags |= MLS_NF_TMP3;
  }
  return node;
}
