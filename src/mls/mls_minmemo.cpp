// Minimisations remembered by the sum they read.  The product-term mapper
// flattens the same cone again and again (each split of an XOR fits its
// halves anew, in both polarities and both orders) and minimises every
// flattened sum, so the same sum over the same variables is coded,
// reduced, rebuilt and checked for absorption many times.  Past the cheap
// first steps of mls_minexp (the reduce marks, the literal marks), what
// the minimisation gives depends only on the sum as those steps leave it:
// its operator, each term's flags, each cube's literals, and of each
// variable its serial number, rank and whether the absorption check would
// open it (with its own terms when it would).  That reading is the key.
// The record keeps the result as the check left it: the new sum and its
// new cubes, each with the place in the creation order that gave it its
// serial number and rank, and how many nodes the minimisation made in all
// (those it deleted included).  A replay makes them in the same order with
// the same serial numbers and ranks, and codes the variables as the
// minimisation does (their scratch numbers), so that everything after it
// runs as if the minimisation had.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mls/mls_internal.h"

bool mls_minexp_remembers = true;
std::int64_t mls_minexp_recalled = 0;
std::int64_t mls_minexp_coded = 0;

namespace {

using Key = mls_memo_key;

// Where a variable is read in the sum: term `term`'s node (literal -1) or
// literal `literal` of term `term`'s cube.
struct Place {
  std::int32_t term, literal;
};

// A term of a recorded node: its flags and either a variable (`place`
// into the record's places) or a recorded cube (`cube`).
struct RecordedTerm {
  std::uint32_t flags;
  std::int32_t place;  // -1 for a cube or a constant
  std::int32_t cube;   // -1 for a variable or a constant
};

struct RecordedNode {
  std::int32_t offset;  // made this many nodes after the minimisation began
  std::uint32_t flags;
  std::int32_t work_count1;
  std::int32_t op;
  std::size_t first_term, term_count;  // in the record's terms
  std::int32_t capacity;               // the slots of its term array
};

struct Record {
  bool none = true;       // the minimisation gave no smaller sum
  std::int32_t made = 0;  // nodes it made, kept or deleted
  std::vector<Place> places;
  std::vector<RecordedTerm> terms;
  // The sum first, then its cubes in the order they were made.
  std::vector<RecordedNode> nodes;
  std::size_t words() const { return 4 + 2 * places.size() + 3 * terms.size() + 6 * nodes.size(); }
};

constexpr std::size_t kKeyWordLimit = 1 << 14;
constexpr std::size_t kStoreWordLimit = 1 << 22;

struct Memo {
  std::unordered_map<Key, Record, mls_memo_key_hash> records;
  std::size_t words = 0;
  std::int32_t last_serial = 0;
  // The minimisation under way, while it may be noted.
  Key key;
  bool key_valid = false;
  std::int32_t first_serial = 0, first_rank = 0;
  // The variables met while the key was written, by node, and where each
  // was first read.
  std::unordered_map<const mls_node*, std::int32_t> index;
  std::vector<Place> places;

  void clear() {
    records.clear();
    words = 0;
  }
};

Memo& memo() {
  static Memo m;
  return m;
}

bool is_literal_term(const mls_term& t) { return (t.term_flags & MLS_TF_MARKED) != 0; }

// True when the absorption check of the new sum would read the variable's
// own terms (a gate it takes for a cube).
bool opened_by_absorption(const mls_node* v) {
  return (v->op == MLS_OP_AND || v->op == MLS_OP_OR) && !mls_is_module(v) && v->term_count >= 1;
}

// Writes a variable: its index when met before, else its serial number,
// rank, operator and (when the absorption check would open it) its terms.
void write_variable(Memo& m, const mls_node* v, Place at) {
  auto [found, fresh] = m.index.try_emplace(v, static_cast<std::int32_t>(m.places.size()));
  if (!fresh) {
    m.key.push_back(found->second);
    return;
  }
  m.places.push_back(at);
  m.key.push_back(-1);
  m.key.push_back(v->id);
  m.key.push_back(v->rank);
  if (!opened_by_absorption(v)) {
    m.key.push_back(-1);
    return;
  }
  m.key.push_back(v->op);
  m.key.push_back(v->term_count);
  for (int l = 0; l < v->term_count; ++l) {
    const mls_term& x = v->terms[l];
    m.key.push_back(x.term_flags);
    m.key.push_back(x.node != nullptr ? x.node->id : -1);
    m.key.push_back(x.node != nullptr ? x.node->rank : 0);
  }
}

bool write_key(Memo& m, const mls_node* node) {
  m.key.clear();
  m.index.clear();
  m.places.clear();
  m.key.push_back(node->op);
  m.key.push_back(mls_src_exp_pterm_op);
  m.key.push_back(node->term_count);
  for (int i = 0; i < node->term_count; ++i) {
    mls_charge(1);
    const mls_term& t = node->terms[i];
    m.key.push_back(t.term_flags);
    if (t.node == nullptr) return false;
    if (is_literal_term(t)) {
      write_variable(m, t.node, {i, -1});
      continue;
    }
    const mls_node* cube = t.node;
    m.key.push_back(cube->term_count);
    for (int l = 0; l < cube->term_count; ++l) {
      const mls_term& x = cube->terms[l];
      m.key.push_back(x.term_flags);
      if (x.node == nullptr)
        m.key.push_back(-2);
      else
        write_variable(m, x.node, {i, l});
    }
    if (m.key.size() > kKeyWordLimit) return false;
  }
  return true;
}

mls_node* variable_at(const mls_node* node, Place p) {
  const mls_term& t = node->terms[p.term];
  return p.literal < 0 ? t.node : t.node->terms[p.literal].node;
}

// Records the term list of a node the minimisation made; false when a term
// names a node that is neither a variable nor one of the cubes.
bool record_terms(const Memo& m, const mls_node* n,
                  const std::unordered_map<const mls_node*, std::int32_t>& cubes, Record* r,
                  RecordedNode* rn) {
  rn->first_term = r->terms.size();
  rn->term_count = static_cast<std::size_t>(n->term_count);
  for (int i = 0; i < n->term_count; ++i) {
    const mls_term& t = n->terms[i];
    RecordedTerm rt{t.term_flags, -1, -1};
    if (t.node != nullptr) {
      if (const auto v = m.index.find(t.node); v != m.index.end()) {
        rt.place = v->second;
      } else if (const auto c = cubes.find(t.node); c != cubes.end()) {
        rt.cube = c->second;
      } else {
        return false;
      }
    }
    r->terms.push_back(rt);
  }
  return true;
}

}  // namespace

bool mls_minexp_recall(mls_node* node, mls_node** result) {
  Memo& m = memo();
  m.key_valid = false;
  if (!mls_minexp_remembers) return false;
  if (mls_number_of_nodes_created < m.last_serial) mls_minexp_forget();
  m.last_serial = mls_number_of_nodes_created;
  if (!write_key(m, node)) return false;
  const auto found = m.records.find(m.key);
  if (found == m.records.end()) {
    m.key_valid = true;
    m.first_serial = mls_number_of_nodes_created;
    m.first_rank = mls_maximum_rank;
    return false;
  }
  const Record& r = found->second;
  ++mls_minexp_recalled;
  // The variables' scratch numbers, as the coding gives them.
  mls_set_id_to_variables(node);
  *result = nullptr;
  if (r.none) return true;
  const std::int32_t first_id = mls_number_of_nodes_created, first_rank = mls_maximum_rank;
  std::vector<mls_node*> made(r.nodes.size(), nullptr);
  for (std::size_t k = 0; k < r.nodes.size(); ++k) {
    const RecordedNode& rn = r.nodes[k];
    mls_number_of_nodes_created = first_id + rn.offset;
    mls_maximum_rank = first_rank - rn.offset;
    mls_node* n = mls_create_node(nullptr, rn.capacity, node);
    n->op = rn.op;
    made[k] = n;
  }
  // Terms are set once every node exists (the sum, made first, reads the
  // cubes made after it); each term's node gains a reader, as the rebuild
  // counts them.
  for (std::size_t k = 0; k < r.nodes.size(); ++k) {
    const RecordedNode& rn = r.nodes[k];
    mls_node* n = made[k];
    for (std::size_t i = 0; i < rn.term_count; ++i) {
      const RecordedTerm& rt = r.terms[rn.first_term + i];
      mls_node* target = rt.place >= 0  ? variable_at(node, r.places[static_cast<std::size_t>(rt.place)])
                         : rt.cube >= 0 ? made[static_cast<std::size_t>(rt.cube)]
                                        : nullptr;
      mls_set_term(&n->terms[i], target, rt.flags);
      if (target != nullptr) ++target->fanout;
    }
    if (static_cast<std::size_t>(rn.capacity) != rn.term_count)
      mls_truncate_terms(n, static_cast<int>(rn.term_count));
    n->flags = rn.flags;
    n->work_count1 = rn.work_count1;
  }
  mls_number_of_nodes_created = first_id + r.made;
  mls_maximum_rank = first_rank - r.made;
  *result = made.front();
  return true;
}

void mls_minexp_note(mls_node* result) {
  Memo& m = memo();
  if (!m.key_valid) return;
  m.key_valid = false;
  Record r;
  r.made = mls_number_of_nodes_created - m.first_serial;
  if (r.made < 0 || m.first_rank - mls_maximum_rank != r.made) return;
  r.none = result == nullptr;
  if (!r.none) {
    // The sum and the cubes it reads that it made itself, in creation order.
    std::vector<const mls_node*> nodes{result};
    std::unordered_map<const mls_node*, std::int32_t> cubes;
    for (int i = 0; i < result->term_count; ++i) {
      const mls_node* c = result->terms[i].node;
      if (c == nullptr || m.index.count(c) != 0) continue;
      if (c->id < m.first_serial || cubes.count(c) != 0) return;
      cubes.emplace(c, 0);
      nodes.push_back(c);
    }
    std::sort(nodes.begin() + 1, nodes.end(),
              [](const mls_node* a, const mls_node* b) { return a->id < b->id; });
    for (std::size_t k = 1; k < nodes.size(); ++k) cubes[nodes[k]] = static_cast<std::int32_t>(k);
    for (const mls_node* n : nodes) {
      const std::int32_t offset = n->id - m.first_serial;
      if (offset < 0 || offset >= r.made || n->rank != m.first_rank - offset - 1) return;
      if (n != result && n->fanout != 1) return;
      // The array's slots: a sum whose absorbed terms were dropped keeps
      // the slots it was made with.
      int capacity = n->term_count;
      while (!(n->terms[capacity].term_flags & MLS_TF_LAST)) ++capacity;
      RecordedNode rn{offset, n->flags, n->work_count1, n->op, 0, 0, capacity};
      if (!record_terms(m, n, cubes, &r, &rn)) return;
      r.nodes.push_back(rn);
    }
    if (r.nodes.front().offset != 0) return;
  }
  r.places = m.places;
  const std::size_t words = m.key.size() + r.words();
  if (m.words + words > kStoreWordLimit) m.clear();
  m.words += words;
  m.records.emplace(m.key, std::move(r));
}

void mls_minexp_forget() {
  Memo& m = memo();
  m.clear();
  m.records.rehash(0);
  m.key_valid = false;
  m.last_serial = 0;
}
