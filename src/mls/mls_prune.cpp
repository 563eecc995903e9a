// The canonical state of the network between passes: garbage collection
// keeps exactly the nodes the output pins need and recounts every fanout;
// DAG order puts every node after the nodes it reads, ranks the list and
// sorts every operator's terms by rank; the level count; and the removal of
// combinational feedback, which cuts each loop at one node that becomes a
// boundary like a register.  Every walk keeps an explicit stack, so the
// depth of the network is no limit.

#include <vector>

#include "database/db_types.h"
#include "mls/mls_internal.h"

namespace {

bool is_root(const mls_node* n) { return n->db_type == DBRT_OUTPUT || n->db_type == DBRT_BIDIR; }

void mark_and_append(mls_node* n, mls_node**& tail) {
  n->flags |= MLS_NF_MARK;
  *tail = n;
  tail = &n->chain_next;
}

void count_reference(mls_node* n, mls_node**& tail) {
  ++n->fanout;
  if (!(n->flags & MLS_NF_MARK)) mark_and_append(n, tail);
}

bool unmarked(const mls_node* n) { return n != nullptr && !(n->flags & MLS_NF_MARK); }

// Stores only what changes: most sets keep every member, and storing into
// every node's sets on each pass would dirty lines that are only read.
void keep_marked_members(mls_support_set& s) {
  mls_node* members[MLS_SUPPORT_SIZE] = {};
  int kept = 0;
  for (int i = 0; i < MLS_SUPPORT_SIZE; ++i) {
    mls_node* m = i < s.count ? s.nodes[i] : nullptr;
    if (m != nullptr && (m->flags & MLS_NF_MARK)) members[kept++] = m;
  }
  for (int i = 0; i < MLS_SUPPORT_SIZE; ++i)
    if (s.nodes[i] != members[i]) s.nodes[i] = members[i];
  if (s.count != kept) s.count = kept;
}

void clear_if_unmarked(mls_node*& link) {
  if (unmarked(link)) link = nullptr;
}

// Places a node whose referring nodes are all placed, and then, depth
// first, each fanin whose referring nodes thereby all are.
struct DagFrame {
  mls_node* node;
  int next;  // -1: the cascade input is next, else the next term
};

void place(mls_node* node, mls_node**& tail, std::vector<DagFrame>& stack) {
  auto visit = [&](mls_node* n) {
    n->flags |= MLS_NF_MARK;
    n->list_next = nullptr;
    *tail = n;
    tail = &n->list_next;
    stack.push_back({n, -1});
  };
  auto reached = [](mls_node* n) { return ++n->count == n->fanout && !(n->flags & MLS_NF_MARK); };
  if (node->flags & MLS_NF_MARK) return;
  visit(node);
  while (!stack.empty()) {
    DagFrame& f = stack.back();
    mls_charge(1);
    mls_node* fanin = nullptr;
    if (f.next < 0) {
      f.next = 0;
      fanin = f.node->cascade_in;
    } else if (!(f.node->terms[f.next].term_flags & MLS_TF_END)) {
      fanin = f.node->terms[f.next++].node;
    } else {
      stack.pop_back();
      continue;
    }
    if (fanin != nullptr && reached(fanin)) visit(fanin);
  }
}

// --- Feedback removal ------------------------------------------------------------------------------

struct LoopFrame {
  mls_node* node;
  int next;
  int found;
};

bool cuttable(const mls_node* n) { return n != nullptr && !(n->flags & MLS_NF_FIXED); }

// Cuts the loop at its head: the node becomes a boundary like a register.
void cut_loop_at(mls_node* m) {
  if (m->fanout == 1 && !(m->flags & MLS_NF_HARD)) mls_internal_error("mlsfbk", 276);
  m->flags &= ~MLS_NF_SOFT;
  mls_set_node_flags(m, MLS_NF_BOUNDARY | MLS_NF_TMP1 | MLS_NF_KEEP | MLS_NF_FIXED | MLS_NF_HARD);
  if (m->name_suffix == 0) m->name_suffix = 'f';
}

// The cut walk from a node: 1 when it leads to a node on the search stack;
// a loop head reached again through its own loop is cut.
int cut_walk(mls_node* start) {
  std::vector<LoopFrame> stack;
  auto enter = [&](mls_node* m, int& result) {
    if (m->flags & MLS_NF_VISIT) {
      result = 1;
      return false;
    }
    if (m->flags & MLS_NF_TMP1) {
      result = 0;
      return false;
    }
    if (m->flags & MLS_NF_MARK) {
      cut_loop_at(m);
      result = 0;
      return false;
    }
    stack.push_back({m, 0, 0});
    return true;
  };
  int result = 0;
  if (!enter(start, result)) return result;
  while (true) {
    LoopFrame& f = stack.back();
    mls_charge(1);
    if (!(f.node->terms[f.next].term_flags & MLS_TF_END)) {
      mls_node* c = f.node->terms[f.next++].node;
      int sub = 0;
      if (cuttable(c) && !enter(c, sub)) f.found |= sub;
      continue;
    }
    const int r = f.found;
    mls_node* n = f.node;
    stack.pop_back();
    if (r == 0) n->flags |= MLS_NF_TMP1;
    if (stack.empty()) return r;
    stack.back().found |= r;
  }
}

// After the search below a loop head: cut walks over its terms.
int close_loop_head(mls_node* n, int found) {
  if (!(n->flags & MLS_NF_MARK)) return found;
  int r = 0;
  for (mls_term* t = n->terms; !(t->term_flags & MLS_TF_END); ++t)
    if (cuttable(t->node)) r |= cut_walk(t->node);
  n->flags &= ~MLS_NF_MARK;
  return (n->flags & MLS_NF_FIXED) ? 0 : r;
}

// The loop search from a node: 1 when it reaches a loop still open on the
// search stack.
int loop_search(mls_node* start) {
  std::vector<LoopFrame> stack;
  auto enter = [&](mls_node* n, int& result) {
    if (n->flags & MLS_NF_VISIT) {
      n->flags |= MLS_NF_MARK;
      result = 1;
      return false;
    }
    if (n->flags & MLS_NF_DONE) {
      result = (n->flags & MLS_NF_TMP1) ? 0 : 1;
      return false;
    }
    n->flags |= MLS_NF_DONE | MLS_NF_VISIT;
    stack.push_back({n, 0, 0});
    return true;
  };
  int result = 0;
  if (!enter(start, result)) return result;
  while (true) {
    LoopFrame& f = stack.back();
    mls_charge(1);
    if (!(f.node->terms[f.next].term_flags & MLS_TF_END)) {
      mls_node* c = f.node->terms[f.next++].node;
      int sub = 0;
      if (cuttable(c) && !enter(c, sub)) f.found |= sub;
      continue;
    }
    mls_node* n = f.node;
    int r = f.found;
    stack.pop_back();
    n->flags &= ~MLS_NF_VISIT;
    r = close_loop_head(n, r);
    if (r == 0) n->flags |= MLS_NF_TMP1;
    if (stack.empty()) return r;
    stack.back().found |= r;
  }
}

}  // namespace

mls_node* mls_garbage_collect() {
  // Clearing a node and marking it when it is a root touch that node only,
  // so one walk does both.
  mls_node* head = nullptr;
  mls_node** tail = &head;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    n->flags &= ~MLS_NF_MARK;
    n->chain_next = nullptr;
    n->fanout = 0;
    if (is_root(n)) mark_and_append(n, tail);
  }
  for (mls_node* w = head; w != nullptr; w = w->chain_next) {
    mls_charge(2);
    for (mls_term* t = w->terms; !(t->term_flags & MLS_TF_END); ++t)
      if (t->node != nullptr) count_reference(t->node, tail);
    if (w->cascade_in != nullptr) count_reference(w->cascade_in, tail);
  }
  *tail = nullptr;
  mls_delete_unmarked_nodes();
  return head;
}

void mls_delete_unmarked_nodes() {
  // The unmarked nodes are gathered, in list order, by the walk that drops
  // them from the other nodes' sets and links, and deleted after it (a
  // deletion frees that node alone, so none is gone before its turn).
  std::vector<mls_node*> unmarked_nodes;
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    keep_marked_members(n->support);
    keep_marked_members(n->shared);
    for (mls_node** link : {&n->carry_in, &n->carry_out, &n->sum_out, &n->cascade_out, &n->cascade_in,
                            &n->carry_dual, &n->lut_carry_in, &n->inverted_twin, &n->dual_io, &n->tri_pin,
                            &n->auto_cascade_in, &n->auto_cascade_root, &n->lut_table_owner, &n->buffer_node})
      clear_if_unmarked(*link);
    if (!(n->flags & MLS_NF_MARK)) unmarked_nodes.push_back(n);
  }
  for (mls_node* n : unmarked_nodes) mls_delete_node(&n);
}

void mls_sort_by_dag_order() {
  mls_node* live = mls_garbage_collect();
  // One walk over the live nodes clears them for placing and gathers, in
  // their order, the nodes each of the three passes starts from: placing
  // changes neither a fanout nor these flags, so the passes start from the
  // same nodes as walks of their own would.
  // The arrays are kept between calls; a call takes them for its own, so
  // that a nested one (through the heartbeat) would get fresh ones.
  static std::vector<mls_node*> spare_starts[3], spare_order;
  std::vector<mls_node*> starts[3], order;
  for (int k = 0; k < 3; ++k) {
    starts[k].swap(spare_starts[k]);
    starts[k].clear();
  }
  order.swap(spare_order);
  order.clear();
  std::size_t live_count = 0;
  for (mls_node* w = live; w != nullptr; w = w->chain_next) {
    w->flags &= ~MLS_NF_MARK;
    w->list_next = nullptr;
    w->count = 0;
    ++live_count;
    if (w->fanout == 0) starts[0].push_back(w);
    if (w->flags & MLS_NF_BOUNDARY) starts[1].push_back(w);
    if (w->flags & MLS_NF_FIXED) starts[2].push_back(w);
  }
  mls_node* placed = nullptr;
  mls_node** tail = &placed;
  std::vector<DagFrame> stack;
  for (const std::vector<mls_node*>& v : starts)
    for (mls_node* w : v) place(w, tail, stack);
  // The live nodes are the whole list, and each is placed once at most:
  // every node is placed exactly when as many are placed as live.
  for (mls_node* n = placed; n != nullptr; n = n->list_next) order.push_back(n);
  if (order.size() != live_count) mls_internal_error("mlsprune", 388);
  // The list is the placing order reversed, ranked from its head, and
  // then each operator's terms are sorted by the ranks.
  mls_node* next = nullptr;
  for (std::size_t i = 0; i < order.size(); ++i) {
    mls_node* n = order[i];
    n->next = next;
    if (next != nullptr) next->prev_link = &n->next;
    n->rank = static_cast<std::int32_t>(order.size() - 1 - i);
    next = n;
  }
  mls_node_list = next;
  if (next != nullptr) next->prev_link = &mls_node_list;
  for (std::size_t i = order.size(); i-- > 0;) mls_sort_terms(order[i]);
  mls_maximum_rank = 0;
  for (int k = 0; k < 3; ++k) starts[k].swap(spare_starts[k]);
  order.swap(spare_order);
}

void mls_add_node_to_dag_list(mls_node* node, mls_node*** tail) {
  std::vector<DagFrame> stack;
  place(node, *tail, stack);
}

void mls_sort_terms(mls_node* node) {
  if (node->op == MLS_OP_NONE || node->terms == nullptr) return;
  mls_term* t = node->terms;
  for (int i = 1; i < node->term_count; ++i) {
    mls_charge(1);
    const mls_term key = t[i];
    const std::int32_t rank = mls_term_rank(key);
    int j = i;
    for (; j > 0 && rank < mls_term_rank(t[j - 1]); --j) t[j] = t[j - 1];
    t[j] = key;
  }
}

void mls_sort_terms_by_metric(mls_term* terms) {
  int n = 0;
  while (!(terms[n].term_flags & MLS_TF_END)) ++n;
  for (int i = 1; i < n; ++i) {
    mls_charge(1);
    const mls_term key = terms[i];
    const std::int32_t metric = key.node->lut_sort_metric;
    int j = i;
    for (; j > 0 && terms[j - 1].node->lut_sort_metric < metric; --j) terms[j] = terms[j - 1];
    terms[j] = key;
  }
}

int mls_compute_delays(int value) {
  mls_sort_by_dag_order();
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(2);
    std::int32_t d = 0;
    for (mls_term* t = n->terms; !(t->term_flags & MLS_TF_END); ++t) {
      const mls_node* f = t->node;
      if (f != nullptr) {
        std::int32_t level = f->lut_level;
        if (f->flags & MLS_NF_BOUNDARY)
          level = 1;
        else if ((t->term_flags & MLS_TF_LUT_INPUT) && !(f->flags & MLS_NF_CARRY))
          level = f->lut_level + 1;
        if (level > d) d = level;
      }
      if (n->op == MLS_OP_NONE) break;
    }
    n->lut_level = d;
  }
  return value;
}

void mls_remove_comb_feedback() {
  mls_clear_all_node_flags(MLS_NF_VISIT | MLS_NF_MARK | MLS_NF_DONE | MLS_NF_TMP1);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next)
    if (n->flags & MLS_NF_HARD) loop_search(n);
}
