// Bottom-up fitting of product-term nodes: every root is fitted after its
// fanins, as a sum of products, an XOR or a copy of its single fanin;
// registers, latches, tri-states and open-drain buffers are fitted input
// by input into their own macrocell, and registers and latches whose
// controls are constant are reduced.

#include "database/db_types.h"
#include "genlib/ge_devname.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

namespace {

constexpr const char* kUnit = "mlsfit";

bool fitted(const mls_node* n) { return (n->flags & MLS_NF_DONE) != 0; }
bool errors() { return mls_number_of_errors_reported != 0; }

// Steps shared by a root's fit and a trivial-fanin fit once chosen: a fit
// that needs its own macrocell makes the node soft; any other must give a
// polarity the node accepts.
void accept_fit(mls_node* node, mls_fit_record* fit) {
  if (fit->result_flags & MLS_FF_OWN_MC) {
    if (!mls_is_module(node)) {
      node->flags &= ~MLS_NF_REPORTED;
      node->flags |= MLS_NF_SOFT;
    }
  } else if (!mls_fit_result_match_required_result(node, fit->result_flags)) {
    mls_internal_error(kUnit, __LINE__);
  }
}

void store_fit(mls_node* node, mls_fit_record* fit) {
  mls_delete_fit_record(&node->fit_record);
  node->fit_record = fit;
}

// Whether the node got a fit of its own while this one was sought: a loop
// of one-input nodes led back to it, and the nodes of the loop were fitted
// through the fit it got then, whose record they read; that fit stays.
bool fitted_meanwhile(const mls_node* node) {
  return (node->flags & MLS_NF_DONE) && node->fit_record != nullptr;
}

mls_term forced(const mls_node* reg, int position) {
  mls_term t = reg->terms[position];
  if (ge_force_invert(&mls_ddf, static_cast<int>(reg->rdf_flags), position)) mls_invert(&t);
  return t;
}

void report(msg_id id, mls_node* node) { mls_msg_node(id, node); }

// Not fittable: a user error when the node may not get a buffer inserted.
void report_no_fit(mls_node* node) {
  if (mls_option(node, GE_AT_SOFT_BUFFER_INSERTION) != MLS_OPTION_OFF) mls_internal_error(kUnit, __LINE__);
  if (mls_ddf.hdr.MaxLABIn == 0 || node->term_count > mls_ddf.hdr.MaxLABIn) {
    report(MLS_E_TOO_MANY_INPUTS, node);
  } else {
    if (mls_max_input_to_lab_ratio > 200) mls_internal_error(kUnit, __LINE__);
    report(MLS_E_CANNOT_FIT, node);
  }
}

}  // namespace

void mls_bottom_up_fit(mls_node* node) {
  for (int i = 0; i < node->term_count && !errors(); ++i) {
    mls_node* f = node->terms[i].node;
    if (f == nullptr || (f->flags & (MLS_NF_HARD | MLS_NF_ABSORB)) || fitted(f)) continue;
    mls_fit_node(f, mls_max_inp_to_mc, nullptr);
  }
}

void mls_fit_node(mls_node* node, int limit, mls_mcell_resource* resource) {
  if (node->flags & (MLS_NF_DONE | MLS_NF_ABSORB)) return;
  mls_charge(4);
  const std::int64_t outer = mls_xor_split_begin();
  node->flags |= MLS_NF_TMP2;
  if (mls_is_user_expander(node)) {
    mls_fit_expander_kernel(node);
  } else if (mls_is_dff_or_latch_or_tri(node)) {
    mls_fit_dff_or_latch_or_tri(node);
  } else if (node->term_count == 1) {
    mls_fit_with_trivial_fanin(node, limit, resource);
  } else {
    mls_bottom_up_fit(node);
    if (!errors()) mls_fit_root(node, limit, resource);
  }
  node->flags |= MLS_NF_DONE;
  node->flags &= ~MLS_NF_TMP2;
  mls_xor_split_end(outer);
}

namespace {

mls_fit_record* fit_root_attempt(mls_node* node, int limit, mls_mcell_resource* resource);

// One fit of a root, with a split budget of its own.
mls_fit_record* fit_root_once(mls_node* node, int limit, mls_mcell_resource* resource) {
  const std::int64_t outer = mls_xor_split_begin();
  mls_fit_memo_begin(node);
  mls_fit_record* fit = fit_root_attempt(node, limit, resource);
  mls_fit_memo_end();
  mls_xor_split_end(outer);
  return fit;
}

mls_fit_record* fit_root_attempt(mls_node* node, int limit, mls_mcell_resource* resource) {
  std::int32_t bound = mls_estimate_max_metric(node);
  const int required = mls_get_force_result(node);
  const mls_fit_resource* r = mls_get_fit_resource_from_node(node);
  node->new_term = {0, node};
  mls_fit_record* fit = nullptr;
  if (node->term_count == 1)
    fit = mls_fit_node_with_trivial_fanin(node, required, &bound, limit, resource, r, nullptr);
  if (fit != nullptr) return fit;
  if (node->op == MLS_OP_AND || node->op == MLS_OP_OR)
    return mls_fit_node_into_sop(node, required, r, &bound, limit, resource, nullptr);
  if (node->op != MLS_OP_XOR) mls_internal_error(kUnit, __LINE__);
  // The feedback partner is sought in the scratch node, which holds up to
  // its capacity of terms; a wider XOR is fitted as a plain XOR.
  if (node->buffer_node != nullptr && node->buffer_node != node && node->term_count < MLS_EPLD_SCRATCH_TERMS) {
    if (mls_global_node_is_used(mls_fbk_sub_node)) mls_internal_error(kUnit, __LINE__);
    mls_init_global_node(mls_fbk_sub_node);
    for (int i = 0; i < node->term_count; ++i) mls_fbk_sub_node->terms[i] = node->terms[i];
    mls_fbk_sub_node->term_count = node->term_count;
    mls_set_end(&mls_fbk_sub_node->terms[node->term_count]);
    mls_term fbk{};
    const bool with_fbk = node->fanout == 1 && mls_do_xor_fbk(mls_fbk_sub_node->terms, node->buffer_node, &fbk);
    if (with_fbk) fit = mls_fit_xor_with_fbk(node, required, &fbk, r, &bound, limit, resource);
    mls_free_global_node(mls_fbk_sub_node);
    // A feedback fit that fails is not followed by a plain XOR fit.
    if (with_fbk) return fit;
  }
  return mls_fit_xor_node(node, required, r, &bound, limit, resource, 1, nullptr);
}

// A gate too large for one macrocell and its helpers gets a soft buffer:
// its fanins are split into two halves, each a new gate of the same
// operator fitted on its own, and the gate is fitted again over the two.
bool insert_soft_buffers(mls_node* node, int limit, mls_mcell_resource* resource) {
  if (mls_option(node, GE_AT_SOFT_BUFFER_INSERTION) == MLS_OPTION_OFF || node->term_count <= 2 ||
      !mls_is_gate(node))
    return false;
  const int n = node->term_count, half = n / 2;
  mls_term halves[2];
  for (int k = 0; k < 2; ++k) {
    const int from = k == 0 ? 0 : half, count = k == 0 ? half : n - half;
    mls_node* h = mls_create_node(&node->terms[from], count, node);
    h->db_type = 0;
    h->aux_rank = h->rank;
    h->buffer_node = h;
    h->fanout = 1;
    h->spt_fanout = 1;
    mls_init_node_resources(h);
    halves[k] = {0, h};
  }
  mls_decrease_nodes_fanout_on_list(node->terms);
  for (int k = 0; k < 2; ++k) node->terms[k] = halves[k];
  mls_truncate_terms(node, 2);
  for (const mls_term& h : halves) {
    if (mls_number_of_errors_reported != 0) break;
    mls_fit_node(h.node, mls_max_inp_to_mc, nullptr);
  }
  (void)limit;
  (void)resource;
  return mls_number_of_errors_reported == 0;
}

}  // namespace

void mls_fit_root(mls_node* node, int limit, mls_mcell_resource* resource) {
  node->new_term = {0, node};
  if ((node->flags & MLS_NF_CARRY_REDUCED) || mls_node_reduced_to_vcc_or_gnd(node)) return;
  mls_fit_record* fit = fit_root_once(node, limit, resource);
  while (fit == nullptr && !(node->flags & MLS_NF_CARRY_REDUCED) &&
         insert_soft_buffers(node, limit, resource)) {
    // A half may have reduced to a constant while it was fitted (its one
    // input did): the gate drops it, or becomes a constant, before it is
    // fitted again over what is left.
    if (mls_node_reduced_to_vcc_or_gnd(node)) break;
    fit = fit_root_once(node, limit, resource);
  }
  if (node->flags & MLS_NF_CARRY_REDUCED) {
    mls_delete_fit_record(&fit);
    return;
  }
  if (fit == nullptr && node->term_count == 1 && mls_number_of_errors_reported == 0) {
    // Constants dropped, one live term is left (an XOR of a signal and a
    // constant): the node is fitted through that fanin, as any node of one
    // term is, on a copy of its own when the fanin's fit does not suit it.
    mls_fit_with_trivial_fanin(node, limit, resource);
    return;
  }
  if (fit == nullptr) {
    if (mls_number_of_errors_reported == 0) report_no_fit(node);
    return;
  }
  if (fitted_meanwhile(node)) {
    mls_delete_fit_record(&fit);
    return;
  }
  accept_fit(node, fit);
  store_fit(node, fit);
}

namespace {

mls_fit_record* fit_sub_root_now(mls_node* node, int required, const mls_fit_resource* r, int limit,
                                 mls_mcell_resource* resource, std::int32_t* bound,
                                 const mls_fit_record* parent) {
  mls_fit_record* fit = nullptr;
  // Below one macrocell nothing fits; a single fanin is then not tried.
  if (node->term_count == 1 && *bound >= mls_epld_base_metric) {
    fit = mls_fit_node_with_trivial_fanin(node, required, bound, limit, resource, r, parent);
    if (fit != nullptr && (fit->result_flags & MLS_FF_OWN_MC)) mls_delete_fit_record(&fit);
  }
  if (fit != nullptr) return fit;
  if (node->op == MLS_OP_AND || node->op == MLS_OP_OR) return mls_fit_node_into_sop(node, required, r, bound, limit, resource, parent);
  if (node->op == MLS_OP_XOR) return mls_fit_xor_node(node, required, r, bound, limit, resource, 0, parent);
  mls_internal_error(kUnit, __LINE__);
}

}  // namespace

mls_fit_record* mls_fit_sub_root(mls_node* node, int required, const mls_fit_resource* r, int limit,
                                 mls_mcell_resource* resource, std::int32_t* bound,
                                 const mls_fit_record* parent) {
  mls_fit_memo_call call;
  if (mls_fit_memo_recall(node, required, r, limit, resource, bound, parent, &call)) return nullptr;
  mls_fit_record* fit = fit_sub_root_now(node, required, r, limit, resource, bound, parent);
  mls_fit_memo_note(&call, node, fit, *bound);
  return fit;
}

mls_fit_record* mls_get_a_fit_from_trivial_fanin(mls_node* node, int limit, mls_mcell_resource* resource) {
  mls_node* f = node->terms[0].node;
  std::int32_t bound = mls_epld_base_metric;
  if (f != nullptr && !(f->flags & MLS_NF_HARD)) {
    if (f->fit_record == nullptr) mls_internal_error(kUnit, __LINE__);
    bound = f->fit_record->spt_metric + f->fit_record->cost->metric + mls_epld_base_metric;
  }
  return mls_fit_node_with_trivial_fanin(node, mls_get_force_result(node), &bound, limit, resource,
                                         mls_get_fit_resource_from_node(node), nullptr);
}

void mls_fit_with_trivial_fanin(mls_node* node, int limit, mls_mcell_resource* resource) {
  mls_term* t = &node->terms[0];
  mls_node* f = t->node;
  mls_fit_record* fit = nullptr;
  if (f == nullptr) {
    // A constant: the node stands for it.
    node->new_term = *t;
    node->new_term.term_flags &= MLS_TF_INVERT;
    node->flags |= MLS_NF_CARRY_REDUCED;
    return;
  }
  if (!(f->flags & MLS_NF_HARD)) {
    if (!fitted(f) && (f->flags & (MLS_NF_REPORTED | MLS_NF_CASCADE | MLS_NF_REQ_RESULT)))
      mls_fit_node(f, limit, resource);
    if (errors()) return;
    if (fitted(f) && !(f->flags & MLS_NF_CARRY_REDUCED)) {
      fit = mls_get_a_fit_from_trivial_fanin(node, limit, resource);
      if (fit == nullptr) {
        // The fanin was fitted for another user (one that may since have
        // gone, as a register reduced while it was fitted): the node gets a
        // copy of its own, fitted for it.
        mls_node* copy = mls_copy_node(f);
        copy->fanout = 1;
        --f->fanout;
        t->node = copy;
        f = copy;
      }
    }
    if (!fitted(f)) {
      mls_copy_fit_resources(t, node);
      mls_fit_node(f, limit, resource);
    }
  }
  if (errors()) return;
  if (f->flags & MLS_NF_CARRY_REDUCED) {
    mls_update_term_with_new_term(t);
    node->flags |= MLS_NF_CARRY_REDUCED;
    node->new_term = node->terms[0];
    node->new_term.term_flags &= MLS_TF_INVERT;
    if (f->fanout == 0) mls_del_node(&f);
    return;
  }
  if (f->fit_record == nullptr && !(f->flags & MLS_NF_HARD)) {
    // The fanin found no fit: it has been reported.
    return;
  }
  if (fit == nullptr) fit = mls_get_a_fit_from_trivial_fanin(node, limit, resource);
  if (fit == nullptr) mls_internal_error(kUnit, __LINE__);
  if (fitted_meanwhile(node)) {
    mls_delete_fit_record(&fit);
    return;
  }
  accept_fit(node, fit);
  store_fit(node, fit);
}

mls_fit_record* mls_fit_node_with_trivial_fanin(mls_node* node, int required, std::int32_t* bound, int limit,
                                                mls_mcell_resource* resource, const mls_fit_resource* r,
                                                const mls_fit_record* parent) {
  if (node->term_count != 1 || *bound < mls_epld_base_metric) mls_internal_error(kUnit, __LINE__);
  const mls_term* t = &node->terms[0];
  mls_node* f = t->node;
  if (f == nullptr) return nullptr;
  std::int32_t needed = mls_epld_base_metric;
  mls_fit_record_ptr fit;
  if (f->flags & MLS_NF_HARD) {
    std::uint32_t flags = MLS_FF_SINGLE | MLS_FF_SOP | MLS_FF_WIRE;
    flags |= (required & MLS_RESULT_TRUE) ? (MLS_FF_DIRECT | MLS_FF_TRUE) : MLS_FF_COMPL;
    fit.reset(mls_init_fit_record(mls_init_cost(1, 0, 1, 0), flags));
    fit->fit_terms = mls_create_term_array(1);
    fit->fit_terms[0] = *t;
    fit->fit_terms[0].term_flags &= MLS_TF_INVERT;
    mls_set_end(&fit->fit_terms[1]);
    mls_get_use_resource_for_trivial_fanin(node, fit.get());
  } else {
    mls_fit_record* F = f->fit_record;
    if (F == nullptr) mls_internal_error(kUnit, __LINE__);
    needed = F->spt_metric + F->cost->metric;
    int res = mls_get_fit_result(F->result_flags);
    if (mls_is_inverted(*t)) res = mls_invert_force_result(res);
    const bool expander = (f->flags & MLS_NF_EXPANDER) != 0;
    if (expander) res = required != MLS_RESULT_ANY ? required : mls_invert_force_result(res);
    if (needed <= *bound) {
      const int ok = mls_fit_meet_resource_limits(limit, F, resource, r, required, res);
      if (ok || (expander && needed + mls_epld_base_metric <= *bound)) {
        std::uint32_t flags = res == MLS_RESULT_TRUE ? MLS_FF_TRUE : MLS_FF_COMPL;
        if (!ok) {
          needed += mls_epld_base_metric;
          flags |= MLS_FF_OWN_MC;
          if (!expander || needed > *bound) mls_internal_error(kUnit, __LINE__);
        } else if ((F->result_flags & MLS_FF_OWN_MC) && !(res & required)) {
          flags |= MLS_FF_OWN_MC;
        }
        fit.reset(mls_init_fit_record(mls_duplicate_cost(F->cost), flags | MLS_FF_BY_FANIN));
        fit->first_fit = F;
        mls_pre_get_spt_metric(node, parent);
        fit->spt_metric = mls_update_spt_metric_from_fit_record(F);
        mls_get_use_resource_for_trivial_fanin(node, fit.get());
      }
    }
  }
  if (fit == nullptr || *bound < needed) return nullptr;
  *bound = fit->spt_metric + fit->cost->metric;
  return fit.release();
}

// --- Registers, latches and tri-states ----------------------------------------------------------------

void mls_fit_an_input_of_dff_latch_tri(mls_term* term, int limit, mls_mcell_resource* resource) {
  mls_node* s = term->node;
  if (!(s->flags & (MLS_NF_BOUNDARY | MLS_NF_TMP2 | MLS_NF_ABSORB | MLS_NF_CARRY_REDUCED))) {
    if (s->flags & MLS_NF_HARD) {
      mls_fit_node(s, mls_max_inp_to_mc, nullptr);
    } else if (!fitted(s)) {
      mls_fit_node(s, limit, resource);
      s->flags |= MLS_NF_MARK1;
    } else if (s->flags & MLS_NF_SOFT) {
      s->flags |= MLS_NF_MARK1;
    } else {
      mls_fit_record* F = s->fit_record;
      if (F == nullptr) mls_internal_error(kUnit, __LINE__);
      const int res = mls_get_fit_result(F->result_flags);
      if (!(res & mls_get_force_result(s))) mls_internal_error(kUnit, __LINE__);
      const mls_mcell_resource* mc = F->use_resource != nullptr ? F->use_resource->mcell : nullptr;
      // A fit made for another user whose product terms this input cannot
      // take is treated as one that does not fit: the input gets a buffer.
      const bool fits = mc != nullptr && mls_fit_meet_mc_resource_limit(limit, mc, resource) &&
                        mls_fit_meet_fit_resource_limit(F, mls_get_fit_resource_from_node(s), res);
      if (!fits) {
        // The fanin's fit does not fit this macrocell: a buffer of its own.
        mls_term bt{0, s};
        mls_node* b = mls_create_node(&bt, 1, s);
        b->op = MLS_OP_OR;
        b->db_type = 0;
        b->fanout = 1;
        b->flags = MLS_NF_REPORTED;
        b->work_count3 = s->work_count3;
        b->work_count2 = s->work_count2;
        b->neg_count = s->neg_count;
        b->pos_count = s->pos_count;
        b->fit_flags = s->fit_flags & (MLS_RES_XOR_TRUE | MLS_RES_XOR_COMPL);
        b->spt_fanout = 1;
        --s->fanout;
        term->node = b;
        std::int32_t bound = mls_estimate_max_metric(b);
        mls_fit_record* fit = mls_fit_sub_root(b, mls_get_force_result(s), mls_get_fit_resource_from_node(s), limit,
                                               resource, &bound, nullptr);
        b->flags |= MLS_NF_DONE;
        if (fit == nullptr) mls_internal_error(kUnit, __LINE__);
        accept_fit(b, fit);
        store_fit(b, fit);
        s = b;
      }
      s->flags |= MLS_NF_MARK1;
    }
  }
  if (errors()) return;
  if (s->flags & MLS_NF_CARRY_REDUCED) {
    mls_node* old = s;
    mls_update_term_with_new_term(term);
    if (old->fanout == 0) mls_del_node(&old);
    return;
  }
  s->flags |= MLS_NF_MARK1;
  if (mls_is_module(s) || s->fit_record == nullptr)
    mls_update_mc_resource(s, resource);
  else
    mls_update_mc_resource_from_fit_record(s->fit_record, resource);
}

void mls_fit_dff_or_latch_or_tri(mls_node* node) {
  // The control inputs with a source node, as pre-mapping counted them
  // (counted again: the node's count field serves other passes as well).
  int n = 0;
  for (int i = 2; i < node->term_count; ++i) n += node->terms[i].node != nullptr ? 1 : 0;
  mls_fit_record* own = mls_init_fit_record(nullptr, 0);
  own->use_resource = mls_new_use_resource(0, 0, nullptr);
  store_fit(node, own);
  mls_mcell_resource* mc = own->use_resource->mcell;
  if (node->term_count > 0 && node->terms[0].node != nullptr && node->terms[0].node != node) {
    const int limit = mls_max_inp_to_mc - n;
    if (limit < 0) {
      // The controls leave the data no input at all: the register cannot be
      // fitted, which is the design's fault, not the mapper's.
      report(MLS_E_CANNOT_FIT, node);
      return;
    }
    mls_fit_an_input_of_dff_latch_tri(&node->terms[0], limit, mc);
  }
  for (int i = 2; i < node->term_count && !errors(); ++i) {
    if (node->terms[i].node == nullptr || node->terms[i].node == node) {
      if (node->terms[i].node == node) --n;
      continue;
    }
    if (n < 1) mls_internal_error(kUnit, __LINE__);
    const int limit = mls_max_inp_to_mc - mc->input_count - n + 1;
    if (limit < 0) {
      report(MLS_E_CANNOT_FIT, node);
      return;
    }
    mls_fit_an_input_of_dff_latch_tri(&node->terms[i], limit, mc);
    --n;
  }
  if (errors()) return;
  node->new_term = {0, node};
  if (node->db_type == DBRT_LATCH) {
    if (mls_epld_reduce_latch(node)) node->flags |= MLS_NF_CARRY_REDUCED;
  } else if (mls_is_a_ff(node)) {
    if (mls_epld_reduce_dff(node)) node->flags |= MLS_NF_CARRY_REDUCED;
  }
}

int mls_epld_reduce_dff(mls_node* node) {
  const mls_term clr = forced(node, MLS_CLR), pre = forced(node, MLS_PRE);
  const mls_term ena = node->term_count > MLS_CLKEN ? forced(node, MLS_CLKEN) : mls_term{};
  const mls_term load = node->term_count > MLS_ALOAD ? forced(node, MLS_ALOAD) : mls_term{};
  if (!mls_is_vcc(load)) return 0;
  const mls_term gnd{MLS_TF_INVERT, nullptr}, vcc{0, nullptr};
  if (mls_is_gnd(clr)) {
    report(mls_is_gnd(pre) ? MLS_E_CLEAR_AND_PRESET : MLS_W_REGISTER_GND, node);
    node->new_term = gnd;
  } else if (mls_is_gnd(pre)) {
    // A preset always active: the output is 1 unless the clear is active,
    // so it follows the (active-low) clear signal; only a clear that never
    // acts leaves it at 1.
    if (mls_is_vcc(clr)) {
      node->new_term = vcc;
      report(MLS_W_REGISTER_VCC, node);
    } else {
      node->new_term = clr;
    }
  } else if (clr.node != nullptr && clr.node == pre.node &&
             mls_is_inverted(clr) != mls_is_inverted(pre)) {
    // The output follows the clear signal as it acts, whatever inversion
    // the device applies to the stored input.
    node->new_term = clr;
  } else if (mls_is_vcc(pre) && !(node->flags & MLS_NF_ACTIVE_LOW) &&
             (node->terms[MLS_CLK].node == nullptr || mls_is_gnd(ena) || mls_is_gnd(node->terms[MLS_IN1]))) {
    // Never loading a 1, the register keeps its power-up value 0.  One
    // inverted by NOT-gate push-back stays a register, whose power-up high
    // is reported with the others: the design's powered up low and loaded.
    report(MLS_W_REGISTER_GND, node);
    node->new_term = gnd;
  }
  return node->new_term.node == nullptr ? 1 : 0;
}

int mls_epld_reduce_latch(mls_node* node) {
  const mls_term ena = forced(node, MLS_CLK);
  if (mls_is_vcc(ena)) {
    node->new_term = node->terms[0];
    node->new_term.term_flags &= MLS_TF_INVERT;
    node->db_type = DBRT_MCELL;
    mls_truncate_terms(node, 1);
    report(MLS_W_LATCH_BUFFER, node);
  } else if (mls_is_gnd(ena)) {
    node->new_term = {MLS_TF_INVERT, nullptr};
    report(MLS_W_LATCH_GND, node);
  }
  return node->new_term.node == nullptr ? 1 : 0;
}

void mls_add_xor_nodes_for_dffs() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    const std::int32_t t = n->db_type;
    if (t != DBRT_DFFE && t != DBRT_LATCH && t != DBRT_TRI && t != DBRT_OPNDRN) continue;
    if (n->term_count < 2) continue;
    mls_term& d = n->terms[0];
    mls_term& x = n->terms[1];
    if (mls_is_vcc(x)) {
      mls_invert(&d);
    } else if (x.node != nullptr && d.node != nullptr) {
      const mls_term pair[2] = {d, x};
      mls_node* g = mls_create_node(pair, 2, d.node);
      g->op = MLS_OP_XOR;
      g->db_type = 0;
      g->aux_rank = g->rank;
      // The two uses move from the register to the XOR node.
      d.node->fanout--;
      x.node->fanout--;
      g->fanout = 1;
      d = {0, g};
    } else if (x.node != nullptr) {
      const bool inv = mls_is_inverted(x) == mls_is_inverted(d);
      d = {inv ? MLS_TF_INVERT : 0u, x.node};
    }
    mls_set_gnd(&x);
  }
}
