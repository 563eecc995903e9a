// Support sets: the module outputs a node's look-up-table function reads,
// at most seven.  Adding, merging, testing and substituting through a
// member; shared by decomposition, covering, cascade and carry code.

#include "mls/mls_internal.h"

void mls_add_node_to_support(mls_node* node, mls_support_set* support) {
  // The duplicate test comes before the size test, so adding a member again to a full set is
  // harmless. A new node beyond the limit is an internal error and is never dropped silently.
  if (node == nullptr || mls_node_is_in_support(node, support)) return;
  if (support->count >= MLS_SUPPORT_SIZE) mls_internal_error("mlsdcomp", __LINE__);
  support->nodes[support->count++] = node;
}

void mls_add_support_to_node(const mls_support_set* support, mls_node* node) {
  // The union has to fit; callers judge the size beforehand, as overflow ends in the internal
  // error above.
  for (int i = 0; i < support->count; ++i) mls_add_node_to_support(support->nodes[i], &node->support);
}

int mls_node_is_in_support(const mls_node* node, const mls_support_set* support) {
  for (int i = 0; i < support->count; ++i)
    if (support->nodes[i] == node) return 1;
  return 0;
}

void mls_add_to_support(mls_node* node, mls_node* fanin, int as_input) {
  // As an input, the fan-in is a separate cell output and counts once. Otherwise its logic is
  // absorbed and the node reads what the fan-in reads.
  if (as_input)
    mls_add_node_to_support(fanin, &node->support);
  else
    mls_add_support_to_node(&fanin->support, node);
}

void mls_substitute_thru_node(mls_node* node, mls_node* member) {
  mls_support_set& s = node->support;
  bool found = false;
  int kept = 0;
  // The member is taken out before its own support is merged, which frees its place and keeps the
  // order of the rest. Example: {a, m, b} with m reading {b, c} becomes {a, b, c}. If the member
  // is absent, the set stays as it was.
  for (int i = 0; i < s.count; ++i) {
    if (s.nodes[i] == member)
      found = true;
    else
      s.nodes[kept++] = s.nodes[i];
  }
  for (int i = kept; i < MLS_SUPPORT_SIZE; ++i) s.nodes[i] = nullptr;
  s.count = kept;
  if (found) mls_add_support_to_node(&member->support, node);
  node->support_count = s.count;
}

void mls_clear_support_table(mls_support_set* support) {
  // Only the members and the count are reset; the set's list link and flags are left alone.
  for (mls_node*& n : support->nodes) n = nullptr;
  support->count = 0;
}

// --- Look-up-table mapping driver and gate decomposition ----------------------------------------------
//
// Every AND, OR and XOR gate is split into pieces whose support fits a
// four-input look-up table; the nodes that must stay cell outputs are
// marked first, critical paths are collapsed between two decompositions,
// and DAG covering chooses the cells.  Walks over fanin cones keep their
// own stacks, so that deep networks (long ripple chains) cannot exhaust
// the program's stack.

#include <vector>

#include "database/db_types.h"

std::int32_t map_for_area_count_factor = 1;

namespace {

// Set when mls_lut_technology_mapping has run to its end. mls_write_database asks for it through
// mls_lut_network_mapped before it writes look-up-table inputs and masks.
bool mapped = false;

// The chain of a fanin: the fanin itself when it is a carry, else its carry-in.
mls_node* chain_of(mls_node* f) { return mls_is_carry(f) ? f : f->carry_in; }

// Removes term i of the gate, releasing its use.
void remove_term(mls_node* g, int i) {
  if (g->terms[i].node != nullptr) --g->terms[i].node->fanout;
  for (int k = i; k + 1 < g->term_count; ++k) g->terms[k] = g->terms[k + 1];
  mls_truncate_terms(g, g->term_count - 1);
}

// A new gate over the terms, modelled on g (operator and record type).
mls_node* new_sub_gate(const std::vector<mls_term>& terms, mls_node* g) {
  // The new gate uses the same fan-ins as the terms handed in, so callers must release the
  // parent's uses of them to keep the fan-out counts right.
  mls_node* n = mls_create_node(terms.data(), static_cast<int>(terms.size()), g);
  n->op = g->op;
  n->db_type = g->db_type;
  return n;
}

void decompose_walk(mls_node* root);

}  // namespace

bool mls_lut_network_mapped() { return mapped; }
void mls_reset_lut_mapping() { mapped = false; }

void mls_lut_technology_mapping() {
  mls_clear_all_node_flags(0x300001E);
  mls_initialize_device_delays();
  mls_clear_all_output_delays();
  // Hard nodes are marked ahead of the first decomposition, because the cone walk stops at them.
  mls_mark_hard_nodes();
  mls_mark_carry_in_carry_out();
  mls_debug_dump("Before mls_new_decompose_network()", 90, 1);
  map_for_area_count_factor = 2 * mls_device_delays[0];
  // The network is decomposed twice, with a different area factor each time. The first result
  // supplies the delays by which critical paths are found and collapsed; collapsing leaves larger
  // gates, which the second run splits again for covering.
  mls_new_decompose_network();
  mls_collapse_critical_paths();
  map_for_area_count_factor = 1;
  mls_new_decompose_network();
  mls_dag_map_luts();
  mls_debug_dump("After mls_dag_map_luts()", 96, 2);
  mls_clear_all_unused_modules();
  mls_debug_dump("After second mls_new_decompose_network()", 97, 2);
  mapped = true;
}

void mls_mark_hard_nodes() {
  auto harden = [](mls_node* n) {
    if (n == nullptr) return;
    // HARD and SOFT exclude each other, so one is cleared as the other is set.
    n->flags &= ~MLS_NF_SOFT;
    n->flags |= MLS_NF_HARD;
  };
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    if (n->cascade_in != nullptr || n->cascade_out != nullptr) harden(n);
    // Gates put no demand on their fan-ins here. For other nodes every input after the first must
    // be a cell output, while the data input is hardened only for pins and I/O cells. A register's
    // clock is thus hard, but its data logic may still share the register's cell.
    if (n->op != MLS_OP_NONE) continue;
    for (int i = 1; i < n->term_count; ++i) harden(n->terms[i].node);
    if (n->term_count > 0 && (n->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL))) harden(n->terms[0].node);
  }
}

void mls_new_decompose_network() {
  mls_mark_carry_in_carry_out();
  // Supports and done marks of an earlier run must be gone from the whole list before the first
  // node is decomposed, since a cone can reach nodes anywhere in it.
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_charge(1);
    mls_clear_support_table(&n->support);
    n->flags &= ~(MLS_NF_DONE | MLS_NF_TMP2);
  }
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (n->flags & MLS_NF_DONE) continue;
    mls_decompose_recurse(n);
    mls_decompose_node(n);
  }
  mls_sort_by_dag_order();
}

void mls_decompose_recurse(mls_node* node) { decompose_walk(node); }

namespace {

// Hard fan-ins end the cone, as they get their own turn in the loop of mls_new_decompose_network.
// Done ones need no second pass.
bool walked_into(const mls_node* f) { return f != nullptr && !(f->flags & (MLS_NF_HARD | MLS_NF_DONE)); }

// The fanin cone of root, deepest gates first: every node's qualifying
// fanins are walked, then the node's reconvergence counts are computed
// and its qualifying gate fanins decomposed.
void decompose_walk(mls_node* root) {
  struct Frame {
    mls_node* node;
    int next;
  };
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    mls_node* n = f.node;
    if (f.next < n->term_count) {
      // The position is advanced and the node copied out before the push, because push_back may
      // move the frames and leave f dangling.
      mls_node* t = n->terms[f.next++].node;
      if (walked_into(t)) stack.push_back({t, 0});
      continue;
    }
    mls_charge(2);
    mls_calculate_count_flags(n);
    for (int i = 0; i < n->term_count; ++i) {
      mls_node* t = n->terms[i].node;
      // The fan-ins were walked by now, so their own gates are decomposed already. The flags are
      // tested afresh because a gate feeding two terms is done after the first. The root itself is
      // left to the caller.
      if (walked_into(t) && t->op != MLS_OP_NONE) mls_decompose_node(t);
    }
    stack.pop_back();
  }
}

}  // namespace

void mls_clear_support_lut_flags(mls_node* node) {
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* f = node->terms[i].node;
    if (f == nullptr) continue;
    // A fan-in flagged MLS_LF_LUT_INPUT counts as one input instead of contributing its support.
    // Carries, fixed nodes and SOFT nodes start out flagged; other fan-ins lose a flag left from
    // an earlier gate.
    if (mls_is_carry(f) || (f->flags & MLS_NF_FIXED) || f->db_type == DBRT_SOFT)
      f->lut_flags |= MLS_LF_LUT_INPUT;
    else
      f->lut_flags &= ~MLS_LF_LUT_INPUT;
  }
}

void mls_decompose_node(mls_node* n) {
  mls_charge(5);
  mls_clear_support_lut_flags(n);
  if (n->op != MLS_OP_NONE) {
    mls_decompose_logic_gate(n);
  } else if (n->db_type != DBRT_INPUT && n->term_count > 0 && n->terms[0].node != nullptr) {
    mls_node* d = n->terms[0].node;
    // Separate means that the data logic gets a look-up table of its own and does not share the
    // node's cell. Pins and I/O cells need this as soon as the logic reads more than one signal.
    bool separate = (n->flags & (MLS_NF_PIN | MLS_NF_PERIPHERAL)) && d->support.count > 1;
    if (n->db_type == DBRT_DFFE && !separate) {
      if ((d->flags & MLS_NF_FIXED) || mls_is_carry(d)) {
        separate = true;
      } else {
        int inputs = (d->lut_flags & MLS_LF_LUT_INPUT) ? 1 : d->support.count;
        if (mls_term_in_use(n, MLS_ALOAD)) {
          mls_set_support_flags(&d->support, MLS_NF_MARK1);
          const mls_node* adata = n->term_count > MLS_ADATA ? n->terms[MLS_ADATA].node : nullptr;
          // Asynchronous load needs one more table input, unless its data is already read by the
          // logic. With a support of four, outside data makes five and forces a split; data among
          // the four keeps the logic with the register. Missing data counts as extra.
          if (adata == nullptr || !(adata->flags & MLS_NF_MARK1)) ++inputs;
          mls_clear_support_flags(&d->support, MLS_NF_MARK1);
        }
        separate = inputs > 4;
      }
    }
    if (separate) mls_convert_into_lut_and_resort(n, &n->terms[0]);
    // This follows the conversion on purpose: the conversion sets the flag read here, so a
    // separated fan-in enters the support as a single input.
    mls_add_to_support(n, d, (d->lut_flags & MLS_LF_LUT_INPUT) ? 1 : 0);
  }
  mls_compute_slack_for_node(n);
}

void mls_decompose_logic_gate(mls_node* g) {
  mls_merge_gates_sharing_carrys(g);
  mls_sort_terms_by_slack(g);
  mls_merge_input_gates(g);
  // The size-based merging works on a copy while g keeps its identity for its users;
  // mls_replace_lut_node then moves the result back. The flags are set anew first, because the
  // merges above may have added sub-gates as terms.
  mls_node* copy = mls_duplicate_node(g);
  mls_clear_support_lut_flags(copy);
  mls_sort_terms_by_slack(copy);
  mls_merge_3_input_gates(copy, 0);
  mls_merge_1_and_2_input_gates(copy);
  mls_compute_slack_for_node(copy);
  mls_replace_lut_node(g, &copy);
  g->flags |= MLS_NF_DONE;
}

void mls_merge_gates_sharing_carrys(mls_node* g) {
  // Clearing takes a loop of its own, since several terms can share one chain node; clearing while
  // counting would wipe out counts already made.
  for (int i = 0; i < g->term_count; ++i) {
    mls_node* f = g->terms[i].node;
    if (f != nullptr && chain_of(f) != nullptr) chain_of(f)->merge_count = 0;
  }
  for (int i = 0; i < g->term_count; ++i) {
    mls_node* f = g->terms[i].node;
    if (f != nullptr && chain_of(f) != nullptr) ++chain_of(f)->merge_count;
  }
  for (int i = 0; i < g->term_count;) {
    mls_charge(1);
    mls_node* f = g->terms[i].node;
    mls_node* c = f != nullptr ? chain_of(f) : nullptr;
    // The group must be smaller than the gate. If all terms were on one chain, the sub-gate would
    // equal the gate and the recursion would not end. Example: two of four terms on a chain move
    // into a sub-gate, leaving three terms; inside the sub-gate the count equals the term count
    // and nothing is split.
    if (c != nullptr && c->merge_count > 1 && c->merge_count < g->term_count) {
      mls_merge_gates_with_this_carry(g, c);
      // The zero keeps the new sub-gate, now a term on the same chain, from being grouped again
      // when the loop reaches it.
      c->merge_count = 0;
      continue;  // the next term has moved into this position
    }
    if (c != nullptr) c->merge_count = 0;
    ++i;
  }
  for (int i = 0; i < g->term_count; ++i) {
    mls_node* f = g->terms[i].node;
    if (f == nullptr || (f->flags & (MLS_NF_MODULE | MLS_NF_CARRY))) continue;
    if (f->carry_in != g->carry_in && f->carry_in == f->lut_carry_in)
      mls_convert_into_lut_dont_resort(g, &g->terms[i]);
  }
}

void mls_merge_gates_with_this_carry(mls_node* g, mls_node* c) {
  std::vector<mls_term> group;
  int kept = 0;
  for (int i = 0; i < g->term_count; ++i) {
    const mls_term t = g->terms[i];
    if (t.node != nullptr && chain_of(t.node) == c)
      group.push_back(t);
    else
      g->terms[kept++] = t;
  }
  mls_node* sub = new_sub_gate(group, g);
  for (const mls_term& t : group) --t.node->fanout;  // the uses move to the sub-gate
  sub->carry_in = c;
  if (g->lut_carry_in == c) sub->lut_carry_in = c;
  // The slot is free because the group took out more than one term. The sub-gate enters
  // uninverted, as each moved term keeps its own inversion.
  g->terms[kept] = {0, sub};
  ++sub->fanout;
  mls_truncate_terms(g, kept + 1);
  mls_decompose_logic_gate(sub);
}

void mls_merge_input_gates(mls_node* g) {
  constexpr std::uint32_t kMarks = MLS_NF_MARK1 | MLS_NF_MARK2;
  mls_clear_term_support_flags(g, kMarks);
  mls_set_shared_support_flags(g);
  mls_calculate_merge_count(g);
  auto mark_reference = [](mls_node* t) {
    t->flags |= MLS_NF_MARK1;
    if (!(t->flags & (MLS_NF_FIXED | MLS_NF_BOUNDARY))) mls_set_support_flags(&t->support, MLS_NF_MARK1);
  };
  bool merged = true;
  // Each merge moves terms and changes supports, so the search starts over with fresh marks. It
  // ends at two terms or when no candidate finds a partner.
  while (merged && g->term_count > 2) {
    merged = false;
    mls_clear_term_support_flags(g, kMarks);
    for (int i = 0; i < g->term_count && !merged; ++i) {
      mls_node* t = g->terms[i].node;
      if (t == nullptr || !(t->flags & MLS_NF_TMP1)) continue;
      mls_charge(2);
      mark_reference(t);
      int best = -1, best_score = 0;
      for (int j = i + 1; j < g->term_count; ++j) {
        mls_node* p = g->terms[j].node;
        if (p == nullptr) continue;
        const int score = mls_shared_support_metric(p, t->support.count);
        if (score <= 0) continue;
        // Supports of acceptable partners stay marked, so a later candidate that shares signals
        // with them as well scores higher. On equal scores the first one found wins.
        mls_set_support_flags(&p->support, MLS_NF_MARK2);
        if (score > best_score) {
          best_score = score;
          best = j;
        }
      }
      mls_clear_term_support_flags(g, MLS_NF_MARK1);
      if (best >= 0) {
        mls_merge_terms(&g->terms[i], &g->terms[best], g, 1);
        merged = true;
      } else {
        // A term without a partner is no candidate any more, which also takes it out of the
        // scoring for the terms after it.
        t->flags &= ~MLS_NF_TMP1;
      }
    }
  }
}

void mls_calculate_merge_count(mls_node* g) {
  for (int i = 0; i < g->term_count; ++i) {
    mls_node* t = g->terms[i].node;
    if (t == nullptr) continue;
    t->merge_metric = 0;
    if (!(t->flags & MLS_NF_TMP1)) continue;
    t->flags |= MLS_NF_MARK1;
    if (!(t->flags & (MLS_NF_FIXED | MLS_NF_BOUNDARY))) mls_set_support_flags(&t->support, MLS_NF_MARK1);
    // Each pair is tested once and credited to both sides, so merge_metric ends as the number of
    // terms a node could pair with. Only earlier terms are read, whose metric has been reset
    // already.
    for (int j = 0; j < i; ++j) {
      mls_node* p = g->terms[j].node;
      if (p == nullptr || mls_shared_support_metric(p, t->support.count) <= 0) continue;
      ++p->merge_metric;
      ++t->merge_metric;
    }
    t->flags &= ~MLS_NF_MARK1;
    mls_clear_support_flags(&t->support, MLS_NF_MARK1);
  }
}

// Scores joining p with the marked reference; n comes in as the reference's support size and grows
// to that of the union. Example: {a, b, c} with {b, c, d} shares two and reaches n = 4, scoring
// 100 * 8 - 3 less merge_metric. With {c, d, e} n is 5 and the result is -1.
int mls_shared_support_metric(mls_node* p, int n) {
  if (!(p->flags & MLS_NF_TMP1)) return -1;
  int shared = 0, size = 0, extra = 0;
  if (p->flags & MLS_NF_MARK1) {
    shared = size = 1;
  } else if (!(p->flags & (MLS_NF_FIXED | MLS_NF_BOUNDARY))) {
    for (int i = 0; i < p->support.count; ++i) {
      const mls_node* m = p->support.nodes[i];
      ++size;
      if (m->flags & MLS_NF_MARK1) {
        ++shared;
      } else {
        ++n;
        if (m->flags & MLS_NF_MARK2) ++extra;
      }
    }
  }
  // Shared signals weigh most, then signals shared with other candidates. The small deductions
  // favour smaller supports and nodes with fewer possible partners.
  if (shared > 0 && n <= 4) return 100 * (4 * shared + extra) - size - p->merge_metric;
  return -1;
}

void mls_clear_term_support_flags(mls_node* node, std::uint32_t mask) {
  for (int i = 0; i < node->term_count; ++i) {
    mls_node* f = node->terms[i].node;
    if (f == nullptr) continue;
    f->flags &= ~mask;
    mls_clear_support_flags(&f->support, mask);
  }
}

void mls_convert_into_lut_dont_resort(mls_node* g, mls_term* term) {
  mls_node* f = term->node;
  if (f == nullptr) return;
  f->lut_flags |= MLS_LF_LUT_INPUT;
  if (!(f->flags & MLS_NF_HARD)) f->flags |= MLS_NF_TMP2;
  f->lut_sort_metric = mls_compute_slack_thru_node(g, f, 1) - f->intrinsic;
  mls_node* c = chain_of(f);
  // Terms are ordered by falling metric, so the large deduction puts a term on the gate's own
  // carry chain behind the others.
  if (c != nullptr && c == g->carry_in) f->lut_sort_metric -= 100000000;
}

void mls_convert_into_lut_and_resort(mls_node* g, mls_term* term) {
  mls_convert_into_lut_dont_resort(g, term);
  // Only gates may have their terms reordered. In registers and other primitives the position says
  // which input a term is.
  if (g->op == MLS_OP_AND || g->op == MLS_OP_OR || g->op == MLS_OP_XOR) mls_resort_term_by_delay(term);
}

void mls_resort_term_by_delay(mls_term* term) {
  const mls_term moved = *term;
  if (moved.node == nullptr) return;
  // The term can only move towards the end, so the terms behind it must be in order already.
  // Metrics 9, 7, 5, 2 with the first lowered to 4 become 7, 5, 4, 2. The scan stops at the end
  // mark or at a constant.
  mls_term* at = term;
  while (!(at[1].term_flags & MLS_TF_END) && at[1].node != nullptr &&
         at[1].node->lut_sort_metric > moved.node->lut_sort_metric) {
    at[0] = at[1];
    ++at;
  }
  *at = moved;
}

void mls_merge_terms(mls_term* a, mls_term* b, mls_node* g, int by_support) {
  mls_node* A = a->node;
  mls_node* B = b->node;
  int a_input = 0, b_input = 0;
  if (by_support == 0) {
    a_input = (A->lut_flags & MLS_LF_LUT_INPUT) ? 1 : 0;
    b_input = (B->lut_flags & MLS_LF_LUT_INPUT) ? 1 : 0;
  } else {
    // When merging by support, a node that the other side already reads must count as a signal
    // itself; taking its support instead would add inputs the table does not need.
    a_input = (A->flags & (MLS_NF_FIXED | MLS_NF_BOUNDARY)) || mls_node_is_in_support(A, &B->support);
    b_input = (B->flags & (MLS_NF_FIXED | MLS_NF_BOUNDARY)) || mls_node_is_in_support(B, &A->support);
  }
  // With two terms left the gate itself is the merged pair, so it only takes over the supports and
  // no sub-gate is made.
  if (g->term_count <= 2) {
    mls_add_to_support(g, A, a_input);
    mls_add_to_support(g, B, b_input);
    mls_compute_input_delays(g);
    return;
  }
  mls_term* first = a < b ? a : b;
  mls_term* later = a < b ? b : a;
  mls_node* sub = new_sub_gate({*first, *later}, g);
  if (A->flags & MLS_NF_TMP1) sub->flags |= MLS_NF_TMP1;
  mls_add_to_support(sub, A, a_input);
  mls_add_to_support(sub, B, b_input);
  if (A->carry_in == g->carry_in || B->carry_in == g->carry_in) sub->carry_in = g->carry_in;
  if ((A->lut_carry_in != nullptr && A->lut_carry_in == g->lut_carry_in) ||
      (B->lut_carry_in != nullptr && B->lut_carry_in == g->lut_carry_in))
    sub->lut_carry_in = g->lut_carry_in;
  mls_get_intrinsic_delay(sub);
  mls_clear_input_delay(sub);
  // The sub-gate goes into the later slot before the earlier one is removed, since removal shifts
  // the slots behind it. Merging x and z in w, x, y, z leaves w, y and the sub-gate. One use is
  // released here, the other in remove_term.
  --later->node->fanout;
  *later = {0, sub};
  ++sub->fanout;
  remove_term(g, static_cast<int>(first - g->terms));
  mls_compute_input_delays(sub);
}

void mls_replace_lut_node(mls_node* node, mls_node** copy) {
  mls_node* c = *copy;
  // The list link belongs to the node and not to its support, so it is saved across the structure
  // copy; otherwise the node would take over the copy's place in the list.
  mls_support_set* list = node->support.next;
  node->support = c->support;
  node->support.next = list;
  node->support.flags = 0;
  mls_replace_node(node, copy);
}

void mls_collapse_critical_paths() {
  mls_debug_dump("Before mls_compute_output_delays()", 91, 2);
  // Slack has to be current before gates are marked, as it decides which paths are critical. The
  // marks are then thinned out over the whole list before the first gate is collapsed.
  mls_compute_all_slack_times();
  mls_debug_dump("After mls_compute_output_delays()", 92, 2);
  mls_mark_gates_to_collapse(nullptr);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    mls_unmark_reconvergent_trees(n);
    mls_compute_slack_for_node(n);
  }
  mls_collapse_marked_gates();
  mls_sort_by_dag_order();
  mls_debug_dump("After mls_collapse_critical_paths()", 93, 2);
}
