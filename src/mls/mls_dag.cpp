// DAG covering into look-up tables: for every node that may be a cell
// output, the covers of its fanin cone (sets of at most four nodes through
// which all its paths pass) are enumerated and scored by area and by a
// delay weight raised where slack stays negative; modules are then selected
// from the hard nodes downwards through the chosen covers.  The choice is
// made three or four times.  Cone walks and the selection keep their own
// stacks; the exhaustive search of one cover is bounded by its four inputs.

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "cmpw/cmp.h"
#include "database/db_types.h"
#include "mls/mls_internal.h"

mls_find_lut_context find_lut_recurse;

namespace {

constexpr std::int32_t kDelayStep = 1500;
constexpr std::int64_t kNoMetric = 100000000;

// The complete covers scored for the current root so far (those within its
// inputs), whether or not they were the best.
std::int64_t covers_scored = 0;

// While set, a cover never leaves a latch's hold term (a node that reads
// the root's own output) as one of its inputs; hold_leaves_cut counts the
// covers given up so, to know whether a search without the rule is needed.
bool hold_inside_only = false;
std::int64_t hold_leaves_cut = 0;

std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -2000000000, 2000000000));
}

bool is_pin_like(const mls_node* n) { return (n->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL)) != 0; }

// Whether x reads the root's own output: the root itself, or a node of a
// single term that passes the root on (a buffer or an inverter the loop
// runs through).
bool reads_root(const mls_node* x, const mls_node* root) {
  for (int i = 0; i < x->term_count; ++i) {
    const mls_node* t = x->terms[i].node;
    if (t == root) return true;
    if (t != nullptr && t->term_count == 1 && t->terms[0].node == root) return true;
  }
  return false;
}

// The root's cascade candidate and the figures of one partial cover.
struct Cover {
  int maxin;
  int used;
  int open;
  std::int64_t penalty;
  std::int64_t delay;
  mls_node* cas;
  int cascade_possible;
  int carry;
};

void expand(mls_node* x, Cover c);
void next_child(mls_node* c, Cover k);

}  // namespace

void mls_dag_map_luts() {
  mls_sort_by_dag_order();
  mls_mark_carry_in_carry_out();
  mls_find_all_shared_supports();
  mls_clear_all_node_flags(MLS_NF_TMP3 | MLS_NF_TMP1 | MLS_NF_MARK2 | MLS_NF_MARK1 | MLS_NF_MARK |
                           MLS_NF_VISIT);
  mls_debug_dump("Before mls_dag_map_luts()", 95, 2);
  mls_reset_area_and_delay_costs();
  mls_reset_module_fanout();
  int negative = mls_recalculate_costs();
  for (int pass = 1;; ++pass) {
    mls_clear_all_node_flags(MLS_NF_TMP3 | MLS_NF_TMP2 | MLS_NF_DONE);
    for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
      if (!(n->flags & (MLS_NF_HARD | MLS_NF_CARRY))) continue;
      mls_find_lut_tables_recurse(n);
      mls_dag_map_recurse(n, 0, n->cascade_out != nullptr ? 1 : 0);
    }
    negative = mls_recalculate_costs();
    mls_check_module_fanout();
    if (pass >= 4 || (pass == 3 && !negative)) break;
  }
  mls_clear_all_node_flags(MLS_NF_DONE);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->flags & (MLS_NF_HARD | MLS_NF_CARRY)) mls_dag_map_recurse(n, 1, 0);
  mls_get_all_trivial_supports();
  mls_resolve_active_low_nodes();
}

void mls_reset_area_and_delay_costs() {
  const std::int32_t d0 = cmp_get_options()->optimize_for_speed == 10 ? 4500 : 1;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->area_cost = n->delay_cost = 0;
    n->dc_cost = d0;
    if (n->flags & MLS_NF_HARD)
      n->ac_cost = 0;
    else if (n->db_type == DBRT_SOFT)
      n->ac_cost = 1000;
    else
      n->ac_cost = n->fanout > 0 ? 1000 + 1000 / n->fanout : 2000;
  }
}

int mls_recalculate_costs() {
  mls_compute_all_slack_times();
  int any = 0;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->slack >= 0) continue;
    n->dc_cost += kDelayStep;
    any = 1;
  }
  return any;
}

void mls_reset_module_fanout() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->module_fanout = 0;
    mls_clear_support_table(&n->support);
    n->flags &= ~MLS_NF_SOFT;
  }
}

void mls_clear_support_update_fanout(mls_node* n) {
  if (mls_is_module(n)) {
    for (int i = 0; i < n->support.count; ++i) --n->support.nodes[i]->module_fanout;
    n->flags &= ~MLS_NF_SOFT;
  }
  mls_clear_support_table(&n->support);
}

void mls_find_lut_tables_recurse(mls_node* root) {
  if (root->flags & MLS_NF_TMP2) mls_internal_error("mlsdag", 285);
  struct Frame {
    mls_node* node;
    int next;
  };
  auto enter = [](mls_node* x) {
    mls_clear_support_update_fanout(x);
    x->flags |= MLS_NF_VISIT;
  };
  enter(root);
  // The walk's stack is kept between calls: the walk runs once per hard
  // node and pass, and never re-enters itself.
  static std::vector<Frame> stack;
  stack.assign(1, {root, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    mls_node* x = f.node;
    if (f.next < x->term_count) {
      mls_node* t = x->terms[f.next++].node;
      // A node on the current path is a loop through a register-free
      // cycle; the network is acyclic, so it is skipped like a searched one.
      if (t != nullptr && !(t->flags & (MLS_NF_TMP2 | MLS_NF_HARD | MLS_NF_CARRY | MLS_NF_VISIT))) {
        enter(t);
        stack.push_back({t, 0});
      }
      continue;
    }
    x->flags &= ~MLS_NF_VISIT;
    mls_find_lut_support(x, 0);
    x->flags |= MLS_NF_TMP2;
    stack.pop_back();
  }
}

void mls_dag_map_recurse(mls_node* root, int final, int depth) {
  struct Frame {
    mls_node* node;
    int depth;
    int next;
  };
  auto enter = [final](mls_node* x, int d) {
    mls_charge(2);
    if (!(x->flags & MLS_NF_HARD)) x->flags |= MLS_NF_SOFT;
    if (final == 0) mls_find_lut_support(x, d);
  };
  enter(root, depth);
  // Kept between calls, as the walk above.
  static std::vector<Frame> stack;
  stack.assign(1, {root, depth, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    mls_node* x = f.node;
    if (f.next < x->support.count) {
      mls_node* m = x->support.nodes[f.next++];
      const int d = f.depth;
      ++m->module_fanout;
      if (!(m->flags & (MLS_NF_HARD | MLS_NF_CARRY | MLS_NF_DONE))) {
        const bool chained =
            m == x->cascade_in || (m == x->auto_cascade_in && (x->lut_flags & MLS_LF_AUTO_CASCADE));
        // Marked before its own selection, so that a second path into it
        // while it is being selected does not select it again.
        m->flags |= MLS_NF_DONE;
        enter(m, chained ? d + 1 : d);
        stack.push_back({m, chained ? d + 1 : d, 0});
      }
      continue;
    }
    if (final == 1 && (x->lut_flags & MLS_LF_AUTO_CASCADE)) mls_setup_auto_cascade(x);
    x->flags |= MLS_NF_DONE;
    stack.pop_back();
  }
}

void mls_find_lut_support(mls_node* r, int depth) {
  mls_charge(5);
  int maxin = is_pin_like(r) ? 1 : 4;
  mls_node* adata = nullptr;
  mls_node* clken = nullptr;
  if (!is_pin_like(r) && r->db_type == DBRT_DFFE) {
    if (mls_term_in_use(r, MLS_ALOAD)) {
      --maxin;
      adata = r->terms[MLS_ADATA].node;
    }
    if (mls_term_in_use(r, MLS_CLKEN)) {
      --maxin;
      clken = r->terms[MLS_CLKEN].node;
    }
  }
  // Saved marks: a node that already carries them keeps them afterwards.
  const std::uint32_t kMarks = MLS_NF_TMP1 | MLS_NF_MARK1;
  const std::uint32_t adata_had = adata != nullptr ? adata->flags & kMarks : 0;
  const std::uint32_t clken_had = clken != nullptr ? clken->flags & kMarks : 0;
  if (adata != nullptr) adata->flags |= kMarks;
  if (clken != nullptr) clken->flags |= kMarks;
  find_lut_recurse.root = r;
  find_lut_recurse.best_metric = kNoMetric;
  find_lut_recurse.chain_depth = depth;
  // A latch built from logic keeps its hold term inside its own cell
  // whenever any cover can take it there, whatever the order in which its
  // terms are tried: a cover that first absorbs the set term may have no
  // room left for the hold term, and left as a cell of its own the hold
  // term would take the enable apart from the loop.  Only a root that no
  // cover of that kind fits is searched again without the rule.
  const auto search = [&](bool hold_inside) {
    find_lut_recurse.first_level = 1;
    if (mls_node_can_be_cascade_root(r))
      r->lut_flags |= MLS_LF_CASCADE_ROOT_OK;
    else
      r->lut_flags &= ~MLS_LF_CASCADE_ROOT_OK;
    r->lut_flags &= ~MLS_LF_TERM_INVERTED;
    r->fanout_list = r->chain_next = nullptr;
    if (r->cascade_in != nullptr) r->cascade_in->lut_flags &= ~(MLS_LF_TERM_INVERTED | MLS_LF_CASCADE_ROOT_OK);
    hold_inside_only = hold_inside;
    hold_leaves_cut = 0;
    expand(r, Cover{maxin, 0, 0, 0, 0, r->cascade_in, 0, 0});
    hold_inside_only = false;
  };
  search(true);
  if (find_lut_recurse.best_metric == kNoMetric && hold_leaves_cut > 0) search(false);
  if (adata != nullptr) adata->flags = (adata->flags & ~kMarks) | adata_had;
  if (clken != nullptr) clken->flags = (clken->flags & ~kMarks) | clken_had;
  if (clken != nullptr) mls_add_node_to_support(clken, &r->support);
  if (adata != nullptr) mls_add_node_to_support(adata, &r->support);
}

int mls_add_term_to_child_list(mls_node* p, const mls_term& term, mls_node** list, int* cascade_possible) {
  mls_node* s = term.node;
  if (s == nullptr || (s->flags & MLS_NF_TMP1)) return 0;
  const bool inverted = ((p->lut_flags & MLS_LF_TERM_INVERTED) != 0) != mls_is_inverted(term);
  std::int32_t op = s->op;
  if (inverted && (op == MLS_OP_AND || op == MLS_OP_OR)) op = mls_dual_op(op);
  if ((p->lut_flags & MLS_LF_CASCADE_ROOT_OK) && s->fanout == 1 && op == find_lut_recurse.chain_op)
    s->lut_flags |= MLS_LF_CASCADE_ROOT_OK;
  else
    s->lut_flags &= ~MLS_LF_CASCADE_ROOT_OK;
  if (inverted)
    s->lut_flags |= MLS_LF_TERM_INVERTED;
  else
    s->lut_flags &= ~MLS_LF_TERM_INVERTED;
  if (mls_node_can_be_cascade_in(p, s)) {
    s->lut_flags |= MLS_LF_CASCADE_IN_OK;
    *cascade_possible = 1;
  } else {
    s->lut_flags &= ~MLS_LF_CASCADE_IN_OK;
  }
  s->flags |= MLS_NF_TMP1;
  if (is_pin_like(p)) s->flags |= MLS_NF_MARK1;
  s->chain_next = *list;
  *list = s;
  return 1;
}

void mls_find_lut_recurse_on_support(mls_node* x, int maxin, int used, int open, int penalty, int delay,
                                     mls_node* cas, int cascade_possible, int carry) {
  expand(x, Cover{maxin, used, open, penalty, delay, cas, cascade_possible, carry});
}

void mls_find_lut_recurse_next_child(mls_node* c, int maxin, int used, int open, int penalty, int delay,
                                     mls_node* cas, int cascade_possible, int carry) {
  next_child(c, Cover{maxin, used, open, penalty, delay, cas, cascade_possible, carry});
}

namespace {

// Clears the listing marks from the list head up to rest.
void unlist(mls_node* head, mls_node* rest) {
  for (mls_node* n = head; n != nullptr && n != rest; n = n->chain_next)
    n->flags &= ~(MLS_NF_TMP1 | MLS_NF_MARK1);
}

void continue_with(mls_node* x, mls_node* list, int added, int first_level, Cover k) {
  if (first_level == 1)
    x->fanout_list = list;
  else
    x->chain_next = list;
  k.open = k.open + added - 1;
  next_child(list, k);
}

void expand(mls_node* x, Cover k) {
  mls_charge(1);
  mls_node* rest = x->chain_next;
  const int first_level = find_lut_recurse.first_level;
  x->flags |= MLS_NF_VISIT;
  find_lut_recurse.first_level = 0;
  if (x->term_count > 0) {
    mls_node* list = rest;
    int added = 0;
    Cover by_fanins = k;
    if (x->term_count > 1)
      added += mls_add_term_to_child_list(x, x->terms[1], &list, &by_fanins.cascade_possible);
    added += mls_add_term_to_child_list(x, x->terms[0], &list, &by_fanins.cascade_possible);
    continue_with(x, list, added, first_level, by_fanins);
    unlist(list, rest);
    x->chain_next = rest;
  }
  if (x->shared.count > 0) {
    mls_node* list = rest;
    int added = 0;
    for (int i = 0; i < x->shared.count; ++i) {
      mls_node* m = x->shared.nodes[i];
      if (m->flags & MLS_NF_TMP1) continue;
      // A shared member is not a direct input of x: it can neither head
      // nor feed a cascade from here.
      m->lut_flags &= ~(MLS_LF_CASCADE_ROOT_OK | MLS_LF_CASCADE_IN_OK);
      m->flags |= MLS_NF_TMP1;
      if (is_pin_like(x)) m->flags |= MLS_NF_MARK1;
      m->chain_next = list;
      list = m;
      ++added;
    }
    continue_with(x, list, added, first_level, k);
    unlist(list, rest);
    x->chain_next = rest;
  }
  find_lut_recurse.first_level = first_level;
  x->flags &= ~MLS_NF_VISIT;
}

void next_child(mls_node* c, Cover k) {
  mls_charge(1);
  const int need = k.used + k.open + 1 - (k.cascade_possible == 1 && k.cas == nullptr ? 1 : 0);
  if (c == nullptr) {
    mls_update_best_metric(k.cas, k.maxin, k.used, clamp32(k.penalty), clamp32(k.delay), k.carry);
    return;
  }
  if (need > k.maxin) return;
  mls_node* root = find_lut_recurse.root;
  mls_node* next = c->chain_next;
  if (mls_is_carry(c)) k.carry = 1;
  bool absorbed = false;
  if (!(c->flags & (MLS_NF_FIXED | MLS_NF_CARRY | MLS_NF_MARK1))) {
    const bool soft_prim = c->db_type == DBRT_SOFT && c->op == MLS_OP_NONE;
    if (!soft_prim || (c->lut_carry_in == nullptr && root->lut_carry_in == nullptr &&
                       !(root->flags & (MLS_NF_CASCADE | MLS_NF_CARRY)))) {
      const std::int64_t before = covers_scored;
      expand(c, k);
      absorbed = covers_scored > before;
    }
  }
  // A node that reads the output of a root that is no register is the hold
  // term of a latch built from logic.  It stays in the root's table
  // wherever a cover can take it: in a cell of its own it would take the
  // enable apart from the root, and when the enable falls the set term
  // could drop before the hold term rises, losing the latch's value.
  if (c != root && root->is_register == 0 && root->db_type != DBRT_DFFE && reads_root(c, root)) {
    if (absorbed) return;
    if (hold_inside_only) {
      ++hold_leaves_cut;
      return;
    }
  }
  c->flags |= MLS_NF_MARK1;
  Cover t = k;
  mls_node* q = c;
  if ((c->lut_flags & MLS_LF_CASCADE_IN_OK) &&
      (k.cas == nullptr || k.cas->delay_cost < c->delay_cost ||
       (k.cas->delay_cost == c->delay_cost && k.cas->cascade_depth > c->cascade_depth))) {
    q = k.cas;
    t.cas = c;
  }
  if (mls_is_carry(c) && c != root->lut_carry_in) t.penalty += 100000;
  if (c == root) t.penalty -= 50;
  if (q != nullptr) {
    ++t.used;
    if (!(q->flags & MLS_NF_BOUNDARY))
      t.delay =
          std::max<std::int64_t>(t.delay, std::int64_t{q->delay_cost} + std::min(q->dc_cost, root->dc_cost));
  }
  t.open = k.open - 1;
  next_child(next, t);
  c->flags &= ~MLS_NF_MARK1;
}

}  // namespace

void mls_update_best_metric(mls_node* cas, int maxin, int used, int penalty, int delay, int carry) {
  mls_node* r = find_lut_recurse.root;
  const std::int64_t area = mls_get_area_cost(r);
  const bool is_register = r->is_register != 0 || r->db_type == DBRT_DFFE;
  auto score = [&](bool as_cascade) {
    const int n = used + (cas != nullptr && !as_cascade ? 1 : 0);
    if (n > maxin) return;
    ++covers_scored;
    std::int64_t t = penalty;
    if (as_cascade) t += 100;
    if (n < maxin && !is_register && !(r->flags & (MLS_NF_PERIPHERAL | MLS_NF_PIN | MLS_NF_CARRY))) t -= 10;
    if ((carry == 0 && n > 2 && mls_is_carry(r)) ||
        (carry == 1 && r->lut_carry_in != nullptr && r->lut_carry_in->carry_out != nullptr && n > 3))
      t += 100000;
    if (carry == 1 && n <= 3 && mls_is_carry(r)) t -= 1000;
    t += r->ac_cost;
    t += 50 * used;
    const std::int64_t a = t + area;
    std::int64_t d = delay;
    if (cas != nullptr)
      d = std::max<std::int64_t>(d,
                                 as_cascade ? cas->delay_cost : std::int64_t{cas->delay_cost} + cas->dc_cost);
    if (a + d >= find_lut_recurse.best_metric) return;
    find_lut_recurse.best_metric = a + d;
    if (carry)
      r->flags |= MLS_NF_TMP3;
    else
      r->flags &= ~MLS_NF_TMP3;
    const bool hard = (r->flags & MLS_NF_HARD) != 0;
    r->delta_cost = hard ? 0 : clamp32(t);
    r->area_cost = hard ? 0 : clamp32(a);
    r->delay_cost = clamp32(d);
    if (r->auto_cascade_in != nullptr) r->auto_cascade_in->auto_cascade_root = nullptr;
    if (as_cascade) {
      r->lut_flags |= MLS_LF_AUTO_CASCADE;
      r->auto_cascade_in = cas;
      cas->auto_cascade_root = r;
      const bool inv =
          ((cas->lut_flags & MLS_LF_TERM_INVERTED) != 0) != ((r->lut_flags & MLS_LF_ROOT_INVERTED) != 0);
      if (inv)
        r->lut_flags |= MLS_LF_CASCADE_IN_INVERTED;
      else
        r->lut_flags &= ~MLS_LF_CASCADE_IN_INVERTED;
      r->cascade_depth = cas->cascade_depth + 1;
    } else {
      r->lut_flags &= ~(MLS_LF_AUTO_CASCADE | MLS_LF_CASCADE_IN_INVERTED);
      r->auto_cascade_in = nullptr;
      r->cascade_depth = 0;
    }
    mls_clear_support_table(&r->support);
    for (mls_node* n = r->fanout_list; n != nullptr; n = n->chain_next)
      if (n->flags & MLS_NF_MARK1) mls_add_node_to_support(n, &r->support);
  };
  if (cas != nullptr && carry == 0) {
    score(true);
    score(false);
  } else {
    score(false);
  }
}

namespace {

std::int64_t area_walk(mls_node* x, std::int64_t w, int duplicated) {
  std::int64_t sum = 0;
  const int followed = mls_terms_followed(x);
  for (int i = 0; i < followed; ++i) {
    mls_node* s = x->terms[i].node;
    if (s == nullptr || (s->flags & MLS_NF_MARK2)) continue;
    if (s->flags & MLS_NF_MARK1) {
      sum += w;
      if (duplicated == 1 && s->module_fanout == 0) sum += s->delta_cost;
      continue;
    }
    s->flags |= MLS_NF_MARK2;
    sum -= w;
    const std::int64_t ws = std::min<std::int64_t>(w * std::max(s->fanout, 1), kNoMetric);
    if (duplicated == 1 || s->module_fanout > 0)
      sum += area_walk(s, ws, 1);
    else
      sum += area_walk(s, ws, 0) - s->area_cost;
  }
  return std::clamp<std::int64_t>(sum, -kNoMetric * 10, kNoMetric * 10);
}

}  // namespace

int mls_get_area_cost(mls_node* r) {
  const std::int64_t a = area_walk(r, 1, 0);
  mls_clear_inside_flags(r, MLS_NF_MARK2);
  return clamp32(a);
}

int mls_get_area_cost_recurse(mls_node* node, int weight, int duplicated) {
  return clamp32(area_walk(node, weight, duplicated));
}

void mls_clear_inside_flags(mls_node* node, std::uint32_t mask) {
  // Kept between calls: the walk runs once per cover scored.
  static std::vector<mls_node*> stack;
  stack.assign(1, node);
  while (!stack.empty()) {
    mls_node* x = stack.back();
    stack.pop_back();
    for (int i = 0; i < x->term_count; ++i) {
      mls_node* t = x->terms[i].node;
      if (t == nullptr || !(t->flags & mask)) continue;
      t->flags &= ~mask;
      stack.push_back(t);
    }
  }
}

// --- Shared supports ---------------------------------------------------------------------------------

void mls_find_all_shared_supports() {
  mls_clear_all_node_flags(MLS_NF_MARK | MLS_NF_DONE | MLS_NF_MARK1 | MLS_NF_MARK2);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (!(n->flags & MLS_NF_DONE)) mls_find_all_supports_recurse(n);
  mls_delete_all_support_lists();
}

namespace {

bool stops_list(const mls_node* f) { return (f->flags & (MLS_NF_FIXED | MLS_NF_CARRY)) != 0; }
bool needs_list(const mls_node* f) {
  return f != nullptr && !(f->flags & (MLS_NF_FIXED | MLS_NF_CARRY | MLS_NF_DONE));
}

void copy_shared(mls_node* to, const mls_node* from) {
  to->shared = from->shared;
  to->shared.next = nullptr;
  to->shared.flags = 0;
}

mls_support_set* single_set(mls_node* f) {
  mls_support_set* s = mls_alloc_of<mls_support_set>();
  s->flags = MLS_SUPPORT_LISTED;
  s->count = 1;
  s->nodes[0] = f;
  return s;
}

// The candidate list of one node, its fanins' lists computed.
void supports_of(mls_node* n) {
  mls_charge(5);
  if (n->term_count == 0) return;
  mls_node* a = n->terms[0].node;
  mls_node* b = n->term_count > 1 ? n->terms[1].node : nullptr;
  if (n->term_count == 1 || n->op == MLS_OP_NONE || b == nullptr || a == nullptr || a == b) {
    mls_node* f = a != nullptr ? a : b;
    if (f == nullptr || (n->op != MLS_OP_NONE && n->term_count > 2)) return;
    if (stops_list(f)) {
      n->support_list = single_set(f);
    } else if (f->fanout <= 1) {
      n->support_list = f->support_list;
      f->support_list = nullptr;
      copy_shared(n, f);
    } else {
      n->support_list = mls_duplicate_support_list(f);
      copy_shared(n, f);
    }
    return;
  }
  mls_find_all_support_combinations(n, a, b);
  if (a->fanout <= 1) mls_delete_support_list(a);
  if (b->fanout <= 1) mls_delete_support_list(b);
  if (stops_list(n)) mls_delete_support_list(n);
}

}  // namespace

void mls_find_all_supports_recurse(mls_node* root) {
  // Post-order over the fanins a node's list is built from (its first two).
  struct Frame {
    mls_node* node;
    int next;
  };
  auto enter = [](mls_node* n) {
    n->flags |= MLS_NF_DONE;
    mls_clear_support_table(&n->shared);
  };
  enter(root);
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    mls_node* n = f.node;
    const int limit = std::min(n->term_count, n->op == MLS_OP_NONE ? 1 : 2);
    if (f.next < limit) {
      mls_node* t = n->terms[f.next++].node;
      if (needs_list(t)) {
        enter(t);
        stack.push_back({t, 0});
      }
      continue;
    }
    supports_of(n);
    stack.pop_back();
  }
}

void mls_set_support_list(mls_node* fanin, mls_support_set* local) {
  mls_clear_support_table(local);
  local->flags = 0;
  local->count = 1;
  local->nodes[0] = fanin;
  local->next = stops_list(fanin) ? nullptr : fanin->support_list;
}

mls_support_set* mls_create_new_support(mls_node* node, const mls_support_set* a, const mls_support_set* b) {
  mls_support_set* s = mls_alloc_of<mls_support_set>();
  s->flags = MLS_SUPPORT_LISTED;
  for (int i = 0; i < a->count; ++i) s->nodes[s->count++] = a->nodes[i];
  for (int i = 0; i < b->count; ++i) {
    if (b->nodes[i]->flags & MLS_NF_MARK1) continue;
    if (s->count >= 4) mls_internal_error("mlsdag", 1315);
    s->nodes[s->count++] = b->nodes[i];
  }
  s->next = node->support_list;
  node->support_list = s;
  return s;
}

namespace {

// A support set as the nodes it holds, in address order, so that two sets
// of the same nodes compare equal however they were put together.
using support_key = std::array<const mls_node*, 4>;

support_key key_of(const mls_support_set* a, const mls_support_set* b) {
  support_key k{};
  int count = 0;
  for (int i = 0; i < a->count && count < 4; ++i) k[count++] = a->nodes[i];
  for (int i = 0; b != nullptr && i < b->count && count < 4; ++i)
    if (!(b->nodes[i]->flags & MLS_NF_MARK1)) k[count++] = b->nodes[i];
  for (int i = 1; i < count; ++i)
    for (int j = i; j > 0 && std::less<const mls_node*>()(k[j], k[j - 1]); --j) std::swap(k[j], k[j - 1]);
  return k;
}

// At most this many sets a node's list.  The lists of real designs hold a
// few dozen; a cone that reconverges at every level (a braid of gates each
// read twice) has distinct sets by the thousand, and every pair of its two
// fanins' lists is scored, so its nodes keep the first ones found.
constexpr std::size_t kMostCandidates = 256;

}  // namespace

// Each node's candidate list holds a set of nodes once.  Fanins that share
// their own fanins (a parity tree over an adder's sum bits, say) give the
// same union from many pairs; kept each time, the lists multiplied level by
// level, and a design of a few dozen cells filled the memory before its
// covers were chosen.  A repeated set is passed over: it would score as
// its first copy did.
void mls_find_all_support_combinations(mls_node* n, mls_node* a, mls_node* b) {
  mls_support_set la{}, lb{};
  mls_set_support_list(a, &la);
  mls_set_support_list(b, &lb);
  std::set<support_key> listed;
  for (const mls_support_set* s = n->support_list; s != nullptr; s = s->next)
    if (s->count <= 4) listed.insert(key_of(s, nullptr));
  const mls_support_set* best = nullptr;
  int best_shared = 0, best_size = 0;
  for (const mls_support_set* A = &la; A != nullptr && listed.size() < kMostCandidates; A = A->next) {
    mls_set_support_flags(A, MLS_NF_MARK1);
    bool fa = false;
    for (int i = 0; i < A->count; ++i) fa = fa || A->nodes[i]->fanout > 1;
    for (const mls_support_set* B = &lb; B != nullptr && listed.size() < kMostCandidates; B = B->next) {
      mls_charge(2);
      int size = A->count;
      bool fb = false, too_large = false;
      for (int i = 0; i < B->count; ++i) {
        const mls_node* m = B->nodes[i];
        if (m->flags & MLS_NF_MARK1) continue;
        if (size + 1 > 4) {
          too_large = true;
          break;
        }
        ++size;
        fb = fb || m->fanout > 1;
      }
      if (too_large || (!fa && !fb)) continue;
      if (!listed.insert(key_of(A, B)).second) continue;
      mls_support_set* u = mls_create_new_support(n, A, B);
      mls_set_support_flags(u, MLS_NF_MARK2);
      const int shared = mls_count_shared_terms(n);
      const bool refused =
          mls_is_self_or_shared(a) && mls_is_self_or_shared(b) && a->support.count < u->count;
      mls_clear_internal_flags(n, MLS_NF_MARK | MLS_NF_MARK2);
      mls_clear_support_flags(u, MLS_NF_MARK | MLS_NF_MARK2);
      if (refused) continue;
      if (shared > best_shared || (shared == best_shared && size <= best_size)) {
        int limit = mls_is_carry(n) ? 2 : 4;
        for (int i = 0; i < u->count; ++i)
          if (mls_is_carry(u->nodes[i]) && u->nodes[i]->carry_out != nullptr) limit = std::min(limit, 3);
        if (size <= limit) {
          best = u;
          best_shared = shared;
          best_size = size;
        }
      }
    }
    mls_clear_support_flags(A, MLS_NF_MARK1);
  }
  if (best != nullptr) {
    n->shared = *best;
    n->shared.next = nullptr;
    n->shared.flags = 0;
  }
}

void mls_delete_all_support_lists() {
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) mls_delete_support_list(n);
}
