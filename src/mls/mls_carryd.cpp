// Carry detection after mapping: the chain links derived from the modules'
// supports, carries that cannot be chained (reported once per user CARRY
// primitive, the link dropped), carry cells with too many inputs demoted or
// split, carries no chain uses, carry/cascade conflicts and carry-ins left
// without their back link.

#include <unordered_set>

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
