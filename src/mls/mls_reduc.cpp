// Constant and trivial reduction: constants, single-term gates, repeated
// literals and buffers are removed from the whole network; every node gets
// the replacement term that stands for it, registers and latches whose
// controls are constant are resolved (with warnings), and a garbage
// collection with DAG ordering redirects every use and drops dead nodes.
// The walk into a node's fanins keeps an explicit stack; a term that leads
// back to a node on the walk's path is left as it is, so loops end.

#include <optional>
#include <vector>

#include "database/db_types.h"
#include "mls/mls_internal.h"

int mls_change_flag = 0;

namespace {

mls_term constant(bool vcc) { return {vcc ? 0u : MLS_TF_INVERT, nullptr}; }

mls_term with_inversion(mls_term t, const mls_term& by) {
  if (mls_is_inverted(by)) mls_invert(&t);
  return t;
}

bool same_node(const mls_term& a, const mls_term& b) { return a.node == b.node; }
bool opposite(const mls_term& a, const mls_term& b) {
  return ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) != 0;
}

// Steps 1 and 2 of reducing a term: the answer without reducing its node.
std::optional<mls_term> known_term(const mls_term& term) {
  const mls_node* n = term.node;
  if (n == nullptr || (n->flags & MLS_NF_VISIT)) return term;
  if (n->op == MLS_OP_NONE || (n->flags & (MLS_NF_MARK | MLS_NF_DONE)))
    return with_inversion(n->new_term, term);
  return std::nullopt;
}

struct Frame {
  mls_term incoming;
  mls_node* node;
  int read = 0, write = 0, parity = 0;
  bool decided = false;
  mls_term r{};
};

Frame start_node(const mls_term& term) {
  Frame f;
  f.incoming = term;
  f.node = term.node;
  f.node->flags |= MLS_NF_VISIT;
  f.r = constant(f.node->op == MLS_OP_AND);
  return f;
}

void decide(Frame& f, bool vcc) {
  f.r = constant(vcc);
  f.decided = true;
}

// Step 3: one reduced term of the node being reduced.
void take_term(Frame& f, const mls_term& t) {
  mls_node* n = f.node;
  const std::int32_t op = n->op;
  n->terms[f.read] = t;
  if (mls_is_gnd(t)) {
    if (op == MLS_OP_AND || op == MLS_OP_BUFFER) decide(f, false);
    return;
  }
  if (mls_is_vcc(t)) {
    if (op == MLS_OP_OR || op == MLS_OP_BUFFER) decide(f, true);
    if (op == MLS_OP_XOR) f.parity ^= 1;
    return;
  }
  for (int k = 0; k < f.write; ++k) {
    mls_term& kept = n->terms[k];
    if (!same_node(kept, t)) continue;
    if (op == MLS_OP_XOR) {
      if (opposite(kept, t)) f.parity ^= 1;
      kept = constant(false);
      f.r = constant(false);
      mls_change_flag = 1;
    } else if (opposite(kept, t) && (op == MLS_OP_AND || op == MLS_OP_OR)) {
      decide(f, op == MLS_OP_OR);
    }
    return;
  }
  n->terms[f.write++] = t;
  f.r = t;
}

// A cascade input that is constant, or a cascade gate that is constant.
void resolve_cascade(mls_node* n, mls_term& r) {
  auto cut = [&] {
    n->cascade_in->flags &= ~MLS_NF_CASCADE;
    n->cascade_in->cascade_out = nullptr;
    n->cascade_in = nullptr;
  };
  if (n->cascade_in != nullptr && n->cascade_in->new_term.node == nullptr) {
    if (mls_is_gnd(n->cascade_in->new_term)) {
      n->new_term = constant(false);
      r = with_inversion(constant(false), r);
    }
    cut();
  }
  if (n->cascade_in != nullptr && mls_is_vcc(n->new_term) && n->new_term.node == nullptr) {
    mls_node* c = n->cascade_in;
    n->new_term = {0, c};
    r = {r.term_flags & MLS_TF_INVERT, c};
    cut();
  }
}

// Steps 4 to 7: the node's outcome.
mls_term finish_node(Frame& f) {
  mls_node* n = f.node;
  const int kept = f.write;
  if (f.parity && kept > 0) mls_invert(&n->terms[0]);
  mls_term r = f.r;
  const bool may_collapse =
      r.node == nullptr || (!(n->flags & MLS_NF_KEEP) && !(r.node->flags & MLS_NF_CARRY));
  if ((kept <= 1 || f.decided) && may_collapse) {
    if (f.parity) mls_invert(&r);
    n->new_term = r;
    n->flags |= MLS_NF_MARK;
    n->terms[0] = r;
    mls_truncate_terms(n, 1);
    if (mls_is_inverted(f.incoming)) mls_invert(&r);
    mls_change_flag = 1;
  } else {
    r = f.incoming;
    mls_truncate_terms(n, kept);
    mls_sort_terms(n);
  }
  resolve_cascade(n, r);
  n->flags |= MLS_NF_DONE;
  n->flags &= ~MLS_NF_VISIT;
  return r;
}

void replace_by(mls_node* node, mls_term t, bool changed) {
  node->new_term = t;
  if (!changed) return;
  node->flags |= MLS_NF_MARK;
  mls_change_flag = 1;
}

bool is_buffer_like(std::int32_t type) {
  switch (type) {
    case DBRT_CARRY:
    case DBRT_CASCADE:
    case DBRT_EXP:
    case DBRT_MCELL:
    case DBRT_SCLK:
    case DBRT_SOFT:
    case DBRT_WIRE:
    case DBRT_GLOBAL:
      return true;
    default:
      return false;
  }
}

// How many gates of a register's clock are read to see whether the
// register's own 0 holds it still.
constexpr int kClockGates = 64;

bool is_register_type(std::int32_t type) {
  return type == DBRT_DFFE || type == DBRT_JKFFE || type == DBRT_SRFFE || type == DBRT_TFFE ||
         type == DBRT_DFF;
}

// The value of `t` while register `reg` holds 0, reading at most `budget`
// gates: 1 or 0 when that alone decides it, -1 when some other signal
// does (or the gates to read run out).
int value_while_clear(const mls_term& t, const mls_node* reg, int& budget) {
  int v = -1;
  const mls_node* n = t.node;
  // Gates are read on product-term parts only, where a node's operator
  // is its function (a look-up table's mask may stand for another), and
  // never a carry or cascade link, whose value another node shares.
  const bool readable = n != nullptr && budget > 0 && n->term_count > 0 && !mls_is_lut_device() &&
                        n->cascade_in == nullptr && !(n->flags & MLS_NF_CARRY);
  if (n == nullptr) {
    v = 1;
  } else if (n == reg) {
    v = 0;
  } else if (readable && is_buffer_like(n->db_type)) {
    --budget;
    v = value_while_clear(n->terms[0], reg, budget);
  } else if (readable && !is_register_type(n->db_type) && n->db_type != DBRT_LATCH &&
             (n->op == MLS_OP_AND || n->op == MLS_OP_OR || n->op == MLS_OP_XOR)) {
    // AND: 0 decides, OR: 1 decides; XOR is known only when every term is.
    --budget;
    const int decides = n->op == MLS_OP_AND ? 0 : 1;
    bool open = false;
    int parity = 0;
    for (int i = 0; i < n->term_count && v < 0; ++i) {
      const int w = value_while_clear(n->terms[i], reg, budget);
      if (w < 0)
        open = true;
      else if (n->op == MLS_OP_XOR)
        parity ^= w;
      else if (w == decides)
        v = decides;
    }
    if (v < 0 && !open) v = n->op == MLS_OP_XOR ? parity : 1 - decides;
  }
  if (v >= 0 && mls_is_inverted(t)) v = 1 - v;
  return v;
}

bool clock_still_while_clear(const mls_node* reg) {
  int budget = kClockGates;
  return value_while_clear(reg->terms[MLS_CLK], reg, budget) >= 0;
}

void reduce_buffer_like(mls_node* n) {
  const mls_term first = n->terms[0];
  if (mls_is_vcc(first) && n->cascade_in != nullptr) {
    mls_node* c = n->cascade_in;
    n->new_term = {0, c};
    c->flags &= ~MLS_NF_CASCADE;
    c->cascade_out = nullptr;
    n->cascade_in = nullptr;
    return;
  }
  if (first.node != nullptr) {
    if (first.node->flags & MLS_NF_CARRY) return;
    const bool soft_over_hard =
        n->db_type == DBRT_SOFT && !(n->flags & MLS_NF_HARD) && (first.node->flags & MLS_NF_HARD);
    if ((n->flags & MLS_NF_KEEP) && !soft_over_hard) return;
  }
  n->new_term = first;
}

// One node of the sweep, after its terms were reduced.
void reduce_by_type(mls_node* n) {
  const std::int32_t type = n->db_type;
  if (is_buffer_like(type)) {
    if (n->term_count > 0) reduce_buffer_like(n);
  } else if (is_register_type(type)) {
    mls_reduce_dff(n);
  } else if (type == DBRT_BIDIR || type == DBRT_OUTPUT || type == DBRT_TRI || type == DBRT_OPNDRN) {
    return;
  } else if (type == DBRT_LATCH) {
    if (!(mls_ddf.hdr.flags & MLS_DDF_LATCHES_AS_LOGIC)) mls_reduce_latch(n);
  } else if (n->op != MLS_OP_NONE) {
    n->new_term = mls_reduce_term(n->new_term);
  }
}

}  // namespace

mls_term mls_reduce_term(mls_term term) {
  if (std::optional<mls_term> known = known_term(term)) return *known;
  std::vector<Frame> stack{start_node(term)};
  while (true) {
    Frame& f = stack.back();
    mls_charge(2);
    if (!f.decided && f.read < f.node->term_count) {
      const mls_term t = f.node->terms[f.read];
      if (std::optional<mls_term> known = known_term(t)) {
        take_term(f, *known);
        ++f.read;
      } else {
        stack.push_back(start_node(t));
      }
      continue;
    }
    const mls_term r = finish_node(f);
    stack.pop_back();
    if (stack.empty()) return r;
    take_term(stack.back(), r);
    ++stack.back().read;
  }
}

void mls_reduce() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~MLS_NF_MARK;
  mls_init_new_terms_to_self();
  do {
    mls_change_flag = 0;
    mls_clear_all_node_flags(MLS_NF_VISIT | MLS_NF_DONE);
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      mls_charge(3);
      // A node already replaced needs no further sweep; marked as on the
      // recursion path while its terms were reduced, it would hide its
      // replacement from a loop that leads back to it (a register reduced
      // to a constant left the gates of its loop reading it).
      if (n->flags & (MLS_NF_DONE | MLS_NF_MARK)) continue;
      n->flags |= MLS_NF_VISIT;
      for (int i = 0; i < n->term_count; ++i) n->terms[i] = mls_reduce_term(n->terms[i]);
      n->flags &= ~MLS_NF_VISIT;
      reduce_by_type(n);
    }
  } while (mls_change_flag);
  mls_update_all_nodes();
  mls_sort_by_dag_order();
}

void mls_reduce_dff(mls_node* node) {
  if (node->flags & (MLS_NF_MARK | MLS_NF_DONE)) return;
  node->flags |= MLS_NF_DONE;
  if (!mls_is_vcc(node->terms[MLS_ALOAD])) return;
  const mls_term& clr = node->terms[MLS_CLR];
  const mls_term& pre = node->terms[MLS_PRE];
  const bool active_low = (node->flags & MLS_NF_ACTIVE_LOW) != 0;
  if (mls_is_gnd(clr)) {
    mls_msg_node(mls_is_gnd(pre) ? MLS_E_CLEAR_AND_PRESET
                 : active_low    ? MLS_W_REGISTER_VCC
                                 : MLS_W_REGISTER_GND,
                 node);
    replace_by(node, constant(false), true);
    return;
  }
  if (mls_is_gnd(pre) && mls_is_vcc(clr)) {
    mls_msg_node(active_low ? MLS_W_REGISTER_GND : MLS_W_REGISTER_VCC, node);
    replace_by(node, constant(true), true);
    return;
  }
  if (clr.node != nullptr && clr.node == pre.node && opposite(clr, pre)) {
    if (!(node->flags & MLS_NF_KEEP)) replace_by(node, clr, false);
    return;
  }
  // A register that never loads a 1 keeps the value it powers up with, 0;
  // an inverted one (NOT-gate push-back) powers up high where the design's
  // powered up low, and stays so in the design only until it loads: it
  // stays a register, and the power-up is reported with the others.  (A
  // register of data VCC read inverted became the constant 1, which the
  // design's was not until its first clock.)
  // So does one whose clock its own 0 holds still (a register clocking
  // itself): no edge ever comes to load a 1.
  const bool never_set = !active_low && mls_is_vcc(pre) &&
                         (mls_is_constant(node->terms[MLS_CLK]) || mls_is_gnd(node->terms[MLS_CLKEN]) ||
                          mls_is_gnd(node->terms[MLS_IN1]) || clock_still_while_clear(node));
  if (never_set) {
    mls_msg_node(MLS_W_REGISTER_GND, node);
    replace_by(node, constant(false), true);
  }
}

void mls_reduce_latch(mls_node* node) {
  if (node->flags & (MLS_NF_MARK | MLS_NF_DONE)) return;
  node->flags |= MLS_NF_DONE;
  const mls_term ena = node->terms[MLS_CLK];
  if (ena.node != nullptr) return;
  if (mls_is_gnd(ena)) {
    node->new_term = constant(false);
    mls_msg_node(MLS_W_LATCH_GND, node);
  } else {
    node->new_term = node->terms[MLS_IN1];
    node->db_type = DBRT_MCELL;
    mls_truncate_terms(node, 1);
    mls_msg_node(MLS_W_LATCH_BUFFER, node);
  }
  node->flags |= MLS_NF_MARK;
}

void mls_init_new_terms_to_self() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->new_term = {0, n};
}

// --- The constant sweep ---------------------------------------------------------------------------------

void mls_reduce_vcc_and_gnd_terms() {
  mls_init_new_terms_to_self();
  bool again = true;
  while (again) {
    again = false;
    mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE);
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      mls_charge(2);
      if (n->new_term.node != nullptr && mls_node_reduces_to_vcc_or_gnd(n) && (n->flags & MLS_NF_DONE))
        again = true;
    }
    mls_sort_by_dag_order();
  }
}

int mls_node_reduces_to_vcc_or_gnd(mls_node* node) {
  mls_update_terms(node);
  if (node->flags & MLS_NF_FIXED) return 0;
  const std::int32_t op = node->op;
  int kept = 0, parity = 0;
  bool decided = false, changed = true;
  mls_term last{};
  while (changed && !decided) {
    changed = false;
    kept = 0;
    for (int i = 0; i < node->term_count && !decided; ++i) {
      mls_charge(1);
      const mls_term t = node->terms[i];
      last = t;
      if (mls_is_vcc(t)) {
        parity ^= op == MLS_OP_XOR;
        decided = op == MLS_OP_OR;
      } else if (mls_is_gnd(t)) {
        decided = op == MLS_OP_AND;
      } else if (!(t.node->flags & MLS_NF_MARK)) {
        node->terms[kept] = t;
        t.node->flags |= MLS_NF_MARK | MLS_NF_DONE;
        t.node->aux_terms = &node->terms[kept++];
      } else {
        mls_term* first = t.node->aux_terms;
        if (op == MLS_OP_XOR) {
          *first = constant(opposite(*first, t));
          t.node->fanout -= 2;
          // The pair is gone: its node is no longer a term here, and its
          // mark would make a later literal of it (in this gate, or in the
          // next gate the sweep reduces) a repeat of the constant.
          t.node->flags &= ~MLS_NF_MARK;
          changed = true;
        } else if (opposite(*first, t)) {
          decided = op == MLS_OP_AND || op == MLS_OP_OR;
          if (decided) last = constant(op == MLS_OP_OR);
        }
      }
    }
    if (kept == 0 && !decided) node->terms[kept++] = last;
    for (int i = 0; i < kept; ++i)
      if (node->terms[i].node != nullptr) node->terms[i].node->flags &= ~MLS_NF_MARK;
    mls_truncate_terms(node, kept);
  }
  if (decided)
    for (int i = 0; i < kept; ++i)
      if (node->terms[i].node != nullptr) --node->terms[i].node->fanout;
  const bool constant_only = kept == 1 && node->terms[0].node == nullptr;
  if (!decided && !constant_only) {
    if (parity) mls_invert(&node->terms[0]);
    node->term_count = kept;
    return 0;
  }
  if (op == MLS_OP_XOR) {
    node->new_term = constant(parity == 1);
  } else {
    if (last.node != nullptr && ((node->flags & MLS_NF_HARD) || (last.node->flags & MLS_NF_CARRY))) return 0;
    node->new_term = last;
  }
  return 1;
}

void mls_report_missing_clocks() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    if (n->db_type != DBRT_DFFE) continue;
    if (mls_is_constant(n->terms[MLS_CLK]) || mls_is_gnd(n->terms[MLS_CLKEN]))
      mls_msg_node(MLS_W_NO_CLOCK, n);
  }
}
