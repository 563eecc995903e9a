// Observability-don't-care reduction: an input of an AND gate matters only
// while the gate's other inputs are 1 (of an OR gate: 0), so inside the
// cone feeding one input every occurrence of a sibling's signal may be
// replaced by the value the sibling must have.  The cone behind every
// shared or hard node is walked with a stack of such known literals;
// literals become constants, gates that become constant or single-input
// collapse, and the terms the cone alone owns are rewritten.  The states
// of a one-hot machine exclude each other: while one is known active, the
// others read inactive (a binary-coded machine's states share bits, and
// are left as they are).  The walk keeps its frames on an explicit stack, so the depth
// of the network is no limit.
//
// A cone is scanned twice; the second scan follows the reductions the
// first recorded for shared nodes that reduced alike wherever the first
// scan met them.  The first scan leaves places unwalked: below a gate that
// reduced while its inputs were only gathered, past the level limit, after
// the input that reduced a gate.  Its rewrites may bring such a place into
// the second scan's reach (a product whose other input became 1 collapses
// to the gate below it), and a reduction recorded elsewhere under known
// literals need not hold there: every node below an unwalked place is
// recorded as not reduced in the cone.

#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

mls_node* mls_top_of_odc_stack = nullptr;
int mls_odc_stack_depth = 0;
int mls_odc_gate_level = 0;
int mls_odc_gate_level_after_fanout = 0;
mls_node* mls_current_cone = nullptr;
int mls_first_pass_through_cone = 0;
int mls_only_reduce_states = 0;
int mls_stop_at_fanout_nodes = 0;

namespace {

int fanout_depth_threshold = 1;
int after_fanout_level_limit = 4;

// Nodes of the current cone recorded as not reduced because the first
// scan left a place of theirs unwalked: those whose odc_unwalked_stamp is
// the cone's stamp (a new one per cone, so nothing is cleared between
// cones).
std::uint32_t unwalked_stamp = 0;

void new_unwalked_stamp() {
  if (++unwalked_stamp == 0) {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->odc_unwalked_stamp = 0;
    unwalked_stamp = 1;
  }
}

// Marks the node recorded in the current cone; false when it already was.
bool record_once(mls_node* m) {
  if (m->odc_unwalked_stamp == unwalked_stamp) return false;
  m->odc_unwalked_stamp = unwalked_stamp;
  return true;
}

bool is_state_bit(const mls_node* n) { return n->db_type == DBRT_STATE && n->machine != nullptr; }

bool reduce_logic_off(const mls_node* n) { return mls_option(n, GE_AT_REDUCE_LOGIC) == MLS_OPTION_OFF; }

std::int32_t swap_context(std::int32_t ctx) {
  if (ctx == MLS_OP_AND) return MLS_OP_OR;
  if (ctx == MLS_OP_OR) return MLS_OP_AND;
  return ctx;
}

mls_term with_inversion(mls_term t, bool invert) {
  if (invert) mls_invert(&t);
  return t;
}

// Records every node below the given terms as not reduced in the current
// cone, down to the nodes the walk never enters, and on through the exact
// equivalents of nodes that reduced as a whole.
void record_unwalked(const mls_term* terms, int count) {
  static std::vector<mls_node*> pending;
  pending.clear();
  for (int k = 0; k < count; ++k) pending.push_back(terms[k].node);
  while (!pending.empty()) {
    mls_node* m = pending.back();
    pending.pop_back();
    if (m == nullptr || !record_once(m)) continue;
    mls_charge(1);
    // mls_set_reduced_new_term of the node by itself, and TMP2 cleared
    // whatever it did: a node not yet met in the cone keeps itself.
    if (!(m->flags & MLS_NF_REPORTED) && m->visit_node != mls_current_cone) {
      m->visit_node = mls_current_cone;
      m->new_term = {0, m};
    }
    m->flags &= ~MLS_NF_TMP2;
    if (m->flags & MLS_NF_REPORTED) pending.push_back(m->new_term.node);
    if ((m->flags & MLS_NF_FIXED) || reduce_logic_off(m)) continue;
    for (int k = 0; k < m->term_count; ++k) pending.push_back(m->terms[k].node);
  }
}

// One node being reduced (the steps of mls_odc_recurse).
struct Frame {
  mls_term result;  // R
  mls_term r;       // the reduced term of the input being looked at
  mls_node* node;
  int parent;       // T is the parent frame's r; the walk's target for the first frame
  int depth;
  std::int32_t op;
  int scan;         // index of the scan running
  int scans;        // 1 for a node continuing its gate, 2 for a new gate
  int replace;      // the replace value of the running scan
  int next;         // the next term of the scan
  int live;         // non-constant inputs seen
  bool same_gate;
  bool replacing;   // entered with replacing on
  bool inv;
  bool reduced;
  bool waiting;     // a child frame reduces r
};

// The frames of the walk running, kept between walks so that a cone does
// not allocate them again.
std::vector<Frame> walk_frames;

class OdcWalk {
 public:
  // Reduces the node of *target; true when it was reduced (then *target
  // holds the reduction).
  bool run(mls_term* target, int depth, std::int32_t context, int replace) {
    bool value = false;
    frames_.clear();
    root_target_ = target;
    enter(-1, depth, context, replace, &value);
    while (!frames_.empty()) {
      mls_charge(1);
      Frame& f = frames_.back();
      if (f.waiting) {
        f.waiting = false;
        after_input(f);
      }
      step(&value);
    }
    return value;
  }

 private:
  std::vector<Frame>& frames_ = walk_frames;
  mls_term* root_target_ = nullptr;

  // T of a frame: its parent's r (frames move as the stack grows, so the
  // parent is named by its index).
  mls_term* target_of(int parent) { return parent < 0 ? root_target_ : &frames_[static_cast<std::size_t>(parent)].r; }

  // Steps 1 to 3 of a node, T being target_of(parent); pushes its frame,
  // or answers at once.
  void enter(int parent, int depth, std::int32_t ctx, int replace, bool* value) {
    const mls_term* target = target_of(parent);
    mls_node* n = target->node;
    std::int32_t op = n->op;
    if (mls_is_inverted(*target)) ctx = swap_context(ctx);
    if (n->op == MLS_OP_BUFFER || n->term_count == 1) op = ctx;
    const bool same_gate = ctx != MLS_OP_BUFFER && op == ctx;
    if (!same_gate) {
      ++mls_odc_gate_level;
      if (depth >= fanout_depth_threshold) ++mls_odc_gate_level_after_fanout;
    }
    const bool skip =
        mls_odc_gate_level_after_fanout > after_fanout_level_limit || (replace == 0 && !same_gate);
    if (skip) {
      if (replace == 1 && mls_first_pass_through_cone) record_unwalked(n->terms, n->term_count);
      leave(same_gate, depth);
      *value = false;
      return;
    }
    // Built in place: a frame copied in just after its fields were written
    // one by one reads them back before the stores complete.
    Frame& f = frames_.emplace_back();
    f.parent = parent;
    f.node = n;
    f.depth = depth;
    f.op = op;
    f.same_gate = same_gate;
    f.scans = same_gate ? 1 : 2;
    f.replace = same_gate ? replace : 0;
    f.replacing = replace == 1;
    start_scan(f);
  }

  void start_scan(Frame& f) {
    f.next = 0;
    f.live = 0;
    f.inv = mls_is_inverted(*target_of(f.parent));
    if (f.node->is_register != 0 && f.node->term_count > MLS_CLR)
      mls_push_on_odc_stack(&f.node->terms[MLS_CLR], MLS_OP_AND, &f.node->terms[MLS_CLR]);
  }

  // Runs the top frame until it waits for a child (false) or ends (true,
  // its answer in *value).
  bool step(bool* value) {
    Frame& f = frames_.back();
    while (f.next < f.node->term_count && !f.reduced) {
      mls_term* c = &f.node->terms[f.next];
      c->term_flags |= MLS_TF_MARKED;
      const int met = mls_get_reduced_term(c, &f.r);
      mls_node* m = f.r.node;
      if (m != nullptr && !(m->flags & MLS_NF_FIXED) && !reduce_logic_off(m)) {
        f.waiting = true;
        bool child = false;
        const std::size_t before = frames_.size();
        enter(static_cast<int>(before) - 1, f.depth + met, f.op, f.replace, &child);
        if (frames_.size() > before) return false;  // f moved with the stack; the child runs first
        f.waiting = false;
      }
      after_input(f);
    }
    if (!f.reduced) collapse(f);
    if (!f.reduced && f.scan + 1 < f.scans) {
      ++f.scan;
      f.replace = 1;
      start_scan(f);
      return false;
    }
    finish(f);
    if (f.replacing && mls_first_pass_through_cone) {
      const int walked = f.replace == 1 ? f.next : 0;
      record_unwalked(f.node->terms + walked, f.node->term_count - walked);
    }
    *value = f.reduced;
    const bool same_gate = f.same_gate;
    const int depth = f.depth;
    frames_.pop_back();
    leave(same_gate, depth);
    return true;
  }

  // The rest of step 4.3 for the input just reduced.
  void after_input(Frame& f) {
    mls_term* c = &f.node->terms[f.next];
    const mls_term r = f.r;
    if (r.node != nullptr) mls_push_on_odc_stack(&f.r, f.op, c);
    if (c->node != nullptr && f.replace == 1) {
      if (f.depth == 0) mls_replace_term_if_applicable(c, &f.r);
      mls_set_reduced_new_term(c, &f.r);
    }
    if (f.live == 0) f.result = r;
    if (r.node != nullptr) {
      ++f.live;
    } else if (mls_is_vcc(r)) {
      if (f.op == MLS_OP_OR) {
        f.reduced = true;
        f.result = r;
      } else if (f.op == MLS_OP_XOR) {
        f.inv = !f.inv;
      }
    } else if (f.op == MLS_OP_AND) {
      f.reduced = true;
      f.result = r;
    }
    c->term_flags &= ~MLS_TF_MARKED;
    ++f.next;
  }

  // Step 5: a gate left without inputs, or with one.
  static void collapse(Frame& f) {
    if (f.live == 0 && f.node->op != MLS_OP_NONE) {
      f.reduced = true;
      if (f.op == MLS_OP_XOR) mls_set_gnd(&f.result);
    } else if (f.live == 1 && !is_state_bit(f.node) && !(f.node->flags & MLS_NF_KEEP)) {
      f.reduced = true;
    }
  }

  // Steps 6 and 7.
  void finish(Frame& f) {
    if (f.inv) mls_invert(&f.result);
    if (f.node->visit_node == mls_current_cone && (f.node->flags & MLS_NF_TMP1)) f.reduced = false;
    if (f.reduced) *target_of(f.parent) = f.result;
  }

  // Step 8.
  static void leave(bool same_gate, int depth) {
    if (same_gate) return;
    mls_pop_odc_stack();
    --mls_odc_gate_level;
    if (depth >= fanout_depth_threshold) --mls_odc_gate_level_after_fanout;
  }
};

void clear_pass_flags() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->flags &= ~(MLS_NF_ODC | MLS_NF_GLOBAL | MLS_NF_TMP1 | MLS_NF_TMP2);
    n->aux_terms = nullptr;
    n->visit_node = nullptr;
    if (is_state_bit(n)) n->machine->busy = 0;
    for (int i = 0; i < n->term_count; ++i)
      if (n->terms[i].node != nullptr) n->terms[i].term_flags &= ~MLS_TF_MARKED;
  }
}

bool is_cone_root(const mls_node* q) {
  if (q->db_type == DBRT_INPUT) return false;
  return q->fanout > 1 || reduce_logic_off(q) || (q->flags & MLS_NF_HARD);
}

void check_counters() {
  if (mls_odc_stack_depth != 0 || mls_odc_gate_level != 0 || mls_odc_gate_level_after_fanout != 0)
    mls_internal_error("mlsodc", __LINE__);
}

void reduce_cone(mls_node* q) {
  mls_current_cone = q;
  new_unwalked_stamp();
  mls_term t{};
  bool reduced = false;
  for (int pass = 1; pass >= 0; --pass) {
    mls_first_pass_through_cone = pass;
    mls_set_term(&t, q, 0);
    OdcWalk walk;
    reduced = walk.run(&t, 0, MLS_OP_BUFFER, 1);
    check_counters();
  }
  const bool whole = t.node == nullptr ||
                     (reduced && !(q->flags & (MLS_NF_BOUNDARY | MLS_NF_KEEP)) && !is_state_bit(q) &&
                      !(t.node->flags & (MLS_NF_CARRY | MLS_NF_CASCADE)));
  if (!whole) return;
  if (t.node == q) mls_internal_error("mlsodc", __LINE__);
  q->flags |= MLS_NF_REPORTED;
  q->new_term = t;
}

}  // namespace

void mls_odc_reduce(int mode) {
  mls_top_of_odc_stack = nullptr;
  mls_odc_stack_depth = mls_odc_gate_level = mls_odc_gate_level_after_fanout = 0;
  mls_only_reduce_states = mls_stop_at_fanout_nodes = mode;
  fanout_depth_threshold = 1;
  after_fanout_level_limit = 4;
  mls_current_cone = nullptr;
  mls_clear_all_node_flags(MLS_NF_DONE | MLS_NF_ODC | MLS_NF_GLOBAL | MLS_NF_TMP1 | MLS_NF_TMP2 | MLS_NF_TMP3 |
                           MLS_NF_REPORTED);
  mls_do_odc_reduce_pass();
  mls_garbage_collect();
  mls_reverse_term_order();
  mls_do_odc_reduce_pass();
  mls_current_cone = nullptr;
  // The recorded reductions hold within their cones only.
  mls_clear_all_node_flags(MLS_NF_REPORTED);
  mls_init_new_terms_to_self();
  mls_sort_by_dag_order();
}

int mls_do_odc_reduce_pass() {
  mls_init_nodes_for_odc_pass(0);
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    mls_charge(2);
    if (is_cone_root(q)) reduce_cone(q);
  }
  mls_current_cone = nullptr;
  return 0;
}

int mls_init_nodes_for_odc_pass(int value) {
  clear_pass_flags();
  return value;
}

int mls_odc_recurse(mls_term* term, int fanout_depth, std::int32_t context, int replace) {
  OdcWalk walk;
  return walk.run(term, fanout_depth, context, replace) ? 1 : 0;
}

int mls_get_reduced_term(const mls_term* term, mls_term* out) {
  *out = *term;
  int met = 0;
  while (out->node != nullptr) {
    mls_charge(1);
    mls_node* m = out->node;
    const bool inverted = mls_is_inverted(*out);
    if (m->fanout > 1) met = 1;
    bool followed = false;
    if ((m->flags & MLS_NF_REPORTED) ||
        (!mls_first_pass_through_cone && m->visit_node == mls_current_cone && (m->flags & MLS_NF_TMP2))) {
      if (m->new_term.node == m) mls_internal_error("mlsodc", __LINE__);
      *out = with_inversion(m->new_term, inverted);
      out->term_flags &= MLS_TF_INVERT;
      followed = true;
    }
    const bool on_path = m->aux_terms != nullptr && (m->aux_terms->term_flags & MLS_TF_MARKED);
    if (!on_path) {
      if (m->flags & (MLS_NF_ODC | MLS_NF_GLOBAL)) {
        mls_term known{};
        if (!(m->flags & MLS_NF_ODC)) mls_set_gnd(&known);
        *out = with_inversion(known, inverted);
        m->flags &= ~MLS_NF_TMP2;
        m->flags |= MLS_NF_TMP1;
        m->visit_node = mls_current_cone;
      } else if (is_state_bit(m) && m->machine->busy && m->machine->odc_node != m &&
                 m->machine->odc_node != nullptr) {
        mls_node* active = m->machine->odc_node;
        mls_term inactive{};
        mls_set_gnd(&inactive);
        *out = with_inversion(inactive, inverted != ((m->flags & MLS_NF_ACTIVE_LOW) != 0));
        active->flags &= ~MLS_NF_TMP2;
        active->flags |= MLS_NF_TMP1;
        m->visit_node = mls_current_cone;
      }
    }
    if (out->node == nullptr || !followed) break;
  }
  return met;
}

void mls_push_on_odc_stack(const mls_term* r, std::int32_t context, mls_term* by_term) {
  mls_node* m = r->node;
  if (m == nullptr || (context != MLS_OP_AND && context != MLS_OP_OR)) return;
  if (!(m->flags & (MLS_NF_ODC | MLS_NF_GLOBAL))) {
    m->chain_next = mls_top_of_odc_stack;
    mls_top_of_odc_stack = m;
    m->work3 = mls_odc_gate_level;
    ++mls_odc_stack_depth;
    const bool inverted = mls_is_inverted(*r);
    const bool one = (context == MLS_OP_AND) != inverted;
    m->flags |= one ? MLS_NF_ODC : MLS_NF_GLOBAL;
    if (is_state_bit(m) && m->machine->one_hot) {
      mls_machine* machine = m->machine;
      if (machine->busy) mls_internal_error("mlsodc", __LINE__);
      const bool active_low = (m->flags & MLS_NF_ACTIVE_LOW) != 0;
      const bool active = context == MLS_OP_AND ? inverted == active_low : inverted != active_low;
      if (active) {
        machine->busy = 1;
        machine->odc_level = mls_odc_gate_level;
        machine->odc_term = by_term;
        machine->odc_node = m;
      }
    }
  }
  m->aux_terms = by_term;
}

void mls_pop_odc_stack() {
  while (mls_top_of_odc_stack != nullptr && mls_top_of_odc_stack->work3 >= mls_odc_gate_level) {
    mls_node* m = mls_top_of_odc_stack;
    m->flags &= ~(MLS_NF_ODC | MLS_NF_GLOBAL);
    if (is_state_bit(m) && m->machine->busy && m->machine->odc_node == m) {
      mls_machine* machine = m->machine;
      if (machine->odc_level < mls_odc_gate_level) mls_internal_error("mlsodc", __LINE__);
      machine->busy = 0;
      machine->odc_level = 0;
      machine->odc_term = nullptr;
      machine->odc_node = nullptr;
    }
    m->work3 = 0;
    m->aux_terms = nullptr;
    mls_top_of_odc_stack = m->chain_next;
    m->chain_next = nullptr;
    --mls_odc_stack_depth;
  }
}

void mls_set_reduced_new_term(const mls_term* term, const mls_term* reduced) {
  mls_node* m = term->node;
  // A node that reduced as a whole keeps its exact equivalent: a reduction
  // that holds in one cone only must not replace it.
  if (m == nullptr || (m->flags & MLS_NF_REPORTED)) return;
  const mls_term stored = with_inversion(*reduced, mls_is_inverted(*term));
  const bool differs =
      m->new_term.node != stored.node || ((m->new_term.term_flags ^ stored.term_flags) & MLS_TF_INVERT) != 0;
  if ((m->flags & MLS_NF_TMP2) && differs && m->visit_node == mls_current_cone) m->flags &= ~MLS_NF_TMP2;
  if (m->visit_node == mls_current_cone) return;
  m->visit_node = mls_current_cone;
  if (reduced->node == m) {
    m->flags &= ~MLS_NF_TMP2;
  } else if (mls_first_pass_through_cone) {
    m->flags |= MLS_NF_TMP2;
    m->flags &= ~MLS_NF_TMP1;
  } else {
    m->flags &= ~MLS_NF_TMP2;
  }
  m->new_term = {stored.term_flags & MLS_TF_INVERT, stored.node};
}

int mls_replace_term_if_applicable(mls_term* term, const mls_term* reduced) {
  if (term->node == nullptr) return 0;
  if (reduced->node != nullptr && (reduced->node->flags & (MLS_NF_CARRY | MLS_NF_CASCADE))) return 0;
  if (term->node == reduced->node && !((term->term_flags ^ reduced->term_flags) & MLS_TF_INVERT)) return 0;
  --term->node->fanout;
  if (reduced->node != nullptr) ++reduced->node->fanout;
  term->node = reduced->node;
  term->term_flags = (term->term_flags & ~MLS_TF_INVERT) | (reduced->term_flags & MLS_TF_INVERT);
  return 1;
}
