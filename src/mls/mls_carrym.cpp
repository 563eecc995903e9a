// Sum and carry merging: a carry node and a sum node that read the same
// carry-in share one logic cell.  In arithmetic mode the cell's table is
// split into two 3-input tables over a, b and the carry-in; in the counter
// modes the cell's own register output feeds both tables and the free
// inputs take enable, clear or up/down, load data and an active-low load.
//
// The search for an input assignment records its choices in an
// mls_carry_info and restores them on every failed branch.  Its cell
// allowance counts the extra cells a mode may cost: opening a module that
// then needs no cell of its own gives one back, a signal that needs a
// buffer cell takes one.
//
// Carry-path marks while one pair is tried: TMP1 (0x1000000) the node
// depends on the chain's carry-in, TMP2 (0x2000000) the node depends on the
// output of the register being merged, TMP3 (0x4000000) the node's buffer
// is already counted.

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "genlib/ge_logopt.h"
#include "mls/mls_internal.h"

namespace {

// Pairs carry nodes with sum nodes and writes accepted pairs back as chain links, support sets and
// register terms. The driver at the end resets the links, tries the known carry chains, then pairs
// by shared fan-in, then looks at lone registers. An attempt first picks a sum candidate, then
// checks chain legality and loops, marks carry paths and searches for an input assignment. The
// searches share one mls_carry_info and flag bits on the nodes themselves, so marks have to be set
// before a search and cleared after it. Attempts recurse along cascades, so accepting one pair can
// commit others.
constexpr const char* kUnit = "mlscarry";

constexpr std::uint32_t kWalk = MLS_NF_VISIT;          // 0x1: loop check walk
constexpr std::uint32_t kIllegal = MLS_NF_MARK;        // 0x2: no look-up-table input of a carry cell
constexpr std::uint32_t kVisited = MLS_NF_DONE;        // 0x4: merge by fan-in
constexpr std::uint32_t kMember = MLS_NF_MARK1;        // 0x8: support member of the node searched
constexpr std::uint32_t kConverted = MLS_NF_FIT_MARK;  // 0x80: soft table made by fan-out conversion
constexpr std::uint32_t kSum = MLS_NF_CARRY_REDUCED;   // 0x100
constexpr std::uint32_t kGated = MLS_NF_REQ_RESULT;    // 0x400: counter cell, gated form
constexpr std::uint32_t kCounter = MLS_NF_ABSORB;      // 0x800: counter cell
constexpr std::uint32_t kOnCarryIn = MLS_NF_TMP1;      // 0x1000000
constexpr std::uint32_t kOnRegister = MLS_NF_TMP2;     // 0x2000000
constexpr std::uint32_t kBuffered = MLS_NF_TMP3;       // 0x4000000
constexpr std::uint32_t kPathMarks = kOnCarryIn | kOnRegister;
constexpr std::uint32_t kClocked = MLS_NF_BOUNDARY;    // 0x40000000
constexpr std::uint32_t kFixedPolarity = MLS_NF_PERIPHERAL;  // 0x10000000

// A term with no node and no flags also stands for VCC, so an unused slot and constant one look
// the same. GND carries the invert flag and therefore counts as occupied.
bool empty(const mls_term& t) { return t.node == nullptr && t.term_flags == 0; }
mls_term with_inversion(mls_term t, bool invert) {
  if (invert) t.term_flags ^= MLS_TF_INVERT;
  return t;
}
int inv_bit(const mls_term& t) { return mls_is_inverted(t) ? 1 : 0; }

// The node's function is an AND when seen with the given inversion.
bool effective_and(const mls_node* n, int inv) {
  return (n->op == MLS_OP_AND && inv == 0) || (n->op == MLS_OP_OR && inv == 1);
}

// One cell is saved when the module is opened up: it is used once (and was
// not made by fan-out conversion), or it depends on the carry-in.
int module_bonus(const mls_node* n) {
  if (!mls_is_module(n)) return 0;
  return ((!(n->flags & kConverted) && n->fanout == 1) || (n->flags & kOnCarryIn)) ? 1 : 0;
}

// A node whose function may be looked through: not a register, a pin, a
// fixed-function node nor a clocked boundary.
bool can_descend(const mls_node* t) {
  return t != nullptr && t->is_register == 0 && !(t->flags & (kClocked | MLS_NF_FIXED)) && t->term_count > 0;
}

// The register term at the slot, VCC when the register has fewer terms.
mls_term reg_term(const mls_node* r, int slot) { return slot < r->term_count ? r->terms[slot] : mls_term{0, nullptr}; }

// Stores the term at the register slot, moving one use of the old node to the new.
void store_reg_term(mls_node* r, int slot, const mls_term& t) {
  if (slot >= r->term_count) return;
  mls_term* at = &r->terms[slot];
  if (at->node != nullptr) --at->node->fanout;
  *at = t;
  if (t.node != nullptr) ++t.node->fanout;
}

// Nodes of the cone of the root: reached through followed terms, ending at
// the root's support members (and at other modules).
bool cone_leaf(const mls_node* root, const mls_node* n) {
  return n == root || mls_node_is_in_support(n, &root->support) || mls_is_module(n);
}

// Visits the inner nodes of the root's cone, leaves first, the root last.
template <typename F>
void for_cone(mls_node* root, F&& visit) {
  std::unordered_set<mls_node*> seen{root};
  std::vector<std::pair<mls_node*, bool>> stack{{root, false}};
  while (!stack.empty()) {
    auto& [n, expanded] = stack.back();
    // An entry is met twice: first to push its inputs, and again, once everything pushed above it
    // is gone, to be visited.
    if (expanded) {
      mls_node* done = n;
      stack.pop_back();
      visit(done);
      continue;
    }
    expanded = true;
    // The node pointer is copied because n refers into the vector, and the emplace_back below may
    // reallocate it.
    mls_node* at = n;
    for (int i = 0; i < mls_terms_followed(at); ++i) {
      mls_node* t = at->terms[i].node;
      if (t == nullptr || cone_leaf(root, t) || !seen.insert(t).second) continue;
      if (t->flags & MLS_NF_FIXED) mls_internal_error(kUnit, 2210);
      stack.emplace_back(t, false);
    }
  }
}

}  // namespace

// --- Cell input assignment ----------------------------------------------------------------------------

int mls_buffers_required(const mls_term& term) {
  // Returns the extra cells, 0 or 1, needed to bring the term to a cell input. Constants and nodes
  // whose buffer is already counted cost nothing. A node that is no module costs one, and so does
  // a module whose needed inversion cannot be absorbed or that sits behind a carry or cascade
  // link. For example, an inverted term on a module flagged kSum, with no other polarity flag in
  // play, gives inv 1 and is polarity-bound, so the result is 1.
  mls_node* n = term.node;
  if (n == nullptr || (n->flags & kBuffered)) return 0;
  if (!mls_is_module(n) || ((n->flags & kConverted) && !(n->flags & kOnCarryIn))) return 1;
  int inv = inv_bit(term);
  if ((mls_ddf.hdr.flags & MLS_DDF_LUT_INPUTS_INVERTED) &&
      !(n->flags & (MLS_NF_CARRY | MLS_NF_PIN | kFixedPolarity)))
    inv ^= 1;
  if (n->flags & MLS_NF_NOT_PUSHED2) inv ^= 1;
  constexpr std::uint32_t kPolarityBound = MLS_NF_NOT_PUSHED | MLS_NF_POLARITY | MLS_NF_NO_DUP | MLS_NF_FIXED |
                                           MLS_NF_CASCADE | MLS_NF_CARRY | kSum;
  // The inversion can be absorbed into the node when no flag ties its polarity and no following
  // carry reads it.
  const bool usable = inv == 0 || (!(n->flags & kPolarityBound) && n->carry_out == nullptr);
  const bool chained = n->carry_in != nullptr || n->cascade_in != nullptr || n->auto_cascade_in != nullptr;
  return usable && !chained ? 0 : 1;
}

// Tells whether the node is already available to the table, so it needs no new slot. Rule 0 fills
// a and b, rule 1 fills a alone and rule 2 fills b alone. Under rules 1 and 2 the register output
// counts as present as well, since these belong to the counter modes. Under rule 2 neither a nor d
// is visible.
int mls_is_in_info_structure(const mls_carry_info& info, const mls_node* n, int slot_rule) {
  if (n == info.carry_in || n == info.sum_b.node) return 1;
  if (slot_rule != 2 && n == info.d.node) return 1;
  if (slot_rule != 0 && n == info.register_node) return 1;
  if (slot_rule != 2 && n == info.a.node) return 1;
  if (slot_rule != 1 && n == info.b.node) return 1;
  return 0;
}

// Places each input of n in a or b, or looks through it to its own inputs. Odd passes stop at
// modules carrying kMember, even passes at modules in general; passes 2 and 3 may also open such a
// boundary. The count goes up for each module opened and down for each new input that needs a cell
// of its own. On failure a, b and the count are back at their entry values.
int mls_carry_set_ab_recurse(mls_carry_info& info, mls_node* n, int slot_rule, int* count, int pass) {
  const mls_term a0 = info.a, b0 = info.b;
  const int count0 = *count;
  auto fail = [&] {
    info.a = a0;
    info.b = b0;
    *count = count0;
    return 0;
  };
  const bool odd = (pass & 1) != 0;
  for (int i = 0; i < mls_terms_followed(n); ++i) {
    const mls_term term = n->terms[i];
    mls_node* t = term.node;
    if (t == nullptr) continue;
    bool resolved = false;
    const bool boundary = mls_is_module(t) && (!(t->flags & kOnCarryIn) || mls_is_carry(t)) &&
                          (!odd || (t->flags & kMember));
    if (boundary) {
      // A boundary is opened only in the two higher passes, and only when it
      // is a plain gate module outside any chain.
      if ((pass == 2 || pass == 3) && t->carry_in == nullptr && !(t->flags & (MLS_NF_FIXED | MLS_NF_CARRY)) &&
          can_descend(t) && t->op != MLS_OP_NONE) {
        ++*count;
        if (pass == 2) {
          // These marks do not nest: pass 2 runs without member marks, and the pass 1 call made
          // here opens no further boundary, so clearing them afterwards cannot wipe marks a caller
          // still needs.
          mls_set_support_flags(&t->support, kMember);
          resolved = mls_carry_set_ab_recurse(info, t, slot_rule, count, 1) != 0;
          mls_clear_support_flags(&t->support, kMember);
        } else {
          resolved = mls_carry_set_ab_recurse(info, t, slot_rule, count, 0) != 0;
        }
        // The failed call has already restored the count to its value on entry, so only the one
        // added for opening this module is taken back.
        if (!resolved) --*count;
      }
    } else {
      if (t->flags & MLS_NF_FIXED) mls_internal_error(kUnit, 1983);
      if (can_descend(t)) {
        const bool module = mls_is_module(t);
        if (module) ++*count;
        // Below a support member the marks no longer describe the inputs, so the search goes on
        // with plain module boundaries.
        const int sub = odd && (t->flags & kMember) ? 0 : pass;
        resolved = mls_carry_set_ab_recurse(info, t, slot_rule, count, sub) != 0;
        if (!resolved && module) --*count;
      }
    }
    if (resolved) continue;
    // From here on the node itself has to be a table input. One that depends on the carry-in,
    // other than the carry-in itself, cannot be, nor can one marked kIllegal.
    if (t != info.carry_in && (t->flags & (kOnCarryIn | kIllegal))) return fail();
    if (mls_is_in_info_structure(info, t, slot_rule)) continue;
    if (!mls_is_module(t) || (t->flags & kConverted)) --*count;
    // The node test alone would not do: a GND in the slot has no node either, but it is a choice
    // already made.
    if (slot_rule != 2 && info.a.node == nullptr && empty(info.a)) {
      info.a = term;
    } else if (slot_rule != 1 && info.b.node == nullptr && empty(info.b)) {
      info.b = term;
    } else {
      return fail();
    }
  }
  return 1;
}

// Runs one pass and accepts it when allowance plus count is not negative. With allowance 0, one
// input that needs its own cell gives -1 and is refused, but if a module was opened as well the
// sum is 0 and it passes. When refused, a and b are restored; the member marks are cleared in both
// cases.
int mls_do_carry_set_ab_pass(mls_carry_info& info, mls_node* n, int slot_rule, int allowance, int pass) {
  const mls_term a0 = info.a, b0 = info.b;
  const bool odd = (pass & 1) != 0;
  if (odd && (n->flags & kIllegal)) return 0;
  if (odd) mls_set_support_flags(&n->support, kMember);
  int count = 0;
  int ok = mls_carry_set_ab_recurse(info, n, slot_rule, &count, pass);
  // The balance is tested after the whole search, since a module opened late can pay for an extra
  // input met early.
  if (ok && allowance + count < 0) ok = 0;
  if (!ok) {
    info.a = a0;
    info.b = b0;
  }
  if (odd) mls_clear_support_flags(&n->support, kMember);
  return ok;
}

int mls_carry_set_ab(mls_carry_info& info, mls_node* n, int slot_rule, int allowance) {
  // Passes that may open boundary modules go first, and the first assignment within the allowance
  // wins, even if a later pass would fit too.
  for (int pass = 3; pass >= 0; --pass)
    if (mls_do_carry_set_ab_pass(info, n, slot_rule, allowance, pass)) return 1;
  return 0;
}

// Treats q as the load branch and p as the counting branch of a two-way select. A node found in
// both with opposite polarity becomes the select d, any other input of q has to fit the single
// slot c, and the rest of p goes to slot a. Both term lists must be sorted by term rank, because
// they are walked side by side. On failure the whole info is restored.
int mls_carry_cofactor(mls_carry_info& info, mls_node* p, mls_node* q, int inv_p, int inv_q, int allowance) {
  const mls_carry_info saved = info;
  allowance += module_bonus(p) + module_bonus(q);
  int i = 0;
  bool failed = false;
  for (int j = 0; j < q->term_count && !failed; ++j) {
    const mls_term qt = q->terms[j];
    const std::int32_t rank = mls_term_rank(qt);
    while (i < p->term_count && mls_term_rank(p->terms[i]) < rank) ++i;
    mls_node* x = qt.node;
    if (x == nullptr) continue;
    // The load branch bypasses the cell's tables, so none of its inputs may depend on the carry-in
    // or on the register being merged.
    if (x->flags & (kPathMarks | kIllegal)) {
      failed = true;
      break;
    }
    if (i < p->term_count && p->terms[i].node == x) {
      const int pol_p = inv_p ^ inv_bit(p->terms[i]);
      const int pol_q = inv_q ^ inv_bit(qt);
      ++i;
      if ((empty(info.d) || info.d.node == x) && pol_p != pol_q) {
        // d is stored active low. If q is x & data, the load happens while x is 1, so d becomes
        // !x; if q is x | data, it happens while x is 0, so d is x unchanged.
        info.d = with_inversion(qt, q->op == MLS_OP_AND);
        continue;
      }
    }
    const mls_term wanted = with_inversion(qt, inv_q != 0);
    // With an asynchronous load c already holds that load's data, and the synchronous data must
    // then be the same node with the same polarity.
    if (empty(info.c) && !info.has_async_load) {
      info.c = wanted;
    } else if (info.c.node != x || inv_bit(info.c) != inv_bit(wanted)) {
      failed = true;
    }
  }
  if (!failed) {
    // The buffers for d and c are charged before slot a is searched. The asynchronous load data is
    // left out, as it was there before the merge.
    int need = mls_buffers_required(info.d);
    if (!info.has_async_load) need += mls_buffers_required(info.c);
    if (mls_carry_set_ab(info, p, 1, allowance - need)) return 1;
  }
  info = saved;
  return 0;
}

// Looks for a load select below n, ignoring constants and the gating signal. A single remaining
// input is followed with its inversion carried along, two must form a select, and a third ends the
// search before anything has changed.
int mls_carry_set_cd(mls_carry_info& info, mls_node* n, int inv, int allowance) {
  const mls_term c0 = info.c, d0 = info.d;
  allowance += module_bonus(n);
  mls_term found[2];
  int seen = 0;
  for (int i = 0; i < mls_terms_followed(n); ++i) {
    const mls_term& t = n->terms[i];
    if (t.node == nullptr || t.node == info.sum_b.node) continue;
    if (seen == 2) return 0;
    found[seen++] = t;
  }
  int ok = 0;
  if (seen == 1) {
    mls_node* t1 = found[0].node;
    if (!(t1->flags & MLS_NF_HARD) && can_descend(t1)) ok = mls_carry_set_cd(info, t1, inv ^ inv_bit(found[0]), allowance);
  } else if (seen == 2) {
    mls_node* t1 = found[0].node;
    mls_node* t2 = found[1].node;
    const int g1 = inv_bit(found[0]), g2 = inv_bit(found[1]);
    auto gate = [](const mls_node* x) { return x->op == MLS_OP_AND || x->op == MLS_OP_OR; };
    // The two branches must act as one kind of gate and n as the opposite kind. AND branches
    // feeding an OR fit with both terms uninverted; AND branches feeding an AND fit with both
    // inverted, since !p & !q equals !(p | q).
    const bool shape = !(t1->flags & MLS_NF_HARD) && !(t2->flags & MLS_NF_HARD) && gate(n) && gate(t1) &&
                       gate(t2) && can_descend(t1) && can_descend(t2) &&
                       ((t1->op == t2->op) == (g1 == g2)) && (g1 == (t1->op == n->op ? 1 : 0));
    if (shape)
      ok = mls_carry_cofactor(info, t1, t2, inv ^ g1, inv ^ g2, allowance) ||
           mls_carry_cofactor(info, t2, t1, inv ^ g2, inv ^ g1, allowance);
  }
  if (!ok) {
    info.c = c0;
    info.d = d0;
  }
  return ok;
}

// Uses one input of the gate as a load that forces a constant, which amounts to a synchronous
// clear or set. Each input in turn is tried as d, and the others must fit slot a. For x & f the
// register gets 0 while x is 0, so d is x; for x | f it gets 1 while x is 1, so d is !x and c is
// VCC.
int mls_carry_set_cab(mls_carry_info& info, mls_node* n, int inv, int allowance) {
  const mls_term c0 = info.c, d0 = info.d;
  if (mls_is_module(n) && ((!(n->flags & kConverted) && n->fanout == 1) || (n->flags & kOnCarryIn))) ++allowance;
  int seen = 0;
  mls_term only{};
  for (int i = 0; i < mls_terms_followed(n); ++i) {
    const mls_term term = n->terms[i];
    mls_node* t = term.node;
    if (t == nullptr || t == info.sum_b.node) continue;
    ++seen;
    only = term;
    info.d = with_inversion(term, n->op == MLS_OP_OR);
    const bool g = effective_and(n, inv);
    bool agrees = !info.has_async_load;
    // With an asynchronous load c cannot be chosen freely. It has to give the forced value
    // already: for 0 it must be GND or equal d, which is 0 while loading; for 1 it must be VCC.
    if (!agrees)
      agrees = g ? ((info.c.node == info.d.node && info.c.node != nullptr && inv_bit(info.c) == inv_bit(info.d)) ||
                    mls_is_gnd(info.c))
                 : mls_is_vcc(info.c);
    const bool accepted = (n->op == MLS_OP_AND || n->op == MLS_OP_OR) && !(t->flags & (kPathMarks | kIllegal)) &&
                          agrees && mls_carry_set_ab(info, n, 1, allowance - mls_buffers_required(info.d));
    if (accepted) {
      if (!info.has_async_load) {
        if (g) {
          // d is low whenever the load is active, so using it as data as well loads a 0 without
          // taking another input.
          info.c = info.d;
        } else {
          mls_set_vcc(&info.c);
        }
      }
      return 1;
    }
    info.c = c0;
    info.d = d0;
  }
  if (seen == 1) {
    mls_node* t = only.node;
    if (can_descend(t) && (t->cascade_in == nullptr || (n->op == MLS_OP_NONE && !mls_is_inverted(only))))
      return mls_carry_set_cab(info, t, inv ^ inv_bit(only), allowance);
  }
  return 0;
}

// Finds an AND input that gates the whole sum and puts it in both b and sum_b; the remaining logic
// then has to fit one of the other counter searches. If the carry's search has already filled b,
// only that same node can be the gate. Single-input nodes are looked through, adding their
// inversion and any cell they save.
int mls_carry_set_bcd(mls_carry_info& info, mls_node* n, int inv, int allowance, int no_plain_modes) {
  const mls_term b0 = info.b, sum_b0 = info.sum_b;
  if (n->cascade_in != nullptr || n->auto_cascade_in != nullptr) return 0;
  const int bonus = module_bonus(n);
  for (int i = 0; i < mls_terms_followed(n); ++i) {
    const mls_term term = n->terms[i];
    mls_node* t = term.node;
    if (t == nullptr) continue;
    if (n->op != MLS_OP_NONE && n->term_count > 1) {
      const bool gate = (empty(info.b) || t == info.b.node) && effective_and(n, inv) &&
                        !(t->flags & (kPathMarks | kIllegal));
      if (!gate) continue;
      // Below an inversion the gate is an OR seen as an AND, so its input enters inverted: !(x |
      // f) gives a gate of !x.
      info.b = with_inversion(term, inv != 0);
      info.sum_b = info.b;
      const int o = mls_buffers_required(info.sum_b);
      if (mls_carry_set_cd(info, n, inv, allowance - o) ||
          (!no_plain_modes &&
           (mls_carry_set_ab(info, n, 1, allowance + bonus - o) || mls_carry_set_cab(info, n, inv, allowance - o))))
        return 1;
      info.b = b0;
      info.sum_b = sum_b0;
    } else if (can_descend(t) && (t->cascade_in == nullptr || (n->op == MLS_OP_NONE && !mls_is_inverted(term)))) {
      if (mls_carry_set_bcd(info, t, inv ^ inv_bit(term), allowance + bonus, no_plain_modes)) return 1;
    }
  }
  info.b = b0;
  info.sum_b = sum_b0;
  return 0;
}

// Tries to let register s feed both tables. The carry's one free input goes to b first, then the
// forms for s are tried in order: load select, gated, plain, and forced constant. The register is
// set in info before the searches so that reading it takes no slot. On success the counter flags
// are set on both nodes; otherwise info is restored after each pass.
int mls_try_counter_modes(mls_carry_info& info, mls_node* k, mls_node* s, int allowance) {
  if (s->is_register == 0) return 0;
  // With neither a carry nor a carry-in, plain and forced-constant forms are skipped, so just the
  // forms with a load select remain.
  const int no_plain_modes = k == nullptr && info.carry_in == nullptr ? 1 : 0;
  for (int pass = 3; pass >= 0; --pass) {
    const mls_carry_info saved = info;
    info.register_node = s;
    if (k != nullptr && !mls_do_carry_set_ab_pass(info, k, 2, 0, pass)) {
      info = saved;
      continue;
    }
    bool ok = false, gated = false;
    if (mls_carry_set_cd(info, s, 0, allowance)) {
      ok = mls_check_carry_cascade_chain(k, s, allowance) != 0;
    } else if (mls_carry_set_bcd(info, s, 0, allowance, no_plain_modes)) {
      ok = gated = mls_check_carry_cascade_chain(k, s, allowance) != 0;
    } else if (!no_plain_modes &&
               ((allowance >= 0 && mls_carry_set_ab(info, s, 1, 0)) || mls_carry_set_cab(info, s, 0, allowance))) {
      ok = mls_check_carry_cascade_chain(k, s, allowance) != 0;
    }
    if (ok) {
      // mls_set_carry_info reads these bits later to decide whether the register takes the place
      // of a in the carry and of b in the sum.
      const std::uint32_t bits = kCounter | (gated ? kGated : 0u);
      s->flags |= bits;
      if (k != nullptr) k->flags |= bits;
      return 1;
    }
    info = saved;
  }
  return 0;
}

// --- Pair tests -------------------------------------------------------------------------------------

namespace {

// The chain links a loop walk follows from a node.
mls_node* chain_back(const mls_node* n) {
  if (n->carry_in != nullptr) return n->carry_in;
  return n->cascade_in != nullptr ? n->cascade_in : n->auto_cascade_in;
}

// Walks back from x over carry and cascade links; true when it meets a node
// marked before (or a loop of its own).
bool cycle_walk(mls_node* x) {
  std::vector<mls_node*> marked;
  bool met = false;
  for (mls_node* n = x; n != nullptr;) {
    if (n->flags & kWalk) {
      met = true;
      break;
    }
    n->flags |= kWalk;
    marked.push_back(n);
    mls_node* next = chain_back(n);
    if (next == nullptr && n->carry_dual != nullptr) {
      mls_node* d = n->carry_dual;
      if (d->flags & kWalk) {
        met = true;
        break;
      }
      next = chain_back(d);
    }
    n = next;
  }
  for (mls_node* n : marked) n->flags &= ~kWalk;
  return met;
}

}  // namespace

// Keeps at most two distinct signals, counting node and polarity together: clk and !clk fill the
// table. A constant takes an entry like any other signal, so a register without a clear uses one
// of the two for VCC.
int mls_carry_check_secondary_term(const mls_term& term, mls_carry_control_table& table) {
  for (int i = 0; i < table.count; ++i)
    if (table.node[i] == term.node && table.inv[i] == inv_bit(term)) return 1;
  if (table.count >= 2) return 0;
  table.node[table.count] = term.node;
  table.inv[table.count] = inv_bit(term);
  ++table.count;
  return 1;
}

int mls_check_carry_and_clears(mls_node* r, mls_carry_control_table& clocks, mls_carry_control_table& clears) {
  if (r == nullptr || r->is_register == 0) return 1;
  if (!mls_carry_check_secondary_term(reg_term(r, MLS_CLK), clocks)) return 0;
  if (!mls_carry_check_secondary_term(reg_term(r, MLS_CLR), clears)) return 0;
  const mls_term aload = reg_term(r, MLS_ALOAD);
  // Asynchronous loads share the two entries with the clears, but an unused load takes none.
  if (!mls_is_vcc(aload) && !mls_carry_check_secondary_term(aload, clears)) return 0;
  return 1;
}

// Counts clocks and clears over the whole chain, not just the new cell: s first, then the sums
// paired with the carries behind q, then those ahead of p. The seen set stops a chain that closes
// on itself.
int mls_check_carry_clocks_and_clears(mls_node* q, mls_node* p, mls_node* s) {
  if (s == nullptr || s->is_register == 0) return 1;
  mls_carry_control_table clocks{}, clears{};
  if (!mls_check_carry_and_clears(s, clocks, clears)) return 0;
  std::unordered_set<const mls_node*> seen;
  for (mls_node* n = q; n != nullptr && seen.insert(n).second; n = n->carry_in)
    if (!mls_check_carry_and_clears(n->carry_dual, clocks, clears)) return 0;
  seen.clear();
  for (mls_node* n = p; n != nullptr && seen.insert(n).second; n = n->carry_out)
    if (!mls_check_carry_and_clears(n->carry_dual, clocks, clears)) return 0;
  return 1;
}

// Walks from both ends because a link can be visible from one side only. A null end counts as no
// cycle, while x equal to y counts as one.
int mls_carry_cascade_cycle(mls_node* x, mls_node* y) {
  if (x == nullptr || y == nullptr) return 0;
  y->flags |= kWalk;
  bool met = cycle_walk(x);
  y->flags &= ~kWalk;
  if (!met) {
    x->flags |= kWalk;
    met = cycle_walk(y);
    x->flags &= ~kWalk;
  }
  return met ? 1 : 0;
}

// When s drives a cascade, the next cascade cell must hold the next carry, so that cell is merged
// here too and the request travels down the chain. Without a carry or a cascade there is nothing
// to check. A carry flagged MLS_NF_REPORTED is refused once a cascade is involved.
int mls_check_carry_cascade_chain(mls_node* p, mls_node* s, int mode) {
  if (p == nullptr || p == s->carry_dual || s->cascade_out == nullptr) return 1;
  mls_node* c = p->carry_out;
  mls_node* m = p->sum_out != nullptr ? p->sum_out : s->cascade_out;
  if (p->carry_dual != nullptr || s->carry_dual != nullptr || (p->flags & MLS_NF_REPORTED)) return 0;
  if (c == nullptr && m == s->cascade_out) return 1;
  // The pair is linked provisionally so that the nested merge finds this cell complete; the links
  // are taken back if the nested merge fails.
  p->carry_dual = s;
  s->carry_dual = p;
  const int ok = mls_carry_and_sum_can_merge(c, m, s->cascade_out, mode, m);
  if (!ok) p->carry_dual = s->carry_dual = nullptr;
  return ok;
}

// --- Carry paths --------------------------------------------------------------------------------------

void mls_clear_tree_flags(mls_node* node, std::uint32_t bits) {
  if (node == nullptr) return;
  for (int i = 0; i < node->support.count; ++i)
    if (node->support.nodes[i] != nullptr) node->support.nodes[i]->flags &= ~bits;
  for_cone(node, [bits](mls_node* n) { n->flags &= ~bits; });
}

void mls_carry_path(mls_node* node) {
  if (node == nullptr) return;
  for_cone(node, [](mls_node* n) {
    for (int i = 0; i < mls_terms_followed(n); ++i)
      if (const mls_node* t = n->terms[i].node) n->flags |= t->flags & kPathMarks;
  });
}

// Follows marked inputs alone and unmarks each before pushing it, so the walk ends on loops
// through registers and does not enter unmarked logic.
void mls_clear_carry_paths(mls_node* node) {
  if (node == nullptr) return;
  std::vector<mls_node*> stack{node};
  node->flags &= ~kPathMarks;
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int i = 0; i < n->term_count; ++i) {
      mls_node* t = n->terms[i].node;
      if (t == nullptr || !(t->flags & kPathMarks)) continue;
      t->flags &= ~kPathMarks;
      stack.push_back(t);
    }
  }
}

// Clears stale marks, seeds the carry-in and the register, then spreads the marks over the nodes
// between r and s, over p and over s. Every attempt must do this before it searches, because the
// searches refuse inputs by these marks.
void mls_mark_carry_paths(mls_node* s, mls_node* p, mls_node* q, mls_node* r) {
  std::vector<mls_node*> between;
  std::unordered_set<const mls_node*> seen;
  for (mls_node* n = r; n != nullptr && n != s && seen.insert(n).second; n = n->sum_out) between.push_back(n);
  mls_clear_tree_flags(p, kPathMarks);
  for (mls_node* n : between) mls_clear_tree_flags(n, kPathMarks);
  mls_clear_tree_flags(s, kPathMarks);
  if (s->is_register != 0) s->flags |= kOnRegister;
  if (q != nullptr) q->flags |= kOnCarryIn;
  // The nodes from the reference down to the sum already take the carry-in.
  if (!between.empty()) r->flags |= kOnCarryIn;
  for (mls_node* n : between) mls_carry_path(n);
  mls_carry_path(p);
  mls_carry_path(s);
  // The register mark on s was only a seed. Left in place, it would make the register itself look
  // like logic that depends on its own output.
  s->flags &= ~kOnRegister;
  if (!(p != nullptr && p == s->carry_out && !(s->flags & MLS_NF_FIXED))) s->flags &= ~kOnCarryIn;
}

int mls_q_input_to_carry(const mls_node* s, const mls_node* k) {
  return s != nullptr && k != nullptr && s->is_register != 0 && mls_node_is_in_support(s, &k->support) ? 1 : 0;
}

// Accepts a sum at the end of a chain, with no further carry, if everything it reads fits four
// inputs. Supports that depend on the carry-in are replaced by their own supports, and each
// distinct node counts once. A fifth node makes it fail with the support of s untouched; on
// success the support is replaced by the collected nodes.
int mls_simple_sum(mls_node* s, mls_node* q, mls_node* p) {
  if (q == nullptr || p != nullptr || q->sum_out != s) return 0;
  mls_support_set table{};
  std::vector<mls_node*> collected;
  std::unordered_set<const mls_node*> opened;
  bool ok = true;
  std::vector<mls_node*> stack{s};
  opened.insert(s);
  while (!stack.empty() && ok) {
    mls_node* n = stack.back();
    stack.pop_back();
    for (int k = n->support.count - 1; k >= 0 && ok; --k) {
      mls_node* i = n->support.nodes[k];
      if (i == nullptr || (i->flags & kMember)) continue;
      if ((i->flags & kOnCarryIn) && !(i->flags & (MLS_NF_FIXED | MLS_NF_CARRY)) && i != s) {
        if (opened.insert(i).second) stack.push_back(i);
        continue;
      }
      if (table.count >= 4) {
        ok = false;
        break;
      }
      i->flags |= kMember;
      collected.push_back(i);
      table.nodes[table.count++] = i;
    }
  }
  for (mls_node* n : collected) n->flags &= ~kMember;
  if (!ok) return 0;
  mls_clear_support_table(&s->support);
  for (int k = 0; k < table.count; ++k) mls_add_node_to_support(table.nodes[k], &s->support);
  return 1;
}

// --- Write-back of a merge -------------------------------------------------------------------------------

void mls_set_buffered_flag(const mls_term& term) {
  if (term.node != nullptr && mls_buffers_required(term)) term.node->flags |= kBuffered;
}

// A node that feeds the cell must exist as a signal of its own, so it turns from soft to hard
// before it joins the support. Constants are skipped.
void mls_set_carry_sum_support(mls_node* node, const mls_term& term) {
  mls_node* t = term.node;
  if (t == nullptr) return;
  t->flags &= ~MLS_NF_SOFT;
  t->flags |= MLS_NF_HARD;
  mls_setup_auto_cascade(t);
  mls_add_node_to_support(t, &node->support);
}

// Writes the accepted assignment into supports and register terms. In a counter cell the register
// stands in for a in the carry and for b in the sum. The chain links and counter flags must be set
// beforehand, as both are read here. For a register, sum_b, c, d and the enable go to the clear,
// data, load and enable slots; an empty d is VCC, which leaves the active-low load off.
void mls_set_carry_info(const mls_carry_info& info, mls_node* p, mls_node* s) {
  const mls_term reg{0, info.register_node};
  if (p != nullptr) {
    p->lut_table_owner = info.register_node;
    mls_clear_support_table(&p->support);
    if (p->carry_in != nullptr) mls_add_node_to_support(p->carry_in, &p->support);
    mls_set_carry_sum_support(p, info.b);
    mls_set_carry_sum_support(p, (p->flags & kCounter) ? reg : info.a);
  }
  if (s == nullptr) return;
  s->lut_table_owner = info.register_node;
  mls_clear_support_table(&s->support);
  for (const mls_term* t : {&info.sum_b, &info.c, &info.d, &info.a}) mls_set_carry_sum_support(s, *t);
  mls_set_carry_sum_support(s, (s->flags & kCounter) ? reg : info.b);
  if (s->carry_in != nullptr) mls_add_node_to_support(s->carry_in, &s->support);
  if (s->cascade_in != nullptr) mls_add_node_to_support(s->cascade_in, &s->support);
  if (s->is_register == 0) return;
  mls_term sum_b = info.sum_b, c = info.c, d = info.d, enable = info.enable;
  for (mls_term* t : {&sum_b, &c, &d, &enable}) {
    if (t->node == nullptr) continue;
    t->term_flags |= MLS_TF_LUT_INPUT;
    // Marks the buffer as counted, so that a later merge reading the same signal is not charged
    // for it again.
    mls_set_buffered_flag(*t);
  }
  store_reg_term(s, MLS_SCLR, sum_b);
  store_reg_term(s, MLS_ADATA, c);
  store_reg_term(s, MLS_SLOAD, d);
  store_reg_term(s, MLS_CLKEN, enable);
}

// --- Merging ----------------------------------------------------------------------------------------------

namespace {

// Whether a merge of carry p and sum s into one cell with carry-in q
// would close a loop: the two tables of a cell share its inputs and its
// carry-in, so the cell's carry-in and the inputs of either table must not
// read p or s through combinational logic (terms, carry-ins, cascade inputs
// and the terms of a cell's partner; a register ends the walk), nor the
// carry of a later cell of the chain, which reads p.  Else the cells
// written would compute round the loop.  Nodes are marked by a stamp per
// walk, so nothing is cleared between walks.
std::uint32_t walk_stamp = 0;

bool merge_closes_loop(mls_node* q, mls_node* p, mls_node* s) {
  // When the stamp wraps to 0, old stamps could match new ones, so all nodes are reset and
  // counting restarts at 1.
  if (++walk_stamp == 0) {
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->carry_walk_stamp = 0;
    walk_stamp = 1;
  }
  const bool s_combinational = s != nullptr && s->is_register == 0;
  std::vector<mls_node*> stack;
  auto reach = [&](mls_node* t) {
    if (t != nullptr && t->carry_walk_stamp != walk_stamp) {
      t->carry_walk_stamp = walk_stamp;
      stack.push_back(t);
    }
  };
  auto inputs = [&](const mls_node* n) {
    for (int i = 0; i < n->term_count; ++i) reach(n->terms[i].node);
    reach(n->carry_in);
    reach(n->cascade_in);
    // The partner in the node's cell lends it its inputs.
    if (const mls_node* d = n->carry_dual)
      for (int i = 0; i < d->term_count; ++i) reach(d->terms[i].node);
  };
  reach(q);
  if (p != nullptr) inputs(p);
  // The inputs of s are walked even if it is a register, since the carry table in the same cell
  // reads them without a clock edge in between.
  if (s != nullptr) inputs(s);
  while (!stack.empty()) {
    mls_node* n = stack.back();
    stack.pop_back();
    // A register s may be reached without harm: a counter's carry reads the register output, and
    // the clock breaks that loop.
    if ((n == p && p != nullptr && p->is_register == 0) || (n == s && s_combinational)) return true;
    if (n->is_register == 0) inputs(n);
  }
  return false;
}

}  // namespace

// Tests one exact pair and, on success, writes it back. Structural checks come first and leave no
// path marks; after marking, counter forms that save cells are tried, then the end-of-chain sum,
// then arithmetic mode, then counter forms that may cost up to mode cells. Marks are cleared
// whether or not the pair is accepted.
int mls_carry_merges(mls_node* q, mls_node* p, mls_node* s, int mode, mls_node* r) {
  if (s == nullptr || (s->flags & (MLS_NF_CARRY | MLS_NF_PIN | kFixedPolarity)) ||
      mls_option(s, GE_AT_CARRY_CHAIN) == MLS_OPTION_THIRD)
    return 0;
  mls_node* n = s->cascade_in != nullptr ? s->cascade_in : s->auto_cascade_in;
  auto paired = [&] { return p == s->carry_dual && q == s->carry_in && mls_is_sum(s); };
  if (paired()) return 1;
  // The cell before s in its cascade must itself sit on carry-in q, so it is merged first.
  if (n != nullptr && q != nullptr && !mls_carry_and_sum_can_merge(q, n, n, mode, n)) return 0;
  // Merging the cascade predecessor can travel forward along the chain and pair p with s already,
  // so the test is repeated.
  if (paired()) return 1;
  if (p != nullptr && (p->carry_dual != nullptr || s->carry_in == p || (p->carry_in != nullptr && p->carry_in != q)))
    return 0;
  if ((s->carry_in != nullptr && s->carry_in != q) || s->carry_dual != nullptr) return 0;
  if (q != nullptr && q->carry_out != nullptr && q->carry_out != p) return 0;
  if (!mls_check_carry_clocks_and_clears(q, p, s) || mls_carry_cascade_cycle(p, s)) return 0;
  if (p != nullptr && q != p->carry_in && q != s->carry_in && mls_carry_cascade_cycle(q, p)) return 0;
  if (merge_closes_loop(q, p, s)) return 0;

  mls_mark_carry_paths(s, p, q, r);
  mls_carry_info info{};
  info.carry_in = q;
  if (s->is_register != 0) {
    if (!mls_is_vcc(reg_term(s, MLS_ALOAD))) {
      info.has_async_load = 1;
      info.c = reg_term(s, MLS_ADATA);
    }
    const mls_term enable = reg_term(s, MLS_CLKEN);
    // The clock enable enters through input a, so a is taken before the search and the sum can
    // place no other node there.
    if (!mls_is_vcc(enable)) info.enable = info.a = enable;
  }
  const mls_carry_info start = info;
  const int g = mls_q_input_to_carry(s, p);
  bool ok = false, plain = false;
  // A negative allowance asks for a saving: -1 needs at least one cell given back. If the carry
  // reads the register, allowances 0 and 1 are tried here as well, ahead of arithmetic mode. With
  // mode 4 such a pair tries -4 to 1 now and 2 to 4 later; other pairs try -4 to -1 now and 0 to 4
  // later.
  for (int i = -4; i <= (g ? 1 : -1) && !ok; ++i) ok = mls_try_counter_modes(info, p, s, i) != 0;
  if (!ok && mls_simple_sum(s, q, p)) ok = plain = true;
  if (!ok && (p != nullptr || q != nullptr)) {
    for (int pass = 3; pass >= 0 && !ok; --pass) {
      // Carry and sum fill the same a and b, so the carry's choice limits the sum's. Each carry
      // pass is tried with the sum, because an assignment that suits the carry alone may leave the
      // sum no slot.
      ok = (p == nullptr || mls_do_carry_set_ab_pass(info, p, 0, 0, pass)) && mls_carry_set_ab(info, s, 0, 0) &&
           mls_check_carry_cascade_chain(p, s, mode);
      if (!ok) info = start;
    }
  }
  if (!ok && p != nullptr)
    for (int i = g ? 2 : 0; i <= mode && !ok; ++i) ok = mls_try_counter_modes(info, p, s, i) != 0;
  if (ok) {
    s->flags &= ~MLS_NF_SOFT;
    s->flags |= MLS_NF_HARD | kSum;
    mls_setup_auto_cascade(s);
    if (q != nullptr) {
      q->sum_out = s;
      q->carry_out = p;
      // The carry was attached to r, but the merge took a node further down, so r gives up its
      // carry-in.
      if (r != s && r != nullptr) r->carry_in = nullptr;
    }
    s->carry_dual = p;
    s->carry_in = q;
    if (p != nullptr) {
      p->carry_dual = s;
      p->carry_in = q;
    }
    // The end-of-chain form has already written its support and has no slot assignment to store.
    if (!plain) mls_set_carry_info(info, p, s);
  }
  mls_clear_carry_paths(s);
  mls_clear_carry_paths(p);
  return ok ? 1 : 0;
}

// Looks for the node that should hold the sum by following sum_out up to depth steps and trying
// the farthest node first, so more of the logic lands in the cell. A pair already joined counts as
// success. A non-null wanted allows just that node.
int mls_merge_with_sum_recurse(mls_node* carry_in, mls_node* carry, mls_node* sum, mls_node* wanted, int mode,
                               int depth, mls_node* reference) {
  if (sum != nullptr && ((carry != nullptr && carry->carry_dual == sum) || (carry == nullptr && mls_is_sum(sum))) &&
      (wanted == nullptr || wanted == sum))
    return 1;
  if (sum == nullptr || (sum->flags & (kSum | MLS_NF_CARRY | MLS_NF_PIN | kFixedPolarity)) ||
      (carry != nullptr && carry == sum->carry_in))
    return 0;
  // No carry was given, but the sum feeds one, so pairing with that carry is tried before settling
  // for a cell without it.
  if (carry == nullptr && sum->carry_out != nullptr && sum->db_type != DBRT_MCELL &&
      mls_merge_with_sum_recurse(nullptr, sum->carry_out, sum, wanted, mode, 4, reference))
    return 1;
  if (carry_in == nullptr) carry_in = carry != nullptr ? carry->carry_in : sum->carry_in;
  if (depth >= 1 && sum->sum_out != nullptr && (sum->carry_out == nullptr || sum->carry_out == carry) &&
      !(sum->flags & (MLS_NF_FIXED | MLS_NF_CARRY)) &&
      mls_merge_with_sum_recurse(carry_in, carry, sum->sum_out, wanted, mode, depth - 1, reference))
    return 1;
  if (wanted != nullptr && wanted != sum) return 0;
  if (sum->carry_in != nullptr && sum->carry_in != carry_in) return 0;
  return mls_carry_merges(carry_in, carry, sum, mode, reference);
}

// Success means the merge has been carried out, not merely found possible, so callers must not
// treat this as a query.
int mls_carry_and_sum_can_merge(mls_node* carry, mls_node* sum, mls_node* wanted, int mode, mls_node* reference) {
  mls_charge(1);
  return mls_merge_with_sum_recurse(nullptr, carry, sum, wanted, mode, 4, reference);
}

// Pairs carries that have no sum of their own with logic sharing an input. Each module waits under
// its lowest-ranked support not yet visited; when the walk reaches that node, the modules waiting
// there are tried against it and each other, then move to their next support. With supports of
// rank 3, 7 and 9 a module waits at 3, then 7, then 9. The whole walk runs for modes -2 to 0, the
// most saving first.
void mls_carry_merge_by_fanin() {
  std::unordered_map<mls_node*, std::vector<mls_node*>> parked;  // front of a list first
  auto park = [&parked](mls_node* m) {
    mls_node* best = nullptr;
    for (int k = 0; k < m->support.count; ++k) {
      mls_node* i = m->support.nodes[k];
      if (i == nullptr || (i->flags & kVisited)) continue;
      if (best == nullptr || i->rank < best->rank) best = i;
    }
    if (best != nullptr) parked[best].insert(parked[best].begin(), m);
  };
  for (int mode = -2; mode <= 0; ++mode) {
    parked.clear();
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->flags &= ~kVisited;
    for (mls_node* m = mls_node_list; m != nullptr; m = m->next)
      if (mls_is_module(m) && m->db_type != DBRT_INPUT && m->carry_dual == nullptr) park(m);
    for (mls_node* f = mls_node_list; f != nullptr; f = f->next) {
      f->flags |= kVisited;
      auto it = parked.find(f);
      if (it == parked.end()) continue;
      // The list is moved out and its entry erased first, because parking modules again inserts
      // into the map and could invalidate the iterator.
      const std::vector<mls_node*> list = std::move(it->second);
      parked.erase(it);
      for (mls_node* k : list) {
        if (f->carry_dual != nullptr) break;
        if (!mls_is_carry(k) || k->carry_dual != nullptr || (k->carry_in != nullptr && f->cascade_in != nullptr))
          continue;
        bool merged = mls_nodes_have_same_assignment(k, f) && f->db_type != DBRT_MCELL &&
                      mls_carry_and_sum_can_merge(k, f, nullptr, mode, f);
        for (std::size_t j = 0; j < list.size() && !merged; ++j)
          merged = mls_carry_and_sum_can_merge(k, list[j], nullptr, mode, list[j]) != 0;
      }
      for (mls_node* m : list) park(m);
    }
  }
}

// Marks nodes that are no modules and whose support is empty or larger than four, so the input
// searches refuse to use them as table inputs.
void mls_mark_all_illegal_modules() {
  mls_clear_all_node_flags(kIllegal);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (!mls_is_module(n) && (n->support.count == 0 || n->support.count > 4)) n->flags |= kIllegal;
}

// Order matters here: links are cleared and rebuilt first, illegal nodes are marked before any
// search reads the marks, and full chains are merged before loose carries compete for sums.
// Clean-up of unused nodes follows the last merge and comes before the chain check.
void mls_merge_sum_and_carry() {
  mls_compute_module_fanout();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    n->carry_out = n->carry_in = n->sum_out = n->carry_dual = nullptr;
    n->flags &= ~(MLS_NF_VISIT | MLS_NF_MARK1 | MLS_NF_MARK2 | MLS_NF_TMP1 | MLS_NF_TMP2 | MLS_NF_TMP3 |
                  MLS_NF_REPORTED);
  }
  mls_module_carry_in_carry_out();
  mls_resolve_illegal_carrys();
  mls_auto_carry();
  mls_module_carry_in_carry_out();
  mls_resolve_illegal_carrys();
  mls_mark_all_illegal_modules();
  mls_find_ignored_carrys();
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    mls_node* s = x->sum_out;
    mls_node* k = x->carry_out;
    if (!mls_is_carry(x) || s == nullptr || k == nullptr) continue;
    // Mode 4 accepts up to four extra cells, since here both the carry and its sum belong to a
    // chain. Later steps work with tighter limits.
    if (mls_carry_and_sum_can_merge(k, s, nullptr, 4, s)) continue;
    if (!(x->flags & MLS_NF_REPORTED) && x->db_type == DBRT_CARRY && k->db_type == DBRT_CARRY &&
        !(s->flags & MLS_NF_PIN)) {
      mls_locate(s);
      mls_locate(k);
      mls_msg_node(MLS_W_SUM_CARRY_NOT_MERGED, x);
    }
    // The flag keeps cascade checks from pairing this carry later, and the sum link is cut so that
    // the sum is built as ordinary logic.
    x->flags |= MLS_NF_REPORTED;
    x->sum_out = nullptr;
    if (s->carry_in == x) s->carry_in = nullptr;
  }
  // At the end of a chain no carry is left to share the cell, so the sum is merged with the
  // carry-in alone.
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next)
    if (mls_is_carry(x) && x->sum_out != nullptr && x->carry_out == nullptr)
      mls_carry_and_sum_can_merge(nullptr, x->sum_out, nullptr, 4, x->sum_out);
  mls_carry_merge_by_fanin();
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next)
    if (r->is_register != 0 && r->carry_in == nullptr) mls_carry_and_sum_can_merge(nullptr, r, nullptr, -1, r);
  mls_carry_cascade_conflict();
  mls_clear_unused_carry_in();
  mls_clear_all_unused_modules();
  mls_clear_all_unused_support(0);
  // Nodes no output reaches keep their own chain links out but are no
  // carries any more: those links go before the chains are checked.
  mls_clear_unused_carry_in();
  mls_mark_hard_sum_inputs();
  mls_carry_internal_error_check();
  mls_compute_module_fanout();
}
