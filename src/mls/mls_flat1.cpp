// Flattening: the multi-level cone behind a node turned into one sum of
// products over the cone's stop nodes (module inputs, fixed nodes, look-up-
// table input terms), made prime, with absorbed products dropped on the
// way.  Products are AND nodes of the node list chained through
// `chain_next`; every operation gives up (returns no list) once a list
// would exceed `mls_max_terms_in_flatten_node` products.  The cone is
// walked with an explicit stack, so its depth is no limit.

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "database/db_types.h"
#include "genlib/ge_cpu.h"
#include "mls/mls_internal.h"

std::int32_t mls_max_terms_in_flatten_node = MLS_FLATTEN_LIMIT_LUT;
bool mls_flatten_replays_walks = true;
bool mls_flatten_packed_rows = true;

namespace {

// Set when a single product would exceed the scratch array: the
// flattening gives up as it does for too many products.
bool product_too_long = false;

bool is_constant_list(const mls_node* list, bool one) {
  if (list == nullptr || list->term_count != 1 || list->terms[0].node != nullptr) return false;
  return mls_is_inverted(list->terms[0]) != one;
}
bool is_one(const mls_node* list) { return is_constant_list(list, true); }
bool is_zero(const mls_node* list) { return is_constant_list(list, false); }

bool is_stop(const mls_term& t) { return mls_flatten_stops_at(t); }

// --- Literal sets ---------------------------------------------------------------------------------
//
// Each product carries its literals as two bit sets, true and
// complemented, over the literal indices of the flattening under way: the
// first 256 ranks met get an index each.  Comparing two products is then
// a few word operations, with exactly the outcome of the walk over their
// rank-sorted literal arrays: a node in both with opposite polarities, or
// one product's literals a subset of the other's.  A product with a
// literal beyond the first 256 ranks (or a rank twice) has no exact sets
// and is compared by the walk.

constexpr int kSetWords = 4;
constexpr int kSetBits = 64 * kSetWords;

// The flattening the literal indices belong to; products signed under
// another stamp are signed again before they are compared.
std::uint32_t current_stamp = 1;
// The ranks given an index in this flattening, in an open-addressed table
// of twice their number whose slots count as empty unless stamped with the
// current flattening (so a new flattening empties it at once).
constexpr int kIndexSlots = 2 * kSetBits;
struct IndexSlot {
  std::uint32_t stamp = 0;
  std::int32_t rank = 0;
  int index = 0;
};
IndexSlot index_slots[kIndexSlots];
int indices_given = 0;

// The index of a rank, assigned on first use; -1 once all are taken.
int index_of(std::int32_t rank) {
  std::uint32_t h = static_cast<std::uint32_t>(rank) * 0x9E3779B1u;
  for (int probe = 0;; ++probe) {
    IndexSlot& slot = index_slots[(h + static_cast<std::uint32_t>(probe)) % kIndexSlots];
    if (slot.stamp != current_stamp) {
      if (indices_given == kSetBits) return -1;
      slot = {current_stamp, rank, indices_given};
      return indices_given++;
    }
    if (slot.rank == rank) return slot.index;
  }
}

// Starts a new flattening: indices are assigned afresh.
void new_stamp() {
  ++current_stamp;
  if (current_stamp == 0) {
    // The stamps wrapped: no slot may look stamped by the new flattening.
    for (IndexSlot& slot : index_slots) slot.stamp = 0;
    current_stamp = 1;
  }
  indices_given = 0;
}

void sign_product(mls_node* p) {
  for (int w = 0; w < kSetWords; ++w) p->cube_true[w] = p->cube_complemented[w] = 0;
  p->cube_stamp = current_stamp;
  p->cube_exact = true;
  for (int i = 0; i < p->term_count; ++i) {
    const int k = index_of(mls_term_rank(p->terms[i]));
    if (k < 0) {
      p->cube_exact = false;
      return;
    }
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    std::uint64_t* set = mls_is_inverted(p->terms[i]) ? p->cube_complemented : p->cube_true;
    if ((p->cube_true[k / 64] | p->cube_complemented[k / 64]) & bit) {
      p->cube_exact = false;  // a rank twice: left to the walk
      return;
    }
    set[k / 64] |= bit;
  }
}

void sign_list(mls_node* list) {
  for (; list != nullptr; list = list->chain_next)
    if (list->cube_stamp != current_stamp) sign_product(list);
}

bool both_exact(const mls_node* x, const mls_node* y) { return x->cube_exact && y->cube_exact; }

// For two products with exact sets: a node in both with opposite polarities.
bool sets_meet_complement(const mls_node* x, const mls_node* y) {
  std::uint64_t any = 0;
  for (int w = 0; w < kSetWords; ++w)
    any |= (x->cube_true[w] & y->cube_complemented[w]) | (x->cube_complemented[w] & y->cube_true[w]);
  return any != 0;
}

// --- Literal sets two words at a time -----------------------------------------------------------------
//
// The scans of summing and multiplying compare one product's literal sets
// with many others' held in compact arrays, 2W words a product (the true
// words, then the complemented ones).  With SSE2 the fixed product's words
// are held in W vector registers and each other product's are read two
// words at a time; the outcome is that of the word-by-word comparison.

template <int W>
struct WideSets {
#if defined(__SSE2__)
  __m128i v[W];
#else
  std::uint64_t words[2 * W];
#endif
};

template <int W>
WideSets<W> wide_sets(const std::uint64_t* t, const std::uint64_t* c) {
  std::uint64_t words[2 * W];
  for (int w = 0; w < W; ++w) {
    words[w] = t[w];
    words[W + w] = c[w];
  }
  WideSets<W> x;
#if defined(__SSE2__)
  for (int i = 0; i < W; ++i) x.v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 2 * i));
#else
  for (int i = 0; i < 2 * W; ++i) x.words[i] = words[i];
#endif
  return x;
}

// For x's sets and the 2W words of sets at y: bit 2, x's within y's; bit
// 1, y's within x's.
template <int W>
int wide_absorbed(const WideSets<W>& x, const std::uint64_t* y) {
#if defined(__SSE2__)
  __m128i x_extra = _mm_setzero_si128(), y_extra = _mm_setzero_si128();
  for (int i = 0; i < W; ++i) {
    const __m128i yv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * i));
    x_extra = _mm_or_si128(x_extra, _mm_andnot_si128(yv, x.v[i]));
    y_extra = _mm_or_si128(y_extra, _mm_andnot_si128(x.v[i], yv));
  }
  const __m128i zero = _mm_setzero_si128();
  const bool x_within = _mm_movemask_epi8(_mm_cmpeq_epi8(x_extra, zero)) == 0xFFFF;
  const bool y_within = _mm_movemask_epi8(_mm_cmpeq_epi8(y_extra, zero)) == 0xFFFF;
  return (x_within ? 2 : 0) | (y_within ? 1 : 0);
#else
  std::uint64_t x_extra = 0, y_extra = 0;
  for (int i = 0; i < 2 * W; ++i) {
    x_extra |= x.words[i] & ~y[i];
    y_extra |= y[i] & ~x.words[i];
  }
  return (x_extra == 0 ? 2 : 0) | (y_extra == 0 ? 1 : 0);
#endif
}

// For literal sets (true, complemented): y's a subset of x's.
bool arrays_hold(const std::uint64_t* xt, const std::uint64_t* xc, const std::uint64_t* yt,
                 const std::uint64_t* yc) {
  std::uint64_t extra = 0;
  for (int w = 0; w < kSetWords; ++w) extra |= (yt[w] & ~xt[w]) | (yc[w] & ~xc[w]);
  return extra == 0;
}

// For two products with exact sets: y's literals a subset of x's.
bool sets_hold(const mls_node* x, const mls_node* y) {
  return arrays_hold(x->cube_true, x->cube_complemented, y->cube_true, y->cube_complemented);
}

// The words of the literal sets in use: indices are given from 0 up, so
// the words past the last index given are 0 in every exact set.
int words_in_use() { return std::max(1, (indices_given + 63) / 64); }

// For literal sets (true, complemented) over their first W words: bit 2,
// x's within y's; bit 1, y's within x's.
template <int W>
int arrays_absorbed(const std::uint64_t* xt, const std::uint64_t* xc, const std::uint64_t* yt,
                    const std::uint64_t* yc) {
  std::uint64_t x_extra = 0, y_extra = 0;
  for (int w = 0; w < W; ++w) {
    x_extra |= (xt[w] & ~yt[w]) | (xc[w] & ~yc[w]);
    y_extra |= (yt[w] & ~xt[w]) | (yc[w] & ~xc[w]);
  }
  return (x_extra == 0 ? 2 : 0) | (y_extra == 0 ? 1 : 0);
}

// The same for two products' sets.
template <int W>
int sets_absorbed(const mls_node* x, const mls_node* y) {
  return arrays_absorbed<W>(x->cube_true, x->cube_complemented, y->cube_true, y->cube_complemented);
}

// mls_absorbed for two signed products.  Sets of this flattening are
// compared in the words in use only.
int signed_absorbed(const mls_node* x, const mls_node* y) {
  if (!both_exact(x, y)) return mls_absorbed(x, y);
  mls_charge(1);
  if (x->cube_stamp != current_stamp || y->cube_stamp != current_stamp) return sets_absorbed<kSetWords>(x, y);
  switch (words_in_use()) {
    case 1:
      return sets_absorbed<1>(x, y);
    case 2:
      return sets_absorbed<2>(x, y);
    case 3:
      return sets_absorbed<3>(x, y);
    default:
      return sets_absorbed<4>(x, y);
  }
}

mls_node* make_product(const mls_term* terms, int count, const mls_node* model) {
  mls_node* p = mls_create_node(terms, count, model);
  if (model == nullptr) p->db_type = DBRT_WIRE;
  p->op = MLS_OP_AND;
  sign_product(p);
  return p;
}

mls_node* constant_product(bool vcc) {
  mls_term t{};
  if (!vcc) mls_set_gnd(&t);
  return make_product(&t, 1, nullptr);
}

// The product of one term that is constant or a stop; none for a term the
// walk must enter.
mls_node* leaf_product(const mls_term& t, int invert) {
  if (t.node == nullptr) return constant_product(mls_is_inverted(t) == (invert != 0));
  if (!is_stop(t)) return nullptr;
  mls_term literal = t;
  literal.term_flags &= MLS_TF_INVERT;
  if (invert) mls_invert(&literal);
  if (t.node->flags & MLS_NF_NOT_PUSHED) mls_invert(&literal);
  return make_product(&literal, 1, t.node);
}

int list_length(const mls_node* list) {
  int n = 0;
  for (; list != nullptr; list = list->chain_next) ++n;
  return n;
}

// --- The cone walk -----------------------------------------------------------------------------

// One node being flattened.  An AND or OR walks its terms accumulating
// their lists; an XOR expands t·R' + t'·R over its terms from `index`
// (stage 0: t's list, 1: R under 1, 2: t's complement, 3: R under 0).
struct Frame {
  mls_node* node;
  int invert;
  int index;
  int stage;
  bool sum;  // the terms' lists are ORed (else ANDed)
  bool xor_frame;
  mls_node* acc;
  mls_node* part;
  // The serial number and rank the next node made would take when the
  // frame began.
  std::int32_t first_id;
  std::int32_t first_rank;
  mls_node* ready;  // a list the frame gives at once (replayed)
  bool replayed;
};

// --- Replayed lists ------------------------------------------------------------------------------
//
// A cone is walked as a tree: a node reached along several paths (and the
// operands of an XOR, expanded under both polarities) is flattened once
// per path, which grows exponentially with the depth of reconvergent logic
// such as a multiplier's adders.  Within one flattening a node under a
// given polarity (and an XOR's rest of terms from a given term) always
// gives the same list, so the first walk records its products and later
// walks replay them: the same literals in the same list order, made in the
// order the walk made them, each with the serial number and rank it would
// have had, and the counters moved on past every node the walk would have
// made and deleted.  The network and the node list end as the walk leaves
// them.

struct RecordedProduct {
  std::int32_t offset;  // made this many nodes after the walk began
  std::int32_t src_id, op, db_type;
  at_struct options;
  std::size_t first_term, term_count;  // its literals in the walk's term store
};

// A recorded walk: its products and their creation order sit in the walk's
// stores (one array each for every recording of a flattening, so that a
// recording allocates nothing of its own once the stores have grown).
struct Recorded {
  bool none = false;      // the walk gave no list
  std::int32_t made = 0;  // nodes the walk made (kept or deleted)
  std::size_t first_product = 0, product_count = 0;  // in list order
  std::size_t first_creation = 0;  // product_count indices (from first_product) by offset
  std::size_t term_count = 0;      // literals of its products
};

// The stores of a flattening's recordings, kept from one flattening to the
// next.
struct RecordStores {
  std::vector<RecordedProduct> products;
  std::vector<mls_term> terms;
  std::vector<std::size_t> creation;
  std::vector<mls_node*> made;  // replay's scratch
  void swap(RecordStores& o) {
    products.swap(o.products);
    terms.swap(o.terms);
    creation.swap(o.creation);
    made.swap(o.made);
  }
  void clear() {
    products.clear();
    terms.clear();
    creation.clear();
    made.clear();
  }
};

struct WalkKey {
  const mls_node* node;
  int index;
  int invert;
  bool operator==(const WalkKey& o) const { return node == o.node && index == o.index && invert == o.invert; }
};

struct WalkKeyHash {
  std::size_t operator()(const WalkKey& k) const {
    return std::hash<const void*>()(k.node) ^ (static_cast<std::size_t>(k.index) * 0x9E3779B97F4A7C15ull) ^
           static_cast<std::size_t>(k.invert);
  }
};

// Records a list made since the serial number and rank were first_id and
// first_rank into the stores; false (nothing kept) when the list does not
// read as made by that walk alone.
bool record_list(RecordStores& stores, std::int32_t first_id, std::int32_t first_rank, mls_node* list, Recorded* out) {
  Recorded r;
  r.none = list == nullptr;
  r.made = mls_number_of_nodes_created - first_id;
  if (r.made < 0 || mls_maximum_rank != first_rank - r.made) return false;
  std::vector<RecordedProduct>& products = stores.products;
  std::vector<mls_term>& store = stores.terms;
  r.first_product = products.size();
  const std::size_t first_term = store.size();
  for (mls_node* p = list; p != nullptr; p = p->chain_next) {
    const std::int32_t offset = p->id - first_id;
    if (offset < 0 || offset >= r.made || p->rank != first_rank - offset - 1 || p->flags != 0 || p->fanout != 0 ||
        p->op != MLS_OP_AND) {
      products.resize(r.first_product);
      store.resize(first_term);
      return false;
    }
    const auto count = static_cast<std::size_t>(p->term_count);
    products.push_back({offset, p->src_id, p->op, p->db_type, p->options, store.size(), count});
    store.insert(store.end(), p->terms, p->terms + count);
  }
  r.product_count = products.size() - r.first_product;
  r.term_count = store.size() - first_term;
  std::vector<std::size_t>& creation = stores.creation;
  r.first_creation = creation.size();
  for (std::size_t k = 0; k < r.product_count; ++k) creation.push_back(k);
  const RecordedProduct* mine = products.data() + r.first_product;
  std::sort(creation.begin() + static_cast<std::ptrdiff_t>(r.first_creation), creation.end(),
            [mine](std::size_t x, std::size_t y) { return mine[x].offset < mine[y].offset; });
  *out = r;
  return true;
}

// The recorded list made again, each product with the serial number and
// rank the walk gave it; the counters end past what the walk made.
mls_node* replay_list(RecordStores& stores, const Recorded& r) {
  const std::int32_t first_id = mls_number_of_nodes_created, first_rank = mls_maximum_rank;
  std::vector<mls_node*>& made = stores.made;
  made.assign(r.product_count, nullptr);
  const RecordedProduct* mine = stores.products.data() + r.first_product;
  for (std::size_t c = 0; c < r.product_count; ++c) {
    const std::size_t k = stores.creation[r.first_creation + c];
    const RecordedProduct& rp = mine[k];
    mls_number_of_nodes_created = first_id + rp.offset;
    mls_maximum_rank = first_rank - rp.offset;
    mls_node* p = mls_create_node(stores.terms.data() + rp.first_term, static_cast<int>(rp.term_count), nullptr);
    p->src_id = rp.src_id;
    p->op = rp.op;
    p->db_type = rp.db_type;
    p->options = rp.options;
    sign_product(p);
    made[k] = p;
  }
  for (std::size_t k = 0; k + 1 < made.size(); ++k) made[k]->chain_next = made[k + 1];
  mls_number_of_nodes_created = first_id + r.made;
  mls_maximum_rank = first_rank - r.made;
  return r.none || made.empty() ? nullptr : made.front();
}

// Recorded terms are bounded; past the bound the walks simply run again.
constexpr std::size_t kRecordedTermLimit = 8u << 20;

// The frame stack's storage, kept from one flattening to the next.
std::vector<Frame> spare_stack;
// Likewise the recordings' stores (a flattening nested in another would
// find them taken and start with empty ones).
RecordStores spare_stores;

class Flattener {
 public:
  mls_node* run(mls_node* node, int invert) {
    stack_.swap(spare_stack);
    stack_.clear();
    stores_.swap(spare_stores);
    stores_.clear();
    push_node(node, invert);
    mls_node* value = nullptr;
    while (!stack_.empty()) {
      mls_charge(1);
      const std::size_t top = stack_.size() - 1;
      if (stack_[top].replayed) {
        value = stack_[top].ready;
        stack_.pop_back();
        continue;
      }
      bool done = stack_[top].xor_frame ? step_xor(top, value) : step_gate(top, value);
      if (done) {
        if (stack_.size() > 1) record(stack_[top], value);
        stack_.pop_back();
      }
    }
    stack_.swap(spare_stack);
    stores_.swap(spare_stores);
    return value;
  }

 private:
  std::vector<Frame> stack_;
  std::unordered_map<WalkKey, Recorded, WalkKeyHash> recorded_;
  RecordStores stores_;
  std::size_t recorded_terms_ = 0;

  // Pushes a frame, or its replayed list when its walk was recorded.
  void push(Frame f) {
    f.first_id = mls_number_of_nodes_created;
    f.first_rank = mls_maximum_rank;
    f.ready = nullptr;
    f.replayed = false;
    const auto found = mls_flatten_replays_walks ? recorded_.find({f.node, f.index, f.invert}) : recorded_.end();
    if (found != recorded_.end()) {
      f.ready = replay(found->second);
      f.replayed = true;
    }
    stack_.push_back(f);
  }

  void push_node(mls_node* node, int invert) {
    if (node->op == MLS_OP_XOR && node->term_count > 1) {
      push({node, invert, 0, 0, false, true, nullptr, nullptr, 0, 0, nullptr, false});
      return;
    }
    const bool single = node->op == MLS_OP_BUFFER || node->term_count == 1;
    if (!single && node->op != MLS_OP_AND && node->op != MLS_OP_OR) mls_internal_error("mlsflat1", 426);
    const bool sum = single || ((node->op == MLS_OP_OR) != (invert != 0));
    push({node, invert, 0, 0, sum, false, nullptr, nullptr, 0, 0, nullptr, false});
  }

  // Records the list a frame's walk gave, with what the walk made.  A list
  // that does not read as made by this walk alone is not recorded.
  void record(const Frame& f, mls_node* list) {
    if (!mls_flatten_replays_walks || recorded_terms_ > kRecordedTermLimit) return;
    const WalkKey key{f.node, f.index, f.invert};
    if (recorded_.count(key) != 0) return;
    Recorded r;
    if (!record_list(stores_, f.first_id, f.first_rank, list, &r)) return;
    recorded_terms_ += r.term_count + 1;
    recorded_.emplace(key, std::move(r));
  }

  mls_node* replay(const Recorded& r) { return replay_list(stores_, r); }

  // The list of a term: at once (true) for a leaf, else a frame is pushed
  // whose result comes back in `value`.
  bool term_list(const mls_term& t, int invert, mls_node*& value) {
    if (mls_node* leaf = leaf_product(t, invert)) {
      value = leaf;
      return true;
    }
    push_node(t.node, invert ^ (mls_is_inverted(t) ? 1 : 0));
    return false;
  }

  // Asks for the list of term `index` of frame `top` under `invert`; true
  // when `value` holds it now.
  bool ask(std::size_t top, int index, int invert, mls_node*& value) {
    const mls_term t = stack_[top].node->terms[index];
    return term_list(t, invert, value);
  }

  // An AND or OR: the first term's list, then each further term's list
  // folded in; a buffer or one-term node gives its first term's list.
  bool step_gate(std::size_t top, mls_node*& value) {
    if (stack_[top].stage == 0) {
      stack_[top].stage = 1;
    } else if (!receive(stack_[top], value)) {
      value = stack_[top].acc;
      return true;
    }
    for (;;) {
      Frame& f = stack_[top];
      const bool single = f.node->op == MLS_OP_BUFFER || f.node->term_count == 1;
      const int count = single ? 1 : f.node->term_count;
      if (f.index >= count || (f.index > 0 && f.acc == nullptr)) {
        value = f.acc;
        return true;
      }
      const int index = f.index++;
      mls_node* next = nullptr;
      if (!ask(top, index, f.invert, next)) return false;
      if (!receive(stack_[top], next)) {
        value = stack_[top].acc;
        return true;
      }
    }
  }

  // Takes the list of the term just asked for; false when the walk ends.
  static bool receive(Frame& f, mls_node* next) {
    if (f.index == 1) {
      f.acc = next;
      return next != nullptr;
    }
    return combine(f, next);
  }

  // Folds one more term's list into the accumulated one; false when the
  // walk ends (f.acc holds the result).
  static bool combine(Frame& f, mls_node* next) {
    if (next == nullptr) {
      mls_delete_aux1_node_list(&f.acc);
      return false;
    }
    const bool absorbing = f.sum ? is_one(next) : is_zero(next);
    const bool neutral_acc = f.sum ? is_zero(f.acc) : is_one(f.acc);
    const bool neutral_next = f.sum ? is_zero(next) : is_one(next);
    if (absorbing) {
      mls_delete_aux1_node_list(&f.acc);
      f.acc = next;
      return false;
    }
    if (neutral_acc) {
      mls_delete_aux1_node_list(&f.acc);
      f.acc = next;
    } else if (neutral_next) {
      mls_delete_aux1_node_list(&next);
    } else {
      f.acc = f.sum ? mls_or_nodes(f.acc, next) : mls_and_nodes(f.acc, next);
    }
    return f.acc != nullptr;
  }

  // XOR of the terms from f.index on: t·R' + t'·R under invert 0.
  bool step_xor(std::size_t top, mls_node*& value) {
    for (;;) {
      Frame& f = stack_[top];
      const int last = f.node->term_count - 1;
      if (f.index > last) mls_internal_error("mlsflat1", 451);
      const mls_term t = f.node->terms[f.index];
      if (f.stage == 0 && f.index < last && t.node == nullptr) {
        if (!mls_is_inverted(t)) f.invert ^= 1;
        ++f.index;
        continue;
      }
      if (f.index == last) {
        // One term left: its list; the frame ends with it.
        if (f.stage == 0) {
          f.stage = 9;
          if (!ask(top, f.index, f.invert, value)) return false;
        }
        return true;
      }
      return step_xor_pair(top, value);
    }
  }

  bool step_xor_pair(std::size_t top, mls_node*& value) {
    for (;;) {
      Frame& f = stack_[top];
      switch (f.stage) {
        case 0:
          f.stage = 1;
          if (!ask(top, f.index, f.invert, value)) return false;
          break;
        case 1:
          f.part = value;
          f.stage = 2;
          push_rest(top, 1);
          return false;
        case 2:
          f.acc = and_parts(f.part, value);
          f.part = nullptr;
          f.stage = 3;
          if (f.acc == nullptr) {
            value = nullptr;
            return true;
          }
          if (!ask(top, f.index, f.invert ^ 1, value)) return false;
          break;
        case 3:
          f.part = value;
          f.stage = 4;
          push_rest(top, 0);
          return false;
        case 4: {
          mls_node* b = and_parts(f.part, value);
          f.part = nullptr;
          if (b == nullptr) {
            mls_delete_aux1_node_list(&f.acc);
            value = nullptr;
          } else {
            value = mls_or_nodes(f.acc, b);
          }
          f.acc = nullptr;
          return true;
        }
        default:
          mls_internal_error("mlsflat1", __LINE__);
      }
    }
  }

  // The XOR of the terms after frame top's current one, under invert.
  void push_rest(std::size_t top, int invert) {
    Frame rest = stack_[top];
    rest.index += 1;
    rest.invert = invert;
    rest.stage = 0;
    rest.acc = rest.part = nullptr;
    push(rest);
  }

  static mls_node* and_parts(mls_node* a, mls_node* b) {
    if (a == nullptr || b == nullptr) {
      mls_delete_aux1_node_list(&a);
      mls_delete_aux1_node_list(&b);
      return nullptr;
    }
    return mls_and_nodes(a, b);
  }
};

// --- Lists ---------------------------------------------------------------------------------------

// Unlinks *link's product from its list and deletes it; *link then names
// the next product.
void drop(mls_node** link) {
  mls_node* p = *link;
  *link = p->chain_next;
  p->chain_next = nullptr;
  mls_dlt_node(&p);
}

// Moves *link's product to the end of the list whose tail pointer is given.
void move_to(mls_node** link, mls_node*** tail) {
  mls_node* p = *link;
  *link = p->chain_next;
  p->chain_next = nullptr;
  **tail = p;
  *tail = &p->chain_next;
}

// True when the two (signed) products hold a node in opposite polarities.
bool meets_complement(const mls_node* x, const mls_node* y) {
  if (both_exact(x, y)) return sets_meet_complement(x, y);
  int i = 0, j = 0;
  while (i < x->term_count && j < y->term_count) {
    mls_charge(4);
    const std::int32_t rx = mls_term_rank(x->terms[i]), ry = mls_term_rank(y->terms[j]);
    if (rx < ry) {
      ++i;
    } else if (ry < rx) {
      ++j;
    } else {
      if ((x->terms[i].term_flags ^ y->terms[j].term_flags) & MLS_TF_INVERT) return true;
      ++i;
      ++j;
    }
  }
  return false;
}

// --- Summing two lists ------------------------------------------------------------------------------
//
// mls_or_nodes reads every product of one list for each product of the
// other, to drop those another absorbs.  The first list's literal sets are
// held in a compact array meanwhile: the same comparisons in the same
// order as a walk of the linked list, and the same products deleted at the
// same points; the list's links are written once the scan is over.

template <int W>
struct SumEntry {
  std::uint64_t sets[2 * W];  // the true words, then the complemented ones
  mls_node* node;
  bool exact;
  bool alive;
};
template <int W>
std::vector<SumEntry<W>> sum_entries;

template <int W>
SumEntry<W> sum_entry(mls_node* p) {
  SumEntry<W> e;
  for (int w = 0; w < W; ++w) {
    e.sets[w] = p->cube_true[w];
    e.sets[W + w] = p->cube_complemented[w];
  }
  e.node = p;
  e.exact = p->cube_exact;
  e.alive = true;
  return e;
}

// Bit 2: the entry's literal sets within q's; bit 1: q's within the
// entry's (as signed_absorbed(entry, q) for signed products), q's sets
// held as qs.
template <int W>
int entry_absorbed(const SumEntry<W>& e, const SumEntry<W>& q, const WideSets<W>& qs) {
  if (!(e.exact && q.exact)) return mls_absorbed(e.node, q.node);
  mls_charge(1);
  const int r = wide_absorbed<W>(qs, e.sets);
  return ((r & 1) << 1) | (r >> 1);
}

// For two signed lists whose sets use W words: deletes each product of *a
// that a product of *b absorbs, and each product of *b that a remaining
// product of *a absorbs, in the order of the walk (b's products in turn,
// each against a's); returns the number of b's products kept.
template <int W>
int absorb_sum(mls_node** a, mls_node** b) {
  std::vector<SumEntry<W>>& entries = sum_entries<W>;
  entries.clear();
  for (mls_node* p = *a; p != nullptr; p = p->chain_next) entries.push_back(sum_entry<W>(p));
  int kept_b = 0;
  for (mls_node** qlink = b; *qlink != nullptr;) {
    const SumEntry<W> q = sum_entry<W>(*qlink);
    const WideSets<W> qs = wide_sets<W>(q.sets, q.sets + W);
    bool q_absorbed = false;
    for (SumEntry<W>& e : entries) {
      if (!e.alive) continue;
      const int r = entry_absorbed(e, q, qs);
      if (r & 1) {
        e.alive = false;
        e.node->chain_next = nullptr;
        mls_dlt_node(&e.node);
        continue;
      }
      if (r & 2) {
        q_absorbed = true;
        break;
      }
    }
    if (q_absorbed) {
      drop(qlink);
    } else {
      ++kept_b;
      qlink = &(*qlink)->chain_next;
    }
  }
  mls_node** link = a;
  for (SumEntry<W>& e : entries) {
    if (!e.alive) continue;
    *link = e.node;
    link = &e.node->chain_next;
  }
  *link = nullptr;
  return kept_b;
}

// --- Multiplying two lists ------------------------------------------------------------------------
//
// The products of the rows and columns are judged against the result list
// built so far, row after row.  Those scans read each product's literal
// sets and flags again and again, so the rows, the columns and the result
// are held in compact arrays beside their nodes while the rows are
// multiplied: the same comparisons in the same order as a walk of the
// linked lists, the same nodes made and deleted at the same points, and the
// same links written (the result's `chain_next`, the absorption lists'
// `list_next`).

// The product of x and y as a new node, its literals merged in rank order
// (charged one unit a step); none when a literal meets its complement or
// the product would not fit the scratch array (product_too_long).  Its
// literal sets are left to the caller.
mls_node* merge_literals(mls_node* x, mls_node* y);

// mls_merge_nodes for two products with exact sets of this flattening,
// whose union (ut, uc) in the W words in use the caller has formed.
template <int W>
mls_node* merge_exact(mls_node* x, mls_node* y, const std::uint64_t* ut, const std::uint64_t* uc) {
  mls_node* m = merge_literals(x, y);
  if (m == nullptr) return nullptr;
  for (int w = 0; w < kSetWords; ++w) {
    m->cube_true[w] = w < W ? ut[w] : 0;
    m->cube_complemented[w] = w < W ? uc[w] : 0;
  }
  m->cube_stamp = current_stamp;
  m->cube_exact = true;
  return m;
}

// A product as the multiplication reads it: its node, its literal sets in
// the W words in use, and its state.
// A result product's `list_next` is kept here (`link`, once `linked`) while
// the rows are multiplied and written to the node at the end: the same
// final links as writing them row after row, without a store into every
// compatible product's node on every row.
template <int W>
struct Operand {
  mls_node* node;
  std::uint64_t t[W], c[W];
  mls_node* link;
  std::uint64_t halves;  // one word of sets as halves (true low), for W 1
  bool exact;
  bool spt;     // the node's MLS_NF_SPT, kept here as the scans set it
  bool gone;    // a result product dropped (deleted)
  bool linked;  // link holds the node's list_next, to be written
};

template <int W>
Operand<W> operand_of(mls_node* p) {
  Operand<W> o;
  o.node = p;
  for (int w = 0; w < W; ++w) {
    o.t[w] = p->cube_true[w];
    o.c[w] = p->cube_complemented[w];
  }
  o.link = nullptr;
  o.halves = o.t[0] | (o.c[0] << 32);
  o.exact = p->cube_exact;
  o.spt = (p->flags & MLS_NF_SPT) != 0;
  o.gone = false;
  o.linked = false;
  return o;
}

template <int W>
bool operands_meet_complement(const Operand<W>& x, const Operand<W>& y) {
  if (!(x.exact && y.exact)) return meets_complement(x.node, y.node);
  std::uint64_t any = 0;
  for (int w = 0; w < W; ++w) any |= (x.t[w] & y.c[w]) | (x.c[w] & y.t[w]);
  return any != 0;
}

// The exact sets of an absorption list, packed: entry k holds `W` true
// words then `W` complemented ones.  Scans the entries below `from` down to
// `to` against the union (ut, uc); the first that holds it or that it
// holds gives its index and r (2: it holds the union's literals within
// its own, 1: the other way, 3: equal); -1 when none does.
template <int W>
std::ptrdiff_t scan_packed_from(const std::uint64_t* packed, std::size_t from, std::size_t to,
                                const std::uint64_t* ut, const std::uint64_t* uc, int* r) {
  const WideSets<W> u = wide_sets<W>(ut, uc);
  for (std::size_t k = from; k-- > to;) {
    const int found = wide_absorbed<W>(u, packed + k * 2 * W);
    if (found != 0) {
      *r = found;
      return static_cast<std::ptrdiff_t>(k);
    }
  }
  return -1;
}

// The same for one word of sets, two entries an instruction, from the
// top down; the lower entries left over go to the scan above.
__attribute__((target("avx2"))) std::ptrdiff_t scan_packed_avx2(const std::uint64_t* packed, std::size_t from,
                                                                std::size_t to, const std::uint64_t* ut,
                                                                const std::uint64_t* uc, int* r) {
  const __m256i u = _mm256_setr_epi64x(static_cast<long long>(ut[0]), static_cast<long long>(uc[0]),
                                       static_cast<long long>(ut[0]), static_cast<long long>(uc[0]));
  const __m256i zero = _mm256_setzero_si256();
  std::size_t k = from;
  for (; k >= to + 2; k -= 2) {
    // Entries k-2 and k-1: lanes 0 and 1 the lower one's true and
    // complemented words, lanes 2 and 3 the upper one's.
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed + (k - 2) * 2));
    const int u_within =
        _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_andnot_si256(e, u), zero)));
    const int e_within =
        _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_andnot_si256(u, e), zero)));
    // An entry is found when both its words agree, the upper entry first.
    for (int half = 1; half >= 0; --half) {
      const int lanes = 3 << (2 * half);
      const int found = ((u_within & lanes) == lanes ? 2 : 0) | ((e_within & lanes) == lanes ? 1 : 0);
      if (found != 0) {
        *r = found;
        return static_cast<std::ptrdiff_t>(k - 2 + static_cast<std::size_t>(half));
      }
    }
  }
  return scan_packed_from<1>(packed, k, to, ut, uc, r);
}

// The same for two words of sets, an entry an instruction.
__attribute__((target("avx2"))) std::ptrdiff_t scan_packed2_avx2(const std::uint64_t* packed,
                                                                 std::size_t from, std::size_t to,
                                                                 const std::uint64_t* ut,
                                                                 const std::uint64_t* uc, int* r) {
  const __m256i u = _mm256_setr_epi64x(static_cast<long long>(ut[0]), static_cast<long long>(ut[1]),
                                       static_cast<long long>(uc[0]), static_cast<long long>(uc[1]));
  for (std::size_t k = from; k-- > to;) {
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed + k * 4));
    // _mm256_testc_si256(a, b) is 1 when b & ~a is 0.
    const int found = (_mm256_testc_si256(e, u) != 0 ? 2 : 0) | (_mm256_testc_si256(u, e) != 0 ? 1 : 0);
    if (found != 0) {
      *r = found;
      return static_cast<std::ptrdiff_t>(k);
    }
  }
  return -1;
}

// The same for three words of sets, an entry in one 256-bit and one
// 128-bit part.
__attribute__((target("avx2"))) std::ptrdiff_t scan_packed3_avx2(const std::uint64_t* packed,
                                                                 std::size_t from, std::size_t to,
                                                                 const std::uint64_t* ut,
                                                                 const std::uint64_t* uc, int* r) {
  const __m256i ua = _mm256_setr_epi64x(static_cast<long long>(ut[0]), static_cast<long long>(ut[1]),
                                        static_cast<long long>(ut[2]), static_cast<long long>(uc[0]));
  const __m128i ub = _mm_set_epi64x(static_cast<long long>(uc[2]), static_cast<long long>(uc[1]));
  for (std::size_t k = from; k-- > to;) {
    const std::uint64_t* e = packed + k * 6;
    const __m256i ea = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e));
    const __m128i eb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(e + 4));
    const bool u_within = _mm256_testc_si256(ea, ua) != 0 && _mm_testc_si128(eb, ub) != 0;
    const bool e_within = _mm256_testc_si256(ua, ea) != 0 && _mm_testc_si128(ub, eb) != 0;
    const int found = (u_within ? 2 : 0) | (e_within ? 1 : 0);
    if (found != 0) {
      *r = found;
      return static_cast<std::ptrdiff_t>(k);
    }
  }
  return -1;
}

// The same over entries of one word each, the true set in the low half
// and the complemented one in the high half, for literal sets within 32
// indices: u the union packed alike.
std::ptrdiff_t scan_halves_from(const std::uint64_t* packed, std::size_t from, std::size_t to,
                                std::uint64_t u, int* r) {
  for (std::size_t k = from; k-- > to;) {
    const std::uint64_t e = packed[k];
    const std::uint64_t outside_s = u & ~e, outside_u = e & ~u;
    if (outside_s == 0 || outside_u == 0) {
      *r = (outside_s == 0 ? 2 : 0) | (outside_u == 0 ? 1 : 0);
      return static_cast<std::ptrdiff_t>(k);
    }
  }
  return -1;
}

// The same, four entries an instruction, from the top down.
__attribute__((target("avx2"))) std::ptrdiff_t scan_halves_avx2(const std::uint64_t* packed, std::size_t from,
                                                                std::size_t to, std::uint64_t u, int* r) {
  const __m256i uv = _mm256_set1_epi64x(static_cast<long long>(u));
  const __m256i zero = _mm256_setzero_si256();
  std::size_t k = from;
  for (; k >= to + 4; k -= 4) {
    const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed + k - 4));
    const __m256i hit = _mm256_or_si256(_mm256_cmpeq_epi64(_mm256_andnot_si256(e, uv), zero),
                                        _mm256_cmpeq_epi64(_mm256_andnot_si256(uv, e), zero));
    const int mask = _mm256_movemask_pd(_mm256_castsi256_pd(hit));
    if (mask != 0) {
      const std::size_t at =
          k - 4 + static_cast<std::size_t>(31 - __builtin_clz(static_cast<unsigned>(mask)));
      return scan_halves_from(packed, at + 1, at, u, r);
    }
  }
  return scan_halves_from(packed, k, to, u, r);
}

const bool have_avx2 = ge_cpu_has_avx2();

template <int W>
std::ptrdiff_t scan_packed(const std::uint64_t* packed, std::size_t from, std::size_t to,
                           const std::uint64_t* ut, const std::uint64_t* uc, int* r) {
  if constexpr (W == 1)
    if (have_avx2) return scan_packed_avx2(packed, from, to, ut, uc, r);
  if constexpr (W == 2)
    if (have_avx2) return scan_packed2_avx2(packed, from, to, ut, uc, r);
  if constexpr (W == 3)
    if (have_avx2) return scan_packed3_avx2(packed, from, to, ut, uc, r);
  return scan_packed_from<W>(packed, from, to, ut, uc, r);
}

std::ptrdiff_t scan_halves(const std::uint64_t* packed, std::size_t from, std::size_t to, std::uint64_t u,
                           int* r) {
  if (have_avx2) return scan_halves_avx2(packed, from, to, u, r);
  return scan_halves_from(packed, from, to, u, r);
}

// The scratch arrays of multiply_rows, kept between calls (a call takes
// them for its own and gives them back, so that a nested call would get
// fresh ones).
template <int W>
struct Spares {
  std::vector<Operand<W>> rows, columns, result;
};
template <int W>
Spares<W> spare_operands;
std::vector<std::int32_t> spare_absorbing;
std::vector<std::uint64_t> spare_packed;

// The product phase of mls_and_nodes on the lists a (rows) and b (columns),
// appending to the result list *result holding *n products, for literal
// sets of W words in use; with Half (one word, at most 32 indices given)
// the absorption list packs each entry's sets into one word.
template <int W, bool Half = false>
void multiply_rows(mls_node* a, mls_node* b, mls_node** result, int* n, bool* too_big) {
  static_assert(!Half || W == 1, "halves hold one word of sets");
  std::vector<Operand<W>> rows, columns, res;
  std::vector<std::int32_t> absorbing;  // indices into res, the list's head last
  std::vector<std::uint64_t> packed;     // their sets, packed (an inexact entry's are 0)
  packed.swap(spare_packed);
  constexpr int words = W;
  constexpr std::size_t stride = Half ? 1 : 2 * static_cast<std::size_t>(W);  // packed words an entry
  // The newest entry of the absorption list without exact sets, plus one;
  // 0 when every entry has them.
  std::size_t inexact_end = 0;
  // Room is made for a whole row at its start (the result as it stands and
  // one product a column), so the entries are written in place.
  std::size_t count = 0;  // entries of the absorption list
  auto push_absorbing = [&](std::size_t k) __attribute__((always_inline)) {
    const Operand<W>& e = res[k];
    absorbing[count] = static_cast<std::int32_t>(k);
    std::uint64_t* out = packed.data() + count * stride;
    if constexpr (Half) {
      out[0] = e.exact ? e.halves : 0;
    } else {
      for (int w = 0; w < words; ++w) {
        out[w] = e.exact ? e.t[w] : 0;
        out[words + w] = e.exact ? e.c[w] : 0;
      }
    }
    ++count;
    if (!e.exact) inexact_end = count;
  };
  rows.swap(spare_operands<W>.rows);
  columns.swap(spare_operands<W>.columns);
  res.swap(spare_operands<W>.result);
  absorbing.swap(spare_absorbing);
  rows.clear();
  columns.clear();
  res.clear();
  for (mls_node* p = a; p != nullptr; p = p->chain_next) rows.push_back(operand_of<W>(p));
  for (mls_node* q = b; q != nullptr; q = q->chain_next) columns.push_back(operand_of<W>(q));
  for (mls_node* s = *result; s != nullptr; s = s->chain_next) res.push_back(operand_of<W>(s));
  product_too_long = false;
  // Deletes a result product as the list walk drops it.
  auto drop_result = [&](Operand<W>& s) {
    s.node->chain_next = nullptr;
    mls_dlt_node(&s.node);
    s.gone = true;
  };
  // mls_is_in_absorbtion_list for a new product m from the absorption
  // list's entry `from` (counted from its tail) on.
  auto in_absorption_list = [&](mls_node* m, std::size_t from) {
    for (std::size_t k = from; k-- > 0;) {
      Operand<W>& s = res[static_cast<std::size_t>(absorbing[k])];
      const int r = signed_absorbed(m, s.node);
      if (r == 0) continue;
      if (r == 2) {
        s.node->flags |= MLS_NF_SPT;
        s.spt = true;
        return false;
      }
      return true;
    }
    return false;
  };
  for (const Operand<W>& p : rows) {
    if (*too_big) break;
    // The row's absorption list: the compatible products of the result,
    // dropping those marked absorbed; the row ends when one absorbs p.
    const std::size_t most = res.size() + columns.size();
    if (absorbing.size() < most) absorbing.resize(most);
    if (packed.size() < most * stride) packed.resize(most * stride);
    count = 0;
    inexact_end = 0;
    mls_node* head = nullptr;
    bool row_absorbed = false;
    for (std::size_t k = 0; k < res.size(); ++k) {
      Operand<W>& s = res[k];
      if (s.gone | s.spt) [[unlikely]] {
        if (s.gone) continue;
        drop_result(s);
        --*n;
        continue;
      }
      if (p.exact & s.exact) [[likely]] {
        // Both sets exact: the entry is written at the list's end either
        // way and kept there only when it meets no complement of p.
        std::uint64_t meet = 0, extra = 0;
        if constexpr (Half) {
          // Halves: p's true set against s's complemented one and the other
          // way round in one word, s's halves swapped.
          meet = p.halves & ((s.halves << 32) | (s.halves >> 32));
          extra = s.halves & ~p.halves;
        } else {
          for (int w = 0; w < W; ++w) {
            meet |= (p.t[w] & s.c[w]) | (p.c[w] & s.t[w]);
            extra |= (s.t[w] & ~p.t[w]) | (s.c[w] & ~p.c[w]);
          }
        }
        absorbing[count] = static_cast<std::int32_t>(k);
        std::uint64_t* out = packed.data() + count * stride;
        if constexpr (Half) {
          out[0] = s.halves;
        } else {
          for (int w = 0; w < words; ++w) {
            out[w] = s.t[w];
            out[words + w] = s.c[w];
          }
        }
        const bool compatible = meet == 0;
        s.link = compatible ? head : s.link;
        s.linked |= compatible;
        head = compatible ? s.node : head;
        count += compatible ? 1 : 0;
        if (compatible & (extra == 0)) {
          row_absorbed = true;
          break;
        }
        continue;
      }
      if (!operands_meet_complement(p, s)) {
        s.link = head;
        s.linked = true;
        head = s.node;
        push_absorbing(k);
        if ((mls_absorbed(p.node, s.node) & 1) != 0) {
          row_absorbed = true;
          break;
        }
      }
    }
    if (row_absorbed) continue;
    for (const Operand<W>& q : columns) {
      if (*too_big) break;
      mls_node* m = nullptr;
      if (p.exact && q.exact) {
        // The product p·q is judged on its literal sets first: one the
        // absorption list absorbs is never made, as it would be deleted
        // at once; it takes the serial number and rank it would have had.
        if (operands_meet_complement(p, q)) continue;
        std::uint64_t ut[W], uc[W];
        for (int w = 0; w < words; ++w) {
          ut[w] = p.t[w] | q.t[w];
          uc[w] = p.c[w] | q.c[w];
        }
        // The list from its head down to its newest entry without exact
        // sets, one work unit an entry compared.
        int r = 0;
        std::ptrdiff_t hit;
        if constexpr (Half)
          hit = scan_halves(packed.data(), count, inexact_end, p.halves | q.halves, &r);
        else
          hit = scan_packed<W>(packed.data(), count, inexact_end, ut, uc, &r);
        const bool stopped_exact = hit >= 0;
        const bool stopped = stopped_exact || inexact_end > 0;
        const std::size_t at = stopped_exact ? static_cast<std::size_t>(hit) + 1 : inexact_end;
        mls_charge(static_cast<int>(count - (stopped_exact ? static_cast<std::size_t>(hit) : at)));
        if (stopped_exact && r != 2) {
          --mls_maximum_rank;
          ++mls_number_of_nodes_created;
          continue;
        }
        m = merge_exact<W>(p.node, q.node, ut, uc);
        if (stopped && !stopped_exact) {
          // A product of the list without exact sets: the walk goes on
          // from it with the product made.
          if (in_absorption_list(m, at)) {
            mls_dlt_node(&m);
            continue;
          }
        } else if (stopped) {
          // p·q lies inside the entry, which gives way to it.
          Operand<W>& s = res[static_cast<std::size_t>(absorbing[at - 1])];
          s.node->flags |= MLS_NF_SPT;
          s.spt = true;
        }
      } else {
        m = mls_merge_nodes(p.node, q.node);
        if (product_too_long) {
          *too_big = true;
          break;
        }
        if (m == nullptr) continue;
        if (in_absorption_list(m, count)) {
          mls_dlt_node(&m);
          continue;
        }
      }
      res.push_back(operand_of<W>(m));
      res.back().link = head;
      res.back().linked = true;
      head = m;
      push_absorbing(res.size() - 1);
      *too_big = ++*n > mls_max_terms_in_flatten_node;
    }
  }
  // The result list in its order, without the products dropped, and the
  // absorption lists' last links.
  mls_node** tail = result;
  for (Operand<W>& s : res) {
    if (s.gone) continue;
    if (s.linked) s.node->list_next = s.link;
    *tail = s.node;
    tail = &s.node->chain_next;
  }
  *tail = nullptr;
  rows.swap(spare_operands<W>.rows);
  columns.swap(spare_operands<W>.columns);
  res.swap(spare_operands<W>.result);
  absorbing.swap(spare_absorbing);
  packed.swap(spare_packed);
}

// Walks the result list for one row: drops products marked absorbed and
// gathers the compatible ones on the row's absorption list; true when one
// of them absorbs the row product p.  Otherwise *tail is left on the end
// link of the result list.
bool prepare_row(mls_node* p, mls_node** result, int* n, mls_node** absorbing, mls_node*** tail) {
  *absorbing = nullptr;
  mls_node** link = result;
  while (*link != nullptr) {
    mls_node* s = *link;
    if (s->flags & MLS_NF_SPT) {
      drop(link);
      --*n;
      continue;
    }
    if (!meets_complement(p, s)) {
      s->list_next = *absorbing;
      *absorbing = s;
      if (both_exact(p, s) ? sets_hold(p, s) : (mls_absorbed(p, s) & 1) != 0) return true;
    }
    link = &s->chain_next;
  }
  *tail = link;
  return false;
}

// mls_is_in_absorbtion_list for signed products.
bool in_signed_absorption_list(mls_node* p, mls_node* list) {
  for (mls_node* s = list; s != nullptr; s = s->list_next) {
    const int r = signed_absorbed(p, s);
    if (r == 0) continue;
    if (r == 2) {
      s->flags |= MLS_NF_SPT;
      return false;
    }
    return true;
  }
  return false;
}

// The product phase as a walk of the linked lists, the way the packed
// arrays above must reproduce exactly (kept to check them against).
void multiply_rows_linked(mls_node* a, mls_node* b, mls_node** result, mls_node** tail, int* n, bool* too_big) {
  product_too_long = false;
  for (mls_node* p = a; p != nullptr && !*too_big; p = p->chain_next) {
    mls_node* absorbing = nullptr;
    if (prepare_row(p, result, n, &absorbing, &tail)) continue;
    for (mls_node* q = b; q != nullptr && !*too_big; q = q->chain_next) {
      mls_node* m = nullptr;
      if (both_exact(p, q)) {
        // The product p·q is judged on its literal sets first: one the
        // absorption list absorbs is never made, as it would be deleted
        // at once; it takes the serial number and rank it would have had.
        if (sets_meet_complement(p, q)) continue;
        std::uint64_t ut[kSetWords], uc[kSetWords];
        for (int w = 0; w < kSetWords; ++w) {
          ut[w] = p->cube_true[w] | q->cube_true[w];
          uc[w] = p->cube_complemented[w] | q->cube_complemented[w];
        }
        mls_node* s = absorbing;
        int r = 0;
        for (; s != nullptr && s->cube_exact; s = s->list_next) {
          mls_charge(1);
          r = (arrays_hold(s->cube_true, s->cube_complemented, ut, uc) ? 2 : 0) |
              (arrays_hold(ut, uc, s->cube_true, s->cube_complemented) ? 1 : 0);
          if (r != 0) break;
        }
        if (s != nullptr && s->cube_exact && r != 2) {
          --mls_maximum_rank;
          ++mls_number_of_nodes_created;
          continue;
        }
        m = mls_merge_nodes(p, q);
        if (s != nullptr && !s->cube_exact) {
          // A product of the list without exact sets: the walk goes on
          // from it with the product made.
          if (in_signed_absorption_list(m, s)) {
            mls_dlt_node(&m);
            continue;
          }
        } else if (s != nullptr) {
          s->flags |= MLS_NF_SPT;  // p·q lies inside s, which gives way to it
        }
      } else {
        m = mls_merge_nodes(p, q);
        if (product_too_long) {
          *too_big = true;
          break;
        }
        if (m == nullptr) continue;
        if (in_signed_absorption_list(m, absorbing)) {
          mls_dlt_node(&m);
          continue;
        }
      }
      *tail = m;
      tail = &m->chain_next;
      m->list_next = absorbing;
      absorbing = m;
      *too_big = ++*n > mls_max_terms_in_flatten_node;
    }
  }
}

}  // namespace

// --- Products compared and multiplied ------------------------------------------------------------

std::uint64_t mls_rank_signature(const mls_node* cube) {
  std::uint64_t s = 0;
  for (int i = 0; i < cube->term_count; ++i) {
    const auto rank = static_cast<std::uint64_t>(static_cast<std::int64_t>(mls_term_rank(cube->terms[i])));
    s |= std::uint64_t{1} << ((rank * 0x9E3779B97F4A7C15ull) >> 58);
  }
  return s;
}

// Bit 2: x's literals are a subset of y's; bit 1: y's are a subset of x's;
// 3 when equal; 0 when neither, or when a literal meets its complement.
int mls_absorbed(const mls_node* x, const mls_node* y) {
  const int nx = x->term_count, ny = y->term_count;
  int r = 3;
  if (nx < ny) r &= ~1;
  if (nx > ny) r &= ~2;
  int i = 0, j = 0;
  while (r != 0) {
    mls_charge(1);
    if (i == nx) {
      if (j < ny) r &= ~1;
      break;
    }
    if (j == ny) {
      r &= ~2;
      break;
    }
    const mls_term& a = x->terms[i];
    const mls_term& b = y->terms[j];
    const std::int32_t ra = mls_term_rank(a), rb = mls_term_rank(b);
    if (ra < rb) {
      r &= ~2;
      if (nx - ++i < ny - j) r = 0;
    } else if (rb < ra) {
      r &= ~1;
      if (ny - ++j < nx - i) r = 0;
    } else {
      if ((a.term_flags ^ b.term_flags) & MLS_TF_INVERT) r = 0;
      ++i;
      ++j;
    }
  }
  if ((r == 3 && nx != ny) || ((r & 2) && nx > ny) || ((r & 1) && ny > nx))
    mls_internal_error("mlsflat1", 927);
  return r;
}

mls_node* mls_merge_nodes(mls_node* x, mls_node* y) {
  mls_node* m = merge_literals(x, y);
  if (m == nullptr) return nullptr;
  // The literals are the union of both products' (which meet no complement).
  if (x->cube_stamp == current_stamp && y->cube_stamp == current_stamp && both_exact(x, y)) {
    for (int w = 0; w < kSetWords; ++w) {
      m->cube_true[w] = x->cube_true[w] | y->cube_true[w];
      m->cube_complemented[w] = x->cube_complemented[w] | y->cube_complemented[w];
    }
    m->cube_stamp = current_stamp;
    m->cube_exact = true;
  } else {
    m->cube_stamp = 0;
    m->cube_exact = false;
  }
  return m;
}

namespace {

mls_node* merge_literals(mls_node* x, mls_node* y) {
  int i = 0, j = 0, n = 0;
  while (i < x->term_count || j < y->term_count) {
    mls_charge(1);
    if (n == MLS_TERM_ARRAY_SIZE) {
      product_too_long = true;
      return nullptr;
    }
    if (j == y->term_count || (i < x->term_count && mls_term_rank(x->terms[i]) < mls_term_rank(y->terms[j]))) {
      mls_term_array[n++] = x->terms[i++];
    } else if (i == x->term_count || mls_term_rank(y->terms[j]) < mls_term_rank(x->terms[i])) {
      mls_term_array[n++] = y->terms[j++];
    } else {
      if ((x->terms[i].term_flags ^ y->terms[j].term_flags) & MLS_TF_INVERT) return nullptr;
      mls_term_array[n++] = x->terms[i++];
      ++j;
    }
  }
  mls_node* m = mls_create_node(mls_term_array, n, x);
  m->op = MLS_OP_AND;
  m->db_type = x->db_type;
  return m;
}

}  // namespace

void mls_delete_aux1_node_list(mls_node** list) {
  while (*list != nullptr) drop(list);
}

int mls_is_in_absorbtion_list(mls_node* p, mls_node* list) {
  for (mls_node* s = list; s != nullptr; s = s->list_next) {
    const int r = mls_absorbed(p, s);
    if (r == 0) continue;
    if (r == 2) {
      s->flags |= MLS_NF_SPT;
      return 0;
    }
    return 1;
  }
  return 0;
}

mls_node* mls_or_nodes(mls_node* a, mls_node* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  if (is_one(a) || is_zero(b)) {
    mls_delete_aux1_node_list(&b);
    return a;
  }
  if (is_one(b) || is_zero(a)) {
    mls_delete_aux1_node_list(&a);
    return b;
  }
  sign_list(a);
  sign_list(b);
  int kept_b = 0;
  switch (words_in_use()) {
    case 1:
      kept_b = absorb_sum<1>(&a, &b);
      break;
    case 2:
      kept_b = absorb_sum<2>(&a, &b);
      break;
    case 3:
      kept_b = absorb_sum<3>(&a, &b);
      break;
    default:
      kept_b = absorb_sum<4>(&a, &b);
      break;
  }
  if (kept_b + list_length(a) > mls_max_terms_in_flatten_node) {
    mls_delete_aux1_node_list(&a);
    mls_delete_aux1_node_list(&b);
    return nullptr;
  }
  mls_node** tail = &b;
  while (*tail != nullptr) tail = &(*tail)->chain_next;
  *tail = a;
  return b;
}

mls_node* mls_and_nodes(mls_node* a, mls_node* b) {
  if (a == nullptr) return b;
  if (b == nullptr) return a;
  if (is_zero(a) || is_one(b)) {
    mls_delete_aux1_node_list(&b);
    return a;
  }
  if (is_zero(b) || is_one(a)) {
    mls_delete_aux1_node_list(&a);
    return b;
  }
  sign_list(a);
  sign_list(b);
  mls_node* result = nullptr;
  mls_node** tail = &result;
  int n = 0;
  bool too_big = false;
  // Rows and columns absorbed whole.
  for (mls_node** plink = &a; *plink != nullptr && !too_big;) {
    mls_node* p = *plink;
    bool p_gone = false;
    for (mls_node** qlink = &b; *qlink != nullptr && !too_big;) {
      const int r = signed_absorbed(p, *qlink);
      if (r & 2) {
        move_to(qlink, &tail);
        too_big = ++n > mls_max_terms_in_flatten_node;
        if (r & 1) {
          drop(plink);
          p_gone = true;
          break;
        }
      } else if (r & 1) {
        move_to(plink, &tail);
        too_big = ++n > mls_max_terms_in_flatten_node;
        p_gone = true;
        break;
      } else {
        qlink = &(*qlink)->chain_next;
      }
    }
    if (!p_gone) plink = &p->chain_next;
  }
  // Products, each checked against its row's absorption list.
  if (mls_flatten_packed_rows) {
    switch (words_in_use()) {
      case 1:
        // Indices are given from 0 up: with at most 32 given, every exact
        // set of this flattening lies in a word's low half.
        if (indices_given <= 32)
          multiply_rows<1, true>(a, b, &result, &n, &too_big);
        else
          multiply_rows<1>(a, b, &result, &n, &too_big);
        break;
      case 2:
        multiply_rows<2>(a, b, &result, &n, &too_big);
        break;
      case 3:
        multiply_rows<3>(a, b, &result, &n, &too_big);
        break;
      default:
        multiply_rows<4>(a, b, &result, &n, &too_big);
        break;
    }
  } else {
    multiply_rows_linked(a, b, &result, tail, &n, &too_big);
  }
  mls_delete_aux1_node_list(&a);
  mls_delete_aux1_node_list(&b);
  if (too_big) {
    mls_delete_aux1_node_list(&result);
    return nullptr;
  }
  for (mls_node** link = &result; *link != nullptr;) {
    if ((*link)->flags & MLS_NF_SPT)
      drop(link);
    else
      link = &(*link)->chain_next;
  }
  if (result == nullptr) result = constant_product(false);
  return result;
}

bool mls_consensus_cannot_apply(const mls_node* a, const mls_node* b) {
  if (a->cube_stamp != current_stamp || b->cube_stamp != current_stamp || !both_exact(a, b)) return false;
  std::uint64_t a_only = 0, b_only = 0, opposite = 0;
  bool two_opposite = false;
  // Sets of this flattening hold no bit past the indices given so far.
  const int words = words_in_use();
  for (int w = 0; w < words; ++w) {
    const std::uint64_t va = a->cube_true[w] | a->cube_complemented[w];
    const std::uint64_t vb = b->cube_true[w] | b->cube_complemented[w];
    a_only |= va & ~vb;
    b_only |= vb & ~va;
    const std::uint64_t o = (a->cube_true[w] & b->cube_complemented[w]) | (a->cube_complemented[w] & b->cube_true[w]);
    // Two opposite variables: two bits in one word, or bits in two words.
    two_opposite = two_opposite || (o & (o - 1)) != 0 || (o != 0 && opposite != 0);
    opposite |= o;
  }
  return (a_only != 0 && b_only != 0) || two_opposite;
}

// The consensus steps of prime expansion over a compact array of the
// list's products: each entry holds the node, its SPT mark and its literal
// sets in the W words in use (when they are exact sets of this
// flattening), so that the pair loop reads no node but the two of a step
// it takes.  A step changes only its two products (a mark, or a literal
// dropped, which leaves the sets stale), whose entries are taken again
// after it; the pairs, their order, the work charged and the steps taken
// are those of the walk over the linked list.
namespace {

template <int W>
struct PairEntry {
  mls_node* node;
  std::uint64_t t[W], c[W];
  bool exact;  // t and c are the node's exact sets of this flattening
  bool spt;
};

template <int W>
PairEntry<W> pair_entry(mls_node* p) {
  PairEntry<W> e;
  e.node = p;
  e.exact = p->cube_stamp == current_stamp && p->cube_exact;
  for (int w = 0; w < W; ++w) {
    e.t[w] = e.exact ? p->cube_true[w] : 0;
    e.c[w] = e.exact ? p->cube_complemented[w] : 0;
  }
  e.spt = (p->flags & MLS_NF_SPT) != 0;
  return e;
}

// mls_consensus_cannot_apply on two entries.
template <int W>
bool entries_cannot_apply(const PairEntry<W>& a, const PairEntry<W>& b) {
  if (!(a.exact && b.exact)) return false;
  std::uint64_t a_only = 0, b_only = 0, opposite = 0;
  bool two_opposite = false;
  for (int w = 0; w < W; ++w) {
    const std::uint64_t va = a.t[w] | a.c[w];
    const std::uint64_t vb = b.t[w] | b.c[w];
    a_only |= va & ~vb;
    b_only |= vb & ~va;
    const std::uint64_t o = (a.t[w] & b.c[w]) | (a.c[w] & b.t[w]);
    two_opposite = two_opposite || (o & (o - 1)) != 0 || (o != 0 && opposite != 0);
    opposite |= o;
  }
  return (a_only != 0 && b_only != 0) || two_opposite;
}

template <int W>
void consensus_pairs_packed(mls_node* list) {
  static std::vector<PairEntry<W>> spare;
  std::vector<PairEntry<W>> entries;
  entries.swap(spare);
  entries.clear();
  for (mls_node* p = list; p != nullptr; p = p->chain_next) entries.push_back(pair_entry<W>(p));
  const std::size_t n = entries.size();
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (entries[i].spt) continue;
      for (std::size_t j = i + 1; j < n; ++j) {
        mls_charge(1);
        if (entries[j].spt) continue;
        if (entries_cannot_apply(entries[i], entries[j])) continue;
        if (mls_consensus(entries[i].node, entries[j].node) != 0) changed = true;
        entries[i] = pair_entry<W>(entries[i].node);
        entries[j] = pair_entry<W>(entries[j].node);
      }
    }
  }
  entries.swap(spare);
}

}  // namespace

void mls_consensus_pairs(mls_node* list) {
  switch (words_in_use()) {
    case 1:
      consensus_pairs_packed<1>(list);
      break;
    case 2:
      consensus_pairs_packed<2>(list);
      break;
    case 3:
      consensus_pairs_packed<3>(list);
      break;
    default:
      consensus_pairs_packed<4>(list);
      break;
  }
}

// --- Flattening ------------------------------------------------------------------------------------

mls_node* mls_flatten_node_recurse(mls_node* node, int invert) {
  new_stamp();
  Flattener walk;
  return walk.run(node, invert);
}

namespace {

// The lists of whole flattenings, kept by cone key from one flattening to
// the next: a cone that reads as one flattened before gives its list again,
// as the walk would make it, and the walk is not run.
struct KeyHash {
  std::size_t operator()(const std::vector<std::int64_t>& k) const { return mls_flatten_key_hash(k); }
};
struct ConeLists {
  RecordStores stores;
  std::unordered_map<std::vector<std::int64_t>, Recorded, KeyHash> lists;
  std::size_t terms = 0;
};
ConeLists cone_lists;

// The prime list of a cone whose key was kept, made again as the
// flattening made it; none when the key was not kept.
mls_node* replay_cone_list() {
  const std::vector<std::int64_t>* key = mls_flatten_cone_key();
  if (key == nullptr) return nullptr;
  const auto found = cone_lists.lists.find(*key);
  if (found == cone_lists.lists.end()) return nullptr;
  ++mls_flatten_recalled;
  new_stamp();
  return replay_list(cone_lists.stores, found->second);
}

// Keeps the prime list of the cone whose key recall just read.
void keep_cone_list(mls_node* list, std::int32_t first_serial, std::int32_t first_rank) {
  const std::vector<std::int64_t>* key = mls_flatten_cone_key();
  if (key == nullptr) return;
  if (cone_lists.terms > kRecordedTermLimit) mls_flatten_forget_lists();
  Recorded r;
  if (!record_list(cone_lists.stores, first_serial, first_rank, list, &r)) return;
  cone_lists.terms += r.term_count + 1;
  cone_lists.lists.emplace(*key, r);
}

}  // namespace

void mls_flatten_forget_lists() {
  cone_lists.lists.clear();
  cone_lists.stores.clear();
  cone_lists.terms = 0;
}

mls_node* mls_flatten_node(mls_node* node, int invert) {
  if (mls_flatten_recall_failure(node, invert)) return nullptr;
  mls_node* list = replay_cone_list();
  if (list == nullptr) {
    const std::int32_t first_serial = mls_number_of_nodes_created, first_rank = mls_maximum_rank;
    list = mls_flatten_node_recurse(node, invert);
    if (list != nullptr) list = mls_expand_into_primes(list);
    if (list == nullptr || list_length(list) > mls_max_terms_in_flatten_node) {
      mls_delete_aux1_node_list(&list);
      mls_flatten_note_failure(first_serial, first_rank);
      return nullptr;
    }
    keep_cone_list(list, first_serial, first_rank);
  }
  int count = 0;
  for (mls_node* p = list; p != nullptr; p = p->chain_next) {
    mls_charge(1);
    mls_set_term(&mls_term_array[count++], p, 0);
  }
  if (count == 0) return nullptr;
  for (mls_node* p = list; p != nullptr;) {
    mls_node* next = p->chain_next;
    p->chain_next = nullptr;
    p = next;
  }
  if (count == 1) return list;
  mls_node* sum = mls_create_node(mls_term_array, count, node);
  sum->op = MLS_OP_OR;
  if (node->op == MLS_OP_NONE) sum->db_type = DBRT_WIRE;
  return sum;
}

void mls_flatten_all_lut_nodes() {
  mls_clear_all_node_flags(MLS_NF_MARK);
  for (mls_node* n = mls_node_list; n != nullptr; n = n->next) {
    if (!mls_is_module(n) || n->db_type == DBRT_INPUT) continue;
    mls_set_support_flags(&n->support, MLS_NF_MARK);
    if (n->op != MLS_OP_NONE) {
      mls_node* f = mls_flatten_node(n, 0);
      if (f == nullptr) mls_internal_error("mlsflat1", 1251);
      const std::int32_t type = n->db_type;
      mls_replace_node(n, &f);
      n->db_type = type;
    } else if (n->term_count > 0 && n->terms[0].node != nullptr && !(n->terms[0].node->flags & MLS_NF_MARK)) {
      mls_term& data = n->terms[0];
      mls_node* f = mls_flatten_node(data.node, mls_is_inverted(data) ? 1 : 0);
      if (f == nullptr) mls_internal_error("mlsflat1", 1251);
      mls_replace_term_node(&data, f);
      data.term_flags &= ~MLS_TF_INVERT;
    }
    mls_clear_support_flags(&n->support, MLS_NF_MARK);
    n->flags &= ~MLS_NF_MARK;
  }
}

// --- Deleting ------------------------------------------------------------------------------------------

void mls_dlt_term_list(mls_term** terms) {
  if (*terms == nullptr) return;
  mls_decrease_nodes_fanout_on_list(*terms);
  mls_free(terms);
}

void mls_dlt_node(mls_node** node) {
  if (*node == nullptr) return;
  mls_dlt_term_list(&(*node)->terms);
  mls_delete_node(node);
}
