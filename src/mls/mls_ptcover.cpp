// Expander cover of a sum of products: product terms C·x1 + … + C·xk that
// share a common part C and differ in one support literal each become one
// product term C·¬E and one shared expander E = ¬x1·…·¬xk.  The pair search
// collects candidate sets, a greedy choice keeps the largest ones, and the
// rewrite replaces each chosen set in a copy of the sum (its cover form).
// The single-literal comparison of two product terms is shared with the
// coset and XOR-construction strategies.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mls/mls_pt.h"

mls_pterm_set* mls_exp_cover_set_list = nullptr;

namespace {

constexpr const char* kUnit = "mlsexp";

bool is_support(const mls_term* t) {
  return t != nullptr && t->node != nullptr && (t->node->flags & MLS_NF_MARK);
}

// The position of a literal term inside its product term's array.
int position(const mls_node* pterm, const mls_term* literal) {
  return static_cast<int>(literal - pterm->terms);
}

}  // namespace

bool mls_is_sum_pterm(const mls_term& t) {
  return !(t.term_flags & MLS_TF_LUT_INPUT) && t.node != nullptr && !mls_is_inverted(t) &&
         t.node->op == MLS_OP_AND;
}

namespace {

// A literal term's rank and polarity as one ordered key: rank times two,
// plus one when inverted.  Keys compare as ranks do after a shift.
std::int64_t literal_key(const mls_term& t) {
  return static_cast<std::int64_t>(mls_term_rank(t)) * 2 + (mls_is_inverted(t) ? 1 : 0);
}

// mls_diff_on_only_one_fanin with each side's literal keys read through
// key_a(i) and key_b(j).
template <class KeyA, class KeyB>
int diff_on_only_one_fanin(const mls_node* a, const mls_node* b, KeyA key_a, KeyB key_b, const mls_term** only_a,
                           const mls_term** only_b, std::vector<mls_term>* common) {
  int ka = 0, kb = 0, i = 0, j = 0;
  *only_a = *only_b = nullptr;
  if (common != nullptr) common->clear();
  const int na = a->term_count, nb = b->term_count;
  while ((ka < 2 || kb < 2) && i < na && j < nb) {
    mls_charge(1);
    const std::int64_t x = key_a(i), y = key_b(j);
    const std::int64_t rx = x >> 1, ry = y >> 1;
    if (rx < ry) {
      *only_a = &a->terms[i];
      ++ka;
      ++i;
    } else if (rx > ry) {
      *only_b = &b->terms[j];
      ++kb;
      ++j;
    } else if (x != y) {
      ka = kb = 2;  // orthogonal: never true together
    } else {
      if (common != nullptr) common->push_back(a->terms[i]);
      ++i;
      ++j;
    }
  }
  for (; ka < 2 && i < na; ++i, ++ka) *only_a = &a->terms[i];
  for (; kb < 2 && j < nb; ++j, ++kb) *only_b = &b->terms[j];
  if (ka != 1) *only_a = nullptr;
  if (kb != 1) *only_b = nullptr;
  // One product term inside the other (equal ones included) differs in no
  // literal on that side: not a single-literal pair.
  return ka == 1 && kb == 1 && is_support(*only_a) && is_support(*only_b) ? 1 : 0;
}

}  // namespace

int mls_diff_on_only_one_fanin(const mls_node* a, const mls_node* b, const mls_term** only_a,
                               const mls_term** only_b, std::vector<mls_term>* common) {
  return diff_on_only_one_fanin(
      a, b, [a](int i) { return literal_key(a->terms[i]); }, [b](int j) { return literal_key(b->terms[j]); }, only_a,
      only_b, common);
}

namespace {

// mls_check_and_insert, the literal keys of a's and b's product terms given
// (keys_a and keys_b), or read from their nodes when none.
mls_pterm_set* check_and_insert(mls_term* a, mls_term* b, const std::int64_t* keys_a, const std::int64_t* keys_b) {
  // The common part, in one buffer kept between calls (the pair search
  // calls this for every pair of equal length).
  static std::vector<mls_term> common;
  const mls_term* only_a = nullptr;
  const mls_term* only_b = nullptr;
  const int differ = keys_a != nullptr && keys_b != nullptr
                         ? diff_on_only_one_fanin(
                               a->node, b->node, [keys_a](int i) { return keys_a[i]; },
                               [keys_b](int j) { return keys_b[j]; }, &only_a, &only_b, &common)
                         : mls_diff_on_only_one_fanin(a->node, b->node, &only_a, &only_b, &common);
  if (!differ) return nullptr;
  common.push_back({MLS_TF_END, nullptr});
  mls_pterm_set* set = nullptr;
  for (mls_pterm_set* s = mls_exp_cover_set_list; s != nullptr && set == nullptr; s = s->next) {
    mls_charge(1);
    if (mls_term_arrays_are_equal(s->owner->terms, common.data())) set = s;
  }
  if (set == nullptr) {
    mls_node* owner = mls_create_node(common.data(), a->node->term_count - 1, a->node);
    owner->db_type = 0;
    set = mls_create_set(owner, &mls_exp_cover_set_list);
  }
  if (!mls_pterm_is_in_set(a, set)) mls_add_pterm_into_set(a, position(a->node, only_a), set);
  if (!mls_pterm_is_in_set(b, set)) mls_add_pterm_into_set(b, position(b->node, only_b), set);
  return set;
}

}  // namespace

mls_pterm_set* mls_check_and_insert(mls_term* a, mls_term* b) { return check_and_insert(a, b, nullptr, nullptr); }

void mls_del_and_mark_pterms(mls_pterm_set* set) {
  for (mls_set_member* m = set->head; m != nullptr; m = m->next) {
    mls_charge(1);
    m->term->term_flags |= MLS_TF_DEL;
    mls_delete_pterm_from_sets(m->term, &mls_exp_cover_set_list);
  }
}

namespace {

// Pair searches remembered by what they read.  The split search of an XOR
// fits the same candidate sums again and again (each split fits its halves
// anew, in both polarities and both orders), and each fit rewrites a fresh
// copy of the sum into its cover form, so the same search over the same
// product terms runs many times.  The sets the search leaves depend only on
// the sum's terms as it reads them: which terms are product terms, each
// product term's literal keys, each literal's node (the sets' common parts
// compare by node) and whether that node is a support node.  Those make the
// key; the greedy choice after the search reads nothing but the sets.  The
// record keeps what the choice left: the chosen sets in their order, each
// with the place in the search's creation order that gave its owner its
// serial number and rank, the term whose literals less one (the set's
// first member when made) are its common part, and its members as the
// choice left them; and how many owners the search made in all (those of
// sets the choice dropped included).  A replay makes the chosen owners in
// creation order with those serial numbers and ranks, marks the chosen
// members, and moves the counters past every owner the search made.

using CoverKey = mls_memo_key;

// A chosen set: its owner's place in the creation order, the common part
// (term `from` of the sum less its literal at `excluded`), and where its
// members start in `members` and how many it has.  Members are pairs of
// words: the term's index in the sum and the member's value (the position
// of its differing literal).
struct CoverSet {
  std::int32_t made;
  std::int32_t from, excluded;
  std::int32_t first, count;
};

struct CoverRecord {
  std::int32_t made = 0;       // owners the search made
  std::int32_t k = 0;          // sets chosen
  std::vector<CoverSet> sets;  // in chosen order
  std::vector<std::int32_t> members;
};

// The store is emptied once its keys and records hold this many words.
constexpr std::size_t kCoverStoreWordLimit = std::size_t{1} << 22;

struct CoverMemo {
  std::unordered_map<CoverKey, CoverRecord, mls_memo_key_hash> records;
  std::size_t words = 0;
  // The serial number at the last search: a lower one means the run
  // numbered its nodes from 0 again, and the keys name other nodes.
  std::int32_t last_serial = 0;
  CoverKey key;

  void clear() {
    records.clear();
    words = 0;
  }
};

CoverMemo& cover_memo() {
  static CoverMemo m;
  return m;
}

// The sum's terms as the pair search reads them.
void write_cover_key(CoverKey& key, const mls_node* sum) {
  key.clear();
  const int n = sum->term_count;
  key.push_back(n);
  for (int i = 0; i < n; ++i) {
    const mls_term& t = sum->terms[i];
    if (!mls_is_sum_pterm(t)) {
      key.push_back(-1);
      continue;
    }
    const mls_node* p = t.node;
    key.push_back(p->term_count);
    for (int l = 0; l < p->term_count; ++l) {
      mls_charge(1);
      const mls_term& x = p->terms[l];
      key.push_back(literal_key(x));
      key.push_back(
          x.node != nullptr ? (static_cast<std::int64_t>(x.node->id) << 1 | (is_support(&x) ? 1 : 0)) : -1);
    }
  }
}

// What the search made, before the choice: each set (newest first in
// mls_exp_cover_set_list, each with its newest member first) with its
// place in the creation order and its first member.
struct Made {
  const mls_pterm_set* set;  // compared, never read: the choice frees the sets it drops
  std::int32_t owner, from, excluded;
};

std::vector<Made> sets_made(const mls_term* t) {
  std::vector<Made> made;
  for (const mls_pterm_set* s = mls_exp_cover_set_list; s != nullptr; s = s->next)
    made.push_back({s, s->owner->id, static_cast<std::int32_t>(s->tail->term - t), s->tail->value});
  std::reverse(made.begin(), made.end());
  return made;
}

// The chosen sets (`chosen`, in order) as a record, given what the search
// made from serial number first_serial on; false when the owners do not
// read as made by the search alone, one after the other.
bool record_cover(const std::vector<Made>& made, std::int32_t first_serial, std::int32_t first_rank,
                  const mls_pterm_set* chosen, int k, const mls_term* t, CoverRecord* r) {
  r->made = static_cast<std::int32_t>(made.size());
  r->k = k;
  if (mls_number_of_nodes_created != first_serial + r->made || mls_maximum_rank != first_rank - r->made)
    return false;
  std::unordered_map<const mls_pterm_set*, std::int32_t> place;
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (made[i].owner != first_serial + static_cast<std::int32_t>(i)) return false;
    place.emplace(made[i].set, static_cast<std::int32_t>(i));
  }
  for (const mls_pterm_set* s = chosen; s != nullptr; s = s->next) {
    const auto at = place.find(s);
    if (at == place.end()) return false;
    const Made& m = made[static_cast<std::size_t>(at->second)];
    CoverSet c{at->second, m.from, m.excluded, static_cast<std::int32_t>(r->members.size() / 2), s->count};
    for (const mls_set_member* x = s->head; x != nullptr; x = x->next) {
      r->members.push_back(static_cast<std::int32_t>(x->term - t));
      r->members.push_back(x->value);
    }
    r->sets.push_back(c);
  }
  return true;
}

// Makes the recorded choice over the sum's terms, as the search and the
// choice left it; the chosen sets, in order.
mls_pterm_set* replay_cover(const CoverRecord& r, mls_term* t) {
  const std::int32_t first_serial = mls_number_of_nodes_created, first_rank = mls_maximum_rank;
  std::vector<std::size_t> by_made(r.sets.size());
  for (std::size_t i = 0; i < by_made.size(); ++i) by_made[i] = i;
  std::sort(by_made.begin(), by_made.end(),
            [&r](std::size_t x, std::size_t y) { return r.sets[x].made < r.sets[y].made; });
  std::vector<mls_pterm_set*> sets(r.sets.size(), nullptr);
  std::vector<mls_term> common;
  for (std::size_t i : by_made) {
    const CoverSet& c = r.sets[i];
    const mls_node* a = t[c.from].node;
    common.clear();
    for (int l = 0; l < a->term_count; ++l)
      if (l != c.excluded) common.push_back(a->terms[l]);
    common.push_back({MLS_TF_END, nullptr});
    mls_number_of_nodes_created = first_serial + c.made;
    mls_maximum_rank = first_rank - c.made;
    mls_node* owner = mls_create_node(common.data(), a->term_count - 1, a);
    owner->db_type = 0;
    mls_pterm_set* s = nullptr;
    sets[i] = mls_create_set(owner, &s);
  }
  mls_number_of_nodes_created = first_serial + r.made;
  mls_maximum_rank = first_rank - r.made;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const CoverSet& c = r.sets[i];
    const std::int32_t* m = r.members.data() + 2 * static_cast<std::size_t>(c.first);
    // Members are put in from the last, each ahead of those after it.
    for (int k = c.count - 1; k >= 0; --k) {
      mls_term* term = &t[m[2 * k]];
      mls_add_pterm_into_set(term, m[2 * k + 1], sets[i]);
      term->term_flags |= MLS_TF_DEL;
    }
    if (i + 1 < sets.size()) sets[i]->next = sets[i + 1];
  }
  return sets.empty() ? nullptr : sets.front();
}

}  // namespace

bool mls_cover_remembers = true;
std::int64_t mls_cover_recalled = 0;
std::int64_t mls_cover_pairs = 0;

void mls_cover_forget() {
  CoverMemo& m = cover_memo();
  m.clear();
  m.records.rehash(0);
  m.last_serial = 0;
}

int mls_get_num_exp_in_cover(mls_node* sum) {
  if (mls_exp_cover_set_list != nullptr) mls_internal_error(kUnit, __LINE__);
  const int n = sum->term_count;
  mls_term* t = sum->terms;
  for (int i = 0; i < n; ++i) t[i].term_flags &= ~MLS_TF_DEL;
  CoverMemo& memo = cover_memo();
  const bool remember = mls_cover_remembers && n < MLS_COVER_TERM_LIMIT;
  const std::int32_t first_serial = mls_number_of_nodes_created, first_rank = mls_maximum_rank;
  if (remember) {
    if (mls_number_of_nodes_created < memo.last_serial) mls_cover_forget();
    memo.last_serial = mls_number_of_nodes_created;
    write_cover_key(memo.key, sum);
    if (const auto found = memo.records.find(memo.key); found != memo.records.end()) {
      mls_exp_cover_set_list = replay_cover(found->second, t);
      ++mls_cover_recalled;
      sum->flags |= MLS_NF_TMP1;
      sum->merge_count = found->second.k;
      return found->second.k;
    }
  }
  if (n < MLS_COVER_TERM_LIMIT) {
    // The sets each term belongs to: sets only grow during the search, so
    // two terms share a set exactly when their lists meet (what
    // mls_pterms_are_not_in_same_set finds by walking every set).
    std::vector<std::vector<const mls_pterm_set*>> member_of(static_cast<std::size_t>(n));
    auto share_a_set = [&](int i, int j) {
      for (const mls_pterm_set* s : member_of[static_cast<std::size_t>(i)])
        for (const mls_pterm_set* u : member_of[static_cast<std::size_t>(j)])
          if (s == u) return true;
      return false;
    };
    auto enter = [&](int i, const mls_pterm_set* s) {
      std::vector<const mls_pterm_set*>& v = member_of[static_cast<std::size_t>(i)];
      if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
    };
    // The literal keys of every product term of the sum, side by side, so
    // that the pair walks read no literal's node.  Nothing in the search
    // changes a product term's literals or a node's rank.
    std::vector<std::size_t> key_at(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 0; i < n; ++i)
      key_at[static_cast<std::size_t>(i) + 1] =
          key_at[static_cast<std::size_t>(i)] +
          (mls_is_sum_pterm(t[i]) ? static_cast<std::size_t>(t[i].node->term_count) : 0);
    std::vector<std::int64_t> keys(key_at.back());
    // Each term's literal count when it is a product term of the sum, -1
    // when it is not.
    std::vector<int> length(static_cast<std::size_t>(n), -1);
    // And its rank signature, which rules out most pairs before their walk.
    std::vector<std::uint64_t> signature(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
      if (!mls_is_sum_pterm(t[i])) continue;
      length[static_cast<std::size_t>(i)] = t[i].node->term_count;
      signature[static_cast<std::size_t>(i)] = mls_rank_signature(t[i].node);
      std::int64_t* k = keys.data() + key_at[static_cast<std::size_t>(i)];
      for (int l = 0; l < t[i].node->term_count; ++l) k[l] = literal_key(t[i].node->terms[l]);
    }
    for (int i = 0; i < n; ++i) {
      mls_charge(1);
      const int li = length[static_cast<std::size_t>(i)];
      if (li < 0) continue;
      for (int j = i + 1; j < n; ++j) {
        // Two product terms that differ in one literal on each side have
        // as many literals: others are no pair (nothing else is touched).
        if (length[static_cast<std::size_t>(j)] != li || share_a_set(i, j)) continue;
        ++mls_cover_pairs;
        if (!mls_may_differ_in_one(signature[static_cast<std::size_t>(i)],
                                   signature[static_cast<std::size_t>(j)]))
          continue;
        if (const mls_pterm_set* s = check_and_insert(&t[i], &t[j], keys.data() + key_at[static_cast<std::size_t>(i)],
                                                      keys.data() + key_at[static_cast<std::size_t>(j)])) {
          enter(i, s);
          enter(j, s);
        }
      }
    }
  }
  const std::vector<Made> made = remember ? sets_made(t) : std::vector<Made>{};
  // Greedy choice: the largest set first (among equal ones the one made
  // last, which stands nearer the front); its terms leave every other set.
  mls_pterm_set* chosen = nullptr;
  mls_pterm_set** tail = &chosen;
  int k = 0;
  while (mls_exp_cover_set_list != nullptr) {
    mls_charge(3);
    mls_pterm_set** link = mls_find_largest_set(&mls_exp_cover_set_list);
    if (link == nullptr) mls_internal_error(kUnit, __LINE__);
    mls_pterm_set* s = *link;
    *link = s->next;
    s->next = nullptr;
    *tail = s;
    tail = &s->next;
    mls_del_and_mark_pterms(s);
    ++k;
  }
  mls_exp_cover_set_list = chosen;
  if (remember) {
    CoverRecord r;
    if (record_cover(made, first_serial, first_rank, chosen, k, t, &r)) {
      const std::size_t words = memo.key.size() + r.members.size() + 5 * r.sets.size() + 2;
      if (memo.words + words > kCoverStoreWordLimit) memo.clear();
      memo.words += words;
      memo.records.emplace(memo.key, std::move(r));
    }
  }
  sum->flags |= MLS_NF_TMP1;
  sum->merge_count = k;
  return k;
}

int mls_cover_expander_count(const mls_node* form) {
  return form != nullptr && (form->flags & MLS_NF_TMP1) ? form->merge_count : 0;
}

mls_node* mls_factor_out_expander(mls_pterm_set* set, mls_node* sum) {
  std::vector<mls_term> literals;
  for (const mls_set_member* m = set->head; m != nullptr; m = m->next)
    literals.push_back(m->term->node->terms[m->value]);
  mls_node* e = mls_create_expander(literals.data(), static_cast<int>(literals.size()), sum);
  e->fit_record = mls_init_fit_record(mls_init_cost(0, 1, 0, 0), 0);
  mls_node* owner = set->owner;
  std::vector<mls_term> work{{MLS_TF_INVERT | MLS_TF_LUT_INPUT, e}};
  work.insert(work.end(), owner->terms, owner->terms + owner->term_count);
  mls_node* product = mls_create_node(work.data(), static_cast<int>(work.size()), owner);
  product->db_type = 0;
  mls_sort_terms(product);
  mls_delete_set(&set);
  return product;
}

void mls_find_expander_covering(mls_node* sum, int k) {
  if (k < 1 || mls_exp_cover_set_list == nullptr) mls_internal_error(kUnit, __LINE__);
  const std::size_t n = static_cast<std::size_t>(sum->term_count);
  std::vector<mls_term> terms;
  terms.reserve(n);
  // The new product terms are made while the covered ones still exist:
  // each set reads its members' differing literals.
  while (mls_exp_cover_set_list != nullptr) {
    mls_pterm_set* s = mls_exp_cover_set_list;
    mls_exp_cover_set_list = s->next;
    if (terms.size() >= n) mls_internal_error(kUnit, __LINE__);
    terms.push_back({0, mls_factor_out_expander(s, sum)});
  }
  std::vector<mls_node*> dropped;
  for (std::size_t i = 0; i < n; ++i) {
    mls_charge(1);
    mls_term t = sum->terms[i];
    if (t.node != nullptr) --t.node->fanout;
    if (t.term_flags & MLS_TF_DEL) {
      if (t.node != nullptr && t.node->fanout == 0) dropped.push_back(t.node);
      continue;
    }
    if (terms.size() >= n) mls_internal_error(kUnit, __LINE__);
    terms.push_back(t);
  }
  mls_realloc_node(sum, terms.data(), static_cast<int>(terms.size()));
  mls_sort_terms(sum);
  for (mls_node* d : dropped) mls_del_node(&d);
}
