// Sum-of-products fitting of a node: choose which signals enter the
// macrocell (the spt nodes), flatten the node's cone over them into a sum
// of products, and fit the sum or its complement into one macrocell, a
// macrocell of its own (a module) or a group of macrocells.  The search is
// bounded: every fit returned is cheaper than the bound on entry, and the
// bound tightens with every better fit.

#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mls_sop";

// The complement form of a candidate hangs on it while it is fitted; the
// two expander-cover forms use carry_in and carry_out.
mls_node*& complement_form(mls_node* n) { return n->child; }

void take_term_array() {
  if (mls_term_array_busy) mls_internal_error(kUnit, __LINE__);
  mls_term_array_busy = 1;
}
void release_term_array() { mls_term_array_busy = 0; }

mls_term* copy_list(const std::vector<mls_term>& list) {
  mls_term* a = mls_create_term_array(list.empty() ? 1 : static_cast<int>(list.size()));
  for (std::size_t i = 0; i < list.size(); ++i) a[i] = list[i];
  if (list.empty()) a[0].term_flags |= MLS_TF_END;
  a[list.size()].term_flags |= MLS_TF_END;
  return a;
}

void add_spt(std::vector<mls_term>& list, mls_node* n) {
  if (n->flags & MLS_NF_MARK) return;
  n->flags |= MLS_NF_MARK;
  list.push_back({0, n});
}

// An input that every choice treats as a macrocell input.
bool always_input(const mls_node* n) {
  return (n->flags & (MLS_NF_ABSORB | MLS_NF_EXPANDER)) != 0 || mls_is_dff_or_latch_or_tri(n);
}

// A user expander is no input of the macrocell: the inputs its fit reads are.
void add_expander_inputs(std::vector<mls_term>& list, mls_node* exp) {
  for (const mls_term* t = mls_expander_fit_inputs(exp); !(t->term_flags & MLS_TF_END); ++t)
    if (t->node != nullptr) add_spt(list, t->node);
}

void add_spt_or_expander_inputs(std::vector<mls_term>& list, mls_node* n) {
  if (mls_is_user_expander(n))
    add_expander_inputs(list, n);
  else
    add_spt(list, n);
}

// Walks the cone below the node: nodes with a flag of the mask are taken
// as spt nodes and not entered; other nodes are entered once.
void mark_spt_node_recurse(mls_node* node, std::uint32_t mask, std::vector<mls_term>& list) {
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    const int k = n->op == MLS_OP_NONE ? mls_terms_followed(n) : n->term_count;
    for (int i = 0; i < k; ++i) {
      mls_charge(1);
      mls_node* t = n->terms[i].node;
      if (t == nullptr) continue;
      if ((t->flags & mask) || always_input(t)) {
        if (t->flags & mask)
          add_spt(list, t);
        else
          add_spt_or_expander_inputs(list, t);
      } else if (!(t->flags & MLS_NF_VISIT)) {
        t->flags |= MLS_NF_VISIT;
        stack.push_back(t);
      }
    }
  }
}

// A flattened sum whose terms read replacements that are constants: the
// constants that do not decide it are dropped, and one that decides it (or
// no live term left) makes it a node of that one constant term, the form
// every caller takes for a constant.  A constant left beside live terms
// was taken for the whole node: a product VCC * x read as VCC.
mls_node* settle_constant_terms(mls_node* n) {
  bool constant = false;
  for (int i = 0; i < n->term_count && !constant; ++i) constant = n->terms[i].node == nullptr;
  if (!constant || !mls_node_reduced_to_vcc_or_gnd(n)) return n;
  mls_node* c = mls_create_node(&n->new_term, 1, n);
  mls_dlt_node(&n);
  return c;
}

// The node to fit over the chosen spt list: the node flattened over it.
mls_node* flatten_over(mls_node* node, mls_term** spt) {
  mls_set_lut_input_flags_recurse(node);
  mls_node* cand = mls_flatten_node_into_sop(node, 0);
  if (cand == nullptr || cand->terms[0].node == nullptr) mls_free(spt);
  return cand;
}

}  // namespace

// --- Flattening over the chosen inputs -----------------------------------------------------------------

void mls_set_lut_input_flags_recurse(mls_node* node) {
  const std::uint32_t stamp = mls_cone_walk_stamp();
  std::vector<mls_node*> stack{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int i = 0; i < n->term_count; ++i) {
      mls_charge(1);
      mls_term* t = &n->terms[i];
      if (t->node == nullptr) continue;
      if (t->node->flags & (MLS_NF_MARK | MLS_NF_EXPANDER)) {
        t->term_flags |= MLS_TF_LUT_INPUT;
      } else {
        t->term_flags &= ~MLS_TF_LUT_INPUT;
        if (t->node->cone_walk_stamp == stamp) continue;
        t->node->cone_walk_stamp = stamp;
        stack.push_back(t->node);
      }
    }
  }
}

void mls_delete_redun_nodes(mls_node* node, std::uint32_t mask) {
  bool changed = false;
  for (int i = 0; i < node->term_count; ++i) {
    mls_term* t = &node->terms[i];
    for (;;) {
      mls_charge(1);
      mls_node* s = t->node;
      if (s == nullptr || (s->flags & mask) || mls_is_buffer_node(s) || s->term_count != 1) break;
      const mls_term inner = s->terms[0];
      t->node = inner.node;
      t->term_flags ^= inner.term_flags & MLS_TF_INVERT;
      if (inner.node != nullptr) ++inner.node->fanout;
      if (--s->fanout == 0) mls_del_node(&s);
      changed = true;
    }
  }
  if (changed) mls_sort_terms(node);
}

mls_node* mls_flatten_node_into_sop(mls_node* node, int mode) {
  take_term_array();
  mls_node* n = mls_flatten_node(node, mode);
  if (n != nullptr && n->terms[0].node != nullptr && mls_option(node, GE_AT_MINIMIZATION) == MLS_OPTION_ON) {
    // A term naming a node reduced while it was fitted reads the
    // replacement first: the minimiser takes the reduced mark for its own
    // (a fanin that is a constant) and clears it on every other fanin,
    // which left such a node a root with no fit.
    bool replaced = false;
    for (int i = 0; i < n->term_count; ++i) {
      mls_term* t = &n->terms[i];
      for (int steps = mls_number_of_nodes_created; steps > 0 && t->node != nullptr &&
                                                    (t->node->flags & MLS_NF_CARRY_REDUCED) &&
                                                    t->node->new_term.node != t->node;
           --steps) {
        mls_update_term_with_new_term(t);
        replaced = true;
      }
    }
    if (replaced) n = settle_constant_terms(n);
    // The fanin nodes stay fixed variables; a smaller cover replaces the
    // flattened sum, which is deleted with the products only it used.
    // Flattened into one product term, the node is that product over the
    // chosen inputs themselves: marked as inputs, they are not opened.  (An
    // input that is a sum, a gate not yet a macrocell of its own, was read
    // as a factor of a product of sums, and the minimiser gave back a
    // product of new sums over its inputs, which the fit took for one
    // product term; no macrocell builds it, and mapping failed.)
    if (n->op == MLS_OP_AND) mls_set_lut_input_flags_recurse(n);
    if (mls_node* m = n->terms[0].node != nullptr ? mls_minexp(n, 1) : nullptr) {
      mls_dlt_node(&n);
      n = m;
    }
  }
  if (n != nullptr && n->terms[0].node != nullptr) {
    if (n->op == MLS_OP_OR) {
      mls_delete_redun_nodes(n, MLS_NF_MARK);
    } else {
      mls_term t{0, n};
      mls_node* w = mls_create_node(&t, 1, node);
      w->op = MLS_OP_OR;
      w->db_type = 0;
      n->fanout = 1;
      n = w;
    }
  }
  release_term_array();
  return n;
}

mls_node* mls_invert_sop(mls_node* node) {
  mls_node* c = mls_flatten_node_into_sop(node, 1);
  if (c != nullptr) {
    c->support_count = node->support_count;
    c->module_fanout = node->module_fanout;
    c->work3 = node->work3;
    c->work_count1 = node->work_count1;
  }
  return c;
}

// --- The four choices of spt nodes ----------------------------------------------------------------

mls_node* mls_select_fanins_as_spt(mls_node* node, mls_term** spt) {
  take_term_array();
  mls_unmark_descendants(node, MLS_NF_VISIT | MLS_NF_MARK, MLS_NF_HARD);
  node->flags |= MLS_NF_VISIT;
  std::vector<mls_term> list;
  for (int i = 0; i < node->term_count; ++i) {
    mls_term* t = &node->terms[i];
    if (t->node != nullptr) add_spt_or_expander_inputs(list, t->node);
    t->term_flags |= MLS_TF_LUT_INPUT;
  }
  release_term_array();
  *spt = copy_list(list);
  if (node->op == MLS_OP_AND) {
    mls_term t{0, node};
    mls_node* w = mls_create_node(&t, 1, node);
    w->op = MLS_OP_OR;
    w->db_type = 0;
    return w;
  }
  if (node->op == MLS_OP_XOR) return flatten_over(node, spt);
  if (node->op == MLS_OP_OR) return node;
  mls_internal_error(kUnit, __LINE__);
}

mls_node* mls_select_nodes_with_flags_as_spt(mls_node* node, std::uint32_t mask, mls_term** spt) {
  take_term_array();
  mls_unmark_descendants(node, MLS_NF_VISIT | MLS_NF_MARK, mask);
  node->flags |= MLS_NF_VISIT;
  std::vector<mls_term> list;
  mark_spt_node_recurse(node, mask, list);
  release_term_array();
  if ((mask & MLS_NF_SOFT) && (mask & MLS_NF_HARD)) {
    bool soft = false;
    for (const mls_term& t : list) soft |= (t.node->flags & MLS_NF_SOFT) != 0;
    if (!soft) {
      *spt = nullptr;
      return nullptr;
    }
  }
  *spt = copy_list(list);
  return flatten_over(node, spt);
}

mls_node* mls_select_fanins_spt_as_spt(mls_node* node, mls_term** spt) {
  take_term_array();
  mls_unmark_descendants(node, MLS_NF_VISIT | MLS_NF_MARK | MLS_NF_SPT, MLS_NF_HARD);
  node->flags |= MLS_NF_VISIT;
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* t = node->terms[i].node;
    if (t == nullptr) continue;
    if ((t->flags & MLS_NF_HARD) || t->fit_record == nullptr) {
      t->flags |= MLS_NF_SPT;
      continue;
    }
    // The inputs the fanin's own fit reads.
    std::vector<const mls_fit_record*> records{t->fit_record};
    while (!records.empty()) {
      const mls_fit_record* r = records.back();
      records.pop_back();
      mls_charge(1);
      const std::uint32_t f = r->result_flags;
      if (r->fit_terms != nullptr) {
        for (const mls_term* p = r->fit_terms; !(p->term_flags & MLS_TF_END); ++p)
          if (p->node != nullptr) p->node->flags |= MLS_NF_SPT;
      } else if ((f & (MLS_FF_FBK1 | MLS_FF_FBK2)) && !(f & MLS_FF_SOP)) {
        t->flags |= MLS_NF_SPT;
      } else if (f & MLS_FF_XOR) {
        if (r->first_fit != nullptr) records.push_back(r->first_fit);
        if (r->second_fit != nullptr) records.push_back(r->second_fit);
      } else if ((f & MLS_FF_BY_FANIN) && r->first_fit != nullptr) {
        records.push_back(r->first_fit);
      } else {
        mls_internal_error(kUnit, __LINE__);
      }
    }
  }
  std::vector<mls_term> list;
  mark_spt_node_recurse(node, MLS_NF_SPT, list);
  for (const mls_term& t : list) t.node->flags &= ~MLS_NF_SPT;
  release_term_array();
  mls_unmark_descendants(node, MLS_NF_SPT, MLS_NF_HARD);
  *spt = copy_list(list);
  return flatten_over(node, spt);
}

// --- Preparing and fitting one sum ------------------------------------------------------------------------

void mls_pre_fit_sop(mls_node* node, const mls_mcell_resource* resource) {
  mls_set_lut_input_flags_recurse(node);
  // Each node below is counted once: the walk stamps the nodes it meets
  // (a hash set of them cost more than the rest of the fit's preparation).
  const std::uint32_t stamp = mls_cone_walk_stamp();
  std::vector<mls_node*> stack{node};
  int spt = 0, spt_new = 0, exp = 0, exp_new = 0;
  auto in_list = [](const mls_term* list, int count, const mls_node* n) {
    for (int i = 0; i < count; ++i)
      if (list[i].node == n) return true;
    return false;
  };
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int i = 0; i < n->term_count; ++i) {
      mls_charge(1);
      mls_node* t = n->terms[i].node;
      if (t == nullptr || t->cone_walk_stamp == stamp) continue;
      t->cone_walk_stamp = stamp;
      if (t->flags & MLS_NF_MARK) {
        ++spt;
        if (resource == nullptr || !in_list(resource->inputs, resource->input_count, t)) ++spt_new;
        continue;
      }
      if (t->flags & MLS_NF_EXPANDER) {
        ++exp;
        if (resource == nullptr || !in_list(resource->expanders, resource->expander_count, t)) ++exp_new;
      }
      stack.push_back(t);
    }
  }
  node->support_count = spt_new;
  node->work3 = spt;
  node->module_fanout = exp_new;
  node->work_count1 = exp;
  mls_node* c = mls_invert_sop(node);
  if (c != nullptr && c->terms[0].node == nullptr) mls_del_node(&c);
  if (c != nullptr) {
    mls_set_lut_input_flags_recurse(c);
    c->buffer_node = node->buffer_node;
  }
  complement_form(node) = c;
  node->carry_in = node->carry_out = nullptr;
}

void mls_post_fit_1_expression(mls_node* node, mls_fit_record* fit) {
  mls_node* form = nullptr;
  if (fit != nullptr && !(fit->result_flags & MLS_FF_TWO_EXP)) {
    const bool cover = (fit->result_flags & MLS_FF_EXP_COVER) != 0;
    mls_node** link = nullptr;
    if (fit->result_flags & MLS_FF_COMPLEMENT)
      link = cover ? &node->carry_out : &complement_form(node);
    if (link == nullptr && cover) link = &node->carry_in;
    if (link != nullptr) {
      form = *link;
      *link = nullptr;
    } else {
      form = node;
    }
    if (form == nullptr) mls_internal_error(kUnit, __LINE__);
    if (form == mls_epld_node1 || form == mls_epld_node2) {
      // A work node of the mapper serves the next fit: the record keeps a copy.
      mls_node* copy = mls_create_node(form->terms, form->term_count, form);
      copy->db_type = 0;
      copy->buffer_node = form->buffer_node;
      fit->map_node = copy;
      fit->map_node_borrowed = false;
    } else {
      fit->map_node = form;
      fit->map_node_borrowed = form == node;
    }
  }
  for (mls_node** link : {&complement_form(node), &node->carry_in, &node->carry_out}) {
    if (*link == nullptr) continue;
    if (*link == form) mls_internal_error(kUnit, __LINE__);
    mls_del_node(link);
  }
  node->flags &= ~MLS_NF_FIT_MARK;
}

namespace {

// A node whose soft-buffer insertion is off must fit into one macrocell:
// it is neither fitted as a module of its own nor grouped.
bool one_mc_only(const mls_node* node) {
  return mls_option(node, GE_AT_SOFT_BUFFER_INSERTION) == MLS_OPTION_OFF;
}

// The module limits of the node and whether it is being fitted under them.
int has_been_fit_as_module(const mls_node* node, int force, const mls_fit_resource* r,
                           const mls_mcell_resource* resource, int* module_force,
                           const mls_fit_resource** module_r) {
  *module_r = mls_get_fit_resource_as_module(node);
  const bool as_module = r == *module_r && resource == nullptr;
  *module_force = as_module && force != MLS_RESULT_ANY ? mls_invert_force_result(force) : MLS_RESULT_ANY;
  return as_module && force == MLS_RESULT_ANY ? 1 : 0;
}

}  // namespace

mls_fit_record* mls_fit_sop(mls_node* node, int force, const mls_fit_resource* r, int limit,
                            mls_mcell_resource* resource, std::int32_t* bound) {
  if (node->op != MLS_OP_OR || node->work3 < 1 || *bound < 1) mls_internal_error(kUnit, __LINE__);
  mls_node* complement = complement_form(node);
  const int cforce = mls_invert_force_result(force);
  const mls_fit_resource* cr = mls_get_inv_fit_resource(r);
  int spent = resource != nullptr ? resource->extra_expanders + resource->expander_count : 0;
  spent += node->module_fanout;
  mls_fit_cost* best = nullptr;
  std::uint32_t flags = MLS_FF_NO_FIT;
  bool module = false;
  const mls_fit_resource* module_r = nullptr;
  if (limit >= node->support_count && spent <= mls_max_exp_in_mc) {
    flags = mls_fit_sop_pass_1(node, complement, force, cforce, r, cr, spent, &best);
    if (best != nullptr && best->metric >= *bound) {
      mls_free(&best);
      flags = MLS_FF_NO_FIT;
    }
  }
  int module_force = MLS_RESULT_ANY;
  if (!one_mc_only(node) && limit > 0 && (best == nullptr || mls_try_more_fit(best->metric, 2, 0)) &&
      !has_been_fit_as_module(node, force, r, resource, &module_force, &module_r) &&
      node->work3 <= mls_max_inp_to_mc && node->work_count1 <= mls_max_exp_in_mc) {
    mls_fit_cost* cost = nullptr;
    const std::uint32_t mflags =
        mls_fit_sop_pass_1(node, complement, module_force, mls_invert_force_result(module_force), module_r,
                           mls_get_inv_fit_resource(module_r), node->module_fanout, &cost);
    if (cost != nullptr) {
      cost->metric += mls_epld_base_metric;
      cost->mcells += 1;
      if (cost->metric < *bound && (best == nullptr || cost->metric <= best->metric)) {
        std::uint32_t kept = flags;
        if (mls_keep_best_fit(&cost, mflags, &best, &kept)) {
          const bool no_share = (mflags & static_cast<std::uint32_t>(force)) == 0;
          const bool compl_fit = (mflags & MLS_FF_COMPLEMENT) != 0;
          flags = mflags | MLS_FF_OWN_MC | (no_share != compl_fit ? MLS_FF_OUT_INVERT : 0);
          module = true;
        }
      }
      if (cost != nullptr) mls_free(&cost);
    }
  }
  mls_fit_record* record = nullptr;
  if (best != nullptr && best->metric < *bound) {
    record = mls_init_fit_record(best, flags);
    best = nullptr;
    record->use_resource = mls_comp_use_resource_for_top_mcell(node, record->cost, flags);
  } else if (best != nullptr) {
    mls_free(&best);
  }
  std::int32_t b = record != nullptr ? record->cost->metric : *bound;
  mls_fit_sop_by_make_xor(node, complement, force, r, &record, &b, limit, resource);
  mls_fit_sop_pass_2(node, complement, force, cforce, r, cr, &record, &b, limit, resource);
  if (node->carry_in != nullptr || node->carry_out != nullptr)
    mls_fit_sop_pass_2(node->carry_in, node->carry_out, force, cforce, r, cr, &record, &b, limit, resource);
  if (record == nullptr) return nullptr;
  record->result_flags |= MLS_FF_SOP;
  *bound = record->cost->metric;
  const bool compl_fit = (record->result_flags & MLS_FF_COMPLEMENT) != 0;
  const bool module_fit = module && (record->result_flags & MLS_FF_OWN_MC);
  if (compl_fit)
    record->fit_resource = module_fit ? mls_get_inv_fit_resource(module_r) : cr;
  else
    record->fit_resource = module_fit ? module_r : r;
  if (module_fit) {
    record->cost->metric -= mls_epld_base_metric;
    record->cost->mcells -= 1;
  }
  return record;
}

void mls_fit_sop_by_make_xor(mls_node* node, mls_node* complement, int force, const mls_fit_resource* r,
                             mls_fit_record** best, std::int32_t* bound, int limit,
                             mls_mcell_resource* resource) {
  bool product = false;
  for (int i = 0; i < node->term_count && !product; ++i)
    product = !(node->terms[i].term_flags & MLS_TF_LUT_INPUT);
  if (!mls_do_xor_synthesis(node) || !product || !mls_may_fit_into_xor(force, r)) return;
  auto compete = [&](mls_node* f, mls_node* g) {
    mls_fit_record* fit = mls_fit_by_make_xor(f, g, force, r, bound, limit, resource);
    if (fit != nullptr && mls_keep_best_fit_record(&fit, best)) *bound = (*best)->cost->metric;
  };
  if (complement != nullptr && mls_try_more_fit(*bound, 1, 0)) compete(node, complement);
  mls_node* cover = node->carry_in;
  mls_node* complement_cover = node->carry_out;
  if (cover != nullptr && complement_cover != nullptr &&
      mls_try_more_fit(*bound, 1,
                       mls_cover_expander_count(cover) + mls_cover_expander_count(complement_cover)))
    compete(cover, complement_cover);
}

void mls_fit_sop_pass_2(mls_node* node, mls_node* complement, int force, int cforce, const mls_fit_resource* r,
                        const mls_fit_resource* cr, mls_fit_record** best, std::int32_t* bound, int limit,
                        mls_mcell_resource* resource) {
  if (*bound < 1) mls_internal_error(kUnit, __LINE__);
  struct Form {
    mls_node* node;
    int force;
    const mls_fit_resource* r;
    bool complement;
  };
  const Form forms[] = {Form{node, force, r, false}, Form{complement, cforce, cr, true}};
  for (const Form& f : forms) {
    if (f.node == nullptr || !mls_try_more_fit(*bound, 1, mls_cover_expander_count(f.node))) continue;
    if (!mls_may_fit_into_xor(f.force, f.r) || !mls_all_fanins_are_pterms(f.node) ||
        f.node->term_count >= MLS_COVER_TERM_LIMIT)
      continue;
    std::int32_t b = *bound;
    mls_fit_record* fit = mls_fit_by_cosets(f.node, f.force, f.r, &b, limit, resource);
    if (fit == nullptr) continue;
    if (f.complement) fit->result_flags |= MLS_FF_COMPLEMENT;
    if (mls_keep_best_fit_record(&fit, best)) *bound = (*best)->cost->metric;
  }
  for (const Form& f : forms) {
    if (f.node == nullptr || one_mc_only(f.node) || f.node->term_count < 2) continue;
    if (!mls_try_more_fit(*bound, 2, mls_cover_expander_count(f.node))) continue;
    mls_fit_cost* cost = nullptr;
    mls_use_resource* use = nullptr;
    std::int32_t b = *bound;
    const std::uint32_t flags = mls_fit_by_simple_grouping(f.node, f.force, f.r, &b, limit, resource, &cost, &use);
    if (flags == MLS_FF_NO_FIT) continue;
    const std::uint32_t fl = flags | (f.complement ? MLS_FF_COMPLEMENT : 0);
    if (!mls_upd_fit_rcd_with_group(best, &cost, fl, mls_number_groups, use)) {
      if (f.complement) mls_internal_error(kUnit, __LINE__);
      continue;
    }
    *bound = (*best)->cost->metric;
  }
}

int mls_do_sop_fit(mls_node* cand, int force, const mls_fit_resource* r, std::int32_t* bound, int limit,
                   mls_mcell_resource* resource, mls_fit_record** best, std::int32_t spt_metric) {
  std::int32_t budget = *bound - spt_metric;
  if (budget < mls_epld_base_metric) return 0;
  mls_pre_fit_sop(cand, resource);
  mls_fit_record* fit = cand->work3 >= 1 ? mls_fit_sop(cand, force, r, limit, resource, &budget) : nullptr;
  int improved = 0;
  // A fit the macrocell cannot take after all (a strategy's estimate that
  // the limits refuse) is dropped like one not found.
  if (fit != nullptr && (spt_metric + budget > *bound || !mls_fit_meet_resource_limits(limit, fit, resource, r, force,
                                                                                      mls_get_fit_result(fit->result_flags))))
    mls_delete_fit_record(&fit);
  if (fit != nullptr) {
    *bound = spt_metric + budget;
    fit->spt_metric = spt_metric;
    mls_post_fit_1_expression(cand, fit);
    improved = mls_keep_best_fit_record(&fit, best);
  } else {
    mls_post_fit_1_expression(cand, nullptr);
  }
  return improved;
}

void mls_do_more_sop_fit(mls_node* node, mls_node* cand, mls_term** spt, int force, const mls_fit_resource* r,
                         std::int32_t* bound, int limit, mls_mcell_resource* resource, mls_fit_record** best,
                         const mls_fit_record* parent) {
  if (cand->terms[0].node == nullptr) {
    const mls_term constant = cand->terms[0];
    if (cand != node) mls_del_node(&cand);
    node->new_term = constant;
    node->flags |= MLS_NF_CARRY_REDUCED;
    mls_delete_fit_record(best);
    if (*spt != nullptr) mls_free(spt);
    // A work node holds copies of terms that count no use: it only
    // records the constant.
    if (node->flags & MLS_NF_GLOBAL) return;
    mls_del_term_list(&node->terms);
    node->terms = mls_create_term_array(1);
    node->terms[0] = constant;
    node->term_count = 1;
    node->new_term = constant;
    node->flags |= MLS_NF_CARRY_REDUCED;
    mls_delete_fit_record(best);
    if (*spt != nullptr) mls_free(spt);
    return;
  }
  const std::int32_t metric = mls_get_spt_metric(node, parent, *spt);
  cand->buffer_node = node->buffer_node;
  const int improved = mls_do_sop_fit(cand, force, r, bound, limit, resource, best, metric);
  if (improved) {
    mls_fit_record* b = *best;
    if (b->map_node == cand && cand != node) b->map_node_borrowed = false;
    if (b->map_node == cand && cand == node) {
      b->map_node = nullptr;
      b->map_node_borrowed = false;
      b->result_flags |= MLS_FF_SINGLE;
    } else if (b->map_node == cand && cand->term_count == 1 && cand->terms[0].node == node) {
      if (node->op != MLS_OP_AND) mls_internal_error(kUnit, __LINE__);
      b->map_node = nullptr;
      b->result_flags |= MLS_FF_SINGLE;
      mls_del_node(&cand);
    } else if (b->map_node != cand && cand != node) {
      mls_del_node(&cand);
    }
    if (b->fit_terms != nullptr) mls_free(&b->fit_terms);
    b->fit_terms = *spt;
    *spt = nullptr;
  } else {
    if (cand != node) mls_del_node(&cand);
    if (*spt != nullptr) mls_free(spt);
  }
}

mls_fit_record* mls_fit_node_into_sop(mls_node* node, int force, const mls_fit_resource* r, std::int32_t* bound,
                                      int limit, mls_mcell_resource* resource, const mls_fit_record* parent) {
  mls_fit_record* best = nullptr;
  mls_term* spt = nullptr;
  if (node->term_count == 1) {
    best = mls_fit_sop_with_trivial_fanin(node, force, bound, parent);
  } else {
    mls_node* cand = mls_select_fanins_as_spt(node, &spt);
    if (cand != nullptr) mls_do_more_sop_fit(node, cand, &spt, force, r, bound, limit, resource, &best, parent);
    if (spt != nullptr) mls_free(&spt);
  }
  if (node->flags & MLS_NF_CARRY_REDUCED) return best;
  const mls_node* only = node->terms[0].node;
  bool all_hard = true;
  for (int i = 0; i < node->term_count; ++i)
    if (node->terms[i].node != nullptr && !(node->terms[i].node->flags & MLS_NF_HARD)) all_hard = false;
  if ((node->term_count > 1 || (only != nullptr && !(only->flags & (MLS_NF_EXPANDER | MLS_NF_HARD)))) &&
      !all_hard) {
    using Select = mls_node* (*)(mls_node*, mls_term**);
    const Select choices[] = {
        [](mls_node* n, mls_term** s) { return mls_select_nodes_with_flags_as_spt(n, MLS_NF_HARD, s); },
        [](mls_node* n, mls_term** s) {
          return mls_select_nodes_with_flags_as_spt(n, MLS_NF_HARD | MLS_NF_SOFT, s);
        },
        mls_select_fanins_spt_as_spt,
    };
    for (const Select choose : choices) {
      if (node->flags & MLS_NF_CARRY_REDUCED) break;
      mls_node* cand = choose(node, &spt);
      if (cand != nullptr) mls_do_more_sop_fit(node, cand, &spt, force, r, bound, limit, resource, &best, parent);
      if (spt != nullptr) mls_free(&spt);
    }
  }
  return best;
}
