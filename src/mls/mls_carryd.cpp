// Carry detection after mapping: the chain links derived from the modules'
// supports, carries that cannot be chained (reported once per user CARRY
// primitive, the link dropped), carry cells with too many inputs demoted or
// split, carries no chain uses, carry/cascade conflicts and carry-ins left
// without their back link.

#include <unordered_set>
#include <vector>

#include "mls/mls_internal.h"

namespace {

constexpr std::uint32_t kReported = MLS_NF_REPORTED;

bool user_carry(const mls_node* n) { return n->db_type == DBRT_CARRY; }
// A user CARRY primitive whose problems have not been reported yet.
bool due(const mls_node* n) { return user_carry(n) && !(n->flags & kReported); }

void locate_all(std::initializer_list<mls_node*> nodes) {
  for (mls_node* n : nodes)
    if (n != nullptr) mls_locate(n);
}

// Reports a problem of the carry (named first) once; the carry keeps no
// sum-out afterwards.
void report_carry(msg_id id, mls_node* carry, std::initializer_list<mls_node*> also) {
  if (due(carry)) {
    locate_all(also);
    mls_msg_node(id, carry);
  }
  carry->flags |= kReported;
  carry->sum_out = nullptr;
}

}  // namespace

void mls_report_buffer_required(mls_node* carry) { report_carry(MLS_W_CARRY_NEEDS_BUFFER, carry, {}); }

void mls_report_carry_feeds_carrys(mls_node* carry, mls_node* module) {
  report_carry(MLS_W_CARRY_FEEDS_CARRYS, carry, {module, carry->carry_out});
}

void mls_report_carry_feeds_sums(mls_node* carry, mls_node* module) {
  report_carry(MLS_W_CARRY_FEEDS_SUMS, carry, {module, carry->sum_out});
}

void mls_report_carrys_feed_node(mls_node* carry, mls_node* module) {
  if (user_carry(carry) && !(module->flags & kReported)) {
    locate_all({carry, module->carry_in});
    mls_msg_node(MLS_W_CARRYS_FEED_NODE, module);
  }
  module->flags |= kReported;
}

int mls_check_carry_feeds_secondary(mls_node* carry, mls_node* module) {
  if (module->op != MLS_OP_NONE) return 1;
  int result = 1;
  for (int i = 1; i < module->term_count; ++i)
    if (module->terms[i].node == carry) {
      mls_report_buffer_required(carry);
      result = 0;
    }
  return result;
}

int mls_check_for_carry_cycle(mls_node* carry, mls_node* module) {
  std::unordered_set<const mls_node*> seen;
  bool reached = false;
  for (const mls_node* n = carry; n != nullptr && !reached && seen.insert(n).second; n = n->carry_in)
    reached = n == module;
  if (!reached) return 1;
  report_carry(MLS_W_CARRY_CYCLE, carry, {module});
  return 0;
}

void mls_module_carry_in_carry_out() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) n->sum_out = n->carry_out = n->carry_in = nullptr;
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (!mls_is_module(q)) continue;
    for (int k = 0; k < q->support.count; ++k) {
      mls_node* i = q->support.nodes[k];
      if (i == nullptr) continue;
      if (mls_is_carry(i) && q->carry_in != nullptr && q->carry_in != i) {
        mls_report_carrys_feed_node(i, q);
        continue;
      }
      if (mls_check_carry_feeds_secondary(i, q) == 0) continue;
      if (mls_is_carry(q)) {
        if (i->carry_out != nullptr) {
          if (i->carry_out != q) mls_report_carry_feeds_carrys(i, q);
          continue;
        }
        if (mls_check_for_carry_cycle(i, q) == 0) continue;
        i->carry_out = q;
      } else {
        if (i->sum_out != nullptr) {
          if (i->sum_out != q) mls_report_carry_feeds_sums(i, q);
          continue;
        }
        i->sum_out = q;
      }
      if (mls_is_carry(i)) mls_set_carry_in(q, i);
    }
  }
}

void mls_resolve_illegal_carrys() {
  mls_compute_module_fanout();
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    if (!mls_is_carry(x) || x->support.count <= (x->carry_in != nullptr ? 3 : 2)) continue;
    mls_node* c = x->carry_in;
    mls_node* s = x->sum_out;
    if (x->carry_out == nullptr && s != nullptr && x->carry_dual == nullptr && s->carry_dual == nullptr &&
        !(s->flags & MLS_NF_ABSORB)) {
      // The last carry of its chain becomes an ordinary look-up table.
      x->flags &= ~MLS_NF_CARRY;
      s->flags &= ~MLS_NF_CARRY_REDUCED;
      if (c != nullptr) {
        c->carry_out = nullptr;
        c->sum_out = x;
      }
      x->carry_out = x->sum_out = nullptr;
      s->carry_in = nullptr;
      if (user_carry(x)) {
        x->db_type = DBRT_MCELL;
        mls_msg_node(MLS_W_CARRY_IGNORED, x);
      }
      continue;
    }
    // Split: the function moves into a look-up table D that takes the old
    // carry-in; X becomes a one-input carry starting a new chain from D.
    mls_node* d = mls_duplicate_node(x);
    d->flags &= ~MLS_NF_CARRY;
    d->db_type = DBRT_MCELL;
    mls_set_carry_in(d, c);
    x->carry_in = nullptr;
    if (c != nullptr) {
      c->carry_out = nullptr;
      if (c->sum_out != nullptr) {
        c->sum_out->carry_in = nullptr;
        c->sum_out = nullptr;
      } else {
        c->sum_out = d;
      }
    }
    for (int i = 0; i < x->term_count; ++i)
      if (x->terms[i].node != nullptr) --x->terms[i].node->fanout;
    const mls_term only{0, d};
    mls_realloc_node(x, &only, 1);
    mls_clear_support_table(&x->support);
    mls_add_node_to_support(d, &x->support);
    x->carry_term = only;
  }
}

void mls_find_ignored_carrys() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_carry(n) || n->carry_in != nullptr || n->carry_out != nullptr || n->sum_out != nullptr) continue;
    n->flags &= ~MLS_NF_CARRY;
    if (user_carry(n)) mls_msg_node(MLS_W_CARRY_IGNORED, n);
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->carry_out != nullptr && !mls_is_carry(n->carry_out)) n->carry_out = nullptr;
}

void mls_carry_cascade_conflict() {
  for (mls_node* x = mls_node_list; x != nullptr; x = x->next) {
    mls_node* s = x->sum_out;
    if (!mls_is_carry(x) || s == nullptr) continue;
    mls_node* n = s->cascade_in != nullptr ? s->cascade_in : s->auto_cascade_in;
    if (n == nullptr || n == x->carry_dual) continue;
    if (due(x)) {
      char names[3][MLS_NAME_BUFFER];
      mls_msg(MLS_W_CARRY_CASCADE_CONFLICT, mls_locate_name(x, names[0]), mls_locate_name(n, names[1]),
              mls_locate_name(s, names[2]));
    }
    x->flags |= kReported;
    s->carry_in = nullptr;
    s->flags &= ~(MLS_NF_CARRY_REDUCED | MLS_NF_REQ_RESULT | MLS_NF_ABSORB);
    x->sum_out = nullptr;
  }
  // A chain cell that is also a cascade input (a sum whose carry goes on to
  // the next cell, say) keeps its chain; the cascade goes.
  mls_drop_cascades_making_second_links();
}

// --- Cascades that would give a cell a second chain link ---------------------------------------

namespace {

// Whether two chain members sit in one cell: the same node, or a carry and
// its partner.
bool same_cell(const mls_node* a, const mls_node* b) {
  return a == b || (a != nullptr && a->carry_dual != nullptr && a->carry_dual == b);
}

// Whether the cascade into r would be a second chain link of a cell.  A
// cell has one lender and one borrower, carry and cascade links together:
// r's cell may take a carry-in only from the cascade input's cell, and the
// cascade input's cell may lend its carry (or have its other half feed a
// cascade) only to r's cell.
bool cascade_is_second_link(const mls_node* r) {
  const mls_node* c = r->cascade_in;
  for (const mls_node* m : std::initializer_list<const mls_node*>{r, r->carry_dual})
    if (m != nullptr && m->carry_in != nullptr && !same_cell(m->carry_in, c)) return true;
  for (const mls_node* m : std::initializer_list<const mls_node*>{c, c->carry_dual}) {
    if (m == nullptr) continue;
    if (mls_is_carry(m))
      for (const mls_node* b : {m->carry_out, m->sum_out})
        if (b != nullptr && !same_cell(b, r)) return true;
    if (m != c && m->cascade_out != nullptr && !same_cell(m->cascade_out, r)) return true;
  }
  return false;
}

bool plain_term_of(const mls_node* n, const mls_node* c) {
  for (int i = 0; i < n->term_count; ++i)
    if (n->terms[i].node == c && !mls_is_inverted(n->terms[i])) return true;
  return false;
}

// The terms of n with one more, its uses counted once.
void add_term(mls_node* n, const mls_term& t) {
  std::vector<mls_term> terms(n->terms, n->terms + n->term_count);
  for (const mls_term& old : terms)
    if (old.node != nullptr) --old.node->fanout;
  terms.push_back(t);
  mls_realloc_node(n, terms.data(), static_cast<int>(terms.size()));
}

// A gate, inside r's cell, ANDing the term with c.
mls_term and_gate(const mls_term& t, mls_node* c, const mls_node* model) {
  const mls_term in[2] = {t, {0, c}};
  mls_node* g = mls_create_node(in, 2, model);
  g->op = MLS_OP_AND;
  g->db_type = DBRT_WIRE;
  return {0, g};
}

// The cascade gate ANDs c into what r's cell computes (a register's or
// macrocell's data input); r's own function takes c as an ordinary input
// instead.  Before the cascade terms are reduced the function reads c
// already (a plain AND term); where it does not, c is ANDed in explicitly.
void take_cascade_as_input(mls_node* r, mls_node* c) {
  if (r->op == MLS_OP_NONE && r->term_count > 0) {
    mls_term& data = r->terms[0];
    mls_node* d = data.node;
    if (d == nullptr || mls_is_inverted(data) || d->op != MLS_OP_AND || !plain_term_of(d, c)) {
      const mls_term old = data;
      data = and_gate(old, c, r);
      if (old.node != nullptr) --old.node->fanout;
    }
  } else if (r->op == MLS_OP_AND) {
    if (!plain_term_of(r, c)) add_term(r, {0, c});
  } else {
    // Any other operator: its function moves into a gate that r ANDs with c.
    mls_node* f = mls_create_node(r->terms, r->term_count, r);
    f->db_type = DBRT_WIRE;
    for (int i = 0; i < r->term_count; ++i)
      if (r->terms[i].node != nullptr) --r->terms[i].node->fanout;
    const mls_term both[2] = {{0, f}, {0, c}};
    mls_realloc_node(r, both, 2);
    r->op = MLS_OP_AND;
  }
  if (!mls_node_is_in_support(c, &r->support)) mls_add_node_to_support(c, &r->support);
}

// Whether r's cell has a carry lender: then only the cascade input's own
// cell may lend it a cascade.
bool takes_a_carry(const mls_node* r) {
  return r->carry_in != nullptr || (r->carry_dual != nullptr && r->carry_dual->carry_in != nullptr);
}

// Whether r's cell (both halves) still takes its inputs into its table with
// c an ordinary input of r: the check the table's inputs get when its mask
// is made, on a table of its own.  It leaves a mark and a mask on the
// carry-ins, which are put back.
bool fits_as_input(mls_node* r, mls_node* c) {
  if (!mls_node_is_in_support(c, &r->support)) mls_add_node_to_support(c, &r->support);
  mls_node* dual = r->carry_dual;
  struct Saved {
    mls_node* node;
    std::uint32_t flags, mask;
  };
  std::vector<Saved> saved;
  for (mls_node* n : {r, dual})
    if (n != nullptr && n->carry_in != nullptr)
      saved.push_back({n->carry_in, n->carry_in->flags, n->carry_in->lut_mask_work});
  mls_lut_input_table table;
  const bool ok = mls_fill_lut_input_table(r, table);
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    it->node->flags = it->flags;
    it->node->lut_mask_work = it->mask;
  }
  return ok;
}

// A cell of its own that passes c on lends r the cascade instead: it has
// no other chain link, and r reads it where it read c (the same value).
void cascade_through_buffer(mls_node* r, mls_node* c) {
  const mls_term from{0, c};
  mls_node* b = mls_create_node(&from, 1, c);
  b->op = MLS_OP_AND;
  b->flags = (b->flags & ~MLS_NF_SOFT) | MLS_NF_HARD | MLS_NF_KEEP | MLS_NF_NO_DUP | MLS_NF_CASCADE;
  mls_clear_support_table(&b->support);
  mls_add_node_to_support(c, &b->support);
  const mls_term via{0, b};
  mls_change_tree(r, c, &via);
  if (!mls_node_is_in_support(b, &r->support)) mls_add_node_to_support(b, &r->support);
  r->cascade_in = b;
  b->cascade_out = r;
  ++b->fanout;
}

// The cascade into r goes: c becomes an ordinary input of r where r's cell
// has room for it, else a buffer cell of c lends r the cascade.  A reader
// whose cell takes a carry and has no room keeps the cascade (the
// write-back's own check stops the compile on it).
void drop_cascade(mls_node* r) {
  mls_node* c = r->cascade_in;
  r->cascade_in = nullptr;
  const bool fits = fits_as_input(r, c);
  if (!fits && takes_a_carry(r)) {
    r->cascade_in = c;
    return;
  }
  if (c->cascade_out == r) c->cascade_out = nullptr;
  if (c->fanout > 0) --c->fanout;  // the link's own use
  if (fits)
    take_cascade_as_input(r, c);
  else
    cascade_through_buffer(r, c);
}

}  // namespace

void mls_drop_cascades_making_second_links() {
  for (mls_node* r = mls_node_list; r != nullptr; r = r->next)
    if (r->cascade_in != nullptr && cascade_is_second_link(r)) drop_cascade(r);
}

void mls_clear_unused_carry_in() {
  for (mls_node* q = mls_node_list; q != nullptr; q = q->next) {
    if (mls_node* p = q->carry_in) {
      const bool kept = mls_is_carry(p) && ((mls_is_sum(q) && p->sum_out == q) || (mls_is_carry(q) && p->carry_out == q));
      if (!kept) q->carry_in = nullptr;
    }
    if (!mls_is_carry(q)) q->sum_out = q->carry_out = nullptr;
    if (q->sum_out != nullptr && (!mls_is_sum(q->sum_out) || q->sum_out->carry_in != q)) q->sum_out = nullptr;
    if (q->carry_out != nullptr && (!mls_is_carry(q->carry_out) || q->carry_out->carry_in != q)) q->carry_out = nullptr;
  }
}

void mls_mark_hard_sum_inputs() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_sum(n) && !mls_is_carry(n)) continue;
    for (int k = 0; k < n->support.count; ++k) {
      mls_node* m = n->support.nodes[k];
      if (m == nullptr) continue;
      m->flags &= ~MLS_NF_SOFT;
      m->flags |= MLS_NF_HARD;
    }
  }
}
