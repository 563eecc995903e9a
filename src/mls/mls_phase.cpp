// Polarities: inversions requested by passes are carried out on nodes and
// their references together (active-low resolution), inverted AND/OR
// gates are complemented towards their inputs (phase assignment), inverted
// pin data is absorbed by the driving node on product-term devices (NOT
// push-back), and inputs of registers and RAM and output pins that cannot
// invert get a driver of the polarity they need (look-up-table devices).  Also the
// rewiring of a module's cone and gate collapsing.  Every walk keeps an
// explicit stack.

#include <iterator>
#include <vector>

#include "database/db_types.h"
#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

int mls_debug_invert_phase = 0;

namespace {

constexpr int kMaskWord = 4, kPolarityWord = 3, kSourceWord = 5;

bool is_and_or(const mls_node* n) { return n->op == MLS_OP_AND || n->op == MLS_OP_OR; }

void invert_all_terms(mls_node* n) {
  for (mls_term* t = n->terms; !(t->term_flags & MLS_TF_END); ++t) mls_invert(t);
}

// Inverts the node's function (the node now carries the complement).
void invert_function(mls_node* n) {
  if (is_and_or(n)) {
    n->op = mls_dual_op(n->op);
    invert_all_terms(n);
  } else if (n->db_type == DBRT_DFFE && !mls_is_lut_device()) {
    mls_push_not_through_dff(n);
  } else if (n->term_count > 0) {
    mls_invert(&n->terms[0]);
  }
}

// --- Phase assignment -------------------------------------------------------------------------------

struct PhaseFrame {
  mls_node* node;
  int next;
  int flip;
};

constexpr std::uint32_t kSettled = MLS_NF_HARD | MLS_NF_NOT_PUSHED | MLS_NF_POLARITY;

// One reference of the walk; a gate reached for the first time is pushed
// so that its own terms are visited next.
void phase_term(mls_term* t, int flip, std::vector<PhaseFrame>& stack) {
  mls_charge(1);
  if (flip) mls_invert(t);
  mls_node* n = t->node;
  if (n == nullptr) return;
  if (!(n->flags & (kSettled | MLS_NF_DONE))) {
    n->flags |= MLS_NF_DONE;
    const bool complement = is_and_or(n) && (mls_is_inverted(*t) ? 1 : 0) != mls_debug_invert_phase;
    if (complement) {
      n->op = mls_dual_op(n->op);
      n->flags |= MLS_NF_MARK;
      n->flags ^= MLS_NF_ACTIVE_LOW;
    }
    stack.push_back({n, 0, complement ? 1 : 0});
  }
  if (n->flags & MLS_NF_MARK) mls_invert(t);
}

// --- Polarity fix-up ----------------------------------------------------------------------------------

bool device_inverts(const mls_node* n) {
  return (mls_ddf.hdr.flags & MLS_DDF_LUT_INPUTS_INVERTED) &&
         !(n->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_CARRY));
}

bool cannot_change(const mls_node* t) {
  return (t->flags & (MLS_NF_NO_DUP | MLS_NF_FIXED | MLS_NF_CARRY | MLS_NF_CARRY_REDUCED)) ||
         t->carry_in != nullptr || t->cascade_out != nullptr || t->cascade_in != nullptr;
}

void keep_hard(mls_node* n) {
  n->flags &= ~MLS_NF_SOFT;
  mls_set_node_flags(n, MLS_NF_KEEP | MLS_NF_HARD);
}

// A buffer cell reading t: inverted at the next resolution when needed.
mls_node* buffer_cell(mls_node* t) {
  keep_hard(t);
  const mls_term in{0, t};
  mls_node* n = mls_create_node(&in, 1, t);
  mls_set_term_flags(&n->terms[0], MLS_TF_LUT_INPUT);
  mls_add_node_to_support(t, &n->support);
  return n;
}

mls_node* driver_of_other_polarity(mls_node* t) {
  if (t->inverted_twin != nullptr) return t->inverted_twin;
  mls_node* n = nullptr;
  if (cannot_change(t)) {
    n = buffer_cell(t);
  } else if (t->flags & (MLS_NF_NOT_PUSHED | MLS_NF_POLARITY)) {
    n = mls_duplicate_node(t);
    n->flags &= ~(MLS_NF_NOT_PUSHED2 | MLS_NF_POLARITY | MLS_NF_NOT_PUSHED | MLS_NF_SOFT);
  } else {
    n = t;
  }
  const bool d = device_inverts(t) != device_inverts(n);
  const bool p = (t->flags & MLS_NF_NOT_PUSHED2) != 0;
  if (d == p)
    n->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
  else
    n->flags |= MLS_NF_POLARITY;
  if (n != t) {
    t->inverted_twin = n;
    n->inverted_twin = t;
  }
  keep_hard(n);
  return n;
}

// Which DFFE inputs are fixed up and in which cones the change is carried.
struct FixupInput {
  int position;
  bool own_cone_needs_node;  // the register's cone only when the term names a node and no ABSORB
  bool dual_cone;            // the carry partner's cone as well
  bool dual_needs_no_absorb;
};

constexpr FixupInput kFixupInputs[] = {
    {MLS_ADATA, true, false, false},
    {MLS_SCLR, false, true, false},
    {MLS_SLOAD, false, false, false},
    {MLS_CLKEN, false, true, true},
};

// The register's other fixed-up inputs, as they were before one input's
// change was carried through the register's cone.
struct KeptInputs {
  mls_term terms[std::size(kFixupInputs)];
};

KeptInputs kept_inputs(const mls_node* r) {
  KeptInputs k{};
  for (std::size_t i = 0; i < std::size(kFixupInputs); ++i) k.terms[i] = r->terms[kFixupInputs[i].position];
  return k;
}

// Each of those inputs reaches the cell on a position of its own, true: the
// change carried for one input (a node replaced by its twin of the other
// polarity) would leave another that names the same node inverted, which no
// position can take.  They keep their own terms.
void restore_other_inputs(mls_node* r, const KeptInputs& k, int position) {
  for (std::size_t i = 0; i < std::size(kFixupInputs); ++i) {
    if (kFixupInputs[i].position == position) continue;
    mls_term* t = &r->terms[kFixupInputs[i].position];
    if (t->node != k.terms[i].node) mls_replace_term_node(t, k.terms[i].node);
    t->term_flags = k.terms[i].term_flags;
  }
}

void fixup_register_input(mls_node* r, const FixupInput& in) {
  mls_term* t = &r->terms[in.position];
  if (mls_is_vcc(*t)) return;
  const mls_term old = *t;
  mls_fixup_polarity(t);
  const bool absorb = (r->flags & MLS_NF_ABSORB) != 0;
  if (!in.own_cone_needs_node || (t->node != nullptr && !absorb)) {
    const KeptInputs kept = kept_inputs(r);
    mls_fixup_tree(r, &old, t);
    restore_other_inputs(r, kept, in.position);
  }
  if (in.dual_cone && t->node != nullptr && (!in.dual_needs_no_absorb || !absorb))
    mls_fixup_tree(r->carry_dual, &old, t);
}

// --- Gate collapsing ------------------------------------------------------------------------------------

bool collapsible(std::int32_t user_op, const mls_term& t, const mls_node* f) {
  const bool inverted = mls_is_inverted(t);
  switch (user_op) {
    case MLS_OP_XOR:
      return f->op == MLS_OP_XOR;
    case MLS_OP_OR:
      return (!inverted && f->op == MLS_OP_OR) || (inverted && f->op == MLS_OP_AND);
    case MLS_OP_AND:
      return (!inverted && f->op == MLS_OP_AND) || (inverted && f->op == MLS_OP_OR);
    default:
      return false;
  }
}

// The scratch array's terms so far as a new node (N as model), which then
// stands alone at the array's start.
int chunk(mls_node* n, int e, bool sort) {
  mls_node* c = mls_create_node(mls_term_array, e, n);
  if (sort) mls_sort_terms(c);
  mls_term_array[0] = {0, c};
  return 1;
}

void collapse_into(mls_node* n) {
  int e = 0, parity = 0;
  bool found = false;
  n->list_next = nullptr;
  mls_node** tail = &n->list_next;
  for (mls_node* c = n; c != nullptr; c = c->list_next) {
    mls_charge(2);
    if (e > 1 && e + c->term_count >= MLS_TERM_ARRAY_SIZE) e = chunk(n, e, false);
    for (int i = 0; i < c->term_count; ++i) {
      const mls_term& t = c->terms[i];
      if (t.node != nullptr && (t.node->flags & MLS_NF_MARK)) {
        t.node->list_next = nullptr;
        *tail = t.node;
        tail = &t.node->list_next;
        found = true;
        if (mls_is_inverted(t) && n->op == MLS_OP_XOR) parity ^= 1;
        continue;
      }
      if (e >= MLS_TERM_ARRAY_SIZE) e = chunk(n, e, true);
      mls_term copy = t;
      if (c->op != n->op) mls_invert(&copy);
      mls_term_array[e++] = copy;
    }
  }
  if (!found) return;
  if (parity) {
    if (n->op != MLS_OP_XOR) mls_internal_error("mlsgate", 234);
    mls_invert(&mls_term_array[0]);
  }
  mls_realloc_node(n, mls_term_array, e);
  mls_sort_terms(n);
}

}  // namespace

// --- Active-low resolution and phase assignment -----------------------------------------------------------

void mls_resolve_active_low_nodes() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    for (mls_term* t = n->terms; !(t->term_flags & MLS_TF_END); ++t)
      if (t->node != nullptr && (t->node->flags & MLS_NF_NOT_PUSHED2)) mls_invert(t);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    n->flags &= ~MLS_NF_NOT_PUSHED2;
    if (!(n->flags & MLS_NF_NOT_PUSHED)) continue;
    n->flags &= ~MLS_NF_NOT_PUSHED;
    n->flags ^= MLS_NF_ACTIVE_LOW;
    n->flags |= MLS_NF_POLARITY;
    invert_function(n);
  }
  mls_phase();
}

void mls_phase() {
  mls_debug_invert_phase = mls_cfg_is_on("MLS_DEBUG_INVERT_PHASE");
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!(n->flags & kSettled)) continue;
    for (int i = 0; i < n->term_count; ++i) mls_phase_recurse(&n->terms[i], 0);
  }
}

void mls_phase_recurse(mls_term* term, int flip) {
  std::vector<PhaseFrame> stack;
  phase_term(term, flip, stack);
  while (!stack.empty()) {
    PhaseFrame& f = stack.back();
    if (f.next >= f.node->term_count) {
      stack.pop_back();
      continue;
    }
    mls_term* t = &f.node->terms[f.next++];
    phase_term(t, f.flip, stack);
  }
}

// --- NOT push-back ---------------------------------------------------------------------------------------

void mls_push_back_not_on_fanins_of_pins() {
  if (mls_is_lut_device()) mls_internal_error("mlsphase", 746);
  for (mls_node* p = mls_node_list; p != nullptr; p = p->next) {
    mls_charge(1);
    if ((p->db_type != DBRT_OUTPUT && p->db_type != DBRT_BIDIR) || p->term_count == 0) continue;
    mls_term* t = &p->terms[0];
    mls_node* d = t->node;
    if (d != nullptr && (d->db_type == DBRT_TRI || d->db_type == DBRT_OPNDRN)) {
      t = &d->terms[0];
      if (t->node != nullptr) d = t->node;
    }
    if (t->node == nullptr || !mls_is_inverted(*t)) continue;
    // A register or latch another pin reads true keeps its polarity (its
    // cell powers up as the design's register), and this pin takes the
    // inversion in a cell of its own.
    const bool read_true = (mls_is_a_ff(d) || d->db_type == DBRT_LATCH) && mls_pin_reads(d, false);
    if (!read_true && mls_invertible(d)) {
      d->flags |= MLS_NF_NOT_PUSHED | MLS_NF_NOT_PUSHED2;
    } else {
      d->flags &= ~MLS_NF_SOFT;
      mls_set_node_flags(d, MLS_NF_HARD);
    }
  }
  mls_resolve_active_low_nodes();
}

int mls_invertible(const mls_node* node) {
  if (mls_option(node, GE_AT_NOT_GATE_PUSH_BACK) == MLS_OPTION_OFF) return 0;
  if (node->db_type == DBRT_EXP || node->db_type == DBRT_INPUT) return 0;
  // A pin is no logic a NOT can be pushed into: its pad drives the data the
  // design gives it, and its readers (a bidirectional pin's) read the pad.
  if (node->flags & MLS_NF_PIN) return 0;
  if (node->db_type != DBRT_DFFE) return 1;
  // The clear becomes the preset and the preset the clear.
  auto accepted = [](const mls_term& t, int row) {
    const int mask = mls_cell_port_word(row, kMaskWord);
    const bool polarity = mls_cell_port_word(row, kPolarityWord) != 0;
    if (mask & 0x1) return true;
    if (t.node != nullptr) return false;
    if (mls_is_gnd(t)) return (mask & (polarity ? 0x2 : 0x4)) != 0;
    return (mask & (polarity ? 0x4 : 0x2)) != 0;
  };
  return accepted(node->terms[MLS_CLR], MLS_PRE) && accepted(node->terms[MLS_PRE], MLS_CLR) ? 1 : 0;
}

void mls_push_not_through_dff(mls_node* node) {
  mls_invert(&node->terms[MLS_IN1]);
  std::swap(node->terms[MLS_CLR], node->terms[MLS_PRE]);
  // A clear from a dedicated input, now the preset, is no longer the
  // register's dedicated clear: a cell marked so would be built with the
  // constant that took its place as the clear.
  mls_move_dedicated_clear_and_preset(node);
}

// --- Polarity fix-up -------------------------------------------------------------------------------------

namespace {

// An output pin of a look-up-table device is driven by its cell's output as
// it is (the pin cannot invert), so inverted pin data gets a driver of the
// polarity it needs.  Through a tri-state buffer the data is the buffer's
// input; a pin's inversion of a buffer that only it reads moves onto that
// input first.
void fixup_pin_data(mls_node* pin) {
  if (pin->term_count == 0) return;
  mls_term* t = &pin->terms[0];
  mls_node* reader = pin;
  if (mls_node* d = t->node; d != nullptr && d->db_type == DBRT_OPNDRN) return;
  if (mls_node* d = t->node; d != nullptr && d->db_type == DBRT_TRI) {
    if (mls_is_inverted(*t)) {
      if (d->fanout > 1) return;
      mls_invert(t);
      mls_invert(&d->terms[0]);
    }
    t = &d->terms[0];
    reader = d;
  }
  if (t->node == nullptr || mls_is_inverted(*t) == device_inverts(t->node)) return;
  mls_node* old = t->node;
  mls_node* driver = mls_fixup_polarity(t);
  // The support of the node whose term changed (the pin's, or the
  // tri-state buffer's, the cells they are written from) names the new
  // driver; one no support names is no cell and is dropped as unused.
  for (int i = 0; i < reader->support.count; ++i)
    if (reader->support.nodes[i] == old) reader->support.nodes[i] = driver;
}

}  // namespace

void mls_fixup_lut_polarity() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    mls_charge(2);
    if (r->db_type == DBRT_DFFE)
      for (const FixupInput& in : kFixupInputs) fixup_register_input(r, in);
    else if (mls_is_output_pin(r))
      fixup_pin_data(r);
  }
  mls_resolve_active_low_nodes();
}

void mls_resolve_ram_node_polarity() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next) {
    if (r->db_type != DBRT_RAM_SLICE) continue;
    for (int i = 1; i < r->term_count; ++i) {
      mls_charge(1);
      if (r->terms[i].node == nullptr) continue;
      const int flags = mls_port_word(mls_ddf.ec_ports, mls_ddf.ec_port_count, i - 1, kSourceWord);
      if (!(flags & 0x60)) mls_fixup_polarity(&r->terms[i]);
    }
  }
  mls_resolve_active_low_nodes();
}

mls_node* mls_fixup_polarity(mls_term* term) {
  mls_node* t = term->node;
  if (t == nullptr) return nullptr;
  const bool mismatch =
      (mls_is_inverted(*term) != device_inverts(t)) != ((t->flags & MLS_NF_NOT_PUSHED2) != 0);
  if (!mismatch) {
    t->flags &= ~MLS_NF_SOFT;
    mls_set_node_flags(t, MLS_NF_POLARITY | MLS_NF_HARD);
    return t;
  }
  mls_node* n = driver_of_other_polarity(t);
  mls_replace_term_node(term, n);
  return n;
}

void mls_fixup_tree(mls_node* reg, const mls_term* old_term, const mls_term* term) {
  if (reg == nullptr || term->node == nullptr || old_term->node == nullptr) return;
  const std::uint32_t invert = (old_term->term_flags ^ term->term_flags) & MLS_TF_INVERT;
  const mls_term replacement{invert, term->node};
  mls_change_tree(reg, old_term->node, &replacement);
}

void mls_change_tree(mls_node* top, mls_node* old, const mls_term* replacement) {
  mls_node* target = replacement->node;
  mls_set_support_flags(&top->support, MLS_NF_MARK1);
  target->flags |= MLS_NF_MARK1;
  struct Frame {
    mls_node* node;
    int next;
  };
  std::vector<Frame> stack{{top, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    mls_node* n = f.node;
    if (f.next >= n->term_count) {
      for (int i = 0; i < n->support.count; ++i)
        if (n->support.nodes[i] == old) n->support.nodes[i] = target;
      stack.pop_back();
      continue;
    }
    mls_charge(1);
    mls_term* t = &n->terms[f.next++];
    if (t->node == nullptr) continue;
    if (t->node == old) {
      mls_replace_term_node(t, target);
      if (mls_is_inverted(*replacement)) mls_invert(t);
      continue;
    }
    if ((t->node->flags & MLS_NF_MARK1) || (t->term_flags & MLS_TF_LUT_INPUT)) continue;
    if (t->node->flags & MLS_NF_FIXED) mls_internal_error("mlsphase", 622);
    stack.push_back({t->node, 0});
  }
  mls_clear_support_flags(&top->support, MLS_NF_MARK1);
  top->flags &= ~MLS_NF_MARK1;
  target->flags &= ~MLS_NF_MARK1;
  mls_clear_support_flags(&old->support, MLS_NF_MARK1);
  old->flags &= ~MLS_NF_MARK1;
}

// --- Gate collapsing ------------------------------------------------------------------------------------

void mls_collapse_gates() {
  mls_mark_gates_to_collapse(nullptr);
  mls_collapse_marked_gates();
}

const char* mls_mark_gates_to_collapse(const char* text) {
  mls_clear_all_node_flags(MLS_NF_VISIT | MLS_NF_MARK);
  constexpr std::uint32_t kNotCandidate = MLS_NF_VISIT | MLS_NF_SOFT | MLS_NF_HARD | MLS_NF_KEEP;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    for (int i = 0; i < n->term_count; ++i) {
      mls_charge(1);
      const mls_term& t = n->terms[i];
      mls_node* f = t.node;
      if (f == nullptr) continue;
      if (f->flags & MLS_NF_CARRY) {
        n->flags &= ~MLS_NF_MARK;
        n->flags |= MLS_NF_VISIT;
      }
      bool mark = false;
      if (f->fanout < 2 && !(f->flags & kNotCandidate) &&
          mls_option(f, GE_AT_DECOMPOSE_GATES) == MLS_OPTION_ON) {
        f->flags |= MLS_NF_VISIT;
        mark = collapsible(n->op, t, f);
      }
      if (mark)
        f->flags |= MLS_NF_MARK;
      else
        f->flags &= ~MLS_NF_MARK;
    }
  }
  return text;
}

void mls_collapse_marked_gates() {
  if (mls_term_array_busy) mls_internal_error("mlsgate", __LINE__);
  mls_term_array_busy = 1;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->op != MLS_OP_NONE && !(n->flags & MLS_NF_MARK)) collapse_into(n);
  mls_term_array_busy = 0;
}
