// Sub-fits that found nothing, remembered while one root is fitted.  The
// XOR split search fits the same group of fanins again and again: every
// split of a group fits the rest of it in both IN1 polarities, in both
// orders and both result forms, and again as a macrocell of its own, so a
// wide parity fits each small group thousands of times with the same
// arguments, and most of those fits find nothing.  A sub-fit's outcome
// depends only on what it reads: the group (its terms and fields), the
// polarity, resource row, input limit and bound asked for, the macrocell
// resource taken so far, the fits of the parent chain that the product-term
// metric walks, and the marks and use counts of the nodes of the root's cone.
// That reading is the key of a fit that found nothing; a later sub-fit that
// reads the same finds nothing at once and leaves the run as the fit left it:
// the bound, the node serial number and rank moved on, the split steps
// taken and the marks of the cone.  A fit that rewrote its group, met the
// split budget, fitted another root or kept any memory is not remembered.

#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mls/mls_internal.h"
#include "mls/mls_pt.h"

bool mls_fit_remembers = true;
std::int64_t mls_fit_recalled = 0;

namespace {

using Key = mls_memo_key;

// What a fit that found nothing left behind.
struct Outcome {
  std::int32_t bound;
  std::int32_t made;
  std::int32_t ranks;
  std::int64_t steps;
  std::uint32_t node_flags;
  std::vector<std::uint32_t> cone_flags;
};

// A key longer than this is not remembered; a cone larger than this turns
// the memory off for the root; the store is emptied once it holds this many
// words.
constexpr std::size_t kKeyWordLimit = 1 << 12;
constexpr std::size_t kConeLimit = 1 << 12;
constexpr std::size_t kStoreWordLimit = 1 << 22;

struct Memo {
  std::unordered_map<Key, Outcome, mls_memo_key_hash> misses;
  std::size_t words = 0;
  std::vector<mls_node*> cone;  // the root's cone, the root included
  int depth = 0;                // root fits under way
  bool live = false;            // lookups and notes allowed
  std::uint32_t era = 0;        // moves on whenever the memory is emptied or turned off

  void clear() {
    misses.clear();
    words = 0;
    ++era;
  }
};

Memo& memo() {
  static Memo m;
  return m;
}

void collect_cone(mls_node* root, std::vector<mls_node*>& cone) {
  std::unordered_set<const mls_node*> seen{root};
  cone.assign(1, root);
  for (std::size_t i = 0; i < cone.size() && cone.size() <= kConeLimit; ++i) {
    const mls_node* n = cone[i];
    for (int t = 0; t < n->term_count; ++t) {
      mls_node* f = n->terms[t].node;
      if (f != nullptr && seen.insert(f).second) cone.push_back(f);
    }
  }
}

// A node, record or resource row by its address, stable while a root is fitted.
void add_address(Key& k, const void* p) { k.push_back(reinterpret_cast<std::intptr_t>(p)); }

void add_terms(Key& k, const mls_term* terms, int count) {
  for (int i = 0; i < count; ++i) {
    add_address(k, terms[i].node);
    k.push_back(terms[i].term_flags & MLS_TF_INVERT);
  }
}

// The group's own fields a fit reads; its serial number and rank, which
// every new group has anew, are not among them.
constexpr std::size_t kGroupFlagsWord = 1;
void add_group(Key& k, const mls_node* n) {
  const std::int64_t fields[] = {n->op,          n->flags,         n->db_type,       n->src_id,
                                 n->term_count,  n->fanout,        n->spt_fanout,    n->work1,
                                 n->work2,       n->work3,         n->count,         n->work_count1,
                                 n->work_count2, n->work_count3,   n->pos_count,     n->neg_count,
                                 n->fit_flags,   n->support_count, n->module_fanout, n->new_term.term_flags};
  k.insert(k.end(), std::begin(fields), std::end(fields));
  add_address(k, n->new_term.node);
  add_address(k, n->buffer_node);
  add_address(k, n->carry_in);
  add_address(k, n->carry_out);
  add_address(k, n->fit_record);
  std::int64_t word = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&n->options);
  for (std::size_t i = 0; i < sizeof(n->options); ++i) {
    word = word * 256 + bytes[i];
    if (i % 7 == 6 || i + 1 == sizeof(n->options)) {
      k.push_back(word);
      word = 0;
    }
  }
  add_terms(k, n->terms, n->term_count);
}

void add_resource(Key& k, const mls_mcell_resource* r) {
  if (r == nullptr) {
    k.push_back(-1);
    return;
  }
  k.push_back(r->input_count);
  k.push_back(r->expander_count);
  k.push_back(r->extra_expanders);
  add_terms(k, r->inputs, r->input_count);
  add_terms(k, r->expanders, r->expander_count);
}

// The parent chain as the product-term metric walks it: each record's
// flags, the records it leads to and the terms of those that end the walk.
bool add_parent(Key& k, const mls_fit_record* parent) {
  std::vector<const mls_fit_record*> records{parent};
  while (!records.empty()) {
    const mls_fit_record* r = records.back();
    records.pop_back();
    if (r == nullptr) {
      k.push_back(-2);
      continue;
    }
    if (k.size() > kKeyWordLimit) return false;
    const std::uint32_t f = r->result_flags;
    k.push_back(f);
    if ((f & (MLS_FF_BY_FANIN | MLS_FF_FBK1 | MLS_FF_FBK2)) && !(f & MLS_FF_SOP)) {
      records.push_back(r->first_fit);
    } else if (f & MLS_FF_XOR) {
      records.push_back(r->first_fit);
      records.push_back(r->second_fit);
    } else if (r->fit_terms != nullptr) {
      for (const mls_term* t = r->fit_terms; !(t->term_flags & MLS_TF_END); ++t) add_terms(k, t, 1);
      k.push_back(-3);
    }
  }
  return true;
}

// The marks and use counts of the root's cone, and the fit each node
// stands for.
void add_cone(Key& k, const std::vector<mls_node*>& cone) {
  for (const mls_node* n : cone) {
    k.push_back(n->flags);
    k.push_back((std::int64_t{n->fanout} << 32) | static_cast<std::uint32_t>(n->spt_fanout));
    add_address(k, n->fit_record);
  }
}

bool same_cone_counts(const std::vector<mls_node*>& cone, const Key& k, std::size_t at) {
  for (std::size_t i = 0; i < cone.size(); ++i) {
    const mls_node* n = cone[i];
    const std::int64_t counts = (std::int64_t{n->fanout} << 32) | static_cast<std::uint32_t>(n->spt_fanout);
    if (k[at + 3 * i + 1] != counts || k[at + 3 * i + 2] != reinterpret_cast<std::intptr_t>(n->fit_record))
      return false;
  }
  return true;
}

// The group's fields after the fit as the key read them before it, its
// flags aside (the outcome keeps those).
bool same_group_but_flags(const Key& after, const Key& before) {
  if (after.size() > before.size()) return false;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (i != kGroupFlagsWord && after[i] != before[i]) return false;
  return true;
}

}  // namespace

void mls_fit_memo_begin(mls_node* root) {
  Memo& m = memo();
  m.clear();
  if (m.depth++ > 0) {
    // A root fitted while another is: the network the outer fit read
    // changes under it, and nothing is remembered until it ends.
    m.live = false;
    return;
  }
  collect_cone(root, m.cone);
  m.live = mls_fit_remembers && m.cone.size() <= kConeLimit;
}

void mls_fit_memo_end() {
  Memo& m = memo();
  m.clear();
  m.live = false;
  if (--m.depth == 0) m.cone.clear();
}

bool mls_fit_memo_recall(mls_node* node, int required, const mls_fit_resource* r, int limit,
                         const mls_mcell_resource* resource, std::int32_t* bound,
                         const mls_fit_record* parent, mls_fit_memo_call* call) {
  Memo& m = memo();
  call->key.clear();
  if (!m.live || node->term_count < 2 || !(node->flags & MLS_NF_GLOBAL)) return false;
  Key& k = call->key;
  add_group(k, node);
  k.push_back(required);
  add_address(k, r);
  k.push_back(limit);
  k.push_back(*bound);
  add_resource(k, resource);
  if (!add_parent(k, parent) || k.size() + 3 * m.cone.size() > kKeyWordLimit) {
    k.clear();
    return false;
  }
  call->cone_at = k.size();
  add_cone(k, m.cone);
  auto found = m.misses.find(k);
  if (found != m.misses.end() && mls_xor_split_steps + found->second.steps <= mls_xor_split_budget) {
    const Outcome& o = found->second;
    *bound = o.bound;
    mls_number_of_nodes_created += o.made;
    mls_maximum_rank -= o.ranks;
    mls_xor_split_steps += o.steps;
    node->flags = o.node_flags;
    for (std::size_t i = 0; i < m.cone.size(); ++i) m.cone[i]->flags = o.cone_flags[i];
    ++mls_fit_recalled;
    k.clear();
    return true;
  }
  call->era = m.era;
  call->made = mls_number_of_nodes_created;
  call->rank = mls_maximum_rank;
  call->steps = mls_xor_split_steps;
  call->peak = mls_xor_split_peak;
  call->allocs = mls_num_allocs;
  return false;
}

void mls_fit_memo_note(mls_fit_memo_call* call, const mls_node* node, const mls_fit_record* fit,
                       std::int32_t bound) {
  Memo& m = memo();
  Key& k = call->key;
  if (k.empty()) return;
  // Only a fit that found nothing and left the network as it found it,
  // marks aside, within the budget and the same memory.
  const bool kept = fit == nullptr && m.live && call->era == m.era && !(node->flags & MLS_NF_CARRY_REDUCED) &&
                    mls_xor_split_steps <= mls_xor_split_budget && mls_xor_split_peak == call->peak &&
                    mls_num_allocs == call->allocs && same_cone_counts(m.cone, k, call->cone_at);
  Key probe;
  if (kept) add_group(probe, node);
  if (!kept || !same_group_but_flags(probe, k)) {
    k.clear();
    return;
  }
  Outcome o;
  o.bound = bound;
  o.made = mls_number_of_nodes_created - call->made;
  o.ranks = call->rank - mls_maximum_rank;
  o.steps = mls_xor_split_steps - call->steps;
  o.node_flags = node->flags;
  o.cone_flags.reserve(m.cone.size());
  for (const mls_node* n : m.cone) o.cone_flags.push_back(n->flags);
  const std::size_t words = k.size() + o.cone_flags.size();
  if (m.words + words > kStoreWordLimit) m.clear();
  if (m.misses.emplace(std::move(k), std::move(o)).second) m.words += words;
  k.clear();
}
