// Register inputs: the data cone of a register simplified with its clock
// enable, clears and loads taken at their idle value (the data matters only
// then), and a cascade input taken at 1 inside its node's cone; on
// look-up-table devices, clear and preset conditions of the forms
// load·data' and load·data rewritten into an asynchronous load of the data,
// any other preset into a load of VCC, and two-signal clears turned into a
// load of GND plus a plain clear where both signals already serve those
// roles.  A register is never inverted to turn its preset into a clear: the
// chip powers every register up at 0, as the design does, and an inverted
// one would show 1 until its first clock or clear.  Cone walks use explicit
// stacks.

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database/db.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kForced = MLS_NF_ODC | MLS_NF_GLOBAL;

// Points the term elsewhere, moving its use.
void retarget(mls_term* t, const mls_term& to) {
  if (t->node != nullptr) --t->node->fanout;
  *t = {to.term_flags & MLS_TF_INVERT, to.node};
  if (to.node != nullptr) ++to.node->fanout;
}

mls_term constant(bool vcc) {
  mls_term t{};
  if (!vcc) mls_set_gnd(&t);
  return t;
}

bool is_register(const mls_node* n) { return mls_is_a_ff(n) != 0; }

int option(const mls_node* n, int row) { return mls_option(n, row); }

// --- Data-input simplification -----------------------------------------------------------------------

// The forced value of a node for a term naming it, or none.
bool forced_term(const mls_term& t, mls_term* out) {
  const mls_node* f = t.node;
  if (f->flags & MLS_NF_GLOBAL) {
    *out = constant(mls_is_inverted(t));
    return true;
  }
  if (f->flags & MLS_NF_ODC) {
    *out = constant(!mls_is_inverted(t));
    return true;
  }
  return false;
}

constexpr int kForcedSlots[] = {MLS_CLR, MLS_SCLR, MLS_SLOAD, MLS_ALOAD, MLS_CLKEN};

void simplify_register(mls_node* r, int only_private) {
  mls_set_support_flags(&r->support, MLS_NF_MARK1);
  r->flags |= MLS_NF_MARK1;
  for (int slot : kForcedSlots)
    if (slot < r->term_count) mls_set_force_vcc_or_gnd(&r->terms[slot]);
  mls_reduce_secondary_recurse(r, only_private);
  for (int slot : kForcedSlots)
    if (slot < r->term_count) mls_clear_force_vcc_or_gnd(&r->terms[slot]);
  mls_clear_support_flags(&r->support, MLS_NF_MARK1);
  r->flags &= ~MLS_NF_MARK1;
}

// --- Load extraction -------------------------------------------------------------------------------------

bool is_cube(const mls_node* n, int inv) {
  return (n->op == MLS_OP_AND && inv == 0) || (n->op == MLS_OP_OR && inv == 1);
}
bool is_sum(const mls_node* n, int inv) {
  return (n->op == MLS_OP_AND && inv == 1) || (n->op == MLS_OP_OR && inv == 0);
}

// The constant that makes the condition of a term under `flag` false.
mls_term inactive(int flag) { return constant(flag != 0); }

struct CubeMatch {
  int common = 0;
  int data_c = -1, data_p = -1;
  int extra_c = -1, extra_p = -1;
  bool failed = false;
};

CubeMatch match_cubes(const mls_node* c, int cinv, const mls_node* p, int pinv, int* out, int commit) {
  CubeMatch m;
  int i = 0, j = 0;
  while (!m.failed && (i < c->term_count || j < p->term_count)) {
    mls_charge(1);
    const bool take_c = j == p->term_count ||
                        (i < c->term_count && mls_term_rank(c->terms[i]) < mls_term_rank(p->terms[j]));
    const bool take_p = i == c->term_count ||
                        (j < p->term_count && mls_term_rank(p->terms[j]) < mls_term_rank(c->terms[i]));
    if (take_c) {
      m.failed = m.extra_c >= 0;
      m.extra_c = i++;
      continue;
    }
    if (take_p) {
      m.failed = m.extra_p >= 0;
      m.extra_p = j++;
      continue;
    }
    const mls_term& a = c->terms[i];
    const mls_term& b = p->terms[j];
    const int ea = (mls_is_inverted(a) ? 1 : 0) ^ cinv, eb = (mls_is_inverted(b) ? 1 : 0) ^ pinv;
    if (ea == eb) {
      if (commit) {
        if (*out >= MLS_TERM_ARRAY_SIZE) mls_internal_error("mlsaload", __LINE__);
        mls_term_array[(*out)++] = {ea ? MLS_TF_INVERT : 0u, a.node};
      }
      ++m.common;
    } else {
      m.failed = m.data_c >= 0;
      m.data_c = i;
      m.data_p = j;
    }
    ++i;
    ++j;
  }
  return m;
}

// Gives the term's node a private copy when others use it too.
void make_private(mls_term* t) {
  if (t->node != nullptr && t->node->fanout > 1) mls_duplicate_term_node(t);
}

// The pairs of cubes the walk is inside: cubes whose extra terms lead back
// to a pair already entered give no load instead of an endless descent.
std::vector<std::pair<const mls_node*, const mls_node*>> cubes_entered;

int load_from_cubes(mls_term* c, int flag_c, mls_term* p, int flag_p, mls_term* d, int* out, int commit,
                    mls_node* reg) {
  mls_node* cn = c->node;
  mls_node* pn = p->node;
  const std::pair<const mls_node*, const mls_node*> pair{cn, pn};
  if (std::find(cubes_entered.begin(), cubes_entered.end(), pair) != cubes_entered.end()) return 0;
  cubes_entered.push_back(pair);
  struct Leave {
    ~Leave() { cubes_entered.pop_back(); }
  } leave;
  const int cinv = flag_c ^ (mls_is_inverted(*c) ? 1 : 0);
  const int pinv = flag_p ^ (mls_is_inverted(*p) ? 1 : 0);
  const int start = *out;
  const CubeMatch m = match_cubes(cn, cinv, pn, pinv, out, commit);
  if (m.failed) return 0;
  if (m.data_c >= 0) {
    if (m.extra_c >= 0 || m.extra_p >= 0) {
      if (commit) mls_internal_error("mlsaload", 391);
      return 0;
    }
    if (commit) {
      const mls_term& data = pn->terms[m.data_p];
      const int eff = (mls_is_inverted(data) ? 1 : 0) ^ pinv;
      retarget(d, {eff ? MLS_TF_INVERT : 0u, data.node});
      mls_term_array[*out].term_flags = MLS_TF_END;
      retarget(c, inactive(flag_c));
      retarget(p, inactive(flag_p));
    }
    return 1;
  }
  if (m.extra_p < 0) {
    mls_msg_node(MLS_W_PRESET_DROPPED, reg);
    retarget(p, inactive(flag_p));
    *out = start;
    mls_set_gnd(&mls_term_array[(*out)++]);
    mls_term_array[*out].term_flags |= MLS_TF_END;
    return 1;
  }
  if (m.extra_c < 0) return 0;
  mls_term* xc = &cn->terms[m.extra_c];
  mls_term* xp = &pn->terms[m.extra_p];
  if (commit) {
    make_private(c);
    make_private(p);
    xc = &c->node->terms[m.extra_c];
    xp = &p->node->terms[m.extra_p];
    mls_duplicate_term_node(xc);
    mls_duplicate_term_node(xp);
  }
  const int r = mls_get_load_recurse(xc, cinv, xp, pinv, d, out, commit, reg);
  if (commit) {
    mls_sort_terms(c->node);
    mls_sort_terms(p->node);
  }
  return r;
}

// The sums the walk is inside: a clear whose cone loops back into itself
// gives no load instead of an endless descent.
std::vector<const mls_node*> sums_entered;

int load_from_sum(mls_term* c, int flag_c, mls_term* p, int flag_p, mls_term* d, int* out, int commit,
                  mls_node* reg) {
  if (std::find(sums_entered.begin(), sums_entered.end(), c->node) != sums_entered.end()) return 0;
  sums_entered.push_back(c->node);
  struct Leave {
    ~Leave() { sums_entered.pop_back(); }
  } leave;
  const int cinv = flag_c ^ (mls_is_inverted(*c) ? 1 : 0);
  if (commit) mls_duplicate_term_node(c);
  mls_node* cn = c->node;
  for (int i = 0; i < cn->term_count; ++i) {
    mls_term* t = &cn->terms[i];
    const int at = *out;
    int probe_out = at;
    if (!mls_get_load_recurse(t, cinv, p, flag_p, d, &probe_out, 0, reg)) continue;
    if (commit) {
      mls_get_load_recurse(t, cinv, p, flag_p, d, out, 1, reg);
      mls_sort_terms(cn);
    } else {
      *out = probe_out;
    }
    return 1;
  }
  if (commit) mls_internal_error("mlsaload", 461);
  return 0;
}

// Step 2 of load extraction for one register in pass `commit`.
void extract_one(mls_node* r, int commit) {
  mls_term* t = r->terms;
  if (r->term_count <= MLS_ALOAD || mls_is_vcc(t[MLS_PRE])) return;
  // A register already loading asynchronously keeps its preset: its load
  // cannot take another condition.
  if (!mls_is_vcc(t[MLS_ALOAD])) return;
  if (mls_get_async_load(&t[MLS_CLR], &t[MLS_PRE], &t[MLS_ADATA], &t[MLS_ALOAD], commit, r)) return;
  // The preset becomes a load of VCC beside the clear.  (Inverting the
  // register, so that its clear and preset swap roles and may form a load,
  // would power it up at 1.)
  if (commit) {
    retarget(&t[MLS_ADATA], constant(true));
    const mls_term pre = t[MLS_PRE];
    t[MLS_ALOAD] = pre;
    t[MLS_PRE] = constant(true);
  }
  return;
}

// A register with a preset cannot be an I/O-cell register: it leaves the
// I/O cell, with an error.
void presets_leave_io_cells() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (!is_register(r) || r->term_count <= MLS_PRE || mls_is_vcc(r->terms[MLS_PRE])) continue;
    if (option(r, GE_AT_PERIPHERAL_REGISTER) != MLS_OPTION_ON) continue;
    mls_msg_node(MLS_E_PERIPHERAL_PRESET, r);
    mls_set_option(r, GE_AT_PERIPHERAL_REGISTER, MLS_OPTION_OFF);
    r->flags &= ~MLS_NF_PERIPHERAL;
  }
}

// --- Clear-to-load conversion -------------------------------------------------------------------------------

constexpr std::uint32_t kConversionMarks = MLS_NF_TMP1 | MLS_NF_TMP2 | MLS_NF_TMP3 | MLS_NF_REPORTED;

bool is_dffe(const mls_node* r) { return r != nullptr && r->db_type == DBRT_DFFE && r->term_count > MLS_ALOAD; }

template <class Fn>
void walk_chain(mls_node* last, Fn&& fn) {
  for (mls_node* r = last; r != nullptr; r = mls_previous_ff(r)) {
    fn(r);
    if (r->carry_dual != nullptr) fn(r->carry_dual);
  }
}

}  // namespace

// --- Data and cascade inputs ---------------------------------------------------------------------------

int mls_ok_to_reduce_fanout(const mls_node* node) {
  if (node->module_fanout >= 3) return 0;
  for (int i = 0; i < node->support.count && i < MLS_SUPPORT_SIZE; ++i) {
    const mls_node* m = node->support.nodes[i];
    if (m != nullptr && m->module_fanout <= 2) return 0;
  }
  return 1;
}

void mls_set_force_vcc_or_gnd(const mls_term* term) {
  if (term->node == nullptr) return;
  term->node->flags |= mls_is_inverted(*term) ? MLS_NF_GLOBAL : MLS_NF_ODC;
}

void mls_clear_force_vcc_or_gnd(const mls_term* term) {
  if (term->node != nullptr) term->node->flags &= ~(kForced | MLS_NF_MARK1);
}

void mls_reduce_secondary_recurse(mls_node* node, int only_private) {
  std::vector<mls_node*> stack{node};
  std::unordered_set<mls_node*> seen{node};
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    if (n != node && (n->flags & MLS_NF_FIXED)) mls_internal_error("mlssim", 261);
    const int count = n->op == MLS_OP_NONE ? std::min(n->term_count, 1) : n->term_count;
    for (int i = count - 1; i >= 0; --i) {
      mls_charge(1);
      mls_term& t = n->terms[i];
      mls_node* f = t.node;
      if (f == nullptr) continue;
      mls_term value{};
      if (forced_term(t, &value)) {
        retarget(&t, value);
        continue;
      }
      if ((f->flags & (MLS_NF_FIXED | MLS_NF_MARK1)) || (only_private && f->fanout > 1)) continue;
      if (seen.insert(f).second) stack.push_back(f);
    }
  }
}

int mls_reduce_dff_input(int only_private) {
  mls_clear_all_node_flags(MLS_NF_MARK1 | kForced);
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next)
    if (r->db_type == DBRT_DFFE && r->term_count > MLS_SLOAD) simplify_register(r, only_private);
  mls_reduce_vcc_and_gnd_terms();
  return 1;
}

void mls_reduce_cascade_terms() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_node* in = n->cascade_in;
    if (in == nullptr) continue;
    mls_set_support_flags(&n->support, MLS_NF_MARK1);
    in->flags |= MLS_NF_ODC;
    mls_reduce_secondary_recurse(n, 0);
    in->flags &= ~(MLS_NF_ODC | MLS_NF_MARK1);
    mls_clear_support_flags(&n->support, MLS_NF_MARK1);
  }
  mls_reduce_vcc_and_gnd_terms();
}

// --- Asynchronous loads ----------------------------------------------------------------------------------

void mls_extract_async_loads() {
  presets_leave_io_cells();
  for (int pass = 0; pass <= 1; ++pass) {
    for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
      if (!is_register(r)) continue;
      extract_one(r, pass);
      if (!(r->flags & MLS_NF_NOT_PUSHED)) r->flags |= MLS_NF_POLARITY;
    }
    if (pass == 0) mls_resolve_active_low_nodes();
  }
}

int mls_get_async_load(mls_term* clear, mls_term* preset, mls_term* data, mls_term* load, int commit,
                       mls_node* reg) {
  int out = 0;
  const int probe = mls_get_load_recurse(clear, 1, preset, 1, data, &out, 0, reg);
  if (!probe || !commit || clear->node == nullptr || preset->node == nullptr) return probe;
  mls_node* model = preset->node != nullptr ? preset->node : clear->node;
  out = 0;
  if (!mls_get_load_recurse(clear, 1, preset, 1, data, &out, 1, reg)) return 1;
  if (out == 0) {
    retarget(load, constant(false));
    return 1;
  }
  mls_node* cond = mls_create_node(mls_term_array, out, model);
  cond->op = MLS_OP_AND;
  mls_sort_terms(cond);
  retarget(load, {MLS_TF_INVERT, cond});
  return 1;
}

int mls_get_load_recurse(mls_term* clear, int cinv, mls_term* preset, int pinv, mls_term* data, int* out,
                         int commit, mls_node* reg) {
  if (clear->node == nullptr || preset->node == nullptr) return 0;
  const int ci = cinv ^ (mls_is_inverted(*clear) ? 1 : 0);
  const int pi = pinv ^ (mls_is_inverted(*preset) ? 1 : 0);
  if (is_cube(clear->node, ci) && is_cube(preset->node, pi))
    return load_from_cubes(clear, cinv, preset, pinv, data, out, commit, reg);
  if (is_sum(clear->node, ci)) return load_from_sum(clear, cinv, preset, pinv, data, out, commit, reg);
  return 0;
}

// --- Clear-to-load conversion ------------------------------------------------------------------------------

int mls_convert_all_clears(int value) {
  mls_clear_all_node_flags(kConversionMarks);
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) mls_mark_clears_and_loads(r);
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) mls_convert_clear_to_aload(r);
  return value;
}

int mls_convert_carry_chain_clears(int value) {
  mls_clear_all_node_flags(kConversionMarks);
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    const bool ends_chain = !(q->flags & MLS_NF_CARRY) && q->cascade_out == nullptr &&
                            (q->carry_dual == nullptr || q->carry_dual->carry_out == nullptr);
    if (!ends_chain) continue;
    walk_chain(q, mls_mark_clears_and_loads);
    walk_chain(q, mls_convert_clear_to_aload);
    walk_chain(q, mls_unmark_clears_and_loads);
  }
  return value;
}

mls_node* mls_previous_ff(mls_node* reg) {
  if (reg->cascade_in != nullptr) return reg->cascade_in;
  mls_node* from = reg->carry_dual != nullptr ? reg->carry_dual : reg;
  for (mls_node* n = from->carry_in; n != nullptr; n = n->carry_in) {
    mls_charge(1);
    if (n->carry_dual != nullptr) return n->carry_dual;
  }
  return nullptr;
}

void mls_mark_clears_and_loads(mls_node* reg) {
  if (!is_dffe(reg)) return;
  const mls_term& load = reg->terms[MLS_ALOAD];
  if (load.node == nullptr) return;
  load.node->flags |= mls_is_inverted(load) ? MLS_NF_REPORTED : MLS_NF_TMP3;
  const mls_term& clear = reg->terms[MLS_CLR];
  if (clear.node != nullptr) clear.node->flags |= mls_is_inverted(clear) ? MLS_NF_TMP2 : MLS_NF_TMP1;
}

void mls_unmark_clears_and_loads(mls_node* reg) {
  if (!is_dffe(reg)) return;
  if (mls_node* l = reg->terms[MLS_ALOAD].node) l->flags &= ~(MLS_NF_TMP3 | MLS_NF_REPORTED);
  if (mls_node* c = reg->terms[MLS_CLR].node) c->flags &= ~(MLS_NF_TMP1 | MLS_NF_TMP2);
}

void mls_convert_clear_to_aload(mls_node* reg) {
  if (!is_dffe(reg)) return;
  mls_term* t = reg->terms;
  const mls_term c = t[MLS_CLR];
  mls_node* cn = c.node;
  if (cn == nullptr || !mls_is_vcc(t[MLS_ALOAD])) return;
  if (cn->op != (mls_is_inverted(c) ? MLS_OP_OR : MLS_OP_AND)) return;
  if (cn->flags & (MLS_NF_TMP1 | MLS_NF_TMP2)) return;
  const mls_term* load = nullptr;
  const mls_term* clear = nullptr;
  for (int i = 0; i < cn->term_count; ++i) {
    const mls_term& l = cn->terms[i];
    if (l.node == nullptr) continue;
    const bool same = mls_is_inverted(l) == mls_is_inverted(c);
    if (load == nullptr && (l.node->flags & (same ? MLS_NF_TMP3 : MLS_NF_REPORTED))) {
      load = &l;
    } else if (clear == nullptr && (l.node->flags & (same ? MLS_NF_TMP1 : MLS_NF_TMP2))) {
      clear = &l;
    } else {
      return;
    }
  }
  if (load == nullptr || clear == nullptr) return;
  mls_term g = *load, h = *clear;
  if (mls_is_inverted(c)) {
    mls_invert(&g);
    mls_invert(&h);
  }
  retarget(&t[MLS_ALOAD], g);
  retarget(&t[MLS_CLR], h);
  retarget(&t[MLS_ADATA], constant(false));
}
