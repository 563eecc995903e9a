// Flattenings that gave up, remembered by the cone they walked.  The
// product-term mapper flattens the same cone over the same stop nodes again
// and again (each split of an XOR fits its halves anew, in both polarities
// and both orders), and a cone too large for the product limit costs the
// whole walk up to the limit every time.  A flattening's outcome depends
// only on the cone as the walk reads it: each entered node's operator and
// followed terms, each stop's node, rank and polarity, the constants, the
// polarity asked for and the flattening's settings.  That reading, written
// out breadth first, is the key of a failure; a later flattening whose
// cone reads the same gives up at once, and moves the node serial number
// and rank on as far as the walk did, so that everything after it is as
// if the walk had run.  The key also names the lists of flattenings that
// succeeded, which the flattening keeps and replays (mls_flat1.cpp).

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "mls/mls_internal.h"

bool mls_flatten_remembers = true;
std::int64_t mls_flatten_recalled = 0;

namespace {

using Key = mls_memo_key;

// How far the failed walk moved the node serial number and rank on.
struct Failure {
  std::int32_t made;
  std::int32_t ranks;
};

// A cone read as longer than this is not remembered (its key would cost
// more than it saves); the store is emptied once it holds this many words.
constexpr std::size_t kKeyWordLimit = 1 << 14;
constexpr std::size_t kStoreWordLimit = 1 << 22;

// Tags of the key's words: a constant, a stop, an entered node.
constexpr std::int64_t kConstant = 1, kStop = 2, kEntered = 3;

struct Memo {
  std::unordered_map<Key, Failure, mls_memo_key_hash> failures;
  std::size_t words = 0;
  // The serial number the last flattening started at: a lower one means
  // the run numbered its nodes from 0 again, and the serial numbers in the
  // keys name other nodes.
  std::int32_t last_serial = 0;
  // The key of the flattening under way, while it may be noted.
  Key key;
  bool key_valid = false;
  // The nodes the key has entered, in order; a node's place in the list
  // is its cone_walk_index while its cone_walk_stamp is `walk`.
  std::uint32_t walk = 0;
  std::vector<mls_node*> order;

  void clear() {
    failures.clear();
    words = 0;
  }
};

Memo& memo() {
  static Memo m;
  return m;
}

// Terms the flattening follows: every term of an XOR or a gate, the first
// of a buffer or a one-term node.
int followed(const mls_node* n) {
  if (n->op == MLS_OP_XOR && n->term_count > 1) return n->term_count;
  if (n->op == MLS_OP_BUFFER || n->term_count == 1) return 1;
  return n->term_count;
}

// Writes one term as the walk reads it; false when the key grows too long.
bool write_term(Memo& m, const mls_term& t) {
  const std::int64_t inverted = mls_is_inverted(t) ? 1 : 0;
  if (t.node == nullptr) {
    m.key.push_back(kConstant * 2 + inverted);
    return true;
  }
  if (mls_flatten_stops_at(t)) {
    const std::int64_t pushed = (t.node->flags & MLS_NF_NOT_PUSHED) ? 1 : 0;
    m.key.push_back((kStop * 2 + inverted) * 2 + pushed);
    m.key.push_back(t.node->id);
    m.key.push_back(t.node->rank);
    return true;
  }
  mls_node* n = t.node;
  if (n->cone_walk_stamp != m.walk) {
    n->cone_walk_stamp = m.walk;
    n->cone_walk_index = static_cast<std::int32_t>(m.order.size());
    m.order.push_back(n);
  }
  m.key.push_back(kEntered * 2 + inverted);
  m.key.push_back(n->cone_walk_index);
  return m.key.size() <= kKeyWordLimit;
}

// The cone of the node as the walk reads it, breadth first; false when it
// is too long to remember.
bool write_key(Memo& m, mls_node* node, int invert) {
  m.key.clear();
  m.walk = mls_cone_walk_stamp();
  m.order.clear();
  m.key.push_back(invert);
  m.key.push_back(mls_max_terms_in_flatten_node);
  m.key.push_back((mls_flatten_replays_walks ? 1 : 0) | (mls_flatten_packed_rows ? 2 : 0) |
                  (mls_primes_packed_pairs ? 4 : 0));
  node->cone_walk_stamp = m.walk;
  node->cone_walk_index = 0;
  m.order.push_back(node);
  for (std::size_t i = 0; i < m.order.size(); ++i) {
    const mls_node* n = m.order[i];
    const int k = followed(n);
    m.key.push_back(n->op);
    m.key.push_back(k);
    for (int j = 0; j < k; ++j) {
      mls_charge(1);
      if (!write_term(m, n->terms[j])) return false;
    }
  }
  return true;
}

}  // namespace

std::size_t mls_flatten_key_hash(const std::vector<std::int64_t>& key) {
  // Four lanes over the words in turn, so that the multiplications of one
  // lane do not wait on the others' (keys run to thousands of words).
  std::uint64_t h[4] = {0xcbf29ce484222325ull, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull,
                        0xc2b2ae3d27d4eb4full};
  const std::size_t n = key.size();
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int l = 0; l < 4; ++l) {
      h[l] ^= static_cast<std::uint64_t>(key[i + static_cast<std::size_t>(l)]);
      h[l] *= 0x100000001b3ull;
    }
  for (; i < n; ++i) {
    h[0] ^= static_cast<std::uint64_t>(key[i]);
    h[0] *= 0x100000001b3ull;
  }
  std::uint64_t x = h[0] ^ (h[1] * 0x9e3779b97f4a7c15ull) ^ (h[2] * 0xff51afd7ed558ccdull) ^
                    (h[3] * 0xc4ceb9fe1a85ec53ull) ^ n;
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  return static_cast<std::size_t>(x ^ (x >> 29));
}

const std::vector<std::int64_t>* mls_flatten_cone_key() {
  const Memo& m = memo();
  return m.key_valid ? &m.key : nullptr;
}

bool mls_flatten_recall_failure(mls_node* node, int invert) {
  Memo& m = memo();
  m.key_valid = false;
  if (!mls_flatten_remembers) return false;
  if (mls_number_of_nodes_created < m.last_serial) mls_flatten_forget_failures();
  m.last_serial = mls_number_of_nodes_created;
  if (!write_key(m, node, invert)) return false;
  const auto found = m.failures.find(m.key);
  if (found == m.failures.end()) {
    m.key_valid = true;
    return false;
  }
  mls_number_of_nodes_created += found->second.made;
  mls_maximum_rank -= found->second.ranks;
  ++mls_flatten_recalled;
  return true;
}

void mls_flatten_note_failure(std::int32_t first_serial, std::int32_t first_rank) {
  Memo& m = memo();
  if (!m.key_valid) return;
  m.key_valid = false;
  if (m.words + m.key.size() > kStoreWordLimit) m.clear();
  m.words += m.key.size();
  m.failures.emplace(m.key,
                     Failure{mls_number_of_nodes_created - first_serial, first_rank - mls_maximum_rank});
}

void mls_flatten_forget_failures() {
  mls_flatten_forget_lists();
  mls_cover_forget();
  mls_minexp_forget();
  Memo& m = memo();
  m.clear();
  m.failures.rehash(0);
  m.key_valid = false;
  m.last_serial = 0;
}
