// Carry-chain links: their consistency check and the marking pass that
// tells the mapper which carry enters which node's look-up table.
//
// The marking runs in three sweeps over the network in DAG order: nodes
// read by more than one module are marked shared (flag MARK); every node
// picks the cheapest carry reaching it (cost: shared nodes crossed, then
// levels) and every carry its cheapest successor; then each carry is
// assigned to the node whose look-up table takes it (sum_out, lut_carry_in)
// and carry-ins no term confirms are dropped.  Flags VISIT, MARK and DONE
// are local to the pass.  Every walk keeps its own stack.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "database/db.h"
#include "mls/mls_internal.h"

namespace {

constexpr const char* kUnit = "mlscarry";
constexpr std::uint32_t kWalk = MLS_NF_VISIT;    // on the current walk (0x1)
constexpr std::uint32_t kShared = MLS_NF_MARK;   // shared, or a blocked carry path (0x2)
constexpr std::uint32_t kUpdated = MLS_NF_DONE;  // carry-in confirmed (0x4)
constexpr std::uint32_t kReached = MLS_NF_TMP1;  // took a carry for a sum (0x1000000)


// --- Shared nodes ---------------------------------------------------------------------------------

// The first node along the dominator links from n that is a module or on
// the current walk or shared; none when the links run out.
mls_node* dominator_stop(mls_node* n) {
  while (n != nullptr && !mls_is_module(n) && !(n->flags & (kWalk | kShared))) n = n->dominator;
  return n;
}

void mark_fanout_nodes_recurse(mls_node* module) {
  struct Frame {
    mls_node* node;
    int next;
  };
  std::vector<Frame> stack{{module, 0}};
  module->flags |= kWalk;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.node->term_count) {
      f.node->flags &= ~kWalk;
      stack.pop_back();
      continue;
    }
    mls_node* t = f.node->terms[f.next++].node;
    if (t == nullptr || (t->flags & kShared)) continue;
    if (t->dominator == nullptr) {
      t->dominator = f.node;
      continue;
    }
    mls_node* stop = dominator_stop(t->dominator);
    if (stop != nullptr && (stop->flags & kWalk)) {
      t->dominator = stop;
      continue;
    }
    t->flags |= kShared;
    t->dominator = nullptr;
    t->flags |= kWalk;
    stack.push_back({t, 0});
  }
}

// --- Sum-outs ---------------------------------------------------------------------------------------

void fixup_sum_out_chain(mls_node* s, mls_node* j) {
  for (mls_node* n = s; n != nullptr && n != j;) {
    mls_node* next = n->sum_out;
    n->sum_out = j;
    n->lut_carry_in = nullptr;
    n->flags &= ~kWalk;
    if (n->flags & (MLS_NF_CARRY | kShared)) break;
    if (j == nullptr) n->flags |= kShared;
    n = next;
  }
}

void update_sum_out_for_terms(mls_node* m) {
  std::vector<mls_node*> marked;
  for (mls_node* n = m; n != nullptr; n = n->sum_out) {
    n->flags |= kWalk;
    marked.push_back(n);
    if (n->flags & (MLS_NF_CARRY | kShared)) break;
  }
  for (int i = 0; i < m->term_count; ++i) {
    mls_node* t = m->terms[i].node;
    if (t == nullptr) continue;
    const bool take = (!(t->flags & kShared) && t->carry_in != nullptr) || (mls_is_carry(t) && t == m->carry_in);
    if (!take) continue;
    if (t->sum_out != nullptr) {
      mls_node* j = t->sum_out;
      while (j != nullptr && !(j->flags & (kWalk | kShared | MLS_NF_CARRY))) j = j->sum_out;
      if (j != nullptr && !(j->flags & kWalk)) j = nullptr;
      fixup_sum_out_chain(t->sum_out, j);
      fixup_sum_out_chain(m, j);
      t->sum_out = j;
      if (j == nullptr) t->flags |= kShared;
    } else {
      t->sum_out = m;
      m->lut_carry_in = m->carry_in;
    }
    t->flags |= kReached;
  }
  for (mls_node* n : marked) n->flags &= ~kWalk;
}

// A node keeps its carry-in only when one of its terms brings it: the
// term's own (confirmed) carry-in, or the term itself when it is a module
// or shared.
void update_carry_in(mls_node* m) {
  auto passes_through = [](const mls_node* n) { return !mls_is_module(n) && !(n->flags & kShared); };
  std::vector<std::pair<mls_node*, bool>> stack{{m, false}};
  std::unordered_set<const mls_node*> open;
  while (!stack.empty()) {
    auto& [n, expanded] = stack.back();
    if (n->flags & kUpdated) {
      stack.pop_back();
      continue;
    }
    if (!expanded) {
      expanded = true;
      open.insert(n);
      mls_node* self = n;
      for (int i = 0; i < self->term_count; ++i) {
        mls_node* t = self->terms[i].node;
        if (t != nullptr && passes_through(t) && !(t->flags & kUpdated) && open.count(t) == 0)
          stack.emplace_back(t, false);
      }
      continue;
    }
    mls_node* node = n;
    stack.pop_back();
    if (node->carry_in != nullptr) {
      bool confirmed = false;
      for (int i = 0; i < node->term_count && !confirmed; ++i) {
        const mls_node* t = node->terms[i].node;
        if (t == nullptr) continue;
        confirmed = (passes_through(t) ? t->carry_in : t) == node->carry_in;
      }
      if (!confirmed) node->carry_in = nullptr;
    }
    node->flags |= kUpdated;
  }
}

void find_all_carry_in() {
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_node* best = nullptr;
    std::int32_t best_cost = 0, best_distance = 0;
    for (int i = 0; i < p->term_count; ++i) {
      mls_node* t = p->terms[i].node;
      if (t == nullptr) continue;
      mls_node* candidate = nullptr;
      std::int32_t cost = 0, distance = 0;
      if (mls_is_carry(t)) {
        candidate = t;
      } else if (mls_is_module(t)) {
        continue;
      } else if (t->carry_in != nullptr) {
        candidate = t->carry_in;
        cost = t->count + ((t->flags & kShared) ? 1 : 0);
        distance = t->carry_distance + 1;
      }
      if (candidate == nullptr) continue;
      if (best == nullptr || cost < best_cost || (cost == best_cost && distance < best_distance)) {
        best = candidate;
        best_cost = cost;
        best_distance = distance;
      }
    }
    if (best == nullptr) continue;
    p->carry_in = best;
    if (!mls_is_carry(p)) {
      p->carry_distance = best_distance;
      p->count = best_cost;
    } else if (best->carry_out == nullptr || best_cost < best->count ||
               (best_cost == best->count && best_distance < best->carry_distance)) {
      best->carry_out = p;
      best->carry_distance = best_distance;
      best->count = best_cost;
    }
  }
}

void find_all_sum_out() {
  mls_clear_all_node_flags(kWalk | kShared | kUpdated | kReached);
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    p->sum_out = nullptr;
    const bool blocks = (mls_is_carry(p) && p->carry_in != nullptr && p->carry_in->carry_out != p) ||
                        (p->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL));
    for (int i = 0; i < p->term_count; ++i) {
      mls_node* t = p->terms[i].node;
      if (t == nullptr || t->carry_in == nullptr || mls_is_carry(t)) continue;
      const bool blocked_here = blocks || (p->op == MLS_OP_NONE && i >= 1);
      if (blocked_here || mls_is_module(t) || t->carry_in != p->carry_in) t->flags |= kShared;
    }
  }
  mls_node* parked = nullptr;
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (q->carry_in == nullptr) continue;
    if (q->flags & kShared) {
      update_sum_out_for_terms(q);
    } else {
      q->work_next = parked;
      parked = q;
    }
  }
  for (mls_node* n = parked; n != nullptr; n = n->work_next)
    if ((n->flags & kReached) && !mls_is_carry(n)) update_sum_out_for_terms(n);
  mls_clear_all_node_flags(kUpdated);
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    if (p->lut_carry_in == nullptr && !mls_is_carry(p)) p->sum_out = nullptr;
    if (mls_is_carry(p) && p->carry_out != nullptr) p->carry_out->lut_carry_in = p;
    update_carry_in(p);
  }
}

// --- Cells made for chains ---------------------------------------------------------------------

constexpr std::uint32_t kPolarityBits = MLS_NF_NOT_PUSHED | MLS_NF_POLARITY | MLS_NF_NOT_PUSHED2;
constexpr std::uint32_t kBufferSumClear = MLS_NF_CARRY | MLS_NF_SOFT;
constexpr std::uint32_t kBufferSumSet = MLS_NF_HARD | MLS_NF_KEEP | MLS_NF_NO_DUP | MLS_NF_CARRY_REDUCED;
constexpr std::uint32_t kBufferCarryClear = MLS_NF_CARRY_REDUCED | MLS_NF_SOFT;
constexpr std::uint32_t kBufferCarrySet = MLS_NF_HARD | MLS_NF_KEEP | MLS_NF_NO_DUP | MLS_NF_CARRY;
constexpr std::int32_t kDefaultChainLength = 32;

// A one-term cell reading `from`, modelled on `model`, whose support is
// `from` alone.
mls_node* chain_cell(mls_node* from, mls_node* model, std::uint32_t clear, std::uint32_t set) {
  const mls_term term{0, from};
  mls_node* n = mls_create_node(&term, 1, model);
  n->flags = (n->flags & ~clear) | set;
  mls_clear_support_table(&n->support);
  mls_add_node_to_support(from, &n->support);
  return n;
}

// Cells made from user CARRY primitives are never cut.
bool from_carry_primitive(const mls_node* n) {
  return n->src_id != 0 && db_is_valid_record(n->src_id) && db_ptr(n->src_id)->type == DBRT_CARRY;
}

}  // namespace

// The longest carry chain the part takes, 0 when it says nothing of it: a
// chain runs over the LABs of a row, on Weave within a quarter of it (the
// fitter's rule: its columns over its two column sections, halved again).
std::int32_t mls_device_chain_length() {
  if (!mls_is_lut_device() || mls_ddf.aux_hdr.columns <= 0 || mls_ddf.hdr.MaxMC <= 0) return 0;
  const int columns = (mls_ddf.hdr.flags & MLS_DDF_WEAVE) ? mls_ddf.aux_hdr.columns / 4 : mls_ddf.aux_hdr.columns;
  return std::max(columns, 1) * mls_ddf.hdr.MaxMC;
}

// A chain as long as its logic option (the style's default without one),
// and no longer than the part takes, so that every chain synthesis builds
// can be placed.
std::int32_t mls_carry_chain_length(const mls_node* n) {
  const std::int32_t wanted = n->options.carry_length > 0 ? n->options.carry_length : kDefaultChainLength;
  const std::int32_t device = mls_device_chain_length();
  return device > 0 ? std::min(wanted, device) : wanted;
}

// --- Carry buffers ----------------------------------------------------------------------------------

void mls_check_for_carrys(mls_node* m) {
  for (int k = 0; k < m->support.count; ++k) {
    mls_node* i = m->support.nodes[k];
    if (i == nullptr || !mls_is_carry(i) || i == m->carry_in) continue;
    mls_create_carry_buffer(m, i);
    if (i->carry_term.node != nullptr) mls_change_tree(m, i, &i->carry_term);
  }
}

void mls_create_carry_buffer(mls_node* m, mls_node* q) {
  mls_node* s = q->sum_out;
  mls_node* c = q->carry_out;
  if (q->carry_dual == nullptr && c == nullptr && s == nullptr) {
    // No chain member: the carry is ordinary logic, or the sum of its carry-in.
    q->flags &= ~MLS_NF_CARRY;
    if (mls_node* p = q->carry_in) {
      q->flags |= MLS_NF_CARRY_REDUCED;
      p->carry_out = nullptr;
      p->sum_out = q;
    }
    return;
  }
  if (q->carry_term.node != nullptr) return;
  auto pin_like = [](const mls_node* n) { return (n->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL)) != 0; };
  if (q->term_count == 1 && q->terms[0].node != nullptr) {
    const mls_node* f = q->terms[0].node;
    if ((f->flags & MLS_NF_FIXED) && !mls_is_carry(f) && !(pin_like(f) && pin_like(m))) {
      q->carry_term = q->terms[0];  // the carry only passes f on
      return;
    }
  }
  if (q->carry_dual == nullptr) {
    // The cell holding the carry also outputs it as its sum.
    mls_node* n = mls_duplicate_node(q);
    n->flags = (n->flags & ~kBufferSumClear) | kBufferSumSet;
    n->carry_in = q->carry_in;
    n->carry_dual = q;
    q->carry_dual = n;
    q->carry_term = {0, n};
    mls_check_for_carrys(n);
    if (q->carry_in != nullptr) q->carry_in->sum_out = n;
    return;
  }
  // The cell is full: the next cell of the chain outputs the carry as its
  // sum, behind a pass-through carry when that cell is full too.
  mls_node* n = chain_cell(q, q, kBufferSumClear, kBufferSumSet | (q->flags & kPolarityBits));
  n->carry_in = q;
  q->carry_term = {0, n};
  mls_check_for_carrys(n);
  if ((c != nullptr && c->carry_dual != nullptr) || s != nullptr) {
    mls_node* k = chain_cell(q, q, kBufferCarryClear, kBufferCarrySet);
    k->carry_in = q;
    const mls_term via_k{0, k};
    if (c != nullptr) {
      k->carry_out = c;
      mls_change_tree(c, q, &via_k);
      c->carry_in = k;
    }
    if (s != nullptr) {
      k->sum_out = s;
      mls_change_tree(s, q, &via_k);
      s->carry_in = k;
    }
    mls_check_for_carrys(k);
    c = k;
  }
  q->carry_out = c;
  q->sum_out = n;
  n->carry_dual = c;
  if (c != nullptr) c->carry_dual = n;
}

void mls_buffer_carry_modules() {
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next) {
    if (!mls_is_module(m)) continue;
    mls_check_for_carrys(m);
    if (m->op != MLS_OP_NONE) continue;
    for (int i = 1; i < m->term_count; ++i) {
      mls_node* t = m->terms[i].node;
      if (t == nullptr || !mls_is_carry(t)) continue;
      mls_create_carry_buffer(m, t);
      const mls_term b = t->carry_term;
      if (b.node == nullptr) continue;
      mls_replace_term_node(&m->terms[i], b.node);
      if (mls_is_inverted(b)) mls_invert(&m->terms[i]);
    }
  }
  // A full carry buffered in the next cell makes that cell its cell's
  // borrower; a cascade out of the carry's partner, or into a sum that now
  // takes its carry from the pass-through carry, would be a second link.
  mls_drop_cascades_making_second_links();
}

mls_node* mls_chop_carry_chain_after_node(mls_node* x) {
  mls_node* c = x->carry_out;
  if (c == nullptr) mls_internal_error(kUnit, 4544);
  // A brings X's carry out of the piece as a sum; B starts the next piece
  // from A's output.
  mls_node* a = chain_cell(x, x, kBufferSumClear, kBufferSumSet | (x->flags & kPolarityBits));
  x->carry_term = {0, a};
  mls_node* b = chain_cell(a, c, kBufferCarryClear, kBufferCarrySet);
  a->carry_in = x;
  b->carry_out = c;
  b->sum_out = x->sum_out;
  if (b->sum_out != nullptr) b->sum_out->carry_in = b;
  c->carry_in = b;
  x->carry_out = nullptr;
  x->sum_out = a;
  const mls_term via_b{0, b};
  mls_change_tree(c, x, &via_b);
  if (c->carry_dual != nullptr) mls_change_tree(c->carry_dual, x, &via_b);
  return b;
}

// Nodes that no output reaches any more lose their carry mark and the
// carry-ins of the cells they fed (mls_clear_all_unused_modules) but keep
// their own links out; those links name cells whose carry-in is gone and go
// before the chains are walked and checked.  A carry's links are its
// chain's and stay.
static void drop_links_out_of_unreached_nodes() {
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    if (mls_is_carry(x)) continue;
    if (x->sum_out != nullptr && x->sum_out->carry_in != x) x->sum_out = nullptr;
    if (x->carry_out != nullptr && x->carry_out->carry_in != x) x->carry_out = nullptr;
  }
}

static std::int32_t mls_chain_lab_inputs() {
  return mls_is_lut_device() && mls_ddf.hdr.MaxLABIn > 0 ? mls_ddf.hdr.MaxLABIn : 0;
}

// A cascade chain joined to a carry chain's first or last cell runs on in
// the cells next to it: the part places the two as one run of consecutive
// cells, which must fit where one chain fits.  CascadeRuns counts the cells
// a cascade adds before a chain's head (ahead) and after its last cell
// (behind).
namespace {

struct CascadeRuns {
  std::unordered_map<const mls_node*, const mls_node*> reader;  // node -> the node cascading from it

  CascadeRuns() {
    for (const mls_node* x = mls_node_list; x != nullptr; x = x->next)
      if (x->cascade_in != nullptr) reader.emplace(x->cascade_in, x);
  }
  // Each counts along the cascades of the cell's node and of its partner
  // in the cell, and takes the longer.
  static int ahead_of(const mls_node* n) {
    int most = 0;
    for (const mls_node* part : {n, static_cast<const mls_node*>(n->carry_dual)}) {
      if (part == nullptr) continue;
      int k = 0;
      for (const mls_node* p = part->cascade_in; p != nullptr && k < kMaxRun; p = p->cascade_in) ++k;
      most = std::max(most, k);
    }
    return most;
  }
  int behind(const mls_node* n) const {
    int most = 0;
    for (const mls_node* part : {n, static_cast<const mls_node*>(n->carry_dual)}) {
      if (part == nullptr) continue;
      int k = 0;
      for (auto r = reader.find(part); r != reader.end() && k < kMaxRun; r = reader.find(r->second)) ++k;
      most = std::max(most, k);
    }
    return most;
  }
  static constexpr int kMaxRun = 1 << 16;  // a bound on a broken (cyclic) cascade
};

// The chain's last cell: its last carry, or the sum that takes it.
const mls_node* chain_end(const mls_node* h) {
  const mls_node* n = h;
  for (int k = 0; n->carry_out != nullptr && k < CascadeRuns::kMaxRun; ++k) n = n->carry_out;
  return n->sum_out != nullptr ? n->sum_out : n;
}

}  // namespace

void mls_chop_carry_chains() {
  drop_links_out_of_unreached_nodes();
  mls_clear_all_node_flags(kWalk);
  const std::int32_t lab_inputs = mls_chain_lab_inputs();
  const CascadeRuns cascades;
  for (mls_node* h = mls_node_list; h != nullptr; h = h->next) {
    if (!mls_is_module(h) || !mls_is_carry(h) || (h->flags & kWalk) || h->carry_out == nullptr || h->carry_in != nullptr)
      continue;
    // Every piece is kept short enough for the cascade behind the chain's
    // end, which goes with whichever piece turns out last; the first piece
    // also leaves room for the cascade ahead of the head.
    const int behind = cascades.behind(chain_end(h));
    int i = CascadeRuns::ahead_of(h);
    std::int32_t limit = 0;
    mls_node* cut = nullptr;
    bool at_sum = false;
    // The signals the piece's cells read besides their carry-ins: a chain
    // runs through consecutive cells, so a long piece has more of its cells
    // in some LAB than the signals they read can come in by LAB inputs.  A
    // piece ends before a cell that would take it past one LAB's inputs.
    std::unordered_set<const mls_node*> read;
    mls_node* previous = nullptr;
    for (mls_node* n = h; n != nullptr;) {
      if (lab_inputs > 0) {
        std::unordered_set<const mls_node*> with = read;
        // The cell holds the carry, and the sum merged with it.
        for (const mls_node* part : {static_cast<const mls_node*>(n), static_cast<const mls_node*>(n->sum_out)}) {
          if (part == nullptr) continue;
          for (int k = 0; k < part->support.count; ++k)
            if (const mls_node* s = part->support.nodes[k];
                s != nullptr && s != n->carry_in && s != n && s != n->sum_out)
              with.insert(s);
        }
        if (static_cast<std::int32_t>(with.size()) > lab_inputs && previous != nullptr &&
            !from_carry_primitive(previous) && previous->carry_in != nullptr && previous->carry_out == n) {
          mls_msg(MLS_D_CARRY_CHOP, "Performing Carry Chop to meet user requirements");
          n = mls_chop_carry_chain_after_node(previous);
          i = 0;
          limit = 0;
          cut = nullptr;
          read.clear();
          previous = nullptr;
          continue;
        }
        read = std::move(with);
      }
      n->flags |= kWalk;
      ++i;
      if (!from_carry_primitive(n)) {
        cut = n;
        limit = mls_carry_chain_length(n) - behind;
      }
      if (cut != nullptr && cut->carry_in != nullptr && cut->carry_out != nullptr && i >= limit - 1) {
        mls_msg(MLS_D_CARRY_CHOP, "Performing Carry Chop to meet user requirements");
        n = mls_chop_carry_chain_after_node(cut);
        i = 0;
        limit = 0;
        cut = nullptr;
        read.clear();
        previous = nullptr;
        continue;
      }
      previous = n;
      if (at_sum) break;
      mls_node* next = n->carry_out;
      if (next == nullptr) {
        next = n->sum_out;
        at_sum = true;
      }
      n = next;
    }
  }
  mls_carry_internal_error_check();
}

mls_node* mls_set_carry_in(mls_node* node, mls_node* carry) {
  node->carry_in = carry;
  return node;
}

void mls_mark_all_fanout_nodes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->dominator = nullptr;
    n->flags &= ~(kWalk | kShared);
  }
  for (mls_node* m = mls_node_list; m != nullptr; m = m->next)
    if (mls_is_module(m)) mark_fanout_nodes_recurse(m);
}

void mls_mark_carry_in_carry_out() {
  mls_sort_by_dag_order();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~(kWalk | kShared);
    n->carry_distance = 0;
    n->carry_in = n->carry_out = n->sum_out = n->lut_carry_in = nullptr;
  }
  mls_mark_all_fanout_nodes();
  find_all_carry_in();
  find_all_sum_out();
}

void mls_carry_internal_error_check() {
  for (const mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    if (x->carry_out != nullptr && x->carry_out->carry_in != x) mls_internal_error(kUnit, 830);
    if (x->sum_out != nullptr && x->sum_out->carry_in != x) mls_internal_error(kUnit, 834);
    if (const mls_node* c = x->carry_in) {
      if (!mls_is_carry(x) && c->sum_out != x) mls_internal_error(kUnit, 842);
      if (!mls_is_sum(x) && c->carry_out != x) mls_internal_error(kUnit, 847);
      if (!mls_is_sum(x) && !mls_is_carry(x)) mls_internal_error(kUnit, 851);
    }
    if (mls_is_sum(x) && mls_is_carry(x)) mls_internal_error(kUnit, 857);
    if (x->carry_dual != nullptr && x->carry_dual->carry_dual != x) mls_internal_error(kUnit, 861);
  }
}
